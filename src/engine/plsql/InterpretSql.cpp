// Embedded and dynamic SQL: binds, the SQL% attributes, RETURNING INTO, BULK COLLECT, EXECUTE
// IMMEDIATE, dynamic blocks and FORALL.

#include "engine/plsql/InterpreterImpl.h"
#include "engine/plsql/PlsqlParser.h"
#include "engine/sql/Lexer.h"
#include "engine/sql/Parser.h"

#include <QRegularExpression>

namespace engine::plsql::interp {

namespace {

// Rows already read, as a row source: what DML … RETURNING collected.
class ValueRows : public SqlRows
{
public:
    std::vector<std::vector<Value>> rows;
    int columns = 0;
    qint64 affected = 0;
    size_t current = 0;
    bool started = false;
    bool next() override
    {
        if (started)
            ++current;
        started = true;
        return current < rows.size();
    }
    int columnCount() const override { return columns; }
    QString columnName(int i) const override { return QStringLiteral("C%1").arg(i + 1); }
    TypeDesc columnType(int) const override { return {}; }
    Value value(int i) const override { return rows.at(current).at(size_t(i)); }
    qint64 rowsAffected() const override { return affected; }
    void add(SqlRows &from)
    {
        columns = from.columnCount();
        while (from.next()) {
            std::vector<Value> row;
            for (int i = 0; i < columns; ++i)
                row.push_back(from.value(i));
            rows.push_back(std::move(row));
        }
    }
};

} // namespace

Value Interpreter::bindValue(const SqlBind &b, Scope &scope)
{
    const StoredUnit *u = unitOf(scope);
    ExprPtr e;
    if (u) {
        auto it = u->bindExpressions.find(&b);
        if (it != u->bindExpressions.end())
            e = it->second;
    }
    if (!e) {
        const ParseResult r =
            parseUnit(QStringLiteral("BEGIN q$x := ") + b.expression + QStringLiteral("; END;"),
                      QStringLiteral("BLOCK"));
        if (!r.unit || !r.unit->init || r.unit->init->body.empty() || !r.unit->init->body[0]->value)
            unsupported(QStringLiteral("PL/SQL name in SQL: ") + b.expression);
        e = r.unit->init->body[0]->value;
        if (u)
            u->bindExpressions[&b] = e;
    }
    return eval(*e, scope);
}

// One value per distinct bind name, in order of first appearance, as the statement's
// parameters stand (a name used twice is one bind).
std::vector<Value> Interpreter::bindsOf(const EmbeddedSql &sql, Scope &scope)
{
    std::vector<Value> values;
    values.reserve(sql.binds.size());
    for (size_t i = 0; i < sql.binds.size(); ++i) {
        const SqlBind &b = sql.binds[i];
        bool seen = false;
        for (size_t k = 0; k < i && !seen; ++k)
            seen = sql.binds[k].bindName == b.bindName;
        if (seen)
            continue;
        Value v = bindValue(b, scope);
        if (v.kind == VKind::Boolean || v.kind == VKind::Record || v.kind == VKind::Collection)
            unsupported(QStringLiteral("record, collection or BOOLEAN bound into SQL"));
        values.push_back(std::move(v));
    }
    return values;
}

std::unique_ptr<SqlRows> Interpreter::runEmbedded(const EmbeddedSql &sql, Scope &scope)
{
    std::vector<Value> binds = bindsOf(sql, scope);
    return guarded([&] { return m_host.runSqlAt(&sql, ownerOf(scope), sql.boundText, binds); });
}

// The DML whose RETURNING a query of PL/SQL's reads (see PlParser::returningQueries).
static ast::StatementKind returningKind(const QString &verb)
{
    return verb == QLatin1String("INSERT")   ? ast::StatementKind::Insert
           : verb == QLatin1String("UPDATE") ? ast::StatementKind::Update
           : verb == QLatin1String("DELETE") ? ast::StatementKind::Delete
                                             : ast::StatementKind::Select;
}

void Interpreter::setSqlCursor(qint64 rows, bool found)
{
    m_sqlRowcount = rows;
    m_sqlFound = found ? 1 : 0;
}

void Interpreter::sqlStatement(const Stmt &st, Scope &scope)
{
    const bool append = std::exchange(m_forallReturning, false);
    const QString &verb = st.sqlVerb;
    if (verb == QLatin1String("COMMIT") || verb == QLatin1String("ROLLBACK") ||
        verb == QLatin1String("SAVEPOINT") || verb == QLatin1String("SET")) {
        guarded([&] { m_host.transaction(st.sqlText); });
        return;
    }
    const EmbeddedSql *sql = embeddedFor(scope, st.sqlOffset);
    if (!sql)
        unsupported(QStringLiteral("PL/SQL ") + verb + QStringLiteral(" statement of this form"));
    if (st.recordValue && !st.rowTable.isEmpty()) {
        // the rows are updated one by one by ROWID, and nothing reads back what RETURNING names
        if (!st.intoTargets.empty())
            unsupported(QStringLiteral("RETURNING INTO of UPDATE ... SET ROW"));
        updateRow(st, *sql, scope);
        return;
    }
    // the record's fields are bound in place of the row, so the statement as written has no
    // VALUES list for the RETURNING path to run
    if (st.recordValue && !st.intoTargets.empty())
        unsupported(QStringLiteral("RETURNING INTO of INSERT ... VALUES record"));
    if (st.recordValue) {
        // INSERT … VALUES record: the record's fields are the row, in the table's column order
        const Value r = eval(*st.recordValue, scope);
        if (r.kind != VKind::Record || !r.record)
            raise(6530);
        QString text = st.sqlCheckText;
        text.chop(qsizetype(qstrlen("SELECT * FROM dual")));
        text += QStringLiteral("VALUES (");
        for (size_t i = 0; i < r.record->fields.size(); ++i) {
            const Value &f = r.record->fields[i];
            if (f.kind == VKind::Boolean || f.kind == VKind::Record || f.kind == VKind::Collection)
                unsupported(QStringLiteral("record, collection or BOOLEAN bound into SQL"));
            text += (i ? QStringLiteral(", :") : QStringLiteral(":")) + QString::number(i + 1);
        }
        text += u')';
        auto rows = guarded([&] { return m_host.runSql(ownerOf(scope), text, r.record->fields); });
        const qint64 n = rows->rowsAffected();
        setSqlCursor(n, n > 0);
        return;
    }
    if (!st.intoTargets.empty() && verb != QLatin1String("SELECT")) {
        // the RETURNING path runs the statement as written: without its CURRENT OF row it would
        // reach every row of the table
        if (st.target)
            unsupported(QStringLiteral("RETURNING INTO of UPDATE or DELETE ... WHERE CURRENT OF"));
        const EmbeddedSql *values = embeddedFor(scope, st.returningValuesKey);
        const EmbeddedSql *rowids = embeddedFor(scope, st.returningRowsKey);
        if (!values || st.returningValuesKey == -1 || (verb == QLatin1String("UPDATE") && !rowids))
            unsupported(QStringLiteral("RETURNING INTO of this form"));
        const QString owner = ownerOf(scope);
        const ast::StatementKind dml = returningKind(verb);
        returning(
            st, [&] { return runEmbedded(*sql, scope); },
            [&] {
                std::vector<Value> binds = bindsOf(*rowids, scope);
                return guarded(
                    [&] { return m_host.runReturning(rowids, owner, rowids->boundText, binds, dml); });
            },
            [&](const QString &rowid) {
                std::vector<Value> binds = bindsOf(*values, scope);
                if (!rowid.isNull())
                    binds.push_back(Value::ofText(rowid));
                return guarded(
                    [&] { return m_host.runReturning(nullptr, owner, values->boundText, binds, dml); });
            },
            scope, append);
        return;
    }
    std::unique_ptr<SqlRows> rows =
        st.target && (verb == QLatin1String("UPDATE") || verb == QLatin1String("DELETE"))
            ? currentOf(st, *sql, scope)
            : runEmbedded(*sql, scope);
    if (verb == QLatin1String("SELECT")) {
        selectInto(st, *rows, scope);
        return;
    }
    const qint64 n = rows->rowsAffected();
    setSqlCursor(n, n > 0);
}

// A SELECT ... INTO, static or dynamic: BULK COLLECT takes every row, otherwise exactly one.
void Interpreter::selectInto(const Stmt &st, SqlRows &rows, Scope &scope)
{
    if (st.bulk) {
        const qint64 n = bulkFetch(rows, st.intoTargets, -1, scope);
        setSqlCursor(n, n > 0);
        return;
    }
    if (!guarded([&] { return rows.next(); }))
        raise(1403);
    std::vector<Value> values;
    for (int i = 0; i < rows.columnCount(); ++i)
        values.push_back(rows.value(i));
    if (guarded([&] { return rows.next(); }))
        raise(1422);
    assignRow(st.intoTargets, values, scope);
    setSqlCursor(1, true);
}

// UPDATE … SET ROW = record: each row its query finds takes the record's fields, in the
// table's column order. The query and the table's columns are read as the UPDATE would read
// them, with its privilege (Host::runReturning).
void Interpreter::updateRow(const Stmt &st, const EmbeddedSql &rowids, Scope &scope)
{
    const Value r = eval(*st.recordValue, scope);
    if (r.kind != VKind::Record || !r.record)
        raise(6530);
    const QString owner = ownerOf(scope);
    const auto columns = guarded([&] {
        return m_host.describeReturning(owner, QStringLiteral("SELECT * FROM ") + st.rowTable,
                                        ast::StatementKind::Update);
    });
    if (columns.size() < r.record->fields.size())
        raise(913);
    if (columns.size() > r.record->fields.size())
        raise(947);
    QString text = QStringLiteral("UPDATE ") + st.rowTable + QStringLiteral(" SET ");
    std::vector<Value> binds;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Value &f = r.record->fields[i];
        if (f.kind == VKind::Boolean || f.kind == VKind::Record || f.kind == VKind::Collection)
            unsupported(QStringLiteral("record, collection or BOOLEAN bound into SQL"));
        text += (i ? QStringLiteral(", \"") : QStringLiteral("\"")) +
                QString(columns[i].first).replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\" = :") +
                QString::number(i + 1);
        binds.push_back(f);
    }
    text += QStringLiteral(" WHERE ROWID = :QROWID");
    QStringList ids;
    if (st.target) {
        // WHERE CURRENT OF: the cursor's row alone
        const CursorState &cs = cursorOf(*st.target, scope);
        if (!cs.open)
            raise(1001);
        ids.append(cs.rowId);
    } else {
        guarded([&] {
            std::vector<Value> found = bindsOf(rowids, scope);
            auto rows =
                m_host.runReturning(&rowids, owner, rowids.boundText, found, ast::StatementKind::Update);
            while (rows->next())
                ids.append(toText(rows->value(0)));
        });
    }
    qint64 n = 0;
    binds.emplace_back();
    // one statement of the rows' updates: a row that fails undoes those before it
    m_host.asOneStatement([&] {
        for (const QString &id : ids) {
            binds.back() = Value::ofText(id);
            n += guarded([&] { return m_host.runSql(owner, text, binds)->rowsAffected(); });
        }
    });
    setSqlCursor(n, n > 0);
}

