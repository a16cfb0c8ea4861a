#pragma once

// The PL/SQL debugger window. It clones the worksheet's session into a target session, which
// runs the statement of the window's editor, and a debug session, which attaches to it with
// DBMS_DEBUG and drives it from stop to stop. Shown application-modal: openFor returns when
// the window has closed.

#include "debugger/DebugRunControl.h"

#include <QMainWindow>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>

class QAction;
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
    QPointer<TfmDebug> m_window;
};

class TfmDebug : public QMainWindow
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

    // Called at the end of each stop's display and when the run returns to idle; the side
    // windows hook in here.
    std::function<void()> onStopShown;
    std::function<void()> onIdle;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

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

    bool startRun();
    void runCommand(debugger::DebugCommand command);
    void errorEnd();
    void loseRun();
    void tearDownSynchronize();
    void breakExecution();
    void applyIdleLayout();
    void applyRunningLayout();
    void returnToIdle();
    void updateCommands();
    void closeFromCommand();
    void stopPingThread();
    void restoreExecutionStyle();
    int findBreakpoint(const QString &block, const QString &outName, int line);
    bool isAlive() const;
    void waitWhileExecuting(OraQuery *query);

    QPointer<TfmSQLChild> m_ws;
    QString m_caption;
    int m_waiting = 0;
    bool m_endRequested = false;
    bool m_closeHeld = false;
    bool m_closing = false;
    bool m_sessionsOk = false;
    bool m_closed = false;
    bool m_firstShow = true;
    std::shared_ptr<bool> m_alive;
};

extern TfmDebug *fmDebug;
