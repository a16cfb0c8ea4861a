#include "TestHome.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QByteArray fileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(not read)");
}

void writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Root reads a file of mode 000 all the same: while this lives, the thread's effective
// capabilities lack the two that let it, so that it meets the file as any other user does.
class WithoutReadOverride
{
public:
    WithoutReadOverride()
    {
        if (::geteuid() != 0) {
            m_ok = true;
            return;
        }
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = m_ok = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutReadOverride()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutReadOverride(const WithoutReadOverride &) = delete;
    WithoutReadOverride &operator=(const WithoutReadOverride &) = delete;
    bool ok() const { return m_ok; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_ok = false;
    bool m_lowered = false;
};

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT
private slots:
    void init() { Registry().deleteKey(QStringLiteral("SOFTWARE")); }

    void fileLivesBelowTestHome()
    {
        QVERIFY(Paths::registryFile().startsWith(testHomePath()));
        QVERIFY(Paths::dataFolder().startsWith(testHomePath()));
        QVERIFY(Paths::dataFolder().endsWith(QStringLiteral("/Quarnel")));
    }

    // The folders the program makes for its files (the registry's, the data folder and those
    // in it) are its user's alone whatever the umask, each missing one along the way.
    void foldersAreMadePrivateWhateverTheUmask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::newRow("umask 000") << 0;
        QTest::newRow("umask 022") << 022;
    }
    void foldersAreMadePrivateWhateverTheUmask()
    {
        QFETCH(int, mask);
        const QString top = QDir(Paths::dataFolder()).filePath(QStringLiteral("made%1").arg(mask));
        const QString folder = top + QStringLiteral("/inner");
        const mode_t was = ::umask(mode_t(mask));
        const bool made = Paths::makeFolder(folder);
        ::umask(was);
        QVERIFY(made);
        for (const QString &f : {top, folder}) {
            struct stat st;
            QCOMPARE(::stat(QFile::encodeName(f).constData(), &st), 0);
            QCOMPARE(int(st.st_mode & 0777), 0700);
        }
    }

