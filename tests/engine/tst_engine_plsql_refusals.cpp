// Correct PL/SQL the engine must run as Oracle 11g does, and what 11g refuses that the engine
// must refuse the same way: labels qualifying names, named notation in SQL, EXCEPTION_INIT and
// SQLERRM, REGEXP_ match parameters, NO_DATA_FOUND leaving a function SQL called, triggers with
// their owner's rights, compile errors in the session's language, ON DELETE SET NULL onto a NOT
// NULL column, and the refusals (PLS-00455, ORA-25000, PLS-00363, PLS-00222, ORA-01747,
// the declared gaps, ORA-08004's texts, ORA-01786 and ORA-01453).

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

class TestEnginePlsqlRefusals : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;
    QString m_sid;
    std::shared_ptr<Session> newDatabase()
    {
        m_sid = QStringLiteral("PLSREF%1").arg(++m_counter);
        auto s = engine::connect(connectParams(m_sid, QStringLiteral("system"), QStringLiteral("manager")));
        run(*s, {"CREATE TABLE t (id NUMBER PRIMARY KEY, c NUMBER, s VARCHAR2(20))",
                 "INSERT INTO t VALUES (1, 10, 'a')", "INSERT INTO t VALUES (2, 20, 'b')",
                 "INSERT INTO t VALUES (3, 30, 'c')", "COMMIT"});
        return s;
    }

    // What the probe answers after the setup ran: a block's :R, a query's rows joined by "|"
    // lines ("/" between rows), "done" for another statement; or the error's text.
    static QString answer(Session &s, const QStringList &setup, const QString &probe)
    {
        for (const QString &statement : setup) {
            QString message;
            if (errorCode([&] { s.execute(statement); }, &message) != 0)
                return QStringLiteral("setup failed: ") + message;
        }
        const QString head = probe.trimmed().left(8).toUpper();
        if (head.startsWith(QLatin1String("BEGIN")) || head.startsWith(QLatin1String("DECLARE")) ||
            head.startsWith(QLatin1String("<<")))
            return runForR(s, probe);
        QString message;
        QString out = QStringLiteral("done");
        if (errorCode(
                [&] {
                    if (head.startsWith(QLatin1String("SELECT")))
                        out = rows(s, probe, QStringLiteral("<null>")).join(u'/');
                    else
                        s.execute(probe);
                },
                &message) != 0)
            return message;
        return out;
    }

    void addCaseColumns()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("expected");
    }

    void checkCase()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, probe);
        QFETCH(QString, expected);
        auto s = newDatabase();
        QCOMPARE(answer(*s, setup, probe), expected);
    }

