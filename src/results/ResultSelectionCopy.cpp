#include "results/ResultSelectionCopy.h"

#include "oradb/OraQuery.h"
#include "results/ResultGrid.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>

namespace ResultSelectionCopy {

namespace {

void appendCells(QString &text, const OraQuery *dataset, int row, const QList<int> &columns, int last)
{
    dataset->appendDisplayTexts(text, row, columns, QLatin1Char('\t'), last);
    text += QLatin1String("\r\n");
}

} // namespace

QList<int> shownColumns(const ResultGrid *grid)
{
    QList<int> out;
    const QHeaderView *header = grid->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!grid->isColumnHidden(logical))
            out << logical;
    }
    return out;
}

QString text(const ResultGrid *grid, const OraQuery *dataset, const ResultCopy::GridSelection &selection,
             const Progress &progress)
{
    using Kind = ResultCopy::SelectionKind;
    QString out;
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return out;
    const int rowCount = model->rowCount();
    const QList<int> columns = shownColumns(grid);
    int lines = 0;
    QElapsedTimer sinceReport;
    sinceReport.start();
    const auto stop = [&] { return progress.cancelled && progress.cancelled(); };
    const auto lineDone = [&] {
        ++lines;
        if (progress.report && sinceReport.elapsed() >= progress.interval) {
            progress.report(lines);
            sinceReport.restart();
        }
    };
    // The rows a walk over every record visits: the filter's hidden rows are not records.
    const auto walk = [&](int first, int last, const QList<int> &cells, int lastColumn) {
        for (int row = first; row <= last && row < rowCount; ++row) {
            if (stop())
                break;
            if (grid->isRowHidden(row))
                continue;
            appendCells(out, dataset, row, cells, lastColumn);
            lineDone();
        }
    };

    switch (selection.kind) {
    case Kind::None:
        break;
    case Kind::Rows:
        if (columns.isEmpty())
            break;
        for (int row : selection.rows) {
            if (stop())
                break;
            appendCells(out, dataset, row, columns, columns.last());
            lineDone();
        }
        break;
    case Kind::Rectangle: {
        // A hidden right column leaves every line ending with a TAB.
        const QHeaderView *header = grid->horizontalHeader();
        int leftVisual = header->count(), rightVisual = -1;
        for (const QItemSelectionRange &range : grid->selectionModel()->selection()) {
            for (int c = range.left(); c <= range.right(); ++c) {
                leftVisual = std::min(leftVisual, header->visualIndex(c));
                rightVisual = std::max(rightVisual, header->visualIndex(c));
            }
        }
        if (rightVisual < 0)
            break;
        QList<int> block;
        for (int v = leftVisual; v <= rightVisual; ++v)
            if (!grid->isColumnHidden(header->logicalIndex(v)))
                block << header->logicalIndex(v);
        walk(selection.top, selection.bottom, block, header->logicalIndex(rightVisual));
        break;
    }
    case Kind::Columns:
    case Kind::All: {
        QList<int> chosen;
        for (int column : columns)
            if (selection.kind == Kind::All || selection.columns.contains(column))
                chosen << column;
        if (chosen.isEmpty())
            break;
        out.reserve(qsizetype(rowCount) * chosen.size() * 8);
        walk(0, rowCount - 1, chosen, chosen.last());
        break;
    }
    }
    return out;
}

} // namespace ResultSelectionCopy
