// Oracle's query forms against the HR sample schema, checked with the results the SQL
// Language Reference prints for its examples: hierarchical queries and recursive subquery
// factoring. The corpus's HR data gives some employees other names than the printed
// examples (101 Yang for Kochhar, 108 Gruenberg for Greenberg, 145 Singh for Russell ...)
// and a few other salaries: the expected rows are the printed ones with the corpus's values.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QFileInfo>
#include <QtTest>

#include <functional>
#include <vector>

using namespace engine;
using namespace enginetest;

class TestEngineQueryForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void queries_data();
    void queries();
    void errors_data();
    void errors();
    void loopsInData_data();
    void loopsInData();
    void cycleWalks_data();
    void cycleWalks();
    void pivotHeadings_data();
    void pivotHeadings();
    void statements_data();
    void statements();

private:
    std::shared_ptr<Session> m_hr;
};

void TestEngineQueryForms::initTestCase()
{
    PasswordHash::setIterations(1000);
    const QString corpus = qEnvironmentVariable("QUARNEL_CORPUS_DIR");
    const QString folder = corpus + QStringLiteral("/db-sample-schemas/human_resources/");
    if (corpus.isEmpty() || !QFileInfo::exists(folder + QStringLiteral("hr_create.sql")))
        QSKIP("the script corpus is missing (QUARNEL_CORPUS_DIR)");
    QVERIFY2(QFileInfo::exists(cliPath()), qPrintable(QStringLiteral("no client at ") + cliPath()));
    const CliResult setup = runCli({QStringLiteral("system/manager@FORMS")},
                                   "CREATE USER hr IDENTIFIED BY hr;\nGRANT CONNECT, RESOURCE TO hr;\n"
                                   "GRANT CREATE VIEW TO hr;\nALTER USER hr QUOTA UNLIMITED ON USERS;\n");
    QCOMPARE(setup.exitCode, 0);
    for (const char *script : {"hr_create.sql", "hr_populate.sql"})
        QVERIFY(runCli({QStringLiteral("hr/hr@FORMS"), folder + QLatin1String(script)}).exitCode >= 0);
    m_hr =
        engine::connect(connectParams(QStringLiteral("FORMS"), QStringLiteral("hr"), QStringLiteral("hr")));
    QCOMPARE(scalar(*m_hr, QStringLiteral("SELECT COUNT(*) FROM employees")), QStringLiteral("107"));
    // a small tree with a loop, for NOCYCLE and CYCLE
    run(*m_hr,
        {QStringLiteral("CREATE TABLE nodes (id NUMBER, parent NUMBER, name VARCHAR2(10))"),
         QStringLiteral("INSERT INTO nodes VALUES (1, NULL, 'a')"),
         QStringLiteral("INSERT INTO nodes VALUES (2, 1, 'b')"),
         QStringLiteral("INSERT INTO nodes VALUES (3, 2, 'c')"),
         QStringLiteral("INSERT INTO nodes VALUES (4, 1, 'd')"),
         QStringLiteral("CREATE TABLE quarters (id NUMBER, q1 NUMBER, q2 NUMBER, q3 NUMBER)"),
         QStringLiteral("INSERT INTO quarters VALUES (1, 10, NULL, 30)"),
         QStringLiteral("INSERT INTO quarters VALUES (2, NULL, NULL, NULL)"),
         // a loop 3,000 rows round: each row the child of the one before, row 1 of row 3,000
         QStringLiteral("CREATE TABLE chain (id NUMBER, parent NUMBER)"),
         QStringLiteral("INSERT INTO chain SELECT LEVEL, CASE WHEN LEVEL = 1 THEN 3000 ELSE LEVEL - 1 END "
                        "FROM dual CONNECT BY LEVEL <= 3000"),
         QStringLiteral("CREATE INDEX chain_parent ON chain (parent)"), QStringLiteral("COMMIT")});
}

