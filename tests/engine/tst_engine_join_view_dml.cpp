// INSERT, UPDATE and DELETE through views and inline views of joins, against the rules for
// key-preserved tables and the examples of Oracle's Administrator's Guide (emp and dept,
// the EMP_DEPT view over the departments in DALLAS, NEW YORK and BOSTON).

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

class TestEngineJoinViewDml : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void statements_data();
    void statements();
    void rowCounts_data();
    void rowCounts();

private:
    std::shared_ptr<Session> m_s;
};

void TestEngineJoinViewDml::initTestCase()
{
    PasswordHash::setIterations(1000);
    auto sys = engine::connect(
        connectParams(QStringLiteral("JOINVIEWS"), QStringLiteral("system"), QStringLiteral("manager")));
    for (const char *sql : {"CREATE USER jv IDENTIFIED BY jv", "GRANT CONNECT, RESOURCE, CREATE VIEW TO jv",
                            "ALTER USER jv QUOTA UNLIMITED ON USERS"})
        sys->execute(QString::fromLatin1(sql));
    m_s = engine::connect(
        connectParams(QStringLiteral("JOINVIEWS"), QStringLiteral("jv"), QStringLiteral("jv")));
    run(*m_s,
        {QStringLiteral(
             "CREATE TABLE dept (deptno NUMBER(2) PRIMARY KEY, dname VARCHAR2(14), loc VARCHAR2(13),"
             " budget NUMBER)"),
         QStringLiteral("CREATE TABLE emp (empno NUMBER(4) PRIMARY KEY, ename VARCHAR2(10), mgr NUMBER(4),"
                        " sal NUMBER(7,2), deptno NUMBER(2) REFERENCES dept)"),
         QStringLiteral("INSERT INTO dept VALUES (10, 'ACCOUNTING', 'NEW YORK', 1000)"),
         QStringLiteral("INSERT INTO dept VALUES (20, 'RESEARCH', 'DALLAS', 2000)"),
         QStringLiteral("INSERT INTO dept VALUES (30, 'SALES', 'CHICAGO', 3000)"),
         QStringLiteral("INSERT INTO dept VALUES (40, 'OPERATIONS', 'BOSTON', 4000)"),
         QStringLiteral("INSERT INTO emp VALUES (7839, 'KING', NULL, 5000, 10)"),
         QStringLiteral("INSERT INTO emp VALUES (7934, 'MILLER', 7839, 1300, 10)"),
         QStringLiteral("INSERT INTO emp VALUES (7902, 'FORD', 7839, 3000, 20)"),
         QStringLiteral("INSERT INTO emp VALUES (7369, 'SMITH', 7902, 800, 20)"),
         QStringLiteral("INSERT INTO emp VALUES (7499, 'ALLEN', 7839, 1600, 30)"),
         QStringLiteral("INSERT INTO emp VALUES (7000, 'NODEPT', NULL, 100, NULL)"),
         // a one-to-one partner of emp, a department list without a key, and one whose key
         // is a unique index
         QStringLiteral("CREATE TABLE bonus (empno NUMBER(4) PRIMARY KEY, amount NUMBER)"),
         QStringLiteral("INSERT INTO bonus VALUES (7839, 500)"),
         QStringLiteral("INSERT INTO bonus VALUES (7369, 50)"),
         QStringLiteral("CREATE TABLE dept_list (deptno NUMBER(2), dname VARCHAR2(14))"),
         QStringLiteral("INSERT INTO dept_list SELECT deptno, dname FROM dept"),
         QStringLiteral("CREATE TABLE dept_ui (deptno NUMBER(2), dname VARCHAR2(14))"),
         QStringLiteral("CREATE UNIQUE INDEX dept_ui_k ON dept_ui (deptno)"),
         QStringLiteral("INSERT INTO dept_ui SELECT deptno, dname FROM dept"),
         // two columns make the key: one of them alone does not
         QStringLiteral("CREATE TABLE rates (deptno NUMBER(2), grade NUMBER, rate NUMBER,"
                        " PRIMARY KEY (deptno, grade))"),
         QStringLiteral("INSERT INTO rates VALUES (10, 7839, 7)"),
         QStringLiteral("INSERT INTO rates VALUES (10, 1, 9)"),
         QStringLiteral(
             "CREATE VIEW emp_dept AS SELECT emp.empno, emp.ename, emp.deptno, emp.sal, dept.dname,"
             " dept.loc FROM emp, dept WHERE emp.deptno = dept.deptno"
             " AND dept.loc IN ('DALLAS', 'NEW YORK', 'BOSTON')"),
         QStringLiteral("CREATE VIEW emp_dept_ansi AS SELECT e.empno, e.ename, e.sal, d.deptno, d.dname,"
                        " d.budget FROM emp e JOIN dept d ON e.deptno = d.deptno"),
         QStringLiteral("CREATE VIEW emp_dept_oj AS SELECT e.empno, e.ename, e.deptno, d.dname FROM emp e,"
                        " dept d WHERE e.deptno = d.deptno (+)"),
         QStringLiteral("CREATE VIEW emp_dept_left AS SELECT e.empno, e.ename, d.dname FROM emp e"
                        " LEFT JOIN dept d ON d.deptno = e.deptno"),
         QStringLiteral("CREATE VIEW dept_emp_left AS SELECT e.empno, e.ename, d.dname FROM dept d"
                        " LEFT JOIN emp e ON d.deptno = e.deptno"),
         QStringLiteral("CREATE VIEW emp_emp AS SELECT e1.ename, e2.empno, e2.deptno FROM emp e1, emp e2"
                        " WHERE e1.empno = e2.empno"),
         QStringLiteral("CREATE VIEW emp_mgr AS SELECT e.empno, e.ename, m.ename mgr_name FROM emp e, emp m"
                        " WHERE e.mgr = m.empno"),
         QStringLiteral("CREATE VIEW emp_bonus AS SELECT * FROM emp NATURAL JOIN bonus"),
         QStringLiteral("CREATE VIEW emp_bonus_on AS SELECT e.ename, b.* FROM emp e JOIN bonus b"
                        " ON b.empno = e.empno"),
         QStringLiteral("CREATE VIEW emp_list AS SELECT e.empno, e.ename, l.dname FROM emp e, dept_list l"
                        " WHERE e.deptno = l.deptno"),
         QStringLiteral("CREATE VIEW emp_ui AS SELECT e.empno, e.ename, u.dname FROM emp e JOIN dept_ui u"
                        " USING (deptno)"),
         QStringLiteral("CREATE VIEW emp_rates AS SELECT e.empno, e.sal, r.rate FROM emp e, rates r"
                        " WHERE e.deptno = r.deptno"),
         QStringLiteral("CREATE VIEW emp_dept_chk AS SELECT e.empno, e.ename, e.sal, e.deptno, d.dname"
                        " FROM emp e, dept d WHERE e.deptno = d.deptno AND e.sal < 5000 WITH CHECK OPTION"),
         QStringLiteral("CREATE VIEW emp_dept_ro AS SELECT e.empno, e.ename, d.dname FROM emp e, dept d"
                        " WHERE e.deptno = d.deptno WITH READ ONLY"),
         // views of one table inside join views: their keys are their table's keys they show
         QStringLiteral("CREATE VIEW emp_v AS SELECT empno, ename, sal salary, deptno FROM emp"),
         QStringLiteral("CREATE VIEW emp_hi AS SELECT * FROM emp WHERE sal >= 1500"),
         QStringLiteral("CREATE VIEW dept_v AS SELECT deptno, dname FROM dept WHERE deptno < 40"),
         QStringLiteral("CREATE VIEW dept_nokey AS SELECT deptno + 0 deptno, dname FROM dept"),
         QStringLiteral("CREATE VIEW empv_dept AS SELECT e.empno, e.ename, e.salary, d.dname FROM emp_v e,"
                        " dept d WHERE e.deptno = d.deptno"),
         QStringLiteral("CREATE VIEW emp_deptv AS SELECT e.empno, e.ename, d.dname FROM emp e JOIN dept_v d"
                        " ON d.deptno = e.deptno"),
         QStringLiteral("CREATE VIEW emp_deptnk AS SELECT e.empno, e.ename, d.dname FROM emp e, dept_nokey d"
                        " WHERE d.deptno = e.deptno"),
         QStringLiteral("CREATE VIEW emphi_dept AS SELECT h.ename, h.sal, d.dname FROM emp_hi h, dept d"
                        " WHERE h.deptno = d.deptno"),
         // views of one table over a join view
         QStringLiteral(
             "CREATE VIEW paid_ansi AS SELECT empno, ename, dname FROM emp_dept_ansi WHERE sal > 1000"),
         QStringLiteral("CREATE VIEW paid_ansi_chk AS SELECT empno, ename FROM emp_dept_ansi WHERE sal > 1000"
                        " WITH CHECK OPTION"),
         QStringLiteral("COMMIT")});
}

