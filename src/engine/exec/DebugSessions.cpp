// DBMS_DEBUG between two sessions. Which thread does what: the target runs its program on its
// own thread (for the data-access layer, a query's worker) and parks there, inside its engine
// call; the debug session's calls run on theirs and wait, in short slices that look at their own
// cancel and at the target's end, for the target to park or end. Values and source are read by
// work the parked thread runs itself, so the target's interpreter is only ever touched by its own
// thread, and neither side holds a lock of the other while it waits.

#include "engine/exec/DebugSessions.h"
#include "engine/catalog/Catalog.h"
#include "engine/exec/ExecContext.h"
#include "engine/exec/Session.h"

#include <QRandomGenerator>

#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace engine::exec {

using namespace plsql;
using namespace std::chrono_literals;

namespace {

// The package's codes, reasons and flags (the constants of its heading).
enum Result
{
    Success = 0,
    ErrorBogusFrame = 1,
    ErrorNoDebugInfo = 2,
    ErrorNoSuchObject = 3,
    ErrorUnknownType = 4,
    ErrorIllegalValue = 5,
    ErrorIllegalNull = 6,
    ErrorValueMalformed = 7,
    ErrorNameIncomplete = 11,
    ErrorIllegalLine = 12,
    ErrorNoSuchBreakpt = 13,
    ErrorIdleBreakpt = 14,
    ErrorStaleBreakpt = 15,
    ErrorBadHandle = 16,
    ErrorUnimplemented = 17,
    ErrorIndexedTable = 18,
    ErrorCommunication = 29,
    ErrorTimeout = 31,
    ErrorNullValue = 32,
};

enum Reason
{
    ReasonInterpreterStarting = 2,
    ReasonBreakpoint = 3,
    ReasonEnter = 6,
    ReasonFinish = 8,
    ReasonLine = 9,
    ReasonException = 11,
    ReasonHandler = 16,
    ReasonAbort = 21,
    ReasonKnlExit = 25,
};

enum BreakFlag : unsigned
{
    BreakException = 2,
    BreakAnyCall = 12,
    BreakReturn = 16,
    BreakNextLine = 32,
    BreakAnyReturn = 512,
    BreakHandler = 2048,
    AbortExecution = 8192,
};

enum InfoFlag : unsigned
{
    InfoStackDepth = 2,
    InfoBreakpoint = 4,
    InfoLineInfo = 8,
    InfoOerInfo = 32,
};

constexpr int kDefaultTimeout = 3600; // seconds
// How often a waiting debug call looks at its own cancel and at the target's end.
constexpr std::chrono::milliseconds kSlice{10};
// Work on the parked thread starts at once; this bounds a target that stops parking meanwhile.
constexpr std::chrono::milliseconds kWorkWait{30000};

// What a stop tells the debug session, kept as the target's thread saw it.
struct Stop
{
    int reason = 0;
    int line = 0;
    int depth = 0;
    int interpreterDepth = 0;
    int breakpoint = 0;
    int oer = 0;
    QString oerText; // the exception's text in the target's language, its application text included
    bool terminated = false;
    std::optional<StepFrame> frame;
};

struct Breakpoint
{
    bool live = false;
    qint64 objectId = 0;        // a stored unit
    const void *code = nullptr; // an anonymous block while it runs; nullptr once it ended
    QString owner, name;        // empty for an anonymous block
    int libunittype = 0;
    int line = 0;
    qint64 serial = 0;
};

class Registry;

// One target session and what its debug session set up for it.
class Link final : public StepObserver
{
public:
    Link(QString id, int sid, QString user, std::weak_ptr<SessionImpl> session, int timeout)
        : id(std::move(id)), targetSid(sid), targetUser(std::move(user)), session(std::move(session)),
          targetTimeout(timeout)
    {
    }

    const QString id;
    const int targetSid;
    const QString targetUser;
    const std::weak_ptr<SessionImpl> session;
    std::atomic<int> targetTimeout;

    enum class Mode
    {
        Waiting,  // no debug session yet: a program waits for one at its start
        Attached, // a debug session drives it
        Released, // the debug session left: programs run without events
    };

    mutable std::mutex mutex;
    Mode mode = Mode::Waiting;
    std::shared_ptr<StepGate> gate = std::make_shared<StepGate>();
    int debugSid = 0;
    bool debugAny = false;               // the debug session holds DEBUG ANY PROCEDURE
    std::vector<Breakpoint> breakpoints; // number - 1
    bool running = false, exited = false, targetGone = false;
    Stop current;          // the stop the target is parked at
    std::deque<Stop> told; // ends of programs not yet answered
    Stop lastExit;
    unsigned lastStops = 0;
    const void *programCode = nullptr; // the running top-level anonymous block

    StepResume onEvent(const StepEvent &e, StepTarget &t) override;
    int breakpointAt(const StepUnitKey &key, int line) override;
    bool mayDebug(const StepUnitKey &key, const QString &owner) override;

