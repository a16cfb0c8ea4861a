#pragma once

// The engine's sessions and statements: one SQLite connection per session, Oracle's
// transaction rules on top of it, and the executor of everything that is not a query
// or DML.

#include "engine/Ast.h"
#include "engine/Catalog.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "engine/Functions.h"
#include "engine/Translator.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <atomic>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SessionImpl;
class StatementImpl;

class SessionResolver : public Resolver
{
public:
    explicit SessionResolver(SessionImpl &session) : m_session(session) {}
    Language language() const override;
    QString currentSchema() const override;
    QString currentUser() const override;
    TableRef resolveTable(const QString &schema, const QString &name, Privilege needed, int offset) override;
    SequenceRef resolveSequence(const QString &schema, const QString &name, int offset) override;
    const ColumnInfo *blockVariable(const QString &name) override;

private:
    SessionImpl &m_session;
};

// What a prepared statement text turns into; shared by the statements of one text.
struct PreparedText
{
    QString key; // the text as given to prepare()
    ast::StatementPtr statement;
    std::shared_ptr<Translation> translation; // queries and DML
    quint64 version = 0;
    QList<sqlite3_stmt *> idle; // prepared SQLite statements not in use
};

class SessionImpl : public Session, public std::enable_shared_from_this<SessionImpl>
{
public:
    static std::shared_ptr<SessionImpl> open(const ConnectParams &params);
    ~SessionImpl() override;

    // Session
    std::unique_ptr<Statement> prepare(const QString &sql) override;
    qint64 execute(const QString &sql) override;
    bool inTransaction() const override { return m_inTransaction; }
    void commit() override;
    void rollback() override;
    void cancel() override;
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }
    void ping() override;
    int sid() const override { return m_info.sid; }
    int serial() const override { return m_info.serial; }
    qint64 audsid() const override { return m_info.audsid; }
    QString user() const override { return m_user; }
    QString currentSchema() const override { return m_schema; }
    Language language() const override { return m_functions.language; }
    QString nlsDateFormat() const override { return m_functions.nlsDateFormat; }
    QString nlsDateLanguage() const override { return m_functions.nlsDateLanguage; }
    QString nlsTimestampFormat() const override { return m_functions.nlsTimestampFormat; }
    QString databaseName() const override { return m_database->globalName(); }

    // ---- internals shared with the statement and the executor ----
    sqlite3 *db() const { return m_db; }
    Database &database() const { return *m_database; }
    const FunctionContext &functions() const { return m_functions; }
    const SessionInfo &info() const { return m_info; }
    qint64 userId() const { return m_userId; }
    bool isSys() const { return m_user == QLatin1String("SYS"); }
    const catalog::PrivilegeSet &privileges();
    bool hasPrivilege(const QString &privilege) { return isSys() || privileges().has(privilege); }
    void requirePrivilege(const QString &privilege, int offset = -1);
    [[noreturn]] void fail(int code, const QStringList &args = {}, int offset = -1) const;

    // Checks at the start of every call: open, not killed.
    void checkUsable();
    // Transactions.
    void beginWrite(); // opens the transaction when none is open (write lock)
    void commitWork();
    void rollbackWork();
    void statementSavepoint();
    void releaseStatement();
    void undoStatement();
    void afterStatement(); // flushes sequences when idle, updates V$SESSION
    void setActive(bool active);
    void abandon(); // from another thread, when the session is killed
    bool cancelPending() const { return m_cancel.load(); }
    void clearCancel() { m_cancel = false; }
    void statementStarted(StatementImpl *s);
    void statementFinished(StatementImpl *s);
    void forget(StatementImpl *s);
    void refreshSessionViews(const Translation &translation);

    // Maps an SQLite failure to an Oracle error.
    OraError mapSqliteError(int rc, const QString &message, ast::StatementKind kind) const;

    // Translation cache.
    std::shared_ptr<PreparedText> preparedText(const QString &sql);
    sqlite3_stmt *takeStatement(PreparedText &text);
    void returnStatement(const std::shared_ptr<PreparedText> &text, sqlite3_stmt *stmt);
    void invalidateCache();
    quint64 generation(); // changes whenever cached translations become stale

    // The executor (DDL, DCL, session, system and transaction statements).
    qint64 executeOther(const ast::Statement &statement);
    int functionCodeOf(const ast::Statement &statement) const;

    // Session functions.
    QVariant sequenceNext(const QString &owner, const QString &name, QString *error);
    QVariant sequenceCurrent(const QString &owner, const QString &name, QString *error);
    QVariant userenv(const QString &parameter, bool sysContext, QString *error) const;

    SessionResolver &resolver() { return m_resolver; }
    int lockTimeoutMs() const { return m_lockTimeoutMs; }

