/*
 * Runs the statement in edtSQL on a target session while a second session controls it through
 * PL/SQL blocks. Start prepares and attaches both sessions, runs the statement without blocking,
 * synchronises and sends the breakpoints; each later command resumes the target through
 * ContinueDebug, which shows the next stop. The worksheet's DebugRunning flag tells whether a run
 * exists, and m_runningLayout whether it got past synchronising. Waits process events, so
 * commands, End, the ping check and a close can arrive in the middle of one; the counters of waits
 * and handlers hold a close back until the code on the stack has returned.
 */
#include "debugger/Debug.h"

#include "app/SQLMain.h"
#include "core/ApplicationErrors.h"
#include "core/Settings.h"
#include "core/ShellWindow.h"
#include "debugger/DebugBlocks.h"
#include "debugger/DebugCall.h"
#include "debugger/DebugOP.h"
#include "debugger/DebugSideWindows.h"
#include "debugger/DebugStatementFile.h"
#include "editor/CompletionPopup.h"
#include "editor/SqlLexer.h"
#include "objcmd/DropCommands.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include <atomic>
#include <initializer_list>

TfmDebug *fmDebug = nullptr;

using namespace debugger;

namespace {

constexpr int kDefaultHeight = 611;
constexpr int kDefaultWidth = 829;
constexpr int kLineNumberMargin = 0;
constexpr int kGutterMargin = 1;

// The breakpoint style is two markers (the maroon line and its gutter symbol), the execution
// style one; a line carries the markers of one style at most.
constexpr int kBreakBackMarker = 0;
constexpr int kBreakSymbolMarker = 1;
constexpr int kExecutionMarker = 2;
// Marker n is bit n of a line's mask: the two breakpoint markers give 1 + 2 = 3 and the execution
// marker gives 4.
constexpr unsigned kBreakMask = (1u << kBreakBackMarker) | (1u << kBreakSymbolMarker);
constexpr unsigned kExecutionMask = 1u << kExecutionMarker;
// The text of a breakpoint line is drawn in white on its maroon.
constexpr int kBreakTextIndicator = 8;

constexpr auto Int = BindInt;
constexpr auto Str = BindStr;
constexpr auto In = BindIn;
constexpr auto Out = BindOut;

// A parameter that does not exist and one that holds NULL both come back as a null QVariant, so
// callers need only one isNull() test.
QVariant outValue(OraQuery *q, const char *name)
{
    const OraParam *p = q->findParam(QString::fromLatin1(name));
    return p ? p->value : QVariant();
}

// An Oracle exception gives its message as a QString directly; what() of any other exception is
// taken as UTF-8.
QString messageOf(const std::exception &e)
{
    if (const auto *ora = dynamic_cast<const OraDbException *>(&e))
        return ora->message();
    return QString::fromUtf8(e.what());
}

void setUpEditor(QsciScintilla *editor, int tabWidth)
{
    editor->setUtf8(true);
    editor->setEolMode(QsciScintilla::EolWindows);
    editor->setLexer(copyOfSQLParserDef(editor));
    if (fmSQLMain)
        fmSQLMain->applyBoxFontTo(editor);
    editor->setTabWidth(tabWidth);
    // 0 switches virtual space off, so the caret cannot stand beyond the end of a line.
    editor->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS, 0L);
    // The gutter indent.
    editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0, 2);
    editor->setMarginType(kLineNumberMargin, QsciScintilla::NumberMargin);
    editor->setMarginLineNumbers(kLineNumberMargin, true);
    editor->setMarginWidth(kLineNumberMargin, QStringLiteral("00000"));
    editor->setMarginType(kGutterMargin, QsciScintilla::SymbolMargin);
    editor->setMarginWidth(kGutterMargin, 14);
    // A margin reports clicks only when it is sensitive; without these two calls marginClicked
    // would not arrive and breakpoints could not be toggled there.
    editor->setMarginSensitivity(kLineNumberMargin, true);
    editor->setMarginSensitivity(kGutterMargin, true);
    editor->setMarginMarkerMask(kLineNumberMargin, 0);
    // The gutter gets (3 | 4) without bit 0, which is 6: the circle and the arrow. Marker 0 is
    // left out because it colours the whole line instead of standing in the margin.
    editor->setMarginMarkerMask(kGutterMargin, int(kBreakMask | kExecutionMask) & ~(1 << kBreakBackMarker));
    editor->markerDefine(QsciScintilla::Background, kBreakBackMarker);
    editor->setMarkerBackgroundColor(QColor(128, 0, 0), kBreakBackMarker);
    editor->markerDefine(QsciScintilla::Circle, kBreakSymbolMarker);
    editor->setMarkerBackgroundColor(QColor(220, 0, 0), kBreakSymbolMarker);
    editor->setMarkerForegroundColor(QColor(128, 0, 0), kBreakSymbolMarker);
    editor->indicatorDefine(QsciScintilla::TextColorIndicator, kBreakTextIndicator);
    editor->setIndicatorForegroundColor(Qt::white, kBreakTextIndicator);
    editor->markerDefine(QsciScintilla::RightArrow, kExecutionMarker);
    editor->setMarkerBackgroundColor(QColor(0, 160, 0), kExecutionMarker);
    editor->setMarkerForegroundColor(QColor(0, 80, 0), kExecutionMarker);
    // Makes the editor emit customContextMenuRequested, which buildWindow connects to the window's
    // own popups, instead of opening the built-in menu.
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
}

// Waits up to ms processing events, or until query finishes.
void pauseProcessing(int ms, OraQuery *query = nullptr)
{
    // This nested loop delivers clicks, timers and the ping thread's calls, so any slot of the
    // window can be entered while a caller waits here. Callers have to look at the run and close
    // flags again afterwards.
    QEventLoop loop;
    // The timer also ends the loop when query had finished before the connection below was made,
    // so a missed signal costs at most ms.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QMetaObject::Connection c;
    if (query)
        c = QObject::connect(query, &OraQuery::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (c)
        QObject::disconnect(c);
}

bool busy(OraQuery *q)
{
    // A null query is not busy. That lets breakExecution and FormClose run in a window whose
    // sessions could not be opened and which has no queries.
    return q && (q->executing() || q->fetching());
}

// Counts the threads inside run(). They change it themselves while liveCount() may read it from
// another thread, hence the atomic.
std::atomic<int> g_livePings{0};

} // namespace

// ---- the ping thread ----

namespace {
// Lives on the user-interface thread while the thread runs: the thread reaches the window only
// through it, and it outlives every call the thread makes.
class PingRelay : public QObject
{
public:
    // Becomes null when the window is destroyed, so a call that was already queued finds no window
    // instead of a dangling pointer.
    QPointer<TfmDebug> window;
};
} // namespace

