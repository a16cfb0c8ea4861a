// Hierarchical queries: START WITH, CONNECT BY [NOCYCLE] with PRIOR, LEVEL, CONNECT_BY_ROOT,
// SYS_CONNECT_BY_PATH, CONNECT_BY_ISLEAF, CONNECT_BY_ISCYCLE and ORDER SIBLINGS BY.
//
// The rows of the FROM clause (joined by the WHERE clause's join conditions, as Oracle
// joins before it connects) become a base table; a recursive SQLite table grows the
// hierarchy from the roots. Its queue is ordered deepest level first, which makes SQLite
// produce the rows depth first as Oracle does: the rows waiting at the deepest level are
// always the children of one parent, so the sibling order decides among them. What a row
// carries from its ancestors (its level, root values, path and PRIOR values) are columns of
// the recursive table, and so is the number of its node, through which loops are found.

#include "engine/translate/TranslatorImpl.h"

namespace engine::tr {

using ast::Expr;
using ast::ExprKind;

struct Hierarchy
{
    const ast::QueryBlock *block = nullptr;
    QString cte, base;     // SQLite names of the hierarchy and of its base rows
    QString parent, child; // aliases: the hierarchy's row (the parent in a step), a candidate
    QString baseSql;
    int baseColumns = 0;
    bool noCycle = false;
    Scope childScope, parentScope, rootScope;
    QString connectSql, startSql;
    QStringList keys; // PRIOR operands over a candidate: equal values in an ancestor are a loop
    QHash<QString, int> keyIndex;
    QStringList extraAnchor, extraStep; // carried columns e1..en
    QHash<QString, int> extraIndex;
    QStringList siblingKeys, siblingOrder;
    bool inConnect = false;
    bool leaf = false, cycle = false; // CONNECT_BY_ISLEAF, CONNECT_BY_ISCYCLE asked for
    bool oneTable = false;            // the base rows are one table's, as it stores them
};

namespace {

const QString kParentValue = QStringLiteral("\u0001parent\u0001");

QString col(const QString &alias, const QString &name)
{
    return quoteIdent(alias) + QLatin1Char('.') + quoteIdent(name);
}

// The FROM sources a condition names, by their index in scope; -1 in `out` for a subquery.
void sourcesNamed(const Expr *root, const Scope &scope, QSet<int> &out)
{
    std::vector<const Expr *> stack{root};
    while (!stack.empty()) {
        const Expr *e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        if (e->query) {
            out.insert(-1);
            continue;
        }
        if (e->kind == ExprKind::Column && !e->parts.empty()) {
            const auto &p = e->parts;
            for (int i = 0; i < int(scope.sources.size()); ++i) {
                const Source &s = scope.sources[size_t(i)];
                const bool named = p.size() == 1 ? s.index.contains(p[0].text)
                                   : p.size() == 2
                                       ? s.name == p[0].text && s.index.contains(p[1].text)
                                       : !s.aliased && s.owner == p[0].text && s.name == p[1].text;
                if (named)
                    out.insert(i);
            }
            if (e->outerJoin)
                out.insert(-2);
            continue;
        }
        ast::pushChildren(*e, stack);
    }
}

Hierarchy *hierarchyOf(Scope &scope)
{
    for (Scope *s = &scope; s; s = s->parent)
        if (s->hierarchy)
            return s->hierarchy;
    return nullptr;
}

int roleOf(Scope &scope)
{
    for (Scope *s = &scope; s; s = s->parent)
        if (s->hierarchy)
            return s->hierarchyRole;
    return 0;
}

} // namespace

std::vector<const Expr *> Translator::hierarchyStart(const ast::QueryBlock &b, Scope &scope, FromBuild &fb,
                                                     const std::vector<const Expr *> &conjuncts)
{
    auto h = std::make_shared<Hierarchy>();
    m_hierarchies.push_back(h);
    h->block = &b;
    h->noCycle = b.noCycle;
    h->cte = QStringLiteral("h") + QString::number(m_hierarchies.size()) + nextAlias();
    h->base = h->cte + QStringLiteral("b");
    h->parent = nextAlias();
    h->child = nextAlias();

    // Join conditions belong to the base rows; the rest of WHERE filters the hierarchy.
    std::vector<const Expr *> rest;
    QStringList joins;
    for (const Expr *c : conjuncts) {
        QSet<int> named;
        sourcesNamed(c, scope, named);
        if (named.contains(-2))
            unsupported(QStringLiteral("outer join operator (+) in a hierarchical query"), c->offset);
        if (b.from.size() > 1 && named.size() > 1 && !named.contains(-1))
            joins << condition(c, scope);
        else
            rest.push_back(c);
    }
    QStringList fromItems;
    for (const auto &f : b.from)
        addFromItem(fromItems, *f, scope, fb);
    QStringList items;
    auto baseColumn = [&](const QString &sql) {
        const QString name = QStringLiteral("b") + QString::number(++h->baseColumns);
        items << sql + QStringLiteral(" AS ") + quoteIdent(name);
        return name;
    };
    std::vector<QStringList> names(scope.sources.size());
    for (size_t s = 0; s < scope.sources.size(); ++s)
        for (int i = 0; i < scope.sources[s].columns.size(); ++i)
            names[s] << baseColumn(columnSql(scope.sources[s], i));
    QStringList usingNames;
    for (auto &u : scope.usingColumns)
        usingNames << baseColumn(u.second.sql);
    h->oneTable = joins.isEmpty() && scope.sources.size() == 1 && storedTableOf(scope.sources.front()) != 0;
    h->baseSql =
        QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
        fromItems.join(QStringLiteral(", ")) +
        (joins.isEmpty() ? QString() : QStringLiteral(" WHERE ") + joins.join(QStringLiteral(" AND ")));

    // The block's sources now read the hierarchy's row; copies read a candidate or a parent.
    auto remap = [&](const QString &alias) {
        std::vector<Source> out = scope.sources;
        for (size_t s = 0; s < out.size(); ++s) {
            Source &src = out[s];
            src.columnExprs.clear();
            for (const QString &n : names[s])
                src.columnExprs << col(alias, n);
            src.sqlAlias = alias;
            src.hasRowid = false;
            src.redirect.reset();
            src.fromSql.clear();
            src.queued = true;
        }
        return out;
    };
    auto remapUsing = [&](Scope &target, const QString &alias) {
        target.usingColumns = scope.usingColumns;
        for (int i = 0; i < int(target.usingColumns.size()); ++i) {
            target.usingColumns[size_t(i)].second.sql = col(alias, usingNames[i]);
            target.usingColumns[size_t(i)].second.isColumn = false;
        }
    };
    for (Scope *target : {&h->childScope, &h->rootScope}) {
        target->sources = remap(h->child);
        remapUsing(*target, h->child);
        target->hierarchy = h.get();
    }
    h->childScope.hierarchyRole = 1;
    h->rootScope.hierarchyRole = 3;
    h->parentScope.sources = remap(h->parent);
    remapUsing(h->parentScope, h->parent);
    h->parentScope.hierarchy = h.get();
    h->parentScope.hierarchyRole = 2;
    scope.sources = remap(h->parent);
    remapUsing(scope, h->parent);
    scope.hierarchy = h.get();
    scope.hierarchyRole = 0;

    h->inConnect = true;
    h->connectSql = condition(b.connectBy.get(), h->childScope);
    h->inConnect = false;
    if (b.startWith)
        h->startSql = condition(b.startWith.get(), h->rootScope);

    if (siblingsBlock == &b && siblingsOrder) {
        const auto &order = *siblingsOrder;
        siblingsBlock = nullptr;
        siblingsOrder = nullptr;
        for (const auto &o : order) {
            const Expr *e = o.expr.get();
            if (!e)
                fail(936, {}, b.offset);
            // a position or an alias of the select list stands for that item
            if (e->kind == ExprKind::Number) {
                bool ok = false;
                const int k = e->text.toInt(&ok);
                if (!ok || k < 1 || k > int(b.items.size()) || !b.items[size_t(k - 1)].expr ||
                    b.items[size_t(k - 1)].expr->kind == ExprKind::Star)
                    fail(1785, {}, e->offset);
                e = b.items[size_t(k - 1)].expr.get();
            } else if (e->kind == ExprKind::Column && e->parts.size() == 1) {
                for (const auto &item : b.items)
                    if (!item.alias.isEmpty() && item.alias.text == e->parts[0].text) {
                        e = item.expr.get();
                        break;
                    }
            }
            const TExpr t = expr(e, h->rootScope);
            const QString name = QStringLiteral("k") + QString::number(h->siblingKeys.size() + 1);
            h->siblingKeys << sortKey(t.sql, t.info, exactNumber(t) || t.kind != TExpr::Kind::Typed);
            const bool first = o.nulls == 1 || (o.nulls == 0 && o.descending);
            h->siblingOrder << quoteIdent(name) + (o.descending ? QStringLiteral(" DESC") : QString()) +
                                   (first ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
        }
    }
    return rest;
}

QString nodeKeyArguments(const QStringList &values)
{
    // SQLite passes at most 127 arguments to a function
    if (values.size() <= 100)
        return values.join(QStringLiteral(", "));
    QStringList parts;
    for (const QString &v : values)
        parts << QStringLiteral("quote(") + v + QLatin1Char(')');
    return parts.join(QStringLiteral(" || char(2) || "));
}

// Each row carries the number of its node (FunctionsQueryForms.cpp), which knows its place in the
// tree and its own key, rather than the keys of all its ancestors: the test that a candidate
// repeats an ancestor costs the same at any depth.
static QString repeatsAncestor(const Hierarchy &h)
{
    return QStringLiteral("ora_cb_seen(") + col(h.parent, QStringLiteral("node")) + QStringLiteral(", ") +
           nodeKeyArguments(h.keys) + QLatin1Char(')');
}

QString Translator::hierarchyFrom(Scope &scope)
{
    Hierarchy &h = *scope.hierarchy;
    QStringList columns, anchor, step;
    for (int i = 1; i <= h.baseColumns; ++i) {
        const QString n = QStringLiteral("b") + QString::number(i);
        columns << quoteIdent(n);
        anchor << col(h.child, n);
        step << col(h.child, n);
    }
    columns << QStringLiteral("\"lvl\"");
    anchor << QStringLiteral("1");
    step << col(h.parent, QStringLiteral("lvl")) + QStringLiteral(" + 1");
    const bool keyed = !h.keys.isEmpty();
    if (keyed) {
        // a run per execution: the uncorrelated subquery is evaluated once
        columns << QStringLiteral("\"node\"");
        anchor << QStringLiteral("ora_cb_root((SELECT ora_cb_run('run')), ") + nodeKeyArguments(h.keys) +
                      QLatin1Char(')');
        step << QStringLiteral("ora_cb_child(") + col(h.parent, QStringLiteral("node")) +
                    QStringLiteral(", ") + nodeKeyArguments(h.keys) + QLatin1Char(')');
    }
    for (int i = 0; i < h.extraAnchor.size(); ++i) {
        columns << quoteIdent(QStringLiteral("e") + QString::number(i + 1));
        anchor << h.extraAnchor[i];
        step << h.extraStep[i];
    }
    for (int i = 0; i < h.siblingKeys.size(); ++i) {
        columns << quoteIdent(QStringLiteral("k") + QString::number(i + 1));
        anchor << h.siblingKeys[i];
        step << h.siblingKeys[i];
    }
    // SQLite matches the queue's ORDER BY against the anchor's headings
    for (int i = 0; i < anchor.size(); ++i)
        anchor[i] += QStringLiteral(" AS ") + columns[i];
    QString connect = h.connectSql;
    if (keyed) {
        // A loop is an error unless NOCYCLE cuts it; the guard keeps the join's own terms free
        // for an index.
        if (h.noCycle)
            connect += QStringLiteral(" AND NOT ") + repeatsAncestor(h);
        else
            connect += QStringLiteral(" AND (CASE WHEN ") + h.connectSql +
                       QStringLiteral(" THEN CASE WHEN ") + repeatsAncestor(h) +
                       QStringLiteral(" THEN ora_connect_by_loop() ELSE 1 END ELSE 0 END)");
    }
    QString order = QStringLiteral("\"lvl\" DESC");
    for (const QString &o : std::as_const(h.siblingOrder))
        order += QStringLiteral(", ") + o;
    // CONNECT_BY_ISLEAF and CONNECT_BY_ISCYCLE: whether a candidate child exists, one that
    // does not repeat an ancestor for a branch and one that does for a cycle. Asked of the
    // base rows the recursion reads, inside its WITH: SQLite keeps them once and gives them
    // the same index for both, so that each row costs a look-up and not a pass over them.
    QString marks;
    auto candidate = [&](const QString &test, const QString &name) {
        marks += QStringLiteral(", (CASE WHEN EXISTS (SELECT 1 FROM ") + quoteIdent(h.base) +
                 QStringLiteral(" AS ") + quoteIdent(h.child) + QStringLiteral(" WHERE ") + test +
                 QStringLiteral(") THEN 1 ELSE 0 END) AS ") + quoteIdent(name);
    };
    if (h.leaf)
        candidate(keyed ? h.connectSql + QStringLiteral(" AND NOT ") + repeatsAncestor(h) : h.connectSql,
                  QStringLiteral("branch"));
    if (h.cycle && keyed)
        candidate(h.connectSql + QStringLiteral(" AND ") + repeatsAncestor(h), QStringLiteral("cycle"));
    // One table's rows are read where they are, through the table's own indexes (or one SQLite
    // makes of the table for the statement), rather than copied first; the marks' candidates
    // are asked of a copy, which SQLite indexes once for both.
    const bool copied = !h.oneTable || !marks.isEmpty();
    const QString sql =
        QStringLiteral("(WITH RECURSIVE ") + quoteIdent(h.base) +
        (copied ? QStringLiteral(" AS (") : QStringLiteral(" AS NOT MATERIALIZED (")) + h.baseSql +
        QStringLiteral("), ") + quoteIdent(h.cte) + QLatin1Char('(') + columns.join(QStringLiteral(", ")) +
        QStringLiteral(") AS (SELECT ") + anchor.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
        quoteIdent(h.base) + QStringLiteral(" AS ") + quoteIdent(h.child) +
        (h.startSql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + h.startSql) +
        QStringLiteral(" UNION ALL SELECT ") + step.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
        quoteIdent(h.cte) + QStringLiteral(" AS ") + quoteIdent(h.parent) + QStringLiteral(" JOIN ") +
        quoteIdent(h.base) + QStringLiteral(" AS ") + quoteIdent(h.child) + QStringLiteral(" ON ") + connect +
        QStringLiteral(" ORDER BY ") + order + QStringLiteral(") SELECT *") + marks +
        QStringLiteral(" FROM ") + quoteIdent(h.cte) + QStringLiteral(" AS ") + quoteIdent(h.parent) +
        QStringLiteral(") AS ") + quoteIdent(h.parent);
    return sql;
}

// A value the hierarchy's row carries: computed for a root by `anchor` and for a child by
// `step` (where kParentValue names the parent's value).
TExpr Translator::hierarchyCarried(Hierarchy &h, Scope &scope, const QString &anchor, const QString &step,
                                   const ColumnInfo &info)
{
    const QString key = anchor + QChar(0) + step;
    int index = h.extraIndex.value(key, -1);
    if (index < 0) {
        index = int(h.extraAnchor.size());
        const QString name = QStringLiteral("e") + QString::number(index + 1);
        h.extraAnchor << anchor;
        h.extraStep << QString(step).replace(kParentValue, col(h.parent, name));
        h.extraIndex.insert(key, index);
    }
    QString sql = col(h.parent, QStringLiteral("e") + QString::number(index + 1));
    if (!scope.sources.empty() && scope.sources.front().redirect)
        sql = redirected(*scope.sources.front().redirect, sql);
    TExpr t = typedExpr(sql, info);
    t.info.nullable = true;
    return t;
}

bool Translator::hierarchyExpr(const Expr &e, Scope &scope, TExpr &out)
{
    QString word;
    if (e.kind == ExprKind::Column) {
        if (e.parts.size() != 1 || e.parts[0].quoted)
            return false;
        word = e.parts[0].text;
        if (word != QLatin1String("LEVEL") && word != QLatin1String("CONNECT_BY_ISLEAF") &&
            word != QLatin1String("CONNECT_BY_ISCYCLE"))
            return false;
    } else if (e.kind == ExprKind::Unary) {
        if (e.text != QLatin1String("PRIOR") && e.text != QLatin1String("CONNECT_BY_ROOT"))
            return false;
        word = e.text;
    } else if (e.kind == ExprKind::Function) {
        if (e.parts.size() == 1 && e.parts[0].text == QStringLiteral("\u0001CHECK OPTION") &&
            !e.args.empty()) {
            // a view's WITH CHECK OPTION (TranslateViewDml.cpp): [guard,] condition
            QString sql = QStringLiteral("(CASE WHEN ") + condition(e.args.back().get(), scope) +
                          QStringLiteral(" THEN 1 ELSE ora_check_option() END)");
            if (e.args.size() == 2)
                sql = QStringLiteral("(CASE WHEN ") + condition(e.args[0].get(), scope) +
                      QStringLiteral(" THEN ") + sql + QStringLiteral(" ELSE 0 END)");
            out = typedExpr(sql, numberInfo());
            return true;
        }
        if (e.parts.size() == 1 && e.parts[0].text == QStringLiteral("\u0001ROWID NUMBER") &&
            e.args.size() == 1) {
            // a table's row number as SQLite keeps it (TranslateJoinViewDml.cpp): rows of a
            // join view meet their table's rows through it without formatting ROWIDs
            const TExpr rowid = expr(e.args[0].get(), scope);
            out = typedExpr(rowid.rowidBase.isEmpty() ? rowid.sql : rowid.rowidBase, numberInfo());
            return true;
        }
        if (e.parts.size() != 1 || e.parts[0].text != QLatin1String("SYS_CONNECT_BY_PATH"))
            return false;
        word = e.parts[0].text;
    } else {
        return false;
    }
    Hierarchy *h = tableExpr ? nullptr : hierarchyOf(scope);
    if (!h) {
        if (e.kind == ExprKind::Unary)
            fail(976, {}, e.offset);
        fail(1788, {}, e.offset);
    }
    const int role = roleOf(scope);
    auto outer = [&](const QString &sql) {
        if (!scope.sources.empty() && scope.sources.front().redirect)
            return redirected(*scope.sources.front().redirect, sql);
        return sql;
    };
    if (word == QLatin1String("LEVEL")) {
        QString sql;
        if (role == 1)
            sql = QStringLiteral("(") + col(h->parent, QStringLiteral("lvl")) + QStringLiteral(" + 1)");
        else if (role == 3)
            sql = QStringLiteral("1");
        else
            sql = outer(col(h->parent, QStringLiteral("lvl")));
        out = typedExpr(sql, numberInfo());
        out.intDigits = 10;
        return true;
    }
    if (word == QLatin1String("PRIOR")) {
        if (e.args.empty() || !e.args[0])
            fail(936, {}, e.offset);
        if (role == 1) {
            out = expr(e.args[0].get(), h->parentScope);
            if (h->inConnect) {
                const QString key = expr(e.args[0].get(), h->childScope).sql;
                if (!h->keyIndex.contains(key)) {
                    h->keyIndex.insert(key, int(h->keys.size()));
                    h->keys << key;
                }
            }
            return true;
        }
        if (role != 0)
            fail(976, {}, e.offset);
        // in the select list: the parent's value, NULL for a root
        const TExpr v = expr(e.args[0].get(), h->parentScope);
        out = hierarchyCarried(*h, scope, QStringLiteral("NULL"), v.sql, v.info);
        return true;
    }
    if (role != 0 || h->inConnect)
        fail(976, {}, e.offset);
    if (word == QLatin1String("CONNECT_BY_ROOT")) {
        if (e.args.empty() || !e.args[0])
            fail(936, {}, e.offset);
        const TExpr v = expr(e.args[0].get(), h->rootScope);
        out = hierarchyCarried(*h, scope, v.sql, kParentValue, v.info);
        return true;
    }
    if (word == QLatin1String("SYS_CONNECT_BY_PATH")) {
        if (e.args.size() != 2 || !e.args[0] || !e.args[1])
            fail(909, {}, e.offset);
        TExpr v = toText(expr(e.args[0].get(), h->rootScope), e.args[0]->offset);
        const TExpr sep = toText(expr(e.args[1].get(), h->rootScope), e.args[1]->offset);
        // a value holding the separator would make the path ambiguous: ORA-30004
        v.sql = QStringLiteral("(CASE WHEN instr(") + v.sql + QStringLiteral(", ") + sep.sql +
                QStringLiteral(") > 0 THEN ora_connect_by_separator() ELSE ") + v.sql +
                QStringLiteral(" END)");
        const TExpr first = concat(sep, v, e.offset);
        const TExpr next =
            concat(concat(typedExpr(kParentValue, textInfo(4000)), sep, e.offset), v, e.offset);
        out = hierarchyCarried(*h, scope, first.sql, next.sql, textInfo(4000));
        return true;
    }
    // CONNECT_BY_ISLEAF and CONNECT_BY_ISCYCLE: columns of the hierarchy's rows (hierarchyFrom)
    const bool cycle = word == QLatin1String("CONNECT_BY_ISCYCLE");
    if (cycle && !h->noCycle)
        fail(30930, {}, e.offset);
    QString sql;
    if (cycle && h->keys.isEmpty()) {
        sql = QStringLiteral("0");
    } else if (cycle) {
        h->cycle = true;
        sql = outer(col(h->parent, QStringLiteral("cycle")));
    } else {
        h->leaf = true;
        sql = QStringLiteral("(1 - ") + outer(col(h->parent, QStringLiteral("branch"))) + QLatin1Char(')');
    }
    out = typedExpr(sql, numberInfo());
    out.intDigits = 1;
    return true;
}

} // namespace engine::tr
