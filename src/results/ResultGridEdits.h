#pragma once

// The result grid's own cut and paste: Ctrl+X copies the selected cells as
// tab-separated text and clears them to NULL, Ctrl+V fills existing records from the
// current cell with the clipboard's tab-separated text. A paste never appends
// records: rows beyond the last record and columns beyond the last visible one are
// dropped. Both act only while the grid edits and its edit actions allow them.

#include <QString>

#include <functional>

class ResultGrid;

namespace ResultGridEdits {

// Fills cells from the current one; returns the number of cells written.
int paste(ResultGrid *grid, const QString &text);
// The selected cells (or the current one) as lines of TAB-separated cells, each ended
// by CR LF, in the grid's column order.
QString selectedText(const ResultGrid *grid);
// Clears the selected cells (or the current one) to NULL; cells that cannot be edited
// (the ROWID, large objects) are left. Returns the number of cells cleared.
int clearCells(ResultGrid *grid);
// selectedText to the clipboard, then clearCells.
int cut(ResultGrid *grid);

// Binds Ctrl+X and Ctrl+V on the grid; changed runs after every edit they made.
void install(ResultGrid *grid, std::function<void()> changed);

} // namespace ResultGridEdits