TChkServerPing::TChkServerPing(TfmDebug *window)
{
    // The relay belongs to the thread that creates it here, and that is where the calls queued on
    // it are executed.
    auto *relay = new PingRelay;
    relay->window = window;
    m_relay = relay;
    // The thread object deletes itself after run() has returned. The window can therefore drop its
    // pointer without joining or deleting it.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TChkServerPing::~TChkServerPing()
{
    delete m_relay;
}

int TChkServerPing::liveCount()
{
    return g_livePings.load();
}

void TChkServerPing::run()
{
    ++g_livePings;
    auto *relay = static_cast<PingRelay *>(m_relay);
    // The interruption flag is tested before and after the sleep and again on the window's thread,
    // so a stop request normally takes effect before another ping is made.
    while (!isInterruptionRequested()) {
        msleep(100);
        if (isInterruptionRequested())
            break;
        bool keep = true;
        // The blocking call keeps this thread here until the lambda has returned, which makes the
        // reference to keep valid and stops pings from overlapping. The window's thread must never
        // wait for this one in turn: each would then be waiting for the other.
        QMetaObject::invokeMethod(
            relay,
            [this, relay, &keep] {
                TfmDebug *w = relay->window;
                // The order matters: a missing window is ruled out first, and a stop requested
                // while the call was queued skips the ping.
                keep = w && !isInterruptionRequested() && w->CheckServerPing();
            },
            Qt::BlockingQueuedConnection);
        if (!keep)
            break;
    }
    --g_livePings;
}

// ---- the window ----

TfmDebug::TfmDebug(TfmSQLChild *worksheet) : QMainWindow(worksheet, Qt::Window), m_ws(worksheet)
{
    // The name is also the key under which FormCreate reads the window size and FormClose writes
    // it, so it has to be set before FormCreate runs.
    setObjectName(QStringLiteral("fmDebug"));
    // Closing must not destroy the window, because handlers may still be on the stack; showModal
    // deletes it after its loop has ended.
    setAttribute(Qt::WA_DeleteOnClose, false);
    fmDebug = this;
    // buildWindow comes first because the completion and FormCreate both use the editors it
    // creates.
    buildWindow();
    registerEditorHost(this);
    attachCompletion(this, edtSQL);
    FormCreate();
}

const EditorTraits &TfmDebug::editorTraits() const
{
    return EditorTraits::forCode(DebuggerEditor);
}

QsciScintilla *TfmDebug::mainEditor() const
{
    return edtSQL;
}

QWidget *TfmDebug::hostWindow() const
{
    return const_cast<TfmDebug *>(this);
}

TfmDebug::~TfmDebug()
{
    unregisterEditorHost(this);
    // Only asks the thread to end. A call it has already queued finds the relay's window pointer
    // null once this object is gone.
    stopPingThread();
    if (fmDebug == this)
        fmDebug = nullptr;
}

void TfmDebug::openFor(TfmSQLChild *worksheet, const QStringList &block, int callLine)
{
    // The call returns only after the window has closed, and showModal then schedules the
    // deletion, so nothing is handed to the caller.
    auto *w = new TfmDebug(worksheet);
    if (!block.isEmpty())
        w->appendBlock(block, callLine);
    w->showModal();
}

TfmSQLChild *TfmDebug::worksheet() const
{
    return m_ws.data();
}

bool TfmDebug::running() const
{
    // The flag lives in the worksheet and can be cleared there during a wait, which is how this
    // window learns that a run was lost. A missing worksheet counts as not running.
    return m_ws && m_ws->DebugRunning;
}

void TfmDebug::buildWindow()
{
    // Each action is made once and shared by the menu, the toolbar and the popups, so
    // updateCommands switches it in all of them. Adding it to the window as well lets its shortcut
    // work independently of those menus.
    auto item = [this](const char *name, const QString &caption) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    dxStart = item("dxStart", QStringLiteral("デバッグ開始"));
    dxEnd = item("dxEnd", QStringLiteral("デバッグ終了"));
    dxContinue = item("dxContinue", QStringLiteral("実行を継続する"));
    dxContinue->setShortcut(QKeySequence(Qt::Key_F9));
    dxStep = item("dxStep", QStringLiteral("ステップ実行"));
    dxStep->setShortcut(QKeySequence(Qt::Key_F8));
    dxStepIn = item("dxStepIn", QStringLiteral("ステップイン"));
    dxStepIn->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    dxStepOut = item("dxStepOut", QStringLiteral("ステップアウト"));
    dxStepOut->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F9));
    dxSetBrkPoint = item("dxSetBrkPoint", QStringLiteral("ブレークポイントを設定"));
    dxDelBrkPoint = item("dxDelBrkPoint", QStringLiteral("ブレークポイントを削除"));
    dxInputVariable = item("dxInputVariable", QStringLiteral("入力ウィンドウを表示"));
    dxDebugInfo = item("dxDebugInfo", QStringLiteral("デバッグ情報を表示する"));
    dxWatchWindow = item("dxWatchWindow", QStringLiteral("監視ウィンドウを表示"));
    dxAddWatch = item("dxAddWatch", QStringLiteral("監視ウィンドウへ追加"));
    dxCallStack = item("dxCallStack", QStringLiteral("コールスタックを表示"));
    dxOption = item("dxOption", QStringLiteral("オプション"));
    dxClose = item("dxClose", QStringLiteral("閉じる"));

    connect(dxStart, &QAction::triggered, this, &TfmDebug::dxStartClick);
    connect(dxEnd, &QAction::triggered, this, &TfmDebug::dxEndClick);
    connect(dxContinue, &QAction::triggered, this, &TfmDebug::dxContinueClick);
    connect(dxStep, &QAction::triggered, this, &TfmDebug::dxStepClick);
    connect(dxStepIn, &QAction::triggered, this, &TfmDebug::dxStepInClick);
    connect(dxStepOut, &QAction::triggered, this, &TfmDebug::dxStepOutClick);
    connect(dxSetBrkPoint, &QAction::triggered, this, [this] { dxBrkPointClick(0); });
    connect(dxDelBrkPoint, &QAction::triggered, this, [this] { dxBrkPointClick(1); });
    connect(dxOption, &QAction::triggered, this, &TfmDebug::dxOptionClick);
    connect(dxClose, &QAction::triggered, this, &QWidget::close);

    dxDebugMenu = menuBar();
    dxDebugMenu->setObjectName(QStringLiteral("dxDebugMenu"));
    dxMenuDebug = dxDebugMenu->addMenu(QStringLiteral("デバッグ"));
    dxMenuDebug->setObjectName(QStringLiteral("dxMenuDebug"));
    dxMenuDebug->addActions({dxStart, dxEnd});
    dxMenuDebug->addSeparator();
    dxMenuDebug->addActions({dxSetBrkPoint, dxDelBrkPoint});
    dxMenuDebug->addSeparator();
    dxMenuDebug->addAction(dxContinue);
    dxMenuDebug->addSeparator();
    dxMenuDebug->addActions({dxStep, dxStepIn, dxStepOut});
    dxMenuView = dxDebugMenu->addMenu(QStringLiteral("表示"));
    dxMenuView->setObjectName(QStringLiteral("dxMenuView"));
    dxMenuView->addAction(dxInputVariable);
    dxMenuView->addSeparator();
    dxMenuView->addActions({dxDebugInfo, dxWatchWindow, dxCallStack});
    dxDebugMenu->addAction(dxOption);
    dxDebugMenu->addAction(dxClose);
    dxProbeVer = new QLabel(QStringLiteral("Ver."), dxDebugMenu);
    dxProbeVer->setObjectName(QStringLiteral("dxProbeVer"));
    dxProbeVer->setContentsMargins(6, 0, 8, 0);
    dxDebugMenu->setCornerWidget(dxProbeVer, Qt::TopRightCorner);

    dxDebugToolBar = addToolBar(QStringLiteral("デバッグ"));
    dxDebugToolBar->setObjectName(QStringLiteral("dxDebugToolBar"));
    dxDebugToolBar->setMovable(false);
    dxDebugToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QList<QList<QAction *>> groups = {{dxStart, dxEnd},  {dxSetBrkPoint, dxDelBrkPoint},
                                            {dxContinue},      {dxStep, dxStepIn, dxStepOut},
                                            {dxInputVariable}, {dxDebugInfo, dxWatchWindow, dxCallStack}};
    for (const QList<QAction *> &group : groups) {
        // The toolbar is empty only at the first group, so separators stand between groups and not
        // in front of them.
        if (!dxDebugToolBar->actions().isEmpty())
            dxDebugToolBar->addSeparator();
        dxDebugToolBar->addActions(group);
    }

    dxSQLPopup = new QMenu(this);
    dxSQLPopup->setObjectName(QStringLiteral("dxSQLPopup"));
    dxSQLPopup->addAction(dxStart);
    dxSQLPopup->addSeparator();
    dxSQLPopup->addActions({dxSetBrkPoint, dxDelBrkPoint});
    dxDebugPopup = new QMenu(this);
    dxDebugPopup->setObjectName(QStringLiteral("dxDebugPopup"));
    dxDebugPopup->addActions({dxStep, dxStepIn, dxStepOut});
    dxDebugPopup->addSeparator();
    dxDebugPopup->addAction(dxContinue);
    dxDebugPopup->addSeparator();
    dxDebugPopup->addAction(dxInputVariable);
    dxDebugPopup->addSeparator();
    dxDebugPopup->addAction(dxDebugInfo);
    dxDebugPopup->addSeparator();
    dxDebugPopup->addActions({dxWatchWindow, dxAddWatch});
    dxDebugPopup->addSeparator();
    dxDebugPopup->addAction(dxCallStack);
    dxDebugPopup->addSeparator();
    dxDebugPopup->addActions({dxSetBrkPoint, dxDelBrkPoint});

    auto *central = new QWidget(this);
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);

    pnlSQL = new QWidget(central);
    pnlSQL->setObjectName(QStringLiteral("pnlSQL"));
    auto *sqlLayout = new QVBoxLayout(pnlSQL);
    sqlLayout->setContentsMargins(4, 4, 4, 4);
    sqlLayout->setSpacing(2);
    auto *sqlLabel = new QLabel(QStringLiteral("実行SQL"), pnlSQL);
    sqlLayout->addWidget(sqlLabel);
    edtSQL = new QsciScintilla(pnlSQL);
    edtSQL->setObjectName(QStringLiteral("edtSQL"));
    bool ok = false;
    const int stops = Settings.TabStops.trimmed().toInt(&ok);
    // A setting that is no number or not above zero gives a tab width of 4: "8" gives 8, "0" and
    // "x" give 4.
    setUpEditor(edtSQL, ok && stops > 0 ? stops : 4);
    sqlLayout->addWidget(edtSQL, 1);

    pnlDebug = new QWidget(central);
    pnlDebug->setObjectName(QStringLiteral("pnlDebug"));
    auto *debugLayout = new QVBoxLayout(pnlDebug);
    debugLayout->setContentsMargins(4, 4, 4, 4);
    debugLayout->setSpacing(2);
    auto *labels = new QHBoxLayout;
    labels->setSpacing(0);
    labels->addWidget(new QLabel(QStringLiteral("フレーム番号 ： "), pnlDebug));
    lblFrmNo = new QLabel(pnlDebug);
    lblFrmNo->setObjectName(QStringLiteral("lblFrmNo"));
    lblFrmNo->setMinimumWidth(40);
    labels->addWidget(lblFrmNo);
    labels->addSpacing(16);
    labels->addWidget(new QLabel(QStringLiteral("プログラム・ユニット名 ： "), pnlDebug));
    lblPrgUnit = new QLabel(pnlDebug);
    lblPrgUnit->setObjectName(QStringLiteral("lblPrgUnit"));
    labels->addWidget(lblPrgUnit);
    labels->addSpacing(4);
    lblPrgUnitType = new QLabel(pnlDebug);
    lblPrgUnitType->setObjectName(QStringLiteral("lblPrgUnitType"));
    labels->addWidget(lblPrgUnitType);
    labels->addStretch(1);
    debugLayout->addLayout(labels);
    edtDebug = new QsciScintilla(pnlDebug);
    edtDebug->setObjectName(QStringLiteral("edtDebug"));
    setUpEditor(edtDebug, 8);
    edtDebug->setReadOnly(true);
    debugLayout->addWidget(edtDebug, 1);

    centralLayout->addWidget(pnlSQL, 1);
    centralLayout->addWidget(pnlDebug, 1);
    setCentralWidget(central);

    connect(edtSQL, &QsciScintilla::marginClicked, this,
            [this](int margin, int line, Qt::KeyboardModifiers) { edtSQLMarginClicked(margin, line); });
    connect(edtDebug, &QsciScintilla::marginClicked, this,
            [this](int margin, int line, Qt::KeyboardModifiers) { edtDebugMarginClicked(margin, line); });
    connect(edtSQL, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // During a run or a wait the statement has no popup. The popup of the source below opens
        // regardless and relies on updateCommands having disabled its actions.
        if (!running() && !waiting())
            dxSQLPopup->popup(edtSQL->mapToGlobal(at));
    });
    connect(edtDebug, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { dxDebugPopup->popup(edtDebug->mapToGlobal(at)); });

    if (const ShellWindow *shell = ShellWindow::current())
        shell->applyMenuLookTo(this);
}

