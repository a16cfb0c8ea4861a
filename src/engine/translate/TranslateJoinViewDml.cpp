// INSERT, UPDATE and DELETE through a view or an inline view that joins tables. Such a
// statement changes one table of the join, and only a key-preserved one: a table each of
// whose rows appears at most once in the join, because every other table is reached through
// equalities on one of its unique keys (primary key, unique constraint or unique index) from
// columns of tables already reached, and no outer join may leave it out. UPDATE and INSERT
// name the table through the view columns they write (ORA-01776 for two tables, ORA-01779
// for a table that is not key-preserved); DELETE needs exactly one key-preserved table
// (ORA-01752). The statement becomes one on that table whose rows are picked by ROWID from
// the view's join, each SET value read from the joined row it belongs to. The statement's own
// expressions read the view's rows as an inline view of the view's name (or alias), so that a
// correlated subquery naming that alias, or an alias the view's query also uses, means what
// it says. A table of the join may be a view of one table: its rows are that table's, and its
// table's keys it shows are its keys.

#include "engine/OraError.h"
#include "engine/sql/Parser.h"
#include "engine/translate/TranslatorImpl.h"

#include <algorithm>
#include <map>
#include <optional>

namespace engine::tr {

using ast::Expr;
using ast::ExprKind;
using ast::ExprPtr;
using ast::TableSource;

namespace {

// Where the rewritten statement names its target; no view's query can use it, as the
// translator upper-cases unquoted names and this one is quoted mixed case.
const QString kTarget = QStringLiteral("Q$JoinTarget");
// The column of the view's rows that holds the number of the written table's row.
const QString kRowNumber = QStringLiteral("Q$RID");

struct Instance
{
    QString qualifier; // how the view's query names it: its alias, else the table's name
    QString owner;     // for schema.table.column, when there is no alias
    QString table;
    QString refOwner, refName; // the table itself, past synonyms
    bool aliased = false;
    bool base = false; // a table of the database (not a view, subquery or JSON_TABLE)
    qint64 objectId = 0;
    QStringList columns;
    QList<QStringList> keys;
    bool nullSupplying = false; // the optional side of an outer join
    // A view of one table in the join: its columns that are its table's, and the inline view
    // that stands for it carries the table's row number
    QHash<QString, QString> baseColumns;
    bool innerView = false;
};

// What a view of one table in the join turned out to be.
struct InnerView
{
    QString owner, name;
    qint64 objectId = 0;
    QStringList columns;
    QHash<QString, QString> baseColumns;
    QList<QStringList> keys;
};

struct Equality
{
    int left, right;
    QString leftColumn, rightColumn;
};

struct ColumnRef
{
    int instance = -1;
    QString column;
};

ast::Name name(const QString &text, int offset, bool quoted = true)
{
    ast::Name n;
    n.text = text;
    n.quoted = quoted;
    n.offset = offset;
    return n;
}

ExprPtr columnExpr(const QString &qualifier, const QString &column, int offset)
{
    auto e = std::make_shared<Expr>();
    e->kind = ExprKind::Column;
    e->offset = offset;
    if (!qualifier.isEmpty())
        e->parts.push_back(name(qualifier, offset));
    // ROWID is recognised as the pseudo-column only when written without quotes
    e->parts.push_back(name(column, offset, column != QLatin1String("ROWID")));
    return e;
}

// The number SQLite keeps for the row a ROWID names.
ExprPtr rowNumberOf(const ExprPtr &rowid, int offset)
{
    auto e = std::make_shared<Expr>();
    e->kind = ExprKind::Function;
    e->offset = offset;
    e->parts.push_back(name(QStringLiteral("\u0001ROWID NUMBER"), offset));
    e->args = {rowid};
    return e;
}

ExprPtr makeBinary(const QString &op, const ExprPtr &a, const ExprPtr &b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    auto e = std::make_shared<Expr>();
    e->kind = ExprKind::Binary;
    e->text = op;
    e->offset = b->offset;
    e->args = {a, b};
    return e;
}

std::vector<const Expr *> conjuncts(const Expr *root)
{
    std::vector<const Expr *> result;
    std::vector<const Expr *> stack{root};
    while (!stack.empty()) {
        const Expr *e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        if (e->kind == ExprKind::Binary && e->text == QLatin1String("AND")) {
            stack.push_back(e->args[1].get());
            stack.push_back(e->args[0].get());
            continue;
        }
        result.push_back(e);
    }
    return result;
}

struct JoinView
{
    Translator &t;
    const ast::QueryBlock &block;
    QString owner; // a stored view's owner: its unqualified tables are in its schema
    std::vector<Instance> instances;
    std::vector<Equality> equalities;
    std::vector<ast::TableSourcePtr> from;       // the view's FROM, its tables qualified
    std::vector<std::pair<QString, int>> merged; // USING and NATURAL columns, with their left table
    Privilege dml = Privilege::Update;           // what the statement needs of a view in the join
    std::map<const TableSource *, InnerView> inner;