void TestEngineJoinViewDml::statements_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QStringList>("expected"); // rows, or one "ORA-nnnnn" the statements raise

    const QString salaries = QStringLiteral("SELECT empno, sal FROM emp ORDER BY empno");
    const QString names = QStringLiteral("SELECT empno, ename FROM emp ORDER BY empno");
    const QString depts = QStringLiteral("SELECT deptno, dname, loc FROM dept ORDER BY deptno");
    const QStringList allNames{"7000|NODEPT", "7369|SMITH", "7499|ALLEN",
                               "7839|KING",   "7902|FORD",  "7934|MILLER"};

    // the Administrator's Guide's examples
    QTest::newRow("update the key-preserved table")
        << QStringList{"UPDATE emp_dept SET sal = sal * 1.10 WHERE deptno = 10"} << salaries
        << QStringList{"7000|100", "7369|800", "7499|1600", "7839|5500", "7902|3000", "7934|1430"};
    QTest::newRow("update a column of the non-key-preserved table")
        << QStringList{"UPDATE emp_dept SET loc = 'BOSTON' WHERE ename = 'SMITH'"} << depts
        << QStringList{"ORA-01779"};
    QTest::newRow("delete from the one key-preserved table")
        << QStringList{"DELETE FROM emp_dept WHERE ename = 'SMITH'"} << names
        << QStringList{"7000|NODEPT", "7499|ALLEN", "7839|KING", "7902|FORD", "7934|MILLER"};
    QTest::newRow("insert into the key-preserved table")
        << QStringList{"INSERT INTO emp_dept (ename, empno, deptno) VALUES ('KURODA', 9010, 40)"}
        << QStringLiteral("SELECT empno, ename, deptno, sal FROM emp WHERE empno = 9010")
        << QStringList{"9010|KURODA|40|"};
    QTest::newRow("insert breaking the foreign key")
        << QStringList{"INSERT INTO emp_dept (ename, empno, deptno) VALUES ('KURODA', 9010, 77)"} << names
        << QStringList{"ORA-02291"};
    QTest::newRow("insert into columns of two tables")
        << QStringList{"INSERT INTO emp_dept (empno, ename, loc) VALUES (9010, 'KURODA', 'BOSTON')"} << names
        << QStringList{"ORA-01776"};
    QTest::newRow("insert into the non-key-preserved table only")
        << QStringList{"INSERT INTO emp_dept (dname, loc) VALUES ('X', 'BOSTON')"} << depts
        << QStringList{"ORA-01779"};
    QTest::newRow("insert with no column list names every table")
        << QStringList{"INSERT INTO emp_dept VALUES (9010, 'KURODA', 40, 1, 'X', 'BOSTON')"} << names
        << QStringList{"ORA-01776"};
    QTest::newRow("deleting the self-joined key-preserved table")
        << QStringList{"DELETE FROM emp_emp WHERE ename = 'KING'"} << names
        << QStringList{"7000|NODEPT", "7369|SMITH", "7499|ALLEN", "7902|FORD", "7934|MILLER"};

    // the view's own WHERE and join limit the rows
    QTest::newRow("rows outside the view stay")
        << QStringList{"UPDATE emp_dept SET sal = 0"} << salaries
        << QStringList{"7000|100", "7369|0", "7499|1600", "7839|0", "7902|0", "7934|0"};
    QTest::newRow("delete of every row of the view")
        << QStringList{"DELETE FROM emp_dept"} << names << QStringList{"7000|NODEPT", "7499|ALLEN"};
    QTest::newRow("two columns of two tables in one update")
        << QStringList{"UPDATE emp_dept SET sal = 1, dname = 'X'"} << salaries << QStringList{"ORA-01776"};
    QTest::newRow("an expression column is not written")
        << QStringList{"UPDATE (SELECT e.sal * 2 twice, d.dname FROM emp e, dept d WHERE e.deptno = d.deptno)"
                       " SET twice = 1"}
        << salaries << QStringList{"ORA-01733"};
    QTest::newRow("read only join view")
        << QStringList{"DELETE FROM emp_dept_ro"} << names << QStringList{"ORA-42399"};

    // values read from the joined row
    QTest::newRow("set from a column of the other table")
        << QStringList{"UPDATE emp_dept_ansi SET sal = budget + sal / 100 WHERE dname IN ('RESEARCH', "
                       "'SALES')"}
        << salaries
        << QStringList{"7000|100", "7369|2008", "7499|3016", "7839|5000", "7902|2030", "7934|1300"};
    QTest::newRow("inline view with an alias")
        << QStringList{"UPDATE (SELECT e.sal, d.loc FROM emp e, dept d WHERE e.deptno = d.deptno) v"
                       " SET v.sal = v.sal * 2 WHERE v.loc = 'DALLAS'"}
        << salaries
        << QStringList{"7000|100", "7369|1600", "7499|1600", "7839|5000", "7902|6000", "7934|1300"};
    QTest::newRow("delete through an inline view")
        << QStringList{"DELETE FROM (SELECT e.empno FROM emp e JOIN dept d ON e.deptno = d.deptno"
                       " WHERE d.loc = 'NEW YORK')"}
        << names << QStringList{"7000|NODEPT", "7369|SMITH", "7499|ALLEN", "7902|FORD"};
    QTest::newRow("insert through an inline view")
        << QStringList{"INSERT INTO (SELECT e.empno, e.ename, d.dname FROM emp e, dept d"
                       " WHERE e.deptno = d.deptno) VALUES (9011, 'NEW', 'X')"}
        << names << QStringList{"ORA-01776"};
    QTest::newRow("insert ... select through an inline view")
        << QStringList{"INSERT INTO (SELECT e.empno, e.ename, d.dname FROM emp e, dept d"
                       " WHERE e.deptno = d.deptno) (empno, ename) SELECT empno + 1, 'COPY' FROM emp"
                       " WHERE empno = 7902"}
        << QStringLiteral("SELECT empno, ename FROM emp WHERE ename = 'COPY'") << QStringList{"7903|COPY"};
    QTest::newRow("the statement's own subquery")
        << QStringList{"UPDATE emp_dept SET sal = (SELECT MAX(sal) FROM emp) WHERE ename = 'SMITH'"}
        << QStringLiteral("SELECT sal FROM emp WHERE empno = 7369") << QStringList{"5000"};

    // outer joins: the optional side is never key-preserved
    QTest::newRow("(+) view: the preserved side")
        << QStringList{"UPDATE emp_dept_oj SET ename = 'NONE' WHERE dname IS NULL"} << names
        << QStringList{"7000|NONE", "7369|SMITH", "7499|ALLEN", "7839|KING", "7902|FORD", "7934|MILLER"};
    QTest::newRow("(+) view: the optional side")
        << QStringList{"UPDATE emp_dept_oj SET dname = 'X'"} << depts << QStringList{"ORA-01779"};
    QTest::newRow("LEFT JOIN view: delete from the preserved side")
        << QStringList{"DELETE FROM emp_dept_left WHERE dname IS NULL"} << names
        << QStringList{"7369|SMITH", "7499|ALLEN", "7839|KING", "7902|FORD", "7934|MILLER"};
    QTest::newRow("LEFT JOIN view: the optional side")
        << QStringList{"UPDATE dept_emp_left SET ename = 'X'"} << names << QStringList{"ORA-01779"};
    QTest::newRow("LEFT JOIN view: no key-preserved table to delete from")
        << QStringList{"DELETE FROM dept_emp_left"} << names << QStringList{"ORA-01752"};

    // which keys make a table key-preserved
    QTest::newRow("self join: the rows joined through their manager")
        << QStringList{"UPDATE emp_mgr SET ename = LOWER(ename) WHERE mgr_name = 'FORD'"} << names
        << QStringList{"7000|NODEPT", "7369|smith", "7499|ALLEN", "7839|KING", "7902|FORD", "7934|MILLER"};
    QTest::newRow("self join: the manager side")
        << QStringList{"UPDATE emp_mgr SET mgr_name = 'X'"} << names << QStringList{"ORA-01779"};
    QTest::newRow("one-to-one join: either table")
        << QStringList{"UPDATE emp_bonus SET amount = amount * 2",
                       "UPDATE emp_bonus SET ename = 'B' || ename"}
        << QStringLiteral("SELECT e.ename, b.amount FROM emp e JOIN bonus b ON b.empno = e.empno ORDER BY 1")
        << QStringList{"BKING|1000", "BSMITH|100"};
    QTest::newRow("one-to-one join: b.* in the select list")
        << QStringList{"UPDATE emp_bonus_on SET amount = 0 WHERE ename = 'KING'"}
        << QStringLiteral("SELECT empno, amount FROM bonus ORDER BY 1") << QStringList{"7369|50", "7839|0"};
    QTest::newRow("one-to-one join: both tables in one statement")
        << QStringList{"UPDATE emp_bonus SET amount = 1, ename = 'X'"} << names << QStringList{"ORA-01776"};
    QTest::newRow("one-to-one join: two key-preserved tables to delete from")
        << QStringList{"DELETE FROM emp_bonus"} << names << QStringList{"ORA-01752"};
    QTest::newRow("a join on a column without a key")
        << QStringList{"UPDATE emp_list SET ename = 'X'"} << names << QStringList{"ORA-01779"};
    QTest::newRow("no key: nothing to delete from")
        << QStringList{"DELETE FROM emp_list"} << names << QStringList{"ORA-01752"};
    QTest::newRow("a unique index is a key")
        << QStringList{"UPDATE emp_ui SET ename = 'R' || ename WHERE dname = 'RESEARCH'"} << names
        << QStringList{"7000|NODEPT", "7369|RSMITH", "7499|ALLEN", "7839|KING", "7902|RFORD", "7934|MILLER"};
    QTest::newRow("part of a two-column key is no key")
        << QStringList{"UPDATE emp_rates SET sal = rate"} << salaries << QStringList{"ORA-01779"};
    QTest::newRow("the whole two-column key")
        << QStringList{"UPDATE (SELECT e.sal, r.rate FROM emp e, rates r WHERE e.deptno = r.deptno"
                       " AND r.grade = e.mgr) SET sal = rate"}
        << salaries << QStringList{"7000|100", "7369|800", "7499|1600", "7839|5000", "7902|3000", "7934|7"};
    QTest::newRow("a cross join keeps no key")
        << QStringList{"UPDATE (SELECT e.ename, d.dname FROM emp e CROSS JOIN dept d) SET ename = 'X'"}
        << names << QStringList{"ORA-01779"};

    // WITH CHECK OPTION
    QTest::newRow("check option: an update the view still shows")
        << QStringList{"UPDATE emp_dept_chk SET sal = sal + 1 WHERE empno = 7369"}
        << QStringLiteral("SELECT sal FROM emp WHERE empno = 7369") << QStringList{"801"};
    QTest::newRow("check option: an update the view would not show")
        << QStringList{"UPDATE emp_dept_chk SET sal = 9000 WHERE dname = 'RESEARCH'"} << salaries
        << QStringList{"ORA-01402"};
    QTest::newRow("check option: a join column")
        << QStringList{"UPDATE emp_dept_chk SET deptno = 20"} << salaries << QStringList{"ORA-01733"};
    QTest::newRow("check option: no insert")
        << QStringList{"INSERT INTO emp_dept_chk (empno, ename, sal) VALUES (9012, 'C', 1)"} << names
        << QStringList{"ORA-01733"};
    // SET (a, b) = (subquery)
    QTest::newRow("set two columns from a subquery over the joined row")
        << QStringList{"UPDATE emp_dept_ansi v SET (sal, ename) = (SELECT v.budget, LOWER(v.dname) FROM dual)"
                       " WHERE v.empno = 7902"}
        << QStringLiteral("SELECT empno, ename, sal FROM emp WHERE deptno = 20 ORDER BY 1")
        << QStringList{"7369|SMITH|800", "7902|research|2000"};
    QTest::newRow("set two columns from a correlated aggregate")
        << QStringList{"UPDATE emp_dept SET (sal, ename) = (SELECT MAX(m.sal), MIN(m.ename) FROM emp m"
                       " WHERE m.deptno = emp_dept.deptno)"}
        << names
        << QStringList{"7000|NODEPT", "7369|FORD", "7499|ALLEN", "7839|KING", "7902|FORD", "7934|KING"};
    QTest::newRow("set two columns from no row: both null")
        << QStringList{"UPDATE emp_dept SET (sal, ename) = (SELECT sal, ename FROM emp WHERE empno = 1)"
                       " WHERE empno = 7369"}
        << QStringLiteral("SELECT NVL(ename, '-'), NVL(sal, -1) FROM emp WHERE empno = 7369")
        << QStringList{"-|-1"};
    QTest::newRow("set two columns from two rows")
        << QStringList{"UPDATE emp_dept SET (sal, ename) = (SELECT sal, ename FROM emp) WHERE empno = 7369"}
        << names << QStringList{"ORA-01427"};
    QTest::newRow("set two columns of two tables")
        << QStringList{"UPDATE emp_dept SET (sal, dname) = (SELECT 1, 'X' FROM dual)"} << names
        << QStringList{"ORA-01776"};
    QTest::newRow("set two columns from one value")
        << QStringList{"UPDATE emp_dept SET (sal, ename) = (SELECT 1 FROM dual)"} << names
        << QStringList{"ORA-00947"};
    QTest::newRow("set one column from two values")
        << QStringList{"UPDATE emp_dept SET (sal) = (SELECT 1, 2 FROM dual)"} << names
        << QStringList{"ORA-00913"};

    // correlated subqueries name the view's alias; the view's own aliases do not leak into them
    QTest::newRow("update: the subquery's alias is also the view's")
        << QStringList{"UPDATE emp_dept_ansi v SET sal = (SELECT COUNT(*) FROM emp e WHERE e.sal > v.sal)"
                       " WHERE v.ename = 'SMITH'"}
        << QStringLiteral("SELECT sal FROM emp WHERE empno = 7369") << QStringList{"4"};
    QTest::newRow("delete: a correlated EXISTS on the view's alias")
        << QStringList{"DELETE FROM emp_dept_ansi v WHERE EXISTS (SELECT 1 FROM emp e WHERE e.mgr = v.empno)"}
        << names << QStringList{"7000|NODEPT", "7369|SMITH", "7499|ALLEN", "7934|MILLER"};
    QTest::newRow("update: the view's name as the qualifier")
        << QStringList{"UPDATE emp_dept SET sal = (SELECT MAX(d.budget) FROM dept d WHERE d.deptno ="
                       " emp_dept.deptno) WHERE emp_dept.loc = 'DALLAS'"}
        << salaries
        << QStringList{"7000|100", "7369|2000", "7499|1600", "7839|5000", "7902|2000", "7934|1300"};
    QTest::newRow("update: an unknown column of the view")
        << QStringList{"UPDATE emp_dept v SET sal = 1 WHERE v.budget = 1"} << names
        << QStringList{"ORA-00904"};

    // a join view over views of one table
    QTest::newRow("over a view: update its renamed column")
        << QStringList{"UPDATE empv_dept SET salary = salary + 1 WHERE dname = 'RESEARCH'"} << salaries
        << QStringList{"7000|100", "7369|801", "7499|1600", "7839|5000", "7902|3001", "7934|1300"};
    QTest::newRow("over a view: delete")
        << QStringList{"DELETE FROM empv_dept WHERE dname = 'SALES'"} << names
        << QStringList{"7000|NODEPT", "7369|SMITH", "7839|KING", "7902|FORD", "7934|MILLER"};
    QTest::newRow("over a view: insert")
        << QStringList{"INSERT INTO empv_dept (empno, ename, salary) VALUES (9020, 'V', 7)"}
        << QStringLiteral("SELECT ename, sal FROM emp WHERE empno = 9020") << QStringList{"V|7"};
    QTest::newRow("over a view: its key keeps the other table key-preserved")
        << QStringList{"UPDATE emp_deptv SET ename = LOWER(ename) WHERE dname = 'SALES'"} << names
        << QStringList{"7000|NODEPT", "7369|SMITH", "7499|allen", "7839|KING", "7902|FORD", "7934|MILLER"};
    QTest::newRow("over a view: the view joined on its key is not key-preserved")
        << QStringList{"UPDATE emp_deptv SET dname = 'X'"} << depts << QStringList{"ORA-01779"};
    QTest::newRow("over a view: a key hidden behind an expression")
        << QStringList{"UPDATE emp_deptnk SET ename = 'X'"} << names << QStringList{"ORA-01779"};
    QTest::newRow("over a view: the view's own WHERE limits the rows")
        << QStringList{"UPDATE emphi_dept SET sal = 0"} << salaries
        << QStringList{"7000|100", "7369|800", "7499|0", "7839|0", "7902|0", "7934|1300"};

    // a view of one table over a join view
    QTest::newRow("under a view: update")
        << QStringList{"UPDATE paid_ansi p SET ename = LOWER(p.ename) WHERE dname = 'SALES'"} << names
        << QStringList{"7000|NODEPT", "7369|SMITH", "7499|allen", "7839|KING", "7902|FORD", "7934|MILLER"};
    QTest::newRow("under a view: delete")
        << QStringList{"DELETE FROM paid_ansi WHERE dname = 'RESEARCH'"} << names
        << QStringList{"7000|NODEPT", "7369|SMITH", "7499|ALLEN", "7839|KING", "7934|MILLER"};
    QTest::newRow("under a view WITH CHECK OPTION")
        << QStringList{"UPDATE paid_ansi_chk SET ename = 'X'"} << names << QStringList{"ORA-03001"};

    QTest::newRow("check option: delete")
        << QStringList{"DELETE FROM emp_dept_chk WHERE sal > 2000"} << names
        << QStringList{"7000|NODEPT", "7369|SMITH", "7499|ALLEN", "7839|KING", "7934|MILLER"};
}

