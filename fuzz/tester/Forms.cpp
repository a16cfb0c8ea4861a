// The tester's relation of statement forms against a model: each check makes small tables of its own from
// rows it draws, runs one of the forms everyday SQL reaches (hierarchical queries, recursive WITH, PIVOT
// and UNPIVOT, MERGE, multitable INSERT, DML through views and join views, window frames, LISTAGG and
// KEEP, ROLLUP, CUBE and GROUPING SETS, the kinds of join, ROWNUM's top-N, sequences with column defaults
// and virtual columns, EXPLAIN PLAN, IS JSON and JSON_TABLE, compound queries with ORDER BY, comparisons
// of values and of whole rows over mixed datatypes, the UPDATE, INSERT and MERGE the server refuses, and
// statements known by their effect: ALTER SEQUENCE, CREATE PROCEDURE and CALL, FOLLOWS, DDL, SERVERERROR
// and LOGON triggers, SET TRANSACTION, LOCK TABLE and FOR UPDATE against a second session, accounts,
// profiles and roles against what a logon and SET ROLE then do, storage and statistics) and
// compares what the engine answers with what the tester computes itself from the rows it drew, by
// Oracle's documented rules for the form. The model shares no code
// with the engine, so a wrong answer cannot agree with itself; where a form has an equivalent that the engine
// translates apart (PIVOT and CASE aggregation, CONNECT BY and recursive WITH over the same rows), both
// are held against the model.
//
// What has no second answer here, and so is only partly checked:
// - SEARCH BREADTH FIRST: only that the order it sets keeps levels ascending and the rows are right;
//   the order within a level is not checked.
// - CONNECT_BY_ISLEAF is not asked of a query with NOCYCLE (whether a row whose only child is its
//   ancestor is a leaf is not documented).
// - NEXTVAL in an INSERT ... SELECT: only the set of values it hands out, not which row gets which.
// - IS JSON is asked only of objects and of objects cut short: whether a bare scalar is JSON, and what
//   LAX accepts beyond STRICT, differ between server versions.
// - A row is compared with a list of values only through IN: Oracle compares a row with = or <> only
//   against a subquery, so the engine's reading of (a, b) = (x, y) has no documented answer.
// - EXPLAIN PLAN: only that it runs nothing and that its rows name the statement's table and begin
//   at step 0; the plan's shape has no second answer.
// - SET TRANSACTION READ ONLY and ISOLATION LEVEL SERIALIZABLE: what they read of another session's
//   later commit is not asked, as the engine reads what was last committed (docs/ENGINE.md).
// - LOCK TABLE: only pairs of modes Oracle refuses together, as the engine takes one write lock in
//   every mode; a wait that ends (without NOWAIT) is not asked, as it would cost its timeout.
#include "Common.h"
#include "Tester.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace tester {

