// The debugger window on the embedded engine: opened on a worksheet connected as SYSTEM, a
// typed block run from breakpoint to breakpoint, a stored procedure stepped into and out of,
// the ends of a run (finish, exception, End, a lost session, closing) and what the worksheet
// shows afterwards.

#include "../worksheet/WorksheetFixture.h"
#include "TestHome.h"
#include "WhenModal.h"

#include "core/Settings.h"
#include "debugger/Debug.h"
#include "debugger/DebugBlocks.h"
#include "debugger/DebugStatementFile.h"
#include "editor/CodeCompletion.h"
#include "editor/CompletionPopup.h"
#include "oradb/OraScript.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTextStream>

#include <Qsci/qsciscintilla.h>

using namespace worksheettest;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The 1-based lines of an editor that carry a style.
QList<int> styledLines(QsciScintilla *editor, TfmDebug::LineStyle style)
{
    QList<int> lines;
    for (int i = 0; i < editor->lines(); ++i)
        if (TfmDebug::hasLineStyle(editor, i, style))
            lines << i + 1;
    return lines;
}

// A gutter click on a 1-based line, as the editor reports it.
void clickGutter(QsciScintilla *editor, int line)
{
    emit editor->marginClicked(1, line - 1, Qt::NoModifier);
}

// The 1-based line of the editor holding text.
int lineHolding(QsciScintilla *editor, const QString &text)
{
    for (int i = 0; i < editor->lines(); ++i)
        if (editor->text(i).contains(text, Qt::CaseInsensitive))
            return i + 1;
    return 0;
}

} // namespace

class TstDebugger : public QObject, WorksheetTestState
{
    Q_OBJECT

    QPointer<TfmDebug> m_window;
    bool m_hr = false;

    TfmDebug *openWindow(const QString &text = {})
    {
        m_ws->DebugTargetKind = 0;
        auto *w = new TfmDebug(m_ws);
        m_window = w;
        if (!text.isEmpty())
            w->edtSQL->setText(text);
        w->show();
        return w;
    }

