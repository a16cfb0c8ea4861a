// Running PL/SQL, the later language pieces: the CALL statement from SQL, DML with RETURNING
// INTO (embedded and dynamic), EXECUTE IMMEDIATE of a block, FORALL over collections with
// SAVE EXCEPTIONS and the bulk attributes, constrained subtypes, what the compiler refuses
// (queries inside PL/SQL expressions, BOOLEAN bound into SQL), INVALID views at their next
// use, and GOTO. Blocks are read back through an OUT bind (:R).

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

// Runs PL/SQL blocks and CALL statements against the engine and compares what comes back, results
// and error text alike, with the exact strings expected. Most tests come in pairs: a _data
// function lists rows of block text and expected answer, and its partner runs through checkBlocks,
// which opens a freshly seeded database, so no row sees another's changes. The expected digits are
// mostly several results joined without separators, and they depend on the three seed rows of t.
// Tests that need C++ binds, several statements in one session or the command-line client drive
// these themselves.
class TestEnginePlsqlRunLanguage2 : public QObject
{
    Q_OBJECT

private:
    // Raised before each use, so the first database is PLSLANG1. It lives in the test object and
    // is not reset between test functions, which keeps every SID in the run distinct.
    int m_counter = 0;
    // Opens a database under a new SID and seeds it. t holds (1, 10, 'a'), (2, 20, 'b') and (3,
    // 30, 'c'), and the worked answers below are computed from these values, so changing one
    // breaks many rows. u starts empty, and its NOT NULL column n is what makes chosen inserts
    // fail.
    std::shared_ptr<Session> newDatabase()
    {
        const QString sid = QStringLiteral("PLSLANG%1").arg(++m_counter);
        auto s = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        run(*s, {"CREATE TABLE t (id NUMBER PRIMARY KEY, c NUMBER, s VARCHAR2(20))",
                 "INSERT INTO t VALUES (1, 10, 'a')", "INSERT INTO t VALUES (2, 20, 'b')",
                 "INSERT INTO t VALUES (3, 30, 'c')",
                 "CREATE TABLE u (id NUMBER PRIMARY KEY, n NUMBER NOT NULL)", "COMMIT"});
        return s;
    }
    // The temporary shared_ptr lives until the end of the full expression, so the session stays
    // open for the whole check.
    void checkBlocks() { checkBlockAnswer(*newDatabase()); }

private slots:
    // Qt Test calls this once before the first test function, so the iteration count is in place
    // before newDatabase connects with a password.
    void initTestCase() { PasswordHash::setIterations(1000); }

