// The connection list file and the secret store behind its passwords.
#include "FakePasswordStore.h"
#include "TestHome.h"
#include "app/ConnectionList.h"
#include "core/Scramble.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// An entry with a fixed host, port and SID. The flag and the mode keep their defaults, which a
// save writes as False and 0.
ConnectionEntry entry(const QString &name, const QString &user, const QString &password)
{
    ConnectionEntry e;
    e.name = name;
    e.user = user;
    e.password = password;
    e.host = QStringLiteral("dbhost");
    e.port = QStringLiteral("1521");
    e.sid = QStringLiteral("ORCL");
    return e;
}

// Empty also when the file does not exist, so a test that needs to know asks QFile::exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the folder, which init has removed. A failed open ends this helper but not the test that
// called it.
void writeAll(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Sets the name and user alone, so it matches the key of a full entry as long as passwordKey uses
// no other field.
QString key(const QString &name, const QString &user)
{
    ConnectionEntry e;
    e.name = name;
    e.user = user;
    return ConnectionList::passwordKey(e);
}

} // namespace

// Apart from the parser checks, a test makes its own store and ConnectionListFile, then looks at
// both the bytes on disk and the secrets. The file is the one at ConnectionList::filePath(), so
// init removes its folder before each test and each data row.
class TestConnectionList : public QObject
{
    Q_OBJECT
private slots:
    void init() { QDir(ConnectionList::folder()).removeRecursively(); }

