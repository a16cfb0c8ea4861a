// The PL/SQL interpreter: runs the compiler's tree. Expressions are evaluated here, on the
// engine's own numbers and dates; only embedded SQL (as the compiler bound it) and the SQL
// built-in functions PL/SQL has no native code for go to the host. Names resolve at run time
// through the block scopes, the package, the schema and STANDARD, in the compiler's order;
// what the compiler accepted resolves.

#include "engine/plsql/PlsqlErrors.h"
#include "engine/plsql/PlsqlParser.h"
#include "engine/plsql/PlsqlRuntime.h"
#include "engine/plsql/PlsqlStack.h"
#include "engine/sql/Lexer.h"
#include "engine/sql/Parser.h"
#include "engine/values/DateTimeZones.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>

namespace engine::plsql {

Value Value::deepCopy() const
{
    Value v = *this;
    if (record) {
        auto r = std::make_shared<Record>();
        r->desc = record->desc;
        for (const Value &f : record->fields)
            r->fields.push_back(f.deepCopy());
        v.record = r;
    }
    if (collection) {
        auto c = std::make_shared<Collection>(*collection);
        c->items.forEachHeld([](Value &e) { e = e.deepCopy(); });
        for (auto &[k, e] : c->named)
            e = e.deepCopy();
        v.collection = c;
    }
    return v;
}

namespace {

// A zoned value as the SQL functions take it: WITH LOCAL TIME ZONE in the session's zone.
tz::ZonedTime zonedOf(const Value &v, const FunctionContext &nls)
{
    if (v.kind == VKind::TimestampLtz)
        return {v.date, tz::parseZone(sessionTimeZone(&nls), nls.language).name};
    return {v.date, v.text};
}

} // namespace

QString valueText(const Value &v, const FunctionContext &nls)
{
    switch (v.kind) {
    case VKind::Null:
        return {};
    case VKind::Number:
        return v.number.toText();
    case VKind::Text:
        return v.text;
    case VKind::Date:
        return dateToChar(v.date, nls.nlsDateFormat, dateLanguageFromNls(nls.nlsDateLanguage), nls.language);
    case VKind::Timestamp:
        return dateToChar(v.date, nls.nlsTimestampFormat, dateLanguageFromNls(nls.nlsDateLanguage),
                          nls.language);
    case VKind::Boolean:
        return v.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case VKind::Raw:
        return QString::fromLatin1(v.raw.toHex().toUpper());
    case VKind::TimestampTz: {
        const tz::ZonedTime z = zonedOf(v, nls);
        return dateToChar(tz::localOf(z), tz::formatWithZone(nls.nlsTimestampTzFormat, z),
                          dateLanguageFromNls(nls.nlsDateLanguage), nls.language);
    }
    case VKind::TimestampLtz:
        return dateToChar(tz::localOf(zonedOf(v, nls)), nls.nlsTimestampFormat,
                          dateLanguageFromNls(nls.nlsDateLanguage), nls.language);
    case VKind::IntervalYM:
        return tz::yearMonthText(v.interval, v.leading);
    case VKind::IntervalDS:
        return tz::daySecondText(v.interval, v.leading, v.fraction);
    default:
        return {};
    }
}

struct Scope;

struct Symbol
{
    enum Kind
    {
        Var,
        Cursor,
        Exception,
        Type,
        Subprogram,
    };
    Kind kind = Var;
    QString name;
    Value value;
    TypeDesc type;
    bool readOnly = false;
    const Decl *decl = nullptr;
    std::vector<const Decl *> subprograms;
    Scope *home = nullptr;
    int exceptionCode = 0;
};

struct Frame;

// Every scope made gets a number of its own, never given again: what was found in one scope
// is known to be there only while that very scope lives.
inline quint64 nextScopeSerial()
{
    static std::atomic<quint64> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

struct Scope
{
    Scope *parent = nullptr;
    Frame *frame = nullptr;
    quint64 serial = nextScopeSerial();
    // a block's label or a subprogram's name: it qualifies the names declared here (outer.x)
    QString label;
    const QStringList *loopLabels = nullptr;
    bool parameters = false; // a subprogram's parameters: its body's declarations are just below
    QHash<QString, Symbol *> names;
    // made at the first symbol: most scopes of a call (a body without declarations, a
    // function's root) never hold one, and an empty deque still allocates
    std::optional<std::deque<Symbol>> storage;
    Symbol &add(const QString &name)
    {
        if (!storage)
            storage.emplace();
        storage->emplace_back();
        Symbol &s = storage->back();
        s.name = name;
        s.home = this;
        names.insert(name, &s);
        return s;
    }
    Symbol *find(const QString &name)
    {
        for (Scope *s = this; s; s = s->parent) {
            const auto it = s->names.constFind(name);
            if (it != s->names.constEnd())
                return it.value();
        }
        return nullptr;
    }
};

struct PackageInstance
{
    std::shared_ptr<const StoredUnit> spec, body;
    qint64 specSerial = 0, bodySerial = 0;
    Scope specScope, bodyScope;
    bool initialised = false;
};

struct Frame
{
    const StoredUnit *unit = nullptr;
    Frame *caller = nullptr;
    int line = 0;
    PackageInstance *package = nullptr;
    QString subprogram;
    bool isFunction = false;
    TypeDesc resultType;
    Value result;
    bool returned = false;
    QString owner; // whose rights its SQL runs with
    // stepping: the innermost scope at the current line, and the line (and statement) last told
    Scope *stepScope = nullptr;
    int stepLine = 0, stepOffset = -1;
    bool stepDebug = false; // its unit has debug information the observer may see
};

namespace {
class Interpreter;
} // namespace

// A top-level call watched by a stepping observer: the frames of every interpreter it runs
// (SQL-to-PL/SQL nestings included), the blocks whose handlers may catch, and what stops next.
struct StepRun final : StepTarget
{
    struct Entry
    {
        Frame *frame = nullptr;
        Interpreter *in = nullptr;
        int interpreterDepth = 1;
    };
    struct BlockEntry
    {
        const Block *block = nullptr;
        Scope *scope = nullptr;
        Interpreter *in = nullptr;
        bool inHandler = false;
    };
    std::shared_ptr<StepObserver> observer;
    std::atomic<bool> *cancel = nullptr;
    Host *host = nullptr;
    std::vector<Entry> frames;
    std::vector<BlockEntry> blocks;
    int nesting = 1;
    StepResume resume;
    int releaseDepth = 0; // the depth the last event was answered at
    bool busy = false;    // serving a request or looking for a handler: code run meanwhile tells nothing
    // the requests' parsed texts: kept to the run's end, as the interpreter caches by node
    std::vector<std::shared_ptr<Unit>> requests;

    const Entry *entry(int k) const
    {
        if (k == 0)
            return frames.empty() ? nullptr : &frames.back();
        if (k < 1 || k > int(frames.size()))
            return nullptr;
        return &frames[size_t(k - 1)];
    }
    int depth() const override { return int(frames.size()); }
    int interpreterDepth() const override { return nesting; }
    std::optional<StepFrame> frame(int k) const override;
    QStringList sourceLines(int k) const override;
    StepStatus read(int k, const QString &name, const QString &dateFormat, QString *text) override;
    StepStatus assign(int k, const QString &assignment) override;
    std::optional<bool> executableLine(int k, int line) override;
    std::optional<bool> executableLineOf(qint64 objectId, int line) override;
    bool interrupted() const override { return cancel && cancel->load(std::memory_order_relaxed); }
};

// Something worked out for a node of the tree, kept for the rest of the run in a table with a
// place per node by its address (a newer node in the same place replaces the older). The table
// grows while nodes keep pushing each other out, so a large program does not thrash it.
template <typename T>
class NodeCache
{
public:
    // The entry of the node, or a fresh one (for the caller to fill) when it has none.
    T *find(const void *node, bool &fresh)
    {
        if (m_slots.empty())
            m_slots.resize(16);
        Slot &s = m_slots[index(node)];
        fresh = s.node != node;
        if (fresh) {
            if (s.node && ++m_evictions > m_slots.size() && m_slots.size() < 8192) {
                m_slots.assign(m_slots.size() * 4, Slot());
                m_evictions = 0;
                return find(node, fresh);
            }
            s.node = node;
            s.value = T();
        }
        return &s.value;
    }

private:
    struct Slot
    {
        const void *node = nullptr;
        T value;
    };
    size_t index(const void *node) const
    {
        return size_t((quintptr(node) * 0x9E3779B97F4A7C15ull) >> 40) & (m_slots.size() - 1);
    }
    std::vector<Slot> m_slots;
    size_t m_evictions = 0;
};

// Where a name of the tree was found when it was last evaluated. Names are lexical: the same
// node evaluated again stands in scopes of the same shape, so the symbol is in the scope as
// many steps up as before, provided that scope is still the one it was found in (its serial).
// A name found in no scope is remembered for the innermost scope it was looked up from.
// Kept per run (one interpreter, one thread).
class NameCache
{
public:
    Symbol *find(const Expr &name, Scope &scope)
    {
        bool fresh = false;
        Entry &e = *m_entries.find(&name, fresh);
        if (e.serial) {
            Scope *s = &scope;
            for (int i = 0; s && i < e.hops; ++i)
                s = s->parent;
            if (s && s->serial == e.serial)
                return e.symbol;
        }
        int hops = 0;
        for (Scope *s = &scope; s; s = s->parent, ++hops) {
            const auto it = s->names.constFind(name.text);
            if (it != s->names.constEnd()) {
                e = Entry{s->serial, hops, it.value()};
                return it.value();
            }
        }
        e = Entry{scope.serial, 0, nullptr};
        return nullptr;
    }

private:
    struct Entry
    {
        quint64 serial = 0;
        int hops = 0;
        Symbol *symbol = nullptr;
    };
    NodeCache<Entry> m_entries;
};

namespace {

enum class Flow
{
    Normal,
    Exit,
    Continue,
    Return,
    Goto, // to the label in m_flowLabel, in this statement list or an enclosing one
};

const int kMaxDepth = 600;

const QHash<QString, int> &predefinedExceptions()
{
    static const QHash<QString, int> map = {
        {QStringLiteral("NO_DATA_FOUND"), 1403},
        {QStringLiteral("TOO_MANY_ROWS"), 1422},
        {QStringLiteral("ZERO_DIVIDE"), 1476},
        {QStringLiteral("VALUE_ERROR"), 6502},
        {QStringLiteral("INVALID_NUMBER"), 1722},
        {QStringLiteral("DUP_VAL_ON_INDEX"), 1},
        {QStringLiteral("CURSOR_ALREADY_OPEN"), 6511},
        {QStringLiteral("INVALID_CURSOR"), 1001},
        {QStringLiteral("CASE_NOT_FOUND"), 6592},
        {QStringLiteral("COLLECTION_IS_NULL"), 6531},
        {QStringLiteral("SUBSCRIPT_BEYOND_COUNT"), 6533},
        {QStringLiteral("SUBSCRIPT_OUTSIDE_LIMIT"), 6532},
        {QStringLiteral("LOGIN_DENIED"), 1017},
        {QStringLiteral("NOT_LOGGED_ON"), 1012},
        {QStringLiteral("PROGRAM_ERROR"), 6501},
        {QStringLiteral("STORAGE_ERROR"), 6500},
        {QStringLiteral("TIMEOUT_ON_RESOURCE"), 51},
        {QStringLiteral("ROWTYPE_MISMATCH"), 6504},
        {QStringLiteral("ACCESS_INTO_NULL"), 6530},
        {QStringLiteral("SYS_INVALID_ROWID"), 1410},
    };
    return map;
}

const QSet<QString> &builtinPackages()
{
    static const QSet<QString> set = {QStringLiteral("DBMS_OUTPUT"),
                                      QStringLiteral("DBMS_UTILITY"),
                                      QStringLiteral("DIUTIL"),
                                      QStringLiteral("DBMS_STATS"),
                                      QStringLiteral("DBMS_WM"),
                                      QStringLiteral("DBMS_AQADM"),
                                      QStringLiteral("DBMS_RESOURCE_MANAGER"),
                                      QStringLiteral("DBMS_RESOURCE_MANAGER_PRIVS"),
                                      QStringLiteral("DBMS_DEBUG")};
    return set;
}

QString unquoteLiteral(const QString &t)
{
    int i = 0;
    if (i < t.size() && (t.at(i) == u'N' || t.at(i) == u'n'))
        ++i;
    if (i + 2 < t.size() && (t.at(i) == u'Q' || t.at(i) == u'q') && t.at(i + 1) == u'\'') {
        const int from = i + 3;
        return t.mid(from, t.size() - from - 2);
    }
    if (i < t.size() && t.at(i) == u'\'') {
        QString s = t.mid(i + 1, t.size() - i - 2);
        s.replace(QStringLiteral("''"), QStringLiteral("'"));
        return s;
    }
    return t;
}

std::optional<QStringList> namePath(const Expr &e)
{
    if (e.kind == ExprKind::Name)
        return QStringList{e.text};
    if (e.kind == ExprKind::Member && !e.args.empty() && e.args[0]) {
        auto p = namePath(*e.args[0]);
        if (!p)
            return std::nullopt;
        p->append(e.text);
        return p;
    }
    return std::nullopt;
}

bool isCollectionMethod(const QString &m)
{
    static const QSet<QString> methods = {
        QStringLiteral("COUNT"), QStringLiteral("FIRST"), QStringLiteral("LAST"),   QStringLiteral("EXISTS"),
        QStringLiteral("NEXT"),  QStringLiteral("PRIOR"), QStringLiteral("DELETE"), QStringLiteral("EXTEND"),
        QStringLiteral("TRIM"),  QStringLiteral("LIMIT")};
    return methods.contains(m);
}

// A name against a short upper-case word, inline: the hot paths test a few names per node.
inline bool isWord(const QString &name, QLatin1StringView word)
{
    if (name.size() != word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (name.at(i).unicode() != char16_t(uchar(word.at(i).toLatin1())))
            return false;
    return true;
}

// UPPER and LOWER: plain ASCII (most text) without the Unicode tables, as SQL's own do it.
QString changeCase(const QString &s, bool upper)
{
    const char16_t from = upper ? u'a' : u'A';
    const char16_t *p = reinterpret_cast<const char16_t *>(s.constData());
    const qsizetype n = s.size();
    bool change = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] >= 0x80)
            return upper ? s.toUpper() : s.toLower();
        change = change || (p[i] >= from && p[i] <= from + 25);
    }
    if (!change)
        return s;
    QString r(n, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(r.data());
    for (qsizetype i = 0; i < n; ++i)
        d[i] = p[i] >= from && p[i] <= from + 25 ? char16_t(p[i] ^ 0x20) : p[i];
    return r;
}

struct LikeMatcher
{
    static bool match(const QString &s, int si, const QString &p, int pi, QChar escape, bool hasEscape)
    {
        while (pi < p.size()) {
            QChar c = p.at(pi);
            if (hasEscape && c == escape && pi + 1 < p.size()) {
                if (si >= s.size() || s.at(si) != p.at(pi + 1))
                    return false;
                ++si;
                pi += 2;
                continue;
            }
            if (c == u'%') {
                while (pi < p.size() && p.at(pi) == u'%')
                    ++pi;
                if (pi == p.size())
                    return true;
                for (int k = si; k <= s.size(); ++k)
                    if (match(s, k, p, pi, escape, hasEscape))
                        return true;
                return false;
            }
            if (si >= s.size())
                return false;
            if (c != u'_' && c != s.at(si))
                return false;
            ++si;
            ++pi;
        }
        return si == s.size();
    }
};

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

// A place a value is stored, with the type it is held in.
struct LValue
{
    Value *slot = nullptr;
    Elements *elements = nullptr; // the collection's whose element the slot is
    const TypeDesc *type = nullptr;
    bool readOnly = false;
    QString name;
    ClientBind *bind = nullptr;
};

// A block whose handlers may catch, on the stepping run's stack while it runs.
struct StepBlock
{
    StepRun *run;
    StepBlock(StepRun *r, const Block &b, Scope &scope, Interpreter *in) : run(r)
    {
        if (run)
            run->blocks.push_back({&b, &scope, in, false});
    }
    ~StepBlock()
    {
        if (run)
            run->blocks.pop_back();
    }
    StepBlock(const StepBlock &) = delete;
    StepBlock &operator=(const StepBlock &) = delete;
};

// Takes the session's observer at a top-level call; a nested call (SQL-to-PL/SQL, a dynamic
// block) joins the run already watched.
struct StepCall
{
    SessionState &state;
    std::unique_ptr<StepRun> own;
    bool nested = false;
    StepCall(SessionState &s, StepRun *&step) : state(s)
    {
        if (s.stepping) {
            step = s.stepping;
            ++s.stepping->nesting;
            nested = true;
        } else if (auto o = s.observer()) {
            own = std::make_unique<StepRun>();
            own->observer = std::move(o);
            own->cancel = s.cancel;
            s.stepping = own.get();
            step = own.get();
        }
    }
    ~StepCall()
    {
        if (nested)
            --state.stepping->nesting;
        else if (own)
            state.stepping = nullptr;
    }
    bool top() const { return own != nullptr; }
    StepCall(const StepCall &) = delete;
    StepCall &operator=(const StepCall &) = delete;
};

// The session's collection memory with the bound its settings give now.
std::shared_ptr<CollectionMemory> sessionMemory(Host &host, SessionState &state)
{
    state.collectionMemory->limit = host.nls().pgaAggregateLimit;
    state.collectionMemory->language = host.language();
    return state.collectionMemory;
}

// The characters of a text as LENGTH counts them: a surrogate pair is one.
qint64 charsOf(QStringView s)
{
    qint64 n = s.size();
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        if (s[i].isHighSurrogate() && s[i + 1].isLowSurrogate()) {
            --n;
            ++i;
        }
    return n;
}

// LENGTH's last count: the text it counted, held so that it is neither freed nor changed in
// place while it is here (a shared QString is copied before it changes), and its characters.
// A loop that appends to a text and asks for its length is told the count plus what it added,
// never a walk of the text.
struct CountedText
{
    QString text;
    qint64 chars = 0;
    bool holds(const QString &s) const
    {
        return !text.isNull() && text.constData() == s.constData() && text.size() == s.size();
    }
};

class Interpreter
{
public:
    Interpreter(Host &host, SessionState &state) : m_host(host), m_state(state) {}

    Host &m_host;
    SessionState &m_state;
    // collections made while this runs count against the session's memory, within its bound
    CollectionMemory::Scope m_memoryScope{sessionMemory(m_host, m_state)};
    std::vector<ClientBind> *m_binds = nullptr;
    std::unordered_map<const Expr *, Number> m_literals;
    // seq.NEXTVAL where it was found to name a sequence, while the names stand
    struct SequenceCall
    {
        QString text; // the query the host is asked for the value
        QString head; // the path's first name, which a name in scope would hide
        quint64 generation = 0;
    };
    std::unordered_map<const Expr *, SequenceCall> m_sequenceCalls;
    std::vector<const PlsqlError *> m_handling; // the exceptions whose handlers run
    Frame *m_top = nullptr;
    const void *m_sqlCursor = nullptr;
    qint64 m_sqlRowcount = 0;
    int m_sqlFound = -1;
    bool m_sqlOpenSeen = false;
    QString m_flowLabel;
    StepRun *m_step = nullptr; // set while a stepping observer watches: one test per event
    NameCache m_names;
    // below it a call, block or expression answers ORA-06500 instead of overflowing the stack
    const std::uintptr_t m_stackFloor = stackFloor();
    // a chain's left operand already evaluated, handed to the operator above it (leftOperand)
    const Expr *m_givenLeft = nullptr;
    Value m_givenValue;
    CountedText m_counted;

    Language lang() const { return m_host.language(); }

    [[noreturn]] void raise(int code, const QStringList &args = {}) const
    {
        PlsqlError e;
        e.code = code;
        e.message = oraMessage(code, lang(), args);
        throw e;
    }
    [[noreturn]] void unsupported(const QString &what) const { raise(3001, {what}); }

    static PlsqlError fromOra(const OraException &e)
    {
        PlsqlError p;
        p.code = e.code();
        p.message = e.error().message;
        return p;
    }

    template <typename F>
    auto guarded(F &&f) const -> decltype(f())
    {
        try {
            return f();
        } catch (const OraException &e) {
            throw fromOra(e);
        }
    }

    // ---------------------------------------------------------------- conversions

    std::optional<Number> toNumber(const Value &v) const
    {
        switch (v.kind) {
        case VKind::Null:
            return std::nullopt;
        case VKind::Number:
            return v.number;
        case VKind::Text: {
            // read with the session's decimal character, as TO_NUMBER without a format reads
            // it: the other one is no decimal point then
            const QChar decimal = decimalCharacter();
            std::optional<Number> n;
            if (decimal == u'.') {
                n = Number::parse(QStringView(v.text).trimmed(), lang());
            } else if (!v.text.contains(u'.')) {
                QString text = v.text;
                text.replace(decimal, u'.');
                n = Number::parse(QStringView(text).trimmed(), lang());
            }
            if (!n)
                raise(6502, {QStringLiteral(": character to number conversion error")});
            return n;
        }
        case VKind::Boolean:
            raise(6502, {});
        default:
            raise(6502, {});
        }
    }

    QString toText(const Value &v) const
    {
        if (v.kind == VKind::Record || v.kind == VKind::Collection || v.kind == VKind::Cursor)
            raise(6502, {});
        if (v.kind == VKind::Number) {
            QString text = v.number.toText();
            if (const QChar decimal = decimalCharacter(); decimal != u'.')
                text.replace(u'.', decimal);
            return text;
        }
        return valueText(v, m_host.nls());
    }

    // NLS_NUMERIC_CHARACTERS' first: what PL/SQL's conversions between numbers and text use
    QChar decimalCharacter() const
    {
        const QString &characters = m_host.nls().nlsNumericCharacters;
        return characters.size() == 2 ? characters.at(0) : QChar(u'.');
    }

    std::optional<DateTime> toDate(const Value &v) const
    {
        switch (v.kind) {
        case VKind::Null:
            return std::nullopt;
        case VKind::Date:
        case VKind::Timestamp:
            return v.date;
        case VKind::TimestampTz:
        case VKind::TimestampLtz:
            return tz::localOf(zonedOf(v, m_host.nls()));
        case VKind::Text:
            return guarded([&] {
                return dateFromChar(v.text, m_host.nls().nlsDateFormat,
                                    dateLanguageFromNls(m_host.nls().nlsDateLanguage), lang());
            });
        default:
            raise(6502, {});
        }
    }

    std::optional<bool> toBool(const Value &v) const
    {
        if (v.isNull())
            return std::nullopt;
        if (v.kind == VKind::Boolean)
            return v.boolean;
        raise(6502, {});
    }

    // SELECT expression FROM DUAL with the values as binds :1, :2 …: the datetime and interval
    // arithmetic and conversions PL/SQL shares with SQL, done by SQL's own functions.
    Value sqlExpression(const QString &expression, const std::vector<Value> &values) const
    {
        auto rows = guarded([&] {
            return m_host.runSql(
                QString(), QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM DUAL"), values);
        });
        if (!guarded([&] { return rows->next(); }))
            return {};
        return guarded([&] { return rows->value(0); });
    }

    // The value as TIMESTAMP WITH TIME ZONE: a DATE or TIMESTAMP is a time in the session's
    // zone, text is read by NLS_TIMESTAMP_TZ_FORMAT as TO_TIMESTAMP_TZ reads it.
    tz::ZonedTime toZoned(const Value &v) const
    {
        switch (v.kind) {
        case VKind::TimestampTz:
        case VKind::TimestampLtz:
            return zonedOf(v, m_host.nls());
        case VKind::Date:
        case VKind::Timestamp:
            return guarded([&] {
                return tz::zonedFromLocal(v.date, tz::parseZone(sessionTimeZone(&m_host.nls()), lang()));
            });
        case VKind::Text: {
            const Value z = sqlExpression(QStringLiteral("TO_TIMESTAMP_TZ(:1)"), {v});
            if (z.kind != VKind::TimestampTz)
                raise(6502);
            return zonedOf(z, m_host.nls());
        }
        default:
            raise(6502);
        }
    }

    // The value as a variable of type t holds it (ORA-06502 when it does not fit).
    Value convert(const Value &v, const TypeDesc &t) const
    {
        if (v.isNull() && t.kind != VKind::Record && t.kind != VKind::Collection) {
            if (t.notNull)
                raise(6502, {});
            return {};
        }
        switch (t.kind) {
        case VKind::Null:
            return v.deepCopy();
        case VKind::Number: {
            Number n = *toNumber(v);
            if (t.integer)
                n = n.rounded(0);
            if (t.ranged) {
                const auto i = n.rounded(0).toInt64();
                if (!i || *i < t.rangeLow || *i > t.rangeHigh)
                    raise(t.rangeError, {});
            }
            if (t.precision > 0 || t.scale != Number::kNoScale) {
                try {
                    n = n.forColumn(t.precision, t.scale, lang());
                } catch (const OraException &) {
                    raise(6502, {QStringLiteral(": number precision too large")});
                }
            }
            return Value::ofNumber(n);
        }
        case VKind::Text: {
            if (v.kind == VKind::Text && t.length <= 0 && !v.text.isEmpty())
                return v; // no size to check, no padding
            QString s = toText(v);
            if (t.length > 0) {
                const qsizetype size = s.toUtf8().size();
                if (size > t.length && s.size() > t.length)
                    raise(6502, {QStringLiteral(": character string buffer too small")});
                if (t.blankPadded && s.size() < t.length)
                    s = s.leftJustified(t.length, u' ');
            }
            return Value::ofText(s);
        }
        case VKind::Date: {
            DateTime d = *toDate(v);
            d.nanosecond = 0;
            return Value::ofDate(d);
        }
        case VKind::Timestamp:
            return Value::ofDate(t.scale >= 0 ? roundFraction(*toDate(v), t.scale) : *toDate(v), true);
        case VKind::TimestampTz:
        case VKind::TimestampLtz: {
            const tz::ZonedTime z = toZoned(v);
            // zones are whole minutes apart: the instant's fraction is the local time's
            Value r = Value::ofZoned(t.scale >= 0 ? roundFraction(z.utc, t.scale) : z.utc, z.zone);
            if (t.kind == VKind::TimestampLtz) {
                r.kind = VKind::TimestampLtz;
                r.text.clear();
            }
            return r;
        }
        case VKind::IntervalYM:
        case VKind::IntervalDS: {
            const bool ym = t.kind == VKind::IntervalYM;
            qint64 amount = 0;
            if (v.kind == t.kind)
                amount = v.interval;
            else if (v.kind == VKind::Text)
                amount = guarded(
                    [&] { return ym ? tz::toYearMonth(v.text, lang()) : tz::toDaySecond(v.text, lang()); });
            else
                raise(6502);
            const int leading = t.precision >= 0 ? t.precision : 2;
            const int fraction = ym ? 0 : t.scale >= 0 && t.scale <= 9 ? t.scale : 6;
            amount = guarded([&] {
                return ym ? tz::fitYearMonth(amount, leading, lang())
                          : tz::fitDaySecond(amount, leading, fraction, lang());
            });
            return Value::ofInterval(amount, ym, leading, fraction);
        }
        case VKind::Boolean:
            if (v.kind != VKind::Boolean)
                raise(6502, {});
            return v;
        case VKind::Raw: {
            Value r;
            r.kind = VKind::Raw;
            r.raw = v.kind == VKind::Raw ? v.raw : QByteArray::fromHex(toText(v).toLatin1());
            return r;
        }
        case VKind::Record: {
            if (v.isNull())
                return newValue(t);
            if (v.kind != VKind::Record || !t.record)
                raise(6504);
            Value r = newValue(t);
            if (v.record->fields.size() != r.record->fields.size())
                raise(6504);
            for (size_t i = 0; i < r.record->fields.size(); ++i)
                r.record->fields[i] = convert(v.record->fields[i], t.record->types[i]);
            return r;
        }
        case VKind::Collection:
            if (v.isNull()) {
                Value c = newValue(t);
                c.collection->atomicNull = !t.collection || !t.collection->associative;
                return c;
            }
            if (v.kind != VKind::Collection)
                raise(6502, {});
            return v.deepCopy();
        case VKind::Cursor:
            return v;
        }
        return v;
    }

    // Whether a variable of type t holds v as it is: no size, scale or range to check.
    static bool holdsAsIs(const Value &v, const TypeDesc &t)
    {
        return (v.kind == VKind::Text && t.kind == VKind::Text && t.length <= 0 && !v.text.isEmpty()) ||
               (v.kind == VKind::Number && t.kind == VKind::Number && !t.integer && !t.ranged &&
                t.precision <= 0 && t.scale == Number::kNoScale);
    }

    // The same for a value no longer needed: one the type holds as it is moves there.
    Value convert(Value &&v, const TypeDesc &t) const
    {
        if (holdsAsIs(v, t))
            return std::move(v);
        return convert(static_cast<const Value &>(v), t);
    }

    // slot := v as type t, moved in when it holds v as it is (a value is large to move twice).
    void assignConverted(Value &slot, Value &&v, const TypeDesc &t) const
    {
        if (holdsAsIs(v, t))
            slot = std::move(v);
        else
            slot = convert(static_cast<const Value &>(v), t);
    }

    Value newValue(const TypeDesc &t) const
    {
        Value v;
        if (t.kind == VKind::Record && t.record) {
            v.kind = VKind::Record;
            v.record = std::make_shared<Record>();
            v.record->desc = t.record;
            for (const TypeDesc &ft : t.record->types)
                v.record->fields.push_back(
                    ft.kind == VKind::Record || ft.kind == VKind::Collection ? newValue(ft) : Value());
        } else if (t.kind == VKind::Collection) {
            v.kind = VKind::Collection;
            v.collection = std::make_shared<Collection>();
            v.collection->desc = t.collection;
            v.collection->atomicNull = t.collection && !t.collection->associative;
        } else if (t.kind == VKind::Cursor) {
            v.kind = VKind::Cursor;
            v.cursor = std::make_shared<CursorState>();
        }
        return v;
    }

    // A new variable's value: records take their fields' defaults.
    Value initialValue(const TypeDesc &t, Scope &scope)
    {
        Value v = newValue(t);
        if (v.kind == VKind::Record && t.record)
            for (size_t i = 0; i < t.record->defaults.size() && i < v.record->fields.size(); ++i)
                if (t.record->defaults[i])
                    v.record->fields[i] = convert(eval(*t.record->defaults[i], scope), t.record->types[i]);
        return v;
    }

    // ---------------------------------------------------------------- types

    TypeDesc scalarType(const TypeRef &r) const
    {
        TypeDesc t;
        t.name = r.text;
        t.notNull = r.notNull;
        const QString n = r.names.value(0);
        if (r.names.size() != 1) {
            t.name = QString(); // a package's type or a schema's: not a scalar
            return t;
        }
        static const QSet<QString> texts = {
            QStringLiteral("VARCHAR2"),  QStringLiteral("VARCHAR"), QStringLiteral("STRING"),
            QStringLiteral("NVARCHAR2"), QStringLiteral("CLOB"),    QStringLiteral("NCLOB"),
            QStringLiteral("LONG"),      QStringLiteral("ROWID"),   QStringLiteral("UROWID")};
        static const QSet<QString> integers = {
            QStringLiteral("INTEGER"),        QStringLiteral("INT"),
            QStringLiteral("SMALLINT"),       QStringLiteral("PLS_INTEGER"),
            QStringLiteral("BINARY_INTEGER"), QStringLiteral("NATURAL"),
            QStringLiteral("NATURALN"),       QStringLiteral("POSITIVE"),
            QStringLiteral("POSITIVEN"),      QStringLiteral("SIGNTYPE"),
            QStringLiteral("SIMPLE_INTEGER")};
        static const QSet<QString> numbers = {
            QStringLiteral("NUMBER"), QStringLiteral("NUMERIC"),      QStringLiteral("DECIMAL"),
            QStringLiteral("DEC"),    QStringLiteral("FLOAT"),        QStringLiteral("REAL"),
            QStringLiteral("DOUBLE"), QStringLiteral("BINARY_FLOAT"), QStringLiteral("BINARY_DOUBLE")};
        if (texts.contains(n)) {
            t.kind = VKind::Text;
            t.length = r.length;
        } else if (n == QLatin1String("CHAR") || n == QLatin1String("NCHAR") ||
                   n == QLatin1String("CHARACTER")) {
            t.kind = VKind::Text;
            t.length = r.length > 0 ? r.length : 1;
            t.blankPadded = true;
        } else if (integers.contains(n)) {
            t.kind = VKind::Number;
            t.integer = true;
            if (n == QLatin1String("NATURALN") || n == QLatin1String("POSITIVEN") ||
                n == QLatin1String("SIMPLE_INTEGER"))
                t.notNull = true;
            if (n != QLatin1String("INTEGER") && n != QLatin1String("INT") &&
                n != QLatin1String("SMALLINT")) {
                t.ranged = true;
                t.rangeLow = n.startsWith(QLatin1String("NATURAL"))    ? 0
                             : n.startsWith(QLatin1String("POSITIVE")) ? 1
                             : n == QLatin1String("SIGNTYPE")          ? -1
                                                                       : -2147483648LL;
                t.rangeHigh = n == QLatin1String("SIGNTYPE") ? 1 : 2147483647LL;
                if (n == QLatin1String("PLS_INTEGER") || n == QLatin1String("BINARY_INTEGER") ||
                    n == QLatin1String("SIMPLE_INTEGER"))
                    t.rangeError = 1426;
                t.binaryInteger = n == QLatin1String("SIMPLE_INTEGER") ? 2 : 1;
            }
        } else if (numbers.contains(n)) {
            t.kind = VKind::Number;
            if (r.precision > 0 && n != QLatin1String("FLOAT")) {
                t.precision = r.precision;
                t.scale = r.scale >= 0 || r.scale < -84 ? std::max(r.scale, 0) : r.scale;
                if (r.scale == -1)
                    t.scale = 0;
            } else if (n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC") ||
                       n == QLatin1String("DEC")) {
                t.scale = 0;
            }
        } else if (n == QLatin1String("DATE")) {
            t.kind = VKind::Date;
        } else if (n == QLatin1String("TIMESTAMP WITH TIME ZONE") ||
                   n == QLatin1String("TIMESTAMP_TZ_UNCONSTRAINED")) {
            t.kind = VKind::TimestampTz;
        } else if (n == QLatin1String("TIMESTAMP WITH LOCAL TIME ZONE") ||
                   n == QLatin1String("TIMESTAMP_LTZ_UNCONSTRAINED")) {
            t.kind = VKind::TimestampLtz;
        } else if (n == QLatin1String("INTERVAL YEAR TO MONTH") ||
                   n == QLatin1String("YMINTERVAL_UNCONSTRAINED")) {
            // YEAR(2) unless declared; the unconstrained subtype takes the widest
            t.kind = VKind::IntervalYM;
            t.precision = n.startsWith(u'Y') ? 9 : r.precision >= 0 ? r.precision : 2;
            t.scale = 0;
        } else if (n == QLatin1String("INTERVAL DAY TO SECOND") ||
                   n == QLatin1String("DSINTERVAL_UNCONSTRAINED")) {
            t.kind = VKind::IntervalDS;
            t.precision = n.startsWith(u'D') ? 9 : r.precision >= 0 ? r.precision : 2;
            t.scale = n.startsWith(u'D') ? 9 : r.scale >= 0 ? r.scale : 6;
        } else if (n.startsWith(QLatin1String("TIMESTAMP"))) {
            t.kind = VKind::Timestamp;
        } else if (n == QLatin1String("BOOLEAN")) {
            t.kind = VKind::Boolean;
        } else if (n == QLatin1String("RAW") || n == QLatin1String("BLOB") ||
                   n == QLatin1String("LONG RAW")) {
            t.kind = VKind::Raw;
        } else if (n == QLatin1String("SYS_REFCURSOR")) {
            t.kind = VKind::Cursor;
        } else {
            t.name = QString(); // not a scalar
        }
        if (t.kind == VKind::Timestamp || t.kind == VKind::TimestampTz || t.kind == VKind::TimestampLtz)
            t.scale = r.scale >= 0 && r.scale <= 9 ? r.scale : Number::kNoScale; // TIMESTAMP(n)
        return t;
    }

    TypeDesc recordOf(const std::vector<std::pair<QString, TypeDesc>> &columns) const
    {
        TypeDesc t;
        t.kind = VKind::Record;
        t.record = std::make_shared<RecordDesc>();
        for (const auto &[name, type] : columns) {
            t.record->names.append(name);
            TypeDesc f = type;
            f.notNull = false;
            t.record->types.push_back(f);
            t.record->defaults.push_back(nullptr);
        }
        return t;
    }

    TypeDesc resolveType(const TypeRef &r, Scope &scope)
    {
        if (r.attribute.isEmpty()) {
            if (r.names.size() >= 2)
                if (Symbol *s = builtinPackageType(r.names, scope)) {
                    TypeDesc t = s->type;
                    t.notNull = t.notNull || r.notNull;
                    return t;
                }
            TypeDesc t = scalarType(r);
            if (!t.name.isEmpty() || t.kind != VKind::Null) {
                t.notNull = t.notNull || r.notNull;
                return t;
            }
            // a declared type: TYPE, SUBTYPE, or a package's
            Symbol *s = lookupPath(r.names, scope);
            if (s && s->kind == Symbol::Type) {
                TypeDesc t2 = s->type;
                t2.notNull = t2.notNull || r.notNull;
                return t2;
            }
            if (TypeDesc c = schemaCollection(ownerOf(scope), r.names); c.kind == VKind::Collection) {
                c.notNull = c.notNull || r.notNull;
                return c;
            }
            return TypeDesc{}; // object types and the like: untyped
        }
        if (r.attribute == QLatin1String("TYPE")) {
            if (Symbol *s = lookupPath(r.names.mid(0, 1), scope);
                s && (s->kind == Symbol::Var) && r.names.size() == 1) {
                TypeDesc t = s->type;
                t.notNull = false;
                return t;
            }
            if (r.names.size() >= 2) {
                // record.field%TYPE
                if (Symbol *s = scope.find(r.names[0]); s && s->kind == Symbol::Var && s->type.record) {
                    const int i = s->type.record->indexOf(r.names[1]);
                    if (i >= 0)
                        return s->type.record->types[size_t(i)];
                }
                if (Symbol *s = lookupPath(r.names, scope); s && s->kind == Symbol::Var)
                    return s->type;
                const auto cols = m_host.columnsOf(ownerOf(scope), r.names.mid(0, r.names.size() - 1));
                for (const auto &[name, type] : cols)
                    if (name == r.names.back()) {
                        TypeDesc t = type;
                        t.notNull = false;
                        return t;
                    }
            }
            return TypeDesc{};
        }
        // %ROWTYPE: a table's or view's row, or a cursor's (a package's too: pkg.c%ROWTYPE)
        Symbol *cursor = nullptr;
        if (r.names.size() == 1)
            cursor = scope.find(r.names[0]);
        else if (r.names.size() <= 3 && !scope.find(r.names[0]))
            cursor = lookupPath(r.names, scope);
        if (Symbol *s = cursor; s && s->kind == Symbol::Cursor && s->decl) {
            if (!s->type.record) {
                Frame standIn;
                Scope probe;
                probe.parent = s->home;
                probe.frame = cursorHome(*s, standIn);
                if (const EmbeddedSql *sql = embeddedFor(probe, s->decl->sqlOffset))
                    s->type = recordOf(describeWithBinds(*sql, probe));
            }
            return s->type;
        }
        return recordOf(m_host.columnsOf(ownerOf(scope), r.names));
    }

    // A schema-level TABLE OF or VARRAY type; an untyped TypeDesc when the name is none. Its
    // elements are of a built-in type or of another collection type (an object type's
    // instances stay out: their elements are untyped).
    TypeDesc schemaCollection(const QString &owner, const QStringList &names, int depth = 0)
    {
        if (names.isEmpty() || names.size() > 2 || depth > 8)
            return {};
        const auto c = guarded([&] { return m_host.collectionType(owner, names); });
        if (!c)
            return {};
        TypeDesc t;
        t.kind = VKind::Collection;
        t.name = c->name;
        t.collection = std::make_shared<CollectionDesc>();
        t.collection->limit = int(c->limit);
        if (!c->elementOwner.isEmpty()) {
            t.collection->element = schemaCollection(c->owner, {c->elementOwner, c->elementName}, depth + 1);
        } else {
            TypeRef e;
            e.names = QStringList{c->elementName};
            e.text = c->elementName;
            e.length = c->elementLength;
            e.precision = c->elementPrecision;
            e.scale = c->elementScale;
            t.collection->element = scalarType(e);
        }
        return t;
    }

    std::vector<std::pair<QString, TypeDesc>> describeWithBinds(const EmbeddedSql &sql, Scope &scope)
    {
        return guarded([&] { return m_host.describe(ownerOf(scope), sql.boundText); });
    }

    // ---------------------------------------------------------------- names

    // Whose rights the scope's SQL runs with: a definer, or empty for the session's own.
    QString ownerOf(Scope &scope) const { return scope.frame ? scope.frame->owner : QString(); }

    const StoredUnit *unitOf(Scope &scope) const { return scope.frame ? scope.frame->unit : nullptr; }

    const EmbeddedSql *embeddedFor(Scope &scope, int offset) const
    {
        const StoredUnit *u = unitOf(scope);
        if (!u)
            return nullptr;
        if (const EmbeddedSql *e = u->out.sqlAt(offset))
            return e;
        // a package body's code may stand in the package heading's scope chain (and the other way round)
        if (scope.frame && scope.frame->package) {
            for (const auto &other : {scope.frame->package->spec, scope.frame->package->body})
                if (other)
                    if (const EmbeddedSql *e = other->out.sqlAt(offset))
                        return e;
        }
        return nullptr;
    }

    // A value a constant is given once and for all: a literal.
    static bool compileTimeValue(const Expr *e)
    {
        if (!e)
            return false;
        switch (e->kind) {
        case ExprKind::Number:
        case ExprKind::String:
        case ExprKind::Boolean:
        case ExprKind::Null:
            return true;
        case ExprKind::Unary:
            return (e->text == QLatin1String("-") || e->text == QLatin1String("+")) && !e->args.empty() &&
                   compileTimeValue(e->args[0].get());
        default:
            return false;
        }
    }

    // A package holds state when it declares a variable, a cursor or a constant whose value
    // is not known when it compiles; one of compile-time constants only is stateless.
    static bool stateful(const PackageInstance &p)
    {
        for (const Scope *scope : {&p.specScope, &p.bodyScope})
            for (const Symbol *s : scope->names) {
                if (s->kind == Symbol::Cursor)
                    return true;
                if (s->kind == Symbol::Var &&
                    !(s->readOnly && s->decl && s->decl->kind == DeclKind::Constant &&
                      compileTimeValue(s->decl->init.get())))
                    return true;
            }
        return false;
    }

    // A package instance for this session, initialised at first use. A heading or body
    // compiled since the instance was made replaces it: a stateful one's state is discarded
    // with ORA-04068, a stateless one is made again from the new code.
    PackageInstance *package(qint64 specId)
    {
        auto it = m_state.packages.find(specId);
        std::shared_ptr<const StoredUnit> spec = guarded([&] { return m_host.unit(specId); });
        std::shared_ptr<const StoredUnit> body = guarded([&] { return m_host.packageBody(*spec); });
        if (it != m_state.packages.end()) {
            PackageInstance *p = it->second.get();
            if (p->spec == spec && p->body == body)
                return p;
            const bool discarded = p->initialised && stateful(*p);
            m_state.packages.erase(it);
            if (discarded)
                raise(4068);
        }
        auto inst = std::make_shared<PackageInstance>();
        inst->spec = spec;
        inst->body = body;
        inst->bodyScope.parent = &inst->specScope;
        m_state.packages[specId] = inst;
        PackageInstance *p = inst.get();
        Frame frame;
        frame.unit = spec.get();
        frame.caller = m_top;
        frame.owner = spec->owner;
        frame.package = p;
        p->specScope.frame = nullptr;
        Frame *saved = m_top;
        m_top = &frame;
        try {
            if (m_step)
                stepEnter(frame, &p->specScope, false);
            p->specScope.frame = &frame;
            if (spec->out.unit)
                declareAll(spec->out.unit->decls, p->specScope);
            if (p->body && p->body->out.unit) {
                frame.unit = p->body.get();
                if (m_step)
                    stepDebugOf(frame);
                p->bodyScope.frame = &frame;
                declareAll(p->body->out.unit->decls, p->bodyScope);
                if (p->body->out.unit->init)
                    runBlock(*p->body->out.unit->init, p->bodyScope, true);
            }
        } catch (PlsqlError &e) {
            if (m_step)
                stepUnwind(e, frame, p->bodyScope.frame ? p->bodyScope : p->specScope);
            m_top = saved;
            m_state.packages.erase(specId);
            e.stack.append(stackLine(frame));
            throw;
        }
        m_top = saved;
        if (m_step)
            stepLeave(frame, false);
        p->specScope.frame = nullptr;
        p->bodyScope.frame = nullptr;
        p->initialised = true;
        return p;
    }

    // label.name: the name declared in the scope of the enclosing block, loop or subprogram
    // so labelled, past the inner declarations that hide it.
    static Symbol *labelledName(const QString &label, const QString &name, Scope &scope)
    {
        Scope *below = nullptr;
        for (Scope *s = &scope; s; below = s, s = s->parent)
            if (s->label == label || (s->loopLabels && s->loopLabels->contains(label))) {
                if (Symbol *found = s->names.value(name))
                    return found;
                if (s->parameters && below && below->frame == s->frame)
                    if (Symbol *found = below->names.value(name))
                        return found;
            }
        return nullptr;
    }

    // The symbol a dotted name leads to in PL/SQL scopes or a package's heading.
    Symbol *lookupPath(const QStringList &parts, Scope &scope)
    {
        if (parts.isEmpty())
            return nullptr;
        if (parts.size() == 1)
            return scope.find(parts[0]);
        if (Symbol *s = scope.find(parts[0]); s && s->kind != Symbol::Subprogram)
            return nullptr;
        if (parts.size() == 2)
            if (Symbol *s = labelledName(parts[0], parts[1], scope))
                return s;
        if (auto pkg = packageNamed(parts.mid(0, parts.size() - 1), scope)) {
            if (pkg == (scope.frame ? scope.frame->package : nullptr))
                if (Symbol *s = pkg->bodyScope.names.value(parts.back()))
                    return s;
            return pkg->specScope.names.value(parts.back());
        }
        return nullptr;
    }

    // A type a native SYS package declares (DBMS_DEBUG.RUNTIME_INFO): its heading's types are
    // declared once per session in an instance of their own, which has no body and no state.
    Symbol *builtinPackageType(const QStringList &parts, Scope &scope)
    {
        if (parts.size() > 3 || scope.find(parts[0]))
            return nullptr;
        const auto target =
            guarded([&] { return m_host.resolveRoutine(ownerOf(scope), parts.mid(0, parts.size() - 1)); });
        if (!target || target->type != QLatin1String("PACKAGE") || !target->member.isEmpty() ||
            target->owner != QLatin1String("SYS") || !builtinPackages().contains(target->name))
            return nullptr;
        auto it = m_state.packages.find(target->objectId);
        if (it == m_state.packages.end()) {
            auto inst = std::make_shared<PackageInstance>();
            inst->spec = guarded([&] { return m_host.unit(target->objectId); });
            if (!inst->spec || !inst->spec->out.unit)
                return nullptr;
            for (const DeclPtr &d : inst->spec->out.unit->decls)
                if (d && (d->kind == DeclKind::RecordType || d->kind == DeclKind::TableType ||
                          d->kind == DeclKind::VarrayType || d->kind == DeclKind::Subtype))
                    declare(*d, inst->specScope);
            it = m_state.packages.emplace(target->objectId, inst).first;
        }
        Symbol *s = it->second->specScope.names.value(parts.back());
        return s && s->kind == Symbol::Type ? s : nullptr;
    }

    PackageInstance *packageNamed(const QStringList &parts, Scope &scope)
    {
        if (parts.isEmpty() || parts.size() > 2)
            return nullptr;
        if (scope.find(parts[0]))
            return nullptr;
        const auto target = guarded([&] { return m_host.resolveRoutine(ownerOf(scope), parts); });
        if (!target || target->type != QLatin1String("PACKAGE") || !target->member.isEmpty())
            return nullptr;
        if (target->owner == QLatin1String("SYS") && builtinPackages().contains(target->name))
            return nullptr;
        return package(target->objectId);
    }

    // ---------------------------------------------------------------- declarations

    void declareAll(const std::vector<DeclPtr> &decls, Scope &scope)
    {
        for (const DeclPtr &d : decls)
            if (d)
                declare(*d, scope);
    }

    void declare(const Decl &d, Scope &scope)
    {
        if (scope.frame)
            scope.frame->line = d.pos.line;
        if (m_step && d.init)
            stepLine(d.pos.line, d.pos.offset, scope);
        switch (d.kind) {
        case DeclKind::Variable:
        case DeclKind::Constant: {
            TypeDesc t = resolveType(d.type, scope);
            t.notNull = t.notNull || d.notNull;
            Value v;
            if (d.init)
                v = convert(eval(*d.init, scope), t);
            else
                v = initialValue(t, scope);
            if (t.notNull && v.isNull())
                raise(6502);
            Symbol &s = scope.add(d.name);
            s.kind = Symbol::Var;
            s.type = t;
            s.value = std::move(v);
            s.readOnly = d.kind == DeclKind::Constant;
            s.decl = &d;
            break;
        }
        case DeclKind::Exception: {
            Symbol &s = scope.add(d.name);
            s.kind = Symbol::Exception;
            s.decl = &d;
            break;
        }
        case DeclKind::Pragma:
            if (d.name == QLatin1String("EXCEPTION_INIT") && d.pragmaArgs.size() >= 2 && d.pragmaArgs[0]) {
                if (Symbol *s = scope.find(d.pragmaArgs[0]->text); s && s->kind == Symbol::Exception) {
                    const auto n = toNumber(eval(*d.pragmaArgs[1], scope));
                    // 100 is NO_DATA_FOUND's SQLCODE: the exception is ORA-01403
                    if (n)
                        s->exceptionCode =
                            n->toInt64().value_or(0) == 100 ? 1403 : int(-n->toInt64().value_or(0));
                }
            } else if (d.name == QLatin1String("AUTONOMOUS_TRANSACTION")) {
                Symbol &s = scope.add(QStringLiteral("q$autonomous"));
                s.kind = Symbol::Type;
            }
            break;
        case DeclKind::Subtype: {
            TypeDesc t = resolveType(d.type, scope);
            t.notNull = t.notNull || d.notNull;
            if (d.rangeLow && d.rangeHigh) {
                const auto lo = toNumber(eval(*d.rangeLow, scope));
                const auto hi = toNumber(eval(*d.rangeHigh, scope));
                if (lo && hi) {
                    t.ranged = true;
                    t.rangeLow = lo->rounded(0).toInt64().value_or(0);
                    t.rangeHigh = hi->rounded(0).toInt64().value_or(0);
                    t.rangeError = 6502;
                }
            }
            Symbol &s = scope.add(d.name);
            s.kind = Symbol::Type;
            s.type = t;
            s.decl = &d;
            break;
        }
        case DeclKind::RecordType: {
            TypeDesc t;
            t.kind = VKind::Record;
            t.name = d.name;
            t.record = std::make_shared<RecordDesc>();
            for (const Param &f : d.fields) {
                t.record->names.append(f.name);
                TypeDesc ft = resolveType(f.type, scope);
                t.record->types.push_back(ft);
                t.record->defaults.push_back(f.defaultValue);
            }
            Symbol &s = scope.add(d.name);
            s.kind = Symbol::Type;
            s.type = t;
            s.decl = &d;
            break;
        }
        case DeclKind::TableType:
        case DeclKind::VarrayType: {
            TypeDesc t;
            t.kind = VKind::Collection;
            t.name = d.name;
            t.collection = std::make_shared<CollectionDesc>();
            t.collection->element = resolveType(d.type, scope);
            if (!d.indexBy.isEmpty()) {
                t.collection->associative = true;
                // a subtype or %TYPE of VARCHAR2 keys by strings as VARCHAR2 itself does
                const TypeDesc k = resolveType(d.indexBy, scope);
                t.collection->stringKeys = k.kind == VKind::Text;
                if (t.collection->stringKeys)
                    t.collection->keyLength = k.length;
            }
            if (d.kind == DeclKind::VarrayType)
                t.collection->limit = d.limit.toInt();
            Symbol &s = scope.add(d.name);
            s.kind = Symbol::Type;
            s.type = t;
            s.decl = &d;
            break;
        }
        case DeclKind::RefCursorType: {
            Symbol &s = scope.add(d.name);
            s.kind = Symbol::Type;
            s.type.kind = VKind::Cursor;
            s.decl = &d;
            break;
        }
        case DeclKind::Cursor: {
            Symbol *existing = scope.names.value(d.name);
            // a package body's cursor whose heading the package's public part declares
            // (CURSOR c RETURN …;) is that one cursor: its query for whoever names it, its state one
            if (!existing && scope.parent && !d.sqlText.isEmpty())
                if (Symbol *heading = scope.parent->names.value(d.name);
                    heading && heading->kind == Symbol::Cursor && heading->decl &&
                    heading->decl->sqlText.isEmpty()) {
                    existing = heading;
                    heading->home = &scope;
                    scope.names.insert(d.name, heading);
                }
            Symbol &s = existing ? *existing : scope.add(d.name);
            s.kind = Symbol::Cursor;
            if (!d.sqlText.isEmpty() || !s.decl)
                s.decl = &d;
            if (!s.value.cursor) {
                s.value.kind = VKind::Cursor;
                s.value.cursor = std::make_shared<CursorState>();
            }
            break;
        }
        case DeclKind::Procedure:
        case DeclKind::Function: {
            Symbol *existing = scope.names.value(d.name);
            Symbol &s = existing && existing->kind == Symbol::Subprogram ? *existing : scope.add(d.name);
            s.kind = Symbol::Subprogram;
            s.subprograms.push_back(&d);
            break;
        }
        }
    }

    // ---------------------------------------------------------------- the error stack

    static QString stackLine(const Frame &f)
    {
        if (!f.unit || f.unit->objectId == 0)
            return QStringLiteral("ORA-06512: at line ") + QString::number(f.line);
        return QStringLiteral("ORA-06512: at \"") + f.unit->owner + u'.' + f.unit->name +
               QStringLiteral("\", line ") + QString::number(f.line);
    }

    static int sqlcodeOf(const PlsqlError &e)
    {
        if (e.code == 1403)
            return 100;
        if (e.user && e.code == 1 && e.message == QLatin1String("User-Defined Exception"))
            return 1;
        return -e.code;
    }

    // ---------------------------------------------------------------- statements

    Flow runBlock(const Block &b, Scope &parent, bool sameScope = false)
    {
        if (stackShort(m_stackFloor))
            raise(6500);
        // a block declaring nothing adds no names: its statements see the enclosing scope, whose
        // names stay found from one run of the block to the next
        std::optional<Scope> own;
        if (!sameScope && !b.decls.empty()) {
            own.emplace();
            own->parent = &parent;
            own->frame = parent.frame;
            own->label = b.label;
        }
        Scope &scope = own ? *own : parent;
        declareAll(b.decls, scope);
        StepBlock stepBlock(m_step, b, scope, this);
        try {
            return execList(b.body, scope);
        } catch (PlsqlError &e) {
            if (m_step)
                stepException(e, scope);
            if (b.handlers.empty() || uncatchable(e))
                throw;
            const Handler *h = handlerFor(b, e, scope);
            if (!h)
                throw;
            PlsqlError caught = e;
            if (scope.frame)
                caught.backtrace = e.stack + QStringList{stackLine(*scope.frame)};
            m_state.lastBacktrace = caught.backtrace.join(u'\n');
            m_handling.push_back(&caught);
            struct Pop
            {
                std::vector<const PlsqlError *> &v;
                ~Pop() { v.pop_back(); }
            } pop{m_handling};
            if (m_step)
                stepHandler(*h, scope);
            return execList(h->body, scope);
        }
    }

    // A cancel, a killed session and a transaction SQLite ended end the whole call.
    bool uncatchable(const PlsqlError &e)
    {
        return e.code == 1013 || e.code == 28 || m_host.transactionLost();
    }

    const Handler *handlerFor(const Block &b, const PlsqlError &e, Scope &scope)
    {
        for (const Handler &h : b.handlers)
            for (const ExprPtr &x : h.exceptions) {
                if (!x)
                    continue;
                if (x->kind == ExprKind::Name && x->text == QLatin1String("OTHERS"))
                    return &h;
                if (matches(*x, e, scope))
                    return &h;
            }
        return nullptr;
    }

    bool matches(const Expr &x, const PlsqlError &e, Scope &scope)
    {
        const auto path = namePath(x);
        if (!path)
            return false;
        Symbol *s = lookupPath(*path, scope);
        if (s && s->kind == Symbol::Exception) {
            if (e.user == s)
                return true;
            return s->exceptionCode != 0 && s->exceptionCode == e.code && !e.user;
        }
        QString name = path->back();
        if (path->size() == 2 && path->at(0) != QLatin1String("STANDARD"))
            return false;
        const auto it = predefinedExceptions().constFind(name);
        return it != predefinedExceptions().constEnd() && it.value() == e.code &&
               !(e.user && e.message == QLatin1String("User-Defined Exception"));
    }

    Flow execList(const std::vector<StmtPtr> &body, Scope &scope)
    {
        for (size_t i = 0; i < body.size(); ++i) {
            const StmtPtr &st = body[i];
            if (!st)
                continue;
            const Flow f = exec(*st, scope);
            if (f == Flow::Goto)
                if (const auto to = labelled(body, m_flowLabel)) {
                    m_flowLabel.clear();
                    i = *to - 1; // the loop's ++ lands on it
                    interruptCheck();
                    continue;
                }
            if (f != Flow::Normal)
                return f;
        }
        return Flow::Normal;
    }

    // Where a GOTO's label stands in a statement list (the compiler checked it is reachable).
    static std::optional<size_t> labelled(const std::vector<StmtPtr> &body, const QString &label)
    {
        for (size_t i = 0; i < body.size(); ++i)
            if (body[i] && body[i]->labels.contains(label))
                return i;
        return std::nullopt;
    }

    bool loopLabelMatches(const Stmt &loop)
    {
        return m_flowLabel.isEmpty() || loop.labels.contains(m_flowLabel);
    }

    // What a loop does with the flow its body ended with: true to leave the loop.
    bool afterBody(Flow f, const Stmt &loop, Flow &out)
    {
        if (f == Flow::Normal)
            return false;
        if (f == Flow::Continue && loopLabelMatches(loop)) {
            m_flowLabel.clear();
            return false;
        }
        if (f == Flow::Exit && loopLabelMatches(loop)) {
            m_flowLabel.clear();
            out = Flow::Normal;
            return true;
        }
        out = f;
        return true;
    }

    Flow exec(const Stmt &st, Scope &scope)
    {
        if (stackShort(m_stackFloor))
            raise(6500);
        if (scope.frame)
            scope.frame->line = st.pos.line;
        if (m_step) [[unlikely]]
            stepLine(st.pos.line, st.pos.offset, scope);
        if (m_state.cancel && m_state.cancel->load(std::memory_order_relaxed))
            guarded([&] { m_host.checkInterrupt(); });
        switch (st.kind) {
        case StmtKind::Null:
            return Flow::Normal;
        case StmtKind::Assign: {
            if (assignSmallInteger(st, scope) || appendInPlace(st, scope))
                return Flow::Normal;
            Value v = eval(*st.value, scope);
            assignTo(*st.target, v, scope);
            return Flow::Normal;
        }
        case StmtKind::Call:
            evalCall(*st.value, scope, false);
            return Flow::Normal;
        case StmtKind::If:
            for (const Branch &b : st.branches)
                if (toBool(eval(*b.condition, scope)).value_or(false))
                    return execList(b.body, scope);
            return execList(st.elseBody, scope);
        case StmtKind::Case: {
            std::optional<Value> operand;
            if (st.value)
                operand = eval(*st.value, scope);
            for (const Branch &b : st.branches) {
                bool hit;
                if (operand)
                    hit = compare(*operand, eval(*b.condition, scope)) == 0;
                else
                    hit = toBool(eval(*b.condition, scope)).value_or(false);
                if (hit)
                    return execList(b.body, scope);
            }
            if (!st.hasElse)
                raise(6592);
            return execList(st.elseBody, scope);
        }
        case StmtKind::Loop:
            for (;;) {
                Flow out = Flow::Normal;
                if (afterBody(execList(st.body, scope), st, out))
                    return out;
                interruptCheck();
            }
        case StmtKind::While:
            while (toBool(eval(*st.value, scope)).value_or(false)) {
                Flow out = Flow::Normal;
                if (afterBody(execList(st.body, scope), st, out))
                    return out;
                interruptCheck();
            }
            return Flow::Normal;
        case StmtKind::ForRange:
            return forRange(st, scope);
        case StmtKind::ForCursor:
            return forCursor(st, scope);
        case StmtKind::Exit:
        case StmtKind::Continue:
            if (st.value && !toBool(eval(*st.value, scope)).value_or(false))
                return Flow::Normal;
            m_flowLabel = st.target ? st.target->text : QString();
            return st.kind == StmtKind::Exit ? Flow::Exit : Flow::Continue;
        case StmtKind::Return:
            if (st.value && scope.frame) {
                assignConverted(scope.frame->result, eval(*st.value, scope), scope.frame->resultType);
            }
            if (scope.frame)
                scope.frame->returned = true;
            return Flow::Return;
        case StmtKind::Raise:
            doRaise(st, scope);
        case StmtKind::Block: {
            Flow f = runBlock(*st.block, scope);
            if ((f == Flow::Exit) && !m_flowLabel.isEmpty() && st.block->label == m_flowLabel) {
                m_flowLabel.clear();
                return Flow::Normal;
            }
            return f;
        }
        case StmtKind::Sql:
            sqlStatement(st, scope);
            return Flow::Normal;
        case StmtKind::ExecuteImmediate:
            executeImmediate(st, scope);
            return Flow::Normal;
        case StmtKind::Open:
            openCursor(st, scope);
            return Flow::Normal;
        case StmtKind::OpenFor:
            openFor(st, scope);
            return Flow::Normal;
        case StmtKind::Fetch:
            fetch(st, scope);
            return Flow::Normal;
        case StmtKind::Close: {
            CursorState &c = cursorOf(*st.target, scope);
            if (!c.open)
                raise(1001);
            c.rows.reset();
            c.open = false;
            return Flow::Normal;
        }
        case StmtKind::Forall:
            forall(st, scope);
            return Flow::Normal;
        case StmtKind::Goto:
            m_flowLabel = st.target ? st.target->text : QString();
            return Flow::Goto;
        case StmtKind::PipeRow:
            unsupported(QStringLiteral("PIPE ROW"));
        }
        return Flow::Normal;
    }

    int m_interruptTick = 0;
    void interruptCheck()
    {
        if (++m_interruptTick >= 256) {
            m_interruptTick = 0;
            guarded([&] { m_host.checkInterrupt(); });
        }
    }

    [[noreturn]] void doRaise(const Stmt &st, Scope &scope)
    {
        if (!st.value) {
            if (m_handling.empty())
                raise(6510); // unreachable after the compiler's check
            PlsqlError e = *m_handling.back();
            e.stack.clear();
            throw e;
        }
        const auto path = namePath(*st.value);
        if (path) {
            if (Symbol *s = lookupPath(*path, scope); s && s->kind == Symbol::Exception) {
                PlsqlError e;
                e.user = s;
                if (s->exceptionCode) {
                    e.code = s->exceptionCode;
                    e.message = oraMessage(e.code, lang());
                    e.user = nullptr;
                } else {
                    e.code = 1;
                    e.message = QStringLiteral("User-Defined Exception");
                }
                throw e;
            }
            const auto it = predefinedExceptions().constFind(path->back());
            if (it != predefinedExceptions().constEnd())
                raise(it.value());
        }
        raise(6510);
    }

    Flow forRange(const Stmt &st, Scope &scope)
    {
        const auto lo = toNumber(eval(*st.low, scope));
        const auto hi = toNumber(eval(*st.high, scope));
        if (!lo || !hi)
            raise(6502);
        qint64 low = lo->rounded(0).toInt64().value_or(0);
        qint64 high = hi->rounded(0).toInt64().value_or(0);
        Scope loop;
        loop.parent = &scope;
        loop.frame = scope.frame;
        loop.loopLabels = &st.labels;
        Symbol &index = loop.add(st.target->text);
        index.kind = Symbol::Var;
        index.readOnly = true;
        index.type.kind = VKind::Number;
        index.type.integer = true;
        index.value.kind = VKind::Number;
        for (qint64 i = st.reverse ? high : low; st.reverse ? i >= low : i <= high; st.reverse ? --i : ++i) {
            index.value.number = Number::fromInt64(i); // the index is read-only: only its number changes
            Flow out = Flow::Normal;
            if (afterBody(execList(st.body, loop), st, out))
                return out;
            interruptCheck();
        }
        return Flow::Normal;
    }

    Flow forCursor(const Stmt &st, Scope &scope)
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
        std::vector<std::pair<QString, TypeDesc>> cols;
        for (int i = 0; i < rows->columnCount(); ++i)
            cols.emplace_back(rows->columnName(i), TypeDesc{});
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

    // ---------------------------------------------------------------- embedded SQL

    Value bindValue(const SqlBind &b, Scope &scope)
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
    std::vector<Value> bindsOf(const EmbeddedSql &sql, Scope &scope)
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

    std::unique_ptr<SqlRows> runEmbedded(const EmbeddedSql &sql, Scope &scope)
    {
        std::vector<Value> binds = bindsOf(sql, scope);
        return guarded([&] { return m_host.runSqlAt(&sql, ownerOf(scope), sql.boundText, binds); });
    }

    void setSqlCursor(qint64 rows, bool found)
    {
        m_sqlRowcount = rows;
        m_sqlFound = found ? 1 : 0;
    }

    void sqlStatement(const Stmt &st, Scope &scope)
    {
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
            updateRow(st, *sql, scope);
            return;
        }
        if (st.recordValue && st.intoTargets.empty()) {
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
            const EmbeddedSql *values = embeddedFor(scope, st.returningValuesKey);
            const EmbeddedSql *rowids = embeddedFor(scope, st.returningRowsKey);
            if (!values || st.returningValuesKey == -1 || (verb == QLatin1String("UPDATE") && !rowids))
                unsupported(QStringLiteral("RETURNING INTO of this form"));
            const QString owner = ownerOf(scope);
            returning(
                st, [&] { return runEmbedded(*sql, scope); }, [&] { return runEmbedded(*rowids, scope); },
                [&](const QString &rowid) {
                    std::vector<Value> binds = bindsOf(*values, scope);
                    if (!rowid.isNull())
                        binds.push_back(Value::ofText(rowid));
                    return guarded([&] { return m_host.runSql(owner, values->boundText, binds); });
                },
                scope);
            return;
        }
        std::unique_ptr<SqlRows> rows =
            st.target && (verb == QLatin1String("UPDATE") || verb == QLatin1String("DELETE"))
                ? currentOf(st, *sql, scope)
                : runEmbedded(*sql, scope);
        if (verb == QLatin1String("SELECT")) {
            if (st.bulk) {
                qint64 n = bulkFetch(*rows, st.intoTargets, -1, scope);
                setSqlCursor(n, n > 0);
                return;
            }
            if (!guarded([&] { return rows->next(); }))
                raise(1403);
            std::vector<Value> values;
            for (int i = 0; i < rows->columnCount(); ++i)
                values.push_back(rows->value(i));
            if (guarded([&] { return rows->next(); }))
                raise(1422);
            assignRow(st.intoTargets, values, scope);
            setSqlCursor(1, true);
            return;
        }
        const qint64 n = rows->rowsAffected();
        setSqlCursor(n, n > 0);
    }

    // UPDATE … SET ROW = record: each row its query finds takes the record's fields, in the
    // table's column order.
    void updateRow(const Stmt &st, const EmbeddedSql &rowids, Scope &scope)
    {
        const Value r = eval(*st.recordValue, scope);
        if (r.kind != VKind::Record || !r.record)
            raise(6530);
        const QString owner = ownerOf(scope);
        const auto columns =
            guarded([&] { return m_host.describe(owner, QStringLiteral("SELECT * FROM ") + st.rowTable); });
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
                    QString(columns[i].first).replace(u'"', QStringLiteral("\"\"")) +
                    QStringLiteral("\" = :") + QString::number(i + 1);
            binds.push_back(f);
        }
        text += QStringLiteral(" WHERE ROWID = :QROWID");
        QStringList ids;
        guarded([&] {
            auto rows = runEmbedded(rowids, scope);
            while (rows->next())
                ids.append(toText(rows->value(0)));
        });
        qint64 n = 0;
        binds.emplace_back();
        for (const QString &id : ids) {
            binds.back() = Value::ofText(id);
            n += guarded([&] { return m_host.runSql(owner, text, binds)->rowsAffected(); });
        }
        setSqlCursor(n, n > 0);
    }

    // DML … RETURNING … INTO: the DML runs, and what it changed is read with the queries the
    // parser made of it (the removed rows before a DELETE; the ROWIDs an UPDATE changes before
    // it and their values after; an INSERT's row by its ROWID). A single-row INTO takes NULLs
    // when no row changed and ORA-01422 for more than one.
    void returning(const Stmt &st, const std::function<std::unique_ptr<SqlRows>()> &dml,
                   const std::function<std::unique_ptr<SqlRows>()> &rowids,
                   const std::function<std::unique_ptr<SqlRows>(const QString &)> &values, Scope &scope)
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
            bulkFetch(got, st.intoTargets, -1, scope);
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

    void assignRow(const std::vector<ExprPtr> &targets, const std::vector<Value> &values, Scope &scope)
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

    qint64 bulkFetch(SqlRows &rows, const std::vector<ExprPtr> &targets, qint64 limit, Scope &scope)
    {
        std::vector<LValue> lvs;
        for (const ExprPtr &t : targets) {
            LValue lv = lvalue(*t, scope);
            if (!lv.slot || lv.slot->kind != VKind::Collection)
                raise(6502);
            lv.slot->collection->atomicNull = false;
            lv.slot->collection->items.clear();
            lv.slot->collection->named.clear();
            lv.slot->collection->deletedUpTo = 0;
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
                c.items.set(n, std::move(r));
                continue;
            }
            for (size_t k = 0; k < lvs.size() && int(k) < rows.columnCount(); ++k) {
                Collection &c = *lvs[k].slot->collection;
                const TypeDesc et = c.desc ? c.desc->element : TypeDesc{};
                c.items.set(n, convert(rows.value(int(k)), et));
            }
        }
        return n;
    }

