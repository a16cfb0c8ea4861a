// The tester's relation of the same query on a reference database, over the part of SQL both define
// alike: NULL logic, joins ((+) read as LEFT JOIN there; ON, USING and NATURAL; of three tables, and
// a comma join with an ANSI one), subqueries (correlated to the row and to the group), aggregates
// (AVG compared to a fixed number of digits), GROUP BY and HAVING, ROLLUP, CUBE, GROUPING SETS and
// GROUPING, set operators (compound queries of several members, parenthesised there as Oracle reads
// them), analytic functions whose answers do not hang on the order of peers, ROWNUM over an
// order of every column the query sees, exact + - *, CASE/COALESCE/NULLIF, CHAR against CHAR
// (blank-padded in both), and DATE (timestamp(0) there) against DATE literals.
// Left out because the two define them apart: '' (NULL here), division and Oracle's own
// functions, CHAR against VARCHAR2, text literal against text literal (CHAR here, text there),
// CASE and COALESCE of CHARs (VARCHAR2 here, see docs/ENGINE.md), concatenation with NULL,
// NUMBERs of more digits than an exact sum keeps, DATE plus or minus a number (no timestamp +
// integer there) and DATE minus DATE (an interval there), FETCH FIRST (of later releases than the
// engine's), RANGE frames of an offset, AVG over a window, and GROUPING_ID. Rows are compared as
// multisets, numbers by value (the scale shown differs), text by its bytes (the reference's
// collation is C).
#include "Common.h"
#include "RefCluster.h"
#include "Tester.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace tester {

struct ReferenceState
{
    std::unique_ptr<RefCluster> cluster;
    std::vector<Table> tables; // of the database the checks are drawn for
    QString loaded;            // the script that made the reference's tables now there
};

namespace {

// Where a PostgreSQL refusal is counted among the refusals.
constexpr int kReferenceRefused = 99999;

// The classes of values whose rules the two databases share.
enum class Kind
{
    None,
    Num,   // a NUMBER of few digits: exact in both
    Var,   // VARCHAR2, NVARCHAR2: compared unpadded, as text
    Fixed, // CHAR, NCHAR: compared blank-padded, as bpchar
    Date,  // DATE: timestamp(0) there, shown alike under the session's NLS_DATE_FORMAT
};

Kind kindOf(const Column &c)
{
    if (c.ty == Ty::Num)
        return c.exactSum ? Kind::Num : Kind::None;
    if (c.ty == Ty::Date)
        return Kind::Date;
    if (c.ty != Ty::Str)
        return Kind::None;
    return c.sqlType.startsWith(QLatin1String("CHAR(")) || c.sqlType.startsWith(QLatin1String("NCHAR("))
               ? Kind::Fixed
               : Kind::Var;
}

std::vector<ColRef> subset(const Table &t, const QString &alias)
{
    std::vector<ColRef> out;
    for (const Column &c : t.columns)
        if (kindOf(c) != Kind::None)
            out.push_back({alias, c});
    return out;
}

NodePtr columnNode(const ColRef &c)
{
    NodePtr n = leaf(c.column.ty, c.sql());
    n->isColumn = true;
    return n;
}

// Random expressions of the shared part, each text read alike by both databases.
class SubsetGenerator
{
public:
    SubsetGenerator(Rng &rng, const std::vector<Table> &tables) : m_rng(rng), m_tables(tables) {}

    NodePtr num(const std::vector<ColRef> &scope, int depth);
    // An expression of kind k over at least one column of that kind; null when there is none.
    NodePtr str(Kind k, const std::vector<ColRef> &scope, int depth);
    NodePtr cond(const std::vector<ColRef> &scope, int depth);
    NodePtr aggregate(const std::vector<ColRef> &scope);
    NodePtr groupCond(const std::vector<ColRef> &scope, int depth);
    // COUNT(*) of a table's rows whose column equals the group's key, or [NOT] EXISTS of them
    NodePtr groupSubquery(const ColRef &key, const NodePtr &keyNode);
    QString numLiteral();
    QString strLiteral();
    QString literal(Kind k) { return k == Kind::Date ? dateLiteral() : strLiteral(); }
    QString dateLiteral();
    // Num with the given chance, else one of the other kinds
    Kind anyKind(int numPercent)
    {
        if (m_rng.chance(numPercent))
            return Kind::Num;
        const int r = m_rng.below(10);
        return r < 4 ? Kind::Var : r < 7 ? Kind::Fixed : Kind::Date;
    }
    void source(Check &c);
    // The forms drawn beside source's own: joins on named columns and of three tables, compound
    // queries of several members, analytic functions and the first rows of an order.
    bool wider(Check &c, const Table &t, const Table &u, const Table &v);

    // A compound query of members of one kind, in Oracle's text and in the reference's, each
    // member's condition a child %N in kids.
    struct Compound
    {
        QString ora, ref;
        std::vector<NodePtr> kids;
    };
    bool compound(const Column &like, const std::vector<ColRef> &scope, int members, bool bareLeft,
                  Compound &out);

    int subqueries = 0;

private:
    // A subquery's table, alias, columns and condition, which may name the columns in scope.
    struct Inner
    {
        const Table *table;
        QString alias;
        std::vector<ColRef> own;
        NodePtr where;
    };
    Inner inner(const std::vector<ColRef> &scope, int depth);
    const ColRef *pick(const std::vector<ColRef> &scope, Kind k);
    NodePtr comparison(const std::vector<ColRef> &scope, int depth);
    NodePtr subqueryCond(const std::vector<ColRef> &scope, int depth);
    NodePtr scalarSubquery(const std::vector<ColRef> &scope, int depth);
    const Table &table() { return m_tables[std::size_t(m_rng.below(int(m_tables.size())))]; }
    std::vector<ColRef> visible(const std::vector<ColRef> &scope, const Table &t);
    // conditions l = r over columns of one kind, at most `most`
    QStringList equalities(const std::vector<ColRef> &l, const std::vector<ColRef> &r, int most);

