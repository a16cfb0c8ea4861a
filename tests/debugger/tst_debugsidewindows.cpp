// The debugger's side windows on a target parked at a stop of the embedded engine, in a main
// window that stands in for the debugger's: the watch list and its add dialog, the value hint of
// the source editor, the input window's writes, the automatic rows, the call stack, the debug
// information, and the docking rules.

#include "DebugTargetFixture.h"
#include "WhenModal.h"
#include "debugger/AddVariable.h"
#include "debugger/CallStack.h"
#include "debugger/DebugBlocks.h"
#include "debugger/DebugInfo.h"
#include "debugger/DebugSideWindows.h"
#include "debugger/InputVariable.h"
#include "debugger/WatchWindow.h"
#include "platform/MessageBoxes.h"

#include <Qsci/qsciscintilla.h>

#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using namespace debugtest;

namespace {

const QString kHrCall = QStringLiteral("BEGIN\n  HR.ADD_JOB_HISTORY(100, DATE '1990-01-01', DATE "
                                       "'1991-01-01', 'IT_PROG', NULL);\n  NULL;\nEND;");

// The debugger's window as the side windows see it: a main window with the source editor in the
// middle, and the run's state.
struct Host
{
    explicit Host(Target *target = nullptr) : t(target)
    {
        window.resize(1200, 800);
        editor = new QsciScintilla(&window);
        window.setCentralWidget(editor);
        debugger::DebugSideContext context;
        context.debugQuery = [this]() -> OraQuery * { return t ? &t->dbg : nullptr; };
        context.atStop = [this] { return atStop; };
        context.stackDepth = [this] { return t ? t->depth : 0; };
        sides = new DebugSideWindows(&window, context);
    }
    QDockWidget *dock(QWidget *w) const { return sides->dockOf(w); }

    Target *t;
    bool atStop = true;
    QMainWindow window;
    QsciScintilla *editor = nullptr;
    DebugSideWindows *sides = nullptr;
};

QStringList rowsOf(const TfmWatchWindow *w)
{
    QStringList rows;
    for (int r = 0; r < w->rowCount(); ++r)
        rows << QStringList{w->cell(r, TfmWatchWindow::dxFrame), w->cell(r, TfmWatchWindow::dxVariable),
                            w->cell(r, TfmWatchWindow::dxValue), w->cell(r, TfmWatchWindow::dxAddFlg)}
                    .join(u'|');
    return rows;
}

// The CONTINUE block of the debugger window with its binds; returns DBGINFO.
QString continueInfo(Target &t, int flags, int lines)
{
    const auto r = callBlock(t.dbg, debugblocks::continueBlock(lines),
                             {{"RET", Int, Out, {}},
                              {"BRKFLG", Int, In, flags},
                              {"LINES_AFTER", Int, In, 0},
                              {"RSN", Int, Out, {}},
                              {"LINE", Int, Out, {}},
                              {"POWNER", Str, Out, {}},
                              {"PNAME", Str, Out, {}},
                              {"DBGINFO", Str, Out, {}},
                              {"DBGSOURCE", Str, Out, {}},
                              {"BPLIST", Str, Out, {}},
                              {"PSTKDPT", Int, Out, {}},
                              {"ERRTEXT", Str, Out, {}}});
    t.line = r.value(QStringLiteral("LINE")).toInt();
    t.depth = r.value(QStringLiteral("PSTKDPT")).toInt();
    return r.value(QStringLiteral("DBGINFO")).toString();
}

// One stop as "reason line depth ...", and the reason.
int reasonOf(const QString &stop)
{
    return stop.section(u' ', 0, 0).toInt();
}

} // namespace

class TstDebugSideWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        cheapPasswords();
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes << r.text;
            return MessageBoxes::Answer::Ok;
        });
        if (hrFolder().isEmpty())
            QSKIP("the script corpus is missing (QUARNEL_CORPUS_DIR)");
        m_sid = newDatabase();
        const QString failure = loadHr(m_sid);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        auto system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        system->executeDirect(QStringLiteral("ALTER PROCEDURE hr.add_job_history COMPILE DEBUG"));
        system->executeDirect(QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = TRUE"));
        system->executeDirect(QStringLiteral("CREATE PROCEDURE av IS\n  X NUMBER;\n  Y NUMBER := 1;\nBEGIN\n"
                                             "  X := Y;\n  X := X + 1;\nEND;"));
    }
    void init() { m_boxes.clear(); }

    // The windows as created: hidden, floating, their captions, columns, hints and rows.
    void windowsAsCreated()
    {
        Host h;
        TfmWatchWindow *w = h.sides->watchWindow();
        for (QWidget *side : {static_cast<QWidget *>(w), static_cast<QWidget *>(h.sides->inputWindow()),
                              static_cast<QWidget *>(h.sides->callStackWindow()),
                              static_cast<QWidget *>(h.sides->debugInfoWindow())}) {
            QVERIFY(h.dock(side)->isHidden());
            QVERIFY(h.dock(side)->isFloating());
        }
        QCOMPARE(h.dock(w)->objectName(), QStringLiteral("fmWatchWindow"));
        QCOMPARE(h.dock(w)->windowTitle(), QStringLiteral("監視ウィンドウ"));
        QCOMPARE(h.dock(h.sides->inputWindow())->windowTitle(), QStringLiteral("入力ウィンドウ"));
        QCOMPARE(h.dock(h.sides->callStackWindow())->windowTitle(), QStringLiteral("コールスタック"));
        QCOMPARE(h.dock(h.sides->debugInfoWindow())->windowTitle(), QStringLiteral("デバッグ情報"));
        QCOMPARE(w->dxWatchList->horizontalHeaderItem(0)->text(), QStringLiteral("フレーム番号"));
        QCOMPARE(w->dxWatchList->horizontalHeaderItem(1)->text(), QStringLiteral("変数、パラメータ"));
        QCOMPARE(w->dxWatchList->horizontalHeaderItem(2)->text(), QStringLiteral("値"));
        QVERIFY(w->dxWatchList->isColumnHidden(TfmWatchWindow::dxAddFlg));
        QCOMPARE(w->dxWatchList->verticalHeader()->defaultSectionSize(), 19);
        QCOMPARE(w->dxWatchList->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(w->dxWatchList->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(w->btnAdd->toolTip(), QStringLiteral("変数、パラメータを追加します"));
        QCOMPARE(w->btnDel->toolTip(), QStringLiteral("変数、パラメータを削除します"));
        TfmCallStack *cs = h.sides->callStackWindow();
        QCOMPARE(cs->dxStackList->horizontalHeaderItem(0)->text(), QStringLiteral("名前"));
        QVERIFY(cs->dxStackList->isColumnHidden(TfmCallStack::dxFrmNo));
        QCOMPARE(cs->dxStackList->verticalHeader()->defaultSectionSize(), 18);
        QVERIFY(h.sides->debugInfoWindow()->memDebugInfo->isReadOnly());
        QCOMPARE(h.sides->inputWindow()->btnWrite->text(), QStringLiteral("書き込み"));
    }

    // A row is its frame and name: adding it again selects it and makes it the user's; the
    // automatic rows are replaced by each collection and never double a row.
    void watchRows()
    {
        Host h;
        TfmWatchWindow *w = h.sides->watchWindow();
        QCOMPARE(w->findOrAppend(2, QStringLiteral("p_job_id")), 0);
        QCOMPARE(w->findOrAppend(1, QStringLiteral("p_job_id")), 1);
        QCOMPARE(w->findOrAppend(2, QStringLiteral("p_job_id")), 0);
        QCOMPARE(w->dxWatchList->currentRow(), 0);
        QCOMPARE(w->rowCount(), 2);
        w->applyCollected(2,
                          {QStringLiteral("X"), QStringLiteral("p_job_id"), QStringLiteral(":H"), QString()});
        QCOMPARE(rowsOf(w), (QStringList{"2|p_job_id||", "1|p_job_id||", "2|X||*"}));
        QCOMPARE(w->dxWatchList->currentRow(), 2);
        // a new collection replaces the automatic rows
        w->applyCollected(1, {QStringLiteral("A")});
        QCOMPARE(rowsOf(w), (QStringList{"2|p_job_id||", "1|p_job_id||", "1|A||*"}));
        // the user takes an automatic row over; the next collection leaves it
        QCOMPARE(w->findOrAppend(1, QStringLiteral("A")), 2);
        w->applyCollected(1, {QStringLiteral("A"), QStringLiteral("B")});
        QCOMPARE(rowsOf(w), (QStringList{"2|p_job_id||", "1|p_job_id||", "1|A||", "1|B||*"}));
        w->deleteAutoRows();
        QCOMPARE(w->rowCount(), 3);
        // the frame cell is compared as a number
        w->dxWatchList->item(0, TfmWatchWindow::dxFrame)->setText(QStringLiteral("02"));
        QCOMPARE(w->findRow(2, QStringLiteral("p_job_id")), 0);
        QCOMPARE(w->findRow(2, QStringLiteral("P_JOB_ID")), -1);

        // delete: every selected row, the focused row selected again
        w->dxWatchList->clearSelection();
        w->dxWatchList->selectionModel()->select(w->dxWatchList->model()->index(0, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        w->dxWatchList->selectionModel()->select(w->dxWatchList->model()->index(2, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        w->btnDel->click();
        QCOMPARE(rowsOf(w), (QStringList{"1|p_job_id||"}));
        QCOMPARE(w->dxWatchList->selectionModel()->selectedRows().size(), 1);
        w->dxWatchList->clearSelection();
        w->btnDel->click();
        QCOMPARE(w->rowCount(), 1);
    }

    // The add dialog: its frame from the focused row, OK hands frame and name over, an empty frame
    // is 0, Enter presses Cancel; it releases itself on close.
    void addDialog()
    {
        Host h;
        TfmWatchWindow *w = h.sides->watchWindow();
        w->findOrAppend(3, QStringLiteral("N"));
        QString shownFrame;
        auto timer = whenModal<TfmAddVariable>([&](TfmAddVariable *d) {
            shownFrame = d->dxFrameNo->text();
            QCOMPARE(d->windowTitle(), QStringLiteral("変数、パラメータを追加"));
            QVERIFY(d->btnCancel->isDefault());
            d->dxFrameNo->clear();
            d->edtVarName->setText(QStringLiteral(" v_x "));
            d->btnOK->click();
        });
        w->btnAdd->click();
        QCOMPARE(shownFrame, QStringLiteral("3"));
        QCOMPARE(w->PendingFrame, 0);
        QCOMPARE(w->PendingName, QStringLiteral(" v_x "));
        QCOMPARE(rowsOf(w), (QStringList{"3|N||", "0| v_x ||"}));
        QTRY_VERIFY(!fmAddVariable);

        // Enter in the name field presses Cancel
        timer = whenModal<TfmAddVariable>([&](TfmAddVariable *d) {
            d->edtVarName->setText(QStringLiteral("M"));
            QTest::keyClick(d->edtVarName, Qt::Key_Return);
        });
        w->btnAdd->click();
        QCOMPARE(w->PendingName, QString());
        QCOMPARE(w->rowCount(), 2);
        QTRY_VERIFY(!fmAddVariable);

        // adding an existing row selects it
        timer = whenModal<TfmAddVariable>([&](TfmAddVariable *d) {
            d->dxFrameNo->setText(QStringLiteral("3"));
            d->edtVarName->setText(QStringLiteral("N"));
            d->btnOK->click();
        });
        w->dxWatchList->setCurrentCell(1, 1);
        w->btnAdd->click();
        QCOMPARE(w->rowCount(), 2);
        QCOMPARE(w->dxWatchList->currentRow(), 0);
    }

    // Stopped at the INSERT of HR.ADD_JOB_HISTORY with a NULL department: the hint, "監視ウィンドウへ
    // 追加", the value texts, the call stack and the debug information of the entry.
    void atAStopInAProcedure()
    {
        Target t(m_sid);
        QVERIFY(t.start(kHrCall));
        Host h(&t);
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        QCOMPARE(t.stop(2062), QStringLiteral("9 2 1 -.-"));
        const QString info = continueInfo(t, 2062, 4);
        h.sides->showDebugInfo(info);
        const QString memo = h.sides->debugInfoWindow()->memDebugInfo->toPlainText();
        QVERIFY2(memo.startsWith(
                     QStringLiteral("Reason for break : Procedure entry\n\nRuntime Info\n  Line# : 1\n")),
                 qPrintable(memo));
        QVERIFY2(memo.contains(QStringLiteral("\n\nProgram Info\n  Namespace : ")), qPrintable(memo));
        QVERIFY(memo.contains(QStringLiteral("  Name : ADD_JOB_HISTORY\n  Owner : HR\n")));
        h.sides->ShowDebugCallStack();
        TfmCallStack *cs = h.sides->callStackWindow();
        QCOMPARE(cs->rowCount(), 2);
        QCOMPARE(cs->cell(0, TfmCallStack::dxCallStack), QStringLiteral("  1: 無名ブロック (2行)"));
        QCOMPARE(cs->cell(1, TfmCallStack::dxCallStack),
                 QStringLiteral("  2: HR.ADD_JOB_HISTORY (1行)  PROCEDURE add_job_history"));
        QCOMPARE(cs->cell(1, TfmCallStack::dxFrmNo), QStringLiteral("2"));
        QCOMPARE(cs->dxStackList->currentRow(), 1);
        QVERIFY(cs->dxStackList->selectionModel()->isRowSelected(1, {}));

        QCOMPARE(t.stop(2082), QStringLiteral("9 10 2 HR.ADD_JOB_HISTORY"));
        h.sides->ShowDebugCallStack();
        QCOMPARE(cs->cell(1, TfmCallStack::dxCallStack),
                 QStringLiteral("  2: HR.ADD_JOB_HISTORY (10行)  INSERT INTO job_history (employee_id, "
                                "start_date, end_date,"));

        // the hint of a selection, in the frame of the stop
        h.editor->setText(QStringLiteral("p_job_id p_department_id :X"));
        h.editor->setSelection(0, 0, 0, 8);
        h.sides->showValueHint(h.editor);
        QCOMPARE(h.editor->viewport()->toolTip(), QStringLiteral("p_job_id = IT_PROG"));
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("p_job_id = IT_PROG"));
        h.editor->setSelection(0, 9, 0, 24);
        h.sides->showValueHint(h.editor);
        QCOMPARE(h.editor->viewport()->toolTip(), QStringLiteral("p_department_id = Null"));
        h.editor->setSelection(0, 25, 0, 27);
        h.sides->showValueHint(h.editor);
        QCOMPARE(h.editor->viewport()->toolTip(), QString());

        // "監視ウィンドウへ追加": frame of the stop, value read, window shown
        TfmWatchWindow *w = h.sides->watchWindow();
        h.sides->dxAddWatchClick(QStringLiteral("p_job_id"));
        QCOMPARE(rowsOf(w), (QStringList{"2|p_job_id|IT_PROG|"}));
        QVERIFY(h.dock(w)->isVisible());
        h.sides->dxAddWatchClick(QStringLiteral("  "));
        QCOMPARE(w->rowCount(), 1);
        w->findOrAppend(2, QStringLiteral("p_department_id"));
        w->findOrAppend(2, QStringLiteral(":X"));
        w->findOrAppend(9, QStringLiteral("p_job_id"));
        h.sides->RefreshWatchValues();
        QCOMPARE(rowsOf(w),
                 (QStringList{"2|p_job_id|IT_PROG|", "2|p_department_id|Null|",
                              "2|:X|ホスト変数は参照できません。|", "9|p_job_id|フレームが存在しません。|"}));
        // the refresh cleared the hint
        QCOMPARE(h.editor->viewport()->toolTip(), QString());
        h.sides->dxAddWatchClick(QStringLiteral("p_job_id"));
        QCOMPARE(w->rowCount(), 4);
        QCOMPARE(w->dxWatchList->currentRow(), 0);

        // while the debugger waits nothing is read: values, call stack and hint stay
        h.atStop = false;
        w->dxWatchList->item(0, TfmWatchWindow::dxValue)->setText(QStringLiteral("kept"));
        h.sides->RefreshWatchValues();
        h.sides->ShowDebugCallStack();
        h.sides->dxAddWatchClick(QStringLiteral("p_emp_id"));
        h.editor->setSelection(0, 0, 0, 8);
        h.sides->showValueHint(h.editor);
        QCOMPARE(w->cell(0, TfmWatchWindow::dxValue), QStringLiteral("kept"));
        QCOMPARE(w->rowCount(), 4);
        QCOMPARE(cs->rowCount(), 2);
        QCOMPARE(h.editor->viewport()->toolTip(), QString());
        h.atStop = true;
        QVERIFY(t.finish());
    }

    // The input window writes into the stopped block: a value that converts is kept by the
    // program, one that does not is refused with the window left open, host names are refused.
    void inputWindowWrites()
    {
        Target t(m_sid);
        QVERIFY(t.start(QStringLiteral(
            "DECLARE\n  N NUMBER := 5;\nBEGIN\n  N := N + 1;\n  N := N * 2;\n  N := N - 1;\nEND;")));
        Host h(&t);
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        QCOMPARE(t.stop(2082), QStringLiteral("9 2 1 -.-"));
        QCOMPARE(t.stop(2082), QStringLiteral("9 4 1 -.-"));
        TfmWatchWindow *w = h.sides->watchWindow();
        w->findOrAppend(1, QStringLiteral("N"));
        TfmInputVariable *in = h.sides->inputWindow();
        QDockWidget *dock = h.dock(in);

        h.sides->dxInputVariableClick(QStringLiteral("1"), QString());
        QVERIFY(dock->isVisible());
        QCOMPARE(in->dxFrame->text(), QStringLiteral("1"));
        // the focus goes to the first empty field
        dock->activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), in->edtVariable);

        in->edtVariable->setText(QStringLiteral("N"));
        in->edtValue->setText(QStringLiteral("abc"));
        in->btnWrite->click();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("指定した値を設定できません。")});
        QVERIFY(dock->isVisible());

        in->edtVariable->setText(QStringLiteral(":N"));
        in->btnWrite->click();
        QCOMPARE(m_boxes.last(), QStringLiteral("ホスト変数への書き込みは出来ません。"));

        in->edtVariable->setText(QStringLiteral("N"));
        in->edtValue->setText(QStringLiteral("10"));
        in->btnWrite->click();
        QCOMPARE(m_boxes.size(), 2);
        QVERIFY(!dock->isVisible());
        QCOMPARE(t.stop(2082), QStringLiteral("9 5 1 -.-"));
        h.sides->RefreshWatchValues();
        QCOMPARE(w->cell(0, TfmWatchWindow::dxValue), QStringLiteral("11"));

        // an empty frame field is frame 0 (the stop's), an empty value NULL
        h.sides->dxInputVariableClick(QString(), QStringLiteral("N"));
        in->btnWrite->click();
        QVERIFY(!dock->isVisible());
        QCOMPARE(t.stop(2082), QStringLiteral("9 6 1 -.-"));
        h.sides->RefreshWatchValues();
        QCOMPARE(w->cell(0, TfmWatchWindow::dxValue), QStringLiteral("Null"));
        // an empty variable sends nothing, and the window stays
        h.sides->dxInputVariableClick(QStringLiteral("1"), QString());
        in->edtValue->setText(QStringLiteral("1"));
        in->btnWrite->click();
        QVERIFY(dock->isVisible());
        QCOMPARE(m_boxes.size(), 2);
        QVERIFY(t.finish());

        // an error the server raises is shown with its message, and the window stays
        t.debug->close();
        h.sides->dxInputVariableClick(QStringLiteral("1"), QStringLiteral("N"));
        in->edtValue->setText(QStringLiteral("1"));
        in->btnWrite->click();
        QCOMPARE(m_boxes.size(), 3);
        QVERIFY2(m_boxes.last().startsWith(QStringLiteral("ORA-")), qPrintable(m_boxes.last()));
        QVERIFY(dock->isVisible());
    }

    // A box of a window that stays on top is shown with the window taken out of stay-on-top, which
    // it gets back afterwards.
    void boxesOfAStayOnTopWindow()
    {
        TfmInputVariable in(debugger::DebugSideContext{});
        in.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        in.show();
        QVERIFY(QTest::qWaitForWindowExposed(&in));
        bool onTopDuringBox = true;
        MessageBoxes::setResponder([&](const MessageBoxes::Request &r) {
            m_boxes << r.text;
            onTopDuringBox = in.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            return MessageBoxes::Answer::Ok;
        });
        in.edtVariable->setText(QStringLiteral(":B"));
        in.btnWrite->click();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ホスト変数への書き込みは出来ません。")});
        QVERIFY(!onTopDuringBox);
        QVERIFY(in.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(in.isVisible());
        // without a stop nothing is sent and nothing shown
        in.edtVariable->setText(QStringLiteral("B"));
        in.btnWrite->click();
        QCOMPARE(m_boxes.size(), 1);
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes << r.text;
            return MessageBoxes::Answer::Ok;
        });
    }

    // The automatic rows along a run: the procedure's plain declaration at its second line stop,
    // a row of the user kept and not doubled, the block's own back in the block.
    void automaticRows()
    {
        Target t(m_sid);
        QVERIFY(t.start(QStringLiteral("DECLARE\n  A NUMBER;\nBEGIN\n  av;\n  A := 1;\nEND;")));
        Host h(&t);
        TfmWatchWindow *w = h.sides->watchWindow();
        const QString banner = QStringLiteral("Quarnel Embedded Database Release 19.0.0.0.0 - Production");
        int count = 0;
        int previous = 0;
        QStringList seen;
        auto step = [&](int flags) {
            const QString stop = t.stop(flags);
            h.sides->applyAutoVariables(banner, reasonOf(stop), t.depth, previous, t.line, count);
            previous = t.depth;
            seen << stop + QStringLiteral(" -> ") + rowsOf(w).join(u',');
        };
        step(2062);
        QCOMPARE(t.line, 4);
        w->findOrAppend(2, QStringLiteral("X")); // the user's, before the procedure is entered
        step(2062);
        QCOMPARE(t.depth, 2);
        QCOMPARE(rowsOf(w), QStringList{"2|X||"});
        step(2082); // first line
        step(2082); // second line: collected
        QVERIFY2(rowsOf(w) == QStringList{"2|X||"}, qPrintable(seen.join(u'\n')));
        w->dxWatchList->removeRow(0);
        step(2082);
        while (t.depth == 2)
            step(2082);
        QVERIFY2(rowsOf(w) == QStringList{"1|A||*"}, qPrintable(seen.join(u'\n')));

        // without the user's row the procedure's X is added at its second line
        Target t2(m_sid);
        QVERIFY(t2.start(QStringLiteral("BEGIN\n  av;\nEND;")));
        Host h2(&t2);
        TfmWatchWindow *w2 = h2.sides->watchWindow();
        count = previous = 0;
        QStringList stops;
        for (int i = 0; i < 4; ++i) {
            const QString stop = t2.stop(2062);
            h2.sides->applyAutoVariables(banner, reasonOf(stop), t2.depth, previous, t2.line, count);
            previous = t2.depth;
            stops << stop + QStringLiteral(" -> ") + rowsOf(w2).join(u',');
        }
        QVERIFY2(stops.at(1).startsWith(QStringLiteral("6 1 2 SYSTEM.AV -> ")) &&
                     stops.at(1).endsWith(QStringLiteral("-> ")),
                 qPrintable(stops.join(u'\n')));
        QVERIFY2(stops.at(3).endsWith(QStringLiteral("-> 2|X||*")), qPrintable(stops.join(u'\n')));
        QVERIFY(t.finish());
        QVERIFY(t2.finish());
    }

    // Docking: the watch window docked at the right at a quarter of the width; a second window in
    // the area keeps it open when one closes, the last one closed collapses it; a command opens
    // it again with its window; the bottom area at a fifth of the height.
    void docking()
    {
        Host h;
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        QWidget *central = h.window.centralWidget();
        const int full = central->width();
        QDockWidget *watch = h.dock(h.sides->watchWindow());
        QDockWidget *stack = h.dock(h.sides->callStackWindow());
        h.sides->showWatchDockedRight();
        QVERIFY(!watch->isFloating());
        QCOMPARE(h.window.dockWidgetArea(watch), Qt::RightDockWidgetArea);
        QTRY_VERIFY(watch->isVisible());
        QTRY_VERIFY2(qAbs(watch->width() - h.window.width() / 4) <= 12,
                     qPrintable(QString::number(watch->width())));
        QTRY_VERIFY(central->width() < full);

        stack->setFloating(false);
        h.window.addDockWidget(Qt::RightDockWidgetArea, stack);
        stack->show();
        QTRY_COMPARE(h.sides->visibleDocksIn(Qt::RightDockWidgetArea), 2);
        // hiding an area that shows two windows does nothing
        h.sides->ShowDockPanel(Qt::RightDockWidgetArea, false);
        QVERIFY(watch->isVisible() && stack->isVisible());
        watch->close();
        QVERIFY(watch->isHidden());
        QTRY_VERIFY(central->width() < full);
        QVERIFY(stack->isVisible());
        stack->close();
        QTRY_COMPARE(central->width(), full);

        // the command opens the collapsed area with its window
        h.sides->dxWatchWindowClick();
        QTRY_VERIFY(watch->isVisible());
        QVERIFY(stack->isHidden());
        QTRY_VERIFY2(qAbs(watch->width() - h.window.width() / 4) <= 12,
                     qPrintable(QString::number(watch->width())));

        // the bottom area
        QDockWidget *info = h.dock(h.sides->debugInfoWindow());
        info->setFloating(false);
        h.window.addDockWidget(Qt::BottomDockWidgetArea, info);
        info->hide();
        h.sides->dxDebugInfoClick();
        QTRY_VERIFY(info->isVisible());
        QTRY_VERIFY2(qAbs(info->height() - h.window.height() / 5) <= 12,
                     qPrintable(QString::number(info->height())));

        // a floating window is shown where it floats, and returning to idle hides all four
        QDockWidget *input = h.dock(h.sides->inputWindow());
        h.sides->showSideWindow(h.sides->inputWindow());
        QVERIFY(input->isVisible());
        QVERIFY(input->isFloating());
        h.sides->hideAll();
        for (QDockWidget *d : {watch, stack, info, input})
            QVERIFY(d->isHidden());
        QTRY_COMPARE(central->width(), h.window.width());
    }

    // Shown floating for the first time, in any order, the four windows lie side by side over the
    // debugger's client area from its top right corner, none covering another.
    void floatingPlaces()
    {
        Host h;
        h.window.resize(1500, 950);
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        h.sides->dxDebugInfoClick();
        h.sides->showSideWindow(h.sides->inputWindow());
        h.sides->dxWatchWindowClick();
        h.sides->dxCallStackClick();
        const QList<QDockWidget *> docks = {
            h.dock(h.sides->watchWindow()), h.dock(h.sides->callStackWindow()),
            h.dock(h.sides->debugInfoWindow()), h.dock(h.sides->inputWindow())};
        const QRect client(h.editor->mapToGlobal(QPoint(0, 0)), h.editor->size());
        for (int i = 0; i < docks.size(); ++i) {
            QVERIFY(docks[i]->isVisible() && docks[i]->isFloating());
            const QRect r = docks[i]->frameGeometry();
            QVERIFY2(client.contains(r), qPrintable(docks[i]->objectName()));
            for (int j = 0; j < i; ++j)
                QVERIFY2(!r.intersects(docks[j]->frameGeometry()),
                         qPrintable(docks[i]->objectName() + u'/' + docks[j]->objectName()));
        }
        // the watch window at the top right corner, the call stack left of it
        QCOMPARE(docks[0]->frameGeometry().topRight(),
                 client.topRight() + QPoint(-DebugSideWindows::kPlaceGap, DebugSideWindows::kPlaceGap));
        QVERIFY(docks[1]->frameGeometry().right() < docks[0]->frameGeometry().left());
        // a window the user moved keeps its place when it is shown again
        docks[0]->move(docks[0]->pos() + QPoint(-30, 40));
        const QPoint moved = docks[0]->pos();
        docks[0]->close();
        h.sides->dxWatchWindowClick();
        QCOMPARE(docks[0]->pos(), moved);

        // where the row is full, the next window goes under it
        const QList<QPoint> places =
            DebugSideWindows::floatingPlaces(QRect(0, 0, 700, 900), {{300, 400}, {300, 400}, {300, 200}});
        QCOMPARE(places, (QList<QPoint>{{400, 0}, {92, 0}, {400, 408}}));
    }

    // A picture of a stop with the watch window and the call stack docked, under the build folder.
    void screenshot()
    {
        Target t(m_sid);
        // another start date: the rows of the other runs are committed
        QVERIFY(t.start(QString(kHrCall).replace(QStringLiteral("1990"), QStringLiteral("1985"))));
        Host h(&t);
        h.window.setWindowTitle(QStringLiteral("デバッグ実行"));
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        t.stop(2062);
        t.stop(2062);
        QCOMPARE(t.stop(2082), QStringLiteral("9 10 2 HR.ADD_JOB_HISTORY"));
        h.editor->setText(
            QStringLiteral("PROCEDURE add_job_history\n  (  p_emp_id          job_history.employee_id%type\n"
                           "   , p_job_id          job_history.job_id%type\n   )\nIS\nBEGIN\n"
                           "  INSERT INTO job_history (employee_id, start_date, end_date,\n"));
        h.sides->showWatchDockedRight();
        h.sides->dxAddWatchClick(QStringLiteral("p_job_id"));
        h.sides->dxAddWatchClick(QStringLiteral("p_department_id"));
        QDockWidget *stack = h.dock(h.sides->callStackWindow());
        stack->setFloating(false);
        h.window.addDockWidget(Qt::RightDockWidgetArea, stack);
        stack->show();
        h.sides->ShowDebugCallStack();
        QTRY_COMPARE(h.sides->visibleDocksIn(Qt::RightDockWidgetArea), 2);
        QTest::qWait(50);
        const QString path =
            QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/debugger_side_windows.png");
        QVERIFY(h.window.grab().save(path));
        QVERIFY(QFileInfo(path).size() > 0);
        QVERIFY(t.finish());
    }

private:
    QString m_sid;
    QStringList m_boxes;
};

QTEST_MAIN(TstDebugSideWindows)
#include "tst_debugsidewindows.moc"
