// The tester's relation of one question asked in forms the engine translates apart, which must give the same
// rows. A value or truth the engine gets wrong the same way wherever it meets it keeps every self-comparison
// true; two forms of one question run different translations, so such a fault shows as a disagreement.
//
// The forms are built from the check's parts at each run, so a reduction that changes a part changes every
// form alike and the forms stay equivalent.
#include "Common.h"
#include "Tester.h"

#include <functional>

namespace tester {

namespace {

// The drawn value is kept in Check::form and ties two switches together: makeEquivalent fills the
// check's parts for it, and evaluateEquivalent picks the function that reads them. What a part
// means, above all each position in c.fixed, is an agreement between one case there and one
// function here, so change both together. kForms must stay last, since it is the bound for drawing
// a form.
enum Form
{
    InQuery,       // IN (subquery), correlated EXISTS, COUNT(*) > 0, a join to its distinct values, the
                   // subquery named by WITH; NOT IN
    InList,        // IN (list), = ANY (list), a chain of OR; NOT IN, <> ALL, a chain of AND
    Between,       // BETWEEN, >= AND <=, the sides swapped, De Morgan; NOT BETWEEN
    Like,          // LIKE a literal (matched apart) and LIKE the same pattern computed; with ESCAPE
    Case,          // simple CASE, searched CASE; DECODE, a searched CASE that matches NULL with NULL
    Count,         // COUNT(x), COUNT(*) WHERE x IS NOT NULL, a SUM of CASE; COUNT(DISTINCT x), DISTINCT rows
    MinMax,        // MAX/MIN, the first row of an ORDER BY, ROW_NUMBER() = 1 within groups
    GroupDistinct, // GROUP BY keys, DISTINCT keys
    SetOp,         // UNION, INTERSECT, MINUS; DISTINCT of UNION ALL, EXISTS and IN, NOT EXISTS
    HavingAlone,   // HAVING without GROUP BY, WHERE over the one group's aggregates
    Grouping,      // ROLLUP, CUBE, GROUPING SETS; UNION ALL of each GROUP BY
    LagLead,       // LAG, LEAD in the reversed order, MAX over a one-row frame
    OuterJoin,     // (+), LEFT JOIN ... ON, RIGHT JOIN ... ON; rows and counts of the outer side
    kForms
};

using Ask = std::function<bool(const QString &sql, QStringList &rows)>;

// Types whose equal values show the same text (TIMESTAMP WITH TIME ZONE values of one instant in two zones
// are equal and show apart).
bool shownAsCompared(Ty ty)
{
    return ty == Ty::Num || ty == Ty::Str || ty == Ty::Date || ty == Ty::Ts;
}

// Oracle does not let a LOB be compared with = or used in DISTINCT and GROUP BY, so a column of
// such a type cannot be a key, a join column or a set operation's column.
bool comparableType(Ty ty)
{
    return ty != Ty::Clob && ty != Ty::Bool;
}

// The width of a CHAR(n) or NCHAR(n), 0 for the types compared without blank-padding.
int paddedWidth(const Column &c)
{
    // The prefix test keeps VARCHAR2(n) out: it holds the letters CHAR( nowhere at its start, so
    // its width is reported as 0.
    if (!c.sqlType.startsWith(QLatin1String("CHAR(")) && !c.sqlType.startsWith(QLatin1String("NCHAR(")))
        return 0;
    // For CHAR(5) the bracket is at 4 and the size is 7, so mid(5, 1) gives 5. The subtraction of
    // 2 drops the bracket itself and the closing one. A text between them that is not a plain
    // number becomes 0 through toInt.
    const qsizetype open = c.sqlType.indexOf(u'(');
    return c.sqlType.mid(open + 1, c.sqlType.size() - open - 2).toInt();
}

// The isColumn mark matters beyond display: collectAggregates looks at marked nodes alone, and
// tells an aggregate from a plain column by a bracket in the text.
NodePtr columnNode(const ColRef &c)
{
    NodePtr n = leaf(c.column.ty, c.sql());
    n->isColumn = true;
    return n;
}

// The result points into cols, so it is good only while that vector lives and is not changed. It
// is null when no column passes ok, which callers use to redraw the form or fall back.
const ColRef *pickRef(Rng &rng, const std::vector<ColRef> &cols, bool (*ok)(Ty))
{
    std::vector<const ColRef *> fit;
    for (const ColRef &c : cols)
        if (ok(c.column.ty))
            fit.push_back(&c);
    return fit.empty() ? nullptr : fit[std::size_t(rng.below(int(fit.size())))];
}

// Takes each fitting column with a 60 in 100 chance, up to four. If chance took none, one fitting
// column is drawn, so a source that has one shows at least one.
std::vector<NodePtr> columnsShown(Rng &rng, const std::vector<ColRef> &cols, bool (*ok)(Ty))
{
    std::vector<NodePtr> out;
    for (const ColRef &c : cols)
        if (ok(c.column.ty) && out.size() < 4 && rng.chance(60))
            out.push_back(columnNode(c));
    if (out.empty())
        if (const ColRef *c = pickRef(rng, cols, ok))
            out.push_back(columnNode(*c));
    // With no fitting column the list is still not empty, so the SELECT built from it stays valid
    // SQL.
    if (out.empty())
        out.push_back(leaf(Ty::Num, QStringLiteral("1")));
    return out;
}

bool anyType(Ty)
{
    return true;
}

// An expression of type ty: a column of that type mostly, so that stored values meet it.
NodePtr operand(Generator &g, Rng &rng, Ty ty, const std::vector<ColRef> &scope, const ColRef **column)
{
    *column = nullptr;
    // *column is set only when a plain column is returned. A null there tells the caller that the
    // operand is a computed expression, with no stored values to draw from.
    std::vector<const ColRef *> fit;
    for (const ColRef &c : scope)
        if (c.column.ty == ty)
            fit.push_back(&c);
    if (!fit.empty() && rng.chance(75)) {
        *column = fit[std::size_t(rng.below(int(fit.size())))];
        return columnNode(**column);
    }
    return g.expr(ty, scope, rng.between(0, 2));
}

// A value to compare with: one the column holds when there is a column, else any expression.
NodePtr against(Generator &g, Rng &rng, Ty ty, const std::vector<ColRef> &scope, const ColRef *column)
{
    // A literal taken from the same column makes equality, range edges and matches likely; two
    // unrelated random values would mostly just differ.
    if (column && rng.chance(70))
        return leaf(ty, g.storedLiteral(column->column));
    // Numbers and texts take a bare NULL. For the other types the NULL is cast, so that it carries
    // the type of the comparison it goes into.
    if (rng.chance(8))
        return leaf(ty, ty == Ty::Num || ty == Ty::Str ? QStringLiteral("NULL")
                                                       : QStringLiteral("CAST(NULL AS %1)").arg(tyName(ty)));
    return g.expr(ty, scope, rng.between(0, 1));
}

// An entry is repeated to raise its share: Str fills three of the eight places in the first list
// and two of the six in the second. With shownOnly the type is one whose equal values also show
// the same text, which the callers need when the engine may pick any of several equal values to
// show.
Ty pickType(Rng &rng, bool shownOnly)
{
    static const std::vector<Ty> all = {Ty::Num, Ty::Num,  Ty::Str, Ty::Str,
                                        Ty::Str, Ty::Date, Ty::Ts,  Ty::TsTz};
    static const std::vector<Ty> shown = {Ty::Num, Ty::Num, Ty::Str, Ty::Str, Ty::Date, Ty::Ts};
    return rng.pick(shownOnly ? shown : all);
}

// ---------------------------------------------------------------- judging

// A form shown as a column of one query: every row shows the same in all forms of one group. A form with
// a filter is asked again as WHERE filter, which must give the rows whose column shows `when`.
struct Shown
{
    // The select-list column as written, mostly a CASE around the condition, so that a truth value
    // can be read from a row.
    QString sql;
    // Forms are compared only within one group. A question that treats NULL in another way needs a
    // number of its own.
    int group = 0;
    QString name;
    // The bare condition to put after WHERE. Empty means the form is not asked again as a filter.
    QString filter;
    // A form shown through negatedTruth has 0 in its column where its own filter holds, so it must
    // give "0" here.
    QString when = QStringLiteral("1");
};

// Keeps three-valued logic visible: 1 for true, 0 for false and NULL for unknown, because neither
// f nor NOT (f) holds for an unknown. With f as 1 = NULL, both WHEN branches fail and the CASE
// without ELSE gives NULL.
QString truth(const QString &f)
{
    return QStringLiteral("CASE WHEN %1 THEN 1 WHEN NOT (%1) THEN 0 END").arg(f);
}

// Lets a negative form stand beside positive ones in one group. If x BETWEEN a AND b is true, NOT
// BETWEEN is false, the second branch is taken and shows 1, just as truth() does for BETWEEN.
// Unknown stays NULL in both.
QString negatedTruth(const QString &f)
{
    return QStringLiteral("CASE WHEN %1 THEN 0 WHEN NOT (%1) THEN 1 END").arg(f);
}

// Folds unknown into 0. EXISTS and a comparison of COUNT(*) with 0 are never unknown while IN can
// be, so they agree only on whether the condition holds.
QString holds(const QString &f)
{
    return QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(f);
}

// The forms ask one question: each answers what the other does, whichever the engine gets wrong.
const QString kSameQuestion =
    QStringLiteral("the two forms ask one question (an equivalence of the language), so each must give the "
                   "other's answer");

// When a caller has no separate text for the two sides, the detail stands in for each, so the
// verdict's answered and expected parts are filled either way.
void differs(Verdict &v, const QString &detail, const QString &answered = {}, const QString &expected = {})
{
    v.wrong(answered.isEmpty() ? detail : answered, expected.isEmpty() ? detail : expected, kSameQuestion,
            detail);
}

// Compares the lists as bags of rows: order is ignored, but a row given twice by one side and once
// by the other is a difference. On a difference the verdict is written here, so callers only have
// to stop.
bool sameLists(Verdict &v, const QStringList &a, const QStringList &b, const QString &an, const QString &bn)
{
    if (sorted(a) == sorted(b))
        return true;
    differs(v, describeDifference(a, b, an, bn), an + QStringLiteral(": ") + shownRows(sorted(a)),
            bn + QStringLiteral(": ") + shownRows(sorted(b)));
    return false;
}

// Rows whose count in column `at` is not 0, cut to their first `keep` values and that count.
QStringList counted(const QStringList &rows, int keep, int at)
{
    // With keep 1 and at 3, a row of A, 5, 5, 2 becomes A, 2, and a row of B, 0, 0, 0 is dropped.
    // Zero counts go because the other form filters the rows first and then has no group at all
    // for such a key.
    QStringList out;
    for (const QString &row : rows) {
        const QStringList f = row.split(kSep);
        if (f.value(at) != QLatin1String("0"))
            out << QStringList(f.mid(0, keep)).join(kSep) + kSep + f.value(at);
    }
    return out;
}

// Runs `SELECT sel, forms FROM src` and compares the forms within each row, then one form as a filter.
bool judgeShown(const Ask &ask, Verdict &v, const Source &src, const QString &sel,
                const std::vector<Shown> &forms, int filtered)
{
    // The forms are put after the select list in their own order, which is what lets a row be
    // split again below by counting from its end.
    QStringList shown;
    for (const Shown &f : forms)
        shown << f.sql;
    QStringList rows;
    // The extra filter is empty here: each row of the source is wanted, also those where the forms
    // are false or unknown.
    if (!ask(QStringLiteral("SELECT %1, %2 FROM %3").arg(sel, shown.join(QStringLiteral(", ")), src.from) +
                 where(src, {}),
             rows))
        return false;
    const int n = int(forms.size());
    QStringList expected;
    // The index was drawn when the check was made, while the number of forms can depend on the
    // check, so the remainder keeps it within the list.
    const Shown &filter = forms[std::size_t(filtered % n)];
    for (const QString &row : rows) {
        const QStringList f = row.split(kSep);
        // The select list can have any number of columns, so the forms are found from the end:
        // nine values with six forms put the first form at 3, and values 0 to 2 are the shown
        // columns.
        const int at = int(f.size()) - n;
        for (int i = 1; i < n; ++i)
            for (int j = 0; j < i; ++j)
                if (forms[std::size_t(j)].group == forms[std::size_t(i)].group) {
                    // j runs up from 0 and the inner loop ends after the first match, so each form
                    // is compared with the first member of its group. Equality carries over, so
                    // that covers every pair in the group.
                    if (f[at + i] != f[at + j]) {
                        differs(v,
                                QStringLiteral("%1 gives %2 where %3 gives %4, in the row [%5]")
                                    .arg(forms[std::size_t(i)].name, f[at + i], forms[std::size_t(j)].name,
                                         f[at + j], QStringList(f.mid(0, at)).join(u'|')),
                                forms[std::size_t(i)].name + QStringLiteral(": ") + f[at + i],
                                forms[std::size_t(j)].name + QStringLiteral(": ") + f[at + j]);
                        // One disagreement settles the verdict, so no further rows or queries are
                        // looked at.
                        return false;
                    }
                    break;
                }
        // Collects, from the unfiltered answer, the rows that the same condition has to keep as a
        // WHERE. Only the shown columns are kept, to match the query below.
        if (f[at + filtered % n] == filter.when)
            expected << QStringList(f.mid(0, at)).join(kSep);
    }
    // Some forms have nothing to ask as a filter; the comparison within the rows is then the whole
    // check.
    if (filter.filter.isEmpty())
        return true;
    QStringList got;
    // A condition in a select list and the same condition in WHERE can be evaluated in different
    // ways, and this second query is what brings such a difference out.
    if (!ask(QStringLiteral("SELECT %1 FROM %2").arg(sel, src.from) + where(src, filter.filter), got))
        return false;
    return sameLists(v, expected, got, QStringLiteral("rows where ") + filter.name + QStringLiteral(" holds"),
                     QStringLiteral("rows WHERE ") + filter.name);
}

// The check's select list, or a constant when a reduction took it all.
QString shownList(const Check &c)
{
    return c.select.empty() ? QStringLiteral("1") : selectList(c.select);
}

// An absent part is written as NULL, which keeps the SQL well formed when a check no longer holds
// that part.
QString r(const NodePtr &n)
{
    return n ? n->render() : QStringLiteral("NULL");
}

// ---------------------------------------------------------------- the forms

bool inQuery(const Ask &ask, Verdict &v, const Check &c)
{
    // The brackets round x keep an expression with operators whole in front of IN and =. The value
    // belongs to the outer source, and c.pred is the subquery's own condition.
    const QString x = QStringLiteral("(%1)").arg(r(c.value)), w = r(c.pred);
    // The alias e must be the one makeEquivalent gives keyColumn and the subquery's columns, or
    // the names in w and col would not resolve.
    const QString col = c.keyColumn.sql(), from = c.table + QStringLiteral(" e");
    const QString sub = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(col, from, w);
    const QString in = QStringLiteral("%1 IN (%2)").arg(x, sub);
    // The brackets round w stop an OR inside it from reaching past the AND that ties the row to x.
    const QString exists =
        QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE (%2) AND %3 = %4)").arg(from, w, col, x);
    const QString count =
        QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE (%2) AND %3 = %4) > 0").arg(from, w, col, x);
    const QString notIn = QStringLiteral("%1 NOT IN (%2)").arg(x, sub);
    // NOT IN holds only if no inner row compares as equal or unknown, so NULL on either side has
    // to count as a match. With x = 1 and inner values 2 and NULL, NOT IN is unknown and shows 0;
    // here the NULL row is found, so NOT EXISTS is false and shows 0 as well. Over an empty
    // subquery both hold, even for a NULL x.
    const QString nullAware = QStringLiteral("(%1 = %2 OR %1 IS NULL OR %2 IS NULL)").arg(col, x);
    const QString notExists =
        QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE (%2) AND %3)").arg(from, w, nullAware);
    const QString none =
        QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE (%2) AND %3) = 0").arg(from, w, nullAware);
    // Only a subquery that uses none of the outer columns can be moved into FROM or a leading
    // WITH, so this flag gates the later forms.
    const bool uncorrelated = c.fixed.value(0) == QLatin1String("1");
    // Group 0 asks whether IN holds and group 1 whether NOT IN holds, both with unknown shown as
    // 0. Group 2 compares IN and NOT IN with unknown kept apart, which the folded columns would
    // hide. The first six entries are the ones with a filter, in step with the index
    // makeEquivalent draws below 6.
    std::vector<Shown> forms = {
        {holds(in), 0, QStringLiteral("IN"), in},
        {holds(exists), 0, QStringLiteral("EXISTS"), exists},
        {holds(count), 0, QStringLiteral("COUNT(*) > 0"), count},
        {holds(notIn), 1, QStringLiteral("NOT IN"), notIn},
        {holds(notExists), 1, QStringLiteral("NOT EXISTS"), notExists},
        {holds(none), 1, QStringLiteral("COUNT(*) = 0"), none},
        {holds(QStringLiteral("NOT (%1)").arg(in)), 1, QStringLiteral("NOT (IN)"), {}},
        {truth(in), 2, QStringLiteral("IN's truth"), {}},
        {negatedTruth(notIn), 2, QStringLiteral("NOT IN's truth, negated"), {}},
    };
    if (uncorrelated) {
        // the subquery named by a WITH of its own
        const QString named = QStringLiteral("%1 IN (WITH FZ_Q AS (%2) SELECT * FROM FZ_Q)").arg(x, sub);
        forms.push_back({holds(named), 0, QStringLiteral("IN a WITH query"), named});
    }
    const QString sel = shownList(c);
    if (!judgeShown(ask, v, c.src, sel, forms, c.fixed.value(1).toInt()))
        return false;
    if (!uncorrelated)
        return true;
    // uncorrelated: a join to the subquery's distinct values, each matching a row at most once
    QStringList joined, filtered;
    Source semi = c.src;
    // K may be NULL, and so may x. j.K = x is then unknown and the row is dropped, as WHERE x IN
    // (...) drops it. DISTINCT is what keeps an outer row from coming back once per duplicate.
    semi.from += QStringLiteral(", (SELECT DISTINCT %1 K FROM %2 WHERE %3) j").arg(col, from, w);
    if (!ask(QStringLiteral("SELECT %1 FROM %2").arg(sel, semi.from) +
                 where(semi, QStringLiteral("j.K = ") + x),
             joined) ||
        !ask(QStringLiteral("SELECT %1 FROM %2").arg(sel, c.src.from) + where(c.src, in), filtered))
        return false;
    if (!sameLists(v, filtered, joined, QStringLiteral("WHERE IN"), QStringLiteral("a join to its values")))
        return false;
    // the same join, its distinct values named by the query's WITH
    QStringList factored;
    Source withJoin = c.src;
    withJoin.from += QStringLiteral(", FZ_J j");
    if (!ask(QStringLiteral("WITH FZ_J AS (SELECT DISTINCT %1 K FROM %2 WHERE %3) SELECT %4 FROM %5")
                     .arg(col, from, w, sel, withJoin.from) +
                 where(withJoin, QStringLiteral("j.K = ") + x),
             factored))
        return false;
    // The rows of WHERE IN from the earlier query serve as the reference again, so each join is
    // judged against the same answer.
    return sameLists(v, filtered, factored, QStringLiteral("WHERE IN"),
                     QStringLiteral("a join to the values a WITH names"));
}

