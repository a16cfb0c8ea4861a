#include "engine/catalog/Catalog.h"
#include "engine/catalog/SqliteErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QUrl>

#include <sqlite3.h>

namespace engine {

// ---- raw SQL helpers ----

namespace {
thread_local Language currentLanguage = Language::English;
} // namespace

void setCatalogLanguage(Language language)
{
    currentLanguage = language;
}

Language catalogLanguage()
{
    return currentLanguage;
}

void throwInternal(const QString &what)
{
    throw OraException(
        OraError{600, QStringLiteral("ORA-00600: internal error code, arguments: [%1]").arg(what), -1});
}

namespace {

struct CachedStatement
{
    sqlite3_stmt *stmt = nullptr;
    bool inUse = false;
};
QMutex statementCacheMutex;
QHash<sqlite3 *, QHash<QString, CachedStatement>> &statementCache()
{
    static QHash<sqlite3 *, QHash<QString, CachedStatement>> cache;
    return cache;
}

} // namespace

SqlQuery::SqlQuery(sqlite3 *db, const QString &sql) : m_db(db)
{
    {
        QMutexLocker lock(&statementCacheMutex);
        auto &perConnection = statementCache()[db];
        auto it = perConnection.find(sql);
        if (it != perConnection.end() && !it->inUse) {
            it->inUse = true;
            m_stmt = it->stmt;
            m_cached = true;
            m_key = sql;
            return;
        }
    }
    const QByteArray utf8 = sql.toUtf8();
    if (const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                          &m_stmt, nullptr);
        rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throwSqliteFailure(db, rc, message);
    }
    QMutexLocker lock(&statementCacheMutex);
    auto &perConnection = statementCache()[db];
    if (!perConnection.contains(sql) && perConnection.size() < 400 && !sql.contains(QLatin1String(" IN ("))) {
        perConnection.insert(sql, {m_stmt, true});
        m_cached = true;
        m_key = sql;
    }
}

SqlQuery::~SqlQuery()
{
    if (!m_cached) {
        sqlite3_finalize(m_stmt);
        return;
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    QMutexLocker lock(&statementCacheMutex);
    auto connection = statementCache().find(m_db);
    if (connection != statementCache().end()) {
        auto it = connection->find(m_key);
        if (it != connection->end() && it->stmt == m_stmt) {
            it->inUse = false;
            return;
        }
    }
    sqlite3_finalize(m_stmt); // the connection's cache was dropped meanwhile
}

void SqlQuery::releaseConnection(sqlite3 *db)
{
    QMutexLocker lock(&statementCacheMutex);
    auto it = statementCache().find(db);
    if (it == statementCache().end())
        return;
    for (const CachedStatement &c : std::as_const(*it))
        if (!c.inUse)
            sqlite3_finalize(c.stmt);
    statementCache().erase(it);
}

SqlQuery &SqlQuery::bind(int index, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = value.toString().toUtf8();
            sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    return *this;
}

bool SqlQuery::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    throwSqliteFailure(m_db, rc, message);
}

void SqlQuery::run()
{
    while (next()) {
    }
}

void SqlQuery::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

QString SqlQuery::text(int column) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column)) : QString();
}

qint64 SqlQuery::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool SqlQuery::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QVariant SqlQuery::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_stmt, column);
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    case SQLITE_TEXT:
        return text(column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                          sqlite3_column_bytes(m_stmt, column));
    default:
        return {};
    }
}

void sqlExec(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        throwSqliteFailure(db, rc, message);
    }
}

