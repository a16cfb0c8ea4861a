#include "designers/security/SecurityNodes.h"

#include "browser/SecurityTreeRules.h"
#include "worksheet/SQLChild.h"

#include <QTreeWidget>

namespace securitynodes {

namespace {

int kindOrder(const QString &type)
{
    if (type == QLatin1String("SCHEMA"))
        return 0;
    if (type == QLatin1String("ROLE"))
        return 1;
    return type == QLatin1String("PROFILE") ? 2 : 3;
}

// A loaded folder holds named members; an unloaded one nothing or the empty node that
// keeps its expand button.
bool holdsMembers(const QTreeWidgetItem *folder)
{
    for (int i = 0; i < folder->childCount(); ++i)
        if (!folder->child(i)->text(sectree::dxName).isEmpty())
            return true;
    return false;
}

// Opens a node as the user does: its opening reads the branch. False when it stayed
// closed because the read failed.
bool opened(QTreeWidgetItem *node)
{
    if (!node->isExpanded())
        node->setExpanded(true);
    return node->isExpanded();
}

} // namespace

QTreeWidgetItem *showNewMember(TfmSQLChild *ws, const QString &type, const QString &name)
{
    if (!ws || ws->dxSecurity->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem *root = ws->dxSecurity->topLevelItem(0);
    // A closed root has dropped its folders; opening it reads them with their members.
    if (!holdsMembers(root) && !opened(root))
        return nullptr;

    QTreeWidgetItem *folder = nullptr;
    int at = 0;
    for (int i = 0; i < root->childCount() && !folder; ++i) {
        const QString kind = root->child(i)->text(sectree::dxType);
        if (kind == type)
            folder = root->child(i);
        else if (kindOrder(kind) < kindOrder(type))
            at = i + 1;
    }
    if (!folder) {
        folder = new QTreeWidgetItem;
        folder->setText(sectree::dxName, sectree::folderCaption(type));
        folder->setText(sectree::dxType, type);
        folder->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        root->insertChild(at, folder);
    }
    if (!folder->isExpanded() && !holdsMembers(folder) && !opened(folder))
        return nullptr;

    QTreeWidgetItem *node = nullptr;
    for (int i = 0; i < folder->childCount() && !node; ++i)
        if (folder->child(i)->text(sectree::dxName) == name)
            node = folder->child(i);
    if (!node) {
        node = new QTreeWidgetItem(folder);
        node->setText(sectree::dxName, name);
        node->setText(sectree::dxType, type);
        // Every role can be opened before its grantees are known.
        if (type == QLatin1String("ROLE"))
            node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    ws->SelectedObject = name;
    ws->SortAndSelectSecurityNode(folder);
    return node;
}

} // namespace securitynodes
