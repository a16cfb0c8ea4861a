// The grids of the query builder wired to the model's operations, the hand-over to
// the worksheet, clearing, the grid popup and the options.

#include "querybuilder/QueryBuilder.h"

#include "core/ApplicationErrors.h"
#include "core/Settings.h"
#include "editor/EditorScrollBars.h"
#include "platform/MessageBoxes.h"
#include "querybuilder/QueryBuilderOP.h"
#include "querybuilder/QueryGrids.h"
#include "querybuilder/QueryTexts.h"
#include "querybuilder/QueryWorksheet.h"
#include "saved/ConditionGrids.h"
#include "saved/SavedEditor.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolButton>

#include <exception>

using ConditionGrid::CodeDelegate;
using ConditionGrid::GridView;
using ConditionGrid::PickDelegate;

namespace {

// The join kinds, chosen from the list only: each kind is its own code.
ConditionGrid::CodeList joinKindCodes()
{
    ConditionGrid::CodeList codes;
    for (const QString &kind : qb::joinKinds())
        codes.append({kind, kind});
    return codes;
}

// Widths are matched to columns from the left: {152, 152, 120} sets columns 0, 1 and 2. The
// columns exist only once the view has its model, so each call comes after setModel.
void setWidths(GridView *grid, std::initializer_list<int> widths)
{
    int column = 0;
    for (int width : widths)
        grid->setColumnWidth(column++, width);
}

} // namespace

