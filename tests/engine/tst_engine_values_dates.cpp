// Date format models both ways, in English and Japanese, and date arithmetic.

#include "engine/values/DateTime.h"

#include <QtTest>

using namespace engine;

namespace {

// Fills the fields by plain assignment with no range check, so a BC year can be given as a
// negative number, as in dt(-44, 3, 15). The fraction of a second is not a parameter; a case that
// needs one sets nanosecond afterwards.
DateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    DateTime r;
    r.year = y;
    r.month = mo;
    r.day = d;
    r.hour = h;
    r.minute = mi;
    r.second = s;
    return r;
}

// Turns a result into text so that dates and error codes can share one "expected" column.
QString storage(const DateTime &d)
{
    return QString::fromStdString(d.toDateStorage());
}

// Pads the code with zeros to five digits, so 1821 becomes "ORA-01821", the form the data rows
// use.
QString codeText(int code)
{
    return QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0'));
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row built by
// the slot of the same name ending in _data. The table-driven tests reduce every outcome, a value
// or a thrown OraException, to one string, so a row that expects an error looks like any other.
// The slots share no state: each builds its own dates, and the only clock reading used is a fixed
// one passed in by toDate().
class TestEngineValuesDates : public QObject
{
    Q_OBJECT

private slots:
    void toChar_data();
    void toChar();
    void toDate_data();
    void toDate();
    void storageText();
    void arithmetic();
    void truncAndRound_data();
    void truncAndRound();
};

// The column names and types here must match the QFETCH calls in toChar(). Every row formats the
// same moment, so the rows differ only in format and language.
void TestEngineValuesDates::toChar_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("expected");
    // 2013-06-17 14:05:09 was a Monday.
    QTest::newRow("session format") << "YYYY/MM/DD HH24:MI:SS" << false << "2013/06/17 14:05:09";
    QTest::newRow("default format") << "DD-MON-RR" << false << "17-JUN-13";
    // Month is blank-padded to nine characters, the length of "September": "June" gets five
    // blanks.
    QTest::newRow("month padded") << "Month" << false << "June     ";
    QTest::newRow("fill mode") << "fmMonth DD, YYYY" << false << "June 17, 2013";
    // The case of the element sets the case of the name: "mon" gives "jun", while "Mon" and "MON"
    // give "Jun" and "JUN".
    QTest::newRow("lower case") << "mon dy" << false << "jun mon";
    // fm acts only from where it stands: the first MM still prints 06, the one after fm prints 6.
    QTest::newRow("capitalised month, month number padded then filled")
        << "Mon-MON MM fmMM" << false << "Jun-JUN 06 6";
    // The bar makes the trailing blanks visible in the expected text.
    QTest::newRow("day padded") << "Day|" << false << "Monday   |";
    QTest::newRow("twelve hour") << "HH:MI AM" << false << "02:05 PM";
    QTest::newRow("dotted meridian") << "HH12 a.m." << false << "02 p.m.";
    // Worked through: DDD is 31+28+31+30+31+17 = 168. D counts Sunday as 1, so Monday is 2. WW
    // counts sevens from 1 January, 167/7 + 1 = 24, whereas IW counts Monday-based ISO weeks, the
    // first of which began on 31 December 2012, giving 25. W is 16/7 + 1 = 3.
    QTest::newRow("numbers of the year") << "DDD D Q WW IW W" << false << "168 2 2 24 25 3";
    // SSSSS is the seconds since midnight: 14*3600 + 5*60 + 9 = 50709.
    QTest::newRow("julian and seconds") << "J SSSSS" << false << "2456461 50709";
    // SYYYY keeps a place for the sign, blank for AD years, hence two blanks before 2013.
    QTest::newRow("century and era") << "CC AD SYYYY" << false << "21 AD  2013";
    QTest::newRow("short years") << "Y YY YYY Y,YYY RR" << false << "3 13 013 2,013 13";
    QTest::newRow("ordinal") << "DDTH Ddth" << false << "17TH 17th";
    QTest::newRow("literal text") << "\"Day\" DD \"of\" fmMonth" << false << "Day 17 of June";
    // RM is padded to four characters, the length of "VIII".
    QTest::newRow("roman month") << "RM" << false << "VI  ";
    QTest::newRow("fractions") << "SS.FF3" << false << "09.000";
    // MON is not padded in Japanese; the blank before 17 comes from the format. MONTH in the next
    // row is padded, to the width of a two-digit month such as 12月.
    QTest::newRow("japanese month") << "YYYY\"年\"MON DD\"日\"" << true << "2013年6月 17日";
    QTest::newRow("japanese month padded") << "MONTH|" << true << "6月 |";
    QTest::newRow("japanese day") << "DAY DY" << true << "月曜日 月";
    QTest::newRow("japanese meridian") << "AM HH:MI" << true << "午後 02:05";
    // A single unknown element fails the whole format, even after valid ones; it is not copied out
    // as text.
    QTest::newRow("unknown element") << "YYYY-MM-DD-Z" << false << "ORA-01821";
    QTest::newRow("unknown letters") << "ABC" << false << "ORA-01821";
}

