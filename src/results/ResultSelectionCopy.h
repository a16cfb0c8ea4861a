#pragma once

// The text of a grid selection as the selection copy puts it on the clipboard: the
// displayed text of each cell, TAB between cells, CR LF after every line, rows the
// filter hides left out. The walk reports how far it has come and stops on request.

#include "results/ResultCopy.h"

#include <QString>

#include <functional>

class OraQuery;
class ResultGrid;

namespace ResultSelectionCopy {

struct Progress
{
    // Polled before every line; true stops the walk with the lines so far.
    std::function<bool()> cancelled;
    // The number of lines so far, at most once every interval milliseconds: a
    // million lines must not wait a million times for the event loop.
    std::function<void(int lines)> report;
    int interval = 20;
};

// The visible columns of the grid in the order it shows them.
QList<int> shownColumns(const ResultGrid *grid);

// The lines of selection over dataset (the grid's records): selected rows in their
// order with every visible column; a rectangle's rows with its columns, hidden ones
// skipped; every record with the selected columns or with every visible column.
QString text(const ResultGrid *grid, const OraQuery *dataset, const ResultCopy::GridSelection &selection,
             const Progress &progress = {});

} // namespace ResultSelectionCopy
