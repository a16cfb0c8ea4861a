#pragma once

// The rules a result's clipboard text and its selection follow, apart from any
// window: cells joined by TAB, every line ended by CR LF, no quoting; the five
// kinds of a grid selection; the cells a paste brings.

#include <QItemSelection>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

// The part of a grid a user can see: rows firstRow to lastRow and columns firstColumn
// to lastColumn, less the rows a filter hides and the columns the layout hides
// between them (no test: none hidden).
struct GridExtent
{
    int firstRow = 0;
    int lastRow = -1;
    int firstColumn = 0;
    int lastColumn = -1;
    std::function<bool(int)> rowHidden;
    std::function<bool(int)> columnHidden;
};

// The kind of a selection over the shown part of a grid. Whole rows span every shown
// column, whole columns every shown row; hidden rows and columns are left out of the
// lists. A single selected cell counts as no selection.
GridSelection classify(const QItemSelection &selection, const GridExtent &extent);
// The same over a grid of rowCount rows, none hidden, and columns firstColumn to
// lastColumn (a hidden key column before them does not count).
GridSelection classify(const QItemSelection &selection, int rowCount, int firstColumn, int lastColumn);

// The cells of a clipboard text as rows of cells: lines split at CR LF, LF or CR,
// cells at TAB; the empty line after the last line end is not a row.
QList<QStringList> pastedCells(const QString &text);

} // namespace ResultCopy
