#pragma once

// What every run of a statement in a worksheet shares: the poll loops, the status
// panels and text view of a result tab, the capture of an error the handler did not
// see, and the main window's command state. Internal to the worksheet's companion
// files; other windows go through TfmSQLChild.

#include <QString>

#include <optional>

class OraQuery;
class OraSession;
class QAction;
class QElapsedTimer;
class ResultStatusBar;
class TfmSQLChild;

namespace WorksheetRun {

// ---- polling ----
// The running time shown while a statement works, from the milliseconds since its start.
using LiveText = QString (*)(qint64);
// Waits while q executes, showing the running time in panel 3 of bar (when given);
// returns early once the user asked to cancel.
void pollExecuting(TfmSQLChild *w, OraQuery *q, ResultStatusBar *bar, const QElapsedTimer &start,
                   LiveText liveText);
// Waits while q fetches, showing the running time in panel 3 and the rows so far in
// panel 1; returns early once the user asked to cancel.
void pollFetching(TfmSQLChild *w, OraQuery *q, ResultStatusBar *bar, const QElapsedTimer &start,
                  LiveText liveText);
// Waits until q neither executes nor fetches, at most timeoutMs.
void waitUntilIdle(OraQuery *q, int timeoutMs);

// ---- error capture ----
// Takes a failure of q that did not reach the error handler into LastErrorText (a
// cancel is not a failure; an error already taken stays).
void takeUnreportedError(TfmSQLChild *w, OraQuery *q);
// Whether the session holds an open transaction; false when it cannot tell.
bool sessionInTransaction(OraSession *session);

// ---- result tab [k][r]; a tab that does not exist is left alone ----
ResultStatusBar *statusBar(TfmSQLChild *w, int k, int r);
void setPanel(TfmSQLChild *w, int k, int r, int panel, const QString &text);
void setTextView(TfmSQLChild *w, int k, int r, const QString &text);
QString textView(TfmSQLChild *w, int k, int r);
// Brings the text view to the front; hideGrid hides the grid and its column list.
void showTextViewInFront(TfmSQLChild *w, int k, int r, bool hideGrid = true);
// "結果n", marked with " ×" when its statement failed.
void setResultCaption(TfmSQLChild *w, int k, int r, bool failed);
// The result tab's error state for a statement that failed while it ran: the text
// view with the message, the panels and the marked caption.
void showRunFailure(TfmSQLChild *w, int k, int r, const QString &message);

// ---- the main window's command state ----
QAction *mainCommand(const QString &name);
// Enables a command and, when visible is given, shows or hides it.
void setCommand(const QString &name, bool enabled, std::optional<bool> visible = std::nullopt);
// Whether some part of the program has given the command its operation.
bool commandWired(const QString &name);
// The result grids are editable only once applying the edits is built: an edit that
// could not be applied would be lost without a word.
inline bool gridEditingBuilt()
{
    return commandWired(QStringLiteral("dxApplyGrid1"));
}
// Enables a command, or the menu of that name when there is no such command.
void setCommandOrMenu(const QString &name, bool enabled);

} // namespace WorksheetRun