    // A dynamic statement's text. A ';' ends PL/SQL (a block, the source of CREATE PROCEDURE
    // and its kin) and nothing else: SQL ending in one is refused, as the server refuses it.
    QString dynamicText(const Stmt &st, Scope &scope)
    {
        QString text = toText(eval(*st.value, scope)).trimmed();
        if (text.endsWith(u';') && !isPlsqlText(text))
            raise(911);
        return text;
    }

    static bool isPlsqlText(const QString &text)
    {
        static const QRegularExpression plsql(
            QStringLiteral("^(<<|(BEGIN|DECLARE)\\b|CREATE\\s+(OR\\s+REPLACE\\s+)?((NON)?EDITIONABLE\\s+)?"
                           "(PROCEDURE|FUNCTION|PACKAGE|TRIGGER|TYPE|LIBRARY)\\b)"),
            QRegularExpression::CaseInsensitiveOption);
        return plsql.match(text.mid(afterComments(text))).hasMatch();
    }

    // Where a text's first word is, past the comments before it.
    static qsizetype afterComments(const QString &text)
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
    // are ORA-01008 before the statement runs (DDL has no placeholders of its own).
    static bool bindsMissing(const QString &text, size_t placeholders, size_t given)
    {
        static const QRegularExpression dml(
            QStringLiteral("^(\\(|(SELECT|WITH|INSERT|UPDATE|DELETE|MERGE)\\b)"),
            QRegularExpression::CaseInsensitiveOption);
        return given < placeholders && dml.match(text.mid(afterComments(text))).hasMatch();
    }

