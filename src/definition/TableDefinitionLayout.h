#pragma once

// The table definition workbook as cells: a table sheet (header block, field table,
// constraint and index blocks, finish), the cover with its links and the blank
// template. The functions write onto a sheet in the order the document is built, so
// that a later format overrides an earlier one as the document intends.
//
// The table designer reads a table sheet back: the cells it relies on are the
// constants of TableDefinitionCells and must stay where they are.

#include "core/TableDefinitionCells.h"
#include "xlsx/Workbook.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace definition {

// The cells the table designer reads back and their labels: core/TableDefinitionCells.h.

struct FieldRow
{
    QString name;
    QString dataType;
    QString length;
    QString precision;
    QString scale;
    QString nullable;
    QString defaultText;
    QString comments;
};

struct ConstraintRow
{
    QString name;
    QString type; // "P" or "U"
    QStringList columns;
};

struct IndexRow
{
    QString name;
    QString owner;
    QString tablespace;
    QStringList columns;
};

struct TableHeader
{
    QString tableName;
    QString owner;
    QString tablespace;
    // Without CR LF, LF and TAB, not trimmed.
    QString comments;
    QString created;
    QString lastDdl;
};

struct TableDefinition
{
    TableHeader header;
    QList<FieldRow> fields;
    QList<ConstraintRow> constraints;
    QList<IndexRow> indexes;
};

// CR LF, LF and TAB removed, as the document keeps comments and defaults.
QString withoutBreaks(const QString &text);
// The comment as C6 shows it: without breaks, trimmed of blanks and control characters.
QString trimmedComment(const QString &comment);
// The field rows as the tab-separated text pasted at A12, each line ended by CR LF.
QString fieldRowsText(const QList<FieldRow> &fields);

// ---- the parts of a table sheet, in the order they are written ----
void writeSheetStart(xlsx::Sheet &sheet);
void writeHeaderLabels(xlsx::Sheet &sheet);
void writeHeaderValues(xlsx::Sheet &sheet, const TableHeader &header);
void writeHeaderDates(xlsx::Sheet &sheet, const TableHeader &header);
// Row 9's height, the field title, header row, widths and header formats.
void writeFieldHead(xlsx::Sheet &sheet);
// The field rows (pasted) and the field table formats; returns the last field row
// (11 without fields).
int writeFieldRows(xlsx::Sheet &sheet, const QList<FieldRow> &fields);
// Title, header and formats of the constraint block below lastRow; the rows and
// the block formats follow with writeConstraintRows. Returns the header row.
int writeConstraintHead(xlsx::Sheet &sheet, int lastRow);
int writeConstraintRows(xlsx::Sheet &sheet, int headerRow, const QList<ConstraintRow> &constraints);
int writeIndexHead(xlsx::Sheet &sheet, int lastRow);
int writeIndexRows(xlsx::Sheet &sheet, int headerRow, const QList<IndexRow> &indexes);
// A12 selected and frozen, zoom 90, one page wide, the right header the time written.
void writeSheetFinish(xlsx::Sheet &sheet, const QDateTime &written);

// A whole table sheet.
void writeTableSheet(xlsx::Sheet &sheet, const TableDefinition &table, bool constraints, bool indexes,
                     const QDateTime &written);

// One row of the cover.
struct CoverRow
{
    QString tableName;
    QString owner;
    QString sheetName;
    QString tablespace;
    QString created;
    QString lastDdl;
    QString comments;
};
void writeCover(xlsx::Sheet &cover, const QList<CoverRow> &rows, const QDateTime &written);
// The table sheet's A1 ">>表紙" to the table's cover row (5 for the first table).
void writeBackLink(xlsx::Sheet &sheet, int coverRow);

void writeBlankTemplate(xlsx::Sheet &sheet, const QDateTime &written);

// The right header's text: the date and time of writing.
QString headerTime(const QDateTime &written);

// ---- sheet names ----
struct SheetNaming
{
    QString tableName;
    qint32 sameNameNo = -1;
    QString sheetName;
};
// Numbers the tables of equal name 0, 1, 2 ... in order and names their sheets: the
// name, "n." and the name for the second and later, "Sheet" and a counter for a name
// longer than 31 CP932 bytes.
void nameSheets(QList<SheetNaming> &tables);

} // namespace definition
