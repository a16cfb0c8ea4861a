#pragma once

// The object source window: the DDL of one schema object, of every object of a kind
// in a schema, or of roles, profiles or users, as one script in an editor the user
// may edit, print and save; nothing is executed. The whole extraction runs while the
// window is made, before it is shown, under a wait box that appears only when the run
// lasts.

#include "editor/EditorHost.h"
#include "tools/ObjDdlRules.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;
class QsciScintilla;
class TfmSQLChild;
class TfmWaitMsg;

class TfmObjDdl : public QDialog, public EditorHost
{
    Q_OBJECT
public:
    // Builds the script for worksheet (ObjectSourceKind and its focused nodes); owner
    // is the window's parent. The worksheet's WaitCancelRequested is set afterwards
    // when nothing was found or the user cancelled.
    TfmObjDdl(TfmSQLChild *worksheet, QWidget *owner);
    ~TfmObjDdl() override;

    // ---- EditorHost ----
    const EditorTraits &editorTraits() const override;
    QsciScintilla *mainEditor() const override { return edtDDL; }
    QWidget *hostWindow() const override { return const_cast<TfmObjDdl *>(this); }

    QsciScintilla *edtDDL = nullptr;
    QMenuBar *dxDDLMenu = nullptr;
    QToolBar *dxDDLToolBar = nullptr;
    QMenu *dxFile = nullptr;
    QMenu *dxEdit = nullptr;
    QMenu *dxDDLPopup = nullptr;
    QAction *dxSaveAs = nullptr;
    QAction *dxPrint = nullptr;
    QAction *dxPrintPreview = nullptr;
    QAction *dxClose = nullptr;
    // The names of this run, in the order of the name list.
    QStringList ObjectNames;
    // Shows the wait box once the run has lasted kWaitBoxDelayMs.
    QTimer *WaitBoxTimer = nullptr;
    // The run's wait box while the run lasts (hidden until WaitBoxTimer fires).
    TfmWaitMsg *waitBox() const;

    // The handler of WaitBoxTimer: stops it, sets the default cursor, shows the box.
    void ShowWaitBox();
    void dxSaveAsClick();
    void dxCloseClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    void buildWindow();
    void FormCreate();
    void FormResize();
    void readNames();
    void runLoop();
    // Keeps the wait box alive; true when the run must stop (cancel, or the worksheet
    // is closing or gone).
    bool keepAliveAndCheck();
    bool stopRequested() const;
    void endRun();

    friend class ObjDdlRun;

    QPointer<TfmSQLChild> m_ws;
    QPointer<TfmWaitMsg> m_waitBox;
    objddl::RunPlan m_plan;
    QString m_script;
    // The save dialog's last name: the proposal for the kinds without a file word.
    QString m_lastFileName;
};

// The window's maker in the tool-window registry and the main window's
// "オブジェクトソースを取得" commands of the kinds whose blocks are built (read here or
// taken from a designer).
void registerObjectSourceWindow();
