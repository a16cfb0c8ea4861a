#pragma once

// The catalog: the engine's own tables (prefix q$) inside each database file, the
// bootstrap of a new database and the lookups the executor and the resolver need.

#include "engine/OraError.h"
#include "engine/Types.h"
#include "engine/catalog/Dependencies.h"
#include "engine/translate/Translator.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <span>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A prepared statement on a raw connection, for the catalog's own SQL. Failures raise the
// Oracle error for SQLite's (SqliteErrors.h).
class SqlQuery
{
public:
    SqlQuery(sqlite3 *db, const QString &sql);
    ~SqlQuery();
    SqlQuery(const SqlQuery &) = delete;
    SqlQuery &operator=(const SqlQuery &) = delete;

    SqlQuery &bind(int index, const QVariant &value); // 1-based
    bool next();                                      // steps; throws on error
    void run();                                       // steps to the end
    void reset();
    QString text(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;
    QVariant value(int column) const;

    // The catalog's statements are kept prepared per connection; this drops them before
    // the connection closes.
    static void releaseConnection(sqlite3 *db);

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_cached = false;
    QString m_key;
};

// The language of the errors the helpers below raise on this thread (the running session's).
void setCatalogLanguage(Language language);
Language catalogLanguage();

// Runs SQL without results (several statements allowed).
void sqlExec(sqlite3 *db, const QString &sql);
// The first column of the first row, or a null QVariant.
QVariant sqlScalar(sqlite3 *db, const QString &sql, const QVariantList &binds = {});

// "ORA-00600: internal error code, arguments: [...]" for a fault of the engine (never SQLite's text:
// SqliteErrors.h maps SQLite's failures).
[[noreturn]] void throwInternal(const QString &what);

// Quotes an identifier for SQLite: "NAME" with embedded quotes doubled.
QString sqlIdent(const QString &name);
// Quotes a text literal for SQLite.
QString sqlLiteral(const QString &text);
// An Oracle name as it shows in messages and generated SQL: "OWNER"."NAME", quotes doubled.
QString quotedName(const QString &owner, const QString &name);
// An object as Oracle's messages name it: one pair of quotes around owner and name
// ("HR.EMP_DETAILS_VIEW").
QString messageName(const QString &owner, const QString &name);

namespace catalog {

constexpr int kApplicationId = 0x51524E4C; // the file's application_id
constexpr int kFormatVersion = 1;

enum class FileState
{
    Missing,
    Empty,
    Ours,
    Foreign,
    Newer,     // ours, of a format a later release writes: not to be opened, nor changed
    Busy,      // another process held it past the wait: what it is stays unknown
    Unreadable // reading it failed (a full medium, an I/O error): what it is stays unknown
};
// Looks at a file without changing it, and without a descriptor of its own (see the definition).
// A file of ours is handed, still open for reading, to whileOpen, which may read its catalog
// (exceptions it throws are dropped). `fileAlone` reads the file without whatever lies beside
// it, for a caller that knows the log beside it holds nothing.
FileState inspectFile(const QString &path, const std::function<void(sqlite3 *)> &whileOpen = {},
                      bool fileAlone = false);

// Creates the catalog of a new database. SYS and SYSTEM get one password, each hashed with a
// salt of its own, so that the file does not show the two share it.
void bootstrap(sqlite3 *db, const QString &globalName, const QString &sysPasswordHash,
               const QString &systemPasswordHash);

// The current time as DATE storage text.
QString nowText();

// The tables of materialized views and dimensions; databases made before them get them at
// their first such object.
void ensureWarehouseTables(sqlite3 *db);
// The indexes the dictionary views join by: owner and name of an object, table and name of a
// column. Made on files of earlier builds at open; a no-op where they exist.
void ensureDictionaryIndexes(sqlite3 *db);
// The trigger that leaves INVALID what an owner reached through a public synonym once the owner
// makes an object of that name. Made on files of earlier builds at open.
void ensureNameDependents(sqlite3 *db);

// The tables of column kinds beyond the plain column: how many columns of a table were set
// unused, and which columns are virtual. Databases made before them get them at their open.
void ensureColumnTables(sqlite3 *db);
// The count of an account's failed logons since its last good one (q$users.failed_logins),
// which the profile's FAILED_LOGIN_ATTEMPTS bounds. Files of earlier builds get it at their open.
void ensureLogonColumns(sqlite3 *db);
// The application contexts CREATE CONTEXT makes (objects of SYS, as in the server), with the
// package that sets them; a file made before them gets the table at its next open.
void ensureContexts(sqlite3 *db);
// The predefined roles that open the dictionary (SELECT_CATALOG_ROLE, EXECUTE_CATALOG_ROLE), which
// the DBA role holds; a file made before them gains them at its next open.
void ensureCatalogRoles(sqlite3 *db);
void addUnusedColumns(sqlite3 *db, qint64 tableId, int count);
void dropUnusedColumns(sqlite3 *db, qint64 tableId);
void markVirtualColumn(sqlite3 *db, qint64 tableId, const QString &column);
bool isVirtualColumn(sqlite3 *db, qint64 tableId, const QString &column);
void forgetColumnKind(sqlite3 *db, qint64 tableId, const QString &column);

struct UserRow
{
    qint64 id = 0;
    QString name;
    bool isRole = false;
    QString passwordHash;
    QString accountStatus;
    QString defaultTablespace;
    QString temporaryTablespace;
    QString profile;
    QString created;
};
std::optional<UserRow> findUser(sqlite3 *db, const QString &name); // users and roles

struct ObjectRow
{
    qint64 id = 0;
    QString owner;
    QString name;
    QString type; // TABLE, VIEW, SEQUENCE, INDEX, SYNONYM
    QString storageName;
    QString status;
    bool temporary = false; // a global temporary table: each session has its own rows
};
// Objects of the table namespace (tables, views, sequences, synonyms).
std::optional<ObjectRow> findObject(sqlite3 *db, const QString &owner, const QString &name);
std::optional<ObjectRow> findIndex(sqlite3 *db, const QString &owner, const QString &name);
std::optional<ObjectRow> objectById(sqlite3 *db, qint64 id);
std::optional<ObjectRow> objectByStorage(sqlite3 *db, const QString &storageName);
qint64 nextObjectId(sqlite3 *db);
qint64 addObject(sqlite3 *db, const QString &owner, const QString &name, const QString &type,
                 const QString &storagePrefix, int nameSpace);
void touchObject(sqlite3 *db, qint64 id);
// The same for DDL that leaves what the object's dependents use as it was (constraints, storage
// options): its dependents keep their status.
void touchObjectKeepingDependents(sqlite3 *db, qint64 id);

// Columns of a table or view, in order.
QList<ColumnInfo> columns(sqlite3 *db, qint64 objectId, QStringList *defaultSql = nullptr,
                          QStringList *defaultText = nullptr);

struct ConstraintRow
{
    qint64 id = 0;
    QString owner;
    QString name;
    qint64 tableId = 0;
    QString type; // P U R C
    QStringList columns;
    QString searchCondition;
    QString checkSql;
    qint64 refConstraintId = 0;
    QString deleteRule; // NO ACTION, CASCADE, SET NULL
    QString status;     // ENABLED, DISABLED
    qint64 indexId = 0;
    bool generated = false;
};
QList<ConstraintRow> constraintsOf(sqlite3 *db, qint64 tableId);
std::optional<ConstraintRow> findConstraint(sqlite3 *db, const QString &owner, const QString &name);
std::optional<ConstraintRow> constraintById(sqlite3 *db, qint64 id);
// Foreign keys of other tables (or this one) that reference a key of the table.
QList<ConstraintRow> referencingConstraints(sqlite3 *db, qint64 tableId);

struct IndexRow
{
    qint64 id = 0;
    qint64 tableId = 0;
    bool unique = false;
    QStringList columns;
    QString storageName;
};
QList<IndexRow> indexesOf(sqlite3 *db, qint64 tableId);

struct SequenceRow
{
    qint64 id = 0;
    QString owner, name;
    qint64 minValue = 1, increment = 1, cache = 20;
    QString maxValue; // decimal text (may exceed 64 bits)
    bool cycle = false;
    qint64 lastNumber = 1; // the next value to hand out
};
std::optional<SequenceRow> sequenceById(sqlite3 *db, qint64 id);

// The privileges of a user: its system privileges and enabled roles, through
// nested roles and PUBLIC.
struct PrivilegeSet
{
    QSet<QString> system;
    QSet<QString> roles;     // every role reachable, PUBLIC included
    QStringList directRoles; // roles granted to the user itself
    // A view's owner holds its privileges without roles, but what its roles hold still shows
    // the object to it: the full set then answers "may see" (ORA-01031 rather than ORA-00942).
    std::shared_ptr<const PrivilegeSet> seenWith;
    bool has(const QString &privilege) const { return system.contains(privilege); }
    const PrivilegeSet &seeing() const { return seenWith ? *seenWith : *this; }
};
// `leftOut`: roles not followed (those a session held and that were dropped and made again).
PrivilegeSet privilegesOf(sqlite3 *db, const QString &user, const QSet<QString> &leftOut = {});
// The grantees reached from `from` through role grants, `from` included; the grants of
// `notFollowed` are not followed (a user whose roles SET ROLE chose among).
QSet<QString> roleClosure(sqlite3 *db, const QStringList &from, const QString &notFollowed = {});
// What stored code and views run with: the owner's own system privileges and PUBLIC's, no role
// (object grants to the owner and to PUBLIC count, through `roles` left empty).
PrivilegeSet definerPrivilegesOf(sqlite3 *db, const QString &owner);
bool hasObjectPrivilege(sqlite3 *db, qint64 objectId, const QString &privilege, const QString &user,
                        const QSet<QString> &roles);
// Some privilege held on the object or on some of its columns: the object is then seen.
bool hasAnyObjectPrivilege(sqlite3 *db, qint64 objectId, const QString &user, const QSet<QString> &roles);
// The privilege held on each of `columns` (through grants on those columns; none: false).
bool hasColumnPrivileges(sqlite3 *db, qint64 objectId, const QString &privilege, const QStringList &columns,
                         const QString &user, const QSet<QString> &roles);
// `privilege` held on some column of the object.
bool hasAnyColumnPrivilege(sqlite3 *db, qint64 objectId, const QString &user, const QSet<QString> &roles,
                           const QString &privilege);

// Tables and indexes: the catalog of their options, partitions and statistics (part of bootstrap).
void bootstrapTables(sqlite3 *db);
// Nested-table storage (ExecTableStorage.cpp; part of bootstrap, after the object catalog).
void bootstrapStorage(sqlite3 *db);

// Oracle's system privilege names that GRANT accepts.
const QStringList &systemPrivilegeNames();

// Stored code: the catalog tables of source, errors, triggers, subprograms and arguments.
void bootstrapCode(sqlite3 *db);
// The source of a stored object, one row per line (each but possibly the last ending in LF).
void storeSource(sqlite3 *db, qint64 objectId, const QString &source);
// Compiles stored code as far as the engine does: the light check of its source (status and
// errors), its subprograms and arguments and the objects it names.
void compileCode(sqlite3 *db, qint64 objectId);
// (What depends on an object, and the INVALID status that follows a change: Dependencies.h.)
// Removes what the catalog keeps of an object's code (source, errors, trigger, arguments...).
void forgetCode(sqlite3 *db, qint64 objectId);
// ---- accounts: profiles, quotas, proxies, column grants, workspaces, consumer groups
// (CatalogSecurity.cpp)
void bootstrapSecurity(sqlite3 *db); // part of bootstrap()
struct SystemPrivilege
{
    int number;
    const char *name;
};
std::span<const SystemPrivilege> systemPrivilegeMap(); // SYSTEM_PRIVILEGE_MAP
bool isSystemPrivilegeName(const QString &name);
QStringList profileResources(); // the sixteen resource names in the server's order
// What DBA_USERS shows in place of a password: random, renewed with every password.
QString newPasswordMarker();
// Drops the quota, proxy, column-grant, workspace, consumer-group and queue-table rows of a
// dropped account.
void removeGranteeRows(sqlite3 *db, const QString &name);
void grantWorkspacePrivilege(sqlite3 *db, const QString &privilege, const QString &workspace,
                             const QString &grantee, const QString &grantor, bool grantable);
void revokeWorkspacePrivilege(sqlite3 *db, const QString &privilege, const QString &workspace,
                              const QString &grantee);
void grantSwitchConsumerGroup(sqlite3 *db, const QString &grantee, const QString &group, bool grantOption);
void revokeSwitchConsumerGroup(sqlite3 *db, const QString &grantee, const QString &group);
void setInitialConsumerGroup(sqlite3 *db, const QString &user, const QString &group);
// Other schema objects: the catalog of clusters, database links, types and dependencies
// (part of bootstrap).
void bootstrapObjects(sqlite3 *db);

} // namespace catalog
} // namespace engine
