// The result grid's handlers: position and edit mark in the status bar, keys, clicks
// and the command state they set, cell colours, clearing cells to NULL, the title
// filters, the width at a title's edge and frozen columns.

#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "core/Settings.h"
#include "oradb/OraDbError.h"
#include "oradb/OraNumber.h"
#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"
#include "platform/Cp932.h"
#include "platform/MessageBoxes.h"
#include "results/ResultFilter.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"
#include "results/ResultTexts.h"
#include "worksheet/WorksheetRun.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <set>

using namespace WorksheetRun;

namespace {

// Windows colour values: red in the lowest byte; the negative values name the
// system colours, which follow the palette here.
QColor gridColor(qint32 value, const QPalette &palette)
{
    // The two named system colours are tested before the general negative case, which would
    // otherwise turn WindowText into the background colour.
    if (value == WinColor::Window)
        return palette.color(QPalette::Base);
    if (value == WinColor::WindowText)
        return palette.color(QPalette::Text);
    if (value < 0)
        return palette.color(QPalette::Base);
    // The mask drops the top byte. For 0x0080FF the low byte gives red 255, the next green 128 and
    // the third blue 0, which is orange.
    const quint32 v = quint32(value) & 0xFFFFFFu;
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Hands the grid's keys and clicks to the worksheet's handlers.
class GridEvents : public QObject
{
public:
    // The grid is the QObject parent, so the filter is deleted along with it and m_grid stays
    // valid for the filter's lifetime.
    GridEvents(TfmSQLChild *worksheet, ResultGrid *grid) : QObject(grid), m_worksheet(worksheet), m_grid(grid)
    {
    }

protected:
    // Keys arrive at the grid itself but mouse events at its viewport, which is why bindGridEvents
    // installs the filter on both and each case checks `watched`. Only a key press can be
    // swallowed, when GridKeyDown returns true; every other event goes on to the grid.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (watched == m_grid)
                return m_worksheet->GridKeyDown(static_cast<QKeyEvent *>(event));
            break;
        case QEvent::KeyRelease:
            if (watched == m_grid)
                m_worksheet->GridKeyUp(static_cast<QKeyEvent *>(event));
            break;
        case QEvent::MouseButtonPress:
            if (watched == m_grid->viewport())
                m_worksheet->GridMouseDown(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseButtonRelease:
            // The release runs after the grid has moved its current cell and selection.
            if (watched == m_grid->viewport()) {
                // Button and position are copied now because the event object no longer exists
                // when the timer fires.
                const auto *mouse = static_cast<QMouseEvent *>(event);
                const Qt::MouseButton button = mouse->button();
                const QPoint global = mouse->globalPosition().toPoint();
                // The worksheet is the timer's context object, so the call is dropped if the
                // worksheet is destroyed first. The QPointer covers the grid in the same way.
                QTimer::singleShot(0, m_worksheet,
                                   [w = m_worksheet, grid = QPointer<ResultGrid>(m_grid), button, global] {
                                       if (!grid)
                                           return;
                                       // The local position is worked out again from the global
                                       // one, in case the viewport has moved meanwhile.
                                       // GridMouseUp reads only the button and the global
                                       // position, so the empty button and modifier sets do not
                                       // matter to it.
                                       QMouseEvent release(QEvent::MouseButtonRelease,
                                                           grid->viewport()->mapFromGlobal(global), global,
                                                           button, Qt::NoButton, Qt::NoModifier);
                                       w->GridMouseUp(&release);
                                   });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    TfmSQLChild *m_worksheet;
    ResultGrid *m_grid;
};

} // namespace

// Measures a run of `count` zeros in the given font, giving column widths a digit as their unit. A
// negative count is treated as 0 and yields width 0.
int TfmSQLChild::MeasureDigitsWidth(const QFont &font, int count)
{
    return QFontMetrics(font).horizontalAdvance(QString(std::max(0, count), QLatin1Char('0')));
}

// Connects one result grid to this worksheet's handlers. It may run again for the same grid: the
// old event filter is deleted and the old connections are cut first, since otherwise each key,
// click or filter change would be handled twice.
void TfmSQLChild::bindGridEvents(int k, int r)
{
    ResultGrid *grid = Results[k][r].grid;
    // A result tab completed once more keeps one binding.
    for (QObject *old :
         grid->findChildren<QObject *>(QStringLiteral("ResultGridEvents"), Qt::FindDirectChildrenOnly))
        delete old;
    disconnect(grid, &ResultGrid::filterListRequested, this, nullptr);
    disconnect(grid, &ResultGrid::titleFiltersChanged, this, nullptr);
    disconnect(grid, &ResultGrid::titleEdgeClicked, this, nullptr);
    // A null signal cuts every connection from this header to the worksheet, not only the three
    // made below, so a header connection to the worksheet made elsewhere has to be set up after
    // this call.
    disconnect(grid->horizontalHeader(), nullptr, this, nullptr);
    auto *events = new GridEvents(this, grid);
    events->setObjectName(QStringLiteral("ResultGridEvents"));
    grid->installEventFilter(events);
    grid->viewport()->installEventFilter(events);
    grid->setCellParamsHandler([this](const QModelIndex &index, ResultGrid::CellParams &params) {
        GridGetCellParams(index, params);
    });
    // An empty result shows its blank area in the odd-row colour.
    QPalette palette = grid->palette();
    // System colours are looked up in the application's palette because the grid's own Base is the
    // entry being replaced; a second binding would otherwise start from the colour set by the
    // first.
    palette.setColor(QPalette::Base, gridColor(Settings.OddNoColor, QApplication::palette()));
    grid->setPalette(palette);
    connect(grid, &ResultGrid::filterListRequested, this,
            [this](int column) { GridFillSTFilterListValues(column); });
    connect(grid, &ResultGrid::titleFiltersChanged, this, [this] { GridApplyFilter(); });
    connect(grid, &ResultGrid::titleEdgeClicked, this, [this](int column) { GridCellMouseClick(column); });
    QHeaderView *header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionPressed, this, [this](int column) { GridTitleBtnClick(column); });
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { GridTitleClick(column); });
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { GridSortMarkingChanged(column, order); });
}

