#pragma once

// The rules of moving a table's rows in and out apart from any window: which column
// types the dialogs take, the export's select list and its file's separator, and the
// import's INSERT, whose values always travel as bind parameters.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Transfer {

// "CHAR", "VARCHAR2", "NCHAR", "NVARCHAR2", "NUMBER", "DATE", "FLOAT" and "ROWID": the
// types whose values both dialogs write; every other type goes out and in as NULL.
bool isSupportedType(const QString &dataType);

// ---- export ----

// One row of the export's column list: a table column (columnId set) or an added row
// (columnId empty), whose name is a constant text or, when empty, NULL.
struct ExportColumn
{
    QString name;
    bool ticked = true;
    bool unsupported = false;
    QString columnId;
    bool added() const { return columnId.isEmpty(); }
};

// One item of the select list: a table column in double quotes as the dictionary
// stores it, an empty added row as NULL, any other added row as a string literal.
QString selectItem(const ExportColumn &column);
// The ticked rows' items in list order, joined by ", "; unsupported tells whether a
// ticked table column has an unsupported type.
QString selectList(const QList<ExportColumn> &columns, bool *unsupported = nullptr);
// Per item of the select list: whether its values are written empty, as for a table column
// of an unsupported type, which the export's question says goes out as NULL.
QList<bool> emptyItems(const QList<ExportColumn> &columns);
// SELECT list FROM "OWNER"."TABLE" (closing blank included).
QString exportStatement(const QString &list, const QString &owner, const QString &table);
// The record count of the dialog's label: the owner and the table written as needed.
QString recordCountStatement(const QString &owner, const QString &table);
// The record count of the launcher: the owner and the table always quoted.
QString launcherCountStatement(const QString &owner, const QString &table);
// "," for a name ending in ".csv" in any case, TAB otherwise.
QChar exportSeparator(const QString &path);
// The name the save dialog proposes: the table's name with every "/" made "_", so that a
// quoted table name never points the dialog into another folder.
QString proposedFileName(const QString &table);
// 1234 as "1,234".
QString groupedCount(qint64 count);
// "1,234 レコード".
QString recordsText(qint64 count);

// ---- import ----

struct ImportColumn
{
    QString name;
    QString dataType;
};

// INSERT INTO "OWNER"."TABLE"(COL1, "col2") VALUES (:1,:2): the names of the column list
// written as needed, one numbered bind per column.
QString insertStatement(const QString &owner, const QString &table, const QList<ImportColumn> &columns);
// The bind value of a cell by its column's type: NUMBER and FLOAT the text as it stands
// (NULL when empty), the other supported types the text (NULL when empty or blanks only),
// every other type NULL. A null QVariant is NULL.
QVariant bindValue(const QString &dataType, const QString &cell);
// Whether any column has an unsupported type (the run's question names it).
bool hasUnsupported(const QList<ImportColumn> &columns);
// An error text as a row keeps it: every line feed (and carriage return) a blank.
QString rowErrorText(const QString &message);

} // namespace Transfer
