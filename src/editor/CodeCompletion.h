#pragma once

// The text rules of code completion, free of windows and of the database: the name
// typed before a ".", the dictionary statements that list a schema's objects or a
// table's columns, the alias search over the editor text, and the popup's entry
// texts with the names they insert.

#include <QList>
#include <QString>
#include <QStringList>

namespace CodeCompletion {

// The completion options as the settings store holds them.
struct Options
{
    bool objects = true; // SuppleObj
    bool columns = true; // SuppleCol
    // Supple1 to Supple13: table, index, sequence, view, synonym, procedure,
    // function, trigger, package, package body, varray, nested table, object type.
    bool kinds[13] = {true, false, true, true, false, false, false, false, false, false, false, false, false};
    bool objectsByKind = false; // SuppleSort1
    bool columnsByName = false; // SuppleSort2

    // The options of the global settings store, read anew at each call.
    static Options fromSettings();
};

// ---- the typed name ----

// The name at the end of head (the text before the "."): the run of characters
// after the last blank (code 32 or below), "." or "("; the whole head when none
// stops the scan. Empty when head ends in such a character.
QString qualifierBefore(const QString &head);

// A name as the dictionary holds it: without its enclosing single or double quotes
// (case kept), otherwise upper-cased.
QString normalizeName(const QString &name);

// The owner written before the name that ends head ("SCOTT.EMP" → "SCOTT"),
// normalised; empty when the name has no "." before it.
QString ownerBefore(const QString &head);

// ---- object list of a schema ----

// "OBJECT_TYPE = 'TABLE' OR OBJECT_TYPE = 'VIEW' " for the chosen kinds 1 to 10.
QString kindCondition(const Options &options);
// Whether a schema's objects are queried: any kind chosen, or, for editors that do
// not list types alone, a kind among 1 to 10.
bool queriesObjects(const Options &options, bool objectsForTypesAlone);
// The statement on the DBA views (dba) or on the ALL views.
QString objectListSql(const QString &schema, const Options &options, bool dba);

// ---- column list of a table, view or alias ----

struct TableName
{
    QString owner; // empty when the text gives none
    QString name;
    bool operator==(const TableName &other) const = default;
};

// Whether a table or view of that name exists in the owner's schema.
QString tableTestSql(const TableName &table, bool dba);
// The object a public synonym of that name stands for: TABLE_OWNER, TABLE_NAME.
QString publicSynonymSql(const QString &name, bool dba);
// Rows when any of the tables is a table or view.
QString kindTestSql(const QList<TableName> &tables, bool dba);
// COLUMN_NAME, COLUMN_ID, DATA_TYPE of the tables' columns.
QString columnListSql(const QList<TableName> &tables, const Options &options, bool dba);

// The tables that the text names with the alias (case-sensitive, as written):
// "FROM SCOTT.EMP E" gives SCOTT.EMP for E, "FROM EMP E, DEPT D" gives DEPT for D.
// An alias at the end of a line is found, one at the start of a line is not. The
// owner is empty when the text writes none. A name may be empty.
QList<TableName> aliasTables(const QString &text, const QString &alias);

// ---- popup entries ----

// "<table>" ... "<object type>" entry of an object, kind as the dictionary gives it.
QString objectEntry(const QString &objectType, const QString &objectName);
// "field" entry of a column with its data type.
QString columnEntry(const QString &columnName, const QString &dataType);
bool isColumnEntry(const QString &entry);

// The name of an entry alone, without kind or data type.
QString entryName(const QString &entry);
// What accepting the entry inserts: the name, in double quotes when it needs them.
QString insertText(const QString &entry);
// What the popup shows of an entry: the kind label ("<table>", "field"), the name
// and, for a column, its data type.
struct EntryParts
{
    QString kind;
    QString name;
    QString dataType;
};
EntryParts entryParts(const QString &entry);

// The first entry whose name starts with typed, in any letter case; -1 for none.
int findEntry(const QStringList &entries, const QString &typed);

} // namespace CodeCompletion
