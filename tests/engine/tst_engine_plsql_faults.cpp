// Running PL/SQL where it once answered otherwise than the server: positioned UPDATE and DELETE,
// package bodies replaced in a session, transactions in triggers, dynamic SQL placeholders,
// overloads, deleted elements, bulk fetches, kept error stacks, DBMS_OUTPUT's reading side,
// implicit conversions of NVL, whole-number overflow, recursion without end, long operator
// chains and failed statements undone alone under a handler. Each case is a series of steps in one session
// over a table of three rows.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

class TestEnginePlsqlFaults : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;
    std::shared_ptr<Session> newDatabase()
    {
        const QString sid = QStringLiteral("PLSFLT%1").arg(++m_counter);
        auto s = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        run(*s, {"CREATE TABLE t (id NUMBER PRIMARY KEY, c NUMBER, s VARCHAR2(20))",
                 "INSERT INTO t VALUES (1, 10, 'a')", "INSERT INTO t VALUES (2, 20, 'b')",
                 "INSERT INTO t VALUES (3, 30, 'c')", "COMMIT"});
        return s;
    }

    // steps[i] answers expected[i] (stepAnswers).
    void runSteps(const QStringList &steps, const QStringList &expected)
    {
        checkSteps(*newDatabase(), steps, expected);
    }

    static QString rowsOfT()
    {
        return QStringLiteral("SELECT LISTAGG(id || ':' || c, ',') WITHIN GROUP (ORDER BY id) FROM t");
    }

