// Stored code kept as stored objects: procedures, functions, packages, package and type
// bodies and triggers. Their source is recorded line by line, given a light syntax check
// (no compilation: nothing here runs PL/SQL, and a trigger does not fire), and scanned for
// what the dictionary lists about them: subprograms, arguments, trigger headers, trigger
// columns and the objects the source names.

#include "engine/exec/ExecStoredCode.h"
#include "engine/catalog/AnyPrivileges.h"
#include "engine/exec/ExecSession.h"
#include "engine/exec/ExecTables.h"
#include "engine/plsql/CodeArguments.h"
#include "engine/plsql/PlsqlBuiltinPackages.h"
#include "engine/plsql/PlsqlCompiler.h"
#include "engine/plsql/PlsqlErrors.h"
#include "engine/sql/Lexer.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace engine {

namespace {

// ---- PL/SQL text as tokens ----

// A token as the checks below read it: the engine's lexer (lenient, as for any PL/SQL text)
// gives the kinds and offsets, and a bind-like :NEW becomes ':' and NEW, as the trigger
// scan reads it.
struct Tok
{
    enum Type
    {
        Word,
        Quoted, // "identifier"
        String,
        Number,
        Op
    };
    Type type = Op;
    QString text;  // as written (quotes removed for Quoted, the value for String)
    QString upper; // Word: upper case; others: text
    int offset = 0;
    int end = 0;

    bool is(const char *word) const { return type == Word && upper == QLatin1String(word); }
    bool isOp(const char *op) const { return type == Op && text == QLatin1String(op); }
    bool isName() const { return type == Word || type == Quoted; }
    QString name() const { return type == Quoted ? text : upper; }
};

// Conditional compilation's $IF, $END and $$NAME are words of their own here (an $END is
// not an END): the lexer reads a leading '$', '#' or '_' as a character apart.
QList<Tok> joinDollarWords(const QString &s, const QList<Tok> &toks)
{
    auto leading = [](const Tok &t) {
        return t.type == Tok::Op && (t.text == u'$' || t.text == u'#' || t.text == u'_');
    };
    QList<Tok> out;
    for (qsizetype i = 0; i < toks.size(); ++i) {
        if (!leading(toks[i])) {
            out.append(toks[i]);
            continue;
        }
        Tok w = toks[i];
        while (i + 1 < toks.size() && toks[i + 1].offset == w.end &&
               (leading(toks[i + 1]) || toks[i + 1].type == Tok::Word || toks[i + 1].type == Tok::Number))
            w.end = toks[++i].end;
        w.type = Tok::Word;
        w.text = s.mid(w.offset, w.end - w.offset);
        w.upper = w.text.toUpper();
        out.append(w);
    }
    return out;
}

QList<Tok> scan(const QString &s)
{
    QList<Tok> out;
    auto add = [&](Tok::Type type, int offset, int end, const QString &text) {
        Tok t;
        t.type = type;
        t.text = text;
        t.upper = type == Tok::Word ? text.toUpper() : text;
        t.offset = offset;
        t.end = end;
        out.append(t);
    };
    auto op = [&](int offset, int length) { add(Tok::Op, offset, offset + length, s.mid(offset, length)); };
    sql::Lexer lexer(s);
    lexer.setLenient(true);
    lexer.setCollectBinds(false);
    for (;;) {
        const sql::Token t = lexer.next();
        const int offset = t.offset;
        switch (t.type) {
        case sql::TokenType::End:
            // The lexer ends a statement at a final ';'; in PL/SQL source it is a token.
            if (offset < s.size() && s.at(offset) == u';')
                op(offset, 1);
            return joinDollarWords(s, out);
        case sql::TokenType::Identifier:
            add(Tok::Word, offset, t.end(), lexer.view(t).toString());
            break;
        case sql::TokenType::QuotedIdentifier:
            add(Tok::Quoted, offset, t.end(), lexer.identifier(t));
            break;
        case sql::TokenType::String:
            add(Tok::String, offset, t.end(), lexer.stringValue(t));
            break;
        case sql::TokenType::Number:
            add(Tok::Number, offset, t.end(), lexer.view(t).toString());
            break;
        case sql::TokenType::Bind: {
            op(offset, 1);
            const int from = offset + 1;
            const QString name = s.mid(from, t.end() - from);
            if (name.startsWith(u'"'))
                add(Tok::Quoted, from, t.end(), name.mid(1, name.size() - 2));
            else
                add(name.at(0).isDigit() ? Tok::Number : Tok::Word, from, t.end(), name);
            break;
        }
        case sql::TokenType::Operator:
            if (t.op() == sql::TokenOp::OuterJoin) { // (+) reads as its three characters
                op(offset, 1);
                op(offset + 1, 1);
                op(offset + 2, 1);
            } else {
                op(offset, t.length);
            }
            break;
        case sql::TokenType::Comment:
            break;
        }
    }
}

// ---- trigger headers ----

struct TriggerHeader
{
    QString timing;            // BEFORE, AFTER, INSTEAD OF
    QStringList dmlEvents;     // INSERT, UPDATE, DELETE
    QStringList otherEvents;   // schema and database events as written
    QStringList updateColumns; // UPDATE OF ...
    QString target;            // TABLE, VIEW, SCHEMA, DATABASE
    QString targetOwner, targetName;
    QString nestedColumn; // INSTEAD OF ... ON NESTED TABLE column OF view
    int targetOffset = 0; // in the source
    QString oldName = QStringLiteral("OLD"), newName = QStringLiteral("NEW"), parentName;
    bool forEachRow = false;
    bool compound = false;      // FOR ... COMPOUND TRIGGER
    QList<QStringList> follows; // FOLLOWS [schema.]trigger, ...: owner and name
    QList<int> followsOffsets;  // where each is named (source offset)
    QStringList sections;       // a compound trigger's timing points
    QString whenClause;
    bool disabled = false;
    int descriptionEnd = 0; // end of the header text before WHEN (source offset)
    int bodyStart = -1;     // the body's first token (source offset)
    bool call = false;      // CALL routine instead of a block
};

} // namespace