    Rng &m_rng;
    const std::vector<Table> &m_tables;
};

const ColRef *SubsetGenerator::pick(const std::vector<ColRef> &scope, Kind k)
{
    std::vector<const ColRef *> fit;
    for (const ColRef &c : scope)
        if (kindOf(c.column) == k)
            fit.push_back(&c);
    return fit.empty() ? nullptr : fit[std::size_t(m_rng.below(int(fit.size())))];
}

std::vector<ColRef> SubsetGenerator::visible(const std::vector<ColRef> &scope, const Table &t)
{
    // an unqualified name the subquery's table has too means its own column there, in both
    std::vector<ColRef> out;
    for (const ColRef &c : scope)
        if (!c.qualifier.isEmpty() || std::none_of(t.columns.begin(), t.columns.end(),
                                                   [&](const Column &x) { return x.name == c.column.name; }))
            out.push_back(c);
    return out;
}

QStringList SubsetGenerator::equalities(const std::vector<ColRef> &l, const std::vector<ColRef> &r, int most)
{
    QStringList out;
    for (const ColRef &x : l)
        for (const ColRef &y : r)
            if (out.size() < most && kindOf(x.column) == kindOf(y.column) &&
                m_rng.chance(out.isEmpty() ? 50 : 15))
                out << x.sql() + QStringLiteral(" = ") + y.sql();
    return out;
}

SubsetGenerator::Inner SubsetGenerator::inner(const std::vector<ColRef> &scope, int depth)
{
    Inner in;
    in.table = &table();
    in.alias = QStringLiteral("s%1").arg(subqueries);
    in.own = subset(*in.table, in.alias);
    std::vector<ColRef> all = visible(scope, *in.table);
    all.insert(all.end(), in.own.begin(), in.own.end());
    ++subqueries;
    in.where = cond(all, std::max(0, depth - 1));
    --subqueries;
    return in;
}

QString SubsetGenerator::numLiteral()
{
    // small enough that no product of a few of them, or of them and the columns, needs more
    // digits than NUMBER keeps; 1e10 is numeric there, where 10000000000 would be bigint
    static const std::vector<QString> pool = {
        QStringLiteral("0"),        QStringLiteral("1"),   QStringLiteral("-1"),  QStringLiteral("2"),
        QStringLiteral("3"),        QStringLiteral("7"),   QStringLiteral("10"),  QStringLiteral("0.5"),
        QStringLiteral("-0.5"),     QStringLiteral("1.5"), QStringLiteral("2.5"), QStringLiteral("100"),
        QStringLiteral("123.456"),  QStringLiteral("0.1"), QStringLiteral("0.3"), QStringLiteral("1e10"),
        QStringLiteral("-0.000001")};
    if (m_rng.chance(45))
        return QString::number(m_rng.between(-5, 12));
    return m_rng.pick(pool);
}

QString SubsetGenerator::strLiteral()
{
    static const std::vector<QString> pool = {
        QStringLiteral("'a'"),     QStringLiteral("'A'"),   QStringLiteral("'b'"),
        QStringLiteral("'ab'"),    QStringLiteral("'a '"),  QStringLiteral("' a'"),
        QStringLiteral("'ab  '"),  QStringLiteral("'Z'"),   QStringLiteral("'日本'"),
        QStringLiteral("'é'"),     QStringLiteral("'x%y'"), QStringLiteral("'x_y'"),
        QStringLiteral("'0'"),     QStringLiteral("'10'"),  QStringLiteral("'9'"),
        QStringLiteral("'abc'"),   QStringLiteral("'ABC'"), QStringLiteral("'it''s'"),
        QStringLiteral("'abcde'"), QStringLiteral("'d'")};
    return m_rng.pick(pool);
}

QString SubsetGenerator::dateLiteral()
{
    // DATE '…' is a date there, compared with timestamp(0) as with a time of midnight
    static const std::vector<QString> pool = {
        QStringLiteral("DATE '2020-01-01'"), QStringLiteral("DATE '2020-02-29'"),
        QStringLiteral("DATE '1999-12-31'"), QStringLiteral("DATE '1970-01-01'"),
        QStringLiteral("DATE '2038-01-19'"), QStringLiteral("DATE '2099-12-31'"),
        QStringLiteral("DATE '1900-03-01'"), QStringLiteral("DATE '2020-01-02'")};
    return m_rng.pick(pool);
}

NodePtr SubsetGenerator::num(const std::vector<ColRef> &scope, int depth)
{
    if (depth <= 0 || m_rng.chance(25)) {
        if (m_rng.chance(70))
            if (const ColRef *c = pick(scope, Kind::Num))
                return columnNode(*c);
        if (m_rng.chance(6))
            return leaf(Ty::Num, QStringLiteral("CAST(NULL AS NUMBER)"));
        return leaf(Ty::Num, numLiteral());
    }
    const int d = depth - 1;
    auto n = [&] { return num(scope, d); };
    switch (m_rng.below(16)) {
    case 0:
        return op(Ty::Num, QStringLiteral("(%0 + %1)"), {n(), n()});
    case 1:
        return op(Ty::Num, QStringLiteral("(%0 - %1)"), {n(), n()});
    case 2:
        return op(Ty::Num, QStringLiteral("(%0 * %1)"), {n(), n()});
    case 3:
        return op(Ty::Num, QStringLiteral("(- %0)"), {n()});
    case 4:
        return op(Ty::Num, QStringLiteral("ABS(%0)"), {n()});
    case 5:
        return op(Ty::Num, m_rng.chance(50) ? QStringLiteral("CEIL(%0)") : QStringLiteral("FLOOR(%0)"),
                  {n()});
    case 6:
        return op(Ty::Num,
                  m_rng.chance(50) ? QStringLiteral("ROUND(%0, %1)") : QStringLiteral("TRUNC(%0, %1)"),
                  {n(), leaf(Ty::Num, QString::number(m_rng.between(-1, 2)))});
    case 7:
        return m_rng.chance(50) ? op(Ty::Num, QStringLiteral("COALESCE(%0, %1)"), {n(), n()})
                                : op(Ty::Num, QStringLiteral("COALESCE(%0, %1, %2)"), {n(), n(), n()});
    case 8:
        return op(Ty::Num, QStringLiteral("NULLIF(%0, %1)"), {n(), n()});
    case 9:
        return op(Ty::Num, QStringLiteral("CASE WHEN %0 THEN %1 ELSE %2 END"), {cond(scope, d), n(), n()});
    case 10:
        return op(Ty::Num, QStringLiteral("CASE WHEN %0 THEN %1 END"), {cond(scope, d), n()});
    case 11:
        return op(Ty::Num, QStringLiteral("CASE %0 WHEN %1 THEN %2 WHEN %3 THEN %4 ELSE %5 END"),
                  {n(), n(), n(), n(), n(), n()});
    case 12:
        return op(Ty::Num, QStringLiteral("SIGN(%0)"), {n()});
    case 13:
    case 14:
        if (subqueries < 2)
            return scalarSubquery(scope, d);
        [[fallthrough]];
    default:
        return op(Ty::Num, QStringLiteral("(%0 + %1)"), {n(), n()});
    }
}

NodePtr SubsetGenerator::str(Kind k, const std::vector<ColRef> &scope, int depth)
{
    const ColRef *c = pick(scope, k);
    if (!c)
        return nullptr;
    if (depth <= 0 || m_rng.chance(40))
        return columnNode(*c);
    const int d = depth - 1;
    const Ty ty = k == Kind::Date ? Ty::Date : Ty::Str;
    auto s = [&] { return str(k, scope, d); };
    auto other = [&] {
        if (m_rng.chance(50))
            return leaf(ty, literal(k));
        return s();
    };
    // of CHARs, CASE and COALESCE give a VARCHAR2 here, compared unpadded (docs/ENGINE.md), where
    // the reference keeps the CHAR: for VARCHAR2 only
    switch (m_rng.below(5)) {
    case 0:
        if (k == Kind::Fixed)
            break;
        return op(ty, QStringLiteral("COALESCE(%0, %1)"), {s(), other()});
    case 1:
        return op(ty, QStringLiteral("NULLIF(%0, %1)"), {s(), leaf(ty, literal(k))});
    case 2:
        if (k == Kind::Fixed)
            break;
        return op(ty, QStringLiteral("CASE WHEN %0 THEN %1 ELSE %2 END"), {cond(scope, d), s(), other()});
    case 3:
        if (subqueries < 2) {
            const Inner in = inner(scope, d);
            const ColRef *c = pick(in.own, k);
            if (!c)
                break;
            return op(ty,
                      QStringLiteral("(SELECT ") +
                          (m_rng.chance(50) ? QStringLiteral("MAX(") : QStringLiteral("MIN(")) + c->sql() +
                          QStringLiteral(") FROM ") + in.table->name + u' ' + in.alias +
                          QStringLiteral(" WHERE %0)"),
                      {in.where});
        }
        break;
    default:
        break;
    }
    return columnNode(*c);
}

NodePtr SubsetGenerator::cond(const std::vector<ColRef> &scope, int depth)
{
    if (depth <= 0)
        return comparison(scope, 0);
    const int d = depth - 1;
    switch (m_rng.below(10)) {
    case 0:
        return op(Ty::Bool, QStringLiteral("NOT (%0)"), {cond(scope, d)});
    case 1:
    case 2:
        return op(Ty::Bool, QStringLiteral("(%0 AND %1)"), {cond(scope, d), cond(scope, d)});
    case 3:
        return op(Ty::Bool, QStringLiteral("(%0 OR %1)"), {cond(scope, d), cond(scope, d)});
    case 4:
    case 5:
        if (subqueries < 2)
            return subqueryCond(scope, d);
        [[fallthrough]];
    default:
        return comparison(scope, d);
    }
}

NodePtr SubsetGenerator::comparison(const std::vector<ColRef> &scope, int depth)
{
    static const std::vector<QString> ops = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                             QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">="),
                                             QStringLiteral("!=")};
    const Kind k = anyKind(50);
    if (k != Kind::Num)
        if (NodePtr lhs = str(k, scope, depth)) {
            auto rhs = [&] {
                if (m_rng.chance(8))
                    return leaf(Ty::Str, QStringLiteral("NULL"));
                if (m_rng.chance(35))
                    if (NodePtr o = str(k, scope, depth))
                        return o;
                return leaf(Ty::Str, literal(k));
            };
            switch (m_rng.below(9)) {
            case 0:
                return op(Ty::Bool,
                          m_rng.chance(50) ? QStringLiteral("%0 IS NULL") : QStringLiteral("%0 IS NOT NULL"),
                          {lhs});
            case 1:
                return op(Ty::Bool,
                          m_rng.chance(70) ? QStringLiteral("%0 BETWEEN %1 AND %2")
                                           : QStringLiteral("%0 NOT BETWEEN %1 AND %2"),
                          {lhs, leaf(Ty::Str, literal(k)), rhs()});
            case 2: {
                std::vector<NodePtr> kids = {lhs, leaf(Ty::Str, literal(k)), rhs()};
                if (m_rng.chance(30))
                    kids.push_back(leaf(Ty::Str, QStringLiteral("NULL")));
                QString t =
                    m_rng.chance(70) ? QStringLiteral("%0 IN (%1, %2") : QStringLiteral("%0 NOT IN (%1, %2");
                t += kids.size() > 3 ? QStringLiteral(", %3)") : QStringLiteral(")");
                return op(Ty::Bool, t, kids);
            }
            case 3:
                // LIKE reads a CHAR without its blanks there
                if (k == Kind::Var) {
                    static const std::vector<QString> patterns = {QStringLiteral("'a%'"),
                                                                  QStringLiteral("'%b'"),
                                                                  QStringLiteral("'_'"),
                                                                  QStringLiteral("'%'"),
                                                                  QStringLiteral("'a_%'"),
                                                                  QStringLiteral("'%日%'"),
                                                                  QStringLiteral("'% '"),
                                                                  QStringLiteral("'_ %'"),
                                                                  QStringLiteral("'x\\%y' ESCAPE '\\'"),
                                                                  QStringLiteral("'x!_y' ESCAPE '!'"),
                                                                  QStringLiteral("'%!%%' ESCAPE '!'")};
                    return op(Ty::Bool,
                              m_rng.chance(75) ? QStringLiteral("%0 LIKE %1")
                                               : QStringLiteral("%0 NOT LIKE %1"),
                              {lhs, leaf(Ty::Str, m_rng.pick(patterns))});
                }
                [[fallthrough]];
            default:
                return op(Ty::Bool, QStringLiteral("%0 ") + m_rng.pick(ops) + QStringLiteral(" %1"),
                          {lhs, rhs()});
            }
        }
    auto n = [&] { return num(scope, depth); };
    switch (m_rng.below(9)) {
    case 0:
        return op(Ty::Bool,
                  m_rng.chance(50) ? QStringLiteral("%0 IS NULL") : QStringLiteral("%0 IS NOT NULL"), {n()});
    case 1:
        return op(Ty::Bool,
                  m_rng.chance(70) ? QStringLiteral("%0 BETWEEN %1 AND %2")
                                   : QStringLiteral("%0 NOT BETWEEN %1 AND %2"),
                  {n(), n(), n()});
    case 2: {
        std::vector<NodePtr> kids = {n(), n(), n()};
        if (m_rng.chance(30))
            kids.push_back(leaf(Ty::Num, QStringLiteral("NULL")));
        QString t = m_rng.chance(70) ? QStringLiteral("%0 IN (%1, %2") : QStringLiteral("%0 NOT IN (%1, %2");
        t += kids.size() > 3 ? QStringLiteral(", %3)") : QStringLiteral(")");
        return op(Ty::Bool, t, kids);
    }
    default:
        return op(Ty::Bool, QStringLiteral("%0 ") + m_rng.pick(ops) + QStringLiteral(" %1"), {n(), n()});
    }
}

