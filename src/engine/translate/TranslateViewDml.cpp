// INSERT, UPDATE and DELETE through a view or an inline view: a query of one table (or of
// another such view) without DISTINCT, grouping, aggregates, set operators, CONNECT BY or
// ROWNUM is updatable; the statement becomes one on that table, which reads the view's columns
// through a source whose columns are the view's select items, translated in the view's own
// context (Translator::ViewLayer), and takes the view's WHERE beside its own. A column that is an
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

// The terms of a view of one table in place of the names of its columns.
struct ViewTerms
{
    const Translator::ViewLayer &layer;
    const Translator &t;

    ExprPtr operator()(const ExprPtr &e) const
    {
        if (!e)
            return e;
        if (e->kind != ExprKind::Column)
            return ast::copyWithChildren(e, *this);
        const auto &p = e->parts;
        const bool named =
            (p.size() == 2 && p[0].text == layer.name) ||
            (p.size() == 3 && !layer.aliased && p[0].text == layer.owner && p[1].text == layer.name);
        const qsizetype k = layer.columns.indexOf(p.back().text);
        if (named && k < 0)
            t.fail(904, {quoteIdent(p[p.size() - 2].text) + QLatin1Char('.') + quoteIdent(p.back().text)},
                   e->offset);
        return (named || p.size() == 1) && k >= 0 ? layer.terms[size_t(k)] : e;
    }
};