    void kindsStayApartAcrossInstances()
    {
        {
            Registry reg;
            QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Query"), true));
            reg.writeString(QStringLiteral("AsText"), QStringLiteral("25"));
            reg.writeInteger(QStringLiteral("AsInteger"), 25);
        }
        Registry reg;
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Query"), false));
        QCOMPARE(reg.valueKind(QStringLiteral("AsText")), Registry::ValueKind::String);
        QCOMPARE(reg.valueKind(QStringLiteral("AsInteger")), Registry::ValueKind::Integer);
        QCOMPARE(reg.readString(QStringLiteral("AsText")), QStringLiteral("25"));
        QVERIFY(!reg.readInteger(QStringLiteral("AsText")).has_value());
        QCOMPARE(reg.readInteger(QStringLiteral("AsText"), 7), 7);
        QCOMPARE(reg.readInteger(QStringLiteral("AsInteger")), std::optional<qint32>(25));
        QCOMPARE(reg.readString(QStringLiteral("AsInteger")), QString());
        QVERIFY(!reg.readInteger(QStringLiteral("Missing")).has_value());
        QCOMPARE(reg.readString(QStringLiteral("Missing")), QString());
    }

    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("japanese") << QStringLiteral("ＭＳ ゴシック");
        QTest::newRow("separators") << QStringLiteral("a=b;c [x] \\path\\to");
        QTest::newRow("line breaks") << QStringLiteral("SELECT *\r\nFROM EMP\n");
        QTest::newRow("looks tagged") << QStringLiteral("dword:12");
        QTest::newRow("negative colour") << QStringLiteral("-16777211");
    }
    void valuesRoundTrip()
    {
        QFETCH(QString, text);
        {
            Registry reg;
            reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Search"), true);
            reg.writeString(QStringLiteral("SearchString"), text);
            reg.writeInteger(QStringLiteral("Negative"), -16777211);
        }
        Registry reg;
        reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Search"), false);
        QCOMPARE(reg.readString(QStringLiteral("SearchString")), text);
        QCOMPARE(reg.readInteger(QStringLiteral("SearchString")), std::nullopt);
        QCOMPARE(reg.readInteger(QStringLiteral("Negative")), std::optional<qint32>(-16777211));
        QCOMPARE(reg.valueKind(QStringLiteral("SearchString")), Registry::ValueKind::String);
    }

    void keysAndNamesIgnoreCase()
    {
        {
            Registry reg;
            reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Query"), true);
            reg.writeString(QStringLiteral("AutoCommit"), QStringLiteral("True"));
        }
        Registry reg;
        QVERIFY(reg.openKey(QStringLiteral("software\\velmoor\\quarnel\\option\\QUERY\\"), false));
        QCOMPARE(reg.readString(QStringLiteral("autocommit")), QStringLiteral("True"));

        // A write in another case lands on the stored spelling instead of adding a twin.
        reg.writeString(QStringLiteral("AUTOCOMMIT"), QStringLiteral("False"));
        reg.writeInteger(QStringLiteral("FetchRows"), 50);
        reg.flush();
        Registry again;
        QVERIFY(again.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Query"), false));
        QCOMPARE(again.valueNames(),
                 QStringList({QStringLiteral("AutoCommit"), QStringLiteral("FetchRows")}));
        QCOMPARE(again.readString(QStringLiteral("AutoCommit")), QStringLiteral("False"));
        QCOMPARE(again.readInteger(QStringLiteral("fetchrows")), std::optional<qint32>(50));
    }

    void missingKeyIsNotOpenedWithoutCreate()
    {
        Registry reg;
        QVERIFY(!reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Nothing"), false));
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Nothing"), true));
        QVERIFY(reg.hasCurrentKey());
    }

    void deleteKeyRemovesValuesAndSubkeys()
    {
        {
            Registry reg;
            reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\TfmSQLChild"), true);
            reg.writeInteger(QStringLiteral("Width0"), 80);
            reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\TfmSQLChild\\Columns"), true);
            reg.writeString(QStringLiteral("Order"), QStringLiteral("1,0"));
            reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\TfmSQLChildren"), true);
            reg.writeString(QStringLiteral("Keep"), QStringLiteral("x"));
        }
        Registry reg;
        QVERIFY(reg.keyExists(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\TfmSQLChild")));
        reg.deleteKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\TfmSQLChild"));
        reg.flush();
        Registry again;
        QVERIFY(!again.keyExists(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\TfmSQLChild")));
        QVERIFY(!again.keyExists(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\TfmSQLChild\\Columns")));
        QVERIFY(again.keyExists(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\TfmSQLChildren")));
    }

    void listsNamesOfCurrentKey()
    {
        Registry reg;
        reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\RecentFile"), true);
        reg.writeString(QStringLiteral("File1"), QStringLiteral("/a.sql"));
        reg.writeString(QStringLiteral("File2"), QString());
        reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\RecentFile\\Sub"), true);
        reg.writeInteger(QStringLiteral("X"), 1);
        reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\RecentFile"), false);
        QCOMPARE(reg.valueNames(), QStringList({QStringLiteral("File1"), QStringLiteral("File2")}));
        QCOMPARE(reg.subKeyNames(), QStringList({QStringLiteral("Sub")}));
        QVERIFY(reg.deleteValue(QStringLiteral("File2")));
        QVERIFY(!reg.deleteValue(QStringLiteral("File2")));
        QVERIFY(!reg.valueExists(QStringLiteral("File2")));
    }

    // The product key's own values sort between its subkeys' ("FormSize" < "MenuStyle" <
    // "Option"); the file still names each key once, and a file that repeats a section,
    // as earlier versions wrote it, reads the same.
    void eachSectionIsWrittenOnce()
    {
        const QString product = QStringLiteral("SOFTWARE\\Velmoor\\Quarnel");
        const QList<std::pair<QString, QString>> values{
            {product, QStringLiteral("MenuStyle")},
            {product + QStringLiteral("\\FormSize\\SQLMain"), QStringLiteral("fmSQLMainH")},
            {product, QStringLiteral("StandardBar")},
            {product + QStringLiteral("\\Option\\Editor"), QStringLiteral("TabStops")},
            {product, QStringLiteral("ZBar")},
            {product + QStringLiteral("\\RecentFile"), QStringLiteral("File1")},
        };
        {
            Registry reg;
            for (const auto &[key, name] : values) {
                QVERIFY(reg.openKey(key, true));
                reg.writeString(name, name + QStringLiteral("-value"));
                reg.closeKey();
            }
            QVERIFY(reg.flush());
        }
        QFile file(Paths::registryFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        QStringList headers;
        for (const QString &line : lines)
            if (line.startsWith(u'['))
                headers << line;
        QCOMPARE(headers.size(), 4);
        QCOMPARE(QSet<QString>(headers.cbegin(), headers.cend()).size(), headers.size());
        file.close();

        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(
            "[SOFTWARE\\Velmoor\\Quarnel]\nMenuStyle=sz:3\n\n[SOFTWARE\\Velmoor\\Quarnel\\RecentFile]\n"
            "File1=sz:a.sql\n\n[SOFTWARE\\Velmoor\\Quarnel]\nStandardBar=sz:False\n");
        file.close();
        Registry reg;
        QVERIFY(reg.openKey(product, false));
        QCOMPARE(reg.readString(QStringLiteral("MenuStyle")), QStringLiteral("3"));
        QCOMPARE(reg.readString(QStringLiteral("StandardBar")), QStringLiteral("False"));
        reg.closeKey();
        QVERIFY(reg.openKey(product + QStringLiteral("\\RecentFile"), false));
        QCOMPARE(reg.readString(QStringLiteral("File1")), QStringLiteral("a.sql"));
    }

    void damagedLinesDoNotLoseTheRest()
    {
        QFile f(Paths::registryFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("garbage without equals\n[SOFTWARE\\Velmoor\\Quarnel\\Option\\Query]\n"
                "FetchRows=dword:notanumber\nAutoCommit=sz:True\nLegacy=plain text\n");
        f.close();
        Registry reg;
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Query"), false));
        QCOMPARE(reg.readString(QStringLiteral("AutoCommit")), QStringLiteral("True"));
        QCOMPARE(reg.readString(QStringLiteral("Legacy")), QStringLiteral("plain text"));
        QCOMPARE(reg.readInteger(QStringLiteral("FetchRows"), 25), 25);
    }

    // A file beyond what is read (its size, a key's depth, the characters of every value's full
    // path, which a deep key repeats for each of its values) is refused whole and named once; the
    // registry then holds nothing of it. One just within the bounds is read.
    void oversizedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason"); // empty: read
        const QByteArray product = "[SOFTWARE\\Velmoor\\Quarnel\\Option\\Query]\nAutoCommit=sz:True\n";
        QByteArray deep = "[SOFTWARE";
        for (int i = 1; i < Registry::MaxKeyDepth; ++i)
            deep += "\\k";
        QTest::newRow("64 levels") << product + deep + "]\nA=sz:1\n" << QString();
        QTest::newRow("65 levels") << product + deep + "\\k]\nA=sz:1\n"
                                   << QStringLiteral("キーの階層が 64 を超えています。");
        // A separator in a value's name nests as one in a section does.
        QTest::newRow("64 levels through a name")
            << product + "[SOFTWARE]\n" + QByteArray("k/").repeated(Registry::MaxKeyDepth - 1) + "A=sz:1\n"
            << QString();
        QTest::newRow("65 levels through a name")
            << product + "[SOFTWARE]\n" + QByteArray("k/").repeated(Registry::MaxKeyDepth) + "A=sz:1\n"
            << QStringLiteral("キーの階層が 64 を超えています。");
        QTest::newRow("a name of 50,000 separators") << product + QByteArray(50000, '/') + "=sz:1\n"
                                                     << QStringLiteral("キーの階層が 64 を超えています。");
        QByteArray large = product;
        large += QByteArray(Registry::MaxFileBytes, ';');
        QTest::newRow("1 MiB and more")
            << large
            << QStringLiteral("ファイルが 1048576 バイトを超えています（%1 バイト）。").arg(large.size());
        QByteArray many = product + "[SOFTWARE\\Many]\n";
        for (int i = 0; i < Registry::MaxValues; ++i)
            many += "V" + QByteArray::number(i) + "=sz:1\n";
        QTest::newRow("20,000 values and more") << many << QStringLiteral("値が 20000 個を超えています。");
        // 32 KB that would be 16 million characters of paths: a 4,000-character key of 4,200 values
        QByteArray paths = product + "[SOFTWARE\\" + QByteArray(4000, 'p') + "]\n";
        for (int i = 0; i < 4200; ++i)
            paths += QByteArray::number(i) + "=1\n";
        QTest::newRow("a long key of many values")
            << paths << QStringLiteral("キーと値の名前が合わせて 16777216 文字を超えています。");
    }
    void oversizedFilesAreRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        Registry::takeReadFailure();
        {
            QFile f(Paths::registryFile());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        const QString kept = Paths::registryFile() + QStringLiteral(".refused");
        const auto clear = qScopeGuard([&] {
            QFile::remove(Paths::registryFile());
            QFile::remove(kept);
        });
        Registry reg;
        const bool opened = reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Query"), false);
        const std::optional<Registry::ReadFailure> failure = Registry::takeReadFailure();
        if (reason.isEmpty()) {
            QVERIFY(opened);
            QCOMPARE(reg.readString(QStringLiteral("AutoCommit")), QStringLiteral("True"));
            QVERIFY(!failure);
            return;
        }
        QVERIFY(!opened);
        QVERIFY(failure.has_value());
        QCOMPARE(failure->file, Paths::registryFile());
        QCOMPARE(failure->reason, reason);
        QCOMPARE(failure->keptAs, kept);
        QVERIFY(!QFileInfo::exists(Paths::registryFile()));
        QCOMPARE(fileBytes(kept), content);
        QVERIFY(!Registry::takeReadFailure());
    }

    // A refused file is set aside under a name not yet taken before anything is written, even
    // when the read that refuses it is the one of a save: its bytes, and those of a file set
    // aside before, are left as they were, and the save writes a new file of its own.
    void refusedFileSurvivesSaves()
    {
        const QString file = Paths::registryFile();
        const QString older = file + QStringLiteral(".refused");
        const QString kept = file + QStringLiteral(".refused.1");
        const auto clear = qScopeGuard([&] {
            QFile::remove(file);
            QFile::remove(older);
            QFile::remove(kept);
        });
        const QByteArray olderBytes = "[SOFTWARE\\Older]\nA=sz:1\n";
        const QByteArray refused =
            "[SOFTWARE\\Velmoor\\Quarnel\\Option\\Query]\nFetchRows=dword:77\n[SOFTWARE" +
            QByteArray("\\k").repeated(Registry::MaxKeyDepth) + "]\nA=sz:1\n";
        writeBytes(older, olderBytes);
        writeBytes(file, refused);
        Registry::takeReadFailure();
        {
            Registry reg;
            QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Editor"), true));
            reg.writeString(QStringLiteral("TabStops"), QStringLiteral("8"));
            QVERIFY(reg.flush());
        }
        const std::optional<Registry::ReadFailure> failure = Registry::takeReadFailure();
        QVERIFY(failure.has_value());
        QCOMPARE(failure->keptAs, kept);
        QCOMPARE(fileBytes(kept), refused);
        QCOMPARE(fileBytes(older), olderBytes);
        QVERIFY(!Registry::takeWriteFailure());
        Registry reg;
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Editor"), false));
        QCOMPARE(reg.readString(QStringLiteral("TabStops")), QStringLiteral("8"));
        QVERIFY(!reg.keyExists(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Query")));
    }

    // A write that does not reach the file is kept until it is asked for, once; a
    // good write and plain reading report nothing. Both blocks hold for every user,
    // root included (a read-only file would not: root writes it all the same).
    void failedWriteIsReportedOnce_data()
    {
        QTest::addColumn<bool>("folderInPlace");
        QTest::newRow("a folder in the file's place") << true;
        QTest::newRow("a file in the folder's place") << false;
    }
    void failedWriteIsReportedOnce()
    {
        QFETCH(bool, folderInPlace);
        const QString key = QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Query");
        const QString file = Paths::registryFile();
        {
            Registry reg;
            QVERIFY(reg.openKey(key, true));
            reg.writeString(QStringLiteral("A"), QStringLiteral("1"));
            QVERIFY(reg.flush());
        }
        QVERIFY(!Registry::takeWriteFailure());

        const QByteArray home = qgetenv("QUARNEL_HOME");
        const QString blocker = testHomePath() + QStringLiteral("/blocker");
        if (folderInPlace) {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkdir(file));
        } else {
            // No one makes a folder below a plain file.
            QFile plain(blocker);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.close();
            qputenv("QUARNEL_HOME", QFile::encodeName(blocker + QStringLiteral("/home")));
        }
        const auto restore = qScopeGuard([&] {
            if (folderInPlace) {
                QDir().rmdir(file);
            } else {
                qputenv("QUARNEL_HOME", home);
                QFile::remove(blocker);
            }
        });
        const QString failing = Paths::registryFile();
        QCOMPARE(failing == file, folderInPlace);

        bool flushed = true;
        {
            Registry reg;
            QVERIFY(reg.openKey(key, true));
            reg.writeString(QStringLiteral("B"), QStringLiteral("2"));
            flushed = reg.flush();
            reg.writeString(QStringLiteral("C"), QStringLiteral("3"));
        }
        QVERIFY(!flushed);
        const std::optional<Registry::WriteFailure> failure = Registry::takeWriteFailure();
        QVERIFY(failure.has_value());
        QCOMPARE(failure->file, failing);
        QVERIFY(!failure->reason.isEmpty());
        QVERIFY(!Registry::takeWriteFailure());
        {
            Registry reg;
            reg.openKey(key, false);
            reg.readString(QStringLiteral("A"));
        }
        QVERIFY(!Registry::takeWriteFailure());
    }

    // Anything but a regular file in the file's place (a FIFO here) is refused unread, without
    // waiting for a writer, and set aside as a refused file is.
    void nonRegularFileIsRefused()
    {
        const QString file = Paths::registryFile();
        const QString kept = file + QStringLiteral(".refused");
        const auto clear = qScopeGuard([&] {
            QFile::remove(file);
            QFile::remove(kept);
        });
        QFile::remove(file);
        QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
        Registry::takeReadFailure();
        {
            Registry reg;
            QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Editor"), true));
            reg.writeString(QStringLiteral("TabStops"), QStringLiteral("8"));
            QVERIFY(reg.flush());
        }
        const std::optional<Registry::ReadFailure> failure = Registry::takeReadFailure();
        QVERIFY(failure.has_value());
        QCOMPARE(failure->reason, QStringLiteral("通常のファイルではありません。"));
        QCOMPARE(failure->keptAs, kept);
        QVERIFY(QFileInfo(kept).exists() && !QFileInfo(kept).isFile());
        QVERIFY(QFileInfo(file).isFile());
    }

    // The note that keeps a refusal for the next start is written only as a regular file of its
    // own: a FIFO in its place is not waited on (the start would hang before any window), a link
    // is not followed to the file it names. The refused file is set aside all the same, and the
    // next start takes the odd note away without reading it.
    void refusalNoteIsOnlyARegularFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("a FIFO") << true;
        QTest::newRow("a link to another file") << false;
    }
    void refusalNoteIsOnlyARegularFile()
    {
        QFETCH(bool, fifo);
        const QString file = Paths::registryFile();
        const QString kept = file + QStringLiteral(".refused");
        const QString note = file + QStringLiteral(".refusal");
        const QString target = testHomePath() + QStringLiteral("/elsewhere.txt");
        const auto clear = qScopeGuard([&] {
            QFile::remove(file);
            QFile::remove(kept);
            QFile::remove(note);
            QFile::remove(target);
        });
        const QByteArray refused =
            "[SOFTWARE" + QByteArray("\\k").repeated(Registry::MaxKeyDepth) + "]\nA=sz:1\n";
        Registry::takeReadFailure(); // before the note is made: it takes a note away
        writeBytes(file, refused);
        if (fifo) {
            QVERIFY(::mkfifo(QFile::encodeName(note).constData(), 0600) == 0);
        } else {
            writeBytes(target, "kept as it is\n");
            QVERIFY(QFile::link(target, note));
        }
        QProcess run;
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-in"), testHomePath()});
        const bool finished = run.waitForFinished(60000);
        if (!finished) {
            run.kill();
            run.waitForFinished();
        }
        QVERIFY2(finished, "the start waited on the note");
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(fileBytes(kept), refused);
        if (!fifo)
            QCOMPARE(fileBytes(target), QByteArray("kept as it is\n"));
        QVERIFY(!Registry::takeReadFailure());
        QVERIFY(!QFileInfo::exists(note) && !QFileInfo(note).isSymLink());
        if (!fifo)
            QCOMPARE(fileBytes(target), QByteArray("kept as it is\n"));
        Registry reg;
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Editor"), false));
        QCOMPARE(reg.readString(QStringLiteral("TabStops")), QStringLiteral("8"));
    }

    // A settings file the program may not read is refused as a damaged one is, said once, and
    // set aside with its bytes, so that the next save does not write over it. Run as root, the
    // check meets the file without the capabilities that let root read it all the same.
    void unreadableFileIsRefusedOnce()
    {
        const QString file = Paths::registryFile();
        const QString kept = file + QStringLiteral(".refused");
        const auto clear = qScopeGuard([&] {
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner);
            QFile::remove(file);
            QFile::remove(kept);
        });
        const QByteArray bytes = "[SOFTWARE\\Velmoor\\Quarnel\\Option\\Query]\nFetchRows=dword:77\n";
        writeBytes(file, bytes);
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0) == 0);
        Registry::takeReadFailure();
        std::optional<Registry::ReadFailure> failure;
        {
            WithoutReadOverride unprivileged;
            if (!unprivileged.ok())
                QSKIP("the capabilities that let root read any file cannot be set aside here");
            Registry reg;
            QVERIFY(!reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Query"), false));
            reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Editor"), true);
            reg.writeString(QStringLiteral("TabStops"), QStringLiteral("8"));
            QVERIFY(reg.flush());
            failure = Registry::takeReadFailure();
            Registry again;
            QVERIFY(again.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Editor"), false));
            QVERIFY(!Registry::takeReadFailure());
        }
        QVERIFY(failure.has_value());
        QCOMPARE(failure->file, file);
        QCOMPARE(failure->reason, QStringLiteral("ファイルを読み取る権限がありません。"));
        QCOMPARE(failure->keptAs, kept);
        QVERIFY(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(fileBytes(kept), bytes);
        QVERIFY(!Registry::takeWriteFailure());
    }

    // A save never writes what the next start would refuse: a key deeper than is read is not
    // made, and settings beyond the file's size fail to save, saying why, with the file as it was.
    void saveKeepsWithinWhatIsRead()
    {
        const QString file = Paths::registryFile();
        const auto clear = qScopeGuard([&] { QFile::remove(file); });
        {
            Registry reg;
            QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Editor"), true));
            reg.writeString(QStringLiteral("TabStops"), QStringLiteral("8"));
            QVERIFY(reg.flush());
        }
        const QByteArray before = fileBytes(file);
        Registry::takeWriteFailure();
        QString deep = QStringLiteral("SOFTWARE");
        for (int i = 1; i < Registry::MaxKeyDepth; ++i)
            deep += QStringLiteral("\\k");
        {
            Registry reg;
            QVERIFY(reg.openKey(deep, true)); // 64 levels
            QVERIFY(!reg.openKey(deep + QStringLiteral("\\k"), true));
        }
        {
            Registry reg;
            QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Editor"), true));
            reg.writeString(QStringLiteral("Large"), QString(int(Registry::MaxFileBytes), u'x'));
            QVERIFY(!reg.flush());
        }
        const std::optional<Registry::WriteFailure> failure = Registry::takeWriteFailure();
        QVERIFY(failure.has_value());
        QVERIFY2(failure->reason.startsWith(QStringLiteral("設定が読み込める上限を超えるため")),
                 qPrintable(failure->reason));
        QCOMPARE(fileBytes(file), before);
        Registry reg;
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Editor"), false));
        QCOMPARE(reg.readString(QStringLiteral("TabStops")), QStringLiteral("8"));
        QVERIFY(!Registry::takeReadFailure());
    }

    // A file refused in a run that ends without saying so (the save of a run of its own here) is
    // said by the next run's first question, once; the settings that save wrote are read.
    void refusalOfAnEarlierRunIsSaidAtTheNextStart()
    {
        const QString file = Paths::registryFile();
        const QString kept = file + QStringLiteral(".refused");
        const auto clear = qScopeGuard([&] {
            QFile::remove(file);
            QFile::remove(kept);
        });
        writeBytes(file, "[SOFTWARE" + QByteArray("\\k").repeated(Registry::MaxKeyDepth) + "]\nA=sz:1\n");
        Registry::takeReadFailure();
        QProcess run;
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-in"), testHomePath()});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        const std::optional<Registry::ReadFailure> failure = Registry::takeReadFailure();
        QVERIFY(failure.has_value());
        QCOMPARE(failure->file, file);
        QCOMPARE(failure->reason, QStringLiteral("キーの階層が 64 を超えています。"));
        QCOMPARE(failure->keptAs, kept);
        QVERIFY(!Registry::takeReadFailure());
        Registry reg;
        QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Editor"), false));
        QCOMPARE(reg.readString(QStringLiteral("TabStops")), QStringLiteral("8"));
    }

    // A refused file that cannot be set aside (every name beside it is taken) stops all writing
    // for the rest of the process, reported as a failed write; the file keeps its bytes. Last,
    // since nothing is written after it.
    void refusedFileNotSetAsideStopsWrites()
    {
        const QString file = Paths::registryFile();
        QStringList taken{file + QStringLiteral(".refused")};
        for (int n = 1; n < 100; ++n)
            taken.append(file + QStringLiteral(".refused.%1").arg(n));
        for (const QString &name : taken)
            QVERIFY(QDir().mkdir(name));
        const auto clear = qScopeGuard([&] {
            for (const QString &name : taken)
                QDir().rmdir(name);
            QFile::remove(file);
        });
        const QByteArray refused = QByteArray(Registry::MaxFileBytes + 1, ';');
        writeBytes(file, refused);
        Registry::takeReadFailure();
        Registry::takeWriteFailure();
        {
            Registry reg;
            QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Editor"), true));
            reg.writeString(QStringLiteral("TabStops"), QStringLiteral("8"));
            QVERIFY(!reg.flush());
        }
        const std::optional<Registry::ReadFailure> failure = Registry::takeReadFailure();
        QVERIFY(failure.has_value());
        QVERIFY(failure->keptAs.isEmpty());
        const std::optional<Registry::WriteFailure> write = Registry::takeWriteFailure();
        QVERIFY(write.has_value());
        QCOMPARE(write->reason,
                 QStringLiteral("読み込めなかった設定ファイルを残すため、設定は保存しません。"));
        QCOMPARE(fileBytes(file), refused);
    }
};

int main(int argc, char *argv[])
{
    // A run of the program of its own: it saves a setting over whatever file is there and ends
    // without asking whether a file was refused.
    if (argc == 3 && qstrcmp(argv[1], "--save-in") == 0) {
        qputenv("QUARNEL_HOME", argv[2]);
        QCoreApplication app(argc, argv);
        Registry reg;
        if (!reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Option\\Editor"), true))
            return 2;
        reg.writeString(QStringLiteral("TabStops"), QStringLiteral("8"));
        return reg.flush() ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    TestRegistry test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_registry.moc"