bool inList(const Ask &ask, Verdict &v, const Check &c)
{
    const QString x = r(c.value);
    // The list comes from the key and aggArg parts, which hold no key or aggregate in this form.
    QStringList items = {r(c.key), r(c.aggArg)};
    // A NULL in the list turns a miss into unknown. With x = 3 and the list 1, 2, NULL, IN is
    // unknown, the OR chain is false OR false OR unknown, and the <> chain is true AND true AND
    // unknown: all six columns show NULL.
    if (c.fixed.value(0) == QLatin1String("1"))
        items << QStringLiteral("NULL");
    QStringList eq, ne;
    for (const QString &i : items) {
        eq << QStringLiteral("%1 = %2").arg(x, i);
        ne << QStringLiteral("%1 <> %2").arg(x, i);
    }
    const QString list = items.join(QStringLiteral(", "));
    const QString in = QStringLiteral("%1 IN (%2)").arg(x, list),
                  notIn = QStringLiteral("%1 NOT IN (%2)").arg(x, list);
    const QString any = QStringLiteral("%1 = ANY (%2)").arg(x, list),
                  all = QStringLiteral("%1 <> ALL (%2)").arg(x, list);
    const QString ors = u'(' + eq.join(QStringLiteral(" OR ")) + u')';
    const QString ands = u'(' + ne.join(QStringLiteral(" AND ")) + u')';
    // The negated forms show 1 where IN is true, so the rows their own filter keeps are those
    // showing 0. For x = 1 in (1, 2), NOT IN is false and its column shows 1, and WHERE x NOT IN
    // (1, 2) leaves the row out.
    const std::vector<Shown> forms = {
        {truth(in), 0, QStringLiteral("IN"), in},
        {truth(any), 0, QStringLiteral("= ANY"), any},
        {truth(ors), 0, QStringLiteral("OR of ="), ors},
        {negatedTruth(notIn), 0, QStringLiteral("NOT IN, negated"), notIn, QStringLiteral("0")},
        {negatedTruth(all), 0, QStringLiteral("<> ALL, negated"), all, QStringLiteral("0")},
        {negatedTruth(ands), 0, QStringLiteral("AND of <>, negated"), ands, QStringLiteral("0")},
    };
    return judgeShown(ask, v, c.src, shownList(c), forms, c.fixed.value(1).toInt());
}

