#pragma once

// Stored code: procedures, functions, packages, type bodies and triggers as stored objects.

#include "engine/exec/ExecContext.h"
#include "engine/plsql/PlsqlCompiler.h"

namespace engine::exec::code {

void executeCreateCode(ExecContext &ctx, const ast::PlSqlStatement &s);
void executeAlterCode(ExecContext &ctx, const ast::AlterCodeStatement &s);
bool dropStoredCode(ExecContext &ctx, const ast::DropStatement &s); // false: not a kind of stored code
// A table or view goes: its triggers too, code naming it INVALID.
void dropTriggersOn(ExecContext &ctx, qint64 objectId);
void storeTypeSource(ExecContext &ctx,
                     const ast::PlSqlStatement &s); // after the type's catalog rows are written
// An anonymous block is compiled before anything in it runs: errors answer ORA-06550.
plsql::CompileOutput compileAnonymousBlock(ExecContext &ctx, const ast::PlSqlStatement &s);
// An anonymous block's text compiled with the session's rights; its errors left in the output.
plsql::CompileOutput compileBlockText(ExecContext &ctx, const QString &source);
// DBMS_PREPROCESSOR's text: the post-processed lines of a stored unit the user may read the source
// of (object type, schema or empty for the current one, name; ORA-24234 otherwise), or of a unit's
// text given as ALL_SOURCE shows one (one argument) under the session's settings. An error of
// its directives ends the lines.
QStringList postProcessedSource(ExecContext &ctx, const QStringList &args);
// Compiles a stored unit again (an INVALID one at its next use); false when it stays INVALID.
bool recompileUnit(ExecContext &ctx, qint64 objectId);
// The table of trigger ordering (FOLLOWS), made in a file that predates it.
void ensureTriggerOrder(sqlite3 *db);

} // namespace engine::exec::code