// The flag changes only the language of the date names; the last argument stays English. Only
// OraException is turned into text, so any other exception fails the test.
void TestEngineValuesDates::toChar()
{
    QFETCH(QString, format);
    QFETCH(bool, japanese);
    QFETCH(QString, expected);
    QString got;
    try {
        got = dateToChar(dt(2013, 6, 17, 14, 5, 9), format,
                         japanese ? DateLanguage::Japanese : DateLanguage::English, Language::English);
    } catch (const OraException &e) {
        got = codeText(e.code());
    }
    QCOMPARE(got, expected);
}

// Fields absent from the format are filled in from the clock: year and month are the current ones,
// the day is 1 and the time is midnight.
void TestEngineValuesDates::toDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("expected");
    // The clock stands at 2026-12-13 09:30:00 for these cases.
    QTest::newRow("mixed case format") << "17-06-2013"
                                       << "dd-MM-yyyy" << false << "2013-06-17 00:00:00";
    QTest::newRow("single digits") << "2013/6/7 1:2:3"
                                   << "YYYY/MM/DD HH24:MI:SS" << false << "2013-06-07 01:02:03";
    // With no separators each element stops at its own width: 2013, then 06, then 17.
    QTest::newRow("no separators") << "20130617"
                                   << "YYYYMMDD" << false << "2013-06-17 00:00:00";
    QTest::newRow("other punctuation") << "2013-06-17"
                                       << "YYYY/MM/DD" << false << "2013-06-17 00:00:00";
    QTest::newRow("month name") << "17-jun-13"
                                << "DD-MON-RR" << false << "2013-06-17 00:00:00";
    // RR picks the century by the two digits: with the clock in 2026, 50 to 99 fall in the 1900s
    // and 00 to 49 in the 2000s. YY in the next row always takes the current century, so 99
    // becomes 2099.
    QTest::newRow("RR previous century") << "17-JUN-99"
                                         << "DD-MON-RR" << false << "1999-06-17 00:00:00";
    QTest::newRow("YY this century") << "17-JUN-99"
                                     << "DD-MON-YY" << false << "2099-06-17 00:00:00";
    QTest::newRow("four digits for YY") << "17-JUN-2013"
                                        << "DD-MON-YY" << false << "2013-06-17 00:00:00";
    QTest::newRow("four digits for RR") << "17-JUN-1999"
                                        << "DD-MON-RR" << false << "1999-06-17 00:00:00";
    // Years given fewer digits than the element has: RRRR reads two as RR does, YYY and YY
    // take the missing leading digits from the current year, YYYY and SYYYY take the digits as
    // the year itself.
    QTest::newRow("RRRR two digits, previous century") << "01-01-50"
                                                       << "DD-MM-RRRR" << false << "1950-01-01 00:00:00";
    QTest::newRow("RRRR two digits, this century") << "15-AUG-49"
                                                   << "DD-MON-RRRR" << false << "2049-08-15 00:00:00";
    QTest::newRow("RRRR one digit") << "15-AUG-7"
                                    << "DD-MON-RRRR" << false << "2007-08-15 00:00:00";
    // Three digits are past the RR rule, which covers one or two, so 999 is the year itself.
    QTest::newRow("RRRR three digits") << "15-AUG-999"
                                       << "DD-MON-RRRR" << false << "0999-08-15 00:00:00";
    QTest::newRow("RRRR four digits") << "15-AUG-1899"
                                      << "DD-MON-RRRR" << false << "1899-08-15 00:00:00";
    QTest::newRow("YYYY two digits") << "01-01-50"
                                     << "DD-MM-YYYY" << false << "0050-01-01 00:00:00";
    QTest::newRow("SYYYY two digits") << "01-01-50"
                                      << "DD-MM-SYYYY" << false << "0050-01-01 00:00:00";
    QTest::newRow("YYY two digits") << "01-01-50"
                                    << "DD-MM-YYY" << false << "2050-01-01 00:00:00";
    QTest::newRow("YYY three digits") << "01-01-987"
                                      << "DD-MM-YYY" << false << "2987-01-01 00:00:00";
    // The digits replace the whole width of the element, not just the last digit: 2026 cut to its
    // century is 2000, plus 5 is 2005, not 2025.
    QTest::newRow("YY one digit") << "01-01-5"
                                  << "DD-MM-YY" << false << "2005-01-01 00:00:00";
    QTest::newRow("RR four digits") << "01-01-2050"
                                    << "DD-MM-RR" << false << "2050-01-01 00:00:00";
    // RR accepts four digits when a separator ends them, yet must take only two here; otherwise it
    // would swallow 1306 and leave 17 as the month.
    QTest::newRow("packed two-digit year") << "130617"
                                           << "RRMMDD" << false << "2013-06-17 00:00:00";
    QTest::newRow("full month for MON") << "17-June-2013"
                                        << "DD-MON-YYYY" << false << "2013-06-17 00:00:00";
    QTest::newRow("MM takes a name") << "17-JUN-2013"
                                     << "DD-MM-YYYY" << false << "2013-06-17 00:00:00";
    // The day becomes 1, not the 13th of the clock's date.
    QTest::newRow("time only") << "10:30"
                               << "HH24:MI" << false << "2026-12-01 10:30:00";
    // A missing time at the end is accepted as midnight, while a missing day, as in "2013-06",
    // raises ORA-01840.
    QTest::newRow("time left out") << "2013-06-17"
                                   << "YYYY-MM-DD HH24:MI:SS" << false << "2013-06-17 00:00:00";
    QTest::newRow("pm") << "02:05 PM"
                        << "HH:MI AM" << false << "2026-12-01 14:05:00";
    // Twelve is hour 0 of its half day, so 12 AM is 00:00, whereas 2 PM above is 2 + 12 = 14.
    QTest::newRow("twelve am") << "12:00 AM"
                               << "HH12:MI AM" << false << "2026-12-01 00:00:00";
    // January to May of 2013 hold 151 days, so day 168 is 17 June.
    QTest::newRow("day of year") << "2013 168"
                                 << "YYYY DDD" << false << "2013-06-17 00:00:00";
    QTest::newRow("julian") << "2456461"
                            << "J" << false << "2013-06-17 00:00:00";
    QTest::newRow("leap day") << "2012-02-29"
                              << "YYYY-MM-DD" << false << "2012-02-29 00:00:00";
    QTest::newRow("quoted literal") << "2013年06月17日"
                                    << "YYYY\"年\"MM\"月\"DD\"日\"" << false << "2013-06-17 00:00:00";
    // The blank after MON in the format has no counterpart in the text and is still accepted.
    QTest::newRow("japanese names") << "2013年6月17日 午後 2:05"
                                    << "YYYY\"年\"MON DD\"日\" AM HH:MI" << true << "2013-06-17 14:05:00";
    QTest::newRow("date fields missing") << "2013-06"
                                         << "YYYY-MM-DD" << false << "ORA-01840";
    // 30 is a possible day number, so the failure comes from the length of February (ORA-01839).
    // Day 32 fits no month and gets ORA-01847 instead.
    QTest::newRow("day beyond month") << "2013-02-30"
                                      << "YYYY-MM-DD" << false << "ORA-01839";
    QTest::newRow("not leap") << "2013-02-29"
                              << "YYYY-MM-DD" << false << "ORA-01839";
    QTest::newRow("month 13") << "2013-13-01"
                              << "YYYY-MM-DD" << false << "ORA-01843";
    QTest::newRow("bad month name") << "17-JUX-13"
                                    << "DD-MON-RR" << false << "ORA-01843";
    // The leniency runs one way: MM takes a name, but MON does not take digits.
    QTest::newRow("digits for MON") << "17-06-2013"
                                    << "DD-MON-YYYY" << false << "ORA-01843";
    QTest::newRow("day 32") << "2013-01-32"
                            << "YYYY-MM-DD" << false << "ORA-01847";
    QTest::newRow("hour 24") << "2013-01-01 24:00"
                             << "YYYY-MM-DD HH24:MI" << false << "ORA-01850";
    // HH runs from 1 to 12 and HH24 from 0 to 23, and each has its own error code.
    QTest::newRow("hour 13 of 12") << "13:00"
                                   << "HH:MI" << false << "ORA-01849";
    QTest::newRow("minute 60") << "10:60"
                               << "HH24:MI" << false << "ORA-01851";
    QTest::newRow("second 60") << "10:00:60"
                               << "HH24:MI:SS" << false << "ORA-01852";
    QTest::newRow("text left over") << "2013-01-01 x"
                                    << "YYYY-MM-DD" << false << "ORA-01830";
    QTest::newRow("letters for digits") << "2013-01-ab"
                                        << "YYYY-MM-DD" << false << "ORA-01858";
    // Quoted text must match as written, unlike punctuation, where "-" may stand for "/".
    QTest::newRow("literal mismatch") << "2013X01"
                                      << "YYYY\"Y\"MM" << false << "ORA-01861";
    QTest::newRow("year zero") << "0000-01-01"
                               << "YYYY-MM-DD" << false << "ORA-01841";
    // The text ends before Z is reached, yet the bad format is what gets reported.
    QTest::newRow("bad format") << "2013"
                                << "YYYY-Z" << false << "ORA-01821";
    // FX turns off the leniency of the "single digits" row: a one-digit month no longer satisfies
    // MM.
    QTest::newRow("exact format") << "2013-6-17"
                                  << "FXYYYY-MM-DD" << false << "ORA-01862";
    // Repeating an element is an error even when both values agree.
    QTest::newRow("twice") << "2013 2013"
                           << "YYYY YYYY" << false << "ORA-01810";
}

