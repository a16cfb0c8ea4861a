// The handlers around a result grid: the result pages' popup, the column list's
// check boxes, keys, mouse buttons and popup, the column search's keys, the plan
// button, and the bindings that tie them and the editing commands to a result tab.

#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"
#include "results/ResultGrid.h"
#include "results/ResultGridEdits.h"
#include "worksheet/WorksheetRun.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTreeWidget>

using namespace WorksheetRun;

namespace {

void openPopup(const char *name, const QPoint &globalPos)
{
    if (QMenu *menu = fmSQLMain ? fmSQLMain->popup(QLatin1String(name)) : nullptr)
        menu->popup(globalPos);
}

} // namespace

void TfmSQLChild::ResultPagesMouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button == Qt::RightButton)
        openPopup("dxResultTabPopup", globalPos);
}

void TfmSQLChild::ColumnPanelResize(QWidget *panel)
{
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    if (!panel || !panel->isVisible() || !resultTab(k, r))
        return;
    if (auto *list = panel->findChild<QTreeWidget *>())
        list->setColumnWidth(1, std::max(panel->width() - list->columnWidth(0) - 32, 20));
}

void TfmSQLChild::ColumnListEditChange(QTreeWidgetItem *item)
{
    if (!item)
        return;
    QTreeWidget *list = item->treeWidget();
    for (int k = 0; k < Results.size(); ++k) {
        for (ResultTab &tab : Results[k]) {
            if (tab.columnList != list || !tab.grid)
                continue;
            if (!tab.table || !tab.table->isActive())
                return;
            // The check decides: a ticked entry shows its column, a cleared one hides it.
            const int field = item->data(0, Qt::UserRole).toInt();
            tab.grid->setColumnHidden(field, item->checkState(0) != Qt::Checked);
            return;
        }
    }
}

void TfmSQLChild::ColumnListKeyUp()
{
    ResultTab *tab = resultTab(currentTabIndex(), currentResultIndex());
    if (!tab || !tab->table || !tab->table->isActive() || !tab->columnList || !tab->grid)
        return;
    QTreeWidgetItem *item = tab->columnList->currentItem();
    QAbstractItemModel *model = tab->grid->model();
    if (!item || !model || model->rowCount() == 0)
        return;
    const int field = item->data(0, Qt::UserRole).toInt();
    const int row = tab->grid->currentIndex().isValid() ? tab->grid->currentIndex().row() : 0;
    tab->grid->setCurrentIndex(model->index(row, field));
}

void TfmSQLChild::ColumnListMouseDown()
{
    ColumnListKeyUp();
}

void TfmSQLChild::ColumnListMouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button == Qt::RightButton)
        openPopup("dxColSearchPopup", globalPos);
}

bool TfmSQLChild::ColumnSearchKeyDown(QComboBox *combo, int key)
{
    QTreeWidget *list = nullptr;
    for (const QList<ResultTab> &tabs : std::as_const(Results))
        for (const ResultTab &tab : tabs)
            if (tab.columnSearchCombo == combo)
                list = tab.columnList;
    if (!list || list->topLevelItemCount() == 0)
        return false;
    switch (key) {
    case Qt::Key_Up:
        // At the combo's first item Up stays the combo's; elsewhere it goes to the
        // list unless the list is already at its top.
        if (combo->currentIndex() == 0 || list->currentItem() == list->topLevelItem(0))
            return false;
        list->setFocus();
        return true;
    case Qt::Key_Down:
        if (combo->count() > 0 && combo->currentIndex() == combo->count() - 1)
            return false;
        list->setFocus();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        list->setCurrentItem(list->topLevelItem(0));
        return false;
    default:
        return false;
    }
}

void TfmSQLChild::ExecPlanButtonClick()
{
    ExplainPlan(1);
}

bool TfmSQLChild::columnListEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyRelease && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    QTreeWidget *list = qobject_cast<QTreeWidget *>(watched);
    if (!list && watched->parent())
        list = qobject_cast<QTreeWidget *>(watched->parent());
    if (!list || list->objectName() != QLatin1String("ColumnList"))
        return false;
    if (type == QEvent::KeyRelease) {
        ColumnListKeyUp();
        return false;
    }
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonPress) {
        ColumnListMouseDown();
        return false;
    }
    ColumnListMouseUp(mouse->button(), mouse->globalPosition().toPoint());
    return false;
}

void TfmSQLChild::bindResultHandlers(int k, int r)
{
    ResultTab *tab = resultTab(k, r);
    if (!tab || !tab->grid)
        return;
    if (QTreeWidget *list = tab->columnList) {
        list->setObjectName(QStringLiteral("ColumnList"));
        list->setContextMenuPolicy(Qt::PreventContextMenu);
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }
    if (OraResultModel *source = tab->dataSource) {
        // The pending-edit indicator follows every change of the records.
        disconnect(source, &QAbstractItemModel::dataChanged, this, nullptr);
        disconnect(source, &QAbstractItemModel::rowsInserted, this, nullptr);
        disconnect(source, &QAbstractItemModel::rowsRemoved, this, nullptr);
        const auto follow = [this, k, r] { showPendingEdits(k, r); };
        connect(source, &QAbstractItemModel::dataChanged, this, follow);
        connect(source, &QAbstractItemModel::rowsInserted, this, follow);
        connect(source, &QAbstractItemModel::rowsRemoved, this, follow);
    }
    ResultGridEdits::install(tab->grid, {});
}
