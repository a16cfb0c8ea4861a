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

GridSelection classify(const QItemSelection &selection, int rowCount, int firstColumn, int lastColumn)
{
    GridSelection out;
    if (selection.isEmpty() || rowCount <= 0 || lastColumn < firstColumn)
        return out;
    qsizetype cells = 0;
    bool fullWidth = true;
    bool fullHeight = true;
    int top = rowCount, bottom = -1, left = lastColumn + 1, right = -1;
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid())
            continue;
        cells += qsizetype(range.height()) * range.width();
        fullWidth = fullWidth && range.left() <= firstColumn && range.right() >= lastColumn;
        fullHeight = fullHeight && range.top() <= 0 && range.bottom() >= rowCount - 1;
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
                if (!seen.contains(row)) {
                    seen.insert(row);
                    out.rows.append(row);
                }
            }
        }
        out.kind = out.rows.size() >= rowCount ? SelectionKind::All : SelectionKind::Rows;
        if (out.kind == SelectionKind::All)
            out.rows.clear();
        return out;
    }
    if (fullHeight) {
        QSet<int> seen;
        for (const QItemSelectionRange &range : selection)
            for (int column = range.left(); column <= range.right(); ++column)
                seen.insert(column);
        out.columns = QList<int>(seen.begin(), seen.end());
        std::sort(out.columns.begin(), out.columns.end());
        out.kind = SelectionKind::Columns;
        return out;
    }
    out.kind = SelectionKind::Rectangle;
    out.top = top;
    out.bottom = bottom;
    out.left = std::max(left, firstColumn);
    out.right = right;
    return out;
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