NodePtr SubsetGenerator::subqueryCond(const std::vector<ColRef> &scope, int depth)
{
    const Inner in = inner(scope, depth);
    const Table &t = *in.table;
    const QString &alias = in.alias;
    const std::vector<ColRef> &own = in.own;
    const NodePtr &where = in.where;
    if (!own.empty() && m_rng.chance(15)) {
        // x [NOT] IN a compound query, parenthesised alike in both (MINUS is EXCEPT there)
        const Column &like = own[std::size_t(m_rng.below(int(own.size())))].column;
        const Kind k = kindOf(like);
        Compound q;
        NodePtr lhs = k == Kind::Num ? num(scope, depth) : str(k, scope, depth);
        if (lhs && compound(like, scope, m_rng.between(2, 3), false, q)) {
            q.kids.push_back(lhs);
            return op(Ty::Bool,
                      u'%' + QString::number(q.kids.size() - 1) +
                          (m_rng.chance(70) ? QStringLiteral(" IN (") : QStringLiteral(" NOT IN (")) + q.ora +
                          u')',
                      q.kids);
        }
    }
    if (!own.empty() && m_rng.chance(60)) {
        // x [NOT] IN (SELECT s.c ...), or compared with ANY or ALL of them; x of c's kind
        const ColRef &c = own[std::size_t(m_rng.below(int(own.size())))];
        const Kind k = kindOf(c.column);
        NodePtr lhs = k == Kind::Num ? num(scope, depth) : str(k, scope, depth);
        static const std::vector<QString> ways = {
            QStringLiteral("%0 IN (SELECT "),     QStringLiteral("%0 IN (SELECT "),
            QStringLiteral("%0 NOT IN (SELECT "), QStringLiteral("%0 = ANY (SELECT "),
            QStringLiteral("%0 > ALL (SELECT "),  QStringLiteral("%0 <= SOME (SELECT "),
            QStringLiteral("%0 <> ALL (SELECT "), QStringLiteral("%0 < ANY (SELECT ")};
        if (lhs)
            return op(Ty::Bool,
                      m_rng.pick(ways) + c.sql() + QStringLiteral(" FROM ") + t.name + u' ' + alias +
                          QStringLiteral(" WHERE %1)"),
                      {lhs, where});
    }
    return op(Ty::Bool,
              (m_rng.chance(70) ? QStringLiteral("EXISTS") : QStringLiteral("NOT EXISTS")) +
                  QStringLiteral(" (SELECT 1 FROM ") + t.name + u' ' + alias + QStringLiteral(" WHERE %0)"),
              {where});
}

NodePtr SubsetGenerator::scalarSubquery(const std::vector<ColRef> &scope, int depth)
{
    const Inner in = inner(scope, depth);
    const Table &t = *in.table;
    const QString &alias = in.alias;
    const std::vector<ColRef> &own = in.own;
    const NodePtr &where = in.where;
    QString agg = QStringLiteral("COUNT(*)");
    if (const ColRef *c = pick(own, Kind::Num); c && m_rng.chance(70)) {
        static const std::vector<QString> fs = {QStringLiteral("MAX"), QStringLiteral("MIN"),
                                                QStringLiteral("SUM"), QStringLiteral("COUNT")};
        agg = m_rng.pick(fs) + u'(' + c->sql() + u')';
    }
    // built by hand: QString::arg would take the child's %0 for its own
    return op(Ty::Num,
              QStringLiteral("(SELECT ") + agg + QStringLiteral(" FROM ") + t.name + u' ' + alias +
                  QStringLiteral(" WHERE %0)"),
              {where});
}

