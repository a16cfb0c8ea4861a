// INSERT, UPDATE and DELETE through a view or an inline view: a query of one table (or of
// another such view) without DISTINCT, grouping, aggregates, set operators, CONNECT BY or
// ROWNUM is updatable; the statement becomes one on that table, its view columns standing
// for the view's select items and the view's WHERE joined to its own. A column that is an
// expression cannot be written (ORA-01733); a view of another shape takes no DML
// (ORA-01732). Views of joins go on to their key-preserved table (TranslateJoinViewDml.cpp).
// WITH CHECK OPTION refuses a row the view would not show (ORA-01402): the conditions go
// down to the table's INSERT or UPDATE, which tests them on each row as it will store it,
// the columns no view shows included.

#include "engine/sql/Parser.h"
#include "engine/translate/TranslatorImpl.h"

#include <functional>
#include <optional>
#include <utility>

namespace engine::tr {

using ast::Expr;
using ast::ExprKind;
using ast::ExprPtr;

namespace {

const QString kCheckOption = QStringLiteral("\u0001CHECK OPTION");

struct ViewShape
{
    ast::QueryPtr query;
    bool checkOption = false;
    QHash<QString, ExprPtr> columns; // view column → its select item
    QStringList order;               // view columns in order
    QString name;                    // the view's name, or the DML alias
    QString owner;                   // a stored view's owner
    ast::TableSourcePtr base;
};

bool hasWindow(const Expr *root)
{
    std::vector<const Expr *> stack{root};
    while (!stack.empty()) {
        const Expr *e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        if (e->over)
            return true;
        ast::pushChildren(*e, stack);
    }
    return false;
}

// Replaces references to the view's columns by the view's expressions.
struct ViewColumns
{
    const ViewShape &view;
    const Translator &t;

