#pragma once

// Anonymous PL/SQL blocks, as far as the engine runs them.

#include "engine/exec/ExecContext.h"

namespace engine::exec::block {

qint64 executeBlock(ExecContext &ctx, const ast::PlSqlStatement &s);

} // namespace engine::exec::block