namespace catalog {

void bootstrapCode(sqlite3 *db)
{
    sqlExec(db, QStringLiteral(R"SQL(
CREATE TABLE "q$code"(obj_id INTEGER PRIMARY KEY, debuginfo TEXT NOT NULL DEFAULT 'F', authid TEXT);
CREATE TABLE "q$source"(obj_id INTEGER NOT NULL, line INTEGER NOT NULL, text TEXT, PRIMARY KEY(obj_id, line));
CREATE TABLE "q$errors"(obj_id INTEGER NOT NULL, sequence INTEGER NOT NULL, line INTEGER, position INTEGER,
    text TEXT, attribute TEXT, message_number INTEGER, PRIMARY KEY(obj_id, sequence));
CREATE TABLE "q$triggers"(obj_id INTEGER PRIMARY KEY, base_obj_id INTEGER, trigger_type TEXT,
    triggering_event TEXT, table_owner TEXT, base_object_type TEXT, table_name TEXT, column_name TEXT,
    referencing_names TEXT, when_clause TEXT, status TEXT, description TEXT, action_type TEXT,
    trigger_body TEXT, before_statement TEXT, before_row TEXT, after_row TEXT, after_statement TEXT,
    instead_of_row TEXT);
CREATE INDEX "q$triggers_base" ON "q$triggers"(base_obj_id);
CREATE TABLE "q$trigger_cols"(obj_id INTEGER NOT NULL, column_name TEXT NOT NULL, column_list TEXT,
    column_usage TEXT, PRIMARY KEY(obj_id, column_name));
CREATE TABLE "q$procedures"(obj_id INTEGER NOT NULL, subprogram_id INTEGER NOT NULL, procedure_name TEXT,
    overload TEXT, aggregate TEXT, pipelined TEXT, parallel TEXT, deterministic TEXT,
    PRIMARY KEY(obj_id, subprogram_id));
CREATE TABLE "q$arguments"(obj_id INTEGER NOT NULL, subprogram_id INTEGER NOT NULL, object_name TEXT,
    overload TEXT, argument_name TEXT, position INTEGER, sequence INTEGER, data_level INTEGER, data_type TEXT,
    defaulted TEXT, default_value TEXT, in_out TEXT, type_owner TEXT, type_name TEXT, type_subname TEXT,
    pls_type TEXT, data_length INTEGER, data_precision INTEGER, data_scale INTEGER, char_length INTEGER,
    char_used TEXT, PRIMARY KEY(obj_id, subprogram_id, sequence));
)SQL"));
    exec::code::ensureTriggerOrder(db);
}

void storeSource(sqlite3 *db, qint64 objectId, const QString &source)
{
    SqlQuery d(db, QStringLiteral("DELETE FROM \"q$source\" WHERE obj_id = ?1"));
    d.bind(1, objectId).run();
    SqlQuery q(db, QStringLiteral("INSERT INTO \"q$source\"(obj_id, line, text) VALUES (?1, ?2, ?3)"));
    qsizetype start = 0;
    int line = 1;
    while (start < source.size()) {
        qsizetype end = source.indexOf(u'\n', start);
        end = end < 0 ? source.size() : end + 1;
        q.reset();
        q.bind(1, objectId).bind(2, line++).bind(3, source.mid(start, end - start)).run();
        start = end;
    }
}

void forgetCode(sqlite3 *db, qint64 objectId)
{
    const QString id = QString::number(objectId);
    for (const char *table :
         {"q$code", "q$source", "q$errors", "q$triggers", "q$trigger_cols", "q$trigger_order", "q$procedures",
          "q$arguments", "q$dependencies", "q$plsql_settings"})
        sqlExec(db, QStringLiteral("DELETE FROM ") + sqlIdent(QString::fromLatin1(table)) +
                        QStringLiteral(" WHERE obj_id = ") + id);
}

} // namespace catalog

namespace {

const int kNamespaceOf[] = {1, 1, 1, 2, 3, 11};
const char *const kUnitTypes[] = {"PROCEDURE", "FUNCTION", "PACKAGE", "PACKAGE BODY", "TRIGGER", "TYPE BODY"};

int namespaceOf(const QString &type)
{
    for (int i = 0; i < 6; ++i)
        if (type == QLatin1String(kUnitTypes[i]))
            return kNamespaceOf[i];
    return 1;
}

struct CodeObject
{
    qint64 id = 0;
    QString type;
    QString status;
};

std::optional<CodeObject> findCode(sqlite3 *db, const QString &owner, const QString &name, int nameSpace)
{
    SqlQuery q(db,
               QStringLiteral("SELECT obj_id, type, status FROM \"q$objects\" WHERE owner = ?1 AND name = ?2 "
                              "AND namespace = ?3"));
    q.bind(1, owner).bind(2, name).bind(3, nameSpace);
    if (!q.next())
        return std::nullopt;
    return CodeObject{q.integer(0), q.text(1), q.text(2)};
}

// The stored source: the text as written from the kind keyword on (a schema written before
// the name stays), without CREATE [OR REPLACE]; lines end in LF, trailing blanks and lines
// dropped.
QString storedSourceOf(const ast::PlSqlStatement &s, QList<int> *origin)
{
    const QString &text = s.text;
    // The parser stops lexing after the name, so the name's offsets are reliable; the
    // keyword is the last word before the name.
    const int nameStart = s.name.offset >= 0 ? s.name.offset : 0;
    int unitStart = nameStart;
    {
        // walk back over blanks and the kind words (e.g. "PACKAGE BODY")
        const QStringList words = s.unitType.split(u' ');
        int pos = nameStart;
        for (qsizetype w = words.size() - 1; w >= 0; --w) {
            while (pos > 0 && text.at(pos - 1).isSpace())
                --pos;
            const int from = pos - int(words[w].size());
            if (from >= 0 && text.mid(from, words[w].size()).compare(words[w], Qt::CaseInsensitive) == 0)
                pos = from;
        }
        unitStart = pos;
    }
    // Each character keeps where it came from in the statement, for error positions.
    QString source;
    origin->clear();
    auto take = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const QChar c = text.at(i);
            if (c == u'\r' && i + 1 < to && text.at(i + 1) == u'\n')
                continue;
            source += c == u'\r' ? QChar(u'\n') : c;
            origin->append(i);
        }
    };
    take(unitStart, int(text.size()));
    while (!source.isEmpty() && source.back().isSpace()) {
        source.chop(1);
        origin->removeLast();
    }
    return source;
}

} // namespace

// ---- the executor ----