    std::optional<ColumnRef> resolve(const Expr &e) const
    {
        if (e.kind != ExprKind::Column || e.parts.empty() || e.parts.size() > 3)
            return std::nullopt;
        const QString &column = e.parts.back().text;
        int found = -1;
        for (int i = 0; i < int(instances.size()); ++i) {
            const Instance &in = instances[size_t(i)];
            bool matches = false;
            if (e.parts.size() == 1)
                matches = in.columns.contains(column);
            else if (e.parts.size() == 2)
                matches = in.qualifier == e.parts[0].text;
            else
                matches = !in.aliased && in.owner == e.parts[0].text && in.table == e.parts[1].text;
            if (!matches)
                continue;
            if (found >= 0)
                return std::nullopt; // ambiguous: the translation of the view reports it
            found = i;
        }
        if (found < 0 || !instances[size_t(found)].columns.contains(column))
            return std::nullopt;
        return ColumnRef{found, column};
    }

    ast::TableSourcePtr qualified(const ast::TableSourcePtr &ts)
    {
        if (!ts)
            return ts;
        auto copy = std::make_shared<TableSource>(*ts);
        if (ts->kind == TableSource::Kind::Join) {
            copy->left = qualified(ts->left);
            copy->right = qualified(ts->right);
        } else if (ts->kind == TableSource::Kind::Table && !ts->jsonTable && ts->table.dblink.isEmpty()) {
            if (!owner.isEmpty() && ts->table.parts.size() == 1)
                copy->table.parts.insert(copy->table.parts.begin(), name(owner, ts->table.offset));
            if (!ts->pivot && copy->table.parts.size() <= 2)
                if (auto view = innerView(*copy, ts->table.last()))
                    return view;
        }
        return copy;
    }