void TestEngineQueryForms::queries_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected");

    // hierarchical queries
    QTest::newRow("path from 101, depth first by siblings")
        << "SELECT LPAD(' ', 2*level-1)||SYS_CONNECT_BY_PATH(last_name, '/') \"Path\" FROM employees "
           "START WITH employee_id = 101 CONNECT BY PRIOR employee_id = manager_id "
           "ORDER SIBLINGS BY last_name"
        << QStringList{" /Yang",
                       "   /Yang/Brown",
                       "   /Yang/Gruenberg",
                       "     /Yang/Gruenberg/Chen",
                       "     /Yang/Gruenberg/Faviet",
                       "     /Yang/Gruenberg/Popp",
                       "     /Yang/Gruenberg/Sciarra",
                       "     /Yang/Gruenberg/Urman",
                       "   /Yang/Higgins",
                       "     /Yang/Higgins/Gietz",
                       "   /Yang/Jacobs",
                       "   /Yang/Whalen"};
    QTest::newRow("siblings descending")
        << "SELECT last_name, LEVEL FROM employees START WITH employee_id = 101 "
           "CONNECT BY PRIOR employee_id = manager_id AND LEVEL <= 2 ORDER SIBLINGS BY last_name DESC"
        << QStringList{"Yang|1", "Whalen|2", "Jacobs|2", "Higgins|2", "Gruenberg|2", "Brown|2"};
    QTest::newRow("the whole tree from King, siblings by name")
        << "SELECT last_name, employee_id, manager_id, LEVEL FROM employees WHERE ROWNUM <= 9 "
           "START WITH employee_id = 100 CONNECT BY PRIOR employee_id = manager_id ORDER SIBLINGS BY "
           "last_name"
        << QStringList{"King|100||1",     "Cambrault|148|100|2", "Bates|172|148|3",
                       "Bloom|169|148|3", "Fox|170|148|3",       "Kumar|173|148|3",
                       "Ozer|168|148|3",  "Smith|171|148|3",     "Errazuriz|147|100|2"};
    QTest::newRow("connect_by_root and the path length")
        << "SELECT last_name \"Employee\", CONNECT_BY_ROOT last_name \"Manager\", LEVEL-1 \"Pathlen\", "
           "SYS_CONNECT_BY_PATH(last_name, '/') \"Path\" FROM employees WHERE LEVEL > 1 and department_id = "
           "110 "
           "CONNECT BY PRIOR employee_id = manager_id ORDER BY \"Employee\", \"Manager\", \"Pathlen\", "
           "\"Path\""
        << QStringList{"Gietz|Higgins|1|/Higgins/Gietz", "Gietz|King|3|/King/Yang/Higgins/Gietz",
                       "Gietz|Yang|2|/Yang/Higgins/Gietz", "Higgins|King|2|/King/Yang/Higgins",
                       "Higgins|Yang|1|/Yang/Higgins"};
    QTest::newRow("connect_by_root grouped in an outer query")
        << "SELECT name, SUM(salary) \"Total_Salary\" FROM (SELECT CONNECT_BY_ROOT last_name as name, Salary "
           "FROM employees WHERE department_id = 110 CONNECT BY PRIOR employee_id = manager_id) "
           "GROUP BY name ORDER BY name, \"Total_Salary\""
        << QStringList{"Gietz|8300", "Higgins|20308", "King|20308", "Yang|20308"};
    QTest::newRow("leaves below level 4 in department 80")
        << "SELECT COUNT(*), SUM(CONNECT_BY_ISLEAF) FROM employees WHERE LEVEL <= 3 AND department_id = 80 "
           "START WITH employee_id = 100 CONNECT BY PRIOR employee_id = manager_id AND LEVEL <= 4"
        << QStringList{"34|29"};
    QTest::newRow("isleaf of a manager and of a clerk")
        << "SELECT last_name, CONNECT_BY_ISLEAF, LEVEL FROM employees WHERE employee_id IN (101, 108, 109) "
           "START WITH employee_id = 100 CONNECT BY PRIOR employee_id = manager_id ORDER BY employee_id"
        << QStringList{"Yang|0|2", "Gruenberg|0|3", "Faviet|1|4"};
    QTest::newRow("prior in the select list")
        << "SELECT last_name, PRIOR last_name FROM employees START WITH employee_id = 205 "
           "CONNECT BY PRIOR employee_id = manager_id"
        << QStringList{"Higgins|", "Gietz|Higgins"};
    QTest::newRow("prior on the other side")
        << "SELECT last_name, LEVEL FROM employees START WITH employee_id = 206 "
           "CONNECT BY employee_id = PRIOR manager_id"
        << QStringList{"Gietz|1", "Higgins|2", "Yang|3", "King|4"};
    QTest::newRow("join before connect, filter after")
        << "SELECT e.last_name, d.department_name, LEVEL FROM employees e, departments d "
           "WHERE e.department_id = d.department_id AND LEVEL > 1 START WITH e.employee_id = 205 "
           "CONNECT BY PRIOR e.employee_id = e.manager_id"
        << QStringList{"Gietz|Accounting|2"};
    QTest::newRow("row generator") << "SELECT LEVEL, ROWNUM FROM dual CONNECT BY LEVEL <= 4"
                                   << QStringList{"1|1", "2|2", "3|3", "4|4"};
    QTest::newRow("LEVEL joined to text")
        << "SELECT 'name ' || LEVEL, LEVEL || 'x', (LEVEL + 1) || '' FROM dual CONNECT BY LEVEL <= 2"
        << QStringList{"name 1|1x|2", "name 2|2x|3"};
    QTest::newRow("row generator in an aggregate")
        << "SELECT SUM(LEVEL), COUNT(*) FROM dual CONNECT BY LEVEL <= 100" << QStringList{"5050|100"};
    QTest::newRow("generator from an inline view")
        << "SELECT n FROM (SELECT LEVEL n FROM dual CONNECT BY LEVEL <= 10) WHERE MOD(n, 4) = 0"
        << QStringList{"4", "8"};
    QTest::newRow("nocycle stops at the loop")
        << "SELECT name, LEVEL, CONNECT_BY_ISCYCLE FROM nodes START WITH id = 1 "
           "CONNECT BY NOCYCLE PRIOR id = parent OR (PRIOR id = 3 AND id = 1) ORDER SIBLINGS BY name"
        << QStringList{"a|1|0", "b|2|0", "c|3|1", "d|2|0"};
    QTest::newRow("leaves and the loop beside ROWNUM")
        << "SELECT name, CONNECT_BY_ISLEAF, CONNECT_BY_ISCYCLE FROM nodes WHERE ROWNUM <= 3 "
           "START WITH id = 1 "
           "CONNECT BY NOCYCLE PRIOR id = parent OR (PRIOR id = 3 AND id = 1) ORDER SIBLINGS BY name"
        << QStringList{"a|0|0", "b|0|0", "c|1|1"};
    QTest::newRow("every row a root without START WITH")
        << "SELECT COUNT(*) FROM nodes CONNECT BY PRIOR id = parent" << QStringList{"8"};

    // recursive subquery factoring
    QTest::newRow("reports to 101")
        << "WITH reports_to_101 (eid, emp_last, mgr_id, reportLevel) AS ("
           " SELECT employee_id, last_name, manager_id, 0 reportLevel FROM employees WHERE employee_id = 101"
           " UNION ALL"
           " SELECT e.employee_id, e.last_name, e.manager_id, reportLevel+1"
           " FROM reports_to_101 r, employees e WHERE r.eid = e.manager_id)"
           " SELECT eid, emp_last, mgr_id, reportLevel FROM reports_to_101 ORDER BY reportLevel, eid"
        << QStringList{"101|Yang|100|0",    "108|Gruenberg|101|1", "200|Whalen|101|1", "203|Jacobs|101|1",
                       "204|Brown|101|1",   "205|Higgins|101|1",   "109|Faviet|108|2", "110|Chen|108|2",
                       "111|Sciarra|108|2", "112|Urman|108|2",     "113|Popp|108|2",   "206|Gietz|205|2"};
    QTest::newRow("search depth first")
        << "WITH org_chart (eid, emp_last, mgr_id, reportLevel, salary, job_id) AS ("
           " SELECT employee_id, last_name, manager_id, 0 reportLevel, salary, job_id FROM employees"
           " WHERE manager_id is null"
           " UNION ALL"
           " SELECT e.employee_id, e.last_name, e.manager_id, r.reportLevel+1 reportLevel, e.salary, e.job_id"
           " FROM org_chart r, employees e WHERE r.eid = e.manager_id)"
           " SEARCH DEPTH FIRST BY emp_last SET order1"
           " SELECT lpad(' ',2*reportLevel)||emp_last emp_name, eid, mgr_id, salary, job_id"
           " FROM org_chart WHERE order1 <= 10 ORDER BY order1"
        << QStringList{"King|100||24000|AD_PRES",          "  Cambrault|148|100|11000|SA_MAN",
                       "    Bates|172|148|7300|SA_REP",    "    Bloom|169|148|10000|SA_REP",
                       "    Fox|170|148|9600|SA_REP",      "    Kumar|173|148|6100|SA_REP",
                       "    Ozer|168|148|11500|SA_REP",    "    Smith|171|148|7400|SA_REP",
                       "  Errazuriz|147|100|12000|SA_MAN", "    Ande|166|147|6400|SA_REP"};
    QTest::newRow("search breadth first")
        << "WITH t (id, name) AS (SELECT id, name FROM nodes WHERE parent IS NULL UNION ALL"
           " SELECT n.id, n.name FROM t JOIN nodes n ON n.parent = t.id)"
           " SEARCH BREADTH FIRST BY name DESC SET seq SELECT name, seq FROM t ORDER BY seq"
        << QStringList{"a|1", "d|2", "b|3", "c|4"};
    QTest::newRow("a number series") << "WITH r (n) AS (SELECT 1 FROM dual UNION ALL SELECT n + 1 FROM r "
                                        "WHERE n < 5) SELECT SUM(n), COUNT(*) "
                                        "FROM r"
                                     << QStringList{"15|5"};
    // Equal rows in different branches, or one the join or WHERE leaves out, repeat no ancestor.
    QTest::newRow("equal rows on two branches")
        << "WITH r (n, d) AS (SELECT 1, 0 FROM dual UNION ALL SELECT MOD(n + 1, 2), d + 1 FROM r, "
           "(SELECT 0 k FROM dual UNION ALL SELECT 1 FROM dual) WHERE d < 2 AND (d = 0 OR k = 0)) "
           "SELECT n, d FROM r ORDER BY d, n"
        << QStringList{"1|0", "0|1", "0|1", "1|2", "1|2"};
    // Several branches walked side by side (the recursion's queue runs breadth first): values
    // that repeat on another branch, at the same depth or another, repeat no ancestor.
    QTest::newRow("two chains of equal values")
        << "WITH r (n) AS (SELECT 1 FROM dual UNION ALL SELECT 1 FROM dual UNION ALL SELECT n + 1 FROM r "
           "WHERE n < 50) SELECT COUNT(*), SUM(n) FROM r"
        << QStringList{"100|2550"};
    QTest::newRow("five chains, each value at five depths")
        << "WITH r (n) AS (SELECT LEVEL FROM dual CONNECT BY LEVEL <= 5 UNION ALL SELECT n + 1 FROM r "
           "WHERE n < 40) SELECT COUNT(*), SUM(n) FROM r"
        << QStringList{"190|4080"};
    QTest::newRow("a chain jumps to values of the other")
        << "WITH r (n) AS (SELECT 10 FROM dual UNION ALL SELECT 20 FROM dual UNION ALL SELECT CASE WHEN n = "
           "15 THEN 25 ELSE n + 1 END FROM r WHERE n < 30) SELECT COUNT(*), SUM(n) FROM r"
        << QStringList{"23|515"};
    QTest::newRow("a cycle marked on one of two chains")
        << "WITH r (n) AS (SELECT 10 FROM dual UNION ALL SELECT 20 FROM dual UNION ALL SELECT CASE WHEN n = "
           "15 THEN 12 ELSE n + 1 END FROM r WHERE n < 30) CYCLE n SET c TO 'Y' DEFAULT 'N' "
           "SELECT n, c FROM r WHERE c = 'Y' OR n IN (12, 25) ORDER BY n, c"
        << QStringList{"12|N", "12|Y", "25|N"};
    QTest::newRow("a cycle marked 3,000 rows down, beside a chain of equal values")
        << "WITH r (n, b) AS (SELECT 1, 1 FROM dual UNION ALL SELECT 1, 2 FROM dual UNION ALL SELECT CASE "
           "WHEN n = 3000 THEN 1 ELSE n + 1 END, b FROM r WHERE n < 3000 OR b = 2) CYCLE n, b SET c TO 'Y' "
           "DEFAULT 'N' SELECT COUNT(*), SUM(CASE c WHEN 'Y' THEN n * 10 + b END), MAX(n) FROM r"
        << QStringList{"6001|12|3000"};
    // The first value two chains share comes 3,000 rows down; past it a value of both is met
    // again on its own chain's path.
    QTest::newRow("values of another chain, then a cycle on its own")
        << "WITH r (n, b) AS (SELECT 1, 1 FROM dual UNION ALL SELECT 3001, 2 FROM dual UNION ALL SELECT CASE "
           "WHEN n = 8000 THEN 5000 ELSE n + 1 END, b FROM r WHERE (b = 1 AND n < 6000) OR (b = 2 AND n < "
           "9000)) CYCLE n SET c TO 'Y' DEFAULT 'N' SELECT COUNT(*), SUM(CASE c WHEN 'Y' THEN n * 10 + b "
           "END) "
           "FROM r"
        << QStringList{"11001|50002"};
    QTest::newRow("doubles apart in the last digit repeat no ancestor")
        << "WITH r (x, d) AS (SELECT CAST(1 AS BINARY_DOUBLE), 0 FROM dual UNION ALL SELECT x + CAST(2.3E-16 "
           "AS BINARY_DOUBLE), d + 1 FROM r WHERE d < 1) CYCLE x SET c TO 'Y' DEFAULT 'N' "
           "SELECT d, c FROM r ORDER BY d"
        << QStringList{"0|N", "1|N"};
    QTest::newRow("every row a root, three levels each")
        << "SELECT COUNT(*), SUM(CONNECT_BY_ISCYCLE) FROM chain CONNECT BY NOCYCLE PRIOR id = parent AND "
           "LEVEL <= 3"
        << QStringList{"9000|0"};
    QTest::newRow("a repeat the member's WHERE leaves out")
        << "WITH r (n) AS (SELECT 1 FROM dual UNION ALL SELECT 3 - n FROM r WHERE n < 2) "
           "SELECT n FROM r"
        << QStringList{"1", "2"};
    QTest::newRow("cycle marked and not followed")
        << "WITH t (id, path) AS (SELECT id, name FROM nodes WHERE id = 1 UNION ALL"
           " SELECT n.id, t.path || '/' || n.name FROM t JOIN nodes n ON n.parent = t.id OR (t.id = 3 AND "
           "n.id = 1))"
           " CYCLE id SET looped TO 'Y' DEFAULT 'N' SELECT id, path, looped FROM t ORDER BY path"
        << QStringList{"1|a|N", "2|a/b|N", "3|a/b/c|N", "1|a/b/c/a|Y", "4|a/d|N"};
    // SEARCH over NUMBER values (ordered by a key made from each value): a member with and
    // without a join, fan-out two, depth and breadth first, descending, NULLs, several items
    const QString fanOut = QStringLiteral(
        "WITH t (n) AS (SELECT 1 FROM dual UNION ALL SELECT t.n * 10 + x.k FROM t, (SELECT 1 k FROM dual "
        "UNION ALL SELECT 2 FROM dual) x WHERE t.n < 100) SEARCH %1 SET seq SELECT n, seq FROM t ORDER BY "
        "seq");
    QTest::newRow("search depth first, member without a join")
        << "WITH t (id) AS (SELECT 1 FROM dual UNION ALL SELECT t.id + 1 FROM t WHERE t.id < 3) "
           "SEARCH DEPTH FIRST BY id SET seq SELECT * FROM t ORDER BY seq"
        << QStringList{"1|1", "2|2", "3|3"};
    QTest::newRow("search breadth first, member without a join")
        << "WITH t (id) AS (SELECT 1 FROM dual UNION ALL SELECT id + 1 FROM t WHERE id < 3) "
           "SEARCH BREADTH FIRST BY id DESC SET seq SELECT id, seq FROM t ORDER BY seq DESC"
        << QStringList{"3|3", "2|2", "1|1"};
    QTest::newRow("search depth first by a number")
        << fanOut.arg(QStringLiteral("DEPTH FIRST BY n"))
        << QStringList{"1|1", "11|2", "111|3", "112|4", "12|5", "121|6", "122|7"};
    QTest::newRow("search depth first by a number descending")
        << fanOut.arg(QStringLiteral("DEPTH FIRST BY n DESC"))
        << QStringList{"1|1", "12|2", "122|3", "121|4", "11|5", "112|6", "111|7"};
    QTest::newRow("search breadth first by a number")
        << fanOut.arg(QStringLiteral("BREADTH FIRST BY n"))
        << QStringList{"1|1", "11|2", "12|3", "111|4", "112|5", "121|6", "122|7"};
    QTest::newRow("search breadth first by a number descending")
        << fanOut.arg(QStringLiteral("BREADTH FIRST BY n DESC"))
        << QStringList{"1|1", "12|2", "11|3", "122|4", "121|5", "112|6", "111|7"};
    QTest::newRow("search by two items, the second descending")
        << "WITH t (n, g) AS (SELECT 1, 1 FROM dual UNION ALL SELECT t.n * 10 + x.k, MOD(x.k, 2) FROM t, "
           "(SELECT 1 k FROM dual UNION ALL SELECT 2 FROM dual) x WHERE t.n < 100) "
           "SEARCH DEPTH FIRST BY g, n DESC SET seq SELECT n, g, seq FROM t ORDER BY seq"
        << QStringList{"1|1|1", "12|0|2", "122|0|3", "121|1|4", "11|1|5", "112|0|6", "111|1|7"};
    QTest::newRow("search descending puts nulls first")
        << "WITH t (n) AS (SELECT 1 FROM dual UNION ALL SELECT CASE WHEN x.k = 1 THEN t.n * 10 + 1 END "
           "FROM t, (SELECT 1 k FROM dual UNION ALL SELECT 2 FROM dual) x WHERE t.n < 100) "
           "SEARCH DEPTH FIRST BY n DESC SET seq SELECT n, seq FROM t ORDER BY seq"
        << QStringList{"1|1", "|2", "11|3", "|4", "111|5"};
    QTest::newRow("search with nulls first asked for")
        << "WITH t (n) AS (SELECT 1 FROM dual UNION ALL SELECT CASE WHEN x.k = 1 THEN t.n * 10 + 1 END "
           "FROM t, (SELECT 1 k FROM dual UNION ALL SELECT 2 FROM dual) x WHERE t.n < 100) "
           "SEARCH BREADTH FIRST BY n NULLS FIRST SET seq SELECT n, seq FROM t ORDER BY seq"
        << QStringList{"1|1", "|2", "11|3", "|4", "111|5"};
    QTest::newRow("search depth first with a cycle marked")
        << "WITH t (n) AS (SELECT 1 FROM dual UNION ALL SELECT MOD(n, 3) + 1 FROM t) "
           "SEARCH DEPTH FIRST BY n SET seq CYCLE n SET c TO 'Y' DEFAULT 'N' SELECT n, seq, c FROM t "
           "ORDER BY seq"
        << QStringList{"1|1|N", "2|2|N", "3|3|N", "1|4|Y"};
    // the cycle column's values repeat on other branches (0 under 12 and 111, 2 under 11 and 122)
    QTest::newRow("search breadth first with cycles on some branches")
        << "WITH t (n, p) AS (SELECT 1, 1 FROM dual UNION ALL SELECT t.n * 10 + x.k, MOD(t.n * 10 + x.k, 3) "
           "FROM t, (SELECT 1 k FROM dual UNION ALL SELECT 2 FROM dual) x WHERE t.n < 100) "
           "SEARCH BREADTH FIRST BY n DESC SET seq CYCLE p SET c TO 1 DEFAULT 0 SELECT n, seq, c FROM t "
           "ORDER BY seq"
        << QStringList{"1|1|0", "12|2|0", "11|3|0", "122|4|0", "121|5|1", "112|6|1", "111|7|0"};
    QTest::newRow("search depth first with cycles on some branches")
        << "WITH t (n, p) AS (SELECT 1, 1 FROM dual UNION ALL SELECT t.n * 10 + x.k, MOD(t.n * 10 + x.k, 3) "
           "FROM t, (SELECT 1 k FROM dual UNION ALL SELECT 2 FROM dual) x WHERE t.n < 100) "
           "SEARCH DEPTH FIRST BY n SET seq CYCLE p SET c TO 1 DEFAULT 0 SELECT n, seq, c FROM t "
           "ORDER BY seq"
        << QStringList{"1|1|0", "11|2|0", "111|3|0", "112|4|1", "12|5|0", "121|6|1", "122|7|0"};
    QTest::newRow("search depth first by a computed number, member with a join")
        << "WITH t (id, pay) AS (SELECT employee_id, salary / 1000 FROM employees WHERE employee_id = 101"
           " UNION ALL SELECT e.employee_id, e.salary / 1000 FROM t JOIN employees e ON e.manager_id = t.id)"
           " SEARCH DEPTH FIRST BY pay DESC, id SET seq SELECT id, seq FROM t WHERE seq <= 6 ORDER BY seq"
        << QStringList{"101|1", "108|2", "109|3", "110|4", "112|5", "111|6"};
    // PIVOT and UNPIVOT
    QTest::newRow("pivot sums and counts by job")
        << "SELECT * FROM (SELECT department_id, job_id, salary FROM employees WHERE department_id IN (30, "
           "60))"
           " PIVOT (SUM(salary) AS sal, COUNT(*) AS n FOR job_id IN ('PU_MAN' AS man, 'PU_CLERK' AS clerk,"
           " 'IT_PROG' AS prog)) ORDER BY department_id"
        << QStringList{"30|11000|1|13900|5||0", "60||0||0|28800|5"};
    QTest::newRow("pivot of a table, one group")
        << "SELECT * FROM nodes PIVOT (MAX(name) FOR id IN (1, 3)) ORDER BY parent NULLS FIRST"
        << QStringList{"|a|", "1||", "2||c"};
    QTest::newRow("pivot on two columns")
        << "SELECT * FROM (SELECT job_id, department_id d, salary FROM employees) PIVOT (SUM(salary)"
           " FOR (job_id, d) IN (('IT_PROG', 60) AS it, ('IT_PROG', 50) AS none))"
        << QStringList{"28800|"};
    QTest::newRow("unpivot leaves out nulls")
        << "SELECT * FROM quarters UNPIVOT (amount FOR quarter IN (q1 AS 'Q1', q2 AS 'Q2', q3 AS 'Q3'))"
           " ORDER BY id, quarter"
        << QStringList{"1|Q1|10", "1|Q3|30"};
    QTest::newRow("unpivot including nulls, names from the columns")
        << "SELECT id, quarter, amount FROM quarters UNPIVOT INCLUDE NULLS (amount FOR quarter IN (q1, q2, "
           "q3))"
           " ORDER BY id, quarter"
        << QStringList{"1|Q1|10", "1|Q2|", "1|Q3|30", "2|Q1|", "2|Q2|", "2|Q3|"};
    QTest::newRow("unpivot of two columns at once") << "SELECT * FROM quarters UNPIVOT ((a, b) FOR which IN "
                                                       "((q1, q2) AS 1, (q2, q3) AS 2)) ORDER BY id, which"
                                                    << QStringList{"1|1|10|", "1|2||30"};

    QTest::newRow("SYS_CONNECT_BY_PATH with a separator no value holds")
        << "SELECT SYS_CONNECT_BY_PATH(name || DECODE(id, 3, '/x'), '-') FROM nodes "
           "START WITH parent IS NULL CONNECT BY PRIOR id = parent ORDER BY id"
        << QStringList{"-a", "-a-b", "-a-b-c/x", "-a-d"};
    QTest::newRow("column list on a plain WITH query")
        << "WITH d (dept, n) AS (SELECT department_id, COUNT(*) FROM employees GROUP BY department_id)"
           " SELECT dept, n FROM d WHERE n > 30 ORDER BY dept"
        << QStringList{"50|45", "80|34"};
}

