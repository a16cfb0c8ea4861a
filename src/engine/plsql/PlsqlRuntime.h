#pragma once

// What running PL/SQL needs besides the compiled tree: its values, the types they are held
// in, the session's PL/SQL state (package instances, the DBMS_OUTPUT buffer, the last error),
// and the host the interpreter asks for everything outside PL/SQL (embedded SQL, stored
// units, the dictionary, interruption). The host lives with the executor; the interpreter
// sees only this interface.

#include "engine/functions/Functions.h"
#include "engine/plsql/PlsqlCompiler.h"
#include "engine/plsql/PlsqlStepping.h"
#include "engine/values/DateTime.h"
#include "engine/values/Number.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::plsql {

enum class VKind : quint8
{
    Null, // a NULL scalar; as a type: any scalar (untyped)
    Number,
    Text,
    Date,
    Timestamp,
    Boolean,
    Raw,
    Record,
    Collection,
    Cursor,
    // TIMESTAMP WITH TIME ZONE: `date` is the instant in UTC, `text` the zone it was given in
    TimestampTz,
    // TIMESTAMP WITH LOCAL TIME ZONE: `date` is the instant in UTC, seen in the session's zone
    TimestampLtz,
    IntervalYM, // `interval` months
    IntervalDS, // `interval` nanoseconds
};

struct Record;
struct Collection;
struct CursorState;
struct RecordDesc;
struct CollectionDesc;

// A declared type, resolved: the kind and its constraints.
struct TypeDesc
{
    VKind kind = VKind::Null;
    int length = -1; // VARCHAR2(n), CHAR(n), RAW(n)
    bool blankPadded = false;
    // the length counts characters (n CHAR, the national types), not the bytes of the database's
    // character set: a CHAR(n) of bytes is padded to n bytes
    bool charSemantics = false;
    int precision = -1;
    int scale = Number::kNoScale;
    bool notNull = false;
    bool integer = false; // PLS_INTEGER and friends: rounded to whole numbers
    // (intervals: `precision` is the leading field's, `scale` the fractional seconds' digits)
    // a range the value must stand in (SUBTYPE … RANGE, NATURAL, POSITIVE, SIGNTYPE); outside
    // it ORA-06502, or ORA-01426 for PLS_INTEGER's own 32 bits
    bool ranged = false;
    qint64 rangeLow = 0, rangeHigh = 0;
    int rangeError = 6502;
    // PLS_INTEGER, BINARY_INTEGER and their subtypes (1), SIMPLE_INTEGER (2): arithmetic among
    // them is done in 32 bits, which overflows (ORA-01426) or, for SIMPLE_INTEGER, wraps
    quint8 binaryInteger = 0;
    QString name; // as written, for messages
    std::shared_ptr<RecordDesc> record;
    std::shared_ptr<CollectionDesc> collection;
};

struct RecordDesc
{
    QStringList names;
    std::vector<TypeDesc> types;
    std::vector<ExprPtr> defaults;
    int indexOf(const QString &name) const { return int(names.indexOf(name)); }
};

struct CollectionDesc
{
    TypeDesc element;
    bool associative = false;
    bool stringKeys = false;
    int keyLength = -1; // INDEX BY VARCHAR2(n) or a subtype of it: a longer key does not fit
    int limit = -1;     // VARRAY(n)
};

// A schema-level collection type (CREATE TYPE … AS TABLE OF / AS VARRAY(n) OF) as the catalog
// keeps it: its element type by name and constraints, an object or collection type by owner.
struct SchemaCollectionType
{
    QString owner, name;
    qint64 limit = -1; // VARRAY(n)
    QString elementOwner, elementName;
    int elementLength = -1, elementPrecision = -1, elementScale = -1;
    bool elementScaleGiven = false; // NUMBER(p,-1): the -1 is a scale
};

