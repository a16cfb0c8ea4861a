// Opening a table or view into a result tab of the current SQL tab, and running a
// result's statement again in place.

#include "worksheet/SQLChild.h"

#include "app/MainCommands.h"
#include "app/SQLMain.h"
#include "core/IdentifierQuoting.h"
#include "core/Settings.h"
#include "dictionary/DictStatements.h"
#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"
#include "results/ResultTexts.h"
#include "sqltext/SqlQuote.h"
#include "worksheet/StatementText.h"
#include "worksheet/WorksheetRun.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

// Runs a query into a result tab without blocking the window: the dataset opens in non-blocking
// mode, and one wait follows its execution, a second its fetching, until it ends, fails or is
// cancelled. OpenTableData does this in a new tab for the statement in PendingSQL, RequeryResult
// in the same tab for the statement that tab kept. PendingSQL has to be filled first, by
// OpenObjectData from the tree's selection or during the dialog hook defined here. Errors come as
// exceptions or through LastErrorText, and either way ExecutingSQL, the menus and the trees must
// be set back.
std::function<void(TfmSQLChild *)> TfmSQLChild::ConditionDialogOpener;

using namespace ResultStatusText;
using namespace WorksheetRun;

namespace {

// Compared before the new tab is added: with 49 tabs the 50th still opens, with 50 the request is
// refused.
constexpr int kMaxResultTabs = 50;

const QString kFirstCell = QStringLiteral("1 行, 1 列");

// Where a result grid leaves its layout while its result is queried again.
QString layoutKey()
{
    return Registry::ProductKey + QStringLiteral("\\TfmSQLChild");
}

// Each run of blank lines becomes one line break.
QString withoutBlankLines(QString text)
{
    // One pass only halves a run, since replacements do not overlap: four line feeds become two,
    // then one, and the third pass changes nothing. Each replacement shortens the text, so the
    // loop ends, and an equal size means that no pair is left. A line holding blanks is not a pair
    // and stays.
    for (;;) {
        const qsizetype before = text.size();
        text.replace(QLatin1String("\r\n\r\n"), QLatin1String("\r\n"));
        text.replace(QLatin1String("\n\n"), QLatin1String("\n"));
        text.replace(QLatin1String("\r\r"), QLatin1String("\r"));
        if (text.size() == before)
            return text;
    }
}

// The owner and table after the first FROM of an opened statement, quotes removed,
// letter case as written; owner is loginUser without a qualifier.
void tableAfterFrom(const QString &statement, const QString &loginUser, QString *owner, QString *table)
{
    // For SELECT * FROM "HR"."Emp" WHERE ID = 1 the text shrinks to "HR"."Emp", then to HR.Emp,
    // which gives owner HR and table Emp. For SELECT * FROM EMP the owner is loginUser.
    QString text = statement;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    // The full-width blank of Japanese text becomes a plain one, so that the search for the end of
    // the name below stops at it too.
    text.replace(QChar(0x3000), u' ');
    const qsizetype from = text.indexOf(QLatin1String("FROM"), 0, Qt::CaseInsensitive);
    // The 4 is the length of FROM. Without a FROM the text is empty, which gives loginUser as
    // owner and an empty table name.
    text = from < 0 ? QString() : text.mid(from + 4).trimmed();
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0)
        text.truncate(blank);
    text.remove(u'"');
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0) {
        *owner = text.left(dot);
        *table = text.mid(dot + 1);
    } else {
        *owner = loginUser;
        *table = text;
    }
}

void showTableMissing(TfmSQLChild *w, const QString &kind)
{
    // The message names SelectedSchema and SelectedObject, so GetSelectedObject must have run
    // before.
    MessageBoxes::warning(w, ResultTexts::objectMissing(kind, w->SelectedSchema, w->SelectedObject));
}

} // namespace