// ---- line styles ----

bool TfmDebug::hasLineStyle(QsciScintilla *editor, int line, LineStyle style)
{
    // Either breakpoint marker is enough: a mask of 2 or 3 is a breakpoint line, 4 an execution
    // line, 0 a plain one.
    const unsigned mask = unsigned(editor->markersAtLine(line));
    return style == BreakpointStyle ? (mask & kBreakMask) != 0 : (mask & kExecutionMask) != 0;
}

namespace {
void paintBreakText(QsciScintilla *editor, int line, bool on)
{
    // Both ends are byte positions in the document, and the line end position excludes the line
    // break, so only the text itself changes colour. The fill and clear messages act on the
    // current indicator, which has to be selected before them.
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kBreakTextIndicator);
    editor->SendScintilla(on ? QsciScintillaBase::SCI_INDICATORFILLRANGE
                             : QsciScintillaBase::SCI_INDICATORCLEARRANGE,
                          start, end - start);
}
} // namespace

void TfmDebug::clearLineStyle(QsciScintilla *editor, int line)
{
    // The text is repainted only on a line that exists; ContinueDebug can pass -1 for a stop
    // without a usable line number.
    if (line >= 0 && line < editor->lines())
        paintBreakText(editor, line, false);
    editor->markerDelete(line, kBreakBackMarker);
    editor->markerDelete(line, kBreakSymbolMarker);
    editor->markerDelete(line, kExecutionMarker);
}

void TfmDebug::toggleLineStyle(QsciScintilla *editor, int line, LineStyle style)
{
    if (line < 0 || line >= editor->lines())
        return;
    // Read before the clear, which removes both styles. The same style is therefore switched off,
    // while the other one is replaced: a breakpoint put on the execution line takes the arrow away
    // until restoreExecutionStyle puts it back.
    const bool had = hasLineStyle(editor, line, style);
    clearLineStyle(editor, line);
    if (had)
        return;
    if (style == BreakpointStyle) {
        editor->markerAdd(line, kBreakBackMarker);
        editor->markerAdd(line, kBreakSymbolMarker);
        paintBreakText(editor, line, true);
    } else {
        editor->markerAdd(line, kExecutionMarker);
    }
}

void TfmDebug::clearAllLineStyles(QsciScintilla *editor)
{
    // The text indicator is separate from the markers, so deleting the markers alone would leave
    // white text behind. The range runs from 0 over the text length in bytes.
    editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kBreakTextIndicator);
    editor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0L,
                          editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTLENGTH));
    editor->markerDeleteAll(kBreakBackMarker);
    editor->markerDeleteAll(kBreakSymbolMarker);
    editor->markerDeleteAll(kExecutionMarker);
}

void TfmDebug::appendBlock(const QStringList &lines, int callLine)
{
    QString text = edtSQL->text();
    for (const QString &line : lines) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += line;
    }
    // The style comes after setText because it has to be put on the new text. callLine counts from
    // 0 over the whole editor, and a negative value marks nothing.
    edtSQL->setText(text);
    if (callLine >= 0)
        toggleLineStyle(edtSQL, callLine, BreakpointStyle);
}

// ---- creation ----

void TfmDebug::FormCreate()
{
    TfmSQLChild *ws = worksheet();
    m_caption = ws ? ws->caption() : QString();
    setWindowTitle(QStringLiteral("デバッグ実行 - [") + m_caption + u']');
    // Puts the window into a consistent state before the database work, so that the early returns
    // below still leave a usable editor.
    applyIdleLayout();

    const WindowSize size =
        readWindowSize(QStringLiteral("Debug"), objectName(), kDefaultHeight, kDefaultWidth);
    // A stored size that is zero or negative is replaced by the default for that dimension alone.
    resize(size.width > 0 ? size.width : kDefaultWidth, size.height > 0 ? size.height : kDefaultHeight);
    // Always opened maximised; the stored size is the restored one.
    setWindowState(windowState() | Qt::WindowMaximized);

    // The two sessions, cloned from the worksheet's with the debugger's date settings.
    auto cloneSession = [&](std::unique_ptr<OraSession> &out) {
        // The date settings are made on the clone before it opens, so they are in place when its
        // connection starts.
        out = ws->Session->clone();
        out->setDateFormat(QStringLiteral("YYYY/MM/DD HH24:MI:SS"));
        out->setDateLanguage(QStringLiteral("JAPANESE"));
        out->close();
        out->open();
        // A run that ended disconnects them; the next Start opens them again on use.
        out->setReopenOnUse(true);
    };
    // Leaves before m_sessionsOk is set and before the queries exist; Start stays disabled and the
    // window works as an editor only.
    if (!ws || !ws->Session) {
        updateCommands();
        return;
    }
    try {
        cloneSession(OraSnDbg);
        cloneSession(OraSnTgt);
    } catch (const std::exception &e) {
        // Both sessions are dropped even when only the second one failed, so the window has either
        // both or neither.
        if (OraSnTgt)
            OraSnTgt->close();
        if (OraSnDbg)
            OraSnDbg->close();
        OraSnTgt.reset();
        OraSnDbg.reset();
        QApplication::restoreOverrideCursor();
        MessageBoxes::warning(this,
                              QStringLiteral("デバッグ用セッションのサーバーへの接続に失敗しました。\n\n") +
                                  messageOf(e));
        updateCommands();
        return;
    }
    // Two queries share each session: OraQyDbg and OraQySync the debug one, OraQyTgt and OraQyExec
    // the target. Queries of one session cannot work at the same time, so a pending synchronise
    // has to end before OraQyDbg is used.
    OraQyDbg = new OraQuery(OraSnDbg.get(), this);
    OraQyDbg->setObjectName(QStringLiteral("OraQyDbg"));
    OraQySync = new OraQuery(OraSnDbg.get(), this);
    OraQySync->setObjectName(QStringLiteral("OraQySync"));
    // Synchronise and the target statement can both last indefinitely. Running them non-blocking
    // keeps the window alive and lets breakExec reach them.
    OraQySync->setNonBlocking(true);
    OraQyTgt = new OraQuery(OraSnTgt.get(), this);
    OraQyTgt->setObjectName(QStringLiteral("OraQyTgt"));
    OraQyExec = new OraQuery(OraSnTgt.get(), this);
    OraQyExec->setObjectName(QStringLiteral("OraQyExec"));
    OraQyExec->setNonBlocking(true);
    OraQyExec->setParamCheck(false);
    // The target's errors reach the worksheet as an execution's do; a break is the window's own.
    connect(OraQyExec, &OraQuery::errorOccurred, this, [](const OraDbError &error) {
        // ORA-01013 is Oracle's answer to a cancelled call, which is what breakExec causes, so it
        // is not reported as an error.
        if (error.code != 1013)
            reportApplicationError(error);
    });
    for (OraQuery *q : {OraQyDbg, OraQySync, OraQyTgt})
        q->setParamCheck(false);
    // Set before the version queries: those use the worksheet's own query, and their failure does
    // not keep the debugger from working.
    m_sessionsOk = true;

    lblFrmNo->clear();
    lblPrgUnit->clear();
    lblPrgUnitType->clear();
    ProgramOwner.clear();
    ProgramName.clear();
    CurrentLine = 0;

    try {
        OraQuery *dict = ws->DictQuery;
        const auto probe = callBlock(*dict, QString::fromLatin1(debugblocks::kProbe),
                                     {{"PMAJOR", Int, Out, {}}, {"PMINOR", Int, Out, {}}});
        dxProbeVer->setText(QStringLiteral("Probe Ver.") + probe.value(QStringLiteral("PMAJOR")).toString() +
                            u'.' + probe.value(QStringLiteral("PMINOR")).toString());
        // The probe block's binds have to go before the banner statement runs on the same query.
        dict->params().clear();
        dict->close();
        dict->setSql(QString::fromLatin1(debugblocks::kBanner));
        dict->open();
        if (dict->recordCount() > 0)
            ServerBannerText = dict->displayText(0, 0).replace(u'\t', u' ');
        dict->close();
    } catch (const std::exception &e) {
        // DictQuery belongs to the worksheet, so it is handed back without binds and closed after
        // a failure too.
        ws->DictQuery->params().clear();
        ws->DictQuery->close();
        ws->AppException(e);
    }

    Settings.loadDebugOptions();
    if (DebugStatementFile::loadsOnOpen(ws->DebugTargetKind, Settings.LastDebug)) {
        QString error;
        if (const std::optional<QString> text = DebugStatementFile::load(&error))
            edtSQL->setText(*text);
        else
            MessageBoxes::warning(this, error);
    }
    // The four side windows, hidden until their commands show them.
    DebugSideWindows::attachTo(this);
    // Needed again because applyIdleLayout updated the commands before m_sessionsOk was true,
    // which left Start disabled.
    updateCommands();
}

