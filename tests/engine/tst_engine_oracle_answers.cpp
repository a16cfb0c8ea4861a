// Statements whose answer SQLite alone gets wrong, against a real database, with Oracle's
// answer: grouping sets without aggregates, scalar subqueries of several rows, MERGE from
// duplicate source rows, NEXTVAL in a row, TIMESTAMP(n) precision, keys checked at the end of
// a statement, and Oracle's limits on literals and lists.

#include "EngineTestSupport.h"
#include "TestHome.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

#include <functional>

using namespace engine;

using enginetest::outcome;

class TestEngineOracleAnswers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answers_data();
    void answers();
    void nextvalPerRow();
    void mergeRowCount_data();
    void mergeRowCount();
    void limits_data();
    void limits();
    void characterResults_data();
    void characterResults();
    void largeStatements_data();
    void largeStatements();

private:
    std::shared_ptr<Session> m_s;
};

void TestEngineOracleAnswers::initTestCase()
{
    PasswordHash::setIterations(1000);
    auto sys = engine::connect(enginetest::connectParams(QStringLiteral("ANSWERS"), QStringLiteral("system"),
                                                         QStringLiteral("manager")));
    for (const char *sql :
         {"CREATE USER ans IDENTIFIED BY ans", "GRANT CONNECT, RESOURCE, CREATE VIEW TO ans",
          "ALTER USER ans QUOTA UNLIMITED ON USERS"})
        sys->execute(QString::fromLatin1(sql));
    m_s = engine::connect(
        enginetest::connectParams(QStringLiteral("ANSWERS"), QStringLiteral("ans"), QStringLiteral("ans")));
    // shared fixtures, read only
    enginetest::run(*m_s, {QStringLiteral("CREATE TABLE g (d NUMBER, j VARCHAR2(5))"),
                           QStringLiteral("INSERT INTO g VALUES (10, 'a')"),
                           QStringLiteral("INSERT INTO g VALUES (10, 'b')"),
                           QStringLiteral("INSERT INTO g VALUES (20, 'a')"),
                           QStringLiteral("CREATE TABLE g_empty (d NUMBER, j VARCHAR2(5))"),
                           QStringLiteral("COMMIT")});
}

