#include "platform/CharWidth.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCharWidth : public QObject
{
    Q_OBJECT

private slots:
    void toFullWidth_data();
    void toFullWidth();
    void toHalfWidth_data();
    void toHalfWidth();
    void everyHalfWidthFormRoundTrips();
};

void TestCharWidth::toFullWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("ascii and blank") << u"abc 123"_s << u"ａｂｃ　１２３"_s;
    QTest::newRow("ascii ends") << u"!\\~"_s << u"！＼～"_s;
    QTest::newRow("voiced pairs join") << u"ｶﾞｷﾞﾊﾟｳﾞ"_s << u"ガギパヴ"_s;
    QTest::newRow("voiced t-row") << u"ﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞ"_s << u"ダヂヅデド"_s;
    QTest::newRow("h-row both marks") << u"ﾊﾞﾋﾟﾌﾞﾍﾟﾎﾞﾎ"_s << u"バピブペボホ"_s;
    // A mark that cannot join its letter becomes a mark of its own.
    QTest::newRow("marks that do not join") << u"ｱﾞｶﾟﾜﾞﾞ"_s << u"ア゛カ゜ワ゛゛"_s;
    QTest::newRow("lone marks") << u"ﾞﾟ"_s << u"゛゜"_s;
    QTest::newRow("kana ending the text") << u"ｶ"_s << u"カ"_s;
    QTest::newRow("small and special") << u"ｦｧｨｩｪｫｬｭｮｯﾝ"_s << u"ヲァィゥェォャュョッン"_s;
    QTest::newRow("punctuation") << u"｡｢｣､･ｰ"_s << u"。「」、・ー"_s;
    QTest::newRow("already full width") << u"ガＡ　"_s << u"ガＡ　"_s;
    QTest::newRow("no counterpart") << u"ひらがな漢字\t\n"_s << u"ひらがな漢字\t\n"_s;
}

void TestCharWidth::toFullWidth()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(CharWidth::toFullWidth(text), expected);
}

void TestCharWidth::toHalfWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("ascii and blank") << u"ａｂｃ　１２３"_s << u"abc 123"_s;
    QTest::newRow("sql") << u"ＳＥＬＥＣＴ　＊　ＦＲＯＭ　＂ｅｍｐ＂"_s << u"SELECT * FROM \"emp\""_s;
    QTest::newRow("voiced split") << u"ガギパヴ"_s << u"ｶﾞｷﾞﾊﾟｳﾞ"_s;
    QTest::newRow("voiced t and h rows") << u"ヅデドボポ"_s << u"ﾂﾞﾃﾞﾄﾞﾎﾞﾎﾟ"_s;
    QTest::newRow("punctuation and marks") << u"。「」、・ー゛゜"_s << u"｡｢｣､･ｰﾞﾟ"_s;
    QTest::newRow("small kana") << u"ァッャヲン"_s << u"ｧｯｬｦﾝ"_s;
    QTest::newRow("katakana without half form") << u"ヰヱヵヶヮ"_s << u"ヰヱヵヶヮ"_s;
    QTest::newRow("hiragana and kanji") << u"ひらがな漢字"_s << u"ひらがな漢字"_s;
    QTest::newRow("already half width") << u"ｶﾞA "_s << u"ｶﾞA "_s;
}

void TestCharWidth::toHalfWidth()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(CharWidth::toHalfWidth(text), expected);
}

void TestCharWidth::everyHalfWidthFormRoundTrips()
{
    QStringList halfForms;
    for (char16_t c = u'!'; c <= u'~'; ++c)
        halfForms << QString(QChar(c));
    halfForms << u" "_s;
    const QString kana = u"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝｧｨｩｪｫｬｭｮｯｰ｡｢｣､･ﾞﾟ"_s;
    for (const QChar c : kana)
        halfForms << QString(c);
    for (const QChar c : u"ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎｳ"_s)
        halfForms << QString(c) + u'ﾞ';
    for (const QChar c : u"ﾊﾋﾌﾍﾎ"_s)
        halfForms << QString(c) + u'ﾟ';
    QCOMPARE(halfForms.size(), 94 + 1 + 63 + 21 + 5);

    QSet<QString> fullForms;
    for (const QString &half : std::as_const(halfForms)) {
        const QString full = CharWidth::toFullWidth(half);
        QVERIFY2(full.size() == 1, qPrintable(half));
        QVERIFY2(!fullForms.contains(full), qPrintable(half));
        fullForms.insert(full);
        QCOMPARE(CharWidth::toHalfWidth(full), half);
    }
}

QTEST_GUILESS_MAIN(TestCharWidth)
#include "tst_charwidth.moc"