// Refreshes the record position in the status bar. The key, mouse and filter handlers call it
// after a possible move; it does nothing during an export or when the current result has no open
// dataset.
void TfmSQLChild::ResultAfterScroll()
{
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    ResultTab *tab = resultTab(k, r);
    if (ResultOutputKind != 0 || !tab || !tab->table || !tab->table->isActive())
        return;
    tab->statusBar->setPanelText(3, tab->grid->positionText(!tab->table->keyFields().isEmpty()));
}

namespace {

// The current result tab when its grid is `grid` and its dataset is open.
ResultTab *openResultOf(TfmSQLChild *w, const QObject *grid)
{
    // The handlers go through this check, so after a non-null answer they can use tab->table and
    // tab->grid without testing them again. The grid's model is not covered and is tested where it
    // is needed.
    ResultTab *tab = w->resultTab(w->currentTabIndex(), w->currentResultIndex());
    if (!tab || !tab->table || !tab->table->isActive() || !tab->grid)
        return nullptr;
    // A null `grid` skips the comparison and accepts the current tab's grid.
    if (grid && tab->grid != grid)
        return nullptr;
    return tab;
}

// The user-visible column number of a grid column.
int columnNumber(const ResultTab &tab, int column)
{
    // With key fields, column 0 holds the ROWID and is not counted, so grid column 3 is number 3.
    // Without them counting starts at column 0, and grid column 2 is number 3.
    return tab.table->keyFields().isEmpty() ? column + 1 : column;
}

} // namespace

// Returns true when the key has been dealt with and must not reach the grid, as GridEvents passes
// the answer on as the filter result. The order of the tests matters: the blocked keys come first,
// so the clearing branch is reached only for a plain Delete on an editable result. With no rows,
// all keys are left to the grid.
bool TfmSQLChild::GridKeyDown(QKeyEvent *event)
{
    ResultTab *tab = openResultOf(this, nullptr);
    if (!tab || !tab->grid->model() || tab->grid->model()->rowCount() == 0)
        return false;
    ResultGrid *grid = tab->grid;
    const QModelIndex current = grid->currentIndex();
    // The anchor, unless a rectangle is being dragged or extended.
    if (!(QApplication::mouseButtons() & Qt::LeftButton) && !(event->modifiers() & Qt::ShiftModifier)) {
        SelAnchorRecNo = grid->recordNumber(current.row());
        SelAnchorField = current.column();
    }
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool keyed = !tab->table->keyFields().isEmpty();
    // Ctrl+Delete and Insert, the grid's own record keys, do nothing.
    if (key == Qt::Key_Delete && ctrl)
        return true;
    if (key == Qt::Key_Insert)
        return true;
    // What a read-only result or connection must not do.
    // Without the apply command a cleared cell could never be written back.
    if (!keyed || ReadOnlyConnection || !gridEditingBuilt()) {
        if (key == Qt::Key_Delete)
            return true;
        if (!keyed && ctrl && (key == Qt::Key_V || key == Qt::Key_X))
            return true;
    }
    // Delete empties the selected cells.
    if (key == Qt::Key_Delete && !grid->cellEditorOpen()) {
        // With a cell editor open this branch is not taken, so Delete does not empty the whole
        // selection while the user is typing.
        ClearCellsToNull();
        return true;
    }
    // The selection copy is the main window's command.
    if (ctrl && key == Qt::Key_C) {
        if (QAction *copy = mainCommand(QStringLiteral("dxCopySelRec")); copy && copy->isEnabled())
            copy->trigger();
        // The key is swallowed even when the copy command is disabled or not found, so the grid's
        // own Ctrl+C handling never runs instead.
        return true;
    }
    return false;
}