    // A view of one table that takes DML, as an inline view whose rows carry their table's
    // row number; null for anything else.
    ast::TableSourcePtr innerView(const TableSource &ts, const ast::Name &written)
    {
        const auto &q = ts.table;
        const QString schema = q.parts.size() > 1 ? q.parts[0].text : QString();
        const int at = q.offset >= 0 ? q.offset : ts.offset;
        const TableRef ref = t.resolver.resolveTable(schema, q.last().text, Privilege::Select, at);
        if (ref.kind != QLatin1String("VIEW"))
            return nullptr;
        TableRef view;
        ast::StatementPtr parsed;
        try {
            view = t.resolver.resolveTable(schema, q.last().text, dml, at);
            parsed = parseStatement(view.viewQuery, t.lang);
        } catch (const OraException &) {
            return nullptr; // read only, or not the user's to change: not key-preserved
        }
        if (view.viewQuery.isEmpty() || view.viewCheckOption || !parsed ||
            parsed->kind != ast::StatementKind::Select)
            return nullptr;
        const ast::QueryPtr vq = static_cast<const ast::SelectStatement &>(*parsed).query;
        if (!vq || !vq->block || !vq->with.empty())
            return nullptr;
        const ast::QueryBlock &b = *vq->block;
        if (b.distinct || !b.groupBy.empty() || b.having || b.connectBy || b.from.size() != 1 || !b.from[0] ||
            b.from[0]->kind != TableSource::Kind::Table || b.from[0]->jsonTable || b.from[0]->pivot ||
            !b.from[0]->table.dblink.isEmpty() || b.from[0]->table.parts.size() > 2 ||
            containsRownum(b.where.get()))
            return nullptr;
        for (const ast::SelectItem &item : b.items)
            if (!item.expr || containsAggregate(item.expr.get()))
                return nullptr;
        const auto &bt = b.from[0]->table;
        const TableRef table = t.resolver.resolveTable(bt.parts.size() > 1 ? bt.parts[0].text : ref.owner,
                                                       bt.last().text, Privilege::Select, at);
        if (table.kind != QLatin1String("TABLE"))
            return nullptr;
        const QString qualifier = b.from[0]->alias.isEmpty() ? bt.last().text : b.from[0]->alias.text;
        QStringList tableColumns;
        for (const ColumnInfo &c : table.columns)
            tableColumns << c.name;

        auto block = std::make_shared<ast::QueryBlock>(b);
        auto source = std::make_shared<TableSource>(*b.from[0]);
        source->table.parts = {name(table.owner, at), name(table.name, at)};
        source->alias = name(qualifier, at);
        block->from = {source};
        block->items.clear();
        InnerView found{table.owner, table.name, table.objectId, {}, {}, {}};
        auto add = [&](const ExprPtr &e, const QString &heading) {
            const QString n = found.columns.size() < view.viewColumns.size()
                                  ? view.viewColumns[found.columns.size()]
                                  : heading;
            ast::SelectItem item;
            item.expr = e;
            item.alias = name(n, at);
            item.offset = at;
            block->items.push_back(item);
            found.columns << n;
            if (e->kind == ExprKind::Column && !e->parts.empty() && e->parts.size() <= 2 &&
                (e->parts.size() == 1 || e->parts[0].text == qualifier) &&
                tableColumns.contains(e->parts.back().text))
                found.baseColumns.insert(n, e->parts.back().text);
        };
        for (const ast::SelectItem &item : b.items) {
            if (item.expr->kind != ExprKind::Star) {
                add(item.expr, heading(item));
                continue;
            }
            for (const QString &c : std::as_const(tableColumns))
                add(columnExpr(qualifier, c, at), c);
        }
        ast::SelectItem number;
        number.expr = rowNumberOf(columnExpr(qualifier, QStringLiteral("ROWID"), at), at);
        number.alias = name(kRowNumber, at);
        number.offset = at;
        block->items.push_back(number);
        for (const QStringList &key : t.resolver.uniqueKeys(table.objectId)) {
            QStringList shown;
            for (const QString &k : key)
                for (auto it = found.baseColumns.cbegin(); it != found.baseColumns.cend(); ++it)
                    if (it.value() == k) {
                        shown << it.key();
                        break;
                    }
            if (shown.size() == key.size())
                found.keys << shown;
        }

        auto query = std::make_shared<ast::Query>();
        query->block = block;
        query->offset = at;
        auto result = std::make_shared<TableSource>();
        result->kind = TableSource::Kind::SubQuery;
        result->query = query;
        result->alias = ts.alias.isEmpty() ? written : ts.alias;
        result->offset = ts.offset;
        inner.emplace(result.get(), found);
        return result;
    }

