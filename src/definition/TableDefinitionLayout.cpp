/*
 * Lays out the table definition workbook on sheets: the table sheets, a cover that links to them
 * and a blank template. Positions are given as column letters and 1-based rows, which small
 * helpers turn into the sheet's 0-based indexes. A table sheet grows downwards: the header block
 * and the field table have fixed starting rows, while the constraint and index blocks are placed
 * from the last row returned by the block before. Borders are applied in layers, so the order of
 * the format calls decides how a shared line looks. Sheet names are worked out separately over the
 * whole list of tables, and the cover's links depend on them.
 */
#include "definition/TableDefinitionLayout.h"

#include "platform/Cp932.h"

namespace definition {

using xlsx::CellRange;
using xlsx::Edge;
using xlsx::HAlign;
using xlsx::LineStyle;
using xlsx::LineWeight;
using xlsx::Sheet;

namespace {

// A range from 1-based rows and column letters, as the document is described.
CellRange rng(char firstColumn, int firstRow, char lastColumn, int lastRow)
{
    // The order is first row, first column, last row, last column: rng('B', 11, 'C', 11) gives 10,
    // 1, 10, 2. The letter arithmetic covers the single letters A to Z.
    return {firstRow - 1, firstColumn - 'A', lastRow - 1, lastColumn - 'A'};
}

CellRange cell(char column, int row)
{
    return rng(column, row, column, row);
}

// Writes text even when it consists of digits; numbering that must be a numeric cell goes through
// setNumber instead.
void put(Sheet &sheet, char column, int row, const QString &text)
{
    sheet.setText(row - 1, column - 'A', text);
}

// Centred, grey, a thin frame and a thin right and bottom edge on every cell.
void headerFormat(Sheet &sheet, const CellRange &range)
{
    sheet.setHorizontalAlignment(range, HAlign::Centre);
    sheet.setGreyFill(range);
    sheet.frame(range, LineWeight::Thin);
    sheet.setEdgeWeight(range, Edge::Right, LineWeight::Thin);
    sheet.setEdgeWeight(range, Edge::Bottom, LineWeight::Thin);
}

// Right and bottom edges on the cells plus a frame around the range draw the full grid, the frame
// supplying the outer left and top lines.
void thinCells(Sheet &sheet, const CellRange &range)
{
    sheet.frame(range, LineWeight::Thin);
    sheet.setEdgeWeight(range, Edge::Right, LineWeight::Thin);
    sheet.setEdgeWeight(range, Edge::Bottom, LineWeight::Thin);
}

// Call it after thinCells: both touch the lines between the rows, and the dashes must come last.
void dashedInside(Sheet &sheet, const CellRange &range)
{
    sheet.setEdgeStyle(range, Edge::InsideHorizontal, LineStyle::Dash);
}

bool isControlOrBlank(QChar c)
{
    // The category test adds DEL and the control characters from 0x80 to 0x9F. The full-width
    // space U+3000 is neither, so it is kept.
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

// last is the 1-based last row of the table, 11 when there is only the header. Shared by the
// filled sheet and the blank template, which therefore look alike.
void writeFieldFormats(Sheet &sheet, int last)
{
    // Without field rows the ranges starting at row 12 would end above their start.
    if (last > 11) {
        sheet.setHorizontalAlignment(rng('A', 12, 'A', last), HAlign::Centre);
        sheet.setHorizontalAlignment(rng('G', 12, 'I', last), HAlign::Left);
        thinCells(sheet, rng('A', 12, 'A', last));
        thinCells(sheet, rng('D', 12, 'I', last));
        // The range starts at the header row, so the line under the header becomes dashed too; the
        // two calls after the frame make it thin and continuous again.
        dashedInside(sheet, rng('A', 11, 'I', last));
    }
    // The medium frame follows the thin cells because it has to replace their lines along the
    // outer border.
    sheet.frame(rng('A', 11, 'I', last), LineWeight::Medium);
    sheet.setEdgeWeight(rng('A', 11, 'I', 11), Edge::Bottom, LineWeight::Thin);
    sheet.setEdgeStyle(rng('A', 11, 'I', 11), Edge::Bottom, LineStyle::Continuous);
    // The name spans B and C, matching the empty column that fieldRowsText leaves after it.
    for (int row = 12; row <= last; ++row)
        sheet.merge(rng('B', row, 'C', row));
}

// Formats the header block in rows 1 to 8 without needing its values, so the template can use it
// as well.
void setHeaderFormats(Sheet &sheet)
{
    sheet.setHorizontalAlignment(rng('B', 2, 'B', 9), HAlign::Right);
    sheet.setHorizontalAlignment(rng('H', 1, 'H', 9), HAlign::Right);
    sheet.setHorizontalAlignment(rng('I', 1, 'I', 9), HAlign::Left);
    sheet.frame(rng('A', 1, 'I', 8), LineWeight::Medium);
    // Removes the lines inside the block, leaving just the medium frame around it.
    sheet.setEdgeStyle(rng('A', 1, 'I', 8), Edge::InsideVertical, LineStyle::None);
    sheet.setEdgeStyle(rng('A', 1, 'I', 8), Edge::InsideHorizontal, LineStyle::None);
    // A merged range shows its upper left cell, so after this the alignment of column A decides
    // how the labels stand; it is set below.
    for (int row = 2; row <= 6; ++row)
        sheet.merge(rng('A', row, 'B', row));
    // The comment gets three rows across C to I. Its text is put in C6 and aligned to the top so
    // that it starts beside its label.
    sheet.merge(rng('C', 6, 'I', 8));
    for (const int row : {2, 3, 4, 5, 6, 8})
        sheet.setHorizontalAlignment(cell('A', row), HAlign::Right);
    sheet.setTopAlignment(cell('C', 6));
}

} // namespace

QString withoutBreaks(const QString &text)
{
    QString out = text;
    // The pair has to go first: removing LF alone beforehand would leave the CR of each pair
    // behind.
    out.remove(QStringLiteral("\r\n"));
    out.remove(u'\n');
    out.remove(u'\t');
    return out;
}

// Moves two indexes inwards, so blanks within the text stay. For tab, blank, "ab", blank the start
// becomes 2 and the end 4, which leaves "ab"; a text of blanks alone gives an empty one.
QString trimmedComment(const QString &comment)
{
    qsizetype start = 0;
    qsizetype end = comment.size();
    while (start < end && isControlOrBlank(comment[start]))
        ++start;
    while (end > start && isControlOrBlank(comment[end - 1]))
        --end;
    return comment.mid(start, end - start);
}

// Builds nine columns, A to I, for each field. A third field NAME of type VARCHAR2, length 30, not
// nullable, gives 3, NAME, empty, VARCHAR2, 30, empty, NOT NULL, then the default and the comment.
QString fieldRowsText(const QList<FieldRow> &fields)
{
    static const QStringList lengthTypes = {QStringLiteral("CHAR"), QStringLiteral("VARCHAR2"),
                                            QStringLiteral("NCHAR"), QStringLiteral("NVARCHAR2"),
                                            QStringLiteral("RAW")};
    QString text;
    int number = 0;
    for (const FieldRow &f : fields) {
        ++number;
        QString size;
        QString scale;
        // Size and scale depend on the exact type name. The listed types show their length, NUMBER
        // and FLOAT show precision and scale with 0 for a missing one, and another type such as
        // DATE leaves both cells empty.
        if (lengthTypes.contains(f.dataType)) {
            size = f.length;
        } else if (f.dataType == QLatin1String("NUMBER") || f.dataType == QLatin1String("FLOAT")) {
            size = f.precision.isEmpty() ? QStringLiteral("0") : f.precision;
            scale = f.scale.isEmpty() ? QStringLiteral("0") : f.scale;
        }
        // The double tab skips column C, which is merged with B. Breaks and tabs are taken out of
        // the default and the comment because they would move the rest into other cells or rows.
        text += QString::number(number) + u'\t' + f.name + u'\t' + u'\t' + f.dataType + u'\t' + size + u'\t' +
                scale + u'\t' + (f.nullable == QLatin1String("N") ? QStringLiteral("NOT NULL") : QString()) +
                u'\t' + withoutBreaks(f.defaultText) + u'\t' + withoutBreaks(f.comments) +
                QStringLiteral("\r\n");
    }
    return text;
}

void writeSheetStart(Sheet &sheet)
{
    // Set before any cell, as defaults for the sheet; single cells such as the cover's title get
    // their own size later.
    sheet.setSheetFontSize(9);
    sheet.setDefaultRowHeight(12.75);
}

void writeHeaderLabels(Sheet &sheet)
{
    put(sheet, 'A', 2, QStringLiteral("システム名 ："));
    put(sheet, 'A', 3, QStringLiteral("テーブル名 ："));
    put(sheet, 'A', 4, QStringLiteral("スキーマ名 ："));
    put(sheet, 'A', 5, QStringLiteral("表領域 ："));
    put(sheet, 'A', 6, QStringLiteral("コメント ："));
    put(sheet, 'H', 1, QStringLiteral("作成日 ："));
    put(sheet, 'H', 2, QStringLiteral("作成者 ："));
    put(sheet, 'H', 3, QStringLiteral("最終更新日 ："));
    put(sheet, 'H', 4, QStringLiteral("最終更新者 ："));
    put(sheet, 'H', 5, QStringLiteral("承認者 ："));
    // The formats belong to the labels, not the values, so a sheet without values is complete
    // after this call.
    setHeaderFormats(sheet);
}

void writeHeaderValues(Sheet &sheet, const TableHeader &header)
{
    put(sheet, 'C', 3, header.tableName);
    put(sheet, 'C', 4, header.owner);
    put(sheet, 'C', 5, header.tablespace);
    put(sheet, 'C', 6, trimmedComment(header.comments));
}

// Fills the creation date and the last change. The cells for the author, the last editor and the
// approver in I2, I4 and I5 stay empty, as does the system name in C2.
void writeHeaderDates(Sheet &sheet, const TableHeader &header)
{
    put(sheet, 'I', 1, header.created);
    put(sheet, 'I', 3, header.lastDdl);
}

void writeFieldHead(Sheet &sheet)
{
    // The index is 0-based, so this is row 9, the narrow gap between the header block and the
    // field title.
    sheet.setRowHeight(8, 10);
    put(sheet, 'A', 10, fieldTitle());
    sheet.setBold(cell('A', 10));
    const QStringList labels = fieldHeaderLabels();
    for (int c = 0; c < labels.size(); ++c)
        if (!labels[c].isEmpty())
            sheet.setText(10, c, labels[c]);
    // One width for each column from A to I; the loop below relies on there being nine.
    const double widths[] = {4, 8, 15, 9.5, 5.5, 4.5, 8, 14, 54};
    for (int c = 0; c < 9; ++c)
        sheet.setColumnWidth(c, widths[c]);
    sheet.merge(rng('B', 11, 'C', 11));
    headerFormat(sheet, rng('A', 11, 'I', 11));
}

int writeFieldRows(Sheet &sheet, const QList<FieldRow> &fields)
{
    // Row index 11 and column 0 are A12, directly below the header row. The formats come after the
    // paste because they need the last row: three fields end at row 14.
    sheet.paste(11, 0, fieldRowsText(fields));
    const int last = 11 + int(fields.size());
    writeFieldFormats(sheet, last);
    return last;
}

int writeConstraintHead(Sheet &sheet, int lastRow)
{
    // One row stays free between the blocks. With the last field in row 14 the title is in row 16
    // and the header in row 17.
    const int t = lastRow + 2;
    const int h = t + 1;
    put(sheet, 'A', t, constraintTitle());
    sheet.setBold(cell('A', t));
    put(sheet, 'A', h, QStringLiteral("No"));
    put(sheet, 'B', h, QStringLiteral("制約名"));
    sheet.merge(rng('B', h, 'C', h));
    put(sheet, 'D', h, QStringLiteral("タイプ"));
    put(sheet, 'E', h, QStringLiteral("制約キー"));
    sheet.merge(rng('E', h, 'I', h));
    headerFormat(sheet, rng('A', h, 'I', h));
    return h;
}

// Returns the last row used, which is the header row itself when there are no constraints, so a
// following block can always be placed from it.
int writeConstraintRows(Sheet &sheet, int headerRow, const QList<ConstraintRow> &constraints)
{
    int row = headerRow;
    int number = 0;
    for (const ConstraintRow &c : constraints) {
        ++row;
        ++number;
        sheet.merge(rng('B', row, 'C', row));
        sheet.setNumber(row - 1, 0, number);
        put(sheet, 'B', row, c.name);
        // Whatever is not "P" is shown as UNIQUE, so the list must hold primary and unique
        // constraints and no other kinds.
        put(sheet, 'D', row,
            c.type == QLatin1String("P") ? QStringLiteral("PRIMARY") : QStringLiteral("UNIQUE"));
        sheet.merge(rng('E', row, 'I', row));
        put(sheet, 'E', row, c.columns.join(u','));
    }
    const int z = row;
    // The formats start at the header row, so the range is valid even with no rows.
    sheet.setHorizontalAlignment(rng('A', headerRow, 'A', z), HAlign::Centre);
    thinCells(sheet, rng('A', headerRow, 'D', z));
    // With a single constraint the one inner line is the one under the header, and it stays solid.
    if (constraints.size() != 1)
        dashedInside(sheet, rng('A', headerRow, 'I', z));
    sheet.frame(rng('A', headerRow, 'I', z), LineWeight::Medium);
    return z;
}

int writeIndexHead(Sheet &sheet, int lastRow)
{
    const int t = lastRow + 2;
    const int h = t + 1;
    put(sheet, 'A', t, QStringLiteral("インデックス"));
    sheet.setBold(cell('A', t));
    put(sheet, 'A', h, QStringLiteral("No"));
    put(sheet, 'B', h, QStringLiteral("インデックス名"));
    sheet.merge(rng('B', h, 'C', h));
    put(sheet, 'D', h, QStringLiteral("スキーマ"));
    put(sheet, 'E', h, QStringLiteral("表領域"));
    sheet.merge(rng('E', h, 'F', h));
    put(sheet, 'G', h, QStringLiteral("対象フィールド"));
    sheet.merge(rng('G', h, 'I', h));
    headerFormat(sheet, rng('A', h, 'I', h));
    return h;
}

int writeIndexRows(Sheet &sheet, int headerRow, const QList<IndexRow> &indexes)
{
    int row = headerRow;
    int number = 0;
    for (const IndexRow &index : indexes) {
        ++row;
        ++number;
        sheet.merge(rng('B', row, 'C', row));
        sheet.merge(rng('E', row, 'F', row));
        sheet.merge(rng('G', row, 'I', row));
        sheet.setNumber(row - 1, 0, number);
        put(sheet, 'B', row, index.name);
        put(sheet, 'D', row, index.owner);
        put(sheet, 'E', row, index.tablespace);
        put(sheet, 'G', row, index.columns.join(u','));
    }
    const int z = row;
    sheet.setHorizontalAlignment(rng('A', headerRow, 'A', z), HAlign::Centre);
    // E and F are left out here; their side lines come from the right edge of D and the frame that
    // starts at G.
    thinCells(sheet, rng('A', headerRow, 'D', z));
    thinCells(sheet, rng('G', headerRow, 'I', z));
    if (indexes.size() != 1)
        dashedInside(sheet, rng('A', headerRow, 'I', z));
    sheet.frame(rng('A', headerRow, 'I', z), LineWeight::Medium);
    return z;
}

QString headerTime(const QDateTime &written)
{
    // Without an AM/PM mark in the format, hh counts 24 hours: three in the afternoon is 15.
    return written.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

void writeSheetFinish(Sheet &sheet, const QDateTime &written)
{
    xlsx::SheetView &view = sheet.view();
    // Row index 11 is row 12, while as a freeze position 11 keeps rows 1 to 11, the header block
    // and field header, in view.
    view.selectedRow = 11;
    view.selectedColumn = 0;
    view.freezeRow = 11;
    view.freezeColumn = 0;
    view.zoom = 90;
    view.fitPagesWide = 1;
    view.rightHeader = headerTime(written);
}

// Each flag decides whether its block appears at all; an empty list with the flag set still gives
// a title and header.
void writeTableSheet(Sheet &sheet, const TableDefinition &table, bool constraints, bool indexes,
                     const QDateTime &written)
{
    writeSheetStart(sheet);
    writeHeaderLabels(sheet);
    writeHeaderValues(sheet, table.header);
    writeHeaderDates(sheet, table.header);
    writeFieldHead(sheet);
    // last carries the position from block to block. Three fields, one constraint and two indexes
    // give 14, then 18 (title 16, header 17), then 23 (title 20, header 21). Without the
    // constraint block the index title moves up to row 16.
    int last = writeFieldRows(sheet, table.fields);
    if (constraints)
        last = writeConstraintRows(sheet, writeConstraintHead(sheet, last), table.constraints);
    if (indexes)
        last = writeIndexRows(sheet, writeIndexHead(sheet, last), table.indexes);
    writeSheetFinish(sheet, written);
}

void writeBackLink(Sheet &sheet, int coverRow)
{
    // Column 5 is E, where the cover has the link to this table, so the two links lead to each
    // other: cover row 5 becomes E5. A reference that cannot be converted leaves an empty target.
    const QString target = xlsx::r1c1ToA1(QString(coverSheetName() + QStringLiteral("!R%1C5").arg(coverRow)))
                               .value_or(QString());
    sheet.addLink(0, 0, target, QStringLiteral(">>表紙"));
    sheet.setUnderline(cell('A', 1));
    sheet.setFontSize(cell('A', 1), 9);
    sheet.merge(rng('A', 1, 'B', 1));
    sheet.setHorizontalAlignment(cell('A', 1), HAlign::Left);
}

void writeCover(Sheet &cover, const QList<CoverRow> &rows, const QDateTime &written)
{
    writeSheetStart(cover);
    cover.setRowHeight(0, 10);
    put(cover, 'B', 2, QStringLiteral("テーブル定義書"));
    cover.setBold(cell('B', 2));
    cover.setFontSize(cell('B', 2), 11);
    const QStringList labels = {
        QStringLiteral("No"),     QStringLiteral("テーブル名"), QStringLiteral("スキーマ名"),
        QStringLiteral("リンク"), QStringLiteral("表領域"),     QStringLiteral("作成日"),
        QStringLiteral("作成者"), QStringLiteral("最終更新日"), QStringLiteral("最終更新者"),
        QStringLiteral("承認者"), QStringLiteral("コメント")};
    // The eleven labels fill B to L in row 4; row and column indexes are 0-based here.
    for (int i = 0; i < labels.size(); ++i)
        cover.setText(3, 1 + i, labels[i]);
    cover.setColumnWidth(0, 1);
    cover.setColumnWidth(1, 3.88);
    cover.setColumnWidth(6, 13.75);
    cover.setColumnWidth(8, 13.75);
    cover.setColumnWidth(11, 54);
    headerFormat(cover, rng('B', 4, 'L', 4));
    int row = 4;
    for (const CoverRow &r : rows) {
        // The first table lands in row 5 with number 1. The row given to writeBackLink must follow
        // the same order of tables.
        ++row;
        put(cover, 'B', row, QString::number(row - 4));
        put(cover, 'C', row, r.tableName);
        put(cover, 'D', row, r.owner);
        // The sheet name must be the final one from nameSheets, and it is quoted because a name
        // may hold characters that a plain reference does not allow.
        const QString target =
            xlsx::r1c1ToA1(QString(xlsx::quotedSheetName(r.sheetName) + QStringLiteral("!R1C1")))
                .value_or(QString());
        cover.addLink(row - 1, 4, target, QStringLiteral(">>表示"));
        cover.setUnderline(cell('E', row));
        cover.setFontSize(cell('E', row), 9);
        // H, J and K, the author, last editor and approver, get no value.
        put(cover, 'F', row, r.tablespace);
        put(cover, 'G', row, r.created);
        put(cover, 'I', row, r.lastDdl);
        put(cover, 'L', row, r.comments);
    }
    const int last = int(rows.size()) + 4;
    // Columns C to F are fitted after the rows are written, since the width depends on their
    // contents.
    for (const int column : {2, 3, 4, 5})
        cover.autoFitColumn(column);
    // Without tables last is 4 and just the header row gets the frame. The dashes start at row 5
    // here, so the line under the header is not affected.
    if (last >= 5) {
        cover.setHorizontalAlignment(rng('B', 5, 'B', last), HAlign::Centre);
        cover.setHorizontalAlignment(rng('E', 5, 'E', last), HAlign::Centre);
        thinCells(cover, rng('B', 5, 'L', last));
        if (rows.size() >= 2)
            dashedInside(cover, rng('B', 5, 'L', last));
    }
    cover.frame(rng('B', 4, 'L', last), LineWeight::Medium);
    xlsx::SheetView &view = cover.view();
    view.zoom = 90;
    view.fitPagesWide = 1;
    view.rightHeader = headerTime(written);
}

void writeBlankTemplate(Sheet &sheet, const QDateTime &written)
{
    writeSheetStart(sheet);
    writeHeaderLabels(sheet);
    writeFieldHead(sheet);
    // The numbers run from 1 in row 12 up to TemplateRows in the last row; the other cells stay
    // empty but get the field table formats.
    const int last = 11 + TableDefinitionCells::TemplateRows;
    for (int row = 12; row <= last; ++row)
        sheet.setNumber(row - 1, 0, row - 11);
    writeFieldFormats(sheet, last);
    writeSheetFinish(sheet, written);
}

// Expects sameNameNo to be -1 for tables not yet numbered. EMP, DEPT, EMP get the numbers 0, -1, 1
// and the sheets EMP, DEPT and 1.EMP.
void nameSheets(QList<SheetNaming> &tables)
{
    int counter = 0;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        SheetNaming &t = tables[i];
        qsizetype other = -1;
        for (qsizetype j = 0; j < tables.size(); ++j)
            if (j != i && tables[j].tableName == t.tableName) {
                other = j;
                break;
            }
        // The whole group of equal names is numbered when its first member is reached; later
        // members find a number already set and keep it.
        if (other >= 0 && tables[other].sameNameNo == -1) {
            qint32 number = 0;
            for (SheetNaming &same : tables)
                if (same.tableName == t.tableName)
                    same.sameNameNo = number++;
        }
        t.sheetName =
            other < 0 || t.sameNameNo == 0 ? t.tableName : QString::number(t.sameNameNo) + u'.' + t.tableName;
        // A character CP932 cannot hold counts as two bytes, as a double-byte one.
        const qsizetype bytes = Cp932::byteLength(t.sheetName).value_or(t.sheetName.toUtf8().size());
        // The limit is in bytes, so 16 double-byte characters, 32 bytes, are already too long. A
        // number put in front counts as well.
        if (bytes > 31) {
            const auto taken = [&](const QString &name) {
                for (const SheetNaming &s : std::as_const(tables))
                    if (s.sheetName == name)
                        return true;
                return false;
            };
            // The counter lives across the whole list and rises before each test, so the first
            // long name tries Sheet1 and the next one goes on from there.
            do
                ++counter;
            while (taken(QStringLiteral("Sheet%1").arg(counter)));
            t.sheetName = QStringLiteral("Sheet%1").arg(counter);
        }
    }
}

} // namespace definition
