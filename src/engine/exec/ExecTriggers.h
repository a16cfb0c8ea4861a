#pragma once

// DML triggers firing around the statements that change their tables: statement triggers
// before and after, and per row BEFORE ROW, the row's change, AFTER ROW — in creation order
// within each timing, but after the triggers each FOLLOWS. A compound trigger's sections fire
// at their timing points among the others. A table's triggers are looked up once per statement
// from a per-session cache that any DDL (trigger DDL included) makes stale.

#include "engine/exec/ExecContext.h"
#include "engine/plsql/PlsqlAst.h"

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace engine::exec::triggers {

struct Trigger
{
    qint64 id = 0;
    QString owner, name;
    bool before = false, after = false, insteadOf = false;
    bool row = false;
    // the timing points it fires at (a compound trigger's sections)
    bool compound = false;
    bool beforeStatement = false, beforeRow = false, afterRow = false, afterStatement = false;
    bool onInsert = false, onUpdate = false, onDelete = false;
    QStringList updateColumns; // UPDATE OF
    QString newName = QStringLiteral("NEW"), oldName = QStringLiteral("OLD");
    plsql::ExprPtr when;
};

// The enabled DML triggers of one table or view.
struct TableTriggers
{
    qint64 objectId = 0;
    QString owner, name, storage;
    QList<ColumnInfo> columns; // the stored ones (no virtual column)
    QString rowidName;         // how SQLite reaches the row id (StorageColumnNames.h)
    std::vector<Trigger> list;
    bool anyRow = false;
};

// The enabled triggers on the tables a DML translation changes (one table, or each table of a
// multitable INSERT), only those that have any; empty when none has.
// `version` is the session's generation the translation belongs to.
std::vector<std::shared_ptr<const TableTriggers>>
forStatement(ExecContext &ctx, const Translation &translation, quint64 version);

// Runs a DML statement on tables with triggers; `runStatement` runs its translation, throws its
// error and returns the rows it counted. Returns the rows changed.
qint64 runDml(ExecContext &ctx, const std::vector<std::shared_ptr<const TableTriggers>> &tables,
              const ast::Statement &statement, const std::function<qint64()> &runStatement);

// The view an INSERT, UPDATE or DELETE changes when that view has an enabled INSTEAD OF trigger
// for it (0 otherwise): such a statement is run by runInsteadOf, never translated.
qint64 insteadOfView(ExecContext &ctx, const ast::Statement &statement);
// Runs the view's INSTEAD OF triggers once per row the statement would change; the rows changed.
qint64 runInsteadOf(ExecContext &ctx, const ast::Statement &statement);

// A system event: LOGON, LOGOFF, SERVERERROR, or a DDL event (CREATE, ALTER, DROP, ...) with the
// object it concerns.
struct SystemEventInfo
{
    explicit SystemEventInfo(const QString &e = QString()) : event(e) {}
    QString event;
    QString objectOwner, objectName, objectType;
    int serverError = 0;
};
// The DDL event of a statement, from its text; an empty event for none.
SystemEventInfo ddlEvent(const ast::Statement &statement, const QString &schema);
// Fires the enabled BEFORE or AFTER triggers of the event ON DATABASE and ON the session user's
// SCHEMA, in creation order. A failure leaves as ORA-00604 over the trigger's error.
void fireSystem(ExecContext &ctx, bool before, const SystemEventInfo &event);

// The SQL functions the row capture calls, on a session's connection.
void registerCaptureFunctions(sqlite3 *db);

} // namespace engine::exec::triggers
