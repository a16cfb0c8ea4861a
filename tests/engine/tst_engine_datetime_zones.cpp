// TIMESTAMP WITH [LOCAL] TIME ZONE and the interval types against a real database: literals,
// arithmetic, the time zone functions, the session's time zone, columns and their dictionary
// forms. Expected values are the SQL Language Reference's examples where it gives them.

#include "EngineTestSupport.h"
#include "TestHome.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;

using enginetest::outcome;

// Runs SQL against one engine session and compares the text of each outcome, result rows or an ORA
// code, with the text expected. Two accounts are used: the system login prepares a user once, and
// the tests then share that user's session. Because the session is shared, its time zone and date
// format are set again before each function and each data row, and tables a test creates are
// dropped before the next needs the name. The data functions supply SQL and expected text to their
// runners, while the last three tests hold their own statements, whose order matters.
class TestEngineDatetimeZones : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void values_data();
    void values();
    void columns_data();
    void columns();
    void keys_data();
    void keys();
    void sessionTimeZone();
    void createTableAsSelect();
    void clockDefaults();

private:
    // Opened once as user tz and kept for the whole run. ALTER SESSION settings and tables
    // therefore outlive the test that made them, unless that test or init() undoes them.
    std::shared_ptr<Session> m_s;
};

// Works in two steps: a system session creates the user, then the session the tests use is opened
// as that user. The dictionary queries on user_tab_columns thus see tz's tables only.
void TestEngineDatetimeZones::initTestCase()
{
    PasswordHash::setIterations(1000);
    auto sys = engine::connect(enginetest::connectParams(QStringLiteral("ZONES"), QStringLiteral("system"),
                                                         QStringLiteral("manager")));
    // The order counts: the user must exist before it can be granted roles or a quota. CREATE VIEW
    // is granted for createTableAsSelect(), and the quota lets tz store rows in USERS.
    for (const char *sql : {"CREATE USER tz IDENTIFIED BY tz", "GRANT CONNECT, RESOURCE, CREATE VIEW TO tz",
                            "ALTER USER tz QUOTA UNLIMITED ON USERS"})
        sys->execute(QString::fromLatin1(sql));
    m_s = engine::connect(
        enginetest::connectParams(QStringLiteral("ZONES"), QStringLiteral("tz"), QStringLiteral("tz")));
}

