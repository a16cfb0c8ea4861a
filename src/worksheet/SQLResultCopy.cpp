// Copying a result to the clipboard as tab-separated text, selecting every cell, and
// the column list's selection commands.

#include "worksheet/SQLChild.h"

#include "core/ApplicationErrors.h"
#include "oradb/OraQuery.h"
#include "platform/MessageBoxes.h"
#include "results/ResultCopy.h"
#include "results/ResultGrid.h"
#include "results/ResultSelectionCopy.h"
#include "worksheet/WaitMsg.h"
#include "worksheet/WorksheetRun.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace WorksheetRun;
using ResultCopy::CellTextWithTab;

namespace {

using ResultSelectionCopy::shownColumns;

// Appends one record's cells of columns to text; last is the column that ends the
// line without a TAB.
void appendCells(QString &text, const OraQuery *dataset, int row, const QList<int> &columns, int last)
{
    for (int column : columns)
        text += CellTextWithTab(dataset->displayText(row, column), column, last);
    text += QLatin1String("\r\n");
}

bool gridShown(const ResultGrid *grid)
{
    return grid && !grid->isHidden() && grid->model() && !shownColumns(grid).isEmpty();
}

} // namespace

void TfmSQLChild::SelectAllCells()
{
    ResultTab *tab = resultTab(currentTabIndex(), currentResultIndex());
    if (!tab || !tab->grid || tab->grid->isHidden())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    tab->grid->selectAll();
    QApplication::restoreOverrideCursor();
}

void TfmSQLChild::CopySelection()
{
    ResultTab *tab = resultTab(currentTabIndex(), currentResultIndex());
    if (!tab || !tab->table || !tab->table->isActive() || !gridShown(tab->grid))
        return;
    ResultGrid *grid = tab->grid;
    OraQuery *dataset = tab->table;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<int> columns = shownColumns(grid);
    const int rowCount = grid->model()->rowCount();
    const ResultCopy::GridSelection selection = ResultCopy::classify(
        grid->selectionModel()->selection(), rowCount, *std::min_element(columns.begin(), columns.end()),
        *std::max_element(columns.begin(), columns.end()));
    using Kind = ResultCopy::SelectionKind;

    if (selection.kind == Kind::None) {
        const QModelIndex current = grid->currentIndex();
        if (current.isValid() && !dataset->isNull(current.row(), current.column()))
            QGuiApplication::clipboard()->setText(dataset->displayText(current.row(), current.column()));
        QApplication::restoreOverrideCursor();
        return;
    }

    WaitCancelRequested = false;
    ResultOutputKind = 2;
    // The box is a window of the main window: the worksheet is disabled while the
    // copy runs, and the cancel button must stay usable.
    auto *box = new TfmWaitMsg(window());
    box->Label1->hide();
    box->pbWait->hide();
    box->Label2->setText(QStringLiteral("選択範囲をコピーしています．．．．．"));
    box->resize(box->width(), 120);
    box->btnCancel->move(box->btnCancel->x(), 60);
    if (WaitTimer)
        WaitTimer->start();
    SetExecutingMenus(1);
    setCommand(QStringLiteral("dxCancel"), false);
    grid->setEnabled(false);
    setEnabled(false);
    QCoreApplication::processEvents();
    const QModelIndex bookmark = grid->currentIndex();

    try {
        const QLocale english(QLocale::English);
        ResultSelectionCopy::Progress progress;
        progress.cancelled = [this] { return WaitCancelRequested; };
        progress.report = [box, &english](int lines) {
            box->Label1->setText(english.toString(lines) + QStringLiteral(" レコード"));
            box->Label1->show();
            QCoreApplication::processEvents();
        };
        const QString text = ResultSelectionCopy::text(grid, dataset, selection, progress);
        QGuiApplication::clipboard()->setText(text);
    } catch (const std::exception &e) {
        if (WaitTimer)
            WaitTimer->stop();
        QApplication::restoreOverrideCursor();
        const auto *oraError = dynamic_cast<const OraDbException *>(&e);
        MessageBoxes::warning(this, QStringLiteral("選択範囲のコピーに失敗しました。\n") +
                                        (oraError ? oraError->message() : QString::fromUtf8(e.what())));
    }

    QCoreApplication::processEvents();
    if (WaitTimer)
        WaitTimer->stop();
    box->hide();
    // One box per copy, gone with the copy: none piles up until the worksheet closes.
    delete box;
    SetExecutingMenus(0);
    grid->setEnabled(true);
    if (bookmark.isValid())
        grid->selectionModel()->setCurrentIndex(bookmark, QItemSelectionModel::NoUpdate);
    ResultOutputKind = 0;
    setEnabled(true);
    setFocus();
    // The wait box's timer may have taken the cursor back already.
    QApplication::restoreOverrideCursor();
}