// Needs the widgets, the buttons and m_model to exist already. The lambdas below keep references
// to the model object, so m_model must not be replaced while the grids are in use.
void TfmQueryBuilder::bindGrids()
{
    const qb::QueryModel &q = *m_model;
    const qb::PickLists &lists = q.pickLists();

    m_fromGrid = new qb::ListGridModel(
        q, {QStringLiteral("スキーマ名"), QStringLiteral("テーブル、ビュー名"), QStringLiteral("別名")},
        [&q] { return int(q.query().from.size()); },
        [&q](int row, int column) {
            // The column numbers here must agree with the heading list above and with the order of
            // qb::FromColumn, because gridEdited casts the index's column straight to that enum.
            // Any column other than 0 and 1 gives the alias.
            const qb::FromRow &r = q.query().from.at(row);
            return column == 0 ? r.schema : column == 1 ? r.table : r.alias;
        },
        dxFrom);
    dxFrom->setModel(m_fromGrid);
    // The delegate receives a function instead of a list, so the choices can be fetched when they
    // are needed and follow the model's current pick lists. A view does not own its delegates, so
    // the grid is passed as the parent that deletes them.
    dxFrom->setItemDelegateForColumn(0,
                                     new PickDelegate([&lists] { return lists.fromSchema; }, false, dxFrom));
    dxFrom->setItemDelegateForColumn(1,
                                     new PickDelegate([&lists] { return lists.fromTable; }, false, dxFrom));
    dxFrom->setItemDelegateForColumn(2,
                                     new PickDelegate([&lists] { return lists.fromAlias; }, false, dxFrom));
    setWidths(dxFrom, {152, 152, 120});

    m_joinGrid = new qb::JoinGridModel(q, dxJoin);
    dxJoin->setModel(m_joinGrid);
    dxJoin->setItemDelegateForColumn(0, new CodeDelegate(joinKindCodes(), dxJoin));
    dxJoin->setItemDelegateForColumn(1,
                                     new PickDelegate([&lists] { return lists.joinColumn1; }, false, dxJoin));
    dxJoin->setItemDelegateForColumn(3,
                                     new PickDelegate([&lists] { return lists.joinColumn2; }, false, dxJoin));
    setWidths(dxJoin, {140, 170, 24, 170});
    // Column 2 has no delegate of its own and stays at its 24 pixels, since the user cannot drag a
    // Fixed section. The mode can be set only for a section that exists, hence after setModel.
    dxJoin->header()->setSectionResizeMode(2, QHeaderView::Fixed);

    m_selectGrid = new qb::ListGridModel(
        q, {QStringLiteral("テーブル、ビュー名"), QStringLiteral("フィールド名"), QStringLiteral("別名")},
        [&q] { return int(q.query().select.size()); },
        [&q](int row, int column) {
            const qb::SelectRow &r = q.query().select.at(row);
            return column == 0 ? r.qualifier : column == 1 ? r.field : r.alias;
        },
        dxSelect);
    dxSelect->setModel(m_selectGrid);
    // Only the qualifier and the field get pick lists. Column 2, the alias, keeps the delegate the
    // view uses by default.
    dxSelect->setItemDelegateForColumn(
        0, new PickDelegate([&lists] { return lists.selectQualifier; }, false, dxSelect));
    dxSelect->setItemDelegateForColumn(
        1, new PickDelegate([&lists] { return lists.selectField; }, false, dxSelect));
    setWidths(dxSelect, {152, 170, 120});

    m_whereGrid = new qb::WhereGridModel(q, dxWhere);
    dxWhere->setModel(m_whereGrid);
    dxWhere->setItemDelegateForColumn(0, new CodeDelegate(ConditionGrid::connectorCodes(), dxWhere));
    dxWhere->setItemDelegateForColumn(
        1, new PickDelegate([&lists] { return lists.whereQualifier; }, false, dxWhere));
    dxWhere->setItemDelegateForColumn(
        2, new PickDelegate([&lists] { return lists.whereField; }, false, dxWhere));
    dxWhere->setItemDelegateForColumn(3, new CodeDelegate(ConditionGrid::operatorCodes(), dxWhere));
    setWidths(dxWhere, {59, 152, 170, 84, 140});
    // No expand marks at the top level: syncGrids opens the whole tree again after each command,
    // so a branch closed by hand would not stay closed.
    dxWhere->setRootIsDecorated(false);

    m_orderGrid = new qb::ListGridModel(
        q,
        {QStringLiteral("テーブル、ビュー名"), QStringLiteral("フィールド名"), QStringLiteral("昇順/降順")},
        [&q] { return int(q.query().order.size()); },
        [&q](int row, int column) {
            const qb::OrderRow &r = q.query().order.at(row);
            return column == 0 ? r.qualifier : column == 1 ? r.field : r.sortKind;
        },
        dxOrder);
    // The row holds the sort kind as a code, and this function turns it into its description for
    // display. The delegate of the same column uses the same sortKindCodes list, so the cell and
    // its editor must keep sharing it.
    m_orderGrid->setShown(
        2, [](const QString &code) { return ConditionGrid::describe(ConditionGrid::sortKindCodes(), code); });
    dxOrder->setModel(m_orderGrid);
    dxOrder->setItemDelegateForColumn(
        0, new PickDelegate([&lists] { return lists.orderQualifier; }, false, dxOrder));
    dxOrder->setItemDelegateForColumn(
        1, new PickDelegate([&lists] { return lists.orderField; }, false, dxOrder));
    dxOrder->setItemDelegateForColumn(2, new CodeDelegate(ConditionGrid::sortKindCodes(), dxOrder));
    setWidths(dxOrder, {152, 170, 66});

    const QList<QPair<GridView *, qb::GridModel *>> grids = {{dxFrom, m_fromGrid},
                                                             {dxJoin, m_joinGrid},
                                                             {dxSelect, m_selectGrid},
                                                             {dxWhere, m_whereGrid},
                                                             {dxOrder, m_orderGrid}};
    // This loop must follow the setModel calls: setModel gives a view a new selection model, so a
    // connection made earlier would be to the wrong object, and a later setModel would lose this
    // one.
    for (const auto &[grid, gridModel] : grids) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        GridView *view = grid;
        gridModel->setEditHandler(
            [this, view](const QModelIndex &index, const QString &text) { gridEdited(view, index, text); });
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, view](const QModelIndex &current) { gridFocusChanged(view, current); });
        connect(view, &GridView::rightReleased, this,
                [this, view](const QPoint &globalPos) { dxSelectMouseUp(view, globalPos); });
    }
    // A grid is entered when the focus comes from outside it (its own cell editors
    // are inside).
    connect(qApp, &QApplication::focusChanged, this, [this, grids](QWidget *old, QWidget *now) {
        // The list is captured by value, as this handler outlives the local variable of bindGrids.
        for (const auto &[grid, gridModel] : grids) {
            (void)gridModel;
            // Either widget may be null, for example when the focus leaves or returns to the
            // application, and null counts as outside. Moving from a cell editor of dxFrom to
            // dxFrom itself is inside to inside and does nothing; moving from a button to dxFrom
            // enters it.
            const bool inside = now && (now == grid || grid->isAncestorOf(now));
            const bool wasInside = old && (old == grid || grid->isAncestorOf(old));
            if (inside && !wasInside)
                gridEntered(grid);
        }
    });
    // clicked comes only from the user, whereas toggled would also fire when syncGrids calls
    // setChecked, and each refresh would then start another command.
    connect(cbDistinct, &QCheckBox::clicked, this, &TfmQueryBuilder::cbDistinctClick);

    auto button = [this](QToolButton *b, void (TfmQueryBuilder::*handler)()) {
        connect(b, &QToolButton::clicked, this, handler);
    };
    button(btnAddFrom, &TfmQueryBuilder::btnAddFromClick);
    button(btnDelFrom, &TfmQueryBuilder::btnDelFromClick);
    button(btnUpFrom, &TfmQueryBuilder::btnUpFromClick);
    button(btnDownFrom, &TfmQueryBuilder::btnDownFromClick);
    button(btnClearFrom, &TfmQueryBuilder::btnClearFromClick);
    button(btnAddJoin, &TfmQueryBuilder::btnAddJoinClick);
    button(btnDelJoin, &TfmQueryBuilder::btnDelJoinClick);
    button(btnJoinCol, &TfmQueryBuilder::btnJoinColClick);
    button(btnUpJoin, &TfmQueryBuilder::btnUpJoinClick);
    button(btnDownJoin, &TfmQueryBuilder::btnDownJoinClick);
    button(btnLeftRight, &TfmQueryBuilder::btnLeftRightClick);
    button(btnClearJoin, &TfmQueryBuilder::btnClearJoinClick);
    button(btnAddCol, &TfmQueryBuilder::btnAddColClick);
    button(btnDelCol, &TfmQueryBuilder::btnDelColClick);
    button(btnUpCol, &TfmQueryBuilder::btnUpColClick);
    button(btnDownCol, &TfmQueryBuilder::btnDownColClick);
    button(btnClearCol, &TfmQueryBuilder::btnClearColClick);
    button(btnAddWhere, &TfmQueryBuilder::btnAddWhereClick);
    button(btnDelWhere, &TfmQueryBuilder::btnDelWhereClick);
    button(btnAddWhereChild, &TfmQueryBuilder::btnAddWhereChildClick);
    button(btnUpWhere, &TfmQueryBuilder::btnUpWhereClick);
    button(btnDownWhere, &TfmQueryBuilder::btnDownWhereClick);
    button(btnClearWhere, &TfmQueryBuilder::btnClearWhereClick);
    button(btnAddOrder, &TfmQueryBuilder::btnAddOrderClick);
    button(btnDelOrder, &TfmQueryBuilder::btnDelOrderClick);
    button(btnUpOrder, &TfmQueryBuilder::btnUpOrderClick);
    button(btnDownOrder, &TfmQueryBuilder::btnDownOrderClick);
    button(btnClearOrder, &TfmQueryBuilder::btnClearOrderClick);
}

