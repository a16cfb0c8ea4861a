// Statements whose answer SQLite alone gets wrong, against a real database, with Oracle's
// answer: grouping sets without aggregates, scalar subqueries of several rows, MERGE from
// duplicate source rows, NEXTVAL in a row, TIMESTAMP(n) precision, keys checked at the end of
// a statement, Oracle's limits on literals and lists, NUMBERs past what a double holds wherever
// values are ordered or matched, and unique keys of several columns with NULLs.

#include "EngineTestSupport.h"
#include "OnDatabaseFile.h"
#include "TestHome.h"

#include "engine/Engine.h"
#include "engine/functions/Functions.h"
#include "engine/security/PasswordHash.h"

#include <QRegularExpression>
#include <QtTest>

#include <sqlite3.h>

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
    void numberOrder_data();
    void numberOrder();
    void nullableKeys_data();
    void nullableKeys();
    void keyViolationNames_data();
    void keyViolationNames();
    void keysOfAnEarlierRelease();
    void numberKeyIndexes();
    void testerFindings_data();
    void testerFindings();
    void identityFindings_data();
    void identityFindings();
    void seventhSet_data();
    void seventhSet();
    void eighthSet_data();
    void eighthSet();
    void outerColumnsOfGroups_data();
    void outerColumnsOfGroups();
    void viewShapeFixedAtCreation_data();
    void viewShapeFixedAtCreation();
    void viewsOfAnEarlierRelease();
    void ninthSetInputAndBuiltins_data();
    void ninthSetInputAndBuiltins();
    void applicationContexts_data();
    void applicationContexts();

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
                           QStringLiteral("CREATE TABLE rj1 (c1 VARCHAR2(5), c2 NUMBER)"),
                           QStringLiteral("CREATE TABLE rj2 (id NUMBER(10) PRIMARY KEY, c2 NUMBER)"),
                           QStringLiteral("CREATE INDEX rj1_c2 ON rj1 (c2 DESC)"),
                           QStringLiteral("CREATE INDEX rj2_c2 ON rj2 (c2)"),
                           QStringLiteral("INSERT INTO rj1 VALUES ('a', -2)"),
                           QStringLiteral("INSERT INTO rj1 VALUES ('b', 7)"),
                           QStringLiteral("INSERT INTO rj2 VALUES (4, 4)"), QStringLiteral("COMMIT")});
    // NUMBERs of few digits, of more than a double holds, and integers past 2^63, with two
    // pairs of equal values reached two ways; indexed, so MIN and MAX could read the index
    const char *const numbers[][3] = {
        {"1", "1", "5"},
        {"2", "1", "0.9"},
        {"3", "1", "1/3"},
        {"4", "2", "123456789012345678901"},
        {"5", "2", "99999999999999999999"},
        {"6", "2", "9223372036854775807"},
        {"7", "3", "9223372036854775808"},
        {"8", "3", "9223372036854775807 + 1"},
        {"9", "3", "9223372036854775809"},
        {"10", "4", "-123456789012345678901"},
        {"11", "4", "-0.5"},
        {"12", "4", "NULL"},
        {"13", "5", "1E20"},
        {"14", "5", "10 * 10000000000000000000"},
        {"15", "5", "20/3"},
    };
    enginetest::run(*m_s, {QStringLiteral("CREATE TABLE nums (id NUMBER, g NUMBER, x NUMBER)"),
                           QStringLiteral("CREATE INDEX nums_x ON nums (x)")});
    for (const auto &n : numbers)
        m_s->execute(QStringLiteral("INSERT INTO nums VALUES (%1, %2, %3)")
                         .arg(QLatin1String(n[0]), QLatin1String(n[1]), QLatin1String(n[2])));
    // the same numbers and more (0 and -0, 1E-130, 9.99E125, a fraction written two ways) in
    // columns no index serves, beside NUMBER(10), NUMBER(5,2) and BINARY_DOUBLE columns: their
    // joins compare the values alone
    enginetest::run(
        *m_s,
        {QStringLiteral("CREATE TABLE nums_bare AS SELECT * FROM nums"),
         QStringLiteral("CREATE TABLE ja (id NUMBER(3), x NUMBER)"),
         QStringLiteral("CREATE TABLE jb (id NUMBER(3), y NUMBER, n10 NUMBER(10), n52 NUMBER(5,2), "
                        "bd BINARY_DOUBLE)"),
         QStringLiteral("INSERT INTO ja SELECT LEVEL, DECODE(LEVEL, 1, 0, 2, -0, 3, 0.5, 4, 1, 5, 1/3, 6, "
                        "123456789012345678901, 7, 9223372036854775807 + 1, 8, 1E-130, 9, 9.99E125, "
                        "10, NULL, 11, 1E20, 12, 2.50, -7) FROM dual CONNECT BY LEVEL <= 13"),
         QStringLiteral("INSERT INTO jb VALUES (1, -0, 0, 0, 0)"),
         QStringLiteral("INSERT INTO jb VALUES (2, 0.50, 1, 0.5, 0.5)"),
         QStringLiteral("INSERT INTO jb VALUES (3, 1.0, -7, 2.5, 2.5)"),
         QStringLiteral("INSERT INTO jb VALUES (4, 2/6, NULL, 1, 1)"),
         QStringLiteral("INSERT INTO jb VALUES (5, 123456789012345678901.0, 9999999999, -7, -7)"),
         QStringLiteral("INSERT INTO jb VALUES (6, 9223372036854775808, 0, NULL, 1E20)"),
         QStringLiteral("INSERT INTO jb VALUES (7, 1E-130, 1, 0.33, 0.1)"),
         QStringLiteral("INSERT INTO jb VALUES (8, 99.9E124, 5, 1.5, NULL)"),
         QStringLiteral("INSERT INTO jb VALUES (9, NULL, 2, 0.1, 1/3)"),
         QStringLiteral("INSERT INTO jb VALUES (10, 10 * 10000000000000000000, 3, 0, 123456789012345678901)"),
         QStringLiteral("INSERT INTO jb VALUES (11, 2.5, 4, 2.5, 9223372036854775808)"),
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
    QTest::newRow("a constant key is NULL where its set leaves it out")
        << QStringList()
        << "SELECT 'k', j, GROUPING('k'), COUNT(*) FROM g GROUP BY GROUPING SETS (('k'), (j)) ORDER BY 3, 2"
        << "k||0|3/|a|1|2/|b|1|1" << QString() << QString();
    QTest::newRow("a negated key is NULL where the rollup leaves it out")
        << QStringList() << "SELECT -d, GROUPING(-d), COUNT(*) FROM g GROUP BY ROLLUP(-d) ORDER BY 2, 1"
        << "-20|0|1/-10|0|2/|1|3" << QString() << QString();
    QTest::newRow("a key grouped keeps its value where a key in it is left out")
        << QStringList()
        << "SELECT CASE WHEN d > 10 THEN 'x' END k, d, GROUPING(d), COUNT(*) FROM g "
           "GROUP BY ROLLUP(CASE WHEN d > 10 THEN 'x' END, d) ORDER BY 1, 3, 2"
        << "x|20|0|1/x||1|1/|10|0|2/||1|2/||1|3" << QString() << QString();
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
    // the members of a row meet those of the subquery's row in their dominant types, NULL unknown
    QTest::newRow("row against a subquery's row of texts")
        << QStringList() << "SELECT d, j FROM g WHERE (d, j) = (SELECT '10', 'a' FROM dual)"
        << "10|a" << QString() << QString();
    QTest::newRow("row unequal to a subquery's row of texts")
        << QStringList() << "SELECT d, j FROM g WHERE (d, j) <> (SELECT '10', 'a' FROM dual) ORDER BY d, j"
        << "10|b/20|a" << QString() << QString();
    QTest::newRow("row against a subquery's row of a date's text")
        << QStringList()
        << "SELECT COUNT(*) FROM dual WHERE (DATE '2020-01-03', 1) = (SELECT TO_CHAR(DATE '2020-01-03'), '1' "
           "FROM dual)"
        << "1" << QString() << QString();
    // a CHAR member meets a text literal blank-padded, in a row of a list as one compared alone
    QTest::newRow("row of a CHAR column against literals")
        << QStringList{"CREATE TABLE rc1 (c CHAR(5), v VARCHAR2(5), n NUMBER)",
                       "INSERT INTO rc1 VALUES ('ab', 'ab', 1)"}
        << "SELECT (SELECT COUNT(*) FROM rc1 WHERE (c, n) = ('ab', 1)) || (SELECT COUNT(*) FROM rc1 WHERE "
           "(c, n) "
           "<> ('ab', 1)) || (SELECT COUNT(*) FROM rc1 WHERE (n, c) = ('1', 'ab')) FROM dual"
        << "101" << QString() << QString();
    QTest::newRow("row of a CHAR column in a list of rows")
        << QStringList{"CREATE TABLE rc2 (c CHAR(5), v VARCHAR2(5), n NUMBER)",
                       "INSERT INTO rc2 VALUES ('ab', 'ab', 1)"}
        << "SELECT (SELECT COUNT(*) FROM rc2 WHERE (c, n) IN (('ab', 1))) || (SELECT COUNT(*) FROM rc2 WHERE "
           "(c, n) "
           "NOT IN (('zz', 2), ('ab', 1))) || (SELECT COUNT(*) FROM rc2 WHERE (v, n) IN (('ab ', 1))) FROM "
           "dual"
        << "100" << QString() << QString();
    // the CHAR column meets the VARCHAR2 one unpadded and the literal padded, row by row
    QTest::newRow("rows of a list meeting a CHAR column apart")
        << QStringList{"CREATE TABLE rc3 (c CHAR(5), v VARCHAR2(5), n NUMBER)",
                       "INSERT INTO rc3 VALUES ('ab', 'ab', 1)"}
        << "SELECT (SELECT COUNT(*) FROM rc3 WHERE (c, n) IN ((v, 1), ('ab', 1))) || (SELECT COUNT(*) FROM "
           "rc3 "
           "WHERE (c, n) NOT IN ((v, 1), ('zz', 1))) || (SELECT COUNT(*) FROM rc3 WHERE (c, n) IN ((v, 1), "
           "('zz', NULL))) || (SELECT COUNT(*) FROM rc3 WHERE (c, n) NOT IN ((v, 1), ('ab', NULL))) FROM dual"
        << "1100" << QString() << QString();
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

    // A group function belongs to the query block it is written in, also where its arguments
    // read only an outer query's columns: one value per outer row, never one outer row
    // a plain NUMBER column's index is over its key; a right or full join that finds its rows by
    // it lost the rows without a match once WHERE read the same table (rj1, rj2: initTestCase)
    QTest::newRow("a right join on a NUMBER column's key, WHERE on its table")
        << QStringList()
        << "SELECT b.c1 FROM rj2 a RIGHT OUTER JOIN rj1 b ON a.id = b.c2 WHERE NOT (b.c2 > 1)"
        << "a" << QString() << QString();
    QTest::newRow("a right join on two NUMBER columns' keys, WHERE on its table")
        << QStringList() << "SELECT b.c1 FROM rj2 a RIGHT JOIN rj1 b ON a.c2 = b.c2 WHERE b.c2 < 1"
        << "a" << QString() << QString();
    QTest::newRow("a full join on a NUMBER column's key, WHERE on its table")
        << QStringList() << "SELECT b.c1 FROM rj2 a FULL JOIN rj1 b ON a.id = b.c2 WHERE b.c2 < 1"
        << "a" << QString() << QString();
    QTest::newRow("a right join of a join on a NUMBER column's key")
        << QStringList()
        << "SELECT b.c1 FROM rj2 a RIGHT JOIN (rj1 b JOIN rj1 c ON c.c2 = b.c2) ON a.id = b.c2 WHERE b.c2 < 1"
        << "a" << QString() << QString();
    // SQLite's own RIGHT JOIN kept a row its WHERE refuses, and lost one through a function-based
    // index of the preserved table
    QTest::newRow("a right join filtered by numbers of its preserved table")
        << QStringList{"CREATE TABLE rk0 (id NUMBER(10) PRIMARY KEY, c1 VARCHAR2(20) NOT NULL)",
                       "CREATE TABLE rk1 (c0 NUMBER, c1 NUMBER(38), c2 VARCHAR2(10), c4 NVARCHAR2(10))",
                       "INSERT INTO rk0 VALUES (8, 'null')",
                       "INSERT INTO rk1 VALUES (12, 9, NULL, ' a')",
                       "INSERT INTO rk1 VALUES (100, 10000000000, 'a', 'a_b')",
                       "CREATE INDEX rk1_i ON rk1 (c1, c2 DESC)"}
        << "SELECT a.c0, COUNT(b.c1), COUNT(*) FROM rk0 b RIGHT JOIN rk1 a ON b.c1 = a.c4 AND b.id >= a.c1 "
           "WHERE a.c0 >= a.c1 GROUP BY a.c0"
        << "12|0|1" << QString() << QString();
    QTest::newRow("a right join through a function-based index of its preserved table")
        << QStringList{"CREATE TABLE rf1 (c1 VARCHAR2(5), c2 NUMBER(5))",
                       "CREATE TABLE rf2 (id NUMBER(10) PRIMARY KEY)",
                       "INSERT INTO rf1 VALUES ('a', -2)",
                       "INSERT INTO rf1 VALUES ('b', 7)",
                       "INSERT INTO rf2 VALUES (4)",
                       "CREATE INDEX rf1_abs ON rf1 (ABS(c2))"}
        << "SELECT b.c1 FROM rf2 a RIGHT JOIN rf1 b ON ABS(a.id) = ABS(b.c2) WHERE ABS(b.c2) < 3"
        << "a" << QString() << QString();
    QTest::newRow("a right join of a join, the columns in the order written")
        << QStringList()
        << "SELECT * FROM rf2 a RIGHT JOIN (rf1 b JOIN rf1 c ON c.c2 = b.c2) ON a.id = b.c2 "
           "WHERE b.c2 < 0"
        << "|a|-2|a|-2" << QString() << QString();
    QTest::newRow("group function of outer columns in the select list")
        << QStringList() << "SELECT (SELECT MAX(g.d) FROM dual) FROM g ORDER BY 1"
        << "10/10/20" << QString() << QString();
    QTest::newRow("group function of outer columns over the subquery's rows")
        << QStringList() << "SELECT g.j, (SELECT COUNT(g.d) FROM g b WHERE b.j = 'a') FROM g ORDER BY 1"
        << "a|2/a|2/b|2" << QString() << QString();
    QTest::newRow("group function of outer columns beside the subquery's own")
        << QStringList() << "SELECT (SELECT SUM(b.d * g.d) FROM g b WHERE b.j = 'b') FROM g ORDER BY 1"
        << "100/100/200" << QString() << QString();
    QTest::newRow("group function of outer columns in a subquery of WHERE")
        << QStringList() << "SELECT j FROM g WHERE d = (SELECT MAX(g.d) FROM dual) ORDER BY j"
        << "a/a/b" << QString() << QString();
    QTest::newRow("group function of outer columns in a subquery's HAVING")
        << QStringList() << "SELECT d, j FROM g WHERE EXISTS (SELECT 1 FROM dual HAVING MAX(g.d) > 15)"
        << "20|a" << QString() << QString();
    QTest::newRow("group function of outer columns in a grouped subquery")
        << QStringList()
        << "SELECT j, (SELECT SUM(g.d) FROM g b WHERE b.j = g.j GROUP BY b.j) FROM g ORDER BY 1, 2"
        << "a|20/a|40/b|10" << QString() << QString();
    QTest::newRow("group function of outer columns in a rollup's HAVING")
        << QStringList()
        << "SELECT (SELECT MAX(d) FROM g b GROUP BY ROLLUP(b.j) HAVING MAX(g.d) > 15 AND b.j IS NULL) "
           "FROM g ORDER BY 1"
        << "20//" << QString() << QString();
    QTest::newRow("group function of grouped outer columns")
        << QStringList() << "SELECT d, (SELECT COUNT(g.d) FROM dual) FROM g GROUP BY d ORDER BY d"
        << "10|1/20|1" << QString() << QString();
    QTest::newRow("group function of outer columns inside another subquery's")
        << QStringList() << "SELECT (SELECT MAX((SELECT MIN(g.d) FROM dual)) FROM dual) FROM g ORDER BY 1"
        << "10/10/20" << QString() << QString();
    QTest::newRow("group function of an inline view's columns")
        << QStringList() << "SELECT (SELECT MAX(x.d) FROM dual) FROM (SELECT d FROM g) x ORDER BY 1"
        << "10/10/20" << QString() << QString();
    QTest::newRow("group function of outer columns under ROWNUM")
        << QStringList() << "SELECT (SELECT MAX(g.d) FROM g b WHERE ROWNUM <= 1) FROM g ORDER BY 1"
        << "10/10/20" << QString() << QString();
    QTest::newRow("KEEP, LISTAGG and statistical group functions of outer columns")
        << QStringList()
        << "SELECT (SELECT MAX(g.j) KEEP (DENSE_RANK FIRST ORDER BY g.d) || "
           "LISTAGG(g.j, ',') WITHIN GROUP (ORDER BY g.j) || (VARIANCE(g.d) + MEDIAN(g.d)) FROM dual) "
           "FROM g ORDER BY 1"
        << "aa10/aa20/bb10" << QString() << QString();
    QTest::newRow("analytic function of outer columns")
        << QStringList() << "SELECT (SELECT MAX(g.d) OVER () FROM dual) FROM g ORDER BY 1"
        << "10/10/20" << QString() << QString();
    QTest::newRow("group function of outer columns in a view")
        << QStringList{"CREATE VIEW agv AS SELECT j, (SELECT MAX(g.d) FROM dual) m FROM g"}
        << "SELECT COUNT(*), SUM(m) FROM agv"
        << "3|40" << QString() << QString();
    QTest::newRow("group function of the target in UPDATE SET")
        << QStringList{"CREATE TABLE ag1 (v NUMBER, w VARCHAR2(5))", "INSERT INTO ag1 VALUES (1, 'x')",
                       "INSERT INTO ag1 VALUES (2, 'yy')"}
        << "UPDATE ag1 SET v = (SELECT MAX(ag1.v) * 10 FROM dual)"
        << ""
        << "SELECT v, w FROM ag1 ORDER BY v"
        << "10|x/20|yy";
    QTest::newRow("group function of a view's columns in UPDATE SET")
        << QStringList{"CREATE TABLE ag2 (v NUMBER, w VARCHAR2(5))", "INSERT INTO ag2 VALUES (10, 'x')",
                       "INSERT INTO ag2 VALUES (20, 'yy')",
                       "CREATE VIEW ag2v AS SELECT v vv, w ww FROM ag2 WHERE v > 10"}
        << "UPDATE ag2v SET ww = (SELECT SUBSTR(MAX(ww), 1, 1) || COUNT(vv) FROM dual)"
        << ""
        << "SELECT v, w FROM ag2 ORDER BY v"
        << "10|x/20|y1";
    QTest::newRow("group function of the target in DELETE WHERE")
        << QStringList{"CREATE TABLE ag3 (v NUMBER)", "INSERT INTO ag3 VALUES (1)",
                       "INSERT INTO ag3 VALUES (2)"}
        << "DELETE FROM ag3 WHERE v = (SELECT MIN(ag3.v) FROM dual)"
        << ""
        << "SELECT COUNT(*) FROM ag3"
        << "0";
    QTest::newRow("group function of the target in MERGE")
        << QStringList{"CREATE TABLE ag4 (id NUMBER, v NUMBER)", "INSERT INTO ag4 VALUES (1, 5)"}
        << "MERGE INTO ag4 t USING (SELECT 1 id FROM dual) s ON (t.id = s.id) "
           "WHEN MATCHED THEN UPDATE SET t.v = (SELECT MAX(t.v) + 1 FROM dual)"
        << ""
        << "SELECT id, v FROM ag4"
        << "1|6";
    QTest::newRow("group function of the target in static and dynamic PL/SQL")
        << QStringList{"CREATE TABLE ag5 (v NUMBER)", "INSERT INTO ag5 VALUES (6)"}
        << "BEGIN UPDATE ag5 SET v = (SELECT MAX(v) + 1 FROM dual); "
           "EXECUTE IMMEDIATE 'UPDATE ag5 SET v = (SELECT MAX(v) * 2 FROM dual)'; END;"
        << ""
        << "SELECT v FROM ag5"
        << "14";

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
    // and so do the zoned kinds, in the zone the value keeps (LOCAL: read in the session's zone)
    const QString tz = QStringLiteral("SELECT TO_CHAR(t, 'YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM') FROM %1");
    const QString ltz = QStringLiteral("SELECT TO_CHAR(t, 'MI:SS.FF9') FROM %1");
    // a column over rows keeps its digits: fewer fractional or leading digits are ORA-30082
    QTest::newRow("fewer fractional digits of a zoned column over rows")
        << QStringList{"CREATE TABLE tzx (t TIMESTAMP(6) WITH TIME ZONE)",
                       "INSERT INTO tzx VALUES (TIMESTAMP '2020-01-01 10:00:00.123456 +01:00')"}
        << "ALTER TABLE tzx MODIFY t TIMESTAMP(2) WITH TIME ZONE"
        << "ORA-30082"
        << "SELECT TO_CHAR(t, 'FF9') FROM tzx"
        << "123456000";
    QTest::newRow("fewer leading digits of an interval column over rows")
        << QStringList{"CREATE TABLE tzi (d INTERVAL DAY(3) TO SECOND(2), p TIMESTAMP(3))",
                       "INSERT INTO tzi VALUES (INTERVAL '5' DAY, TIMESTAMP '2020-01-01 10:00:00.123')",
                       "ALTER TABLE tzi MODIFY p TIMESTAMP(6)"}
        << "ALTER TABLE tzi MODIFY d INTERVAL DAY(2) TO SECOND(2)"
        << "ORA-30082"
        << "SELECT data_type FROM user_tab_columns WHERE table_name = 'TZI' ORDER BY column_id"
        << "INTERVAL DAY(3) TO SECOND(2)/TIMESTAMP(6)";
    QTest::newRow("timestamp(0) with time zone carries into the next year")
        << QStringList{"CREATE TABLE tz0 (t TIMESTAMP(0) WITH TIME ZONE)"}
        << "INSERT INTO tz0 VALUES (TIMESTAMP '2020-12-31 23:59:59.7 -05:00')"
        << "" << tz.arg("tz0") << "2021-01-01 00:00:00.000000000 -05:00";
    QTest::newRow("timestamp(2) with time zone rounds half up on update, keeping the region")
        << QStringList{"CREATE TABLE tz2 (t TIMESTAMP(2) WITH TIME ZONE)", "INSERT INTO tz2 VALUES (NULL)"}
        << "UPDATE tz2 SET t = TO_TIMESTAMP_TZ('2020-05-06 13:20:22.125 Asia/Tokyo', "
           "'YYYY-MM-DD HH24:MI:SS.FF TZR')"
        << ""
        << "SELECT TO_CHAR(t, 'HH24:MI:SS.FF9 TZR') FROM tz2"
        << "13:20:22.130000000 ASIA/TOKYO";
    QTest::newRow("timestamp(3) with local time zone carries into the hour")
        << QStringList{"CREATE TABLE tl3 (t TIMESTAMP(3) WITH LOCAL TIME ZONE)"}
        << "INSERT INTO tl3 VALUES (TIMESTAMP '2020-05-06 13:59:59.9996 +00:00')"
        << "" << ltz.arg("tl3") << "00:00.000000000";
    QTest::newRow("timestamp(1) with time zone through MERGE")
        << QStringList{"CREATE TABLE tzm (id NUMBER, t TIMESTAMP(1) WITH TIME ZONE)",
                       "INSERT INTO tzm VALUES (1, NULL)"}
        << "MERGE INTO tzm USING (SELECT 1 id, TIMESTAMP '2020-05-06 13:20:22.15 +02:00' t FROM dual "
           "UNION ALL SELECT 2, TIMESTAMP '2020-05-06 13:20:22.04 +02:00' FROM dual) s ON (tzm.id = s.id) "
           "WHEN MATCHED THEN UPDATE SET tzm.t = s.t WHEN NOT MATCHED THEN INSERT VALUES (s.id, s.t)"
        << ""
        << "SELECT id, TO_CHAR(t, 'SS.FF9') FROM tzm ORDER BY id"
        << "1|22.200000000/2|22.000000000";
    QTest::newRow("timestamp(0) with local time zone from its default")
        << QStringList{"CREATE TABLE tld (id NUMBER, t TIMESTAMP(0) WITH LOCAL TIME ZONE "
                       "DEFAULT TO_TIMESTAMP_TZ('2020-05-06 13:20:22.5 +00:00', 'YYYY-MM-DD HH24:MI:SS.FF "
                       "TZH:TZM'))"}
        << "INSERT INTO tld (id) VALUES (1)"
        << "" << ltz.arg("tld") << "20:23.000000000";
    QTest::newRow("zoned columns from TIMESTAMP literals as their defaults")
        << QStringList{"CREATE TABLE tzd (id NUMBER, "
                       "t TIMESTAMP(1) WITH TIME ZONE DEFAULT TIMESTAMP '2020-05-06 13:20:22.46 +02:00', "
                       "l TIMESTAMP(0) WITH LOCAL TIME ZONE DEFAULT TIMESTAMP '2020-05-06 13:20:22.5 "
                       "+00:00', "
                       "p TIMESTAMP WITH TIME ZONE DEFAULT TIMESTAMP '2020-05-06 13:20:22', "
                       "d DATE DEFAULT DATE '2020-05-06')"}
        << "INSERT INTO tzd (id) VALUES (1)"
        << ""
        << "SELECT TO_CHAR(t, 'HH24:MI:SS.FF9 TZH:TZM') || ' ' || TO_CHAR(l, 'MI:SS.FF9') || ' ' || "
           "TO_CHAR(p, 'SS.FF3') || ' ' || TO_CHAR(d, 'YYYY-MM-DD') FROM tzd"
        << "13:20:22.500000000 +02:00 20:23.000000000 22.000 2020-05-06";
    QTest::newRow("timestamp(2) with time zone from a query and from PL/SQL variables")
        << QStringList{"CREATE TABLE tzp (t TIMESTAMP(2) WITH TIME ZONE, s VARCHAR2(40))",
                       "INSERT INTO tzp SELECT TIMESTAMP '2020-01-01 10:00:00.004 +02:00', 'q' FROM dual"}
        << "DECLARE v tzp.t%TYPE := TIMESTAMP '2020-01-01 10:00:00.987654 +02:00'; "
           "w TIMESTAMP WITH TIME ZONE := TIMESTAMP '2020-01-01 10:00:00.987654 +02:00'; "
           "BEGIN INSERT INTO tzp VALUES (w, TO_CHAR(v, 'SS.FF9')); END;"
        << ""
        << "SELECT TO_CHAR(t, 'SS.FF9') || ' ' || s FROM tzp ORDER BY t"
        << "00.000000000 q/00.990000000 00.990000000";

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
    // a width past PL/SQL's 32,767, or past any number's range, still only cuts
    QTest::newRow("RPAD to 40,000 stops at 4,000")
        << "LENGTH(RPAD('a', 40000, '*')) || SUBSTR(RPAD('a', 40000, '*'), 1, 2)"
        << "4000a*";
    QTest::newRow("LPAD to 1e30 stops at 4,000") << "LENGTH(LPAD('abc', 1e30, '*'))"
                                                 << "4000";
    QTest::newRow("RPAD of a column to 40,000")
        << "LENGTH(RPAD(dummy, 40000)) || SUBSTR(RPAD(dummy, 40000), 1, 1)"
        << "4000X";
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
    // arithmetic and || between the calls are part of the nest (a row's NVL(ABS(...)) + 1, 20 deep)
    QTest::newRow("calls nested with arithmetic between them")
        << QStringLiteral("SELECT %1 FROM g WHERE d = 20 AND j = 'a'")
               .arg(nested(20, "NVL(ABS(", QStringLiteral("-d"), "), 0) + 1"))
        << "40";
    // -NVL(...) + 1 is (-NVL(...)) + 1: each level gives |2 - the level below| + 1, from |-20| + 1
    QTest::newRow("calls nested with a sign and arithmetic between them")
        << QStringLiteral("SELECT %1 FROM g WHERE d = 20 AND j = 'a'")
               .arg(nested(20, "NVL(ABS(-", QStringLiteral("d"), "), 0) + 1"))
        << "2";
    QTest::newRow("calls nested with || between them")
        << QStringLiteral("SELECT %1 FROM g WHERE d = 20 AND j = 'a'")
               .arg(nested(20, "UPPER(", QStringLiteral("j"), ") || 'b'"))
        << QStringLiteral("A") + QStringLiteral("B").repeated(19) + u'b';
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

// Wherever values are ordered or matched: a NUMBER past 15 significant digits is stored as
// text, which SQLite's own MAX, MIN and sort rank above every number. In x order (ties by id):
// 10, 11, 3, 2, 1, 15, 6, 7 = 8, 9, 5, 13 = 14, 4, then 12 (NULL).
void TestEngineOracleAnswers::numberOrder_data()
{
    enginetest::addCaseColumns();
    const QString third = QStringLiteral(".3333333333333333333333333333333333333333");
    auto row = [](const char *name, const QString &sql, const QString &expected) {
        QTest::newRow(name) << QStringList() << sql << expected << QString() << QString();
    };

    // MAX and MIN, aggregate and analytic
    row("max and min of a third and a short decimal",
        "SELECT MAX(x), MIN(x) FROM (SELECT 1/3 x FROM dual UNION ALL SELECT 0.9 FROM dual)", ".9|" + third);
    row("max of thirds",
        "SELECT MAX(v / 3) FROM (SELECT 10 v FROM dual UNION ALL SELECT 20 FROM dual UNION ALL "
        "SELECT 20 FROM dual UNION ALL SELECT 100 FROM dual UNION ALL SELECT 1 FROM dual)",
        "33.33333333333333333333333333333333333333");
    row("max and min of a whole column, from its index", "SELECT MAX(x), MIN(x) FROM nums",
        "123456789012345678901|-123456789012345678901");
    row("max and min distinct", "SELECT MAX(DISTINCT x), MIN(DISTINCT x) FROM nums WHERE g IN (2, 3)",
        "123456789012345678901|9223372036854775807");
    row("max and min per group", "SELECT g, MAX(x), MIN(x) FROM nums GROUP BY g ORDER BY g",
        "1|5|" + third +
            "/2|123456789012345678901|9223372036854775807/3|9223372036854775809|9223372036854775808/"
            "4|-.5|-123456789012345678901/5|100000000000000000000|6.66666666666666666666666666666666666667");
    row("max over the partition",
        "SELECT id, MAX(x) OVER (), MIN(x) OVER (PARTITION BY g) FROM nums WHERE g = 1 ORDER BY id",
        "1|5|" + third + "/2|5|" + third + "/3|5|" + third);
    row("max and min over a moving frame",
        "SELECT id, MAX(x) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING), "
        "MIN(x) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM nums WHERE g IN (1, 2) "
        "ORDER BY id",
        "1|5|.9/2|5|" + third + "/3|123456789012345678901|" + third + "/4|123456789012345678901|" + third +
            "/5|123456789012345678901|9223372036854775807/6|99999999999999999999|9223372036854775807");
    row("max of factorials",
        "WITH f (n, v) AS (SELECT 1, 1 FROM dual UNION ALL SELECT n + 1, v * (n + 1) FROM f WHERE n < 25) "
        "SELECT MAX(v), MIN(v) FROM f",
        "15511210043330985984000000|1");
    row("max keeping the last by a key",
        "SELECT MIN(id) KEEP (DENSE_RANK LAST ORDER BY x), MAX(id) KEEP (DENSE_RANK FIRST ORDER BY x), "
        "MAX(x) KEEP (DENSE_RANK LAST ORDER BY id) FROM nums WHERE g = 3 OR id = 6",
        "9|6|9223372036854775809");
    // a sample of one kept row has no spread: NULL, as without KEEP; the population forms 0
    row("sample spread of one kept row",
        "SELECT NVL(TO_CHAR(VAR_SAMP(s) KEEP (DENSE_RANK FIRST ORDER BY k)), 'null'), "
        "NVL(TO_CHAR(STDDEV_SAMP(s) KEEP (DENSE_RANK FIRST ORDER BY k)), 'null'), "
        "VARIANCE(s) KEEP (DENSE_RANK FIRST ORDER BY k), STDDEV(s) KEEP (DENSE_RANK FIRST ORDER BY k), "
        "VAR_SAMP(s) KEEP (DENSE_RANK LAST ORDER BY k), STDDEV_SAMP(s) KEEP (DENSE_RANK LAST ORDER BY k) "
        "FROM (SELECT 1 s, 1 k FROM dual UNION ALL SELECT 3, 2 FROM dual UNION ALL SELECT 7, 2 FROM dual)",
        "null|null|0|0|8|2.82842712474619009760337744841939615714");
    row("greatest and least", "SELECT GREATEST(x, 1/3), LEAST(x, 1E20) FROM nums WHERE id = 4",
        "123456789012345678901|100000000000000000000");

    // ORDER BY, window ORDER BY, LISTAGG's order, a compound query's and siblings' order
    row("order by", "SELECT id FROM nums ORDER BY x, id", "10/11/3/2/1/15/6/7/8/9/5/13/14/4/12");
    row("order by, descending", "SELECT id FROM nums WHERE g IN (2, 3, 5) ORDER BY x DESC, id",
        "4/13/14/5/9/7/8/6/15");
    row("listagg's order", "SELECT LISTAGG(id, ',') WITHIN GROUP (ORDER BY x DESC, id) FROM nums",
        "12,4,13,14,5,9,7,8,6,15,1,2,3,11,10");
    row("rank over an order",
        "SELECT LISTAGG(r, ',') WITHIN GROUP (ORDER BY id) FROM (SELECT id, RANK() OVER (ORDER BY x) r FROM "
        "nums)",
        "5,4,3,14,11,7,8,8,10,1,2,15,12,12,6");
    row("a range of peers",
        "SELECT c FROM (SELECT id, COUNT(*) OVER (ORDER BY x) c FROM nums) WHERE id IN (7, 13)", "9/13");
    row("a range with an offset",
        "SELECT id, COUNT(*) OVER (ORDER BY x RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM nums "
        "WHERE g IN (1, 4) AND x IS NOT NULL ORDER BY id",
        "1|1/2|2/3|2/10|1/11|1");
    row("order of a compound query",
        "SELECT x FROM nums WHERE g = 3 UNION ALL SELECT x FROM nums WHERE g = 2 ORDER BY 1 DESC",
        "123456789012345678901/99999999999999999999/9223372036854775809/9223372036854775808/"
        "9223372036854775808/9223372036854775807");
    row("order of siblings",
        "SELECT id FROM nums WHERE g IN (2, 3) START WITH g IN (2, 3) CONNECT BY 1 = 0 "
        "ORDER SIBLINGS BY x DESC, id",
        "4/5/9/7/8/6");
    row("median", "SELECT MEDIAN(x) FROM nums WHERE g IN (1, 2)", "4611686018427387906");

    // equality: DISTINCT, GROUP BY, set operators, IN, joins, a unique index
    row("distinct", "SELECT COUNT(DISTINCT x), COUNT(*) FROM (SELECT DISTINCT x FROM nums)", "12|13");
    row("group by", "SELECT x, COUNT(*) FROM nums GROUP BY x HAVING COUNT(*) > 1 ORDER BY x",
        "9223372036854775808|2/100000000000000000000|2");
    row("union",
        "SELECT COUNT(*) FROM (SELECT x FROM nums UNION SELECT 9223372036854775807 + 1 FROM dual "
        "UNION SELECT 2/6 FROM dual UNION SELECT 1E20 FROM dual)",
        "13");
    row("intersect", "SELECT x FROM nums INTERSECT SELECT 9223372036854775806 + 2 FROM dual",
        "9223372036854775808");
    row("minus",
        "SELECT COUNT(*) FROM (SELECT x FROM nums MINUS SELECT 1/3 FROM dual MINUS "
        "SELECT 10 * 10000000000000000000 FROM dual)",
        "11");
    row("in a list",
        "SELECT LISTAGG(id, ',') WITHIN GROUP (ORDER BY id) FROM nums "
        "WHERE x IN (9223372036854775807 + 1, 2/6, 100000000000000000000)",
        "3,7,8,13,14");
    row("in a subquery",
        "SELECT LISTAGG(id, ',') WITHIN GROUP (ORDER BY id) FROM nums WHERE x IN (SELECT x * 1 FROM nums "
        "WHERE g "
        "= 3)",
        "7,8,9");
    row("a join's equality", "SELECT COUNT(*) FROM nums a JOIN nums b ON a.x = b.x", "18");
    row("a join's equality, one column without an index",
        "SELECT COUNT(*) FROM nums a JOIN nums_bare b ON b.x = a.x", "18");
    row("a join's equality, no index", "SELECT COUNT(*) FROM nums_bare a JOIN nums_bare b ON a.x = b.x",
        "18");
    const QString pairs =
        QStringLiteral("SELECT LISTAGG(a.id || '=' || b.id, ',') WITHIN GROUP (ORDER BY a.id, "
                       "b.id) FROM ja a JOIN jb b ON ");
    row("a join of plain NUMBERs, no index", pairs + "a.x = b.y",
        "1=1,2=1,3=2,4=3,5=4,6=5,7=6,8=7,9=8,11=10,12=11");
    row("a join of plain NUMBERs and NUMBER(10)", pairs + "b.n10 = a.x", "1=1,1=6,2=1,2=6,4=2,4=7,13=3");
    row("a join of plain NUMBERs and NUMBER(5,2)", pairs + "a.x = b.n52",
        "1=1,1=10,2=1,2=10,3=2,4=4,12=3,12=11,13=5");
    row("a join of plain NUMBERs and BINARY_DOUBLE", pairs + "a.x = b.bd",
        "1=1,2=1,3=2,4=4,7=11,11=6,12=3,13=5");
    row("a join in WHERE, no index",
        "SELECT LISTAGG(a.id || '=' || b.id, ',') WITHIN GROUP (ORDER BY a.id, b.id) FROM ja a, jb b "
        "WHERE b.y = a.x AND a.x <> 0",
        "3=2,4=3,5=4,6=5,7=6,8=7,9=8,11=10,12=11");
    row("an outer join's rows without a match, no index",
        "SELECT LISTAGG(a.id, ',') WITHIN GROUP (ORDER BY a.id) FROM ja a LEFT JOIN jb b ON a.x = b.y "
        "WHERE b.id IS NULL",
        "10,13");
    row("three tables joined and grouped, no index",
        "SELECT c.x, COUNT(*), SUM(b.id) FROM ja a JOIN jb b ON a.x = b.y JOIN ja c ON c.x = b.y "
        "GROUP BY c.x ORDER BY c.x",
        "0|4|4/1.0E-130|1|7/.3333333333333333333333333333333333333333|1|4/.5|1|2/1|1|3/2.5|1|11/"
        "9223372036854775808|1|6/100000000000000000000|1|10/123456789012345678901|1|5/9.99E+125|1|8");
    QTest::newRow("a unique index, two ways to one integer")
        << QStringList{"CREATE TABLE nu (x NUMBER)", "CREATE UNIQUE INDEX nu_x ON nu (x)",
                       "INSERT INTO nu VALUES (9223372036854775808)", "INSERT INTO nu VALUES (1E20)",
                       "INSERT INTO nu VALUES (1/3)"}
        << "INSERT INTO nu VALUES (9223372036854775807 + 1)"
        << "ORA-00001"
        << "SELECT COUNT(*) FROM nu WHERE x IN (10 * 10000000000000000000, 2/6)"
        << "2";
    QTest::newRow("a unique index, two ways to a hundred quintillion")
        << QStringList{"CREATE TABLE nu2 (x NUMBER CONSTRAINT nu2_u UNIQUE)", "INSERT INTO nu2 VALUES (1E20)"}
        << "INSERT INTO nu2 VALUES (10 * 10000000000000000000)"
        << "ORA-00001" << QString() << QString();

    // ranges, the first rows of an order and MAX or MIN of a part, as the index of the
    // column's key beside nums_x answers them
    row("between",
        "SELECT LISTAGG(id, ',') WITHIN GROUP (ORDER BY id) FROM nums "
        "WHERE x BETWEEN 9223372036854775807 AND 99999999999999999999",
        "5,6,7,8,9");
    row("greater than",
        "SELECT LISTAGG(id, ',') WITHIN GROUP (ORDER BY id) FROM nums "
        "WHERE x > 9223372036854775808",
        "4,5,9,13,14");
    row("from a third up to five",
        "SELECT LISTAGG(id, ',') WITHIN GROUP (ORDER BY id) FROM nums "
        "WHERE x >= 1/3 AND x < 5",
        "2,3");
    row("below zero", "SELECT LISTAGG(id, ',') WITHIN GROUP (ORDER BY id) FROM nums WHERE x < 0", "10,11");
    row("a column below another", "SELECT COUNT(*) FROM nums a JOIN nums b ON a.x < b.x WHERE a.g = 3", "14");
    row("first rows, descending",
        "SELECT id FROM (SELECT id FROM nums ORDER BY x DESC, id) WHERE ROWNUM <= 3", "12/4/13");
    row("first rows, ascending", "SELECT id FROM (SELECT id FROM nums ORDER BY x, id) WHERE ROWNUM <= 3",
        "10/11/3");
    row("max and min of a range", "SELECT MAX(x), MIN(x) FROM nums WHERE x < 1E20 AND x > 1/3",
        "99999999999999999999|.9");
    row("max plus one", "SELECT MAX(x) + 1 FROM nums WHERE g = 3", "9223372036854775810");
    QTest::newRow("a plain NUMBER primary key")
        << QStringList{"CREATE TABLE npk (id NUMBER PRIMARY KEY)",
                       "INSERT INTO npk SELECT x FROM nums WHERE x IS NOT NULL AND id NOT IN (8, 14)"}
        << "SELECT MAX(id), MIN(id), COUNT(*) FROM npk WHERE id > 9223372036854775807"
        << "123456789012345678901|9223372036854775808|5"
        << "SELECT * FROM (SELECT id FROM npk ORDER BY id DESC) WHERE ROWNUM <= 3"
        << "123456789012345678901/100000000000000000000/99999999999999999999";
}

void TestEngineOracleAnswers::numberOrder()
{
    enginetest::checkCase(*m_s);
}

// Oracle's unique key of several columns: rows whose key is not wholly NULL clash when their
// non-NULL columns are equal and their NULLs stand in the same places.
void TestEngineOracleAnswers::nullableKeys_data()
{
    enginetest::addCaseColumns();
    const QString key = QStringLiteral("CREATE TABLE uk%1 (a NUMBER, b VARCHAR2(5), UNIQUE (a, b))");
    auto twice = [&](const char *name, int n, const QString &values, const QString &expected) {
        QTest::newRow(name) << QStringList{key.arg(n),
                                           QStringLiteral("INSERT INTO uk%1 VALUES (%2)").arg(n).arg(values)}
                            << QStringLiteral("INSERT INTO uk%1 VALUES (%2)").arg(n).arg(values) << expected
                            << QStringLiteral("SELECT COUNT(*) FROM uk%1").arg(n)
                            << (expected.isEmpty() ? QStringLiteral("2") : QStringLiteral("1"));
    };
    twice("second column NULL twice", 1, "1, NULL", "ORA-00001");
    twice("first column NULL twice", 2, "NULL, 'x'", "ORA-00001");
    twice("both NULL twice", 3, "NULL, NULL", "");
    twice("both set twice", 4, "1, 'x'", "ORA-00001");
    QTest::newRow("NULLs in other places")
        << QStringList{key.arg(5), "INSERT INTO uk5 VALUES (1, NULL)"} << "INSERT INTO uk5 VALUES (NULL, '1')"
        << ""
        << "SELECT COUNT(*) FROM uk5 WHERE a = 1 AND b IS NULL"
        << "1";
    QTest::newRow("an update onto a key with a NULL")
        << QStringList{key.arg(6), "INSERT INTO uk6 VALUES (1, NULL)", "INSERT INTO uk6 VALUES (2, NULL)"}
        << "UPDATE uk6 SET a = 1 WHERE a = 2"
        << "ORA-00001" << QString() << QString();
    QTest::newRow("a NOT NULL and a nullable column")
        << QStringList{"CREATE TABLE uk7 (a NUMBER NOT NULL, b NUMBER, CONSTRAINT uk7_u UNIQUE (a, b))",
                       "INSERT INTO uk7 VALUES (1, NULL)"}
        << "INSERT INTO uk7 VALUES (1, NULL)"
        << "ORA-00001"
        << "SELECT COUNT(*) FROM uk7 WHERE a = 1"
        << "1";
    QTest::newRow("a unique index of several columns")
        << QStringList{"CREATE TABLE uk8 (a NUMBER, b DATE, c NUMBER)",
                       "CREATE UNIQUE INDEX uk8_u ON uk8 (a, b, c)",
                       "INSERT INTO uk8 VALUES (NULL, DATE '2024-01-01', NULL)",
                       "INSERT INTO uk8 VALUES (NULL, NULL, NULL)",
                       "INSERT INTO uk8 VALUES (NULL, NULL, NULL)"}
        << "INSERT INTO uk8 VALUES (NULL, DATE '2024-01-01', NULL)"
        << "ORA-00001"
        << "SELECT COUNT(*) FROM uk8"
        << "3";
    QTest::newRow("a unique index over rows that clash")
        << QStringList{"CREATE TABLE uk9 (a NUMBER, b NUMBER)", "INSERT INTO uk9 VALUES (1, NULL)",
                       "INSERT INTO uk9 VALUES (1, NULL)"}
        << "CREATE UNIQUE INDEX uk9_u ON uk9 (a, b)"
        << "ORA-01452" << QString() << QString();
    QTest::newRow("a key added over rows that clash")
        << QStringList{"CREATE TABLE uk10 (a NUMBER, b NUMBER)", "INSERT INTO uk10 VALUES (NULL, 2)",
                       "INSERT INTO uk10 VALUES (NULL, 2)"}
        << "ALTER TABLE uk10 ADD CONSTRAINT uk10_u UNIQUE (a, b)"
        << "ORA-02299"
        << "SELECT COUNT(*) FROM user_constraints WHERE constraint_name = 'UK10_U'"
        << "0";
    QTest::newRow("a key added over rows NULL in every column")
        << QStringList{"CREATE TABLE uk11 (a NUMBER, b NUMBER)", "INSERT INTO uk11 VALUES (NULL, NULL)",
                       "INSERT INTO uk11 VALUES (NULL, NULL)",
                       "ALTER TABLE uk11 ADD CONSTRAINT uk11_u UNIQUE (a, b)"}
        << "INSERT INTO uk11 VALUES (3, NULL)"
        << ""
        << "INSERT INTO uk11 VALUES (3, NULL)"
        << "ORA-00001";
    QTest::newRow("a key disabled and enabled again over rows that clash")
        << QStringList{"CREATE TABLE uk12 (a NUMBER, b NUMBER, CONSTRAINT uk12_u UNIQUE (a, b))",
                       "ALTER TABLE uk12 DISABLE CONSTRAINT uk12_u", "INSERT INTO uk12 VALUES (1, NULL)",
                       "INSERT INTO uk12 VALUES (1, NULL)"}
        << "ALTER TABLE uk12 ENABLE CONSTRAINT uk12_u"
        << "ORA-02299" << QString() << QString();
    QTest::newRow("a key's column made nullable")
        << QStringList{"CREATE TABLE uk14 (a NUMBER NOT NULL, b NUMBER NOT NULL, CONSTRAINT uk14_u UNIQUE "
                       "(a, "
                       "b))",
                       "CREATE UNIQUE INDEX uk14_i ON uk14 (b, a)", "ALTER TABLE uk14 MODIFY b NULL",
                       "ALTER TABLE uk14 DROP CONSTRAINT uk14_u", "INSERT INTO uk14 VALUES (1, NULL)"}
        << "INSERT INTO uk14 VALUES (1, NULL)"
        << "ORA-00001" << QString() << QString();
    QTest::newRow("a primary key of two columns")
        << QStringList{"CREATE TABLE uk13 (a NUMBER, b NUMBER, PRIMARY KEY (a, b))",
                       "INSERT INTO uk13 VALUES (1, 2)"}
        << "INSERT INTO uk13 VALUES (1, NULL)"
        << "ORA-01400"
        << "SELECT COUNT(*) FROM uk13 WHERE a = 1 AND b = 2"
        << "1";
}

void TestEngineOracleAnswers::nullableKeys()
{
    enginetest::checkCase(*m_s);
    m_s->execute(QStringLiteral("ROLLBACK"));
}

// ORA-00001 names the key, or the unique index where no key owns it.
void TestEngineOracleAnswers::keyViolationNames_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");

    QTest::newRow("a key with a NULL")
        << QStringList{"CREATE TABLE kn1 (a NUMBER, b NUMBER, CONSTRAINT kn1_u UNIQUE (a, b))",
                       "INSERT INTO kn1 VALUES (1, NULL)"}
        << "INSERT INTO kn1 VALUES (1, NULL)"
        << "ORA-00001: unique constraint (ANS.KN1_U) violated";
    QTest::newRow("a unique index of several columns")
        << QStringList{"CREATE TABLE kn2 (a NUMBER, b NUMBER)", "CREATE UNIQUE INDEX kn2_u ON kn2 (a, b)",
                       "INSERT INTO kn2 VALUES (NULL, 1)"}
        << "INSERT INTO kn2 VALUES (NULL, 1)"
        << "ORA-00001: unique constraint (ANS.KN2_U) violated";
    QTest::newRow("a function-based unique index")
        << QStringList{"CREATE TABLE kn3 (k NUMBER, status VARCHAR2(1))",
                       "CREATE UNIQUE INDEX ux ON kn3 (CASE WHEN status = 'A' THEN k END)",
                       "INSERT INTO kn3 VALUES (1, 'A')", "INSERT INTO kn3 VALUES (1, 'B')"}
        << "INSERT INTO kn3 VALUES (1, 'A')"
        << "ORA-00001: unique constraint (ANS.UX) violated";
    QTest::newRow("a key over a zoned timestamp")
        << QStringList{"CREATE TABLE kn4 (t TIMESTAMP WITH TIME ZONE CONSTRAINT kn4_u UNIQUE)",
                       "INSERT INTO kn4 VALUES (TIMESTAMP '2024-01-01 09:00:00 +09:00')"}
        << "INSERT INTO kn4 VALUES (TIMESTAMP '2024-01-01 00:00:00 +00:00')"
        << "ORA-00001: unique constraint (ANS.KN4_U) violated";
    QTest::newRow("a key of plain columns")
        << QStringList{"CREATE TABLE kn5 (a NUMBER CONSTRAINT kn5_pk PRIMARY KEY)",
                       "INSERT INTO kn5 VALUES (1)"}
        << "INSERT INTO kn5 VALUES (1)"
        << "ORA-00001: unique constraint (ANS.KN5_PK) violated";
    // CREATE TABLE ... AS SELECT keeps the constraints its column list declares, for the rows it
    // copies and for those inserted later
    QTest::newRow("a key in a copied table's column list")
        << QStringList{"CREATE TABLE kc1 (id CONSTRAINT kc1_pk PRIMARY KEY, n) AS SELECT d, j FROM g WHERE j "
                       "= 'b'"}
        << "INSERT INTO kc1 VALUES (10, 'x')"
        << "ORA-00001: unique constraint (ANS.KC1_PK) violated";
    QTest::newRow("a unique column in a copied table's column list")
        << QStringList{"CREATE TABLE kc2 (id, n CONSTRAINT kc2_u UNIQUE) AS SELECT d, j FROM g WHERE d = 20"}
        << "INSERT INTO kc2 VALUES (30, 'a')"
        << "ORA-00001: unique constraint (ANS.KC2_U) violated";
    QTest::newRow("copied rows that break the column list's key")
        << QStringList() << "CREATE TABLE kc3 (id CONSTRAINT kc3_pk PRIMARY KEY, n) AS SELECT d, j FROM g"
        << "ORA-00001: unique constraint (ANS.KC3_PK) violated";
    QTest::newRow("copied rows that break the column list's NOT NULL")
        << QStringList() << "CREATE TABLE kc4 (id, n NOT NULL) AS SELECT d, NULLIF(j, 'b') FROM g"
        << "ORA-01400: cannot insert NULL into (\"ANS\".\"KC4\".\"N\")";
    QTest::newRow("copied rows that break the column list's CHECK")
        << QStringList() << "CREATE TABLE kc5 (id CONSTRAINT kc5_c CHECK (id < 20), n) AS SELECT d, j FROM g"
        << "ORA-02290: check constraint (ANS.KC5_C) violated";
    QTest::newRow("a reference in a copied table's column list")
        << QStringList{"CREATE TABLE kc6 (id CONSTRAINT kc6_pk PRIMARY KEY) AS SELECT DISTINCT d FROM g",
                       "CREATE TABLE kc7 (id CONSTRAINT kc7_fk REFERENCES kc6, n DEFAULT 'z') AS SELECT d, j "
                       "FROM g"}
        << "INSERT INTO kc7 (id) VALUES (30)"
        << "ORA-02291: integrity constraint (ANS.KC7_FK) violated - parent key not found";
}

void TestEngineOracleAnswers::keyViolationNames()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, statement);
    QFETCH(QString, message);
    enginetest::run(*m_s, setup);
    QString got;
    QCOMPARE(outcome(*m_s, statement, &got), message.left(9));
    QCOMPARE(got, message);
    m_s->execute(QStringLiteral("ROLLBACK"));
}

