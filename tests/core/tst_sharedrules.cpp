/*
 * Pins down the rules for reserved words, identifier quoting, password scrambling, character width
 * and editing keys by calling the free functions that implement them and comparing results with
 * fixed values. The table-driven checks come in pairs: a _data slot fills named rows, and the slot
 * of the same name then runs once for each row and fetches the columns by name. The scramble
 * checks share the global Settings object with the code under test, so a check that changes it
 * must put it back. Where a check needs the default key, it reads it from a freshly built
 * SettingsStore instead.
 */
#include "core/EditingKeys.h"
#include "core/IdentifierQuoting.h"
#include "core/ReservedWords.h"
#include "core/Scramble.h"
#include "core/Settings.h"
#include "core/WidthConversion.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test finds the private slots through the meta-object, which is why Q_OBJECT is needed and the
// generated .moc is included at the end of this source file. A _data slot is tied to its test by
// name alone, so rename both together.
class TestSharedRules : public QObject
{
    Q_OBJECT

private slots:
    void reservedWords();
    void needsDoubleQuote_data();
    void needsDoubleQuote();
    void scrambleIsItsOwnInverse_data();
    void scrambleIsItsOwnInverse();
    void scrambleStopsAtNul();
    void scrambleUsesSettingsKey();
    void defaultKeyKeepsTypedBytesOffSeparators();
    void convertCharWidth_data();
    void convertCharWidth();
    void isEditingKey_data();
    void isEditingKey();
};

void TestSharedRules::reservedWords()
{
    // The exact size and the entries at both ends catch a word lost or added by accident. Indexes
    // 0 to 18 hold the one-character symbols and index 19 starts the words, so adding a symbol
    // means moving these numbers too.
    const QStringList &words = ReservedWords();
    QCOMPARE(words.size(), 771);
    QCOMPARE(words.first(), u"&"_s);
    QCOMPARE(words.at(18), u"@"_s);
    QCOMPARE(words.at(19), u"ABORT"_s);
    QCOMPARE(words.last(), u"ZONE"_s);
    for (qsizetype i = 0; i < 19; ++i)
        QCOMPARE(words.at(i).size(), 1);

    // The list is unsorted: it keeps the order it was given in.
    QCOMPARE(words.at(words.indexOf(u"DENSE_RANK"_s) + 1), u"ROWDEPENDENCIES"_s);
    // If the word looked up were missing, indexOf would give -1 and the index would become 0, so
    // the comparison would fail against "&" and not read out of range.
    QCOMPARE(words.at(words.indexOf(u"TIMESTAMP"_s) + 1), u"TIME"_s);

    // Duplicates collapse in the set, so equal sizes prove that each entry occurs once.
    QSet<QString> distinct;
    for (const QString &w : words) {
        QCOMPARE(w, w.toUpper());
        distinct.insert(w);
    }
    QCOMPARE(distinct.size(), words.size());

    // The list is upper case, yet lookups must match in any case. An empty name is not reserved.
    QVERIFY(isReservedWord(u"select"_s));
    QVERIFY(isReservedWord(u"Sys_Op_Ntcimg$"_s));
    QVERIFY(isReservedWord(u"|"_s));
    QVERIFY(!isReservedWord(u"EMP"_s));
    QVERIFY(!isReservedWord(QString()));
}

