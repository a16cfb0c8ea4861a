#pragma once

// Session and system statements: ALTER SESSION, ALTER SYSTEM, EXPLAIN PLAN.

#include "engine/exec/ExecContext.h"

namespace engine::exec::session {

void executeAlterSession(ExecContext &ctx, const ast::AlterSessionStatement &s);
void executeAlterSystem(ExecContext &ctx, const ast::AlterSystemStatement &s);
qint64 executeExplain(ExecContext &ctx, const ast::ExplainPlanStatement &s);
// PLSCOPE_SETTINGS and PLSQL_WARNINGS (ExecSessionParameters.cpp); false for any other.
bool applyCompilerSetting(ExecContext &ctx, const ast::AlterSessionStatement::Setting &setting);

} // namespace engine::exec::session
