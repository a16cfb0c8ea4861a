#include "xlsx/ListSheet.h"

namespace xlsx {

namespace {

constexpr double kFontSize = 10;
constexpr int kA4 = 9;

// Thin lines around the range and on the right and bottom of each of its cells.
void thinGrid(Sheet &sheet, const CellRange &range)
{
    sheet.frame(range, LineWeight::Thin);
    sheet.setEdgeWeight(range, Edge::Right, LineWeight::Thin);
    sheet.setEdgeWeight(range, Edge::Bottom, LineWeight::Thin);
}

} // namespace

Sheet &writeListSheet(Workbook &book, const QString &sheetName, const QList<ListColumn> &columns,
                      const QList<QStringList> &rows)
{
    Sheet &sheet = book.addSheet(sheetName);
    const int n = int(columns.size());
    const int r = int(rows.size());
    sheet.setSheetFontSize(kFontSize);
    if (n == 0)
        return sheet;
    for (int c = 0; c < n; ++c)
        sheet.setText(0, c, columns[c].caption);
    const CellRange header{0, 0, 0, n - 1};
    const CellRange table{0, 0, r, n - 1};
    // The formats come first: a cell is written into the format of its column.
    for (int c = 0; c < n; ++c)
        sheet.setNumberFormat(CellRange{0, c, r, c}, columns[c].numberFormat);
    for (int row = 0; row < r; ++row) {
        const QStringList &cells = rows[row];
        for (int c = 0; c < n && c < cells.size(); ++c) {
            const QString &text = cells[c];
            if (text.isEmpty())
                continue;
            if (columns[c].numberFormat != QLatin1String("@") && isPlainDecimal(text))
                sheet.setNumber(row + 1, c, text.toDouble());
            else
                sheet.setText(row + 1, c, text);
        }
    }
    thinGrid(sheet, header);
    sheet.setHorizontalAlignment(header, HAlign::Centre);
    sheet.setGreyFill(header);
    thinGrid(sheet, table);
    if (r > 0)
        sheet.setTopAlignment(CellRange{1, 0, r, n - 1});
    sheet.setMiddleAlignment(header);
    sheet.setFontSize(table, kFontSize);

    SheetView &view = sheet.view();
    view.showGridlines = false;
    view.freezeRow = 1;
    view.freezeColumn = 0;
    view.selectedRow = 1;
    view.selectedColumn = 0;
    view.landscape = true;
    view.paperSize = kA4;
    view.fitPagesWide = 1;
    view.printTitleFirstRow = 0;
    view.printTitleLastRow = 0;
    view.centreFooterCodes = QStringLiteral("&P/&N");
    view.rightHeaderCodes = QStringLiteral("&D &T");
    view.leftMarginCm = 1;
    view.rightMarginCm = 1;
    view.topMarginCm = 2;
    view.bottomMarginCm = 2;
    for (int c = 0; c < n; ++c)
        sheet.autoFitColumn(c);
    return sheet;
}

} // namespace xlsx