void TestEngineQueryForms::queries()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);
    QStringList got;
    QString message;
    const int code = errorCode([&] { got = rows(*m_hr, sql); }, &message);
    QVERIFY2(code == 0, qPrintable(message));
    QCOMPARE(got, expected);
}

void TestEngineQueryForms::errors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");

    QTest::newRow("LEVEL without CONNECT BY") << "SELECT LEVEL FROM dual" << 1788;
    QTest::newRow("PRIOR without CONNECT BY") << "SELECT PRIOR dummy FROM dual" << 976;
    QTest::newRow("siblings without CONNECT BY") << "SELECT * FROM dual ORDER SIBLINGS BY dummy" << 30929;
    QTest::newRow("iscycle without NOCYCLE")
        << "SELECT CONNECT_BY_ISCYCLE FROM nodes CONNECT BY PRIOR id = parent" << 30930;
    QTest::newRow("recursive WITH without column list")
        << "WITH r AS (SELECT 1 n FROM dual UNION ALL SELECT n + 1 FROM r WHERE n < 3) SELECT * FROM r"
        << 32039;
    QTest::newRow("recursive WITH with UNION")
        << "WITH r (n) AS (SELECT 1 FROM dual UNION SELECT n + 1 FROM r "
           "WHERE n < 3) SELECT * FROM r"
        << 32040;
    QTest::newRow("too many column names")
        << "WITH r (a, b) AS (SELECT 1 FROM dual) SELECT * FROM r" << 32038;
    QTest::newRow("SEARCH on a plain query")
        << "WITH r (a) AS (SELECT 1 FROM dual) SEARCH DEPTH FIRST BY a SET s SELECT * FROM r" << 32480;
    QTest::newRow("SYS_CONNECT_BY_PATH separator inside a value")
        << "SELECT SYS_CONNECT_BY_PATH(name || DECODE(id, 3, '/x'), '/') FROM nodes "
           "START WITH parent IS NULL CONNECT BY PRIOR id = parent"
        << 30004;
    QTest::newRow("recursion repeats its row")
        << "WITH r (n) AS (SELECT 1 FROM dual UNION ALL SELECT n FROM r) SELECT * FROM r" << 32044;
    QTest::newRow("recursion repeats its grandparent")
        << "WITH r (n) AS (SELECT 1 FROM dual UNION ALL SELECT 3 - n FROM r) SELECT * FROM r" << 32044;
    QTest::newRow("one of two chains repeats its row 3,000 rows down")
        << "WITH r (n, b) AS (SELECT 1, 1 FROM dual UNION ALL SELECT 1, 2 FROM dual UNION ALL SELECT CASE "
           "WHEN n = 3000 THEN 1 ELSE n + 1 END, b FROM r WHERE n < 3000 OR b = 2) SELECT COUNT(*) FROM r"
        << 32044;
    QTest::newRow("one of two chains repeats its own value")
        << "WITH r (n) AS (SELECT 10 FROM dual UNION ALL SELECT 20 FROM dual UNION ALL SELECT CASE WHEN n = "
           "15 THEN 12 ELSE n + 1 END FROM r WHERE n < 30) SELECT COUNT(*) FROM r"
        << 32044;
    QTest::newRow("a repeat under search breadth first")
        << "WITH r (n) AS (SELECT 1 FROM dual UNION ALL SELECT MOD(n, 3) + 1 FROM r) "
           "SEARCH BREADTH FIRST BY n SET s SELECT * FROM r"
        << 32044;
    QTest::newRow("recursion repeats its root three levels down")
        << "WITH r (n, m) AS (SELECT 0, 'x' FROM dual UNION ALL SELECT MOD(n + 1, 3), m FROM r) "
           "SELECT COUNT(*) FROM r"
        << 32044;
}

