// The walk that selects an object-tree node named from outside the tree: the property
// panel's double-click, the object search and the column list's tree search.

#include "browser/ObjectTreeRules.h"
#include "platform/Desktop.h"
#include "worksheet/SQLChild.h"

#include <QTreeWidget>

namespace {

QTreeWidgetItem *firstChild(QTreeWidgetItem *node, const std::function<bool(const QTreeWidgetItem *)> &match)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (match(node->child(i)))
            return node->child(i);
    return nullptr;
}

void expand(QTreeWidgetItem *node)
{
    // Opening an unloaded branch reads it from the dictionary.
    if (!node->isExpanded())
        node->setExpanded(true);
}

} // namespace

void TfmSQLChild::LocateObjectNode(const QString &schema, const QString &folderCaption, const QString &name)
{
    ObjectNodePath path;
    path.schema = schema;
    path.folderCaption = folderCaption;
    path.name = name;
    LocateTreeNode(path);
}

bool TfmSQLChild::LocateTreeNode(const ObjectNodePath &path)
{
    const Desktop::WaitCursor wait;
    ObjectFound = false;
    const auto same = [&path](const QString &a, const QString &b) {
        return path.ignoreCase ? a.toUpper() == b.toUpper() : a == b;
    };
    QTreeWidgetItem *root = nullptr;
    for (int i = 0; i < dxObjTree->topLevelItemCount() && !root; ++i)
        if (same(dxObjTree->topLevelItem(i)->text(dxObjName), path.schema))
            root = dxObjTree->topLevelItem(i);
    if (!root)
        return false;
    dxObjTree->setCurrentItem(root);
    SelectedSchema = root->text(dxObjName);
    RefreshSchemaTree();
    // The refresh may have replaced the root's children, never the root.
    expand(root);
    QTreeWidgetItem *folder = firstChild(root, [&path](const QTreeWidgetItem *node) {
        return path.folderKind.isEmpty() ? node->text(dxObjName) == path.folderCaption
                                         : node->text(dxObjType) == path.folderKind;
    });
    // Opening a branch may move the focus to it; what was found is the schema.
    const auto stopAtRoot = [&] {
        dxObjTree->setCurrentItem(root);
        return false;
    };
    if (!folder)
        return stopAtRoot();
    expand(folder);
    QTreeWidgetItem *object = firstChild(
        folder, [&](const QTreeWidgetItem *node) { return same(node->text(dxObjName), path.name); });
    if (!object)
        return stopAtRoot();
    QTreeWidgetItem *target = object;
    QTreeWidgetItem *branch = nullptr;
    if (!path.column.isEmpty()) {
        // Only a table has an index and a column branch; anything else has no columns here.
        if (!EnsureTableSubFolders(object))
            return stopAtRoot();
        expand(object);
        branch = object->child(1);
        expand(branch);
        target = firstChild(
            branch, [&path](const QTreeWidgetItem *node) { return node->text(dxObjName) == path.column; });
        if (!target)
            return stopAtRoot();
    }
    ObjectFound = true;
    root->setExpanded(true);
    folder->setExpanded(true);
    if (branch) {
        object->setExpanded(true);
        branch->setExpanded(true);
    }
    dxObjTree->setCurrentItem(target);
    dxObjTree->scrollToItem(target);
    return true;
}
