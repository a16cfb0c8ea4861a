#pragma once

// The engine's sessions and statements: one SQLite connection per session, Oracle's
// transaction rules on top of it, and the cache of translations. Statements that are not
// queries or DML go to the executor's handlers by subject (ExecDispatch.h), which reach
// the session through an exec::ExecContext.

#include "engine/Engine.h"
#include "engine/catalog/Catalog.h"
#include "engine/catalog/Database.h"
#include "engine/catalog/SystemViews.h"
#include "engine/exec/DatabaseFiles.h"
#include "engine/exec/TranslationCache.h"
#include "engine/functions/Functions.h"
#include "engine/sql/Ast.h"
#include "engine/translate/NameWalk.h"
#include "engine/translate/Translator.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QVarLengthArray>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
struct stat;

namespace engine {

// The temporary schema of a connection: its version and how many of the engine's own objects
// (q$...) it holds. Only a rollback makes the count go down.
struct TemporarySchemaState
{
    qint64 cookie = -1;
    qint64 engineObjects = 0;
};
TemporarySchemaState temporarySchemaState(sqlite3 *db);

class SessionImpl;
class StatementImpl;
class ReadAheadStore;
namespace plsql {
struct SessionState;
class StepObserver;
struct CompileOutput;
} // namespace plsql
namespace exec {
class ExecContext;
class CursorSlot;

// The views a session is compiling: the path of compiles inside compiles (a view met again is a
// circular definition), and, while a revalidation pass runs, the views that failed in it.
struct ViewCompiling
{
    NameWalk path{kRecursiveLevelBound};
    bool passRunning = false;
    QSet<qint64> failed;
};
} // namespace exec

class SessionResolver : public Resolver
{
public:
    explicit SessionResolver(SessionImpl &session) : m_session(session) {}
    Language language() const override;
    QString currentSchema() const override;
    QString currentUser() const override;
    TableRef resolveTable(const QString &schema, const QString &name, Privilege needed, int offset) override;
    SequenceRef resolveSequence(const QString &schema, const QString &name, int offset) override;
    const ColumnInfo *bindType(const QString &name) override;
    QList<QStringList> uniqueKeys(qint64 objectId) override;
    std::optional<QSet<QString>> numberKeyIndexed(qint64 objectId) override;
    std::optional<RoutineRef>
    resolveRoutine(const std::vector<ast::Name> &parts) override; // CatalogRoutines.cpp
    QString viewOwner() const override;
    void bindAs(const QString &owner, const std::function<void()> &work) override;
    void alsoReadWith(std::optional<Privilege> also) override { m_alsoReads = also; }
    void writesColumns(const QStringList &columns, bool all) override { m_writes = Written{columns, all}; }

private:
    SessionImpl &m_session;
    std::optional<Privilege> m_alsoReads; // for the next resolveTable only
    struct Written
    {
        QStringList columns;
        bool all = false;
    };
    std::optional<Written> m_writes; // for the next resolveTable only
    // The statement's own user, schema and rights while bindAs runs another owner's work.
    struct Own
    {
        QString user, schema;
        catalog::PrivilegeSet privileges;
        quint64 privilegeVersion = 0;
    };
    std::optional<Own> m_own;
};

// What a prepared statement text turns into; shared by the statements of one text.
struct PreparedText
{
    QString key; // the text as given to prepare()
    ast::StatementPtr statement;
    std::shared_ptr<Translation> translation; // queries and DML
    quint64 version = 0;
    QList<sqlite3_stmt *> idle; // prepared SQLite statements not in use
    // A text served by the cache of statement shapes: the shape's template, whose idle statements
    // it uses, and its own literals, bound after the statement's binds.
    std::shared_ptr<PreparedText> pool;
    struct LiteralBind
    {
        bool isInteger = false;
        qint64 integer = 0;
        // a text: in key, or in literalTexts (a string whose doubled quotes were undone)
        bool inKey = true;
        qsizetype from = 0;
        qsizetype length = 0;
    };
    QVarLengthArray<LiteralBind, 6> literalBinds; // a row's worth without an allocation
    QString literalTexts;
    bool indexUseNoted = false; // the plan was looked at for monitored indexes
    bool embedded = false;      // kept by the cache of PL/SQL's embedded SQL
    // An anonymous block as compiled at its last run, kept while the session's generation
    // (schema, settings) and the user and schema it was compiled for stay the same.
    struct CompiledBlock
    {
        std::shared_ptr<const plsql::CompileOutput> output;
        quint64 generation = 0;
        QString user, schema;
    } compiled;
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