    // Dynamic SQL (not a block) binds its placeholders by position, one USING argument to each
    // occurrence: a name written twice gets a name of its own at each place.
    static QString positionalPlaceholders(const QString &text, size_t *placeholders = nullptr)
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

    void executeImmediate(const Stmt &st, Scope &scope)
    {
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
            dynamicReturning(st, text, binds, scope);
            return;
        }
        if (bindsMissing(text, placeholders, binds.size()))
            raise(1008);
        std::unique_ptr<SqlRows> rows = guarded([&] { return m_host.runSql(ownerOf(scope), text, binds); });
        if (!st.intoTargets.empty()) {
            if (st.bulk) {
                const qint64 n = bulkFetch(*rows, st.intoTargets, -1, scope);
                setSqlCursor(n, n > 0);
                return;
            }
            if (!guarded([&] { return rows->next(); }))
                raise(1403);
            std::vector<Value> values;
            for (int i = 0; i < rows->columnCount(); ++i)
                values.push_back(rows->value(i));
            if (guarded([&] { return rows->next(); }))
                raise(1422);
            assignRow(st.intoTargets, values, scope);
            setSqlCursor(1, true);
            return;
        }
        const qint64 n = rows ? rows->rowsAffected() : 0;
        setSqlCursor(n, n > 0);
    }

    // EXECUTE IMMEDIATE of a block: its placeholders are bound by name (a name used twice is
    // one bind), each to the USING argument of its position; OUT and IN OUT ones are written
    // back when the block ends.
    void dynamicBlock(const Stmt &st, const QString &text, Scope &scope)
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
    void dynamicReturning(const Stmt &st, const QString &text, const std::vector<Value> &using_, Scope &scope)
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
        auto run = [&](const QString &sql, const QString &rowid) {
            return guarded([&] {
                const QStringList names = engine::parseStatement(sql, lang())->binds;
                std::vector<Value> values;
                for (const QString &n : names)
                    values.push_back(n == QLatin1String("QROWID") ? Value::ofText(rowid)
                                                                  : byName.value(n.toUpper()));
                return m_host.runSql(owner, sql, values);
            });
        };
        Stmt shape = *dml;
        shape.intoTargets = st.intoTargets;
        shape.bulk = st.bulk;
        returning(
            shape, [&] { return run(dml->sqlText, QString()); },
            [&] { return run(dml->returningRowsText, QString()); },
            [&](const QString &rowid) { return run(dml->returningValuesText, rowid); }, scope);
    }

    CursorState &cursorOf(const Expr &e, Scope &scope)
    {
        if (e.kind == ExprKind::Member)
            if (const auto path = namePath(e); path && path->size() >= 2) {
                // a package's cursor: pkg.c, schema.pkg.c
                Symbol *root = scope.find(path->at(0));
                if (!root || root->kind == Symbol::Subprogram)
                    if (Symbol *s = lookupPath(*path, scope);
                        s && s->kind == Symbol::Cursor && s->value.cursor)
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

    std::unique_ptr<SqlRows> openDeclared(Symbol &s, const std::vector<ExprPtr> &args,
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
    Frame *cursorHome(const Symbol &s, Frame &standIn) const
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

    static const ast::Query *cursorQuery(const Decl &d)
    {
        if (!d.query || d.query->kind != ast::StatementKind::Select)
            return nullptr;
        return static_cast<const ast::SelectStatement &>(*d.query).query.get();
    }

    static bool forUpdate(const Decl &d)
    {
        const ast::Query *q = cursorQuery(d);
        return q && q->forUpdate;
    }

    // A FOR UPDATE cursor's query reading the ROWID of its (first) table's row first; empty
    // when its text does not show where its select list starts.
    static QString rowIdQuery(const Decl &d, const QString &text)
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

    void openCursor(const Stmt &st, Scope &scope)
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

    void openedForUpdate(CursorState &cs, const Decl &d)
    {
        cs.forUpdate = forUpdate(d);
        cs.transaction = m_state.transactionsEnded;
        cs.rowId.clear();
    }

    // A FOR UPDATE cursor's rows are locked by the transaction that opened it: once it ended,
    // the cursor fetches no more.
    void fetchable(const CursorState &cs) const
    {
        if (cs.forUpdate && cs.transaction != m_state.transactionsEnded)
            raise(1002);
    }

    // UPDATE or DELETE … WHERE CURRENT OF cursor: the statement (its clause left out) on the
    // row the cursor fetched last.
    std::unique_ptr<SqlRows> currentOf(const Stmt &st, const EmbeddedSql &sql, Scope &scope)
    {
        const CursorState &cs = cursorOf(*st.target, scope);
        if (!cs.open)
            raise(1001);
        std::vector<Value> binds = bindsOf(sql, scope);
        binds.push_back(Value::ofText(cs.rowId));
        const QString text = sql.boundText + QStringLiteral(" WHERE ROWID = :QROWID");
        return guarded([&] { return m_host.runSqlAt(&st, ownerOf(scope), text, binds); });
    }

    void openFor(const Stmt &st, Scope &scope)
    {
        CursorState &cs = cursorOf(*st.target, scope);
        if (st.value) {
            size_t placeholders = 0;
            const QString text = positionalPlaceholders(dynamicText(st, scope), &placeholders);
            std::vector<Value> binds;
            for (const ExprPtr &a : st.usingArgs)
                binds.push_back(eval(*a, scope));
            if (bindsMissing(text, placeholders, binds.size()))
                raise(1008);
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

    void fetch(const Stmt &st, Scope &scope)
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

    // FORALL: the DML once per index (a range; the indices of a collection, within BETWEEN;
    // the values of an index collection), SQL%BULK_ROWCOUNT per index. With SAVE EXCEPTIONS a
    // failing iteration is recorded in SQL%BULK_EXCEPTIONS (its iteration number and error
    // code) and the others go on; ORA-24381 follows at the end.
    void forall(const Stmt &st, Scope &scope)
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
        qint64 iteration = 0;
        for (const qint64 i : indices) {
            ++iteration;
            index.value = Value::ofInt(i);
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

    std::map<qint64, qint64> m_bulkRowcount;
    std::vector<std::pair<qint64, int>> m_bulkExceptions; // iteration, error code

    // SQL%BULK_ROWCOUNT and SQL%BULK_EXCEPTIONS as the collections PL/SQL reads them.
    Value bulkAttribute(bool exceptions) const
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

    // ---------------------------------------------------------------- assignment

    LValue lvalue(const Expr &e, Scope &scope)
    {
        LValue lv;
        switch (e.kind) {
        case ExprKind::Name: {
            Symbol *s = m_names.find(e, scope);
            if (!s) {
                if (auto p = lookupPath({e.text}, scope))
                    s = p;
            }
            if (!s || (s->kind != Symbol::Var && s->kind != Symbol::Cursor))
                raise(6550, {QString::number(e.pos.line), QString::number(e.pos.column),
                             plsMessage(201, lang(), {e.text})});
            lv.slot = &s->value;
            lv.type = &s->type;
            lv.readOnly = s->readOnly;
            lv.name = e.text;
            return lv;
        }
        case ExprKind::Bind: {
            ClientBind *b = clientBind(e.text);
            lv.slot = &b->value;
            lv.bind = b;
            lv.name = e.text;
            return lv;
        }
        case ExprKind::Member: {
            // record.field, or package.variable
            const auto path = namePath(e);
            if (path && path->size() >= 2) {
                Symbol *root = scope.find(path->at(0));
                if (!root || root->kind == Symbol::Subprogram) {
                    if (Symbol *s = lookupPath(*path, scope); s && s->kind == Symbol::Var) {
                        lv.slot = &s->value;
                        lv.type = &s->type;
                        lv.readOnly = s->readOnly;
                        return lv;
                    }
                }
            }
            LValue base = lvalue(*e.args[0], scope);
            if (!base.slot || base.slot->kind != VKind::Record || !base.slot->record)
                raise(6530);
            Record &r = *base.slot->record;
            const int i = r.desc ? r.desc->indexOf(e.text) : -1;
            if (i < 0)
                raise(6530);
            lv.slot = &r.fields[size_t(i)];
            lv.type = &r.desc->types[size_t(i)];
            lv.readOnly = base.readOnly;
            return lv;
        }
        case ExprKind::Call: {
            LValue base = lvalue(*e.args[0], scope);
            if (!base.slot || base.slot->kind != VKind::Collection || e.args.size() != 2)
                raise(6550, {QString::number(e.pos.line), QString::number(e.pos.column),
                             QStringLiteral("PLS-00308: this construct is not allowed as the origin of an "
                                            "assignment")});
            Collection &c = *base.slot->collection;
            if (c.atomicNull)
                raise(6531);
            const Value key = eval(*e.args[1], scope);
            if (key.isNull())
                raise(6502, {QStringLiteral(": NULL index table key value")});
            Value *slot;
            if (c.desc && c.desc->stringKeys) {
                slot = &c.named[stringKey(c, key)];
            } else {
                const qint64 k = toNumber(key)->rounded(0).toInt64().value_or(0);
                slot = c.items.findToChange(k);
                if (!slot) {
                    // a deleted element of a nested table takes a value in its place again
                    if ((!c.desc || !c.desc->associative) && !c.deletedPlace(k)) {
                        raise(k < 1 ? 6532 : 6533);
                    }
                    slot = &c.items[k];
                    if (c.desc)
                        *slot = newValue(c.desc->element);
                }
            }
            lv.slot = slot;
            lv.type = c.desc ? &c.desc->element : nullptr;
            if (!c.desc || !c.desc->stringKeys)
                lv.elements = &c.items;
            return lv;
        }
        default:
            break;
        }
        raise(6550,
              {QString::number(e.pos.line), QString::number(e.pos.column),
               QStringLiteral("PLS-00308: this construct is not allowed as the origin of an assignment")});
    }

    // A text of this many UTF-16 units about to be made counts against the session's memory
    // bound (ORA-04030), twice: the text it is made from lives beside it while it is made. A
    // CLOB doubled in a loop stops there.
    void textRoom(qsizetype units) const
    {
        if (m_state.collectionMemory && units > 4096)
            m_state.collectionMemory->makeRoom(qint64(units) * 4);
    }

    // A key of a string-indexed associative array, no longer than its key type allows.
    QString stringKey(const Collection &c, const Value &key) const
    {
        QString k = toText(key);
        if (c.desc && c.desc->keyLength > 0 && k.size() > c.desc->keyLength &&
            k.toUtf8().size() > c.desc->keyLength)
            raise(6502, {QStringLiteral(": character string buffer too small")});
        return k;
    }

    void store(LValue &lv, const Value &v)
    {
        if (lv.bind) {
            lv.bind->value = v.deepCopy();
            lv.bind->written = true;
            return;
        }
        Value next = lv.type ? convert(v, *lv.type) : v.deepCopy();
        if (lv.elements)
            lv.elements->textChanging(*lv.slot, next);
        *lv.slot = std::move(next);
    }

    // s := s || x [|| y ...] on a character variable or field: the right operands are added to
    // the variable's own text, which grows in place, so that a loop building a long text costs
    // each append its own length rather than a copy of all that came before. False when the
    // statement has another form or the variable holds no text yet: the general path runs.
    bool appendInPlace(const Stmt &st, Scope &scope)
    {
        if (!st.target || !st.value)
            return false;
        const Expr &target = *st.target;
        if (target.kind != ExprKind::Name && target.kind != ExprKind::Member)
            return false;
        std::vector<const Expr *> tail; // the right operands, last first
        const Expr *left = st.value.get();
        while (left->kind == ExprKind::Binary && left->args.size() == 2 &&
               left->text == QLatin1String("||")) {
            tail.push_back(left->args[1].get());
            left = left->args[0].get();
        }
        if (tail.empty() || left->kind != target.kind)
            return false;
        const auto path = namePath(target);
        if (!path || path != namePath(*left))
            return false;
        LValue lv = lvalue(target, scope);
        if (lv.bind || !lv.type || lv.type->kind != VKind::Text || lv.type->blankPadded ||
            lv.slot->kind != VKind::Text)
            return false;
        // The left operand is the value before the right ones are evaluated: a function among
        // them may assign the variable, and the statement appends to what it read first.
        QString before = lv.slot->text;
        std::vector<QString> parts;
        parts.reserve(tail.size());
        qsizetype added = 0;
        for (auto it = tail.rbegin(); it != tail.rend(); ++it) {
            parts.push_back(toText(eval(**it, scope)));
            added += parts.back().size();
        }
        // resolved again: the right operands may have moved the variable (a package made anew)
        LValue now = lvalue(target, scope);
        if (now.bind || !now.type || now.type->kind != VKind::Text || now.type->blankPadded ||
            now.slot->kind != VKind::Text || now.slot->text.constData() != before.constData() ||
            now.slot->text.size() != before.size()) {
            for (const QString &part : parts)
                before += part;
            store(now, Value::ofText(before));
            return true;
        }
        // A UTF-8 text is never shorter in bytes than in UTF-16 units, so the declared length
        // is exceeded exactly when the units are (convert's test, without encoding the text).
        if (now.type->length > 0 && before.size() + added > now.type->length)
            raise(6502, {QStringLiteral(": character string buffer too small")});
        textRoom(before.size() + added);
        before = QString(); // the variable's text is its own again: appending does not copy it
        // LENGTH's count of the text goes on with the parts' (none when a pair is split)
        const bool counted =
            m_counted.holds(now.slot->text) && !std::as_const(now.slot->text).back().isHighSurrogate();
        qint64 chars = m_counted.chars;
        if (counted)
            m_counted.text = QString();
        for (const QString &part : parts) {
            now.slot->text += part;
            if (counted)
                chars += charsOf(part);
        }
        if (counted) {
            m_counted.text = now.slot->text;
            m_counted.chars = chars;
        }
        return true;
    }

    void assignTo(const Expr &target, const Value &v, Scope &scope)
    {
        LValue lv = lvalue(target, scope);
        store(lv, v);
    }

    ClientBind *clientBind(const QString &name)
    {
        if (m_binds)
            for (ClientBind &b : *m_binds)
                if (b.name.compare(name, Qt::CaseInsensitive) == 0)
                    return &b;
        raise(1008);
    }

    // ---------------------------------------------------------------- expressions

    std::optional<int> compare(const Value &a, const Value &b) const
    {
        if (a.isNull() || b.isNull())
            return std::nullopt;
        if (a.kind == VKind::Boolean || b.kind == VKind::Boolean) {
            const bool x = *toBool(a), y = *toBool(b);
            return int(x) - int(y);
        }
        if (a.kind == VKind::Number || b.kind == VKind::Number)
            return Number::compare(*toNumber(a), *toNumber(b));
        if (isInterval(a.kind) || isInterval(b.kind)) {
            // one kind of interval with the other, or with text that reads as one
            const VKind k = isInterval(a.kind) ? a.kind : b.kind;
            TypeDesc t;
            t.kind = k;
            t.precision = 9;
            t.scale = 9;
            const qint64 x = convert(a, t).interval, y = convert(b, t).interval;
            return x < y ? -1 : x > y ? 1 : 0;
        }
        if (isZoned(a.kind) || isZoned(b.kind)) {
            // instants: a DATE or TIMESTAMP is one in the session's zone
            const DateTime x = toZoned(a).utc, y = toZoned(b).utc;
            const qint64 sx = x.totalSeconds(), sy = y.totalSeconds();
            if (sx != sy)
                return sx < sy ? -1 : 1;
            return x.nanosecond < y.nanosecond ? -1 : x.nanosecond > y.nanosecond ? 1 : 0;
        }
        if (a.kind == VKind::Date || a.kind == VKind::Timestamp || b.kind == VKind::Date ||
            b.kind == VKind::Timestamp) {
            const DateTime x = *toDate(a), y = *toDate(b);
            const qint64 sx = x.totalSeconds(), sy = y.totalSeconds();
            if (sx != sy)
                return sx < sy ? -1 : 1;
            return x.nanosecond < y.nanosecond ? -1 : x.nanosecond > y.nanosecond ? 1 : 0;
        }
        const QString x = toText(a), y = toText(b);
        const int c = x.compare(y);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }

    // ---------------------------------------------------------------- whole numbers

    // Whole numbers in machine integers: exact, and what loop counters, sums and MOD mostly
    // are. Each answers false where the general evaluation must decide (other values, NULL,
    // more than 17 digits, an overflow).
    static bool smallOf(const Number &n, qint64 &out)
    {
        if (n.isZero()) {
            out = 0;
            return true;
        }
        const int e = n.exponent();
        const std::string &d = n.digits();
        if (e < 0 || e + int(d.size()) > 18)
            return false;
        qint64 v = 0;
        for (char c : d)
            v = v * 10 + c;
        for (int i = 0; i < e; ++i)
            v *= 10;
        out = n.isNegative() ? -v : v;
        return true;
    }

    // + - * as themselves, MOD as 'M'; 0 for an operator machine integers do not serve.
    static char smallOperator(const QString &op)
    {
        if (op.size() == 1) {
            const char16_t c = op.at(0).unicode();
            return c == u'+' || c == u'-' || c == u'*' ? char(c) : 0;
        }
        return isWord(op, QLatin1StringView("MOD")) ? 'M' : 0;
    }

    static bool smallArithmetic(char op, qint64 a, qint64 b, qint64 &r)
    {
        switch (op) {
        case '+':
            return !__builtin_add_overflow(a, b, &r);
        case '-':
            return !__builtin_sub_overflow(a, b, &r);
        case '*':
            return !__builtin_mul_overflow(a, b, &r);
        case 'M':
            if (b == -1) // the one quotient that could overflow
                return false;
            r = b == 0 ? a : a % b; // the sign of the dividend, as Oracle's MOD
            return true;
        default:
            return false;
        }
    }

    struct SmallLiteral
    {
        bool known = false;
        bool small = false;
        qint64 value = 0;
    };
    NodeCache<SmallLiteral> m_smallLiterals;

    // An expression of literals, NUMBER variables, + - * and MOD evaluated in machine integers,
    // exactly as eval would give it. It has no side effects: after false the caller evaluates
    // it the general way.
    bool smallInteger(const Expr &e, Scope &scope, qint64 &out)
    {
        // a chain too long for this shortcut goes to eval, which takes it in a loop; the room
        // above the floor is for the eval of a literal below
        if (stackShort(m_stackFloor + 64 * 1024))
            return false;
        switch (e.kind) {
        case ExprKind::Number: {
            bool fresh = false;
            SmallLiteral *l = m_smallLiterals.find(&e, fresh);
            if (!l->known) {
                const Value v = eval(e, scope);
                l = m_smallLiterals.find(&e, fresh);
                l->small = v.kind == VKind::Number && smallOf(v.number, l->value);
                l->known = true;
            }
            out = l->value;
            return l->small;
        }
        case ExprKind::Name: {
            Symbol *s = m_names.find(e, scope);
            return s && s->kind == Symbol::Var && s->value.kind == VKind::Number &&
                   smallOf(s->value.number, out);
        }
        case ExprKind::Unary:
            if (e.text != QLatin1String("-") || !smallInteger(*e.args[0], scope, out) ||
                out == std::numeric_limits<qint64>::min())
                return false;
            out = -out;
            return true;
        case ExprKind::Binary: {
            qint64 a = 0, b = 0;
            const char op = smallOperator(e.text);
            return op && smallInteger(*e.args[0], scope, a) && smallInteger(*e.args[1], scope, b) &&
                   smallArithmetic(op, a, b, out) &&
                   (!beyondInt32(out) || integerClass(e, scope) == IntegerClass::None);
        }
        case ExprKind::Call: {
            if (e.args.size() != 3)
                return false;
            const Expr &callee = *e.args[0];
            qint64 a = 0, b = 0;
            return callee.kind == ExprKind::Name && !callee.quoted &&
                   isWord(callee.text, QLatin1StringView("MOD")) && !m_names.find(callee, scope) &&
                   smallInteger(*e.args[1], scope, a) && smallInteger(*e.args[2], scope, b) &&
                   smallArithmetic('M', a, b, out);
        }
        default:
            return false;
        }
    }

    static bool beyondInt32(qint64 v)
    {
        return v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max();
    }
    static bool beyondInt32(const Number &n)
    {
        qint64 v = 0;
        return smallOf(n, v) ? beyondInt32(v) : n.isInteger();
    }

    // What arithmetic an expression's operands call for: PLS_INTEGER's (both operands of that
    // family), SIMPLE_INTEGER's (both of it), NUMBER's; a whole-number literal takes the other
    // operand's.
    enum class IntegerClass
    {
        None,
        Binary,
        Simple,
        Literal
    };
    IntegerClass integerClass(const Expr &e, Scope &scope)
    {
        if (stackShort(m_stackFloor))
            raise(6500);
        switch (e.kind) {
        case ExprKind::Number: {
            const Value v = eval(e, scope);
            return v.kind == VKind::Number && v.number.isInteger() && !beyondInt32(v.number)
                       ? IntegerClass::Literal
                       : IntegerClass::None;
        }
        case ExprKind::Name: {
            Symbol *s = m_names.find(e, scope);
            if (!s || s->kind != Symbol::Var)
                return IntegerClass::None;
            return s->type.binaryInteger == 2   ? IntegerClass::Simple
                   : s->type.binaryInteger == 1 ? IntegerClass::Binary
                                                : IntegerClass::None;
        }
        case ExprKind::Unary:
            return e.text == QLatin1String("-") && !e.args.empty() && e.args[0]
                       ? integerClass(*e.args[0], scope)
                       : IntegerClass::None;
        case ExprKind::Binary: {
            if (e.text != QLatin1String("+") && e.text != QLatin1String("-") && e.text != QLatin1String("*"))
                return IntegerClass::None;
            const IntegerClass a = integerClass(*e.args[0], scope), b = integerClass(*e.args[1], scope);
            if (a == IntegerClass::None || b == IntegerClass::None ||
                (a == IntegerClass::Literal && b == IntegerClass::Literal))
                return IntegerClass::None;
            if (a == IntegerClass::Literal || a == b)
                return b;
            if (b == IntegerClass::Literal)
                return a;
            return IntegerClass::Binary; // SIMPLE_INTEGER with PLS_INTEGER
        }
        default:
            return IntegerClass::None;
        }
    }

    // A sum, difference or product beyond 32 bits of operands that call for PLS_INTEGER's
    // arithmetic overflows, even into a NUMBER; SIMPLE_INTEGER's wraps round.
    Value integerResult(const Expr &e, Value &&r, Scope &scope)
    {
        switch (integerClass(e, scope)) {
        case IntegerClass::Binary:
            raise(1426);
        case IntegerClass::Simple: {
            qint64 v = 0;
            if (smallOf(r.number, v))
                return Value::ofInt(qint32(quint32(quint64(v))));
            raise(1426);
        }
        default:
            return std::move(r);
        }
    }

    // target := whole number, for a NUMBER variable without precision or scale to check.
    bool assignSmallInteger(const Stmt &st, Scope &scope)
    {
        if (!st.target || !st.value || st.target->kind != ExprKind::Name)
            return false;
        Symbol *s = m_names.find(*st.target, scope);
        if (!s || s->kind != Symbol::Var || s->type.kind != VKind::Number || s->type.precision > 0 ||
            s->type.scale != Number::kNoScale)
            return false;
        qint64 r = 0;
        if (!smallInteger(*st.value, scope, r))
            return false;
        // a PLS_INTEGER's 32 bits and a subtype's range: the general assignment raises
        if ((s->type.integer &&
             (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())) ||
            (s->type.ranged && (r < s->type.rangeLow || r > s->type.rangeHigh)))
            return false;
        if (s->value.kind == VKind::Number)
            s->value.number = Number::fromInt64(r); // nothing else of the value to replace
        else
            s->value = Value::ofInt(r);
        return true;
    }

    // a = b, a < b ... of two whole numbers; nothing where eval must decide.
    std::optional<bool> smallComparison(const Expr &e, Scope &scope)
    {
        const QString &op = e.text;
        if (op.size() > 2 || e.args.size() != 2)
            return std::nullopt;
        int c = 0;
        qint64 a = 0, b = 0;
        const QChar first = op.at(0);
        if (first != u'=' && first != u'<' && first != u'>' && first != u'!' && first != u'^' &&
            first != u'~')
            return std::nullopt;
        if (!smallInteger(*e.args[0], scope, a) || !smallInteger(*e.args[1], scope, b))
            return std::nullopt;
        c = a < b ? -1 : a > b ? 1 : 0;
        const char16_t second = op.size() > 1 ? op.at(1).unicode() : 0;
        if (!second) {
            if (first == u'=')
                return c == 0;
            if (first == u'<')
                return c < 0;
            if (first == u'>')
                return c > 0;
            return std::nullopt;
        }
        if (second == u'=')
            return first == u'<'   ? c <= 0
                   : first == u'>' ? c >= 0
                   : first == u'=' ? std::optional<bool>()
                                   : c != 0;
        if (first == u'<' && second == u'>')
            return c != 0;
        return std::nullopt;
    }

    Value arithmetic(const QString &op, const Value &a, const Value &b)
    {
        if (a.isNull() || b.isNull())
            return {};
        if (a.kind == VKind::Number && b.kind == VKind::Number) {
            qint64 x = 0, y = 0, r = 0;
            if (smallOf(a.number, x) && smallOf(b.number, y) && smallArithmetic(smallOperator(op), x, y, r))
                return Value::ofInt(r);
        }
        // zoned values, intervals and TIMESTAMP − TIMESTAMP (an INTERVAL DAY TO SECOND): by
        // SQL's rules for the combinations
        if (isZoned(a.kind) || isZoned(b.kind) || isInterval(a.kind) || isInterval(b.kind) ||
            (op == QLatin1String("-") && (a.kind == VKind::Timestamp || b.kind == VKind::Timestamp) &&
             isDatetime(a.kind) && isDatetime(b.kind))) {
            if (op.size() != 1 || !QStringLiteral("+-*/").contains(op))
                raise(6502);
            return sqlExpression(QStringLiteral("(:1 ") + op + QStringLiteral(" :2)"), {a, b});
        }
        const bool ad = a.kind == VKind::Date || a.kind == VKind::Timestamp;
        const bool bd = b.kind == VKind::Date || b.kind == VKind::Timestamp;
        if (ad || bd) {
            if (op == QLatin1String("-") && ad && bd) {
                const qint64 s = a.date.totalSeconds() - b.date.totalSeconds();
                return Value::ofNumber(Number::div(Number::fromInt64(s), Number::fromInt64(86400), lang()));
            }
            if (op == QLatin1String("+") || op == QLatin1String("-")) {
                const DateTime &d = ad ? a.date : b.date;
                Number n = *toNumber(ad ? b : a);
                if (op == QLatin1String("-"))
                    n = n.negated();
                return Value::ofDate(guarded([&] { return addDays(d, n, lang()); }));
            }
            raise(6502);
        }
        const Number x = *toNumber(a), y = *toNumber(b);
        return guarded([&] {
            if (op == QLatin1String("+"))
                return Value::ofNumber(Number::add(x, y, lang()));
            if (op == QLatin1String("-"))
                return Value::ofNumber(Number::sub(x, y, lang()));
            if (op == QLatin1String("*"))
                return Value::ofNumber(Number::mul(x, y, lang()));
            if (op == QLatin1String("/")) {
                if (y.isZero())
                    throwOra(1476, lang());
                return Value::ofNumber(Number::div(x, y, lang()));
            }
            if (op == QLatin1String("**"))
                return Value::ofNumber(Number::power(x, y, lang()));
            if (op == QLatin1String("MOD"))
                return Value::ofNumber(y.isZero() ? x : Number::mod(x, y));
            throwOra(3001, lang(), {QStringLiteral("operator ") + op});
        });
    }

    static Value tri(std::optional<bool> b) { return b ? Value::ofBool(*b) : Value(); }

    static bool isInterval(VKind k) { return k == VKind::IntervalYM || k == VKind::IntervalDS; }
    static bool isZoned(VKind k) { return k == VKind::TimestampTz || k == VKind::TimestampLtz; }
    static bool isDatetime(VKind k) { return k == VKind::Date || k == VKind::Timestamp || isZoned(k); }

    // ---------------------------------------------------------------- nested-table operators

    // The elements of a nested table or varray in their order; nullopt when it is atomically
    // null (or a NULL in its place).
    std::optional<std::vector<const Value *>> elementsOf(const Value &v) const
    {
        if (v.kind != VKind::Collection || !v.collection) {
            if (v.isNull())
                return std::nullopt;
            raise(6502);
        }
        if (v.collection->atomicNull)
            return std::nullopt;
        std::vector<const Value *> out;
        out.reserve(size_t(v.collection->count()));
        v.collection->items.forEach([&](qint64, const Value &e) { out.push_back(&e); });
        for (const auto &[k, e] : v.collection->named)
            out.push_back(&e);
        return out;
    }

    // What makes two elements alike in the multiset operators, SET and IS A SET, where a NULL
    // is alike another NULL: equal values share the key.
    QString elementKey(const Value &v) const
    {
        switch (v.kind) {
        case VKind::Null:
            return QStringLiteral("0");
        case VKind::Number:
            return QStringLiteral("n") + v.number.toText();
        case VKind::Date:
        case VKind::Timestamp:
            return QStringLiteral("d") + QString::number(v.date.totalSeconds()) + u'.' +
                   QString::number(v.date.nanosecond);
        case VKind::Boolean:
            return v.boolean ? QStringLiteral("bT") : QStringLiteral("bF");
        case VKind::Raw:
            return QStringLiteral("r") + QString::fromLatin1(v.raw.toHex());
        case VKind::Text:
            return QStringLiteral("t") + v.text;
        case VKind::TimestampTz:
        case VKind::TimestampLtz: {
            // one instant in two zones is one value, as = compares them
            const DateTime utc = toZoned(v).utc;
            return QStringLiteral("z") + QString::number(utc.totalSeconds()) + u'.' +
                   QString::number(utc.nanosecond);
        }
        case VKind::IntervalYM:
            return QStringLiteral("y") + QString::number(v.interval);
        case VKind::IntervalDS:
            return QStringLiteral("s") + QString::number(v.interval);
        default:
            raise(6502);
        }
    }

    // An atomically null nested table of the operand's type: a NULL operand's answer.
    static Value nullCollectionLike(const Value &a, const Value &b)
    {
        Value r;
        r.kind = VKind::Collection;
        r.collection = std::make_shared<Collection>();
        r.collection->desc = a.collection ? a.collection->desc : b.collection ? b.collection->desc : nullptr;
        r.collection->atomicNull = true;
        return r;
    }

    static Value collectionOf(const std::shared_ptr<CollectionDesc> &desc,
                              const std::vector<const Value *> &items)
    {
        Value r;
        r.kind = VKind::Collection;
        r.collection = std::make_shared<Collection>();
        r.collection->desc = desc;
        qint64 k = 0;
        for (const Value *e : items)
            r.collection->items.set(++k, e->deepCopy());
        return r;
    }

    std::vector<const Value *> distinctElements(const std::vector<const Value *> &items) const
    {
        QSet<QString> seen;
        std::vector<const Value *> out;
        for (const Value *e : items)
            if (!seen.contains(elementKey(*e))) {
                seen.insert(elementKey(*e));
                out.push_back(e);
            }
        return out;
    }

    // MULTISET UNION, INTERSECT, EXCEPT [DISTINCT]: ALL keeps as many of an element as the
    // operation leaves (UNION both operands' own, INTERSECT the fewer, EXCEPT the difference);
    // DISTINCT works on the left operand's elements once each (and UNION's result once each).
    // The left operand's order first. A NULL operand gives NULL.
    Value multiset(const QString &op, const Value &a, const Value &b) const
    {
        auto x = elementsOf(a);
        const auto y = elementsOf(b);
        if (!x || !y)
            return nullCollectionLike(a, b);
        const bool distinct = op.endsWith(QLatin1String(" DISTINCT"));
        std::vector<const Value *> out;
        if (op.startsWith(QLatin1String("MULTISET UNION"))) {
            out = *x;
            out.insert(out.end(), y->begin(), y->end());
            if (distinct)
                out = distinctElements(out);
        } else {
            if (distinct)
                x = distinctElements(*x);
            const bool intersect = op.startsWith(QLatin1String("MULTISET INTERSECT"));
            if (!intersect && !op.startsWith(QLatin1String("MULTISET EXCEPT")))
                throwOra(3001, lang(), {QStringLiteral("operator ") + op});
            QHash<QString, qint64> right;
            for (const Value *e : *y)
                ++right[elementKey(*e)];
            for (const Value *e : *x) {
                auto it = right.find(elementKey(*e));
                const bool matched = it != right.end() && *it > 0;
                if (matched)
                    --*it;
                if (matched == intersect)
                    out.push_back(e);
            }
        }
        return collectionOf(a.collection ? a.collection->desc : b.collection->desc, out);
    }

    // x [NOT] MEMBER OF nt: NULL when x or the table is NULL, or the table is empty; a NULL
    // element leaves a value it does not hold unknown.
    std::optional<bool> memberOf(const Value &x, const Value &table) const
    {
        const auto items = elementsOf(table);
        if (!items || x.isNull() || items->empty())
            return std::nullopt;
        bool unknown = false;
        for (const Value *e : *items) {
            const auto c = compare(x, *e);
            if (!c)
                unknown = true;
            else if (*c == 0)
                return true;
        }
        return unknown ? std::nullopt : std::optional<bool>(false);
    }

    // a [NOT] SUBMULTISET OF b: every element of a has an equal one of its own in b; an empty
    // a is one of any b. NULL elements leave an unmatched element unknown.
    std::optional<bool> submultisetOf(const Value &a, const Value &b) const
    {
        const auto x = elementsOf(a), y = elementsOf(b);
        if (!x || !y)
            return std::nullopt;
        QHash<QString, qint64> right;
        bool rightNulls = false;
        for (const Value *e : *y) {
            if (e->isNull())
                rightNulls = true;
            else
                ++right[elementKey(*e)];
        }
        bool unmatched = false, leftNulls = false;
        for (const Value *e : *x) {
            if (e->isNull()) {
                leftNulls = true;
                continue;
            }
            auto it = right.find(elementKey(*e));
            if (it != right.end() && *it > 0)
                --*it;
            else
                unmatched = true;
        }
        if (!unmatched && !leftNulls)
            return true;
        if (rightNulls || leftNulls)
            return std::nullopt;
        return false;
    }

    // nt1 = nt2: the same elements as many times each, in any order; NULL when either is NULL
    // or, at the same size, an element is.
    std::optional<bool> collectionsEqual(const Value &a, const Value &b) const
    {
        const auto x = elementsOf(a), y = elementsOf(b);
        if (!x || !y)
            return std::nullopt;
        if (x->size() != y->size())
            return false;
        QHash<QString, qint64> counts;
        for (const Value *e : *x) {
            if (e->isNull())
                return std::nullopt;
            ++counts[elementKey(*e)];
        }
        for (const Value *e : *y) {
            if (e->isNull())
                return std::nullopt;
            auto it = counts.find(elementKey(*e));
            if (it == counts.end() || *it == 0)
                return false;
            --*it;
        }
        return true;
    }

    // The binary operators of nested tables; nullopt for any other operator or operand.
    std::optional<Value> collectionOperator(const QString &op, const Value &a, const Value &b) const
    {
        if (op.startsWith(QLatin1String("MULTISET ")))
            return multiset(op, a, b);
        if (op == QLatin1String("MEMBER OF"))
            return tri(memberOf(a, b));
        if (op == QLatin1String("NOT MEMBER OF")) {
            const auto r = memberOf(a, b);
            return tri(r ? std::optional<bool>(!*r) : std::nullopt);
        }
        if (op == QLatin1String("SUBMULTISET OF") || op == QLatin1String("NOT SUBMULTISET OF")) {
            const auto r = submultisetOf(a, b);
            return tri(r && op.startsWith(u'N') ? std::optional<bool>(!*r) : r);
        }
        if (a.kind != VKind::Collection && b.kind != VKind::Collection)
            return std::nullopt;
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("!=") ||
            op == QLatin1String("^=") || op == QLatin1String("~=")) {
            const auto r = collectionsEqual(a, b);
            return tri(r && op != QLatin1String("=") ? std::optional<bool>(!*r) : r);
        }
        return std::nullopt;
    }

    // AND or OR with the same operator down its left side, in one loop: a condition of
    // thousands of terms is as deep as one. Terms go left to right; the first that decides
    // (FALSE for AND, TRUE for OR) ends it, the rest unevaluated.
    Value logicalChain(const Expr &top, Scope &scope)
    {
        const bool isAnd = top.text == QLatin1String("AND");
        std::vector<const Expr *> rights; // from the top down
        const Expr *node = &top;
        while (node->kind == ExprKind::Binary && node->text == top.text && node->args.size() == 2) {
            rights.push_back(node->args[1].get());
            node = node->args[0].get();
        }
        // decided: the deciding value seen; unknown: a NULL seen, nothing deciding yet
        bool decided = false, unknown = false;
        auto take = [&](const std::optional<bool> &b) {
            if (!b)
                unknown = true;
            else if (*b != isAnd)
                decided = true;
        };
        take(toBool(eval(*node, scope)));
        for (auto it = rights.rbegin(); it != rights.rend() && !decided; ++it)
            take(toBool(eval(**it, scope)));
        if (decided)
            return Value::ofBool(!isAnd);
        return unknown ? Value() : Value::ofBool(isAnd);
    }

    // The left operand of a binary operator. A chain down the left side (a || b || c ...,
    // 1 + 2 + 3 ...) is evaluated from its bottom up in a loop, each operator given its left
    // operand's value in m_givenLeft, so that its length costs no stack.
    Value leftOperand(const Expr &e, Scope &scope)
    {
        const Expr &left = *e.args[0];
        if (m_givenLeft == &left) {
            m_givenLeft = nullptr;
            return std::move(m_givenValue);
        }
        auto link = [](const Expr &n) {
            return n.kind == ExprKind::Binary && n.args.size() == 2 && n.text != QLatin1String("AND") &&
                   n.text != QLatin1String("OR");
        };
        if (!link(left) || !link(*left.args[0]))
            return eval(left, scope);
        std::vector<const Expr *> spine; // the operators below e, from the top down
        for (const Expr *n = &left; link(*n); n = n->args[0].get())
            spine.push_back(n);
        struct Given
        {
            Interpreter &in;
            ~Given()
            {
                in.m_givenLeft = nullptr;
                in.m_givenValue = Value();
            }
        } given{*this};
        Value v = eval(*spine.back()->args[0], scope);
        for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
            m_givenValue = std::move(v);
            m_givenLeft = (*it)->args[0].get();
            v = eval(**it, scope);
            m_givenLeft = nullptr; // taken, or left by a shortcut that did not need it
        }
        return v;
    }

    Value eval(const Expr &e, Scope &scope)
    {
        if (stackShort(m_stackFloor))
            raise(6500);
        switch (e.kind) {
        case ExprKind::Number: {
            // a literal is read once per run
            if (const auto it = m_literals.find(&e); it != m_literals.end())
                return Value::ofNumber(it->second);
            const auto n = Number::parse(
                QStringView(e.text).trimmed().chopped(e.text.endsWith(u'f', Qt::CaseInsensitive) ||
                                                              e.text.endsWith(u'd', Qt::CaseInsensitive)
                                                          ? 1
                                                          : 0),
                Language::English);
            if (!n)
                raise(6502);
            m_literals.emplace(&e, *n);
            return Value::ofNumber(*n);
        }
        case ExprKind::String: {
            if (e.text.startsWith(QLatin1String("DATE ")) || e.text.startsWith(QLatin1String("TIMESTAMP "))) {
                const bool ts = e.text.startsWith(QLatin1String("TIMESTAMP "));
                const QString lit = unquoteLiteral(e.text.section(u' ', 1));
                const auto d = DateTime::fromStorage(lit.toStdString());
                if (!d && ts)
                    return sqlExpression(e.text, {}); // with a time zone: SQL reads it
                if (!d)
                    raise(1861);
                return Value::ofDate(*d, ts);
            }
            if (e.text.startsWith(QLatin1String("INTERVAL")))
                return sqlExpression(e.text, {});
            if (!e.text.startsWith(u'\'') && !e.text.startsWith(u'N') && !e.text.startsWith(u'n') &&
                !e.text.startsWith(u'q') && !e.text.startsWith(u'Q'))
                return Value::ofText(e.text); // EXTRACT's field word
            return Value::ofText(unquoteLiteral(e.text));
        }
        case ExprKind::Boolean:
            return Value::ofBool(e.text == QLatin1String("TRUE"));
        case ExprKind::Null:
            return {};
        case ExprKind::Bind:
            return clientBind(e.text)->value;
        case ExprKind::Name:
            // the common case first: a variable in scope
            if (Symbol *v = m_names.find(e, scope); v && v->kind == Symbol::Var)
                return v->value;
            return evalCall(e, scope, true);
        case ExprKind::Member:
            if (const Value *field = recordField(e, scope))
                return *field;
            return evalCall(e, scope, true);
        case ExprKind::Call:
            if (Value v; nativeCall(e, scope, v))
                return v;
            return evalCall(e, scope, true);
        case ExprKind::Attribute:
            return attribute(e, scope);
        case ExprKind::Unary: {
            const Value v = eval(*e.args[0], scope);
            if (e.text == QLatin1String("NOT")) {
                const auto b = toBool(v);
                return b ? Value::ofBool(!*b) : Value();
            }
            if (e.text == QLatin1String("-") && isInterval(v.kind)) {
                Value r = v;
                r.interval = -v.interval;
                return r;
            }
            if (e.text == QLatin1String("-")) {
                const auto n = toNumber(v);
                return n ? Value::ofNumber(n->negated()) : Value();
            }
            if (e.text == QLatin1String("+"))
                return v;
            // SQL's datetime expression, zones and all
            if (e.text == QLatin1String("AT TIME ZONE") && e.args.size() == 2)
                return sqlExpression(QStringLiteral("(:1 AT TIME ZONE :2)"), {v, eval(*e.args[1], scope)});
            if (e.text == QLatin1String("AT LOCAL"))
                return sqlExpression(QStringLiteral("(:1 AT LOCAL)"), {v});
            unsupported(e.text);
        }
        case ExprKind::Binary: {
            const QString &op = e.text;
            // a comparison of whole numbers first: no AND or OR is one
            if (const auto c = smallComparison(e, scope))
                return Value::ofBool(*c);
            if (op == QLatin1String("AND") || op == QLatin1String("OR"))
                return logicalChain(e, scope);
            Value a = leftOperand(e, scope);
            const Value b = eval(*e.args[1], scope);
            if (a.kind == VKind::Collection || b.kind == VKind::Collection ||
                op.endsWith(QLatin1String(" OF")) || op.startsWith(QLatin1String("MULTISET ")))
                if (auto r = collectionOperator(op, a, b))
                    return std::move(*r);
            if (op == QLatin1String("||")) {
                // a chain a || b || c grows the left text in place rather than copying it each time
                QString text = a.kind == VKind::Text ? std::move(a.text) : toText(a);
                const QString right = toText(b);
                textRoom(text.size() + right.size());
                text += right;
                return Value::ofText(text);
            }
            if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("!=") ||
                op == QLatin1String("^=") || op == QLatin1String("~=") || op == QLatin1String("<") ||
                op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">=")) {
                const auto c = compare(a, b);
                if (!c)
                    return {};
                if (op == QLatin1String("="))
                    return Value::ofBool(*c == 0);
                if (op == QLatin1String("<"))
                    return Value::ofBool(*c < 0);
                if (op == QLatin1String(">"))
                    return Value::ofBool(*c > 0);
                if (op == QLatin1String("<="))
                    return Value::ofBool(*c <= 0);
                if (op == QLatin1String(">="))
                    return Value::ofBool(*c >= 0);
                return Value::ofBool(*c != 0);
            }
            Value r = arithmetic(op, a, b);
            if (r.kind == VKind::Number && op.size() == 1 && (op == u'+' || op == u'-' || op == u'*') &&
                beyondInt32(r.number))
                return integerResult(e, std::move(r), scope);
            return r;
        }
        case ExprKind::IsNull: {
            const Value v = eval(*e.args[0], scope);
            if (!e.text.isEmpty() && e.text != QLatin1String("NOT")) {
                // IS [NOT] A SET, IS [NOT] EMPTY: NULL for a NULL table
                const auto items = elementsOf(v);
                if (!items)
                    return {};
                const bool holds = e.text == QLatin1String("EMPTY")
                                       ? items->empty()
                                       : distinctElements(*items).size() == items->size();
                return Value::ofBool(e.negated ? !holds : holds);
            }
            bool isNull = v.isNull();
            if (v.kind == VKind::Collection && v.collection)
                isNull = v.collection->atomicNull;
            return Value::ofBool(e.negated || e.text == QLatin1String("NOT") ? !isNull : isNull);
        }
        case ExprKind::Between: {
            const Value v = eval(*e.args[0], scope);
            const auto lo = compare(v, eval(*e.args[1], scope));
            const auto hi = compare(v, eval(*e.args[2], scope));
            std::optional<bool> r;
            if (lo && hi)
                r = *lo >= 0 && *hi <= 0;
            else if ((lo && *lo < 0) || (hi && *hi > 0))
                r = false;
            if (r && e.negated)
                r = !*r;
            return tri(r);
        }
        case ExprKind::In: {
            const Value v = eval(*e.args[0], scope);
            bool unknown = false;
            for (size_t i = 1; i < e.args.size(); ++i) {
                if (v.kind == VKind::Collection) {
                    // nested tables: IN is = against each, in any order of elements
                    const auto same = collectionsEqual(v, eval(*e.args[i], scope));
                    if (!same)
                        unknown = true;
                    else if (*same)
                        return Value::ofBool(!e.negated);
                    continue;
                }
                const auto c = compare(v, eval(*e.args[i], scope));
                if (!c)
                    unknown = true;
                else if (*c == 0)
                    return Value::ofBool(!e.negated);
            }
            if (unknown)
                return {};
            return Value::ofBool(e.negated);
        }
        case ExprKind::Like: {
            const Value v = eval(*e.args[0], scope);
            const Value p = eval(*e.args[1], scope);
            if (v.isNull() || p.isNull())
                return {};
            QChar esc;
            bool hasEsc = false;
            if (e.args.size() > 2 && e.args[2]) {
                const QString s = toText(eval(*e.args[2], scope));
                if (!s.isEmpty()) {
                    esc = s.at(0);
                    hasEsc = true;
                }
            }
            const bool m = LikeMatcher::match(toText(v), 0, toText(p), 0, esc, hasEsc);
            return Value::ofBool(e.negated ? !m : m);
        }
        case ExprKind::Case: {
            std::optional<Value> operand;
            if (e.caseOperand)
                operand = eval(*e.caseOperand, scope);
            for (const auto &[w, t] : e.whens) {
                bool hit;
                if (operand)
                    hit = compare(*operand, eval(*w, scope)) == 0;
                else
                    hit = toBool(eval(*w, scope)).value_or(false);
                if (hit)
                    return eval(*t, scope);
            }
            if (e.elseValue)
                return eval(*e.elseValue, scope);
            return {};
        }
        case ExprKind::SqlFragment:
            unsupported(QStringLiteral("queries inside PL/SQL expressions"));
        }
        return {};
    }

    Value attribute(const Expr &e, Scope &scope)
    {
        const Expr &base = *e.args[0];
        const QString &a = e.text;
        if (base.kind == ExprKind::Name && base.text == QLatin1String("SQL")) {
            if (a == QLatin1String("ROWCOUNT"))
                return m_sqlFound < 0 ? Value() : Value::ofInt(m_sqlRowcount);
            if (a == QLatin1String("FOUND"))
                return m_sqlFound < 0 ? Value() : Value::ofBool(m_sqlFound == 1);
            if (a == QLatin1String("NOTFOUND"))
                return m_sqlFound < 0 ? Value() : Value::ofBool(m_sqlFound == 0);
            if (a == QLatin1String("ISOPEN"))
                return Value::ofBool(false);
            if (a == QLatin1String("BULK_ROWCOUNT") || a == QLatin1String("BULK_EXCEPTIONS"))
                return bulkAttribute(a == QLatin1String("BULK_EXCEPTIONS"));
            unsupported(QStringLiteral("SQL%") + a);
        }
        CursorState &c = cursorOf(base, scope);
        if (a == QLatin1String("ISOPEN"))
            return Value::ofBool(c.open);
        if (!c.open)
            raise(1001);
        if (a == QLatin1String("FOUND"))
            return c.found < 0 ? Value() : Value::ofBool(c.found == 1);
        if (a == QLatin1String("NOTFOUND"))
            return c.found < 0 ? Value() : Value::ofBool(c.found == 0);
        if (a == QLatin1String("ROWCOUNT"))
            return Value::ofInt(c.count);
        unsupported(QStringLiteral("%") + a);
    }

    // ---------------------------------------------------------------- fast paths

    // rec.field of a record variable in scope, read in place; nullptr for anything else (a
    // package item, a collection method, an error), which evalCall sorts out.
    const Value *recordField(const Expr &e, Scope &scope)
    {
        const Expr &base = *e.args[0];
        if (base.kind != ExprKind::Name)
            return nullptr;
        Symbol *s = m_names.find(base, scope);
        if (!s || s->kind != Symbol::Var || s->value.kind != VKind::Record || !s->value.record ||
            !s->value.record->desc)
            return nullptr;
        const int i = s->value.record->desc->indexOf(e.text);
        if (i < 0)
            return nullptr;
        return &s->value.record->fields[size_t(i)];
    }

    // The SQL functions loops call most, on the engine's own values, when the name is no
    // PL/SQL item in scope (as evalCall decides: scope first, then the native functions).
    bool nativeCall(const Expr &e, Scope &scope, Value &out)
    {
        const Expr &callee = *e.args[0];
        if (callee.kind != ExprKind::Name || callee.quoted || m_names.find(callee, scope))
            return false;
        const size_t argc = e.args.size() - 1;
        const QString &n = callee.text;
        auto arg = [&](size_t i) { return eval(*e.args[i + 1], scope); };
        if (argc == 1 && !e.sqlText.isEmpty() && isWord(n, QLatin1StringView("CAST"))) {
            // SQL's CAST with the type as written; a value that does not convert or fit is
            // PL/SQL's VALUE_ERROR, as any of its conversions
            const Value v = arg(0);
            try {
                out = sqlExpression(QStringLiteral("CAST(:1 AS ") + e.sqlText + u')', {v});
            } catch (const PlsqlError &error) {
                if (error.code == 1722)
                    raise(6502, {QStringLiteral(": character to number conversion error")});
                if (error.code == 12899)
                    raise(6502, {QStringLiteral(": character string buffer too small")});
                throw;
            }
            return true;
        }
        if (argc == 2 && isWord(n, QLatin1StringView("MOD"))) {
            out = arithmetic(QStringLiteral("MOD"), arg(0), arg(1));
            return true;
        }
        if (argc == 1) {
            const bool upper = isWord(n, QLatin1StringView("UPPER"));
            if (!upper && !isWord(n, QLatin1StringView("LOWER")))
                return false;
            Value copy;
            const Value &v = valueOf(*e.args[1], scope, copy);
            if (v.isNull())
                return true;
            // filled in place: a value is large to move
            if (QString t = v.kind == VKind::Text ? changeCase(v.text, upper) : changeCase(toText(v), upper);
                !t.isEmpty()) {
                out.kind = VKind::Text;
                out.text = std::move(t);
            }
            return true;
        }
        if (argc == 2 && isWord(n, QLatin1StringView("NVL"))) {
            out = nvl(*e.args[1], *e.args[2], scope);
            return true;
        }
        return false;
    }

    // NVL(a, b) is of a's type: b, text beside a number, is converted to a number, which fails
    // for a word as any such conversion in PL/SQL does (VALUE_ERROR). b is evaluated only
    // where it is needed, or where it is a literal that costs nothing to check.
    Value nvl(const Expr &first, const Expr &second, Scope &scope)
    {
        Value a = eval(first, scope);
        if (!a.isNull() && second.kind != ExprKind::String)
            return a;
        VKind kind = staticKind(first, scope);
        if (kind == VKind::Null)
            kind = family(a.kind);
        Value b = eval(second, scope);
        if (kind == VKind::Number && b.kind == VKind::Text)
            b = Value::ofNumber(*toNumber(b));
        return a.isNull() ? b : a;
    }

    // An expression's value, read in place when it is a variable (no copy of it).
    const Value &valueOf(const Expr &e, Scope &scope, Value &copy)
    {
        if (e.kind == ExprKind::Name)
            if (Symbol *v = m_names.find(e, scope); v && v->kind == Symbol::Var)
                return v->value;
        copy = eval(e, scope);
        return copy;
    }

    // ---------------------------------------------------------------- calls

    // A name, member, element or call: a variable, field, element, collection method, PL/SQL
    // subprogram, package item or SQL function.
    Value evalCall(const Expr &e, Scope &scope, bool wantValue)
    {
        if (e.kind == ExprKind::Member && !m_sequenceCalls.empty()) {
            // A loop's NEXTVAL: what the names led to the last time stands while they do.
            if (const auto it = m_sequenceCalls.find(&e); it != m_sequenceCalls.end() &&
                                                          it->second.generation == m_host.namesGeneration() &&
                                                          !scope.find(it->second.head)) {
                const QString &text = it->second.text;
                if (auto v = guarded([&] { return m_host.sequenceNext(ownerOf(scope), text); }))
                    return *std::move(v);
            }
        }
        const Expr *callee = &e;
        std::vector<ExprPtr> args;
        QStringList argNames;
        bool parens = false;
        if (e.kind == ExprKind::Call) {
            callee = e.args[0].get();
            args.assign(e.args.begin() + 1, e.args.end());
            argNames = e.argNames;
            parens = true;
        }
        const auto path = namePath(*callee);
        if (path) {
            Symbol *s = scope.find(path->at(0));
            Symbol *typeSymbol = s && s->kind == Symbol::Type && path->size() == 1 ? s : nullptr;
            if ((!s || s->kind == Symbol::Subprogram) && path->size() == 2) {
                if (Symbol *l = labelledName(path->at(0), path->at(1), scope)) {
                    if (l->kind == Symbol::Var && !parens)
                        return l->value;
                    if (l->kind == Symbol::Var)
                        return dataAccess(e, scope, wantValue);
                    if (l->kind == Symbol::Subprogram)
                        return invokeLocal(*l, args, argNames, scope, wantValue, e);
                }
            }
            if (!s && path->size() == 2)
                if (Symbol *p = lookupPath(*path, scope); p && p->kind == Symbol::Type)
                    typeSymbol = p;
            if (typeSymbol)
                return construct(typeSymbol->type, args, scope);
            if (s && s->kind != Symbol::Subprogram) {
                if (path->size() == 1 && !parens)
                    return s->value;
                return dataAccess(e, scope, wantValue);
            }
            if (s && s->kind == Symbol::Subprogram && path->size() == 1)
                return invokeLocal(*s, args, argNames, scope, wantValue, e);
            if (!s) {
                if (path->size() == 1 && !parens) {
                    if (auto v = standardName(path->at(0)))
                        return *v;
                }
                if (path->size() == 1 && parens) {
                    if (auto v = nativeFunction(path->at(0), args, scope))
                        return *v;
                }
            }
            // a package item or a stored subprogram
            if (path->size() >= 2) {
                if (PackageInstance *p = packageNamed(path->mid(0, path->size() - 1), scope)) {
                    Scope &ps =
                        p == (scope.frame ? scope.frame->package : nullptr) ? p->bodyScope : p->specScope;
                    Symbol *item = ps.find(path->back());
                    if (item && item->kind == Symbol::Var && !parens)
                        return item->value;
                    if (item && item->kind == Symbol::Var)
                        return dataAccess(e, scope, wantValue);
                }
            }
            // inside a package, its own items by name
            if (path->size() == 1 && scope.frame && scope.frame->package) {
                if (Symbol *item = scope.frame->package->bodyScope.find(path->at(0));
                    item && item->kind == Symbol::Subprogram)
                    return invokeLocal(*item, args, argNames, scope, wantValue, e);
            }
            // a sequence's NEXTVAL and CURRVAL, as SQL gives them
            if (!parens && path->size() >= 2 &&
                (path->back() == QLatin1String("NEXTVAL") || path->back() == QLatin1String("CURRVAL"))) {
                if (path->back() == QLatin1String("NEXTVAL")) {
                    const QString text =
                        QStringLiteral("SELECT ") + path->join(u'.') + QStringLiteral(" FROM DUAL");
                    if (e.kind == ExprKind::Member)
                        if (const quint64 generation = m_host.namesGeneration())
                            m_sequenceCalls[&e] = {text, path->at(0), generation};
                    if (auto v = guarded([&] { return m_host.sequenceNext(ownerOf(scope), text); }))
                        return *std::move(v);
                }
                return sqlFunction(path->join(u'.'), {}, scope, false);
            }
            const auto target = guarded([&] { return m_host.resolveRoutine(ownerOf(scope), *path); });
            if (target && target->type == QLatin1String("TYPE"))
                unsupported(QStringLiteral("object type instances"));
            if (target)
                return invokeStored(*target, args, argNames, scope, wantValue, e);
            if (parens && !s)
                if (const TypeDesc c = schemaCollection(ownerOf(scope), *path); c.kind == VKind::Collection)
                    return construct(c, args, scope);
            if (path->size() == 1)
                return sqlFunction(path->at(0), args, scope, parens);
        }
        return dataAccess(e, scope, wantValue);
    }

    // A collection or record type's constructor: nt(1, 2), rec_t(a, b).
    Value construct(const TypeDesc &t, const std::vector<ExprPtr> &args, Scope &scope)
    {
        Value v = newValue(t);
        if (v.kind == VKind::Collection) {
            v.collection->atomicNull = false;
            if (t.collection && t.collection->limit > 0 && qint64(args.size()) > t.collection->limit)
                raise(6532);
            qint64 k = 0;
            for (const ExprPtr &a : args)
                v.collection->items.set(
                    ++k, convert(eval(*a, scope), t.collection ? t.collection->element : TypeDesc{}));
            return v;
        }
        if (v.kind == VKind::Record) {
            for (size_t i = 0; i < args.size() && i < v.record->fields.size(); ++i)
                v.record->fields[i] = convert(eval(*args[i], scope), t.record->types[i]);
            return v;
        }
        if (args.size() == 1)
            return convert(eval(*args[0], scope), t);
        unsupported(QStringLiteral("constructor of ") + t.name);
    }

    std::optional<Value> standardName(const QString &n)
    {
        if (n == QLatin1String("SQLCODE"))
            return Value::ofInt(m_handling.empty() ? 0 : sqlcodeOf(*m_handling.back()));
        if (n == QLatin1String("SQLERRM")) {
            if (m_handling.empty())
                return Value::ofText(QStringLiteral("ORA-0000: normal, successful completion"));
            return Value::ofText(
                (QStringList{m_handling.back()->message} + m_handling.back()->kept).join(u'\n'));
        }
        if (n == QLatin1String("SYSDATE")) {
            DateTime d = DateTime::now();
            d.nanosecond = 0;
            return Value::ofDate(d);
        }
        if (n == QLatin1String("USER"))
            return Value::ofText(m_host.sessionUser());
        if (n == QLatin1String("INSERTING") || n == QLatin1String("UPDATING") ||
            n == QLatin1String("DELETING"))
            return triggerPredicate(n, {}, nullptr);
        if (n.startsWith(QLatin1String("ORA_")))
            return eventAttribute(n);
        return std::nullopt;
    }

    // The event attribute functions: the system event of the trigger running (NULL outside one).
    std::optional<Value> eventAttribute(const QString &n)
    {
        const SystemEvent *e = m_state.systemEvent;
        if (n == QLatin1String("ORA_LOGIN_USER"))
            return Value::ofText(m_host.sessionUser());
        if (n == QLatin1String("ORA_SYSEVENT"))
            return e ? Value::ofText(e->sysevent) : Value();
        if (n == QLatin1String("ORA_DICT_OBJ_OWNER"))
            return e ? Value::ofText(e->objectOwner) : Value();
        if (n == QLatin1String("ORA_DICT_OBJ_NAME"))
            return e ? Value::ofText(e->objectName) : Value();
        if (n == QLatin1String("ORA_DICT_OBJ_TYPE"))
            return e ? Value::ofText(e->objectType) : Value();
        return std::nullopt;
    }

    // INSERTING, UPDATING, UPDATING('column'), DELETING: the event of the innermost trigger
    // running, false outside any.
    Value triggerPredicate(const QString &n, const std::vector<ExprPtr> &args, Scope *scope)
    {
        const TriggerEvent *t = m_state.trigger;
        if (n == QLatin1String("INSERTING"))
            return Value::ofBool(t && t->inserting);
        if (n == QLatin1String("DELETING"))
            return Value::ofBool(t && t->deleting);
        if (!t || !t->updating)
            return Value::ofBool(false);
        if (args.empty() || !scope)
            return Value::ofBool(true);
        const Value column = eval(*args[0], *scope);
        return Value::ofBool(!column.isNull() && t->columns.contains(toText(column).toUpper()));
    }

    std::optional<Value> nativeFunction(const QString &n, const std::vector<ExprPtr> &args, Scope &scope)
    {
        auto arg = [&](size_t i) { return eval(*args.at(i), scope); };
        if (n == QLatin1String("UPDATING") && args.size() == 1)
            return triggerPredicate(n, args, &scope);
        if (n == QLatin1String("ORA_SERVER_ERROR") && args.size() == 1) {
            const SystemEvent *e = m_state.systemEvent;
            const auto position = toNumber(arg(0));
            return e && e->serverError && position && position->toInt64() == 1 ? Value::ofInt(e->serverError)
                                                                               : Value::ofInt(0);
        }
        if (n == QLatin1String("MOD") && args.size() == 2)
            return arithmetic(QStringLiteral("MOD"), arg(0), arg(1));
        if ((n == QLatin1String("CARDINALITY") || n == QLatin1String("SET")) && args.size() == 1) {
            const Value v = arg(0);
            const auto items = elementsOf(v);
            if (n == QLatin1String("CARDINALITY"))
                return items ? Value::ofInt(qint64(items->size())) : Value();
            if (!items)
                return nullCollectionLike(v, v);
            return collectionOf(v.collection->desc, distinctElements(*items));
        }
        if (n == QLatin1String("RAISE_APPLICATION_ERROR") && args.size() >= 2) {
            const auto code = toNumber(arg(0));
            const qint64 c = code ? code->toInt64().value_or(0) : 0;
            if (c > -20000 || c < -20999)
                raise(21000, {QString::number(c)});
            PlsqlError e;
            e.code = int(-c);
            e.message = QStringLiteral("ORA-") + QString::number(-c) + QStringLiteral(": ") + toText(arg(1));
            // keeperrorstack: the error being handled stays on the stack under this one
            if (args.size() >= 3 && toBool(arg(2)).value_or(false) && !m_handling.empty())
                e.kept = QStringList{m_handling.back()->message} + m_handling.back()->kept;
            throw e;
        }
        if (n == QLatin1String("NVL") && args.size() == 2)
            return nvl(*args[0], *args[1], scope);
        if (n == QLatin1String("SQLERRM") && args.size() == 1) {
            const auto c = toNumber(arg(0));
            if (!c)
                return Value::ofText(QStringLiteral("ORA-0000: normal, successful completion"));
            const qint64 code = c->toInt64().value_or(0);
            if (code == 0)
                return Value::ofText(QStringLiteral("ORA-0000: normal, successful completion"));
            if (code == 1)
                return Value::ofText(QStringLiteral("User-Defined Exception"));
            if (code == 100)
                return Value::ofText(oraMessage(1403, lang()));
            if (code > 0)
                return Value::ofText(QString::number(-code) + QStringLiteral(": non-ORACLE exception"));
            if (code >= -99999 && hasOraMessage(int(-code)))
                return Value::ofText(oraMessage(int(-code), lang()));
            // The numbers RAISE_APPLICATION_ERROR uses have no text of the server's: the code alone.
            if (code >= -20999 && code <= -20000)
                return Value::ofText(QStringLiteral("ORA-%1: ").arg(-code));
            return Value::ofText(QStringLiteral("ORA-%1: Message %2 not found;  product=RDBMS; facility=ORA")
                                     .arg(-code, 5, 10, QLatin1Char('0'))
                                     .arg(-code));
        }
        if ((n == QLatin1String("UPPER") || n == QLatin1String("LOWER")) && args.size() == 1) {
            const Value v = arg(0);
            if (v.isNull())
                return Value();
            return Value::ofText(changeCase(toText(v), n == QLatin1String("UPPER")));
        }
        if (n == QLatin1String("LENGTH") && args.size() == 1) {
            const Value v = arg(0);
            if (v.kind != VKind::Text)
                return v.isNull() ? Value() : sqlExpression(QStringLiteral("LENGTH(:1)"), {v});
            if (!m_counted.holds(v.text)) {
                m_counted.text = v.text;
                m_counted.chars = charsOf(v.text);
            }
            return Value::ofInt(m_counted.chars);
        }
        if (n == QLatin1String("ABS") && args.size() == 1) {
            const auto x = toNumber(arg(0));
            return x ? Value::ofNumber(x->abs()) : Value();
        }
        // CHR of an ASCII code and TRANSLATE: a debugger's source loops call them per line
        if (n == QLatin1String("CHR") && args.size() == 1) {
            const Value v = arg(0);
            if (v.isNull())
                return Value();
            const auto x = toNumber(v);
            const std::optional<qint64> code = x ? x->rounded(0).toInt64() : std::nullopt;
            if (code && *code > 0 && *code < 128)
                return Value::ofText(QString(QChar(char16_t(*code))));
        }
        if (n == QLatin1String("TRANSLATE") && args.size() == 3) {
            const Value v = arg(0), from = arg(1), to = arg(2);
            if (v.isNull() || from.isNull() || to.isNull())
                return Value();
            const QString text = toText(v), f = toText(from), t = toText(to);
            QString out;
            out.reserve(text.size());
            for (const QChar c : text) {
                const qsizetype i = f.indexOf(c);
                if (i < 0)
                    out += c;
                else if (i < t.size())
                    out += t.at(i);
            }
            return Value::ofText(out);
        }
        if (n == QLatin1String("TO_CHAR") && args.size() == 1) {
            const Value v = arg(0);
            return Value::ofText(toText(v));
        }
        if (n == QLatin1String("TO_NUMBER") && args.size() == 1) {
            const auto x = toNumber(arg(0));
            return x ? Value::ofNumber(*x) : Value();
        }
        if (n == QLatin1String("COALESCE")) {
            for (size_t i = 0; i < args.size(); ++i) {
                Value v = arg(i);
                if (!v.isNull())
                    return v;
            }
            return Value();
        }
        return std::nullopt;
    }

    // Whether an argument is a LOB's text: a CLOB variable, a LOB made of one, or a text longer
    // than any VARCHAR2 (a LOB whose type this does not follow, a record's field, a function's).
    bool lobText(const Expr &e, const Value &v, Scope &scope)
    {
        if (v.kind == VKind::Text && v.text.size() > kPlsqlVarcharLimit)
            return true;
        return lobTyped(e, scope, 0);
    }

    bool lobTyped(const Expr &e, Scope &scope, int depth)
    {
        if (depth > 16)
            return false;
        switch (e.kind) {
        case ExprKind::Name:
        case ExprKind::Member: {
            const auto path = namePath(e);
            const Symbol *s = path ? lookupPath(*path, scope) : nullptr;
            return s && s->kind == Symbol::Var && s->type.kind == VKind::Text &&
                   (s->type.name.compare(QLatin1String("CLOB"), Qt::CaseInsensitive) == 0 ||
                    s->type.name.compare(QLatin1String("NCLOB"), Qt::CaseInsensitive) == 0);
        }
        case ExprKind::Binary:
            return e.text == QLatin1String("||") && e.args.size() == 2 &&
                   (lobTyped(*e.args[0], scope, depth + 1) || lobTyped(*e.args[1], scope, depth + 1));
        case ExprKind::Call: {
            if (e.args.size() < 2 || e.args[0]->kind != ExprKind::Name)
                return false;
            static const QSet<QString> ofFirst = {
                QStringLiteral("REPLACE"), QStringLiteral("RPAD"),   QStringLiteral("LPAD"),
                QStringLiteral("SUBSTR"),  QStringLiteral("UPPER"),  QStringLiteral("LOWER"),
                QStringLiteral("LTRIM"),   QStringLiteral("RTRIM"),  QStringLiteral("TRANSLATE"),
                QStringLiteral("INITCAP"), QStringLiteral("CONCAT"), QStringLiteral("REGEXP_REPLACE")};
            const QString &name = e.args[0]->text;
            if (name == QLatin1String("TO_CLOB") || name == QLatin1String("TO_NCLOB"))
                return !scope.find(name);
            return ofFirst.contains(name) && !scope.find(name) && lobTyped(*e.args[1], scope, depth + 1);
        }
        default:
            return false;
        }
    }

    // A SQL function through the host: SELECT f(:1, ...) FROM DUAL, its text cached as any SQL.
    Value sqlFunction(const QString &name, const std::vector<ExprPtr> &args, Scope &scope, bool parens)
    {
        if (parens && args.size() == 2 && args[0]->kind == ExprKind::String &&
            isWord(name, QLatin1StringView("EXTRACT"))) {
            // EXTRACT(field FROM x): the field is a word of the SQL text, one of SQL's own
            static const QSet<QString> fields = {QStringLiteral("YEAR"),
                                                 QStringLiteral("MONTH"),
                                                 QStringLiteral("DAY"),
                                                 QStringLiteral("HOUR"),
                                                 QStringLiteral("MINUTE"),
                                                 QStringLiteral("SECOND"),
                                                 QStringLiteral("TIMEZONE_HOUR"),
                                                 QStringLiteral("TIMEZONE_MINUTE"),
                                                 QStringLiteral("TIMEZONE_REGION"),
                                                 QStringLiteral("TIMEZONE_ABBR")};
            const QString field = args[0]->text.toUpper();
            if (!fields.contains(field))
                raise(30076);
            return sqlExpression(QStringLiteral("EXTRACT(") + field + QStringLiteral(" FROM :1)"),
                                 {eval(*args[1], scope)});
        }
        std::vector<Value> values;
        QString text = QStringLiteral("SELECT ") + name;
        if (parens) {
            text += u'(';
            for (size_t i = 0; i < args.size(); ++i) {
                Value v = eval(*args[i], scope);
                if (v.kind == VKind::Boolean || v.kind == VKind::Record || v.kind == VKind::Collection)
                    unsupported(QStringLiteral("PL/SQL value as an argument of ") + name);
                if (i)
                    text += QStringLiteral(", ");
                // SQL's character functions give a LOB of a LOB, a VARCHAR2 of anything else
                if (i == 0 && v.kind == VKind::Text && lobText(*args[i], v, scope))
                    text += QStringLiteral("TO_CLOB(:1)");
                else
                    text += QStringLiteral(":") + QString::number(i + 1);
                values.push_back(std::move(v));
            }
            text += u')';
        }
        text += QStringLiteral(" FROM DUAL");
        // a VARCHAR2 result holds PL/SQL's bytes, and one past them is PL/SQL's error
        const VarcharLimit limit(m_host, kPlsqlVarcharLimit);
        auto rows = guarded([&] { return m_host.runSql(ownerOf(scope), text, values); });
        if (!guarded([&] { return rows->next(); }))
            return {};
        if (isWord(name, QLatin1StringView("REGEXP_LIKE"))) {
            // a condition in SQL, which the query gives as 1 or 0: PL/SQL has it as a BOOLEAN
            const Value v = rows->value(0);
            const auto n = v.isNull() ? std::nullopt : toNumber(v);
            return n ? Value::ofBool(!n->isZero()) : Value();
        }
        return rows->value(0);
    }

    // Variables with fields, elements and collection methods.
    Value dataAccess(const Expr &e, Scope &scope, bool)
    {
        if (e.kind == ExprKind::Member) {
            if (isCollectionMethod(e.text)) {
                const Value base = eval(*e.args[0], scope);
                if (base.kind == VKind::Collection)
                    return collectionMethod(base, e.text, {}, scope, e.args[0].get());
            }
            const Value base = eval(*e.args[0], scope);
            if (base.kind != VKind::Record || !base.record)
                raise(6530);
            const int i = base.record->desc ? base.record->desc->indexOf(e.text) : -1;
            if (i < 0)
                raise(6530);
            return base.record->fields[size_t(i)];
        }
        if (e.kind == ExprKind::Call) {
            const Expr &callee = *e.args[0];
            if (callee.kind == ExprKind::Member && isCollectionMethod(callee.text)) {
                const Value base = eval(*callee.args[0], scope);
                if (base.kind == VKind::Collection) {
                    std::vector<ExprPtr> args(e.args.begin() + 1, e.args.end());
                    return collectionMethod(base, callee.text, args, scope, callee.args[0].get());
                }
            }
            const Value base = eval(callee, scope);
            if (base.kind != VKind::Collection || e.args.size() != 2)
                unsupported(QStringLiteral("this call"));
            const Collection &c = *base.collection;
            if (c.atomicNull)
                raise(6531);
            const Value key = eval(*e.args[1], scope);
            if (key.isNull())
                raise(6502, {QStringLiteral(": NULL index table key value")});
            if (c.desc && c.desc->stringKeys) {
                const auto it = c.named.find(stringKey(c, key));
                if (it == c.named.end())
                    raise(1403);
                return it->second;
            }
            const qint64 k = toNumber(key)->rounded(0).toInt64().value_or(0);
            const Value *element = c.items.find(k);
            if (!element) {
                if ((c.desc && c.desc->associative) || c.deletedPlace(k))
                    raise(1403);
                raise(k < 1 || (c.desc && c.desc->limit > 0 && k > c.desc->limit) ? 6532 : 6533);
            }
            return *element;
        }
        if (e.kind == ExprKind::Name) {
            if (Symbol *s = scope.find(e.text))
                return s->value;
        }
        raise(6550, {QString::number(e.pos.line), QString::number(e.pos.column),
                     plsMessage(201, lang(), {e.text})});
    }

    Value collectionMethod(const Value &base, const QString &m, const std::vector<ExprPtr> &args,
                           Scope &scope, const Expr *baseExpr)
    {
        Collection &c = *base.collection;
        const bool mutating =
            m == QLatin1String("DELETE") || m == QLatin1String("EXTEND") || m == QLatin1String("TRIM");
        Collection *target = &c;
        if (mutating) {
            LValue lv = lvalue(*baseExpr, scope);
            target = lv.slot->collection.get();
        }
        Collection &t = *target;
        if (t.atomicNull && m != QLatin1String("EXISTS"))
            raise(6531);
        auto keyArg = [&](size_t i) -> std::optional<qint64> {
            const auto n = toNumber(eval(*args.at(i), scope));
            if (!n)
                return std::nullopt;
            return n->rounded(0).toInt64();
        };
        const bool strings = t.desc && t.desc->stringKeys;
        if (m == QLatin1String("COUNT"))
            return Value::ofInt(t.count());
        if (m == QLatin1String("LIMIT"))
            return t.desc && t.desc->limit > 0 ? Value::ofInt(t.desc->limit) : Value();
        if (m == QLatin1String("FIRST") || m == QLatin1String("LAST")) {
            const bool first = m == QLatin1String("FIRST");
            if (strings)
                return t.named.empty()
                           ? Value()
                           : Value::ofText(first ? t.named.begin()->first : t.named.rbegin()->first);
            const auto k = first ? t.items.first() : t.items.last();
            return k ? Value::ofInt(*k) : Value();
        }
        if (m == QLatin1String("EXISTS")) {
            if (t.atomicNull || args.empty())
                return Value::ofBool(false);
            if (strings)
                return Value::ofBool(t.named.count(toText(eval(*args[0], scope))) > 0);
            const auto k = keyArg(0);
            return Value::ofBool(k && t.items.contains(*k));
        }
        if (m == QLatin1String("NEXT") || m == QLatin1String("PRIOR")) {
            const bool next = m == QLatin1String("NEXT");
            if (strings) {
                const QString k = toText(eval(*args.at(0), scope));
                if (next) {
                    const auto it = t.named.upper_bound(k);
                    return it == t.named.end() ? Value() : Value::ofText(it->first);
                }
                auto it = t.named.lower_bound(k);
                if (it == t.named.begin())
                    return {};
                return Value::ofText(std::prev(it)->first);
            }
            const auto k = keyArg(0);
            if (!k)
                return {};
            const auto beside = next ? t.items.after(*k) : t.items.before(*k);
            return beside ? Value::ofInt(*beside) : Value();
        }
        if (m == QLatin1String("DELETE")) {
            if (args.empty()) {
                t.items.clear();
                t.named.clear();
                t.deletedUpTo = 0;
            } else if (strings) {
                const QString a = toText(eval(*args[0], scope));
                const QString b = args.size() > 1 ? toText(eval(*args[1], scope)) : a;
                t.named.erase(t.named.lower_bound(a), t.named.upper_bound(b));
            } else {
                const auto a = keyArg(0);
                const auto b = args.size() > 1 ? keyArg(1) : a;
                if (a && b && *a <= *b) {
                    if (t.desc && !t.desc->associative)
                        t.deletedUpTo = std::max(t.deletedUpTo, std::min(*b, t.internalSize()));
                    t.items.erase(*a, *b);
                }
            }
            return {};
        }
        if (m == QLatin1String("EXTEND")) {
            const qint64 n = args.empty() ? 1 : keyArg(0).value_or(0);
            qint64 last = t.internalSize();
            if (t.desc && t.desc->limit > 0 && last + n > t.desc->limit)
                raise(6532);
            if (args.size() > 1) {
                const Value *model = t.items.find(keyArg(1).value_or(0));
                if (!model)
                    raise(6533);
                const Value copied = model->deepCopy(); // the model may be among what moves
                for (qint64 i = 0; i < n; ++i)
                    t.items.set(++last, copied.deepCopy());
                return {};
            }
            const Value fresh = t.desc ? newValue(t.desc->element) : Value();
            if (fresh.isNull()) {
                // NULLs are added as a run, each at the cost of a word
                t.items.addNulls(last + 1, n);
                return {};
            }
            for (qint64 i = 0; i < n; ++i)
                t.items.set(++last, newValue(t.desc->element));
            return {};
        }
        if (m == QLatin1String("TRIM")) {
            // places of deleted elements count as elements
            const qint64 n = args.empty() ? 1 : keyArg(0).value_or(0);
            const qint64 size = t.internalSize();
            if (n > size)
                raise(6533);
            t.items.erase(size - n + 1, std::numeric_limits<qint64>::max());
            t.deletedUpTo = std::min(t.deletedUpTo, size - n);
            return {};
        }
        unsupported(m);
    }

    struct BoundArg
    {
        const Param *param = nullptr;
        Value value;
        std::optional<LValue> out;
    };

    // Arguments matched to a subprogram's parameters: positional, then named.
    bool matchArgs(const Decl &d, const std::vector<ExprPtr> &args, const QStringList &names,
                   std::vector<const Expr *> &byParam)
    {
        byParam.assign(d.params.size(), nullptr);
        if (args.size() > d.params.size())
            return false;
        for (size_t k = 0; k < args.size(); ++k) {
            const QString n = names.value(int(k));
            if (n.isEmpty()) {
                byParam[k] = args[k].get();
                continue;
            }
            bool found = false;
            for (size_t i = 0; i < d.params.size(); ++i)
                if (d.params[i].name == n) {
                    byParam[i] = args[k].get();
                    found = true;
                }
            if (!found)
                return false;
        }
        for (size_t i = 0; i < d.params.size(); ++i)
            if (!byParam[i] && !d.params[i].defaultValue && d.params[i].mode == QLatin1String("IN"))
                return false;
        return true;
    }

    // The family of a value kind, as overloads are told apart: TIMESTAMP goes with DATE.
    static VKind family(VKind k)
    {
        return k == VKind::Timestamp || k == VKind::TimestampTz || k == VKind::TimestampLtz ? VKind::Date : k;
    }

    // The family of an expression's type as far as it shows without running anything; Null
    // where it does not show.
    VKind staticKind(const Expr &e, Scope &scope)
    {
        if (stackShort(m_stackFloor))
            raise(6500);
        switch (e.kind) {
        case ExprKind::Number:
            return VKind::Number;
        case ExprKind::String:
            if (e.text.startsWith(QLatin1String("DATE ")) || e.text.startsWith(QLatin1String("TIMESTAMP ")))
                return VKind::Date;
            return e.text.startsWith(QLatin1String("INTERVAL")) ? VKind::Null : VKind::Text;
        case ExprKind::Boolean:
        case ExprKind::IsNull:
        case ExprKind::Between:
        case ExprKind::In:
        case ExprKind::Like:
            return VKind::Boolean;
        case ExprKind::Name: {
            if (Symbol *s = m_names.find(e, scope); s && s->kind == Symbol::Var)
                return family(s->type.kind != VKind::Null ? s->type.kind : s->value.kind);
            if (e.text == QLatin1String("SYSDATE"))
                return VKind::Date;
            if (e.text == QLatin1String("USER"))
                return VKind::Text;
            return VKind::Null;
        }
        case ExprKind::Member:
            if (const Value *field = recordField(e, scope))
                return family(field->kind);
            return VKind::Null;
        case ExprKind::Unary:
            if (e.text == QLatin1String("NOT"))
                return VKind::Boolean;
            return e.args.empty() || !e.args[0] ? VKind::Null : staticKind(*e.args[0], scope);
        case ExprKind::Binary: {
            const QString &op = e.text;
            if (op == QLatin1String("||"))
                return VKind::Text;
            if (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*") ||
                op == QLatin1String("/") || op == QLatin1String("**") || op == QLatin1String("MOD")) {
                const VKind a = staticKind(*e.args[0], scope), b = staticKind(*e.args[1], scope);
                if (a == VKind::Date || b == VKind::Date)
                    return a == b ? VKind::Number : VKind::Date;
                return a == VKind::Number && b == VKind::Number ? VKind::Number : VKind::Null;
            }
            return VKind::Boolean; // comparisons, AND, OR
        }
        case ExprKind::Call: {
            const Expr &callee = *e.args[0];
            if (callee.kind != ExprKind::Name || callee.quoted || scope.find(callee.text))
                return VKind::Null;
            static const QSet<QString> texts = {
                QStringLiteral("TO_CHAR"), QStringLiteral("UPPER"),   QStringLiteral("LOWER"),
                QStringLiteral("SUBSTR"),  QStringLiteral("TRIM"),    QStringLiteral("LTRIM"),
                QStringLiteral("RTRIM"),   QStringLiteral("LPAD"),    QStringLiteral("RPAD"),
                QStringLiteral("REPLACE"), QStringLiteral("INITCAP"), QStringLiteral("CHR")};
            static const QSet<QString> numbers = {QStringLiteral("TO_NUMBER"), QStringLiteral("LENGTH"),
                                                  QStringLiteral("INSTR"),     QStringLiteral("ABS"),
                                                  QStringLiteral("MOD"),       QStringLiteral("SIGN")};
            static const QSet<QString> dates = {QStringLiteral("TO_DATE"), QStringLiteral("ADD_MONTHS"),
                                                QStringLiteral("LAST_DAY"), QStringLiteral("NEXT_DAY")};
            if (texts.contains(callee.text))
                return VKind::Text;
            if (numbers.contains(callee.text))
                return VKind::Number;
            if (dates.contains(callee.text))
                return VKind::Date;
            return VKind::Null;
        }
        default:
            return VKind::Null;
        }
    }

    // How well the arguments fit a subprogram's parameters by their types' families: 3 for
    // each of the same family, 1 for each taken by implicit conversion or not known, 0 else.
    int overloadFit(const Decl &d, const std::vector<const Expr *> &byParam, Scope &home, Scope &callerScope)
    {
        int score = 0;
        for (size_t i = 0; i < d.params.size() && i < byParam.size(); ++i) {
            if (!byParam[i])
                continue;
            const VKind a = staticKind(*byParam[i], callerScope);
            const VKind p = family(resolveType(d.params[i].type, home).kind);
            if (a == VKind::Null || p == VKind::Null)
                score += 1;
            else if (a == p)
                score += 3;
            else if ((a == VKind::Text && (p == VKind::Number || p == VKind::Date)) ||
                     (p == VKind::Text && (a == VKind::Number || a == VKind::Date)))
                score += 1;
        }
        return score;
    }

    // The overload a call takes: one of the kind wanted (function or procedure) before the
    // others, then the one whose parameters' types fit the arguments best (the compiler has
    // refused calls that two fit alike), the first declared among equals.
    const Decl *choose(const std::vector<const Decl *> &candidates, const std::vector<ExprPtr> &args,
                       const QStringList &names, std::vector<const Expr *> &byParam, bool wantFunction,
                       Scope &home, Scope &callerScope)
    {
        const Decl *best = nullptr;
        std::vector<const Expr *> bestParams;
        int bestScore = -1;
        bool bestKind = false;
        int fitting = 0;
        for (const Decl *d : candidates) {
            if (!d->body && !d->external)
                continue;
            std::vector<const Expr *> bp;
            if (!matchArgs(*d, args, names, bp))
                continue;
            const bool kind = (d->kind == DeclKind::Function) == wantFunction;
            if (++fitting == 1) {
                best = d;
                bestParams = std::move(bp);
                bestKind = kind;
                continue;
            }
            if (bestScore < 0)
                bestScore = overloadFit(*best, bestParams, home, callerScope);
            const int score = overloadFit(*d, bp, home, callerScope);
            if ((kind && !bestKind) || (kind == bestKind && score > bestScore)) {
                best = d;
                bestParams = std::move(bp);
                bestKind = kind;
                bestScore = score;
            }
        }
        byParam = bestParams;
        return best;
    }

    Value invokeLocal(Symbol &s, const std::vector<ExprPtr> &args, const QStringList &names, Scope &scope,
                      bool wantValue, const Expr &)
    {
        std::vector<const Expr *> byParam;
        const Decl *d = choose(s.subprograms, args, names, byParam, wantValue, *s.home, scope);
        if (!d)
            raise(6550, {QString::number(scope.frame ? scope.frame->line : 0), QStringLiteral("1"),
                         plsMessage(306, lang(), {s.name})});
        Frame *caller = scope.frame;
        return invoke(*d, *s.home, byParam, scope, caller ? caller->unit : nullptr,
                      caller ? caller->package : nullptr, caller ? caller->owner : QString());
    }

    Value invokeStored(const RoutineTarget &t, const std::vector<ExprPtr> &args, const QStringList &names,
                       Scope &scope, bool wantValue, const Expr &)
    {
        if (t.type == QLatin1String("PACKAGE")) {
            if (t.member.isEmpty())
                raise(6550, {QStringLiteral("1"), QStringLiteral("1"), plsMessage(221, lang(), {t.name})});
            if (t.owner == QLatin1String("SYS") && builtinPackages().contains(t.name))
                return builtin(t, args, names, scope);
            PackageInstance *p = package(t.objectId);
            if (!p->body) {
                PlsqlError e;
                e.code = 4067;
                e.message = oraMessage(4067, lang(),
                                       {QStringLiteral("package body \"") + t.owner + u'.' + t.name + u'"'});
                e.stack.append(
                    oraMessage(6508, lang(), {QStringLiteral(": \"") + t.owner + u'.' + t.name + u'"'}));
                throw e;
            }
            Symbol *s = p->bodyScope.names.value(t.member);
            if (!s || s->kind != Symbol::Subprogram) {
                if (Symbol *v = p->specScope.names.value(t.member); v && v->kind == Symbol::Var)
                    return v->value;
                raise(6550, {QStringLiteral("1"), QStringLiteral("1"), plsMessage(302, lang(), {t.member})});
            }
            std::vector<const Expr *> byParam;
            const Decl *d = choose(s->subprograms, args, names, byParam, wantValue, p->bodyScope, scope);
            if (!d)
                raise(6550, {QStringLiteral("1"), QStringLiteral("1"), plsMessage(306, lang(), {t.member})});
            return invoke(*d, p->bodyScope, byParam, scope, p->body.get(), p, p->body->owner, t.member);
        }
        std::shared_ptr<const StoredUnit> unit = guarded([&] { return m_host.unit(t.objectId); });
        if (!unit->out.unit || !unit->out.unit->subprogram)
            raise(6550, {QStringLiteral("1"), QStringLiteral("1"),
                         plsMessage(905, lang(), {t.owner + u'.' + t.name})});
        const Decl &d = *unit->out.unit->subprogram;
        std::vector<const Expr *> byParam;
        if (!matchArgs(d, args, names, byParam))
            raise(6550, {QStringLiteral("1"), QStringLiteral("1"), plsMessage(306, lang(), {t.name})});
        Scope root; // the unit's own scope: nothing but the schema around it
        root.frame = nullptr;
        // keep the unit alive for the call
        std::shared_ptr<const StoredUnit> keep = unit;
        return invoke(d, root, byParam, scope, unit.get(), nullptr,
                      unit->invokerRights ? ownerOf(scope) : unit->owner, QString());
    }

    // Calls a subprogram: parameters in a scope of their own under its home scope, its block,
    // OUT and IN OUT copied back on success.
    Value invoke(const Decl &d, Scope &home, const std::vector<const Expr *> &byParam, Scope &callerScope,
                 const StoredUnit *unit, PackageInstance *package, const QString &owner,
                 const QString &subprogram = QString())
    {
        if (!d.body)
            unsupported(QStringLiteral("call specifications"));
        if (m_state.depth >= kMaxDepth || stackShort(m_stackFloor))
            raise(6500);
        for (const DeclPtr &x : d.body->decls)
            if (x && x->kind == DeclKind::Pragma && x->name == QLatin1String("AUTONOMOUS_TRANSACTION"))
                unsupported(QStringLiteral("autonomous transactions"));
        Frame frame;
        frame.unit = unit;
        frame.caller = callerScope.frame;
        frame.package = package;
        frame.owner = owner;
        frame.subprogram = subprogram.isEmpty() ? d.name : subprogram;
        frame.line = d.pos.line;
        frame.isFunction = d.kind == DeclKind::Function;
        Scope params;
        params.parent = &home;
        params.frame = &frame;
        params.label = d.name;
        params.parameters = true;
        std::vector<std::pair<LValue, Symbol *>> outs;
        for (size_t i = 0; i < d.params.size(); ++i) {
            const Param &p = d.params[i];
            Symbol &s = params.add(p.name);
            s.kind = Symbol::Var;
            s.type = resolveType(p.type, params);
            s.type.length = -1; // a parameter takes its argument's size
            s.type.precision = -1;
            s.type.scale = Number::kNoScale;
            s.type.notNull = false;
            const Expr *arg = byParam[i];
            if (p.mode == QLatin1String("IN")) {
                s.readOnly = true;
                Value v = arg              ? eval(*arg, callerScope)
                          : p.defaultValue ? eval(*p.defaultValue, params)
                                           : Value();
                s.value = convert(v, s.type);
            } else {
                if (!arg)
                    raise(6550,
                          {QStringLiteral("1"), QStringLiteral("1"), plsMessage(306, lang(), {d.name})});
                LValue lv = lvalue(*arg, callerScope);
                if (lv.readOnly)
                    raise(6550, {QString::number(arg->pos.line), QString::number(arg->pos.column),
                                 plsMessage(363, lang(), {arg->text})});
                if (p.mode == QLatin1String("IN OUT"))
                    s.value = convert(lv.slot ? *lv.slot : Value(), s.type);
                else
                    s.value = newValue(s.type);
                outs.emplace_back(lv, &s);
            }
        }
        if (d.kind == DeclKind::Function)
            frame.resultType = resolveType(d.type, params);
        runFrame(d, params, frame);
        for (auto &[lv, s] : outs) {
            LValue target = lv;
            store(target, s->value);
        }
        return frame.result;
    }

    // A subprogram's block run in its frame, its parameters bound in params.
    void runFrame(const Decl &d, Scope &params, Frame &frame)
    {
        Frame *saved = m_top;
        m_top = &frame;
        ++m_state.depth;
        try {
            if (m_step)
                stepEnter(frame, &params);
            runBlock(*d.body, params);
        } catch (PlsqlError &e) {
            if (m_step)
                stepUnwind(e, frame, params);
            --m_state.depth;
            m_top = saved;
            e.stack.append(stackLine(frame));
            throw;
        }
        --m_state.depth;
        m_top = saved;
        if (m_step)
            stepLeave(frame, true);
        if (d.kind == DeclKind::Function && !frame.returned) {
            PlsqlError e;
            e.code = 6503;
            e.message = oraMessage(6503, lang());
            e.stack.append(stackLine(frame));
            throw e;
        }
    }

    // A standalone function called from SQL through its plan: made on the first call, used
    // again while the same compiled unit is current and no call of it is running (a function
    // its own query calls again takes the general way). Nullptr when only the general way
    // serves: a package's member, OUT parameters, defaults to evaluate, errors to report.
    CallPlan *callPlan(const RoutineTarget &t, size_t argCount, std::shared_ptr<CallPlan> &slot);
    Value invokePlanned(CallPlan &p, std::vector<Value> &args, Scope &callerScope);

    // ---------------------------------------------------------------- SYS packages

    Value builtin(const RoutineTarget &t, const std::vector<ExprPtr> &args, const QStringList &names,
                  Scope &scope)
    {
        // parameters by name from the seeded heading, positional ones in its order
        std::shared_ptr<const StoredUnit> spec = guarded([&] { return m_host.unit(t.objectId); });
        std::vector<const Decl *> candidates;
        if (spec->out.unit)
            for (const DeclPtr &d : spec->out.unit->decls)
                if (d && (d->kind == DeclKind::Procedure || d->kind == DeclKind::Function) &&
                    d->name == t.member)
                    candidates.push_back(d.get());
        // The native packages' constants (DBMS_AQADM.TRANSACTIONAL) hold literals: read them
        // from the heading itself, as no body keeps their state.
        if (candidates.empty() && args.empty() && spec->out.unit)
            for (const DeclPtr &c : spec->out.unit->decls)
                if (c && c->kind == DeclKind::Constant && c->name == t.member && c->init)
                    return eval(*c->init, scope);
        std::vector<const Expr *> byParam;
        const Decl *d = nullptr;
        for (const Decl *c : candidates)
            if (matchArgs(*c, args, names, byParam)) {
                d = c;
                break;
            }
        if (!d)
            raise(6550, {QStringLiteral("1"), QStringLiteral("1"), plsMessage(306, lang(), {t.member})});
        auto in = [&](size_t i) -> Value {
            if (i >= byParam.size())
                return {};
            if (byParam[i])
                return eval(*byParam[i], scope);
            if (d->params[i].defaultValue)
                return eval(*d->params[i].defaultValue, scope);
            return {};
        };
        auto out = [&](size_t i, const Value &v) {
            if (i < byParam.size() && byParam[i]) {
                LValue lv = lvalue(*byParam[i], scope);
                store(lv, v);
            }
        };
        if (t.name == QLatin1String("DBMS_OUTPUT"))
            return dbmsOutput(t.member, *d, in, out);
        if (t.name == QLatin1String("DBMS_UTILITY"))
            return dbmsUtility(t.member);
        if (t.name == QLatin1String("DBMS_DEBUG")) {
            // every parameter by position, OUT ones as the caller's variables hold them (their
            // records and tables carry the declared types the answers are written into)
            std::vector<Value> params;
            for (size_t i = 0; i < d->params.size(); ++i)
                params.push_back(d->params[i].mode == QLatin1String("IN") ? in(i) : in(i).deepCopy());
            const std::optional<Value> result = guarded([&] { return m_host.debugCall(t.member, params); });
            if (!result)
                unsupported(t.name + u'.' + t.member);
            for (size_t i = 0; i < d->params.size(); ++i)
                if (d->params[i].mode != QLatin1String("IN"))
                    out(i, params[i]);
            return *result;
        }
        if (t.name == QLatin1String("DIUTIL")) {
            const Value v = in(0);
            if (t.member == QLatin1String("INT_TO_BOOL")) {
                const auto n = toNumber(v);
                return n ? Value::ofBool(!n->isZero()) : Value();
            }
            if (t.member == QLatin1String("BOOL_TO_INT")) {
                const auto b = toBool(v);
                return b ? Value::ofInt(*b ? 1 : 0) : Value();
            }
        }
        std::vector<std::pair<QString, Value>> given;
        for (size_t i = 0; i < d->params.size(); ++i) {
            if (!byParam[i])
                continue;
            given.emplace_back(d->params[i].name, eval(*byParam[i], scope));
        }
        if (!guarded([&] { return m_host.callBuiltin(t.name, t.member, given); }))
            unsupported(t.name + u'.' + t.member);
        return {};
    }

    static qint64 utf8Size(const QString &s) { return s.toUtf8().size(); }

    Value dbmsOutput(const QString &m, const Decl &d, const std::function<Value(size_t)> &in,
                     const std::function<void(size_t, const Value &)> &out)
    {
        OutputBuffer &b = m_state.output;
        if (m == QLatin1String("ENABLE")) {
            const auto n = toNumber(in(0));
            const bool was = b.enabled;
            b.enabled = true;
            if (!n) {
                b.limit = -1;
            } else {
                qint64 size = n->toInt64().value_or(20000);
                size = std::clamp<qint64>(size, 2000, 1000000);
                // enabled again: the buffer never shrinks
                if (!was)
                    b.limit = size;
                else if (b.limit >= 0)
                    b.limit = std::max(b.limit, size);
            }
            return {};
        }
        if (m == QLatin1String("DISABLE")) {
            b.enabled = false;
            b.lines.clear();
            b.partial.clear();
            b.used = 0;
            return {};
        }
        auto discardRetrieved = [&] {
            if (!b.retrieved)
                return;
            b.retrieved = false;
            b.lines.clear();
            b.used = utf8Size(b.partial);
        };
        auto put = [&](const QString &s) {
            if (!b.enabled)
                return;
            discardRetrieved();
            const qint64 size = utf8Size(s);
            // one line, PUT pieces and all, is at most 32,767 bytes: checked before the buffer's room
            // (a UTF-16 unit is at most 3 bytes, so a short line is not measured)
            if (b.partial.size() * 3 + size > 32767 && utf8Size(b.partial) + size > 32767) {
                PlsqlError e;
                e.code = 20000;
                e.message = QStringLiteral("ORA-20000: ORU-10028: line length overflow, limit of 32767 bytes "
                                           "per line");
                throw e;
            }
            if (b.limit >= 0 && b.used + size > b.limit) {
                PlsqlError e;
                e.code = 20000;
                e.message = QStringLiteral("ORA-20000: ORU-10027: buffer overflow, limit of ") +
                            QString::number(b.limit) + QStringLiteral(" bytes");
                throw e;
            }
            b.used += size;
            b.partial += s;
        };
        auto endLine = [&] {
            if (!b.enabled)
                return;
            discardRetrieved();
            b.lines.append(b.partial);
            b.partial.clear();
        };
        if (m == QLatin1String("PUT")) {
            put(toText(in(0)));
            return {};
        }
        if (m == QLatin1String("PUT_LINE")) {
            put(toText(in(0)));
            endLine();
            return {};
        }
        if (m == QLatin1String("NEW_LINE")) {
            endLine();
            return {};
        }
        if (m == QLatin1String("GET_LINE")) {
            b.retrieved = true;
            if (b.lines.isEmpty()) {
                out(0, Value());
                out(1, Value::ofInt(1));
                return {};
            }
            const QString line = b.lines.takeFirst();
            b.used = std::max<qint64>(0, b.used - utf8Size(line));
            out(0, Value::ofText(line));
            out(1, Value::ofInt(0));
            return {};
        }
        if (m == QLatin1String("GET_LINES")) {
            b.retrieved = true;
            const qint64 want = toNumber(in(1)).value_or(Number()).toInt64().value_or(0);
            Value c;
            c.kind = VKind::Collection;
            c.collection = std::make_shared<Collection>();
            // of the caller's type (a CHARARR or a DBMSOUTPUT_LINESARRAY, its LIMIT with it)
            if (const Value target = in(0); target.kind == VKind::Collection && target.collection)
                c.collection->desc = target.collection->desc;
            qint64 n = 0;
            while (n < want && !b.lines.isEmpty()) {
                const QString line = b.lines.takeFirst();
                b.used = std::max<qint64>(0, b.used - utf8Size(line));
                c.collection->items.set(++n, Value::ofText(line));
            }
            (void)d;
            out(0, c);
            out(1, Value::ofInt(n));
            return {};
        }
        unsupported(QStringLiteral("DBMS_OUTPUT.") + m);
    }

    Value dbmsUtility(const QString &m)
    {
        if (m == QLatin1String("FORMAT_ERROR_STACK")) {
            if (m_handling.empty())
                return {};
            QString s = m_handling.back()->message + u'\n';
            for (const QString &k : m_handling.back()->kept)
                s += k + u'\n';
            return Value::ofText(s);
        }
        if (m == QLatin1String("FORMAT_ERROR_BACKTRACE")) {
            if (m_handling.empty())
                return {};
            QString s;
            for (const QString &l : m_handling.back()->backtrace)
                s += l + u'\n';
            return Value::ofText(s);
        }
        if (m == QLatin1String("FORMAT_CALL_STACK")) {
            QString s = QStringLiteral(
                "----- PL/SQL Call Stack -----\n  object      line  object\n  handle    number  name\n");
            for (Frame *f = m_top; f; f = f->caller) {
                const QString name = !f->unit || f->unit->objectId == 0
                                         ? QStringLiteral("anonymous block")
                                         : (f->unit->type.startsWith(QLatin1String("PACKAGE"))
                                                ? QStringLiteral("package body ")
                                                : f->unit->type.toLower() + u' ') +
                                               f->unit->owner + u'.' + f->unit->name;
                s += QStringLiteral("0x%1 %2  %3\n")
                         .arg(quintptr(f->unit), 12, 16, QLatin1Char('0'))
                         .arg(f->line, 6)
                         .arg(name);
            }
            return Value::ofText(s);
        }
        if (m == QLatin1String("GET_TIME")) {
            static QElapsedTimer started = [] {
                QElapsedTimer t;
                t.start();
                return t;
            }();
            return Value::ofInt(started.elapsed() / 10);
        }
        if (m == QLatin1String("GET_CPU_TIME"))
            return Value::ofInt(qint64(std::clock() / (CLOCKS_PER_SEC / 100)));
        unsupported(QStringLiteral("DBMS_UTILITY.") + m);
    }

    // ---------------------------------------------------------------- stepping
    // Every hook below is reached only through a test of m_step. Frames enter through
    // stepEnter and leave through stepLeave (returned normally) or stepUnwind (an exception).

    static bool hasDebug(const Frame &f) { return f.stepDebug; }

    void stepDebugOf(Frame &f)
    {
        f.stepDebug =
            f.unit && (f.unit->objectId == 0 ||
                       (f.unit->debug &&
                        m_step->observer->mayDebug(StepUnitKey{f.unit->objectId, f.unit}, f.unit->owner)));
    }

    StepEvent stepEvent(StepEventKind kind, int line) const
    {
        StepEvent e;
        e.kind = kind;
        e.line = line;
        e.depth = m_step->depth();
        e.interpreterDepth =
            m_step->frames.empty() ? m_step->nesting : m_step->frames.back().interpreterDepth;
        return e;
    }

    // Tells the observer and takes its answer; abort and a pending cancel end the call here.
    void stepTell(const StepEvent &e)
    {
        StepRun &r = *m_step;
        if (r.busy)
            return;
        const StepResume next = r.observer->onEvent(e, r);
        if (e.kind == StepEventKind::Finish || e.kind == StepEventKind::Abort)
            return;
        r.resume = next;
        r.releaseDepth = e.depth;
        if (next.abort)
            raise(1013);
        if (r.interrupted())
            guarded([&] { m_host.checkInterrupt(); });
    }

    void stepStart(Frame &f, Scope *scope)
    {
        m_step->host = &m_host;
        if (scope) {
            stepDebugOf(f);
            f.stepScope = scope;
            m_step->frames.push_back({&f, this, m_step->nesting});
        }
        stepTell(stepEvent(StepEventKind::Starting, scope ? f.line : 0));
    }

    // A package's initialisation is a frame without an entry of its own to tell.
    void stepEnter(Frame &f, Scope *scope, bool tellEntry = true)
    {
        stepDebugOf(f);
        f.stepScope = scope;
        f.stepLine = 0;
        f.stepOffset = -1;
        m_step->frames.push_back({&f, this, m_step->nesting});
        if (tellEntry && hasDebug(f) && (m_step->resume.stops & StopAnyCall))
            stepTell(stepEvent(StepEventKind::Enter, f.line));
    }

    void stepPop(Frame &f)
    {
        auto &frames = m_step->frames;
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (it->frame == &f) {
                frames.erase(std::next(it).base());
                return;
            }
    }

    // Control is back in the caller: the return, told at the call's line, and that line again.
    void stepLeave(Frame &f, bool returned)
    {
        stepPop(f);
        if (!returned || m_step->frames.empty())
            return;
        Frame &caller = *m_step->frames.back().frame;
        if (!hasDebug(caller))
            return;
        const unsigned stops = m_step->resume.stops;
        if (stops & StopAnyReturn) {
            stepTell(stepEvent(StepEventKind::Return, caller.line));
            return;
        }
        // a frame stepped in has returned: its caller's line is the next stop
        if ((stops & (StopNextLine | StopAnyCall)) && m_step->releaseDepth > m_step->depth())
            stepTell(stepEvent(StepEventKind::Line, caller.line));
    }

    // The frame ends by an exception: told here when no block of the frame saw it.
    void stepUnwind(PlsqlError &e, Frame &f, Scope &alive)
    {
        try {
            stepException(e, alive);
        } catch (PlsqlError &abort) {
            e = abort;
        }
        stepPop(f);
    }

    void stepLine(int line, int offset, Scope &scope)
    {
        Frame *f = scope.frame;
        if (!f)
            return;
        f->stepScope = &scope;
        if (!hasDebug(*f))
            return;
        if (line == f->stepLine && offset > f->stepOffset) { // another statement on the line told
            f->stepOffset = offset;
            return;
        }
        f->stepLine = line;
        f->stepOffset = offset;
        StepRun &r = *m_step;
        if (const int bp = r.observer->breakpointAt(StepUnitKey{f->unit->objectId, f->unit}, line)) {
            StepEvent e = stepEvent(StepEventKind::Breakpoint, line);
            e.breakpoint = bp;
            stepTell(e);
            return;
        }
        if ((r.resume.stops & StopAnyCall) ||
            ((r.resume.stops & StopNextLine) && r.depth() <= r.releaseDepth))
            stepTell(stepEvent(StepEventKind::Line, line));
    }

    // Whether a handler of the program will catch the exception: the blocks still running,
    // innermost first, leaving out those whose handler runs already.
    bool stepHandled(const PlsqlError &e)
    {
        const bool wasBusy = m_step->busy;
        m_step->busy = true;
        struct Restore
        {
            bool &flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{m_step->busy, wasBusy};
        for (auto it = m_step->blocks.rbegin(); it != m_step->blocks.rend(); ++it)
            if (!it->inHandler && !it->block->handlers.empty()) {
                try {
                    if (it->in->handlerFor(*it->block, e, *it->scope))
                        return true;
                } catch (const PlsqlError &) {
                }
            }
        return false;
    }

    void stepException(PlsqlError &e, Scope &scope)
    {
        if (e.stepped || e.code == 1013 || e.code == 28)
            return;
        Frame *f = scope.frame;
        if (!f)
            return;
        f->stepScope = &scope;
        if (!hasDebug(*f)) // told in the first frame with debug information it reaches
            return;
        e.stepped = true;
        if (!(m_step->resume.stops & StopException))
            return;
        if (stepHandled(e))
            return;
        StepEvent ev = stepEvent(StepEventKind::Exception, f->line);
        ev.errorCode = e.code;
        // The number alone cannot give an application's text (RAISE_APPLICATION_ERROR).
        ev.errorText = (QStringList{e.message} + e.kept).join(u'\n');
        stepTell(ev);
    }

    void stepHandler(const Handler &h, Scope &scope)
    {
        if (!m_step->blocks.empty())
            m_step->blocks.back().inHandler = true;
        Frame *f = scope.frame;
        if (!f || !hasDebug(*f) || h.body.empty() || !h.body[0] || !(m_step->resume.stops & StopHandler))
            return;
        const Stmt &first = *h.body[0];
        f->stepScope = &scope;
        f->line = first.pos.line;
        f->stepLine = first.pos.line; // its line is told as the handler's
        f->stepOffset = first.pos.offset;
        stepTell(stepEvent(StepEventKind::Handler, first.pos.line));
    }

    // The end of a call's first frame: the exception it leaves with, then Finish or Abort.
    void stepFinish(Frame *f, Scope *alive, PlsqlError *e, bool top)
    {
        if (e && f && alive)
            stepUnwind(*e, *f, *alive);
        else if (f)
            stepPop(*f);
        if (!top)
            return;
        const bool aborted = e && (e->code == 1013 || e->code == 28);
        StepEvent ev = stepEvent(aborted ? StepEventKind::Abort : StepEventKind::Finish, 0);
        ev.errorCode = e ? e->code : 0;
        stepTell(ev);
    }

    // The observer's requests, on this thread while it is parked.

    struct Located
    {
        Value *value = nullptr;
        const TypeDesc *type = nullptr;
        bool readOnly = false;
    };

    // A name, field or element as PL/SQL resolves it in scope, without running anything.
    StepStatus stepLocate(const Expr &e, Scope &scope, const Frame &f, Located &out)
    {
        switch (e.kind) {
        case ExprKind::Name: {
            Symbol *s = scope.find(e.text);
            if (!s || s->kind != Symbol::Var)
                return StepStatus::NoSuchObject;
            out = {&s->value, &s->type, s->readOnly};
            return StepStatus::Success;
        }
        case ExprKind::Member: {
            const auto path = namePath(e);
            if (path && path->size() >= 2 && !scope.find(path->at(0))) {
                // package.variable of a package this session has instantiated
                const QString pkg = path->at(path->size() - 2);
                const QString owner = path->size() == 3 ? path->at(0) : QString();
                if (path->size() > 3)
                    return StepStatus::NoSuchObject;
                for (auto &[id, p] : m_state.packages) {
                    if (!p || !p->spec || p->spec->name != pkg ||
                        (!owner.isEmpty() && p->spec->owner != owner))
                        continue;
                    Symbol *s = p.get() == f.package ? p->bodyScope.names.value(path->back()) : nullptr;
                    if (!s)
                        s = p->specScope.names.value(path->back());
                    if (!s || s->kind != Symbol::Var)
                        return StepStatus::NoSuchObject;
                    out = {&s->value, &s->type, s->readOnly};
                    return StepStatus::Success;
                }
                return StepStatus::NoSuchObject;
            }
            Located base;
            if (e.args.empty() || !e.args[0])
                return StepStatus::NoSuchObject;
            if (const StepStatus st = stepLocate(*e.args[0], scope, f, base); st != StepStatus::Success)
                return st;
            if (base.value->kind != VKind::Record || !base.value->record || !base.value->record->desc)
                return StepStatus::NoSuchObject;
            Record &r = *base.value->record;
            const int i = r.desc->indexOf(e.text);
            if (i < 0 || size_t(i) >= r.fields.size())
                return StepStatus::NoSuchObject;
            out = {&r.fields[size_t(i)], &r.desc->types[size_t(i)], base.readOnly};
            return StepStatus::Success;
        }
        case ExprKind::Call: {
            if (e.args.size() != 2 || !e.args[0] || !e.args[1] || !e.argNames.value(1).isEmpty())
                return StepStatus::NoSuchObject;
            Located base;
            if (const StepStatus st = stepLocate(*e.args[0], scope, f, base); st != StepStatus::Success)
                return st;
            if (base.value->kind != VKind::Collection || !base.value->collection)
                return StepStatus::NoSuchObject;
            Collection &c = *base.value->collection;
            // the index: a literal or a name, nothing that runs code
            Value key;
            const Expr &k = *e.args[1];
            if (k.kind == ExprKind::Number || k.kind == ExprKind::String ||
                (k.kind == ExprKind::Unary && k.text == QLatin1String("-") && !k.args.empty() && k.args[0] &&
                 k.args[0]->kind == ExprKind::Number)) {
                try {
                    key = eval(k, scope);
                } catch (const PlsqlError &) {
                    return StepStatus::NoSuchObject;
                }
            } else {
                Located named;
                if (const StepStatus st = stepLocate(k, scope, f, named); st != StepStatus::Success)
                    return st;
                key = *named.value;
            }
            if (key.isNull() || c.atomicNull)
                return StepStatus::NoSuchObject;
            out.type = c.desc ? &c.desc->element : nullptr;
            out.readOnly = base.readOnly;
            try {
                if (c.desc && c.desc->stringKeys) {
                    const auto it = c.named.find(toText(key));
                    out.value = it == c.named.end() ? nullptr : &it->second;
                } else {
                    out.value = c.items.findToChange(toNumber(key)->rounded(0).toInt64().value_or(0));
                }
            } catch (const PlsqlError &) {
                return StepStatus::NoSuchObject;
            }
            return out.value ? StepStatus::Success : StepStatus::NoSuchObject;
        }
        default:
            return StepStatus::NoSuchObject;
        }
    }

    StepStatus stepRead(Frame &f, const QString &name, const QString &dateFormat, QString *text)
    {
        if (!hasDebug(f))
            return StepStatus::NoDebugInfo;
        if (!f.stepScope)
            return StepStatus::NoSuchObject;
        const ParseResult r = parseUnit(QStringLiteral("BEGIN q$x := ") + name + QStringLiteral("; END;"),
                                        QStringLiteral("BLOCK"));
        if (r.unit)
            m_step->requests.push_back(r.unit);
        if (!r.unit || !r.unit->init || r.unit->init->body.size() != 1 || !r.unit->init->body[0] ||
            !r.unit->init->body[0]->value)
            return StepStatus::NoSuchObject;
        Located at;
        if (const StepStatus st = stepLocate(*r.unit->init->body[0]->value, *f.stepScope, f, at);
            st != StepStatus::Success)
            return st;
        const Value &v = *at.value;
        switch (v.kind) {
        case VKind::Null:
            return StepStatus::NullValue;
        case VKind::Record:
            return StepStatus::UnknownType;
        case VKind::Collection:
            return StepStatus::IndexedTable;
        case VKind::Cursor:
            return StepStatus::NoSuchObject;
        case VKind::Date:
        case VKind::Timestamp:
            if (!dateFormat.isEmpty()) {
                try {
                    *text = dateToChar(v.date, dateFormat, dateLanguageFromNls(m_host.nls().nlsDateLanguage),
                                       lang());
                    return StepStatus::Success;
                } catch (const OraException &) { // a format it does not know: the session's
                }
            }
            break;
        default:
            break;
        }
        *text = valueText(v, m_host.nls());
        return StepStatus::Success;
    }

    StepStatus stepAssign(Frame &f, const QString &assignment)
    {
        if (!hasDebug(f))
            return StepStatus::NoDebugInfo;
        if (!assignment.trimmed().endsWith(u';')) // the parser would forgive it before END
            return StepStatus::ValueMalformed;
        const ParseResult r = parseUnit(QStringLiteral("BEGIN ") + assignment + QStringLiteral("\nEND;"),
                                        QStringLiteral("BLOCK"));
        if (r.unit)
            m_step->requests.push_back(r.unit);
        if (!r.unit || !r.unit->init || !r.unit->init->decls.empty() || !r.unit->init->handlers.empty() ||
            r.unit->init->body.size() != 1 || !r.unit->init->body[0] ||
            r.unit->init->body[0]->kind != StmtKind::Assign || !r.unit->init->body[0]->target ||
            !r.unit->init->body[0]->value)
            return StepStatus::ValueMalformed;
        if (!f.stepScope)
            return StepStatus::NoSuchObject;
        Scope &scope = *f.stepScope;
        const Stmt &st = *r.unit->init->body[0];
        Located at;
        const Expr &target = *st.target;
        StepStatus found = stepLocate(target, scope, f, at);
        if (found == StepStatus::NoSuchObject && target.kind == ExprKind::Call && target.args.size() == 2 &&
            target.args[0]) {
            // a new element of an associative array
            Located base;
            if (stepLocate(*target.args[0], scope, f, base) == StepStatus::Success &&
                base.value->kind == VKind::Collection && base.value->collection &&
                base.value->collection->desc && base.value->collection->desc->associative) {
                at.type = &base.value->collection->desc->element;
                at.readOnly = base.readOnly;
                found = StepStatus::Success;
            }
        }
        if (found != StepStatus::Success)
            return found;
        if (at.readOnly)
            return StepStatus::IllegalValue;
        const bool whole =
            (at.type && (at.type->kind == VKind::Record || at.type->kind == VKind::Collection)) ||
            (at.value && (at.value->kind == VKind::Record || at.value->kind == VKind::Collection));
        if (whole)
            return StepStatus::NameIncomplete;
        try {
            const Value v = eval(*st.value, scope);
            if (v.isNull() && at.type && at.type->notNull)
                return StepStatus::IllegalNull;
            const Value converted = at.type ? convert(v, *at.type) : v;
            LValue lv = lvalue(target, scope);
            store(lv, converted);
        } catch (const PlsqlError &) {
            return StepStatus::IllegalValue;
        } catch (const OraException &) {
            return StepStatus::IllegalValue;
        }
        return StepStatus::Success;
    }

    // ---------------------------------------------------------------- entry points

    OraException finalError(const PlsqlError &e)
    {
        QString text;
        if (e.user && e.code == 1 && e.message == QLatin1String("User-Defined Exception"))
            text = oraMessage(6510, lang());
        else
            text = e.message;
        OraError err;
        err.code = e.user && e.code == 1 ? 6510 : e.code;
        // the errors kept under it follow the line of the frame that raised it
        QStringList lines{text};
        lines += e.stack.mid(0, e.kept.isEmpty() ? e.stack.size() : 1);
        lines += e.kept;
        if (!e.kept.isEmpty())
            lines += e.stack.mid(1);
        err.message = lines.join(u'\n');
        m_state.lastErrorStack = err.message;
        return OraException(err);
    }
};

} // namespace

void runAnonymousBlock(Host &host, SessionState &state, const CompileOutput &compiled, const QString &source,
                       const QString &owner, std::vector<ClientBind> &binds)
{
    if (!compiled.unit || !compiled.unit->init)
        throwOra(3001, host.language(), {QStringLiteral("PL/SQL")});
    Interpreter in(host, state);
    in.m_binds = &binds;
    auto unit = std::make_shared<StoredUnit>();
    unit->type = QStringLiteral("BLOCK");
    unit->owner = owner;
    unit->source = source;
    unit->out = compiled;
    Frame frame;
    frame.unit = unit.get();
    frame.owner = owner;
    frame.line = compiled.unit->init->pos.line;
    Scope root;
    root.frame = &frame;
    in.m_top = &frame;
    StepCall step(state, in.m_step);
    const int depth = state.depth;
    try {
        if (in.m_step) {
            if (step.top())
                in.stepStart(frame, &root);
            else
                in.stepEnter(frame, &root);
        }
        in.runBlock(*unit->out.unit->init, root);
    } catch (PlsqlError &e) {
        state.depth = depth;
        if (in.m_step)
            in.stepFinish(&frame, &root, &e, step.top());
        e.stack.append(Interpreter::stackLine(frame));
        throw in.finalError(e);
    }
    if (in.m_step)
        in.stepFinish(&frame, nullptr, nullptr, step.top());
}

void runTrigger(Host &host, SessionState &state, const StoredUnit &unit, std::vector<ClientBind> &binds)
{
    if (!unit.out.unit || (!unit.out.unit->init && !unit.out.unit->call))
        throwOra(3001, host.language(), {QStringLiteral("PL/SQL")});
    Interpreter in(host, state);
    in.m_binds = &binds;
    const int depth = state.depth;
    if (unit.out.unit->init) {
        // A trigger's body enters as a subprogram of the trigger's unit does: a frame of its own
        // (the unit's type tells it is a trigger's), its lines from the body's first line.
        Decl body;
        body.kind = DeclKind::Procedure;
        body.pos = unit.out.unit->init->pos;
        body.name = unit.name;
        body.body = unit.out.unit->init;
        Scope home, caller;
        StepCall step(state, in.m_step);
        try {
            if (in.m_step && step.top()) {
                Frame outside; // the statement that fired the trigger: no PL/SQL frame
                in.stepStart(outside, nullptr);
            }
            in.invoke(body, home, {}, caller, &unit, nullptr, unit.owner, unit.name);
            if (in.m_step)
                in.stepFinish(nullptr, nullptr, nullptr, step.top());
        } catch (PlsqlError &e) {
            state.depth = depth;
            if (in.m_step)
                in.stepFinish(nullptr, nullptr, &e, step.top());
            throw in.finalError(e);
        }
        return;
    }
    // CALL routine: the call in a frame of the trigger
    Frame frame;
    frame.unit = &unit;
    frame.owner = unit.owner;
    frame.subprogram = unit.name;
    frame.line = 1;
    Scope root;
    root.frame = &frame;
    in.m_top = &frame;
    try {
        in.evalCall(*unit.out.unit->call, root, false);
    } catch (PlsqlError &e) {
        state.depth = depth;
        e.stack.append(Interpreter::stackLine(frame));
        throw in.finalError(e);
    }
}

struct CompoundState
{
    std::shared_ptr<const StoredUnit> unit;
    Scope scope;
};

void runCompoundSection(Host &host, SessionState &state, const std::shared_ptr<const StoredUnit> &unit,
                        const QString &timing, std::vector<ClientBind> &binds,
                        std::shared_ptr<CompoundState> &compound)
{
    if (!unit || !unit->out.unit || !unit->out.unit->compound)
        throwOra(3001, host.language(), {QStringLiteral("PL/SQL")});
    BlockPtr section;
    for (const auto &[t, b] : unit->out.unit->sections)
        if (t == timing)
            section = b;
    if (!section)
        return;
    Interpreter in(host, state);
    in.m_binds = &binds;
    const int depth = state.depth;
    StepCall step(state, in.m_step);
    try {
        if (in.m_step && step.top()) {
            Frame outside; // the statement that fired the trigger: no PL/SQL frame
            in.stepStart(outside, nullptr);
        }
        if (!compound || compound->unit != unit) {
            // the declarations, elaborated as a frame of the trigger
            auto made = std::make_shared<CompoundState>();
            made->unit = unit;
            Frame frame;
            frame.unit = unit.get();
            frame.owner = unit->owner;
            frame.subprogram = unit->name;
            frame.line = unit->out.unit->pos.line;
            made->scope.frame = &frame;
            Frame *saved = std::exchange(in.m_top, &frame);
            try {
                in.declareAll(unit->out.unit->decls, made->scope);
            } catch (PlsqlError &e) {
                in.m_top = saved;
                e.stack.append(Interpreter::stackLine(frame));
                throw;
            }
            in.m_top = saved;
            made->scope.frame = nullptr;
            compound = std::move(made);
        }
        // a section enters as the body of a simple trigger does, its home the declarations
        Decl body;
        body.kind = DeclKind::Procedure;
        body.pos = section->pos;
        body.name = unit->name;
        body.body = section;
        Scope caller;
        in.invoke(body, compound->scope, {}, caller, unit.get(), nullptr, unit->owner, unit->name);
        if (in.m_step)
            in.stepFinish(nullptr, nullptr, nullptr, step.top());
    } catch (PlsqlError &e) {
        state.depth = depth;
        if (in.m_step)
            in.stepFinish(nullptr, nullptr, &e, step.top());
        throw in.finalError(e);
    }
}

ExprPtr parseTriggerCondition(const QString &text)
{
    const ParseResult r = parseUnit(QStringLiteral("BEGIN q$x := (") + text + QStringLiteral("); END;"),
                                    QStringLiteral("BLOCK"));
    if (!r.unit || !r.unit->init || r.unit->init->body.empty() || !r.unit->init->body[0])
        return nullptr;
    return r.unit->init->body[0]->value;
}

bool triggerConditionHolds(Host &host, SessionState &state, const Expr &condition,
                           std::vector<ClientBind> &binds)
{
    Interpreter in(host, state);
    in.m_binds = &binds;
    Frame frame;
    Scope root;
    root.frame = &frame;
    in.m_top = &frame;
    try {
        const Value v = in.eval(condition, root);
        return v.kind == VKind::Boolean && v.boolean;
    } catch (PlsqlError &e) {
        throw in.finalError(e);
    }
}

struct CallPlan
{
    std::shared_ptr<const StoredUnit> unit;
    const Decl *decl = nullptr;
    Scope home;   // the unit's own scope: nothing but the schema around it
    Scope params; // the parameters, their types resolved once; values bound per call
    std::vector<Symbol *> symbols;
    TypeDesc resultType;
    // where the body's names were found: its parameters' scope is the same every call
    NameCache names;
    // the call's frame, its fixed parts set once: a plan serves one call at a time
    Frame frame;
    // the frame and scope of SQL calling it, when no stepping observer watches
    Frame root;
    Scope rootScope;
    bool busy = false;
};

namespace {

CallPlan *Interpreter::callPlan(const RoutineTarget &t, size_t argCount, std::shared_ptr<CallPlan> &slot)
{
    if (t.type == QLatin1String("PACKAGE"))
        return nullptr;
    std::shared_ptr<const StoredUnit> unit = guarded([&] { return m_host.unit(t.objectId); });
    if (slot && slot->unit == unit)
        return slot->busy || slot->symbols.size() != argCount ? nullptr : slot.get();
    slot.reset();
    if (!unit->out.unit || !unit->out.unit->subprogram)
        return nullptr;
    const Decl &d = *unit->out.unit->subprogram;
    if (!d.body || d.kind != DeclKind::Function || d.params.size() != argCount)
        return nullptr;
    for (const Param &p : d.params)
        if (p.mode != QLatin1String("IN"))
            return nullptr;
    for (const DeclPtr &x : d.body->decls)
        if (x && x->kind == DeclKind::Pragma)
            return nullptr;
    auto p = std::make_shared<CallPlan>();
    p->unit = unit;
    p->decl = &d;
    p->params.parent = &p->home;
    // the types as the general way resolves them: in a frame of the unit
    Frame frame;
    frame.unit = unit.get();
    frame.owner = unit->invokerRights ? QString() : unit->owner;
    p->params.frame = &frame;
    for (const Param &param : d.params) {
        Symbol &s = p->params.add(param.name);
        s.kind = Symbol::Var;
        s.type = resolveType(param.type, p->params);
        s.type.length = -1; // a parameter takes its argument's size
        s.type.precision = -1;
        s.type.scale = Number::kNoScale;
        s.type.notNull = false;
        s.readOnly = true;
        p->symbols.push_back(&s);
    }
    p->resultType = resolveType(d.type, p->params);
    p->params.frame = nullptr;
    p->frame.unit = unit.get();
    p->frame.owner = unit->owner;
    p->frame.subprogram = d.name;
    p->frame.isFunction = true;
    p->frame.resultType = p->resultType;
    p->rootScope.frame = &p->root;
    slot = p;
    return p.get();
}

Value Interpreter::invokePlanned(CallPlan &p, std::vector<Value> &args, Scope &callerScope)
{
    const Decl &d = *p.decl;
    if (m_state.depth >= kMaxDepth || stackShort(m_stackFloor))
        raise(6500);
    Frame &frame = p.frame;
    frame.caller = callerScope.frame;
    if (p.unit->invokerRights)
        frame.owner = ownerOf(callerScope);
    frame.line = d.pos.line;
    frame.returned = false; // what the last call returned is overwritten by this one's RETURN
    frame.stepScope = nullptr;
    frame.stepLine = 0;
    frame.stepOffset = -1;
    frame.stepDebug = false;
    struct Busy
    {
        CallPlan &p;
        NameCache &names;
        Busy(CallPlan &plan, Frame &f, NameCache &n) : p(plan), names(n)
        {
            p.busy = true;
            p.params.frame = &f;
            std::swap(names, p.names);
        }
        ~Busy()
        {
            std::swap(names, p.names);
            // nothing of this call outlives it
            for (Symbol *s : p.symbols)
                s->value = Value();
            p.params.frame = nullptr;
            p.busy = false;
        }
    } busy(p, frame, m_names);
    for (size_t i = 0; i < args.size(); ++i)
        assignConverted(p.symbols[i]->value, std::move(args[i]), p.symbols[i]->type);
    runFrame(d, p.params, frame);
    return std::move(frame.result);
}

} // namespace

Value callStoredFunction(Host &host, SessionState &state, const RoutineTarget &target,
                         std::vector<Value> &args, std::shared_ptr<CallPlan> *plan, const QStringList &names)
{
    Interpreter in(host, state);
    StepCall step(state, in.m_step);
    const int depth = state.depth;
    // unwatched, a planned call runs in its plan's own frame of the calling SQL
    bool planTried = false;
    if (!in.m_step && plan) {
        planTried = true;
        try {
            if (CallPlan *p = in.callPlan(target, args.size(), *plan)) {
                // the plan, and with it its unit, stays for the call: its owner may drop it
                std::shared_ptr<CallPlan> keep = *plan;
                if (p->unit->invokerRights)
                    p->root.owner = state.currentUser;
                in.m_top = &p->root;
                return in.invokePlanned(*p, args, p->rootScope);
            }
        } catch (PlsqlError &e) {
            state.depth = depth;
            throw in.finalError(e);
        }
    }
    Frame frame;
    frame.owner = state.currentUser; // an invoker's rights unit called from a definer's SQL runs as it
    Scope root;
    root.frame = &frame;
    in.m_top = &frame;
    try {
        if (in.m_step && step.top())
            in.stepStart(frame, nullptr);
        if (CallPlan *p = plan && !planTried ? in.callPlan(target, args.size(), *plan) : nullptr) {
            // the plan, and with it its unit, stays for the call: its owner may drop it (a recompile)
            std::shared_ptr<CallPlan> keep = *plan;
            Value result = in.invokePlanned(*p, args, root);
            if (in.m_step)
                in.stepFinish(nullptr, nullptr, nullptr, step.top());
            return result;
        }
        // the arguments as a scope of literals the call reads
        std::vector<ExprPtr> exprs;
        for (size_t i = 0; i < args.size(); ++i) {
            const QString name = QStringLiteral("Q$ARG") + QString::number(i);
            Symbol &s = root.add(name);
            s.kind = Symbol::Var;
            s.value = args[i];
            auto e = std::make_shared<Expr>();
            e->kind = ExprKind::Name;
            e->text = name;
            exprs.push_back(e);
        }
        Value result = in.invokeStored(target, exprs, names, root, true, Expr());
        if (in.m_step)
            in.stepFinish(nullptr, nullptr, nullptr, step.top());
        return result;
    } catch (PlsqlError &e) {
        state.depth = depth;
        if (in.m_step)
            in.stepFinish(nullptr, nullptr, &e, step.top());
        throw in.finalError(e);
    }
}

// ---------------------------------------------------------------- the stepping run's requests

namespace {

FrameKind frameKindOf(const StoredUnit *u)
{
    if (!u || u->objectId == 0)
        return FrameKind::Anonymous;
    if (u->type == QLatin1String("TRIGGER"))
        return FrameKind::Trigger;
    if (u->type.endsWith(QLatin1String(" BODY")))
        return FrameKind::Body;
    return FrameKind::TopLevel;
}

} // namespace

std::optional<StepFrame> StepRun::frame(int k) const
{
    const Entry *e = entry(k);
    if (!e)
        return std::nullopt;
    const Frame &f = *e->frame;
    StepFrame out;
    if (f.unit && f.unit->objectId != 0) {
        out.owner = f.unit->owner;
        out.unit = f.unit->name;
    }
    if (f.package)
        out.subprogram = f.subprogram;
    out.kind = frameKindOf(f.unit);
    out.line = f.line;
    out.debugInfo = Interpreter::hasDebug(f);
    out.serial = f.unit ? f.unit->serial : 0;
    out.interpreterDepth = e->interpreterDepth;
    out.key = StepUnitKey{f.unit ? f.unit->objectId : 0, f.unit};
    return out;
}

QStringList StepRun::sourceLines(int k) const
{
    const Entry *e = entry(k);
    if (!e || !e->frame->unit)
        return {};
    static const QRegularExpression ends(QStringLiteral("\\r\\n|\\n|\\r"));
    QStringList lines = e->frame->unit->source.split(ends);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

namespace {
struct Busy
{
    bool &flag;
    bool saved;
    explicit Busy(bool &f) : flag(f), saved(f) { flag = true; }
    ~Busy() { flag = saved; }
};
} // namespace

StepStatus StepRun::read(int k, const QString &name, const QString &dateFormat, QString *text)
{
    const Entry *e = entry(k);
    if (!e)
        return StepStatus::BogusFrame;
    Busy serving(busy);
    QString dummy;
    return e->in->stepRead(*e->frame, name, dateFormat, text ? text : &dummy);
}

StepStatus StepRun::assign(int k, const QString &assignment)
{
    const Entry *e = entry(k);
    if (!e)
        return StepStatus::BogusFrame;
    Busy serving(busy);
    return e->in->stepAssign(*e->frame, assignment);
}

namespace {
bool hasLine(const CompileOutput &out, int line)
{
    return std::any_of(out.lines.begin(), out.lines.end(),
                       [&](const ExecutableLine &l) { return l.pos.line == line; });
}
} // namespace

std::optional<bool> StepRun::executableLine(int k, int line)
{
    const Entry *e = entry(k);
    if (!e || !e->frame->unit)
        return std::nullopt;
    return hasLine(e->frame->unit->out, line);
}

std::optional<bool> StepRun::executableLineOf(qint64 objectId, int line)
{
    if (!host)
        return std::nullopt;
    Busy serving(busy);
    try {
        const auto unit = host->unit(objectId);
        if (!unit)
            return std::nullopt;
        return hasLine(unit->out, line);
    } catch (const OraException &) {
        return std::nullopt;
    }
}

} // namespace engine::plsql
