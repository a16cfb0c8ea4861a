#pragma once

// What a table keeps beside its own rows, as Oracle lists it: the storage tables of its
// nested-table columns, and the LOB segments and LOB indexes of its LOB columns (which are
// named in the dictionary, never made).

#include "engine/exec/ExecContext.h"

namespace engine::catalog {

// Whether the table is the storage table of a nested-table column.
bool isNestedStorage(sqlite3 *db, qint64 tableId);

} // namespace engine::catalog

namespace engine::exec::storage {

// After CREATE TABLE: a storage table for every NESTED TABLE ... STORE AS clause; a
// nested-table column without one answers ORA-22913.
void createNestedTables(ExecContext &ctx, const ast::CreateTableStatement &s);
// The storage tables of a table go with it.
void dropNestedTablesOf(ExecContext &ctx, qint64 parentId);
// DROP TABLE of a storage table: ORA-22914.
void refuseNestedStorageDrop(ExecContext &ctx, qint64 tableId, int offset);
// DROP or ALTER of an index named as a LOB index of one of owner's tables: ORA-22864.
void refuseLobIndex(ExecContext &ctx, const QString &owner, const QString &name, int offset);
// The column type of an object type's attribute as q$type_attrs keeps it (name, length,
// precision, scale), for the columns of an object table or a nested table of objects.
ast::DataType attributeType(const QString &name, const QVariant &length, const QVariant &precision,
                            const QVariant &scale, int offset);

} // namespace engine::exec::storage