// ---- running the model's operations ----

void TfmQueryBuilder::endAllEdits()
{
    // Closing an editor can commit its text, which arrives in gridEdited and starts a command of
    // its own. runCommand therefore raises its depth count before calling this.
    for (GridView *grid : {dxFrom, dxSelect, dxJoin, dxWhere, dxOrder})
        grid->endEdit();
}

void TfmQueryBuilder::runCommand(const std::function<void()> &operation, bool closeEditors)
{
    // Only the outermost command closes editors, stops repainting and syncs the grids. For
    // example, a button click raises the depth from 0 to 1; an edit committed by endAllEdits then
    // runs at depth 2, finds outer false, and returns to 1 without a sync; the click's own
    // operation follows and one sync shows both results.
    const bool outer = m_commandDepth == 0;
    ++m_commandDepth;
    // The whole window stops repainting until the grids show the result.
    const bool repaint = outer && updatesEnabled();
    if (repaint)
        setUpdatesEnabled(false);
    // Before the operation, so that it works on the text the user has just typed and not on the
    // cell's earlier value.
    if (outer && closeEditors)
        endAllEdits();
    // Both settings are read anew for each command, so a change to them takes effect at the next
    // command without any notice to the model.
    m_model->setOptions({Settings.AddColName, Settings.AddAlias});
    // The error stops here, so the depth count and the repainting below are restored and nothing
    // is thrown into Qt's signal code. Callers are not told of it: one that must know sets a flag
    // as the last step of its operation, as BuildQuerySQL does.
    try {
        operation();
    } catch (const std::exception &error) {
        reportApplicationError(error);
    }
    // Reached after a caught error too, so the grids then show whatever state the operation left
    // in the model.
    --m_commandDepth;
    if (outer)
        syncGrids();
    // Turned on again only if this call turned it off; a window whose updates were already
    // disabled on entry stays that way.
    if (repaint)
        setUpdatesEnabled(true);
}