void TfmSQLChild::CopyAllResults()
{
    const int k = currentTabIndex();
    if (k < 0 || k >= Results.size() || Results[k].isEmpty())
        return;
    SetExecutingMenus(1);
    setCommand(QStringLiteral("dxCancel"), false);
    setEnabled(false);
    QCoreApplication::processEvents();
    QString text;
    const auto finish = [this] {
        SetExecutingMenus(0);
        setEnabled(true);
        setFocus();
    };
    for (int r = 0; r < Results[k].size(); ++r) {
        const ResultTab &tab = Results[k][r];
        const QString number = QString::number(r + 1) + QLatin1Char('\t');
        // A closed result tab keeps its grid while its dataset is closed: it gives its
        // number line, as a result without rows does.
        const bool closed = !TabResultPages[k]->isTabVisible(r);
        if (closed || !tab.table || !tab.table->isActive() || !tab.table->isQuery() ||
            tab.table->statementType() != 4 || !gridShown(tab.grid)) {
            text += number + QLatin1String("\r\n\r\n");
            continue;
        }
        ResultGrid *grid = tab.grid;
        const QModelIndex bookmark = grid->currentIndex();
        grid->setEnabled(false);
        try {
            const QList<int> columns = shownColumns(grid);
            const int last = columns.last();
            bool first = true;
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                if (grid->isRowHidden(row))
                    continue;
                text += first ? number : QStringLiteral("\t");
                first = false;
                appendCells(text, tab.table, row, columns, last);
                if ((row & 0x3ff) == 0)
                    QCoreApplication::processEvents();
            }
            if (first)
                text += number + QLatin1String("\r\n");
            text += QLatin1String("\r\n");
        } catch (const std::exception &e) {
            grid->setEnabled(true);
            if (bookmark.isValid())
                grid->selectionModel()->setCurrentIndex(bookmark, QItemSelectionModel::NoUpdate);
            finish();
            reportApplicationError(e);
            return;
        }
        grid->setEnabled(true);
        if (bookmark.isValid())
            grid->selectionModel()->setCurrentIndex(bookmark, QItemSelectionModel::NoUpdate);
    }
    QGuiApplication::clipboard()->setText(text);
    QCoreApplication::processEvents();
    finish();
}

void TfmSQLChild::SelectAllResultFields()
{
    ResultTab *tab = resultTab(currentTabIndex(), currentResultIndex());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (tab && tab->columnList && tab->columnList->topLevelItemCount() > 0)
        tab->columnList->selectAll();
    QApplication::restoreOverrideCursor();
}

void TfmSQLChild::CheckResultFields(int mode)
{
    ResultTab *tab = resultTab(currentTabIndex(), currentResultIndex());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (tab && tab->columnList) {
        // Checking an entry shows its grid column through the list's change handler.
        for (QTreeWidgetItem *item : tab->columnList->selectedItems())
            item->setCheckState(0, mode == 0 ? Qt::Checked : Qt::Unchecked);
    }
    QApplication::restoreOverrideCursor();
}
