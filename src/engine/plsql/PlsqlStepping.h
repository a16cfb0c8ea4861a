#pragma once

// Stepping through running PL/SQL. An observer attached to a session
// (`SessionState::setObserver`) hears the interpreter's events on the session's own thread
// and answers with what it wants to stop at next; while it holds the event it may park the
// thread (`StepGate`) and have it read and set variables of the frames (`StepTarget`), so that
// interpreter state is only ever touched by its own thread. Without an observer each event
// costs one test of a pointer.

#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace engine::plsql {

enum class StepEventKind
{
    Starting,   // a top-level call begins (the first frame pushed, before its first line)
    Line,       // a line with a statement or an initialised declaration is reached
    Breakpoint, // such a line carries a breakpoint (StepObserver::breakpointAt)
    Enter,      // a unit with debug information is entered, at its heading
    Return,     // a frame returned: reported in the caller at the call's line
    Exception,  // an exception was raised, at the raising line
    Handler,    // an exception handler starts, at its first statement
    Finish,     // the top-level call ended (normally or with an error other than a cancel)
    Abort,      // the top-level call ended by abort, cancel or KILL SESSION
};

// What stops next, besides breakpoints (always) and Starting, Finish, Abort (always told).
enum StepStop : unsigned
{
    StopNextLine = 1u << 0,  // the next line in the frame, or once it returned, in its caller
    StopAnyCall = 1u << 1,   // the next line anywhere; entry into a unit with debug information
    StopAnyReturn = 1u << 2, // any return, in the caller at the call's line
    StopException = 1u << 3, // an exception no handler of the program will catch
    StopHandler = 1u << 4,   // the first statement of a handler
};

enum class FrameKind
{
    Anonymous, // an anonymous block and its local subprograms
    TopLevel,  // a standalone procedure or function, a package heading
    Body,      // a package or type body
    Trigger,
};

struct StepEvent
{
    StepEventKind kind = StepEventKind::Line;
    int line = 0;             // in the current frame's unit (0 when no frame is left)
    int depth = 0;            // active frames
    int interpreterDepth = 0; // SQL-to-PL/SQL nestings, 1 at the top
    int breakpoint = 0;       // Breakpoint: its number
    int errorCode = 0;        // Exception: the Oracle code (1403 for NO_DATA_FOUND); Finish: the error
    QString errorText;        // Exception: the error's text as SQLERRM gives it in a handler
    bool handled = false;     // Exception: a handler of the program will catch it
};

// How the observer lets the thread go on.
struct StepResume
{
    unsigned stops = 0; // StepStop flags
    bool abort = false; // end the call with ORA-01013
};

// Identifies the running code for breakpoints: a stored unit by its object id, an anonymous
// block by itself (valid while it runs).
struct StepUnitKey
{
    qint64 objectId = 0;
    const void *code = nullptr;
};

struct StepFrame
{
    QString owner, unit; // empty (NULL) for anonymous code and its locals
    QString subprogram;  // the subprogram running in a package
    FrameKind kind = FrameKind::Anonymous;
    int line = 0;
    bool debugInfo = false;
    qint64 serial = 0; // the unit's compile serial
    int interpreterDepth = 1;
    StepUnitKey key;
};

enum class StepStatus
{
    Success,
    NullValue,      // read: the value is NULL
    BogusFrame,     // no such frame
    NoDebugInfo,    // the frame's unit has no debug information
    NoSuchObject,   // unknown name, field or element
    IndexedTable,   // read: a collection without an index
    UnknownType,    // read: a whole record
    IllegalValue,   // assign: not convertible, a constant or an IN parameter
    IllegalNull,    // assign: NULL into NOT NULL
    NameIncomplete, // assign: a whole record or collection
    ValueMalformed, // assign: not exactly one assignment
};

// The parked thread's side: valid only during StepObserver::onEvent, on the session's thread.
// Frames count from the oldest (1) to depth(); 0 is the current one.
class StepTarget
{
public:
    virtual int depth() const = 0;
    virtual int interpreterDepth() const = 0;
    virtual std::optional<StepFrame> frame(int k) const = 0;
    // The lines of the frame's unit (an anonymous block: the text executed; CR LF, LF and CR end lines).
    virtual QStringList sourceLines(int k) const = 0;
    // A name as PL/SQL resolves it at the frame's current line (name, rec.field, tab(n)), as
    // text: numbers as TO_CHAR, dates in `dateFormat` (else NLS_DATE_FORMAT), BOOLEAN TRUE/FALSE.
    virtual StepStatus read(int k, const QString &name, const QString &dateFormat, QString *text) = 0;
    // Exactly one `target := expression;` in the frame's scope.
    virtual StepStatus assign(int k, const QString &assignment) = 0;
    // Whether a line of the frame's unit, or of a stored unit, begins a statement or an
    // initialised declaration; nullopt when there is no such frame or unit.
    virtual std::optional<bool> executableLine(int k, int line) = 0;
    virtual std::optional<bool> executableLineOf(qint64 objectId, int line) = 0;
    // A cancel or KILL SESSION is pending: a park must end.
    virtual bool interrupted() const = 0;

protected:
    ~StepTarget() = default;
};

class StepObserver
{
public:
    virtual ~StepObserver() = default;
    // On the session's thread. Finish and Abort are told only: the answer is not used there.
    virtual StepResume onEvent(const StepEvent &event, StepTarget &target) = 0;
    // A breakpoint's number on a line about to run in a unit with debug information, else 0.
    virtual int breakpointAt(const StepUnitKey &, int /*line*/) { return 0; }
    // Whether a stored unit compiled with debug information may be stepped through and its
    // values shown (asked once per frame); a unit refused runs as one without debug information.
    virtual bool mayDebug(const StepUnitKey &, const QString & /*owner*/) { return true; }
};

// Parking: the observer calls park() from onEvent; another thread waits for the park, has
// work done on the parked thread and releases it. A park ends at release, close(), a pending
// cancel or KILL SESSION (the target's interrupted(), then seen by the interpreter) or after
// its time-out (answering onTimeout).
class StepGate
{
public:
    // The target's side.
    StepResume park(const StepEvent &event, StepTarget &target, std::chrono::milliseconds timeout,
                    StepResume onTimeout);
    // The debugger's side: the next park not yet taken, or nullopt after the time-out.
    std::optional<StepEvent> waitForPark(std::chrono::milliseconds timeout);
    // Runs work on the parked thread; false when nothing is parked or the park ended before
    // the work started (work that started is waited for).
    bool call(const std::function<void(StepTarget &)> &work, std::chrono::milliseconds timeout);
    bool release(const StepResume &resume); // false when nothing is parked
    bool parked() const;
    void close(); // releases the park and refuses any later one

private:
    struct Work
    {
        std::function<void(StepTarget &)> fn;
        bool started = false, done = false;
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_parked = false, m_closed = false;
    std::optional<StepResume> m_release;
    StepEvent m_event;
    quint64 m_serial = 0, m_taken = 0;
    std::deque<std::shared_ptr<Work>> m_work;
};

} // namespace engine::plsql