// By the time the key is released, the grid has handled the press and moved its current cell, so
// this is where the end of the selection is recorded. GridKeyDown has stored the anchor, and with
// Shift held it leaves that anchor where it was.
void TfmSQLChild::GridKeyUp(QKeyEvent *)
{
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    ResultTab *tab = openResultOf(this, nullptr);
    if (!tab)
        return;
    ResultAfterScroll();
    const QModelIndex current = tab->grid->currentIndex();
    SelEndRecNo = tab->grid->recordNumber(current.row());
    SelEndField = columnNumber(*tab, current.column());
    showPendingEdits(k, r);
    const bool editable = !tab->table->keyFields().isEmpty() && !ReadOnlyConnection && gridEditingBuilt();
    // Copying a record needs one source, so the command is on only when whole rows are selected
    // and there is exactly one of them.
    setCommand(QStringLiteral("dxAddCopyRec"),
               editable && tab->grid->selectionKind() == ResultGrid::SelectionKind::Rows &&
                   tab->grid->selectedRowList().size() == 1);
}

void TfmSQLChild::GridMouseDown(QMouseEvent *)
{
    ResultTab *tab = openResultOf(this, nullptr);
    if (!tab)
        return;
    ResultAfterScroll();
    // The press lands before the grid moves its current cell: the anchor is the cell
    // under the mouse.
    const QModelIndex under = tab->grid->indexAt(tab->grid->viewport()->mapFromGlobal(QCursor::pos()));
    // A press on the blank area outside the cells gives an invalid index; the current cell then
    // serves as the anchor.
    const QModelIndex at = under.isValid() ? under : tab->grid->currentIndex();
    SelAnchorRecNo = tab->grid->recordNumber(at.row());
    SelAnchorField = columnNumber(*tab, at.column());
    // Columns of other types than string, number and date stay read-only: the
    // result model gives them no editor.
}