    // DML … RETURNING … INTO, in embedded SQL and through EXECUTE IMMEDIATE.
    void returningInto_data()
    {
        // The columns have to be declared before the first newRow, because Qt Test checks each
        // streamed value against them.
        blockColumns();
        // RETURNING gives the values after the update: 20 + 2 is 22, then 'b', then a row count of
        // 1.
        QTest::newRow("update, one row")
            << "DECLARE n NUMBER; v VARCHAR2(20); k NUMBER := 2; BEGIN UPDATE t SET c = c + k WHERE id = k "
               "RETURNING c, s INTO n, v; :R := n || v || SQL%ROWCOUNT; END;"
            << "22b1";
        // The expression is worked out on the changed row: 7 * 10 + 30 is 100. With the old id it
        // would be 3 * 10 + 30, or 60.
        QTest::newRow("update changing its WHERE column")
            << "DECLARE n NUMBER; BEGIN UPDATE t SET id = 7 WHERE id = 3 RETURNING id * 10 + c INTO n; "
               ":R := n; END;"
            << "100";
        // n starts at 5 so that the answer tells a target set to NULL from one left untouched.
        QTest::newRow("update of no row leaves NULL")
            << "DECLARE n NUMBER := 5; BEGIN UPDATE t SET c = 0 WHERE id = 9 RETURNING c INTO n; "
               ":R := NVL(TO_CHAR(n), 'null') || SQL%ROWCOUNT; END;"
            << "null0";
        // Ids 1 and 2 both match, and a scalar target can take the values of one row at most.
        QTest::newRow("update of two rows into scalars")
            << "DECLARE n NUMBER; BEGIN UPDATE t SET c = 0 WHERE id < 3 RETURNING c INTO n; END;"
            << "ORA-01422: exact fetch returns more than requested number of rows\nORA-06512: at line 1";
        // Rows 2 and 3 are doubled to 40 and 60. The two collections are filled in step, so ids(i)
        // and cs(i) belong to the same row.
        QTest::newRow("update bulk collect")
            << "DECLARE TYPE nt IS TABLE OF NUMBER; ids nt; cs nt; r VARCHAR2(50); BEGIN UPDATE t SET c = c "
               "* "
               "2 WHERE id >= 2 RETURNING id, c BULK COLLECT INTO ids, cs; FOR i IN 1..ids.COUNT LOOP r := r "
               "|| ids(i) || '=' || cs(i) || ' '; END LOOP; :R := r || ids.COUNT; END;"
            << "2=40 3=60 2";
        // Rows 1 and 3 go: two values collected, one row left in t, then 'a' and 'c'.
        QTest::newRow("delete returns the removed values")
            << "DECLARE TYPE nt IS TABLE OF VARCHAR2(20); v nt; c NUMBER; BEGIN DELETE FROM t WHERE id <> 2 "
               "RETURNING s BULK COLLECT INTO v; SELECT COUNT(*) INTO c FROM t; :R := v.COUNT || c || "
               "v(1) || v(2); END;"
            << "21ac";
        // The returned columns fill the record's fields by position, so their order has to follow
        // that of the table's columns.
        QTest::newRow("insert returns its row")
            << "DECLARE r t%ROWTYPE; BEGIN INSERT INTO t (id, c, s) VALUES (4, 40, 'd') RETURNING id, c, s "
               "INTO r; :R := r.id || r.c || r.s; END;"
            << "440d";
        // The call to bump is dynamic as well as its creation, since the outer block is compiled
        // before the procedure exists. Row 3 goes from 30 to 33, and the value travels through the
        // OUT parameter and the OUT bind into n.
        QTest::newRow("inside a stored procedure")
            << "DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'CREATE PROCEDURE bump(k NUMBER, r OUT NUMBER) IS "
               "BEGIN "
               "UPDATE t SET c = c + k WHERE id = k RETURNING c INTO r; END;'; EXECUTE IMMEDIATE 'BEGIN "
               "bump(3, :r); END;' USING OUT n; :R := n; END;"
            << "33";
        // USING supplies :1 and :2, and RETURNING INTO supplies :3. Row 1 becomes 10 + 5, so 15 is
        // followed by a row count of 1.
        QTest::newRow("execute immediate returning into")
            << "DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'UPDATE t SET c = c + :1 WHERE id = :2 RETURNING c "
               "INTO :3' USING 5, 1 RETURNING INTO n; :R := n || SQL%ROWCOUNT; END;"
            << "151";
        // In a dynamic block, placeholders are matched by name: :i and :io appear more than once
        // but take one USING argument each, in order of first appearance (:o, :i, :io). b becomes
        // 2 * 10 and c becomes 'x' followed by 2.
        QTest::newRow("execute immediate of a block with IN, OUT and IN OUT binds")
            << "DECLARE a NUMBER := 2; b NUMBER; c VARCHAR2(10) := 'x'; BEGIN EXECUTE IMMEDIATE 'BEGIN :o := "
               ":i * 10; :io := :io || :i; END;' USING OUT b, IN a, IN OUT c; :R := b || c; END;"
            << "20x2";
        // One ORA-06512 line comes from the inner block and the other from the block that executed
        // it.
        QTest::newRow("execute immediate of a failing block")
            << "BEGIN EXECUTE IMMEDIATE 'BEGIN RAISE NO_DATA_FOUND; END;'; END;"
            << "ORA-01403: no data found\nORA-06512: at line 1\nORA-06512: at line 1";
        // The columns count within the inner block's own text, where nosuch starts at 7. The
        // single ORA-06512 belongs to the outer block, as the inner one never ran.
        QTest::newRow("execute immediate of a block that does not compile")
            << "BEGIN EXECUTE IMMEDIATE 'BEGIN nosuch; END;'; END;"
            << "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'NOSUCH' must be declared\nORA-06550: "
               "line 1, column 7:\nPL/SQL: Statement ignored\nORA-06512: at line 1";
    }
    void returningInto() { checkBlocks(); }

