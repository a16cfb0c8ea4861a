// The catalog of accounts beyond users and grants: profiles and their limits, tablespace
// quotas, proxies, column grants, directories, workspaces and resource consumer groups.

#include "engine/catalog/Catalog.h"

#include <QRandomGenerator>

namespace engine::catalog {

namespace {

const char *const kSecuritySchema = R"SQL(
ALTER TABLE "q$users" ADD COLUMN auth_type TEXT;
ALTER TABLE "q$users" ADD COLUMN external_name TEXT;
ALTER TABLE "q$users" ADD COLUMN password_marker TEXT;
ALTER TABLE "q$users" ADD COLUMN password_changed TEXT;
ALTER TABLE "q$users" ADD COLUMN default_roles TEXT;
ALTER TABLE "q$tablespaces" ADD COLUMN file_id INTEGER;
ALTER TABLE "q$tablespaces" ADD COLUMN file_name TEXT;
ALTER TABLE "q$tablespaces" ADD COLUMN bytes INTEGER;
CREATE TABLE "q$resources"(resource_id INTEGER PRIMARY KEY, resource_name TEXT NOT NULL UNIQUE,
    resource_type TEXT NOT NULL);
CREATE TABLE "q$profiles"(profile TEXT NOT NULL, resource_name TEXT NOT NULL, limit_value TEXT NOT NULL,
    PRIMARY KEY(profile, resource_name));
CREATE TABLE "q$ts_quotas"(username TEXT NOT NULL, tablespace TEXT NOT NULL, max_bytes INTEGER NOT NULL,
    PRIMARY KEY(username, tablespace));
CREATE TABLE "q$proxies"(proxy TEXT NOT NULL, client TEXT NOT NULL, PRIMARY KEY(proxy, client));
CREATE TABLE "q$colprivs"(obj_id INTEGER NOT NULL, column_name TEXT NOT NULL, grantee TEXT NOT NULL,
    grantor TEXT NOT NULL, privilege TEXT NOT NULL, grantable TEXT NOT NULL DEFAULT 'NO',
    PRIMARY KEY(obj_id, column_name, grantee, grantor, privilege));
CREATE TABLE "q$directories"(obj_id INTEGER PRIMARY KEY, path TEXT);
CREATE TABLE "q$workspaces"(workspace TEXT PRIMARY KEY, parent_workspace TEXT, workspace_id INTEGER NOT NULL,
    owner TEXT, created TEXT, description TEXT);
CREATE TABLE "q$workspace_privs"(grantee TEXT NOT NULL, workspace TEXT NOT NULL, grantor TEXT NOT NULL,
    privilege TEXT NOT NULL, grantable TEXT NOT NULL DEFAULT 'NO', PRIMARY KEY(grantee, workspace, privilege));
CREATE TABLE "q$consumer_groups"(consumer_group TEXT PRIMARY KEY, comments TEXT, category TEXT,
    mandatory TEXT NOT NULL DEFAULT 'NO');
CREATE TABLE "q$consumer_privs"(grantee TEXT NOT NULL, granted_group TEXT NOT NULL,
    grant_option TEXT NOT NULL DEFAULT 'NO', initial_group TEXT NOT NULL DEFAULT 'NO',
    PRIMARY KEY(grantee, granted_group));
CREATE TRIGGER "q$objects_security" AFTER DELETE ON "q$objects" BEGIN
    DELETE FROM "q$colprivs" WHERE obj_id = old.obj_id;
    DELETE FROM "q$directories" WHERE obj_id = old.obj_id;
END;
)SQL";

const char *const kFailedLoginsColumn =
    "ALTER TABLE \"q$users\" ADD COLUMN failed_logins INTEGER NOT NULL DEFAULT 0";

// The resources in the order the server lists them, with the DEFAULT profile's limits.
struct Resource
{
    const char *name;
    const char *type;
    const char *defaultLimit;
};
const Resource kResources[] = {
    {"COMPOSITE_LIMIT", "KERNEL", "UNLIMITED"},
    {"SESSIONS_PER_USER", "KERNEL", "UNLIMITED"},
    {"CPU_PER_SESSION", "KERNEL", "UNLIMITED"},
    {"CPU_PER_CALL", "KERNEL", "UNLIMITED"},
    {"LOGICAL_READS_PER_SESSION", "KERNEL", "UNLIMITED"},
    {"LOGICAL_READS_PER_CALL", "KERNEL", "UNLIMITED"},
    {"IDLE_TIME", "KERNEL", "UNLIMITED"},
    {"CONNECT_TIME", "KERNEL", "UNLIMITED"},
    {"PRIVATE_SGA", "KERNEL", "UNLIMITED"},
    {"FAILED_LOGIN_ATTEMPTS", "PASSWORD", "10"},
    {"PASSWORD_LIFE_TIME", "PASSWORD", "180"},
    {"PASSWORD_REUSE_TIME", "PASSWORD", "UNLIMITED"},
    {"PASSWORD_REUSE_MAX", "PASSWORD", "UNLIMITED"},
    {"PASSWORD_VERIFY_FUNCTION", "PASSWORD", "NULL"},
    {"PASSWORD_LOCK_TIME", "PASSWORD", "1"},
    {"PASSWORD_GRACE_TIME", "PASSWORD", "7"},
};

// The server's numbering of its system privileges (negative, as it lists them).
const SystemPrivilege kPrivilegeMap[] = {
    {-3, "ALTER SYSTEM"},
    {-4, "AUDIT SYSTEM"},
    {-5, "CREATE SESSION"},
    {-6, "ALTER SESSION"},
    {-7, "RESTRICTED SESSION"},
    {-10, "CREATE TABLESPACE"},
    {-11, "ALTER TABLESPACE"},
    {-12, "MANAGE TABLESPACE"},
    {-13, "DROP TABLESPACE"},
    {-15, "UNLIMITED TABLESPACE"},
    {-20, "CREATE USER"},
    {-21, "BECOME USER"},
    {-22, "ALTER USER"},
    {-23, "DROP USER"},
    {-30, "CREATE ROLLBACK SEGMENT"},
    {-31, "ALTER ROLLBACK SEGMENT"},
    {-32, "DROP ROLLBACK SEGMENT"},
    {-40, "CREATE TABLE"},
    {-41, "CREATE ANY TABLE"},
    {-42, "ALTER ANY TABLE"},
    {-43, "BACKUP ANY TABLE"},
    {-44, "DROP ANY TABLE"},
    {-45, "LOCK ANY TABLE"},
    {-46, "COMMENT ANY TABLE"},
    {-47, "SELECT ANY TABLE"},
    {-48, "INSERT ANY TABLE"},
    {-49, "UPDATE ANY TABLE"},
    {-50, "DELETE ANY TABLE"},
    {-60, "CREATE CLUSTER"},
    {-61, "CREATE ANY CLUSTER"},
    {-62, "ALTER ANY CLUSTER"},
    {-63, "DROP ANY CLUSTER"},
    {-71, "CREATE ANY INDEX"},
    {-72, "ALTER ANY INDEX"},
    {-73, "DROP ANY INDEX"},
    {-80, "CREATE SYNONYM"},
    {-81, "CREATE ANY SYNONYM"},
    {-82, "DROP ANY SYNONYM"},
    {-83, "SYSDBA"},
    {-84, "SYSOPER"},
    {-85, "CREATE PUBLIC SYNONYM"},
    {-86, "DROP PUBLIC SYNONYM"},
    {-90, "CREATE VIEW"},
    {-91, "CREATE ANY VIEW"},
    {-92, "DROP ANY VIEW"},
    {-105, "CREATE SEQUENCE"},
    {-106, "CREATE ANY SEQUENCE"},
    {-107, "ALTER ANY SEQUENCE"},
    {-108, "DROP ANY SEQUENCE"},
    {-109, "SELECT ANY SEQUENCE"},
    {-115, "CREATE DATABASE LINK"},
    {-120, "CREATE PUBLIC DATABASE LINK"},
    {-121, "DROP PUBLIC DATABASE LINK"},
    {-125, "CREATE ROLE"},
    {-126, "DROP ANY ROLE"},
    {-127, "GRANT ANY ROLE"},
    {-128, "ALTER ANY ROLE"},
    {-130, "AUDIT ANY"},
    {-135, "ALTER DATABASE"},
    {-138, "FORCE TRANSACTION"},
    {-139, "FORCE ANY TRANSACTION"},
    {-140, "CREATE PROCEDURE"},
    {-141, "CREATE ANY PROCEDURE"},
    {-142, "ALTER ANY PROCEDURE"},
    {-143, "DROP ANY PROCEDURE"},
    {-144, "EXECUTE ANY PROCEDURE"},
    {-151, "CREATE TRIGGER"},
    {-152, "CREATE ANY TRIGGER"},
    {-153, "ALTER ANY TRIGGER"},
    {-154, "DROP ANY TRIGGER"},
    {-160, "CREATE PROFILE"},
    {-161, "ALTER PROFILE"},
    {-162, "DROP PROFILE"},
    {-163, "ALTER RESOURCE COST"},
    {-165, "ANALYZE ANY"},
    {-167, "GRANT ANY PRIVILEGE"},
    {-172, "CREATE MATERIALIZED VIEW"},
    {-173, "CREATE ANY MATERIALIZED VIEW"},
    {-174, "ALTER ANY MATERIALIZED VIEW"},
    {-175, "DROP ANY MATERIALIZED VIEW"},
    {-177, "CREATE ANY DIRECTORY"},
    {-178, "DROP ANY DIRECTORY"},
    {-180, "CREATE TYPE"},
    {-181, "CREATE ANY TYPE"},
    {-182, "ALTER ANY TYPE"},
    {-183, "DROP ANY TYPE"},
    {-184, "EXECUTE ANY TYPE"},
    {-186, "UNDER ANY TYPE"},
    {-188, "CREATE LIBRARY"},
    {-189, "CREATE ANY LIBRARY"},
    {-191, "DROP ANY LIBRARY"},
    {-200, "CREATE OPERATOR"},
    {-201, "CREATE ANY OPERATOR"},
    {-203, "DROP ANY OPERATOR"},
    {-205, "CREATE INDEXTYPE"},
    {-206, "CREATE ANY INDEXTYPE"},
    {-207, "ALTER ANY INDEXTYPE"},
    {-208, "DROP ANY INDEXTYPE"},
    {-209, "UNDER ANY VIEW"},
    {-210, "QUERY REWRITE"},
    {-211, "GLOBAL QUERY REWRITE"},
    {-215, "CREATE DIMENSION"},
    {-216, "CREATE ANY DIMENSION"},
    {-217, "ALTER ANY DIMENSION"},
    {-218, "DROP ANY DIMENSION"},
    {-219, "ENQUEUE ANY QUEUE"},
    {-220, "DEQUEUE ANY QUEUE"},
    {-221, "MANAGE ANY QUEUE"},
    {-222, "CREATE ANY CONTEXT"},
    {-223, "DROP ANY CONTEXT"},
    {-227, "ADMINISTER RESOURCE MANAGER"},
    {-228, "ADMINISTER DATABASE TRIGGER"},
    {-234, "ON COMMIT REFRESH"},
    {-235, "EXEMPT ACCESS POLICY"},
    {-236, "RESUMABLE"},
    {-237, "SELECT ANY DICTIONARY"},
    {-238, "DEBUG CONNECT SESSION"},
    {-241, "DEBUG ANY PROCEDURE"},
    {-243, "FLASHBACK ANY TABLE"},
    {-244, "GRANT ANY OBJECT PRIVILEGE"},
    {-262, "ANALYZE ANY DICTIONARY"},
    {-264, "CREATE JOB"},
    {-265, "SELECT ANY TRANSACTION"},
};

// The resource consumer groups of a new database, with what they are for.
const char *const kConsumerGroups[][3] = {
    {"SYS_GROUP", "Group of system sessions", "ADMINISTRATIVE"},
    {"OTHER_GROUPS", "consumer group for users not included in any group in the active top-plan", "OTHER"},
    {"DEFAULT_CONSUMER_GROUP", "consumer group for users not assigned to any group", "OTHER"},
    {"LOW_GROUP", "Group of low priority sessions", "OTHER"},
    {"BATCH_GROUP", "Consumer group for batch operations", "BATCH"},
    {"INTERACTIVE_GROUP", "Consumer group for interactive, OLTP operations", "INTERACTIVE"},
    {"AUTO_TASK_CONSUMER_GROUP", "System maintenance task consumer group", "MAINTENANCE"},
};

// The first column of every row sql reads (read whole before the caller changes the table).
QStringList firstColumn(sqlite3 *db, const QString &sql)
{
    SqlQuery q(db, sql);
    QStringList out;
    while (q.next())
        out.append(q.text(0));
    return out;
}

} // namespace