QVariant sqlScalar(sqlite3 *db, const QString &sql, const QVariantList &binds)
{
    SqlQuery q(db, sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bind(i + 1, binds.at(i));
    if (q.next())
        return q.value(0);
    return {};
}

QString sqlIdent(const QString &name)
{
    QString out = name;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return u'"' + out + u'"';
}

QString sqlLiteral(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return u'\'' + out + u'\'';
}

QString quotedName(const QString &owner, const QString &name)
{
    return sqlIdent(owner) + u'.' + sqlIdent(name);
}

QString messageName(const QString &owner, const QString &name)
{
    return u'"' + owner + u'.' + name + u'"';
}

namespace catalog {

namespace {

const char *const kSchema = R"SQL(
CREATE TABLE "q$meta"(key TEXT PRIMARY KEY, value);
CREATE TABLE "q$users"(user_id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, is_role INTEGER NOT NULL DEFAULT 0,
    password_hash TEXT, account_status TEXT, lock_date TEXT, expiry_date TEXT, default_tablespace TEXT,
    temporary_tablespace TEXT, profile TEXT, created TEXT, password_required TEXT);
CREATE TABLE "q$sysprivs"(grantee TEXT NOT NULL, privilege TEXT NOT NULL, admin_option TEXT NOT NULL DEFAULT 'NO',
    PRIMARY KEY(grantee, privilege));
CREATE TABLE "q$roleprivs"(grantee TEXT NOT NULL, granted_role TEXT NOT NULL, admin_option TEXT NOT NULL DEFAULT 'NO',
    default_role TEXT NOT NULL DEFAULT 'YES', PRIMARY KEY(grantee, granted_role));
CREATE TABLE "q$objprivs"(obj_id INTEGER NOT NULL, grantee TEXT NOT NULL, grantor TEXT NOT NULL,
    privilege TEXT NOT NULL, grantable TEXT NOT NULL DEFAULT 'NO', PRIMARY KEY(obj_id, grantee, grantor, privilege));
CREATE TABLE "q$tablespaces"(name TEXT PRIMARY KEY, contents TEXT, status TEXT);
CREATE TABLE "q$objects"(obj_id INTEGER PRIMARY KEY, owner TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL,
    namespace INTEGER NOT NULL, storage_name TEXT, created TEXT, last_ddl TEXT, status TEXT NOT NULL DEFAULT 'VALID',
    tablespace TEXT, temporary TEXT NOT NULL DEFAULT 'N', generated TEXT NOT NULL DEFAULT 'N',
    UNIQUE(owner, namespace, name));
CREATE INDEX "q$objects_storage" ON "q$objects"(storage_name);
CREATE TABLE "q$columns"(obj_id INTEGER NOT NULL, column_id INTEGER NOT NULL, name TEXT NOT NULL, type_name TEXT,
    ora_type INTEGER, data_length INTEGER, char_length INTEGER, data_precision INTEGER, data_scale INTEGER,
    nullable TEXT, default_text TEXT, default_sql TEXT, char_used TEXT, PRIMARY KEY(obj_id, column_id));
CREATE TABLE "q$constraints"(con_id INTEGER PRIMARY KEY, owner TEXT NOT NULL, name TEXT NOT NULL, table_id INTEGER,
    type TEXT, columns TEXT, search_condition TEXT, check_sql TEXT, ref_con_id INTEGER, delete_rule TEXT,
    status TEXT, validated TEXT, generated TEXT, index_id INTEGER, last_change TEXT, UNIQUE(owner, name));
CREATE INDEX "q$constraints_table" ON "q$constraints"(table_id);
CREATE TABLE "q$indexes"(obj_id INTEGER PRIMARY KEY, table_id INTEGER, uniqueness TEXT, columns TEXT, tablespace TEXT);
CREATE TABLE "q$sequences"(obj_id INTEGER PRIMARY KEY, min_value TEXT, max_value TEXT, increment_by INTEGER,
    cycle_flag TEXT, order_flag TEXT, cache_size INTEGER, last_number TEXT);
CREATE TABLE "q$comments"(obj_id INTEGER NOT NULL, column_name TEXT NOT NULL, comments TEXT,
    PRIMARY KEY(obj_id, column_name));
CREATE TABLE "q$views"(obj_id INTEGER PRIMARY KEY, text TEXT, read_only TEXT);
CREATE TABLE "q$synonyms"(obj_id INTEGER PRIMARY KEY, table_owner TEXT, table_name TEXT, db_link TEXT);
CREATE TABLE "q$plan_table"(statement_id TEXT, plan_id INTEGER, timestamp TEXT, remarks TEXT, operation TEXT,
    options TEXT, object_node TEXT, object_owner TEXT, object_name TEXT, object_alias TEXT, object_instance INTEGER,
    object_type TEXT, optimizer TEXT, search_columns INTEGER, id INTEGER, parent_id INTEGER, depth INTEGER,
    position INTEGER, cost INTEGER, cardinality INTEGER, bytes INTEGER, other_tag TEXT, partition_start TEXT,
    partition_stop TEXT, partition_id INTEGER, other TEXT, other_xml TEXT, distribution TEXT, cpu_cost INTEGER,
    io_cost INTEGER, temp_space INTEGER, access_predicates TEXT, filter_predicates TEXT, projection TEXT,
    time INTEGER, qblock_name TEXT);
)SQL";

const QStringList kSystemPrivileges = {
    QStringLiteral("ADMINISTER DATABASE TRIGGER"),
    QStringLiteral("ADMINISTER RESOURCE MANAGER"),
    QStringLiteral("ALTER ANY CLUSTER"),
    QStringLiteral("ALTER ANY DIMENSION"),
    QStringLiteral("ALTER ANY INDEX"),
    QStringLiteral("ALTER ANY INDEXTYPE"),
    QStringLiteral("ALTER ANY MATERIALIZED VIEW"),
    QStringLiteral("ALTER ANY PROCEDURE"),
    QStringLiteral("ALTER ANY ROLE"),
    QStringLiteral("ALTER ANY SEQUENCE"),
    QStringLiteral("ALTER ANY TABLE"),
    QStringLiteral("ALTER ANY TRIGGER"),
    QStringLiteral("ALTER ANY TYPE"),
    QStringLiteral("ALTER DATABASE"),
    QStringLiteral("ALTER PROFILE"),
    QStringLiteral("ALTER RESOURCE COST"),
    QStringLiteral("ALTER SESSION"),
    QStringLiteral("ALTER SYSTEM"),
    QStringLiteral("ALTER TABLESPACE"),
    QStringLiteral("ALTER USER"),
    QStringLiteral("ANALYZE ANY"),
    QStringLiteral("ANALYZE ANY DICTIONARY"),
    QStringLiteral("AUDIT ANY"),
    QStringLiteral("AUDIT SYSTEM"),
    QStringLiteral("BACKUP ANY TABLE"),
    QStringLiteral("BECOME USER"),
    QStringLiteral("COMMENT ANY TABLE"),
    QStringLiteral("CREATE ANY CLUSTER"),
    QStringLiteral("CREATE ANY DIMENSION"),
    QStringLiteral("CREATE ANY CONTEXT"),
    QStringLiteral("CREATE ANY DIRECTORY"),
    QStringLiteral("CREATE ANY INDEX"),
    QStringLiteral("CREATE ANY INDEXTYPE"),
    QStringLiteral("CREATE ANY LIBRARY"),
    QStringLiteral("CREATE ANY MATERIALIZED VIEW"),
    QStringLiteral("CREATE ANY OPERATOR"),
    QStringLiteral("CREATE ANY PROCEDURE"),
    QStringLiteral("CREATE ANY SEQUENCE"),
    QStringLiteral("CREATE ANY SYNONYM"),
    QStringLiteral("CREATE ANY TABLE"),
    QStringLiteral("CREATE ANY TRIGGER"),
    QStringLiteral("CREATE ANY TYPE"),
    QStringLiteral("CREATE ANY VIEW"),
    QStringLiteral("CREATE CLUSTER"),
    QStringLiteral("CREATE DATABASE LINK"),
    QStringLiteral("CREATE DIMENSION"),
    QStringLiteral("CREATE INDEXTYPE"),
    QStringLiteral("CREATE LIBRARY"),
    QStringLiteral("CREATE MATERIALIZED VIEW"),
    QStringLiteral("CREATE OPERATOR"),
    QStringLiteral("CREATE PROCEDURE"),
    QStringLiteral("CREATE PROFILE"),
    QStringLiteral("CREATE PUBLIC DATABASE LINK"),
    QStringLiteral("CREATE PUBLIC SYNONYM"),
    QStringLiteral("CREATE ROLE"),
    QStringLiteral("CREATE ROLLBACK SEGMENT"),
    QStringLiteral("CREATE SEQUENCE"),
    QStringLiteral("CREATE SESSION"),
    QStringLiteral("CREATE SYNONYM"),
    QStringLiteral("CREATE TABLE"),
    QStringLiteral("CREATE TABLESPACE"),
    QStringLiteral("CREATE TRIGGER"),
    QStringLiteral("CREATE TYPE"),
    QStringLiteral("CREATE USER"),
    QStringLiteral("CREATE VIEW"),
    QStringLiteral("DEBUG ANY PROCEDURE"),
    QStringLiteral("DEBUG CONNECT SESSION"),
    QStringLiteral("DELETE ANY TABLE"),
    QStringLiteral("DEQUEUE ANY QUEUE"),
    QStringLiteral("DROP ANY CLUSTER"),
    QStringLiteral("DROP ANY CONTEXT"),
    QStringLiteral("DROP ANY DIRECTORY"),
    QStringLiteral("DROP ANY DIMENSION"),
    QStringLiteral("DROP ANY INDEX"),
    QStringLiteral("DROP ANY INDEXTYPE"),
    QStringLiteral("DROP ANY LIBRARY"),
    QStringLiteral("DROP ANY MATERIALIZED VIEW"),
    QStringLiteral("DROP ANY OPERATOR"),
    QStringLiteral("DROP ANY PROCEDURE"),
    QStringLiteral("DROP ANY ROLE"),
    QStringLiteral("DROP ANY SEQUENCE"),
    QStringLiteral("DROP ANY SYNONYM"),
    QStringLiteral("DROP ANY TABLE"),
    QStringLiteral("DROP ANY TRIGGER"),
    QStringLiteral("DROP ANY TYPE"),
    QStringLiteral("DROP ANY VIEW"),
    QStringLiteral("DROP PROFILE"),
    QStringLiteral("DROP PUBLIC DATABASE LINK"),
    QStringLiteral("DROP PUBLIC SYNONYM"),
    QStringLiteral("DROP TABLESPACE"),
    QStringLiteral("DROP USER"),
    QStringLiteral("ENQUEUE ANY QUEUE"),
    QStringLiteral("EXECUTE ANY PROCEDURE"),
    QStringLiteral("EXECUTE ANY TYPE"),
    QStringLiteral("EXEMPT ACCESS POLICY"),
    QStringLiteral("FLASHBACK ANY TABLE"),
    QStringLiteral("FORCE ANY TRANSACTION"),
    QStringLiteral("FORCE TRANSACTION"),
    QStringLiteral("GRANT ANY OBJECT PRIVILEGE"),
    QStringLiteral("GRANT ANY PRIVILEGE"),
    QStringLiteral("GRANT ANY ROLE"),
    QStringLiteral("INSERT ANY TABLE"),
    QStringLiteral("LOCK ANY TABLE"),
    QStringLiteral("MANAGE ANY QUEUE"),
    QStringLiteral("MANAGE TABLESPACE"),
    QStringLiteral("ON COMMIT REFRESH"),
    QStringLiteral("QUERY REWRITE"),
    QStringLiteral("RESTRICTED SESSION"),
    QStringLiteral("RESUMABLE"),
    QStringLiteral("SELECT ANY DICTIONARY"),
    QStringLiteral("SELECT ANY SEQUENCE"),
    QStringLiteral("SELECT ANY TABLE"),
    QStringLiteral("SELECT ANY TRANSACTION"),
    QStringLiteral("UNDER ANY TYPE"),
    QStringLiteral("UNDER ANY VIEW"),
    QStringLiteral("UNLIMITED TABLESPACE"),
    QStringLiteral("UPDATE ANY TABLE"),
};

void addUser(sqlite3 *db, qint64 id, const QString &name, bool isRole, const QString &hash,
             const QString &now)
{
    SqlQuery q(
        db, QStringLiteral("INSERT INTO \"q$users\"(user_id, name, is_role, password_hash, account_status, "
                           "default_tablespace, temporary_tablespace, profile, created, password_required) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"));
    q.bind(1, id).bind(2, name).bind(3, isRole ? 1 : 0);
    q.bind(4, isRole ? QVariant() : QVariant(hash));
    q.bind(5, isRole ? QVariant() : QVariant(QStringLiteral("OPEN")));
    q.bind(6, isRole ? QVariant() : QVariant(QStringLiteral("SYSTEM")));
    q.bind(7, isRole ? QVariant() : QVariant(QStringLiteral("TEMP")));
    q.bind(8, isRole ? QVariant() : QVariant(QStringLiteral("DEFAULT")));
    q.bind(9, now).bind(10, isRole ? QVariant(QStringLiteral("NO")) : QVariant());
    q.run();
}

void grantSystem(sqlite3 *db, const QString &grantee, const QString &privilege, bool admin)
{
    SqlQuery q(db, QStringLiteral("INSERT OR REPLACE INTO \"q$sysprivs\"(grantee, privilege, admin_option) "
                                  "VALUES (?1, ?2, ?3)"));
    q.bind(1, grantee).bind(2, privilege).bind(3, admin ? QStringLiteral("YES") : QStringLiteral("NO"));
    q.run();
}

void grantRole(sqlite3 *db, const QString &grantee, const QString &role, bool admin)
{
    SqlQuery q(db,
               QStringLiteral("INSERT OR REPLACE INTO \"q$roleprivs\"(grantee, granted_role, admin_option, "
                              "default_role) VALUES (?1, ?2, ?3, 'YES')"));
    q.bind(1, grantee).bind(2, role).bind(3, admin ? QStringLiteral("YES") : QStringLiteral("NO"));
    q.run();
}

QStringList splitColumns(const QString &text)
{
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

ObjectRow objectFrom(const SqlQuery &q)
{
    ObjectRow r;
    r.id = q.integer(0);
    r.owner = q.text(1);
    r.name = q.text(2);
    r.type = q.text(3);
    r.storageName = q.text(4);
    r.status = q.text(5);
    r.temporary = q.text(6) == QLatin1String("Y");
    return r;
}

const QString kObjectColumns = QStringLiteral("obj_id, owner, name, type, storage_name, status, temporary");
const QString kConstraintColumns =
    QStringLiteral("con_id, owner, name, table_id, type, columns, search_condition, check_sql, ref_con_id, "
                   "delete_rule, status, index_id, generated");

ConstraintRow constraintFrom(const SqlQuery &q)
{
    ConstraintRow c;
    c.id = q.integer(0);
    c.owner = q.text(1);
    c.name = q.text(2);
    c.tableId = q.integer(3);
    c.type = q.text(4);
    c.columns = splitColumns(q.text(5));
    c.searchCondition = q.text(6);
    c.checkSql = q.text(7);
    c.refConstraintId = q.integer(8);
    c.deleteRule = q.text(9);
    c.status = q.text(10);
    c.indexId = q.integer(11);
    c.generated = q.text(12) == QLatin1String("GENERATED NAME");
    return c;
}

} // namespace

// ---- other schema objects: clusters, database links, types, dependencies ----

namespace {

const char *const kObjectSchema = R"SQL(
ALTER TABLE "q$sequences" ADD COLUMN start_with TEXT;
ALTER TABLE "q$views" ADD COLUMN check_option TEXT;
ALTER TABLE "q$views" ADD COLUMN column_names TEXT;
ALTER TABLE "q$views" ADD COLUMN option_text TEXT;
CREATE TABLE "q$clusters"(obj_id INTEGER PRIMARY KEY, cluster_type TEXT NOT NULL, key_size INTEGER,
    hashkeys INTEGER, hash_expression TEXT, tablespace TEXT, single_table TEXT NOT NULL DEFAULT 'N');
CREATE TABLE "q$cluster_tables"(table_id INTEGER NOT NULL, cluster_id INTEGER NOT NULL, position INTEGER NOT NULL,
    tab_column TEXT NOT NULL, clu_column TEXT NOT NULL, PRIMARY KEY(table_id, position));
CREATE INDEX "q$cluster_tables_cluster" ON "q$cluster_tables"(cluster_id);
CREATE TABLE "q$db_links"(owner TEXT NOT NULL, name TEXT NOT NULL, username TEXT, password BLOB, host TEXT,
    created TEXT, PRIMARY KEY(owner, name));
CREATE TABLE "q$types"(obj_id INTEGER PRIMARY KEY, typecode TEXT NOT NULL, coll_type TEXT, upper_bound INTEGER,
    elem_type_mod TEXT, elem_type_owner TEXT, elem_type_name TEXT, elem_length INTEGER, elem_precision INTEGER,
    elem_scale INTEGER, supertype_owner TEXT, supertype_name TEXT, final TEXT NOT NULL DEFAULT 'YES',
    instantiable TEXT NOT NULL DEFAULT 'YES', incomplete TEXT NOT NULL DEFAULT 'NO');
CREATE TABLE "q$type_attrs"(obj_id INTEGER NOT NULL, attr_no INTEGER NOT NULL, name TEXT NOT NULL, type_mod TEXT,
    type_owner TEXT, type_name TEXT, length INTEGER, precision INTEGER, scale INTEGER, PRIMARY KEY(obj_id, attr_no));
CREATE TABLE "q$type_methods"(obj_id INTEGER NOT NULL, method_no INTEGER NOT NULL, name TEXT NOT NULL,
    method_type TEXT NOT NULL, is_static TEXT NOT NULL, is_function TEXT NOT NULL, parameters INTEGER NOT NULL,
    results INTEGER NOT NULL, PRIMARY KEY(obj_id, method_no));
CREATE TABLE "q$method_params"(obj_id INTEGER NOT NULL, method_no INTEGER NOT NULL, param_no INTEGER NOT NULL,
    name TEXT NOT NULL, mode TEXT NOT NULL, type_mod TEXT, type_owner TEXT, type_name TEXT,
    PRIMARY KEY(obj_id, method_no, param_no));
CREATE TABLE "q$method_results"(obj_id INTEGER NOT NULL, method_no INTEGER NOT NULL, type_mod TEXT,
    type_owner TEXT, type_name TEXT, PRIMARY KEY(obj_id, method_no));
CREATE TABLE "q$object_tables"(table_id INTEGER PRIMARY KEY, type_owner TEXT NOT NULL, type_name TEXT NOT NULL);
CREATE TABLE "q$column_types"(obj_id INTEGER NOT NULL, column_name TEXT NOT NULL, type_mod TEXT,
    type_owner TEXT NOT NULL, type_name TEXT NOT NULL, scope_owner TEXT, scope_table TEXT,
    PRIMARY KEY(obj_id, column_name));
CREATE TABLE "q$dependencies"(obj_id INTEGER NOT NULL, ref_obj_id INTEGER, ref_owner TEXT NOT NULL,
    ref_name TEXT NOT NULL, ref_type TEXT NOT NULL, ref_link TEXT, dependency_type TEXT NOT NULL DEFAULT 'HARD');
CREATE INDEX "q$dependencies_obj" ON "q$dependencies"(obj_id);
CREATE INDEX "q$dependencies_ref" ON "q$dependencies"(ref_obj_id);
-- DDL on an object (or its end) leaves what depends on it to be revalidated at its next use.
CREATE TRIGGER "q$dependents_ddl" AFTER UPDATE OF last_ddl, name ON "q$objects" BEGIN
    UPDATE "q$objects" SET status = 'INVALID' WHERE obj_id <> OLD.obj_id AND obj_id IN
        (SELECT obj_id FROM "q$dependencies" WHERE ref_obj_id = OLD.obj_id);
END;
CREATE TRIGGER "q$dependents_drop" AFTER DELETE ON "q$objects" BEGIN
    UPDATE "q$objects" SET status = 'INVALID' WHERE obj_id IN
        (SELECT obj_id FROM "q$dependencies" WHERE ref_obj_id = OLD.obj_id);
    DELETE FROM "q$dependencies" WHERE obj_id = OLD.obj_id;
    DELETE FROM "q$clusters" WHERE obj_id = OLD.obj_id;
    DELETE FROM "q$cluster_tables" WHERE table_id = OLD.obj_id OR cluster_id = OLD.obj_id;
    DELETE FROM "q$types" WHERE obj_id = OLD.obj_id;
    DELETE FROM "q$object_tables" WHERE table_id = OLD.obj_id;
    DELETE FROM "q$column_types" WHERE obj_id = OLD.obj_id;
    DELETE FROM "q$type_attrs" WHERE obj_id = OLD.obj_id;
    DELETE FROM "q$type_methods" WHERE obj_id = OLD.obj_id;
    DELETE FROM "q$method_params" WHERE obj_id = OLD.obj_id;
    DELETE FROM "q$method_results" WHERE obj_id = OLD.obj_id;
    DELETE FROM "q$constraints" WHERE table_id = OLD.obj_id AND type IN ('O', 'V');
    DELETE FROM "q$columns" WHERE obj_id = OLD.obj_id AND OLD.type = 'CLUSTER';
END;
CREATE TRIGGER "q$links_of_dropped_users" AFTER DELETE ON "q$users" BEGIN
    DELETE FROM "q$db_links" WHERE owner = OLD.name;
END;
)SQL";

} // namespace

void ensureWarehouseTables(sqlite3 *db)
{
    sqlExec(
        db,
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS \"q$mviews\"(obj_id INTEGER PRIMARY KEY, container_id INTEGER "
            "NOT NULL, query TEXT NOT NULL, build_mode TEXT NOT NULL, refresh_method TEXT NOT NULL, "
            "refresh_mode TEXT NOT NULL, rewrite_enabled TEXT NOT NULL, updatable TEXT NOT NULL, "
            "last_refresh TEXT);"
            "CREATE TABLE IF NOT EXISTS \"q$dimensions\"(obj_id INTEGER PRIMARY KEY, text TEXT NOT NULL);"
            "CREATE TRIGGER IF NOT EXISTS \"q$warehouse_drop\" AFTER DELETE ON \"q$objects\" WHEN "
            "OLD.type IN ('MATERIALIZED VIEW', 'DIMENSION') BEGIN DELETE FROM \"q$mviews\" WHERE "
            "obj_id = OLD.obj_id; DELETE FROM \"q$dimensions\" WHERE obj_id = OLD.obj_id; END;"
            // materialized view logs (ExecMviewLogs.cpp), gone with their tables
            "CREATE TABLE IF NOT EXISTS \"q$mview_logs\"(table_id INTEGER PRIMARY KEY, rowids TEXT NOT NULL, "
            "primary_key TEXT NOT NULL, object_id TEXT NOT NULL, filter_columns TEXT NOT NULL, "
            "sequence TEXT NOT NULL, new_values TEXT NOT NULL);"
            "CREATE TRIGGER IF NOT EXISTS \"q$mview_log_drop\" AFTER DELETE ON \"q$objects\" WHEN "
            "OLD.type = 'TABLE' BEGIN DELETE FROM \"q$mview_logs\" WHERE table_id = OLD.obj_id; END;"));
}