struct Value
{
    VKind kind = VKind::Null;
    bool boolean = false;
    // an interval's leading and fractional precisions, as its text shows it
    quint8 leading = 9, fraction = 9;
    // Text of a CHAR: a string literal or a CHAR variable. Two of them compare with
    // blank-padded semantics ('a' = 'a ' is TRUE), any other pair as they stand.
    bool fixedChar = false;
    // A TIMESTAMP variable's declared fractional precision, which SQL reads the value with when
    // the variable is bound (a bare FF shows that many digits); -1: none declared.
    qint8 timestampDigits = -1;
    qint64 interval = 0;
    Number number;
    QString text;
    DateTime date;
    QByteArray raw;
    std::shared_ptr<Record> record;
    std::shared_ptr<Collection> collection;
    std::shared_ptr<CursorState> cursor;

    bool isNull() const { return kind == VKind::Null; }
    static Value ofNumber(const Number &n)
    {
        Value v;
        v.kind = VKind::Number;
        v.number = n;
        return v;
    }
    static Value ofInt(qint64 i) { return ofNumber(Number::fromInt64(i)); }
    static Value ofText(const QString &s) // '' is NULL
    {
        Value v;
        if (!s.isEmpty()) {
            v.kind = VKind::Text;
            v.text = s;
        }
        return v;
    }
    static Value ofBool(bool b)
    {
        Value v;
        v.kind = VKind::Boolean;
        v.boolean = b;
        return v;
    }
    static Value ofDate(const DateTime &d, bool timestamp = false)
    {
        Value v;
        v.kind = timestamp ? VKind::Timestamp : VKind::Date;
        v.date = d;
        return v;
    }
    static Value ofZoned(const DateTime &utc, const QString &zone)
    {
        Value v;
        v.kind = VKind::TimestampTz;
        v.date = utc;
        v.text = zone;
        return v;
    }
    static Value ofInterval(qint64 amount, bool yearMonth, int leading = 9, int fraction = 9)
    {
        Value v;
        v.kind = yearMonth ? VKind::IntervalYM : VKind::IntervalDS;
        v.interval = amount;
        v.leading = quint8(leading);
        v.fraction = quint8(fraction);
        return v;
    }
    // Records and collections are values: assignment copies them.
    Value deepCopy() const;
};

// The memory one session's PL/SQL collections hold, and the bound it may not pass. Collections
// made while the session's PL/SQL runs on a thread count against it (the `Scope` the
// interpreter keeps while it runs), and give back what they held when they shrink or go.
class CollectionMemory
{
public:
    // Adds bytes; when they would pass the bound, adds nothing and throws ORA-04030.
    void charge(qint64 bytes);
    // A text about to be made of bytes, beside what is held: ORA-04030 when it would pass the
    // bound. A variable's text (a CLOB's) is measured so as it grows, not held as a charge.
    void makeRoom(qint64 bytes) const;
    void release(qint64 bytes) { m_used.fetch_sub(bytes, std::memory_order_relaxed); }
    qint64 used() const { return m_used.load(std::memory_order_relaxed); }

    qint64 limit = kDefaultPgaAggregateLimit; // 0: none
    Language language = Language::English;

    // What collections made on this thread now count against; nullptr outside PL/SQL.
    static std::shared_ptr<CollectionMemory> current();
    class Scope
    {
    public:
        explicit Scope(std::shared_ptr<CollectionMemory> memory);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        std::shared_ptr<CollectionMemory> m_previous;
    };

private:
    std::atomic<qint64> m_used{0};
};

// The elements of an integer-indexed collection in key order. Keys without wide gaps between
// them (a nested table, a varray, an array filled in order) are kept as one word a key, which is
// an empty place, a NULL, or the element's value held apart: a NULL element costs its word
// only. Keys far apart turn the whole into an ordered map. What it holds is charged to the
// CollectionMemory current when it was made.
class Elements
{
public:
    Elements();
    Elements(const Elements &other);
    Elements(Elements &&other) noexcept;
    Elements &operator=(const Elements &other);
    Elements &operator=(Elements &&other) noexcept;
    ~Elements();

