#pragma once

// The rules a result's clipboard text and its selection follow, apart from any
// window: cells joined by TAB, every line ended by CR LF, no quoting; the five
// kinds of a grid selection; the cells a paste brings.

#include <QItemSelection>
#include <QList>
#include <QString>
#include <QStringList>

namespace ResultCopy {

// The cell text followed by a TAB, or alone when column is the line's last column.
QString CellTextWithTab(const QString &cellText, int column, int lastColumn);

// Appends one line to text: the cells joined by TAB, then CR LF.
void appendLine(QString &text, const QStringList &cells);

// What the user selected in a result grid.
enum class SelectionKind
{
    None,      // nothing beyond the current cell
    Rows,      // whole rows
    Rectangle, // a block of cells
    Columns,   // whole columns
    All        // every cell
};

struct GridSelection
{
    SelectionKind kind = SelectionKind::None;
    // Rows: the selected rows in the order they were selected, each once.
    QList<int> rows;
    // Rectangle: its corners; Columns: the selected columns, ascending.
    int top = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;
    QList<int> columns;
};

// The kind of a selection over a grid of rowCount rows and columns firstColumn to
// lastColumn (the columns a user can see: a hidden key column before them does not
// count). A single selected cell counts as no selection.
GridSelection classify(const QItemSelection &selection, int rowCount, int firstColumn, int lastColumn);

// The cells of a clipboard text as rows of cells: lines split at CR LF, LF or CR,
// cells at TAB; the empty line after the last line end is not a row.
QList<QStringList> pastedCells(const QString &text);

} // namespace ResultCopy
