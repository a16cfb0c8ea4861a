#pragma once

// What the object tree and the security tree share: their numbered state images, the
// delegate that draws a node's image from the node's hidden columns at every paint, and
// the filter that hands the tree's keys and its viewport's mouse releases (and hints) to
// the worksheet's handlers.

#include <QIcon>
#include <QList>
#include <QObject>
#include <QStyledItemDelegate>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace browsertree {

// The images "<prefix>NN.png", NN from 00 to count - 1, loaded once per prefix.
const QList<QIcon> &stateImages(const QString &prefix, int count);

// A node's depth: 0 for a root.
int levelOf(QModelIndex index);

// Draws, in one column, the state image a rule answers for a node (none when it answers
// -1). The rule and the colouring read the node's columns at every paint, so that whoever
// rewrites them is shown at once.
class StateImageDelegate : public QStyledItemDelegate
{
public:
    // openWithChildren: the node is expanded and shows children.
    using StateOf = std::function<int(const QModelIndex &index, int level, bool openWithChildren)>;
    using Decorate = std::function<void(QStyleOptionViewItem *option, const QModelIndex &index, int level)>;

    StateImageDelegate(QTreeWidget *tree, int column, const QList<QIcon> &images, StateOf stateOf,
                       Decorate decorate = {});

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QTreeWidget *m_tree;
    int m_column;
    QList<QIcon> m_images;
    StateOf m_stateOf;
    Decorate m_decorate;
};

// The worksheet's handlers of a tree's events; hint may be left empty (the tree then
// shows its own tooltips).
struct TreeHandlers
{
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> keyDown; // true: taken
    std::function<void(Qt::MouseButton button, const QPoint &globalPos)> mouseUp;
    std::function<QString(QTreeWidgetItem *node)> hint; // read when the pointer rests
};

// Keys on the tree; mouse releases and hints on its viewport. Owned by the tree.
class TreeEvents : public QObject
{
public:
    TreeEvents(QTreeWidget *tree, TreeHandlers handlers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidget *m_tree;
    TreeHandlers m_handlers;
};

} // namespace browsertree
