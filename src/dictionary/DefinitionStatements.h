#pragma once

// The dictionary statements of the definition documents: the table definition
// workbook, its table selection dialog and the user definition workbook. Names are
// joined in as quoted literals.

#include "dictionary/DictStatements.h"

#include <QString>

namespace dict {

// TABLE_NAME, OWNER, TABLESPACE_NAME and COMMENTS of one table.
DictStatement definitionTableHeader(const QString &owner, const QString &table);
// CREATED and LAST_DDL_TIME of the table.
DictStatement definitionTableDates(const QString &owner, const QString &table);
// COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE (0 for none),
// NULLABLE, DATA_DEFAULT and COMMENTS of the table's columns in column order.
DictStatement definitionTableFields(const QString &owner, const QString &table);
// CONSTRAINT_NAME and CONSTRAINT_TYPE of every primary-key and unique constraint of
// the table, read from the constraints alone (an index of another name loses none),
// the primary key first.
DictStatement definitionKeyConstraints(const QString &owner, const QString &table);
// COLUMN_NAME of a constraint's key in key position order.
DictStatement definitionConstraintColumns(const QString &owner, const QString &table,
                                          const QString &constraint);
// OWNER, INDEX_NAME, TABLESPACE_NAME, CONSTRAINT_NAME (of a constraint of the same
// name, else empty) and COLUMN_NAME of every index of the table, by index name and
// column position.
DictStatement definitionTableIndexes(const QString &owner, const QString &table);

// The selection dialog: TABLE_NAME and LAST_DDL_TIME of the owner's tables (of the one
// table when table is given), without recycle-bin, index-organized and nested tables.
DictStatement definitionTableList(const QString &owner, const QString &table = QString());
// USERNAME of every user, without except when it is given.
DictStatement definitionUsers(const QString &except = QString());
// TABLE_NAME of the owner's tables apart from index-organized and nested ones.
DictStatement definitionSchemaTables(const QString &owner);
// LAST_DDL_TIME of the owner's table of that name (no other kind of object).
DictStatement definitionTableLastDdl(const QString &owner, const QString &table);

// The user definition document's attributes from DBA_USERS (no ALL_ form).
QString definitionUserAttributes(const QString &user);

} // namespace dict