    // ---- internals shared with the statement, the resolver and the execution context ----
    sqlite3 *db() const { return m_db; }
    exec::dbfiles::FileWatch &fileWatch() { return m_file; }
    Database &database() const { return *m_database; }
    const FunctionContext &functions() const { return m_functions; }
    // What the rows its queries read ahead hold in memory, and the bound past which the rest
    // go to disk (kReadAheadBytes; tests lower it to reach the store with a few rows).
    size_t readAheadBytes() const { return m_readAheadBytes; }
    void setReadAheadBudget(size_t bytes) { m_readAheadBudget = bytes; }
    const SessionInfo &info() const { return m_info; }
    qint64 userId() const { return m_userId; }
    bool isSys() const { return m_user == QLatin1String("SYS"); }
    const catalog::PrivilegeSet &privileges();
    bool hasPrivilege(const QString &privilege) { return isSys() || privileges().has(privilege); }
    void requirePrivilege(const QString &privilege, int offset = -1);
    [[noreturn]] void fail(int code, const QStringList &args = {}, int offset = -1) const;

    // Checks at the start of every call: open, not killed, its file not found lost; and, unless
    // told otherwise, whether another connection changed the schema since the session last
    // asked. No system call: the file itself is looked at by checkFileIdentity.
    void checkUsable(bool noticeOthers = true);
    // ORA-01116 when the database file at the session's path is no longer the file it opened
    // (deleted or moved away, another file moved or copied over it, an earlier copy of it put
    // back): what it has not committed is rolled back, and it commits nothing more. Once per
    // call of the client and before a COMMIT: a stat() along the path and a read of the header
    // unless the file's status shows it unchanged since the header was read; between two such
    // looks (at most a second apart) an fstat() of the file alone while it shows the file
    // unwritten, unrenamed and still linked (FileStamp). SQLite's commit hook, for every other
    // commit of the connection, always reads the header.
    void checkFileIdentity();
    // Ends the SQLite connection and leaves the session list (a kill, a lost file, a logoff).
    void closeConnection();
    // Detaches the open statements and finalizes the cached ones, before the connection's
    // transaction is rolled back or the connection ends.
    void releaseStatements();
    // Transactions.
    void beginWrite(); // opens the transaction when none is open (write lock)
    void commitWork();
    void rollbackWork();
    void statementSavepoint();
    void releaseStatement();
    void undoStatement();
    // SQLite ends the whole transaction by itself when a statement fails on a full disk, an I/O
    // error, memory it cannot get or an interrupted write that it cannot undo alone. The session
    // then holds none, as after a ROLLBACK: true when that happened since the session last
    // looked. Asked after every failure; what was lost is told with the client's error.
    bool noticeLostTransaction();
    // Whether the transaction was lost during the client's call that is running: PL/SQL handlers
    // do not catch the error then, as the work they would go on from is gone.
    bool transactionLost();
    // The client's error, with the plain statement that the transaction was rolled back when
    // the call lost it.
    OraError toldToClient(OraError error);
    // Memory ran out (std::bad_alloc) where nothing on the way answered for it, at a call of the
    // client: ORA-04030. What a statement had done is not known to be whole, so with rollBack
    // SQLite's transaction is rolled back and toldToClient says so.
    OraError memoryRanOut(bool rollBack);
    void afterStatement(); // flushes sequences and index use when idle, updates V$SESSION
    void endServerCall();  // after the client's call: SERIALLY_REUSABLE packages lose their state
    // Index usage monitoring: the monitored indexes a statement's plan uses become USED, as
    // the statement is prepared; written when the session has no transaction open, so that no
    // rollback takes the mark away.
    void noteIndexUse(const Translation &translation);
    void flushIndexUse();
    void setActive(bool active);
    void abandon(); // from another thread, when the session is killed
    bool cancelPending() const { return m_cancel.load(); }
    void clearCancel() { m_cancel = false; }
    void statementStarted(StatementImpl *s);
    void statementFinished(StatementImpl *s);
    // A cancel of one statement (Statement::cancel), from any thread.
    void cancelStatement(StatementImpl *s);
    // The outermost call of a statement into the engine (execute or a fetch): while it lasts a
    // cancel of that statement is the session's cancel; one that comes too late to stop it
    // stays with the statement. False for a call nested in another statement's.
    bool enterCall(StatementImpl *s);
    void leaveCall(StatementImpl *s);
    void forget(StatementImpl *s);
    // Read consistency: a query's rows are those of the moment it opened. SQLite reads most of
    // them only as they are fetched, so before the session changes data (DML, DDL, a rollback)
    // every query of it still reading that way reads the rest of its rows into memory and goes
    // on from those. The queries are listed while they stand on a row SQLite has not finished.
    void listOpenQuery(StatementImpl *s) { m_openQueries.push_back(s); }
    void unlistOpenQuery(StatementImpl *s);
    void readAheadOpenQueries()
    {
        if (!m_openQueries.empty())
            readAheadListed();
    }
    void refreshSessionViews(const Translation &translation);

