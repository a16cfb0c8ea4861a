#pragma once

// Anonymous PL/SQL blocks, stored functions called from SQL and triggers, run by the PL/SQL
// interpreter.

#include "engine/exec/ExecContext.h"
#include "engine/plsql/PlsqlCompiler.h"
#include "engine/plsql/PlsqlRuntime.h"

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

// A trigger firing: its correlation records as binds, the event its predicates answer, and
// the table its SQL may not touch (a row trigger's own, ORA-04091; 0 for none).
struct TriggerRun
{
    qint64 triggerId = 0;
    std::vector<plsql::ClientBind> *binds = nullptr;
    plsql::TriggerEvent event;
    qint64 mutatingTable = 0;
    bool system = false; // a system trigger: its error under ORA-00604, not ORA-04088
    // a compound trigger: the timing point whose section runs, and the state it keeps for the
    // triggering statement
    QString timing;
    std::shared_ptr<plsql::CompoundState> *compound = nullptr;
};
// Runs it; its error leaves with the trigger's ORA-06512 line and ORA-04088.
void runTrigger(ExecContext &ctx, const TriggerRun &run);
// A WHEN condition with the row's correlation records bound.
bool triggerWhen(ExecContext &ctx, const plsql::Expr &condition, std::vector<plsql::ClientBind> &binds);
// A query with the session's rights, its binds the client's by name.
std::unique_ptr<plsql::SqlRows> query(ExecContext &ctx, const QString &text);
// A column's value between storage and PL/SQL.
plsql::TypeDesc columnType(const ColumnInfo &column);
plsql::Value fromStorage(const QVariant &v, const ColumnInfo &column, Language language);
QVariant toStorage(const plsql::Value &v);

} // namespace engine::exec::block
