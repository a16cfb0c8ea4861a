// Running PL/SQL with datetime values beyond DATE: TIMESTAMP WITH [LOCAL] TIME ZONE variables
// and the clock functions that give them, the zone functions, INTERVAL variables and literals,
// EXTRACT and the arithmetic of datetimes and intervals, with their errors. The session runs
// in +09:00 with fixed NLS formats; blocks are read back through an OUT bind (:R).

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

class TestEnginePlsqlDatetime : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;
    std::shared_ptr<Session> newDatabase()
    {
        const QString sid = QStringLiteral("PLSDT%1").arg(++m_counter);
        auto s = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        run(*s,
            {"ALTER SESSION SET TIME_ZONE = '+09:00'",
             "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'",
             "ALTER SESSION SET NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF3'",
             "ALTER SESSION SET NLS_TIMESTAMP_TZ_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF3 TZR'",
             "CREATE TABLE ev (id NUMBER PRIMARY KEY, at TIMESTAMP WITH TIME ZONE, "
             "lt TIMESTAMP WITH LOCAL TIME ZONE, ds INTERVAL DAY(3) TO SECOND(2), ym INTERVAL YEAR TO MONTH)",
             "INSERT INTO ev VALUES (1, TIMESTAMP '2024-01-15 10:30:00 -05:00', "
             "TIMESTAMP '2024-01-15 10:30:00 +00:00', INTERVAL '100 01:02:03.456' DAY(3) TO SECOND(3), "
             "INTERVAL '2-3' YEAR TO MONTH)",
             "COMMIT"});
        return s;
    }
    void checkBlocks() { checkBlockAnswer(*newDatabase()); }

