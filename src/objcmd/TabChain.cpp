#include "objcmd/TabChain.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace objcmd {

namespace {

class FocusWalk
{
public:
    QList<QWidget *> order;

    void widget(QWidget *w)
    {
        if (!w || w->isWindow() || m_seen.contains(w))
            return;
        m_seen.insert(w);
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            widget(tabs->tabBar());
            for (int i = 0; i < tabs->count(); ++i)
                widget(tabs->widget(i));
            return;
        }
        if (auto *stack = qobject_cast<QStackedWidget *>(w)) {
            for (int i = 0; i < stack->count(); ++i)
                widget(stack->widget(i));
            return;
        }
        if (auto *splitter = qobject_cast<QSplitter *>(w)) {
            for (int i = 0; i < splitter->count(); ++i)
                widget(splitter->widget(i));
            return;
        }
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            widget(scroll->widget());
            return;
        }
        // A group box holds controls, whatever focus it takes itself (its check box when
        // it has one).
        if (auto *group = qobject_cast<QGroupBox *>(w)) {
            if (group->isCheckable())
                order.append(w);
        } else if (w->focusPolicy() != Qt::NoFocus && !w->focusProxy()) {
            // A control takes the focus itself; its inner widgets are its own business. A
            // widget that hands its focus on (a proxy) is walked for the one it hands it to.
            order.append(w);
            return;
        }
        if (w->layout())
            layout(w->layout());
        for (QObject *child : w->children())
            if (auto *c = qobject_cast<QWidget *>(child))
                widget(c);
    }

    void layout(QLayout *l)
    {
        struct Item
        {
            int row = 0;
            int column = 0;
            QLayoutItem *item = nullptr;
        };
        QList<Item> items;
        auto *grid = qobject_cast<QGridLayout *>(l);
        for (int i = 0; i < l->count(); ++i) {
            Item item{0, i, l->itemAt(i)};
            if (grid) {
                int rowSpan = 0;
                int columnSpan = 0;
                grid->getItemPosition(i, &item.row, &item.column, &rowSpan, &columnSpan);
            }
            items.append(item);
        }
        if (grid)
            std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
                return a.row != b.row ? a.row < b.row : a.column < b.column;
            });
        if (auto *box = qobject_cast<QBoxLayout *>(l); box && (box->direction() == QBoxLayout::RightToLeft ||
                                                               box->direction() == QBoxLayout::BottomToTop))
            std::reverse(items.begin(), items.end());
        for (const Item &item : std::as_const(items)) {
            if (QWidget *w = item.item->widget())
                widget(w);
            else if (QLayout *inner = item.item->layout())
                layout(inner);
        }
    }

private:
    QSet<QWidget *> m_seen;
};

} // namespace

QList<QWidget *> shownFocusOrder(QWidget *window)
{
    FocusWalk walk;
    if (!window)
        return walk.order;
    if (window->layout())
        walk.layout(window->layout());
    for (QObject *child : window->children())
        if (auto *c = qobject_cast<QWidget *>(child))
            walk.widget(c);
    return walk.order;
}

void orderTabChain(QWidget *window)
{
    if (!window)
        return;
    for (QTabBar *bar : window->findChildren<QTabBar *>())
        for (QToolButton *arrow : bar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
            arrow->setFocusPolicy(Qt::NoFocus);
    const QList<QWidget *> order = shownFocusOrder(window);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

namespace {

// A radio button that Tab passes: unchecked beside a checked one of its group.
bool passedRadio(QWidget *w)
{
    auto *radio = qobject_cast<QRadioButton *>(w);
    if (!radio || radio->isChecked() || !radio->autoExclusive() || !radio->parentWidget())
        return false;
    for (QRadioButton *other :
         radio->parentWidget()->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (other != radio && other->autoExclusive() && other->isChecked())
            return true;
    return false;
}

} // namespace

bool moveTabFocus(QWidget *window, bool next)
{
    const QList<QWidget *> order = shownFocusOrder(window);
    const qsizetype n = order.size();
    qsizetype at = -1;
    for (QWidget *w = QApplication::focusWidget(); w && w != window && at < 0; w = w->parentWidget())
        at = order.indexOf(w);
    if (at < 0)
        return false;
    for (qsizetype step = 1; step < n; ++step) {
        QWidget *w = order[((next ? at + step : at - step) % n + n) % n];
        // A focused radio button makes Qt take Tab from every auto-exclusive button below its
        // parent, those of a group box inside it too: which radio button Tab stops at is
        // decided here (passedRadio), not by their policy.
        const Qt::FocusPolicy needed = qobject_cast<QRadioButton *>(w) ? Qt::ClickFocus : Qt::TabFocus;
        if ((w->focusPolicy() & needed) == needed && w->isVisibleTo(window) && w->isEnabled() &&
            !passedRadio(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace objcmd