    // FORALL over ranges, INDICES OF and VALUES OF; SAVE EXCEPTIONS; the bulk attributes.
    void forall_data()
    {
        blockColumns();
        // The bounds leave out index 9, and indexes 5 and 1 each update one row. In the UPDATE, c
        // means the column and not the variable. SQL%ROWCOUNT is 1 because the SELECT INTO ran
        // last, while SQL%BULK_ROWCOUNT(5) still answers for the FORALL.
        QTest::newRow("indices of a sparse collection")
            << "DECLARE TYPE nt IS TABLE OF NUMBER INDEX BY PLS_INTEGER; v nt; c NUMBER; BEGIN v(1) := 10; "
               "v(5) := 20; v(9) := 99; FORALL i IN INDICES OF v BETWEEN 1 AND 5 UPDATE t SET s = 'x' WHERE "
               "c "
               "= v(i); SELECT COUNT(*) INTO c FROM t WHERE s = 'x'; :R := c || SQL%ROWCOUNT || "
               "SQL%BULK_ROWCOUNT(5); END;"
            << "211";
        // i takes the elements of p, here 3 and then 1, and not its indexes -1 and 7.
        // SQL%BULK_ROWCOUNT is subscripted by those same values.
        QTest::newRow("values of an index collection")
            << "DECLARE TYPE nt IS TABLE OF NUMBER; TYPE ix IS TABLE OF PLS_INTEGER INDEX BY PLS_INTEGER; v "
               "nt := nt(1, 2, 3); p ix; BEGIN p(-1) := 3; p(7) := 1; FORALL i IN VALUES OF p DELETE FROM t "
               "WHERE id = v(i); :R := SQL%ROWCOUNT || SQL%BULK_ROWCOUNT(3) || SQL%BULK_ROWCOUNT(1); END;"
            << "211";
        // Each iteration sees the work of those before it. The first raises c in all three rows,
        // so 30 is already 31 when the third looks for it and matches nothing, which gives counts
        // of 3, 0 and 0.
        QTest::newRow("bulk rowcount per iteration")
            << "DECLARE TYPE nt IS TABLE OF NUMBER; v nt := nt(1, 5, 30); BEGIN FORALL i IN 1..v.COUNT "
               "UPDATE "
               "t SET c = c + 1 WHERE id >= v(i) OR c = v(i); :R := SQL%BULK_ROWCOUNT(1) || "
               "SQL%BULK_ROWCOUNT(2) || SQL%BULK_ROWCOUNT(3) || '/' || SQL%ROWCOUNT; END;"
            << "300/3";
        // Elements 2 and 4 are NULL and break the NOT NULL column, while 1 and 3 are kept.
        // ERROR_INDEX is the iteration number, and ERROR_CODE carries no minus sign, unlike
        // SQLCODE.
        QTest::newRow("save exceptions")
            << "DECLARE TYPE nt IS TABLE OF NUMBER; v nt := nt(1, NULL, 3, NULL); m VARCHAR2(200); c NUMBER; "
               "BEGIN FORALL i IN 1..v.COUNT SAVE EXCEPTIONS INSERT INTO u VALUES (i, v(i)); EXCEPTION WHEN "
               "OTHERS THEN m := SQLCODE || ' ' || SQL%BULK_EXCEPTIONS.COUNT; FOR j IN "
               "1..SQL%BULK_EXCEPTIONS.COUNT LOOP m := m || ' ' || SQL%BULK_EXCEPTIONS(j).ERROR_INDEX || ':' "
               "|| SQL%BULK_EXCEPTIONS(j).ERROR_CODE; END LOOP; SELECT COUNT(*) INTO c FROM u; :R := m || ' "
               "rows ' || c; END;"
            << "-24381 2 2:1400 4:1400 rows 2";
        // Iteration 1 has inserted its row, 2 fails and 3 never runs. The inner block handles the
        // error, so the statement goes on to count the row that stayed.
        QTest::newRow("without save exceptions the first failure stops it")
            << "DECLARE TYPE nt IS TABLE OF NUMBER; v nt := nt(1, NULL, 3); c NUMBER; BEGIN BEGIN FORALL i "
               "IN "
               "1..v.COUNT INSERT INTO u VALUES (i, v(i)); EXCEPTION WHEN OTHERS THEN NULL; END; SELECT "
               "COUNT(*) INTO c FROM u; :R := c; END;"
            << "1";
        // Thirty characters do not fit s, a VARCHAR2(20), so iteration 3 fails after two
        // iterations of three rows each. The attributes are read into m before the SELECT, which
        // would replace SQL%ROWCOUNT. MIN(s) shows both outcomes at once: 'a' would mean that
        // earlier work was undone, and 'w' that iteration 4 had run.
        QTest::newRow("after a failure without save exceptions, the rows of the iterations before it")
            << "DECLARE TYPE nt IS TABLE OF VARCHAR2(40); v nt := nt('x', 'y', RPAD('z', 30, 'z'), 'w'); m "
               "VARCHAR2(100); BEGIN FORALL i IN 1..v.COUNT UPDATE t SET s = v(i); EXCEPTION WHEN OTHERS "
               "THEN "
               "m := SQL%ROWCOUNT || ' ' || SQL%BULK_ROWCOUNT(1) || SQL%BULK_ROWCOUNT(2) || ' ' || SQLCODE; "
               "SELECT m || ' ' || MIN(s) INTO m FROM t; :R := m; END;"
            << "6 33 -12899 y";
        // Even with a single failed iteration, the error raised is the collective one and not the
        // ORA-01400 behind it.
        QTest::newRow("unhandled ORA-24381")
            << "DECLARE TYPE nt IS TABLE OF NUMBER; v nt := nt(NULL); BEGIN FORALL i IN 1..1 SAVE EXCEPTIONS "
               "INSERT INTO u VALUES (i, v(i)); END;"
            << "ORA-24381: error(s) in array DML\nORA-06512: at line 1";
        // SQL%ROWCOUNT adds up the iterations, one row for each of the two ids.
        QTest::newRow("forall over execute immediate")
            << "DECLARE TYPE nt IS TABLE OF NUMBER; v nt := nt(1, 2); BEGIN FORALL i IN 1..2 EXECUTE "
               "IMMEDIATE 'UPDATE t SET c = 0 WHERE id = :1' USING v(i); :R := SQL%ROWCOUNT; END;"
            << "2";
    }
    void forall() { checkBlocks(); }