void TfmDebug::showModal()
{
    setWindowModality(Qt::ApplicationModal);
    showMaximized();
    // A window closed before this point has no loop to quit, so starting one now would never end.
    // m_loop is set only while the local loop exists, which keeps FormClose from quitting a dead
    // one.
    if (!m_closed) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    deleteLater();
}

void TfmDebug::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_firstShow) {
        m_firstShow = false;
        // Deferred to the event loop so that FormShow, which may start a run and wait for it, does
        // not execute inside the show call. The flag keeps a later show from starting another run.
        QTimer::singleShot(0, this, &TfmDebug::FormShow);
    }
}

void TfmDebug::FormShow()
{
    TfmSQLChild *ws = worksheet();
    // Only target kind 1 starts by itself; for other kinds the window opens and waits for the
    // user.
    if (!ws || ws->DebugTargetKind != 1 || !m_sessionsOk)
        return;
    // Returns after the first stop, not just after the launch: Start continues to the breakpoint,
    // and the step into below then enters the unit from that line.
    dxStartClick();
    // Step into only from the first stop; a Start that failed or ended the run ends here.
    if (!m_closed && running() && m_runningLayout && !waiting())
        dxStepInClick();
}

// ---- layouts ----

void TfmDebug::applyIdleLayout()
{
    m_runningLayout = false;
    pnlDebug->hide();
    pnlSQL->show();
    edtSQL->setReadOnly(false);
    updateCommands();
}

void TfmDebug::applyRunningLayout()
{
    // Set only after synchronising, while DebugRunning is already true during the start. The run
    // commands ask for both, so they cannot resume a target that is not yet under control.
    m_runningLayout = true;
    pnlSQL->hide();
    pnlDebug->show();
    edtSQL->setReadOnly(true);
    updateCommands();
}

void TfmDebug::returnToIdle()
{
    // The callback comes before the switch, so it still finds the running layout when the run had
    // got that far.
    if (onIdle)
        onIdle();
    applyIdleLayout();
}

void TfmDebug::updateCommands()
{
    // The states read here are changed in many places without a signal, so whoever changes one has
    // to call this again.
    const bool w = waiting();
    const bool run = m_runningLayout;
    const bool db = m_sessionsOk;
    dxStart->setEnabled(!w && !run && db);
    dxOption->setEnabled(!w && !run);
    // End is the one command that stays available during a wait. m_startWaiting covers the part of
    // the start in which the running layout is not yet shown.
    dxEnd->setEnabled((run || m_startWaiting) && db);
    dxContinue->setEnabled(!w && run && db);
    dxStep->setEnabled(!w && run && db);
    dxStepIn->setEnabled(!w && run && db && m_stepInOutAllowed);
    dxStepOut->setEnabled(!w && run && db && m_stepInOutAllowed);
    // These do not depend on the sessions, because breakpoints can be marked in the statement
    // without a connection.
    dxSetBrkPoint->setEnabled(!w);
    dxDelBrkPoint->setEnabled(!w);
    const bool side = !w && run && db && SideWindowCommands;
    for (QAction *a : {dxInputVariable, dxDebugInfo, dxWatchWindow, dxAddWatch, dxCallStack})
        a->setEnabled(side);
    dxClose->setEnabled(!w);
}

// ---- waits ----

namespace {
// Runs leave when the scope ends, however it ends.
class Scope
{
public:
    // leave is stored before enter is called. Copying is disabled, so each enter is matched by
    // exactly one leave.
    Scope(std::function<void()> enter, std::function<void()> leave) : m_leave(std::move(leave)) { enter(); }
    ~Scope() { m_leave(); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    std::function<void()> m_leave;
};
} // namespace

// The two macros use different variable names and can stand in one block, but each of them only
// once. The effect lasts to the end of the enclosing braces, so their place decides what counts as
// waiting.
#define DEBUG_WAIT Scope waitScope([this] { enterWait(); }, [this] { leaveWait(); })
#define DEBUG_HANDLER Scope handlerScope([this] { enterHandler(); }, [this] { leaveHandler(); })

void TfmDebug::enterWait()
{
    // A counter and not a flag, because waits nest: the ping check can arrive while CONTINUE is
    // being waited for and then wait itself for the broken statement, which makes 2.
    ++m_waiting;
    updateCommands();
}

void TfmDebug::leaveWait()
{
    --m_waiting;
    updateCommands();
}

void TfmDebug::enterHandler()
{
    ++m_handlers;
}

// A close that a command asked for happens once its handler has finished, as a modal window's
// result does: the handler's own boxes and its abort still run on the hidden window.
void TfmDebug::leaveHandler()
{
    // Only the outermost handler triggers the close. Start counts 1 and the Continue it calls 2;
    // the return to 1 does nothing and the return to 0 looks for a pending close.
    if (--m_handlers == 0)
        closeWhenIdle();
}

void TfmDebug::closeWhenIdle()
{
    // The close is queued, not called, so that the handler has fully returned first. A second
    // queued close does no harm, since closeEvent simply accepts once m_closed is set.
    if (m_closeRequested && m_handlers == 0 && m_waiting == 0 && !m_closed)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TfmDebug::waitWhileExecuting(OraQuery *query)
{
    DEBUG_WAIT;
    // The state is tested again after each pause, because the 10 ms may merely have run out; the
    // finished signal only shortens the pause.
    while (busy(query))
        pauseProcessing(10, query);
}

void TfmDebug::breakExecution()
{
    if (!busy(OraQyExec))
        return;
    // The break is only a request. Waiting until the query has really stopped lets callers use or
    // close the target session right afterwards.
    OraQyExec->breakExec();
    waitWhileExecuting(OraQyExec);
}

// ---- Start ----

void TfmDebug::dxStartClick()
{
    DEBUG_HANDLER;
    // All refusals come before any state is changed, so a rejected Start leaves the window as it
    // was.
    if (waiting() || running() || !m_sessionsOk || m_runningLayout)
        return;
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    if (edtSQL->text().trimmed().isEmpty())
        return;
    // Trailing blank lines go; the markers of the lines kept stay where they are.
    int last = edtSQL->lines() - 1;
    while (last > 0 && edtSQL->text(last).trimmed().isEmpty())
        --last;
    if (last < edtSQL->lines() - 1) {
        const long from = edtSQL->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, last);
        const long to = edtSQL->SendScintilla(QsciScintillaBase::SCI_GETTEXTLENGTH);
        edtSQL->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, from, to - from);
    }
    if (DebugStatementFile::savesOnStart(ws->DebugTargetKind, Settings.SaveDebug)) {
        QString error;
        // A failed save only warns; the run goes on with the text in the editor.
        if (!DebugStatementFile::save(edtSQL->text(), &error))
            MessageBoxes::warning(this, error);
    }
    try {
        // Finds a dead connection before the ping thread starts and the run flag goes up, so there
        // is nothing to undo.
        ws->Session->ping();
    } catch (const std::exception &) {
        MessageBoxes::information(this, u'"' + m_caption + QStringLiteral("\"との接続が切断されています。"));
        return;
    }
    // An older thread is told to stop before its pointer is replaced; it then ends and deletes
    // itself.
    stopPingThread();
    PingThread = new TChkServerPing(this);
    PingThread->start();

