// The server-side re-sort of a result on a title click, and the question before
// unapplied edits of a result are dropped.

#include "worksheet/SQLChild.h"

#include "core/Settings.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"
#include "worksheet/StatementText.h"
#include "worksheet/WorksheetRun.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QToolButton>

using namespace WorksheetRun;

namespace {

QString layoutKey()
{
    return Registry::ProductKey + QStringLiteral("\\TfmSQLChild");
}

// "経過時間 ： 5 秒", from a minute on "経過時間 ： 1 分 5 秒".
QString resortRunningTime(qint64 ms)
{
    const qint64 e = ms / 1000;
    if (e < 60)
        return QStringLiteral("経過時間 ： ") + QString::number(e) + QStringLiteral(" 秒");
    return QStringLiteral("経過時間 ： ") + QString::number(e / 60) + QStringLiteral(" 分 ") +
           QString::number(e % 60) + QStringLiteral(" 秒");
}

void runServerSort(TfmSQLChild *w, int k, int r, int column, Qt::SortOrder order, bool firstMark);

} // namespace

bool TfmSQLChild::isServerSortable(int k, int r, int column) const
{
    if (k < 0 || k >= Results.size() || r < 0 || r >= Results[k].size())
        return false;
    const OraQuery *dataset = Results[k][r].table;
    if (!dataset || !dataset->isActive() || column < 0 || column >= dataset->fields().size())
        return false;
    // Numbering functions number the rows by the statement's own order: a new order
    // would renumber them.
    const QString sql = dataset->sql();
    for (const char *numbering : {"RANK()", "DENSE_RANK()", "ROW_NUMBER()"})
        if (sql.contains(QLatin1String(numbering), Qt::CaseSensitive))
            return false;
    return dataset->fields()[column].isPlain();
}

bool TfmSQLChild::ConfirmDiscardResultEdits(int k, int r, const QString &question)
{
    ResultTab *tab = resultTab(k, r);
    if (!tab || !tab->table || !tab->table->isActive())
        return true;
    if (!tab->table->updatesPending() && !tab->table->modified())
        return true;
    return MessageBoxes::confirmYesNo(this, question, MessageBoxes::Answer::No) == MessageBoxes::Answer::Yes;
}

void TfmSQLChild::GridTitleBtnClick(int column)
{
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    if (!isServerSortable(k, r, column))
        return;
    TitleSortState = Results[k][r].grid->horizontalHeader()->sortIndicatorSection() == column ? 0 : 1;
}

void TfmSQLChild::GridTitleClick(int)
{
    // The header has already marked a new column ascending (its own flip); what is
    // left is the state.
    TitleSortState = TitleSortState == 1 ? -1 : 0;
}

void TfmSQLChild::GridSortMarkingChanged(int column, Qt::SortOrder order)
{
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    if (column < 0 || !isServerSortable(k, r, column))
        return;
    // Runs once the title click is over: the header is not rebuilt under its own
    // mouse handler.
    const int sortState = TitleSortState;
    QTimer::singleShot(0, this, [this, k, r, column, order, sortState] {
        ResultTab *tab = resultTab(k, r);
        if (!tab || !tab->grid || ExecutingSQL || !isEnabled())
            return;
        QHeaderView *header = tab->grid->horizontalHeader();
        // A later change of the indicator has its own run.
        if (header->sortIndicatorSection() != column || header->sortIndicatorOrder() != order)
            return;
        if (!isServerSortable(k, r, column))
            return;
        if (!ConfirmDiscardResultEdits(k, r, ResultStatusText::kUnappliedEditsSort)) {
            tab->grid->restoreSortIndicator(tab->grid->previousSortColumn(), tab->grid->previousSortOrder());
            return;
        }
        runServerSort(this, k, r, column, order, sortState == 1);
    });
}