void TestEngineOracleAnswers::answers_data()
{
    enginetest::addCaseColumns();

    // GROUP BY ROLLUP / CUBE / GROUPING SETS: the grand total is one row, aggregates or not
    QTest::newRow("rollup without aggregate")
        << QStringList() << "SELECT d FROM g GROUP BY ROLLUP(d) ORDER BY d"
        << "10/20/" << QString() << QString();
    QTest::newRow("cube without aggregate")
        << QStringList() << "SELECT COUNT(*) FROM (SELECT d, j FROM g GROUP BY CUBE(d, j))"
        << "8" << QString() << QString();
    QTest::newRow("grouping sets with the empty set")
        << QStringList() << "SELECT j FROM g GROUP BY GROUPING SETS ((j), ()) ORDER BY j"
        << "a/b/" << QString() << QString();
    QTest::newRow("grand total of no rows") << QStringList() << "SELECT d FROM g_empty GROUP BY ROLLUP(d)"
                                            << "" << QString() << QString();
    QTest::newRow("grand total of no rows counts 0")
        << QStringList() << "SELECT d, COUNT(*) FROM g_empty GROUP BY ROLLUP(d)"
        << "|0" << QString() << QString();
    QTest::newRow("having without aggregate in the list")
        << QStringList() << "SELECT d FROM g GROUP BY ROLLUP(d) HAVING COUNT(*) > 1 ORDER BY d"
        << "10/" << QString() << QString();
    QTest::newRow("order by a qualified key not selected")
        << QStringList() << "SELECT NVL(s.j, 'ALL'), SUM(s.d) FROM g s GROUP BY ROLLUP (s.j) ORDER BY s.j"
        << "a|30/b|10/ALL|40" << QString() << QString();
    QTest::newRow("order by a qualified key, descending")
        << QStringList()
        << "SELECT NVL(s.j, 'ALL'), SUM(s.d) FROM g s GROUP BY ROLLUP (s.j) ORDER BY s.j DESC"
        << "ALL|40/b|10/a|30" << QString() << QString();
    QTest::newRow("order by qualified keys of a cube, in an inline view")
        << QStringList()
        << "SELECT * FROM (SELECT s.d, NVL(s.j, '-') j, COUNT(*) n FROM g s GROUP BY CUBE (s.d, s.j) "
           "ORDER BY s.d NULLS FIRST, s.j) WHERE ROWNUM <= 4"
        << "|a|2/|b|1/|-|3/10|a|1" << QString() << QString();
    QTest::newRow("order by an expression of the keys")
        << QStringList() << "SELECT s.j, SUM(s.d) FROM g s GROUP BY ROLLUP (s.j) ORDER BY LOWER(s.j) DESC"
        << "|40/b|10/a|30" << QString() << QString();
    QTest::newRow("order by a heading and a qualified key")
        << QStringList() << "SELECT s.j, SUM(s.d) total FROM g s GROUP BY ROLLUP (s.j) ORDER BY total, s.j"
        << "b|10/a|30/|40" << QString() << QString();
    QTest::newRow("order by a column that is no key")
        << QStringList() << "SELECT SUM(s.d) FROM g s GROUP BY ROLLUP (s.j) ORDER BY s.d"
        << "ORA-00979" << QString() << QString();
    QTest::newRow("order by a key not selected after DISTINCT")
        << QStringList() << "SELECT DISTINCT SUM(s.d) FROM g s GROUP BY ROLLUP (s.j) ORDER BY s.j"
        << "ORA-01791" << QString() << QString();
    QTest::newRow("grand total still checks the select list")
        << QStringList() << "SELECT j FROM g GROUP BY GROUPING SETS (())"
        << "ORA-00979" << QString() << QString();

    // a scalar subquery of more than one row is ORA-01427 wherever it stands
    QTest::newRow("scalar subquery in the select list")
        << QStringList() << "SELECT (SELECT d FROM g) FROM dual"
        << "ORA-01427" << QString() << QString();
    QTest::newRow("scalar subquery in WHERE")
        << QStringList() << "SELECT 1 FROM dual WHERE 10 = (SELECT d FROM g)"
        << "ORA-01427" << QString() << QString();
    QTest::newRow("row subquery in WHERE")
        << QStringList() << "SELECT 1 FROM dual WHERE (10, 'a') = (SELECT d, j FROM g)"
        << "ORA-01427" << QString() << QString();
    QTest::newRow("scalar subquery of a compound query")
        << QStringList() << "SELECT (SELECT 1 FROM dual UNION ALL SELECT 2 FROM dual) FROM dual"
        << "ORA-01427" << QString() << QString();
    QTest::newRow("scalar subquery in UPDATE SET")
        << QStringList{"CREATE TABLE s1 (v NUMBER, w VARCHAR2(5))", "INSERT INTO s1 VALUES (1, 'z')"}
        << "UPDATE s1 SET v = (SELECT d FROM g)"
        << "ORA-01427"
        << "SELECT v, w FROM s1"
        << "1|z";
    QTest::newRow("row subquery in UPDATE SET")
        << QStringList{"CREATE TABLE s2 (v NUMBER, w VARCHAR2(5))", "INSERT INTO s2 VALUES (1, 'z')"}
        << "UPDATE s2 SET (v, w) = (SELECT d, j FROM g)"
        << "ORA-01427"
        << "SELECT v, w FROM s2"
        << "1|z";
    QTest::newRow("scalar subquery in INSERT VALUES")
        << QStringList{"CREATE TABLE s3 (v NUMBER)"} << "INSERT INTO s3 VALUES ((SELECT d FROM g))"
        << "ORA-01427"
        << "SELECT COUNT(*) FROM s3"
        << "0";
    QTest::newRow("one row is its value")
        << QStringList() << "SELECT (SELECT j FROM g WHERE d = 20) FROM dual"
        << "a" << QString() << QString();
    QTest::newRow("no row is NULL") << QStringList()
                                    << "SELECT NVL((SELECT j FROM g WHERE d = 99), 'none') FROM dual"
                                    << "none" << QString() << QString();
    QTest::newRow("correlated, one row each")
        << QStringList() << "SELECT a.j, (SELECT MAX(b.d) FROM g b WHERE b.j = a.j) FROM g a ORDER BY 1, 2"
        << "a|20/a|20/b|10" << QString() << QString();
    QTest::newRow("correlated, two rows for one")
        << QStringList() << "SELECT a.d, (SELECT b.j FROM g b WHERE b.d = a.d) FROM g a"
        << "ORA-01427" << QString() << QString();
    QTest::newRow("UPDATE SET from one row each")
        << QStringList{"CREATE TABLE s4 (d NUMBER, j VARCHAR2(5))", "INSERT INTO s4 VALUES (20, NULL)",
                       "INSERT INTO s4 VALUES (30, NULL)"}
        << "UPDATE s4 SET j = (SELECT g.j FROM g WHERE g.d = s4.d)"
        << ""
        << "SELECT d, j FROM s4 ORDER BY d"
        << "20|a/30|";

    // MERGE: one target row from two source rows is ORA-30926, and nothing changes
    QTest::newRow("merge from duplicate source rows")
        << QStringList{"CREATE TABLE m1 (id NUMBER, v VARCHAR2(5))", "INSERT INTO m1 VALUES (1, 'old')",
                       "INSERT INTO m1 VALUES (2, 'old')"}
        << "MERGE INTO m1 t USING (SELECT 1 id, 'x' v FROM dual UNION ALL SELECT 1, 'y' FROM dual) s "
           "ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.v = s.v WHEN NOT MATCHED THEN INSERT VALUES "
           "(s.id, s.v)"
        << "ORA-30926"
        << "SELECT id, v FROM m1 ORDER BY id"
        << "1|old/2|old";
    QTest::newRow("merge from a table with duplicates")
        << QStringList{"CREATE TABLE m2 (d NUMBER, j VARCHAR2(5))", "INSERT INTO m2 VALUES (10, 'old')"}
        << "MERGE INTO m2 t USING g s ON (t.d = s.d) WHEN MATCHED THEN UPDATE SET t.j = s.j"
        << "ORA-30926"
        << "SELECT d, j FROM m2"
        << "10|old";
    QTest::newRow("merge from one source row per target")
        << QStringList{"CREATE TABLE m3 (d NUMBER, j VARCHAR2(5))", "INSERT INTO m3 VALUES (20, 'old')"}
        << "MERGE INTO m3 t USING g s ON (t.d = s.d) WHEN MATCHED THEN UPDATE SET t.j = s.j "
           "WHEN NOT MATCHED THEN INSERT VALUES (s.d, s.j)"
        << ""
        << "SELECT d, j FROM m3 ORDER BY d, j"
        << "10|a/10|b/20|a";

    // TIMESTAMP(n) keeps n fractional digits, rounded
    const QString ts = QStringLiteral("SELECT TO_CHAR(t, 'YYYY-MM-DD HH24:MI:SS.FF9') FROM %1");
    QTest::newRow("timestamp(0) rounds up") << QStringList{"CREATE TABLE t0 (t TIMESTAMP(0))"}
                                            << "INSERT INTO t0 VALUES (TIMESTAMP '2020-05-06 13:20:22.7')"
                                            << "" << ts.arg("t0") << "2020-05-06 13:20:23.000000000";
    QTest::newRow("timestamp(2) rounds half up")
        << QStringList{"CREATE TABLE t2 (t TIMESTAMP(2))"}
        << "INSERT INTO t2 VALUES (TO_TIMESTAMP('2020-05-06 13:20:22.125', 'YYYY-MM-DD HH24:MI:SS.FF'))"
        << "" << ts.arg("t2") << "2020-05-06 13:20:22.130000000";
    QTest::newRow("timestamp(3) carries into the next year")
        << QStringList{"CREATE TABLE t3 (t TIMESTAMP(3))"}
        << "INSERT INTO t3 VALUES (TIMESTAMP '2020-12-31 23:59:59.9996')"
        << "" << ts.arg("t3") << "2021-01-01 00:00:00.000000000";
    QTest::newRow("timestamp(0) on update")
        << QStringList{"CREATE TABLE t4 (t TIMESTAMP(0))", "INSERT INTO t4 VALUES (NULL)"}
        << "UPDATE t4 SET t = TIMESTAMP '2020-05-06 13:20:22.4'"
        << "" << ts.arg("t4") << "2020-05-06 13:20:22.000000000";
    QTest::newRow("timestamp keeps six digits by default")
        << QStringList{"CREATE TABLE t6 (t TIMESTAMP)"}
        << "INSERT INTO t6 VALUES (TIMESTAMP '2020-05-06 13:20:22.1234565')"
        << "" << ts.arg("t6") << "2020-05-06 13:20:22.123457000";

    // keys are checked at the end of the statement
    QTest::newRow("primary key shifted by one")
        << QStringList{"CREATE TABLE k1 (id NUMBER PRIMARY KEY)", "INSERT INTO k1 VALUES (1)",
                       "INSERT INTO k1 VALUES (2)", "INSERT INTO k1 VALUES (3)"}
        << "UPDATE k1 SET id = id + 1"
        << ""
        << "SELECT id FROM k1 ORDER BY id"
        << "2/3/4";
    QTest::newRow("unique values swapped")
        << QStringList{"CREATE TABLE k2 (id NUMBER, code VARCHAR2(1) CONSTRAINT k2_code UNIQUE)",
                       "INSERT INTO k2 VALUES (1, 'a')", "INSERT INTO k2 VALUES (2, 'b')"}
        << "UPDATE k2 SET code = CASE code WHEN 'a' THEN 'b' ELSE 'a' END"
        << ""
        << "SELECT id, code FROM k2 ORDER BY id"
        << "1|b/2|a";
    QTest::newRow("duplicate at the end is still ORA-00001")
        << QStringList{"CREATE TABLE k3 (id NUMBER CONSTRAINT k3_pk PRIMARY KEY)",
                       "INSERT INTO k3 VALUES (1)", "INSERT INTO k3 VALUES (2)"}
        << "UPDATE k3 SET id = id * 0 + 5"
        << "ORA-00001"
        << "SELECT id FROM k3 ORDER BY id"
        << "1/2";
    QTest::newRow("whole self-referencing table deleted")
        << QStringList{"CREATE TABLE k4 (id NUMBER PRIMARY KEY, mgr NUMBER REFERENCES k4)",
                       "INSERT INTO k4 VALUES (1, NULL)", "INSERT INTO k4 VALUES (2, 1)",
                       "INSERT INTO k4 VALUES (3, 2)"}
        << "DELETE FROM k4"
        << ""
        << "SELECT COUNT(*) FROM k4"
        << "0";
    QTest::newRow("parent deleted without its children")
        << QStringList{"CREATE TABLE k5 (id NUMBER PRIMARY KEY, mgr NUMBER CONSTRAINT k5_mgr REFERENCES k5)",
                       "INSERT INTO k5 VALUES (1, NULL)", "INSERT INTO k5 VALUES (2, 1)"}
        << "DELETE FROM k5 WHERE id = 1"
        << "ORA-02292"
        << "SELECT COUNT(*) FROM k5"
        << "2";
    QTest::newRow("row that is its own parent")
        << QStringList{"CREATE TABLE k6 (id NUMBER PRIMARY KEY, mgr NUMBER REFERENCES k6)"}
        << "INSERT INTO k6 VALUES (1, 1)"
        << ""
        << "SELECT id, mgr FROM k6"
        << "1|1";
    QTest::newRow("children inserted before their parents")
        << QStringList{"CREATE TABLE k7 (id NUMBER PRIMARY KEY, mgr NUMBER REFERENCES k7)"}
        << "INSERT INTO k7 SELECT 2, 1 FROM dual UNION ALL SELECT 1, NULL FROM dual"
        << ""
        << "SELECT id, mgr FROM k7 ORDER BY id"
        << "1|/2|1";
    QTest::newRow("parent key missing at the end")
        << QStringList{"CREATE TABLE k8p (id NUMBER PRIMARY KEY)",
                       "CREATE TABLE k8 (id NUMBER, p NUMBER CONSTRAINT k8_p REFERENCES k8p)",
                       "INSERT INTO k8p VALUES (1)"}
        << "INSERT INTO k8 SELECT 1, 1 FROM dual UNION ALL SELECT 2, 2 FROM dual"
        << "ORA-02291"
        << "SELECT COUNT(*) FROM k8"
        << "0";
    QTest::newRow("parent and children renumbered together")
        << QStringList{"CREATE TABLE k9 (id NUMBER PRIMARY KEY, mgr NUMBER REFERENCES k9)",
                       "INSERT INTO k9 VALUES (1, NULL)", "INSERT INTO k9 VALUES (2, 1)"}
        << "UPDATE k9 SET id = id + 10, mgr = mgr + 10"
        << ""
        << "SELECT id, mgr FROM k9 ORDER BY id"
        << "11|/12|11";
    QTest::newRow("parent key changed under its children")
        << QStringList{"CREATE TABLE k10p (id NUMBER PRIMARY KEY)",
                       "CREATE TABLE k10 (p NUMBER CONSTRAINT k10_p REFERENCES k10p)",
                       "INSERT INTO k10p VALUES (1)", "INSERT INTO k10 VALUES (1)"}
        << "UPDATE k10p SET id = 2"
        << "ORA-02292"
        << "SELECT id FROM k10p"
        << "1";
}