// Records the end of the selection, then sets the edit commands, the tab's buttons and the grid's
// edit mode together for one of three cases: read-only connection, editable result, or result that
// cannot be edited. GridEvents calls it from a zero timer, so the current cell and selection read
// here are the new ones.
void TfmSQLChild::GridMouseUp(QMouseEvent *event)
{
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    ResultTab *tab = openResultOf(this, nullptr);
    if (!tab)
        return;
    ResultGrid *grid = tab->grid;
    ResultAfterScroll();
    const QModelIndex current = grid->currentIndex();
    SelEndRecNo = grid->recordNumber(current.row());
    SelEndField = columnNumber(*tab, current.column());
    // While a statement runs, the position is still recorded but the command states are left as
    // they are.
    if (ExecutingSQL)
        return;
    OraQuery *dataset = tab->table;
    const bool keyed = !dataset->keyFields().isEmpty();
    const QStringList editCommands = {QStringLiteral("dxApplyGrid1"), QStringLiteral("dxApplyGrid2"),
                                      QStringLiteral("dxAddRec"), QStringLiteral("dxDelRec"),
                                      QStringLiteral("dxAddCopyRec")};
    const auto buttons = [tab](bool on) {
        tab->applyButton->setEnabled(on);
        tab->addButton->setEnabled(on);
        tab->deleteButton->setEnabled(on);
    };
    if (ReadOnlyConnection) {
        for (const QString &name : editCommands)
            setCommand(name, false, false);
        setCommand(QStringLiteral("dxResultToTbl"), false, false);
        setCommand(QStringLiteral("dxResultToView"), false, false);
        grid->setEditing(false);
        buttons(false);
    } else if (keyed && gridEditingBuilt()) {
        // The two apply commands are opposites: with changes pending dxApplyGrid1 is on and
        // dxApplyGrid2 off, and without changes the other way round.
        const bool pending = dataset->updatesPending() || dataset->modified();
        setCommand(QStringLiteral("dxApplyGrid1"), pending, pending);
        setCommand(QStringLiteral("dxApplyGrid2"), !pending, !pending);
        showPendingEdits(k, r);
        setCommand(QStringLiteral("dxAddRec"), true, true);
        setCommand(QStringLiteral("dxDelRec"), true, true);
        const bool oneRow =
            grid->selectionKind() == ResultGrid::SelectionKind::Rows && grid->selectedRowList().size() == 1;
        // Only the first flag follows the selection; the second stays true for any editable
        // result.
        setCommand(QStringLiteral("dxAddCopyRec"), oneRow, true);
        grid->setEditing(true);
        buttons(true);
    } else {
        for (const QString &name : editCommands)
            setCommand(name, false, false);
        grid->setEditing(false);
        buttons(false);
    }
    // These two commands do not depend on key fields, so they are on for uneditable results as
    // well. The read-only case has already turned them off above.
    if (!ReadOnlyConnection) {
        setCommand(QStringLiteral("dxResultToTbl"), true, true);
        setCommand(QStringLiteral("dxResultToView"), true, true);
    }
    const bool shown = grid->isVisible();
    for (const char *name : {"dxPrnSelRslt", "dxCopyRsltAll", "dxCopySelRec", "dxFixedCol", "dxResultClose",
                             "dxResultAllClose", "dxFieldWidth"})
        setCommand(QLatin1String(name), shown);
    if (shown) {
        setCommand(QStringLiteral("dxSaveBinary"), true);
        setCommand(QStringLiteral("dxWriteBinary"), true);
        // An owner name in the stored condition marks a result that came from the condition input,
        // the only kind that can return to it.
        const bool fromConditions = !tab->condition.Owner.isEmpty();
        setCommand(QStringLiteral("dxRtnCondition"), fromConditions, fromConditions);
    } else {
        setCommand(QStringLiteral("dxRtnCondition"), false, false);
    }
    // The text follows the same count that ToggleFrozenColumns tests, so it names what the next
    // call will do.
    if (QAction *fixed = mainCommand(QStringLiteral("dxFixedCol")))
        fixed->setText(grid->frozenColumnCount() == 0 ? QStringLiteral("フィールドを固定する")
                                                      : QStringLiteral("フィールド固定を解除する"));
    // The menu opens last so that its entries already show the states set above.
    if (event->button() == Qt::RightButton && fmSQLMain)
        if (QMenu *popup = fmSQLMain->popup(QStringLiteral("dxRGridPopup")))
            popup->popup(event->globalPosition().toPoint());
}

// Chooses the colours of one cell while the grid paints. The row decides the background first, and
// a search column then replaces it. Since this runs for each painted cell, anything slow added
// here slows down scrolling.
void TfmSQLChild::GridGetCellParams(const QModelIndex &index, ResultGrid::CellParams &params)
{
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    ResultTab *tab = resultTab(k, r);
    // A grid being painted is the current one; any other keeps its own colours.
    if (!tab || !tab->table || !tab->grid || tab->grid->model() != index.model())
        return;
    OraQuery *dataset = tab->table;
    if (!dataset->isActive())
        return;
    const QPalette &palette = tab->grid->palette();
    // Limited to the key column so that the other cells of a row do not repeat the call.
    if (!dataset->keyFields().isEmpty() && index.column() == 0)
        showPendingEdits(k, r);
    const QColor odd = gridColor(Settings.OddNoColor, QApplication::palette());
    const QColor even = gridColor(Settings.EvenNoColor, QApplication::palette());
    // An empty result gets the odd-row colour, matching the blank area set in bindGridEvents. The
    // inserted record is found by position: recNo() counts from 1 and rows from 0, so recNo 5 is
    // row 4.
    if (dataset->recordCount() == 0) {
        params.background = odd;
    } else if (dataset->state() == OraQuery::EditState::Insert && index.row() == dataset->recNo() - 1) {
        // The record being appended has no number yet.
        params.background = NewRowOddColor ? odd : even;
    } else {
        // Striping goes by record number: 1, 3 and 5 take the odd colour, 2 and 4 the even one.
        params.background = tab->grid->recordNumber(index.row()) % 2 == 1 ? odd : even;
    }
    // A negative index means no column is marked. The marked column gets its own background and
    // leaves the text colour as passed in; other cells get the palette's text colour.
    if (tab->searchColumnIndex >= 0 && index.column() == tab->searchColumnIndex &&
        !tab->grid->isColumnHidden(index.column()))
        params.background = gridColor(Settings.SearchColColor, QApplication::palette());
    else
        params.text = palette.color(QPalette::Text);
}