NodePtr SubsetGenerator::aggregate(const std::vector<ColRef> &scope)
{
    // no subquery inside an aggregate
    const int saved = subqueries;
    subqueries = 2;
    NodePtr out;
    const int depth = m_rng.between(0, 1);
    const Kind k = anyKind(60);
    NodePtr arg = k == Kind::Num ? nullptr : str(k, scope, depth);
    if (!arg)
        arg = num(scope, depth);
    const int form = m_rng.below(7);
    switch (form) {
    case 0:
        out = leaf(Ty::Num, QStringLiteral("COUNT(*)"));
        break;
    case 1:
        out = op(Ty::Num, QStringLiteral("COUNT(%0)"), {arg});
        break;
    case 2:
        out = op(Ty::Num, QStringLiteral("COUNT(DISTINCT %0)"), {arg});
        break;
    case 3:
    case 4:
        // AVG is compared to kApproxDigits digits: the quotient's digits differ
        if (arg->ty == Ty::Num) {
            const QString f = form == 3 ? QStringLiteral("SUM(") : QStringLiteral("AVG(");
            out = op(Ty::Num,
                     f + (m_rng.chance(form == 3 ? 25 : 40) ? QStringLiteral("DISTINCT %0)")
                                                            : QStringLiteral("%0)")),
                     {arg});
            break;
        }
        [[fallthrough]];
    default:
        out = op(arg->ty, m_rng.chance(50) ? QStringLiteral("MAX(%0)") : QStringLiteral("MIN(%0)"), {arg});
    }
    subqueries = saved;
    return out;
}

NodePtr SubsetGenerator::groupSubquery(const ColRef &key, const NodePtr &keyNode)
{
    const Table &t = table();
    // an unqualified key of a name the table has would mean the table's own column there
    if (visible({key}, t).empty())
        return nullptr;
    const QString alias = QStringLiteral("g0");
    const std::vector<ColRef> own = subset(t, alias);
    std::vector<const ColRef *> fit;
    for (const ColRef &c : own)
        if (kindOf(c.column) == kindOf(key.column))
            fit.push_back(&c);
    if (fit.empty())
        return nullptr;
    const ColRef &c = *fit[std::size_t(m_rng.below(int(fit.size())))];
    const int saved = subqueries;
    subqueries = 2;
    NodePtr where = cond(own, 1);
    subqueries = saved;
    const QString body = QStringLiteral(" FROM ") + t.name + u' ' + alias + QStringLiteral(" WHERE ") +
                         c.sql() + QStringLiteral(" = %0 AND %1)");
    if (m_rng.chance(50))
        return op(Ty::Num, QStringLiteral("(SELECT COUNT(*)") + body, {keyNode, where});
    return op(
        Ty::Bool,
        (m_rng.chance(70) ? QStringLiteral("EXISTS (SELECT 1") : QStringLiteral("NOT EXISTS (SELECT 1")) +
            body,
        {keyNode, where});
}

NodePtr SubsetGenerator::groupCond(const std::vector<ColRef> &scope, int depth)
{
    if (depth > 0 && m_rng.chance(40)) {
        switch (m_rng.below(3)) {
        case 0:
            return op(Ty::Bool, QStringLiteral("NOT (%0)"), {groupCond(scope, depth - 1)});
        case 1:
            return op(Ty::Bool, QStringLiteral("(%0 AND %1)"),
                      {groupCond(scope, depth - 1), groupCond(scope, depth - 1)});
        default:
            return op(Ty::Bool, QStringLiteral("(%0 OR %1)"),
                      {groupCond(scope, depth - 1), groupCond(scope, depth - 1)});
        }
    }
    NodePtr a = aggregate(scope);
    if (m_rng.chance(15))
        return op(Ty::Bool,
                  m_rng.chance(50) ? QStringLiteral("%0 IS NULL") : QStringLiteral("%0 IS NOT NULL"), {a});
    static const std::vector<QString> ops = {QStringLiteral("="), QStringLiteral("<>"),
                                             QStringLiteral("<"), QStringLiteral("<="),
                                             QStringLiteral(">"), QStringLiteral(">=")};
    NodePtr r = a->ty == Ty::Num
                    ? leaf(Ty::Num, m_rng.chance(70) ? QString::number(m_rng.between(-1, 4)) : numLiteral())
                    : leaf(a->ty, literal(a->ty == Ty::Date ? Kind::Date : Kind::Var));
    return op(Ty::Bool, QStringLiteral("%0 ") + m_rng.pick(ops) + QStringLiteral(" %1"), {a, r});
}

void SubsetGenerator::source(Check &c)
{
    const Table &t = table();
    const Table &u = table();
    Source &s = c.src;
    auto single = [&] {
        s = Source();
        s.from = t.name + QStringLiteral(" a");
        s.singleTable = t.name;
        s.cols = subset(t, QStringLiteral("a"));
        c.refFrom = s.from;
    };
    if (m_rng.chance(40) && wider(c, t, u, table()))
        return;
    const int kind = m_rng.below(100);
    if (kind < 30) {
        single();
        return;
    }
    if (kind < 62) {
        const std::vector<ColRef> ca = subset(t, QStringLiteral("a")), cb = subset(u, QStringLiteral("b"));
        s.cols = ca;
        s.cols.insert(s.cols.end(), cb.begin(), cb.end());
        // the side whose missing rows the join makes up: in the old form, (+) marks its columns
        const bool aOuter = m_rng.chance(30);
        const QString made = aOuter ? QStringLiteral("a") : QStringLiteral("b");
        auto mark = [&](const ColRef &x) -> QString {
            return x.sql() + (x.qualifier == made ? QStringLiteral("(+)") : QString());
        };
        QStringList keys, outer; // the join's conditions, and the same in the old form
        bool equalities = true;
        for (const ColRef &x : ca)
            for (const ColRef &y : cb)
                if (keys.size() < 2 && kindOf(x.column) == kindOf(y.column) &&
                    m_rng.chance(keys.isEmpty() ? 50 : 15)) {
                    const bool swap = m_rng.chance(30);
                    const ColRef &l = swap ? y : x, &r = swap ? x : y;
                    keys << l.sql() + QStringLiteral(" = ") + r.sql();
                    outer << mark(l) + QStringLiteral(" = ") + mark(r);
                }
        // a condition on the made-up side against a constant: it belongs to the join, and keeps
        // the other side's rows
        const std::vector<ColRef> &side = aOuter ? ca : cb;
        if (!side.empty() && (keys.isEmpty() || m_rng.chance(35))) {
            const ColRef &z = side[std::size_t(m_rng.below(int(side.size())))];
            static const std::vector<QString> ops = {QStringLiteral("="), QStringLiteral("<>"),
                                                     QStringLiteral(">")};
            const QString o = m_rng.pick(ops);
            const QString lit = kindOf(z.column) == Kind::Num ? numLiteral() : literal(kindOf(z.column));
            // a CHAR against a literal is blank-padded in both; a VARCHAR2 against it unpadded in both
            keys << z.sql() + u' ' + o + u' ' + lit;
            outer << mark(z) + u' ' + o + u' ' + lit;
            equalities = false;
        }
        const QString on = keys.isEmpty() ? QStringLiteral("1 = 1") : keys.join(QStringLiteral(" AND "));
        // in ANSI form, a condition on the kept side's column too: it filters nothing there
        QString onMore = on;
        if (!ca.empty() && m_rng.chance(20)) {
            const ColRef &z = ca[std::size_t(m_rng.below(int(ca.size())))];
            onMore += QStringLiteral(" AND ") + z.sql() +
                      (kindOf(z.column) == Kind::Num ? QStringLiteral(" > ") + numLiteral()
                                                     : QStringLiteral(" <> ") + literal(kindOf(z.column)));
            equalities = false;
        }
        switch (m_rng.below(8)) {
        case 0:
            s.from = QStringLiteral("%1 a JOIN %2 b ON %3").arg(t.name, u.name, onMore);
            break;
        case 1:
            s.from = QStringLiteral("%1 a LEFT JOIN %2 b ON %3").arg(t.name, u.name, onMore);
            break;
        case 2:
            s.from = QStringLiteral("%1 a RIGHT OUTER JOIN %2 b ON %3").arg(t.name, u.name, onMore);
            break;
        case 3:
            // the reference joins FULL only on equalities
            s.from = QStringLiteral("%1 a %2 JOIN %3 b ON %4")
                         .arg(t.name, equalities ? QStringLiteral("FULL OUTER") : QStringLiteral("LEFT"),
                              u.name, onMore);
            break;
        case 4:
            s.from = QStringLiteral("%1 a CROSS JOIN %2 b").arg(t.name, u.name);
            break;
        default:
            if (keys.isEmpty()) {
                s.from = QStringLiteral("%1 a CROSS JOIN %2 b").arg(t.name, u.name);
                break;
            }
            s.from = QStringLiteral("%1 a, %2 b").arg(t.name, u.name);
            s.baseWhere = outer.join(QStringLiteral(" AND "));
            c.refFrom =
                QStringLiteral("%1 a %2 JOIN %3 b ON %4")
                    .arg(t.name, aOuter ? QStringLiteral("RIGHT") : QStringLiteral("LEFT"), u.name, on);
            return;
        }
        c.refFrom = s.from;
        return;
    }
    if (kind < 76) {
        // set operators over columns of one kind (CHARs of one length: of two, Oracle gives VARCHAR2)
        for (const Column &x : t.columns)
            for (const Column &y : u.columns)
                if (kindOf(x) != Kind::None && kindOf(x) == kindOf(y) &&
                    (kindOf(x) != Kind::Fixed || x.sqlType == y.sqlType) && m_rng.chance(50)) {
                    static const std::vector<QString> ops = {
                        QStringLiteral("UNION"), QStringLiteral("UNION ALL"), QStringLiteral("INTERSECT"),
                        QStringLiteral("MINUS")};
                    const QString o = m_rng.pick(ops);
                    Column out = x;
                    out.name = QStringLiteral("U");
                    s.cols = {{QStringLiteral("a"), out}};
                    const QString form =
                        QStringLiteral("(SELECT x.%1 U FROM %2 x %3 SELECT y.%4 FROM %5 y) a");
                    s.from = form.arg(x.name, t.name, o, y.name, u.name);
                    c.refFrom =
                        form.arg(x.name, t.name, o == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : o,
                                 y.name, u.name);
                    return;
                }
        single();
        return;
    }
    if (kind < 88) {
        // groups as rows
        const std::vector<ColRef> own = subset(t, QStringLiteral("x"));
        if (own.empty()) {
            single();
            return;
        }
        const ColRef &g = own[std::size_t(m_rng.below(int(own.size())))];
        Column key = g.column;
        s.cols = {{QStringLiteral("a"), key}};
        Column cnt;
        cnt.name = QStringLiteral("CNT");
        cnt.ty = Ty::Num;
        cnt.exactSum = true;
        s.cols.push_back({QStringLiteral("a"), cnt});
        QString more;
        if (const ColRef *n = pick(own, Kind::Num)) {
            Column sm = n->column;
            sm.name = QStringLiteral("SM");
            s.cols.push_back({QStringLiteral("a"), sm});
            more = QStringLiteral(", SUM(%1) SM").arg(n->sql());
        }
        s.from =
            QStringLiteral("(SELECT %1, COUNT(*) CNT%2 FROM %3 x GROUP BY %1) a").arg(g.sql(), more, t.name);
        c.refFrom = s.from;
        return;
    }
    // a filtered inline view
    const std::vector<ColRef> own = subset(t, QStringLiteral("x"));
    const int saved = subqueries;
    subqueries = 2;
    const QString where = cond(own, 1)->render();
    subqueries = saved;
    s.cols = subset(t, QStringLiteral("a"));
    s.from = QStringLiteral("(SELECT * FROM %1 x WHERE %2) a").arg(t.name, where);
    c.refFrom = s.from;
}

