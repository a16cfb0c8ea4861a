/*
 * Builds the tabs that pair two panes and moves names between the panes. pairTab makes the
 * available list and leaves a named layout, into which addGrid later puts a grid. moveIn and
 * moveOut change the rows themselves and use callbacks to let the host keep its own records in
 * step. Names are matched on the text of column 0. DirectoryTest stands apart and remembers
 * dictionary answers per object.
 */
#include "designers/security/GrantWidgets.h"

#include "dictionary/UserDesignerStatements.h"
#include "objcmd/DictReader.h"
#include "worksheet/SQLChild.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace grantwidgets {

QTreeWidget *newGrid(QWidget *parent, const char *name, const QStringList &headers, int visible,
                     int rowHeight)
{
    auto *grid = new QTreeWidget(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setColumnCount(int(headers.size()));
    grid->setHeaderLabels(headers);
    // With five headers and visible at 3, columns 3 and 4 are hidden. Their cells still hold text,
    // which rowTexts can read.
    for (int c = visible; c < headers.size(); ++c)
        grid->hideColumn(c);
    grid->setRootIsDecorated(false);
    grid->setUniformRowHeights(true);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(rowHeight));
    QFont font = grid->font();
    font.setPointSize(10);
    grid->setFont(font);
    return grid;
}

QTreeWidget *newList(QWidget *parent, const char *name, int rowHeight)
{
    QTreeWidget *list = newGrid(parent, name, {QString()}, 1, rowHeight);
    list->setHeaderHidden(true);
    return list;
}

QStringList rowTexts(const QTreeWidgetItem *row, int columns)
{
    QStringList texts;
    for (int c = 0; c < columns; ++c)
        texts << row->text(c);
    return texts;
}

QTreeWidgetItem *addRow(QTreeWidget *grid, const QStringList &texts)
{
    return new QTreeWidgetItem(grid, texts);
}

void setCell(QTreeWidget *grid, int row, int column, const QString &text)
{
    if (QTreeWidgetItem *item = grid->topLevelItem(row))
        item->setText(column, text);
}

bool holdsName(QTreeWidget *grid, const QString &name)
{
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
        if (grid->topLevelItem(i)->text(0) == name)
            return true;
    return false;
}

QWidget *pairTab(const QString &listLabel, QTreeWidget *&list, QPushButton *&down, QPushButton *&up,
                 const QString &gridLabel)
{
    // The tab has no parent, so the caller must place it somewhere that takes ownership. The
    // widgets made below belong to the tab.
    auto *tab = new QWidget;
    auto *v = new QVBoxLayout(tab);
    v->addWidget(new QLabel(listLabel, tab));
    list = newList(tab, "list");
    v->addWidget(list, 1);
    auto *buttons = new QHBoxLayout;
    down = new QPushButton(QStringLiteral("↓"), tab);
    up = new QPushButton(QStringLiteral("↑"), tab);
    buttons->addStretch(1);
    buttons->addWidget(down);
    buttons->addWidget(up);
    buttons->addStretch(1);
    v->addLayout(buttons);
    v->addWidget(new QLabel(gridLabel, tab));
    auto *gridBox = new QVBoxLayout;
    gridBox->setObjectName(QStringLiteral("gridBox"));
    v->addLayout(gridBox, 1);
    return tab;
}

void addGrid(QWidget *tab, QTreeWidget *grid)
{
    // The tab must come from pairTab, since the lookup result is used directly. Adding the grid to
    // the layout also makes it a child of the tab.
    tab->findChild<QVBoxLayout *>(QStringLiteral("gridBox"))->addWidget(grid, 1);
}

QStringList moveIn(QTreeWidget *list, QTreeWidget *grid, const std::function<void()> &changed,
                   const std::function<void(QTreeWidgetItem *)> &newRow,
                   const std::function<void(const QString &name, QTreeWidgetItem *row)> &restore)
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    QStringList duplicates;
    if (selected.isEmpty())
        return duplicates;
    // In single selection mode, focusing a new row drops the earlier selection, so after several
    // additions just the last one is selected.
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    for (QTreeWidgetItem *item : selected) {
        const QString name = item->text(0);
        // The test also sees rows added earlier in this loop. With A and B selected and A in the
        // grid, A is returned and B is added; the entries stay in list either way.
        if (holdsName(grid, name)) {
            duplicates << name;
            continue;
        }
        changed();
        auto *row = new QTreeWidgetItem(grid);
        row->setText(0, name);
        newRow(row);
        grid->setCurrentItem(row);
        // Runs after newRow, so restored values can replace the defaults set there.
        restore(name, row);
    }
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return duplicates;
}

bool moveOut(QTreeWidget *grid, const std::function<void()> &changed,
             const std::function<void(QTreeWidgetItem *row)> &remember)
{
    QList<QTreeWidgetItem *> selected = grid->selectedItems();
    if (selected.isEmpty())
        return false;
    // Called once for the whole move, whereas moveIn calls it for each added name.
    changed();
    for (qsizetype i = selected.size() - 1; i >= 0; --i) {
        // The row is deleted right after this, so remember must copy what it needs and not keep
        // the pointer.
        remember(selected[i]);
        delete selected[i];
    }
    // Selecting the row that is now current lets a repeated move out continue from there.
    if (QTreeWidgetItem *current = grid->currentItem())
        current->setSelected(true);
    return true;
}

bool DirectoryTest::isDirectory(TfmSQLChild *ws, const QString &owner, const QString &object,
                                const QString &type)
{
    // Workspaces and queues are granted through their packages.
    if (owner.isEmpty() || type == QLatin1String("WORKSPACE") || type == QLatin1String("QUEUE"))
        return false;
    // The null character keeps the two names apart: without it, owner A with object BC and owner
    // AB with object C would share a key.
    const QString key = owner + QChar(0) + object;
    if (const auto found = m_known.constFind(key); found != m_known.cend())
        return *found;
    if (!ws)
        return false;
    try {
        const bool directory =
            objcmd::readDictionary(ws->DictQuery, dict::grantObjectType(owner, object)).first() ==
            QLatin1String("DIRECTORY");
        // Reached only when the read succeeded. A failed read or a missing worksheet is not
        // remembered, so a later call tries again.
        m_known.insert(key, directory);
        return directory;
    } catch (const std::exception &error) {
        ws->AppException(error);
        return false;
    }
}

} // namespace grantwidgets