    // Constrained subtypes and the predefined ones; LONG into VARCHAR2.
    void subtypes_data()
    {
        blockColumns();
        // Takes the upper bound itself, to show that the range is inclusive.
        QTest::newRow("range subtype in range")
            << "DECLARE SUBTYPE d IS PLS_INTEGER RANGE 1..10; x d := 10; BEGIN :R := x; END;"
            << "10";
        // The sum 11 is a valid PLS_INTEGER; it is the assignment back to x that breaks the range.
        QTest::newRow("range subtype out of range")
            << "DECLARE SUBTYPE d IS PLS_INTEGER RANGE 1..10; x d := 1; BEGIN x := x + 10; END;"
            << "ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 1";
        // The constraint also holds for a formal parameter: p(5) passes, and p(12) fails although
        // the body does nothing.
        QTest::newRow("range subtype parameter")
            << "DECLARE SUBTYPE d IS PLS_INTEGER RANGE 0..9; PROCEDURE p(a d) IS BEGIN NULL; END; BEGIN "
               "p(5); p(12); END;"
            << "ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 1";
        // y was never given a value, so the assignment hands NULL to a type that refuses it.
        QTest::newRow("not null subtype")
            << "DECLARE SUBTYPE nn IS VARCHAR2(5) NOT NULL; x nn := 'a'; y VARCHAR2(5); BEGIN x := y; END;"
            << "ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 1";
        // POSITIVE starts at 1 and NATURAL at 0, so 0 and -1 are each one step too low. Each
        // assignment has a block of its own, so that the first exception does not skip the second.
        // The refused assignments leave p at 1 and n at 0.
        QTest::newRow("positive and natural")
            << "DECLARE p POSITIVE := 1; n NATURAL := 0; m VARCHAR2(100); BEGIN BEGIN p := p - 1; EXCEPTION "
               "WHEN VALUE_ERROR THEN m := 'p'; END; BEGIN n := -1; EXCEPTION WHEN VALUE_ERROR THEN m := m "
               "|| "
               "'n'; END; :R := m || p || n; END;"
            << "pn10";
        // a CHAR's length counts bytes unless it says CHAR (or is national): 'é' takes two of five
        QTest::newRow("CHAR of bytes padded to its bytes")
            << "DECLARE c CHAR(5) := 'é'; b CHAR(5 BYTE) := 'é'; BEGIN :R := LENGTH(c) || ':' || LENGTHB(c) "
               "|| "
               "':' || LENGTH(b); END;"
            << "4:5:4";
        // Here the padding goes by characters: 'é' and four blanks are five characters but six
        // bytes. The NCHAR(3) value likewise reaches three characters.
        QTest::newRow("CHAR of characters padded to its characters")
            << "DECLARE c CHAR(5 CHAR) := 'é'; n NCHAR(3) := 'é'; BEGIN :R := LENGTH(c) || ':' || LENGTHB(c) "
               "|| "
               "':' || LENGTH(n); END;"
            << "5:6:3";
        // the conversions to national text count two bytes a unit, as they do in SQL
        QTest::newRow("national conversions' bytes")
            << "DECLARE r ROWID := 'AAAAAAAAAAAAAAAAAA'; BEGIN :R := LENGTHB(ROWIDTONCHAR(r)) || ':' || "
               "LENGTHB(ROWIDTOCHAR(r)) || ':' || LENGTHB(RAWTONHEX(HEXTORAW('7D'))) || ':' || "
               "LENGTHB(RAWTOHEX(HEXTORAW('7D'))) || ':' || LENGTHB(TO_NCHAR('ab')); END;"
            << "36:18:4:2:4";
        // The block that names cc is dynamic because the table does not exist when the outer block
        // is compiled. v is 'é' and three blanks, four characters in five bytes, and the count of
        // 1 shows that both variables equal the stored values.
        QTest::newRow("a CHAR column's %TYPE holds what the column holds")
            << "DECLARE r VARCHAR2(20); BEGIN EXECUTE IMMEDIATE 'CREATE TABLE cc (c CHAR(5), n NCHAR(3))'; "
               "EXECUTE IMMEDIATE 'INSERT INTO cc VALUES (''é'', ''é'')'; EXECUTE IMMEDIATE 'DECLARE v "
               "cc.c%TYPE "
               ":= ''é''; w cc.n%TYPE := ''é''; k PLS_INTEGER; BEGIN SELECT COUNT(*) INTO k FROM cc WHERE c "
               "= v "
               "AND n = w; :x := LENGTH(v) || '':'' || LENGTH(w) || '':'' || k; END;' USING OUT r; :R := r; "
               "END;"
            << "4:3:1";
        // 2147483647 is the largest PLS_INTEGER. The addition itself overflows, so the error is a
        // numeric overflow and not the ORA-06502 of a broken range.
        QTest::newRow("PLS_INTEGER overflow") << "DECLARE x PLS_INTEGER := 2147483647; BEGIN x := x + 1; END;"
                                              << "ORA-01426: numeric overflow\nORA-06512: at line 1";
    }
    void subtypes() { checkBlocks(); }

    // Written out by hand because the long text is bound from C++ and two blocks read the same
    // row.
    void longIntoVarchar2()
    {
        auto s = newDatabase();
        run(*s, {"CREATE TABLE lt (id NUMBER, txt LONG)"});
        auto ins = s->prepare(QStringLiteral("INSERT INTO lt VALUES (1, :v)"));
        // 5000 characters lie between the two variable sizes used below, so the same value fits
        // one and not the other. Binds are numbered from 0.
        ins->bind(0, QString(5000, u'x'));
        ins->execute();
        QCOMPARE(runForR(*s, QStringLiteral("DECLARE v VARCHAR2(32767); BEGIN SELECT txt INTO v FROM lt; "
                                            ":R := LENGTH(v); END;")),
                 QStringLiteral("5000"));
        // The same fetch into 4000 characters has to fail with an error and not cut the text
        // short.
        QCOMPARE(
            runForR(*s, QStringLiteral("DECLARE v VARCHAR2(4000); BEGIN SELECT txt INTO v FROM lt; END;")),
            QStringLiteral("ORA-06502: PL/SQL: numeric or value error: character string buffer too "
                           "small\nORA-06512: at line 1"));
    }