// Sets the selected cells to NULL in three steps: turn the selection into row and field lists,
// write record by record, then repaint and report. It does not check whether editing is allowed;
// GridKeyDown does that before calling.
void TfmSQLChild::ClearCellsToNull()
{
    ResultTab *tab = openResultOf(this, nullptr);
    if (!tab)
        return;
    ResultGrid *grid = tab->grid;
    OraQuery *dataset = tab->table;
    QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    // No path returns between here and the restore near the end, which keeps the cursor stack
    // balanced. An early return added in between would have to restore it as well.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int columns = model->columnCount();
    QList<int> rows;
    QList<int> fields;
    // Stays true for every selection kind except whole columns, and decides what happens to a
    // record when one of its fields is refused.
    bool eachField = true;
    switch (grid->selectionKind()) {
    case ResultGrid::SelectionKind::None:
        // Without a selection only the current cell is cleared. If there is none, both lists stay
        // empty and the loops below do nothing.
        if (grid->currentIndex().isValid()) {
            rows << grid->currentIndex().row();
            fields << grid->currentIndex().column();
        }
        break;
    case ResultGrid::SelectionKind::Rows:
        rows = grid->selectedRowList();
        // Starts at 1, so selecting whole rows never puts field 0 on the list.
        for (int c = 1; c < columns; ++c)
            fields << c;
        break;
    case ResultGrid::SelectionKind::Rectangle: {
        // The selection is ordered whichever corner the drag started from.
        const QRect rect = grid->selectedRectangle();
        for (int row = rect.top(); row <= rect.bottom(); ++row)
            if (!grid->isRowHidden(row))
                rows << row;
        for (int c = rect.left(); c <= rect.right(); ++c)
            if (!grid->isColumnHidden(c))
                fields << c;
        break;
    }
    case ResultGrid::SelectionKind::Columns:
        for (int row = 0; row < model->rowCount(); ++row)
            if (!grid->isRowHidden(row))
                rows << row;
        fields = grid->selectedColumnList();
        eachField = false;
        break;
    case ResultGrid::SelectionKind::All:
        for (int row = 0; row < model->rowCount(); ++row)
            if (!grid->isRowHidden(row))
                rows << row;
        for (int c = 1; c < columns; ++c)
            fields << c;
        break;
    }
    // The ROWID that writes the record back is never cleared.
    const bool keyed = !dataset->keyFields().isEmpty();
    // Rectangles, selected columns and a single current cell can include column 0, so it is
    // filtered out once for all kinds: with key fields, 0, 2, 3 becomes 2, 3. Without key fields
    // the list is unchanged.
    fields.removeIf([keyed](int c) { return keyed && c == 0; });
    grid->setUpdatesEnabled(false);
    QString failedField;
    for (int row : std::as_const(rows)) {
        // The whole record is read before the first change, so that the old values are at hand if
        // a later field is refused.
        QVariantList before;
        for (int c = 0; c < dataset->fields().size(); ++c)
            before << dataset->value(row, c);
        int done = 0;
        try {
            for (int c : std::as_const(fields)) {
                // Set before each write and emptied once the record is through. A name still
                // present after the loops is therefore the field that was refused, and it goes
                // into the warning.
                failedField = dataset->fields().value(c).name;
                dataset->setRecordValue(row, c, QVariant());
                // Counts only successful writes. If fields 2, 3 and 4 are to be cleared and 4 is
                // refused, `done` is 2 and the column case writes back fields 2 and 3.
                ++done;
            }
            failedField.clear();
        } catch (const std::exception &) {
            // A record posted once (selected columns) keeps none of its changes; a field
            // posted one by one keeps the fields cleared before it.
            if (!eachField)
                for (int i = 0; i < done; ++i)
                    dataset->setRecordValue(row, fields[i], before.value(fields[i]));
            // The first refused record ends the whole run; records cleared before it stay cleared.
            break;
        }
    }
    grid->setUpdatesEnabled(true);
    grid->viewport()->update();
    // Frozen columns are drawn by a separate view, which the update of the grid's viewport does
    // not repaint.
    if (QTableView *frozen = grid->frozenView())
        frozen->viewport()->update();
    showPendingEdits(currentTabIndex(), currentResultIndex());
    // Restored before the warning, so the message box does not appear under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!failedField.isEmpty())
        MessageBoxes::warning(this, ResultTexts::invalidFieldValue(failedField));
}