void TestEngineJoinViewDml::statements()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, check);
    QFETCH(QStringList, expected);
    checkRowsAfter(*m_s, statements, check, expected);
    run(*m_s, {QStringLiteral("ROLLBACK")});
}

void TestEngineJoinViewDml::rowCounts_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<qint64>("count");
    QTest::newRow("update") << "UPDATE emp_dept SET sal = sal WHERE loc = 'DALLAS'" << qint64(2);
    QTest::newRow("update of no row") << "UPDATE emp_dept SET sal = 1 WHERE ename = 'ALLEN'" << qint64(0);
    QTest::newRow("delete") << "DELETE FROM emp_mgr WHERE mgr_name = 'KING'" << qint64(3);
    QTest::newRow("insert select") << "INSERT INTO emp_dept (empno, ename) SELECT empno + 1, ename FROM emp"
                                      " WHERE deptno = 10"
                                   << qint64(2);
}

void TestEngineJoinViewDml::rowCounts()
{
    QFETCH(QString, sql);
    QFETCH(qint64, count);
    qint64 got = -1;
    QString message;
    const int code = errorCode([&] { got = m_s->execute(sql); }, &message);
    run(*m_s, {QStringLiteral("ROLLBACK")});
    QVERIFY2(code == 0, qPrintable(message));
    QCOMPARE(got, count);
}

QTEST_GUILESS_MAIN(TestEngineJoinViewDml)
#include "tst_engine_join_view_dml.moc"