void TestEngineOracleAnswers::answers()
{
    enginetest::checkCase(*m_s);
    m_s->execute(QStringLiteral("ROLLBACK"));
}

// MERGE reports the rows it updated and inserted; a row updated and then deleted by DELETE WHERE
// counts once, and its deletion is not counted again.
void TestEngineOracleAnswers::mergeRowCount_data()
{
    QTest::addColumn<QString>("merge");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<QString>("left");

    const QString head =
        QStringLiteral("MERGE INTO mc t USING (SELECT LEVEL id FROM dual CONNECT BY LEVEL <= 4) s "
                       "ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.v = t.v + 4 ");
    QTest::newRow("update and delete") << head + "DELETE WHERE t.v > 8" << qint64(3) << "1|5";
    QTest::newRow("update where and delete")
        << head + "WHERE t.v < 9 DELETE WHERE t.v > 8" << qint64(2) << "1|5/3|9";
    QTest::newRow("update, delete and insert")
        << head + "DELETE WHERE t.v > 8 WHEN NOT MATCHED THEN INSERT VALUES (s.id, 0)" << qint64(4)
        << "1|5/4|0";
}

void TestEngineOracleAnswers::mergeRowCount()
{
    QFETCH(QString, merge);
    QFETCH(qint64, rows);
    QFETCH(QString, left);
    Session &s = *m_s;
    enginetest::run(s, {QStringLiteral("CREATE TABLE mc (id NUMBER, v NUMBER)"),
                        QStringLiteral("INSERT INTO mc VALUES (1, 1)"),
                        QStringLiteral("INSERT INTO mc VALUES (2, 5)"),
                        QStringLiteral("INSERT INTO mc VALUES (3, 9)")});
    const qint64 merged = s.execute(merge);
    const QString after = outcome(s, QStringLiteral("SELECT id, v FROM mc ORDER BY id"));
    s.execute(QStringLiteral("DROP TABLE mc PURGE"));
    QCOMPARE(merged, rows);
    QCOMPARE(after, left);
}

