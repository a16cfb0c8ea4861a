// The execution plan of the editor's statements or of a result's statement, shown as
// indented text in the result tabs' text views.
//
// The plan-table work never touches the user's transaction: it runs on a second
// session of the same user that commits its own rows and is closed afterwards. While
// the worksheet's session holds an open transaction, the database may not let a
// second session write until it ends; the work then runs on the worksheet's session
// inside a savepoint and is rolled back to it, which leaves the user's changes as
// they were.

#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "core/Settings.h"
#include "dictionary/DictStatements.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"
#include "sqltext/SqlQuote.h"
#include "worksheet/PlanText.h"
#include "worksheet/WorksheetRun.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace WorksheetRun;

namespace {

// Explains one or more statements into the user's PLAN_TABLE, reads the rows back and adds the
// rendered plan to a result tab's text view. ExplainPlan gathers the statements, split from the
// editor or taken from the current result's memo, and checks them before a tab is freed or a row
// written. A PlanSession then picks the session for the plan statements and holds it until the
// loop and the closing layout are done. Each statement goes through delete, explain and select
// under one id, and its error is shown in its own tab while the loop goes on.
constexpr int kMaxPlans = 10;
// The SAVEPOINT and the ROLLBACK TO are both built from this constant, as they must name the same
// savepoint. It goes into the SQL unquoted, so it has to stay a plain Oracle identifier.
const QString kSavepoint = QStringLiteral("QUARNEL_EXPLAIN_PLAN");

void disableResultCommands()
{
    for (const char *name : {"dxPrnSelRslt", "dxCopyRsltAll", "dxCopySelRec", "dxFixedCol", "dxResultClose",
                             "dxResultAllClose", "dxFieldWidth"})
        setCommand(QLatin1String(name), false);
}

// A plan has no rows to edit: the edit buttons and the statement line go.
void hideEditControls(const ResultTab *tab)
{
    // ExplainPlan passes what resultTab returned straight in, so a null tab is handled here.
    if (!tab)
        return;
    for (QToolButton *button : {tab->applyButton, tab->addButton, tab->deleteButton})
        if (button)
            button->hide();
    if (tab->sqlLabel)
        tab->sqlLabel->hide();
    if (tab->sqlEdit)
        tab->sqlEdit->hide();
}

// True when the owner's PLAN_TABLE exists; the ALL_ view answers for a user who may
// not read the DBA_ one.
bool planTableExists(OraQuery *query, const QString &owner)
{
    // The query is the worksheet's dictionary query and may still hold other rows, so it is closed
    // first. Blocking mode makes open finish before recordCount is read below.
    query->close();
    query->setNonBlocking(false);
    const dict::DictStatement check = dict::planTableExists(owner);
    query->setSql(check.dba);
    try {
        query->open();
    } catch (const OraDbException &) {
        // A failure of this second query is not caught here; it travels to the outer catch of
        // ExplainPlan, which shows it in a message box.
        query->close();
        query->setSql(check.all);
        query->open();
    }
    const bool found = query->recordCount() > 0;
    query->close();
    return found;
}

// Where the plan-table statements run: see the note at the top of the file.
class PlanSession
{
public:
    // If SAVEPOINT, clone or anything else here throws, the destructor does not run, so there is
    // no rollback to a savepoint that was never set; a session already cloned is still released by
    // m_own.
    explicit PlanSession(OraSession *worksheetSession)
    {
        if (sessionInTransaction(worksheetSession)) {
            m_session = worksheetSession;
            OraQuery mark(m_session);
            mark.setAutoCommit(false);
            mark.setSql(QStringLiteral("SAVEPOINT ") + kSavepoint);
            mark.execute();
            m_savepoint = true;
        } else {
            m_own = worksheetSession->clone();
            // The plan rows of all statements stay in one transaction of this session until the
            // destructor commits them.
            m_own->setAutoCommit(false);
            m_session = m_own.get();
        }
    }
    // Runs when the try block of ExplainPlan is left, by an exception too. Nothing may escape from
    // here, since an exception leaving a destructor ends the program.
    ~PlanSession()
    {
        try {
            if (m_savepoint) {
                OraQuery back(m_session);
                // ROLLBACK TO leaves the transaction open with its earlier changes still
                // uncommitted; a commit after it would make those permanent.
                back.setAutoCommit(false);
                back.setSql(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint);
                back.execute();
            } else if (m_own) {
                // With Settings.DeleteExplain off, this commit is what keeps the plan rows in the
                // table. On the savepoint path the rollback removes them whatever the setting
                // says.
                m_own->commit();
                m_own->close();
            }
        } catch (const std::exception &) {
            // Nothing of the user's depends on it: the plan rows are only left behind.
        }
    }
    PlanSession(const PlanSession &) = delete;
    PlanSession &operator=(const PlanSession &) = delete;

