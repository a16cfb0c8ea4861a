// Rewrites of the program's files: CP932 on disk, all or nothing.
#include "TestHome.h"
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