void TestEngineOracleAnswers::nextvalPerRow()
{
    Session &s = *m_s;
    enginetest::run(
        s, {QStringLiteral("CREATE SEQUENCE sq"), QStringLiteral("CREATE TABLE n1 (a NUMBER, b NUMBER)")});
    // every reference of one row, CURRVAL included, gives the row's one new value
    QCOMPARE(outcome(s, QStringLiteral("SELECT sq.NEXTVAL, sq.NEXTVAL FROM dual")), QStringLiteral("1|1"));
    QCOMPARE(outcome(s, QStringLiteral("SELECT sq.CURRVAL, sq.NEXTVAL FROM dual")), QStringLiteral("2|2"));
    QCOMPARE(outcome(s, QStringLiteral("SELECT sq.NEXTVAL, d, sq.NEXTVAL + 100 FROM g")),
             QStringLiteral("3|10|103/4|10|104/5|20|105"));
    // the same statement run again draws again
    for (const char *expected : {"6|6", "7|7"})
        QCOMPARE(outcome(s, QStringLiteral("SELECT sq.NEXTVAL, sq.CURRVAL FROM dual")),
                 QString::fromLatin1(expected));
    QCOMPARE(outcome(s, QStringLiteral("INSERT INTO n1 VALUES (sq.NEXTVAL, sq.NEXTVAL)")), QString());
    QCOMPARE(outcome(s, QStringLiteral("INSERT INTO n1 SELECT sq.NEXTVAL, sq.NEXTVAL FROM g")), QString());
    QCOMPARE(outcome(s, QStringLiteral("SELECT a, b FROM n1 ORDER BY a")),
             QStringLiteral("8|8/9|9/10|10/11|11"));
    QCOMPARE(outcome(s, QStringLiteral("UPDATE n1 SET a = sq.NEXTVAL, b = sq.NEXTVAL * 2")), QString());
    QCOMPARE(outcome(s, QStringLiteral("SELECT COUNT(*) FROM n1 WHERE b = a * 2")), QStringLiteral("4"));
    QCOMPARE(outcome(s, QStringLiteral("SELECT COUNT(DISTINCT a) FROM n1")), QStringLiteral("4"));

    // where Oracle does not allow a sequence
    const QStringList forbidden{
        QStringLiteral("SELECT DISTINCT sq.NEXTVAL FROM dual"),
        QStringLiteral("SELECT sq.NEXTVAL FROM g ORDER BY 1"),
        QStringLiteral("SELECT sq.NEXTVAL FROM g GROUP BY d"),
        QStringLiteral("SELECT sq.NEXTVAL FROM g GROUP BY ROLLUP(d)"),
        QStringLiteral("SELECT (SELECT sq.NEXTVAL FROM dual) FROM dual"),
        QStringLiteral("SELECT * FROM (SELECT sq.NEXTVAL FROM dual)"),
        QStringLiteral("SELECT sq.NEXTVAL FROM dual UNION ALL SELECT 1 FROM dual"),
        QStringLiteral("SELECT 1 FROM dual WHERE sq.NEXTVAL > 0"),
        QStringLiteral("UPDATE n1 SET a = 1 WHERE b = sq.CURRVAL"),
        QStringLiteral("INSERT INTO n1 SELECT sq.NEXTVAL, d FROM g ORDER BY d"),
        QStringLiteral("CREATE VIEW nv AS SELECT sq.NEXTVAL n FROM dual"),
        QStringLiteral("CREATE TABLE n2 (a NUMBER DEFAULT sq.NEXTVAL)"),
        QStringLiteral("CREATE TABLE n3 (a NUMBER CHECK (a > sq.CURRVAL))"),
    };
    for (const QString &sql : forbidden)
        QVERIFY2(outcome(s, sql) == QLatin1String("ORA-02287"), qPrintable(sql));
    // none of them drew a value
    QCOMPARE(outcome(s, QStringLiteral("SELECT sq.CURRVAL FROM dual")), QStringLiteral("15"));
    s.execute(QStringLiteral("ROLLBACK"));
}

