#pragma once

// The grant lists the user and role designers share: an available list and a granted
// grid per tab, with the arrow buttons between them, and the moves of entries from
// one to the other. The designers keep the removal records; these helpers move the
// rows and tell them what moved.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TfmSQLChild;

namespace grantwidgets {

// A grid with a header, whose columns from visible on stay hidden.
QTreeWidget *newGrid(QWidget *parent, const char *name, const QStringList &headers, int visible,
                     int rowHeight);
// An available list: one column, no header.
QTreeWidget *newList(QWidget *parent, const char *name, int rowHeight = 18);
QStringList rowTexts(const QTreeWidgetItem *row, int columns);
QTreeWidgetItem *addRow(QTreeWidget *grid, const QStringList &texts);
// The text of a cell of a row the grid holds; nothing when it holds no such row.
void setCell(QTreeWidget *grid, int row, int column, const QString &text);
// A row holds the name in its first column already.
bool holdsName(QTreeWidget *grid, const QString &name);

// A tab of the available list, the two arrow buttons and, below them, the layout
// named "gridBox" that takes the granted grid.
QWidget *pairTab(const QString &listLabel, QTreeWidget *&list, QPushButton *&down, QPushButton *&up,
                 const QString &gridLabel);
void addGrid(QWidget *tab, QTreeWidget *grid);

// Moves the selected names of list into grid: a name the grid holds already is left
// out and returned; for each other one changed() runs, then newRow on its new row and
// restore with the name (the removal record taken back). The new row is focused.
QStringList moveIn(QTreeWidget *list, QTreeWidget *grid, const std::function<void()> &changed,
                   const std::function<void(QTreeWidgetItem *)> &newRow,
                   const std::function<void(const QString &name, QTreeWidgetItem *row)> &restore);
// Deletes the selected rows of grid, last first, each after remember; false when none
// was selected.
bool moveOut(QTreeWidget *grid, const std::function<void()> &changed,
             const std::function<void(QTreeWidgetItem *row)> &remember);

// The directory test of object grants (a grant on a directory is written ON DIRECTORY),
// read once per object on the worksheet's DictQuery; a failed read is reported and
// counts as no directory.
class DirectoryTest
{
public:
    bool isDirectory(TfmSQLChild *worksheet, const QString &owner, const QString &object,
                     const QString &type);

private:
    QHash<QString, bool> m_known;
};

} // namespace grantwidgets
