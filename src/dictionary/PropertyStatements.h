#pragma once

// The dictionary statements of the worksheet's property panel: the lists of a schema,
// a kind folder, a table's branches and the security folders, and the sheets of one
// object, column, index, user, role or profile. Each statement on the DBA_ views comes
// with its ALL_ form (the same text with every DBA_ view replaced by its ALL_ view,
// unless said otherwise); a statement without one returns its text alone. Names are
// joined in as quoted literals, each followed by the one blank the texts keep.

#include "dictionary/DictStatements.h"

namespace dict {

// ---- object page ----
// The list of one folder kind ("TABLE" ... "DB LINK"); its fields fill the panel's
// columns in select order. Empty texts for any other kind.
DictStatement propertyKindList(const QString &kind, const QString &owner);
// The schema's objects of every folder kind but the database links: OBJECT_NAME and
// OBJECT_TYPE (the kind code), in no order.
DictStatement propertyObjectList(const QString &owner);
// The schema's database links, the object list's second part.
DictStatement propertyLinkList(const QString &owner);
// A table's column names in column order, and the names of the indexes on it (of any
// owner) in name order.
DictStatement propertyTableColumnList(const QString &owner, const QString &table);
DictStatement propertyTableIndexList(const QString &owner, const QString &table);
// The sheet of an object of a folder kind: one row of its dictionary view
// ("SELECT * ..."). Empty texts for any other kind.
DictStatement propertyObjectSheet(const QString &kind, const QString &owner, const QString &name);
// The row of a table's column, with DATA_PRECISION and DATA_SCALE 0 where none.
DictStatement propertyColumnSheet(const QString &owner, const QString &table, const QString &column);
// "SELECT COUNT(ROWID) FROM owner.table ", each name in double quotes where generated
// SQL needs them; the table sheet's first row.
QString propertyRecordCount(const QString &owner, const QString &table);

// ---- security page ----
// Users, roles and profiles with FLG 1, 2 or 3, ordered by FLG and NAME; the ALL_
// form lists the users alone.
DictStatement propertySecurityOverview();
DictStatement propertyUserList();
QString propertyRoleList();
QString propertyProfileList();
DictStatement propertyUserSheet(const QString &user);
QString propertyRolePassword(const QString &role);
QString propertyProfileSheet(const QString &profile);

} // namespace dict
