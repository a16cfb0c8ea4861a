#pragma once

// Object-tree nodes laid out as the lazy tree builds them, made directly by the
// tests so that they do not depend on the tree's loading: level 0 a schema root,
// level 1 a kind folder (dxObjType the kind), level 2 the objects (dxObjName the
// plain name, dxObjNameST the shown text, dxObjRemarks1 "無効" for an invalid one),
// levels 3 and 4 a table's sub-folders and their entries. An unloaded folder holds
// one placeholder child with an empty name and the folder's kind.

#include "worksheet/SQLChild.h"

#include <QTreeWidget>

namespace treenodes {

inline QTreeWidgetItem *node(QTreeWidgetItem *parent, const QString &shown, const QString &name,
                             const QString &kind, const QString &remark = QString())
{
    auto *item = new QTreeWidgetItem(parent);
    item->setText(TfmSQLChild::dxObjNameST, shown);
    item->setText(TfmSQLChild::dxObjName, name);
    item->setText(TfmSQLChild::dxObjType, kind);
    item->setText(TfmSQLChild::dxObjRemarks1, remark);
    return item;
}

// An object node showing its plain name.
inline QTreeWidgetItem *object(QTreeWidgetItem *folder, const QString &name, const QString &kind)
{
    return node(folder, name, name, kind);
}

inline QTreeWidgetItem *placeholder(QTreeWidgetItem *folder, const QString &kind)
{
    return node(folder, QString(), QString(), kind);
}

// The root of that schema with whatever the tree had put under it removed.
inline QTreeWidgetItem *emptiedRoot(TfmSQLChild *ws, const QString &schema)
{
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = ws->dxObjTree->topLevelItem(i);
        if (root->text(TfmSQLChild::dxObjName) == schema) {
            qDeleteAll(root->takeChildren());
            return root;
        }
    }
    return nullptr;
}

} // namespace treenodes