void ensureColumnTables(sqlite3 *db)
{
    sqlExec(
        db,
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS \"q$unused_columns\"(table_id INTEGER PRIMARY KEY, "
            "count INTEGER NOT NULL);"
            "CREATE TABLE IF NOT EXISTS \"q$virtual_columns\"(obj_id INTEGER NOT NULL, name TEXT NOT NULL, "
            "PRIMARY KEY(obj_id, name));"
            "CREATE TRIGGER IF NOT EXISTS \"q$column_kinds_drop\" AFTER DELETE ON \"q$objects\" WHEN "
            "OLD.type = 'TABLE' BEGIN DELETE FROM \"q$unused_columns\" WHERE table_id = OLD.obj_id; "
            "DELETE FROM \"q$virtual_columns\" WHERE obj_id = OLD.obj_id; END;"));
}

void addUnusedColumns(sqlite3 *db, qint64 tableId, int count)
{
    SqlQuery q(db, QStringLiteral("INSERT INTO \"q$unused_columns\"(table_id, count) VALUES (?1, ?2) "
                                  "ON CONFLICT(table_id) DO UPDATE SET count = count + ?2"));
    q.bind(1, tableId).bind(2, count).run();
}

void dropUnusedColumns(sqlite3 *db, qint64 tableId)
{
    SqlQuery q(db, QStringLiteral("DELETE FROM \"q$unused_columns\" WHERE table_id = ?1"));
    q.bind(1, tableId).run();
}