void TestEngineValuesDates::toDate()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(bool, japanese);
    QFETCH(QString, expected);
    // Passed by address in place of the system clock, so the rows that borrow the year, month or
    // century give the same result on any day.
    const DateTime now = dt(2026, 12, 13, 9, 30, 0);
    QString got;
    try {
        got = storage(dateFromChar(text, format, japanese ? DateLanguage::Japanese : DateLanguage::English,
                                   Language::English, &now));
    } catch (const OraException &e) {
        got = codeText(e.code());
    }
    QCOMPARE(got, expected);
}

void TestEngineValuesDates::storageText()
{
    const auto d = DateTime::fromStorage("2013-06-17 14:05:09");
    // QVERIFY leaves the function on failure, so the dereference below is reached only with a
    // value.
    QVERIFY(d);
    QCOMPARE(*d, dt(2013, 6, 17, 14, 5, 9));
    const auto ts = DateTime::fromStorage("2013-06-17 14:05:09.123456789");
    QVERIFY(ts);
    QCOMPARE(ts->nanosecond, 123456789);
    QCOMPARE(QString::fromStdString(ts->toTimestampStorage()),
             QStringLiteral("2013-06-17 14:05:09.123456789"));
    // The digits are a decimal fraction, not a count of nanoseconds: ".5" is half a second.
    QCOMPARE(DateTime::fromStorage("2013-06-17 14:05:09.5")->nanosecond, 500000000);
    // Short fields padded, a BC year signed, a fraction of few digits padded to nine.
    QCOMPARE(storage(dt(5, 1, 2, 3, 4, 5)), QStringLiteral("0005-01-02 03:04:05"));
    QCOMPARE(storage(dt(-44, 3, 15)), QStringLiteral("-0044-03-15 00:00:00"));
    DateTime early = dt(9999, 12, 31, 23, 59, 59);
    early.nanosecond = 7;
    QCOMPARE(QString::fromStdString(early.toTimestampStorage()),
             QStringLiteral("9999-12-31 23:59:59.000000007"));
    QVERIFY(DateTime::fromStorage("2013-06-17")); // date alone
    // Storage text is stricter than toDate(): months need two digits, ranges are checked, and a
    // time that is started must be complete. The input doubles as the failure message.
    for (const char *bad :
         {"2013-6-17", "2013-06-17 25:00:00", "17-JUN-13", "2013-13-01 00:00:00", "", "2013-06-17 1"})
        QVERIFY2(!DateTime::fromStorage(bad), bad);
    // The day number is checked in both directions against a fixed pair, so two errors that cancel
    // out would still show.
    QCOMPARE(dt(2000, 1, 1).julianDay(), qint64(2451545));
    QCOMPARE(DateTime::fromJulianDay(2451545), dt(2000, 1, 1));
    // Monday is 2, matching the D element in toChar_data().
    QCOMPARE(dt(2013, 6, 17).dayOfWeek(), 2);
    // The language is found both inside a whole NLS assignment and as a bare name.
    QCOMPARE(dateLanguageFromNls(u"NLS_DATE_LANGUAGE = 'JAPANESE'"), DateLanguage::Japanese);
    QCOMPARE(dateLanguageFromNls(u"AMERICAN"), DateLanguage::English);
}