// The bounds come from key and aggArg in no set order. A low bound above the high one is a fair
// question, whose answer is false for any x that is not NULL.
bool between(const Ask &ask, Verdict &v, const Check &c)
{
    const QString x = r(c.value), lo = r(c.key), hi = r(c.aggArg);
    const QString b = QStringLiteral("%1 BETWEEN %2 AND %3").arg(x, lo, hi);
    const QString both = QStringLiteral("(%1 >= %2 AND %1 <= %3)").arg(x, lo, hi);
    const QString swapped = QStringLiteral("(%2 <= %1 AND %3 >= %1)").arg(x, lo, hi);
    // De Morgan holds with NULL bounds too. For x = 3, a low bound of 5 and a NULL high bound,
    // BETWEEN is false AND unknown, so false; here 3 < 5 is true, so the OR is true and its
    // negation false.
    const QString outside = QStringLiteral("(%1 < %2 OR %1 > %3)").arg(x, lo, hi);
    const QString nb = QStringLiteral("%1 NOT BETWEEN %2 AND %3").arg(x, lo, hi);
    const std::vector<Shown> forms = {
        {truth(b), 0, QStringLiteral("BETWEEN"), b},
        {truth(both), 0, QStringLiteral(">= AND <="), both},
        {truth(swapped), 0, QStringLiteral("<= AND >= swapped"), swapped},
        {truth(QStringLiteral("NOT ") + outside), 0, QStringLiteral("NOT (< OR >)"), {}},
        {negatedTruth(nb), 0, QStringLiteral("NOT BETWEEN, negated"), nb, QStringLiteral("0")},
        {negatedTruth(outside), 0, QStringLiteral("< OR >, negated"), outside, QStringLiteral("0")},
    };
    return judgeShown(ask, v, c.src, shownList(c), forms, c.fixed.value(0).toInt());
}

bool like(const Ask &ask, Verdict &v, const Check &c)
{
    // fixed holds the pattern as a quoted SQL literal, the ESCAPE character's literal or nothing,
    // and the index of the form to use as a filter.
    const QString x = r(c.value), pattern = c.fixed.value(0);
    const QString escape =
        c.fixed.value(1).isEmpty() ? QString() : QStringLiteral(" ESCAPE ") + c.fixed.value(1);
    // The arguments are given to arg() in one call, which fills all places in a single pass.
    // Patterns are full of % signs, and chained calls could take one followed by a digit for a
    // place still to be filled.
    const QString literal = QStringLiteral("%1 LIKE %2%3").arg(x, pattern, escape);
    // Fetching the pattern through a scalar subquery keeps its value but means it is no longer a
    // literal beside LIKE.
    const QString queried = QStringLiteral("%1 LIKE (SELECT %2 FROM DUAL)%3").arg(x, pattern, escape);
    // In Oracle, joining NULL to a text leaves the text as it is, so the pattern has the same
    // characters but is the result of an expression.
    const QString joined = QStringLiteral("%1 LIKE (%2 || NULL)%3").arg(x, pattern, escape);
    const QString notLiteral = QStringLiteral("%1 NOT LIKE %2%3").arg(x, pattern, escape);
    const QString notJoined = QStringLiteral("%1 NOT LIKE (%2 || NULL)%3").arg(x, pattern, escape);
    const std::vector<Shown> forms = {
        {truth(literal), 0, QStringLiteral("LIKE a literal"), literal},
        {truth(queried), 0, QStringLiteral("LIKE a subquery's pattern"), queried},
        {truth(joined), 0, QStringLiteral("LIKE a computed pattern"), joined},
        {negatedTruth(notLiteral), 0, QStringLiteral("NOT LIKE a literal, negated"), notLiteral,
         QStringLiteral("0")},
        {negatedTruth(notJoined), 0, QStringLiteral("NOT LIKE a computed pattern, negated"), notJoined,
         QStringLiteral("0")},
    };
    return judgeShown(ask, v, c.src, shownList(c), forms, c.fixed.value(2).toInt());
}