    qint64 size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    bool contains(qint64 key) const;
    // The element at key to read, nullptr when there is none.
    const Value *find(qint64 key) const;
    // The element at key to change in place, nullptr when there is none.
    Value *findToChange(qint64 key);
    // The element at key, made NULL first when there is none.
    Value &operator[](qint64 key);
    void set(qint64 key, Value value);
    // count NULL elements at the keys from key on (past the last one).
    void addNulls(qint64 key, qint64 count);
    std::optional<qint64> first() const;
    std::optional<qint64> last() const;
    std::optional<qint64> after(qint64 key) const;  // the next key, or none
    std::optional<qint64> before(qint64 key) const; // the prior key, or none
    void erase(qint64 from, qint64 to);             // the keys from..to
    void clear();
    // f(key, const Value &) for every element in key order.
    template <typename F>
    void forEach(F &&f) const;
    // f(Value &) for every element held apart (not the NULLs, which stay as they are).
    template <typename F>
    void forEachHeld(F &&f);
    // What it holds, as charged.
    qint64 bytes() const { return m_bytes; }
    // The text an element holds, charged with it (a scalar's; a record's fields are not).
    static qint64 textBytes(const Value &v) { return v.kind == VKind::Text ? qint64(v.text.size()) * 2 : 0; }
    // Before an element reached through operator[] or findToChange is given a new value: the
    // difference of their texts is charged (ORA-04030 past the bound, the element unchanged).
    void textChanging(const Value &from, const Value &to);

private:
    // a word of the dense run: 0 for an empty place, 1 for NULL, else the owned Value
    using Word = quintptr;
    static constexpr Word kEmpty = 0, kNull = 1;
    static Value *held(Word w) { return w > kNull ? reinterpret_cast<Value *>(w) : nullptr; }
    static const Value &nullValue();

    void charge(qint64 bytes);
    void uncharge(qint64 bytes);
    Word *wordAt(qint64 key);
    const Word *wordAt(qint64 key) const;
    // a place for key in the dense run, or false when it would leave too wide a gap
    bool makePlace(qint64 key);
    void toMap();
    void trimEnds();
    void copyFrom(const Elements &other);
    void drop();

    std::shared_ptr<CollectionMemory> m_memory;
    qint64 m_bytes = 0;
    qint64 m_count = 0;
    bool m_sparse = false;
    qint64 m_base = 0;        // the key of m_words.front()
    std::deque<Word> m_words; // dense: keys m_base.., the first and last ones elements
    std::map<qint64, Value> m_map;
};

template <typename F>
void Elements::forEach(F &&f) const
{
    if (m_sparse) {
        for (const auto &[k, v] : m_map)
            f(k, v);
        return;
    }
    qint64 k = m_base;
    for (const Word w : m_words) {
        if (w != kEmpty)
            f(k, w == kNull ? nullValue() : *held(w));
        ++k;
    }
}

template <typename F>
void Elements::forEachHeld(F &&f)
{
    if (m_sparse) {
        for (auto &[k, v] : m_map)
            f(v);
        return;
    }
    for (const Word w : m_words)
        if (Value *v = held(w))
            f(*v);
}

// The elements of a string-indexed associative array in key order, charged to the
// CollectionMemory current when it was made as Elements are: a node and its key's text for each
// element, and the text an element holds.
class NamedElements
{
public:
    using Map = std::map<QString, Value>;
    using const_iterator = Map::const_iterator;

    NamedElements();
    NamedElements(const NamedElements &other);
    NamedElements(NamedElements &&other) noexcept;
    NamedElements &operator=(const NamedElements &other);
    NamedElements &operator=(NamedElements &&other) noexcept;
    ~NamedElements();

    qint64 size() const { return qint64(m_map.size()); }
    bool empty() const { return m_map.empty(); }
    size_t count(const QString &key) const { return m_map.count(key); }
    const_iterator begin() const { return m_map.begin(); }
    const_iterator end() const { return m_map.end(); }
    Map::const_reverse_iterator rbegin() const { return m_map.rbegin(); }
    const_iterator find(const QString &key) const { return m_map.find(key); }
    const_iterator lower_bound(const QString &key) const { return m_map.lower_bound(key); }
    const_iterator upper_bound(const QString &key) const { return m_map.upper_bound(key); }
    // The element at key to change in place, nullptr when there is none.
    Value *findToChange(const QString &key);
    // The element at key, made NULL first when there is none (ORA-04030 past the bound).
    Value &operator[](const QString &key);
    void erase(const_iterator from, const_iterator to);
    void clear();
    // f(Value &) for every element, in key order.
    template <typename F>
    void forEachHeld(F &&f)
    {
        for (auto &[k, v] : m_map)
            f(v);
    }
    qint64 bytes() const { return m_bytes; }
    // As Elements::textChanging, for an element reached through operator[] or findToChange.
    void textChanging(const Value &from, const Value &to);

private:
    void charge(qint64 bytes);
    void uncharge(qint64 bytes);
    void drop();

