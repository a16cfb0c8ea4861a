/*
 * Gathers the source text of the selected objects into one script and shows it in an editor that
 * can save and print it. The whole run takes place inside the constructor: FormCreate plans it
 * from the worksheet's selection, readNames fetches the names, runLoop appends a block for each
 * name to m_script, and endRun puts the script into the editor on every way out. Events are
 * processed between the reads, so the worksheet may vanish or a stop may be asked for at those
 * points; m_ws and WaitCancelRequested are therefore tested again after them. ObjDdlRun filters
 * input and closes meanwhile.
 */
#include "tools/ObjDdl.h"

#include "app/CommandGlyphs.h"
#include "app/FileChooser.h"
#include "app/SQLMain.h"
#include "browser/SecurityTreeRules.h"
#include "core/Settings.h"
#include "core/ShellWindow.h"
#include "editor/CompletionPopup.h"
#include "editor/EditorCommands.h"
#include "editor/EditorEscape.h"
#include "editor/EditorScrollBars.h"
#include "editor/Search.h"
#include "editor/SqlLexer.h"
#include "objcmd/DictReader.h"
#include "objcmd/DropCommands.h"
#include "objcmd/ToolWindows.h"
#include "oradb/OraQuery.h"
#include "platform/MessageBoxes.h"
#include "platform/TextFile.h"
#include "saved/SavedEditor.h"
#include "tools/ObjectSourceBlocks.h"
#include "tools/ObjectSourceDesigners.h"
#include "worksheet/SQLChild.h"
#include "worksheet/WaitMsg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontComboBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include <exception>

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// "Set the screen cursor to the default" while an opener's hourglass is held: the
// opener still pops its own cursor when it is done.
void defaultCursor()
{
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::ArrowCursor);
}