void TestEngineOracleAnswers::limits_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    const auto literal = [](const QString &text) {
        return QStringLiteral("SELECT LENGTH('%1') FROM dual").arg(text);
    };
    QTest::newRow("literal of 4000 bytes") << literal(QString(4000, u'x')) << "4000";
    QTest::newRow("literal of 4001 bytes") << literal(QString(4001, u'x')) << "ORA-01704";
    // three bytes a character in AL32UTF8
    QTest::newRow("literal of 1333 wide characters") << literal(QString(1333, QChar(0x3042))) << "1333";
    QTest::newRow("literal of 1334 wide characters") << literal(QString(1334, QChar(0x3042))) << "ORA-01704";
    QTest::newRow("literal in INSERT")
        << QStringLiteral("INSERT INTO g (j) VALUES ('%1')").arg(QString(5000, u'y')) << "ORA-01704";
    const auto inList = [](int n) {
        QStringList items;
        for (int i = 1; i <= n; ++i)
            items << QString::number(i);
        return QStringLiteral("SELECT COUNT(*) FROM g WHERE d IN (%1)").arg(items.join(u','));
    };
    QTest::newRow("IN list of 1000") << inList(1000) << "3";
    QTest::newRow("IN list of 1001") << inList(1001) << "ORA-01795";
    QTest::newRow("NOT IN list of 1001")
        << inList(1001).replace(QStringLiteral(" IN "), QStringLiteral(" NOT IN ")) << "ORA-01795";
}

