#pragma once

// DBMS_DEBUG's server side. A session that calls INITIALIZE becomes a target with an id no other
// session can guess; DEBUG_ON puts a stepping observer on it (plsql/PlsqlStepping.h), which parks
// the target's own thread at the events its debug session asked for. The debug session, attached
// by the id, waits for those parks with a time-out, has work done on the parked thread (values,
// source, frames) and lets it go on. The instance (`Database`) keeps the targets and attachments,
// and lets go of them when either session ends.

#include "engine/plsql/PlsqlRuntime.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine::exec {

class ExecContext;

// DBMS_DEBUG.<subprogram> for the session of ctx: parameters in declared order, OUT ones filled
// in place; the function's result (NULL for a procedure). unitOf compiles a stored unit as the
// session's PL/SQL host does (a breakpoint's line is checked against it). Raises OraException
// (ORA-01031 without the debug privileges, ORA-01013 when a wait is cancelled).
plsql::Value callDebugPackage(ExecContext &ctx, const QString &subprogram, std::vector<plsql::Value> &params,
                              const std::function<std::shared_ptr<const plsql::StoredUnit>(qint64)> &unitOf);

} // namespace engine::exec
