// The upkeep the designers and object commands run on the trees after they changed
// the database: reload the focused branch, sort a node's children and focus the
// named one, and the usual sequence after a save.

#include "worksheet/SQLChild.h"

#include "browser/ObjectTreeRules.h"
#include "core/ApplicationErrors.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"

#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

namespace {

// Collapses a node without running the collapse's unloading.
void collapseQuietly(QTreeWidget *tree, QTreeWidgetItem *node)
{
    const QSignalBlocker block(tree);
    node->setExpanded(false);
}

// Puts a node back to one placeholder of its kind, closed.
void unload(QTreeWidget *tree, QTreeWidgetItem *node, const QString &kind)
{
    collapseQuietly(tree, node);
    qDeleteAll(node->takeChildren());
    node->addChild(TfmSQLChild::newObjNode(QString(), kind));
}

// Orders the children of node by (name, kind) and focuses the first named name.
// Each child moves with its own branch; what was open stays open.
void sortAndSelect(QTreeWidget *tree, QTreeWidgetItem *node, int nameColumn, int kindColumn, QString name)
{
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    if (node && node->childCount() > 0) {
        QList<QTreeWidgetItem *> open;
        QList<QTreeWidgetItem *> pending;
        for (int i = 0; i < node->childCount(); ++i)
            pending << node->child(i);
        while (!pending.isEmpty()) {
            QTreeWidgetItem *item = pending.takeLast();
            if (item->isExpanded())
                open << item;
            for (int i = 0; i < item->childCount(); ++i)
                pending << item->child(i);
        }
        const bool nodeOpen = node->isExpanded();
        QTreeWidgetItem *current = tree->currentItem();

        const QSignalBlocker block(tree);
        QList<QTreeWidgetItem *> children = node->takeChildren();
        std::stable_sort(children.begin(), children.end(), [&](QTreeWidgetItem *a, QTreeWidgetItem *b) {
            return objtree::CompareNameRows({a->text(nameColumn), a->text(kindColumn)},
                                            {b->text(nameColumn), b->text(kindColumn)}) < 0;
        });
        node->addChildren(children);
        node->setExpanded(nodeOpen);
        for (QTreeWidgetItem *item : std::as_const(open))
            item->setExpanded(true);
        if (current)
            tree->setCurrentItem(current);
    }
    for (int i = 0; node && i < node->childCount(); ++i) {
        if (node->child(i)->text(nameColumn) == name) {
            tree->setCurrentItem(node->child(i));
            return;
        }
    }
}

} // namespace

void TfmSQLChild::SortAndSelectObjectNode(QTreeWidgetItem *node)
{
    sortAndSelect(dxObjTree, node, dxObjName, dxObjType, SelectedObject);
}

void TfmSQLChild::SortAndSelectSecurityNode(QTreeWidgetItem *node)
{
    // dxName, dxType.
    sortAndSelect(dxSecurity, node, 0, 1, SelectedObject);
}

