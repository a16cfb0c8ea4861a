#include "worksheet/SQLChild.h"

#include "app/Connect.h"
#include "app/Option.h"
#include "app/SQLMain.h"
#include "core/Settings.h"
#include "dictionary/DictStatements.h"
#include "editor/EditorHost.h"
#include "editor/SqlLexer.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "platform/Desktop.h"
#include "platform/InstalledFonts.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"
#include "saved/SQLHistory.h"
#include "worksheet/StatementText.h"
#include "worksheet/WaitMsg.h"
#include "worksheet/WorksheetRun.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

int TfmSQLChild::ConnectionCounter = 0;
std::function<void(int)> TfmSQLChild::StartStepHook;

namespace {

// Qt has no application-wide message hook; an event filter on the application
// sees the input-method events of every window instead.
class AppMessageFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::InputMethod && fmSQLMain) {
            const auto *im = static_cast<QInputMethodEvent *>(event);
            const bool composing = !im->preeditString().isEmpty();
            if (composing != m_composing) {
                m_composing = composing;
                QAction *execute = fmSQLMain->command(QStringLiteral("dxExecute"));
                QAction *refresh = fmSQLMain->command(QStringLiteral("dxRefresh"));
                if (execute)
                    execute->setShortcut(composing ? QKeySequence() : QKeySequence(Qt::Key_F8));
                if (refresh)
                    refresh->setShortcut(composing ? QKeySequence() : QKeySequence(Qt::Key_F5));
            }
        }
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            watched == QApplication::focusWidget()) {
            // Key preview: a worksheet sees the keys of its controls first. A dialog the
            // worksheet owns is a window of its own: its Esc, F5 and F3 are its own.
            for (QObject *o = watched; o; o = o->parent()) {
                if (auto *child = qobject_cast<TfmSQLChild *>(o)) {
                    const auto *key = static_cast<QKeyEvent *>(event);
                    if (child->FormKeyDown(key->key(), key->modifiers()))
                        return true;
                    break;
                }
                if (static_cast<QWidget *>(o)->isWindow())
                    break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_composing = false;
};

void installAppMessage()
{
    static AppMessageFilter *filter = nullptr;
    if (!filter && qApp) {
        filter = new AppMessageFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

QFont::Style italicOf(const QString &style)
{
    return style == QLatin1String("[fsItalic]") || style == QLatin1String("[fsItalic,fsBold]")
               ? QFont::StyleItalic
               : QFont::StyleNormal;
}

bool isKnownStyle(const QString &style)
{
    return style == QLatin1String("[fsItalic]") || style == QLatin1String("[fsBold]") ||
           style == QLatin1String("[fsItalic,fsBold]");
}

void applyStyle(QFont &font, const QString &style)
{
    if (!isKnownStyle(style))
        return;
    font.setItalic(italicOf(style) == QFont::StyleItalic);
    font.setBold(style.contains(QLatin1String("fsBold")));
}

// Puts child into host, filling it without margins, under the given name. A host
// takes one such column layout, shared by everything placed into it.
template <typename W>
W *placeFilling(QWidget *host, W *child, const char *name)
{
    auto *layout = qobject_cast<QVBoxLayout *>(host->layout());
    if (!layout) {
        layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    if (name)
        child->setObjectName(QLatin1String(name));
    layout->addWidget(child);
    return child;
}

// Runs action for every open worksheet of the main window.
template <typename Action>
void forEachWorksheet(Action action)
{
    if (!fmSQLMain)
        return;
    for (WorksheetWindow *w : fmSQLMain->worksheets()) {
        if (auto *child = dynamic_cast<TfmSQLChild *>(w))
            action(child);
    }
}

// The first open worksheet for which test holds; nullptr when none.
template <typename Test>
TfmSQLChild *firstWorksheet(Test test)
{
    if (!fmSQLMain)
        return nullptr;
    for (WorksheetWindow *w : fmSQLMain->worksheets()) {
        auto *child = dynamic_cast<TfmSQLChild *>(w);
        if (child && test(child))
            return child;
    }
    return nullptr;
}

// A splitter pane collapsed to nothing counts as closed.
bool paneOpen(QSplitter *splitter, int index)
{
    return splitter->sizes().value(index) > 0 && !splitter->widget(index)->isHidden();
}

} // namespace

TfmSQLChild::TfmSQLChild(QWidget *parent) : QWidget(parent)
{
    FormCreate();
}

TfmSQLChild::~TfmSQLChild()
{
    if (m_barButton && fmSQLMain)
        delete m_barButton;
    m_barButton = nullptr;
}

// ---- opening ----

TfmSQLChild *TfmSQLChild::openFor(TfmConnect &dialog)
{
    if (!fmSQLMain)
        return nullptr;
    auto *child = new TfmSQLChild;
    child->m_dialog = &dialog;
    QMdiSubWindow *sub = fmSQLMain->mdiArea()->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    child->m_subWindow = sub;
    connect(fmSQLMain->mdiArea(), &QMdiArea::subWindowActivated, child, [child](QMdiSubWindow *active) {
        const bool nowActive = active && active == child->m_subWindow;
        if (nowActive && !child->m_active) {
            child->m_active = true;
            child->FormActivate();
        } else if (!nowActive && child->m_active) {
            child->m_active = false;
            child->FormDeactivate();
        }
    });
    connect(fmSQLMain, &TfmSQLMain::editorFontNameChanged, child,
            [child](const QString &name) { child->setEditorFontPart(name, 0); });
    connect(fmSQLMain, &TfmSQLMain::editorFontSizeChanged, child,
            [child](int size) { child->setEditorFontPart(QString(), size); });
    connect(fmSQLMain, &TfmSQLMain::resultFontChanged, child, [child] {
        for (const QList<ResultTab> &tabs : std::as_const(child->Results)) {
            for (const ResultTab &tab : tabs) {
                if (tab.grid)
                    tab.grid->applyResultSettings();
            }
        }
    });
    connect(fmSQLMain, &TfmSQLMain::objectListFontChanged, child, [child](const QFont &font) {
        for (QWidget *w :
             {static_cast<QWidget *>(child->dxObjTree), static_cast<QWidget *>(child->dxSecurity),
              static_cast<QWidget *>(child->GroupBox1), static_cast<QWidget *>(child->dxObjProperty)})
            w->setFont(font);
        child->dxObjProperty->header()->setFont(font);
    });
    sub->resize(787, 547);
    fmSQLMain->WorksheetJustShown = true;
    sub->show();
    fmSQLMain->mdiArea()->setActiveSubWindow(sub);
    QPointer<TfmSQLChild> guard(child);
    const bool connected = child->InitWorksheet();
    if (!guard)
        return nullptr;
    child->m_dialog = nullptr;
    return connected ? child : nullptr;
}

void TfmSQLChild::registerWithShell()
{
    installOpener();
    installConditionDialog();
    registerCommands();
}

void TfmSQLChild::installOpener()
{
    TfmConnect::setWorksheetOpener([](TfmConnect &dialog) -> QWidget * { return openFor(dialog); });
}

std::function<void()> TfmSQLChild::forActiveChild(void (*action)(TfmSQLChild *))
{
    return [action] {
        if (TfmSQLChild *child = activeSQLChild())
            action(child);
    };
}

void TfmSQLChild::setMainCommand(const QString &name, bool enabled, std::optional<bool> visible)
{
    WorksheetRun::setCommand(name, enabled, visible);
}

void TfmSQLChild::enableTrees(bool on)
{
    if (dxObjTree)
        dxObjTree->setEnabled(on);
    if (dxSecurity)
        dxSecurity->setEnabled(on);
}

static void reportToActiveWorksheet(const std::exception &error);
static void reportOraErrorToActiveWorksheet(const OraDbError &error);

void TfmSQLChild::registerCommands()
{
    if (!fmSQLMain)
        return;
    setApplicationErrorSink({reportToActiveWorksheet, reportOraErrorToActiveWorksheet});
    const auto on = &TfmSQLChild::forActiveChild;
    fmSQLMain->setCommandHandler(QStringLiteral("dxExecute"), on([](TfmSQLChild *c) { c->ExecuteSQL(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxCancel"),
                                 on([](TfmSQLChild *c) { c->ExecCancelRequested = true; }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxCommit"), on([](TfmSQLChild *c) { c->CommitSession(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxRollback"),
                                 on([](TfmSQLChild *c) { c->RollbackSession(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxRefresh"),
                                 on([](TfmSQLChild *c) { c->RefreshSchemaTree(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxObjSearch"),
                                 on([](TfmSQLChild *c) { c->ShowObjectSearch(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxAddTab"), on([](TfmSQLChild *c) { c->AddSQLTab(1); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxDelTab"), on([](TfmSQLChild *c) { c->DeleteSQLTabs(0); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxDelAllTab"),
                                 on([](TfmSQLChild *c) { c->DeleteSQLTabs(1); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxClearTab"), on([](TfmSQLChild *c) { c->ClearSQLTab(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxChangeView"),
                                 on([](TfmSQLChild *c) { c->SwitchResultView(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxResultClose"),
                                 on([](TfmSQLChild *c) { c->CloseResultTabs(0); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxResultAllClose"),
                                 on([](TfmSQLChild *c) { c->CloseResultTabs(1); }));
    registerResultCommands();
    registerOpenTableCommands();
    registerExplainCommands();
    registerResultGridCommands();
    registerFormatCommands();
    registerEditorCommands();
    registerSearchCommands();

    optionTargets().applyToWorksheetEditors = [] {
        bool ok = false;
        const int stops = Settings.TabStops.trimmed().toInt(&ok);
        forEachWorksheet([&](TfmSQLChild *child) {
            for (QsciScintilla *editor : std::as_const(child->TabEditors)) {
                editor->setTabWidth(ok && stops > 0 ? stops : 4);
                editor->setIndentationWidth(ok && stops > 0 ? stops : 4);
                applyGutterSettings(editor);
                child->AdjustEditorScrollBars(editor);
            }
            for (const QList<ResultTab> &tabs : std::as_const(child->Results)) {
                for (const ResultTab &tab : tabs) {
                    if (!tab.textView)
                        continue;
                    applyGutterSettings(tab.textView);
                    child->AdjustEditorScrollBars(tab.textView);
                }
            }
        });
    };
    optionTargets().applyToWorksheetGrids = [] {
        forEachWorksheet([](TfmSQLChild *child) {
            for (int k = 0; k < child->Results.size(); ++k) {
                if (!child->resultsShown(k))
                    continue;
                for (const ResultTab &tab : std::as_const(child->Results[k])) {
                    if (tab.grid)
                        tab.grid->applyResultSettings();
                }
            }
        });
    };
}

TfmSQLChild *activeSQLChild()
{
    return fmSQLMain ? dynamic_cast<TfmSQLChild *>(fmSQLMain->activeWorksheet()) : nullptr;
}

// The application's error sink: the active worksheet's AppException, or the
// default error box while no worksheet is open.
static void reportToActiveWorksheet(const std::exception &error)
{
    if (TfmSQLChild *child = activeSQLChild()) {
        child->AppException(error);
        return;
    }
    MessageBoxes::error(fmSQLMain, QString::fromUtf8(error.what()));
}

static void reportOraErrorToActiveWorksheet(const OraDbError &error)
{
    if (TfmSQLChild *child = activeSQLChild()) {
        child->AppException(error);
        return;
    }
    MessageBoxes::error(fmSQLMain, error.message);
}

// ---- ConnectionContext ----

OraQuery *TfmSQLChild::dictQuery() const
{
    return DictQuery;
}

QStringList TfmSQLChild::schemaNames() const
{
    return SchemaNames;
}

QString TfmSQLChild::loginUser() const
{
    return LoginUser;
}

int TfmSQLChild::editorMode() const
{
    return EditorMode;
}

bool TfmSQLChild::ownsSqlEditor(const QsciScintilla *editor) const
{
    return TabEditors.contains(const_cast<QsciScintilla *>(editor));
}

// ---- WorksheetWindow ----

int TfmSQLChild::sessionTag() const
{
    return m_number;
}

bool TfmSQLChild::mayClose()
{
    return !ExecutingSQL && !m_batchRunning;
}

WorksheetWindow::ShutdownRollback TfmSQLChild::rollBackForShutdown()
{
    if (!Session || !WorksheetConnected)
        return ShutdownRollback::NoTransaction;
    try {
        Session->ping();
        if (!Session->inTransaction())
            return ShutdownRollback::NoTransaction;
        Session->rollback();
        return ShutdownRollback::RolledBack;
    } catch (const std::exception &) {
        return ShutdownRollback::Failed;
    }
}

int TfmSQLChild::currentTabIndex() const
{
    return pgcSQL ? pgcSQL->currentIndex() : -1;
}

int TfmSQLChild::currentResultIndex() const
{
    const int k = currentTabIndex();
    if (k < 0 || k >= TabResultPages.size())
        return -1;
    return TabResultPages[k]->currentIndex();
}

QsciScintilla *TfmSQLChild::currentEditor() const
{
    const int k = currentTabIndex();
    return k >= 0 && k < TabEditors.size() ? TabEditors[k] : nullptr;
}

// ---- building ----

void TfmSQLChild::FormCreate()
{
    QFont formFont(InstalledFonts::family(QStringLiteral("MS UI Gothic")));
    formFont.setPixelSize(12);
    setFont(formFont);
    buildControls();
    QFont treeFont = dxObjTree->font();
    treeFont.setPointSize(10);
    for (QTreeWidget *tree : {dxObjTree, dxSecurity, dxObjProperty}) {
        tree->setFont(treeFont);
        tree->header()->setFont(treeFont);
        tree->setUniformRowHeights(true);
    }
    // Fixed row heights; typing into a tree already jumps to the first node that
    // starts with the typed text.
    for (QTreeWidget *tree : {dxObjTree, dxSecurity})
        tree->setStyleSheet(QStringLiteral("QTreeView::item { height: 18px; }"));
    dxObjProperty->setStyleSheet(QStringLiteral("QTreeView::item { height: 19px; }"));
}

void TfmSQLChild::buildControls()
{
    splSQL = placeFilling(this, new QSplitter(Qt::Horizontal, this), "splSQL");

    pnlObjTree = new QWidget(splSQL);
    pnlObjTree->setObjectName(QStringLiteral("pnlObjTree"));
    splObjProperty = placeFilling(pnlObjTree, new QSplitter(Qt::Vertical, pnlObjTree), "splObjProperty");

    pnlObjList = new QWidget(splObjProperty);
    pnlObjList->setObjectName(QStringLiteral("pnlObjList"));
    pgcObject = placeFilling(pnlObjList, new QTabWidget(pnlObjList), "pgcObject");
    tabObject = new QWidget;
    tabObject->setObjectName(QStringLiteral("tabObject"));
    tabSecurity = new QWidget;
    tabSecurity->setObjectName(QStringLiteral("tabSecurity"));
    pgcObject->addTab(tabObject, QStringLiteral("オブジェクト"));
    pgcObject->addTab(tabSecurity, QStringLiteral("セキュリティ"));

    dxObjTree = placeFilling(tabObject, new QTreeWidget(tabObject), "dxObjTree");
    dxObjTree->setColumnCount(5);
    dxObjTree->setHeaderHidden(true);
    for (int c = dxObjName; c <= dxObjRemarks2; ++c)
        dxObjTree->setColumnHidden(c, true);
    bindObjectTree();

    dxSecurity = placeFilling(tabSecurity, new QTreeWidget(tabSecurity), "dxSecurity");
    dxSecurity->setColumnCount(3);
    dxSecurity->setHeaderHidden(true);
    dxSecurity->setColumnHidden(1, true);
    dxSecurity->setColumnHidden(2, true);
    Label1 = placeFilling(
        tabSecurity,
        new QLabel(QStringLiteral("権限が不足しているか、参照ビューが存在しません。"), tabSecurity),
        "Label1");
    Label1->setWordWrap(true);
    bindSecurityTree();
    connect(pgcObject, &QTabWidget::currentChanged, this, [this] {
        pgcObjectChange();
        SetObjMenuEnabled();
    });

    pnlObjProperty = new QWidget(splObjProperty);
    pnlObjProperty->setObjectName(QStringLiteral("pnlObjProperty"));
    GroupBox1 = placeFilling(pnlObjProperty, new QGroupBox(QStringLiteral(" プロパティ "), pnlObjProperty),
                             "GroupBox1");
    dxObjProperty = placeFilling(GroupBox1, new QTreeWidget(GroupBox1), "dxObjProperty");
    GroupBox1->layout()->setContentsMargins(2, 2, 2, 2);
    dxObjProperty->setColumnCount(5);
    // The columns take their titles from what the panel shows.
    dxObjProperty->setHeaderLabels(QStringList(5, QString()));
    dxObjProperty->setRootIsDecorated(false);
    sbObjProperty = placeFilling(GroupBox1, new QLabel(GroupBox1), "sbObjProperty");
    bindPropertyPanel();
    splObjProperty->setCollapsible(0, false);
    splObjProperty->setCollapsible(1, true);
    // The property panel keeps its height; the object list takes what is left.
    splObjProperty->setStretchFactor(0, 1);
    splObjProperty->setStretchFactor(1, 0);

    pnlSQL = new QWidget(splSQL);
    pnlSQL->setObjectName(QStringLiteral("pnlSQL"));
    pgcSQL = placeFilling(pnlSQL, new QTabWidget(pnlSQL), "pgcSQL");
    splSQL->setCollapsible(0, true);
    splSQL->setCollapsible(1, false);
    splSQL->setStretchFactor(1, 1);

    connect(pgcSQL, &QTabWidget::currentChanged, this, [this] { pgcSQLChange(); });
    pgcSQL->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pgcSQL->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (fmSQLMain)
            if (QMenu *menu = fmSQLMain->popup(QStringLiteral("dxQueryTabPopup")))
                menu->popup(pgcSQL->tabBar()->mapToGlobal(pos));
    });

    // A drag that shuts or reopens a pane counts as closing or opening the splitter;
    // any other drag is a move.
    auto onSplitter = [this](QSplitter *splitter, int pane, bool &wasOpen, void (TfmSQLChild::*opened)(),
                             void (TfmSQLChild::*closed)(), void (TfmSQLChild::*moved)()) {
        connect(splitter, &QSplitter::splitterMoved, this, [=, this, &wasOpen] {
            const bool open = paneOpen(splitter, pane);
            if (open == wasOpen) {
                (this->*moved)();
                return;
            }
            wasOpen = open;
            (this->*(open ? opened : closed))();
        });
    };
    onSplitter(splSQL, 0, m_objTreeOpen, &TfmSQLChild::splSQLAfterOpen, &TfmSQLChild::splSQLAfterClose,
               &TfmSQLChild::splSQLMoved);
    onSplitter(splObjProperty, 1, m_propertyOpen, &TfmSQLChild::splObjPropertyAfterOpen,
               &TfmSQLChild::splObjPropertyAfterClose, &TfmSQLChild::splObjPropertyMoved);
}

void TfmSQLChild::setWorksheetCaption(int number)
{
    const QString name = m_dialog ? m_dialog->connectionName() : QString();
    m_barCaption = QStringLiteral("接続") + QString::number(number) + QStringLiteral("  ") + name;
    m_caption = m_barCaption + QStringLiteral("  ") + LoginUser;
    if (ReadOnlyConnection)
        m_caption += QStringLiteral(" <読み取り専用>");
    setWindowTitle(m_caption);
    if (m_subWindow)
        m_subWindow->setWindowTitle(m_caption);
}

void TfmSQLChild::addSessionBarButton()
{
    if (!fmSQLMain || !m_subWindow)
        return;
    QToolBar *bar = fmSQLMain->bar(6);
    fmSQLMain->addWorksheetEntry(m_subWindow, m_caption);
    // The main window names the button by the caption; the bar shows the shorter
    // one with the caption as its hint.
    const QList<QAction *> actions = bar ? bar->actions() : QList<QAction *>();
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
        if ((*it)->data().value<QObject *>() == m_subWindow) {
            m_barButton = *it;
            break;
        }
    }
    if (!m_barButton)
        return;
    m_barButton->setText(m_barCaption);
    m_barButton->setToolTip(m_caption);
    m_barButton->setChecked(true);
    QAction *button = m_barButton;
    connect(m_barButton, &QAction::triggered, this, [this, button] { SessionBarClick(button); });
}

// ---- start ----

bool TfmSQLChild::InitWorksheet()
{
    TfmConnect *dialog = m_dialog ? m_dialog : fmConnect;
    if (!dialog)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorBack
    {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    m_dialog = dialog;

    LoginUser = dialog->userName();
    ReadOnlyConnection = dialog->readOnly();
    m_number = ++ConnectionCounter;
    setWorksheetCaption(m_number);
    addSessionBarButton();
    if (fmSQLMain && fmSQLMain->mdiArea()->subWindowList().size() == 1) {
        Registry reg;
        if (reg.openKey(Registry::ProductKey, true) &&
            reg.readString(QStringLiteral("SessionBar")) == QLatin1String("True"))
            fmSQLMain->bar(6)->setVisible(true);
    }
    installAppMessage();

    ConnectHost = dialog->host();
    ConnectSID = dialog->sid();
    WorksheetConnected = false;

    Session = new OraSession(this);
    Session->setAutoCommit(false);
    Session->setConnectPrompt(false);
    Session->setOnError([this](const OraDbError &error, bool &fail) { SessionError(error, fail); });
    Session->setTag(m_number);

    const QString user = dialog->userName().trimmed();
    const QString password = dialog->password().trimmed();
    const QString host = dialog->host().trimmed();
    const QString port = dialog->port().trimmed();
    const QString sid = dialog->sid().trimmed();
    if (user.isEmpty() || password.isEmpty() || host.isEmpty() || port.isEmpty() || sid.isEmpty()) {
        closeSessionQuietly();
        m_subWindow ? m_subWindow->close() : close();
        return false;
    }
    Session->setUsername(user);
    Session->setPassword(password);
    Session->setServer(host + QLatin1Char(':') + port + QLatin1Char(':') + sid);
    switch (dialog->connectMode()) {
    case 1:
        Session->setConnectMode(OraSession::ConnectMode::SysDba);
        break;
    case 2:
        Session->setConnectMode(OraSession::ConnectMode::SysOper);
        break;
    default:
        Session->setConnectMode(OraSession::ConnectMode::Normal);
    }
    // The layer applies the language and date settings when the session opens, and to every
    // session cloned from this one (the debugger's, the cancel's).
    Session->setLanguage(QStringLiteral("JAPANESE"));
    Session->setDateFormat(QStringLiteral("YYYY/MM/DD HH24:MI:SS"));
    Session->setDateLanguage(QStringLiteral("JAPANESE"));

    auto failStart = [this](const QString &text) {
        QApplication::restoreOverrideCursor();
        MessageBoxes::warning(this, text);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        closeSessionQuietly();
        --ConnectionCounter;
        const int previous = fmSQLMain ? fmSQLMain->PreviousWorksheetTag : -1;
        m_started = false;
        m_subWindow ? m_subWindow->close() : close();
        TfmSQLChild *other = firstWorksheet(
            [this, previous](TfmSQLChild *c) { return c != this && c->sessionTag() == previous; });
        if (other && other->m_subWindow)
            fmSQLMain->mdiArea()->setActiveSubWindow(other->m_subWindow);
        return false;
    };

    try {
        Session->open();
    } catch (const std::exception &e) {
        const auto *ora = dynamic_cast<const OraDbException *>(&e);
        return failStart(QStringLiteral("サーバーへの接続に失敗しました。\n\n") +
                         (ora ? ora->message() : QString::fromUtf8(e.what())));
    }

    // A step that fails after the session opened ends the start like a failed
    // connection: the worksheet would otherwise stay open without its SQL tab.
    int step = 12;
    try {
        auto enter = [&step](int number) {
            step = number;
            if (StartStepHook)
                StartStepHook(number);
        };
        enter(12);
        DictQuery = new OraQuery(Session, this);
        DictQuery->setAutoCommit(false);
        DictQuery->setParamCheck(false);
        Session->executeDirect(QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = JAPANESE "));

        enter(13);
        DictQuery->setSql(dict::serverBanner());
        DictQuery->open();
        ServerBanner = DictQuery->recordCount() > 0 ? DictQuery->fieldText(0) : QString();
        DictQuery->close();
        ServerMajorVersion = StatementText::serverMajorVersion(ServerBanner);

        enter(14);
        SessionSID.clear();
        SessionSerial.clear();
        DictQuery->setSql(StatementText::privilegeTestSql(QStringLiteral("SELECT ANY DICTIONARY")));
        DictQuery->open();
        const bool mayReadDictionary = DictQuery->recordCount() > 0;
        DictQuery->close();
        if (mayReadDictionary) {
            DictQuery->setSql(dict::ownSession());
            DictQuery->open();
            if (DictQuery->recordCount() > 0) {
                SessionSID = DictQuery->fieldText(0);
                SessionSerial = DictQuery->fieldText(1);
            }
            DictQuery->close();
        }

        enter(15);
        loadSchemaRoots();

        enter(16);
        AddSQLTab(0);

        enter(17);
        readLayoutValues();
        enter(18);
        applyStartSettings();

        enter(19);
        if (Settings.LastSql && fmSQLHistory) {
            const QList<SQLList::HistoryRow> rows = fmSQLHistory->rows();
            if (!rows.isEmpty())
                TabEditors.first()->setText(rows.first().body + QStringLiteral("\r\n"));
        }

        enter(20);
        SchemaNames.clear();
        SchemaNames = readUserNames();

        enter(21);
    } catch (const std::exception &e) {
        const auto *ora = dynamic_cast<const OraDbException *>(&e);
        return failStart(ora ? ora->message() : QString::fromUtf8(e.what()));
    }

    WorksheetConnected = true;
    m_started = true;
    if (fmSQLMain) {
        fmSQLMain->UpdateSessionMenus(0);
        SetObjMenuEnabled();
        for (const char *name : {"dxDebug", "dxDebugFunc", "dxDebugProc", "dxDebugPkg", "dxDebugPkgBody"})
            fmSQLMain->setCommandEnabled(QLatin1String(name), !ReadOnlyConnection);
    }
    AdjustEditorScrollBars(TabEditors.first());

    WaitTimer = new QTimer(this);
    WaitTimer->setSingleShot(false);
    WaitTimer->setInterval(3000);
    connect(WaitTimer, &QTimer::timeout, this, [this] { WaitTimerTimer(); });
    if (fmSQLMain)
        fmSQLMain->updateCapsLockImage();
    FormActivate();
    return true;
}

void TfmSQLChild::readLayoutValues()
{
    Settings.loadObjTreeW(140);
    Settings.loadObjPropertyH();
    Registry reg;
    bool objectTree = true;
    bool objProperty = true;
    if (reg.openKey(Registry::ProductKey, true)) {
        objectTree = reg.readString(QStringLiteral("ObjectTree")) != QLatin1String("False");
        objProperty = reg.readString(QStringLiteral("ObjProperty")) != QLatin1String("False");
    }
    const int treeWidth = Settings.ObjTreeW > 0 ? Settings.ObjTreeW : 140;
    // The panes share what the handle leaves; sizes that add up to more would be
    // scaled down, and the stored width would shrink from one start to the next.
    const int total = std::max(splSQL->width() - splSQL->handleWidth(), treeWidth + 200);
    splSQL->setSizes({objectTree ? treeWidth : 0, total - (objectTree ? treeWidth : 0)});
    m_objTreeOpen = objectTree;
    const int propertyHeight = Settings.ObjPropertyH > 0 ? Settings.ObjPropertyH : 280;
    const int totalHeight =
        std::max(splObjProperty->height() - splObjProperty->handleWidth(), propertyHeight + 100);
    splObjProperty->setSizes(
        {totalHeight - (objProperty ? propertyHeight : 0), objProperty ? propertyHeight : 0});
    m_propertyOpen = objProperty;
}

void TfmSQLChild::applyStartSettings()
{
    Settings.loadAtWorksheetStart();

    QFont objFont(InstalledFonts::family(Settings.ObjFontName.isEmpty() ? QStringLiteral("MS UI Gothic")
                                                                        : Settings.ObjFontName));
    bool ok = false;
    const int objSize = Settings.ObjFontSize.toInt(&ok);
    objFont.setPointSize(ok && objSize > 0 ? objSize : 10);
    applyStyle(objFont, Settings.ObjFontStyle);
    for (QWidget *w : {static_cast<QWidget *>(dxObjTree), static_cast<QWidget *>(dxSecurity),
                       static_cast<QWidget *>(GroupBox1), static_cast<QWidget *>(dxObjProperty)})
        w->setFont(objFont);
    dxObjProperty->header()->setFont(objFont);

    QsciScintilla *first = TabEditors.first();
    // The stored name stays as it is; the box and the editors name the family drawn with.
    const QString fontName = InstalledFonts::family(
        Settings.FontName.isEmpty() ? QStringLiteral("ＭＳ ゴシック") : Settings.FontName);
    const QString fontSizeText = Settings.FontSize.isEmpty() ? QStringLiteral("11") : Settings.FontSize;
    const int fontSize = fontSizeText.toInt(&ok);
    if (fmSQLMain) {
        if (QFontComboBox *box = fmSQLMain->fontNameBox()) {
            const QSignalBlocker block(box);
            box->setCurrentFont(QFont(fontName));
        }
        if (QComboBox *box = fmSQLMain->fontSizeBox()) {
            const QSignalBlocker block(box);
            box->setCurrentText(fontSizeText);
        }
    }
    if (isKnownStyle(Settings.FontStyle))
        SQLParser()->applyFontStyle(Settings.FontStyle);
    if (QsciLexer *lexer = first->lexer()) {
        for (int style = SqlLexer::tnone; style <= SqlLexer::tresword; ++style) {
            QFont f = lexer->font(style);
            f.setFamily(fontName);
            if (ok && fontSize > 0)
                f.setPointSize(fontSize);
            applyStyle(f, Settings.FontStyle);
            lexer->setFont(f, style);
        }
    }
    QFont editorFont(fontName);
    if (ok && fontSize > 0)
        editorFont.setPointSize(fontSize);
    first->setFont(editorFont);
}

// ---- errors ----

void TfmSQLChild::AppException(const std::exception &error)
{
    if (const auto *ora = dynamic_cast<const OraDbException *>(&error)) {
        AppException(ora->error());
        return;
    }
    OraDbError plain;
    plain.code = -1;
    plain.message = QString::fromUtf8(error.what());
    AppException(plain);
}

void TfmSQLChild::AppException(const OraDbError &error)
{
    if (!WorksheetConnected)
        return;
    try {
        if (CaptureErrors) {
            LastErrorText = error.message;
            ErrorLine = DictQuery ? DictQuery->errorLine() : 0;
            ErrorColumn = DictQuery ? DictQuery->errorColumn() : 0;
            return;
        }
        if (!DebugRunning && !DebugAborted && !ExecutingSQL)
            MessageBoxes::error(this, error.message);
        LastErrorText = error.message;
        DebugRunning = false;
    } catch (...) {
        // An error inside the handler is dropped.
    }
}

void TfmSQLChild::SessionError(const OraDbError &error, bool &fail)
{
    if (error.code == 1013)
        fail = false;
}

// ---- activation ----

void TfmSQLChild::SessionBarClick(QAction *button)
{
    if (!fmSQLMain || !button)
        return;
    const QList<QAction *> buttons = fmSQLMain->bar(6)->actions();
    QMenu *windowList = fmSQLMain->menu(QStringLiteral("dxSelectWindow"));
    const QList<QAction *> entries = windowList ? windowList->actions() : QList<QAction *>();
    for (int i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]->text().contains(button->text()))
            continue;
        // The window list and the bar hold the worksheets in the same order.
        if (i < entries.size()) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(entries[i]->data().value<QObject *>())) {
                sub->show();
                fmSQLMain->mdiArea()->setActiveSubWindow(sub);
            }
        }
        return;
    }
}

void TfmSQLChild::FormActivate()
{
    if (!WorksheetConnected || !fmSQLMain)
        return;
    const bool executing = ExecutingSQL || m_batchRunning;
    SetExecutingMenus(executing ? 1 : 0);
    // While a statement runs, the execution itself keeps Commit and Rollback off.
    const bool inTransaction = !executing && Session && Session->inTransaction();
    fmSQLMain->setCommandEnabled(QStringLiteral("dxCommit"), inTransaction);
    fmSQLMain->setCommandEnabled(QStringLiteral("dxRollback"), inTransaction);
    if (m_barButton)
        m_barButton->setChecked(true);
    if (!fmSQLMain->WorksheetJustShown && !fmSQLMain->WorksheetJustClosed && Settings.Beep3)
        Desktop::beep();
    fmSQLMain->WorksheetJustShown = false;
    fmSQLMain->WorksheetJustClosed = false;
    SetObjMenuEnabled();
    if (QsciScintilla *editor = currentEditor()) {
        int line = 0;
        int column = 0;
        editor->getCursorPosition(&line, &column);
        fmSQLMain->setCaretPosition(line, column);
    }
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    if (resultsShown(k) && r >= 0 && r < Results[k].size() && Results[k][r].textView &&
        !Results[k][r].textView->isHidden())
        ResultTextSelectionChanged(Results[k][r].textView);
    // A statement handed over by the display conditions or the query builder runs
    // once the worksheet is active again.
    if (!PendingSQL.isEmpty())
        OpenTableData();
}

void TfmSQLChild::FormDeactivate()
{
    if (!fmSQLMain)
        return;
    // An executing worksheet keeps the focus (its statement may wait for a lock: the way out is
    // the cancel, which ends the wait); the activation in progress is finished first.
    if (TfmSQLChild *child =
            firstWorksheet([](TfmSQLChild *c) { return c->ExecutingSQL || c->m_batchRunning; })) {
        QPointer<QMdiSubWindow> target = child->m_subWindow;
        QTimer::singleShot(0, child, [target] {
            if (target && fmSQLMain)
                fmSQLMain->mdiArea()->setActiveSubWindow(target);
        });
    }
}

// ---- closing ----

bool TfmSQLChild::FormCloseQuery()
{
    return !ExecutingSQL && !m_batchRunning;
}

void TfmSQLChild::closeSessionQuietly()
{
    delete DictQuery;
    DictQuery = nullptr;
    if (Session) {
        try {
            Session->close();
        } catch (const std::exception &) {
        }
        delete Session;
        Session = nullptr;
    }
}

void TfmSQLChild::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    if (fmSQLMain)
        fmSQLMain->WorksheetJustClosed = true;
    if (WaitTimer)
        WaitTimer->stop();
    if (WorksheetConnected && Session) {
        try {
            Session->ping();
            if (Session->inTransaction())
                Session->rollback();
        } catch (const std::exception &) {
            // Nothing can be done with a session that no longer answers; it is
            // closed below all the same.
        }
        if (fmSQLMain) {
            fmSQLMain->setCommandEnabled(QStringLiteral("dxCommit"), false);
            fmSQLMain->setCommandEnabled(QStringLiteral("dxRollback"), false);
        }
        for (int k = 0; k < TabResultPages.size(); ++k) {
            const QSignalBlocker block(pgcSQL);
            pgcSQL->setCurrentIndex(k);
            FreeResultTabs(0);
        }
    }
    closeSessionQuietly();
    WorksheetConnected = false;

    if (!fmSQLMain)
        return;
    QToolBar *bar = fmSQLMain->bar(6);
    const QList<QAction *> buttons = bar ? bar->actions() : QList<QAction *>();
    const int a = buttons.indexOf(m_barButton);
    if (buttons.size() <= 1) {
        if (bar)
            bar->setVisible(false);
        fmSQLMain->UpdateSessionMenus(1);
    } else if (a >= 0) {
        QAction *neighbour = a == buttons.size() - 1 ? buttons[a - 1] : buttons[a + 1];
        if (auto *sub = qobject_cast<QMdiSubWindow *>(neighbour->data().value<QObject *>())) {
            sub->show();
            fmSQLMain->mdiArea()->setActiveSubWindow(sub);
        }
        neighbour->setChecked(true);
    }
    fmSQLMain->removeWorksheetEntry(m_caption);
    delete m_barButton;
    m_barButton = nullptr;
}

void TfmSQLChild::FormResize()
{
    for (int k = 0; k < TabEditors.size(); ++k) {
        AdjustEditorScrollBars(TabEditors[k]);
        for (int r = 0; r < Results[k].size(); ++r) {
            if (resultsShown(k) && Results[k][r].statusBar)
                Results[k][r].statusBar->fitPanelWidths(Results[k][r].statusBar->width());
            if (Results[k][r].textView)
                AdjustEditorScrollBars(Results[k][r].textView);
        }
    }
}

// ---- keys ----

bool TfmSQLChild::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    if (fmSQLMain)
        fmSQLMain->updateCapsLockImage();
    switch (key) {
    case Qt::Key_F5:
        RefreshSchemaTree();
        if (QsciScintilla *editor = currentEditor())
            editor->update();
        return true;
    case Qt::Key_Insert:
        if (fmSQLMain)
            fmSQLMain->setInsertMode(!EditorInsertMode);
        return false;
    case Qt::Key_F3:
        SearchAgain();
        return true;
    case Qt::Key_Escape:
        if (fmSQLMain) {
            QAction *execute = fmSQLMain->command(QStringLiteral("dxExecute"));
            if (execute && !execute->isEnabled())
                ExecCancelRequested = true;
        }
        return true;
    default:
        return false;
    }
}

void TfmSQLChild::pgcSQLChange()
{
    if (QsciScintilla *editor = currentEditor(); editor && fmSQLMain) {
        int line = 0;
        int column = 0;
        editor->getCursorPosition(&line, &column);
        fmSQLMain->setCaretPosition(line, column);
    }
}

// ---- splitters ----

void TfmSQLChild::splSQLAfterOpen()
{
    FormResize();
    if (!paneOpen(splSQL, 0))
        return;
    Registry reg;
    if (!reg.openKey(Registry::ProductKey, true))
        return;
    reg.writeString(QStringLiteral("ObjectTree"), QStringLiteral("True"));
    Settings.ObjectTree = true;
    Settings.loadObjTreeW(180);
    const QList<int> sizes = splSQL->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int width = Settings.ObjTreeW > 0 ? Settings.ObjTreeW : 180;
    splSQL->setSizes({width, std::max(total - width, 1)});
}

void TfmSQLChild::splSQLAfterClose()
{
    FormResize();
    Settings.ObjectTree = false;
    Settings.saveObjectTree();
}

void TfmSQLChild::splSQLMoved()
{
    if (!paneOpen(splSQL, 0))
        return;
    for (int k = 0; k < TabEditors.size(); ++k) {
        AdjustEditorScrollBars(TabEditors[k]);
        for (const ResultTab &tab : std::as_const(Results[k])) {
            if (tab.textView)
                AdjustEditorScrollBars(tab.textView);
        }
    }
    dxObjTree->setColumnWidth(dxObjName, dxObjTree->width() - 4);
    Settings.saveObjTreeW(pnlObjTree->width());
}

void TfmSQLChild::splObjPropertyAfterOpen()
{
    if (!paneOpen(splObjProperty, 1))
        return;
    Settings.ObjProperty = true;
    Settings.saveObjProperty();
    Settings.loadObjPropertyH();
    const QList<int> sizes = splObjProperty->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int height = Settings.ObjPropertyH > 0 ? Settings.ObjPropertyH : 280;
    splObjProperty->setSizes({std::max(total - height, 1), height});
    ShowObjProperty();
}

void TfmSQLChild::splObjPropertyAfterClose()
{
    Settings.ObjProperty = false;
    Settings.saveObjProperty();
}

void TfmSQLChild::splObjPropertyMoved()
{
    if (!paneOpen(splObjProperty, 1))
        return;
    Settings.saveObjPropertyH(pnlObjProperty->height());
}

void TfmSQLChild::WaitTimerTimer()
{
    if (WaitTimer)
        WaitTimer->stop();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // The latest box created is the one the running operation updates.
    if (fmWaitMsg)
        fmWaitMsg->show();
}

// ---- events ----

void TfmSQLChild::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}

void TfmSQLChild::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TfmSQLChild::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfmSQLChild::keyPressEvent(QKeyEvent *event)
{
    // The application's key preview (AppMessageFilter) has already offered the key
    // to FormKeyDown while it was on its way to the focused control.
    QWidget::keyPressEvent(event);
}

bool TfmSQLChild::eventFilter(QObject *watched, QEvent *event)
{
    if (resultControlEvent(watched, event))
        return true;
    if (event->type() == QEvent::Resize && TabResultPages.contains(qobject_cast<QTabWidget *>(watched)))
        ResultPagesResize();
    if (event->type() == QEvent::Resize && watched->objectName() == QLatin1String("ResultToolPanel")) {
        auto *panel = static_cast<QWidget *>(watched);
        for (QLineEdit *edit : panel->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
            edit->resize(std::max(panel->width() - edit->x() - 2, 20), edit->height());
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

QTreeWidgetItem *childWithText(QTreeWidgetItem *node, int column, const QString &text)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(column) == text)
            return node->child(i);
    return nullptr;
}

} // namespace

QTreeWidgetItem *TfmSQLChild::objChildOfKind(QTreeWidgetItem *node, const QString &kind)
{
    return childWithText(node, dxObjType, kind);
}

QTreeWidgetItem *TfmSQLChild::objChildNamed(QTreeWidgetItem *node, const QString &name)
{
    return childWithText(node, dxObjName, name);
}
