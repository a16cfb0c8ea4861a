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

// The child of that name (or text of another column), none when absent.
inline QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &name,
                                   int column = TfmSQLChild::dxObjName)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(column) == name)
            return parent->child(i);
    return nullptr;
}

inline QTreeWidgetItem *childOfKind(QTreeWidgetItem *parent, const QString &kind)
{
    return childNamed(parent, kind, TfmSQLChild::dxObjType);
}

inline QStringList childNames(QTreeWidgetItem *parent, int column = TfmSQLChild::dxObjName)
{
    QStringList names;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        names << parent->child(i)->text(column);
    return names;
}

inline QTreeWidgetItem *rootNamed(TfmSQLChild *ws, const QString &schema)
{
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i)
        if (ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName) == schema)
            return ws->dxObjTree->topLevelItem(i);
    return nullptr;
}

// The schema's folder of the kind, root and folder opened as the user opens them.
inline QTreeWidgetItem *openFolder(TfmSQLChild *ws, const QString &schema, const QString &kind)
{
    QTreeWidgetItem *root = rootNamed(ws, schema);
    if (!root)
        return nullptr;
    root->setExpanded(true);
    QTreeWidgetItem *folder = childOfKind(root, kind);
    if (folder)
        folder->setExpanded(true);
    return folder;
}

// Focuses the node as a click does: the selection read and the command state set.
inline void focus(TfmSQLChild *ws, QTreeWidgetItem *node)
{
    ws->dxObjTree->setCurrentItem(node);
    ws->GetSelectedObject();
    ws->SetObjMenuEnabled();
}

// The schema's folder of the kind, opened and focused; none when absent.
inline QTreeWidgetItem *focusFolder(TfmSQLChild *ws, const QString &schema, const QString &kind)
{
    QTreeWidgetItem *folder = openFolder(ws, schema, kind);
    if (folder)
        focus(ws, folder);
    return folder;
}

// The object of the schema, its folder opened, focused; none when absent.
inline QTreeWidgetItem *focusObject(TfmSQLChild *ws, const QString &schema, const QString &kind,
                                    const QString &name)
{
    QTreeWidgetItem *node = childNamed(openFolder(ws, schema, kind), name);
    if (node)
        focus(ws, node);
    return node;
}

} // namespace treenodes