void TfmSQLChild::RefreshSchemaTree()
{
    if (!WorksheetConnected || !DictQuery || !dxObjTree)
        return;
    QTreeWidgetItem *focused = dxObjTree->currentItem();
    const int level = objTreeLevel(focused);
    std::optional<OraDbError> failure;
    {
        const Desktop::WaitCursor wait;

        // What was open. The root is the one SelectedSchema names, which is the
        // focused node's own unless a caller set another.
        QTreeWidgetItem *stateRoot = nullptr;
        for (int i = 0; i < dxObjTree->topLevelItemCount() && !stateRoot; ++i)
            if (dxObjTree->topLevelItem(i)->text(dxObjName) == SelectedSchema)
                stateRoot = dxObjTree->topLevelItem(i);
        bool rootOpen = false;
        QSet<QString> openKinds;
        if (stateRoot && stateRoot->childCount() > 0 && stateRoot->isExpanded()) {
            rootOpen = true;
            for (int i = 0; i < stateRoot->childCount(); ++i) {
                QTreeWidgetItem *folder = stateRoot->child(i);
                if (folder->isExpanded() && objtree::folderKindOrder(folder->text(dxObjType)) >= 0)
                    openKinds.insert(folder->text(dxObjType));
            }
        }
        const bool branchOpen =
            level == objtree::BranchLevel && focused->isExpanded() && focused->childCount() > 0;

        try {
            switch (level) {
            case objtree::SchemaLevel:
                if (buildSchemaFolders(focused)) {
                    if (rootOpen)
                        focused->setExpanded(true);
                    for (int i = 0; i < focused->childCount(); ++i)
                        if (openKinds.contains(focused->child(i)->text(dxObjType)))
                            focused->child(i)->setExpanded(true);
                }
                dxObjTree->setCurrentItem(focused);
                break;
            case objtree::FolderLevel:
                if (focused->childCount() > 0) {
                    const QString kind = focused->text(dxObjType);
                    unload(dxObjTree, focused, kind);
                    if (openKinds.contains(kind))
                        focused->setExpanded(true);
                }
                break;
            case objtree::ObjectLevel: {
                const QString name = focused->text(dxObjName);
                QTreeWidgetItem *folder = focused->parent();
                // The focus goes to the folder before the object's node goes.
                dxObjTree->setCurrentItem(folder);
                unload(dxObjTree, folder, focused->text(dxObjType));
                folder->setExpanded(true);
                for (int i = 0; i < folder->childCount(); ++i) {
                    if (folder->child(i)->text(dxObjName) == name) {
                        dxObjTree->setCurrentItem(folder->child(i));
                        break;
                    }
                }
                break;
            }
            case objtree::BranchLevel: {
                const QString kind = focused->text(dxObjType);
                if (kind != QLatin1String("INDEX") && kind != QLatin1String("COLUMN"))
                    break;
                unload(dxObjTree, focused, kind);
                if (branchOpen)
                    focused->setExpanded(true);
                break;
            }
            default:
                break;
            }
        } catch (const OraDbException &e) {
            DictQuery->close();
            failure = e.error();
        }
    }
    if (failure)
        reportApplicationError(*failure);
}

void TfmSQLChild::ShowSavedObject(const QString &schema, const QString &kind, const QString &name)
{
    QTreeWidgetItem *root = nullptr;
    for (int i = 0; i < dxObjTree->topLevelItemCount() && !root; ++i)
        if (dxObjTree->topLevelItem(i)->text(dxObjName) == schema)
            root = dxObjTree->topLevelItem(i);
    const int order = objtree::folderKindOrder(kind);
    if (root && order >= 0 && root->childCount() > 0) {
        QTreeWidgetItem *folder = nullptr;
        int position = 0;
        for (int i = 0; i < root->childCount() && !folder; ++i) {
            QTreeWidgetItem *child = root->child(i);
            if (child->text(dxObjType) == kind)
                folder = child;
            else if (objtree::folderKindOrder(child->text(dxObjType)) < order)
                position = i + 1;
        }
        if (!folder) {
            folder = newObjNode(objtree::folderCaption(kind), kind);
            root->insertChild(position, folder);
        }
        // An unloaded folder shows the object when it is opened.
        const bool unloaded = folder->childCount() > 0 && folder->child(0)->text(dxObjName).isEmpty();
        if (!unloaded) {
            folder->addChild(kind == QLatin1String("TABLE") ? newTableNode(name) : newObjNode(name, kind));
            if (!root->isExpanded())
                root->setExpanded(true);
            if (!folder->isExpanded())
                folder->setExpanded(true);
            SelectedObject = name;
            SortAndSelectObjectNode(folder);
        }
    } else if (root) {
        dxObjTree->setCurrentItem(root);
        SelectedSchema = schema;
        RefreshSchemaTree();
    }
    GetSelectedObject();
    ShowObjProperty();
    SetObjMenuEnabled();
}