private slots:
    void initTestCase() { PasswordHash::setIterations(1000); }

    // The clock in every datetime variable, in SQL and in PL/SQL expressions; a zoned value
    // keeps its zone, a LOCAL TIME ZONE one shows in the session's.
    void zonedTimestamps_data()
    {
        blockColumns();
        QTest::newRow("SYSTIMESTAMP into TIMESTAMP")
            << "DECLARE t TIMESTAMP := SYSTIMESTAMP; d DATE := t; BEGIN "
               ":R := CASE WHEN ABS(d - SYSDATE) * 86400 < 60 THEN 'ok' ELSE TO_CHAR(t) END; END;"
            << "ok";
        QTest::newRow("SYSTIMESTAMP into DATE")
            << "DECLARE d DATE; BEGIN d := SYSTIMESTAMP; "
               ":R := CASE WHEN ABS(d - SYSDATE) * 86400 < 60 THEN 'ok' ELSE TO_CHAR(d) END; END;"
            << "ok";
        QTest::newRow("SYSTIMESTAMP into WITH TIME ZONE keeps the server's zone")
            << "DECLARE z TIMESTAMP WITH TIME ZONE := SYSTIMESTAMP; BEGIN "
               ":R := CASE WHEN TO_CHAR(z, 'TZH:TZM') = TO_CHAR(SYSTIMESTAMP, 'TZH:TZM') THEN 'ok' END; END;"
            << "ok";
        QTest::newRow("SYSTIMESTAMP into WITH LOCAL TIME ZONE")
            << "DECLARE l TIMESTAMP WITH LOCAL TIME ZONE := SYSTIMESTAMP; d DATE := l; BEGIN "
               ":R := CASE WHEN ABS(d - CURRENT_DATE) * 86400 < 60 THEN 'ok' ELSE TO_CHAR(l) END; END;"
            << "ok";
        QTest::newRow("SELECT SYSTIMESTAMP INTO")
            << "DECLARE t TIMESTAMP; z TIMESTAMP WITH TIME ZONE; d DATE; BEGIN "
               "SELECT SYSTIMESTAMP, SYSTIMESTAMP INTO t, z FROM dual; d := t; "
               ":R := CASE WHEN ABS(d - SYSDATE) * 86400 < 60 AND z IS NOT NULL THEN 'ok' END; END;"
            << "ok";
        QTest::newRow("CURRENT_TIMESTAMP is in the session's zone")
            << "DECLARE z TIMESTAMP WITH TIME ZONE; BEGIN SELECT CURRENT_TIMESTAMP INTO z FROM dual; "
               ":R := TO_CHAR(z, 'TZH:TZM') || ' ' || TO_CHAR(CURRENT_TIMESTAMP, 'TZR'); END;"
            << "+09:00 +09:00";
        QTest::newRow("TO_CHAR of SYSTIMESTAMP") << "BEGIN :R := CASE WHEN TO_CHAR(SYSTIMESTAMP, 'YYYY') = "
                                                    "TO_CHAR(SYSDATE, 'YYYY') THEN 'ok' END; END;"
                                                 << "ok";
        QTest::newRow("TO_TIMESTAMP_TZ and SYS_EXTRACT_UTC")
            << "DECLARE z TIMESTAMP WITH TIME ZONE := TO_TIMESTAMP_TZ('2024-01-15 10:30:00 -05:00', "
               "'YYYY-MM-DD HH24:MI:SS TZH:TZM'); BEGIN "
               ":R := TO_CHAR(SYS_EXTRACT_UTC(z), 'YYYY-MM-DD HH24:MI:SS') || ' ' || TO_CHAR(z, 'HH24:MI "
               "TZH:TZM'); "
               "END;"
            << "2024-01-15 15:30:00 10:30 -05:00";
        QTest::newRow("a region's daylight saving time")
            << "DECLARE z TIMESTAMP WITH TIME ZONE := TO_TIMESTAMP_TZ('2024-07-01 12:00:00 "
               "America/New_York', "
               "'YYYY-MM-DD HH24:MI:SS TZR'); BEGIN :R := TO_CHAR(z, 'TZH:TZM TZD'); END;"
            << "-04:00 EDT";
        QTest::newRow("as text by NLS_TIMESTAMP_TZ_FORMAT")
            << "DECLARE z TIMESTAMP WITH TIME ZONE := TO_TIMESTAMP_TZ('2024-01-15 10:30:00 -05:00', "
               "'YYYY-MM-DD HH24:MI:SS TZH:TZM'); BEGIN :R := z; END;"
            << "2024-01-15 10:30:00.000 -05:00";
        QTest::newRow("LOCAL TIME ZONE shows in the session's zone")
            << "DECLARE l TIMESTAMP WITH LOCAL TIME ZONE := TO_TIMESTAMP_TZ('2024-03-10 12:00:00 +00:00', "
               "'YYYY-MM-DD HH24:MI:SS TZH:TZM'); BEGIN :R := TO_CHAR(l, 'YYYY-MM-DD HH24:MI') || ' / ' || "
               "l; END;"
            << "2024-03-10 21:00 / 2024-03-10 21:00:00.000";
        QTest::newRow("a TIMESTAMP literal with its zone")
            << "DECLARE z TIMESTAMP WITH TIME ZONE := TIMESTAMP '2024-01-15 10:30:00 America/Los_Angeles'; "
               "BEGIN :R := TO_CHAR(z, 'HH24:MI TZR TZD') || ' ' || TO_CHAR(SYS_EXTRACT_UTC(z), 'HH24:MI'); "
               "END;"
            << "10:30 AMERICA/LOS_ANGELES PST 18:30";
        QTest::newRow("a DATE into WITH TIME ZONE is in the session's zone")
            << "DECLARE z TIMESTAMP WITH TIME ZONE := DATE '2024-05-01'; BEGIN :R := z; END;"
            << "2024-05-01 00:00:00.000 +09:00";
        QTest::newRow("a zoned value into DATE is its wall-clock time")
            << "DECLARE d DATE := TO_TIMESTAMP_TZ('2024-01-15 23:30:00 -05:00', 'YYYY-MM-DD HH24:MI:SS "
               "TZH:TZM'); "
               "BEGIN :R := TO_CHAR(d); END;"
            << "2024-01-15 23:30:00";
        QTest::newRow("one instant in two zones is equal")
            << "DECLARE a TIMESTAMP WITH TIME ZONE := TO_TIMESTAMP_TZ('2024-01-15 10:00 +00:00', "
               "'YYYY-MM-DD HH24:MI TZH:TZM'); b TIMESTAMP WITH TIME ZONE := TO_TIMESTAMP_TZ('2024-01-15 "
               "19:00 "
               "+09:00', 'YYYY-MM-DD HH24:MI TZH:TZM'); BEGIN "
               ":R := CASE WHEN a = b THEN 'equal' ELSE 'different' END || CASE WHEN a < b + "
               "NUMTODSINTERVAL(1, "
               "'SECOND') THEN ' earlier' END; END;"
            << "equal earlier";
        QTest::newRow("a table's zoned columns read and written")
            << "DECLARE z ev.at%TYPE; l ev.lt%TYPE; r VARCHAR2(100); BEGIN "
               "SELECT at, lt INTO z, l FROM ev WHERE id = 1; "
               "INSERT INTO ev (id, at, lt) VALUES (2, z + NUMTODSINTERVAL(1, 'HOUR'), l); "
               "SELECT TO_CHAR(at, 'HH24:MI TZH:TZM') || ' ' || TO_CHAR(lt, 'HH24:MI') INTO r FROM ev WHERE "
               "id = 2; "
               ":R := r; END;"
            << "11:30 -05:00 19:30";
        QTest::newRow("an unknown region")
            << "DECLARE z TIMESTAMP WITH TIME ZONE; BEGIN z := TO_TIMESTAMP_TZ('2024-01-15 10:00 Mars/Base', "
               "'YYYY-MM-DD HH24:MI TZR'); END;"
            << "ORA-01882: timezone region not found\nORA-06512: at line 1";
    }
    void zonedTimestamps() { checkBlocks(); }

    // Intervals from the functions that make them and from TIMESTAMP − TIMESTAMP, held in
    // INTERVAL variables of their precisions.
    void intervals_data()
    {
        blockColumns();
        QTest::newRow("NUMTODSINTERVAL")
            << "DECLARE v INTERVAL DAY TO SECOND := NUMTODSINTERVAL(36, 'HOUR'); BEGIN :R := v; END;"
            << "+01 12:00:00.000000";
        QTest::newRow("NUMTOYMINTERVAL")
            << "DECLARE v INTERVAL YEAR TO MONTH; BEGIN v := NUMTOYMINTERVAL(14, 'MONTH'); :R := v; END;"
            << "+01-02";
        QTest::newRow("TO_DSINTERVAL")
            << "DECLARE v INTERVAL DAY TO SECOND := TO_DSINTERVAL('2 03:04:05.5'); BEGIN :R := v; END;"
            << "+02 03:04:05.500000";
        QTest::newRow("TO_YMINTERVAL negative")
            << "DECLARE v INTERVAL YEAR TO MONTH := TO_YMINTERVAL('-1-6'); BEGIN :R := v; END;"
            << "-01-06";
        QTest::newRow("declared precisions")
            << "DECLARE v INTERVAL DAY(3) TO SECOND(2) := NUMTODSINTERVAL(100.123456, 'DAY'); "
               "w INTERVAL YEAR(4) TO MONTH := NUMTOYMINTERVAL(1000, 'YEAR'); BEGIN :R := v || ' ' || w; END;"
            << "+100 02:57:46.60 +1000-00";
        QTest::newRow("leading precision too small")
            << "DECLARE v INTERVAL DAY TO SECOND; BEGIN v := NUMTODSINTERVAL(100, 'DAY'); END;"
            << "ORA-01873: the leading precision of the interval is too small\nORA-06512: at line 1";
        QTest::newRow("the unconstrained subtype holds it")
            << "DECLARE v DSINTERVAL_UNCONSTRAINED := NUMTODSINTERVAL(100, 'DAY'); BEGIN :R := v; END;"
            << "+000000100 00:00:00.000000000";
        QTest::newRow("TIMESTAMP - TIMESTAMP")
            << "DECLARE v INTERVAL DAY TO SECOND; BEGIN "
               "v := TIMESTAMP '2024-03-01 12:00:00' - TIMESTAMP '2024-02-28 06:30:00.25'; :R := v; END;"
            << "+02 05:29:59.750000";
        QTest::newRow("zoned TIMESTAMP - TIMESTAMP counts instants")
            << "DECLARE a TIMESTAMP WITH TIME ZONE := TO_TIMESTAMP_TZ('2024-01-15 10:00 -05:00', "
               "'YYYY-MM-DD HH24:MI TZH:TZM'); b TIMESTAMP WITH TIME ZONE := TO_TIMESTAMP_TZ('2024-01-15 "
               "10:00 "
               "+09:00', 'YYYY-MM-DD HH24:MI TZH:TZM'); v INTERVAL DAY TO SECOND(0); BEGIN v := a - b; :R := "
               "v; END;"
            << "+00 14:00:00";
        QTest::newRow("DATE - DATE stays a number of days")
            << "BEGIN :R := DATE '2024-03-01' - DATE '2024-02-01'; END;"
            << "29";
        QTest::newRow("interval arithmetic and comparison")
            << "DECLARE v INTERVAL DAY TO SECOND := NUMTODSINTERVAL(90, 'MINUTE'); y INTERVAL YEAR TO MONTH "
               ":= "
               "NUMTOYMINTERVAL(5, 'MONTH'); BEGIN :R := (v * 2) || ' ' || (v + v / 3) || ' ' || (-y) || ' ' "
               "|| "
               "(y + y) || CASE WHEN v > NUMTODSINTERVAL(1, 'HOUR') THEN ' longer' END; END;"
            << "+000000000 03:00:00.000000000 +000000000 02:00:00.000000000 -00-05 +000000000-10 longer";
        QTest::newRow("an interval column read and written")
            << "DECLARE d ev.ds%TYPE; y ev.ym%TYPE; r VARCHAR2(100); BEGIN "
               "SELECT ds, ym INTO d, y FROM ev WHERE id = 1; "
               "INSERT INTO ev (id, ds, ym) VALUES (3, d * 2, y + NUMTOYMINTERVAL(1, 'YEAR')); "
               "SELECT ds || ' ' || ym INTO r FROM ev WHERE id = 3; :R := r || ' ' || d; END;"
            << "+200 02:04:06.92 +03-03 +100 01:02:03.46";
        QTest::newRow("a unit NUMTODSINTERVAL does not know")
            << "DECLARE v INTERVAL DAY TO SECOND; BEGIN v := NUMTODSINTERVAL(1, 'WEEK'); END;"
            << "ORA-01760: illegal argument for function\nORA-06512: at line 1";
    }
    void intervals() { checkBlocks(); }

    // DATE and TIMESTAMP plus or minus an interval, and the month that lacks the day.
    void datetimeArithmetic_data()
    {
        blockColumns();
        QTest::newRow("DATE + year-to-month") << "DECLARE d DATE := DATE '2024-01-15' + NUMTOYMINTERVAL(13, "
                                                 "'MONTH'); BEGIN :R := TO_CHAR(d); END;"
                                              << "2025-02-15 00:00:00";
        QTest::newRow("DATE - day-to-second stays a DATE")
            << "DECLARE d DATE; BEGIN d := DATE '2024-03-01' - NUMTODSINTERVAL(90, 'MINUTE'); :R := "
               "TO_CHAR(d); END;"
            << "2024-02-29 22:30:00";
        QTest::newRow("TIMESTAMP - day-to-second")
            << "DECLARE t TIMESTAMP := TIMESTAMP '2024-03-01 00:00:00' - NUMTODSINTERVAL(1.5, 'SECOND'); "
               "BEGIN :R := TO_CHAR(t); END;"
            << "2024-02-29 23:59:58.500";
        QTest::newRow("interval + TIMESTAMP")
            << "DECLARE t TIMESTAMP; BEGIN "
               "t := TO_DSINTERVAL('1 00:00:00') + TIMESTAMP '2024-12-31 12:00:00'; :R := TO_CHAR(t); END;"
            << "2025-01-01 12:00:00.000";
        QTest::newRow("zoned + interval keeps its zone")
            << "DECLARE z TIMESTAMP WITH TIME ZONE := TO_TIMESTAMP_TZ('2024-01-31 22:00 -05:00', "
               "'YYYY-MM-DD HH24:MI TZH:TZM'); BEGIN z := z + NUMTODSINTERVAL(3, 'HOUR'); :R := z; END;"
            << "2024-02-01 01:00:00.000 -05:00";
        QTest::newRow("month interval to a day the month lacks")
            << "DECLARE d DATE; BEGIN d := DATE '2024-01-31' + NUMTOYMINTERVAL(1, 'MONTH'); END;"
            << "ORA-01839: date not valid for month specified\nORA-06512: at line 1";
        QTest::newRow("ADD_MONTHS goes to the month's end instead")
            << "BEGIN :R := TO_CHAR(ADD_MONTHS(DATE '2024-01-31', 1), 'YYYY-MM-DD'); END;"
            << "2024-02-29";
        QTest::newRow("DATE literal + days, as an initial value and assigned")
            << "DECLARE d DATE := DATE '2024-01-02' + 1; e DATE; BEGIN e := DATE '2024-02-28' + 1.5; "
               ":R := TO_CHAR(d) || ' ' || TO_CHAR(e); END;"
            << "2024-01-03 00:00:00 2024-02-29 12:00:00";
        QTest::newRow("days - DATE literal, and between two literals")
            << "DECLARE d DATE; n NUMBER; BEGIN d := 1 + DATE '2024-12-31'; "
               "n := DATE '2024-03-01' - DATE '2024-02-01'; :R := TO_CHAR(d) || ' ' || n; END;"
            << "2025-01-01 00:00:00 29";
        QTest::newRow("TIMESTAMP literal + days is a DATE")
            << "DECLARE d DATE := TIMESTAMP '2024-01-02 10:00:00.5' + 1; BEGIN :R := TO_CHAR(d); END;"
            << "2024-01-03 10:00:00";
        QTest::newRow("TIMESTAMP literal + INTERVAL literal")
            << "DECLARE t TIMESTAMP := TIMESTAMP '2024-01-02 23:30:00' + INTERVAL '45' MINUTE; BEGIN "
               ":R := TO_CHAR(t); END;"
            << "2024-01-03 00:15:00.000";
        QTest::newRow("between two TIMESTAMP literals an interval")
            << "DECLARE i INTERVAL DAY TO SECOND; BEGIN i := TIMESTAMP '2024-01-02 10:00:00' - "
               "TIMESTAMP '2024-01-01 09:00:00.25'; :R := i; END;"
            << "+01 00:59:59.750000";
        QTest::newRow("a DATE literal is no number")
            << "DECLARE n NUMBER := DATE '2024-01-02'; BEGIN NULL; END;"
            << "ORA-06550: line 1, column 21:\nPLS-00382: expression is of wrong type\nORA-06550: line 1, "
               "column 9:\nPL/SQL: Item ignored";
        QTest::newRow("leap day minus a year")
            << "DECLARE t TIMESTAMP; BEGIN t := TIMESTAMP '2024-02-29 00:00:00' - NUMTOYMINTERVAL(1, "
               "'YEAR'); END;"
            << "ORA-01839: date not valid for month specified\nORA-06512: at line 1";
    }
    void datetimeArithmetic() { checkBlocks(); }

    // A day its month does not have, and the other fields out of range, answer alike in a
    // DATE or TIMESTAMP literal and in the conversions (TO_DATE's errors), in SQL and in PL/SQL.
    void fieldsOutOfRange_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("type"); // of the PL/SQL variable it is assigned to
        QTest::addColumn<int>("code");     // 0: a value
        QTest::newRow("DATE literal, 30 February") << "DATE '2020-02-30'"
                                                   << "DATE" << 1839;
        QTest::newRow("DATE literal, 29 February of a leap year") << "DATE '2020-02-29'"
                                                                  << "DATE" << 0;
        QTest::newRow("DATE literal, 29 February of another year") << "DATE '2021-02-29'"
                                                                   << "DATE" << 1839;
        QTest::newRow("DATE literal, 31 April") << "DATE '2021-04-31'"
                                                << "DATE" << 1839;
        QTest::newRow("DATE literal, day 32") << "DATE '2021-01-32'"
                                              << "DATE" << 1847;
        QTest::newRow("DATE literal, month 13") << "DATE '2021-13-01'"
                                                << "DATE" << 1843;
        QTest::newRow("DATE literal, not a date") << "DATE '2021/01/01'"
                                                  << "DATE" << 1861;
        QTest::newRow("TIMESTAMP literal, 30 February") << "TIMESTAMP '2020-02-30 00:00:00'"
                                                        << "TIMESTAMP" << 1839;
        QTest::newRow("TIMESTAMP literal, 31 June, with a fraction") << "TIMESTAMP '2020-06-31 10:00:00.5'"
                                                                     << "TIMESTAMP" << 1839;
        QTest::newRow("TIMESTAMP literal, hour 24") << "TIMESTAMP '2020-06-30 24:00:00'"
                                                    << "TIMESTAMP" << 1850;
        QTest::newRow("TIMESTAMP literal, minute 60") << "TIMESTAMP '2020-06-30 23:60:00'"
                                                      << "TIMESTAMP" << 1851;
        QTest::newRow("TIMESTAMP literal with a zone, 29 February")
            << "TIMESTAMP '2021-02-29 10:00:00 +09:00'"
            << "TIMESTAMP WITH TIME ZONE" << 1839;
        QTest::newRow("TIMESTAMP literal with a region, 31 November")
            << "TIMESTAMP '2021-11-31 10:00:00 Asia/Tokyo'"
            << "TIMESTAMP WITH TIME ZONE" << 1839;
        QTest::newRow("TO_DATE, 30 February") << "TO_DATE('2020-02-30', 'YYYY-MM-DD')"
                                              << "DATE" << 1839;
        QTest::newRow("TO_TIMESTAMP, 30 February")
            << "TO_TIMESTAMP('2020-02-30 00:00:00', 'YYYY-MM-DD HH24:MI:SS')"
            << "TIMESTAMP" << 1839;
        QTest::newRow("TO_TIMESTAMP_TZ, 31 April")
            << "TO_TIMESTAMP_TZ('2021-04-31 00:00 +00:00', 'YYYY-MM-DD HH24:MI TZH:TZM')"
            << "TIMESTAMP WITH TIME ZONE" << 1839;
        QTest::newRow("CAST of text, 30 February") << "CAST('2020-02-30 00:00:00' AS DATE)"
                                                   << "DATE" << 1839;
        QTest::newRow("TO_DATE in the session's format, 30 February") << "TO_DATE('2020-02-30 00:00:00')"
                                                                      << "DATE" << 1839;
        QTest::newRow("CAST of text AS TIMESTAMP, 31 September") << "CAST('2020-09-31 00:00:00' AS TIMESTAMP)"
                                                                 << "TIMESTAMP" << 1839;
    }
    void fieldsOutOfRange()
    {
        QFETCH(QString, expression);
        QFETCH(QString, type);
        QFETCH(int, code);
        auto s = newDatabase();
        QString message;
        QCOMPARE(
            errorCode([&] { scalar(*s, QStringLiteral("SELECT %1 FROM dual").arg(expression)); }, &message),
            code);
        const QString block =
            QStringLiteral("DECLARE x %1; BEGIN x := %2; :R := 'ok'; END;").arg(type, expression);
        const QString answer = runForR(*s, block);
        QCOMPARE(answer.left(9),
                 code ? QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0')) : QStringLiteral("ok"));
        // as a column's value in PL/SQL's SQL as well
        const QString query =
            QStringLiteral("DECLARE x %1; BEGIN SELECT %2 INTO x FROM dual; :R := 'ok'; END;")
                .arg(type, expression);
        QCOMPARE(runForR(*s, query).left(9), answer.left(9));
    }

    // CAST and AT TIME ZONE inside PL/SQL expressions, as SQL has them; a value CAST cannot
    // convert is PL/SQL's VALUE_ERROR.
    void castAndTimeZones_data()
    {
        blockColumns();
        QTest::newRow("CAST text AS NUMBER")
            << "DECLARE n NUMBER; BEGIN n := CAST('12' AS NUMBER); :R := n + 1; END;"
            << "13";
        QTest::newRow("CAST TIMESTAMP AS DATE")
            << "DECLARE ts TIMESTAMP := TIMESTAMP '2024-01-02 10:11:12'; d DATE; BEGIN "
               "d := CAST(ts AS DATE); :R := TO_CHAR(d); END;"
            << "2024-01-02 10:11:12";
        QTest::newRow("CAST AS VARCHAR2(n)")
            << "DECLARE v VARCHAR2(10); BEGIN v := CAST(12.5 AS VARCHAR2(10)); :R := v || '|'; END;"
            << "12.5|";
        QTest::newRow("CAST as an initial value, of an expression")
            << "DECLARE n NUMBER(5,1) := CAST(2 * '3.25' AS NUMBER(5,1)); BEGIN :R := n; END;"
            << "6.5";
        QTest::newRow("CAST of text that is no number")
            << "DECLARE n NUMBER; BEGIN n := CAST('12x' AS NUMBER); END;"
            << "ORA-06502: PL/SQL: numeric or value error: character to number conversion error\n"
               "ORA-06512: at line 1";
        QTest::newRow("AT TIME ZONE of FROM_TZ in TO_CHAR")
            << "DECLARE ts TIMESTAMP := TIMESTAMP '2024-01-02 10:11:12'; BEGIN "
               ":R := TO_CHAR(FROM_TZ(ts, '+09:00') AT TIME ZONE 'UTC', 'HH24:MI'); END;"
            << "01:11";
        QTest::newRow("AT TIME ZONE of a variable's region")
            << "DECLARE z TIMESTAMP WITH TIME ZONE := TO_TIMESTAMP_TZ('2024-01-15 10:30 -05:00', "
               "'YYYY-MM-DD HH24:MI TZH:TZM'); r VARCHAR2(20) := 'Asia/Tokyo'; BEGIN "
               ":R := TO_CHAR(z AT TIME ZONE r, 'YYYY-MM-DD HH24:MI TZR'); END;"
            << "2024-01-16 00:30 ASIA/TOKYO";
        QTest::newRow("AT LOCAL and AT TIME ZONE SESSIONTIMEZONE")
            << "DECLARE z TIMESTAMP WITH TIME ZONE := TO_TIMESTAMP_TZ('2024-01-15 10:30 -05:00', "
               "'YYYY-MM-DD HH24:MI TZH:TZM'); BEGIN :R := TO_CHAR(z AT LOCAL, 'DD HH24:MI TZH:TZM') || ' ' "
               "|| TO_CHAR(z AT TIME ZONE SESSIONTIMEZONE, 'HH24:MI'); END;"
            << "16 00:30 +09:00 00:30";
        QTest::newRow("AT TIME ZONE binds tighter than arithmetic")
            << "DECLARE d DATE; BEGIN d := CAST(TIMESTAMP '2024-01-02 00:30:00 +00:00' AT TIME ZONE "
               "'-05:00' AS DATE) + 1; :R := TO_CHAR(d); END;"
            << "2024-01-02 19:30:00";
    }
    void castAndTimeZones() { checkBlocks(); }

    // A TIMESTAMP(n) variable rounds its fractional seconds half up to n digits, carrying into
    // the seconds, as a TIMESTAMP(n) column does.
    void fractionalPrecision_data()
    {
        blockColumns();
        QTest::newRow("TIMESTAMP(3) as an initial value")
            << "DECLARE t TIMESTAMP(3) := TIMESTAMP '2024-01-02 10:11:12.123456'; BEGIN "
               ":R := TO_CHAR(t, 'HH24:MI:SS.FF9'); END;"
            << "10:11:12.123000000";
        QTest::newRow("TIMESTAMP(3) rounds half up")
            << "DECLARE t TIMESTAMP(3); BEGIN t := TIMESTAMP '2024-01-02 10:11:12.1235'; "
               ":R := TO_CHAR(t, 'HH24:MI:SS.FF9'); END;"
            << "10:11:12.124000000";
        QTest::newRow("TIMESTAMP(0) carries into the next year")
            << "DECLARE t TIMESTAMP(0); BEGIN t := TIMESTAMP '2024-12-31 23:59:59.5'; "
               ":R := TO_CHAR(t, 'YYYY-MM-DD HH24:MI:SS.FF9'); END;"
            << "2025-01-01 00:00:00.000000000";
        QTest::newRow("TIMESTAMP(9) keeps every digit")
            << "DECLARE t TIMESTAMP(9) := TIMESTAMP '2024-01-02 10:11:12.123456789'; BEGIN "
               ":R := TO_CHAR(t, 'SS.FF9'); END;"
            << "12.123456789";
        QTest::newRow("TIMESTAMP(2) WITH TIME ZONE")
            << "DECLARE z TIMESTAMP(2) WITH TIME ZONE; BEGIN z := TO_TIMESTAMP_TZ('2024-01-15 10:30:59.995 "
               "-05:00', 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM'); :R := TO_CHAR(z, 'HH24:MI:SS.FF9 TZH:TZM'); "
               "END;"
            << "10:31:00.000000000 -05:00";
        QTest::newRow("a record's TIMESTAMP(1) field")
            << "DECLARE TYPE r_t IS RECORD (t TIMESTAMP(1)); r r_t; BEGIN "
               "r.t := TIMESTAMP '2024-01-02 10:11:12.25'; :R := TO_CHAR(r.t, 'SS.FF3'); END;"
            << "12.300";
        // A bare FF shows the variable's own precision, in SQL it is bound into and in PL/SQL's
        // own conversions to text, as a column's does.
        QTest::newRow("bare FF of TIMESTAMP(0), (3) and a TIMESTAMP(2) WITH TIME ZONE")
            << "DECLARE a TIMESTAMP(0) := TIMESTAMP '2024-01-02 10:11:12.2'; b TIMESTAMP(3) := TIMESTAMP "
               "'2024-01-02 10:11:12.7'; z TIMESTAMP(2) WITH TIME ZONE := TIMESTAMP '2024-01-02 10:11:12.777 "
               "+01:00'; BEGIN :R := TO_CHAR(a, 'SS.FF') || '|' || TO_CHAR(b, 'SS.FF') || '|' || TO_CHAR(z, "
               "'SS.FF'); END;"
            << "12.|12.700|12.78";
        QTest::newRow("bare FF in SQL a TIMESTAMP(3) is bound into")
            << "DECLARE b TIMESTAMP(3) := TIMESTAMP '2024-01-02 10:11:12.7'; s VARCHAR2(40); BEGIN SELECT "
               "TO_CHAR(b, 'SS.FF') INTO s FROM dual; :R := s; END;"
            << "12.700";
        QTest::newRow("TIMESTAMP(1) and TIMESTAMP(4) WITH LOCAL TIME ZONE as text")
            << "DECLARE b TIMESTAMP(1) := TIMESTAMP '2024-01-02 10:11:12.25'; l TIMESTAMP(4) WITH LOCAL TIME "
               "ZONE := TIMESTAMP '2024-01-02 10:11:12.5'; BEGIN EXECUTE IMMEDIATE 'ALTER SESSION SET "
               "NLS_TIMESTAMP_FORMAT = ''HH24:MI:SS.FF'''; :R := b || '|' || l; END;"
            << "10:11:12.3|10:11:12.5000";
        QTest::newRow("NVL of a TIMESTAMP(3) and a TIMESTAMP(6) shows the digits of the one it gives")
            << "DECLARE a TIMESTAMP(3); b TIMESTAMP(6) := TIMESTAMP '2024-01-02 10:11:12.123456'; s "
               "VARCHAR2(40); BEGIN SELECT TO_CHAR(NVL(a, b), 'SS.FF') INTO s FROM dual; :R := "
               "TO_CHAR(NVL(a, "
               "b), 'SS.FF') || '|' || s; END;"
            << "12.123456|12.123456";
        // a DATE has no fraction for FF to show or read
        QTest::newRow("FF of a DATE variable")
            << "DECLARE d DATE := DATE '2024-01-02'; BEGIN :R := TO_CHAR(d, 'SS.FF'); END;"
            << "ORA-01821: date format not recognized\nORA-06512: at line 1";
        QTest::newRow("TO_DATE with FF")
            << "DECLARE d DATE; BEGIN d := TO_DATE('2024-01-02 10:11:12.5', 'YYYY-MM-DD HH24:MI:SS.FF'); "
               ":R := d; END;"
            << "ORA-01821: date format not recognized\nORA-06512: at line 1";
    }
    void fractionalPrecision() { checkBlocks(); }

    // EXTRACT of dates, timestamps, zoned values (their UTC fields) and intervals.
    void extract_data()
    {
        blockColumns();
        QTest::newRow("fields of a DATE") << "DECLARE d DATE := DATE '2024-07-04'; BEGIN "
                                             ":R := EXTRACT(YEAR FROM d) || '/' || EXTRACT(MONTH FROM d) || "
                                             "'/' || EXTRACT(DAY FROM d); END;"
                                          << "2024/7/4";
        QTest::newRow("seconds of a TIMESTAMP with the fraction")
            << "DECLARE t TIMESTAMP := TIMESTAMP '2024-07-04 13:14:12.5'; BEGIN "
               ":R := EXTRACT(HOUR FROM t) || ':' || EXTRACT(MINUTE FROM t) || ':' || EXTRACT(SECOND FROM "
               "t); END;"
            << "13:14:12.5";
        QTest::newRow("a zoned value's fields are UTC's")
            << "DECLARE z TIMESTAMP WITH TIME ZONE := TO_TIMESTAMP_TZ('2024-01-15 22:30 -05:00', "
               "'YYYY-MM-DD HH24:MI TZH:TZM'); BEGIN :R := EXTRACT(DAY FROM z) || ' ' || EXTRACT(HOUR FROM "
               "z) || "
               "' ' || EXTRACT(TIMEZONE_HOUR FROM z) || ' ' || EXTRACT(TIMEZONE_MINUTE FROM z); END;"
            << "16 3 -5 0";
        QTest::newRow("a region's name")
            << "DECLARE z TIMESTAMP WITH TIME ZONE := TO_TIMESTAMP_TZ('2024-01-15 10:00 Asia/Tokyo', "
               "'YYYY-MM-DD HH24:MI TZR'); BEGIN :R := EXTRACT(TIMEZONE_REGION FROM z) || ' ' || "
               "EXTRACT(TIMEZONE_ABBR FROM z); END;"
            << "ASIA/TOKYO JST";
        QTest::newRow("fields of intervals")
            << "DECLARE v INTERVAL DAY TO SECOND := TO_DSINTERVAL('3 04:05:06.25'); y INTERVAL YEAR TO MONTH "
               ":= "
               "TO_YMINTERVAL('2-7'); BEGIN :R := EXTRACT(DAY FROM v) || ' ' || EXTRACT(HOUR FROM v) || ' ' "
               "|| "
               "EXTRACT(SECOND FROM v) || ' ' || EXTRACT(YEAR FROM y) || ' ' || EXTRACT(MONTH FROM y); END;"
            << "3 4 6.25 2 7";
        QTest::newRow("days between two timestamps") << "BEGIN :R := EXTRACT(DAY FROM (TIMESTAMP '2024-03-01 "
                                                        "00:00:00' - TIMESTAMP '2024-01-01 00:00:00')); "
                                                        "END;"
                                                     << "60";
        QTest::newRow("a zone field of a DATE")
            << "DECLARE n NUMBER; BEGIN n := EXTRACT(TIMEZONE_HOUR FROM SYSDATE); END;"
            << "ORA-30076: invalid extract field for extract source\nORA-06512: at line 1";
    }
    void extract() { checkBlocks(); }

    // INTERVAL literals in PL/SQL expressions, as SQL reads them.
    void intervalLiterals_data()
    {
        blockColumns();
        QTest::newRow("day to second")
            << "DECLARE v INTERVAL DAY TO SECOND := INTERVAL '1 02:03:04' DAY TO SECOND; BEGIN :R := v; END;"
            << "+01 02:03:04.000000";
        QTest::newRow("year to month")
            << "DECLARE v INTERVAL YEAR TO MONTH := INTERVAL '3-4' YEAR TO MONTH; BEGIN :R := v; END;"
            << "+03-04";
        QTest::newRow("a single field in arithmetic")
            << "BEGIN :R := TO_CHAR(DATE '2024-01-01' + INTERVAL '36' HOUR, 'YYYY-MM-DD HH24:MI') || ' ' || "
               "TO_CHAR(TIMESTAMP '2024-01-01 00:00:00' - interval '90' minute, 'HH24:MI'); END;"
            << "2024-01-02 12:00 22:30";
        QTest::newRow("a month literal to a day the month lacks")
            << "DECLARE d DATE; BEGIN d := DATE '2024-03-31' + INTERVAL '1' MONTH; END;"
            << "ORA-01839: date not valid for month specified\nORA-06512: at line 1";
        QTest::newRow("precision of the literal")
            << "DECLARE v INTERVAL DAY(3) TO SECOND; BEGIN v := INTERVAL '300' DAY; END;"
            << "ORA-01873: the leading precision of the interval is too small\nORA-06512: at line 1";
    }
    void intervalLiterals() { checkBlocks(); }
};

QTEST_GUILESS_MAIN(TestEnginePlsqlDatetime)
#include "tst_engine_plsql_datetime.moc"