void TestEngineOracleAnswers::limits()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QCOMPARE(outcome(*m_s, statement), expected);
}

// A character function's VARCHAR2 result holds 4,000 bytes: RPAD and LPAD stop there, the
// others are refused before the text is made, and the session answers on. Of a LOB, a LOB.
void TestEngineOracleAnswers::characterResults_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    const QString tooLong = QStringLiteral("ORA-01489: result of string concatenation is too long");
    QTest::newRow("REPLACE of a REPLACE grown a thousandfold")
        << "LENGTH(REPLACE(REPLACE(RPAD('a', 4000, 'a'), 'a', RPAD('b', 4000, 'b')), 'b', RPAD('c', 4000, "
           "'c')))"
        << tooLong;
    QTest::newRow("REPLACE to 4,000 bytes") << "LENGTH(REPLACE(RPAD('a', 2000, 'a'), 'a', 'bb'))"
                                            << "4000";
    QTest::newRow("REPLACE to 4,002 bytes") << "LENGTH(REPLACE(RPAD('a', 2001, 'a'), 'a', 'bb'))" << tooLong;
    QTest::newRow("TRANSLATE to two bytes a character")
        << "LENGTHB(TRANSLATE(RPAD('a', 2001, 'a'), 'a', '\u00e9'))" << tooLong;
    QTest::newRow("REGEXP_REPLACE past 4,000 bytes")
        << "LENGTH(REGEXP_REPLACE(RPAD('a', 4000, 'a'), 'a', 'bb'))" << tooLong;
    QTest::newRow("RPAD stops at 4,000") << "LENGTH(RPAD('a', 5000, '*'))"
                                         << "4000";
    QTest::newRow("LPAD stops at 4,000, its text cut away")
        << "LENGTH(LPAD('abc', 5000, '*')) || SUBSTR(LPAD('abc', 4002, '*'), -3)"
        << "4000**a";
    // a wide character takes two columns and three bytes: the last whole one within 4,000 bytes
    QTest::newRow("RPAD of wide characters stops within 4,000 bytes")
        << "LENGTH(RPAD('x', 3000, '\u3042')) || '/' || LENGTHB(RPAD('x', 3000, '\u3042'))"
        << "1334/4000";
    QTest::newRow("REPLACE of a CLOB is a CLOB")
        << "LENGTH(REPLACE(TO_CLOB(RPAD('a', 4000, 'a')), 'a', 'bb'))"
        << "8000";
    QTest::newRow("RPAD of a CLOB is a CLOB") << "LENGTH(RPAD(TO_CLOB('a'), 5000, '*'))"
                                              << "5000";
    QTest::newRow("a CLOB's REPLACE concatenated")
        << "LENGTH(REPLACE(TO_CLOB('ab'), 'b', RPAD('c', 3000, 'c')) || RPAD('d', 3000, 'd'))"
        << "6001";
    QTest::newRow("REGEXP_REPLACE of a CLOB is a CLOB")
        << "LENGTH(REGEXP_REPLACE(TO_CLOB(RPAD('a', 4000, 'a')), 'a', 'bb'))"
        << "8000";
}