private slots:
    void initTestCase() { PasswordHash::setIterations(1000); }

    // UPDATE and DELETE WHERE CURRENT OF change the row the cursor fetched last, and only it.
    void positionedChanges_data()
    {
        stepColumns();
        QTest::newRow("cursor FOR loop deletes its one row")
            << QStringList{"DECLARE CURSOR c IS SELECT id FROM t WHERE id = 2 FOR UPDATE; BEGIN FOR r IN c "
                           "LOOP "
                           "DELETE FROM t WHERE CURRENT OF c; :R := SQL%ROWCOUNT; END LOOP; END;",
                           rowsOfT()}
            << QStringList{"1", "1:10,3:30"};
        QTest::newRow("the row fetched last is updated")
            << QStringList{"DECLARE CURSOR c IS SELECT id, c FROM t ORDER BY id FOR UPDATE OF c; r "
                           "c%ROWTYPE; "
                           "BEGIN OPEN c; FETCH c INTO r; FETCH c INTO r; UPDATE t SET c = r.c + 1 WHERE "
                           "CURRENT OF c; :R := SQL%ROWCOUNT; CLOSE c; END;",
                           rowsOfT()}
            << QStringList{"1", "1:10,2:21,3:30"};
        QTest::newRow("each row of a loop once")
            << QStringList{"DECLARE CURSOR c IS SELECT id FROM t FOR UPDATE; BEGIN FOR r IN c LOOP UPDATE t "
                           "SET "
                           "c = c + r.id WHERE CURRENT OF c; END LOOP; END;",
                           rowsOfT()}
            << QStringList{"<no R>", "1:11,2:22,3:33"};
        QTest::newRow("a query of every column under an alias")
            << QStringList{"DECLARE CURSOR c IS SELECT * FROM t x WHERE x.c > 15 ORDER BY x.id FOR UPDATE; r "
                           "t%ROWTYPE; BEGIN OPEN c; FETCH c INTO r; DELETE FROM t WHERE CURRENT OF c; :R := "
                           "r.id; CLOSE c; END;",
                           rowsOfT()}
            << QStringList{"2", "1:10,3:30"};
        QTest::newRow("a cursor without FOR UPDATE")
            << QStringList{"DECLARE CURSOR c IS SELECT id FROM t; BEGIN FOR r IN c LOOP DELETE FROM t WHERE "
                           "CURRENT OF c; END LOOP; END;",
                           rowsOfT()}
            << QStringList{"~PLS-00404: cursor 'C' must be declared with FOR UPDATE to use with CURRENT OF",
                           "1:10,2:20,3:30"};
        QTest::newRow("FETCH after COMMIT")
            << QStringList{"DECLARE CURSOR c IS SELECT id FROM t ORDER BY id FOR UPDATE; n NUMBER; BEGIN "
                           "OPEN "
                           "c; FETCH c INTO n; COMMIT; FETCH c INTO n; END;"}
            << QStringList{"ORA-01002: fetch out of sequence\nORA-06512: at line 1"};
        QTest::newRow("COMMIT inside the loop of a FOR UPDATE cursor")
            << QStringList{"DECLARE CURSOR c IS SELECT id FROM t ORDER BY id FOR UPDATE; BEGIN FOR r IN c "
                           "LOOP "
                           "UPDATE t SET c = 0 WHERE CURRENT OF c; COMMIT; END LOOP; END;",
                           rowsOfT()}
            << QStringList{"ORA-01002: fetch out of sequence\nORA-06512: at line 1", "1:0,2:20,3:30"};
        QTest::newRow("a cursor without FOR UPDATE fetches after COMMIT")
            << QStringList{"DECLARE CURSOR c IS SELECT id FROM t ORDER BY id; n NUMBER; BEGIN OPEN c; FETCH "
                           "c "
                           "INTO n; COMMIT; FETCH c INTO n; :R := n; CLOSE c; END;"}
            << QStringList{"2"};
    }
    void positionedChanges()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // A unit replaced in the session is what the session's next call runs; only a stateful
    // package's instance is discarded with ORA-04068.
    void replacedUnits_data()
    {
        stepColumns();
        const QString spec =
            QStringLiteral("CREATE OR REPLACE PACKAGE pk AS FUNCTION f RETURN VARCHAR2; END;");
        auto body = [](const QString &declarations, const QString &result) -> QString {
            return QStringLiteral("CREATE OR REPLACE PACKAGE BODY pk AS ") + declarations +
                   QStringLiteral(" FUNCTION f RETURN VARCHAR2 IS BEGIN RETURN ") + result +
                   QStringLiteral("; END; END;");
        };
        QTest::newRow("stateless package body, from blocks and SQL")
            << QStringList{spec,
                           body({}, "'one'"),
                           "BEGIN :R := pk.f; END;",
                           "SELECT pk.f FROM dual",
                           body({}, "'two'"),
                           "BEGIN :R := pk.f; END;",
                           "SELECT pk.f FROM dual"}
            << QStringList{"", "", "one", "one", "", "two", "two"};
        QTest::newRow("stateless package body, SQL first") << QStringList{spec,
                                                                          body({}, "'one'"),
                                                                          "SELECT pk.f FROM dual",
                                                                          body({}, "'two'"),
                                                                          "SELECT pk.f FROM dual",
                                                                          "BEGIN :R := pk.f; END;"}
                                                           << QStringList{"", "", "one", "", "two", "two"};
        QTest::newRow("compile-time constants keep a package stateless")
            << QStringList{spec, body("k CONSTANT VARCHAR2(5) := 'one';", "k"), "BEGIN :R := pk.f; END;",
                           body("k CONSTANT VARCHAR2(5) := 'two';", "k"), "BEGIN :R := pk.f; END;"}
            << QStringList{"", "", "one", "", "two"};
        QTest::newRow("a variable makes it stateful")
            << QStringList{"CREATE OR REPLACE PACKAGE pk AS n NUMBER := 0; FUNCTION f RETURN VARCHAR2; END;",
                           body({}, "'one' || n"),
                           "BEGIN pk.n := 5; :R := pk.f; END;",
                           body({}, "'two' || n"),
                           "BEGIN :R := pk.f; END;",
                           "BEGIN :R := pk.f; END;"}
            << QStringList{"", "", "one5", "", "ORA-04068", "two0"};
        QTest::newRow("a constant of a value known at run time makes it stateful")
            << QStringList{spec,
                           body("k CONSTANT VARCHAR2(20) := USER;", "'one'"),
                           "BEGIN :R := pk.f; END;",
                           body("k CONSTANT VARCHAR2(20) := USER;", "'two'"),
                           "BEGIN :R := pk.f; END;",
                           "BEGIN :R := pk.f; END;"}
            << QStringList{"", "", "one", "", "ORA-04068", "two"};
        QTest::newRow("a cursor makes it stateful")
            << QStringList{spec,
                           body("CURSOR c IS SELECT id FROM t;", "'one'"),
                           "SELECT pk.f FROM dual",
                           body("CURSOR c IS SELECT id FROM t;", "'two'"),
                           "SELECT pk.f FROM dual",
                           "SELECT pk.f FROM dual"}
            << QStringList{"", "", "one", "", "ORA-04068", "two"};
        // a package made after another was dropped may get its number: it starts afresh
        QTest::newRow("a package dropped, then another made")
            << QStringList{"CREATE OR REPLACE PACKAGE pa AS n NUMBER := 1; END;",
                           "BEGIN pa.n := 2; :R := pa.n; END;", "DROP PACKAGE pa",
                           "CREATE OR REPLACE PACKAGE pb AS n NUMBER := 5; END;",
                           "BEGIN pb.n := pb.n + 1; :R := pb.n; END;"}
            << QStringList{"", "2", "", "", "6"};
        QTest::newRow("standalone procedure")
            << QStringList{"CREATE OR REPLACE PROCEDURE pr(x OUT VARCHAR2) IS BEGIN x := 'one'; END;",
                           "DECLARE v VARCHAR2(9); BEGIN pr(v); :R := v; END;",
                           "CREATE OR REPLACE PROCEDURE pr(x OUT VARCHAR2) IS BEGIN x := 'two'; END;",
                           "DECLARE v VARCHAR2(9); BEGIN pr(v); :R := v; END;"}
            << QStringList{"", "one", "", "two"};
    }
    void replacedUnits()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // The lines of an error's backtrace are in the session's language, from a block and a CALL.
    void backtraceInTheSessionLanguage_data()
    {
        stepColumns();
        const QString procedure = QStringLiteral(
            "CREATE OR REPLACE PROCEDURE p IS BEGIN RAISE_APPLICATION_ERROR(-20001, 'x'); END;");
        QTest::newRow("English")
            << QStringList{procedure, "BEGIN p; END;", "CALL p()"}
            << QStringList{"", "ORA-20001: x\nORA-06512: at \"SYSTEM.P\", line 1\nORA-06512: at line 1",
                           "ORA-20001: x\nORA-06512: at \"SYSTEM.P\", line 1"};
        QTest::newRow("Japanese") << QStringList{procedure, "ALTER SESSION SET NLS_LANGUAGE = JAPANESE",
                                                 "BEGIN p; END;", "CALL p()"}
                                  << QStringList{"", "",
                                                 "ORA-20001: x\nORA-06512: \"SYSTEM.P\", 行1\nORA-06512: 行1",
                                                 "ORA-20001: x\nORA-06512: \"SYSTEM.P\", 行1"};
    }
    void backtraceInTheSessionLanguage()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // COMMIT and ROLLBACK in a trigger, or in what it calls, are ORA-04092; the statement that
    // fired it is undone and the transaction before it kept.
    void transactionsInTriggers_data()
    {
        stepColumns();
        QTest::newRow("COMMIT in a row trigger")
            << QStringList{"CREATE OR REPLACE TRIGGER trg BEFORE INSERT ON t FOR EACH ROW BEGIN COMMIT; END;",
                           "INSERT INTO t VALUES (4, 40, 'd')", "SELECT COUNT(*) FROM t"}
            << QStringList{"",
                           "ORA-04092: cannot COMMIT in a trigger\nORA-06512: at \"SYSTEM.TRG\", line 1\n"
                           "ORA-04088: error during execution of trigger 'SYSTEM.TRG'",
                           "3"};
        QTest::newRow("ROLLBACK in a statement trigger, the transaction before kept")
            << QStringList{"CREATE OR REPLACE TRIGGER trg AFTER UPDATE ON t BEGIN ROLLBACK; END;",
                           "INSERT INTO t VALUES (4, 40, 'd')",
                           "UPDATE t SET c = 0",
                           rowsOfT(),
                           "ROLLBACK",
                           rowsOfT()}
            << QStringList{"",
                           "",
                           "~ORA-04092: cannot ROLLBACK in a trigger",
                           "1:10,2:20,3:30,4:40",
                           "",
                           "1:10,2:20,3:30"};
        QTest::newRow("COMMIT in a procedure the trigger calls")
            << QStringList{"CREATE OR REPLACE PROCEDURE done IS BEGIN COMMIT; END;",
                           "CREATE OR REPLACE TRIGGER trg BEFORE DELETE ON t FOR EACH ROW BEGIN done; END;",
                           "DELETE FROM t WHERE id = 1", "SELECT COUNT(*) FROM t"}
            << QStringList{"", "", "~ORA-04092: cannot COMMIT in a trigger", "3"};
    }
    // DDL run by a block commits the transaction open before it; the block's own end and
    // its error stay sound (the savepoint that bounded its work is gone with that transaction).
    void dynamicDdlAfterOpenWork_data()
    {
        stepColumns();
        QTest::newRow("the block ends well")
            << QStringList{"INSERT INTO t VALUES (4, 40, 'd')",
                           "BEGIN EXECUTE IMMEDIATE 'CREATE TABLE u (n NUMBER)'; END;", "ROLLBACK", rowsOfT(),
                           "SELECT COUNT(*) FROM u"}
            << QStringList{"", "<no R>", "", "1:10,2:20,3:30,4:40", "0"};
        QTest::newRow("the block fails after its DDL")
            << QStringList{"INSERT INTO t VALUES (4, 40, 'd')",
                           "BEGIN EXECUTE IMMEDIATE 'CREATE TABLE u (n NUMBER)'; "
                           "INSERT INTO t VALUES (5, 50, 'e'); RAISE ZERO_DIVIDE; END;",
                           rowsOfT(), "SELECT COUNT(*) FROM u"}
            << QStringList{"", "ORA-01476", "1:10,2:20,3:30,4:40", "0"};
        QTest::newRow("the block's DDL fails")
            << QStringList{"INSERT INTO t VALUES (4, 40, 'd')",
                           "BEGIN INSERT INTO t VALUES (5, 50, 'e'); EXECUTE IMMEDIATE 'CREATE TABLE t (n "
                           "NUMBER)'; END;",
                           "ROLLBACK", rowsOfT()}
            << QStringList{"", "ORA-00955", "", "1:10,2:20,3:30,4:40,5:50"};
    }
    void dynamicDdlAfterOpenWork()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    void transactionsInTriggers()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // Placeholders of dynamic SQL take the USING arguments by position, one per occurrence, and
    // ORA-01008 where there are fewer; those of a dynamic block by name. A ';' ends PL/SQL text
    // only: SQL ending in one is ORA-00911.
    void dynamicPlaceholders_data()
    {
        stepColumns();
        QTest::newRow("a name twice in VALUES")
            << QStringList{"BEGIN EXECUTE IMMEDIATE 'INSERT INTO t (id, s) VALUES (:x, :x)' USING 4, 'four'; "
                           "END;",
                           "SELECT id || s FROM t WHERE id = 4"}
            << QStringList{"<no R>", "4four"};
        QTest::newRow("a name in SET and WHERE")
            << QStringList{"BEGIN EXECUTE IMMEDIATE 'UPDATE t SET c = :a WHERE id = :a' USING 99, 2; :R := "
                           "SQL%ROWCOUNT; END;",
                           rowsOfT()}
            << QStringList{"1", "1:10,2:99,3:30"};
        QTest::newRow("a query opened for a cursor variable")
            << QStringList{"DECLARE rc SYS_REFCURSOR; v VARCHAR2(9); BEGIN OPEN rc FOR 'SELECT :a || :a FROM "
                           "dual' USING 'x', 'y'; FETCH rc INTO v; :R := v; CLOSE rc; END;"}
            << QStringList{"xy"};
        QTest::newRow("a dynamic block binds by name")
            << QStringList{"DECLARE n NUMBER := 1; BEGIN EXECUTE IMMEDIATE 'BEGIN :x := :x + 1; END;' USING "
                           "IN "
                           "OUT n; :R := n; END;"}
            << QStringList{"2"};
        const QString unbound = QStringLiteral("ORA-01008: not all variables bound\nORA-06512: at line 1");
        QTest::newRow("a query without USING")
            << QStringList{"DECLARE v NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT :x FROM dual' INTO v; END;"}
            << QStringList{unbound};
        QTest::newRow("fewer arguments than occurrences")
            << QStringList{"BEGIN EXECUTE IMMEDIATE 'UPDATE t SET c = :a WHERE id = :a' USING 99; END;",
                           rowsOfT()}
            << QStringList{unbound, "1:10,2:20,3:30"};
        QTest::newRow("a cursor variable's query without USING")
            << QStringList{"DECLARE rc SYS_REFCURSOR; BEGIN OPEN rc FOR 'SELECT c FROM t WHERE id = :i'; "
                           "END;"}
            << QStringList{unbound};
        // the statement is parsed before its placeholders are counted
        QTest::newRow("a placeholder for a table's name")
            << QStringList{"DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT COUNT(*) FROM :t' INTO n; END;"}
            << QStringList{QStringLiteral("ORA-00903: invalid table name\nORA-06512: at line 1")};
        QTest::newRow("a cursor variable's placeholder for a table's name")
            << QStringList{"DECLARE rc SYS_REFCURSOR; BEGIN OPEN rc FOR 'SELECT * FROM :t'; END;"}
            << QStringList{QStringLiteral("ORA-00903: invalid table name\nORA-06512: at line 1")};
        const QString invalid = QStringLiteral("ORA-00911: invalid character\nORA-06512: at line 1");
        QTest::newRow("a query ending in a semicolon")
            << QStringList{"DECLARE v NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT 1 FROM dual;' INTO v; END;"}
            << QStringList{invalid};
        QTest::newRow("DML ending in a semicolon")
            << QStringList{"BEGIN EXECUTE IMMEDIATE 'DELETE FROM t; '; END;", rowsOfT()}
            << QStringList{invalid, "1:10,2:20,3:30"};
        QTest::newRow("DDL ending in a semicolon")
            << QStringList{"BEGIN EXECUTE IMMEDIATE 'CREATE TABLE semi (n NUMBER);'; END;"}
            << QStringList{invalid};
        QTest::newRow("a cursor variable's query ending in a semicolon")
            << QStringList{"DECLARE rc SYS_REFCURSOR; BEGIN OPEN rc FOR 'SELECT c FROM t;'; END;"}
            << QStringList{invalid};
        QTest::newRow("a block and a procedure's source keep theirs")
            << QStringList{"DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'BEGIN :x := 5; END;' USING OUT n; "
                           "EXECUTE IMMEDIATE 'CREATE PROCEDURE semi IS BEGIN NULL; END semi;'; :R := n; "
                           "END;",
                           "SELECT status FROM user_objects WHERE object_name = 'SEMI'"}
            << QStringList{"5", "VALID"};
    }
    void dynamicPlaceholders()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // An overload is chosen by the families of the arguments' types; two that fit alike are
    // PLS-00307.
    void overloads_data()
    {
        stepColumns();
        const QString three = QStringLiteral(
            "FUNCTION f(x NUMBER) RETURN VARCHAR2 IS BEGIN RETURN 'number ' || x; END; FUNCTION f(x "
            "VARCHAR2) "
            "RETURN VARCHAR2 IS BEGIN RETURN 'text ' || x; END; FUNCTION f(x DATE) RETURN VARCHAR2 IS BEGIN "
            "RETURN 'date ' || TO_CHAR(x, 'YYYY'); END;");
        QTest::newRow("local subprograms")
            << QStringList{"DECLARE " + three +
                           " v VARCHAR2(5) := '42'; d DATE := DATE '2020-01-02'; n NUMBER := 7; BEGIN :R := "
                           "f(42) || '/' || f(v) || '/' || f('x') || '/' || f(d) || '/' || f(n + 1) || '/' "
                           "|| "
                           "f(v || 'z'); END;"}
            << QStringList{"number 42/text 42/text x/date 2020/number 8/text 42z"};
        QTest::newRow("package members")
            << QStringList{"CREATE OR REPLACE PACKAGE ov AS FUNCTION f(x NUMBER) RETURN VARCHAR2; FUNCTION "
                           "f(x VARCHAR2) RETURN VARCHAR2; FUNCTION f(x DATE) RETURN VARCHAR2; END;",
                           "CREATE OR REPLACE PACKAGE BODY ov AS " + three + " END;",
                           "DECLARE v VARCHAR2(5) := 'abc'; BEGIN :R := ov.f(v) || '/' || ov.f(DATE "
                           "'2021-05-06') || '/' || ov.f(1); END;"}
            << QStringList{"", "", "text abc/date 2021/number 1"};
        QTest::newRow("two that fit alike")
            << QStringList{"DECLARE PROCEDURE p(a NUMBER) IS BEGIN NULL; END; PROCEDURE p(a NUMBER, b "
                           "VARCHAR2 "
                           ":= 'x') IS BEGIN NULL; END; BEGIN p(1); END;"}
            << QStringList{"~PLS-00307: too many declarations of 'P' match this call"};
    }
    void overloads()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // A deleted element of a nested table inside its bounds is NO_DATA_FOUND; beyond them
    // ORA-06533 as before.
    void deletedElements_data()
    {
        stepColumns();
        const QString decl = QStringLiteral("DECLARE TYPE nt IS TABLE OF NUMBER; v nt := nt(1, 2, 3); r "
                                            "VARCHAR2(50); BEGIN ");
        QTest::newRow("caught as NO_DATA_FOUND")
            << QStringList{decl + "v.DELETE(2); r := v(2); :R := r; EXCEPTION WHEN NO_DATA_FOUND THEN :R := "
                                  "'no data'; END;"}
            << QStringList{"no data"};
        QTest::newRow("unhandled") << QStringList{decl + "v.DELETE(2); r := v(2); END;"}
                                   << QStringList{"ORA-01403: no data found\nORA-06512: at line 1"};
        QTest::newRow("beyond the last")
            << QStringList{decl + "v.DELETE(2); r := v(4); END;"} << QStringList{"ORA-06533"};
        QTest::newRow("the last one deleted keeps its place")
            << QStringList{decl +
                           "v.DELETE(3); BEGIN r := v(3); EXCEPTION WHEN NO_DATA_FOUND THEN r := 'ndf'; "
                           "END; v.EXTEND; v(4) := 4; :R := r || '/' || v.COUNT || '/' || v.LAST; END;"}
            << QStringList{"ndf/3/4"};
        QTest::newRow("assigned again")
            << QStringList{decl + "v.DELETE(2); v(2) := 20; :R := v.COUNT || '/' || v(2); END;"}
            << QStringList{"3/20"};
    }
    void deletedElements()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // FETCH … BULK COLLECT … LIMIT: %NOTFOUND after a short batch; the dynamic RETURNING clause.
    void bulkFetches_data()
    {
        stepColumns();
        auto batches = [](int limit) {
            return QStringLiteral(
                       "DECLARE CURSOR c IS SELECT id FROM t ORDER BY id; TYPE nt IS TABLE OF NUMBER; "
                       "v nt; s VARCHAR2(50); BEGIN OPEN c; LOOP FETCH c BULK COLLECT INTO v LIMIT %1; "
                       "s := s || '[' || v.COUNT || ']'; EXIT WHEN c%NOTFOUND; END LOOP; :R := s || "
                       "c%ROWCOUNT; CLOSE c; END;")
                .arg(limit);
        };
        QTest::newRow("a short last batch") << QStringList{batches(2)} << QStringList{"[2][1]3"};
        QTest::newRow("batches filling the rows exactly")
            << QStringList{batches(3)} << QStringList{"[3][0]3"};
        QTest::newRow("no limit") << QStringList{"DECLARE CURSOR c IS SELECT id FROM t; TYPE nt IS TABLE OF "
                                                 "NUMBER; v nt; BEGIN OPEN "
                                                 "c; FETCH c BULK COLLECT INTO v; :R := v.COUNT || CASE WHEN "
                                                 "c%NOTFOUND THEN 'T' ELSE "
                                                 "'F' END; CLOSE c; END;"}
                                  << QStringList{"3T"};
        QTest::newRow("dynamic RETURNING BULK COLLECT INTO")
            << QStringList{"DECLARE TYPE nt IS TABLE OF NUMBER; ids nt; BEGIN EXECUTE IMMEDIATE 'UPDATE t "
                           "SET c "
                           "= c + 1 WHERE id > :lo RETURNING id INTO :r' USING 1 RETURNING BULK COLLECT INTO "
                           "ids; :R := ids.COUNT || ':' || ids(1) || ids(2); END;",
                           rowsOfT()}
            << QStringList{"2:23", "1:10,2:21,3:31"};
        QTest::newRow("dynamic RETURNING INTO")
            << QStringList{"DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'DELETE FROM t WHERE id = :i RETURNING "
                           "c "
                           "INTO :r' USING 2 RETURNING INTO n; :R := n; END;",
                           rowsOfT()}
            << QStringList{"20", "1:10,3:30"};
    }
    void bulkFetches()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // RAISE_APPLICATION_ERROR(n, msg, TRUE) keeps the error being handled under the new one.
    void keptErrorStacks_data()
    {
        stepColumns();
        auto block = [](const char *keep) {
            return QStringLiteral(
                       "DECLARE\nPROCEDURE p2 IS\nBEGIN\nRAISE_APPLICATION_ERROR(-20002, 'Error in "
                       "P2');\nEND;\nPROCEDURE p1 IS\nBEGIN\np2;\nEXCEPTION\nWHEN OTHERS THEN\n"
                       "RAISE_APPLICATION_ERROR(-20001, 'Error in P1', %1);\nEND;\nBEGIN\np1;\nEND;")
                .arg(QLatin1String(keep));
        };
        QTest::newRow("kept") << QStringList{block("TRUE")}
                              << QStringList{
                                     "ORA-20001: Error in P1\nORA-06512: at line 11\nORA-20002: Error in "
                                     "P2\nORA-06512: at line 14"};
        QTest::newRow("replaced") << QStringList{block("FALSE")}
                                  << QStringList{
                                         "ORA-20001: Error in P1\nORA-06512: at line 11\nORA-06512: at "
                                         "line 14"};
        QTest::newRow("read in a handler")
            << QStringList{"BEGIN BEGIN RAISE NO_DATA_FOUND; EXCEPTION WHEN OTHERS THEN "
                           "RAISE_APPLICATION_ERROR(-20001, 'outer', TRUE); END; EXCEPTION WHEN OTHERS THEN "
                           ":R := "
                           "SQLCODE || '|' || SQLERRM || '|' || DBMS_UTILITY.FORMAT_ERROR_STACK; END;"}
            << QStringList{
                   "-20001|ORA-20001: outer\nORA-01403: no data found|ORA-20001: outer\nORA-01403: no "
                   "data found\n"};
        QTest::newRow("kept twice")
            << QStringList{"BEGIN BEGIN BEGIN RAISE ZERO_DIVIDE; EXCEPTION WHEN OTHERS THEN "
                           "RAISE_APPLICATION_ERROR(-20002, 'middle', TRUE); END; EXCEPTION WHEN OTHERS THEN "
                           "RAISE_APPLICATION_ERROR(-20001, 'top', TRUE); END; END;"}
            << QStringList{"ORA-20001: top\nORA-06512: at line 1\nORA-20002: middle\nORA-01476: divisor is "
                           "equal to zero"};
    }
    void keptErrorStacks()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // Lines GET_LINE and GET_LINES left are discarded by the next PUT, PUT_LINE or NEW_LINE;
    // GET_LINES fills a DBMSOUTPUT_LINESARRAY (SYS's type, through its public synonym) as well as
    // a CHARARR.
    void outputReading_data()
    {
        stepColumns();
        auto after = [](const char *put) {
            return QStringLiteral(
                       "DECLARE l VARCHAR2(100); st INTEGER; r VARCHAR2(100); BEGIN "
                       "DBMS_OUTPUT.ENABLE; DBMS_OUTPUT.PUT_LINE('a'); DBMS_OUTPUT.PUT_LINE('b'); "
                       "DBMS_OUTPUT.GET_LINE(l, st); r := l || st; %1; DBMS_OUTPUT.PUT_LINE('c'); "
                       "DBMS_OUTPUT.GET_LINE(l, st); r := r || '/' || l || st; DBMS_OUTPUT.GET_LINE(l, "
                       "st); :R := r || '/' || st; END;")
                .arg(QLatin1String(put));
        };
        QTest::newRow("PUT_LINE") << QStringList{after("NULL")} << QStringList{"a0/c0/1"};
        QTest::newRow("PUT") << QStringList{after("DBMS_OUTPUT.PUT('x')")} << QStringList{"a0/xc0/1"};
        QTest::newRow("NEW_LINE") << QStringList{after("DBMS_OUTPUT.NEW_LINE")} << QStringList{"a0/0/0"};
        QTest::newRow("GET_LINES into DBMSOUTPUT_LINESARRAY")
            << QStringList{"DECLARE l DBMSOUTPUT_LINESARRAY; n INTEGER := 10; BEGIN "
                           "DBMS_OUTPUT.ENABLE; "
                           "DBMS_OUTPUT.PUT_LINE('x'); DBMS_OUTPUT.PUT_LINE('y'); DBMS_OUTPUT.GET_LINES(l, "
                           "n); "
                           ":R := n || l(1) || l(2) || l.COUNT || l.LIMIT; END;"}
            << QStringList{"2xy22147483647"};
        QTest::newRow("DBMSOUTPUT_LINESARRAY is SYS's type, not the package's")
            << QStringList{"DECLARE l SYS.DBMSOUTPUT_LINESARRAY := DBMSOUTPUT_LINESARRAY('a'); BEGIN :R := "
                           "l(1); END;",
                           "DECLARE\n  l DBMS_OUTPUT.DBMSOUTPUT_LINESARRAY;\nBEGIN\n  NULL;\nEND;"}
            << QStringList{
                   "a", "ORA-06550: line 2, column 5:\nPLS-00302: component 'DBMSOUTPUT_LINESARRAY' must be "
                        "declared\nORA-06550: line 2, column 3:\nPL/SQL: Item ignored"};
        QTest::newRow("GET_LINES into CHARARR, the rest discarded")
            << QStringList{"DECLARE l DBMS_OUTPUT.CHARARR; n INTEGER := 1; st INTEGER; BEGIN "
                           "DBMS_OUTPUT.ENABLE; DBMS_OUTPUT.PUT_LINE('x'); DBMS_OUTPUT.PUT_LINE('y'); "
                           "DBMS_OUTPUT.GET_LINES(l, n); DBMS_OUTPUT.PUT_LINE('z'); :R := n || l(1); "
                           "DBMS_OUTPUT.GET_LINES(l, n); :R := :R || n || l(1); END;"}
            << QStringList{"1x1z"};
    }
    void outputReading()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // NVL takes its first argument's type family: a text second argument of a numeric first is
    // converted, and fails when it is no number (VALUE_ERROR in PL/SQL, INVALID_NUMBER in SQL).
    void implicitConversions_data()
    {
        stepColumns();
        QTest::newRow("NVL of a NULL number and a word")
            << QStringList{"DECLARE n NUMBER; BEGIN :R := NVL(n, 'N/A'); END;"}
            << QStringList{"ORA-06502: PL/SQL: numeric or value error: character to number conversion "
                           "error\nORA-06512: at line 1"};
        QTest::newRow("NVL of a number and a word")
            << QStringList{"DECLARE n NUMBER := 5; BEGIN :R := NVL(n, 'N/A'); END;"}
            << QStringList{"ORA-06502"};
        QTest::newRow("NVL of a NULL number and digits")
            << QStringList{"DECLARE n NUMBER; BEGIN :R := NVL(n, '7') + 1; END;"} << QStringList{"8"};
        QTest::newRow("NVL of text")
            << QStringList{"DECLARE n NUMBER; BEGIN :R := NVL(TO_CHAR(n), 'N/A'); END;"}
            << QStringList{"N/A"};
    }
    void implicitConversions()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // PLS_INTEGER arithmetic overflows at 32 bits whatever the target; SIMPLE_INTEGER wraps and
    // needs an initial value.
    void integerOverflow_data()
    {
        stepColumns();
        QTest::newRow("PLS_INTEGER sum into a NUMBER")
            << QStringList{"DECLARE p1 PLS_INTEGER := 2147483647; p2 PLS_INTEGER := 1; n NUMBER; BEGIN n := "
                           "p1 + "
                           "p2; :R := n; END;"}
            << QStringList{"ORA-01426: numeric overflow\nORA-06512: at line 1"};
        QTest::newRow("BINARY_INTEGER product")
            << QStringList{"DECLARE b BINARY_INTEGER := 65536; n NUMBER; BEGIN n := b * b; :R := n; END;"}
            << QStringList{"ORA-01426"};
        QTest::newRow("PLS_INTEGER and a literal")
            << QStringList{"DECLARE p PLS_INTEGER := -2147483648; BEGIN :R := p - 1; END;"}
            << QStringList{"ORA-01426"};
        QTest::newRow("an INTEGER operand takes NUMBER arithmetic")
            << QStringList{"DECLARE p1 PLS_INTEGER := 2147483647; p2 INTEGER := 1; n NUMBER; BEGIN n := p1 + "
                           "p2; :R := n; END;"}
            << QStringList{"2147483648"};
        QTest::newRow("SIMPLE_INTEGER wraps")
            << QStringList{"DECLARE n SIMPLE_INTEGER := 2147483645; s VARCHAR2(200); BEGIN FOR j IN 1..4 "
                           "LOOP "
                           "n := n + 1; s := s || n || ','; END LOOP; FOR j IN 1..4 LOOP n := n - 1; s := s "
                           "|| n "
                           "|| ','; END LOOP; :R := s; END;"}
            << QStringList{"2147483646,2147483647,-2147483648,-2147483647,-2147483648,2147483647,2147483646,"
                           "2147483645,"};
        QTest::newRow("SIMPLE_INTEGER without a value")
            << QStringList{"DECLARE n SIMPLE_INTEGER; BEGIN :R := n; END;"}
            << QStringList{"~PLS-00218: a variable declared NOT NULL must have an initialization assignment"};
    }
    void integerOverflow()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // Recursion without end answers Oracle's error and leaves the session as it was: PL/SQL
    // calls ORA-06500 where the stack runs short (before it overflows, whatever the build),
    // statements run from PL/SQL inside one another ORA-00036 at 50 levels. Recursion that
    // ends within the bounds runs, also right after a failure.
    void deepRecursion_data()
    {
        stepColumns();
        const QString recursiveFunction =
            "CREATE FUNCTION rec_f(n NUMBER) RETURN NUMBER IS BEGIN RETURN rec_f(n + 1); "
            "EXCEPTION WHEN NO_DATA_FOUND THEN RETURN -1; END;";
        const QString countingFunction =
            "CREATE FUNCTION depth_of(n NUMBER) RETURN NUMBER IS BEGIN IF n = 0 THEN RETURN 0; END IF; "
            "RETURN depth_of(n - 1) + 1; END;";
        QTest::newRow("stored function with a handler")
            << QStringList{recursiveFunction, "SELECT rec_f(1) FROM dual",      "BEGIN :R := rec_f(1); END;",
                           countingFunction,  "SELECT depth_of(200) FROM dual", "SELECT COUNT(*) FROM t"}
            << QStringList{"", "ORA-06500", "ORA-06500", "", "200", "3"};
        QTest::newRow("STORAGE_ERROR is caught by its name")
            << QStringList{recursiveFunction,
                           "BEGIN :R := rec_f(1); EXCEPTION WHEN STORAGE_ERROR THEN :R := 'caught'; END;"}
            << QStringList{"", "caught"};
        QTest::newRow("local procedure re-raising in each frame")
            << QStringList{"DECLARE PROCEDURE p(n PLS_INTEGER) IS BEGIN p(n + 1); EXCEPTION WHEN "
                           "VALUE_ERROR THEN NULL; WHEN OTHERS THEN RAISE; END; BEGIN p(1); END;",
                           "BEGIN :R := 'again'; END;"}
            << QStringList{"ORA-06500", "again"};
        QTest::newRow("row triggers inserting into each other's tables")
            << QStringList{"CREATE TABLE ta (n NUMBER)",
                           "CREATE TABLE tb (n NUMBER)",
                           "CREATE TRIGGER ta_ai AFTER INSERT ON ta FOR EACH ROW BEGIN INSERT INTO tb "
                           "VALUES (:NEW.n + 1); END;",
                           "CREATE TRIGGER tb_ai AFTER INSERT ON tb FOR EACH ROW BEGIN INSERT INTO ta "
                           "VALUES (:NEW.n + 1); END;",
                           "INSERT INTO ta VALUES (1)",
                           "SELECT (SELECT COUNT(*) FROM ta) || '/' || (SELECT COUNT(*) FROM tb) FROM dual"}
            << QStringList{
                   "", "", "", "", "~ORA-00036: maximum number of recursive SQL levels (50) exceeded", "0/0"};
        QTest::newRow("triggers within the levels")
            << QStringList{"CREATE TABLE ta (n NUMBER)",
                           "CREATE TABLE tb (n NUMBER)",
                           "CREATE TRIGGER ta_ai AFTER INSERT ON ta FOR EACH ROW WHEN (NEW.n < 40) BEGIN "
                           "INSERT INTO tb VALUES (:NEW.n + 1); END;",
                           "CREATE TRIGGER tb_ai AFTER INSERT ON tb FOR EACH ROW BEGIN INSERT INTO ta "
                           "VALUES (:NEW.n + 1); END;",
                           "INSERT INTO ta VALUES (1)",
                           "SELECT (SELECT MAX(n) FROM ta) || '/' || (SELECT COUNT(*) FROM tb) FROM dual"}
            << QStringList{"", "", "", "", "", "41/20"};
        QTest::newRow("function querying itself")
            << QStringList{"CREATE FUNCTION rec_g(n NUMBER) RETURN NUMBER IS r NUMBER; BEGIN SELECT "
                           "rec_g(n + 1) INTO r FROM dual; RETURN r; END;",
                           "SELECT rec_g(1) FROM dual", "BEGIN :R := rec_g(1); END;"}
            << QStringList{"", "ORA-00036", "ORA-00036"};
        QTest::newRow("function querying itself 45 levels deep")
            << QStringList{"CREATE FUNCTION down(n NUMBER) RETURN NUMBER IS r NUMBER; BEGIN IF n = 0 THEN "
                           "RETURN 0; END IF; SELECT down(n - 1) + 1 INTO r FROM dual; RETURN r; END;",
                           "SELECT down(45) FROM dual"}
            << QStringList{"", "45"};
        QTest::newRow("function fetching itself in a cursor loop")
            << QStringList{"CREATE FUNCTION rec_c(n NUMBER) RETURN NUMBER IS r NUMBER := 0; BEGIN FOR x IN "
                           "(SELECT rec_c(n + 1) v FROM dual) LOOP r := x.v; END LOOP; RETURN r; END;",
                           "BEGIN :R := rec_c(1); END;"}
            << QStringList{"", "ORA-00036"};
        QTest::newRow("procedure running itself as a dynamic block")
            << QStringList{"CREATE PROCEDURE rec_d(n NUMBER) IS BEGIN EXECUTE IMMEDIATE 'BEGIN rec_d(:1); "
                           "END;' USING n + 1; END;",
                           "BEGIN rec_d(1); END;"}
            << QStringList{"", "ORA-00036"};
        QTest::newRow("a cursor loop calling itself in PL/SQL stays one level")
            << QStringList{"CREATE FUNCTION nest(n NUMBER) RETURN NUMBER IS r NUMBER := 0; BEGIN IF n = 0 "
                           "THEN RETURN 0; END IF; FOR x IN (SELECT id FROM t WHERE id = 1) LOOP r := "
                           "nest(n - 1) + 1; END LOOP; RETURN r; END;",
                           "BEGIN :R := nest(120); END;"}
            << QStringList{"", "120"};
    }
    void deepRecursion()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // The stack's size decides, not the build: on a thread of 1 MiB a recursion that a
    // count of frames would let go on answers ORA-06500, and a long chain still runs.
    void recursionOnASmallStack()
    {
        auto s = newDatabase();
        run(*s, {"CREATE FUNCTION rec_f(n NUMBER) RETURN NUMBER IS BEGIN RETURN rec_f(n + 1); END;"});
        QString recursion, chain;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            recursion = stepAnswer(*s, QStringLiteral("BEGIN :R := rec_f(1); END;"));
            chain = stepAnswer(*s, QStringLiteral("DECLARE s VARCHAR2(32767); BEGIN s := 'a'") +
                                       QStringLiteral(" || 'b'").repeated(3000) +
                                       QStringLiteral("; :R := LENGTH(s); END;"));
        }));
        thread->setStackSize(1024 * 1024);
        thread->start();
        QVERIFY(thread->wait());
        QVERIFY2(recursion.startsWith(QLatin1String("ORA-06500")), qPrintable(recursion));
        QCOMPARE(chain, QStringLiteral("3001"));
    }

    // Chains of one operator are evaluated in a loop, at any length, with Oracle's order:
    // left to right, AND and OR stopping at the first term that decides.
    void longOperatorChains_data()
    {
        stepColumns();
        auto chain = [](const QString &term, const QString &op, int n) {
            QStringList terms;
            for (int i = 0; i < n; ++i)
                terms.append(term);
            return terms.join(u' ' + op + u' ');
        };
        auto ifBlock = [](const QString &declarations, const QString &condition) {
            return QStringLiteral(
                       "DECLARE x NUMBER := 1; z NUMBER; %1 BEGIN IF %2 THEN :R := 'yes'; ELSIF NOT "
                       "(%2) THEN :R := 'no'; ELSE :R := 'null'; END IF; END;")
                .arg(declarations, condition);
        };
        QTest::newRow("3,000 ANDs") << QStringList{ifBlock({}, chain("1 = 1", "AND", 3000))}
                                    << QStringList{"yes"};
        QTest::newRow("30,000 ANDs") << QStringList{ifBlock({}, chain("x = 1", "AND", 30000))}
                                     << QStringList{"yes"};
        QTest::newRow("AND stops at the first FALSE")
            << QStringList{ifBlock({}, chain("x = 1", "AND", 2000) + " AND x = 2 AND " +
                                           chain("1 / (x - 1) = 1", "AND", 1000))}
            << QStringList{"no"};
        QTest::newRow("AND with a NULL term")
            << QStringList{ifBlock({}, chain("x = 1", "AND", 1500) + " AND z = 1 AND " +
                                           chain("x = 1", "AND", 1500))}
            << QStringList{"null"};
        QTest::newRow("FALSE after NULL decides an AND")
            << QStringList{ifBlock({}, chain("x = 1", "AND", 1500) + " AND z = 1 AND x = 0")}
            << QStringList{"no"};
        QTest::newRow("3,000 ORs, the last TRUE")
            << QStringList{ifBlock({}, chain("x = 2", "OR", 2999) + " OR x = 1")} << QStringList{"yes"};
        QTest::newRow("OR stops at the first TRUE")
            << QStringList{ifBlock({}, "z = 1 OR " + chain("x = 2", "OR", 1000) + " OR x = 1 OR " +
                                           chain("1 / (x - 1) = 1", "OR", 1000))}
            << QStringList{"yes"};
        QTest::newRow("OR with a NULL term")
            << QStringList{ifBlock({}, chain("x = 2", "OR", 1500) + " OR z = 1")} << QStringList{"null"};
        QTest::newRow("ORs of ANDs") << QStringList{ifBlock({}, chain("(x = 1 AND x = 2)", "OR", 2000) +
                                                                    " OR x = 1 AND z IS NULL")}
                                     << QStringList{"yes"};
        QTest::newRow("3,000 || terms")
            << QStringList{"DECLARE s VARCHAR2(32767); BEGIN s := " + chain("'ab'", "||", 3000) +
                           "; :R := LENGTH(s) || SUBSTR(s, 1, 4); END;"}
            << QStringList{"6000abab"};
        QTest::newRow("30,000 || terms of a variable")
            << QStringList{"DECLARE c VARCHAR2(1) := 'c'; s VARCHAR2(32767); BEGIN s := " +
                           chain("c", "||", 30000) + "; :R := LENGTH(s); END;"}
            << QStringList{"30000"};
        QTest::newRow("3,000 + terms of a fraction")
            << QStringList{"DECLARE h NUMBER := 0.5; BEGIN :R := " + chain("h", "+", 3000) + "; END;"}
            << QStringList{"1500"};
        QTest::newRow("30,000 + terms of a whole number")
            << QStringList{"DECLARE n NUMBER; BEGIN n := " + chain("1", "+", 30000) + "; :R := n; END;"}
            << QStringList{"30000"};
        QTest::newRow("arithmetic chain left to right")
            << QStringList{"DECLARE h NUMBER := 0.5; BEGIN :R := 100 - h * 2 - h - h / 2 * 4" +
                           QString(" + h").repeated(2000) + "; END;"}
            << QStringList{"1097.5"};
        QTest::newRow("comparison of a long concatenation")
            << QStringList{"BEGIN IF " + chain("'a'", "||", 3000) +
                           " = RPAD('a', 3000, 'a') THEN :R := 'equal'; "
                           "END IF; END;"}
            << QStringList{"equal"};
        QTest::newRow("a chain evaluated twice in a loop")
            << QStringList{"DECLARE s VARCHAR2(32767); n PLS_INTEGER := 0; BEGIN FOR i IN 1..3 LOOP s := "
                           "i " +
                           QString(" || i").repeated(2000) + "; n := n + LENGTH(s); END LOOP; :R := n; END;"}
            << QStringList{"6003"};
        QTest::newRow("5,000 nested parentheses")
            << QStringList{"DECLARE n NUMBER; BEGIN n := " + QString(5000, u'(') + "1" + QString(5000, u')') +
                           "; END;"}
            << QStringList{"~PLS-00102: parser stack overflow because nesting is too deep"};
    }
    void longOperatorChains()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // SQL's character functions called from PL/SQL give a VARCHAR2 of 32,767 bytes at most,
    // refused past them before the text is made (ORA-06502), and a LOB of a LOB.
    void characterResults_data()
    {
        stepColumns();
        const QString next = QStringLiteral("SELECT 'next' FROM dual");
        QTest::newRow("REPLACE of a REPLACE grown a thousandfold")
            << QStringList{"DECLARE v VARCHAR2(32767); BEGIN v := REPLACE(REPLACE(RPAD('a', 4000, 'a'), 'a', "
                           "RPAD('b', 4000, 'b')), 'b', RPAD('c', 4000, 'c')); :R := LENGTH(v); END;",
                           next}
            << QStringList{"ORA-06502: PL/SQL: numeric or value error: character string buffer too small\n"
                           "ORA-06512: at line 1",
                           "next"};
        QTest::newRow("REPLACE past SQL's 4,000 bytes")
            << QStringList{"DECLARE v VARCHAR2(32767); BEGIN v := REPLACE(RPAD('a', 16000, 'a'), 'a', 'bb'); "
                           ":R := LENGTH(v); END;"}
            << QStringList{"32000"};
        QTest::newRow("RPAD past 32,767 bytes")
            << QStringList{"BEGIN :R := LENGTHB(RPAD('a', 20000, '\u00e9')); END;", next}
            << QStringList{"ORA-06502: PL/SQL: numeric or value error: character string buffer too small\n"
                           "ORA-06512: at line 1",
                           "next"};
        QTest::newRow("a query's RPAD to 40,000 stops at SQL's 4,000")
            << QStringList{"DECLARE v VARCHAR2(32767); BEGIN SELECT RPAD('a', 40000, 'b') INTO v FROM dual; "
                           ":R := LENGTH(v); END;"}
            << QStringList{"4000"};
        QTest::newRow("REPLACE of a CLOB variable")
            << QStringList{"DECLARE c CLOB := RPAD('a', 30000, 'a'); BEGIN c := REPLACE(c, 'a', 'bb'); "
                           ":R := LENGTH(c); END;"}
            << QStringList{"60000"};
        QTest::newRow("REPLACE of a CLOB record field")
            << QStringList{"DECLARE TYPE r IS RECORD (c CLOB); x r; BEGIN x.c := RPAD('a', 30000, 'a'); "
                           "x.c := x.c || x.c; :R := LENGTH(REPLACE(x.c, 'a', 'bb')); END;"}
            << QStringList{"120000"};
        QTest::newRow("the bound of SQL again after PL/SQL's")
            << QStringList{"DECLARE v VARCHAR2(32767); BEGIN v := REPLACE(RPAD('a', 3000, 'a'), 'a', 'bb'); "
                           ":R := LENGTH(v); END;",
                           "SELECT LENGTH(REPLACE(RPAD('a', 3000, 'a'), 'a', 'bb')) FROM dual"}
            << QStringList{"6000", "ORA-01489"};
    }
    void characterResults()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // LENGTH of a text that grows in a loop: the count it keeps follows each append, also of
    // characters beyond the basic plane (a surrogate pair is one character).
    void lengthOfGrowingText_data()
    {
        stepColumns();
        QTest::newRow("appends counted") << QStringList{"DECLARE c CLOB := 'x'; BEGIN WHILE LENGTH(c) < "
                                                        "10000 LOOP c := c || 'abc'; END LOOP; "
                                                        ":R := LENGTH(c) || '/' || LENGTH(c || 'z'); END;"}
                                         << QStringList{"10000/10001"};
        QTest::newRow("characters beyond the basic plane")
            << QStringList{"DECLARE c VARCHAR2(32767) := '\U0001F600'; BEGIN FOR i IN 1..5 LOOP c := c || "
                           "'\U0001F600a'; IF LENGTH(c) < 0 THEN NULL; END IF; END LOOP; :R := LENGTH(c) || "
                           "'/' "
                           "|| LENGTHB(c); END;"}
            << QStringList{"11/29"};
        QTest::newRow("a new text of the same length")
            << QStringList{"DECLARE c VARCHAR2(100) := 'ab'; n NUMBER; BEGIN n := LENGTH(c); c := "
                           "'\U0001F600'; :R := n || '/' || LENGTH(c); END;"}
            << QStringList{"2/1"};
        QTest::newRow("of a number and of NULL")
            << QStringList{"BEGIN :R := LENGTH(12.5) || '/' || NVL(TO_CHAR(LENGTH('')), 'null'); END;"}
            << QStringList{"4/null"};
    }
    void lengthOfGrowingText()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }

    // A statement that fails is undone alone, also where a handler takes its error: what it
    // changed before failing goes, what the block did before it stays. Each block answers the
    // handler's SQLCODE, then the table's rows are read.
    void failedStatementUndone_data()
    {
        stepColumns();
        const QString rows = rowsOfT();
        const QString unchanged = QStringLiteral("1:10,2:20,3:30");
        const QString check = QStringLiteral("ALTER TABLE t ADD CONSTRAINT t_small CHECK (c < 100)");
        auto handled = [](const QString &body) -> QString {
            return QStringLiteral("DECLARE x NUMBER; BEGIN ") + body +
                   QStringLiteral(" EXCEPTION WHEN OTHERS THEN :R := SQLCODE; END;");
        };
        QTest::newRow("DELETE RETURNING INTO of two rows, an earlier UPDATE kept")
            << QStringList{handled("UPDATE t SET c = 11 WHERE id = 3; DELETE FROM t WHERE id IN (1, 2) "
                                   "RETURNING c INTO x;"),
                           rows}
            << QStringList{"-1422", "1:10,2:20,3:11"};
        QTest::newRow("UPDATE RETURNING INTO of two rows, nothing open before")
            << QStringList{"DECLARE x NUMBER; BEGIN UPDATE t SET c = c + 100 WHERE id IN (1, 2) RETURNING c "
                           "INTO x; EXCEPTION WHEN TOO_MANY_ROWS THEN SELECT SUM(c) INTO :R FROM t; END;",
                           rows}
            << QStringList{"60", unchanged};
        QTest::newRow("RETURNING INTO a variable too small")
            << QStringList{"DECLARE x VARCHAR2(1); BEGIN UPDATE t SET c = c + 1 WHERE id = 1 RETURNING c "
                           "INTO x; "
                           "EXCEPTION WHEN OTHERS THEN :R := SQLCODE; END;",
                           rows}
            << QStringList{"-6502", unchanged};
        QTest::newRow("EXECUTE IMMEDIATE DELETE RETURNING INTO")
            << QStringList{handled("EXECUTE IMMEDIATE 'DELETE FROM t WHERE id < 3 RETURNING c INTO :x' "
                                   "RETURNING INTO x;"),
                           rows}
            << QStringList{"-1422", unchanged};
        QTest::newRow("UPDATE SET ROW whose second row breaks the key")
            << QStringList{"DECLARE r t%ROWTYPE; BEGIN r.id := 9; r.c := 1; UPDATE t SET ROW = r WHERE id IN "
                           "(1, 2); EXCEPTION WHEN OTHERS THEN :R := SQLCODE; END;",
                           rows}
            << QStringList{"-1", unchanged};
        QTest::newRow("FORALL: earlier rounds kept, the failing round undone")
            << QStringList{check,
                           "DECLARE TYPE nt IS TABLE OF NUMBER; f nt := nt(2, 3); BEGIN FORALL i IN 1 .. 2 "
                           "UPDATE t SET c = c * f(i); EXCEPTION WHEN OTHERS THEN :R := SQLCODE; END;",
                           rows}
            << QStringList{"", "-2290", "1:20,2:40,3:60"};
        QTest::newRow("a CHECK broken by a later row")
            << QStringList{check, handled("UPDATE t SET c = c * 4;"), rows}
            << QStringList{"", "-2290", unchanged};
        QTest::newRow("a unique key broken by a later row")
            << QStringList{"CREATE UNIQUE INDEX t_c ON t (c)",
                           handled("UPDATE t SET c = 20 WHERE id IN (1, 3);"), rows}
            << QStringList{"", "-1", unchanged};
        QTest::newRow("a function the DML calls raises on the third row")
            << QStringList{"CREATE FUNCTION f3(n NUMBER) RETURN NUMBER IS BEGIN IF n = 3 THEN "
                           "RAISE_APPLICATION_ERROR(-20001, 'three'); END IF; RETURN n; END;",
                           handled("UPDATE t SET c = f3(id) + 50;"), rows}
            << QStringList{"", "-20001", unchanged};
        QTest::newRow("a row trigger raises on the third row")
            << QStringList{"CREATE TRIGGER t_three BEFORE UPDATE ON t FOR EACH ROW BEGIN IF :NEW.id = 3 THEN "
                           "RAISE_APPLICATION_ERROR(-20002, 'three'); END IF; END;",
                           handled("UPDATE t SET c = c + 1;"), rows}
            << QStringList{"", "-20002", unchanged};
        QTest::newRow("MERGE whose insert fails after its update")
            << QStringList{check,
                           handled("MERGE INTO t USING (SELECT 1 id, 50 nc FROM DUAL UNION ALL SELECT 4, 500 "
                                   "FROM "
                                   "DUAL) s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET c = s.nc WHEN NOT "
                                   "MATCHED THEN INSERT (id, c) VALUES (s.id, s.nc);"),
                           rows}
            << QStringList{"", "-2290", unchanged};
        QTest::newRow("INSERT ALL whose second branch fails")
            << QStringList{check,
                           handled(
                               "INSERT ALL INTO t VALUES (4, 40, 'd') INTO t VALUES (5, 500, 'e') SELECT * "
                               "FROM DUAL;"),
                           rows}
            << QStringList{"", "-2290", unchanged};
        QTest::newRow("INSERT SELECT failing on a later row")
            << QStringList{check, handled("INSERT INTO t SELECT id + 10, c * 4, s FROM t;"), rows}
            << QStringList{"", "-2290", unchanged};
        QTest::newRow("UPDATE through a view") << QStringList{check, "CREATE VIEW tv AS SELECT id, c FROM t",
                                                              handled("UPDATE tv SET c = c * 4;"), rows}
                                               << QStringList{"", "", "-2290", unchanged};
        QTest::newRow("UPDATE through an INSTEAD OF trigger")
            << QStringList{check, "CREATE VIEW tg AS SELECT DISTINCT id, c FROM t",
                           "CREATE TRIGGER tg_up INSTEAD OF UPDATE ON tg FOR EACH ROW BEGIN UPDATE t SET c = "
                           ":NEW.c WHERE id = :OLD.id; END;",
                           handled("UPDATE tg SET c = c * 4;"), rows}
            << QStringList{"", "", "", "-2290", unchanged};
    }

    void failedStatementUndone()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        runSteps(steps, expected);
    }
};

QTEST_GUILESS_MAIN(TestEnginePlsqlFaults)
#include "tst_engine_plsql_faults.moc"