    void addLeaf(const TableSource &ts, bool nullSide, int offset)
    {
        Instance in;
        in.nullSupplying = nullSide;
        in.aliased = !ts.alias.isEmpty();
        if (ts.kind == TableSource::Kind::Table && ts.jsonTable) {
            for (const auto &c : ts.jsonTable->columns)
                in.columns << c.name.text;
        } else if (ts.kind == TableSource::Kind::Table) {
            const auto &q = ts.table;
            const TableRef ref =
                t.resolver.resolveTable(q.parts.size() > 1 ? q.parts[0].text : QString(), q.last().text,
                                        Privilege::Select, q.offset >= 0 ? q.offset : offset);
            in.owner = q.parts.size() > 1 ? q.parts[0].text : ref.owner;
            in.table = q.last().text;
            in.refOwner = ref.owner;
            in.refName = ref.name;
            in.base = ref.kind == QLatin1String("TABLE") && q.dblink.isEmpty() && !ts.pivot;
            in.objectId = ref.objectId;
            for (const ColumnInfo &c : ref.columns)
                in.columns << c.name;
            if (in.base)
                in.keys = t.resolver.uniqueKeys(ref.objectId);
        } else if (auto it = inner.find(&ts); it != inner.end()) {
            const InnerView &v = it->second;
            in.refOwner = v.owner;
            in.refName = v.name;
            in.objectId = v.objectId;
            in.columns = v.columns;
            in.baseColumns = v.baseColumns;
            in.keys = v.keys;
            in.base = in.innerView = true;
        } else if (ts.kind == TableSource::Kind::SubQuery && ts.query && ts.query->block) {
            for (const ast::SelectItem &item : ts.query->block->items)
                if (item.expr && item.expr->kind != ExprKind::Star)
                    in.columns << heading(item);
        }
        in.qualifier = in.aliased ? ts.alias.text : in.table;
        instances.push_back(in);
    }

    void addEquality(const Expr *e)
    {
        if (!e || e->kind != ExprKind::Binary || e->text != QLatin1String("=") || e->args.size() != 2)
            return;
        const auto a = resolve(*e->args[0]);
        const auto b = resolve(*e->args[1]);
        if (a && e->args[0]->outerJoin)
            instances[size_t(a->instance)].nullSupplying = true;
        if (b && e->args[1]->outerJoin)
            instances[size_t(b->instance)].nullSupplying = true;
        if (a && b && a->instance != b->instance)
            equalities.push_back({a->instance, b->instance, a->column, b->column});
    }

    // The instances of the range [first, last) that have the column.
    int holder(int first, int last, const QString &column) const
    {
        for (int i = last - 1; i >= first; --i)
            if (instances[size_t(i)].columns.contains(column))
                return i;
        return -1;
    }

    void addSource(const TableSource &ts, bool nullSide)
    {
        if (ts.kind != TableSource::Kind::Join) {
            addLeaf(ts, nullSide, ts.offset);
            return;
        }
        const QString &type = ts.joinType;
        const bool full = type == QLatin1String("FULL");
        const int first = int(instances.size());
        addSource(*ts.left, nullSide || full || type == QLatin1String("RIGHT"));
        const int middle = int(instances.size());
        addSource(*ts.right, nullSide || full || type == QLatin1String("LEFT"));
        const int last = int(instances.size());
        for (const Expr *c : conjuncts(ts.on.get()))
            addEquality(c);
        QStringList joined;
        for (const ast::Name &n : ts.usingColumns)
            joined << n.text;
        if (ts.natural)
            for (int i = first; i < middle; ++i)
                for (const QString &c : instances[size_t(i)].columns)
                    if (holder(middle, last, c) >= 0 && !joined.contains(c))
                        joined << c;
        for (const QString &c : joined) {
            const int l = holder(first, middle, c);
            const int r = holder(middle, last, c);
            if (l >= 0 && r >= 0) {
                equalities.push_back({l, r, c, c});
                merged.emplace_back(c, l);
            }
        }
    }

    void analyse()
    {
        for (const auto &ts : block.from) {
            from.push_back(qualified(ts));
            addSource(*from.back(), false);
        }
        for (const Expr *c : conjuncts(block.where.get()))
            addEquality(c);
    }

