// The tester's relation of PL/SQL as everyday code writes it: records and %ROWTYPE/%TYPE,
// collections and their methods, BULK COLLECT with LIMIT, FORALL with SQL%BULK_ROWCOUNT and SAVE
// EXCEPTIONS, cursors with parameters, REF CURSORs, dynamic SQL with binds, subprograms (IN OUT,
// NOCOPY, defaults, named notation, overloading, recursion), packages with state, GOTO,
// exceptions and their propagation, and triggers. Each form has a second answer that runs other
// code: the same rows counted and summed by one plain query, the same computation written
// another way (FORALL against row by row), or the tester's own model of what the block does.
//
// Not among the forms, having no second answer here: autonomous transactions (the engine declares
// them unsupported, as it does RETURNING of a positioned UPDATE or DELETE), the debugger's stepping
// (it runs only under a debugging session) and the dictionary's description of arguments.
#include "Common.h"
#include "Tester.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace tester {

namespace {

// The order of these values carries meaning. Each one is the index of its row in ranges(), the
// values up to Attributes are the forms that need a table and a predicate, and within them those
// from ForallUpdate on write to that table. makeProcedural draws a form by number and
// evaluateProcedural turns it into a Plan, so a form that is moved or added has to keep all three
// in step.
enum Form
{
    CursorLoop,   // a cursor FOR loop over the rows, against COUNT/SUM in SQL
    CursorParams, // an explicit cursor with parameters, %ROWTYPE, %ROWCOUNT, %ISOPEN
    BulkLimit,    // FETCH ... BULK COLLECT ... LIMIT into a table of records
    BulkColumn,   // BULK COLLECT of one column into a table of %TYPE, DELETE, FIRST/NEXT, LAST/PRIOR
    RefCursor,    // SYS_REFCURSOR opened for dynamic SQL with a bind, or a strong REF CURSOR
    Dynamic,      // EXECUTE IMMEDIATE ... INTO ... USING against the same query written statically
    ForallUpdate, // FORALL over ROWIDs and over values, SQL%ROWCOUNT and SQL%BULK_ROWCOUNT
    CurrentOf,    // a FOR UPDATE cursor, UPDATE ... WHERE CURRENT OF
    DynamicDml,   // EXECUTE IMMEDIATE of an UPDATE ... RETURNING BULK COLLECT INTO, with a bind
    Attributes,   // a FOR loop over a query, OPEN FOR with %FOUND/%NOTFOUND, SQL%FOUND, FORALL ... VALUES OF
    ForallSave,   // FORALL ... SAVE EXCEPTIONS and the same inserts row by row, against a model
    Subprograms,  // local subprograms: defaults, named notation, overloading, IN OUT, NOCOPY
    Package,      // a package's state across calls, its initialization, overloading, $IF on its constant
    Goto,         // GOTO backwards and out of a loop
    Raising,      // exceptions through a subprogram, SQLCODE/SQLERRM, PRAGMA EXCEPTION_INIT
    Varray,       // VARRAY limits: EXTEND, EXTEND(n, i), TRIM(n), LIMIT, DELETE
    Records,      // records with defaults, nested records, tables of records keyed by number and text
    Triggers,     // row, statement and compound triggers, WHEN, :NEW/:OLD, INSERTING/DELETING
    Multisets,    // nested tables: MULTISET operators, SET, MEMBER OF, SUBMULTISET OF, =, IS A SET
    Utilities,    // DBMS_UTILITY's COMMA_TO_TABLE, TABLE_TO_COMMA, FORMAT_ERROR_STACK; DBMS_OUTPUT's lines
    OutputBuffer, // DBMS_OUTPUT.ENABLE's size at, below and past its bounds against the overflow it allows
    PackageCalls, // the SYS packages' calls by position and by their documented names, against their effect
    // The count of the forms, not a form. makeProcedural draws below it and evaluateProcedural
    // clamps to one less, so a new form belongs above it, together with a row in ranges() at the
    // same position.
    kForms
};

// The forms over a table's rows come first.
constexpr int kTableForms = Attributes + 1;

// The ranges of each form's drawn values.
const std::vector<std::pair<int, int>> &ranges(int form)
{
    // One row per Form, in the order of the enum, and one pair per drawn value, both bounds
    // allowed. makeProcedural draws a leaf for each pair, and evaluateProcedural rejects a check
    // whose count of values differs or whose value lies outside its pair. The builders index their
    // arrays and divide by these values without testing them again, so a widened range has to be
    // followed into the builder that reads it.
    static const std::vector<std::vector<std::pair<int, int>>> all = {
        {{0, 1}}, // CursorLoop: named cursor
        {{0, 6}}, // CursorParams: a limit
        {{1, 5}}, // BulkLimit: LIMIT
        {{0, 1}}, // BulkColumn: an index-by table
        {{0, 1}}, // RefCursor: strong
        {{0, 2}}, // Dynamic: the bound value
        {},       // ForallUpdate
        {},       // CurrentOf
        {{0, 2}}, // DynamicDml: the bound value
        {{1, 3}}, // Attributes: every how many ROWIDs VALUES OF names
        {{2, 6}, {1, 7}, {1, 5}, {0, 6}, {1, 5}, {0, 6}, {1, 5}, {0, 6}, {1, 5}, {0, 6}}, // ForallSave
        {{-5, 9}, {-5, 9}, {-5, 9}, {-9, 9}, {1, 5}, {0, 12}},                            // Subprograms
        {{-3, 9}, {-3, 9}, {-3, 9}, {1, 4}, {0, 1}},                                      // Package
        {{0, 5}, {0, 5}, {0, 6}},                                                         // Goto
        {{0, 5}, {0, 5}, {0, 999}},                                                       // Raising
        {{1, 5}, {0, 7}, {-3, 9}, {0, 3}, {0, 3}, {0, 3}},                                // Varray
        {{-9, 9}, {-9, 9}, {0, 6}},                                                       // Records
        {{-2, 5}, {-2, 5}, {-2, 5}, {0, 4}, {-2, 3}, {0, 4}, {0, 4}},                     // Triggers
        {{0, 4}, {0, 4}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}}, // Multisets
        {{1, 4}, {0, 5}, {0, 5}, {0, 5}, {0, 5}, {0, 999}},                                       // Utilities
        {{0, 13}, {0, 4}, {0, 2}, {0, 13}},                                        // OutputBuffer
        {{0, 1}, {-3, 9}, {0, 6}, {0, 2}, {0, 4}, {0, 5}, {0, 3}, {0, 1}, {0, 1}}, // PackageCalls
    };
    // The checked at() makes a form without a row throw std::out_of_range here instead of reading
    // past the end of the table.
    return all.at(std::size_t(form));
}

// What a form runs and the answer it must give.
struct Plan
{
    // Run in order before anything else of the plan. The first statement that fails ends the
    // check, after teardown has been run.
    QStringList setup;  // objects of the form's own, made before its blocks
    QStringList blocks; // run in turn; their :R joined by '|' is the engine's answer
    // One part per block, joined by '|' in the order of the blocks, because the engine's answers
    // are joined the same way before the two texts are compared. It is replaced outright when
    // second is set.
    QString expected;   // the model's answer, or
    QString second;     // a query whose one value is the second answer, which
    // Consulted only when second is set. It gets that query's value and returns the whole expected
    // text, so it can append parts that follow from the count or discard the value altogether. It
    // runs after the builder has returned, so it has to capture what it needs by value.
    std::function<QString(const QString &)> finish; // (when set) turns into the expected answer
    QString why;                                    // where the expected answer comes from, for a finding
    // Run in order on each way out once setup has begun, including after a setup that stopped
    // halfway. A drop may then name an object that was never made, and its failure is ignored.
    QStringList teardown;
    // When true, evaluateProcedural returns before setup, so nothing reaches the engine and there
    // is nothing to tear down.
    bool skip = false; // values the model leaves open (which of two errors a row meets first)
    // the shapes of the package calls' arguments the blocks write, beside the notation their
    // text shows (packageCallTags), as census tags
    QStringList census;
};

// Records a property of an argument's value, such as NULL, zero or a bound, that scanning the
// block's text for its notation would not reveal.
void tagCall(Plan &plan, const QString &call, const QString &shape)
{
    plan.census << censusTag(QStringLiteral("package-call"), call, shape);
}

// PL/SQL treats an empty text as NULL, so a block that assigns an empty result to :R answers NULL.
// A model that builds an empty string has to be turned into the same marker before the two are
// compared.
QString orNull(const QString &s)
{
    return s.isEmpty() ? kNull : s;
}

// The objects a form makes get a name of their own at each run, so that a package's state
// from an earlier run in the same session never meets a new body.
int nextSerial()
{
    // One counter for the whole process, shared by the forms that make objects. The first call
    // gives 1, and a number is not handed out twice, so two forms or two runs of one form get
    // different suffixes.
    static int serial = 0;
    return ++serial;
}

// ---- Forms over a table's rows: count, non-NULL count and a SUM or MAX of a measure of one column

struct Rows
{
    // The predicate is rendered text that refers to the table by the alias a. Queries built around
    // it therefore have to alias the table as a, and col is the bare column name to be prefixed as
    // the place requires.
    QString table, pred, col;
    Ty ty = Ty::Num;
    bool exact = false; // a SUM of the measure is exact in any order; otherwise its MAX is taken
    // Maps a value to a number that can be added or compared. A text gives its length, a date or
    // timestamp a whole number such as 20240131 for 31 January 2024 (its time of day is dropped),
    // and a number stands for itself. A NULL stays NULL in each case, which lets the SQL
    // aggregates and the PL/SQL accumulator skip the same rows.
    QString measure(const QString &x) const
    {
        switch (ty) {
        case Ty::Str:
            return QStringLiteral("LENGTH(%1)").arg(x);
        case Ty::Date:
        case Ty::Ts:
            return QStringLiteral("TO_NUMBER(TO_CHAR(%1, 'YYYYMMDD'))").arg(x);
        default:
            return x;
        }
    }
    // The variables that acc() updates and result() prints. The sum s has no initial value on
    // purpose: when no row has a non-NULL value it stays NULL and prints as nothing, as SUM and
    // MAX do over no values. Starting it at 0 would make "3:0:0" out of what the query gives as
    // "3:0:".
    QString decl() const { return QStringLiteral("c PLS_INTEGER := 0; nn PLS_INTEGER := 0; s NUMBER; "); }
    // The statements a block runs for one row, with x as the expression that holds the column's
    // value. For the values 3, NULL and 5 they leave c = 3 and nn = 2, and s = 8 as a sum or 5 as
    // a maximum. NVL and the test for NULL serve the first non-NULL value, because adding to a
    // NULL s or comparing with it would leave it NULL.
    QString acc(const QString &x) const
    {
        const QString m = measure(x);
        return QStringLiteral("c := c + 1; IF %1 IS NOT NULL THEN nn := nn + 1; %2 END IF; ")
            .arg(x, exact ? QStringLiteral("s := NVL(s, 0) + %1;").arg(m)
                          : QStringLiteral("IF s IS NULL OR %1 > s THEN s := %1; END IF;").arg(m));
    }
    // Left without a closing semicolon, so that a form can append further parts with || before it
    // ends the statement.
    QString result() const { return QStringLiteral(":R := c || ':' || nn || ':' || s"); }
    // The same three parts in the same order as result(), from one aggregate query. COUNT of the
    // column skips NULLs as nn does. The separators here and in result() have to stay equal, since
    // the two texts are compared character by character.
    QString query() const
    {
        return QStringLiteral("SELECT COUNT(*) || ':' || COUNT(a.%1) || ':' || %2(%3) FROM %4 a WHERE (%5)")
            .arg(col, exact ? QStringLiteral("SUM") : QStringLiteral("MAX"),
                 measure(QStringLiteral("a.") + col), table, pred);
    }
    QString rows() const { return QStringLiteral("SELECT a.* FROM %1 a WHERE (%2)").arg(table, pred); }
};

// Doubles the apostrophes so that a piece of SQL can stand inside a PL/SQL text literal: a = 'x'
// becomes a = ''x''. The forms that build dynamic SQL need it for the predicate, and Dynamic for
// the measure too.
QString quoted(const QString &sql)
{
    return QString(sql).replace(u'\'', QStringLiteral("''"));
}

// The first part of a "count:non-NULL count:measure" answer, so "9:7:40" gives 9. The finish
// functions derive their batches and row counts from it.
int countOf(const QString &answer)
{
    return answer.section(u':', 0, 0).toInt();
}