namespace {

// Compiles a stored unit: the PL/SQL compiler's check of its source, the errors in the
// server's order, the subprograms and arguments it declares, the objects its names resolved
// to; sets the status and gives the compilation a new serial. A unit it references that is
// INVALID is compiled first (`compiling` breaks cycles). It compiles with the settings given,
// which it keeps, or else with those it kept when last compiled.
void compileUnit(sqlite3 *db, qint64 id, QSet<qint64> *compiling = nullptr,
                 Language language = Language::English, const plsql::CompilerSettings *settings = nullptr)
{
    QSet<qint64> own;
    if (!compiling)
        compiling = &own;
    compiling->insert(id);
    QString owner, name, type;
    {
        SqlQuery q(db, QStringLiteral("SELECT owner, name, type FROM \"q$objects\" WHERE obj_id = ?1"));
        q.bind(1, id);
        if (!q.next())
            return;
        owner = q.text(0);
        name = q.text(1);
        type = q.text(2);
    }
    if (catalog::isBuiltinPackageBody(owner, name, type)) {
        // native: nothing to compile
        sqlExec(db, QStringLiteral("UPDATE \"q$objects\" SET status = 'VALID' WHERE obj_id = ") +
                        QString::number(id));
        return;
    }
    QString source;
    {
        SqlQuery q(db, QStringLiteral("SELECT text FROM \"q$source\" WHERE obj_id = ?1 ORDER BY line"));
        q.bind(1, id);
        while (q.next())
            source += q.text(0);
    }
    for (const char *table : {"q$errors", "q$procedures", "q$arguments"})
        sqlExec(db, QStringLiteral("DELETE FROM ") + sqlIdent(QString::fromLatin1(table)) +
                        QStringLiteral(" WHERE obj_id = ") + QString::number(id));
    plsql::CompileInput input;
    input.db = db;
    input.objectId = id;
    input.owner = owner;
    input.name = name;
    input.kind = type;
    input.source = source;
    input.language = language;
    if (settings)
        plsql::storeSettings(db, id, *settings);
    input.settings = settings ? *settings : plsql::storedSettings(db, id);
    input.keepWarnings = true;
    input.compileReferenced = [db, compiling, language](qint64 ref) {
        if (!compiling->contains(ref))
            compileUnit(db, ref, compiling, language);
        return sqlScalar(db, QStringLiteral("SELECT status FROM \"q$objects\" WHERE obj_id = ?1"), {ref})
            .toString();
    };
    QList<catalog::DependencyTarget> extra;
    if (type == QLatin1String("TRIGGER")) {
        // Lines count from the body's first line, as the server numbers a trigger's errors.
        SqlQuery q(db,
                   QStringLiteral("SELECT trigger_body, base_obj_id FROM \"q$triggers\" WHERE obj_id = ?1"));
        q.bind(1, id);
        if (q.next()) {
            input.source = q.text(0);
            if (!q.isNull(1))
                if (const auto base = catalog::objectById(db, q.integer(1)))
                    extra.append(catalog::DependencyTarget{base->id, base->owner, base->name, base->type});
        }
    }
    plsql::CompileOutput out = plsql::compile(input);
    std::vector<plsql::CompileMessage> &messages = out.messages;
    if (type == QLatin1String("PACKAGE BODY") || type == QLatin1String("TYPE BODY")) {
        const QString specType = type.section(u' ', 0, 0);
        const auto spec = findCode(db, owner, name, 1);
        if (!spec || spec->type != specType) {
            messages.clear();
            messages.push_back(
                plsql::CompileMessage{plsql::Pos{0, 1, 1}, plsql::plsMessage(304, language, {name}), 304});
        } else {
            extra.append(catalog::DependencyTarget{spec->id, owner, name, spec->type});
            QString status = spec->status;
            if (status != QLatin1String("VALID") && !compiling->contains(spec->id)) {
                compileUnit(db, spec->id, compiling, language);
                status = findCode(db, owner, name, 1)->status;
            }
            if (status != QLatin1String("VALID")) {
                messages.clear();
                messages.push_back(plsql::CompileMessage{
                    plsql::Pos{0, 1, 1}, plsql::plsMessage(905, language, {owner + u'.' + name}), 905});
            }
        }
    }
    {
        SqlQuery q(
            db, QStringLiteral("INSERT INTO \"q$errors\"(obj_id, sequence, line, position, text, attribute, "
                               "message_number) VALUES (?1, ?2, ?3, ?4, ?5, ?7, ?6)"));
        int sequence = 0;
        for (const plsql::CompileMessage &m : messages) {
            q.reset();
            q.bind(1, id).bind(2, ++sequence).bind(3, m.pos.line).bind(4, m.pos.column).bind(5, m.text);
            q.bind(6, m.number)
                .bind(7, m.warning ? QStringLiteral("WARNING") : QStringLiteral("ERROR"))
                .run();
        }
    }
    const bool valid = std::none_of(messages.begin(), messages.end(),
                                    [](const plsql::CompileMessage &m) { return !m.warning; });
    {
        SqlQuery q(db, QStringLiteral("UPDATE \"q$objects\" SET status = ?2 WHERE obj_id = ?1"));
        q.bind(1, id).bind(2, valid ? QStringLiteral("VALID") : QStringLiteral("INVALID")).run();
    }
    const std::shared_ptr<plsql::Unit> unit = out.unit;
    {
        SqlQuery q(
            db, QStringLiteral("INSERT INTO \"q$code\"(obj_id, authid) VALUES (?1, ?2) ON CONFLICT(obj_id) "
                               "DO UPDATE SET authid = excluded.authid"));
        q.bind(1, id)
            .bind(2, unit && unit->authid == QLatin1String("CURRENT_USER") ? QStringLiteral("CURRENT_USER")
                                                                           : QStringLiteral("DEFINER"))
            .run();
    }
    {
        // Each compilation has a serial of its own (a debugger tells stale breakpoints by it); kept
        // apart from the unit's rows so that a replaced unit counts on.
        sqlExec(db,
                QStringLiteral("CREATE TABLE IF NOT EXISTS \"q$compile_serials\"(obj_id INTEGER PRIMARY KEY, "
                               "serial INTEGER NOT NULL)"));
        SqlQuery q(db, QStringLiteral("INSERT INTO \"q$compile_serials\"(obj_id, serial) VALUES (?1, 1) ON "
                                      "CONFLICT(obj_id) DO UPDATE SET serial = serial + 1"));
        q.bind(1, id).run();
    }
    // subprograms and their arguments
    catalog::recordCodeSubprograms(db, id, owner, name, type, out.unit.get());
    // the objects the names resolved to, as DBA_DEPENDENCIES lists them
    QList<catalog::DependencyTarget> deps = extra;
    deps.append(out.dependencies);
    catalog::recordDependencies(db, id, deps);
}

bool hasWarnings(sqlite3 *db, qint64 id)
{
    return sqlScalar(db,
                     QStringLiteral("SELECT 1 FROM \"q$errors\" WHERE obj_id = ?1 AND attribute = 'WARNING'"),
                     {id})
        .isValid();
}

bool isValid(sqlite3 *db, qint64 id)
{
    return sqlScalar(db, QStringLiteral("SELECT status FROM \"q$objects\" WHERE obj_id = ?1"), {id})
               .toString() == QLatin1String("VALID");
}

// The timing points whose sections a compound trigger's body holds ("timing IS" at the head of
// a section), read from its tokens after COMPOUND TRIGGER.
QStringList compoundSections(const QList<Tok> &toks, int from)
{
    QStringList out;
    for (int i = from; i + 2 < toks.size(); ++i) {
        QString timing;
        int k = i;
        if ((toks[k].is("BEFORE") || toks[k].is("AFTER")) && toks[k + 1].is("STATEMENT")) {
            timing = toks[k].upper + QStringLiteral(" STATEMENT");
            k += 2;
        } else if ((toks[k].is("BEFORE") || toks[k].is("AFTER")) && k + 3 < toks.size() &&
                   toks[k + 1].is("EACH") && toks[k + 2].is("ROW")) {
            timing = toks[k].upper + QStringLiteral(" EACH ROW");
            k += 3;
        } else if (toks[k].is("INSTEAD") && k + 4 < toks.size() && toks[k + 1].is("OF") &&
                   toks[k + 2].is("EACH") && toks[k + 3].is("ROW")) {
            timing = QStringLiteral("INSTEAD OF EACH ROW");
            k += 4;
        }
        if (!timing.isEmpty() && k < toks.size() && toks[k].is("IS") && !out.contains(timing))
            out.append(timing);
    }
    return out;
}

// The triggers a FOLLOWS clause names: each must exist on the same table (ORA-04080,
// ORA-25021) and fire at the same timing point, or be a compound trigger (ORA-25022).
template <typename Offset>
void checkFollows(exec::ExecContext &ctx, const TriggerHeader &th, qint64 baseId, const Offset &textOffset)
{
    const QString mine =
        th.timing == QLatin1String("INSTEAD OF")
            ? th.timing
            : th.timing + (th.forEachRow ? QStringLiteral(" EACH ROW") : QStringLiteral(" STATEMENT"));
    for (qsizetype k = 0; k < th.follows.size(); ++k) {
        const QStringList &named = th.follows[k];
        const int at = textOffset(th.followsOffsets[k]);
        const auto other = findCode(ctx.db(), named[0], named[1], 3);
        if (!other || other->type != QLatin1String("TRIGGER"))
            ctx.fail(4080, {named[1]}, at);
        SqlQuery q(ctx.db(),
                   QStringLiteral("SELECT base_obj_id, trigger_type FROM \"q$triggers\" WHERE obj_id = ?1"));
        q.bind(1, other->id);
        if (!q.next() || q.isNull(0) || q.integer(0) != baseId)
            ctx.fail(25021, {}, at);
        const QString type = q.text(1);
        if (!th.compound && type != mine && type != QLatin1String("COMPOUND"))
            ctx.fail(25022, {}, at);
    }
}

// A dropped trigger is no longer followed (its id may be given out again).
void forgetFollowed(sqlite3 *db, qint64 id)
{
    SqlQuery q(db, QStringLiteral("DELETE FROM \"q$trigger_order\" WHERE referenced_id = ?1"));
    q.bind(1, id).run();
}

void recordFollows(sqlite3 *db, qint64 id, const TriggerHeader &th)
{
    SqlQuery q(
        db, QStringLiteral("INSERT OR IGNORE INTO \"q$trigger_order\"(obj_id, referenced_id, ordering_type) "
                           "SELECT ?1, obj_id, 'FOLLOWS' FROM \"q$objects\" WHERE owner = ?2 AND name = ?3 "
                           "AND namespace = 3"));
    for (const QStringList &named : th.follows) {
        q.reset();
        q.bind(1, id).bind(2, named[0]).bind(3, named[1]).run();
    }
}

void recordTrigger(sqlite3 *db, qint64 id, const TriggerHeader &th, qint64 baseId, const QString &source,
                   const QList<Tok> &toks)
{
    QString triggerType;
    QString event;
    const bool dml = th.target == QLatin1String("TABLE") || th.target == QLatin1String("VIEW");
    if (th.compound)
        triggerType = QStringLiteral("COMPOUND");
    else if (th.timing == QLatin1String("INSTEAD OF"))
        triggerType = th.timing;
    else if (dml)
        triggerType =
            th.timing + (th.forEachRow ? QStringLiteral(" EACH ROW") : QStringLiteral(" STATEMENT"));
    else
        triggerType = th.timing + QStringLiteral(" EVENT");
    if (dml) {
        QStringList events;
        for (const char *e : {"INSERT", "UPDATE", "DELETE"})
            if (th.dmlEvents.contains(QLatin1String(e)))
                events.append(QString::fromLatin1(e));
        event = events.join(QStringLiteral(" OR "));
    } else {
        event = th.otherEvents.join(QStringLiteral(" OR "));
    }
    QString referencing =
        QStringLiteral("REFERENCING NEW AS ") + th.newName + QStringLiteral(" OLD AS ") + th.oldName;
    if (!th.parentName.isEmpty())
        referencing += QStringLiteral(" PARENT AS ") + th.parentName;
    const int descriptionStart = toks.size() > 1 ? toks[1].offset : 0;
    const QString description = source.mid(descriptionStart, th.descriptionEnd - descriptionStart) + u'\n';
    const bool before = th.timing == QLatin1String("BEFORE");
    const bool after = th.timing == QLatin1String("AFTER");
    auto yesNo = [](bool b) { return b ? QStringLiteral("YES") : QStringLiteral("NO"); };
    SqlQuery q(
        db, QStringLiteral("INSERT INTO \"q$triggers\"(obj_id, base_obj_id, trigger_type, triggering_event, "
                           "table_owner, base_object_type, table_name, column_name, referencing_names, "
                           "when_clause, status, description, action_type, trigger_body, before_statement, "
                           "before_row, after_row, after_statement, instead_of_row) VALUES (?1, ?2, ?3, ?4, "
                           "?5, ?6, ?7, ?19, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)"));
    q.bind(1, id).bind(2, baseId == 0 ? QVariant() : QVariant(baseId)).bind(3, triggerType).bind(4, event);
    q.bind(5, th.targetOwner).bind(6, th.target);
    q.bind(7, th.targetName.isEmpty() ? QVariant() : QVariant(th.targetName)).bind(8, referencing);
    q.bind(9, th.whenClause.isEmpty() ? QVariant() : QVariant(th.whenClause));
    q.bind(10, th.disabled ? QStringLiteral("DISABLED") : QStringLiteral("ENABLED")).bind(11, description);
    q.bind(12, th.call ? QStringLiteral("CALL") : QStringLiteral("PL/SQL"))
        .bind(13, source.mid(th.bodyStart));
    if (th.compound) {
        const char *const timings[] = {"BEFORE STATEMENT", "BEFORE EACH ROW", "AFTER EACH ROW",
                                       "AFTER STATEMENT", "INSTEAD OF EACH ROW"};
        for (int k = 0; k < 5; ++k)
            q.bind(14 + k, yesNo(th.sections.contains(QLatin1String(timings[k]))));
    } else {
        q.bind(14, yesNo(dml && before && !th.forEachRow)).bind(15, yesNo(dml && before && th.forEachRow));
        q.bind(16, yesNo(dml && after && th.forEachRow)).bind(17, yesNo(dml && after && !th.forEachRow));
        q.bind(18, yesNo(th.timing == QLatin1String("INSTEAD OF")));
    }
    q.bind(19, th.nestedColumn.isEmpty() ? QVariant() : QVariant(th.nestedColumn));
    q.run();
    if (!dml || baseId == 0)
        return;

    // Columns named in UPDATE OF and those the body and WHEN clause read or set through
    // the correlation names.
    QStringList tableColumns;
    for (const ColumnInfo &c : catalog::columns(db, baseId))
        tableColumns.append(c.name);
    struct Usage
    {
        bool listed = false, newIn = false, newOut = false, oldIn = false;
    };
    QMap<QString, Usage> usage;
    for (const QString &c : th.updateColumns)
        if (tableColumns.contains(c))
            usage[c].listed = true;
    auto note = [&](const QList<Tok> &list, int from, bool colon) {
        for (int i = from; i + 2 < list.size(); ++i) {
            int k = i;
            if (colon) {
                if (!list[k].isOp(":"))
                    continue;
                ++k;
            }
            if (k + 2 >= list.size() || !list[k].isName() || !list[k + 1].isOp(".") || !list[k + 2].isName())
                continue;
            const QString corr = list[k].name();
            const QString column = list[k + 2].name();
            if (!tableColumns.contains(column) || (corr != th.newName && corr != th.oldName))
                continue;
            const bool assigned = k + 3 < list.size() && list[k + 3].isOp(":=");
            if (corr == th.newName)
                (assigned ? usage[column].newOut : usage[column].newIn) = true;
            else
                usage[column].oldIn = true;
            i = k + 2;
        }
    };
    int bodyFrom = 0;
    while (bodyFrom < toks.size() && toks[bodyFrom].offset < th.bodyStart)
        ++bodyFrom;
    note(toks, bodyFrom, true);
    if (!th.whenClause.isEmpty())
        note(scan(th.whenClause), 0, false);
    SqlQuery c(
        db, QStringLiteral("INSERT INTO \"q$trigger_cols\"(obj_id, column_name, column_list, column_usage) "
                           "VALUES (?1, ?2, ?3, ?4)"));
    for (auto it = usage.cbegin(); it != usage.cend(); ++it) {
        const Usage &u = it.value();
        QStringList parts;
        if (u.newIn || u.newOut)
            parts << QStringLiteral("NEW") +
                         (u.newIn && u.newOut ? QStringLiteral(" IN OUT")
                                              : (u.newIn ? QStringLiteral(" IN") : QStringLiteral(" OUT")));
        if (u.oldIn)
            parts << QStringLiteral("OLD IN");
        c.reset();
        c.bind(1, id).bind(2, it.key()).bind(3, yesNo(u.listed));
        c.bind(4, parts.isEmpty() ? QStringLiteral("NONE") : parts.join(u' ')).run();
    }
}

} // namespace

