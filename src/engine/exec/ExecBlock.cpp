// Running PL/SQL: the host the interpreter (plsql/) asks for what lies outside PL/SQL —
// embedded SQL on the session (translated once per owner and text), stored units compiled
// from the catalog (an INVALID one recompiled at its use), names of the schema, the session's
// transaction and interruption — and the entry points: anonymous blocks, with the client's
// binds, and stored functions called from SQL.

#include "engine/exec/ExecBlock.h"
#include "engine/catalog/Catalog.h"
#include "engine/exec/BuiltinPackageCalls.h"
#include "engine/exec/DebugSessions.h"
#include "engine/exec/ExecStoredCode.h"
#include "engine/exec/ExecTriggers.h"
#include "engine/exec/Session.h"
#include "engine/plsql/PlsqlBuiltinPackages.h"
#include "engine/plsql/PlsqlErrors.h"
#include "engine/plsql/PlsqlRuntime.h"
#include "engine/sql/Parser.h"
#include "engine/translate/NameWalk.h"
#include "engine/translate/TranslatorImpl.h"
#include "engine/values/DateTimeZones.h"

#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <unordered_map>
#include <unordered_set>

#include <sqlite3.h>

namespace engine {

using plsql::TypeDesc;
using plsql::Value;
using plsql::VKind;

namespace {

TypeDesc typeOfColumn(const ColumnInfo &c)
{
    TypeDesc t;
    t.name = c.typeName;
    switch (c.type) {
    case OraType::Number:
    case OraType::Float:
        t.kind = VKind::Number;
        t.precision = c.precision;
        if (c.type == OraType::Number) {
            // NUMBER(*,s) has the largest precision; a scale may be negative (NUMBER(4,-1))
            if (c.precision < 0 && c.hasScale())
                t.precision = 38;
            t.scale = t.precision > 0 ? (c.hasScale() ? c.scale : 0) : Number::kNoScale;
        } else {
            t.scale = c.precision > 0 ? std::max(c.scale, 0) : Number::kNoScale;
        }
        break;
    case OraType::Date:
        t.kind = VKind::Date;
        break;
    case OraType::Timestamp:
    case OraType::TimestampTz:
    case OraType::TimestampLtz:
        t.kind = c.type == OraType::Timestamp     ? VKind::Timestamp
                 : c.type == OraType::TimestampTz ? VKind::TimestampTz
                                                  : VKind::TimestampLtz;
        // a %TYPE of a TIMESTAMP(n) column keeps n fractional digits, as the column does
        t.scale = c.scale >= 0 && c.scale <= 9 ? c.scale : Number::kNoScale;
        break;
    case OraType::IntervalYM:
        t.kind = VKind::IntervalYM;
        t.precision = c.precision < 0 ? 2 : c.precision;
        t.scale = 0;
        break;
    case OraType::IntervalDS:
        t.kind = VKind::IntervalDS;
        t.precision = c.precision < 0 ? 2 : c.precision;
        t.scale = c.scale < 0 ? 6 : c.scale;
        break;
    case OraType::Raw:
    case OraType::LongRaw:
    case OraType::Blob:
        t.kind = VKind::Raw;
        break;
    case OraType::Char:
    case OraType::NChar:
        t.kind = VKind::Text;
        t.length = c.charLength > 0 ? c.charLength : -1;
        t.blankPadded = true;
        t.charSemantics = c.type == OraType::NChar || (c.charLength > 0 && c.dataLength != c.charLength);
        break;
    case OraType::Varchar2:
    case OraType::NVarchar2:
        t.kind = VKind::Text;
        t.length = c.charLength > 0 ? c.charLength : c.dataLength > 0 ? c.dataLength : -1;
        break;
    default:
        t.kind = VKind::Text;
        break;
    }
    return t;
}

Value fromVariant(const QVariant &v, VKind kind, Language language)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return Value::ofInt(v.toLongLong());
    case QMetaType::Double:
        return Value::ofNumber(Number::fromDouble(v.toDouble()));
    case QMetaType::Bool:
        return Value::ofBool(v.toBool());
    case QMetaType::QDateTime: {
        // A fraction makes it a TIMESTAMP: a DATE would keep it unseen.
        const DateTime d = DateTime::fromQDateTime(v.toDateTime());
        return Value::ofDate(d, kind == VKind::Timestamp || d.nanosecond != 0);
    }
    case QMetaType::QDate:
        return Value::ofDate(DateTime::fromQDateTime(v.toDate().startOfDay(QTimeZone::utc())));
    case QMetaType::QByteArray: {
        Value r;
        r.kind = VKind::Raw;
        r.raw = v.toByteArray();
        if (r.raw.isEmpty())
            return {};
        return r;
    }
    default:
        break;
    }
    const QString s = v.toString();
    if (kind == VKind::Number)
        if (const auto n = Number::parse(QStringView(s), Language::English))
            return Value::ofNumber(*n);
    Q_UNUSED(language);
    return Value::ofText(s);
}

// A zoned or interval value from its storage form (see Types.h); nothing for other types or
// a stored form that is not one.
std::optional<Value> zonedOrIntervalValue(sqlite3_value *v, const TypeDesc &t)
{
    switch (t.kind) {
    case VKind::TimestampTz:
    case VKind::TimestampLtz: {
        if (sqlite3_value_type(v) != SQLITE_TEXT)
            return std::nullopt;
        const auto z = tz::zonedFromStorage(std::string_view(
            reinterpret_cast<const char *>(sqlite3_value_text(v)), size_t(sqlite3_value_bytes(v))));
        if (!z)
            return std::nullopt;
        Value r = Value::ofZoned(z->utc, z->zone);
        if (t.kind == VKind::TimestampLtz) {
            r.kind = VKind::TimestampLtz;
            r.text.clear();
        }
        return r;
    }
    case VKind::IntervalYM:
    case VKind::IntervalDS:
        if (sqlite3_value_type(v) != SQLITE_INTEGER)
            return std::nullopt;
        return Value::ofInterval(sqlite3_value_int64(v), t.kind == VKind::IntervalYM, t.precision, t.scale);
    default:
        return std::nullopt;
    }
}

QVariant toVariant(const Value &v)
{
    switch (v.kind) {
    case VKind::Null:
        return {};
    case VKind::Number: {
        // as the engine stores numbers
        const NumberStorage n = numberStorage(v.number);
        if (n.kind == NumberStorage::Integer)
            return QVariant(qlonglong(n.integer));
        if (n.kind == NumberStorage::Real)
            return QVariant(n.real);
        return QString::fromStdString(n.text);
    }
    case VKind::Text:
        return v.text;
    case VKind::Date:
        return QString::fromStdString(v.date.toDateStorage());
    case VKind::Timestamp:
        return QString::fromStdString(v.date.toTimestampStorage());
    case VKind::Boolean:
        return v.boolean;
    case VKind::Raw:
        return v.raw;
    case VKind::TimestampTz:
        return QString::fromStdString(tz::zonedToStorage({v.date, v.text}));
    case VKind::TimestampLtz:
        // the instant, as a LOCAL TIME ZONE column keeps it
        return QString::fromStdString(tz::zonedToStorage({v.date, QStringLiteral("+00:00")}));
    case VKind::IntervalYM:
    case VKind::IntervalDS:
        return qlonglong(v.interval);
    default:
        return {};
    }
}

// A value as the client reads it (what Statement::value gives for a column of its type).
QVariant clientVariant(const Value &v, const FunctionContext &nls)
{
    switch (v.kind) {
    case VKind::TimestampTz:
    case VKind::TimestampLtz:
    case VKind::IntervalYM:
    case VKind::IntervalDS:
        return plsql::valueText(v, nls);
    case VKind::Number:
        if (v.number.isInteger())
            if (const auto i = v.number.toInt64())
                return QVariant(qlonglong(*i));
        return v.number.toText();
    case VKind::Date:
    case VKind::Timestamp:
        return v.date.toQDateTime();
    case VKind::Collection: {
        // A collection bound as a host array (the lines of DBMS_OUTPUT.GET_LINES): its
        // elements in index order.
        QVariantList elements;
        if (v.collection) {
            elements.reserve(qsizetype(v.collection->items.size()));
            v.collection->items.forEach(
                [&](qint64, const plsql::Value &item) { elements.append(clientVariant(item, nls)); });
        }
        return elements;
    }
    default:
        return toVariant(v);
    }
}

