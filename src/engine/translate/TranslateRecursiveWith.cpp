// Subquery factoring with a column list: WITH name (columns) AS (query), and the recursive
// form WITH name (columns) AS (anchor UNION ALL member) with its SEARCH and CYCLE clauses.
//
// A recursive query becomes an SQLite recursive table that carries, beside the query's
// columns, the row's depth (where SEARCH orders by it) and the number of its node (FunctionsQueryForms.cpp),
// through which a row repeating an ancestor is found: by all its columns without a CYCLE clause (ORA-32044),
// by the CYCLE columns with one (a NULL node: the row is marked and not followed). SEARCH
// orders SQLite's queue: deepest first for DEPTH FIRST, shallowest first for BREADTH
// FIRST, then by the SEARCH items (a NUMBER item by a key column of the recursive table, as
// the queue's ORDER BY names only its columns); the rows come out in that order, which the SET
// column numbers.

#include "engine/translate/TranslatorImpl.h"

namespace engine::tr {

using ast::Expr;
using ast::ExprKind;

struct RecursiveMember
{
    QString selfName; // the recursive table's SQLite name
    int columns = 0;
    QList<int> cycleColumns; // positions of the CYCLE columns
    // SEARCH items whose order is a key computed from the value (a NUMBER that may be stored as
    // text): the queue's ORDER BY may name only the recursive table's columns, so each such key
    // is a column of its own, computed by the anchor and by the member alike
    QList<int> searchKeyed;
    QList<ColumnInfo> searchKeyInfo;
    bool depth = false; // the rows carry their depth, which orders SEARCH's queue
    bool applied = false;
};

namespace {

bool sourceRefersTo(const ast::TableSource *ts, const QString &name);

bool queryRefersTo(const ast::Query *q, const QString &name)
{
    if (!q)
        return false;
    if (q->block) {
        for (const auto &f : q->block->from)
            if (sourceRefersTo(f.get(), name))
                return true;
        return false;
    }
    return queryRefersTo(q->left.get(), name) || queryRefersTo(q->right.get(), name);
}

bool sourceRefersTo(const ast::TableSource *ts, const QString &name)
{
    if (!ts)
        return false;
    switch (ts->kind) {
    case ast::TableSource::Kind::Table:
        return !ts->jsonTable && ts->table.parts.size() == 1 && ts->table.dblink.isEmpty() &&
               ts->table.parts[0].text == name;
    case ast::TableSource::Kind::SubQuery:
        return queryRefersTo(ts->query.get(), name);
    case ast::TableSource::Kind::Join:
        return sourceRefersTo(ts->left.get(), name) || sourceRefersTo(ts->right.get(), name);
    }
    return false;
}

QString col(const QString &alias, const QString &name)
{
    return quoteIdent(alias) + QLatin1Char('.') + quoteIdent(name);
}

} // namespace

QueryResult Translator::withQuery(const ast::Name &name, const ast::Query &q, const ast::WithDetail *detail)
{
    const int at = detail && detail->offset >= 0 ? detail->offset : name.offset;
    const bool searchOrCycle = detail && (detail->searchGiven || !detail->cycleColumns.empty());
    auto rename = [&](QList<ColumnInfo> &columns) {
        if (!detail || detail->columns.empty())
            return;
        if (int(detail->columns.size()) != columns.size())
            fail(32038, {}, at);
        for (int i = 0; i < columns.size(); ++i)
            columns[i].name = detail->columns[size_t(i)].text;
    };
    if (!queryRefersTo(&q, name.text)) {
        if (searchOrCycle)
            fail(32480, {}, at);
        QueryResult r = query(q, nullptr);
        rename(r.columns);
        return r;
    }
    if (!detail || detail->columns.empty())
        fail(32039, {}, name.offset);
    if (q.setOp != QLatin1String("UNION ALL") || !q.left || !q.right || !q.right->block ||
        queryRefersTo(q.left.get(), name.text))
        fail(32040, {}, q.offset);

    QueryResult anchor = query(*q.left, nullptr);
    QList<ColumnInfo> columns = anchor.columns;
    rename(columns);
    for (ColumnInfo &c : columns)
        c.nullable = true;
    const int n = int(columns.size());
    auto position = [&](const ast::Name &column) {
        for (int i = 0; i < n; ++i)
            if (columns[i].name == column.text)
                return i;
        fail(904, {quoteIdent(column.text)}, column.offset);
    };

    auto state = std::make_shared<RecursiveMember>();
    state->selfName = QStringLiteral("w") + nextAlias();
    state->columns = n;
    if (detail)
        for (const ast::Name &c : detail->cycleColumns)
            state->cycleColumns << position(c);
    const bool cycle = !state->cycleColumns.isEmpty();
    // the SEARCH items: the queue's keys, each a column or a computed key column
    QStringList searchKeys;
    if (detail && detail->searchGiven) {
        for (const auto &o : detail->searchBy) {
            const Expr *e = o.expr.get();
            if (!e || e->kind != ExprKind::Column || e->parts.size() != 1)
                fail(904, {}, e ? e->offset : at);
            const int k = position(e->parts[0]);
            const QString c = quoteIdent(QStringLiteral("c") + QString::number(k + 1));
            QString key = c;
            if (sortKey(c, columns[k], exactColumn(columns[k])) != c) {
                state->searchKeyed << k;
                state->searchKeyInfo << columns[k];
                key = quoteIdent(QStringLiteral("s") + QString::number(state->searchKeyed.size()));
            }
            const bool first = o.nulls == 1 || (o.nulls == 0 && o.descending);
            searchKeys << key + (o.descending ? QStringLiteral(" DESC") : QString()) +
                              (first ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
        }
    }
    // the depth only for SEARCH: each column of the queue costs each row
    state->depth = detail && detail->searchGiven;
    const int hidden = (state->depth ? 2 : 1) + int(state->searchKeyed.size());

    QueryResult self;
    self.columns = columns;
    m_ctes.push_back(Cte{name.text, self, state->selfName});
    const auto saved = recursiveMember;
    recursiveMember = state;
    QueryResult member;
    try {
        member = query(*q.right, nullptr);
    } catch (...) {
        recursiveMember = saved;
        m_ctes.pop_back();
        throw;
    }
    recursiveMember = saved;
    m_ctes.pop_back();
    if (!state->applied)
        fail(32040, {}, q.right->offset);
    const int at2 = q.right->offset >= 0 ? q.right->offset : q.offset;
    if (member.columns.size() != n + hidden)
        fail(1789, {}, at2);
    for (int i = 0; i < n; ++i) {
        const ColumnInfo &m = member.columns[i];
        const Cat ca = catOfType(columns[i].type), cb = catOfType(m.type);
        if (ca != cb && !(ca == Cat::Text && columns[i].dataLength == 4000) &&
            !(cb == Cat::Text && m.dataLength == 4000))
            fail(1790, {}, at2);
        if (ca == Cat::Text && cb == Cat::Text)
            columns[i].dataLength = std::max(columns[i].dataLength, m.dataLength);
    }

    // the recursive table
    QStringList names, anchorItems;
    for (int i = 0; i < n; ++i) {
        const QString c = QStringLiteral("c") + QString::number(i + 1);
        names << quoteIdent(c);
        anchorItems << col(QStringLiteral("a"), c);
    }
    if (state->depth) {
        names << QStringLiteral("\"lvl\"");
        anchorItems << QStringLiteral("1");
    }
    // the node: a run per execution (the uncorrelated subquery is evaluated once), the root's
    // key its CYCLE columns or all its columns
    QStringList key;
    for (int i = 0; i < n; ++i)
        if (!cycle || state->cycleColumns.contains(i))
            key << col(QStringLiteral("a"), QStringLiteral("c") + QString::number(i + 1));
    names << QStringLiteral("\"node\"");
    anchorItems << QStringLiteral("ora_cb_root((SELECT ora_cb_run('run')), ") + nodeKeyArguments(key) +
                       QLatin1Char(')');
    for (int i = 0; i < state->searchKeyed.size(); ++i) {
        const int k = state->searchKeyed[i];
        names << quoteIdent(QStringLiteral("s") + QString::number(i + 1));
        anchorItems << sortKey(col(QStringLiteral("a"), QStringLiteral("c") + QString::number(k + 1)),
                               state->searchKeyInfo[i], false);
    }
    for (int i = 0; i < anchorItems.size(); ++i)
        anchorItems[i] += QStringLiteral(" AS ") + names[i];
    QString order;
    if (detail && detail->searchGiven)
        order =
            QStringLiteral(" ORDER BY ") +
            (detail->breadthFirst ? QStringLiteral("\"lvl\"") : QStringLiteral("\"lvl\" DESC")) +
            (searchKeys.isEmpty() ? QString() : QStringLiteral(", ") + searchKeys.join(QStringLiteral(", ")));

    // what the query's name shows: its columns, the SEARCH sequence and the CYCLE mark
    QStringList outItems;
    for (int i = 0; i < n; ++i)
        outItems << quoteIdent(QStringLiteral("c") + QString::number(i + 1));
    QList<ColumnInfo> outColumns = columns;
    if (detail && detail->searchGiven) {
        outItems << QStringLiteral("row_number() OVER () AS ") +
                        quoteIdent(QStringLiteral("c") + QString::number(outItems.size() + 1));
        ColumnInfo c = numberInfo();
        c.name = detail->searchSet.text;
        c.nullable = true;
        outColumns << c;
    }
    if (cycle) {
        if (!detail->cycleValue || !detail->cycleDefault)
            fail(936, {}, at);
        Scope none;
        const TExpr value = expr(detail->cycleValue.get(), none);
        const TExpr other = expr(detail->cycleDefault.get(), none);
        outItems << QStringLiteral("CASE WHEN \"node\" IS NULL THEN ") + value.sql +
                        QStringLiteral(" ELSE ") + other.sql + QStringLiteral(" END AS ") +
                        quoteIdent(QStringLiteral("c") + QString::number(outItems.size() + 1));
        ColumnInfo c = value.info;
        c.name = detail->cycleSet.text;
        c.nullable = true;
        outColumns << c;
    }

    QueryResult r;
    r.sql = QStringLiteral("WITH RECURSIVE ") + quoteIdent(state->selfName) + QLatin1Char('(') +
            names.join(QStringLiteral(", ")) + QStringLiteral(") AS (SELECT ") +
            anchorItems.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + anchor.sql +
            QStringLiteral(") AS \"a\" UNION ALL ") +
            (member.compoundSafe ? member.sql
                                 : QStringLiteral("SELECT * FROM (") + member.sql + QLatin1Char(')')) +
            order + QStringLiteral(") SELECT ") + outItems.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM ") + quoteIdent(state->selfName);
    r.columns = outColumns;
    r.compoundSafe = false;
    return r;
}

// The recursive member's select list: the depth (for SEARCH) and the row's node, NULL for a row that repeats
// an ancestor (an error without a CYCLE clause; with one, the row is marked and its WHERE stops
// there). The node is made in the select list, which SQLite computes only for a row that the
// member's join and WHERE let through.
void Translator::recursiveMemberItems(Scope &scope, QStringList &itemSql, QList<ColumnInfo> &columns,
                                      QStringList &whereParts)
{
    RecursiveMember &m = *recursiveMember;
    const QString prefix = quoteIdent(m.selfName) + QStringLiteral(" AS ");
    const Source *self = nullptr;
    for (const Source &s : scope.sources)
        if (s.fromSql.startsWith(prefix))
            self = &s;
    if (!self || m.applied)
        return;
    m.applied = true;
    if (itemSql.size() != m.columns)
        fail(1789, {}, -1);
    const QString alias = self->sqlAlias;
    const QStringList values = itemSql;
    if (m.depth) {
        itemSql << col(alias, QStringLiteral("lvl")) + QStringLiteral(" + 1");
        columns << numberInfo();
    }
    QStringList key;
    for (int i = 0; i < m.columns; ++i)
        if (m.cycleColumns.isEmpty() || m.cycleColumns.contains(i))
            key << values[i];
    const QString node = QStringLiteral("ora_cb_next(") + col(alias, QStringLiteral("node")) +
                         QStringLiteral(", ") + nodeKeyArguments(key) + QLatin1Char(')');
    if (m.cycleColumns.isEmpty()) {
        itemSql << QStringLiteral("coalesce(") + node + QStringLiteral(", ora_with_cycle())");
    } else {
        itemSql << node;
        whereParts << col(alias, QStringLiteral("node")) + QStringLiteral(" IS NOT NULL");
    }
    columns << numberInfo();
    // the SEARCH keys the anchor computes too
    for (int i = 0; i < m.searchKeyed.size(); ++i) {
        itemSql << sortKey(values[m.searchKeyed[i]], m.searchKeyInfo[i], false);
        columns << textInfo(4000);
    }
}

} // namespace engine::tr
