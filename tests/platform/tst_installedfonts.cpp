#include "platform/InstalledFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

// Runs on the fonts that setup installs: IPA Gothic and IPA P Gothic, no Windows font.
class TestInstalledFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QStringList families = QFontDatabase::families();
        if (!families.contains(QStringLiteral("IPAGothic")) ||
            !families.contains(QStringLiteral("IPAPGothic")))
            QSKIP("the IPA fonts of scripts/setup.sh are not installed");
        QVERIFY(!families.contains(QStringLiteral("ＭＳ ゴシック")));
    }

    void familyDrawnWith_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("fixed, full width") << QStringLiteral("ＭＳ ゴシック") << QStringLiteral("IPAGothic");
        QTest::newRow("proportional, full width")
            << QStringLiteral("ＭＳ Ｐゴシック") << QStringLiteral("IPAPGothic");
        QTest::newRow("proportional, plain") << QStringLiteral("MS PGothic") << QStringLiteral("IPAPGothic");
        QTest::newRow("interface font") << QStringLiteral("MS UI Gothic") << QStringLiteral("IPAPGothic");
        QTest::newRow("fixed, plain") << QStringLiteral("MS Gothic") << QStringLiteral("IPAGothic");
        QTest::newRow("proportional mincho") << QStringLiteral("ＭＳ Ｐ明朝") << QStringLiteral("IPAPGothic");
        QTest::newRow("a name with P inside is not proportional")
            << QStringLiteral("Pretend Sans") << QStringLiteral("IPAGothic");
        QTest::newRow("installed stays") << QStringLiteral("IPAPGothic") << QStringLiteral("IPAPGothic");
        QTest::newRow("installed, other case") << QStringLiteral("ipagothic") << QStringLiteral("ipagothic");
        QTest::newRow("empty stays empty") << QString() << QString();
    }

    void familyDrawnWith()
    {
        QFETCH(QString, stored);
        QFETCH(QString, drawn);
        QCOMPARE(InstalledFonts::family(stored), drawn);
        if (!stored.isEmpty())
            QCOMPARE(QFontInfo(InstalledFonts::font(stored, 11)).family().toLower(), drawn.toLower());
    }

    void sizeIsKept() { QCOMPARE(InstalledFonts::font(QStringLiteral("ＭＳ ゴシック"), 13).pointSize(), 13); }
};

QTEST_MAIN(TestInstalledFonts)
#include "tst_installedfonts.moc"