void TestEngineQueryForms::errors()
{
    QFETCH(QString, sql);
    QFETCH(int, code);
    QString message;
    QCOMPARE(errorCode([&] { rows(*m_hr, sql); }, &message), code);
}

// A loop in the data: ORA-01436 unless NOCYCLE, which returns the rows up to it and marks
// the row whose child is its ancestor (the manager of King made one of his reports).
void TestEngineQueryForms::loopsInData_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("code");

    QTest::newRow("without NOCYCLE") << "SELECT last_name FROM employees START WITH employee_id = 100 "
                                        "CONNECT BY PRIOR employee_id = manager_id"
                                     << QString() << 1436;
    QTest::newRow("dual connected to itself")
        << "SELECT LEVEL FROM dual CONNECT BY PRIOR dummy = dummy" << QString() << 1436;
    QTest::newRow("NOCYCLE marks the manager's manager")
        << "SELECT last_name, LEVEL, SYS_CONNECT_BY_PATH(last_name, '/') FROM employees "
           "WHERE CONNECT_BY_ISCYCLE = 1 START WITH employee_id = 100 "
           "CONNECT BY NOCYCLE PRIOR employee_id = manager_id"
        << QStringLiteral("Singh|2|/King/Singh") << 0;
    // a loop 3,000 rows deep, found at its end: the test that finds it follows each row's
    // ancestors, whichever order the rows are asked about in
    QTest::newRow("a loop 3,000 rows round")
        << "SELECT COUNT(*) FROM chain START WITH id = 1 CONNECT BY PRIOR id = parent" << QString() << 1436;
    QTest::newRow("NOCYCLE over a loop 3,000 rows round")
        << "SELECT COUNT(*), MAX(LEVEL), SUM(CONNECT_BY_ISCYCLE), MAX(CASE WHEN CONNECT_BY_ISCYCLE = 1 THEN "
           "id END) FROM chain START WITH id = 1500 CONNECT BY NOCYCLE PRIOR id = parent"
        << QStringLiteral("3000|3000|1|1499") << 0;
    QTest::newRow("two walks round the loop, their rows asked about in another order")
        << "SELECT id, LEVEL FROM chain WHERE CONNECT_BY_ISCYCLE = 1 START WITH id IN (1, 1500) "
           "CONNECT BY NOCYCLE PRIOR id = parent ORDER BY id DESC"
        << QStringLiteral("3000|3000/1499|3000") << 0;
    QTest::newRow("NOCYCLE still returns every employee once")
        << "SELECT COUNT(*), COUNT(DISTINCT employee_id) FROM employees START WITH employee_id = 100 "
           "CONNECT BY NOCYCLE PRIOR employee_id = manager_id"
        << QStringLiteral("107|107") << 0;
}