namespace {

// What the server refuses of a simple DML trigger's body before creating it: a table-level
// trigger has no row to name (ORA-04082); only a BEFORE row trigger on INSERT or UPDATE may
// assign :NEW (ORA-04084, so an AFTER or INSTEAD OF trigger never loses an assignment);
// :OLD is never assigned (ORA-04085).
template <typename Offset>
void checkCorrelationUse(exec::ExecContext &ctx, const TriggerHeader &th, const QList<Tok> &toks, int from,
                         const Offset &textOffset)
{
    const bool mayAssignNew =
        th.forEachRow && th.timing == QLatin1String("BEFORE") &&
        (th.dmlEvents.contains(QStringLiteral("INSERT")) || th.dmlEvents.contains(QStringLiteral("UPDATE")));
    for (int k = from; k + 1 < toks.size(); ++k) {
        if (!toks[k].isOp(":") || !toks[k + 1].isName())
            continue;
        const QString bind = toks[k + 1].name();
        const bool isNew = bind == th.newName, isOld = bind == th.oldName;
        if (!isNew && !isOld)
            continue;
        if (!th.forEachRow)
            ctx.fail(4082, {}, textOffset(toks[k].offset));
        // :NEW.COL := ... (a whole-record assignment is refused by the compiler itself)
        if (k + 4 < toks.size() && toks[k + 2].isOp(".") && toks[k + 3].isName() && toks[k + 4].isOp(":=")) {
            if (isOld)
                ctx.fail(4085, {}, textOffset(toks[k].offset));
            if (!mayAssignNew)
                ctx.fail(4084, {}, textOffset(toks[k].offset));
        }
    }
}

} // namespace

