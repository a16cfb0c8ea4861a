// Running PL/SQL: blocks and stored units as the interpreter runs them, read back through an
// OUT bind (:R) of the block; errors with their ORA-06512 stack; a failing block's work undone
// and nothing before it; package state per session; DBMS_OUTPUT.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

#include <atomic>
#include <thread>

using namespace engine;
using namespace enginetest;

class TestEnginePlsqlRun : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;
    std::shared_ptr<Session> newDatabase()
    {
        const QString sid = QStringLiteral("PLSRUN%1").arg(++m_counter);
        auto s = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        run(*s, {"CREATE TABLE t (id NUMBER PRIMARY KEY, c NUMBER, s VARCHAR2(20))",
                 "INSERT INTO t VALUES (1, 10, 'a')", "INSERT INTO t VALUES (2, 20, 'b')",
                 "INSERT INTO t VALUES (3, 30, 'c')", "COMMIT"});
        return s;
    }

private slots:
    void initTestCase() { PasswordHash::setIterations(1000); }

    void runsTheLanguage_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("expected");
        QTest::newRow("loop arithmetic") << "DECLARE s NUMBER := 0; BEGIN FOR i IN 1..100 LOOP s := s + "
                                            "MOD(i*7+3, 11); END LOOP; :R := s; END;"
                                         << "505";
        QTest::newRow("UPPER and LOWER, plain and accented")
            << "DECLARE a VARCHAR2(20) := 'w1-Z\u00e9'; b VARCHAR2(20) := 'ABC'; n VARCHAR2(5); BEGIN :R := "
               "UPPER(a) || '/' || LOWER(a) || '/' || UPPER(b) || '/' || LOWER('Xy9') || '/' || "
               "NVL(UPPER(n), 'null'); END;"
            << "W1-Z\u00c9/w1-z\u00e9/ABC/xy9/null";
        QTest::newRow("blocks declaring nothing see the names around them")
            << "DECLARE x NUMBER := 1; e EXCEPTION; s NUMBER := 0; BEGIN BEGIN x := x + 1; DECLARE x NUMBER "
               ":= 10; BEGIN BEGIN x := x + 5; :R := x; END; END; BEGIN RAISE e; EXCEPTION WHEN e THEN x := "
               "x * 100; END; END; FOR i IN 1..3 LOOP BEGIN s := s + i; END; DECLARE s NUMBER := 100; BEGIN "
               "s := s + i; END; END LOOP; :R := :R || '/' || x || '/' || s; END;"
            << "15/200/6";
        QTest::newRow("comparisons of whole numbers")
            << "DECLARE a NUMBER := 3; b PLS_INTEGER := 5; n NUMBER; r VARCHAR2(40); PROCEDURE t(c BOOLEAN) "
               "IS BEGIN r := r || CASE c WHEN TRUE THEN 'T' WHEN FALSE THEN 'F' ELSE 'N' END; END; BEGIN "
               "t(a = b); t(a <> b); t(a != b); t(a ^= b); t(a ~= b); t(a < b); t(a > b); t(a <= 3); t(a >= "
               "4); t(MOD(b, a) = 2); t(a * b - 15 = 0); t(a = n); t(n <> 1); t(a < 3 OR b > 4); t(a = 3 AND "
               "b = 6); :R := r; END;"
            << "FTTTTTFTFTTNNTF";
        QTest::newRow("three-valued logic") << "DECLARE n NUMBER; BEGIN IF n = 1 OR NOT (n = 1) THEN :R := "
                                               "'known'; ELSIF n IS NULL AND '' IS NULL "
                                               "THEN :R := 'null'; END IF; END;"
                                            << "null";
        QTest::newRow("while, exit and continue with labels")
            << "DECLARE i PLS_INTEGER := 0; s VARCHAR2(100); BEGIN <<outer>> LOOP i := i + 1; CONTINUE WHEN "
               "MOD(i, 2) = 0; FOR j IN REVERSE 1..3 LOOP EXIT outer WHEN i > 5; s := s || i || j; END LOOP; "
               "END "
               "LOOP outer; WHILE i < 10 LOOP i := i + 2; END LOOP; :R := s || '/' || i; END;"
            << "131211333231535251/11";
        QTest::newRow("case statement and expression")
            << "DECLARE g CHAR(1) := 'B'; r VARCHAR2(20); BEGIN CASE g WHEN 'A' THEN r := 'a'; WHEN 'B' THEN "
               "r := "
               "'b'; END CASE; :R := r || CASE WHEN 1 > 2 THEN 'x' ELSE 'y' END; END;"
            << "by";
        QTest::newRow("case not found")
            << "BEGIN CASE 3 WHEN 1 THEN NULL; END CASE; END;"
            << "ORA-06592: CASE not found while executing CASE statement\nORA-06512: at line 1";
        QTest::newRow("records and %ROWTYPE")
            << "DECLARE r t%ROWTYPE; TYPE pt IS RECORD (x NUMBER := 5, y VARCHAR2(5)); p pt; BEGIN SELECT * "
               "INTO "
               "r FROM t WHERE id = 2; p.y := r.s; :R := r.c + p.x || p.y; END;"
            << "25b";
        QTest::newRow("associative arrays")
            << "DECLARE TYPE m IS TABLE OF NUMBER INDEX BY VARCHAR2(10); a m; k VARCHAR2(10); s "
               "VARCHAR2(100); "
               "BEGIN a('b') := 2; a('a') := 1; a('c') := 3; a.DELETE('b'); k := a.FIRST; WHILE k IS NOT "
               "NULL LOOP "
               "s := s || k || a(k); k := a.NEXT(k); END LOOP; :R := s || a.COUNT; END;"
            << "a1c32";
        QTest::newRow("nested tables and bulk collect")
            << "DECLARE TYPE nt IS TABLE OF t.c%TYPE; v nt := nt(); w nt; BEGIN v.EXTEND(2); v(2) := 7; "
               "SELECT c "
               "BULK COLLECT INTO w FROM t ORDER BY id; :R := v.COUNT || NVL(v(1), 0) || v(2) || '/' || "
               "w.COUNT "
               "|| w(w.LAST); END;"
            << "207/330";
        QTest::newRow("local subprograms, named and default parameters, OUT and IN OUT")
            << "DECLARE x NUMBER := 1; y NUMBER; FUNCTION f(a NUMBER, b NUMBER DEFAULT 10) RETURN NUMBER IS "
               "BEGIN "
               "RETURN a * b; END; PROCEDURE p(a IN OUT NUMBER, b OUT NUMBER, c NUMBER := 3) IS BEGIN a := a "
               "+ c; "
               "b := a * 2; END; BEGIN p(x, y); p(c => 100, b => y, a => x); :R := f(2) || ',' || f(b => 3, "
               "a => "
               "2) || ',' || x || ',' || y; END;"
            << "20,6,104,208";
        QTest::newRow("recursion") << "DECLARE FUNCTION fact(n NUMBER) RETURN NUMBER IS BEGIN IF n <= 1 THEN "
                                      "RETURN 1; END IF; RETURN n * "
                                      "fact(n - 1); END; BEGIN :R := fact(20); END;"
                                   << "2432902008176640000";
        QTest::newRow("runaway recursion") << "DECLARE FUNCTION f(n NUMBER) RETURN NUMBER IS BEGIN RETURN "
                                              "f(n + 1); END; BEGIN :R := f(1); END;"
                                           << "ORA-06500";
        QTest::newRow("explicit cursor with parameters")
            << "DECLARE CURSOR c(lo NUMBER) IS SELECT id, c FROM t WHERE c >= lo ORDER BY id; r c%ROWTYPE; s "
               "VARCHAR2(50); BEGIN OPEN c(20); LOOP FETCH c INTO r; EXIT WHEN c%NOTFOUND; s := s || r.id; "
               "END "
               "LOOP; :R := s || c%ROWCOUNT; CLOSE c; END;"
            << "232";
        QTest::newRow("cursor FOR loop over a declared cursor")
            << "DECLARE CURSOR c IS SELECT s FROM t ORDER BY id DESC; s VARCHAR2(10); BEGIN FOR r IN c LOOP "
               "s := s "
               "|| r.s; END LOOP; :R := s; END;"
            << "cba";
        QTest::newRow("select into errors")
            << "DECLARE n NUMBER; m VARCHAR2(200); BEGIN BEGIN SELECT c INTO n FROM t WHERE id = 9; "
               "EXCEPTION WHEN "
               "NO_DATA_FOUND THEN m := SQLCODE || ' '; END; BEGIN SELECT c INTO n FROM t; EXCEPTION WHEN "
               "TOO_MANY_ROWS THEN m := m || SQLERRM; END; :R := m; END;"
            << "100 ORA-01422: exact fetch returns more than requested number of rows";
        QTest::newRow("DML and SQL%ROWCOUNT")
            << "BEGIN UPDATE t SET c = c + 1 WHERE id > 1; :R := SQL%ROWCOUNT; ROLLBACK; END;"
            << "2";
        QTest::newRow("execute immediate")
            << "DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT c FROM t WHERE id = :1' INTO n USING 3; "
               "EXECUTE IMMEDIATE 'CREATE TABLE dyn (x NUMBER)'; EXECUTE IMMEDIATE 'INSERT INTO dyn VALUES "
               "(:v)' "
               "USING n + 1; EXECUTE IMMEDIATE 'SELECT x FROM dyn' INTO n; :R := n || SQL%ROWCOUNT; END;"
            << "311";
        QTest::newRow("user exceptions, EXCEPTION_INIT and re-raise")
            << "DECLARE e EXCEPTION; f EXCEPTION; PRAGMA EXCEPTION_INIT(f, -20001); m VARCHAR2(200); BEGIN "
               "BEGIN "
               "RAISE e; EXCEPTION WHEN e THEN m := SQLCODE || ':' || SQLERRM; END; BEGIN BEGIN "
               "RAISE_APPLICATION_ERROR(-20001, 'boom'); EXCEPTION WHEN OTHERS THEN RAISE; END; EXCEPTION "
               "WHEN f "
               "THEN m := m || '|' || SQLERRM; END; :R := m; END;"
            << "1:User-Defined Exception|ORA-20001: boom";
        QTest::newRow("unhandled user exception")
            << "DECLARE e EXCEPTION; BEGIN\nRAISE e;\nEND;"
            << "ORA-06510: PL/SQL: unhandled user-defined exception\nORA-06512: at line 2";
        QTest::newRow("value errors")
            << "DECLARE v VARCHAR2(3); n NUMBER(2); m VARCHAR2(300); BEGIN BEGIN v := 'abcd'; EXCEPTION WHEN "
               "VALUE_ERROR THEN m := SQLERRM; END; BEGIN n := 123; EXCEPTION WHEN OTHERS THEN m := m || '|' "
               "|| "
               "SQLERRM; END; BEGIN n := 'x'; EXCEPTION WHEN OTHERS THEN m := m || '|' || SQLCODE; END; "
               ":R := m; END;"
            << "ORA-06502: PL/SQL: numeric or value error: character string buffer too small|ORA-06502: "
               "PL/SQL: "
               "numeric or value error: number precision too large|-6502";
        QTest::newRow("zero divide with its stack")
            << "DECLARE n NUMBER := 0;\nPROCEDURE p IS\nBEGIN\nn := 1 / n;\nEND;\nBEGIN\np;\nEND;"
            << "ORA-01476: divisor is equal to zero\nORA-06512: at line 4\nORA-06512: at line 7";
        QTest::newRow("DBMS_OUTPUT")
            << "DECLARE l VARCHAR2(100); st INTEGER; BEGIN DBMS_OUTPUT.PUT_LINE('lost'); DBMS_OUTPUT.ENABLE; "
               "DBMS_OUTPUT.PUT('a'); DBMS_OUTPUT.PUT('b'); DBMS_OUTPUT.NEW_LINE; DBMS_OUTPUT.PUT_LINE('c'); "
               "DBMS_OUTPUT.GET_LINE(l, st); :R := l || st; DBMS_OUTPUT.GET_LINE(l, st); :R := :R || l || "
               "st; "
               "DBMS_OUTPUT.GET_LINE(l, st); :R := :R || NVL(l, '-') || st; END;"
            << "ab0c0-1";
        QTest::newRow("DBMS_OUTPUT overflow")
            << "BEGIN DBMS_OUTPUT.ENABLE(2000); FOR i IN 1..300 LOOP DBMS_OUTPUT.PUT_LINE('0123456789'); END "
               "LOOP; "
               "END;"
            << "ORA-20000: ORU-10027: buffer overflow, limit of 2000 bytes\nORA-06512: at line 1";
        const QString tooLong = QStringLiteral("ORA-20000: ORU-10028: line length overflow, limit of 32767 "
                                               "bytes per line\nORA-06512: at line 1");
        QTest::newRow("DBMS_OUTPUT line of PUT pieces over 32767 bytes")
            << "DECLARE s VARCHAR2(20000) := RPAD('x', 20000, 'x'); BEGIN DBMS_OUTPUT.ENABLE(NULL); "
               "DBMS_OUTPUT.PUT(s); DBMS_OUTPUT.PUT(s); DBMS_OUTPUT.NEW_LINE; END;"
            << tooLong;
        QTest::newRow("DBMS_OUTPUT PUT_LINE after a PUT, over 32767 bytes")
            << "DECLARE s VARCHAR2(20000) := RPAD('x', 20000, 'x'); BEGIN DBMS_OUTPUT.ENABLE(1000000); "
               "DBMS_OUTPUT.PUT(s); DBMS_OUTPUT.PUT_LINE(s); END;"
            << tooLong;
        QTest::newRow("DBMS_OUTPUT PUT_LINE over 32767 bytes")
            << "DECLARE c CLOB := RPAD('x', 32767, 'x'); BEGIN DBMS_OUTPUT.ENABLE(NULL); "
               "DBMS_OUTPUT.PUT_LINE(c || 'x'); END;"
            << tooLong;
        QTest::newRow("DBMS_OUTPUT line of 32767 bytes, pieces kept after the failed one")
            << "DECLARE s VARCHAR2(32767) := RPAD('x', 32766, 'x'); l VARCHAR2(32767); st INTEGER; BEGIN "
               "DBMS_OUTPUT.ENABLE(NULL); DBMS_OUTPUT.PUT(s); BEGIN DBMS_OUTPUT.PUT('yz'); EXCEPTION WHEN "
               "OTHERS THEN NULL; END; DBMS_OUTPUT.PUT_LINE('y'); DBMS_OUTPUT.GET_LINE(l, st); :R := "
               "LENGTHB(l) "
               "|| SUBSTR(l, -2); END;"
            << "32767xy";
        QTest::newRow("DIUTIL and DBMS_UTILITY")
            << "DECLARE m VARCHAR2(400); BEGIN IF SYS.DIUTIL.INT_TO_BOOL(1) THEN m := "
               "SYS.DIUTIL.BOOL_TO_INT(FALSE); "
               "END IF; BEGIN\nRAISE NO_DATA_FOUND; EXCEPTION WHEN OTHERS THEN m := m || '|' || "
               "DBMS_UTILITY.FORMAT_ERROR_STACK || DBMS_UTILITY.FORMAT_ERROR_BACKTRACE; END; :R := m; END;"
            << "0|ORA-01403: no data found\nORA-06512: at line 2\n";
        QTest::newRow("names in nested blocks inside a loop")
            << "DECLARE x NUMBER := 1; s VARCHAR2(200); BEGIN FOR i IN 1..3 LOOP DECLARE x NUMBER := 10 * i; "
               "BEGIN s := s || x || ','; END; s := s || x || ';'; x := x + 1; END LOOP; :R := s; END;"
            << "10,1;20,2;30,3;";
        QTest::newRow("a subprogram sees its own scope, not its caller's")
            << "DECLARE v NUMBER := 1; s VARCHAR2(50); FUNCTION g RETURN NUMBER IS BEGIN RETURN v; END; "
               "BEGIN s := g; DECLARE v NUMBER := 2; BEGIN s := s || g || v; END; :R := s; END;"
            << "112";
        QTest::newRow("integer arithmetic at its edges")
            << "DECLARE a NUMBER := 99999999999999999; BEGIN :R := a * a || '|' || MOD(-7, 3) || '|' || "
               "MOD(7, -3) || '|' || MOD(5, 0) || '|' || (a + a) || '|' || (2.5 * 2) || '|' || "
               "(-9223372036854775807 - 10) || '|' || (3 - 5) || '|' || MOD(7.5, 2); END;"
            << "9999999999999999800000000000000001|-1|1|5|199999999999999998|5|-9223372036854775817|-2|1.5";
        QTest::newRow("SELECT INTO and DML in loops")
            << "DECLARE s NUMBER := 0; x NUMBER; BEGIN FOR i IN 1..3 LOOP SELECT c INTO x FROM t WHERE id = "
               "i; "
               "s := s + x; END LOOP; FOR r IN (SELECT id, c FROM t ORDER BY id) LOOP INSERT INTO t (id, c) "
               "VALUES (r.id + 10, r.c * 2); END LOOP; SELECT SUM(c) INTO x FROM t WHERE id > 10; :R := s || "
               "'/' || x; END;"
            << "60/120";
    }

    void runsTheLanguage()
    {
        QFETCH(QString, block);
        QFETCH(QString, expected);
        auto s = newDatabase();
        const QString got = runForR(*s, block);
        if (expected.size() == 9 && expected.startsWith(QLatin1String("ORA-")))
            QCOMPARE(got.left(9), expected);
        else
            QCOMPARE(got, expected);
    }

    // s := s || x: the text the variable had, with each operand after it, whether the variable
    // is a local, a field, a parameter or a package's; a declared length exceeded leaves it as it
    // was.
    void appendsToAText_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("expected");
        QTest::newRow("VARCHAR2 in a loop")
            << "DECLARE s VARCHAR2(32767) := '<'; BEGIN FOR i IN 1..2000 LOOP s := s || 'ab'; END LOOP; :R "
               ":= LENGTH(s) || SUBSTR(s, 1, 3) || SUBSTR(s, -2); END;"
            << "4001<abab";
        QTest::newRow("several operands in order")
            << "DECLARE s VARCHAR2(100) := 'a'; BEGIN FOR i IN 1..3 LOOP s := s || '-' || i || NULL || "
               "TO_CHAR(i * 2); END LOOP; :R := s; END;"
            << "a-12-24-36";
        QTest::newRow("the variable after itself")
            << "DECLARE s VARCHAR2(100) := 'ab'; BEGIN FOR i IN 1..3 LOOP s := s || s; END LOOP; s := s || "
               "'.' || s; :R := s; END;"
            << "abababababababab.abababababababab";
        QTest::newRow("a copy taken before keeps its value")
            << "DECLARE s VARCHAR2(100) := 'ab'; u VARCHAR2(100); BEGIN s := s || 'c'; u := s; s := s || "
               "'d'; :R := u || '/' || s; END;"
            << "abc/abcd";
        QTest::newRow("from NULL, and NULL appended")
            << "DECLARE s VARCHAR2(10); c CLOB; BEGIN s := s || NULL; s := s || 'a'; s := s || NULL; c := c "
               "|| 'x'; c := c || 'y'; :R := s || c; END;"
            << "axy";
        QTest::newRow("numbers and dates as text")
            << "DECLARE s VARCHAR2(40) := 'n='; BEGIN s := s || 12.5 || ';' || -3 || ';' || "
               "TO_DATE('2020-01-02', 'YYYY-MM-DD'); :R := s; END;"
            << "n=12.5;-3;02-JAN-20";
        QTest::newRow("exactly the declared length")
            << "DECLARE s VARCHAR2(6) := 'abc'; BEGIN s := s || 'def'; :R := s; END;"
            << "abcdef";
        QTest::newRow("past the declared length, unchanged")
            << "DECLARE s VARCHAR2(6) := 'abc'; BEGIN FOR i IN 1..5 LOOP BEGIN s := s || 'de'; EXCEPTION "
               "WHEN VALUE_ERROR THEN :R := :R || i || SQLERRM; END; END LOOP; :R := :R || ' ' || s; END;"
            << "2ORA-06502: PL/SQL: numeric or value error: character string buffer too small3ORA-06502: "
               "PL/SQL: numeric or value error: character string buffer too small4ORA-06502: PL/SQL: "
               "numeric or value error: character string buffer too small5ORA-06502: PL/SQL: numeric or "
               "value error: character string buffer too small abcde";
        QTest::newRow("the length of several operands at once")
            << "DECLARE s VARCHAR2(5) := 'abc'; BEGIN s := s || 'd' || 'ef'; EXCEPTION WHEN VALUE_ERROR THEN "
               ":R := s; END;"
            << "abc";
        QTest::newRow("an error in an operand leaves it as it was")
            << "DECLARE s VARCHAR2(20) := 'a'; n NUMBER; BEGIN BEGIN s := s || 'b' || TO_NUMBER('x'); "
               "EXCEPTION WHEN OTHERS THEN NULL; END; :R := s; END;"
            << "a";
        QTest::newRow("a field of a record")
            << "DECLARE TYPE r IS RECORD (n NUMBER, t VARCHAR2(10)); v r; BEGIN v.t := 'a'; FOR i IN 1..3 "
               "LOOP v.t := v.t || i; END LOOP; :R := v.t; END;"
            << "a123";
        QTest::newRow("a CLOB grown long")
            << "DECLARE c CLOB; x VARCHAR2(100) := RPAD('x', 100, 'y'); BEGIN FOR i IN 1..10000 LOOP c := c "
               "|| x; END LOOP; c := c || 'end'; :R := LENGTH(c) || SUBSTR(c, 1, 5) || SUBSTR(c, 999999, 5); "
               "END;"
            << "1000003xyyyyyyend";
        QTest::newRow("an element of a collection")
            << "DECLARE TYPE t IS TABLE OF VARCHAR2(10) INDEX BY PLS_INTEGER; a t; BEGIN a(1) := 'p'; FOR i "
               "IN 1..3 LOOP a(1) := a(1) || i; END LOOP; :R := a(1); END;"
            << "p123";
    }
    void appendsToAText()
    {
        QFETCH(QString, block);
        QFETCH(QString, expected);
        auto s = newDatabase();
        QCOMPARE(runForR(*s, block), expected);
    }

    // The same through package variables and parameters, where the operand after the variable
    // may change it: the statement appends to the value read first.
    void appendsToStoredTexts_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a package's variable from outside")
            << "BEGIN txt.g := 'a'; FOR i IN 1..4 LOOP txt.g := txt.g || i; END LOOP; :R := txt.g; END;"
            << "a1234";
        QTest::newRow("a package's variable inside the package")
            << "BEGIN txt.g := 'a'; txt.add('b', 3); :R := txt.g; END;"
            << "abbb";
        QTest::newRow("a package's variable past its length")
            << "BEGIN txt.g := 'abcdefgh'; txt.add('x', 5); EXCEPTION WHEN VALUE_ERROR THEN :R := txt.g; END;"
            << "abcdefghxx";
        QTest::newRow("an operand that assigns the variable")
            << "BEGIN txt.g := 'a'; txt.g := txt.g || txt.reset_to('Z') || '!'; :R := txt.g; END;"
            << "ay!";
        QTest::newRow("inside the package, an operand that assigns it")
            << "BEGIN txt.g := 'a'; txt.add_reset; :R := txt.g; END;"
            << "ay";
        QTest::newRow("an IN OUT parameter")
            << "DECLARE s VARCHAR2(10) := 'a'; BEGIN txt.grow(s); txt.grow(s); :R := s; END;"
            << "a..";
        QTest::newRow("an IN OUT parameter past the caller's length")
            << "DECLARE s VARCHAR2(2) := 'a'; BEGIN txt.grow(s); txt.grow(s); EXCEPTION WHEN VALUE_ERROR "
               "THEN "
               ":R := s; END;"
            << "a.";
    }
    void appendsToStoredTexts()
    {
        QFETCH(QString, block);
        QFETCH(QString, expected);
        auto s = newDatabase();
        run(*s,
            {"CREATE PACKAGE txt AS g VARCHAR2(10); PROCEDURE add(x VARCHAR2, n NUMBER); "
             "FUNCTION reset_to(x VARCHAR2) RETURN VARCHAR2; PROCEDURE add_reset; "
             "PROCEDURE grow(s IN OUT VARCHAR2); END txt;",
             "CREATE PACKAGE BODY txt AS\n"
             "PROCEDURE add(x VARCHAR2, n NUMBER) IS BEGIN FOR i IN 1..n LOOP g := g || x; END LOOP; END;\n"
             "FUNCTION reset_to(x VARCHAR2) RETURN VARCHAR2 IS BEGIN g := x; RETURN 'y'; END;\n"
             "PROCEDURE add_reset IS BEGIN g := g || reset_to('Q'); END;\n"
             "PROCEDURE grow(s IN OUT VARCHAR2) IS BEGIN s := s || '.'; END;\n"
             "END txt;"});
        QCOMPARE(runForR(*s, block), expected);
    }

    // A failing block undoes its own work only; a block's binds are IN, OUT and IN OUT.
    void undoesAFailingBlockOnly()
    {
        auto s = newDatabase();
        s->execute(QStringLiteral("UPDATE t SET c = 0 WHERE id = 1"));
        QCOMPARE(runForR(*s, QStringLiteral("BEGIN UPDATE t SET c = 99; DELETE FROM t WHERE id = 3; RAISE "
                                            "NO_DATA_FOUND; END;")),
                 QStringLiteral("ORA-01403: no data found\nORA-06512: at line 1"));
        QVERIFY(s->inTransaction());
        QCOMPARE(rows(*s, QStringLiteral("SELECT id || ':' || c FROM t ORDER BY id")),
                 (QStringList{"1:0", "2:20", "3:30"}));
        s->rollback();
        QCOMPARE(
            runForR(*s, QStringLiteral("BEGIN INSERT INTO t VALUES (4, 40, 'd'); RAISE VALUE_ERROR; END;"))
                .left(9),
            QStringLiteral("ORA-06502"));
        QVERIFY(!s->inTransaction());
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("3"));

        auto st =
            s->prepare(QStringLiteral("BEGIN :PRET := 1; EXCEPTION WHEN OTHERS THEN :PRET := -1; END;"));
        st->bind(0, QVariant());
        st->execute();
        QCOMPARE(st->boundValue(0).toInt(), 1);
        auto io = s->prepare(QStringLiteral("BEGIN :A := :A || 'x'; :B := :B + 1; :C := NULL; END;"));
        io->bind(0, QStringLiteral("in"));
        io->bind(1, 41);
        io->bind(2, QStringLiteral("gone"));
        io->execute();
        QCOMPARE(io->boundValue(0).toString(), QStringLiteral("inx"));
        QCOMPARE(io->boundValue(1).toInt(), 42);
        QVERIFY(io->boundValue(2).isNull());
        // an OUT bind read before it is written is NULL
        auto dbg = s->prepare(QStringLiteral("BEGIN :DBGINFO := :DBGINFO || 'a'; END;"));
        dbg->bind(0, QVariant());
        dbg->execute();
        QCOMPARE(dbg->boundValue(0).toString(), QStringLiteral("a"));
    }

    // Stored procedures, functions and packages: calls from blocks and units, package state kept
    // per session, the stack naming the units, ORA-04067/06508 for a package without body.
    void runsStoredUnits()
    {
        auto s = newDatabase();
        run(*s,
            {"CREATE OR REPLACE PACKAGE counter AS n NUMBER := 0; PROCEDURE bump(step NUMBER DEFAULT 1); "
             "FUNCTION get RETURN NUMBER; END;",
             "CREATE OR REPLACE PACKAGE BODY counter AS calls NUMBER; PROCEDURE bump(step NUMBER DEFAULT 1) "
             "IS "
             "BEGIN n := n + step; calls := calls + 1; END; FUNCTION get RETURN NUMBER IS BEGIN RETURN n * "
             "100 + "
             "calls; END; BEGIN calls := 0; END;",
             "CREATE OR REPLACE FUNCTION twice(x NUMBER) RETURN NUMBER IS BEGIN RETURN x * 2; END;",
             "CREATE OR REPLACE PROCEDURE fails(x NUMBER) IS\n  n NUMBER;\nBEGIN\n  SELECT c INTO n FROM t "
             "WHERE id = x;\nEND;",
             "CREATE OR REPLACE PROCEDURE calls_fails IS\nBEGIN\n  fails(9);\nEND;",
             "CREATE OR REPLACE PACKAGE nobody AS PROCEDURE p; END;"});
        QCOMPARE(runForR(*s, QStringLiteral(
                                 "BEGIN counter.bump; counter.bump(step => 5); :R := counter.get; END;")),
                 QStringLiteral("602"));
        QCOMPARE(runForR(*s, QStringLiteral("BEGIN counter.bump; :R := counter.n || '/' || twice(21); END;")),
                 QStringLiteral("7/42"));
        auto other = engine::connect(connectParams(QStringLiteral("PLSRUN%1").arg(m_counter),
                                                   QStringLiteral("system"), QStringLiteral("manager")));
        QCOMPARE(runForR(*other, QStringLiteral("BEGIN :R := counter.get; END;")), QStringLiteral("0"));
        QCOMPARE(
            runForR(*s, QStringLiteral("BEGIN\n  calls_fails;\nEND;")),
            QStringLiteral("ORA-01403: no data found\nORA-06512: at \"SYSTEM.FAILS\", line 4\nORA-06512: at "
                           "\"SYSTEM.CALLS_FAILS\", line 3\nORA-06512: at line 2"));
        const QString nobody = runForR(*s, QStringLiteral("BEGIN nobody.p; END;"));
        QVERIFY2(nobody.startsWith(QLatin1String("ORA-04067")), qPrintable(nobody));
        QVERIFY2(nobody.contains(QLatin1String("ORA-06508")), qPrintable(nobody));
        // a recompiled package's state is discarded, and the session is told once
        s->execute(QStringLiteral("ALTER PACKAGE counter COMPILE"));
        QCOMPARE(runForR(*s, QStringLiteral("BEGIN :R := counter.get; END;")).left(9),
                 QStringLiteral("ORA-04068"));
        QCOMPARE(runForR(*s, QStringLiteral("BEGIN :R := counter.get; END;")), QStringLiteral("0"));
    }

    // A block reaches another schema's code with the session's rights: a direct grant, a role,
    // an ANY privilege or PUBLIC; stored code only with what its owner holds directly.
    void reachesOtherSchemasCode_data()
    {
        QTest::addColumn<QStringList>("grants");
        QTest::addColumn<bool>("block");
        QTest::addColumn<bool>("storedCode");
        QTest::newRow("direct") << QStringList{"GRANT EXECUTE ON app.p1 TO u"} << true << true;
        QTest::newRow("role") << QStringList{"CREATE ROLE r", "GRANT EXECUTE ON app.p1 TO r", "GRANT r TO u"}
                              << true << false;
        QTest::newRow("ANY directly") << QStringList{"GRANT EXECUTE ANY PROCEDURE TO u"} << true << true;
        QTest::newRow("ANY through a role")
            << QStringList{"CREATE ROLE r", "GRANT EXECUTE ANY PROCEDURE TO r", "GRANT r TO u"} << true
            << false;
        QTest::newRow("PUBLIC") << QStringList{"GRANT EXECUTE ON app.p1 TO PUBLIC"} << true << true;
        QTest::newRow("none") << QStringList{} << false << false;
    }

    void reachesOtherSchemasCode()
    {
        QFETCH(QStringList, grants);
        QFETCH(bool, block);
        QFETCH(bool, storedCode);
        auto sys = newDatabase();
        run(*sys, {"CREATE USER app IDENTIFIED BY a", "GRANT CONNECT, RESOURCE TO app",
                   "CREATE USER u IDENTIFIED BY u", "GRANT CONNECT, RESOURCE TO u",
                   "CREATE PROCEDURE app.p1(x NUMBER) IS BEGIN NULL; END;"});
        run(*sys, grants);
        auto u = engine::connect(connectParams(QStringLiteral("PLSRUN%1").arg(m_counter), QStringLiteral("u"),
                                               QStringLiteral("u")));
        QString message;
        const int code = errorCode([&] { u->execute(QStringLiteral("BEGIN app.p1(1); END;")); }, &message);
        if (block)
            QVERIFY2(code == 0, qPrintable(message));
        else
            QVERIFY2(code == 6550 &&
                         message.contains(QLatin1String("PLS-00201: identifier 'APP.P1' must be declared")),
                     qPrintable(message));
        QString warning;
        errorCode([&] { u->execute(QStringLiteral("CREATE PROCEDURE q IS BEGIN app.p1(1); END;")); });
        QCOMPARE(scalar(*u, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'Q'")),
                 storedCode ? QStringLiteral("VALID") : QStringLiteral("INVALID"));
    }

    // Cancel stops a block that never ends.
    void cancelStopsAnEndlessLoop()
    {
        auto s = newDatabase();
        auto st = s->prepare(QStringLiteral("BEGIN LOOP NULL; END LOOP; END;"));
        std::atomic<int> code{-1};
        std::thread worker([&] { code = errorCode([&] { st->execute(); }); });
        QTRY_VERIFY_WITH_TIMEOUT((st->cancel(), code.load() >= 0), 20000);
        worker.join();
        QCOMPARE(code.load(), 1013);
        QCOMPARE(runForR(*s, QStringLiteral("BEGIN :R := 'usable'; END;")), QStringLiteral("usable"));
    }

    // quarnel-sql prints what a statement put into DBMS_OUTPUT while SERVEROUTPUT is on, also
    // before the error of a failing block; nothing while it is off.
    void clientPrintsServerOutput()
    {
        if (qEnvironmentVariableIsEmpty("QUARNEL_SQL"))
            QSKIP("QUARNEL_SQL is not set");
        const QByteArray script =
            "BEGIN DBMS_OUTPUT.PUT_LINE('hidden'); END;\n/\n"
            "SET SERVEROUTPUT ON SIZE UNLIMITED FORMAT WRAPPED\n"
            "BEGIN DBMS_OUTPUT.PUT_LINE('one'); DBMS_OUTPUT.PUT('t'); "
            "DBMS_OUTPUT.PUT_LINE('wo'); END;\n/\n"
            "BEGIN DBMS_OUTPUT.PUT_LINE('before'); RAISE_APPLICATION_ERROR(-20001, 'no'); END;\n/\n"
            "SET SERVEROUT OFF\n"
            "BEGIN DBMS_OUTPUT.PUT_LINE('off'); END;\n/\n";
        const CliResult r = runCli({QStringLiteral("system/manager@PLSCLI")}, script);
        QCOMPARE(r.out, QStringLiteral("one\ntwo\nbefore\n"));
        QVERIFY2(r.err.startsWith(QLatin1String("ORA-20001: no\nORA-06512: at line 1\n")), qPrintable(r.err));
    }

    // What a session keeps of PL/SQL between calls (embedded SQL prepared, stored units and
    // names looked up) follows a change of the schema.
    void cachesFollowSchemaChanges()
    {
        auto s = newDatabase();
        const QString block =
            QStringLiteral("DECLARE n NUMBER; BEGIN SELECT c INTO n FROM t WHERE id = 2; :R := n; END;");
        QCOMPARE(runForR(*s, block), QStringLiteral("20"));
        QCOMPARE(runForR(*s, block), QStringLiteral("20"));
        run(*s, {"DROP TABLE t", "CREATE TABLE t (c NUMBER, id NUMBER)", "INSERT INTO t VALUES (77, 2)"});
        QCOMPARE(runForR(*s, block), QStringLiteral("77"));

        run(*s, {"CREATE OR REPLACE FUNCTION fv(x NUMBER) RETURN NUMBER IS BEGIN RETURN x + 1; END;"});
        QCOMPARE(rows(*s, QStringLiteral("SELECT fv(c) FROM t")), (QStringList{"78"}));
        QCOMPARE(runForR(*s, QStringLiteral("BEGIN :R := fv(1); END;")), QStringLiteral("2"));
        run(*s, {"CREATE OR REPLACE FUNCTION fv(x NUMBER) RETURN NUMBER IS BEGIN RETURN x * 3; END;"});
        QCOMPARE(rows(*s, QStringLiteral("SELECT fv(c) FROM t")), (QStringList{"231"}));
        QCOMPARE(runForR(*s, QStringLiteral("BEGIN :R := fv(1); END;")), QStringLiteral("3"));
        run(*s, {"DROP FUNCTION fv"});
        QVERIFY(
            runForR(*s, QStringLiteral("BEGIN :R := fv(1); END;")).startsWith(QLatin1String("ORA-06550")));
        QCOMPARE(errorCode([&] { rows(*s, QStringLiteral("SELECT fv(c) FROM t")); }), 904);

        // a function whose table went away is recompiled at its next call from SQL, and fails
        run(*s, {"CREATE TABLE k (v NUMBER)", "INSERT INTO k VALUES (5)",
                 "CREATE OR REPLACE FUNCTION fk(x NUMBER) RETURN NUMBER IS r NUMBER; BEGIN SELECT v INTO r "
                 "FROM k; RETURN x + r; END;"});
        QCOMPARE(rows(*s, QStringLiteral("SELECT fk(c) FROM t")), (QStringList{"82"}));
        run(*s, {"DROP TABLE k"});
        QString message;
        QCOMPARE(errorCode([&] { rows(*s, QStringLiteral("SELECT fk(c) FROM t")); }, &message), 6575);
        QVERIFY2(message.contains(QLatin1String("Package or function FK is in an invalid state")),
                 qPrintable(message));
        run(*s, {"CREATE TABLE k (v NUMBER)", "INSERT INTO k VALUES (9)"});
        QCOMPARE(rows(*s, QStringLiteral("SELECT fk(c) FROM t")), (QStringList{"86"}));
    }

    // A function called from SQL runs for each row; DML inside it is refused.
    void runsFunctionsFromSql()
    {
        auto s = newDatabase();
        run(*s,
            {"CREATE OR REPLACE FUNCTION label(n NUMBER, p VARCHAR2 DEFAULT '#') RETURN VARCHAR2 IS BEGIN "
             "RETURN p || n; END;",
             "CREATE OR REPLACE FUNCTION writes RETURN NUMBER IS BEGIN DELETE FROM t; RETURN 1; END;"});
        QCOMPARE(rows(*s, QStringLiteral("SELECT label(c) FROM t WHERE label(id, '*') <> '*2' ORDER BY id")),
                 (QStringList{"#10", "#30"}));
        QString message;
        QCOMPARE(errorCode([&] { rows(*s, QStringLiteral("SELECT writes FROM dual")); }, &message), 14551);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("3"));
    }

    // A function called per row keeps what it prepared on its first call: its parameters still
    // convert each row's argument, a failing row leaves nothing behind for the next query, and a
    // function its own query calls again runs beside the call that waits for it.
    void repeatedCallsFromSql()
    {
        auto s = newDatabase();
        run(*s, {"CREATE OR REPLACE FUNCTION inv(x NUMBER) RETURN NUMBER IS BEGIN RETURN 100 / x; END;",
                 "CREATE OR REPLACE FUNCTION padded(x VARCHAR2) RETURN VARCHAR2 IS BEGIN RETURN '[' || x || "
                 "']'; END;",
                 "CREATE OR REPLACE FUNCTION fact(n NUMBER) RETURN NUMBER IS r NUMBER; BEGIN IF n <= 1 THEN "
                 "RETURN 1; END IF; SELECT n * fact(n - 1) INTO r FROM dual; RETURN r; END;"});
        QCOMPARE(rows(*s, QStringLiteral("SELECT padded(c) || padded(s) || padded(NULL) FROM t ORDER BY id")),
                 (QStringList{"[10][a][]", "[20][b][]", "[30][c][]"}));
        QString message;
        QCOMPARE(
            errorCode([&] { rows(*s, QStringLiteral("SELECT inv(c - 20) FROM t ORDER BY id")); }, &message),
            1476);
        QVERIFY2(message.contains(QLatin1String("ORA-06512: at \"SYSTEM.INV\", line 1")),
                 qPrintable(message));
        QCOMPARE(rows(*s, QStringLiteral("SELECT inv(c) FROM t ORDER BY id")),
                 (QStringList{"10", "5", "3.33333333333333333333333333333333333333"}));
        QCOMPARE(rows(*s, QStringLiteral("SELECT fact(id + 2) FROM t ORDER BY id")),
                 (QStringList{"6", "24", "120"}));

        // each call must reach its own RETURN: the rows before do not count for it
        run(*s, {"CREATE OR REPLACE FUNCTION part(x NUMBER) RETURN NUMBER IS BEGIN IF x > 15 THEN RETURN x; "
                 "END IF; END;"});
        QCOMPARE(
            errorCode([&] { rows(*s, QStringLiteral("SELECT part(c) FROM t ORDER BY id DESC")); }, &message),
            6503);
        QVERIFY2(message.contains(QLatin1String("ORA-06512: at \"SYSTEM.PART\", line 1")),
                 qPrintable(message));
        QCOMPARE(rows(*s, QStringLiteral("SELECT part(c) FROM t WHERE c > 15 ORDER BY id")),
                 (QStringList{"20", "30"}));

        // each argument as its parameter's type takes it: numbers and dates given as text, '' as NULL
        run(*s, {"CREATE OR REPLACE FUNCTION mix(n NUMBER, d DATE, v VARCHAR2) RETURN VARCHAR2 IS BEGIN "
                 "RETURN TO_CHAR(d, 'YYYY-MM-DD') || '/' || (n + 1) || '/' || NVL(v, '-'); END;"});
        QCOMPARE(rows(*s, QStringLiteral("SELECT mix(c, DATE '2020-01-02' + id, s) FROM t ORDER BY id")),
                 (QStringList{"2020-01-03/11/a", "2020-01-04/21/b", "2020-01-05/31/c"}));
        QCOMPARE(rows(*s, QStringLiteral("SELECT mix('5', NULL, '') FROM dual")), (QStringList{"/6/-"}));

        // every row's call stands in the same stack: the function over the calling SQL
        run(*s, {"CREATE OR REPLACE FUNCTION stk(x NUMBER) RETURN VARCHAR2 IS BEGIN RETURN "
                 "DBMS_UTILITY.FORMAT_CALL_STACK; END;"});
        const QStringList stacks = rows(*s, QStringLiteral("SELECT stk(c) FROM t ORDER BY id"));
        QCOMPARE(stacks.size(), 3);
        QCOMPARE(stacks.at(2), stacks.at(0));
        const QStringList lines = stacks.at(0).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QVERIFY2(lines.at(3).endsWith(QLatin1String("1  function SYSTEM.STK")), qPrintable(lines.at(3)));
        QVERIFY2(lines.at(4).endsWith(QLatin1String("0  anonymous block")), qPrintable(lines.at(4)));
    }

    // A loop's statement runs again on what its first run made of it, unless something changed
    // in between: its table made again with other columns, a trigger made on its table, the
    // same statement run again while its rows are open. A failing insert of one row leaves
    // nothing of itself and keeps the rows before it; a failing UPDATE leaves none of its rows.
    // x := s.NEXTVAL in PL/SQL gives what SELECT s.NEXTVAL FROM DUAL gives: the same sequence
    // through synonyms and other schemas, with the rights of the code's owner, the same error,
    // also when a loop draws from several sequences in turn.
    void sequencesAsSqlGivesThem_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("expected");
        const QStringList schema{"CREATE USER app IDENTIFIED BY a", "GRANT CONNECT, RESOURCE TO app",
                                 "CREATE USER u IDENTIFIED BY u", "GRANT CONNECT, RESOURCE TO u",
                                 "CREATE SEQUENCE app.s CACHE 20"};
        QTest::newRow("one sequence for PL/SQL and SQL")
            << schema << "app"
            << "DECLARE x NUMBER; y NUMBER; z NUMBER; BEGIN x := s.NEXTVAL; y := app.s.NEXTVAL; SELECT "
               "s.NEXTVAL INTO z FROM dual; :R := x || ',' || y || ',' || z || ',' || s.CURRVAL || ',' || "
               "s.NEXTVAL; END;"
            << "1,2,3,3,4";
        QTest::newRow("through synonyms")
            << schema + QStringList{"CREATE SYNONYM app.own FOR app.s", "CREATE PUBLIC SYNONYM pub FOR app.s",
                                    "GRANT SELECT ON app.s TO u"}
            << "u"
            << "DECLARE x NUMBER; BEGIN x := pub.NEXTVAL; :R := x || ',' || app.own.NEXTVAL; END;"
            << "1,2";
        QTest::newRow("another schema's, granted")
            << schema + QStringList{"GRANT SELECT ON app.s TO u"} << "u"
            << "DECLARE x NUMBER; BEGIN FOR i IN 1..30 LOOP x := app.s.NEXTVAL; END LOOP; :R := x; END;"
            << "30";
        QTest::newRow("with the rights of the function's owner")
            << schema + QStringList{"CREATE FUNCTION app.f RETURN NUMBER IS BEGIN RETURN s.NEXTVAL; END;",
                                    "GRANT EXECUTE ON app.f TO u"}
            << "u"
            << "BEGIN :R := app.f || ',' || app.f; END;"
            << "1,2";
        QTest::newRow("made anew and altered inside the loop")
            << schema << "app"
            << "DECLARE x NUMBER; y NUMBER; z NUMBER; BEGIN x := s.NEXTVAL; EXECUTE IMMEDIATE 'DROP SEQUENCE "
               "s'; EXECUTE IMMEDIATE 'CREATE SEQUENCE s START WITH 50'; y := s.NEXTVAL; EXECUTE IMMEDIATE "
               "'ALTER SEQUENCE s INCREMENT BY 10'; z := s.NEXTVAL; :R := x || ',' || y || ',' || z || ',' "
               "|| "
               "s.NEXTVAL; END;"
            << "1,50,60,70";
        // one NEXTVAL of a loop, before and after the sequence it names changes
        QTest::newRow("made anew and altered between a loop's rounds")
            << schema << "app"
            << "DECLARE x NUMBER; r VARCHAR2(100); BEGIN FOR i IN 1..4 LOOP x := s.NEXTVAL; r := r || x || "
               "','; "
               "IF i = 1 THEN EXECUTE IMMEDIATE 'DROP SEQUENCE s'; EXECUTE IMMEDIATE 'CREATE SEQUENCE s "
               "START "
               "WITH 50 NOCACHE'; ELSIF i = 2 THEN EXECUTE IMMEDIATE 'ALTER SEQUENCE s INCREMENT BY 10'; END "
               "IF; "
               "END LOOP; :R := r; END;"
            << "1,50,60,70,";
        // several sequences in turn, each past its first range: a CACHE 20, a NOCACHE, a
        // descending one and one that cycles through a cached range
        const QStringList several = schema + QStringList{"CREATE SEQUENCE app.n NOCACHE",
                                                         "CREATE SEQUENCE app.d INCREMENT BY -3 CACHE 7",
                                                         "CREATE SEQUENCE app.cy MAXVALUE 4 CYCLE CACHE 2"};
        QTest::newRow("several in turn")
            << several << "app"
            << "DECLARE a NUMBER; b NUMBER; c NUMBER; r VARCHAR2(100); BEGIN FOR i IN 1..25 LOOP a := "
               "s.NEXTVAL; b := n.NEXTVAL; c := d.NEXTVAL; IF i <= 7 THEN r := r || cy.NEXTVAL || ','; END "
               "IF; "
               "END LOOP; :R := a || ',' || b || ',' || c || ',' || r || s.CURRVAL || ',' || d.CURRVAL; END;"
            << "25,25,-73,1,2,3,4,1,2,3,25,-73";
        QTest::newRow("several in turn, one made anew inside the loop")
            << several << "app"
            << "DECLARE a NUMBER; b NUMBER; BEGIN FOR i IN 1..15 LOOP a := s.NEXTVAL; b := n.NEXTVAL; IF i = "
               "10 "
               "THEN EXECUTE IMMEDIATE 'DROP SEQUENCE n'; EXECUTE IMMEDIATE 'CREATE SEQUENCE n START WITH "
               "100 "
               "CACHE 3'; END IF; END LOOP; :R := a || ',' || b || ',' || s.NEXTVAL; END;"
            << "15,104,16";
        {
            // more sequences in turn than the block keeps sites for
            QStringList many = schema;
            QString body;
            for (int i = 1; i <= 70; ++i) {
                many
                    << QStringLiteral("CREATE SEQUENCE app.q%1 %2").arg(i).arg(i % 2 ? "NOCACHE" : "CACHE 2");
                body += QStringLiteral("x := q%1.NEXTVAL; t := t + x; ").arg(i);
            }
            QTest::newRow("seventy in turn")
                << many << "app"
                << QStringLiteral(
                       "DECLARE x NUMBER; t NUMBER := 0; BEGIN FOR i IN 1..3 LOOP %1END LOOP; :R := t "
                       "|| ',' || q70.CURRVAL; END;")
                       .arg(body)
                << "420,3";
        }
        QTest::newRow("past MAXVALUE")
            << schema + QStringList{"CREATE SEQUENCE app.short MAXVALUE 2 NOCACHE"} << "app"
            << "DECLARE x NUMBER; BEGIN FOR i IN 1..3 LOOP x := short.NEXTVAL; END LOOP; END;"
            << "ORA-08004: sequence SHORT.NEXTVAL exceeds MAXVALUE and cannot be instantiated";
        QTest::newRow("past MAXVALUE, caught")
            << schema + QStringList{"CREATE SEQUENCE app.short MAXVALUE 2 NOCACHE"} << "app"
            << "DECLARE x NUMBER; BEGIN FOR i IN 1..3 LOOP x := short.NEXTVAL; END LOOP; EXCEPTION WHEN "
               "OTHERS THEN :R := SQLCODE || ',' || short.CURRVAL; END;"
            << "-8004,2";
    }

    void sequencesAsSqlGivesThem()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, user);
        QFETCH(QString, block);
        QFETCH(QString, expected);
        auto sys = newDatabase();
        run(*sys, setup);
        auto s =
            engine::connect(connectParams(QStringLiteral("PLSRUN%1").arg(m_counter), user, user.left(1)));
        auto st = s->prepare(block);
        if (block.contains(QLatin1String(":R")))
            st->bind(0, QVariant());
        QString message;
        if (errorCode([&] { st->execute(); }, &message) != 0)
            QCOMPARE(message.section(u'\n', 0, 0), expected);
        else
            QCOMPARE(st->boundValue(0).toString(), expected);
        if (expected.startsWith(QLatin1String("ORA-")))
            QCOMPARE(
                errorCode([&] { scalar(*s, QStringLiteral("SELECT short.NEXTVAL FROM dual")); }, &message),
                8004);
    }

    void loopStatementsFollowChanges_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("table made again with its columns the other way round")
            << QStringList{"CREATE TABLE w (a VARCHAR2(10), b VARCHAR2(10))"}
            << "BEGIN FOR i IN 1..3 LOOP IF i = 2 THEN EXECUTE IMMEDIATE 'DROP TABLE w'; EXECUTE IMMEDIATE "
               "'CREATE TABLE w (b VARCHAR2(10), a VARCHAR2(10))'; END IF; INSERT INTO w VALUES ('x' || i, "
               "'y' || i); END LOOP; END;"
            << "SELECT a || b FROM w ORDER BY 1" << QStringList{"y2x2", "y3x3"};
        QTest::newRow("trigger made inside the loop")
            << QStringList{"CREATE TABLE w (id NUMBER, s VARCHAR2(10))"}
            << "BEGIN FOR i IN 1..4 LOOP INSERT INTO w VALUES (i, 'r'); IF i = 2 THEN EXECUTE IMMEDIATE "
               "'CREATE TRIGGER w_bi BEFORE INSERT ON w FOR EACH ROW BEGIN :NEW.s := ''t''; END;'; END IF; "
               "END LOOP; END;"
            << "SELECT id || s FROM w ORDER BY id" << QStringList{"1r", "2r", "3t", "4t"};
        QTest::newRow("cursor and insert run again from inside the loop")
            << QStringList{"CREATE TABLE w (n NUMBER, id NUMBER)",
                           "CREATE PROCEDURE fill(n NUMBER) IS BEGIN FOR r IN (SELECT id FROM t WHERE id <= "
                           "n "
                           "ORDER BY id) LOOP INSERT INTO w VALUES (n, r.id); IF r.id = 1 AND n > 1 THEN "
                           "fill(n - 1); END IF; END LOOP; END;"}
            << "BEGIN fill(3); END;"
            << "SELECT n || '-' || id FROM w ORDER BY n, id"
            << QStringList{"1-1", "2-1", "2-2", "3-1", "3-2", "3-3"};
        QTest::newRow("blocks compiled at each EXECUTE IMMEDIATE")
            << QStringList{"CREATE TABLE w (id NUMBER)"}
            << "BEGIN FOR i IN 1..3 LOOP EXECUTE IMMEDIATE 'BEGIN INSERT INTO w VALUES (' || i || '); END;'; "
               "EXECUTE IMMEDIATE 'BEGIN INSERT INTO w VALUES (10); END;'; END LOOP; END;"
            << "SELECT SUM(id) || '/' || COUNT(*) FROM w" << QStringList{"36/6"};
        QTest::newRow("binds NULL at every other run")
            << QStringList{"CREATE TABLE w (id NUMBER, d DATE)"}
            << "DECLARE v NUMBER; BEGIN FOR i IN 1..4 LOOP v := CASE WHEN MOD(i, 2) = 0 THEN i END; INSERT "
               "INTO w VALUES (v, DATE '2020-01-01' + i); END LOOP; END;"
            << "SELECT NVL(TO_CHAR(id), '-') || TO_CHAR(d, 'DD') FROM w ORDER BY d"
            << QStringList{"-02", "203", "-04", "405"};
        QTest::newRow("failing single-row inserts in an open transaction")
            << QStringList{"INSERT INTO t VALUES (9, 90, 'z')"}
            << "BEGIN FOR i IN 1..4 LOOP BEGIN INSERT INTO t VALUES (i + 1, i, RPAD('n', i * 6, 'n')); "
               "EXCEPTION WHEN OTHERS THEN NULL; END; END LOOP; END;"
            << "SELECT id || '/' || LENGTH(s) FROM t ORDER BY id"
            << QStringList{"1/1", "2/1", "3/1", "4/18", "9/1"};
        QTest::newRow("failing update of several rows")
            << QStringList{"INSERT INTO t VALUES (9, 90, 'z')"}
            << "BEGIN FOR i IN 1..2 LOOP BEGIN UPDATE t SET c = 100 / (c - 20); EXCEPTION WHEN ZERO_DIVIDE "
               "THEN NULL; END; END LOOP; END;"
            << "SELECT c FROM t ORDER BY id" << QStringList{"10", "20", "30", "90"};
    }

    void loopStatementsFollowChanges()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, block);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        auto s = newDatabase();
        run(*s, setup);
        QString message;
        QVERIFY2(errorCode([&] { s->execute(block); }, &message) == 0, qPrintable(message));
        QCOMPARE(rows(*s, query), expected);
    }
};

QTEST_GUILESS_MAIN(TestEnginePlsqlRun)
#include "tst_engine_plsql_run.moc"
