#pragma once

// The run control of the debugger window without its widgets: which break flags each command
// sends, how its loop reads the stops, when a step that returned to the launcher's block goes
// on by itself, and how a run ends for a typed statement and for a stored unit. The window
// performs each CONTINUE and hands the stop back; the texts of the boxes are chosen here too.

#include <QString>

#include <functional>

namespace debugger {

// DBMS_DEBUG's stop reasons the window tells apart.
enum DebugReason
{
    ReasonBreakpoint = 3,
    ReasonFinish = 8,
    ReasonLine = 9,
    ReasonException = 11,
    ReasonExit = 15,
    ReasonHandler = 16,
    ReasonAbort = 21,
    ReasonKernelExit = 25,
};

// The break flags, as sums of DBMS_DEBUG's constants.
inline constexpr int kStepFlags = 2082;     // handler + next line + exception
inline constexpr int kStepIntoFlags = 2062; // handler + any call + exception
inline constexpr int kContinueFlags = 2562; // handler + any return + exception

enum class DebugCommand
{
    Continue,
    Step,
    StepInto,
    StepOut
};

// What one CONTINUE left behind, as the window read it.
struct DebugStop
{
    int result = 0; // CONTINUE's own result; 0 is success
    int reason = 0;
    QString owner; // the unit of the stop; empty in an anonymous block
    QString name;
    int depth = 0;
    bool runLost = false;    // the worksheet's error handler ended the run during the wait
    bool endPressed = false; // End was pressed during the wait
};

// How a command's loop ended.
enum class DebugOutcome
{
    Stopped,      // show the stop (watches, call stack)
    ErrorEnd,     // an exception or an abort: the error box, then abort the run
    Finished,     // the run went to its end: detach, disconnect, "実行が完了しました。"
    UnitFinished, // a stored unit's run ended: abort, close, the box naming the unit
    Lost,         // the run was lost while waiting: the recorded error, then tear down
    Failed,       // CONTINUE answered an error: its text in a warning, then abort
    Ended,        // End was pressed meanwhile; its handler ends the run
};

struct DebugCommandResult
{
    DebugOutcome outcome = DebugOutcome::Stopped;
    bool continueBack = false; // Stopped in the launcher's block after the unit returned
    int calls = 0;             // CONTINUE calls made
    DebugStop last;
};

class DebugRunControl
{
public:
    // targetKind: 0 a typed statement, 1 a stored unit started from its launcher block.
    explicit DebugRunControl(int targetKind) : m_kind(targetKind) {}

    int targetKind() const { return m_kind; }

    static int breakFlags(DebugCommand command);

    // Runs the command's loop. `next` makes one CONTINUE with the given flags and returns the stop.
    DebugCommandResult run(DebugCommand command, const std::function<DebugStop(int flags)> &next) const;

    // A step of a stored unit's run that came back to the launcher's block goes on to the end.
    bool continueBack(const DebugStop &stop) const;

    // For a stored unit the error end closes the window before its box; a typed statement's
    // window stays open, idle.
    bool errorEndClosesWindow() const { return m_kind == 1; }
    bool endClosesWindow() const { return m_kind == 1; }

    // The text of a stop by exception or abort (empty for other reasons): the line, before it
    // the unit when the stop lies in a named one, and after it the server's error (its ORA- code
    // and text) when the stop names one.
    static QString breakErrorText(int reason, int line, const QString &owner, const QString &name,
                                  const QString &serverError = {});
    static QString errorEndText(const QString &breakErrorText);
    static QString finishedText();
    static QString unitFinishedText(const QString &schema, const QString &object);

    // The last source line of a unit's body, for the lines CONTINUE reads after the stop; view
    // DBA_SOURCE or ALL_SOURCE.
    static QString maxLineSql(const QString &view, const QString &owner, const QString &name);
    // The kind of the stop's unit (a body gives its specification's); view DBA_OBJECTS or
    // ALL_OBJECTS.
    static QString objectTypeSql(const QString &view, const QString &owner, const QString &name);

private:
    int m_kind;
};

} // namespace debugger