// QtTest calls this before each test function and before each data row. Expected values rely on
// both settings: the +09:00 zone turns 01:00 UTC into 10:00, and the format gives dates such as
// 2001-03-15 00:00:00. Other session formats are not reset here, so a test that changes one has to
// put it back.
void TestEngineDatetimeZones::init()
{
    enginetest::run(*m_s, {QStringLiteral("ALTER SESSION SET TIME_ZONE = '+09:00'"),
                           QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'")});
}

// Each row is a single SQL expression that values() selects from dual. Failing expressions sit
// beside good ones, with the ORA code as their expected text.
void TestEngineDatetimeZones::values_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    // The expression is also the row's name, so a failure report shows the SQL itself.
    auto row = [](const char *e, const char *r) {
        QTest::newRow(e) << QString::fromUtf8(e) << QString::fromUtf8(r);
    };

    // interval literals (the reference's table of examples)
    row("INTERVAL '123-2' YEAR(3) TO MONTH", "+123-02");
    row("INTERVAL '123' YEAR(3)", "+123-00");
    // Months carry into years: 300 / 12 is 25 years exactly, and the 50 months below make 4 years
    // and 2 months.
    row("INTERVAL '300' MONTH(3)", "+25-00");
    row("INTERVAL '4' YEAR", "+04-00");
    row("INTERVAL '50' MONTH", "+04-02");
    // The leading sign covers the whole interval, months included: this is minus 18 months.
    row("INTERVAL '-1-6' YEAR TO MONTH", "-01-06");
    // Without a stated precision the leading field holds two digits, so 123 is refused here but
    // accepted as YEAR(3) above.
    row("INTERVAL '123' YEAR", "ORA-01873");
    // A trailing month field runs from 0 to 11; 12 is an error and does not carry into the year.
    row("INTERVAL '1-12' YEAR TO MONTH", "ORA-01843");
    row("INTERVAL '4 5:12:10.222' DAY TO SECOND(3)", "+04 05:12:10.222");
    // The number of fraction digits shown follows the literal's type: none when it ends at MINUTE,
    // six for a plain SECOND, and the stated count for SECOND(3).
    row("INTERVAL '4 5:12' DAY TO MINUTE", "+04 05:12:00");
    row("INTERVAL '400 5' DAY(3) TO HOUR", "+400 05:00:00");
    row("INTERVAL '400' DAY", "ORA-01873");
    row("INTERVAL '11:12:10.2222222' HOUR TO SECOND(7)", "+00 11:12:10.2222222");
    row("INTERVAL '11:20' HOUR TO MINUTE", "+00 11:20:00");
    row("INTERVAL '10:22' MINUTE TO SECOND", "+00 00:10:22.000000");
    // A leading field may exceed its usual range and carries: 25 hours are 1 day and 1 hour. The
    // same 25 as a trailing hour is refused further down with ORA-01850.
    row("INTERVAL '25' HOUR", "+01 01:00:00");
    row("INTERVAL '120' HOUR(3)", "+05 00:00:00");
    // The fraction is rounded to the four digits declared, not cut: 30.12345 becomes 30.1235.
    row("INTERVAL '30.12345' SECOND(2,4)", "+00 00:00:30.1235");
    row("INTERVAL '3 04:05:06.7' DAY TO SECOND", "+03 04:05:06.700000");
    row("INTERVAL '1 25' DAY TO HOUR", "ORA-01850");
    row("INTERVAL '1 10:60' DAY TO MINUTE", "ORA-01851");
    row("INTERVAL 'x' DAY", "ORA-01867");
    row("-INTERVAL '2' DAY", "-02 00:00:00");

    // conversion functions
    row("NUMTODSINTERVAL(100, 'day')", "+000000100 00:00:00.000000000");
    // Results of the conversion functions have nine leading and nine fraction digits, unlike
    // literals. The fractional 1.5 hours spreads into 1 hour and 30 minutes.
    row("NUMTODSINTERVAL(1.5, 'HOUR')", "+000000000 01:30:00.000000000");
    row("NUMTOYMINTERVAL(1, 'year')", "+000000001-00");
    row("NUMTOYMINTERVAL(30, 'MONTH')", "+000000002-06");
    row("TO_DSINTERVAL('10 00:00:00')", "+000000010 00:00:00.000000000");
    row("TO_DSINTERVAL('P100DT05H')", "+000000100 05:00:00.000000000");
    // In text too, a trailing hour stops at 23, so 24:00:00 does not become another day.
    row("TO_DSINTERVAL('1 24:00:00')", "ORA-01850");
    row("TO_YMINTERVAL('01-02')", "+000000001-02");
    row("TO_YMINTERVAL('P1Y2M')", "+000000001-02");
    // A CAST goes to the named type with its default precisions, so two leading digits are shown
    // where TO_YMINTERVAL shows nine.
    row("CAST('1-2' AS INTERVAL YEAR TO MONTH)", "+01-02");
    row("CAST('2 3:04:05' AS INTERVAL DAY TO SECOND)", "+02 03:04:05.000000");

    // arithmetic: datetime ± interval, timestamp − timestamp, interval by number
    row("DATE '2000-01-15' + INTERVAL '1-2' YEAR TO MONTH", "2001-03-15 00:00:00");
    row("DATE '2000-01-15' + TO_YMINTERVAL('01-02')", "2001-03-15 00:00:00");
    // Adding months keeps the day of the month. The 31st of February does not exist, and the sum
    // fails instead of falling back to the 29th.
    row("DATE '2000-01-31' + INTERVAL '1' MONTH", "ORA-01839");
    // 1 day 12 hours is 36 hours, so midnight on the 15th goes back to noon on the 13th.
    row("DATE '2000-01-15' - INTERVAL '1 12' DAY TO HOUR", "2000-01-13 12:00:00");
    row("INTERVAL '2' HOUR + DATE '2000-01-15'", "2000-01-15 02:00:00");
    // DATE minus DATE is a plain number of days, 29 because February 2000 is in a leap year.
    // TIMESTAMP minus TIMESTAMP, next, is an interval.
    row("DATE '2000-03-01' - DATE '2000-02-01'", "29");
    row("TIMESTAMP '2000-01-01 00:00:00' - TIMESTAMP '1999-12-30 22:30:00.5'",
        "+000000001 01:29:59.500000000");
    row("TO_CHAR(TIMESTAMP '2000-01-01 00:00:00' + INTERVAL '1 12:00:00.25' DAY TO SECOND, "
        "'YYYY-MM-DD HH24:MI:SS.FF2')",
        "2000-01-02 12:00:00.25");
    row("INTERVAL '1' DAY * 3", "+000000003 00:00:00.000000000");
    // Year-month intervals are multiplied as months: 2 * 18 is 36, shown as 3-00. The division
    // below turns 18 months into 9.
    row("2 * INTERVAL '1-6' YEAR TO MONTH", "+000000003-00");
    row("INTERVAL '1-6' YEAR TO MONTH / 2", "+000000000-09");
    row("INTERVAL '1' DAY + INTERVAL '2' HOUR", "+000000001 02:00:00.000000000");
    // Year-month and day-time intervals don't mix, since a month has no fixed number of days. An
    // interval plus a bare number is refused with the same code.
    row("INTERVAL '1' YEAR + INTERVAL '1' DAY", "ORA-00932");
    row("INTERVAL '1' DAY + 1", "ORA-00932");
    // Day-time intervals compare by length, whatever fields they were written in: 20 days less 240
    // hours is 10 days.
    row("CASE WHEN INTERVAL '20' DAY - INTERVAL '240' HOUR(3) = INTERVAL '10' DAY THEN 'Y' END", "Y");
    row("CASE WHEN INTERVAL '1' DAY > INTERVAL '23' HOUR THEN 'Y' END", "Y");
    row("CASE WHEN INTERVAL '-1' MONTH < INTERVAL '0' YEAR THEN 'Y' END", "Y");

    // time zones: literals, FROM_TZ, AT TIME ZONE, TO_TIMESTAMP_TZ, SYS_EXTRACT_UTC
    row("FROM_TZ(TIMESTAMP '2000-03-28 08:00:00', '3:00')", "28-MAR-00 08.00.00.000000000 AM +03:00");
    // 11:00 in New York in December is 16:00 UTC, which is 08:00 in Los Angeles. The CAST fixes
    // six fraction digits, and they stay through the change of zone. The region name is shown in
    // capitals.
    row("FROM_TZ(CAST(TO_DATE('1999-12-01 11:00:00', 'YYYY-MM-DD HH:MI:SS') AS TIMESTAMP), "
        "'America/New_York') "
        "AT TIME ZONE 'America/Los_Angeles'",
        "01-DEC-99 08.00.00.000000 AM AMERICA/LOS_ANGELES");
    row("TO_TIMESTAMP_TZ('1999-12-01 11:00:00 -8:00', 'YYYY-MM-DD HH:MI:SS TZH:TZM')",
        "01-DEC-99 11.00.00.000000000 AM -08:00");
    row("TO_TIMESTAMP_TZ('2000-01-01 10:00 Asia/Tokyo', 'YYYY-MM-DD HH24:MI TZR')",
        "01-JAN-00 10.00.00.000000000 AM ASIA/TOKYO");
    // The offset is taken away from the wall clock: 11:30 at -08:00 is 19:30 UTC.
    row("SYS_EXTRACT_UTC(TIMESTAMP '2000-03-28 11:30:00.00 -08:00')", "28-MAR-00 07.30.00.000000 PM");
    row("TIMESTAMP '1999-10-29 01:30:00 US/Pacific'", "29-OCT-99 01.30.00.000000000 AM US/PACIFIC");
    // A region's offset depends on the date. London is an hour ahead of UTC in July, so 12:00
    // becomes 11:00, and New York in January, next, is five hours behind.
    row("TIMESTAMP '2000-07-01 12:00:00 Europe/London' AT TIME ZONE 'UTC'",
        "01-JUL-00 11.00.00.000000000 AM UTC");
    row("TIMESTAMP '2000-01-15 12:00:00 America/New_York' AT TIME ZONE '+00:00'",
        "15-JAN-00 05.00.00.000000000 PM +00:00");
    row("FROM_TZ(TIMESTAMP '2000-07-01 12:00:00', 'US/Pacific') AT TIME ZONE 'UTC'",
        "01-JUL-00 07.00.00.000000000 PM UTC");
    // New Zealand keeps daylight saving from the last Sunday of September to the first of April
    row("FROM_TZ(TIMESTAMP '2020-01-15 12:00:00', 'Pacific/Auckland') AT TIME ZONE 'UTC'",
        "14-JAN-20 11.00.00.000000000 PM UTC");
    // July is standard time, +12:00, so noon is midnight UTC on the same date. The January row
    // above uses +13:00 and lands on the day before.
    row("FROM_TZ(TIMESTAMP '2020-07-15 12:00:00', 'Pacific/Auckland') AT TIME ZONE 'UTC'",
        "15-JUL-20 12.00.00.000000000 AM UTC");
    row("TO_CHAR(FROM_TZ(TIMESTAMP '2021-09-26 03:30:00', 'Pacific/Auckland'), 'TZH:TZM TZD')",
        "+13:00 NZDT");
    // With the row above this brackets the spring change, when clocks go from 02:00 to 03:00:
    // 01:30 is still NZST and 03:30 already NZDT.
    row("TO_CHAR(FROM_TZ(TIMESTAMP '2021-09-26 01:30:00', 'Pacific/Auckland'), 'TZH:TZM TZD')",
        "+12:00 NZST");
    // This and the next row bracket the autumn change. The hour from 02:00 to 03:00 happens twice
    // that night, so only times outside it have a single offset.
    row("TO_CHAR(FROM_TZ(TIMESTAMP '2021-04-04 01:30:00', 'Pacific/Auckland'), 'TZH:TZM TZD')",
        "+13:00 NZDT");
    row("TO_CHAR(FROM_TZ(TIMESTAMP '2021-04-04 03:30:00', 'Pacific/Auckland'), 'TZH:TZM TZD')",
        "+12:00 NZST");
    row("TIMESTAMP '2000-01-01 01:00:00 +00:00' AT LOCAL", "01-JAN-00 10.00.00.000000000 AM +09:00");
    // A timestamp without a zone takes the session's zone, +09:00 from init(). The opposite CAST
    // below drops the zone and keeps the wall-clock time without converting it.
    row("CAST(TIMESTAMP '2000-01-01 10:00:00' AS TIMESTAMP WITH TIME ZONE)",
        "01-JAN-00 10.00.00.000000 AM +09:00");
    row("CAST(TIMESTAMP '2000-01-01 10:00:00 -05:00' AS TIMESTAMP)", "01-JAN-00 10.00.00.000000 AM");
    // CAST AS TIMESTAMP(f) rounds to f fractional digits, as a TIMESTAMP(f) column does
    row("TO_CHAR(CAST(TIMESTAMP '2020-01-01 00:00:00.123456' AS TIMESTAMP(3)), 'YYYY-MM-DD HH24:MI:SS.FF9')",
        "2020-01-01 00:00:00.123000000");
    // Rounding carries through every field: .9996 to three digits is a full second, which moves
    // the value into the next year.
    row("TO_CHAR(CAST(TIMESTAMP '1999-12-31 23:59:59.9996' AS TIMESTAMP(3)), 'YYYY-MM-DD HH24:MI:SS.FF9')",
        "2000-01-01 00:00:00.000000000");
    row("TO_CHAR(CAST(TIMESTAMP '2020-01-01 13:20:22.7' AS TIMESTAMP(0)), 'HH24:MI:SS.FF3')", "13:20:23.000");
    row("TO_CHAR(CAST(TIMESTAMP '2020-01-01 13:20:22.123456789' AS TIMESTAMP(9)), 'FF9')", "123456789");
    // The carry happens in the value's own zone: the wall clock reaches the new year and the
    // -05:00 is kept.
    row("TO_CHAR(CAST(TIMESTAMP '2020-12-31 23:59:59.9996 -05:00' AS TIMESTAMP(3) WITH TIME ZONE), "
        "'YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM')",
        "2021-01-01 00:00:00.000000000 -05:00");
    // 13:59:59.95 rounds up to 14:00:00.0 UTC, which the session at +09:00 shows as 23:00.
    row("TO_CHAR(CAST(TIMESTAMP '2020-05-06 13:59:59.95 +00:00' AS TIMESTAMP(1) WITH LOCAL TIME ZONE), "
        "'HH24:MI:SS.FF9')",
        "23:00:00.000000000");
    row("TO_CHAR(CAST(TIMESTAMP '2020-01-01 13:20:22.123456789 +00:00' AS TIMESTAMP(9) WITH TIME ZONE), "
        "'FF9')",
        "123456789");
    row("TO_CHAR(TIMESTAMP '2000-01-01 10:00:00 Asia/Tokyo', 'YYYY-MM-DD HH24:MI TZH:TZM TZR TZD')",
        "2000-01-01 10:00 +09:00 ASIA/TOKYO JST");
    row("TIMESTAMP '2000-01-01 10:00:00 +09:00' + INTERVAL '1' HOUR", "01-JAN-00 11.00.00.000000 AM +09:00");
    // The difference is between instants: 10:00 +09:00 is 01:00 UTC, nine hours before 10:00 UTC.
    row("TIMESTAMP '2000-01-01 10:00:00 +09:00' - TIMESTAMP '2000-01-01 10:00:00 +00:00'",
        "-000000000 09:00:00.000000000");
    row("CASE WHEN TIMESTAMP '2000-01-01 10:00:00 +09:00' = TIMESTAMP '2000-01-01 01:00:00 UTC' THEN 'Y' END",
        "Y");
    // The side without a zone is read in the session's zone, so 01:00 UTC is compared with 00:00
    // UTC and is not less. CASE without ELSE then gives null, shown as empty text.
    row("CASE WHEN TIMESTAMP '2000-01-01 10:00:00 +09:00' < TIMESTAMP '2000-01-01 09:00:00' THEN 'Y' END",
        "");
    // Three separate zone errors follow: an hour offset out of range, an unknown region name, and
    // offset minutes above 59.
    row("TIMESTAMP '2000-01-01 00:00:00 +15:00'", "ORA-01874");
    row("TIMESTAMP '2000-01-01 00:00:00 Mars/Olympus'", "ORA-01882");
    row("FROM_TZ(TIMESTAMP '2000-01-01 00:00:00', '+10:99')", "ORA-01875");

    // EXTRACT from zoned values (datetime fields in UTC) and from intervals
    row("EXTRACT(HOUR FROM TIMESTAMP '2000-01-01 10:00:00 +09:00')", "1");
    // The TIMEZONE fields describe the zone as given and are not taken in UTC, unlike HOUR above.
    row("EXTRACT(TIMEZONE_HOUR FROM TIMESTAMP '1999-01-01 10:00:00 -08:00')", "-8");
    row("EXTRACT(TIMEZONE_MINUTE FROM TIMESTAMP '1999-01-01 10:00:00 +05:30')", "30");
    // A bare offset may belong to many regions, so no name is derived from it.
    row("EXTRACT(TIMEZONE_REGION FROM TIMESTAMP '1999-01-01 10:00:00 -08:00')", "UNKNOWN");
    row("EXTRACT(TIMEZONE_REGION FROM TIMESTAMP '1999-01-01 10:00:00 Asia/Tokyo')", "ASIA/TOKYO");
    row("EXTRACT(YEAR FROM INTERVAL '3-7' YEAR TO MONTH)", "3");
    row("EXTRACT(MONTH FROM INTERVAL '3-7' YEAR TO MONTH)", "7");
    row("EXTRACT(DAY FROM INTERVAL '3 04:05:06.7' DAY TO SECOND)", "3");
    row("EXTRACT(SECOND FROM INTERVAL '3 04:05:06.7' DAY TO SECOND)", "6.7");
    // The sign belongs to each field of a negative interval, so the minute comes out as -5.
    row("EXTRACT(MINUTE FROM -INTERVAL '3 04:05:06' DAY TO SECOND)", "-5");
    row("EXTRACT(DAY FROM INTERVAL '3-7' YEAR TO MONTH)", "ORA-30076");

    // the session's and the database's zone
    row("SESSIONTIMEZONE", "+09:00");
    row("DBTIMEZONE", "+00:00");
    // Tokyo keeps no daylight saving, so this answer is the same on whatever day the test runs.
    row("TZ_OFFSET('Asia/Tokyo')", "+09:00");
    row("TZ_OFFSET('-08:00')", "-08:00");
    row("TZ_OFFSET(SESSIONTIMEZONE)", "+09:00");
    row("TZ_OFFSET('Mars/Olympus')", "ORA-01882");
    // Clock values differ on each run, so this row and the next two check only that they lie close
    // together.
    row("CASE WHEN SYSTIMESTAMP - SYSTIMESTAMP < INTERVAL '1' SECOND THEN 'Y' END", "Y");
    row("CASE WHEN LOCALTIMESTAMP <= CURRENT_TIMESTAMP + INTERVAL '1' MINUTE THEN 'Y' END", "Y");
    // The two dates may be taken in different zones. With SYSDATE on UTC and the session at +09:00
    // they differ by 9/24, or 0.375 of a day.
    row("CASE WHEN ABS(CURRENT_DATE - SYSDATE) < 1 THEN 'Y' END", "Y");

    // arithmetic across a change of daylight saving is done on the instant (in UTC)
    row("TO_CHAR(FROM_TZ(TIMESTAMP '2024-11-03 00:30:00', 'America/New_York') + INTERVAL '2' HOUR, "
        "'YYYY-MM-DD HH24:MI TZD')",
        "2024-11-03 01:30 EST");
    // Noon EST is 17:00 UTC. One day later it is 17:00 UTC again, but New York is now on EDT and
    // shows 13:00.
    row("TO_CHAR(FROM_TZ(TIMESTAMP '2024-03-09 12:00:00', 'America/New_York') + INTERVAL '1' DAY, "
        "'YYYY-MM-DD HH24:MI TZD')",
        "2024-03-10 13:00 EDT");
    row("TO_CHAR(FROM_TZ(TIMESTAMP '2024-03-10 13:00:00', 'America/New_York') - INTERVAL '1' DAY, "
        "'YYYY-MM-DD HH24:MI TZD')",
        "2024-03-09 12:00 EST");
    // Months are added in UTC as well: 10 February 17:00 UTC becomes 10 March 17:00 UTC, or 13:00
    // EDT.
    row("TO_CHAR(FROM_TZ(TIMESTAMP '2024-02-10 12:00:00', 'America/New_York') + INTERVAL '1' MONTH, "
        "'YYYY-MM-DD HH24:MI TZD')",
        "2024-03-10 13:00 EDT");
    // 00:30 EDT is 04:30 UTC and 03:00 EST is 08:00 UTC, so the gap is 3 hours 30 minutes although
    // the clocks show only 2 hours 30.
    row("FROM_TZ(TIMESTAMP '2024-11-03 03:00:00', 'America/New_York') - "
        "FROM_TZ(TIMESTAMP '2024-11-03 00:30:00', 'America/New_York')",
        "+000000000 03:30:00.000000000");
    // a number of days: the value is a DATE first, its wall-clock time in its zone
    row("FROM_TZ(TIMESTAMP '2024-03-09 12:00:00', 'America/New_York') + 1", "2024-03-10 12:00:00");

    // fractional digits: a CAST without them keeps 6, rounded; FF without a count shows the
    // type's digits, FF1..FF9 as many as they say
    row("TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.123456789' AS TIMESTAMP), 'SS.FF9')", "00.123457000");
    // The seventh digit rounds up and carries through seconds, minutes and hours into the next
    // day.
    row("TO_CHAR(CAST(TIMESTAMP '2000-01-01 23:59:59.9999996' AS TIMESTAMP), 'DD HH24:MI:SS.FF')",
        "02 00:00:00.000000");
    row("TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.123456789 +09:00' AS TIMESTAMP WITH TIME ZONE), "
        "'SS.FF9 TZH:TZM')",
        "00.123457000 +09:00");
    row("TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.123456789' AS TIMESTAMP WITH LOCAL TIME ZONE), "
        "'SS.FF9')",
        "00.123457000");
    row("TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.126' AS TIMESTAMP(2)), 'SS.FF')", "00.13");
    // An explicit count pads with zeros but brings back nothing the CAST removed: .126 became .13
    // and shows as 13000.
    row("TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.126' AS TIMESTAMP(2)), 'SS.FF5')", "00.13000");
    row("TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.126' AS TIMESTAMP(2)))", "01-JAN-00 10.00.00.13 AM");
    // Joining with an empty string forces the implicit conversion to text, which must agree with
    // TO_CHAR without a format.
    row("CAST(TIMESTAMP '2000-01-01 10:00:00.126' AS TIMESTAMP(2)) || ''", "01-JAN-00 10.00.00.13 AM");
    row("TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.126 +09:00' AS TIMESTAMP(1) WITH TIME ZONE), "
        "'SS.FF TZH')",
        "00.1 +09");
    row("TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.126 +09:00' AS TIMESTAMP(1) WITH TIME ZONE))",
        "01-JAN-00 10.00.00.1 AM +09:00");
    // Only lengths can be checked for clock values; the three sixes joined together read 666.
    row("LENGTH(TO_CHAR(SYSTIMESTAMP, 'FF')) || LENGTH(TO_CHAR(LOCALTIMESTAMP, 'FF')) || "
        "LENGTH(TO_CHAR(CURRENT_TIMESTAMP, 'FF'))",
        "666");
    // TIMESTAMP(0) has no fractional digits for FF to show; a count still shows its zeros
    row("TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.6' AS TIMESTAMP(0)), 'SS.FF')", "01.");
    row("TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.6' AS TIMESTAMP(0)), 'SS.FF3')", "01.000");
    // The default format keeps its separator even with no digits after it, hence the point before
    // AM.
    row("TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.6' AS TIMESTAMP(0)))", "01-JAN-00 10.00.01. AM");
    row("TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.6 +09:00' AS TIMESTAMP(0) WITH TIME ZONE), "
        "'SS.FF TZH')",
        "01. +09");
    row("TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.6' AS TIMESTAMP(0) WITH LOCAL TIME ZONE), 'SS.FF')",
        "01.");
    // and its text reads back, the fraction of no digits as none
    row("TO_CHAR(TO_TIMESTAMP(TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.6' AS TIMESTAMP(0)))), "
        "'HH24:MI:SS.FF3')",
        "10:00:01.000");
    // The same round trip with the format spelled out on both sides: FF has to accept the empty
    // fraction in 10:00:01. when reading.
    row("TO_CHAR(TO_TIMESTAMP(TO_CHAR(CAST(TIMESTAMP '2000-01-01 10:00:00.6' AS TIMESTAMP(0)), "
        "'YYYY-MM-DD HH24:MI:SS.FF'), 'YYYY-MM-DD HH24:MI:SS.FF'), 'HH24:MI:SS.FF3')",
        "10:00:01.000");
    // TO_TIMESTAMP and TO_TIMESTAMP_TZ give a TIMESTAMP(9): all nine digits they read
    row("TO_CHAR(TO_TIMESTAMP('2000-01-01 10:00:00.123456789', 'YYYY-MM-DD HH24:MI:SS.FF'), 'SS.FF')",
        "00.123456789");
    // The type has nine digits even when the text read had no fraction, so nine zeros are shown.
    row("TO_CHAR(TO_TIMESTAMP('2000-01-01 10:00:00', 'YYYY-MM-DD HH24:MI:SS'))",
        "01-JAN-00 10.00.00.000000000 AM");
    row("TO_TIMESTAMP('2000-01-01 10:00:00.5', 'YYYY-MM-DD HH24:MI:SS.FF') || ''",
        "01-JAN-00 10.00.00.500000000 AM");
    row("TO_CHAR(TO_TIMESTAMP_TZ('2000-01-01 10:00:00.123456789 +01:00', 'YYYY-MM-DD HH24:MI:SS.FF "
        "TZH:TZM'), "
        "'SS.FF TZH')",
        "00.123456789 +01");
    // a result of TIMESTAMPs of several sizes is of the largest: the value keeps its digits, and
    // FF shows them all, whichever argument gave it
    row("TO_CHAR(NVL(CAST(NULL AS TIMESTAMP(3)), TIMESTAMP '2000-01-01 10:00:00.123456'), 'FF')", "123456");
    // With the arguments swapped, the wider one comes first. The result must not depend on the
    // order, nor on which argument is null.
    row("TO_CHAR(NVL(TIMESTAMP '2000-01-01 10:00:00.123456', CAST(NULL AS TIMESTAMP(3))), 'FF')", "123456");
    row("TO_CHAR(NVL2(NULL, CAST(NULL AS TIMESTAMP(3)), TIMESTAMP '2000-01-01 10:00:00.123456'), 'FF')",
        "123456");
    // Three sizes meet here, 2, 3 and 7 digits, and the last decides.
    row("TO_CHAR(COALESCE(CAST(NULL AS TIMESTAMP(2)), CAST(NULL AS TIMESTAMP(3)), "
        "TIMESTAMP '2000-01-01 10:00:00.1234567'), 'FF')",
        "1234567");
    // The branch that is not taken still counts towards the type, but the wider ELSE branch sets
    // it.
    row("TO_CHAR(CASE WHEN 1 = 0 THEN CAST(NULL AS TIMESTAMP(3)) ELSE TIMESTAMP '2000-01-01 10:00:00.123456' "
        "END, 'FF')",
        "123456");
    row("TO_CHAR(DECODE(1, 2, CAST(NULL AS TIMESTAMP(3)), TIMESTAMP '2000-01-01 10:00:00.123456'), 'FF')",
        "123456");
    // No null is involved: the later value wins and keeps its six digits beside a TIMESTAMP(1).
    row("TO_CHAR(GREATEST(CAST(TIMESTAMP '2000-01-01 10:00:00.1' AS TIMESTAMP(1)), "
        "TIMESTAMP '2000-01-01 10:00:00.123456'), 'FF')",
        "123456");
    row("TO_CHAR(NVL(CAST(NULL AS TIMESTAMP(2) WITH TIME ZONE), "
        "CAST(TIMESTAMP '2000-01-01 10:00:00.1234 +09:00' AS TIMESTAMP(4) WITH TIME ZONE)), 'FF')",
        "1234");
    // a DATE among them adds no digits
    row("TO_CHAR(NVL(CAST(NULL AS TIMESTAMP(3)), DATE '2000-01-01'), 'HH24:MI:SS.FF')", "00:00:00.000");
    // a literal of more than six digits keeps and shows them all
    row("TO_CHAR(TIMESTAMP '2000-01-01 10:00:00.123456789', 'FF')", "123456789");
    // A literal with fewer than six fraction digits still has the six-digit type, so .1 shows as
    // 100000.
    row("TO_CHAR(TIMESTAMP '2000-01-01 10:00:00.1', 'FF')", "100000");
    // a DATE has no fraction: FF in its format is refused
    row("TO_CHAR(DATE '2000-01-01', 'HH24:MI:SS.FF')", "ORA-01821");
    row("TO_CHAR(SYSDATE, 'FF3')", "ORA-01821");
    // FF is refused when reading a DATE as well as when writing one.
    row("TO_DATE('2000-01-01 10:00:00.5', 'YYYY-MM-DD HH24:MI:SS.FF')", "ORA-01821");
    // Inside double quotes FF is literal text and not a format element, so a DATE accepts it.
    row("TO_CHAR(DATE '2000-01-01', 'YYYY\"FF\"')", "2000FF");
}

void TestEngineDatetimeZones::values()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    // outcome() returns errors as text too, so good and failing expressions go through the same
    // comparison.
    QCOMPARE(outcome(*m_s, QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM dual")), expected);
}

// The statements run against the one-row table that columns() builds anew for each data row, so
// the INSERT and UPDATE cases cannot affect the others.
void TestEngineDatetimeZones::columns_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    auto row = [](const char *tag, const char *e, const char *r) {
        QTest::newRow(tag) << QString::fromUtf8(e) << QString::fromUtf8(r);
    };
    // Fields are separated by a bar and rows by a slash. A null field is empty, as data_precision
    // is for the TIMESTAMP columns, whose digits are in data_scale.
    row("dictionary forms",
        "SELECT column_name, data_type, data_length, data_precision, data_scale FROM user_tab_columns "
        "WHERE table_name = 'ZONED' ORDER BY column_id",
        "A|TIMESTAMP(6) WITH TIME ZONE|13||6/B|TIMESTAMP(3) WITH LOCAL TIME ZONE|11||3/"
        "C|INTERVAL YEAR(2) TO MONTH|5|2|0/D|INTERVAL DAY(3) TO SECOND(2)|11|3|2/E|TIMESTAMP(2)|11||2/"
        "F|TIMESTAMP(0)|11||0");
    // Shows what storing does to the values: b, given as 10:00 UTC, is shown at +09:00 as 19:00,
    // and the 3.456 seconds of d are rounded to the column's two digits, 3.46.
    row("stored and shown", "SELECT a, b, c, d FROM zoned",
        "01-JAN-00 10.00.00.000000 AM +09:00|01-JAN-00 07.00.00.000 PM|+01-02|+100 01:02:03.46");
    // Column e was given .129 and holds .13. FF4 only pads that to 1300, which shows the third
    // digit was not stored.
    row("FF shows a column's digits",
        "SELECT TO_CHAR(e, 'HH24:MI:SS.FF'), TO_CHAR(e, 'FF4'), TO_CHAR(e), e FROM zoned",
        "10:00:00.13|1300|01-JAN-00 10.00.00.13 AM|01-JAN-00 10.00.00.13 AM");
    row("FF shows none of a TIMESTAMP(0) column's",
        "SELECT TO_CHAR(f, 'HH24:MI:SS.FF'), TO_CHAR(f, 'FF2'), TO_CHAR(f), f FROM zoned",
        "10:00:01.|00|01-JAN-00 10.00.01. AM|01-JAN-00 10.00.01. AM");
    row("FF shows a zoned column's digits",
        "SELECT TO_CHAR(a, 'SS.FF'), TO_CHAR(b, 'SS.FF'), TO_CHAR(b) FROM zoned",
        "00.000000|00.000|01-JAN-00 07.00.00.000 PM");
    row("local time zone read in the session's zone", "SELECT TO_CHAR(b, 'YYYY-MM-DD HH24:MI') FROM zoned",
        "2000-01-01 19:00");
    // 10:00 +09:00 and 01:00 UTC are the same instant, so the row matches although the zones
    // differ.
    row("zoned column compared by instant",
        "SELECT COUNT(*) FROM zoned WHERE a = TIMESTAMP '2000-01-01 01:00:00 UTC'", "1");
    row("interval column compared", "SELECT COUNT(*) FROM zoned WHERE d > INTERVAL '99' DAY", "1");
    row("interval column in arithmetic", "SELECT DATE '2000-01-01' + c FROM zoned", "2001-03-01 00:00:00");
    // The literal is valid as YEAR(3), but column c has two leading digits, so the error arises
    // when the value is stored.
    row("leading precision of the column", "INSERT INTO zoned (c) VALUES (INTERVAL '123' YEAR(3))",
        "ORA-01873");
    // A statement that succeeds without returning rows has an empty outcome.
    row("text into an interval column", "UPDATE zoned SET c = '2-3'", "");
    row("bad interval text", "UPDATE zoned SET d = '1 99:00:00'", "ORA-01850");
}

// Builds the table, runs one statement and drops the table before comparing. QCOMPARE returns from
// the function on a mismatch, so a later DROP would be skipped and the next row's CREATE TABLE
// would meet the old table.
void TestEngineDatetimeZones::columns()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    // Several values carry more fraction digits than their columns, so the INSERT rounds them: e
    // gets .129 for two digits, and f gets .5 for none and moves to the next second.
    enginetest::run(
        *m_s, {QStringLiteral("CREATE TABLE zoned (a TIMESTAMP WITH TIME ZONE, "
                              "b TIMESTAMP(3) WITH LOCAL TIME ZONE, c INTERVAL YEAR TO MONTH, "
                              "d INTERVAL DAY(3) TO SECOND(2), e TIMESTAMP(2), f TIMESTAMP(0))"),
               QStringLiteral("INSERT INTO zoned VALUES (TIMESTAMP '2000-01-01 10:00:00 +09:00', "
                              "TIMESTAMP '2000-01-01 10:00:00 +00:00', INTERVAL '1-2' YEAR TO MONTH, "
                              "INTERVAL '100 1:2:3.456' DAY(3) TO SECOND(3), "
                              "TIMESTAMP '2000-01-01 10:00:00.129', TIMESTAMP '2000-01-01 10:00:00.5')")});
    const QString result = outcome(*m_s, statement);
    m_s->execute(QStringLiteral("DROP TABLE zoned PURGE"));
    QCOMPARE(result, expected);
}