    void attach(int sid, bool any)
    {
        std::lock_guard lock(mutex);
        if (mode == Mode::Released)
            gate = std::make_shared<StepGate>();
        mode = Mode::Attached;
        debugSid = sid;
        debugAny = any;
        breakpoints.clear();
        told.clear();
        exited = false;
    }
    void detach()
    {
        std::lock_guard lock(mutex);
        mode = Mode::Released;
        debugSid = 0;
        breakpoints.clear();
        told.clear();
        gate->close(); // a parked target runs on without events
    }
    void targetEnded()
    {
        std::lock_guard lock(mutex);
        targetGone = true;
        running = false;
        gate->close();
    }
};

int reasonOf(StepEventKind k)
{
    switch (k) {
    case StepEventKind::Starting:
        return ReasonInterpreterStarting;
    case StepEventKind::Line:
        return ReasonLine;
    case StepEventKind::Breakpoint:
        return ReasonBreakpoint;
    case StepEventKind::Enter:
        return ReasonEnter;
    case StepEventKind::Return:
        return ReasonFinish;
    case StepEventKind::Exception:
        return ReasonException;
    case StepEventKind::Handler:
        return ReasonHandler;
    case StepEventKind::Finish:
        return ReasonKnlExit;
    case StepEventKind::Abort:
        return ReasonAbort;
    }
    return 0;
}

StepResume onEventImpl(Link &l, const StepEvent &e, StepTarget &t)
{
    Stop s;
    s.reason = reasonOf(e.kind);
    s.interpreterDepth = e.interpreterDepth;
    const bool ends = e.kind == StepEventKind::Finish || e.kind == StepEventKind::Abort;
    if (ends) {
        s.terminated = true;
    } else {
        s.line = e.line;
        s.depth = e.depth;
        s.breakpoint = e.breakpoint;
        s.oer = e.kind == StepEventKind::Exception ? e.errorCode : 0;
        if (e.kind == StepEventKind::Exception)
            s.oerText = e.errorText;
        s.frame = t.frame(0);
    }
    std::shared_ptr<StepGate> gate;
    StepResume onTimeout;
    int timeout = kDefaultTimeout;
    {
        std::lock_guard lock(l.mutex);
        if (e.kind == StepEventKind::Starting) {
            l.running = true;
            l.exited = false;
            const auto first = t.frame(1);
            l.programCode = first && first->key.objectId == 0 ? first->key.code : nullptr;
        }
        if (ends) {
            l.running = false;
            l.exited = true;
            // a block's breakpoints end with it: its address may serve another block later
            for (Breakpoint &b : l.breakpoints)
                if (b.objectId == 0 && b.code && b.code == l.programCode)
                    b.code = nullptr;
            l.programCode = nullptr;
            l.lastExit = s;
            if (l.mode == Link::Mode::Attached)
                l.told.push_back(s);
            return {};
        }
        if (l.mode == Link::Mode::Released || l.targetGone)
            return {};
        l.current = s;
        gate = l.gate;
        onTimeout.stops = l.lastStops;
        timeout = l.targetTimeout.load();
    }
    return gate->park(e, t, std::chrono::seconds(timeout), onTimeout);
}

StepResume Link::onEvent(const StepEvent &e, StepTarget &t)
{
    return onEventImpl(*this, e, t);
}

int Link::breakpointAt(const StepUnitKey &key, int line)
{
    std::lock_guard lock(mutex);
    if (mode != Mode::Attached)
        return 0;
    for (size_t i = 0; i < breakpoints.size(); ++i) {
        const Breakpoint &b = breakpoints[i];
        if (b.live && b.line == line &&
            (b.objectId != 0 ? b.objectId == key.objectId : (b.code && b.code == key.code)))
            return int(i) + 1;
    }
    return 0;
}

// On the target's thread, inside its engine call: its own connection and privileges.
bool Link::mayDebug(const StepUnitKey &key, const QString &owner)
{
    if (owner == targetUser)
        return true;
    {
        std::lock_guard lock(mutex);
        if (debugAny)
            return true;
    }
    const auto s = session.lock();
    if (!s || !s->db())
        return false;
    if (s->hasPrivilege(QStringLiteral("DEBUG ANY PROCEDURE")))
        return true;
    // a grant names the package or type, whose body runs
    const QVariant grantedOn = sqlScalar(
        s->db(),
        QStringLiteral(
            "SELECT COALESCE((SELECT h.obj_id FROM \"q$objects\" h WHERE h.owner = o.owner AND "
            "h.name = o.name AND h.namespace = 1), o.obj_id) FROM \"q$objects\" o WHERE o.obj_id = ?1"),
        {key.objectId});
    if (grantedOn.isNull())
        return false;
    return catalog::hasObjectPrivilege(s->db(), grantedOn.toLongLong(), QStringLiteral("DEBUG"), s->user(),
                                       s->privileges().roles);
}

// The targets of one instance, by id and by session, and the debug sessions' attachments.
class Registry
{
public:
    struct Debugger
    {
        std::shared_ptr<Link> link; // attached
        QString unknownId;          // attached to an id no target has
        std::weak_ptr<Link> last;   // the last attached, for TARGET_PROGRAM_RUNNING
    };

