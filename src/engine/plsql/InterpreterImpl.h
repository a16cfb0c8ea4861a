#pragma once

// Internals of the PL/SQL interpreter, shared by its source files: the run's scopes, frames and
// caches, and the interpreter class, its members defined by concern in Interpret*.cpp
// (README.md lists which file holds what). Nothing here leaves the engine's library.

#include "engine/plsql/PlsqlRuntime.h"
#include "engine/plsql/PlsqlStack.h"
#include "engine/values/DateTimeZones.h"

#include <QSet>

#include <functional>

namespace engine::plsql {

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
    bool seriallyReusable = false; // its state lasts one call of the client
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

namespace interp {
class Interpreter;
} // namespace interp

// A top-level call watched by a stepping observer: the frames of every interpreter it runs
// (SQL-to-PL/SQL nestings included), the blocks whose handlers may catch, and what stops next.
struct StepRun final : StepTarget
{
    struct Entry
    {
        Frame *frame = nullptr;
        interp::Interpreter *in = nullptr;
        int interpreterDepth = 1;
    };
    struct BlockEntry
    {
        const Block *block = nullptr;
        Scope *scope = nullptr;
        interp::Interpreter *in = nullptr;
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

namespace interp {

enum class Flow
{
    Normal,
    Exit,
    Continue,
    Return,
    Goto, // to the label in m_flowLabel, in this statement list or an enclosing one
};

inline const QSet<QString> &builtinPackages()
{
    static const QSet<QString> set = {QStringLiteral("DBMS_OUTPUT"),
                                      QStringLiteral("DBMS_UTILITY"),
                                      QStringLiteral("DIUTIL"),
                                      QStringLiteral("DBMS_STATS"),
                                      QStringLiteral("DBMS_WM"),
                                      QStringLiteral("DBMS_AQADM"),
                                      QStringLiteral("DBMS_RESOURCE_MANAGER"),
                                      QStringLiteral("DBMS_RESOURCE_MANAGER_PRIVS"),
                                      QStringLiteral("DBMS_DEBUG"),
                                      QStringLiteral("DBMS_PREPROCESSOR")};
    return set;
}

inline std::optional<QStringList> namePath(const Expr &e)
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
inline QString changeCase(const QString &s, bool upper)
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

// A place a value is stored, with the type it is held in.
struct LValue
{
    Value *slot = nullptr;
    Elements *elements = nullptr;   // the collection's whose element the slot is
    NamedElements *named = nullptr; // the same, of a string-indexed one
    const TypeDesc *type = nullptr;
    bool readOnly = false;
    QString name;
    ClientBind *bind = nullptr;
};

// The session's collection memory with the bound its settings give now.
inline std::shared_ptr<CollectionMemory> sessionMemory(Host &host, SessionState &state)
{
    state.collectionMemory->limit = host.nls().pgaAggregateLimit;
    state.collectionMemory->language = host.language();
    return state.collectionMemory;
}

// The characters of a text as LENGTH counts them: a surrogate pair is one.
inline qint64 charsOf(QStringView s)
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

    // ---------------------------------------------------------------- InterpretValues.cpp

    std::optional<Number> toNumber(const Value &v) const;
    QString toText(const Value &v) const;
    QChar decimalCharacter() const;
    std::optional<DateTime> toDate(const Value &v) const;
    std::optional<bool> toBool(const Value &v) const;
    Value sqlExpression(const QString &expression, const std::vector<Value> &values) const;
    Value intervalExpression(const Expr &e, Scope &scope);
    tz::ZonedTime toZoned(const Value &v) const;
    Value convert(const Value &v, const TypeDesc &t) const;

    // Whether a variable of type t holds v as it is: no size, scale or range to check.
    static bool holdsAsIs(const Value &v, const TypeDesc &t)
    {
        return (v.kind == VKind::Text && t.kind == VKind::Text && t.length <= 0 && !v.text.isEmpty()) ||
               (v.kind == VKind::Number && t.kind == VKind::Number && !t.integer && !t.ranged &&
                t.precision <= 0 && t.scale == Number::kNoScale);
    }

    Value convert(Value &&v, const TypeDesc &t) const;

    // slot := v as type t, moved in when it holds v as it is (a value is large to move twice).
    void assignConverted(Value &slot, Value &&v, const TypeDesc &t) const
    {
        if (holdsAsIs(v, t))
            slot = std::move(v);
        else
            slot = convert(static_cast<const Value &>(v), t);
    }