// Builds the plan of a form that reads a table's rows. The plain query is the second answer unless
// a case replaces it, and a case that prints more than the three common parts sets finish to
// extend the query's value in the same way. The values in p follow the form's row in ranges().
Plan tableForm(int form, const Rows &t, const std::vector<int> &p)
{
    Plan plan;
    plan.second = t.query();
    const QString because =
        QStringLiteral("the count, non-NULL count and %1 of the same rows by one plain query")
            .arg(t.exact ? QStringLiteral("sum") : QStringLiteral("maximum"));
    plan.why = because;
    switch (form) {
    case CursorLoop:
        // Both variants fill the same four places: the query, the declarations, the statements for
        // a row and the result. They are passed to a single arg() call, which replaces them in one
        // pass, so a predicate whose text holds something like %2 is not filled in again. Chained
        // calls would search the inserted predicate as well.
        plan.blocks << (p[0] ? QStringLiteral(
                                   "DECLARE CURSOR cr IS %1; %2BEGIN FOR rec IN cr LOOP %3END LOOP; %4; END;")
                             : QStringLiteral("DECLARE %2BEGIN FOR rec IN (%1) LOOP %3END LOOP; %4; END;"))
                           .arg(t.rows(), t.decl(), t.acc(QStringLiteral("rec.") + t.col), t.result());
        break;
    // The first opening passes a large limit and leaves tag to its default, and its rows feed the
    // common counts. The second gives both parameters by name in reversed order. Its %ROWCOUNT is
    // saved in k before CLOSE, because reading it from a closed cursor raises an error. The
    // variable tg is set only inside the loop, so it stays NULL when the second opening returns no
    // row.
    case CursorParams: {
        // opened a second time with a limit on ROWNUM: its %ROWCOUNT is the smaller of the two
        plan.blocks
            << QStringLiteral(
                   "DECLARE CURSOR cr(lim NUMBER, tag VARCHAR2 DEFAULT 'x') IS SELECT a.*, tag FZ_TAG FROM "
                   "%1 a WHERE (%2) AND ROWNUM <= lim; rec cr%ROWTYPE; v %1.%3%TYPE; k PLS_INTEGER; "
                   "tg VARCHAR2(10); %4BEGIN OPEN cr(1000000); LOOP FETCH cr INTO rec; EXIT WHEN "
                   "cr%NOTFOUND; "
                   "v := rec.%3; %5END LOOP; CLOSE cr; OPEN cr(tag => 'y', lim => %6); LOOP FETCH cr INTO "
                   "rec; "
                   "EXIT WHEN cr%NOTFOUND; tg := rec.FZ_TAG; END LOOP; k := cr%ROWCOUNT; IF cr%ISOPEN THEN "
                   "CLOSE cr; END IF; %7 || ':' || k || ':' || CASE WHEN cr%ISOPEN THEN 'open' ELSE 'closed' "
                   "END || tg; END;")
                   .arg(t.table, t.pred, t.col, t.decl(), t.acc(QStringLiteral("v")), QString::number(p[0]),
                        t.result());
        // Copied out of p because the lambda below runs after this function and its argument are
        // gone.
        const int lim = p[0];
        // Appends the second opening's row count, the cursor's state and the tag. With a limit of
        // 6, "9:7:40" becomes "9:7:40:6:closedy". With no rows or a limit of 0 the ending is
        // ":0:closed", since no row was fetched to carry the tag.
        plan.finish = [lim](const QString &a) -> QString {
            const int n = std::min(countOf(a), lim);
            return a + QStringLiteral(":%1:closed%2").arg(n).arg(n ? QStringLiteral("y") : QString());
        };
        plan.why =
            because + QStringLiteral("; the second opening's %ROWCOUNT is the smaller of that count and its "
                                     "limit, its rows carry the parameter given by name");
        break;
    }
    case BulkLimit: {
        // The value is used as the LIMIT of a fetch and as a divisor in finish, so it must not
        // fall below one.
        const int limit = std::max(1, p[0]);
        // The rows of a batch are handled before EXIT WHEN tests %NOTFOUND. A fetch that gets
        // fewer rows than LIMIT sets %NOTFOUND although it did bring rows, so testing first would
        // lose the last partial batch.
        plan.blocks << QStringLiteral(
                           "DECLARE CURSOR cr IS %1; TYPE tt IS TABLE OF cr%ROWTYPE; t tt; "
                           "batches PLS_INTEGER := 0; %2BEGIN OPEN cr; LOOP FETCH cr BULK COLLECT INTO t "
                           "LIMIT %3; batches := batches + 1; FOR i IN 1 .. t.COUNT LOOP %4END LOOP; "
                           "EXIT WHEN cr%NOTFOUND; END LOOP; CLOSE cr; %5 || ':' || batches; END;")
                           .arg(t.rows(), t.decl(), QString::number(limit),
                                t.acc(QStringLiteral("t(i).") + t.col), t.result());
        // The division rounds down and one batch is added. With a LIMIT of 3, 7 rows come as 3, 3
        // and 1, which is 7 / 3 + 1 = 3. With 6 rows it is also 3, because the third fetch comes
        // back empty and is what reveals the end. No rows at all still take one fetch.
        plan.finish = [limit](const QString &a) -> QString {
            return a + QStringLiteral(":%1").arg(countOf(a) / limit + 1);
        };
        plan.why =
            because + QStringLiteral("; the batches are the count over LIMIT, plus one that ends the cursor");
        break;
    }
    // The count c is reduced to the number of NULLs before each walk, and the walk adds the
    // non-NULL elements back. With 5 rows of which 2 are NULL it goes 5, 2, 5, 2, 5. NEXT and
    // PRIOR step over deleted elements, while a counting loop would fail on reading one. If the
    // two walks give different measures, or an element 0 exists, s becomes -1 and the comparison
    // fails.
    case BulkColumn:
        // NULLs deleted leave the non-NULL count; the walk back by PRIOR gives the same measure
        plan.blocks
            << QStringLiteral(
                   "DECLARE TYPE ct IS TABLE OF %1.%2%TYPE%3; t ct; i PLS_INTEGER; s2 NUMBER; %4BEGIN "
                   "SELECT a.%2 BULK COLLECT INTO t FROM %1 a WHERE (%5); c := t.COUNT; "
                   "FOR j IN 1 .. c LOOP IF t(j) IS NULL THEN t.DELETE(j); END IF; END LOOP; nn := t.COUNT; "
                   "c := c - nn; nn := 0; i := t.FIRST; WHILE i IS NOT NULL LOOP %6i := t.NEXT(i); END LOOP; "
                   "s2 := s; s := NULL; c := c - nn; nn := 0; i := t.LAST; WHILE i IS NOT NULL LOOP %6"
                   "i := t.PRIOR(i); END LOOP; IF t.EXISTS(0) OR (s2 <> s) THEN s := -1; END IF; %7; END;")
                   .arg(t.table, t.col, p[0] ? QStringLiteral(" INDEX BY PLS_INTEGER") : QString(), t.decl(),
                        t.pred, t.acc(QStringLiteral("t(i)")), t.result());
        plan.why =
            because + QStringLiteral(", walked by NEXT and again by PRIOR after the NULLs are deleted");
        break;
    case RefCursor:
        // The strong cursor fetches whole rows into a record of the table's type. The weak one is
        // opened from a text, so the predicate's apostrophes are doubled, and its rows are fetched
        // by a local procedure that gets the open cursor as a parameter. That procedure is
        // declared last because PL/SQL wants subprograms after the variables, and it updates c, nn
        // and s of the enclosing block.
        if (p[0])
            plan.blocks << QStringLiteral(
                               "DECLARE TYPE rct IS REF CURSOR RETURN %1%ROWTYPE; rc rct; rec %1%ROWTYPE; "
                               "%2BEGIN OPEN rc FOR SELECT * FROM %1 a WHERE (%3); LOOP FETCH rc INTO rec; "
                               "EXIT WHEN rc%NOTFOUND; %4END LOOP; CLOSE rc; %5; END;")
                               .arg(t.table, t.decl(), t.pred, t.acc(QStringLiteral("rec.") + t.col),
                                    t.result());
        else
            plan.blocks << QStringLiteral(
                               "DECLARE rc SYS_REFCURSOR; v %1.%2%TYPE; %3"
                               "PROCEDURE drain(x IN SYS_REFCURSOR) IS BEGIN LOOP FETCH x INTO v; "
                               "EXIT WHEN x%NOTFOUND; %4END LOOP; END; BEGIN OPEN rc FOR "
                               "'SELECT a.%2 FROM %1 a WHERE (%5) AND ROWNUM <= :lim' USING 1000000; "
                               "drain(rc); CLOSE rc; %6; END;")
                               .arg(t.table, t.col, t.decl(), t.acc(QStringLiteral("v")), quoted(t.pred),
                                    t.result());
        break;
    case Dynamic: {
        // For dates the measure contains a quoted format model, so it has to go through quoted()
        // like the predicate before it enters the text held in q.
        const QString m = t.measure(QStringLiteral("a.") + t.col);
        plan.blocks << QStringLiteral(
                           "DECLARE c PLS_INTEGER; nn PLS_INTEGER; s NUMBER; q VARCHAR2(32767) := "
                           "'SELECT COUNT(*), COUNT(a.%1), %2(%3) FROM %4 a WHERE (%5) AND :one = 1'; "
                           "BEGIN EXECUTE IMMEDIATE q INTO c, nn, s USING %6; %7; END;")
                           .arg(t.col, t.exact ? QStringLiteral("SUM") : QStringLiteral("MAX"), quoted(m),
                                t.table, quoted(t.pred), QString::number(p[0]), t.result());
        // An aggregate query returns one row even when its condition is false, so the INTO
        // succeeds with two zeros and a NULL. The value of the plain query is discarded here,
        // since it counts the rows without the bind.
        if (p[0] != 1)
            plan.finish = [](const QString &) -> QString { return QStringLiteral("0:0:"); };
        plan.why = p[0] == 1 ? QStringLiteral("the same query written as static SQL")
                             : QStringLiteral("the bind makes the condition false: no rows");
        break;
    }
    case ForallUpdate: {
        // every row of a value the rows under p hold is updated once per value
        const QString under = QStringLiteral("SELECT a.%1 FROM %2 a WHERE (%3)").arg(t.col, t.table, t.pred);
        // Two updates that set the column to itself, undone by the rollback to the savepoint. The
        // first goes by ROWID and gives the number of rows under the predicate. The second goes by
        // distinct value and also reaches rows outside the predicate that share a value. If three
        // rows hold 5, 5 and 8 and another row of the table holds 8, the answer is "3:2,2,:4".
        plan.blocks
            << QStringLiteral(
                   "DECLARE TYPE rt IS TABLE OF ROWID; TYPE vt IS TABLE OF %1.%2%TYPE; rids rt; vals vt; "
                   "r VARCHAR2(4000); BEGIN SAVEPOINT fz_forall; "
                   "SELECT a.ROWID BULK COLLECT INTO rids FROM %1 a WHERE (%3); "
                   "FORALL i IN 1 .. rids.COUNT UPDATE %1 a SET a.%2 = a.%2 WHERE a.ROWID = rids(i); "
                   "r := SQL%ROWCOUNT || ':'; SELECT DISTINCT a.%2 BULK COLLECT INTO vals FROM %1 a WHERE "
                   "(%3) "
                   "AND a.%2 IS NOT NULL ORDER BY 1; FORALL i IN INDICES OF vals UPDATE %1 a SET a.%2 = a.%2 "
                   "WHERE a.%2 = vals(i); FOR i IN 1 .. vals.COUNT LOOP r := r || SQL%BULK_ROWCOUNT(i) || "
                   "','; "
                   "END LOOP; r := r || ':' || SQL%ROWCOUNT; ROLLBACK TO fz_forall; :R := r; END;")
                   .arg(t.table, t.col, t.pred);
        // Replaces the common query, because this form counts the rows touched rather than
        // measuring the column. The inner GROUP BY gives one count per value, and LISTAGG orders
        // them by value, as the block does with ORDER BY 1. Without the same order on both sides
        // the lists of counts could differ while each count is right. NULL matches nothing in IN,
        // which fits the block's IS NOT NULL.
        plan.second = QStringLiteral(
                          "SELECT (SELECT COUNT(*) FROM %1 a WHERE (%2)) || ':' || (SELECT LISTAGG(n || ',', "
                          "'') WITHIN GROUP (ORDER BY v) FROM (SELECT x.%3 v, COUNT(*) n FROM %1 x WHERE "
                          "x.%3 IN (%4) GROUP BY x.%3)) || ':' || (SELECT COUNT(*) FROM %1 x WHERE x.%3 IN "
                          "(%4)) FROM DUAL")
                          .arg(t.table, t.pred, t.col, under);
        plan.why = QStringLiteral("the rows and the rows of each value counted by plain queries (GROUP BY)");
        break;
    }
    // A row is counted only when its positioned update reports exactly one row, so an update that
    // hits none or several leaves c below the expected count. The rollback to the savepoint undoes
    // the updates and not the PL/SQL variables, which is why the result can still be printed after
    // it.
    case CurrentOf:
        // each row the cursor locks updated through it and read back by its ROWID (RETURNING of a
        // positioned UPDATE is declared unsupported)
        plan.blocks
            << QStringLiteral(
                   "DECLARE CURSOR cr IS SELECT a.ROWID FZ_RID, a.%2 FROM %1 a WHERE (%3) FOR UPDATE; "
                   "v %1.%2%TYPE; %4BEGIN SAVEPOINT fz_current; FOR rec IN cr LOOP "
                   "UPDATE %1 SET %2 = %2 WHERE CURRENT OF cr; IF SQL%ROWCOUNT = 1 THEN "
                   "SELECT %2 INTO v FROM %1 WHERE ROWID = rec.FZ_RID; %5END IF; END LOOP; "
                   "ROLLBACK TO fz_current; %6; END;")
                   .arg(t.table, t.col, t.pred, t.decl(), t.acc(QStringLiteral("v")), t.result());
        break;
    // The bind for :one goes in by USING and the returned values come out through RETURNING BULK
    // COLLECT INTO. SQL%ROWCOUNT is kept in k right after the update, before another SQL statement
    // can replace it. If it differs from the number of returned values, c is overwritten with -k,
    // so the disagreement shows in the answer even when the returned values themselves are right.
    case DynamicDml:
        plan.blocks
            << QStringLiteral(
                   "DECLARE TYPE vt IS TABLE OF %1.%2%TYPE; t vt; k PLS_INTEGER; %3BEGIN "
                   "SAVEPOINT fz_dynamic; EXECUTE IMMEDIATE 'UPDATE %1 a SET a.%2 = a.%2 WHERE (%4) "
                   "AND :one = 1 RETURNING a.%2 INTO :r' USING %5 RETURNING BULK COLLECT INTO t; "
                   "k := SQL%ROWCOUNT; ROLLBACK TO fz_dynamic; FOR i IN 1 .. t.COUNT LOOP %6END LOOP; "
                   "IF k <> c THEN c := -k; END IF; %7; END;")
                   .arg(t.table, t.col, t.decl(), quoted(t.pred), QString::number(p[0]),
                        t.acc(QStringLiteral("t(i)")), t.result());
        // With a bound value of 0 or 2 the UPDATE matches no row. The collection stays empty, k
        // and c are both 0, and s is still NULL, which prints as "0:0:".
        if (p[0] != 1)
            plan.finish = [](const QString &) -> QString { return QStringLiteral("0:0:"); };
        plan.why = p[0] == 1 ? because + QStringLiteral(", as the UPDATE's RETURNING gives them")
                             : QStringLiteral("the bind makes the condition false: no rows");
        break;
    case Attributes: {
        // the rows counted by a FOR loop over the query, fetched through a REF CURSOR until %FOUND
        // turns, updated to themselves (SQL%FOUND, SQL%NOTFOUND) and, every k-th of them, by a
        // FORALL over VALUES OF an index-by table filled from the top down
        const int k = p[0];
        // Writes one text whose parts are separated by '/': the common counts, the attributes of
        // an explicit cursor and of a REF CURSOR before their first fetch, the outcome of the
        // fetch loop, the plain update, and FORALL over VALUES OF. The index table is filled at
        // 1000 - i, so its own order runs against the row numbers it holds. With k = 3 and 7 rows
        // it has 1 at 999, 4 at 996 and 7 at 993.
        plan.blocks
            << QStringLiteral(
                   "DECLARE TYPE rt IS TABLE OF ROWID INDEX BY PLS_INTEGER; TYPE it IS TABLE OF "
                   "PLS_INTEGER INDEX BY PLS_INTEGER; rids rt; idx it; rc SYS_REFCURSOR; v %1.%2%TYPE; "
                   "CURSOR ec IS SELECT a.%2 FROM %1 a WHERE (%3); "
                   "f PLS_INTEGER := 0; nf PLS_INTEGER := 0; r VARCHAR2(4000); %4BEGIN SAVEPOINT fz_attr; "
                   "FOR x IN (SELECT a.* FROM %1 a WHERE (%3)) LOOP %5END LOOP; r := c || ':' || nn || ':' "
                   "|| s; OPEN ec; r := r || '/' || CASE WHEN ec%FOUND IS NULL THEN 'n' END || CASE WHEN "
                   "ec%NOTFOUND IS NULL THEN 'n' END || ec%ROWCOUNT || CASE WHEN ec%ISOPEN THEN 'o' END; "
                   "CLOSE ec; OPEN rc FOR SELECT a.%2 FROM %1 a WHERE (%3); r := r || '/' || CASE WHEN "
                   "rc%FOUND IS NULL THEN 'n' END || CASE WHEN rc%NOTFOUND IS NULL THEN 'n' END || "
                   "rc%ROWCOUNT || CASE WHEN rc%ISOPEN THEN 'o' END; LOOP FETCH rc INTO v; IF rc%FOUND "
                   "THEN f := f + 1; END IF; IF rc%NOTFOUND THEN nf := nf + 1; END IF; EXIT WHEN NOT "
                   "rc%FOUND OR nf > 0; END LOOP; r := r || '/' || f || ':' || nf || ':' || rc%ROWCOUNT; "
                   "CLOSE rc; "
                   "UPDATE %1 a SET a.%2 = a.%2 WHERE (%3); r := r || '/' || CASE WHEN SQL%FOUND THEN 'F' "
                   "END || CASE WHEN SQL%NOTFOUND THEN 'N' END || SQL%ROWCOUNT; SELECT a.ROWID BULK "
                   "COLLECT INTO rids FROM %1 a WHERE (%3); FOR i IN 1 .. rids.COUNT LOOP IF MOD(i - 1, "
                   "%6) = 0 THEN idx(1000 - i) := i; END IF; END LOOP; IF idx.COUNT > 0 THEN FORALL i IN "
                   "VALUES OF idx UPDATE %1 a SET a.%2 = a.%2 WHERE a.ROWID = rids(i); r := r || '/' || "
                   "SQL%ROWCOUNT || CASE WHEN SQL%FOUND THEN 'F' END; END IF; ROLLBACK TO fz_attr; :R := r; "
                   "END;")
                   .arg(t.table, t.col, t.pred, t.decl(), t.acc(QStringLiteral("x.") + t.col),
                        QString::number(k));
        // Everything after the common part follows from the count n and the step k. For 7 rows and
        // k = 3 it appends "/nn0o/nn0o/7:1:7/F7/3F". The loop sees 7 rows found and one fetch that
        // finds none. For no rows the ending is "/nn0o/nn0o/0:1:0/N0".
        plan.finish = [k](const QString &counted) {
            const int n = countOf(counted);
            // between OPEN and the first FETCH: %FOUND and %NOTFOUND NULL, %ROWCOUNT 0, %ISOPEN
            QString r =
                counted + QStringLiteral("/nn0o/nn0o/%1:1:%1/%2%1")
                              .arg(QString::number(n), n > 0 ? QStringLiteral("F") : QStringLiteral("N"));
            // The block skips the last FORALL when the index table is empty, so this part exists
            // only with rows. The division rounds up, because the rows taken are the first and
            // every k-th after it: 7 rows with k = 3 give (7 + 2) / 3 = 3.
            if (n > 0)
                r += QStringLiteral("/%1F").arg((n + k - 1) / k);
            return r;
        };
        plan.why =
            QStringLiteral("the count, non-NULL count and measure of the same rows by one plain query, "
                           "and the cursor attributes and row counts that count gives (after OPEN and "
                           "before a FETCH: %FOUND and %NOTFOUND NULL, %ROWCOUNT 0)");
        break;
    }
    default:
        break;
    }
    return plan;
}

// ---- Forms the tester follows itself

