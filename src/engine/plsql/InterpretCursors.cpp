// Cursors: declared cursors and cursor variables, OPEN, FETCH, the cursor FOR loop, and the
// rows of a FOR UPDATE cursor that WHERE CURRENT OF names.

#include "engine/plsql/InterpreterImpl.h"
#include "engine/sql/Lexer.h"
#include "engine/sql/Parser.h"

namespace engine::plsql::interp {

namespace {

// A FOR UPDATE cursor's rows: its query reads each row's ROWID before the cursor's own
// columns, for WHERE CURRENT OF to find the row by.
class RowIdRows final : public SqlRows
{
public:
    explicit RowIdRows(std::unique_ptr<SqlRows> rows) : m_rows(std::move(rows)) {}
    bool next() override { return m_rows->next(); }
    int columnCount() const override { return m_rows->columnCount() - 1; }
    QString columnName(int i) const override { return m_rows->columnName(i + 1); }
    TypeDesc columnType(int i) const override { return m_rows->columnType(i + 1); }
    Value value(int i) const override { return m_rows->value(i + 1); }
    qint64 rowsAffected() const override { return m_rows->rowsAffected(); }
    QString currentRowId() const override
    {
        const Value v = m_rows->value(0);
        return v.kind == VKind::Text ? v.text : QString();
    }

private:
    std::unique_ptr<SqlRows> m_rows;
};

} // namespace

Flow Interpreter::forCursor(const Stmt &st, Scope &scope)
{
    std::unique_ptr<SqlRows> rows;
    std::shared_ptr<CursorState> named;
    const Decl *cursorDecl = nullptr;
    if (st.value) {
        // a declared cursor, with arguments
        const Expr *c = st.value.get();
        std::vector<ExprPtr> args;
        QStringList argNames;
        if (c->kind == ExprKind::Call) {
            args.assign(c->args.begin() + 1, c->args.end());
            argNames = c->argNames;
            c = c->args[0].get();
        }
        Symbol *s = c->kind == ExprKind::Name ? scope.find(c->text) : nullptr;
        if (!s) {
            if (auto p = namePath(*c))
                s = lookupPath(*p, scope);
        }
        if (!s || s->kind != Symbol::Cursor)
            unsupported(QStringLiteral("cursor FOR loop over this cursor"));
        named = s->value.cursor;
        if (named->open)
            raise(6511);
        rows = openDeclared(*s, args, argNames, scope);
        cursorDecl = s->decl;
    } else {
        const EmbeddedSql *sql = embeddedFor(scope, st.sqlOffset);
        if (!sql)
            unsupported(QStringLiteral("cursor FOR loop"));
        rows = runEmbedded(*sql, scope);
    }
    if (named) {
        named->open = true;
        named->count = 0;
        named->found = -1;
        openedForUpdate(*named, *cursorDecl);
    }
    Scope loop;
    loop.parent = &scope;
    loop.frame = scope.frame;
    loop.loopLabels = &st.labels;
    Symbol &rec = loop.add(st.target->text);
    rec.kind = Symbol::Var;
    // fields of any value, named for their column's type (national text counts its bytes so)
    std::vector<std::pair<QString, TypeDesc>> cols;
    for (int i = 0; i < rows->columnCount(); ++i) {
        TypeDesc any;
        any.name = rows->columnType(i).name;
        cols.emplace_back(rows->columnName(i), std::move(any));
    }
    rec.type = recordOf(cols);
    rec.value = newValue(rec.type);
    struct Closer
    {
        std::shared_ptr<CursorState> c;
        ~Closer()
        {
            if (c) {
                c->open = false;
                c->rows.reset();
            }
        }
    } closer{named};
    for (;;) {
        if (named)
            fetchable(*named);
        const bool has = guarded([&] { return rows->next(); });
        if (named) {
            named->found = has ? 1 : 0;
            if (has)
                ++named->count;
            if (named->forUpdate)
                named->rowId = has ? rows->currentRowId() : QString();
        }
        if (!has)
            break;
        for (int i = 0; i < rows->columnCount(); ++i)
            rec.value.record->fields[size_t(i)] = rows->value(i);
        Flow out = Flow::Normal;
        if (afterBody(execList(st.body, loop), st, out))
            return out;
        interruptCheck();
    }
    return Flow::Normal;
}

CursorState &Interpreter::cursorOf(const Expr &e, Scope &scope)
{
    if (e.kind == ExprKind::Member)
        if (const auto path = namePath(e); path && path->size() >= 2) {
            // a package's cursor: pkg.c, schema.pkg.c
            Symbol *root = scope.find(path->at(0));
            if (!root || root->kind == Symbol::Subprogram)
                if (Symbol *s = lookupPath(*path, scope); s && s->kind == Symbol::Cursor && s->value.cursor)
                    return *s->value.cursor;
        }
    LValue lv = lvalue(e, scope);
    if (!lv.slot)
        raise(1001);
    if (lv.slot->kind != VKind::Cursor || !lv.slot->cursor) {
        lv.slot->kind = VKind::Cursor;
        lv.slot->cursor = std::make_shared<CursorState>();
    }
    return *lv.slot->cursor;
}

std::unique_ptr<SqlRows> Interpreter::openDeclared(Symbol &s, const std::vector<ExprPtr> &args,
                                                   const QStringList &names, Scope &scope)
{
    const Decl &d = *s.decl;
    // its query runs where it is declared: a package's cursor with the package's rights
    Frame standIn;
    Scope params;
    params.parent = s.home;
    params.frame = cursorHome(s, standIn);
    const EmbeddedSql *sql = params.frame ? embeddedFor(params, d.sqlOffset) : nullptr;
    if (!sql)
        unsupported(QStringLiteral("cursor ") + d.name);
    for (size_t i = 0; i < d.params.size(); ++i) {
        const Param &p = d.params[i];
        const Expr *arg = nullptr;
        for (size_t k = 0; k < args.size(); ++k) {
            const QString n = names.value(int(k));
            if ((n.isEmpty() && k == i) || n == p.name)
                arg = args[k].get();
        }
        Symbol &ps = params.add(p.name);
        ps.kind = Symbol::Var;
        ps.type = resolveType(p.type, *s.home);
        ps.value = convert(arg              ? eval(*arg, scope)
                           : p.defaultValue ? eval(*p.defaultValue, params)
                                            : Value(),
                           ps.type);
    }
    if (forUpdate(d)) {
        const QString text = rowIdQuery(d, sql->boundText);
        if (!text.isEmpty()) {
            std::vector<Value> binds = bindsOf(*sql, params);
            return std::make_unique<RowIdRows>(
                guarded([&] { return m_host.runSqlAt(&d, ownerOf(params), text, binds); }));
        }
    }
    return runEmbedded(*sql, params);
}

// The frame a declared cursor's query runs in: its block's, or for a package's cursor
// (whose scopes keep no frame between calls) one standing in for the package's code.
Frame *Interpreter::cursorHome(const Symbol &s, Frame &standIn) const
{
    if (!s.home || s.home->frame)
        return s.home ? s.home->frame : nullptr;
    for (const auto &entry : m_state.packages) {
        const std::shared_ptr<PackageInstance> &p = entry.second;
        const bool inBody = s.home == &p->bodyScope;
        if (!inBody && s.home != &p->specScope)
            continue;
        standIn.unit = inBody ? p->body.get() : p->spec.get();
        if (!standIn.unit)
            return nullptr;
        standIn.package = p.get();
        standIn.owner = standIn.unit->owner;
        standIn.caller = m_top;
        return &standIn;
    }
    return nullptr;
}

const ast::Query *Interpreter::cursorQuery(const Decl &d)
{
    if (!d.query || d.query->kind != ast::StatementKind::Select)
        return nullptr;
    return static_cast<const ast::SelectStatement &>(*d.query).query.get();
}

bool Interpreter::forUpdate(const Decl &d)
{
    const ast::Query *q = cursorQuery(d);
    return q && q->forUpdate;
}

// A FOR UPDATE cursor's query reading the ROWID of its (first) table's row first; empty
// when its text does not show where its select list starts.
QString Interpreter::rowIdQuery(const Decl &d, const QString &text)
{
    const ast::Query *q = cursorQuery(d);
    if (!q || !q->block || q->block->from.empty() || !q->block->from.front())
        return {};
    const ast::TableSource *from = q->block->from.front().get();
    while (from && from->kind == ast::TableSource::Kind::Join)
        from = from->left.get();
    if (!from || from->kind != ast::TableSource::Kind::Table || from->table.parts.empty())
        return {};
    const QString name = from->alias.isEmpty() ? from->table.last().text : from->alias.text;
    const QString table = u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
    std::vector<sql::Token> tokens;
    try {
        tokens = sql::Lexer::tokenize(text);
    } catch (const OraException &) {
        return {};
    }
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const sql::Token &t = tokens[i];
        if (t.op() == sql::TokenOp::LParen)
            ++depth;
        else if (t.op() == sql::TokenOp::RParen)
            --depth;
        if (depth != 0 || t.keyword() != sql::K_SELECT)
            continue;
        size_t k = i + 1;
        if (k < tokens.size() &&
            (tokens[k].keyword() == sql::K_ALL || tokens[k].keyword() == sql::K_DISTINCT ||
             tokens[k].keyword() == sql::K_UNIQUE))
            ++k;
        if (k >= tokens.size())
            return {};
        const sql::Token &first = tokens[k];
        QString list = table + QStringLiteral(".ROWID, ");
        int fromOffset = first.offset;
        if (first.op() == sql::TokenOp::Star) { // * beside another item: the table's columns
            list += table + QStringLiteral(".*");
            fromOffset = first.end();
        }
        return text.left(first.offset) + list + text.mid(fromOffset);
    }
    return {};
}

