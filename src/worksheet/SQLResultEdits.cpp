// Editing a result: applying the grid's cached edits to the database, appending
// records, deleting them, and the pending-edit indicator that follows them.

#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"
#include "oradb/OraSession.h"
#include "platform/MessageBoxes.h"
#include "results/ResultCopy.h"
#include "results/ResultGrid.h"
#include "results/ResultGridEdits.h"
#include "results/ResultStatusBar.h"
#include "worksheet/WorksheetRun.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QToolButton>

#include <optional>

using namespace WorksheetRun;

namespace {

bool editableResult(const OraQuery *dataset)
{
    return dataset && dataset->isActive() && !dataset->keyFields().isEmpty();
}

// Appended records the user left as they came: nothing to write, so nothing pending.
// They are dropped before an apply, which would otherwise insert a row of NULLs.
int dropUntouchedAppends(OraQuery *dataset, QAbstractItemModel *model)
{
    int dropped = 0;
    for (int row = dataset->recordCount() - 1; row >= 0; --row) {
        if (dataset->updateStatus(row) != OraQuery::UpdateStatus::Inserted)
            break;
        bool blank = true;
        for (int c = 0; c < dataset->fields().size() && blank; ++c)
            blank = dataset->isNull(row, c);
        if (!blank)
            break;
        if (model)
            model->removeRows(row, 1);
        else
            dataset->deleteRecordAt(row);
        ++dropped;
    }
    return dropped;
}

// What an edit of records works on: an open result in a grid with a visible column.
struct RecordEdit
{
    ResultTab *tab = nullptr;
    ResultGrid *grid = nullptr;
    // The first and last visible grid column, by position.
    int first = -1;
    int last = -1;

    // The selection over every row of the grid, the visible columns wide.
    ResultCopy::GridSelection selection() const
    {
        return ResultCopy::classify(grid->selectionModel()->selection(), grid->model()->rowCount(), first,
                                    last);
    }
};

std::optional<RecordEdit> recordEdit(ResultTab *tab)
{
    if (!tab || !tab->table || !tab->table->isActive() || !tab->grid || !tab->grid->model())
        return std::nullopt;
    RecordEdit edit{tab, tab->grid};
    const QAbstractItemModel *model = edit.grid->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (edit.grid->isColumnHidden(c))
            continue;
        if (edit.first < 0)
            edit.first = c;
        edit.last = c;
    }
    if (edit.first < 0)
        return std::nullopt;
    return edit;
}

// Puts the keyboard on a new record: its first cell the user can type in (the
// first shown one when none is), wherever the command came from.
void focusNewRecord(const RecordEdit &edit, int row)
{
    QAbstractItemModel *model = edit.grid->model();
    int column = edit.first;
    for (int c = edit.first; c <= edit.last; ++c) {
        if (!edit.grid->isColumnHidden(c) && (model->flags(model->index(row, c)) & Qt::ItemIsEditable)) {
            column = c;
            break;
        }
    }
    edit.grid->setCurrentIndex(model->index(row, column));
    edit.grid->scrollTo(edit.grid->currentIndex());
    edit.grid->setFocus(Qt::OtherFocusReason);
}