Plan forallSave(const std::vector<int> &p)
{
    // a CHECK limit, then (key, value) pairs; a key met again or a value at the limit or beyond fails
    const int limit = p[0];
    // The values after the limit are read as pairs, the key at 1 + 2i and the value at 2 + 2i. Ten
    // drawn values give (10 - 1) / 2 = 4 pairs.
    const int n = int(p.size() - 1) / 2;
    const QString table = QStringLiteral("FZ_PF%1").arg(nextSerial());
    QStringList keys, values;
    std::set<int> kept;
    QString errors;
    int inserted = 0;
    Plan plan;
    for (int i = 0; i < n; ++i) {
        const int k = p[std::size_t(1 + 2 * i)], v = p[std::size_t(2 + 2 * i)];
        keys << QString::number(k);
        values << QString::number(v);
        // Only keys that were really inserted count as met. A row turned away for its value leaves
        // its key free, so a later row with the same key and a small enough value succeeds.
        const bool dup = kept.count(k) != 0, tooBig = v >= limit;
        if (dup && tooBig)
            plan.skip = true; // which of the two constraints fails first is not documented
        // Builds the list in the form both blocks print: a comma, the row's position from 1, a
        // slash and the error number without its sign. SQL%BULK_EXCEPTIONS gives positive codes,
        // and the row-by-row block negates SQLCODE to match.
        if (dup || tooBig)
            errors += QStringLiteral(",%1/%2").arg(i + 1).arg(dup ? 1 : 2290);
        else {
            kept.insert(k);
            ++inserted;
        }
    }
    plan.setup << QStringLiteral("CREATE TABLE %1 (K NUMBER PRIMARY KEY, V NUMBER CHECK (V < %2))")
                      .arg(table)
                      .arg(limit);
    // The common opening of the first two blocks. The savepoint is set before any insert and the
    // tail rolls back to it, so each block starts with an empty table and the second does not
    // collide with the keys of the first.
    const QString head =
        QStringLiteral(
            "DECLARE TYPE nt IS TABLE OF NUMBER; k nt := nt(%1); v nt := nt(%2); r VARCHAR2(4000); "
            "n PLS_INTEGER := 0; e VARCHAR2(4000); bulk_errors EXCEPTION; "
            "PRAGMA EXCEPTION_INIT(bulk_errors, -24381); BEGIN SAVEPOINT fz_save; ")
            .arg(keys.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    // The inner part leaves a summary of successes and errors in r, and this adds what the table
    // really holds. SUM over an empty table is NULL and prints as nothing, which the model matches
    // with an empty string.
    const QString tail = QStringLiteral("SELECT r || ':' || COUNT(*) || ':' || SUM(V) INTO r FROM %1; "
                                        "ROLLBACK TO fz_save; :R := r; END;")
                             .arg(table);
    // The inner block has its own handler, so the exception raised at the end of FORALL does not
    // stop the tail from running. Rows that succeeded stay in the table, and SQL%ROWCOUNT in the
    // handler counts just those.
    plan.blocks << head +
                       QStringLiteral(
                           "BEGIN FORALL i IN 1 .. k.COUNT SAVE EXCEPTIONS INSERT INTO %1 (K, V) VALUES "
                           "(k(i), v(i)); r := 'ok' || SQL%ROWCOUNT; EXCEPTION WHEN bulk_errors THEN "
                           "r := 'e' || SQL%ROWCOUNT; FOR j IN 1 .. SQL%BULK_EXCEPTIONS.COUNT LOOP "
                           "r := r || ',' || SQL%BULK_EXCEPTIONS(j).ERROR_INDEX || '/' || "
                           "SQL%BULK_EXCEPTIONS(j).ERROR_CODE; END LOOP; END; ")
                           .arg(table) +
                       tail;
    // The same inserts, each in a block of its own, so that one failing row does not end the loop.
    // The text e starts NULL and stays so when nothing fails, which decides between 'ok' and 'e'.
    plan.blocks
        << head +
               QStringLiteral(
                   "FOR i IN 1 .. k.COUNT LOOP BEGIN INSERT INTO %1 (K, V) VALUES (k(i), v(i)); "
                   "n := n + SQL%ROWCOUNT; EXCEPTION WHEN OTHERS THEN e := e || ',' || i || '/' || "
                   "-SQLCODE; END; END LOOP; r := CASE WHEN e IS NULL THEN 'ok' ELSE 'e' END || n || e; ")
                   .arg(table) +
               tail;
    int sum = 0;
    // Adds the values of the rows that went in. The search text has the comma in front and the
    // slash behind the position, so it can match only a position: error numbers in the list are
    // followed by a comma or the end, not by a slash.
    for (int i = 0; i < n; ++i)
        if (!errors.contains(QStringLiteral(",%1/").arg(i + 1)))
            sum += p[std::size_t(2 + 2 * i)];
    const QString one = QStringLiteral("%1%2%3:%4:%5")
                            .arg(errors.isEmpty() ? QStringLiteral("ok") : QStringLiteral("e"))
                            .arg(inserted)
                            .arg(errors)
                            .arg(inserted)
                            .arg(inserted ? QString::number(sum) : QString());
    // the keys as the indices of a sparse table, FORALL over those of them BETWEEN two of the keys:
    // both bounds are elements, and both are taken
    std::set<int> indices;
    // A key that occurs twice assigns the same element twice, so the sparse table holds each key
    // once, as the set does. This block inserts 0 as the value, which is below the smallest limit
    // that can be drawn, and distinct keys, so none of its inserts should fail.
    QString fill;
    for (int i = 0; i < n; ++i) {
        const int k = p[std::size_t(1 + 2 * i)];
        indices.insert(k);
        fill += QStringLiteral("a(%1) := %1; ").arg(k);
    }
    // Chooses two of the pairs by reusing the drawn values p[2] and p[4], and takes their keys as
    // the bounds. Their ranges start at 1, so the subtraction cannot go negative and the remainder
    // is a valid pair number. With four pairs, 3 picks pair 2 and 5 picks pair 0. Both bounds are
    // therefore indices that exist in the table.
    const int b1 = p[std::size_t(1 + 2 * ((p[2] - 1) % n))], b2 = p[std::size_t(1 + 2 * ((p[4] - 1) % n))];
    const int lo = std::min(b1, b2), hi = std::max(b1, b2);
    plan.blocks
        << QStringLiteral(
               "DECLARE TYPE it IS TABLE OF NUMBER INDEX BY PLS_INTEGER; a it; r VARCHAR2(4000); BEGIN "
               "SAVEPOINT fz_save; %1FORALL i IN INDICES OF a BETWEEN %2 AND %3 INSERT INTO %4 (K, V) "
               "VALUES (a(i), 0); r := SQL%ROWCOUNT || ':'; SELECT r || LISTAGG(K, ',') WITHIN GROUP "
               "(ORDER BY K) INTO r FROM %4; ROLLBACK TO fz_save; :R := r; END;")
               .arg(fill)
               .arg(lo)
               .arg(hi)
               .arg(table);
    // The set iterates in ascending order, which is the order LISTAGG is given by ORDER BY K.
    QStringList taken;
    for (int k : indices)
        if (k >= lo && k <= hi)
            taken << QString::number(k);
    // With a limit of 4 and the pairs (1,3), (2,5), (1,2) and (0,1), row 2 fails on its value and
    // row 3 on its key. Both insert blocks then answer "e2,2/2290,3/1:2:4": two rows in, the two
    // errors, two rows counted and a sum of 4. The bounds are 1 and 1 here, so the third block
    // answers "1:1".
    plan.expected = one + u'|' + one + u'|' + QString::number(taken.size()) + u':' + taken.join(u',');
    plan.why =
        QStringLiteral("the tester's model of the inserts (a key met again fails with ORA-00001, a value at "
                       "the CHECK's limit with ORA-02290), for FORALL SAVE EXCEPTIONS and row by row alike; "
                       "FORALL over INDICES OF ... BETWEEN takes the elements from the lower bound to the "
                       "upper, both included");
    plan.teardown << QStringLiteral("DROP TABLE %1").arg(table);
    return plan;
}

// One block calls a set of local subprograms, and the model computes each result in C++. The
// function f weighs its arguments by 100, 10 and 1, so the printed number tells which argument
// landed in which parameter. With a = 4 and the defaults 2 and 3, the calls give 423, 427, 413 and
// 423, and the overload for text gives "vs4".
Plan subprograms(const std::vector<int> &p)
{
    const int b0 = p[0], c0 = p[1], a = p[2], x0 = p[3], d = p[4], n = p[5];
    Plan plan;
    plan.blocks
        << QStringLiteral(
               "DECLARE r VARCHAR2(4000); "
               "FUNCTION f(a NUMBER, b NUMBER DEFAULT %1, c NUMBER DEFAULT %2) RETURN NUMBER IS BEGIN "
               "RETURN a * 100 + b * 10 + c; END; "
               "FUNCTION f(s VARCHAR2) RETURN VARCHAR2 IS BEGIN RETURN 'v' || s; END; "
               "PROCEDURE bump(x IN OUT NUMBER, step IN NUMBER := 1) IS BEGIN x := x + step; END; "
               "PROCEDURE twice(x IN OUT NOCOPY NUMBER) IS BEGIN bump(x); bump(step => 5, x => x); END; "
               "PROCEDURE split(a IN NUMBER, q OUT NUMBER, m OUT NUMBER) IS BEGIN q := TRUNC(a / %5); "
               "m := MOD(a, %5); END; "
               "FUNCTION fact(n PLS_INTEGER) RETURN NUMBER IS BEGIN IF n <= 1 THEN RETURN 1; END IF; "
               "RETURN n * fact(n - 1); END; "
               "x NUMBER := %4; q NUMBER; m NUMBER; BEGIN "
               "r := f(%3) || ',' || f(%3, c => 7) || ',' || f(b => 1, a => %3) || ',' || f(%3, 2, 3) || ',' "
               "|| f('s' || %3); twice(x); r := r || ',' || x; split(x, q, m); r := r || ',' || q || '/' || "
               "m; "
               "r := r || ',' || fact(%6); :R := r; END;")
               .arg(b0)
               .arg(c0)
               .arg(a)
               .arg(x0)
               .arg(d)
               .arg(n);
    // The procedure twice adds the default step of 1 and then a step of 5 given by name, both
    // through the same IN OUT variable.
    const int x = x0 + 6;
    // The loop leaves 1 for n = 0 and n = 1, as the recursive function does. The largest drawn n
    // is 12, whose factorial 479001600 is well within the type.
    long long fact = 1;
    for (int i = 2; i <= n; ++i)
        fact *= i;
    // C++ division rounds toward zero and its remainder takes the sign of the dividend, as TRUNC
    // and MOD do in the block. For x = -3 and d = 2 both sides give "-1/-1". The divisor's range
    // starts at 1, so it is not zero.
    plan.expected = QStringLiteral("%1,%2,%3,%4,vs%5,%6,%7/%8,%9")
                        .arg(a * 100 + b0 * 10 + c0)
                        .arg(a * 100 + b0 * 10 + 7)
                        .arg(a * 100 + 10 + c0)
                        .arg(a * 100 + 23)
                        .arg(a)
                        .arg(x)
                        .arg(x / d)
                        .arg(x % d)
                        .arg(fact);
    plan.why =
        QStringLiteral("the tester's model of the calls (defaults, named notation, the overload for text, "
                       "IN OUT through NOCOPY, OUT parameters, recursion)");
    return plan;
}

// Creates a package with a public counter n and a private text trail that gets a letter for each
// call, then uses it from two blocks. The second block expects the state the first one left, so
// both have to run in the same session and in this order. The trail shows which overload of add
// was taken: 'n' for a number, 's' for a text.
Plan package(const std::vector<int> &p)
{
    const int init = p[0], k1 = p[1], k2 = p[2], len = p[3];
    const bool flag = p[4] != 0;
    const QString name = QStringLiteral("FZ_PK%1").arg(nextSerial());
    Plan plan;
    // The body's closing section runs once per session at first use. It doubles the value given in
    // the specification and starts the trail with 'i', so a missed or repeated initialization
    // changes both the number and the text.
    plan.setup
        << QStringLiteral("CREATE OR REPLACE PACKAGE %1 IS flag CONSTANT BOOLEAN := %2; n PLS_INTEGER := %3; "
                          "PROCEDURE add(k PLS_INTEGER DEFAULT 1); PROCEDURE add(s VARCHAR2); "
                          "FUNCTION total RETURN VARCHAR2; END %1;")
               .arg(name, flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
               .arg(init)
        << QStringLiteral(
               "CREATE OR REPLACE PACKAGE BODY %1 IS trail VARCHAR2(4000); "
               "PROCEDURE add(k PLS_INTEGER DEFAULT 1) IS BEGIN n := n + k; trail := trail || 'n'; END; "
               "PROCEDURE add(s VARCHAR2) IS BEGIN n := n + LENGTH(s); trail := trail || 's'; END; "
               "FUNCTION total RETURN VARCHAR2 IS BEGIN RETURN n || ':' || trail; END; "
               "BEGIN n := n * 2; trail := 'i'; END %1;")
               .arg(name);
    // The first block goes through the default, the number and the text overload of add and then
    // changes the public variable directly. The second reads the package's constant in $IF, which
    // is decided while the block is compiled, so the package has to exist by then; setup has made
    // it before any block runs.
    plan.blocks << QStringLiteral("BEGIN %1.add; %1.add(%2); %1.add(RPAD('x', %3, 'x')); %1.n := %1.n + 1; "
                                  ":R := %1.total; END;")
                       .arg(name)
                       .arg(k1)
                       .arg(len)
                << QStringLiteral(
                       "DECLARE x VARCHAR2(100); BEGIN %1.add(k => %2); SELECT %1_F(1, step => 1) INTO x "
                       "FROM DUAL; :R := x || $IF %1.flag $THEN ':on' $ELSE ':off' $END; END;")
                       .arg(name)
                       .arg(k2);
    // a stored function that changes the package's state, called from SQL
    plan.setup << QStringLiteral(
                      "CREATE OR REPLACE FUNCTION %1_F(k PLS_INTEGER, step PLS_INTEGER DEFAULT 0) RETURN "
                      "VARCHAR2 IS BEGIN %1.add(k + step); RETURN %1.total; END;")
                      .arg(name);
    // With an initial 3, k1 = 4 and a text of length 2, this is 6 + 1 + 4 + 2 + 1 = 14. The second
    // block adds k2 and then 2 through the stored function, so with k2 = 5 the expected text is
    // "14:inns|21:innsnn:on" when the flag is set.
    const int n1 = init * 2 + 1 + k1 + len + 1;
    plan.expected = QStringLiteral("%1:inns|%2:innsnn:%3")
                        .arg(n1)
                        .arg(n1 + k2 + 2)
                        .arg(flag ? QStringLiteral("on") : QStringLiteral("off"));
    plan.why =
        QStringLiteral("the tester's model of the package's state: initialized once, kept between calls");
    // The function calls the package, so it is dropped first.
    plan.teardown << QStringLiteral("DROP FUNCTION %1_F").arg(name)
                  << QStringLiteral("DROP PACKAGE %1").arg(name);
    return plan;
}

// Follows a backward jump that makes a loop and a forward jump out of a FOR loop. For k1 = 3, k2 =
// 4 and k3 = 2 the answer is "123i:3": three passes, one 'i', then the jump past the 'L'. With k3
// = 0 no pass of the loop matches and the answer is "123iiiiL:3".
Plan gotoForm(const std::vector<int> &p)
{
    const int k1 = p[0], k2 = p[1], k3 = p[2];
    Plan plan;
    plan.blocks
        << QStringLiteral(
               "DECLARE n PLS_INTEGER := 0; r VARCHAR2(4000); BEGIN <<again>> n := n + 1; r := r || n; "
               "IF n < %1 THEN GOTO again; END IF; FOR i IN 1 .. %2 LOOP IF i = %3 THEN GOTO done; "
               "END IF; r := r || 'i'; END LOOP; r := r || 'L'; <<done>> r := r || ':' || n; "
               ":R := r; END;")
               .arg(k1)
               .arg(k2)
               .arg(k3);
    QString r;
    int n = 0;
    // A do loop, because the PL/SQL adds and prints before it tests. With k1 = 0 the label is
    // still passed once and the text begins with "1".
    do {
        ++n;
        r += QString::number(n);
    } while (n < k1);
    bool jumped = false;
    // The loop does not run for k2 = 0, and then the 'L' after it is still written, as it also is
    // when k3 lies beyond k2.
    for (int i = 1; i <= k2 && !jumped; ++i) {
        if (i == k3)
            jumped = true;
        else
            r += u'i';
    }
    if (!jumped)
        r += u'L';
    plan.expected = r + u':' + QString::number(n);
    plan.why = QStringLiteral("the tester's model of the jumps");
    return plan;
}

// Calls one failing procedure for each k between two drawn bounds and notes which handler caught
// what. The procedure appends to r of the enclosing block, so what it wrote before raising is
// kept. The error number lies between 20000 and 20999, the range RAISE_APPLICATION_ERROR accepts.
// When the first bound is above the second, the loop does not run and the answer is NULL.
Plan raising(const std::vector<int> &p)
{
    const int from = p[0], to = p[1], errNo = 20000 + p[2];
    Plan plan;
    plan.blocks
        << QStringLiteral(
               "DECLARE r VARCHAR2(4000); e_mine EXCEPTION; e_app EXCEPTION; PRAGMA EXCEPTION_INIT(e_app, "
               "-%3); "
               "PROCEDURE fail(k PLS_INTEGER) IS BEGIN CASE k WHEN 0 THEN NULL; WHEN 1 THEN RAISE e_mine; "
               "WHEN 2 THEN RAISE_APPLICATION_ERROR(-%3, 'app ' || k); WHEN 3 THEN RAISE NO_DATA_FOUND; "
               "WHEN 4 THEN DECLARE x NUMBER(2) := 100 * k; BEGIN NULL; END; ELSE r := r || TO_NUMBER('x' || "
               "k); "
               "END CASE; EXCEPTION WHEN NO_DATA_FOUND THEN r := r || 'p'; RAISE e_mine; END; "
               "BEGIN FOR k IN %1 .. %2 LOOP BEGIN r := r || '[' || k; fail(k); r := r || ']'; "
               "EXCEPTION WHEN e_mine THEN r := r || 'm' || SQLCODE || SQLERRM; "
               "WHEN e_app THEN r := r || 'a' || SQLCODE || SQLERRM; "
               "WHEN VALUE_ERROR THEN r := r || 'v' || SQLCODE; END; END LOOP; :R := r; END;")
               .arg(from)
               .arg(to)
               .arg(errNo);
    QString r;
    // An opening bracket is written for each k, and the closing one only for k = 0, since an
    // exception skips the statement that writes it. For k = 3 the procedure's own handler adds 'p'
    // and raises another exception, which the caller then catches with 'm'. From 2 to 3 with error
    // 20007 the text is "[2a-20007ORA-20007: app 2[3pm1User-Defined Exception".
    for (int k = from; k <= to; ++k) {
        r += QStringLiteral("[%1").arg(k);
        switch (k) {
        case 0:
            r += u']';
            break;
        case 1:
            r += QStringLiteral("m1User-Defined Exception");
            break;
        case 2:
            r += QStringLiteral("a-%1ORA-%1: app 2").arg(errNo);
            break;
        case 3:
            r += QStringLiteral("pm1User-Defined Exception");
            break;
        default: // a value too wide for its NUMBER(2), text that is no number: VALUE_ERROR in PL/SQL
            r += QStringLiteral("v-6502");
            break;
        }
    }
    plan.expected = orNull(r);
    plan.why =
        QStringLiteral("the tester's model of the raising and handling (a user exception's SQLCODE is 1, its "
                       "SQLERRM 'User-Defined Exception'; a failed conversion in PL/SQL is VALUE_ERROR)");
    return plan;
}

// Grows a VARRAY one element at a time, trims it, extends it with copies, trims it again and
// prints what is left. With a limit of 3, 4 passes, a factor of 2, a trim of 1, an extension of 1
// and a last trim of 0, the model gives "3:x:3:1:3:2,4,2,0:3nn". The 'x' marks the fourth pass,
// which no longer fits.
Plan varray(const std::vector<int> &p)
{
    const int limit = p[0], n = p[1], f = p[2], trim1 = p[3], ext = p[4], trim2 = p[5];
    Plan plan;
    plan.blocks
        << QStringLiteral(
               "DECLARE TYPE va IS VARRAY(%1) OF PLS_INTEGER; v va := va(); r VARCHAR2(4000); TYPE nt IS "
               "TABLE "
               "OF PLS_INTEGER; w nt := nt(1, 2); TYPE ib IS TABLE OF PLS_INTEGER INDEX BY PLS_INTEGER; m "
               "ib; BEGIN "
               "r := v.LIMIT || ':'; FOR i IN 1 .. %2 LOOP BEGIN v.EXTEND; v(v.LAST) := i * %3; "
               "EXCEPTION WHEN SUBSCRIPT_OUTSIDE_LIMIT THEN r := r || 'x'; END; END LOOP; "
               "BEGIN v.TRIM(%4); IF v.COUNT > 0 THEN v.EXTEND(%5, 1); END IF; EXCEPTION WHEN OTHERS THEN "
               "r := r || SQLCODE; END; BEGIN v.TRIM(%6); EXCEPTION WHEN OTHERS THEN r := r || SQLCODE; END; "
               "r := r || ':' || v.COUNT || ':' || v.FIRST || ':' || v.LAST || ':'; "
               "FOR i IN 1 .. v.COUNT LOOP r := r || v(i) || ','; END LOOP; v.DELETE; r := r || v.COUNT; "
               "m(1) := 1; r := r || ':' || v.LIMIT || NVL(TO_CHAR(w.LIMIT), 'n') || NVL(TO_CHAR(m.LIMIT), "
               "'n'); "
               ":R := r; END;")
               .arg(limit)
               .arg(n)
               .arg(f)
               .arg(trim1)
               .arg(ext)
               .arg(trim2);
    std::vector<int> v;
    QString r = QString::number(limit) + u':';
    // A refused EXTEND jumps to the handler before the assignment that follows it, so the array
    // keeps its elements and only an 'x' is added.
    for (int i = 1; i <= n; ++i) {
        if (int(v.size()) < limit)
            v.push_back(i * f);
        else
            r += u'x';
    }
    // Mirrors TRIM: asking for more elements than there are records the error and removes none.
    // The returned value tells the caller whether the statements after the TRIM in the same PL/SQL
    // block are reached.
    auto trim = [&](int k) {
        if (k > int(v.size())) {
            r += QStringLiteral("-6533");
            return false;
        }
        v.resize(v.size() - std::size_t(k));
        return true;
    };
    // The first TRIM and the EXTEND share one block, so an error in the TRIM skips the EXTEND. The
    // test for an empty array mirrors the IF in the block, since EXTEND(n, 1) needs an element 1
    // to copy. An extension that would pass the limit adds nothing at all, not just the part that
    // fits.
    if (trim(trim1) && !v.empty()) {
        if (int(v.size()) + ext > limit)
            r += QStringLiteral("-6532");
        else
            v.insert(v.end(), std::size_t(ext), v.front());
    }
    // This TRIM stands in a block of its own and runs whatever happened before, so its result is
    // not needed.
    trim(trim2);
    r += QStringLiteral(":%1:").arg(v.size());
    // FIRST and LAST of an empty collection are NULL and print as nothing, which leaves the
    // separators side by side. Otherwise they are 1 and the count, because this array has no gaps.
    if (!v.empty())
        r += QStringLiteral("1:%1").arg(v.size());
    else
        r += u':';
    r += u':';
    for (int e : v)
        r += QString::number(e) + u',';
    // a VARRAY keeps its limit when emptied; a nested table and an index-by table have none (NULL)
    plan.expected = r + QStringLiteral("0:%1nn").arg(limit);
    plan.why =
        QStringLiteral("the tester's model of the VARRAY (EXTEND past its limit is ORA-06532, TRIM past its "
                       "count ORA-06533, EXTEND(n, i) copies element i, LIMIT NULL but for a VARRAY)");
    return plan;
}

// Changes copies of a record and checks that the source keeps its values, then fills one table
// keyed by even numbers and one keyed by text. With a default of 2, y = 5 and n = 4 the answer is
// "2,5,p;3q;5;4;2-8;k0=3,k1=4,k2=2,2".
Plan records(const std::vector<int> &p)
{
    const int dx = p[0], y = p[1], n = p[2];
    Plan plan;
    plan.blocks
        << QStringLiteral(
               "DECLARE TYPE pt IS RECORD (x NUMBER := %1, y NUMBER, tag VARCHAR2(10) := 'p'); "
               "TYPE seg IS RECORD (a pt, b pt); TYPE pts IS TABLE OF pt INDEX BY PLS_INTEGER; "
               "TYPE byname IS TABLE OF pt INDEX BY VARCHAR2(10); p pt; q pt; s seg; t pts; m byname; "
               "k VARCHAR2(10); v p.x%TYPE; r VARCHAR2(4000); BEGIN p.y := %2; q := p; q.x := q.x + 1; "
               "s.a := p; s.b := q; s.b.tag := 'q'; v := s.a.x + s.b.x; FOR i IN 1 .. %3 LOOP t(i * 2) := p; "
               "t(i * 2).y := i; m('k' || MOD(i, 3)) := t(i * 2); END LOOP; "
               "r := p.x || ',' || p.y || ',' || p.tag || ';' || s.b.x || s.b.tag || ';' || v || ';' || "
               "t.COUNT || ';' || t.FIRST || '-' || t.LAST || ';'; k := m.FIRST; WHILE k IS NOT NULL LOOP "
               "r := r || k || '=' || m(k).y || ','; k := m.NEXT(k); END LOOP; "
               "IF m.EXISTS('k1') THEN m.DELETE('k1'); END IF; r := r || m.COUNT; :R := r; END;")
               .arg(dx)
               .arg(y)
               .arg(n);
    // Later passes overwrite earlier ones with the same remainder, so each key keeps the last i.
    // For n = 4 the key k1 is set by 1 and again by 4 and ends as 4.
    std::map<QString, int> m;
    for (int i = 1; i <= n; ++i)
        m[QStringLiteral("k%1").arg(i % 3)] = i;
    // The copy has x one higher than its source, so the sum of both is 2 * dx + 1. With n = 0 the
    // numbered table is empty, and its first and last index print as nothing around the hyphen.
    QString r = QStringLiteral("%1,%2,p;%3q;%4;%5;%6-%7;")
                    .arg(dx)
                    .arg(y)
                    .arg(dx + 1)
                    .arg(2 * dx + 1)
                    .arg(n)
                    .arg(n ? QString::number(2) : QString())
                    .arg(n ? QString::number(2 * n) : QString());
    // The map is walked in the order of its keys, which is how FIRST and NEXT go through a table
    // indexed by text. For k0, k1 and k2 both orders agree.
    for (const auto &[k, v] : m)
        r += QStringLiteral("%1=%2,").arg(k).arg(v);
    // Erasing a key that is not there changes nothing, which matches the EXISTS test in the block
    // when n = 0.
    m.erase(QStringLiteral("k1"));
    plan.expected = r + QString::number(m.size());
    plan.why =
        QStringLiteral("the tester's model of the records (field defaults, copies by value, nested records, "
                       "tables of records keyed by number and by text)");
    return plan;
}

// Four triggers act on one table and write to a second one, and the model replays the same
// statements on a small vector. With the values 3, 1 and 2, a limit of 2, an increment of 2, an
// update up to row 2 and row 1 deleted, the answer is "2/3/6,3/2/0,1>3;3>5;c2;del;ins;ins;ins;".
Plan triggers(const std::vector<int> &p)
{
    // three values inserted, the WHEN limit, an increment, the rows updated, the row deleted
    const int v1 = p[0], v2 = p[1], v3 = p[2], limit = p[3], d = p[4], upTo = p[5], gone = p[6];
    // One number serves both the table and its log, so the pair can be recognized as belonging to
    // the same run.
    const int serial = nextSerial();
    const QString t = QStringLiteral("FZ_PT%1").arg(serial), log = QStringLiteral("FZ_PL%1").arg(serial);
    Plan plan;
    plan.setup << QStringLiteral("CREATE TABLE %1 (ID NUMBER, V NUMBER, W NUMBER)").arg(t)
               << QStringLiteral("CREATE TABLE %1 (MSG VARCHAR2(100))").arg(log)
               << QStringLiteral("CREATE OR REPLACE TRIGGER %1_B BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW "
                                 "WHEN (NEW.V > %2) BEGIN :NEW.W := :NEW.V * 2; END;")
                      .arg(t)
                      .arg(limit)
               << QStringLiteral("CREATE OR REPLACE TRIGGER %1_A AFTER UPDATE OF V ON %1 FOR EACH ROW BEGIN "
                                 "INSERT INTO %2 VALUES (:OLD.V || '>' || :NEW.V); END;")
                      .arg(t, log)
               << QStringLiteral(
                      "CREATE OR REPLACE TRIGGER %1_S AFTER INSERT OR DELETE ON %1 DECLARE m VARCHAR2(10); "
                      "BEGIN IF INSERTING THEN m := 'ins'; ELSIF DELETING THEN m := 'del'; END IF; "
                      "INSERT INTO %2 VALUES (m); END;")
                      .arg(t, log)
               << QStringLiteral(
                      "CREATE OR REPLACE TRIGGER %1_C FOR UPDATE ON %1 COMPOUND TRIGGER n PLS_INTEGER := 0; "
                      "BEFORE EACH ROW IS BEGIN n := n + 1; END BEFORE EACH ROW; AFTER STATEMENT IS BEGIN "
                      "INSERT INTO %2 VALUES ('c' || n); END AFTER STATEMENT; END;")
                      .arg(t, log);
    plan.blocks << QStringLiteral(
                       "DECLARE r VARCHAR2(4000); BEGIN INSERT INTO %1 VALUES (1, %3, NULL); "
                       "INSERT INTO %1 VALUES (2, %4, NULL); INSERT INTO %1 VALUES (3, %5, 0); "
                       "UPDATE %1 SET V = V + %6 WHERE ID <= %7; DELETE FROM %1 WHERE ID = %8; "
                       "FOR x IN (SELECT ID, V, W FROM %1 ORDER BY ID) LOOP "
                       "r := r || x.ID || '/' || x.V || '/' || x.W || ','; END LOOP; "
                       "FOR x IN (SELECT MSG FROM %2 ORDER BY MSG) LOOP r := r || x.MSG || ';'; END LOOP; "
                       ":R := r; END;")
                       .arg(t, log)
                       .arg(v1)
                       .arg(v2)
                       .arg(v3)
                       .arg(d)
                       .arg(upTo)
                       .arg(gone);
    // One row of the table as the model sees it. An empty w stands for a NULL and prints as
    // nothing, which sets the first two rows apart from the third, inserted with a 0.
    struct R
    {
        int id, v;
        std::optional<int> w;
    };
    std::vector<R> rows = {{1, v1, {}}, {2, v2, {}}, {3, v3, 0}};
    QStringList msgs = {QStringLiteral("ins"), QStringLiteral("ins"), QStringLiteral("ins")};
    // The BEFORE trigger's effect during the inserts. It fires only for a value above the limit,
    // so otherwise W keeps what the INSERT gave it: NULL in the first two rows, 0 in the third.
    for (R &r : rows)
        if (r.v > limit)
            r.w = r.v * 2;
    // The UPDATE, one row at a time: the value changes, the BEFORE trigger sets W if the new value
    // passes the limit, and the AFTER trigger logs the old and the new value. If the new value
    // does not pass the limit, W keeps the result of the insert and is not cleared.
    for (R &r : rows) {
        if (r.id > upTo)
            continue;
        const int old = r.v;
        r.v += d;
        if (r.v > limit)
            r.w = r.v * 2;
        msgs << QStringLiteral("%1>%2").arg(old).arg(r.v);
    }
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const R &r) { return r.id == gone; }),
               rows.end());
    // The compound trigger counts the rows of the one UPDATE. The ids are 1 to 3, so that is upTo
    // held between 0 and 3: an upTo of 4 still gives "c3" and 0 gives "c0". The deletion is logged
    // once by a statement trigger, even when no row has the drawn id.
    msgs << QStringLiteral("c%1").arg(std::min(std::max(upTo, 0), 3)) << QStringLiteral("del");
    // as the engine sorts text: by the codes of its characters
    std::sort(msgs.begin(), msgs.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    QString r;
    for (const R &x : rows)
        r += QStringLiteral("%1/%2/%3,").arg(x.id).arg(x.v).arg(x.w ? QString::number(*x.w) : QString());
    for (const QString &m : msgs)
        r += m + u';';
    plan.expected = r;
    plan.why =
        QStringLiteral("the tester's model of the triggers (BEFORE row with WHEN setting :NEW, AFTER row "
                       "logging :OLD and :NEW, AFTER statement once per statement even with no row, a "
                       "compound trigger's state through one statement)");
    // Dropping a table removes its triggers with it, so they need no statements of their own.
    plan.teardown << QStringLiteral("DROP TABLE %1").arg(t) << QStringLiteral("DROP TABLE %1").arg(log);
    return plan;
}