    // What Oracle 11g's compiler refuses, refused before any of the block runs.
    void compileErrors_data()
    {
        blockColumns();
        // The assignment of 'ran' comes first so that a block which started to run would show it.
        // The first position is that of EXISTS, at column 23, and the second that of the IF
        // statement holding it, at column 20.
        QTest::newRow("EXISTS query in IF")
            << "BEGIN :R := 'ran'; IF EXISTS (SELECT 1 FROM t) THEN NULL; END IF; END;"
            << "ORA-06550: line 1, column 23:\nPLS-00405: subquery not allowed in this context\nORA-06550: "
               "line 1, column 20:\nPL/SQL: Statement ignored";
        // Column 30 is the opening parenthesis of the query, and column 25 is the x that begins
        // the assignment.
        QTest::newRow("scalar query assigned")
            << "DECLARE x NUMBER; BEGIN x := (SELECT MAX(c) FROM t); END;"
            << "ORA-06550: line 1, column 30:\nPLS-00405: subquery not allowed in this context\nORA-06550: "
               "line 1, column 25:\nPL/SQL: Statement ignored";
        // The error is placed at the IN operator, column 35, and not at the query after it.
        QTest::newRow("IN query")
            << "DECLARE x NUMBER := 1; BEGIN IF x IN (SELECT id FROM t) THEN NULL; END IF; END;"
            << "ORA-06550: line 1, column 35:\nPLS-00405: subquery not allowed in this context\nORA-06550: "
               "line 1, column 30:\nPL/SQL: Statement ignored";
    }
    void compileErrors() { checkBlocks(); }

    // GOTO to a label of the same statement list or of one around it.
    void gotoStatements_data()
    {
        blockColumns();
        // The jump passes over the statement that appends 'b'.
        QTest::newRow("forward in the same block")
            << "DECLARE s VARCHAR2(20) := 'a'; BEGIN GOTO skip; s := s || 'b'; <<skip>> s := s || 'c'; :R := "
               "s; END;"
            << "ac";
        // The label is reached again while i is below 5, so the body runs five times.
        QTest::newRow("backward, as a loop") << "DECLARE i NUMBER := 0; BEGIN <<again>> i := i + 1; IF i < 5 "
                                                "THEN GOTO again; END IF; :R := i; "
                                                "END;"
                                             << "5";
        // The jump leaves the inner block, the IF and the loop together once 3 has been appended.
        QTest::newRow("out of a loop and a nested block")
            << "DECLARE s VARCHAR2(20); BEGIN FOR i IN 1..10 LOOP BEGIN s := s || i; IF i = 3 THEN GOTO "
               "done; "
               "END IF; END; END LOOP; <<done>> :R := s; END;"
            << "123";
        // A handler may jump to a label of the enclosing block, past the statement that would
        // overwrite 'h'.
        QTest::newRow("out of an exception handler")
            << "DECLARE s VARCHAR2(20); BEGIN BEGIN RAISE NO_DATA_FOUND; EXCEPTION WHEN OTHERS THEN s := "
               "'h'; "
               "GOTO fin; END; s := 'not here'; <<fin>> :R := s; END;"
            << "h";
        // The label sits in the IF's own statement list, which does not enclose the GOTO. Both
        // positions point at the GOTO, not at the label.
        QTest::newRow("into an IF is refused")
            << "BEGIN GOTO inside; IF 1 = 1 THEN <<inside>> NULL; END IF; END;"
            << "ORA-06550: line 1, column 7:\nPLS-00375: illegal GOTO statement; this GOTO cannot branch to "
               "label 'INSIDE'\nORA-06550: line 1, column 7:\nPL/SQL: Statement ignored";
        // The block with the label surrounds the procedure in the text, but a GOTO cannot cross
        // the boundary of a subprogram.
        QTest::newRow("out of a subprogram is refused")
            << "DECLARE PROCEDURE p IS BEGIN GOTO outside; END; BEGIN p; <<outside>> NULL; END;"
            << "ORA-06550: line 1, column 30:\nPLS-00375: illegal GOTO statement; this GOTO cannot branch to "
               "label 'OUTSIDE'\nORA-06550: line 1, column 30:\nPL/SQL: Statement ignored";
    }
    void gotoStatements() { checkBlocks(); }