private:
    SessionImpl() : m_resolver(*this) {}
    void connectTo(const ConnectParams &params);
    void openConnection(const QString &path);
    void registerSessionFunctions();
    void recordTransactionState();
    enum class ControlStatement
    {
        Savepoint,
        Release
    };
    void runControl(ControlStatement which);
    void finalizeControl();

    // Executor parts (Executor*.cpp).
    void executeAlterSession(const ast::AlterSessionStatement &s);
    void executeAlterSystem(const ast::AlterSystemStatement &s);
    void executeTransaction(const ast::TransactionStatement &s);
    qint64 executeExplain(const ast::ExplainPlanStatement &s);
    void runDdl(const std::function<void()> &work);
    void executeCreateTable(const ast::CreateTableStatement &s);
    void executeAlterTable(const ast::AlterTableStatement &s);
    void executeDrop(const ast::DropStatement &s);
    void executeTruncate(const ast::TruncateStatement &s);
    void executeCreateIndex(const ast::CreateIndexStatement &s);
    void executeCreateSequence(const ast::SequenceStatement &s);
    void executeAlterSequence(const ast::SequenceStatement &s);
    void executeCreateView(const ast::CreateViewStatement &s);
    void executeCreateSynonym(const ast::CreateSynonymStatement &s);
    void executeComment(const ast::CommentStatement &s);
    void executeCreateUser(const ast::UserStatement &s);
    void executeAlterUser(const ast::UserStatement &s);
    void executeCreateRole(const ast::UserStatement &s);
    void executeGrant(const ast::GrantStatement &s);
    void executeRevoke(const ast::GrantStatement &s);
    // accounts: roles, profiles, tablespaces, directories, dropping accounts
    void executeAlterRole(const ast::UserStatement &s);
    void executeProfile(const ast::ProfileStatement &s);
    void executeCreateTablespace(const ast::SpaceStatement &s);
    void executeCreateDirectory(const ast::SpaceStatement &s);
    bool executeDropAccount(const ast::DropStatement &s);
    void applyQuotas(const ast::UserStatement &s);
    void applyProxies(const ast::UserStatement &s);
    void applyDefaultRoles(const ast::UserStatement &s);
    QString checkedProfile(const ast::Name &profile);