// Runs the MULTISET operators on two small nested tables and repeats them in C++ on counts per
// element. The order of a result's elements is not fixed, so both sides reduce each result to its
// size and the sum of v * v + 1, which no order can change. For a = (1, 1, 3), b = (1, 2) and x =
// 3 the answer is "5/21,3/17,1/2,1/2,2/12,1/10,2/12,3m----".
Plan multisets(const std::vector<int> &p)
{
    // the sizes of a and b, their elements, and a value looked for
    const int na = p[0], nb = p[1], x = p[10];
    // Four values are drawn for each table and only the first na or nb of them are used. The sizes
    // go up to 4, so the part for a ends before index 6, where the values for b begin.
    std::vector<int> a(p.begin() + 2, p.begin() + 2 + na), b(p.begin() + 6, p.begin() + 6 + nb);
    auto list = [](const std::vector<int> &v) {
        QStringList out;
        for (int e : v)
            out << QString::number(e);
        return out.join(QStringLiteral(", "));
    };
    Plan plan;
    plan.blocks
        << QStringLiteral(
               "DECLARE TYPE nt IS TABLE OF PLS_INTEGER; a nt := nt(%1); b nt := nt(%2); u nt; "
               "r VARCHAR2(4000); s PLS_INTEGER; PROCEDURE show(v nt) IS BEGIN s := 0; "
               "FOR i IN 1 .. v.COUNT LOOP s := s + v(i) * v(i) + 1; END LOOP; "
               "r := r || v.COUNT || '/' || s || ','; END; BEGIN "
               "show(a MULTISET UNION b); show(a MULTISET UNION DISTINCT b); show(a MULTISET INTERSECT b); "
               "show(a MULTISET INTERSECT DISTINCT b); show(a MULTISET EXCEPT b); "
               "show(a MULTISET EXCEPT DISTINCT b); u := SET(a); show(u); "
               "r := r || NVL(CARDINALITY(a), -1) || CASE WHEN %3 MEMBER OF a THEN 'm' ELSE '-' END || "
               "CASE WHEN a SUBMULTISET OF b THEN 's' ELSE '-' END || CASE WHEN a = b THEN 'e' ELSE '-' END "
               "|| CASE WHEN a IS A SET THEN 'a' ELSE '-' END || CASE WHEN b IS EMPTY THEN 'z' ELSE '-' END; "
               ":R := r; END;")
               .arg(list(a), list(b), QString::number(x));
    std::map<int, int> ca, cb;
    for (int e : a)
        ++ca[e];
    for (int e : b)
        ++cb[e];
    // Answers 0 for an element that is not there and adds nothing to the map. Indexing the map
    // would insert a zero entry, and the comparison of ca with cb further down would then see two
    // different maps for equal contents.
    auto in = [](const std::map<int, int> &m, int e) {
        const auto it = m.find(e);
        return it == m.end() ? 0 : it->second;
    };
    QString r;
    // The model's side of the PL/SQL procedure of the same name. An entry with a count of 0 adds
    // nothing to either number, so the maps filled for 0 to 3 need no clearing out.
    auto show = [&](const std::map<int, int> &m) {
        int n = 0, s = 0;
        for (const auto &[e, k] : m) {
            n += k;
            s += k * (e * e + 1);
        }
        r += QStringLiteral("%1/%2,").arg(n).arg(s);
    };
    // Takes its map by value, so the counts passed in stay as they are.
    auto distinctOf = [](std::map<int, int> m) {
        for (auto &[e, k] : m)
            k = k > 0 ? 1 : 0;
        return m;
    };
    std::map<int, int> m;
    // UNION keeps all copies, so the counts add up. This loop and the ones after it go over 0 to
    // 3, the full range the elements are drawn from, and would have to grow with that range.
    for (int e = 0; e <= 3; ++e)
        m[e] = in(ca, e) + in(cb, e);
    show(m);
    show(distinctOf(m));
    // INTERSECT keeps as many copies as both sides have, the smaller of the two counts.
    for (int e = 0; e <= 3; ++e)
        m[e] = std::min(in(ca, e), in(cb, e));
    show(m);
    show(distinctOf(m));
    // EXCEPT takes away one copy for each copy in b, and not below zero. With 1 twice in a and
    // once in b, one copy remains.
    for (int e = 0; e <= 3; ++e)
        m[e] = std::max(0, in(ca, e) - in(cb, e));
    show(m);
    // EXCEPT DISTINCT: the distinct elements of a that b does not hold
    for (int e = 0; e <= 3; ++e)
        m[e] = in(ca, e) && !in(cb, e) ? 1 : 0;
    // This is not the EXCEPT result with its copies removed. With 1 twice in a and once in b,
    // EXCEPT leaves a 1, while EXCEPT DISTINCT leaves nothing.
    show(m);
    show(distinctOf(ca));
    bool sub = true, isSet = true;
    // An empty a goes through no pass and keeps both flags true: it is contained in any b, and it
    // has no repeated element.
    for (const auto &[e, k] : ca) {
        sub = sub && k <= in(cb, e);
        isSet = isSet && k <= 1;
    }
    // CARDINALITY of an empty nested table is NULL
    r += QString::number(na ? na : -1);
    r += in(ca, x) ? u'm' : u'-';
    r += sub ? u's' : u'-';
    r += ca == cb ? u'e' : u'-';
    r += isSet ? u'a' : u'-';
    r += nb == 0 ? u'z' : u'-';
    plan.expected = r;
    plan.why =
        QStringLiteral("the tester's model of the nested tables as multisets (CARDINALITY of an empty one is "
                       "NULL, = and SUBMULTISET OF count each element's copies)");
    return plan;
}