    Value newValue(const TypeDesc &t) const;
    Value initialValue(const TypeDesc &t, Scope &scope);
    void takeDefaults(Record &r, Scope &scope);
    TypeDesc scalarType(const TypeRef &r) const;
    TypeDesc recordOf(const std::vector<std::pair<QString, TypeDesc>> &columns) const;
    TypeDesc resolveType(const TypeRef &r, Scope &scope);
    TypeDesc schemaCollection(const QString &owner, const QStringList &names, int depth = 0);
    std::vector<std::pair<QString, TypeDesc>> describeWithBinds(const EmbeddedSql &sql, Scope &scope);

    // ---------------------------------------------------------------- InterpretNames.cpp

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

    static bool compileTimeValue(const Expr *e);
    static bool stateful(const PackageInstance &p);
    PackageInstance *package(qint64 specId);
    static Symbol *labelledName(const QString &label, const QString &name, Scope &scope);
    Symbol *lookupPath(const QStringList &parts, Scope &scope);
    Symbol *builtinPackageType(const QStringList &parts, Scope &scope);
    PackageInstance *packageNamed(const QStringList &parts, Scope &scope);
    Symbol *packageType(const QStringList &parts, Scope &scope);
    void declareAll(const std::vector<DeclPtr> &decls, Scope &scope);
    void declare(const Decl &d, Scope &scope);

    // ---------------------------------------------------------------- InterpretStatements.cpp

    Flow runBlock(const Block &b, Scope &parent, bool sameScope = false);
    Flow execList(const std::vector<StmtPtr> &body, Scope &scope);
    static std::optional<size_t> labelled(const std::vector<StmtPtr> &body, const QString &label);
    bool loopLabelMatches(const Stmt &loop);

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

    Flow exec(const Stmt &st, Scope &scope);

    int m_interruptTick = 0;
    void interruptCheck();
    Flow forRange(const Stmt &st, Scope &scope);
    LValue lvalue(const Expr &e, Scope &scope);
    void textRoom(qsizetype units) const;
    QString stringKey(const Collection &c, const Value &key) const;
    void store(LValue &lv, const Value &v);
    bool appendInPlace(const Stmt &st, Scope &scope);
    void assignTo(const Expr &target, const Value &v, Scope &scope);
    ClientBind *clientBind(const QString &name);

    // ---------------------------------------------------------------- InterpretExceptions.cpp

    QString stackLine(const Frame &f) const;
    static int sqlcodeOf(const PlsqlError &e);
    bool uncatchable(const PlsqlError &e);
    const Handler *handlerFor(const Block &b, const PlsqlError &e, Scope &scope);
    bool matches(const Expr &x, const PlsqlError &e, Scope &scope);
    [[noreturn]] void doRaise(const Stmt &st, Scope &scope);
    OraException finalError(const PlsqlError &e);

    // ---------------------------------------------------------------- InterpretSql.cpp

    Value bindValue(const SqlBind &b, Scope &scope);
    std::vector<Value> bindsOf(const EmbeddedSql &sql, Scope &scope);
    std::unique_ptr<SqlRows> runEmbedded(const EmbeddedSql &sql, Scope &scope);
    void setSqlCursor(qint64 rows, bool found);
    void selectInto(const Stmt &st, SqlRows &rows, Scope &scope);
    void sqlStatement(const Stmt &st, Scope &scope);
    void updateRow(const Stmt &st, const EmbeddedSql &rowids, Scope &scope);
    void returning(const Stmt &st, const std::function<std::unique_ptr<SqlRows>()> &dml,
                   const std::function<std::unique_ptr<SqlRows>()> &rowids,
                   const std::function<std::unique_ptr<SqlRows>(const QString &)> &values, Scope &scope,
                   bool append = false);
    void returningInto(const Stmt &st, const std::function<std::unique_ptr<SqlRows>()> &dml,
                       const std::function<std::unique_ptr<SqlRows>()> &rowids,
                       const std::function<std::unique_ptr<SqlRows>(const QString &)> &values, Scope &scope,
                       bool append);
    void assignRow(const std::vector<ExprPtr> &targets, const std::vector<Value> &values, Scope &scope);
    qint64 bulkFetch(SqlRows &rows, const std::vector<ExprPtr> &targets, qint64 limit, Scope &scope,
                     bool append = false);
    QString dynamicText(const Stmt &st, Scope &scope);
    static bool isPlsqlText(const QString &text);
    static qsizetype afterComments(const QString &text);
    static int bindCountError(const QString &text, size_t placeholders, size_t given);
    static QString positionalPlaceholders(const QString &text, size_t *placeholders = nullptr);
    void executeImmediate(const Stmt &st, Scope &scope);
    void dynamicBlock(const Stmt &st, const QString &text, Scope &scope);
    void dynamicReturning(const Stmt &st, const QString &text, const std::vector<Value> &using_, Scope &scope,
                          bool append);
    void forall(const Stmt &st, Scope &scope);