void markVirtualColumn(sqlite3 *db, qint64 tableId, const QString &column)
{
    SqlQuery q(db,
               QStringLiteral("INSERT OR REPLACE INTO \"q$virtual_columns\"(obj_id, name) VALUES (?1, ?2)"));
    q.bind(1, tableId).bind(2, column).run();
}

bool isVirtualColumn(sqlite3 *db, qint64 tableId, const QString &column)
{
    return !sqlScalar(db,
                      QStringLiteral("SELECT 1 FROM \"q$virtual_columns\" WHERE obj_id = ?1 AND name = ?2"),
                      {tableId, column})
                .isNull();
}

void forgetColumnKind(sqlite3 *db, qint64 tableId, const QString &column)
{
    SqlQuery q(db, QStringLiteral("DELETE FROM \"q$virtual_columns\" WHERE obj_id = ?1 AND name = ?2"));
    q.bind(1, tableId).bind(2, column).run();
}

void ensureDictionaryIndexes(sqlite3 *db)
{
    // Without them a join of two dictionary views (columns with their tables) looks each
    // name up among all objects of its owner, and grows with the square of the objects.
    sqlExec(db, QStringLiteral(
                    "CREATE INDEX IF NOT EXISTS \"q$objects_owner_name\" ON \"q$objects\"(owner, name);"
                    "CREATE INDEX IF NOT EXISTS \"q$columns_name\" ON \"q$columns\"(obj_id, name);"));
}