    // Maps an SQLite failure to an Oracle error.
    OraError mapSqliteError(int rc, const QString &message, ast::StatementKind kind) const;

    // Translation cache.
    std::shared_ptr<PreparedText> preparedText(const QString &sql);
    // The translation kept for a text or its shape, else nullptr (and the shape when it has one).
    std::shared_ptr<PreparedText> cachedText(const QString &sql, std::optional<StatementShape> &shape);
    std::shared_ptr<PreparedText> translatedText(const QString &sql,
                                                 const std::optional<StatementShape> &shape);
    sqlite3_stmt *takeStatement(PreparedText &text);
    void returnStatement(const std::shared_ptr<PreparedText> &text, sqlite3_stmt *stmt);
    void invalidateCache();
    void dropEmbeddedTexts();
    quint64 generation(); // changes whenever cached translations become stale
    // After the resolver made dictionary views or a view kept per connection: a rollback that
    // takes them away again makes the translations naming them stale.
    void noteTemporarySchema() { m_temporarySchema = temporarySchemaState(m_db); }

    // Statements other than queries and DML: transaction control here, the rest through the
    // executor (ExecDispatch.h).
    qint64 executeOther(const ast::Statement &statement);
    int functionCodeOf(const ast::Statement &statement) const;

    // Session functions.
    QVariant sequenceNext(const QString &owner, const QString &name, QString *error);
    // NEXTVAL of the sequence sequenceNext last drew from as `id` (sequenceIdOf), without a look
    // at the catalog or at other processes' schema changes (Database::knownSequenceValue):
    // nothing when the schema changed since, another process changed the sequence or a bound is
    // met, and the caller takes sequenceNext's way.
    std::optional<QVariant> sequenceNextKnown(qint64 id);
    // The object number sequenceNext found for owner.name at the current schema version; 0: none.
    qint64 sequenceIdOf(const QString &owner, const QString &name) const
    {
        return m_sequenceIdVersion == m_database->schemaVersion()
                   ? m_sequenceIds.value(owner + u'.' + name, 0)
                   : 0;
    }
    // Whether a translation made at `version` is current but for the session's temporary schema,
    // which generation() asks SQLite about: enough for a translation that names nothing there.
    bool currentButTemporary(quint64 version) const
    {
        return version == m_generation && m_cacheVersion == m_database->schemaVersion();
    }
    QVariant sequenceCurrent(const QString &owner, const QString &name, QString *error);
    // NEXTVAL as a statement names it: one new value per row for all its references (group: the
    // SQLite statement of the translation; a reference met again starts the next row).
    QVariant sequenceInRow(const QString &owner, const QString &name, int group, int reference,
                           QString *error);
    QVariant userenv(const QString &parameter, bool sysContext, QString *error) const;
    // Who the dictionary views answer for where they are read: the session's user, or inside
    // definer's-rights code its owner; and that one's enabled roles (PUBLIC among them) or
    // system privileges as a sorted JSON array, kept until the schema or the roles change.
    QString rightsUser() const;
    const QByteArray &rightsList(bool roles);
    // SET ROLE: the roles enabled by name in place of the user's default roles (each with what
    // it holds); nullopt before the session's first SET ROLE.
    void setEnabledRoles(std::optional<QSet<QString>> roles);
    void enableCreatedRole(const QString &role); // CREATE ROLE's role, to its creator
    qint64 roleId(const QString &role) const;    // 0: no such role

    // The stepping observer of the session's PL/SQL (plsql/PlsqlStepping.h), or none. Attach it
    // while the session is idle or from its own thread: a call takes it when it starts.
    void setStepObserver(std::shared_ptr<plsql::StepObserver> observer);