// Takes a list of names apart and puts it together again, reads back three buffered output lines
// and formats an error. For the two names bb and D4 and error 20005 the answer is
// "2:bb;D4;2bb,D4:3[xy2][][z]:ORA-20005: m" followed by a line break.
Plan utilities(const std::vector<int> &p)
{
    // how many names, which, and an error number
    static const char *pool[] = {"a1", "bb", "c_3", "D4", "e$", "f#"};
    const int n = p[0], errNo = 20000 + p[5];
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QLatin1String(pool[std::clamp(p[std::size_t(1 + i)], 0, 5)]);
    Plan plan;
    plan.blocks
        << QStringLiteral(
               "DECLARE tab DBMS_UTILITY.UNCL_ARRAY; n BINARY_INTEGER; list VARCHAR2(4000); "
               "lines DBMS_OUTPUT.CHARARR; k INTEGER := 100; r VARCHAR2(4000); BEGIN "
               "DBMS_UTILITY.COMMA_TO_TABLE('%1', n, tab); r := n || ':'; FOR i IN 1 .. n LOOP "
               "r := r || tab(i) || ';'; END LOOP; DBMS_UTILITY.TABLE_TO_COMMA(tab, n, list); "
               "r := r || n || list || ':'; DBMS_OUTPUT.DISABLE; DBMS_OUTPUT.ENABLE; DBMS_OUTPUT.PUT('x'); "
               "DBMS_OUTPUT.PUT_LINE('y' || n); DBMS_OUTPUT.NEW_LINE; DBMS_OUTPUT.PUT_LINE('z'); "
               "DBMS_OUTPUT.GET_LINES(lines, k); r := r || k; FOR i IN 1 .. k LOOP "
               "r := r || '[' || lines(i) || ']'; END LOOP; DBMS_OUTPUT.DISABLE; "
               "BEGIN RAISE_APPLICATION_ERROR(-%2, 'm'); EXCEPTION WHEN OTHERS THEN "
               "r := r || ':' || DBMS_UTILITY.FORMAT_ERROR_STACK; END; :R := r; END;")
               .arg(names.join(u','), QString::number(errNo));
    QString r = QString::number(n) + u':';
    for (const QString &name : names)
        r += name + u';';
    r += QString::number(n) + names.join(u',') + u':';
    // PUT leaves its line open, so the 'x' and the following PUT_LINE make one line. NEW_LINE then
    // adds an empty one. GET_LINES is asked for up to 100 lines and sets its argument to the 3 it
    // found. The block disables and enables the buffer first, so that lines left by an earlier
    // block are not counted.
    r += QStringLiteral("3[xy%1][][z]").arg(n);
    r += QStringLiteral(":ORA-%1: m\n").arg(errNo);
    plan.expected = r;
    plan.why =
        QStringLiteral("the tester's model of the built-in packages (COMMA_TO_TABLE and TABLE_TO_COMMA "
                       "give the names back, DBMS_OUTPUT's lines as written, an empty one as NULL, "
                       "FORMAT_ERROR_STACK the error and a line break)");
    return plan;
}

// A call of a SYS package's subprogram with its arguments by position or by their documented names.
QString call(const QString &subprogram, const std::vector<std::pair<QString, QString>> &args, bool named)
{
    QStringList list;
    for (const auto &[name, value] : args)
        list << (named ? name + QStringLiteral(" => ") + value : value);
    // A call without arguments is written without parentheses, and both notations keep the order
    // of the list.
    return list.isEmpty() ? subprogram : subprogram + u'(' + list.join(QStringLiteral(", ")) + u')';
}

// DBMS_OUTPUT.ENABLE's documented bounds: a size below 2,000 bytes is raised to 2,000, one above
// 1,000,000 lowered to it, NULL has no bound, no argument is 20,000; the last ENABLE's size holds.
// Lines are written until the buffer overflows with ORU-10027, which names the size in effect.
Plan outputBuffer(const std::vector<int> &p)
{
    // the sizes: NULL, negative, zero, around both bounds, and the default (no argument)
    static const qint64 sizes[] = {-1,   -5,    0,      1,       1999,    2000,    2001,
                                   4096, 20000, 999999, 1000000, 1000001, 5000000, -2};
    // Each length fills a buffer of 2000 bytes differently: 1000 fits exactly twice, 333 six times
    // with 2 bytes left over, and 2001 not even once, which gives a read from an empty buffer.
    static const int lengths[] = {1000, 400, 333, 2001, 250};
    // Gives the size in effect for an entry of sizes. The entries -1 and -2 are markers for NULL
    // and for no argument, and the result -1 means no bound. The others are held between the
    // documented limits, so -5 and 1999 become 2000, 4096 stays, and 5000000 becomes 1000000.
    auto limitOf = [](int i) -> qint64 {
        const qint64 n = sizes[i];
        return n == -1 ? -1 : n == -2 ? 20000 : std::clamp<qint64>(n, 2000, 1000000);
    };
    auto enable = [](int i, bool named) -> QString {
        const qint64 n = sizes[i];
        if (n == -2)
            return QStringLiteral("DBMS_OUTPUT.ENABLE; ");
        const QString arg = n == -1 ? QStringLiteral("NULL") : QString::number(n);
        return named ? QStringLiteral("DBMS_OUTPUT.ENABLE(buffer_size => %1); ").arg(arg)
                     : QStringLiteral("DBMS_OUTPUT.ENABLE(%1); ").arg(arg);
    };
    const int length = lengths[p[1]];
    Plan plan;
    QStringList answers;
    // mode 0 by position, 1 by name, 2 after an ENABLE of another size
    auto write = [&](int size, int mode, int earlier) {
        // The expected overflow depends only on the size that counts. In mode 2 the earlier,
        // different size goes first in the block, and two more lines are attempted. If the earlier
        // size still had an effect, the number of lines written or the limit named in the error
        // would differ from this one.
        const qint64 limit = limitOf(size);
        // a bounded buffer is written past its bound; an unbounded one with as many lines
        const qint64 lines = limit < 0 ? 40 : limit / length + 1 + (mode == 2 ? 2 : 0);
        // an ENABLE before the one that counts must leave no trace of its size
        plan.blocks
            << QStringLiteral(
                   "DECLARE n PLS_INTEGER := 0; r VARCHAR2(4000); got DBMS_OUTPUT.CHARARR; k INTEGER := "
                   "100000; "
                   "w PLS_INTEGER := 0; l VARCHAR2(32767); st INTEGER; g VARCHAR2(100); BEGIN "
                   "DBMS_OUTPUT.DISABLE; %1%2BEGIN FOR i IN 1 .. %3 LOOP "
                   "DBMS_OUTPUT.PUT_LINE(RPAD('x', %4, 'x')); n := n + 1; END LOOP; EXCEPTION WHEN OTHERS "
                   "THEN "
                   "r := SQLCODE || ' ' || SQLERRM; END; DBMS_OUTPUT.%5; g := LENGTH(l) || '/' || st; "
                   "DBMS_OUTPUT.%6; FOR i IN 1 .. k LOOP "
                   "IF LENGTH(got(i)) <> %4 THEN w := w + 1; END IF; END LOOP; DBMS_OUTPUT.DISABLE; "
                   ":R := n || ':' || k || ':' || w || ':' || g || ':' || r; END;")
                   .arg(mode == 2 ? enable(earlier, false) : QString(), enable(size, mode == 1),
                        QString::number(lines), QString::number(length),
                        call(QStringLiteral("GET_LINE"),
                             {{QStringLiteral("line"), QStringLiteral("l")},
                              {QStringLiteral("status"), QStringLiteral("st")}},
                             mode == 1),
                        call(QStringLiteral("GET_LINES"),
                             {{QStringLiteral("lines"), QStringLiteral("got")},
                              {QStringLiteral("numlines"), QStringLiteral("k")}},
                             mode == 1));
        // The lines that fit are the bound divided by the length, rounded down. For a bound of
        // 4096 and lines of 1000 that is 4 of the 5 attempted, and the answer starts with
        // "4:3:0:1000/0:". GET_LINE takes one line, GET_LINES the other three, and none has a
        // wrong length. The error text that follows names 4096.
        const qint64 fit = limit < 0 ? lines : std::min(lines, limit / length);
        // DBMS_OUTPUT.GET_LINE takes the first line (status 0), or status 1 and no line from an
        // empty buffer; GET_LINES the rest
        QString r = fit > 0 ? QStringLiteral("%1:%2:0:%3/0:").arg(fit).arg(fit - 1).arg(length)
                            : QStringLiteral("0:0:0:/1:");
        if (fit < lines)
            r += QStringLiteral("-20000 ORA-20000: ORU-10027: buffer overflow, limit of %1 bytes").arg(limit);
        answers << r;
    };
    // two sizes a check, the second in the other notation
    write(p[0], p[2], p[3]);
    // Mode 1 is followed by mode 0, and modes 0 and 2 by mode 1, so each check covers both
    // notations. The last argument is used only in mode 2 and has no effect here.
    write(p[3], p[2] == 1 ? 0 : 1, 0);
    for (const int size : {p[0], p[3]}) {
        const qint64 n = sizes[size], limit = limitOf(size);
        const QString enable = QStringLiteral("DBMS_OUTPUT.ENABLE");
        if (n == -1)
            tagCall(plan, enable, QStringLiteral("null"));
        else if (n == 0)
            tagCall(plan, enable, QStringLiteral("zero"));
        else if (n < -2)
            tagCall(plan, enable, QStringLiteral("negative"));
        // The second test leaves out the markers and the negative size, which has a tag of its own
        // above. It catches the sizes that are moved to a bound, such as 1999 and 5000000. A size
        // of 0 gets both the zero tag and this one.
        if (n == 2000 || n == 1000000)
            tagCall(plan, enable, QStringLiteral("bound"));
        else if (n >= 0 && limit != n)
            tagCall(plan, enable, QStringLiteral("past-bound"));
        // the lines written fill the buffer to its bound and past it, when it has one
        if (limit >= 0) {
            tagCall(plan, QStringLiteral("DBMS_OUTPUT.PUT_LINE"), QStringLiteral("bound"));
            tagCall(plan, QStringLiteral("DBMS_OUTPUT.PUT_LINE"), QStringLiteral("past-bound"));
        }
        // reading a buffer that holds no line, and more lines than it holds
        if (limit >= 0 && limit / length == 0)
            tagCall(plan, QStringLiteral("DBMS_OUTPUT.GET_LINE"), QStringLiteral("bound"));
        tagCall(plan, QStringLiteral("DBMS_OUTPUT.GET_LINES"), QStringLiteral("bound"));
    }
    plan.expected = answers.join(u'|');
    plan.why =
        QStringLiteral("DBMS_OUTPUT.ENABLE's documented bounds (a size below 2,000 bytes is 2,000, above "
                       "1,000,000 is 1,000,000, NULL is unbounded, the default 20,000; the last call's "
                       "size holds) and the ORU-10027 overflow past them");
    return plan;
}