void TestEngineValuesDates::arithmetic()
{
    // A day the target month lacks is cut to that month's last day, 28 or, in a leap year, 29.
    QCOMPARE(addMonths(dt(2013, 1, 31), 1), dt(2013, 2, 28));
    QCOMPARE(addMonths(dt(2012, 1, 31), 1), dt(2012, 2, 29));
    QCOMPARE(addMonths(dt(2013, 2, 28), 1), dt(2013, 3, 31)); // last day stays last day
    // Fifteen months back from March 2013 crosses two year ends, and the time of day is kept.
    QCOMPARE(addMonths(dt(2013, 3, 15, 10), -15), dt(2011, 12, 15, 10));
    // Two month ends count as a whole number of months, although the 31st and the 28th differ.
    QCOMPARE(monthsBetween(dt(2013, 3, 31), dt(2013, 2, 28)).toText(), QStringLiteral("1"));
    // The odd days are divided by 31 whatever the month: 1 + 14/31 = 1.4516...
    QCOMPARE(monthsBetween(dt(2013, 2, 15), dt(2013, 1, 1)).toText(),
             QStringLiteral("1.4516129032258064516129032258064516129"));
    QCOMPARE(monthsBetween(dt(2013, 1, 1), dt(2013, 2, 1)).toText(), QStringLiteral("-1"));
    QCOMPARE(lastDay(dt(2012, 2, 10, 8)), dt(2012, 2, 29, 8));
    // 1/24 has no exact decimal form; times 86400 this is a hair over 3600 seconds, and the result
    // must still be exactly 01:00:00.
    const auto hour = Number::parse(std::string_view("0.0416666666666666666666666666666666666667"));
    QCOMPARE(addDays(dt(2013, 1, 1), *hour, Language::English), dt(2013, 1, 1, 1));
    // One day carries through day, month and year while the time stays the same.
    QCOMPARE(addDays(dt(2013, 12, 31, 23, 59, 59), Number::fromInt64(1), Language::English),
             dt(2014, 1, 1, 23, 59, 59));
    QCOMPARE(addDays(dt(2013, 3, 1), Number::fromInt64(-1), Language::English), dt(2013, 2, 28));
}