// Finds an action directly in the menu by its object name. nullptr when the menu has none; the
// toolbar loop then leaves that button out.
QAction *findAction(QMenu *menu, const char *name)
{
    for (QAction *a : menu->actions())
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

// Names the events a run holds back. Paint and timer events are not among them, so windows are
// still redrawn and WaitBoxTimer can fire.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// The event's target need not be a widget, a shortcut's action for example; the nearest widget
// among its parents stands for it, or nullptr when there is none.
QWidget *widgetOf(QObject *object)
{
    for (QObject *o = object; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<QWidget *>(o);
    return nullptr;
}

} // namespace

// While a run lasts, events are processed only to keep the wait box alive: the user's
// input reaches the wait box and a box shown meanwhile, nothing else, so no other
// command can use the worksheet's dictionary query under the run. A close of the
// worksheet or of the program is held back: it ends the run as a cancel would, and
// the close is made once the run is over.
class ObjDdlRun : public QObject
{
public:
    // Installed on the application, so it sees the events of all windows for as long as this
    // object lives.
    explicit ObjDdlRun(TfmObjDdl *window) : m_window(window) { qApp->installEventFilter(this); }
    ~ObjDdlRun() override
    {
        // The filter goes first, or the close made below could be held back again. That close
        // waits for an event loop, so it does not run inside this destructor, and the QPointer
        // covers a target deleted in the meantime.
        qApp->removeEventFilter(this);
        if (m_heldClose) {
            QPointer<QWidget> target = m_heldClose;
            QTimer::singleShot(0, qApp, [target] {
                if (target)
                    target->close();
            });
        }
    }
    ObjDdlRun(const ObjDdlRun &) = delete;
    ObjDdlRun &operator=(const ObjDdlRun &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Closes are sorted out first, since they are not user input and would otherwise pass the
        // next test.
        if (event->type() == QEvent::Close && watched->isWidgetType())
            return holdClose(static_cast<QWidget *>(watched), event);
        if (!isUserInput(event->type()))
            return false;
        QWidget *widget = widgetOf(watched);
        QWidget *top = widget ? widget->window() : nullptr;
        if (top && (top == m_window->waitBox() || top == QApplication::activeModalWidget()))
            return false;
        event->accept();
        return true;
    }

private:
    bool holdClose(QWidget *closing, QEvent *event)
    {
        // Concerns the worksheet and the windows that contain it; other closes, such as that of
        // the wait box, go through.
        TfmSQLChild *ws = m_window->m_ws;
        if (!ws || (closing != ws && !closing->isAncestorOf(ws)))
            return false;
        // The outermost window asked wins: closing the program closes the worksheet too.
        if (!m_heldClose || closing->isAncestorOf(m_heldClose))
            m_heldClose = closing;
        // The loop sees this flag at its next check. Ignoring the event makes the close count as
        // refused for now; the target is closed again when the run object is destroyed.
        ws->WaitCancelRequested = true;
        event->ignore();
        return true;
    }

    TfmObjDdl *m_window;
    QPointer<QWidget> m_heldClose;
};

TfmObjDdl::TfmObjDdl(TfmSQLChild *worksheet, QWidget *owner) : QDialog(owner), m_ws(worksheet)
{
    setObjectName(QStringLiteral("fmObjDdl"));
    setWindowTitle(objddl::kWindowCaption);
    setModal(true);
    // The editor has to exist before FormCreate, whose endRun writes the script into it. The
    // constructor returns when the run is over, so the window first appears with its text
    // complete.
    buildWindow();
    registerEditorHost(this);
    FormCreate();
}

TfmObjDdl::~TfmObjDdl()
{
    // The host list must not keep a pointer to a destroyed window.
    unregisterEditorHost(this);
}

TfmWaitMsg *TfmObjDdl::waitBox() const
{
    return m_waitBox.data();
}

const EditorTraits &TfmObjDdl::editorTraits() const
{
    return EditorTraits::forCode(ObjectSourceEditor);
}

void TfmObjDdl::buildWindow()
{
    WaitBoxTimer = new QTimer(this);
    WaitBoxTimer->setObjectName(QStringLiteral("WaitBoxTimer"));
    // Delays the wait box, so a short run ends without showing it. The timer repeats, but
    // ShowWaitBox stops it at the first tick.
    WaitBoxTimer->setInterval(objddl::kWaitBoxDelayMs);
    WaitBoxTimer->setSingleShot(false);
    connect(WaitBoxTimer, &QTimer::timeout, this, &TfmObjDdl::ShowWaitBox);

    edtDDL = createSavedEditor(this);
    edtDDL->setObjectName(QStringLiteral("edtDDL"));
    edtDDL->setLexer(copyOfSQLParserDef(edtDDL));
    if (fmSQLMain)
        fmSQLMain->applyBoxFontTo(edtDDL);
    edtDDL->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edtDDL->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The caret stays within the text: no virtual space past a line's end.
    edtDDL->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS, 0L);
    // Esc closes the window, as in its other controls.
    letEscapeReachWindow(edtDDL);

    dxDDLMenu = new QMenuBar(this);
    dxDDLMenu->setObjectName(QStringLiteral("dxDDLMenu"));
    dxFile = dxDDLMenu->addMenu(QStringLiteral("ファイル(&F)"));
    dxFile->setObjectName(QStringLiteral("dxFile"));
    // The object names given here are also the keys used to find toolbar glyphs, so they must not
    // be changed on their own.
    auto item = [this](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    dxSaveAs = item(dxFile, "dxSaveAs", QStringLiteral("名前を付けて保存"));
    dxFile->addSeparator();
    dxPrint = item(dxFile, "dxPrint", QStringLiteral("印刷(&P)"));
    dxPrintPreview = item(dxFile, "dxPrintPreview", QStringLiteral("印刷プレビュー(&V)"));
    dxFile->addSeparator();
    dxClose = item(dxFile, "dxClose", QStringLiteral("閉じる(&X)"));
    connect(dxSaveAs, &QAction::triggered, this, &TfmObjDdl::dxSaveAsClick);
    connect(dxPrint, &QAction::triggered, this, [this] { EditorCommands::print(this); });
    connect(dxPrintPreview, &QAction::triggered, this, [this] { EditorCommands::preview(this); });
    connect(dxClose, &QAction::triggered, this, &TfmObjDdl::dxCloseClick);

    dxEdit = dxDDLMenu->addMenu(QStringLiteral("編集(&E)"));
    dxEdit->setObjectName(QStringLiteral("dxEdit"));
    // Must run before the toolbar groups are built, because findAction looks for the edit actions
    // in this menu.
    EditorCommands::fillEditMenu(this, dxEdit);

    dxDDLToolBar = new QToolBar(this);
    dxDDLToolBar->setObjectName(QStringLiteral("dxDDLToolBar"));
    // Each inner list becomes a run of buttons with a separator before it, except the first.
    const QList<QList<QAction *>> groups = {
        {dxSaveAs},
        {dxPrint, dxPrintPreview},
        {findAction(dxEdit, "dxCut"), findAction(dxEdit, "dxCopy"), findAction(dxEdit, "dxPaste"),
         findAction(dxEdit, "dxDelete")},
        {findAction(dxEdit, "dxUndo"), findAction(dxEdit, "dxRedo")},
        {findAction(dxEdit, "dxSearch"), findAction(dxEdit, "dxReplace")},
    };
    // The buttons wear the main window's glyphs of the same commands; a caption alone
    // would not fit the window's width.
    const QHash<QString, QString> glyphOf = {{QStringLiteral("dxPrintPreview"), QStringLiteral("dxPreview")}};
    dxDDLToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const QList<QAction *> &group : groups) {
        if (!dxDDLToolBar->actions().isEmpty())
            dxDDLToolBar->addSeparator();
        for (QAction *a : group) {
            if (!a)
                continue;
            // An icon that the action already carries is kept.
            if (a->icon().isNull())
                a->setIcon(CommandGlyphs::icon(glyphOf.value(a->objectName(), a->objectName())));
            // Takes the mnemonic out of the caption: "印刷(&P)" becomes "印刷", and a lone "&" is
            // dropped as well.
            a->setToolTip(QString(a->text()).remove(QRegularExpression(QStringLiteral("\\(&.\\)|&"))));
            dxDDLToolBar->addAction(a);
        }
    }

    dxDDLPopup = new QMenu(this);
    dxDDLPopup->setObjectName(QStringLiteral("dxDDLPopup"));
    EditorCommands::fillEditorPopup(this, dxDDLPopup);
    EditorCommands::bindEditor(this, edtDDL, dxDDLPopup);
    attachCompletion(this, edtDDL);

    // F3 searches again in the editor, whichever control of the window has the focus.
    auto *searchAgain = new QAction(this);
    searchAgain->setObjectName(QStringLiteral("dxSearchAgain"));
    searchAgain->setShortcut(QKeySequence(Qt::Key_F3));
    searchAgain->setShortcutContext(Qt::WindowShortcut);
    addAction(searchAgain);
    connect(searchAgain, &QAction::triggered, this, [this] {
        // The focus moves to the editor first, so the search continues there even when it started
        // from another control.
        edtDDL->setFocus();
        searchAgainIn(this);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(dxDDLMenu);
    layout->addWidget(dxDDLToolBar);
    layout->addWidget(edtDDL, 1);
    if (const ShellWindow *shell = ShellWindow::current())
        shell->applyMenuLookTo(this);
    resize(kDefaultWidth, kDefaultHeight);
}

// ---- the run ----

void TfmObjDdl::FormCreate()
{
    // Without a worksheet there is nothing to read and the window opens with an empty editor.
    TfmSQLChild *ws = m_ws;
    if (!ws)
        return;
    // The order of these two objects matters. Locals are destroyed in reverse, so endRun does its
    // work, including its event processing, while the filter is still in place; only then does
    // ObjDdlRun make a held close.
    ObjDdlRun run(this);
    struct EndSteps
    {
        TfmObjDdl *window;
        ~EndSteps() { window->endRun(); }
    } end{this};

    // Disabled for the whole run; endRun enables it again on every return and exception from here
    // on.
    ws->setEnabled(false);
    // A cancel left over from an earlier run would stop this one at its first check.
    ws->WaitCancelRequested = false;

    objddl::RunInput input;
    input.sourceKind = ObjectSourceKind;
    QTreeWidgetItem *node = ws->dxObjTree ? ws->dxObjTree->currentItem() : nullptr;
    if (node) {
        input.treeLevel = TfmSQLChild::objTreeLevel(node);
        input.treeType = node->text(TfmSQLChild::dxObjType);
    }
    input.schema = ws->SelectedSchema;
    input.object = ws->SelectedObject;
    if (QTreeWidgetItem *sec = ws->dxSecurity ? ws->dxSecurity->currentItem() : nullptr) {
        int level = 0;
        // Counts the parents: a top item has level 0, its child 1 and a grandchild 2.
        for (QTreeWidgetItem *p = sec->parent(); p; p = p->parent())
            ++level;
        input.securityLevel = level;
        input.securityName = sec->text(sectree::dxName);
    }
    m_plan = objddl::planRun(input);
    setWindowTitle(m_plan.caption);
    // The plan found nothing to show for this selection. The caption is already set, and endRun
    // still clears up.
    if (m_plan.kind.isEmpty())
        return;

    try {
        readNames();
        if (ObjectNames.isEmpty()) {
            // The opener may still hold its hourglass, which would lie over the message box.
            defaultCursor();
            MessageBoxes::warning(ws, m_plan.missing);
            // Tested again because the box runs an event loop in which the worksheet can go away.
            if (m_ws)
                m_ws->WaitCancelRequested = true;
            return;
        }
        runLoop();
    } catch (const std::exception &error) {
        // The blocks gathered before the error are kept: endRun puts them into the editor after
        // this handler.
        if (m_ws) {
            if (m_ws->DictQuery)
                m_ws->DictQuery->close();
            m_ws->AppException(error);
        }
    }
}

void TfmObjDdl::readNames()
{
    // Security objects are read with the DBA statement alone; for the others the plan's whole set
    // of statements is handed over. The names are appended, so ObjectNames is expected to be empty
    // at the start.
    const objcmd::DictRows rows = m_plan.security ? objcmd::readDictionary(m_ws->DictQuery, m_plan.names.dba)
                                                  : objcmd::readDictionary(m_ws->DictQuery, m_plan.names);
    for (const QStringList &row : rows.rows)
        ObjectNames << row.value(0);
}

bool TfmObjDdl::stopRequested() const
{
    // Three reasons to stop: the worksheet was deleted, a cancel or a close was asked for, or its
    // dictionary query is gone.
    return !m_ws || m_ws->WaitCancelRequested || !m_ws->DictQuery;
}

bool TfmObjDdl::keepAliveAndCheck()
{
    // Events first, check second, so a cancel handled in this very call is seen at once. The
    // worksheet can be deleted in here; callers must not use it when the result is true.
    QCoreApplication::processEvents();
    return stopRequested();
}

// Reads the names one after another, with a stop check before and after each. The bar counts
// finished names: with three names it runs from 0 to 3.
void TfmObjDdl::runLoop()
{
    m_waitBox = new TfmWaitMsg(this);
    m_waitBox->pbWait->setRange(0, int(ObjectNames.size()));
    m_waitBox->pbWait->setValue(0);
    m_waitBox->Label2->setText(objddl::kWaitText);
    WaitBoxTimer->start();

    auto stop = [this] {
        objcmd::beepAfterSuccess();
        WaitBoxTimer->stop();
    };
    // Handed to the block reader so that a long object can be broken off between its rows. It
    // stops the timer but does not leave the loop; the check after the block does that.
    const objsrc::RowHook afterRow = [this] {
        const bool stopping = keepAliveAndCheck();
        if (stopping)
            WaitBoxTimer->stop();
        return stopping;
    };
    // The kind is the same for all names, so the way of reading is chosen once. A source block
    // takes precedence over a designer; with neither, nothing is appended.
    const bool built = objsrc::hasSourceBlock(m_plan.kind);
    const objsrc::DesignerSource *designer = objsrc::designerSource(m_plan.kind);
    for (const QString &name : std::as_const(ObjectNames)) {
        // The box is held by a QPointer and may be deleted while events are processed, so it is
        // tested before each use. Security objects have no schema; the others are shown as schema,
        // dot, name.
        if (m_waitBox)
            m_waitBox->Label1->setText(m_plan.security ? name : m_plan.schema + u'.' + name);
        if (keepAliveAndCheck()) {
            stop();
            return;
        }
        if (built) {
            const objsrc::SourceBlock block =
                objsrc::readSourceBlock(m_plan.kind, m_ws->DictQuery, m_plan.schema, name, afterRow);
            // Appended before the next stop check, so what was read up to a cancel still reaches
            // the editor.
            objsrc::appendSourceBlock(m_script, block);
        } else if (designer) {
            // A designer can give several blocks for one name; they are appended in the order
            // returned.
            for (const objsrc::SourceBlock &block :
                 objsrc::readDesignerBlocks(*designer, m_ws, this, m_plan.schema, name))
                objsrc::appendSourceBlock(m_script, block);
        }
        if (m_waitBox)
            m_waitBox->pbWait->setValue(m_waitBox->pbWait->value() + 1);
        if (stopRequested()) {
            stop();
            return;
        }
        QCoreApplication::processEvents();
    }
}

void TfmObjDdl::ShowWaitBox()
{
    // Stops the repeating timer, so the box is shown once, and takes the hourglass off so the
    // pointer looks usable over it.
    WaitBoxTimer->stop();
    defaultCursor();
    if (m_waitBox)
        m_waitBox->show();
}

// Runs from the destructor of EndSteps, after a finished, cancelled, failed or empty run alike, so
// it cannot assume that the wait box was made or that the worksheet still exists.
void TfmObjDdl::endRun()
{
    // Stopped before events are processed below, so no late tick can come in.
    WaitBoxTimer->stop();
    if (m_waitBox) {
        m_waitBox->hide();
        m_waitBox->close();
        delete m_waitBox.data();
    }
    QCoreApplication::processEvents();
    // Shows whatever was gathered: the full script, the part before a cancel or an error, or
    // nothing.
    edtDDL->setText(m_script);
    // An exception must not leave from here: the caller is a destructor, and the program would be
    // terminated.
    try {
        if (m_ws) {
            m_ws->setEnabled(true);
            m_ws->setFocus();
        }
        defaultCursor();
        if (m_ws && m_ws->DictQuery) {
            // The run has used the worksheet's DictQuery for its own reads, so the selection and
            // the property view are read again afterwards.
            m_ws->GetSelectedObject();
            m_ws->ShowObjProperty();
        }
    } catch (const std::exception &error) {
        if (m_ws)
            m_ws->AppException(error);
    }
    // After setText, because the need for scroll bars depends on the new text.
    AdjustEditorScrollBars(edtDDL);
}

// ---- the window ----

void TfmObjDdl::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TfmObjDdl::FormResize()
{
    // A resize can arrive before buildWindow has made the editor.
    if (edtDDL)
        AdjustEditorScrollBars(edtDDL);
}

void TfmObjDdl::done(int result)
{
    // The dialog is finished first; while it is still open and modal, the worksheet behind it
    // could not take the focus.
    QDialog::done(result);
    if (TfmSQLChild *ws = activeSQLChild())
        ws->setFocus();
}

void TfmObjDdl::dxCloseClick()
{
    close();
}

void TfmObjDdl::dxSaveAsClick()
{
    QString level1Type;
    // Level -1 stands for no worksheet or no current node; the name is then proposed from the
    // remaining values.
    int level = -1;
    QString schema;
    QString object;
    if (TfmSQLChild *ws = m_ws) {
        QTreeWidgetItem *node = ws->dxObjTree ? ws->dxObjTree->currentItem() : nullptr;
        level = node ? TfmSQLChild::objTreeLevel(node) : -1;
        level1Type = node ? node->text(TfmSQLChild::dxObjType) : QString();
        schema = ws->SelectedSchema;
        object = ws->SelectedObject;
    }
    FileChooser::Request request;
    request.save = true;
    request.title = objddl::kSaveAsTitle;
    request.filter = objddl::kSaveAsFilter;
    request.defaultSuffix = QStringLiteral("sql");
    const QString proposed = objddl::proposedFileName(level, level1Type, schema, object, m_lastFileName);
    // The proposal can be a full path or a bare name. Just a full path sets the folder; with a
    // bare name the choice of folder is left to the file chooser.
    QFileInfo proposedInfo(proposed);
    request.fileName = proposedInfo.fileName();
    if (proposedInfo.isAbsolute())
        request.folder = proposedInfo.absolutePath();
    const QString path = FileChooser::choose(this, request);
    if (path.isEmpty())
        return;
    // Remembered before the checks below, so a name refused because the file exists is still given
    // to the next proposal.
    m_lastFileName = path;

    objcmd::HourglassCursor hourglass;
    // An existing file is not overwritten: the user is told and has to choose again. The hourglass
    // is released before each box for the same reason as in the run.
    if (QFileInfo::exists(path)) {
        hourglass.release();
        MessageBoxes::warning(this, objddl::kFileExists);
        return;
    }
    QString error;
    // Written in code page 932, the Japanese Windows encoding, from the editor's present text, so
    // edits made in the window are saved too.
    if (!TextFile::writeCp932(path, objddl::fileText(edtDDL->text()), &error)) {
        hourglass.release();
        MessageBoxes::error(this, error);
        return;
    }
    objcmd::beepAfterSuccess();
}

// ---- registration ----

void registerObjectSourceWindow()
{
    // As with the other tool windows, the factory does not depend on the main window, but the
    // command handlers do. The commands for schema objects share argument 0; role, profile and
    // user have 1, 2 and 3.
    objcmd::registerToolWindow(
        objcmd::ToolWindowKind::ObjectSource,
        [](TfmSQLChild *worksheet, QWidget *owner) -> QDialog * { return new TfmObjDdl(worksheet, owner); });
    if (!fmSQLMain)
        return;
    for (const char *name : {"dxDdlIndex", "dxDdlSequence", "dxDdlView", "dxDdlSynonym", "dxDdlFunc",
                             "dxDdlProc", "dxDdlPkg", "dxDdlPkgBody", "dxDdlDbLink", "dxDdlTable",
                             "dxDdlVArray", "dxDdlNestTbl", "dxDdlUType", "dxDdlCluster", "dxDdlTrigger"})
        fmSQLMain->setCommandHandler(QString::fromLatin1(name), objcmd::objectSourceHandler(0));
    fmSQLMain->setCommandHandler(QStringLiteral("dxDdlRole"), objcmd::objectSourceHandler(1));
    fmSQLMain->setCommandHandler(QStringLiteral("dxDdlProfile"), objcmd::objectSourceHandler(2));
    fmSQLMain->setCommandHandler(QStringLiteral("dxDdlUser"), objcmd::objectSourceHandler(3));
}