void catalog::compileCode(sqlite3 *db, qint64 objectId)
{
    compileUnit(db, objectId);
}

void exec::code::executeCreateCode(ExecContext &ctx, const ast::PlSqlStatement &s)
{
    const QString type = s.unitType;
    const QString owner = ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    const bool own = owner == ctx.user();
    const bool trigger = type == QLatin1String("TRIGGER");
    const bool typeBody = type == QLatin1String("TYPE BODY");
    if (!s.name.dblink.isEmpty())
        ctx.fail(3001, {QStringLiteral("CREATE ") + type + QStringLiteral(" over a database link")},
                 s.name.offset);
    {
        const QString any = catalog::anyPrivilege(type, catalog::AnyAction::Create);
        const QString plain = trigger    ? QStringLiteral("CREATE TRIGGER")
                              : typeBody ? QStringLiteral("CREATE TYPE")
                                         : QStringLiteral("CREATE PROCEDURE");
        // the ANY privileges stop at SYS's schema (O7_DICTIONARY_ACCESSIBILITY is FALSE)
        const bool anyReaches = owner != QLatin1String("SYS") || ctx.isSys();
        if (!(anyReaches && ctx.hasPrivilege(any)) && !(own && ctx.hasPrivilege(plain)))
            ctx.fail(1031, {}, s.offset);
    }
    const auto account = catalog::findUser(ctx.db(), owner);
    if (!account || account->isRole)
        ctx.fail(1918, {owner}, s.name.offset);

    QList<int> origin;
    const QString source = storedSourceOf(s, &origin);
    auto textOffset = [&](int sourceOffset) {
        return sourceOffset >= 0 && sourceOffset < origin.size() ? origin[sourceOffset] : s.offset;
    };
    const QList<Tok> toks = scan(source);
    const int nameSpace = namespaceOf(type);

    // Trigger header: its target must exist; a malformed header is refused.
    TriggerHeader th;
    std::optional<catalog::ObjectRow> base;
    if (trigger) {
        int i = 2;
        if (i + 1 < toks.size() && toks[i].isOp(".") && toks[i + 1].isName())
            i += 2;
        auto bad = [&](int k) {
            ctx.fail(4079, {}, k < toks.size() ? textOffset(toks[k].offset) : s.offset);
        };
        if (i < toks.size() && toks[i].is("INSTEAD") && i + 1 < toks.size() && toks[i + 1].is("OF")) {
            th.timing = QStringLiteral("INSTEAD OF");
            i += 2;
        } else if (i < toks.size() && (toks[i].is("BEFORE") || toks[i].is("AFTER"))) {
            th.timing = toks[i].upper;
            ++i;
        } else if (i < toks.size() && toks[i].is("FOR")) {
            th.compound = true;
            ++i;
        } else {
            bad(i);
        }
        // events
        for (;;) {
            if (i >= toks.size())
                bad(i);
            const Tok &e = toks[i];
            if (e.is("INSERT") || e.is("DELETE") || e.is("UPDATE")) {
                if (!th.dmlEvents.contains(e.upper))
                    th.dmlEvents.append(e.upper);
                ++i;
                if (e.is("UPDATE") && i < toks.size() && toks[i].is("OF")) {
                    ++i;
                    while (i < toks.size() && toks[i].isName()) {
                        th.updateColumns.append(toks[i].name());
                        ++i;
                        if (i < toks.size() && toks[i].isOp(","))
                            ++i;
                        else
                            break;
                    }
                }
            } else if (e.type == Tok::Word && !e.is("ON")) {
                QString event = e.upper;
                ++i;
                if ((event == QLatin1String("ASSOCIATE") || event == QLatin1String("DISASSOCIATE")) &&
                    i < toks.size() && toks[i].is("STATISTICS")) {
                    event += QStringLiteral(" STATISTICS");
                    ++i;
                }
                th.otherEvents.append(event);
            } else {
                bad(i);
            }
            if (i < toks.size() && toks[i].is("OR")) {
                ++i;
                continue;
            }
            break;
        }
        if (i >= toks.size() || !toks[i].is("ON"))
            bad(i);
        ++i;
        if (i < toks.size() && toks[i].is("NESTED")) {
            // ON NESTED TABLE column OF view: the view is the trigger's object, the column named
            if (th.timing != QLatin1String("INSTEAD OF") || i + 3 >= toks.size() ||
                !toks[i + 1].is("TABLE") || !toks[i + 2].isName() || !toks[i + 3].is("OF"))
                bad(i);
            th.nestedColumn = toks[i + 2].name();
            i += 4;
        }
        if (i < toks.size() && toks[i].is("DATABASE")) {
            th.target = QStringLiteral("DATABASE");
            th.targetOwner = QStringLiteral("SYS");
            ++i;
        } else if (i < toks.size() && toks[i].is("SCHEMA")) {
            th.target = QStringLiteral("SCHEMA");
            th.targetOwner = owner;
            ++i;
        } else if (i < toks.size() && toks[i].isName()) {
            QString first = toks[i].name();
            th.targetOffset = toks[i].offset;
            ++i;
            if (i + 1 < toks.size() && toks[i].isOp(".") && toks[i + 1].isName()) {
                if (toks[i + 1].is("SCHEMA")) {
                    th.target = QStringLiteral("SCHEMA");
                    th.targetOwner = first;
                } else {
                    th.targetOwner = first;
                    th.targetName = toks[i + 1].name();
                }
                i += 2;
            } else {
                th.targetOwner = owner;
                th.targetName = first;
            }
        } else {
            bad(i);
        }
        const bool dml = th.target.isEmpty();
        if (dml == th.dmlEvents.isEmpty() || (!dml && !th.otherEvents.isEmpty() && !th.dmlEvents.isEmpty()) ||
            (dml && !th.otherEvents.isEmpty()))
            bad(i);
        // trailing clauses of the header
        while (i < toks.size()) {
            const Tok &t = toks[i];
            if (t.is("REFERENCING")) {
                ++i;
                while (i < toks.size() && (toks[i].is("OLD") || toks[i].is("NEW") || toks[i].is("PARENT"))) {
                    const QString which = toks[i].upper;
                    ++i;
                    if (i < toks.size() && toks[i].is("AS"))
                        ++i;
                    if (i >= toks.size() || !toks[i].isName())
                        bad(i);
                    const QString as = toks[i].name();
                    if (which == QLatin1String("OLD"))
                        th.oldName = as;
                    else if (which == QLatin1String("NEW"))
                        th.newName = as;
                    else
                        th.parentName = as;
                    ++i;
                }
            } else if (t.is("FOR") && i + 2 < toks.size() && toks[i + 1].is("EACH") &&
                       toks[i + 2].is("ROW")) {
                th.forEachRow = true;
                i += 3;
            } else if (t.is("ENABLE") || t.is("DISABLE")) {
                th.disabled = t.is("DISABLE");
                ++i;
            } else if (t.is("FOLLOWS")) {
                ++i;
                do {
                    if (i < toks.size() && toks[i].isOp(","))
                        ++i;
                    if (i >= toks.size() || !toks[i].isName())
                        bad(i);
                    th.followsOffsets.append(toks[i].offset);
                    QStringList named{owner, toks[i].name()};
                    ++i;
                    if (i + 1 < toks.size() && toks[i].isOp(".") && toks[i + 1].isName()) {
                        named = {named[1], toks[i + 1].name()};
                        i += 2;
                    }
                    th.follows.append(named);
                } while (i < toks.size() && toks[i].isOp(","));
            } else if (t.is("PRECEDES")) {
                // only reverse crossedition triggers precede others, and editions are not kept
                ctx.fail(3001, {QStringLiteral("CREATE TRIGGER ") + t.upper}, s.offset);
            } else if (t.is("WHEN")) {
                th.descriptionEnd = toks[i - 1].end;
                ++i;
                if (i >= toks.size() || !toks[i].isOp("("))
                    bad(i);
                int depth = 0;
                const int open = i;
                for (; i < toks.size(); ++i) {
                    if (toks[i].isOp("("))
                        ++depth;
                    else if (toks[i].isOp(")") && --depth == 0)
                        break;
                    else if (toks[i].isOp(":")) // WHEN names NEW and OLD without their colon
                        ctx.fail(25000, {}, textOffset(toks[i].offset));
                }
                if (i >= toks.size())
                    bad(i);
                th.whenClause = source.mid(toks[open].end, toks[i].offset - toks[open].end).trimmed();
                ++i;
            } else {
                break;
            }
        }
        if (i >= toks.size())
            bad(i);
        if (th.descriptionEnd == 0)
            th.descriptionEnd = toks[i - 1].end;
        th.bodyStart = toks[i].offset;
        const bool compoundBody = toks[i].is("COMPOUND") && i + 1 < toks.size() && toks[i + 1].is("TRIGGER");
        if (th.compound != compoundBody)
            ctx.fail(th.compound ? 25029 : 25028, {}, textOffset(toks[i].offset));
        if (toks[i].is("CALL"))
            th.call = true;
        else if (!th.compound && !toks[i].is("DECLARE") && !toks[i].is("BEGIN"))
            bad(i);
        if (!th.whenClause.isEmpty() && !th.forEachRow && !th.compound)
            ctx.fail(4077, {}, s.offset);
        if (th.compound) {
            if (!dml)
                bad(i);
            th.sections = compoundSections(toks, i + 2);
        }

        if (dml) {
            base = catalog::findObject(ctx.db(), th.targetOwner, th.targetName);
            if (!base || (base->type != QLatin1String("TABLE") && base->type != QLatin1String("VIEW"))) {
                // the offset of the target in the statement
                ctx.fail(942, {}, textOffset(th.targetOffset));
            }
            th.target = base->type;
            if (th.targetOwner == QLatin1String("SYS") && owner != QLatin1String("SYS"))
                ctx.fail(4089, {}, s.offset);
            const bool insteadOf = th.compound ? th.sections.contains(QStringLiteral("INSTEAD OF EACH ROW"))
                                               : th.timing == QLatin1String("INSTEAD OF");
            if (th.target == QLatin1String("VIEW") && (!insteadOf || (th.compound && th.sections.size() > 1)))
                ctx.fail(25001, {}, s.offset);
            if (th.target == QLatin1String("TABLE") && insteadOf)
                ctx.fail(25002, {}, s.offset);
            if (th.targetOwner != owner && !ctx.hasPrivilege(QStringLiteral("CREATE ANY TRIGGER")))
                ctx.fail(1031, {}, s.offset);
            if (th.target == QLatin1String("VIEW"))
                th.forEachRow = true; // INSTEAD OF triggers are row triggers
            if (!th.compound)
                checkCorrelationUse(ctx, th, toks, i, textOffset);
            checkFollows(ctx, th, base->id, textOffset);
        } else if (th.target == QLatin1String("DATABASE")) {
            ctx.requirePrivilege(QStringLiteral("ADMINISTER DATABASE TRIGGER"), s.offset);
        } else if (th.targetOwner != owner && !ctx.hasPrivilege(QStringLiteral("CREATE ANY TRIGGER"))) {
            ctx.fail(1031, {}, s.offset);
        }
    }

    // The object row: new, or replaced keeping its id and creation time.
    qint64 id = 0;
    if (const auto existing = findCode(ctx.db(), owner, name, nameSpace)) {
        if (!s.orReplace || existing->type != type)
            ctx.fail(955, {}, s.name.offset);
        id = existing->id;
        catalog::touchObject(ctx.db(), id);
        catalog::invalidateDependents(ctx.db(), id);
    } else {
        if (nameSpace == 1)
            tables::checkNameFree(ctx, owner, name, s.name.offset);
        id = catalog::addObject(ctx.db(), owner, name, type, QString(), nameSpace);
    }
    catalog::forgetCode(ctx.db(), id);
    catalog::storeSource(ctx.db(), id, source);
    {
        // A plain CREATE drops debug information unless the session compiles with it.
        SqlQuery q(
            ctx.db(),
            QStringLiteral("INSERT INTO \"q$code\"(obj_id, debuginfo) VALUES (?1, ?2) ON CONFLICT(obj_id) "
                           "DO UPDATE SET debuginfo = excluded.debuginfo"));
        q.bind(1, id).bind(2, ctx.functions().plsqlDebug ? QStringLiteral("T") : QStringLiteral("F")).run();
    }
    if (trigger) {
        recordTrigger(ctx.db(), id, th, base ? base->id : 0, source, toks);
        recordFollows(ctx.db(), id, th);
    }
    const plsql::CompilerSettings settings = exec::session::sessionCompilerSettings(ctx);
    compileUnit(ctx.db(), id, nullptr, ctx.language(), &settings);
    if (!isValid(ctx.db(), id) || hasWarnings(ctx.db(), id))
        ctx.warn(24344);
    if (type == QLatin1String("PACKAGE")) {
        // a changed package header leaves the body to be compiled again
        if (const auto body = findCode(ctx.db(), owner, name, 2)) {
            SqlQuery q(ctx.db(),
                       QStringLiteral("UPDATE \"q$objects\" SET status = 'INVALID' WHERE obj_id = ?1"));
            q.bind(1, body->id).run();
        }
    }
}