bool caseForms(const Ask &ask, Verdict &v, const Check &c)
{
    const QString x = r(c.value);
    const QStringList w = {r(c.key), r(c.aggArg)};
    // The three results, the last for ELSE. An empty r3 leaves ELSE out, and a row without a match
    // then gives NULL in the CASE forms and in DECODE alike.
    const QString r1 = c.fixed.value(0), r2 = c.fixed.value(1), r3 = c.fixed.value(2);
    const QString tail = (r3.isEmpty() ? QString() : QStringLiteral(" ELSE ") + r3) + QStringLiteral(" END");
    // DECODE compares text without blank-padding, and a NULL with a NULL as a match
    const bool text = c.value && c.value->ty == Ty::Str;
    auto decodeMatch = [&](const QString &s) {
        // The casts take blank-padding out of the comparison. A CHAR(3) holding a equals the
        // literal 'a' under padded rules, but as VARCHAR2 it is a with two blanks and does not.
        const QString eq =
            text ? QStringLiteral("CAST(%1 AS VARCHAR2(4000)) = CAST(%2 AS VARCHAR2(4000))").arg(x, s)
                 : QStringLiteral("%1 = %2").arg(x, s);
        return QStringLiteral("(%1 OR (%2 IS NULL AND %3 IS NULL))").arg(eq, x, s);
    };
    const QString simple =
        QStringLiteral("CASE %1 WHEN %2 THEN %3 WHEN %4 THEN %5").arg(x, w[0], r1, w[1], r2) + tail;
    const QString searched =
        QStringLiteral("CASE WHEN %1 = %2 THEN %3 WHEN %1 = %4 THEN %5").arg(x, w[0], r1, w[1], r2) + tail;
    const QString decode =
        QStringLiteral("DECODE(%1, %2, %3, %4, %5%6)")
            .arg(x, w[0], r1, w[1], r2, r3.isEmpty() ? QString() : QStringLiteral(", ") + r3);
    const QString matched = QStringLiteral("CASE WHEN %1 THEN %2 WHEN %3 THEN %4")
                                .arg(decodeMatch(w[0]), r1, decodeMatch(w[1]), r2) +
                            tail;
    // The two groups must stay apart because they treat NULL differently. With x and the first
    // choice both NULL, CASE finds NULL = NULL unknown and goes on, while DECODE takes the first
    // result.
    const std::vector<Shown> forms = {
        {simple, 0, QStringLiteral("simple CASE"), {}},
        {searched, 0, QStringLiteral("searched CASE"), {}},
        {decode, 1, QStringLiteral("DECODE"), {}},
        {matched, 1, QStringLiteral("CASE matching NULLs"), {}},
    };
    // None of these forms has a filter, as they yield values and not conditions, so the index 0
    // only ends judgeShown after the comparison within rows.
    return judgeShown(ask, v, c.src, shownList(c), forms, 0);
}

bool count(const Ask &ask, Verdict &v, const Check &c)
{
    const Source &src = c.src;
    const QString x = QStringLiteral("(%1)").arg(r(c.aggArg)), p = QStringLiteral("(%1)").arg(r(c.pred));
    // Without a key a constant takes its place, so the count stays at position 1 of a row whether
    // the query is grouped or not.
    const QString key = c.key ? r(c.key) : QStringLiteral("0");
    const QString group = c.key ? QStringLiteral(" GROUP BY ") + key : QString();
    // DISTINCT over a CLOB is not allowed, so for such an argument the last form and its column
    // are left out.
    const bool distinct = c.aggArg && comparableType(c.aggArg->ty);
    QStringList all, nonNull, kept;
    // NVL is needed for the query without GROUP BY: over no rows it still gives one row, where
    // COUNT is 0 but SUM is NULL.
    if (!ask(QStringLiteral(
                 "SELECT %1, COUNT(%2), NVL(SUM(CASE WHEN %2 IS NULL THEN 0 ELSE 1 END), 0)%3 FROM %4")
                     .arg(key, x, distinct ? QStringLiteral(", COUNT(DISTINCT %1)").arg(x) : QString(),
                          src.from) +
                 where(src, p) + group,
             all))
        return false;
    // Values of a row in order: the key, COUNT(x), the SUM of CASE and, if asked, COUNT(DISTINCT
    // x).
    for (const QString &row : all) {
        const QStringList f = row.split(kSep);
        if (f.value(1) != f.value(2)) {
            differs(v,
                    QStringLiteral("COUNT(x) gives %1 where a SUM of CASE gives %2, in the group [%3]")
                        .arg(f.value(1), f.value(2), f.value(0)),
                    QStringLiteral("COUNT(x): ") + f.value(1),
                    QStringLiteral("a SUM of CASE: ") + f.value(2));
            return false;
        }
    }
    // The filter removes the NULLs before grouping, so a key with nothing but NULLs has no group
    // here yet has a zero count in the first query. counted() drops the zeros on both sides to
    // level that.
    if (!ask(QStringLiteral("SELECT %1, COUNT(*) FROM %2").arg(key, src.from) +
                 where(src, QStringLiteral("%1 AND %2 IS NOT NULL").arg(p, x)) + group,
             nonNull) ||
        !sameLists(v, counted(all, 1, 1), counted(nonNull, 1, 1), QStringLiteral("COUNT(x)"),
                   QStringLiteral("COUNT(*) WHERE x IS NOT NULL")))
        return false;
    if (!distinct)
        return true;
    // The inner query leaves one row for each pair of key and value, so counting rows by key
    // counts the distinct values. NULLs are filtered out because COUNT(DISTINCT x) skips them,
    // while DISTINCT would keep one.
    if (!ask(QStringLiteral("SELECT K, COUNT(*) FROM (SELECT DISTINCT %1 K, %2 V FROM %3")
                     .arg(key, x, src.from) +
                 where(src, QStringLiteral("%1 AND %2 IS NOT NULL").arg(p, x)) +
                 QStringLiteral(") GROUP BY K"),
             kept))
        return false;
    return sameLists(v, counted(all, 1, 3), counted(kept, 1, 1), QStringLiteral("COUNT(DISTINCT x)"),
                     QStringLiteral("the distinct rows counted"));
}

bool minMax(const Ask &ask, Verdict &v, const Check &c)
{
    const Source &src = c.src;
    const QString x = r(c.aggArg), p = QStringLiteral("(%1)").arg(r(c.pred));
    // The aggregate's answer has to sort first: descending for MAX, ascending for MIN.
    const QString way = c.agg == QLatin1String("MAX") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    QStringList a, b;
    if (!c.key) {
        // The ordering sits in an inner query because ROWNUM is given out before a same-level
        // ORDER BY. NULLs are filtered because Oracle sorts them first when descending. The outer
        // SELECT from DUAL turns no rows into one row with NULL, which is also what MAX gives over
        // nothing.
        if (!ask(QStringLiteral("SELECT %1(%2) FROM %3").arg(c.agg, x, src.from) + where(src, p), a) ||
            !ask(QStringLiteral("SELECT (SELECT V FROM (SELECT %1 V FROM %2").arg(x, src.from) +
                     where(src, QStringLiteral("%1 AND (%2) IS NOT NULL").arg(p, x)) +
                     QStringLiteral(" ORDER BY V %1) WHERE ROWNUM = 1) FROM DUAL").arg(way),
                 b))
            return false;
        return sameLists(v, a, b, c.agg, QStringLiteral("the first row of ORDER BY ") + way);
    }
    const QString key = r(c.key);
    // NULLs are sorted last here and not filtered out: a group of only NULLs must still give a row
    // with NULL, as MAX does for it. Each group has at least one row, so RN = 1 exists once for
    // each.
    if (!ask(QStringLiteral("SELECT %1, %2(%3) FROM %4").arg(key, c.agg, x, src.from) + where(src, p) +
                 QStringLiteral(" GROUP BY ") + key,
             a) ||
        !ask(QStringLiteral(
                 "SELECT K, V FROM (SELECT %1 K, %2 V, ROW_NUMBER() OVER (PARTITION BY %1 ORDER BY %2 %3 "
                 "NULLS LAST) RN FROM %4")
                     .arg(key, x, way, src.from) +
                 where(src, p) + QStringLiteral(") WHERE RN = 1"),
             b))
        return false;
    return sameLists(v, a, b, c.agg + QStringLiteral(" by group"),
                     QStringLiteral("ROW_NUMBER() = 1 by group"));
}

bool groupDistinct(const Ask &ask, Verdict &v, const Check &c)
{
    // aggArg serves as an optional second key. GROUP BY and DISTINCT both take NULLs as one value,
    // so no special treatment of them is needed.
    const QString keys = c.aggArg ? r(c.key) + QStringLiteral(", ") + r(c.aggArg) : r(c.key);
    const QString p = r(c.pred);
    QStringList a, b;
    if (!ask(QStringLiteral("SELECT %1 FROM %2").arg(keys, c.src.from) + where(c.src, p) +
                 QStringLiteral(" GROUP BY ") + keys,
             a) ||
        !ask(QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(keys, c.src.from) + where(c.src, p), b))
        return false;
    return sameLists(v, a, b, QStringLiteral("GROUP BY"), QStringLiteral("DISTINCT"));
}