    std::mutex mutex;
    std::map<QString, std::shared_ptr<Link>> byId;
    std::map<int, std::shared_ptr<Link>> targets;
    std::map<int, Debugger> debuggers;
    std::map<int, int> timeouts;

    int timeoutOf(int sid)
    {
        const auto it = timeouts.find(sid);
        return it == timeouts.end() ? kDefaultTimeout : it->second;
    }

    void sessionEnded(int sid)
    {
        std::shared_ptr<Link> target, attached;
        {
            std::lock_guard lock(mutex);
            if (const auto it = targets.find(sid); it != targets.end()) {
                target = it->second;
                byId.erase(target->id);
                targets.erase(it);
            }
            if (const auto it = debuggers.find(sid); it != debuggers.end()) {
                attached = it->second.link;
                debuggers.erase(it);
            }
            timeouts.erase(sid);
        }
        if (target)
            target->targetEnded();
        if (attached)
            attached->detach();
    }
};

Registry &registryOf(ExecContext &ctx)
{
    // made with the instance's first DBMS_DEBUG call; a spare one made meanwhile is dropped
    auto fresh = std::make_shared<Registry>();
    Registry *raw = fresh.get();
    const std::shared_ptr<void> state =
        ctx.database().debugState([&] { return fresh; }, [raw](int sid) { raw->sessionEnded(sid); });
    return *static_cast<Registry *>(state.get());
}

// ---------------------------------------------------------------- values

Value *field(Value &record, const char *name)
{
    if (record.kind != VKind::Record || !record.record || !record.record->desc)
        return nullptr;
    const int i = record.record->desc->indexOf(QString::fromLatin1(name));
    if (i < 0 || size_t(i) >= record.record->fields.size())
        return nullptr;
    return &record.record->fields[size_t(i)];
}

void setField(Value &record, const char *name, const Value &v)
{
    if (Value *f = field(record, name))
        *f = v;
}

std::optional<qint64> intOf(const Value &v)
{
    if (v.kind == VKind::Number)
        return v.number.rounded(0).toInt64();
    if (v.kind == VKind::Text) {
        bool ok = false;
        const qint64 n = v.text.trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// A record of a declared record type, for an element of a table of records.
Value newRecord(const std::shared_ptr<RecordDesc> &desc)
{
    Value v;
    v.kind = VKind::Record;
    v.record = std::make_shared<Record>();
    v.record->desc = desc;
    for (const TypeDesc &t : desc->types) {
        Value f;
        if (t.kind == VKind::Record && t.record)
            f = newRecord(t.record);
        v.record->fields.push_back(f);
    }
    return v;
}

// The table in place of an OUT parameter, emptied (its declared type kept).
Collection *emptied(Value &v)
{
    if (v.kind != VKind::Collection || !v.collection)
        return nullptr;
    v.collection->items.clear();
    v.collection->named.clear();
    v.collection->atomicNull = false;
    return v.collection.get();
}

int libunittypeOf(ExecContext &ctx, const StepFrame &f)
{
    switch (f.kind) {
    case FrameKind::Anonymous:
        return 0;
    case FrameKind::Body:
        return 11;
    case FrameKind::Trigger:
        return 12;
    case FrameKind::TopLevel:
        break;
    }
    const QString type =
        sqlScalar(ctx.db(), QStringLiteral("SELECT type FROM \"q$objects\" WHERE obj_id = ?1"),
                  {f.key.objectId})
            .toString();
    if (type == QLatin1String("FUNCTION"))
        return 8;
    if (type == QLatin1String("PACKAGE") || type == QLatin1String("TYPE"))
        return 9;
    return 7;
}

int namespaceOf(FrameKind k)
{
    switch (k) {
    case FrameKind::Anonymous:
        return 0;
    case FrameKind::TopLevel:
        return 1;
    case FrameKind::Body:
        return 2;
    case FrameKind::Trigger:
        return 3;
    }
    return 0;
}

void fillProgram(ExecContext &ctx, Value &program, const std::optional<StepFrame> &f)
{
    if (program.kind != VKind::Record)
        return;
    if (!f) {
        for (Value &v : program.record->fields)
            v = Value();
        return;
    }
    setField(program, "NAMESPACE", Value::ofInt(namespaceOf(f->kind)));
    setField(program, "NAME", Value::ofText(f->unit));
    setField(program, "OWNER", Value::ofText(f->owner));
    setField(program, "DBLINK", Value());
    setField(program, "LINE#", Value::ofInt(f->line));
    setField(program, "LIBUNITTYPE", Value::ofInt(libunittypeOf(ctx, *f)));
    setField(program, "ENTRYPOINTNAME", Value::ofText(f->subprogram));
}

void fillRuntimeInfo(ExecContext &ctx, Value &info, const Stop &s, const std::optional<qint64> &requested)
{
    if (info.kind != VKind::Record)
        return;
    const unsigned flags = unsigned(requested.value_or(0));
    setField(info, "REASON", Value::ofInt(s.reason));
    setField(info, "TERMINATED", Value::ofInt(s.terminated ? 1 : 0));
    setField(info, "INTERPRETERDEPTH", Value::ofInt(s.terminated ? 0 : s.interpreterDepth));
    const bool lineInfo = flags & InfoLineInfo;
    setField(info, "LINE#", lineInfo && !s.terminated ? Value::ofInt(s.line) : Value());
    if (Value *p = field(info, "PROGRAM"))
        fillProgram(ctx, *p, lineInfo ? s.frame : std::nullopt);
    setField(info, "STACKDEPTH", flags & InfoStackDepth ? Value::ofInt(s.depth) : Value());
    setField(info, "BREAKPOINT", flags & InfoBreakpoint ? Value::ofInt(s.breakpoint) : Value());
    setField(info, "OER", flags & InfoOerInfo ? Value::ofInt(s.oer) : Value());
    setField(info, "OER_TEXT", flags & InfoOerInfo && s.oer != 0 ? Value::ofText(s.oerText) : Value());
}

// ---------------------------------------------------------------- the calls

class Call
{
public:
    Call(ExecContext &ctx, std::vector<Value> &params,
         const std::function<std::shared_ptr<const StoredUnit>(qint64)> &unitOf)
        : m_ctx(ctx), m_params(params), m_unitOf(unitOf), m_registry(registryOf(ctx)), m_sid(ctx.info().sid)
    {
    }

    Value run(const QString &m);

private:
    ExecContext &m_ctx;
    std::vector<Value> &m_params;
    const std::function<std::shared_ptr<const StoredUnit>(qint64)> &m_unitOf;
    Registry &m_registry;
    const int m_sid;

    Value m_none; // a parameter the call was given none for

    Value &param(size_t i)
    {
        m_none = Value();
        return i < m_params.size() ? m_params[i] : m_none;
    }
    static Value code(int c) { return Value::ofInt(c); }

    void requireDebugConnect() const
    {
        if (!m_ctx.hasPrivilege(QStringLiteral("DEBUG CONNECT SESSION")))
            m_ctx.fail(1031);
    }
    [[noreturn]] void notATarget() const
    {
        OraError e;
        e.code = 20000;
        e.message = m_ctx.language() == Language::Japanese
                        ? QStringLiteral("ORA-20000: DBMS_DEBUG.INITIALIZEが呼び出されていません。")
                        : QStringLiteral("ORA-20000: DBMS_DEBUG.INITIALIZE has not been called");
        throw OraException(e);
    }

    std::shared_ptr<Link> attached(QString *unknownId = nullptr)
    {
        std::lock_guard lock(m_registry.mutex);
        const auto it = m_registry.debuggers.find(m_sid);
        if (it == m_registry.debuggers.end())
            return nullptr;
        if (unknownId)
            *unknownId = it->second.unknownId;
        return it->second.link;
    }
    int myTimeout()
    {
        std::lock_guard lock(m_registry.mutex);
        return m_registry.timeoutOf(m_sid);
    }
    void checkCancel()
    {
        if (m_ctx.cancelFlag()->load(std::memory_order_relaxed))
            m_ctx.checkInterrupt();
    }

    // Waits out the caller's time-out for a target that never comes.
    Value waitForNothing()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(myTimeout());
        while (std::chrono::steady_clock::now() < deadline) {
            checkCancel();
            std::this_thread::sleep_for(kSlice);
        }
        return code(ErrorTimeout);
    }

    enum class Answer
    {
        Stop,
        Gone,
        TimedOut,
    };
    // The next stop or end of the target, within the caller's time-out.
    Answer waitForStop(Link &l, bool startOnly, Stop &out)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(myTimeout());
        for (;;) {
            checkCancel();
            std::shared_ptr<StepGate> gate;
            {
                std::lock_guard lock(l.mutex);
                if (l.targetGone || l.mode != Link::Mode::Attached)
                    return Answer::Gone;
                if (!l.told.empty()) {
                    out = l.told.front();
                    l.told.pop_front();
                    if (!startOnly)
                        return Answer::Stop;
                    continue;
                }
                gate = l.gate;
            }
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= 0ms)
                return Answer::TimedOut;
            const auto slice = std::min<std::chrono::steady_clock::duration>(left, kSlice);
            if (gate->waitForPark(std::chrono::duration_cast<std::chrono::milliseconds>(slice))) {
                std::lock_guard lock(l.mutex);
                out = l.current;
                if (!startOnly || out.reason == ReasonInterpreterStarting)
                    return Answer::Stop;
            }
        }
    }