QString grouped(int n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

void TfmSQLChild::showPendingEdits(int k, int r)
{
    ResultTab *tab = resultTab(k, r);
    if (!tab || !tab->table || !tab->statusBar || !tab->applyButton)
        return;
    OraQuery *dataset = tab->table;
    const bool pending = dataset->isActive() && (dataset->updatesPending() || dataset->modified());
    tab->statusBar->setPanelText(2, pending ? QStringLiteral("変更あり") : QString());
    if (QAction *image =
            mainCommand(pending ? QStringLiteral("dxApplyGrid1") : QStringLiteral("dxApplyGrid2")))
        tab->applyButton->setIcon(image->icon());
    // The main window's pair follows the result the user looks at.
    if (k != currentTabIndex() || r != currentResultIndex() || ReadOnlyConnection || !editableResult(dataset))
        return;
    setCommand(QStringLiteral("dxApplyGrid1"), pending, pending);
    setCommand(QStringLiteral("dxApplyGrid2"), !pending, !pending);
}

void TfmSQLChild::ApplyGridEdits()
{
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    ResultTab *tab = resultTab(k, r);
    if (!tab || !tab->table || !tab->table->isActive())
        return;
    OraQuery *dataset = tab->table;
    // A cell still being typed in belongs to the edits: a tool button or a menu takes
    // no focus from the cell editor, so its text is written first.
    // Only an open cell editor is handed over: the grid refuses (and warns about) any
    // other widget, such as its frozen columns or a scroll bar that holds the focus.
    if (ResultGrid *grid = tab->grid; grid && grid->cellEditorOpen()) {
        QWidget *editor = QApplication::focusWidget();
        while (editor && editor->parentWidget() != grid->viewport())
            editor = editor->parentWidget();
        if (editor)
            QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget *, editor));
        // A text its field refused stays in its cell to be corrected: nothing is applied.
        if (grid->cellEditRefused())
            return;
    }
    if (!dataset->updatesPending() && !dataset->modified())
        return;
    if (MessageBoxes::confirmYesNo(this, QStringLiteral("結果グリッドの編集をデータベースに反映しますか？"),
                                   MessageBoxes::Answer::No) != MessageBoxes::Answer::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        dropUntouchedAppends(dataset, tab->grid ? tab->grid->model() : nullptr);
        if (!Session->inTransaction())
            Session->startTransaction();
        dataset->applyUpdates();
        Session->commit();
        dataset->commitUpdates();
    } catch (const std::exception &e) {
        const QString text = dynamic_cast<const OraDbException *>(&e)
                                 ? static_cast<const OraDbException &>(e).message()
                                 : QString::fromUtf8(e.what());
        // The edits stay in the grid to be corrected and applied again; whatever the
        // session did since its last commit goes with them.
        dataset->restoreUpdates();
        try {
            Session->rollback();
        } catch (const std::exception &) {
            // A session that is gone has nothing left to undo.
        }
        setCommand(QStringLiteral("dxCommit"), false);
        setCommand(QStringLiteral("dxRollback"), false);
        QApplication::restoreOverrideCursor();
        showPendingEdits(k, r);
        // The record the server refused is shown before the message, as refused input is.
        if (tab->grid)
            tab->grid->showRefusedCell(dataset->failedRow(), dataset->failedColumn());
        MessageBoxes::warning(this, QStringLiteral("データベースへの更新に失敗しました。\n") + text);
        return;
    }
    setCommand(QStringLiteral("dxCommit"), false);
    setCommand(QStringLiteral("dxRollback"), false);
    ResultGrid *grid = tab->grid;
    showPendingEdits(k, r);
    if (dataset->recordCount() == 0) {
        tab->statusBar->setPanelText(3, QStringLiteral("0 行, 0 列"));
    } else {
        dataset->first();
        int column = grid && grid->currentIndex().isValid() ? grid->currentIndex().column() : 1;
        if (grid && grid->model()) {
            int row = 0;
            while (row < grid->model()->rowCount() - 1 && grid->isRowHidden(row))
                ++row;
            grid->setCurrentIndex(grid->model()->index(row, column));
        }
        const int number = editableResult(dataset) ? column : column + 1;
        tab->statusBar->setPanelText(3, QStringLiteral("1 行, ") + grouped(std::max(number, 1)) +
                                            QStringLiteral(" 列"));
    }
    if (grid)
        grid->viewport()->update();
    QApplication::restoreOverrideCursor();
}

namespace {

// Appends a blank record after every fetched one: the row it takes, or -1; oddColour says
// whether the new row is painted in the odd-row colour.
int appendRow(OraQuery *dataset, QAbstractItemModel *model, bool &oddColour)
{
    dataset->fetchRemaining();
    dataset->last();
    oddColour = dataset->recNo() % 2 == 0;
    const int row = model->rowCount();
    return model->insertRows(row, 1) ? row : -1;
}

} // namespace

void TfmSQLChild::AppendResultRecord()
{
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    const std::optional<RecordEdit> edit = recordEdit(resultTab(k, r));
    if (!edit)
        return;
    ResultTab *tab = edit->tab;
    ResultGrid *grid = edit->grid;
    QAbstractItemModel *model = grid->model();
    OraQuery *dataset = tab->table;
    const int row = appendRow(dataset, model, NewRowOddColor);
    if (row < 0)
        return;
    dataset->last();
    focusNewRecord(*edit, row);
    showPendingEdits(k, r);
}

void TfmSQLChild::AppendRecordCopy()
{
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    const std::optional<RecordEdit> edit = recordEdit(resultTab(k, r));
    if (!edit)
        return;
    ResultTab *tab = edit->tab;
    ResultGrid *grid = edit->grid;
    const ResultCopy::GridSelection selection = edit->selection();
    if (selection.kind != ResultCopy::SelectionKind::Rows || selection.rows.size() != 1)
        return;
    OraQuery *dataset = tab->table;
    const int source = selection.rows.first();
    QVariantList values;
    for (int c = 0; c < dataset->fields().size(); ++c)
        values.append(dataset->value(source, c));
    QAbstractItemModel *model = grid->model();
    const int row = appendRow(dataset, model, NewRowOddColor);
    if (row < 0)
        return;
    // Field 0 is the record's ROWID: the copy is a record of its own.
    try {
        for (int c = 1; c < values.size(); ++c)
            dataset->setRecordValue(row, c, values[c]);
    } catch (const OraDbException &e) {
        MessageBoxes::warning(this, e.message());
    }
    dataset->last();
    grid->clearSelection();
    focusNewRecord(*edit, row);
    grid->viewport()->update();
    showPendingEdits(k, r);
}

