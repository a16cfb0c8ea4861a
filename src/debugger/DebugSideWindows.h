#pragma once

// The debugger's four side windows (watches, input, call stack, debug information) as dock
// widgets of its main window, with the rules that show them: a window docked in a collapsed
// area opens the area at a quarter of the width (left, right) or a fifth of the height
// (bottom); an area collapses when its last visible window is hidden; a floating window stays
// above the debugger (a tool window of it); closing one only hides it. Also the value hint of
// the source editor and the commands that fill the windows at a stop.

#include "debugger/DebugSideContext.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>

class QDockWidget;
class QMainWindow;
class QsciScintilla;
class TfmCallStack;
class TfmDebug;
class TfmDebugInfo;
class TfmInputVariable;
class TfmWatchWindow;

class DebugSideWindows : public QObject
{
    Q_OBJECT
public:
    // Creates the four windows hidden, floating, dockable at the host's left, right and bottom.
    DebugSideWindows(QMainWindow *host, debugger::DebugSideContext context);
    ~DebugSideWindows() override;

    // ---- in the debugger window (DebugSideAttach.cpp) ----
    // Creates the side windows of the debugger window and wires them to its commands, to the
    // mouse release in its source editor and to its hooks: each stop's debug information and
    // automatic rows, the watch window docked at Start with the option on, the refresh of the
    // watches and the call stack after a command's stop, the return to idle and the close.
    // Values are read only while a run stands at a stop (running and not waiting). Once per
    // window; a second call returns the first one's windows.
    static DebugSideWindows *attachTo(TfmDebug *window);
    // The side windows of a debugger window, nullptr before attachTo.
    static DebugSideWindows *of(const QObject *window);

    TfmWatchWindow *watchWindow() const { return m_watch; }
    TfmInputVariable *inputWindow() const { return m_input; }
    TfmCallStack *callStackWindow() const { return m_callStack; }
    TfmDebugInfo *debugInfoWindow() const { return m_debugInfo; }
    QDockWidget *dockOf(QWidget *sideWindow) const;

    // ---- docking ----
    // Opens (visible) or collapses an area; with a window given, shows that window. Collapsing
    // an area that shows more than one window does nothing.
    void ShowDockPanel(Qt::DockWidgetArea area, bool visible, QDockWidget *window = nullptr);
    // The showing rule of the commands: a window docked in a collapsed area opens the area with
    // it; any other is shown (and raised).
    void showSideWindow(QWidget *sideWindow);
    // Where floating windows of the given frame sizes go the first time they are shown, in
    // that order: side by side from the area's top right corner leftwards, a row that is full
    // continuing under the one before.
    static QList<QPoint> floatingPlaces(const QRect &area, const QList<QSize> &sizes);
    static constexpr int kPlaceGap = 8;
    // Start with the watch option on: the watch window shown, docked at the right.
    void showWatchDockedRight();
    // Returning to idle closes the four windows.
    void hideAll();
    int visibleDocksIn(Qt::DockWidgetArea area) const;

    // ---- commands ----
    void dxWatchWindowClick();
    void dxCallStackClick();
    void dxDebugInfoClick();
    // "監視ウィンドウへ追加": the selection as a row of the stop's frame, values refreshed, the
    // watch window shown. Nothing for an empty selection or while the run does not stand at a
    // stop.
    void dxAddWatchClick(const QString &selectedText);
    // "入力ウィンドウを表示": the frame label's caption and the selection into the input window,
    // which is shown.
    void dxInputVariableClick(const QString &frameCaption, const QString &selectedText);

    // ---- after every stop ----
    void RefreshWatchValues();
    void ShowDebugCallStack();
    void showDebugInfo(const QString &dbgInfo);
    // The automatic watch variables of a stop (with the option on): the rule by banner, reason
    // and depths, then the collection of frame `depth` up to `currentLine`. Updates
    // lineEventCount.
    void applyAutoVariables(const QString &serverBanner, int reason, int depth, int previousDepth,
                            int currentLine, int &lineEventCount);

    // ---- the value hint of the source editor ----
    // Mouse button released in the editor: its selection's value in the frame of the stop, as
    // the editor's hint, shown at the selection.
    void showValueHint(QsciScintilla *editor);
    void clearValueHint();

private:
    QDockWidget *makeDock(QWidget *content, const QSize &size);
    void docked(QDockWidget *dock, Qt::DockWidgetArea area);
    void openArea(Qt::DockWidgetArea area);

    QMainWindow *m_host;
    debugger::DebugSideContext m_context;
    TfmWatchWindow *m_watch = nullptr;
    TfmInputVariable *m_input = nullptr;
    TfmCallStack *m_callStack = nullptr;
    TfmDebugInfo *m_debugInfo = nullptr;
    QList<QDockWidget *> m_docks;
    QSet<QDockWidget *> m_placed;
    QPointer<QsciScintilla> m_hintEditor;
};