void Interpreter::openCursor(const Stmt &st, Scope &scope)
{
    const Expr *c = st.target.get();
    std::vector<ExprPtr> args;
    QStringList names;
    if (c->kind == ExprKind::Call) {
        args.assign(c->args.begin() + 1, c->args.end());
        names = c->argNames;
        c = c->args[0].get();
    }
    const auto path = namePath(*c);
    Symbol *s = path ? lookupPath(*path, scope) : nullptr;
    if (!s || s->kind != Symbol::Cursor)
        raise(1001);
    CursorState &cs = *s->value.cursor;
    if (cs.open)
        raise(6511);
    cs.rows = openDeclared(*s, args, names, scope);
    cs.open = true;
    cs.count = 0;
    cs.found = -1;
    openedForUpdate(cs, *s->decl);
}

void Interpreter::openedForUpdate(CursorState &cs, const Decl &d)
{
    cs.forUpdate = forUpdate(d);
    cs.transaction = m_state.transactionsEnded;
    cs.rowId.clear();
}

// A FOR UPDATE cursor's rows are locked by the transaction that opened it: once it ended,
// the cursor fetches no more.
void Interpreter::fetchable(const CursorState &cs) const
{
    if (cs.forUpdate && cs.transaction != m_state.transactionsEnded)
        raise(1002);
}

