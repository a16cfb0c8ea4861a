// The explain plan of a worksheet on the embedded engine: the plans of the editor's
// statements in their own result tabs, the plan of a result's statement appended to
// its tab, the checks that stop it, errors with their position, and the user's open
// transaction, which it leaves alone.

#include "WorksheetFixture.h"

#include "core/Settings.h"
#include "platform/Desktop.h"
#include "results/ResultStatusBar.h"
#include "worksheet/PlanText.h"

#include "TestHome.h"

#include <Qsci/qsciscintilla.h>

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace worksheettest;

namespace {

const QString kHeader = QStringLiteral("******************** 実行計画 ********************");

} // namespace

class TestWorksheetExplain : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    TfmSQLChild *open(const QString &user = QStringLiteral("SCOTT"),
                      const QString &password = QStringLiteral("tiger"))
    {
        TfmSQLChild *ws = openWorksheet(m_sid, user, password);
        if (ws) {
            Settings.AutoCommit = false;
            Settings.ErrorStop = true;
            Settings.SaveSql = false;
            Settings.Beep1 = false;
            Settings.DeleteExplain = true;
            Settings.ExplainID = QStringLiteral("QUARNEL_EXPLAIN");
        }
        return ws;
    }

    QString panel(TfmSQLChild *ws, int r, int p) const
    {
        return ResultPage(ws, tab(ws), r).statusBar()->panelText(p);
    }

    // Explain plan as the user asks for it: the Query menu's command.
    void explain(TfmSQLChild *ws, const QString &text)
    {
        ws->currentEditor()->setText(text);
        QAction *command = fmSQLMain->command(QStringLiteral("dxExecPlan"));
        QVERIFY(command);
        QVERIFY(command->isEnabled());
        command->trigger();
    }

    void execute(TfmSQLChild *ws, const QString &text)
    {
        ws->currentEditor()->setText(text);
        QAction *command = fmSQLMain->command(QStringLiteral("dxExecute"));
        QVERIFY(command && command->isEnabled());
        command->trigger();
    }

    // The plan rows of the statement id as another session sees them, rendered.
    QString storedPlan(const QString &id)
    {
        auto s = session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        OraQuery q(s.get());
        q.setSql(PlanText::selectSql(QStringLiteral("SCOTT"), id));
        q.open();
        q.fetchRemaining();
        QList<PlanR> rows;
        for (int i = 0; i < q.recordCount(); ++i)
            rows.append(PlanR{q.displayText(i, 0), q.displayText(i, 1), q.displayText(i, 2),
                              q.displayText(i, 3), q.displayText(i, 4), q.displayText(i, 5), 0});
        return PlanText::render(rows);
    }

    QString scottScalar(const QString &sql)
    {
        auto s = session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        return scalar(*s, sql);
    }

