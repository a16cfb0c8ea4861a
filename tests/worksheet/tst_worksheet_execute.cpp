// Executing the SQL of a worksheet tab on the embedded engine: the result tabs, the
// questions that protect the user, errors and their positions, the history entry,
// cancelling a long fetch, and Commit and Rollback.

#include "WorksheetFixture.h"

#include "core/Settings.h"
#include "oradb/OraResultModel.h"
#include "platform/Desktop.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"
#include "saved/SQLList.h"
#include "worksheet/StatementText.h"

#include "TestHome.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

using namespace worksheettest;
using MessageBoxes::Answer;

class TestWorksheetExecute : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    // Answers by the start of the box's text; Yes or Ok otherwise.
    QHash<QString, Answer> m_answers;

    Answer answer(const MessageBoxes::Request &r)
    {
        m_boxes << r.text;
        for (auto it = m_answers.cbegin(); it != m_answers.cend(); ++it)
            if (r.text.startsWith(it.key()))
                return it.value();
        return r.buttons == MessageBoxes::Buttons::YesNo || r.buttons == MessageBoxes::Buttons::YesNoCancel
                   ? Answer::Yes
                   : Answer::Ok;
    }

    int asked(const QString &start) const
    {
        int n = 0;
        for (const QString &text : m_boxes)
            n += text.startsWith(start) ? 1 : 0;
        return n;
    }

    TfmSQLChild *open(const QString &user = QStringLiteral("SCOTT"),
                      const QString &password = QStringLiteral("tiger"), bool readOnly = false)
    {
        TfmSQLChild *ws = openWorksheet(m_sid, user, password, readOnly);
        if (ws) {
            // The start read the stored options; the cases set their own.
            Settings.AutoCommit = false;
            Settings.ErrorStop = true;
            Settings.SaveSql = true;
            Settings.HistoryCnt = QStringLiteral("50");
            Settings.Beep1 = false;
        }
        return ws;
    }

    // Types the text into the current SQL tab and presses F8 through the main window's command.
    void execute(TfmSQLChild *ws, const QString &text)
    {
        ws->currentEditor()->setText(text);
        QAction *command = fmSQLMain->command(QStringLiteral("dxExecute"));
        if (command && command->isEnabled())
            command->trigger();
        else
            ws->ExecuteSQL();
    }

    // The statements the result tabs of the current SQL tab sent, run together.
    static QString sentStatements(TfmSQLChild *ws)
    {
        QString all;
        for (const ResultTab &result : ws->Results.value(tab(ws)))
            all += result.sql;
        return all;
    }
    ResultStatusBar *bar(TfmSQLChild *ws, int r) const { return ResultPage(ws, tab(ws), r).statusBar(); }
    QString panel(TfmSQLChild *ws, int r, int p) const { return bar(ws, r)->panelText(p); }
    int gridRows(TfmSQLChild *ws, int r) const
    {
        ResultGrid *grid = ResultPage(ws, tab(ws), r).grid();
        return grid->model() ? grid->model()->rowCount() : -1;
    }

    QString scottScalar(const QString &sql)
    {
        auto s = session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        return scalar(*s, sql);
    }

    // The state of a command, a menu or both by the item's name: 1 enabled, 0 disabled,
    // -1 when the main window has no such item.
    int itemState(const QString &name, bool executing) const
    {
        QAction *action = fmSQLMain->command(name);
        QMenu *menu = fmSQLMain->menu(name);
        if (!action && !menu)
            return -1;
        const bool actionOn = action && action->isEnabled();
        const bool menuOn = menu && menu->menuAction()->isEnabled();
        if (executing)
            return actionOn || menuOn ? 1 : 0;
        return (!action || actionOn) && (!menu || menuOn) ? 1 : 0;
    }

    void saveScreenshot(QWidget *w, const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/");
        QDir().mkpath(folder);
        const QString path = folder + name;
        QFile::remove(path);
        QVERIFY(w->grab().save(path));
        QVERIFY(QFileInfo(path).size() > 0);
    }

