#pragma once

// The dictionary statements the program sends, each built by a function named for
// what it asks. A statement on the DBA_ views comes with its ALL_ form, which the
// program sends when the user may not read the DBA_ views (the DBA_ form then
// raises); a statement with one form returns its text alone.
//
// Names and values are joined into the text as quoted literals. The texts keep the
// blank the program has always sent after each clause: the tests compare them
// exactly, and the engine's dictionary test runs every one of them.

#include <QString>

namespace dict {

struct DictStatement
{
    QString dba;
    QString all;
    bool operator==(const DictStatement &other) const = default;
};

// ---- the session ----
// The server's version line.
QString serverBanner();
// SID and SERIAL# of the caller's own session.
QString ownSession();
// A row when the session with that SID holds an open transaction; sid is a number
// the caller has checked (it is joined as it is).
QString sessionTransaction(const QString &sid);

// ---- accounts ----
// Every user name, in name order.
DictStatement userNames();

// ---- objects ----
// A row when the owner has an object of that kind and name (kind: "TABLE", ...).
DictStatement objectExists(const QString &kind, const QString &owner, const QString &name);
// A row when the owner has that table.
DictStatement tableExists(const QString &owner, const QString &table);
// A row when the owner has that view.
DictStatement viewExists(const QString &owner, const QString &view);
// A row when the owner has an object of that name and kind, asked in the order the
// name dialogs of new objects ask it.
DictStatement objectNameInUse(const QString &owner, const QString &name, const QString &kind);
// The table's column names in column order.
DictStatement tableColumns(const QString &owner, const QString &table);
// The object's COLUMN_NAME and COLUMN_ID in column order (a table or a view).
DictStatement columnsWithIds(const QString &owner, const QString &object);
// The DATA_TYPE of one column of the object; no row when it has no such column.
DictStatement columnDataType(const QString &owner, const QString &object, const QString &column);
// A row when the owner has a PLAN_TABLE table.
DictStatement planTableExists(const QString &owner);

// ---- the object tree ----
// Each statement of the tree is one text on the DBA_ views; its ALL_ form is the same
// text with every DBA_ view replaced by the ALL_ view of the same name.
//
// Whether the owner has an object of a folder kind ("TABLE", "INDEX", ... "DB LINK",
// the fifteen kinds of the tree); a row means yes. An unknown kind gives empty texts.
DictStatement kindExists(const QString &kind, const QString &owner);
// The distinct OBJECT_TYPE values among the nine folder kinds kept in DBA_OBJECTS
// ("INDEX" to "PACKAGE BODY") that the owner has.
DictStatement objectKindsPresent(const QString &owner);
// The objects of one folder kind in name order; the name is the first field. "INDEX"
// adds FLG (1: the index backs a constraint), the six kinds with a status add STATUS.
// An unknown kind gives empty texts.
DictStatement folderObjects(const QString &kind, const QString &owner);
// The indexes of a table, with their OWNER and the CONSTRAINT_TYPE of the constraint
// they back (empty when none), in index name order.
DictStatement tableIndexes(const QString &owner, const QString &table);
// The columns of an index in column position order.
DictStatement indexColumns(const QString &owner, const QString &index);

} // namespace dict
