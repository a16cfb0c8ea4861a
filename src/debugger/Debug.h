#pragma once

// The PL/SQL debugger window. It clones the worksheet's session into a target session, which
// runs the statement of the window's editor, and a debug session, which attaches to it with
// DBMS_DEBUG and drives it from stop to stop. Shown application-modal: openFor returns when
// the window has closed.

#include "debugger/DebugRunControl.h"
#include "editor/EditorHost.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>

class QAction;
class QEventLoop;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;
class QsciScintilla;
class OraQuery;
class OraSession;
class TfmSQLChild;
class TfmDebug;

// Every 100 ms, while a run lasts, checks that the worksheet's own session still answers. The
// check itself runs on the user-interface thread, so it happens only while that thread
// processes events; the window never waits for this thread, which frees itself when its loop
// ends.
class TChkServerPing : public QThread
{
    Q_OBJECT
public:
    explicit TChkServerPing(TfmDebug *window);
    ~TChkServerPing() override;

    // Threads alive at this moment, for the window's one-at-a-time rule.
    static int liveCount();

protected:
    void run() override;

private:
    QObject *m_relay = nullptr;
};

class TfmDebug : public QMainWindow, public EditorHost
{
    Q_OBJECT
public:
    // The creation steps: the two sessions cloned from the worksheet's, the probe version, the
    // server banner, the options and, for a typed statement, Debug.txt.
    explicit TfmDebug(TfmSQLChild *worksheet);
    ~TfmDebug() override;

    // Creates the window for the worksheet, puts a stored unit's block into the statement editor
    // with the breakpoint style on line callLine (counted from 0; none when block is empty), shows
    // it maximised and application-modal and returns when it has closed.
    static void openFor(TfmSQLChild *worksheet, const QStringList &block = {}, int callLine = -1);

    // Shows the window modally with a local event loop; returns once it has closed. The window
    // frees itself afterwards (deleteLater).
    void showModal();

    // Appends lines to the statement editor; the line callLine (0-based) of the editor gets the
    // breakpoint style.
    void appendBlock(const QStringList &lines, int callLine);

    // ---- EditorHost: completion in the statement editor ----
    const EditorTraits &editorTraits() const override;
    QsciScintilla *mainEditor() const override;
    QWidget *hostWindow() const override;

    // ---- line styles of both editors ----
    enum LineStyle
    {
        BreakpointStyle = 0,
        ExecutionStyle = 1
    };
    static bool hasLineStyle(QsciScintilla *editor, int line, LineStyle style); // line from 0
    // Sets the style on the line, or clears the line's style when it already has it.
    static void toggleLineStyle(QsciScintilla *editor, int line, LineStyle style);
    static void clearLineStyle(QsciScintilla *editor, int line);
    static void clearAllLineStyles(QsciScintilla *editor);

    // ---- run control ----
    int ContinueDebug(int flags);
    bool SetDebugBreakpoint(int line);
    bool DeleteDebugBreakpoint(int line);
    void AbortDebug();
    void FinishDebug();
    void DetachDebugSession();
    bool IsTargetProgramRunning();
    // The ping thread's check; runs on the user-interface thread. False when the session was
    // lost (the run was ended and the window closed).
    bool CheckServerPing();

    // After every stop; filled by the watch and call-stack windows.
    void RefreshWatchValues();
    void ShowDebugCallStack();

    // True while the window waits for the target (start, SYNCHRONIZE, CONTINUE, a broken
    // execution ending): every command but End is off then.
    bool waiting() const { return m_waiting > 0; }
    bool running() const;
    TfmSQLChild *worksheet() const;

    // ---- fields ----
    QString DebugSessionId;
    QString ProgramOwner;
    QString ProgramName;
    QString BreakErrorText;
    QString ServerBannerText;
    QString DebugInfoText; // DBGINFO of the last stop, for the debug-information window
    int CurrentLine = 0;
    int StackDepth = 0;
    int PreviousDepth = 0;
    int LineEventCount = 0;
    bool SettingStartBreakpoints = false;
    QPointer<TChkServerPing> PingThread;

    // ---- database components ----
    std::unique_ptr<OraSession> OraSnDbg;
    std::unique_ptr<OraSession> OraSnTgt;
    OraQuery *OraQyDbg = nullptr;
    OraQuery *OraQySync = nullptr;
    OraQuery *OraQyTgt = nullptr;
    OraQuery *OraQyExec = nullptr;