    void closeWindow()
    {
        if (!m_window)
            return;
        m_window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!m_window || !m_window->isVisible(), 30000);
        delete m_window.data();
    }

    QString sys(const QString &sql) { return QString::number(m_system->executeDirect(sql)); }

    void loadHr()
    {
        if (m_hr)
            return;
        auto hr = loadHrSchema(m_sid, {QStringLiteral("hr_code.sql")});
        if (!hr)
            QSKIP("the script corpus is missing (QUARNEL_CORPUS_DIR)");
        sys(QStringLiteral("ALTER PROCEDURE hr.add_job_history COMPILE DEBUG"));
        m_hr = true;
    }

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        m_sid = newDatabaseWithScott();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
    }

    void init()
    {
        m_boxes.clear();
        recordBoxes(&m_boxes);
        m_ws = openWorksheet(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        QVERIFY(m_ws);
    }

    void cleanup()
    {
        closeWindow();
        closeCaseWorksheet();
        MessageBoxes::setResponder({});
        QTRY_COMPARE_WITH_TIMEOUT(TChkServerPing::liveCount(), 0, 30000);
    }

    void cleanupTestCase() { releaseShell(); }

    // Opened as SYSTEM: the caption names the worksheet, the window is maximised with the probe
    // version at the right of the menu bar, and it is idle.
    void opensIdle()
    {
        TfmDebug *w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("デバッグ実行 - [") + m_ws->caption() + u']');
        QVERIFY(m_ws->caption().startsWith(QStringLiteral("接続")));
        QVERIFY(m_ws->caption().endsWith(QStringLiteral("SYSTEM"), Qt::CaseInsensitive));
        QVERIFY(w->isMaximized());
        QCOMPARE(w->dxProbeVer->text(), QStringLiteral("Probe Ver.2.4"));
        QCOMPARE(w->dxDebugMenu->cornerWidget(Qt::TopRightCorner), w->dxProbeVer);
        QVERIFY(w->pnlSQL->isVisible());
        QVERIFY(!w->pnlDebug->isVisible());
        QVERIFY(w->dxStart->isEnabled());
        QVERIFY(w->dxOption->isEnabled());
        for (QAction *a : {w->dxEnd, w->dxContinue, w->dxStep, w->dxStepIn, w->dxStepOut, w->dxInputVariable,
                           w->dxDebugInfo, w->dxWatchWindow, w->dxAddWatch, w->dxCallStack})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(!w->ServerBannerText.contains(u'\t'));
        QVERIFY(!w->ServerBannerText.isEmpty());
        QCOMPARE(w->dxContinue->shortcut(), QKeySequence(Qt::Key_F9));
        QCOMPARE(w->dxStepOut->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F9));
    }

    // The breakpoint style in the statement editor: a gutter click toggles it, Set toggles the
    // caret's line, Delete clears it, and a line wears one style at most.
    void lineStylesBeforeARun()
    {
        TfmDebug *w = openWindow(QStringLiteral("BEGIN\r\n  NULL;\r\n  NULL;\r\nEND;"));
        clickGutter(w->edtSQL, 2);
        QCOMPARE(styledLines(w->edtSQL, TfmDebug::BreakpointStyle), QList<int>{2});
        clickGutter(w->edtSQL, 2);
        QCOMPARE(styledLines(w->edtSQL, TfmDebug::BreakpointStyle), QList<int>{});
        w->edtSQL->setFocus();
        QTRY_VERIFY(w->focusWidget() == w->edtSQL);
        w->edtSQL->setCursorPosition(2, 0);
        w->dxSetBrkPoint->trigger();
        QCOMPARE(styledLines(w->edtSQL, TfmDebug::BreakpointStyle), QList<int>{3});
        w->dxDelBrkPoint->trigger();
        w->dxDelBrkPoint->trigger();
        QCOMPARE(styledLines(w->edtSQL, TfmDebug::BreakpointStyle), QList<int>{});
        TfmDebug::toggleLineStyle(w->edtSQL, 0, TfmDebug::BreakpointStyle);
        TfmDebug::toggleLineStyle(w->edtSQL, 0, TfmDebug::ExecutionStyle);
        QCOMPARE(styledLines(w->edtSQL, TfmDebug::BreakpointStyle), QList<int>{});
        QCOMPARE(styledLines(w->edtSQL, TfmDebug::ExecutionStyle), QList<int>{1});
    }

    // A five-line block with a breakpoint on line 3: Start stops there, Step moves on, Continue
    // ends the run, and Start runs again in the same window.
    void anonymousBlock()
    {
        TfmDebug *w = openWindow(QStringLiteral("DECLARE\r\n  n NUMBER := 0;\r\nBEGIN\r\n  n := n + 1;\r\n"
                                                "  n := n + 2;\r\nEND;\r\n\r\n  \r\n"));
        // Statements start in the body: the breakpoint goes on the first one.
        clickGutter(w->edtSQL, 4);
        for (int run = 0; run < 2; ++run) {
            m_boxes.clear();
            w->dxStart->trigger();
            QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
            QCOMPARE(w->edtSQL->lines(), 6); // the trailing blank lines are gone
            QVERIFY(w->pnlDebug->isVisible());
            QVERIFY(m_ws->DebugRunning);
            QCOMPARE(w->edtDebug->text(0).trimmed(), QStringLiteral("DECLARE"));
            QCOMPARE(styledLines(w->edtDebug, TfmDebug::ExecutionStyle), QList<int>{4});
            QCOMPARE(w->lblFrmNo->text(), QStringLiteral("1"));
            QCOMPARE(w->lblPrgUnit->text(), QStringLiteral("（無名ブロック）"));
            QCOMPARE(w->lblPrgUnitType->text(), QString());
            QVERIFY(!w->dxStart->isEnabled());
            QVERIFY(w->dxStep->isEnabled());

            w->dxStep->trigger();
            QCOMPARE(styledLines(w->edtDebug, TfmDebug::ExecutionStyle), QList<int>{5});
            QCOMPARE(styledLines(w->edtDebug, TfmDebug::BreakpointStyle), QList<int>{4});

            w->dxContinue->trigger();
            QCOMPARE(m_boxes, QStringList{QStringLiteral("実行が完了しました。")});
            QVERIFY(!m_ws->DebugRunning);
            QVERIFY(w->pnlSQL->isVisible());
            QVERIFY(w->dxStart->isEnabled());
            QVERIFY(!w->dxContinue->isEnabled());
        }
    }

    // A run ended early, by End or by an exception, then the statement edited: the next Start
    // shows the statement as it now stands, with the stop's arrow on its breakpoint line.
    void editedAfterAnEarlyEnd_data()
    {
        QTest::addColumn<bool>("byError");
        QTest::newRow("End") << false;
        QTest::newRow("error end") << true;
    }
    void editedAfterAnEarlyEnd()
    {
        QFETCH(bool, byError);
        TfmDebug *w =
            openWindow(byError ? QStringLiteral("DECLARE\r\n  n NUMBER;\r\nBEGIN\r\n  n := 1 / 0;\r\nEND;")
                               : QStringLiteral("BEGIN\r\n  NULL;\r\n  NULL;\r\nEND;"));
        clickGutter(w->edtSQL, byError ? 4 : 2);
        w->dxStart->trigger();
        QVERIFY(m_ws->DebugRunning);
        if (byError)
            w->dxStep->trigger();
        else
            w->dxEnd->trigger();
        QVERIFY(!m_ws->DebugRunning);
        QVERIFY(w->pnlSQL->isVisible());

        const QString edited = QStringLiteral("DECLARE\r\n  a NUMBER;\r\n  b NUMBER;\r\nBEGIN\r\n  a := "
                                              "1;\r\n  b := 2;\r\n  a := a + b;\r\nEND;");
        w->edtSQL->setText(edited);
        TfmDebug::clearAllLineStyles(w->edtSQL);
        clickGutter(w->edtSQL, 6);
        m_boxes.clear();
        w->dxStart->trigger();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(w->edtDebug->text(), edited);
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::ExecutionStyle), QList<int>{6});
        w->dxStep->trigger();
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::ExecutionStyle), QList<int>{7});
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::BreakpointStyle), QList<int>{6});
        w->dxContinue->trigger();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("実行が完了しました。")});
    }

    // The source pane holds the block's lines and no empty one after them; at the block's last
    // line Step into and Step out are off, Step stays on.
    void lastLineOfTheBlock()
    {
        TfmDebug *w =
            openWindow(QStringLiteral("DECLARE\r\n  n NUMBER;\r\nBEGIN\r\n  n := 1;\r\n  n := 2; END;"));
        clickGutter(w->edtSQL, 4);
        w->dxStart->trigger();
        QCOMPARE(w->edtDebug->lines(), 5);
        QVERIFY(w->dxStepIn->isEnabled());
        QVERIFY(w->dxStepOut->isEnabled());
        w->dxStep->trigger();
        QCOMPARE(w->CurrentLine, 5);
        QCOMPARE(w->StackDepth, 1);
        QVERIFY(!w->dxStepIn->isEnabled());
        QVERIFY(!w->dxStepOut->isEnabled());
        QVERIFY(w->dxStep->isEnabled());
        w->dxStep->trigger();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("実行が完了しました。")});
    }

    // Step into as far as the program's end shows that stop and leaves the run standing; closing
    // the window then lowers the worksheet's flags, so that its next error shows its box.
    void closingAfterTheProgramsEnd()
    {
        TfmDebug *w = openWindow(QStringLiteral("BEGIN\r\n  NULL;\r\n  NULL;\r\nEND;"));
        clickGutter(w->edtSQL, 2);
        w->dxStart->trigger();
        for (int i = 0; i < 10 && !w->DebugInfoText.contains(QStringLiteral("exiting")); ++i)
            w->dxStepIn->trigger();
        QVERIFY2(w->DebugInfoText.contains(QStringLiteral("exiting")), qPrintable(w->DebugInfoText));
        QVERIFY(m_ws->DebugRunning);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        closeWindow();
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(!m_ws->DebugRunning);
        QVERIFY(!m_ws->DebugAborted);
        m_ws->AppException(OraDbError{942, QStringLiteral("ORA-00942: 表またはビューが存在しません。"), -1});
        QCOMPARE(m_boxes.size(), 1);
    }

    // A long plain statement: while Start waits for the target to reach PL/SQL, End is on and
    // breaks the wait; the window is idle at once, with nothing left running, and closes.
    void endWhileStartWaits()
    {
        TfmDebug *w =
            openWindow(QStringLiteral("SELECT COUNT(*) FROM all_objects a, all_objects b, all_objects c"));
        bool enabled = false, startOff = true, ended = false;
        QTimer::singleShot(500, w, [&] {
            QVERIFY(w->waiting());
            enabled = w->dxEnd->isEnabled();
            startOff = !w->dxStart->isEnabled();
            w->dxEnd->trigger();
            ended = true;
        });
        w->dxStart->trigger();
        QVERIFY(ended);
        QVERIFY(enabled);
        QVERIFY(startOff);
        QVERIFY(!w->waiting());
        QVERIFY(!m_ws->DebugRunning);
        QVERIFY(w->dxStart->isEnabled());
        QVERIFY(!w->dxEnd->isEnabled());
        QVERIFY(!w->OraQyExec->executing());
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QVERIFY(w->close());
    }

    // A statement that starts no PL/SQL ends at once with the same box.
    void plainSelect()
    {
        TfmDebug *w = openWindow(QStringLiteral("SELECT * FROM dual"));
        w->dxStart->trigger();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("実行が完了しました。")});
        QVERIFY(!m_ws->DebugRunning);
        QVERIFY(w->dxStart->isEnabled());
        QVERIFY(!w->pnlDebug->isVisible());
    }

    // Breakpoints during a run: a click on a marked line of an anonymous block deletes the
    // breakpoint, so that Continue no longer stops there; the stop's line keeps its style.
    void breakpointsDuringARun()
    {
        TfmDebug *w = openWindow(QStringLiteral("BEGIN\r\n  NULL;\r\n  NULL;\r\n  NULL;\r\nEND;"));
        clickGutter(w->edtSQL, 2);
        w->dxStart->trigger();
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::ExecutionStyle), QList<int>{2});
        clickGutter(w->edtDebug, 4);
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::BreakpointStyle), QList<int>{4});
        clickGutter(w->edtDebug, 4);
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::BreakpointStyle), QList<int>{});
        clickGutter(w->edtDebug, 3);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        w->dxContinue->trigger();
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::ExecutionStyle), QList<int>{3});
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::BreakpointStyle), QList<int>{2});
        // Delete through the command, the caret on the stop's own line: the breakpoint goes, the
        // line keeps the execution style.
        w->edtDebug->setFocus();
        QTRY_VERIFY(w->focusWidget() == w->edtDebug);
        w->edtDebug->setCursorPosition(2, 0);
        w->dxDelBrkPoint->trigger();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::ExecutionStyle), QList<int>{3});
        // The Start breakpoint on line 2 is the server's too: a click deletes it.
        clickGutter(w->edtDebug, 2);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::BreakpointStyle), QList<int>{});
        w->dxContinue->trigger();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("実行が完了しました。")});
        // After the run a click in the source does nothing.
        clickGutter(w->edtDebug, 2);
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::BreakpointStyle), QList<int>{});
    }

    // Into a stored procedure and out again, and on to its breakpoint in the second call.
    void storedProcedure()
    {
        loadHr();
        if (!m_hr)
            return;
        TfmDebug *w = openWindow(QStringLiteral(
            "BEGIN\r\n"
            "  HR.ADD_JOB_HISTORY(102, DATE '2001-01-01', DATE '2001-12-31', 'IT_PROG', 60);\r\n"
            "  HR.ADD_JOB_HISTORY(102, DATE '2002-01-01', DATE '2002-12-31', 'IT_PROG', 60);\r\n"
            "  ROLLBACK;\r\n"
            "END;"));
        clickGutter(w->edtSQL, 2);
        w->dxStart->trigger();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::ExecutionStyle), QList<int>{2});
        w->dxStepIn->trigger();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(w->lblPrgUnit->text(), QStringLiteral("HR.ADD_JOB_HISTORY"));
        QCOMPARE(w->lblPrgUnitType->text(), QStringLiteral("（PROCEDURE）"));
        QCOMPARE(w->lblFrmNo->text(), QStringLiteral("2"));
        const int insert = lineHolding(w->edtDebug, QStringLiteral("INSERT INTO job_history"));
        QVERIFY(insert > 0);
        QVERIFY(lineHolding(w->edtDebug, QStringLiteral("PROCEDURE add_job_history")) > 0);
        clickGutter(w->edtDebug, insert);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::BreakpointStyle), QList<int>{insert});

        w->dxStepOut->trigger();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(w->lblFrmNo->text(), QStringLiteral("1"));
        QCOMPARE(w->lblPrgUnit->text(), QStringLiteral("（無名ブロック）"));
        QCOMPARE(w->edtDebug->text(0).trimmed(), QStringLiteral("BEGIN"));

        w->dxContinue->trigger();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(w->lblPrgUnit->text(), QStringLiteral("HR.ADD_JOB_HISTORY"));
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::ExecutionStyle), QList<int>{insert});

        w->dxContinue->trigger();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("実行が完了しました。")});
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM hr.job_history WHERE start_date < "
                                                  "DATE '2003-01-01' AND employee_id = 102")),
                 QStringLiteral("0"));
    }

    // An unhandled exception: the line and the server's error, in the worksheet's language, in a
    // warning, the run over, the window idle; once the window has closed the worksheet shows its
    // errors again. An application's error shows its own message, as the target has it.
    void exceptionEndsTheRun_data()
    {
        QTest::addColumn<QString>("raising");
        QTest::addColumn<QString>("box");
        QTest::newRow("server error") << "  n := 1 / 0;"
                                      << "4行目でエラーが発生しました。\nORA-01476: 除数がゼロです。\n"
                                         "デバッグを終了します。";
        QTest::newRow("application error")
            << "  RAISE_APPLICATION_ERROR(-20001, 'no such order');"
            << "4行目でエラーが発生しました。\nORA-20001: no such order\nデバッグを終了します。";
        QTest::newRow("application error in Japanese")
            << "  RAISE_APPLICATION_ERROR(-20002, '注文がありません');"
            << "4行目でエラーが発生しました。\nORA-20002: 注文がありません\nデバッグを終了します。";
    }
    void exceptionEndsTheRun()
    {
        QFETCH(QString, raising);
        QFETCH(QString, box);
        TfmDebug *w = openWindow(QStringLiteral("DECLARE\r\n  n NUMBER;\r\nBEGIN\r\n") + raising +
                                 QStringLiteral("\r\nEND;"));
        clickGutter(w->edtSQL, 4);
        w->dxStart->trigger();
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::ExecutionStyle), QList<int>{4});
        w->dxStep->trigger();
        QCOMPARE(m_boxes, QStringList{box});
        QVERIFY(!m_ws->DebugRunning);
        QVERIFY(w->dxStart->isEnabled());
        QVERIFY(!w->pnlDebug->isVisible());
        closeWindow();
        QVERIFY(!m_ws->DebugAborted);
        m_boxes.clear();
        m_ws->AppException(OraDbError{942, QStringLiteral("ORA-00942: 表またはビューが存在しません。"), -1});
        QCOMPARE(m_boxes.size(), 1);
    }

    // End during an endless loop stops the target and leaves nothing parked.
    void endStopsAnEndlessLoop()
    {
        TfmDebug *w =
            openWindow(QStringLiteral("BEGIN\r\n  NULL;\r\n  LOOP\r\n    NULL;\r\n  END LOOP;\r\nEND;"));
        clickGutter(w->edtSQL, 2);
        w->dxStart->trigger();
        QCOMPARE(styledLines(w->edtDebug, TfmDebug::ExecutionStyle), QList<int>{2});
        bool ended = false;
        QTimer::singleShot(300, w, [&] {
            QVERIFY(w->waiting());
            QVERIFY(!w->dxStep->isEnabled());
            QVERIFY(w->dxEnd->isEnabled());
            w->dxEnd->trigger();
            ended = true;
        });
        w->dxContinue->trigger();
        QVERIFY(ended);
        QVERIFY(!w->waiting());
        QVERIFY(!m_ws->DebugRunning);
        QVERIFY(w->dxStart->isEnabled());
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QVERIFY(!w->OraQyExec->executing());
    }

    // Closing at a stop asks first; No keeps the run, Yes ends it.
    void closingMidRunAsks()
    {
        TfmDebug *w = openWindow(QStringLiteral("BEGIN\r\n  NULL;\r\n  NULL;\r\nEND;"));
        clickGutter(w->edtSQL, 2);
        w->dxStart->trigger();
        QVERIFY(m_ws->DebugRunning);
        QStringList asked;
        MessageBoxes::setResponder([&asked](const MessageBoxes::Request &r) {
            asked << r.text;
            return MessageBoxes::Answer::No;
        });
        QVERIFY(!w->close());
        QCOMPARE(asked, QStringList{QStringLiteral("デバッグが終了していません。\n終了しますか？")});
        QVERIFY(m_ws->DebugRunning);
        recordBoxes(&m_boxes);
        QVERIFY(w->close());
        QVERIFY(!m_ws->DebugRunning);
        QVERIFY(!m_ws->DebugAborted);
        QCOMPARE(m_boxes, QStringList{QStringLiteral("デバッグが終了していません。\n終了しますか？")});
    }

    // The worksheet's session killed during a run: the ping thread's check ends the run and
    // closes the window; never two threads at once.
    void lostWorksheetSession()
    {
        TfmDebug *w = openWindow(QStringLiteral("BEGIN\r\n  NULL;\r\n  NULL;\r\nEND;"));
        clickGutter(w->edtSQL, 2);
        int most = 0;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this,
                [&most] { most = std::max(most, TChkServerPing::liveCount()); });
        sampler.start(5);
        w->dxStart->trigger();
        QVERIFY(m_ws->DebugRunning);
        QTRY_COMPARE_WITH_TIMEOUT(TChkServerPing::liveCount(), 1, 30000);
        sys(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(m_ws->SessionSID, m_ws->SessionSerial));
        QTRY_VERIFY_WITH_TIMEOUT(!m_window || !m_window->isVisible(), 30000);
        QCOMPARE(m_boxes, QStringList{u'"' + m_ws->caption() +
                                      QStringLiteral("\"が切断されました。\nデバッグ実行を終了します。")});
        QVERIFY(!m_ws->DebugRunning);
        QTRY_COMPARE_WITH_TIMEOUT(TChkServerPing::liveCount(), 0, 30000);
        QCOMPARE(most, 1);
    }

    // A stored unit's launcher block: the window starts by itself and steps into the unit;
    // Continue runs it to the end, the window closes and the box names the unit. An exception in
    // the unit closes the window with the unit, the line and the error's whole text, as the
    // worksheet shows it, in the warning.
    void storedUnitRun_data()
    {
        QTest::addColumn<QString>("jobId");
        QTest::addColumn<QString>("box");
        QTest::newRow("to the end") << "IT_PROG"
                                    << "HR.ADD_JOB_HISTORY\n実行が完了しました。";
        QTest::newRow("exception") << "NO_SUCH_JOB"
                                   << "HR.ADD_JOB_HISTORY\n%1行目でエラーが発生しました。\nORA-12899: "
                                      "列\"HR\".\"JOB_HISTORY\".\"JOB_ID\""
                                      "の値が大きすぎます(実際: 11、最大: 10)。\nデバッグを終了します。";
    }
    void storedUnitRun()
    {
        QFETCH(QString, jobId);
        QFETCH(QString, box);
        loadHr();
        if (!m_hr)
            return;
        m_ws->DebugTargetKind = 1;
        m_ws->SelectedSchema = QStringLiteral("HR");
        m_ws->SelectedObject = QStringLiteral("ADD_JOB_HISTORY");
        const QStringList block = {
            QStringLiteral("BEGIN"),
            QStringLiteral("  HR.ADD_JOB_HISTORY(103, DATE '2003-01-01', DATE '2003-12-31', '") + jobId +
                QStringLiteral("', 60);"),
            QStringLiteral("END;")};
        QString shown;
        int insert = 0;
        bool pressed = false;
        // Once the run stands in the procedure.
        auto probe = whenModal<TfmDebug>(
            [&](TfmDebug *w) {
                shown = w->lblPrgUnitType->text() + w->lblFrmNo->text();
                insert = lineHolding(w->edtDebug, QStringLiteral("INSERT INTO job_history"));
                QVERIFY(TfmDebug::hasLineStyle(w->edtSQL, 1, TfmDebug::BreakpointStyle));
                pressed = true;
                w->dxContinue->trigger();
            },
            [](TfmDebug *w) {
                return !w->waiting() && w->lblPrgUnit->text() == QStringLiteral("HR.ADD_JOB_HISTORY");
            });
        TfmDebug::openFor(m_ws, block, 1);
        QVERIFY(pressed);
        QCOMPARE(shown, QStringLiteral("（PROCEDURE）2"));
        QCOMPARE(m_boxes, QStringList{box.contains(QStringLiteral("%1")) ? box.arg(insert) : box});
        QVERIFY(!m_ws->DebugRunning);
        QVERIFY(!m_ws->DebugAborted);
        QTRY_VERIFY(!fmDebug);
        m_system->executeDirect(QStringLiteral("DELETE FROM hr.job_history WHERE employee_id = 103 AND "
                                               "start_date = DATE '2003-01-01'"));
        m_system->executeDirect(QStringLiteral("COMMIT"));
    }

    // A Start that fails cleans up after itself: a user without the debug privileges cannot
    // initialise the target; a statement the server refuses fails at once. Either way the
    // window is idle, the worksheet's flag is down and no ping thread is left.
    void failedStart_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("boxStart");
        QTest::newRow("no debug privilege") << "scott"
                                            << "BEGIN\r\n  NULL;\r\nEND;"
                                            << "ターゲット・セッションの初期化に失敗しました。";
        QTest::newRow("refused statement") << "system"
                                           << "SELECT * FROM no_such_table"
                                           << "ORA-00942";
    }
    void failedStart()
    {
        QFETCH(QString, user);
        QFETCH(QString, statement);
        QFETCH(QString, boxStart);
        if (user != QStringLiteral("system")) {
            closeCaseWorksheet();
            m_ws =
                openWorksheet(m_sid, user, user == QStringLiteral("scott") ? QStringLiteral("tiger") : user);
            QVERIFY(m_ws);
        }
        TfmDebug *w = openWindow(statement);
        w->dxStart->trigger();
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(boxStart), qPrintable(m_boxes.first()));
        QVERIFY(!m_ws->DebugRunning);
        QVERIFY(w->dxStart->isEnabled());
        QVERIFY(!w->pnlDebug->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(TChkServerPing::liveCount(), 0, 30000);
        QVERIFY(!w->OraQyExec->executing());
    }

    // The debugger's sessions cannot be opened (the account was locked after the worksheet
    // connected): the warning, then an idle window in which nothing needs a session.
    void sessionsRefused()
    {
        closeCaseWorksheet();
        sys(QStringLiteral("CREATE USER locked IDENTIFIED BY locked"));
        sys(QStringLiteral("GRANT CONNECT TO locked"));
        m_ws = openWorksheet(m_sid, QStringLiteral("locked"), QStringLiteral("locked"));
        QVERIFY(m_ws);
        sys(QStringLiteral("ALTER USER locked ACCOUNT LOCK"));
        TfmDebug *w = openWindow(QStringLiteral("BEGIN\r\n  NULL;\r\nEND;"));
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(
                     QStringLiteral("デバッグ用セッションのサーバーへの接続に失敗しました。\n\nORA-28000")),
                 qPrintable(m_boxes.first()));
        QVERIFY(!w->dxStart->isEnabled());
        QVERIFY(w->dxClose->isEnabled());
        w->dxStart->trigger();
        QVERIFY(!m_ws->DebugRunning);
        clickGutter(w->edtSQL, 2);
        QCOMPARE(styledLines(w->edtSQL, TfmDebug::BreakpointStyle), QList<int>{2});
    }

    // Debug.txt: Start saves the typed statement when SaveDebug is on, and the next window opens
    // with it when LastDebug is on; a stored unit's block is never kept.
    void statementFile()
    {
        Settings.SaveDebug = true;
        Settings.LastDebug = true;
        Settings.saveDebugOptions();
        QFile::remove(DebugStatementFile::path());
        TfmDebug *w = openWindow(QStringLiteral("SELECT 1 FROM dual\r\n\r\n"));
        w->dxStart->trigger();
        closeWindow();
        w = openWindow();
        QCOMPARE(w->edtSQL->text(), QStringLiteral("SELECT 1 FROM dual"));
        closeWindow();
        m_ws->DebugTargetKind = 1;
        auto *unit = new TfmDebug(m_ws);
        m_window = unit;
        QCOMPARE(unit->edtSQL->text(), QString());
        closeWindow();
        Settings.SaveDebug = false;
        Settings.LastDebug = false;
        Settings.saveDebugOptions();
    }

    // Completion after "." in the statement editor: a schema's objects, the columns of an
    // alias's table, and a name that needs quoting quoted from the list but bare by Space.
    void completion()
    {
        loadHr();
        if (!m_hr)
            return;
        sys(QStringLiteral("CREATE TABLE hr.\"lower_t\" (x NUMBER)"));
        TfmDebug *w = openWindow();
        QApplication::setActiveWindow(w);
        w->edtSQL->setFocus();
        EditorCompletion *c = EditorCompletion::of(w->edtSQL);
        QVERIFY(c);
        auto names = [c] {
            QStringList out;
            for (const QString &entry : c->entries())
                out << CodeCompletion::entryParts(entry).name;
            return out;
        };
        QTest::keyClicks(w->edtSQL, QStringLiteral("SELECT * FROM HR.EMPLOYEES E WHERE E."));
        QVERIFY(QTest::qWaitFor([c] { return c->popupOpen(); }, 10000));
        QVERIFY(names().contains(QStringLiteral("EMPLOYEE_ID")));
        QVERIFY(names().contains(QStringLiteral("MANAGER_ID")));
        QVERIFY(!names().contains(QStringLiteral("X")));
        QTest::keyClick(w->edtSQL, Qt::Key_Escape);
        QVERIFY(!c->popupOpen());

        for (const bool bySpace : {false, true}) {
            w->edtSQL->setText(QString());
            QTest::keyClicks(w->edtSQL, QStringLiteral("SELECT * FROM HR."));
            QVERIFY(QTest::qWaitFor([c] { return c->popupOpen(); }, 10000));
            QVERIFY(names().contains(QStringLiteral("EMPLOYEES")));
            QTest::keyClicks(w->edtSQL, QStringLiteral("lower"));
            QTRY_VERIFY(c->currentIndex() >= 0 && names().at(c->currentIndex()) == QStringLiteral("lower_t"));
            QTest::keyClick(w->edtSQL, bySpace ? Qt::Key_Space : Qt::Key_Return);
            QVERIFY(!c->popupOpen());
            QCOMPARE(w->edtSQL->text(), bySpace ? QStringLiteral("SELECT * FROM HR.lower_t")
                                                : QStringLiteral("SELECT * FROM HR.\"lower_t\""));
        }
    }

    // Shown modally, the window returns from openFor only when it has closed; its normal size
    // is kept under FormSize\Debug.
    void modalAndSize()
    {
        bool seen = false;
        QTimer probe;
        probe.setInterval(10);
        connect(&probe, &QTimer::timeout, this, [&] {
            auto *w = qobject_cast<TfmDebug *>(QApplication::activeModalWidget());
            if (!w)
                return;
            probe.stop();
            seen = w->isMaximized() && w->isModal();
            w->dxClose->trigger();
        });
        probe.start();
        m_ws->DebugTargetKind = 0;
        TfmDebug::openFor(m_ws);
        QVERIFY(seen);
        QTRY_VERIFY(!fmDebug);
        const WindowSize size = readWindowSize(QStringLiteral("Debug"), QStringLiteral("fmDebug"), 611, 829);
        QVERIFY(size.maximized);
    }

    // Pictures of the idle window and of a stop, for a look by eye.
    void screenshots()
    {
        TfmDebug *w = openWindow(QStringLiteral("DECLARE\r\n  n NUMBER := 0;\r\nBEGIN\r\n  n := n + 1;\r\n"
                                                "  n := n + 2;\r\nEND;"));
        w->showNormal();
        w->resize(1100, 750);
        clickGutter(w->edtSQL, 4);
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        QVERIFY(w->grab().save(folder + QStringLiteral("/debugger-idle.png")));
        w->dxStart->trigger();
        w->dxStep->trigger();
        QVERIFY(w->grab().save(folder + QStringLiteral("/debugger-stop.png")));
        w->dxContinue->trigger();
    }
};

QTEST_MAIN(TstDebugger)
#include "tst_debugger.moc"