// One moment given in two zones is one key value, as Oracle compares them; the row keeps
// the zone it was given in.
void TestEngineDatetimeZones::keys_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("expected"); // the last statement's outcome
    // This instant is 01:00 UTC. The other rows of the key tests are chosen to equal it or to miss
    // it.
    const QString first =
        QStringLiteral("INSERT INTO zoned_keys VALUES (TIMESTAMP '2000-01-01 10:00:00 +09:00', 1)");
    QTest::newRow("primary key: one moment in two zones")
        << QStringList{"CREATE TABLE zoned_keys (t TIMESTAMP WITH TIME ZONE PRIMARY KEY, n NUMBER)", first,
                       "INSERT INTO zoned_keys VALUES (TIMESTAMP '2000-01-01 01:00:00 UTC', 2)"}
        << "ORA-00001";
    // 10:00 +08:00 has the same wall-clock time but is 02:00 UTC, an hour later, so both rows are
    // accepted. A key built from local time alone would refuse the second.
    QTest::newRow("primary key: two moments")
        << QStringList{"CREATE TABLE zoned_keys (t TIMESTAMP WITH TIME ZONE PRIMARY KEY, n NUMBER)", first,
                       "INSERT INTO zoned_keys VALUES (TIMESTAMP '2000-01-01 10:00:00 +08:00', 2)",
                       "SELECT COUNT(*) FROM zoned_keys"}
        << "2";
    // Both parts of the key repeat: n is 1 again, and 02:00 +01:00 is 01:00 UTC.
    QTest::newRow("unique constraint of two columns")
        << QStringList{"CREATE TABLE zoned_keys (t TIMESTAMP WITH TIME ZONE, n NUMBER, UNIQUE (n, t))", first,
                       "INSERT INTO zoned_keys VALUES (TIMESTAMP '2000-01-01 02:00:00 +01:00', 1)"}
        << "ORA-00001";
    // The dates differ as written, but 20:00 -05:00 on 31 December is 01:00 UTC on 1 January, the
    // same key.
    QTest::newRow("unique index")
        << QStringList{"CREATE TABLE zoned_keys (t TIMESTAMP WITH TIME ZONE, n NUMBER)",
                       "CREATE UNIQUE INDEX zoned_keys_t ON zoned_keys (t)", first,
                       "INSERT INTO zoned_keys VALUES (TIMESTAMP '1999-12-31 20:00:00 -05:00', 2)"}
        << "ORA-00001";
    // Without a key both rows go in; the duplicate is found only when the index is built, which
    // has its own error code.
    QTest::newRow("unique index over rows already there")
        << QStringList{"CREATE TABLE zoned_keys (t TIMESTAMP WITH TIME ZONE, n NUMBER)", first,
                       "INSERT INTO zoned_keys VALUES (TIMESTAMP '2000-01-01 01:00:00 +00:00', 2)",
                       "CREATE UNIQUE INDEX zoned_keys_t ON zoned_keys (t)"}
        << "ORA-01452";
    QTest::newRow("constraint added over rows already there")
        << QStringList{"CREATE TABLE zoned_keys (t TIMESTAMP WITH TIME ZONE, n NUMBER)", first,
                       "INSERT INTO zoned_keys VALUES (TIMESTAMP '2000-01-01 01:00:00 +00:00', 2)",
                       "ALTER TABLE zoned_keys ADD CONSTRAINT zoned_keys_pk PRIMARY KEY (t)"}
        << "ORA-02437";
    // The key compares instants, yet the row must give back 01:00 -02:00 and not its UTC form,
    // 03:00.
    QTest::newRow("the zone given stays")
        << QStringList{"CREATE TABLE zoned_keys (t TIMESTAMP WITH TIME ZONE PRIMARY KEY, n NUMBER)",
                       "INSERT INTO zoned_keys VALUES (TIMESTAMP '2000-01-01 01:00:00 -02:00', 1)",
                       "SELECT TO_CHAR(t, 'HH24:MI TZH:TZM') FROM zoned_keys"}
        << "01:00 -02:00";
    // Each row's new key is the other's old one, so uniqueness can only be judged once the whole
    // statement is done; a check after each row would report ORA-00001. Afterwards row 2 has 01:00
    // UTC and row 1 has 02:00 UTC, hence the order 2/1.
    QTest::newRow("an update that swaps two moments")
        << QStringList{"CREATE TABLE zoned_keys (t TIMESTAMP WITH TIME ZONE PRIMARY KEY, n NUMBER)", first,
                       "INSERT INTO zoned_keys VALUES (TIMESTAMP '2000-01-01 11:00:00 +09:00', 2)",
                       "UPDATE zoned_keys SET t = CASE n WHEN 1 THEN TIMESTAMP '2000-01-01 02:00:00 UTC'"
                       " ELSE TIMESTAMP '2000-01-01 10:00:00 +09:00' END",
                       "SELECT n FROM zoned_keys ORDER BY t"}
        << "2/1";
}