    // Has to be up before startRun, which takes a cleared flag as the sign that the statement has
    // failed.
    ws->DebugRunning = true;
    ws->DebugAborted = false;
    clearStopDisplay();
    // When startRun returns false it has already cleaned up and shown its own message, so nothing
    // is left to do here.
    if (!startRun() || m_closed)
        return;
    dxContinueClick();
}

// A run starts from the statement as it now stands: nothing of the last run's stops may decide
// whether its first stop loads the source, nor where that stop's marks go.
void TfmDebug::clearStopDisplay()
{
    // The frame label is also data: ContinueDebug compares it with the new depth and takes
    // PreviousDepth from it. Empty, it counts as depth 0 and makes the first stop load its source.
    lblFrmNo->clear();
    lblPrgUnit->clear();
    lblPrgUnitType->clear();
    edtDebug->clear();
    m_sourceOwner.clear();
    m_sourceName.clear();
    ProgramOwner.clear();
    ProgramName.clear();
    BreakErrorText.clear();
    CurrentLine = 0;
    StackDepth = 0;
    PreviousDepth = 0;
    LineEventCount = 0;
    // The last stop of the previous run may have disabled step into and step out, and they would
    // otherwise stay disabled until the next stop.
    m_stepInOutAllowed = true;
}

bool TfmDebug::startRun()
{
    // Returns true only when the target is synchronised, the breakpoints are sent and the run
    // still exists. The steps depend on each other: the target yields a session id, the debug
    // session attaches with it, and only then may the statement run. Every early exit cleans up as
    // much as had been set up.
    TfmSQLChild *ws = worksheet();
    bool attached = false;
    // A failed start leaves nothing behind: no parked target, no attached session, no ping,
    // and the worksheet's errors show their box again.
    auto fail = [&](const QString &text) {
        // Detaching is tried only after a successful attach, and its own failure is ignored
        // because the start has failed anyway. The target is broken before that, so it does not
        // stay behind executing. The constant false lets callers write return fail(...).
        MessageBoxes::warning(this, text);
        breakExecution();
        if (attached) {
            try {
                callBlock(*OraQyDbg, QString::fromLatin1(debugblocks::kDetach));
            } catch (const std::exception &) {
            }
            OraQyDbg->params().clear();
        }
        stopPingThread();
        if (m_ws)
            m_ws->DebugRunning = false;
        returnToIdle();
        return false;
    };

    try {
        OraQyTgt->params().clear();
        OraQyTgt->setSql(QString::fromLatin1(debugblocks::kPlsqlDebug));
        OraQyTgt->execute();
    } catch (const std::exception &e) {
        return fail(QStringLiteral("デバッグ情報の生成に失敗しました。\n") + messageOf(e));
    }

    const QString initFailed = QStringLiteral("ターゲット・セッションの初期化に失敗しました。");
    try {
        // This id is the only link between the sessions: the attach below passes it as PSID. An
        // empty one is treated as a failed initialisation.
        DebugSessionId = textOut(
            callBlock(*OraQyTgt, QString::fromLatin1(debugblocks::kInitialize), {{"PRET", Str, Out, {}}}),
            "PRET");
        OraQyTgt->params().clear();
    } catch (const std::exception &e) {
        OraQyTgt->params().clear();
        return fail(initFailed + u'\n' + messageOf(e));
    }
    if (DebugSessionId.isEmpty())
        return fail(initFailed);

    const QString markFailed = QStringLiteral("ターゲット・セッションへのマーク設定に失敗しました。");
    try {
        const int ret =
            intOut(callBlock(*OraQyTgt, QString::fromLatin1(debugblocks::kDebugOn), {{"PRET", Int, Out, {}}}),
                   "PRET");
        OraQyTgt->params().clear();
        if (ret == -1)
            return fail(markFailed);
    } catch (const std::exception &e) {
        OraQyTgt->params().clear();
        return fail(markFailed + u'\n' + messageOf(e));
    }

    const QString attachFailed =
        QStringLiteral("ターゲット・プログラムに関する情報のデバッグ・セッションへの通知に失敗しました。");
    try {
        const int ret = intOut(callBlock(*OraQyDbg, QString::fromLatin1(debugblocks::kAttach),
                                         {{"PRET", Int, Out, {}}, {"PSID", Str, In, DebugSessionId}}),
                               "PRET");
        OraQyDbg->params().clear();
        if (ret == -1)
            return fail(attachFailed);
        // From here on fail has a debug session to detach.
        attached = true;
    } catch (const std::exception &e) {
        OraQyDbg->params().clear();
        return fail(attachFailed + u'\n' + messageOf(e));
    }

    // Until the target reaches PL/SQL it may run a long plain statement: End breaks the wait.
    m_startWaiting = true;
    // Resets the flag on every way out of the function, so End does not stay enabled after a
    // failed start.
    const auto startWaitOver = qScopeGuard([this] {
        m_startWaiting = false;
        updateCommands();
    });
    try {
        OraQyExec->params().clear();
        OraQyExec->close();
        OraQyExec->setSql(edtSQL->text());
        // Returns at once because the query is non-blocking; later errors arrive through events,
        // not through this catch.
        OraQyExec->execute();
    } catch (const std::exception &e) {
        return fail(QStringLiteral("SQL実行に失敗しました。\n") + messageOf(e));
    }
    {
        // Gives an immediate error time to be delivered before the flags are tested. The braces
        // end the wait before the clean-up below begins.
        DEBUG_WAIT;
        pauseProcessing(100);
    }
    if (m_closed)
        return false;
    if (!running()) {
        // The execution failed at once; the worksheet recorded why.
        MessageBoxes::warning(this, ws ? ws->LastErrorText : QString());
        AbortDebug();
        stopPingThread();
        return false;
    }
    if (m_endRequested)
        return endDuringWait();

    // Wait for the target to start PL/SQL.
    const QString syncFailed = QStringLiteral("ターゲット・プログラムとの同期の取得に失敗しました。");
    int ret = -1;
    bool finishedPlain = false;
    try {
        declareBinds(*OraQySync, {{"PRET", Int, Out, {}}});
        OraQySync->setSql(QString::fromLatin1(debugblocks::kSynchronize));
        OraQySync->execute();
        DEBUG_WAIT;
        // The loop has four ends: the window closed, the run lost or End pressed, the statement
        // finished by itself, or synchronise answered. The first returns at once, and the flags
        // tell the others apart below.
        while (busy(OraQySync)) {
            pauseProcessing(10, OraQySync);
            if (m_closed)
                return false;
            if (!running() || m_endRequested)
                break;
            // A statement that starts no PL/SQL ends without ever meeting the debugger.
            if (!busy(OraQyExec) && busy(OraQySync)) {
                finishedPlain = true;
                break;
            }
        }
    } catch (const std::exception &e) {
        OraQySync->params().clear();
        return fail(syncFailed + u'\n' + messageOf(e));
    }
    if (m_endRequested) {
        // Break, wait, then clear: the binds may go only when the block no longer executes, and
        // the abort that follows needs the debug session free.
        OraQySync->breakExec();
        waitWhileExecuting(OraQySync);
        OraQySync->params().clear();
        return endDuringWait();
    }
    if (!running()) {
        tearDownSynchronize();
        return false;
    }
    if (finishedPlain) {
        OraQySync->breakExec();
        waitWhileExecuting(OraQySync);
        OraQySync->params().clear();
        // The statement is complete, but the debug session is still attached, so it is detached
        // before both connections are closed.
        DetachDebugSession();
        disconnectSessions();
        if (m_ws)
            m_ws->DebugRunning = false;
        returnToIdle();
        MessageBoxes::information(this, DebugRunControl::finishedText());
        return false;
    }
    // Only an error without a return value is reported with the server's message; when PRET has a
    // value, the codes below decide.
    if (OraQySync->errorCode() != 0 && outValue(OraQySync, "PRET").isNull()) {
        const QString message = OraQySync->errorMessage();
        OraQySync->params().clear();
        return fail(syncFailed + u'\n' + message);
    }
    // A missing value becomes -1 and ends in the general message. 29 and 31 have messages of their
    // own, and any other code counts as synchronised.
    ret = outValue(OraQySync, "PRET").isNull() ? -1 : outValue(OraQySync, "PRET").toInt();
    OraQySync->params().clear();
    if (ret == 29)
        return fail(QStringLiteral("その他の通信エラー。"));
    if (ret == 31)
        return fail(QStringLiteral("プログラムが実行を開始する前にタイムアウトしました。"));
    if (ret == -1)
        return fail(syncFailed);

    // Synchronised: the statement's breakpoint lines become the server's breakpoints.
    SettingStartBreakpoints = true;
    for (int line = 0; line < edtSQL->lines(); ++line) {
        if (!hasLineStyle(edtSQL, line, BreakpointStyle))
            continue;
        try {
            SetDebugBreakpoint(line + 1);
        } catch (const std::exception &e) {
            OraQyDbg->params().clear();
            if (m_ws)
                m_ws->AppException(e);
        }
    }
    SettingStartBreakpoints = false;
    applyRunningLayout();
    if (onRunStarted)
        onRunStarted();
    return running();
}

