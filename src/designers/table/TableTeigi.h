#pragma once

// A table definition workbook's table sheet read back into the designer: the sheet
// choice among the workbook's sheets, the reading of one sheet's cells into the table
// name, column rows and constraint rows (or the format error), and the step that puts
// them into the definition. Nothing here reads a file or touches a widget: the
// caller hands in the cells, already read, so a workbook that fails never leaves a
// half-filled designer.

#include "designers/table/TableDefinition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace TableDesign {

// "テーブル定義書のフォーマットが違います。"
QString teigiFormatError();

// The table sheets of a workbook: every sheet but the cover "表紙", in workbook order.
struct TeigiSheets
{
    QStringList names;
    QList<int> positions; // each name's sheet, 0-based in the workbook
    bool hasCover = false;
    // A workbook of the cover alone: the format error.
    bool coverOnly = false;
};
TeigiSheets teigiTableSheets(const QStringList &sheetNames);

// The text of a cell: row counted from 1, column from 0 (A = 0), as
// definition::TableDefinitionCells counts them; empty outside the sheet's values.
using TeigiCell = std::function<QString(int row, int column)>;

// What one table sheet holds, as the designer's rows: every column new, every
// constraint without the options the document does not carry.
struct TeigiTable
{
    QString tableName; // edtTblName's text
    // Without the grids' trailing empty rows. No columns: the designer keeps its own.
    QList<ColumnRow> columns;
    QList<ConstraintRow> constraints;
};

// nullopt when the field title or a header cell of row 11 is not the layout's.
std::optional<TeigiTable> readTeigiSheet(const TeigiCell &cell);

// The table into the definition: the name, the columns (when the sheet has any) and
// the constraints (always replaced), the column-name pick lists rebuilt, the first
// constraint focused with its key columns, and the change step.
void applyTeigiTable(TableDefinition &definition, const TeigiTable &table);

} // namespace TableDesign
