#pragma once

// The dictionary statements of the index usage window and the statistics window.
// Names are joined in as quoted literals, each followed by a blank; an absent
// optional (std::nullopt) leaves its condition out ("すべて" chosen).

#include "dictionary/DictStatements.h"

#include <QString>

#include <optional>

namespace dict {

// ---- index usage ----
// The owner's table names in name order.
DictStatement usageTableNames(const QString &owner);
// The owner's NORMAL index names in name order, of one table unless table is absent.
DictStatement usageIndexNames(const QString &owner, const std::optional<QString> &table);
// The table of the owner's NORMAL index.
DictStatement usageIndexTable(const QString &owner, const QString &index);
// The login user's NORMAL indexes with their monitoring state (INDEX_NAME, TABLE_NAME,
// MONITORING, USED, START_MONITORING, END_MONITORING, FLG): FLG 1 for an index that
// carries a constraint of its table, in index name order.
DictStatement indexUsageList(const QString &loginUser, const std::optional<QString> &table,
                             const std::optional<QString> &index);
// The index's column names in column order.
DictStatement usageIndexColumns(const QString &owner, const QString &index);

// ---- optimizer statistics ----
// The names of the ordinary tables (neither index-organised nor nested) of a schema,
// or of every schema, in name order.
DictStatement statisticsTableNames(const std::optional<QString> &schema);
// The index names of a schema, or of every schema (INDEX_NAME, FLG); no order.
DictStatement statisticsIndexNames(const std::optional<QString> &schema);
// The statistics of the ordinary tables: OWNER, TABLE_NAME, LAST_ANALYZED and the eight
// figures of the table layout, in table name order.
DictStatement tableStatistics(const std::optional<QString> &schema, const std::optional<QString> &table);
// The statistics of the indexes: OWNER, INDEX_NAME, LAST_ANALYZED and the eight figures
// of the index layout; no order.
DictStatement indexStatistics(const std::optional<QString> &schema, const std::optional<QString> &index);
// A row when the server has the package SYS.DBMS_STATS.
DictStatement statsPackageExists();

} // namespace dict