// DML … RETURNING … INTO: the DML runs, and what it changed is read with the queries the
// parser made of it (the removed rows before a DELETE; the ROWIDs an UPDATE changes before
// it and their values after; an INSERT's row by its ROWID). A single-row INTO takes NULLs
// when no row changed and ORA-01422 for more than one.
void Interpreter::returning(const Stmt &st, const std::function<std::unique_ptr<SqlRows>()> &dml,
                            const std::function<std::unique_ptr<SqlRows>()> &rowids,
                            const std::function<std::unique_ptr<SqlRows>(const QString &)> &values,
                            Scope &scope, bool append)
{
    // The DML and the INTO are one statement: ORA-01422, or a value its targets refuse, undoes
    // the change even where a handler takes the error.
    m_host.asOneStatement([&] { returningInto(st, dml, rowids, values, scope, append); });
}

void Interpreter::returningInto(const Stmt &st, const std::function<std::unique_ptr<SqlRows>()> &dml,
                                const std::function<std::unique_ptr<SqlRows>()> &rowids,
                                const std::function<std::unique_ptr<SqlRows>(const QString &)> &values,
                                Scope &scope, bool append)
{
    ValueRows got;
    const QString &verb = st.sqlVerb;
    if (verb == QLatin1String("DELETE")) {
        guarded([&] { got.add(*values(QString())); });
        got.affected = dml()->rowsAffected();
    } else if (verb == QLatin1String("UPDATE")) {
        QStringList ids;
        guarded([&] {
            auto r = rowids();
            while (r->next())
                ids.append(toText(r->value(0)));
        });
        got.affected = dml()->rowsAffected();
        for (const QString &id : ids)
            guarded([&] { got.add(*values(id)); });
    } else {
        auto r = dml();
        got.affected = r->rowsAffected();
        const QString id = r->lastRowId();
        if (!id.isEmpty())
            guarded([&] { got.add(*values(id)); });
    }
    setSqlCursor(got.affected, got.affected > 0);
    if (st.bulk) {
        bulkFetch(got, st.intoTargets, -1, scope, append);
        return;
    }
    if (got.rows.size() > 1)
        raise(1422);
    if (got.rows.empty()) {
        for (const ExprPtr &t : st.intoTargets)
            assignTo(*t, Value(), scope);
        return;
    }
    assignRow(st.intoTargets, got.rows.front(), scope);
}