    Value answer(Answer a, const Stop &s, Value &info, const std::optional<qint64> &requested)
    {
        switch (a) {
        case Answer::Stop:
            fillRuntimeInfo(m_ctx, info, s, requested);
            return code(Success);
        case Answer::Gone:
            return code(ErrorCommunication);
        case Answer::TimedOut:
            return code(ErrorTimeout);
        }
        return code(ErrorCommunication);
    }

    // Runs work on the parked target; false when nothing is parked.
    bool onTarget(const std::function<void(StepTarget &)> &work)
    {
        const auto l = attached();
        if (!l)
            return false;
        std::shared_ptr<StepGate> gate;
        {
            std::lock_guard lock(l->mutex);
            if (l->targetGone || l->mode != Link::Mode::Attached)
                return false;
            gate = l->gate;
        }
        return gate->call(work, kWorkWait);
    }

    void abortTarget(Link &l)
    {
        std::shared_ptr<StepGate> gate;
        bool running = false;
        {
            std::lock_guard lock(l.mutex);
            gate = l.gate;
            running = l.running;
        }
        StepResume r;
        r.abort = true;
        if (gate->release(r))
            return;
        if (running)
            if (const auto s = l.session.lock())
                s->cancel(); // seen at its next statement, as ORA-01013
    }