void TestSharedRules::needsDoubleQuote_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("quoted");

    // At mode 0 a plain name starts with an upper-case letter and goes on with upper-case letters,
    // digits, $, # or _. A single lower-case letter anywhere forces quotes.
    QTest::newRow("EMP") << u"EMP"_s << 0 << false;
    QTest::newRow("emp") << u"emp"_s << 0 << true;
    QTest::newRow("Emp") << u"Emp"_s << 0 << true;
    QTest::newRow("EMp lower last") << u"EMp"_s << 0 << true;
    QTest::newRow("SELECT") << u"SELECT"_s << 0 << true;
    QTest::newRow("select") << u"select"_s << 0 << true;
    QTest::newRow("SELECT mode 1") << u"SELECT"_s << 1 << true;
    QTest::newRow("DATE") << u"DATE"_s << 0 << true;
    // Only a whole-name match counts as reserved: DATE needs quotes, DATES does not.
    QTest::newRow("DATES") << u"DATES"_s << 0 << false;
    QTest::newRow("1ABC") << u"1ABC"_s << 0 << true;
    QTest::newRow("_ABC") << u"_ABC"_s << 0 << true;
    QTest::newRow("$ABC") << u"$ABC"_s << 0 << true;
    QTest::newRow("A$B#C_1") << u"A$B#C_1"_s << 0 << false;
    QTest::newRow("single letter") << u"X"_s << 0 << false;
    QTest::newRow("A-B") << u"A-B"_s << 0 << true;
    QTest::newRow("A B") << u"A B"_s << 0 << true;
    // Mode 1 alone lets . and @ through, and only after the first character: A.B passes there but
    // is quoted at modes 0 and 2, while .AB is quoted even at mode 1.
    QTest::newRow("A.B mode 1") << u"A.B"_s << 1 << false;
    QTest::newRow("A.B mode 0") << u"A.B"_s << 0 << true;
    QTest::newRow("A.B mode 2") << u"A.B"_s << 2 << true;
    QTest::newRow("LINK@DB mode 1") << u"LINK@DB"_s << 1 << false;
    QTest::newRow("LINK@DB mode 0") << u"LINK@DB"_s << 0 << true;
    QTest::newRow("LINK.DB.COM@X mode 1") << u"LINK.DB.COM@X"_s << 1 << false;
    QTest::newRow("link@db mode 1") << u"link@db"_s << 1 << true;
    QTest::newRow(".AB mode 1") << u".AB"_s << 1 << true;
    QTest::newRow("@ mode 1") << u"@"_s << 1 << true;
    QTest::newRow("kanji") << u"社員"_s << 0 << true;
    QTest::newRow("kanji after letters") << u"EMP社員"_s << 0 << true;
    // Full-width letters look like EMP but are other characters, so they do not count as A to Z.
    QTest::newRow("full-width letters") << u"ＥＭＰ"_s << 0 << true;
    QTest::newRow("half-width katakana") << u"ｼｬｲﾝ"_s << 0 << true;
    QTest::newRow("half-width katakana after letter") << u"Aｱ"_s << 1 << true;
    QTest::newRow("not in CP932") << u"EMP\u00C9"_s << 0 << true;
    QTest::newRow("empty") << QString() << 0 << false;
    QTest::newRow("empty mode 1") << QString() << 1 << false;
    QTest::newRow("&") << u"&"_s << 0 << true;
    QTest::newRow("& mode 1") << u"&"_s << 1 << true;
}

void TestSharedRules::needsDoubleQuote()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(bool, quoted);

    QCOMPARE(NeedsDoubleQuote(name, mode), quoted);
}

void TestSharedRules::scrambleIsItsOwnInverse_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ascii") << QByteArray("tiger");
    QTest::newRow("cp932") << QByteArray::fromHex("8ED088F5B1B2"); // 社員ｱｲ
    // From the blank up: a control byte may scramble to NUL (0x1F with the default
    // key) and cut the text, but no password holds one.
    QByteArray all;
    // The counter is an int because a byte-sized one would wrap before reaching 256 and the loop
    // would never end.
    for (int b = 0x20; b < 256; ++b)
        all.append(char(b));
    QTest::newRow("every byte from the blank") << all;
}

void TestSharedRules::scrambleIsItsOwnInverse()
{
    QFETCH(QByteArray, text);

    const quint8 key = SettingsStore().ScrambleKey;
    const QByteArray scrambled = ScrambleText(text, key);
    QCOMPARE(scrambled.size(), text.size());
    // Empty text scrambles to itself, so only non-empty text can be required to change.
    if (!text.isEmpty())
        QVERIFY(scrambled != text);
    QCOMPARE(ScrambleText(scrambled, key), text);
}

void TestSharedRules::scrambleStopsAtNul()
{
    // The explicit length keeps the embedded NUL; without it the array would end after "ab". The
    // result must then have two bytes, and a leading NUL must give an empty result.
    const QByteArray text("ab\0cd", 5);
    QCOMPARE(ScrambleText(text, 0x1F), ScrambleText(QByteArray("ab"), 0x1F));
    QCOMPARE(ScrambleText(text, 0x1F).size(), 2);
    QCOMPARE(ScrambleText(QByteArray("\0x", 2), 0x1F), QByteArray());
}

void TestSharedRules::scrambleUsesSettingsKey()
{
    const quint8 saved = Settings.ScrambleKey;
    Settings.ScrambleKey = 0x2A;
    const QByteArray withSetting = ScrambleText(QByteArray("A"));
    // The key is restored before the comparison because a failing QCOMPARE returns at once and
    // would leave 0x2A set for the tests that follow.
    Settings.ScrambleKey = saved;
    // Without a key argument the global setting applies: 0x41 ^ 0x2A gives 0x6B.
    QCOMPARE(withSetting, QByteArray(1, char('A' ^ 0x2A)));

    // A connection list written before the key became a setting used 0x1F.
    QCOMPARE(SettingsStore().ScrambleKey, quint8(0x1F));
}

void TestSharedRules::defaultKeyKeepsTypedBytesOffSeparators()
{
    // Bytes a typed password can hold: printable ASCII, CP932 lead and trail bytes,
    // half-width katakana.
    QList<int> typed;
    for (int b = 0x20; b <= 0x7E; ++b)
        typed << b;
    for (int b = 0x80; b <= 0xFC; ++b)
        typed << b;

    // XOR with 0x1F flips only the low five bits, so a byte of 0x20 or more stays at 0x20 or more.
    // Tab, for example, could come only from 0x16. A default key with higher bits set could break
    // this.
    const quint8 key = SettingsStore().ScrambleKey;
    for (const int b : std::as_const(typed)) {
        const QByteArray scrambled = ScrambleText(QByteArray(1, char(b)), key);
        QCOMPARE(scrambled.size(), 1);
        const char s = scrambled.at(0);
        QVERIFY2(s != '\0' && s != '\t' && s != '\r' && s != '\n', qPrintable(QString::number(b, 16)));
    }
}

