// Running PL/SQL collections as 11g runs them: the types a package heading declares, used by
// code outside the package; schema-level TABLE OF and VARRAY types in PL/SQL; associative
// arrays keyed by a VARCHAR2 subtype (new keys' records and inner collections made whole);
// FORALL's RETURNING BULK COLLECT; the nested-table operators with their NULL rules; keys
// in order however they were given; and the bound on the memory collections hold.
// Each case is a block run over one fixture (a table, a package, schema types and two helper
// functions) and read back through an OUT bind (:R).

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

class TestEnginePlsqlCollections : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;
    std::shared_ptr<Session> newDatabase()
    {
        const QString sid = QStringLiteral("PLSCOLL%1").arg(++m_counter);
        auto s = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        run(*s,
            {"CREATE TABLE emp (id NUMBER PRIMARY KEY, name VARCHAR2(20), sal NUMBER)",
             "INSERT INTO emp VALUES (1, 'A', 100)", "INSERT INTO emp VALUES (2, 'B', 200)",
             "INSERT INTO emp VALUES (3, 'C', 300)", "COMMIT", "CREATE TYPE nums AS TABLE OF NUMBER",
             "CREATE TYPE names_va AS VARRAY(3) OF VARCHAR2(10)", "CREATE TYPE nums_of_nums AS TABLE OF nums",
             "CREATE OR REPLACE PACKAGE coll AS\n"
             "  SUBTYPE key_t IS VARCHAR2(10);\n"
             "  TYPE num_tab IS TABLE OF NUMBER;\n"
             "  TYPE name_arr IS TABLE OF VARCHAR2(20) INDEX BY PLS_INTEGER;\n"
             "  TYPE emp_tab IS TABLE OF emp%ROWTYPE;\n"
             "  TYPE emp_ix IS TABLE OF emp%ROWTYPE INDEX BY PLS_INTEGER;\n"
             "  TYPE small IS VARRAY(3) OF NUMBER;\n"
             "  TYPE by_name IS TABLE OF NUMBER INDEX BY key_t;\n"
             "  FUNCTION total(v num_tab) RETURN NUMBER;\n"
             "  PROCEDURE fill(v OUT name_arr);\n"
             "END coll;",
             "CREATE OR REPLACE PACKAGE BODY coll AS\n"
             "  FUNCTION total(v num_tab) RETURN NUMBER IS s NUMBER := 0;\n"
             "  BEGIN FOR i IN 1..v.COUNT LOOP s := s + v(i); END LOOP; RETURN s; END;\n"
             "  PROCEDURE fill(v OUT name_arr) IS\n"
             "  BEGIN SELECT name BULK COLLECT INTO v FROM emp ORDER BY id; END;\n"
             "END coll;",
             "CREATE FUNCTION row_count(v coll.emp_tab) RETURN NUMBER IS BEGIN RETURN v.COUNT; END;",
             "CREATE FUNCTION sum_list(v nums) RETURN NUMBER IS s NUMBER := 0;\n"
             "BEGIN FOR i IN 1..v.COUNT LOOP s := s + v(i); END LOOP; RETURN s; END;",
             "CREATE PROCEDURE two_names(n OUT names_va) IS BEGIN n := names_va('a', 'b'); END;",
             "CREATE PROCEDURE built(r OUT NUMBER) IS v nums := nums(5, 6); BEGIN v.EXTEND; v(3) := 7; "
             "r := v(2) + v(3); END;",
             // a nested table as text, in its order: (1,n,3); 'null' when atomically null
             "CREATE FUNCTION show(v nums) RETURN VARCHAR2 IS s VARCHAR2(400);\n"
             "BEGIN IF v IS NULL THEN RETURN 'null'; END IF;\n"
             "  FOR i IN 1..v.COUNT LOOP s := s || CASE WHEN i > 1 THEN ',' END || NVL(TO_CHAR(v(i)), 'n'); "
             "END LOOP;\n"
             "  RETURN '(' || s || ')'; END;",
             // a condition's three values as T, F or N
             "CREATE FUNCTION tv(b BOOLEAN) RETURN VARCHAR2 IS\n"
             "BEGIN RETURN CASE WHEN b THEN 'T' WHEN NOT b THEN 'F' ELSE 'N' END; END;"});
        return s;
    }
    void checkBlocks() { checkBlockAnswer(*newDatabase()); }

