// The sequence designer's statements, checks and current-value arithmetic, without windows.

#include "designers/schema/SequenceRules.h"
#include "platform/Cp932.h"

#include <QtTest>

using namespace SequenceRules;

namespace {

// Line breaks inside an expected statement are written out as CRLF, so a text built with plain
// line feeds fails the comparison.
const QString kCrLf = QStringLiteral("\r\n");

// The form's defaults in create mode.
SequenceDefinition defaults()
{
    // Each test copies this value and changes only the fields it is about. The descending, cycle,
    // order and cacheMode members are left as the struct initialises them, and createTexts shows
    // what they give here: a positive increment, NOCYCLE, CACHE 20 and NOORDER.
    SequenceDefinition d;
    d.schema = QStringLiteral("S");
    d.name = QStringLiteral("SEQ1");
    d.minValue = QStringLiteral("1");
    d.maxValue = QStringLiteral("1E28");
    d.increment = QStringLiteral("1");
    d.iniValue = QStringLiteral("1");
    d.cacheSize = QStringLiteral("20");
    return d;
}

} // namespace

// QVariant must know the struct before a data table can hold it: addColumn and QFETCH with
// SequenceDefinition do not compile without this. The macro has to stand at global scope, ahead of
// the first use.
Q_DECLARE_METATYPE(SequenceRules::SequenceDefinition)

