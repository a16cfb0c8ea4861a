// Query forms of the sample schemas: LISTAGG ... WITHIN GROUP with ON OVERFLOW, GROUPING SETS,
// ROLLUP and CUBE with GROUPING and GROUPING_ID, IS JSON, JSON_TABLE, UTL_RAW's casts, and the
// variables of a PL/SQL block seen from its SQL statements.

#include "engine/TranslatorImpl.h"

#include <QRegularExpression>

#include <algorithm>

namespace engine {

using namespace tr;
using ast::Expr;
using ast::ExprKind;

namespace tr {

namespace {

TExpr typedExpr(const QString &sql, const ColumnInfo &info)
{
    TExpr t;
    t.sql = sql;
    t.info = info;
    return t;
}

TExpr integerExpr(qint64 v)
{
    TExpr t = typedExpr(QString::number(v), numberInfo());
    t.intDigits = int(QString::number(v).size());
    return t;
}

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

// A JSON path of the simple form the engine follows: $, .name, ["name"], [n].
bool simplePath(const QString &p)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\$((\\.[A-Za-z_][A-Za-z0-9_]*)|(\\.\"[^\"]*\")|(\\[\\d+\\]))*$"));
    return shape.match(p).hasMatch();
}

} // namespace

struct Translator::GroupingState
{
    std::vector<const Expr *> keys; // every expression of every set
    std::vector<bool> inSet;        // ... and whether the set being translated groups by it
    QStringList keySql;             // their SQL in the set's scope (made on first use)
    bool busy = false;
};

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
        } else {
            const QString &kind = g->parts[0].text;
            std::vector<KeySet> members;
            for (const auto &a : g->args) {
                if (isGroupingItem(a.get()))
                    unsupported(QStringLiteral("nested ") + a->parts[0].text, a->offset);
                members.push_back(membersOf(a));
            }
            if (kind == QLatin1String("GROUPING SETS")) {
                itemSets = members;
            } else if (kind == QLatin1String("ROLLUP")) {
                for (size_t n = members.size() + 1; n-- > 0;) {
                    KeySet s;
                    for (size_t i = 0; i < n; ++i)
                        s = joined(s, members[i]);
                    itemSets.push_back(s);
                }
            } else {
                if (members.size() > 12)
                    unsupported(QStringLiteral("CUBE of more than 12 expressions"), g->offset);
                const size_t count = size_t(1) << members.size();
                for (size_t mask = count; mask-- > 0;) {
                    KeySet s;
                    for (size_t i = 0; i < members.size(); ++i)
                        if (mask & (size_t(1) << (members.size() - 1 - i)))
                            s = joined(s, members[i]);
                    itemSets.push_back(s);
                }
            }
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

    const auto saved = grouping;
    const QSet<QString> savedKeys = extraGroupKeys;
    const ast::QueryBlock *savedBlock = groupingBlock;
    QStringList parts;
    QList<ColumnInfo> columns;
    try {
        for (const KeySet &s : sets) {
            state->inSet.assign(state->keys.size(), false);
            state->keySql.clear();
            for (const auto &k : s)
                for (size_t i = 0; i < state->keys.size(); ++i)
                    if (state->keys[i] == k.get())
                        state->inSet[i] = true;
            ast::QueryBlock copy = b;
            copy.groupBy = s;
            grouping = state;
            groupingBlock = &copy;
            extraGroupKeys = {QStringLiteral("NULL")};
            const QueryResult r = block(copy, {}, outer);
            if (columns.isEmpty())
                columns = r.columns;
            parts << r.sql;
        }
    } catch (...) {
        grouping = saved;
        extraGroupKeys = savedKeys;
        groupingBlock = savedBlock;
        throw;
    }
    grouping = saved;
    extraGroupKeys = savedKeys;
    groupingBlock = savedBlock;
    for (ColumnInfo &c : columns)
        c.nullable = true;
    QString sql = QStringLiteral("SELECT * FROM (") + parts.join(QStringLiteral(" UNION ALL ")) +
                  QStringLiteral(") AS ") + quoteIdent(nextAlias());
    if (!orderBy.empty()) {
        Scope none;
        QStringList itemSql;
        for (int i = 0; i < columns.size(); ++i)
            itemSql << QStringLiteral("c") + QString::number(i + 1);
        QStringList terms;
        for (const auto &o : orderBy)
            terms << orderItem(o, none, columns, itemSql, &b.items, true, false);
        sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }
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
        bool outside = false;
        ColumnInfo info;
        const TExpr t = expr(&e, scope);
        for (size_t i = 0; i < g.keys.size(); ++i) {
            if (g.keySql[int(i)] != t.sql)
                continue;
            if (g.inSet[i]) {
                outside = false;
                break;
            }
            outside = true;
            info = t.info;
        }
        g.busy = false;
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

bool Translator::corpusFunction(const Expr &e, Scope &scope, TExpr &out)
{
    const QString name = functionName(e);
    const int argc = int(e.args.size());
    auto arity = [&](int lo, int hi) {
        if (argc < lo || argc > hi)
            fail(909, {}, e.offset);
    };
    auto arg = [&](int i) { return expr(e.args[size_t(i)].get(), scope); };
    auto argOffset = [&](int i) { return e.args[size_t(i)] ? e.args[size_t(i)]->offset : e.offset; };

    if (e.parts.size() == 2 && !e.parts[0].quoted && e.parts[0].text == QLatin1String("UTL_RAW")) {
        if (e.over || e.star || e.distinct)
            fail(936, {}, e.offset);
        if (name == QLatin1String("CAST_TO_RAW")) {
            arity(1, 1);
            const TExpr a = toText(arg(0), argOffset(0));
            out = typedExpr(QStringLiteral("CAST(") + a.sql + QStringLiteral(" AS BLOB)"), rawInfo(2000));
            return true;
        }
        if (name == QLatin1String("CAST_TO_VARCHAR2")) {
            arity(1, 1);
            const TExpr a = toRaw(arg(0), argOffset(0));
            out = typedExpr(QStringLiteral("CAST(") + a.sql + QStringLiteral(" AS TEXT)"), textInfo(2000));
            return true;
        }
        return false;
    }
    if (e.parts.size() != 1 || e.parts[0].quoted)
        return false;

    if (name == QLatin1String("IS JSON")) {
        arity(1, 1);
        const TExpr a = arg(0);
        const QString text = catOf(a) == Cat::Raw || a.info.type == OraType::Blob
                                 ? QStringLiteral("CAST(") + a.sql + QStringLiteral(" AS TEXT)")
                                 : toText(a, argOffset(0)).sql;
        // NULL is neither JSON nor not JSON.
        out = typedExpr(QStringLiteral("(CASE WHEN ") + text + QStringLiteral(" IS NOT NULL THEN ") +
                            (e.negated ? QStringLiteral("NOT ") : QString()) + QStringLiteral("json_valid(") +
                            text + QStringLiteral(") END)"),
                        numberInfo());
        return true;
    }

    if (name == QLatin1String("GROUPING") || name == QLatin1String("GROUPING_ID")) {
        if (e.over)
            unsupported(QStringLiteral("analytic function ") + name, e.offset);
        if (tableExpr || !scope.aggregatesAllowed)
            fail(934, {}, e.offset);
        if (name == QLatin1String("GROUPING"))
            arity(1, 1);
        else
            arity(1, 62);
        qint64 v = 0;
        for (int i = 0; i < argc; ++i)
            v = v * 2 + groupingBit(*e.args[size_t(i)], scope);
        out = integerExpr(v);
        return true;
    }

    if (name == QLatin1String("LISTAGG")) {
        if (tableExpr)
            fail(934, {}, e.offset);
        if (e.over)
            unsupported(QStringLiteral("LISTAGG as an analytic function"), e.offset);
        if (!scope.aggregatesAllowed)
            fail(934, {}, e.offset);
        if (inAggregate)
            unsupported(QStringLiteral("nested group functions"), e.offset);
        if (e.distinct)
            unsupported(QStringLiteral("LISTAGG (DISTINCT ...)"), e.offset);
        arity(1, 2);
        scope.hasAggregate = true;
        const bool outerAgg = inAggregate;
        inAggregate = true;
        QStringList args;
        try {
            args << toText(arg(0), argOffset(0)).sql;
            if (argc > 1) {
                args << toText(arg(1), argOffset(1)).sql;
            } else {
                args << QStringLiteral("NULL");
            }
            QString indicator = QStringLiteral("'...'");
            if (e.overflowIndicator) {
                const TExpr i = expr(e.overflowIndicator.get(), scope);
                indicator = i.kind == TExpr::Kind::Null ? QStringLiteral("NULL") : toText(i, e.offset).sql;
            }
            const bool truncate = e.overflow == QLatin1String("TRUNCATE");
            args << (truncate ? QStringLiteral("1") : QStringLiteral("0")) << indicator
                 << (e.overflowCount ? QStringLiteral("1") : QStringLiteral("0"));
            if (e.withinGroup) {
                for (const auto &o : e.withinGroup->orderBy) {
                    const TExpr k = expr(o.expr.get(), scope);
                    const bool nullsFirst = o.nulls == 1 || (o.nulls == 0 && o.descending);
                    args << sortKey(k.sql, k.info, exactNumber(k) || k.kind != TExpr::Kind::Typed)
                         << QString::number((o.descending ? 1 : 0) + (nullsFirst ? 2 : 0));
                }
            }
        } catch (...) {
            inAggregate = outerAgg;
            throw;
        }
        inAggregate = outerAgg;
        out = typedExpr(QStringLiteral("ora_listagg(") + args.join(QStringLiteral(", ")) + QLatin1Char(')'),
                        textInfo(4000));
        out.info.nullable = true;
        return true;
    }
    return false;
}

// JSON_TABLE: one SQLite json_each over the rows, each column a json_extract at its path.
// A NESTED PATH joins its rows to the parent as an outer join (a parent without nested rows
// gives one row with NULLs), as the server does.
Source Translator::jsonTableSource(const ast::TableSource &ts, Scope &scope)
{
    const ast::JsonTable &j = *ts.jsonTable;
    const TExpr d = expr(j.document.get(), scope);
    const QString raw = catOf(d) == Cat::Raw || d.info.type == OraType::Blob
                            ? QStringLiteral("CAST(") + d.sql + QStringLiteral(" AS TEXT)")
                            : toText(d, ts.offset).sql;
    // Text that is not JSON gives no rows (NULL ON ERROR).
    const QString doc = QStringLiteral("(CASE WHEN json_valid(") + raw + QStringLiteral(") THEN ") + raw +
                        QStringLiteral(" END)");

    auto arrayBase = [&](const QString &path, int offset) {
        if (!path.endsWith(QLatin1String("[*]")) || !simplePath(path.left(path.size() - 3)))
            unsupported(QStringLiteral("JSON_TABLE path ") + path, offset);
        return path.left(path.size() - 3);
    };

    Source s;
    s.name = ts.alias.text;
    s.aliased = !ts.alias.isEmpty();
    s.sqlAlias = nextAlias();
    const QString row = quoteIdent(s.sqlAlias);

    const ast::JsonTableColumn *nested = nullptr;
    for (const auto &c : j.columns) {
        if (!c.nested)
            continue;
        if (nested)
            unsupported(QStringLiteral("JSON_TABLE with sibling NESTED PATH clauses"), c.offset);
        for (const auto &n : c.columns)
            if (n.nested)
                unsupported(QStringLiteral("JSON_TABLE NESTED PATH within NESTED PATH"), n.offset);
        nested = &c;
    }
    const bool wholeDocument = j.rowPath.trimmed() == QLatin1String("$");
    QString parentValue; // the SQL of the parent row's JSON
    QString nestedValue; // the SQL of the nested row's JSON
    if (wholeDocument) {
        parentValue = doc;
        if (nested) {
            const QString base = quoteLiteral(arrayBase(nested->path, nested->offset));
            s.fromSql = QStringLiteral("json_each(CASE WHEN json_array_length(") + doc +
                        QStringLiteral(", ") + base + QStringLiteral(") > 0 THEN json_extract(") + doc +
                        QStringLiteral(", ") + base + QStringLiteral(") WHEN ") + doc +
                        QStringLiteral(" IS NOT NULL THEN '[null]' END) AS ") + row;
            nestedValue = row + QStringLiteral(".value");
        } else {
            s.fromSql = QStringLiteral("json_each(CASE WHEN ") + doc +
                        QStringLiteral(" IS NOT NULL THEN '[null]' END) AS ") + row;
        }
    } else {
        if (nested)
            unsupported(QStringLiteral("JSON_TABLE NESTED PATH under a row path other than $"),
                        nested->offset);
        const QString base = quoteLiteral(arrayBase(j.rowPath, ts.offset));
        s.fromSql =
            QStringLiteral("json_each(") + doc + QStringLiteral(", ") + base + QStringLiteral(") AS ") + row;
        parentValue = row + QStringLiteral(".value");
    }

    auto addColumn = [&](const ast::JsonTableColumn &c, const QString &value, bool ordinalityNull) {
        ColumnInfo info;
        QString sql;
        if (c.ordinality) {
            info = numberInfo();
            sql = ordinalityNull
                      ? QStringLiteral("(CASE WHEN ") + row +
                            QStringLiteral(".value IS NULL THEN NULL ELSE ") + row +
                            QStringLiteral(".key + 1 END)")
                      : (wholeDocument && value == parentValue && !nested ? QStringLiteral("1")
                                                                          : row + QStringLiteral(".key + 1"));
        } else {
            if (!simplePath(c.path))
                unsupported(QStringLiteral("JSON_TABLE path ") + c.path, c.offset);
            const QString p = quoteLiteral(c.path);
            const QString type =
                QStringLiteral("json_type(") + value + QStringLiteral(", ") + p + QLatin1Char(')');
            const QString val =
                QStringLiteral("json_extract(") + value + QStringLiteral(", ") + p + QLatin1Char(')');
            const QString tn = c.type.name.toUpper();
            if (tn.isEmpty() || tn == QLatin1String("VARCHAR2") || tn == QLatin1String("VARCHAR") ||
                tn == QLatin1String("CLOB")) {
                info = textInfo(c.type.length > 0 ? c.type.length : 4000);
                if (tn == QLatin1String("CLOB")) {
                    info.type = OraType::Clob;
                    info.typeName = QStringLiteral("CLOB");
                }
                sql = QStringLiteral("(CASE ") + type +
                      QStringLiteral(
                          " WHEN 'true' THEN 'true' WHEN 'false' THEN 'false' WHEN 'object' THEN NULL "
                          "WHEN 'array' THEN NULL ELSE NULLIF(CAST(") +
                      val + QStringLiteral(" AS TEXT), '') END)");
                if (info.type != OraType::Clob)
                    sql = QStringLiteral("(CASE WHEN length(CAST(") + sql + QStringLiteral(" AS BLOB)) <= ") +
                          QString::number(info.dataLength) + QStringLiteral(" THEN ") + sql +
                          QStringLiteral(" END)");
            } else if (tn == QLatin1String("NUMBER") || tn == QLatin1String("INTEGER") ||
                       tn == QLatin1String("INT")) {
                info = numberInfo();
                if (tn != QLatin1String("NUMBER") || (c.type.precision > 0 && c.type.scale <= 0)) {
                    info.scale = 0;
                    sql = QStringLiteral("(CASE WHEN ") + type + QStringLiteral(" = 'integer' THEN ") + val +
                          QStringLiteral(" WHEN ") + type + QStringLiteral(" = 'real' THEN CAST(round(") +
                          val + QStringLiteral(") AS INTEGER) END)");
                } else {
                    sql = QStringLiteral("(CASE WHEN ") + type +
                          QStringLiteral(" IN ('integer', 'real') THEN ") + val + QStringLiteral(" END)");
                }
            } else {
                unsupported(QStringLiteral("JSON_TABLE column of type ") + tn, c.offset);
            }
        }
        info.name = c.name.text;
        info.nullable = true;
        s.columns << info;
        s.columnExprs << sql;
    };
    for (const auto &c : j.columns) {
        if (c.nested) {
            for (const auto &n : c.columns)
                addColumn(n, nestedValue, true);
        } else {
            addColumn(c, parentValue, false);
        }
    }
    for (int i = 0; i < s.columns.size(); ++i) {
        const QString &n = s.columns[i].name;
        if (s.index.contains(n))
            s.index[n] = -1;
        else
            s.index.insert(n, i);
    }
    return s;
}

} // namespace tr

} // namespace engine
