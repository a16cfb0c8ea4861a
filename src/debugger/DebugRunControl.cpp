/*
 * Turns one debugger command into a series of CONTINUE calls and decides from each stop whether to
 * call again or how the command ended. The loop picks its flags once, then tests each stop in a
 * fixed order: End, a lost run, a failed result, an error reason, and only then the reasons the
 * command itself waits for. The object holds nothing but the target kind, so one instance serves
 * command after command. The box texts and dictionary queries are static and depend on their
 * arguments alone.
 */
#include "debugger/DebugRunControl.h"

#include "sqltext/SqlQuote.h"

namespace debugger {

namespace {

bool isErrorReason(int reason)
{
    return reason == ReasonException || reason == ReasonAbort;
}
bool isExitReason(int reason)
{
    return reason == ReasonExit || reason == ReasonKernelExit;
}

} // namespace

// Continue and StepOut send the same flags, so the difference between them lies in run():
// ReasonFinish ends a StepOut, while a Continue passes over it and calls again.
int DebugRunControl::breakFlags(DebugCommand command)
{
    switch (command) {
    case DebugCommand::Step:
        return kStepFlags;
    case DebugCommand::StepInto:
        return kStepIntoFlags;
    case DebugCommand::Continue:
    case DebugCommand::StepOut:
        break;
    }
    return kContinueFlags;
}

DebugCommandResult DebugRunControl::run(DebugCommand command,
                                        const std::function<DebugStop(int flags)> &next) const
{
    DebugCommandResult r;
    const int flags = breakFlags(command);
    // A reason the command does not list leaves the switch and repeats the call with the same
    // flags. A Continue that gets reasons 8, 8 and 3 returns Stopped with calls at 3.
    for (;;) {
        r.last = next(flags);
        ++r.calls;
        const DebugStop &s = r.last;
        // The wait may have ended the run: End, the ping check or the worksheet's error
        // handler. Neither the reason nor the result means anything then.
        if (s.endPressed) {
            r.outcome = DebugOutcome::Ended;
            return r;
        }
        if (s.runLost) {
            r.outcome = DebugOutcome::Lost;
            return r;
        }
        // A CONTINUE that failed leaves no stop to wait for: repeating it would never end.
        if (s.result != 0) {
            r.outcome = DebugOutcome::Failed;
            return r;
        }
        if (isErrorReason(s.reason)) {
            r.outcome = DebugOutcome::ErrorEnd;
            return r;
        }
        switch (command) {
        case DebugCommand::Continue:
            if (s.reason == ReasonBreakpoint || s.reason == ReasonHandler) {
                r.outcome = DebugOutcome::Stopped;
                return r;
            }
            if (isExitReason(s.reason)) {
                // A typed statement is finished at its first exit. For kind 1 an exit that still
                // names a unit or has a depth above 0 falls through to another CONTINUE.
                if (m_kind != 1) {
                    r.outcome = DebugOutcome::Finished;
                    return r;
                }
                // A stored unit's exit is only the end once the program has left every unit.
                if (s.owner.isEmpty() && s.name.isEmpty() && s.depth == 0) {
                    r.outcome = DebugOutcome::UnitFinished;
                    return r;
                }
            }
            break;
        case DebugCommand::Step:
            if (s.reason == ReasonBreakpoint || s.reason == ReasonLine || s.reason == ReasonHandler) {
                r.outcome = DebugOutcome::Stopped;
                r.continueBack = continueBack(s);
                return r;
            }
            // Unlike Continue, a step takes an exit as the end for both target kinds, without
            // looking at the unit or the depth.
            if (isExitReason(s.reason)) {
                r.outcome = DebugOutcome::Finished;
                return r;
            }
            break;
        case DebugCommand::StepInto:
            // One call: every other reason, the exits included, shows the stop.
            r.outcome = DebugOutcome::Stopped;
            r.continueBack = continueBack(s);
            return r;
        case DebugCommand::StepOut:
            if (s.reason == ReasonFinish || s.reason == ReasonHandler) {
                r.outcome = DebugOutcome::Stopped;
                r.continueBack = continueBack(s);
                return r;
            }
            if (isExitReason(s.reason)) {
                r.outcome = DebugOutcome::Finished;
                return r;
            }
            break;
        }
    }
}

// Depth 1 without a unit name is the launcher's block itself; depth 0 is what run() takes as the
// end of a Continue. This only reports the state: run() makes no further call for it, so the
// caller has to send the Continue.
bool DebugRunControl::continueBack(const DebugStop &stop) const
{
    return m_kind == 1 && stop.owner.isEmpty() && stop.name.isEmpty() && stop.depth == 1;
}

QString DebugRunControl::breakErrorText(int reason, int line, const QString &owner, const QString &name,
                                        const QString &serverError)
{
    if (!isErrorReason(reason))
        return {};
    QString text = QString::number(line) + QStringLiteral("行目でエラーが発生しました。");
    if (!owner.isEmpty() && !name.isEmpty())
        text = owner + u'.' + name + u'\n' + text;
    // An application's error number has no server text: the code alone, without the ": ".
    QString error = serverError.trimmed();
    // Trimming comes first so that "ORA-20001: " ends in its colon and becomes "ORA-20001".
    if (error.endsWith(u':'))
        error.chop(1);
    if (!error.isEmpty())
        text += u'\n' + error;
    return text;
}

QString DebugRunControl::errorEndText(const QString &breakErrorText)
{
    return breakErrorText + QStringLiteral("\nデバッグを終了します。");
}

QString DebugRunControl::finishedText()
{
    return QStringLiteral("実行が完了しました。");
}

QString DebugRunControl::unitFinishedText(const QString &schema, const QString &object)
{
    return schema + u'.' + object + u'\n' + finishedText();
}

// The view name goes into the statement as it stands, so it must be a fixed dictionary view; owner
// and name are quoted as literals and have to match the dictionary's case. A specification shares
// its name with the body but counts its own lines, so without the TYPE condition a longer
// specification would give the maximum.
QString DebugRunControl::maxLineSql(const QString &view, const QString &owner, const QString &name)
{
    return QStringLiteral("SELECT MAX(LINE) AS MAX_LINE FROM ") + view + QStringLiteral(" ") +
           QStringLiteral("WHERE OWNER = ") + sqltext::quoteLiteral(owner) + QStringLiteral(" ") +
           QStringLiteral("AND NAME = ") + sqltext::quoteLiteral(name) + QStringLiteral(" ") +
           QStringLiteral("AND (TYPE <> 'PACKAGE' AND TYPE <> 'TYPE') ");
}

// A package with a body has two rows under one name; dropping the body types leaves the single row
// PACKAGE.
QString DebugRunControl::objectTypeSql(const QString &view, const QString &owner, const QString &name)
{
    return QStringLiteral("SELECT OBJECT_TYPE FROM ") + view + QStringLiteral(" ") +
           QStringLiteral("WHERE OWNER = ") + sqltext::quoteLiteral(owner) + QStringLiteral(" ") +
           QStringLiteral("AND OBJECT_NAME = ") + sqltext::quoteLiteral(name) + QStringLiteral(" ") +
           QStringLiteral("AND (OBJECT_TYPE <> 'PACKAGE BODY' AND OBJECT_TYPE <> 'TYPE BODY') ");
}

} // namespace debugger