class TestSequenceRules : public QObject
{
    Q_OBJECT

private slots:
    void valueTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default maximum") << "1.0E28"
                                         << "1E28";
        QTest::newRow("descending minimum") << "-1.0E28"
                                            << "-1E28";
        // A 1 followed by 28 zeros has 29 digits, which is 1 times 10 to the 28th, so the plain
        // and the exponent spelling must end in the same text.
        QTest::newRow("29 plain digits") << "10000000000000000000000000000"
                                         << "1E28";
        QTest::newRow("18 digits stay plain") << "999999999999999999"
                                              << "999999999999999999";
        // Length alone does not bring in the exponent. This number has no trailing zeros to fold
        // away, so it stays plain, while 1500000000000000000000 further down shortens to 1.5E21.
        QTest::newRow("19 digits, all significant") << "1234567890123456789"
                                                    << "1234567890123456789";
        QTest::newRow("27 nines") << "999999999999999999999999999"
                                  << "999999999999999999999999999";
        QTest::newRow("-27 nines") << "-999999999999999999999999999"
                                   << "-999999999999999999999999999";
        QTest::newRow("19 digits, trailing zeros") << "1500000000000000000000"
                                                   << "1.5E21";
        // 3000000000 is above 2147483647, so a conversion through a 32-bit integer would change
        // it.
        QTest::newRow("past 2^31") << "3000000000"
                                   << "3000000000";
        // Text that is no number comes back as typed, which leaves it for the check to refuse.
        QTest::newRow("not a number") << "-"
                                      << "-";
    }

    void valueTexts()
    {
        QFETCH(QString, typed);
        // QTEST reads the expected value from the column of that name, so "shown" needs no QFETCH.
        QTEST(valueText(typed), "shown");
    }

    void createTexts()
    {
        const SequenceDefinition d = defaults();
        // The preview breaks the statement into three lines, each ending in a blank before its
        // CRLF, and puts the minimum and maximum ahead of the start value.
        QCOMPARE(previewText(d), QStringLiteral("CREATE SEQUENCE S.SEQ1 ") + kCrLf +
                                     QStringLiteral("INCREMENT BY 1 MINVALUE 1 MAXVALUE 1E28 ") + kCrLf +
                                     QStringLiteral("START WITH 1 NOCYCLE CACHE 20 NOORDER "));
        // The statement that is run has one line and another clause order: START WITH comes before
        // MAXVALUE, and MAXVALUE before MINVALUE. The two texts therefore cannot be derived from
        // each other by removing line breaks.
        QCOMPARE(createStatement(d),
                 QStringLiteral("CREATE SEQUENCE S.SEQ1 INCREMENT BY 1 START WITH 1 MAXVALUE 1E28 "
                                "MINVALUE 1 NOCYCLE CACHE 20 NOORDER "));

        SequenceDefinition desc = d;
        // A name with a blank in it gets quotes, while one that already carries them is taken as
        // it is, without a second pair and without a change of case.
        desc.schema = QStringLiteral("my schema");
        desc.name = QStringLiteral("\"seq\"");
        // The increment field keeps its unsigned "1"; the flag alone turns the clause into
        // INCREMENT BY -1.
        desc.descending = true;
        desc.minValue = QStringLiteral("-1E28");
        desc.maxValue = QStringLiteral("-1");
        desc.iniValue = QStringLiteral("-1");
        desc.cycle = true;
        desc.order = true;
        desc.cacheMode = CacheSize;
        desc.cacheSize = QStringLiteral("50");
        QCOMPARE(previewText(desc), QStringLiteral("CREATE SEQUENCE \"my schema\".\"seq\" ") + kCrLf +
                                        QStringLiteral("INCREMENT BY -1 MINVALUE -1E28 MAXVALUE -1 ") +
                                        kCrLf + QStringLiteral("START WITH -1 CYCLE CACHE 50 ORDER "));
        QCOMPARE(createStatement(desc),
                 QStringLiteral("CREATE SEQUENCE \"my schema\".\"seq\" INCREMENT BY -1 START WITH "
                                "-1 MAXVALUE -1 MINVALUE -1E28 CYCLE CACHE 50 ORDER "));
        // A size of 0 in CacheSize mode is written as NOCACHE, not as CACHE 0.
        desc.cacheSize = QStringLiteral("0");
        QVERIFY(createStatement(desc).contains(QStringLiteral(" CYCLE NOCACHE ORDER ")));
        // With CacheNone the size text plays no part, so an empty one still gives a complete
        // statement.
        desc.cacheMode = CacheNone;
        desc.cacheSize.clear();
        QVERIFY(previewText(desc).endsWith(QStringLiteral("CYCLE NOCACHE ORDER ")));
    }

    void alterTexts_data()
    {
        // The edited definition is compared with the loaded one. The columns "values" and
        // "options" are the second and third line of the expected statement, and a line without
        // changes stays empty.
        QTest::addColumn<SequenceDefinition>("now");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("options");
        const SequenceDefinition loaded = defaults();
        QTest::newRow("nothing changed") << loaded << QString() << QString();
        SequenceDefinition d = loaded;
        d.cycle = true;
        QTest::newRow("cycle") << d << QString() << "CYCLE ";
        d = loaded;
        // The increment text is the same as before, yet its sign has changed. The comparison has
        // to cover the flag as well, or the new direction would be lost.
        d.descending = true;
        QTest::newRow("descending, same increment") << d << "INCREMENT BY -1 " << QString();
        d = loaded;
        // Three changed values share one line in the order increment, minimum, maximum, each
        // followed by a blank.
        d.increment = QStringLiteral("5");
        d.minValue = QStringLiteral("0");
        d.maxValue = QStringLiteral("3000000000");
        QTest::newRow("values") << d << "INCREMENT BY 5 MINVALUE 0 MAXVALUE 3000000000 " << QString();
        d = loaded;
        d.cacheMode = CacheNone;
        d.order = true;
        QTest::newRow("no cache, order") << d << QString() << "NOCACHE ORDER ";
        d = loaded;
        // Choosing a size of 0 gives the same clause as choosing no cache.
        d.cacheMode = CacheSize;
        d.cacheSize = QStringLiteral("0");
        QTest::newRow("size 0") << d << QString() << "NOCACHE ";
    }

    void alterTexts()
    {
        QFETCH(SequenceDefinition, now);
        QFETCH(QString, values);
        QFETCH(QString, options);
        // Both line breaks are part of the text even when the lines around them are empty. An
        // unchanged definition thus yields the ALTER SEQUENCE head followed by two CRLFs.
        QCOMPARE(alterStatement(now, defaults()),
                 QStringLiteral("ALTER SEQUENCE S.SEQ1 ") + kCrLf + values + kCrLf + options);
    }

    void alterAgainstLoadedDescendingAndSize()
    {
        // Here the loaded side is not the plain default, so a comparison against fixed defaults
        // instead of the loaded values would show up.
        SequenceDefinition loaded = defaults();
        loaded.descending = true;
        loaded.cacheMode = CacheSize;
        loaded.cacheSize = QStringLiteral("50");
        SequenceDefinition d = loaded;
        // The signed increment goes from -1 to 1 and the size from 50 to 60, so exactly these two
        // clauses are expected.
        d.descending = false;
        d.cacheSize = QStringLiteral("60");
        QCOMPARE(alterStatement(d, loaded),
                 QStringLiteral("ALTER SEQUENCE S.SEQ1 ") + kCrLf + "INCREMENT BY 1 " + kCrLf + "CACHE 60 ");
        // Back to the loaded size: no cache clause.
        d.cacheSize = QStringLiteral("50");
        // With the direction restored too, nothing differs from the loaded definition and only the
        // head is left.
        d.descending = true;
        QCOMPARE(alterStatement(d, loaded), QStringLiteral("ALTER SEQUENCE S.SEQ1 ") + kCrLf + kCrLf);
    }

    void checks_data()
    {
        QTest::addColumn<SequenceDefinition>("definition");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        const SequenceDefinition ok = defaults();
        // The field is compared as an int, which QtTest can store and print without any
        // registration of the enum. An empty message together with Field::None means the
        // definition passed.
        QTest::newRow("defaults pass") << ok << QString() << int(Field::None);
        SequenceDefinition d = ok;
        // The name is a blank between quotes. It counts as empty although the text has three
        // characters.
        d.name = QStringLiteral("\" \"");
        QTest::newRow("blank name") << d << "名前が入力されていません。" << int(Field::Name);
        d = ok;
        // The limit is counted in bytes. This character takes two in CP932, so 15 of them make
        // exactly 30 and pass, while 16 make 32 and are refused.
        d.name = QString(15, QChar(0x3042));
        QTest::newRow("15 double-byte characters") << d << QString() << int(Field::None);
        d.name = QString(16, QChar(0x3042));
        QTest::newRow("16 double-byte characters")
            << d << "名前は30バイト以内で指定してください。" << int(Field::Name);
        // This character has no CP932 form, so its byte length there cannot be counted. The
        // expected message comes from the same function that builds it for the user, which keeps
        // the wording in one place.
        d.name = QStringLiteral("SEQ\U0001F600");
        QTest::newRow("not in CP932") << d << Cp932::unencodableMessage(U'\U0001F600') << int(Field::Name);
        d = ok;
        d.increment = QStringLiteral("0");
        QTest::newRow("increment 0") << d << "間隔値0は無効です。" << int(Field::Increment);
        d = ok;
        // The maximum must be strictly greater: with both at 1 the definition is refused, and the
        // maximum is the field reported.
        d.maxValue = QStringLiteral("1");
        QTest::newRow("max = min") << d << "最大値は最小値より大きい値を指定してください。"
                                   << int(Field::MaxValue);
        d = ok;
        d.iniValue = QStringLiteral("0");
        QTest::newRow("initial below min")
            << d << "初期値に最小値より小さい値を指定することはできません。" << int(Field::IniValue);
        d = ok;
        // The two numbers differ by one and lie beyond 2147483647, so the comparison must not go
        // through 32-bit integers.
        d.maxValue = QStringLiteral("3000000000");
        d.iniValue = QStringLiteral("3000000001");
        QTest::newRow("initial above max, past 2^31")
            << d << "初期値に最大値より大きい値を指定することはできません。" << int(Field::IniValue);
        d = ok;
        // In CacheSize mode the smallest accepted size is 2. The check also refuses 0, although
        // createStatement has a text for it.
        d.cacheMode = CacheSize;
        d.cacheSize = QStringLiteral("1");
        QTest::newRow("cache 1") << d << "キャッシュには1より大きい値を指定する必要があります。"
                                 << int(Field::CacheSize);
        d.cacheSize = QStringLiteral("0");
        QTest::newRow("cache 0") << d << "キャッシュには1より大きい値を指定する必要があります。"
                                 << int(Field::CacheSize);
        d = ok;
        d.descending = true;
        d.iniValue = QStringLiteral("1E28");
        QTest::newRow("descending from 1E28")
            << d << "初期値に最大値より大きい値を指定することはできません。" << int(Field::IniValue);
        d = ok;
        // The range 1 to 10 has a difference of 9. An increment of 10 exceeds it and is refused;
        // the next row shows that 9, equal to the difference, passes.
        d.increment = QStringLiteral("10");
        d.maxValue = QStringLiteral("10");
        QTest::newRow("increment 10 in 1..10")
            << d << "間隔値は（最大値 - 最小値）より小さい値を指定してください。" << int(Field::Increment);
        d.increment = QStringLiteral("9");
        QTest::newRow("increment 9 in 1..10") << d << QString() << int(Field::None);
        d = ok;
        // A lone minus sign must be reported as no number before any comparison uses the value.
        d.minValue = QStringLiteral("-");
        QTest::newRow("no number") << d << "数値を入力してください。" << int(Field::MinValue);
    }

    void checks()
    {
        QFETCH(SequenceDefinition, definition);
        // The result carries the message and the field it belongs to, so both are compared: a
        // right message on the wrong field would send the user to the wrong control.
        const CheckResult result = checkCreate(definition);
        QTEST(result.message, "message");
        QTEST(int(result.field), "field");
    }

    void emptyValuesReadZero()
    {
        SequenceDefinition d = defaults();
        // Only cleared texts turn into "0". The definition is changed in place, and the filled
        // maximum must come through untouched.
        d.minValue.clear();
        d.cacheSize.clear();
        fillEmptyValues(d);
        QCOMPARE(d.minValue, QStringLiteral("0"));
        QCOMPARE(d.cacheSize, QStringLiteral("0"));
        QCOMPARE(d.maxValue, QStringLiteral("1E28"));
    }

    void snapping_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("increment");
        QTest::addColumn<QString>("bound"); // MAX_VALUE ascending, MIN_VALUE descending
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("snapped");
        // The grid starts at the next value and goes on by the increment: 10, 15, 20. The typed 12
        // lies between two steps and moves on in the sequence's direction to 15, not back to 10.
        QTest::newRow("up to the grid") << "10"
                                        << "5"
                                        << "100"
                                        << "12"
                                        << "15";
        // The sequence has already gone past 3, so the nearest value it can still reach is the
        // next value itself.
        QTest::newRow("below the next value") << "10"
                                              << "5"
                                              << "100"
                                              << "3"
                                              << "10";
        QTest::newRow("on the grid") << "10"
                                     << "5"
                                     << "100"
                                     << "20"
                                     << "20";
        // Stepping by 7 from 10 gives 94 and then 101. The result is the bound 100, although it is
        // not on the grid.
        QTest::newRow("above the maximum, not stepped") << "10"
                                                        << "7"
                                                        << "100"
                                                        << "200"
                                                        << "100";
        // With a negative increment the direction is mirrored: -12 moves down to -15.
        QTest::newRow("descending down to the grid") << "-10"
                                                     << "-5"
                                                     << "-100"
                                                     << "-12"
                                                     << "-15";
        QTest::newRow("descending above the next value") << "-10"
                                                         << "-5"
                                                         << "-100"
                                                         << "-3"
                                                         << "-10";
        QTest::newRow("descending below the minimum") << "-10"
                                                      << "-5"
                                                      << "-100"
                                                      << "-500"
                                                      << "-100";
        QTest::newRow("past 2^31") << "3000000005"
                                   << "5"
                                   << "1E10"
                                   << "3000000007"
                                   << "3000000010";
        // These values exceed 64 bits and the precision of a double, so the step from ...990 by 3
        // to ...993 comes out right only in decimal arithmetic.
        QTest::newRow("28 digits") << "9999999999999999999999999990"
                                   << "3"
                                   << "1E28"
                                   << "9999999999999999999999999991"
                                   << "9999999999999999999999999993";
    }

    void snapping()
    {
        QFETCH(QString, next);
        QFETCH(QString, increment);
        QFETCH(QString, bound);
        QFETCH(QString, typed);
        // The parse results are dereferenced without a test, so each text in the table has to be a
        // valid number.
        const OraNumber inc = *OraNumber::parse(increment);
        // One number serves as both bounds, because a row gives just the bound that matters for
        // its direction.
        const OraNumber far = *OraNumber::parse(bound);
        const ValueRange range = rangeFrom(*OraNumber::parse(next), inc, far, far);
        QTEST(snap(*OraNumber::parse(typed), range).toString(), "snapped");
    }

    void advance_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("increment");
        QTest::addColumn<QStringList>("values"); // the compared value after each draw
        QTest::addColumn<int>("draws");          // draws until the loop ends
        // From 10 to 30 in steps of 5 takes four draws. The list holds one more value than needed,
        // so a loop that draws too often is noticed.
        QTest::newRow("reaches the target") << "10"
                                            << "30"
                                            << "5" << QStringList{"15", "20", "25", "30", "35"} << 4;
        // Start and target are equal, so the loop must be finished before anything is drawn.
        QTest::newRow("target already reached") << "30"
                                                << "30"
                                                << "5" << QStringList{"35"} << 0;
        // The value jumps from 15 to 40. Having passed 30 ends the loop just as reaching it does.
        QTest::newRow("another session drew past it") << "10"
                                                      << "30"
                                                      << "5" << QStringList{"15", "40", "45"} << 2;
        // After 15 comes 1, a step against the direction of the increment. The loop takes this as
        // the end, since going on would run through the whole cycle again.
        QTest::newRow("wrapped") << "10"
                                 << "30"
                                 << "5" << QStringList{"15", "1", "6", "11"} << 2;
        // 30 is still short of 32 and 35 is past it, so the fifth draw is the last.
        QTest::newRow("off the grid stops past it")
            << "10"
            << "32"
            << "5" << QStringList{"15", "20", "25", "30", "35", "40"} << 5;
        // The value never moves, so the loop ends by count: the distance of 20 divided by 5 allows
        // four draws.
        QTest::newRow("stuck value ends after the distance")
            << "10"
            << "30"
            << "5" << QStringList{"10", "10", "10", "10", "10", "10"} << 4;
        QTest::newRow("descending") << "-10"
                                    << "-20"
                                    << "-5" << QStringList{"-15", "-20", "-25"} << 2;
    }

    void advance()
    {
        QFETCH(QString, start);
        QFETCH(QString, target);
        QFETCH(QString, increment);
        QFETCH(QStringList, values);
        Advance loop(*OraNumber::parse(start), *OraNumber::parse(target), *OraNumber::parse(increment));
        int draws = 0;
        // The size test keeps a loop that fails to finish from reading past the list; the check
        // after it then reports the failure.
        while (!loop.finished() && draws < values.size())
            loop.drawn(*OraNumber::parse(values.at(draws++)));
        QVERIFY(loop.finished());
        QTEST(draws, "draws");
    }

    // The loop fed with the drawn values' texts: the same ends in 64 bits and beyond them.
    void advanceOnTexts_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("increment");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QStringList>("drawn");
        QTest::addColumn<int>("draws");
        // The offset is added to the drawn value before the comparison. The fourth draw gives 25,
        // and 25 plus 5 reaches the target of 30.
        QTest::newRow("uncached: last number is drawn + increment")
            << "10"
            << "30"
            << "5"
            << "5" << QStringList{"10", "15", "20", "25", "30"} << 4;
        QTest::newRow("cached") << "10"
                                << "30"
                                << "5"
                                << "0" << QStringList{"15", "20", "25", "30", "35"} << 4;
        // The third draw is the largest signed 64-bit number, and adding the offset to it already
        // leaves that range. The fourth gives ...812 plus 5, which is the target ...817. The final
        // "0" must stay unread.
        QTest::newRow("crossing 2^63") << "9223372036854775797"
                                       << "9223372036854775817"
                                       << "5"
                                       << "5"
                                       << QStringList{"9223372036854775797", "9223372036854775802",
                                                      "9223372036854775807", "9223372036854775812", "0"}
                                       << 4;
        // The distance of 9 in steps of 3 takes three draws, all with values far beyond 64 bits.
        QTest::newRow("28 digits") << "9999999999999999999999999990"
                                   << "9999999999999999999999999999"
                                   << "3"
                                   << "0"
                                   << QStringList{"9999999999999999999999999993",
                                                  "9999999999999999999999999996",
                                                  "9999999999999999999999999999", "1"}
                                   << 3;
        QTest::newRow("wrapped") << "10"
                                 << "30"
                                 << "5"
                                 << "0" << QStringList{"15", "1", "6"} << 2;
    }

    void advanceOnTexts()
    {
        QFETCH(QString, start);
        QFETCH(QString, target);
        QFETCH(QString, increment);
        QFETCH(QString, offset);
        QFETCH(QStringList, drawn);
        Advance loop(*OraNumber::parse(start), *OraNumber::parse(target), *OraNumber::parse(increment));
        int draws = 0;
        // The drawn values are handed over as text, with the offset passed on each draw, and the
        // loop is guarded against running past the list as in advance.
        while (!loop.finished() && draws < drawn.size())
            loop.drawnText(drawn.at(draws++), *OraNumber::parse(offset));
        QVERIFY(loop.finished());
        QTEST(draws, "draws");
    }
};

// A core application is enough, as nothing here creates a widget, so the test also runs without a
// display.
QTEST_GUILESS_MAIN(TestSequenceRules)
#include "tst_sequencerules.moc"