void TfmDebug::tearDownSynchronize()
{
    // Used when the run was lost during synchronising. DebugRunning is down already, so only the
    // sessions and the layout remain to be reset, and a failing detach must not prevent that.
    MessageBoxes::warning(this, m_ws ? m_ws->LastErrorText : QString());
    OraQySync->breakExec();
    waitWhileExecuting(OraQySync);
    OraQySync->params().clear();
    try {
        DetachDebugSession();
    } catch (const std::exception &) {
    }
    disconnectSessions();
    returnToIdle();
}

bool TfmDebug::endDuringWait()
{
    // Cleared first, so that the next run does not take this End for its own. The constant false
    // is for startRun, which returns it as its result.
    m_endRequested = false;
    AbortDebug();
    if (m_ws && m_ws->DebugTargetKind == 1)
        closeFromCommand();
    return false;
}

void TfmDebug::disconnectSessions()
{
    if (OraSnDbg)
        OraSnDbg->close();
    if (OraSnTgt)
        OraSnTgt->close();
}

// ---- CONTINUE and the stop ----

int TfmDebug::ContinueDebug(int flags)
{
    // Resumes the target with the given flags, waits for the next stop and brings fields, labels
    // and source up to date. The return value is the stop's reason, while the block's own result
    // goes to m_lastResult. A failed block is thrown as an exception, with the binds cleared.
    BreakErrorText.clear();
    int linesAfter = 0;
    if (!ProgramOwner.isEmpty() && !ProgramName.isEmpty()) {
        OraQuery *q = OraQyDbg;
        q->params().clear();
        auto maxLine = [&](const QString &view) {
            q->close();
            q->setSql(DebugRunControl::maxLineSql(view, ProgramOwner, ProgramName));
            q->open();
        };
        try {
            maxLine(QStringLiteral("DBA_SOURCE"));
        } catch (const std::exception &) {
            // The DBA view may be out of the user's reach; the ALL view is the second try, and its
            // failure goes to the caller.
            maxLine(QStringLiteral("ALL_SOURCE"));
        }
        if (q->recordCount() > 0 && !q->isNull(0, 0))
            linesAfter = q->value(0, 0).toInt() - CurrentLine;
        q->close();
    } else {
        // At the start and in an anonymous block there is no stored source to count. Each hit
        // overwrites the last, so the lowest breakpoint decides: 10 lines with marks on indexes 2
        // and 6 give 10 - 6 - 1 = 3. Without a mark it stays 0.
        const int lines = edtSQL->lines();
        for (int line = 0; line < lines; ++line)
            if (hasLineStyle(edtSQL, line, BreakpointStyle))
                linesAfter = lines - line - 1;
    }

    OraQuery *q = OraQyDbg;
    declareBinds(*q, {{"RET", Int, Out, {}},
                      {"BRKFLG", Int, In, flags},
                      {"LINES_AFTER", Int, In, linesAfter},
                      {"RSN", Int, Out, {}},
                      {"LINE", Int, Out, {}},
                      {"POWNER", Str, Out, {}},
                      {"PNAME", Str, Out, {}},
                      {"DBGINFO", Str, Out, {}},
                      {"DBGSOURCE", Str, Out, {}},
                      {"BPLIST", Str, Out, {}},
                      {"PSTKDPT", Int, Out, {}},
                      {"ERRTEXT", Str, Out, {}}});
    q->setSql(debugblocks::continueBlock(edtSQL->lines()));
    // The target may run for long before it stops: the window waits for it processing events.
    OraDbError failure;
    {
        // In non-blocking mode an error arrives as a signal, so it is kept here and thrown after
        // the wait. runCommand then handles both kinds of failure in one catch.
        QMetaObject::Connection c =
            connect(q, &OraQuery::errorOccurred, this, [&failure](const OraDbError &e) { failure = e; });
        q->setNonBlocking(true);
        try {
            q->execute();
        } catch (...) {
            q->setNonBlocking(false);
            disconnect(c);
            q->params().clear();
            throw;
        }
        waitWhileExecuting(q);
        // The other blocks on this query expect it to block, so the mode is restored on the normal
        // way and in the catch above.
        q->setNonBlocking(false);
        disconnect(c);
    }
    if (failure.isError()) {
        q->params().clear();
        throw OraDbException(failure);
    }
    // No value counts as -1, so a missing result cannot pass for a code the server returned.
    m_lastResult = outValue(q, "RET").isNull() ? -1 : outValue(q, "RET").toInt();
    const int rsn = outValue(q, "RSN").toInt();
    const QVariant lineValue = outValue(q, "LINE");
    const int line = lineValue.isNull() ? 0 : lineValue.toInt();
    const QString owner = outValue(q, "POWNER").toString();
    const QString name = outValue(q, "PNAME").toString();
    const int depth = outValue(q, "PSTKDPT").toInt();
    DebugInfoText = outValue(q, "DBGINFO").toString();
    QString source = outValue(q, "DBGSOURCE").toString();
    // Every source line comes with its own line break; the last one would give the editor an
    // empty line more than the unit has, and the test for its last line below would never hold.
    if (source.endsWith(QLatin1String("\r\n")))
        source.chop(2);
    const QString breakpoints = outValue(q, "BPLIST").toString();
    const QString serverError = outValue(q, "ERRTEXT").toString();
    // The window may have been closed during the wait, so the display is left alone.
    if (m_closed)
        return rsn;

    ProgramOwner = owner;
    ProgramName = name;
    CurrentLine = line;
    // Read from the label before it is overwritten below, since that is where the depth of the
    // previous stop is kept.
    PreviousDepth = lblFrmNo->text().isEmpty() ? 0 : lblFrmNo->text().toInt();
    const QString depthText = QString::number(depth);
    // Another depth or another unit: the source shown is no longer the stop's.
    if (lblFrmNo->text() != depthText || owner != m_sourceOwner || name != m_sourceName) {
        edtDebug->setText(source);
        m_sourceOwner = owner;
        m_sourceName = name;
    }
    lblFrmNo->setText(depthText);

    if (!owner.isEmpty() && !name.isEmpty()) {
        lblPrgUnit->setText(owner + u'.' + name);
        QString type;
        // The object type is only shown to the user. When both views fail the label stays without
        // it and the stop is still displayed.
        if (TfmSQLChild *ws = worksheet(); ws && ws->DictQuery) {
            OraQuery *dict = ws->DictQuery;
            auto objectType = [&](const QString &view) {
                dict->close();
                dict->setSql(DebugRunControl::objectTypeSql(view, owner, name));
                dict->open();
            };
            try {
                try {
                    objectType(QStringLiteral("DBA_OBJECTS"));
                } catch (const std::exception &) {
                    objectType(QStringLiteral("ALL_OBJECTS"));
                }
                if (dict->recordCount() > 0)
                    type = QStringLiteral("（") + dict->displayText(0, 0) + QStringLiteral("）");
            } catch (const std::exception &) {
            }
            dict->close();
        }
        lblPrgUnitType->setText(type);
    } else {
        lblPrgUnit->setText(QStringLiteral("（無名ブロック）"));
        lblPrgUnitType->clear();
    }

    clearAllLineStyles(edtDebug);
    for (const QString &n : breakpoints.split(u',', Qt::SkipEmptyParts))
        toggleLineStyle(edtDebug, n.trimmed().toInt() - 1, BreakpointStyle);
    if (!lineValue.isNull()) {
        // The stop's line wears the execution style only.
        clearLineStyle(edtDebug, line - 1);
        toggleLineStyle(edtDebug, line - 1, ExecutionStyle);
        // The server's line may lie outside the source shown, in which case the cursor stays put.
        if (line >= 1 && line <= edtDebug->lines())
            edtDebug->setCursorPosition(line - 1, 0);
    }
    StackDepth = depth;
    m_stepInOutAllowed = !(edtDebug->lines() == line && StackDepth == 1);
    BreakErrorText = DebugRunControl::breakErrorText(rsn, line, ProgramOwner, ProgramName, serverError);
    updateCommands();
    // Called after the fields, labels and marks are complete, so the callback sees the new stop as
    // a whole.
    if (onStopShown)
        onStopShown(rsn);
    q->params().clear();
    return rsn;
}

// ---- the commands ----

void TfmDebug::dxContinueClick()
{
    runCommand(DebugCommand::Continue);
}

void TfmDebug::dxStepClick()
{
    runCommand(DebugCommand::Step);
}

void TfmDebug::dxStepInClick()
{
    runCommand(DebugCommand::StepInto);
}

void TfmDebug::dxStepOutClick()
{
    runCommand(DebugCommand::StepOut);
}