void TfmSQLChild::DeleteResultRecords()
{
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    const std::optional<RecordEdit> edit = recordEdit(resultTab(k, r));
    if (!edit)
        return;
    ResultTab *tab = edit->tab;
    ResultGrid *grid = edit->grid;
    const int first = edit->first;
    QAbstractItemModel *model = grid->model();
    const ResultCopy::GridSelection selection = edit->selection();
    using Kind = ResultCopy::SelectionKind;
    if (selection.kind == Kind::Columns)
        return;

    // The rows to delete, as the grid shows them (rows the filter hides are not records).
    QList<int> rows;
    switch (selection.kind) {
    case Kind::None:
        if (grid->currentIndex().isValid())
            rows << grid->currentIndex().row();
        break;
    case Kind::Rows:
        rows = selection.rows;
        break;
    case Kind::Rectangle:
        for (int row = selection.top; row <= selection.bottom && row < model->rowCount(); ++row)
            if (!grid->isRowHidden(row))
                rows << row;
        break;
    case Kind::All:
        for (int row = 0; row < model->rowCount(); ++row)
            if (!grid->isRowHidden(row))
                rows << row;
        break;
    case Kind::Columns:
        break;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    grid->setUpdatesEnabled(false);
    try {
        if (tab->table->state() != OraQuery::EditState::Browse)
            tab->table->cancel();
        // From the bottom up, in runs of neighbours: the rows above keep their numbers.
        for (qsizetype i = rows.size() - 1; i >= 0;) {
            qsizetype j = i;
            while (j > 0 && rows[j - 1] == rows[j] - 1)
                --j;
            if (!model->removeRows(rows[j], int(i - j + 1)))
                throw OraDbException(OraDbError{-1, QStringLiteral("この結果は編集できません。"), -1});
            i = j - 1;
        }
    } catch (const OraDbException &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    grid->setUpdatesEnabled(true);
    grid->clearSelection();
    if (model->rowCount() > 0 && !grid->currentIndex().isValid())
        grid->setCurrentIndex(model->index(std::min(rows.value(0), model->rowCount() - 1), first));
    showPendingEdits(k, r);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        const QString head = selection.kind == Kind::Rows
                                 ? QStringLiteral("選択レコードの削除に失敗しました、")
                                 : QStringLiteral("選択レコードの削除に失敗しました。");
        MessageBoxes::warning(this, head + u'\n' + failure);
    }
}

void TfmSQLChild::registerResultCommands()
{
    if (!fmSQLMain)
        return;
    const auto on = &TfmSQLChild::forActiveChild;
    for (const char *name : {"dxApplyGrid1", "dxApplyGrid2"})
        fmSQLMain->setCommandHandler(QLatin1String(name), on([](TfmSQLChild *c) { c->ApplyGridEdits(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxAddRec"),
                                 on([](TfmSQLChild *c) { c->AppendResultRecord(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxDelRec"),
                                 on([](TfmSQLChild *c) { c->DeleteResultRecords(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxAddCopyRec"),
                                 on([](TfmSQLChild *c) { c->AppendRecordCopy(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxSelAllGrid"),
                                 on([](TfmSQLChild *c) { c->SelectAllCells(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxCopySelRec"),
                                 on([](TfmSQLChild *c) { c->CopySelection(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxCopyRsltAll"),
                                 on([](TfmSQLChild *c) { c->CopyAllResults(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxColSelectAll"),
                                 on([](TfmSQLChild *c) { c->SelectAllResultFields(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxColSearchChk"),
                                 on([](TfmSQLChild *c) { c->CheckResultFields(0); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxColSearchChkOut"),
                                 on([](TfmSQLChild *c) { c->CheckResultFields(1); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxPrnSelRslt"),
                                 on([](TfmSQLChild *c) { c->ExportResult(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxSaveBinary"),
                                 on([](TfmSQLChild *c) { c->SaveBinaryField(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxWriteBinary"),
                                 on([](TfmSQLChild *c) { c->LoadBinaryField(); }));
}