void TfmQueryBuilder::syncGrids()
{
    // Moving or clearing a current cell below emits currentChanged. Without this flag
    // gridFocusChanged would take it for a move by the user and run a command, which would sync
    // the grids again.
    m_syncing = true;
    const qb::QueryModel &q = *m_model;
    auto place = [](GridView *grid, const QModelIndex &target) {
        // An unchanged current cell is left alone, with its selection. An invalid target, such as
        // the index for row -1, clears the current cell instead.
        if (target == grid->currentIndex())
            return;
        if (target.isValid())
            grid->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        else
            grid->selectionModel()->clearCurrentIndex();
    };
    // The model gives the row to focus, and the column is the one the grid already had. A grid
    // without a current cell reports column -1, which becomes 0: max(0, -1) is 0.
    auto column = [](GridView *grid) { return std::max(0, grid->currentIndex().column()); };

    // The column is read before sync(), so that it is kept even if the current cell is lost while
    // the rows are refreshed. The same order holds for each grid below.
    int at = column(dxFrom);
    m_fromGrid->sync();
    place(dxFrom, m_fromGrid->index(q.focusedFrom(), at));

    at = column(dxJoin);
    m_joinGrid->sync();
    // Rows new to a tree view start closed, so the tree is opened after the sync and before the
    // focused row is placed, which may be a child row.
    dxJoin->expandAll();
    place(dxJoin, m_joinGrid->indexOf(q.focusedJoin(), at));

    at = column(dxSelect);
    m_selectGrid->sync();
    place(dxSelect, m_selectGrid->index(q.focusedSelect(), at));

    at = column(dxWhere);
    m_whereGrid->sync();
    dxWhere->expandAll();
    place(dxWhere, m_whereGrid->indexOf(q.focusedWhere(), at));

    at = column(dxOrder);
    m_orderGrid->sync();
    place(dxOrder, m_orderGrid->index(q.focusedOrder(), at));

    // Puts the box back to the model's value, also when a command to change it has failed.
    cbDistinct->setChecked(q.query().distinct);
    m_syncing = false;
}

// Turns a move of the current cell into the matching focus operation of the model. In FROM and
// JOIN a move within the same row runs nothing; SELECT, WHERE and ORDER also report a change of
// column.
void TfmQueryBuilder::gridFocusChanged(GridView *grid, const QModelIndex &current)
{
    if (m_syncing || !current.isValid())
        return;
    // The model knows the focused row and column of each grid: what changed is what
    // differs from it.
    const qb::QueryModel &q = *m_model;
    if (grid == dxFrom) {
        if (current.row() != q.focusedFrom())
            runCommand([&] { m_model->focusFrom(current.row()); });
    } else if (grid == dxJoin) {
        const qb::JoinPos pos = qb::JoinGridModel::posOf(current);
        if (!(pos == q.focusedJoin()))
            runCommand([&] { m_model->focusJoin(pos); });
    } else if (grid == dxSelect) {
        // currentChanged fires only when the cell differs, so an unchanged row here means that the
        // column has changed. ORDER below relies on the same rule.
        if (current.row() != q.focusedSelect())
            runCommand([&] { m_model->focusSelect(current.row()); });
        else
            runCommand([&] { m_model->selectColumnChanged(); });
    } else if (grid == dxWhere) {
        // WHERE rows form a tree, so a row number alone is not enough: it is unique only among the
        // children of one parent. The path identifies the row at any depth.
        const qb::WherePath path = m_whereGrid->pathOf(current);
        const auto column = qb::WhereColumn(current.column());
        if (path != q.focusedWhere())
            runCommand([&] {
                // The column goes first, so the model already has the new one when it focuses the
                // new row. Moving from column 1 of one row to column 3 of another reports column 3
                // and then the new path, both within a single command and a single sync.
                m_model->whereColumnChanged(column);
                m_model->focusWhere(path);
            });
        else if (column != q.focusedWhereColumn())
            runCommand([&] { m_model->whereColumnChanged(column); });
    } else if (grid == dxOrder) {
        if (current.row() != q.focusedOrder())
            runCommand([&] { m_model->focusOrder(current.row()); });
        else
            runCommand([&] { m_model->orderColumnChanged(); });
    }
}