void TestSharedRules::convertCharWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("toHalfWidth");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ascii to full") << u"abc 123"_s << 0 << u"ａｂｃ　１２３"_s;
    QTest::newRow("back to half") << u"ａｂｃ　１２３"_s << 1 << u"abc 123"_s;
    QTest::newRow("any non-zero is half") << u"ＡＢ"_s << -1 << u"AB"_s;
    // A voiced half-width kana is two characters, the base and its mark, so eight characters join
    // into four here and split again in the next row.
    QTest::newRow("kana to full") << u"ｶﾞｷﾞﾊﾟｳﾞ"_s << 0 << u"ガギパヴ"_s;
    QTest::newRow("kana to half") << u"ガギパヴ"_s << 1 << u"ｶﾞｷﾞﾊﾟｳﾞ"_s;
    QTest::newRow("hiragana, kanji to half") << u"ひらがな漢字"_s << 1 << u"ひらがな漢字"_s;
    QTest::newRow("hiragana, kanji to full") << u"ひらがな漢字"_s << 0 << u"ひらがな漢字"_s;
    QTest::newRow("empty to full") << QString() << 0 << QString();
    QTest::newRow("empty to half") << QString() << 1 << QString();
    // The _s literal keeps its full length, NUL included, so the cut after "ab" is made by the
    // conversion itself.
    QTest::newRow("cut at NUL") << u"ab\0cd"_s << 0 << u"ａｂ"_s;
    QTest::newRow("NUL first") << u"\0cd"_s << 1 << QString();
}

void TestSharedRules::convertCharWidth()
{
    QFETCH(QString, text);
    QFETCH(int, toHalfWidth);
    QFETCH(QString, expected);

    QCOMPARE(ConvertCharWidth(text, toHalfWidth), expected);
}

void TestSharedRules::isEditingKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("editing");

    QTest::newRow("A") << 65 << false << true;
    QTest::newRow("Z") << 90 << false << true;
    // Ctrl+C only copies and so is not an edit, whereas C alone, Ctrl+V and Ctrl+X are.
    QTest::newRow("Ctrl+C") << 67 << true << false;
    QTest::newRow("C") << 67 << false << true;
    QTest::newRow("Ctrl+V") << 86 << true << true;
    QTest::newRow("Ctrl+X") << 88 << true << true;
    QTest::newRow("0") << 48 << false << true;
    QTest::newRow("9") << 57 << false << true;
    QTest::newRow("keypad 0") << 96 << false << true;
    QTest::newRow("keypad divide") << 111 << false << true;
    QTest::newRow("F1") << 112 << false << false;
    QTest::newRow("F5") << 116 << false << false;
    QTest::newRow("Space") << 32 << false << true;
    QTest::newRow("Backspace") << 8 << false << true;
    QTest::newRow("Tab") << 9 << false << true;
    QTest::newRow("Enter") << 13 << false << true;
    QTest::newRow("Delete") << 46 << false << true;
    // Delete changes text and counts, but Insert, the navigation keys and bare modifiers do not.
    QTest::newRow("Insert") << 45 << false << false;
    QTest::newRow("Home") << 36 << false << false;
    QTest::newRow("End") << 35 << false << false;
    QTest::newRow("Escape") << 27 << false << false;
    QTest::newRow("Shift") << 16 << false << false;
    QTest::newRow("Control") << 17 << true << false;
    for (int k = 37; k <= 40; ++k)
        QTest::addRow("arrow %d", k) << k << false << false;
    // The codes just outside 186 to 192 and 219 to 222 are tested as well, so a range check that
    // is off by one fails.
    QTest::newRow("185 below punctuation") << 185 << false << false;
    for (int k = 186; k <= 192; ++k)
        QTest::addRow("punctuation %d", k) << k << false << true;
    QTest::newRow("193 above punctuation") << 193 << false << false;
    QTest::newRow("218 below punctuation") << 218 << false << false;
    for (int k = 219; k <= 222; ++k)
        QTest::addRow("punctuation %d", k) << k << false << true;
    QTest::newRow("223 above punctuation") << 223 << false << false;
    QTest::newRow("OEM 102") << 226 << false << true;
    QTest::newRow("code 0") << 0 << false << false;
}

void TestSharedRules::isEditingKey()
{
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    QFETCH(bool, editing);

    // The table stores int, while the function is given a 16-bit key code, hence the cast.
    QCOMPARE(IsEditingKey(quint16(key), ctrl), editing);
}

// The guiless main creates a QCoreApplication, so the tests run without a display; a test that
// needs widgets or fonts would need another main macro.
QTEST_GUILESS_MAIN(TestSharedRules)
#include "tst_sharedrules.moc"
