#include "engine/exec/ExecContext.h"
#include "engine/plsql/PlsqlRuntime.h"

#include "engine/exec/ExecStoredCode.h"
#include "engine/exec/Session.h"

namespace engine::exec {

sqlite3 *ExecContext::db() const
{
    return m_session.m_db;
}

Database &ExecContext::database() const
{
    return *m_session.m_database;
}

const SessionInfo &ExecContext::info() const
{
    return m_session.m_info;
}

const QString &ExecContext::user() const
{
    return m_session.m_user;
}

const QString &ExecContext::schema() const
{
    return m_session.m_schema;
}

bool ExecContext::knownOwnTable(const QString &schema, const QString &name) const
{
    return m_session.knownOwnTable(schema, name);
}

qint64 ExecContext::userId() const
{
    return m_session.m_userId;
}

bool ExecContext::isSys() const
{
    return m_session.isSys();
}

const catalog::PrivilegeSet &ExecContext::privileges() const
{
    return m_session.privileges();
}

bool ExecContext::hasPrivilege(const QString &privilege) const
{
    return m_session.hasPrivilege(privilege);
}

void ExecContext::requirePrivilege(const QString &privilege, int offset) const
{
    m_session.requirePrivilege(privilege, offset);
}

bool ExecContext::hasAnyPrivilegeOn(const QString &owner, const QString &privilege) const
{
    return isSys() || (owner != QLatin1String("SYS") && hasPrivilege(privilege));
}

void ExecContext::requireAnyPrivilegeOn(const QString &owner, const QString &privilege, int offset) const
{
    requirePrivilege(privilege, offset);
    // O7_DICTIONARY_ACCESSIBILITY is FALSE: the ANY privileges stop at SYS's schema
    if (owner == QLatin1String("SYS") && !isSys())
        fail(1031, {}, offset);
}

void ExecContext::requireCreateIn(const QString &owner, const QString &own, const QString &any,
                                  int offset) const
{
    if (owner == user()) {
        requirePrivilege(own, offset);
        return;
    }
    // O7_DICTIONARY_ACCESSIBILITY is FALSE: the ANY privileges stop at SYS's schema
    if (owner == QLatin1String("SYS") && !isSys())
        fail(1031, {}, offset);
    requirePrivilege(any, offset);
}

void ExecContext::warn(int code) const
{
    m_session.m_warning = oraError(code, language());
}

QString ExecContext::schemaOf(const ast::QualifiedName &name) const
{
    return name.hasSchema() ? name.parts.front().text : m_session.m_schema;
}

Language ExecContext::language() const
{
    return m_session.m_functions.language;
}

void ExecContext::fail(int code, const QStringList &args, int offset) const
{
    m_session.fail(code, args, offset);
}

OraError ExecContext::mapSqliteError(int rc, const QString &message, ast::StatementKind kind) const
{
    return m_session.mapSqliteError(rc, message, kind);
}

Resolver &ExecContext::resolver() const
{
    return m_session.m_resolver;
}

void ExecContext::runDdl(const std::function<void()> &work) const
{
    m_session.runDdl(work);
}

void ExecContext::runAs(const QString &owner, Rights rights, const std::function<void()> &work) const
{
    struct Restore
    {
        SessionImpl &s;
        QString user, schema;
        catalog::PrivilegeSet privileges;
        quint64 privilegeVersion;
        ~Restore()
        {
            s.m_user = user;
            s.m_schema = schema;
            s.m_privileges = privileges;
            // DDL the work ran is seen again by the session's next statement
            s.m_privilegeVersion = privilegeVersion;
        }
    } restore{m_session, m_session.m_user, m_session.m_schema, m_session.m_privileges,
              m_session.m_privilegeVersion};
    catalog::PrivilegeSet definer = catalog::definerPrivilegesOf(m_session.m_db, owner);
    if (rights == Rights::ViewOwner)
        definer.seenWith =
            std::make_shared<const catalog::PrivilegeSet>(catalog::privilegesOf(m_session.m_db, owner));
    m_session.m_privileges = std::move(definer);
    m_session.m_user = owner;
    m_session.m_schema = owner;
    work();
}

QHash<qint64, bool> &ExecContext::temporaryTables() const
{
    return m_session.m_temporaryTables;
}

FunctionContext &ExecContext::functions() const
{
    return m_session.m_functions;
}

void ExecContext::setCurrentSchema(const QString &schema) const
{
    m_session.m_schema = schema;
    m_session.m_database->updateSession(m_session.m_info.sid,
                                        [schema](SessionInfo &i) { i.schema = schema; });
}

void ExecContext::setEnabledRoles(const QSet<QString> &roles) const
{
    m_session.setEnabledRoles(roles);
}

void ExecContext::roleCreated(const QString &role) const
{
    if (m_session.m_user == m_session.m_info.user)
        m_session.enableCreatedRole(role);
}

void ExecContext::closeDatabaseLink(const QString &name, int offset) const
{
    m_session.closeDatabaseLink(name, offset);
}

void ExecContext::forgetDatabaseLink(const QString &name) const
{
    m_session.m_links.remove(name);
}

void ExecContext::invalidateCache() const
{
    m_session.invalidateCache();
}

bool ExecContext::inTransaction() const
{
    return m_session.m_inTransaction;
}

void ExecContext::beginWrite() const
{
    m_session.beginWrite();
}

void ExecContext::beginWrite(int waitMs) const
{
    struct RestoreWait
    {
        SessionImpl &s;
        ~RestoreWait() { s.setLockWait(s.lockTimeoutMs()); }
    } restore{m_session};
    m_session.setLockWait(waitMs < 0 ? m_session.lockTimeoutMs() : waitMs);
    m_session.beginWrite();
}

void ExecContext::commitWork() const
{
    m_session.commitWork();
}

void ExecContext::rollbackWork() const
{
    m_session.rollbackWork();
}

void ExecContext::statementSavepoint() const
{
    m_session.statementSavepoint();
}

void ExecContext::releaseStatement() const
{
    m_session.releaseStatement();
}

void ExecContext::undoStatement() const
{
    m_session.undoStatement();
}

bool ExecContext::transactionLost() const
{
    return m_session.transactionLost();
}

quint64 ExecContext::transactionsEnded() const
{
    return m_session.m_transactionsEnded;
}

quint64 ExecContext::generation() const
{
    return m_session.generation();
}

bool ExecContext::currentButTemporary(quint64 generation) const
{
    return m_session.currentButTemporary(generation);
}

quint64 ExecContext::executions() const
{
    return m_session.m_executions;
}

std::unique_ptr<StatementImpl> ExecContext::statement(std::shared_ptr<PreparedText> text) const
{
    return std::make_unique<StatementImpl>(m_session.shared_from_this(), std::move(text));
}

std::shared_ptr<const plsql::CompileOutput> ExecContext::compiledBlock(const ast::PlSqlStatement &block) const
{
    // Only the text the session runs keeps it: a block made for a CALL is compiled each time.
    PreparedText *text = m_session.m_runningText;
    if (text && text->statement.get() != &block)
        text = nullptr;
    const quint64 generation = m_session.generation();
    if (text && text->compiled.output && text->compiled.generation == generation &&
        text->compiled.user == user() && text->compiled.schema == schema())
        return text->compiled.output;
    ExecContext ctx(m_session);
    auto output = std::make_shared<const plsql::CompileOutput>(code::compileAnonymousBlock(ctx, block));
    if (text)
        text->compiled = {output, generation, user(), schema()};
    return output;
}

plsql::SessionState &ExecContext::plsqlState() const
{
    if (!m_session.m_plsql)
        m_session.m_plsql = std::make_shared<plsql::SessionState>();
    m_session.m_plsql->cancel = &m_session.m_cancel;
    return *m_session.m_plsql;
}

void ExecContext::setBindTypes(const QHash<QString, ColumnInfo> &types) const
{
    m_session.m_bindTypes = types;
}

std::shared_ptr<void> &ExecContext::triggerCache() const
{
    return m_session.m_triggers;
}

ViewCompiling &ExecContext::viewCompiling() const
{
    return m_session.m_viewCompiling;
}

QHash<QString, std::shared_ptr<PreparedText>> &ExecContext::plsqlTexts() const
{
    return m_session.m_plsqlTexts;
}

QStringList *ExecContext::clientBindNames() const
{
    return m_session.m_clientBindNames;
}

QVariantList *ExecContext::clientBinds() const
{
    return m_session.m_clientBinds;
}

void ExecContext::transactionStatement(const ast::Statement &statement) const
{
    m_session.executeTransaction(static_cast<const ast::TransactionStatement &>(statement));
}

void ExecContext::checkInterrupt() const
{
    if (!m_session.cancelPending())
        return;
    m_session.clearCancel();
    m_session.checkUsable();
    m_session.fail(1013);
}

std::atomic<bool> *ExecContext::cancelFlag() const
{
    return &m_session.m_cancel;
}

std::weak_ptr<SessionImpl> ExecContext::weakSession() const
{
    return m_session.weak_from_this();
}

CursorSlot::CursorSlot(const ExecContext &ctx) : m_session(ctx.weakSession())
{
    SessionImpl &session = ctx.m_session;
    session.requireCursorSlot();
    ++session.m_plsqlCursors;
}

CursorSlot::~CursorSlot()
{
    if (const auto session = m_session.lock())
        --session->m_plsqlCursors;
}

} // namespace engine::exec