public:
    // Used by the executor's helpers.
    QString schemaOf(const ast::QualifiedName &name) const;
    catalog::ObjectRow tableForDdl(const ast::QualifiedName &name, bool mustOwnOrAny,
                                   const QString &anyPrivilege);
    void addConstraint(const catalog::ObjectRow &table, const ast::ConstraintDef &def,
                       const QString &inlineColumn, const QString &statementText);
    void createConstraintTriggers(const catalog::ConstraintRow &c, bool temporary = false);
    // A global temporary table's rows live in a temporary SQLite table of each connection,
    // made on first use.
    void ensureTemporaryTable(const catalog::ObjectRow &table);
    void clearTemporaryRows(bool onCommit);
    void forgetRolledBackTemporaryTables();
    void dropConstraintTriggers(const catalog::ConstraintRow &c);
    void validateConstraint(const catalog::ConstraintRow &c);
    qint64 createKeyIndex(const catalog::ObjectRow &table, const QString &name, const QStringList &columns,
                          bool generated, int duplicateError, int offset);
    void dropKeyIndex(const catalog::ConstraintRow &c);
    void dropConstraint(const catalog::ConstraintRow &c, bool cascade);
    void dropTableObject(const catalog::ObjectRow &table, bool cascadeConstraints);
    void modifyColumn(const catalog::ObjectRow &table, const ast::ColumnDef &column);
    void dropColumns(const catalog::ObjectRow &table, const std::vector<ast::Name> &names);
    void renameColumn(const catalog::ObjectRow &table, const ast::Name &from, const ast::Name &to);
    void dropConstraintTriggersOfTable(const catalog::ObjectRow &table);
    void recreateConstraintTriggersOfTable(const catalog::ObjectRow &table);
    void checkNameFree(const QString &owner, const QString &name, int offset);
    QString systemConstraintName();
    // Stored code (ExecutorCode.cpp).
    void executeCreateCode(const ast::PlSqlStatement &s);
    void storeTypeSource(const ast::PlSqlStatement &s); // after the type's catalog rows are written
    void executeAlterCode(const ast::AlterCodeStatement &s);
    bool dropStoredCode(const ast::DropStatement &s); // false: not a kind of stored code
    void dropTriggersOn(qint64 objectId); // a table or view goes: its triggers too, code naming it INVALID
    // tables and indexes: options, identity columns, constraint states, partitions, statistics
    void recordTableOptions(qint64 tableId, const ast::CreateTableStatement &s);
    void recordConstraintState(qint64 constraintId, const ast::ConstraintDef &def);
    void recordIndexOptions(qint64 indexId, const catalog::ObjectRow &table,
                            const ast::CreateIndexStatement &s);
    void modifyConstraintState(const catalog::ObjectRow &table, const ast::AlterTableAction &a);
    void renameConstraint(const catalog::ObjectRow &table, const ast::AlterTableAction &a);
    void alterTableOption(const catalog::ObjectRow &table, const ast::AlterTableAction &a);
    void identitySequence(const catalog::ObjectRow &table, const ast::ColumnDef &d, bool create);
    void modifyIdentity(const catalog::ObjectRow &table, const ast::ColumnDef &d);
    void relaxNotNull(const QString &storageName, const QString &column, int offset);
    void dropColumnConstraints(const catalog::ObjectRow &table, const std::vector<ast::Name> &names);
    void executeAlterIndex(const ast::Statement &s);
    void executeAnalyze(const ast::Statement &s);
    // anonymous PL/SQL blocks (ExecutorBlock.cpp)
    qint64 executeBlock(const ast::PlSqlStatement &s);
    const ColumnInfo *blockVariable(const QString &name) const;

private:
    std::shared_ptr<Database> m_database;
    sqlite3 *m_db = nullptr;
    mutable QMutex m_interruptMutex;
    FunctionContext m_functions;
    SessionInfo m_info;
    QString m_user;
    QString m_schema;
    qint64 m_userId = 0;
    ConnectMode m_mode = ConnectMode::Normal;
    catalog::PrivilegeSet m_privileges;
    quint64 m_privilegeVersion = 0;
    std::atomic<bool> m_inTransaction{false}; // read from other threads (the worksheet's commands)
    QStringList m_savepoints;
    QHash<qint64, QString> m_currvals;
    QHash<QString, qint64> m_sequenceIds;
    quint64 m_sequenceIdVersion = 0;
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_active{0};
    QSet<StatementImpl *> m_statements;
    QHash<QString, std::shared_ptr<PreparedText>> m_cache;
    quint64 m_cacheVersion = 0;
    quint64 m_generation = 1;
    int m_lockTimeoutMs = 5000;
    // Where the databases a link names by SID are found.
    QString m_dataFolder;
    SessionResolver m_resolver;
    sqlite3_stmt *m_control[2] = {nullptr, nullptr};
    QHash<qint64, bool> m_temporaryTables; // made in this connection → rows deleted at commit
    bool m_recordOnly = false;             // constraints of a temporary table: catalog only
    const QHash<QString, ColumnInfo> *m_blockVariables = nullptr; // the running block's variables
    friend class StatementImpl;

    // ---- other schema objects: views, synonyms, clusters, database links, types (ExecutorObjects.cpp) ----