// UPDATE or DELETE … WHERE CURRENT OF cursor: the statement (its clause left out) on the
// row the cursor fetched last.
std::unique_ptr<SqlRows> Interpreter::currentOf(const Stmt &st, const EmbeddedSql &sql, Scope &scope)
{
    const CursorState &cs = cursorOf(*st.target, scope);
    if (!cs.open)
        raise(1001);
    std::vector<Value> binds = bindsOf(sql, scope);
    binds.push_back(Value::ofText(cs.rowId));
    const QString text = sql.boundText + QStringLiteral(" WHERE ROWID = :QROWID");
    return guarded([&] { return m_host.runSqlAt(&st, ownerOf(scope), text, binds); });
}

void Interpreter::openFor(const Stmt &st, Scope &scope)
{
    CursorState &cs = cursorOf(*st.target, scope);
    if (st.value) {
        size_t placeholders = 0;
        const QString text = positionalPlaceholders(dynamicText(st, scope), &placeholders);
        std::vector<Value> binds;
        for (const ExprPtr &a : st.usingArgs)
            binds.push_back(eval(*a, scope));
        if (const int error = bindCountError(text, placeholders, binds.size())) {
            // the server parses first: a placeholder where a name belongs is the parser's error
            guarded([&] { return engine::parseStatement(text, lang()); });
            raise(error);
        }
        cs.rows = guarded([&] { return m_host.runSql(ownerOf(scope), text, binds); });
    } else {
        const EmbeddedSql *sql = embeddedFor(scope, st.sqlOffset);
        if (!sql)
            unsupported(QStringLiteral("OPEN FOR"));
        cs.rows = runEmbedded(*sql, scope);
    }
    cs.open = true;
    cs.count = 0;
    cs.found = -1;
    cs.forUpdate = false;
}

void Interpreter::fetch(const Stmt &st, Scope &scope)
{
    CursorState &cs = cursorOf(*st.target, scope);
    if (!cs.open || !cs.rows)
        raise(1001);
    fetchable(cs);
    if (st.bulk) {
        qint64 limit = -1;
        if (st.low)
            limit = toNumber(eval(*st.low, scope)).value_or(Number()).toInt64().value_or(0);
        const qint64 n = bulkFetch(*cs.rows, st.intoTargets, limit, scope);
        cs.count += n;
        // a batch short of its LIMIT (or one without LIMIT) has read the last row
        cs.found = limit >= 0 && n == limit && n > 0 ? 1 : 0;
        return;
    }
    if (!guarded([&] { return cs.rows->next(); })) {
        cs.found = 0;
        cs.rowId.clear();
        return;
    }
    cs.found = 1;
    ++cs.count;
    if (cs.forUpdate)
        cs.rowId = cs.rows->currentRowId();
    std::vector<Value> values;
    for (int i = 0; i < cs.rows->columnCount(); ++i)
        values.push_back(cs.rows->value(i));
    assignRow(st.intoTargets, values, scope);
}

} // namespace engine::plsql::interp