void TestEngineQueryForms::loopsInData()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QFETCH(int, code);
    run(*m_hr, {QStringLiteral("UPDATE employees SET manager_id = 145 WHERE employee_id = 100")});
    QStringList got;
    QString message;
    const int actual = errorCode([&] { got = rows(*m_hr, sql); }, &message);
    run(*m_hr, {QStringLiteral("ROLLBACK")});
    QVERIFY2(actual == code, qPrintable(message));
    if (code == 0)
        QCOMPARE(got.join(u'/'), expected);
}

// Every walk of a graph with loops from node 0 up to a depth, the rows of many branches side by
// side and the same nodes at many depths: each row that repeats a node of its own path is marked
// and not followed, checked against the same walks counted here.
void TestEngineQueryForms::cycleWalks_data()
{
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("fanOut");
    QTest::addColumn<int>("multiplier");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("value"); // node n's value, of %1

    // node n leads to (n * multiplier + k) mod nodes for k = 1 .. fanOut
    const QString n = QStringLiteral("%1");
    QTest::newRow("nine nodes, breadth first") << 9 << 3 << 4 << 7 << QString() << n;
    QTest::newRow("nine nodes, search depth first")
        << 9 << 3 << 4 << 7 << QStringLiteral("SEARCH DEPTH FIRST BY node SET s") << n;
    QTest::newRow("nine nodes, search breadth first descending")
        << 9 << 3 << 4 << 7 << QStringLiteral("SEARCH BREADTH FIRST BY node DESC SET s") << n;
    QTest::newRow("twelve nodes, two ways on, breadth first") << 12 << 2 << 5 << 11 << QString() << n;
    QTest::newRow("a ring of 300, breadth first") << 300 << 1 << 1 << 320 << QString() << n;
    // a binary tree of 2,000 nodes before any node comes again, on other branches and on its own
    QTest::newRow("a tree that wraps round, breadth first") << 2000 << 2 << 2 << 13 << QString() << n;
    QTest::newRow("a tree that wraps round, depth first")
        << 2000 << 2 << 2 << 13 << QStringLiteral("SEARCH DEPTH FIRST BY node SET s") << n;
    QTest::newRow("a ring of 3,000, depth first")
        << 3000 << 1 << 1 << 3100 << QStringLiteral("SEARCH DEPTH FIRST BY node SET s") << n;
    // keys of one integer and keys of other values are kept apart: halves (an integer for even
    // nodes, a fraction for odd ones) meet both kinds on one path, texts the other kind alone
    QTest::newRow("halves, a tree that wraps round, breadth first")
        << 2000 << 2 << 2 << 13 << QString() << QStringLiteral("%1 / 2");
    QTest::newRow("halves, twelve nodes, depth first")
        << 12 << 2 << 5 << 11 << QStringLiteral("SEARCH DEPTH FIRST BY node SET s")
        << QStringLiteral("%1 / 2");
    QTest::newRow("texts, a ring of 300, breadth first")
        << 300 << 1 << 1 << 320 << QString() << QStringLiteral("'n' || %1");
    QTest::newRow("texts, a tree that wraps round, depth first")
        << 2000 << 2 << 2 << 13 << QStringLiteral("SEARCH DEPTH FIRST BY node SET s")
        << QStringLiteral("'n' || %1");
}

void TestEngineQueryForms::cycleWalks()
{
    QFETCH(int, nodes);
    QFETCH(int, fanOut);
    QFETCH(int, multiplier);
    QFETCH(int, depth);
    QFETCH(QString, search);
    QFETCH(QString, value);
    qint64 count = 1, marked = 0, markedDepth = 0;
    std::vector<bool> onPath(size_t(nodes), false);
    const std::function<void(int, int)> walk = [&](int node, int d) {
        if (d >= depth)
            return;
        for (int k = 1; k <= fanOut; ++k) {
            const int next = int((qint64(node) * multiplier + k) % nodes);
            ++count;
            if (onPath[size_t(next)]) {
                ++marked;
                markedDepth += d + 1;
                continue;
            }
            onPath[size_t(next)] = true;
            walk(next, d + 1);
            onPath[size_t(next)] = false;
        }
    };
    onPath[0] = true;
    walk(0, 0);
    QVERIFY2(count < 200000, "a case small enough to run");

    const QString type = value.contains(u'\'') ? QStringLiteral("VARCHAR2(10)") : QStringLiteral("NUMBER");
    run(*m_hr, {QStringLiteral("CREATE TABLE walk_edges (src %1, dst %1)").arg(type),
                QStringLiteral("INSERT INTO walk_edges SELECT %1, %2 FROM "
                               "(SELECT LEVEL - 1 n FROM dual CONNECT BY LEVEL <= %3) s, "
                               "(SELECT LEVEL n FROM dual CONNECT BY LEVEL <= %4) k")
                    .arg(value.arg(QStringLiteral("s.n")),
                         value.arg(QStringLiteral("MOD(s.n * %1 + k.n, %2)").arg(multiplier).arg(nodes)))
                    .arg(nodes)
                    .arg(fanOut),
                QStringLiteral("CREATE INDEX walk_edges_src ON walk_edges (src)")});
    QStringList got;
    QString message;
    const int code = errorCode(
        [&] {
            got = rows(*m_hr,
                       QStringLiteral("WITH p (node, d) AS (SELECT %3, 0 FROM dual UNION ALL SELECT e.dst, "
                                      "p.d + 1 FROM p JOIN walk_edges e ON e.src = p.node WHERE p.d < "
                                      "%1) %2 CYCLE node SET c TO 1 DEFAULT 0 SELECT COUNT(*), SUM(c), "
                                      "SUM(c * d) FROM p")
                           .arg(depth)
                           .arg(search, value.arg(0)));
        },
        &message);
    run(*m_hr, {QStringLiteral("DROP TABLE walk_edges PURGE")});
    QVERIFY2(code == 0, qPrintable(message));
    QCOMPARE(got, QStringList{QStringLiteral("%1|%2|%3").arg(count).arg(marked).arg(markedDepth)});
}

