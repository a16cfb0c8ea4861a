#pragma once

// The executor's entry: statements other than queries, DML and transaction control.

#include "engine/exec/ExecContext.h"

namespace engine::exec {

// Runs the statement by its kind; the rows affected (anonymous blocks: 1), else 0.
qint64 execute(ExecContext &ctx, const ast::Statement &statement);
// The Oracle Call Interface's SQL function code of a statement.
int functionCode(const ast::Statement &statement);

} // namespace engine::exec
