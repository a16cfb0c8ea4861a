// The tester's relation of the same query on a reference database, over the part of SQL both define
// alike: NULL logic, joins ((+) read as LEFT JOIN there), subqueries, aggregates, GROUP BY and
// HAVING, set operators, exact + - *, CASE/COALESCE/NULLIF, and CHAR against CHAR (blank-padded
// in both). Left out because the two define them apart: '' (NULL here), division and Oracle's own
// functions, CHAR against VARCHAR2, text literal against text literal (CHAR here, text there),
// CASE and COALESCE of CHARs (VARCHAR2 here, see docs/ENGINE.md), concatenation with NULL, and
// NUMBERs of more digits than an exact sum keeps. Rows are compared as multisets, numbers by
// value (the scale shown differs), text by its bytes (the reference's collation is C).
#include "Common.h"
#include "RefCluster.h"
#include "Tester.h"

#include <cstdio>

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
};

Kind kindOf(const Column &c)
{
    if (c.ty == Ty::Num)
        return c.exactSum ? Kind::Num : Kind::None;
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
    QString numLiteral();
    QString strLiteral();
    void source(Check &c);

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

SubsetGenerator::Inner SubsetGenerator::inner(const std::vector<ColRef> &scope, int depth)
{
    Inner in;
    in.table = &table();
    in.alias = QStringLiteral("s%1").arg(subqueries);
    in.own = subset(*in.table, in.alias);
    std::vector<ColRef> all = scope;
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
    auto s = [&] { return str(k, scope, d); };
    auto other = [&] {
        if (m_rng.chance(50))
            return leaf(Ty::Str, strLiteral());
        return s();
    };
    // of CHARs, CASE and COALESCE give a VARCHAR2 here, compared unpadded (docs/ENGINE.md), where
    // the reference keeps the CHAR: for VARCHAR2 only
    switch (m_rng.below(5)) {
    case 0:
        if (k == Kind::Fixed)
            break;
        return op(Ty::Str, QStringLiteral("COALESCE(%0, %1)"), {s(), other()});
    case 1:
        return op(Ty::Str, QStringLiteral("NULLIF(%0, %1)"), {s(), leaf(Ty::Str, strLiteral())});
    case 2:
        if (k == Kind::Fixed)
            break;
        return op(Ty::Str, QStringLiteral("CASE WHEN %0 THEN %1 ELSE %2 END"),
                  {cond(scope, d), s(), other()});
    case 3:
        if (subqueries < 2) {
            const Inner in = inner(scope, d);
            const ColRef *c = pick(in.own, k);
            if (!c)
                break;
            return op(Ty::Str,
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
    const Kind k = m_rng.chance(50) ? Kind::Num : m_rng.chance(50) ? Kind::Var : Kind::Fixed;
    if (k != Kind::Num)
        if (NodePtr lhs = str(k, scope, depth)) {
            auto rhs = [&] {
                if (m_rng.chance(8))
                    return leaf(Ty::Str, QStringLiteral("NULL"));
                if (m_rng.chance(35))
                    if (NodePtr o = str(k, scope, depth))
                        return o;
                return leaf(Ty::Str, strLiteral());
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
                          {lhs, leaf(Ty::Str, strLiteral()), rhs()});
            case 2: {
                std::vector<NodePtr> kids = {lhs, leaf(Ty::Str, strLiteral()), rhs()};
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
    if (!own.empty() && m_rng.chance(60)) {
        // x [NOT] IN (SELECT s.c ...), or compared with ANY or ALL of them; x of c's kind
        const ColRef &c = own[std::size_t(m_rng.below(int(own.size())))];
        const Kind k = kindOf(c.column);
        NodePtr lhs = k == Kind::Num ? num(scope, depth) : str(k, scope, depth);
        static const std::vector<QString> ways = {QStringLiteral("IN"),     QStringLiteral("IN"),
                                                  QStringLiteral("NOT IN"), QStringLiteral("= ANY"),
                                                  QStringLiteral("> ALL"),  QStringLiteral("<= SOME"),
                                                  QStringLiteral("<> ALL"), QStringLiteral("< ANY")};
        if (lhs)
            return op(Ty::Bool,
                      QStringLiteral("%0 ") + m_rng.pick(ways) + QStringLiteral(" (SELECT ") + c.sql() +
                          QStringLiteral(" FROM ") + t.name + u' ' + alias + QStringLiteral(" WHERE %1)"),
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
    const Kind k = m_rng.chance(60) ? Kind::Num : m_rng.chance(50) ? Kind::Var : Kind::Fixed;
    NodePtr arg = k == Kind::Num ? nullptr : str(k, scope, depth);
    if (!arg)
        arg = num(scope, depth);
    switch (m_rng.below(6)) {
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
        if (arg->ty == Ty::Num) {
            out =
                op(Ty::Num, m_rng.chance(25) ? QStringLiteral("SUM(DISTINCT %0)") : QStringLiteral("SUM(%0)"),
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
                    : leaf(Ty::Str, strLiteral());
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
            const QString lit = kindOf(z.column) == Kind::Num ? numLiteral() : strLiteral();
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
                                                     : QStringLiteral(" <> ") + strLiteral());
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

QStringList normalised(const QStringList &rows, const std::vector<Ty> &types)
{
    QStringList out;
    for (const QString &row : rows) {
        QStringList values = row.split(kSep);
        for (qsizetype i = 0; i < values.size() && i < qsizetype(types.size()); ++i)
            if (types[std::size_t(i)] == Ty::Num && values[i] != kNull)
                values[i] = canonicalNumber(values[i]);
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
    items << selectList(c.select);
    return items.join(QStringLiteral(", "));
}

std::vector<Ty> typesOf(const Check &c)
{
    std::vector<Ty> out;
    if (c.key)
        out.push_back(c.key->ty);
    for (const NodePtr &n : c.select)
        out.push_back(n->ty);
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
    // there a constant key, (- 1) too, would name a select item: the key is the first
    if (c.key)
        sql += QStringLiteral(" GROUP BY ") + (reference ? QStringLiteral("1") : c.key->render());
    if (c.value)
        sql += QStringLiteral(" HAVING ") + c.value->render();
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
                const Kind k = m_rng.chance(55) ? Kind::Num : m_rng.chance(50) ? Kind::Var : Kind::Fixed;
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
        const int n = m_rng.between(1, 2);
        for (int i = 0; i < n; ++i)
            c.select.push_back(sg.aggregate(cols));
        if (m_rng.chance(50))
            c.value = sg.groupCond(cols, m_rng.between(0, 2));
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
            if (kindOf(col) == Kind::Var) {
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
    const std::vector<Ty> types = typesOf(c);
    const QStringList a = normalised(mine.rows, types), b = normalised(theirs, types);
    if (a != b) {
        v.status = Verdict::Differs;
        v.detail = describeDifference(a, b, QStringLiteral("the engine"), QStringLiteral("PostgreSQL"));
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