namespace {

// DDL on another schema's unit that the user may not run: ORA-01031 for one who can see the unit
// (a privilege on it, or an ANY privilege of its kind), else the answer for a unit that is not
// there, so that the refusal does not tell that it exists.
[[noreturn]] void refuseOnCode(exec::ExecContext &ctx, qint64 id, const QString &owner, const QString &type,
                               const ast::QualifiedName &name, int offset)
{
    const bool trigger = type == QLatin1String("TRIGGER");
    const QLatin1String kind(trigger                                  ? " ANY TRIGGER"
                             : type.startsWith(QLatin1String("TYPE")) ? " ANY TYPE"
                                                                      : " ANY PROCEDURE");
    bool seen = catalog::hasAnyObjectPrivilege(ctx.db(), id, ctx.user(), ctx.privileges().roles);
    if (owner != QLatin1String("SYS"))
        for (const QString &privilege : ctx.privileges().system)
            seen = seen || privilege.endsWith(kind);
    if (seen)
        ctx.fail(1031, {}, offset);
    ctx.fail(trigger ? 4080 : 4043, {name.last().text}, name.offset);
}

} // namespace

void exec::code::executeAlterCode(ExecContext &ctx, const ast::AlterCodeStatement &a)
{
    const QString owner = ctx.schemaOf(a.name);
    const QString name = a.name.last().text;
    const bool trigger = a.objectType == QLatin1String("TRIGGER");
    const bool objectType = a.objectType == QLatin1String("TYPE");
    const auto object = findCode(ctx.db(), owner, name, trigger ? 3 : 1);
    if (!object || object->type != a.objectType)
        ctx.fail(trigger ? 4080 : 4043, {name}, a.name.offset);
    if (owner != ctx.user() &&
        !ctx.hasAnyPrivilegeOn(owner, catalog::anyPrivilege(a.objectType, catalog::AnyAction::Alter)))
        refuseOnCode(ctx, object->id, owner, a.objectType, a.name, a.offset);
    catalog::touchObject(ctx.db(), object->id);
    if (a.action != QLatin1String("COMPILE")) {
        SqlQuery q(ctx.db(), QStringLiteral("UPDATE \"q$triggers\" SET status = ?2 WHERE obj_id = ?1"));
        q.bind(1, object->id)
            .bind(2, a.action == QLatin1String("ENABLE") ? QStringLiteral("ENABLED")
                                                         : QStringLiteral("DISABLED"))
            .run();
        return;
    }
    QList<qint64> units;
    // A type's specification is checked when it is created; its body is PL/SQL.
    if (a.part != QLatin1String("BODY") && !objectType)
        units.append(object->id);
    if ((a.objectType == QLatin1String("PACKAGE") || objectType) &&
        a.part != QLatin1String("SPECIFICATION")) {
        const auto body = findCode(ctx.db(), owner, name, objectType ? 11 : 2);
        if (body)
            units.append(body->id);
        else if (a.part == QLatin1String("BODY"))
            ctx.fail(4043, {name}, a.name.offset);
    }
    // The session's settings, or with REUSE SETTINGS the unit's own; those named here over both.
    const plsql::CompilerSettings fromSession = exec::session::sessionCompilerSettings(ctx);
    std::vector<plsql::CompilerSettings> settings;
    for (qint64 id : std::as_const(units)) {
        plsql::CompilerSettings s = a.reuseSettings ? plsql::storedSettings(ctx.db(), id) : fromSession;
        for (const ast::AlterCodeStatement::Setting &given : a.settings)
            exec::session::readCompilerParameter(ctx, given.name, given.value, given.offset, s);
        s.debug = s.debug || a.debug;
        settings.push_back(s);
    }
    bool valid = true;
    for (size_t i = 0; i < size_t(units.size()); ++i) {
        const qint64 id = units[qsizetype(i)];
        compileUnit(ctx.db(), id, nullptr, ctx.language(), &settings[i]);
        SqlQuery q(ctx.db(), QStringLiteral("UPDATE \"q$code\" SET debuginfo = ?2 WHERE obj_id = ?1"));
        q.bind(1, id).bind(2, settings[i].debug ? QStringLiteral("T") : QStringLiteral("F"));
        q.run();
        valid = valid && isValid(ctx.db(), id) && !hasWarnings(ctx.db(), id);
    }
    if (!valid)
        ctx.warn(24344);
}

