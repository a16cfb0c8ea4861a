// Typed binds against a real database file: text, numbers, bytes and NULL bound into every
// kind of DML and query, with Oracle's implicit conversions (text to NUMBER and DATE, bytes
// to RAW, LONG RAW and BLOB) and its errors when a value does not convert.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

class TestEngineBinds : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<Session> m_s;

    // Runs sql with the values bound in order; the statement's rows as text when it is a query.
    QStringList execute(const QString &sql, const QVariantList &values)
    {
        auto st = m_s->prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            st->bind(i, values.at(i));
        st->execute();
        QStringList out;
        if (!st->isQuery())
            return out;
        while (st->next()) {
            QStringList cells;
            for (int i = 0; i < st->columns().size(); ++i)
                cells << st->displayText(i);
            out << cells.join(u'|');
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        PasswordHash::setIterations(1000);
        QFile::remove(databaseFile(QStringLiteral("BINDS")));
        m_s = engine::connect(
            connectParams(QStringLiteral("BINDS"), QStringLiteral("system"), QStringLiteral("manager")));
        run(*m_s,
            {QStringLiteral("CREATE TABLE b (id NUMBER, n NUMBER, n2 NUMBER(5,2), d DATE, v VARCHAR2(20), "
                            "c CHAR(3), r RAW(4), bl BLOB, cl CLOB, tz TIMESTAMP(2) WITH TIME ZONE)"),
             QStringLiteral("CREATE TABLE blr (id NUMBER, lr LONG RAW)"),
             QStringLiteral("CREATE TABLE bt (id NUMBER, t TIMESTAMP, t3 TIMESTAMP(3), t0 TIMESTAMP(0), "
                            "tz TIMESTAMP WITH TIME ZONE, tl TIMESTAMP WITH LOCAL TIME ZONE, d DATE)"),
             QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'")});
    }

    void init()
    {
        run(*m_s,
            {QStringLiteral("DELETE FROM b"), QStringLiteral("DELETE FROM blr"),
             QStringLiteral("DELETE FROM bt"),
             QStringLiteral("INSERT INTO b (id, n, d, v) VALUES (1, 42, DATE '2024-03-05', 'forty-two')"),
             QStringLiteral("INSERT INTO b (id, n, d, v) VALUES (2, -7.5, DATE '1999-12-31', 'minus')")});
    }

    void binds_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("check"); // a query whose rows show the outcome
        QTest::addColumn<QStringList>("expected");

        const QString row3 = QStringLiteral("SELECT %1 FROM b WHERE id = 3");
        const QString insert = QStringLiteral("INSERT INTO b (id, %1) VALUES (3, :1)");
        auto add = [&](const char *name, const QString &column, const QVariant &value, const QString &shown,
                       const QString &expression = {}) {
            QTest::newRow(name) << insert.arg(column) << QVariantList{value}
                                << row3.arg(expression.isEmpty() ? column : expression) << QStringList{shown};
        };
        // text to NUMBER
        add("number from text", "n", "42", "42");
        add("number from text with blanks", "n", "  -1.5e2 ", "-150");
        add("number from text, plus sign and fraction", "n", "+.25", ".25");
        add("number from text rounded to the scale", "n2", "123.456", "123.46");
        add("number from an integer", "n", 7, "7");
        add("number from a double", "n", 0.5, ".5");
        add("number from an empty text is NULL", "n", "", "null", "NVL(TO_CHAR(n), 'null')");
        add("number from NULL", "n", QVariant(), "null", "NVL(TO_CHAR(n), 'null')");
        // text to DATE through NLS_DATE_FORMAT, leniently
        add("date from text", "d", "2024-03-05 13:14:15", "2024-03-05 13:14:15");
        add("date without time", "d", "2024-03-05", "2024-03-05 00:00:00");
        add("date with one-digit month and day", "d", "2024-3-5 7:08", "2024-03-05 07:08:00");
        add("date from a date", "d", QDate(2001, 2, 3), "2001-02-03 00:00:00");
        add("date from a date and time", "d", QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)),
            "2001-02-03 04:05:06");
        // text into a zoned column through NLS_TIMESTAMP_TZ_FORMAT, kept to the column's digits
        add("zoned timestamp from text, rounded", "tz", "03-FEB-01 04.05.06.995 AM +02:00",
            "2001-02-03 04:05:07.000 +02:00", "TO_CHAR(tz, 'YYYY-MM-DD HH24:MI:SS.FF3 TZH:TZM')");
        // numbers and dates into text columns
        add("text from a number", "v", 12.5, "12.5");
        add("text from text", "v", "plain", "plain");
        add("char padded", "c", "a", "a  |3", "c || '|' || LENGTH(c)");
        // bytes
        add("raw from bytes", "r", QByteArray("\x01\xAB", 2), "01AB");
        add("raw from hex text", "r", "0aff", "0AFF");
        add("raw from an odd number of hex digits", "r", "ABC", "0ABC");
        add("blob from bytes", "bl", QByteArray("\x00\x01\x02", 3), "set", "NVL2(bl, 'set', 'null')");
        add("clob from text", "cl", "long text", "long text", "TO_CHAR(cl)");
        QTest::newRow("long raw from bytes")
            << "INSERT INTO blr (id, lr) VALUES (1, :b)" << QVariantList{QByteArray("\xDE\xAD\xBE\xEF", 4)}
            << "SELECT COUNT(*) FROM blr WHERE id = 1" << QStringList{"1"};

        // every statement kind, with text where numbers and dates are compared
        QTest::newRow("query: number = text")
            << "SELECT id FROM b WHERE n = :1" << QVariantList{" 42 "} << "" << QStringList{"1"};
        QTest::newRow("query: number < text")
            << "SELECT id FROM b WHERE n < :1 ORDER BY id" << QVariantList{"0"} << "" << QStringList{"2"};
        QTest::newRow("query: date = text")
            << "SELECT id FROM b WHERE d = :d" << QVariantList{"1999-12-31"} << "" << QStringList{"2"};
        QTest::newRow("query: date between texts")
            << "SELECT id FROM b WHERE d BETWEEN :a AND :b" << QVariantList{"2024-1-1", "2024-12-31 23:59"}
            << "" << QStringList{"1"};
        QTest::newRow("query: arithmetic on a text bind")
            << "SELECT n + :1 FROM b WHERE id = 1" << QVariantList{"8"} << "" << QStringList{"50"};
        QTest::newRow("query: IN list of texts") << "SELECT id FROM b WHERE n IN (:1, :2) ORDER BY id"
                                                 << QVariantList{"-7.5", "42"} << "" << QStringList{"1", "2"};
        QTest::newRow("query: NULL matches nothing")
            << "SELECT COUNT(*) FROM b WHERE n = :1" << QVariantList{QVariant()} << "" << QStringList{"0"};
        QTest::newRow("update: number and date from text")
            << "UPDATE b SET n = :n, d = :d WHERE id = :id" << QVariantList{" 1e3", "2020-2-29", "2"}
            << "SELECT n || ' ' || TO_CHAR(d, 'YYYY-MM-DD') FROM b WHERE id = 2"
            << QStringList{"1000 2020-02-29"};
        QTest::newRow("delete: key from text")
            << "DELETE FROM b WHERE id = :1" << QVariantList{"1"} << "SELECT id FROM b" << QStringList{"2"};
        QTest::newRow("merge: values from text")
            << "MERGE INTO b t USING (SELECT :1 AS k, :2 AS nv FROM DUAL) s ON (t.id = s.k) WHEN MATCHED "
               "THEN "
               "UPDATE SET t.n = s.nv WHEN NOT MATCHED THEN INSERT (id, n) VALUES (s.k, s.nv)"
            << QVariantList{"2", "99"} << "SELECT n FROM b WHERE id = 2" << QStringList{"99"};
        QTest::newRow("insert select with binds")
            << "INSERT INTO b (id, n) SELECT :1, n * :2 FROM b WHERE id = 1" << QVariantList{"3", "2"}
            << "SELECT n FROM b WHERE id = 3" << QStringList{"84"};
    }

    void binds()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, check);
        QFETCH(QStringList, expected);
        QStringList result;
        QString message;
        QCOMPARE(errorCode(
                     [&] {
                         result = check.isEmpty() ? execute(sql, values)
                                                  : (execute(sql, values), rows(*m_s, check));
                     },
                     &message),
                 0);
        QCOMPARE(result, expected);
    }

    // A client's bind written in a block's SQL takes the client's value, as it does in the
    // block's expressions; one given by the SQL (SELECT … INTO :r) goes back to the client.
    void blockBinds_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QVariantList>("values"); // by position: the names in order of first use
        QTest::addColumn<QString>("check");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("bound"); // the binds' values afterwards, when given

        const QString row3 = QStringLiteral("SELECT %1 FROM b WHERE id = 3");
        QTest::newRow("insert values")
            << "BEGIN INSERT INTO b (id, n) VALUES (3, :v); END;" << QVariantList{5} << row3.arg("n")
            << QStringList{"5"} << QStringList{};
        QTest::newRow("update set and where")
            << "BEGIN UPDATE b SET n = :n WHERE id = :id; END;" << QVariantList{"77", 2}
            << "SELECT id || ':' || n FROM b ORDER BY id" << QStringList{"1:42", "2:77"} << QStringList{};
        QTest::newRow("delete where") << "BEGIN DELETE FROM b WHERE id = :id; END;" << QVariantList{1}
                                      << "SELECT id FROM b" << QStringList{"2"} << QStringList{};
        QTest::newRow("select into a variable")
            << "DECLARE x VARCHAR2(20); BEGIN SELECT v INTO x FROM b WHERE id = :id; "
               "INSERT INTO b (id, v) VALUES (3, x); END;"
            << QVariantList{2} << row3.arg("v") << QStringList{"minus"} << QStringList{};
        QTest::newRow("select into an out bind")
            << "BEGIN SELECT v INTO :r FROM b WHERE n = :n; END;" << QVariantList{QVariant(), "-7.5"} << ""
            << QStringList{} << QStringList{"minus", "-7.5"};
        QTest::newRow("update returning into an out bind")
            << "BEGIN UPDATE b SET n = n + :d WHERE id = :id RETURNING n INTO :r; END;"
            << QVariantList{1, 2, QVariant()} << "" << QStringList{} << QStringList{"1", "2", "-6.5"};
        QTest::newRow("insert returning a bind's expression")
            << "BEGIN INSERT INTO b (id, n) VALUES (3, :v) RETURNING n + :w INTO :r; END;"
            << QVariantList{5, 1, QVariant()} << row3.arg("n") << QStringList{"5"}
            << QStringList{"5", "1", "6"};
        QTest::newRow("cursor for loop's query")
            << "BEGIN FOR r IN (SELECT id FROM b WHERE n > :lim) LOOP "
               "INSERT INTO b (id, n) VALUES (r.id + 10, :lim); END LOOP; END;"
            << QVariantList{0} << "SELECT id || ':' || n FROM b WHERE id > 10" << QStringList{"11:0"}
            << QStringList{};
        QTest::newRow("declared cursor's query")
            << "DECLARE CURSOR c IS SELECT id FROM b WHERE v = :v; x NUMBER; BEGIN OPEN c; FETCH c INTO x; "
               "CLOSE c; INSERT INTO b (id, n) VALUES (3, x); END;"
            << QVariantList{"minus"} << row3.arg("n") << QStringList{"2"} << QStringList{};
        QTest::newRow("dynamic SQL using a bind")
            << "BEGIN EXECUTE IMMEDIATE 'INSERT INTO b (id, n) VALUES (3, :1)' USING :v; END;"
            << QVariantList{9} << row3.arg("n") << QStringList{"9"} << QStringList{};
        QTest::newRow("with a PL/SQL variable")
            << "DECLARE x NUMBER := 10; BEGIN INSERT INTO b (id, n) VALUES (3, x + :v); END;"
            << QVariantList{5} << row3.arg("n") << QStringList{"15"} << QStringList{};
        QTest::newRow("text") << "BEGIN INSERT INTO b (id, v) VALUES (3, :v); END;"
                              << QVariantList{"some text"} << row3.arg("v") << QStringList{"some text"}
                              << QStringList{};
        QTest::newRow("date and time")
            << "BEGIN INSERT INTO b (id, d) VALUES (3, :d); END;"
            << QVariantList{QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))} << row3.arg("d")
            << QStringList{"2001-02-03 04:05:06"} << QStringList{};
        QTest::newRow("null") << "BEGIN UPDATE b SET v = :v WHERE id = 1; END;" << QVariantList{QVariant()}
                              << "SELECT NVL(v, 'null') FROM b ORDER BY id" << QStringList{"null", "minus"}
                              << QStringList{};
        QTest::newRow("named twice, in either case")
            << "BEGIN INSERT INTO b (id, n) VALUES (:k, :K * 2); UPDATE b SET v = 'k' WHERE id = :k; END;"
            << QVariantList{4} << "SELECT n || v FROM b WHERE id = 4" << QStringList{"8k"} << QStringList{};
    }

    void blockBinds()
    {
        QFETCH(QString, block);
        QFETCH(QVariantList, values);
        QFETCH(QString, check);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, bound);
        auto st = m_s->prepare(block);
        for (int i = 0; i < values.size(); ++i)
            st->bind(i, values.at(i));
        QString message;
        QCOMPARE(errorCode([&] { st->execute(); }, &message), 0);
        if (!check.isEmpty())
            QCOMPARE(rows(*m_s, check), expected);
        QStringList after;
        for (int i = 0; i < bound.size(); ++i)
            after << st->boundValue(i).toString();
        QCOMPARE(after, bound);
    }

    // A placeholder never bound is refused (ORA-01008) in a block as in a statement: the block
    // does not run with NULL in its place, and nothing of it is done.
    void unboundPlaceholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bindCount"); // the first ones bound, 7 each
        QTest::newRow("statement, one of two") << "INSERT INTO b (id, n) VALUES (:a, :b)" << 1;
        QTest::newRow("block's SQL") << "BEGIN INSERT INTO b (id, n) VALUES (7, :v); END;" << 0;
        QTest::newRow("block's expression")
            << "DECLARE x NUMBER := :v; BEGIN INSERT INTO b (id, n) VALUES (7, x); END;" << 0;
        QTest::newRow("block, one of two")
            << "BEGIN INSERT INTO b (id, n) VALUES (:id, 1); INSERT INTO b (id, n) VALUES (8, :n); END;" << 1;
        QTest::newRow("block's OUT bind") << "BEGIN INSERT INTO b (id, n) VALUES (7, 1); :r := 2; END;" << 0;
    }

    void unboundPlaceholders()
    {
        QFETCH(QString, text);
        QFETCH(int, bindCount);
        const QStringList before = rows(*m_s, QStringLiteral("SELECT id FROM b ORDER BY id"));
        auto st = m_s->prepare(text);
        for (int i = 0; i < bindCount; ++i)
            st->bind(i, 7);
        QCOMPARE(errorCode([&] { st->execute(); }), 1008);
        QCOMPARE(rows(*m_s, QStringLiteral("SELECT id FROM b ORDER BY id")), before);
    }

    // A QDateTime keeps its milliseconds wherever the target holds a fraction; a DATE holds
    // whole seconds and drops the fraction, as a TIMESTAMP converted to DATE does.
    void dateTimeBinds_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        const QVariant ms = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 789));
        const QVariant lastMs = QDateTime(QDate(2001, 12, 31), QTime(23, 59, 59, 999));
        const QString insert = QStringLiteral("INSERT INTO bt (id, %1) VALUES (1, :1)");
        const QString shown = QStringLiteral("SELECT TO_CHAR(%1, 'YYYY-MM-DD HH24:MI:SS.FF9') FROM bt");
        auto add = [&](const char *name, const QString &column, const QVariant &value,
                       const QString &expected) {
            QTest::newRow(name) << insert.arg(column) << value << shown.arg(column) << expected;
        };
        add("timestamp", "t", ms, "2001-02-03 04:05:06.789000000");
        add("timestamp(3)", "t3", ms, "2001-02-03 04:05:06.789000000");
        add("timestamp(0) rounds", "t0", ms, "2001-02-03 04:05:07.000000000");
        add("timestamp with time zone", "tz", ms, "2001-02-03 04:05:06.789000000");
        add("timestamp with local time zone", "tl", ms, "2001-02-03 04:05:06.789000000");
        add("timestamp, whole seconds", "t", QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)),
            "2001-02-03 04:05:06.000000000");
        QTest::newRow("date drops the fraction")
            << insert.arg("d") << lastMs << "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS') FROM bt"
            << "2001-12-31 23:59:59";
        QTest::newRow("insert select") << "INSERT INTO bt (id, t) SELECT 1, :1 FROM DUAL" << ms
                                       << shown.arg("t") << "2001-02-03 04:05:06.789000000";
        QTest::newRow("merge") << "MERGE INTO bt USING DUAL ON (1 = 0) WHEN NOT MATCHED THEN INSERT (id, t3) "
                                  "VALUES (1, :1)"
                               << ms << shown.arg("t3") << "2001-02-03 04:05:06.789000000";
        QTest::newRow("query: timestamp = bind")
            << "INSERT INTO bt (id, t) VALUES (1, TIMESTAMP '2001-02-03 04:05:06.789')" << ms
            << "SELECT COUNT(*) FROM bt WHERE t = :1"
            << "1";
        QTest::newRow("query: timestamp(3) = bind")
            << "INSERT INTO bt (id, t3) VALUES (1, TIMESTAMP '2001-02-03 04:05:06.789')" << ms
            << "SELECT COUNT(*) FROM bt WHERE t3 = :1"
            << "1";
        QTest::newRow("query: bind shown as timestamp")
            << "" << ms << "SELECT TO_CHAR(CAST(:1 AS TIMESTAMP(3)), 'HH24:MI:SS.FF') FROM DUAL"
            << "04:05:06.789";
        // PL/SQL: the bind into TIMESTAMP and DATE variables
        QTest::newRow("block: timestamp(3) variable")
            << "DECLARE v TIMESTAMP(3) := :1; BEGIN INSERT INTO bt (id, t) VALUES (1, v); END;" << ms
            << shown.arg("t") << "2001-02-03 04:05:06.789000000";
        QTest::newRow("block: timestamp variable")
            << "DECLARE v TIMESTAMP := :1; BEGIN INSERT INTO bt (id, t) VALUES (1, v); END;" << ms
            << shown.arg("t") << "2001-02-03 04:05:06.789000000";
        QTest::newRow("block: date variable has whole seconds")
            << "DECLARE v DATE := :1; BEGIN INSERT INTO bt (id, t) VALUES (1, v); END;" << lastMs
            << shown.arg("t") << "2001-12-31 23:59:59.000000000";
        QTest::newRow("block: date variable compares as whole seconds")
            << "DECLARE v DATE := :1; BEGIN IF v = TO_DATE('2001-12-31 23:59:59', 'YYYY-MM-DD HH24:MI:SS') "
               "THEN INSERT INTO bt (id) VALUES (7); END IF; END;"
            << lastMs << "SELECT id FROM bt"
            << "7";
    }

    void dateTimeBinds()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, value);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        QString message;
        QStringList result;
        QCOMPARE(errorCode(
                     [&] {
                         if (!sql.isEmpty())
                             execute(sql, sql.contains(QLatin1String(":1")) ? QVariantList{value}
                                                                            : QVariantList{});
                         result = check.contains(QLatin1String(":1")) ? execute(check, {value})
                                                                      : rows(*m_s, check);
                     },
                     &message),
                 0);
        QCOMPARE(result, QStringList{expected});
    }

    // Text becomes a DATE through the session's NLS_DATE_FORMAT, as leniently as Oracle reads
    // it: missing time fields, one-digit fields, other punctuation, month names in any case.
    void datesFollowTheSessionFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // YYYY-MM-DD HH24:MI:SS
        QTest::newRow("DD-MON-RR") << "DD-MON-RR"
                                   << "05-MAR-24"
                                   << "2024-03-05 00:00:00";
        QTest::newRow("DD-MON-RR, one digit, lower case") << "DD-MON-RR"
                                                          << "5-mar-99"
                                                          << "1999-03-05 00:00:00";
        QTest::newRow("RR-MM-DD, one digits") << "RR-MM-DD"
                                              << "24-3-5"
                                              << "2024-03-05 00:00:00";
        QTest::newRow("slashes for dashes") << "YYYY/MM/DD"
                                            << "2024-03-05"
                                            << "2024-03-05 00:00:00";
        QTest::newRow("time left out") << "YYYY/MM/DD HH24:MI:SS"
                                       << "2024/3/5"
                                       << "2024-03-05 00:00:00";
        QTest::newRow("seconds left out") << "YYYY/MM/DD HH24:MI:SS"
                                          << "2024/3/5 9:7"
                                          << "2024-03-05 09:07:00";
    }

    void datesFollowTheSessionFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        m_s->execute(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = '%1'").arg(format));
        QString message;
        const int code = errorCode(
            [&] { execute(QStringLiteral("INSERT INTO b (id, d) VALUES (3, :1)"), {text}); }, &message);
        m_s->execute(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'"));
        QVERIFY2(code == 0, qPrintable(message));
        QCOMPARE(scalar(*m_s, QStringLiteral("SELECT d FROM b WHERE id = 3")), expected);
    }

    void bytesKeepEveryByte()
    {
        const QByteArray bytes("\x00\xFF\x10\x00\x7F", 5);
        execute(QStringLiteral("INSERT INTO b (id, r, bl) VALUES (4, :1, :2)"), {bytes.left(4), bytes});
        auto st = m_s->prepare(QStringLiteral("SELECT r, bl FROM b WHERE id = 4"));
        st->execute();
        QVERIFY(st->next());
        QCOMPARE(st->value(0).toByteArray(), bytes.left(4));
        QCOMPARE(st->value(1).toByteArray(), bytes);
        execute(QStringLiteral("INSERT INTO blr (id, lr) VALUES (2, :1)"), {bytes});
        auto lr = m_s->prepare(QStringLiteral("SELECT lr FROM blr WHERE id = 2"));
        lr->execute();
        QVERIFY(lr->next());
        QCOMPARE(lr->value(0).toByteArray(), bytes);
    }

    void badValues_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("code");
        QTest::newRow("blanks only into NUMBER")
            << "INSERT INTO b (id, n) VALUES (5, :1)" << QVariantList{"   "} << 1722;
        QTest::newRow("letters into NUMBER")
            << "INSERT INTO b (id, n) VALUES (5, :1)" << QVariantList{"12a"} << 1722;
        QTest::newRow("two signs") << "INSERT INTO b (id, n) VALUES (5, :1)" << QVariantList{"--1"} << 1722;
        QTest::newRow("too many digits for the precision")
            << "INSERT INTO b (id, n2) VALUES (5, :1)" << QVariantList{"12345"} << 1438;
        QTest::newRow("letters compared with a number")
            << "SELECT id FROM b WHERE n = :1" << QVariantList{"x"} << 1722;
        QTest::newRow("month 13") << "INSERT INTO b (id, d) VALUES (5, :1)" << QVariantList{"2024-13-01"}
                                  << 1843;
        QTest::newRow("day 32") << "INSERT INTO b (id, d) VALUES (5, :1)" << QVariantList{"2024-01-32"}
                                << 1847;
        QTest::newRow("hour 25") << "UPDATE b SET d = :1" << QVariantList{"2024-01-01 25:00"} << 1850;
        QTest::newRow("text too long")
            << "INSERT INTO b (id, c) VALUES (5, :1)" << QVariantList{"abcd"} << 12899;
        QTest::newRow("text too long for CHAR(3) by blanks")
            << "INSERT INTO b (id, c) VALUES (5, :1)" << QVariantList{"abc  "} << 12899;
        QTest::newRow("bytes too long for RAW(4)")
            << "INSERT INTO b (id, r) VALUES (5, :1)" << QVariantList{QByteArray(5, 'x')} << 12899;
        QTest::newRow("not hex into RAW")
            << "INSERT INTO b (id, r) VALUES (5, :1)" << QVariantList{"0XYZ"} << 1465;
        QTest::newRow("hex too long for RAW(4)")
            << "INSERT INTO b (id, r) VALUES (5, :1)" << QVariantList{"0102030405"} << 12899;
    }

    void badValues()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(int, code);
        QCOMPARE(errorCode([&] { execute(sql, values); }), code);
        // Nothing of the failing statement stays.
        QCOMPARE(rows(*m_s, QStringLiteral("SELECT id FROM b ORDER BY id")), QStringList({"1", "2"}));
    }

    void wrongBindNames()
    {
        auto st = m_s->prepare(QStringLiteral("SELECT id FROM b WHERE n = :val"));
        QCOMPARE(errorCode([&] { st->bind(QStringLiteral("other"), 1); }), 1036);
        QCOMPARE(errorCode([&] { st->bind(1, 1); }), 1036);
        QCOMPARE(errorCode([&] { st->execute(); }), 1008);
        st->bind(QStringLiteral(":VAL"), QStringLiteral("42"));
        st->execute();
        QVERIFY(st->next());
        QCOMPARE(st->displayText(0), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestEngineBinds)
#include "tst_engine_binds.moc"
