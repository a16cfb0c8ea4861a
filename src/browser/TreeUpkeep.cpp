// Tree upkeep that the object commands and designers call after their statements:
// a table's index branch read anew, and an object node's valid or invalid mark.

#include "browser/ObjectTreeRules.h"
#include "worksheet/SQLChild.h"

#include <QSignalBlocker>
#include <QTreeWidget>

void TfmSQLChild::RebuildTableIndexBranch(const QString &owner, const QString &table, bool openTable)
{
    QTreeWidgetItem *root = nullptr;
    for (int i = 0; i < dxObjTree->topLevelItemCount() && !root; ++i)
        if (dxObjTree->topLevelItem(i)->text(dxObjName) == owner)
            root = dxObjTree->topLevelItem(i);
    QTreeWidgetItem *folder = objChildOfKind(root, QStringLiteral("TABLE"));
    QTreeWidgetItem *tableNode = objChildNamed(folder, table);
    // A table whose branches are not built yet reads its indexes when they are.
    if (!tableNode || tableNode->childCount() == 0 || tableNode->child(0)->text(dxObjName).isEmpty())
        return;
    {
        const QSignalBlocker block(dxObjTree);
        delete tableNode->takeChild(0);
    }
    QTreeWidgetItem *branch = newObjNode(objtree::indexBranchCaption(), QStringLiteral("INDEX"));
    branch->addChild(newObjNode(QString(), QStringLiteral("INDEX")));
    tableNode->insertChild(0, branch);
    if (openTable && !tableNode->isExpanded())
        tableNode->setExpanded(true);
    branch->setExpanded(true);
}

void TfmSQLChild::markObjectStatus(QTreeWidgetItem *node, const QString &name, bool valid)
{
    node->setText(dxObjNameST, valid ? name : name + objtree::invalidMark());
    node->setText(dxObjRemarks1, valid ? QString() : objtree::invalidRemark());
}