bool exec::code::dropStoredCode(ExecContext &ctx, const ast::DropStatement &s)
{
    const QString type = s.objectType;
    int nameSpace = 0;
    for (int i = 0; i < 6; ++i)
        if (type == QLatin1String(kUnitTypes[i]))
            nameSpace = kNamespaceOf[i];
    if (nameSpace == 0)
        return false;
    const QString owner = ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    const bool trigger = type == QLatin1String("TRIGGER");
    const auto object = findCode(ctx.db(), owner, name, nameSpace);
    if (!object || object->type != type)
        ctx.fail(trigger ? 4080 : 4043, {name}, s.name.offset);
    if (owner != ctx.user() &&
        !ctx.hasAnyPrivilegeOn(owner, catalog::anyPrivilege(type, catalog::AnyAction::Drop)))
        refuseOnCode(ctx, object->id, owner, type, s.name, s.offset);
    QList<qint64> ids{object->id};
    if (type == QLatin1String("PACKAGE"))
        if (const auto body = findCode(ctx.db(), owner, name, 2))
            ids.append(body->id);
    for (qint64 id : std::as_const(ids)) {
        catalog::invalidateDependents(ctx.db(), id);
        catalog::forgetCode(ctx.db(), id);
        if (trigger)
            forgetFollowed(ctx.db(), id);
        SqlQuery d1(ctx.db(), QStringLiteral("DELETE FROM \"q$objprivs\" WHERE obj_id = ?1"));
        d1.bind(1, id).run();
        SqlQuery d2(ctx.db(), QStringLiteral("DELETE FROM \"q$objects\" WHERE obj_id = ?1"));
        d2.bind(1, id).run();
    }
    return true;
}

void exec::code::dropTriggersOn(ExecContext &ctx, qint64 objectId)
{
    catalog::invalidateDependents(ctx.db(), objectId);
    QList<qint64> ids;
    {
        SqlQuery q(ctx.db(), QStringLiteral("SELECT obj_id FROM \"q$triggers\" WHERE base_obj_id = ?1"));
        q.bind(1, objectId);
        while (q.next())
            ids.append(q.integer(0));
    }
    for (qint64 id : std::as_const(ids)) {
        catalog::forgetCode(ctx.db(), id);
        forgetFollowed(ctx.db(), id);
        SqlQuery d(ctx.db(), QStringLiteral("DELETE FROM \"q$objects\" WHERE obj_id = ?1"));
        d.bind(1, id).run();
    }
}

// A type's declared part keeps its source like stored code, so that DBA_SOURCE shows it.
void exec::code::storeTypeSource(ExecContext &ctx, const ast::PlSqlStatement &s)
{
    const auto type = catalog::findObject(ctx.db(), ctx.schemaOf(s.name), s.name.last().text);
    if (!type || type->type != QLatin1String("TYPE"))
        return;
    QList<int> origin;
    catalog::storeSource(ctx.db(), type->id, storedSourceOf(s, &origin));
    // a type's specification keeps the settings it was created with, as any unit does
    plsql::storeSettings(ctx.db(), type->id, exec::session::sessionCompilerSettings(ctx));
}

// The block is compiled in the current schema with the session's rights (roles count, as for
// code its invoker runs). Every error goes into the one exception, each under its own
// "ORA-06550: line L, column C:" as the server stacks them; the first one's place is the
// exception's.
void exec::code::ensureTriggerOrder(sqlite3 *db)
{
    // the compiler settings each unit keeps: a file made before them lacks their table too
    plsql::ensureSettingsTable(db);
    // FOLLOWS: the triggers one fires after; a file made before it lacks the table
    sqlExec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS \"q$trigger_order\"(obj_id INTEGER NOT NULL, "
                               "referenced_id INTEGER NOT NULL, ordering_type TEXT NOT NULL, "
                               "PRIMARY KEY(obj_id, referenced_id))"));
}

