// Rewrites of the program's files: CP932 on disk, all or nothing; and how a script file's
// code page is read (UTF-8 or CP932 as a whole, refused when neither).
#include "TestHome.h"
#include "platform/ScriptEncoding.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestTextFile : public QObject
{
    Q_OBJECT
private slots:
    // A script is one code page as a whole; valid in neither, it is refused with the line,
    // the byte of the line and the file offset of the byte that the further reading met.
    void scriptCodePage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");  // empty: refused
        QTest::addColumn<QString>("where"); // line:column:offset:byte when refused
        const QByteArray nihongoUtf8 = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
        const QByteArray nihongoSjis = "\x93\xfa\x96\x7b\x8c\xea";
        QTest::newRow("ASCII") << QByteArray("select 1\r\nfrom dual;\n") << "select 1\r\nfrom dual;\n"
                               << "";
        QTest::newRow("UTF-8") << "x '" + nihongoUtf8 + "'\n" << QString::fromUtf8("x '日本語'\n") << "";
        QTest::newRow("UTF-8 with a byte order mark")
            << "\xef\xbb\xbfx '" + nihongoUtf8 + "'" << QString::fromUtf8("x '日本語'") << "";
        QTest::newRow("CP932") << "x '" + nihongoSjis + "' -- \xb1\xb2\n"
                               << QString::fromUtf8("x '日本語' -- ｱｲ\n") << "";
        // The fault of the report: one Latin-1 byte in a comment of a UTF-8 script is named,
        // not the first Japanese character that CP932 stumbles on.
        QTest::newRow("UTF-8 with a stray byte")
            << "create table jt (v varchar2(20));\ninsert into jt values ('" + nihongoUtf8 +
                   "');\n-- caf\xe9 au lait\n"
            << QString() << "3:7:77:E9";
        QTest::newRow("CP932 with a stray byte") << "x '" + nihongoSjis + "'\r\ny \x81\x20\n"
                                                 << QString() << "2:3:14:81";
        QTest::newRow("lone CR ends a line") << QByteArray("a\rb\rc \x81 ") << QString() << "3:3:6:81";
        QTest::newRow("cut at the end") << "a\n" + nihongoUtf8.left(4) << QString() << "2:4:5:E6";
    }

    void scriptCodePage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, where);
        ScriptEncoding::BadByte bad;
        const std::optional<QString> decoded = ScriptEncoding::decodeScript(bytes, &bad);
        if (where.isEmpty()) {
            QCOMPARE(decoded, std::optional<QString>(text));
            return;
        }
        QVERIFY(!decoded);
        QCOMPARE(QStringLiteral("%1:%2:%3:%4")
                     .arg(bad.line)
                     .arg(bad.column)
                     .arg(bad.offset)
                     .arg(QString::number(bad.value, 16).toUpper()),
                 where);
        QVERIFY(ScriptEncoding::japaneseMessage(QStringLiteral("/tmp/a.sql"), bad)
                    .contains(QStringLiteral("%1 行目").arg(bad.line)));
    }

    void cp932RoundTrip()
    {
        const QString path = testHomePath() + QStringLiteral("/list.txt");
        const QString text = QStringLiteral("接続1\tSCOTT\tembedded\r\nｶﾀｶﾅ\\~\r\n");
        QString error;
        QVERIFY2(TextFile::writeCp932(path, text, &error), qPrintable(error));
        // On disk the text is Shift-JIS, not UTF-8.
        QVERIFY(fileBytes(path).startsWith(QByteArray("\x90\xda\x91\xb1"
                                                      "1\tSCOTT")));
        QCOMPARE(TextFile::readCp932(path, &error), std::optional<QString>(text));
    }

    void unencodableTextLeavesOldFile()
    {
        const QString path = testHomePath() + QStringLiteral("/keep.txt");
        QVERIFY(TextFile::writeCp932(path, QStringLiteral("old")));
        QString error;
        QVERIFY(!TextFile::writeCp932(path, QStringLiteral("new ♥ text"), &error));
        QVERIFY2(error.contains(QStringLiteral("♥")), qPrintable(error));
        QCOMPARE(fileBytes(path), QByteArray("old"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(testHomePath()).entryList({QStringLiteral("keep*")}, QDir::Files).size(), 1);
    }

    void missingFolderFailsWithMessage()
    {
        const QString path = testHomePath() + QStringLiteral("/no/such/folder/x.txt");
        QString error;
        QVERIFY(!TextFile::writeAtomically(path, "x", &error));
        QVERIFY(error.contains(QStringLiteral("x.txt")));
        QVERIFY(!TextFile::read(path, &error));
        QVERIFY(error.contains(QStringLiteral("読み込めません")));
    }

    void damagedBytesStillRead()
    {
        const QString path = testHomePath() + QStringLiteral("/damaged.txt");
        QVERIFY(TextFile::writeAtomically(path, QByteArray("ok\x80\xff")));
        const std::optional<QString> text = TextFile::readCp932(path);
        QVERIFY(text);
        QVERIFY(text->startsWith(QStringLiteral("ok")));
        QVERIFY(text->contains(QChar(0xFFFD)));
    }

    // The program's own small files are read only as regular files within their bound; what
    // stands there otherwise is refused with its reason, never waited on (a FIFO without a
    // writer), and nothing there, or a file that cannot be opened, is no refusal.
    void boundedRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("read"); // "<none>": nothing read
        QTest::addColumn<QString>("refusal");

        const QString notRegular = QStringLiteral("通常のファイルではありません。");
        QTest::newRow("at the bound") << "16" << QByteArray(16, 'x') << QString();
        QTest::newRow("empty") << "0" << QByteArray() << QString();
        QTest::newRow("one byte over") << "17" << QByteArray("<none>")
                                       << QStringLiteral("ファイルが 16 バイトを超えています（17 バイト）。");
        QTest::newRow("a FIFO without a writer") << "fifo" << QByteArray("<none>") << notRegular;
        QTest::newRow("a link to a device") << "device" << QByteArray("<none>") << notRegular;
        QTest::newRow("a link to a FIFO") << "fifo link" << QByteArray("<none>") << notRegular;
        QTest::newRow("a folder") << "folder" << QByteArray("<none>") << QString();
        QTest::newRow("nothing") << "missing" << QByteArray("<none>") << QString();
        QTest::newRow("not readable") << "unreadable" << QByteArray("<none>") << QString();
    }
    void boundedRead()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, read);
        QFETCH(QString, refusal);
        const QString folder = testHomePath() + QStringLiteral("/bounded");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/f.xml");
        bool ok = false;
        const int size = kind.toInt(&ok);
        if (ok) {
            QVERIFY(TextFile::writeAtomically(path, QByteArray(size, 'x')));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("fifo link")) {
            QCOMPARE(::mkfifo(QFile::encodeName(folder + QStringLiteral("/p")).constData(), 0600), 0);
            QVERIFY(QFile::link(folder + QStringLiteral("/p"), path));
        } else if (kind == QLatin1String("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("unreadable")) {
            QVERIFY(TextFile::writeAtomically(path, "x"));
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
            if (::geteuid() == 0)
                QSKIP("root reads a file whatever its mode");
        }
        QString why = QStringLiteral("<untouched>");
        const std::optional<QByteArray> bytes = TextFile::readBounded(path, 16, &why);
        QCOMPARE(bytes.value_or(QByteArray("<none>")), read);
        QCOMPARE(why, refusal);
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