    Value synchronize();
    Value continueRun();
    Value setBreakpoint();
    Value deleteBreakpoint();
    void showBreakpoints();
    void showSource(int first, int last, Value &table, int frame);
    void printBacktrace();
    Value getValue();
    Value setValue();
};

Value Call::synchronize()
{
    QString unknown;
    const auto l = attached(&unknown);
    if (!l)
        return unknown.isEmpty() ? code(ErrorCommunication) : waitForNothing();
    const std::optional<qint64> requested = intOf(param(1));
    {
        std::lock_guard lock(l->mutex);
        if (l->mode == Link::Mode::Attached && !l->targetGone && l->gate->parked() &&
            l->current.reason == ReasonInterpreterStarting) {
            l->gate->waitForPark(0ms); // taken
            fillRuntimeInfo(m_ctx, param(0), l->current, requested);
            return code(Success);
        }
    }
    Stop s;
    const Answer a = waitForStop(*l, true, s);
    return answer(a, s, param(0), requested);
}

Value Call::continueRun()
{
    QString unknown;
    const auto l = attached(&unknown);
    if (!l)
        return unknown.isEmpty() ? code(ErrorCommunication) : waitForNothing();
    const unsigned flags = unsigned(intOf(param(1)).value_or(0));
    const std::optional<qint64> requested = intOf(param(2));
    if (flags & AbortExecution) {
        abortTarget(*l);
    } else {
        StepResume r;
        if (flags & BreakNextLine)
            r.stops |= StopNextLine;
        if ((flags & BreakAnyCall) == BreakAnyCall)
            r.stops |= StopAnyCall;
        if (flags & (BreakAnyReturn | BreakReturn))
            r.stops |= StopAnyReturn;
        if (flags & BreakException)
            r.stops |= StopException;
        if (flags & BreakHandler)
            r.stops |= StopHandler;
        std::lock_guard lock(l->mutex);
        if (l->targetGone || l->mode != Link::Mode::Attached)
            return code(ErrorCommunication);
        if (!l->told.empty()) {
            const Stop s = l->told.front();
            l->told.pop_front();
            fillRuntimeInfo(m_ctx, param(0), s, requested);
            return code(Success);
        }
        if (l->gate->waitForPark(0ms)) { // a stop not yet answered
            fillRuntimeInfo(m_ctx, param(0), l->current, requested);
            return code(Success);
        }
        l->lastStops = r.stops;
        if (!l->gate->release(r) && !l->running && l->exited) {
            fillRuntimeInfo(m_ctx, param(0), l->lastExit, requested);
            return code(Success);
        }
    }
    Stop s;
    const Answer a = waitForStop(*l, false, s);
    return answer(a, s, param(0), requested);
}

bool hasExecutableLine(const CompileOutput &out, int line)
{
    for (const ExecutableLine &l : out.lines)
        if (l.pos.line == line)
            return true;
    return false;
}