bool SubsetGenerator::compound(const Column &like, const std::vector<ColRef> &scope, int members,
                               bool bareLeft, Compound &out)
{
    // CHARs of one length only: of two, Oracle gives VARCHAR2
    std::vector<std::pair<const Table *, const Column *>> fit;
    for (const Table &t : m_tables)
        for (const Column &col : t.columns)
            if (kindOf(col) == kindOf(like) && (kindOf(like) != Kind::Fixed || col.sqlType == like.sqlType))
                fit.push_back({&t, &col});
    if (fit.empty())
        return false;
    QStringList texts;
    const int saved = subqueries;
    for (int i = 0; i < members; ++i) {
        const auto &[t, col] = fit[std::size_t(m_rng.below(int(fit.size())))];
        const QString alias = QStringLiteral("m%1%2").arg(saved).arg(i);
        QString text = QStringLiteral("SELECT %1.%2%3 FROM %4 %1")
                           .arg(alias, col->name, i == 0 ? QStringLiteral(" U") : QString(), t->name);
        if (m_rng.chance(60)) {
            std::vector<ColRef> all = visible(scope, *t);
            const std::vector<ColRef> own = subset(*t, alias);
            all.insert(all.end(), own.begin(), own.end());
            subqueries = 2;
            out.kids.push_back(cond(all, 1));
            subqueries = saved;
            text += QStringLiteral(" WHERE %") + QString::number(out.kids.size() - 1);
        }
        texts << text;
    }
    struct Part
    {
        QString ora, ref;
        bool compound;
    };
    static const std::vector<QString> ops = {QStringLiteral("UNION"), QStringLiteral("UNION ALL"),
                                             QStringLiteral("INTERSECT"), QStringLiteral("MINUS")};
    // Oracle's set operators are of one precedence, read left to right; PostgreSQL's INTERSECT
    // binds tighter: the reference's form is parenthesised as Oracle reads it
    std::function<Part(int, int)> build = [&](int lo, int hi) -> Part {
        if (hi - lo == 1)
            return {texts[lo], texts[lo], false};
        const int split = m_rng.between(lo + 1, hi - 1);
        const Part l = build(lo, split), r = build(split, hi);
        const QString o = m_rng.pick(ops);
        auto paren = [](const QString &x, bool yes) { return yes ? u'(' + x + u')' : x; };
        return {paren(l.ora, l.compound && !(bareLeft && m_rng.chance(60))) + u' ' + o + u' ' +
                    paren(r.ora, r.compound),
                paren(l.ref, l.compound) + u' ' +
                    (o == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : o) + u' ' +
                    paren(r.ref, r.compound),
                true};
    };
    const Part whole = build(0, members);
    out.ora = whole.ora;
    out.ref = whole.ref;
    return true;
}

