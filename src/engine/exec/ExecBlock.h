#pragma once

// Anonymous PL/SQL blocks and stored functions called from SQL, run by the PL/SQL interpreter.

#include "engine/exec/ExecContext.h"
#include "engine/plsql/PlsqlCompiler.h"

struct sqlite3;

namespace engine::exec::block {

// Runs a compiled block with the client's binds; an unhandled exception undoes its work.
qint64 executeBlock(ExecContext &ctx, const ast::PlSqlStatement &s, const plsql::CompileOutput &compiled);

// ora_plsql_call on a session's connection: stored functions called from SQL.
void registerPlsqlFunctions(sqlite3 *db, SessionImpl *session);

} // namespace engine::exec::block