// The SYS packages' administrative calls, each with its documented parameter names (or by position),
// against the documented effect in the dictionary or a later call, the documented error out of
// place, and ORA-03001 from the calls the engine declares without offering them.
Plan packageCalls(const std::vector<int> &p)
{
    // Decided once for the whole plan. The calls built through c below follow it, so their two
    // notations are covered by different checks and not side by side.
    const bool named = p[0] == 1;
    const int serial = nextSerial();
    const QString table = QStringLiteral("FZ_PKS%1").arg(serial),
                  index = QStringLiteral("FZ_PKI%1").arg(serial),
                  group = QStringLiteral("FZ_PKG%1").arg(serial),
                  workspace = QStringLiteral("FZ_PKW%1").arg(serial),
                  queueTable = QStringLiteral("FZ_PKQT%1").arg(serial),
                  queue = QStringLiteral("FZ_PKQ%1").arg(serial);
    auto q = [](const QString &s) -> QString { return u'\'' + s + u'\''; };
    auto c = [&](const QString &sub, const std::vector<std::pair<QString, QString>> &args) -> QString {
        return call(sub, args, named);
    };
    // each step's answer: what it shows, or its SQLCODE when it fails
    auto step = [](const QString &body) -> QString {
        // Each step has its own handler, so a failing call notes its SQLCODE and the steps after
        // it still run. Statements before the failing one keep their effect and their notes. A
        // step can thus give two answers, such as "v" from a validation and then -29357 from the
        // call after it.
        return QStringLiteral("BEGIN %1 EXCEPTION WHEN OTHERS THEN note(SQLCODE); END; ").arg(body);
    };
    const QString head = QStringLiteral(
        "DECLARE r VARCHAR2(4000); x NUMBER; y NUMBER; b BOOLEAN; v VARCHAR2(4000); "
        "PROCEDURE note(t VARCHAR2) IS BEGIN r := r || t || ';'; END; "
        "FUNCTION shown(b BOOLEAN) RETURN VARCHAR2 IS BEGIN RETURN CASE WHEN b THEN 'T' WHEN NOT b THEN 'F' "
        "ELSE 'N' END; END; BEGIN ");
    const QString tail = QStringLiteral(":R := r; END;");
    Plan plan;
    QStringList expected, answers;
    // Closes one section: the body becomes a block with the shared declarations, and the answers
    // collected so far become its expected text. The procedure note ends each entry with ';',
    // hence the one added after the join: "v" and "-29357" become "v;-29357;". The list is cleared
    // so that the next section starts empty.
    auto done = [&](const QString &body) {
        plan.blocks << head + body + tail;
        answers << expected.join(u';') + u';';
        expected.clear();
    };

    // DBMS_UTILITY's functions and DIUTIL's conversions
    {
        static const qint64 sizes[] = {-1, 0, 1, 7, 1024, qint64(1) << 31, (qint64(1) << 31) + 1};
        const qint64 base = p[1], size = sizes[p[2]];
        const QString sizeText = size < 0 ? QStringLiteral("NULL") : QString::number(size);
        static const char *bools[] = {"TRUE", "FALSE", "NULL"};
        static const char *ints[] = {"NULL", "0", "1", "-2", "7"};
        QString b;
        // The same name is hashed twice, once as a literal in the chosen notation and once joined
        // from two parts by position. The two values have to be equal and lie between the base and
        // base + size - 1: for a base of -3 and a size of 7, from -3 to 3.
        b += step(
            QStringLiteral("x := DBMS_UTILITY.%1; y := DBMS_UTILITY.GET_HASH_VALUE('fz' || 'key', %2, %3); "
                           "note(CASE WHEN x IS NULL THEN 'null' WHEN x = y AND x BETWEEN %2 AND %2 + %3 - 1 "
                           "THEN 'in' ELSE 'out ' || x || ' ' || y END);")
                .arg(c(QStringLiteral("GET_HASH_VALUE"), {{QStringLiteral("name"), QStringLiteral("'fzkey'")},
                                                          {QStringLiteral("base"), QString::number(base)},
                                                          {QStringLiteral("hash_size"), sizeText}}),
                     QString::number(base), sizeText));
        // A size from 1 to 2^31 is accepted, and the largest drawn size lies just one past that.
        // NULL is expected to answer NULL, while 0 and the size past the end fail.
        expected << (size < 0                               ? QStringLiteral("null")
                     : size < 1 || size > (qint64(1) << 31) ? QStringLiteral("-29261")
                                                            : QStringLiteral("in"));
        // distinct texts of one length in characters outside Latin-1 hash apart: a hash of fewer
        // bytes than the text's makes them alike (two of 2^30 buckets meet once in a billion)
        {
            static const char *const texts[] = {"日本", "中国", "東京", "ａｂ", "あい"};
            // The offset from i is 1 to 3 among five texts, so the second text is never the first
            // one again: i = 4 with an offset of 3 gives 2.
            const int i = p[4], j = (p[4] + 1 + p[3]) % 5;
            b += step(
                QStringLiteral("x := DBMS_UTILITY.%1; y := DBMS_UTILITY.GET_HASH_VALUE('%2', 0, "
                               "1073741824); note(CASE WHEN x <> y THEN 'apart' ELSE 'alike ' || x END);")
                    .arg(c(QStringLiteral("GET_HASH_VALUE"),
                           {{QStringLiteral("name"), q(QString::fromUtf8(texts[i]))},
                            {QStringLiteral("base"), QStringLiteral("0")},
                            {QStringLiteral("hash_size"), QStringLiteral("1073741824")}}),
                         QString::fromUtf8(texts[j])));
            expected << QStringLiteral("apart");
            tagCall(plan, QStringLiteral("DBMS_UTILITY.GET_HASH_VALUE"), QStringLiteral("multi-byte"));
        }
        b += step(QStringLiteral("note(shown(DBMS_UTILITY.IS_CLUSTER_DATABASE));"));
        expected << QStringLiteral("F");
        // Clock values cannot be predicted, so only their order is checked: a later reading is not
        // smaller than an earlier one. The CASE has no ELSE, so a wrong order notes a NULL, which
        // leaves an empty entry instead of 't' or 'c'.
        b += step(QStringLiteral(
            "x := DBMS_UTILITY.GET_TIME; y := DBMS_UTILITY.GET_TIME; note(CASE WHEN y >= x THEN "
            "'t' END); x := DBMS_UTILITY.GET_CPU_TIME; y := DBMS_UTILITY.GET_CPU_TIME; "
            "note(CASE WHEN y >= x AND x >= 0 THEN 'c' END);"));
        expected << QStringLiteral("t") << QStringLiteral("c");
        // the frame's handle differs from run to run; its line and name do not
        b += step(QStringLiteral(
            "note(REPLACE(REGEXP_REPLACE(DBMS_UTILITY.FORMAT_CALL_STACK, '0x[0-9a-fA-F]+', 'H'), "
            "CHR(10), '/'));"));
        expected << QStringLiteral(
            "----- PL/SQL Call Stack -----/  object      line  object/  handle    number  "
            "name/H      1  anonymous block/");
        b += step(
            QStringLiteral("note(SYS.DIUTIL.%1 || shown(SYS.DIUTIL.%2));")
                .arg(c(QStringLiteral("BOOL_TO_INT"), {{QStringLiteral("b"), QLatin1String(bools[p[3]])}}),
                     c(QStringLiteral("INT_TO_BOOL"), {{QStringLiteral("n"), QLatin1String(ints[p[4]])}})));
        const QString asInt = p[3] == 0 ? QStringLiteral("1") : p[3] == 1 ? QStringLiteral("0") : QString();
        // NULL stays NULL, 0 is false, and any other number drawn here, -2 included, is true. With
        // the Boolean NULL and the number -2 the step's answer is just "T", since the first
        // conversion prints nothing.
        const QString asBool = p[4] == 0   ? QStringLiteral("N")
                               : p[4] == 1 ? QStringLiteral("F")
                                           : QStringLiteral("T");
        expected << asInt + asBool;
        {
            const QString hash = QStringLiteral("DBMS_UTILITY.GET_HASH_VALUE");
            if (base < 0)
                tagCall(plan, hash, QStringLiteral("negative"));
            if (base == 0 || size == 0)
                tagCall(plan, hash, QStringLiteral("zero"));
            if (size < 0)
                tagCall(plan, hash, QStringLiteral("null"));
            else if (size == 1 || size == qint64(1) << 31)
                tagCall(plan, hash, QStringLiteral("bound"));
            else if (size < 1 || size > qint64(1) << 31)
                tagCall(plan, hash, QStringLiteral("past-bound"));
            if (p[3] == 2)
                tagCall(plan, QStringLiteral("DIUTIL.BOOL_TO_INT"), QStringLiteral("null"));
            const QString toBool = QStringLiteral("DIUTIL.INT_TO_BOOL");
            if (p[4] == 0)
                tagCall(plan, toBool, QStringLiteral("null"));
            else if (p[4] == 1)
                tagCall(plan, toBool, QStringLiteral("zero"));
            else if (p[4] == 3)
                tagCall(plan, toBool, QStringLiteral("negative"));
        }
        // declared in DBMS_STATS's heading without being offered: the call compiles by the
        // documented names and answers ORA-03001 when it runs
        const std::vector<std::pair<QString, std::pair<QString, QString>>> gaps = {
            {QStringLiteral("GET_PARAM"), {QStringLiteral("pname"), QStringLiteral("'CASCADE'")}},
            {QStringLiteral("TO_CASCADE_TYPE"), {QStringLiteral("cascade"), QStringLiteral("'TRUE'")}},
            {QStringLiteral("TO_ESTIMATE_PERCENT_TYPE"),
             {QStringLiteral("estimate_percent"), QStringLiteral("'10'")}},
            {QStringLiteral("TO_DEGREE_TYPE"), {QStringLiteral("degree"), QStringLiteral("'4'")}},
            {QStringLiteral("TO_NO_INVALIDATE_TYPE"),
             {QStringLiteral("no_invalidate"), QStringLiteral("'TRUE'")}},
        };
        // The variable has to suit the function's result: text or number goes into v, a Boolean
        // into b. A mismatch would be a compilation error, which refuses the whole block and loses
        // the answers of its other steps too. The note 'ran' appears only if a call unexpectedly
        // succeeds.
        for (const auto &[sub, arg] : gaps) {
            const QString target = sub == QLatin1String("GET_PARAM") ||
                                           sub.contains(QLatin1String("PERCENT")) ||
                                           sub.contains(QLatin1String("DEGREE"))
                                       ? QStringLiteral("v")
                                       : QStringLiteral("b");
            b += step(QStringLiteral("%1 := DBMS_STATS.%2; note('ran');").arg(target, c(sub, {arg})));
            expected << QStringLiteral("-3001");
        }
        done(b);
    }
    // DBMS_STATS: what gathering and deleting leave in USER_TABLES and USER_INDEXES
    {
        const int rows = p[5];
        plan.setup << QStringLiteral("CREATE TABLE %1 (a NUMBER, b VARCHAR2(10))").arg(table)
                   << QStringLiteral("CREATE INDEX %1 ON %2 (a)").arg(index, table);
        // Each row has a value in the indexed column. A NULL would be missing from the index, and
        // its row count could then differ from the table's, while the model uses one number for
        // both.
        for (int i = 0; i < rows; ++i)
            plan.setup << QStringLiteral("INSERT INTO %1 VALUES (%2, 'r%2')").arg(table).arg(i);
        plan.teardown << QStringLiteral("DROP TABLE %1").arg(table);
        // Shows the row counts of the table and of its index side by side, with 'n' for statistics
        // that are absent. After gathering on 3 rows without the index this gives "3/n". The
        // dictionary stores unquoted names in upper case, and the generated names are already
        // written so.
        const QString shownStats =
            QStringLiteral(
                "SELECT NVL(TO_CHAR(t.NUM_ROWS), 'n') || '/' || NVL(TO_CHAR(i.NUM_ROWS), 'n') INTO v "
                "FROM USER_TABLES t, USER_INDEXES i WHERE t.TABLE_NAME = '%1' AND i.INDEX_NAME = '%2'; "
                "note(v);")
                .arg(table, index);
        const bool cascade = p[7] == 1;
        const QString cascadeText = cascade ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        const QString n = QString::number(rows), none = QStringLiteral("n");
        auto stats = [&](const QString &sub,
                         const std::vector<std::pair<QString, QString>> &args) -> QString {
            return step(QStringLiteral("DBMS_STATS.%1; %2").arg(c(sub, args), shownStats));
        };
        const std::pair<QString, QString> owner = {QStringLiteral("ownname"), QStringLiteral("USER")};
        QString b;
        // the options both gatherings take, in the order of their headings after the object's names
        auto gathering = [&](std::vector<std::pair<QString, QString>> args) {
            args.insert(args.end(),
                        {{QStringLiteral("estimate_percent"), QStringLiteral("NULL")},
                         {QStringLiteral("block_sample"), QStringLiteral("FALSE")},
                         {QStringLiteral("method_opt"), QStringLiteral("'FOR ALL COLUMNS SIZE 1'")},
                         {QStringLiteral("degree"), QStringLiteral("NULL")},
                         {QStringLiteral("granularity"), QStringLiteral("'ALL'")},
                         {QStringLiteral("cascade"), cascadeText}});
            return args;
        };
        b += stats(QStringLiteral("GATHER_TABLE_STATS"),
                   gathering({owner,
                              {QStringLiteral("tabname"), q(table)},
                              {QStringLiteral("partname"), QStringLiteral("NULL")}}));
        // The steps build on one another: gather the table, delete, gather the index alone,
        // delete, gather the schema. Each deletion has to leave "n/n", so that what the next step
        // shows is its own work. A failed deletion would also spoil the answer after it.
        expected << n + u'/' + (cascade ? n : none);
        // the table's statistics go with its indexes' by default (cascade_indexes)
        b += stats(QStringLiteral("DELETE_TABLE_STATS"), {owner, {QStringLiteral("tabname"), q(table)}});
        expected << QStringLiteral("n/n");
        b += stats(QStringLiteral("GATHER_INDEX_STATS"), {owner, {QStringLiteral("indname"), q(index)}});
        expected << QStringLiteral("n/") + n;
        b += stats(QStringLiteral("DELETE_INDEX_STATS"), {owner, {QStringLiteral("indname"), q(index)}});
        expected << QStringLiteral("n/n");
        b += stats(QStringLiteral("GATHER_SCHEMA_STATS"), gathering({owner}));
        expected << n + u'/' + (cascade ? n : none);
        b += step(QStringLiteral("DBMS_STATS.%1; note('ran');")
                      .arg(c(QStringLiteral("GATHER_SCHEMA_STATS"),
                             {{QStringLiteral("ownname"), QStringLiteral("'FZ_NOSUCH'")}})));
        expected << QStringLiteral("-20000");
        // what is not there: the documented ORA-20000
        const struct
        {
            const char *sub, *param;
            QString object;
        } missing[] = {{"GATHER_TABLE_STATS", "tabname", table + u'X'},
                       {"DELETE_INDEX_STATS", "indname", index + u'X'},
                       {"GATHER_INDEX_STATS", "indname", index + u'X'},
                       {"DELETE_TABLE_STATS", "tabname", table + u'X'}};
        // The names have an X appended to those made in setup, so they belong to no object this
        // plan creates. Each call is expected to raise its error before the note is reached.
        for (const auto &m : missing) {
            b += step(QStringLiteral("DBMS_STATS.%1; note('ran');")
                          .arg(c(QLatin1String(m.sub), {{QStringLiteral("ownname"), QStringLiteral("USER")},
                                                        {QLatin1String(m.param), q(m.object)}})));
            expected << QStringLiteral("-20000");
        }
        for (const char *sub : {"GATHER_TABLE_STATS", "DELETE_TABLE_STATS", "GATHER_INDEX_STATS",
                                "DELETE_INDEX_STATS", "GATHER_SCHEMA_STATS"})
            if (rows == 0)
                tagCall(plan, QStringLiteral("DBMS_STATS.") + QLatin1String(sub), QStringLiteral("zero"));
        tagCall(plan, QStringLiteral("DBMS_STATS.GATHER_TABLE_STATS"), QStringLiteral("refused"));
        tagCall(plan, QStringLiteral("DBMS_STATS.DELETE_INDEX_STATS"), QStringLiteral("refused"));
        tagCall(plan, QStringLiteral("DBMS_STATS.GATHER_SCHEMA_STATS"), QStringLiteral("refused"));
        tagCall(plan, QStringLiteral("DBMS_STATS.GATHER_INDEX_STATS"), QStringLiteral("refused"));
        tagCall(plan, QStringLiteral("DBMS_STATS.DELETE_TABLE_STATS"), QStringLiteral("refused"));
        done(b);
    }
    // DBMS_RESOURCE_MANAGER's pending area: its documented checks and what SUBMIT leaves in the dictionary
    {
        static const char *mandatory[] = {"LOW_GROUP", "OTHER_GROUPS", "SYS_GROUP", "DEFAULT_CONSUMER_GROUP"};
        const QString doomed = QLatin1String(mandatory[p[6]]);
        const QString user = QStringLiteral("FZ_PKU%1").arg(serial);
        plan.setup << QStringLiteral("CREATE USER %1 IDENTIFIED BY Fz_pk%2").arg(user).arg(serial);
        plan.teardown << QStringLiteral("DROP USER %1").arg(user);
        const QString rm = QStringLiteral("DBMS_RESOURCE_MANAGER.");
        const QString count =
            QStringLiteral(
                "SELECT COUNT(*) INTO x FROM DBA_RSRC_CONSUMER_GROUPS WHERE CONSUMER_GROUP = '%1'; note(x);")
                .arg(group);
        const QString privs =
            QStringLiteral("SELECT COUNT(*) INTO x FROM DBA_RSRC_CONSUMER_GROUP_PRIVS WHERE "
                           "GRANTED_GROUP = '%1'; note(x);")
                .arg(group);
        // Stands outside a step and adds nothing to the answer. A pending area left open by
        // something earlier would otherwise make the first validation succeed instead of failing
        // for want of one.
        QString b = QStringLiteral("DBMS_RESOURCE_MANAGER.CLEAR_PENDING_AREA; ");
        b += step(rm + QStringLiteral("VALIDATE_PENDING_AREA; note('ran');"));
        expected << QStringLiteral("-29371");
        // The first call opens the area and the second fails. The failure does not close it, and
        // the steps below rely on that open area until it is submitted.
        b += step(rm + QStringLiteral("CREATE_PENDING_AREA; ") + rm +
                  QStringLiteral("CREATE_PENDING_AREA; note('ran');"));
        expected << QStringLiteral("-29370");
        b += step(rm +
                  c(QStringLiteral("CREATE_CONSUMER_GROUP"),
                    {{QStringLiteral("consumer_group"), q(group)},
                     {QStringLiteral("comment"), QStringLiteral("'fz'")}}) +
                  QStringLiteral("; ") + rm + QStringLiteral("VALIDATE_PENDING_AREA; note('v'); ") + rm +
                  c(QStringLiteral("CREATE_CONSUMER_GROUP"),
                    {{QStringLiteral("consumer_group"), q(group)},
                     {QStringLiteral("comment"), QStringLiteral("'fz'")}}) +
                  QStringLiteral("; note('ran');"));
        expected << QStringLiteral("v") << QStringLiteral("-29357");
        // a group the database has already is there to the pending area too
        b += step(rm +
                  c(QStringLiteral("CREATE_CONSUMER_GROUP"),
                    {{QStringLiteral("consumer_group"), QStringLiteral("'BATCH_GROUP'")},
                     {QStringLiteral("comment"), QStringLiteral("'fz'")}}) +
                  QStringLiteral("; note('ran');"));
        expected << QStringLiteral("-29357");
        // The group exists only in the pending area at this point, so the dictionary view must
        // still show none. The same query is repeated after SUBMIT and then finds one.
        b += step(count);
        expected << QStringLiteral("0");
        b += step(rm + QStringLiteral("SUBMIT_PENDING_AREA; ") + count);
        expected << QStringLiteral("1");
        b += step(QStringLiteral("DBMS_RESOURCE_MANAGER_PRIVS.%1; %2")
                      .arg(c(QStringLiteral("GRANT_SWITCH_CONSUMER_GROUP"),
                             {{QStringLiteral("grantee_name"), QStringLiteral("'PUBLIC'")},
                              {QStringLiteral("consumer_group"), q(group)},
                              {QStringLiteral("grant_option"), QStringLiteral("FALSE")}}),
                           privs));
        expected << QStringLiteral("1");
        // the switch privilege through PUBLIC lets a user start in the group; without it, or for
        // a user or a group that is not there, the documented errors
        const QString initial =
            QStringLiteral(
                "SELECT INITIAL_RSRC_CONSUMER_GROUP INTO v FROM DBA_USERS WHERE USERNAME = '%1'; note(v);")
                .arg(user);
        auto setInitial = [&](const QString &who, const QString &to) -> QString {
            return QStringLiteral("DBMS_RESOURCE_MANAGER.") +
                   c(QStringLiteral("SET_INITIAL_CONSUMER_GROUP"),
                     {{QStringLiteral("user"), q(who)}, {QStringLiteral("consumer_group"), q(to)}}) +
                   QStringLiteral("; ");
        };
        // Three calls with their answers listed together below: the valid one shows the user's new
        // group, the unknown group and the unknown user each give their own error. They have to
        // come before the revocation, since the first one needs the privilege granted to PUBLIC.
        b += step(setInitial(user, group) + initial);
        b += step(setInitial(user, QStringLiteral("FZ_NOSUCH")) + QStringLiteral("note('ran');"));
        b += step(setInitial(QStringLiteral("FZ_NOSUCH"), group) + QStringLiteral("note('ran');"));
        expected << group << QStringLiteral("-29368") << QStringLiteral("-1918");
        b += step(QStringLiteral("DBMS_RESOURCE_MANAGER_PRIVS.%1; %2")
                      .arg(c(QStringLiteral("REVOKE_SWITCH_CONSUMER_GROUP"),
                             {{QStringLiteral("revokee_name"), QStringLiteral("'PUBLIC'")},
                              {QStringLiteral("consumer_group"), q(group)}}),
                           privs));
        expected << QStringLiteral("0");
        // The same call that worked before now fails, because the privilege was taken away in the
        // step before. The user keeps the group set earlier, which the last query of this section
        // depends on.
        b += step(setInitial(user, group) + QStringLiteral("note('ran');"));
        expected << QStringLiteral("-29399");
        // a group the database needs cannot be deleted: validation fails, and CLEAR keeps it
        b +=
            step(rm + QStringLiteral("CREATE_PENDING_AREA; ") + rm +
                 c(QStringLiteral("DELETE_CONSUMER_GROUP"), {{QStringLiteral("consumer_group"), q(doomed)}}) +
                 QStringLiteral("; ") + rm + QStringLiteral("VALIDATE_PENDING_AREA; note('v');"));
        // Of the four names in the list only the first, LOW_GROUP, can be deleted. For the other
        // three, validation and submission both fail with the same error, and the group is still
        // counted afterwards.
        expected << (p[6] == 0 ? QStringLiteral("v") : QStringLiteral("-29382"));
        b += step(rm + QStringLiteral("SUBMIT_PENDING_AREA; note('s');"));
        expected << (p[6] == 0 ? QStringLiteral("s") : QStringLiteral("-29382"));
        // After a refused submission the area is still open with the deletion in it. Clearing it
        // discards the change and lets the next CREATE_PENDING_AREA succeed. After an accepted
        // submission there is nothing left to discard.
        b += rm + QStringLiteral("CLEAR_PENDING_AREA; ");
        b += step(QStringLiteral(
                      "SELECT COUNT(*) INTO x FROM DBA_RSRC_CONSUMER_GROUPS WHERE CONSUMER_GROUP = '%1'; "
                      "note(x);")
                      .arg(doomed));
        expected << (p[6] == 0 ? QStringLiteral("0") : QStringLiteral("1"));
        // The group belongs to the whole database and the deletion was submitted, so later checks
        // would miss it. This step notes nothing when it succeeds and therefore has no expected
        // entry, but a failure adds its SQLCODE and makes the answer differ.
        if (p[6] == 0) // put the deleted group back as it was
            b += step(
                rm + QStringLiteral("CREATE_PENDING_AREA; ") + rm +
                QStringLiteral("CREATE_CONSUMER_GROUP('LOW_GROUP', 'Group of low priority sessions'); ") +
                rm + QStringLiteral("SUBMIT_PENDING_AREA;"));
        // The first deletion is accepted into the area, and the second no longer finds the group.
        // The area stays open with the one deletion, which the next step submits.
        b += step(rm + QStringLiteral("CREATE_PENDING_AREA; ") + rm +
                  c(QStringLiteral("DELETE_CONSUMER_GROUP"), {{QStringLiteral("consumer_group"), q(group)}}) +
                  QStringLiteral("; ") + rm +
                  c(QStringLiteral("DELETE_CONSUMER_GROUP"), {{QStringLiteral("consumer_group"), q(group)}}) +
                  QStringLiteral("; note('ran');"));
        expected << QStringLiteral("-29368");
        // Once the group is gone, the user that had it as the initial group is shown with
        // DEFAULT_CONSUMER_GROUP again. That user was made in setup and is dropped in teardown.
        b += step(rm + QStringLiteral("SUBMIT_PENDING_AREA; ") + count + initial);
        expected << QStringLiteral("0") << QStringLiteral("DEFAULT_CONSUMER_GROUP");
        b += rm + QStringLiteral("CLEAR_PENDING_AREA; ");
        for (const char *sub : {"VALIDATE_PENDING_AREA", "CREATE_PENDING_AREA", "CREATE_CONSUMER_GROUP",
                                "SET_INITIAL_CONSUMER_GROUP", "DELETE_CONSUMER_GROUP"})
            tagCall(plan, QStringLiteral("DBMS_RESOURCE_MANAGER.") + QLatin1String(sub),
                    QStringLiteral("refused"));
        if (p[6] != 0)
            tagCall(plan, QStringLiteral("DBMS_RESOURCE_MANAGER.SUBMIT_PENDING_AREA"),
                    QStringLiteral("refused"));
        done(b);
    }
    // DBMS_WM's workspaces and DBMS_AQADM's queues, each against its dictionary view
    {
        const QString wm = QStringLiteral("DBMS_WM."), aq = QStringLiteral("DBMS_AQADM.");
        const QString ws =
            QStringLiteral("SELECT COUNT(*) INTO x FROM DBA_WORKSPACES WHERE WORKSPACE = '%1'; note(x);")
                .arg(workspace);
        const QString wsPrivs =
            QStringLiteral("SELECT COUNT(*) INTO x FROM DBA_WORKSPACE_PRIVS WHERE WORKSPACE = '%1'; note(x);")
                .arg(workspace);
        const QString qt =
            QStringLiteral("SELECT COUNT(*) INTO x FROM DBA_QUEUE_TABLES WHERE QUEUE_TABLE = '%1'; note(x);")
                .arg(queueTable);
        const QString qs =
            QStringLiteral("SELECT COUNT(*) INTO x FROM DBA_QUEUES WHERE NAME = '%1'; note(x);").arg(queue);
        QString b;
        // Each of these four steps performs one call and then counts the matching rows of a
        // dictionary view: the workspace appears, its privilege appears, the privilege goes, the
        // workspace goes. The answers 1, 1, 0, 0 are listed after the last of them.
        b += step(
            wm +
            c(QStringLiteral("CREATEWORKSPACE"), {{QStringLiteral("workspace"), q(workspace)},
                                                  {QStringLiteral("isrefreshed"), QStringLiteral("FALSE")},
                                                  {QStringLiteral("description"), QStringLiteral("'fz'")}}) +
            QStringLiteral("; ") + ws);
        b += step(wm +
                  c(QStringLiteral("GRANTWORKSPACEPRIV"),
                    {{QStringLiteral("priv_types"), QStringLiteral("'ACCESS_WORKSPACE'")},
                     {QStringLiteral("workspace"), q(workspace)},
                     {QStringLiteral("grantee"), QStringLiteral("'PUBLIC'")},
                     {QStringLiteral("grant_option"), QStringLiteral("'NO'")}}) +
                  QStringLiteral("; ") + wsPrivs);
        b += step(wm +
                  c(QStringLiteral("REVOKEWORKSPACEPRIV"),
                    {{QStringLiteral("priv_types"), QStringLiteral("'ACCESS_WORKSPACE'")},
                     {QStringLiteral("workspace"), q(workspace)},
                     {QStringLiteral("grantee"), QStringLiteral("'PUBLIC'")}}) +
                  QStringLiteral("; ") + wsPrivs);
        b += step(wm + c(QStringLiteral("REMOVEWORKSPACE"), {{QStringLiteral("workspace"), q(workspace)}}) +
                  QStringLiteral("; ") + ws);
        expected << QStringLiteral("1") << QStringLiteral("1") << QStringLiteral("0") << QStringLiteral("0");
        b += step(aq +
                  c(QStringLiteral("CREATE_QUEUE_TABLE"),
                    {{QStringLiteral("queue_table"), q(queueTable)},
                     {QStringLiteral("queue_payload_type"), QStringLiteral("'RAW'")}}) +
                  QStringLiteral("; ") + qt);
        b += step(aq +
                  c(QStringLiteral("CREATE_QUEUE_TABLE"),
                    {{QStringLiteral("queue_table"), q(queueTable)},
                     {QStringLiteral("queue_payload_type"), QStringLiteral("'RAW'")}}) +
                  QStringLiteral("; note('ran');"));
        b += step(aq +
                  c(QStringLiteral("CREATE_QUEUE"), {{QStringLiteral("queue_name"), q(queue)},
                                                     {QStringLiteral("queue_table"), q(queueTable)}}) +
                  QStringLiteral("; ") + qs);
        b += step(aq +
                  c(QStringLiteral("CREATE_QUEUE"), {{QStringLiteral("queue_name"), q(queue)},
                                                     {QStringLiteral("queue_table"), q(queueTable)}}) +
                  QStringLiteral("; note('ran');"));
        // GRANT_OPTION left out is FALSE: the grant is not grantable
        std::vector<std::pair<QString, QString>> grant = {
            {QStringLiteral("privilege"), QStringLiteral("'ENQUEUE'")},
            {QStringLiteral("queue_name"), q(queue)},
            {QStringLiteral("grantee"), QStringLiteral("'PUBLIC'")}};
        // The argument is left out in one half of the draws and written as FALSE in the other.
        // Both must lead to the same "ENQUEUE/NO", so the expected text does not depend on this
        // choice.
        if (p[8] == 1)
            grant.push_back({QStringLiteral("grant_option"), QStringLiteral("FALSE")});
        // The grant is read from the dictionary before the same step revokes it, because the
        // revocation would remove the row to be shown. The step therefore gives two answers, the
        // privilege and then 'g'.
        b +=
            step(aq + c(QStringLiteral("GRANT_QUEUE_PRIVILEGE"), grant) +
                 QStringLiteral("; SELECT LISTAGG(PRIVILEGE || '/' || GRANTABLE, ',') WITHIN GROUP (ORDER BY "
                                "PRIVILEGE) INTO v FROM USER_TAB_PRIVS_MADE WHERE TABLE_NAME = '%1' AND "
                                "GRANTEE = 'PUBLIC'; note(v); ")
                     .arg(queue) +
                 aq +
                 c(QStringLiteral("REVOKE_QUEUE_PRIVILEGE"),
                   {{QStringLiteral("privilege"), QStringLiteral("'ENQUEUE'")},
                    {QStringLiteral("queue_name"), q(queue)},
                    {QStringLiteral("grantee"), QStringLiteral("'PUBLIC'")}}) +
                 QStringLiteral("; note('g');"));
        b += step(aq + c(QStringLiteral("DROP_QUEUE"), {{QStringLiteral("queue_name"), q(queue)}}) +
                  QStringLiteral("; ") + qs);
        b += step(aq + c(QStringLiteral("DROP_QUEUE"), {{QStringLiteral("queue_name"), q(queue)}}) +
                  QStringLiteral("; note('ran');"));
        // a queue that is no longer there: ORA-24010 to its grants as to its drop
        b += step(aq +
                  c(QStringLiteral("GRANT_QUEUE_PRIVILEGE"),
                    {{QStringLiteral("privilege"), QStringLiteral("'DEQUEUE'")},
                     {QStringLiteral("queue_name"), q(queue)},
                     {QStringLiteral("grantee"), QStringLiteral("'PUBLIC'")},
                     {QStringLiteral("grant_option"), QStringLiteral("FALSE")}}) +
                  QStringLiteral("; note('ran');"));
        b += step(aq +
                  c(QStringLiteral("REVOKE_QUEUE_PRIVILEGE"),
                    {{QStringLiteral("privilege"), QStringLiteral("'DEQUEUE'")},
                     {QStringLiteral("queue_name"), q(queue)},
                     {QStringLiteral("grantee"), QStringLiteral("'PUBLIC'")}}) +
                  QStringLiteral("; note('ran');"));
        b += step(aq +
                  c(QStringLiteral("DROP_QUEUE_TABLE"), {{QStringLiteral("queue_table"), q(queueTable)}}) +
                  QStringLiteral("; ") + qt);
        b += step(aq +
                  c(QStringLiteral("DROP_QUEUE_TABLE"), {{QStringLiteral("queue_table"), q(queueTable)}}) +
                  QStringLiteral("; note('ran');"));
        // The answers of the queue steps in the order they were added: each creation works once
        // and is refused when repeated, the grant is shown and revoked, and after the queue is
        // dropped a second drop, a grant and a revocation all give -24010. The queue table goes
        // last. A step inserted above needs its answer at the same place here.
        expected << QStringLiteral("1") << QStringLiteral("-24001") << QStringLiteral("1")
                 << QStringLiteral("-24006") << QStringLiteral("ENQUEUE/NO") << QStringLiteral("g")
                 << QStringLiteral("0") << QStringLiteral("-24010") << QStringLiteral("-24010")
                 << QStringLiteral("-24010") << QStringLiteral("0") << QStringLiteral("-24002");
        for (const char *sub : {"CREATE_QUEUE_TABLE", "CREATE_QUEUE", "GRANT_QUEUE_PRIVILEGE",
                                "REVOKE_QUEUE_PRIVILEGE", "DROP_QUEUE", "DROP_QUEUE_TABLE"})
            tagCall(plan, QStringLiteral("DBMS_AQADM.") + QLatin1String(sub), QStringLiteral("refused"));
        if (p[8] != 1)
            tagCall(plan, QStringLiteral("DBMS_AQADM.GRANT_QUEUE_PRIVILEGE"),
                    QStringLiteral("grant-option-left-out"));
        done(b);
    }
    // DBMS_DEBUG in a session that debugs nothing: the documented answers (the interface's version,
    // SET_TIMEOUT's new timeout, no breakpoint to delete, no program running, INITIALIZE's id as
    // given), and each call out of place answering alike by position and by name
    {
        static const int timeouts[] = {1, 30, 3600, 7200};
        const int timeout = timeouts[p[6]];
        const QString id = QStringLiteral("FZ_PKD%1").arg(serial);
        // Opens a nested block for variables of DBMS_DEBUG's types, which only this section needs.
        // It is closed by the END added where the section is finished.
        QString b =
            QStringLiteral("DECLARE xb BINARY_INTEGER; yb BINARY_INTEGER; bt DBMS_DEBUG.BREAKPOINT_TABLE; "
                           "src DBMS_DEBUG.VC2_TABLE; btr DBMS_DEBUG.BACKTRACE_TABLE; ri "
                           "DBMS_DEBUG.RUNTIME_INFO; pi DBMS_DEBUG.PROGRAM_INFO; rp VARCHAR2(4000); rn "
                           "VARCHAR2(4000); BEGIN ");
        b += step(
            QStringLiteral("DBMS_DEBUG.%1; note(xb || '.' || yb);")
                .arg(c(QStringLiteral("PROBE_VERSION"), {{QStringLiteral("major"), QStringLiteral("xb")},
                                                         {QStringLiteral("minor"), QStringLiteral("yb")}})));
        expected << QStringLiteral("2.4");
        // The call returns the timeout now in effect. The second call puts 3600 back, so the drawn
        // value does not stay behind in the session.
        b += step(QStringLiteral("note(DBMS_DEBUG.%1); note(DBMS_DEBUG.SET_TIMEOUT(3600));")
                      .arg(c(QStringLiteral("SET_TIMEOUT"),
                             {{QStringLiteral("timeout"), QString::number(timeout)}})));
        expected << QString::number(timeout) << QStringLiteral("3600");
        // below the least timeout, one second: the timeout set and answered is that
        static const int below[] = {0, -1, -3600};
        // The value is picked by the run's serial number, so successive serials go through 0, -1
        // and -3600 without a drawn value of their own.
        b += step(QStringLiteral("note(DBMS_DEBUG.%1); note(DBMS_DEBUG.SET_TIMEOUT(3600));")
                      .arg(c(QStringLiteral("SET_TIMEOUT"),
                             {{QStringLiteral("timeout"), QString::number(below[serial % 3])}})));
        expected << QStringLiteral("1") << QStringLiteral("3600");
        tagCall(plan, QStringLiteral("DBMS_DEBUG.SET_TIMEOUT"), QStringLiteral("bound"));
        b += step(QStringLiteral("note(DBMS_DEBUG.%1); DBMS_DEBUG.%2; note(bt.COUNT);")
                      .arg(c(QStringLiteral("DELETE_BREAKPOINT"),
                             {{QStringLiteral("breakpoint"), QString::number(p[5] + 1)}}),
                           c(QStringLiteral("SHOW_BREAKPOINTS"),
                             {{QStringLiteral("listing"), QStringLiteral("bt")}})));
        expected << QStringLiteral("13") << QStringLiteral("0");
        b += step(QStringLiteral("note(shown(DBMS_DEBUG.TARGET_PROGRAM_RUNNING));"));
        expected << QStringLiteral("F");
        // with no target attached there is nothing to reach: error_communication
        b += step(QStringLiteral("note(DBMS_DEBUG.ABORT);"));
        expected << QStringLiteral("29");
        tagCall(plan, QStringLiteral("DBMS_DEBUG.ABORT"), QStringLiteral("no-target"));
        // the same calls out of place by position, then by name
        auto outOfPlace = [&](bool byName) -> QString {
            auto cc = [&](const QString &sub,
                          const std::vector<std::pair<QString, QString>> &args) -> QString {
                return call(sub, args, byName);
            };
            const QString into = byName ? QStringLiteral("rn") : QStringLiteral("rp");
            auto add = [&](const QString &body) -> QString {
                // An error is added to the series as its SQLCODE and the next call still runs. Two
                // series can thus be compared even where the calls fail.
                return QStringLiteral("BEGIN %1 EXCEPTION WHEN OTHERS THEN %2 := %2 || SQLCODE || ','; END; ")
                    .arg(body, into);
            };
            // each call with its arguments, and what a procedure shows (a function shows its value)
            using Args = std::vector<std::pair<QString, QString>>;
            // The order of the arguments is that of the parameters, since one of the two series
            // passes them by position. The third part is empty for a function, whose value is
            // printed, and names an expression to print for a procedure.
            const std::vector<std::tuple<QString, Args, QString>> calls = {
                {QStringLiteral("SET_VALUE"),
                 {{QStringLiteral("frame#"), QStringLiteral("0")},
                  {QStringLiteral("assignment_statement"), QStringLiteral("'x := 1;'")}},
                 {}},
                {QStringLiteral("GET_VALUE"),
                 {{QStringLiteral("variable_name"), QStringLiteral("'x'")},
                  {QStringLiteral("frame#"), QStringLiteral("0")},
                  {QStringLiteral("scalar_value"), QStringLiteral("v")},
                  {QStringLiteral("format"), QStringLiteral("NULL")}},
                 {}},
                {QStringLiteral("SHOW_SOURCE"),
                 {{QStringLiteral("first_line"), QStringLiteral("1")},
                  {QStringLiteral("last_line"), QStringLiteral("5")},
                  {QStringLiteral("source"), QStringLiteral("src")}},
                 QStringLiteral("src.COUNT")},
                {QStringLiteral("SHOW_FRAME_SOURCE"),
                 {{QStringLiteral("first_line"), QStringLiteral("1")},
                  {QStringLiteral("last_line"), QStringLiteral("5")},
                  {QStringLiteral("source"), QStringLiteral("src")},
                  {QStringLiteral("frame_num"), QStringLiteral("1")}},
                 QStringLiteral("src.COUNT")},
                {QStringLiteral("PRINT_BACKTRACE"),
                 {{QStringLiteral("listing"), QStringLiteral("btr")}},
                 QStringLiteral("btr.COUNT")},
                {QStringLiteral("SYNCHRONIZE"),
                 {{QStringLiteral("run_info"), QStringLiteral("ri")},
                  {QStringLiteral("info_requested"), QStringLiteral("0")}},
                 {}},
                {QStringLiteral("CONTINUE"),
                 {{QStringLiteral("run_info"), QStringLiteral("ri")},
                  {QStringLiteral("breakflags"), QStringLiteral("0")},
                  {QStringLiteral("info_requested"), QStringLiteral("0")}},
                 {}},
                {QStringLiteral("SET_BREAKPOINT"),
                 {{QStringLiteral("program"), QStringLiteral("pi")},
                  {QStringLiteral("line#"), QStringLiteral("1")},
                  {QStringLiteral("breakpoint#"), QStringLiteral("xb")},
                  {QStringLiteral("fuzzy"), QStringLiteral("0")},
                  {QStringLiteral("iterations"), QStringLiteral("0")}},
                 {}},
            };
            QString o = add(QStringLiteral("%1 := %1 || DBMS_DEBUG.ABORT || ',';").arg(into));
            for (const auto &[sub, args, shows] : calls)
                o += add(shows.isEmpty()
                             ? QStringLiteral("%1 := %1 || DBMS_DEBUG.%2 || ',';").arg(into, cc(sub, args))
                             : QStringLiteral("DBMS_DEBUG.%2; %1 := %1 || %3 || ',';")
                                   .arg(into, cc(sub, args), shows));
            // attached to an id no session took: nothing runs, and nothing to abort
            o += add(QStringLiteral("DBMS_DEBUG.%2; %1 := %1 || shown(DBMS_DEBUG.TARGET_PROGRAM_RUNNING) || "
                                    "DBMS_DEBUG.ABORT || ','; DBMS_DEBUG.DETACH_SESSION;")
                         .arg(into, cc(QStringLiteral("ATTACH_SESSION"),
                                       {{QStringLiteral("debug_session_id"), QStringLiteral("'FZ_NOSUCH'")},
                                        {QStringLiteral("diagnostics"), QStringLiteral("0")}})));
            return o;
        };
        // No particular code is expected of these calls, only that both series are the same text.
        // Each call adds at least a comma or an error code, so neither variable is NULL, and the
        // comparison gives a real answer. On a difference both texts are shown.
        b += outOfPlace(false) + outOfPlace(true) +
             QStringLiteral("note(CASE WHEN rp = rn THEN 'alike' ELSE rp || ' <> ' || rn END); ");
        expected << QStringLiteral("alike");
        // INITIALIZE has to give back the id it was given, which is unique to the run. Debugging
        // is switched off again in the same step, so that the session goes on as before.
        b += step(
            QStringLiteral("note(DBMS_DEBUG.%1); DBMS_DEBUG.%2; DBMS_DEBUG.DEBUG_OFF; note('off');")
                .arg(c(QStringLiteral("INITIALIZE"), {{QStringLiteral("debug_session_id"), q(id)},
                                                      {QStringLiteral("diagnostics"), QStringLiteral("0")}}),
                     c(QStringLiteral("DEBUG_ON"),
                       {{QStringLiteral("no_client_side_plsql_engine"), QStringLiteral("TRUE")},
                        {QStringLiteral("immediate"), QStringLiteral("FALSE")}})));
        expected << id << QStringLiteral("off");
        done(b + QStringLiteral("END; "));
    }
    plan.expected = answers.join(u'|');
    plan.why =
        QStringLiteral("the documented answers of the SYS packages' calls (by the documented parameter "
                       "names as by position): their effect in the dictionary views, the errors out of "
                       "place, ORA-03001 from a call declared without being offered");
    return plan;
}

} // namespace