private slots:
    void initTestCase() { PasswordHash::setIterations(1000); }

    // A block's label, a loop's label and a subprogram's name qualify the names declared there,
    // past an inner declaration of the same name, for reading and for assigning.
    void labelsQualifyNames_data()
    {
        addCaseColumns();
        QTest::newRow("outer block's variable")
            << QStringList{}
            << "<<outer_blk>> DECLARE x NUMBER := 1; BEGIN DECLARE x "
               "NUMBER := 2; BEGIN :R := outer_blk.x || '/' || x; END; END;"
            << "1/2";
        QTest::newRow("assigned through the label") << QStringList{}
                                                    << "<<o>> DECLARE x NUMBER := 1; BEGIN DECLARE x NUMBER "
                                                       ":= 2; BEGIN o.x := 10; x := 20; END; :R := "
                                                       "x; END;"
                                                    << "10";
        QTest::newRow("a record's field through the label")
            << QStringList{}
            << "<<o>> DECLARE r t%ROWTYPE; BEGIN r.c := 5; DECLARE r NUMBER := 1; BEGIN o.r.c := o.r.c + r; "
               "END; :R := r.c; END;"
            << "6";
        QTest::newRow("an element through the label")
            << QStringList{}
            << "<<o>> DECLARE TYPE nt IS TABLE OF NUMBER; v nt := nt(4, 5); BEGIN DECLARE v NUMBER := 0; "
               "BEGIN :R := o.v(2) + o.v.COUNT; END; END;"
            << "7";
        QTest::newRow("a loop's index") << QStringList{}
                                        << "BEGIN <<lp>> FOR i IN 1..2 LOOP FOR i IN 5..5 LOOP :R := :R || "
                                           "lp.i || i; END LOOP; END LOOP; "
                                           "END;"
                                        << "1525";
        QTest::newRow("a subprogram's name qualifies its parameter")
            << QStringList{}
            << "DECLARE FUNCTION f(x NUMBER) RETURN NUMBER IS BEGIN DECLARE x NUMBER := 100; BEGIN RETURN "
               "f.x + x; END; END; BEGIN :R := f(1); END;"
            << "101";
        QTest::newRow("in embedded SQL")
            << QStringList{}
            << "<<o>> DECLARE x NUMBER := 2; BEGIN DECLARE x NUMBER := 3; n NUMBER; BEGIN SELECT c INTO n "
               "FROM t WHERE id = o.x; :R := n; END; END;"
            << "20";
        QTest::newRow("a function's name qualifies its parameter in its SQL, called from SQL")
            << QStringList{"CREATE FUNCTION qf(c NUMBER) RETURN NUMBER IS n NUMBER; BEGIN SELECT COUNT(*) "
                           "INTO n "
                           "FROM t WHERE t.c > qf.c; RETURN n; END;"}
            << "SELECT qf(15) || '/' || qf(25) FROM dual"
            << "2/1";
        QTest::newRow("a function's name qualifies its parameter in its SQL, called from PL/SQL")
            << QStringList{"CREATE FUNCTION qf(c NUMBER) RETURN NUMBER IS n NUMBER; BEGIN SELECT COUNT(*) "
                           "INTO n "
                           "FROM t WHERE t.c > qf.c; RETURN n; END;"}
            << "BEGIN :R := qf(15); END;"
            << "2";
        // a logging package's pattern: its body names its own private items through its name
        QTest::newRow("a package body's private items through the package's name")
            << QStringList{"CREATE PACKAGE lg IS FUNCTION log (m VARCHAR2) RETURN VARCHAR2; END;",
                           "CREATE PACKAGE BODY lg IS gc_pref CONSTANT VARCHAR2(5) := 'L:'; g_n NUMBER := 0; "
                           "TYPE t_rec IS RECORD (a NUMBER); CURSOR c_t IS SELECT c FROM t ORDER BY id; "
                           "FUNCTION twice (x NUMBER) RETURN NUMBER IS BEGIN RETURN 2 * x; END; "
                           "FUNCTION log (m VARCHAR2) RETURN VARCHAR2 IS r lg.t_rec; s NUMBER := 0; n "
                           "NUMBER; "
                           "BEGIN lg.g_n := lg.g_n + lg.twice(1); FOR x IN lg.c_t LOOP s := s + x.c; END "
                           "LOOP; "
                           "r.a := s; SELECT COUNT(*) INTO n FROM t WHERE c > lg.g_n * 5; "
                           "RETURN lg.gc_pref || m || lg.g_n || '/' || r.a || '/' || n; END; END;"}
            << "BEGIN :R := lg.log('a') || ' ' || lg.log('b'); END;"
            << "L:a2/60/2 L:b4/60/1";
        QTest::newRow("a procedure and a function of one name, told apart by the call")
            << QStringList{"CREATE PACKAGE ts IS g VARCHAR2(20); PROCEDURE time_stop (u VARCHAR2, s VARCHAR2 "
                           "DEFAULT NULL); FUNCTION time_stop (u VARCHAR2, s VARCHAR2 DEFAULT NULL, b "
                           "BOOLEAN "
                           "DEFAULT TRUE) RETURN VARCHAR2; END;",
                           "CREATE PACKAGE BODY ts IS PROCEDURE time_stop (u VARCHAR2, s VARCHAR2 DEFAULT "
                           "NULL) "
                           "IS BEGIN g := g || 'p' || u; END; FUNCTION time_stop (u VARCHAR2, s VARCHAR2 "
                           "DEFAULT "
                           "NULL, b BOOLEAN DEFAULT TRUE) RETURN VARCHAR2 IS BEGIN RETURN 'f' || u; END; "
                           "END;"}
            << "BEGIN ts.time_stop('a'); ts.time_stop('b', 'x'); :R := ts.time_stop('c') || ts.g; END;"
            << "fcpapb";
        QTest::newRow("%TYPE of a NOT NULL variable refuses NULL")
            << QStringList{}
            << "DECLARE v1 NUMBER NOT NULL := 1; v2 v1%TYPE := 2; BEGIN v2 := NULL; :R := 'assigned'; END;"
            << "ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 1";
        QTest::newRow("%TYPE of a NOT NULL column takes NULL")
            << QStringList{}
            << "DECLARE v t.id%TYPE := 1; BEGIN v := NULL; :R := NVL(TO_CHAR(v), 'null'); END;"
            << "null";
        QTest::newRow("in a stored procedure")
            << QStringList{"CREATE PROCEDURE lp(r OUT VARCHAR2) IS x VARCHAR2(5) := 'p'; BEGIN <<inner>> "
                           "DECLARE x VARCHAR2(5) := 'b'; BEGIN DECLARE x VARCHAR2(5) := 'c'; BEGIN r := "
                           "lp.x || inner.x || x; END; END; END;"}
            << "BEGIN lp(:R); END;"
            << "pbc";
    }
    void labelsQualifyNames() { checkCase(); }

    // Named and mixed notation in a function called from SQL (11.1 on); a BOOLEAN function and
    // one with OUT or IN OUT parameters are refused there as the server refuses them.
    void namedNotationInSql_data()
    {
        addCaseColumns();
        const QStringList functions{
            "CREATE FUNCTION f2(p_a NUMBER, p_b VARCHAR2 DEFAULT 'b') RETURN VARCHAR2 IS BEGIN RETURN p_a || "
            "p_b; END;",
            "CREATE PACKAGE pk IS FUNCTION g(p_x NUMBER, p_y NUMBER DEFAULT 1) RETURN NUMBER; END;",
            "CREATE PACKAGE BODY pk IS FUNCTION g(p_x NUMBER, p_y NUMBER DEFAULT 1) RETURN NUMBER IS BEGIN "
            "RETURN p_x * p_y; END; END;",
            "CREATE FUNCTION fb RETURN BOOLEAN IS BEGIN RETURN TRUE; END;"};
        QTest::newRow("named") << functions << "SELECT f2(p_a => 1) FROM dual"
                               << "1b";
        QTest::newRow("named in any order") << functions << "SELECT f2(p_b => 'x', p_a => 2) FROM dual"
                                            << "2x";
        QTest::newRow("mixed") << functions << "SELECT f2(3, p_b => 'y') FROM dual"
                               << "3y";
        QTest::newRow("a package's function, per row")
            << functions << "SELECT pk.g(p_y => 2, p_x => id) FROM t ORDER BY id"
            << "2/4/6";
        QTest::newRow("in WHERE") << functions << "SELECT id FROM t WHERE f2(p_a => id, p_b => '') = '2'"
                                  << "2";
        QTest::newRow("a BOOLEAN function")
            << functions << "SELECT fb FROM dual"
            << "ORA-06552: PL/SQL: Statement ignored\nORA-06553: PLS-382: expression is of wrong type";
        QTest::newRow("a BOOLEAN function with arguments")
            << QStringList{"CREATE FUNCTION fb2(n NUMBER) RETURN BOOLEAN IS BEGIN RETURN n > 1; END;"}
            << "SELECT id FROM t WHERE fb2(n => id) IS NULL"
            << "ORA-06552: PL/SQL: Statement ignored\nORA-06553: PLS-382: expression is of wrong type";
        const QStringList outs{
            "CREATE FUNCTION fo(n NUMBER, r OUT NUMBER) RETURN NUMBER IS BEGIN r := n; RETURN n; END;",
            "CREATE PACKAGE po IS FUNCTION h(x IN OUT NUMBER) RETURN NUMBER; FUNCTION k(x NUMBER) RETURN "
            "NUMBER; FUNCTION k(x NUMBER, y OUT NUMBER) RETURN NUMBER; END;",
            "CREATE PACKAGE BODY po IS FUNCTION h(x IN OUT NUMBER) RETURN NUMBER IS BEGIN x := x + 1; RETURN "
            "x; END; FUNCTION k(x NUMBER) RETURN NUMBER IS BEGIN RETURN x * 10; END; FUNCTION k(x NUMBER, y "
            "OUT NUMBER) RETURN NUMBER IS BEGIN y := x; RETURN x; END; END;"};
        QTest::newRow("an OUT parameter") << outs << "SELECT fo(1, 2) FROM dual"
                                          << "ORA-06572: Function FO has out arguments";
        QTest::newRow("an IN OUT parameter of a package's function")
            << outs << "SELECT id FROM t WHERE po.h(id) > 1"
            << "ORA-06572: Function H has out arguments";
        QTest::newRow("an overload without OUT parameters") << outs << "SELECT po.k(2) FROM dual"
                                                            << "20";
        QTest::newRow("in a block's SQL, when it compiles")
            << outs << "DECLARE\n  v NUMBER;\nBEGIN\n  SELECT fo(1, v) INTO v FROM dual;\nEND;"
            << "ORA-06550: line 4, column 10:\nPL/SQL: ORA-06572: Function FO has out arguments\nORA-06550: "
               "line 4, column 3:\nPL/SQL: SQL Statement ignored";
        QTest::newRow("called from PL/SQL, not SQL")
            << outs << "DECLARE v NUMBER; BEGIN :R := fo(3, v) || v; END;"
            << "33";
    }
    void namedNotationInSql() { checkCase(); }

    // EXCEPTION_INIT takes 100 for NO_DATA_FOUND and refuses illegal numbers (PLS-00701);
    // SQLERRM(n) answers as 11g's SQLERRM documentation gives.
    void exceptionNumbersAndTexts_data()
    {
        addCaseColumns();
        QTest::newRow("bound to 100, catches NO_DATA_FOUND")
            << QStringList{}
            << "DECLARE e EXCEPTION; PRAGMA EXCEPTION_INIT(e, 100); n NUMBER; BEGIN SELECT c INTO n FROM t "
               "WHERE id = 9; EXCEPTION WHEN e THEN :R := SQLCODE || ' ' || SQLERRM; END;"
            << "100 ORA-01403: no data found";
        QTest::newRow("bound to 100, raised")
            << QStringList{} << "DECLARE e EXCEPTION; PRAGMA EXCEPTION_INIT(e, 100); BEGIN RAISE e; END;"
            << "ORA-01403: no data found\nORA-06512: at line 1";
        QTest::newRow("bound to 100, raised and caught as NO_DATA_FOUND")
            << QStringList{}
            << "DECLARE e EXCEPTION; PRAGMA EXCEPTION_INIT(e, 100); BEGIN RAISE e; EXCEPTION WHEN "
               "NO_DATA_FOUND THEN :R := SQLCODE; END;"
            << "100";
        QTest::newRow("bound to -1: DUP_VAL_ON_INDEX")
            << QStringList{}
            << "DECLARE e EXCEPTION; PRAGMA EXCEPTION_INIT(e, -1); BEGIN INSERT INTO t VALUES (1, 1, 'x'); "
               "EXCEPTION WHEN e THEN :R := SQLCODE; END;"
            << "-1";
        const QString illegal =
            QStringLiteral("DECLARE\n  e EXCEPTION;\n  PRAGMA EXCEPTION_INIT(e, %1);\nBEGIN\n  NULL;\nEND;");
        const QString refused = QStringLiteral(
            "ORA-06550: line 3, column 28:\nPLS-00701: illegal ORACLE error number %1 for PRAGMA "
            "EXCEPTION_INIT\nORA-06550: line 3, column 3:\nPL/SQL: Item ignored");
        for (const char *n : {"1", "0", "-1403", "-10000000", "20001"})
            QTest::addRow("illegal %s", n)
                << QStringList{} << illegal.arg(QLatin1String(n)) << refused.arg(QLatin1String(n));
        QTest::newRow("legal -9999999")
            << QStringList{} << illegal.arg(QLatin1String("-9999999")) << "<no R>";
        QTest::newRow("SQLERRM of a positive number") << QStringList{} << "BEGIN :R := SQLERRM(1422); END;"
                                                      << "-1422: non-ORACLE exception";
        QTest::newRow("SQLERRM of a known negative number")
            << QStringList{} << "BEGIN :R := SQLERRM(-1422); END;"
            << "ORA-01422: exact fetch returns more than requested number of rows";
        QTest::newRow("SQLERRM of an unknown negative number")
            << QStringList{} << "BEGIN :R := SQLERRM(-50000); END;"
            << "ORA-50000: Message 50000 not found;  product=RDBMS; facility=ORA";
        QTest::newRow("SQLERRM of an application's number")
            << QStringList{} << "BEGIN :R := SQLERRM(-20001); END;"
            << "ORA-20001: ";
        QTest::newRow("SQLERRM of the last application number")
            << QStringList{} << "BEGIN :R := SQLERRM(-20999); END;"
            << "ORA-20999: ";
        QTest::newRow("SQLERRM of 100") << QStringList{} << "BEGIN :R := SQLERRM(100); END;"
                                        << "ORA-01403: no data found";
        QTest::newRow("SQLERRM of 0") << QStringList{} << "BEGIN :R := SQLERRM(0); END;"
                                      << "ORA-0000: normal, successful completion";
        // a message naming a constraint: the template with the owner and name empty
        QTest::newRow("SQLERRM of -1") << QStringList{} << "BEGIN :R := SQLERRM(-1); END;"
                                       << "ORA-00001: unique constraint (.) violated";
        QTest::newRow("SQLERRM of -2290") << QStringList{} << "BEGIN :R := SQLERRM(-2290); END;"
                                          << "ORA-02290: check constraint (.) violated";
        QTest::newRow("SQLERRM of -2292")
            << QStringList{} << "BEGIN :R := SQLERRM(-2292); END;"
            << "ORA-02292: integrity constraint (.) violated - child record found";
        QTest::newRow("SQLERRM of -2291, in Japanese")
            << QStringList{"ALTER SESSION SET NLS_LANGUAGE = JAPANESE"} << "BEGIN :R := SQLERRM(-2291); END;"
            << "ORA-02291: 整合性制約(.)に違反しています - 親キーがありません。";
        // any other message's arguments are empty
        QTest::newRow("SQLERRM of -904") << QStringList{} << "BEGIN :R := SQLERRM(-904); END;"
                                         << "ORA-00904: : invalid identifier";
        QTest::newRow("SQLERRM of -1400") << QStringList{} << "BEGIN :R := SQLERRM(-1400); END;"
                                          << "ORA-01400: cannot insert NULL into ()";
        QTest::newRow("SQLERRM of -932") << QStringList{} << "BEGIN :R := SQLERRM(-932); END;"
                                         << "ORA-00932: inconsistent datatypes: expected  got ";
        QTest::newRow("SQLERRM of -12899") << QStringList{} << "BEGIN :R := SQLERRM(-12899); END;"
                                           << "ORA-12899: value too large for column  (actual: , maximum: )";
        QTest::newRow("SQLERRM of -4091")
            << QStringList{} << "BEGIN :R := SQLERRM(-4091); END;"
            << "ORA-04091: table . is mutating, trigger/function may not see it";
        QTest::newRow("SQLERRM of -6512") << QStringList{} << "BEGIN :R := SQLERRM(-6512); END;"
                                          << "ORA-06512: at line ";
        // the engine's own addition to a text that takes no argument is left out
        QTest::newRow("SQLERRM of -3001") << QStringList{} << "BEGIN :R := SQLERRM(-3001); END;"
                                          << "ORA-03001: unimplemented feature";
        QTest::newRow("SQLERRM of -904, in Japanese")
            << QStringList{"ALTER SESSION SET NLS_LANGUAGE = JAPANESE"} << "BEGIN :R := SQLERRM(-904); END;"
            << "ORA-00904: : 識別子が無効です。";
        QTest::newRow("SQLERRM of a bulk exception's code")
            << QStringList{}
            << "DECLARE TYPE nt IS TABLE OF NUMBER; ids nt := nt(4, 1, 5); BEGIN FORALL i IN 1..3 SAVE "
               "EXCEPTIONS INSERT INTO t VALUES (ids(i), 0, 'x'); EXCEPTION WHEN OTHERS THEN :R := "
               "SQL%BULK_EXCEPTIONS(1).ERROR_INDEX || ' ' || SQLERRM(-SQL%BULK_EXCEPTIONS(1).ERROR_CODE); "
               "END;"
            << "2 ORA-00001: unique constraint (.) violated";
    }
    void exceptionNumbersAndTexts() { checkCase(); }

    // The REGEXP_ functions with a match parameter in PL/SQL expressions.
    void regexpMatchParameters_data()
    {
        addCaseColumns();
        QTest::newRow("REGEXP_LIKE i")
            << QStringList{}
            << "BEGIN IF REGEXP_LIKE('ABC', '^abc$', 'i') THEN :R := 'y'; ELSE :R := 'n'; END IF; END;"
            << "y";
        QTest::newRow("REGEXP_LIKE c")
            << QStringList{} << "BEGIN IF NOT REGEXP_LIKE('ABC', '^abc$', 'c') THEN :R := 'n'; END IF; END;"
            << "n";
        QTest::newRow("REGEXP_LIKE x")
            << QStringList{}
            << "DECLARE b BOOLEAN := REGEXP_LIKE('ab', 'a b', 'x'); BEGIN :R := CASE "
               "WHEN b THEN 'y' ELSE 'n' END; END;"
            << "y";
        QTest::newRow("REGEXP_INSTR i")
            << QStringList{} << "BEGIN :R := REGEXP_INSTR('aXbx', 'x', 1, 2, 0, 'i'); END;"
            << "4";
        QTest::newRow("REGEXP_SUBSTR i")
            << QStringList{}
            << "DECLARE v VARCHAR2(20); BEGIN v := REGEXP_SUBSTR('Hello hello', 'HELLO', 1, 2, "
               "'i'); :R := v; END;"
            << "hello";
        QTest::newRow("REGEXP_SUBSTR n")
            << QStringList{}
            << "BEGIN :R := REPLACE(REGEXP_SUBSTR('a' || CHR(10) || 'b', 'a.b', 1, 1, 'n'), "
               "CHR(10), '+'); END;"
            << "a+b";
        QTest::newRow("REGEXP_REPLACE i")
            << QStringList{} << "BEGIN :R := REGEXP_REPLACE('abcABC', 'b', '-', 1, 0, 'i'); END;"
            << "a-cA-C";
        QTest::newRow("REGEXP_COUNT c")
            << QStringList{} << "BEGIN :R := REGEXP_COUNT('aAa', 'a', 1, 'c'); END;"
            << "2";
        QTest::newRow("REGEXP_COUNT m")
            << QStringList{} << "BEGIN :R := REGEXP_COUNT('x' || CHR(10) || 'x', '^x', 1, 'm'); END;"
            << "2";
        QTest::newRow("a variable as the match parameter")
            << QStringList{}
            << "DECLARE m VARCHAR2(2) := 'i'; BEGIN :R := REGEXP_COUNT('aAa', 'a', 1, m); END;"
            << "3";
    }
    void regexpMatchParameters() { checkCase(); }

    // NO_DATA_FOUND leaving a function that SQL called gives NULL for that call and the query
    // goes on; any other exception ends it, and PL/SQL's own calls still see NO_DATA_FOUND.
    void noDataFoundInFunctionsSqlCalls_data()
    {
        addCaseColumns();
        const QStringList functions{"CREATE FUNCTION f RETURN NUMBER IS n NUMBER; BEGIN SELECT c INTO n FROM "
                                    "t WHERE id = 9; RETURN n; "
                                    "END;",
                                    "CREATE FUNCTION g (k NUMBER) RETURN NUMBER IS n NUMBER; BEGIN SELECT c "
                                    "INTO n FROM t WHERE id = k "
                                    "AND k <> 2; RETURN n; END;",
                                    "CREATE FUNCTION raised RETURN NUMBER IS BEGIN RAISE NO_DATA_FOUND; END;",
                                    "CREATE FUNCTION too_many RETURN NUMBER IS n NUMBER; BEGIN SELECT c INTO "
                                    "n FROM t; RETURN n; END;"};
        QTest::newRow("a query of one call") << functions << "SELECT NVL(TO_CHAR(f), 'null') FROM dual"
                                             << "null";
        QTest::newRow("only the failing row's call")
            << functions << "SELECT id || ':' || NVL(TO_CHAR(g(id)), 'null') FROM t ORDER BY id"
            << "1:10/2:null/3:30";
        QTest::newRow("raised by name") << functions << "SELECT NVL(TO_CHAR(raised), 'null') FROM dual"
                                        << "null";
        QTest::newRow("in a WHERE clause") << functions << "SELECT COUNT(*) FROM t WHERE g(id) IS NULL"
                                           << "1";
        QTest::newRow("in DML")
            << functions + QStringList{"CREATE TABLE u (k NUMBER, v NUMBER)"}
            << "DECLARE r NUMBER; n NUMBER; BEGIN INSERT INTO u SELECT id, g(id) FROM t; r := SQL%ROWCOUNT; "
               "SELECT COUNT(v) INTO n FROM u; :R := r || '/' || n; END;"
            << "3/2";
        QTest::newRow("SQL in PL/SQL")
            << functions
            << "DECLARE v NUMBER := 5; BEGIN SELECT f INTO v FROM dual; :R := NVL(TO_CHAR(v), 'null'); END;"
            << "null";
        QTest::newRow("PL/SQL's own call") << functions << "BEGIN :R := f; END;"
                                           << "ORA-01403: no data found\nORA-06512: at \"SYSTEM.F\", line 1\n"
                                              "ORA-06512: at line 1";
        QTest::newRow("another exception ends the query")
            << functions << "SELECT too_many FROM dual"
            << "ORA-01422: exact fetch returns more than requested number of rows\nORA-06512: at "
               "\"SYSTEM.TOO_MANY\", line 1";
    }
    void noDataFoundInFunctionsSqlCalls() { checkCase(); }

    // What Oracle 11g refuses: PLS-00455, ORA-25000, PLS-00363, PLS-00222, ORA-01747; the
    // declared gaps (an object type's constructor, SYS.DBMS_ASSERT); ORA-08004's texts; FOR UPDATE of
    // a compound query (ORA-01786); SET TRANSACTION inside a transaction (ORA-01453).
    void refusesAsOracle_data()
    {
        addCaseColumns();
        QTest::newRow("strong REF CURSOR opened for a string")
            << QStringList{}
            << "DECLARE\n  TYPE rc IS REF CURSOR RETURN t%ROWTYPE;\n  c rc;\nBEGIN\n  OPEN c FOR 'SELECT * "
               "FROM t';\nEND;"
            << "ORA-06550: line 5, column 8:\nPLS-00455: cursor 'C' cannot be used in dynamic SQL OPEN "
               "statement\nORA-06550: line 5, column 3:\nPL/SQL: Statement ignored";
        // declared: RETURNING of a positioned UPDATE or DELETE is refused, and changes no row
        QTest::newRow("RETURNING of UPDATE ... WHERE CURRENT OF")
            << QStringList{}
            << "DECLARE CURSOR k IS SELECT c FROM t WHERE id = 2 FOR UPDATE; TYPE nt IS TABLE OF NUMBER; v "
               "nt; "
               "n NUMBER; e VARCHAR2(200); s VARCHAR2(100); BEGIN FOR r IN k LOOP BEGIN UPDATE t SET c = c + "
               "1 WHERE "
               "CURRENT OF k RETURNING c BULK COLLECT INTO v; EXCEPTION WHEN OTHERS THEN e := SQLERRM; END; "
               "BEGIN DELETE FROM t WHERE CURRENT OF k RETURNING c INTO n; EXCEPTION WHEN OTHERS THEN "
               "e := e || '/' || SQLCODE; END; END LOOP; SELECT SUM(c) || ':' || COUNT(*) INTO s FROM t; "
               ":R := e || ':' || s; END;"
            << "ORA-03001: unimplemented feature: RETURNING INTO of UPDATE or DELETE ... WHERE CURRENT "
               "OF/-3001:60:3";
        // declared: RETURNING of UPDATE ... SET ROW is refused, and changes no row
        QTest::newRow("RETURNING of UPDATE ... SET ROW")
            << QStringList{}
            << "DECLARE r t%ROWTYPE; n NUMBER; e VARCHAR2(200); s VARCHAR2(100); BEGIN SELECT * INTO r FROM "
               "t "
               "WHERE id = 2; r.c := r.c + 5; BEGIN UPDATE t SET ROW = r WHERE id = 2 RETURNING c INTO n; "
               "EXCEPTION WHEN OTHERS THEN e := SQLERRM; END; SELECT SUM(c) || ':' || COUNT(*) INTO s FROM "
               "t; "
               ":R := e || ':' || NVL(TO_CHAR(n), 'null') || ':' || s; END;"
            << "ORA-03001: unimplemented feature: RETURNING INTO of UPDATE ... SET ROW:null:60:3";
        // declared: RETURNING of INSERT ... VALUES record is refused, and inserts no row
        QTest::newRow("RETURNING of INSERT ... VALUES record")
            << QStringList{}
            << "DECLARE r t%ROWTYPE; n NUMBER; e VARCHAR2(200); s VARCHAR2(100); BEGIN SELECT * INTO r FROM "
               "t WHERE id = 2; r.id := 9; BEGIN INSERT INTO t VALUES r RETURNING c INTO n; EXCEPTION WHEN "
               "OTHERS THEN e := SQLERRM; END; SELECT SUM(c) || ':' || COUNT(*) INTO s FROM t; :R := e || "
               "':' "
               "|| NVL(TO_CHAR(n), 'null') || ':' || s; END;"
            << "ORA-03001: unimplemented feature: RETURNING INTO of INSERT ... VALUES record:null:60:3";
        QTest::newRow("weak REF CURSOR opened for a string")
            << QStringList{}
            << "DECLARE c SYS_REFCURSOR; n NUMBER; BEGIN OPEN c FOR 'SELECT c FROM t WHERE id = 2'; FETCH c "
               "INTO n; CLOSE c; :R := n; END;"
            << "20";
        QTest::newRow(":NEW in a trigger's WHEN")
            << QStringList{}
            << "CREATE TRIGGER tw BEFORE INSERT ON t FOR EACH ROW WHEN (:NEW.c > 0) BEGIN NULL; END;"
            << "ORA-25000: invalid use of bind variable in trigger WHEN clause";
        QTest::newRow("NEW in a trigger's WHEN")
            << QStringList{}
            << "CREATE TRIGGER tw BEFORE INSERT ON t FOR EACH ROW WHEN (NEW.c > 0) BEGIN NULL; END;"
            << "done";
        QTest::newRow("assigning to a package constant")
            << QStringList{"CREATE PACKAGE pc IS k CONSTANT NUMBER := 1; v NUMBER; END;"}
            << "BEGIN\n  pc.v := 1;\n  pc.k := 2;\nEND;"
            << "ORA-06550: line 3, column 3:\nPLS-00363: expression 'PC.K' cannot be used as an assignment "
               "target\nORA-06550: line 3, column 3:\nPL/SQL: Statement ignored";
        QTest::newRow("a positional constructor of an associative array")
            << QStringList{}
            << "DECLARE\n  TYPE aa_t IS TABLE OF NUMBER INDEX BY PLS_INTEGER;\n  a aa_t;\nBEGIN\n  a := "
               "aa_t(1, 2);\nEND;"
            << "ORA-06550: line 5, column 8:\nPLS-00222: no function with name 'AA_T' exists in this "
               "scope\nORA-06550: line 5, column 3:\nPL/SQL: Statement ignored";
        QTest::newRow("a bind for a column in dynamic SQL")
            << QStringList{} << "BEGIN EXECUTE IMMEDIATE 'UPDATE t SET :col = 1' USING 'C'; END;"
            << "ORA-01747: invalid user.table.column, table.column, or column specification\nORA-06512: at "
               "line 1";
        QTest::newRow("a bind for an inserted column")
            << QStringList{} << "INSERT INTO t (id, :c) VALUES (9, 1)"
            << "ORA-01747: invalid user.table.column, table.column, or column specification";
        QTest::newRow("an object type's constructor")
            << QStringList{"CREATE TYPE pt AS OBJECT (x NUMBER, y NUMBER)",
                           "CREATE PROCEDURE mk(r OUT NUMBER) IS p pt; BEGIN p := pt(1, 2); r := 1; END;"}
            << "BEGIN mk(:R); END;"
            << "ORA-03001: unimplemented feature: object type instances\nORA-06512: at \"SYSTEM.MK\", line "
               "1\nORA-06512: at line 1";
        QTest::newRow("SYS.DBMS_ASSERT in a stored unit")
            << QStringList{"CREATE PROCEDURE qa(r OUT VARCHAR2) IS BEGIN r := "
                           "sys.dbms_assert.enquote_literal('x'); END;"}
            << "SELECT line || ' ' || position || ' ' || text FROM user_errors WHERE name = 'QA' ORDER BY "
               "sequence"
            << "1 44 PLS-00201: identifier 'SYS.DBMS_ASSERT' must be declared/1 39 PL/SQL: Statement ignored";
        QTest::newRow("a sequence past its MAXVALUE")
            << QStringList{"CREATE SEQUENCE sq MAXVALUE 2", "SELECT sq.NEXTVAL FROM dual",
                           "SELECT sq.NEXTVAL FROM dual"}
            << "SELECT sq.NEXTVAL FROM dual"
            << "ORA-08004: sequence SQ.NEXTVAL exceeds MAXVALUE and cannot be instantiated";
        QTest::newRow("a compound query FOR UPDATE")
            << QStringList{} << "SELECT c FROM t UNION SELECT c FROM t FOR UPDATE"
            << "ORA-01786: FOR UPDATE of this query expression is not allowed";
        QTest::newRow("a compound query FOR UPDATE in a cursor")
            << QStringList{}
            << "DECLARE\n  CURSOR k IS SELECT c FROM t UNION ALL SELECT c FROM t FOR UPDATE;\nBEGIN\n  OPEN "
               "k;\nEND;"
            << "ORA-06550: line 2, column 57:\nPL/SQL: ORA-01786: FOR UPDATE of this query expression is not "
               "allowed\nORA-06550: line 2, column 15:\nPL/SQL: SQL Statement ignored";
        QTest::newRow("one query FOR UPDATE") << QStringList{} << "SELECT c FROM t WHERE id = 1 FOR UPDATE"
                                              << "10";
        // rows that stand for several rows or none have no one row to lock; a column to lock
        // names a column of the query's tables
        QTest::newRow("DISTINCT FOR UPDATE")
            << QStringList{} << "SELECT DISTINCT c FROM t FOR UPDATE"
            << "ORA-01786: FOR UPDATE of this query expression is not allowed";
        QTest::newRow("GROUP BY FOR UPDATE")
            << QStringList{} << "SELECT c FROM t GROUP BY c FOR UPDATE NOWAIT"
            << "ORA-01786: FOR UPDATE of this query expression is not allowed";
        QTest::newRow("an aggregate FOR UPDATE")
            << QStringList{} << "SELECT COUNT(*) FROM t FOR UPDATE"
            << "ORA-01786: FOR UPDATE of this query expression is not allowed";
        QTest::newRow("an aggregate FOR UPDATE in a cursor")
            << QStringList{}
            << "DECLARE\n  CURSOR k IS SELECT MAX(c) FROM t FOR UPDATE;\nBEGIN\n  OPEN k;\nEND;"
            << "ORA-06550: line 2, column 36:\nPL/SQL: ORA-01786: FOR UPDATE of this query expression is not "
               "allowed\nORA-06550: line 2, column 15:\nPL/SQL: SQL Statement ignored";
        QTest::newRow("FOR UPDATE over an inline view with DISTINCT")
            << QStringList{} << "SELECT * FROM (SELECT DISTINCT c FROM t) FOR UPDATE"
            << "ORA-02014: cannot select FOR UPDATE from view with DISTINCT, GROUP BY, etc.";
        QTest::newRow("FOR UPDATE over a grouped inline view in a cursor")
            << QStringList{}
            << "DECLARE\n  CURSOR k IS SELECT * FROM (SELECT c FROM t GROUP BY c) FOR UPDATE;\nBEGIN\n  OPEN "
               "k;\nEND;"
            << "ORA-06550: line 2, column 58:\nPL/SQL: ORA-02014: cannot select FOR UPDATE from view with "
               "DISTINCT, GROUP BY, etc.\nORA-06550: line 2, column 15:\nPL/SQL: SQL Statement ignored";
        QTest::newRow("FOR UPDATE over a plain inline view")
            << QStringList{} << "SELECT * FROM (SELECT c FROM t WHERE id = 2) FOR UPDATE"
            << "20";
        QTest::newRow("FOR UPDATE OF a column no table has")
            << QStringList{} << "SELECT c FROM t FOR UPDATE OF nosuch"
            << "ORA-00904: \"NOSUCH\": invalid identifier";
        QTest::newRow("FOR UPDATE OF a column the alias lacks")
            << QStringList{} << "SELECT x.c FROM t x FOR UPDATE OF x.nosuch"
            << "ORA-00904: \"X\".\"NOSUCH\": invalid identifier";
        QTest::newRow("FOR UPDATE OF a column by its alias")
            << QStringList{} << "SELECT x.c FROM t x WHERE x.id = 2 FOR UPDATE OF x.c NOWAIT"
            << "20";
        QTest::newRow("SET TRANSACTION after DML")
            << QStringList{"UPDATE t SET c = 11 WHERE id = 1"} << "SET TRANSACTION READ ONLY"
            << "ORA-01453: SET TRANSACTION must be first statement of transaction";
        QTest::newRow("SET TRANSACTION after SET TRANSACTION")
            << QStringList{"SET TRANSACTION READ ONLY"} << "SET TRANSACTION READ ONLY"
            << "ORA-01453: SET TRANSACTION must be first statement of transaction";
        QTest::newRow("SET TRANSACTION after DML in a block")
            << QStringList{}
            << "BEGIN\n  UPDATE t SET c = 11 WHERE id = 1;\n  SET TRANSACTION READ ONLY;\nEND;"
            << "ORA-01453: SET TRANSACTION must be first statement of transaction\nORA-06512: at line 3";
        QTest::newRow("SET TRANSACTION after DML, in Japanese")
            << QStringList{"ALTER SESSION SET NLS_LANGUAGE = JAPANESE", "UPDATE t SET c = 11 WHERE id = 1"}
            << "SET TRANSACTION READ ONLY"
            << "ORA-01453: SET TRANSACTIONはトランザクションの最初の文である必要があります。";
        QTest::newRow("a compound query FOR UPDATE, in Japanese")
            << QStringList{"ALTER SESSION SET NLS_LANGUAGE = JAPANESE"}
            << "SELECT c FROM t MINUS SELECT c FROM t FOR UPDATE"
            << "ORA-01786: この問合せ式のFOR UPDATEは使用できません。";
        QTest::newRow("SET TRANSACTION first in a block")
            << QStringList{"SELECT c FROM t"}
            << "BEGIN SET TRANSACTION READ ONLY; SELECT c INTO :R FROM t WHERE id = 2; END;"
            << "20";
        QTest::newRow("SET TRANSACTION after a query and a COMMIT")
            << QStringList{"UPDATE t SET c = 11 WHERE id = 1", "COMMIT", "SELECT c FROM t"}
            << "SET TRANSACTION READ ONLY"
            << "done";
        QTest::newRow("a descending sequence past its MINVALUE")
            << QStringList{"CREATE SEQUENCE sq INCREMENT BY -1 START WITH 1 MINVALUE 0 MAXVALUE 5",
                           "SELECT sq.NEXTVAL FROM dual", "SELECT sq.NEXTVAL FROM dual"}
            << "SELECT sq.NEXTVAL FROM dual"
            << "ORA-08004: sequence SQ.NEXTVAL goes below MINVALUE and cannot be instantiated";
        QTest::newRow("past MINVALUE, in Japanese")
            << QStringList{"CREATE SEQUENCE sq INCREMENT BY -2 START WITH -1 MAXVALUE 0 MINVALUE -2",
                           "SELECT sq.NEXTVAL FROM dual", "ALTER SESSION SET NLS_LANGUAGE = JAPANESE"}
            << "SELECT sq.NEXTVAL FROM dual"
            << "ORA-08004: 順序SQ.NEXTVALがMINVALUEに達しているため、値を生成できません。";
        QTest::newRow("past MAXVALUE, in Japanese")
            << QStringList{"CREATE SEQUENCE sq START WITH 2 MAXVALUE 2", "SELECT sq.NEXTVAL FROM dual",
                           "ALTER SESSION SET NLS_LANGUAGE = JAPANESE"}
            << "SELECT sq.NEXTVAL FROM dual"
            << "ORA-08004: 順序SQ.NEXTVALがMAXVALUEに達しているため、値を生成できません。";
        // ON DELETE SET NULL onto a NOT NULL child column: the child's update fails, the delete
        // is undone
        const QStringList parent{"CREATE TABLE p (id NUMBER PRIMARY KEY)", "INSERT INTO p VALUES (1)"};
        const QString undone = QStringLiteral(
            "DECLARE n NUMBER; BEGIN DELETE FROM p; EXCEPTION WHEN OTHERS THEN SELECT COUNT(*) INTO n FROM "
            "p; :R := SQLCODE || '/' || n; END;");
        QTest::newRow("ON DELETE SET NULL onto a NOT NULL column")
            << parent + QStringList{"CREATE TABLE q (p_id NUMBER NOT NULL REFERENCES p ON DELETE SET NULL)",
                                    "INSERT INTO q VALUES (1)"}
            << "DELETE FROM p"
            << "ORA-01407: cannot update (\"SYSTEM\".\"Q\".\"P_ID\") to NULL";
        QTest::newRow("ON DELETE SET NULL onto a NOT NULL column, undone")
            << parent + QStringList{"CREATE TABLE q (p_id NUMBER NOT NULL REFERENCES p ON DELETE SET NULL)",
                                    "INSERT INTO q VALUES (1)"}
            << undone << "-1407/1";
        QTest::newRow("ON DELETE SET NULL onto a column made NOT NULL later")
            << parent + QStringList{"CREATE TABLE q (p_id NUMBER REFERENCES p ON DELETE SET NULL)",
                                    "INSERT INTO q VALUES (1)", "ALTER TABLE q MODIFY (p_id NOT NULL)"}
            << "DELETE FROM p"
            << "ORA-01407: cannot update (\"SYSTEM\".\"Q\".\"P_ID\") to NULL";
        QTest::newRow("ON DELETE SET NULL onto a nullable column")
            << parent + QStringList{"CREATE TABLE q (p_id NUMBER REFERENCES p ON DELETE SET NULL)",
                                    "INSERT INTO q VALUES (1)"}
            << "BEGIN DELETE FROM p; SELECT COUNT(*) || '/' || COUNT(p_id) INTO :R FROM q; END;"
            << "1/0";
        QTest::newRow("NULL into a NOT NULL column still ORA-01400")
            << QStringList{"CREATE TABLE q (p_id NUMBER NOT NULL)"} << "INSERT INTO q VALUES (NULL)"
            << "ORA-01400: cannot insert NULL into (\"SYSTEM\".\"Q\".\"P_ID\")";
    }
    void refusesAsOracle() { checkCase(); }

    // What the server refuses before anything runs: a column's CHECK naming another column, an
    // EXIT or CONTINUE outside a loop of its subprogram, USING arguments no placeholder takes, a
    // package's variable or constant called as a function from SQL; and the forms it takes.
    void refusedBeforeRunning_data()
    {
        addCaseColumns();
        QTest::newRow("a column CHECK naming a later column")
            << QStringList{} << "CREATE TABLE q (a NUMBER CHECK (a > b), b NUMBER)"
            << "ORA-02438: Column check constraint cannot reference other columns";
        QTest::newRow("a named column CHECK naming an earlier column")
            << QStringList{} << "CREATE TABLE q (b NUMBER, a NUMBER CONSTRAINT qa CHECK (a > 0 AND b > 0))"
            << "ORA-02438: Column check constraint cannot reference other columns";
        QTest::newRow("an added column's CHECK naming another column")
            << QStringList{} << "ALTER TABLE t ADD (d NUMBER CHECK (d > c))"
            << "ORA-02438: Column check constraint cannot reference other columns";
        QTest::newRow("a column CHECK naming its column")
            << QStringList{"CREATE TABLE q (a NUMBER CHECK (a > 0), b NUMBER)"}
            << "SELECT search_condition FROM user_constraints WHERE table_name = 'Q'"
            << "a > 0";
        QTest::newRow("a table CHECK naming two columns")
            << QStringList{"CREATE TABLE q (a NUMBER, b NUMBER, CHECK (a > b))"}
            << "INSERT INTO q VALUES (1, 2)"
            << "ORA-02290: check constraint (SYSTEM.SYS_C" /* numbered */;
        QTest::newRow("CONTINUE outside a loop")
            << QStringList{} << "BEGIN CONTINUE; END;"
            << "ORA-06550: line 1, column 7:\nPLS-00376: illegal EXIT/CONTINUE statement; it must appear "
               "inside a loop\nORA-06550: line 1, column 7:\nPL/SQL: Statement ignored";
        QTest::newRow("EXIT WHEN outside a loop")
            << QStringList{} << "DECLARE n NUMBER := 1;\nBEGIN\n  n := 2;\n  EXIT WHEN n > 1;\nEND;"
            << "ORA-06550: line 4, column 3:\nPLS-00376: illegal EXIT/CONTINUE statement; it must appear "
               "inside a loop\nORA-06550: line 4, column 3:\nPL/SQL: Statement ignored";
        QTest::newRow("EXIT in a procedure declared inside a loop")
            << QStringList{}
            << "BEGIN\n  FOR i IN 1 .. 2 LOOP\n    DECLARE\n      PROCEDURE q IS BEGIN EXIT; END;\n    "
               "BEGIN\n      q;\n    END;\n  END LOOP;\nEND;"
            << "ORA-06550: line 4, column 28:\nPLS-00376: illegal EXIT/CONTINUE statement; it must appear "
               "inside a loop\nORA-06550: line 4, column 28:\nPL/SQL: Statement ignored";
        QTest::newRow("EXIT outside a loop in a stored procedure")
            << QStringList{"CREATE PROCEDURE px IS\nBEGIN\n  EXIT;\nEND;"}
            << "SELECT line || ' ' || position || ' ' || text FROM user_errors WHERE name = 'PX' ORDER BY "
               "sequence"
            << "3 3 PLS-00376: illegal EXIT/CONTINUE statement; it must appear inside a loop/3 3 PL/SQL: "
               "Statement ignored";
        QTest::newRow("EXIT and CONTINUE in blocks and handlers inside loops")
            << QStringList{}
            << "DECLARE n NUMBER := 0; s NUMBER := 0;\nBEGIN\n  WHILE n < 10 LOOP\n    BEGIN\n      n := n + "
               "1;\n"
               "      IF MOD(n, 2) = 0 THEN RAISE NO_DATA_FOUND; END IF;\n      EXIT WHEN n > 6;\n"
               "      s := s + n;\n    EXCEPTION WHEN NO_DATA_FOUND THEN CONTINUE;\n    END;\n  END LOOP;\n"
               "  <<o>> FOR i IN 1 .. 3 LOOP FOR j IN 1 .. 3 LOOP EXIT o WHEN j = 2; s := s + 100; END "
               "LOOP; END LOOP;\n  :R := s;\nEND;"
            << "109";
        QTest::newRow("one USING argument too many")
            << QStringList{}
            << "DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT c FROM t WHERE id = :1' INTO n USING 2, 3; "
               ":R := n; END;"
            << "ORA-01006: bind variable does not exist\nORA-06512: at line 1";
        QTest::newRow("a USING argument for DML without placeholders")
            << QStringList{} << "BEGIN EXECUTE IMMEDIATE 'UPDATE t SET c = 0' USING 1; END;"
            << "ORA-01006: bind variable does not exist\nORA-06512: at line 1";
        QTest::newRow("a USING argument for a block without placeholders")
            << QStringList{} << "BEGIN EXECUTE IMMEDIATE 'BEGIN NULL; END;' USING 1; END;"
            << "ORA-01006: bind variable does not exist\nORA-06512: at line 1";
        QTest::newRow("a USING argument too many for OPEN FOR")
            << QStringList{}
            << "DECLARE k SYS_REFCURSOR; BEGIN OPEN k FOR 'SELECT c FROM t WHERE id = :1' USING 2, 3; END;"
            << "ORA-01006: bind variable does not exist\nORA-06512: at line 1";
        QTest::newRow("USING arguments as many as placeholders")
            << QStringList{}
            << "DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT c + :2 FROM t WHERE id = :1' INTO n USING "
               "1, "
               "2; :R := n; END;"
            << "21";
        const QStringList package{
            "CREATE PACKAGE pk IS c CONSTANT NUMBER := 5; v NUMBER := 6; FUNCTION f RETURN NUMBER; END;",
            "CREATE PACKAGE BODY pk IS FUNCTION f RETURN NUMBER IS BEGIN RETURN c + 1; END; END;"};
        QTest::newRow("a package constant in SQL")
            << package << "SELECT pk.c FROM dual"
            << "ORA-06553: PLS-221: 'C' is not a procedure or is undefined";
        QTest::newRow("a package variable in SQL, schema-qualified")
            << package << "SELECT system.pk.v FROM dual"
            << "ORA-06553: PLS-221: 'V' is not a procedure or is undefined";
        QTest::newRow("a package function in SQL") << package << "SELECT pk.f FROM dual"
                                                   << "6";
        QTest::newRow("a name the package lacks in SQL")
            << package << "SELECT pk.nosuch FROM dual"
            << "ORA-00904: \"PK\".\"NOSUCH\": invalid identifier";
        QTest::newRow("CREATE JOB granted and revoked")
            << QStringList{"CREATE USER jobber IDENTIFIED BY j", "GRANT CREATE SESSION, CREATE JOB TO jobber",
                           "GRANT CREATE JOB TO jobber", "REVOKE CREATE SESSION FROM jobber"}
            << "SELECT privilege FROM dba_sys_privs WHERE grantee = 'JOBBER'"
            << "CREATE JOB";
        QTest::newRow("a package constant in PL/SQL's SQL")
            << package << "BEGIN SELECT pk.c + pk.v INTO :R FROM dual; END;"
            << "11";
    }
    void refusedBeforeRunning()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, probe);
        QFETCH(QString, expected);
        auto s = newDatabase();
        const QString got = answer(*s, setup, probe);
        if (expected.endsWith(QLatin1String("SYS_C")))
            QVERIFY2(got.startsWith(expected), qPrintable(got));
        else
            QCOMPARE(got, expected);
    }

    // A trigger runs with its owner's rights: a LOGON trigger's DML on its owner's table needs
    // no privilege of the user logging on, nor does a DML trigger's.
    void triggersRunWithTheirOwnersRights()
    {
        auto sys = newDatabase();
        run(*sys,
            {"CREATE USER audit_owner IDENTIFIED BY a", "GRANT CONNECT, RESOURCE TO audit_owner",
             "CREATE USER plain IDENTIFIED BY p", "GRANT CREATE SESSION TO plain",
             "CREATE TABLE audit_owner.logons (who VARCHAR2(30))",
             "CREATE TABLE audit_owner.changes (id NUMBER)", "CREATE TABLE audit_owner.items (id NUMBER)",
             "CREATE TRIGGER audit_owner.on_logon AFTER LOGON ON DATABASE BEGIN INSERT INTO logons "
             "VALUES (ora_login_user); END;",
             "CREATE TRIGGER audit_owner.on_item AFTER INSERT ON audit_owner.items FOR EACH ROW BEGIN "
             "INSERT INTO changes VALUES (:NEW.id); END;",
             "GRANT INSERT ON audit_owner.items TO plain"});
        std::shared_ptr<Session> plain;
        QString message;
        QCOMPARE(errorCode(
                     [&] {
                         plain = engine::connect(
                             connectParams(m_sid, QStringLiteral("plain"), QStringLiteral("p")));
                     },
                     &message),
                 0);
        QVERIFY2(plain, qPrintable(message));
        QCOMPARE(
            errorCode([&] { plain->execute(QStringLiteral("INSERT INTO audit_owner.items VALUES (7)")); },
                      &message),
            0);
        plain->execute(QStringLiteral("COMMIT"));
        // the user itself may still not touch the owner's tables
        QCOMPARE(
            errorCode([&] { plain->execute(QStringLiteral("INSERT INTO audit_owner.changes VALUES (1)")); }),
            942);
        QCOMPARE(rows(*sys, QStringLiteral("SELECT who FROM audit_owner.logons WHERE who = 'PLAIN'")),
                 (QStringList{"PLAIN"}));
        QCOMPARE(rows(*sys, QStringLiteral("SELECT id FROM audit_owner.changes")), (QStringList{"7"}));
    }

    // A Japanese session stores and shows the PL/SQL compiler's messages in Japanese.
    void compileErrorsInTheSessionsLanguage()
    {
        auto s = newDatabase();
        s->execute(QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = JAPANESE"));
        QString message;
        errorCode([&] { s->execute(QStringLiteral("CREATE PROCEDURE pj IS BEGIN x := 1; END;")); });
        QCOMPARE(rows(*s, QStringLiteral("SELECT text FROM user_errors WHERE name = 'PJ' ORDER BY sequence")),
                 (QStringList{"PLS-00201: 識別子'X'を宣言してください。", "PL/SQL: 文は無視されました"}));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("BEGIN y := 1; END;")); }, &message), 6550);
        QCOMPARE(message, QStringLiteral("ORA-06550: 行1、列7:\nPLS-00201: 識別子'Y'を宣言してください。\n"
                                         "ORA-06550: 行1、列7:\nPL/SQL: 文は無視されました"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("BEGIN NULL END;")); }, &message), 6550);
        QVERIFY2(message.contains(QStringLiteral("PLS-00103: 記号\"END\"が見つかりました。")),
                 qPrintable(message));
        s->execute(QStringLiteral("CREATE TABLE tj (a NUMBER)"));
        errorCode([&] { s->execute(QStringLiteral("CREATE PROCEDURE pt IS BEGIN tj := 1; END;")); });
        QCOMPARE(
            rows(*s, QStringLiteral("SELECT text FROM user_errors WHERE name = 'PT' ORDER BY sequence")),
            (QStringList{"PLS-00321: 式'TJ'は代入文の左側には使用できません", "PL/SQL: 文は無視されました"}));
        // the SQL parser's errors inside the unit too
        errorCode([&] {
            s->execute(QStringLiteral("CREATE PROCEDURE ps IS BEGIN DELETE FROM tj WHERE a = 1 1; END;"));
        });
        QCOMPARE(rows(*s, QStringLiteral("SELECT text FROM user_errors WHERE name = 'PS' ORDER BY sequence")),
                 (QStringList{"PL/SQL: ORA-00933: SQLコマンドが正しく終了していません。",
                              "PL/SQL: SQL文は無視されました"}));
        // an English session's units keep English texts
        s->execute(QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = AMERICAN"));
        errorCode([&] { s->execute(QStringLiteral("CREATE PROCEDURE pe IS BEGIN x := 1; END;")); });
        QCOMPARE(rows(*s, QStringLiteral("SELECT text FROM user_errors WHERE name = 'PE' ORDER BY sequence")),
                 (QStringList{"PLS-00201: identifier 'X' must be declared", "PL/SQL: Statement ignored"}));
        errorCode([&] {
            s->execute(QStringLiteral("CREATE PROCEDURE pse IS BEGIN DELETE FROM tj WHERE a = 1 1; END;"));
        });
        QCOMPARE(
            rows(*s, QStringLiteral("SELECT text FROM user_errors WHERE name = 'PSE' ORDER BY sequence")),
            (QStringList{"PL/SQL: ORA-00933: SQL command not properly ended",
                         "PL/SQL: SQL Statement ignored"}));
    }
};

QTEST_GUILESS_MAIN(TestEnginePlsqlRefusals)
#include "tst_engine_plsql_refusals.moc"
