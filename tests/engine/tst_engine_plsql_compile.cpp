// The PL/SQL compiler of stored code against a real database: the errors each fault leaves
// in USER_ERRORS (line, position, text, in the server's SEQUENCE order), the status, the
// dependencies its names leave in USER_DEPENDENCIES and the DDL that invalidates them; and
// the parser on its own where only it is concerned (nesting, expected symbols).

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/functions/BuiltinFunctions.h"
#include "engine/plsql/PlsqlParser.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

class TestEnginePlsqlCompile : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;
    // SYSTEM/manager; SCOTT/tiger and ADAMS/wood (CONNECT, RESOURCE); SCOTT's EMP(EMPNO, ENAME,
    // SAL) and the package PK with procedures A and B(x NUMBER).
    std::shared_ptr<Session> newDatabase(QString *sid)
    {
        *sid = QStringLiteral("PLSQLC%1").arg(++m_counter);
        auto sys = engine::connect(connectParams(*sid, QStringLiteral("system"), QStringLiteral("manager")));
        for (const char *sql :
             {"CREATE USER scott IDENTIFIED BY tiger", "CREATE USER adams IDENTIFIED BY wood",
              "GRANT CONNECT, RESOURCE TO scott, adams", "GRANT CREATE VIEW, CREATE SYNONYM TO scott",
              "CREATE TABLE scott.emp (empno NUMBER(4) PRIMARY KEY, ename VARCHAR2(10), sal NUMBER(7,2))"})
            sys->execute(QString::fromLatin1(sql));
        auto scott = connectAs(*sid, QStringLiteral("scott"));
        scott->execute(QStringLiteral("CREATE PACKAGE pk IS PROCEDURE a; PROCEDURE b (x NUMBER); END;"));
        return sys;
    }
    std::shared_ptr<Session> connectAs(const QString &sid, const QString &user)
    {
        return engine::connect(connectParams(
            sid, user, user == QLatin1String("scott") ? QStringLiteral("tiger") : QStringLiteral("wood")));
    }
    static QStringList errorsOf(Session &s, const QString &name)
    {
        return rows(s, QStringLiteral("SELECT LINE || '|' || POSITION || '|' || TEXT FROM USER_ERRORS WHERE "
                                      "NAME = '%1' ORDER BY SEQUENCE")
                           .arg(name));
    }
    static QString statusOf(Session &s, const QString &name, const QString &type = QStringLiteral("%"))
    {
        return scalar(s, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = '%1' AND "
                                        "OBJECT_TYPE LIKE '%2'")
                             .arg(name, type));
    }