// What the host made of one embedded statement of compiled code at its last run: a loop runs
// it again with the same translation and the same statement object, rebound. The text, owner,
// rights and binds' kinds it was made for are compared at each run (a recompiled unit may put
// another statement at the same address); the translation's version answers for the schema.
struct EmbeddedSite
{
    QString owner, user, schema, text, kinds;
    ast::StatementKind returned = ast::StatementKind::Select; // see Host::runReturning
    std::shared_ptr<PreparedText> prepared;
    int parameters = 0;
    // Not in use: taken by a run whose rows are open, so that a run the statement's own SQL
    // starts (a function it calls) makes one of its own.
    std::unique_ptr<StatementImpl> idle;
};

// A statement of PL/SQL's, made for a call or kept in the session's own package state (a
// package's cursor left open between calls): it points at its session without holding it, or
// a session with an open cursor would never go.
std::unique_ptr<StatementImpl> plsqlStatement(exec::ExecContext &ctx, std::shared_ptr<PreparedText> text)
{
    const std::shared_ptr<SessionImpl> session = ctx.weakSession().lock();
    return std::make_unique<StatementImpl>(
        std::shared_ptr<SessionImpl>(std::shared_ptr<SessionImpl>(), session.get()), std::move(text));
}

// The type a zoned or interval bind is read as by SQL: its widest, or a zoned variable's declared
// precision.
ColumnInfo bindInfo(VKind kind, int digits = -1)
{
    ColumnInfo c;
    const int scale = digits >= 0 ? digits : 9;
    switch (kind) {
    case VKind::TimestampTz:
        c.type = OraType::TimestampTz;
        c.typeName = QStringLiteral("TIMESTAMP(%1) WITH TIME ZONE").arg(scale);
        c.scale = scale;
        break;
    case VKind::TimestampLtz:
        c.type = OraType::TimestampLtz;
        c.typeName = QStringLiteral("TIMESTAMP(%1) WITH LOCAL TIME ZONE").arg(scale);
        c.scale = scale;
        break;
    case VKind::IntervalYM:
        c.type = OraType::IntervalYM;
        c.typeName = QStringLiteral("INTERVAL YEAR(9) TO MONTH");
        c.precision = 9;
        c.scale = 0;
        break;
    default:
        c.type = OraType::IntervalDS;
        c.typeName = QStringLiteral("INTERVAL DAY(9) TO SECOND(9)");
        c.precision = 9;
        c.scale = 9;
        break;
    }
    return c;
}

class StatementRows : public plsql::SqlRows
{
public:
    // levels: the session whose statements run from PL/SQL a fetch counts among (a fetch runs
    // the functions of the query's rows)
    StatementRows(exec::CursorSlot slot, std::unique_ptr<StatementImpl> s, Language language,
                  std::shared_ptr<EmbeddedSite> site = nullptr, plsql::SessionState *levels = nullptr,
                  const QString &owner = QString())
        : m_slot(std::move(slot)), m_statement(std::move(s)), m_language(language), m_site(std::move(site)),
          m_levels(levels), m_owner(owner)
    {
        if (m_levels)
            m_statement->fetchesAs(m_levels, m_owner);
        if (m_statement->isQuery())
            for (const ColumnInfo &c : m_statement->columns()) {
                m_types.push_back(typeOfColumn(c));
                m_plainText.push_back(c.type == OraType::Varchar2 || c.type == OraType::NVarchar2 ||
                                      c.type == OraType::Char || c.type == OraType::NChar);
            }
    }
    ~StatementRows() override
    {
        m_statement->close();
        if (m_site && !m_site->idle)
            m_site->idle = std::move(m_statement);
    }
    bool next() override
    {
        if (!m_statement->isQuery())
            return false;
        if (!m_levels)
            return m_statement->next();
        const plsql::SqlLevel level(*m_levels);
        const plsql::RunningAs as(*m_levels, m_owner);
        return m_statement->next();
    }
    int columnCount() const override { return int(m_types.size()); }
    QString columnName(int i) const override { return m_statement->columns().at(i).name; }
    TypeDesc columnType(int i) const override { return m_types.at(size_t(i)); }
    Value value(int i) const override
    {
        const VKind kind = m_types.at(size_t(i)).kind;
        // A whole number and a character column's text, the most of a loop's fetches, straight
        // from SQLite's value; the client's value of the column otherwise.
        if (sqlite3_value *v = m_statement->storedValue(i)) {
            const int stored = sqlite3_value_type(v);
            if (stored == SQLITE_NULL)
                return {};
            if (kind == VKind::Number && stored == SQLITE_INTEGER)
                return Value::ofInt(sqlite3_value_int64(v));
            if (kind == VKind::Text && stored == SQLITE_TEXT && m_plainText.at(size_t(i))) {
                Value text = Value::ofText(QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
                // a CHAR column's value compares blank-padded in PL/SQL, as the column does in SQL
                text.fixedChar = text.kind == VKind::Text && m_types.at(size_t(i)).blankPadded;
                return text;
            }
            if (kind >= VKind::TimestampTz)
                if (auto zoned = zonedOrIntervalValue(v, m_types.at(size_t(i))))
                    return *std::move(zoned);
            // from the stored text: the client's QDateTime would drop what lies below the millisecond
            if ((kind == VKind::Timestamp || kind == VKind::Date) && stored == SQLITE_TEXT)
                if (const auto d = DateTime::fromStorage(
                        std::string_view(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                         size_t(sqlite3_value_bytes(v)))))
                    return Value::ofDate(*d, kind == VKind::Timestamp);
        }
        Value value = fromVariant(m_statement->value(i), kind, m_language);
        value.fixedChar = value.kind == VKind::Text && m_types.at(size_t(i)).blankPadded;
        return value;
    }
    qint64 rowsAffected() const override { return m_statement->rowsAffected(); }
    QString lastRowId() const override { return m_statement->lastRowId(); }

private:
    exec::CursorSlot m_slot;
    std::unique_ptr<StatementImpl> m_statement;
    Language m_language;
    std::shared_ptr<EmbeddedSite> m_site;
    plsql::SessionState *m_levels = nullptr;
    QString m_owner; // whose rights its rows are fetched with (a definer's, or empty)
    std::vector<TypeDesc> m_types;
    std::vector<bool> m_plainText; // read as SQLite's text as it is
};

// What the catalog told the host, kept for the session until the schema (or the session's
// settings) change: a stored function called for every row of a query must not read the
// catalog every time. Nothing a function called from a query runs can change the schema, so
// within one execution of a query it is looked at once.
struct HostCache
{
    quint64 generation = 0;
    // the session's execution count when the generation was read
    quint64 checkedAt = 0;
    std::unordered_set<qint64> checkedUnits; // found VALID with their serial unchanged
    QHash<QString, std::optional<plsql::RoutineTarget>> routines;
    QHash<QString, std::optional<plsql::SchemaCollectionType>> collectionTypes;
    // shared: a call holds its target with one reference count, not one per name
    std::unordered_map<qint64, std::shared_ptr<const plsql::RoutineTarget>> objects;
    std::unordered_map<qint64, qint64> packageBodies;                       // heading → body, 0 for none
    std::unordered_map<qint64, std::shared_ptr<plsql::CallPlan>> callPlans; // functions called from SQL
    std::vector<plsql::Value> spareArguments; // a call's argument list, kept for the next call

