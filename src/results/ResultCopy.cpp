#include "results/ResultCopy.h"

#include <QSet>

#include <algorithm>

namespace ResultCopy {

QString CellTextWithTab(const QString &cellText, int column, int lastColumn)
{
    return column == lastColumn ? cellText : cellText + QLatin1Char('\t');
}

void appendLine(QString &text, const QStringList &cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\t');
        text += cells[i];
    }
    text += QLatin1String("\r\n");
}

GridSelection classify(const QItemSelection &selection, const GridExtent &extent)
{
    GridSelection out;
    if (selection.isEmpty() || extent.lastRow < extent.firstRow || extent.lastColumn < extent.firstColumn)
        return out;
    const auto rowShown = [&extent](int row) { return !extent.rowHidden || !extent.rowHidden(row); };
    const auto columnShown = [&extent](int column) {
        return !extent.columnHidden || !extent.columnHidden(column);
    };
    qsizetype cells = 0;
    bool fullWidth = true;
    bool fullHeight = true;
    int top = extent.lastRow + 1, bottom = -1, left = extent.lastColumn + 1, right = -1;
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid())
            continue;
        cells += qsizetype(range.height()) * range.width();
        fullWidth = fullWidth && range.left() <= extent.firstColumn && range.right() >= extent.lastColumn;
        fullHeight = fullHeight && range.top() <= extent.firstRow && range.bottom() >= extent.lastRow;
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    if (bottom < 0 || cells <= 1)
        return out;
    if (fullWidth) {
        QSet<int> seen;
        for (const QItemSelectionRange &range : selection) {
            for (int row = range.top(); row <= range.bottom(); ++row) {
                if (rowShown(row) && !seen.contains(row)) {
                    seen.insert(row);
                    out.rows.append(row);
                }
            }
        }
        bool every = true;
        for (int row = extent.firstRow; row <= extent.lastRow && every; ++row)
            every = seen.contains(row) || !rowShown(row);
        out.kind = every ? SelectionKind::All : SelectionKind::Rows;
        if (out.kind == SelectionKind::All)
            out.rows.clear();
        return out;
    }
    if (fullHeight) {
        QSet<int> seen;
        for (const QItemSelectionRange &range : selection)
            for (int column = range.left(); column <= range.right(); ++column)
                if (columnShown(column))
                    seen.insert(column);
        out.columns = QList<int>(seen.begin(), seen.end());
        std::sort(out.columns.begin(), out.columns.end());
        out.kind = SelectionKind::Columns;
        return out;
    }
    out.kind = SelectionKind::Rectangle;
    out.top = top;
    out.bottom = bottom;
    out.left = std::max(left, extent.firstColumn);
    out.right = right;
    return out;
}

GridSelection classify(const QItemSelection &selection, int rowCount, int firstColumn, int lastColumn)
{
    GridExtent extent;
    extent.lastRow = rowCount - 1;
    extent.firstColumn = firstColumn;
    extent.lastColumn = lastColumn;
    return classify(selection, extent);
}

QList<QStringList> pastedCells(const QString &text)
{
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (normal.endsWith(QLatin1Char('\n')))
        normal.chop(1);
    QList<QStringList> rows;
    if (normal.isEmpty() && text.isEmpty())
        return rows;
    for (const QString &line : normal.split(QLatin1Char('\n')))
        rows.append(line.split(QLatin1Char('\t')));
    return rows;
}

} // namespace ResultCopy