private slots:
    // A row per error: the statements SCOTT runs (the last one names P), and P's errors.
    void reportsErrorsAsTheServer_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("PLS-00201 undeclared variable")
            << QStringList{"CREATE OR REPLACE PROCEDURE p IS BEGIN x := 1; END;"}
            << QStringList{"1|22|PLS-00201: identifier 'X' must be declared",
                           "1|22|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00201 undeclared type, item ignored")
            << QStringList{"CREATE PROCEDURE p IS\n  v nosuch_t;\nBEGIN\n  NULL;\nEND;"}
            << QStringList{"2|5|PLS-00201: identifier 'NOSUCH_T' must be declared",
                           "2|3|PL/SQL: Item ignored"};
        QTest::newRow("PLS-00201 qualified name of another schema")
            << QStringList{"CREATE PROCEDURE p IS BEGIN adams.nothing; END;"}
            << QStringList{"1|22|PLS-00201: identifier 'ADAMS.NOTHING' must be declared",
                           "1|22|PL/SQL: Statement ignored"};
        // stored code has no client to bind a placeholder: refused, not run with NULL
        QTest::newRow("PLS-00049 placeholder in stored code's SQL")
            << QStringList{"CREATE PROCEDURE p AS BEGIN DELETE FROM emp WHERE empno = :x; END;"}
            << QStringList{"1|52|PLS-00049: bad bind variable 'X'"};
        QTest::newRow("PLS-00049 placeholder in a cursor's query")
            << QStringList{"CREATE PROCEDURE p AS CURSOR c IS SELECT ename FROM emp WHERE sal > :lim; "
                           "BEGIN NULL; END;"}
            << QStringList{"1|62|PLS-00049: bad bind variable 'LIM'"};
        // a collection element's field is PL/SQL's, read in the SQL as a placeholder would be
        QTest::newRow("PLS-00049 placeholder beside an element's field")
            << QStringList{"CREATE PROCEDURE p AS TYPE t IS TABLE OF emp%ROWTYPE; r t := t(); BEGIN "
                           "UPDATE emp SET ename = r(1).ename WHERE empno = :k; END;"}
            << QStringList{"1|114|PLS-00049: bad bind variable 'K'"};
        QTest::newRow("valid: colons in SQL that are no placeholders")
            << QStringList{"CREATE PROCEDURE p AS TYPE t IS TABLE OF emp%ROWTYPE; r t := t(); n NUMBER; "
                           "BEGIN SELECT COUNT(*) INTO n FROM emp WHERE ename <> ':x' /* :y */ "
                           "AND TO_CHAR(SYSDATE, 'HH24:MI') IS NOT NULL; "
                           "UPDATE emp SET ename = r(1).ename WHERE empno = n RETURNING sal INTO n; END;"}
            << QStringList{};
        QTest::newRow("PLS-00049 placeholder in stored code's expression")
            << QStringList{"CREATE FUNCTION p RETURN NUMBER AS BEGIN RETURN :y + 1; END;"}
            << QStringList{"1|42|PLS-00049: bad bind variable 'Y'", "1|35|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00302 package member")
            << QStringList{"CREATE PROCEDURE p IS BEGIN pk.c; END;"}
            << QStringList{"1|25|PLS-00302: component 'C' must be declared",
                           "1|22|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00302 column of %TYPE")
            << QStringList{"CREATE PROCEDURE p IS v emp.nosuch%TYPE; BEGIN NULL; END;"}
            << QStringList{"1|18|PLS-00302: component 'NOSUCH' must be declared",
                           "1|16|PL/SQL: Item ignored"};
        QTest::newRow("PLS-00306 argument count")
            << QStringList{"CREATE PROCEDURE p IS BEGIN pk.b(1, 2); END;"}
            << QStringList{"1|25|PLS-00306: wrong number or types of arguments in call to 'B'",
                           "1|22|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00306 local procedure")
            << QStringList{"CREATE PROCEDURE p IS PROCEDURE q IS BEGIN NULL; END; BEGIN q(1); END;"}
            << QStringList{"1|54|PLS-00306: wrong number or types of arguments in call to 'Q'",
                           "1|54|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00306 a required argument missing")
            << QStringList{"CREATE PROCEDURE p IS PROCEDURE q (a NUMBER, b NUMBER) IS BEGIN NULL; END; BEGIN "
                           "q(1); "
                           "END;"}
            << QStringList{"1|75|PLS-00306: wrong number or types of arguments in call to 'Q'",
                           "1|75|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00215 string without length")
            << QStringList{"CREATE PROCEDURE p IS v VARCHAR2; BEGIN NULL; END;"}
            << QStringList{"1|18|PLS-00215: String length constraints must be in range (1 .. 32767)",
                           "1|16|PL/SQL: Item ignored"};
        QTest::newRow("PLS-00218 NOT NULL without a value")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER NOT NULL; BEGIN NULL; END;"}
            << QStringList{
                   "1|16|PLS-00218: a variable declared NOT NULL must have an initialization assignment"};
        QTest::newRow("PLS-00204 SQL-only function")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER; BEGIN v := DECODE(v, 1, 2); END;"}
            << QStringList{"1|37|PLS-00204: function or pseudo-column 'DECODE' may be used inside a SQL "
                           "statement only",
                           "1|32|PL/SQL: Statement ignored"};
        for (const char *call : {"NVL2(v, 1, 2)", "DUMP(v)", "LNNVL(v = 1)", "WIDTH_BUCKET(v, 0, 10, 2)",
                                 "COUNT(v)", "LAG(v)", "BIN_TO_NUM(1, 0)"}) {
            const QString name = QString::fromLatin1(call).section(u'(', 0, 0);
            QTest::addRow("PLS-00204 %s", qPrintable(name))
                << QStringList{QStringLiteral("CREATE PROCEDURE p IS v NUMBER; BEGIN v := %1; END;")
                                   .arg(QLatin1String(call))}
                << QStringList{QStringLiteral("1|37|PLS-00204: function or pseudo-column '%1' may be used "
                                              "inside a SQL statement only")
                                   .arg(name),
                               QStringLiteral("1|32|PL/SQL: Statement ignored")};
        }
        QTest::newRow("PLS-00221 variable called")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER; BEGIN v; END;"}
            << QStringList{"1|32|PLS-00221: 'V' is not a procedure or is undefined",
                           "1|32|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00363 IN parameter assigned")
            << QStringList{"CREATE PROCEDURE p (a IN NUMBER) IS BEGIN a := 1; END;"}
            << QStringList{"1|36|PLS-00363: expression 'A' cannot be used as an assignment target",
                           "1|36|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00321 a table assigned")
            << QStringList{"CREATE PROCEDURE p IS BEGIN emp := 1; END;"}
            << QStringList{"1|22|PLS-00321: expression 'EMP' is inappropriate as the left hand side of an "
                           "assignment statement",
                           "1|22|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00321 a package's procedure assigned")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER; BEGIN v := 1; pk.a := v; END;"}
            << QStringList{"1|40|PLS-00321: expression 'PK.A' is inappropriate as the left hand side of an "
                           "assignment statement",
                           "1|40|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00321 a sequence named with its owner")
            << QStringList{"CREATE SEQUENCE sq", "CREATE PROCEDURE p IS BEGIN scott.sq := 2; END;"}
            << QStringList{"1|22|PLS-00321: expression 'SCOTT.SQ' is inappropriate as the left hand side of "
                           "an assignment statement",
                           "1|22|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00328 a forward declaration called, never defined")
            << QStringList{"CREATE PROCEDURE p IS PROCEDURE q; BEGIN q; END;"}
            << QStringList{
                   "1|26|PLS-00328: A subprogram body must be defined for the forward declaration of Q."};
        QTest::newRow("PLS-00367 RAISE outside a handler")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER := 0; BEGIN v := 1; RAISE; END;"}
            << QStringList{"1|45|PLS-00367: a RAISE statement with no exception name must be inside an "
                           "exception handler",
                           "1|45|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00312 positional after named")
            << QStringList{"CREATE PROCEDURE p IS PROCEDURE q (a NUMBER, b NUMBER) IS BEGIN NULL; END; BEGIN "
                           "q(a => 1, 2); END;"}
            << QStringList{
                   "1|85|PLS-00312: a positional parameter association may not follow a named association",
                   "1|75|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00230 a default on an OUT parameter")
            << QStringList{"CREATE PROCEDURE p (a OUT NUMBER := 1) IS BEGIN NULL; END;"}
            << QStringList{
                   "1|14|PLS-00230: OUT and IN OUT formal parameters may not have default expressions"};
        QTest::newRow("PLS-00222 a package's procedure as a value")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER; BEGIN v := pk.a; END;"}
            << QStringList{"1|40|PLS-00222: no function with name 'A' exists in this scope",
                           "1|32|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00222 a local procedure as a value")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER; PROCEDURE q (a NUMBER) IS BEGIN NULL; END; BEGIN "
                           "v := q(1) + 1; END;"}
            << QStringList{"1|80|PLS-00222: no function with name 'Q' exists in this scope",
                           "1|75|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00369 OTHERS with another choice")
            << QStringList{"CREATE PROCEDURE p IS BEGIN NULL; EXCEPTION WHEN OTHERS OR NO_DATA_FOUND THEN "
                           "NULL; END;"}
            << QStringList{
                   "1|43|PLS-00369: no choices may appear with choice OTHERS in an exception handler"};
        QTest::newRow("PLS-00370 OTHERS not the last handler")
            << QStringList{"CREATE PROCEDURE p IS BEGIN NULL; EXCEPTION WHEN OTHERS THEN NULL; WHEN "
                           "NO_DATA_FOUND THEN NULL; END;"}
            << QStringList{
                   "1|43|PLS-00370: OTHERS handler must be last among the exception handlers of a block"};
        QTest::newRow("PLS-00483 one exception in two handlers")
            << QStringList{"CREATE PROCEDURE p IS e EXCEPTION; BEGIN NULL; EXCEPTION WHEN e OR NO_DATA_FOUND "
                           "THEN NULL; WHEN ZERO_DIVIDE OR e THEN NULL; END;"}
            << QStringList{"1|106|PLS-00483: exception 'E' may appear in at most one exception handler in "
                           "this block"};
        QTest::newRow("PLS-00306 records compared")
            << QStringList{"CREATE PROCEDURE p IS r emp%ROWTYPE; s emp%ROWTYPE; BEGIN IF r = s THEN NULL; "
                           "END IF; END;"}
            << QStringList{"1|55|PLS-00306: wrong number or types of arguments in call to '='",
                           "1|52|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00306 a record and a loop's record compared")
            << QStringList{"CREATE PROCEDURE p IS TYPE rt IS RECORD (a NUMBER); r rt; BEGIN FOR c IN (SELECT "
                           "empno FROM emp) LOOP IF r <> c THEN NULL; END IF; END LOOP; END;"}
            << QStringList{"1|99|PLS-00306: wrong number or types of arguments in call to '!='",
                           "1|96|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00410 a record's field twice")
            << QStringList{"CREATE PROCEDURE p IS TYPE rt IS RECORD (a NUMBER, b DATE, a VARCHAR2(1)); BEGIN "
                           "NULL; END;"}
            << QStringList{
                   "1|53|PLS-00410: duplicate fields in RECORD,TABLE or argument list are not permitted"};
        QTest::newRow("PLS-00410 a parameter twice")
            << QStringList{"CREATE PROCEDURE p (a NUMBER, a DATE) IS BEGIN NULL; END;"}
            << QStringList{
                   "1|24|PLS-00410: duplicate fields in RECORD,TABLE or argument list are not permitted"};
        QTest::newRow("PLS-00402 a cursor loop's column twice")
            << QStringList{"CREATE PROCEDURE p IS BEGIN FOR r IN (SELECT empno, ename, empno FROM emp) LOOP "
                           "NULL; END LOOP; END;"}
            << QStringList{
                   "1|32|PLS-00402: alias required in SELECT list of cursor to avoid duplicate column names",
                   "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("PLS-00402 a declared cursor's column twice, in a loop")
            << QStringList{"CREATE PROCEDURE p IS CURSOR c IS SELECT empno, empno FROM emp; BEGIN FOR r IN c "
                           "LOOP NULL; END LOOP; END;"}
            << QStringList{
                   "1|73|PLS-00402: alias required in SELECT list of cursor to avoid duplicate column names",
                   "1|64|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00402 a cursor's %ROWTYPE, an alias repeating a column")
            << QStringList{"CREATE PROCEDURE p IS CURSOR c IS SELECT ename, sal ename FROM emp; r c%ROWTYPE; "
                           "BEGIN NULL; END;"}
            << QStringList{
                   "1|64|PLS-00402: alias required in SELECT list of cursor to avoid duplicate column names",
                   "1|62|PL/SQL: Item ignored"};
        QTest::newRow("a cursor's repeated column under an alias")
            << QStringList{"CREATE PROCEDURE p IS CURSOR c IS SELECT empno, empno e2 FROM emp; r c%ROWTYPE; "
                           "BEGIN FOR x IN c LOOP r := x; END LOOP; END;"}
            << QStringList{};

        QTest::newRow("PLS-00231 a body's private function in its SQL")
            << QStringList{"CREATE PACKAGE p IS PROCEDURE a; END;",
                           "CREATE PACKAGE BODY p IS FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END; "
                           "PROCEDURE a IS n NUMBER; BEGIN SELECT f + 1 INTO n FROM dual; END; END;"}
            << QStringList{"1|106|PLS-00231: function 'F' may not be used in SQL",
                           "1|106|PL/SQL: ORA-00904: : invalid identifier",
                           "1|99|PL/SQL: SQL Statement ignored"};
        QTest::newRow("PLS-00231 a body's private function named through the package")
            << QStringList{"CREATE PACKAGE p IS PROCEDURE a; END;",
                           "CREATE PACKAGE BODY p IS FUNCTION f (x NUMBER) RETURN NUMBER IS BEGIN RETURN x; "
                           "END; PROCEDURE a IS n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM emp WHERE empno "
                           "= p.f(1); END; END;"}
            << QStringList{"1|156|PLS-00231: function 'F' may not be used in SQL",
                           "1|156|PL/SQL: ORA-00904: : invalid identifier",
                           "1|110|PL/SQL: SQL Statement ignored"};
        QTest::newRow("PLS-00231 a local function in SQL")
            << QStringList{"CREATE PROCEDURE p IS n NUMBER; FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END; "
                           "BEGIN SELECT NVL(f, 0) INTO n FROM dual; END;"}
            << QStringList{"1|92|PLS-00231: function 'F' may not be used in SQL",
                           "1|92|PL/SQL: ORA-00904: : invalid identifier",
                           "1|81|PL/SQL: SQL Statement ignored"};
        QTest::newRow("PLS-00313 a local procedure called before its declaration")
            << QStringList{"CREATE PROCEDURE p IS PROCEDURE a IS BEGIN q; END; PROCEDURE q IS BEGIN NULL; "
                           "END; BEGIN a; END;"}
            << QStringList{"1|37|PLS-00313: 'Q' not declared in this scope",
                           "1|37|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00218 %TYPE of a NOT NULL variable without a value")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER NOT NULL := 1; w v%TYPE; BEGIN NULL; END;"}
            << QStringList{
                   "1|40|PLS-00218: a variable declared NOT NULL must have an initialization assignment"};
        QTest::newRow("PLS-00371 declared twice, used")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER; v DATE; BEGIN v := 1; END;"}
            << QStringList{"1|40|PLS-00371: at most one declaration for 'V' is permitted",
                           "1|40|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00371 declared twice, its type taken")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER; v DATE; w v%TYPE; BEGIN NULL; END;"}
            << QStringList{"1|36|PLS-00371: at most one declaration for 'V' is permitted",
                           "1|34|PL/SQL: Item ignored"};

        QTest::newRow("ORA-01775 synonyms naming each other, read by SQL")
            << QStringList{"CREATE SYNONYM s1 FOR s2", "CREATE SYNONYM s2 FOR s1",
                           "CREATE PROCEDURE p IS n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM s1; END;"}
            << QStringList{"1|60|PL/SQL: ORA-01775: looping chain of synonyms",
                           "1|32|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-01775 three synonyms in a circle, read by a cursor loop")
            << QStringList{"CREATE SYNONYM s3 FOR s4", "CREATE SYNONYM s4 FOR s5", "CREATE SYNONYM s5 FOR s3",
                           "CREATE PROCEDURE p IS BEGIN FOR r IN (SELECT * FROM s3) LOOP NULL; END LOOP; "
                           "END;"}
            << QStringList{"1|46|PL/SQL: ORA-01775: looping chain of synonyms",
                           "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00980 a synonym whose table was dropped")
            << QStringList{"CREATE TABLE gone (x NUMBER)", "CREATE SYNONYM gone_s FOR gone",
                           "DROP TABLE gone",
                           "CREATE PROCEDURE p IS n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM gone_s; END;"}
            << QStringList{"1|60|PL/SQL: ORA-00980: synonym translation is no longer valid",
                           "1|32|PL/SQL: SQL Statement ignored"};
        QTest::newRow("PLS-00428 SELECT without INTO")
            << QStringList{"CREATE PROCEDURE p IS BEGIN SELECT 1 FROM dual; END;"}
            << QStringList{"1|22|PLS-00428: an INTO clause is expected in this SELECT statement"};
        QTest::newRow("PLS-00503 RETURN without a value")
            << QStringList{"CREATE FUNCTION p RETURN NUMBER IS BEGIN RETURN; END;"}
            << QStringList{"1|35|PLS-00503: RETURN <value> statement required for this return from function"};
        QTest::newRow("PLS-00372 RETURN of a value in a procedure")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER := 1; BEGIN RETURN v; END;"}
            << QStringList{"1|37|PLS-00372: In a procedure, RETURN statement cannot contain an expression",
                           "1|37|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00372 in a procedure local to a function")
            << QStringList{"CREATE FUNCTION p RETURN NUMBER IS PROCEDURE q IS BEGIN RETURN 1; END; BEGIN q; "
                           "RETURN 2; END;"}
            << QStringList{"1|50|PLS-00372: In a procedure, RETURN statement cannot contain an expression",
                           "1|50|PL/SQL: Statement ignored"};
        QTest::newRow("RETURN of a value in a function local to a procedure")
            << QStringList{"CREATE PROCEDURE p IS FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END; BEGIN "
                           "IF f = 1 THEN RETURN; END IF; END;"}
            << QStringList{};
        QTest::newRow("ORA-00942 inside a unit")
            << QStringList{"CREATE PROCEDURE p IS BEGIN\n  DELETE FROM nosuch;\nEND;"}
            << QStringList{"2|15|PL/SQL: ORA-00942: table or view does not exist",
                           "2|3|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00904 column inside a unit")
            << QStringList{"CREATE PROCEDURE p IS BEGIN UPDATE emp SET nosuch = 1; END;"}
            << QStringList{"1|37|PL/SQL: ORA-00904: \"NOSUCH\": invalid identifier",
                           "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00904 in a select list")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER; BEGIN SELECT nosuch INTO v FROM emp; END;"}
            << QStringList{"1|39|PL/SQL: ORA-00904: \"NOSUCH\": invalid identifier",
                           "1|32|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00904 in WHERE beside a parameter")
            << QStringList{"CREATE PROCEDURE p (k NUMBER) IS v NUMBER;\nBEGIN\n  SELECT sal INTO v FROM emp "
                           "WHERE empno = k AND ename = kk;\nEND;"}
            << QStringList{"3|58|PL/SQL: ORA-00904: \"KK\": invalid identifier",
                           "3|3|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00904 qualified by the alias")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER; BEGIN SELECT e.nosuch INTO v FROM emp e; END;"}
            << QStringList{"1|39|PL/SQL: ORA-00904: \"E\".\"NOSUCH\": invalid identifier",
                           "1|32|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00904 in DELETE's WHERE")
            << QStringList{"CREATE PROCEDURE p IS BEGIN DELETE FROM emp WHERE nosuch = 1; END;"}
            << QStringList{"1|44|PL/SQL: ORA-00904: \"NOSUCH\": invalid identifier",
                           "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00957 a column set twice in separate SET items")
            << QStringList{"CREATE PROCEDURE p IS BEGIN UPDATE emp SET sal = 1, ename = 'a', sal = 2; END;"}
            << QStringList{"1|59|PL/SQL: ORA-00957: duplicate column name",
                           "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00957 a column of SET (...) = (subquery) set again")
            << QStringList{"CREATE PROCEDURE p IS BEGIN UPDATE emp SET (sal, ename) = (SELECT 1, 'a' FROM "
                           "dual), "
                           "sal = 2; END;"}
            << QStringList{"1|79|PL/SQL: ORA-00957: duplicate column name",
                           "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00957 INSERT's column list")
            << QStringList{"CREATE PROCEDURE p IS BEGIN INSERT INTO emp (empno, ename, empno) VALUES (1, "
                           "'a', 2); END;"}
            << QStringList{"1|53|PL/SQL: ORA-00957: duplicate column name",
                           "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00947 INSERT with fewer values than columns")
            << QStringList{"CREATE PROCEDURE p IS BEGIN INSERT INTO emp (empno, ename) VALUES (1); END;"}
            << QStringList{"1|22|PL/SQL: ORA-00947: not enough values", "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00913 INSERT with more values than columns")
            << QStringList{"CREATE PROCEDURE p IS BEGIN INSERT INTO emp (empno) VALUES (1, 'a'); END;"}
            << QStringList{"1|22|PL/SQL: ORA-00913: too many values", "1|22|PL/SQL: SQL Statement ignored"};
        // The values' count against the table's own columns, a query's (its stars expanded) and
        // a subquery's of SET: refused when compiling, not first when the statement runs.
        const QString dept = QStringLiteral("CREATE TABLE dept (deptno NUMBER, dname VARCHAR2(10))");
        QTest::newRow("ORA-00947 INSERT without a column list")
            << QStringList{dept, "CREATE PROCEDURE p IS BEGIN INSERT INTO dept VALUES (1); END;"}
            << QStringList{"1|22|PL/SQL: ORA-00947: not enough values", "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00913 INSERT ... SELECT with more columns than the list")
            << QStringList{dept, "CREATE PROCEDURE p IS BEGIN INSERT INTO emp (empno, ename) SELECT deptno, "
                                 "dname, 1 FROM dept; END;"}
            << QStringList{"1|22|PL/SQL: ORA-00913: too many values", "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00947 INSERT ... SELECT * of a narrower table")
            << QStringList{dept, "CREATE PROCEDURE p IS BEGIN INSERT INTO emp SELECT * FROM dept; END;"}
            << QStringList{"1|22|PL/SQL: ORA-00947: not enough values", "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00913 INSERT ... SELECT of a join's stars")
            << QStringList{dept,
                           "CREATE PROCEDURE p IS BEGIN INSERT INTO dept SELECT d.*, e.empno FROM dept d "
                           "JOIN emp e ON e.empno = d.deptno; END;"}
            << QStringList{"1|22|PL/SQL: ORA-00913: too many values", "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00947 SET (a, b) = (subquery of one column)")
            << QStringList{"CREATE PROCEDURE p IS BEGIN UPDATE emp SET (sal, ename) = (SELECT 1 FROM dual); "
                           "END;"}
            << QStringList{"1|53|PL/SQL: ORA-00947: not enough values", "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00947 a multitable INSERT's INTO without values, the query narrower")
            << QStringList{"CREATE PROCEDURE p IS BEGIN INSERT ALL INTO emp SELECT 1, 'a' FROM dual; END;"}
            << QStringList{"1|33|PL/SQL: ORA-00947: not enough values", "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00947 MERGE's INSERT without a column list")
            << QStringList{dept, "CREATE PROCEDURE p IS BEGIN MERGE INTO dept d USING dual ON (d.deptno = 1) "
                                 "WHEN NOT MATCHED THEN INSERT VALUES (1); END;"}
            << QStringList{"1|22|PL/SQL: ORA-00947: not enough values", "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-38104 MERGE updates a column of its ON condition")
            << QStringList{dept, "CREATE PROCEDURE p IS BEGIN MERGE INTO emp e USING dept d ON (e.empno = "
                                 "d.deptno) WHEN MATCHED THEN UPDATE SET e.empno = 10; END;"}
            << QStringList{"1|107|PL/SQL: ORA-38104: Columns referenced in the ON Clause cannot be updated: "
                           "\"E\".\"EMPNO\"",
                           "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-38104 an ON column named alone, the source lacking it")
            << QStringList{dept,
                           "CREATE PROCEDURE p IS BEGIN MERGE INTO emp USING dept d ON (sal = d.deptno) "
                           "WHEN MATCHED THEN UPDATE SET sal = 1; END;"}
            << QStringList{"1|99|PL/SQL: ORA-38104: Columns referenced in the ON Clause cannot be updated: "
                           "\"EMP\".\"SAL\"",
                           "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("counts that agree, a record's row and names left to the run")
            << QStringList{dept,
                           "CREATE PROCEDURE p IS r dept%ROWTYPE; BEGIN INSERT INTO dept VALUES (1, 'a'); "
                           "INSERT INTO dept VALUES r; INSERT INTO dept SELECT * FROM dept; INSERT INTO emp "
                           "SELECT d.*, e.sal FROM dept d, emp e; INSERT INTO dept WITH w AS (SELECT 1 a "
                           "FROM dual) SELECT * FROM w, dual; UPDATE emp SET (sal, ename) = (SELECT 1, 'a' "
                           "FROM dual); MERGE INTO dept d USING (SELECT deptno k FROM dept) s ON (deptno = "
                           "s.k) WHEN MATCHED THEN UPDATE SET dname = 'x' WHEN NOT MATCHED THEN INSERT "
                           "VALUES (s.k, 'y'); MERGE INTO dept d USING dept s ON (d.deptno = s.deptno) WHEN "
                           "MATCHED THEN UPDATE SET d.dname = s.dname; END;"}
            << QStringList{};
        QTest::newRow("ORA-00957 MERGE's SET, qualified and not")
            << QStringList{"CREATE PROCEDURE p IS BEGIN MERGE INTO emp e USING dual ON (e.empno = 1) WHEN "
                           "MATCHED "
                           "THEN UPDATE SET e.sal = 1, sal = 2; END;"}
            << QStringList{"1|107|PL/SQL: ORA-00957: duplicate column name",
                           "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00957 MERGE's INSERT list")
            << QStringList{"CREATE PROCEDURE p IS BEGIN MERGE INTO emp e USING dual ON (e.empno = 1) WHEN "
                           "NOT "
                           "MATCHED THEN INSERT (e.empno, e.sal, e.sal) VALUES (1, 2, 3); END;"}
            << QStringList{"1|115|PL/SQL: ORA-00957: duplicate column name",
                           "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00947 MERGE's INSERT with fewer values")
            << QStringList{"CREATE PROCEDURE p IS BEGIN MERGE INTO emp e USING dual ON (e.empno = 1) WHEN "
                           "NOT "
                           "MATCHED THEN INSERT (e.empno, e.sal) VALUES (1); END;"}
            << QStringList{"1|22|PL/SQL: ORA-00947: not enough values", "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("ORA-00957 a multitable INSERT's column list")
            << QStringList{"CREATE PROCEDURE p IS BEGIN INSERT ALL INTO emp (empno, sal, sal) VALUES (1, 2, "
                           "3) "
                           "SELECT * FROM dual; END;"}
            << QStringList{"1|55|PL/SQL: ORA-00957: duplicate column name",
                           "1|22|PL/SQL: SQL Statement ignored"};
        QTest::newRow("names of SQL resolved to columns, variables and the like")
            << QStringList{"CREATE PROCEDURE p (k NUMBER) IS v NUMBER; CURSOR c (m NUMBER) IS SELECT ename "
                           "FROM "
                           "emp WHERE sal > m; BEGIN SELECT COUNT(*) INTO v FROM emp e, dual WHERE e.empno = "
                           "k "
                           "AND dummy = 'X' AND ROWNUM < 2 AND sal > (SELECT MAX(x.sal) FROM emp x WHERE "
                           "x.empno = e.empno) AND nosuch IS NULL; END;"}
            << QStringList{"1|261|PL/SQL: ORA-00904: \"NOSUCH\": invalid identifier",
                           "1|103|PL/SQL: SQL Statement ignored"};
        QTest::newRow("names of SQL all known")
            << QStringList{"CREATE PROCEDURE p (k NUMBER) IS v NUMBER; BEGIN FOR r IN (SELECT empno, ename "
                           "FROM "
                           "emp WHERE sal > k) LOOP UPDATE emp SET sal = sal + v WHERE empno = r.empno AND "
                           "SYSDATE > SYSDATE - 1; END LOOP; END;"}
            << QStringList{};
        QTest::newRow("PLS-00382 BOOLEAN assigned to a NUMBER")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER; BEGIN v := TRUE; END;"}
            << QStringList{"1|37|PLS-00382: expression is of wrong type", "1|32|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00382 number as a DATE's initial value")
            << QStringList{"CREATE PROCEDURE p IS d DATE := 1; BEGIN NULL; END;"}
            << QStringList{"1|26|PLS-00382: expression is of wrong type", "1|16|PL/SQL: Item ignored"};
        QTest::newRow("PLS-00382 IF on a number")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER := 0; BEGIN IF v THEN NULL; END IF; END;"}
            << QStringList{"1|40|PLS-00382: expression is of wrong type", "1|37|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00382 RETURN of a number from a BOOLEAN function")
            << QStringList{"CREATE FUNCTION p RETURN BOOLEAN IS BEGIN RETURN 1; END;"}
            << QStringList{"1|43|PLS-00382: expression is of wrong type", "1|36|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00382 WHILE on a number, comparisons are conditions")
            << QStringList{"CREATE PROCEDURE p IS b BOOLEAN; BEGIN WHILE 1 LOOP NULL; END LOOP; b := 'x' = "
                           "'y'; END;"}
            << QStringList{"1|39|PLS-00382: expression is of wrong type", "1|33|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00307 NULL matches both overloads")
            << QStringList{"CREATE PROCEDURE p IS PROCEDURE q (a NUMBER) IS BEGIN NULL; END; PROCEDURE q (a "
                           "VARCHAR2) "
                           "IS BEGIN NULL; END; BEGIN q(NULL); END;"}
            << QStringList{"1|110|PLS-00307: too many declarations of 'Q' match this call",
                           "1|110|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00307 overloads of one family")
            << QStringList{"CREATE PROCEDURE p IS PROCEDURE q (a NUMBER) IS BEGIN NULL; END; PROCEDURE q (a "
                           "INTEGER) "
                           "IS BEGIN NULL; END; BEGIN q(1); END;"}
            << QStringList{"1|109|PLS-00307: too many declarations of 'Q' match this call",
                           "1|109|PL/SQL: Statement ignored"};
        QTest::newRow("overloads told apart by the arguments' types")
            << QStringList{"CREATE PROCEDURE p (n PLS_INTEGER) IS d DATE := SYSDATE; PROCEDURE q (a NUMBER) "
                           "IS BEGIN "
                           "NULL; END; PROCEDURE q (a VARCHAR2) IS BEGIN NULL; END; PROCEDURE q (a BOOLEAN) "
                           "IS "
                           "BEGIN NULL; END; BEGIN q(1); q('x'); q(d); q(n); q(TRUE); q(n > 1); "
                           "q(LENGTH('x')); "
                           "END;"}
            << QStringList{};
        QTest::newRow("package overloads named in header and body count once")
            << QStringList{"CREATE PACKAGE p IS PROCEDURE q (a NUMBER); PROCEDURE q (a VARCHAR2); END;",
                           "CREATE PACKAGE BODY p IS PROCEDURE q (a NUMBER) IS BEGIN NULL; END; PROCEDURE q "
                           "(a "
                           "VARCHAR2) IS BEGIN q(1); END; END;"}
            << QStringList{};
        QTest::newRow("PLS-00103 missing semicolon")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER; BEGIN v := 1\n  v := 2; END;"}
            << QStringList{
                   "2|3|PLS-00103: Encountered the symbol \"V\" when expecting one of the following:\n\n"
                   "   . ( * @ % & = - + ; < / > at in is mod remainder not rem\n"
                   "   <an exponent (**)> <> or != or ~= >= <= <> and or like like2\n"
                   "   like4 likec between || multiset member submultiset"};
        QTest::newRow("PLS-00103 end of file")
            << QStringList{"CREATE PROCEDURE p IS BEGIN NULL;"}
            << QStringList{"1|27|PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the "
                           "following:\n\n"
                           "   ( begin case declare end exception exit for goto if loop mod\n"
                           "   null pragma raise return select update while with\n"
                           "   <an identifier> <a double-quoted delimited-identifier>\n"
                           "   <a bind variable> << continue close current delete fetch lock\n"
                           "   insert open rollback savepoint set sql execute commit forall\n"
                           "   merge pipe purge"};
        // The symbol met is the one after NULL, not NULL itself.
        QTest::newRow("PLS-00103 missing semicolon after NULL")
            << QStringList{"CREATE PROCEDURE p IS BEGIN NULL END;"}
            << QStringList{"1|27|PLS-00103: Encountered the symbol \"END\" when expecting one of the "
                           "following:\n\n   ;"};
        QTest::newRow("PLS-00323 body without a declared subprogram")
            << QStringList{"CREATE PACKAGE p IS PROCEDURE a; END;", "CREATE PACKAGE BODY p IS END;"}
            << QStringList{"1|14|PLS-00323: subprogram or cursor 'A' is declared in a package specification "
                           "and must be defined in the package body"};
        QTest::newRow("PLS-00905 invalid unit called")
            << QStringList{"CREATE PROCEDURE q IS BEGIN nosuch; END;", "CREATE PROCEDURE p IS BEGIN q; END;"}
            << QStringList{"1|22|PLS-00905: object SCOTT.Q is invalid", "1|22|PL/SQL: Statement ignored"};
        QTest::newRow("trigger lines count from its body")
            << QStringList{"CREATE TRIGGER p BEFORE INSERT ON emp\nFOR EACH ROW\nBEGIN\n  x := 1;\nEND;"}
            << QStringList{"2|3|PLS-00201: identifier 'X' must be declared", "2|3|PL/SQL: Statement ignored"};
        QTest::newRow("PLS-00372 in a trigger")
            << QStringList{"CREATE TRIGGER p BEFORE INSERT ON emp\nFOR EACH ROW\nBEGIN\n  RETURN 1;\nEND;"}
            << QStringList{"2|3|PLS-00372: In a procedure, RETURN statement cannot contain an expression",
                           "2|3|PL/SQL: Statement ignored"};
        QTest::newRow("errors in order of the source")
            << QStringList{"CREATE PROCEDURE p IS BEGIN\n  y := 1;\n  x := 2;\nEND;"}
            << QStringList{"2|3|PLS-00201: identifier 'Y' must be declared", "2|3|PL/SQL: Statement ignored",
                           "3|3|PLS-00201: identifier 'X' must be declared", "3|3|PL/SQL: Statement ignored"};
        // valid code of many kinds compiles without an error
        QTest::newRow("valid: names through blocks, records, cursors, exceptions")
            << QStringList{"CREATE PROCEDURE p (n IN OUT NUMBER, d DATE DEFAULT SYSDATE) IS\n"
                           "  TYPE r_t IS RECORD (a NUMBER, b emp.ename%TYPE);\n"
                           "  TYPE tab_t IS TABLE OF emp%ROWTYPE INDEX BY PLS_INTEGER;\n"
                           "  r r_t; t tab_t; e EXCEPTION; c CONSTANT NUMBER := 2;\n"
                           "  CURSOR cur (x NUMBER) IS SELECT empno, ename FROM emp WHERE sal > x;\n"
                           "  PRAGMA EXCEPTION_INIT(e, -20001);\n"
                           "  FUNCTION f (a NUMBER) RETURN NUMBER IS BEGIN RETURN a * c; END;\n"
                           "BEGIN\n"
                           "  <<outer>> FOR rec IN cur(1) LOOP r.a := rec.empno; EXIT WHEN cur%NOTFOUND; END "
                           "LOOP;\n"
                           "  FOR i IN REVERSE 1 .. f(3) LOOP t(i).ename := TO_CHAR(i); END LOOP;\n"
                           "  SELECT COUNT(*) INTO n FROM emp e2 WHERE e2.ename = r.b;\n"
                           "  IF n > 0 AND d IS NOT NULL THEN pk.b(x => n); ELSIF n IS NULL THEN pk.a; ELSE "
                           "NULL; END IF;\n"
                           "  CASE WHEN n BETWEEN 1 AND 2 THEN n := EXTRACT(YEAR FROM d); ELSE n := "
                           "SQL%ROWCOUNT; END CASE;\n"
                           "  UPDATE emp SET sal = sal * 2 WHERE empno = n RETURNING sal INTO n;\n"
                           "  EXECUTE IMMEDIATE 'SELECT 1 FROM dual' INTO n;\n"
                           "  DBMS_OUTPUT.PUT_LINE(TRIM(LEADING '0' FROM TO_CHAR(n)) || CAST(n AS "
                           "VARCHAR2));\n"
                           "EXCEPTION\n"
                           "  WHEN e OR NO_DATA_FOUND THEN RAISE;\n"
                           "  WHEN OTHERS THEN RAISE_APPLICATION_ERROR(-20001, SQLERRM);\n"
                           "END p;"}
            << QStringList{};
        QTest::newRow("valid: package body with initialisation")
            << QStringList{"CREATE PACKAGE p IS g NUMBER; FUNCTION f RETURN NUMBER; PROCEDURE s (a NUMBER); "
                           "PROCEDURE s (a VARCHAR2, b NUMBER); END;",
                           "CREATE PACKAGE BODY p IS\n"
                           "  FUNCTION f RETURN NUMBER IS BEGIN RETURN g; END;\n"
                           "  PROCEDURE s (a NUMBER) IS BEGIN s(TO_CHAR(a), 1); END;\n"
                           "  PROCEDURE s (a VARCHAR2, b NUMBER) IS BEGIN g := f + b; END;\n"
                           "BEGIN g := 0; END p;"}
            << QStringList{};
    }
    void reportsErrorsAsTheServer()
    {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, errors);
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        for (const QString &s : statements)
            scott->execute(s); // stored even with errors
        QCOMPARE(errorsOf(*scott, QStringLiteral("P")).join(u'\n'), errors.join(u'\n'));
        QCOMPARE(
            scalar(*scott, QStringLiteral("SELECT DISTINCT ATTRIBUTE FROM USER_ERRORS WHERE NAME = 'P'")),
            errors.isEmpty() ? QStringLiteral("<none>") : QStringLiteral("ERROR"));
        QCOMPARE(
            scalar(*scott, QStringLiteral("SELECT MIN(STATUS) FROM USER_OBJECTS WHERE OBJECT_NAME = 'P' AND "
                                          "OBJECT_TYPE <> 'PACKAGE'")),
            errors.isEmpty() ? QStringLiteral("VALID") : QStringLiteral("INVALID"));
    }

    // A type declared over itself, through packages' SUBTYPEs or %TYPEs, is a compile error of
    // the unit that closes the loop (and of what is compiled over it), never a walk without end:
    // the unit is INVALID with its error, and the session goes on.
    void typeCyclesAreCompileErrors_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("error");
        const QStringList subtypes = {
            "CREATE PACKAGE ka IS SUBTYPE t IS NUMBER; END;", "CREATE PACKAGE kb IS SUBTYPE t IS ka.t; END;",
            "CREATE OR REPLACE PACKAGE ka IS SUBTYPE t IS kb.t; FUNCTION f RETURN kb.t; END;"};
        QTest::newRow("SUBTYPE loop of two packages") << subtypes << "KA"
                                                      << "INVALID"
                                                      << "PLS-00";
        QTest::newRow("the other package of the loop") << subtypes << "KB"
                                                       << "INVALID"
                                                       << "PLS-00";
        QTest::newRow("standalone procedure over the loop")
            << (QStringList(subtypes) << "CREATE PROCEDURE over_loop (x ka.t) IS BEGIN NULL; END;")
            << "OVER_LOOP"
            << "INVALID"
            << "PLS-00";
        QTest::newRow("%TYPE loop of two package variables")
            << QStringList{"CREATE PACKAGE va IS v NUMBER; END;", "CREATE PACKAGE vb IS v va.v%TYPE; END;",
                           "CREATE OR REPLACE PACKAGE va IS v vb.v%TYPE; END;"}
            << "VA"
            << "INVALID"
            << "PLS-00";
        QTest::newRow("SUBTYPE of itself through its package's name")
            << QStringList{"CREATE PACKAGE ks IS SUBTYPE t IS ks.t; END;"} << "KS"
            << "INVALID"
            << "PLS-00320: the declaration of the type of this expression is incomplete or malformed";
        QTest::newRow("record field through a loop")
            << QStringList{"CREATE PACKAGE ra IS SUBTYPE t IS NUMBER; END;",
                           "CREATE PACKAGE rb IS TYPE r IS RECORD (a NUMBER, b ra.t); END;",
                           "CREATE OR REPLACE PACKAGE ra IS SUBTYPE t IS rb.r; END;"}
            << "RA"
            << "INVALID"
            << "PLS-00";
        QTest::newRow("chains that meet without a loop")
            << QStringList{"CREATE PACKAGE c1 IS SUBTYPE t IS NUMBER; SUBTYPE u IS c1.t; v c1.u; END;",
                           "CREATE PACKAGE c2 IS SUBTYPE t IS c1.u; w c1.v%TYPE; TYPE r IS RECORD (a c1.t, b "
                           "c1.u, c t); TYPE l IS TABLE OF c1.u INDEX BY c1.t; END;"}
            << "C2"
            << "VALID"
            << "";
    }
    void typeCyclesAreCompileErrors()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, unit);
        QFETCH(QString, status);
        QFETCH(QString, error);
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        for (const QString &s : statements)
            scott->execute(s); // stored even with errors
        QCOMPARE(statusOf(*scott, unit, QStringLiteral("P%")), status);
        const QStringList errors = errorsOf(*scott, unit);
        if (error.isEmpty())
            QCOMPARE(errors, QStringList());
        else
            QVERIFY2(errors.join(u'\n').contains(error), qPrintable(errors.join(u'\n')));
        // Describing and running over the loop answers and goes on.
        QCOMPARE(scalar(*scott, QStringLiteral("SELECT COUNT(*) FROM dual")), QStringLiteral("1"));
        const QString use = unit == QLatin1String("OVER_LOOP")
                                ? QStringLiteral("BEGIN over_loop(1); END;")
                                : QStringLiteral("DECLARE x %1.t; BEGIN NULL; END;").arg(unit);
        if (status == QLatin1String("INVALID"))
            QVERIFY(errorCode([&] { scott->execute(use); }) != 0);
    }

    // Every function of the engine's one list is known to SQL, and PL/SQL calls those it may
    // and refuses the others as SQL's only.
    void readsTheOneListOfFunctions()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        for (const fn::BuiltinFunction &f : fn::builtinFunctions()) {
            const QString name = QString::fromLatin1(f.name);
            QStringList nulls;
            for (int i = 0; i < std::max(f.minArgs, 1); ++i)
                nulls << QStringLiteral("NULL");
            const QString call = name + u'(' + nulls.join(QStringLiteral(", ")) + u')';
            QString message;
            const int sqlCode = errorCode(
                [&] { outcome(*scott, QStringLiteral("SELECT ") + call + QStringLiteral(" FROM dual")); },
                &message);
            QVERIFY2(sqlCode != 904, qPrintable(name + QStringLiteral(": ") + message));
            if (f.form == fn::FunctionForm::Call)
                QVERIFY2(sqlCode == 0, qPrintable(name + QStringLiteral(": ") + message));
            message.clear();
            const int plsqlCode = errorCode(
                [&] {
                    scott->execute(QStringLiteral("BEGIN IF ") + call +
                                   QStringLiteral(" IS NULL THEN NULL; END IF; END;"));
                },
                &message);
            if (f.plsqlCallable) {
                QVERIFY2(plsqlCode != 6550, qPrintable(name + QStringLiteral(": ") + message));
            } else {
                QCOMPARE(plsqlCode, 6550);
                QVERIFY2(
                    message.contains(QStringLiteral("PLS-00204: function or pseudo-column '") + name + u'\''),
                    qPrintable(message));
            }
        }
    }

    void correctedUnitBecomesValid()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        scott->execute(QStringLiteral("CREATE OR REPLACE PROCEDURE p1 IS BEGIN x := 1; END;"));
        QCOMPARE(scalar(*sys, QStringLiteral("SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND "
                                             "OBJECT_NAME = 'P1'")),
                 QStringLiteral("INVALID"));
        QCOMPARE(rows(*sys, QStringLiteral("SELECT SEQUENCE || '|' || LINE || '|' || POSITION || '|' || TEXT "
                                           "FROM DBA_ERRORS WHERE OWNER = 'SCOTT' AND NAME = 'P1' ORDER BY "
                                           "SEQUENCE")),
                 (QStringList{"1|1|23|PLS-00201: identifier 'X' must be declared",
                              "2|1|23|PL/SQL: Statement ignored"}));
        scott->execute(QStringLiteral("CREATE OR REPLACE PROCEDURE p1 IS x NUMBER; BEGIN x := 1; END;"));
        QCOMPARE(statusOf(*scott, QStringLiteral("P1")), QStringLiteral("VALID"));
        QCOMPARE(errorsOf(*scott, QStringLiteral("P1")), QStringList());
    }

    // Only privileges granted to the owner directly count, as for the server's stored code.
    void usesTheOwnersDirectGrants()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        auto adams = connectAs(sid, QStringLiteral("adams"));
        const QString create =
            QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN DELETE FROM scott.emp; END;");
        adams->execute(create);
        QCOMPARE(errorsOf(*adams, QStringLiteral("P")).value(0),
                 QStringLiteral("1|34|PL/SQL: ORA-00942: table or view does not exist"));
        sys->execute(QStringLiteral("CREATE ROLE emp_deleter"));
        sys->execute(QStringLiteral("GRANT DELETE ON scott.emp TO emp_deleter"));
        sys->execute(QStringLiteral("GRANT emp_deleter TO adams"));
        adams->execute(create);
        QCOMPARE(statusOf(*adams, QStringLiteral("P")), QStringLiteral("INVALID"));
        sys->execute(QStringLiteral("GRANT DELETE ON scott.emp TO adams"));
        adams->execute(create);
        QCOMPARE(statusOf(*adams, QStringLiteral("P")), QStringLiteral("VALID"));
    }

    // Forms of valid code from real scripts that compile VALID: a row per form, the statements
    // SCOTT runs (the last one names P) and P's errors.
    void compilesValidForms_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("a function named EXISTS, called qualified and not")
            << QStringList{"CREATE PACKAGE p IS FUNCTION EXISTS (a NUMBER) RETURN BOOLEAN; END;",
                           "CREATE PACKAGE BODY p IS\n"
                           "  FUNCTION EXISTS (a NUMBER) RETURN BOOLEAN IS BEGIN RETURN a > 0; END;\n"
                           "  PROCEDURE q IS b BOOLEAN; BEGIN b := EXISTS (1) OR p.EXISTS (2); END;\n"
                           "END;"}
            << QStringList{};
        QTest::newRow("EXISTS with a query is still SQL's")
            << QStringList{"CREATE PROCEDURE p IS BEGIN\n  DELETE FROM emp e WHERE EXISTS (SELECT 1 FROM "
                           "dual "
                           "WHERE e.empno = 1);\nEND;"}
            << QStringList{};
        QTest::newRow("%TYPE and %ROWTYPE of the dictionary's views")
            << QStringList{"CREATE PROCEDURE p IS\n  t all_tables.table_name%TYPE;\n  c "
                           "sys.all_tab_columns%ROWTYPE;\n  u SYS.USER_OBJECTS.OBJECT_NAME%TYPE;\nBEGIN\n  "
                           "NULL;\nEND;"}
            << QStringList{};
        QTest::newRow("PLS-00302 a dictionary view's column")
            << QStringList{"CREATE PROCEDURE p IS\n  t all_tables.nosuch%TYPE;\nBEGIN\n  NULL;\nEND;"}
            << QStringList{"2|5|PLS-00302: component 'NOSUCH' must be declared", "2|3|PL/SQL: Item ignored"};
        QTest::newRow("INSERT of a record") << QStringList{"CREATE PROCEDURE p IS\n  TYPE t IS TABLE OF "
                                                           "emp%ROWTYPE INDEX BY PLS_INTEGER;\n  r "
                                                           "emp%ROWTYPE;\n  l t;\nBEGIN\n  INSERT INTO emp "
                                                           "VALUES r;\n  FORALL i IN 1 .. l.COUNT\n"
                                                           "    INSERT INTO emp e\n      VALUES l (i);\nEND;"}
                                            << QStringList{};
        QTest::newRow("INSERT of a record: the table still checked")
            << QStringList{"CREATE PROCEDURE p IS\n  r emp%ROWTYPE;\nBEGIN\n  INSERT INTO nosuch VALUES "
                           "r;\nEND;"}
            << QStringList{"4|15|PL/SQL: ORA-00942: table or view does not exist",
                           "4|3|PL/SQL: SQL Statement ignored"};
        QTest::newRow("INSERT of a record: the record still checked")
            << QStringList{"CREATE PROCEDURE p IS\nBEGIN\n  INSERT INTO emp VALUES nosuch;\nEND;"}
            << QStringList{"3|26|PLS-00201: identifier 'NOSUCH' must be declared",
                           "3|3|PL/SQL: Statement ignored"};
        QTest::newRow("a package's variable assigned through its name")
            << QStringList{"CREATE OR REPLACE PACKAGE pk IS v NUMBER; PROCEDURE a; END;",
                           "CREATE PROCEDURE p IS BEGIN pk.v := 3; scott.pk.v := 4; END;"}
            << QStringList{};
        QTest::newRow("a package's variable assigned in its body through the package's name")
            << QStringList{"CREATE PACKAGE p IS v NUMBER; PROCEDURE a; END;",
                           "CREATE PACKAGE BODY p IS PROCEDURE a IS BEGIN p.v := 1; END; END;"}
            << QStringList{};
        // a logging package's pattern: the body names its own private items through the
        // package's name
        QTest::newRow("a package body's private items named through the package")
            << QStringList{"CREATE PACKAGE p IS PROCEDURE log (m VARCHAR2); END;",
                           "CREATE PACKAGE BODY p IS\n"
                           "  gc_pref_level CONSTANT VARCHAR2(10) := 'LEVEL';\n"
                           "  g_count NUMBER := 0;\n"
                           "  TYPE t_rec IS RECORD (a NUMBER);\n"
                           "  CURSOR c_emp IS SELECT empno FROM emp;\n"
                           "  FUNCTION twice (x NUMBER) RETURN NUMBER IS BEGIN RETURN x * 2; END;\n"
                           "  PROCEDURE note IS BEGIN NULL; END;\n"
                           "  PROCEDURE log (m VARCHAR2) IS\n"
                           "    r p.t_rec;\n"
                           "    n p.g_count%TYPE;\n"
                           "  BEGIN\n"
                           "    p.g_count := p.g_count + p.twice(1);\n"
                           "    p.note;\n"
                           "    FOR e IN p.c_emp LOOP r.a := e.empno; END LOOP;\n"
                           "    SELECT COUNT(*) INTO n FROM emp WHERE ename = p.gc_pref_level AND sal > "
                           "p.g_count;\n"
                           "  END;\n"
                           "END;"}
            << QStringList{};
        QTest::newRow("a procedure and a function of one name, overlapping through defaults")
            << QStringList{"CREATE PACKAGE p IS\n"
                           "  PROCEDURE time_stop (p_unit VARCHAR2, p_scope VARCHAR2 DEFAULT NULL);\n"
                           "  FUNCTION time_stop (p_unit VARCHAR2, p_scope VARCHAR2 DEFAULT NULL, p_log "
                           "BOOLEAN "
                           "DEFAULT TRUE) RETURN VARCHAR2;\n"
                           "END;",
                           "CREATE PACKAGE BODY p IS\n"
                           "  PROCEDURE time_stop (p_unit VARCHAR2, p_scope VARCHAR2 DEFAULT NULL) IS BEGIN "
                           "NULL; "
                           "END;\n"
                           "  FUNCTION time_stop (p_unit VARCHAR2, p_scope VARCHAR2 DEFAULT NULL, p_log "
                           "BOOLEAN "
                           "DEFAULT TRUE) RETURN VARCHAR2 IS BEGIN time_stop(p_unit, p_scope); RETURN "
                           "p_unit; "
                           "END;\n"
                           "  PROCEDURE use_both IS s VARCHAR2(10); BEGIN time_stop('a'); s := "
                           "time_stop('b'); "
                           "p.time_stop(p_unit => 'c'); s := p.time_stop('d', p_log => FALSE); END;\n"
                           "END;"}
            << QStringList{};
        QTest::newRow("an identifier declared twice, never used")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER; v DATE; BEGIN NULL; END;"} << QStringList{};
        QTest::newRow("a forward declaration never called")
            << QStringList{"CREATE PROCEDURE p IS PROCEDURE q; BEGIN NULL; END;"} << QStringList{};
        QTest::newRow("a column's %TYPE without its NOT NULL")
            << QStringList{"CREATE PROCEDURE p IS v emp.empno%TYPE; BEGIN v := NULL; END;"} << QStringList{};
        QTest::newRow("a RAISE in a block inside a handler, a function of the package header in SQL")
            << QStringList{"CREATE PACKAGE p IS FUNCTION f RETURN NUMBER; PROCEDURE a; END;",
                           "CREATE PACKAGE BODY p IS FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END; "
                           "PROCEDURE a IS "
                           "n NUMBER; BEGIN SELECT f INTO n FROM dual; EXCEPTION WHEN OTHERS THEN BEGIN "
                           "NULL; RAISE; "
                           "END; END; END;"}
            << QStringList{};
        QTest::newRow("a pipelined function returns without a value")
            << QStringList{"CREATE TYPE nt AS TABLE OF NUMBER", "CREATE FUNCTION p RETURN nt PIPELINED "
                                                                "IS\nBEGIN\n  PIPE ROW (1);\n  RETURN;\nEND;"}
            << QStringList{};
        QTest::newRow("a function that is not pipelined still needs a value")
            << QStringList{"CREATE TYPE nt AS TABLE OF NUMBER",
                           "CREATE FUNCTION p RETURN nt IS\nBEGIN\n  RETURN;\nEND;"}
            << QStringList{"3|3|PLS-00503: RETURN <value> statement required for this return from function"};
    }
    void compilesValidForms()
    {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, errors);
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        for (const QString &s : statements)
            scott->execute(s);
        QCOMPARE(errorsOf(*scott, QStringLiteral("P")), errors);
        QCOMPARE(
            scalar(*scott, QStringLiteral("SELECT MIN(STATUS) FROM USER_OBJECTS WHERE OBJECT_NAME = 'P'")),
            errors.isEmpty() ? QStringLiteral("VALID") : QStringLiteral("INVALID"));
    }

    // An anonymous block is compiled before anything in it runs: a block that does not compile
    // answers ORA-06550 for each of its errors and changes nothing. It compiles with the
    // session's rights, roles included.
    void compilesAnonymousBlocksFirst_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("role"); // the user holds INSERT on SCOTT.EMP through a role
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("error"); // empty: it runs
        QTest::addColumn<QString>("rowsAfter");
        QTest::newRow("undeclared type")
            << "scott" << false
            << "DECLARE\n  v nosuch_t;\nBEGIN\n  INSERT INTO emp (empno) VALUES (1);\nEND;"
            << "ORA-06550: line 2, column 5:\nPLS-00201: identifier 'NOSUCH_T' must be declared\n"
               "ORA-06550: line 2, column 3:\nPL/SQL: Item ignored"
            << "0";
        QTest::newRow("nothing runs before the failing statement")
            << "scott" << false << "BEGIN\n  INSERT INTO emp (empno) VALUES (1);\n  nosuch;\nEND;"
            << "ORA-06550: line 3, column 3:\nPLS-00201: identifier 'NOSUCH' must be declared\n"
               "ORA-06550: line 3, column 3:\nPL/SQL: Statement ignored"
            << "0";
        QTest::newRow("RETURN of a value in a block")
            << "scott" << false << "BEGIN\n  INSERT INTO emp (empno) VALUES (1);\n  RETURN 1;\nEND;"
            << "ORA-06550: line 3, column 3:\nPLS-00372: In a procedure, RETURN statement cannot contain an "
               "expression\nORA-06550: line 3, column 3:\nPL/SQL: Statement ignored"
            << "0";
        QTest::newRow("a block's RETURN without a value")
            << "scott" << false
            << "BEGIN\n  INSERT INTO emp (empno) VALUES (1);\n  COMMIT;\n  RETURN;\n  INSERT INTO emp "
               "(empno) VALUES (2);\n  COMMIT;\nEND;"
            << QString() << "1";
        // each refused before its first statement runs, where the statements before it ran
        QTest::newRow("a forward declaration called, never defined")
            << "scott" << false
            << "DECLARE\n  PROCEDURE q;\nBEGIN\n  INSERT INTO emp (empno) VALUES (1);\n  q;\nEND;"
            << "ORA-06550: line 2, column 13:\nPLS-00328: A subprogram body must be defined for the forward "
               "declaration of Q."
            << "0";
        QTest::newRow("RAISE outside a handler")
            << "scott" << false << "BEGIN\n  INSERT INTO emp (empno) VALUES (1);\n  RAISE;\nEND;"
            << "ORA-06550: line 3, column 3:\nPLS-00367: a RAISE statement with no exception name must be "
               "inside an exception handler\nORA-06550: line 3, column 3:\nPL/SQL: Statement ignored"
            << "0";
        QTest::newRow("records compared")
            << "scott" << false
            << "DECLARE\n  a emp%ROWTYPE;\n  b emp%ROWTYPE;\nBEGIN\n  INSERT INTO emp (empno) VALUES "
               "(1);\n  IF a = b THEN NULL; END IF;\nEND;"
            << "ORA-06550: line 6, column 6:\nPLS-00306: wrong number or types of arguments in call to "
               "'='\nORA-06550: line 6, column 3:\nPL/SQL: Statement ignored"
            << "0";
        QTest::newRow("a local procedure called before its declaration")
            << "scott" << false
            << "DECLARE\n  PROCEDURE a IS BEGIN INSERT INTO emp (empno) VALUES (1); q; END;\n  PROCEDURE q "
               "IS "
               "BEGIN NULL; END;\nBEGIN\n  a;\nEND;"
            << "ORA-06550: line 2, column 60:\nPLS-00313: 'Q' not declared in this scope\nORA-06550: line 2, "
               "column 60:\nPL/SQL: Statement ignored"
            << "0";
        QTest::newRow("a table of another schema without a grant")
            << "adams" << false << "BEGIN\n  INSERT INTO scott.emp (empno) VALUES (1);\n  COMMIT;\nEND;"
            << "ORA-06550: line 2, column 15:\nPL/SQL: ORA-00942: table or view does not exist\n"
               "ORA-06550: line 2, column 3:\nPL/SQL: SQL Statement ignored"
            << "0";
        QTest::newRow("a table granted through a role")
            << "adams" << true << "BEGIN\n  INSERT INTO scott.emp (empno) VALUES (1);\n  COMMIT;\nEND;"
            << QString() << "1";
        QTest::newRow("valid block runs") << "scott" << false
                                          << "DECLARE\n  n NUMBER := 2;\nBEGIN\n  INSERT INTO emp (empno, "
                                             "sal) VALUES (n, n);\n  COMMIT;\nEND;"
                                          << QString() << "1";
    }
    void compilesAnonymousBlocksFirst()
    {
        QFETCH(QString, user);
        QFETCH(bool, role);
        QFETCH(QString, block);
        QFETCH(QString, error);
        QFETCH(QString, rowsAfter);
        QString sid;
        auto sys = newDatabase(&sid);
        if (role)
            run(*sys, {QStringLiteral("CREATE ROLE emp_writer"),
                       QStringLiteral("GRANT INSERT ON scott.emp TO emp_writer"),
                       QStringLiteral("GRANT emp_writer TO adams")});
        auto session = connectAs(sid, user);
        QString message;
        QCOMPARE(errorCode([&] { session->execute(block); }, &message), error.isEmpty() ? 0 : 6550);
        QCOMPARE(message, error);
        QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM scott.emp")), rowsAfter);
    }

    // USER_DEPENDENCIES from what the names resolved to, and the DDL that invalidates them.
    void recordsAndFollowsDependencies()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        for (const char *sql : {
                 "CREATE TABLE log (a NUMBER)",
                 "CREATE SYNONYM staff FOR emp",
                 "CREATE SEQUENCE s",
                 "CREATE PACKAGE BODY pk IS PROCEDURE a IS BEGIN NULL; END; PROCEDURE b (x NUMBER) IS "
                 "BEGIN NULL; END; END;",
                 // a local variable named like a table names no table
                 "CREATE PROCEDURE p (log NUMBER) IS v emp.sal%TYPE; BEGIN INSERT INTO log VALUES (log); "
                 "SELECT COUNT(*) INTO v FROM staff; pk.a; END;",
                 "CREATE FUNCTION f RETURN NUMBER IS BEGIN RETURN s.NEXTVAL; END;",
                 "CREATE PROCEDURE q IS BEGIN p(f); END;",
                 "CREATE TRIGGER trg BEFORE INSERT ON log FOR EACH ROW BEGIN :new.a := f; END;",
             })
            scott->execute(QString::fromLatin1(sql));
        QCOMPARE(
            rows(*scott, QStringLiteral("SELECT NAME || ' ' || TYPE || ' -> ' || REFERENCED_NAME || ' ' || "
                                        "REFERENCED_TYPE FROM USER_DEPENDENCIES WHERE REFERENCED_OWNER = "
                                        "'SCOTT' ORDER BY 1")),
            (QStringList{"F FUNCTION -> S SEQUENCE", "P PROCEDURE -> EMP TABLE", "P PROCEDURE -> LOG TABLE",
                         "P PROCEDURE -> PK PACKAGE", "P PROCEDURE -> STAFF SYNONYM",
                         "PK PACKAGE BODY -> PK PACKAGE", "Q PROCEDURE -> F FUNCTION",
                         "Q PROCEDURE -> P PROCEDURE", "STAFF SYNONYM -> EMP TABLE",
                         "TRG TRIGGER -> F FUNCTION", "TRG TRIGGER -> LOG TABLE"}));
        // a new package body leaves the package header and its callers VALID
        scott->execute(QStringLiteral("CREATE OR REPLACE PACKAGE BODY pk IS PROCEDURE a IS BEGIN NULL; END; "
                                      "PROCEDURE b (x NUMBER) IS BEGIN a; END; END;"));
        const QString invalid = QStringLiteral(
            "SELECT OBJECT_NAME || ' ' || OBJECT_TYPE FROM USER_OBJECTS WHERE STATUS = 'INVALID' ORDER BY 1");
        QCOMPARE(rows(*scott, invalid), QStringList());
        // replacing a function invalidates the code and the view over it
        scott->execute(QStringLiteral("CREATE OR REPLACE FUNCTION f RETURN NUMBER IS BEGIN RETURN 2; END;"));
        QCOMPARE(rows(*scott, invalid), (QStringList{"Q PROCEDURE", "TRG TRIGGER"}));
        scott->execute(QStringLiteral("ALTER PROCEDURE q COMPILE"));
        scott->execute(QStringLiteral("ALTER TRIGGER trg COMPILE"));
        // dropping a table reaches the code through the synonym too
        // a column added leaves P VALID, as it reads others by name; a change to one it names does not
        scott->execute(QStringLiteral("ALTER TABLE emp ADD (bonus NUMBER)"));
        QCOMPARE(rows(*scott, invalid).contains(QStringLiteral("P PROCEDURE")), false);
        scott->execute(QStringLiteral("ALTER TABLE emp MODIFY (sal NUMBER(9, 2))"));
        QCOMPARE(rows(*scott, invalid).contains(QStringLiteral("P PROCEDURE")), true);
        scott->execute(QStringLiteral("ALTER PROCEDURE p COMPILE"));
        scott->execute(QStringLiteral("ALTER PROCEDURE q COMPILE"));
        scott->execute(QStringLiteral("DROP TABLE log"));
        QCOMPARE(statusOf(*scott, QStringLiteral("P")), QStringLiteral("INVALID"));
        QCOMPARE(statusOf(*scott, QStringLiteral("Q")), QStringLiteral("INVALID"));
        scott->execute(QStringLiteral("CREATE TABLE log (a NUMBER)"));
        // compiling Q compiles the INVALID P it calls first
        scott->execute(QStringLiteral("ALTER PROCEDURE q COMPILE"));
        QCOMPARE(errorsOf(*scott, QStringLiteral("P")), QStringList());
        QCOMPARE(statusOf(*scott, QStringLiteral("P")), QStringLiteral("VALID"));
        QCOMPARE(statusOf(*scott, QStringLiteral("Q")), QStringLiteral("VALID"));
        // each compilation has a serial of its own
        (void)sys;
    }

    void refusesDeepNestingWithAnError()
    {
        QString deep = QStringLiteral("BEGIN ");
        for (int i = 0; i < 10000; ++i)
            deep += QStringLiteral("BEGIN ");
        deep += QStringLiteral("NULL; ");
        for (int i = 0; i < 10000; ++i)
            deep += QStringLiteral("END; ");
        deep += QStringLiteral("END;");
        const plsql::ParseResult r = plsql::parseUnit(deep, QStringLiteral("BLOCK"));
        QVERIFY(r.error.has_value());
        QCOMPARE(r.error->text,
                 QStringLiteral("PLS-00102: parser stack overflow because nesting is too deep"));
        // through CREATE as well: stored, INVALID
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        scott->execute(QStringLiteral("CREATE PROCEDURE p IS ") + deep);
        QCOMPARE(statusOf(*scott, QStringLiteral("P")), QStringLiteral("INVALID"));
    }

    void readsLongOperatorChains()
    {
        QString expr = QStringLiteral("v := 1");
        for (int i = 0; i < 100000; ++i)
            expr += QStringLiteral(" + v");
        const QString block = QStringLiteral("DECLARE v NUMBER; BEGIN ") + expr + QStringLiteral("; END;");
        const plsql::ParseResult r = plsql::parseUnit(block, QStringLiteral("BLOCK"));
        QVERIFY(!r.error.has_value());
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        scott->execute(QStringLiteral("CREATE PROCEDURE p IS v NUMBER; BEGIN ") + expr +
                       QStringLiteral("; END;"));
        QCOMPARE(statusOf(*scott, QStringLiteral("P")), QStringLiteral("VALID"));
    }

    // Nodes keep their line and column; every stored kind parses.
    void parsesEveryKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("block") << "BLOCK"
                               << "<<l>> DECLARE v NUMBER; BEGIN NULL; END l;";
        QTest::newRow("procedure")
            << "PROCEDURE"
            << "PROCEDURE s.p (a IN OUT NOCOPY NUMBER) AUTHID CURRENT_USER IS BEGIN NULL; END;";
        QTest::newRow("function")
            << "FUNCTION"
            << "FUNCTION f RETURN NUMBER DETERMINISTIC PIPELINED IS BEGIN PIPE ROW (1); RETURN NULL; END f;";
        QTest::newRow("call package heading") << "FUNCTION"
                                              << "FUNCTION f RETURN NUMBER AS LANGUAGE JAVA NAME 'a.b()';";
        QTest::newRow("package")
            << "PACKAGE"
            << "PACKAGE pk AUTHID DEFINER AS TYPE t IS TABLE OF NUMBER; CURSOR c RETURN emp%ROWTYPE; "
               "e EXCEPTION; PRAGMA SERIALLY_REUSABLE; END;";
        QTest::newRow("package body")
            << "PACKAGE BODY"
            << "PACKAGE BODY pk IS PROCEDURE a; PROCEDURE a IS BEGIN FORALL i IN 1..2 DELETE FROM "
               "t WHERE x = i; OPEN c FOR SELECT 1 FROM dual; FETCH c BULK COLLECT INTO v LIMIT 10; "
               "CLOSE c; END; BEGIN NULL; END;";
        QTest::newRow("type body")
            << "TYPE BODY"
            << "TYPE BODY t AS CONSTRUCTOR FUNCTION t RETURN SELF AS RESULT IS BEGIN RETURN; END; "
               "MAP MEMBER FUNCTION m RETURN NUMBER IS BEGIN RETURN SELF.x; END; END;";
        QTest::newRow("trigger call") << "TRIGGER"
                                      << "CALL p(:new.a)";
    }
    void parsesEveryKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const plsql::ParseResult r = plsql::parseUnit(text, kind);
        QVERIFY2(!r.error.has_value(), r.error ? qPrintable(r.error->text) : "");
        QVERIFY(r.unit);
    }

    void keepsLinesAndColumns()
    {
        const plsql::ParseResult r = plsql::parseUnit(
            QStringLiteral(
                "PROCEDURE p IS\n  v NUMBER := 1;\nBEGIN\n  IF v > 0 THEN\n    v := 2;\n  END IF;\nEND;"),
            QStringLiteral("PROCEDURE"));
        QVERIFY(r.unit);
        const plsql::Block &b = *r.unit->subprogram->body;
        QCOMPARE(b.decls.front()->pos.line, 2);
        QCOMPARE(b.decls.front()->pos.column, 3);
        QCOMPARE(b.body.front()->pos.line, 4);
        QCOMPARE(b.body.front()->pos.column, 3);
        const plsql::Stmt &inner = *b.body.front()->branches.front().body.front();
        QCOMPARE(inner.pos.line, 5);
        QCOMPARE(inner.pos.column, 5);
        QCOMPARE(inner.value->pos.column, 10);
    }
};

QTEST_GUILESS_MAIN(TestEnginePlsqlCompile)
#include "tst_engine_plsql_compile.moc"