bool setOp(const Ask &ask, Verdict &v, const Check &c)
{
    // fixed: T, U, operator, then per column the names in T and U and "Z" for a time zone's: its
    // instants compare equal in two zones, so either may stand for them and both are shown in UTC
    const QString t = c.fixed.value(0), u = c.fixed.value(1), op = c.fixed.value(2);
    QStringList left, right, match, outer, inner;
    bool zones = false;
    // Each column takes three places, and the name is numbered from its position: i = 3 gives K1
    // and i = 6 gives K2.
    for (qsizetype i = 3; i + 2 < c.fixed.size(); i += 3) {
        const QString an = c.fixed[i], bn = c.fixed[i + 1], k = QStringLiteral("K%1").arg(i / 3);
        const bool zone = c.fixed[i + 2] == QLatin1String("Z");
        zones = zones || zone;
        // Only the left side names its columns: a set operation takes its result names from the
        // first query, and the outer SELECT relies on K1, K2.
        left << QStringLiteral("a.%1 %2").arg(an, k);
        right << QStringLiteral("b.") + bn;
        // Set operations treat two NULLs as the same value while = does not, so the pair of NULLs
        // has to be accepted explicitly.
        match << QStringLiteral("(b.%2 = a.%1 OR (b.%2 IS NULL AND a.%1 IS NULL))").arg(an, bn);
        outer << (zone ? QStringLiteral("SYS_EXTRACT_UTC(%1)").arg(k) : k);
        inner << (zone ? QStringLiteral("SYS_EXTRACT_UTC(a.%1)").arg(an) : QStringLiteral("a.") + an);
    }
    const QString w1 = r(c.pred), w2 = r(c.value);
    const QString l =
        QStringLiteral("SELECT %1 FROM %2 a WHERE %3").arg(left.join(QStringLiteral(", ")), t, w1);
    const QString rt =
        QStringLiteral("SELECT %1 FROM %2 b WHERE %3").arg(right.join(QStringLiteral(", ")), u, w2);
    const QString shown = outer.join(QStringLiteral(", "));
    QStringList a, b;
    const QString setQuery = QStringLiteral("%1 %2 %3").arg(l, op, rt);
    // The conversion to UTC has to go round the finished set operation. Inside the branches it
    // would change the type being compared, and with it the question.
    if (!ask(zones ? QStringLiteral("SELECT %1 FROM (%2)").arg(shown, setQuery) : setQuery, a))
        return false;
    // INTERSECT and MINUS give each row once, so their rewriting needs DISTINCT over T's rows even
    // though EXISTS itself adds no duplicates.
    const QString head = QStringLiteral("SELECT DISTINCT %1 FROM %2 a WHERE (%3) AND ")
                             .arg(inner.join(QStringLiteral(", ")), t, w1);
    const QString found = QStringLiteral("EXISTS (SELECT 1 FROM %1 b WHERE (%2) AND %3)")
                              .arg(u, w2, match.join(QStringLiteral(" AND ")));
    // UNION becomes DISTINCT over UNION ALL, and MINUS and INTERSECT become NOT EXISTS and EXISTS.
    // INTERSECT of a single column is written with IN instead, to use another translation; IN
    // never matches NULL, so a second branch asks whether both sides have one.
    QString other;
    if (op == QLatin1String("UNION"))
        other = QStringLiteral("SELECT DISTINCT %1 FROM (%2 UNION ALL %3)").arg(shown, l, rt);
    else if (op == QLatin1String("MINUS"))
        other = head + QStringLiteral("NOT ") + found;
    else if (match.size() == 1)
        other = head +
                QStringLiteral("(a.%1 IN (SELECT %2 FROM %3 b WHERE %4) OR (a.%1 IS NULL AND EXISTS (SELECT "
                               "1 FROM %3 b WHERE (%4) AND %2 IS NULL)))")
                    .arg(c.fixed[3], right.front(), u, w2);
    else
        other = head + found;
    if (!ask(other, b))
        return false;
    return sameLists(v, a, b, op, QStringLiteral("its rewriting"));
}

// The aggregates of a HAVING condition named G1, G2, ... for a WHERE over the one group.
void collectAggregates(const NodePtr &n, QStringList &seen)
{
    if (!n)
        return;
    // An aggregate is known by its shape: a node marked as a column whose text has a bracket. Each
    // text is listed once, in order of first appearance, and that order decides its number.
    if (n->isColumn && n->text.contains(u'(') && !seen.contains(n->text))
        seen << n->text;
    for (const NodePtr &k : n->kids)
        collectAggregates(k, seen);
}

// Writes into the nodes it is given, so it must be handed a copy. It has to use the list
// collectAggregates made for the same condition, or the numbers would not fit the names in the
// inner query.
void renameAggregates(const NodePtr &n, const QStringList &seen)
{
    if (n->isColumn && seen.contains(n->text))
        n->text = QStringLiteral("G%1").arg(seen.indexOf(n->text) + 1);
    for (const NodePtr &k : n->kids)
        renameAggregates(k, seen);
}

bool havingAlone(const Ask &ask, Verdict &v, const Check &c)
{
    const Source &src = c.src;
    // In this form c.value is the filter on rows, and c.pred is the condition over the aggregates.
    const QString p = r(c.value);
    QStringList aggs;
    collectAggregates(c.pred, aggs);
    // c.pred is still rendered with its real aggregates for the HAVING query, so the renaming goes
    // into a clone.
    const NodePtr renamed = clone(c.pred);
    renameAggregates(renamed, aggs);
    QString named;
    // For MAX(a.X) and COUNT(a.Y) the text becomes ", MAX(a.X) G1, COUNT(a.Y) G2". The leading
    // comma lets it follow CNT directly, also when the list is empty.
    for (qsizetype i = 0; i < aggs.size(); ++i)
        named += QStringLiteral(", %1 G%2").arg(aggs[i]).arg(i + 1);
    QStringList a, b;
    // Without GROUP BY all rows form one group, even when there are none, so each query gives a
    // single count or no row at all, depending on the condition.
    if (!ask(QStringLiteral("SELECT COUNT(*) FROM %1").arg(src.from) + where(src, p) +
                 QStringLiteral(" HAVING ") + r(c.pred),
             a) ||
        !ask(QStringLiteral("SELECT CNT FROM (SELECT COUNT(*) CNT%1 FROM %2").arg(named, src.from) +
                 where(src, p) + QStringLiteral(") WHERE ") + renamed->render(),
             b))
        return false;
    return sameLists(v, a, b, QStringLiteral("HAVING without GROUP BY"),
                     QStringLiteral("WHERE over the aggregates"));
}

bool grouping(const Ask &ask, Verdict &v, const Check &c)
{
    const Source &src = c.src;
    const QString k1 = r(c.key), k2 = r(c.aggArg), y = r(c.value), p = r(c.pred);
    // fixed: the GROUP BY clause's text, then the sets it makes as masks (1: the first key, 2: the second)
    // one key twice, or two NULLs, is one key to GROUPING: not two sets apart
    auto bare = [](const QString &k) {
        return k == QLatin1String("NULL") || k.startsWith(QLatin1String("CAST(NULL "));
    };
    // Such keys are passed over with the verdict untouched and no query run.
    if (k1 == k2 || bare(k1) || bare(k2))
        return true;
    const QString aggs = QStringLiteral("COUNT(*), MAX(%1)").arg(y);
    QStringList a, b;
    // The clause is kept with %K1 and %K2 as places for the keys and filled in at each run, so a
    // change to a key reaches the clause and the UNION ALL branches alike. The replacement works
    // on a copy, as the check is const.
    if (!ask(
            QStringLiteral("SELECT %1, %2, GROUPING(%1), GROUPING(%2), %3 FROM %4")
                    .arg(k1, k2, aggs, src.from) +
                where(src, p) + QStringLiteral(" GROUP BY ") +
                QString(c.fixed.value(0)).replace(QLatin1String("%K1"), k1).replace(QLatin1String("%K2"), k2),
            a))
        return false;
    QStringList branches;
    // One branch for each grouping set. ROLLUP has the masks 3, 1 and 0: GROUP BY both keys, GROUP
    // BY the first, and the grand total without GROUP BY.
    for (qsizetype i = 1; i < c.fixed.size(); ++i) {
        const int mask = c.fixed[i].toInt();
        QStringList keys;
        if (mask & 1)
            keys << k1;
        if (mask & 2)
            keys << k2;
        // a NULL of the key's type: the branches' types must agree whichever comes first
        auto key = [&](int bit, const QString &k) {
            // The CASE never yields a value, so MAX gives NULL of the key's type. It has to be an
            // aggregate because the bare key is not in this branch's GROUP BY.
            return mask & bit ? k : QStringLiteral("MAX(CASE WHEN 1 = 0 THEN %1 END)").arg(k);
        };
        // GROUPING(k) is 0 where k is grouped on and 1 where it is totalled away, which here
        // follows from the mask and is written as a constant.
        branches << QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                            .arg(key(1, k1), key(2, k2), mask & 1 ? QStringLiteral("0") : QStringLiteral("1"),
                                 mask & 2 ? QStringLiteral("0") : QStringLiteral("1"), aggs, src.from) +
                        where(src, p) +
                        (keys.isEmpty() ? QString()
                                        : QStringLiteral(" GROUP BY ") + keys.join(QStringLiteral(", ")));
    }
    if (!ask(branches.join(QStringLiteral(" UNION ALL ")), b))
        return false;
    // a grand total over no rows is a row or none, as the engine chooses: compared without it
    auto groups = [](const QStringList &rows) {
        // Position 4 is COUNT(*), after the two keys and the two GROUPING values. A group made
        // from rows counts at least 1, so only the grand total over no rows shows 0.
        QStringList out;
        for (const QString &row : rows)
            if (row.split(kSep).value(4) != QLatin1String("0"))
                out << row;
        return out;
    };
    return sameLists(v, groups(a), groups(b), c.fixed.value(0), QStringLiteral("UNION ALL of its groupings"));
}