bool SubsetGenerator::wider(Check &c, const Table &t, const Table &u, const Table &v)
{
    Source &s = c.src;
    s = Source();
    const std::vector<ColRef> ca = subset(t, QStringLiteral("a")), cb = subset(u, QStringLiteral("b")),
                              cc = subset(v, QStringLiteral("c"));
    const int kind = m_rng.below(6);
    if (kind == 0) {
        // USING or NATURAL: the named columns merged, seen unqualified, of one kind in both tables
        // (CHARs of one length); NATURAL only when every name the tables share is such a column,
        // the reference's tables holding only the shared kinds
        std::vector<const Column *> common;
        bool natural = true;
        for (const Column &x : t.columns)
            for (const Column &y : u.columns)
                if (x.name == y.name) {
                    if (kindOf(x) != Kind::None && kindOf(x) == kindOf(y) &&
                        (kindOf(x) != Kind::Fixed || x.sqlType == y.sqlType))
                        common.push_back(&x);
                    else
                        natural = false;
                }
        if (common.empty())
            return false;
        natural = natural && m_rng.chance(35);
        std::vector<const Column *> named;
        if (natural) {
            named = common;
        } else {
            for (const Column *x : common)
                if (m_rng.chance(50))
                    named.push_back(x);
            if (named.empty())
                named.push_back(common[std::size_t(m_rng.below(int(common.size())))]);
        }
        QStringList names;
        for (const Column *x : named) {
            names << x->name;
            s.cols.push_back({QString(), *x});
        }
        for (const std::vector<ColRef> *side : {&ca, &cb})
            for (const ColRef &x : *side)
                if (!names.contains(x.column.name))
                    s.cols.push_back(x);
        static const std::vector<QString> joins = {
            QStringLiteral("JOIN"),      QStringLiteral("INNER JOIN"),
            QStringLiteral("LEFT JOIN"), QStringLiteral("RIGHT OUTER JOIN"),
            QStringLiteral("FULL JOIN"), QStringLiteral("FULL OUTER JOIN")};
        const QString j = m_rng.pick(joins);
        s.from = natural ? QStringLiteral("%1 a NATURAL %2 %3 b").arg(t.name, j, u.name)
                         : QStringLiteral("%1 a %2 %3 b USING (%4)")
                               .arg(t.name, j, u.name, names.join(QStringLiteral(", ")));
        c.refFrom = s.from;
        return true;
    }
    if (kind == 1) {
        // three tables: ANSI joins in a row, or a comma join of one table with a join of two,
        // whose ON sees only its own two (in both)
        s.cols = ca;
        s.cols.insert(s.cols.end(), cb.begin(), cb.end());
        s.cols.insert(s.cols.end(), cc.begin(), cc.end());
        const QStringList ab = equalities(ca, cb, 2);
        std::vector<ColRef> abCols = ca;
        abCols.insert(abCols.end(), cb.begin(), cb.end());
        const QStringList bc = equalities(m_rng.chance(50) ? cb : abCols, cc, 2);
        // FULL only on equalities, which the reference can join FULL
        static const std::vector<QString> joins = {QStringLiteral("JOIN"), QStringLiteral("LEFT JOIN"),
                                                   QStringLiteral("RIGHT JOIN"), QStringLiteral("FULL JOIN")};
        auto on = [&](const QStringList &keys) -> QString {
            const QString j = m_rng.pick(joins);
            if (keys.isEmpty())
                return j == QLatin1String("FULL JOIN") ? QStringLiteral("CROSS JOIN %1 %2")
                                                       : j + QStringLiteral(" %1 %2 ON 1 = 1");
            return j + QStringLiteral(" %1 %2 ON ") + keys.join(QStringLiteral(" AND "));
        };
        if (m_rng.chance(65)) {
            s.from = QStringLiteral("%1 a ").arg(t.name) + on(ab).arg(u.name, QStringLiteral("b")) + u' ' +
                     on(bc).arg(v.name, QStringLiteral("c"));
        } else {
            const QStringList bcOnly = equalities(cb, cc, 2);
            s.from = QStringLiteral("%1 a, %2 b ").arg(t.name, u.name) +
                     on(bcOnly).arg(v.name, QStringLiteral("c"));
            s.baseWhere = ab.join(QStringLiteral(" AND "));
        }
        c.refFrom = s.from;
        return true;
    }
    if (kind == 2) {
        // a compound query of three or four members
        const std::vector<ColRef> own = subset(t, QString());
        if (own.empty())
            return false;
        const Column &like = own[std::size_t(m_rng.below(int(own.size())))].column;
        Compound q;
        if (!compound(like, {}, m_rng.between(3, 4), true, q))
            return false;
        Column out = like;
        out.name = QStringLiteral("U");
        s.cols = {{QStringLiteral("a"), out}};
        s.from = QStringLiteral("(") + op(Ty::Num, q.ora, q.kids)->render() + QStringLiteral(") a");
        c.refFrom = QStringLiteral("(") + op(Ty::Num, q.ref, q.kids)->render() + QStringLiteral(") a");
        return true;
    }
    if (kind == 3 || kind == 4) {
        // an analytic function's value as a column of an inline view, filtered outside; each
        // answer defined whatever the order of peers: aggregates over RANGE frames (peers share
        // the value) and the rest over an order of every column the query sees, whose peers are
        // alike in all of them
        if (ca.empty())
            return false;
        const std::vector<ColRef> own = subset(t, QStringLiteral("x"));
        QStringList items, total;
        for (const ColRef &x : own) {
            items << x.sql();
            total << x.sql() + (m_rng.chance(30) ? QStringLiteral(" DESC") : QString()) +
                         (m_rng.chance(20) ? (m_rng.chance(50) ? QStringLiteral(" NULLS FIRST")
                                                               : QStringLiteral(" NULLS LAST"))
                                           : QString());
        }
        const ColRef &p = own[std::size_t(m_rng.below(int(own.size())))];
        const ColRef &o = own[std::size_t(m_rng.below(int(own.size())))];
        const QString part = m_rng.chance(60) ? QStringLiteral("PARTITION BY ") + p.sql() + u' ' : QString();
        const QString order =
            QStringLiteral("ORDER BY ") + o.sql() + (m_rng.chance(30) ? QStringLiteral(" DESC") : QString());
        const QString all = QStringLiteral("ORDER BY ") + total.join(QStringLiteral(", "));
        const ColRef *n = pick(own, Kind::Num);
        const QString arg = n ? n->sql() : QStringLiteral("1");
        static const std::vector<QString> aggs = {QStringLiteral("SUM"), QStringLiteral("COUNT"),
                                                  QStringLiteral("MIN"), QStringLiteral("MAX")};
        QString w;
        switch (m_rng.below(11)) {
        case 0:
            w = m_rng.pick(aggs) + u'(' + arg + QStringLiteral(") OVER (") + part + order + u')';
            break;
        case 1:
            w = m_rng.pick(aggs) + u'(' + arg + QStringLiteral(") OVER (") + part + order +
                (m_rng.chance(50) ? QStringLiteral(" RANGE BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW")
                                  : QStringLiteral(" RANGE BETWEEN CURRENT ROW AND UNBOUNDED FOLLOWING")) +
                u')';
            break;
        case 2: {
            static const std::vector<QString> frames = {
                QStringLiteral("ROWS BETWEEN 1 PRECEDING AND CURRENT ROW"),
                QStringLiteral("ROWS BETWEEN CURRENT ROW AND 2 FOLLOWING"),
                QStringLiteral("ROWS BETWEEN 2 PRECEDING AND 1 FOLLOWING"),
                QStringLiteral("ROWS UNBOUNDED PRECEDING"),
                QStringLiteral("ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING")};
            w = m_rng.pick(aggs) + u'(' + arg + QStringLiteral(") OVER (") + part + all + u' ' +
                m_rng.pick(frames) + u')';
            break;
        }
        case 3:
            w = QStringLiteral("ROW_NUMBER() OVER (") + part + all + u')';
            break;
        case 4:
            w = (m_rng.chance(50) ? QStringLiteral("RANK()") : QStringLiteral("DENSE_RANK()")) +
                QStringLiteral(" OVER (") + part + order + u')';
            break;
        case 5:
            w = QStringLiteral("COUNT(*) OVER (") + part.trimmed() + u')';
            break;
        case 6:
            w = m_rng.pick(aggs) + u'(' + arg + QStringLiteral(") OVER (") + part.trimmed() + u')';
            break;
        case 7:
        case 8: {
            const QString f = m_rng.chance(50) ? QStringLiteral("LAG") : QStringLiteral("LEAD");
            QString args = arg;
            if (m_rng.chance(70)) {
                args += QStringLiteral(", ") + QString::number(m_rng.between(1, 3));
                if (m_rng.chance(60))
                    args += QStringLiteral(", ") + QString::number(m_rng.between(-1, 9));
            }
            w = f + u'(' + args + QStringLiteral(") OVER (") + part + all + u')';
            break;
        }
        default:
            w = (m_rng.chance(50) ? QStringLiteral("FIRST_VALUE(") : QStringLiteral("LAST_VALUE(")) + arg +
                QStringLiteral(") OVER (") + part + all +
                (m_rng.chance(50)
                     ? QStringLiteral(" ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING")
                     : QStringLiteral(" ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING")) +
                u')';
            break;
        }
        s.cols = subset(t, QStringLiteral("a"));
        Column wc;
        wc.name = QStringLiteral("W");
        wc.ty = Ty::Num;
        wc.exactSum = true;
        s.cols.push_back({QStringLiteral("a"), wc});
        s.from =
            QStringLiteral("(SELECT %1, %2 W FROM %3 x) a").arg(items.join(QStringLiteral(", ")), w, t.name);
        c.refFrom = s.from;
        return true;
    }
    // the first rows of an order of every column the query sees: ROWNUM over an ordered inline
    // view, LIMIT there (FETCH FIRST is of later releases than the engine's)
    const std::vector<ColRef> own = subset(t, QStringLiteral("x"));
    if (own.empty())
        return false;
    QStringList items, total;
    for (const ColRef &x : own) {
        items << x.sql();
        total << x.sql() + (m_rng.chance(30) ? QStringLiteral(" DESC") : QString());
    }
    const QString n = QString::number(m_rng.between(0, 4));
    const QString inner =
        QStringLiteral("SELECT %1 FROM %2 x ORDER BY %3")
            .arg(items.join(QStringLiteral(", ")), t.name, total.join(QStringLiteral(", ")));
    s.cols = subset(t, QStringLiteral("a"));
    s.from = QStringLiteral("(SELECT * FROM (%1) WHERE ROWNUM <= %2) a").arg(inner, n);
    c.refFrom = QStringLiteral("(%1 LIMIT %2) a").arg(inner, n);
    return true;
}