// Runs when the focus comes into a grid from outside. The ORDER grid has no branch, so entering it
// runs no command, and neither does entering a grid without rows.
void TfmQueryBuilder::gridEntered(GridView *grid)
{
    if (m_syncing || grid->model()->rowCount() == 0)
        return;
    if (grid == dxFrom) {
        // A grid may be entered before it has a current cell; its column -1 is then passed on as
        // column 0.
        const auto column = qb::FromColumn(std::max(0, dxFrom->currentIndex().column()));
        runCommand([&] { m_model->enterFrom(column); }, false);
    } else if (grid == dxJoin) {
        runCommand([&] { m_model->enterJoin(); }, false);
    } else if (grid == dxSelect) {
        runCommand([&] { m_model->enterSelect(); }, false);
    } else if (grid == dxWhere) {
        runCommand([&] { m_model->enterWhere(); }, false);
    }
}

// Receives the text committed in a cell and passes it to the model's edit operation for that grid.
// The sync that follows shows what the model holds, which need not be the typed text.
void TfmQueryBuilder::gridEdited(GridView *grid, const QModelIndex &index, const QString &text)
{
    // Only an edit in FROM can set this. It stays false if the operation fails, so the user does
    // not get the alias message on top of the reported error.
    bool duplicateAlias = false;
    runCommand([&] {
        if (grid == dxFrom) {
            duplicateAlias = m_model->editFrom(index.row(), qb::FromColumn(index.column()), text) ==
                             qb::EditOutcome::DuplicateAlias;
        } else if (grid == dxJoin) {
            m_model->editJoin(qb::JoinGridModel::posOf(index), qb::JoinColumn(index.column()), text);
        } else if (grid == dxSelect) {
            m_model->editSelect(index.row(), qb::SelectColumn(index.column()), text);
        } else if (grid == dxWhere) {
            m_model->editWhere(m_whereGrid->pathOf(index), qb::WhereColumn(index.column()), text);
        } else if (grid == dxOrder) {
            m_model->editOrder(index.row(), qb::OrderColumn(index.column()), text);
        }
    });
    if (duplicateAlias) {
        // After the editor has closed: a box inside its commit would take the focus
        // from the editor being closed.
        QMetaObject::invokeMethod(
            this, [this] { MessageBoxes::warning(this, qb::kDuplicateAliasMessage); }, Qt::QueuedConnection);
    }
}

QString TfmQueryBuilder::BuildQuerySQL()
{
    QString sql;
    // runCommand reports an error without passing it on, so success is noted by the last statement
    // of the operation. If rebuild() throws, the flag keeps its true and the caller gets an empty
    // string.
    bool failed = true;
    runCommand([&] {
        sql = m_model->rebuild();
        failed = false;
    });
    return failed ? QString() : sql;
}

// ---- FROM and JOIN ----

void TfmQueryBuilder::btnAddFromClick()
{
    runCommand([this] { m_model->addFrom(); });
    // The JOIN panel depends on the number of FROM rows, so the commands that change the number
    // update it once the model has the new rows: adding the second row shows the panel. Moving a
    // row keeps the number and needs no update.
    UpdateJoinPanel();
}

void TfmQueryBuilder::btnDelFromClick()
{
    runCommand([this] { m_model->deleteFrom(); });
    // Going from two rows to one hides the JOIN panel.
    UpdateJoinPanel();
}

void TfmQueryBuilder::btnUpFromClick()
{
    runCommand([this] { m_model->moveFromUp(); });
}

void TfmQueryBuilder::btnDownFromClick()
{
    runCommand([this] { m_model->moveFromDown(); });
}

void TfmQueryBuilder::btnClearFromClick()
{
    runCommand([this] { m_model->clearFrom(); });
    UpdateJoinPanel();
}

void TfmQueryBuilder::btnAddJoinClick()
{
    runCommand([this] { m_model->addJoin(); });
}

void TfmQueryBuilder::btnDelJoinClick()
{
    runCommand([this] { m_model->deleteJoin(); });
}

void TfmQueryBuilder::btnJoinColClick()
{
    runCommand([this] { m_model->addJoinPair(); });
}

void TfmQueryBuilder::btnUpJoinClick()
{
    runCommand([this] { m_model->moveJoinUp(); });
}