Value Call::setBreakpoint()
{
    Value &program = param(0);
    const std::optional<qint64> line = intOf(param(1));
    if (intOf(param(3)).value_or(0) != 0 || intOf(param(4)).value_or(0) != 0)
        return code(ErrorUnimplemented);
    const auto l = attached();
    if (!l)
        return code(ErrorBadHandle);
    auto text = [&](const char *name) -> QString {
        const Value *v = field(program, name);
        return v && v->kind == VKind::Text ? v->text : QString();
    };
    const QString name = text("NAME"), owner = text("OWNER");
    const Value *nsValue = field(program, "NAMESPACE");
    const std::optional<qint64> ns = nsValue ? intOf(*nsValue) : std::nullopt;
    Breakpoint b;
    b.live = true;
    b.line = int(line.value_or(0));
    if (name.isEmpty() && owner.isEmpty()) {
        // the unit the parked target is in
        std::optional<StepFrame> f;
        std::optional<bool> executable;
        if (!onTarget([&](StepTarget &t) {
                f = t.frame(0);
                if (f)
                    executable = t.executableLine(0, b.line);
            }) ||
            !f)
            return code(ErrorBadHandle);
        if (!executable.value_or(false))
            return code(ErrorIllegalLine);
        b.objectId = f->key.objectId;
        b.code = f->key.objectId == 0 ? f->key.code : nullptr;
        b.owner = f->owner;
        b.name = f->unit;
        b.libunittype = libunittypeOf(m_ctx, *f);
        b.serial = f->serial;
    } else {
        const QString unitOwner = owner.isEmpty() ? m_ctx.user() : owner;
        QString where;
        switch (int(ns.value_or(-1))) {
        case 2:
            where = QStringLiteral("type IN ('PACKAGE BODY', 'TYPE BODY')");
            break;
        case 3:
            where = QStringLiteral("type = 'TRIGGER'");
            break;
        case 1:
            where = QStringLiteral("type IN ('PROCEDURE', 'FUNCTION', 'PACKAGE', 'TYPE')");
            break;
        default: // a package's code is in its body
            where =
                QStringLiteral("type IN ('PROCEDURE', 'FUNCTION', 'PACKAGE BODY', 'TYPE BODY', 'TRIGGER')");
            break;
        }
        SqlQuery q(m_ctx.db(), QStringLiteral("SELECT obj_id, type FROM \"q$objects\" WHERE owner = ?1 AND "
                                              "name = ?2 AND ") +
                                   where + QStringLiteral(" ORDER BY namespace DESC LIMIT 1"));
        q.bind(1, unitOwner).bind(2, name);
        if (!q.next())
            return code(ErrorBadHandle);
        b.objectId = q.value(0).toLongLong();
        const QString type = q.value(1).toString();
        std::shared_ptr<const StoredUnit> unit;
        try {
            unit = m_unitOf(b.objectId);
        } catch (const OraException &) {
            return code(ErrorBadHandle);
        }
        if (!unit)
            return code(ErrorBadHandle);
        if (!hasExecutableLine(unit->out, b.line))
            return code(ErrorIllegalLine);
        b.owner = unitOwner;
        b.name = name;
        b.serial = unit->serial;
        b.libunittype = type == QLatin1String("FUNCTION")      ? 8
                        : type == QLatin1String("PROCEDURE")   ? 7
                        : type == QLatin1String("TRIGGER")     ? 12
                        : type.endsWith(QLatin1String("BODY")) ? 11
                                                               : 9;
    }
    std::lock_guard lock(l->mutex);
    size_t i = 0;
    while (i < l->breakpoints.size() && l->breakpoints[i].live)
        ++i;
    if (i == l->breakpoints.size())
        l->breakpoints.push_back(b);
    else
        l->breakpoints[i] = b;
    param(2) = Value::ofInt(qint64(i) + 1);
    return code(Success);
}

Value Call::deleteBreakpoint()
{
    const qint64 n = intOf(param(0)).value_or(0);
    const auto l = attached();
    if (!l)
        return code(ErrorNoSuchBreakpt);
    qint64 serial = 0;
    qint64 objectId = 0;
    {
        std::lock_guard lock(l->mutex);
        if (n < 1 || n > qint64(l->breakpoints.size()))
            return code(ErrorNoSuchBreakpt);
        Breakpoint &b = l->breakpoints[size_t(n - 1)];
        if (!b.live)
            return code(ErrorIdleBreakpt);
        b.live = false;
        serial = b.serial;
        objectId = b.objectId;
    }
    if (objectId != 0) {
        const bool serials = sqlScalar(m_ctx.db(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE "
                                                                  "name = 'q$compile_serials'"))
                                 .toLongLong() > 0;
        const qint64 now =
            serials ? sqlScalar(m_ctx.db(),
                                QStringLiteral("SELECT serial FROM \"q$compile_serials\" WHERE obj_id = ?1"),
                                {objectId})
                          .toLongLong()
                    : 0;
        if (now != serial)
            return code(ErrorStaleBreakpt);
    }
    return code(Success);
}

void Call::showBreakpoints()
{
    Value &listing = param(0);
    Collection *c = emptied(listing);
    if (!c || !c->desc || !c->desc->element.record)
        return;
    const auto l = attached();
    if (!l)
        return;
    std::lock_guard lock(l->mutex);
    for (size_t i = 0; i < l->breakpoints.size(); ++i) {
        const Breakpoint &b = l->breakpoints[i];
        if (!b.live)
            continue;
        Value r = newRecord(c->desc->element.record);
        setField(r, "NAME", Value::ofText(b.objectId == 0 ? QStringLiteral("<ANONYMOUS>") : b.name));
        setField(r, "OWNER", Value::ofText(b.owner));
        setField(r, "LINE#", Value::ofInt(b.line));
        setField(r, "LIBUNITTYPE", Value::ofInt(b.libunittype));
        setField(r, "STATUS", Value::ofInt(1));
        c->items.set(qint64(i) + 1, std::move(r));
    }
}

