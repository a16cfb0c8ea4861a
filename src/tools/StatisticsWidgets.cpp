/*
 * Gives the object lists one row height and the name combos one setup: makeNameCombo builds a
 * combo without items, and fillNameCombo may then refill it any number of times.
 */
#include "tools/StatisticsWidgets.h"

#include "tools/StatisticsRules.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace statistics {

namespace {
constexpr int kRowHeight = 19;
constexpr int kComboLines = 20;
} // namespace

QSize FixedRowHeight::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kRowHeight);
    return size;
}

QComboBox *makeNameCombo(QWidget *parent, const QString &name, int minimumCharacters)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(kComboLines);
    combo->setMinimumContentsLength(minimumCharacters);
    return combo;
}

void fillNameCombo(QComboBox *combo, const QStringList &names)
{
    // Without the blocker, clearing and refilling would emit currentIndexChanged for half-built
    // lists; a caller that needs a reaction must trigger it itself.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(kAll);
    combo->addItems(names);
    combo->setCurrentIndex(0);
}

} // namespace statistics