private slots:
    void initTestCase()
    {
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) { return answer(r); });
        m_shell = std::make_unique<Shell>();
        // Commands of parts not built here stay disabled without a handler; a stand-in
        // lets their state show.
        for (const char *name :
             {"dxSearch", "dxReplace", "dxCreateCode", "dxObjSearch", "dxPrnSelRslt", "dxCopyRsltAll",
              "dxExecPlan", "dxFieldWidth", "dxDebug", "dxDbInfo", "dxApplyGrid2", "dxAddRec", "dxDelRec",
              "dxAddCopyRec", "dxResultToTbl", "dxResultToView", "dxUseFile", "dxQueryBuilder"})
            if (!fmSQLMain->hasCommandHandler(QString::fromLatin1(name)))
                fmSQLMain->setCommandHandler(QString::fromLatin1(name), [] {});
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const char *sql : {
                 "CREATE USER scott IDENTIFIED BY tiger",
                 "GRANT CONNECT, RESOURCE TO scott",
                 "CREATE USER boss IDENTIFIED BY chief",
                 "GRANT CONNECT, RESOURCE, ALTER SYSTEM, SELECT ANY DICTIONARY TO boss",
                 "CREATE TABLE scott.EMP (EMPNO NUMBER, ENAME VARCHAR2(20), \"note\" VARCHAR2(20))",
                 "INSERT INTO scott.EMP VALUES (1, 'KING', 'a')",
                 "INSERT INTO scott.EMP VALUES (2, 'BLAKE', 'b')",
                 "INSERT INTO scott.EMP VALUES (3, 'CLARK', 'c')",
                 "CREATE TABLE scott.D10 (N NUMBER)",
                 "CREATE TABLE scott.BIG (A NUMBER, B NUMBER, C NUMBER)",
                 "CREATE VIEW scott.EMPV AS SELECT * FROM scott.EMP",
                 "CREATE TABLE scott.T1000 (N NUMBER)",
                 "CREATE TABLE boss.B (N NUMBER)",
                 "CREATE TABLE boss.B2 (N NUMBER)",
             })
            m_system->executeDirect(QString::fromLatin1(sql));
        for (int i = 0; i < 10; ++i)
            m_system->executeDirect(QStringLiteral("INSERT INTO scott.D10 VALUES (%1)").arg(i));
        m_system->executeDirect(
            QStringLiteral("INSERT INTO scott.T1000 SELECT A.N * 100 + B.N * 10 + C.N FROM scott.D10 A, "
                           "scott.D10 B, scott.D10 C"));
        m_system->executeDirect(QStringLiteral("GRANT SELECT ON scott.T1000 TO boss"));
        m_system->executeDirect(QStringLiteral("GRANT SELECT ON scott.D10 TO boss"));
        m_system->commit();
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM scott.T1000")),
                 QStringLiteral("1000"));
    }

    void init()
    {
        m_boxes.clear();
        m_answers.clear();
        m_ws = open();
        QVERIFY(m_ws);
    }

    void cleanup() { closeCaseWorksheet(); }

    void cleanupTestCase() { releaseShell(); }

    // ---- results ----

    void threeStatementsFillThreeResultTabs()
    {
        TfmSQLChild *ws = m_ws;
        execute(ws, QStringLiteral("SELECT * FROM EMP ORDER BY EMPNO;\n"
                                   "INSERT INTO EMP (EMPNO) VALUES (9);\n"
                                   "SELECT COUNT(*) FROM EMP"));
        QCOMPARE(asked(QStringLiteral("全体を実行しますか？")), 1);
        const int k = tab(ws);
        QCOMPARE(ws->TabResultPages[k]->count(), 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(caption(ws, r), QStringLiteral("結果%1").arg(r + 1));

        // The editable query got ROWID and the table's columns; the grid hides ROWID.
        QCOMPARE(panel(ws, 0, 0), QStringLiteral("3 件選択されました。"));
        QVERIFY2(ResultPage(ws, k, 0).dataset()->sql().startsWith(
                     QStringLiteral("SELECT ROWID, EMPNO, ENAME, \"note\"")),
                 qPrintable(ResultPage(ws, k, 0).dataset()->sql()));
        QCOMPARE(ResultPage(ws, k, 0).dataset()->keyFields(), QStringLiteral("ROWID"));
        QCOMPARE(gridRows(ws, 0), 3);
        QVERIFY(ResultPage(ws, k, 0).grid()->isColumnHidden(0));
        QVERIFY(resultText(ws, 0).startsWith(QStringLiteral("SQL実行時間 ： ")));
        QVERIFY(resultText(ws, 0).contains(QStringLiteral("取得データ出力時間 ： ")));

        QCOMPARE(panel(ws, 1, 0), QStringLiteral("1 件のレコードをインサートしました。"));
        QVERIFY(resultText(ws, 1).contains(QStringLiteral("INSERT INTO EMP (EMPNO) VALUES (9)")));

        QCOMPARE(panel(ws, 2, 0), QStringLiteral("1 件選択されました。"));
        QCOMPARE(ResultPage(ws, k, 2).dataset()->displayText(0, 0), QStringLiteral("4"));
        QVERIFY(ResultPage(ws, k, 2).dataset()->keyFields().isEmpty());

        // The insert is still open: Commit and Rollback are offered.
        QVERIFY(commandEnabled("dxCommit"));
        QVERIFY(commandEnabled("dxRollback"));
        QVERIFY(commandEnabled("dxExecute"));
        QVERIFY(!commandEnabled("dxCancel"));

        saveScreenshot(ws->window(), QStringLiteral("worksheet_result_grid.png"));
    }

    void editableQueriesCarryRowId_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sent"); // empty: sent as typed, read-only
        QTest::newRow("star") << "SELECT * FROM EMP"
                              << "SELECT ROWID, EMPNO, ENAME, \"note\" FROM EMP";
        QTest::newRow("owner and alias")
            << "SELECT * FROM SCOTT.EMP E WHERE EMPNO > 0"
            << "SELECT ROWID, EMPNO, ENAME, \"note\" FROM SCOTT.EMP E WHERE EMPNO > 0";
        QTest::newRow("comment before the query") << "/* all */ SELECT ENAME FROM EMP;"
                                                  << "/* all */ SELECT ROWID, ENAME FROM EMP";
        QTest::newRow("FROM inside a literal first") << "SELECT ' FROM X ' A, ENAME FROM EMP"
                                                     << "SELECT ROWID, ' FROM X ' A, ENAME FROM EMP";
        QTest::newRow("name in lower case") << "select * from emp" << QString();
        QTest::newRow("distinct") << "SELECT DISTINCT ENAME FROM EMP" << QString();
        QTest::newRow("view") << "SELECT * FROM EMPV" << QString();
        QTest::newRow("join") << "SELECT E.ENAME FROM EMP E JOIN D10 H ON 1 = 1" << QString();
    }
    void editableQueriesCarryRowId()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sent);
        execute(m_ws, sql);
        const int k = tab(m_ws);
        QVERIFY2(panel(m_ws, 0, 0).endsWith(QStringLiteral("件選択されました。")),
                 qPrintable(resultText(m_ws, 0)));
        OraQuery *result = ResultPage(m_ws, k, 0).dataset();
        if (sent.isEmpty()) {
            QCOMPARE(result->sql(), StatementText::withoutTrailingSemicolon(sql));
            QVERIFY(result->keyFields().isEmpty());
            QVERIFY(!ResultPage(m_ws, k, 0).grid()->isColumnHidden(0));
        } else {
            QCOMPARE(result->sql(), sent);
            QCOMPARE(result->keyFields(), QStringLiteral("ROWID"));
            QCOMPARE(result->fields().value(0).name, QStringLiteral("ROWID"));
            QVERIFY(ResultPage(m_ws, k, 0).grid()->isColumnHidden(0));
        }
    }

    void columnSearchOffersTheNamesInOrder()
    {
        m_ws->currentEditor()->setText(QStringLiteral("SELECT ENAME, \"note\", EMPNO FROM EMP"));
        m_ws->ExecuteSQL();
        const int k = tab(m_ws);
        QComboBox *combo = ResultPage(m_ws, k, 0).columnSearchCombo();
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        QCOMPARE(names, (QStringList{"EMPNO", "ENAME", "note"}));
        QCOMPARE(combo->currentText(), QString());
        QCOMPARE(m_ws->resultTab(k, 0)->searchColumnIndex, -1);
        // The grid keeps the query's own order.
        QCOMPARE(ResultPage(m_ws, k, 0).grid()->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("ENAME"));
    }

    void statementLimit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("runs");
        QTest::newRow("50 run") << 50 << true;
        QTest::newRow("51 refused") << 51 << false;
    }
    void statementLimit()
    {
        QFETCH(int, count);
        QFETCH(bool, runs);
        QString text;
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("SELECT %1 FROM DUAL;\n").arg(i);
        execute(m_ws, text);
        const int k = tab(m_ws);
        if (runs) {
            QCOMPARE(m_ws->TabResultPages[k]->count(), 50);
            QCOMPARE(panel(m_ws, 49, 0), QStringLiteral("1 件選択されました。"));
            QVERIFY(!m_boxes.contains(QStringLiteral("一括で実行できるSQL文は50件までです。")));

            // A statement from the display conditions finds no room for its result.
            m_boxes.clear();
            m_ws->PendingSQL = QStringLiteral("SELECT * FROM EMP");
            m_ws->ExecuteSQL();
            QCOMPARE(m_boxes, QStringList{QStringLiteral("これ以上結果タブを作成することは出来ません。")});
            QVERIFY(m_ws->PendingSQL.isEmpty());
            QCOMPARE(m_ws->TabResultPages[k]->count(), 50);
            QCOMPARE(ResultPage(m_ws, k, 0).dataset()->sql(), QStringLiteral("SELECT 0 FROM DUAL"));
            QVERIFY(commandEnabled("dxExecute"));
        } else {
            QCOMPARE(m_boxes, QStringList{QStringLiteral("一括で実行できるSQL文は50件までです。")});
            QVERIFY(m_ws->TabResultPages[k]->count() <= 1);
            QVERIFY(sentStatements(m_ws).isEmpty());
        }
    }

    void commentsAndClientCommandsAreNotRun()
    {
        execute(m_ws,
                QStringLiteral("-- only a comment;\n/* a block */;\nPROMPT hello\nSELECT 'x' FROM DUAL"));
        QCOMPARE(m_ws->ExecStatements.size(), 1);
        QCOMPARE(m_ws->TabResultPages[tab(m_ws)]->count(), 1);
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("1 件選択されました。"));
        QCOMPARE(asked(QStringLiteral("全体を実行しますか？")), 0);
    }

    void onlyTheSelectionRunsWithoutTheQuestion()
    {
        QsciScintilla *editor = m_ws->currentEditor();
        editor->setText(QStringLiteral("SELECT 1 FROM DUAL;\nSELECT ENAME FROM EMP WHERE EMPNO = 2;\n"
                                       "SELECT 3 FROM DUAL;"));
        editor->setSelection(1, 0, 2, 0);
        fmSQLMain->command(QStringLiteral("dxExecute"))->trigger();
        QCOMPARE(asked(QStringLiteral("全体を実行しますか？")), 0);
        QCOMPARE(m_ws->TabResultPages[tab(m_ws)]->count(), 1);
        QCOMPARE(ResultPage(m_ws, tab(m_ws), 0).dataset()->displayText(0, 1), QStringLiteral("BLAKE"));
        QCOMPARE(fmSQLHistory->dxHistory->topLevelItem(0)->text(TfmSQLHistory::dxHBody).trimmed(),
                 QStringLiteral("SELECT ENAME FROM EMP WHERE EMPNO = 2;"));

        // Comments alone run nothing, whatever the last execution left behind.
        execute(m_ws, QStringLiteral("-- SELECT 4 FROM DUAL;\n/* SELECT 5 FROM DUAL */"));
        QVERIFY(m_ws->ExecStatements.isEmpty());
        QCOMPARE(ResultPage(m_ws, tab(m_ws), 0).dataset()->displayText(0, 1), QStringLiteral("BLAKE"));
        QVERIFY(m_boxes.isEmpty());
    }

    void pendingStatementRunsWithoutQuestionsOrHistory()
    {
        QTreeWidget *history = fmSQLHistory->dxHistory;
        const int entries = history->topLevelItemCount();
        m_ws->currentEditor()->setText(QStringLiteral("DELETE FROM EMP;\nDELETE FROM D10"));
        m_ws->ConditionOwner = QStringLiteral("SCOTT");
        m_ws->ConditionName = QStringLiteral("EMP");
        m_ws->ConditionKind = QStringLiteral("TABLE");
        m_ws->PendingSQL = QStringLiteral("SELECT * FROM SCOTT.EMP WHERE EMPNO = 1");
        fmSQLMain->command(QStringLiteral("dxExecute"))->trigger();

        QVERIFY(m_boxes.isEmpty());
        QVERIFY(m_ws->PendingSQL.isEmpty());
        const int k = tab(m_ws);
        QCOMPARE(m_ws->TabResultPages[k]->count(), 1);
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("1 件選択されました。"));
        const ConditionObjR condition = m_ws->resultTab(k, 0)->condition;
        QCOMPARE(condition.Owner, QStringLiteral("SCOTT"));
        QCOMPARE(condition.Name, QStringLiteral("EMP"));
        QCOMPARE(condition.Kind, QStringLiteral("TABLE"));
        QVERIFY(m_ws->ConditionOwner.isEmpty() && m_ws->ConditionName.isEmpty() &&
                m_ws->ConditionKind.isEmpty());
        QCOMPARE(history->topLevelItemCount(), entries);

        // The next run of the editor's text carries no conditions.
        execute(m_ws, QStringLiteral("SELECT * FROM EMP"));
        QVERIFY(m_ws->resultTab(tab(m_ws), 0)->condition.Owner.isEmpty());
    }

    void trailingSemicolon_data()
    {
        QTest::addColumn<QString>("pending"); // run as a pending statement, else typed
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sent");
        QTest::newRow("insert loses it") << "pending"
                                         << "INSERT INTO EMP (EMPNO) VALUES (130);"
                                         << "INSERT INTO EMP (EMPNO) VALUES (130)";
        QTest::newRow("procedure keeps it")
            << QString() << "CREATE OR REPLACE PROCEDURE SEMI_P IS\nBEGIN\n  NULL;\nEND;"
            << "CREATE OR REPLACE PROCEDURE SEMI_P IS\nBEGIN\n  NULL;\nEND;";
    }
    void trailingSemicolon()
    {
        QFETCH(QString, pending);
        QFETCH(QString, sql);
        QFETCH(QString, sent);
        if (pending.isEmpty()) {
            execute(m_ws, sql);
        } else {
            m_ws->PendingSQL = sql;
            m_ws->ExecuteSQL();
        }
        QVERIFY2(panel(m_ws, 0, 0).endsWith(QStringLiteral("しました。")) ||
                     panel(m_ws, 0, 0) == QStringLiteral("SQLの実行が完了しました。"),
                 qPrintable(panel(m_ws, 0, 0) + resultText(m_ws, 0)));
        QCOMPARE(m_ws->ExecStatements.value(0).trimmed(), sent);
        QVERIFY(resultText(m_ws, 0).contains(sent + QStringLiteral("\n\n")));
        m_ws->Session->rollback();
    }

    // Code its CREATE or ALTER leaves INVALID: the server reports success, and so does the run,
    // but the text view also says, as the server's client does, that the unit has compilation
    // errors and lists them (line/column and text, in the session's language), whichever way the
    // statement was sent.
    void compileErrorsFollowTheStatement_data()
    {
        QTest::addColumn<QString>("setup");  // run first as SCOTT
        QTest::addColumn<QString>("means");  // "F8", "selection" or "pending"
        QTest::addColumn<QString>("sql");    // the statement, as the text view repeats it
        QTest::addColumn<QString>("report"); // what follows it in the text view
        const QString head = QStringLiteral("LINE/COL ERROR\n-------- ") + QString(65, u'-') + u'\n';
        QTest::newRow("package body by F8")
            << "CREATE OR REPLACE PACKAGE PK IS PROCEDURE a; END;"
            << "F8"
            << "CREATE OR REPLACE PACKAGE BODY PK IS\n  PROCEDURE a IS\n    v NUMBR;\n  BEGIN\n    v := 1;\n"
               "  END;\nEND;"
            << "Warning: Package Body created with compilation errors.\n\nErrors for PACKAGE BODY PK:\n\n" +
                   head +
                   "3/7      PLS-00201: 識別子'NUMBR'を宣言してください。\n"
                   "3/5      PL/SQL: 項目は無視されました\n"
                   "5/5      PLS-00320: この式の型の宣言が不完全か、または形式が正しくありません\n"
                   "5/5      PL/SQL: 文は無視されました\n";
        QTest::newRow("procedure in a selection")
            << QString() << "selection"
            << "CREATE OR REPLACE PROCEDURE P_BAD IS BEGIN x := 1; END;"
            << "Warning: Procedure created with compilation errors.\n\nErrors for PROCEDURE P_BAD:\n\n" +
                   head +
                   "1/26     PLS-00201: 識別子'X'を宣言してください。\n"
                   "1/26     PL/SQL: 文は無視されました\n";
        QTest::newRow("function pending")
            << QString() << "pending"
            << "CREATE OR REPLACE FUNCTION F_BAD RETURN NUMBER IS BEGIN RETURN z; END;"
            << "Warning: Function created with compilation errors.\n\nErrors for FUNCTION F_BAD:\n\n" + head +
                   "1/46     PLS-00201: 識別子'Z'を宣言してください。\n"
                   "1/39     PL/SQL: 文は無視されました\n";
        QTest::newRow("procedure compiled again")
            << "CREATE OR REPLACE PROCEDURE P_BAD2 IS BEGIN y := 1; END;"
            << "F8"
            << "ALTER PROCEDURE P_BAD2 COMPILE"
            << "Warning: Procedure altered with compilation errors.\n\nErrors for PROCEDURE P_BAD2:\n\n" +
                   head +
                   "1/27     PLS-00201: 識別子'Y'を宣言してください。\n"
                   "1/27     PL/SQL: 文は無視されました\n";
        QTest::newRow("clean procedure says nothing more")
            << QString() << "F8"
            << "CREATE OR REPLACE PROCEDURE P_GOOD IS BEGIN NULL; END;" << QString();
    }
    void compileErrorsFollowTheStatement()
    {
        QFETCH(QString, setup);
        QFETCH(QString, means);
        QFETCH(QString, sql);
        QFETCH(QString, report);
        if (!setup.isEmpty()) {
            auto scott = session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
            scott->executeDirect(setup);
        }
        if (means == u"pending") {
            m_ws->PendingSQL = sql;
            m_ws->ExecuteSQL();
        } else if (means == u"selection") {
            const QString text = QStringLiteral("SELECT * FROM EMP;\n") + sql + QStringLiteral("\n");
            m_ws->currentEditor()->setText(text);
            m_ws->currentEditor()->setSelection(1, 0, 1, int(sql.size()));
            fmSQLMain->command(QStringLiteral("dxExecute"))->trigger();
        } else {
            execute(m_ws, sql);
        }
        QTRY_COMPARE(panel(m_ws, 0, 0), QStringLiteral("SQLの実行が完了しました。"));
        QCOMPARE(m_ws->ExecStatements.size(), 1);
        const QString text = resultText(m_ws, 0);
        QVERIFY2(text.startsWith(QStringLiteral("SQL実行時間 ： ")), qPrintable(text));
        QVERIFY2(text.endsWith(sql + QStringLiteral("\n\n") + report), qPrintable(text));
    }

    // ---- the command state ----

    void executingStateSwitchesTheMainWindow_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"dxFile",       "dxConnect",      "dxDisConnect",  "dxDbInfo",
                                 "dxOpen",       "dxSave",         "dxSaveAs",      "dxPreview",
                                 "dxPrint",      "dxEnd",          "dxSearch",      "dxReplace",
                                 "dxCreateCode", "dxFont",         "dxResultFont",  "dxObjFont",
                                 "dxObject",     "dxSecurity",     "dxObjSearch",   "dxRefresh",
                                 "dxExecute",    "dxPrnSelRslt",   "dxCopyRsltAll", "dxChangeView",
                                 "dxExecPlan",   "dxFieldWidth",   "dxAddTab",      "dxDelTab",
                                 "dxClearTab",   "dxDelAllTab",    "dxResultClose", "dxResultAllClose",
                                 "dxDebug",      "dxQueryBuilder", "dxOption",      "dxWindow",
                                 "dxHelp"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void executingStateSwitchesTheMainWindow()
    {
        QFETCH(QString, name);
        // A hidden action cannot be enabled; show it for the test.
        QAction *action = fmSQLMain->command(name);
        const bool shown = !action || action->isVisible();
        if (action)
            action->setVisible(true);
        auto hideAgain = qScopeGuard([&] {
            if (action)
                action->setVisible(shown);
        });
        m_ws->SetExecutingMenus(1);
        QCOMPARE(itemState(name, true), 0);
        QVERIFY(commandEnabled("dxCancel"));
        for (QAction *button : fmSQLMain->bar(6)->actions())
            QVERIFY(!button->isEnabled());
        m_ws->SetExecutingMenus(0);
        QCOMPARE(itemState(name, false), 1);
        QVERIFY(!commandEnabled("dxCancel"));
        for (QAction *button : fmSQLMain->bar(6)->actions())
            QVERIFY(button->isEnabled());
    }

    void recentFilesCommandFollowsItsList()
    {
        const QString path = QDir(testHomePath()).filePath(QStringLiteral("recent.sql"));
        m_ws->SetExecutingMenus(0);
        QVERIFY(!commandEnabled("dxUseFile"));
        fmSQLMain->recordRecentFile(path);
        QVERIFY(commandEnabled("dxUseFile"));
        // An execution leaves the list's command alone; the idle state offers it again.
        m_ws->SetExecutingMenus(1);
        QVERIFY(commandEnabled("dxUseFile"));
        QVERIFY(!fmSQLMain->menu(QStringLiteral("dxFile"))->menuAction()->isEnabled());
        m_ws->SetExecutingMenus(0);
        QVERIFY(commandEnabled("dxUseFile"));
    }

    void firstResultDecidesTheGridCommands_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("editable");
        QTest::newRow("editable with rows") << "SELECT * FROM EMP" << true;
        QTest::newRow("editable without rows, then one with rows")
            << "SELECT * FROM EMP WHERE EMPNO < 0;\nSELECT * FROM EMP" << false;
        QTest::newRow("read-only query, then an editable one")
            << "SELECT COUNT(*) FROM EMP;\nSELECT * FROM EMP" << false;
    }
    void firstResultDecidesTheGridCommands()
    {
        QFETCH(QString, sql);
        QFETCH(bool, editable);
        execute(m_ws, sql);
        QVERIFY(!commandEnabled("dxApplyGrid1"));
        QVERIFY(!commandShown("dxApplyGrid1"));
        for (const char *name : {"dxApplyGrid2", "dxAddRec", "dxDelRec", "dxAddCopyRec"}) {
            QVERIFY2(editable ? commandEnabled(name) : !commandEnabled(name), name);
            QVERIFY2(commandShown(name) == editable, name);
        }
        for (const char *name : {"dxResultToTbl", "dxResultToView"}) {
            QVERIFY2(commandEnabled(name), name);
            QVERIFY2(commandShown(name), name);
        }
    }

    // ---- errors ----

    void nonQueryErrorShowsItsPosition()
    {
        TfmSQLChild *ws = m_ws;
        execute(ws, QStringLiteral("INSERT INTO EMP (EMPNO) VALUES (70);\n"
                                   "UPDATE EMP\nSET ENAME = 'X'\nWHERE NOSUCH = 1"));
        const int k = tab(ws);
        QCOMPARE(panel(ws, 0, 0), QStringLiteral("1 件のレコードをインサートしました。"));
        QCOMPARE(caption(ws, 1), QStringLiteral("結果2 ×"));
        QCOMPARE(panel(ws, 1, 0), QStringLiteral("エラーが発生しました。 （7行、7列）"));
        QCOMPARE(panel(ws, 1, 3), QStringLiteral("1 行, 1 列"));
        const QStringList lines = resultText(ws, 1).split(QRegularExpression(QStringLiteral("\r\n|\n")));
        QCOMPARE(lines.value(0), QStringLiteral("7行、7列目でエラーが発生しました。"));
        QVERIFY(lines.value(2).contains(QStringLiteral("ORA-")));
        // Line 7 of the text view is the failing line of the echoed statement.
        QCOMPARE(lines.value(6), QStringLiteral("WHERE NOSUCH = 1"));
        QVERIFY(!ws->TabResultPages[k]->isHidden());
        ws->TabResultPages[k]->setCurrentIndex(1);
        saveScreenshot(ws->window(), QStringLiteral("worksheet_error.png"));
    }

    void queryFailingWhileItRunsShowsTheError()
    {
        execute(m_ws, QStringLiteral("SELECT TO_NUMBER('x') FROM DUAL"));
        const int k = tab(m_ws);
        QCOMPARE(caption(m_ws, 0), QStringLiteral("結果1 ×"));
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("エラーが発生しました。"));
        QCOMPARE(panel(m_ws, 0, 1), QString());
        QVERIFY2(resultText(m_ws, 0).startsWith(QStringLiteral("エラーが発生しました。\n\nORA-")),
                 qPrintable(resultText(m_ws, 0)));
        QVERIFY(!ResultPage(m_ws, k, 0).grid()->isVisible());
        QVERIFY(ResultPage(m_ws, k, 0).textView()->isVisible());
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(!m_ws->ExecutingSQL);
    }

    void batchEndBeepsWhenAsked_data()
    {
        QTest::addColumn<bool>("beep");
        QTest::newRow("Beep1 on") << true;
        QTest::newRow("Beep1 off") << false;
    }
    void batchEndBeepsWhenAsked()
    {
        QFETCH(bool, beep);
        Settings.Beep1 = beep;
        const int before = Desktop::beepCount();
        execute(m_ws, QStringLiteral("SELECT 1 FROM DUAL"));
        QCOMPARE(Desktop::beepCount() - before, beep ? 1 : 0);
    }

    void queryErrorStopsOrGoesOn_data()
    {
        QTest::addColumn<bool>("errorStop");
        QTest::newRow("ErrorStop on") << true;
        QTest::newRow("ErrorStop off") << false;
    }
    void queryErrorStopsOrGoesOn()
    {
        QFETCH(bool, errorStop);
        Settings.ErrorStop = errorStop;
        execute(m_ws, QStringLiteral("SELECT * FROM NO_SUCH_TABLE;\nSELECT 1 FROM DUAL"));
        QCOMPARE(caption(m_ws, 0), QStringLiteral("結果1 ×"));
        QVERIFY(panel(m_ws, 0, 0).startsWith(QStringLiteral("エラーが発生しました。")));
        QVERIFY(resultText(m_ws, 0).contains(QStringLiteral("ORA-")));
        QCOMPARE(caption(m_ws, 1), QStringLiteral("結果2"));
        if (errorStop)
            QCOMPARE(panel(m_ws, 1, 0), QString());
        else
            QCOMPARE(panel(m_ws, 1, 0), QStringLiteral("1 件選択されました。"));
        QVERIFY(!m_ws->ExecutingSQL);
        QVERIFY(commandEnabled("dxExecute"));
    }

    void failingUpdateRollsBackTheEarlierInsert()
    {
        Settings.ErrorStop = false;
        execute(m_ws,
                QStringLiteral(
                    "INSERT INTO EMP (EMPNO) VALUES (71);\nUPDATE EMP SET EMPNO = 'x' WHERE EMPNO = 1"));
        QCOMPARE(caption(m_ws, 1), QStringLiteral("結果2 ×"));
        QVERIFY(!m_ws->Session->inTransaction());
        QCOMPARE(scalar(*m_ws->Session, QStringLiteral("SELECT COUNT(*) FROM EMP WHERE EMPNO = 71")),
                 QStringLiteral("0"));
        QVERIFY(!commandEnabled("dxCommit"));
    }

    // ---- questions ----

    void transactionQuestionBeforeDataDefinition_data()
    {
        QTest::addColumn<bool>("autoCommit");
        QTest::addColumn<QString>("table");
        QTest::newRow("AutoCommit off") << false << QStringLiteral("TQ1");
        QTest::newRow("AutoCommit on") << true << QStringLiteral("TQ2");
    }
    void transactionQuestionBeforeDataDefinition()
    {
        QFETCH(bool, autoCommit);
        QFETCH(QString, table);
        Settings.AutoCommit = autoCommit;
        execute(m_ws, QStringLiteral("INSERT INTO EMP (EMPNO) VALUES (80);\n"
                                     "CREATE TABLE %1A (N NUMBER);\nCREATE TABLE %1B (N NUMBER)")
                          .arg(table));
        const QString question = QStringLiteral("トランザクション中の処理が存在します。");
        QCOMPARE(asked(question), autoCommit ? 0 : 1);
        QCOMPARE(asked(QStringLiteral("データ定義命令文はロールバックできません。")), 1);
        QCOMPARE(panel(m_ws, 2, 0), QStringLiteral("SQLの実行が完了しました。"));
        // Either way the insert is committed: by AutoCommit, or by the data definition.
        QCOMPARE(scottScalar(QStringLiteral("SELECT COUNT(*) FROM EMP WHERE EMPNO = 80")),
                 QStringLiteral("1"));
        m_ws->Session->executeDirect(QStringLiteral("DELETE FROM EMP WHERE EMPNO = 80"));
        m_ws->Session->executeDirect(QStringLiteral("DROP TABLE %1A").arg(table));
        m_ws->Session->executeDirect(QStringLiteral("DROP TABLE %1B").arg(table));
        m_ws->Session->commit();
    }

    void declinedTransactionQuestionEndsTheBatch()
    {
        m_answers.insert(QStringLiteral("トランザクション中の処理が存在します。"), Answer::No);
        execute(m_ws, QStringLiteral("INSERT INTO EMP (EMPNO) VALUES (81);\nCREATE TABLE TQ3 (N NUMBER);\n"
                                     "SELECT 1 FROM DUAL"));
        QCOMPARE(panel(m_ws, 1, 0), QStringLiteral("ユーザーによりキャンセルされました。"));
        QCOMPARE(panel(m_ws, 2, 0), QString());
        QCOMPARE(scottScalar(QStringLiteral("SELECT COUNT(*) FROM USER_TABLES WHERE TABLE_NAME = 'TQ3'")),
                 QStringLiteral("0"));
        QVERIFY(m_ws->Session->inTransaction());
    }

    // A real question box takes the focus while it is open; once it is answered, the
    // editor has the focus again and F8 runs the next statement without a click.
    void f8RunsAgainAfterTheDataDefinitionQuestion()
    {
        fmSQLMain->show();
        QVERIFY(QTest::qWaitForWindowExposed(fmSQLMain));
        QApplication::setActiveWindow(fmSQLMain);
        QsciScintilla *editor = m_ws->currentEditor();
        editor->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), editor);

        MessageBoxes::setResponder(nullptr);
        auto answerAgain = qScopeGuard([this] {
            MessageBoxes::setResponder([this](const MessageBoxes::Request &r) { return answer(r); });
        });
        int questions = 0;
        QTimer answering;
        connect(&answering, &QTimer::timeout, this, [&questions] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->button(QMessageBox::Yes))
                return;
            ++questions;
            box->button(QMessageBox::Yes)->click();
        });
        answering.start(20);

        editor->setText(QStringLiteral("CREATE TABLE TF1 (N NUMBER)"));
        QTest::keyClick(editor, Qt::Key_F8);
        QTRY_COMPARE(questions, 1);
        QTRY_COMPARE(panel(m_ws, 0, 0), QStringLiteral("SQLの実行が完了しました。"));
        answering.stop();

        QTRY_COMPARE(QApplication::focusWidget(), editor);
        editor->setText(QStringLiteral("SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME = 'TF1'"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QTRY_COMPARE(panel(m_ws, 0, 0), QStringLiteral("1 件選択されました。"));
        m_ws->Session->executeDirect(QStringLiteral("DROP TABLE TF1"));
    }

    void declinedDataDefinitionQuestionRunsNothing()
    {
        m_answers.insert(QStringLiteral("データ定義命令文はロールバックできません。"), Answer::No);
        execute(m_ws, QStringLiteral("INSERT INTO EMP (EMPNO) VALUES (82);\nCREATE TABLE TD1 (N NUMBER);\n"
                                     "CREATE TABLE TD2 (N NUMBER)"));
        QCOMPARE(asked(QStringLiteral("データ定義命令文はロールバックできません。")), 1);
        QVERIFY(sentStatements(m_ws).isEmpty());
        QVERIFY(!m_ws->Session->inTransaction());
        QCOMPARE(scottScalar(QStringLiteral("SELECT COUNT(*) FROM USER_TABLES WHERE TABLE_NAME = 'TD1'")),
                 QStringLiteral("0"));
        QCOMPARE(scottScalar(QStringLiteral("SELECT COUNT(*) FROM EMP WHERE EMPNO = 82")),
                 QStringLiteral("0"));
    }

    void updateOrDeleteWithoutWhereAsks_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("question");
        const QString update = QStringLiteral("UPDATE文に条件式が存在しません。");
        const QString remove = QStringLiteral("DELETE文に条件式が存在しません。");
        QTest::newRow("update without where") << "UPDATE EMP SET ENAME = ENAME" << update;
        QTest::newRow("delete without where") << "DELETE FROM EMP" << remove;
        QTest::newRow("where in a literal") << "UPDATE EMP SET ENAME = ' WHERE '" << update;
        QTest::newRow("where only in a subquery")
            << "UPDATE EMP SET ENAME = (SELECT 'X' FROM DUAL WHERE 1 = 1)" << update;
        QTest::newRow("where with a subquery")
            << "DELETE FROM EMP WHERE EMPNO IN (SELECT N FROM D10 WHERE N > 100)" << QString();
        QTest::newRow("where(") << "UPDATE EMP SET ENAME = ENAME WHERE(EMPNO = 1)" << QString();
        QTest::newRow("where after a line break") << "DELETE FROM EMP\nWHERE EMPNO = 99" << QString();
    }
    void updateOrDeleteWithoutWhereAsks()
    {
        QFETCH(QString, sql);
        QFETCH(QString, question);
        m_answers.insert(QStringLiteral("UPDATE文"), Answer::No);
        m_answers.insert(QStringLiteral("DELETE文"), Answer::No);
        execute(m_ws, sql);
        if (question.isEmpty()) {
            QCOMPARE(asked(QStringLiteral("UPDATE文")) + asked(QStringLiteral("DELETE文")), 0);
            QVERIFY(panel(m_ws, 0, 0).endsWith(QStringLiteral("しました。")));
        } else {
            QCOMPARE(asked(question), 1);
            QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("ユーザーによりキャンセルされました。"));
            QCOMPARE(scottScalar(QStringLiteral("SELECT COUNT(*) FROM EMP WHERE ENAME = 'KING'")),
                     QStringLiteral("1"));
        }
        QVERIFY(!m_ws->ExecutingSQL);
        QVERIFY(commandEnabled("dxExecute"));
    }

    void readOnlyConnectionRunsOnlyQueries()
    {
        closeWorksheet(m_ws);
        m_ws = open(QStringLiteral("SCOTT"), QStringLiteral("tiger"), true);
        QVERIFY(m_ws);
        QAction *debug = fmSQLMain->command(QStringLiteral("dxDebug"));
        const bool debugShown = debug->isVisible();
        debug->setVisible(true);
        auto hideAgain = qScopeGuard([&] { debug->setVisible(debugShown); });
        execute(m_ws, QStringLiteral("INSERT INTO EMP (EMPNO) VALUES (90);\nSELECT * FROM EMP"));
        QVERIFY(resultText(m_ws, 0).startsWith(
            QStringLiteral("読み取り専用モードで接続している為、SQL文は実行されませんでした。")));
        QCOMPARE(panel(m_ws, 1, 0), QStringLiteral("3 件選択されました。"));
        QVERIFY(!ResultPage(m_ws, tab(m_ws), 1).grid()->editing());
        QVERIFY(!m_ws->Session->inTransaction());
        QCOMPARE(scottScalar(QStringLiteral("SELECT COUNT(*) FROM EMP WHERE EMPNO = 90")),
                 QStringLiteral("0"));
        QVERIFY(!commandEnabled("dxDebug"));
        for (const char *name : {"dxResultToTbl", "dxResultToView", "dxAddRec"}) {
            QVERIFY2(!commandEnabled(name), name);
            QVERIFY2(!commandShown(name), name);
        }
    }

    // ---- history ----

    void historyRecordsNewestFirstAndRenewsTheSameText()
    {
        QTreeWidget *list = fmSQLHistory->dxHistory;
        list->clear();
        execute(m_ws, QStringLiteral("SELECT 1 FROM DUAL"));
        execute(m_ws, QStringLiteral("SELECT 2 FROM DUAL"));
        QCOMPARE(list->topLevelItemCount(), 2);
        QTreeWidgetItem *top = list->topLevelItem(0);
        QCOMPARE(top->text(TfmSQLHistory::dxHBody).trimmed(), QStringLiteral("SELECT 2 FROM DUAL"));
        QCOMPARE(top->text(TfmSQLHistory::dxHNo), QStringLiteral("1"));
        QCOMPARE(list->topLevelItem(1)->text(TfmSQLHistory::dxHNo), QStringLiteral("2"));
        QCOMPARE(top->text(TfmSQLHistory::dxHType), QStringLiteral("2"));
        QVERIFY(top->text(TfmSQLHistory::dxHName).startsWith(QStringLiteral("実行履歴")));
        QCOMPARE(list->currentItem(), top);

        // The same text again renews the newest entry's name and time only.
        const QString name = top->text(TfmSQLHistory::dxHName);
        // The name carries the time of the run: wait until a run now gets another one.
        QTRY_VERIFY_WITH_TIMEOUT(
            StatementText::historyEntry(QStringLiteral("SELECT 2 FROM DUAL"), QDateTime::currentDateTime())
                    .name != name,
            10000);
        execute(m_ws, QStringLiteral("  SELECT 2 FROM DUAL\n"));
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0), top);
        QVERIFY(top->text(TfmSQLHistory::dxHName) != name);
        QCOMPARE(top->text(TfmSQLHistory::dxHNo), QStringLiteral("1"));
        QCOMPARE(top->text(TfmSQLHistory::dxHBody).trimmed(), QStringLiteral("SELECT 2 FROM DUAL"));
        QCOMPARE(list->topLevelItem(1)->text(TfmSQLHistory::dxHBody).trimmed(),
                 QStringLiteral("SELECT 1 FROM DUAL"));

        // A full list drops its oldest entry.
        Settings.HistoryCnt = QStringLiteral("2");
        execute(m_ws, QStringLiteral("SELECT 3 FROM DUAL"));
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(1)->text(TfmSQLHistory::dxHBody).trimmed(),
                 QStringLiteral("SELECT 2 FROM DUAL"));

        // Without SaveSql no entry, but the history file is written all the same.
        const QString file = SQLList::folder() + QStringLiteral("/History.xml");
        QVERIFY(QFile::remove(file));
        Settings.SaveSql = false;
        execute(m_ws, QStringLiteral("SELECT 4 FROM DUAL"));
        QCOMPARE(list->topLevelItemCount(), 2);
        QVERIFY(QFileInfo(file).size() > 0);
    }

    // ---- a long fetch ----

    void longFetchShowsProgressAndEscKeepsTheRows()
    {
        TfmSQLChild *ws = m_ws;
        int rowsSeen = 0;
        QString fetchText, timeText;
        bool refusedClose = false, cancelEnabled = false, executeDisabled = false;
        bool fileMenuDisabled = false, sessionBarDisabled = false, commitDisabled = false,
             treesDisabled = false;
        bool escPressed = false;
        QTimer probe;
        probe.setInterval(20);
        connect(&probe, &QTimer::timeout, this, [&] {
            const int k = ws->currentTabIndex();
            if (k < 0 || !ResultPage(ws, k, 0).grid() || escPressed)
                return;
            ResultGrid *grid = ResultPage(ws, k, 0).grid();
            const int rows = grid->model() && grid->isVisible() ? grid->model()->rowCount() : 0;
            const QString fetched = ResultPage(ws, k, 0).statusBar()->panelText(1);
            if (rows < 1000 || !fetched.startsWith(QStringLiteral("データ取得 ： ")))
                return;
            rowsSeen = rows;
            fetchText = fetched;
            timeText = ResultPage(ws, k, 0).statusBar()->panelText(3);
            refusedClose = !closeWorksheet(ws) && !ws->mayClose();
            cancelEnabled = commandEnabled("dxCancel");
            fileMenuDisabled = !fmSQLMain->menu(QStringLiteral("dxFile"))->menuAction()->isEnabled();
            sessionBarDisabled = true;
            for (QAction *button : fmSQLMain->bar(6)->actions())
                sessionBarDisabled = sessionBarDisabled && !button->isEnabled();
            executeDisabled = !commandEnabled("dxExecute");
            commitDisabled = !commandEnabled("dxCommit") && !commandEnabled("dxRollback");
            treesDisabled = !ws->dxObjTree->isEnabled() && !ws->dxSecurity->isEnabled();
            escPressed = true;
            pressKey(ws, Qt::Key_Escape);
        });
        probe.start();
        // An open transaction: Commit and Rollback are offered until the execution starts.
        execute(ws, QStringLiteral("INSERT INTO D10 VALUES (99)"));
        QVERIFY(commandEnabled("dxCommit"));
        execute(ws, QStringLiteral("SELECT A.N A, B.N B, C.N C FROM T1000 A, T1000 B, D10 C"));
        probe.stop();

        QVERIFY2(escPressed, "the first rows never showed while fetching");
        QVERIFY(fetchText.endsWith(QStringLiteral(" レコード")));
        QVERIFY(timeText.startsWith(QStringLiteral("経過時間 ： ")));
        QVERIFY(refusedClose);
        QVERIFY(cancelEnabled);
        QVERIFY(executeDisabled);
        QVERIFY(fileMenuDisabled);
        QVERIFY(sessionBarDisabled);
        QVERIFY(commitDisabled);
        QVERIFY(treesDisabled);

        const int k = tab(ws);
        QCOMPARE(panel(ws, 0, 0), QStringLiteral("ユーザーによりキャンセルされました。"));
        const int kept = ResultPage(ws, k, 0).dataset()->recordCount();
        QVERIFY(kept >= rowsSeen);
        QVERIFY(kept < 10000000);
        QVERIFY(ResultPage(ws, k, 0).grid()->isVisible());
        QCOMPARE(gridRows(ws, 0), kept);
        QVERIFY(!ws->ExecutingSQL);
        QVERIFY(commandEnabled("dxExecute"));
        QVERIFY(!commandEnabled("dxCancel"));
        QVERIFY(fmSQLMain->menu(QStringLiteral("dxFile"))->menuAction()->isEnabled());
        for (QAction *button : fmSQLMain->bar(6)->actions())
            QVERIFY(button->isEnabled());
        // The session is still there: without ALTER SYSTEM nothing was killed.
        ws->Session->ping();
        QVERIFY(ws->Session->inTransaction());
        ws->Session->rollback();
    }

    void escStopsALongNonQueryAndRollsItBack()
    {
        TfmSQLChild *ws = m_ws;
        bool escPressed = false;
        QTimer probe;
        whenRunning(probe, ws, 0, [&] {
            escPressed = true;
            pressKey(ws, Qt::Key_Escape);
        });
        execute(ws, QStringLiteral("INSERT INTO BIG SELECT A.N, B.N, C.N FROM T1000 A, T1000 B, D10 C"));
        QVERIFY(escPressed);
        QCOMPARE(panel(ws, 0, 0), QStringLiteral("ユーザーによりキャンセルされました。"));
        QVERIFY(resultText(ws, 0).startsWith(QStringLiteral("INSERT INTO BIG")));
        QVERIFY(!ws->Session->inTransaction());
        QCOMPARE(scalar(*ws->Session, QStringLiteral("SELECT COUNT(*) FROM BIG")), QStringLiteral("0"));
        QVERIFY(commandEnabled("dxExecute"));
        QVERIFY(!commandEnabled("dxCommit"));
    }

    void escWhileAQueryRunsEndsTheBatch()
    {
        TfmSQLChild *ws = m_ws;
        bool escPressed = false;
        QTimer probe;
        whenRunning(probe, ws, 0, [&] {
            escPressed = true;
            pressKey(ws, Qt::Key_Escape);
        });
        execute(ws, QStringLiteral(
                        "SELECT MAX(A.N + B.N + C.N) FROM T1000 A, T1000 B, D10 C;\nSELECT 1 FROM DUAL"));
        QVERIFY2(escPressed, qPrintable(m_boxes.join(u'|') + panel(ws, 0, 0) + resultText(ws, 0)));
        // The running result and the one that never ran both say so; nothing was fetched.
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(panel(ws, r, 0), QStringLiteral("ユーザーによりキャンセルされました。"));
            QCOMPARE(panel(ws, r, 1), QString());
            const OraResultModel *shown = ResultPage(ws, tab(ws), r).model();
            QVERIFY(!shown || shown->rowCount() == 0);
        }
        QVERIFY(!ws->ExecutingSQL);
        QVERIFY(commandEnabled("dxExecute"));
        QVERIFY(ws->dxObjTree->isEnabled());
        ws->Session->ping();
    }

    // ---- commit and rollback ----

    void commitAndRollbackAskOnlyInATransaction_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("commit") << true;
        QTest::newRow("rollback") << false;
    }
    void commitAndRollbackAskOnlyInATransaction()
    {
        QFETCH(bool, commit);
        const QString question =
            commit ? QStringLiteral("コミットを行いますか？") : QStringLiteral("ロールバックを行いますか？");
        if (commit)
            m_ws->CommitSession();
        else
            m_ws->RollbackSession();
        QCOMPARE(asked(question), 0);

        execute(m_ws, QStringLiteral("INSERT INTO EMP (EMPNO) VALUES (100)"));
        QVERIFY(commandEnabled("dxCommit"));
        QVERIFY(commandEnabled("dxRollback"));
        QCOMPARE(scottScalar(QStringLiteral("SELECT COUNT(*) FROM EMP WHERE EMPNO = 100")),
                 QStringLiteral("0"));

        // No keeps the transaction.
        m_answers.insert(question, Answer::No);
        fmSQLMain->command(commit ? QStringLiteral("dxCommit") : QStringLiteral("dxRollback"))->trigger();
        if (!asked(question))
            commit ? m_ws->CommitSession() : m_ws->RollbackSession();
        QCOMPARE(asked(question), 1);
        QVERIFY(m_ws->Session->inTransaction());

        m_answers.insert(question, Answer::Yes);
        commit ? m_ws->CommitSession() : m_ws->RollbackSession();
        QCOMPARE(asked(question), 2);
        QVERIFY(!m_ws->Session->inTransaction());
        QVERIFY(!commandEnabled("dxCommit"));
        QVERIFY(!commandEnabled("dxRollback"));
        QCOMPARE(scottScalar(QStringLiteral("SELECT COUNT(*) FROM EMP WHERE EMPNO = 100")),
                 commit ? QStringLiteral("1") : QStringLiteral("0"));
        m_system->executeDirect(QStringLiteral("DELETE FROM scott.EMP WHERE EMPNO = 100"));
        m_system->commit();
    }

    // A transaction ended by a typed statement leaves the commands as the session is.
    void typedTransactionEndsDisableCommitAndRollback_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("kept");
        QTest::newRow("commit") << "commit;"
                                << "1";
        QTest::newRow("rollback") << "ROLLBACK"
                                  << "0";
        QTest::newRow("block") << "BEGIN COMMIT; END;"
                               << "1";
        QTest::newRow("ddl") << "CREATE TABLE TX_END (A NUMBER)"
                             << "1";
    }
    void typedTransactionEndsDisableCommitAndRollback()
    {
        QFETCH(QString, ending);
        QFETCH(QString, kept);
        execute(m_ws, QStringLiteral("INSERT INTO EMP (EMPNO) VALUES (120)"));
        QVERIFY(commandEnabled("dxCommit"));
        QVERIFY(commandEnabled("dxRollback"));

        execute(m_ws, ending);
        QVERIFY(!m_ws->Session->inTransaction());
        QVERIFY(!commandEnabled("dxCommit"));
        QVERIFY(!commandEnabled("dxRollback"));
        QCOMPARE(scottScalar(QStringLiteral("SELECT COUNT(*) FROM EMP WHERE EMPNO = 120")), kept);

        // The next change opens a transaction of its own again.
        execute(m_ws, QStringLiteral("UPDATE EMP SET ENAME = 'X' WHERE EMPNO = 120"));
        QVERIFY(m_ws->Session->inTransaction());
        QVERIFY(commandEnabled("dxCommit"));
        m_ws->Session->rollback();
        m_system->executeDirect(QStringLiteral("DELETE FROM scott.EMP WHERE EMPNO = 120"));
        // The engine cannot yet run a block whose dynamic DDL commits a transaction that
        // was open before the block (it loses the block's savepoint): commit first.
        m_system->commit();
        m_system->executeDirect(QStringLiteral("BEGIN EXECUTE IMMEDIATE 'DROP TABLE scott.TX_END'; "
                                               "EXCEPTION WHEN OTHERS THEN NULL; END;"));
    }

    void selectForUpdateOpensATransactionThatClosingRollsBack()
    {
        execute(m_ws, QStringLiteral("SELECT * FROM EMP WHERE EMPNO = 1 FOR UPDATE"));
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("1 件選択されました。"));
        QVERIFY(m_ws->Session->inTransaction());
        QVERIFY(commandEnabled("dxCommit"));
        QVERIFY(commandEnabled("dxRollback"));

        execute(m_ws, QStringLiteral("INSERT INTO EMP (EMPNO) VALUES (110)"));
        QVERIFY(closeWorksheet(m_ws));
        m_ws = nullptr;
        QCOMPARE(scottScalar(QStringLiteral("SELECT COUNT(*) FROM EMP WHERE EMPNO = 110")),
                 QStringLiteral("0"));
    }

    void commitOnALostConnectionSaysSo()
    {
        execute(m_ws, QStringLiteral("INSERT INTO EMP (EMPNO) VALUES (120)"));
        const QString sid = m_ws->SessionSID;
        const QString serial = m_ws->SessionSerial;
        QVERIFY(!sid.isEmpty() || m_ws->Session->sessionId() > 0);
        m_system->executeDirect(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'")
                                    .arg(m_ws->Session->sessionId())
                                    .arg(m_ws->Session->serialNumber()));
        m_boxes.clear();
        m_ws->CommitSession();
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(m_boxes[0].endsWith(QStringLiteral("\nサーバーへの接続が切断されています。")));
        Q_UNUSED(serial);
    }

    // ---- the cancel kills the worksheet's own session ----

    void cancelKillsOnlyTheWorksheetsOwnSession()
    {
        closeWorksheet(m_ws);
        m_ws = open(QStringLiteral("BOSS"), QStringLiteral("chief"));
        QVERIFY(m_ws);
        TfmSQLChild *ws = m_ws;
        QVERIFY(!ws->SessionSID.isEmpty());
        QVERIFY(!ws->SessionSerial.isEmpty());
        // A second session of the same user.
        auto other = session(m_sid, QStringLiteral("boss"), QStringLiteral("chief"));
        auto sessionsOfBoss = [&] {
            return scalar(*m_system,
                          QStringLiteral("SELECT COUNT(*) FROM V$SESSION WHERE USERNAME = 'BOSS'"));
        };
        QCOMPARE(sessionsOfBoss(), QStringLiteral("2"));

        execute(ws, QStringLiteral("INSERT INTO B VALUES (1)"));
        QVERIFY2(ws->Session->inTransaction(), qPrintable(panel(ws, 0, 0) + resultText(ws, 0)));

        QTimer probe;
        probe.setInterval(20);
        connect(&probe, &QTimer::timeout, this, [&] {
            const int k = ws->currentTabIndex();
            const OraQuery *fetching = ResultPage(ws, k, 0).dataset();
            if (fetching && fetching->recordCount() > 0 && !ws->ExecCancelRequested) {
                pressKey(ws, Qt::Key_Escape);
                probe.stop();
            }
        });
        probe.start();
        execute(ws,
                QStringLiteral("SELECT A.N A, B.N B, C.N C FROM SCOTT.T1000 A, SCOTT.T1000 B, SCOTT.D10 C"));
        probe.stop();
        QCOMPARE(panel(ws, 0, 0), QStringLiteral("ユーザーによりキャンセルされました。"));

        // The worksheet's session is gone; the other one lives and commits its work.
        QVERIFY_THROWS_EXCEPTION(OraDbException, ws->Session->ping());
        other->ping();
        // The killed session's transaction is gone with it: its lock no longer blocks.
        other->executeDirect(QStringLiteral("INSERT INTO B2 VALUES (2)"));
        other->commit();
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM boss.B2 WHERE N = 2")),
                 QStringLiteral("1"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM boss.B WHERE N = 1")),
                 QStringLiteral("0"));
        // The cancel's own helper session is closed again.
        QCOMPARE(sessionsOfBoss(), QStringLiteral("1"));
    }

    // ---- two worksheets on one database: a write waiting for the other's transaction ----

    // Goes to the worksheet as the user does, through the session bar or the Window menu's list;
    // nothing happens where the control is off.
    static void switchTo(TfmSQLChild *ws, const QString &means)
    {
        QMenu *list = fmSQLMain->menu(QStringLiteral("dxSelectWindow"));
        const QList<QAction *> entries = list->actions();
        int i = 0;
        while (i < entries.size() && entries[i]->data().value<QObject *>() != ws->parentWidget())
            ++i;
        QVERIFY(i < entries.size());
        if (means == QLatin1String("session bar")) {
            fmSQLMain->bar(6)->actions().at(i)->trigger();
        } else if (fmSQLMain->menu(QStringLiteral("dxWindow"))->menuAction()->isEnabled()) {
            emit list->aboutToShow();
            entries[i]->trigger();
        }
    }

    // Whether the session's statement is inside the engine (waiting for the lock, here).
    bool statementInEngine(TfmSQLChild *ws)
    {
        return scalar(*m_system, QStringLiteral("SELECT status FROM v$session WHERE sid = %1")
                                     .arg(ws->Session->sessionId())) == QLatin1String("ACTIVE");
    }

    // A worksheet holding a change of EMP 1 and a second one, active, that will wait for it.
    TfmSQLChild *holdRowAndOpenWaiter()
    {
        execute(m_ws, QStringLiteral("UPDATE EMP SET ENAME = 'HELD' WHERE EMPNO = 1"));
        if (!m_ws->Session->inTransaction())
            return nullptr;
        TfmSQLChild *waiter = open();
        if (waiter && activeSQLChild() != waiter)
            switchTo(waiter, QStringLiteral("session bar"));
        return waiter;
    }

    // The waiter's UPDATE of the held row; once its statement waits in the engine, during()
    // runs from the event loop, as the user's next step would.
    void updateHeldRow(TfmSQLChild *waiter, const std::function<void()> &during)
    {
        QTimer probe;
        probe.setInterval(10);
        connect(&probe, &QTimer::timeout, this, [&] {
            if (!statementInEngine(waiter))
                return;
            probe.stop();
            during();
        });
        probe.start();
        execute(waiter, QStringLiteral("UPDATE EMP SET ENAME = 'WAITER' WHERE EMPNO = 1"));
        probe.stop();
    }

    // While a statement waits for another session's row lock the worksheet keeps the focus: the
    // session bar and the Window menu are off, and a click into the other worksheet gives the
    // focus back at once. The cancel, by Esc where the user types or by the command, ends the
    // wait, not the lock's timeout.
    void lockWaitKeepsTheFocusAndEndsAtTheCancel_data()
    {
        QTest::addColumn<QString>("means");
        QTest::addColumn<bool>("esc");
        QTest::newRow("session bar, Esc") << "session bar" << true;
        QTest::newRow("window menu, cancel command") << "window menu" << false;
        QTest::newRow("click into the other worksheet, Esc") << "click" << true;
    }
    void lockWaitKeepsTheFocusAndEndsAtTheCancel()
    {
        QFETCH(QString, means);
        QFETCH(bool, esc);
        TfmSQLChild *holder = m_ws;
        TfmSQLChild *waiter = holdRowAndOpenWaiter();
        QVERIFY(waiter);
        auto closeWaiter = qScopeGuard([waiter] { closeWorksheet(waiter); });
        QApplication::setActiveWindow(waiter->window());
        waiter->currentEditor()->setFocus();
        QList<QWidget *> activated;
        const QMetaObject::Connection watch =
            connect(fmSQLMain->mdiArea(), &QMdiArea::subWindowActivated, this,
                    [&](QMdiSubWindow *sub) { activated << (sub ? sub->widget() : nullptr); });
        auto unwatch = qScopeGuard([watch] { disconnect(watch); });
        bool cancelled = false, barOff = false, windowMenuOff = false, keptFocus = false;
        updateHeldRow(waiter, [&] {
            barOff = true;
            for (QAction *button : fmSQLMain->bar(6)->actions())
                barOff = barOff && !button->isEnabled();
            windowMenuOff = !fmSQLMain->menu(QStringLiteral("dxWindow"))->menuAction()->isEnabled();
            if (means == QLatin1String("click"))
                QTest::mouseClick(holder->currentEditor()->viewport(), Qt::LeftButton);
            else
                switchTo(holder, means);
            keptFocus = QTest::qWaitFor([&] {
                QWidget *focus = QApplication::focusWidget();
                return activeSQLChild() == waiter && focus && waiter->isAncestorOf(focus);
            });
            cancelled = true;
            if (esc)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                fmSQLMain->command(QStringLiteral("dxCancel"))->trigger();
        });
        QVERIFY(cancelled);
        QVERIFY(barOff);
        QVERIFY(windowMenuOff);
        QVERIFY(keptFocus);
        // The click did reach the other worksheet before the waiting one took the focus back.
        if (means == QLatin1String("click"))
            QVERIFY(activated.contains(holder));
        else
            QVERIFY(!activated.contains(holder));
        // The wait ended by the cancel, not by the lock's timeout: one message, in the result
        // tab, and no error box before it.
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(panel(waiter, 0, 0), QStringLiteral("ユーザーによりキャンセルされました。"));
        QVERIFY(!resultText(waiter, 0).contains(QStringLiteral("ORA-")));
        QVERIFY(holder->Session->inTransaction());
        QVERIFY(!waiter->Session->inTransaction());
        QCOMPARE(activeSQLChild(), waiter);
        // Idle again: the way to the other worksheet is open.
        for (QAction *button : fmSQLMain->bar(6)->actions())
            QVERIFY(button->isEnabled());
        QVERIFY(fmSQLMain->menu(QStringLiteral("dxWindow"))->menuAction()->isEnabled());
        QVERIFY(commandEnabled("dxExecute"));
        switchTo(holder, means == QLatin1String("click") ? QStringLiteral("session bar") : means);
        QCOMPARE(activeSQLChild(), holder);
        holder->Session->rollback();
    }
};

QTEST_MAIN(TestWorksheetExecute)
#include "tst_worksheet_execute.moc"
