#pragma once

// The dictionary statements of the table designer, in the manner of
// DictStatements.h: each with its ALL_ form, names joined as quoted literals, the
// blank after each piece kept.

#include "dictionary/DictStatements.h"

namespace dict {

// ---- pick lists ----
// The owners of object types, and the type names of one owner.
DictStatement typeOwners();
DictStatement typeNames(const QString &owner);
// The owners of object tables, and the object tables of one owner.
DictStatement objectTableOwners();
DictStatement objectTables(const QString &owner);
// The tablespaces (the USER_ view when the DBA_ one raises).
DictStatement designerTablespaces();
// The owners of clusters, and the clusters of one owner (with the blank after the
// ORDER BY, as the lists send it, or without it, as the load sends it).
DictStatement clusterOwners();
DictStatement clusterNames(const QString &owner, bool trailingBlank = true);
// The columns of a cluster, for the cluster mapping.
DictStatement clusterColumns(const QString &owner, const QString &cluster);
// The tables of an owner, and the column names of a table (foreign keys).
DictStatement ownerTables(const QString &owner);
DictStatement referenceColumns(const QString &owner, const QString &table);

// ---- the load of a table ----
DictStatement tableTablespace(const QString &owner, const QString &table);
DictStatement partitionedTablespace(const QString &owner, const QString &table);
DictStatement tableComment(const QString &owner, const QString &table);
DictStatement tableTemporary(const QString &owner, const QString &table);
// COLUMN_ID ... DATA_TYPE_MOD, CHAR_LENGTH and CHAR_USED of every column with its
// comment, in column order.
DictStatement tableColumnDefinitions(const QString &owner, const QString &table);
// SCOPE_TABLE_OWNER and SCOPE_TABLE_NAME of a REF column.
DictStatement columnScope(const QString &owner, const QString &table, const QString &column);
// The unique, primary and foreign keys with their referenced table.
DictStatement tableKeyConstraints(const QString &owner, const QString &table);
// The key columns of a constraint in key order.
DictStatement constraintColumns(const QString &owner, const QString &table, const QString &constraint);
// The columns of a foreign key with R_OWNER and R_CONSTRAINT_NAME.
DictStatement foreignKeyColumns(const QString &owner, const QString &table, const QString &constraint);
// The columns of the referenced key constraint in key order.
DictStatement referencedKeyColumns(const QString &owner, const QString &constraint);
// A row when the owner has a constraint of that name.
DictStatement constraintNameTaken(const QString &owner, const QString &constraint);
// The cluster of the table and its column mapping (the fallback reads USER_CLU_COLUMNS
// without the owner condition).
DictStatement tableCluster(const QString &owner, const QString &table);

// ---- the save's checks ----
// SELECT * of the table, and of the constraint, by owner and name.
DictStatement designerTableExists(const QString &owner, const QString &table);
DictStatement designerConstraintExists(const QString &owner, const QString &constraint);

} // namespace dict