bool lagLead(const Ask &ask, Verdict &v, const Check &c)
{
    // fixed: LAG or LEAD, the offset, the value column, the partition column or "", the order columns
    const bool lag = c.fixed.value(0) == QLatin1String("LAG");
    const QString n = c.fixed.value(1), x = QStringLiteral("a.") + c.fixed.value(2);
    // Ends in a blank because ORDER BY is joined straight on to it.
    const QString part =
        c.fixed.value(3).isEmpty() ? QString() : QStringLiteral("PARTITION BY a.%1 ").arg(c.fixed.value(3));
    // Every listed column is both shown and sorted on. Rows that tie are therefore the same in all
    // shown columns, and since the value and partition columns are drawn from that list, it does
    // not matter which tied row comes first.
    QStringList cols, up, down;
    for (qsizetype i = 4; i < c.fixed.size(); ++i) {
        cols << QStringLiteral("a.") + c.fixed[i];
        up << QStringLiteral("a.") + c.fixed[i];
        // DESC has to go on each column for the order to be a full reversal. It moves NULLs from
        // last to first as well, so no NULLS clause is needed.
        down << QStringLiteral("a.%1 DESC").arg(c.fixed[i]);
    }
    const QString sel = cols.join(QStringLiteral(", ")),
                  tail = QStringLiteral(" FROM %1").arg(c.src.from) + where(c.src, r(c.pred));
    const QString fn = lag ? QStringLiteral("LAG") : QStringLiteral("LEAD");
    const QString reversed = lag ? QStringLiteral("LEAD") : QStringLiteral("LAG");
    const QString order = part + QStringLiteral("ORDER BY ") + up.join(QStringLiteral(", "));
    QStringList a, b, f;
    if (!ask(QStringLiteral("SELECT %1, %2(%3, %4) OVER (%5)").arg(sel, fn, x, n, order) + tail, a) ||
        !ask(QStringLiteral("SELECT %1, %2(%3, %4) OVER (%5ORDER BY %6)")
                     .arg(sel, reversed, x, n, part, down.join(QStringLiteral(", "))) +
                 tail,
             b) ||
        !sameLists(v, a, b, fn, reversed + QStringLiteral(" in the reversed order")))
        return false;
    // A frame from n PRECEDING to n PRECEDING is the one row that LAG(x, n) reads, and FOLLOWING
    // serves LEAD. Near the edge of a partition the frame is empty and MAX gives NULL, the same as
    // LAG or LEAD without a default.
    if (!ask(QStringLiteral("SELECT %1, MAX(%2) OVER (%3 ROWS BETWEEN %4 %5 AND %4 %5)")
                     .arg(sel, x, order, n, lag ? QStringLiteral("PRECEDING") : QStringLiteral("FOLLOWING")) +
                 tail,
             f))
        return false;
    return sameLists(v, a, f, fn, QStringLiteral("MAX over a frame of one row"));
}

bool outerJoin(const Ask &ask, Verdict &v, const Check &c)
{
    // fixed: T, U, then per condition the column of b, the operator, the other side and whether (+) goes
    // first
    const QString t = c.fixed.value(0), u = c.fixed.value(1);
    QStringList plus, ansi;
    // Four entries make one condition. The bound i + 3 keeps an incomplete group at the end from
    // being read.
    for (qsizetype i = 2; i + 3 < c.fixed.size(); i += 4) {
        const QString b = QStringLiteral("b.") + c.fixed[i], op = c.fixed[i + 1], other = c.fixed[i + 2];
        // Putting the other side first turns the operator round: b.X >= 5 becomes 5 <= b.X(+). The
        // table must cover each operator makeEquivalent draws, since value() gives an empty text
        // for one it lacks.
        static const QHash<QString, QString> mirror = {{QStringLiteral("="), QStringLiteral("=")},
                                                       {QStringLiteral("<"), QStringLiteral(">")},
                                                       {QStringLiteral(">="), QStringLiteral("<=")},
                                                       {QStringLiteral("<>"), QStringLiteral("<>")}};
        // Each join condition carries (+) on b's column. One without it would be an ordinary
        // filter and drop the rows of a that have no partner, while in ON it would not.
        plus << (c.fixed[i + 3] == QLatin1String("1")
                     ? QStringLiteral("%1 %2 %3(+)").arg(other, mirror.value(op), b)
                     : QStringLiteral("%1(+) %2 %3").arg(b, op, other));
        ansi << QStringLiteral("%1 %2 %3").arg(b, op, other);
    }
    QString sel = shownList(c), group;
    // With a key the rows are counted by group. An outer row without a partner adds 1 to COUNT(*)
    // but nothing to COUNT of b's column, so the two counts show whether the row was kept and
    // filled with NULLs.
    if (c.key) {
        sel = QStringLiteral("%1, COUNT(%2), COUNT(*)").arg(r(c.key), r(c.aggArg));
        group = QStringLiteral(" GROUP BY ") + r(c.key);
    }
    // Applied after the join in all three forms. Its columns have no (+), so in the old syntax it
    // filters joined rows just as the WHERE after LEFT JOIN does.
    const QString p = c.pred ? r(c.pred) : QString();
    const QString on = ansi.join(QStringLiteral(" AND "));
    const QString filter = p.isEmpty() ? QString() : QStringLiteral(" WHERE ") + p;
    QStringList a, b, d;
    if (!ask(QStringLiteral("SELECT %1 FROM %2 a, %3 b WHERE %4")
                     .arg(sel, t, u, plus.join(QStringLiteral(" AND "))) +
                 (p.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(p)) + group,
             a) ||
        !ask(QStringLiteral("SELECT %1 FROM %2 a LEFT JOIN %3 b ON %4").arg(sel, t, u, on) + filter + group,
             b) ||
        !sameLists(v, a, b, QStringLiteral("(+)"), QStringLiteral("LEFT JOIN")))
        return false;
    // The tables change places along with the keyword, so a stays the side whose rows are all
    // kept. The (+) answer already equals the LEFT JOIN's by now, so one comparison is enough.
    if (!ask(QStringLiteral("SELECT %1 FROM %3 b RIGHT JOIN %2 a ON %4").arg(sel, t, u, on) + filter + group,
             d))
        return false;
    return sameLists(v, b, d, QStringLiteral("LEFT JOIN"), QStringLiteral("RIGHT JOIN"));
}

} // namespace

