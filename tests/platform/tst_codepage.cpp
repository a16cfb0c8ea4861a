#include "platform/CodePage.h"

#include <QTest>

class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    void ansiCodePage_data();
    void ansiCodePage();
};

void TestCodePage::ansiCodePage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("codePage");

    QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan) << 932;
    // The language decides, not the territory.
    QTest::newRow("ja outside Japan") << QLocale(QLocale::Japanese, QLocale::UnitedStates) << 932;
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << 1252;
    QTest::newRow("en in Japan") << QLocale(QLocale::English, QLocale::Japan) << 1252;
    QTest::newRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::China) << 1252;
    QTest::newRow("C") << QLocale::c() << 1252;
}

void TestCodePage::ansiCodePage()
{
    QFETCH(QLocale, locale);
    QFETCH(int, codePage);

    QCOMPARE(CodePage::ansiCodePage(locale), codePage);
    QCOMPARE(CodePage::isNotJapaneseCodePage(locale), codePage != 932);
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