    // Records where SQL takes a row; BOOLEAN never reaches SQL.
    void recordsAndBooleansInSql_data()
    {
        blockColumns();
        // In SELECT c INTO c, the first c is the column and the second the variable. :R is then
        // read as well as written, joining the row count 1 and the value 90.
        QTest::newRow("insert values record")
            << "DECLARE r t%ROWTYPE; c NUMBER; BEGIN r.id := 9; r.c := 90; r.s := 'z'; INSERT INTO t VALUES "
               "r; "
               ":R := SQL%ROWCOUNT; SELECT c INTO c FROM t WHERE id = 9; :R := :R || c; END;"
            << "190";
        // r is loaded from row 3 and then changed, so row 2 becomes (5, 30, 'row') and row 3 stays
        // as it was. ORDER BY fixes the sequence, and the loop leaves a blank at the end of the
        // expected text.
        QTest::newRow("update set row")
            << "DECLARE r t%ROWTYPE; k NUMBER := 2; v VARCHAR2(50); BEGIN SELECT * INTO r FROM t WHERE id = "
               "3; "
               "r.id := 5; r.s := 'row'; UPDATE t SET ROW = r WHERE id = k; :R := SQL%ROWCOUNT; FOR x IN "
               "(SELECT * FROM t ORDER BY id) LOOP v := v || x.id || x.c || x.s || ' '; END LOOP; :R := :R "
               "|| "
               "' ' || v; END;"
            << "1 110a 330c 530row ";
        // n is mentioned twice and m once. Row 2 meets both tests on n and row 3 the one on m, so
        // two rows are counted.
        QTest::newRow("a name used twice is one bind") << "DECLARE n NUMBER := 2; m NUMBER := 30; BEGIN "
                                                          "SELECT COUNT(*) INTO :R FROM t WHERE id = n OR c "
                                                          "= n * 10 OR c = m; END;"
                                                       << "2";
        // Column 80 is the variable b inside VALUES, and column 47 the INSERT. The last line says
        // SQL Statement, as the statement refused is an SQL one.
        QTest::newRow("BOOLEAN variable in SQL")
            << "DECLARE b BOOLEAN := TRUE; BEGIN :R := 'ran'; INSERT INTO t (id, s) VALUES (8, b); END;"
            << "ORA-06550: line 1, column 80:\nPLS-00382: expression is of wrong type\nORA-06550: line 1, "
               "column 47:\nPL/SQL: SQL Statement ignored";
    }
    void recordsAndBooleansInSql() { checkBlocks(); }

    // CALL from SQL: procedures, functions INTO a bind, package members; Oracle's errors.
    void callStatement()
    {
        auto s = newDatabase();
        run(*s,
            {"CREATE OR REPLACE PROCEDURE setc(k NUMBER, v NUMBER) IS BEGIN UPDATE t SET c = v WHERE id = "
             "k; END;",
             "CREATE OR REPLACE FUNCTION twice(x NUMBER) RETURN NUMBER IS BEGIN RETURN x * 2; END;",
             "CREATE OR REPLACE PROCEDURE boom IS\nBEGIN\n  RAISE_APPLICATION_ERROR(-20001, 'boom');\nEND;",
             "CREATE OR REPLACE PACKAGE pk AS PROCEDURE p(o OUT VARCHAR2); END;",
             "CREATE OR REPLACE PACKAGE BODY pk AS PROCEDURE p(o OUT VARCHAR2) IS BEGIN o := 'pk'; END; "
             "END;"});
        // Row 1 started at 10, so reading 77 afterwards proves that the procedure ran with both
        // arguments in order.
        auto call = s->prepare(QStringLiteral("CALL setc(1, 77)"));
        call->execute();
        QCOMPARE(call->functionCode(), 170);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT c FROM t WHERE id = 1")), QStringLiteral("77"));

        // The INTO target is a placeholder like any other: it comes second in the text, gets a
        // null value first and holds the result after execute.
        auto f = s->prepare(QStringLiteral("CALL twice(:a) INTO :r"));
        f->bind(0, 21);
        f->bind(1, QVariant());
        f->execute();
        QCOMPARE(f->boundValue(1).toInt(), 42);

        // Covers a lower-case keyword and a name of three parts, schema, package and procedure,
        // with an OUT argument.
        auto out = s->prepare(QStringLiteral("call system.pk.p(:o)"));
        out->bind(0, QVariant());
        out->execute();
        QCOMPARE(out->boundValue(0).toString(), QStringLiteral("pk"));

        // Each entry pairs a statement with its full message. A missing routine, a call without
        // parentheses, a function without INTO and a procedure with INTO share one error, while a
        // wrong argument count has its own.
        const struct
        {
            const char *sql;
            const char *message;
        } errors[] = {
            {"CALL nosuch()", "ORA-06576: not a valid function or procedure name"},
            {"CALL setc", "ORA-06576: not a valid function or procedure name"},
            {"CALL twice(1)", "ORA-06576: not a valid function or procedure name"},
            {"CALL setc(1, 2) INTO :x", "ORA-06576: not a valid function or procedure name"},
            {"CALL setc(1)", "ORA-06553: PLS-306: wrong number or types of arguments in call to 'SETC'"},
            {"CALL boom()", "ORA-20001: boom\nORA-06512: at \"SYSTEM.BOOM\", line 3"},
        };
        for (const auto &e : errors) {
            QString message;
            // Both prepare and execute run inside the lambda, so the message is caught whichever
            // of them raises the error.
            errorCode(
                [&] {
                    auto st = s->prepare(QString::fromLatin1(e.sql));
                    // Of these statements, the one with INTO :x is alone in having a placeholder.
                    // Giving it a null value leaves the misuse of INTO as the thing to be refused.
                    for (int i = 0; i < st->parameterNames().size(); ++i)
                        st->bind(i, QVariant());
                    st->execute();
                },
                &message);
            // The statement is printed with the message it got, since a bare comparison in a loop
            // would not tell which entry failed.
            QVERIFY2(message == QString::fromLatin1(e.message),
                     qPrintable(QString::fromLatin1(e.sql) + u'\n' + message));
        }
        // a failing call undoes its own work only
        QCOMPARE(scalar(*s, QStringLiteral("SELECT c FROM t WHERE id = 1")), QStringLiteral("77"));
    }

