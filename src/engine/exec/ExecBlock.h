#pragma once

// Anonymous PL/SQL blocks and stored functions called from SQL, run by the PL/SQL interpreter.

#include "engine/exec/ExecContext.h"
#include "engine/plsql/PlsqlCompiler.h"

struct sqlite3;

namespace engine::exec::block {

// Runs a compiled block with the client's binds; an unhandled exception undoes its work.
qint64 executeBlock(ExecContext &ctx, const ast::PlSqlStatement &s, const plsql::CompileOutput &compiled);

// CALL routine(args) [INTO :bind]: the routine run as a block runs it, with Oracle's
// ORA-06576 for what is no routine (or a function called without INTO) and ORA-06553 for
// the compiler's other objections.
qint64 executeCall(ExecContext &ctx, const ast::PlSqlStatement &s);

// ora_plsql_call on a session's connection: stored functions called from SQL.
void registerPlsqlFunctions(sqlite3 *db, SessionImpl *session);

} // namespace engine::exec::block