    static HostCache &of(exec::ExecContext &ctx, bool withinQuery)
    {
        plsql::SessionState &state = ctx.plsqlState();
        if (!state.hostCache)
            state.hostCache = std::make_shared<HostCache>();
        HostCache &c = *static_cast<HostCache *>(state.hostCache.get());
        // Nothing here names the temporary schema: while no statement has run since the last
        // look, the cache stands unless the schema changed (within a query: not even then).
        const quint64 executions = ctx.executions();
        if (c.checkedAt == executions && c.generation &&
            (withinQuery || ctx.currentButTemporary(c.generation)))
            return c;
        c.checkedAt = executions;
        const quint64 now = ctx.generation();
        if (c.generation != now) {
            c.checkedUnits.clear();
            c.routines.clear();
            c.collectionTypes.clear();
            c.objects.clear();
            c.packageBodies.clear();
            c.callPlans.clear();
            c.generation = now;
        }
        return c;
    }
};

// The sequence a translated "SELECT s.NEXTVAL FROM DUAL" advances, as owner and name: the
// query reads SYS.DUAL alone and its one column is its one call of ora_nextval, whose first two
// arguments are the names as literals. Nothing when the translation holds anything else.
std::optional<std::pair<QString, QString>> onlySequence(const PreparedText &t)
{
    const Translation *tr = t.translation.get();
    if (!tr || !tr->isQuery || tr->columns.size() != 1 || !tr->extraSql.isEmpty() ||
        !tr->routines.isEmpty() || tr->tables.size() != 1 || tr->tables[0].owner != QLatin1String("SYS") ||
        tr->tables[0].name != QLatin1String("DUAL"))
        return std::nullopt;
    const QString &sql = tr->sql;
    const QLatin1StringView call("ora_nextval(");
    const qsizetype at = sql.indexOf(call);
    if (at < 0 || sql.indexOf(call, at + 1) >= 0 || sql.contains(QLatin1StringView("ora_currval(")))
        return std::nullopt;
    qsizetype i = at + call.size();
    auto literal = [&](QString &out) {
        if (i >= sql.size() || sql.at(i) != u'\'')
            return false;
        for (++i; i < sql.size(); ++i) {
            if (sql.at(i) != u'\'') {
                out += sql.at(i);
            } else if (i + 1 < sql.size() && sql.at(i + 1) == u'\'') {
                out += u'\'';
                ++i;
            } else {
                ++i;
                return true;
            }
        }
        return false;
    };
    QString owner, name;
    if (!literal(owner) || !QStringView(sql).mid(i).startsWith(QLatin1StringView(", ")))
        return std::nullopt;
    i += 2;
    if (!literal(name))
        return std::nullopt;
    return std::make_pair(owner, name);
}

class HostImpl : public plsql::Host
{
public:
    explicit HostImpl(exec::ExecContext &ctx) : m_ctx(ctx) {}

    Language language() const override { return m_ctx.language(); }
    const FunctionContext &nls() const override { return m_ctx.functions(); }
    void setVarcharLimit(qint64 bytes) override { m_ctx.functions().varcharLimit = bytes; }
    QString sessionUser() const override { return m_ctx.user(); }

    // Translated as owner (a definer's-rights unit) or with the session's rights (empty owner).
    // returned: the DML whose RETURNING the query reads (Host::runReturning), or Select.
    std::shared_ptr<PreparedText> prepared(const QString &owner, const QString &text,
                                           const std::vector<Value> *binds = nullptr,
                                           ast::StatementKind returned = ast::StatementKind::Select)
    {
        // the binds' kinds are part of the translation, and so is what a RETURNING query may read
        QString kinds;
        if (returned != ast::StatementKind::Select)
            kinds += QChar(u'0' + int(returned));
        if (binds)
            for (const Value &v : *binds) {
                kinds += QChar(u'A' + int(v.kind));
                if (v.timestampDigits >= 0)
                    kinds += QChar(u'0' + v.timestampDigits);
            }
        const QString key = (owner.isEmpty() ? u'@' + m_ctx.user() + u'.' + m_ctx.schema() : owner) +
                            u'\x1f' + kinds + u'\x1f' + text;
        auto &cache = m_ctx.plsqlTexts();
        if (auto t = cache.value(key); t && t->version == m_ctx.generation())
            return t;
        auto t = std::make_shared<PreparedText>();
        t->key = text;
        auto work = [&] {
            t->statement = parseStatement(text, language());
            t->version = m_ctx.generation();
            if (returned != ast::StatementKind::Select && t->statement->kind == ast::StatementKind::Select)
                static_cast<ast::SelectStatement &>(*t->statement).returningOf = returned;
            QHash<QString, ColumnInfo> types;
            if (binds)
                for (qsizetype i = 0; i < t->statement->binds.size() && size_t(i) < binds->size(); ++i) {
                    switch ((*binds)[size_t(i)].kind) {
                    case VKind::Number:
                        types.insert(t->statement->binds[i], tr::numberInfo());
                        break;
                    case VKind::Date:
                        types.insert(t->statement->binds[i], tr::dateInfo());
                        break;
                    case VKind::Timestamp: {
                        const int digits = (*binds)[size_t(i)].timestampDigits;
                        types.insert(t->statement->binds[i], tr::timestampInfo(digits >= 0 ? digits : 6));
                        break;
                    }
                    case VKind::TimestampTz:
                    case VKind::TimestampLtz:
                        types.insert(t->statement->binds[i],
                                     bindInfo((*binds)[size_t(i)].kind, (*binds)[size_t(i)].timestampDigits));
                        break;
                    case VKind::IntervalYM:
                    case VKind::IntervalDS:
                        types.insert(t->statement->binds[i], bindInfo((*binds)[size_t(i)].kind));
                        break;
                    default:
                        break;
                    }
                }
            m_ctx.setBindTypes(types);
            struct Clear
            {
                exec::ExecContext &ctx;
                ~Clear() { ctx.setBindTypes({}); }
            } clear{m_ctx};
            if ((t->statement->kind == ast::StatementKind::Insert ||
                 t->statement->kind == ast::StatementKind::Update ||
                 t->statement->kind == ast::StatementKind::Delete) &&
                exec::triggers::insteadOfView(m_ctx, *t->statement))
                return; // a view's INSTEAD OF triggers do the change
            switch (t->statement->kind) {
            case ast::StatementKind::Select:
            case ast::StatementKind::Insert:
            case ast::StatementKind::Update:
            case ast::StatementKind::Delete:
            case ast::StatementKind::Merge:
                t->translation = std::make_shared<Translation>(translate(*t->statement, m_ctx.resolver()));
                break;
            default:
                break;
            }
        };
        // A definer's rights hold no role, also when the definer runs its own code.
        if (owner.isEmpty())
            work();
        else
            m_ctx.runAs(owner, work);
        if (t->translation) {
            if (cache.size() > 2000) {
                for (auto &old : cache) {
                    for (sqlite3_stmt *st : std::as_const(old->idle))
                        sqlite3_finalize(st);
                    old->idle.clear();
                    old->embedded = false;
                }
                cache.clear();
            }
            // its prepared statements stay idle between executions
            t->embedded = true;
            cache.insert(key, t);
        }
        return t;
    }

    std::unique_ptr<plsql::SqlRows> runSqlAt(const void *at, const QString &owner, const QString &text,
                                             const std::vector<Value> &binds) override
    {
        return runAt(at, owner, text, binds, ast::StatementKind::Select);
    }

    std::unique_ptr<plsql::SqlRows> runReturning(const void *site, const QString &owner, const QString &text,
                                                 const std::vector<Value> &binds,
                                                 ast::StatementKind dml) override
    {
        return site ? runAt(site, owner, text, binds, dml) : runText(owner, text, binds, dml);
    }

    std::unique_ptr<plsql::SqlRows> runAt(const void *at, const QString &owner, const QString &text,
                                          const std::vector<Value> &binds, ast::StatementKind returned)
    {
        checkSqlLevel();
        if (m_sites.size() > 1000 && !m_sites.count(at))
            m_sites.clear(); // blocks compiled anew at each EXECUTE IMMEDIATE bring new sites
        std::shared_ptr<EmbeddedSite> &slot = m_sites[at];
        if (!slot)
            slot = std::make_shared<EmbeddedSite>();
        EmbeddedSite &site = *slot;
        bool same = site.prepared && site.prepared->embedded && site.text == text && site.owner == owner &&
                    site.returned == returned && site.kinds.size() == qsizetype(binds.size()) &&
                    (!owner.isEmpty() || (site.user == m_ctx.user() && site.schema == m_ctx.schema()));
        for (size_t i = 0; same && i < binds.size(); ++i)
            same = site.kinds.at(qsizetype(i)) == QChar(u'A' + int(binds[i].kind));
        if (!same || site.prepared->version != m_ctx.generation()) {
            auto t = prepared(owner, text, &binds, returned);
            if (!t->translation || !t->embedded) {
                m_sites.erase(at);
                return runText(owner, text, binds, returned);
            }
            site.prepared = t;
            site.text = text;
            site.owner = owner;
            site.returned = returned;
            site.user = m_ctx.user();
            site.schema = m_ctx.schema();
            site.kinds.clear();
            for (const Value &v : binds)
                site.kinds += QChar(u'A' + int(v.kind));
            site.parameters = int(t->translation->parameterNames.size());
            site.idle.reset();
        }
        const std::shared_ptr<PreparedText> &t = site.prepared;
        checkRun(*t);
        exec::CursorSlot cursor(m_ctx);
        std::unique_ptr<StatementImpl> statement = std::move(site.idle);
        if (!statement)
            statement = plsqlStatement(m_ctx, t);
        for (int i = 0; i < site.parameters; ++i)
            statement->bind(i, i < int(binds.size()) ? bindVariant(binds[size_t(i)]) : QVariant());
        {
            const plsql::SqlLevel level(m_ctx.plsqlState());
            const plsql::RunningAs as(m_ctx.plsqlState(), owner);
            statement->executeCurrent();
        }
        return std::make_unique<StatementRows>(std::move(cursor), std::move(statement), language(), slot,
                                               &m_ctx.plsqlState(), owner);
    }