// Finds the package calls in a block's text and tags each with its name, then with the notation of
// its arguments if it has any. It is a plain scan and not a parser: it recognizes upper-case
// names, as the plans write them, and a SYS. prefix is left out of the tag, which keeps the names
// equal to those passed to tagCall.
void packageCallTags(const QString &plsql, QStringList &tags)
{
    static const QRegularExpression re(QStringLiteral("\\b(DBMS_[A-Z_]+|DIUTIL)\\.([A-Z_#$]+)\\b"));
    for (auto it = re.globalMatch(plsql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1) + u'.' + m.captured(2);
        tags << censusTag(QStringLiteral("package-call"), name, QStringLiteral("plsql"));
        qsizetype at = m.capturedEnd();
        while (at < plsql.size() && plsql[at].isSpace())
            ++at;
        // A name that no parenthesis follows has no arguments, so only the tag for its use is
        // kept.
        if (at >= plsql.size() || plsql[at] != u'(')
            continue;
        // the arguments: any at all, and any by name, outside quotes and nested parentheses
        int depth = 0;
        bool quoted = false, any = false, named = false;
        // Starts at the opening parenthesis and ends at the one that closes it. Only depth 1
        // belongs to this call: in F(a => G(b => 1)) the inner arrow is at depth 2 and is judged
        // when the scan reaches G. If the text ends first, the loop simply stops.
        for (; at < plsql.size(); ++at) {
            const QChar ch = plsql[at];
            if (depth == 1 && !ch.isSpace() && ch != u')')
                any = true;
            // A doubled apostrophe inside a text switches the flag off and on again, so it ends up
            // unchanged. Parentheses and arrows within a text are skipped, as they would otherwise
            // disturb the depth or pass for a named argument.
            if (ch == u'\'')
                quoted = !quoted;
            else if (quoted)
                continue;
            else if (ch == u'(')
                ++depth;
            else if (ch == u')' && --depth == 0)
                break;
            else if (depth == 1 && ch == u'=' && at + 1 < plsql.size() && plsql[at + 1] == u'>')
                named = true;
        }
        if (any)
            tags << censusTag(QStringLiteral("package-call"), name,
                              named ? QStringLiteral("named") : QStringLiteral("positional"));
    }
}