    std::shared_ptr<CollectionMemory> m_memory;
    qint64 m_bytes = 0;
    Map m_map;
};

struct Record
{
    std::shared_ptr<RecordDesc> desc;
    std::vector<Value> fields;
};

struct Collection
{
    std::shared_ptr<CollectionDesc> desc;
    bool atomicNull = false; // a nested table or varray not yet initialised
    Elements items;
    NamedElements named; // string-indexed associative arrays
    // a nested table's elements deleted one by one keep their places: its size counts them up
    // to here, beyond its last element
    qint64 deletedUpTo = 0;
    qint64 count() const { return qint64(desc && desc->stringKeys ? named.size() : items.size()); }
    // the size EXTEND and TRIM work on: the last element's index, or the last place kept
    qint64 internalSize() const { return std::max(items.last().value_or(0), deletedUpTo); }
    // k is a place of a nested table whose element was deleted
    bool deletedPlace(qint64 k) const
    {
        return desc && !desc->associative && desc->limit <= 0 && k >= 1 && k <= internalSize() &&
               !items.contains(k);
    }
};

// A row source of embedded SQL, as the host runs it.
class SqlRows
{
public:
    virtual ~SqlRows() = default;
    virtual bool next() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    virtual TypeDesc columnType(int i) const = 0;
    virtual Value value(int i) const = 0;
    virtual qint64 rowsAffected() const = 0;
    // The ROWID of the row a single-row INSERT added; empty otherwise.
    virtual QString lastRowId() const { return {}; }
    // The ROWID of the current row, where the query reads it (a FOR UPDATE cursor's).
    virtual QString currentRowId() const { return {}; }
};

struct CursorState
{
    std::unique_ptr<SqlRows> rows;
    bool open = false;
    qint64 count = 0;
    int found = -1; // -1 before the first fetch
    // FOR UPDATE: the transaction it was opened in (its rows' locks end with it) and the row
    // fetched last, which WHERE CURRENT OF changes
    bool forUpdate = false;
    quint64 transaction = 0;
    QString rowId;
};

// A compiled stored unit as the interpreter runs it.
struct StoredUnit
{
    qint64 objectId = 0;
    QString owner, name, type; // type: PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY, TRIGGER, BLOCK
    QString source;
    CompileOutput out;
    bool debug = false;
    qint64 serial = 0;
    bool invokerRights = false;
    // the PL/SQL expressions of the embedded SQL's binds, parsed at first use
    mutable std::unordered_map<const SqlBind *, ExprPtr> bindExpressions;
};

// Where a name of a call leads outside PL/SQL scopes.
struct RoutineTarget
{
    qint64 objectId = 0; // the procedure, function or package (its heading), or an object type
    QString owner, name, type;
    QString member; // the subprogram inside a package; empty for a package itself
};

// A bind variable of the client (:NAME in a block), read and written in place.
struct ClientBind
{
    QString name;
    Value value;
    bool written = false;
};

// DBMS_OUTPUT's buffer of one session.
struct OutputBuffer
{
    bool enabled = false;
    qint64 limit = 20000; // bytes; -1 unlimited
    qint64 used = 0;
    QStringList lines;
    QString partial; // PUT without a line end yet
    // GET_LINE or GET_LINES read from it: the next PUT, PUT_LINE or NEW_LINE discards the
    // lines they left
    bool retrieved = false;
};

struct PackageInstance;
struct StepRun;

// The DML event a running trigger fires for: what INSERTING, UPDATING[('col')] and DELETING
// answer, in the trigger and in whatever it calls.
struct TriggerEvent
{
    bool inserting = false, updating = false, deleting = false;
    QStringList columns; // UPDATE: the columns the statement sets
};

// The system event a running system trigger fires for, as ORA_SYSEVENT, ORA_DICT_OBJ_OWNER,
// ORA_DICT_OBJ_NAME, ORA_DICT_OBJ_TYPE and ORA_SERVER_ERROR answer.
struct SystemEvent
{
    QString sysevent, objectOwner, objectName, objectType;
    int serverError = 0;
};