    // What the statement may not do where it runs: touch a table whose row trigger runs, change
    // data inside a query.
    void checkRun(const PreparedText &t)
    {
        if (!m_mutating.isEmpty())
            for (const TableRef &r : t.translation->tables)
                if (m_mutating.contains(r.objectId))
                    m_ctx.fail(4091, {r.owner + u'.' + r.name});
        if (!t.translation->isQuery && m_queryDepth > 0)
            m_ctx.fail(14551);
    }

    // A statement run from PL/SQL inside one at Oracle's bound is refused (a trigger that fires
    // itself through another, a function that queries itself), before it costs anything.
    void checkSqlLevel()
    {
        if (m_ctx.plsqlState().sqlLevel >= plsql::kMaxSqlLevels)
            m_ctx.fail(36, {QString::number(plsql::kMaxSqlLevels)});
    }

    std::unique_ptr<plsql::SqlRows> runSql(const QString &owner, const QString &text,
                                           const std::vector<Value> &binds) override
    {
        return runText(owner, text, binds, ast::StatementKind::Select);
    }

    std::unique_ptr<plsql::SqlRows> runText(const QString &owner, const QString &text,
                                            const std::vector<Value> &binds, ast::StatementKind returned)
    {
        checkSqlLevel();
        auto t = prepared(owner, text, &binds, returned);
        if (!m_mutating.isEmpty() && t->translation)
            for (const TableRef &r : t->translation->tables)
                if (m_mutating.contains(r.objectId))
                    m_ctx.fail(4091, {r.owner + u'.' + r.name});
        if (!t->translation) {
            const ast::StatementKind k = t->statement->kind;
            if (k == ast::StatementKind::Commit || k == ast::StatementKind::Rollback ||
                k == ast::StatementKind::Savepoint || k == ast::StatementKind::SetTransaction) {
                transaction(text);
                return std::make_unique<StatementRows>(
                    exec::CursorSlot(m_ctx),
                    plsqlStatement(m_ctx, prepared(owner, QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = 0"))),
                    language());
            }
            if (m_queryDepth > 0)
                m_ctx.fail(14552); // DDL (COMMIT and ROLLBACK answer so in transaction())
        } else if (!t->translation->isQuery && m_queryDepth > 0) {
            m_ctx.fail(14551);
        }
        exec::CursorSlot cursor(m_ctx);
        auto statement = plsqlStatement(m_ctx, t);
        const int n = int(statement->parameterNames().size());
        for (int i = 0; i < n; ++i)
            statement->bind(i, i < int(binds.size()) ? bindVariant(binds[size_t(i)]) : QVariant());
        {
            const plsql::SqlLevel level(m_ctx.plsqlState());
            const plsql::RunningAs as(m_ctx.plsqlState(), owner);
            // DDL a definer's code runs is the definer's: its schema, its own privileges
            if (!t->translation && !owner.isEmpty())
                m_ctx.runAs(owner, [&] { statement->execute(); });
            else
                statement->execute();
        }
        return std::make_unique<StatementRows>(std::move(cursor), std::move(statement), language(), nullptr,
                                               &m_ctx.plsqlState(), owner);
    }

    // What running the query would do around its one call of the sequence, in its order: the
    // checks of runSql, the open cursor it counts, the session's checks at execute, the value or
    // the error the call gives. The catalog's copy of the sequence's mark is written once the
    // block has run (the reservation file, which every session and process draws values from, has
    // it already): a loop drawing values commits no catalog write for each range it reserves.
    // While this process's range lasts, a value is taken from it with no look at the reservation
    // file or at other processes' schema changes (the block's statement looked at those when it
    // started). The next range, and each value of a NOCACHE or ORDER sequence, is reserved
    // through the file, without that look while the sequence's record shows that no process
    // altered or dropped it since this one last drew from it.
    std::optional<Value> sequenceNext(const QString &owner, const QString &text) override
    {
        checkSqlLevel();
        const std::shared_ptr<SessionImpl> session = m_ctx.weakSession().lock();
        if (!session)
            return std::nullopt;
        // Each text keeps its own site: a loop drawing from several sequences in turn takes
        // every value the quick way.
        auto found = m_sequenceSites.find(text);
        const bool same =
            found != m_sequenceSites.end() && found->prepared && found->owner == owner &&
            (!owner.isEmpty() || (found->user == m_ctx.user() && found->schema == m_ctx.schema())) &&
            session->currentButTemporary(found->prepared->version);
        if (!same) {
            if (found != m_sequenceSites.end())
                m_sequenceSites.erase(found);
            const std::shared_ptr<PreparedText> t = prepared(owner, text);
            auto sequence = onlySequence(*t);
            if (!sequence)
                return std::nullopt;
            if (m_sequenceSites.size() >= kSequenceSites)
                m_sequenceSites.clear();
            SequenceSite fresh;
            fresh.prepared = t;
            fresh.sequence = *std::move(sequence);
            fresh.owner = owner;
            fresh.user = m_ctx.user();
            fresh.schema = m_ctx.schema();
            found = m_sequenceSites.insert(text, std::move(fresh));
        }
        // (nothing below adds a site, which could move this one)
        SequenceSite &site = *found;
        const std::shared_ptr<PreparedText> t = site.prepared; // held: a failure below may clear the site
        if (!m_mutating.isEmpty())
            for (const TableRef &r : t->translation->tables)
                if (m_mutating.contains(r.objectId))
                    m_ctx.fail(4091, {r.owner + u'.' + r.name});
        const exec::CursorSlot cursor(m_ctx);
        session->checkUsable(false);
        std::optional<QVariant> v;
        if (same)
            v = session->sequenceNextKnown(site.id);
        if (!v) {
            session->checkUsable();
            if (t->version != m_ctx.generation()) {
                site = {};
                return std::nullopt; // the query is translated again
            }
            QString error;
            v = session->sequenceNext(site.sequence.first, site.sequence.second, &error);
            if (!error.isEmpty())
                throw OraException(session->mapSqliteError(SQLITE_ERROR, error, ast::StatementKind::Select));
            site.id = session->sequenceIdOf(site.sequence.first, site.sequence.second);
        }
        if (v->typeId() == QMetaType::LongLong)
            return Value::ofInt(v->toLongLong());
        return fromVariant(*v, VKind::Number, language());
    }

    quint64 namesGeneration() override { return HostCache::of(m_ctx, m_queryDepth > 0).generation; }

    std::vector<std::pair<QString, TypeDesc>> describe(const QString &owner, const QString &text) override
    {
        return describeReturning(owner, text, ast::StatementKind::Select);
    }

    std::vector<std::pair<QString, TypeDesc>> describeReturning(const QString &owner, const QString &text,
                                                                ast::StatementKind dml) override
    {
        std::vector<std::pair<QString, TypeDesc>> out;
        auto t = prepared(owner, text, nullptr, dml);
        if (t->translation)
            for (const ColumnInfo &c : t->translation->columns)
                out.emplace_back(c.name, typeOfColumn(c));
        return out;
    }

    void transaction(const QString &text) override
    {
        const ast::StatementPtr s = parseStatement(text, language());
        switch (s->kind) {
        case ast::StatementKind::Commit:
        case ast::StatementKind::Rollback:
        case ast::StatementKind::Savepoint:
        case ast::StatementKind::SetTransaction:
            break;
        default:
            m_ctx.fail(3001, {QStringLiteral("this statement in PL/SQL")});
        }
        if (m_queryDepth > 0)
            m_ctx.fail(14552);
        // a trigger (and what it calls) runs inside the statement that fired it
        if (m_ctx.plsqlState().trigger || m_ctx.plsqlState().systemEvent)
            m_ctx.fail(4092,
                       {s->kind == ast::StatementKind::Commit      ? QStringLiteral("COMMIT")
                        : s->kind == ast::StatementKind::Rollback  ? QStringLiteral("ROLLBACK")
                        : s->kind == ast::StatementKind::Savepoint ? QStringLiteral("SET SAVEPOINT")
                                                                   : QStringLiteral("SET TRANSACTION")});
        const bool whole = s->kind == ast::StatementKind::Commit ||
                           (s->kind == ast::StatementKind::Rollback &&
                            static_cast<const ast::TransactionStatement &>(*s).savepoint.isEmpty());
        if (whole) {
            if (blockSavepoint) {
                sqlExec(m_ctx.db(), QStringLiteral("RELEASE \"q$block\""));
                blockSavepoint = false;
            }
            committedInside = true;
            ++m_ctx.plsqlState().transactionsEnded;
        }
        m_ctx.transactionStatement(*s);
    }

    void asOneStatement(const std::function<void()> &work) override
    {
        // Each statement has undone its own failure; this undoes those before it that succeeded.
        // Outside a transaction the first of them opens it, and undoing is rolling it back.
        m_ctx.transactionLost();
        const bool open = m_ctx.inTransaction();
        const quint64 ended = m_ctx.transactionsEnded();
        if (open)
            m_ctx.statementSavepoint();
        try {
            work();
        } catch (...) {
            if (m_ctx.transactionsEnded() == ended) {
                if (open)
                    m_ctx.undoStatement();
                else if (m_ctx.inTransaction())
                    m_ctx.rollbackWork();
            }
            throw;
        }
        if (open && m_ctx.transactionsEnded() == ended)
            m_ctx.releaseStatement();
    }

    // [schema.]name or [schema.]package.member, through synonyms.
    std::optional<plsql::RoutineTarget> resolveRoutine(const QString &owner,
                                                       const QStringList &parts) override
    {
        if (parts.isEmpty() || parts.size() > 3)
            return std::nullopt;
        const QString schema = owner.isEmpty() ? m_ctx.schema() : owner;
        HostCache &cache = HostCache::of(m_ctx, m_queryDepth > 0);
        const QString key = schema + u'\x1f' + parts.join(u'\x1f');
        if (const auto it = cache.routines.constFind(key); it != cache.routines.constEnd())
            return *it;
        const auto found = lookupRoutine(schema, parts);
        cache.routines.insert(key, found);
        return found;
    }

    std::optional<plsql::RoutineTarget> lookupRoutine(const QString &schema, const QStringList &parts)
    {
        sqlite3 *db = m_ctx.db();
        auto find = [&](QString o, QString name, bool publicToo) -> std::optional<catalog::ObjectRow> {
            NameWalk chain(kSynonymChainBound);
            for (int depth = 0;; ++depth) {
                auto row = catalog::findObject(db, o, name);
                if (!row && depth == 0 && publicToo)
                    row = catalog::findObject(db, QStringLiteral("PUBLIC"), name);
                if (!row)
                    return std::nullopt;
                if (row->type != QLatin1String("SYNONYM"))
                    return row;
                if (chain.step(row->id) != NameWalk::Step::Taken)
                    return std::nullopt;
                SqlQuery q(db, QStringLiteral(
                                   "SELECT table_owner, table_name FROM \"q$synonyms\" WHERE obj_id = ?1"));
                q.bind(1, row->id);
                if (!q.next())
                    return std::nullopt;
                o = q.text(0);
                name = q.text(1);
            }
            return std::nullopt;
        };
        // an object type, whose constructor the interpreter names as a gap of its own
        auto objectType = [db](const catalog::ObjectRow &r) {
            return r.type == QLatin1String("TYPE") &&
                   sqlScalar(db, QStringLiteral("SELECT typecode FROM \"q$types\" WHERE obj_id = ?1"), {r.id})
                           .toString() == QLatin1String("OBJECT");
        };
        auto code = [&](const catalog::ObjectRow &r) {
            return r.type == QLatin1String("PROCEDURE") || r.type == QLatin1String("FUNCTION") ||
                   r.type == QLatin1String("PACKAGE") || objectType(r);
        };
        auto target = [](const catalog::ObjectRow &r, const QString &member) {
            plsql::RoutineTarget t;
            t.objectId = r.id;
            t.owner = r.owner;
            t.name = r.name;
            t.type = r.type;
            t.member = member;
            return t;
        };
        if (parts.size() == 1) {
            if (const auto row = find(schema, parts[0], true); row && code(*row))
                return target(*row, QString());
            return std::nullopt;
        }
        if (parts.size() == 2) {
            if (const auto row = find(schema, parts[0], true); row && row->type == QLatin1String("PACKAGE"))
                return target(*row, parts[1]);
            if (const auto row = find(parts[0], parts[1], false); row && code(*row))
                return target(*row, QString());
            return std::nullopt;
        }
        if (const auto row = find(parts[0], parts[1], false); row && row->type == QLatin1String("PACKAGE"))
            return target(*row, parts[2]);
        return std::nullopt;
    }

    std::optional<plsql::SchemaCollectionType> collectionType(const QString &owner,
                                                              const QStringList &parts) override
    {
        if (parts.isEmpty() || parts.size() > 2)
            return std::nullopt;
        const QString schema = owner.isEmpty() ? m_ctx.schema() : owner;
        HostCache &cache = HostCache::of(m_ctx, m_queryDepth > 0);
        const QString key = schema + u'\x1f' + parts.join(u'\x1f');
        if (const auto it = cache.collectionTypes.constFind(key); it != cache.collectionTypes.constEnd())
            return *it;
        const auto found = lookupCollectionType(schema, parts);
        cache.collectionTypes.insert(key, found);
        return found;
    }

    // [schema.]name through synonyms (PUBLIC's for a name alone) to a TABLE OF or VARRAY type.
    std::optional<plsql::SchemaCollectionType> lookupCollectionType(const QString &schema,
                                                                    const QStringList &parts)
    {
        sqlite3 *db = m_ctx.db();
        QString o = parts.size() == 2 ? parts[0] : schema;
        QString name = parts.back();
        std::optional<catalog::ObjectRow> row;
        NameWalk chain(kSynonymChainBound);
        for (int depth = 0;; ++depth) {
            row = catalog::findObject(db, o, name);
            if (!row && depth == 0 && parts.size() == 1)
                row = catalog::findObject(db, QStringLiteral("PUBLIC"), name);
            if (!row || row->type != QLatin1String("SYNONYM"))
                break;
            if (chain.step(row->id) != NameWalk::Step::Taken)
                return std::nullopt;
            SqlQuery q(
                db, QStringLiteral("SELECT table_owner, table_name FROM \"q$synonyms\" WHERE obj_id = ?1"));
            q.bind(1, row->id);
            if (!q.next())
                return std::nullopt;
            o = q.text(0);
            name = q.text(1);
            row.reset();
        }
        if (!row || row->type != QLatin1String("TYPE"))
            return std::nullopt;
        SqlQuery q(db,
                   QStringLiteral("SELECT upper_bound, elem_type_owner, elem_type_name, elem_length, "
                                  "elem_precision, elem_scale, coll_type FROM \"q$types\" WHERE obj_id = ?1 "
                                  "AND typecode = 'COLLECTION'"));
        q.bind(1, row->id);
        if (!q.next())
            return std::nullopt;
        plsql::SchemaCollectionType t;
        t.owner = row->owner;
        t.name = row->name;
        auto intOr = [&](int i) { return q.isNull(i) ? -1 : int(q.integer(i)); };
        if (q.text(6) == QLatin1String("VARYING ARRAY"))
            t.limit = q.isNull(0) ? -1 : q.integer(0);
        t.elementOwner = q.text(1);
        t.elementName = q.text(2);
        t.elementLength = intOr(3);
        t.elementPrecision = intOr(4);
        t.elementScale = intOr(5);
        t.elementScaleGiven = !q.isNull(5);
        return t;
    }

    std::shared_ptr<const plsql::StoredUnit> unit(qint64 id) override
    {
        sqlite3 *db = m_ctx.db();
        plsql::SessionState &state = m_ctx.plsqlState();
        HostCache &cache = HostCache::of(m_ctx, m_queryDepth > 0);
        if (cache.checkedUnits.count(id))
            if (const auto it = state.units.find(id); it != state.units.end())
                return it->second;
        QString owner, name, type, status;
        {
            SqlQuery q(
                db, QStringLiteral("SELECT owner, name, type, status FROM \"q$objects\" WHERE obj_id = ?1"));
            q.bind(1, id);
            if (!q.next())
                m_ctx.fail(4043, {QString::number(id)});
            owner = q.text(0);
            name = q.text(1);
            type = q.text(2);
            status = q.text(3);
        }
        if (status != QLatin1String("VALID")) {
            const bool ok = exec::code::recompileUnit(m_ctx, id);
            if (!ok) {
                state.units.erase(id);
                if (type == QLatin1String("PACKAGE BODY"))
                    m_ctx.fail(4063, {QStringLiteral("package body \"") + owner + u'.' + name + u'"'});
                if (type == QLatin1String("TRIGGER"))
                    m_ctx.fail(4098, {owner + u'.' + name});
                m_ctx.fail(6550, {QStringLiteral("1"), QStringLiteral("7"),
                                  plsql::plsMessage(905, language(), {owner + u'.' + name})});
            }
        }
        // units never compiled here (the seeded packages) have no serial yet
        const bool serials =
            sqlScalar(db,
                      QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'q$compile_serials'"))
                .toLongLong() > 0;
        const qint64 serial =
            serials
                ? sqlScalar(db, QStringLiteral("SELECT serial FROM \"q$compile_serials\" WHERE obj_id = ?1"),
                            {id})
                      .toLongLong()
                : 0;
        if (auto it = state.units.find(id); it != state.units.end() && it->second->serial == serial) {
            cache.checkedUnits.insert(id);
            return it->second;
        }
        auto u = std::make_shared<plsql::StoredUnit>();
        u->objectId = id;
        u->owner = owner;
        u->name = name;
        u->type = type;
        u->serial = serial;
        {
            SqlQuery q(db, QStringLiteral("SELECT text FROM \"q$source\" WHERE obj_id = ?1 ORDER BY line"));
            q.bind(1, id);
            while (q.next())
                u->source += q.text(0);
        }
        if (type == QLatin1String("TRIGGER")) {
            SqlQuery q(db, QStringLiteral("SELECT trigger_body FROM \"q$triggers\" WHERE obj_id = ?1"));
            q.bind(1, id);
            if (q.next())
                u->source = q.text(0);
        }
        {
            SqlQuery q(db, QStringLiteral("SELECT debuginfo, authid FROM \"q$code\" WHERE obj_id = ?1"));
            q.bind(1, id);
            if (q.next()) {
                u->debug = q.text(0) == QLatin1String("T");
                u->invokerRights = q.text(1) == QLatin1String("CURRENT_USER");
            }
        }
        if (!catalog::isBuiltinPackageBody(owner, name, type)) {
            plsql::CompileInput input;
            input.db = db;
            input.objectId = id;
            input.owner = owner;
            input.name = name;
            input.kind = type;
            input.source = u->source;
            if (plsql::mayHoldDirectives(u->source))
                input.settings = plsql::storedSettings(db, id);
            input.compileReferenced = [db](qint64 ref) {
                return sqlScalar(db, QStringLiteral("SELECT status FROM \"q$objects\" WHERE obj_id = ?1"),
                                 {ref})
                    .toString();
            };
            u->out = plsql::compile(input);
        }
        state.units[id] = u;
        cache.checkedUnits.insert(id);
        return u;
    }

    std::shared_ptr<const plsql::StoredUnit> packageBody(const plsql::StoredUnit &spec) override
    {
        HostCache &cache = HostCache::of(m_ctx, m_queryDepth > 0);
        auto it = cache.packageBodies.find(spec.objectId);
        if (it == cache.packageBodies.end()) {
            SqlQuery q(m_ctx.db(),
                       QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE owner = ?1 AND name = ?2 "
                                      "AND type = 'PACKAGE BODY'"));
            q.bind(1, spec.owner).bind(2, spec.name);
            it = cache.packageBodies.emplace(spec.objectId, q.next() ? q.integer(0) : 0).first;
        }
        if (!it->second)
            return nullptr;
        return unit(it->second);
    }

    std::vector<std::pair<QString, TypeDesc>> columnsOf(const QString &owner,
                                                        const QStringList &parts) override
    {
        if (parts.isEmpty() || parts.size() > 2)
            return {};
        QString name;
        for (const QString &p : parts)
            name += (name.isEmpty() ? QString() : QStringLiteral(".")) + u'"' +
                    QString(p).replace(u'"', QStringLiteral("\"\"")) + u'"';
        try {
            return describe(owner, QStringLiteral("SELECT * FROM ") + name);
        } catch (const OraException &) {
            return {};
        }
    }

    void checkInterrupt() override { m_ctx.checkInterrupt(); }
    bool transactionLost() override { return m_ctx.transactionLost(); }

    // A bind's value: a LOCAL TIME ZONE value in the session's zone, as SQL sees its columns'.
    QVariant bindVariant(const Value &v) const
    {
        if (v.kind != VKind::TimestampLtz)
            return toVariant(v);
        const QString zone = tz::parseZone(sessionTimeZone(&m_ctx.functions()), m_ctx.language()).name;
        return QString::fromStdString(tz::zonedToStorage({v.date, zone}));
    }

    bool callBuiltin(const QString &package, const QString &subprogram,
                     const std::vector<std::pair<QString, Value>> &args) override
    {
        std::vector<exec::BuiltinCallArg> list;
        for (const auto &[name, v] : args) {
            exec::BuiltinCallArg a;
            a.name = name;
            if (!v.isNull()) {
                if (v.kind == VKind::Date || v.kind == VKind::Timestamp)
                    a.text = QString::fromStdString(v.date.toDateStorage());
                else
                    a.text = plsql::valueText(v, m_ctx.functions());
            }
            list.push_back(a);
        }
        return exec::callBuiltinProcedure(m_ctx, package, subprogram, list);
    }

    std::optional<Value> debugCall(const QString &subprogram, std::vector<Value> &params) override
    {
        return exec::callDebugPackage(m_ctx, subprogram, params, [this](qint64 id) { return unit(id); });
    }

    std::optional<QStringList> postProcessedSource(const QStringList &args) override
    {
        return exec::code::postProcessedSource(m_ctx, args);
    }

    std::shared_ptr<const plsql::StoredUnit> compileBlock(const QString &owner, const QString &text) override
    {
        ast::PlSqlStatement block;
        block.unitType = QStringLiteral("BLOCK");
        block.text = text;
        block.offset = 0;
        auto u = std::make_shared<plsql::StoredUnit>();
        u->type = QStringLiteral("BLOCK");
        u->source = text;
        auto work = [&] {
            u->owner = m_ctx.schema();
            u->out = exec::code::compileAnonymousBlock(m_ctx, block);
        };
        if (owner.isEmpty())
            work();
        else
            m_ctx.runAs(owner, work);
        return u;
    }

    exec::ExecContext &m_ctx;
    std::unordered_map<const void *, std::shared_ptr<EmbeddedSite>> m_sites;
    // A NEXTVAL's query by its text: its translation and the sequence it names.
    struct SequenceSite
    {
        std::shared_ptr<PreparedText> prepared;
        std::pair<QString, QString> sequence;
        QString owner, user, schema;
        qint64 id = 0; // the sequence's object number, once drawn from
    };
    static constexpr qsizetype kSequenceSites = 64; // more texts than that start afresh
    QHash<QString, SequenceSite> m_sequenceSites;
    bool blockSavepoint = false;
    bool committedInside = false;
    int m_queryDepth = 0;
    QList<qint64> m_mutating; // a row trigger's table, which its SQL may not touch
};

} // namespace

qint64 exec::block::executeBlock(ExecContext &ctx, const ast::PlSqlStatement &statement,
                                 const plsql::CompileOutput &compiled)
{
    HostImpl host(ctx);
    plsql::SessionState &state = ctx.plsqlState();
    std::vector<plsql::ClientBind> binds;
    QStringList *names = ctx.clientBindNames();
    QVariantList *values = ctx.clientBinds();
    if (names && values)
        for (int i = 0; i < names->size() && i < values->size(); ++i)
            binds.push_back(plsql::ClientBind{
                names->at(i), fromVariant(values->at(i), VKind::Null, ctx.language()), false});
    // An unhandled exception undoes the block's work and nothing before it. (A savepoint on a
    // transaction SQLite ended unseen would begin one that its release commits.)
    ctx.transactionLost();
    const bool wasOpen = ctx.inTransaction();
    if (wasOpen) {
        sqlExec(ctx.db(), QStringLiteral("SAVEPOINT \"q$block\""));
        host.blockSavepoint = true;
    }
    // DDL the block runs (EXECUTE IMMEDIATE) commits the transaction the savepoint was in,
    // as a COMMIT of the block's own does; what is open afterwards began inside the block.
    const quint64 endedBefore = ctx.transactionsEnded();
    const auto savepointKept = [&] { return host.blockSavepoint && ctx.transactionsEnded() == endedBefore; };
    try {
        plsql::runAnonymousBlock(host, state, compiled, statement.text, QString(), binds);
    } catch (OraException &e) {
        if (savepointKept()) {
            char *error = nullptr;
            sqlite3_exec(ctx.db(), "ROLLBACK TO \"q$block\"; RELEASE \"q$block\"", nullptr, nullptr, &error);
            sqlite3_free(error);
        } else if (ctx.inTransaction() && ctx.db()) {
            ctx.rollbackWork();
        }
        e.setOffset(-1);
        throw;
    }
    if (savepointKept())
        sqlExec(ctx.db(), QStringLiteral("RELEASE \"q$block\""));
    if (names && values)
        for (const plsql::ClientBind &b : binds) {
            const qsizetype i = names->indexOf(b.name);
            if (b.written && i >= 0 && i < values->size())
                (*values)[i] = clientVariant(b.value, ctx.functions());
        }
    return 1;
}

namespace {

// Whether CALL's routine (a compiled call) is a function: the block compiler takes a
// procedure's value as NULL.
bool callsFunction(exec::ExecContext &ctx, const QString &callText)
{
    QStringList parts;
    for (QString p : callText.left(callText.indexOf(u'(')).split(u'.')) {
        p = p.trimmed();
        parts.append(p.startsWith(u'"') ? p.mid(1, p.size() - 2) : p.toUpper());
    }
    HostImpl host(ctx);
    const auto target = host.resolveRoutine(QString(), parts);
    if (!target)
        return true; // a local name the compiler resolved otherwise
    if (target->type == QLatin1String("FUNCTION"))
        return true;
    if (target->type != QLatin1String("PACKAGE"))
        return false;
    const auto spec = host.unit(target->objectId);
    if (spec->out.unit)
        for (const plsql::DeclPtr &d : spec->out.unit->decls)
            if (d && d->name == target->member && d->kind == plsql::DeclKind::Function)
                return true;
    return false;
}

} // namespace

qint64 exec::block::executeCall(ExecContext &ctx, const ast::PlSqlStatement &statement)
{
    // The call runs as the block that makes it; what the block's compiler says of the routine
    // is answered as SQL answers it.
    ast::PlSqlStatement block = statement;
    block.unitType = QStringLiteral("BLOCK");
    block.text = QStringLiteral("BEGIN ") +
                 (statement.callInto.isEmpty() ? QString() : statement.callInto + QStringLiteral(" := ")) +
                 statement.callText + QStringLiteral("; END;");
    const plsql::CompileOutput compiled = code::compileBlockText(ctx, block.text);
    if (!compiled.messages.empty()) {
        const plsql::CompileMessage &m = compiled.messages.front();
        static const QSet<int> noRoutine = {201, 221, 222, 225, 302};
        if (noRoutine.contains(m.number) || !compiled.unit)
            ctx.fail(6576, {}, statement.callOffset);
        static const QRegularExpression prefix(QStringLiteral("^PLS-0*(\\d+): "));
        const auto match = prefix.match(m.text);
        if (!match.hasMatch())
            ctx.fail(6553, {QString::number(m.number), m.text}, statement.callOffset);
        ctx.fail(6553, {match.captured(1), m.text.mid(match.capturedLength())}, statement.callOffset);
    }
    if (!statement.callInto.isEmpty() && !callsFunction(ctx, statement.callText))
        ctx.fail(6576, {}, statement.callOffset);
    try {
        return executeBlock(ctx, block, compiled);
    } catch (const OraException &e) {
        // the block around the call is not the caller's: its line leaves the stack
        OraError error = e.error();
        const QString own = u'\n' + oraBacktraceLine(ctx.language(), QString(), QString(), 1);
        if (error.message.endsWith(own))
            error.message.chop(own.size());
        // what the call's arguments make of the routine is found as it runs
        static const QRegularExpression pls(
            QStringLiteral("^ORA-06550: line \\d+, column \\d+:\nPLS-0*(\\d+): ([^\n]*)$"));
        if (const auto m = pls.match(error.message); error.code == 6550 && m.hasMatch())
            ctx.fail(6553, {m.captured(1), m.captured(2)}, statement.callOffset);
        throw OraException(error);
    }
}

namespace {

// A function's text result: short plain ASCII (most text) without a UTF-8 copy on the heap.
void resultAsciiFirst(sqlite3_context *c, const QString &text)
{
    char buffer[256];
    const qsizetype n = text.size();
    if (n < qsizetype(sizeof buffer)) {
        const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
        qsizetype i = 0;
        for (; i < n && p[i] < 0x80; ++i)
            buffer[i] = char(p[i]);
        if (i == n) {
            sqlite3_result_text64(c, buffer, sqlite3_uint64(n), SQLITE_TRANSIENT, SQLITE_UTF8);
            return;
        }
    }
    const QByteArray t = text.toUtf8();
    sqlite3_result_text64(c, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// ora_plsql_call(object, member, tag1, arg1, ...): a stored function called from SQL; invoker:
// the owner of the view that calls it, whose rights an invoker's-rights function runs with.
// written: the function's name as a table's expression wrote it, answered with ORA-00904 when
// the function is gone (a program unit's call answers ORA-06508).
void plsqlCallOf(sqlite3_context *c, int argc, sqlite3_value **argv, const QString &invoker,
                 sqlite3_value *written = nullptr)
{
    auto *session = static_cast<SessionImpl *>(sqlite3_user_data(c));
    try {
        exec::ExecContext ctx(*session);
        HostImpl host(ctx);
        host.m_queryDepth = 1;
        for (const qint64 table : ctx.plsqlState().changingTables)
            host.m_mutating.append(table);
        const qint64 objectId = sqlite3_value_int64(argv[0]);
        HostCache &cache = HostCache::of(ctx, true);
        auto known = cache.objects.find(objectId);
        if (known == cache.objects.end()) {
            plsql::RoutineTarget t;
            t.objectId = objectId;
            SqlQuery q(ctx.db(),
                       QStringLiteral("SELECT owner, name, type FROM \"q$objects\" WHERE obj_id = ?1"));
            q.bind(1, objectId);
            if (!q.next()) {
                if (written)
                    ctx.fail(904, {QString::fromUtf8(
                                      reinterpret_cast<const char *>(sqlite3_value_text(written)))});
                ctx.fail(6508, {QString()});
            }
            t.owner = q.text(0);
            t.name = q.text(1);
            t.type = q.text(2);
            // SQL names a function (or package) that does not compile as the server does
            if (t.type == QLatin1String("FUNCTION") || t.type == QLatin1String("PACKAGE")) {
                try {
                    host.unit(objectId);
                } catch (const OraException &e) {
                    if (e.code() == 6550)
                        ctx.fail(6575, {t.name});
                    throw;
                }
            }
            known = cache.objects.emplace(objectId, std::make_shared<const plsql::RoutineTarget>(t)).first;
        }
        // held for the call: what the call runs may clear the cache
        std::shared_ptr<const plsql::RoutineTarget> target = known->second;
        if (sqlite3_value_bytes(argv[1]) > 0) { // a package's member; none for a standalone function
            plsql::RoutineTarget member = *target;
            member.member = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])));
            target = std::make_shared<const plsql::RoutineTarget>(std::move(member));
        }
        std::vector<Value> args = std::move(cache.spareArguments);
        args.clear();
        args.reserve(size_t(argc / 2));
        QStringList names; // named notation: the parameter after the tag's letter
        for (int i = 2; i + 1 < argc; i += 2) {
            const char tag = *reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
            if (sqlite3_value_bytes(argv[i]) > 1) {
                while (names.size() < qsizetype(args.size()))
                    names.append(QString());
                names.append(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])) + 1));
            } else if (!names.isEmpty()) {
                names.append(QString());
            }
            sqlite3_value *v = argv[i + 1];
            Value &arg = args.emplace_back(); // filled in place: a value is large to move
            switch (sqlite3_value_type(v)) {
            case SQLITE_NULL:
                continue;
            case SQLITE_INTEGER:
                arg.kind = VKind::Number;
                arg.number = Number::fromInt64(sqlite3_value_int64(v));
                continue;
            case SQLITE_FLOAT:
                arg.kind = VKind::Number;
                arg.number = Number::fromDouble(sqlite3_value_double(v));
                continue;
            default:
                break;
            }
            const auto *utf8 = reinterpret_cast<const char *>(sqlite3_value_text(v));
            const int bytes = sqlite3_value_bytes(v);
            if (!utf8 || bytes == 0)
                continue; // '' is NULL
            QString text = QString::fromUtf8(utf8, bytes);
            if (tag == 'N') {
                if (const auto n = Number::parse(QStringView(text), Language::English)) {
                    arg.kind = VKind::Number;
                    arg.number = *n;
                    continue;
                }
            } else if (tag == 'D' || tag == 'T') {
                if (const auto d = DateTime::fromStorage(text.toStdString())) {
                    arg.kind = tag == 'T' ? VKind::Timestamp : VKind::Date;
                    arg.date = *d;
                    continue;
                }
            }
            arg.kind = VKind::Text;
            arg.text = std::move(text);
        }
        // out of the cache for the call: what the call runs may clear the cache
        const quint64 generation = cache.generation;
        std::shared_ptr<plsql::CallPlan> plan;
        if (const auto it = cache.callPlans.find(objectId); it != cache.callPlans.end())
            plan = it->second;
        std::optional<plsql::RunningAs> asInvoker;
        if (!invoker.isEmpty())
            asInvoker.emplace(ctx.plsqlState(), invoker);
        const Value r = plsql::callStoredFunction(host, ctx.plsqlState(), *target, args,
                                                  names.isEmpty() ? &plan : nullptr, names);
        asInvoker.reset();
        HostCache &after = HostCache::of(ctx, true);
        if (after.generation == generation)
            after.callPlans[objectId] = std::move(plan);
        args.clear();
        after.spareArguments = std::move(args);
        switch (r.kind) {
        case VKind::Null:
            sqlite3_result_null(c);
            break;
        case VKind::Number: {
            const NumberStorage n = numberStorage(r.number);
            if (n.kind == NumberStorage::Integer)
                sqlite3_result_int64(c, n.integer);
            else if (n.kind == NumberStorage::Real)
                sqlite3_result_double(c, n.real);
            else
                sqlite3_result_text64(c, n.text.data(), n.text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case VKind::Date:
        case VKind::Timestamp: {
            const std::string d =
                r.kind == VKind::Date ? r.date.toDateStorage() : r.date.toTimestampStorage();
            sqlite3_result_text64(c, d.data(), d.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case VKind::Text:
            resultAsciiFirst(c, r.text);
            break;
        case VKind::Raw:
            sqlite3_result_blob64(c, r.raw.constData(), sqlite3_uint64(r.raw.size()), SQLITE_TRANSIENT);
            break;
        case VKind::TimestampTz:
        case VKind::TimestampLtz: {
            const QByteArray z = toVariant(r).toString().toUtf8();
            sqlite3_result_text64(c, z.constData(), sqlite3_uint64(z.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case VKind::IntervalYM:
        case VKind::IntervalDS:
            sqlite3_result_int64(c, r.interval);
            break;
        default:
            throwOra(6550, session->language(),
                     {QStringLiteral("1"), QStringLiteral("7"),
                      QStringLiteral("PLS-00382: expression is of wrong type")});
        }
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(c);
    }
}

void plsqlCall(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    plsqlCallOf(c, argc, argv, QString());
}

// ora_plsql_call_as(invoker, object, member, tag1, arg1, ...): the same called from a view.
void plsqlCallAs(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (argc < 3) {
        sqlite3_result_error(c, "ORA-00909: invalid number of arguments", -1);
        return;
    }
    const auto *invoker = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    plsqlCallOf(c, argc - 1, argv + 1, invoker ? QString::fromUtf8(invoker) : QString());
}

// ora_plsql_call_deterministic(name, object, member, tag1, arg1, ...): the same from a virtual
// column or an index key.
void plsqlCallDeterministic(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (argc < 3) {
        sqlite3_result_error(c, "ORA-00909: invalid number of arguments", -1);
        return;
    }
    // a file of the release before names no function first
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        plsqlCallOf(c, argc, argv, QString());
    else
        plsqlCallOf(c, argc - 1, argv + 1, QString(), argv[0]);
}

} // namespace

void exec::block::registerPlsqlFunctions(sqlite3 *db, SessionImpl *session)
{
    exec::triggers::registerCaptureFunctions(db);
    sqlite3_create_function_v2(db, "ora_plsql_call", -1, SQLITE_UTF8, session, plsqlCall, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "ora_plsql_call_as", -1, SQLITE_UTF8, session, plsqlCallAs, nullptr,
                               nullptr, nullptr);
    // the same for a virtual column or an index key, which SQLite computes only through
    // functions it may take as deterministic (the function is declared DETERMINISTIC)
    sqlite3_create_function_v2(db, "ora_plsql_call_deterministic", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               session, plsqlCallDeterministic, nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------- triggers

plsql::TypeDesc exec::block::columnType(const ColumnInfo &column)
{
    return typeOfColumn(column);
}

plsql::Value exec::block::fromStorage(const QVariant &v, const ColumnInfo &column, Language language)
{
    const TypeDesc t = typeOfColumn(column);
    if (!v.isNull() && (t.kind == VKind::Date || t.kind == VKind::Timestamp))
        if (const auto d = DateTime::fromStorage(v.toString().toStdString()))
            return Value::ofDate(*d, t.kind == VKind::Timestamp);
    if (!v.isNull() && (t.kind == VKind::TimestampTz || t.kind == VKind::TimestampLtz))
        if (const auto z = tz::zonedFromStorage(v.toString().toStdString())) {
            Value r = Value::ofZoned(z->utc, z->zone);
            if (t.kind == VKind::TimestampLtz) {
                r.kind = VKind::TimestampLtz;
                r.text.clear();
            }
            return r;
        }
    if (!v.isNull() && (t.kind == VKind::IntervalYM || t.kind == VKind::IntervalDS))
        return Value::ofInterval(v.toLongLong(), t.kind == VKind::IntervalYM, t.precision, t.scale);
    return fromVariant(v, t.kind, language);
}

QVariant exec::block::toStorage(const plsql::Value &v)
{
    return toVariant(v);
}

void exec::block::runTrigger(ExecContext &ctx, const TriggerRun &run)
{
    HostImpl host(ctx);
    if (run.mutatingTable)
        host.m_mutating.append(run.mutatingTable);
    plsql::SessionState &state = ctx.plsqlState();
    auto recursive = [&](const OraException &e) {
        OraError error = e.error();
        error.message = oraMessage(604, ctx.language(), {QStringLiteral("1")}) + u'\n' + error.message;
        error.code = 604;
        error.offset = -1;
        return OraException(error);
    };
    // an INVALID trigger is compiled again here; failing that, ORA-04098 alone
    std::shared_ptr<const plsql::StoredUnit> unit;
    try {
        unit = host.unit(run.triggerId);
    } catch (const OraException &e) {
        if (run.system)
            throw recursive(e);
        throw;
    }
    const plsql::TriggerEvent *outer = std::exchange(state.trigger, &run.event);
    struct Restore
    {
        plsql::SessionState &state;
        const plsql::TriggerEvent *outer;
        ~Restore() { state.trigger = outer; }
    } restore{state, outer};
    try {
        if (unit->out.unit && unit->out.unit->compound) {
            std::shared_ptr<plsql::CompoundState> none;
            plsql::runCompoundSection(host, state, unit, run.timing, *run.binds,
                                      run.compound ? *run.compound : none);
        } else {
            plsql::runTrigger(host, state, *unit, *run.binds);
        }
    } catch (const OraException &e) {
        if (run.system)
            throw recursive(e);
        OraError error = e.error();
        error.message += u'\n' + oraMessage(4088, ctx.language(), {unit->owner + u'.' + unit->name});
        error.offset = -1;
        throw OraException(error);
    }
}

std::unique_ptr<plsql::SqlRows> exec::block::query(ExecContext &ctx, const QString &text)
{
    HostImpl host(ctx);
    auto prepared = host.prepared(QString(), text);
    exec::CursorSlot cursor(ctx);
    auto statement = ctx.statement(prepared);
    QStringList *names = ctx.clientBindNames();
    QVariantList *values = ctx.clientBinds();
    const QStringList wanted = statement->parameterNames();
    for (int i = 0; i < wanted.size(); ++i) {
        const qsizetype k = names ? names->indexOf(wanted[i]) : -1;
        statement->bind(i, values && k >= 0 && k < values->size() ? values->at(k) : QVariant());
    }
    statement->execute();
    return std::make_unique<StatementRows>(std::move(cursor), std::move(statement), ctx.language());
}

bool exec::block::triggerWhen(ExecContext &ctx, const plsql::Expr &condition,
                              std::vector<plsql::ClientBind> &binds)
{
    HostImpl host(ctx);
    return plsql::triggerConditionHolds(host, ctx.plsqlState(), condition, binds);
}

} // namespace engine