bool exec::code::recompileUnit(ExecContext &ctx, qint64 objectId)
{
    compileUnit(ctx.db(), objectId, nullptr, ctx.language());
    return isValid(ctx.db(), objectId);
}

plsql::CompileOutput exec::code::compileAnonymousBlock(ExecContext &ctx, const ast::PlSqlStatement &s)
{
    plsql::CompileOutput out = compileBlockText(ctx, s.text);
    if (out.messages.empty())
        return out;
    const plsql::CompileMessage &first = out.messages.front();
    QString text = first.text;
    for (size_t i = 1; i < out.messages.size(); ++i) {
        const plsql::CompileMessage &m = out.messages[i];
        text += u'\n' + oraMessage(6550, ctx.language(),
                                   {QString::number(m.pos.line), QString::number(m.pos.column), m.text});
    }
    ctx.fail(6550, {QString::number(first.pos.line), QString::number(first.pos.column), text},
             first.pos.offset >= 0 ? first.pos.offset : s.offset);
}

namespace {

// What a text the session gives is compiled with: the session's rights, roles, ANY privileges
// and PUBLIC included.
std::function<bool(qint64, const QString &, const QString &)> sessionMayUse(exec::ExecContext &ctx)
{
    return [&ctx](qint64 id, const QString &owner, const QString &type) {
        if (ctx.isSys() || owner == ctx.user() ||
            catalog::hasAnyObjectPrivilege(ctx.db(), id, ctx.user(), ctx.privileges().roles))
            return true;
        if (owner == QLatin1String("SYS"))
            return false; // ANY privileges do not reach SYS's objects
        for (const QString &privilege : catalog::anyPrivilegesToUse(type))
            if (ctx.hasPrivilege(privilege))
                return true;
        return false;
    };
}

} // namespace

QStringList exec::code::postProcessedSource(ExecContext &ctx, const QStringList &args)
{
    sqlite3 *db = ctx.db();
    plsql::PreprocessInput pre;
    pre.language = ctx.language();
    if (args.size() == 3) {
        const QString type = args[0].trimmed().toUpper();
        const QString owner = args[1].isEmpty() ? ctx.schema() : args[1];
        const QString &name = args[2];
        std::optional<qint64> id;
        {
            SqlQuery q(
                db, QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE owner = ?1 AND name = ?2 AND type "
                                   "= ?3 AND type IN ('PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', "
                                   "'TRIGGER', 'TYPE', 'TYPE BODY')"));
            q.bind(1, owner).bind(2, name).bind(3, type);
            if (q.next())
                id = q.integer(0);
        }
        // as ALL_SOURCE shows units: one's own; a trigger through CREATE ANY TRIGGER; another
        // unit granted (a body through a DEBUG grant on its specification); or any through the
        // system privileges that reach its kind
        const bool body = type.endsWith(QLatin1String(" BODY"));
        const bool typeKind = type.startsWith(QLatin1String("TYPE"));
        bool visible = id && (owner == ctx.user() || ctx.isSys());
        if (id && !visible && type == QLatin1String("TRIGGER")) {
            visible = ctx.hasPrivilege(QStringLiteral("CREATE ANY TRIGGER"));
        } else if (id && !visible) {
            const QSet<QString> &roles = ctx.privileges().roles;
            visible = catalog::hasAnyObjectPrivilege(db, *id, ctx.user(), roles);
            if (!visible && body) {
                SqlQuery spec(db, QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE owner = ?1 AND "
                                                 "name = ?2 AND type = ?3"));
                spec.bind(1, owner).bind(2, name).bind(3, type.left(type.size() - 5));
                visible = spec.next() && catalog::hasObjectPrivilege(
                                             db, spec.integer(0), QStringLiteral("DEBUG"), ctx.user(), roles);
            }
            const QString runAny = type == QLatin1String("PACKAGE BODY")
                                       ? QStringLiteral("CREATE ANY PROCEDURE")
                                   : type == QLatin1String("TYPE BODY") ? QStringLiteral("CREATE ANY TYPE")
                                   : type == QLatin1String("TYPE")      ? QStringLiteral("EXECUTE ANY TYPE")
                                                                   : QStringLiteral("EXECUTE ANY PROCEDURE");
            const QString createAny =
                typeKind ? QStringLiteral("CREATE ANY TYPE") : QStringLiteral("CREATE ANY PROCEDURE");
            visible = visible || ctx.hasPrivilege(runAny) || ctx.hasPrivilege(createAny) ||
                      ctx.hasPrivilege(QStringLiteral("DEBUG ANY PROCEDURE"));
        }
        if (!visible)
            ctx.fail(24234, {type, owner, name}, -1);
        SqlQuery q(db, type == QLatin1String("TRIGGER")
                           ? QStringLiteral("SELECT trigger_body FROM \"q$triggers\" WHERE obj_id = ?1")
                           : QStringLiteral("SELECT text FROM \"q$source\" WHERE obj_id = ?1 ORDER BY line"));
        q.bind(1, *id);
        while (q.next())
            pre.source += q.text(0);
        pre.unitName = name;
        pre.settings = plsql::storedSettings(db, *id);
        // with the rights of the unit's owner, as the compiler read it
        pre.constant = plsql::storedConstantResolver(db, owner);
    } else {
        pre.source = args.value(0);
        static const QRegularExpression named(
            QStringLiteral("^\\s*(?:PROCEDURE|FUNCTION|PACKAGE(?:\\s+BODY)?|TRIGGER|TYPE(?:\\s+BODY)?)\\s+"
                           "(?:(?:\"[^\"]+\"|[A-Z][A-Z0-9_$#]*)\\s*\\.\\s*)?(\"[^\"]+\"|[A-Z][A-Z0-9_$#]*)"),
            QRegularExpression::CaseInsensitiveOption);
        if (const auto m = named.match(pre.source); m.hasMatch())
            pre.unitName = m.captured(1).startsWith(u'"') ? m.captured(1).mid(1, m.captured(1).size() - 2)
                                                          : m.captured(1).toUpper();
        pre.settings = exec::session::sessionCompilerSettings(ctx);
        // read as the compiler reads a block the session runs
        pre.constant = plsql::storedConstantResolver(db, ctx.schema(), sessionMayUse(ctx));
    }
    const plsql::PreprocessOutput out = plsql::preprocess(pre);
    QStringList lines = out.text.split(u'\n');
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    for (const plsql::PreprocessMessage &m : out.messages)
        if (!m.warning)
            lines.append(m.text);
    return lines;
}

plsql::CompileOutput exec::code::compileBlockText(ExecContext &ctx, const QString &source)
{
    sqlite3 *db = ctx.db();
    plsql::CompileInput input;
    input.db = db;
    input.owner = ctx.schema();
    input.name = QString();
    input.kind = QStringLiteral("BLOCK");
    input.source = source;
    input.language = ctx.language();
    input.settings = exec::session::sessionCompilerSettings(ctx);
    auto compiling = std::make_shared<QSet<qint64>>();
    const Language language = ctx.language();
    input.compileReferenced = [db, compiling, language](qint64 ref) {
        if (!compiling->contains(ref))
            compileUnit(db, ref, compiling.get(), language);
        return sqlScalar(db, QStringLiteral("SELECT status FROM \"q$objects\" WHERE obj_id = ?1"), {ref})
            .toString();
    };
    input.mayUse = sessionMayUse(ctx);
    return plsql::compile(input);
}

} // namespace engine