std::span<const SystemPrivilege> systemPrivilegeMap()
{
    return kPrivilegeMap;
}

bool isSystemPrivilegeName(const QString &name)
{
    for (const SystemPrivilege &p : kPrivilegeMap)
        if (name == QLatin1String(p.name))
            return true;
    return false;
}

QStringList profileResources()
{
    QStringList names;
    for (const Resource &r : kResources)
        names.append(QString::fromLatin1(r.name));
    return names;
}

QString newPasswordMarker()
{
    // Random, so that it tells nothing about the password; it changes with every new password.
    QString marker;
    for (int i = 0; i < 16; ++i)
        marker += QLatin1Char("0123456789ABCDEF"[QRandomGenerator::system()->bounded(16)]);
    return marker;
}

void ensureLogonColumns(sqlite3 *db)
{
    const QString check =
        QStringLiteral("SELECT 1 FROM pragma_table_info('q$users') WHERE name = 'failed_logins'");
    if (!sqlScalar(db, check).isNull())
        return;
    // Two processes may open a file of an earlier build at once: the second finds it added.
    sqlExec(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        if (sqlScalar(db, check).isNull())
            sqlExec(db, QString::fromLatin1(kFailedLoginsColumn));
        sqlExec(db, QStringLiteral("COMMIT"));
    } catch (const OraException &) {
        sqlExec(db, QStringLiteral("ROLLBACK"));
        throw;
    }
}