private slots:
    void initTestCase()
    {
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        standInHandlers({"dxPrnSelRslt", "dxCopyRsltAll", "dxFieldWidth", "dxApplyGrid2", "dxAddRec",
                         "dxDelRec", "dxAddCopyRec", "dxResultToTbl", "dxResultToView"});
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const char *sql : {
                 "CREATE USER scott IDENTIFIED BY tiger",
                 "GRANT CONNECT, RESOURCE TO scott",
                 "CREATE USER adams IDENTIFIED BY wood",
                 "GRANT CONNECT, RESOURCE TO adams",
                 "CREATE TABLE scott.EMP (EMPNO NUMBER PRIMARY KEY, ENAME VARCHAR2(20), DEPTNO NUMBER)",
                 "CREATE TABLE scott.DEPT (DEPTNO NUMBER PRIMARY KEY, DNAME VARCHAR2(20))",
                 "INSERT INTO scott.EMP VALUES (1, 'KING', 10)",
                 "INSERT INTO scott.DEPT VALUES (10, 'ACCOUNTING')",
                 "CREATE TABLE scott.PLAN_TABLE (STATEMENT_ID VARCHAR2(30), OPERATION VARCHAR2(30), "
                 "OPTIONS VARCHAR2(255), OBJECT_NAME VARCHAR2(30), ID NUMBER(38), PARENT_ID NUMBER(38), "
                 "COST NUMBER(38))",
             })
            m_system->executeDirect(QString::fromLatin1(sql));
        m_system->commit();
    }

    void init()
    {
        m_boxes.clear();
        m_system->executeDirect(QStringLiteral("DELETE FROM scott.PLAN_TABLE"));
        m_system->commit();
        m_ws = open();
        QVERIFY(m_ws);
    }

    void cleanup()
    {
        if (m_ws && m_ws->Session && m_ws->Session->inTransaction())
            m_ws->Session->rollback();
        closeCaseWorksheet();
    }

    void cleanupTestCase() { releaseShell(); }

    // ---- plans of the editor's statements ----

    void eachStatementGetsItsPlan()
    {
        TfmSQLChild *ws = m_ws;
        // Kept, so that the last statement's rows can be compared with what it shows.
        Settings.DeleteExplain = false;
        Settings.Beep1 = true;
        const int beeps = Desktop::beepCount();
        explain(ws,
                QStringLiteral("SELECT ENAME FROM EMP WHERE EMPNO = 1;\n"
                               "SELECT E.ENAME, D.DNAME\n  FROM EMP E, DEPT D\n WHERE E.DEPTNO = D.DEPTNO;"));
        QCOMPARE(m_boxes, QStringList());
        QCOMPARE(Desktop::beepCount() - beeps, 1);
        const int k = tab(ws);
        QCOMPARE(resultCount(ws), 2);

        const QString first = resultText(ws, 0);
        QVERIFY2(first.startsWith(QStringLiteral("SELECT ENAME FROM EMP WHERE EMPNO = 1\n\n") + kHeader +
                                  QStringLiteral("\nSELECT STATEMENT Cost = ")),
                 qPrintable(first));
        QVERIFY2(first.endsWith(QStringLiteral("\n\n")), qPrintable(first));
        QCOMPARE(ResultPage(ws, k, 0).sqlMemo()->toPlainText(),
                 QStringLiteral("SELECT ENAME FROM EMP WHERE EMPNO = 1"));

        const QString statement =
            QStringLiteral("SELECT E.ENAME, D.DNAME\n  FROM EMP E, DEPT D\n WHERE E.DEPTNO = "
                           "D.DEPTNO");
        const QString plan = storedPlan(QStringLiteral("'QUARNEL_EXPLAIN'"));
        QVERIFY2(plan.contains(QStringLiteral("\r\n        ")), qPrintable(plan)); // a nested row
        QCOMPARE(resultText(ws, 1),
                 statement + QStringLiteral("\n\n") + kHeader + u'\n' + plan + QStringLiteral("\n\n"));
        QCOMPARE(ResultPage(ws, k, 1).sqlMemo()->toPlainText(), statement);

        // Each tab offers the plan button alone at the left and nothing for result grids.
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(caption(ws, r), QStringLiteral("結果%1").arg(r + 1));
            QVERIFY(!ResultPage(ws, k, r).toolPanel()->isHidden());
            QToolButton *planButton = ResultPage(ws, k, r).planButton();
            QVERIFY(!planButton->isHidden());
            QVERIFY(planButton->isEnabled());
            QCOMPARE(planButton->x(), 4);
            QVERIFY(ResultPage(ws, k, r).viewButton()->isHidden());
            QVERIFY(!ResultPage(ws, k, r).viewButton()->isEnabled());
            QVERIFY(ResultPage(ws, k, r).applyButton()->isHidden());
            QVERIFY(ResultPage(ws, k, r).sqlEdit()->isHidden());
        }
        for (const char *name : {"dxPrnSelRslt", "dxCopyRsltAll", "dxCopySelRec", "dxFixedCol",
                                 "dxResultClose", "dxResultAllClose", "dxFieldWidth"})
            QVERIFY2(!commandEnabled(name), name);
    }

    void statementIdAndDeleteExplain_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("deleteExplain");
        QTest::newRow("deleted") << QStringLiteral("QUARNEL_EXPLAIN") << true;
        QTest::newRow("kept") << QStringLiteral("QUARNEL_EXPLAIN") << false;
        QTest::newRow("own id with a quote") << QStringLiteral("MY'PLAN") << false;
    }

    void statementIdAndDeleteExplain()
    {
        QFETCH(QString, id);
        QFETCH(bool, deleteExplain);
        TfmSQLChild *ws = m_ws;
        Settings.ExplainID = id;
        Settings.DeleteExplain = deleteExplain;
        explain(ws, QStringLiteral("SELECT * FROM DEPT"));
        QCOMPARE(m_boxes, QStringList());
        QVERIFY2(resultText(ws, 0).contains(QStringLiteral("SELECT STATEMENT Cost = ")),
                 qPrintable(resultText(ws, 0)));
        QString quoted = id;
        quoted.replace(u'\'', QStringLiteral("''"));
        const QString count = scottScalar(
            QStringLiteral("SELECT COUNT(*) FROM PLAN_TABLE WHERE STATEMENT_ID = '%1'").arg(quoted));
        if (deleteExplain)
            QCOMPARE(count, QStringLiteral("0"));
        else
            QVERIFY2(count.toInt() >= 2, qPrintable(count));
        // The plan work is over: nothing of it is left open.
        QVERIFY(!ws->Session->inTransaction());
        QVERIFY(!commandEnabled("dxCommit"));
    }

    // ---- what stops it ----

    void missingPlanTableIsReported()
    {
        closeWorksheet(m_ws);
        m_ws = open(QStringLiteral("ADAMS"), QStringLiteral("wood"));
        QVERIFY(m_ws);
        TfmSQLChild *ws = m_ws;
        explain(ws, QStringLiteral("SELECT * FROM DUAL"));
        QCOMPARE(m_boxes,
                 QStringList{QStringLiteral("\"PLAN_TABLE\"テーブルが存在しません。\n"
                                            "実行計画を取得する場合は\"PLAN_TABLE\"テーブルを作成して"
                                            "ください。")});
        QCOMPARE(resultCount(ws), 1);
        QCOMPARE(resultText(ws, 0), QString());
        QVERIFY(!QApplication::overrideCursor());
    }

    void checksBeforeAnything_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selectComments");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("empty editor")
            << QStringLiteral("  \n ") << false << QStringList{QStringLiteral("SQL文が入力されていません。")};
        QTest::newRow("comment-only selection")
            << QStringLiteral("-- first\n/* second */\nSELECT * FROM EMP") << true << QStringList();
        QTest::newRow("unknown statement")
            << QStringLiteral("SELECT * FROM EMP;\nHELLO WORLD") << false << QStringList();
        QString eleven;
        for (int i = 0; i < 11; ++i)
            eleven += QStringLiteral("SELECT %1 FROM DUAL;\n").arg(i);
        QTest::newRow("eleven statements")
            << eleven << false << QStringList{QStringLiteral("一括で取得できる実行計画は10件までです。")};
    }

    void checksBeforeAnything()
    {
        QFETCH(QString, text);
        QFETCH(bool, selectComments);
        QFETCH(QStringList, boxes);
        TfmSQLChild *ws = m_ws;
        ws->currentEditor()->setText(text);
        if (selectComments)
            ws->currentEditor()->setSelection(0, 0, 2, 0);
        fmSQLMain->command(QStringLiteral("dxExecPlan"))->trigger();
        QCOMPARE(m_boxes, boxes);
        QCOMPARE(resultCount(ws), 1);
        QCOMPARE(resultText(ws, 0), QString());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(scottScalar(QStringLiteral("SELECT COUNT(*) FROM PLAN_TABLE")), QStringLiteral("0"));
    }

    void tenStatementsAreExplained()
    {
        TfmSQLChild *ws = m_ws;
        QString ten;
        for (int i = 0; i < 10; ++i)
            ten += QStringLiteral("SELECT %1 FROM DUAL;\n").arg(i);
        explain(ws, ten);
        QCOMPARE(m_boxes, QStringList());
        QCOMPARE(resultCount(ws), 10);
        QVERIFY(resultText(ws, 9).startsWith(QStringLiteral("SELECT 9 FROM DUAL\n\n") + kHeader));
    }

    // ---- errors ----

    void syntaxErrorShowsItsLineAndTheOthersGoOn()
    {
        TfmSQLChild *ws = m_ws;
        explain(ws, QStringLiteral("SELECT ENAME FROM EMP WHERE;\nSELECT * FROM DEPT"));
        QCOMPARE(m_boxes, QStringList());
        QCOMPARE(resultCount(ws), 2);
        const QString text = resultText(ws, 0);
        // The statement's first line is shown as line 5, as with the execution.
        QVERIFY2(text.startsWith(QStringLiteral("5行、")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("列目でエラーが発生しました。\n\nORA-")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\nSELECT ENAME FROM EMP WHERE")), qPrintable(text));
        QCOMPARE(text.split(u'\n').at(4), QStringLiteral("SELECT ENAME FROM EMP WHERE"));
        QCOMPARE(caption(ws, 0), QStringLiteral("結果1 ×"));
        QCOMPARE(panel(ws, 0, 0), QStringLiteral("エラーが発生しました!!"));
        QCOMPARE(panel(ws, 0, 3), QStringLiteral("1 行, 1 列"));
        QCOMPARE(caption(ws, 1), QStringLiteral("結果2"));
        QVERIFY2(resultText(ws, 1).contains(kHeader), qPrintable(resultText(ws, 1)));
    }

    // ---- the user's transaction ----

    void openInsertStaysUncommitted()
    {
        TfmSQLChild *ws = m_ws;
        execute(ws, QStringLiteral("INSERT INTO EMP (EMPNO, ENAME) VALUES (77, 'NEW')"));
        QVERIFY(commandEnabled("dxCommit"));
        explain(ws, QStringLiteral("SELECT * FROM EMP WHERE EMPNO = 77"));
        QCOMPARE(m_boxes, QStringList());
        QVERIFY2(resultText(ws, 0).contains(QStringLiteral("SELECT STATEMENT Cost = ")),
                 qPrintable(resultText(ws, 0)));

        QVERIFY(ws->Session->inTransaction());
        QVERIFY(commandEnabled("dxCommit"));
        QVERIFY(commandEnabled("dxRollback"));
        QCOMPARE(scalar(*ws->Session, QStringLiteral("SELECT COUNT(*) FROM EMP WHERE EMPNO = 77")),
                 QStringLiteral("1"));
        QCOMPARE(scottScalar(QStringLiteral("SELECT COUNT(*) FROM EMP WHERE EMPNO = 77")),
                 QStringLiteral("0"));
        // Nor did the plan rows join the user's transaction.
        QCOMPARE(scalar(*ws->Session, QStringLiteral("SELECT COUNT(*) FROM PLAN_TABLE")),
                 QStringLiteral("0"));
    }

    // ---- the plan of a result's statement ----

    void planButtonAppendsToItsResult()
    {
        TfmSQLChild *ws = m_ws;
        execute(ws, QStringLiteral("SELECT * FROM EMP"));
        const int k = tab(ws);
        const QString before = resultText(ws, 0);
        QVERIFY(!before.isEmpty());
        QToolButton *button = ResultPage(ws, k, 0).planButton();
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        const QString once = resultText(ws, 0);
        QVERIFY2(once.startsWith(before + u'\n' + kHeader + QStringLiteral("\nSELECT STATEMENT Cost = ")),
                 qPrintable(once));
        QVERIFY(once.endsWith(QStringLiteral("\n\n")));
        const QString plan = once.mid(before.size());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(resultText(ws, 0), once + plan);
        QCOMPARE(m_boxes, QStringList());
        QCOMPARE(resultCount(ws), 1);
        QVERIFY(ResultPage(ws, k, 0).textView()->isVisibleTo(ws));

        // The result was a query: its editing controls and commands are put away.
        QVERIFY(!ResultPage(ws, k, 0).applyButton()->isVisibleTo(ws));
        QVERIFY(!ResultPage(ws, k, 0).sqlEdit()->isVisibleTo(ws));
        for (const char *name : {"dxApplyGrid1", "dxAddRec", "dxDelRec", "dxAddCopyRec", "dxPrnSelRslt",
                                 "dxCopyRsltAll", "dxFieldWidth"})
            QVERIFY2(!commandEnabled(name), name);
        QVERIFY(commandEnabled("dxResultToTbl"));
    }

    void planButtonOfAnEmptyStatementWarns()
    {
        TfmSQLChild *ws = m_ws;
        execute(ws, QStringLiteral("SELECT * FROM DEPT"));
        const int k = tab(ws);
        const QString before = resultText(ws, 0);
        ResultPage(ws, k, 0).sqlMemo()->setPlainText(QStringLiteral("  \n"));
        QTest::mouseClick(ResultPage(ws, k, 0).planButton(), Qt::LeftButton);
        QCOMPARE(m_boxes, QStringList{QStringLiteral("SQL文が入力されていません。")});
        QCOMPARE(resultText(ws, 0), before);
    }
};

QTEST_MAIN(TestWorksheetExplain)
#include "tst_worksheet_explain.moc"
