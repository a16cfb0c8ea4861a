#pragma once

// What a statement handler may use of the session it runs in. The handlers of DDL, DCL,
// session statements and anonymous blocks are free functions by subject (Exec*.cpp); they
// reach the session only through this context, so what a handler can change is written
// here and nowhere else.

#include "engine/Engine.h"
#include "engine/catalog/Catalog.h"
#include "engine/catalog/Database.h"
#include "engine/functions/Functions.h"
#include "engine/sql/Ast.h"
#include "engine/translate/Translator.h"

#include <QHash>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace engine {

namespace plsql {
struct SessionState;
struct CompileOutput;
} // namespace plsql
class SessionImpl;
class StatementImpl;
struct PreparedText;

namespace exec {

struct ViewCompiling;

class ExecContext
{
public:
    explicit ExecContext(SessionImpl &session) : m_session(session) {}
    ExecContext(const ExecContext &) = delete;
    ExecContext &operator=(const ExecContext &) = delete;

    // The session's connection: the catalog and the data.
    sqlite3 *db() const;
    Database &database() const;
    const SessionInfo &info() const;

    // Who runs the statement and what they may do.
    const QString &user() const;
    const QString &schema() const;
    qint64 userId() const;
    bool isSys() const;
    const catalog::PrivilegeSet &privileges() const;
    bool hasPrivilege(const QString &privilege) const;
    void requirePrivilege(const QString &privilege, int offset = -1) const;
    // The privilege to create an object in owner's schema: `own` in the user's own schema, else
    // `any`, which never reaches SYS's schema (ORA-01031).
    // An ANY privilege used on another's object: held, and not on SYS's.
    void requireAnyPrivilegeOn(const QString &owner, const QString &privilege, int offset = -1) const;
    void requireCreateIn(const QString &owner, const QString &own, const QString &any, int offset = -1) const;
    // Whether an ANY privilege (or GRANT ANY OBJECT PRIVILEGE) lets the user act on owner's
    // object: never on SYS's, unless the user is SYS.
    bool hasAnyPrivilegeOn(const QString &owner, const QString &privilege) const;
    // The schema a name belongs to: its own, else the current schema.
    QString schemaOf(const ast::QualifiedName &name) const;

    // Language, errors and names as the session's queries see them.
    Language language() const;
    [[noreturn]] void fail(int code, const QStringList &args = {}, int offset = -1) const;
    // The statement completes and reports this error as a warning (ORA-24344).
    void warn(int code) const;
    OraError mapSqliteError(int rc, const QString &message, ast::StatementKind kind) const;
    Resolver &resolver() const;
    // The resolver found schema.name to be a table of the current user's at this schema version
    // (SessionImpl::knownOwnTable).
    bool knownOwnTable(const QString &schema, const QString &name) const;

    // DDL commits the open transaction first and runs as a transaction of its own.
    void runDdl(const std::function<void()> &work) const;
    // Runs work with the rights and current schema of owner, as Oracle gives them to stored
    // code and views: the owner's own privileges and PUBLIC's, never a role. A view's owner
    // still sees what its roles hold (ORA-01031 for it, where code is told ORA-00942).
    enum class Rights
    {
        Definer,
        ViewOwner
    };
    void runAs(const QString &owner, Rights rights, const std::function<void()> &work) const;
    void runAs(const QString &owner, const std::function<void()> &work) const
    {
        runAs(owner, Rights::Definer, work);
    }

    // Constraints of a global temporary table are written to the catalog only: the rows and
    // their checks live in each connection's temporary table.
    bool recordOnly = false;

    // The global temporary tables made in this connection (→ rows deleted at commit).
    QHash<qint64, bool> &temporaryTables() const;

    // ---- for the session statements ----
    FunctionContext &functions() const; // language and NLS settings, as ALTER SESSION sets them
    void setCurrentSchema(const QString &schema) const;
    // SET ROLE: these roles enabled (and what they hold) in place of what was enabled.
    void setEnabledRoles(const QSet<QString> &roles) const;
    // CREATE ROLE: the role its creator now holds is enabled in the creator's session at once.
    void roleCreated(const QString &role) const;
    void closeDatabaseLink(const QString &name, int offset) const;
    void forgetDatabaseLink(const QString &name) const; // DROP DATABASE LINK: its session goes unclosed
    void invalidateCache() const;

    // ---- for anonymous blocks and EXPLAIN PLAN: the session's transaction ----
    bool inTransaction() const;
    void beginWrite() const;
    // The same, waiting at most waitMs (-1: the session's lock timeout) for another session's
    // transaction (ORA-00054 after).
    void beginWrite(int waitMs) const;
    void commitWork() const;
    void rollbackWork() const;
    void statementSavepoint() const;
    void releaseStatement() const;
    void undoStatement() const;
    bool transactionLost() const; // SessionImpl::transactionLost
    quint64 generation() const;
    // Whether what was kept at `generation` is current but for the session's temporary schema,
    // without asking SQLite (SessionImpl::currentButTemporary).
    bool currentButTemporary(quint64 generation) const;
    // Counts the transactions the session has ended: a savepoint outlives none of them.
    quint64 transactionsEnded() const;
    // Statements the session executed so far (each execution counts, nested ones too).
    quint64 executions() const;
    // A statement of the session over an already translated text (never cached).
    std::unique_ptr<StatementImpl> statement(std::shared_ptr<PreparedText> text) const;
    // ---- for PL/SQL ----
    plsql::SessionState &plsqlState() const;
    // The anonymous block the session runs, compiled: once per prepared text while the schema,
    // the session's settings and its user and schema stay as they were.
    std::shared_ptr<const plsql::CompileOutput> compiledBlock(const ast::PlSqlStatement &block) const;
    // The types of the binds of the statement translated next (empty: untyped).
    void setBindTypes(const QHash<QString, ColumnInfo> &types) const;
    // Embedded SQL translated once per owner and text (stale after a schema change).
    QHash<QString, std::shared_ptr<PreparedText>> &plsqlTexts() const;
    // The tables' triggers as the trigger runner caches them.
    std::shared_ptr<void> &triggerCache() const;
    // The views being compiled (ExecObjects.cpp).
    ViewCompiling &viewCompiling() const;
    // The client's binds of the statement that runs (names and values, OUT values written back).
    QStringList *clientBindNames() const;
    QVariantList *clientBinds() const;
    void transactionStatement(const ast::Statement &statement) const;
    // Throws ORA-00028 after KILL SESSION, ORA-01013 after a cancel.
    void checkInterrupt() const;
    std::atomic<bool> *cancelFlag() const;
    // The session itself, for the debugger, which watches it from another session's thread.
    std::weak_ptr<SessionImpl> weakSession() const;

private:
    SessionImpl &m_session;
    friend class CursorSlot;
};

// A cursor PL/SQL holds open, counted against the session's OPEN_CURSORS for as long as it
// lives; taking one past the limit is ORA-01000.
class CursorSlot
{
public:
    explicit CursorSlot(const ExecContext &ctx);
    CursorSlot(CursorSlot &&other) noexcept : m_session(std::move(other.m_session)) {}
    CursorSlot(const CursorSlot &) = delete;
    CursorSlot &operator=(const CursorSlot &) = delete;
    CursorSlot &operator=(CursorSlot &&) = delete;
    ~CursorSlot();

private:
    std::weak_ptr<SessionImpl> m_session;
};

} // namespace exec
} // namespace engine