void Call::showSource(int first, int last, Value &table, int frame)
{
    Collection *c = emptied(table);
    if (!c)
        return;
    QStringList lines;
    onTarget([&](StepTarget &t) { lines = t.sourceLines(frame); });
    for (int i = std::max(first, 1); i <= last && i <= lines.size(); ++i)
        c->items.set(i, Value::ofText(lines.at(i - 1)));
}

void Call::printBacktrace()
{
    Value &listing = param(0);
    Collection *c = emptied(listing);
    if (!c || !c->desc || !c->desc->element.record)
        return;
    std::vector<StepFrame> frames;
    onTarget([&](StepTarget &t) {
        for (int k = 1; k <= t.depth(); ++k)
            if (const auto f = t.frame(k))
                frames.push_back(*f);
    });
    for (size_t i = 0; i < frames.size(); ++i) {
        Value r = newRecord(c->desc->element.record);
        fillProgram(m_ctx, r, frames[i]);
        c->items.set(qint64(i) + 1, std::move(r));
    }
}

int resultOf(StepStatus s)
{
    switch (s) {
    case StepStatus::Success:
        return Success;
    case StepStatus::NullValue:
        return ErrorNullValue;
    case StepStatus::BogusFrame:
        return ErrorBogusFrame;
    case StepStatus::NoDebugInfo:
        return ErrorNoDebugInfo;
    case StepStatus::NoSuchObject:
        return ErrorNoSuchObject;
    case StepStatus::IndexedTable:
        return ErrorIndexedTable;
    case StepStatus::UnknownType:
        return ErrorUnknownType;
    case StepStatus::IllegalValue:
        return ErrorIllegalValue;
    case StepStatus::IllegalNull:
        return ErrorIllegalNull;
    case StepStatus::NameIncomplete:
        return ErrorNameIncomplete;
    case StepStatus::ValueMalformed:
        return ErrorValueMalformed;
    }
    return ErrorNoSuchObject;
}

Value Call::getValue()
{
    const QString name = param(0).kind == VKind::Text ? param(0).text : QString();
    const int frame = int(intOf(param(1)).value_or(0));
    const QString format = param(3).kind == VKind::Text ? param(3).text : QString();
    param(2) = Value();
    StepStatus status = StepStatus::BogusFrame;
    QString text;
    if (!onTarget([&](StepTarget &t) {
            status = t.frame(frame) ? t.read(frame, name, format, &text) : StepStatus::BogusFrame;
        }))
        return code(ErrorBogusFrame);
    if (status == StepStatus::Success)
        param(2) = Value::ofText(text);
    return code(resultOf(status));
}

Value Call::setValue()
{
    const int frame = int(intOf(param(0)).value_or(0));
    const QString assignment = param(1).kind == VKind::Text ? param(1).text : QString();
    StepStatus status = StepStatus::BogusFrame;
    if (!onTarget([&](StepTarget &t) {
            status = t.frame(frame) ? t.assign(frame, assignment) : StepStatus::BogusFrame;
        }))
        return code(ErrorBogusFrame);
    return code(resultOf(status));
}