    ExprPtr operator()(const ExprPtr &e) const
    {
        if (!e)
            return e;
        if (e->kind == ExprKind::Column) {
            const auto &p = e->parts;
            if (p.size() == 1 && !view.columns.contains(p[0].text) &&
                (p[0].text == QLatin1String("ROWID") || p[0].text == QLatin1String("ROWNUM")))
                return e;
            if (p.size() == 1 && view.columns.contains(p[0].text))
                return view.columns.value(p[0].text);
            if (p.size() == 2 && p[0].text == view.name) {
                if (!view.columns.contains(p[1].text))
                    t.fail(904, {quoteIdent(p[0].text) + QLatin1Char('.') + quoteIdent(p[1].text)},
                           e->offset);
                return view.columns.value(p[1].text);
            }
            return e;
        }
        return ast::copyWithChildren(e, *this);
    }
};

// The view's terms over its table with the table's columns (bare, or under the table's former
// qualifier `from`) named under `to` instead.
ExprPtr requalified(const ExprPtr &e, const QSet<QString> &columns, const QString &from, const ast::Name &to)
{
    if (!e)
        return e;
    if (e->kind == ExprKind::Column) {
        const auto &p = e->parts;
        const bool bare = p.size() == 1 && columns.contains(p[0].text);
        if (!bare && !(p.size() == 2 && p[0].text == from))
            return e;
        auto copy = std::make_shared<Expr>(*e);
        if (bare)
            copy->parts.insert(copy->parts.begin(), to);
        else
            copy->parts[0] = to;
        return copy;
    }
    return ast::copyWithChildren(e, [&](const ExprPtr &c) { return requalified(c, columns, from, to); });
}

ExprPtr both(const ExprPtr &a, const ExprPtr &b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    auto e = std::make_shared<Expr>();
    e->kind = ExprKind::Binary;
    e->text = QStringLiteral("AND");
    e->offset = b->offset;
    e->args = {a, b};
    return e;
}

ExprPtr checked(const ExprPtr &condition, const ExprPtr &guard = nullptr)
{
    auto e = std::make_shared<Expr>();
    e->kind = ExprKind::Function;
    e->offset = condition->offset;
    ast::Name n;
    n.text = kCheckOption;
    e->parts.push_back(n);
    if (guard)
        e->args.push_back(guard);
    e->args.push_back(condition);
    return e;
}

// Replaces the base table's columns by the values a statement writes into them.
ExprPtr written(const ExprPtr &e, const QHash<QString, ExprPtr> &values, const QString &qualifier)
{
    if (!e)
        return e;
    if (e->kind == ExprKind::Column) {
        const auto &p = e->parts;
        if (p.size() == 1 || (p.size() == 2 && p[0].text == qualifier)) {
            auto it = values.constFind(p.back().text);
            if (it != values.constEnd())
                return it.value();
        }
        return e;
    }
    return ast::copyWithChildren(e, [&](const ExprPtr &c) { return written(c, values, qualifier); });
}

} // namespace

bool Translator::viewDml(const ast::Statement &st)
{
    ast::TableSourcePtr target;
    Privilege needed = Privilege::Insert;
    if (st.kind == ast::StatementKind::Insert) {
        target = static_cast<const ast::InsertStatement &>(st).table;
    } else if (st.kind == ast::StatementKind::Update) {
        target = static_cast<const ast::UpdateStatement &>(st).table;
        needed = Privilege::Update;
    } else if (st.kind == ast::StatementKind::Delete) {
        target = static_cast<const ast::DeleteStatement &>(st).table;
        needed = Privilege::Delete;
    }
    if (!target)
        return false;
    // the check conditions of the views above, over this view's columns
    std::vector<ExprPtr> checksAbove = std::exchange(viewChecks, {});
    const bool checkAll = std::exchange(viewChecksCascade, false);
    ViewShape view;
    QStringList listed;
    std::optional<NameWalk::Visit> through; // for as long as the DML goes down through the view
    if (target->kind == ast::TableSource::Kind::SubQuery) {
        if (target->readOnly)
            fail(1732, {}, target->offset);
        view.query = target->query;
        view.name = target->alias.text;
        view.checkOption = target->checkOption;
    } else if (target->kind == ast::TableSource::Kind::Table && !target->jsonTable &&
               target->table.parts.size() <= 2 && target->table.dblink.isEmpty()) {
        const auto &t = target->table;
        const TableRef ref = targetRef(*target, t, needed, t.offset >= 0 ? t.offset : target->offset);
        if (ref.kind != QLatin1String("VIEW") || ref.viewQuery.isEmpty())
            return false;
        through.emplace(viewsWritten, ref.objectId);
        if (through->step() == NameWalk::Step::Loop)
            fail(1731, {}, target->offset);
        if (through->step() == NameWalk::Step::TooDeep)
            fail(36, {QString::number(kRecursiveLevelBound)}, target->offset);
        const ast::StatementPtr parsed = parseStatement(ref.viewQuery, lang);
        if (!parsed || parsed->kind != ast::StatementKind::Select)
            fail(1732, {}, target->offset);
        view.query = static_cast<const ast::SelectStatement &>(*parsed).query;
        view.checkOption = ref.viewCheckOption;
        view.name = target->alias.isEmpty() ? ref.name : target->alias.text;
        view.owner = ref.owner;
        listed = ref.viewColumns;
        // the view's own tables are named from its owner's schema, and reached with its owner's
        // rights: a grant on the view is all another user needs to change rows through it
        if (view.query && view.query->block && view.query->block->from.size() == 1) {
            auto &from = view.query->block->from[0];
            if (from && from->kind == ast::TableSource::Kind::Table) {
                auto qualified = std::make_shared<ast::TableSource>(*from);
                if (from->table.parts.size() == 1) {
                    ast::Name owner;
                    owner.text = ref.owner;
                    owner.quoted = true;
                    owner.offset = from->table.offset;
                    qualified->table.parts.insert(qualified->table.parts.begin(), owner);
                    if (qualified->alias.isEmpty())
                        qualified->alias = from->table.parts[0];
                }
                if (ref.owner != resolver.currentUser())
                    qualified->rightsOf = ref.owner;
                from = qualified;
            }
        }
    } else {
        return false;
    }

    // the shape that takes DML
    const ast::Query *q = view.query.get();
    const int at = target->offset;
    if (!q || !q->block || !q->with.empty())
        fail(1732, {}, at);
    const ast::QueryBlock &b = *q->block;
    if (b.distinct || !b.groupBy.empty() || b.having || b.connectBy || b.from.empty() || !b.from[0])
        fail(1732, {}, at);
    if (b.from.size() > 1 || b.from[0]->kind == ast::TableSource::Kind::Join) {
        if (checksAbove.empty()) {
            joinViewDml(st, *q, view.name, view.owner, listed, view.checkOption || checkAll, at);
            return true;
        }
        // the views above test the join view's row the update makes
        if (st.kind != ast::StatementKind::Update)
            fail(1733, {}, at);
        auto u = std::make_shared<ast::UpdateStatement>(static_cast<const ast::UpdateStatement &>(st));
        QHash<QString, ExprPtr> values;
        for (const auto &set : u->sets) {
            if (set.columns.size() != 1 || !set.value || set.value->kind == ExprKind::Default)
                unsupported(QStringLiteral("WITH CHECK OPTION with this SET clause"), at);
            values.insert(set.columns[0].text, set.value);
        }
        for (const ExprPtr &c : checksAbove)
            u->where = both(u->where, checked(written(c, values, view.name), u->where));
        joinViewDml(*u, *q, view.name, view.owner, listed, true, at);
        return true;
    }
    if (b.from[0]->kind != ast::TableSource::Kind::Table &&
        b.from[0]->kind != ast::TableSource::Kind::SubQuery)
        fail(1732, {}, at);
    if (containsRownum(b.where.get()))
        fail(1732, {}, at);
    view.base = b.from[0];
    ExprPtr viewWhere = b.where;
    // Through another user's view, the statement's own names must reach no column the view does
    // not show, though the table is reached with the owner's rights: the table goes by a name no
    // statement can write, under which alone the view's own terms read it.
    std::function<ExprPtr(const ExprPtr &)> ownTerms = [](const ExprPtr &e) { return e; };
    std::optional<TableRef> ownersTable;
    if (!view.base->rightsOf.isEmpty() && view.base->kind == ast::TableSource::Kind::Table) {
        const auto &t = view.base->table;
        ownersTable = targetRef(*view.base, t, Privilege::Select, at);
        QSet<QString> tableColumns;
        for (const ColumnInfo &c : std::as_const(ownersTable->columns))
            tableColumns.insert(c.name);
        const QString from = view.base->alias.isEmpty() ? t.last().text : view.base->alias.text;
        auto hidden = std::make_shared<ast::TableSource>(*view.base);
        hidden->alias.text = QChar(1) + from;
        hidden->alias.quoted = true;
        hidden->alias.offset = view.base->offset;
        view.base = hidden;
        ownTerms = [tableColumns, from, to = hidden->alias](const ExprPtr &e) {
            return requalified(e, tableColumns, from, to);
        };
        viewWhere = ownTerms(viewWhere);
    }
    // the view's columns; * stands for the table's columns
    std::vector<std::pair<QString, ExprPtr>> items;
    for (const ast::SelectItem &item : b.items) {
        if (!item.expr)
            fail(1732, {}, at);
        if (item.expr->kind != ExprKind::Star) {
            items.emplace_back(heading(item), item.expr);
            continue;
        }
        const auto &t = view.base->table;
        if (view.base->kind != ast::TableSource::Kind::Table || view.base->jsonTable || t.parts.empty())
            unsupported(QStringLiteral("DML through a view whose select list has *"), at);
        const TableRef baseRef = ownersTable ? *ownersTable : targetRef(*view.base, t, Privilege::Select, at);
        for (const ColumnInfo &c : baseRef.columns) {
            auto column = std::make_shared<Expr>();
            column->kind = ExprKind::Column;
            column->offset = item.expr->offset;
            ast::Name n;
            n.text = c.name;
            n.quoted = true;
            n.offset = item.expr->offset;
            column->parts.push_back(n);
            items.emplace_back(c.name, column);
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const ExprPtr &e = items[i].second;
        if (containsAggregate(e.get()) || containsRownum(e.get()) || hasWindow(e.get()))
            fail(1732, {}, at);
        const QString name = i < size_t(listed.size()) ? listed[int(i)] : items[i].first;
        view.columns.insert(name, ownTerms(e));
        view.order << name;
    }
    const ViewColumns replace{view, *this};
    const QString baseQualifier = !view.base->alias.isEmpty() ? view.base->alias.text
                                  : view.base->kind == ast::TableSource::Kind::Table
                                      ? view.base->table.last().text
                                      : QString();
    // the base column a view column writes
    auto baseColumn = [&](const ast::Name &n) -> ast::Name {
        const ExprPtr e = view.columns.value(n.text);
        if (!e)
            fail(904, {quoteIdent(n.text)}, n.offset);
        if (e->kind != ExprKind::Column || e->parts.empty() || e->parts.size() > 2 ||
            (e->parts.size() == 2 && e->parts[0].text != baseQualifier))
            fail(1733, {}, n.offset);
        ast::Name c = e->parts.back();
        c.offset = n.offset;
        return c;
    };

    if (st.kind == ast::StatementKind::Delete) {
        auto d = std::make_shared<ast::DeleteStatement>(static_cast<const ast::DeleteStatement &>(st));
        d->table = view.base;
        d->where = both(viewWhere, replace(d->where));
        remove(*d);
        return true;
    }
    // Oracle's check option is cascaded: a view WITH CHECK OPTION also checks the WHERE of
    // every view under it, whether or not that view has the option itself. The conditions go
    // down to the table, which tests them on each row as it stores it.
    const bool checking = view.checkOption || checkAll;
    auto handDown = [&](bool withOwn) {
        for (const ExprPtr &c : checksAbove)
            viewChecks.push_back(replace(c));
        if (withOwn && viewWhere)
            viewChecks.push_back(viewWhere);
        viewChecksCascade = withOwn;
    };
    if (st.kind == ast::StatementKind::Update) {
        auto u = std::make_shared<ast::UpdateStatement>(static_cast<const ast::UpdateStatement &>(st));
        u->table = view.base;
        for (auto &set : u->sets) {
            for (auto &c : set.columns)
                c = baseColumn(c);
            set.value = replace(set.value);
        }
        u->where = both(viewWhere, replace(u->where));
        handDown(checking);
        update(*u);
        viewChecks.clear();
        viewChecksCascade = false;
        return true;
    }
    auto ins = std::make_shared<ast::InsertStatement>(static_cast<const ast::InsertStatement &>(st));
    ins->table = view.base;
    std::vector<ast::Name> columns = ins->columns;
    if (columns.empty())
        for (const QString &n : std::as_const(view.order)) {
            ast::Name name;
            name.text = n;
            name.offset = at;
            columns.push_back(name);
        }
    for (auto &c : columns)
        c = baseColumn(c);
    ins->columns = columns;
    handDown(checking);
    insert(*ins);
    viewChecks.clear();
    viewChecksCascade = false;
    return true;
}

QString Translator::checkedInsertRows(const std::vector<ExprPtr> &checks, const Source &table,
                                      const QList<int> &columns, const QStringList &values,
                                      const QString &from)
{
    // Each row with every column of the table: the values written, the defaults, NULL for the
    // rest. LIMIT keeps SQLite from copying the values (a NEXTVAL among them) into the WHERE.
    Source row = table;
    row.sqlAlias = nextAlias();
    row.hasRowid = false;
    QStringList items;
    for (int i = 0; i < table.columns.size(); ++i) {
        const qsizetype k = columns.indexOf(i);
        items << (k >= 0 ? values[k] : QStringLiteral("NULL")) + QStringLiteral(" AS ") +
                     quoteIdent(table.columns[i].name);
    }
    row.fromSql = QStringLiteral("(SELECT ") + items.join(QStringLiteral(", ")) + from +
                  QStringLiteral(" LIMIT -1) AS ") + quoteIdent(row.sqlAlias);
    QStringList kept;
    for (int i : columns)
        kept << quoteIdent(row.sqlAlias) + QLatin1Char('.') + quoteIdent(table.columns[i].name);
    Scope scope;
    scope.sources.push_back(row);
    QStringList tests;
    for (const ExprPtr &c : checks)
        tests << condition(checked(c).get(), scope);
    return QStringLiteral("SELECT ") + kept.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           row.fromSql + QStringLiteral(" WHERE ") + tests.join(QStringLiteral(" AND "));
}

QString Translator::checkedUpdateWhere(const std::vector<ExprPtr> &checks, const Source &table,
                                       const QHash<int, QString> &newValues, const QString &where)
{
    // the row after the update: its new values, the other columns as they are
    Source row = table;
    row.columnExprs.clear();
    for (int i = 0; i < table.columns.size(); ++i)
        row.columnExprs << newValues.value(i, quoteIdent(table.sqlAlias) + QLatin1Char('.') +
                                                  quoteIdent(table.columns[i].name));
    Scope scope;
    scope.sources.push_back(row);
    QStringList tests;
    for (const ExprPtr &c : checks)
        tests << condition(checked(c).get(), scope);
    const QString test = tests.join(QStringLiteral(" AND "));
    // tested only on the rows the statement updates
    static const QLatin1String whereWord(" WHERE ");
    if (where.isEmpty())
        return whereWord + test;
    return whereWord + QStringLiteral("(CASE WHEN ") + where.mid(whereWord.size()) +
           QStringLiteral(" THEN ") + test + QStringLiteral(" ELSE 0 END)");
}

} // namespace engine::tr
