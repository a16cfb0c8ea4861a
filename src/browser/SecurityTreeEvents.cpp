// What the user's focus changes, double-clicks, keys and right clicks do on the
// security tree.

#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "browser/DesignerOpeners.h"
#include "browser/SecurityTreeRules.h"

#include <QMenu>
#include <QTreeWidget>

void TfmSQLChild::dxSecurityChangeNode()
{
    ShowObjProperty();
    SetObjMenuEnabled();
}

void TfmSQLChild::dxSecurityDblClick()
{
    QTreeWidgetItem *node = dxSecurity->currentItem();
    if (!node)
        return;
    const sectree::DblClick d =
        sectree::dblClickAction(securityTreeLevel(node), node->text(sectree::dxType), ReadOnlyConnection);
    switch (d.action) {
    case sectree::DblClickAction::None:
        return;
    case sectree::DblClickAction::Toggle:
        node->setExpanded(!node->isExpanded());
        return;
    case sectree::DblClickAction::OpenDesigner:
        break;
    }
    if (d.designer)
        browser::openDesignerEditor(this, *d.designer, d.mode);
}

void TfmSQLChild::dxSecurityMouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button != Qt::RightButton || !fmSQLMain)
        return;
    QTreeWidgetItem *node = dxSecurity->currentItem();
    if (!node)
        return;
    const QString name = sectree::popupFor(securityTreeLevel(node), node->text(sectree::dxType));
    if (name.isEmpty())
        return;
    if (QMenu *menu = fmSQLMain->popup(name))
        menu->popup(globalPos);
}

bool TfmSQLChild::dxSecurityKeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (dxSecurity->topLevelItemCount() == 0 || !(shift & Qt::ShiftModifier) || key != Qt::Key_Left)
        return false;
    QTreeWidgetItem *node = dxSecurity->currentItem();
    if (!node || !node->parent())
        return false;
    // Shift+Left goes to the parent and closes it, as a plain Left there would.
    QTreeWidgetItem *parent = node->parent();
    dxSecurity->setCurrentItem(parent);
    parent->setExpanded(false);
    return true;
}