// A pivot's headings: the value as written, or its alias, joined to the aggregate's alias.
void TestEngineQueryForms::pivotHeadings_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("values as written") << "SELECT * FROM (SELECT job_id, salary FROM employees) PIVOT "
                                          "(SUM(salary) FOR job_id IN ('AD_VP', 'AD_PRES'))"
                                       << QStringList{"'AD_VP'", "'AD_PRES'"};
    QTest::newRow("aliases joined")
        << "SELECT * FROM (SELECT job_id, salary FROM employees) PIVOT (SUM(salary) s, AVG(salary) AS a"
           " FOR job_id IN ('AD_VP' vp, 'AD_PRES' AS ten))"
        << QStringList{"VP_S", "VP_A", "TEN_S", "TEN_A"};
    QTest::newRow("unpivot's columns") << "SELECT * FROM quarters UNPIVOT (amount FOR quarter IN (q1, q2))"
                                       << QStringList{"ID", "Q3", "QUARTER", "AMOUNT"};
}

void TestEngineQueryForms::pivotHeadings()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);
    QStringList got;
    QString message;
    const int code = errorCode([&] { got = columnNames(*m_hr, sql); }, &message);
    QVERIFY2(code == 0, qPrintable(message));
    QCOMPARE(got, expected);
}

// Statements that write: each case runs its statements, reads the check query and rolls back;
// an expected "ORA-nnnnn" is the error of the statements instead.
void TestEngineQueryForms::statements_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QStringList>("expected");

    const QString split =
        QStringLiteral("CREATE TABLE rich (id NUMBER);CREATE TABLE sales_people (id NUMBER);"
                       "CREATE TABLE others (id NUMBER)");
    const QString counts =
        QStringLiteral("SELECT (SELECT COUNT(*) FROM rich), (SELECT COUNT(*) FROM sales_people),"
                       " (SELECT COUNT(*) FROM others) FROM dual");
    QTest::newRow("INSERT ALL into every branch that holds")
        << QString(split +
                   QStringLiteral(";INSERT ALL WHEN salary > 10000 THEN INTO rich VALUES (employee_id)"
                                  " WHEN department_id = 80 THEN INTO sales_people VALUES (employee_id)"
                                  " ELSE INTO others VALUES (employee_id)"
                                  " SELECT employee_id, salary, department_id FROM employees"))
               .split(u';')
        << counts << QStringList{"15|34|66"};
    QTest::newRow("INSERT FIRST into the first branch only")
        << QString(split +
                   QStringLiteral(";INSERT FIRST WHEN salary > 10000 THEN INTO rich VALUES (employee_id)"
                                  " WHEN department_id = 80 THEN INTO sales_people VALUES (employee_id)"
                                  " ELSE INTO others VALUES (employee_id)"
                                  " SELECT employee_id, salary, department_id FROM employees"))
               .split(u';')
        << counts << QStringList{"15|26|66"};
    QTest::newRow("unconditional INSERT ALL, values and defaults")
        << QStringList{"CREATE TABLE pairs (a NUMBER, b VARCHAR2(10) DEFAULT 'none')",
                       "INSERT ALL INTO pairs (a) VALUES (n) INTO pairs VALUES (n * 10, 'x') INTO pairs"
                       " SELECT LEVEL n, 'y' FROM dual CONNECT BY LEVEL <= 2"}
        << "SELECT a, b FROM pairs ORDER BY a, b"
        << QStringList{"1|none", "1|y", "2|none", "2|y", "10|x", "20|x"};
    QTest::newRow("MERGE: update with DELETE WHERE")
        << QStringList{"CREATE TABLE bonuses (employee_id NUMBER, bonus NUMBER DEFAULT 100)",
                       "INSERT INTO bonuses (employee_id) SELECT employee_id FROM employees WHERE "
                       "employee_id IN"
                       " (153, 154, 155, 156, 158, 159, 160, 161, 163)",
                       "MERGE INTO bonuses D USING (SELECT employee_id, salary, department_id FROM employees"
                       " WHERE department_id = 80) S ON (D.employee_id = S.employee_id)"
                       " WHEN MATCHED THEN UPDATE SET D.bonus = D.bonus + S.salary*.01 DELETE WHERE "
                       "(S.salary > 8000)"}
        << "SELECT COUNT(*), SUM(bonus) FROM bonuses" << QStringList{"6|1050"};
    QTest::newRow("MERGE: conditional insert")
        << QStringList{"CREATE TABLE bonuses (employee_id NUMBER, bonus NUMBER DEFAULT 100)",
                       "INSERT INTO bonuses (employee_id) SELECT employee_id FROM employees WHERE "
                       "employee_id IN"
                       " (153, 154, 155, 156, 158, 159, 160, 161, 163)",
                       "MERGE INTO bonuses D USING (SELECT employee_id, salary, department_id FROM employees"
                       " WHERE department_id = 80) S ON (D.employee_id = S.employee_id)"
                       " WHEN MATCHED THEN UPDATE SET D.bonus = D.bonus + S.salary*.01"
                       " WHEN NOT MATCHED THEN INSERT (D.employee_id, D.bonus) VALUES (S.employee_id, "
                       "S.salary*.01)"
                       " WHERE (S.salary <= 8000)"}
        << "SELECT COUNT(*), SUM(bonus) FROM bonuses" << QStringList{"17|2171"};
    QTest::newRow("MERGE: the update branch alone")
        << QStringList{"CREATE TABLE b2 (id NUMBER, v NUMBER)", "INSERT INTO b2 VALUES (1, 0)",
                       "INSERT INTO b2 VALUES (2, 0)",
                       "MERGE INTO b2 t USING (SELECT 1 id, 5 v FROM dual UNION ALL SELECT 3, 7 FROM dual) s"
                       " ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.v = s.v"}
        << "SELECT id, v FROM b2 ORDER BY id" << QStringList{"1|5", "2|0"};
    QTest::newRow("MERGE: the insert branch alone")
        << QStringList{"CREATE TABLE b3 (id NUMBER, v NUMBER)", "INSERT INTO b3 VALUES (1, 0)",
                       "MERGE INTO b3 t USING (SELECT 1 id, 5 v FROM dual UNION ALL SELECT 3, 7 FROM dual) s"
                       " ON (t.id = s.id) WHEN NOT MATCHED THEN INSERT VALUES (s.id, s.v)"}
        << "SELECT id, v FROM b3 ORDER BY id" << QStringList{"1|0", "3|7"};
    QTest::newRow("MERGE: DELETE WHERE sees the updated values")
        << QStringList{"CREATE TABLE b4 (id NUMBER, v NUMBER)", "INSERT INTO b4 VALUES (1, 1)",
                       "INSERT INTO b4 VALUES (2, 5)", "INSERT INTO b4 VALUES (3, 9)",
                       "MERGE INTO b4 t USING (SELECT LEVEL id FROM dual CONNECT BY LEVEL <= 3) s ON (t.id = "
                       "s.id)"
                       " WHEN MATCHED THEN UPDATE SET t.v = t.v + 4 WHERE t.v < 9 DELETE WHERE t.v > 8"}
        << "SELECT id, v FROM b4 ORDER BY id" << QStringList{"1|5", "3|9"};
    // every branch together: the insert still sees the rows the delete removes as matched, and
    // the rows it inserts are not deleted
    const QStringList b5{"CREATE TABLE b5 (id NUMBER, v NUMBER)", "INSERT INTO b5 VALUES (1, 1)",
                         "INSERT INTO b5 VALUES (2, 5)", "INSERT INTO b5 VALUES (3, 9)"};
    QTest::newRow("MERGE: update, DELETE WHERE and insert")
        << (b5 +
            QStringList{"MERGE INTO b5 t USING (SELECT LEVEL id FROM dual CONNECT BY LEVEL <= 4) s"
                        " ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.v = t.v + 4 DELETE WHERE t.v > 8"
                        " WHEN NOT MATCHED THEN INSERT VALUES (s.id, 100)"})
        << "SELECT id, v FROM b5 ORDER BY id" << QStringList{"1|5", "4|100"};
    QTest::newRow("MERGE: update WHERE, DELETE WHERE and conditional insert")
        << (b5 + QStringList{"MERGE INTO b5 t USING (SELECT LEVEL id FROM dual CONNECT BY LEVEL <= 5) s"
                             " ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.v = t.v + 4 WHERE t.v < 9"
                             " DELETE WHERE t.v > 8 WHEN NOT MATCHED THEN INSERT (id, v) VALUES (s.id, 100)"
                             " WHERE s.id < 5"})
        << "SELECT id, v FROM b5 ORDER BY id" << QStringList{"1|5", "3|9", "4|100"};
    QTest::newRow("MERGE: insert branch first, DELETE WHERE on the source")
        << (b5 +
            QStringList{
                "MERGE INTO b5 t USING (SELECT LEVEL id, LEVEL * 10 w FROM dual CONNECT BY LEVEL <= 4) s"
                " ON (t.id = s.id) WHEN NOT MATCHED THEN INSERT VALUES (s.id, s.w)"
                " WHEN MATCHED THEN UPDATE SET t.v = s.w DELETE WHERE s.w >= 20"})
        << "SELECT id, v FROM b5 ORDER BY id" << QStringList{"1|10", "4|40"};

    // DML through views and inline views
    const QStringList items{"CREATE TABLE items (id NUMBER, kind VARCHAR2(5), price NUMBER)",
                            "INSERT INTO items VALUES (1, 'a', 5)", "INSERT INTO items VALUES (2, 'a', 15)",
                            "INSERT INTO items VALUES (3, 'b', 8)"};
    QTest::newRow("update through a view, its rows only")
        << QStringList{"CREATE VIEW v80 AS SELECT employee_id id, last_name, salary FROM employees"
                       " WHERE department_id = 80",
                       "UPDATE v80 SET salary = salary + 1 WHERE id IN (145, 100)"}
        << "SELECT employee_id, salary FROM employees WHERE employee_id IN (100, 145) ORDER BY 1"
        << QStringList{"100|24000", "145|14001"};
    QTest::newRow("insert through a view of all columns")
        << (items + QStringList{"CREATE VIEW all_items AS SELECT * FROM items WHERE kind = 'b'",
                                "INSERT INTO all_items VALUES (4, 'c', 1)", "DELETE FROM all_items"})
        << "SELECT id, kind FROM items ORDER BY id" << QStringList{"1|a", "2|a", "4|c"};
    QTest::newRow("delete through an inline view")
        << QStringList{"DELETE FROM (SELECT id FROM nodes WHERE parent = 1)"}
        << "SELECT id FROM nodes ORDER BY id" << QStringList{"1", "3"};
    QTest::newRow("update through an inline view")
        << (items + QStringList{"UPDATE (SELECT id, price p FROM items WHERE kind = 'a') v SET v.p = p * 10"
                                " WHERE id = 2"})
        << "SELECT id, price FROM items ORDER BY id" << QStringList{"1|5", "2|150", "3|8"};
    QTest::newRow("insert through a view with check option")
        << (items +
            QStringList{"CREATE VIEW cheap AS SELECT id, price FROM items WHERE price < 10 WITH CHECK OPTION",
                        "INSERT INTO cheap VALUES (4, 9)", "UPDATE cheap SET price = price + 1 WHERE id = 1"})
        << "SELECT id, kind, price FROM items ORDER BY id" << QStringList{"1|a|6", "2|a|15", "3|b|8", "4||9"};
    QTest::newRow("insert outside the check option")
        << (items +
            QStringList{"CREATE VIEW cheap AS SELECT id, price FROM items WHERE price < 10 WITH CHECK OPTION",
                        "INSERT INTO cheap VALUES (4, 50)"})
        << "SELECT 1 FROM dual" << QStringList{"ORA-01402"};
    QTest::newRow("update outside the check option")
        << (items +
            QStringList{"CREATE VIEW cheap AS SELECT id, price FROM items WHERE price < 10 WITH CHECK OPTION",
                        "UPDATE cheap SET price = 12 WHERE id = 3"})
        << "SELECT 1 FROM dual" << QStringList{"ORA-01402"};
    // WITH CHECK OPTION tests the row as the table stores it, the columns the view does not
    // show included; a view WITH CHECK OPTION also checks the WHERE of the views under it
    const QStringList emp2{
        "CREATE TABLE emp2 (empno NUMBER PRIMARY KEY, ename VARCHAR2(20), deptno NUMBER)",
        "CREATE VIEW v10 AS SELECT empno, ename FROM emp2 WHERE deptno = 10 WITH CHECK OPTION"};
    const QStringList emp3{
        "CREATE TABLE emp3 (empno NUMBER PRIMARY KEY, ename VARCHAR2(20), deptno NUMBER DEFAULT 10)",
        "CREATE VIEW v10 AS SELECT empno, ename FROM emp3 WHERE deptno = 10 WITH CHECK OPTION"};
    const QString emp3Rows = QStringLiteral("SELECT empno, ename, deptno FROM emp3 ORDER BY empno");
    QTest::newRow("check option: a hidden column left NULL")
        << (emp2 + QStringList{"INSERT INTO v10 (empno, ename) VALUES (1, 'A')"}) << "SELECT 1 FROM dual"
        << QStringList{"ORA-01402"};
    QTest::newRow("check option: a hidden column left NULL, no column list")
        << (emp2 + QStringList{"INSERT INTO v10 VALUES (1, 'A')"}) << "SELECT 1 FROM dual"
        << QStringList{"ORA-01402"};
    QTest::newRow("check option: a hidden column's default")
        << (emp3 + QStringList{"INSERT INTO v10 (empno, ename) VALUES (1, 'A')",
                               "INSERT INTO v10 VALUES (2, DEFAULT)",
                               "UPDATE v10 SET ename = 'C' WHERE empno = 2"})
        << emp3Rows << QStringList{"1|A|10", "2|C|10"};
    QTest::newRow("check option: a default the view does not show")
        << QStringList{"CREATE TABLE emp3 (empno NUMBER PRIMARY KEY, ename VARCHAR2(20), deptno NUMBER "
                       "DEFAULT 20)",
                       "CREATE VIEW v10 AS SELECT empno, ename FROM emp3 WHERE deptno = 10 WITH CHECK OPTION",
                       "INSERT INTO v10 (empno, ename) VALUES (1, 'A')"}
        << "SELECT 1 FROM dual" << QStringList{"ORA-01402"};
    QTest::newRow("check option: the stored value, not the written one")
        << QStringList{"CREATE TABLE money (id NUMBER, amount NUMBER(5,1))",
                       "CREATE VIEW small AS SELECT id, amount FROM money WHERE amount <= 9.9 WITH CHECK "
                       "OPTION",
                       "INSERT INTO small VALUES (1, 9.94)",
                       "!INSERT INTO small VALUES (2, 9.96)",
                       "INSERT INTO small VALUES (3, 1)",
                       "UPDATE small SET amount = 9.92 WHERE id = 3",
                       "!UPDATE small SET amount = amount + 0.06"}
        << "SELECT id, amount FROM money ORDER BY id"
        << QStringList{"ORA-01402", "ORA-01402", "1|9.9", "3|9.9"};
    QTest::newRow("check option: SET DEFAULT and SET (a, b) = (subquery)")
        << QStringList{"CREATE TABLE emp3 (empno NUMBER PRIMARY KEY, ename VARCHAR2(20), deptno NUMBER "
                       "DEFAULT 10)",
                       "CREATE VIEW v10 AS SELECT empno, ename, deptno FROM emp3 WHERE deptno = 10 WITH "
                       "CHECK OPTION",
                       "INSERT INTO v10 (empno, ename) VALUES (1, 'A')",
                       "UPDATE v10 SET deptno = DEFAULT",
                       "UPDATE v10 SET (ename, deptno) = (SELECT 'B', 10 FROM dual)",
                       "!UPDATE v10 SET (ename, deptno) = (SELECT 'C', 30 FROM dual)",
                       "ALTER TABLE emp3 MODIFY deptno DEFAULT 20",
                       "!UPDATE v10 SET deptno = DEFAULT"}
        << "SELECT empno, ename, deptno FROM emp3" << QStringList{"ORA-01402", "ORA-01402", "1|B|10"};
    QTest::newRow("check option: INSERT ... SELECT, one bad row inserts none")
        << QStringList{"CREATE TABLE emp3 (empno NUMBER PRIMARY KEY, ename VARCHAR2(20), deptno NUMBER "
                       "DEFAULT 10)",
                       "CREATE VIEW v5 AS SELECT empno, ename FROM emp3 WHERE deptno = 10 AND empno < 5"
                       " WITH CHECK OPTION",
                       "INSERT INTO v5 SELECT LEVEL, 'R' || LEVEL FROM dual CONNECT BY LEVEL <= 2",
                       "!INSERT INTO v5 SELECT LEVEL + 2, 'R' FROM dual CONNECT BY LEVEL <= 3"}
        << emp3Rows << QStringList{"ORA-01402", "1|R1|10", "2|R2|10"};
    QTest::newRow("check option: NEXTVAL once per row")
        << (emp3 + QStringList{"CREATE SEQUENCE emp3_seq",
                               "INSERT INTO v10 (empno, ename) VALUES (emp3_seq.NEXTVAL, 'S')",
                               "INSERT INTO v10 (empno, ename) SELECT emp3_seq.NEXTVAL, 'T' FROM dual",
                               "DROP SEQUENCE emp3_seq"})
        << emp3Rows << QStringList{"1|S|10", "2|T|10"};
    QTest::newRow("check option: an update the view no longer shows, hidden column tested")
        << QStringList{"CREATE TABLE emp3 (empno NUMBER, ename VARCHAR2(20), deptno NUMBER)",
                       "INSERT INTO emp3 VALUES (1, 'A', 10)",
                       "INSERT INTO emp3 VALUES (2, 'B', 10)",
                       "CREATE VIEW v10 AS SELECT empno, ename FROM emp3 WHERE deptno + LENGTH(ename) = 11"
                       " WITH CHECK OPTION",
                       "UPDATE v10 SET ename = 'C' WHERE empno = 1",
                       "!UPDATE v10 SET ename = 'DD' WHERE empno = 2"}
        << emp3Rows << QStringList{"ORA-01402", "1|C|10", "2|B|10"};
    // views on views
    const QStringList nested{
        "CREATE TABLE emp3 (empno NUMBER PRIMARY KEY, ename VARCHAR2(20), deptno NUMBER DEFAULT 10)",
        "CREATE VIEW d10 AS SELECT empno, ename, deptno FROM emp3 WHERE deptno = 10"};
    QTest::newRow("check option cascades to the view under it")
        << (nested +
            QStringList{"CREATE VIEW a10 AS SELECT empno, ename, deptno FROM d10 WHERE ename LIKE 'A%'"
                        " WITH CHECK OPTION",
                        "INSERT INTO a10 VALUES (1, 'Ann', 10)",
                        "INSERT INTO a10 (empno, ename) VALUES (2, 'Al')",
                        "!INSERT INTO a10 VALUES (3, 'Ann', 20)", "!INSERT INTO a10 VALUES (4, 'Bob', 10)",
                        "!UPDATE a10 SET deptno = 30 WHERE empno = 1", "!UPDATE a10 SET ename = 'Bo'"})
        << emp3Rows << QStringList{"ORA-01402", "ORA-01402", "ORA-01402", "ORA-01402", "1|Ann|10", "2|Al|10"};
    QTest::newRow("check option of the view under one without")
        << QStringList{"CREATE TABLE emp3 (empno NUMBER PRIMARY KEY, ename VARCHAR2(20), deptno NUMBER)",
                       "CREATE VIEW d10 AS SELECT empno, ename, deptno FROM emp3 WHERE deptno = 10 WITH "
                       "CHECK OPTION",
                       "CREATE VIEW a10 AS SELECT x.empno, x.ename FROM d10 x WHERE x.ename LIKE 'A%'",
                       "!INSERT INTO a10 VALUES (1, 'Ann')",
                       "ALTER TABLE emp3 MODIFY deptno DEFAULT 10",
                       "INSERT INTO a10 VALUES (2, 'Bob')",
                       "UPDATE a10 SET ename = 'Bo'"}
        << emp3Rows << QStringList{"ORA-01402", "2|Bob|10"};
    QTest::newRow("no check option anywhere: any row")
        << (nested + QStringList{"CREATE VIEW a10 AS SELECT empno, ename FROM d10 WHERE ename LIKE 'A%'",
                                 "ALTER TABLE emp3 MODIFY deptno DEFAULT 20",
                                 "INSERT INTO a10 VALUES (1, 'Bob')"})
        << emp3Rows << QStringList{"1|Bob|20"};
    // an inline view WITH CHECK OPTION
    QTest::newRow("inline view with check option: a hidden column")
        << (emp2.mid(0, 1) +
            QStringList{"!INSERT INTO (SELECT empno, ename FROM emp2 WHERE deptno = 10 WITH CHECK "
                        "OPTION) VALUES (1, 'A')",
                        "INSERT INTO (SELECT empno, ename, deptno FROM emp2 WHERE deptno = 10"
                        " WITH CHECK OPTION CONSTRAINT emp2_ck) VALUES (2, 'B', 10)",
                        "INSERT INTO (SELECT empno, ename FROM emp2 WHERE deptno = 10) e"
                        " VALUES (3, 'C')",
                        "!UPDATE (SELECT e.ename, e.deptno FROM emp2 e WHERE e.deptno = 10"
                        " WITH CHECK OPTION) SET deptno = 20"})
        << "SELECT empno, ename, deptno FROM emp2 ORDER BY empno"
        << QStringList{"ORA-01402", "ORA-01402", "2|B|10", "3|C|"};
    QTest::newRow("inline view with read only")
        << (emp2.mid(0, 1) +
            QStringList{"INSERT INTO (SELECT empno, ename FROM emp2 WITH READ ONLY) VALUES (1, 'A')"})
        << "SELECT 1 FROM dual" << QStringList{"ORA-01732"};
    QTest::newRow("aggregate view takes no DML")
        << (items +
            QStringList{"CREATE VIEW totals AS SELECT kind, SUM(price) total FROM items GROUP BY kind",
                        "DELETE FROM totals"})
        << "SELECT 1 FROM dual" << QStringList{"ORA-01732"};
    QTest::newRow("expression column cannot be written")
        << (items + QStringList{"CREATE VIEW doubled AS SELECT id, price * 2 p2 FROM items",
                                "UPDATE doubled SET p2 = 1"})
        << "SELECT 1 FROM dual" << QStringList{"ORA-01733"};
}