void ensureNameDependents(sqlite3 *db)
{
    // A name an object's owner gives to a new object of its own (a private synonym, a table)
    // resolves anew where the owner's code and views reached a public synonym by that name:
    // they are INVALID and compile against the new object at their next use.
    sqlExec(db,
            QStringLiteral(
                "CREATE TRIGGER IF NOT EXISTS \"q$dependents_name\" AFTER INSERT ON \"q$objects\" WHEN "
                "NEW.owner <> 'PUBLIC' AND NEW.namespace = 1 BEGIN UPDATE \"q$objects\" SET status = "
                "'INVALID' WHERE owner = NEW.owner AND obj_id <> NEW.obj_id AND obj_id IN (SELECT d.obj_id "
                "FROM \"q$dependencies\" d JOIN \"q$objects\" p ON p.obj_id = d.ref_obj_id WHERE p.owner = "
                "'PUBLIC' AND p.name = NEW.name AND p.type = 'SYNONYM'); END;"));
}

void bootstrapObjects(sqlite3 *db)
{
    ensureColumnTables(db);
    sqlExec(db, QString::fromUtf8(kObjectSchema));
    ensureNameDependents(db);
    ensureWarehouseTables(db);
    ensureDictionaryIndexes(db);
    // The key that seals database-link passwords: random per database.
    QByteArray key(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(key.data()),
                                         reinterpret_cast<quint32 *>(key.data() + key.size()));
    SqlQuery q(db, QStringLiteral("INSERT INTO \"q$meta\"(key, value) VALUES ('link_key', ?1)"));
    q.bind(1, key).run();
}

QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

const QStringList &systemPrivilegeNames()
{
    return kSystemPrivileges;
}