    // Every other table is reached from this one through equalities on a unique key of it.
    bool keyPreserved(int start) const
    {
        const Instance &self = instances[size_t(start)];
        if (!self.base || self.nullSupplying)
            return false;
        std::vector<bool> reached(instances.size(), false);
        reached[size_t(start)] = true;
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t j = 0; j < instances.size(); ++j) {
                if (reached[j])
                    continue;
                for (const QStringList &key : instances[j].keys) {
                    bool all = true;
                    for (const QString &k : key) {
                        bool bound = false;
                        for (const Equality &q : equalities)
                            if ((int(j) == q.left && q.leftColumn == k && reached[size_t(q.right)]) ||
                                (int(j) == q.right && q.rightColumn == k && reached[size_t(q.left)]))
                                bound = true;
                        all = all && bound;
                    }
                    if (all) {
                        reached[j] = grew = true;
                        break;
                    }
                }
            }
        }
        return std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
    }

    bool joinColumn(int instance, const QString &column) const
    {
        for (const Equality &q : equalities)
            if ((q.left == instance && q.leftColumn == column) ||
                (q.right == instance && q.rightColumn == column))
                return true;
        return false;
    }

    int occurrences(qint64 objectId) const
    {
        return int(std::count_if(instances.begin(), instances.end(),
                                 [&](const Instance &in) { return in.base && in.objectId == objectId; }));
    }

    // SELECT items FROM <the view's join> WHERE <the view's WHERE> AND extra
    ExprPtr joinQuery(const std::vector<ExprPtr> &items, const ExprPtr &extra, ExprKind kind,
                      int offset) const
    {
        auto b = std::make_shared<ast::QueryBlock>();
        b->offset = offset;
        for (const ExprPtr &e : items) {
            ast::SelectItem item;
            item.expr = e;
            item.offset = offset;
            b->items.push_back(item);
        }
        b->from = from;
        b->where = makeBinary(QStringLiteral("AND"), block.where, extra);
        auto q = std::make_shared<ast::Query>();
        q->block = b;
        q->offset = offset;
        auto e = std::make_shared<Expr>();
        e->kind = kind;
        e->offset = offset;
        e->query = q;
        return e;
    }

    ast::TableSourcePtr target(int instance, int offset) const
    {
        const Instance &in = instances[size_t(instance)];
        auto ts = std::make_shared<TableSource>();
        ts->kind = TableSource::Kind::Table;
        ts->offset = offset;
        ts->table.offset = offset;
        ts->table.parts = {name(in.refOwner, offset), name(in.refName, offset)};
        ts->alias = name(kTarget, offset);
        return ts;
    }

    // the number of the joined row's row of the instance's table
    ExprPtr rowNumber(int instance, int offset) const
    {
        const Instance &in = instances[size_t(instance)];
        if (in.innerView)
            return columnExpr(in.qualifier, kRowNumber, offset);
        return rowNumberOf(columnExpr(in.qualifier, QStringLiteral("ROWID"), offset), offset);
    }

    static ExprPtr targetRow(int offset)
    {
        return rowNumberOf(columnExpr(kTarget, QStringLiteral("ROWID"), offset), offset);
    }

    // the target's row is the joined row
    ExprPtr sameRow(int instance, int offset) const
    {
        return makeBinary(QStringLiteral("="), rowNumber(instance, offset), targetRow(offset));
    }

    // (SELECT <the view's columns>, <the instance's row number> FROM <join> WHERE <the view's
    // WHERE>) alias: the view's rows as the statement's own expressions read them
    ast::TableSourcePtr rows(int instance, const std::vector<std::pair<QString, ExprPtr>> &columns,
                             const QString &alias, int offset) const
    {
        std::vector<ExprPtr> items;
        for (const auto &c : columns)
            items.push_back(c.second);
        items.push_back(rowNumber(instance, offset));
        const ExprPtr q = joinQuery(items, nullptr, ExprKind::SubQuery, offset);
        auto &block = *q->query->block;
        for (size_t i = 0; i < columns.size(); ++i)
            block.items[i].alias = name(columns[i].first, offset);
        block.items.back().alias = name(kRowNumber, offset);
        auto ts = std::make_shared<TableSource>();
        ts->kind = TableSource::Kind::SubQuery;
        ts->query = q->query;
        ts->alias = name(alias, offset);
        ts->offset = offset;
        return ts;
    }