    SessionResolver &resolver() { return m_resolver; }
    int lockTimeoutMs() const { return m_lockTimeoutMs; }
    // How long a write of the session waits for another connection's transaction (0: not at
    // all). A cancel or a kill ends the wait at once.
    void setLockWait(int ms) { m_lockWaitMs = ms; }

private:
    SessionImpl() : m_resolver(*this) {}
    std::unique_ptr<Statement> prepareText(const QString &sql);
    void connectTo(const ConnectParams &params);
    // readOnly: SQLite opens the file for reading only; immutable as well where no other
    // connection can be writing it (no -wal or -shm, and none can be made in its folder).
    void openConnection(const QString &path, Language lang, bool readOnly = false, bool immutable = false);
    void registerSessionFunctions();
    void recordTransactionState();
    void forgetTransaction(); // what the session keeps of a transaction SQLite no longer has
    enum class ControlStatement
    {
        Savepoint,
        Release,
        DataVersion,
        TempSchemaVersion
    };
    sqlite3_stmt *controlStatement(ControlStatement which);
    void runControl(ControlStatement which);
    void finalizeControl();
    // Drops what the session knows of the schema when DDL committed on another connection
    // changed it, this process's or another's.
    void noticeOtherConnections();

    // Transaction control and the DDL rule: commit before, run as a transaction of its own.
    void executeTransaction(const ast::TransactionStatement &s);
    void runDdl(const std::function<void()> &work);

public:
    // Global temporary tables: rows deleted at commit (ON COMMIT DELETE ROWS) or at the end
    // of the session; tables made in a rolled-back transaction are made again at next use.
    void clearTemporaryRows(bool onCommit);
    void forgetRolledBackTemporaryTables();
    // A query naming objects through a database link runs on the link's session, or nullptr.
    std::unique_ptr<Statement> prepareThroughLink(const QString &sql);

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
    // SET ROLE's, else the default roles; each by its name and its account's id, as a role of
    // that name made after it was dropped is another role
    std::optional<QHash<QString, qint64>> m_enabledRoles;
    // Every role the session has held, by the id it had then: one dropped and made again since is
    // another role, which the session holds only once SET ROLE names it.
    mutable QHash<QString, qint64> m_roleIds;
    // The roles granted to the user directly that its logon enabled (its default roles then):
    // a role granted later is enabled by SET ROLE or the next logon, as on a server.
    mutable std::optional<QSet<QString>> m_logonRoles;
    quint64 m_rolesSerial = 0; // counts SET ROLE
    // The user's privileges with the roles the session has enabled.
    catalog::PrivilegeSet enabledPrivileges() const;
    struct RightsLists
    {
        QString key;
        QByteArray roles, privileges;
    } m_rightsLists;
    std::atomic<bool> m_inTransaction{false}; // read from other threads (the worksheet's commands)
    quint64 m_transactionsEnded = 0;          // by any COMMIT or ROLLBACK, a DDL's own included
    QStringList m_savepoints;
    bool m_transactionLost = false;     // by SQLite, during the client's call that runs
    bool m_readOnlyTransaction = false; // SET TRANSACTION READ ONLY until COMMIT or ROLLBACK
    QHash<qint64, QVariant> m_currvals; // as NEXTVAL gave them: a whole number or the decimal text
    struct RowSequence
    {
        quint64 execution = 0;
        int group = -1;
        QSet<int> seen; // the references of the current row given its value
        QVariant value;
    };
    QHash<QString, RowSequence> m_rowSequences;
    quint64 m_executions = 0; // statements executed, so that a row never spans two
    QHash<QString, qint64> m_sequenceIds;
    quint64 m_sequenceIdVersion = 0;
    std::atomic<bool> m_cancel{false};
    StatementImpl *m_inCall = nullptr; // guarded by m_interruptMutex
    std::atomic<int> m_active{0};
    QSet<StatementImpl *> m_statements;
    std::vector<StatementImpl *> m_openQueries; // listOpenQuery's, client's and PL/SQL's alike
    void readAheadListed();
    // What the rows its queries read ahead hold in memory, all of them together; past
    // kReadAheadBytes the rows go to a temporary store on disk (ReadAheadStore), so that a loop
    // that writes as it reads a large table holds no more than that however long the table is.
    static constexpr size_t kReadAheadBytes = size_t(32) << 20;
    size_t m_readAheadBytes = 0;
    size_t m_readAheadBudget = kReadAheadBytes;
    // The cursors a session may hold open, as V$PARAMETER's open_cursors shows (300, as a
    // database the standard tools create has): its client's statements and the cursors its
    // PL/SQL holds open (exec::CursorSlot) count; one more is ORA-01000.
    static constexpr int kOpenCursors = 300;
    int m_plsqlCursors = 0;
    // Throws ORA-01000 when the session holds as many cursors as OPEN_CURSORS allows.
    void requireCursorSlot() const;
    QSet<qint64> m_indexUse; // monitored indexes used, not yet marked
    // The schema version at which no index was found under monitoring and unused, plus one (0:
    // not known): until the schema changes, no statement's plan is looked at for one.
    quint64 m_noIndexMonitoredAt = 0;
    QHash<QString, std::shared_ptr<PreparedText>> m_cache;
    ShapeCache m_shapes;
    // Tables as the resolver found them, named directly, by the user who owns them (or SYS): by
    // user, schema and name. Emptied with the texts, they hold for the same schema version.
    QHash<QString, TableRef> m_ownTables;
    static QString ownTableKey(const QString &user, const QString &schema, const QString &name)
    {
        return user + u'\x1f' + schema + u'\x1f' + name;
    }

public:
    // Whether the resolver has found schema.name (the current schema when empty) to be a table of
    // the current user's at this schema version: no view, synonym or INSTEAD OF trigger stands
    // there.
    bool knownOwnTable(const QString &schema, const QString &name) const;

private:
    quint64 m_cacheVersion = 0;
    quint64 m_generation = 1;
    TemporarySchemaState m_temporarySchema;
    int m_lockTimeoutMs = 5000;
    int m_lockWaitMs = 5000;
    QElapsedTimer m_lockWaitClock; // since the wait for the write lock began
    // SQLite's busy handler: whether to try for the lock once more after a short sleep.
    bool waitForLock(int attempt);
    // Where the databases a link names by SID are found.
    QString m_dataFolder;
    // The database file as opened and what its sessions saw of it; lost once found changed.
    exec::dbfiles::FileWatch m_file;
    using FileChange = exec::dbfiles::FileChange;
    bool m_fileLost = false;
    bool m_userDropped = false; // its user was dropped (or made anew) by another process
    FileChange m_fileChange = FileChange::None;
    // Marks the file lost; outside SQLite's commit hook the open transaction is rolled back.
    void noteFileLost(FileChange change, bool inCommitHook);
    OraError lostFileError() const;
    // Why the file cannot be written (its path and the system's reason), when it was opened
    // for reading only; empty when it was opened for writing.
    QString m_readOnlyReason;

public:
    // ORA-16000 with m_readOnlyReason where the database was opened for reading only.
    void requireWritable() const;

private:
    SessionResolver m_resolver;
    sqlite3_stmt *m_control[4] = {nullptr, nullptr, nullptr, nullptr};
    // PRAGMA data_version as last read: it moves when another connection, of this process or
    // another, has committed.
    qint64 m_dataVersion = -1;
    QHash<qint64, bool> m_temporaryTables;        // made in this connection → rows deleted at commit
    std::shared_ptr<plsql::SessionState> m_plsql; // package state, DBMS_OUTPUT
    QHash<QString, std::shared_ptr<PreparedText>> m_plsqlTexts; // embedded SQL by owner and text
    std::shared_ptr<void> m_triggers;                           // the tables' DML triggers (ExecTriggers.cpp)
    exec::ViewCompiling m_viewCompiling;                        // views compiling (ExecObjects.cpp)
    bool m_closing = true;                    // no LOGOFF triggers: not logged on yet, or fired already
    QHash<QString, ColumnInfo> m_bindTypes;   // typed binds of embedded SQL
    QStringList *m_clientBindNames = nullptr; // the binds of the running block
    QVariantList *m_clientBinds = nullptr;
    // The prepared text of the innermost statement executeOther runs (ExecContext::compiledBlock).
    PreparedText *m_runningText = nullptr;
    QHash<QString, std::shared_ptr<Session>> m_links; // open database links of this session
    // The login, for links that connect as the session's own user: the password sealed under
    // a key of this session only, so that it is nowhere in memory in the clear between uses.
    QString m_loginUser;
    // Set by a statement handler that completes with a warning; the statement takes it over.
    OraError m_warning;
    QByteArray m_loginKey, m_loginSealed;
    void keepLoginForLinks(const QString &user, const QString &password);
    friend class StatementImpl;
    friend class SessionResolver;
    friend class exec::ExecContext;
    friend class exec::CursorSlot;