void ensureContexts(sqlite3 *db)
{
    sqlExec(db,
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS \"q$contexts\"(obj_id INTEGER PRIMARY KEY, schema TEXT NOT NULL, "
                "package TEXT NOT NULL, type TEXT NOT NULL);"
                "CREATE TRIGGER IF NOT EXISTS \"q$contexts_drop\" AFTER DELETE ON \"q$objects\" WHEN "
                "OLD.type = 'CONTEXT' BEGIN DELETE FROM \"q$contexts\" WHERE obj_id = OLD.obj_id; END;"));
}

void bootstrapSecurity(sqlite3 *db)
{
    sqlExec(db, QString::fromUtf8(kSecuritySchema));
    ensureContexts(db);
    sqlExec(db, QString::fromLatin1(kFailedLoginsColumn));
    const QString now = nowText();
    {
        SqlQuery r(db, QStringLiteral("INSERT INTO \"q$resources\" VALUES (?1, ?2, ?3)"));
        SqlQuery p(db, QStringLiteral("INSERT INTO \"q$profiles\" VALUES ('DEFAULT', ?1, ?2)"));
        int id = 0;
        for (const Resource &res : kResources) {
            r.reset();
            r.bind(1, id++)
                .bind(2, QString::fromLatin1(res.name))
                .bind(3, QString::fromLatin1(res.type))
                .run();
            p.reset();
            p.bind(1, QString::fromLatin1(res.name)).bind(2, QString::fromLatin1(res.defaultLimit)).run();
        }
    }
    {
        const QStringList names =
            firstColumn(db, QStringLiteral("SELECT name FROM \"q$users\" WHERE is_role = 0"));
        SqlQuery u(db, QStringLiteral("UPDATE \"q$users\" SET auth_type = 'PASSWORD', password_marker = ?2, "
                                      "password_changed = created WHERE name = ?1"));
        for (const QString &name : std::as_const(names)) {
            u.reset();
            u.bind(1, name).bind(2, newPasswordMarker()).run();
        }
    }
    {
        const QStringList names =
            firstColumn(db, QStringLiteral("SELECT name FROM \"q$tablespaces\" ORDER BY rowid"));
        SqlQuery u(db, QStringLiteral("UPDATE \"q$tablespaces\" SET file_id = ?2, file_name = ?3, bytes = ?4 "
                                      "WHERE name = ?1"));
        int fileId = 1;
        for (const QString &name : std::as_const(names)) {
            u.reset();
            const qint64 bytes = name == QLatin1String("USERS") ? 5 * 1024 * 1024 : 100 * 1024 * 1024;
            u.bind(1, name)
                .bind(2, fileId++)
                .bind(3, QString(name.toLower() + QStringLiteral("01.dbf")))
                .bind(4, bytes);
            u.run();
        }
    }
    {
        SqlQuery w(db,
                   QStringLiteral("INSERT INTO \"q$workspaces\" VALUES ('LIVE', NULL, 0, 'SYS', ?1, NULL)"));
        w.bind(1, now).run();
    }
    {
        SqlQuery g(db, QStringLiteral("INSERT INTO \"q$consumer_groups\" VALUES (?1, ?2, ?3, ?4)"));
        for (const auto &group : kConsumerGroups) {
            g.reset();
            const bool mandatory = qstrcmp(group[0], "OTHER_GROUPS") == 0 ||
                                   qstrcmp(group[0], "SYS_GROUP") == 0 ||
                                   qstrcmp(group[0], "DEFAULT_CONSUMER_GROUP") == 0;
            g.bind(1, QString::fromLatin1(group[0])).bind(2, QString::fromLatin1(group[1]));
            g.bind(3, QString::fromLatin1(group[2]))
                .bind(4, mandatory ? QStringLiteral("YES") : QStringLiteral("NO"));
            g.run();
        }
        sqlExec(
            db,
            QStringLiteral(
                "INSERT INTO \"q$consumer_privs\" VALUES ('PUBLIC', 'DEFAULT_CONSUMER_GROUP', 'YES', 'YES'), "
                "('PUBLIC', 'LOW_GROUP', 'NO', 'NO'), ('SYSTEM', 'SYS_GROUP', 'NO', 'YES')"));
    }
}