// Draws a form and fills the check's parts for it, starting over with a new draw whenever the
// schema or the chosen parts do not suit it: a continue inside the switch goes to the outer loop,
// a return ends with a finished check. The two tables and the depth are drawn once, before the
// loop; the tables may be the same one, and the schema must have at least one.
void Tester::makeEquivalent(Generator &g, const Schema &schema, Check &c)
{
    Rng &rng = m_rng;
    const int depth = rng.between(0, 2);
    const Table &tt = schema.tables[std::size_t(rng.below(int(schema.tables.size())))];
    const Table &uu = schema.tables[std::size_t(rng.below(int(schema.tables.size())))];
    for (;;) {
        // Clears what an abandoned attempt left. Several evaluators take an absent key, aggArg or
        // pred as a variant of the form, so a leftover would change the question.
        c = Check();
        c.oracle = Oracle::Equivalent;
        c.form = rng.below(kForms);
        switch (Form(c.form)) {
        case InQuery: {
            std::vector<const Column *> keys;
            for (const Column &col : uu.columns)
                if (comparableType(col.ty))
                    keys.push_back(&col);
            if (keys.empty())
                continue;
            const Column &k = *keys[std::size_t(rng.below(int(keys.size())))];
            c.src = g.source(schema);
            c.table = uu.name;
            c.keyColumn = {QStringLiteral("e"), k};
            const bool uncorrelated = rng.chance(50);
            // The subquery's condition may use the outer columns only in the correlated case.
            // Starting from an empty scope is what makes the flag in fixed true.
            std::vector<ColRef> inner = uncorrelated ? std::vector<ColRef>() : c.src.cols;
            for (const Column &col : uu.columns)
                inner.push_back({QStringLiteral("e"), col});
            // a value the subquery's column holds, or CHAR against CHAR, which compares blank-padded
            // whatever the two widths
            std::vector<const ColRef *> padded;
            for (const ColRef &col : c.src.cols)
                if (paddedWidth(k) > 0 && paddedWidth(col.column) > 0)
                    padded.push_back(&col);
            const ColRef *held = nullptr;
            if (rng.chance(35))
                c.value = leaf(k.ty, g.storedLiteral(k));
            else if (!padded.empty() && rng.chance(50))
                c.value = columnNode(*padded[std::size_t(rng.below(int(padded.size())))]);
            else
                c.value = operand(g, rng, k.ty, c.src.cols, &held);
            c.pred = g.predicate(inner, depth);
            c.select = columnsShown(rng, c.src.cols, anyType);
            // Read back by inQuery: whether the subquery stands alone, and which of the first six
            // forms is asked again as a filter.
            c.fixed = {uncorrelated ? QStringLiteral("1") : QStringLiteral("0"),
                       QString::number(rng.below(6))};
            return;
        }
        case InList:
        case Between: {
            c.src = g.source(schema);
            const Ty ty = pickType(rng, false);
            const ColRef *held = nullptr;
            c.value = operand(g, rng, ty, c.src.cols, &held);
            // held is the column that operand chose, if any, so both comparison values can be
            // taken from what that column stores.
            c.key = against(g, rng, ty, c.src.cols, held);
            c.aggArg = against(g, rng, ty, c.src.cols, held);
            // text beside a number converts to a number, each comparison apart
            if (c.form == Between && ty == Ty::Num && rng.chance(20))
                c.key = leaf(Ty::Str,
                             rng.pick(std::vector<QString>{QStringLiteral("'-1'"), QStringLiteral("' 2 '"),
                                                           QStringLiteral("'1e1'")}));
            c.select = columnsShown(rng, c.src.cols, anyType);
            // The layouts differ: inList reads the NULL flag first and the filter index second,
            // while between has the index alone at position 0.
            if (c.form == InList)
                c.fixed = {rng.chance(25) ? QStringLiteral("1") : QStringLiteral("0"),
                           QString::number(rng.below(6))};
            else
                c.fixed = {QString::number(rng.below(6))};
            return;
        }
        case Like: {
            c.src = g.source(schema);
            const ColRef *held = nullptr;
            c.value = operand(g, rng, Ty::Str, c.src.cols, &held);
            // Each pair is a pattern and its ESCAPE literal, empty for none. The doubled
            // backslashes are C++ only: the SQL text 'x\%y' with ESCAPE '\' matches just the text
            // x%y.
            static const std::vector<std::pair<QString, QString>> patterns = {
                {QStringLiteral("'a%'"), {}},
                {QStringLiteral("'%b'"), {}},
                {QStringLiteral("'_'"), {}},
                {QStringLiteral("'%_%'"), {}},
                {QStringLiteral("'A%'"), {}},
                {QStringLiteral("'% '"), {}},
                {QStringLiteral("'%日%'"), {}},
                {QStringLiteral("'x\\%y'"), QStringLiteral("'\\'")},
                {QStringLiteral("'%\\_%'"), QStringLiteral("'\\'")},
                {QStringLiteral("'%\\%'"), QStringLiteral("'\\'")},
                {QStringLiteral("'%\\\\%'"), QStringLiteral("'\\'")},
                {QStringLiteral("'a!_%'"), QStringLiteral("'!'")},
                {QStringLiteral("'%!!_'"), QStringLiteral("'!'")},
                {QStringLiteral("'50!%'"), QStringLiteral("'!'")},
                {QStringLiteral("'_!%%'"), QStringLiteral("'!'")},
                {QStringLiteral("'[a]%'"), {}},
                {QStringLiteral("'*%'"), {}},
            };
            std::pair<QString, QString> pick = rng.pick(patterns);
            if (held && rng.chance(40)) {
                // a value the column holds, with one character made a wildcard
                QString value = g.storedLiteral(held->column);
                // The literal includes its quotes, so more than two characters means there is
                // something between them. One that does not begin with a quote is left alone, and
                // the listed pattern stays.
                if (value.size() > 2 && value.startsWith(u'\'')) {
                    // Positions 1 to size - 2 lie between the quotes: for 'abc', of size 5, that
                    // is 1 to 3.
                    const int at = rng.between(1, int(value.size()) - 2);
                    // A quote inside the literal is one half of a doubled pair, and replacing it
                    // would end the literal early.
                    if (value.at(at) != u'\'')
                        value[at] = rng.chance(50) ? u'_' : u'%';
                    pick = {value, {}};
                }
            }
            // Five is the number of forms in like(), each of which has a filter.
            c.fixed = {pick.first, pick.second, QString::number(rng.below(5))};
            c.select = columnsShown(rng, c.src.cols, anyType);
            return;
        }
        case Case: {
            c.src = g.source(schema);
            const Ty ty = pickType(rng, true);
            const ColRef *held = nullptr;
            c.value = operand(g, rng, ty, c.src.cols, &held);
            c.key = against(g, rng, ty, c.src.cols, held);
            c.aggArg = against(g, rng, ty, c.src.cols, held);
            static const std::vector<Ty> results = {Ty::Num, Ty::Str, Ty::Date};
            const Ty rt = rng.pick(results);
            auto result = [&](bool first) {
                // a NULL first result makes DECODE's VARCHAR2, which shows numbers in their own way
                if (rng.chance(15) && !(first && rt == Ty::Num))
                    return QStringLiteral("NULL");
                return rt == Ty::Str && first && rng.chance(30) ? g.literal(Ty::Str) : g.literal(rt);
            };
            const QString r1 = result(true), r2 = result(false);
            // An empty third result means no ELSE, in one check out of five.
            c.fixed = {r1, r2, rng.chance(80) ? result(false) : QString()};
            // a DECODE whose first result is NULL gives VARCHAR2: the CASE forms converted alike
            if (r1 == QLatin1String("NULL") && rt == Ty::Date)
                c.fixed[0] = QStringLiteral("CAST(NULL AS DATE)");
            c.select = columnsShown(rng, c.src.cols, anyType);
            return;
        }
        case Count: {
            c.src = g.source(schema);
            c.pred = g.predicate(c.src.cols, depth);
            static const std::vector<Ty> any = {Ty::Num, Ty::Str, Ty::Date, Ty::Ts, Ty::TsTz, Ty::Clob};
            const Ty ty = rng.pick(any);
            // A source without a CLOB column falls back on a text expression, which then takes the
            // DISTINCT comparison in count() too.
            if (ty == Ty::Clob) {
                const ColRef *clob = pickRef(rng, c.src.cols, [](Ty t) { return t == Ty::Clob; });
                c.aggArg = clob ? columnNode(*clob) : g.expr(Ty::Str, c.src.cols, 1);
            } else {
                const ColRef *held = nullptr;
                c.aggArg = operand(g, rng, ty, c.src.cols, &held);
            }
            // Without a key the counts are taken over the whole source, which also covers the case
            // of no rows at all.
            if (rng.chance(60))
                c.key = g.expr(pickType(rng, true), c.src.cols, rng.chance(70) ? 0 : 1);
            return;
        }
        case MinMax: {
            c.src = g.source(schema);
            c.pred = g.predicate(c.src.cols, depth);
            c.agg = rng.chance(50) ? QStringLiteral("MAX") : QStringLiteral("MIN");
            const Ty ty = pickType(rng, true);
            // text of one column: values equal under blank-padding show alike there
            const ColRef *held = nullptr;
            c.aggArg = operand(g, rng, ty, c.src.cols, &held);
            if (ty == Ty::Str && !held)
                continue;
            if (rng.chance(50))
                c.key = g.expr(pickType(rng, true), c.src.cols, rng.chance(70) ? 0 : 1);
            return;
        }
        case GroupDistinct:
            c.src = g.source(schema);
            c.pred = g.predicate(c.src.cols, depth);
            // The types are limited to those that show as they compare. GROUP BY and DISTINCT may
            // each pick another of several equal values to show, which must not look like a
            // difference.
            c.key = g.expr(pickType(rng, true), c.src.cols, rng.chance(60) ? 0 : 1);
            if (rng.chance(50))
                c.aggArg = g.expr(pickType(rng, true), c.src.cols, rng.chance(60) ? 0 : 1);
            return;
        case SetOp: {
            static const std::vector<QString> ops = {QStringLiteral("UNION"), QStringLiteral("INTERSECT"),
                                                     QStringLiteral("MINUS")};
            c.fixed = {tt.name, uu.name, rng.pick(ops)};
            // Three entries come first and each pair adds three, so the limit of 9 allows two
            // pairs of columns, and fewer than 6 below means none was taken.
            for (const Column &x : tt.columns)
                for (const Column &y : uu.columns)
                    // blank-padded texts of two widths come out VARCHAR2 and unequal
                    if (c.fixed.size() < 9 && comparableType(x.ty) && x.ty == y.ty &&
                        (paddedWidth(x) == 0 || paddedWidth(y) == 0 || paddedWidth(x) == paddedWidth(y)) &&
                        rng.chance(40))
                        c.fixed << x.name << y.name << (x.ty == Ty::TsTz ? QStringLiteral("Z") : QString());
            if (c.fixed.size() < 6)
                continue;
            // The aliases a and b are the ones setOp writes, so the left condition sees only the
            // first table and the right one only the second.
            std::vector<ColRef> left, right;
            for (const Column &x : tt.columns)
                left.push_back({QStringLiteral("a"), x});
            for (const Column &y : uu.columns)
                right.push_back({QStringLiteral("b"), y});
            c.pred = g.predicate(left, depth);
            c.value = g.predicate(right, depth);
            return;
        }
        case HavingAlone: {
            c.src = g.source(schema);
            const ColRef *key = pickRef(rng, c.src.cols, comparableType);
            if (!key)
                continue;
            c.value = g.predicate(c.src.cols, depth);
            c.pred = g.groupPredicate(*key, c.src.cols, depth, false);
            return;
        }
        case Grouping: {
            c.src = g.source(schema);
            c.pred = g.predicate(c.src.cols, depth);
            c.key = g.expr(pickType(rng, true), c.src.cols, rng.chance(70) ? 0 : 1);
            c.aggArg = g.expr(pickType(rng, true), c.src.cols, rng.chance(70) ? 0 : 1);
            c.value = g.expr(pickType(rng, true), c.src.cols, rng.between(0, 1));
            // Equal keys would make one grouping set out of two. grouping() tests it again at each
            // run, because the parts may have changed since the check was made.
            if (c.key->render() == c.aggArg->render())
                continue;
            // After the clause come its sets as masks, which must list exactly what the clause
            // produces, the empty set as 0. CUBE over two keys makes four: 3, 1, 2 and 0.
            switch (rng.below(4)) {
            case 0:
                c.fixed = {QStringLiteral("ROLLUP(%K1, %K2)"), QStringLiteral("3"), QStringLiteral("1"),
                           QStringLiteral("0")};
                break;
            case 1:
                c.fixed = {QStringLiteral("CUBE(%K1, %K2)"), QStringLiteral("3"), QStringLiteral("1"),
                           QStringLiteral("2"), QStringLiteral("0")};
                break;
            case 2:
                c.fixed = {QStringLiteral("GROUPING SETS ((%K2), (%K1))"), QStringLiteral("2"),
                           QStringLiteral("1")};
                break;
            default:
                c.fixed = {QStringLiteral("GROUPING SETS ((), (%K1, %K2), (%K2))"), QStringLiteral("0"),
                           QStringLiteral("3"), QStringLiteral("2")};
            }
            return;
        }
        case LagLead: {
            // lagLead writes its columns as a.NAME, so the source has to be a single table under
            // that alias.
            c.src = g.tableSource(tt);
            QStringList ordered;
            for (const Column &col : tt.columns)
                if (shownAsCompared(col.ty))
                    ordered << col.name;
            if (ordered.isEmpty())
                continue;
            c.pred = g.predicate(c.src.cols, depth);
            // The value and the partition column are drawn from the ordered columns on purpose:
            // lagLead's result does not depend on how ties fall only as long as both are among
            // them.
            c.fixed = {rng.chance(50) ? QStringLiteral("LAG") : QStringLiteral("LEAD"),
                       QString::number(rng.between(1, 2)), ordered[rng.below(int(ordered.size()))],
                       rng.chance(50) ? ordered[rng.below(int(ordered.size()))] : QString()};
            c.fixed << ordered;
            return;
        }
        case OuterJoin: {
            // a condition joining the two, and more against the other table or a constant
            std::vector<std::pair<const Column *, const Column *>> pairs;
            for (const Column &x : tt.columns)
                for (const Column &y : uu.columns)
                    if (comparableType(x.ty) && x.ty == y.ty)
                        pairs.push_back({&x, &y});
            if (pairs.empty())
                continue;
            c.fixed = {tt.name, uu.name};
            static const std::vector<QString> ops = {QStringLiteral("="), QStringLiteral("="),
                                                     QStringLiteral("<"), QStringLiteral(">="),
                                                     QStringLiteral("<>")};
            const int n = rng.between(1, 3);
            for (int i = 0; i < n; ++i) {
                const auto &pr = pairs[std::size_t(rng.below(int(pairs.size())))];
                // The first condition is always an equality between the two tables. Later ones may
                // compare b's column with a constant, which is where ON and WHERE differ for an
                // outer join.
                const bool constant = i > 0 && rng.chance(60);
                c.fixed << pr.second->name << (i == 0 ? QStringLiteral("=") : rng.pick(ops))
                        << (constant ? g.storedLiteral(*pr.second) : QStringLiteral("a.") + pr.first->name)
                        << (rng.chance(30) ? QStringLiteral("1") : QStringLiteral("0"));
            }
            // The columns of a go first and those of b after them. The split by tt.columns.size()
            // below depends on that order.
            std::vector<ColRef> cols;
            for (const Column &x : tt.columns)
                cols.push_back({QStringLiteral("a"), x});
            for (const Column &y : uu.columns)
                cols.push_back({QStringLiteral("b"), y});
            if (rng.chance(50))
                c.pred = g.predicate(cols, depth);
            if (rng.chance(40)) {
                const std::vector<ColRef> outerCols(cols.begin(),
                                                    cols.begin() + qsizetype(tt.columns.size()));
                // The grouping key comes from the outer side only, and from types that show as
                // they compare. If there is none, the check falls through to plain rows.
                const ColRef *key = pickRef(rng, outerCols, shownAsCompared);
                if (key) {
                    c.key = columnNode(*key);
                    // Skips a's columns to count one of b's, the side that is filled with NULLs.
                    c.aggArg =
                        columnNode(cols[tt.columns.size() + std::size_t(rng.below(int(uu.columns.size())))]);
                    return;
                }
            }
            c.select = columnsShown(rng, cols, anyType);
            return;
        }
        case kForms:
            break;
        }
    }
}