void Interpreter::assignRow(const std::vector<ExprPtr> &targets, const std::vector<Value> &values,
                            Scope &scope)
{
    if (targets.size() == 1 && values.size() >= 1) {
        LValue lv = lvalue(*targets[0], scope);
        if (lv.type && lv.type->kind == VKind::Record) {
            Value r = newValue(*lv.type);
            if (r.record->fields.size() != values.size())
                raise(6504);
            for (size_t i = 0; i < values.size(); ++i)
                r.record->fields[i] = convert(values[i], lv.type->record->types[i]);
            store(lv, r);
            return;
        }
        if (values.size() != 1)
            raise(6504);
        store(lv, values[0]);
        return;
    }
    if (targets.size() != values.size())
        raise(6504);
    for (size_t i = 0; i < targets.size(); ++i)
        assignTo(*targets[i], values[i], scope);
}

// The rows go into the collections from index 1, or after their last element when they add
// to what a FORALL's earlier rounds took.
qint64 Interpreter::bulkFetch(SqlRows &rows, const std::vector<ExprPtr> &targets, qint64 limit, Scope &scope,
                              bool append)
{
    std::vector<LValue> lvs;
    for (const ExprPtr &t : targets) {
        LValue lv = lvalue(*t, scope);
        if (!lv.slot || lv.slot->kind != VKind::Collection)
            raise(6502);
        lv.slot->collection->atomicNull = false;
        if (!append) {
            lv.slot->collection->items.clear();
            lv.slot->collection->named.clear();
            lv.slot->collection->deletedUpTo = 0;
        }
        lvs.push_back(lv);
    }
    qint64 n = 0;
    while ((limit < 0 || n < limit) && guarded([&] { return rows.next(); })) {
        ++n;
        // A collection of records takes whole rows, a one-column row too (TABLE OF
        // cursor%ROWTYPE over a query of one column).
        const auto recordElements = [&] {
            const Collection &c = *lvs[0].slot->collection;
            return c.desc && c.desc->element.kind == VKind::Record;
        };
        if (lvs.size() == 1 && (rows.columnCount() > 1 || recordElements())) {
            Collection &c = *lvs[0].slot->collection;
            const TypeDesc &et = c.desc ? c.desc->element : TypeDesc{};
            Value r = newValue(et);
            if (r.kind != VKind::Record)
                raise(6504);
            for (int i = 0; i < rows.columnCount() && size_t(i) < r.record->fields.size(); ++i)
                r.record->fields[size_t(i)] = convert(rows.value(i), et.record->types[size_t(i)]);
            c.items.set(c.items.last().value_or(0) + 1, std::move(r));
            continue;
        }
        for (size_t k = 0; k < lvs.size() && int(k) < rows.columnCount(); ++k) {
            Collection &c = *lvs[k].slot->collection;
            const TypeDesc et = c.desc ? c.desc->element : TypeDesc{};
            c.items.set(c.items.last().value_or(0) + 1, convert(rows.value(int(k)), et));
        }
    }
    return n;
}

