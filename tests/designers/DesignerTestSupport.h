#pragma once

// What the designer window tests share: tree look-ups, focusing a node as a click does,
// and running an action on a modal designer once it shows.

#include "../worksheet/WorksheetFixture.h"

#include "objcmd/Designer.h"

#include <QTreeWidget>

namespace designertest {

inline QTreeWidgetItem *childNamed(QTreeWidgetItem *node, const QString &name)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(TfmSQLChild::dxObjName) == name)
            return node->child(i);
    return nullptr;
}

inline QTreeWidgetItem *rootNamed(TfmSQLChild *ws, const QString &name)
{
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i)
        if (ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName) == name)
            return ws->dxObjTree->topLevelItem(i);
    return nullptr;
}

inline QStringList childNames(QTreeWidgetItem *node)
{
    QStringList names;
    for (int i = 0; node && i < node->childCount(); ++i)
        names << node->child(i)->text(TfmSQLChild::dxObjName);
    return names;
}

// Focuses the node as a click does.
inline void focus(TfmSQLChild *ws, QTreeWidgetItem *node)
{
    ws->dxObjTree->setCurrentItem(node);
    ws->GetSelectedObject();
}

// The node at the path of names below the root, each step and the node expanded.
inline QTreeWidgetItem *openPath(TfmSQLChild *ws, const QStringList &path)
{
    QTreeWidgetItem *node = rootNamed(ws, path.value(0));
    for (int i = 1; node && i < path.size(); ++i) {
        node->setExpanded(true);
        node = childNamed(node, path[i]);
    }
    if (node)
        node->setExpanded(true);
    return node;
}

// Runs action on the modal window of type W once it shows. A window the action leaves
// open is closed afterwards without a question, so that a failing check never leaves
// the test waiting in a modal loop.
template <typename W>
void whenShown(std::function<void(W *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        W *window = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        QPointer<W> guard(window);
        action(window);
        if (guard && guard->isVisible()) {
            guard->Modified = false;
            guard->close();
        }
    });
    timer->start();
}

} // namespace designertest