// Oracle's bound on statements run from PL/SQL inside one another (ORA-00036).
constexpr int kMaxSqlLevels = 50;

// What a session keeps of PL/SQL between calls.
struct SessionState
{
    std::map<qint64, std::shared_ptr<PackageInstance>> packages; // by package heading id
    // the types of a package's heading alone, for names of them used before (or without) an
    // instance of the package: declaring them runs nothing of the package
    std::map<qint64, std::shared_ptr<PackageInstance>> packageTypes;
    std::map<qint64, std::shared_ptr<const StoredUnit>> units; // compiled units by object id
    OutputBuffer output;
    QString lastErrorStack, lastBacktrace;
    quint64 transactionsEnded = 0; // COMMIT and ROLLBACK run by PL/SQL
    std::atomic<bool> *cancel = nullptr;
    int depth = 0; // nested calls, SQL-to-PL/SQL included
    // what the session's collections hold; the interpreter sets its bound from the session's
    std::shared_ptr<CollectionMemory> collectionMemory = std::make_shared<CollectionMemory>();

    // Stepping: the observer may be attached or taken away from any thread; a top-level call
    // takes it once and keeps it to its end (`stepping`, on the session's thread).
    void setObserver(std::shared_ptr<StepObserver> observer)
    {
        std::lock_guard lock(m_observerMutex);
        m_observer = std::move(observer);
    }
    std::shared_ptr<StepObserver> observer() const
    {
        std::lock_guard lock(m_observerMutex);
        return m_observer;
    }
    StepRun *stepping = nullptr;

    const TriggerEvent *trigger = nullptr; // the innermost trigger running
    const SystemEvent *systemEvent = nullptr;
    // statements run from PL/SQL (embedded, dynamic, dynamic blocks) that have not returned: a
    // trigger's or a called function's statement is one level below the statement that ran it
    int sqlLevel = 0;
    // the tables (object ids) the DML statements running now change: a function called from
    // SQL may neither read nor change them (ORA-04091)
    std::vector<qint64> changingTables;
    // the definer whose rights the SQL running from PL/SQL has (empty: the session's own), while
    // it runs or fetches: SYS_CONTEXT's CURRENT_USER, and the invoker of what it calls
    QString currentUser;

    std::shared_ptr<void> hostCache; // what the host keeps between calls, its own type

private:
    mutable std::mutex m_observerMutex;
    std::shared_ptr<StepObserver> m_observer;
};

// A statement run from PL/SQL for as long as it runs (or fetches); `beyond` past Oracle's bound.
// The SQL that runs has its definer's rights for as long as it runs (or fetches).
struct RunningAs
{
    RunningAs(SessionState &s, const QString &owner) : state(s), saved(std::exchange(s.currentUser, owner)) {}
    ~RunningAs() { state.currentUser = std::move(saved); }
    RunningAs(const RunningAs &) = delete;
    RunningAs &operator=(const RunningAs &) = delete;
    SessionState &state;
    QString saved;
};

struct SqlLevel
{
    explicit SqlLevel(SessionState &s) : state(s) { ++state.sqlLevel; }
    ~SqlLevel() { --state.sqlLevel; }
    SqlLevel(const SqlLevel &) = delete;
    SqlLevel &operator=(const SqlLevel &) = delete;
    bool beyond() const { return state.sqlLevel > kMaxSqlLevels; }
    SessionState &state;
};

