#pragma once

// Session and system statements: ALTER SESSION, ALTER SYSTEM, EXPLAIN PLAN, LOCK TABLE.

#include "engine/exec/ExecContext.h"
#include "engine/plsql/PlsqlPreprocessor.h"

namespace engine::exec::session {

void executeAlterSession(ExecContext &ctx, const ast::AlterSessionStatement &s);
void executeAlterSystem(ExecContext &ctx, const ast::AlterSystemStatement &s);
qint64 executeExplain(ExecContext &ctx, const ast::ExplainPlanStatement &s);
// Every mode takes the engine's one write lock, held to the end of the transaction.
void executeLockTable(ExecContext &ctx, const ast::LockTableStatement &s);
// PLSCOPE_SETTINGS, PLSQL_WARNINGS, PLSQL_CCFLAGS, PLSQL_OPTIMIZE_LEVEL and PLSQL_CODE_TYPE
// (ExecSessionParameters.cpp); false for any other.
bool applyCompilerSetting(ExecContext &ctx, const ast::AlterSessionStatement::Setting &setting);
// The compiler settings of the session: what a unit created or compiled now keeps.
plsql::CompilerSettings sessionCompilerSettings(ExecContext &ctx);
// A compiler parameter (those above, PLSQL_DEBUG, NLS_LENGTH_SEMANTICS) read into settings, as
// ALTER SESSION and ALTER ... COMPILE give it; false for a name that is none of them. A value
// the parameter cannot take fails (ORA-00096; ORA-02097 for PLSQL_CCFLAGS).
bool readCompilerParameter(ExecContext &ctx, const QString &name, const QString &value, int offset,
                           plsql::CompilerSettings &settings);

} // namespace engine::exec::session