    std::map<qint64, qint64> m_bulkRowcount;
    // set by FORALL for its statement: RETURNING BULK COLLECT adds to what earlier rounds took
    bool m_forallReturning = false;
    std::vector<std::pair<qint64, int>> m_bulkExceptions; // iteration, error code
    Value bulkAttribute(bool exceptions) const;

    // ---------------------------------------------------------------- InterpretCursors.cpp

    Flow forCursor(const Stmt &st, Scope &scope);
    CursorState &cursorOf(const Expr &e, Scope &scope);
    std::unique_ptr<SqlRows> openDeclared(Symbol &s, const std::vector<ExprPtr> &args,
                                          const QStringList &names, Scope &scope);
    Frame *cursorHome(const Symbol &s, Frame &standIn) const;
    static const ast::Query *cursorQuery(const Decl &d);
    static bool forUpdate(const Decl &d);
    static QString rowIdQuery(const Decl &d, const QString &text);
    void openCursor(const Stmt &st, Scope &scope);
    void openedForUpdate(CursorState &cs, const Decl &d);
    void fetchable(const CursorState &cs) const;
    std::unique_ptr<SqlRows> currentOf(const Stmt &st, const EmbeddedSql &sql, Scope &scope);
    void openFor(const Stmt &st, Scope &scope);
    void fetch(const Stmt &st, Scope &scope);

    // ---------------------------------------------------------------- InterpretExpr.cpp

    std::optional<int> compare(const Value &a, const Value &b) const;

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
    bool smallInteger(const Expr &e, Scope &scope, qint64 &out);
    static bool beyondInt32(qint64 v);
    static bool beyondInt32(const Number &n);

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
    IntegerClass integerClass(const Expr &e, Scope &scope);
    Value integerResult(const Expr &e, Value &&r, Scope &scope);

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

    std::optional<bool> smallComparison(const Expr &e, Scope &scope);
    Value arithmetic(const QString &op, const Value &a, const Value &b);

    static Value tri(std::optional<bool> b) { return b ? Value::ofBool(*b) : Value(); }

    static bool isInterval(VKind k) { return k == VKind::IntervalYM || k == VKind::IntervalDS; }
    static bool isZoned(VKind k) { return k == VKind::TimestampTz || k == VKind::TimestampLtz; }
    static bool isDatetime(VKind k) { return k == VKind::Date || k == VKind::Timestamp || isZoned(k); }

    Value logicalChain(const Expr &top, Scope &scope);
    Value leftOperand(const Expr &e, Scope &scope);
    Value eval(const Expr &e, Scope &scope);
    Value attribute(const Expr &e, Scope &scope);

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

    Value nvl(const Expr &first, const Expr &second, Scope &scope);

    // An expression's value, read in place when it is a variable (no copy of it).
    const Value &valueOf(const Expr &e, Scope &scope, Value &copy)
    {
        if (e.kind == ExprKind::Name)
            if (Symbol *v = m_names.find(e, scope); v && v->kind == Symbol::Var)
                return v->value;
        copy = eval(e, scope);
        return copy;
    }

    // ---------------------------------------------------------------- InterpretCollections.cpp

    std::optional<std::vector<const Value *>> elementsOf(const Value &v) const;
    QString elementKey(const Value &v) const;
    static Value nullCollectionLike(const Value &a, const Value &b);
    static Value collectionOf(const std::shared_ptr<CollectionDesc> &desc,
                              const std::vector<const Value *> &items);
    std::vector<const Value *> distinctElements(const std::vector<const Value *> &items) const;
    Value multiset(const QString &op, const Value &a, const Value &b) const;
    std::optional<bool> memberOf(const Value &x, const Value &table) const;
    std::optional<bool> submultisetOf(const Value &a, const Value &b) const;
    std::optional<bool> collectionsEqual(const Value &a, const Value &b) const;
    std::optional<Value> collectionOperator(const QString &op, const Value &a, const Value &b) const;
    Value construct(const TypeDesc &t, const std::vector<ExprPtr> &args, Scope &scope);
    Value collectionMethod(const Value &base, const QString &m, const std::vector<ExprPtr> &args,
                           Scope &scope, const Expr *baseExpr);

    // ---------------------------------------------------------------- InterpretCalls.cpp

    Value evalCall(const Expr &e, Scope &scope, bool wantValue);
    Value dataAccess(const Expr &e, Scope &scope, bool);