void TfmQueryBuilder::btnDownJoinClick()
{
    runCommand([this] { m_model->moveJoinDown(); });
}

void TfmQueryBuilder::btnLeftRightClick()
{
    runCommand([this] { m_model->swapJoinSides(); });
}

void TfmQueryBuilder::btnClearJoinClick()
{
    runCommand([this] { m_model->clearJoins(); });
}

// ---- SELECT ----

void TfmQueryBuilder::btnAddColClick()
{
    runCommand([this] { m_model->addSelect(); });
}

void TfmQueryBuilder::btnDelColClick()
{
    runCommand([this] { m_model->deleteSelect(); });
}

void TfmQueryBuilder::btnUpColClick()
{
    runCommand([this] { m_model->moveSelectUp(); });
}

void TfmQueryBuilder::btnDownColClick()
{
    runCommand([this] { m_model->moveSelectDown(); });
}

void TfmQueryBuilder::btnClearColClick()
{
    runCommand([this] { m_model->clearSelect(); });
}

void TfmQueryBuilder::cbDistinctClick()
{
    // The box has already changed when clicked arrives, so this is the new state. It is handed to
    // the model at once, since the sync at the end of the command sets the box from the model.
    const bool on = cbDistinct->isChecked();
    runCommand([this, on] { m_model->setDistinct(on); });
}

// ---- WHERE ----

void TfmQueryBuilder::btnAddWhereClick()
{
    runCommand([this] { m_model->addWhere(); });
}

void TfmQueryBuilder::btnAddWhereChildClick()
{
    runCommand([this] { m_model->addWhereChild(); });
    // Child rows are indented inside column 0, which starts only 59 pixels wide, so it is widened
    // to keep the connector readable. This comes after the command, when the new row is in the
    // view.
    dxWhere->resizeColumnToContents(0);
}

void TfmQueryBuilder::btnDelWhereClick()
{
    runCommand([this] { m_model->deleteWhere(); });
}

void TfmQueryBuilder::btnUpWhereClick()
{
    runCommand([this] { m_model->moveWhereUp(); });
}

void TfmQueryBuilder::btnDownWhereClick()
{
    runCommand([this] { m_model->moveWhereDown(); });
}

void TfmQueryBuilder::btnClearWhereClick()
{
    runCommand([this] { m_model->clearWhere(); });
}

// ---- ORDER ----

void TfmQueryBuilder::btnAddOrderClick()
{
    runCommand([this] { m_model->addOrder(); });
}

void TfmQueryBuilder::btnDelOrderClick()
{
    runCommand([this] { m_model->deleteOrder(); });
}

void TfmQueryBuilder::btnUpOrderClick()
{
    runCommand([this] { m_model->moveOrderUp(); });
}

void TfmQueryBuilder::btnDownOrderClick()
{
    runCommand([this] { m_model->moveOrderDown(); });
}

void TfmQueryBuilder::btnClearOrderClick()
{
    runCommand([this] { m_model->clearOrder(); });
}

// ---- hand-over and clearing ----

void TfmQueryBuilder::dxExecuteClick()
{
    QueryWorksheet *worksheet = activeQueryWorksheet();
    // Without an open worksheet or any FROM row nothing is rebuilt and the window stays open.
    if (!worksheet || m_model->query().from.isEmpty())
        return;
    // A failed rebuild leaves the previous text on the SQL tab: only the new
    // statement is handed over.
    const QString sql = BuildQuerySQL();
    if (sql.isEmpty())
        return;
    worksheet->handOverQuery(sql);
    // The window is hidden only after the hand-over, so after a failed rebuild the user still has
    // the grids in front of them to correct.
    hide();
}

void TfmQueryBuilder::dxSetSQL1Click()
{
    QsciScintilla *target = activeWorksheetEditor();
    if (!target)
        return;
    // Same flag as in BuildQuerySQL: after an error the SQL tab may still hold an earlier
    // statement, which must not be appended to the worksheet.
    bool failed = true;
    runCommand([&] {
        m_model->rebuild();
        failed = false;
    });
    if (failed)
        return;
    // The worksheet's text is kept and the SQL tab's text goes after it, past two line breaks, so
    // one blank line separates them if the old text does not end in a break. An empty worksheet
    // gets the two breaks as well.
    target->setText(target->text() + QStringLiteral("\r\n\r\n") + edtBuildSQL->text());
    AdjustEditorScrollBars(target);
    AdjustEditorScrollBars(edtBuildSQL);
    hide();
}