namespace {

void runServerSort(TfmSQLChild *w, int k, int r, int column, Qt::SortOrder order, bool firstMark)
{
    ResultTab &tab = w->Results[k][r];
    OraQuery *dataset = tab.table;
    ResultGrid *grid = tab.grid;
    ResultStatusBar *bar = tab.statusBar;
    QsciScintilla *view = tab.textView;
    const QString key = layoutKey();
    const QString field = dataset->fields()[column].name;
    const bool keyed = !dataset->keyFields().isEmpty();
    bool cancelled = false;
    QString failure;
    try {
        // No other command while the sort runs.
        w->SetExecutingMenus(1);
        w->enableTrees(false);
        w->setEnabled(false);
        // The indicator is saved with the layout and comes back with it.
        grid->saveLayout(key);
        // By the field's place in the select list, so that an alias in lower case or
        // with blanks and an expression sort by the column clicked.
        const QString position = QString::number(column + 1);
        const bool descending = !firstMark && order == Qt::DescendingOrder;
        bar->setPanelText(1,
                          QStringLiteral("実行結果を\"") + field + QStringLiteral("\"でソート中．．．．．"));
        QCoreApplication::processEvents();
        w->LastErrorText.clear();
        w->ExecCancelRequested = false;
        QElapsedTimer start;
        start.start();
        grid->clearSortIndicator();
        // The filter is taken off while the dataset reopens, and put back on the sorted rows.
        const QString filter = grid->filterText();
        grid->setFiltered(false);
        grid->setFilterText(QString());
        grid->setResultModel(nullptr);
        dataset->close();
        dataset->setOrderBy(descending ? position + QStringLiteral(" DESC") : position);
        dataset->setFetchRows(Settings.FetchRows > 0 ? Settings.FetchRows : 25);
        dataset->setNonBlocking(true);
        // Errors of the statement are taken here, not shown by the error handler.
        w->ExecutingSQL = true;
        try {
            dataset->open();
        } catch (const OraDbException &e) {
            w->LastErrorText = e.message();
        }
        // The server sorts; Esc ends the wait.
        while (w->LastErrorText.isEmpty() && !w->ExecCancelRequested &&
               (dataset->executing() || dataset->fetching())) {
            bar->setPanelText(3, resortRunningTime(start.elapsed()));
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        QCoreApplication::processEvents();
        takeUnreportedError(w, dataset);
        cancelled = w->ExecCancelRequested;
        w->ExecutingSQL = false;
        if (cancelled) {
            // A cancelled sort leaves no rows: the text view shows in the grid's place.
            dataset->close();
            bar->setPanelText(0, ResultStatusText::kCancelled);
            grid->hide();
            w->setColumnListShown(k, r, false);
            tab.toolPanel->hide();
            view->show();
            view->raise();
            bar->setPanelText(3, QString());
        } else if (!w->LastErrorText.isEmpty()) {
            failure = w->LastErrorText;
        } else {
            // The sorted rows, filtered as before, with the first record current.
            w->showResultGrid(k, r, keyed);
            if (!filter.isEmpty()) {
                grid->setFilterText(filter);
                grid->setFiltered(true);
            }
            // A re-query runs the statement as now sorted.
            tab.sql = dataset->sql();
            bar->setPanelText(0, StatementText::groupedNumber(dataset->recordCount()) +
                                     QStringLiteral(" 件選択されました。"));
            if (dataset->recordCount() > 0 && grid->model()) {
                int first = 0;
                while (first < grid->model()->columnCount() - 1 && grid->isColumnHidden(first))
                    ++first;
                grid->setCurrentIndex(grid->model()->index(
                    grid->rowOfRecordNumber(1) < 0 ? 0 : grid->rowOfRecordNumber(1), first));
            }
            bar->setPanelText(3, grid->positionText(keyed));
        }
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    w->ExecutingSQL = false;
    if (!failure.isEmpty()) {
        dataset->close();
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    // Whatever happened, the worksheet takes commands again.
    bar->setPanelText(1, QString());
    bar->setPanelText(2, QString());
    w->setEnabled(true);
    w->setFocus();
    w->SetExecutingMenus(0);
    w->enableTrees(true);
    // The layout comes back whatever happened, and the key goes.
    grid->restoreLayout(key);
    {
        Registry reg;
        reg.deleteKey(key);
    }
    if (!failure.isEmpty()) {
        // The error is told, then left in the text view: no blank result stays behind.
        MessageBoxes::warning(w, failure);
        showRunFailure(w, k, r, failure);
        tab.toolPanel->hide();
    }
    // The tab's edit state follows the result as it is now.
    const bool editable = keyed && !w->ReadOnlyConnection && gridEditingBuilt() && dataset->isActive();
    grid->setEditing(editable);
    tab.applyButton->setEnabled(editable);
    tab.addButton->setEnabled(editable);
    tab.deleteButton->setEnabled(editable);
}

} // namespace
