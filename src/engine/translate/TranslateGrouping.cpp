// GROUPING SETS, ROLLUP and CUBE: a UNION ALL of one grouped block per set, in which the keys
// the set leaves out stand as NULL, and GROUPING / GROUPING_ID tell them apart.

#include "engine/translate/TranslatorImpl.h"

#include <algorithm>
#include <utility>

namespace engine {

using namespace tr;
using ast::Expr;
using ast::ExprKind;

namespace tr {

namespace {

bool isGroupingItem(const Expr *e)
{
    if (!e || e->kind != ExprKind::Function || e->parts.size() != 1 || e->over)
        return false;
    const QString &n = e->parts[0].text;
    return n == QLatin1String("ROLLUP") || n == QLatin1String("CUBE") || n == QLatin1String("GROUPING SETS");
}

using KeySet = std::vector<ast::ExprPtr>;

// The members of one argument of ROLLUP / CUBE / GROUPING SETS: (a, b) or a.
KeySet membersOf(const ast::ExprPtr &e)
{
    if (e && e->kind == ExprKind::Tuple)
        return e->args;
    return {e};
}

KeySet joined(const KeySet &a, const KeySet &b)
{
    KeySet out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The sets of ROLLUP(a, b) (ab, a, none) or CUBE(a, b) (ab, a, b, none).
std::vector<KeySet> rollupOrCubeSets(const Translator &t, const Expr &g)
{
    std::vector<KeySet> members;
    for (const auto &a : g.args) {
        if (isGroupingItem(a.get()))
            t.unsupported(QStringLiteral("nested ") + a->parts[0].text, a->offset);
        members.push_back(membersOf(a));
    }
    std::vector<KeySet> sets;
    if (g.parts[0].text == QLatin1String("ROLLUP")) {
        for (size_t n = members.size() + 1; n-- > 0;) {
            KeySet s;
            for (size_t i = 0; i < n; ++i)
                s = joined(s, members[i]);
            sets.push_back(s);
        }
        return sets;
    }
    if (members.size() > 12)
        t.unsupported(QStringLiteral("CUBE of more than 12 expressions"), g.offset);
    const size_t count = size_t(1) << members.size();
    for (size_t mask = count; mask-- > 0;) {
        KeySet s;
        for (size_t i = 0; i < members.size(); ++i)
            if (mask & (size_t(1) << (members.size() - 1 - i)))
                s = joined(s, members[i]);
        sets.push_back(s);
    }
    return sets;
}

} // namespace

struct Translator::GroupingState
{
    std::vector<const Expr *> keys; // every expression of every set
    std::vector<bool> inSet;        // ... and whether the set being translated groups by it
    QStringList keySql;             // their SQL in the set's scope (made on first use)
    bool busy = false;
};

namespace {

// The translator's grouping modes while one set is translated, put back when it is done or
// fails, so that none outlives the copy of the block it points into.
class GroupingModes
{
public:
    GroupingModes(Translator &t, std::shared_ptr<Translator::GroupingState> set, const ast::QueryBlock *block)
        : m_t(t), m_grouping(std::exchange(t.grouping, std::move(set))),
          m_extraKeys(std::exchange(t.extraGroupKeys, {QStringLiteral("NULL")})),
          m_block(std::exchange(t.groupingBlock, block))
    {
    }
    ~GroupingModes()
    {
        m_t.grouping = std::move(m_grouping);
        m_t.extraGroupKeys = std::move(m_extraKeys);
        m_t.groupingBlock = m_block;
    }
    GroupingModes(const GroupingModes &) = delete;
    GroupingModes &operator=(const GroupingModes &) = delete;

private:
    Translator &m_t;
    std::shared_ptr<Translator::GroupingState> m_grouping;
    QSet<QString> m_extraKeys;
    const ast::QueryBlock *m_block;
};

} // namespace

bool Translator::groupingSetsBlock(const ast::QueryBlock &b, const std::vector<ast::OrderItem> &orderBy,
                                   Scope *outer, QueryResult &result)
{
    bool any = false;
    for (const auto &g : b.groupBy)
        any = any || isGroupingItem(g.get());
    if (!any)
        return false;
    // The sets: the product of every GROUP BY item's sets.
    std::vector<KeySet> sets{KeySet{}};
    for (const auto &g : b.groupBy) {
        std::vector<KeySet> itemSets;
        if (!isGroupingItem(g.get())) {
            itemSets.push_back({g});
        } else if (g->parts[0].text == QLatin1String("GROUPING SETS")) {
            // each argument a set, or the sets of a ROLLUP or CUBE in it
            for (const auto &a : g->args) {
                if (!isGroupingItem(a.get())) {
                    itemSets.push_back(membersOf(a));
                    continue;
                }
                if (a->parts[0].text == QLatin1String("GROUPING SETS"))
                    unsupported(QStringLiteral("nested GROUPING SETS"), a->offset);
                const std::vector<KeySet> inner = rollupOrCubeSets(*this, *a);
                itemSets.insert(itemSets.end(), inner.begin(), inner.end());
            }
        } else {
            itemSets = rollupOrCubeSets(*this, *g);
        }
        std::vector<KeySet> next;
        for (const KeySet &s : sets)
            for (const KeySet &t : itemSets)
                next.push_back(joined(s, t));
        sets = std::move(next);
    }
    auto state = std::make_shared<GroupingState>();
    for (const KeySet &s : sets)
        for (const auto &k : s)
            if (k && std::find(state->keys.begin(), state->keys.end(), k.get()) == state->keys.end())
                state->keys.push_back(k.get());

    // ORDER BY items other than a position or a heading (s.cat, an expression of the keys) are
    // carried by every set as hidden columns past the select list, and sorted by.
    std::vector<ast::SelectItem> hidden;
    std::vector<int> hiddenColumn(orderBy.size(), -1);
    for (size_t i = 0; i < orderBy.size(); ++i) {
        const Expr *e = orderBy[i].expr.get();
        if (!e || e->kind == ExprKind::Number)
            continue;
        if (e->kind == ExprKind::Column && e->parts.size() == 1 &&
            std::any_of(b.items.begin(), b.items.end(),
                        [&](const ast::SelectItem &item) { return heading(item) == e->parts[0].text; }))
            continue;
        if (b.distinct)
            fail(1791, {}, e->offset);
        hiddenColumn[i] = int(hidden.size());
        ast::SelectItem item;
        item.expr = orderBy[i].expr;
        item.offset = e->offset;
        hidden.push_back(std::move(item));
    }

    QStringList parts;
    QList<ColumnInfo> columns;
    for (const KeySet &s : sets) {
        state->inSet.assign(state->keys.size(), false);
        state->keySql.clear();
        for (const auto &k : s)
            for (size_t i = 0; i < state->keys.size(); ++i)
                if (state->keys[i] == k.get())
                    state->inSet[i] = true;
        ast::QueryBlock copy = b;
        copy.groupBy = s;
        copy.items.insert(copy.items.end(), hidden.begin(), hidden.end());
        // Declared after the copy, so the block mode that points into it ends first.
        const GroupingModes modes(*this, state, &copy);
        const QueryResult r = block(copy, {}, outer);
        if (columns.isEmpty())
            columns = r.columns;
        if (s.empty()) {
            // the grand total's block carries a count of its own (see block())
            QStringList names;
            for (int i = 0; i < r.columns.size(); ++i)
                names << QStringLiteral("c") + QString::number(i + 1);
            parts << QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM (") + r.sql + QLatin1Char(')');
        } else {
            parts << r.sql;
        }
    }
    for (ColumnInfo &c : columns)
        c.nullable = true;
    const int shownCount = int(columns.size() - qsizetype(hidden.size()));
    QString shown = QStringLiteral("*");
    if (!hidden.empty()) {
        QStringList names;
        for (int i = 0; i < shownCount; ++i)
            names << QStringLiteral("c") + QString::number(i + 1);
        shown = names.join(QStringLiteral(", "));
    }
    QString sql = QStringLiteral("SELECT ") + shown + QStringLiteral(" FROM (") +
                  parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") AS ") +
                  quoteIdent(nextAlias());
    if (!orderBy.empty()) {
        Scope none;
        QStringList itemSql;
        for (int i = 0; i < columns.size(); ++i)
            itemSql << QStringLiteral("c") + QString::number(i + 1);
        QStringList terms;
        for (size_t i = 0; i < orderBy.size(); ++i) {
            if (hiddenColumn[i] < 0) {
                terms << orderItem(orderBy[i], none, columns, itemSql, &b.items, true, false);
                continue;
            }
            // by its position, for the direction and NULLS, then by the hidden column's name
            ast::OrderItem byPosition = orderBy[i];
            auto position = std::make_shared<Expr>();
            position->kind = ExprKind::Number;
            const int k = shownCount + hiddenColumn[i];
            position->text = QString::number(k + 1);
            byPosition.expr = position;
            const QString term = orderItem(byPosition, none, columns, itemSql, &b.items, true, false);
            terms << sortKey(itemSql[k], columns[k], false) + term.mid(term.indexOf(QLatin1Char(' ')));
        }
        sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }
    columns = columns.mid(0, shownCount);
    result = QueryResult();
    result.sql = sql;
    result.columns = columns;
    result.compoundSafe = orderBy.empty();
    return true;
}

bool Translator::groupingNull(const Expr &e, Scope &scope, TExpr &out)
{
    if (!grouping || !groupingActive || grouping->busy || inAggregate)
        return false;
    switch (e.kind) {
    // a constant key is a key like any other: NULL in the sets that leave it out
    case ExprKind::String:
    case ExprKind::Number:
    case ExprKind::DateLit:
    case ExprKind::TimestampLit:
    case ExprKind::Unary:
    case ExprKind::Column:
    case ExprKind::Binary:
    case ExprKind::Case:
    case ExprKind::Cast:
        break;
    case ExprKind::Function: {
        const QString n = functionName(e);
        if (e.over || isAggregateName(n) || n == QLatin1String("GROUPING") ||
            n == QLatin1String("GROUPING_ID"))
            return false;
        break;
    }
    default:
        return false;
    }
    GroupingState &g = *grouping;
    g.busy = true;
    try {
        if (g.keySql.isEmpty())
            for (const Expr *k : g.keys)
                g.keySql << expr(k, scope).sql;
        bool outside = false, grouped = false;
        ColumnInfo info;
        const TExpr t = expr(&e, scope);
        for (size_t i = 0; i < g.keys.size(); ++i) {
            if (g.keySql[int(i)] != t.sql)
                continue;
            if (g.inSet[i]) {
                outside = false;
                grouped = true;
                break;
            }
            outside = true;
            info = t.info;
        }
        g.busy = false;
        // a key the set groups by is its group's value whole, though a key left out is part of it
        if (grouped) {
            out = t;
            return true;
        }
        if (!outside)
            return false;
        out = typedExpr(QStringLiteral("NULL"), info);
        out.info.nullable = true;
        return true;
    } catch (const OraException &) {
        g.busy = false;
        return false;
    }
}

// 1 when the expression is a key the current set does not group by, 0 when it groups by it.
int Translator::groupingBit(const Expr &e, Scope &scope)
{
    QString sql;
    if (grouping && groupingActive) {
        const bool busy = grouping->busy;
        grouping->busy = true;
        try {
            sql = expr(&e, scope).sql;
            if (grouping->keySql.isEmpty())
                for (const Expr *k : grouping->keys)
                    grouping->keySql << expr(k, scope).sql;
        } catch (...) {
            grouping->busy = busy;
            throw;
        }
        grouping->busy = busy;
        bool found = false;
        int bit = 0;
        for (size_t i = 0; i < grouping->keys.size(); ++i) {
            if (grouping->keySql[int(i)] != sql)
                continue;
            found = true;
            if (grouping->inSet[i])
                return 0;
            bit = 1;
        }
        if (!found)
            fail(979, {}, e.offset);
        return bit;
    }
    // A plain GROUP BY groups by every key it names.
    expr(&e, scope);
    return 0;
}

} // namespace tr

} // namespace engine