class Host
{
public:
    virtual ~Host() = default;
    virtual Language language() const = 0;
    virtual const FunctionContext &nls() const = 0;
    virtual QString sessionUser() const = 0;
    // Runs an embedded statement (binds :B1.. or :1.. in order) with the rights of owner.
    virtual std::unique_ptr<SqlRows> runSql(const QString &owner, const QString &text,
                                            const std::vector<Value> &binds) = 0;
    // The same for a statement written in compiled code; site names its place there, so that
    // what the host made of it can serve the site's next run (a loop's statement).
    virtual std::unique_ptr<SqlRows> runSqlAt(const void *site, const QString &owner, const QString &text,
                                              const std::vector<Value> &binds)
    {
        Q_UNUSED(site);
        return runSql(owner, text, binds);
    }
    // The same for a query that reads what a DML statement's RETURNING returns (dml: its kind,
    // INSERT, UPDATE or DELETE): the DML's own privilege on its table reads the table as SELECT
    // would; site null: a statement of no compiled place (EXECUTE IMMEDIATE).
    virtual std::unique_ptr<SqlRows> runReturning(const void *site, const QString &owner, const QString &text,
                                                  const std::vector<Value> &binds, ast::StatementKind dml)
    {
        Q_UNUSED(dml);
        return site ? runSqlAt(site, owner, text, binds) : runSql(owner, text, binds);
    }
    // The value of the query "SELECT [schema.]sequence.NEXTVAL FROM DUAL" (text) run with the
    // rights of owner, taken from the sequence without running the query once its translation
    // shows that the query does nothing else; nullopt when the caller is to run it.
    virtual std::optional<Value> sequenceNext(const QString &owner, const QString &text)
    {
        Q_UNUSED(owner);
        Q_UNUSED(text);
        return std::nullopt;
    }
    // A number that changes whenever a name could come to lead to another object, as the
    // host's own caches of names follow it; 0: the host keeps none, and names are looked up
    // anew every time.
    virtual quint64 namesGeneration() { return 0; }
    // The columns of a query without running it.
    virtual std::vector<std::pair<QString, TypeDesc>> describe(const QString &owner, const QString &text) = 0;
    // The same for a query that reads the table a DML statement changes, as runReturning reads it.
    virtual std::vector<std::pair<QString, TypeDesc>>
    describeReturning(const QString &owner, const QString &text, ast::StatementKind dml)
    {
        Q_UNUSED(dml);
        return describe(owner, text);
    }
    // COMMIT, ROLLBACK [TO], SAVEPOINT, SET TRANSACTION.
    virtual void transaction(const QString &text) = 0;
    // Runs work, the several SQL statements PL/SQL makes one statement of (DML and what its
    // RETURNING INTO reads), as one: when it throws, what it changed is undone and nothing before.
    virtual void asOneStatement(const std::function<void()> &work) { work(); }
    virtual std::optional<RoutineTarget> resolveRoutine(const QString &owner, const QStringList &parts) = 0;
    // A stored unit compiled (an INVALID one recompiled first); throws its Oracle error.
    virtual std::shared_ptr<const StoredUnit> unit(qint64 objectId) = 0;
    // The body of a package heading, or nullptr.
    virtual std::shared_ptr<const StoredUnit> packageBody(const StoredUnit &spec) = 0;
    // The schema-level collection type [schema.]name resolves to, seen with owner's rights;
    // nullopt when the name is no such type.
    virtual std::optional<SchemaCollectionType> collectionType(const QString & /*owner*/,
                                                               const QStringList & /*parts*/)
    {
        return std::nullopt;
    }
    // A table's or view's columns ([schema.]name); empty when there is none.
    virtual std::vector<std::pair<QString, TypeDesc>> columnsOf(const QString &owner,
                                                                const QStringList &parts) = 0;
    // Throws ORA-01013 after a cancel, ORA-00028 after KILL SESSION.
    virtual void checkInterrupt() = 0;
    // Whether the session's transaction went with a failure (a full disk, memory): no handler
    // catches that error, as the work it would go on from is gone.
    virtual bool transactionLost() { return false; }
    // A SYS package subprogram with a native body elsewhere in the engine; false when none.
    virtual bool callBuiltin(const QString &package, const QString &subprogram,
                             const std::vector<std::pair<QString, Value>> &args) = 0;
    // DBMS_DEBUG's subprogram with its parameters in declared order, OUT ones to be filled in
    // place; the function's result, or nullopt when the host has no debugger.
    virtual std::optional<Value> debugCall(const QString & /*subprogram*/, std::vector<Value> & /*params*/)
    {
        return std::nullopt;
    }
    // DBMS_PREPROCESSOR: the lines of a stored unit's post-processed text (object type, schema,
    // name) or of a unit's text given whole (one argument); nullopt when the host has none.
    virtual std::optional<QStringList> postProcessedSource(const QStringList & /*args*/)
    {
        return std::nullopt;
    }
    // A block's text run by EXECUTE IMMEDIATE, compiled with the rights of owner (a definer), or
    // the session's when empty; throws ORA-06550 when it does not compile.
    virtual std::shared_ptr<const StoredUnit> compileBlock(const QString &owner, const QString &text) = 0;
    // The bytes a VARCHAR2 result of SQL's character functions holds from now on
    // (FunctionContext::varcharLimit).
    virtual void setVarcharLimit(qint64 /*bytes*/) {}
};

