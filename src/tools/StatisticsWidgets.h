#pragma once

// The controls the index usage window and the statistics window share: their object lists'
// fixed row height and their editable name combos headed by "すべて".

#include <QStringList>
#include <QStyledItemDelegate>

class QComboBox;
class QWidget;

namespace statistics {

class FixedRowHeight : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// An editable combo of twenty lines that inserts nothing typed into its list.
QComboBox *makeNameCombo(QWidget *parent, const QString &name, int minimumCharacters);

// Fills a combo with "すべて" and names, its signals held back, the first item chosen.
void fillNameCombo(QComboBox *combo, const QStringList &names);

} // namespace statistics
