#pragma once

// Session and system statements: ALTER SESSION, ALTER SYSTEM, EXPLAIN PLAN, LOCK TABLE.

#include "engine/exec/ExecContext.h"

namespace engine::exec::session {

void executeAlterSession(ExecContext &ctx, const ast::AlterSessionStatement &s);
void executeAlterSystem(ExecContext &ctx, const ast::AlterSystemStatement &s);
qint64 executeExplain(ExecContext &ctx, const ast::ExplainPlanStatement &s);
// Every mode takes the engine's one write lock, held to the end of the transaction.
void executeLockTable(ExecContext &ctx, const ast::LockTableStatement &s);
// PLSCOPE_SETTINGS and PLSQL_WARNINGS (ExecSessionParameters.cpp); false for any other.
bool applyCompilerSetting(ExecContext &ctx, const ast::AlterSessionStatement::Setting &setting);

} // namespace engine::exec::session