// Runs the statements in order and keeps only the last outcome. The table is dropped before the
// comparison, so the next data row can create it again even after a mismatch.
void TestEngineDatetimeZones::keys()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, expected);
    QString result;
    for (const QString &sql : std::as_const(statements)) {
        result = outcome(*m_s, sql);
        // Stopping at the first error keeps its code as the result, where a later statement would
        // overwrite it.
        if (result.startsWith(QLatin1String("ORA-")))
            break;
    }
    m_s->execute(QStringLiteral("DROP TABLE zoned_keys PURGE"));
    QCOMPARE(result, expected);
}

// Stores one value and reads it again as the session moves from zone to zone. The steps depend on
// each other, since each check uses the zone set last.
void TestEngineDatetimeZones::sessionTimeZone()
{
    // The literal has no zone and is read at +09:00, so the stored instant is 03:00 UTC. The later
    // checks on v follow from that.
    enginetest::run(*m_s, {QStringLiteral("CREATE TABLE ltz (v TIMESTAMP WITH LOCAL TIME ZONE)"),
                           QStringLiteral("INSERT INTO ltz VALUES (TIMESTAMP '2000-01-01 12:00:00')")});
    QCOMPARE(outcome(*m_s, QStringLiteral("SELECT v FROM ltz")),
             QStringLiteral("01-JAN-00 12.00.00.000000 PM"));
    // The stored instant is shown in whatever zone the session moves to.
    m_s->execute(QStringLiteral("ALTER SESSION SET TIME_ZONE = 'America/New_York'"));
    // The region name comes back as it was written in ALTER SESSION, not in capitals as in a zoned
    // value's text.
    QCOMPARE(outcome(*m_s, QStringLiteral("SELECT SESSIONTIMEZONE FROM dual")),
             QStringLiteral("America/New_York"));
    // 03:00 UTC is 22:00 in New York on the day before, so the date and the year change as well.
    QCOMPARE(outcome(*m_s, QStringLiteral("SELECT v FROM ltz")),
             QStringLiteral("31-DEC-99 10.00.00.000000 PM"));
    // interval arithmetic on the instant, shown in the session's zone as a LOCAL TIME ZONE value
    QCOMPARE(
        outcome(*m_s, QStringLiteral("SELECT CAST(TIMESTAMP '2024-11-03 00:30:00' AS TIMESTAMP WITH LOCAL "
                                     "TIME ZONE) + INTERVAL '2' HOUR FROM dual")),
        QStringLiteral("03-NOV-24 01.30.00.000000 AM"));
    // One day after the stored instant is 03:00 UTC on 2 January, which New York sees as 22:00 on
    // the 1st.
    QCOMPARE(
        outcome(*m_s, QStringLiteral("SELECT TO_CHAR(v + INTERVAL '1' DAY, 'YYYY-MM-DD HH24:MI') FROM ltz")),
        QStringLiteral("2000-01-01 22:00"));
    m_s->execute(QStringLiteral("ALTER SESSION SET TIME_ZONE = DBTIMEZONE"));
    QCOMPARE(outcome(*m_s, QStringLiteral("SELECT SESSIONTIMEZONE FROM dual")), QStringLiteral("+00:00"));
    QCOMPARE(outcome(*m_s, QStringLiteral("SELECT v FROM ltz")),
             QStringLiteral("01-JAN-00 03.00.00.000000 AM"));
    // The offset is accepted with a one-digit hour and reported in the full form, -05:30.
    m_s->execute(QStringLiteral("ALTER SESSION SET TIME_ZONE = '-5:30'"));
    QCOMPARE(outcome(*m_s, QStringLiteral("SELECT SESSIONTIMEZONE FROM dual")), QStringLiteral("-05:30"));
    m_s->execute(QStringLiteral("ALTER SESSION SET TIME_ZONE = LOCAL"));
    // LOCAL depends on the machine that runs the test, so only the form is checked: an offset that
    // begins with a sign.
    QVERIFY(outcome(*m_s, QStringLiteral("SELECT SESSIONTIMEZONE FROM dual")).startsWith(u'+') ||
            outcome(*m_s, QStringLiteral("SELECT SESSIONTIMEZONE FROM dual")).startsWith(u'-'));
    QCOMPARE(outcome(*m_s, QStringLiteral("ALTER SESSION SET TIME_ZONE = 'Nowhere/Else'")),
             QStringLiteral("ORA-01882"));
    QCOMPARE(outcome(*m_s, QStringLiteral("ALTER SESSION SET TIME_ZONE = '+20:00'")),
             QStringLiteral("ORA-01874"));
    // NLS_TIMESTAMP_TZ_FORMAT shapes the zoned values shown
    m_s->execute(
        QStringLiteral("ALTER SESSION SET NLS_TIMESTAMP_TZ_FORMAT = 'YYYY-MM-DD HH24:MI:SS TZH:TZM'"));
    // The format asks for TZH:TZM, so the region is shown as its offset.
    QCOMPARE(outcome(*m_s, QStringLiteral("SELECT TIMESTAMP '2000-01-01 10:00:00 Asia/Tokyo' FROM dual")),
             QStringLiteral("2000-01-01 10:00:00 +09:00"));
    // init() does not reset this format, so without this statement it would stay changed for the
    // tests that follow.
    m_s->execute(
        QStringLiteral("ALTER SESSION SET NLS_TIMESTAMP_TZ_FORMAT = 'DD-MON-RR HH.MI.SSXFF AM TZR'"));
    m_s->execute(QStringLiteral("DROP TABLE ltz PURGE"));
}