void TfmQueryBuilder::dxClearClick()
{
    // Empties the model, and with it the grids. The SQL tab is a separate editor and is cleared on
    // its own below; the JOIN panel then hides, as no FROM rows remain.
    runCommand([this] { m_model->clearAll(); });
    edtBuildSQL->clear();
    UpdateJoinPanel();
    AdjustEditorScrollBars(edtBuildSQL);
}

void TfmQueryBuilder::dxOptionClick()
{
    fmQueryBuilderOP = new TfmQueryBuilderOP(this);
    // exec() returns when the dialog closes. Nothing has to be passed to the model afterwards,
    // because runCommand reads the settings at the start of each command.
    fmQueryBuilderOP->exec();
}

// ---- the grid popup ----

void TfmQueryBuilder::dxSelectMouseUp(GridView *grid, const QPoint &globalPos)
{
    struct Captions
    {
        GridView *grid;
        const char *add, *remove, *clear;
    };
    // One set of menu actions serves the five grids, so the captions are set anew each time before
    // the popup opens. The texts are UTF-8 bytes and need fromUtf8 to become a QString.
    const Captions table[] = {
        {dxSelect, "フィールドを追加", "フィールドを削除", "フィールドをクリア"},
        {dxFrom, "テーブルを追加", "テーブルを削除", "テーブルをクリア"},
        {dxWhere, "抽出条件を追加", "抽出条件を削除", "抽出条件をクリア"},
        {dxJoin, "結合条件を追加", "結合条件を削除", "結合条件をクリア"},
        {dxOrder, "表示順を追加", "表示順を削除", "表示順をクリア"},
    };
    for (const Captions &c : table) {
        if (c.grid != grid)
            continue;
        dxAddRow->setText(QString::fromUtf8(c.add));
        dxDelRow->setText(QString::fromUtf8(c.remove));
        dxGridClear->setText(QString::fromUtf8(c.clear));
    }
    // Child rows exist only in the two tree grids, and each has its own action, so at most one of
    // these is visible.
    dxAddChildRow->setVisible(grid == dxWhere);
    dxAddJoinChild->setVisible(grid == dxJoin);
    // popup() returns at once and does not wait for a choice. The action chosen later looks up its
    // grid with focusedGrid, not with the grid passed here.
    dxSQLPopup->popup(globalPos);
}

GridView *TfmQueryBuilder::focusedGrid() const
{
    QWidget *focus = QApplication::focusWidget();
    // An open cell editor is a descendant of its grid, so the grid still counts as focused while
    // one of its cells is being edited.
    for (GridView *grid : {dxSelect, dxFrom, dxWhere, dxJoin, dxOrder})
        if (focus && (focus == grid || grid->isAncestorOf(focus)))
            return grid;
    return nullptr;
}

void TfmQueryBuilder::dxAddRowClick()
{
    // Goes through the button handlers instead of calling the model directly, so that a row added
    // to FROM also updates the JOIN panel. With no grid focused the result is nullptr, no branch
    // matches and nothing happens.
    GridView *grid = focusedGrid();
    if (grid == dxSelect)
        btnAddColClick();
    else if (grid == dxFrom)
        btnAddFromClick();
    else if (grid == dxWhere)
        btnAddWhereClick();
    else if (grid == dxJoin)
        btnAddJoinClick();
    else if (grid == dxOrder)
        btnAddOrderClick();
}

void TfmQueryBuilder::dxDelRowClick()
{
    GridView *grid = focusedGrid();
    if (grid == dxSelect)
        btnDelColClick();
    else if (grid == dxFrom)
        btnDelFromClick();
    else if (grid == dxWhere)
        btnDelWhereClick();
    else if (grid == dxJoin)
        btnDelJoinClick();
    else if (grid == dxOrder)
        btnDelOrderClick();
}

void TfmQueryBuilder::dxGridClearClick()
{
    // Clears the focused grid only; dxClearClick is the command that empties all five and the SQL
    // tab.
    GridView *grid = focusedGrid();
    if (grid == dxSelect)
        btnClearColClick();
    else if (grid == dxFrom)
        btnClearFromClick();
    else if (grid == dxWhere)
        btnClearWhereClick();
    else if (grid == dxJoin)
        btnClearJoinClick();
    else if (grid == dxOrder)
        btnClearOrderClick();
}