Value Call::run(const QString &m)
{
    if (m == QLatin1String("PROBE_VERSION")) {
        param(0) = Value::ofInt(2);
        param(1) = Value::ofInt(4);
        return {};
    }
    if (m == QLatin1String("INITIALIZE")) {
        requireDebugConnect();
        QString id = param(0).kind == VKind::Text ? param(0).text : QString();
        std::shared_ptr<Link> old;
        std::shared_ptr<Link> link;
        {
            std::lock_guard lock(m_registry.mutex);
            if (id.isEmpty() || m_registry.byId.count(id)) {
                // 128 random bits: an id another session cannot guess
                QRandomGenerator *g = QRandomGenerator::system();
                id = QStringLiteral("%1%2")
                         .arg(g->generate64(), 16, 16, QLatin1Char('0'))
                         .arg(g->generate64(), 16, 16, QLatin1Char('0'))
                         .toUpper();
            }
            if (const auto it = m_registry.targets.find(m_sid); it != m_registry.targets.end()) {
                old = it->second;
                m_registry.byId.erase(old->id);
            }
            link = std::make_shared<Link>(id, m_sid, m_ctx.user(), m_ctx.weakSession(),
                                          m_registry.timeoutOf(m_sid));
            m_registry.targets[m_sid] = link;
            m_registry.byId[id] = link;
            // a debug session already waiting for this id
            for (auto &[sid, d] : m_registry.debuggers)
                if (!d.link && d.unknownId == id) {
                    d.link = link;
                    d.unknownId.clear();
                    d.last = link;
                    link->attach(sid, false);
                }
        }
        if (old) {
            old->targetEnded();
            if (m_ctx.plsqlState().observer().get() == old.get())
                m_ctx.plsqlState().setObserver(nullptr);
        }
        return Value::ofText(id);
    }
    if (m == QLatin1String("DEBUG_ON")) {
        requireDebugConnect();
        std::shared_ptr<Link> link;
        {
            std::lock_guard lock(m_registry.mutex);
            const auto it = m_registry.targets.find(m_sid);
            if (it != m_registry.targets.end())
                link = it->second;
        }
        if (!link)
            notATarget();
        m_ctx.plsqlState().setObserver(link);
        return {};
    }
    if (m == QLatin1String("DEBUG_OFF")) {
        m_ctx.plsqlState().setObserver(nullptr);
        return {};
    }
    if (m == QLatin1String("ATTACH_SESSION")) {
        requireDebugConnect();
        const QString id = param(0).kind == VKind::Text ? param(0).text : QString();
        std::shared_ptr<Link> link, previous;
        {
            std::lock_guard lock(m_registry.mutex);
            const auto it = m_registry.byId.find(id);
            if (it != m_registry.byId.end())
                link = it->second;
        }
        if (link && link->targetUser != m_ctx.user() &&
            !m_ctx.hasPrivilege(QStringLiteral("DEBUG ANY PROCEDURE")))
            m_ctx.fail(1031);
        {
            std::lock_guard lock(m_registry.mutex);
            Registry::Debugger &d = m_registry.debuggers[m_sid];
            previous = d.link;
            d.link = link;
            d.unknownId = link ? QString() : id;
            if (link)
                d.last = link;
        }
        if (previous && previous != link)
            previous->detach();
        if (link)
            link->attach(m_sid, m_ctx.hasPrivilege(QStringLiteral("DEBUG ANY PROCEDURE")));
        return {};
    }
    if (m == QLatin1String("DETACH_SESSION")) {
        std::shared_ptr<Link> link;
        {
            std::lock_guard lock(m_registry.mutex);
            const auto it = m_registry.debuggers.find(m_sid);
            if (it != m_registry.debuggers.end()) {
                link = it->second.link;
                it->second.link.reset();
                it->second.unknownId.clear();
            }
        }
        if (link)
            link->detach();
        return {};
    }
    if (m == QLatin1String("SET_TIMEOUT")) {
        const int t = int(std::clamp<qint64>(intOf(param(0)).value_or(kDefaultTimeout), 1, 86400 * 365));
        std::lock_guard lock(m_registry.mutex);
        m_registry.timeouts[m_sid] = t;
        if (const auto it = m_registry.targets.find(m_sid); it != m_registry.targets.end())
            it->second->targetTimeout = t;
        return Value::ofInt(t);
    }
    if (m == QLatin1String("SYNCHRONIZE"))
        return synchronize();
    if (m == QLatin1String("CONTINUE"))
        return continueRun();
    if (m == QLatin1String("ABORT")) {
        const auto l = attached();
        if (!l)
            return code(ErrorCommunication);
        {
            std::lock_guard lock(l->mutex);
            if (l->targetGone || l->mode != Link::Mode::Attached)
                return code(ErrorCommunication);
        }
        abortTarget(*l);
        return code(Success);
    }
    if (m == QLatin1String("TARGET_PROGRAM_RUNNING")) {
        std::shared_ptr<Link> l;
        {
            std::lock_guard lock(m_registry.mutex);
            const auto it = m_registry.debuggers.find(m_sid);
            if (it != m_registry.debuggers.end())
                l = it->second.link ? it->second.link : it->second.last.lock();
        }
        if (!l)
            return Value::ofBool(false);
        std::lock_guard lock(l->mutex);
        return Value::ofBool(l->running && !l->targetGone);
    }
    if (m == QLatin1String("SET_BREAKPOINT"))
        return setBreakpoint();
    if (m == QLatin1String("DELETE_BREAKPOINT"))
        return deleteBreakpoint();
    if (m == QLatin1String("SHOW_BREAKPOINTS")) {
        showBreakpoints();
        return {};
    }
    if (m == QLatin1String("SHOW_SOURCE")) {
        showSource(int(intOf(param(0)).value_or(1)), int(intOf(param(1)).value_or(0)), param(2), 0);
        return {};
    }
    if (m == QLatin1String("SHOW_FRAME_SOURCE")) {
        showSource(int(intOf(param(0)).value_or(1)), int(intOf(param(1)).value_or(0)), param(2),
                   int(intOf(param(3)).value_or(0)));
        return {};
    }
    if (m == QLatin1String("PRINT_BACKTRACE")) {
        printBacktrace();
        return {};
    }
    if (m == QLatin1String("GET_VALUE"))
        return getValue();
    if (m == QLatin1String("SET_VALUE"))
        return setValue();
    m_ctx.fail(6550, {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("DBMS_DEBUG.") + m});
}

} // namespace

Value callDebugPackage(ExecContext &ctx, const QString &subprogram, std::vector<Value> &params,
                       const std::function<std::shared_ptr<const StoredUnit>(qint64)> &unitOf)
{
    Call call(ctx, params, unitOf);
    return call.run(subprogram);
}

} // namespace engine::exec