Verdict Tester::evaluateEquivalent(engine::Session &s, const Check &c)
{
    Verdict v;
    // Runs one query and says whether to go on. A false return means that the query failed or that
    // the verdict no longer agrees, and the form functions then stop without adding anything of
    // their own.
    const Ask ask = [&](const QString &sql, QStringList &rows) {
        const Answer a = this->ask(s, sql, v);
        rows = a.rows;
        return a.ok && v.status == Verdict::Agrees;
    };
    // The results of the form functions are not used here: they only end the work early inside a
    // form, and the outcome itself is in v, which they all write to.
    switch (Form(c.form)) {
    case InQuery:
        inQuery(ask, v, c);
        break;
    case InList:
        inList(ask, v, c);
        break;
    case Between:
        between(ask, v, c);
        break;
    case Like:
        like(ask, v, c);
        break;
    case Case:
        caseForms(ask, v, c);
        break;
    case Count:
        count(ask, v, c);
        break;
    case MinMax:
        minMax(ask, v, c);
        break;
    case GroupDistinct:
        groupDistinct(ask, v, c);
        break;
    case SetOp:
        setOp(ask, v, c);
        break;
    case HavingAlone:
        havingAlone(ask, v, c);
        break;
    case Grouping:
        grouping(ask, v, c);
        break;
    case LagLead:
        lagLead(ask, v, c);
        break;
    case OuterJoin:
        outerJoin(ask, v, c);
        break;
    case kForms:
        break;
    }
    return v;
}

} // namespace tester