// Answers a click on a title's edge by fitting the column to its title alone; the cell contents
// are not looked at.
void TfmSQLChild::GridCellMouseClick(int column)
{
    ResultTab *tab = openResultOf(this, nullptr);
    if (!tab || !tab->grid->model() || column < 0)
        return;
    const QString name = tab->grid->model()->headerData(column, Qt::Horizontal).toString();
    // The width counts bytes, so a double-byte character takes the room of two digits. EMPNO has 5
    // bytes and gets 9 digits of width; a title of two kanji has 4 bytes and gets 8. A name
    // without a CP932 length is measured by its UTF-8 bytes.
    const qsizetype bytes = Cp932::byteLength(name).value_or(name.toUtf8().size());
    tab->grid->setUpdatesEnabled(false);
    tab->grid->setColumnWidth(column, MeasureDigitsWidth(tab->grid->font(), int(bytes) + 4));
    tab->grid->setUpdatesEnabled(true);
}

// Supplies the drop-down list of a title filter when the grid asks for it. The column is used
// directly as a field index, so it is checked against the field count first.
void TfmSQLChild::GridFillSTFilterListValues(int column)
{
    ResultTab *tab = openResultOf(this, nullptr);
    if (!tab || column < 0 || column >= tab->table->fields().size())
        return;
    OraQuery *dataset = tab->table;
    const OraField::Kind kind = dataset->fields()[column].kind;
    const bool numeric = kind == OraField::Kind::Integer || kind == OraField::Kind::Float;
    tab->grid->openFilterList(column, ResultFilter::listValues(*dataset, column, numeric));
}

// Brings the grid's filter in line with what the titles hold. The text is stored before the filter
// is switched on, and the filter is switched off before its text is emptied, so it is never on
// with an outdated or empty text.
void TfmSQLChild::GridApplyFilter()
{
    ResultTab *tab = resultTab(currentTabIndex(), currentResultIndex());
    if (!tab || !tab->grid)
        return;
    const QString text = tab->grid->titleFilterText();
    if (text.isEmpty()) {
        tab->grid->setFiltered(false);
        tab->grid->setFilterText(QString());
    } else {
        tab->grid->setFilterText(text);
        tab->grid->setFiltered(true);
    }
    ResultAfterScroll();
}

// Freezes the visible columns up to the current one, or releases them if any are frozen. The
// release needs no current cell, but both directions need two visible columns and at least one
// record.
void TfmSQLChild::ToggleFrozenColumns()
{
    ResultTab *tab = openResultOf(this, nullptr);
    if (!tab || !tab->grid->model())
        return;
    ResultGrid *grid = tab->grid;
    int shown = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        shown += grid->isColumnHidden(c) ? 0 : 1;
    if (shown < 2 || tab->table->recordCount() < 1)
        return;
    if (grid->frozenColumnCount() > 0) {
        grid->setFrozenColumnCount(0);
        return;
    }
    // The visible columns up to the current one, counted as the user counts them.
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return;
    int number = 0;
    QHeaderView *header = grid->horizontalHeader();
    // Walks the header in display order, because the user may have moved columns. If columns are
    // shown as 0 (hidden), 2, 1, 3 and the current one is 1, the walk covers 0, 2 and 1 and the
    // count is 2.
    for (int v = 0; v <= header->visualIndex(current.column()); ++v)
        number += grid->isColumnHidden(header->logicalIndex(v)) ? 0 : 1;
    grid->setFrozenColumnCount(number);
}

// Connects two main window commands to the worksheet code; without a main window there is nothing
// to register.
void TfmSQLChild::registerResultGridCommands()
{
    if (!fmSQLMain)
        return;
    // The handlers capture nothing and receive the worksheet as their argument, so they are not
    // tied to the one that registered them.
    const auto on = &TfmSQLChild::forActiveChild;
    fmSQLMain->setCommandHandler(QStringLiteral("dxFieldWidth"), on([](TfmSQLChild *c) {
                                     c->FitResultColumns(c->currentTabIndex(), c->currentResultIndex());
                                 }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxFixedCol"),
                                 on([](TfmSQLChild *c) { c->ToggleFrozenColumns(); }));
}