void TestEngineOracleAnswers::characterResults()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QString message;
    const QString got =
        enginetest::outcome(*m_s, QStringLiteral("SELECT %1 FROM dual").arg(expression), &message);
    QCOMPARE(got.startsWith(QLatin1String("ORA-")) ? message : got, expected);
    QCOMPARE(enginetest::outcome(*m_s, QStringLiteral("SELECT 'next' FROM dual")), QStringLiteral("next"));
}

void TestEngineOracleAnswers::largeStatements_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    auto chain = [](int n, const std::function<QString(int)> &op) {
        QString sql = QStringLiteral("SELECT 0 x FROM dual");
        for (int i = 1; i < n; ++i)
            sql += op(i) + QStringLiteral("SELECT %1 FROM dual").arg(i % 50);
        return QStringLiteral("SELECT COUNT(*), SUM(x) FROM (%1)").arg(sql);
    };
    // SQLite takes 500 members in a compound query
    QTest::newRow("10,000 UNION ALL branches")
        << chain(10000, [](int) { return QStringLiteral(" UNION ALL "); }) << "10000|245000";
    QTest::newRow("1,200 UNION branches")
        << chain(1200, [](int) { return QStringLiteral(" UNION "); }) << "50|1225";
    // operators of equal rank apply left to right: every third UNION removes the duplicates so far
    QTest::newRow("1,200 mixed branches") << chain(1200, [](int i) {
        return i % 3 ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
    }) << "52|1322";
    QTest::newRow("100,000 terms")
        << QStringLiteral("SELECT 1%1 FROM dual").arg(QStringLiteral("+1").repeated(99999)) << "100000";
    QTest::newRow("too many branches")
        << chain(40000, [](int) { return QStringLiteral(" UNION ALL "); }) << "ORA-03001";
    // Oracle takes any number of ORs and ANDs, and 1,000 elements in an IN list.
    const auto terms = [](int n, const char *form, const char *op) -> QString {
        QStringList t;
        for (int i = 1; i <= n; ++i)
            t << QString::fromLatin1(form).arg(i);
        return QStringLiteral("SELECT COUNT(*) FROM g WHERE ") + t.join(QLatin1StringView(op));
    };
    QTest::newRow("1,000 ORs") << terms(1000, "d = %1", " OR ") << "3";
    QTest::newRow("20,000 ORs") << terms(20000, "d = %1", " OR ") << "3";
    QTest::newRow("1,000 ANDs") << terms(1000, "d <> -%1", " AND ") << "3";
    QTest::newRow("5,000 ORs of ANDs") << terms(5000, "d >= %1 AND d <= %1", " OR ") << "3";
    // SQLite takes a WHERE apart into its terms and, pushing them into a subquery (DUAL, a view)
    // or moving HAVING into WHERE, chains them again one upon another.
    QTest::newRow("3,000 ANDs on DUAL")
        << terms(3000, "%1 = %1", " AND ").replace(QStringLiteral("FROM g"), QStringLiteral("FROM dual"))
        << "1";
    QTest::newRow("20,000 ANDs on an inline view")
        << terms(20000, "d <> -%1", " AND ")
               .replace(QStringLiteral("FROM g"), QStringLiteral("FROM (SELECT d FROM g WHERE d > 0)"))
        << "3";
    QTest::newRow("3,000 ANDs in HAVING")
        << terms(3000, "%1 = %1", " AND ")
               .replace(QStringLiteral("COUNT(*) FROM g WHERE"), QStringLiteral("SUM(d) FROM g HAVING"))
        << "40";
    QTest::newRow("3,000 ANDs in an UPDATE")
        << terms(3000, "d <> -%1", " AND ")
               .replace(QStringLiteral("SELECT COUNT(*) FROM g"), QStringLiteral("UPDATE g SET d = d"))
        << "";
    // a NULL far down the chain still makes it NULL, which NOT keeps NULL
    QTest::newRow("NOT of 1,000 ANDs ending in NULL")
        << terms(1000, "d = d", " AND ")
               .replace(QStringLiteral("WHERE "), QStringLiteral("WHERE NOT ("))
               .append(QStringLiteral(" AND d = NULL)"))
        << "0";
    QTest::newRow("1,000 ORs in a CASE")
        << terms(1000, "d = %1", " OR ")
               .replace(QStringLiteral("COUNT(*) FROM g WHERE "), QStringLiteral("SUM(CASE WHEN "))
               .append(QStringLiteral(" THEN 1 END) FROM g"))
        << "3";
    QTest::newRow("IN list of 1,000 pairs")
        << terms(1000, "(%1, %1)", ", ")
                   .replace(QStringLiteral("WHERE "), QStringLiteral("WHERE (d, d) IN (")) +
               u')'
        << "3";
    QTest::newRow("IN list of 1,000 texts")
        << terms(1000, "'%1'", ", ")
                   .replace(QStringLiteral("WHERE "), QStringLiteral("WHERE TO_CHAR(d) IN (")) +
               u')'
        << "3";
    // Calls nest as deep as the parser's guard lets them (SQLite's own parser stops near 32).
    const auto nested = [](int n, const char *open, const QString &inner, const char *close) -> QString {
        return QString::fromLatin1(open).repeated(n) + inner + QString::fromLatin1(close).repeated(n);
    };
    QTest::newRow("32 nested UPPERs")
        << QStringLiteral("SELECT %1 FROM dual").arg(nested(32, "UPPER(", QStringLiteral("'x'"), ")")) << "X";
    QTest::newRow("110 nested calls of a column")
        << QStringLiteral("SELECT %1 FROM g ORDER BY d, j")
               .arg(nested(55, "LOWER(UPPER(", QStringLiteral("j"), "))"))
        << "a/b/a";
    QTest::newRow("30 REPLACEs cleaning a column")
        << QStringLiteral("SELECT %1 FROM g WHERE d = 20")
               .arg(nested(30, "REPLACE(", QStringLiteral("j || '-x' || d"), ", 'x', 'y')"))
        << "a-y20";
    QTest::newRow("nested calls reading a column, a bind-free subquery and an aggregate at each end")
        << QStringLiteral("SELECT %1 || %2 FROM g GROUP BY j ORDER BY j")
               .arg(nested(40, "NVL(SUBSTR(", QStringLiteral("MAX(d) || j"), ", 1), '-')"),
                    nested(20, "TRIM(", QStringLiteral("(SELECT COUNT(*) FROM g_empty)"), ")"))
        << "20a0/10b0";
    QTest::newRow("nested CASE and CAST")
        << QStringLiteral("SELECT %1 FROM g WHERE d = 20 AND j = 'a'")
               .arg(nested(40, "CAST(CASE WHEN d > 0 THEN ", QStringLiteral("d + 1"), " END AS NUMBER)"))
        << "21";
    QTest::newRow("past the parser's guard")
        << QStringLiteral("SELECT %1 FROM dual").arg(nested(130, "UPPER(", QStringLiteral("'x'"), ")"))
        << "ORA-03001";
    QTest::newRow("an error deep inside")
        << QStringLiteral("SELECT %1 FROM dual")
               .arg(nested(40, "ABS(", QStringLiteral("TO_NUMBER('x')"), ")"))
        << "ORA-01722";
    // Subqueries nested past what SQLite parses keep Oracle's error for too many of them.
    QTest::newRow("subqueries nested 20 deep")
        << QStringLiteral("SELECT %1 FROM dual")
               .arg(nested(20, "(SELECT ", QStringLiteral("1"), " FROM dual)"))
        << "ORA-01778";
}

// Statements far beyond what users type still answer, or answer an Oracle error.
void TestEngineOracleAnswers::largeStatements()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QCOMPARE(outcome(*m_s, statement), expected);
}

QTEST_GUILESS_MAIN(TestEngineOracleAnswers)
#include "tst_engine_oracle_answers.moc"
