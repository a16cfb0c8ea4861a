// Rewrites of the program's files: CP932 on disk, all or nothing; and how a script file's
// code page is read (UTF-8 or CP932 as a whole, refused when neither).
#include "TestHome.h"
#include "platform/ScriptEncoding.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