private slots:
    void initTestCase() { PasswordHash::setIterations(1000); }

    void fixtureCompiles()
    {
        auto s = newDatabase();
        QCOMPARE(rows(*s, "SELECT object_name || ' ' || object_type || ' ' || status FROM user_objects WHERE "
                          "status <> 'VALID' ORDER BY 1"),
                 QStringList{});
    }

    // Types of a package heading in code outside the package.
    void packageTypes_data()
    {
        blockColumns();
        QTest::newRow("associative array element assignment")
            << "DECLARE a coll.name_arr; BEGIN a(5) := 'x'; a(-1) := 'y'; :R := a.COUNT || a.FIRST || a(5); "
               "END;"
            << "2-1x";
        QTest::newRow("nested table constructor, EXTEND, passed to the package")
            << "DECLARE v coll.num_tab := coll.num_tab(1, 2); BEGIN v.EXTEND; v(3) := 3; :R := "
               "coll.total(v); "
               "END;"
            << "6";
        QTest::newRow("bulk collect into a nested table")
            << "DECLARE v coll.num_tab; BEGIN SELECT sal BULK COLLECT INTO v FROM emp ORDER BY id; "
               ":R := v.COUNT || v(3); END;"
            << "3300";
        QTest::newRow("bulk collect into %ROWTYPE elements")
            << "DECLARE v coll.emp_tab; BEGIN SELECT * BULK COLLECT INTO v FROM emp ORDER BY id; "
               "v(1).sal := 5; :R := v(2).name || v(3).sal || v(1).sal || row_count(v); END;"
            << "B30053";
        QTest::newRow("fetch bulk collect with a limit")
            << "DECLARE CURSOR c IS SELECT * FROM emp ORDER BY id; v coll.emp_ix; BEGIN OPEN c; "
               "FETCH c BULK COLLECT INTO v LIMIT 2; CLOSE c; :R := v.COUNT || v(2).name; END;"
            << "2B";
        QTest::newRow("field of a new %ROWTYPE element")
            << "DECLARE v coll.emp_ix; BEGIN v(7).name := 'Z'; :R := v(7).name || v.COUNT; END;"
            << "Z1";
        QTest::newRow("OUT parameter of the package's type")
            << "DECLARE a coll.name_arr; BEGIN coll.fill(a); :R := a.COUNT || a(1) || a(3); END;"
            << "3AC";
        QTest::newRow("varray beyond its limit")
            << "DECLARE v coll.small := coll.small(1, 2, 3); BEGIN v.EXTEND; END;"
            << "ORA-06532: Subscript outside of limit\nORA-06512: at line 1";
        QTest::newRow("uninitialised nested table")
            << "DECLARE v coll.num_tab; BEGIN v(1) := 1; END;"
            << "ORA-06531: Reference to uninitialized collection\nORA-06512: at line 1";
        QTest::newRow("a local variable of the type as a record's field")
            << "DECLARE TYPE holder IS RECORD (v coll.num_tab); h holder; BEGIN h.v := coll.num_tab(4); "
               "h.v.EXTEND; h.v(2) := 8; :R := h.v.COUNT || h.v(2); END;"
            << "28";
    }
    void packageTypes() { checkBlocks(); }

    // BULK COLLECT into a collection of records takes whole rows, also when a row has one column.
    void oneColumnRecords_data()
    {
        blockColumns();
        QTest::newRow("FETCH with a limit into TABLE OF cursor%ROWTYPE")
            << "DECLARE CURSOR c IS SELECT name FROM emp ORDER BY id; TYPE t IS TABLE OF c%ROWTYPE INDEX BY "
               "PLS_INTEGER; v t; n NUMBER := 0; a VARCHAR2(20); BEGIN OPEN c; LOOP FETCH c BULK COLLECT "
               "INTO v "
               "LIMIT 2; EXIT WHEN v.COUNT = 0; n := n + v.COUNT; a := a || v(v.LAST).name; END LOOP; CLOSE "
               "c; "
               ":R := a || n; END;"
            << "BC3";
        QTest::newRow("SELECT into a table of one-field records")
            << "DECLARE TYPE r IS RECORD (s NUMBER); TYPE t IS TABLE OF r; v t; BEGIN SELECT sal BULK "
               "COLLECT "
               "INTO v FROM emp ORDER BY id; :R := v.COUNT || v(3).s; END;"
            << "3300";
        QTest::newRow("RETURNING into a table of one-field records")
            << "DECLARE CURSOR c IS SELECT id FROM emp; TYPE t IS TABLE OF c%ROWTYPE; v t; BEGIN UPDATE emp "
               "SET sal = sal + 1 WHERE id > 1 RETURNING id BULK COLLECT INTO v; :R := v.COUNT || v(1).id "
               "|| v(2).id; ROLLBACK; END;"
            << "223";
        QTest::newRow("a scalar table still takes the one column")
            << "DECLARE TYPE t IS TABLE OF VARCHAR2(5); v t; BEGIN SELECT name BULK COLLECT INTO v FROM emp "
               "ORDER BY id; :R := v.COUNT || v(1); END;"
            << "3A";
    }
    void oneColumnRecords() { checkBlocks(); }

    // CREATE TYPE … AS TABLE OF / AS VARRAY(n) OF in PL/SQL.
    void schemaTypes_data()
    {
        blockColumns();
        QTest::newRow("constructor") << "DECLARE v nums := nums(1, 2, 3); BEGIN :R := v.COUNT || v(2); END;"
                                     << "32";
        QTest::newRow("empty constructor and EXTEND")
            << "DECLARE v nums := nums(); BEGIN v.EXTEND(2); v(2) := 7; :R := v.COUNT || NVL(TO_CHAR(v(1)), "
               "'n') || v(2); END;"
            << "2n7";
        QTest::newRow("qualified by its owner")
            << "DECLARE v system.nums := system.nums(4); BEGIN :R := v(1); END;"
            << "4";
        QTest::newRow("assigned in the body")
            << "DECLARE v nums; BEGIN v := nums(9, 8); :R := v.LAST || v(1); END;"
            << "29";
        QTest::newRow("varray LIMIT and COUNT")
            << "DECLARE v names_va := names_va('a'); BEGIN :R := v.LIMIT || v.COUNT || v(1); END;"
            << "31a";
        QTest::newRow("varray constructor beyond its limit")
            << "DECLARE v names_va; BEGIN v := names_va('a', 'b', 'c', 'd'); END;"
            << "ORA-06532: Subscript outside of limit\nORA-06512: at line 1";
        QTest::newRow("varray EXTEND beyond its limit")
            << "DECLARE v names_va := names_va('a', 'b', 'c'); BEGIN v.EXTEND; END;"
            << "ORA-06532: Subscript outside of limit\nORA-06512: at line 1";
        QTest::newRow("varray element too long")
            << "DECLARE v names_va := names_va('a'); BEGIN v(1) := 'abcdefghijk'; END;"
            << "ORA-06502: PL/SQL: numeric or value error: character string buffer too small\nORA-06512: at "
               "line 1";
        QTest::newRow("uninitialised")
            << "DECLARE v nums; BEGIN v.EXTEND; END;"
            << "ORA-06531: Reference to uninitialized collection\nORA-06512: at line 1";
        QTest::newRow("subscript beyond count") << "DECLARE v nums := nums(1); BEGIN :R := v(2); END;"
                                                << "ORA-06533: Subscript beyond count\nORA-06512: at line 1";
        QTest::newRow("bulk collect")
            << "DECLARE v nums; BEGIN SELECT sal BULK COLLECT INTO v FROM emp ORDER BY id; :R := v.COUNT || "
               "v(3); END;"
            << "3300";
        QTest::newRow("returning bulk collect")
            << "DECLARE v nums; w names_va; BEGIN UPDATE emp SET sal = sal + 1 WHERE id < 3 RETURNING sal, "
               "name BULK COLLECT INTO v, w; :R := v.COUNT || v(2) || w(2) || w.LIMIT; END;"
            << "2201B3";
        QTest::newRow("IN parameter of a stored function") << "BEGIN :R := sum_list(nums(1, 2, 3)); END;"
                                                           << "6";
        QTest::newRow("OUT parameter of a stored procedure")
            << "DECLARE n names_va; BEGIN two_names(n); :R := n.COUNT || n(2); END;"
            << "2b";
        QTest::newRow("constructor inside a stored procedure")
            << "DECLARE r NUMBER; BEGIN built(r); :R := r; END;"
            << "13";
        QTest::newRow("a table of tables")
            << "DECLARE v nums_of_nums := nums_of_nums(nums(1, 2), nums(3)); BEGIN :R := v(1)(2) || "
               "v(2).COUNT || v.COUNT; END;"
            << "212";
    }
    void schemaTypes() { checkBlocks(); }

    // The dictionary shows the types as 11g does; a stored unit naming them compiles VALID.
    void schemaTypesInTheDictionary()
    {
        auto s = newDatabase();
        QCOMPARE(rows(*s,
                      "SELECT type_name || ' ' || coll_type || ' ' || NVL(TO_CHAR(upper_bound), '-') || ' ' "
                      "|| elem_type_name FROM user_coll_types ORDER BY 1"),
                 (QStringList{"NAMES_VA VARYING ARRAY 3 VARCHAR2", "NUMS TABLE - NUMBER",
                              "NUMS_OF_NUMS TABLE - NUMS"}));
        QCOMPARE(scalar(*s, "SELECT status FROM user_objects WHERE object_name = 'BUILT'"),
                 QStringLiteral("VALID"));
    }

    // Associative arrays indexed by a VARCHAR2 subtype are keyed by strings.
    void stringKeys_data()
    {
        blockColumns();
        QTest::newRow("local subtype")
            << "DECLARE SUBTYPE key_t IS VARCHAR2(10); TYPE m IS TABLE OF NUMBER INDEX BY key_t; a m; BEGIN "
               "a('x') := 1; a('abc') := 2; :R := a.COUNT || a.FIRST || a('abc') || a.LAST; END;"
            << "2abc2x";
        QTest::newRow("numbers as keys sort as text")
            << "DECLARE SUBTYPE key_t IS VARCHAR2(10); TYPE m IS TABLE OF VARCHAR2(5) INDEX BY key_t; a m; "
               "BEGIN a(9) := 'nine'; a(10) := 'ten'; :R := a.FIRST || a(a.FIRST) || a.NEXT(a.FIRST); END;"
            << "10ten9";
        QTest::newRow("column %TYPE as the key")
            << "DECLARE TYPE m IS TABLE OF NUMBER INDEX BY emp.name%TYPE; a m; BEGIN FOR r IN (SELECT * "
               "FROM emp) LOOP a(r.name) := r.sal; END LOOP; :R := a('B') || a.LAST || a.PRIOR('B'); END;"
            << "200CA";
        QTest::newRow("package subtype and type")
            << "DECLARE TYPE m IS TABLE OF NUMBER INDEX BY coll.key_t; a m; b coll.by_name; BEGIN a('k') := "
               "1; "
               "b('zz') := 2; b('a') := 3; :R := a('k') || b.FIRST || b('zz'); END;"
            << "1a2";
        QTest::newRow("EXISTS and DELETE by key")
            << "DECLARE SUBTYPE key_t IS VARCHAR2(10); TYPE m IS TABLE OF NUMBER INDEX BY key_t; a m; BEGIN "
               "a('p') := 1; a('q') := 2; a.DELETE('p'); :R := a.COUNT || CASE WHEN a.EXISTS('p') THEN 'y' "
               "ELSE 'n' END || a.FIRST; END;"
            << "1nq";
        QTest::newRow("key longer than the subtype")
            << "DECLARE SUBTYPE key_t IS VARCHAR2(3); TYPE m IS TABLE OF NUMBER INDEX BY key_t; a m; BEGIN "
               "a('abcd') := 1; END;"
            << "ORA-06502: PL/SQL: numeric or value error: character string buffer too small\nORA-06512: at "
               "line 1";
        QTest::newRow("missing key")
            << "DECLARE SUBTYPE key_t IS VARCHAR2(10); TYPE m IS TABLE OF NUMBER INDEX BY key_t; a m; BEGIN "
               "a('x') := 1; :R := a('y'); END;"
            << "ORA-01403: no data found\nORA-06512: at line 1";
        QTest::newRow("a numeric subtype keeps number keys")
            << "DECLARE SUBTYPE ix IS PLS_INTEGER; TYPE m IS TABLE OF NUMBER INDEX BY ix; a m; BEGIN a(10) "
               ":= "
               "1; a(9) := 2; :R := a.FIRST; END;"
            << "9";
        // a new key's element is made whole, as for an integer key
        const QString records = QStringLiteral(
            "DECLARE TYPE rec IS RECORD (qty NUMBER, name VARCHAR2(10)); TYPE rt IS TABLE OF rec INDEX BY "
            "VARCHAR2(10); r rt; BEGIN ");
        QTest::newRow("a field of a new key's record")
            << QString(records +
                       "r('x').qty := 5; r('x').name := 'n'; r('y').qty := r('x').qty + 1; :R := r.COUNT || "
                       "r('x').qty || r('x').name || r('y').qty || NVL(r('y').name, '-'); END;")
            << "25n6-";
        QTest::newRow("a record's field read at a missing key")
            << QString(records + "r('x').qty := 5; :R := r('z').qty; END;")
            << "ORA-01403: no data found\nORA-06512: at line 1";
        QTest::newRow("an inner element of a new key")
            << "DECLARE TYPE inner IS TABLE OF NUMBER INDEX BY PLS_INTEGER; TYPE outer IS TABLE OF inner "
               "INDEX "
               "BY VARCHAR2(10); nn outer; BEGIN nn('p')(1) := 7; nn('p')(2) := 8; nn('q')(5) := 1; :R := "
               "nn.COUNT || nn('p').COUNT || nn('p')(1) || nn('q').FIRST; END;"
            << "2275";
        QTest::newRow("string keys two deep")
            << "DECLARE TYPE inner IS TABLE OF NUMBER INDEX BY VARCHAR2(5); TYPE outer IS TABLE OF inner "
               "INDEX "
               "BY VARCHAR2(5); m outer; BEGIN m('a')('b') := 3; m('a')('c') := 4; m('z')('b') := 5; :R := "
               "m.COUNT || m('a').COUNT || m('a').LAST || (m('a')('b') + m('z')('b')); END;"
            << "22c8";
        QTest::newRow("a nested table of a new key is atomically null")
            << "DECLARE TYPE nt IS TABLE OF NUMBER; TYPE m IS TABLE OF nt INDEX BY VARCHAR2(5); a m; BEGIN "
               "a('k')(1) := 1; END;"
            << "ORA-06531: Reference to uninitialized collection\nORA-06512: at line 1";
    }
    void stringKeys() { checkBlocks(); }

    // A record's fields take their defaults wherever a record comes to be: a variable declared
    // without a value, a field that is a record, and an element a collection makes (a new key
    // of an associative array, EXTEND of a nested table or varray, a deleted place filled again).
    void recordDefaults_data()
    {
        blockColumns();
        const QString types = QStringLiteral(
            "DECLARE TYPE r_t IS RECORD (a NUMBER NOT NULL := 5, b VARCHAR2(10) DEFAULT 'x', c NUMBER); ");
        const QString show = QStringLiteral("%1.a || %1.b || NVL(TO_CHAR(%1.c), '-')");
        QTest::newRow("a record variable")
            << QString(types + "x r_t; BEGIN :R := " + show.arg(QStringLiteral("x")) + "; END;") << "5x-";
        QTest::newRow("a new element of an integer-keyed array")
            << QString(types +
                       "TYPE tab_t IS TABLE OF r_t INDEX BY PLS_INTEGER; t tab_t; BEGIN t(1).c := 1; "
                       "t(-3).b := 'y'; :R := " +
                       show.arg(QStringLiteral("t(1)")) + " || '/' || " + show.arg(QStringLiteral("t(-3)")) +
                       "; END;")
            << "5x1/5y-";
        QTest::newRow("a new element of a string-keyed array")
            << QString(types +
                       "TYPE tab_t IS TABLE OF r_t INDEX BY VARCHAR2(5); t tab_t; BEGIN t('k').c := 1; "
                       ":R := " +
                       show.arg(QStringLiteral("t('k')")) + "; END;")
            << "5x1";
        QTest::newRow("EXTEND of a nested table")
            << QString(types +
                       "TYPE nt_t IS TABLE OF r_t; nt nt_t := nt_t(); BEGIN nt.EXTEND(2); nt(1).c := 1; "
                       ":R := " +
                       show.arg(QStringLiteral("nt(1)")) + " || '/' || " + show.arg(QStringLiteral("nt(2)")) +
                       "; END;")
            << "5x1/5x-";
        QTest::newRow("EXTEND of a varray")
            << QString(types +
                       "TYPE va_t IS VARRAY(3) OF r_t; v va_t := va_t(); BEGIN v.EXTEND; v(1).b := 'z'; "
                       ":R := " +
                       show.arg(QStringLiteral("v(1)")) + "; END;")
            << "5z-";
        QTest::newRow("a deleted place of a nested table filled again")
            << QString(types +
                       "TYPE nt_t IS TABLE OF r_t; nt nt_t := nt_t(); BEGIN nt.EXTEND(2); nt(2).a := 7; "
                       "nt.DELETE(2); nt(2).c := 3; :R := " +
                       show.arg(QStringLiteral("nt(2)")) + "; END;")
            << "5x3";
        QTest::newRow("a record as a field, in a new element")
            << QString(types +
                       "TYPE o_t IS RECORD (i r_t, d NUMBER := 9); TYPE tab_t IS TABLE OF o_t INDEX BY "
                       "PLS_INTEGER; o o_t; t tab_t; BEGIN t(1).i.c := 2; :R := " +
                       show.arg(QStringLiteral("o.i")) + " || o.d || '/' || " +
                       show.arg(QStringLiteral("t(1).i")) + " || t(1).d; END;")
            << "5x-9/5x29";
        // a whole element assigned keeps the value given, not the defaults
        QTest::newRow("a whole element assigned")
            << QString(types +
                       "TYPE tab_t IS TABLE OF r_t INDEX BY PLS_INTEGER; t tab_t; x r_t; BEGIN x.a := 1; "
                       "x.b := NULL; t(4) := x; :R := " +
                       show.arg(QStringLiteral("t(4)")) + "; END;")
            << "1-";
        // %ROWTYPE does not take the columns' defaults
        QTest::newRow("a %ROWTYPE element has no defaults")
            << "DECLARE TYPE tab_t IS TABLE OF emp%ROWTYPE INDEX BY PLS_INTEGER; t tab_t; BEGIN t(1).id := "
               "1; "
               ":R := NVL(t(1).name, '-') || NVL(TO_CHAR(t(1).sal), '-'); END;"
            << "--";
    }
    void recordDefaults() { checkBlocks(); }

    // FORALL … RETURNING … BULK COLLECT INTO takes the rows of every round, in order; a round
    // that changes no row adds none, and what the collections held before is gone.
    void forallReturning_data()
    {
        blockColumns();
        const QString ids = QStringLiteral("DECLARE TYPE nt IS TABLE OF NUMBER; ids nt := nt(%1); got nt := "
                                           "nt(7, 7, 7, 7); s VARCHAR2(100); BEGIN ");
        const QString shown = QStringLiteral(
            " FOR k IN 1..got.COUNT LOOP s := s || got(k) || ','; END LOOP; :R := got.COUNT || ':' || s || "
            "SQL%ROWCOUNT; END;");
        QTest::newRow("DELETE")
            << QString(ids.arg("1, 3") +
                       "FORALL i IN 1..2 DELETE FROM emp WHERE id = ids(i) RETURNING sal BULK "
                       "COLLECT INTO got;" +
                       shown)
            << "2:100,300,2";
        QTest::newRow("a round without rows adds none")
            << QString(ids.arg("3, 9, 1") +
                       "FORALL i IN 1..3 DELETE FROM emp WHERE id = ids(i) RETURNING sal BULK "
                       "COLLECT INTO got;" +
                       shown)
            << "2:300,100,2";
        QTest::newRow("UPDATE of several rows a round")
            << QString(ids.arg("2, 3") +
                       "FORALL i IN 1..2 UPDATE emp SET sal = sal + 1 WHERE id >= ids(i) RETURNING "
                       "sal BULK COLLECT INTO got;" +
                       shown)
            << "3:201,301,302,3";
        QTest::newRow("INSERT") << QString(
                                       ids.arg("4, 5") +
                                       "FORALL i IN 1..2 INSERT INTO emp VALUES (ids(i), 'N', ids(i) * 10) "
                                       "RETURNING sal BULK COLLECT INTO got;" +
                                       shown)
                                << "2:40,50,2";
        QTest::newRow("INDICES OF a sparse collection")
            << QString(ids.arg("1, 2, 3") +
                       "ids.DELETE(2); FORALL i IN INDICES OF ids DELETE FROM emp WHERE id = "
                       "ids(i) RETURNING sal BULK COLLECT INTO got;" +
                       shown)
            << "2:100,300,2";
        QTest::newRow("dynamic DELETE")
            << QString(ids.arg("3, 1") +
                       "FORALL i IN 1..2 EXECUTE IMMEDIATE 'DELETE FROM emp WHERE id = :1 RETURNING "
                       "sal INTO :2' USING ids(i) RETURNING BULK COLLECT INTO got;" +
                       shown)
            << "2:300,100,2";
        QTest::newRow("SAVE EXCEPTIONS keeps the rows of the rounds that worked")
            << "DECLARE TYPE nt IS TABLE OF NUMBER; TYPE vt IS TABLE OF VARCHAR2(40); v vt := vt('x', "
               "RPAD('y', 30, 'y'), 'z'); got nt; BEGIN FORALL i IN 1..3 SAVE EXCEPTIONS UPDATE emp SET name "
               "= v(i) WHERE id = i RETURNING id BULK COLLECT INTO got; EXCEPTION WHEN OTHERS THEN :R := "
               "SQLCODE || ':' || got.COUNT || ':' || got(1) || got(2) || ':' || "
               "SQL%BULK_EXCEPTIONS(1).ERROR_INDEX; END;"
            << "-24381:2:13:2";
        // a record's field as the bind, in the statement and in its RETURNING queries
        const QString records = QStringLiteral(
            "DECLARE TYPE et IS TABLE OF emp%ROWTYPE; rs et; got et; n NUMBER; BEGIN SELECT * BULK COLLECT "
            "INTO rs FROM emp ORDER BY id DESC; ");
        QTest::newRow("a record's field as the bind")
            << QString(records +
                       "FORALL i IN 1..2 DELETE FROM emp WHERE id = rs(i).id RETURNING id, name, sal BULK "
                       "COLLECT INTO got; :R := got.COUNT || got(1).name || got(2).sal; END;")
            << "2C200";
        QTest::newRow("a record's field as the bind, UPDATE")
            << QString(records +
                       "FORALL i IN 2..3 UPDATE emp SET sal = -sal WHERE id = rs(i).id AND name = "
                       "rs(i).name RETURNING id, name, sal BULK COLLECT INTO got; :R := got.COUNT || "
                       "got(1).sal || got(2).sal; END;")
            << "2-200-100";
        QTest::newRow("a record's field as the bind, one row")
            << QString(records +
                       "DELETE FROM emp WHERE id = rs(3).id RETURNING sal INTO n; :R := n || SQL%ROWCOUNT; "
                       "END;")
            << "1001";
    }
    void forallReturning() { checkBlocks(); }

    // MULTISET UNION, INTERSECT and EXCEPT, ALL by default or DISTINCT, and SET.
    void multisetOperators_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("union") << "nums(1, 2, 2) MULTISET UNION nums(2, 3)"
                               << "(1,2,2,2,3)";
        QTest::newRow("union all") << "nums(1, 2) MULTISET UNION ALL nums(2)"
                                   << "(1,2,2)";
        QTest::newRow("union distinct") << "nums(1, 2, 2) MULTISET UNION DISTINCT nums(3, 2, 1)"
                                        << "(1,2,3)";
        QTest::newRow("intersect") << "nums(1, 2, 2, 3) MULTISET INTERSECT nums(2, 2, 2, 4)"
                                   << "(2,2)";
        QTest::newRow("intersect distinct") << "nums(1, 2, 2, 3) MULTISET INTERSECT DISTINCT nums(2, 2, 3)"
                                            << "(2,3)";
        QTest::newRow("except") << "nums(1, 2, 2, 3) MULTISET EXCEPT nums(2)"
                                << "(1,2,3)";
        QTest::newRow("except all") << "nums(2, 2, 2) MULTISET EXCEPT ALL nums(2, 2)"
                                    << "(2)";
        QTest::newRow("except distinct") << "nums(1, 2, 2, 3) MULTISET EXCEPT DISTINCT nums(2)"
                                         << "(1,3)";
        QTest::newRow("except leaves an empty table") << "nums(1) MULTISET EXCEPT nums(1)"
                                                      << "()";
        QTest::newRow("nulls are alike in distinct") << "nums(1, NULL) MULTISET UNION DISTINCT nums(NULL, 1)"
                                                     << "(1,n)";
        QTest::newRow("a null operand gives null") << "nums(1) MULTISET UNION u"
                                                   << "null";
        QTest::newRow("null on the left") << "u MULTISET INTERSECT nums(1)"
                                          << "null";
        QTest::newRow("chained left to right") << "nums(1, 2) MULTISET UNION nums(3) MULTISET EXCEPT nums(1)"
                                               << "(2,3)";
        // the PL/SQL reference's own nested tables
        QTest::newRow("nt1 union nt4") << "nums(1, 2, 3) MULTISET UNION nums(1, 2, 4)"
                                       << "(1,2,3,1,2,4)";
        QTest::newRow("nt1 union distinct nt3") << "nums(1, 2, 3) MULTISET UNION DISTINCT nums(2, 3, 1, 3)"
                                                << "(1,2,3)";
        QTest::newRow("nt2 intersect nt3") << "nums(3, 2, 1) MULTISET INTERSECT nums(2, 3, 1, 3)"
                                           << "(3,2,1)";
        QTest::newRow("nt3 except nt2") << "nums(2, 3, 1, 3) MULTISET EXCEPT nums(3, 2, 1)"
                                        << "(3)";
        QTest::newRow("nt3 except distinct nt2") << "nums(2, 3, 1, 3) MULTISET EXCEPT DISTINCT nums(3, 2, 1)"
                                                 << "()";
        QTest::newRow("SET of nt3") << "SET(nums(2, 3, 1, 3))"
                                    << "(2,3,1)";
        QTest::newRow("SET") << "SET(nums(3, 1, 3, NULL, NULL))"
                             << "(3,1,n)";
        QTest::newRow("SET of null") << "SET(u)"
                                     << "null";
    }
    void multisetOperators()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        auto s = newDatabase();
        QCOMPARE(runForR(*s, "DECLARE u nums; BEGIN :R := show(" + expression + "); END;"), expected);
    }

    // Multiset conditions and CARDINALITY, three-valued: T, F or N (NULL).
    void multisetConditions_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("expected");
        QTest::newRow("member") << "2 MEMBER OF nums(1, 2)"
                                << "T";
        QTest::newRow("member without OF") << "2 MEMBER nums(1, 2)"
                                           << "T";
        QTest::newRow("not a member") << "5 MEMBER OF nums(1, 2)"
                                      << "F";
        QTest::newRow("not member of") << "5 NOT MEMBER OF nums(1, 2)"
                                       << "T";
        QTest::newRow("not a member, a null element") << "5 MEMBER OF nums(1, NULL)"
                                                      << "N";
        QTest::newRow("a member, a null element") << "1 MEMBER OF nums(1, NULL)"
                                                  << "T";
        QTest::newRow("null member") << "NULL MEMBER OF nums(1)"
                                     << "N";
        QTest::newRow("member of an empty table") << "1 MEMBER OF nums()"
                                                  << "N";
        QTest::newRow("member of a null table") << "1 MEMBER OF u"
                                                << "N";
        QTest::newRow("member of a varray") << "'b' MEMBER OF names_va('a', 'b')"
                                            << "T";
        QTest::newRow("submultiset") << "nums(1, 2) SUBMULTISET OF nums(2, 1, 3)"
                                     << "T";
        QTest::newRow("submultiset counts repeats") << "nums(1, 1) SUBMULTISET OF nums(1, 2)"
                                                    << "F";
        QTest::newRow("not submultiset") << "nums(1, 1) NOT SUBMULTISET OF nums(1, 2)"
                                         << "T";
        QTest::newRow("empty is a submultiset") << "nums() SUBMULTISET nums(1)"
                                                << "T";
        QTest::newRow("submultiset of a null table") << "nums(1) SUBMULTISET OF u"
                                                     << "N";
        QTest::newRow("submultiset, a null element unmatched") << "nums(1, 5) SUBMULTISET OF nums(1, NULL)"
                                                               << "N";
        QTest::newRow("is a set") << "nums(1, 2) IS A SET"
                                  << "T";
        QTest::newRow("repeats are no set") << "nums(1, 2, 1) IS A SET"
                                            << "F";
        QTest::newRow("two nulls are no set") << "nums(NULL, NULL) IS A SET"
                                              << "F";
        QTest::newRow("empty is a set") << "nums() IS A SET"
                                        << "T";
        QTest::newRow("is not a set") << "nums(1, 1) IS NOT A SET"
                                      << "T";
        QTest::newRow("null is a set") << "u IS A SET"
                                       << "N";
        QTest::newRow("is empty") << "nums() IS EMPTY"
                                  << "T";
        QTest::newRow("a null element is not empty") << "nums(NULL) IS EMPTY"
                                                     << "F";
        QTest::newRow("is not empty") << "nums(NULL) IS NOT EMPTY"
                                      << "T";
        QTest::newRow("null is empty") << "u IS EMPTY"
                                       << "N";
        QTest::newRow("empty varray") << "names_va() IS EMPTY"
                                      << "T";
        QTest::newRow("equal in another order") << "nums(1, 2, 3) = nums(3, 2, 1)"
                                                << "T";
        QTest::newRow("equal counts repeats") << "nums(1, 2, 2) = nums(1, 1, 2)"
                                              << "F";
        QTest::newRow("equal, other sizes") << "nums(1, 2) = nums(1, 2, 2)"
                                            << "F";
        QTest::newRow("not equal") << "nums(1, 2) <> nums(2, 1)"
                                   << "F";
        QTest::newRow("not equal, != form") << "nums(1) != nums(2)"
                                            << "T";
        QTest::newRow("equal empty tables") << "nums() = nums()"
                                            << "T";
        QTest::newRow("equal with a null element") << "nums(1, NULL) = nums(NULL, 1)"
                                                   << "N";
        QTest::newRow("equal to a null table") << "u = nums()"
                                               << "N";
        QTest::newRow("not equal to a null table") << "nums() <> u"
                                                   << "N";
        QTest::newRow("in a list of tables") << "nums(1, 2, 3) IN (nums(1, 2, 4), nums(3, 2, 1))"
                                             << "T";
        QTest::newRow("not in a list of tables") << "nums(1, 2) NOT IN (nums(1), nums(2, 2))"
                                                 << "T";
    }
    void multisetConditions()
    {
        QFETCH(QString, condition);
        QFETCH(QString, expected);
        auto s = newDatabase();
        QCOMPARE(runForR(*s, "DECLARE u nums; BEGIN :R := tv(" + condition + "); END;"), expected);
    }

    // The multiset operators compare zoned timestamps as instants (one moment in two zones is one
    // element) and intervals by their length.
    void multisetOfZonedAndIntervals_data()
    {
        blockColumns();
        const QString zoned = QStringLiteral(
            "DECLARE TYPE tz_t IS TABLE OF TIMESTAMP WITH TIME ZONE; a tz_t := tz_t(TIMESTAMP '2020-01-01 "
            "09:00:00 +09:00', TIMESTAMP '2020-01-01 00:00:00 UTC'); b tz_t := tz_t(TIMESTAMP '2019-12-31 "
            "19:00:00 -05:00'); BEGIN :R := %1; END;");
        QTest::newRow("zoned: SET and IS A SET")
            << zoned.arg(QLatin1String("CARDINALITY(SET(a)) || CASE WHEN a IS A SET THEN 'T' ELSE 'F' END"))
            << "1F";
        QTest::newRow("zoned: INTERSECT and EXCEPT")
            << zoned.arg(
                   QLatin1String("CARDINALITY(a MULTISET INTERSECT b) || CARDINALITY(a MULTISET EXCEPT b)"))
            << "11";
        QTest::newRow("zoned: UNION DISTINCT, SUBMULTISET and =")
            << zoned.arg(QLatin1String(
                   "CARDINALITY(a MULTISET UNION DISTINCT b) || CASE WHEN b SUBMULTISET OF a THEN 'S' END || "
                   "CASE WHEN SET(a) = b THEN '=' END || CASE WHEN b(1) MEMBER OF a THEN 'M' END"))
            << "1S=M";
        const QString days = QStringLiteral(
            "DECLARE TYPE ds_t IS TABLE OF INTERVAL DAY TO SECOND; TYPE ym_t IS TABLE OF INTERVAL YEAR TO "
            "MONTH; a ds_t := ds_t(INTERVAL '1' DAY, INTERVAL '24' HOUR, INTERVAL '2' DAY); BEGIN :R := %1; "
            "END;");
        QTest::newRow("day to second: SET and IS A SET")
            << days.arg(QLatin1String("CARDINALITY(SET(a)) || CASE WHEN a IS A SET THEN 'T' ELSE 'F' END"))
            << "2F";
        QTest::newRow("day to second: EXCEPT")
            << days.arg(QLatin1String("CARDINALITY(a MULTISET EXCEPT ds_t(INTERVAL '48' HOUR, INTERVAL "
                                      "'1440' MINUTE(4)))"))
            << "1";
        QTest::newRow("year to month: = and SUBMULTISET")
            << days.arg(QLatin1String(
                   "CASE WHEN ym_t(INTERVAL '1' YEAR, INTERVAL '2' MONTH) = ym_t(INTERVAL '2' MONTH, "
                   "INTERVAL "
                   "'12' MONTH) THEN 'T' END || CASE WHEN ym_t(INTERVAL '1-0' YEAR TO MONTH) SUBMULTISET OF "
                   "ym_t(INTERVAL '12' MONTH) THEN 'S' END"))
            << "TS";
    }
    void multisetOfZonedAndIntervals() { checkBlocks(); }

    void cardinality_data()
    {
        blockColumns();
        QTest::newRow("counts null elements") << "BEGIN :R := CARDINALITY(nums(1, NULL, 3)); END;"
                                              << "3";
        QTest::newRow("empty") << "BEGIN :R := NVL(TO_CHAR(CARDINALITY(nums())), 'null'); END;"
                               << "null";
        QTest::newRow("every element deleted") << "DECLARE v nums := nums(1); BEGIN v.DELETE(1); :R := "
                                                  "NVL(TO_CHAR(CARDINALITY(v)), 'null'); END;"
                                               << "null";
        QTest::newRow("null table")
            << "DECLARE u nums; BEGIN :R := NVL(TO_CHAR(CARDINALITY(u)), 'null'); END;"
            << "null";
        QTest::newRow("after DELETE of an element")
            << "DECLARE v nums := nums(1, 2, 3); BEGIN v.DELETE(2); :R := CARDINALITY(v); END;"
            << "2";
        QTest::newRow("of a varray") << "BEGIN :R := CARDINALITY(names_va('a', 'b')); END;"
                                     << "2";
        QTest::newRow("local types")
            << "DECLARE TYPE nt IS TABLE OF VARCHAR2(5); a nt := nt('x', 'y'); b nt := nt('y'); c nt; BEGIN "
               "c := a MULTISET EXCEPT b; :R := CARDINALITY(c) || c(1) || CASE WHEN 'y' MEMBER OF a THEN 'T' "
               "END || CASE WHEN b SUBMULTISET OF a THEN 'S' END; END;"
            << "1xTS";
        QTest::newRow("a deleted element takes no part")
            << "DECLARE v nums := nums(1, 2, 3); BEGIN v.DELETE(2); :R := show(v MULTISET UNION nums(4)); "
               "END;"
            << "(1,3,4)";
    }
    void cardinality() { checkBlocks(); }

    // Elements in order whatever the keys: a run of neighbouring keys, keys far apart, keys
    // given downwards, holes left by DELETE, the NULLs EXTEND adds.
    void elementsInKeyOrder_data()
    {
        blockColumns();
        // the keys of a and their values, first to last, then back from the last
        const QString walk =
            " k := a.FIRST; WHILE k IS NOT NULL LOOP s := s || k || '=' || NVL(TO_CHAR(a(k)), 'n') || ' '; "
            "k := a.NEXT(k); END LOOP; k := a.LAST; WHILE k IS NOT NULL LOOP s := s || k; k := a.PRIOR(k); "
            "END LOOP; :R := a.COUNT || ': ' || s; END;";
        const QString ix = "DECLARE TYPE ix IS TABLE OF NUMBER INDEX BY PLS_INTEGER; a ix; k PLS_INTEGER; s "
                           "VARCHAR2(4000); BEGIN ";
        QTest::newRow("keys far apart") << ix + "a(5) := 1; a(2000000000) := 2; a(-7) := 3; a(6) := 4;" + walk
                                        << "4: -7=3 5=1 6=4 2000000000=2 200000000065-7";
        QTest::newRow("keys given downwards")
            << ix + "FOR i IN REVERSE 1..40 LOOP a(i * 3) := i; END LOOP; a.DELETE(4, 117);" + walk
            << "2: 3=1 120=40 1203";
        QTest::newRow("gaps inside the run")
            << ix + "a(1) := 1; a(10) := 10; a(4) := NULL; a(7) := 7; a.DELETE(7);" + walk
            << "3: 1=1 4=n 10=10 1041";
        QTest::newRow("both ends deleted") << ix +
                                                  "FOR i IN 1..6 LOOP a(i) := i; END LOOP; a.DELETE(1); "
                                                  "a.DELETE(5, 6); a.DELETE(3);" +
                                                  walk
                                           << "2: 2=2 4=4 42";
        QTest::newRow("emptied, then filled again")
            << ix + "a(1) := 1; a(1000000000) := 2; a.DELETE; a(8) := 8; a(9) := NULL;" + walk
            << "2: 8=8 9=n 98";
        QTest::newRow("all deleted one by one, then filled again")
            << ix + "a(1) := 1; a(1000000000) := 2; a.DELETE(1); a.DELETE(1000000000); a(3) := 3;" + walk
            << "1: 3=3 3";
        QTest::newRow("NEXT and PRIOR from keys not there")
            << ix + "a(10) := 1; a(20) := 2; :R := a.NEXT(-5) || a.NEXT(10) || a.NEXT(15) || "
                    "NVL(TO_CHAR(a.NEXT(20)), 'n') || a.PRIOR(100) || a.PRIOR(15) || "
                    "NVL(TO_CHAR(a.PRIOR(10)), "
                    "'n'); END;"
            << "102020n2010n";
        const QString nt = "DECLARE v nums := nums(); s VARCHAR2(4000); BEGIN ";
        QTest::newRow("EXTEND of a million NULLs")
            << nt + "v.EXTEND(1000000); v(500000) := 5; :R := v.COUNT || ' ' || v.FIRST || ' ' || v.LAST || "
                    "' ' || NVL(TO_CHAR(v(999999)), 'n') || ' ' || v(500000) || ' ' || CARDINALITY(v); END;"
            << "1000000 1 1000000 n 5 1000000";
        QTest::newRow("EXTEND copies an element")
            << nt + "v.EXTEND(2); v(2) := 9; v.EXTEND(3, 2); v.EXTEND(1, 1); :R := show(v); END;"
            << "(n,9,9,9,9,n)";
        QTest::newRow("EXTEND copying an element not there")
            << nt + "v.EXTEND(2); v.DELETE(2); v.EXTEND(1, 2); END;"
            << "ORA-06533: Subscript beyond count\nORA-06512: at line 1";
        QTest::newRow("TRIM of NULLs and values")
            << nt + "v.EXTEND(5); v(2) := 2; v(5) := 5; v.TRIM(3); v.EXTEND; :R := show(v); END;"
            << "(n,2,n)";
        QTest::newRow("a deleted place takes a value again")
            << nt + "v.EXTEND(4); v.DELETE(2, 3); v(3) := 3; :R := v.COUNT || show(v MULTISET UNION nums()) "
                    "|| v.NEXT(1); END;"
            << "3(n,3,n)3";
        QTest::newRow("a copy is apart from its original")
            << "DECLARE v nums := nums(1, NULL, 3); w nums; BEGIN w := v; w(2) := 2; w.EXTEND(2); v(1) := "
               "0; :R := show(v) || show(w); END;"
            << "(0,n,3)(1,2,3,n,n)";
        QTest::newRow("tables of tables")
            << "DECLARE t nums_of_nums := nums_of_nums(); BEGIN t.EXTEND(3); t(2) := nums(4, 5); "
               "t(2).EXTEND; "
               "t(2)(3) := 6; :R := show(t(1)) || show(t(2)) || show(t(3)); END;"
            << "null(4,5,6)null";
        QTest::newRow("records extended")
            << "DECLARE v coll.emp_tab := coll.emp_tab(); BEGIN v.EXTEND(3); v(2).name := 'x'; :R := v.COUNT "
               "|| v(2).name || NVL(v(3).name, 'n'); END;"
            << "3xn";
    }
    void elementsInKeyOrder() { checkBlocks(); }

    // PGA_AGGREGATE_LIMIT bounds what a session's collections hold: past it the statement fails
    // with ORA-04030, and what it held is given back, so the session goes on.
    void collectionMemoryBounded()
    {
        auto s = newDatabase();
        const QString limit = "SELECT value FROM v$parameter WHERE name = 'pga_aggregate_limit'";
        QCOMPARE(scalar(*s, limit), QStringLiteral("805306368"));
        // two hundred million NULLs would take more than the bound: refused before any is made
        const QString huge = "DECLARE v nums := nums(); BEGIN v.EXTEND(200000000); :R := v.COUNT; END;";
        QCOMPARE(runForR(*s, huge).section(u'\n', 0, 0),
                 QStringLiteral("ORA-04030: out of process memory when trying to allocate 1600000000 bytes "
                                "(koh-kghu call ,pmucalm coll)"));
        QCOMPARE(runForR(*s, "DECLARE v nums := nums(); BEGIN v.EXTEND(1000000); :R := v.COUNT; END;"),
                 QStringLiteral("1000000"));

        // 4 MB: room for 400,000 NULLs (a few bytes each), not for twice as many
        run(*s, {"ALTER SESSION SET pga_aggregate_limit = 4194304",
                 "CREATE PACKAGE keep AS v nums := nums(); END keep;"});
        QCOMPARE(scalar(*s, limit), QStringLiteral("4194304"));
        // values one by one until the bound: the handler sees the error and what was made
        const QString grow =
            "DECLARE TYPE t IS TABLE OF VARCHAR2(10); v t := t(); BEGIN FOR i IN 1..100000000 LOOP v.EXTEND; "
            "v(i) := 'x'; END LOOP; EXCEPTION WHEN OTHERS THEN :R := SQLCODE || ' ' || CASE WHEN v.COUNT > "
            "10000 THEN 'many' END; END;";
        for (int round = 0; round < 2; ++round)
            QCOMPARE(runForR(*s, grow), QStringLiteral("-4030 many"));
        const QString nulls = "DECLARE v nums := nums(); BEGIN v.EXTEND(400000); :R := v.COUNT; END;";
        QCOMPARE(runForR(*s, nulls), QStringLiteral("400000"));
        // a package's collection keeps its memory between calls
        QCOMPARE(runForR(*s, "BEGIN keep.v.EXTEND(400000); :R := keep.v.COUNT; END;"),
                 QStringLiteral("400000"));
        QCOMPARE(runForR(*s, nulls).left(9), QStringLiteral("ORA-04030"));
        QCOMPARE(runForR(*s, "BEGIN keep.v.DELETE; :R := keep.v.COUNT; END;"), QStringLiteral("0"));
        QCOMPARE(runForR(*s, nulls), QStringLiteral("400000"));

        QCOMPARE(
            errorCode([&] { s->execute(QStringLiteral("ALTER SESSION SET pga_aggregate_limit = 'lots'")); }),
            2017);
        run(*s, {"ALTER SESSION SET pga_aggregate_limit = 0"});
        QCOMPARE(scalar(*s, limit), QStringLiteral("0"));
    }

    // Parsing a statement holds its trees, some hundred times its text: a text whose trees would
    // pass PGA_AGGREGATE_LIMIT answers ORA-04030 before it is parsed and the session goes on;
    // without the bound the same texts run.
    void statementTextBounded()
    {
        auto s = newDatabase();
        QString query = QStringLiteral("SELECT COUNT(*) FROM dual WHERE 1 = 1");
        while (query.size() < 30000)
            query += QStringLiteral(" AND 1 = 1");
        QString block = QStringLiteral("DECLARE x NUMBER := 0; BEGIN\n");
        while (block.size() < 30000)
            block += QStringLiteral("x := x + 1;\n");
        block += QStringLiteral(":R := x; END;");
        run(*s, {"ALTER SESSION SET pga_aggregate_limit = 4194304"});
        QString message;
        QCOMPARE(errorCode([&] { scalar(*s, query); }, &message), 4030);
        QVERIFY2(
            message.startsWith(QStringLiteral("ORA-04030: out of process memory when trying to allocate ")),
            qPrintable(message));
        QCOMPARE(runForR(*s, block).left(10), QStringLiteral("ORA-04030:"));
        QCOMPARE(scalar(*s, "SELECT 'next' FROM dual"), QStringLiteral("next"));

        run(*s, {"ALTER SESSION SET pga_aggregate_limit = 0"});
        QCOMPARE(scalar(*s, query), QStringLiteral("1"));
        QCOMPARE(runForR(*s, block), QString::number((block.size() - 42) / 12));
    }

    // The text of elements counts against PGA_AGGREGATE_LIMIT as the elements do, and so does a
    // text being made (a CLOB doubled): past the bound ORA-04030, and the session goes on. Under
    // 8 MB here, a 32,767-character text taking 64 KB.
    void textMemoryBounded_data()
    {
        stepColumns();
        const QString bound = QStringLiteral("ALTER SESSION SET pga_aggregate_limit = 8388608");
        const auto outOfMemory = [](qint64 bytes) {
            return QStringLiteral(
                       "ORA-04030: out of process memory when trying to allocate %1 bytes (koh-kghu "
                       "call ,pmucalm coll)\nORA-06512: at line 1")
                .arg(bytes);
        };
        // a text doubled to 4,194,176 characters, counted twice: 16,776,704 bytes
        const QString doubled = outOfMemory(16776704);
        const QString element = outOfMemory(65534);
        const QString next = QStringLiteral("SELECT 'next' FROM dual");
        QTest::newRow("a CLOB doubled sixteen times")
            << QStringList{bound,
                           "DECLARE c CLOB := RPAD('x', 32767, 'x'); BEGIN FOR i IN 1 .. 16 LOOP c := c || "
                           "c; "
                           "END LOOP; :R := LENGTH(c); END;",
                           next}
            << QStringList{"", doubled, "next"};
        QTest::newRow("a CLOB doubled by a copy")
            << QStringList{bound,
                           "DECLARE c CLOB := RPAD('x', 32767, 'x'); d CLOB; BEGIN FOR i IN 1 .. 16 LOOP d "
                           ":= c; "
                           "c := d || c; END LOOP; :R := LENGTH(c); END;",
                           next}
            << QStringList{"", doubled, "next"};
        QTest::newRow("200,000 elements of 32,767 characters")
            << QStringList{bound,
                           "DECLARE TYPE t IS TABLE OF VARCHAR2(32767) INDEX BY PLS_INTEGER; a t; s "
                           "VARCHAR2(32767) := RPAD('x', 32767, 'x'); BEGIN FOR i IN 1 .. 200000 LOOP a(i) "
                           ":= s; "
                           "END LOOP; :R := a.COUNT; END;",
                           next}
            << QStringList{"", element, "next"};
        QTest::newRow("elements of a nested table filled by EXTEND")
            << QStringList{bound,
                           "DECLARE TYPE t IS TABLE OF VARCHAR2(32767); a t := t(RPAD('x', 32767, 'x')); "
                           "BEGIN "
                           "a.EXTEND(200000, 1); :R := a.COUNT; END;",
                           next}
            << QStringList{"", "ORA-04030", "next"};
        // an array indexed by strings counts its elements' texts and its keys' texts alike
        QTest::newRow("200,000 elements of 32,767 characters keyed by strings")
            << QStringList{bound,
                           "DECLARE TYPE t IS TABLE OF VARCHAR2(32767) INDEX BY VARCHAR2(20); a t; s "
                           "VARCHAR2(32767) := RPAD('x', 32767, 'x'); BEGIN FOR i IN 1 .. 200000 LOOP "
                           "a(TO_CHAR(i)) := s; END LOOP; :R := a.COUNT; END;",
                           next}
            << QStringList{"", element, "next"};
        QTest::newRow("200,000 NULL elements under keys of 32,767 characters")
            << QStringList{bound,
                           "DECLARE TYPE t IS TABLE OF NUMBER INDEX BY VARCHAR2(32767); a t; BEGIN FOR i IN "
                           "1 .. 200000 LOOP a(RPAD(TO_CHAR(i), 32767, 'k')) := NULL; END LOOP; :R := "
                           "a.COUNT; "
                           "END;",
                           next}
            << QStringList{"", "ORA-04030", "next"};
        QTest::newRow("string-keyed elements kept, copied and deleted")
            << QStringList{bound,
                           "CREATE PACKAGE keep AS TYPE t IS TABLE OF VARCHAR2(32767) INDEX BY VARCHAR2(10); "
                           "v t; END keep;",
                           "BEGIN FOR i IN 1 .. 80 LOOP keep.v(TO_CHAR(i)) := RPAD('x', 32767, 'x'); END "
                           "LOOP; "
                           ":R := keep.v.COUNT; END;",
                           // a copy of the array holds as much again
                           "DECLARE a keep.t; BEGIN a := keep.v; :R := a.COUNT; END;",
                           "BEGIN keep.v.DELETE('1', '9'); :R := keep.v.COUNT; END;",
                           "DECLARE a keep.t; BEGIN FOR i IN 1 .. 80 LOOP a(TO_CHAR(i)) := RPAD('y', 32767, "
                           "'y'); END LOOP; :R := a.COUNT; END;"}
            << QStringList{"", "", "80", "ORA-04030", "0", "80"};
        // an element given a new text gives back the old one's bytes
        QTest::newRow("one element given a text a thousand times")
            << QStringList{bound,
                           "DECLARE TYPE t IS TABLE OF VARCHAR2(32767) INDEX BY PLS_INTEGER; a t; BEGIN FOR "
                           "i IN "
                           "1 .. 1000 LOOP a(1) := RPAD('x', 32767, 'x'); END LOOP; :R := LENGTH(a(1)); END;"}
            << QStringList{"", "32767"};
        // a package's elements keep their text's bytes between calls, and give them back when deleted
        QTest::newRow("elements kept and deleted")
            << QStringList{bound,
                           "CREATE PACKAGE keep AS TYPE t IS TABLE OF VARCHAR2(32767) INDEX BY PLS_INTEGER; "
                           "v "
                           "t; END keep;",
                           "BEGIN FOR i IN 1 .. 80 LOOP keep.v(i) := RPAD('x', 32767, 'x'); END LOOP; :R := "
                           "keep.v.COUNT; END;",
                           "DECLARE TYPE t IS TABLE OF VARCHAR2(32767) INDEX BY PLS_INTEGER; a t; BEGIN FOR "
                           "i IN "
                           "1 .. 80 LOOP a(i) := RPAD('y', 32767, 'y'); END LOOP; :R := a.COUNT; END;",
                           "BEGIN keep.v.DELETE(1, 80); :R := keep.v.COUNT; END;",
                           "DECLARE TYPE t IS TABLE OF VARCHAR2(32767) INDEX BY PLS_INTEGER; a t; BEGIN FOR "
                           "i IN "
                           "1 .. 80 LOOP a(i) := RPAD('y', 32767, 'y'); END LOOP; :R := a.COUNT; END;"}
            << QStringList{"", "", "80", element, "0", "80"};
    }
    void textMemoryBounded()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        checkSteps(*newDatabase(), steps, expected);
    }
};

QTEST_GUILESS_MAIN(TestEnginePlsqlCollections)
#include "tst_engine_plsql_collections.moc"