    // quarnel-sql runs CALL as a statement of its own: the routine's output and its errors.
    void clientRunsCall()
    {
        // The test needs the client program, so it is skipped where the environment does not name
        // one.
        if (qEnvironmentVariableIsEmpty("QUARNEL_SQL"))
            QSKIP("QUARNEL_SQL is not set");
        // The procedure contains semicolons of its own, so a line with a slash ends it, while each
        // CALL ends at its semicolon. The second CALL lacks parentheses on purpose.
        const QByteArray script = "CREATE OR REPLACE PROCEDURE hello(n VARCHAR2) IS BEGIN "
                                  "DBMS_OUTPUT.PUT_LINE('hello ' || n); END;\n/\n"
                                  "SET SERVEROUTPUT ON\n"
                                  "CALL hello('call');\n"
                                  "CALL hello;\n";
        const CliResult r = runCli({QStringLiteral("system/manager@PLSLANGCLI")}, script);
        // The comparison is exact, so any further text on standard output fails the test. The
        // error output is checked by its beginning alone and may go on.
        QCOMPARE(r.out, QStringLiteral("hello call\n"));
        QVERIFY2(r.err.startsWith(QLatin1String("ORA-06576: not a valid function or procedure name\n")),
                 qPrintable(r.err));
    }

    // A package's types are the heading's: a unit naming one neither runs the package's
    // initialisation nor needs its body. A SERIALLY_REUSABLE package's state lasts one call of
    // the client: its variables start again and its cursors are closed at the next call.
    void packageTypesAndCallState_data()
    {
        stepColumns();
        // The heading holds all the types the later steps name, so it can be used with no body, a
        // good one or a broken one.
        const QString heading = QStringLiteral(
            "CREATE PACKAGE tp IS SUBTYPE t_plain IS VARCHAR2(5); TYPE t_rec IS RECORD (a NUMBER, b "
            "t_plain); TYPE t_tab IS TABLE OF t_plain; TYPE t_rows IS TABLE OF t%ROWTYPE; n NUMBER := 0; "
            "FUNCTION f RETURN NUMBER; END;");
        // The initialisation part leaves a row in u, which makes it visible from outside whether
        // the package has been initialised.
        const QString body = QStringLiteral(
            "CREATE PACKAGE BODY tp IS FUNCTION f RETURN NUMBER IS BEGIN n := n + 1; RETURN n; END; BEGIN "
            "INSERT INTO u VALUES (100, 1); END;");
        // The answer joins the rows in u, the text 'abc', two elements of c and the three rows of
        // t.
        const QString declaring = QStringLiteral(
            "DECLARE v tp.t_plain := 'abc'; r tp.t_rec; c tp.t_tab := tp.t_tab('x', 'y'); w tp.t_rows; "
            "k NUMBER; BEGIN SELECT * BULK COLLECT INTO w FROM t; r.b := v; SELECT COUNT(*) INTO k FROM u; "
            ":R := k || r.b || c.COUNT || w.COUNT; END;");
        // The declaring block runs before and after a call of tp.f. It reads 0 rows in u at first,
        // so naming the types initialised nothing, and 1 row once the function call has done so.
        QTest::newRow("naming a type runs nothing of the package")
            << QStringList{heading,  body, declaring, "BEGIN :R := tp.f; END;", "SELECT COUNT(*) FROM u",
                           declaring}
            << QStringList{"", "", "0abc23", "1", "1", "1abc23"};
        // No body is created here at all, yet the length of 5 is known and six characters are
        // refused.
        QTest::newRow("a heading's subtype keeps its constraint")
            << QStringList{heading, "DECLARE v tp.t_plain; BEGIN v := 'abcdef'; END;"}
            << QStringList{"", "ORA-06502: PL/SQL: numeric or value error: character string buffer too "
                               "small\nORA-06512: at line 1"};
        // Creating the broken body counts as a step without an answer. The procedure using just
        // the type still works, and the body's errors come up when tp.f is called.
        QTest::newRow("a type of a package whose body has errors")
            << QStringList{heading,
                           "CREATE PACKAGE BODY tp IS FUNCTION f RETURN NUMBER IS BEGIN RETURN nosuch; END; "
                           "END;",
                           "CREATE PROCEDURE pp(r OUT VARCHAR2) IS v system.tp.t_plain := 'ok'; BEGIN r := "
                           "v; "
                           "END;",
                           "BEGIN pp(:R); END;", "BEGIN :R := tp.f; END;"}
            << QStringList{"", "", "", "ok", "~ORA-04063: package body \"SYSTEM.TP\" has errors"};
        const QString serial = QStringLiteral(
            "CREATE PACKAGE sr IS PRAGMA SERIALLY_REUSABLE; n NUMBER := 0; CURSOR k IS SELECT id FROM t "
            "ORDER BY id; PROCEDURE bump; END;");
        const QString serialBody = QStringLiteral(
            "CREATE PACKAGE BODY sr IS PRAGMA SERIALLY_REUSABLE; PROCEDURE bump IS BEGIN n := n + 1; END; "
            "END;");
        // Within one call the bumps add up to 5, and the next call gives 5 again, not 10. The 7
        // assigned by a later call is gone in the one after it, which reads the initial 0.
        QTest::newRow("a SERIALLY_REUSABLE counter starts again at each call")
            << QStringList{serial,
                           serialBody,
                           "BEGIN FOR i IN 1 .. 5 LOOP sr.bump; END LOOP; :R := sr.n; END;",
                           "BEGIN FOR i IN 1 .. 5 LOOP sr.bump; END LOOP; :R := sr.n; END;",
                           "BEGIN sr.n := 7; END;",
                           "BEGIN :R := sr.n; END;"}
            << QStringList{"", "", "5", "5", "<no R>", "0"};
        // The first call leaves the cursor open. The second finds it closed, opens it without an
        // error and fetches id 1 again, not 2.
        QTest::newRow("a SERIALLY_REUSABLE cursor is closed at the call's end")
            << QStringList{serial, serialBody,
                           "DECLARE i NUMBER; BEGIN OPEN sr.k; FETCH sr.k INTO i; :R := i; END;",
                           "DECLARE i NUMBER; BEGIN :R := CASE WHEN sr.k%ISOPEN THEN 'open' ELSE 'closed' "
                           "END; OPEN sr.k; FETCH sr.k INTO i; :R := :R || i; END;"}
            << QStringList{"", "", "1", "closed1"};
        // The counterpart to the rows above: n goes on from 1 to 2 across two calls in the same
        // session.
        QTest::newRow("a package without the pragma keeps its state")
            << QStringList{heading, body, "BEGIN :R := tp.f; END;", "BEGIN :R := tp.f; END;"}
            << QStringList{"", "", "1", "2"};
    }
    // All steps of a row share one session, which is what lets package state carry over, or be
    // seen to start again, from step to step.
    void packageTypesAndCallState()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        checkSteps(*newDatabase(), steps, expected);
    }

    // An INVALID view is compiled again at its next use, from SQL and from PL/SQL.
    void invalidViewsAtTheirNextUse()
    {
        auto s = newDatabase();
        run(*s, {"CREATE TABLE base (a NUMBER)", "INSERT INTO base VALUES (5)", "COMMIT",
                 "CREATE VIEW v AS SELECT a FROM base", "DROP TABLE base"});
        // Reading the dictionary does not use the view itself, so the status can be checked
        // without causing a new compilation.
        QCOMPARE(scalar(*s, QStringLiteral("SELECT status FROM user_objects WHERE object_name = 'V'")),
                 QStringLiteral("INVALID"));
        QString message;
        errorCode([&] { scalar(*s, QStringLiteral("SELECT * FROM v")); }, &message);
        QCOMPARE(message, QStringLiteral("ORA-04063: view \"SYSTEM.V\" has errors"));
        // The block's message is searched and not compared whole, as the view's error may be
        // wrapped in lines of PL/SQL's own.
        const QString fromBlock =
            runForR(*s, QStringLiteral("DECLARE n NUMBER; BEGIN SELECT a INTO n FROM v; "
                                       ":R := n; END;"));
        QVERIFY2(fromBlock.contains(QLatin1String("ORA-04063: view \"SYSTEM.V\" has errors")),
                 qPrintable(fromBlock));
        // The table is back but nothing has touched the view yet. The block below is its next use,
        // and the new value 6 shows that it reads the new table.
        run(*s, {"CREATE TABLE base (a NUMBER)", "INSERT INTO base VALUES (6)", "COMMIT"});
        QCOMPARE(runForR(*s, QStringLiteral("DECLARE n NUMBER; BEGIN SELECT a INTO n FROM v; :R := n; END;")),
                 QStringLiteral("6"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT status FROM user_objects WHERE object_name = 'V'")),
                 QStringLiteral("VALID"));
        // A second round, this time with plain SQL as the first use after the table returns. The
        // value 7 cannot be mistaken for the 6 of the earlier table.
        run(*s, {"DROP TABLE base"});
        QCOMPARE(scalar(*s, QStringLiteral("SELECT status FROM user_objects WHERE object_name = 'V'")),
                 QStringLiteral("INVALID"));
        run(*s, {"CREATE TABLE base (a NUMBER)", "INSERT INTO base VALUES (7)", "COMMIT"});
        QCOMPARE(scalar(*s, QStringLiteral("SELECT a FROM v")), QStringLiteral("7"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT status FROM user_objects WHERE object_name = 'V'")),
                 QStringLiteral("VALID"));
    }
};

// The guiless main runs the tests without a GUI application. The .moc file has to be included at
// the end because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestEnginePlsqlRunLanguage2)
#include "tst_engine_plsql_run_language2.moc"