    struct BoundArg
    {
        const Param *param = nullptr;
        Value value;
        std::optional<LValue> out;
    };
    bool matchArgs(const Decl &d, const std::vector<ExprPtr> &args, const QStringList &names,
                   std::vector<const Expr *> &byParam);
    static VKind family(VKind k);
    VKind staticKind(const Expr &e, Scope &scope);
    int overloadFit(const Decl &d, const std::vector<const Expr *> &byParam, Scope &home, Scope &callerScope);
    const Decl *choose(const std::vector<const Decl *> &candidates, const std::vector<ExprPtr> &args,
                       const QStringList &names, std::vector<const Expr *> &byParam, bool wantFunction,
                       Scope &home, Scope &callerScope);
    Value invokeLocal(Symbol &s, const std::vector<ExprPtr> &args, const QStringList &names, Scope &scope,
                      bool wantValue, const Expr &);
    Value invokeStored(const RoutineTarget &t, const std::vector<ExprPtr> &args, const QStringList &names,
                       Scope &scope, bool wantValue, const Expr &);
    Value invoke(const Decl &d, Scope &home, const std::vector<const Expr *> &byParam, Scope &callerScope,
                 const StoredUnit *unit, PackageInstance *package, const QString &owner,
                 const QString &subprogram = QString());
    void runFrame(const Decl &d, Scope &params, Frame &frame);

    // A standalone function called from SQL through its plan: made on the first call, used
    // again while the same compiled unit is current and no call of it is running (a function
    // its own query calls again takes the general way). Nullptr when only the general way
    // serves: a package's member, OUT parameters, defaults to evaluate, errors to report.
    CallPlan *callPlan(const RoutineTarget &t, size_t argCount, std::shared_ptr<CallPlan> &slot);
    Value invokePlanned(CallPlan &p, std::vector<Value> &args, Scope &callerScope);

    // ---------------------------------------------------------------- InterpretFunctions.cpp

    std::optional<Value> standardName(const QString &n);
    std::optional<Value> eventAttribute(const QString &n);
    Value triggerPredicate(const QString &n, const std::vector<ExprPtr> &args, Scope *scope);
    std::optional<Value> nativeFunction(const QString &n, const std::vector<ExprPtr> &args, Scope &scope);
    bool lobText(const Expr &e, const Value &v, Scope &scope);
    bool lobTyped(const Expr &e, Scope &scope, int depth);
    static bool byteCounting(const QString &name);
    bool nationalTyped(const Expr &e, Scope &scope, int depth = 0);
    // trimSide: TRIM's LEADING, TRAILING or BOTH
    Value sqlFunction(const QString &name, const std::vector<ExprPtr> &args, Scope &scope, bool parens,
                      const QString &trimSide = QString());

    // ---------------------------------------------------------------- InterpretBuiltinPackages.cpp

    Value builtin(const RoutineTarget &t, const std::vector<ExprPtr> &args, const QStringList &names,
                  Scope &scope);

    static qint64 utf8Size(const QString &s) { return s.toUtf8().size(); }

    Value dbmsOutput(const QString &m, const Decl &d, const std::function<Value(size_t)> &in,
                     const std::function<void(size_t, const Value &)> &out);
    Value dbmsUtility(const QString &m, const std::function<Value(size_t)> &in,
                      const std::function<void(size_t, const Value &)> &out);

    // ---------------------------------------------------------------- InterpretStepping.cpp

    // Every hook below is reached only through a test of m_step. Frames enter through
    // stepEnter and leave through stepLeave (returned normally) or stepUnwind (an exception).

    static bool hasDebug(const Frame &f) { return f.stepDebug; }

    void stepDebugOf(Frame &f);
    StepEvent stepEvent(StepEventKind kind, int line) const;
    void stepTell(const StepEvent &e);
    void stepStart(Frame &f, Scope *scope);
    void stepEnter(Frame &f, Scope *scope, bool tellEntry = true);
    void stepPop(Frame &f);
    void stepLeave(Frame &f, bool returned);
    void stepUnwind(PlsqlError &e, Frame &f, Scope &alive);
    void stepLine(int line, int offset, Scope &scope);
    bool stepHandled(const PlsqlError &e);
    void stepException(PlsqlError &e, Scope &scope);
    void stepHandler(const Handler &h, Scope &scope);
    void stepFinish(Frame *f, Scope *alive, PlsqlError *e, bool top);

    // The observer's requests, on this thread while it is parked.

    struct Located
    {
        Value *value = nullptr;
        const TypeDesc *type = nullptr;
        bool readOnly = false;
    };
    StepStatus stepLocate(const Expr &e, Scope &scope, const Frame &f, Located &out);
    StepStatus stepRead(Frame &f, const QString &name, const QString &dateFormat, QString *text);
    StepStatus stepAssign(Frame &f, const QString &assignment);
};

} // namespace interp

} // namespace engine::plsql