// A dynamic statement's text. A ';' ends PL/SQL (a block, the source of CREATE PROCEDURE
// and its kin) and nothing else: SQL ending in one is refused, as the server refuses it.
QString Interpreter::dynamicText(const Stmt &st, Scope &scope)
{
    QString text = toText(eval(*st.value, scope)).trimmed();
    if (text.endsWith(u';') && !isPlsqlText(text))
        raise(911);
    return text;
}

bool Interpreter::isPlsqlText(const QString &text)
{
    static const QRegularExpression plsql(
        QStringLiteral("^(<<|(BEGIN|DECLARE)\\b|CREATE\\s+(OR\\s+REPLACE\\s+)?((NON)?EDITIONABLE\\s+)?"
                       "(PROCEDURE|FUNCTION|PACKAGE|TRIGGER|TYPE|LIBRARY)\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return plsql.match(text.mid(afterComments(text))).hasMatch();
}

// Where a text's first word is, past the comments before it.
qsizetype Interpreter::afterComments(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i).isSpace()) {
            ++i;
        } else if (text.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = text.indexOf(u'\n', i);
            i = end < 0 ? text.size() : end + 1;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? text.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

// Dynamic SQL (not a block) takes one value for each placeholder, by position: missing ones
// are ORA-01008 and extra ones ORA-01006 before the statement runs (DDL has no placeholders of
// its own). Answers that error's number, or 0.
int Interpreter::bindCountError(const QString &text, size_t placeholders, size_t given)
{
    static const QRegularExpression dml(QStringLiteral("^(\\(|(SELECT|WITH|INSERT|UPDATE|DELETE|MERGE)\\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (given == placeholders || !dml.match(text.mid(afterComments(text))).hasMatch())
        return 0;
    return given < placeholders ? 1008 : 1006;
}

// Dynamic SQL (not a block) binds its placeholders by position, one USING argument to each
// occurrence: a name written twice gets a name of its own at each place.
QString Interpreter::positionalPlaceholders(const QString &text, size_t *placeholders)
{
    std::vector<sql::Token> tokens;
    try {
        tokens = sql::Lexer::tokenize(text);
    } catch (const OraException &) {
        return text; // the statement's own error is told when it runs
    }
    QStringList names;
    bool repeated = false;
    for (const sql::Token &t : tokens)
        if (t.type == sql::TokenType::Bind) {
            const QString name = text.mid(t.offset + 1, t.length - 1).toUpper();
            repeated = repeated || names.contains(name);
            names.append(name);
        }
    if (placeholders)
        *placeholders = size_t(names.size());
    if (!repeated)
        return text;
    QString out;
    int from = 0, n = 0;
    for (const sql::Token &t : tokens)
        if (t.type == sql::TokenType::Bind) {
            out += QStringView(text).mid(from, t.offset - from);
            out += u':' + QString::number(++n);
            from = t.end();
        }
    return out + QStringView(text).mid(from);
}

void Interpreter::executeImmediate(const Stmt &st, Scope &scope)
{
    const bool append = std::exchange(m_forallReturning, false);
    QString text = dynamicText(st, scope);
    std::vector<Value> binds;
    for (const ExprPtr &a : st.usingArgs)
        binds.push_back(eval(*a, scope));
    const QString head = text.section(QRegularExpression(QStringLiteral("[\\s(]+")), 0, 0).toUpper();
    if (head == QLatin1String("BEGIN") || head == QLatin1String("DECLARE") || text.startsWith(u'<')) {
        dynamicBlock(st, text, scope);
        return;
    }
    size_t placeholders = 0;
    text = positionalPlaceholders(text, &placeholders);
    if (!st.intoTargets.empty() && (head == QLatin1String("INSERT") || head == QLatin1String("UPDATE") ||
                                    head == QLatin1String("DELETE"))) {
        dynamicReturning(st, text, binds, scope, append);
        return;
    }
    if (const int error = bindCountError(text, placeholders, binds.size())) {
        // the server parses first: a placeholder where a name belongs is the parser's error
        guarded([&] { return engine::parseStatement(text, lang()); });
        raise(error);
    }
    std::unique_ptr<SqlRows> rows = guarded([&] { return m_host.runSql(ownerOf(scope), text, binds); });
    if (!st.intoTargets.empty()) {
        selectInto(st, *rows, scope);
        return;
    }
    const qint64 n = rows ? rows->rowsAffected() : 0;
    setSqlCursor(n, n > 0);
}

// EXECUTE IMMEDIATE of a block: its placeholders are bound by name (a name used twice is
// one bind), each to the USING argument of its position; OUT and IN OUT ones are written
// back when the block ends.
void Interpreter::dynamicBlock(const Stmt &st, const QString &text, Scope &scope)
{
    std::shared_ptr<const StoredUnit> unit =
        guarded([&] { return m_host.compileBlock(ownerOf(scope), text); });
    if (!unit->out.unit || !unit->out.unit->init)
        unsupported(QStringLiteral("PL/SQL"));
    const QStringList names = guarded([&] {
        const ast::StatementPtr parsed = engine::parseStatement(text, lang());
        return parsed ? parsed->binds : QStringList();
    });
    if (qsizetype(st.usingArgs.size()) < names.size())
        raise(1008);
    if (qsizetype(st.usingArgs.size()) > names.size())
        raise(1006);
    std::vector<ClientBind> binds;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString mode = st.usingModes.value(i, QStringLiteral("IN"));
        Value v = mode == QLatin1String("OUT") ? Value() : eval(*st.usingArgs[size_t(i)], scope);
        binds.push_back(ClientBind{names[i], v, false});
    }
    // a block run this way is a statement run from PL/SQL, as embedded SQL is
    if (m_state.sqlLevel >= kMaxSqlLevels)
        raise(36, {QString::number(kMaxSqlLevels)});
    const SqlLevel level(m_state);
    std::vector<ClientBind> *savedBinds = std::exchange(m_binds, &binds);
    Frame frame;
    frame.unit = unit.get();
    frame.caller = scope.frame;
    frame.owner = ownerOf(scope); // a definer's dynamic block runs with the definer's rights
    frame.line = unit->out.unit->init->pos.line;
    Scope root;
    root.frame = &frame;
    Frame *saved = m_top;
    m_top = &frame;
    ++m_state.depth;
    try {
        runBlock(*unit->out.unit->init, root);
    } catch (PlsqlError &e) {
        --m_state.depth;
        m_top = saved;
        m_binds = savedBinds;
        e.stack.append(stackLine(frame));
        throw;
    }
    --m_state.depth;
    m_top = saved;
    m_binds = savedBinds;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (st.usingModes.value(i) != QLatin1String("IN") && !st.usingModes.value(i).isEmpty())
            assignTo(*st.usingArgs[size_t(i)], binds[size_t(i)].value, scope);
}

// EXECUTE IMMEDIATE 'DML … RETURNING … INTO :x' … RETURNING INTO targets: the statement's
// placeholders take the USING arguments by position, its RETURNING placeholders none.
void Interpreter::dynamicReturning(const Stmt &st, const QString &text, const std::vector<Value> &using_,
                                   Scope &scope, bool append)
{
    const ParseResult parsed =
        parseUnit(QStringLiteral("BEGIN ") + text + QStringLiteral("; END;"), QStringLiteral("BLOCK"));
    const Stmt *dml = parsed.unit && parsed.unit->init && parsed.unit->init->body.size() == 1
                          ? parsed.unit->init->body[0].get()
                          : nullptr;
    if (!dml || dml->kind != StmtKind::Sql || dml->returningValuesText.isEmpty())
        unsupported(QStringLiteral("RETURNING INTO of this form"));
    // each placeholder's value by its name, as the statement text orders them
    QHash<QString, Value> byName;
    {
        const QStringList names = guarded([&] { return engine::parseStatement(text, lang())->binds; });
        for (qsizetype i = 0; i < names.size() && size_t(i) < using_.size(); ++i)
            byName.insert(names[i].toUpper(), using_[size_t(i)]);
    }
    const QString owner = ownerOf(scope);
    auto run = [&](const QString &sql, const QString &rowid, std::optional<ast::StatementKind> returned) {
        return guarded([&] {
            const QStringList names = engine::parseStatement(sql, lang())->binds;
            std::vector<Value> values;
            for (const QString &n : names)
                values.push_back(n == QLatin1String("QROWID") ? Value::ofText(rowid)
                                                              : byName.value(n.toUpper()));
            return returned ? m_host.runReturning(nullptr, owner, sql, values, *returned)
                            : m_host.runSql(owner, sql, values);
        });
    };
    Stmt shape = *dml;
    shape.intoTargets = st.intoTargets;
    shape.bulk = st.bulk;
    const ast::StatementKind kind = returningKind(dml->sqlVerb);
    returning(
        shape, [&] { return run(dml->sqlText, QString(), std::nullopt); },
        [&] { return run(dml->returningRowsText, QString(), kind); },
        [&](const QString &rowid) { return run(dml->returningValuesText, rowid, kind); }, scope, append);
}

// FORALL: the DML once per index (a range; the indices of a collection, within BETWEEN;
// the values of an index collection), SQL%BULK_ROWCOUNT per index. With SAVE EXCEPTIONS a
// failing iteration is recorded in SQL%BULK_EXCEPTIONS (its iteration number and error
// code) and the others go on; ORA-24381 follows at the end.
void Interpreter::forall(const Stmt &st, Scope &scope)
{
    if (!st.forallBody ||
        (st.forallBody->kind != StmtKind::Sql && st.forallBody->kind != StmtKind::ExecuteImmediate))
        unsupported(QStringLiteral("FORALL of this form"));
    std::vector<qint64> indices;
    if (st.forallForm.isEmpty()) {
        const auto lo = toNumber(eval(*st.low, scope));
        const auto hi = toNumber(eval(*st.high, scope));
        if (!lo || !hi)
            raise(6502);
        for (qint64 i = lo->rounded(0).toInt64().value_or(0), h = hi->rounded(0).toInt64().value_or(0);
             i <= h; ++i)
            indices.push_back(i);
    } else {
        const Value c = eval(*st.value, scope);
        if (c.kind != VKind::Collection || !c.collection)
            raise(6502);
        if (c.collection->atomicNull)
            raise(6531);
        std::optional<qint64> lo, hi;
        if (st.low)
            if (const auto n = toNumber(eval(*st.low, scope)))
                lo = n->rounded(0).toInt64();
        if (st.high)
            if (const auto n = toNumber(eval(*st.high, scope)))
                hi = n->rounded(0).toInt64();
        c.collection->items.forEach([&](qint64 k, const Value &v) {
            if ((lo && k < *lo) || (hi && k > *hi))
                return;
            if (st.forallForm == QLatin1String("INDICES OF")) {
                indices.push_back(k);
            } else {
                const auto n = toNumber(v);
                if (!n)
                    raise(22160, {QString::number(k)});
                indices.push_back(n->rounded(0).toInt64().value_or(0));
            }
        });
    }
    Scope loop;
    loop.parent = &scope;
    loop.frame = scope.frame;
    loop.loopLabels = &st.labels;
    Symbol &index = loop.add(st.target->text);
    index.kind = Symbol::Var;
    index.readOnly = true;
    index.type.kind = VKind::Number;
    index.type.integer = true;
    qint64 total = 0;
    m_bulkRowcount.clear();
    m_bulkExceptions.clear();
    // RETURNING BULK COLLECT INTO gathers the rows of every round, in order: the collections
    // are emptied once here and each round adds to them.
    const bool gathers = st.forallBody->bulk && !st.forallBody->intoTargets.empty() && !indices.empty();
    if (gathers)
        for (const ExprPtr &t : st.forallBody->intoTargets) {
            LValue lv = lvalue(*t, loop);
            if (lv.slot && lv.slot->kind == VKind::Collection && lv.slot->collection) {
                lv.slot->collection->items.clear();
                lv.slot->collection->named.clear();
                lv.slot->collection->deletedUpTo = 0;
            }
        }
    qint64 iteration = 0;
    for (const qint64 i : indices) {
        ++iteration;
        index.value = Value::ofInt(i);
        m_forallReturning = gathers;
        try {
            if (st.forallBody->kind == StmtKind::Sql)
                sqlStatement(*st.forallBody, loop);
            else
                executeImmediate(*st.forallBody, loop);
        } catch (PlsqlError &e) {
            if (!st.saveExceptions || uncatchable(e)) {
                // The iterations done before the failing one keep their rows, and the
                // implicit cursor counts them for the handler that catches the error.
                setSqlCursor(total, total > 0);
                throw;
            }
            m_bulkExceptions.emplace_back(iteration, e.code);
            m_bulkRowcount[i] = 0;
            continue;
        }
        m_bulkRowcount[i] = m_sqlRowcount;
        total += m_sqlRowcount;
        interruptCheck();
    }
    setSqlCursor(total, total > 0);
    if (!m_bulkExceptions.empty())
        raise(24381);
}

// SQL%BULK_ROWCOUNT and SQL%BULK_EXCEPTIONS as the collections PL/SQL reads them.
Value Interpreter::bulkAttribute(bool exceptions) const
{
    Value c;
    c.kind = VKind::Collection;
    c.collection = std::make_shared<Collection>();
    auto desc = std::make_shared<CollectionDesc>();
    desc->associative = true;
    if (!exceptions) {
        desc->element.kind = VKind::Number;
        c.collection->desc = desc;
        for (const auto &[i, n] : m_bulkRowcount)
            c.collection->items.set(i, Value::ofInt(n));
        return c;
    }
    desc->element.kind = VKind::Record;
    desc->element.record = std::make_shared<RecordDesc>();
    desc->element.record->names = {QStringLiteral("ERROR_INDEX"), QStringLiteral("ERROR_CODE")};
    desc->element.record->types.resize(2);
    desc->element.record->types[0].kind = VKind::Number;
    desc->element.record->types[1].kind = VKind::Number;
    desc->element.record->defaults.resize(2);
    c.collection->desc = desc;
    qint64 k = 0;
    for (const auto &[iteration, code] : m_bulkExceptions) {
        Value r = newValue(desc->element);
        r.record->fields[0] = Value::ofInt(iteration);
        r.record->fields[1] = Value::ofInt(code);
        c.collection->items.set(++k, std::move(r));
    }
    return c;
}

} // namespace engine::plsql::interp