// The input comes through PendingSQL and the Condition members. Each way out empties PendingSQL,
// because OpenDisplayConditions takes a filled one as the order to open a table.
void TfmSQLChild::OpenTableData()
{
    const int p = currentTabIndex();
    if (p < 0 || !Session || !DictQuery) {
        PendingSQL.clear();
        return;
    }
    QTabWidget *pages = TabResultPages[p];

    // Hidden result tabs count as well.
    if (pages->count() >= kMaxResultTabs) {
        PendingSQL.clear();
        MessageBoxes::warning(this, QStringLiteral("これ以上結果タブを作成することは出来ません。"));
        return;
    }

    // A new result tab, added with the screen held still.
    SetExecutingMenus(1);
    QCoreApplication::processEvents();
    QWidget *top = window();
    // Paired with the call that turns updates on again once the new tab is laid out; a return
    // between the two would leave the window frozen.
    top->setUpdatesEnabled(false);
    bool anyText = false;
    for (const ResultTab &tab : std::as_const(Results[p]))
        anyText = anyText || (tab.textView && !tab.textView->text().isEmpty());
    AddSQLTab(resultsShown(p) || anyText ? 4 : 3);
    // The new tab is the last one, so its index can be read only after AddSQLTab. The same index
    // is used for the page and for its entry in Results.
    const int q = pages->count() - 1;
    pages->setCurrentIndex(q);

    // The result takes the display condition it was opened with, once.
    if (!ConditionOwner.isEmpty())
        Results[p][q].condition = ConditionObjR{ConditionOwner, ConditionName, ConditionKind};
    ConditionOwner.clear();
    ConditionName.clear();
    ConditionKind.clear();

    setResultsShown(p, true);
    ResultStatusBar *bar = Results[p][q].statusBar;
    bar->fitPanelWidths(bar->width());
    top->setUpdatesEnabled(true);

    OraQuery *dataset = Results[p][q].table;
    QsciScintilla *view = Results[p][q].textView;
    ResultGrid *grid = Results[p][q].grid;

    bool handedOver = false;
    try {
        // The statement as the user will see it, without blank lines.
        ExecResultIndex = q;
        PendingSQL = withoutBlankLines(PendingSQL);
        view->setText(PendingSQL);
        Results[p][q].sqlMemo->setPlainText(PendingSQL);
        // While this is set, ExplainPlan refuses to start. Each path below has to clear it again.
        ExecutingSQL = true;
        handedOver = true;
    } catch (const std::exception &e) {
        ExecutingSQL = false;
        MessageBoxes::warning(this, QString::fromUtf8(e.what()));
    }

    StatementText::OpenTableRewrite rewrite;
    bool editable = false;
    // A failure to hand the statement over was reported; only the epilogue follows.
    if (handedOver)
        try {
            // Whether the rows can be edited, and of which table.
            enableTrees(false);
            // The user's own statement is judged here, before ROWID is put into it.
            editable = IsEditableSelect(PendingSQL.trimmed());
            QString owner;
            QString table;
            if (editable)
                tableAfterFrom(PendingSQL, LoginUser, &owner, &table);

            // An editable query carries ROWID as its first column.
            QString statement = PendingSQL.trimmed();
            // The key fields are also the mark of an editable result: the end of this method and
            // RequeryResult read them to decide about editing. They are therefore emptied first
            // and hold ROWID only when the rewritten statement is the one that runs.
            dataset->setKeyFields(QString());
            if (editable) {
                dataset->setKeyFields(QStringLiteral("ROWID"));
                QStringList columns;
                // Oracle takes no bare star beside another select item: SELECT ROWID, * FROM EMP
                // is refused. The column names are looked up for that case alone and handed to the
                // rewrite.
                if (StatementText::openTableStarLine(statement) > 0)
                    columns = tableColumnNames(owner, table);
                rewrite = StatementText::openTableWithRowId(statement, columns);
                if (rewrite.sql.isEmpty()) {
                    // No form with ROWID would run: the rows stay read-only.
                    editable = false;
                    dataset->setKeyFields(QString());
                } else {
                    statement = rewrite.sql;
                }
            }

            // Open it; the open returns while the server works.
            ExecCancelRequested = false;
            // Oracle rejects a statement sent with its closing semicolon. Only the local copy
            // loses it; PendingSQL, which the user sees, keeps it.
            if (statement.trimmed().endsWith(u';'))
                statement = statement.trimmed().chopped(1);
            QElapsedTimer start;
            start.start();
            // Kept for RequeryResult as it is sent, with ROWID added and the semicolon gone, so
            // that a repeated query returns the same columns.
            Results[p][q].sql = statement;
            // Tested after each wait as the sign of failure, so an earlier run's error must not
            // remain in it.
            LastErrorText.clear();
            dataset->close();
            dataset->setSql(QString());
            dataset->setSql(statement);
            dataset->setNonBlocking(true);
            // Parsing first lets an error of the text come back with its position.
            dataset->prepare();
            dataset->open();

            // The server runs the statement; Esc ends the wait.
            bar->setPanelText(0, kRunning);
            for (int panel = 1; panel <= 3; ++panel)
                bar->setPanelText(panel, QString());
            pollExecuting(this, dataset, bar, start, &StatementText::runningTime);
            // Events still waiting are handled and takeUnreportedError is called before
            // LastErrorText is tested, so an error that shows up only after the wait still counts
            // as a failure of this run.
            QCoreApplication::processEvents();
            takeUnreportedError(this, dataset);

            qint64 executionMs = 0;
            QElapsedTimer fetchStart;
            // Fetching starts only after an execution that neither failed nor was cancelled;
            // otherwise executionMs stays 0 and is not shown.
            if (LastErrorText.isEmpty() && !ExecCancelRequested) {
                // The statement ran; the rows come.
                executionMs = start.elapsed();
                view->setText(QStringLiteral("SQL実行時間 ： ") +
                              StatementText::openingExecutionTime(executionMs) + QStringLiteral(" 秒") +
                              QStringLiteral("\n\n\n") + PendingSQL + QStringLiteral("\n\n"));
                bar->setPanelText(0, kFetching);
                bar->setPanelText(2, QString());
                bar->setPanelText(3, QString());
                fetchStart.start();
                pollFetching(this, dataset, bar, start, &StatementText::runningTime);
                // An error while fetching fails the run as well.
                QCoreApplication::processEvents();
                takeUnreportedError(this, dataset);
            }

            if (!LastErrorText.isEmpty()) {
                showRunFailure(this, p, q, LastErrorText);
                enableTrees(true);
            } else if (ExecCancelRequested) {
                CancelExecution();
                ExecutingSQL = false;
                enableTrees(true);
            } else {
                // The rows, with the times, the count and the first record current.
                const qint64 fetchMs = fetchStart.elapsed();
                // Replaces the text shown during fetching, now with both times. It is built from
                // PendingSQL, so the added ROWID does not appear in it.
                view->setText(QStringLiteral("SQL実行時間 ： ") + StatementText::finalTime(executionMs) +
                              QStringLiteral("秒") + QStringLiteral("\n\n") +
                              QStringLiteral("取得データ出力時間 ： ") + StatementText::finalTime(fetchMs) +
                              QStringLiteral("秒") + QStringLiteral("\n\n") + PendingSQL +
                              QStringLiteral("\n\n"));
                showResultGrid(p, q, editable);
                Results[p][q].searchColumnIndex = -1;
                if (QComboBox *combo = Results[p][q].columnSearchCombo) {
                    // Sorting the names and clearing the choice would send index changes; with
                    // signals blocked, they are not taken for the user choosing a column.
                    const QSignalBlocker block(combo);
                    combo->model()->sort(0);
                    combo->setCurrentIndex(-1);
                }
                // RequeryResult reads the hidden state of this view as the sign that the grid is
                // in front.
                view->hide();
                bar->setPanelText(0, StatementText::groupedNumber(dataset->recordCount()) +
                                         QStringLiteral(" 件選択されました。"));
                bar->setPanelText(1, QString());
                if (dataset->recordCount() == 0) {
                    bar->setPanelText(3, QStringLiteral("0 行, 0 列"));
                } else {
                    bar->setPanelText(3, kFirstCell);
                    dataset->first();
                }
                Results[p][q].panel->show();
                Results[p][q].toolPanel->show();
                for (const char *name : {"dxPrnSelRslt", "dxCopyRsltAll", "dxSaveBinary", "dxWriteBinary"})
                    setCommand(QLatin1String(name), true);
            }

            enableTrees(true);
            ExecutingSQL = false;
            if (dataset->isActive() && dataset->recordCount() > 0)
                dataset->first();
        } catch (const std::exception &e) {
            // An error of the text shows with its place on the user's lines.
            const QString message = [&] {
                // A database error carries its own message text; for other exceptions what() is
                // read as UTF-8.
                if (const auto *ora = dynamic_cast<const OraDbException *>(&e))
                    return ora->message();
                return QString::fromUtf8(e.what());
            }();
            // The exception skipped the resets at the end of the try block, so they are repeated
            // here.
            ExecutingSQL = false;
            enableTrees(true);
            grid->hide();
            setColumnListShown(p, q, false);
            view->show();
            view->raise();
            const int row = dataset->errorLine();
            const int col = dataset->errorColumn();
            const QString previous = view->text();
            if (row != 0 || col != 0) {
                const int line = row + 4;
                // The server counts columns in the rewritten statement, so for an editable query
                // the column is mapped back to the text the user wrote.
                const int column = editable ? StatementText::openTableErrorColumn(rewrite, row, col) : col;
                const QString shownLine = StatementText::groupedNumber(line);
                const QString shownColumn = StatementText::groupedNumber(column);
                QString text = message;
                if (!text.endsWith(u'\n'))
                    text += u'\n';
                view->setText(StatementText::positionMessage(line, column) + QStringLiteral("\n\n") + text +
                              u'\n' + previous);
                bar->setPanelText(0, kErrorOccurred + QStringLiteral(" （") + shownLine +
                                         QStringLiteral("行、") + shownColumn + QStringLiteral("列）"));
            } else {
                // Row and column both 0 mean that the error has no place in the text, so the
                // message stands alone above the statement.
                view->setText(message + QStringLiteral("\n\n") + previous);
                bar->setPanelText(0, kErrorOccurred);
            }
            bar->setPanelText(1, QString());
            bar->setPanelText(2, QString());
            bar->setPanelText(3, kFirstCell);
            setResultCaption(this, p, q, true);
        }

    // The edit state, the buttons and the SQL edit as after an execution.
    SetExecutingMenus(0);
    // The position text is saved and put back around setResultEditState, so that nothing this call
    // writes to the panel replaces it.
    const QString position = bar->panelText(3);
    setResultEditState(p, q, 4);
    bar->setPanelText(3, position);
    const bool keyed = !dataset->keyFields().isEmpty();
    const bool records = dataset->isActive() && dataset->recordCount() > 0;
    // An editable result without records gets its edit commands switched off, adding a record
    // included.
    if (!ReadOnlyConnection && keyed && !records)
        for (const char *name : {"dxApplyGrid2", "dxAddRec", "dxDelRec", "dxAddCopyRec"})
            setCommand(QLatin1String(name), false, false);
    QString shown = PendingSQL;
    // The edit holds a single line. The pair is replaced first, so a Windows line break gives one
    // blank and not two.
    shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
    shown.replace(u'\r', u' ');
    shown.replace(u'\n', u' ');
    Results[p][q].sqlEdit->setText(shown);
    // Shows a long statement from its beginning, as the edit would otherwise be scrolled to the
    // end.
    Results[p][q].sqlEdit->setCursorPosition(0);
    PendingSQL.clear();
    if (Settings.AdjustCol && grid->isVisible())
        FitResultColumns(p, q);
    if (Settings.Beep1)
        Desktop::beep();
    // Override cursors are stacked, so one restore might uncover another; the loop empties the
    // stack.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// Runs the statement kept in the tab again on the same dataset, then puts back the column layout,
// the filter and whichever view was in front. The indexes p and q are read once, so the tab must
// stay in place while the waits handle events.
void TfmSQLChild::RequeryResult()
{
    const int p = currentTabIndex();
    const int q = currentResultIndex();
    if (p < 0 || q < 0 || q >= Results[p].size() || !Results[p][q].table)
        return;
    OraQuery *dataset = Results[p][q].table;
    // A closed dataset no longer knows its statement type; a statement the result
    // tab kept came from a query run all the same.
    if (dataset->statementType() != 4 && (dataset->statementType() != 0 || Results[p][q].sql.isEmpty()))
        return;
    // Unapplied edits go only when the user lets them.
    if (!ConfirmDiscardResultEdits(p, q, ResultStatusText::kUnappliedEditsRequery))
        return;
    QsciScintilla *view = Results[p][q].textView;
    ResultGrid *grid = Results[p][q].grid;
    ResultStatusBar *bar = Results[p][q].statusBar;
    const QString key = layoutKey();

    // Whether the grid or the text view was in front, to put it back after.
    const bool gridShown = view->isHidden();
    bool cancelled = false;
    bool failed = false;

    try {
        // No other command while the query runs again.
        SetExecutingMenus(1);
        enableTrees(false);
        // Both ways out of the try block have to enable the worksheet again.
        setEnabled(false);

        // The column layout is kept over the reopen.
        grid->saveLayout(key);

        // The filter is taken off while the dataset reopens, and put back on the new rows.
        ExecCancelRequested = false;
        QElapsedTimer start;
        start.start();
        // Section -1 means no sorted column, so the new rows come up in the order of the query.
        grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        // Read before the calls below clear it, as this local is what the filter is restored from.
        const QString filter = grid->filterText();
        // The grid lets go of its model before the dataset closes, so it cannot ask for rows that
        // are going away.
        grid->setResultModel(nullptr);
        grid->setFiltered(false);
        grid->setFilterText(QString());
        // Errors of the statement show in the result tab, as those of an execution do.
        ExecutingSQL = true;
        LastErrorText.clear();
        dataset->close();
        // A setting of zero or less falls back to 25 rows.
        dataset->setFetchRows(Settings.FetchRows > 0 ? Settings.FetchRows : 25);
        dataset->setSql(Results[p][q].sql);
        dataset->setNonBlocking(true);
        try {
            dataset->prepare();
            dataset->open();
        } catch (const OraDbException &e) {
            // A refused statement is turned into LastErrorText, so it takes the same path as an
            // error found during the waits. Other exceptions go on to the outer catch.
            LastErrorText = e.message();
        }

        // The server runs the statement; Esc ends the wait.
        bar->setPanelText(0, kRunning);
        pollExecuting(this, dataset, bar, start, &StatementText::requeryRunningTime);
        QCoreApplication::processEvents();
        takeUnreportedError(this, dataset);
        // Copied after each of the two waits, so the code below can tell a cancel from a failure
        // without the shared flag.
        cancelled = ExecCancelRequested;

        if (!cancelled && LastErrorText.isEmpty()) {
            // The statement ran; the rows come.
            const qint64 executionMs = start.elapsed();
            // The memo holds the statement as the user knows it; the one sent to the server may
            // carry an added ROWID.
            const QString memo = Results[p][q].sqlMemo->toPlainText();
            view->setText(QStringLiteral("SQL実行時間 ： ") + StatementText::finalTime(executionMs) +
                          QStringLiteral("秒") + QStringLiteral("\n\n") + memo + QStringLiteral("\n\n"));
            bar->setPanelText(0, kFetching);
            QElapsedTimer fetchStart;
            fetchStart.start();
            pollFetching(this, dataset, bar, start, &StatementText::requeryRunningTime);
            QCoreApplication::processEvents();
            takeUnreportedError(this, dataset);
            cancelled = ExecCancelRequested;

            if (!cancelled && LastErrorText.isEmpty()) {
                // The new rows, filtered as before.
                const bool keyed = !dataset->keyFields().isEmpty();
                showResultGrid(p, q, keyed);
                if (!filter.isEmpty()) {
                    grid->setFilterText(filter);
                    grid->setFiltered(true);
                }
                // Taken after the grid has been filled and filtered, so the time shown covers that
                // work as well.
                const qint64 fetchMs = fetchStart.elapsed();
                view->setText(QStringLiteral("SQL実行時間 ： ") + StatementText::finalTime(executionMs) +
                              QStringLiteral("秒") + QStringLiteral("\n\n") +
                              QStringLiteral("取得データ出力時間 ： ") + StatementText::finalTime(fetchMs) +
                              QStringLiteral("秒") + QStringLiteral("\n\n") + memo + QStringLiteral("\n\n"));
                view->hide();
                bar->setPanelText(0, StatementText::groupedNumber(dataset->recordCount()) +
                                         QStringLiteral(" 件選択されました。"));
                bar->setPanelText(1, QString());
            }
        }
        ExecutingSQL = false;

        if (cancelled) {
            // A cancelled query leaves no rows: the text view shows in the grid's place.
            dataset->close();
            bar->setPanelText(0, kCancelled);
            bar->setPanelText(1, QString());
            grid->hide();
            setColumnListShown(p, q, false);
            Results[p][q].toolPanel->hide();
            view->show();
            view->raise();
        } else if (!LastErrorText.isEmpty()) {
            failed = true;
            showRunFailure(this, p, q, LastErrorText);
            enableTrees(true);
        }

        // The worksheet takes commands again, the first record current.
        if (!failed) {
            // After a failure these panels stay as showRunFailure left them.
            bar->setPanelText(2, QString());
            bar->setPanelText(3, QString());
        }
        // Enabled before setFocus, because a disabled widget cannot take the focus.
        setEnabled(true);
        setFocus();
        SetExecutingMenus(0);
        enableTrees(true);
        if (!failed && dataset->isActive() && dataset->recordCount() > 0) {
            bar->setPanelText(3, kFirstCell);
            // The second column becomes current when there is one: with three columns min(1, 2)
            // gives 1, with a single column min(1, 0) gives 0. A record the filter hides may have
            // no row, and max then falls back to row 0.
            if (QAbstractItemModel *model = grid->model())
                // The first row the filter shows, as the position counts only those.
                grid->setCurrentIndex(model->index(std::max(0, grid->rowOfRecordNumber(1)),
                                                   std::min(1, model->columnCount() - 1)));
            dataset->first();
        }
    } catch (const std::exception &e) {
        // Reached by errors other than a refused statement. The state set before the query is
        // undone here, since the exception skipped the normal resets.
        ExecutingSQL = false;
        dataset->close();
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        MessageBoxes::warning(this, QString::fromUtf8(e.what()));
        setEnabled(true);
        setFocus();
        SetExecutingMenus(0);
        enableTrees(true);
    }

    // The layout comes back whatever happened, and the key goes.
    grid->restoreLayout(key);
    {
        Registry reg;
        reg.deleteKey(key);
    }
    AdjustEditorScrollBars(view);
    // After a cancel or a failure the text view stays in front, even if the grid was there before.
    if (!cancelled && !failed) {
        grid->setVisible(gridShown);
        setColumnListShown(p, q, gridShown && Settings.SearchCol);
        view->setVisible(!gridShown);
        (gridShown ? static_cast<QWidget *>(grid) : static_cast<QWidget *>(view))->raise();
    }

    // Editing follows the rows' key, as after an execution.
    const bool keyed = !dataset->keyFields().isEmpty();
    // Rows can be edited only with a key to find them by, on a connection that allows writing, and
    // where grid editing is built in.
    const bool editable = keyed && !ReadOnlyConnection && gridEditingBuilt();
    grid->setEditing(editable);
    Results[p][q].applyButton->setEnabled(editable);
    Results[p][q].addButton->setEnabled(editable);
    Results[p][q].deleteButton->setEnabled(editable);
    setCommand(QStringLiteral("dxApplyGrid1"), false, false);
    for (const char *name : {"dxApplyGrid2", "dxAddRec", "dxDelRec", "dxAddCopyRec"})
        setCommand(QLatin1String(name), editable, editable);
    for (const char *name : {"dxResultToTbl", "dxResultToView"})
        setCommand(QLatin1String(name), !ReadOnlyConnection, !ReadOnlyConnection);
    // dxApplyGrid1 was switched off above and dxApplyGrid2 follows the editing state, so the
    // button shows the icon of the latter.
    if (QAction *image = mainCommand(QStringLiteral("dxApplyGrid2")))
        Results[p][q].applyButton->setIcon(image->icon());
    for (QToolButton *button : {Results[p][q].viewButton, Results[p][q].requeryButton,
                                Results[p][q].planButton, Results[p][q].outputButton})
        button->setEnabled(true);
    for (const char *name : {"dxCopySelRec", "dxFixedCol", "dxResultClose", "dxResultAllClose",
                             "dxPrnSelRslt", "dxCopyRsltAll", "dxSaveBinary", "dxWriteBinary"})
        setCommand(QLatin1String(name), true);
    // Asked again rather than taken from gridShown, since a cancel or a failure may have brought
    // the text view to the front.
    const bool gridInFront = view->isHidden();
    for (QToolButton *button :
         {Results[p][q].addButton, Results[p][q].deleteButton, Results[p][q].applyButton})
        button->setVisible(editable && gridInFront);
    Results[p][q].sqlLabel->setVisible(gridInFront);
    Results[p][q].sqlEdit->setVisible(gridInFront);
    // Comes after the buttons, label and edit have been shown or hidden, so the strip is placed
    // for its final contents.
    placeToolStrip(p, q);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TfmSQLChild::OpenObjectData(const QString &kind, bool withConditions)
{
    if (!dxObjTree || !DictQuery)
        return;
    QTreeWidgetItem *node = dxObjTree->currentItem();
    int level = 0;
    // Counts the ancestors: a top node has level 0, its child 1, its grandchild 2. Without a
    // current node the loop does not run, and the test below rejects the null.
    for (QTreeWidgetItem *up = node; up && up->parent(); up = up->parent())
        ++level;
    if (!node || level != 2 || node->text(dxObjType) != kind)
        return;
    // Fills SelectedSchema and SelectedObject, which the check, the message and the statement
    // below all use.
    GetSelectedObject();

    const bool view = kind == QLatin1String("VIEW");
    try {
        // The database is asked because the tree can still show an object dropped since it was
        // filled; that gives a plain message and no result tab.
        openDictionaryQuery(view ? dict::viewExists(SelectedSchema, SelectedObject)
                                 : dict::tableExists(SelectedSchema, SelectedObject));
    } catch (const OraDbException &e) {
        reportApplicationError(e.error());
        return;
    }
    const bool found = DictQuery->recordCount() > 0;
    DictQuery->close();
    if (!found) {
        showTableMissing(this, kind);
        return;
    }

    if (!withConditions) {
        // A condition dialog left without a statement leaves these members filled. Uncleared,
        // OpenTableData would attach that condition to this unrelated result.
        ConditionOwner.clear();
        ConditionName.clear();
        ConditionKind.clear();
        // Schema and name are quoted separately, each only where needed: table Emp in schema HR
        // gives SELECT * FROM HR."Emp", because Oracle would read an unquoted Emp as EMP.
        PendingSQL = QStringLiteral("SELECT * FROM ") +
                     sqltext::identifierAsWritten(SelectedSchema, NeedsDoubleQuote(SelectedSchema, 0)) +
                     u'.' +
                     sqltext::identifierAsWritten(SelectedObject, NeedsDoubleQuote(SelectedObject, 0)) +
                     (view ? QString() : QStringLiteral(" "));
        OpenTableData();
        return;
    }

    OpenDisplayConditions(kind);
}

void TfmSQLChild::OpenDisplayConditions(const QString &kind)
{
    // Set before the dialog opens and read again by OpenTableData, which stores them with the new
    // result.
    ConditionOwner = SelectedSchema;
    ConditionName = SelectedObject;
    ConditionKind = kind;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The hook returns nothing; its answer is PendingSQL. If it is not set, or leaves PendingSQL
    // empty, no table is opened.
    if (ConditionDialogOpener)
        ConditionDialogOpener(this);
    QApplication::restoreOverrideCursor();
    // This worksheet, not the active one: the MDI area may name none right after a
    // modal dialog has closed.
    if (!PendingSQL.isEmpty())
        OpenTableData();
}

// Copies the name of a node at object level whatever its type, without asking the database whether
// the object still exists.
void TfmSQLChild::CopyObjectName()
{
    if (!dxObjTree)
        return;
    QTreeWidgetItem *node = dxObjTree->currentItem();
    int level = 0;
    for (QTreeWidgetItem *up = node; up && up->parent(); up = up->parent())
        ++level;
    if (!node || level != 2)
        return;
    GetSelectedObject();
    // Mode 1 lets a link name's "@" and "." pass, so "REMOTE.EXAMPLE.COM" stays bare.
    QGuiApplication::clipboard()->setText(
        sqltext::identifierAsWritten(SelectedObject, NeedsDoubleQuote(SelectedObject, 1)));
}

void TfmSQLChild::registerOpenTableCommands()
{
    if (!fmSQLMain)
        return;
    const auto on = &TfmSQLChild::forActiveChild;
    // The kind given here must equal the text in the tree's type column, or OpenObjectData returns
    // without doing anything.
    fmSQLMain->setCommandHandler(QStringLiteral("dxOpenAll"), on([](TfmSQLChild *c) {
                                     c->OpenObjectData(QStringLiteral("TABLE"), false);
                                 }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxViewExecute"), on([](TfmSQLChild *c) {
                                     c->OpenObjectData(QStringLiteral("VIEW"), false);
                                 }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxAddCondition"), on([](TfmSQLChild *c) {
                                     c->OpenObjectData(QStringLiteral("TABLE"), true);
                                 }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxViewCondition"),
                                 on([](TfmSQLChild *c) { c->OpenObjectData(QStringLiteral("VIEW"), true); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxReQuery"), on([](TfmSQLChild *c) { c->RequeryResult(); }));
    // Matched by prefix: each command whose name begins with dxCopyN gets the same handler, so a
    // new one with that prefix needs no line here.
    for (const MainCommands::Command &c : MainCommands::commands())
        if (c.name.startsWith(QLatin1String("dxCopyN")))
            fmSQLMain->setCommandHandler(c.name, on([](TfmSQLChild *w) { w->CopyObjectName(); }));
    registerResultObjectCommands();
}
