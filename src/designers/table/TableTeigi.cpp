#include "designers/table/TableTeigi.h"

#include "core/TableDefinitionCells.h"
#include "objcmd/ObjectNames.h"

namespace TableDesign {

namespace {

namespace C = definition::TableDefinitionCells;

bool isLayout(const TeigiCell &cell)
{
    if (cell(C::FieldTitleRow, 0) != definition::fieldTitle())
        return false;
    const QStringList labels = definition::fieldHeaderLabels();
    for (int column = 0; column < labels.size(); ++column)
        if (!labels[column].isEmpty() && cell(C::FieldHeaderRow, column) != labels[column])
            return false;
    return true;
}

// A row of the field or constraint block: its number and its name are both filled.
bool isEntryRow(const TeigiCell &cell, int row)
{
    return !cell(row, C::NumberColumn).isEmpty() && !cell(row, C::NameColumn).isEmpty();
}

ColumnRow columnRow(const TeigiCell &cell, int row, int number)
{
    ColumnRow r;
    r.colNo = QString::number(number);
    r.colName = objcmd::identifierForm(cell(row, C::NameColumn));
    r.schema = kNone;
    const QString type = cell(row, C::DataTypeColumn);
    const QString upper = type.toUpper();
    if (builtInTypes().contains(upper)) {
        r.dataType = type;
        r.dataSize = cell(row, C::SizeColumn);
        if (upper == QLatin1String("NUMBER"))
            r.dataScale = cell(row, C::ScaleColumn);
    } else {
        r.dataType = QStringLiteral("VARCHAR2");
        r.dataSize = QStringLiteral("10");
    }
    r.nullable = cell(row, C::NotNullColumn).isEmpty() ? QStringLiteral("Y") : QStringLiteral("N");
    r.defaultData = cell(row, C::DefaultColumn);
    r.comments = cell(row, C::CommentColumn);
    return r;
}

ConstraintRow constraintRow(const TeigiCell &cell, int row)
{
    ConstraintRow r;
    const QString name = cell(row, C::NameColumn);
    r.listName = objcmd::bareName(name);
    r.name = objcmd::identifierForm(name);
    r.hasList = true;
    const QString type = cell(row, C::DataTypeColumn);
    if (type == QLatin1String("UNIQUE"))
        r.type = QStringLiteral("0");
    else if (type == QLatin1String("PRIMARY"))
        r.type = QStringLiteral("1");
    const QString keys = cell(row, C::SizeColumn);
    if (!keys.isEmpty()) {
        // The writer joins the names with "," alone: a blank after it belongs to the name.
        for (const QString &piece : keys.split(u','))
            r.columns << ConstColumn{objcmd::bareName(piece), QString()};
    }
    return r;
}

} // namespace

QString teigiFormatError()
{
    return QStringLiteral("テーブル定義書のフォーマットが違います。");
}

TeigiSheets teigiTableSheets(const QStringList &sheetNames)
{
    TeigiSheets sheets;
    for (int i = 0; i < sheetNames.size(); ++i) {
        if (sheetNames[i] == definition::coverSheetName()) {
            sheets.hasCover = true;
            continue;
        }
        sheets.names << sheetNames[i];
        sheets.positions << i;
    }
    sheets.coverOnly = sheetNames.size() == 1 && sheets.hasCover;
    return sheets;
}

std::optional<TeigiTable> readTeigiSheet(const TeigiCell &cell)
{
    if (!isLayout(cell))
        return std::nullopt;
    TeigiTable table;
    table.tableName = objcmd::identifierForm(cell(C::TableNameRow, C::TableNameColumn));
    int row = C::FirstFieldRow;
    for (; isEntryRow(cell, row); ++row)
        table.columns << columnRow(cell, row, int(table.columns.size()) + 1);
    // row ended the field list; the block title follows the row after it.
    const int title = row - 1 + C::ConstraintTitleOffset;
    if (cell(title, 0) == definition::constraintTitle())
        for (int r = title + C::ConstraintFirstRowOffset; isEntryRow(cell, r); ++r)
            table.constraints << constraintRow(cell, r);
    return table;
}

void applyTeigiTable(TableDefinition &d, const TeigiTable &table)
{
    d.tableName = table.tableName;
    if (!table.columns.isEmpty()) {
        d.columns = table.columns;
        d.columns << ColumnRow{};
        d.focusedColumnRow = 0;
    }
    d.constraints = table.constraints;
    d.constraints << ConstraintRow{};
    d.focusedConstraint = 0;
    d.constColCaption = QStringLiteral(" 制約の定義 ");
    d.rebuildColumnNames();
    if (!table.constraints.isEmpty()) {
        if (d.mode != ModeReference)
            d.constraintEditors.constColEditable = true;
        d.constColCaption = QStringLiteral(" 制約の定義 ： ") + objcmd::bareName(d.constraints.first().name) +
                            QLatin1Char(' ');
    }
    d.refillConstColumns();
    d.updateColumnEditors(d.focusedColumnRow);
    d.changed();
}

} // namespace TableDesign