    // Database links (SessionLinks.cpp).
    void closeDatabaseLink(const QString &name, int offset);
    std::shared_ptr<Session> linkSession(const QString &name, int offset);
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
    // The caller has just found the text's translation current: it is not asked again.
    void executeCurrent();
    void executeStatement();
    const QList<ColumnInfo> &columns() const override;
    bool next() override;
    bool nextRow();
    QVariant value(int column) const override;
    // The current row's column as SQLite holds it; nullptr without a row.
    sqlite3_value *storedValue(int column) const;
    QString displayText(int column) const override;
    void appendDisplayUtf8(int column, QByteArray &out) const override;
    qint64 rowsAffected() const override { return m_rows; }
    void close() override;
    void cancel() override;
    QString lastRowId() const override;
    OraError warning() const override { return m_warning; }
    QVariant boundValue(int index) const override { return m_binds.value(index); }
    int subMillisecond(int column) const override;

    // The session closes: the SQLite statement goes.
    void detach();
    // PL/SQL's: the level its fetches count at and whose rights they run with (a definer's, or
    // empty), which its rows read ahead are read with as well.
    void fetchesAs(plsql::SessionState *levels, const QString &owner)
    {
        m_levels = levels;
        m_owner = owner;
    }

private:
    friend class SessionImpl;