void TfmDebug::runCommand(DebugCommand command)
{
    // The conditions are repeated here because Start, FormShow and the continue-back case call the
    // commands directly and do not pass through an enabled action.
    if (waiting() || !m_runningLayout || !running() || !m_sessionsOk)
        return;
    TfmSQLChild *ws = worksheet();
    const DebugRunControl control(ws ? ws->DebugTargetKind : 0);
    DEBUG_HANDLER;
    // The callback performs one CONTINUE and describes the stop. Exceptions are caught inside it
    // and recorded in the worksheet, and running() then tells whether the run survived.
    const DebugCommandResult r = control.run(command, [&](int flags) {
        DebugStop stop;
        try {
            stop.reason = ContinueDebug(flags);
            stop.result = m_lastResult;
        } catch (const std::exception &e) {
            // The block failed: the worksheet records why, and the run is lost.
            if (m_ws)
                m_ws->AppException(e);
        }
        stop.owner = ProgramOwner;
        stop.name = ProgramName;
        stop.depth = StackDepth;
        // End, or a lost session that closes the window, ended the run during the wait.
        if (m_closed || m_endRequested || m_closeRequested) {
            stop.endPressed = true;
            return stop;
        }
        stop.runLost = !running();
        return stop;
    });
    if (m_closed)
        return;

    switch (r.outcome) {
    case DebugOutcome::Ended:
        // A lost session also arrives here, but with its clean-up done by CheckServerPing; only a
        // pressed End still needs the abort.
        if (m_endRequested)
            endDuringWait();
        return;
    case DebugOutcome::Lost:
        loseRun();
        return;
    case DebugOutcome::Failed:
        MessageBoxes::warning(this, DebugInfoText.trimmed());
        AbortDebug();
        if (control.targetKind() == 1)
            closeFromCommand();
        return;
    case DebugOutcome::ErrorEnd:
        errorEnd();
        return;
    case DebugOutcome::Finished:
        FinishDebug();
        return;
    case DebugOutcome::UnitFinished: {
        const QString schema = ws ? ws->SelectedSchema : QString();
        const QString object = ws ? ws->SelectedObject : QString();
        AbortDebug();
        // Hides the window before the message appears. The close itself waits for this handler, so
        // using this as the parent of the box remains valid.
        closeFromCommand();
        MessageBoxes::information(this, DebugRunControl::unitFinishedText(schema, object));
        return;
    }
    case DebugOutcome::Stopped:
        // Watches and call stack are read at the stop, before a possible continue-back resumes the
        // target. That continue runs nested in this handler and handles its own outcome.
        RefreshWatchValues();
        ShowDebugCallStack();
        if (r.continueBack)
            dxContinueClick();
        return;
    }
}

void TfmDebug::loseRun()
{
    MessageBoxes::warning(this, m_ws ? m_ws->LastErrorText : QString());
    // The connection may be gone, so a failing detach is ignored and the sessions are closed all
    // the same.
    try {
        DetachDebugSession();
    } catch (const std::exception &) {
    }
    disconnectSessions();
    returnToIdle();
}

void TfmDebug::errorEnd()
{
    // The text is made first, then for target kind 1 the window is hidden before the box and the
    // abort. Both still run on a live window because runCommand's handler count holds the close
    // back.
    const QString text = DebugRunControl::errorEndText(BreakErrorText);
    if (m_ws && m_ws->DebugTargetKind == 1) {
        closeFromCommand();
        MessageBoxes::warning(this, text);
        AbortDebug();
        return;
    }
    MessageBoxes::warning(this, text);
    AbortDebug();
}

void TfmDebug::dxEndClick()
{
    if (!running() && !waiting())
        return;
    DEBUG_HANDLER;
    if (TfmSQLChild *ws = worksheet())
        ws->DebugAborted = true;
    if (waiting()) {
        // The wait ends first: the target is broken, which answers a waiting CONTINUE, or the
        // synchronize is broken; the waiting handler then ends the run.
        m_endRequested = true;
        if (busy(OraQySync))
            OraQySync->breakExec();
        if (OraQyExec)
            OraQyExec->breakExec();
        // The run is not aborted here: the debug session is still busy with the call being waited
        // for, and AbortDebug needs that session. The waiting handler finds m_endRequested and
        // does it.
        return;
    }
    AbortDebug();
    if (m_ws && m_ws->DebugTargetKind == 1)
        closeFromCommand();
}

// ---- the end of a run ----

void TfmDebug::AbortDebug()
{
    TfmSQLChild *ws = worksheet();
    if (ws)
        ws->DebugAborted = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    try {
        // Tests the connection first; when it is dead the exception skips the server calls, and
        // only the local clean-up remains.
        if (ws)
            ws->Session->ping();
        // Servers up to major version 10 are ended by a continue that aborts, with 100 ms for the
        // target to react. Newer ones, and an unknown version of 0, get the abort block followed
        // by a break of the statement.
        if (ws && ws->ServerMajorVersion > 0 && ws->ServerMajorVersion <= 10) {
            callBlock(*OraQyDbg, QString::fromLatin1(debugblocks::kContinueAbort));
            OraQyDbg->params().clear();
            pauseProcessing(100);
        } else {
            callBlock(*OraQyDbg, QString::fromLatin1(debugblocks::kAbort));
            OraQyDbg->params().clear();
            breakExecution();
        }
        disconnectSessions();
    } catch (const std::exception &) {
        if (OraQyDbg)
            OraQyDbg->params().clear();
        breakExecution();
    }
    // The layout goes back before DebugRunning is cleared, so onIdle still sees the flag up.
    returnToIdle();
    if (m_ws)
        m_ws->DebugRunning = false;
    QApplication::restoreOverrideCursor();
}

void TfmDebug::FinishDebug()
{
    try {
        callBlock(*OraQyDbg, QString::fromLatin1(debugblocks::kDetach));
    } catch (const std::exception &) {
    }
    OraQyDbg->params().clear();
    // The target ends its statement by itself once the debugger has let go.
    waitWhileExecuting(OraQyExec);
    disconnectSessions();
    returnToIdle();
    if (m_ws)
        m_ws->DebugRunning = false;
    MessageBoxes::information(this, DebugRunControl::finishedText());
}

void TfmDebug::DetachDebugSession()
{
    // A failing detach goes to the caller, whereas a failure in the check below is shown here. The
    // check asks through the debug session, so this has to run before disconnectSessions.
    callBlock(*OraQyDbg, QString::fromLatin1(debugblocks::kDetach));
    OraQyDbg->params().clear();
    try {
        if (IsTargetProgramRunning())
            breakExecution();
    } catch (const std::exception &e) {
        MessageBoxes::warning(this, messageOf(e));
    }
}

bool TfmDebug::IsTargetProgramRunning()
{
    // The default of 0 makes a missing answer count as not running.
    const bool runningNow = intOut(callBlock(*OraQyDbg, QString::fromLatin1(debugblocks::kTargetRunning),
                                             {{"PRET", Int, Out, {}}}),
                                   "PRET", 0) != 0;
    OraQyDbg->params().clear();
    return runningNow;
}

// ---- breakpoints ----

bool TfmDebug::SetDebugBreakpoint(int line)
{
    // line counts from 1, as the server does. The return value is true only for code 0, and
    // callers mark the line only in that case.
    const auto out = callBlock(*OraQyDbg, QString::fromLatin1(debugblocks::kSetBreakpoint),
                               {{"PRET", Int, Out, {}},
                                {"PP_LINE", Int, In, line},
                                {"PP_NAME", Str, In, QString()},
                                {"PP_OWNER", Str, In, QString()},
                                {"PP_CURSOR", Int, In, 0},
                                {"PP_TOPLEVEL", Int, In, 0},
                                {"PP_BODY", Int, In, 0},
                                {"PP_TRIGGER", Int, In, 0}});
    const int ret = intOut(out, "PRET", 0);
    OraQyDbg->params().clear();
    if (ret == 0)
        return true;
    // The user is told why only for a breakpoint set by hand. Codes other than 12 and 16 return
    // false without a message.
    if (!SettingStartBreakpoints) {
        if (ret == 12)
            MessageBoxes::warning(this, QStringLiteral("指定された行へブレーク・ポイントは設定できません。"));
        else if (ret == 16)
            MessageBoxes::warning(this, QStringLiteral("該当するプログラム・ユニットが存在しません。"));
    }
    return false;
}

int TfmDebug::findBreakpoint(bool number, int line)
{
    // In an anonymous block the server lists the breakpoints without an owner, under
    // '<ANONYMOUS>'.
    const bool anonymous = ProgramName.isEmpty();
    // With number the answer is the breakpoint's number, otherwise a found flag of which 1 means
    // yes. The same name declares the output bind and reads it back, so the two must match the
    // chosen block.
    const char *out = number ? "PBRKPT" : "PFIND";
    const char *block =
        anonymous ? (number ? debugblocks::kAnonymousBreakpointNumber : debugblocks::kFindAnonymousBreakpoint)
                  : (number ? debugblocks::kBreakpointNumber : debugblocks::kFindBreakpoint);
    int found = 0;
    if (anonymous)
        found = intOut(
            callBlock(*OraQyDbg, QString::fromLatin1(block), {{"PLINE", Int, In, line}, {out, Int, Out, 0}}),
            out, 0);
    else
        found = intOut(callBlock(*OraQyDbg, QString::fromLatin1(block),
                                 {{"POWNER", Str, In, ProgramOwner},
                                  {"PNAME", Str, In, ProgramName},
                                  {"PLINE", Int, In, line},
                                  {out, Int, Out, 0}}),
                       out, 0);
    OraQyDbg->params().clear();
    return found;
}