FileState inspectFile(const QString &path, const std::function<void(sqlite3 *)> &whileOpen, bool fileAlone)
{
    QFileInfo info(path);
    if (!info.exists())
        return FileState::Missing;
    if (info.size() == 0)
        return FileState::Empty;
    // The header is read through SQLite, never with a descriptor of our own: on Linux closing
    // any descriptor of a file drops every POSIX lock this process holds on it, so another
    // process would take the file for unused and checkpoint and delete its WAL under the
    // connections this process still has open. SQLite keeps one lock state per file and process
    // and holds a closed descriptor back while a lock is held.
    //
    // A file in WAL mode gets a -wal and a -shm file from any connection, even a read-only one,
    // which cannot remove them again: a file this probe refuses would be left with two new
    // files beside it. With neither there (nor the journal of a catalog being written), no
    // connection has the file open and everything committed is in the file itself, so it is
    // read as immutable, which makes neither.
    const bool sideFiles = !fileAlone && (QFileInfo::exists(path + QStringLiteral("-wal")) ||
                                          QFileInfo::exists(path + QStringLiteral("-shm")) ||
                                          QFileInfo::exists(path + QStringLiteral("-journal")));
    const QByteArray name =
        sideFiles
            ? QFile::encodeName(path)
            : "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?immutable=1";
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(name.constData(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (sideFiles ? 0 : SQLITE_OPEN_URI),
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return FileState::Foreign;
    }
    // A writer of another process that holds the file for a moment (the first connection
    // making the catalog) is waited for, as any connection would.
    sqlite3_busy_timeout(db, 10000);
    FileState state = FileState::Foreign;
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        state = sqlite3_column_int(stmt, 0) == kApplicationId ? FileState::Ours : FileState::Foreign;
    else if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        state = FileState::Busy;
    else if ((rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_FULL || (rc & 0xff) == SQLITE_CANTOPEN ||
             (rc & 0xff) == SQLITE_NOMEM)
        state = FileState::Unreadable; // (the index of the log beside it could not be made)
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (state == FileState::Ours) {
        // A format number above this release's is a file a later release wrote.
        rc = sqlite3_prepare_v2(db, "SELECT CAST(value AS INTEGER) FROM \"q$meta\" WHERE key = 'format'", -1,
                                &stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW && sqlite3_column_int64(stmt, 0) > kFormatVersion)
            state = FileState::Newer;
        else if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            state = FileState::Busy;
        else if (rc != SQLITE_ROW) // damaged (a truncated file) or without its catalog
            state = FileState::Foreign;
        sqlite3_finalize(stmt);
    }
    if (state == FileState::Ours && whileOpen) {
        try {
            whileOpen(db);
        } catch (const OraException &) {
        }
    }
    // The statements the look kept prepared would keep the connection, and with it the
    // process's hold of the log and its index, open for ever.
    SqlQuery::releaseConnection(db);
    sqlite3_close(db);
    return state;
}

namespace {

const char *const kCatalogRoles[] = {"SELECT_CATALOG_ROLE", "EXECUTE_CATALOG_ROLE"};

bool accountExists(sqlite3 *db, const QString &name)
{
    return !sqlScalar(db, QStringLiteral("SELECT 1 FROM \"q$users\" WHERE name = ?1"), {name}).isNull();
}

void addCatalogRoles(sqlite3 *db, const QString &now)
{
    for (const char *r : kCatalogRoles) {
        const QString role = QString::fromLatin1(r);
        if (accountExists(db, role))
            continue;
        // past every id an account ever had, as CREATE ROLE takes
        const qint64 id = sqlScalar(db, QStringLiteral("SELECT max(COALESCE((SELECT MAX(user_id) FROM "
                                                       "\"q$users\"), 0), COALESCE((SELECT value FROM "
                                                       "\"q$meta\" WHERE key = 'last_account_id'), 0)) + 1"))
                              .toLongLong();
        addUser(db, id, role, true, {}, now);
        grantRole(db, QStringLiteral("SYS"), role, true);
        grantRole(db, QStringLiteral("DBA"), role, false);
    }
}

} // namespace

void ensureCatalogRoles(sqlite3 *db)
{
    const auto missing = [db] {
        for (const char *role : kCatalogRoles)
            if (!accountExists(db, QString::fromLatin1(role)))
                return true;
        return false;
    };
    if (!missing())
        return;
    // A file made before these roles existed gains them; two processes may open it at once.
    sqlExec(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        addCatalogRoles(db, nowText());
        sqlExec(db, QStringLiteral("COMMIT"));
    } catch (const OraException &) {
        sqlExec(db, QStringLiteral("ROLLBACK"));
        throw;
    }
}

void bootstrap(sqlite3 *db, const QString &globalName, const QString &sysPasswordHash,
               const QString &systemPasswordHash)
{
    sqlExec(db, QString::fromUtf8(kSchema));
    const QString now = nowText();
    {
        SqlQuery q(db, QStringLiteral("INSERT INTO \"q$meta\"(key, value) VALUES (?1, ?2)"));
        q.bind(1, QStringLiteral("format")).bind(2, kFormatVersion).run();
        q.reset();
        q.bind(1, QStringLiteral("global_name")).bind(2, globalName).run();
        q.reset();
        q.bind(1, QStringLiteral("created")).bind(2, now).run();
    }
    for (const char *ts : {"SYSTEM", "SYSAUX", "USERS", "TEMP"}) {
        SqlQuery q(db, QStringLiteral("INSERT INTO \"q$tablespaces\" VALUES (?1, ?2, 'ONLINE')"));
        q.bind(1, QString::fromLatin1(ts));
        q.bind(2, qstrcmp(ts, "TEMP") == 0 ? QStringLiteral("TEMPORARY") : QStringLiteral("PERMANENT"));
        q.run();
    }
    // Oracle's own numbering of the built-in accounts.
    addUser(db, 0, QStringLiteral("SYS"), false, sysPasswordHash, now);
    addUser(db, 1, QStringLiteral("PUBLIC"), true, {}, now);
    addUser(db, 2, QStringLiteral("CONNECT"), true, {}, now);
    addUser(db, 3, QStringLiteral("RESOURCE"), true, {}, now);
    addUser(db, 4, QStringLiteral("DBA"), true, {}, now);
    addUser(db, 5, QStringLiteral("SYSTEM"), false, systemPasswordHash, now);
    sqlExec(db, QStringLiteral(
                    "UPDATE \"q$users\" SET default_tablespace = 'SYSTEM' WHERE name IN ('SYS', 'SYSTEM')"));

    grantSystem(db, QStringLiteral("CONNECT"), QStringLiteral("CREATE SESSION"), false);
    for (const char *p : {"CREATE TABLE", "CREATE SEQUENCE", "CREATE PROCEDURE", "CREATE TRIGGER",
                          "CREATE TYPE", "CREATE CLUSTER", "CREATE INDEXTYPE", "CREATE OPERATOR"})
        grantSystem(db, QStringLiteral("RESOURCE"), QString::fromLatin1(p), false);
    for (const QString &p : kSystemPrivileges) {
        grantSystem(db, QStringLiteral("DBA"), p, true);
        grantSystem(db, QStringLiteral("SYS"), p, true);
    }
    for (const char *r : {"CONNECT", "RESOURCE", "DBA"})
        grantRole(db, QStringLiteral("SYS"), QString::fromLatin1(r), true);
    grantRole(db, QStringLiteral("SYSTEM"), QStringLiteral("DBA"), true);
    grantSystem(db, QStringLiteral("SYSTEM"), QStringLiteral("UNLIMITED TABLESPACE"), true);
    addCatalogRoles(db, now);
    bootstrapCode(db); // stored code
    bootstrapTables(db);
    bootstrapSecurity(db);
    bootstrapObjects(db);
    bootstrapStorage(db);
}

std::optional<UserRow> findUser(sqlite3 *db, const QString &name)
{
    SqlQuery q(db, QStringLiteral(
                       "SELECT user_id, name, is_role, password_hash, account_status, default_tablespace, "
                       "temporary_tablespace, profile, created FROM \"q$users\" WHERE name = ?1"));
    q.bind(1, name);
    if (!q.next())
        return std::nullopt;
    UserRow u;
    u.id = q.integer(0);
    u.name = q.text(1);
    u.isRole = q.integer(2) != 0;
    u.passwordHash = q.text(3);
    u.accountStatus = q.text(4);
    u.defaultTablespace = q.text(5);
    u.temporaryTablespace = q.text(6);
    u.profile = q.text(7);
    u.created = q.text(8);
    return u;
}

std::optional<ObjectRow> findObject(sqlite3 *db, const QString &owner, const QString &name)
{
    SqlQuery q(db,
               QStringLiteral("SELECT ") + kObjectColumns +
                   QStringLiteral(" FROM \"q$objects\" WHERE owner = ?1 AND name = ?2 AND namespace = 1"));
    q.bind(1, owner).bind(2, name);
    if (!q.next())
        return std::nullopt;
    return objectFrom(q);
}

std::optional<ObjectRow> findIndex(sqlite3 *db, const QString &owner, const QString &name)
{
    SqlQuery q(db,
               QStringLiteral("SELECT ") + kObjectColumns +
                   QStringLiteral(" FROM \"q$objects\" WHERE owner = ?1 AND name = ?2 AND namespace = 4"));
    q.bind(1, owner).bind(2, name);
    if (!q.next())
        return std::nullopt;
    return objectFrom(q);
}

std::optional<ObjectRow> objectById(sqlite3 *db, qint64 id)
{
    SqlQuery q(db, QStringLiteral("SELECT ") + kObjectColumns +
                       QStringLiteral(" FROM \"q$objects\" WHERE obj_id = ?1"));
    q.bind(1, id);
    if (!q.next())
        return std::nullopt;
    return objectFrom(q);
}

std::optional<ObjectRow> objectByStorage(sqlite3 *db, const QString &storageName)
{
    SqlQuery q(db, QStringLiteral("SELECT ") + kObjectColumns +
                       QStringLiteral(" FROM \"q$objects\" WHERE storage_name = ?1"));
    q.bind(1, storageName);
    if (!q.next())
        return std::nullopt;
    return objectFrom(q);
}

qint64 nextObjectId(sqlite3 *db)
{
    const qint64 max = sqlScalar(db, QStringLiteral("SELECT MAX(obj_id) FROM \"q$objects\"")).toLongLong();
    return std::max<qint64>(max + 1, 73000);
}

qint64 addObject(sqlite3 *db, const QString &owner, const QString &name, const QString &type,
                 const QString &storagePrefix, int nameSpace)
{
    const qint64 id = nextObjectId(db);
    const QString now = nowText();
    SqlQuery q(db,
               QStringLiteral("INSERT INTO \"q$objects\"(obj_id, owner, name, type, namespace, storage_name, "
                              "created, last_ddl) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)"));
    q.bind(1, id).bind(2, owner).bind(3, name).bind(4, type).bind(5, nameSpace);
    q.bind(6, storagePrefix.isEmpty() ? QVariant() : QVariant(storagePrefix + QString::number(id)));
    q.bind(7, now);
    q.run();
    return id;
}

void touchObject(sqlite3 *db, qint64 id)
{
    SqlQuery q(db, QStringLiteral("UPDATE \"q$objects\" SET last_ddl = ?1 WHERE obj_id = ?2"));
    q.bind(1, nowText()).bind(2, id).run();
}

void touchObjectKeepingDependents(sqlite3 *db, qint64 id)
{
    // The catalog's trigger marks the direct dependents INVALID on every change of last_ddl;
    // their status is put back afterwards.
    QList<std::pair<qint64, QString>> statuses;
    {
        SqlQuery q(db,
                   QStringLiteral("SELECT obj_id, status FROM \"q$objects\" WHERE obj_id <> ?1 AND "
                                  "obj_id IN (SELECT obj_id FROM \"q$dependencies\" WHERE ref_obj_id = ?1)"));
        q.bind(1, id);
        while (q.next())
            statuses.append({q.integer(0), q.text(1)});
    }
    touchObject(db, id);
    SqlQuery restore(db, QStringLiteral("UPDATE \"q$objects\" SET status = ?2 WHERE obj_id = ?1"));
    for (const auto &[objectId, status] : std::as_const(statuses)) {
        restore.reset();
        restore.bind(1, objectId).bind(2, status).run();
    }
}

QList<ColumnInfo> columns(sqlite3 *db, qint64 objectId, QStringList *defaultSql, QStringList *defaultText)
{
    SqlQuery q(
        db,
        QStringLiteral(
            "SELECT name, ora_type, type_name, data_length, char_length, data_precision, "
            "data_scale, nullable, default_sql, default_text, EXISTS (SELECT 1 FROM \"q$virtual_columns\" v "
            "WHERE v.obj_id = c.obj_id AND v.name = c.name) FROM \"q$columns\" c "
            "WHERE obj_id = ?1 ORDER BY column_id"));
    q.bind(1, objectId);
    QList<ColumnInfo> result;
    while (q.next()) {
        ColumnInfo c;
        c.name = q.text(0);
        c.type = OraType(q.integer(1));
        c.typeName = q.text(2);
        c.dataLength = int(q.integer(3));
        c.charLength = int(q.integer(4));
        c.precision = q.isNull(5) ? -1 : int(q.integer(5));
        // NULL is no scale; earlier versions never wrote -1 (they lost a given -1 to NULL).
        c.scale = q.isNull(6) ? -1 : int(q.integer(6));
        c.scaleGiven = !q.isNull(6) && c.scale == -1;
        c.nullable = q.text(7) != QLatin1String("N");
        c.isVirtual = q.integer(10) != 0;
        result.append(c);
        if (defaultSql)
            defaultSql->append(q.text(8));
        if (defaultText)
            defaultText->append(q.text(9));
    }
    if (std::any_of(result.cbegin(), result.cend(), [](const ColumnInfo &c) { return !c.nullable; })) {
        SqlQuery n(db, QStringLiteral("SELECT columns, search_condition FROM \"q$constraints\" "
                                      "WHERE table_id = ?1 AND type = 'C' AND status = 'ENABLED'"));
        n.bind(1, objectId);
        while (n.next()) {
            const QString column = n.text(0);
            for (ColumnInfo &c : result)
                if (!c.nullable && c.name == column &&
                    n.text(1) == sqlIdent(column) + QStringLiteral(" IS NOT NULL"))
                    c.notNullConstraint = true;
        }
    }
    return result;
}

QList<ConstraintRow> constraintsOf(sqlite3 *db, qint64 tableId)
{
    SqlQuery q(db, QStringLiteral("SELECT ") + kConstraintColumns +
                       QStringLiteral(" FROM \"q$constraints\" WHERE table_id = ?1 ORDER BY con_id"));
    q.bind(1, tableId);
    QList<ConstraintRow> result;
    while (q.next())
        result.append(constraintFrom(q));
    return result;
}

std::optional<ConstraintRow> findConstraint(sqlite3 *db, const QString &owner, const QString &name)
{
    SqlQuery q(db, QStringLiteral("SELECT ") + kConstraintColumns +
                       QStringLiteral(" FROM \"q$constraints\" WHERE owner = ?1 AND name = ?2"));
    q.bind(1, owner).bind(2, name);
    if (!q.next())
        return std::nullopt;
    return constraintFrom(q);
}

std::optional<ConstraintRow> constraintById(sqlite3 *db, qint64 id)
{
    SqlQuery q(db, QStringLiteral("SELECT ") + kConstraintColumns +
                       QStringLiteral(" FROM \"q$constraints\" WHERE con_id = ?1"));
    q.bind(1, id);
    if (!q.next())
        return std::nullopt;
    return constraintFrom(q);
}

QList<ConstraintRow> referencingConstraints(sqlite3 *db, qint64 tableId)
{
    SqlQuery q(
        db, QStringLiteral("SELECT ") + kConstraintColumns +
                QStringLiteral(" FROM \"q$constraints\" WHERE type = 'R' AND ref_con_id IN "
                               "(SELECT con_id FROM \"q$constraints\" WHERE table_id = ?1) ORDER BY con_id"));
    q.bind(1, tableId);
    QList<ConstraintRow> result;
    while (q.next())
        result.append(constraintFrom(q));
    return result;
}

QList<IndexRow> indexesOf(sqlite3 *db, qint64 tableId)
{
    SqlQuery q(db, QStringLiteral("SELECT i.obj_id, i.table_id, i.uniqueness, i.columns, o.storage_name "
                                  "FROM \"q$indexes\" i JOIN \"q$objects\" o ON o.obj_id = i.obj_id "
                                  "WHERE i.table_id = ?1 ORDER BY i.obj_id"));
    q.bind(1, tableId);
    QList<IndexRow> result;
    while (q.next()) {
        IndexRow r;
        r.id = q.integer(0);
        r.tableId = q.integer(1);
        r.unique = q.text(2) == QLatin1String("UNIQUE");
        r.columns = splitColumns(q.text(3));
        r.storageName = q.text(4);
        result.append(r);
    }
    return result;
}

std::optional<SequenceRow> sequenceById(sqlite3 *db, qint64 id)
{
    SqlQuery q(db,
               QStringLiteral("SELECT s.obj_id, o.owner, o.name, s.min_value, s.max_value, s.increment_by, "
                              "s.cycle_flag, s.cache_size, s.last_number FROM \"q$sequences\" s "
                              "JOIN \"q$objects\" o ON o.obj_id = s.obj_id WHERE s.obj_id = ?1"));
    q.bind(1, id);
    if (!q.next())
        return std::nullopt;
    SequenceRow s;
    s.id = q.integer(0);
    s.owner = q.text(1);
    s.name = q.text(2);
    bool minOk = false;
    s.minValue = q.text(3).toLongLong(&minOk);
    if (!minOk) // beyond 64 bits: the furthest value this engine counts to
        s.minValue = q.text(3).startsWith(u'-') ? std::numeric_limits<qint64>::min() + 1
                                                : std::numeric_limits<qint64>::max();
    s.maxValue = q.text(4);
    s.increment = q.integer(5);
    s.cycle = q.text(6) == QLatin1String("Y");
    s.cache = q.integer(7);
    s.lastNumber = q.text(8).toLongLong();
    return s;
}

PrivilegeSet privilegesOf(sqlite3 *db, const QString &user, const QSet<QString> &leftOut)
{
    PrivilegeSet set;
    QStringList pending{user, QStringLiteral("PUBLIC")};
    QSet<QString> seen = leftOut;
    // A session starts with the user's default roles only (and everything they hold).
    SqlQuery roles(db, QStringLiteral("SELECT granted_role FROM \"q$roleprivs\" WHERE grantee = ?1 AND "
                                      "(grantee <> ?2 OR default_role = 'YES')"));
    SqlQuery privs(db, QStringLiteral("SELECT privilege FROM \"q$sysprivs\" WHERE grantee = ?1"));
    while (!pending.isEmpty()) {
        const QString grantee = pending.takeFirst();
        if (seen.contains(grantee))
            continue;
        seen.insert(grantee);
        if (grantee != user)
            set.roles.insert(grantee);
        roles.reset();
        roles.bind(1, grantee).bind(2, user);
        while (roles.next()) {
            const QString role = roles.text(0);
            if (grantee == user && !leftOut.contains(role))
                set.directRoles.append(role);
            pending.append(role);
        }
        privs.reset();
        privs.bind(1, grantee);
        while (privs.next())
            set.system.insert(privs.text(0));
    }
    return set;
}

QSet<QString> roleClosure(sqlite3 *db, const QStringList &from, const QString &notFollowed)
{
    SqlQuery grants(db, QStringLiteral("SELECT granted_role FROM \"q$roleprivs\" WHERE grantee = ?1"));
    QStringList pending = from;
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        const QString grantee = pending.takeFirst();
        if (seen.contains(grantee))
            continue;
        seen.insert(grantee);
        if (grantee == notFollowed)
            continue;
        grants.reset();
        grants.bind(1, grantee);
        while (grants.next())
            pending.append(grants.text(0));
    }
    return seen;
}

PrivilegeSet definerPrivilegesOf(sqlite3 *db, const QString &owner)
{
    PrivilegeSet set;
    SqlQuery privs(db,
                   QStringLiteral("SELECT privilege FROM \"q$sysprivs\" WHERE grantee IN (?1, 'PUBLIC')"));
    privs.bind(1, owner);
    while (privs.next())
        set.system.insert(privs.text(0));
    return set;
}

namespace {

QString granteeList(const QString &user, const QSet<QString> &roles)
{
    QStringList names{sqlLiteral(user), QStringLiteral("'PUBLIC'")};
    for (const QString &r : roles)
        names.append(sqlLiteral(r));
    return names.join(u',');
}

} // namespace

bool hasObjectPrivilege(sqlite3 *db, qint64 objectId, const QString &privilege, const QString &user,
                        const QSet<QString> &roles)
{
    SqlQuery q(db, QStringLiteral(
                       "SELECT 1 FROM \"q$objprivs\" WHERE obj_id = ?1 AND privilege = ?2 AND grantee IN (") +
                       granteeList(user, roles) + u')');
    q.bind(1, objectId).bind(2, privilege);
    return q.next();
}

bool hasAnyObjectPrivilege(sqlite3 *db, qint64 objectId, const QString &user, const QSet<QString> &roles)
{
    // a privilege on some of a table's columns shows the table as well
    const QString grantees = granteeList(user, roles);
    SqlQuery q(
        db,
        QStringLiteral("SELECT 1 FROM \"q$objprivs\" WHERE obj_id = ?1 AND grantee IN (") + grantees +
            QStringLiteral(") UNION ALL SELECT 1 FROM \"q$colprivs\" WHERE obj_id = ?1 AND grantee IN (") +
            grantees + u')');
    q.bind(1, objectId);
    return q.next();
}

bool hasColumnPrivileges(sqlite3 *db, qint64 objectId, const QString &privilege, const QStringList &columns,
                         const QString &user, const QSet<QString> &roles)
{
    if (columns.isEmpty())
        return false;
    SqlQuery q(db, QStringLiteral("SELECT 1 FROM \"q$colprivs\" WHERE obj_id = ?1 AND privilege = ?2 AND "
                                  "column_name = ?3 AND grantee IN (") +
                       granteeList(user, roles) + u')');
    for (const QString &column : columns) {
        q.reset();
        q.bind(1, objectId).bind(2, privilege).bind(3, column);
        if (!q.next())
            return false;
    }
    return true;
}

bool hasAnyColumnPrivilege(sqlite3 *db, qint64 objectId, const QString &user, const QSet<QString> &roles,
                           const QString &privilege)
{
    SqlQuery q(db, QStringLiteral("SELECT 1 FROM \"q$colprivs\" WHERE obj_id = ?1 AND privilege = ?2 AND "
                                  "grantee IN (") +
                       granteeList(user, roles) + u')');
    q.bind(1, objectId).bind(2, privilege);
    return q.next();
}

} // namespace catalog
} // namespace engine