void removeGranteeRows(sqlite3 *db, const QString &name)
{
    for (const char *sql : {"DELETE FROM \"q$ts_quotas\" WHERE username = ?1",
                            "DELETE FROM \"q$proxies\" WHERE proxy = ?1 OR client = ?1",
                            "DELETE FROM \"q$colprivs\" WHERE grantee = ?1 OR grantor = ?1",
                            "DELETE FROM \"q$workspace_privs\" WHERE grantee = ?1 OR grantor = ?1",
                            "DELETE FROM \"q$consumer_privs\" WHERE grantee = ?1",
                            "DELETE FROM \"q$initial_groups\" WHERE username = ?1",
                            "DELETE FROM \"q$queue_tables\" WHERE owner = ?1"}) {
        SqlQuery q(db, QString::fromLatin1(sql));
        q.bind(1, name).run();
    }
}

// ---- Workspace Manager and Resource Manager grants (the package calls record these rows)

void grantWorkspacePrivilege(sqlite3 *db, const QString &privilege, const QString &workspace,
                             const QString &grantee, const QString &grantor, bool grantable)
{
    SqlQuery q(db,
               QStringLiteral("INSERT OR REPLACE INTO \"q$workspace_privs\" VALUES (?1, ?2, ?3, ?4, ?5)"));
    q.bind(1, grantee).bind(2, workspace).bind(3, grantor).bind(4, privilege);
    q.bind(5, grantable ? QStringLiteral("YES") : QStringLiteral("NO")).run();
}