    // Borrowed: the pointer may refer to the session in m_own, so it must not be used after this
    // object is gone.
    OraSession *session() const { return m_session; }

private:
    // Empty on the savepoint path, where m_session points at the worksheet's session, which this
    // class neither owns nor closes.
    std::unique_ptr<OraSession> m_own;
    OraSession *m_session = nullptr;
    bool m_savepoint = false;
};

} // namespace

// Source 1 adds the plan to the tab of the result in front; source 0 gives statement i of the
// editor the result tab i.
void TfmSQLChild::ExplainPlan(int source)
{
    const int k = currentTabIndex();
    if (k < 0 || !Session || !DictQuery || ExecutingSQL)
        return;
    const QString noSql = QStringLiteral("SQL文が入力されていません。");

    // Statements.
    int q = -1;
    if (source == 1) {
        q = currentResultIndex();
        const ResultTab *tab = resultTab(k, q);
        QPlainTextEdit *memo = tab ? tab->sqlMemo : nullptr;
        const QString statement = memo ? memo->toPlainText().trimmed() : QString();
        if (statement.isEmpty()) {
            MessageBoxes::warning(this, noSql);
            return;
        }
        ExecStatements = QStringList{statement};
    } else {
        QsciScintilla *editor = currentEditor();
        if (!editor)
            return;
        if (editor->text().trimmed().isEmpty()) {
            MessageBoxes::warning(this, noSql);
            return;
        }
        // A selection of blanks counts as none. The text chosen here serves only the test for
        // comments; SplitStatements is given no text and fills ExecStatements itself.
        const QString selected = editor->selectedText().trimmed();
        const QString text = selected.isEmpty() ? editor->text().trimmed() : selected;
        if (PlanText::withoutComments(text).trimmed().isEmpty())
            return;
        ExecStatements.clear();
        if (!SplitStatements() || ExecStatements.isEmpty() || ExecStatements.first().isEmpty())
            return;
    }

    // Kinds and limit.
    for (const QString &statement : std::as_const(ExecStatements))
        if (GetStatementKind(statement.trimmed()) == -1)
            return;
    // Ten statements pass and eleven are refused, before the layout or the cursor changes.
    if (ExecStatements.size() > kMaxPlans) {
        MessageBoxes::warning(this, QStringLiteral("一括で取得できる実行計画は10件までです。"));
        return;
    }

    // Layout.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setResultsShown(k, true);

    const QString owner = LoginUser;
    // The same quoted literal marks the rows in the delete, the explain and the select, so they
    // all work on one set of plan rows.
    const QString id = sqltext::quoteLiteral(Settings.ExplainID);
    try {
        // Every check comes before anything is written.
        if (!planTableExists(DictQuery, owner)) {
            // Override cursors are stacked, and this return skips the restore at the end, so the
            // one set above is taken off here.
            QApplication::restoreOverrideCursor();
            MessageBoxes::warning(this, PlanText::missingPlanTableMessage());
            if (Settings.Beep1)
                Desktop::beep();
            return;
        }

        // Created before the old tabs are freed: if it throws, the earlier results are still
        // there. It also outlives each query of the loop that uses its session.
        PlanSession plan(Session);

        // Result tabs.
        if (source == 0) {
            FreeResultTabs(1);
            AddSQLTab(2);
        } else {
            ExecResultIndex = q;
        }

        for (int i = 0; i < ExecStatements.size(); ++i) {
            const int r = source == 0 ? i : q;
            if (source == 0)
                ExecResultIndex = r;
            const ResultTab *tab = resultTab(k, r);
            QsciScintilla *view = tab ? tab->textView : nullptr;
            if (!view)
                continue;
            showTextViewInFront(this, k, r);
            QString statement = ExecStatements[i].trimmed();
            // EXPLAIN PLAN takes a statement without its terminator. The text was trimmed first,
            // so a semicolon followed by blanks is found as well.
            if (statement.endsWith(u';'))
                statement.chop(1);
            if (source == 0) {
                view->setText(statement);
                if (tab->sqlMemo)
                    tab->sqlMemo->setPlainText(statement);
            }

            OraQuery work(plan.session());
            // On the savepoint path this query works inside the user's transaction: a commit would
            // make the user's changes permanent and drop the savepoint that the destructor returns
            // to.
            work.setAutoCommit(false);
            work.setParamCheck(false);
            try {
                // Rows left under this id, as when DeleteExplain is off, would otherwise mix with
                // the new plan.
                work.setSql(PlanText::deleteSql(owner, id));
                work.execute();
                work.setSql(PlanText::explainSql(owner, id, statement));
                work.execute();
                work.setSql(PlanText::selectSql(owner, id));
                work.open();
                // The loop below is bounded by recordCount, so all rows are fetched before it
                // starts.
                work.fetchRemaining();
                QList<PlanR> rows;
                for (int row = 0; row < work.recordCount(); ++row)
                    rows.append(PlanR{work.displayText(row, 0), work.displayText(row, 1),
                                      work.displayText(row, 2), work.displayText(row, 3),
                                      work.displayText(row, 4), work.displayText(row, 5), 0});
                work.close();
                if (Settings.DeleteExplain) {
                    work.setSql(PlanText::deleteSql(owner, id));
                    work.execute();
                }
                const QString rendered = PlanText::render(rows);
                // Without plan rows to render, the view keeps its text and no header is added.
                if (!rendered.isEmpty())
                    view->setText(view->text() +
                                  (source == 0 ? QStringLiteral("\n\n") : QStringLiteral("\n")) +
                                  PlanText::header() + u'\n' + rendered + QStringLiteral("\n\n"));
            } catch (const std::exception &e) {
                // Caught inside the loop, so the remaining statements are still explained. The
                // query was made for this statement alone, so its error position belongs to it.
                const QString message = QString::fromUtf8(e.what());
                showTextViewInFront(this, k, r);
                view->setText(
                    PlanText::errorText(work.errorLine(), work.errorColumn(), message, view->text()));
                setResultCaption(this, k, r, true);
                if (ResultStatusBar *bar = statusBar(this, k, r)) {
                    bar->setPanelText(0, QStringLiteral("エラーが発生しました!!"));
                    bar->setPanelText(3, QStringLiteral("1 行, 1 列"));
                }
                view->setFocus();
            }

            // This follows an error as well as a plan, so a tab with a failed statement gets the
            // same buttons.
            if (source == 0) {
                hideEditControls(resultTab(k, r));
                if (const ResultTab *shown = resultTab(k, r)) {
                    if (shown->viewButton) {
                        shown->viewButton->hide();
                        shown->viewButton->setEnabled(false);
                    }
                    if (shown->planButton) {
                        shown->planButton->move(4, shown->planButton->y());
                        shown->planButton->show();
                        shown->planButton->setEnabled(true);
                    }
                    if (shown->toolPanel)
                        shown->toolPanel->show();
                }
                disableResultCommands();
            }
        }

        // Afterwards.
        if (source == 0) {
            for (const ResultTab &tab : std::as_const(Results[k]))
                if (tab.textView)
                    AdjustEditorScrollBars(tab.textView);
        } else {
            const ResultTab *tab = resultTab(k, q);
            AdjustEditorScrollBars(tab ? tab->textView : nullptr);
            OraQuery *dataset = tab ? tab->table : nullptr;
            if (dataset && dataset->statementType() == 4) {
                hideEditControls(tab);
                for (const char *name : {"dxApplyGrid1", "dxAddRec", "dxDelRec", "dxAddCopyRec"})
                    setCommand(QLatin1String(name), false, false);
                disableResultCommands();
                for (const char *name : {"dxResultToTbl", "dxResultToView"})
                    setCommand(QLatin1String(name), !ReadOnlyConnection, !ReadOnlyConnection);
            }
        }
    } catch (const std::exception &e) {
        // Reached by errors outside the single statements, such as a failed table check or
        // savepoint. The PlanSession, if there was one, has already been ended.
        MessageBoxes::warning(this, QString::fromUtf8(e.what()));
    }

    if (Settings.Beep1)
        Desktop::beep();
    QApplication::restoreOverrideCursor();
}

void TfmSQLChild::registerExplainCommands()
{
    if (!fmSQLMain)
        return;
    fmSQLMain->setCommandHandler(QStringLiteral("dxExecPlan"),
                                 forActiveChild([](TfmSQLChild *c) { c->ExplainPlan(0); }));
}