bool TfmDebug::DeleteDebugBreakpoint(int line)
{
    // The server deletes by number, so the line is translated first. When nothing is found the
    // number is 0; it is passed on all the same, and the return code decides.
    const int number = findBreakpoint(true, line);
    const int ret = intOut(callBlock(*OraQyDbg, QString::fromLatin1(debugblocks::kDeleteBreakpoint),
                                     {{"RET", Int, Out, {}}, {"BP", Int, In, number}}),
                           "RET", 0);
    OraQyDbg->params().clear();
    if (ret == 0)
        return true;
    if (ret == 13)
        MessageBoxes::warning(this, QStringLiteral("該当するブレーク・ポイントが存在しません。"));
    else if (ret == 14)
        MessageBoxes::warning(this, QStringLiteral("未使用のブレーク・ポイントは削除できません。"));
    else if (ret == 15)
        MessageBoxes::warning(
            this,
            QStringLiteral("ブレーク・ポイントが設定された後にプログラム・ユニットが再定義されました。"));
    return false;
}

void TfmDebug::restoreExecutionStyle()
{
    // Acts only when the style is missing, since a toggle would otherwise remove it. After a
    // breakpoint was set on the stop's own line, this replaces its mark with the arrow; the
    // breakpoint stays on the server and is drawn again at a later stop on another line.
    if (CurrentLine >= 1 && !hasLineStyle(edtDebug, CurrentLine - 1, ExecutionStyle))
        toggleLineStyle(edtDebug, CurrentLine - 1, ExecutionStyle);
}

void TfmDebug::dxBrkPointClick(int tag)
{
    if (waiting())
        return;
    DEBUG_HANDLER;
    // The editor with the focus decides. In the statement a breakpoint is only a mark until Start
    // sends it, while in the source of a stop it goes to the server at once.
    QWidget *focus = focusWidget();
    int line = 0;
    int index = 0;
    if (focus == edtSQL && !running()) {
        edtSQL->getCursorPosition(&line, &index);
        if (tag == 0)
            toggleLineStyle(edtSQL, line, BreakpointStyle);
        else
            clearLineStyle(edtSQL, line);
        return;
    }
    if (focus != edtDebug || !running() || !m_sessionsOk)
        return;
    edtDebug->getCursorPosition(&line, &index);
    setOrDeleteBreakpoint(line, tag == 1 ? 1 : 0);
}

void TfmDebug::setOrDeleteBreakpoint(int line, int tag)
{
    try {
        if (tag == -1)
            tag = findBreakpoint(false, line + 1) == 1 ? 1 : 0;
        if (tag == 1) {
            // The display follows only after the server has agreed, so a refused change leaves the
            // marks as they were.
            if (DeleteDebugBreakpoint(line + 1))
                clearLineStyle(edtDebug, line);
        } else if (SetDebugBreakpoint(line + 1)) {
            toggleLineStyle(edtDebug, line, BreakpointStyle);
        }
    } catch (const std::exception &e) {
        OraQyDbg->params().clear();
        if (m_ws)
            m_ws->AppException(e);
    }
    // The line of the stop keeps its style, also when it was the line acted on.
    restoreExecutionStyle();
}

void TfmDebug::edtSQLMarginClicked(int, int line)
{
    if (running() || waiting())
        return;
    // Moves the cursor to the clicked line too, so that the menu commands then act on the same
    // line.
    edtSQL->setCursorPosition(line, 0);
    toggleLineStyle(edtSQL, line, BreakpointStyle);
}

void TfmDebug::edtDebugMarginClicked(int, int line)
{
    // Only at a stop: after a run the sessions are detached.
    if (!running() || waiting() || !m_runningLayout || !m_sessionsOk)
        return;
    DEBUG_HANDLER;
    edtDebug->setCursorPosition(line, 0);
    // -1 leaves the choice between setting and deleting to the server's answer, which makes a
    // click a toggle.
    setOrDeleteBreakpoint(line, -1);
}

// ---- options ----

void TfmDebug::dxOptionClick()
{
    // Repeats the enabling condition: options can be changed only when no run is shown and nothing
    // is being waited for.
    if (waiting() || m_runningLayout)
        return;
    TfmDebugOP dialog(this);
    dialog.exec();
}

// ---- watches and the call stack ----

void TfmDebug::RefreshWatchValues()
{
    if (onRefreshWatches)
        onRefreshWatches();
}

void TfmDebug::ShowDebugCallStack()
{
    if (onShowCallStack)
        onShowCallStack();
}

// ---- the ping check ----

bool TfmDebug::CheckServerPing()
{
    // Called by the ping thread but executed on the window's thread, so it may use widgets. It
    // tests the worksheet's session, not the two debug sessions, and returning false ends the
    // thread.
    TfmSQLChild *ws = worksheet();
    if (!ws || m_closed)
        return false;
    try {
        ws->Session->ping();
        return true;
    } catch (const std::exception &) {
    }
    // The call may arrive in the middle of a waiting CONTINUE. Breaking the target ends that wait,
    // its handler sees m_closeRequested and leaves without an abort of its own, and the window
    // closes when the outermost handler is done.
    DEBUG_HANDLER;
    MessageBoxes::information(this, u'"' + m_caption +
                                        QStringLiteral("\"が切断されました。\nデバッグ実行を終了します。"));
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // breakExecution processes events, so the window is disabled to keep the user from giving
    // commands during the clean-up.
    setEnabled(false);
    breakExecution();
    returnToIdle();
    if (m_ws)
        m_ws->DebugRunning = false;
    setEnabled(true);
    closeFromCommand();
    QApplication::restoreOverrideCursor();
    return false;
}

void TfmDebug::stopPingThread()
{
    // Only a request: waiting for the thread here could block forever, since it may itself be
    // waiting for this thread to run the ping. It deletes itself when it ends, so the pointer is
    // simply dropped.
    if (PingThread)
        PingThread->requestInterruption();
    PingThread = nullptr;
}

// ---- closing ----

void TfmDebug::closeFromCommand()
{
    // The window disappears at once while the close may come much later. Called inside a handler,
    // closeWhenIdle does nothing yet, and leaveHandler calls it again.
    hide();
    m_closeRequested = true;
    closeWhenIdle();
}

bool TfmDebug::FormCloseQuery()
{
    bool allow = true;
    TfmSQLChild *ws = worksheet();
    if (ws && ws->DebugRunning && m_sessionsOk) {
        try {
            ws->Session->ping();
            // The question is asked only while the target still runs; a run whose target has ended
            // closes without one.
            if (IsTargetProgramRunning()) {
                MessageBoxes::Request request;
                request.icon = MessageBoxes::Icon::Question;
                request.title = MessageBoxes::defaultTitle(MessageBoxes::Icon::Question);
                request.text = QStringLiteral("デバッグが終了していません。\n終了しますか？");
                request.buttons = MessageBoxes::Buttons::YesNo;
                request.defaultAnswer = MessageBoxes::Answer::Yes;
                if (MessageBoxes::show(this, request) == MessageBoxes::Answer::Yes) {
                    ws->DebugAborted = true;
                    AbortDebug();
                } else {
                    allow = false;
                }
            }
        } catch (const std::exception &) {
            // The ping or the check failed, so the user is not asked: a statement still busy is
            // broken, the run is ended and the close goes on.
            QApplication::setOverrideCursor(Qt::BusyCursor);
            if (busy(OraQyExec)) {
                ws->DebugAborted = true;
                breakExecution();
            }
            returnToIdle();
            if (m_ws)
                m_ws->DebugRunning = false;
            QApplication::restoreOverrideCursor();
        }
    }
    // A refused close keeps the ping thread, because the run continues and still needs the check.
    if (allow)
        stopPingThread();
    return allow;
}

void TfmDebug::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // Held until the wait and the command around it are over.
    if (waiting() || m_handlers > 0) {
        // Remembers the request; when the outermost handler leaves, closeWhenIdle sends the close
        // again.
        m_closeRequested = true;
        event->ignore();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TfmDebug::FormClose()
{
    WindowSize size;
    size.maximized = isMaximized();
    // The window is normally maximised, so its restored geometry is stored and not the current
    // size.
    const QRect normal = normalGeometry();
    size.height = normal.height();
    size.width = normal.width();
    writeWindowSize(QStringLiteral("Debug"), objectName(), size, kDefaultHeight, kDefaultWidth);
    if (onClosing)
        onClosing();
    // Once the window is gone no run is left, however the last one ended (a step into the
    // program's end leaves the flag up): the worksheet's errors show their box again.
    if (m_ws) {
        m_ws->DebugRunning = false;
        m_ws->DebugAborted = false;
    }
    stopPingThread();
    // The target has to stop before its session is closed. This may wait and process events, and a
    // close arriving meanwhile is turned away because m_closed is not yet set and a wait is
    // active.
    breakExecution();
    disconnectSessions();
    m_closed = true;
    if (fmDebug == this)
        fmDebug = nullptr;
    // Lets showModal leave its loop and schedule the deletion; without this openFor would not
    // return.
    if (m_loop)
        m_loop->quit();
}