// PL/SQL's bound on VARCHAR2 results while it evaluates one of SQL's functions through SQL; the
// bound before it afterwards.
class VarcharLimit
{
public:
    VarcharLimit(Host &host, qint64 bytes) : m_host(host), m_was(host.nls().varcharLimit)
    {
        m_host.setVarcharLimit(bytes);
    }
    ~VarcharLimit() { m_host.setVarcharLimit(m_was); }
    VarcharLimit(const VarcharLimit &) = delete;
    VarcharLimit &operator=(const VarcharLimit &) = delete;

private:
    Host &m_host;
    qint64 m_was;
};

// An exception while PL/SQL runs: the Oracle code and message, the user-defined exception
// it is (when one), and the ORA-06512 lines of the frames it left.
struct PlsqlError
{
    int code = 0; // 1403 for NO_DATA_FOUND; 1 for a user-defined exception without a code
    QString message;
    const void *user = nullptr;
    QStringList stack;
    // RAISE_APPLICATION_ERROR(…, TRUE): the errors it was raised over, newest first, which the
    // error stack shows below its own first line
    QStringList kept;
    QStringList backtrace;
    bool stepped = false; // already told to the stepping observer
};

// Runs an anonymous block (the compiler's output for it) and a stored function from SQL.
// Errors leave as OraException with Oracle's stack; the block's own rollback is the caller's.
void runAnonymousBlock(Host &host, SessionState &state, const CompileOutput &compiled, const QString &source,
                       const QString &owner, std::vector<ClientBind> &binds);
// What a stored function called from SQL needs again on its next call (its compiled unit,
// its parameters' types and their scope), made on the first call. The caller keeps it with the
// session's other caches and drops it when the schema changes; a recompiled unit makes a new one.
// The call takes the argument values (moves them into its parameters); names, when given, are
// the parameters of named notation, one per argument ("" for a positional one).
struct CallPlan;
Value callStoredFunction(Host &host, SessionState &state, const RoutineTarget &target,
                         std::vector<Value> &args, std::shared_ptr<CallPlan> *plan = nullptr,
                         const QStringList &names = {});

// Runs a trigger's body (a block or CALL) with its correlation names as binds (:NEW, :OLD
// or their REFERENCING names, records of the row). The ORA-06512 line of the trigger ends
// the error stack; ORA-04088 is the caller's.
void runTrigger(Host &host, SessionState &state, const StoredUnit &unit, std::vector<ClientBind> &binds);
// A compound trigger's state: its declarations as one triggering statement sees them, made
// when its first section runs and kept until the statement ends.
struct CompoundState;
// Runs one timing-point section of a compound trigger ("BEFORE STATEMENT", "BEFORE EACH ROW",
// "AFTER EACH ROW", "AFTER STATEMENT", "INSTEAD OF EACH ROW"; nothing when it has none) with the
// state of the statement, made here when `compound` is still empty.
void runCompoundSection(Host &host, SessionState &state, const std::shared_ptr<const StoredUnit> &unit,
                        const QString &timing, std::vector<ClientBind> &binds,
                        std::shared_ptr<CompoundState> &compound);
// A trigger's WHEN condition, written with its correlation names as binds; NULL is not true.
ExprPtr parseTriggerCondition(const QString &text);
bool triggerConditionHolds(Host &host, SessionState &state, const Expr &condition,
                           std::vector<ClientBind> &binds);

// The end of a call of the client: the packages declared SERIALLY_REUSABLE lose their state
// (variables made again, cursors closed) before the next call uses them.
void endServerCall(SessionState &state);

// A value as text for SQL binds and messages (numbers in Oracle's form, dates by NLS).
QString valueText(const Value &v, const FunctionContext &nls);

} // namespace engine::plsql
