#include "platform/Cp932.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCp932 : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void byteLength_data();
    void byteLength();
    void unencodable_data();
    void unencodable();
    void decodeInvalidBytes_data();
    void decodeInvalidBytes();
    void compare_data();
    void compare();
    void isDoubleByteAt_data();
    void isDoubleByteAt();
};

void TestCp932::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ascii") << u"SELECT * FROM EMP"_s << QByteArray("SELECT * FROM EMP");
    // Backslash and tilde stay single bytes: CP932 does not map them to yen and overline.
    QTest::newRow("backslash, tilde") << u"\\~"_s << QByteArray("\\~");
    QTest::newRow("kanji and kana") << u"社員ア"_s << QByteArray::fromHex("8ED088F58341");
    QTest::newRow("half-width katakana") << u"ｶﾞ"_s << QByteArray::fromHex("B6DE");
    QTest::newRow("ideographic space") << u"A　B"_s
                                       << QByteArray::fromHex("418140"
                                                              "42");
    QTest::newRow("full-width tilde") << u"～"_s << QByteArray::fromHex("8160");
    QTest::newRow("NEC special") << u"①"_s << QByteArray::fromHex("8740");
    QTest::newRow("IBM extension") << u"髙ⅰ"_s << QByteArray::fromHex("FBFCFA40");
}

void TestCp932::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    const Cp932::Encoded e = Cp932::encode(text);
    QVERIFY(e.ok());
    QVERIFY(e.error.isEmpty());
    QCOMPARE(e.bytes, bytes);

    bool ok = false;
    QCOMPARE(Cp932::decode(bytes, &ok), text);
    QVERIFY(ok);
}

void TestCp932::byteLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length"); // -1: cannot be encoded

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ascii") << u"EMP_NO"_s << 6;
    QTest::newRow("kanji") << u"日本語"_s << 6;
    QTest::newRow("half-width katakana") << u"ｼｬｲﾝ"_s << 4;
    QTest::newRow("mixed") << u"A日ｱ　1"_s << 7;
    QTest::newRow("heart") << u"社員♥"_s << -1;
}

void TestCp932::byteLength()
{
    QFETCH(QString, text);
    QFETCH(int, length);

    const std::optional<qsizetype> n = Cp932::byteLength(text);
    if (length < 0) {
        QVERIFY(!n.has_value());
    } else {
        QVERIFY(n.has_value());
        QCOMPARE(*n, qsizetype(length));
    }
}

void TestCp932::unencodable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("failedAt");
    QTest::addColumn<uint>("failedChar");
    QTest::addColumn<QByteArray>("bytesBefore");
    QTest::addColumn<QString>("named");

    QTest::newRow("heart") << u"♥"_s << 0 << 0x2665u << QByteArray() << u"「♥」(U+2665)"_s;
    QTest::newRow("accent after ascii") << u"caf\u00E9"_s << 3 << 0xE9u << QByteArray("caf") << u"U+00E9"_s;
    // The index counts UTF-16 units of the text, the character is the whole code point.
    QTest::newRow("emoji after kanji")
        << u"表😀x"_s << 1 << 0x1F600u << QByteArray::fromHex("955C") << u"「😀」(U+1F600)"_s;
    QTest::newRow("second of two") << u"A♥B♦"_s << 1 << 0x2665u << QByteArray("A") << u"U+2665"_s;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 0 << 0xD800u << QByteArray() << u"U+D800"_s;
}

void TestCp932::unencodable()
{
    QFETCH(QString, text);
    QFETCH(int, failedAt);
    QFETCH(uint, failedChar);
    QFETCH(QByteArray, bytesBefore);
    QFETCH(QString, named);

    const Cp932::Encoded e = Cp932::encode(text);
    QVERIFY(!e.ok());
    QCOMPARE(e.failedAt, qsizetype(failedAt));
    QCOMPARE(uint(e.failedChar), failedChar);
    QCOMPARE(e.bytes, bytesBefore);
    QVERIFY2(e.error.contains(named), qPrintable(e.error));
    QVERIFY(!Cp932::byteLength(text).has_value());
}

void TestCp932::decodeInvalidBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("unused single byte") << QByteArray("A\x80"
                                                      "B")
                                        << u"A\uFFFDB"_s;
    QTest::newRow("lead byte cut off") << QByteArray("A\x88") << u"A\uFFFD"_s;
    // A lead byte with a byte that cannot trail it: the second byte is read on its own.
    QTest::newRow("bad trail byte") << QByteArray("\x88 X") << u"\uFFFD X"_s;
}

void TestCp932::decodeInvalidBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    bool ok = true;
    QCOMPARE(Cp932::decode(bytes, &ok), text);
    QVERIFY(!ok);
}

void TestCp932::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");

    QTest::newRow("equal") << u"社員"_s << u"社員"_s << 0;
    QTest::newRow("prefix first") << u"EMP"_s << u"EMP_NO"_s << -1;
    // Bytes compare unsigned: 0xB1 is above 0x41.
    QTest::newRow("half-width after ascii") << u"ｱ"_s << u"A"_s << 1;
    // JIS order, not Unicode order: 一 (U+4E00, 88EA) comes after 亜 (U+4E9C, 889F).
    QTest::newRow("JIS order") << u"一"_s << u"亜"_s << 1;
    // Half-width katakana (B1) sorts before a second-level kanji (E0..), against Unicode.
    QTest::newRow("half-width before kanji") << u"ｱ"_s << u"漾"_s << -1;
    QTest::newRow("unencodable after all bytes") << u"A♥"_s << u"Aｱ"_s << 1;
    QTest::newRow("unencodable by code point") << u"♠"_s << u"♥"_s << -1;
}

void TestCp932::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);

    const auto sgn = [](int v) { return (v > 0) - (v < 0); };
    QCOMPARE(sgn(Cp932::compare(a, b)), sign);
    QCOMPARE(sgn(Cp932::compare(b, a)), -sign);
}

void TestCp932::isDoubleByteAt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("pattern"); // one letter per byte: d double-byte, s single

    // ソ is 83 5C: its trail byte is a backslash.
    QTest::newRow("trail looks like ascii") << Cp932::encode(u"AソｱB").bytes << u"sddss"_s;
    // 亜 is 88 9F: its trail byte is in the lead-byte range, so the scan must pair
    // bytes from the start.
    QTest::newRow("trail looks like lead") << Cp932::encode(u"亜A亜").bytes << u"ddsdd"_s;
    QTest::newRow("lead byte cut off") << QByteArray("A\x88") << u"ss"_s;
}

void TestCp932::isDoubleByteAt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, pattern);

    QCOMPARE(bytes.size(), pattern.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        QVERIFY2(Cp932::isDoubleByteAt(bytes, i) == (pattern[i] == u'd'), qPrintable(QString::number(i)));
    QVERIFY(!Cp932::isDoubleByteAt(bytes, bytes.size()));
}

QTEST_GUILESS_MAIN(TestCp932)
#include "tst_cp932.moc"