// A number's digits and exponent, so that 1.50, 1.5 and 15E-1 read alike; other text as it is.
QString canonicalNumber(const QString &text)
{
    QString t = text.trimmed();
    bool negative = false;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    QString digits;
    int exponent = 0; // value = 0.digits * 10^exponent before trimming
    bool point = false, any = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.isDigit()) {
            digits += ch;
            if (!point)
                ++exponent;
            any = true;
        } else if (ch == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return text;
    if (i < t.size()) {
        if (t[i] != u'e' && t[i] != u'E')
            return text;
        bool ok = false;
        const int e = t.mid(i + 1).toInt(&ok);
        if (!ok || e > 100000 || e < -100000)
            return text;
        exponent += e;
    }
    while (!digits.isEmpty() && digits.front() == u'0') {
        digits.remove(0, 1);
        --exponent;
    }
    while (!digits.isEmpty() && digits.back() == u'0')
        digits.chop(1);
    if (digits.isEmpty())
        return QStringLiteral("0");
    return (negative ? QStringLiteral("-0.") : QStringLiteral("0.")) + digits + u'e' +
           QString::number(exponent);
}

// How a column of an answer is compared.
enum class Shown
{
    Text,
    Exact,  // a number, by value
    Approx, // a quotient (AVG), by its first kApproxDigits digits
};
constexpr int kApproxDigits = 12;

// canonicalNumber's form rounded to kApproxDigits digits.
QString approximate(const QString &canonical)
{
    const qsizetype point = canonical.indexOf(u'.'), e = canonical.indexOf(u'e');
    if (point < 0 || e < 0 || e - point - 1 <= kApproxDigits)
        return canonical;
    QString digits = canonical.mid(point + 1, kApproxDigits);
    int exponent = canonical.mid(e + 1).toInt();
    if (canonical[point + 1 + kApproxDigits] >= u'5') {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits[i] == u'9')
            digits[i--] = u'0';
        if (i < 0) {
            digits.prepend(u'1');
            digits.chop(1);
            ++exponent;
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
        }
    }
    while (!digits.isEmpty() && digits.back() == u'0')
        digits.chop(1);
    return canonical.left(point + 1) + digits + u'e' + QString::number(exponent);
}

QStringList normalised(const QStringList &rows, const std::vector<Shown> &types)
{
    QStringList out;
    for (const QString &row : rows) {
        QStringList values = row.split(kSep);
        for (qsizetype i = 0; i < values.size() && i < qsizetype(types.size()); ++i)
            if (types[std::size_t(i)] != Shown::Text && values[i] != kNull) {
                values[i] = canonicalNumber(values[i]);
                if (types[std::size_t(i)] == Shown::Approx)
                    values[i] = approximate(values[i]);
            }
        out << values.join(kSep);
    }
    out.sort();
    return out;
}

QString quoted(const QString &s)
{
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString selectOf(const Check &c)
{
    QStringList items;
    if (c.key)
        items << c.key->render();
    if (c.key && c.aggArg)
        items << c.aggArg->render();
    items << selectList(c.select);
    return items.join(QStringLiteral(", "));
}

std::vector<Shown> typesOf(const Check &c)
{
    std::vector<Shown> out;
    auto add = [&](const NodePtr &n) {
        out.push_back(n->ty != Ty::Num                            ? Shown::Text
                      : n->text.startsWith(QLatin1String("AVG(")) ? Shown::Approx
                                                                  : Shown::Exact);
    };
    if (c.key)
        add(c.key);
    if (c.key && c.aggArg)
        add(c.aggArg);
    for (const NodePtr &n : c.select)
        add(n);
    return out;
}

// The query of a check, in Oracle's form or in the reference's.
QString querySql(const Check &c, bool reference)
{
    const QString from = reference ? c.refFrom : c.src.from;
    const QString base = reference ? c.refWhere : c.src.baseWhere;
    const QString p = c.pred ? c.pred->render() : QString();
    QString where;
    if (!base.isEmpty() || !p.isEmpty())
        where = QStringLiteral(" WHERE ") + (base.isEmpty() ? p
                                             : p.isEmpty()  ? base
                                                            : base + QStringLiteral(" AND (") + p + u')');
    QString sql = QStringLiteral("SELECT ") +
                  (c.agg == QLatin1String("DISTINCT") ? QStringLiteral("DISTINCT ") : QString()) +
                  selectOf(c) + QStringLiteral(" FROM ") + from + where;
    if (c.key) {
        // there a constant key, (- 1) too, would name a select item: the keys are the first ones,
        // named by their ordinals; in ROLLUP, CUBE and GROUPING SETS, only columns
        const bool sets = c.agg != QLatin1String("GROUP");
        QStringList keys;
        keys << (reference && !sets ? QStringLiteral("1") : c.key->render());
        if (c.aggArg)
            keys << (reference && !sets ? QStringLiteral("2") : c.aggArg->render());
        const QString list = keys.join(QStringLiteral(", "));
        sql += QStringLiteral(" GROUP BY ");
        if (c.agg == QLatin1String("ROLLUP") || c.agg == QLatin1String("CUBE"))
            sql += c.agg + u'(' + list + u')';
        else if (c.agg == QLatin1String("SETS"))
            sql += QStringLiteral("GROUPING SETS ((") + list + QStringLiteral("), ())");
        else if (c.agg == QLatin1String("SETS2"))
            sql += QStringLiteral("GROUPING SETS (") + list + QStringLiteral(", (") + keys.front() +
                   QStringLiteral("), ())");
        else
            sql += list;
    }
    if (c.value)
        sql += QStringLiteral(" HAVING ") + c.value->render();
    // the reference's set operator of MINUS's meaning; no text literal holds the word
    if (reference)
        sql.replace(QStringLiteral(" MINUS "), QStringLiteral(" EXCEPT "));
    return sql;
}

} // namespace

bool Tester::referenceReady()
{
    if (!m_reference) {
        m_reference = std::make_shared<ReferenceState>();
        QString why;
        m_reference->cluster = RefCluster::start(&why);
        if (!m_reference->cluster)
            std::printf("engine_tester: the reference database relation is skipped: %s\n", qPrintable(why));
        else
            std::printf("engine_tester: reference PostgreSQL cluster started in %lld ms\n",
                        m_reference->cluster->startMs());
        std::fflush(stdout);
    }
    return m_reference->cluster != nullptr;
}