public:
    void executeObjectDdl(const ast::ObjectDdlStatement &s);
    void executeCreateType(const ast::TypeSpecStatement &s);
    bool dropOtherObject(const ast::DropStatement &s); // clusters, types, database links
    void createClusterIndex(const ast::CreateIndexStatement &s);
    void placeTableInCluster(const ast::CreateTableStatement &s);
    void createObjectTable(const ast::CreateTableStatement &s);
    void createTableWithObjectColumns(const ast::CreateTableStatement &s);
    void revalidateView(const catalog::ObjectRow &view, int offset);
    void revalidateSynonym(const catalog::ObjectRow &synonym);
    void recordDependencies(qint64 objectId, const QList<TableRef> &references);
    void recordSequenceStart(qint64 sequenceId);
    void closeDatabaseLink(const QString &name, int offset);
    std::unique_ptr<Statement> prepareThroughLink(const QString &sql);

private:
    void compileView(qint64 id, const QString &text, const QStringList &columnNames);
    void createCluster(const ast::ObjectDdlStatement &s);
    void alterCluster(const ast::ObjectDdlStatement &s);
    void createDatabaseLink(const ast::ObjectDdlStatement &s);
    std::shared_ptr<Session> linkSession(const QString &name, int offset);
    QHash<QString, std::shared_ptr<Session>> m_links; // open database links of this session
};

class StatementImpl : public Statement
{
public:
    StatementImpl(std::shared_ptr<SessionImpl> session, std::shared_ptr<PreparedText> text);
    ~StatementImpl() override;

    int functionCode() const override;
    bool isQuery() const override;
    QStringList parameterNames() const override;
    void bind(int index, const QVariant &value) override;
    void bind(const QString &name, const QVariant &value) override;
    void execute() override;
    const QList<ColumnInfo> &columns() const override;
    bool next() override;
    QVariant value(int column) const override;
    QString displayText(int column) const override;
    qint64 rowsAffected() const override { return m_rows; }
    void close() override;
    QString lastRowId() const override { return m_lastRowId; }

    // The session closes: the SQLite statement goes.
    void detach();

private:
    void release();
    void bindAll(sqlite3_stmt *stmt);
    [[noreturn]] void failStep(int rc);

    std::shared_ptr<SessionImpl> m_session;
    std::shared_ptr<PreparedText> m_text;
    sqlite3_stmt *m_stmt = nullptr;
    QVariantList m_binds;
    QList<bool> m_bound;
    qint64 m_rows = 0;
    bool m_executed = false;
    bool m_hasRow = false;
    bool m_done = false;
    bool m_started = false; // counted as running in the session
    bool m_ownTransaction = false;
    QString m_lastRowId; // data-access layer addition: the row a single-row INSERT added
};

// Registers the dictionary and V$ views on a connection (temporary objects).
void createSystemViews(sqlite3 *db);
// A dictionary view by name (DBA_USERS, V$SESSION, ...); nullptr when there is none.
struct DictionaryView
{
    QString name;
    bool restricted = false; // needs SELECT ANY DICTIONARY
    QString storageName;
    QList<ColumnInfo> columns;
    qint64 objectId = 0;
};
const DictionaryView *findDictionaryView(const QString &name);
void refreshSessionTable(sqlite3 *db, const QList<SessionInfo> &sessions);
void refreshSessionRoles(sqlite3 *db, const QSet<QString> &roles, const QSet<QString> &privileges);

// The Oracle type of a column definition.
ColumnInfo columnInfoFor(const ast::DataType &type, Language language);

// DDL number literals in scientific notation (1.0E28) as plain integer text.
QString integerLiteralText(const QString &text);
ast::SequenceOptions normalisedSequenceOptions(const ast::SequenceOptions &options);

} // namespace engine