void TestEngineValuesDates::truncAndRound_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("expected");
    // From 2013-06-17 14:05:09 (a Monday).
    QTest::newRow("trunc day") << "trunc"
                               << ""
                               << "2013-06-17 00:00:00";
    QTest::newRow("trunc month") << "trunc"
                                 << "MM"
                                 << "2013-06-01 00:00:00";
    QTest::newRow("trunc year") << "trunc"
                                << "YYYY"
                                << "2013-01-01 00:00:00";
    QTest::newRow("trunc quarter") << "trunc"
                                   << "Q"
                                   << "2013-04-01 00:00:00";
    // DAY goes back to Sunday the 16th. IW in the next row goes back to Monday, which is the date
    // itself, so only the time is cleared.
    QTest::newRow("trunc week start") << "trunc"
                                      << "DAY"
                                      << "2013-06-16 00:00:00";
    QTest::newRow("trunc iso week") << "trunc"
                                    << "IW"
                                    << "2013-06-17 00:00:00";
    QTest::newRow("trunc hour") << "trunc"
                                << "HH24"
                                << "2013-06-17 14:00:00";
    QTest::newRow("trunc minute") << "trunc"
                                  << "MI"
                                  << "2013-06-17 14:05:00";
    // 14:05 is past noon, so the day rounds up.
    QTest::newRow("round day") << "round"
                               << ""
                               << "2013-06-18 00:00:00";
    // Months round up from the 16th, so the 17th gives 1 July.
    QTest::newRow("round month") << "round"
                                 << "MONTH"
                                 << "2013-07-01 00:00:00";
    // June lies in the first half of the year, so the year rounds down.
    QTest::newRow("round year") << "round"
                                << "YEAR"
                                << "2013-01-01 00:00:00";
    // 17 June is past the middle of the quarter that began on 1 April, so it goes to the next one.
    QTest::newRow("round quarter") << "round"
                                   << "Q"
                                   << "2013-07-01 00:00:00";
    // Five minutes past is under the half hour, so 14:00 stays.
    QTest::newRow("round hour") << "round"
                                << "HH"
                                << "2013-06-17 14:00:00";
    // A bad unit has its own code, not the ORA-01821 of a bad format.
    QTest::newRow("bad unit") << "trunc"
                              << "XYZ"
                              << "ORA-01898";
}

// Any op other than exactly "trunc" is run as a round, so a misspelt op in a row would not be
// reported as such.
void TestEngineValuesDates::truncAndRound()
{
    QFETCH(QString, op);
    QFETCH(QString, unit);
    QFETCH(QString, expected);
    const DateTime d = dt(2013, 6, 17, 14, 5, 9);
    QString got;
    try {
        got = storage(op == u"trunc" ? truncDate(d, unit, Language::English)
                                     : roundDate(d, unit, Language::English));
    } catch (const OraException &e) {
        got = codeText(e.code());
    }
    QCOMPARE(got, expected);
}

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include has to follow
// because the Q_OBJECT class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TestEngineValuesDates)
#include "tst_engine_values_dates.moc"