void Tester::makeReference(Generator &g, const Schema &schema, Check &c)
{
    Q_UNUSED(g);
    m_reference->tables = schema.tables;
    SubsetGenerator sg(m_rng, m_reference->tables);
    sg.source(c);
    if (c.refWhere.isEmpty() && c.refFrom == c.src.from)
        c.refWhere = c.src.baseWhere;
    const std::vector<ColRef> &cols = c.src.cols;
    const int depth = m_rng.between(1, 3);
    c.pred = m_rng.chance(85) ? sg.cond(cols, depth) : nullptr;
    const int r = m_rng.below(100);
    auto items = [&](int most) {
        std::vector<NodePtr> out;
        if (m_rng.chance(45)) {
            for (const ColRef &col : cols)
                out.push_back(columnNode(col));
        }
        if (out.empty() || int(out.size()) > most) {
            out.clear();
            const int n = m_rng.between(1, most);
            for (int i = 0; i < n; ++i) {
                const Kind k = sg.anyKind(55);
                NodePtr e = k == Kind::Num ? nullptr : sg.str(k, cols, m_rng.between(0, 2));
                out.push_back(e ? e : sg.num(cols, m_rng.between(0, 2)));
            }
        }
        return out;
    };
    if (r < 35) {
        c.agg = QStringLiteral("ROWS");
        c.select = items(6);
    } else if (r < 50) {
        c.agg = QStringLiteral("DISTINCT");
        c.select = items(3);
    } else if (r < 70) {
        c.agg = QStringLiteral("AGGREGATE");
        const int n = m_rng.between(1, 3);
        for (int i = 0; i < n; ++i)
            c.select.push_back(sg.aggregate(cols));
        // HAVING without GROUP BY: the one group, or none
        if (m_rng.chance(25))
            c.value = sg.groupCond(cols, m_rng.between(0, 1));
    } else {
        c.agg = QStringLiteral("GROUP");
        const int saved = sg.subqueries;
        sg.subqueries = 2;
        if (!cols.empty() && m_rng.chance(70))
            c.key = columnNode(cols[std::size_t(m_rng.below(int(cols.size())))]);
        else
            c.key = sg.num(cols, 1);
        sg.subqueries = saved;
        // a second key: a column, whose ordinal the reference names as it does the first's
        if (!cols.empty() && m_rng.chance(35))
            c.aggArg = columnNode(cols[std::size_t(m_rng.below(int(cols.size())))]);
        if (c.key->isColumn && m_rng.chance(35)) {
            // super-aggregate rows, told apart by GROUPING of a column key
            static const std::vector<QString> sets = {QStringLiteral("ROLLUP"), QStringLiteral("CUBE"),
                                                      QStringLiteral("SETS"), QStringLiteral("SETS2")};
            c.agg = m_rng.pick(sets);
            c.select.push_back(op(Ty::Num, QStringLiteral("GROUPING(%0)"), {clone(c.key)}));
        }
        const int n = m_rng.between(1, 2);
        for (int i = 0; i < n; ++i)
            c.select.push_back(sg.aggregate(cols));
        if (m_rng.chance(50))
            c.value = sg.groupCond(cols, m_rng.between(0, 2));
        // a subquery correlated to the group through its key, in the select list or in HAVING
        if (c.key->isColumn && c.agg == QLatin1String("GROUP") && m_rng.chance(30)) {
            const ColRef *k = nullptr;
            for (const ColRef &col : cols)
                if (col.sql() == c.key->text)
                    k = &col;
            if (NodePtr q = k ? sg.groupSubquery(*k, clone(c.key)) : nullptr) {
                if (q->ty == Ty::Num)
                    c.select.push_back(q);
                else
                    c.value = c.value ? op(Ty::Bool, QStringLiteral("(%0 AND %1)"), {c.value, q}) : q;
            }
        }
    }
}

Verdict Tester::evaluateReference(engine::Session &s, const Check &c)
{
    Verdict v;
    if (!m_reference || !m_reference->cluster)
        return v;
    RefCluster &ref = *m_reference->cluster;

    // The reference's tables: the schema's columns of the shared kinds, with the rows read back
    // from the engine, so that both hold the same values; made again only when they changed.
    QString script = QStringLiteral("DROP TABLE IF EXISTS ");
    QStringList names;
    for (const Table &t : m_reference->tables)
        names << t.name;
    script += names.join(QStringLiteral(", ")) + QStringLiteral(";\n");
    for (const Table &t : m_reference->tables) {
        // a table of no shared column still has its rows, for EXISTS and COUNT(*)
        const std::vector<ColRef> cols = subset(t, QString());
        QStringList colNames;
        for (const ColRef &col : cols)
            colNames << col.column.name;
        if (colNames.isEmpty())
            colNames << QStringLiteral("NULL");
        Verdict read;
        const Answer a = ask(
            s, QStringLiteral("SELECT %1 FROM %2").arg(colNames.join(QStringLiteral(", ")), t.name), read);
        if (!a.ok)
            continue; // gone in a reduced setup: the check's own query says so
        std::vector<QStringList> rows;
        for (const QString &row : a.rows)
            rows.push_back(row.split(kSep));
        QStringList defs;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const Column &col = cols[i].column;
            QString type = QStringLiteral("numeric");
            if (kindOf(col) == Kind::Date) {
                type = QStringLiteral("timestamp(0)");
            } else if (kindOf(col) == Kind::Var) {
                type = QStringLiteral("varchar");
            } else if (kindOf(col) == Kind::Fixed) {
                // CHAR(n) counts bytes here and characters there: one padding only for ASCII values,
                // else the engine's padded values kept as they are
                bool ascii = col.sqlType.startsWith(QLatin1String("NCHAR("));
                if (!ascii) {
                    ascii = true;
                    for (const QStringList &row : rows)
                        for (const QChar ch : row[qsizetype(i)])
                            ascii = ascii && ch.unicode() < 0x80;
                }
                type = ascii
                           ? QStringLiteral("char(%1)").arg(col.sqlType.section(u'(', 1).section(u')', 0, 0))
                           : QStringLiteral("bpchar");
            }
            defs << col.name + u' ' + type;
        }
        script += QStringLiteral("CREATE TABLE %1 (%2);\n").arg(t.name, defs.join(QStringLiteral(", ")));
        if (cols.empty()) {
            for (std::size_t i = 0; i < rows.size(); ++i)
                script += QStringLiteral("INSERT INTO %1 DEFAULT VALUES;\n").arg(t.name);
        } else if (!rows.empty()) {
            QStringList values;
            for (const QStringList &row : rows) {
                QStringList vs;
                for (const QString &x : row)
                    vs << (x == kNull ? QStringLiteral("NULL") : quoted(x));
                values << u'(' + vs.join(QStringLiteral(", ")) + u')';
            }
            script +=
                QStringLiteral("INSERT INTO %1 VALUES %2;\n").arg(t.name, values.join(QStringLiteral(", ")));
        }
    }
    QString error;
    if (script != m_reference->loaded) {
        m_reference->loaded.clear();
        if (!ref.exec(script, nullptr, &error)) {
            v.status = Verdict::Refused;
            v.code = kReferenceRefused;
            v.detail = QStringLiteral("PostgreSQL would not make the tables: ") + error;
            return v;
        }
        m_reference->loaded = script;
    }

    const Answer mine = ask(s, querySql(c, false), v);
    if (!mine.ok)
        return v;
    QStringList theirs;
    if (!ref.exec(querySql(c, true), &theirs, &error)) {
        v.status = Verdict::Refused;
        v.code = kReferenceRefused;
        v.detail = QStringLiteral("PostgreSQL: ") + error + QStringLiteral(" in: ") + querySql(c, true);
        return v;
    }
    const std::vector<Shown> types = typesOf(c);
    const QStringList a = normalised(mine.rows, types), b = normalised(theirs, types);
    if (a != b) {
        v.wrong(
            shownRows(a), shownRows(b),
            QStringLiteral("PostgreSQL's answer to the same query (its text above), over tables both hold "
                           "alike and values both define alike"),
            describeDifference(a, b, QStringLiteral("the engine"), QStringLiteral("PostgreSQL")));
    }
    return v;
}

QString Tester::referenceNote(const Check &c)
{
    if (!m_reference || !m_reference->cluster)
        return {};
    QString out = QStringLiteral("-- PostgreSQL's tables:\n");
    for (const QString &line : m_reference->loaded.split(u'\n', Qt::SkipEmptyParts))
        out += QStringLiteral("--   ") + line + u'\n';
    const QString sql = querySql(c, true);
    out += QStringLiteral("-- PostgreSQL's form of the query: ") + sql + u'\n';
    QStringList rows;
    QString error;
    if (!m_reference->cluster->exec(sql, &rows, &error))
        return out + QStringLiteral("-- PostgreSQL refused it: ") + error + u'\n';
    out += QStringLiteral("-- its answer (%1 rows):\n").arg(rows.size());
    for (const QString &row : rows)
        out += QStringLiteral("--   ") + QString(row).replace(kSep, u'|') + u'\n';
    return out;
}

} // namespace tester
