// The side windows in the debugger window itself, on a worksheet connected as SYSTEM: the
// commands, the hint on a mouse release in the source, the call stack and the debug information
// after a step into a stored procedure, the automatic rows along a run, the watch window docked
// at Start, and a picture of a stop.

#include "../worksheet/WorksheetFixture.h"
#include "TestHome.h"

#include "core/Settings.h"
#include "debugger/CallStack.h"
#include "debugger/Debug.h"
#include "debugger/DebugInfo.h"
#include "debugger/DebugSideWindows.h"
#include "debugger/InputVariable.h"
#include "debugger/WatchWindow.h"
#include "oradb/OraScript.h"

#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>

#include <Qsci/qsciscintilla.h>

using namespace worksheettest;

namespace {

void clickGutter(QsciScintilla *editor, int line)
{
    emit editor->marginClicked(1, line - 1, Qt::NoModifier);
}

QStringList rowsOf(const TfmWatchWindow *w)
{
    QStringList rows;
    for (int r = 0; r < w->rowCount(); ++r)
        rows << QStringList{w->cell(r, TfmWatchWindow::dxFrame), w->cell(r, TfmWatchWindow::dxVariable),
                            w->cell(r, TfmWatchWindow::dxValue), w->cell(r, TfmWatchWindow::dxAddFlg)}
                    .join(u'|');
    return rows;
}

// Selects the first occurrence of text in the source and releases the mouse button there.
void selectAndRelease(QsciScintilla *editor, const QString &text)
{
    QVERIFY(editor->findFirst(text, false, false, true, false, true, 0, 0));
    QTest::mouseRelease(editor->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

class TstDebugSideAttach : public QObject, WorksheetTestState
{
    Q_OBJECT

    QPointer<TfmDebug> m_window;

    TfmDebug *openWindow(const QString &text, int breakpointLine)
    {
        m_ws->DebugTargetKind = 0;
        auto *w = new TfmDebug(m_ws);
        m_window = w;
        DebugSideWindows::attachTo(w);
        w->edtSQL->setText(text);
        clickGutter(w->edtSQL, breakpointLine);
        w->show();
        return w;
    }

    // The window reads its options from the registry when it is created.
    static void setOptions(bool watch, bool autoVariables)
    {
        Settings.WatchDebug = watch;
        Settings.AutoVarDebug = autoVariables;
        Settings.saveDebugOptions();
    }

    void closeWindow()
    {
        if (!m_window)
            return;
        m_window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!m_window || !m_window->isVisible(), 30000);
        delete m_window.data();
    }

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        m_sid = newDatabaseWithScott();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        const QString corpus = qEnvironmentVariable("QUARNEL_CORPUS_DIR") +
                               QStringLiteral("/db-sample-schemas/human_resources/");
        if (!QFileInfo::exists(corpus + QStringLiteral("hr_code.sql")))
            QSKIP("the script corpus is missing (QUARNEL_CORPUS_DIR)");
        for (const char *sql :
             {"CREATE USER hr IDENTIFIED BY hr", "GRANT CONNECT, RESOURCE, CREATE VIEW, CREATE SYNONYM TO hr",
              "ALTER USER hr QUOTA UNLIMITED ON USERS"})
            m_system->executeDirect(QString::fromLatin1(sql));
        auto hr = session(m_sid, QStringLiteral("hr"), QStringLiteral("hr"));
        for (const char *script : {"hr_create.sql", "hr_populate.sql", "hr_code.sql"}) {
            QFile f(corpus + QLatin1String(script));
            QVERIFY(f.open(QIODevice::ReadOnly));
            for (const OraStatement &st : OraScript::split(QString::fromUtf8(f.readAll())))
                if (st.kind != OraStatement::Kind::Command)
                    hr->executeDirect(st.text);
        }
        hr->executeDirect(QStringLiteral("COMMIT"));
        m_system->executeDirect(QStringLiteral("ALTER PROCEDURE hr.add_job_history COMPILE DEBUG"));
        m_system->executeDirect(QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = TRUE"));
        m_system->executeDirect(
            QStringLiteral("CREATE PROCEDURE av IS\n  X NUMBER;\n  Y NUMBER := 1;\nBEGIN\n"
                           "  X := Y;\n  X := X + 1;\nEND;"));
    }

    void init()
    {
        m_boxes.clear();
        recordBoxes(&m_boxes);
        m_ws = openWorksheet(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        QVERIFY(m_ws);
        setOptions(false, false);
    }

    void cleanup()
    {
        closeWindow();
        closeCaseWorksheet();
        MessageBoxes::setResponder({});
        setOptions(false, false);
        QTRY_COMPARE_WITH_TIMEOUT(TChkServerPing::liveCount(), 0, 30000);
    }

    void cleanupTestCase() { releaseShell(); }

    // Into HR.ADD_JOB_HISTORY with a NULL department: the call stack and the debug information of
    // the entry; at the INSERT the hint, "監視ウィンドウへ追加" and the value texts; the watch window
    // docked at Start; the end hides the side windows.
    void stepIntoAProcedure()
    {
        setOptions(true, false);
        TfmDebug *w = openWindow(
            QStringLiteral(
                "BEGIN\r\n  HR.ADD_JOB_HISTORY(100, DATE '1990-01-01', DATE '1991-01-01', 'IT_PROG', NULL);"
                "\r\n  ROLLBACK;\r\nEND;"),
            2);
        DebugSideWindows *sides = DebugSideWindows::of(w);
        QVERIFY(sides);
        QVERIFY(!w->dxWatchWindow->isEnabled());
        w->dxStart->trigger();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        for (QAction *a :
             {w->dxInputVariable, w->dxDebugInfo, w->dxWatchWindow, w->dxAddWatch, w->dxCallStack})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        QDockWidget *watchDock = sides->dockOf(sides->watchWindow());
        QVERIFY(watchDock->isVisible());
        QVERIFY(!watchDock->isFloating());
        QCOMPARE(w->dockWidgetArea(watchDock), Qt::RightDockWidgetArea);
        QTRY_VERIFY2(qAbs(watchDock->width() - w->width() / 4) <= 12,
                     qPrintable(QStringLiteral("%1 of %2").arg(watchDock->width()).arg(w->width())));

        w->dxStepIn->trigger();
        QCOMPARE(w->lblPrgUnit->text(), QStringLiteral("HR.ADD_JOB_HISTORY"));
        TfmCallStack *cs = sides->callStackWindow();
        QCOMPARE(cs->rowCount(), 2);
        QCOMPARE(cs->cell(0, TfmCallStack::dxCallStack), QStringLiteral("  1: 無名ブロック (2行)"));
        QCOMPARE(cs->cell(1, TfmCallStack::dxCallStack),
                 QStringLiteral("  2: HR.ADD_JOB_HISTORY (1行)  PROCEDURE add_job_history"));
        QCOMPARE(cs->dxStackList->currentRow(), 1);
        const QString info = sides->debugInfoWindow()->memDebugInfo->toPlainText();
        QVERIFY2(info.startsWith(QStringLiteral("Reason for break : Procedure entry\n\nRuntime Info\n")),
                 qPrintable(info));
        QVERIFY(info.contains(QStringLiteral("\n\nProgram Info\n")));
        w->dxCallStack->trigger();
        QVERIFY(sides->dockOf(cs)->isVisible());

        w->dxStep->trigger();
        QCOMPARE(w->CurrentLine, 10);
        QCOMPARE(cs->cell(1, TfmCallStack::dxCallStack),
                 QStringLiteral("  2: HR.ADD_JOB_HISTORY (10行)  INSERT INTO job_history (employee_id, "
                                "start_date, end_date,"));
        selectAndRelease(w->edtDebug, QStringLiteral("p_job_id"));
        QCOMPARE(w->edtDebug->viewport()->toolTip(), QStringLiteral("p_job_id = IT_PROG"));
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("p_job_id = IT_PROG"));
        w->dxAddWatch->trigger();
        TfmWatchWindow *watch = sides->watchWindow();
        QCOMPARE(rowsOf(watch), QStringList{"2|p_job_id|IT_PROG|"});
        selectAndRelease(w->edtDebug, QStringLiteral("p_department_id"));
        QCOMPARE(w->edtDebug->viewport()->toolTip(), QStringLiteral("p_department_id = Null"));
        w->dxAddWatch->trigger();
        watch->findOrAppend(2, QStringLiteral(":X"));
        watch->findOrAppend(9, QStringLiteral("p_job_id"));
        w->RefreshWatchValues();
        QCOMPARE(rowsOf(watch),
                 (QStringList{"2|p_job_id|IT_PROG|", "2|p_department_id|Null|",
                              "2|:X|ホスト変数は参照できません。|", "9|p_job_id|フレームが存在しません。|"}));
        selectAndRelease(w->edtDebug, QStringLiteral("p_job_id"));
        w->dxAddWatch->trigger();
        QCOMPARE(watch->rowCount(), 4);
        QCOMPARE(watch->dxWatchList->currentRow(), 0);

        // a picture of the stop with the watch window and the call stack docked
        QDockWidget *csDock = sides->dockOf(cs);
        csDock->setFloating(false);
        w->addDockWidget(Qt::RightDockWidgetArea, csDock);
        QTRY_COMPARE(sides->visibleDocksIn(Qt::RightDockWidgetArea), 2);
        QTest::qWait(50);
        const QString path =
            QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/debugger_stop_docked.png");
        QVERIFY(w->grab().save(path));

        // closing one docked window keeps the area, closing the other collapses it
        watchDock->close();
        QVERIFY(csDock->isVisible());
        csDock->close();
        QTRY_COMPARE(w->centralWidget()->width(), w->width());

        w->dxContinue->trigger();
        QTRY_VERIFY(m_boxes.contains(QStringLiteral("実行が完了しました。")));
        for (QWidget *side : {static_cast<QWidget *>(watch), static_cast<QWidget *>(cs)})
            QVERIFY(sides->dockOf(side)->isHidden());
    }

    // The input window writes into the stopped block; the watch shows the value after the next
    // step; a value that does not convert is refused and the window stays.
    void inputWindow()
    {
        TfmDebug *w = openWindow(QStringLiteral("DECLARE\r\n  N NUMBER := 5;\r\nBEGIN\r\n  N := N + 1;\r\n"
                                                "  N := N * 2;\r\nEND;"),
                                 4);
        DebugSideWindows *sides = DebugSideWindows::of(w);
        w->dxStart->trigger();
        QCOMPARE(w->CurrentLine, 4);
        selectAndRelease(w->edtDebug, QStringLiteral("N"));
        w->dxAddWatch->trigger();
        QCOMPARE(rowsOf(sides->watchWindow()), QStringList{"1|N|5|"});
        w->dxInputVariable->trigger();
        TfmInputVariable *in = sides->inputWindow();
        QDockWidget *dock = sides->dockOf(in);
        QVERIFY(dock->isVisible());
        QCOMPARE(in->dxFrame->text(), QStringLiteral("1"));
        QCOMPARE(in->edtVariable->text(), QStringLiteral("N"));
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
        QVERIFY(!dock->isVisible());
        w->dxStep->trigger();
        QCOMPARE(rowsOf(sides->watchWindow()), QStringList{"1|N|11|"});
        w->dxContinue->trigger();
        QTRY_VERIFY(m_boxes.contains(QStringLiteral("実行が完了しました。")));
    }

    // With the option on: the block's variable at its breakpoint, none at the procedure's entry,
    // the procedure's plain declaration at its second line, the block's again after the return.
    void automaticRows()
    {
        setOptions(false, true);
        TfmDebug *w =
            openWindow(QStringLiteral("DECLARE\r\n  A NUMBER;\r\nBEGIN\r\n  av;\r\n  A := 1;\r\nEND;"), 4);
        TfmWatchWindow *watch = DebugSideWindows::of(w)->watchWindow();
        w->dxStart->trigger();
        QCOMPARE(rowsOf(watch), QStringList{"1|A|Null|*"});
        w->dxStepIn->trigger();
        QCOMPARE(w->StackDepth, 2);
        QCOMPARE(rowsOf(watch), QStringList{});
        QStringList seen;
        for (int i = 0; i < 2; ++i) {
            w->dxStep->trigger();
            seen << QString::number(w->CurrentLine) + u':' + rowsOf(watch).join(u',');
        }
        QVERIFY2(seen.last().endsWith(QStringLiteral(":2|X|Null|*")), qPrintable(seen.join(u' ')));
        while (w->StackDepth == 2 && m_ws->DebugRunning)
            w->dxStep->trigger();
        QCOMPARE(rowsOf(watch), QStringList{"1|A|Null|*"});
        w->dxContinue->trigger();
        QTRY_VERIFY(m_boxes.contains(QStringLiteral("実行が完了しました。")));
    }
};

QTEST_MAIN(TstDebugSideAttach)
#include "tst_debugsideattach.moc"
