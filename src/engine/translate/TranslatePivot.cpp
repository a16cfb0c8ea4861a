// PIVOT and UNPIVOT: a rotated FROM source becomes a derived table.
//
// PIVOT groups the source by the columns neither the aggregates nor the FOR clause name,
// and gives each IN value and aggregate a column: the aggregate over the rows whose FOR
// columns equal the value. UNPIVOT turns each IN entry's columns into a row of its own,
// naming the entry in the FOR columns; EXCLUDE NULLS (the default) leaves out the rows
// whose values are all NULL.

#include "engine/translate/TranslatorImpl.h"

namespace engine::tr {

using ast::Expr;
using ast::ExprKind;
using ast::ExprPtr;

namespace {

void columnsNamed(const Expr *root, QSet<QString> &out)
{
    std::vector<const Expr *> stack{root};
    while (!stack.empty()) {
        const Expr *e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        if (e->kind == ExprKind::Column && !e->parts.empty())
            out.insert(e->parts.back().text);
        ast::pushChildren(*e, stack);
    }
}

bool constant(const Expr *e)
{
    if (!e)
        return false;
    switch (e->kind) {
    case ExprKind::Null:
    case ExprKind::String:
    case ExprKind::Number:
    case ExprKind::DateLit:
    case ExprKind::TimestampLit:
        return true;
    case ExprKind::Unary:
        return (e->text == QLatin1String("-") || e->text == QLatin1String("+")) && !e->args.empty() &&
               constant(e->args[0].get());
    case ExprKind::Function:
    case ExprKind::Binary:
    case ExprKind::Cast:
        for (const auto &a : e->args)
            if (!constant(a.get()))
                return false;
        return !e->over;
    default:
        return false;
    }
}

ExprPtr node(ExprKind kind, int offset)
{
    auto e = std::make_shared<Expr>();
    e->kind = kind;
    e->offset = offset;
    return e;
}

ExprPtr columnNode(const ast::Name &n)
{
    auto e = node(ExprKind::Column, n.offset);
    e->parts.push_back(n);
    return e;
}

int findColumn(const Source &s, const ast::Name &n, const Translator &t)
{
    const int i = s.index.value(n.text, -1);
    if (i < 0)
        t.fail(904, {quoteIdent(n.text)}, n.offset);
    return i;
}

} // namespace

Source Translator::pivotSource(const ast::TableSource &ts, Scope &)
{
    const ast::PivotClause &p = *ts.pivot;
    Scope inner;
    if (ts.kind == ast::TableSource::Kind::SubQuery && ts.query)
        inner.sources.push_back(viewSource(query(*ts.query, nullptr), QString(), ast::Name()));
    else if (ts.kind == ast::TableSource::Kind::Table && !ts.jsonTable)
        inner.sources.push_back(tableSource(ts.table, ast::Name(), Privilege::Select, ts.offset));
    else
        unsupported(p.unpivot ? QStringLiteral("UNPIVOT") : QStringLiteral("PIVOT"), p.offset);
    Source &src = inner.sources.front();
    QStringList items;
    QList<ColumnInfo> columns;
    auto add = [&](const QString &sql, ColumnInfo info, const QString &name) {
        items << sql + QStringLiteral(" AS ") +
                     quoteIdent(QStringLiteral("c") + QString::number(items.size() + 1));
        info.name = name;
        info.nullable = true;
        columns << info;
    };
    QString sql;
    if (!p.unpivot) {
        QSet<QString> used;
        for (const auto &n : p.forColumns) {
            findColumn(src, n, *this);
            used.insert(n.text);
        }
        for (const auto &a : p.aggregates)
            for (const auto &arg : a.call->args)
                columnsNamed(arg.get(), used);
        QStringList group;
        for (int i = 0; i < src.columns.size(); ++i) {
            if (used.contains(src.columns[i].name))
                continue;
            const QString c = columnSql(src, i);
            group << c;
            add(c, src.columns[i], src.columns[i].name);
        }
        inner.aggregatesAllowed = true;
        for (const auto &entry : p.entries) {
            if (entry.values.size() != p.forColumns.size())
                fail(p.forColumns.size() > 1 ? 920 : 907, {}, entry.offset);
            ExprPtr match;
            for (size_t k = 0; k < entry.values.size(); ++k) {
                if (!constant(entry.values[k].get()))
                    fail(56901, {}, entry.values[k] ? entry.values[k]->offset : entry.offset);
                auto eq = node(ExprKind::Binary, entry.offset);
                eq->text = QStringLiteral("=");
                eq->args = {columnNode(p.forColumns[k]), entry.values[k]};
                if (!match) {
                    match = eq;
                } else {
                    auto both = node(ExprKind::Binary, entry.offset);
                    both->text = QStringLiteral("AND");
                    both->args = {match, eq};
                    match = both;
                }
            }
            const QString heading = entry.alias.isEmpty() ? entry.text : entry.alias.text;
            for (const auto &a : p.aggregates) {
                auto call = std::make_shared<Expr>(*a.call);
                if (call->over || !isAggregateName(functionName(*call)))
                    fail(56902, {}, call->offset);
                auto pick = node(ExprKind::Case, entry.offset);
                ExprPtr value;
                if (call->star) {
                    value = node(ExprKind::Number, call->offset);
                    value->text = QStringLiteral("1");
                    call->star = false;
                } else if (!call->args.empty()) {
                    value = call->args[0];
                } else {
                    fail(909, {}, call->offset);
                }
                pick->whens.emplace_back(match, value);
                if (call->args.empty())
                    call->args.push_back(pick);
                else
                    call->args[0] = pick;
                const TExpr t = expr(call.get(), inner);
                add(t.sql, t.info, a.alias.isEmpty() ? heading : heading + QLatin1Char('_') + a.alias.text);
            }
        }
        sql = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
              src.fromSql +
              (group.isEmpty() ? QString() : QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", ")));
    } else {
        QSet<QString> used;
        for (const auto &entry : p.entries) {
            if (entry.columns.size() != p.valueColumns.size() ||
                (!entry.values.empty() && entry.values.size() != p.forColumns.size()))
                fail(1730, {}, entry.offset);
            for (const auto &n : entry.columns) {
                findColumn(src, n, *this);
                used.insert(n.text);
            }
        }
        for (int i = 0; i < src.columns.size(); ++i)
            if (!used.contains(src.columns[i].name))
                add(columnSql(src, i), src.columns[i], src.columns[i].name);
        // the entries as rows: their number and the names they give
        const QString u = nextAlias();
        QStringList rowsSql;
        std::vector<ColumnInfo> nameInfo(p.forColumns.size());
        for (size_t e = 0; e < p.entries.size(); ++e) {
            const auto &entry = p.entries[e];
            QStringList row{QString::number(e + 1) + QStringLiteral(" AS \"i\"")};
            for (size_t k = 0; k < p.forColumns.size(); ++k) {
                TExpr t;
                if (entry.values.empty()) {
                    QStringList words;
                    for (const auto &c : entry.columns)
                        words << c.text;
                    const QString text = words.join(QLatin1Char('_'));
                    t = typedExpr(quoteLiteral(text), textInfo(int(text.toUtf8().size())));
                    t.info.type = OraType::Char;
                } else {
                    if (!constant(entry.values[k].get()))
                        fail(56901, {}, entry.values[k]->offset);
                    Scope none;
                    t = expr(entry.values[k].get(), none);
                }
                if (e == 0)
                    nameInfo[k] = t.info;
                else if (catOfType(nameInfo[k].type) != catOfType(t.info.type))
                    fail(1790, {}, entry.offset);
                else if (catOfType(t.info.type) == Cat::Text)
                    nameInfo[k].dataLength = std::max(nameInfo[k].dataLength, t.info.dataLength);
                row << t.sql + QStringLiteral(" AS ") +
                           quoteIdent(QStringLiteral("n") + QString::number(k + 1));
            }
            rowsSql << QStringLiteral("SELECT ") + row.join(QStringLiteral(", "));
        }
        for (size_t k = 0; k < p.forColumns.size(); ++k)
            add(quoteIdent(u) + QLatin1Char('.') + quoteIdent(QStringLiteral("n") + QString::number(k + 1)),
                nameInfo[k], p.forColumns[k].text);
        QStringList present;
        for (size_t v = 0; v < p.valueColumns.size(); ++v) {
            QString pick = QStringLiteral("CASE ") + quoteIdent(u) + QStringLiteral(".\"i\"");
            ColumnInfo info;
            for (size_t e = 0; e < p.entries.size(); ++e) {
                const int i = findColumn(src, p.entries[e].columns[v], *this);
                if (e == 0)
                    info = src.columns[i];
                else if (catOfType(info.type) != catOfType(src.columns[i].type))
                    fail(1790, {}, p.entries[e].offset);
                else if (catOfType(info.type) == Cat::Text)
                    info.dataLength = std::max(info.dataLength, src.columns[i].dataLength);
                pick += QStringLiteral(" WHEN ") + QString::number(e + 1) + QStringLiteral(" THEN ") +
                        columnSql(src, i);
            }
            pick += QStringLiteral(" END");
            present << pick + QStringLiteral(" IS NOT NULL");
            add(pick, info, p.valueColumns[v].text);
        }
        // CROSS JOIN keeps the source the outer loop: each row's entries come together
        sql = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
              src.fromSql + QStringLiteral(" CROSS JOIN (") + rowsSql.join(QStringLiteral(" UNION ALL ")) +
              QStringLiteral(") AS ") + quoteIdent(u) +
              (p.includeNulls ? QString() : QStringLiteral(" WHERE ") + present.join(QStringLiteral(" OR ")));
    }
    QueryResult r;
    r.sql = sql;
    r.columns = columns;
    return viewSource(r, ts.kind == ast::TableSource::Kind::Table ? ts.table.last().text : QString(),
                      ts.alias);
}

} // namespace engine::tr