    // The expected fields leave out the password, the third field of a line.
    void lineNormalisation_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("fields"); // name user host port sid readOnly mode remarks
        QTest::newRow("full") << QByteArray("本番\tSCOTT\t\tdb1\t1522\tORCL\tTrue\t1\t備考")
                              << QStringList{"本番", "SCOTT", "db1", "1522", "ORCL", "True", "1", "備考"};
        // Text other than exactly True gives False, and an empty mode becomes 0.
        QTest::newRow("read-only yes, empty mode and remarks")
            << QByteArray("a\tU\t\th\t1521\tS\tyes\t\t")
            << QStringList{"a", "U", "h", "1521", "S", "False", "0", ""};
        QTest::newRow("lower-case true is not True")
            << QByteArray("a\tU\t\th\t1521\tS\ttrue\t2\tr")
            << QStringList{"a", "U", "h", "1521", "S", "False", "2", "r"};
        // Fields missing at the end come out empty, except the flag, which is False, and the mode,
        // which is 0.
        QTest::newRow("short line") << QByteArray("a\tU")
                                    << QStringList{"a", "U", "", "", "", "False", "0", ""};
        QTest::newRow("mode not a number") << QByteArray("a\tU\t\th\t1521\tS\tFalse\tx\t")
                                           << QStringList{"a", "U", "h", "1521", "S", "False", "0", ""};
        // The ninth field takes the rest of the line, so r1, TAB and r2 stay together.
        QTest::newRow("TAB in the remarks stays in them")
            << QByteArray("a\tU\t\th\t1521\tS\tFalse\t0\tr1\tr2")
            << QStringList{"a", "U", "h", "1521", "S", "False", "0", "r1\tr2"};
    }
    void lineNormalisation()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, fields);
        // The rows are UTF-8 in this source while parse takes the bytes of the file, so they are
        // turned into CP932 first: the two characters of 本番 go from six bytes to four. The line
        // end is added as a saved file has it.
        const auto parsed = ConnectionList::parse(Cp932::encode(QString::fromUtf8(line)).bytes + "\r\n");
        QCOMPARE(parsed.size(), 1);
        const ConnectionEntry &e = parsed[0].entry;
        QCOMPARE((QStringList{e.name, e.user, e.host, e.port, e.sid, e.readOnly, e.connectMode, e.remarks}),
                 fields);
    }

    void emptyLinesAreSkipped()
    {
        // Five line ends, three of them on empty lines, leave two entries.
        const auto parsed = ConnectionList::parse("\r\na\tU\r\n\r\nb\tV\r\n\r\n");
        QCOMPARE(parsed.size(), 2);
        QCOMPARE(parsed[1].entry.name, QStringLiteral("b"));
    }

    // Nine fields, CR LF after every line, the password field empty, CP932 text.
    void fileRoundTrip()
    {
        FakePasswordStore store;
        ConnectionListFile file(&store);
        QList<ConnectionEntry> entries{
            entry(QStringLiteral("開発"), QStringLiteral("SCOTT"), QStringLiteral("tiger")),
            entry(QStringLiteral("b"), QStringLiteral("SYS"), QString())};
        // The second entry has values other than the defaults and no password, so both forms go
        // through one file.
        entries[1].readOnly = QStringLiteral("True");
        entries[1].connectMode = QStringLiteral("1");
        entries[1].remarks = QStringLiteral("メモ");
        QString error;
        QCOMPARE(file.save(entries, &error), ConnectionListFile::SaveResult::Saved);

        const QByteArray bytes = readAll(ConnectionList::filePath());
        // Compares whole files, which also fixes the order of the fields and the line end after
        // the last entry.
        QCOMPARE(bytes, Cp932::encode(QStringLiteral("開発\tSCOTT\t\tdbhost\t1521\tORCL\tFalse\t0\t\r\n"
                                                     "b\tSYS\t\tdbhost\t1521\tORCL\tTrue\t1\tメモ\r\n"))
                            .bytes);
        QVERIFY(!bytes.contains("tiger"));
        QCOMPARE(store.secrets.value(key(QStringLiteral("開発"), QStringLiteral("SCOTT"))),
                 QStringLiteral("tiger"));

        // A second object, so that what it returns comes from the file and the store, not from
        // what the first one remembers.
        ConnectionListFile reader(&store);
        QList<ConnectionEntry> loaded;
        QVERIFY(reader.load(&loaded, &error));
        // Includes the passwords: tiger has come back from the store, and the entry saved without
        // one is still empty.
        QCOMPARE(loaded, entries);
    }

    // A list of an earlier version keeps its password scrambled in the file: it is
    // read, and the next save moves it into the secret store and empties the field.
    void scrambledPasswordMigrates()
    {
        // Makes the old form with the program's own function, so the test needs no fixed scrambled
        // text.
        const QByteArray scrambled = ScrambleText(QByteArray("tiger"));
        writeAll(ConnectionList::filePath(), "old\tSCOTT\t" + scrambled + "\th\t1521\tS\tFalse\t0\t\r\n");
        FakePasswordStore store;
        ConnectionListFile file(&store);
        QList<ConnectionEntry> loaded;
        QString error;
        QVERIFY(file.load(&loaded, &error));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded[0].password, QStringLiteral("tiger"));
        // Loading alone writes nothing to the store; the password moves with the save below.
        QVERIFY(store.secrets.isEmpty());

        QCOMPARE(file.save(loaded, &error), ConnectionListFile::SaveResult::Saved);
        QCOMPARE(store.secrets.value(key(QStringLiteral("old"), QStringLiteral("SCOTT"))),
                 QStringLiteral("tiger"));
        // The third field is now empty and the rest of the line unchanged.
        QCOMPARE(readAll(ConnectionList::filePath()), QByteArray("old\tSCOTT\t\th\t1521\tS\tFalse\t0\t\r\n"));
    }

    // Without a secret store the list still works; the password is saved nowhere
    // and the caller learns so.
    void noStoreSavesNoPassword()
    {
        FakePasswordStore store;
        store.down = true;
        ConnectionListFile file(&store);
        QString error;
        // A result of its own, neither Saved nor Failed: the list is on disk, and the caller can
        // warn about the password.
        QCOMPARE(
            file.save({entry(QStringLiteral("a"), QStringLiteral("U"), QStringLiteral("secret"))}, &error),
            ConnectionListFile::SaveResult::SavedWithoutPasswords);
        QCOMPARE(readAll(ConnectionList::filePath()),
                 QByteArray("a\tU\t\tdbhost\t1521\tORCL\tFalse\t0\t\r\n"));

        // Entries without a password need no store.
        QCOMPARE(file.save({entry(QStringLiteral("a"), QStringLiteral("U"), QString())}, &error),
                 ConnectionListFile::SaveResult::Saved);

        // Loading asks the absent store once, not once per entry.
        writeAll(ConnectionList::filePath(), "a\tU\r\nb\tV\r\nc\tW\r\n");
        // The saves above may have counted calls too, so the count starts again before the load.
        store.calls = 0;
        QList<ConnectionEntry> loaded;
        QVERIFY(file.load(&loaded, &error));
        QCOMPARE(loaded.size(), 3);
        // Three entries would mean three reads; after the first Unavailable the other two are not
        // tried.
        QCOMPARE(store.calls, 1);
    }

    // Deleting or renaming an entry takes its password out of the store; a store
    // that was away while loading keeps what it holds.
    void storeFollowsTheList()
    {
        FakePasswordStore store;
        ConnectionListFile file(&store);
        QString error;
        QList<ConnectionEntry> entries{entry(QStringLiteral("a"), QStringLiteral("U"), QStringLiteral("p1")),
                                       entry(QStringLiteral("b"), QStringLiteral("V"), QStringLiteral("p2"))};
        // Puts p1 and p2 into the store under the keys of a/U and b/V.
        QCOMPARE(file.save(entries, &error), ConnectionListFile::SaveResult::Saved);
        entries.removeFirst();
        // a is already gone from the list and b now becomes b2, so one save has to drop two old
        // keys and write a new one. It goes through the same object, which made the earlier save.
        entries[0].name = QStringLiteral("b2");
        QCOMPARE(file.save(entries, &error), ConnectionListFile::SaveResult::Saved);
        // Compares the complete set of keys, so a leftover of a/U or b/V would fail here.
        QCOMPARE(store.secrets.keys(), QStringList{key(QStringLiteral("b2"), QStringLiteral("V"))});

        store.down = true;
        ConnectionListFile away(&store);
        QList<ConnectionEntry> loaded;
        QVERIFY(away.load(&loaded, &error));
        // The password is empty because it could not be read, not because the entry has none.
        QVERIFY(loaded[0].password.isEmpty());
        store.down = false;
        // The store answers again, but the list still carries the empty password. Taking that for
        // a deletion would lose p2.
        QCOMPARE(away.save(loaded, &error), ConnectionListFile::SaveResult::Saved);
        QCOMPARE(store.secrets.value(key(QStringLiteral("b2"), QStringLiteral("V"))), QStringLiteral("p2"));
    }

    void missingFolderIsCreated()
    {
        FakePasswordStore store;
        ConnectionListFile file(&store);
        // Holds an entry beforehand, to show that loading replaces the content of the list even
        // when there is no file.
        QList<ConnectionEntry> loaded{entry(QStringLiteral("x"), QStringLiteral("y"), QString())};
        QString error;
        // A missing file counts as an empty list, not as an error.
        QVERIFY(file.load(&loaded, &error));
        QVERIFY(loaded.isEmpty());
        QVERIFY(QDir(ConnectionList::folder()).exists());
        // Loading creates the folder but leaves the file to the first save.
        QVERIFY(!QFile::exists(ConnectionList::filePath()));
    }

    // A character CP932 cannot hold fails the save before the file is touched.
    void unencodableFailsWithoutDamage()
    {
        FakePasswordStore store;
        ConnectionListFile file(&store);
        QString error;
        QCOMPARE(file.save({entry(QStringLiteral("a"), QStringLiteral("U"), QString())}, &error),
                 ConnectionListFile::SaveResult::Saved);
        // Taken after a good save, so there is content that a failed one could damage.
        const QByteArray before = readAll(ConnectionList::filePath());
        // The emoji has no code in CP932. The text must be encoded before the file is opened for
        // writing, as opening with Truncate would already empty it.
        QCOMPARE(file.save({entry(QStringLiteral("a😀"), QStringLiteral("U"), QString())}, &error),
                 ConnectionListFile::SaveResult::Failed);
        // A failed save also says why, so the caller has a text to show.
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(ConnectionList::filePath()), before);
    }
};

// No widgets here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestConnectionList)
#include "tst_connectionlist.moc"
