// The seeded SYS packages. Their package headings are the engine's own text declaring what the
// tool's designers and common scripts call, with the server's names, modes, types and
// defaults, so that calls are checked against them like against any package; the bodies are
// native (nothing of them is PL/SQL source), which DBA_SOURCE shows as wrapped.

#include "engine/plsql/PlsqlBuiltinPackages.h"
#include "engine/catalog/Catalog.h"
#include "engine/plsql/CodeArguments.h"
#include "engine/plsql/PlsqlParser.h"

namespace engine::catalog {

namespace {

// Raised whenever the package headings below change: a file seeded before is brought up to date
// at its next open.
const char *const kSeedVersion = "6";
const char *const kMarkerKey = "builtin_packages";

struct BuiltinPackage
{
    const char *name;
    bool publicSynonym;
    const char *spec;
    bool body = true; // false: a package of constants only, without a body (as the server has it)
};

const BuiltinPackage kPackages[] = {
    {"DBMS_OUTPUT", true, R"(PACKAGE DBMS_OUTPUT AS
  PROCEDURE ENABLE (buffer_size IN INTEGER DEFAULT 20000);
  PROCEDURE DISABLE;
  PROCEDURE PUT (a VARCHAR2);
  PROCEDURE PUT_LINE (a VARCHAR2);
  PROCEDURE NEW_LINE;
  PROCEDURE GET_LINE (line OUT VARCHAR2, status OUT INTEGER);
  TYPE CHARARR IS TABLE OF VARCHAR2(32767) INDEX BY BINARY_INTEGER;
  PROCEDURE GET_LINES (lines OUT CHARARR, numlines IN OUT INTEGER);
  PROCEDURE GET_LINES (lines OUT DBMSOUTPUT_LINESARRAY, numlines IN OUT INTEGER);
END DBMS_OUTPUT;)"},
    // The release the engine answers as: conditional compilation branches on these.
    {"DBMS_DB_VERSION", true, R"(PACKAGE DBMS_DB_VERSION IS
  VERSION CONSTANT PLS_INTEGER := 11;
  RELEASE CONSTANT PLS_INTEGER := 2;
  VER_LE_9_1 CONSTANT BOOLEAN := FALSE;
  VER_LE_9_2 CONSTANT BOOLEAN := FALSE;
  VER_LE_9 CONSTANT BOOLEAN := FALSE;
  VER_LE_10_1 CONSTANT BOOLEAN := FALSE;
  VER_LE_10_2 CONSTANT BOOLEAN := FALSE;
  VER_LE_10 CONSTANT BOOLEAN := FALSE;
  VER_LE_11_1 CONSTANT BOOLEAN := FALSE;
  VER_LE_11_2 CONSTANT BOOLEAN := TRUE;
  VER_LE_11 CONSTANT BOOLEAN := TRUE;
END DBMS_DB_VERSION;)",
     false},
    {"DBMS_UTILITY", true, R"(PACKAGE DBMS_UTILITY AS
  FUNCTION FORMAT_ERROR_STACK RETURN VARCHAR2;
  FUNCTION FORMAT_ERROR_BACKTRACE RETURN VARCHAR2;
  FUNCTION FORMAT_CALL_STACK RETURN VARCHAR2;
  FUNCTION GET_TIME RETURN NUMBER;
  FUNCTION GET_CPU_TIME RETURN NUMBER;
  TYPE UNCL_ARRAY IS TABLE OF VARCHAR2(227) INDEX BY BINARY_INTEGER;
  TYPE LNAME_ARRAY IS TABLE OF VARCHAR2(4000) INDEX BY BINARY_INTEGER;
  PROCEDURE COMMA_TO_TABLE (list IN VARCHAR2, tablen OUT BINARY_INTEGER, tab OUT UNCL_ARRAY);
  PROCEDURE COMMA_TO_TABLE (list IN VARCHAR2, tablen OUT BINARY_INTEGER, tab OUT LNAME_ARRAY);
  PROCEDURE TABLE_TO_COMMA (tab IN UNCL_ARRAY, tablen OUT BINARY_INTEGER, list OUT VARCHAR2);
  PROCEDURE TABLE_TO_COMMA (tab IN LNAME_ARRAY, tablen OUT BINARY_INTEGER, list OUT VARCHAR2);
  PROCEDURE NAME_TOKENIZE (name IN VARCHAR2, a OUT VARCHAR2, b OUT VARCHAR2, c OUT VARCHAR2,
    dblink OUT VARCHAR2, nextpos OUT BINARY_INTEGER);
  FUNCTION GET_HASH_VALUE (name VARCHAR2, base NUMBER, hash_size NUMBER) RETURN NUMBER;
  FUNCTION IS_CLUSTER_DATABASE RETURN BOOLEAN;
END DBMS_UTILITY;)"},
    {"DBMS_STATS", true, R"(PACKAGE DBMS_STATS AS
  TYPE OBJECTELEM IS RECORD (
    ownname     VARCHAR2(32),
    objtype     VARCHAR2(6),
    objname     VARCHAR2(32),
    partname    VARCHAR2(32),
    subpartname VARCHAR2(32),
    confidence  NUMBER);
  TYPE OBJECTTAB IS TABLE OF OBJECTELEM;
  FUNCTION GET_PARAM (pname IN VARCHAR2) RETURN VARCHAR2;
  FUNCTION TO_CASCADE_TYPE (cascade VARCHAR2) RETURN BOOLEAN;
  FUNCTION TO_ESTIMATE_PERCENT_TYPE (estimate_percent VARCHAR2) RETURN NUMBER;
  FUNCTION TO_DEGREE_TYPE (degree VARCHAR2) RETURN NUMBER;
  FUNCTION TO_NO_INVALIDATE_TYPE (no_invalidate VARCHAR2) RETURN BOOLEAN;
  PROCEDURE GATHER_INDEX_STATS (
    ownname VARCHAR2, indname VARCHAR2, partname VARCHAR2 DEFAULT NULL,
    estimate_percent NUMBER DEFAULT TO_ESTIMATE_PERCENT_TYPE(GET_PARAM('ESTIMATE_PERCENT')),
    stattab VARCHAR2 DEFAULT NULL, statid VARCHAR2 DEFAULT NULL, statown VARCHAR2 DEFAULT NULL,
    degree NUMBER DEFAULT TO_DEGREE_TYPE(GET_PARAM('DEGREE')),
    granularity VARCHAR2 DEFAULT GET_PARAM('GRANULARITY'),
    no_invalidate BOOLEAN DEFAULT TO_NO_INVALIDATE_TYPE(GET_PARAM('NO_INVALIDATE')),
    stattype VARCHAR2 DEFAULT 'DATA',
    force BOOLEAN DEFAULT FALSE);
  PROCEDURE GATHER_TABLE_STATS (
    ownname VARCHAR2, tabname VARCHAR2, partname VARCHAR2 DEFAULT NULL,
    estimate_percent NUMBER DEFAULT TO_ESTIMATE_PERCENT_TYPE(GET_PARAM('ESTIMATE_PERCENT')),
    block_sample BOOLEAN DEFAULT FALSE,
    method_opt VARCHAR2 DEFAULT GET_PARAM('METHOD_OPT'),
    degree NUMBER DEFAULT TO_DEGREE_TYPE(GET_PARAM('DEGREE')),
    granularity VARCHAR2 DEFAULT GET_PARAM('GRANULARITY'),
    cascade BOOLEAN DEFAULT TO_CASCADE_TYPE(GET_PARAM('CASCADE')),
    stattab VARCHAR2 DEFAULT NULL, statid VARCHAR2 DEFAULT NULL, statown VARCHAR2 DEFAULT NULL,
    no_invalidate BOOLEAN DEFAULT TO_NO_INVALIDATE_TYPE(GET_PARAM('NO_INVALIDATE')),
    stattype VARCHAR2 DEFAULT 'DATA',
    force BOOLEAN DEFAULT FALSE);
  PROCEDURE GATHER_SCHEMA_STATS (
    ownname VARCHAR2,
    estimate_percent NUMBER DEFAULT TO_ESTIMATE_PERCENT_TYPE(GET_PARAM('ESTIMATE_PERCENT')),
    block_sample BOOLEAN DEFAULT FALSE,
    method_opt VARCHAR2 DEFAULT GET_PARAM('METHOD_OPT'),
    degree NUMBER DEFAULT TO_DEGREE_TYPE(GET_PARAM('DEGREE')),
    granularity VARCHAR2 DEFAULT GET_PARAM('GRANULARITY'),
    cascade BOOLEAN DEFAULT TO_CASCADE_TYPE(GET_PARAM('CASCADE')),
    stattab VARCHAR2 DEFAULT NULL, statid VARCHAR2 DEFAULT NULL,
    options VARCHAR2 DEFAULT 'GATHER', objlist OUT OBJECTTAB,
    statown VARCHAR2 DEFAULT NULL,
    no_invalidate BOOLEAN DEFAULT TO_NO_INVALIDATE_TYPE(GET_PARAM('NO_INVALIDATE')),
    gather_temp BOOLEAN DEFAULT FALSE,
    gather_fixed BOOLEAN DEFAULT FALSE,
    stattype VARCHAR2 DEFAULT 'DATA',
    force BOOLEAN DEFAULT FALSE,
    obj_filter_list OBJECTTAB DEFAULT NULL);
  PROCEDURE GATHER_SCHEMA_STATS (
    ownname VARCHAR2,
    estimate_percent NUMBER DEFAULT TO_ESTIMATE_PERCENT_TYPE(GET_PARAM('ESTIMATE_PERCENT')),
    block_sample BOOLEAN DEFAULT FALSE,
    method_opt VARCHAR2 DEFAULT GET_PARAM('METHOD_OPT'),
    degree NUMBER DEFAULT TO_DEGREE_TYPE(GET_PARAM('DEGREE')),
    granularity VARCHAR2 DEFAULT GET_PARAM('GRANULARITY'),
    cascade BOOLEAN DEFAULT TO_CASCADE_TYPE(GET_PARAM('CASCADE')),
    stattab VARCHAR2 DEFAULT NULL, statid VARCHAR2 DEFAULT NULL,
    options VARCHAR2 DEFAULT 'GATHER',
    statown VARCHAR2 DEFAULT NULL,
    no_invalidate BOOLEAN DEFAULT TO_NO_INVALIDATE_TYPE(GET_PARAM('NO_INVALIDATE')),
    gather_temp BOOLEAN DEFAULT FALSE,
    gather_fixed BOOLEAN DEFAULT FALSE,
    stattype VARCHAR2 DEFAULT 'DATA',
    force BOOLEAN DEFAULT FALSE,
    obj_filter_list OBJECTTAB DEFAULT NULL);
  PROCEDURE DELETE_TABLE_STATS (
    ownname VARCHAR2, tabname VARCHAR2, partname VARCHAR2 DEFAULT NULL,
    stattab VARCHAR2 DEFAULT NULL, statid VARCHAR2 DEFAULT NULL,
    cascade_parts BOOLEAN DEFAULT TRUE,
    cascade_columns BOOLEAN DEFAULT TRUE,
    cascade_indexes BOOLEAN DEFAULT TRUE,
    statown VARCHAR2 DEFAULT NULL,
    no_invalidate BOOLEAN DEFAULT TO_NO_INVALIDATE_TYPE(GET_PARAM('NO_INVALIDATE')),
    force BOOLEAN DEFAULT FALSE);
  PROCEDURE DELETE_INDEX_STATS (
    ownname VARCHAR2, indname VARCHAR2, partname VARCHAR2 DEFAULT NULL,
    stattab VARCHAR2 DEFAULT NULL, statid VARCHAR2 DEFAULT NULL,
    cascade_parts BOOLEAN DEFAULT TRUE,
    statown VARCHAR2 DEFAULT NULL,
    no_invalidate BOOLEAN DEFAULT TO_NO_INVALIDATE_TYPE(GET_PARAM('NO_INVALIDATE')),
    stattype VARCHAR2 DEFAULT 'ALL',
    force BOOLEAN DEFAULT FALSE);
END DBMS_STATS;)"},
    {"DBMS_WM", true, R"(PACKAGE DBMS_WM AS
  PROCEDURE GRANTWORKSPACEPRIV (
    priv_types IN VARCHAR2, workspace IN VARCHAR2, grantee IN VARCHAR2,
    grant_option IN VARCHAR2 DEFAULT 'NO', auto_commit IN BOOLEAN DEFAULT TRUE);
  PROCEDURE REVOKEWORKSPACEPRIV (
    priv_types IN VARCHAR2, workspace IN VARCHAR2, grantee IN VARCHAR2,
    auto_commit IN BOOLEAN DEFAULT TRUE);
  PROCEDURE CREATEWORKSPACE (
    workspace IN VARCHAR2, isrefreshed IN BOOLEAN DEFAULT FALSE,
    description IN VARCHAR2 DEFAULT NULL, auto_commit IN BOOLEAN DEFAULT TRUE);
  PROCEDURE CREATEWORKSPACE (
    workspace IN VARCHAR2, description IN VARCHAR2, auto_commit IN BOOLEAN DEFAULT TRUE);
  PROCEDURE REMOVEWORKSPACE (workspace IN VARCHAR2, auto_commit IN BOOLEAN DEFAULT TRUE);
END DBMS_WM;)"},
    {"DBMS_AQADM", true, R"(PACKAGE DBMS_AQADM AS
  PROCEDURE GRANT_QUEUE_PRIVILEGE (
    privilege IN VARCHAR2, queue_name IN VARCHAR2, grantee IN VARCHAR2,
    grant_option IN BOOLEAN := FALSE);
  PROCEDURE REVOKE_QUEUE_PRIVILEGE (
    privilege IN VARCHAR2, queue_name IN VARCHAR2, grantee IN VARCHAR2);
  NORMAL_QUEUE CONSTANT BINARY_INTEGER := 0;
  EXCEPTION_QUEUE CONSTANT BINARY_INTEGER := 1;
  NONE CONSTANT BINARY_INTEGER := 0;
  TRANSACTIONAL CONSTANT BINARY_INTEGER := 1;
  PROCEDURE CREATE_QUEUE_TABLE (
    queue_table IN VARCHAR2, queue_payload_type IN VARCHAR2,
    storage_clause IN VARCHAR2 DEFAULT NULL, sort_list IN VARCHAR2 DEFAULT NULL,
    multiple_consumers IN BOOLEAN DEFAULT FALSE, message_grouping IN BINARY_INTEGER DEFAULT NONE,
    comment IN VARCHAR2 DEFAULT NULL, auto_commit IN BOOLEAN DEFAULT TRUE,
    primary_instance IN BINARY_INTEGER DEFAULT 0, secondary_instance IN BINARY_INTEGER DEFAULT 0,
    compatible IN VARCHAR2 DEFAULT NULL, secure IN BOOLEAN DEFAULT FALSE);
  PROCEDURE DROP_QUEUE_TABLE (
    queue_table IN VARCHAR2, force IN BOOLEAN DEFAULT FALSE, auto_commit IN BOOLEAN DEFAULT TRUE);
  PROCEDURE CREATE_QUEUE (
    queue_name IN VARCHAR2, queue_table IN VARCHAR2,
    queue_type IN BINARY_INTEGER DEFAULT NORMAL_QUEUE, max_retries IN NUMBER DEFAULT NULL,
    retry_delay IN NUMBER DEFAULT 0, retention_time IN NUMBER DEFAULT 0,
    dependency_tracking IN BOOLEAN DEFAULT FALSE, comment IN VARCHAR2 DEFAULT NULL,
    auto_commit IN BOOLEAN DEFAULT TRUE);
  PROCEDURE DROP_QUEUE (queue_name IN VARCHAR2, auto_commit IN BOOLEAN DEFAULT TRUE);
END DBMS_AQADM;)"},
    {"DBMS_RESOURCE_MANAGER", true, R"(PACKAGE DBMS_RESOURCE_MANAGER AS
  PROCEDURE SET_INITIAL_CONSUMER_GROUP (user IN VARCHAR2, consumer_group IN VARCHAR2);
  PROCEDURE CREATE_PENDING_AREA;
  PROCEDURE VALIDATE_PENDING_AREA;
  PROCEDURE CLEAR_PENDING_AREA;
  PROCEDURE SUBMIT_PENDING_AREA;
  PROCEDURE CREATE_CONSUMER_GROUP (
    consumer_group IN VARCHAR2, comment IN VARCHAR2, cpu_mth IN VARCHAR2 DEFAULT NULL,
    category IN VARCHAR2 DEFAULT 'OTHER', mgmt_mth IN VARCHAR2 DEFAULT 'ROUND-ROBIN');
  PROCEDURE DELETE_CONSUMER_GROUP (consumer_group IN VARCHAR2);
END DBMS_RESOURCE_MANAGER;)"},
    {"DBMS_RESOURCE_MANAGER_PRIVS", true, R"(PACKAGE DBMS_RESOURCE_MANAGER_PRIVS AS
  PROCEDURE GRANT_SWITCH_CONSUMER_GROUP (
    grantee_name IN VARCHAR2, consumer_group IN VARCHAR2, grant_option IN BOOLEAN);
  PROCEDURE REVOKE_SWITCH_CONSUMER_GROUP (revokee_name IN VARCHAR2, consumer_group IN VARCHAR2);
END DBMS_RESOURCE_MANAGER_PRIVS;)"},
    // Debugging a second session's PL/SQL: the types, constants and calls with the server's
    // names and values.
    {"DBMS_DEBUG", true, R"(PACKAGE DBMS_DEBUG AS
  TYPE PROGRAM_INFO IS RECORD (
    namespace BINARY_INTEGER, name VARCHAR2(30), owner VARCHAR2(30), dblink VARCHAR2(30),
    line# BINARY_INTEGER, libunittype BINARY_INTEGER, entrypointname VARCHAR2(30));
  TYPE RUNTIME_INFO IS RECORD (
    line# BINARY_INTEGER, terminated BINARY_INTEGER, breakpoint BINARY_INTEGER,
    stackdepth BINARY_INTEGER, interpreterdepth BINARY_INTEGER, reason BINARY_INTEGER,
    program PROGRAM_INFO, oer PLS_INTEGER, oer_text VARCHAR2(32767));
  TYPE BREAKPOINT_INFO IS RECORD (
    name VARCHAR2(30), owner VARCHAR2(30), dblink VARCHAR2(30), line# BINARY_INTEGER,
    libunittype BINARY_INTEGER, status BINARY_INTEGER);
  TYPE BREAKPOINT_TABLE IS TABLE OF BREAKPOINT_INFO INDEX BY BINARY_INTEGER;
  TYPE BACKTRACE_TABLE IS TABLE OF PROGRAM_INFO INDEX BY BINARY_INTEGER;
  TYPE VC2_TABLE IS TABLE OF VARCHAR2(32767) INDEX BY BINARY_INTEGER;
  BREAK_EXCEPTION CONSTANT PLS_INTEGER := 2;
  BREAK_ANY_CALL CONSTANT PLS_INTEGER := 12;
  BREAK_RETURN CONSTANT PLS_INTEGER := 16;
  BREAK_NEXT_LINE CONSTANT PLS_INTEGER := 32;
  BREAK_ANY_RETURN CONSTANT PLS_INTEGER := 512;
  BREAK_HANDLER CONSTANT PLS_INTEGER := 2048;
  ABORT_EXECUTION CONSTANT PLS_INTEGER := 8192;
  INFO_GETSTACKDEPTH CONSTANT PLS_INTEGER := 2;
  INFO_GETBREAKPOINT CONSTANT PLS_INTEGER := 4;
  INFO_GETLINEINFO CONSTANT PLS_INTEGER := 8;
  INFO_GETOERINFO CONSTANT PLS_INTEGER := 32;
  REASON_NONE CONSTANT BINARY_INTEGER := 0;
  REASON_INTERPRETER_STARTING CONSTANT BINARY_INTEGER := 2;
  REASON_BREAKPOINT CONSTANT BINARY_INTEGER := 3;
  REASON_ENTER CONSTANT BINARY_INTEGER := 6;
  REASON_RETURN CONSTANT BINARY_INTEGER := 7;
  REASON_FINISH CONSTANT BINARY_INTEGER := 8;
  REASON_LINE CONSTANT BINARY_INTEGER := 9;
  REASON_INTERRUPT CONSTANT BINARY_INTEGER := 10;
  REASON_EXCEPTION CONSTANT BINARY_INTEGER := 11;
  REASON_EXIT CONSTANT BINARY_INTEGER := 15;
  REASON_HANDLER CONSTANT BINARY_INTEGER := 16;
  REASON_TIMEOUT CONSTANT BINARY_INTEGER := 17;
  REASON_INSTANTIATE CONSTANT BINARY_INTEGER := 20;
  REASON_ABORT CONSTANT BINARY_INTEGER := 21;
  REASON_KNL_EXIT CONSTANT BINARY_INTEGER := 25;
  NAMESPACE_CURSOR CONSTANT BINARY_INTEGER := 0;
  NAMESPACE_PKGSPEC_OR_TOPLEVEL CONSTANT BINARY_INTEGER := 1;
  NAMESPACE_PKG_BODY CONSTANT BINARY_INTEGER := 2;
  NAMESPACE_TRIGGER CONSTANT BINARY_INTEGER := 3;
  LIBUNITTYPE_CURSOR CONSTANT BINARY_INTEGER := 0;
  LIBUNITTYPE_PROCEDURE CONSTANT BINARY_INTEGER := 7;
  LIBUNITTYPE_FUNCTION CONSTANT BINARY_INTEGER := 8;
  LIBUNITTYPE_PACKAGE CONSTANT BINARY_INTEGER := 9;
  LIBUNITTYPE_PACKAGE_BODY CONSTANT BINARY_INTEGER := 11;
  LIBUNITTYPE_TRIGGER CONSTANT BINARY_INTEGER := 12;
  SUCCESS CONSTANT BINARY_INTEGER := 0;
  ERROR_BOGUS_FRAME CONSTANT BINARY_INTEGER := 1;
  ERROR_NO_DEBUG_INFO CONSTANT BINARY_INTEGER := 2;
  ERROR_NO_SUCH_OBJECT CONSTANT BINARY_INTEGER := 3;
  ERROR_UNKNOWN_TYPE CONSTANT BINARY_INTEGER := 4;
  ERROR_ILLEGAL_VALUE CONSTANT BINARY_INTEGER := 5;
  ERROR_ILLEGAL_NULL CONSTANT BINARY_INTEGER := 6;
  ERROR_VALUE_MALFORMED CONSTANT BINARY_INTEGER := 7;
  ERROR_NAME_INCOMPLETE CONSTANT BINARY_INTEGER := 11;
  ERROR_ILLEGAL_LINE CONSTANT BINARY_INTEGER := 12;
  ERROR_NO_SUCH_BREAKPT CONSTANT BINARY_INTEGER := 13;
  ERROR_IDLE_BREAKPT CONSTANT BINARY_INTEGER := 14;
  ERROR_STALE_BREAKPT CONSTANT BINARY_INTEGER := 15;
  ERROR_BAD_HANDLE CONSTANT BINARY_INTEGER := 16;
  ERROR_UNIMPLEMENTED CONSTANT BINARY_INTEGER := 17;
  ERROR_INDEXED_TABLE CONSTANT BINARY_INTEGER := 18;
  ERROR_DEFERRED CONSTANT BINARY_INTEGER := 27;
  ERROR_EXCEPTION CONSTANT BINARY_INTEGER := 28;
  ERROR_COMMUNICATION CONSTANT BINARY_INTEGER := 29;
  ERROR_TIMEOUT CONSTANT BINARY_INTEGER := 31;
  ERROR_NULLVALUE CONSTANT BINARY_INTEGER := 32;
  DEFAULT_TIMEOUT CONSTANT BINARY_INTEGER := 3600;
  PROCEDURE PROBE_VERSION (major OUT BINARY_INTEGER, minor OUT BINARY_INTEGER);
  FUNCTION INITIALIZE (debug_session_id IN VARCHAR2 := NULL, diagnostics IN BINARY_INTEGER := 0)
    RETURN VARCHAR2;
  PROCEDURE DEBUG_ON (no_client_side_plsql_engine BOOLEAN := TRUE, immediate BOOLEAN := FALSE);
  PROCEDURE DEBUG_OFF;
  PROCEDURE ATTACH_SESSION (debug_session_id IN VARCHAR2, diagnostics IN BINARY_INTEGER := 0);
  PROCEDURE DETACH_SESSION;
  FUNCTION SET_TIMEOUT (timeout BINARY_INTEGER) RETURN BINARY_INTEGER;
  FUNCTION SYNCHRONIZE (run_info OUT RUNTIME_INFO, info_requested IN BINARY_INTEGER := NULL)
    RETURN BINARY_INTEGER;
  FUNCTION CONTINUE (run_info IN OUT RUNTIME_INFO, breakflags IN BINARY_INTEGER,
    info_requested IN BINARY_INTEGER := NULL) RETURN BINARY_INTEGER;
  FUNCTION ABORT RETURN BINARY_INTEGER;
  FUNCTION TARGET_PROGRAM_RUNNING RETURN BOOLEAN;
  FUNCTION SET_BREAKPOINT (program IN PROGRAM_INFO, line# IN BINARY_INTEGER,
    breakpoint# OUT BINARY_INTEGER, fuzzy IN BINARY_INTEGER := 0,
    iterations IN BINARY_INTEGER := 0) RETURN BINARY_INTEGER;
  FUNCTION DELETE_BREAKPOINT (breakpoint IN BINARY_INTEGER) RETURN BINARY_INTEGER;
  PROCEDURE SHOW_BREAKPOINTS (listing IN OUT BREAKPOINT_TABLE);
  PROCEDURE SHOW_SOURCE (first_line IN BINARY_INTEGER, last_line IN BINARY_INTEGER,
    source OUT VC2_TABLE);
  PROCEDURE SHOW_FRAME_SOURCE (first_line IN BINARY_INTEGER, last_line IN BINARY_INTEGER,
    source IN OUT VC2_TABLE, frame_num IN BINARY_INTEGER);
  PROCEDURE PRINT_BACKTRACE (listing IN OUT BACKTRACE_TABLE);
  FUNCTION GET_VALUE (variable_name IN VARCHAR2, frame# IN BINARY_INTEGER,
    scalar_value OUT VARCHAR2, format IN VARCHAR2 := NULL) RETURN BINARY_INTEGER;
  FUNCTION SET_VALUE (frame# IN BINARY_INTEGER, assignment_statement IN VARCHAR2)
    RETURN BINARY_INTEGER;
END DBMS_DEBUG;)"},
    {"DBMS_PREPROCESSOR", true, R"(PACKAGE DBMS_PREPROCESSOR AS
  TYPE SOURCE_LINES_T IS TABLE OF VARCHAR2(32767) INDEX BY BINARY_INTEGER;
  FUNCTION GET_POST_PROCESSED_SOURCE (object_type IN VARCHAR2, schema_name IN VARCHAR2,
    object_name IN VARCHAR2) RETURN SOURCE_LINES_T;
  FUNCTION GET_POST_PROCESSED_SOURCE (source IN VARCHAR2) RETURN SOURCE_LINES_T;
  PROCEDURE PRINT_POST_PROCESSED_SOURCE (object_type IN VARCHAR2, schema_name IN VARCHAR2,
    object_name IN VARCHAR2);
  PROCEDURE PRINT_POST_PROCESSED_SOURCE (source IN VARCHAR2);
END DBMS_PREPROCESSOR;)"},
    // Called as SYS.DIUTIL (no synonym on the server either).
    {"DIUTIL", false, R"(PACKAGE DIUTIL AS
  FUNCTION BOOL_TO_INT (b BOOLEAN) RETURN NUMBER;
  FUNCTION INT_TO_BOOL (n NUMBER) RETURN BOOLEAN;
END DIUTIL;)"},
};

const QString kSys = QStringLiteral("SYS");

// SYS's schema-level types the packages' headings name, each with EXECUTE to PUBLIC and a
// public synonym, as the server has them: a varray of VARCHAR2(n) elements.
struct BuiltinVarray
{
    const char *name;
    qint64 upperBound;
    int elementLength;
};

const BuiltinVarray kTypes[] = {
    {"DBMSOUTPUT_LINESARRAY", 2147483647, 32767},
};

std::optional<ObjectRow> findInNamespace(sqlite3 *db, const QString &owner, const QString &name,
                                         int nameSpace)
{
    const QVariant id = sqlScalar(
        db,
        QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE owner = ?1 AND name = ?2 AND namespace = ?3"),
        {owner, name, nameSpace});
    return id.isNull() ? std::nullopt : objectById(db, id.toLongLong());
}

// The object (PACKAGE or PACKAGE BODY) with its source and its q$code row, VALID; 0 when the
// name is taken by something else.
qint64 seedUnit(sqlite3 *db, const QString &name, const QString &type, int nameSpace, const QString &source)
{
    qint64 id = 0;
    if (const auto existing = findInNamespace(db, kSys, name, nameSpace)) {
        if (existing->type != type)
            return 0;
        id = existing->id;
    } else {
        id = addObject(db, kSys, name, type, QString(), nameSpace);
    }
    storeSource(db, id, source);
    sqlExec(db, QStringLiteral("DELETE FROM \"q$errors\" WHERE obj_id = %1").arg(id));
    SqlQuery c(
        db, QStringLiteral("INSERT INTO \"q$code\"(obj_id, debuginfo, authid) VALUES (?1, 'F', 'DEFINER') ON "
                           "CONFLICT(obj_id) DO UPDATE SET debuginfo = 'F', authid = 'DEFINER'"));
    c.bind(1, id).run();
    SqlQuery v(db, QStringLiteral("UPDATE \"q$objects\" SET status = 'VALID' WHERE obj_id = ?1"));
    v.bind(1, id).run();
    return id;
}

// The PUBLIC synonym of a SYS object, unless the name is taken.
void seedPublicSynonym(sqlite3 *db, const QString &name, const DependencyTarget &target)
{
    if (findObject(db, QStringLiteral("PUBLIC"), name))
        return;
    const qint64 synonymId =
        addObject(db, QStringLiteral("PUBLIC"), name, QStringLiteral("SYNONYM"), QString(), 1);
    SqlQuery s(
        db, QStringLiteral("INSERT OR REPLACE INTO \"q$synonyms\"(obj_id, table_owner, table_name, db_link) "
                           "VALUES (?1, 'SYS', ?2, NULL)"));
    s.bind(1, synonymId).bind(2, name).run();
    recordDependencies(db, synonymId, {target});
}

void grantExecuteToPublic(sqlite3 *db, qint64 id)
{
    SqlQuery g(db, QStringLiteral("INSERT OR IGNORE INTO \"q$objprivs\"(obj_id, grantee, grantor, privilege, "
                                  "grantable) VALUES (?1, 'PUBLIC', 'SYS', 'EXECUTE', 'NO')"));
    g.bind(1, id).run();
}

void seedType(sqlite3 *db, const BuiltinVarray &t)
{
    const QString name = QString::fromLatin1(t.name);
    qint64 id = 0;
    if (const auto existing = findInNamespace(db, kSys, name, 1)) {
        if (existing->type != QLatin1String("TYPE"))
            return;
        id = existing->id;
    } else {
        id = addObject(db, kSys, name, QStringLiteral("TYPE"), QString(), 1);
    }
    SqlQuery q(db,
               QStringLiteral("INSERT OR REPLACE INTO \"q$types\"(obj_id, typecode, coll_type, upper_bound, "
                              "elem_type_name, elem_length) VALUES (?1, 'COLLECTION', 'VARYING ARRAY', ?2, "
                              "'VARCHAR2', ?3)"));
    q.bind(1, id).bind(2, t.upperBound).bind(3, t.elementLength).run();
    storeSource(db, id,
                QStringLiteral("TYPE %1 IS VARRAY(%2) OF VARCHAR2(%3);")
                    .arg(name)
                    .arg(t.upperBound)
                    .arg(t.elementLength));
    SqlQuery v(db, QStringLiteral("UPDATE \"q$objects\" SET status = 'VALID' WHERE obj_id = ?1"));
    v.bind(1, id).run();
    grantExecuteToPublic(db, id);
    seedPublicSynonym(db, name, DependencyTarget{id, kSys, name, QStringLiteral("TYPE")});
}

void seedPackage(sqlite3 *db, const BuiltinPackage &p)
{
    const QString name = QString::fromLatin1(p.name);
    const QString spec = QString::fromLatin1(p.spec);
    const qint64 specId = seedUnit(db, name, QStringLiteral("PACKAGE"), 1, spec);
    if (specId == 0)
        return;
    const plsql::ParseResult parsed = plsql::parseUnit(spec, QStringLiteral("PACKAGE"));
    recordCodeSubprograms(db, specId, kSys, name, QStringLiteral("PACKAGE"), parsed.unit.get());
    QList<DependencyTarget> named; // the SYS types the heading names
    for (const BuiltinVarray &t : kTypes)
        if (spec.contains(QLatin1String(t.name)))
            if (const auto type = findInNamespace(db, kSys, QString::fromLatin1(t.name), 1))
                named.append(DependencyTarget{type->id, kSys, type->name, type->type});
    recordDependencies(db, specId, named);
    const DependencyTarget specTarget{specId, kSys, name, QStringLiteral("PACKAGE")};
    if (const qint64 bodyId = p.body ? seedUnit(db, name, QStringLiteral("PACKAGE BODY"), 2,
                                                QStringLiteral("PACKAGE BODY %1 wrapped").arg(name))
                                     : 0) {
        recordCodeSubprograms(db, bodyId, kSys, name, QStringLiteral("PACKAGE BODY"), nullptr);
        recordDependencies(db, bodyId, {specTarget});
    }
    grantExecuteToPublic(db, specId);
    if (p.publicSynonym)
        seedPublicSynonym(db, name, specTarget);
}

// What the native bodies keep beyond the accounts' tables: queue tables and queues, and the
// initial consumer group a user takes through a grant to PUBLIC. The privileges they check
// reach the DBA role of a file made before them.
void ensurePackageTables(sqlite3 *db)
{
    sqlExec(db,
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS \"q$queue_tables\"(owner TEXT NOT NULL, name TEXT NOT NULL, "
                "payload_type TEXT NOT NULL, sort_order TEXT, recipients TEXT NOT NULL, message_grouping "
                "TEXT NOT NULL, compatible TEXT NOT NULL, user_comment TEXT, secure TEXT NOT NULL, "
                "PRIMARY KEY(owner, name));"
                "CREATE TABLE IF NOT EXISTS \"q$queues\"(obj_id INTEGER PRIMARY KEY, queue_table TEXT NOT "
                "NULL, queue_type TEXT NOT NULL, max_retries INTEGER, retry_delay INTEGER, retention "
                "TEXT, user_comment TEXT);"
                "CREATE TRIGGER IF NOT EXISTS \"q$queue_drop\" AFTER DELETE ON \"q$objects\" WHEN "
                "OLD.type = 'QUEUE' BEGIN DELETE FROM \"q$queues\" WHERE obj_id = OLD.obj_id; END;"
                "CREATE TABLE IF NOT EXISTS \"q$initial_groups\"(username TEXT PRIMARY KEY, "
                "consumer_group TEXT NOT NULL);"));
    for (const char *privilege :
         {"ADMINISTER RESOURCE MANAGER", "ENQUEUE ANY QUEUE", "DEQUEUE ANY QUEUE", "MANAGE ANY QUEUE"})
        for (const char *grantee : {"SYS", "DBA"}) {
            SqlQuery g(db, QStringLiteral("INSERT OR IGNORE INTO \"q$sysprivs\"(grantee, privilege, "
                                          "admin_option) VALUES (?1, ?2, 'YES')"));
            g.bind(1, QString::fromLatin1(grantee)).bind(2, QString::fromLatin1(privilege)).run();
        }
}

QString seededVersion(sqlite3 *db)
{
    return sqlScalar(db, QStringLiteral("SELECT value FROM \"q$meta\" WHERE key = ?1"),
                     {QString::fromLatin1(kMarkerKey)})
        .toString();
}

} // namespace

void ensureBuiltinPackages(sqlite3 *db)
{
    const QString version = QString::fromLatin1(kSeedVersion);
    if (seededVersion(db) == version)
        return;
    try {
        sqlExec(db, QStringLiteral("BEGIN IMMEDIATE"));
    } catch (const OraException &) {
        return; // a file opened read-only, or busy: seeded at a later open
    }
    try {
        if (seededVersion(db) != version) { // another session may have seeded it meanwhile
            ensureArgumentColumns(db);
            ensurePackageTables(db);
            for (const BuiltinVarray &t : kTypes) // before the headings that name them
                seedType(db, t);
            for (const BuiltinPackage &p : kPackages)
                seedPackage(db, p);
            SqlQuery m(db, QStringLiteral("INSERT OR REPLACE INTO \"q$meta\"(key, value) VALUES (?1, ?2)"));
            m.bind(1, QString::fromLatin1(kMarkerKey)).bind(2, version).run();
        }
        sqlExec(db, QStringLiteral("COMMIT"));
    } catch (const OraException &) {
        // The file stays as it was and opens all the same; the next open tries again.
        sqlExec(db, QStringLiteral("ROLLBACK"));
    }
}

bool isBuiltinPackageBody(const QString &owner, const QString &name, const QString &type)
{
    if (owner != kSys || type != QLatin1String("PACKAGE BODY"))
        return false;
    for (const BuiltinPackage &p : kPackages)
        if (name == QLatin1String(p.name))
            return true;
    return false;
}

} // namespace engine::catalog