    void release();
    // The rows still to come, with the one it stands on, read into memory; the SQLite statement
    // is done with. A failure on the way waits for the fetch that reaches it.
    void readAhead();
    void dropReadAhead();
    bool onRow() const { return !m_done && (m_stmt || m_aheadColumns > 0); }
    // The column's value in the current row: the row's values are read under one take of the
    // connection's lock, not one per column.
    sqlite3_value *rowValue(int column) const;
    void bindAll(sqlite3_stmt *stmt);
    [[noreturn]] void failStep(int rc);
    [[noreturn]] void failCancelled();
    // A DATE or TIMESTAMP column's stored value in the session's format, appended to out;
    // false (out as it was) when the value or the format cannot be read.
    // A TIMESTAMP's bare FF shows its column's fractional digits (`scale`).
    bool appendDateText(QString &out, const ColumnInfo &column, sqlite3_value *v) const;

    std::shared_ptr<SessionImpl> m_session;
    std::shared_ptr<PreparedText> m_text;
    sqlite3_stmt *m_stmt = nullptr;
    QVariantList m_binds;
    QList<bool> m_bound;
    qint64 m_rows = 0;
    quint64 m_rowSerial = 0;        // rows next() gave, over every execution
    mutable quint64 m_valuesAt = 0; // the row m_values were read at; 0: none
    mutable std::vector<sqlite3_value *> m_values;
    mutable QString m_dateText; // appendDisplayUtf8's buffer
    bool m_executed = false;
    bool m_hasRow = false;
    bool m_done = false;
    bool m_started = false; // counted as running in the session
    bool m_ownTransaction = false;
    bool m_current = false; // executeCurrent
    bool m_listed = false;  // among the session's open queries
    bool m_stepping = false;
    // readAhead's rows, a row's values after another's, each of them owned; the row it stands on
    std::vector<sqlite3_value *> m_ahead;
    size_t m_aheadColumns = 0;
    size_t m_aheadRow = 0;
    size_t m_aheadBytes = 0; // counted in the session's m_readAheadBytes
    std::optional<OraError> m_aheadError;
    // The rows read ahead past the session's memory for them, after those of m_ahead.
    std::unique_ptr<ReadAheadStore> m_spilled;
    bool m_onSpilled = false; // the current row is the store's
    // Frees m_ahead's values and gives their bytes back to the session.
    void freeAheadValues();
    plsql::SessionState *m_levels = nullptr;
    QString m_owner;
    // A cancel of this statement that came while it was not stepping: its next fetch answers it.
    std::atomic<bool> m_cancelled{false};
    // Data-access layer addition: the row a single-row INSERT added (its table's object and
    // SQLite rowid; the ROWID text is made only when asked for).
    qint64 m_lastRowObject = 0;
    qint64 m_lastRowid = 0;
    OraError m_warning;
};

} // namespace engine