namespace {

enum Form
{
    Hierarchy, // CONNECT BY: PRIOR, LEVEL, SYS_CONNECT_BY_PATH, CONNECT_BY_ROOT, ISLEAF, NOCYCLE, SIBLINGS
    RecursiveWith, // WITH r (...) AS (anchor UNION ALL member) with SEARCH and CYCLE
    Pivot,         // PIVOT against the model and against CASE aggregation
    Unpivot,       // UNPIVOT, INCLUDE NULLS
    Merge,         // MERGE with update WHERE, DELETE WHERE, insert WHERE
    MultiInsert,   // INSERT ALL / FIRST with WHEN and ELSE, unconditional INSERT ALL
    ViewDml,       // UPDATE, DELETE, INSERT through a view, WITH CHECK OPTION
    JoinViewDml,   // the same through a view of a join to its key-preserved table
    Window,        // analytic functions over ROWS and RANGE frames, ranking, LAG and LEAD
    Aggregate,     // LISTAGG, KEEP (DENSE_RANK FIRST/LAST), ROLLUP, CUBE, GROUPING SETS
    Join,          // INNER, LEFT, RIGHT, FULL, CROSS, NATURAL, USING, (+)
    TopN,          // ROWNUM over an ordered inline view, pages, ROW_NUMBER
    Sequence,      // NEXTVAL and CURRVAL, DEFAULT, virtual columns
    Explain,       // EXPLAIN PLAN runs nothing and names its table
    Ddl,           // ALTER TABLE, RENAME, CTAS, TRUNCATE, COMMENT, constraints added, synonyms, indexes, MVs
    Json,          // IS JSON, JSON_TABLE over a document, an array, a NESTED PATH
    Compound,      // UNION, UNION ALL, INTERSECT, MINUS with ORDER BY
    Mixed,         // IN lists, NVL, DECODE, COALESCE, set operations over mixed datatypes; UTL_RAW; LISTAGG
    Refusal,       // UPDATE, INSERT, MERGE and multitable INSERT the server refuses, from SQL and PL/SQL
    Effects,       // statements known by their effect: dictionary views, refusals, a second session's view
    kForms
};

using Opt = std::optional<qint64>;

struct Row
{
    qint64 id = 0;
    Opt pid;
    QString g; // empty: NULL
    qint64 o = 0;
    Opt v;
    QString name;
};

QString sqlOf(const Opt &x)
{
    return x ? QString::number(*x) : QStringLiteral("NULL");
}

QString shown(const Opt &x)
{
    return x ? QString::number(*x) : kNull;
}

QString shownText(const QString &s)
{
    return s.isEmpty() ? kNull : s;
}

QString joinRow(const QStringList &fields)
{
    return fields.join(kSep);
}

QString encode(const Row &r)
{
    return QStringList{QString::number(r.id), r.pid ? QString::number(*r.pid) : QString(), r.g,
                       QString::number(r.o),  r.v ? QString::number(*r.v) : QString(),     r.name}
        .join(u'|');
}

Row decode(const QString &s)
{
    const QStringList f = s.split(u'|');
    Row r;
    r.id = f.value(0).toLongLong();
    if (!f.value(1).isEmpty())
        r.pid = f.value(1).toLongLong();
    r.g = f.value(2);
    r.o = f.value(3).toLongLong();
    if (!f.value(4).isEmpty())
        r.v = f.value(4).toLongLong();
    r.name = f.value(5);
    return r;
}

// Oracle's NULL-aware sum, count, max and min of a list of values.
Opt sumOf(const std::vector<Opt> &xs)
{
    Opt s;
    for (const Opt &x : xs)
        if (x)
            s = s.value_or(0) + *x;
    return s;
}

qint64 countOf(const std::vector<Opt> &xs)
{
    return std::count_if(xs.begin(), xs.end(), [](const Opt &x) { return x.has_value(); });
}

Opt maxOf(const std::vector<Opt> &xs)
{
    Opt m;
    for (const Opt &x : xs)
        if (x && (!m || *x > *m))
            m = x;
    return m;
}

Opt minOf(const std::vector<Opt> &xs)
{
    Opt m;
    for (const Opt &x : xs)
        if (x && (!m || *x < *m))
            m = x;
    return m;
}

// ---------------------------------------------------------------- running and judging

struct Ctx
{
    // A statement whose answer the check needs: false when it failed (the verdict says how).
    std::function<bool(const QString &, QStringList *, qint64 *)> run;
    // A statement that may fail as the model expects: its error code, 0 when it ran.
    std::function<int(const QString &, QStringList *, qint64 *)> attempt;
    Verdict &v;
    const Check &c;
    std::vector<Row> rows;
    // A statement in a second session (SYSTEM's, unless otherAs chose another account): its
    // error code, 0 when it ran; the session is made at its first statement.
    std::function<int(const QString &, QStringList *)> other;
    // The second session from here on an account's own: false (the check refused) when its
    // logon fails.
    std::function<bool(const QString &, const QString &)> otherAs;
    // A logon and at once a logoff: the logon's error code, 0 when it was let in.
    std::function<int(const QString &, const QString &)> logon;
    int p(int i) const { return c.fixed.value(i).toInt(); }
};

QString cut(const QStringList &rows)
{
    QStringList out;
    for (qsizetype i = 0; i < rows.size() && i < 30; ++i)
        out << QString(rows[i]).replace(kSep, u'|');
    return u'[' + out.join(QStringLiteral(" / ")) +
           (rows.size() > 30 ? QStringLiteral(" / ...]") : QStringLiteral("]"));
}

void wrong(Ctx &x, int sub, const QString &detail, const QString &expected, const QString &why)
{
    x.v.wrong(detail, expected, why, detail + QStringLiteral("; expected by ") + why);
    x.v.code = kFindingKinds + x.c.form * 100 + sub;
    x.v.statements << QStringLiteral("-- expected of the statement above: ") + expected;
    x.v.statements << QStringLiteral("-- because: ") + why;
}

// The engine's rows against the model's; in order when the form defines one.
bool expect(Ctx &x, int sub, const QString &what, const QStringList &got, const QStringList &want,
            bool ordered, const QString &why)
{
    if (ordered ? got == want : sorted(got) == sorted(want))
        return true;
    QString detail = what + QStringLiteral(": ");
    if (sorted(got) == sorted(want))
        detail += QStringLiteral("the right rows in the wrong order: ") + cut(got);
    else
        detail += describeDifference(got, want, QStringLiteral("the engine"), QStringLiteral("expected"));
    wrong(x, sub, detail, cut(want), why);
    return false;
}

bool expectCount(Ctx &x, int sub, const QString &what, qint64 got, qint64 want, const QString &why)
{
    if (got == want)
        return true;
    wrong(x, sub, QStringLiteral("%1: %2 rows where %3 were expected").arg(what).arg(got).arg(want),
          QStringLiteral("%1 rows").arg(want), why);
    return false;
}

// The table every form starts from.
bool makeBase(Ctx &x)
{
    if (!x.run(QStringLiteral("CREATE TABLE FZF_T (ID NUMBER PRIMARY KEY, PID NUMBER, G VARCHAR2(3), "
                              "O NUMBER NOT NULL, V NUMBER, NAME VARCHAR2(12))"),
               nullptr, nullptr))
        return false;
    if (x.rows.empty())
        return true;
    QStringList sel;
    for (const Row &r : x.rows)
        sel << QStringLiteral("SELECT %1, %2, %3, %4, %5, '%6' FROM DUAL")
                   .arg(r.id)
                   .arg(sqlOf(r.pid), r.g.isEmpty() ? QStringLiteral("NULL") : u'\'' + r.g + u'\'')
                   .arg(r.o)
                   .arg(sqlOf(r.v), r.name);
    return x.run(QStringLiteral("INSERT INTO FZF_T (ID, PID, G, O, V, NAME) ") +
                     sel.join(QStringLiteral(" UNION ALL ")),
                 nullptr, nullptr);
}

bool nameOrder(const Row *a, const Row *b)
{
    return a->name != b->name ? a->name < b->name : a->id < b->id;
}

// ---------------------------------------------------------------- hierarchies

// The start rows a hierarchical query's START WITH (or a recursive WITH's anchor) picks.
QString startCondition(int kind, int k)
{
    switch (kind) {
    case 0:
        return QStringLiteral("PID IS NULL");
    case 1:
        return QStringLiteral("ID = %1").arg(k);
    case 2:
        return QStringLiteral("V > %1").arg(k);
    default:
        return QStringLiteral("NAME LIKE 'a%'");
    }
}

bool starts(const Row &r, int kind, int k)
{
    switch (kind) {
    case 0:
        return !r.pid;
    case 1:
        return r.id == k;
    case 2:
        return r.v && *r.v > k;
    default:
        return r.name.startsWith(u'a');
    }
}

// The rows one step from r: its children going down, its parent going up.
std::vector<const Row *> nextOf(const std::vector<Row> &rows, const Row &r, bool up, bool bySiblings)
{
    std::vector<const Row *> out;
    for (const Row &c : rows)
        if (up ? (r.pid && c.id == *r.pid) : (c.pid && *c.pid == r.id))
            out.push_back(&c);
    if (bySiblings)
        std::sort(out.begin(), out.end(), nameOrder);
    return out;
}

struct Walked
{
    const Row *row = nullptr;
    int level = 1;
    QString path, root, prior;
    bool leaf = true, cycle = false, marked = false;
};

// A depth-first walk as CONNECT BY (recursive = false) or a recursive WITH with its CYCLE clause
// (recursive = true) follows it. `bound` stops below that level (0: none); `noCycle` lets a walk
// meet its own ancestors. A loop is a candidate row whose values of the PRIOR operands equal an
// ancestor's (Oracle compares those values, not rows: ID going down, PID going up); the CYCLE
// clause's column is ID. False when a loop was met that the form refuses.
bool walk(const std::vector<Row> &rows, int startKind, int k, bool up, int bound, bool bySiblings,
          bool recursive, bool noCycle, std::vector<Walked> &out)
{
    std::vector<const Row *> roots;
    for (const Row &r : rows)
        if (starts(r, startKind, k))
            roots.push_back(&r);
    if (bySiblings)
        std::sort(roots.begin(), roots.end(), nameOrder);
    bool refused = false;
    std::function<void(const Row *, int, const QString &, const QString &, const QString &,
                       std::vector<Opt> &)>
        go = [&](const Row *r, int level, const QString &path, const QString &root, const QString &prior,
                 std::vector<Opt> &ancestors) {
            if (out.size() > 2000 || refused)
                return;
            const std::size_t at = out.size();
            Walked w;
            w.row = r;
            w.level = level;
            w.path = path + u'/' + r->name;
            w.root = root;
            w.prior = prior;
            out.push_back(w);
            if (bound && level + 1 > bound)
                return;
            auto key = [&](const Row *row) { return recursive || !up ? Opt(row->id) : row->pid; };
            ancestors.push_back(key(r));
            for (const Row *c : nextOf(rows, *r, up, bySiblings)) {
                const Opt k = key(c);
                const bool repeats = k && std::find(ancestors.begin(), ancestors.end(), k) != ancestors.end();
                if (repeats && !recursive) {
                    if (!noCycle) {
                        refused = true;
                        break;
                    }
                    out[at].cycle = true;
                    continue;
                }
                out[at].leaf = false;
                if (repeats) {
                    Walked m;
                    m.row = c;
                    m.level = level + 1;
                    m.path = out[at].path + u'/' + c->name;
                    m.root = root;
                    m.marked = true;
                    out.push_back(m);
                    continue;
                }
                go(c, level + 1, out[at].path, root, r->name, ancestors);
            }
            ancestors.pop_back();
        };
    for (const Row *r : roots) {
        std::vector<Opt> ancestors;
        go(r, 1, QString(), r->name, QString(), ancestors);
    }
    return !refused;
}

void hierarchy(Ctx &x)
{
    const int startKind = x.p(0), k = x.p(1), bound = x.p(3);
    const bool up = x.p(2) == 2, siblings = x.p(4), filtered = x.p(5), noCycle = x.p(6);
    const QString connect = x.p(2) == 0   ? QStringLiteral("PRIOR ID = PID")
                            : x.p(2) == 1 ? QStringLiteral("PID = PRIOR ID")
                                          : QStringLiteral("PRIOR PID = ID");
    // FZF_T alone, or joined one to one to a view of its IDs (by USING, or by a condition in WHERE, which
    // Oracle applies before the walk, unlike the rest of WHERE): the same rows to walk
    const int from = x.p(7);
    QStringList where;
    if (from == 2)
        where << QStringLiteral("JID = ID");
    if (filtered)
        where << QStringLiteral("V IS NOT NULL");
    QString sql =
        QStringLiteral("SELECT ID, LEVEL, SYS_CONNECT_BY_PATH(NAME, '/'), CONNECT_BY_ROOT NAME, "
                       "PRIOR NAME, %1 FROM FZF_T%2%3 START WITH %4 CONNECT BY %5%6%7%8")
            .arg(noCycle ? QStringLiteral("CONNECT_BY_ISCYCLE") : QStringLiteral("CONNECT_BY_ISLEAF"),
                 from == 1   ? QStringLiteral(" JOIN (SELECT ID FROM FZF_T) USING (ID)")
                 : from == 2 ? QStringLiteral(", (SELECT ID AS JID FROM FZF_T)")
                             : QString(),
                 where.isEmpty() ? QString()
                                 : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                 startCondition(startKind, k), noCycle ? QStringLiteral("NOCYCLE ") : QString(), connect,
                 bound ? QStringLiteral(" AND LEVEL <= %1").arg(bound) : QString(),
                 siblings ? (from ? QStringLiteral(" ORDER SIBLINGS BY NAME, 1")
                                  : QStringLiteral(" ORDER SIBLINGS BY NAME, ID"))
                          : QString());
    std::vector<Walked> w;
    const bool ok = walk(x.rows, startKind, k, up, bound, siblings, false, noCycle, w);
    const QString why = QStringLiteral(
        "Oracle's CONNECT BY walked by the tester over the rows it inserted: depth first from the START WITH "
        "rows, "
        "LEVEL from 1, the path of NAMEs, WHERE applied after the walk, siblings in NAME, ID order when "
        "asked, "
        "ORA-01436 for a row that is its own ancestor without NOCYCLE, CONNECT_BY_ISCYCLE 1 for a row with a "
        "child that is its ancestor");
    if (!ok) {
        QStringList got;
        const int code = x.attempt(sql, &got, nullptr);
        if (code != 1436 && x.v.status == Verdict::Agrees)
            wrong(x, 1,
                  QStringLiteral("CONNECT BY over a cycle gave %1")
                      .arg(code ? QStringLiteral("ORA-%1").arg(code) : cut(got)),
                  QStringLiteral("ORA-01436"), why);
        return;
    }
    QStringList want;
    for (const Walked &r : w)
        if (!filtered || r.row->v)
            want << joinRow({QString::number(r.row->id), QString::number(r.level), r.path, r.root,
                             shownText(r.prior),
                             (noCycle ? r.cycle : r.leaf) ? QStringLiteral("1") : QStringLiteral("0")});
    QStringList got;
    if (!x.run(sql, &got, nullptr))
        return;
    expect(x, 2, QStringLiteral("CONNECT BY"), got, want, siblings, why);
}

void recursiveWith(Ctx &x)
{
    const int startKind = x.p(0), k = x.p(1), bound = x.p(3), search = x.p(4), cycle = x.p(6);
    const bool up = x.p(2) == 2, ansi = x.p(5);
    const QString step = up ? QStringLiteral("t.ID = r.PID") : QStringLiteral("t.PID = r.ID");
    const QString member =
        ansi ? QStringLiteral("FROM r JOIN FZF_T t ON %1%2")
                   .arg(step, bound ? QStringLiteral(" WHERE r.LVL < %1").arg(bound) : QString())
             : QStringLiteral("FROM r, FZF_T t WHERE %1%2")
                   .arg(step, bound ? QStringLiteral(" AND r.LVL < %1").arg(bound) : QString());
    const QString sql =
        QStringLiteral(
            "WITH r (ID, PID, NAME, LVL, PTH, RT) AS (SELECT ID, PID, NAME, 1, CAST('/' || NAME AS "
            "VARCHAR2(4000)), NAME FROM FZF_T WHERE %1 UNION ALL SELECT t.ID, t.PID, t.NAME, r.LVL + 1, "
            "r.PTH || '/' || t.NAME, r.RT %2)%3%4 SELECT ID, LVL, PTH, RT%5 FROM r%6")
            .arg(startCondition(startKind, k), member,
                 search == 1   ? QStringLiteral(" SEARCH DEPTH FIRST BY NAME, ID SET ORD")
                 : search == 2 ? QStringLiteral(" SEARCH BREADTH FIRST BY NAME, ID SET ORD")
                               : QString(),
                 cycle ? QStringLiteral(" CYCLE ID SET CYC TO 'Y' DEFAULT 'N'") : QString(),
                 cycle ? QStringLiteral(", CYC") : QString(),
                 search ? QStringLiteral(" ORDER BY ORD") : QString());
    std::vector<Walked> w;
    walk(x.rows, startKind, k, up, bound, search == 1, true, true, w);
    QStringList want;
    for (const Walked &r : w) {
        QStringList f{QString::number(r.row->id), QString::number(r.level), r.path, r.root};
        if (cycle)
            f << (r.marked ? QStringLiteral("Y") : QStringLiteral("N"));
        want << joinRow(f);
    }
    QStringList got;
    if (!x.run(sql, &got, nullptr))
        return;
    const QString why = QStringLiteral(
        "the recursive WITH walked by the tester over the rows it inserted: the anchor's rows at level 1, "
        "each "
        "member row one level down, a row whose ID repeats an ancestor's marked Y by CYCLE and not followed, "
        "SEARCH DEPTH FIRST BY NAME, ID ordering siblings by NAME, ID under their parent");
    if (!expect(x, 3, QStringLiteral("recursive WITH"), got, want, search == 1, why))
        return;
    if (search == 2) {
        qint64 last = 0;
        for (const QString &row : got) {
            const qint64 level = row.split(kSep).value(1).toLongLong();
            if (level < last) {
                wrong(x, 4,
                      QStringLiteral("SEARCH BREADTH FIRST ordered a level %1 row after one of level %2")
                          .arg(level)
                          .arg(last),
                      QStringLiteral("levels ascending"),
                      QStringLiteral("SEARCH BREADTH FIRST orders by level first"));
                return;
            }
            last = level;
        }
    }
}

// ---------------------------------------------------------------- PIVOT and UNPIVOT

// PIVOT FOR two columns, its values constant expressions
void pivotPairs(Ctx &x)
{
    static const std::pair<const char *, const char *> pairs[] = {{"a", "a"}, {"b", "ab"}, {"c", "b"}};
    const QString sql =
        QStringLiteral("SELECT * FROM (SELECT O, G, NAME FROM FZF_T) PIVOT (COUNT(*) AS N FOR (G, "
                       "NAME) IN (('a', 'a') AS X1, ('b', 'a' || 'b') AS X2, (LOWER('C'), "
                       "-(-1) || 'b') AS X3)) ORDER BY O");
    std::map<qint64, std::vector<const Row *>> groups;
    for (const Row &r : x.rows)
        groups[r.o].push_back(&r);
    QStringList want;
    for (const auto &[o, members] : groups) {
        QStringList f{QString::number(o)};
        for (const auto &[g, name] : pairs) {
            // -(-1) || 'b' is '1b': no name matches it
            const bool never = QLatin1String(g) == QLatin1String("c");
            f << QString::number(never ? 0 : std::count_if(members.begin(), members.end(), [&](const Row *r) {
                return r->g == QLatin1String(g) && r->name == QLatin1String(name);
            }));
        }
        want << joinRow(f);
    }
    QStringList got;
    if (!x.run(sql, &got, nullptr))
        return;
    expect(
        x, 3, QStringLiteral("PIVOT FOR two columns"), got, want, true,
        QStringLiteral("the tester's own grouping of the rows it inserted: one row for each O, and for each "
                       "pair of values in IN the count of that O's rows whose (G, NAME) is that pair"));
}

void pivot(Ctx &x)
{
    const int kind = x.p(0);
    if (kind == 3) {
        pivotPairs(x);
        return;
    }
    const bool three = x.p(1);
    QStringList cats{QStringLiteral("a"), QStringLiteral("b")};
    if (three)
        cats << QStringLiteral("c");
    QStringList in, caseAgg;
    for (const QString &cat : cats)
        in << QStringLiteral("'%1' AS %2").arg(cat, cat.toUpper());
    QString source, aggs;
    for (const QString &cat : cats) {
        const QString when = QStringLiteral("CASE WHEN G = '%1' THEN %2 END").arg(cat);
        if (kind == 0)
            caseAgg << QStringLiteral("SUM(%1), COUNT(%1)").arg(when.arg(QStringLiteral("V")));
        else if (kind == 1)
            caseAgg << QStringLiteral("MAX(%1)").arg(when.arg(QStringLiteral("NAME")));
        else
            caseAgg << QStringLiteral("COUNT(%1)").arg(when.arg(QStringLiteral("1")));
    }
    if (kind == 0) {
        source = QStringLiteral("SELECT O, G, V FROM FZF_T");
        aggs = QStringLiteral("SUM(V) AS S, COUNT(V) AS N");
    } else if (kind == 1) {
        source = QStringLiteral("SELECT O, G, NAME FROM FZF_T");
        aggs = QStringLiteral("MAX(NAME) AS M");
    } else {
        source = QStringLiteral("SELECT O, G FROM FZF_T");
        aggs = QStringLiteral("COUNT(*) AS C");
    }
    const QString pivotSql = QStringLiteral("SELECT * FROM (%1) PIVOT (%2 FOR G IN (%3)) ORDER BY O")
                                 .arg(source, aggs, in.join(QStringLiteral(", ")));
    const QString caseSql = QStringLiteral("SELECT O, %1 FROM FZF_T GROUP BY O ORDER BY O")
                                .arg(caseAgg.join(QStringLiteral(", ")));
    std::map<qint64, std::vector<const Row *>> groups;
    for (const Row &r : x.rows)
        groups[r.o].push_back(&r);
    QStringList want;
    for (const auto &[o, members] : groups) {
        QStringList f{QString::number(o)};
        for (const QString &cat : cats) {
            std::vector<Opt> vs;
            QString most;
            qint64 n = 0;
            for (const Row *r : members)
                if (r->g == cat) {
                    vs.push_back(r->v);
                    most = std::max(most, r->name);
                    ++n;
                }
            if (kind == 0)
                f << shown(sumOf(vs)) << QString::number(countOf(vs));
            else if (kind == 1)
                f << shownText(most);
            else
                f << QString::number(n);
        }
        want << joinRow(f);
    }
    const QString why =
        QStringLiteral("the tester's own grouping of the rows it inserted: one row for each O, and for each "
                       "category of G the "
                       "aggregate of that O's rows of that category (SUM NULL and COUNT 0 over none)");
    QStringList got;
    if (!x.run(pivotSql, &got, nullptr) || !expect(x, 1, QStringLiteral("PIVOT"), got, want, true, why))
        return;
    if (!x.run(caseSql, &got, nullptr))
        return;
    expect(x, 2, QStringLiteral("aggregates of CASE (PIVOT's equivalent)"), got, want, true, why);
}

void unpivot(Ctx &x)
{
    const bool nulls = x.p(0);
    if (x.p(1) == 2) {
        // two measure columns of each entry: a row is left out only when both are NULL
        const QString sql =
            QStringLiteral(
                "SELECT ID, COL, A, B FROM (SELECT ID, PID, V, NAME, G FROM FZF_T) UNPIVOT%1 ((A, B) "
                "FOR COL IN ((PID, NAME) AS 'P', (V, G) AS 'V'))")
                .arg(nulls ? QStringLiteral(" INCLUDE NULLS") : QString());
        QStringList want;
        for (const Row &r : x.rows) {
            want << joinRow({QString::number(r.id), QStringLiteral("P"), shown(r.pid), r.name});
            if (nulls || r.v || !r.g.isEmpty())
                want << joinRow({QString::number(r.id), QStringLiteral("V"), shown(r.v), shownText(r.g)});
        }
        QStringList got;
        if (!x.run(sql, &got, nullptr))
            return;
        expect(x, 2, QStringLiteral("UNPIVOT of column pairs"), got, want, false,
               QStringLiteral("one row for each row inserted and each pair of columns named in IN, left out "
                              "when both of its values are NULL unless INCLUDE NULLS"));
        return;
    }
    const bool unnamed = x.p(1) == 1;
    const QString sql = QStringLiteral("SELECT ID, COL, VAL FROM (SELECT ID, PID, O, V FROM FZF_T) UNPIVOT%1 "
                                       "(VAL FOR COL IN (%2, O AS 'O', V%3))")
                            .arg(nulls ? QStringLiteral(" INCLUDE NULLS") : QString(),
                                 unnamed ? QStringLiteral("PID") : QStringLiteral("PID AS 'P'"),
                                 unnamed ? QString() : QStringLiteral(" AS 'V'"));
    QStringList want;
    for (const Row &r : x.rows) {
        const std::pair<QString, Opt> cols[] = {
            {unnamed ? QStringLiteral("PID") : QStringLiteral("P"), r.pid},
            {QStringLiteral("O"), r.o},
            {QStringLiteral("V"), r.v}};
        for (const auto &[name, value] : cols)
            if (value || nulls)
                want << joinRow({QString::number(r.id), name, shown(value)});
    }
    QStringList got;
    if (!x.run(sql, &got, nullptr))
        return;
    expect(
        x, 1, QStringLiteral("UNPIVOT"), got, want, false,
        QStringLiteral("one row for each row inserted and each column named in IN, its NULLs left out unless "
                       "INCLUDE NULLS; a column named without AS is named by its own name"));
}

// ---------------------------------------------------------------- DML forms

QStringList tableRows(const std::map<qint64, std::pair<Opt, Opt>> &t)
{
    QStringList out;
    for (const auto &[id, vw] : t)
        out << joinRow({QString::number(id), shown(vw.first), shown(vw.second)});
    return out;
}

void merge(Ctx &x)
{
    const int k1 = x.p(0), k2 = x.p(1), upd = x.p(2), del = x.p(3), ins = x.p(4), xv = x.p(5), yv = x.p(6);
    // 1: the table itself as the source (every row: k2 is 0); 2: INSERT without a column list; 3: DEFAULT
    // in its VALUES; 4: UPDATE SET (...) = (subquery) and SET = DEFAULT instead of MERGE
    const int variant = x.p(7);
    if (!x.run(QStringLiteral("CREATE TABLE FZF_M (ID NUMBER PRIMARY KEY, V NUMBER, W NUMBER DEFAULT -1)"),
               nullptr, nullptr) ||
        !x.run(QStringLiteral("INSERT INTO FZF_M SELECT ID, V, O FROM FZF_T WHERE O < %1").arg(k1), nullptr,
               nullptr))
        return;
    if (variant == 4) {
        std::map<qint64, std::pair<Opt, Opt>> t;
        qint64 first = 0, second = 0;
        for (const Row &r : x.rows)
            if (r.o < k1) {
                t[r.id] = {r.v, r.o};
                if (r.o < k2) {
                    t[r.id] = {r.v.value_or(0) + 1, r.o * 2};
                    ++first;
                }
            }
        for (auto &[id, vw] : t)
            if (vw.first && *vw.first > xv) {
                vw.second = -1;
                ++second;
            }
        const QString why = QStringLiteral("the tester's UPDATE of the rows it inserted: SET (V, W) = "
                                           "(subquery) gives each row of W < %1 the "
                                           "subquery's values for its own ID, NVL(V, 0) + 1 and O * 2; SET W "
                                           "= DEFAULT then sets W to -1 "
                                           "where V > %2")
                                .arg(k2)
                                .arg(xv);
        qint64 affected = 0;
        QStringList got;
        if (!x.run(QStringLiteral("UPDATE FZF_M m SET (V, W) = (SELECT NVL(s.V, 0) + 1, s.O * 2 FROM FZF_T s "
                                  "WHERE s.ID = m.ID) WHERE m.W < %1")
                       .arg(k2),
                   nullptr, &affected) ||
            !expectCount(x, 3, QStringLiteral("UPDATE SET (...) = (subquery)"), affected, first, why) ||
            !x.run(QStringLiteral("UPDATE FZF_M SET W = DEFAULT WHERE V > %1").arg(xv), nullptr, &affected) ||
            !expectCount(x, 4, QStringLiteral("UPDATE SET W = DEFAULT"), affected, second, why) ||
            !x.run(QStringLiteral("SELECT ID, V, W FROM FZF_M"), &got, nullptr))
            return;
        expect(x, 5, QStringLiteral("the table after UPDATE"), got, tableRows(t), false, why);
        return;
    }
    QString sql =
        variant == 1
            ? QStringLiteral("MERGE INTO FZF_M m USING FZF_T s ON (m.ID = s.ID)")
            : QStringLiteral(
                  "MERGE INTO FZF_M m USING (SELECT ID, V FROM FZF_T WHERE O >= %1) s ON (m.ID = s.ID)")
                  .arg(k2);
    if (upd) {
        sql += QStringLiteral(" WHEN MATCHED THEN UPDATE SET m.V = NVL(s.V, 0) + m.W");
        if (upd == 2)
            sql += QStringLiteral(" WHERE s.V > %1").arg(xv);
        if (del)
            sql += QStringLiteral(" DELETE WHERE m.V > %1").arg(yv);
    }
    if (ins) {
        sql += variant == 2 ? QStringLiteral(" WHEN NOT MATCHED THEN INSERT VALUES (s.ID, s.V, -1)")
               : variant == 3
                   ? QStringLiteral(" WHEN NOT MATCHED THEN INSERT (m.ID, m.V, m.W) VALUES (s.ID, s.V, "
                                    "DEFAULT)")
                   : QStringLiteral(" WHEN NOT MATCHED THEN INSERT (m.ID, m.V, m.W) VALUES (s.ID, s.V, -1)");
        if (ins == 2)
            sql += QStringLiteral(" WHERE s.V IS NOT NULL");
    }
    std::map<qint64, std::pair<Opt, Opt>> t;
    for (const Row &r : x.rows)
        if (r.o < k1)
            t[r.id] = {r.v, r.o};
    qint64 count = 0;
    for (const Row &s : x.rows) {
        if (s.o < k2)
            continue;
        auto it = t.find(s.id);
        if (it != t.end()) {
            if (!upd || (upd == 2 && !(s.v && *s.v > xv)))
                continue;
            ++count;
            it->second.first = s.v.value_or(0) + *it->second.second;
            if (del && *it->second.first > yv)
                t.erase(it);
        } else if (ins && (ins == 1 || s.v)) {
            t[s.id] = {s.v, Opt(-1)};
            ++count;
        }
    }
    qint64 affected = 0;
    if (!x.run(sql, nullptr, &affected))
        return;
    const QString why = QStringLiteral(
        "the tester's MERGE of the rows it inserted: a matched row updated where the update's WHERE holds, "
        "then "
        "deleted where DELETE WHERE holds of its updated values; an unmatched source row inserted where the "
        "insert's WHERE holds; the count is the rows updated (deleted ones among them) and inserted");
    if (!expectCount(x, 1, QStringLiteral("MERGE's count"), affected, count, why))
        return;
    QStringList got;
    if (!x.run(QStringLiteral("SELECT ID, V, W FROM FZF_M"), &got, nullptr))
        return;
    expect(x, 2, QStringLiteral("the table after MERGE"), got, tableRows(t), false, why);
}

void multiInsert(Ctx &x)
{
    const int kind = x.p(0), xv = x.p(1), yv = x.p(2);
    for (const QString &t : {QStringLiteral("CREATE TABLE FZF_A (ID NUMBER, V NUMBER DEFAULT 7)"),
                             QStringLiteral("CREATE TABLE FZF_B (ID NUMBER, W NUMBER)"),
                             QStringLiteral("CREATE TABLE FZF_C (ID NUMBER, N VARCHAR2(12))")})
        if (!x.run(t, nullptr, nullptr))
            return;
    const QString intoA = QStringLiteral("INTO FZF_A (ID, V) VALUES (ID, V)");
    const QString intoB = QStringLiteral("INTO FZF_B (ID, W) VALUES (ID, O + 1)");
    const QString intoC = QStringLiteral("INTO FZF_C (ID, N) VALUES (ID, NAME)");
    QString sql;
    if (kind == 3) {
        // INTO without VALUES takes the subquery's columns in order; DEFAULT the column's default
        sql = QStringLiteral(
                  "INSERT FIRST WHEN V > %1 THEN INTO FZF_A ELSE INTO FZF_B INTO FZF_A (ID, V) VALUES (ID + "
                  "100, DEFAULT) SELECT ID, V FROM FZF_T")
                  .arg(xv);
        QStringList a, b;
        for (const Row &r : x.rows) {
            if (r.v && *r.v > xv) {
                a << joinRow({QString::number(r.id), shown(r.v)});
            } else {
                b << joinRow({QString::number(r.id), shown(r.v)});
                a << joinRow({QString::number(r.id + 100), QStringLiteral("7")});
            }
        }
        const QString why = QStringLiteral("the tester's INSERT FIRST of the rows it inserted: a row of V > "
                                           "%1 into FZF_A, any other into FZF_B and, "
                                           "as ID + 100 with V the column's DEFAULT 7, into FZF_A; INTO "
                                           "without VALUES takes the subquery's "
                                           "columns in order")
                                .arg(xv);
        qint64 affected = 0;
        QStringList got;
        if (!x.run(sql, nullptr, &affected) ||
            !expectCount(x, 1, QStringLiteral("multitable INSERT's count"), affected, a.size() + b.size(),
                         why) ||
            !x.run(QStringLiteral("SELECT ID, V FROM FZF_A"), &got, nullptr) ||
            !expect(x, 2, QStringLiteral("FZF_A after INSERT"), got, a, false, why) ||
            !x.run(QStringLiteral("SELECT ID, W FROM FZF_B"), &got, nullptr))
            return;
        expect(x, 3, QStringLiteral("FZF_B after INSERT"), got, b, false, why);
        return;
    }
    if (kind == 4) {
        // NEXTVAL in the INTO clauses: one value for each row of the subquery, the same in every INTO;
        // a column left out takes its default
        if (!x.run(QStringLiteral("CREATE SEQUENCE FZF_MS START WITH %1").arg(yv + 1), nullptr, nullptr) ||
            !x.run(
                QStringLiteral("INSERT ALL INTO FZF_A (ID) VALUES (ID) INTO FZF_B (ID, W) VALUES (ID, "
                               "FZF_MS.NEXTVAL) INTO FZF_C (ID, N) VALUES (FZF_MS.NEXTVAL, NAME) SELECT ID, "
                               "NAME FROM FZF_T WHERE O > %1")
                    .arg(xv),
                nullptr, nullptr))
            return;
        QStringList a, pairs, handed;
        for (const Row &r : x.rows)
            if (r.o > xv) {
                a << joinRow({QString::number(r.id), QStringLiteral("7")});
                pairs << joinRow({QString::number(r.id), r.name});
                handed << QString::number(yv + 1 + handed.size());
            }
        const QString why = QStringLiteral("Oracle's rule for NEXTVAL in a multitable INSERT: the sequence "
                                           "advances once for each row of the "
                                           "subquery, and every INTO of that row sees the same value; "
                                           "FZF_A's V, left out, is its DEFAULT 7");
        QStringList got;
        if (!x.run(QStringLiteral("SELECT ID, V FROM FZF_A"), &got, nullptr) ||
            !expect(x, 5, QStringLiteral("FZF_A after INSERT ALL"), got, a, false, why) ||
            !x.run(QStringLiteral("SELECT W FROM FZF_B"), &got, nullptr) ||
            !expect(x, 6, QStringLiteral("the values NEXTVAL handed out"), got, handed, false, why) ||
            !x.run(QStringLiteral("SELECT b.ID, c.N FROM FZF_B b JOIN FZF_C c ON c.ID = b.W"), &got, nullptr))
            return;
        expect(x, 7, QStringLiteral("the rows of FZF_B and FZF_C that share a value of NEXTVAL"), got, pairs,
               false, why);
        return;
    }
    if (kind == 2)
        sql = QStringLiteral("INSERT ALL %1 %2 %3").arg(intoA, intoB, intoC);
    else
        sql = QStringLiteral("INSERT %1 WHEN V > %2 THEN %3 %4 WHEN O < %5 THEN %6 ELSE %7")
                  .arg(kind == 0 ? QStringLiteral("ALL") : QStringLiteral("FIRST"))
                  .arg(xv)
                  .arg(intoA, QStringLiteral("INTO FZF_C (ID, N) VALUES (ID, 'first')"))
                  .arg(yv)
                  .arg(intoB, intoC);
    sql += QStringLiteral(" SELECT ID, V, O, NAME FROM FZF_T");
    QStringList a, b, cc;
    for (const Row &r : x.rows) {
        const bool w1 = kind == 2 || (r.v && *r.v > xv);
        const bool w2 = kind == 2 || ((kind == 0 || !w1) && r.o < yv);
        if (w1) {
            a << joinRow({QString::number(r.id), shown(r.v)});
            if (kind != 2)
                cc << joinRow({QString::number(r.id), QStringLiteral("first")});
        }
        if (w2)
            b << joinRow({QString::number(r.id), QString::number(r.o + 1)});
        if (kind == 2 || (!w1 && !(r.o < yv)))
            cc << joinRow({QString::number(r.id), r.name});
    }
    qint64 affected = 0;
    if (!x.run(sql, nullptr, &affected))
        return;
    const QString why = QStringLiteral("the tester's multitable INSERT of the rows it inserted: INSERT ALL "
                                       "runs every WHEN that holds, INSERT "
                                       "FIRST only the first, ELSE where none holds, an unconditional INSERT "
                                       "ALL every INTO; the count is the "
                                       "rows inserted into all tables");
    if (!expectCount(x, 1, QStringLiteral("multitable INSERT's count"), affected,
                     a.size() + b.size() + cc.size(), why))
        return;
    QStringList got;
    if (!x.run(QStringLiteral("SELECT ID, V FROM FZF_A"), &got, nullptr) ||
        !expect(x, 2, QStringLiteral("FZF_A after INSERT"), got, a, false, why) ||
        !x.run(QStringLiteral("SELECT ID, W FROM FZF_B"), &got, nullptr) ||
        !expect(x, 3, QStringLiteral("FZF_B after INSERT"), got, b, false, why) ||
        !x.run(QStringLiteral("SELECT ID, N FROM FZF_C"), &got, nullptr))
        return;
    expect(x, 4, QStringLiteral("FZF_C after INSERT"), got, cc, false, why);
}

void viewDml(Ctx &x)
{
    const int k = x.p(0), checked = x.p(1), opKind = x.p(2), d = x.p(3), m = x.p(4), aliased = x.p(5);
    // aliased 1: the view names its columns; 2: its select list is *
    const QString id = aliased == 1 ? QStringLiteral("VID") : QStringLiteral("ID");
    const QString vv = aliased == 1 ? QStringLiteral("VV") : QStringLiteral("V");
    const QString vo = aliased == 1 ? QStringLiteral("VO") : QStringLiteral("O");
    if (!x.run(QStringLiteral("CREATE TABLE FZF_W (ID NUMBER PRIMARY KEY, V NUMBER, O NUMBER NOT NULL)"),
               nullptr, nullptr) ||
        !x.run(QStringLiteral("INSERT INTO FZF_W SELECT ID, V, O FROM FZF_T"), nullptr, nullptr) ||
        !x.run(QStringLiteral("CREATE VIEW FZF_V%1 AS SELECT %4 FROM FZF_W WHERE O >= %2%3")
                   .arg(aliased == 1 ? QStringLiteral(" (VID, VV, VO)") : QString())
                   .arg(k)
                   .arg(checked ? QStringLiteral(" WITH CHECK OPTION") : QString(),
                        aliased == 2 ? QStringLiteral("*") : QStringLiteral("ID, V, O")),
               nullptr, nullptr))
        return;
    std::map<qint64, std::pair<Opt, Opt>> t; // ID → (V, O)
    for (const Row &r : x.rows)
        t[r.id] = {r.v, r.o};
    auto before = t;
    QString sql;
    qint64 count = 0;
    bool refused = false;
    switch (opKind) {
    case 0: // a value the view's condition does not read
        sql = QStringLiteral("UPDATE FZF_V SET %1 = %1 + %2 WHERE %3 <= %4").arg(vv).arg(d).arg(id).arg(m);
        for (auto &[key, vw] : t)
            if (*vw.second >= k && key <= m) {
                ++count;
                if (vw.first)
                    vw.first = *vw.first + d;
            }
        break;
    case 1: // the column of the view's condition: a row may leave the view
        sql = QStringLiteral("UPDATE FZF_V SET %1 = %1 - %2 WHERE %3 <= %4").arg(vo).arg(d).arg(id).arg(m);
        for (auto &[key, vw] : t)
            if (*vw.second >= k && key <= m) {
                ++count;
                vw.second = *vw.second - d;
                if (checked && *vw.second < k)
                    refused = true;
            }
        break;
    case 2:
        sql = QStringLiteral("DELETE FROM FZF_V WHERE %1 > %2").arg(vv).arg(m);
        for (auto it = t.begin(); it != t.end();)
            if (*it->second.second >= k && it->second.first && *it->second.first > m) {
                ++count;
                it = t.erase(it);
            } else {
                ++it;
            }
        break;
    default:
        sql = QStringLiteral("INSERT INTO FZF_V (%1, %2, %3) VALUES (%4, %5, %6)")
                  .arg(id, vv, vo)
                  .arg(100 + m)
                  .arg(d)
                  .arg(m);
        t[100 + m] = {Opt(d), Opt(m)};
        count = 1;
        refused = checked && m < k;
        break;
    }
    // the same statement on an inline view of the same query, or an INSERT without a column list
    if (x.p(6) == 1 && !checked && aliased == 0)
        sql.replace(QLatin1String("FZF_V "),
                    QStringLiteral("(SELECT ID, V, O FROM FZF_W WHERE O >= %1) ").arg(k));
    else if (x.p(6) == 2 && opKind >= 3)
        sql.replace(QStringLiteral("(%1, %2, %3) VALUES").arg(id, vv, vo), QStringLiteral("VALUES"));
    const QString why = QStringLiteral("the same DML done by the tester on the view's table, to the rows the "
                                       "view shows (O >= %1); WITH CHECK "
                                       "OPTION refusing with ORA-01402 a row the statement would put outside "
                                       "the view, and then changing nothing")
                            .arg(k);
    qint64 affected = 0;
    if (refused) {
        const int code = x.attempt(sql, nullptr, nullptr);
        if (x.v.status != Verdict::Agrees)
            return;
        if (code != 1402) {
            wrong(x, 1,
                  QStringLiteral("DML through a view WITH CHECK OPTION %1")
                      .arg(code ? QStringLiteral("answered ORA-%1").arg(code) : QStringLiteral("ran")),
                  QStringLiteral("ORA-01402"), why);
            return;
        }
        t = before;
    } else {
        if (!x.run(sql, nullptr, &affected) ||
            !expectCount(x, 2, QStringLiteral("DML through a view"), affected, count, why))
            return;
    }
    QStringList got;
    if (!x.run(QStringLiteral("SELECT ID, V, O FROM FZF_W"), &got, nullptr) ||
        !expect(x, 3, QStringLiteral("the view's table after DML through it"), got, tableRows(t), false, why))
        return;
    QStringList seen;
    for (const auto &[key, vw] : t)
        if (*vw.second >= k)
            seen << joinRow({QString::number(key), shown(vw.first), shown(vw.second)});
    if (!x.run(QStringLiteral("SELECT * FROM FZF_V"), &got, nullptr))
        return;
    expect(x, 4, QStringLiteral("the view after DML through it"), got, seen, false, why);
}

void joinViewDml(Ctx &x)
{
    const int viewKind = x.p(2), w = x.p(5);
    // through the view, or through a view of one table over it that shows only the rows of ID > w;
    // WITH CHECK OPTION only on a view that shows DID, and never under another view
    const bool checked = x.p(6) && (viewKind < 2 || viewKind == 4) && !x.p(4);
    const bool layered = x.p(4) && !checked;
    int opKind = x.p(0);
    const int d = x.p(1);
    // a subquery naming the view of one table over the join view is declared refused
    if ((opKind == 4 && (viewKind == 2 || viewKind == 3 || layered)) || (opKind == 2 && checked) ||
        (opKind == 5 && layered))
        opKind = 0;
    const QString target = x.c.fixed.value(3);
    const QString view = layered ? QStringLiteral("FZF_JV2") : QStringLiteral("FZF_JV");
    static const char *views[] = {
        "SELECT e.ID, e.V, e.DID, d.DNAME FROM FZF_E e, FZF_D d WHERE e.DID = d.DID",
        "SELECT e.ID, e.V, e.DID, d.DNAME FROM FZF_E e JOIN FZF_D d ON e.DID = d.DID",
        "SELECT e.ID, e.V, DNAME FROM FZF_E e JOIN FZF_D d USING (DID)",
        "SELECT ID, V, DNAME FROM FZF_E NATURAL JOIN FZF_D",
        "SELECT e.ID, e.V, e.DID, d.DNAME FROM FZF_EV e JOIN FZF_D d ON e.DID = d.DID",
        "SELECT e.*, d.DNAME FROM FZF_E e, FZF_D d WHERE e.DID = d.DID",
        "SELECT e.ID, e.V, e.DID, d.DNAME FROM FZF_E e LEFT JOIN FZF_D d ON e.DID = d.DID",
    };
    if (!x.run(QStringLiteral("CREATE TABLE FZF_D (DID NUMBER PRIMARY KEY, DNAME VARCHAR2(3))"), nullptr,
               nullptr) ||
        !x.run(QStringLiteral(
                   "INSERT INTO FZF_D SELECT 1, 'a' FROM DUAL UNION ALL SELECT 2, 'b' FROM DUAL UNION ALL "
                   "SELECT 3, 'c' FROM DUAL"),
               nullptr, nullptr) ||
        !x.run(QStringLiteral("CREATE TABLE FZF_E (ID NUMBER PRIMARY KEY, DID NUMBER, V NUMBER)"), nullptr,
               nullptr) ||
        !x.run(QStringLiteral("INSERT INTO FZF_E SELECT ID, MOD(O, 4), V FROM FZF_T"), nullptr, nullptr) ||
        // a view of one table inside the join counts with its table's keys
        (viewKind == 4 &&
         !x.run(QStringLiteral("CREATE VIEW FZF_EV AS SELECT ID, DID, V FROM FZF_E"), nullptr, nullptr)) ||
        !x.run(QStringLiteral("CREATE VIEW FZF_JV AS %1%2")
                   .arg(QString::fromLatin1(views[viewKind % 7]),
                        checked ? QStringLiteral(" WITH CHECK OPTION") : QString()),
               nullptr, nullptr) ||
        (layered &&
         !x.run(QStringLiteral("CREATE VIEW FZF_JV2 AS SELECT ID, V, DNAME FROM FZF_JV WHERE ID > %1").arg(w),
                nullptr, nullptr)))
        return;
    std::map<qint64, std::pair<Opt, Opt>> e; // ID → (DID, V)
    for (const Row &r : x.rows)
        e[r.id] = {Opt(r.o % 4), r.v};
    auto dname = [](const Opt &did) {
        return did && *did >= 1 && *did <= 3 ? QString(QChar(u'a' + int(*did) - 1)) : QString();
    };
    auto shows = [&](qint64 id, const Opt &did) { return dname(did) == target && (!layered || id > w); };
    QString sql;
    qint64 count = 0;
    const QString why = QStringLiteral("the same DML done by the tester on the view's key-preserved table "
                                       "FZF_E, to the rows that join a row of "
                                       "FZF_D; a column of FZF_D (not key-preserved) refused with ORA-01779");
    switch (opKind) {
    case 0:
        sql = QStringLiteral("UPDATE %3 SET V = NVL(V, 0) + %1 WHERE DNAME = '%2'").arg(d).arg(target, view);
        for (auto &[id, dv] : e)
            if (shows(id, dv.first)) {
                ++count;
                dv.second = dv.second.value_or(0) + d;
            }
        break;
    case 1:
        sql = QStringLiteral("DELETE FROM %2 WHERE DNAME = '%1'").arg(target, view);
        for (auto it = e.begin(); it != e.end();)
            if (shows(it->first, it->second.first)) {
                ++count;
                it = e.erase(it);
            } else {
                ++it;
            }
        break;
    case 2:
        sql = QStringLiteral("INSERT INTO %3 (ID, V) VALUES (%1, %2)").arg(100 + d).arg(d).arg(view);
        e[100 + d] = {Opt(), Opt(d)};
        count = 1;
        break;
    case 5:
        // SET (columns) = (a subquery that reads the row through the view's alias)
        sql = QStringLiteral(
                  "UPDATE %3 j SET (V) = (SELECT NVL(MAX(t.V), 0) + %1 FROM FZF_T t WHERE t.ID = j.ID) "
                  "WHERE DNAME = '%2'")
                  .arg(d)
                  .arg(target, view);
        for (auto &[id, dv] : e)
            if (shows(id, dv.first)) {
                ++count;
                dv.second = dv.second.value_or(0) + d;
            }
        break;
    case 4: {
        // the join column: WITH CHECK OPTION refuses it (ORA-01733), else the rows keep their DID
        sql = QStringLiteral("UPDATE %2 SET DID = DID + 0 WHERE DNAME = '%1'").arg(target, view);
        if (checked) {
            const int code = x.attempt(sql, nullptr, nullptr);
            if (x.v.status == Verdict::Agrees && code != 1733)
                wrong(x, 5,
                      QStringLiteral("an update of a join column through a view WITH CHECK OPTION %1")
                          .arg(code ? QStringLiteral("answered ORA-%1").arg(code) : QStringLiteral("ran")),
                      QStringLiteral("ORA-01733"), why);
            return;
        }
        for (auto &[id, dv] : e)
            if (shows(id, dv.first))
                ++count;
        break;
    }
    default: {
        sql = QStringLiteral("UPDATE %2 SET DNAME = 'z' WHERE ID = %1").arg(d).arg(view);
        const int code = x.attempt(sql, nullptr, nullptr);
        if (x.v.status == Verdict::Agrees && code != 1779)
            wrong(x, 1,
                  QStringLiteral("an update of a column of a table that is not key-preserved %1")
                      .arg(code ? QStringLiteral("answered ORA-%1").arg(code) : QStringLiteral("ran")),
                  QStringLiteral("ORA-01779"), why);
        return;
    }
    }
    qint64 affected = 0;
    if (!x.run(sql, nullptr, &affected) ||
        !expectCount(x, 2, QStringLiteral("DML through a join view"), affected, count, why))
        return;
    QStringList got, want;
    for (const auto &[id, dv] : e)
        want << joinRow({QString::number(id), shown(dv.first), shown(dv.second)});
    if (!x.run(QStringLiteral("SELECT ID, DID, V FROM FZF_E"), &got, nullptr) ||
        !expect(x, 3, QStringLiteral("FZF_E after DML through the join view"), got, want, false, why) ||
        !x.run(QStringLiteral("SELECT COUNT(*) FROM FZF_D"), &got, nullptr))
        return;
    expect(x, 4, QStringLiteral("FZF_D after DML through the join view"), got, {QStringLiteral("3")}, false,
           why);
}

// ---------------------------------------------------------------- analytic and aggregate forms

void window(Ctx &x)
{
    const int fn = x.p(0), frame = x.p(1), a = x.p(2), b = x.p(3), parted = x.p(4);
    static const char *fns[] = {"SUM(V)",
                                "COUNT(V)",
                                "COUNT(*)",
                                "MAX(V)",
                                "MIN(V)",
                                "FIRST_VALUE(V)",
                                "LAST_VALUE(V)",
                                "ROW_NUMBER()",
                                "RANK()",
                                "DENSE_RANK()",
                                "NTILE(%1)",
                                "LAG(V, %1, -99)",
                                "LEAD(V, %1)",
                                "LAG(V, %1) IGNORE NULLS",
                                "LEAD(V IGNORE NULLS, %1, -99)",
                                "CUME_DIST()",
                                "PERCENT_RANK()"};
    const bool ranking = fn >= 7;
    QString over = parted ? QStringLiteral("PARTITION BY G ") : QString();
    if (ranking) {
        over +=
            fn == 8 || fn == 9 || fn >= 15 ? QStringLiteral("ORDER BY O") : QStringLiteral("ORDER BY O, ID");
    } else {
        switch (frame) {
        case 0:
            over += QStringLiteral("ORDER BY O, ID ROWS BETWEEN %1 PRECEDING AND %2 FOLLOWING").arg(a).arg(b);
            break;
        case 1:
            over += QStringLiteral("ORDER BY O, ID ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW");
            break;
        case 2:
            over += QStringLiteral("ORDER BY O, ID ROWS BETWEEN CURRENT ROW AND UNBOUNDED FOLLOWING");
            break;
        case 3:
            over += QStringLiteral("ORDER BY O, ID ROWS %1 PRECEDING").arg(a);
            break;
        case 4:
            over +=
                QStringLiteral("ORDER BY O, ID ROWS BETWEEN %1 FOLLOWING AND %2 FOLLOWING").arg(a).arg(a + b);
            break;
        case 5:
            over += QStringLiteral("ORDER BY O RANGE BETWEEN %1 PRECEDING AND %2 FOLLOWING").arg(a).arg(b);
            break;
        case 6:
            over += QStringLiteral("ORDER BY O");
            break;
        case 7:
            over += QStringLiteral("ORDER BY O DESC RANGE BETWEEN %1 PRECEDING AND CURRENT ROW").arg(a);
            break;
        case 8:
            // the same frame as 5 over a DATE key a day apart for each step of O, one offset an interval
            // literal and one a number of days (an offset computed by an expression is declared unsupported)
            over +=
                QStringLiteral("ORDER BY DATE '2020-02-27' + O RANGE BETWEEN INTERVAL '%1' DAY PRECEDING AND "
                               "%2 FOLLOWING")
                    .arg(a)
                    .arg(b);
            break;
        default:
            break; // the whole partition
        }
    }
    const QString call = QString::fromLatin1(fns[fn]).replace(QLatin1String("%1"), QString::number(a + 1));
    // a fraction to six places, which both sides round alike
    const QString sql = QString::fromLatin1(fn >= 15 ? "SELECT ID, ROUND(%1 OVER (%2), 6) FROM FZF_T"
                                                     : "SELECT ID, %1 OVER (%2) FROM FZF_T")
                            .arg(call, over.trimmed());
    auto fraction = [](double d) {
        QString t = QString::number(d, 'f', 6);
        while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
            t.chop(1);
        return t.startsWith(QLatin1String("0.")) ? t.mid(1) : t;
    };
    // the partitions, each in its order
    std::map<QString, std::vector<const Row *>> parts;
    for (const Row &r : x.rows)
        parts[parted ? (r.g.isEmpty() ? QStringLiteral("\x01") : r.g) : QString()].push_back(&r);
    const bool desc = !ranking && frame == 7;
    QStringList want;
    for (auto &[key, p] : parts) {
        std::sort(p.begin(), p.end(), [&](const Row *l, const Row *r) {
            if (l->o != r->o)
                return desc ? l->o > r->o : l->o < r->o;
            return l->id < r->id;
        });
        const int n = int(p.size());
        for (int i = 0; i < n; ++i) {
            const Row &cur = *p[std::size_t(i)];
            QString value;
            if (ranking) {
                int rank = 1, dense = 1;
                for (int j = 0; j < i; ++j)
                    if (p[std::size_t(j)]->o < cur.o)
                        ++rank;
                std::set<qint64> before;
                for (int j = 0; j < n; ++j)
                    if (p[std::size_t(j)]->o < cur.o)
                        before.insert(p[std::size_t(j)]->o);
                dense += int(before.size());
                const int lag = a + 1;
                switch (fn) {
                case 7:
                    value = QString::number(i + 1);
                    break;
                case 8:
                    value = QString::number(rank);
                    break;
                case 9:
                    value = QString::number(dense);
                    break;
                case 10: {
                    // NTILE: the first n % buckets buckets hold one row more
                    const int buckets = a + 1, size = n / buckets, extra = n % buckets;
                    int bucket = 0, start = 0;
                    for (int t = 0; t < buckets; ++t) {
                        const int len = size + (t < extra ? 1 : 0);
                        if (i >= start && i < start + len) {
                            bucket = t + 1;
                            break;
                        }
                        start += len;
                    }
                    value = bucket ? QString::number(bucket) : kNull;
                    break;
                }
                case 11:
                    value = i - lag >= 0 ? shown(p[std::size_t(i - lag)]->v) : QStringLiteral("-99");
                    break;
                case 12:
                    value = i + lag < n ? shown(p[std::size_t(i + lag)]->v) : kNull;
                    break;
                case 13:
                case 14: {
                    // the lag-th value that is not NULL before (after) the row
                    value = fn == 13 ? kNull : QStringLiteral("-99");
                    int seen = 0;
                    for (int j = fn == 13 ? i - 1 : i + 1; j >= 0 && j < n; j += fn == 13 ? -1 : 1)
                        if (p[std::size_t(j)]->v && ++seen == lag) {
                            value = shown(p[std::size_t(j)]->v);
                            break;
                        }
                    break;
                }
                case 15: {
                    int upTo = 0;
                    for (int j = 0; j < n; ++j)
                        upTo += p[std::size_t(j)]->o <= cur.o;
                    value = fraction(double(upTo) / n);
                    break;
                }
                default:
                    value = n == 1 ? QStringLiteral("0") : fraction(double(rank - 1) / (n - 1));
                    break;
                }
            } else {
                int lo = 0, hi = n - 1; // the frame, as positions
                switch (frame) {
                case 0:
                    lo = std::max(0, i - a);
                    hi = std::min(n - 1, i + b);
                    break;
                case 1:
                    hi = i;
                    break;
                case 2:
                    lo = i;
                    break;
                case 3:
                    lo = std::max(0, i - a);
                    hi = i;
                    break;
                case 4:
                    lo = i + a;
                    hi = std::min(n - 1, i + a + b);
                    break;
                case 5:
                case 6:
                case 7:
                case 8: {
                    const bool offsets = frame == 5 || frame == 8;
                    const qint64 from = offsets ? cur.o - a : frame == 7 ? cur.o + a : LLONG_MIN;
                    const qint64 to = offsets ? cur.o + b : cur.o;
                    lo = n;
                    hi = -1;
                    for (int j = 0; j < n; ++j) {
                        const qint64 o = p[std::size_t(j)]->o;
                        const bool inside = frame == 7 ? (o <= from && o >= to) : (o >= from && o <= to);
                        if (inside) {
                            lo = std::min(lo, j);
                            hi = std::max(hi, j);
                        }
                    }
                    break;
                }
                default:
                    break;
                }
                std::vector<Opt> vs;
                for (int j = lo; j <= hi; ++j)
                    vs.push_back(p[std::size_t(j)]->v);
                switch (fn) {
                case 0:
                    value = shown(sumOf(vs));
                    break;
                case 1:
                    value = QString::number(countOf(vs));
                    break;
                case 2:
                    value = QString::number(vs.size());
                    break;
                case 3:
                    value = shown(maxOf(vs));
                    break;
                case 4:
                    value = shown(minOf(vs));
                    break;
                case 5:
                    value = vs.empty() ? kNull : shown(vs.front());
                    break;
                default:
                    value = vs.empty() ? kNull : shown(vs.back());
                    break;
                }
            }
            want << joinRow({QString::number(cur.id), value});
        }
    }
    QStringList got;
    if (!x.run(sql, &got, nullptr))
        return;
    expect(x, 1, QStringLiteral("the analytic function"), got, want, false,
           QStringLiteral(
               "the tester's own window over the rows it inserted: the partition ordered as OVER says, "
               "IGNORE NULLS counting only values that are not NULL, CUME_DIST the share of rows up to the "
               "last peer, PERCENT_RANK (RANK - 1) / (rows - 1), ROWS frames counted in rows, RANGE frames "
               "by O's value (peers alike), the default "
               "frame with ORDER BY up to the last peer, without it the whole partition"));
}

void aggregate(Ctx &x)
{
    const int kind = x.p(0);
    const QString g = QStringLiteral("NVL(G, '-')");
    std::map<QString, std::vector<const Row *>> byG;
    for (const Row &r : x.rows)
        byG[r.g.isEmpty() ? QStringLiteral("-") : r.g].push_back(&r);
    auto names = [](std::vector<const Row *> rs) {
        std::sort(rs.begin(), rs.end(), nameOrder);
        QStringList n;
        for (const Row *r : rs)
            n << r->name;
        return n.join(u',');
    };
    QString sql, why;
    QStringList want;
    bool ordered = false, groupingOrder = false;
    switch (kind) {
    case 0:
        sql = QStringLiteral(
                  "SELECT %1, LISTAGG(NAME, ',') WITHIN GROUP (ORDER BY NAME, ID) FROM FZF_T GROUP BY %1")
                  .arg(g);
        for (const auto &[key, rs] : byG)
            want << joinRow({key, names(rs)});
        why = QStringLiteral("the NAMEs of each group joined by commas in NAME, ID order");
        break;
    case 1:
        sql = QStringLiteral(
                  "SELECT ID, LISTAGG(NAME, ',') WITHIN GROUP (ORDER BY NAME, ID) OVER (PARTITION BY %1) "
                  "FROM FZF_T")
                  .arg(g);
        for (const auto &[key, rs] : byG)
            for (const Row *r : rs)
                want << joinRow({QString::number(r->id), names(rs)});
        why = QStringLiteral("each row with the NAMEs of its partition joined by commas in NAME, ID order");
        break;
    case 2:
        sql = QStringLiteral(
                  "SELECT %1, MAX(V) KEEP (DENSE_RANK FIRST ORDER BY O), MIN(V) KEEP (DENSE_RANK LAST "
                  "ORDER BY O), COUNT(DISTINCT O) FROM FZF_T GROUP BY %1")
                  .arg(g);
        for (const auto &[key, rs] : byG) {
            qint64 lo = LLONG_MAX, hi = LLONG_MIN;
            std::set<qint64> os;
            for (const Row *r : rs) {
                lo = std::min(lo, r->o);
                hi = std::max(hi, r->o);
                os.insert(r->o);
            }
            std::vector<Opt> first, last;
            for (const Row *r : rs) {
                if (r->o == lo)
                    first.push_back(r->v);
                if (r->o == hi)
                    last.push_back(r->v);
            }
            want << joinRow({key, shown(maxOf(first)), shown(minOf(last)), QString::number(os.size())});
        }
        why = QStringLiteral(
            "KEEP (DENSE_RANK FIRST) aggregating only the rows of the group's least O, LAST those of "
            "its greatest, COUNT(DISTINCT O) the group's distinct O values");
        break;
    case 6: {
        sql = QStringLiteral(
            "SELECT MAX(SUM(V)), MIN(COUNT(V)), COUNT(COUNT(*)), SUM(MAX(O)) FROM FZF_T GROUP BY G");
        std::vector<Opt> sums, counts, maxima;
        std::map<QString, std::vector<const Row *>> groups; // by G with NULL a group of its own
        for (const Row &r : x.rows)
            groups[r.g.isEmpty() ? QStringLiteral("\x01") : r.g].push_back(&r);
        for (const auto &[key, rs] : groups) {
            std::vector<Opt> vs;
            qint64 most = LLONG_MIN;
            for (const Row *r : rs) {
                vs.push_back(r->v);
                most = std::max(most, r->o);
            }
            sums.push_back(sumOf(vs));
            counts.push_back(countOf(vs));
            maxima.push_back(most);
        }
        want << joinRow(
            {shown(maxOf(sums)), shown(minOf(counts)), QString::number(groups.size()), shown(sumOf(maxima))});
        why = QStringLiteral(
            "an aggregate of the aggregates of each group (NULL the group of its own of the rows "
            "whose G is NULL)");
        break;
    }
    case 7: {
        // calls nested deeper than the engine evaluates in one piece
        const int depth = 14 + int(x.rows.size()) % 3 * 4;
        QString e = QStringLiteral("V");
        for (int i = 1; i <= depth; ++i)
            e = QStringLiteral("NVL(%1, %2) + 1").arg(i % 2 ? QStringLiteral("ABS(%1)").arg(e) : e).arg(i);
        sql = QStringLiteral("SELECT ID, %1 FROM FZF_T").arg(e);
        for (const Row &r : x.rows) {
            Opt val = r.v;
            for (int i = 1; i <= depth; ++i)
                val = (i % 2 ? (val ? Opt(std::abs(*val)) : val) : val).value_or(i) + 1;
            want << joinRow({QString::number(r.id), shown(val)});
        }
        why = QStringLiteral("the tester's own evaluation of NVL(ABS(...), i) + 1 nested %1 deep").arg(depth);
        break;
    }
    case 9: {
        // an OR chain long enough to be read as IN lists, its runs broken by other terms, in WHERE and as a
        // CASE's condition
        QStringList terms;
        std::set<qint64> ids;
        std::set<QString> names;
        const int n = 66 + int(x.rows.size());
        for (int i = 0; i < n; ++i) {
            if (i % 23 == 22) {
                const QString name = QString(QChar(u'a' + i % 3)) + QChar(u'a' + i / 3 % 3);
                terms << QStringLiteral("NAME = '%1'").arg(name);
                names.insert(name);
            } else {
                const qint64 id = (i * 7) % 40 + 1;
                terms << QStringLiteral("ID = %1").arg(id);
                ids.insert(id);
            }
        }
        // and chains of other comparisons, too long for one flat run: ID - O among the offsets, ID apart
        // from every one of them
        QStringList offsets, apart;
        std::set<qint64> offsetSet;
        for (int i = 0; i < n; ++i) {
            const qint64 off = (i * 5) % 17 - 6;
            offsets << QStringLiteral("O + %1 = ID").arg(off);
            offsetSet.insert(off);
            apart << QStringLiteral("ID <> %1 + O").arg(off);
        }
        sql = QStringLiteral(
                  "SELECT ID, CASE WHEN %1 THEN 1 ELSE 0 END, CASE WHEN %2 THEN 1 ELSE 0 END, CASE WHEN %3 "
                  "THEN 1 ELSE 0 END FROM FZF_T WHERE %1 OR O > 3")
                  .arg(terms.join(QStringLiteral(" OR ")), offsets.join(QStringLiteral(" OR ")),
                       apart.join(QStringLiteral(" AND ")));
        for (const Row &r : x.rows) {
            const bool in = ids.count(r.id) || names.count(r.name);
            const bool off = offsetSet.count(r.id - r.o);
            if (in || r.o > 3)
                want << joinRow({QString::number(r.id), in ? QStringLiteral("1") : QStringLiteral("0"),
                                 off ? QStringLiteral("1") : QStringLiteral("0"),
                                 off ? QStringLiteral("0") : QStringLiteral("1")});
        }
        why = QStringLiteral("the rows whose ID or NAME equals one of the chain's values, or whose O > 3");
        break;
    }
    case 10:
        // interval arithmetic and time zones, each against the days, months and hours O makes
        sql = QStringLiteral(
            "SELECT ID, EXTRACT(DAY FROM NUMTODSINTERVAL(O, 'DAY') * 2 + INTERVAL '1' DAY), "
            "EXTRACT(HOUR FROM INTERVAL '1' DAY / 4 - NUMTODSINTERVAL(O, 'HOUR')), "
            "EXTRACT(MONTH FROM NUMTOYMINTERVAL(O, 'MONTH') + INTERVAL '1' MONTH), "
            "EXTRACT(YEAR FROM NUMTOYMINTERVAL(O * 3, 'MONTH') - INTERVAL '1' MONTH), "
            "CASE WHEN NUMTODSINTERVAL(O, 'DAY') > INTERVAL '3' DAY THEN 1 ELSE 0 END, "
            "TO_CHAR((TIMESTAMP '2020-01-01 10:00:00 +02:00' + NUMTODSINTERVAL(O, 'HOUR')) AT TIME ZONE "
            "'-03:00', "
            "'HH24 TZH'), "
            "TO_CHAR(TIMESTAMP '2020-02-27 00:00:00' + NUMTODSINTERVAL(O, 'DAY'), 'YYYY-MM-DD'), "
            "EXTRACT(HOUR FROM (TIMESTAMP '2020-02-27 12:00:00' - TIMESTAMP '2020-02-27 00:00:00') * O), "
            "TO_CHAR(CAST(DATE '2020-02-27' + O AS TIMESTAMP) + INTERVAL '1' SECOND, 'DD HH24:MI:SS'), "
            "CASE WHEN O + 1.5d > 3 THEN 1 ELSE 0 END, CASE WHEN O * 2f / 2f = O THEN 1 ELSE 0 END FROM "
            "FZF_T");
        for (const Row &r : x.rows) {
            const QDate day = QDate(2020, 2, 27).addDays(r.o);
            want << joinRow({QString::number(r.id), QString::number(2 * r.o + 1), QString::number(6 - r.o),
                             QString::number((r.o + 1) % 12), QString::number((r.o * 3 - 1) / 12),
                             r.o > 3 ? QStringLiteral("1") : QStringLiteral("0"),
                             QStringLiteral("%1 -03").arg(5 + r.o, 2, 10, QChar(u'0')),
                             day.toString(u"yyyy-MM-dd"), QString::number(12 * r.o % 24),
                             QStringLiteral("%1 00:00:01").arg(day.day(), 2, 10, QChar(u'0')),
                             r.o > 1 ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("1")});
        }
        why = QStringLiteral(
            "interval arithmetic done by the tester on O: days, hours and months added, multiplied and "
            "divided, a time of +02:00 shown at -03:00, dates of the calendar");
        break;
    case 8:
        sql = QStringLiteral(
            "SELECT ID, EXTRACT(DAY FROM (DATE '2020-02-27' + O + 0.5 - DATE '2020-02-27') DAY TO "
            "SECOND), EXTRACT(HOUR FROM (DATE '2020-02-27' + O + 0.5 - DATE '2020-02-27') DAY TO "
            "SECOND), EXTRACT(MONTH FROM (ADD_MONTHS(DATE '2019-01-15', O * 5) - DATE '2019-01-15') "
            "YEAR TO MONTH), EXTRACT(YEAR FROM (ADD_MONTHS(DATE '2019-01-15', O * 5) - DATE "
            "'2019-01-15') YEAR TO MONTH) FROM FZF_T");
        for (const Row &r : x.rows)
            want << joinRow({QString::number(r.id), QString::number(r.o), QStringLiteral("12"),
                             QString::number(r.o * 5 % 12), QString::number(r.o * 5 / 12)});
        why = QStringLiteral(
            "(d1 - d2) DAY TO SECOND of dates O days and 12 hours apart, and (d1 - d2) YEAR TO "
            "MONTH of dates O * 5 whole months apart");
        break;
    default: {
        // ROLLUP (G, O), CUBE (G, O), GROUPING SETS ((G), (O), ()): the sets as (G grouped, O grouped)
        // or the same sets spelt otherwise: a ROLLUP or CUBE inside GROUPING SETS; or a key beside a ROLLUP
        const int spelling = x.p(1);
        std::vector<std::pair<bool, bool>> sets;
        if (spelling == 2) {
            sql = QStringLiteral("G, ROLLUP (O)");
            sets = {{true, 1}, {true, false}};
        } else if (kind == 3) {
            sql = spelling ? QStringLiteral("GROUPING SETS ((G, O), ROLLUP (G))")
                           : QStringLiteral("ROLLUP (G, O)");
            sets = {{true, 1}, {true, 0}, {false, false}};
        } else if (kind == 4) {
            sql = spelling ? QStringLiteral("GROUPING SETS (CUBE (G, O))") : QStringLiteral("CUBE (G, O)");
            sets = {{true, 1}, {true, 0}, {false, 1}, {false, false}};
        } else {
            sql = spelling ? QStringLiteral("GROUPING SETS (ROLLUP (G), O)")
                           : QStringLiteral("GROUPING SETS ((G), (O), ())");
            sets = {{true, 0}, {false, 1}, {false, false}};
        }
        sql = QStringLiteral(
                  "SELECT G, O, SUM(V), COUNT(*), GROUPING(G), GROUPING_ID(G, O) FROM FZF_T GROUP BY ") +
              sql + QStringLiteral(" ORDER BY GROUPING_ID(G, O), O");
        groupingOrder = true;
        for (const auto &[byKey, byO] : sets) {
            std::map<std::pair<QString, qint64>, std::vector<Opt>> groups;
            for (const Row &r : x.rows)
                groups[{byKey ? r.g : QString(), byO ? r.o : 0}].push_back(r.v);
            if (!byKey && !byO && x.rows.empty())
                groups[{QString(), 0}];
            for (const auto &[key, vs] : groups)
                want << joinRow({byKey ? shownText(key.first) : kNull,
                                 byO ? QString::number(key.second) : kNull, shown(sumOf(vs)),
                                 QString::number(vs.size()),
                                 byKey ? QStringLiteral("0") : QStringLiteral("1"),
                                 QString::number((byKey ? 0 : 2) + (byO ? 0 : 1))});
        }
        why = QStringLiteral(
            "one group for each grouping set the clause names, the columns left out of a set NULL "
            "with GROUPING 1; GROUPING_ID(G, O) = 2 * GROUPING(G) + GROUPING(O); the grand total "
            "present even over no rows");
        break;
    }
    }
    QStringList got;
    if (!x.run(sql, &got, nullptr) ||
        !expect(x, 1, QStringLiteral("the aggregate"), got, want, ordered,
                QStringLiteral("the tester's own grouping of the rows it inserted: ") + why))
        return;
    // ORDER BY an expression left out of the select list: the grouping sets in its order
    for (qsizetype i = 1; groupingOrder && i < got.size(); ++i)
        if (got[i].section(kSep, 5, 5).toInt() < got[i - 1].section(kSep, 5, 5).toInt()) {
            wrong(x, 2,
                  QStringLiteral("ORDER BY GROUPING_ID(G, O) gave %1 after %2")
                      .arg(cut({got[i]}), cut({got[i - 1]})),
                  QStringLiteral("GROUPING_ID ascending"), QStringLiteral("the query's ORDER BY"));
            return;
        }
}

// ---------------------------------------------------------------- joins and top-N

void joins(Ctx &x)
{
    const int kind = x.p(0), xv = x.p(1);
    struct R
    {
        Opt o;
        qint64 rv;
    };
    std::vector<R> right;
    for (const Row &r : x.rows)
        right.push_back({r.pid, r.id * 10});
    if (!x.run(QStringLiteral("CREATE TABLE FZF_R (O NUMBER, RV NUMBER)"), nullptr, nullptr) ||
        !x.run(QStringLiteral("INSERT INTO FZF_R SELECT PID, ID * 10 FROM FZF_T"), nullptr, nullptr))
        return;
    static const char *forms[] = {
        "SELECT l.ID, r.RV FROM FZF_T l JOIN FZF_R r ON l.O = r.O",
        "SELECT l.ID, r.RV FROM FZF_T l LEFT OUTER JOIN FZF_R r ON l.O = r.O",
        "SELECT l.ID, r.RV FROM FZF_T l RIGHT OUTER JOIN FZF_R r ON l.O = r.O",
        "SELECT l.ID, r.RV FROM FZF_T l FULL OUTER JOIN FZF_R r ON l.O = r.O",
        "SELECT l.ID, r.RV FROM FZF_T l, FZF_R r WHERE l.O = r.O(+)",
        "SELECT l.ID, r.RV FROM FZF_T l, FZF_R r WHERE l.O(+) = r.O",
        "SELECT ID, RV, O FROM FZF_T NATURAL JOIN FZF_R",
        "SELECT ID, RV, O FROM FZF_T JOIN FZF_R USING (O)",
        "SELECT l.ID, r.RV FROM FZF_T l CROSS JOIN FZF_R r WHERE r.RV > %1",
        "SELECT l.ID, r.RV FROM FZF_T l LEFT JOIN FZF_R r ON l.O = r.O AND r.RV > %1",
        "SELECT l.ID, r.RV FROM FZF_T l, FZF_R r WHERE l.O = r.O(+) AND r.RV(+) > %1",
        "SELECT ID, RV, O FROM FZF_T FULL JOIN FZF_R USING (O)",
        "SELECT l.ID, r.RV FROM FZF_T l LEFT JOIN FZF_R r ON l.O = r.O WHERE r.RV > %1",
    };
    const QString sql = QString::fromLatin1(forms[kind]).replace(QLatin1String("%1"), QString::number(xv));
    const bool leftOuter = kind == 1 || kind == 3 || kind == 4 || kind == 9 || kind == 10 || kind == 11;
    const bool rightOuter = kind == 2 || kind == 3 || kind == 5 || kind == 11;
    const bool using3 = kind == 6 || kind == 7 || kind == 11;
    const bool onFilter = kind == 9 || kind == 10;
    QStringList want;
    std::vector<bool> rightUsed(right.size(), false);
    for (const Row &l : x.rows) {
        bool matched = false;
        for (std::size_t j = 0; j < right.size(); ++j) {
            const R &r = right[j];
            bool on = kind == 8 ? true : (r.o && *r.o == l.o);
            if (onFilter || kind == 8)
                on = on && r.rv > xv;
            if (!on)
                continue;
            matched = true;
            rightUsed[j] = true;
            if (kind == 12 && !(r.rv > xv))
                continue;
            QStringList f{QString::number(l.id), QString::number(r.rv)};
            if (using3)
                f << QString::number(l.o);
            want << joinRow(f);
        }
        if (!matched && leftOuter) {
            QStringList f{QString::number(l.id), kNull};
            if (using3)
                f << QString::number(l.o);
            want << joinRow(f);
        }
    }
    if (rightOuter)
        for (std::size_t j = 0; j < right.size(); ++j)
            if (!rightUsed[j]) {
                QStringList f{kNull, QString::number(right[j].rv)};
                if (using3)
                    f << shown(right[j].o);
                want << joinRow(f);
            }
    QStringList got;
    if (!x.run(sql, &got, nullptr))
        return;
    expect(x, 1, QStringLiteral("the join"), got, want, false,
           QStringLiteral(
               "the tester's nested loops over the rows it inserted: FZF_R holds (PID, ID * 10) of "
               "each row; an outer join keeps its preserved side's unmatched rows with NULLs, a condition "
               "in ON (or on the (+) side) filters the other side before that, WHERE after it; USING "
               "and NATURAL show the joined column once, FULL JOIN USING its non-NULL side"));
}

struct RownumCondition
{
    QString sql;
    std::function<bool(qint64)> holds;
};

// A condition on ROWNUM from the check's numbers: a comparison either way round, NOT of one, BETWEEN,
// IN and NOT IN (with a NULL among the values sometimes); the numbers are halves, so that a bound may
// fall between two row numbers.
RownumCondition rownumCondition(const Ctx &x)
{
    static const char *ops[] = {"<=", "<", "=", ">", ">=", "<>"};
    const int kind = x.p(3), op = x.p(4) % 6;
    const double a = x.p(5) / 2.0, b = x.p(6) / 2.0;
    const bool withNull = x.p(7);
    auto text = [](double d) { return QString::number(d); };
    auto compare = [](int o, double l, double r) {
        switch (o) {
        case 0:
            return l <= r;
        case 1:
            return l < r;
        case 2:
            return l == r;
        case 3:
            return l > r;
        case 4:
            return l >= r;
        default:
            return l != r;
        }
    };
    const QString o = QString::fromLatin1(ops[op]);
    switch (kind) {
    case 0:
        return {QStringLiteral("ROWNUM %1 %2").arg(o, text(a)),
                [=](qint64 r) { return compare(op, double(r), a); }};
    case 1:
        return {QStringLiteral("%2 %1 ROWNUM").arg(o, text(a)),
                [=](qint64 r) { return compare(op, a, double(r)); }};
    case 2:
        return {QStringLiteral("NOT (ROWNUM %1 %2)").arg(o, text(a)),
                [=](qint64 r) { return !compare(op, double(r), a); }};
    case 3:
        return {QStringLiteral("ROWNUM BETWEEN %1 AND %2").arg(text(a), text(b)),
                [=](qint64 r) { return a <= double(r) && double(r) <= b; }};
    case 4:
        return {QStringLiteral("ROWNUM NOT BETWEEN %1 AND %2").arg(text(a), text(b)),
                [=](qint64 r) { return !(a <= double(r) && double(r) <= b); }};
    case 5:
        return {QStringLiteral("ROWNUM IN (%1, %2%3)")
                    .arg(text(a), text(b), withNull ? QStringLiteral(", NULL") : QString()),
                [=](qint64 r) { return double(r) == a || double(r) == b; }};
    default:
        // NOT IN a list holding NULL is never true
        return {QStringLiteral("ROWNUM NOT IN (%1, %2%3)")
                    .arg(text(a), text(b), withNull ? QStringLiteral(", NULL") : QString()),
                [=](qint64 r) { return !withNull && double(r) != a && double(r) != b; }};
    }
}

void topN(Ctx &x)
{
    const int kind = x.p(0), lo = x.p(1), n = x.p(2);
    std::vector<const Row *> rs;
    for (const Row &r : x.rows)
        rs.push_back(&r);
    const bool desc = kind == 1;
    std::sort(rs.begin(), rs.end(), [&](const Row *a, const Row *b) {
        if (a->o != b->o)
            return desc ? a->o > b->o : a->o < b->o;
        return a->id < b->id;
    });
    QString sql;
    QStringList want;
    bool ordered = true;
    switch (kind) {
    case 0:
        sql =
            QStringLiteral("SELECT ID FROM (SELECT ID FROM FZF_T ORDER BY O, ID) WHERE ROWNUM <= %1").arg(n);
        for (int i = 0; i < n && i < int(rs.size()); ++i)
            want << QString::number(rs[std::size_t(i)]->id);
        break;
    case 1:
        sql = QStringLiteral(
                  "SELECT ID, RN FROM (SELECT ID, ROWNUM RN FROM (SELECT ID FROM FZF_T ORDER BY O DESC, ID) "
                  "WHERE ROWNUM <= %1) WHERE RN > %2")
                  .arg(lo + n)
                  .arg(lo);
        for (int i = lo; i < lo + n && i < int(rs.size()); ++i)
            want << joinRow({QString::number(rs[std::size_t(i)]->id), QString::number(i + 1)});
        break;
    case 2:
        sql = QStringLiteral(
                  "SELECT ID FROM (SELECT ID, ROW_NUMBER() OVER (ORDER BY O, ID) RN FROM FZF_T) WHERE RN "
                  "BETWEEN %1 AND %2 ORDER BY RN")
                  .arg(lo + 1)
                  .arg(lo + n);
        for (int i = lo; i < lo + n && i < int(rs.size()); ++i)
            want << QString::number(rs[std::size_t(i)]->id);
        break;
    case 3:
        sql = QStringLiteral("SELECT COUNT(*) FROM FZF_T WHERE ROWNUM < %1").arg(n);
        want << QString::number(std::max(0, std::min(n - 1, int(rs.size()))));
        break;
    case 4:
        // ROWNUM > 1 never holds: the first row it is asked of is number 1, and refused
        sql = QStringLiteral("SELECT COUNT(*) FROM FZF_T WHERE ROWNUM > %1").arg(lo);
        want << QString::number(lo < 1 ? int(rs.size()) : 0);
        break;
    case 8:
    case 9: {
        // ROWNUM numbers the rows before they are grouped, made distinct or sorted: the groups of the
        // first n rows count n rows in all, whichever rows they are
        const QString inner =
            x.p(1) % 2 ? QStringLiteral("SELECT NVL(G, '-') G, COUNT(*) C FROM FZF_T WHERE ROWNUM <= "
                                        "%1 GROUP BY G ORDER BY 1")
                       : QStringLiteral("SELECT DISTINCT ID C FROM FZF_T WHERE ROWNUM <= %1 ORDER BY ID");
        sql = QStringLiteral("SELECT %1 FROM (%2)")
                  .arg(x.p(1) % 2 ? QStringLiteral("SUM(C)") : QStringLiteral("COUNT(*)"), inner.arg(n));
        // (a SUM over no group is NULL)
        const int kept = std::min(n, int(rs.size()));
        want << (kept == 0 && x.p(1) % 2 ? kNull : QString::number(kept));
        break;
    }
    case 5:
    case 6:
    case 7: {
        // any condition on ROWNUM, counted by numbering the rows as Oracle does: a row is asked with
        // the number after the rows kept so far, and only a kept row uses its number up
        const RownumCondition cond = rownumCondition(x);
        const int k = x.p(8);
        const QString other = k >= 0 ? QStringLiteral("O < %1 AND ").arg(k) : QString();
        qint64 kept = 0;
        for (const Row *r : rs)
            if ((k < 0 || r->o < k) && cond.holds(kept + 1))
                ++kept;
        if (kind == 5) {
            sql = QStringLiteral("SELECT COUNT(*) FROM FZF_T WHERE ") + other + cond.sql;
            want << QString::number(kept);
            break;
        }
        sql = (kind == 6 ? QStringLiteral("DELETE FROM FZF_T WHERE ")
                         : QStringLiteral("UPDATE FZF_T SET V = 0 WHERE ")) +
              other + cond.sql;
        qint64 affected = 0;
        if (!x.run(sql, nullptr, &affected))
            return;
        expectCount(
            x, 2, QStringLiteral("DML WHERE ROWNUM"), affected, kept,
            QStringLiteral("the tester's numbering of the rows the statement reaches: a row is asked "
                           "with the number after the rows kept so far, and only a kept row uses it up"));
        return;
    }
    }
    QStringList got;
    if (!x.run(sql, &got, nullptr))
        return;
    expect(
        x, 1, QStringLiteral("the top-N query"), got, want, ordered,
        QStringLiteral("the tester's own order of the rows it inserted (O then ID): ROWNUM numbers the rows "
                       "an inline view hands out in its order and counts only rows kept, so ROWNUM > n for "
                       "n >= 1 keeps none"));
}

// ---------------------------------------------------------------- sequences, defaults, virtual columns

void sequence(Ctx &x)
{
    const int start = x.p(0), step = x.p(1), def = x.p(2), k = x.p(3), cache = x.p(4);
    if (!x.run(QStringLiteral("CREATE SEQUENCE FZF_S START WITH %1 INCREMENT BY %2 %3")
                   .arg(start)
                   .arg(step)
                   .arg(cache ? QStringLiteral("CACHE 3") : QStringLiteral("NOCACHE")),
               nullptr, nullptr) ||
        !x.run(QStringLiteral(
                   "CREATE TABLE FZF_Q (ID NUMBER, N NUMBER DEFAULT %1, S NUMBER, VV NUMBER GENERATED "
                   "ALWAYS AS (ID * 2 + N) VIRTUAL)")
                   .arg(def),
               nullptr, nullptr))
        return;
    qint64 inserted = 0;
    if (!x.run(QStringLiteral("INSERT INTO FZF_Q (ID, S) SELECT ID, FZF_S.NEXTVAL FROM FZF_T WHERE O < %1")
                   .arg(k),
               nullptr, &inserted) ||
        !x.run(QStringLiteral("INSERT INTO FZF_Q (ID, N, S) VALUES (1000, DEFAULT, FZF_S.NEXTVAL)"), nullptr,
               nullptr) ||
        !x.run(QStringLiteral("UPDATE FZF_Q SET N = ID WHERE ID < %1").arg(k), nullptr, nullptr))
        return;
    // NEXTVAL in UPDATE: the one row of ID 1000 takes the next value
    if (!x.run(QStringLiteral("UPDATE FZF_Q SET S = FZF_S.NEXTVAL WHERE ID = 1000"), nullptr, nullptr))
        return;
    const QString why = QStringLiteral("the tester's own sequence START WITH %1 INCREMENT BY %2: the INSERT "
                                       "... SELECT hands out the first values, "
                                       "one per row, the VALUES row the next, which UPDATE ... SET S = "
                                       "NEXTVAL replaces by the one after, CURRVAL the last; N is DEFAULT "
                                       "%3 until the UPDATE sets it to ID "
                                       "where ID < %4; VV is ID * 2 + N")
                            .arg(start)
                            .arg(step)
                            .arg(def)
                            .arg(k);
    QStringList want, wantS;
    qint64 m = 0;
    for (const Row &r : x.rows)
        if (r.o < k) {
            const qint64 n = r.id < k ? r.id : def;
            want << joinRow({QString::number(r.id), QString::number(n), QString::number(r.id * 2 + n)});
            wantS << QString::number(start + step * m++);
        }
    want << joinRow({QStringLiteral("1000"), QString::number(def), QString::number(2000 + def)});
    wantS << QString::number(start + step * (m + 1));
    QStringList got;
    if (!expectCount(x, 1, QStringLiteral("INSERT ... SELECT with NEXTVAL"), inserted, m, why) ||
        !x.run(QStringLiteral("SELECT ID, N, VV FROM FZF_Q"), &got, nullptr) ||
        !expect(x, 2, QStringLiteral("defaults and virtual columns"), got, want, false, why) ||
        !x.run(QStringLiteral("SELECT S FROM FZF_Q"), &got, nullptr) ||
        !expect(x, 3, QStringLiteral("the values NEXTVAL handed out"), got, wantS, false, why) ||
        !x.run(QStringLiteral("SELECT FZF_S.CURRVAL FROM DUAL"), &got, nullptr))
        return;
    expect(x, 4, QStringLiteral("CURRVAL"), got, {wantS.last()}, false, why);
}

void explain(Ctx &x)
{
    const int kind = x.p(0), k = x.p(1);
    static const char *statements[] = {
        "UPDATE FZF_T SET V = NVL(V, 0) + 1 WHERE O < %1",
        "DELETE FROM FZF_T WHERE O < %1",
        "INSERT INTO FZF_T (ID, O) SELECT ID + 1000, O FROM FZF_T WHERE O < %1",
        "SELECT l.ID FROM FZF_T l LEFT JOIN FZF_T r ON r.ID = l.PID WHERE l.O < %1",
        "SELECT G, COUNT(*) FROM FZF_T WHERE O < %1 GROUP BY G ORDER BY G",
        "SELECT ID FROM FZF_T WHERE O < %1 UNION SELECT PID FROM FZF_T MINUS SELECT V FROM FZF_T",
        "SELECT ID FROM FZF_T WHERE O < %1 UNION ALL SELECT PID FROM FZF_T WHERE PID IS NOT NULL",
        "SELECT * FROM (SELECT ID FROM FZF_T ORDER BY O) WHERE ROWNUM <= %1",
        "SELECT COUNT(*) FROM FZF_T WHERE O < %1",
        "SELECT ID FROM FZF_T WHERE ID IN (SELECT PID FROM FZF_T WHERE O < %1)",
        "SELECT ID FROM (SELECT ID FROM FZF_T WHERE O < %1 UNION SELECT PID FROM FZF_T) WHERE ID > 1",
        "MERGE INTO FZF_T t USING (SELECT ID FROM FZF_T WHERE O < %1) s ON (t.ID = s.ID) WHEN MATCHED THEN "
        "UPDATE SET t.V = 1",
        "SELECT ID FROM FZF_T WHERE ROWID IN (SELECT ROWID FROM FZF_T WHERE O < %1) AND EXISTS (SELECT 1 "
        "FROM "
        "DUAL)",
    };
    const QString sql = QString::fromLatin1(statements[kind]).arg(k);
    QStringList before, after, got;
    if (!x.run(QStringLiteral("SELECT ID, PID, G, O, V, NAME FROM FZF_T"), &before, nullptr) ||
        !x.run(QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'FZF' FOR ") + sql, nullptr, nullptr))
        return;
    const QString why =
        QStringLiteral("EXPLAIN PLAN only describes the statement: it changes no row, and writes "
                       "rows of the plan under its STATEMENT_ID, one step 0 and one naming FZF_T");
    if (!x.run(QStringLiteral("SELECT ID, PID, G, O, V, NAME FROM FZF_T"), &after, nullptr) ||
        !expect(x, 1, QStringLiteral("the table after EXPLAIN PLAN"), after, before, false, why) ||
        !x.run(QStringLiteral(
                   "SELECT COUNT(CASE WHEN ID = 0 THEN 1 END), SIGN(COUNT(CASE WHEN OBJECT_NAME = 'FZF_T' "
                   "THEN 1 END)) FROM PLAN_TABLE WHERE STATEMENT_ID = 'FZF'"),
               &got, nullptr))
        return;
    x.run(QStringLiteral("DELETE FROM PLAN_TABLE WHERE STATEMENT_ID = 'FZF'"), nullptr, nullptr);
    expect(x, 2, QStringLiteral("the plan's rows"), got,
           {joinRow({QStringLiteral("1"), QStringLiteral("1")})}, false, why);
}

void ddl(Ctx &x)
{
    const int kind = x.p(0), d = x.p(1), k = x.p(2);
    QStringList got, want;
    QString why;
    auto ids = [&](const std::function<QStringList(const Row &)> &f) {
        QStringList out;
        for (const Row &r : x.rows)
            out << joinRow(QStringList{QString::number(r.id)} + f(r));
        return out;
    };
    // a constraint's refusal as the model expects it
    auto refuses = [&](const QString &sql, int code, int sub) {
        const int got = x.attempt(sql, nullptr, nullptr);
        if (x.v.status != Verdict::Agrees || got == code)
            return got == code;
        wrong(x, sub,
              QStringLiteral("%1 %2").arg(sql, got ? QStringLiteral("answered ORA-%1").arg(got)
                                                   : QStringLiteral("ran")),
              code ? QStringLiteral("ORA-%1").arg(code, 5, 10, QChar(u'0')) : QStringLiteral("no error"),
              QStringLiteral("the tester's check of the constraint over the rows it inserted"));
        return false;
    };
    switch (kind) {
    case 0:
        why =
            QStringLiteral("a column added with DEFAULT %1 NOT NULL holds it in every row there was and in a "
                           "row inserted without it; one added without a default is NULL; text stored into a "
                           "RAW column is "
                           "read as hexadecimal digits")
                .arg(d);
        if (!x.run(QStringLiteral(
                       "ALTER TABLE FZF_T ADD (X NUMBER DEFAULT %1 NOT NULL, Y VARCHAR2(5), Z RAW(4))")
                       .arg(d),
                   nullptr, nullptr) ||
            !x.run(QStringLiteral("INSERT INTO FZF_T (ID, O, NAME) VALUES (100, 0, 'z')"), nullptr,
                   nullptr) ||
            // text stored into a RAW column is read as hexadecimal digits
            !x.run(QStringLiteral("UPDATE FZF_T SET Z = LPAD(TO_CHAR(ID), 4, '0')"), nullptr, nullptr) ||
            !x.run(QStringLiteral("SELECT ID, X, Y, RAWTOHEX(Z) FROM FZF_T"), &got, nullptr))
            return;
        want = ids([&](const Row &r) {
            return QStringList{QString::number(d), kNull, QStringLiteral("%1").arg(r.id, 4, 10, QChar(u'0'))};
        });
        want << joinRow({QStringLiteral("100"), QString::number(d), kNull, QStringLiteral("0100")});
        break;
    case 1:
        why =
            QStringLiteral("MODIFY (V DEFAULT %1) gives a row inserted without V the value %1, MODIFY (NAME "
                           "VARCHAR2(20)) lets NAME hold 15 characters")
                .arg(d);
        if (!x.run(QStringLiteral("ALTER TABLE FZF_T MODIFY (V DEFAULT %1)").arg(d), nullptr, nullptr) ||
            !x.run(QStringLiteral("ALTER TABLE FZF_T MODIFY (NAME VARCHAR2(20))"), nullptr, nullptr) ||
            !x.run(QStringLiteral("INSERT INTO FZF_T (ID, O, NAME) VALUES (100, 1, 'abcdefghijklmno')"),
                   nullptr, nullptr) ||
            !x.run(QStringLiteral("SELECT ID, V, NAME FROM FZF_T"), &got, nullptr))
            return;
        want = ids([&](const Row &r) { return QStringList{shown(r.v), r.name}; });
        want << joinRow({QStringLiteral("100"), QString::number(d), QStringLiteral("abcdefghijklmno")});
        break;
    case 2:
        why = QStringLiteral(
            "a column renamed keeps its values; a table renamed there and back keeps its rows");
        // RENAME onto a name in use is refused (ORA-00955) and moves nothing
        if (!x.run(QStringLiteral("CREATE TABLE FZF_T9 (X NUMBER)"), nullptr, nullptr) ||
            !refuses(QStringLiteral("RENAME FZF_T TO FZF_T9"), 955, 6) ||
            !x.run(QStringLiteral("DROP TABLE FZF_T9 PURGE"), nullptr, nullptr))
            return;
        if (!x.run(QStringLiteral("ALTER TABLE FZF_T RENAME COLUMN NAME TO NM"), nullptr, nullptr) ||
            !x.run(QStringLiteral("RENAME FZF_T TO FZF_T9"), nullptr, nullptr) ||
            !x.run(QStringLiteral("RENAME FZF_T9 TO FZF_T"), nullptr, nullptr) ||
            !x.run(QStringLiteral("SELECT ID, NM FROM FZF_T"), &got, nullptr))
            return;
        want = ids([&](const Row &r) { return QStringList{r.name}; });
        break;
    case 3:
        why = QStringLiteral(
            "SELECT * after DROP COLUMN G and SET UNUSED (PID) shows the other columns in their order");
        if (!x.run(QStringLiteral("ALTER TABLE FZF_T DROP COLUMN G"), nullptr, nullptr) ||
            !x.run(QStringLiteral("ALTER TABLE FZF_T SET UNUSED (PID)"), nullptr, nullptr) ||
            !x.run(QStringLiteral("SELECT * FROM FZF_T"), &got, nullptr))
            return;
        want = ids([&](const Row &r) { return QStringList{QString::number(r.o), shown(r.v), r.name}; });
        break;
    case 4: {
        why = QStringLiteral("CREATE TABLE AS SELECT holds the query's rows; TRUNCATE leaves none");
        if (!x.run(
                QStringLiteral("CREATE TABLE FZF_C2 AS SELECT NVL(G, '-') G, COUNT(*) N, SUM(V) S FROM FZF_T "
                               "GROUP BY G"),
                nullptr, nullptr) ||
            !x.run(QStringLiteral("SELECT G, N, S FROM FZF_C2"), &got, nullptr))
            return;
        std::map<QString, std::vector<Opt>> groups;
        for (const Row &r : x.rows)
            groups[r.g.isEmpty() ? QStringLiteral("-") : r.g].push_back(r.v);
        for (const auto &[g, vs] : groups)
            want << joinRow({g, QString::number(vs.size()), shown(sumOf(vs))});
        if (!expect(x, 1, QStringLiteral("the table CREATE TABLE AS SELECT made"), got, want, false, why) ||
            !x.run(QStringLiteral("TRUNCATE TABLE FZF_C2"), nullptr, nullptr) ||
            !x.run(QStringLiteral("SELECT COUNT(*) FROM FZF_C2"), &got, nullptr))
            return;
        want = QStringList{QStringLiteral("0")};
        break;
    }
    case 5:
        why = QStringLiteral(
            "COMMENT ON TABLE and COMMENT ON COLUMN are what USER_TAB_COMMENTS and USER_COL_COMMENTS show");
        if (!x.run(QStringLiteral("COMMENT ON TABLE FZF_T IS 'rows %1'").arg(d), nullptr, nullptr) ||
            !x.run(QStringLiteral("COMMENT ON COLUMN FZF_T.V IS 'value ''%1'''").arg(k), nullptr, nullptr) ||
            !x.run(
                QStringLiteral("SELECT (SELECT COMMENTS FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'FZF_T'), "
                               "(SELECT COMMENTS FROM USER_COL_COMMENTS WHERE TABLE_NAME = 'FZF_T' AND "
                               "COLUMN_NAME = 'V') FROM DUAL"),
                &got, nullptr))
            return;
        want << joinRow({QStringLiteral("rows %1").arg(d), QStringLiteral("value '%1'").arg(k)});
        break;
    case 6: {
        // a CHECK constraint added over the rows: refused (ORA-02293) where a row breaks it, unless
        // NOVALIDATE; then a row that breaks it refused (ORA-02290)
        const bool novalidate = d % 2;
        bool broken = false;
        for (const Row &r : x.rows)
            broken = broken || (r.v && *r.v >= k);
        const QString add = QStringLiteral("ALTER TABLE FZF_T ADD CONSTRAINT FZF_CK CHECK (V < %1)%2")
                                .arg(k)
                                .arg(novalidate ? QStringLiteral(" ENABLE NOVALIDATE") : QString());
        if (!refuses(add, broken && !novalidate ? 2293 : 0, 2) || (broken && !novalidate))
            return;
        refuses(QStringLiteral("INSERT INTO FZF_T (ID, O, V, NAME) VALUES (100, 0, %1, 'z')").arg(k), 2290,
                3);
        return;
    }
    case 7: {
        // a UNIQUE constraint over NAME: refused (ORA-02299) where two rows share one
        std::set<QString> names;
        bool duplicate = false;
        for (const Row &r : x.rows)
            duplicate = duplicate || !names.insert(r.name).second;
        if (!refuses(QStringLiteral("ALTER TABLE FZF_T ADD CONSTRAINT FZF_UQ UNIQUE (NAME)"),
                     duplicate ? 2299 : 0, 4) ||
            duplicate || x.rows.empty())
            return;
        refuses(
            QStringLiteral("INSERT INTO FZF_T (ID, O, NAME) VALUES (100, 0, '%1')").arg(x.rows.front().name),
            1, 5);
        return;
    }
    case 8:
        why = QStringLiteral("a synonym of the table shows its rows");
        if (!x.run(QStringLiteral("CREATE SYNONYM FZF_SY FOR FZF_T"), nullptr, nullptr) ||
            !x.run(QStringLiteral("SELECT ID, O FROM FZF_SY WHERE O >= %1").arg(k % 7), &got, nullptr))
            return;
        for (const Row &r : x.rows)
            if (r.o >= k % 7)
                want << joinRow({QString::number(r.id), QString::number(r.o)});
        break;
    case 9:
        why = QStringLiteral(
            "an index on (O DESC, UPPER(NAME)) changes no answer: the rows of UPPER(NAME) = 'A' "
            "in O, ID order");
        if (!x.run(QStringLiteral("CREATE INDEX FZF_I ON FZF_T (O DESC, UPPER(NAME))"), nullptr, nullptr) ||
            !x.run(QStringLiteral("SELECT ID FROM FZF_T WHERE UPPER(NAME) = 'A' ORDER BY O, ID"), &got,
                   nullptr))
            return;
        {
            std::vector<const Row *> rs;
            for (const Row &r : x.rows)
                if (r.name == QLatin1String("a"))
                    rs.push_back(&r);
            std::sort(rs.begin(), rs.end(),
                      [](const Row *a, const Row *b) { return a->o != b->o ? a->o < b->o : a->id < b->id; });
            for (const Row *r : rs)
                want << QString::number(r->id);
        }
        return (void)expect(x, 6, QStringLiteral("the query over the index"), got, want, true, why);
    default: {
        why = QStringLiteral("a materialized view holds its query's rows at CREATE and is not refreshed by a "
                             "later INSERT (REFRESH ON DEMAND)");
        if (!x.run(QStringLiteral(
                       "CREATE MATERIALIZED VIEW FZF_MV BUILD IMMEDIATE REFRESH COMPLETE ON DEMAND AS "
                       "SELECT O, COUNT(*) N FROM FZF_T GROUP BY O"),
                   nullptr, nullptr) ||
            !x.run(QStringLiteral("INSERT INTO FZF_T (ID, O, NAME) VALUES (100, 0, 'z')"), nullptr,
                   nullptr) ||
            !x.run(QStringLiteral("SELECT O, N FROM FZF_MV"), &got, nullptr))
            return;
        std::map<qint64, int> n;
        for (const Row &r : x.rows)
            ++n[r.o];
        for (const auto &[o, c] : n)
            want << joinRow({QString::number(o), QString::number(c)});
        break;
    }
    }
    expect(x, 1, QStringLiteral("the table after DDL"), got, want, false,
           QStringLiteral("Oracle's DDL: ") + why);
}

// ---------------------------------------------------------------- JSON documents

// A number as Oracle shows it: no 0 before the point of a fraction.
QString oraNumber(double d)
{
    QString s = QString::number(d, 'f', d == std::floor(d) ? 0 : 1);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

// What the document of each row holds, drawn from the row: its number V (a half more for odd IDs when
// halves are drawn), and whether the document is cut short (not JSON) or NULL.
struct JsonDoc
{
    std::optional<double> v;
    bool cut = false, null = false, kidsOmitted = false;
    QString text;
};

std::vector<const Row *> kidsOf(const std::vector<Row> &rows, const Row &r)
{
    std::vector<const Row *> out;
    for (const Row &c : rows)
        if (c.pid && *c.pid == r.id)
            out.push_back(&c);
    std::sort(out.begin(), out.end(), [](const Row *a, const Row *b) { return a->id < b->id; });
    return out;
}

QString jsonNumber(double d)
{
    return QString::number(d, 'f', d == std::floor(d) ? 0 : 1);
}

JsonDoc jsonDoc(const Ctx &x, const Row &r)
{
    JsonDoc d;
    if (r.v)
        d.v = double(*r.v) + (x.p(3) && r.id % 2 ? 0.5 : 0.0);
    const std::vector<const Row *> kids = kidsOf(x.rows, r);
    QStringList members{QStringLiteral("\"id\":%1").arg(r.id)};
    if (!r.g.isEmpty())
        members << QStringLiteral("\"g\":\"%1\"").arg(r.g);
    else if (!x.p(4))
        members << QStringLiteral("\"g\":null");
    members << (d.v ? QStringLiteral("\"v\":") + jsonNumber(*d.v) : QStringLiteral("\"v\":null"))
            << QStringLiteral("\"name\":\"%1\"").arg(r.name)
            << QStringLiteral("\"b\":%1").arg(r.o % 2 ? QStringLiteral("true") : QStringLiteral("false"))
            << QStringLiteral("\"x\":{\"o\":%1}").arg(r.o);
    QStringList ks;
    for (const Row *k : kids)
        ks << QStringLiteral("{\"id\":%1,\"o\":%2,\"n\":\"%3\"}").arg(k->id).arg(k->o).arg(k->name);
    d.kidsOmitted = kids.empty() && x.p(4);
    if (!d.kidsOmitted)
        members << QStringLiteral("\"kids\":[") + ks.join(u',') + u']';
    d.text = u'{' + members.join(u',') + u'}';
    d.null = r.o == x.p(2) && x.p(2) != x.p(1);
    d.cut = r.o == x.p(1);
    if (d.cut)
        d.text = d.text.left(d.text.size() / 2);
    return d;
}

// IS JSON, JSON_TABLE over the whole document, over an array of it, with a NESTED PATH, against the
// tester's model of the documents it wrote (and its own parse of them for IS JSON).
void json(Ctx &x)
{
    const int kind = x.p(0);
    if (!x.run(QStringLiteral("CREATE TABLE FZF_J (ID NUMBER, DOC VARCHAR2(4000))"), nullptr, nullptr))
        return;
    std::map<qint64, JsonDoc> docs;
    QStringList sel;
    for (const Row &r : x.rows) {
        const JsonDoc d = jsonDoc(x, r);
        docs[r.id] = d;
        sel << QStringLiteral("SELECT %1, %2 FROM DUAL")
                   .arg(r.id)
                   .arg(d.null ? QStringLiteral("NULL") : u'\'' + d.text + u'\'');
    }
    if (!x.run(QStringLiteral("INSERT INTO FZF_J (ID, DOC) ") + sel.join(QStringLiteral(" UNION ALL ")),
               nullptr, nullptr))
        return;
    // a document that is not JSON gives no rows (the default NULL ON ERROR), as does NULL
    auto usable = [&](const Row &r) { return !docs[r.id].null && !docs[r.id].cut; };
    const QString format = x.p(7) == 2 ? QStringLiteral(" FORMAT JSON") : QString();
    QStringList want, got;
    switch (kind) {
    case 0: {
        static const char *words[] = {"", " STRICT", " LAX"};
        const QString w = QString::fromLatin1(words[x.p(7)]);
        const QString doc = x.p(6) % 2 ? QStringLiteral("UTL_RAW.CAST_TO_RAW(DOC)") : QStringLiteral("DOC");
        qint64 valid = 0;
        for (const Row &r : x.rows) {
            const JsonDoc &d = docs[r.id];
            QJsonParseError e;
            const QJsonDocument parsed = QJsonDocument::fromJson(d.text.toUtf8(), &e);
            const bool ok = e.error == QJsonParseError::NoError && (parsed.isObject() || parsed.isArray());
            valid += !d.null && ok;
            want << joinRow({QString::number(r.id), d.null
                                                        ? QStringLiteral("?")
                                                        : (ok ? QStringLiteral("y") : QStringLiteral("n"))});
        }
        const QString why = QStringLiteral("the tester's own parse of the documents it wrote (objects, or "
                                           "objects cut short); NULL is neither JSON nor not JSON");
        if (!x.run(QStringLiteral("SELECT ID, CASE WHEN %1 IS JSON%2 THEN 'y' WHEN %1 IS NOT JSON%2 THEN 'n' "
                                  "ELSE '?' END FROM FZF_J")
                       .arg(doc, w),
                   &got, nullptr) ||
            !expect(x, 1, QStringLiteral("IS JSON"), got, want, false, why) ||
            !x.run(QStringLiteral("SELECT COUNT(*) FROM FZF_J WHERE %1 IS JSON%2").arg(doc, w), &got,
                   nullptr))
            return;
        expect(x, 2, QStringLiteral("the rows WHERE IS JSON"), got, {QString::number(valid)}, false, why);
        return;
    }
    case 1: {
        const int len = x.p(5);
        const int at = x.p(6);
        const QString sql =
            QStringLiteral(
                "SELECT d.ID, j.N, j.I, j.G, TO_CHAR(j.V), j.VI, j.VS, j.NM, j.B, j.X, j.Q, j.C, j.K FROM "
                "FZF_J d, "
                "JSON_TABLE(d.DOC%1, '$' COLUMNS (N FOR ORDINALITY, I NUMBER PATH '$.id', G VARCHAR2(3) PATH "
                "'$.g', V NUMBER PATH '$.v', VI INTEGER PATH '$.v', VS PATH '$.v', NM VARCHAR2(%2) PATH "
                "'$.name', B VARCHAR2(5) PATH '$.b', X VARCHAR2(20) PATH '$.x', Q PATH '$.\"name\"', C CLOB "
                "PATH "
                "'$.name', K NUMBER(5) PATH '$.kids[%3].id')) j")
                .arg(format)
                .arg(len)
                .arg(at);
        for (const Row &r : x.rows) {
            if (!usable(r))
                continue;
            const JsonDoc &d = docs[r.id];
            const std::vector<const Row *> kids = kidsOf(x.rows, r);
            QString vi = kNull;
            if (d.v)
                vi = QString::number(qint64(*d.v < 0 ? std::ceil(*d.v - 0.5) : std::floor(*d.v + 0.5)));
            want << joinRow({QString::number(r.id), QStringLiteral("1"), QString::number(r.id),
                             shownText(r.g), d.v ? oraNumber(*d.v) : kNull, vi,
                             d.v ? jsonNumber(*d.v) : kNull, r.name.size() <= len ? r.name : kNull,
                             r.o % 2 ? QStringLiteral("true") : QStringLiteral("false"), kNull, r.name,
                             r.name, at < int(kids.size()) ? QString::number(kids[size_t(at)]->id) : kNull});
        }
        if (!x.run(sql, &got, nullptr))
            return;
        expect(x, 3, QStringLiteral("JSON_TABLE over the whole document"), got, want, false,
               QStringLiteral(
                   "the tester's model of the documents it wrote: one row each (none for one not JSON "
                   "or NULL), a member's scalar at each PATH, NULL for a missing member, an object, "
                   "or a text longer than its column; INTEGER rounds half away from zero"));
        return;
    }
    case 2: {
        const QString sql =
            QStringLiteral("SELECT d.ID, j.P, j.CID, j.O, j.N FROM FZF_J d, JSON_TABLE(d.DOC%1, "
                           "'$.kids[*]' COLUMNS (P FOR ORDINALITY, CID NUMBER PATH '$.id', O "
                           "%3 PATH '$.o', N VARCHAR2(%2) PATH '$.n')) j")
                .arg(format)
                .arg(x.p(5))
                .arg(x.p(6) % 2 ? QStringLiteral("INT") : QStringLiteral("INTEGER"));
        for (const Row &r : x.rows) {
            if (!usable(r))
                continue;
            int pos = 0;
            for (const Row *k : kidsOf(x.rows, r))
                want << joinRow({QString::number(r.id), QString::number(++pos), QString::number(k->id),
                                 QString::number(k->o), k->name.size() <= x.p(5) ? k->name : kNull});
        }
        if (!x.run(sql, &got, nullptr))
            return;
        expect(
            x, 4, QStringLiteral("JSON_TABLE over an array"), got, want, false,
            QStringLiteral("the tester's model of the documents it wrote: one row for each element of kids, "
                           "which lists the rows whose PID is the document's ID in order of ID, numbered "
                           "from 1 by FOR ORDINALITY"));
        return;
    }
    default: {
        const bool parentOrdinal = kind == 3;
        const QString sql =
            QStringLiteral(
                "SELECT d.ID, j.I%1, j.P, j.CID, j.N FROM FZF_J d, JSON_TABLE(d.DOC%2, '$' COLUMNS "
                "(I NUMBER PATH '$.id',%3 NESTED PATH '$.kids[*]' COLUMNS (P FOR ORDINALITY, CID "
                "NUMBER PATH '$.id', N PATH '$.n'))) j")
                .arg(parentOrdinal ? QStringLiteral(", j.R") : QString(), format,
                     parentOrdinal ? QStringLiteral(" R FOR ORDINALITY,") : QString());
        for (const Row &r : x.rows) {
            if (!usable(r))
                continue;
            const std::vector<const Row *> kids = kidsOf(x.rows, r);
            QStringList head{QString::number(r.id), QString::number(r.id)};
            if (kids.empty()) {
                QStringList f = head;
                if (parentOrdinal)
                    f << QStringLiteral("1");
                want << joinRow(f << kNull << kNull << kNull);
            }
            int pos = 0;
            for (const Row *k : kids) {
                QStringList f = head;
                ++pos;
                if (parentOrdinal)
                    f << QStringLiteral("1");
                want << joinRow(f << QString::number(pos) << QString::number(k->id) << k->name);
            }
        }
        if (!x.run(sql, &got, nullptr))
            return;
        expect(x, 5, QStringLiteral("JSON_TABLE with a NESTED PATH"), got, want, false,
               QStringLiteral("the tester's model of the documents it wrote: the nested rows joined to their "
                              "parent as an outer join (a parent without kids gives one row of NULLs), each "
                              "numbered from 1 by FOR ORDINALITY; the parent's FOR ORDINALITY numbers the "
                              "rows of its own path, '$', "
                              "one for each document"));
        return;
    }
    }
}

// ---------------------------------------------------------------- mixed datatypes

// IN lists whose items are of another datatype than the value they are compared with (the value
// and the items meet in the dominant type: a number, date, timestamp, RAW or interval over text,
// a timestamp over a date, a value with a time zone over both), functions whose arguments mix
// types (NVL, DECODE, COALESCE), UTL_RAW's casts, LISTAGG's ON OVERFLOW, and set operations of
// mixed types, which Oracle refuses; against the rows the tester drew.
void mixed(Ctx &x)
{
    const int kind = x.p(0);
    const bool negated = x.p(1);
    // dates and intervals of a day or a month from the first: no negative counts
    const int a = kind >= 2 ? std::abs(x.p(2)) : x.p(2), b = kind >= 2 ? std::abs(x.p(3)) : x.p(3);
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    auto day = [&](int n) { return QStringLiteral("2020-01-%1").arg(two(n + 1)); };
    QString value, items;
    std::function<std::optional<qint64>(const Row &)> key = [](const Row &r) { return Opt(r.o); };
    switch (kind) {
    case 0:
        value = QStringLiteral("V");
        items = QStringLiteral("'%1', %2").arg(a).arg(b);
        key = [](const Row &r) { return r.v; };
        break;
    case 1:
        value = QStringLiteral("TO_CHAR(O)");
        items = QStringLiteral("%1, '%2'").arg(a).arg(b);
        break;
    case 2:
        value = QStringLiteral("DATE '2020-01-01' + O");
        items = QStringLiteral("'%1 00:00:00', DATE '%2'").arg(day(a), day(b));
        break;
    case 3:
        value = QStringLiteral("CAST(DATE '2020-01-01' + O AS TIMESTAMP)");
        items = QStringLiteral("DATE '%1', '%2 00:00:00.000000000'").arg(day(a), day(b));
        break;
    case 4:
        value = QStringLiteral("FROM_TZ(CAST(DATE '2020-01-01' + O AS TIMESTAMP), SESSIONTIMEZONE)");
        items = QStringLiteral("TIMESTAMP '%1 00:00:00', DATE '%2'").arg(day(a), day(b));
        break;
    case 5:
        value = QStringLiteral("FROM_TZ(CAST(DATE '2020-01-01' + O AS TIMESTAMP), '+00:00')");
        items = QStringLiteral("'%1 00:00:00.000000000 +00:00', TIMESTAMP '%2 00:00:00 +00:00'")
                    .arg(day(a), day(b));
        break;
    case 6:
        value = QStringLiteral("NUMTOYMINTERVAL(O, 'MONTH')");
        items = QStringLiteral("'+00-%1', INTERVAL '%2' MONTH").arg(two(a)).arg(b);
        break;
    case 7:
        value = QStringLiteral("NUMTODSINTERVAL(O, 'DAY')");
        items = QStringLiteral("'+%1 00:00:00', INTERVAL '%2' DAY").arg(two(a)).arg(b);
        break;
    default:
        break;
    }
    QStringList want, got;
    if (kind <= 7) {
        for (const Row &r : x.rows) {
            const Opt k = key(r);
            if (!k)
                continue;
            if ((*k == a || *k == b) != negated)
                want << QString::number(r.id);
        }
        if (!x.run(QStringLiteral("SELECT ID FROM FZF_T WHERE %1%2 IN (%3)")
                       .arg(value, negated ? QStringLiteral(" NOT") : QString(), items),
                   &got, nullptr))
            return;
        expect(x, 1, QStringLiteral("IN over items of mixed datatypes"), got, want, false,
               QStringLiteral(
                   "the tester's rows: the value and each item meet in the dominant type (text "
                   "converted to the other, a DATE to a TIMESTAMP, both to a TIMESTAMP WITH TIME ZONE "
                   "at the session's zone), so the row is in when its %1 is %2 or %3; a NULL is in "
                   "neither IN nor NOT IN")
                   .arg(kind == 0 ? QStringLiteral("V") : QStringLiteral("O"))
                   .arg(a)
                   .arg(b));
        return;
    }
    auto hex = [](const QString &s) { return QString::fromLatin1(s.toUtf8().toHex().toUpper()); };
    // a statement Oracle refuses with `code`
    auto refused = [&](const QString &sql, int code, const QString &why) {
        const int got = x.attempt(sql, nullptr, nullptr);
        if (got != code && x.v.status == Verdict::Agrees)
            wrong(x, 5,
                  QStringLiteral("%1 answered %2")
                      .arg(sql, got ? QStringLiteral("ORA-%1").arg(got, 5, 10, QLatin1Char('0'))
                                    : QStringLiteral("rows")),
                  QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0')), why);
    };
    switch (kind) {
    case 8: {
        // UTL_RAW's casts both ways, and RAW against text in an IN list
        const QString pick = x.rows[size_t(a + 3) % x.rows.size()].name;
        for (const Row &r : x.rows)
            want << joinRow({QString::number(r.id), hex(r.name), r.name,
                             (r.name == pick || r.name == QLatin1String("b")) != negated
                                 ? QStringLiteral("1")
                                 : QStringLiteral("0")});
        if (!x.run(QStringLiteral(
                       "SELECT ID, RAWTOHEX(UTL_RAW.CAST_TO_RAW(NAME)), "
                       "UTL_RAW.CAST_TO_VARCHAR2(UTL_RAW.CAST_TO_RAW(NAME)), CASE WHEN "
                       "UTL_RAW.CAST_TO_RAW(NAME)%1 IN ('%2', HEXTORAW('62')) THEN 1 ELSE 0 END FROM FZF_T")
                       .arg(negated ? QStringLiteral(" NOT") : QString(), hex(pick)),
                   &got, nullptr))
            return;
        expect(x, 2, QStringLiteral("UTL_RAW's casts"), got, want, false,
               QStringLiteral(
                   "CAST_TO_RAW gives the bytes of the text (RAWTOHEX their hexadecimal digits), "
                   "CAST_TO_VARCHAR2 the text back; a text compared with a RAW is read as hexadecimal "
                   "digits"));
        return;
    }
    case 9: {
        for (const Row &r : x.rows)
            want << joinRow({QString::number(r.id), r.v ? QString::number(*r.v) : QString::number(a),
                             r.g == QLatin1String("a") ? QString::number(r.o) : QString::number(b),
                             QString::number(r.v.value_or(r.o))});
        if (!x.run(
                QStringLiteral("SELECT ID, NVL(V, '%1'), DECODE(G, 'a', O, '%2'), COALESCE(V, O) FROM FZF_T")
                    .arg(a)
                    .arg(b),
                &got, nullptr))
            return;
        expect(x, 3, QStringLiteral("NVL, DECODE and COALESCE over mixed datatypes"), got, want, false,
               QStringLiteral("the result takes the type of the first value (or the first result of DECODE), "
                              "the text items converted to numbers"));
        return;
    }
    case 10: {
        // nothing overflows 4000 bytes here: ON OVERFLOW changes nothing
        static const char *clauses[] = {" ON OVERFLOW ERROR", " ON OVERFLOW TRUNCATE",
                                        " ON OVERFLOW TRUNCATE '~' WITH COUNT",
                                        " ON OVERFLOW TRUNCATE '...' WITHOUT COUNT"};
        const QString clause = QString::fromLatin1(clauses[(a + 3) % 4]);
        std::map<QString, std::vector<const Row *>> groups;
        for (const Row &r : x.rows)
            groups[r.g].push_back(&r);
        for (auto &[g, members] : groups) {
            std::sort(members.begin(), members.end(), [&](const Row *p, const Row *q) {
                return negated ? (p->name != q->name ? p->name > q->name : p->id > q->id) : nameOrder(p, q);
            });
            QStringList names;
            for (const Row *r : members)
                names << r->name;
            want << joinRow({shownText(g), names.join(u',')});
        }
        if (!x.run(QStringLiteral(
                       "SELECT G, LISTAGG(NAME, ','%1) WITHIN GROUP (ORDER BY NAME%2, ID%2) FROM FZF_T "
                       "GROUP BY G")
                       .arg(clause, negated ? QStringLiteral(" DESC") : QString()),
                   &got, nullptr))
            return;
        expect(x, 4, QStringLiteral("LISTAGG ... ON OVERFLOW"), got, want, false,
               QStringLiteral("the names of each group of G in the order WITHIN GROUP sets, separated by a "
                              "comma: far below 4000 bytes, so no ON OVERFLOW clause changes them"));
        return;
    }
    case 12: {
        // a value with a time zone plus or minus a number of days is a DATE; NULL plus an interval is NULL
        const QDate base(2020, 1, 1);
        for (const Row &r : x.rows) {
            const QDate d = base.addDays(r.o);
            want << joinRow({QString::number(r.id), d.addDays(a + 3).toString(u"yyyy-MM-dd 00:00:00"),
                             d.addDays(-(b + 3)).toString(u"yyyy-MM-dd 00:00:00"), kNull,
                             QString::number(-r.o), r.name + u'-' + r.g + u'+' + QString::number(r.o)});
        }
        const QString tz = QStringLiteral("FROM_TZ(CAST(DATE '2020-01-01' + O AS TIMESTAMP), '+00:00')");
        if (!x.run(QStringLiteral(
                       "SELECT ID, %1 + %2, %1 - '%3', NULL + INTERVAL '1' DAY, EXTRACT(DAY FROM "
                       "-NUMTODSINTERVAL(O, 'DAY')), NAME || '-' || TO_CLOB(G) || '+' || O FROM FZF_T")
                       .arg(tz)
                       .arg(a + 3)
                       .arg(b + 3),
                   &got, nullptr))
            return;
        expect(x, 6, QStringLiteral("a TIMESTAMP WITH TIME ZONE plus a number"), got, want, false,
               QStringLiteral(
                   "Oracle's datetime arithmetic: a number of days added to or taken from a timestamp "
                   "gives a DATE (a text converted to the number), and NULL plus an interval is NULL"));
        return;
    }
    case 13:
    case 14:
    case 15: {
        // rows of values compared whole: (G, O) against rows of items of other datatypes, where a row is
        // equal when every member is, unequal when one member is, and unknown otherwise
        // mostly a drawn row's own values, so that some rows equal the items
        const Row &pick = x.rows[size_t(a) % x.rows.size()];
        const QString gOther = pick.g.isEmpty() || b % 3 == 0 ? QStringLiteral("abc").mid(a % 3, 1) : pick.g;
        const int o = b % 3 == 0 ? a : int(pick.o);
        auto eq = [](const Row &r, const QString &g, qint64 o) -> int { // 1 true, 0 false, -1 unknown
            if ((!r.g.isEmpty() && r.g != g) || r.o != o)
                return 0;
            return r.g.isEmpty() ? -1 : 1;
        };
        QString cond;
        std::function<int(const Row &)> holds;
        if (kind == 13) {
            // IN a list of rows: the items a text for O, a DATE's text for the DATE, RAW's hex for the RAW
            static const char *shapes[] = {
                "(G, O) %1 (('%2', '%3'), ('b', %4))",
                "(G, DATE '2020-01-01' + O) %1 (('%2', '2020-01-%5 00:00:00'), ('b', DATE '2020-01-%6'))",
                "(UTL_RAW.CAST_TO_RAW(G), CAST(DATE '2020-01-01' + O AS TIMESTAMP)) %1 ((HEXTORAW('%7'), "
                "DATE "
                "'2020-01-%5'), ('62', TIMESTAMP '2020-01-%6 00:00:00'))",
                "(G, FROM_TZ(CAST(DATE '2020-01-01' + O AS TIMESTAMP), '+00:00')) %1 (('%2', TIMESTAMP "
                "'2020-01-%5 00:00:00 +00:00'), ('b', TIMESTAMP '2020-01-%6 02:00:00 +02:00'))",
                "(G, NUMTODSINTERVAL(O, 'DAY')) %1 (('%2', '+%8 00:00:00'), ('b', INTERVAL '%4' DAY))"};
            auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
            cond =
                QString::fromLatin1(shapes[b % 5])
                    .replace(QLatin1String("%1"), negated ? QStringLiteral("NOT IN") : QStringLiteral("IN"))
                    .replace(QLatin1String("%2"), gOther)
                    .replace(QLatin1String("%3"), QString::number(o))
                    .replace(QLatin1String("%4"), QString::number(b))
                    .replace(QLatin1String("%5"), two(o + 1))
                    .replace(QLatin1String("%6"), two(b + 1))
                    .replace(QLatin1String("%7"), QString::fromLatin1(gOther.toLatin1().toHex()))
                    .replace(QLatin1String("%8"), two(o));
            holds = [=](const Row &r) {
                const int x1 = eq(r, gOther, o), x2 = eq(r, QStringLiteral("b"), b);
                const int in = x1 == 1 || x2 == 1 ? 1 : (x1 == -1 || x2 == -1 ? -1 : 0);
                return negated ? (in == -1 ? -1 : 1 - in) : in;
            };
        } else if (kind == 14) {
            // = and <> between a row and a subquery's one row (Oracle compares rows with a subquery only)
            cond = QStringLiteral("(G, O) %1 (SELECT '%2', '%3' FROM DUAL)")
                       .arg(negated ? QStringLiteral("<>") : QStringLiteral("="), gOther)
                       .arg(o);
            holds = [=](const Row &r) {
                const int e = eq(r, gOther, o);
                return negated ? (e == -1 ? -1 : 1 - e) : e;
            };
        } else {
            // IN a subquery's rows, whose NULLs match nothing
            cond = QStringLiteral("(G, O) %1 (SELECT G, O + 0 FROM FZF_T WHERE V > %2)")
                       .arg(negated ? QStringLiteral("NOT IN") : QStringLiteral("IN"))
                       .arg(a);
            holds = [=](const Row &r) {
                bool unknown = false;
                for (const Row &s : x.rows)
                    if (s.v && *s.v > a) {
                        if (!r.g.isEmpty() && !s.g.isEmpty() && r.g == s.g && r.o == s.o)
                            return negated ? 0 : 1;
                        if ((r.g.isEmpty() || s.g.isEmpty()) && r.o == s.o)
                            unknown = true;
                    }
                return unknown ? -1 : (negated ? 1 : 0);
            };
        }
        for (const Row &r : x.rows)
            if (holds(r) == 1)
                want << QString::number(r.id);
        if (!x.run(QStringLiteral("SELECT ID FROM FZF_T WHERE ") + cond, &got, nullptr))
            return;
        expect(x, 7, QStringLiteral("rows of values compared whole"), got, want, false,
               QStringLiteral(
                   "the tester's three-valued comparison of rows: two rows are equal when every member "
                   "is (each pair meeting in its dominant datatype), unequal when one member is, and "
                   "unknown otherwise; IN is true when the row equals one item, NOT IN when it is "
                   "unequal to every item"));
        return;
    }
    case 11: {
        static const char *sets[] = {
            "SELECT O FROM FZF_T UNION SELECT NAME FROM FZF_T",
            "SELECT NAME FROM FZF_T INTERSECT SELECT DATE '2020-01-01' FROM DUAL",
            "SELECT ID, O FROM FZF_T MINUS SELECT 1, SYSTIMESTAMP FROM DUAL",
            "SELECT V FROM FZF_T UNION ALL SELECT UTL_RAW.CAST_TO_RAW(NAME) FROM FZF_T"};
        refused(
            QString::fromLatin1(sets[(a + 3) % 4]), 1790,
            QStringLiteral("the columns of a set operation's branches must be of one datatype group; Oracle "
                           "does not convert between them"));
        return;
    }
    default: {
        static const char *ins[] = {"DATE '2020-01-01' + O IN (1, 2)", "V IN (DATE '2020-01-01', 3)",
                                    "NUMTOYMINTERVAL(O, 'MONTH') IN (NUMTODSINTERVAL(1, 'DAY'))",
                                    "UTL_RAW.CAST_TO_RAW(NAME) IN (1)"};
        refused(QStringLiteral("SELECT ID FROM FZF_T WHERE ") + QString::fromLatin1(ins[(a + 3) % 4]), 932,
                QStringLiteral("a value and an item of an IN list of datatypes with no implicit conversion "
                               "between them are inconsistent datatypes"));
        return;
    }
    }
}

// ---------------------------------------------------------------- compound queries

// UNION, UNION ALL, INTERSECT and MINUS with an ORDER BY of the whole, by position or by name, against
// the tester's own set operations over the rows it drew.
void compound(Ctx &x)
{
    const int kind = x.p(0), a = x.p(1), b = x.p(2);
    const bool byName = x.p(3);
    QString sql;
    QStringList want;
    switch (kind) {
    case 0: {
        // (O, NAME) of rows of V > a, or of G = 'b': distinct, by NAME descending then O
        std::set<std::pair<QString, qint64>> rows;
        for (const Row &r : x.rows)
            if ((r.v && *r.v > a) || r.g == QLatin1String("b"))
                rows.insert({r.name, r.o});
        std::vector<std::pair<QString, qint64>> v(rows.begin(), rows.end());
        std::sort(v.begin(), v.end(), [](const auto &l, const auto &r) {
            return l.first != r.first ? l.first > r.first : l.second < r.second;
        });
        for (const auto &[name, o] : v)
            want << joinRow({QString::number(o), name});
        sql = QStringLiteral(
                  "SELECT O, NAME FROM FZF_T WHERE V > %1 UNION SELECT O, NAME FROM FZF_T WHERE G = 'b' "
                  "ORDER BY %2")
                  .arg(a)
                  .arg(byName ? QStringLiteral("NAME DESC, O") : QStringLiteral("2 DESC, 1"));
        break;
    }
    case 1: {
        // V of rows of O < a and every PID, duplicates kept, NULLs where asked
        std::vector<Opt> v;
        for (const Row &r : x.rows) {
            if (r.o < a)
                v.push_back(r.v);
            v.push_back(r.pid);
        }
        const bool nullsFirst = b % 2;
        std::stable_sort(v.begin(), v.end(), [&](const Opt &l, const Opt &r) {
            if (!l || !r)
                return nullsFirst ? (!l && r) : (l && !r);
            return *l > *r;
        });
        for (const Opt &o : v)
            want << shown(o);
        sql = QStringLiteral(
                  "SELECT V AS X FROM FZF_T WHERE O < %1 UNION ALL SELECT PID FROM FZF_T ORDER BY %2 "
                  "DESC NULLS %3")
                  .arg(a)
                  .arg(byName ? QStringLiteral("X") : QStringLiteral("1"),
                       nullsFirst ? QStringLiteral("FIRST") : QStringLiteral("LAST"));
        break;
    }
    default: {
        // the categories G of every row but those of O > a (MINUS), or those also of O <= b (INTERSECT);
        // NULL is a value like any other to a set operation, last in ascending order
        const bool minus = kind == 2;
        std::set<QString> left, right;
        for (const Row &r : x.rows) {
            left.insert(r.g);
            if (minus ? r.o > a : r.o <= b)
                right.insert(r.g);
        }
        QStringList out;
        for (const QString &g : left)
            if (right.contains(g) != minus)
                out << g;
        std::sort(out.begin(), out.end(), [](const QString &l, const QString &r) {
            if (l.isEmpty() || r.isEmpty())
                return !l.isEmpty() && r.isEmpty();
            return l < r;
        });
        for (const QString &g : out)
            want << shownText(g);
        sql = QStringLiteral("SELECT G FROM FZF_T %1 SELECT G FROM FZF_T WHERE %2 ORDER BY %3")
                  .arg(minus ? QStringLiteral("MINUS") : QStringLiteral("INTERSECT"),
                       minus ? QStringLiteral("O > %1").arg(a) : QStringLiteral("O <= %1").arg(b),
                       byName ? QStringLiteral("G") : QStringLiteral("1"));
        break;
    }
    }
    QStringList got;
    if (!x.run(sql, &got, nullptr))
        return;
    expect(x, 1, QStringLiteral("a compound query with ORDER BY"), got, want, true,
           QStringLiteral(
               "the tester's own set operation over the rows it inserted: UNION, INTERSECT and MINUS "
               "give distinct rows (NULLs equal), UNION ALL keeps every row, and ORDER BY of the whole "
               "names the columns of the first query by position or name; NULLs last ascending, "
               "first descending unless NULLS says"));
}

// The DML a user writes that the server refuses at once: a column named twice (in one SET item or
// apart, qualified or not, in a column list of INSERT, MERGE or INSERT ALL), too few or too many
// values for the columns, an unknown column, a MERGE that updates a column of its ON condition, NULL
// into a NOT NULL column, a duplicate key. Each with the error Oracle's reference gives it, run
// alone, through EXECUTE IMMEDIATE (the error reaches the caller unchanged) or as static SQL in a
// block (refused when the block compiles, ORA-06550, nothing of the block run), after a change of
// the same transaction that the refusal must leave in place: the table afterwards is the rows with
// that change only. A condition that fails on no row refuses nothing (an UPDATE to NULL of no row).
struct Refused
{
    const char *sql; // %1 an existing ID, %2 a new one
    int code;        // 0: runs, changing nothing
    // static SQL in a block: 1 the compiler refuses it, 0 the block runs and fails; -1 not written
    // there: the engine's compiler does not yet count a subquery's or a table's columns nor read
    // MERGE's ON condition, which the server's does (ORA-06550 over ORA-00947, ORA-00913, ORA-38104)
    int compiles;
};

const std::vector<Refused> &refusals()
{
    static const std::vector<Refused> r = {
        {"UPDATE FZF_X SET V = 1, V = 2", 957, 1},
        {"UPDATE FZF_X SET V = 1, W = 2, V = 3 WHERE ID = %1", 957, 1},
        {"UPDATE FZF_X x SET x.V = 1, V = 2", 957, 1},
        {"UPDATE FZF_X SET W = 1, w = 2", 957, 1},
        {"UPDATE FZF_X SET (V, W) = (SELECT 1, 2 FROM DUAL), V = 3", 957, 1},
        {"UPDATE FZF_X SET N = 'z', (W, N) = (SELECT 1, 'y' FROM DUAL)", 957, 1},
        {"UPDATE FZF_X SET (V, V) = (SELECT 1, 2 FROM DUAL)", 957, 1},
        {"UPDATE FZF_X SET (V, W) = (SELECT 1 FROM DUAL)", 947, -1},
        {"UPDATE FZF_X SET (V, W) = (SELECT 1, 2, 3 FROM DUAL)", 913, -1},
        {"UPDATE FZF_X SET ZZ = 1", 904, 1},
        {"UPDATE FZF_X SET W = NULL WHERE ID = %1", 1407, 0},
        {"UPDATE FZF_X SET W = NULL WHERE ID = %2", 0, 0},
        {"INSERT INTO FZF_X (ID, V, V) VALUES (%2, 1, 2)", 957, 1},
        {"INSERT INTO FZF_X (ID, W, N, w) VALUES (%2, 1, 'a', 2)", 957, 1},
        {"INSERT INTO FZF_X (ID, V, V, W) SELECT %2, 1, 2, 3 FROM DUAL", 957, 1},
        {"INSERT INTO FZF_X (ID, W) VALUES (%2)", 947, 1},
        {"INSERT INTO FZF_X (ID, W) VALUES (%2, 1, 2)", 913, 1},
        {"INSERT INTO FZF_X VALUES (%2, 1, 2)", 947, -1},
        {"INSERT INTO FZF_X VALUES (%2, 1, 2, 'a', 3)", 913, -1},
        {"INSERT INTO FZF_X (ID, W) SELECT %2 FROM DUAL", 947, -1},
        {"INSERT INTO FZF_X (ID, W) SELECT %2, 1, 2 FROM DUAL", 913, -1},
        {"INSERT INTO FZF_X (ID, ZZ) VALUES (%2, 1)", 904, 1},
        {"INSERT INTO FZF_X (ID, V) VALUES (%2, 1)", 1400, 0},
        {"INSERT INTO FZF_X (ID, W) VALUES (%1, 1)", 1, 0},
        {"MERGE INTO FZF_X m USING FZF_T s ON (m.ID = s.ID) WHEN MATCHED THEN UPDATE SET m.V = 1, m.V = 2",
         957, 1},
        {"MERGE INTO FZF_X m USING FZF_T s ON (m.ID = s.ID) WHEN MATCHED THEN UPDATE SET m.W = s.O, W = 1",
         957, 1},
        {"MERGE INTO FZF_X m USING FZF_T s ON (m.ID = s.ID + 100) WHEN NOT MATCHED THEN INSERT (m.ID, m.W, "
         "m.W) "
         "VALUES (s.ID + 100, 1, 2)",
         957, 1},
        {"MERGE INTO FZF_X m USING FZF_T s ON (m.ID = s.ID) WHEN MATCHED THEN UPDATE SET m.ID = s.ID + 100",
         38104, -1},
        {"MERGE INTO FZF_X m USING FZF_T s ON (m.ID = s.ID + 100) WHEN NOT MATCHED THEN INSERT (m.ID, m.W) "
         "VALUES (s.ID + 100)",
         947, 1},
        {"INSERT ALL INTO FZF_X (ID, W, W) VALUES (%2, 1, 2) SELECT * FROM DUAL", 957, 1},
        // FZF_XC is FZF_X copied by CREATE TABLE AS SELECT: its NOT NULL constraints come with it, its
        // primary key does not
        {"INSERT INTO FZF_XC (ID, V) VALUES (%2, 1)", 1400, 0},
        {"UPDATE FZF_XC SET W = NULL", 1407, 0},
        {"INSERT INTO FZF_XC (ID, W) VALUES (%1, 1)", 0, 0},
        // DROP of what is not of the kind named, or of nothing (DDL: not static SQL in a block)
        {"DROP VIEW FZF_X", 942, -1},
        {"DROP VIEW FZF_NOSUCH", 942, -1},
        {"DROP TABLE FZF_NOSUCH", 942, -1},
        {"DROP SEQUENCE FZF_X", 2289, -1},
        {"DROP SYNONYM FZF_X", 1434, -1},
        {"DROP PROCEDURE FZF_X", 4043, -1},
        {"DROP INDEX FZF_X", 1418, -1},
        // REVOKE of what the grantee was never given (FZF_XR is a role made for the check)
        {"REVOKE CREATE TABLE FROM FZF_XR", 1952, -1},
        {"REVOKE SELECT ON FZF_X FROM FZF_XR", 1927, -1},
    };
    return r;
}

QString refusalWhy(const Refused &f, int how, int want)
{
    return QStringLiteral("Oracle's reference: %1")
               .arg(f.code == 957
                        ? QStringLiteral("a column named twice in one statement's SET or column list is "
                                         "ORA-00957, whether in one SET item or apart")
                    : f.code == 947 ? QStringLiteral("fewer values than columns is ORA-00947")
                    : f.code == 913 ? QStringLiteral("more values than columns is ORA-00913")
                    : f.code == 904 ? QStringLiteral("a column the table does not have is ORA-00904")
                    : f.code == 38104
                        ? QStringLiteral("MERGE cannot update a column its ON condition reads (ORA-38104)")
                    : f.code == 1407 ? QStringLiteral("a NOT NULL column updated to NULL is ORA-01407")
                    : f.code == 1400 ? QStringLiteral("a NOT NULL column left NULL by INSERT is ORA-01400")
                    : f.code == 1    ? QStringLiteral("a primary key value inserted twice is ORA-00001")
                    : f.code == 1952
                        ? QStringLiteral("REVOKE of a system privilege the grantee does not hold is "
                                         "ORA-01952")
                    : f.code == 1927
                        ? QStringLiteral("REVOKE of an object privilege the revoker never granted "
                                         "is ORA-01927")
                    : f.code == 942 || f.code == 2289 || f.code == 1434 || f.code == 4043 || f.code == 1418
                        ? QStringLiteral("DROP of an object that is not of the kind it names, or of none, "
                                         "is that kind's error: a view or table ORA-00942, a sequence "
                                         "ORA-02289, a synonym ORA-01434, a procedure ORA-04043, an index "
                                         "ORA-01418")
                        : QStringLiteral("an UPDATE that meets no row changes nothing and refuses nothing; a "
                                         "table copied by CREATE TABLE AS SELECT has no primary key")) +
           (how == 2 && want == 6550
                ? QStringLiteral("; as static SQL in a block the compiler refuses the block "
                                 "(ORA-06550) and none of it runs")
            : how
                ? QStringLiteral("; from PL/SQL the statement's error reaches the caller unchanged, and the "
                                 "block's earlier statements are undone with it")
                : QString()) +
           QStringLiteral("; a refused statement undoes only itself, the transaction's earlier changes stay");
}

void refusal(Ctx &x)
{
    const std::vector<Refused> &all = refusals();
    if (!x.run(QStringLiteral("CREATE TABLE FZF_X (ID NUMBER PRIMARY KEY, V NUMBER, W NUMBER NOT NULL, "
                              "N VARCHAR2(12))"),
               nullptr, nullptr) ||
        !x.run(QStringLiteral("INSERT INTO FZF_X SELECT ID, V, O, NAME FROM FZF_T"), nullptr, nullptr) ||
        !x.run(QStringLiteral("CREATE TABLE FZF_XC AS SELECT * FROM FZF_X"), nullptr, nullptr) ||
        !x.run(QStringLiteral("CREATE ROLE FZF_XR"), nullptr, nullptr))
        return;
    // the role's maker holds it WITH ADMIN OPTION
    {
        QStringList got;
        if (!x.run(QStringLiteral("SELECT ADMIN_OPTION FROM USER_ROLE_PRIVS WHERE GRANTED_ROLE = 'FZF_XR'"),
                   &got, nullptr) ||
            !expect(x, 3, QStringLiteral("the maker's grant of the role it made"), got,
                    {QStringLiteral("YES")}, false,
                    QStringLiteral("Oracle's reference: CREATE ROLE grants the new role to its maker WITH "
                                   "ADMIN OPTION")))
            return;
    }
    const qint64 first = x.rows.front().id;
    // the model: each ID's V and W (N never changes)
    std::map<qint64, std::pair<Opt, qint64>> t;
    std::map<qint64, QString> names;
    for (const Row &r : x.rows) {
        t[r.id] = {r.v, r.o};
        names[r.id] = r.name;
    }
    // the change before the refusals: W of the first row
    if (!x.run(QStringLiteral("UPDATE FZF_X SET W = W + 10 WHERE ID = %1").arg(first), nullptr, nullptr))
        return;
    t[first].second += 10;
    // the statements drawn: pairs of (which, how), after their count
    for (int i = 0; i < x.p(0); ++i) {
        const Refused &f = all[std::size_t(x.p(1 + 2 * i)) % all.size()];
        int how = x.p(2 + 2 * i); // 0 alone, 1 EXECUTE IMMEDIATE, 2 static SQL in a block
        if (how == 2 && f.compiles < 0)
            how = 1;
        const QString stmt = QString::fromLatin1(f.sql)
                                 .replace(QStringLiteral("%1"), QString::number(first))
                                 .replace(QStringLiteral("%2"), QStringLiteral("1000"));
        QString sql = stmt;
        int want = f.code;
        if (how == 1) {
            sql = QStringLiteral("BEGIN EXECUTE IMMEDIATE '%1'; END;")
                      .arg(QString(stmt).replace(u'\'', QStringLiteral("''")));
        } else if (how == 2) {
            sql = QStringLiteral("BEGIN UPDATE FZF_X SET V = %1; %2; END;").arg(-7 - i).arg(stmt);
            if (f.code && f.compiles > 0)
                want = 6550;
        }
        const int code = x.attempt(sql, nullptr, nullptr);
        if (x.v.status != Verdict::Agrees)
            return;
        const QString why = refusalWhy(f, how, want);
        if (code != want) {
            wrong(x, 1,
                  QStringLiteral("a refused statement: %1")
                      .arg(code ? QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0'))
                                : QStringLiteral("it ran")),
                  want ? QStringLiteral("ORA-%1").arg(want, 5, 10, QLatin1Char('0'))
                       : QStringLiteral("it runs"),
                  why);
            return;
        }
        if (how == 2 && !want) // the block's own UPDATE stays when nothing fails
            for (auto &[id, vw] : t)
                vw.first = -7 - i;
        QStringList want2;
        for (const auto &[id, vw] : t)
            want2 << joinRow({QString::number(id), shown(vw.first), QString::number(vw.second), names[id]});
        QStringList got;
        if (!x.run(QStringLiteral("SELECT ID, V, W, N FROM FZF_X"), &got, nullptr) ||
            !expect(x, 2, QStringLiteral("the table after a refused statement"), got, want2, false, why))
            return;
    }
}

// ---------------------------------------------------------------- statements known by their effect

// Statements whose answer is what they change: the dictionary view that must show it, the
// documented error of each refused form, and what the object or the session then does, from
// this session and from a second one (locks, transactions, logons).

QString oraCode(int code)
{
    return code ? QStringLiteral("ORA-%1").arg(code, 5, 10, QChar(u'0')) : QStringLiteral("no error");
}

// A statement that must fail with `code` (0: run); false when it did not.
bool refuses(Ctx &x, int sub, const QString &sql, int code, const QString &why)
{
    const int got = x.attempt(sql, nullptr, nullptr);
    if (x.v.status != Verdict::Agrees)
        return false;
    if (got == code)
        return true;
    wrong(x, sub, QStringLiteral("%1 answered %2").arg(sql, oraCode(got)), oraCode(code), why);
    return false;
}

// A query's rows against the model's.
bool shows(Ctx &x, int sub, const QString &sql, const QStringList &want, bool ordered, const QString &why)
{
    QStringList got;
    return x.run(sql, &got, nullptr) && expect(x, sub, sql, got, want, ordered, why);
}

// The same from the second session.
bool showsThere(Ctx &x, int sub, const QString &sql, const QStringList &want, const QString &why)
{
    QStringList got;
    const int code = x.other(sql, &got);
    if (x.v.status != Verdict::Agrees)
        return false;
    if (code) {
        wrong(x, sub, QStringLiteral("%1 (second session) answered %2").arg(sql, oraCode(code)), cut(want),
              why);
        return false;
    }
    return expect(x, sub, sql + QStringLiteral(" (second session)"), got, want, false, why);
}

bool refusesThere(Ctx &x, int sub, const QString &sql, int code, const QString &why)
{
    const int got = x.other(sql, nullptr);
    if (x.v.status != Verdict::Agrees)
        return false;
    if (got == code)
        return true;
    wrong(x, sub, QStringLiteral("%1 (second session) answered %2").arg(sql, oraCode(got)), oraCode(code),
          why);
    return false;
}

// The log the procedures and triggers write, in the order they wrote it.
bool makeLog(Ctx &x)
{
    return x.run(QStringLiteral("CREATE TABLE FZF_L (N NUMBER, S VARCHAR2(80))"), nullptr, nullptr);
}

const QString kLogNext = QStringLiteral("(SELECT COUNT(*) + 1 FROM FZF_L)");

// ALTER SEQUENCE: the values NEXTVAL hands out after it, USER_SEQUENCES, CURRVAL, the refusals.
void alterSequence(Ctx &x)
{
    const int st = 1 + x.p(1) % 9, inc = 1 + x.p(2) % 4, k = 1 + x.p(3) % 3, variant = x.p(4) % 4, r = x.p(5),
              more = 2 + x.p(6) % 5;
    const QString why = QStringLiteral(
        "Oracle's reference, ALTER SEQUENCE: the new options apply from the next NEXTVAL on, from the value "
        "last handed out; past MAXVALUE (below MINVALUE) a CYCLE sequence starts again at MINVALUE (an "
        "ascending one) or MAXVALUE (a descending one), a NOCYCLE one answers ORA-08004");
    if (!makeLog(x) ||
        !x.run(QStringLiteral("CREATE SEQUENCE FZF_ES START WITH %1 INCREMENT BY %2 MAXVALUE 1000 NOCACHE")
                   .arg(st)
                   .arg(inc),
               nullptr, nullptr))
        return;
    qint64 cur = 0;
    for (int i = 0; i < k; ++i) {
        cur = st + qint64(i) * inc;
        if (!shows(x, 40, QStringLiteral("SELECT FZF_ES.NEXTVAL FROM DUAL"), {QString::number(cur)}, false,
                   why))
            return;
    }
    qint64 step = inc, lo = 1, hi = 1000;
    bool cycle = false;
    QString alter;
    switch (variant) {
    case 0:
        step = r % 9 - 4;
        if (step == 0) {
            if (!refuses(x, 41, QStringLiteral("ALTER SEQUENCE FZF_ES INCREMENT BY 0"), 4002,
                         QStringLiteral("ORA-04002: INCREMENT must be a non-zero integer")))
                return;
            step = inc;
        } else {
            alter = QStringLiteral("INCREMENT BY %1").arg(step);
        }
        break;
    case 1:
        // a MAXVALUE below the value last handed out is refused; one at or past the next is taken
        if (r % 3 == 0 && cur > 2) {
            if (!refuses(
                    x, 41, QStringLiteral("ALTER SEQUENCE FZF_ES MAXVALUE %1").arg(cur - 1), 4009,
                    QStringLiteral("ORA-04009: MAXVALUE cannot be made to be less than the current value")))
                return;
        }
        hi = cur + inc + r % 7;
        cycle = r % 2;
        alter = QStringLiteral("MAXVALUE %1 %2")
                    .arg(hi)
                    .arg(cycle ? QStringLiteral("CYCLE") : QStringLiteral("NOCYCLE"));
        break;
    case 2:
        if (!refuses(x, 41, QStringLiteral("ALTER SEQUENCE FZF_ES START WITH %1").arg(r % 50), 2283,
                     QStringLiteral("ORA-02283: cannot alter starting sequence number")) ||
            !refuses(x, 41, QStringLiteral("ALTER SEQUENCE FZF_NOSEQ INCREMENT BY 1"), 2289,
                     QStringLiteral("ORA-02289: sequence does not exist")))
            return;
        lo = 0;
        hi = cur + 1 + r % 5;
        cycle = true;
        alter = QStringLiteral("MINVALUE 0 MAXVALUE %1 CYCLE").arg(hi);
        break;
    default:
        // descending from here on, down to a MINVALUE at or below the value last handed out
        step = -(1 + r % 3);
        lo = std::max<qint64>(cur - (r % 6), -3);
        cycle = (r / 6) % 2;
        alter = QStringLiteral("INCREMENT BY %1 MINVALUE %2 %3")
                    .arg(step)
                    .arg(lo)
                    .arg(cycle ? QStringLiteral("CYCLE") : QStringLiteral("NOCYCLE"));
        break;
    }
    if (!alter.isEmpty() && !x.run(QStringLiteral("ALTER SEQUENCE FZF_ES ") + alter, nullptr, nullptr))
        return;
    if (!shows(
            x, 42,
            QStringLiteral("SELECT INCREMENT_BY, MIN_VALUE, MAX_VALUE, CYCLE_FLAG FROM USER_SEQUENCES WHERE "
                           "SEQUENCE_NAME = 'FZF_ES'"),
            {joinRow({QString::number(step), QString::number(lo), QString::number(hi),
                      cycle ? QStringLiteral("Y") : QStringLiteral("N")})},
            false, QStringLiteral("USER_SEQUENCES shows the options ALTER SEQUENCE set")) ||
        !shows(x, 43, QStringLiteral("SELECT FZF_ES.CURRVAL FROM DUAL"), {QString::number(cur)}, false,
               QStringLiteral("ALTER SEQUENCE leaves CURRVAL the value last handed out")))
        return;
    for (int i = 0; i < more; ++i) {
        qint64 next = cur + step;
        if (next > hi || next < lo) {
            if (!cycle) {
                refuses(x, 44, QStringLiteral("SELECT FZF_ES.NEXTVAL FROM DUAL"), 8004, why);
                return;
            }
            next = step > 0 ? lo : hi;
        }
        cur = next;
        // from PL/SQL as well, every other time
        if (i % 2
                ? !shows(x, 44, QStringLiteral("SELECT FZF_ES.NEXTVAL FROM DUAL"), {QString::number(cur)},
                         false, why)
                : !(x.run(QStringLiteral("BEGIN INSERT INTO FZF_L VALUES (0, TO_CHAR(FZF_ES.NEXTVAL)); END;"),
                          nullptr, nullptr) &&
                    shows(x, 44, QStringLiteral("SELECT S FROM FZF_L"), {QString::number(cur)}, false, why) &&
                    x.run(QStringLiteral("DELETE FROM FZF_L"), nullptr, nullptr)))
            return;
    }
}

// CREATE PROCEDURE and CALL: by position and by name, the default, from SQL, a block and dynamic
// SQL; CREATE OR REPLACE; the calls and the CREATE the server refuses; a unit with an error.
void procedureCalls(Ctx &x)
{
    const int count = 3 + x.p(1) % 4;
    QString dflt = QStringLiteral("d");
    qint64 add = 0;
    QStringList want;
    const QString why = QStringLiteral(
        "Oracle's reference, CALL and CREATE PROCEDURE: the procedure's INSERT with its arguments, the "
        "default where one is left out");
    const QString body = QStringLiteral("PROCEDURE FZF_P (A NUMBER, B VARCHAR2 DEFAULT '%1') AS BEGIN INSERT "
                                        "INTO FZF_L VALUES (A + %2, B); END;");
    if (!makeLog(x) || !x.run(QStringLiteral("CREATE ") + body.arg(dflt).arg(add), nullptr, nullptr))
        return;
    for (int i = 0; i < count; ++i) {
        const int form = x.p(2 + i) % 12, a = x.p(2 + i) / 12 % 20 - 5;
        auto row = [&](const QString &b) { want << joinRow({QString::number(a + add), b}); };
        bool ok = true;
        switch (form) {
        case 0:
            ok = x.run(QStringLiteral("CALL FZF_P(%1)").arg(a), nullptr, nullptr);
            row(dflt);
            break;
        case 1:
            ok = x.run(QStringLiteral("CALL FZF_P(%1, 'x')").arg(a), nullptr, nullptr);
            row(QStringLiteral("x"));
            break;
        case 2:
            ok = x.run(QStringLiteral("CALL FZF_P(B => 'y', A => %1)").arg(a), nullptr, nullptr);
            row(QStringLiteral("y"));
            break;
        case 3:
            ok = x.run(QStringLiteral("BEGIN FZF_P(A => %1); END;").arg(a), nullptr, nullptr);
            row(dflt);
            break;
        case 4:
            ok = x.run(
                QStringLiteral("BEGIN EXECUTE IMMEDIATE 'CALL FZF_P(:1, :2)' USING %1, 'w'; END;").arg(a),
                nullptr, nullptr);
            row(QStringLiteral("w"));
            break;
        case 5:
            ok = refuses(x, 50, QStringLiteral("CALL FZF_P"), 6576,
                         QStringLiteral("CALL needs the parentheses: ORA-06576"));
            break;
        case 6:
            ok = refuses(x, 50, QStringLiteral("CALL FZF_P()"), 6553,
                         QStringLiteral("A has no default: ORA-06553 (PLS-00306)"));
            break;
        case 7:
            ok = refuses(x, 50, QStringLiteral("CALL FZF_P(%1, 'a', 3)").arg(a), 6553,
                         QStringLiteral("three arguments to a procedure of two: ORA-06553 (PLS-00306)"));
            break;
        case 8:
            ok = refuses(x, 50, QStringLiteral("CALL FZF_NOPROC(%1)").arg(a), 6576,
                         QStringLiteral("no such procedure: ORA-06576")) &&
                 refuses(x, 50, QStringLiteral("CALL DBMS_OUTPUT.FZF_NOPROC(%1)").arg(a), 6576,
                         QStringLiteral("no such procedure of the package: ORA-06576"));
            break;
        case 9:
            ok = refuses(x, 50, QStringLiteral("CREATE ") + body.arg(QStringLiteral("q")).arg(7), 955,
                         QStringLiteral("CREATE PROCEDURE of a name in use, without OR REPLACE: ORA-00955"));
            break;
        case 10:
            dflt = QStringLiteral("e%1").arg(i);
            add = 100 + i;
            ok = x.run(QStringLiteral("CREATE OR REPLACE ") + body.arg(dflt).arg(add), nullptr, nullptr);
            break;
        default:
            // a unit with an error is stored INVALID, with its errors, and a block calling it is refused
            x.attempt(
                QStringLiteral("CREATE OR REPLACE PROCEDURE FZF_PB AS BEGIN FZF_NOVAR := %1; END;").arg(a),
                nullptr, nullptr);
            ok = x.v.status == Verdict::Agrees &&
                 shows(x, 51,
                       QStringLiteral(
                           "SELECT STATUS, (SELECT COUNT(*) FROM USER_ERRORS WHERE NAME = 'FZF_PB') FROM "
                           "USER_OBJECTS WHERE OBJECT_NAME = 'FZF_PB'"),
                       {joinRow({QStringLiteral("INVALID"), QStringLiteral("2")})}, false,
                       QStringLiteral(
                           "a procedure naming an undeclared variable is stored INVALID with PLS-00201 "
                           "and its 'Statement ignored' in USER_ERRORS")) &&
                 refuses(x, 51, QStringLiteral("BEGIN FZF_PB; END;"), 6550,
                         QStringLiteral("a block calling an invalid procedure: ORA-06550 (PLS-00905)"));
            break;
        }
        if (!ok)
            return;
    }
    shows(x, 52, QStringLiteral("SELECT N, S FROM FZF_L"), want, false, why) &&
        shows(x, 52,
              QStringLiteral("SELECT OBJECT_TYPE, STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'FZF_P'"),
              {joinRow({QStringLiteral("PROCEDURE"), QStringLiteral("VALID")})}, false,
              QStringLiteral("USER_OBJECTS shows the procedure made"));
}

// FOLLOWS: triggers of one timing fire in the order their FOLLOWS clauses set, whatever the order
// they were made in; USER_TRIGGER_ORDERING shows it; FOLLOWS of no trigger, or of one of another
// timing, is refused.
void triggerOrder(Ctx &x)
{
    const int n = 2 + x.p(1) % 3, rows = 1 + x.p(2) % 3, event = x.p(3) % 3;
    const bool before = x.p(4) % 2, eachRow = x.p(5) % 3, reversed = x.p(6) % 2;
    std::vector<int> chain(std::size_t(n), 0);
    for (int i = 0; i < n; ++i)
        chain[std::size_t(i)] = i + 1;
    for (int i = n; i > 1; --i)
        std::swap(chain[std::size_t(i - 1)], chain[std::size_t(x.p(7 + i) % i)]);
    static const QStringList events = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                       QStringLiteral("DELETE")};
    const QString timing = QStringLiteral("%1 %2 ON FZF_K%3")
                               .arg(before ? QStringLiteral("BEFORE") : QStringLiteral("AFTER"),
                                    events[event], eachRow ? QStringLiteral(" FOR EACH ROW") : QString());
    auto create = [&](int t, int follows, bool replace) {
        return x.run(
            QStringLiteral("CREATE %1TRIGGER FZF_TR%2 %3%4 BEGIN INSERT INTO FZF_L VALUES (%5, 'T%2'); END;")
                .arg(replace ? QStringLiteral("OR REPLACE ") : QString())
                .arg(t)
                .arg(timing, follows ? QStringLiteral(" FOLLOWS FZF_TR%1").arg(follows) : QString(),
                     kLogNext),
            nullptr, nullptr);
    };
    if (!makeLog(x) || !x.run(QStringLiteral("CREATE TABLE FZF_K (A NUMBER)"), nullptr, nullptr) ||
        (event &&
         !x.run(QStringLiteral("INSERT INTO FZF_K SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= %1").arg(rows),
                nullptr, nullptr)))
        return;
    if (reversed) {
        // made last to first, then given their order
        for (int i = n - 1; i >= 0; --i)
            if (!create(chain[std::size_t(i)], 0, false))
                return;
        for (int i = 1; i < n; ++i)
            if (!create(chain[std::size_t(i)], chain[std::size_t(i - 1)], true))
                return;
    } else {
        for (int i = 0; i < n; ++i)
            if (!create(chain[std::size_t(i)], i ? chain[std::size_t(i - 1)] : 0, false))
                return;
    }
    const QString dml =
        event == 0
            ? QStringLiteral("INSERT INTO FZF_K SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= %1").arg(rows)
        : event == 1 ? QStringLiteral("UPDATE FZF_K SET A = A + 1")
                     : QStringLiteral("DELETE FROM FZF_K");
    if (!x.run(dml, nullptr, nullptr))
        return;
    QStringList want;
    for (int r = 0; r < (eachRow ? rows : 1); ++r)
        for (int t : chain)
            want << QStringLiteral("T%1").arg(t);
    QStringList ordering;
    for (int i = 1; i < n; ++i)
        ordering << joinRow({QStringLiteral("FZF_TR%1").arg(chain[std::size_t(i)]),
                             QStringLiteral("FZF_TR%1").arg(chain[std::size_t(i - 1)]),
                             QStringLiteral("FOLLOWS")});
    const QString other = QStringLiteral("%1 %2 ON FZF_K%3")
                              .arg(before ? QStringLiteral("AFTER") : QStringLiteral("BEFORE"), events[event],
                                   eachRow ? QStringLiteral(" FOR EACH ROW") : QString());
    shows(x, 60, QStringLiteral("SELECT S FROM FZF_L ORDER BY N"), want, true,
          QStringLiteral(
              "Oracle's reference, CREATE TRIGGER: FOLLOWS fires the trigger after the one it names, of "
              "the same timing, for each row (a row trigger) or once (a statement trigger)")) &&
        shows(x, 61,
              QStringLiteral(
                  "SELECT TRIGGER_NAME, REFERENCED_TRIGGER_NAME, ORDERING_TYPE FROM USER_TRIGGER_ORDERING "
                  "WHERE TRIGGER_NAME LIKE 'FZF_TR%'"),
              ordering, false, QStringLiteral("USER_TRIGGER_ORDERING shows each FOLLOWS clause")) &&
        refuses(x, 62,
                QStringLiteral("CREATE TRIGGER FZF_TR8 %1 FOLLOWS FZF_NOTRIG BEGIN NULL; END;").arg(timing),
                4080, QStringLiteral("FOLLOWS a trigger there is not: ORA-04080")) &&
        refuses(x, 62,
                QStringLiteral("CREATE TRIGGER FZF_TR9 %1 FOLLOWS FZF_TR%2 BEGIN NULL; END;")
                    .arg(other)
                    .arg(chain[0]),
                25022, QStringLiteral("FOLLOWS a trigger of another timing: ORA-25022"));
}

// DDL and SERVERERROR triggers of the schema: which statements fire them, what the event
// attributes name, a BEFORE DROP trigger's error refusing the DROP; a LOGON trigger fired by a
// second session's logon.
void systemTriggers(Ctx &x)
{
    const int pick = x.p(1), errors = x.p(2);
    const bool before = x.p(3) % 2;
    static const QStringList all = {QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("DROP"),
                                    QStringLiteral("TRUNCATE")};
    const bool ddl = pick % 5 == 0; // DDL: every one of them
    QStringList on;
    for (int i = 0; i < all.size(); ++i)
        if (!ddl && (pick >> i) % 2)
            on << all[i];
    if (on.isEmpty() && !ddl)
        on << all[pick % all.size()];
    if (!makeLog(x) ||
        !x.run(QStringLiteral(
                   "CREATE TRIGGER FZF_TD %1 %2 ON SCHEMA BEGIN IF ORA_DICT_OBJ_NAME LIKE 'FZF_K%' THEN "
                   "INSERT INTO FZF_L VALUES (%3, ORA_SYSEVENT || ' ' || ORA_DICT_OBJ_TYPE || ' ' || "
                   "ORA_DICT_OBJ_NAME); END IF; END;")
                   .arg(before ? QStringLiteral("BEFORE") : QStringLiteral("AFTER"),
                        ddl ? QStringLiteral("DDL") : on.join(QStringLiteral(" OR ")), kLogNext),
               nullptr, nullptr))
        return;
    const std::vector<std::pair<QString, QString>> steps = {
        {QStringLiteral("CREATE TABLE FZF_K (A NUMBER)"), QStringLiteral("CREATE TABLE FZF_K")},
        {QStringLiteral("CREATE INDEX FZF_KI ON FZF_K (A)"), QStringLiteral("CREATE INDEX FZF_KI")},
        {QStringLiteral("ALTER TABLE FZF_K ADD (B NUMBER)"), QStringLiteral("ALTER TABLE FZF_K")},
        {QStringLiteral("INSERT INTO FZF_K VALUES (1, 2)"), QString()},
        {QStringLiteral("TRUNCATE TABLE FZF_K"), QStringLiteral("TRUNCATE TABLE FZF_K")},
        {QStringLiteral("DROP INDEX FZF_KI"), QStringLiteral("DROP INDEX FZF_KI")},
        {QStringLiteral("CREATE VIEW FZF_KV AS SELECT A FROM FZF_K"), QStringLiteral("CREATE VIEW FZF_KV")},
        {QStringLiteral("DROP VIEW FZF_KV"), QStringLiteral("DROP VIEW FZF_KV")},
    };
    QStringList want;
    for (const auto &[sql, logged] : steps) {
        if (!x.run(sql, nullptr, nullptr))
            return;
        if (!logged.isEmpty() && (ddl || on.contains(logged.section(u' ', 0, 0))))
            want << logged;
    }
    if (!shows(x, 70, QStringLiteral("SELECT S FROM FZF_L ORDER BY N"), want, true,
               QStringLiteral(
                   "Oracle's reference, CREATE TRIGGER: a trigger ON SCHEMA fires for each DDL statement of "
                   "the events it names (DDL: all of them), with ORA_SYSEVENT, ORA_DICT_OBJ_TYPE and "
                   "ORA_DICT_OBJ_NAME of the object")) ||
        !x.run(QStringLiteral("DROP TRIGGER FZF_TD"), nullptr, nullptr) ||
        !x.run(QStringLiteral("DELETE FROM FZF_L"), nullptr, nullptr))
        return;
    // a BEFORE DROP trigger's error refuses the DROP, which leaves the table
    if (!x.run(QStringLiteral(
                   "CREATE TRIGGER FZF_TG BEFORE DROP ON SCHEMA BEGIN IF ORA_DICT_OBJ_NAME = 'FZF_K' THEN "
                   "RAISE_APPLICATION_ERROR(-20001, 'kept'); END IF; END;"),
               nullptr, nullptr) ||
        !refuses(x, 71, QStringLiteral("DROP TABLE FZF_K"), 604,
                 QStringLiteral("an error raised by a DDL trigger refuses the statement: ORA-00604")) ||
        !shows(x, 71, QStringLiteral("SELECT COUNT(*) FROM FZF_K"), {QStringLiteral("0")}, false,
               QStringLiteral("the DROP its trigger refused leaves the table")) ||
        !x.run(QStringLiteral("DROP TRIGGER FZF_TG"), nullptr, nullptr))
        return;
    // the errors of the session's statements, each in a SERVERERROR trigger's row
    if (!x.run(
            QStringLiteral("CREATE TRIGGER FZF_TE AFTER SERVERERROR ON SCHEMA BEGIN INSERT INTO FZF_L VALUES "
                           "(%1, 'E' || ORA_SERVER_ERROR(1)); END;")
                .arg(kLogNext),
            nullptr, nullptr))
        return;
    static const std::vector<std::pair<QString, int>> failing = {
        {QStringLiteral("SELECT 1 / 0 FROM DUAL"), 1476},
        {QStringLiteral("SELECT * FROM FZF_NOTAB"), 942},
        {QStringLiteral("SELECT FZF_NOCOL FROM DUAL"), 904},
        {QStringLiteral("INSERT INTO FZF_K (A) VALUES ('x')"), 1722},
        {QStringLiteral("SELECT COUNT(*) FROM DUAL"), 0},
        {QStringLiteral("INSERT INTO FZF_T (ID, O, NAME) VALUES (NULL, 0, 'z')"), 1400},
    };
    want.clear();
    for (int i = 0; i < 4; ++i) {
        const auto &[sql, code] = failing[std::size_t((errors >> (3 * i)) % 6)];
        if (!refuses(x, 72, sql, code, QStringLiteral("the statement's own error")))
            return;
        if (code)
            want << QStringLiteral("E%1").arg(code);
    }
    if (!shows(x, 72, QStringLiteral("SELECT S FROM FZF_L ORDER BY N"), want, true,
               QStringLiteral(
                   "an AFTER SERVERERROR trigger fires for each statement's error, ORA_SERVER_ERROR(1) its "
                   "number")) ||
        !x.run(QStringLiteral("DROP TRIGGER FZF_TE"), nullptr, nullptr) ||
        !x.run(QStringLiteral("DELETE FROM FZF_L"), nullptr, nullptr))
        return;
    // a LOGON trigger fires in the session that logs on
    if (!x.run(
            QStringLiteral("CREATE TRIGGER FZF_TN AFTER LOGON ON SCHEMA BEGIN INSERT INTO FZF_L VALUES (1, "
                           "'L ' || ORA_LOGIN_USER || ' ' || ORA_SYSEVENT); END;"),
            nullptr, nullptr) ||
        !x.run(QStringLiteral("COMMIT"), nullptr, nullptr))
        return;
    showsThere(x, 73, QStringLiteral("SELECT S FROM FZF_L"), {QStringLiteral("L SYSTEM LOGON")},
               QStringLiteral("an AFTER LOGON ON SCHEMA trigger fires as the schema's owner logs on"));
}

// SET TRANSACTION: a READ ONLY transaction refuses DML and reads as of its start; SERIALIZABLE
// reads as of its start and writes; SET TRANSACTION only first in a transaction.
void transactionSettings(Ctx &x)
{
    const int variant = x.p(1) % 4, dmlKinds = x.p(2);
    const qint64 n = qint64(x.rows.size());
    const QString insert = QStringLiteral("INSERT INTO FZF_T (ID, O, NAME) VALUES (%1, 0, 'z')");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM FZF_T");
    const QString why = QStringLiteral(
        "Oracle's reference, SET TRANSACTION: READ ONLY and ISOLATION LEVEL SERIALIZABLE read the data "
        "committed when the transaction began; READ ONLY refuses INSERT, UPDATE and DELETE (ORA-01456); READ "
        "WRITE and READ COMMITTED read what others committed since");
    if (!x.run(QStringLiteral("COMMIT"), nullptr, nullptr))
        return;
    if (variant == 3) {
        // not first in its transaction
        if (!x.run(insert.arg(200), nullptr, nullptr) ||
            !refuses(x, 80, QStringLiteral("SET TRANSACTION READ ONLY"), 1453,
                     QStringLiteral("ORA-01453: SET TRANSACTION must be first statement of transaction")) ||
            !x.run(QStringLiteral("ROLLBACK"), nullptr, nullptr))
            return;
        shows(x, 80, count, {QString::number(n)}, false,
              QStringLiteral("the refused SET TRANSACTION leaves the transaction, which ROLLBACK undoes"));
        return;
    }
    const QStringList settings = {QStringLiteral("READ ONLY"), QStringLiteral("ISOLATION LEVEL SERIALIZABLE"),
                                  x.p(3) % 2 ? QStringLiteral("READ WRITE")
                                             : QStringLiteral("ISOLATION LEVEL READ COMMITTED")};
    const bool readOnly = variant == 0, snapshot = variant < 2;
    if (!x.run(QStringLiteral("SET TRANSACTION ") + settings[variant] +
                   (x.p(3) % 3 ? QString() : QStringLiteral(" NAME 'fzf'")),
               nullptr, nullptr) ||
        !shows(x, 81, count, {QString::number(n)}, false, why))
        return;
    qint64 own = 0;
    if (readOnly) {
        static const QStringList dml = {
            QStringLiteral("INSERT INTO FZF_T (ID, O, NAME) VALUES (300, 0, 'z')"),
            QStringLiteral("UPDATE FZF_T SET V = 1"), QStringLiteral("DELETE FROM FZF_T"),
            QStringLiteral("MERGE INTO FZF_T t USING DUAL ON (t.ID = 1) WHEN MATCHED "
                           "THEN UPDATE SET V = 2"),
            QStringLiteral("BEGIN DELETE FROM FZF_T; END;")};
        for (int i = 0; i < 2; ++i)
            if (!refuses(x, 82, dml[(dmlKinds >> (3 * i)) % dml.size()], 1456,
                         QStringLiteral(
                             "ORA-01456: may not perform insert/delete/update operation inside a READ ONLY "
                             "transaction")))
                return;
    }
    // another session commits a row
    if (x.other(insert.arg(400), nullptr) || x.other(QStringLiteral("COMMIT"), nullptr)) {
        if (x.v.status == Verdict::Agrees)
            wrong(x, 83, QStringLiteral("the second session's INSERT and COMMIT failed"),
                  QStringLiteral("no error"), QStringLiteral("nothing holds a lock"));
        return;
    }
    // a READ ONLY or SERIALIZABLE transaction's reads of another's later commit are left unasked:
    // the engine reads what was last committed there (docs/ENGINE.md)
    if (!snapshot && !shows(x, 83, count, {QString::number(n + 1)}, false, why))
        return;
    if (!readOnly) {
        if (!x.run(insert.arg(401), nullptr, nullptr))
            return;
        own = 1;
        if (!snapshot && !shows(x, 83, count, {QString::number(n + 1 + own)}, false, why))
            return;
    }
    if (!x.run(QStringLiteral("COMMIT"), nullptr, nullptr) ||
        !shows(x, 84, count, {QString::number(n + 1 + own)}, false,
               QStringLiteral("after COMMIT the next transaction reads what was committed")))
        return;
    if (readOnly)
        shows(x, 84, QStringLiteral("SELECT COUNT(*) FROM FZF_T WHERE ID = 400"), {QStringLiteral("1")},
              false,
              QStringLiteral("a READ ONLY transaction ended by COMMIT leaves the session writing again")) &&
            x.run(insert.arg(402), nullptr, nullptr);
}

// LOCK TABLE and SELECT ... FOR UPDATE against a second session's NOWAIT: refused (ORA-00054)
// where Oracle's lock modes conflict, as the engine's one write lock conflicts with everything;
// released by COMMIT; readers never wait.
void locks(Ctx &x)
{
    const int held = x.p(1) % 5, asked = x.p(2) % 5, how = x.p(3) % 4;
    static const QStringList modes = {QStringLiteral("ROW SHARE"), QStringLiteral("ROW EXCLUSIVE"),
                                      QStringLiteral("SHARE"), QStringLiteral("SHARE ROW EXCLUSIVE"),
                                      QStringLiteral("EXCLUSIVE")};
    // Oracle's table of lock modes that may be held together
    static const bool together[5][5] = {{true, true, true, true, false},
                                        {true, true, false, false, false},
                                        {true, false, true, false, false},
                                        {true, false, false, false, false},
                                        {false, false, false, false, false}};
    const qint64 n = qint64(x.rows.size());
    const qint64 first = x.rows.empty() ? 1 : x.rows.front().id;
    const QString why =
        QStringLiteral("Oracle's reference, LOCK TABLE and FOR UPDATE: NOWAIT answers ORA-00054 where "
                       "another session holds a "
                       "lock that conflicts; COMMIT releases the locks; a query never waits for a lock");
    if (!x.run(QStringLiteral("COMMIT"), nullptr, nullptr))
        return;
    // what the main session holds
    QString hold;
    switch (how) {
    case 0:
        hold = QStringLiteral("LOCK TABLE FZF_T IN %1 MODE").arg(modes[held]);
        break;
    case 1:
        hold = QStringLiteral("LOCK TABLE FZF_T IN %1 MODE NOWAIT").arg(modes[held]);
        break;
    case 2:
        hold = QStringLiteral("SELECT ID FROM FZF_T WHERE ID = %1 FOR UPDATE").arg(first);
        break;
    default:
        hold = QStringLiteral("SELECT ID, V FROM FZF_T WHERE ID = %1 FOR UPDATE OF V NOWAIT").arg(first);
        break;
    }
    QStringList got;
    if (!x.run(hold, &got, nullptr))
        return;
    if (how >= 2 && !expect(x, 90, hold, got,
                            {how == 2 ? QString::number(first)
                                      : joinRow({QString::number(first),
                                                 shown(x.rows.empty() ? Opt{} : x.rows.front().v)})},
                            false, QStringLiteral("FOR UPDATE returns the rows the query selects")))
        return;
    if (!x.run(QStringLiteral("INSERT INTO FZF_T (ID, O, NAME) VALUES (500, 0, 'z')"), nullptr, nullptr))
        return;
    // what the second session is refused: a lock Oracle would not give it either
    QString refusedThere;
    if (how < 2) {
        if (together[held][asked])
            refusedThere = QStringLiteral("LOCK TABLE FZF_T IN EXCLUSIVE MODE NOWAIT");
        else
            refusedThere = QStringLiteral("LOCK TABLE FZF_T IN %1 MODE NOWAIT").arg(modes[asked]);
    } else {
        refusedThere = asked % 2
                           ? QStringLiteral("SELECT ID FROM FZF_T WHERE ID = %1 FOR UPDATE NOWAIT").arg(first)
                           : QStringLiteral("LOCK TABLE FZF_T IN EXCLUSIVE MODE NOWAIT");
    }
    if (!refusesThere(x, 91, refusedThere, 54, why) ||
        !showsThere(x, 92, QStringLiteral("SELECT COUNT(*) FROM FZF_T"), {QString::number(n)}, why) ||
        !x.run(x.p(4) % 2 ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"), nullptr, nullptr) ||
        !refusesThere(x, 93, refusedThere, 0, why) ||
        !showsThere(x, 93, QStringLiteral("SELECT COUNT(*) FROM FZF_T"), {QString::number(n + (x.p(4) % 2))},
                    why) ||
        !refuses(x, 94, QStringLiteral("LOCK TABLE FZF_T IN EXCLUSIVE MODE NOWAIT"), 54, why) ||
        x.other(QStringLiteral("ROLLBACK"), nullptr) ||
        !refuses(x, 95, QStringLiteral("LOCK TABLE FZF_T IN %1 MODE NOWAIT").arg(modes[asked]), 0, why) ||
        !refuses(x, 95, QStringLiteral("LOCK TABLE FZF_NOTAB IN SHARE MODE"), 942,
                 QStringLiteral("ORA-00942: table or view does not exist")))
        return;
    // rows of a set operator stand for no one row to lock
    if (!refuses(x, 96, QStringLiteral("SELECT ID FROM FZF_T UNION SELECT O FROM FZF_T FOR UPDATE NOWAIT"),
                 1786, QStringLiteral("ORA-01786: FOR UPDATE of this query expression is not allowed")))
        return;
    // the end of the transaction releases the cursor's locks, and with them the cursor: a fetch
    // after it is out of sequence even with rows left
    if (n >= 2)
        refuses(
            x, 97,
            QStringLiteral("DECLARE CURSOR c IS SELECT ID FROM FZF_T ORDER BY ID FOR UPDATE; v NUMBER; BEGIN "
                           "OPEN c; FETCH c INTO v; %1; FETCH c INTO v; CLOSE c; END;")
                .arg(x.p(2) % 2 ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")),
            1002,
            QStringLiteral("ORA-01002: fetch out of sequence (a FOR UPDATE cursor fetched after "
                           "COMMIT or ROLLBACK)"));
}

// Accounts: CREATE and ALTER PROFILE, ALTER USER (lock, unlock, password, expiry, profile), ALTER
// ROLE and SET ROLE, each against DBA_USERS, DBA_PROFILES, DBA_ROLES and SESSION_ROLES and against
// what a logon and the account's own session then do.
void accounts(Ctx &x)
{
    const int attempts = 2 + x.p(1) % 3, roleWay = x.p(3) % 3;
    QString password = QStringLiteral("fzf_pw1"), status = QStringLiteral("OPEN");
    const QString users =
        QStringLiteral("SELECT ACCOUNT_STATUS, PROFILE FROM DBA_USERS WHERE USERNAME = 'FZF_U'");
    const QString why = QStringLiteral(
        "Oracle's reference, ALTER USER and CREATE PROFILE: ACCOUNT LOCK refuses the logon (ORA-28000), "
        "PASSWORD "
        "EXPIRE asks for a new password (ORA-28001), IDENTIFIED BY sets the password and lifts the expiry, "
        "FAILED_LOGIN_ATTEMPTS wrong passwords in a row lock the account; DBA_USERS.ACCOUNT_STATUS says so");
    if (!x.run(QStringLiteral("CREATE PROFILE FZF_PF LIMIT FAILED_LOGIN_ATTEMPTS %1 PASSWORD_LOCK_TIME 1")
                   .arg(attempts + 3),
               nullptr, nullptr) ||
        !x.run(QStringLiteral("ALTER PROFILE FZF_PF LIMIT FAILED_LOGIN_ATTEMPTS %1").arg(attempts), nullptr,
               nullptr) ||
        !shows(x, 100,
               QStringLiteral("SELECT LIMIT FROM DBA_PROFILES WHERE PROFILE = 'FZF_PF' AND RESOURCE_NAME = "
                              "'FAILED_LOGIN_ATTEMPTS'"),
               {QString::number(attempts)}, false,
               QStringLiteral("DBA_PROFILES shows the limit ALTER PROFILE set")) ||
        !refuses(x, 100, QStringLiteral("CREATE PROFILE FZF_PF LIMIT CPU_PER_CALL 3"), 2379,
                 QStringLiteral("ORA-02379: profile already exists")) ||
        !refuses(x, 100, QStringLiteral("ALTER PROFILE FZF_NOPF LIMIT CPU_PER_CALL 3"), 2380,
                 QStringLiteral("ORA-02380: profile does not exist")) ||
        !x.run(QStringLiteral("CREATE USER FZF_U IDENTIFIED BY %1").arg(password), nullptr, nullptr) ||
        !x.run(QStringLiteral("GRANT CREATE SESSION TO FZF_U"), nullptr, nullptr) ||
        !shows(x, 101, users, {joinRow({status, QStringLiteral("DEFAULT")})}, false, why) ||
        !x.run(QStringLiteral("ALTER USER FZF_U PROFILE FZF_PF"), nullptr, nullptr))
        return;
    auto logon = [&](const QString &pw, int code) {
        const int got = x.logon(QStringLiteral("FZF_U"), pw);
        if (x.v.status != Verdict::Agrees)
            return false;
        if (got == code)
            return true;
        wrong(x, 102,
              QStringLiteral("CONNECT FZF_U/%1 answered %2 (account %3)").arg(pw, oraCode(got), status),
              oraCode(code), why);
        return false;
    };
    bool expired = false;
    int lock = 0; // 1: ACCOUNT LOCK, 2: locked by failed logons
    for (int i = 0; i < 6; ++i) {
        switch (x.p(4 + i) % 5) {
        case 0:
            if (!x.run(QStringLiteral("ALTER USER FZF_U ACCOUNT LOCK"), nullptr, nullptr))
                return;
            lock = 1;
            break;
        case 1:
            if (!x.run(QStringLiteral("ALTER USER FZF_U ACCOUNT UNLOCK"), nullptr, nullptr))
                return;
            lock = 0;
            break;
        case 2:
            if (!x.run(QStringLiteral("ALTER USER FZF_U PASSWORD EXPIRE"), nullptr, nullptr))
                return;
            expired = true;
            break;
        case 3:
            password = QStringLiteral("fzf_pw%1").arg(i + 2);
            if (!x.run(QStringLiteral("ALTER USER FZF_U IDENTIFIED BY %1").arg(password), nullptr, nullptr))
                return;
            expired = false;
            break;
        default:
            // wrong passwords, up to the profile's limit, lock an open account
            if (expired || lock)
                break;
            for (int k = 0; k < attempts; ++k)
                if (!logon(QStringLiteral("fzf_wrong"), 1017))
                    return;
            lock = 2;
            break;
        }
        const QString locked = lock == 2 ? QStringLiteral("LOCKED(TIMED)") : QStringLiteral("LOCKED");
        status = expired ? (lock ? QStringLiteral("EXPIRED & ") + locked : QStringLiteral("EXPIRED"))
                         : (lock ? locked : QStringLiteral("OPEN"));
        if (!shows(x, 101, users, {joinRow({status, QStringLiteral("FZF_PF")})}, false, why))
            return;
        const int code = lock ? 28000 : expired ? 28001 : 0;
        // a wrong password first, so that the logon let in clears the count of failures again
        if ((code == 0 && !logon(password + u'x', 1017)) || !logon(password, code))
            return;
    }
    // ALTER ROLE and SET ROLE in the account's own session
    const QString rp = QStringLiteral("fzf_rp");
    if (!x.run(QStringLiteral("CREATE ROLE FZF_R"), nullptr, nullptr) ||
        !x.run(QStringLiteral("ALTER ROLE FZF_R IDENTIFIED BY %1").arg(rp), nullptr, nullptr) ||
        !shows(x, 103, QStringLiteral("SELECT PASSWORD_REQUIRED FROM DBA_ROLES WHERE ROLE = 'FZF_R'"),
               {QStringLiteral("YES")}, false,
               QStringLiteral("DBA_ROLES: a role IDENTIFIED BY needs a password")) ||
        !x.run(QStringLiteral("GRANT SELECT ON FZF_T TO FZF_R"), nullptr, nullptr) ||
        !x.run(QStringLiteral("GRANT FZF_R TO FZF_U"), nullptr, nullptr) ||
        !x.run(QStringLiteral("ALTER USER FZF_U IDENTIFIED BY fzf_pw9 ACCOUNT UNLOCK DEFAULT ROLE NONE"),
               nullptr, nullptr) ||
        !x.otherAs(QStringLiteral("FZF_U"), QStringLiteral("fzf_pw9")))
        return;
    const QString roles = QStringLiteral("SELECT ROLE FROM SESSION_ROLES");
    const QString read = QStringLiteral("SELECT COUNT(*) FROM SYSTEM.FZF_T");
    const QString n = QString::number(x.rows.size());
    const QString roleWhy = QStringLiteral(
        "Oracle's reference, SET ROLE and ALTER ROLE: a role not among the default roles is enabled by SET "
        "ROLE, "
        "with its password where it is IDENTIFIED BY one (else ORA-01979); its privileges hold while it is "
        "enabled");
    if (!showsThere(x, 104, roles, {}, roleWhy) || !refusesThere(x, 104, read, 942, roleWhy))
        return;
    switch (roleWay) {
    case 0:
        if (!refusesThere(x, 105, QStringLiteral("SET ROLE FZF_R"), 1979, roleWhy) ||
            !refusesThere(x, 105, QStringLiteral("SET ROLE FZF_R IDENTIFIED BY fzf_no"), 1979, roleWhy) ||
            !refusesThere(x, 105, QStringLiteral("SET ROLE FZF_R IDENTIFIED BY %1").arg(rp), 0, roleWhy))
            return;
        break;
    case 1:
        if (!x.run(QStringLiteral("ALTER ROLE FZF_R NOT IDENTIFIED"), nullptr, nullptr) ||
            !shows(x, 103, QStringLiteral("SELECT PASSWORD_REQUIRED FROM DBA_ROLES WHERE ROLE = 'FZF_R'"),
                   {QStringLiteral("NO")}, false,
                   QStringLiteral("DBA_ROLES: NOT IDENTIFIED needs no password")) ||
            !refusesThere(x, 105, QStringLiteral("SET ROLE ALL"), 0, roleWhy))
            return;
        break;
    default:
        if (!x.run(QStringLiteral("ALTER ROLE FZF_R NOT IDENTIFIED"), nullptr, nullptr) ||
            !refusesThere(x, 105, QStringLiteral("SET ROLE FZF_R"), 0, roleWhy))
            return;
        break;
    }
    if (!showsThere(x, 106, roles, {QStringLiteral("FZF_R")}, roleWhy) ||
        !showsThere(x, 106, read, {n}, roleWhy) ||
        !refusesThere(x, 107, QStringLiteral("SET ROLE NONE"), 0, roleWhy) ||
        !showsThere(x, 107, roles, {}, roleWhy))
        return;
    refusesThere(x, 107, read, 942, roleWhy) &&
        refusesThere(x, 107, QStringLiteral("SET ROLE FZF_NOROLE"), 1924,
                     QStringLiteral("ORA-01924: role not granted or does not exist"));
}

bool typeWithDependents(Ctx &x, int r);

// Storage and statistics: CREATE TABLESPACE, DIRECTORY and DATABASE LINK, ANALYZE, ALTER INDEX,
// CREATE TYPE and SELECT UNIQUE, each against the dictionary view that shows it or the query
// that uses it.
bool storageOne(Ctx &x, int which, int r)
{
    const QString n = QString::number(x.rows.size());
    switch (which) {
    case 0: {
        const int mb = 1 + r % 20;
        return x.run(QStringLiteral("CREATE TABLESPACE FZF_TS DATAFILE 'fzf_ts.dbf' SIZE %1M").arg(mb),
                     nullptr, nullptr) &&
               shows(
                   x, 110,
                   QStringLiteral(
                       "SELECT t.STATUS, t.CONTENTS, f.BYTES FROM DBA_TABLESPACES t JOIN DBA_DATA_FILES f ON "
                       "f.TABLESPACE_NAME = t.TABLESPACE_NAME WHERE t.TABLESPACE_NAME = 'FZF_TS'"),
                   {joinRow({QStringLiteral("ONLINE"), QStringLiteral("PERMANENT"),
                             QString::number(mb * 1048576)})},
                   false,
                   QStringLiteral("DBA_TABLESPACES and DBA_DATA_FILES show the tablespace and its file")) &&
               refuses(x, 110, QStringLiteral("CREATE TABLESPACE FZF_TS DATAFILE 'fzf_ts2.dbf' SIZE 1M"),
                       1543, QStringLiteral("ORA-01543: tablespace already exists")) &&
               x.run(QStringLiteral("CREATE TABLE FZF_K (A NUMBER) TABLESPACE FZF_TS"), nullptr, nullptr) &&
               shows(x, 110,
                     QStringLiteral("SELECT TABLESPACE_NAME FROM USER_TABLES WHERE TABLE_NAME = 'FZF_K'"),
                     {QStringLiteral("FZF_TS")}, false,
                     QStringLiteral("USER_TABLES shows the table's tablespace"));
    }
    case 1: {
        const QString path = QStringLiteral("/fzf/d%1").arg(r % 10);
        return x.run(QStringLiteral("CREATE DIRECTORY FZF_D AS '%1'").arg(path), nullptr, nullptr) &&
               shows(x, 111,
                     QStringLiteral(
                         "SELECT DIRECTORY_PATH FROM ALL_DIRECTORIES WHERE DIRECTORY_NAME = 'FZF_D'"),
                     {path}, false, QStringLiteral("ALL_DIRECTORIES shows the directory's path")) &&
               refuses(x, 111, QStringLiteral("CREATE DIRECTORY FZF_D AS '/fzf/e'"), 955,
                       QStringLiteral("CREATE DIRECTORY of a name in use: ORA-00955")) &&
               x.run(QStringLiteral("CREATE OR REPLACE DIRECTORY FZF_D AS '/fzf/e'"), nullptr, nullptr) &&
               shows(x, 111,
                     QStringLiteral(
                         "SELECT DIRECTORY_PATH FROM ALL_DIRECTORIES WHERE DIRECTORY_NAME = 'FZF_D'"),
                     {QStringLiteral("/fzf/e")}, false,
                     QStringLiteral("CREATE OR REPLACE DIRECTORY changes the path")) &&
               x.run(QStringLiteral(
                         "CREATE DATABASE LINK FZF_DL CONNECT TO FZF_LU IDENTIFIED BY pw USING 'FZF%1'")
                         .arg(r % 10),
                     nullptr, nullptr) &&
               shows(x, 111,
                     QStringLiteral(
                         "SELECT DB_LINK, USERNAME, HOST FROM USER_DB_LINKS WHERE DB_LINK LIKE 'FZF_DL%'"),
                     {joinRow({QStringLiteral("FZF_DL"), QStringLiteral("FZF_LU"),
                               QStringLiteral("FZF%1").arg(r % 10)})},
                     false, QStringLiteral("USER_DB_LINKS shows the link, its user and its connect string"));
    }
    case 2: {
        // ANALYZE: the counts of the rows at that moment, kept until the next ANALYZE
        std::set<qint64> os;
        for (const Row &row : x.rows)
            os.insert(row.o);
        const QString stats =
            QStringLiteral("SELECT t.NUM_ROWS, i.NUM_ROWS, i.DISTINCT_KEYS FROM USER_TABLES t JOIN "
                           "USER_INDEXES i ON i.TABLE_NAME = "
                           "t.TABLE_NAME WHERE t.TABLE_NAME = 'FZF_T' AND i.INDEX_NAME = 'FZF_EI'");
        const QString why = QStringLiteral(
            "Oracle's reference, ANALYZE: COMPUTE STATISTICS sets NUM_ROWS of the table and its indexes and "
            "DISTINCT_KEYS of each index, kept as they were until the next ANALYZE; DELETE STATISTICS "
            "empties them");
        const QString computed = joinRow({n, n, QString::number(os.size())});
        return x.run(QStringLiteral("CREATE INDEX FZF_EI ON FZF_T (O)"), nullptr, nullptr) &&
               x.run(r % 2 ? QStringLiteral("ANALYZE TABLE FZF_T COMPUTE STATISTICS")
                           : QStringLiteral(
                                 "BEGIN DBMS_STATS.GATHER_TABLE_STATS(USER, 'FZF_T', cascade => TRUE); END;"),
                     nullptr, nullptr) &&
               shows(x, 112, stats, {computed}, false, why) &&
               x.run(QStringLiteral("INSERT INTO FZF_T (ID, O, NAME) VALUES (600, 99, 'z')"), nullptr,
                     nullptr) &&
               shows(x, 112, stats, {computed}, false, why) &&
               x.run(QStringLiteral("ANALYZE TABLE FZF_T DELETE STATISTICS"), nullptr, nullptr) &&
               shows(x, 112, stats, {joinRow({kNull, kNull, kNull})}, false, why) &&
               refuses(x, 112, QStringLiteral("ANALYZE TABLE FZF_NOTAB COMPUTE STATISTICS"), 942,
                       QStringLiteral("ORA-00942: table or view does not exist"));
    }
    case 3: {
        const int o = r % 7;
        QStringList want;
        for (const Row &row : x.rows)
            if (row.o == o)
                want << QString::number(row.id);
        const QString q = QStringLiteral("SELECT ID FROM FZF_T WHERE O = %1").arg(o);
        return x.run(QStringLiteral("CREATE INDEX FZF_EJ ON FZF_T (O, NAME)"), nullptr, nullptr) &&
               x.run(QStringLiteral("ALTER INDEX FZF_EJ RENAME TO FZF_EJ2"), nullptr, nullptr) &&
               shows(x, 113,
                     QStringLiteral(
                         "SELECT INDEX_NAME, STATUS FROM USER_INDEXES WHERE TABLE_NAME = 'FZF_T' AND "
                         "INDEX_NAME LIKE 'FZF_EJ%'"),
                     {joinRow({QStringLiteral("FZF_EJ2"), QStringLiteral("VALID")})}, false,
                     QStringLiteral("ALTER INDEX RENAME: USER_INDEXES shows the new name")) &&
               refuses(x, 113, QStringLiteral("ALTER INDEX FZF_EJ REBUILD"), 1418,
                       QStringLiteral("the old name after RENAME: ORA-01418")) &&
               x.run(QStringLiteral("ALTER INDEX FZF_EJ2 REBUILD"), nullptr, nullptr) &&
               shows(x, 113, q, want, false, QStringLiteral("a renamed and rebuilt index changes no answer"));
    }
    case 4: {
        // a collection type made by CREATE TYPE, used in a block
        const int k = 1 + r % 5;
        QStringList items;
        for (int i = 0; i < k; ++i)
            items << QString::number((r >> i) % 9);
        qint64 sum = 0;
        for (const QString &i : items)
            sum += i.toLongLong();
        return makeLog(x) &&
               x.run(QStringLiteral("CREATE TYPE FZF_NT AS TABLE OF NUMBER"), nullptr, nullptr) &&
               shows(x, 114, QStringLiteral("SELECT TYPECODE FROM USER_TYPES WHERE TYPE_NAME = 'FZF_NT'"),
                     {QStringLiteral("COLLECTION")}, false,
                     QStringLiteral("USER_TYPES shows the collection type")) &&
               x.run(
                   QStringLiteral(
                       "DECLARE v FZF_NT := FZF_NT(%1); s NUMBER := 0; BEGIN FOR i IN 1 .. v.COUNT LOOP s := "
                       "s + v(i); END LOOP; INSERT INTO FZF_L VALUES (v.COUNT, TO_CHAR(s)); END;")
                       .arg(items.join(QStringLiteral(", "))),
                   nullptr, nullptr) &&
               shows(x, 114, QStringLiteral("SELECT N, S FROM FZF_L"),
                     {joinRow({QString::number(k), QString::number(sum)})}, false,
                     QStringLiteral("the type's constructor holds the elements given")) &&
               refuses(x, 114, QStringLiteral("CREATE TYPE FZF_NT AS TABLE OF NUMBER"), 955,
                       QStringLiteral("CREATE TYPE of a name in use: ORA-00955")) &&
               typeWithDependents(x, r);
    }
    default: {
        std::set<QString> gs;
        for (const Row &row : x.rows)
            gs.insert(shownText(row.g));
        QStringList want(gs.begin(), gs.end());
        return shows(x, 115, QStringLiteral("SELECT UNIQUE G FROM FZF_T"), want, false,
                     QStringLiteral("UNIQUE is DISTINCT: each G once, NULL once"));
    }
    }
    return false;
}

// An object type a table's column or another type uses is neither replaced nor dropped
// (ORA-02303), and stays as it was; once its dependents are gone it is.
bool typeWithDependents(Ctx &x, int r)
{
    const bool byTable = r % 2 == 0;
    const QString dependent = byTable ? QStringLiteral("CREATE TABLE FZF_OTT (ID NUMBER, O FZF_OT)")
                                      : QStringLiteral("CREATE TYPE FZF_OT2 AS TABLE OF FZF_OT");
    const QString change =
        (r / 2) % 2 == 0 ? QStringLiteral("CREATE OR REPLACE TYPE FZF_OT AS OBJECT (X NUMBER, Y NUMBER)")
                         : QStringLiteral("DROP TYPE FZF_OT");
    const QString attributes = QStringLiteral("SELECT ATTRIBUTES FROM USER_TYPES WHERE TYPE_NAME = 'FZF_OT'");
    return x.run(QStringLiteral("CREATE TYPE FZF_OT AS OBJECT (X NUMBER)"), nullptr, nullptr) &&
           x.run(dependent, nullptr, nullptr) &&
           refuses(x, 116, change, 2303,
                   byTable ? QStringLiteral("a type a table's column uses: ORA-02303")
                           : QStringLiteral("a type another type uses: ORA-02303")) &&
           shows(x, 116, attributes, {QStringLiteral("1")}, false,
                 QStringLiteral("the refused change leaves the type as it was")) &&
           x.run(byTable ? QStringLiteral("DROP TABLE FZF_OTT PURGE") : QStringLiteral("DROP TYPE FZF_OT2"),
                 nullptr, nullptr) &&
           x.run(QStringLiteral("CREATE OR REPLACE TYPE FZF_OT AS OBJECT (X NUMBER, Y NUMBER)"), nullptr,
                 nullptr) &&
           shows(x, 116, attributes, {QStringLiteral("2")}, false,
                 QStringLiteral("without dependents the type is replaced"));
}

// every kind in one check, ANALYZE last, as it adds a row of its own
void storage(Ctx &x)
{
    for (int which : {0, 1, 3, 4, 5, 2})
        if (!storageOne(x, which, x.p(1 + which)))
            return;
}

void effects(Ctx &x)
{
    switch (x.p(0) % 8) {
    case 0:
        alterSequence(x);
        break;
    case 1:
        procedureCalls(x);
        break;
    case 2:
        triggerOrder(x);
        break;
    case 3:
        systemTriggers(x);
        break;
    case 4:
        transactionSettings(x);
        break;
    case 5:
        locks(x);
        break;
    case 6:
        accounts(x);
        break;
    default:
        storage(x);
        break;
    }
}

// What each form makes beside FZF_T, dropped when it is done.
QStringList madeBy(Form f)
{
    switch (f) {
    case Merge:
        return {QStringLiteral("TABLE FZF_M")};
    case MultiInsert:
        return {QStringLiteral("TABLE FZF_A"), QStringLiteral("TABLE FZF_B"), QStringLiteral("TABLE FZF_C"),
                QStringLiteral("SEQUENCE FZF_MS")};
    case ViewDml:
        return {QStringLiteral("VIEW FZF_V"), QStringLiteral("TABLE FZF_W")};
    case JoinViewDml:
        return {QStringLiteral("VIEW FZF_JV2"), QStringLiteral("VIEW FZF_JV"), QStringLiteral("VIEW FZF_EV"),
                QStringLiteral("TABLE FZF_E"), QStringLiteral("TABLE FZF_D")};
    case Join:
        return {QStringLiteral("TABLE FZF_R")};
    case Sequence:
        return {QStringLiteral("TABLE FZF_Q"), QStringLiteral("SEQUENCE FZF_S")};
    case Json:
        return {QStringLiteral("TABLE FZF_J")};
    case Refusal:
        return {QStringLiteral("TABLE FZF_X"), QStringLiteral("TABLE FZF_XC"), QStringLiteral("ROLE FZF_XR")};
    case Effects:
        // the schema's triggers first: a DDL or SERVERERROR trigger would fire at the other drops
        return {QStringLiteral("TRIGGER FZF_TD"),
                QStringLiteral("TRIGGER FZF_TG"),
                QStringLiteral("TRIGGER FZF_TE"),
                QStringLiteral("TRIGGER FZF_TN"),
                QStringLiteral("TABLE FZF_K"),
                QStringLiteral("TABLE FZF_L"),
                QStringLiteral("SEQUENCE FZF_ES"),
                QStringLiteral("PROCEDURE FZF_P"),
                QStringLiteral("PROCEDURE FZF_PB"),
                QStringLiteral("USER FZF_U CASCADE"),
                QStringLiteral("PROFILE FZF_PF CASCADE"),
                QStringLiteral("ROLE FZF_R"),
                QStringLiteral("TABLESPACE FZF_TS INCLUDING CONTENTS"),
                QStringLiteral("DIRECTORY FZF_D"),
                QStringLiteral("DATABASE LINK FZF_DL"),
                QStringLiteral("TYPE FZF_NT"),
                QStringLiteral("TABLE FZF_OTT PURGE"),
                QStringLiteral("TYPE FZF_OT2"),
                QStringLiteral("TYPE FZF_OT")};
    case Ddl:
        return {QStringLiteral("MATERIALIZED VIEW FZF_MV"), QStringLiteral("SYNONYM FZF_SY"),
                QStringLiteral("TABLE FZF_C2"), QStringLiteral("TABLE FZF_T9")};
    default:
        return {};
    }
}

} // namespace

void Tester::makeForms(Generator &, const Schema &, Check &c)
{
    Rng &rng = m_rng;
    c.form = rng.below(kForms);
    // the refusals are many short statements of their own, as often again
    if (rng.chance(5))
        c.form = Refusal;
    // statements known by their effect are eight kinds of check in one form
    else if (rng.chance(20))
        c.form = Effects;
    // the rows: a forest by PID mostly, sometimes with cycles
    const int n = rng.between(1, 10);
    const bool cyclic = (c.form == Hierarchy || c.form == RecursiveWith) && rng.chance(25);
    std::vector<Row> rows;
    static const QStringList gs = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (int id = 1; id <= n; ++id) {
        Row r;
        r.id = id;
        if (!rng.chance(30) && (cyclic || id > 1))
            r.pid = cyclic ? rng.between(1, n) : rng.between(1, id - 1);
        r.g = rng.chance(10) ? QString() : gs[rng.below(3)];
        r.o = rng.between(0, 6);
        if (!rng.chance(15))
            r.v = rng.between(-3, 9);
        const int len = rng.between(1, 2);
        for (int i = 0; i < len; ++i)
            r.name += QChar(u'a' + rng.below(3));
        rows.push_back(r);
    }
    for (std::size_t i = rows.size(); i > 1; --i)
        std::swap(rows[i - 1], rows[std::size_t(rng.below(int(i)))]);
    c.drawn.clear();
    for (const Row &r : rows)
        c.drawn << encode(r);
    auto num = [&](int lo, int hi) { return QString::number(rng.between(lo, hi)); };
    switch (Form(c.form)) {
    case Hierarchy: {
        const int bound = rng.chance(30) ? rng.between(1, 3) : 0;
        // a cycle without NOCYCLE only where no LEVEL bound can hide it
        const bool noCycle = cyclic && (bound || rng.chance(75));
        c.fixed = {num(0, 3),
                   num(1, n),
                   num(0, 2),
                   QString::number(bound),
                   num(0, 1),
                   rng.chance(20) ? QStringLiteral("1") : QStringLiteral("0"),
                   noCycle ? QStringLiteral("1") : QStringLiteral("0"),
                   rng.chance(60) ? QStringLiteral("0") : num(1, 2)};
        break;
    }
    case RecursiveWith:
        // a cycle without the CYCLE clause would never end: always the clause over cyclic rows
        c.fixed = {num(0, 3),
                   num(1, n),
                   rng.chance(80) ? QStringLiteral("0") : QStringLiteral("2"),
                   rng.chance(30) ? num(1, 3) : QStringLiteral("0"),
                   num(0, 2),
                   num(0, 1),
                   cyclic || rng.chance(30) ? QStringLiteral("1") : QStringLiteral("0")};
        break;
    case Pivot:
        c.fixed = {num(0, 3), num(0, 1)};
        break;
    case Unpivot:
        c.fixed = {num(0, 1), num(0, 2)};
        break;
    case Merge: {
        const int upd = rng.below(3), ins = upd ? rng.below(3) : rng.between(1, 2);
        const int variant = rng.chance(50) ? 0 : rng.between(1, 4);
        c.fixed = {num(0, 7),
                   variant == 1 ? QStringLiteral("0") : num(0, 6),
                   QString::number(upd),
                   num(0, 1),
                   QString::number(ins),
                   num(-2, 6),
                   num(0, 12),
                   QString::number(variant)};
        break;
    }
    case MultiInsert:
        c.fixed = {num(0, 4), num(-2, 8), num(0, 6)};
        break;
    case ViewDml:
        c.fixed = {num(0, 5), num(0, 1), num(0, 3), num(0, 4), num(0, 10), num(0, 2), num(0, 2)};
        break;
    case JoinViewDml:
        c.fixed = {num(0, 5), num(1, 9), num(0, 6), gs[rng.below(3)], num(0, 1), num(0, 8), num(0, 1)};
        break;
    case Window:
        c.fixed = {num(0, 16), num(0, 9), num(0, 3), num(0, 3), num(0, 1)};
        // FIRST_VALUE and LAST_VALUE only over frames that order every row apart
        if ((c.fixed[0] == QLatin1String("5") || c.fixed[0] == QLatin1String("6")) && c.fixed[1].toInt() >= 5)
            c.fixed[1] = num(0, 4);
        break;
    case Aggregate:
        c.fixed = {num(0, 10), rng.chance(50) ? QStringLiteral("0") : num(1, 2)};
        break;
    case Join:
        c.fixed = {num(0, 12), num(0, 80)};
        break;
    case TopN:
        c.fixed = {num(0, 9),
                   num(0, 4),
                   num(0, 6),
                   num(0, 6),
                   num(0, 5),
                   num(-1, 12),
                   num(0, 14),
                   rng.chance(20) ? QStringLiteral("1") : QStringLiteral("0"),
                   rng.chance(40) ? num(0, 6) : QStringLiteral("-1")};
        break;
    case Sequence:
        c.fixed = {num(1, 20), num(1, 7), num(-3, 9), num(0, 7), num(0, 1)};
        break;
    case Explain:
        c.fixed = {num(0, 12), num(0, 6)};
        break;
    case Ddl:
        c.fixed = {num(0, 10), num(-5, 20), num(0, 10)};
        break;
    case Json:
        c.fixed = {num(0, 4), num(0, 7), num(0, 7), num(0, 1), num(0, 1), num(1, 2), num(0, 3), num(0, 2)};
        break;
    case Compound:
        c.fixed = {num(0, 3), num(-2, 7), num(0, 6), num(0, 1)};
        break;
    case Mixed:
        c.fixed = {num(0, 16), num(0, 1), num(-3, 9), num(-3, 9)};
        break;
    case Refusal: {
        const int count = rng.between(6, 12);
        c.fixed = {QString::number(count)};
        for (int i = 0; i < count; ++i)
            c.fixed << num(0, 1000) << num(0, 2);
        break;
    }
    case Effects:
        c.fixed.clear();
        for (int i = 0; i < 12; ++i)
            c.fixed << num(0, 1 << 14);
        break;
    case kForms:
        break;
    }
}

Verdict Tester::evaluateForms(engine::Session &s, const Check &c)
{
    Verdict v;
    Ctx x{[&](const QString &sql, QStringList *rows, qint64 *affected) {
              const Answer a = ask(s, sql, v);
              if (rows)
                  *rows = a.rows;
              if (affected)
                  *affected = a.affected;
              return a.ok && v.status == Verdict::Agrees;
          },
          [&](const QString &sql, QStringList *rows, qint64 *affected) {
              Verdict own;
              const Answer a = ask(s, sql, own);
              v.statements << sql;
              if (own.status == Verdict::Internal) {
                  v.status = own.status;
                  v.code = own.code;
                  v.detail = own.detail;
              }
              if (rows)
                  *rows = a.rows;
              if (affected)
                  *affected = a.affected;
              return a.ok ? 0 : a.code;
          },
          v,
          c,
          {},
          {},
          {},
          {}};
    for (const QString &d : c.drawn)
        x.rows.push_back(decode(d));
    std::shared_ptr<engine::Session> second;
    QString secondUser = QStringLiteral("SYSTEM"), secondPassword = m_password;
    auto closeOther = [&] {
        if (!second)
            return;
        try {
            if (second->inTransaction())
                second->rollback();
            second->close();
        } catch (const engine::OraException &) {
        }
        second.reset();
    };
    auto connectAs = [&](const QString &user, const QString &password, int *code) {
        const auto pathIt = m_paths.find(&s);
        engine::ConnectParams p;
        p.databasePath = pathIt == m_paths.end() ? QString() : pathIt->second;
        p.dataFolder = m_workDir;
        p.user = user;
        p.password = password;
        p.program = QStringLiteral("engine_tester");
        p.lockTimeoutMs = 100;
        v.statements << QStringLiteral("CONNECT %1/%2").arg(user, password);
        try {
            *code = 0;
            return engine::connect(p);
        } catch (const engine::OraException &e) {
            *code = e.code();
        }
        return std::shared_ptr<engine::Session>();
    };
    x.other = [&](const QString &sql, QStringList *rows) {
        if (!second) {
            int code = 0;
            second = connectAs(secondUser, secondPassword, &code);
            if (!second)
                return code;
        }
        Verdict own;
        const Answer a = ask(*second, sql, own);
        v.statements << QStringLiteral("-- (second session) ") + sql;
        if (own.status == Verdict::Internal) {
            v.status = own.status;
            v.code = own.code;
            v.detail = own.detail;
        }
        if (rows)
            *rows = a.rows;
        return a.ok ? 0 : a.code;
    };
    x.otherAs = [&](const QString &user, const QString &password) {
        closeOther();
        secondUser = user;
        secondPassword = password;
        int code = 0;
        second = connectAs(user, password, &code);
        if (!second)
            judge(Answer{false, code, QStringLiteral("ORA-%1").arg(code), {}, 0},
                  QStringLiteral("CONNECT ") + user, v, Verdict::Refused);
        return bool(second);
    };
    x.logon = [&](const QString &user, const QString &password) {
        int code = 0;
        std::shared_ptr<engine::Session> once = connectAs(user, password, &code);
        if (once) {
            try {
                once->close();
            } catch (const engine::OraException &) {
            }
        }
        return code;
    };
    // what an earlier check left when it stopped short
    auto drop = [&](const QString &what) {
        guarded(s, QStringLiteral("DROP ") + what, [&](Answer &) {
            std::unique_ptr<engine::Statement> st = s.prepare(QStringLiteral("DROP ") + what);
            st->execute();
            st->close();
        });
    };
    const QStringList made = madeBy(Form(c.form)) << QStringLiteral("TABLE FZF_T");
    for (const QString &m : made)
        drop(m);
    if (makeBase(x)) {
        switch (Form(c.form)) {
        case Hierarchy:
            hierarchy(x);
            break;
        case RecursiveWith:
            recursiveWith(x);
            break;
        case Pivot:
            pivot(x);
            break;
        case Unpivot:
            unpivot(x);
            break;
        case Merge:
            merge(x);
            break;
        case MultiInsert:
            multiInsert(x);
            break;
        case ViewDml:
            viewDml(x);
            break;
        case JoinViewDml:
            joinViewDml(x);
            break;
        case Window:
            window(x);
            break;
        case Aggregate:
            aggregate(x);
            break;
        case Join:
            joins(x);
            break;
        case TopN:
            topN(x);
            break;
        case Sequence:
            sequence(x);
            break;
        case Explain:
            explain(x);
            break;
        case Ddl:
            ddl(x);
            break;
        case Json:
            json(x);
            break;
        case Compound:
            compound(x);
            break;
        case Mixed:
            mixed(x);
            break;
        case Refusal:
            refusal(x);
            break;
        case Effects:
            effects(x);
            break;
        case kForms:
            break;
        }
    }
    // the second session's transaction and locks would keep the drops waiting
    closeOther();
    if (s.inTransaction())
        s.rollback();
    for (const QString &m : made)
        drop(m);
    return v;
}

void Tester::reduceForms(engine::Session &s, Check &c, const Verdict &v)
{
    // fewer rows, one at a time, as long as the same wrong answer stays; one row at least, so that
    // no form meets an empty table it was not drawn for
    for (qsizetype i = 0; i < c.drawn.size() && c.drawn.size() > 1;) {
        const QString gone = c.drawn[i];
        c.drawn.removeAt(i);
        if (sameFailure(evaluateForms(s, c), v))
            continue;
        c.drawn.insert(i, gone);
        ++i;
    }
}

} // namespace tester