    // SELECT items FROM <rows> WHERE where
    static ExprPtr fromRows(const ast::TableSourcePtr &rows, const ExprPtr &item, const ExprPtr &where,
                            ExprKind kind, int offset)
    {
        auto b = std::make_shared<ast::QueryBlock>();
        b->offset = offset;
        ast::SelectItem selected;
        selected.expr = item;
        selected.offset = offset;
        b->items.push_back(selected);
        b->from = {rows};
        b->where = where;
        auto q = std::make_shared<ast::Query>();
        q->block = b;
        q->offset = offset;
        auto e = std::make_shared<Expr>();
        e->kind = kind;
        e->offset = offset;
        e->query = q;
        return e;
    }

    // <target's row number> IN (SELECT alias.Q$RID FROM <rows> alias WHERE where)
    static ExprPtr pickedRows(const ast::TableSourcePtr &rows, const ExprPtr &where, int offset)
    {
        auto in = fromRows(rows, columnExpr(rows->alias.text, kRowNumber, offset), where, ExprKind::InQuery,
                           offset);
        in->args = {targetRow(offset)};
        return in;
    }

    // (SELECT value FROM <rows> alias WHERE alias.Q$RID = <target's row number>)
    static ExprPtr rowValue(const ast::TableSourcePtr &rows, const ExprPtr &value, int offset)
    {
        return fromRows(rows, value,
                        makeBinary(QStringLiteral("="), columnExpr(rows->alias.text, kRowNumber, offset),
                                   targetRow(offset)),
                        ExprKind::SubQuery, offset);
    }
};

// Replaces references to the view's columns by the view's expressions.
struct ViewColumns
{
    const QHash<QString, ExprPtr> &columns;
    const QString &viewName;
    const Translator &t;

    ExprPtr operator()(const ExprPtr &e) const
    {
        if (!e)
            return e;
        if (e->kind == ExprKind::Column) {
            const auto &p = e->parts;
            if (p.size() == 1 && columns.contains(p[0].text))
                return columns.value(p[0].text);
            if (p.size() == 2 && p[0].text == viewName) {
                if (!columns.contains(p[1].text))
                    t.fail(904, {quoteIdent(p[0].text) + QLatin1Char('.') + quoteIdent(p[1].text)},
                           e->offset);
                return columns.value(p[1].text);
            }
            return e;
        }
        return ast::copyWithChildren(e, *this);
    }
};

} // namespace