// Takes a view layer off when the statement under it is translated.
struct LayerOn
{
    std::vector<Translator::ViewLayer> &layers;
    ~LayerOn() { layers.pop_back(); }
};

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
    // The view's text is bound as a query of the view is: in its owner's schema with its owner's
    // rights (an inline view: in the context that wrote it), in a context of its own. The names of
    // the statement above reach only the view's columns; those of the view's text alone reach
    // the table under it.
    ViewLayer layer;
    layer.seenFrom = namingContext();
    ast::QueryPtr viewQuery;
    bool checkOption = false;
    QStringList listed;
    std::optional<NameWalk::Visit> through; // for as long as the DML goes down through the view
    if (target->kind == ast::TableSource::Kind::SubQuery) {
        if (target->readOnly)
            fail(1732, {}, target->offset);
        viewQuery = target->query;
        layer.name = target->alias.text;
        layer.aliased = true;
        layer.owner = m_contextOwners.value(layer.seenFrom);
        checkOption = target->checkOption;
    } else if (target->kind == ast::TableSource::Kind::Table && !target->jsonTable &&
               target->table.parts.size() <= 2 && target->table.dblink.isEmpty()) {
        const auto &t = target->table;
        tellWrittenColumns(st, resolver);
        const TableRef ref = targetRef(t, needed, t.offset >= 0 ? t.offset : target->offset);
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
        viewQuery = static_cast<const ast::SelectStatement &>(*parsed).query;
        checkOption = ref.viewCheckOption;
        layer.aliased = !target->alias.isEmpty();
        layer.name = layer.aliased ? target->alias.text : t.last().text;
        layer.owner = ref.owner;
        listed = ref.viewColumns;
    } else {
        return false;
    }
    layer.context = newContext(layer.owner);

    // the shape that takes DML
    const ast::Query *q = viewQuery.get();
    const int at = target->offset;
    if (!q || !q->block || !q->with.empty())
        fail(1732, {}, at);
    const ast::QueryBlock &b = *q->block;
    if (b.distinct || !b.groupBy.empty() || b.having || b.connectBy || b.from.empty() || !b.from[0])
        fail(1732, {}, at);
    if (b.from.size() > 1 || b.from[0]->kind == ast::TableSource::Kind::Join) {
        if (viewLayers.empty()) {
            joinViewDml(st, *q, layer.name, layer.owner, listed, checkOption, at);
            return true;
        }
        // Views of one table over it, the session's own and without a check option, are written
        // into the statement, which then reads this view's rows as it names them.
        for (const ViewLayer &above : std::as_const(viewLayers)) {
            const QString &owner = m_contextOwners.value(above.context);
            if (above.checked)
                unsupported(QStringLiteral("WITH CHECK OPTION over a view of a join"), at);
            if (!owner.isEmpty() && owner != resolver.currentUser())
                unsupported(QStringLiteral("DML through another user's view over a view of a join"), at);
        }
        const auto written = [&](ExprPtr e, size_t from) {
            for (size_t i = from; i < viewLayers.size(); ++i)
                e = ViewTerms{viewLayers[i], *this}(e);
            return e;
        };
        ExprPtr where;
        const ExprPtr *own =
            st.kind == ast::StatementKind::Update   ? &static_cast<const ast::UpdateStatement &>(st).where
            : st.kind == ast::StatementKind::Delete ? &static_cast<const ast::DeleteStatement &>(st).where
                                                    : nullptr;
        if (own)
            where = written(*own, 0);
        for (size_t i = 0; own && i < viewLayers.size(); ++i)
            if (viewLayers[i].where)
                where = both(written(viewLayers[i].where, i + 1), where);
        ast::StatementPtr rewritten;
        if (st.kind == ast::StatementKind::Update) {
            auto u = std::make_shared<ast::UpdateStatement>(static_cast<const ast::UpdateStatement &>(st));
            for (auto &set : u->sets)
                set.value = written(set.value, 0);
            u->where = where;
            rewritten = u;
        } else if (st.kind == ast::StatementKind::Delete) {
            auto d = std::make_shared<ast::DeleteStatement>(static_cast<const ast::DeleteStatement &>(st));
            d->where = where;
            rewritten = d;
        } else {
            rewritten = std::make_shared<ast::InsertStatement>(static_cast<const ast::InsertStatement &>(st));
        }
        struct PutBack
        {
            std::vector<ViewLayer> &layers;
            std::vector<ViewLayer> kept;
            ~PutBack() { layers = std::move(kept); }
        } putBack{viewLayers, std::exchange(viewLayers, {})};
        joinViewDml(*rewritten, *q, layer.name, layer.owner, listed, checkOption, at);
        return true;
    }
    if (b.from[0]->kind != ast::TableSource::Kind::Table &&
        b.from[0]->kind != ast::TableSource::Kind::SubQuery)
        fail(1732, {}, at);
    if (containsRownum(b.where.get()))
        fail(1732, {}, at);
    const ast::TableSourcePtr base = b.from[0];
    layer.where = b.where;
    layer.checked = checkOption || (!viewLayers.empty() && viewLayers.back().checked);
    // the view's columns; * stands for the table's columns
    std::vector<std::pair<QString, ExprPtr>> items;
    for (const ast::SelectItem &item : b.items) {
        if (!item.expr)
            fail(1732, {}, at);
        if (item.expr->kind != ExprKind::Star) {
            items.emplace_back(heading(item), item.expr);
            continue;
        }
        const auto &t = base->table;
        if (base->kind != ast::TableSource::Kind::Table || base->jsonTable || t.parts.empty())
            unsupported(QStringLiteral("DML through a view whose select list has *"), at);
        TableRef baseRef;
        inContext(layer.context, nullptr, [&] {
            baseRef = resolver.resolveTable(t.parts.size() > 1 ? t.parts[0].text : QString(), t.last().text,
                                            Privilege::Select, at);
        });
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
        layer.columns << (i < size_t(listed.size()) ? listed[int(i)] : items[i].first);
        layer.terms.push_back(e);
    }
    // the base column a view column writes: a column of the table, as the view's text names it
    const bool baseIsTable = base->kind == ast::TableSource::Kind::Table;
    // (called once the layer is on viewLayers)
    auto baseColumn = [&](const ast::Name &n) -> ast::Name {
        const ViewLayer &layer = viewLayers.back();
        const qsizetype k = layer.columns.indexOf(n.text);
        if (k < 0)
            fail(904, {quoteIdent(n.text)}, n.offset);
        const ExprPtr &e = layer.terms[size_t(k)];
        bool plain = e->kind == ExprKind::Column && !e->parts.empty() && e->parts.size() <= 3;
        if (plain && e->parts.size() == 1)
            plain = !(!e->parts[0].quoted && (e->parts[0].text == QLatin1String("ROWID") ||
                                              e->parts[0].text == QLatin1String("ROWNUM")));
        else if (plain && e->parts.size() == 2)
            plain = base->alias.isEmpty() ? baseIsTable && e->parts[0].text == base->table.last().text
                                          : e->parts[0].text == base->alias.text;
        else if (plain)
            plain =
                base->alias.isEmpty() && baseIsTable && base->table.parts.size() <= 2 &&
                e->parts[1].text == base->table.last().text &&
                e->parts[0].text == (base->table.parts.size() == 2 ? base->table.parts[0].text : layer.owner);
        if (!plain)
            fail(1733, {}, n.offset);
        ast::Name c = e->parts.back();
        c.offset = n.offset;
        return c;
    };

    auto lower = std::make_shared<ast::TableSource>(*base);
    viewLayers.push_back(std::move(layer));
    const LayerOn on{viewLayers};
    if (st.kind == ast::StatementKind::Delete) {
        auto d = std::make_shared<ast::DeleteStatement>(static_cast<const ast::DeleteStatement &>(st));
        d->table = lower;
        remove(*d);
        return true;
    }
    if (st.kind == ast::StatementKind::Update) {
        auto u = std::make_shared<ast::UpdateStatement>(static_cast<const ast::UpdateStatement &>(st));
        u->table = lower;
        for (auto &set : u->sets)
            for (auto &c : set.columns)
                c = baseColumn(c);
        update(*u);
        return true;
    }
    auto ins = std::make_shared<ast::InsertStatement>(static_cast<const ast::InsertStatement &>(st));
    ins->table = lower;
    std::vector<ast::Name> columns = ins->columns;
    if (columns.empty())
        for (const QString &n : std::as_const(viewLayers.back().columns)) {
            ast::Name name;
            name.text = n;
            name.offset = at;
            columns.push_back(name);
        }
    for (auto &c : columns)
        c = baseColumn(c);
    ins->columns = columns;
    insert(*ins);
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
    addViewLayers(scope);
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
    addViewLayers(scope);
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