    // ---- controls ----
    QMenuBar *dxDebugMenu = nullptr;
    QMenu *dxMenuDebug = nullptr;
    QMenu *dxMenuView = nullptr;
    QToolBar *dxDebugToolBar = nullptr;
    QLabel *dxProbeVer = nullptr;
    QMenu *dxSQLPopup = nullptr;
    QMenu *dxDebugPopup = nullptr;
    QWidget *pnlSQL = nullptr;
    QWidget *pnlDebug = nullptr;
    QsciScintilla *edtSQL = nullptr;
    QsciScintilla *edtDebug = nullptr;
    QLabel *lblFrmNo = nullptr;
    QLabel *lblPrgUnit = nullptr;
    QLabel *lblPrgUnitType = nullptr;

    QAction *dxStart = nullptr;
    QAction *dxEnd = nullptr;
    QAction *dxContinue = nullptr;
    QAction *dxStep = nullptr;
    QAction *dxStepIn = nullptr;
    QAction *dxStepOut = nullptr;
    QAction *dxSetBrkPoint = nullptr;
    QAction *dxDelBrkPoint = nullptr;
    QAction *dxInputVariable = nullptr;
    QAction *dxDebugInfo = nullptr;
    QAction *dxWatchWindow = nullptr;
    QAction *dxAddWatch = nullptr;
    QAction *dxCallStack = nullptr;
    QAction *dxOption = nullptr;
    QAction *dxClose = nullptr;

    // The side windows hook in here: at the end of each stop's display (with its reason), after
    // Start has synchronised, for the watches and the call stack after a command's stop, when the
    // run returns to idle and when the window closes.
    std::function<void(int reason)> onStopShown;
    std::function<void()> onRunStarted;
    std::function<void()> onRefreshWatches;
    std::function<void()> onShowCallStack;
    std::function<void()> onIdle;
    std::function<void()> onClosing;
    // The input-window, debug-information, watch-window, add-to-watch and call-stack commands
    // follow the running layout once the side windows exist.
    bool SideWindowCommands = false;
    void updateCommands();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();
    void FormCreate();
    void FormShow();
    void FormClose();
    bool FormCloseQuery();

    void dxStartClick();
    void dxEndClick();
    void dxContinueClick();
    void dxStepClick();
    void dxStepInClick();
    void dxStepOutClick();
    void dxBrkPointClick(int tag);
    void dxOptionClick();
    void edtSQLMarginClicked(int margin, int line);
    void edtDebugMarginClicked(int margin, int line);

    void clearStopDisplay();
    bool startRun();
    void runCommand(debugger::DebugCommand command);
    void errorEnd();
    void loseRun();
    void tearDownSynchronize();
    bool endDuringWait();
    void breakExecution();
    void disconnectSessions();
    void applyIdleLayout();
    void applyRunningLayout();
    void returnToIdle();
    void closeFromCommand();
    void stopPingThread();
    void restoreExecutionStyle();
    // On line (from 0) of the source: 0 sets a breakpoint, 1 deletes it, -1 deletes the one
    // the server has there or else sets one.
    void setOrDeleteBreakpoint(int line, int tag);
    // A breakpoint of the stop's unit on line: found (1 or 0), or its number.
    int findBreakpoint(bool number, int line);
    void waitWhileExecuting(OraQuery *query);
    void enterWait();
    void leaveWait();
    void enterHandler();
    void leaveHandler();
    void closeWhenIdle();

    QPointer<TfmSQLChild> m_ws;
    QString m_caption;
    QString m_sourceOwner; // the unit whose source edtDebug shows
    QString m_sourceName;
    QEventLoop *m_loop = nullptr;
    int m_waiting = 0;
    int m_handlers = 0;
    int m_lastResult = 0;
    bool m_endRequested = false;
    bool m_closeRequested = false;
    bool m_sessionsOk = false;
    bool m_runningLayout = false;
    bool m_startWaiting = false; // Start waits for the target to reach PL/SQL
    bool m_stepInOutAllowed = true;
    bool m_closed = false;
    bool m_firstShow = true;
};

extern TfmDebug *fmDebug;