void Translator::joinViewDml(const ast::Statement &st, const ast::Query &query, const QString &viewName,
                             const QString &owner, const QStringList &listed, bool checkOption, int at)
{
    JoinView view{*this, *query.block, owner, {}, {}, {}, {}, Privilege::Update, {}};
    if (st.kind == ast::StatementKind::Insert)
        view.dml = Privilege::Insert;
    else if (st.kind == ast::StatementKind::Delete)
        view.dml = Privilege::Delete;
    view.analyse();

    // the view's columns: each its expression and, when it is a plain column, its table
    QHash<QString, ExprPtr> columns;
    QHash<QString, ColumnRef> origin;
    QStringList order;
    auto addColumn = [&](const QString &heading, const ExprPtr &e, std::optional<ColumnRef> ref) {
        const QString n = order.size() < listed.size() ? listed[order.size()] : heading;
        columns.insert(n, e);
        if (ref)
            origin.insert(n, *ref);
        order << n;
    };
    for (const ast::SelectItem &item : query.block->items) {
        if (!item.expr)
            fail(1732, {}, at);
        const Expr &e = *item.expr;
        if (e.kind != ExprKind::Star) {
            addColumn(heading(item), item.expr, view.resolve(e));
            continue;
        }
        // * shows a column joined by USING or NATURAL once, first
        QSet<QString> shown;
        if (e.parts.empty())
            for (const auto &[c, i] : view.merged)
                if (!shown.contains(c)) {
                    shown.insert(c);
                    addColumn(c, columnExpr(QString(), c, e.offset), ColumnRef{i, c});
                }
        for (int i = 0; i < int(view.instances.size()); ++i) {
            const Instance &in = view.instances[size_t(i)];
            if (!e.parts.empty() && e.parts.back().text != in.qualifier)
                continue;
            if (in.columns.isEmpty())
                unsupported(QStringLiteral("DML through a view whose select list has *"), at);
            for (const QString &c : in.columns)
                if (!shown.contains(c))
                    addColumn(c, columnExpr(in.qualifier, c, e.offset), ColumnRef{i, c});
        }
    }
    const ViewColumns replace{columns, viewName, *this};

    // the one table the written columns belong to
    auto writtenTable = [&](const std::vector<ast::Name> &names) {
        int table = -1;
        for (const ast::Name &n : names) {
            if (!columns.contains(n.text))
                fail(904, {quoteIdent(n.text)}, n.offset);
            if (!origin.contains(n.text))
                fail(1733, {}, n.offset);
            const int i = origin.value(n.text).instance;
            if (table >= 0 && table != i)
                fail(1776, {}, n.offset);
            table = i;
        }
        if (table < 0)
            fail(1732, {}, at);
        if (!view.keyPreserved(table))
            fail(1779, {}, names.front().offset);
        return table;
    };
    auto baseName = [&](const ast::Name &n) {
        const ColumnRef ref = origin.value(n.text);
        const Instance &in = view.instances[size_t(ref.instance)];
        return name(in.baseColumns.value(ref.column, ref.column), n.offset);
    };
    // the view's rows under the name the statement gives them
    auto viewRows = [&](int table) {
        std::vector<std::pair<QString, ExprPtr>> shown;
        for (const QString &n : std::as_const(order))
            shown.emplace_back(n, columns.value(n));
        return view.rows(table, shown, viewName.isEmpty() ? QStringLiteral("Q$JoinView") : viewName, at);
    };

    if (st.kind == ast::StatementKind::Delete) {
        int table = -1;
        QSet<qint64> tables;
        for (int i = 0; i < int(view.instances.size()); ++i)
            if (view.keyPreserved(i)) {
                tables.insert(view.instances[size_t(i)].objectId);
                if (table < 0)
                    table = i;
            }
        if (tables.size() != 1 || (checkOption && view.occurrences(*tables.begin()) > 1))
            fail(1752, {}, at);
        auto d = std::make_shared<ast::DeleteStatement>(static_cast<const ast::DeleteStatement &>(st));
        d->table = view.target(table, at);
        d->where = JoinView::pickedRows(viewRows(table), d->where, at);
        remove(*d);
        return;
    }

    if (st.kind == ast::StatementKind::Update) {
        auto u = std::make_shared<ast::UpdateStatement>(static_cast<const ast::UpdateStatement &>(st));
        // SET (a, b) = (SELECT x, y ...) becomes a = (SELECT x ...), b = (SELECT y ...): each
        // value then reads the view's row as a single column's does
        std::vector<ast::SetClause> sets;
        for (const auto &set : u->sets) {
            if (!set.query) {
                if (set.columns.size() != 1)
                    unsupported(QStringLiteral("SET (columns) = (subquery) through a join view"), at);
                sets.push_back(set);
                continue;
            }
            const ast::Query &q = *set.query;
            if (!q.block || !q.with.empty() || q.block->distinct)
                unsupported(QStringLiteral("SET (columns) = (this subquery) through a join view"), q.offset);
            const auto &items = q.block->items;
            for (const ast::SelectItem &item : items)
                if (!item.expr || item.expr->kind == ExprKind::Star)
                    unsupported(QStringLiteral("SET (columns) = (SELECT * ...) through a join view"),
                                q.offset);
            if (items.size() != set.columns.size())
                fail(items.size() > set.columns.size() ? 913 : 947, {}, q.offset);
            for (size_t k = 0; k < items.size(); ++k) {
                auto block = std::make_shared<ast::QueryBlock>(*q.block);
                block->items = {items[k]};
                auto one = std::make_shared<ast::Query>(q);
                one->block = block;
                one->orderBy.clear(); // its positions name the whole select list
                auto value = std::make_shared<Expr>();
                value->kind = ExprKind::SubQuery;
                value->offset = q.offset;
                value->query = one;
                ast::SetClause single;
                single.columns = {set.columns[k]};
                single.value = value;
                sets.push_back(single);
            }
        }
        u->sets = sets;
        std::vector<ast::Name> written;
        for (const auto &set : u->sets)
            written.push_back(set.columns[0]);
        const int table = writtenTable(written);
        const Instance &in = view.instances[size_t(table)];
        QHash<QString, ExprPtr> values; // base column → its new value, over the join
        const ast::TableSourcePtr rows = viewRows(table);
        for (auto &set : u->sets) {
            const ast::Name column = set.columns[0];
            if (checkOption && (view.joinColumn(table, origin.value(column.text).column) ||
                                view.occurrences(in.objectId) > 1))
                fail(1733, {}, column.offset);
            set.columns[0] = baseName(column);
            if (set.value && set.value->kind != ExprKind::Default) {
                const ExprPtr value = replace(set.value);
                values.insert(set.columns[0].text, value);
                set.value = JoinView::rowValue(rows, set.value, at);
            }
        }
        u->table = view.target(table, at);
        u->where = JoinView::pickedRows(rows, u->where, at);
        if (checkOption && query.block->where) {
            // the row the update makes must still be one the view shows
            auto written = [&](const ExprPtr &e, auto &self) -> ExprPtr {
                if (!e)
                    return e;
                if (e->kind == ExprKind::Column) {
                    const auto ref = view.resolve(*e);
                    if (ref && ref->instance == table && values.contains(ref->column))
                        return values.value(ref->column);
                    return e;
                }
                return ast::copyWithChildren(e, [&](const ExprPtr &c) { return self(c, self); });
            };
            auto shown = std::make_shared<ast::QueryBlock>(*query.block);
            shown->where = written(query.block->where, written);
            const JoinView after{*this,       *shown,   owner, view.instances, view.equalities, view.from,
                                 view.merged, view.dml, {}};
            auto one = std::make_shared<Expr>();
            one->kind = ExprKind::Number;
            one->text = QStringLiteral("1");
            one->offset = at;
            const ExprPtr exists = after.joinQuery({one}, view.sameRow(table, at), ExprKind::Exists, at);
            auto check = std::make_shared<Expr>();
            check->kind = ExprKind::Function;
            check->offset = at;
            check->parts.push_back(name(QStringLiteral("\u0001CHECK OPTION"), at));
            check->args = {u->where, exists};
            u->where = makeBinary(QStringLiteral("AND"), u->where, check);
        }
        update(*u);
        return;
    }

    auto ins = std::make_shared<ast::InsertStatement>(static_cast<const ast::InsertStatement &>(st));
    std::vector<ast::Name> names = ins->columns;
    if (names.empty())
        for (const QString &n : std::as_const(order))
            names.push_back(name(n, at));
    const int table = writtenTable(names);
    if (checkOption)
        fail(1733, {}, at);
    for (auto &n : names)
        n = baseName(n);
    ins->columns = names;
    ins->table = view.target(table, at);
    insert(*ins);
}

} // namespace engine::tr
