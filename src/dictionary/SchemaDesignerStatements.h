#pragma once

// The dictionary statements of the index, cluster, synonym and database-link
// designers, in the manner of DictStatements.h: each with its ALL_ form (USER_ for
// the tablespaces), names joined as quoted literals, the blank after each piece kept.

#include "dictionary/DictStatements.h"
// designerTablespaces and clusterOwners are the table designer's lists, shared.
#include "dictionary/TableDesignerStatements.h"

#include <QString>

namespace dict {

// ---- index designer ----
// A row when the index is a cluster index.
DictStatement indexOnCluster(const QString &owner, const QString &name);
// OWNER of every table in name order.
DictStatement tableOwners();
// TABLE_OWNER of the index.
DictStatement indexTableOwner(const QString &owner, const QString &name);
// TABLE_NAME of the owner's tables, CLUSTER_NAME of the owner's clusters, in name order.
DictStatement tablesOf(const QString &owner);
DictStatement clustersOf(const QString &owner);
// OWNER, TABLESPACE_NAME, TABLE_OWNER, TABLE_NAME, INDEX_TYPE, UNIQUENESS.
DictStatement indexDefinition(const QString &owner, const QString &name);
// COLUMN_NAME, DATA_TYPE, COLUMN_POSITION of the index's columns by position.
DictStatement indexKeyColumns(const QString &owner, const QString &name);
// COLUMN_NAME, DATA_TYPE of a cluster's columns (no order), and of a table's by COLUMN_ID.
DictStatement clusterColumnsForIndex(const QString &owner, const QString &cluster);
DictStatement tableColumnsForIndex(const QString &owner, const QString &table);
// Every field of the index when it exists.
DictStatement designerIndexExists(const QString &owner, const QString &name);
// OWNER, INDEX_NAME of the table's indexes.
DictStatement indexesOfTable(const QString &owner, const QString &table);
// COLUMN_NAME of the index's columns by position.
DictStatement indexColumnNames(const QString &owner, const QString &name);

// ---- cluster designer ----
// TABLESPACE_NAME, KEY_SIZE, CLUSTER_TYPE, HASHKEYS, FUNCTION, HASH_EXPRESSION.
DictStatement clusterDefinition(const QString &owner, const QString &name);
// COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, CHAR_LENGTH and
// CHAR_USED of the cluster's key columns.
DictStatement clusterKeyColumns(const QString &owner, const QString &name);
// Every field of the cluster when it exists.
DictStatement clusterExists(const QString &owner, const QString &name);

// ---- synonym designer ----
// OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK and OBJECT_TYPE: the target
// joined with its object of one of the types the designer offers (a package and its
// body give one row).
DictStatement synonymDefinition(const QString &owner, const QString &name);
// DB_LINK of the owner's own links (never PUBLIC's), and of the public links.
DictStatement ownDbLinks(const QString &owner);
DictStatement publicDbLinks();
// USERNAME of every user owning an object of that TYPE# (SYS.OBJ$: one form only).
QString objectOwnersByType(int typeNumber);
// OBJECT_NAME of the owner's objects of that type, recycle-bin names left out.
DictStatement objectsOfType(const QString &objectType, const QString &owner);
// Every field of the synonym when it exists.
DictStatement synonymExists(const QString &owner, const QString &name);

// ---- database-link designer ----
// USERNAME and HOST of the link.
DictStatement dbLinkDefinition(const QString &owner, const QString &name);
// DB_LINK when the owner has a link of that name.
DictStatement dbLinkExists(const QString &owner, const QString &name);
// The database's global name (one form).
QString globalName();

} // namespace dict
