#pragma once

// Materialized views and dimensions (ExecWarehouse.cpp).

#include "engine/exec/ExecContext.h"

namespace engine::exec::warehouse {

void createMaterializedView(ExecContext &ctx, const ast::ObjectDdlStatement &s);
void createDimension(ExecContext &ctx, const ast::ObjectDdlStatement &s);
// DROP MATERIALIZED VIEW and DROP DIMENSION; refuses DROP TABLE of a materialized view's
// table. False when the statement is not theirs.
bool dropWarehouseObject(ExecContext &ctx, const ast::DropStatement &s);
// CREATE and DROP MATERIALIZED VIEW LOG (ExecMviewLogs.cpp).
void createMviewLog(ExecContext &ctx, const ast::ObjectDdlStatement &s);
void dropMviewLog(ExecContext &ctx, const ast::DropStatement &s);

} // namespace engine::exec::warehouse