void TestEngineQueryForms::statements()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, check);
    QFETCH(QStringList, expected);
    auto s =
        engine::connect(connectParams(QStringLiteral("FORMS"), QStringLiteral("hr"), QStringLiteral("hr")));
    QStringList created;
    QStringList got;
    QString message;
    const int code = errorCode(
        [&] {
            for (const QString &sql : std::as_const(statements)) {
                if (sql.startsWith(QLatin1String("CREATE TABLE ")) ||
                    sql.startsWith(QLatin1String("CREATE VIEW ")))
                    created.prepend(sql.section(u' ', 1, 2));
                // !statement: one that must fail, its error coming first among the rows
                if (sql.startsWith(u'!'))
                    got << QStringLiteral("ORA-%1").arg(errorCode([&] { s->execute(sql.mid(1)); }), 5, 10,
                                                        QLatin1Char('0'));
                else
                    s->execute(sql);
            }
            got += rows(*s, check);
        },
        &message);
    run(*s, {QStringLiteral("ROLLBACK")});
    for (const QString &t : std::as_const(created))
        run(*s, {QStringLiteral("DROP ") + t});
    if (expected.size() == 1 && expected[0].startsWith(QLatin1String("ORA-"))) {
        QCOMPARE(code, expected[0].mid(4).toInt());
        return;
    }
    QVERIFY2(code == 0, qPrintable(message));
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TestEngineQueryForms)
#include "tst_engine_query_forms.moc"