void revokeWorkspacePrivilege(sqlite3 *db, const QString &privilege, const QString &workspace,
                              const QString &grantee)
{
    SqlQuery q(
        db,
        QStringLiteral(
            "DELETE FROM \"q$workspace_privs\" WHERE grantee = ?1 AND workspace = ?2 AND privilege = ?3"));
    q.bind(1, grantee).bind(2, workspace).bind(3, privilege).run();
}

void grantSwitchConsumerGroup(sqlite3 *db, const QString &grantee, const QString &group, bool grantOption)
{
    SqlQuery q(db, QStringLiteral("INSERT INTO \"q$consumer_privs\"(grantee, granted_group, grant_option) "
                                  "VALUES (?1, ?2, ?3) ON CONFLICT(grantee, granted_group) DO UPDATE SET "
                                  "grant_option = excluded.grant_option"));
    q.bind(1, grantee)
        .bind(2, group)
        .bind(3, grantOption ? QStringLiteral("YES") : QStringLiteral("NO"))
        .run();
}

void revokeSwitchConsumerGroup(sqlite3 *db, const QString &grantee, const QString &group)
{
    SqlQuery q(db,
               QStringLiteral("DELETE FROM \"q$consumer_privs\" WHERE grantee = ?1 AND granted_group = ?2"));
    q.bind(1, grantee).bind(2, group).run();
}

void setInitialConsumerGroup(sqlite3 *db, const QString &user, const QString &group)
{
    SqlQuery q(db,
               QStringLiteral("UPDATE \"q$consumer_privs\" SET initial_group = CASE granted_group WHEN ?2 "
                              "THEN 'YES' ELSE 'NO' END WHERE grantee = ?1"));
    q.bind(1, user).bind(2, group).run();
}

} // namespace engine::catalog