// Checks that a column made from a query takes its type and precision from the expression, first
// through tables and then through a view, and that the stored digits agree with that type.
void TestEngineDatetimeZones::createTableAsSelect()
{
    // Each column brings a different type: a zoned clock value, an unzoned one, an interval with
    // nine leading digits and a timestamp with nine fraction digits.
    m_s->execute(
        QStringLiteral("CREATE TABLE stamped AS SELECT SYSTIMESTAMP AS s, LOCALTIMESTAMP AS l, "
                       "NUMTOYMINTERVAL(1, 'YEAR') AS y, TO_TIMESTAMP('2000-01-01 10:00:00.123456789', "
                       "'YYYY-MM-DD HH24:MI:SS.FF') AS t FROM dual"));
    QCOMPARE(
        outcome(*m_s, QStringLiteral("SELECT column_name, data_type FROM user_tab_columns WHERE table_name = "
                                     "'STAMPED' ORDER BY column_id")),
        QStringLiteral(
            "S|TIMESTAMP(6) WITH TIME ZONE/L|TIMESTAMP(6)/Y|INTERVAL YEAR(9) TO MONTH/T|TIMESTAMP(9)"));
    QCOMPARE(outcome(*m_s, QStringLiteral("SELECT TO_CHAR(t, 'SS.FF') FROM stamped")),
             QStringLiteral("00.123456789"));
    // a view's column has the type of its expression
    m_s->execute(
        QStringLiteral("CREATE VIEW stamped_v AS SELECT TO_TIMESTAMP('2000-01-01', 'YYYY-MM-DD') AS t "
                       "FROM dual"));
    // The text read has no fraction, yet the column is TIMESTAMP(9): the type comes from the
    // function, not from the value.
    QCOMPARE(
        outcome(*m_s, QStringLiteral("SELECT data_type, data_scale FROM user_tab_columns WHERE table_name = "
                                     "'STAMPED_V'")),
        QStringLiteral("TIMESTAMP(9)|9"));
    m_s->execute(QStringLiteral("DROP VIEW stamped_v"));
    // of TIMESTAMPs of several sizes, the column is of the largest and holds every digit
    m_s->execute(QStringLiteral("CREATE TABLE widest AS SELECT NVL(CAST(NULL AS TIMESTAMP(3)), TIMESTAMP "
                                "'2000-01-01 10:00:00.123856') "
                                "AS n, CASE WHEN 1 = 1 THEN CAST(NULL AS TIMESTAMP(2)) ELSE TIMESTAMP "
                                "'2000-01-01 10:00:00.1' END AS c "
                                "FROM dual UNION ALL SELECT CAST(NULL AS TIMESTAMP(0)), TIMESTAMP "
                                "'2000-01-01 10:00:00.1234567' FROM dual"));
    // Both branches of the UNION ALL count. Column n meets 3, 6 and 0 digits and becomes 6; c
    // meets 2, 6 and 7 and becomes 7.
    QCOMPARE(outcome(*m_s, QStringLiteral("SELECT column_name, data_type FROM user_tab_columns WHERE "
                                          "table_name = 'WIDEST' ORDER BY column_id")),
             QStringLiteral("N|TIMESTAMP(6)/C|TIMESTAMP(7)"));
    // The first row has n only, as its CASE picks the null, and the second has c only. Nulls sort
    // last in ascending order, which fixes the order of the rows.
    QCOMPARE(
        outcome(*m_s, QStringLiteral("SELECT TO_CHAR(n, 'FF9'), TO_CHAR(c, 'FF') FROM widest ORDER BY 1")),
        QStringLiteral("123856000|/|1234567"));
    m_s->execute(QStringLiteral("DROP TABLE widest PURGE"));
    // A stored year equals 12 months, so the interval column compares by length and not by the way
    // it was written.
    QCOMPARE(outcome(*m_s, QStringLiteral("SELECT COUNT(*) FROM stamped WHERE s <= SYSTIMESTAMP AND y = "
                                          "INTERVAL '12' MONTH")),
             QStringLiteral("1"));
    // text stored into an interval column is read as an interval
    m_s->execute(QStringLiteral("UPDATE stamped SET y = '2-3'"));
    // The new value takes the column's nine leading digits, not the two of a plain literal.
    QCOMPARE(outcome(*m_s, QStringLiteral("SELECT y FROM stamped")), QStringLiteral("+000000002-03"));
    m_s->execute(QStringLiteral("DROP TABLE stamped PURGE"));
}