// Builds plans for the three forms that call the packages and collects their tags without running
// anything on an engine. The values are drawn from the same ranges as in a real check, so the tags
// show what such checks can cover.
void proceduralCensus(Rng &r, int draws, QStringList &tags)
{
    for (const int form : {int(OutputBuffer), int(PackageCalls), int(Utilities)})
        for (int i = 0; i < draws; ++i) {
            std::vector<int> p;
            for (const auto &[lo, hi] : ranges(form))
                p.push_back(r.between(lo, hi));
            const Plan plan = form == OutputBuffer   ? outputBuffer(p)
                              : form == PackageCalls ? packageCalls(p)
                                                     : utilities(p);
            for (const QString &block : plan.blocks)
                packageCallTags(block, tags);
            // The empty string marks the end of one draw's tags in the common list.
            tags << plan.census << QString();
        }
}

void Tester::makeProcedural(Generator &g, const Schema &schema, Check &c)
{
    // The form can still change below when the table offers no usable column, so the values are
    // drawn only at the end, by the form that is final.
    c.form = m_rng.below(kForms);
    if (c.form < kTableForms) {
        const Table &table = schema.tables[std::size_t(m_rng.below(int(schema.tables.size())))];
        std::vector<const Column *> measured;
        for (const Column &col : table.columns)
            if ((col.ty == Ty::Num || col.ty == Ty::Str || col.ty == Ty::Date || col.ty == Ty::Ts) &&
                // a key another table refers to is never updated, even to itself
                !(c.form >= ForallUpdate && col.name == QLatin1String("ID")))
                measured.push_back(&col);
        // Subprograms needs neither a table nor a predicate, so it can stand in for a table form.
        // The source, predicate and key column of the check are then left unset.
        if (measured.empty()) {
            c.form = Subprograms;
        } else {
            c.src = g.tableSource(table);
            c.table = table.name;
            c.pred = g.predicate(c.src.cols, m_rng.between(1, 2));
            // The column is stored with the alias a, the name under which the forms' queries know
            // the table. The predicate is drawn from the columns of the same source, so both refer
            // to one row.
            const Column &col = *measured[std::size_t(m_rng.below(int(measured.size())))];
            c.keyColumn = ColRef{QStringLiteral("a"), col};
        }
    }
    // The values are stored as number leaves rather than as plain integers, so that a reduction
    // can change them as it changes other expressions. evaluateProcedural turns them back and
    // checks them again.
    for (const auto &[lo, hi] : ranges(c.form))
        c.select.push_back(leaf(Ty::Num, QString::number(m_rng.between(lo, hi))));
}

// Turns the check's values into a plan, makes its objects, gets the expected answer, runs the
// blocks and compares the texts. From the setup on, each way out has to call teardown first, or
// the objects made for this check stay in the database.
Verdict Tester::evaluateProcedural(engine::Session &s, const Check &c)
{
    Verdict v;
    const int form = std::clamp(c.form, 0, int(kForms) - 1);
    // A reduction may have dropped a value. The builders read p by position, so a shorter list
    // would be read past its end.
    if (c.select.size() != ranges(form).size())
        return v;
    std::vector<int> p;
    for (const NodePtr &n : c.select) {
        bool ok = false;
        p.push_back(n->render().toInt(&ok));
        // a reduction made a value NULL, or took it out of the form's range
        if (!ok || p.back() < ranges(form)[p.size() - 1].first ||
            p.back() > ranges(form)[p.size() - 1].second)
            return v;
    }
    Plan plan;
    if (form < kTableForms) {
        if (!c.pred)
            return v;
        Rows t;
        t.table = c.table;
        t.pred = c.pred->render();
        t.col = c.keyColumn.column.name;
        t.ty = c.keyColumn.column.ty;
        // Lengths and dates written as numbers are whole, so their sum does not depend on the
        // order of the rows. A number column qualifies only if it is marked as summing exactly,
        // and otherwise its maximum is compared.
        t.exact = c.keyColumn.column.ty != Ty::Num || c.keyColumn.column.exactSum;
        plan = tableForm(form, t, p);
    } else {
        switch (form) {
        case ForallSave:
            plan = forallSave(p);
            break;
        case Subprograms:
            plan = subprograms(p);
            break;
        case Package:
            plan = package(p);
            break;
        case Goto:
            plan = gotoForm(p);
            break;
        case Raising:
            plan = raising(p);
            break;
        case Varray:
            plan = varray(p);
            break;
        case Records:
            plan = records(p);
            break;
        case Multisets:
            plan = multisets(p);
            break;
        case Utilities:
            plan = utilities(p);
            break;
        case OutputBuffer:
            plan = outputBuffer(p);
            break;
        case PackageCalls:
            plan = packageCalls(p);
            break;
        // Triggers is the one remaining form and is handled here. A new form without a case of its
        // own would end up here as well and run the trigger plan on its own values.
        default:
            plan = triggers(p);
            break;
        }
    }
    if (plan.skip)
        return v;
    // The tags are taken before anything runs, so they are recorded even when a setup statement or
    // a block is refused later.
    if (m_censusRunning) {
        for (const QString &block : plan.blocks)
            packageCallTags(block, *m_censusRunning);
        *m_censusRunning << plan.census;
    }
    // The statements are run against a throwaway verdict, so a drop that fails does not change the
    // finding. They are still added to the recorded statements, so that the record leaves out no
    // step.
    auto teardown = [&]() {
        Verdict ignored;
        for (const QString &sql : plan.teardown) {
            ask(s, sql, ignored);
            v.statements << sql;
        }
    };
    for (const QString &sql : plan.setup) {
        // the form's own objects are sound: one refused is a finding
        if (!control(s, sql, v).ok) {
            teardown();
            return v;
        }
    }
    // the second answer first, so that a query the engine refuses leaves nothing to judge
    QString expected = plan.expected;
    if (!plan.second.isEmpty()) {
        bool ok = false;
        expected = pluck(s, plan.second, v, &ok);
        if (!ok) {
            teardown();
            return v;
        }
        // Forms without an extension of their own use the query's value as it is.
        if (plan.finish)
            expected = plan.finish(expected);
    }
    QStringList got;
    for (const QString &block : plan.blocks) {
        v.statements << block;
        const QString value = runBlock(s, block, v, false);
        // An internal error ends the check at once and is reported as such. The remaining blocks
        // are not run, but the objects are removed.
        if (v.status == Verdict::Internal) {
            teardown();
            return v;
        }
        // a sound block the engine refuses answers its error, which is then a wrong answer
        got << (v.status == Verdict::Refused ? v.detail.section(QStringLiteral(" in: "), 0, 0) : value);
        // The status and detail are reset after each block. A refusal has by now become part of
        // the answer, and leaving it in the verdict would make the next block's value look refused
        // as well.
        v.status = Verdict::Agrees;
        v.detail.clear();
    }
    const QString answered = got.join(u'|');
    // Spoils the expected answer on purpose, so that the comparison must report a difference. It
    // is skipped when the expected text is empty.
    if (m_options.plant && !expected.isEmpty())
        expected += QStringLiteral("~"); // the self-check's planted fault
    if (answered != expected)
        v.wrong(answered, expected, plan.why);
    teardown();
    return v;
}

} // namespace tester