// The index of a plain NUMBER column's key serves MAX, MIN, the first rows of an order and
// ranges (the plan names the column's own index); a file without it, as a release before made
// it, answers the same by reading every row, and has it again from its next logon.
void TestEngineOracleAnswers::numberKeyIndexes()
{
    // A key, a unique key and an index of one plain NUMBER column each: one index over the
    // column's key serves ORDER BY, MIN, MAX, ranges, equalities, IN lists, IN subqueries and the
    // foreign key's checks, keeps the keys unique, and the dictionary shows the index over the
    // column as before. A file of an earlier release (an index over the column and one over its
    // key beside it, foreign key checks over the column) is made so at its first logon.
    const QString sid = QStringLiteral("NUMKEYS");
    auto logon = [&] {
        return engine::connect(
            enginetest::connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
    };
    auto first = logon();
    enginetest::run(
        *first,
        {QStringLiteral("CREATE TABLE nk (id NUMBER CONSTRAINT nk_pk PRIMARY KEY, v NUMBER, "
                        "u NUMBER CONSTRAINT nk_u UNIQUE, n10 NUMBER(10))"),
         QStringLiteral("INSERT INTO nk SELECT LEVEL, LEVEL, NULL, LEVEL FROM dual CONNECT BY LEVEL <= 50"),
         QStringLiteral("INSERT INTO nk VALUES (123456789012345678901, 1, 7, 1)"),
         QStringLiteral("INSERT INTO nk VALUES (9223372036854775809, 1, 0.5, 1)"),
         QStringLiteral("INSERT INTO nk VALUES (0.12345678901234567890123, 1, -0, 1)"),
         QStringLiteral("CREATE INDEX nk_v ON nk (v)"),
         QStringLiteral("CREATE INDEX nk_n10_id ON nk (n10, id)"),
         QStringLiteral("CREATE TABLE nk_child (cid NUMBER(10) PRIMARY KEY, "
                        "pid NUMBER CONSTRAINT nk_fk REFERENCES nk)"),
         QStringLiteral("CREATE INDEX nk_child_pid ON nk_child (pid)"),
         QStringLiteral("INSERT INTO nk_child VALUES (1, 2)"),
         QStringLiteral("INSERT INTO nk_child VALUES (2, 123456789012345678901)"), QStringLiteral("COMMIT")});
    // each with its answer and the index that should serve it
    const QList<std::tuple<QString, QString, QString>> queries = {
        {QStringLiteral("SELECT MAX(id) FROM nk"), QStringLiteral("123456789012345678901"),
         QStringLiteral("NK_PK")},
        {QStringLiteral("SELECT MIN(id) FROM nk WHERE id > 0.1"), QStringLiteral(".12345678901234567890123"),
         QStringLiteral("NK_PK")},
        {QStringLiteral("SELECT * FROM (SELECT id FROM nk ORDER BY id DESC) WHERE ROWNUM <= 2"),
         QStringLiteral("123456789012345678901/9223372036854775809"), QStringLiteral("NK_PK")},
        {QStringLiteral("SELECT id FROM nk WHERE id BETWEEN 49 AND 1E19 ORDER BY id"),
         QStringLiteral("49/50/9223372036854775809"), QStringLiteral("NK_PK")},
        {QStringLiteral("SELECT COUNT(*) FROM nk WHERE v < 3"), QStringLiteral("5"), QStringLiteral("NK_V")},
        {QStringLiteral("SELECT v FROM nk WHERE id = 123456789012345678901.0"), QStringLiteral("1"),
         QStringLiteral("NK_PK")},
        {QStringLiteral("SELECT v FROM nk WHERE id = 7"), QStringLiteral("7"), QStringLiteral("NK_PK")},
        {QStringLiteral("SELECT id FROM nk WHERE id IN (3, 4.0, 9223372036854775809) ORDER BY id"),
         QStringLiteral("3/4/9223372036854775809"), QStringLiteral("NK_PK")},
        {QStringLiteral("SELECT id FROM nk WHERE u = 0"), QStringLiteral(".12345678901234567890123"),
         QStringLiteral("NK_U")},
        {QStringLiteral("SELECT COUNT(*) FROM nk_child WHERE pid = 2"), QStringLiteral("1"),
         QStringLiteral("NK_CHILD_PID")},
        {QStringLiteral("SELECT id FROM nk WHERE id IN (SELECT pid FROM nk_child) ORDER BY id"),
         QStringLiteral("2/123456789012345678901"), QStringLiteral("NK_PK")},
        {QStringLiteral("SELECT COUNT(*) FROM nk WHERE id NOT IN (SELECT pid FROM nk_child)"),
         QStringLiteral("51"), QString()},
        // a join reaches the key's index through the keys' equality beside the values'
        {QStringLiteral("SELECT LISTAGG(nk.id, '/') WITHIN GROUP (ORDER BY nk.id) FROM nk_child c JOIN nk "
                        "ON nk.id = c.pid"),
         QStringLiteral("2/123456789012345678901"), QStringLiteral("NK_PK")},
    };
    auto plan = [](engine::Session &s, const QString &sql) {
        enginetest::run(
            s, {QStringLiteral("DELETE FROM plan_table"), QStringLiteral("EXPLAIN PLAN FOR ") + sql});
        return outcome(s, QStringLiteral("SELECT object_name FROM plan_table WHERE operation = 'INDEX'"));
    };
    // what the dictionary and the keys answer, whatever the indexes are made of
    const QList<QPair<QString, QString>> unchanged = {
        {QStringLiteral(
             "SELECT index_name || ':' || column_name || ':' || column_position FROM user_ind_columns "
             "WHERE table_name IN ('NK', 'NK_CHILD') ORDER BY 1"),
         QStringLiteral("NK_CHILD_PID:PID:1/NK_N10_ID:ID:2/NK_N10_ID:N10:1/NK_PK:ID:1/NK_U:U:1/NK_V:V:1/") +
             outcome(*first,
                     QStringLiteral("SELECT index_name || ':CID:1' FROM user_indexes WHERE table_name = "
                                    "'NK_CHILD' AND uniqueness = 'UNIQUE'"))},
        {QStringLiteral("SELECT index_name || ':' || index_type || ':' || uniqueness FROM user_indexes WHERE "
                        "table_name = 'NK' ORDER BY 1"),
         QStringLiteral(
             "NK_N10_ID:NORMAL:NONUNIQUE/NK_PK:NORMAL:UNIQUE/NK_U:NORMAL:UNIQUE/NK_V:NORMAL:NONUNIQUE")},
        {QStringLiteral(
             "SELECT constraint_name || ':' || constraint_type || ':' || index_name FROM "
             "user_constraints WHERE table_name = 'NK' AND constraint_type IN ('P', 'U') ORDER BY 1"),
         QStringLiteral("NK_PK:P:NK_PK/NK_U:U:NK_U")},
        {QStringLiteral("SELECT COUNT(*) FROM user_ind_expressions WHERE table_name IN ('NK', 'NK_CHILD')"),
         QStringLiteral("0")},
    };
    auto check = [&](engine::Session &s, bool indexed) {
        for (const auto &[sql, expected, index] : queries) {
            QCOMPARE(outcome(s, sql), expected);
            if (indexed && !index.isEmpty())
                QVERIFY2(plan(s, sql).split(u'/').contains(index), qPrintable(sql + u' ' + plan(s, sql)));
        }
        for (const auto &[sql, expected] : unchanged)
            QCOMPARE(outcome(s, sql), expected);
        // equal numbers are one key however written; NULLs stay out of a unique key's way
        for (const QString &insert :
             {QStringLiteral("INSERT INTO nk VALUES (7.000, 1, NULL, 1)"),
              QStringLiteral("INSERT INTO nk VALUES (123456789012345678901.0, 1, NULL, 1)"),
              QStringLiteral("INSERT INTO nk VALUES (1000, 1, 0.0, 1)"),
              QStringLiteral("INSERT INTO nk VALUES (1001, 1, -0, 1)"),
              QStringLiteral("INSERT INTO nk VALUES (1002, 1, 7.0, 1)")}) {
            QString message;
            QCOMPARE(outcome(s, insert, &message), QStringLiteral("ORA-00001"));
            QVERIFY2(message.contains(insert.contains(QLatin1String(", 1, NULL"))
                                          ? QLatin1String("SYSTEM.NK_PK")
                                          : QLatin1String("SYSTEM.NK_U")),
                     qPrintable(message));
        }
        QCOMPARE(outcome(s, QStringLiteral("INSERT INTO nk VALUES (1003, 1, NULL, 1)")), QString());
        QCOMPARE(outcome(s, QStringLiteral("INSERT INTO nk_child VALUES (3, 2.5)")),
                 QStringLiteral("ORA-02291"));
        QCOMPARE(outcome(s, QStringLiteral("INSERT INTO nk_child VALUES (3, 2.0)")), QString());
        QCOMPARE(outcome(s, QStringLiteral("DELETE FROM nk WHERE id = 2")), QStringLiteral("ORA-02292"));
        QCOMPARE(outcome(s, QStringLiteral("UPDATE nk SET id = 2000 WHERE id = 123456789012345678901")),
                 QStringLiteral("ORA-02292"));
        QCOMPARE(outcome(s, QStringLiteral("DELETE FROM nk WHERE id = 1003")), QString());
        QCOMPARE(outcome(s, QStringLiteral("ROLLBACK")), QString());
    };
    check(*first, true);
    first->close();
    auto onFile = [&](const QString &sql) {
        return enginetest::onDatabaseFile(enginetest::databaseFile(sid), sql);
    };
    const QString numberKeyed = QStringLiteral(
        "FROM sqlite_master WHERE type = 'index' AND sql LIKE '%(ora_num_key(%' AND name NOT LIKE '%$nk'");
    const QString beside = QStringLiteral("FROM sqlite_master WHERE name LIKE '%$nk'");
    const QString keyedChecks =
        QStringLiteral("FROM sqlite_master WHERE type = 'trigger' AND sql LIKE '%ora_num_key(%'");
    // PK and UNIQUE over the key; NK_V and NK_CHILD_PID over the column, their key beside them
    QCOMPARE(onFile(QStringLiteral("SELECT COUNT(*) ") + numberKeyed), QStringLiteral("2"));
    QCOMPARE(onFile(QStringLiteral("SELECT COUNT(*) ") + beside), QStringLiteral("2"));
    QCOMPARE(onFile(QStringLiteral("SELECT COUNT(*) ") + keyedChecks), QStringLiteral("4"));
    // The file as a release before made it: each key over the column, the index of its key
    // beside it, the foreign key's checks over the column (the mark that the indexes were made
    // is taken away after, so that this logon leaves them so).
    const QString remade = onFile(QStringLiteral("SELECT group_concat('DROP INDEX \"' || name || '\";' || "
                                                 "replace(replace(sql, 'ora_num_key(', ''), "
                                                 "'\"))', '\")') || ';CREATE INDEX \"' || name || '$nk\" ON "
                                                 "\"' || tbl_name || '\" (ora_num_key(' || "
                                                 "substr(sql, instr(sql, '(ora_num_key(') + 13, instr(sql, "
                                                 "'\"))') - instr(sql, '(ora_num_key(') - 12) "
                                                 "|| '))', ';') ") +
                                  numberKeyed);
    QVERIFY2(!remade.startsWith(QLatin1String("error")), qPrintable(remade));
    onFile(remade);
    QCOMPARE(onFile(QStringLiteral("SELECT COUNT(*) ") + numberKeyed), QStringLiteral("0"));
    QCOMPARE(onFile(QStringLiteral("SELECT COUNT(*) ") + beside), QStringLiteral("4"));
    const QString plainChecks = onFile(
        QStringLiteral(
            "SELECT group_concat('DROP TRIGGER \"' || name || '\";' || "
            "replace(replace(replace(sql, ' AND ora_num_key(', ' AND coalesce('), ') = ora_num_key(', ', 1) "
            "= coalesce('), '))', ', 1))'), ';') ") +
        keyedChecks);
    onFile(plainChecks);
    QCOMPARE(onFile(QStringLiteral("SELECT COUNT(*) ") + keyedChecks), QStringLiteral("0"));
    check(*logon(), false);
    onFile(QStringLiteral("DELETE FROM \"q$meta\" WHERE key = 'number_key_indexes'"));
    check(*logon(), true);
    QCOMPARE(onFile(QStringLiteral("SELECT COUNT(*) ") + numberKeyed), QStringLiteral("2"));
    QCOMPARE(onFile(QStringLiteral("SELECT COUNT(*) ") + beside), QStringLiteral("2"));
    QCOMPARE(onFile(QStringLiteral("SELECT COUNT(*) ") + keyedChecks), QStringLiteral("4"));
    QCOMPARE(onFile(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// A file whose keys of several columns an earlier release made (NULL unequal to all, as SQLite
// has it): the first logon makes them again with NULL equal to NULL, except one whose rows
// already clash, which stays as it was with every row kept.
void TestEngineOracleAnswers::keysOfAnEarlierRelease()
{
    const QString sid = QStringLiteral("OLDKEYS");
    auto logon = [&] {
        return engine::connect(
            enginetest::connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
    };
    enginetest::run(*logon(),
                    {QStringLiteral("CREATE TABLE ok1 (a NUMBER, b NUMBER, CONSTRAINT ok1_u UNIQUE (a, b))"),
                     QStringLiteral("INSERT INTO ok1 VALUES (1, NULL)"),
                     QStringLiteral("CREATE TABLE ok2 (a NUMBER NOT NULL, b VARCHAR2(5), c DATE)"),
                     QStringLiteral("CREATE UNIQUE INDEX ok2_u ON ok2 (b, a)"),
                     QStringLiteral("INSERT INTO ok2 VALUES (1, NULL, NULL)"),
                     QStringLiteral("CREATE TABLE ok3 (a NUMBER, b NUMBER, CONSTRAINT ok3_u UNIQUE (a, b))"),
                     QStringLiteral("INSERT INTO ok3 VALUES (1, NULL)"), QStringLiteral("COMMIT")});
    {
        // The indexes as the earlier release made them, and ok3's rows clashing under them.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(enginetest::databaseFile(sid).toUtf8().constData(), &db), SQLITE_OK);
        auto column = [&](const char *sql, int n) {
            QStringList values;
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK)
                while (sqlite3_step(stmt) == SQLITE_ROW)
                    for (int i = 0; i < n; ++i)
                        values << QString::fromUtf8(
                            reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
            sqlite3_finalize(stmt);
            return values;
        };
        const QStringList indexes =
            column("SELECT name, sql FROM sqlite_master WHERE sql LIKE '%ifnull(%'", 2);
        QCOMPARE(indexes.size(), 6);
        QString script;
        for (qsizetype i = 0; i < indexes.size(); i += 2) {
            QString old = indexes[i + 1];
            old.replace(QRegularExpression(QStringLiteral("ifnull\\((.*?), ''\\)")), QStringLiteral("\\1"))
                .remove(QRegularExpression(QStringLiteral(" WHERE .*$")));
            script += QStringLiteral("DROP INDEX \"%1\"; %2; ").arg(indexes[i], old);
        }
        const QStringList ok3 =
            column("SELECT storage_name FROM \"q$objects\" WHERE name = 'OK3' AND type = 'TABLE'", 1);
        QCOMPARE(ok3.size(), 1);
        script += QStringLiteral("DELETE FROM \"q$meta\" WHERE key = 'key_nulls'; "
                                 "INSERT INTO \"%1\" SELECT * FROM \"%1\"; PRAGMA wal_checkpoint(TRUNCATE)")
                      .arg(ok3[0]);
        QCOMPARE(sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    auto s = logon();
    QCOMPARE(outcome(*s, QStringLiteral("INSERT INTO ok1 VALUES (1, NULL)")), QStringLiteral("ORA-00001"));
    QCOMPARE(outcome(*s, QStringLiteral("INSERT INTO ok2 VALUES (1, NULL, NULL)")),
             QStringLiteral("ORA-00001"));
    enginetest::run(*s, {QStringLiteral("INSERT INTO ok1 VALUES (NULL, NULL)"),
                         QStringLiteral("INSERT INTO ok1 VALUES (NULL, NULL)"),
                         QStringLiteral("INSERT INTO ok2 VALUES (2, NULL, NULL)")});
    // ok3's key stays as the earlier release made it: its rows are all there and it still
    // refuses what it refused.
    QCOMPARE(outcome(*s, QStringLiteral("SELECT COUNT(*) FROM ok3 WHERE a = 1 AND b IS NULL")),
             QStringLiteral("2"));
    QCOMPARE(outcome(*s, QStringLiteral("INSERT INTO ok3 VALUES (1, NULL)")), QString());
    enginetest::run(*s, {QStringLiteral("INSERT INTO ok3 VALUES (2, 2)")});
    QCOMPARE(outcome(*s, QStringLiteral("INSERT INTO ok3 VALUES (2, 2)")), QStringLiteral("ORA-00001"));
    // Once the clashing rows are gone, making the key again gives it the new form.
    enginetest::run(*s, {QStringLiteral("DELETE FROM ok3 WHERE b IS NULL"),
                         QStringLiteral("ALTER TABLE ok3 DISABLE CONSTRAINT ok3_u"),
                         QStringLiteral("ALTER TABLE ok3 ENABLE CONSTRAINT ok3_u"),
                         QStringLiteral("INSERT INTO ok3 VALUES (1, NULL)")});
    QCOMPARE(outcome(*s, QStringLiteral("INSERT INTO ok3 VALUES (1, NULL)")), QStringLiteral("ORA-00001"));
}

// A view's * is written out when the view is made, as the server keeps it: a column added to
// the table later is no column of the view until the view is made again (ALTER VIEW ... COMPILE
// compiles the text it keeps), and a dropped one leaves the view with errors.
void TestEngineOracleAnswers::viewShapeFixedAtCreation_data()
{
    enginetest::stepColumns();
    const QString columnsOf = QStringLiteral(
        "SELECT COUNT(*) || ':' || MAX(column_name) FROM user_tab_columns WHERE table_name = '%1'");
    const QString textOf = QStringLiteral("SELECT text FROM user_views WHERE view_name = '%1'");
    QTest::newRow("SELECT * keeps the columns it had")
        << QStringList{"CREATE TABLE vs1 (a NUMBER, b VARCHAR2(5))",
                       "INSERT INTO vs1 VALUES (1, 'x')",
                       "CREATE VIEW vs1_v AS SELECT * FROM vs1",
                       "ALTER TABLE vs1 ADD (c NUMBER)",
                       "UPDATE vs1 SET c = 3",
                       columnsOf.arg("VS1_V"),
                       textOf.arg("VS1_V"),
                       "DECLARE r vs1_v%ROWTYPE; BEGIN SELECT * INTO r FROM vs1_v; :R := r.a || r.b; END;",
                       "CREATE TABLE vs1_copy (a NUMBER, b VARCHAR2(5))",
                       "INSERT INTO vs1_copy SELECT * FROM vs1_v",
                       "INSERT INTO vs1_v VALUES (2, 'y')",
                       "SELECT COUNT(*) || ':' || COUNT(c) FROM vs1",
                       "ALTER VIEW vs1_v COMPILE",
                       columnsOf.arg("VS1_V"),
                       "CREATE OR REPLACE VIEW vs1_v AS SELECT * FROM vs1",
                       columnsOf.arg("VS1_V")}
        << QStringList{"", "",    "", "",    "", "2:B", "SELECT \"A\",\"B\" FROM vs1", "1x", "", "",
                       "", "2:1", "", "2:B", "", "3:C"};
    QTest::newRow("t.* keeps its qualifier; a dropped column leaves the view with errors")
        << QStringList{"CREATE TABLE vs2 (a NUMBER, b NUMBER)",
                       "CREATE VIEW vs2_v AS SELECT t.*, 0 z FROM vs2 t",
                       textOf.arg("VS2_V"),
                       "ALTER TABLE vs2 DROP COLUMN b",
                       "SELECT COUNT(*) FROM vs2_v",
                       "SELECT status FROM user_objects WHERE object_name = 'VS2_V'",
                       "CREATE OR REPLACE VIEW vs2_v AS SELECT t.* FROM vs2 t",
                       columnsOf.arg("VS2_V")}
        << QStringList{"", "",   "SELECT t.\"A\",t.\"B\", 0 z FROM vs2 t", "", "ORA-04063", "INVALID",
                       "", "1:A"};
    QTest::newRow("the * of an inline view and of a join USING")
        << QStringList{"CREATE TABLE vj1 (id NUMBER, x NUMBER)",
                       "CREATE TABLE vj2 (id NUMBER, y NUMBER)",
                       "INSERT INTO vj1 VALUES (1, 10)",
                       "INSERT INTO vj2 VALUES (1, 20)",
                       "CREATE VIEW vj_v AS SELECT * FROM (SELECT * FROM vj1) q JOIN vj2 USING (id)",
                       textOf.arg("VJ_V"),
                       "ALTER TABLE vj1 ADD (z NUMBER)",
                       "ALTER TABLE vj2 ADD (w NUMBER)",
                       columnsOf.arg("VJ_V"),
                       "SELECT id || x || y FROM vj_v"}
        << QStringList{
               "",
               "",
               "",
               "",
               "",
               "SELECT \"ID\",\"Q\".\"X\",\"VJ2\".\"Y\" FROM (SELECT \"ID\",\"X\" FROM vj1) q JOIN vj2 "
               "USING (id)",
               "",
               "",
               "3:Y",
               "11020"};
    QTest::newRow("a FORCE view takes its columns when it first compiles")
        << QStringList{"CREATE FORCE VIEW vf_v AS SELECT * FROM vf_later",
                       "CREATE TABLE vf_later (a NUMBER)",
                       "SELECT COUNT(*) FROM vf_v",
                       textOf.arg("VF_V"),
                       "ALTER TABLE vf_later ADD (b NUMBER)",
                       columnsOf.arg("VF_V")}
        << QStringList{"", "", "0", "SELECT \"A\" FROM vf_later", "", "1:A"};
}

void TestEngineOracleAnswers::viewShapeFixedAtCreation()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    enginetest::checkSteps(*m_s, steps, expected);
}

// A view an earlier release kept with its * as written: at its next compile the * stands for the
// columns the view had, and the view keeps that shape from then on.
void TestEngineOracleAnswers::viewsOfAnEarlierRelease()
{
    const QString sid = QStringLiteral("OLDVIEWS");
    auto logon = [&] {
        return engine::connect(
            enginetest::connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
    };
    enginetest::run(*logon(), {QStringLiteral("CREATE TABLE ov (a NUMBER, b NUMBER)"),
                               QStringLiteral("INSERT INTO ov VALUES (1, 2)"),
                               QStringLiteral("CREATE VIEW ov_v AS SELECT * FROM ov WHERE a > 0"),
                               QStringLiteral("COMMIT")});
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(enginetest::databaseFile(sid).toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                              "UPDATE \"q$views\" SET text = 'SELECT * FROM ov WHERE a > 0' WHERE obj_id = "
                              "(SELECT obj_id FROM \"q$objects\" WHERE name = 'OV_V'); "
                              "PRAGMA wal_checkpoint(TRUNCATE)",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    auto s = logon();
    QCOMPARE(outcome(*s, QStringLiteral("SELECT text FROM user_views WHERE view_name = 'OV_V'")),
             QStringLiteral("SELECT * FROM ov WHERE a > 0"));
    enginetest::run(*s, {QStringLiteral("ALTER TABLE ov ADD (c NUMBER)")});
    QCOMPARE(outcome(*s, QStringLiteral("SELECT a + b FROM ov_v")), QStringLiteral("3"));
    QCOMPARE(outcome(*s, QStringLiteral("SELECT text FROM user_views WHERE view_name = 'OV_V'")),
             QStringLiteral("SELECT \"A\",\"B\" FROM ov WHERE a > 0"));
    QCOMPARE(outcome(*s, QStringLiteral("SELECT COUNT(*) FROM user_tab_columns WHERE table_name = 'OV_V'")),
             QStringLiteral("2"));
}

// Input, DDL and built-ins of the ninth set of everyday cases: CHARTOROWID and DUAL's ROWID
// check their text, CREATE TABLE AS SELECT refuses a bare NULL, DBMS_OUTPUT.ENABLE's last size
// holds, DML on a view WITH READ ONLY answers 11.2's code, and what DBMS_UTILITY and the
// scheduler's views answer on a single instance with no jobs.
void TestEngineOracleAnswers::ninthSetInputAndBuiltins_data()
{
    enginetest::stepColumns();
    QTest::newRow("CHARTOROWID and DUAL's ROWID")
        << QStringList{"SELECT CHARTOROWID('x') FROM dual",
                       "DECLARE r ROWID; BEGIN r := CHARTOROWID('nope'); END;",
                       "SELECT COUNT(*) FROM g WHERE ROWID = CHARTOROWID((SELECT MIN(ROWIDTOCHAR(ROWID)) "
                       "FROM g))",
                       "SELECT NVL(CHARTOROWID(NULL), 'none') FROM dual",
                       "SELECT COUNT(*) FROM dual WHERE ROWID = 'x'",
                       "SELECT COUNT(*) FROM dual WHERE ROWID = (SELECT ROWID FROM dual)",
                       "SELECT LENGTH(ROWID) FROM dual"}
        << QStringList{"ORA-01410", "ORA-01410", "1", "none", "ORA-01410", "1", "18"};
    QTest::newRow("CREATE TABLE AS SELECT of a bare NULL")
        << QStringList{"CREATE TABLE ct9 AS SELECT NULL x FROM dual",
                       "CREATE TABLE ct9 AS SELECT 1 a, '' b FROM dual",
                       "CREATE TABLE ct9 AS SELECT CAST(NULL AS VARCHAR2(5)) x FROM dual",
                       "SELECT data_type || data_length FROM user_tab_columns WHERE table_name = 'CT9'",
                       "CREATE VIEW ct9_v AS SELECT NULL x FROM dual"}
        << QStringList{"ORA-01723", "ORA-01723", "", "VARCHAR25", ""};
    const QString lines300 =
        QStringLiteral("FOR i IN 1..300 LOOP DBMS_OUTPUT.PUT_LINE('0123456789'); END LOOP; :R := 'ok'; "
                       "DBMS_OUTPUT.DISABLE; EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.DISABLE; :R := SQLERRM; "
                       "END;");
    QTest::newRow("DBMS_OUTPUT.ENABLE: the last size holds")
        << QStringList{"BEGIN DBMS_OUTPUT.ENABLE(NULL); DBMS_OUTPUT.ENABLE(2000); " + lines300,
                       "BEGIN DBMS_OUTPUT.ENABLE(5000); DBMS_OUTPUT.ENABLE(2000); " + lines300,
                       "BEGIN DBMS_OUTPUT.ENABLE(2000); DBMS_OUTPUT.ENABLE(NULL); " + lines300,
                       "BEGIN DBMS_OUTPUT.ENABLE(10); " + lines300,
                       "BEGIN DBMS_OUTPUT.ENABLE(4000); " + lines300}
        << QStringList{"ORA-20000: ORU-10027: buffer overflow, limit of 2000 bytes",
                       "ORA-20000: ORU-10027: buffer overflow, limit of 2000 bytes", "ok",
                       "ORA-20000: ORU-10027: buffer overflow, limit of 2000 bytes", "ok"};
    QTest::newRow("DML on a view WITH READ ONLY")
        << QStringList{"CREATE TABLE ro9 (a NUMBER)",
                       "CREATE VIEW ro9_v AS SELECT a FROM ro9 WITH READ ONLY",
                       "INSERT INTO ro9_v VALUES (1)",
                       "UPDATE ro9_v SET a = 1",
                       "DELETE FROM ro9_v",
                       "BEGIN DELETE FROM ro9_v; END;",
                       "CREATE VIEW ro9_n AS SELECT COUNT(*) n FROM ro9",
                       "DELETE FROM ro9_n"}
        << QStringList{"", "", "ORA-42399", "ORA-42399", "ORA-42399", "~ORA-42399", "", "ORA-01732"};
    QTest::newRow("one instance and no scheduler jobs")
        << QStringList{"BEGIN :R := CASE WHEN DBMS_UTILITY.IS_CLUSTER_DATABASE THEN 'T' ELSE 'F' END; END;",
                       "SELECT COUNT(*) FROM user_scheduler_jobs",
                       "SELECT COUNT(*) FROM all_scheduler_jobs WHERE enabled = 'TRUE'",
                       "SELECT COUNT(*) FROM dba_scheduler_jobs"}
        << QStringList{"F", "0", "0", "ORA-00942"};
}

void TestEngineOracleAnswers::ninthSetInputAndBuiltins()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    enginetest::checkSteps(*m_s, steps, expected);
}

// CREATE CONTEXT and DROP CONTEXT, under CREATE ANY CONTEXT and DROP ANY CONTEXT; a context is
// SYS's object, and DBA_CONTEXT lists it with its package. Steps marked "system:" run as SYSTEM.
void TestEngineOracleAnswers::applicationContexts_data()
{
    enginetest::stepColumns();
    const QString listed =
        QStringLiteral("system:SELECT namespace || '|' || schema || '|' || package || '|' || "
                       "type FROM dba_context WHERE namespace = '%1'");
    QTest::newRow("made, made again and dropped by a DBA")
        << QStringList{"system:CREATE CONTEXT app9_ctx USING ans.app9_pkg",
                       listed.arg("APP9_CTX"),
                       "system:CREATE CONTEXT app9_ctx USING other_pkg",
                       "system:CREATE OR REPLACE CONTEXT app9_ctx USING app9_pkg ACCESSED GLOBALLY",
                       listed.arg("APP9_CTX"),
                       "system:SELECT owner || '|' || object_type FROM dba_objects WHERE object_name = "
                       "'APP9_CTX'",
                       "system:DROP CONTEXT app9_ctx",
                       "system:DROP CONTEXT app9_ctx",
                       "system:SELECT COUNT(*) FROM dba_context WHERE namespace = 'APP9_CTX'"}
        << QStringList{"",
                       "APP9_CTX|ANS|APP9_PKG|ACCESSED LOCALLY",
                       "ORA-00955",
                       "",
                       "APP9_CTX|SYSTEM|APP9_PKG|ACCESSED GLOBALLY",
                       "SYS|CONTEXT",
                       "",
                       "ORA-04043",
                       "0"};
    QTest::newRow("each under its ANY privilege")
        << QStringList{"CREATE CONTEXT ans9_ctx USING ans9_pkg",
                       "system:GRANT CREATE ANY CONTEXT TO ans",
                       "CREATE CONTEXT ans9_ctx USING ans9_pkg INITIALIZED EXTERNALLY",
                       "DROP CONTEXT ans9_ctx",
                       "system:GRANT DROP ANY CONTEXT TO ans",
                       "DROP CONTEXT ans9_ctx",
                       "system:REVOKE CREATE ANY CONTEXT FROM ans",
                       "system:REVOKE DROP ANY CONTEXT FROM ans"}
        << QStringList{"ORA-01031", "", "", "ORA-01031", "", "", "", ""};
}

void TestEngineOracleAnswers::applicationContexts()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    auto system = engine::connect(enginetest::connectParams(
        QStringLiteral("ANSWERS"), QStringLiteral("system"), QStringLiteral("manager")));
    QCOMPARE(steps.size(), expected.size());
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const bool asSystem = steps[i].startsWith(QLatin1String("system:"));
        const QString step = asSystem ? steps[i].mid(7) : steps[i];
        enginetest::checkSteps(asSystem ? *system : *m_s, {step}, {expected[i]});
    }
}

QTEST_GUILESS_MAIN(TestEngineOracleAnswers)
// Wrong answers the engine tester (fuzz/tester) found, each reduced to the statements that
// show it: SQL and PL/SQL must agree, and a query must keep its rows when split by a condition.
void TestEngineOracleAnswers::testerFindings_data()
{
    enginetest::stepColumns();
    // A pattern read from a row: case-sensitive, a virtual column or an index key may hold it,
    // and its escape follows Oracle's rule, in SQL as in PL/SQL.
    QTest::newRow("LIKE over a pattern from a row")
        << QStringList{"CREATE TABLE tf_like (s VARCHAR2(20), p VARCHAR2(20), v AS (CASE WHEN s LIKE p THEN "
                       "'y' "
                       "ELSE 'n' END), w AS (CASE WHEN s LIKE p ESCAPE '\\' THEN 'y' ELSE 'n' END))",
                       "INSERT INTO tf_like (s, p) VALUES ('a%c', 'a\\%_')",
                       "INSERT INTO tf_like (s, p) VALUES ('ABC', 'a%')",
                       "SELECT LISTAGG(v || w, '/') WITHIN GROUP (ORDER BY s) FROM tf_like",
                       "CREATE INDEX tf_like_i ON tf_like (CASE WHEN s LIKE p THEN 1 END)",
                       "SELECT COUNT(*) FROM tf_like WHERE s LIKE LOWER(p)",
                       "SELECT COUNT(*) FROM tf_like WHERE s NOT LIKE p ESCAPE '\\'",
                       "SELECT COUNT(*) FROM tf_like WHERE s LIKE p || '\\' ESCAPE '\\'",
                       "SELECT COUNT(*) FROM tf_like WHERE s LIKE REPLACE(p, '%', '\\b') ESCAPE '\\'",
                       "SELECT COUNT(*) FROM tf_like WHERE s LIKE p ESCAPE p",
                       "SELECT COUNT(*) FROM tf_like WHERE s LIKE p ESCAPE NULL",
                       "DECLARE s VARCHAR2(100) := RPAD('a', 60, 'a'); BEGIN :R := CASE WHEN s LIKE "
                       "'%a%a%a%a%a%a%a%a%a%a%a%a%a%a%b' THEN 'y' ELSE 'n' END; END;",
                       "DECLARE p VARCHAR2(10) := 'a\\'; BEGIN :R := CASE WHEN 'a' LIKE p ESCAPE '\\' THEN "
                       "'y' "
                       "ELSE 'n' END; END;",
                       "DECLARE p VARCHAR2(10) := 'a\\x'; BEGIN :R := CASE WHEN 'ax' LIKE p ESCAPE '\\' THEN "
                       "'y' "
                       "ELSE 'n' END; END;",
                       "DECLARE p VARCHAR2(10) := 'a\\_'; BEGIN :R := CASE WHEN 'a_' LIKE p ESCAPE '\\' THEN "
                       "'y' "
                       "WHEN 'ab' NOT LIKE p ESCAPE '\\' THEN 'n' END; END;",
                       "DECLARE e VARCHAR2(10); BEGIN :R := NVL(CASE WHEN 'a' LIKE 'a' ESCAPE e THEN 'y' "
                       "WHEN 'a' NOT LIKE 'a' ESCAPE e THEN 'n' END, 'u'); END;",
                       "DECLARE e VARCHAR2(10) := 'ab'; BEGIN :R := CASE WHEN 'a' LIKE 'a' ESCAPE e THEN 'y' "
                       "ELSE 'n' END; END;",
                       "DROP TABLE tf_like"}
        << QStringList{"",          "",  "",  "nn/ny",     "",          "0", "1", "ORA-01424", "ORA-01424",
                       "ORA-01425", "0", "n", "ORA-01424", "ORA-01424", "y", "u", "ORA-01425", ""};
    // A scale of -1 is a scale (to tens), not the "none" -1 of NUMBER and NUMBER(*), in a column,
    // its dictionary row, NUMBER(*,-1), CAST, CREATE TABLE AS and ALTER TABLE MODIFY; the others
    // keep their meaning.
    QTest::newRow("NUMBER(p, -1) rounds to tens and shows its scale")
        << QStringList{"CREATE TABLE tf_sc (v NUMBER(4,-1), w NUMBER(*,-1), x NUMBER, y NUMBER(5), "
                       "z NUMBER(5,0), u NUMBER(5,-2), s NUMBER(*), t NUMBER(*,-2))",
                       "INSERT INTO tf_sc VALUES (123, 125, 1.5, 12.5, 12.4, 12345, 1.25, 1251)",
                       "SELECT v || ',' || w || ',' || x || ',' || y || ',' || z || ',' || u || ',' || s || "
                       "',' || t "
                       "FROM tf_sc",
                       "SELECT LISTAGG(column_name || ':' || data_precision || ':' || data_scale, '/') "
                       "WITHIN GROUP (ORDER BY column_id) FROM user_tab_columns WHERE table_name = 'TF_SC'",
                       "INSERT INTO tf_sc (v) VALUES (99994)",
                       "INSERT INTO tf_sc (v) VALUES (99995)",
                       "SELECT CAST(123 AS NUMBER(4,-1)) || ',' || CAST(125 AS NUMBER(*,-1)) || ',' || "
                       "CAST(123 AS NUMBER(5,-2)) || ',' || CAST(12.5 AS NUMBER(4)) || ',' || "
                       "CAST(1.25 AS NUMBER(*)) || ',' || CAST(1251 AS NUMBER(*,-2)) FROM DUAL",
                       "CREATE TABLE tf_sc2 AS SELECT v, w, CAST(126 AS NUMBER(4,-1)) k FROM tf_sc WHERE x = "
                       "1.5",
                       "INSERT INTO tf_sc2 VALUES (456, 457, 458)",
                       "SELECT LISTAGG(v || ',' || w || ',' || k, '/') WITHIN GROUP (ORDER BY v) FROM tf_sc2",
                       "SELECT LISTAGG(column_name || ':' || data_precision || ':' || data_scale, '/') "
                       "WITHIN GROUP (ORDER BY column_id) FROM user_tab_columns WHERE table_name = 'TF_SC2'",
                       "CREATE TABLE tf_sc3 (a NUMBER(6))",
                       "ALTER TABLE tf_sc3 MODIFY a NUMBER(6,-1)",
                       "INSERT INTO tf_sc3 VALUES (1234)",
                       "SELECT a || ':' || (SELECT data_scale FROM user_tab_columns WHERE table_name = "
                       "'TF_SC3') "
                       "FROM tf_sc3",
                       "CREATE TABLE tf_sc4 (a NUMBER(4,-85))",
                       "DROP TABLE tf_sc3",
                       "DROP TABLE tf_sc2",
                       "DROP TABLE tf_sc"}
        << QStringList{"",
                       "",
                       "120,130,1.5,13,12,12300,1.25,1300",
                       "V:4:-1/W::-1/X::/Y:5:0/Z:5:0/U:5:-2/S::/T::-2",
                       "",
                       "ORA-01438",
                       "120,130,100,13,1.25,1300",
                       "",
                       "",
                       "120,130,130/460,460,460",
                       "V:4:-1/W::-1/K:4:-1",
                       "",
                       "",
                       "",
                       "1230:-1",
                       "ORA-01728",
                       "",
                       "",
                       ""};
    // NUMBER(*,s), INTEGER and DECIMAL hold 38 digits of precision in a column (written by INSERT,
    // UPDATE, MERGE, a default, CREATE TABLE AS, an object table), in CAST and in PL/SQL; NUMBER
    // without a precision takes more and rounds.
    QTest::newRow("NUMBER(*,s) and INTEGER hold 38 digits")
        << QStringList{"CREATE TABLE tf_n38 (id NUMBER, i INTEGER, s NUMBER(*,2), n NUMBER, d DECIMAL, "
                       "f INTEGER DEFAULT 1E38)",
                       "INSERT INTO tf_n38 (id, i, f) VALUES (1, 12345678901234567890123456789012345678, 0)",
                       "INSERT INTO tf_n38 (id, i, f) VALUES (2, 123456789012345678901234567890123456789, 0)",
                       "INSERT INTO tf_n38 (id, i, f) VALUES (2, -1E38, 0)",
                       "INSERT INTO tf_n38 (id, s, f) VALUES (3, 123456789012345678901234567890123456.785, "
                       "0)",
                       "INSERT INTO tf_n38 (id, s, f) VALUES (4, 1234567890123456789012345678901234567, 0)",
                       "INSERT INTO tf_n38 (id, d, f) VALUES (4, 1E38, 0)",
                       "INSERT INTO tf_n38 (id, f) VALUES (4, DEFAULT)",
                       "INSERT INTO tf_n38 (id, n, f) VALUES (5, "
                       "1.234567890123456789012345678901234567891E80, 0)",
                       "UPDATE tf_n38 SET i = i * 10 WHERE id = 1",
                       "MERGE INTO tf_n38 t USING (SELECT 3 id FROM DUAL) q ON (t.id = q.id) "
                       "WHEN MATCHED THEN UPDATE SET t.s = t.s * 10",
                       "SELECT TO_CHAR(s) FROM tf_n38 WHERE id = 3",
                       "SELECT TO_CHAR(n) FROM tf_n38 WHERE id = 5",
                       "CREATE TABLE tf_n38c AS SELECT i FROM tf_n38 WHERE id = 1",
                       "INSERT INTO tf_n38c VALUES (1E38)",
                       "SELECT CAST(1E38 AS INTEGER) FROM DUAL",
                       "SELECT CAST(1E37 AS NUMBER(*,1)) FROM DUAL",
                       "SELECT CAST(1.5 AS DECIMAL) || ',' || CAST(12345678901234567890123456789012345678 AS "
                       "NUMBER(*,0)) FROM DUAL",
                       "DECLARE v INTEGER := 1E38; BEGIN NULL; END;",
                       "DECLARE v tf_n38.s%TYPE := 1E37; BEGIN NULL; END;",
                       "CREATE TYPE tf_n38t AS OBJECT (i INTEGER)",
                       "CREATE TABLE tf_n38o OF tf_n38t",
                       "INSERT INTO tf_n38o VALUES (1E38)",
                       "DROP TABLE tf_n38o",
                       "DROP TYPE tf_n38t",
                       "DROP TABLE tf_n38c",
                       "DROP TABLE tf_n38"}
        << QStringList{"",
                       "",
                       "ORA-01438",
                       "ORA-01438",
                       "",
                       "ORA-01438",
                       "ORA-01438",
                       "ORA-01438",
                       "",
                       "ORA-01438",
                       "ORA-01438",
                       "123456789012345678901234567890123456.79",
                       "1.23456789012345678901234567890123456789E+80",
                       "",
                       "ORA-01438",
                       "ORA-01438",
                       "ORA-01438",
                       "2,12345678901234567890123456789012345678",
                       "ORA-06502",
                       "ORA-06502",
                       "",
                       "",
                       "ORA-01438",
                       "",
                       "",
                       "",
                       ""};
    // A column takes no value longer than itself, trailing blanks or not; CAST drops them.
    QTest::newRow("CHAR(n) refuses a value longer by blanks")
        << QStringList{"CREATE TABLE tf_chb (c CHAR(3), n NCHAR(2), w CHAR(4 CHAR))",
                       "INSERT INTO tf_chb (c) VALUES ('abc  ')",
                       "INSERT INTO tf_chb (n) VALUES (N'ab ')",
                       "INSERT INTO tf_chb (w) VALUES ('äbcd ')",
                       "INSERT INTO tf_chb (c) VALUES (CAST('abc  ' AS CHAR(3)))",
                       "UPDATE tf_chb SET c = 'ab   '",
                       "DECLARE v VARCHAR2(5) := 'abc  '; BEGIN INSERT INTO tf_chb (c) VALUES (v); END;",
                       "SELECT c || '|' FROM tf_chb",
                       "DROP TABLE tf_chb"}
        << QStringList{"", "ORA-12899", "ORA-12899", "ORA-12899", "", "ORA-12899", "ORA-12899", "abc|", ""};
    // The same scales in PL/SQL: a declared variable, NUMBER(*,s), and %TYPE of such a column.
    QTest::newRow("PL/SQL NUMBER(p, -1) variables round to tens")
        << QStringList{"CREATE TABLE tf_scp (v NUMBER(4,-1), u NUMBER(5,-2))",
                       "DECLARE a NUMBER(4,-1) := 123; b NUMBER(*,-1) := 125; e NUMBER(*,2) := 1.234; "
                       "f NUMBER(5) := 1.5; g NUMBER := 1.55; h NUMBER(*) := 1.55; "
                       "BEGIN :R := a || ',' || b || ',' || e || ',' || f || ',' || g || ',' || h; END;",
                       "DECLARE c tf_scp.v%TYPE := 444; d tf_scp.u%TYPE := 12345; BEGIN :R := c || ',' || d; "
                       "END;",
                       "DECLARE a NUMBER(4,-1); BEGIN a := 99995; END;",
                       "CREATE TYPE tf_scn AS TABLE OF NUMBER(4,-1)",
                       "CREATE TYPE tf_scn2 AS TABLE OF NUMBER(4)",
                       "DECLARE x tf_scn := tf_scn(123); y tf_scn2 := tf_scn2(12.5); BEGIN x.EXTEND; "
                       "x(2) := 456; :R := x(1) || ',' || x(2) || ',' || y(1); END;",
                       "DROP TYPE tf_scn2",
                       "DROP TYPE tf_scn",
                       "DROP TABLE tf_scp"}
        << QStringList{"", "120,130,1.23,2,1.55,1.55", "440,12300", "ORA-06502", "", "", "120,460,13", "", "",
                       ""};
    // An object type's attributes keep their scales, and so do the columns of a table of the type.
    QTest::newRow("object type attributes keep a negative scale")
        << QStringList{"CREATE TYPE tf_sco AS OBJECT (a NUMBER(4,-1), b NUMBER(5), c NUMBER(5,-2), d NUMBER)",
                       "SELECT LISTAGG(attr_name || ':' || precision || ':' || scale, '/') "
                       "WITHIN GROUP (ORDER BY attr_no) FROM user_type_attrs WHERE type_name = 'TF_SCO'",
                       "CREATE TABLE tf_scot OF tf_sco",
                       "INSERT INTO tf_scot VALUES (123, 12.5, 12345, 1.5)",
                       "SELECT a || ',' || b || ',' || c || ',' || d FROM tf_scot",
                       "SELECT LISTAGG(column_name || ':' || data_precision || ':' || data_scale, '/') "
                       "WITHIN GROUP (ORDER BY column_id) FROM user_tab_columns WHERE table_name = 'TF_SCOT'",
                       "DROP TABLE tf_scot",
                       "DROP TYPE tf_sco"}
        << QStringList{
               "", "A:4:-1/B:5:0/C:5:-2/D::", "", "", "120,13,12300,1.5", "A:4:-1/B:5:0/C:5:-2/D::", "", ""};
    QTest::newRow("object and nested tables keep a type's timestamp digits")
        << QStringList{"CREATE TYPE tf_tsd AS OBJECT (a TIMESTAMP(3), b TIMESTAMP(2) WITH TIME ZONE)",
                       "CREATE TABLE tf_tsdt OF tf_tsd",
                       "SELECT LISTAGG(column_name || ':' || data_type || ':' || data_scale, '/') "
                       "WITHIN GROUP (ORDER BY column_id) FROM user_tab_columns WHERE table_name = 'TF_TSDT'",
                       "INSERT INTO tf_tsdt VALUES (TIMESTAMP '2020-01-01 10:00:00.123456', "
                       "TIMESTAMP '2020-01-01 10:00:00.987654 +02:00')",
                       "SELECT TO_CHAR(a, 'FF6') FROM tf_tsdt",
                       "CREATE TYPE tf_tsdn AS TABLE OF tf_tsd",
                       "CREATE TABLE tf_tsdp (id NUMBER, n tf_tsdn) NESTED TABLE n STORE AS tf_tsds",
                       "SELECT LISTAGG(column_name || ':' || data_type || ':' || data_scale, '/') "
                       "WITHIN GROUP (ORDER BY column_id) FROM user_tab_columns WHERE table_name = 'TF_TSDS'",
                       "DROP TABLE tf_tsdp",
                       "DROP TABLE tf_tsdt",
                       "DROP TYPE tf_tsdn",
                       "DROP TYPE tf_tsd"}
        << QStringList{"", "", "A:TIMESTAMP(3):3/B:TIMESTAMP(2) WITH TIME ZONE:2", "", "123000",
                       "", "", "A:TIMESTAMP(3):3/B:TIMESTAMP(2) WITH TIME ZONE:2", "", "",
                       "", ""};
    QTest::newRow("PL/SQL TIMESTAMP plus an interval keeps its microseconds")
        << QStringList{"BEGIN :R := TO_CHAR(TIMESTAMP '1999-12-31 23:59:59.999999' + INTERVAL '1' DAY, "
                       "'YYYY-MM-DD HH24:MI:SS.FF6'); END;",
                       "SELECT TO_CHAR(TIMESTAMP '1999-12-31 23:59:59.999999' + INTERVAL '1' DAY, "
                       "'YYYY-MM-DD HH24:MI:SS.FF6') FROM DUAL",
                       "DECLARE t TIMESTAMP := TIMESTAMP '2024-02-29 12:00:00.000001'; "
                       "BEGIN :R := TO_CHAR(t + INTERVAL '1' DAY, 'FF6'); END;"}
        << QStringList{"2000-01-01 23:59:59.999999", "2000-01-01 23:59:59.999999", "000001"};
    QTest::newRow("IN compares the instants of time-zoned values")
        << QStringList{"SELECT CASE WHEN TIMESTAMP '2020-01-01 01:00:00 +00:00' IN "
                       "(TIMESTAMP '2020-01-01 10:00:00 +09:00', TIMESTAMP '2020-01-01 10:00:00 +09:00') "
                       "THEN 'T' ELSE 'F' END FROM DUAL",
                       "SELECT CASE WHEN TIMESTAMP '2020-01-01 10:00:00 +09:00' NOT IN "
                       "(TIMESTAMP '2020-01-01 01:00:00.5 -05:00', TIMESTAMP '2019-12-31 20:00:00 -05:00') "
                       "THEN 'T' ELSE 'F' END FROM DUAL",
                       "SELECT COUNT(*) FROM DUAL WHERE TIMESTAMP '2020-01-01 10:00:00 +09:00' IN "
                       "(SELECT TIMESTAMP '2020-01-01 01:00:00 +00:00' FROM DUAL)",
                       "SELECT COUNT(*) FROM DUAL WHERE (TIMESTAMP '2020-01-01 10:00:00 +09:00', 1) IN "
                       "((TIMESTAMP '2020-01-01 01:00:00 +00:00', 1))",
                       "BEGIN IF TIMESTAMP '2020-01-01 01:00:00 +00:00' IN (TIMESTAMP '2020-01-01 10:00:00 "
                       "+09:00') "
                       "THEN :R := 'T'; ELSE :R := 'F'; END IF; END;"}
        << QStringList{"T", "F", "1", "1", "T"};
    QTest::newRow("one instant given in two zones is one value")
        << QStringList{"CREATE TABLE tf_tz (c TIMESTAMP WITH TIME ZONE, n NUMBER)",
                       "INSERT INTO tf_tz VALUES (TIMESTAMP '2020-01-01 10:00:00 +09:00', 1)",
                       "INSERT INTO tf_tz VALUES (TIMESTAMP '2020-01-01 01:00:00 +00:00', 2)",
                       "INSERT INTO tf_tz VALUES (TIMESTAMP '2020-01-01 01:00:01 +00:00', 3)",
                       "SELECT COUNT(DISTINCT c) FROM tf_tz",
                       "SELECT COUNT(*) FROM (SELECT DISTINCT c FROM tf_tz)",
                       "SELECT COUNT(*) FROM (SELECT c FROM tf_tz GROUP BY c)",
                       "SELECT COUNT(*) FROM (SELECT c FROM tf_tz UNION SELECT c FROM tf_tz)",
                       "SELECT SUM(r) FROM (SELECT RANK() OVER (ORDER BY c) r FROM tf_tz)",
                       "SELECT LISTAGG(d, ',') WITHIN GROUP (ORDER BY n) FROM "
                       "(SELECT n, DECODE(c, TIMESTAMP '2020-01-01 01:00:00 +00:00', 'eq', 'ne') d FROM "
                       "tf_tz)",
                       "CREATE UNIQUE INDEX tf_tz_u ON tf_tz (c)",
                       "ALTER TABLE tf_tz ADD (d TIMESTAMP WITH TIME ZONE)",
                       "UPDATE tf_tz SET d = c",
                       "SELECT COUNT(DISTINCT d) FROM tf_tz",
                       "DROP TABLE tf_tz"}
        << QStringList{"", "", "", "", "2", "2", "2", "2", "5", "eq,eq,ne", "ORA-01452", "", "", "2", ""};
    QTest::newRow("PL/SQL compares CHAR values blank-padded")
        << QStringList{"BEGIN IF 'a' = 'a ' THEN :R := 'eq'; ELSE :R := 'ne'; END IF; END;",
                       "BEGIN :R := NVL(NULLIF('a', 'a '), 'null'); END;",
                       "BEGIN :R := CASE 'ab' WHEN 'ab  ' THEN 'eq' ELSE 'ne' END; END;",
                       "DECLARE c CHAR(5) := 'ab'; BEGIN IF c = 'ab' THEN :R := 'eq'; ELSE :R := 'ne'; END "
                       "IF; END;",
                       "DECLARE c CHAR(5) := 'ab'; v VARCHAR2(5) := 'ab'; "
                       "BEGIN IF c = v THEN :R := 'eq'; ELSE :R := 'ne'; END IF; END;",
                       "DECLARE v VARCHAR2(5) := 'ab '; BEGIN IF v = 'ab' THEN :R := 'eq'; ELSE :R := 'ne'; "
                       "END IF; END;",
                       "SELECT NVL(NULLIF('a', 'a '), 'null') FROM DUAL"}
        << QStringList{"eq", "null", "eq", "eq", "ne", "ne", "null"};
    QTest::newRow("PL/SQL TRUNC and ROUND of a NULL date")
        << QStringList{"DECLARE d DATE; BEGIN :R := NVL(TO_CHAR(TRUNC(d, 'MM')), 'null'); END;",
                       "DECLARE d DATE; BEGIN :R := NVL(TO_CHAR(ROUND(d, 'YYYY')), 'null'); END;",
                       "BEGIN :R := NVL(TO_CHAR(TRUNC(CAST(NULL AS DATE), 'MM') - 1), 'null'); END;"}
        << QStringList{"null", "null", "null"};
    QTest::newRow("a CHAR column read into PL/SQL compares blank-padded")
        << QStringList{"CREATE TABLE tf_ch (c CHAR(5), n NCHAR(3), v VARCHAR2(5))",
                       "INSERT INTO tf_ch VALUES ('ab', '日本', 'ab ')",
                       "BEGIN FOR a IN (SELECT * FROM tf_ch) LOOP :R := CASE WHEN a.c = 'ab' AND a.n = "
                       "'日本' "
                       "THEN 'eq' ELSE 'ne' END; END LOOP; END;",
                       "DECLARE x CHAR(5); BEGIN SELECT c INTO x FROM tf_ch; :R := CASE WHEN x = 'ab' THEN "
                       "'eq' ELSE 'ne' END; END;",
                       "DECLARE x VARCHAR2(9); BEGIN SELECT c INTO x FROM tf_ch; :R := CASE WHEN x = 'ab' "
                       "THEN 'eq' ELSE 'ne' END; END;",
                       "BEGIN FOR a IN (SELECT * FROM tf_ch) LOOP :R := CASE WHEN a.v = 'ab' THEN 'eq' ELSE "
                       "'ne' END; END LOOP; END;",
                       "DROP TABLE tf_ch"}
        << QStringList{"", "", "eq", "eq", "ne", "ne", ""};
    QTest::newRow("a CHAR of bytes beside a literal of several bytes")
        << QStringList{"CREATE TABLE tf_cb (e CHAR(5), n NUMBER)",
                       "INSERT INTO tf_cb VALUES ('é', 1)",
                       "SELECT COUNT(*) FROM tf_cb WHERE e = 'é'",
                       "SELECT COUNT(*) FROM tf_cb WHERE e != 'é'",
                       "SELECT CASE e WHEN 'é' THEN 'match' ELSE 'no' END FROM tf_cb",
                       "SELECT COUNT(*) FROM tf_cb WHERE e IN ('x', 'é')",
                       "DROP TABLE tf_cb"}
        << QStringList{"", "", "1", "0", "match", "1", ""};
    QTest::newRow("ORDER BY a CASE or COALESCE of NUMBERs of several sizes")
        << QStringList{"CREATE TABLE tf_ob (id NUMBER(10), c NUMBER(38,10))",
                       "INSERT INTO tf_ob VALUES (1, NULL)",
                       "INSERT INTO tf_ob VALUES (2, -9223372036854775809)",
                       "SELECT k FROM (SELECT CASE WHEN id = 1 THEN id ELSE c END k FROM tf_ob ORDER BY 1) "
                       "WHERE ROWNUM = 1",
                       "SELECT k FROM (SELECT COALESCE(CASE WHEN id = 1 THEN id END, -9223372036854775809) k "
                       "FROM tf_ob ORDER BY k DESC) WHERE ROWNUM = 1",
                       "SELECT k FROM (SELECT NVL(CASE WHEN id = 1 THEN id END, SQRT(2)) k FROM tf_ob ORDER "
                       "BY k) "
                       "WHERE ROWNUM = 1",
                       "DROP TABLE tf_ob"}
        << QStringList{"", "", "", "-9223372036854775809", "1", "1", ""};
    QTest::newRow("UPDATE and DELETE see the table as the statement found it")
        << QStringList{"CREATE TABLE tf_h (id NUMBER, c NUMBER, d NUMBER)",
                       "INSERT INTO tf_h VALUES (1, 100, 9)",
                       "INSERT INTO tf_h VALUES (2, 1, 9)",
                       "INSERT INTO tf_h VALUES (3, 2, 9)",
                       "COMMIT",
                       "SELECT COUNT(*) FROM tf_h a WHERE a.c = 100 OR NOT EXISTS (SELECT 1 FROM tf_h s "
                       "WHERE s.d < s.c)",
                       "DELETE FROM tf_h a WHERE a.c = 100 OR NOT EXISTS (SELECT 1 FROM tf_h s WHERE s.d < "
                       "s.c)",
                       "SELECT COUNT(*) FROM tf_h",
                       "ROLLBACK",
                       "UPDATE tf_h a SET c = 0 WHERE a.c = 100 OR NOT EXISTS (SELECT 1 FROM tf_h s WHERE "
                       "s.d < s.c)",
                       "SELECT COUNT(*) FROM tf_h WHERE c = 0",
                       "ROLLBACK",
                       "UPDATE tf_h a SET c = (SELECT NVL(MAX(b.c), 0) + 10 FROM tf_h b WHERE b.id < a.id)",
                       "SELECT LISTAGG(c, ',') WITHIN GROUP (ORDER BY id) FROM tf_h",
                       "ROLLBACK",
                       "UPDATE tf_h a SET (c, d) = (SELECT MAX(b.c), MIN(b.d) + a.id FROM tf_h b WHERE b.id "
                       "< a.id) WHERE a.id > 1",
                       "SELECT LISTAGG(c || '/' || d, ',') WITHIN GROUP (ORDER BY id) FROM tf_h",
                       "ROLLBACK",
                       "DROP TABLE tf_h"}
        << QStringList{"",
                       "",
                       "",
                       "",
                       "",
                       "1",
                       "",
                       "2",
                       "",
                       "",
                       "1",
                       "",
                       "",
                       "10,110,110",
                       "",
                       "",
                       "100/9,100/11,100/12",
                       "",
                       ""};
    QTest::newRow("an IN list of CHAR and VARCHAR2 items")
        << QStringList{"CREATE TABLE tf_in (c CHAR(5), n NCHAR(3), v NVARCHAR2(10))",
                       "INSERT INTO tf_in VALUES ('a', '9', 'a')",
                       "SELECT COUNT(*) FROM tf_in WHERE c IN (n, v)",
                       "SELECT COUNT(*) FROM tf_in WHERE c NOT IN (n, v)",
                       "SELECT COUNT(*) FROM tf_in WHERE c IN (n, v, 'a')",
                       "SELECT COUNT(*) FROM tf_in WHERE c IN (n, RTRIM(c))",
                       "BEGIN :R := NVL(NULLIF(NVL(CAST(NULL AS VARCHAR2(9)), 'null'), CAST('null' AS "
                       "CHAR(5))), '~'); END;",
                       "DROP TABLE tf_in"}
        << QStringList{"", "", "0", "1", "1", "0", "null", ""};
    QTest::newRow("a parenthesised subquery as an item of an IN list")
        << QStringList{"SELECT COUNT(*) FROM DUAL WHERE 1 IN ((SELECT 1 FROM DUAL), 2)",
                       "SELECT COUNT(*) FROM DUAL WHERE 3 IN ((SELECT 1 FROM DUAL) + 2)",
                       "SELECT COUNT(*) FROM DUAL WHERE 1 IN ((SELECT 1 FROM DUAL))",
                       "SELECT COUNT(*) FROM DUAL WHERE 1 IN ((SELECT 2 FROM DUAL) UNION (SELECT 1 FROM "
                       "DUAL))",
                       "SELECT COUNT(*) FROM DUAL WHERE 1 NOT IN (2, (SELECT 3 FROM DUAL))",
                       "SELECT COUNT(*) FROM DUAL WHERE 1 <> ALL ((SELECT 2 FROM DUAL), 3)"}
        << QStringList{"1", "1", "1", "1", "1", "1"};
    QTest::newRow("a group function over a subquery's own")
        << QStringList{"SELECT MAX((SELECT COUNT(*) FROM DUAL)) FROM DUAL",
                       "SELECT SUM((SELECT MAX(LEVEL) FROM DUAL CONNECT BY LEVEL <= 3)) FROM DUAL"}
        << QStringList{"1", "3"};
    QTest::newRow("MAX over a UNION of NUMBERs of two sizes")
        << QStringList{"CREATE TABLE tf_u1 (id NUMBER(10))",
                       "CREATE TABLE tf_u2 (c NUMBER(38,10))",
                       "INSERT INTO tf_u1 VALUES (1)",
                       "INSERT INTO tf_u2 VALUES (-9223372036854775809)",
                       "INSERT INTO tf_u2 VALUES (-9223372036854775808)",
                       "SELECT MAX(u) FROM (SELECT id u FROM tf_u2 x, tf_u1 WHERE 1 = 0 UNION ALL SELECT c "
                       "FROM tf_u2)",
                       "SELECT MAX(u) FROM (SELECT id u FROM tf_u1 WHERE 1 = 0 UNION ALL SELECT c FROM "
                       "tf_u2)",
                       "SELECT MIN(u) FROM (SELECT c u FROM tf_u2 UNION SELECT id FROM tf_u1)",
                       "SELECT COUNT(*) FROM (SELECT id u FROM tf_u1 UNION ALL SELECT c FROM tf_u2) "
                       "WHERE u > (SELECT MAX(u) FROM (SELECT id u FROM tf_u1 UNION ALL SELECT c FROM "
                       "tf_u2))",
                       "DROP TABLE tf_u1",
                       "DROP TABLE tf_u2"}
        << QStringList{
               "",  "", "", "", "", "-9223372036854775808", "-9223372036854775808", "-9223372036854775809",
               "0", "", ""};
    // NOT of an unknown comparison is unknown: the row is not counted
    QTest::newRow("ANY and ALL over a subquery are unknown, not false, for a NULL")
        << QStringList{"CREATE TABLE tf_q (id NUMBER(10), c VARCHAR2(20))",
                       "INSERT INTO tf_q VALUES (9, NULL)",
                       "SELECT COUNT(*) FROM tf_q a WHERE NOT (a.c < ANY (SELECT s.c FROM tf_q s))",
                       "SELECT COUNT(*) FROM tf_q a WHERE NOT (a.id < ANY (SELECT s.id + NULL FROM tf_q s))",
                       "SELECT COUNT(*) FROM tf_q a WHERE NOT (a.id < ALL (SELECT s.id + NULL FROM tf_q s))",
                       "SELECT CASE WHEN a.id > ANY (SELECT s.id + NULL FROM tf_q s) THEN 'T' WHEN NOT "
                       "(a.id > ANY (SELECT s.id + NULL FROM tf_q s)) THEN 'F' ELSE 'U' END FROM tf_q a",
                       "SELECT CASE WHEN a.id >= ALL (SELECT s.id FROM tf_q s UNION ALL SELECT NULL FROM "
                       "DUAL) THEN 'T' WHEN NOT (a.id >= ALL (SELECT s.id FROM tf_q s UNION ALL SELECT NULL "
                       "FROM DUAL)) THEN 'F' ELSE 'U' END FROM tf_q a",
                       // decided without the NULL: one TRUE for ANY, one FALSE for ALL; none at all
                       "SELECT COUNT(*) FROM tf_q a WHERE a.id > ANY (SELECT s.id - 1 FROM tf_q s UNION ALL "
                       "SELECT NULL FROM DUAL)",
                       "SELECT COUNT(*) FROM tf_q a WHERE NOT (a.id < ALL (SELECT s.id - 1 FROM tf_q s UNION "
                       "ALL SELECT NULL FROM DUAL))",
                       "SELECT COUNT(*) FROM tf_q a WHERE NOT (a.c > ANY (SELECT s.c FROM tf_q s WHERE 1 = "
                       "0))",
                       "SELECT COUNT(*) FROM tf_q a WHERE a.c > ALL (SELECT s.c FROM tf_q s WHERE 1 = 0)",
                       // under WHERE's AND and OR an unknown one keeps the row out as FALSE does
                       "SELECT COUNT(*) FROM tf_q a WHERE a.id < ANY (SELECT s.id + NULL FROM tf_q s) OR "
                       "a.id = 9",
                       "SELECT COUNT(*) FROM tf_q a WHERE (a.id < ALL (SELECT s.id + NULL FROM tf_q s) OR "
                       "a.id = 8) AND 1 = 1",
                       "DROP TABLE tf_q"}
        << QStringList{"", "", "0", "0", "0", "U", "U", "1", "1", "1", "1", "1", "0", ""};
    // Oracle reads a MERGE's source once: a source over the target itself decides what matched and
    // what is inserted from the rows as they were before the update
    QTest::newRow("MERGE whose source reads its own target")
        << QStringList{"CREATE TABLE tf_m (id NUMBER(10) PRIMARY KEY, a NUMBER, b NUMBER)",
                       "INSERT INTO tf_m VALUES (1, 4, 2)",
                       "INSERT INTO tf_m VALUES (2, 1, 5)",
                       "BEGIN MERGE INTO tf_m t USING (SELECT x.ROWID rid, CASE WHEN x.a > x.b THEN 1 ELSE 0 "
                       "END m, (SELECT MAX(y.a) FROM tf_m y) mx, x.* FROM tf_m x) s ON (t.ROWID = s.rid AND "
                       "s.m = 1) WHEN MATCHED THEN UPDATE SET t.a = s.b WHEN NOT MATCHED THEN INSERT (id, a, "
                       "b) VALUES (s.id + 10, s.mx, s.b); :R := SQL%ROWCOUNT; END;",
                       "SELECT LISTAGG(id || ':' || a || ':' || b, ',') WITHIN GROUP (ORDER BY id) FROM tf_m",
                       "MERGE INTO tf_m t USING (SELECT id, a, b FROM tf_m) s ON (t.id = s.id AND s.a >= "
                       "s.b) "
                       "WHEN MATCHED THEN UPDATE SET t.a = 0 DELETE WHERE t.a = 0 AND t.id = 1 WHEN NOT "
                       "MATCHED "
                       "THEN INSERT (id, a, b) VALUES (s.id + 20, s.a, s.b)",
                       "SELECT LISTAGG(id || ':' || a || ':' || b, ',') WITHIN GROUP (ORDER BY id) FROM tf_m",
                       "DROP TABLE tf_m"}
        << QStringList{"", "", "", "2", "1:2:2,2:1:5,12:4:5", "", "2:1:5,12:4:5,22:1:5,32:4:5", ""};
    // a set operation's CHAR with VARCHAR2, or CHARs of two lengths, is VARCHAR2 (NVARCHAR2 for
    // national text): its values keep their blanks and compare unpadded
    QTest::newRow("a set operation of CHAR and VARCHAR2 gives VARCHAR2")
        << QStringList{"CREATE TABLE tf_s0 (c CHAR(3), n NCHAR(3), c5 CHAR(5))",
                       "CREATE TABLE tf_s1 (v VARCHAR2(10), nv NVARCHAR2(10))",
                       "INSERT INTO tf_s1 VALUES ('10', '10')",
                       "SELECT COUNT(*) FROM (SELECT n u FROM tf_s0 UNION ALL SELECT nv FROM tf_s1) WHERE u "
                       "= '10'",
                       "SELECT COUNT(*) FROM (SELECT MIN(u) g FROM (SELECT c u FROM tf_s0 UNION ALL SELECT v "
                       "FROM "
                       "tf_s1)) WHERE g = '10'",
                       "CREATE TABLE tf_s2 AS SELECT c a, n b, c5 d FROM tf_s0 UNION SELECT v, nv, c FROM "
                       "tf_s1, "
                       "tf_s0",
                       "SELECT LISTAGG(column_name || ':' || data_type || ':' || char_length, ',') WITHIN "
                       "GROUP "
                       "(ORDER BY column_name) FROM user_tab_columns WHERE table_name = 'TF_S2'",
                       "DROP TABLE tf_s2",
                       "DROP TABLE tf_s1",
                       "DROP TABLE tf_s0"}
        << QStringList{"", "", "", "1", "1", "", "A:VARCHAR2:10,B:NVARCHAR2:10,D:VARCHAR2:5", "", "", ""};
    // a join is one item of the FROM list: a, (b RIGHT JOIN c), not (a, b) RIGHT JOIN c
    QTest::newRow("a comma before an outer join joins the whole join")
        << QStringList{"CREATE TABLE tf_ca (x NUMBER)",
                       "CREATE TABLE tf_cb (y NUMBER)",
                       "INSERT INTO tf_ca VALUES (1)",
                       "INSERT INTO tf_ca VALUES (2)",
                       "INSERT INTO tf_cb VALUES (7)",
                       "SELECT COUNT(*) FROM tf_ca a, tf_cb b RIGHT JOIN tf_cb c ON b.y = c.y + 1",
                       "SELECT COUNT(*) FROM tf_ca a, tf_cb b FULL JOIN tf_ca c ON b.y = c.x",
                       "SELECT COUNT(*) FROM tf_ca a, tf_cb b LEFT JOIN tf_ca c ON b.y = c.x",
                       "SELECT COUNT(*) FROM tf_ca a, tf_cb b JOIN tf_cb c USING (y), tf_ca d "
                       "WHERE a.x = d.x",
                       "SELECT LISTAGG(a.x || ':' || c.x, ',') WITHIN GROUP (ORDER BY a.x, c.x) "
                       "FROM tf_ca a, tf_cb b RIGHT JOIN tf_ca c ON b.y = c.x",
                       "DROP TABLE tf_ca",
                       "DROP TABLE tf_cb"}
        << QStringList{"", "", "", "", "", "2", "6", "2", "2", "1:1,1:2,2:1,2:2", "", ""};
    // keys are Oracle's at the end of the statement, a row's CHECK before it: the CHECK is the answer
    QTest::newRow("a CHECK a shifted key breaks is refused as the CHECK")
        << QStringList{"CREATE TABLE tf_k (k NUMBER, v NUMBER NOT NULL, CONSTRAINT tf_k_uk UNIQUE (v), "
                       "CONSTRAINT tf_k_ck CHECK (v < 3))",
                       "INSERT INTO tf_k VALUES (0, 1)",
                       "INSERT INTO tf_k VALUES (2, 2)",
                       "UPDATE tf_k SET v = v + 1",
                       "UPDATE tf_k SET v = CASE v WHEN 1 THEN 2 ELSE NULL END",
                       "UPDATE tf_k SET v = v - 1",
                       "SELECT LISTAGG(v, ',') WITHIN GROUP (ORDER BY v) FROM tf_k",
                       "UPDATE tf_k SET v = 2",
                       "DROP TABLE tf_k"}
        << QStringList{"", "", "", "ORA-02290", "ORA-01407", "", "0,1", "ORA-00001", ""};
}

void TestEngineOracleAnswers::testerFindings()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    enginetest::checkSteps(*m_s, steps, expected);
}

// What the value identities of the engine tester found: each sum of a run of + rounded before
// the next operand is added, as Oracle and PL/SQL add, and TO_CHAR of national text giving text
// of the database character set.
void TestEngineOracleAnswers::identityFindings_data()
{
    enginetest::stepColumns();
    QTest::newRow("a run of + rounds each sum, left to right, in SQL as in PL/SQL")
        << QStringList{"SELECT TO_CHAR((1 + 0.333333333333333333333333333333333333333) + (1 / 7)) FROM DUAL",
                       "BEGIN :R := TO_CHAR((1 + 0.333333333333333333333333333333333333333) + (1 / 7)); END;",
                       "SELECT TO_CHAR(1 / 7 + (1 + 0.333333333333333333333333333333333333333)) FROM DUAL",
                       "CREATE TABLE tf_sum (x NUMBER, n NUMBER(10))",
                       "INSERT INTO tf_sum VALUES (0.333333333333333333333333333333333333333, 7)",
                       "SELECT TO_CHAR(1 + x + 1 / n) FROM tf_sum",
                       "SELECT TO_CHAR(n + n + n + x) FROM tf_sum",
                       "SELECT TO_CHAR(9223372036854775807 + 1 + 1) FROM DUAL",
                       "SELECT NVL(TO_CHAR(1 + NULL + 0.5), 'null') FROM DUAL",
                       "SELECT TO_CHAR('1.5' + 0.25 + 1) FROM DUAL",
                       "DROP TABLE tf_sum"}
        << QStringList{"1.47619047619047619047619047619047619047",
                       "1.47619047619047619047619047619047619047",
                       "1.47619047619047619047619047619047619047",
                       "",
                       "",
                       "1.47619047619047619047619047619047619047",
                       "21.33333333333333333333333333333333333333",
                       "9223372036854775809",
                       "null",
                       "2.75",
                       ""};
    QTest::newRow("TO_CHAR of national text is text of the database character set")
        << QStringList{"CREATE TABLE tf_nat (n NVARCHAR2(10), c NCHAR(3))",
                       "INSERT INTO tf_nat VALUES ('abc', 'A')",
                       "SELECT LENGTHB(TO_CHAR(n)) || ',' || LENGTHB(TO_CHAR(c)) || ',' || LENGTHB(n) FROM "
                       "tf_nat",
                       "SELECT DUMP(TO_CHAR(N'ab')) FROM DUAL",
                       "DECLARE v NVARCHAR2(10) := 'abc'; BEGIN :R := LENGTHB(TO_CHAR(v)); END;",
                       "DROP TABLE tf_nat"}
        << QStringList{"", "", "3,3,6", "Typ=1 Len=2: 97,98", "3", ""};
}

void TestEngineOracleAnswers::identityFindings()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    enginetest::checkSteps(*m_s, steps, expected);
}

// Years of fewer digits than RRRR, CHAR compared blank-padded with a subquery's CHAR, HAVING
// without GROUP BY, national text counted in its own character set's bytes (also through NVL,
// COALESCE and CASE, which give NCHAR's text unpadded as NVARCHAR2), ROLLUP and CUBE
// among GROUPING SETS, the UPDATABLE_COLUMNS and DICTIONARY views and interval expressions of
// two datetimes, in SQL and PL/SQL.
void TestEngineOracleAnswers::seventhSet_data()
{
    enginetest::stepColumns();
    QTest::newRow("RRRR reads two digits as RR, in SQL and PL/SQL")
        << QStringList{"ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-RRRR'",
                       "CREATE TABLE yr7 (d DATE)",
                       "INSERT INTO yr7 VALUES ('15-AUG-99')",
                       "BEGIN INSERT INTO yr7 VALUES ('16-AUG-05'); :R := TO_CHAR(TO_DATE('01-JAN-50'), "
                       "'YYYY'); END;",
                       "SELECT LISTAGG(TO_CHAR(d, 'YYYY-MM-DD'), ',') WITHIN GROUP (ORDER BY d) FROM yr7",
                       "ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-RR'",
                       "SELECT TO_CHAR(TO_DATE('01-01-50', 'DD-MM-RRRR'), 'YYYY-MM-DD'), "
                       "TO_CHAR(TO_DATE('01-01-50', 'DD-MM-YYYY'), 'YYYY-MM-DD') FROM DUAL"}
        << QStringList{"", "", "", "1950", "1999-08-15,2005-08-16", "", "1950-01-01|0050-01-01"};
    QTest::newRow("CHAR and NCHAR compare blank-padded with a subquery's")
        << QStringList{"CREATE TABLE bp5 (c CHAR(5), n NCHAR(5), v VARCHAR2(5))",
                       "CREATE TABLE bp3 (c3 CHAR(3), n3 NCHAR(3))",
                       "INSERT INTO bp5 VALUES ('ab', 'ab', 'ab')", "INSERT INTO bp3 VALUES ('ab', 'ab')",
                       "SELECT COUNT(*) FROM bp5 WHERE c IN (SELECT c3 FROM bp3)",
                       "SELECT COUNT(*) FROM bp5 WHERE n IN (SELECT n3 FROM bp3)",
                       "SELECT COUNT(*) FROM bp5 WHERE c = ANY (SELECT c3 FROM bp3)",
                       "SELECT COUNT(*) FROM bp5 WHERE c NOT IN (SELECT c3 FROM bp3)",
                       "SELECT COUNT(*) FROM bp5 WHERE (c, n) IN (SELECT c3, n3 FROM bp3)",
                       "SELECT COUNT(*) FROM bp5 WHERE c > ANY (SELECT c3 FROM bp3)",
                       "SELECT COUNT(*) FROM bp5 WHERE c IN (SELECT c FROM bp5)",
                       // VARCHAR2 against CHAR compares without padding
                       "SELECT COUNT(*) FROM bp5 WHERE v IN (SELECT c3 FROM bp3)"}
        << QStringList{"", "", "", "", "1", "1", "1", "0", "1", "0", "1", "0"};
    QTest::newRow("HAVING without GROUP BY makes the table one group")
        << QStringList{"SELECT 1 FROM g HAVING COUNT(*) > 0",
                       "SELECT 1 FROM g_empty HAVING COUNT(*) > 0",
                       "SELECT 1 FROM g_empty HAVING COUNT(*) = 0",
                       "SELECT COUNT(*) FROM DUAL WHERE EXISTS (SELECT 1 FROM g HAVING COUNT(*) > 0)",
                       "SELECT COUNT(*) FROM DUAL WHERE EXISTS (SELECT 1 FROM g_empty HAVING COUNT(*) > 0)",
                       "SELECT COUNT(*) FROM DUAL WHERE 1 IN (SELECT 1 FROM g HAVING MAX(d) = 20)",
                       "SELECT COUNT(*) FROM (SELECT 'a' FROM g HAVING COUNT(*) = 3 UNION ALL SELECT 'b' "
                       "FROM "
                       "DUAL)",
                       "SELECT 1, 2 FROM g HAVING SUM(d) > 100",
                       "SELECT d FROM g HAVING COUNT(*) > 0"}
        << QStringList{"1", "<none>", "1", "1", "0", "1", "2", "<none>", "ORA-00979"};
    QTest::newRow("byte functions count national text in AL16UTF16")
        << QStringList{"SELECT LENGTHB(N'abc'), VSIZE(N'abc'), SUBSTRB(N'abcd', 3, 4), INSTRB(N'abcb', 'b', "
                       "-1), "
                       "INSTRB(N'abcb', 'b', 1, 2), LENGTHB(TO_NCHAR('abc')), LENGTHB('abc') FROM DUAL",
                       "CREATE TABLE nb7 (n NVARCHAR2(10), c NCHAR(4), v VARCHAR2(10))",
                       "INSERT INTO nb7 VALUES ('日本', 'ab', '日本')",
                       "SELECT LENGTHB(n), LENGTHB(c), VSIZE(c), LENGTHB(v), DUMP(n, 1016) FROM nb7",
                       "DECLARE n NVARCHAR2(10) := 'abc'; BEGIN :R := LENGTHB(n) || ',' || LENGTHB(N'abc') "
                       "|| "
                       "',' || VSIZE(n) || ',' || SUBSTRB(n, 3, 2) || ',' || INSTRB(n, 'c') || ',' || "
                       "LENGTHB('abc'); END;",
                       "BEGIN FOR r IN (SELECT n, c, v FROM nb7) LOOP :R := LENGTHB(r.n) || ',' || "
                       "VSIZE(r.c) || "
                       "',' || LENGTHB(r.v); END LOOP; END;"}
        << QStringList{
               "6|6|bc|7|7|6|3", "",     "", "4|8|8|6|Typ=1 Len=4 CharacterSet=AL16UTF16: 65,e5,67,2c",
               "6,6,6,b,5,3",    "4,8,6"};
    // CASE, COALESCE and DECODE give NCHAR's text as NVARCHAR2, as they give CHAR's as VARCHAR2:
    // compared without padding (a NULL in the list leaves UNKNOWN), and NVL, COALESCE, GREATEST
    // and CASE of national text count its bytes in AL16UTF16 in PL/SQL as in SQL
    QTest::newRow("NCHAR's CASE and COALESCE compare unpadded, in SQL and PL/SQL")
        << QStringList{"CREATE TABLE nc7 (id NUMBER, n NCHAR(3), v NVARCHAR2(10), c CHAR(3))",
                       "INSERT INTO nc7 VALUES (1, 'ab', 'null', 'ab')",
                       "SELECT CASE WHEN CASE WHEN 1 = 0 THEN n ELSE TRIM(n) END IN (n, NULL) THEN 'T' "
                       "WHEN NOT (CASE WHEN 1 = 0 THEN n ELSE TRIM(n) END IN (n, NULL)) THEN 'F' ELSE 'U' "
                       "END, "
                       "CASE WHEN COALESCE(n, NULL) = 'ab' THEN 'T' ELSE 'F' END, "
                       "CASE WHEN COALESCE(c, NULL) = 'ab' THEN 'T' ELSE 'F' END, "
                       "CASE WHEN DECODE(id, 1, n) = 'ab' THEN 'T' ELSE 'F' END, "
                       "(SELECT COUNT(*) FROM nc7 WHERE CASE WHEN 1 = 0 THEN n ELSE TRIM(n) END "
                       "IN (SELECT n FROM nc7)) FROM nc7",
                       "BEGIN FOR r IN (SELECT * FROM nc7) LOOP :R := "
                       "CASE WHEN CASE WHEN 1 = 0 THEN r.n ELSE TRIM(r.n) END IN (r.n, NULL) THEN 'T' "
                       "WHEN NOT (CASE WHEN 1 = 0 THEN r.n ELSE TRIM(r.n) END IN (r.n, NULL)) THEN 'F' "
                       "ELSE 'U' END || CASE WHEN COALESCE(r.n, NULL) = 'ab' THEN 'T' ELSE 'F' END || "
                       "CASE WHEN COALESCE(r.c, NULL) = 'ab' THEN 'T' ELSE 'F' END; END LOOP; END;"}
        << QStringList{"", "", "U|F|F|F|0", "UFF"};
    QTest::newRow("NVL, COALESCE, GREATEST and CASE of national text count AL16UTF16 bytes")
        << QStringList{"CREATE TABLE nv7 (id NUMBER, n NCHAR(3), v NVARCHAR2(10))",
                       "INSERT INTO nv7 VALUES (1, 'ab', 'null')",
                       "SELECT LENGTHB(NVL(v, 'a')), LENGTHB(COALESCE(NULL, v)), "
                       "LENGTHB(CASE WHEN id = 1 THEN v END), LENGTHB(CASE WHEN id = 1 THEN n END), "
                       "LENGTHB(DECODE(id, 1, v)), VSIZE(NVL(v, 'a')), SUBSTRB(NVL(v, 'a'), 3, 4), "
                       "LENGTHB(NVL(CASE WHEN id = 0 THEN v END, 'a')), LENGTHB(NVL(NULL, 'abc')), "
                       "LENGTHB(NVL(NULL, v)), LENGTHB(GREATEST(v, 'a')) FROM nv7",
                       "DECLARE v NVARCHAR2(10); BEGIN FOR r IN (SELECT * FROM nv7) LOOP :R := "
                       "LENGTHB(NVL(r.v, 'a')) || ',' || LENGTHB(COALESCE(NULL, r.v)) || ',' || "
                       "LENGTHB(CASE WHEN r.id = 1 THEN r.v END) || ',' || "
                       "LENGTHB(CASE WHEN r.id = 1 THEN r.n END) || ',' || VSIZE(NVL(r.v, 'a')) || ',' || "
                       "SUBSTRB(NVL(r.v, 'a'), 3, 4) || ',' || "
                       "LENGTHB(NVL(CASE WHEN r.id = 0 THEN r.v END, 'a')) || ',' || "
                       "LENGTHB(NVL(NULL, 'abc')) || ',' || LENGTHB(NVL(v, 'a')) || ',' || "
                       "LENGTHB(NVL(NULL, r.v)) || ',' || LENGTHB(GREATEST(r.v, 'a')); END LOOP; END;"}
        << QStringList{"", "", "8|8|8|6|8|8|ul|2|3|8|8", "8,8,8,6,8,ul,2,3,2,8,8"};
    // the character functions give text in their source's character set and || national text
    // when either side is national, so their bytes are AL16UTF16's in SQL and PL/SQL alike;
    // PL/SQL's TRIM keeps its side and its FROM
    QTest::newRow("character functions and || of national text count AL16UTF16 bytes")
        << QStringList{"CREATE TABLE nf7 (id NUMBER, n NCHAR(3), v NVARCHAR2(10), c VARCHAR2(10))",
                       "INSERT INTO nf7 VALUES (1, 'ab', 'null', 'null')",
                       "SELECT LENGTHB(TRIM(v)), LENGTHB(SUBSTR(v, 2)), LENGTHB(UPPER(v)), LENGTHB(LPAD(v, "
                       "6, "
                       "'x')), LENGTHB(REPLACE(v, 'u', 'uu')), LENGTHB(v || 'x'), LENGTHB('x' || v), "
                       "LENGTHB(CONCAT(c, n)), LENGTHB(TRIM(n)), LENGTHB(RTRIM(c)), LENGTHB(c || 'x'), "
                       "VSIZE(LTRIM(v)), LENGTHB(TRIM(LEADING 'n' FROM v)), SUBSTRB(UPPER(v), 3, 4) FROM nf7",
                       "DECLARE v NVARCHAR2(10) := 'null'; n NCHAR(3) := 'ab'; c VARCHAR2(10) := 'null'; "
                       "BEGIN "
                       ":R := LENGTHB(TRIM(v)) || ',' || LENGTHB(SUBSTR(v, 2)) || ',' || LENGTHB(UPPER(v)) "
                       "|| "
                       "',' || LENGTHB(LPAD(v, 6, 'x')) || ',' || LENGTHB(REPLACE(v, 'u', 'uu')) || ',' || "
                       "LENGTHB(v || 'x') || ',' || LENGTHB('x' || v) || ',' || LENGTHB(CONCAT(c, n)) || ',' "
                       "|| LENGTHB(TRIM(n)) || ',' || LENGTHB(RTRIM(c)) || ',' || LENGTHB(c || 'x') || ',' "
                       "|| "
                       "VSIZE(LTRIM(v)) || ',' || SUBSTRB(UPPER(v), 3, 4) || ',' || LENGTHB(TRIM(LEADING 'n' "
                       "FROM v)) "
                       "|| ',' || TRIM('l' FROM v) || ',' || TRIM(TRAILING FROM n) || '.'; END;"}
        << QStringList{"", "", "8|6|8|12|10|10|10|14|4|4|5|8|6|UL",
                       "8,6,8,12,10,10,10,14,4,4,5,8,UL,6,nu,ab."};
    // a table made of them has NVARCHAR2 columns, of two bytes a character as a declared one
    QTest::newRow("a table made of national text's functions has NVARCHAR2 columns")
        << QStringList{"CREATE TABLE nf8 (n NCHAR(3), v NVARCHAR2(10), c VARCHAR2(10))",
                       "CREATE TABLE nt8 AS SELECT TRIM(v) t, SUBSTR(n, 1, 2) s, UPPER(c) u, v || c j, "
                       "RPAD(n, 5) p FROM nf8",
                       "SELECT LISTAGG(column_name || ':' || data_type || ':' || data_length || ':' || "
                       "char_length, ',') WITHIN GROUP (ORDER BY column_id) FROM user_tab_columns WHERE "
                       "table_name = 'NT8'"}
        << QStringList{
               "", "",
               "T:NVARCHAR2:20:10,S:NVARCHAR2:6:3,U:VARCHAR2:10:10,J:NVARCHAR2:40:20,P:NVARCHAR2:4000:2000"};
    QTest::newRow("national results of CASE, COALESCE, DECODE, NULLIF, TO_NCHAR and CAST")
        << QStringList{"CREATE TABLE nf9 (id NUMBER, n NCHAR(3), v NVARCHAR2(10))",
                       "INSERT INTO nf9 VALUES (1, 'é', 'null')",
                       "CREATE TABLE nt9 AS SELECT CASE WHEN id = 1 THEN v END k, COALESCE(v, n) o, "
                       "DECODE(id, 1, v) d, NULLIF(n, 'a') f, TO_NCHAR(v) t, CAST(v AS NVARCHAR2(5)) cv, "
                       "CAST(n AS NCHAR(4)) cn FROM nf9",
                       "SELECT LISTAGG(column_name || ':' || data_type || ':' || data_length || ':' || "
                       "char_length, ',') WITHIN GROUP (ORDER BY column_id) FROM user_tab_columns WHERE "
                       "table_name = 'NT9'",
                       "SELECT LENGTHB(NULLIF(n, 'a')), LENGTHB(NULLIF(v, NULL)), LENGTHB(NCHR(233)), "
                       "LENGTHB(UNISTR('a\\00e9')), LENGTHB(TO_MULTI_BYTE(v)), LENGTHB(COMPOSE(v)) FROM nf9",
                       "DECLARE n NCHAR(3) := 'é'; v NVARCHAR2(10) := 'null'; BEGIN "
                       ":R := LENGTHB(NULLIF(n, 'a')) || ',' || LENGTHB(NULLIF(v, NULL)) || ',' || "
                       "LENGTHB(NCHR(233)) || ',' || LENGTHB(UNISTR('a\\00e9')) || ',' || "
                       "LENGTHB(TO_MULTI_BYTE(v)) || ',' || LENGTHB(COMPOSE(v)); END;"}
        << QStringList{"",
                       "",
                       "",
                       "K:NVARCHAR2:20:10,O:NVARCHAR2:20:10,D:NVARCHAR2:20:10,F:NCHAR:6:3,T:NVARCHAR2:20:10,"
                       "CV:NVARCHAR2:10:5,CN:NCHAR:8:4",
                       "6|8|2|4|8|8",
                       "6,8,2,4,8,8"};
    // what TO_MULTI_BYTE can give (three bytes a single-byte character) fits a column derived from it
    QTest::newRow("a column derived from TO_MULTI_BYTE holds its full-width text")
        << QStringList{"CREATE TABLE mb9 (id NUMBER, a VARCHAR2(4), v AS (TO_MULTI_BYTE(a)))",
                       "INSERT INTO mb9 (id, a) VALUES (1, 'abcd')",
                       "CREATE TABLE mc9 AS SELECT TO_MULTI_BYTE(a) m FROM mb9",
                       "SELECT v || '|' || LENGTHB(v) FROM mb9",
                       "SELECT LISTAGG(table_name || '.' || column_name || ':' || data_length, ',') WITHIN "
                       "GROUP "
                       "(ORDER BY table_name, column_id) FROM user_tab_columns WHERE table_name IN ('MB9', "
                       "'MC9')"}
        << QStringList{"", "", "", QStringLiteral("ａｂｃｄ|12"), "MB9.ID:22,MB9.A:4,MB9.V:12,MC9.M:12"};
    QTest::newRow("NVL of a NULL gives a CHAR second as VARCHAR2")
        << QStringList{"CREATE TABLE nv9 (id NUMBER, n NCHAR(3))", "INSERT INTO nv9 VALUES (1, '10')",
                       "SELECT NVL(NULLIF(n, NVL(NULL, '10')), '~') || '.', CASE WHEN NVL(NULL, CAST('ab' AS "
                       "CHAR(4))) = 'ab' THEN 'T' ELSE 'F' END FROM nv9",
                       "DECLARE n NCHAR(3) := '10'; BEGIN :R := NVL(NULLIF(n, NVL(NULL, '10')), '~') || '.' "
                       "|| "
                       "CASE WHEN NVL(NULL, CAST('ab' AS CHAR(4))) = 'ab' THEN 'T' ELSE 'F' END; END;"}
        << QStringList{"", "", "10 .|F", "10 .F"};
    QTest::newRow("ROLLUP and CUBE inside GROUPING SETS")
        << QStringList{"SELECT LISTAGG(d || ':' || j || ':' || n, ',') WITHIN GROUP (ORDER BY d, j, n) FROM "
                       "(SELECT "
                       "d, j, COUNT(*) n FROM g GROUP BY GROUPING SETS (ROLLUP(d, j)))",
                       "SELECT LISTAGG(d || ':' || j || ':' || n, ',') WITHIN GROUP (ORDER BY d, j, n) FROM "
                       "(SELECT "
                       "d, j, COUNT(*) n FROM g GROUP BY GROUPING SETS (d, CUBE(j), ()))",
                       "SELECT COUNT(*) FROM g GROUP BY GROUPING SETS (GROUPING SETS (d))"}
        << QStringList{"10:a:1,10:b:1,10::2,20:a:1,20::1,::3", "10::2,20::1,:a:2,:b:1,::3,::3", "ORA-03001"};
    QTest::newRow("UPDATABLE_COLUMNS and DICTIONARY")
        << QStringList{"CREATE TABLE uc7 (id NUMBER PRIMARY KEY, v NUMBER, w NUMBER GENERATED ALWAYS AS (v * "
                       "2) "
                       "VIRTUAL)",
                       "CREATE VIEW uc7_plain AS SELECT id, v, v + 1 v1 FROM uc7",
                       "CREATE VIEW uc7_ro AS SELECT id, v FROM uc7 WITH READ ONLY",
                       "CREATE VIEW uc7_set AS SELECT DISTINCT id, v FROM uc7",
                       "CREATE TRIGGER uc7_set_up INSTEAD OF UPDATE ON uc7_set FOR EACH ROW BEGIN NULL; END;",
                       "SELECT LISTAGG(table_name || '.' || column_name || ':' || SUBSTR(updatable, 1, 1) || "
                       "SUBSTR(insertable, 1, 1) || SUBSTR(deletable, 1, 1), ',') WITHIN GROUP (ORDER BY "
                       "table_name, column_name) FROM user_updatable_columns WHERE table_name LIKE 'UC7%'",
                       "SELECT COUNT(*) FROM all_updatable_columns WHERE owner = USER AND table_name = 'UC7'",
                       "SELECT COUNT(*) FROM dictionary WHERE table_name IN ('USER_TABLES', "
                       "'ALL_UPDATABLE_COLUMNS', 'DICTIONARY', 'DICT')",
                       // the DBA_ views need SELECT ANY DICTIONARY
                       "SELECT COUNT(*) FROM dict WHERE table_name LIKE 'DBA%'"}
        << QStringList{"",
                       "",
                       "",
                       "",
                       "",
                       "UC7.ID:YYY,UC7.V:YYY,UC7.W:NNY,UC7_PLAIN.ID:YYY,UC7_PLAIN.V:YYY,UC7_PLAIN.V1:NNY,"
                       "UC7_RO.ID:NNN,UC7_RO.V:NNN,UC7_SET.ID:YNN,UC7_SET.V:YNN",
                       "3",
                       "4",
                       "0"};
    QTest::newRow("interval expressions of two datetimes")
        << QStringList{"SELECT (DATE '2020-03-31' - DATE '2020-03-01') DAY TO SECOND FROM DUAL",
                       "SELECT (TIMESTAMP '2020-01-02 10:00:00.5' - TIMESTAMP '2020-01-01 00:00:00') DAY(3) "
                       "TO "
                       "SECOND(1) FROM DUAL",
                       "SELECT (DATE '2020-01-01' - DATE '2020-01-02') DAY TO SECOND FROM DUAL",
                       "SELECT (DATE '2020-03-31' - DATE '2020-01-20') YEAR TO MONTH FROM DUAL",
                       "SELECT EXTRACT(YEAR FROM (DATE '2026-06-30' - DATE '2000-01-01') YEAR(3) TO MONTH) "
                       "FROM "
                       "DUAL",
                       "SELECT (INTERVAL '1' DAY * 2) DAY TO SECOND FROM DUAL",
                       "SELECT (DATE '2020-01-01' - DATE '2000-01-01') DAY TO SECOND FROM DUAL",
                       "SELECT (INTERVAL '1' DAY) YEAR TO MONTH FROM DUAL",
                       // DAY not followed by TO is the column's alias
                       "SELECT (1) day FROM DUAL",
                       "DECLARE d DATE := DATE '2020-03-31'; BEGIN :R := TO_CHAR((d - DATE '2020-03-01') DAY "
                       "TO "
                       "SECOND) || ',' || TO_CHAR((d - DATE '2019-01-20') YEAR TO MONTH) || ',' || "
                       "EXTRACT(DAY "
                       "FROM (d - DATE '2020-03-01') DAY(3) TO SECOND(0)); END;",
                       "DECLARE day NUMBER := 1; BEGIN :R := (day) + 1; END;"}
        << QStringList{"+30 00:00:00.000000",
                       "+001 10:00:00.5",
                       "-01 00:00:00.000000",
                       "+00-02",
                       "26",
                       "+02 00:00:00.000000",
                       "ORA-01873",
                       "ORA-00932",
                       "1",
                       "+30 00:00:00.000000,+01-02,30",
                       "2"};
}

void TestEngineOracleAnswers::seventhSet()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    enginetest::checkSteps(*m_s, steps, expected);
}

// What everyday code and a widely used utility library need: DBMS_UTILITY's name lists, a
// DETERMINISTIC function in a virtual column and an index, NEXTVAL in a multitable INSERT, an
// object type body's constructor and explicit SELF; and the query forms left out (ORA-03001).
void TestEngineOracleAnswers::eighthSet_data()
{
    enginetest::stepColumns();
    QTest::newRow("DBMS_UTILITY's name lists")
        << QStringList{"DECLARE t DBMS_UTILITY.UNCL_ARRAY; n BINARY_INTEGER; BEGIN "
                       "DBMS_UTILITY.COMMA_TO_TABLE('a, b ,\"C d\",sch.e@lk', n, t); :R := n || '[' || t(1) "
                       "|| "
                       "'][' || t(2) || '][' || t(3) || '][' || t(4) || ']' || NVL(t(5), 'null'); END;",
                       "DECLARE t DBMS_UTILITY.LNAME_ARRAY; n BINARY_INTEGER; l VARCHAR2(100); BEGIN "
                       "DBMS_UTILITY.COMMA_TO_TABLE('x,y,z', n, t); DBMS_UTILITY.TABLE_TO_COMMA(t, n, l); "
                       ":R := n || ':' || l; END;",
                       "DECLARE t DBMS_UTILITY.UNCL_ARRAY; n BINARY_INTEGER; l VARCHAR2(100); BEGIN t(1) := "
                       "'emp'; t(2) := 'dept'; t(4) := 'lost'; DBMS_UTILITY.TABLE_TO_COMMA(t, n, l); :R := n "
                       "|| ':' || l; END;",
                       "DECLARE t DBMS_UTILITY.UNCL_ARRAY; n BINARY_INTEGER; BEGIN "
                       "DBMS_UTILITY.COMMA_TO_TABLE('a,,b', n, t); END;",
                       "DECLARE t DBMS_UTILITY.UNCL_ARRAY; n BINARY_INTEGER; BEGIN "
                       "DBMS_UTILITY.COMMA_TO_TABLE('a b', n, t); END;"}
        << QStringList{"4[a][ b ][\"C d\"][sch.e@lk]null", "3:x,y,z", "2:emp,dept", "ORA-20001", "ORA-20001"};
    QTest::newRow("DBMS_UTILITY.NAME_TOKENIZE and GET_HASH_VALUE")
        << QStringList{"DECLARE a VARCHAR2(30); b VARCHAR2(30); c VARCHAR2(30); l VARCHAR2(30); p "
                       "BINARY_INTEGER; BEGIN DBMS_UTILITY.NAME_TOKENIZE('scott.\"Emp\".col@db.world', a, b, "
                       "c, l, p); :R := a || '|' || b || '|' || c || '|' || l || '|' || p; END;",
                       "DECLARE a VARCHAR2(30); b VARCHAR2(30); c VARCHAR2(30); l VARCHAR2(30); p "
                       "BINARY_INTEGER; BEGIN DBMS_UTILITY.NAME_TOKENIZE('pkg.proc, x', a, b, c, l, p); :R "
                       ":= "
                       "a || '|' || b || '|' || NVL(c, '-') || '|' || NVL(l, '-') || '|' || p; END;",
                       "DECLARE a VARCHAR2(30); b VARCHAR2(30); c VARCHAR2(30); l VARCHAR2(30); p "
                       "BINARY_INTEGER; BEGIN DBMS_UTILITY.NAME_TOKENIZE('1abc', a, b, c, l, p); END;",
                       "DECLARE h NUMBER := DBMS_UTILITY.GET_HASH_VALUE('abc', 1000, 1024); BEGIN :R := CASE "
                       "WHEN h BETWEEN 1000 AND 2023 AND h = DBMS_UTILITY.GET_HASH_VALUE('abc', 1000, 1024) "
                       "THEN 'ok' END; END;",
                       "BEGIN :R := DBMS_UTILITY.GET_HASH_VALUE('abc', 7, 1); END;",
                       "BEGIN :R := DBMS_UTILITY.GET_HASH_VALUE('abc', 0, 0); END;"}
        << QStringList{"SCOTT|Emp|COL|DB.WORLD|24", "PKG|PROC|-|-|8", "ORA-00931", "ok", "7", "ORA-29261"};
    QTest::newRow("a DETERMINISTIC function in a virtual column and an index")
        << QStringList{"CREATE FUNCTION dbl8(n NUMBER) RETURN NUMBER DETERMINISTIC IS BEGIN RETURN n * 2; "
                       "END;",
                       "CREATE FUNCTION nd8(n NUMBER) RETURN NUMBER IS BEGIN RETURN n * 2; END;",
                       "CREATE TABLE vc8 (a NUMBER, b NUMBER AS (dbl8(a)))",
                       "INSERT INTO vc8 (a) VALUES (21)",
                       "SELECT b FROM vc8",
                       "CREATE INDEX vc8_i ON vc8 (dbl8(a))",
                       "SELECT a FROM vc8 WHERE dbl8(a) = 42",
                       "UPDATE vc8 SET a = 5",
                       "SELECT b || '/' || COUNT(*) FROM vc8 WHERE dbl8(a) = 10 GROUP BY b",
                       "CREATE TABLE vc8n (a NUMBER, b NUMBER AS (nd8(a)))",
                       "CREATE INDEX vc8_n ON vc8 (nd8(a))"}
        << QStringList{"", "", "", "", "42", "", "21", "", "10/1", "ORA-30553", "ORA-30553"};
    // the table keeps the function's name, not a unit to call: its reads answer ORA-00904
    QTest::newRow("a virtual column's or an index key's function dropped")
        << QStringList{"CREATE FUNCTION inc8(n NUMBER) RETURN NUMBER DETERMINISTIC IS BEGIN RETURN n + 1; "
                       "END;",
                       "CREATE TABLE vd8 (a NUMBER, b NUMBER AS (inc8(a)))",
                       "INSERT INTO vd8 (a) VALUES (1)",
                       "SELECT b FROM vd8",
                       "DROP FUNCTION inc8",
                       "SELECT b FROM vd8",
                       "SELECT * FROM vd8",
                       "SELECT a FROM vd8 WHERE b > 0",
                       "SELECT a FROM vd8",
                       "CREATE TABLE ix8 (a NUMBER)",
                       "CREATE FUNCTION inc8(n NUMBER) RETURN NUMBER DETERMINISTIC IS BEGIN RETURN n + 1; "
                       "END;",
                       "CREATE INDEX ix8_i ON ix8 (inc8(a))",
                       "INSERT INTO ix8 VALUES (4)",
                       "DROP FUNCTION inc8",
                       "SELECT a FROM ix8",
                       "INSERT INTO ix8 VALUES (5)",
                       "SELECT COUNT(*) FROM ix8"}
        << QStringList{"",
                       "",
                       "",
                       "2",
                       "",
                       "ORA-00904: \"INC8\": invalid identifier",
                       "ORA-00904: \"INC8\": invalid identifier",
                       "ORA-00904: \"INC8\": invalid identifier",
                       "1",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "4",
                       "ORA-00904: \"INC8\": invalid identifier",
                       "1"};
    QTest::newRow("NEXTVAL in a multitable INSERT, one value per source row")
        << QStringList{"CREATE SEQUENCE sq8",
                       "CREATE TABLE ia8 (id NUMBER, v VARCHAR2(5))",
                       "CREATE TABLE ib8 (id NUMBER, v VARCHAR2(5))",
                       "INSERT ALL INTO ia8 VALUES (sq8.NEXTVAL, j) INTO ib8 VALUES (sq8.NEXTVAL, j) SELECT "
                       "j "
                       "FROM g",
                       "SELECT COUNT(DISTINCT id) || '/' || MIN(id) || '/' || MAX(id) FROM ia8",
                       "SELECT COUNT(*) FROM ia8 a JOIN ib8 b ON a.id = b.id AND a.v = b.v",
                       "INSERT FIRST WHEN d > 15 THEN INTO ia8 VALUES (sq8.NEXTVAL, 'hi') ELSE INTO ib8 "
                       "VALUES "
                       "(sq8.NEXTVAL, 'lo') SELECT d FROM g",
                       "SELECT COUNT(*) || '/' || MAX(id) FROM (SELECT id FROM ia8 UNION ALL SELECT id FROM "
                       "ib8)",
                       "SELECT v || COUNT(*) FROM ia8 WHERE id > 3 GROUP BY v",
                       "INSERT ALL INTO ia8 VALUES (n, 'x') SELECT sq8.NEXTVAL n FROM g",
                       "BEGIN INSERT ALL INTO ia8 (id, v) VALUES (sq8.NEXTVAL, 'k') INTO ib8 (v, id) VALUES "
                       "('k', sq8.CURRVAL) SELECT d FROM g WHERE d = 20; :R := SQL%ROWCOUNT; END;",
                       "SELECT a.id || a.v || b.v FROM ia8 a JOIN ib8 b ON b.id = a.id WHERE a.v = 'k'",
                       "INSERT ALL INTO ia8 VALUES (sq8.NEXTVAL, v) SELECT v FROM ia8 WHERE v = 'k'",
                       "SELECT COUNT(*) || '/' || MAX(id) FROM ia8 WHERE v = 'k'"}
        << QStringList{"", "", "", "", "3/1/3", "3", "", "9/6", "hi1", "ORA-02287", "2", "7kk", "", "2/8"};
    QTest::newRow("an object type body with a RETURN; constructor and an explicit SELF")
        << QStringList{"CREATE TYPE pt8 AS OBJECT (x NUMBER, y NUMBER, CONSTRUCTOR FUNCTION pt8(x NUMBER) "
                       "RETURN SELF AS RESULT, MEMBER PROCEDURE shift(SELF IN OUT pt8, d NUMBER), MEMBER "
                       "FUNCTION total(SELF IN pt8) RETURN NUMBER)",
                       "CREATE TYPE BODY pt8 AS CONSTRUCTOR FUNCTION pt8(x NUMBER) RETURN SELF AS RESULT IS "
                       "BEGIN SELF.x := x; SELF.y := 0; RETURN; END; MEMBER PROCEDURE shift(SELF IN OUT pt8, "
                       "d NUMBER) IS BEGIN x := x + d; END; MEMBER FUNCTION total(SELF IN pt8) RETURN NUMBER "
                       "IS BEGIN RETURN x + y; END; END;",
                       "SELECT status FROM user_objects WHERE object_name = 'PT8' AND object_type = 'TYPE "
                       "BODY'",
                       "SELECT COUNT(*) FROM user_errors WHERE name = 'PT8'",
                       "CREATE TYPE pt9 AS OBJECT (x NUMBER, MEMBER PROCEDURE shift(SELF IN OUT NOCOPY pt9, "
                       "d "
                       "NUMBER), MEMBER PROCEDURE twice(SELF IN OUT pt9), MEMBER FUNCTION total RETURN "
                       "NUMBER)",
                       "CREATE TYPE BODY pt9 AS MEMBER PROCEDURE shift(SELF IN OUT NOCOPY pt9, d NUMBER) IS "
                       "BEGIN x := x + d; END; MEMBER PROCEDURE twice(SELF IN OUT pt9) IS BEGIN shift(1); "
                       "SELF.shift(d => 2); END; MEMBER FUNCTION total RETURN NUMBER IS BEGIN RETURN x; END; "
                       "END;",
                       "SELECT status FROM user_objects WHERE object_name = 'PT9' AND object_type = 'TYPE "
                       "BODY'",
                       "CREATE OR REPLACE TYPE BODY pt9 AS MEMBER PROCEDURE shift(SELF IN OUT NOCOPY pt9, d "
                       "NUMBER) IS BEGIN x := x + d; END; MEMBER PROCEDURE twice(SELF IN OUT pt9) IS BEGIN "
                       "shift(1, 2); "
                       "END; MEMBER FUNCTION total RETURN NUMBER IS BEGIN RETURN x; END; END;",
                       "SELECT text FROM user_errors WHERE name = 'PT9' AND text LIKE 'PLS%'"}
        << QStringList{"",      "", "VALID",
                       "0",     "", "",
                       "VALID", "", "PLS-00306: wrong number or types of arguments in call to 'SHIFT'"};
    QTest::newRow("MODEL and partitioned outer joins are left out")
        << QStringList{"SELECT d, j FROM g MODEL DIMENSION BY (d) MEASURES (j) RULES ()",
                       "SELECT g.d, e.d FROM g PARTITION BY (g.j) RIGHT OUTER JOIN g_empty e ON g.d = e.d",
                       "SELECT x.d FROM g x PARTITION BY (x.j) RIGHT JOIN g_empty e ON x.d = e.d",
                       "SELECT e.d FROM g_empty e LEFT OUTER JOIN g PARTITION BY (g.j) ON g.d = e.d",
                       "SELECT e.d FROM g_empty e LEFT JOIN g x PARTITION BY (x.j) ON x.d = e.d"}
        << QStringList{"ORA-03001: unimplemented feature: MODEL clause",
                       "ORA-03001: unimplemented feature: partitioned outer join",
                       "ORA-03001: unimplemented feature: partitioned outer join",
                       "ORA-03001: unimplemented feature: partitioned outer join",
                       "ORA-03001: unimplemented feature: partitioned outer join"};
}

void TestEngineOracleAnswers::eighthSet()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    enginetest::checkSteps(*m_s, steps, expected);
}

// A subquery of a grouped query runs once per group: the columns of the grouped query it reads
// are its keys, or within key expressions it names whole (its own group functions run over its
// own rows, so they make no group value of them), as the select list's own columns are.
void TestEngineOracleAnswers::outerColumnsOfGroups_data()
{
    enginetest::addCaseColumns();
    QTest::newRow("a column no key in a scalar subquery")
        << QStringList() << "SELECT d, (SELECT g.j FROM dual) FROM g GROUP BY d"
        << "ORA-00979" << QString() << QString();
    QTest::newRow("... of a single group")
        << QStringList() << "SELECT COUNT(*), (SELECT g.j FROM dual) FROM g"
        << "ORA-00937" << QString() << QString();
    QTest::newRow("... in HAVING") << QStringList()
                                   << "SELECT d FROM g GROUP BY d HAVING (SELECT g.j FROM dual) = 'a'"
                                   << "ORA-00979" << QString() << QString();
    QTest::newRow("... in HAVING of a single group")
        << QStringList() << "SELECT COUNT(*) FROM g HAVING (SELECT g.j FROM dual) = 'a'"
        << "ORA-00979" << QString() << QString();
    QTest::newRow("... in ORDER BY") << QStringList()
                                     << "SELECT d FROM g GROUP BY d ORDER BY (SELECT g.j FROM dual)"
                                     << "ORA-00979" << QString() << QString();
    QTest::newRow("... in the subquery's WHERE")
        << QStringList() << "SELECT d, (SELECT COUNT(*) FROM g_empty e WHERE e.j = g.j) FROM g GROUP BY d"
        << "ORA-00979" << QString() << QString();
    QTest::newRow("... in an EXISTS of the subquery")
        << QStringList()
        << "SELECT d, (SELECT 1 FROM dual WHERE EXISTS (SELECT 1 FROM g_empty e WHERE e.j = g.j)) FROM g "
           "GROUP BY d"
        << "ORA-00979" << QString() << QString();
    QTest::newRow("... in a subquery of the subquery")
        << QStringList() << "SELECT d, (SELECT (SELECT g.j FROM dual) FROM dual) FROM g GROUP BY d"
        << "ORA-00979" << QString() << QString();
    QTest::newRow("... beside the subquery's own group function")
        << QStringList() << "SELECT d, (SELECT COUNT(*) || g.j FROM dual) FROM g GROUP BY d"
        << "ORA-00979" << QString() << QString();
    QTest::newRow("... in the subquery's own group function")
        << QStringList() << "SELECT d, (SELECT MAX(g.j) FROM dual) FROM g GROUP BY d"
        << "ORA-00979" << QString() << QString();
    QTest::newRow("... beside a key")
        << QStringList() << "SELECT d, (SELECT g.d + LENGTH(g.j) FROM dual) FROM g GROUP BY d"
        << "ORA-00979" << QString() << QString();
    QTest::newRow("a key in a scalar subquery")
        << QStringList() << "SELECT d, (SELECT g.d + 1 FROM dual) FROM g GROUP BY d ORDER BY d"
        << "10|11/20|21" << QString() << QString();
    QTest::newRow("a key named without its table")
        << QStringList() << "SELECT d, (SELECT d FROM dual) FROM g GROUP BY d ORDER BY d"
        << "10|10/20|20" << QString() << QString();
    QTest::newRow("a key correlating a count")
        << QStringList()
        << "SELECT d, (SELECT COUNT(*) FROM g x WHERE x.d = g.d) FROM g GROUP BY d ORDER BY d"
        << "10|2/20|1" << QString() << QString();
    QTest::newRow("a key in the subquery's own group function")
        << QStringList() << "SELECT d, (SELECT MAX(g.d) FROM dual) FROM g GROUP BY d ORDER BY d"
        << "10|10/20|20" << QString() << QString();
    QTest::newRow("a key beside the subquery's own group function")
        << QStringList() << "SELECT d, (SELECT COUNT(*) + g.d FROM g x) FROM g GROUP BY d ORDER BY d"
        << "10|13/20|23" << QString() << QString();
    QTest::newRow("a key expression named whole")
        << QStringList() << "SELECT (SELECT g.d * 2 FROM dual) FROM g GROUP BY d * 2 ORDER BY 1"
        << "20/40" << QString() << QString();
    QTest::newRow("a key in HAVING")
        << QStringList() << "SELECT d FROM g GROUP BY d HAVING (SELECT COUNT(*) FROM g x WHERE x.d = g.d) > 1"
        << "10" << QString() << QString();
    QTest::newRow("a key in ORDER BY")
        << QStringList() << "SELECT d FROM g GROUP BY d ORDER BY (SELECT -g.d FROM dual)"
        << "20/10" << QString() << QString();
    QTest::newRow("a subquery in the outer query's group function")
        << QStringList() << "SELECT d, MAX((SELECT g.j FROM dual)) FROM g GROUP BY d ORDER BY d"
        << "10|b/20|a" << QString() << QString();
    QTest::newRow("a subquery of a query without groups")
        << QStringList() << "SELECT d, (SELECT g.j FROM dual) FROM g ORDER BY d, 2"
        << "10|a/10|b/20|a" << QString() << QString();
    QTest::newRow("a subquery in WHERE of a grouped query")
        << QStringList()
        << "SELECT d, COUNT(*) FROM g WHERE (SELECT g.j FROM dual) = 'a' GROUP BY d ORDER BY d"
        << "10|1/20|1" << QString() << QString();
    QTest::newRow("a key beside an analytic function")
        << QStringList()
        << "SELECT d, (SELECT g.d FROM dual), SUM(COUNT(*)) OVER () FROM g GROUP BY d ORDER BY d"
        << "10|10|3/20|20|3" << QString() << QString();
}

void TestEngineOracleAnswers::outerColumnsOfGroups()
{
    enginetest::checkCase(*m_s);
}

#include "tst_engine_oracle_answers.moc"