// A SYSTIMESTAMP or SYSDATE default reaches each column in the column's own form.
void TestEngineDatetimeZones::clockDefaults()
{
    // Only n is named in the INSERT, so the other four columns are filled from their defaults.
    enginetest::run(
        *m_s, {QStringLiteral("CREATE TABLE clocked (n NUMBER, t TIMESTAMP DEFAULT SYSTIMESTAMP, "
                              "d DATE DEFAULT SYSTIMESTAMP, z TIMESTAMP WITH TIME ZONE DEFAULT SYSDATE, "
                              "l TIMESTAMP WITH LOCAL TIME ZONE DEFAULT SYSTIMESTAMP)"),
               QStringLiteral("INSERT INTO clocked (n) VALUES (1)")});
    // The upper limits leave a day's margin for the clock. A null would fail its comparison, so a
    // count of 1 also shows that t, d and l were filled.
    QCOMPARE(
        outcome(*m_s, QStringLiteral("SELECT COUNT(*) FROM clocked WHERE t <= LOCALTIMESTAMP + INTERVAL '1' "
                                     "DAY AND d <= SYSDATE + 1 AND l <= SYSTIMESTAMP + INTERVAL '1' DAY")),
        QStringLiteral("1"));
    // The lengths show the form stored: 19 characters for date and time, plus a point and six
    // digits for t, make 26. SYSDATE carries no zone, so z takes the session's +09:00 and its zone
    // hour is 9.
    QCOMPARE(outcome(*m_s, QStringLiteral("SELECT LENGTH(TO_CHAR(t, 'YYYY-MM-DD HH24:MI:SS.FF')), "
                                          "LENGTH(TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS')), "
                                          "EXTRACT(TIMEZONE_HOUR FROM z) FROM clocked")),
             QStringLiteral("26|19|9"));
    m_s->execute(QStringLiteral("DROP TABLE clocked PURGE"));
}

// Supplies a main() with a QCoreApplication and no GUI, which runs the private slots in the order
// they are declared. The moc file included after it is needed because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestEngineDatetimeZones)
#include "tst_engine_datetime_zones.moc"
