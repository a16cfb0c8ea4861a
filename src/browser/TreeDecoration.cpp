#include "browser/TreeDecoration.h"

#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QTreeWidget>

namespace browsertree {

const QList<QIcon> &stateImages(const QString &prefix, int count)
{
    // Widgets live on the GUI thread only.
    static QHash<QString, QList<QIcon>> loaded;
    auto it = loaded.find(prefix);
    if (it == loaded.end()) {
        QList<QIcon> images;
        for (int i = 0; i < count; ++i)
            images << QIcon(prefix + QStringLiteral("%1.png").arg(i, 2, 10, QLatin1Char('0')));
        it = loaded.insert(prefix, images);
    }
    return *it;
}

int levelOf(QModelIndex index)
{
    int level = 0;
    while (index.parent().isValid()) {
        index = index.parent();
        ++level;
    }
    return level;
}

StateImageDelegate::StateImageDelegate(QTreeWidget *tree, int column, const QList<QIcon> &images,
                                       StateOf stateOf, Decorate decorate)
    : QStyledItemDelegate(tree), m_tree(tree), m_column(column), m_images(images),
      m_stateOf(std::move(stateOf)), m_decorate(std::move(decorate))
{
}

void StateImageDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != m_column)
        return;
    const int level = levelOf(index);
    const QModelIndex first = index.siblingAtColumn(0);
    const int image =
        m_stateOf(index, level, m_tree->isExpanded(first) && m_tree->model()->rowCount(first) > 0);
    if (image >= 0 && image < m_images.size()) {
        option->icon = m_images.at(image);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(16, 16);
    }
    if (m_decorate)
        m_decorate(option, index, level);
}

TreeEvents::TreeEvents(QTreeWidget *tree, TreeHandlers handlers)
    : QObject(tree), m_tree(tree), m_handlers(std::move(handlers))
{
    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
}

bool TreeEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        return m_handlers.keyDown && m_handlers.keyDown(key->key(), key->modifiers());
    }
    if (watched != m_tree->viewport())
        return false;
    if (event->type() == QEvent::ToolTip && m_handlers.hint) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString hint = m_handlers.hint(m_tree->itemAt(help->pos()));
        m_tree->setToolTip(hint);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, m_tree->viewport());
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && m_handlers.mouseUp) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_handlers.mouseUp(mouse->button(), mouse->globalPosition().toPoint());
    }
    return false;
}

} // namespace browsertree
