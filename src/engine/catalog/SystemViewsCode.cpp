// The dictionary of stored code: source, compile errors, triggers and their columns,
// subprograms, arguments and the debugger's view of the units.

#include "engine/catalog/SystemViews.h"

namespace engine {

namespace {

// A trigger the current user may see (alias o, base object b): its own, one on the user's
// table or view, or any with CREATE ANY TRIGGER.
#define TRIGGER_VISIBLE                                                                                      \
    "(o.owner = ora_rights_user() OR t.table_owner = ora_rights_user() OR EXISTS (SELECT 1 FROM @PRIVS@ "    \
    "WHERE privilege = 'CREATE ANY TRIGGER'))"

// A unit the current user may see (alias o over the objects): its own; a trigger by CREATE ANY
// TRIGGER (ALL_TRIGGERS, which also shows the triggers on the user's tables, shows no fewer);
// another unit granted to it (directly, through a role or PUBLIC), where the grant on a package
// or type shows its specification only and its body goes with a DEBUG grant on it; or any
// through the matching system privileges, a body only through those that may create or debug it.
#define CODE_VISIBLE                                                                                         \
    "(o.owner = ora_rights_user() OR (o.type = 'TRIGGER' AND EXISTS (SELECT 1 FROM @PRIVS@ WHERE "           \
    "privilege = 'CREATE ANY TRIGGER')) OR (o.type <> 'TRIGGER' AND (EXISTS (SELECT 1 FROM "                 \
    "main.\"q$objprivs\" p WHERE p.obj_id = o.obj_id AND (p.grantee = ora_rights_user() OR p.grantee IN "    \
    "@ROLES@)) OR (o.type IN ('PACKAGE BODY', 'TYPE BODY') AND EXISTS (SELECT 1 FROM main.\"q$objprivs\" p " \
    "JOIN main.\"q$objects\" g ON g.obj_id = p.obj_id WHERE g.owner = o.owner AND g.name = o.name AND "      \
    "g.type = substr(o.type, 1, length(o.type) - 5) AND p.privilege = 'DEBUG' AND (p.grantee = "             \
    "ora_rights_user() OR p.grantee IN @ROLES@))) OR EXISTS (SELECT 1 FROM @PRIVS@ WHERE privilege IN "      \
    "(CASE o.type WHEN 'PACKAGE BODY' THEN 'CREATE ANY PROCEDURE' WHEN 'TYPE BODY' THEN 'CREATE ANY TYPE' "  \
    "WHEN 'TYPE' THEN 'EXECUTE ANY TYPE' ELSE 'EXECUTE ANY PROCEDURE' END, CASE WHEN o.type LIKE 'TYPE%' "   \
    "THEN 'CREATE ANY TYPE' ELSE 'CREATE ANY PROCEDURE' END, 'DEBUG ANY PROCEDURE')))))"

// The kinds of object that have source; ids of dropped objects are given out again, so each
// view joins only the kinds it describes.
#define CODE_TYPES "('PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', 'TRIGGER', 'TYPE', 'TYPE BODY')"

#define SOURCE_FROM                                                                                          \
    " FROM main.\"q$source\" s JOIN main.\"q$objects\" o ON o.obj_id = s.obj_id AND o.type IN " CODE_TYPES
#define SOURCE_COLUMNS "NAME V30|TYPE V12|LINE N|TEXT V4000"
#define SOURCE_SELECT "o.name AS \"NAME\", o.type AS \"TYPE\", s.line AS \"LINE\", s.text AS \"TEXT\""

#define ERRORS_FROM                                                                                          \
    " FROM main.\"q$errors\" e JOIN main.\"q$objects\" o ON o.obj_id = e.obj_id AND (o.type IN " CODE_TYPES  \
    " OR o.type = 'VIEW')"
#define ERRORS_COLUMNS                                                                                       \
    "NAME V30|TYPE V12|SEQUENCE N|LINE N|POSITION N|TEXT V4000|ATTRIBUTE V9|MESSAGE_NUMBER N"
#define ERRORS_SELECT                                                                                        \
    "o.name AS \"NAME\", o.type AS \"TYPE\", e.sequence AS \"SEQUENCE\", e.line AS \"LINE\", e.position AS " \
    "\"POSITION\", e.text AS \"TEXT\", e.attribute AS \"ATTRIBUTE\", e.message_number AS \"MESSAGE_NUMBER\""

#define TRIGGERS_FROM                                                                                        \
    " FROM main.\"q$triggers\" t JOIN main.\"q$objects\" o ON o.obj_id = t.obj_id AND o.type = 'TRIGGER'"
#define TRIGGERS_COLUMNS                                                                                     \
    "TRIGGER_NAME V30|TRIGGER_TYPE V16|TRIGGERING_EVENT V227|TABLE_OWNER V30|BASE_OBJECT_TYPE V16|"          \
    "TABLE_NAME V30|COLUMN_NAME V4000|REFERENCING_NAMES V128|WHEN_CLAUSE V4000|STATUS V8|DESCRIPTION V4000|" \
    "ACTION_TYPE V11|TRIGGER_BODY L|CROSSEDITION V7|BEFORE_STATEMENT V3|BEFORE_ROW V3|AFTER_ROW V3|"         \
    "AFTER_STATEMENT V3|INSTEAD_OF_ROW V3|FIRE_ONCE V3|APPLY_SERVER_ONLY V3"
// The base object's current name (it may have been renamed since).
#define TRIGGERS_SELECT                                                                                      \
    "o.name AS \"TRIGGER_NAME\", t.trigger_type AS \"TRIGGER_TYPE\", t.triggering_event AS "                 \
    "\"TRIGGERING_EVENT\", t.table_owner AS \"TABLE_OWNER\", t.base_object_type AS \"BASE_OBJECT_TYPE\", "   \
    "COALESCE((SELECT b.name FROM main.\"q$objects\" b WHERE b.obj_id = t.base_obj_id), t.table_name) AS "   \
    "\"TABLE_NAME\", t.column_name AS \"COLUMN_NAME\", t.referencing_names AS \"REFERENCING_NAMES\", "       \
    "t.when_clause AS \"WHEN_CLAUSE\", t.status AS \"STATUS\", t.description AS \"DESCRIPTION\", "           \
    "t.action_type AS \"ACTION_TYPE\", t.trigger_body AS \"TRIGGER_BODY\", 'DISABLED' AS \"CROSSEDITION\", " \
    "t.before_statement AS \"BEFORE_STATEMENT\", t.before_row AS \"BEFORE_ROW\", t.after_row AS "            \
    "\"AFTER_ROW\", t.after_statement AS \"AFTER_STATEMENT\", t.instead_of_row AS \"INSTEAD_OF_ROW\", "      \
    "'YES' "                                                                                                 \
    "AS \"FIRE_ONCE\", 'NO' AS \"APPLY_SERVER_ONLY\""

#define TRIGGER_COLS_FROM                                                                                    \
    " FROM main.\"q$trigger_cols\" c JOIN main.\"q$triggers\" t ON t.obj_id = c.obj_id JOIN "                \
    "main.\"q$objects\" o ON o.obj_id = c.obj_id AND o.type = 'TRIGGER'"
#define TRIGGER_COLS_COLUMNS                                                                                 \
    "TRIGGER_OWNER V30|TRIGGER_NAME V30|TABLE_OWNER V30|TABLE_NAME V30|COLUMN_NAME V4000|COLUMN_LIST V3|"    \
    "COLUMN_USAGE V17"
#define TRIGGER_COLS_SELECT                                                                                  \
    "o.owner AS \"TRIGGER_OWNER\", o.name AS \"TRIGGER_NAME\", t.table_owner AS \"TABLE_OWNER\", "           \
    "COALESCE((SELECT b.name FROM main.\"q$objects\" b WHERE b.obj_id = t.base_obj_id), t.table_name) AS "   \
    "\"TABLE_NAME\", c.column_name AS \"COLUMN_NAME\", c.column_list AS \"COLUMN_LIST\", c.column_usage AS " \
    "\"COLUMN_USAGE\""

// FOLLOWS: a trigger (o, its row t) and the trigger it follows (r).
#define ORDERING_FROM                                                                                        \
    " FROM main.\"q$trigger_order\" x JOIN main.\"q$objects\" o ON o.obj_id = x.obj_id AND o.type = "        \
    "'TRIGGER' JOIN main.\"q$triggers\" t ON t.obj_id = x.obj_id JOIN main.\"q$objects\" r ON r.obj_id = "   \
    "x.referenced_id AND r.type = 'TRIGGER'"
#define ORDERING_COLUMNS                                                                                     \
    "TRIGGER_NAME V30|REFERENCED_TRIGGER_OWNER V30|REFERENCED_TRIGGER_NAME V30|ORDERING_TYPE V8"
#define ORDERING_SELECT                                                                                      \
    "o.name AS \"TRIGGER_NAME\", r.owner AS \"REFERENCED_TRIGGER_OWNER\", r.name AS "                        \
    "\"REFERENCED_TRIGGER_NAME\", x.ordering_type AS \"ORDERING_TYPE\""

#define PROCEDURES_FROM                                                                                      \
    " FROM main.\"q$procedures\" p JOIN main.\"q$objects\" o ON o.obj_id = p.obj_id AND o.type "             \
    "IN " CODE_TYPES " LEFT JOIN "                                                                           \
    "main.\"q$code\" k ON k.obj_id = p.obj_id"
#define PROCEDURES_COLUMNS                                                                                   \
    "OBJECT_NAME V30|PROCEDURE_NAME V30|OBJECT_ID N|SUBPROGRAM_ID N|OVERLOAD V40|OBJECT_TYPE V19|"           \
    "AGGREGATE V3|PIPELINED V3|IMPLTYPEOWNER V30|IMPLTYPENAME V30|PARALLEL V3|INTERFACE V3|DETERMINISTIC "   \
    "V3|AUTHID V12"
#define PROCEDURES_SELECT                                                                                    \
    "o.name AS \"OBJECT_NAME\", p.procedure_name AS \"PROCEDURE_NAME\", o.obj_id AS \"OBJECT_ID\", "         \
    "p.subprogram_id AS \"SUBPROGRAM_ID\", p.overload AS \"OVERLOAD\", o.type AS \"OBJECT_TYPE\", "          \
    "p.aggregate AS \"AGGREGATE\", p.pipelined AS \"PIPELINED\", NULL AS \"IMPLTYPEOWNER\", NULL AS "        \
    "\"IMPLTYPENAME\", p.parallel AS \"PARALLEL\", 'NO' AS \"INTERFACE\", p.deterministic AS "               \
    "\"DETERMINISTIC\", CASE WHEN o.type = 'TRIGGER' THEN NULL ELSE COALESCE(k.authid, 'DEFINER') END AS "   \
    "\"AUTHID\""

#define ARGUMENTS_FROM                                                                                       \
    " FROM main.\"q$arguments\" a JOIN main.\"q$objects\" o ON o.obj_id = a.obj_id AND o.type "              \
    "IN " CODE_TYPES
#define ARGUMENTS_COLUMNS                                                                                    \
    "OBJECT_NAME V30|PACKAGE_NAME V30|OBJECT_ID N|OVERLOAD V40|SUBPROGRAM_ID N|ARGUMENT_NAME V30|"           \
    "POSITION N|SEQUENCE N|DATA_LEVEL N|DATA_TYPE V30|DEFAULTED V1|DEFAULT_VALUE L|DEFAULT_LENGTH N|IN_OUT " \
    "V9|DATA_LENGTH N|DATA_PRECISION N|DATA_SCALE N|RADIX N|CHARACTER_SET_NAME V44|TYPE_OWNER V30|"          \
    "TYPE_NAME V30|TYPE_SUBNAME V30|TYPE_LINK V128|PLS_TYPE V30|CHAR_LENGTH N|CHAR_USED V1"
#define ARGUMENTS_SELECT                                                                                     \
    "a.object_name AS \"OBJECT_NAME\", CASE WHEN o.type = 'PACKAGE' THEN o.name END AS \"PACKAGE_NAME\", "   \
    "o.obj_id AS \"OBJECT_ID\", a.overload AS \"OVERLOAD\", a.subprogram_id AS \"SUBPROGRAM_ID\", "          \
    "a.argument_name AS \"ARGUMENT_NAME\", a.position AS \"POSITION\", a.sequence AS \"SEQUENCE\", "         \
    "a.data_level AS \"DATA_LEVEL\", a.data_type AS \"DATA_TYPE\", a.defaulted AS \"DEFAULTED\", "           \
    "a.default_value AS \"DEFAULT_VALUE\", length(a.default_value) AS \"DEFAULT_LENGTH\", a.in_out AS "      \
    "\"IN_OUT\", a.data_length AS \"DATA_LENGTH\", a.data_precision AS \"DATA_PRECISION\", a.data_scale AS " \
    "\"DATA_SCALE\", CASE WHEN "                                                                             \
    "a.data_type IN ('NUMBER', 'FLOAT') THEN 10 END AS \"RADIX\", CASE WHEN a.data_type IN ('VARCHAR2', "    \
    "'CHAR', 'CLOB', 'LONG') THEN 'CHAR_CS' WHEN a.data_type IN ('NVARCHAR2', 'NCHAR', 'NCLOB') THEN "       \
    "'NCHAR_CS' END AS \"CHARACTER_SET_NAME\", a.type_owner AS \"TYPE_OWNER\", a.type_name AS "              \
    "\"TYPE_NAME\", a.type_subname AS \"TYPE_SUBNAME\", NULL AS \"TYPE_LINK\", a.pls_type AS \"PLS_TYPE\", " \
    "COALESCE(a.char_length, 0) AS \"CHAR_LENGTH\", CASE WHEN a.data_type IN ('VARCHAR2', 'CHAR', "          \
    "'NVARCHAR2', 'NCHAR') THEN COALESCE(a.char_used, 'B') "                                                 \
    "END AS \"CHAR_USED\""

// The compiler settings each unit keeps: those it was last compiled with; a unit compiled
// before they were kept (and SYS's seeded packages) shows the defaults.
#define SETTINGS_FROM                                                                                        \
    " FROM main.\"q$objects\" o LEFT JOIN main.\"q$plsql_settings\" x ON x.obj_id = o.obj_id LEFT JOIN "     \
    "main.\"q$code\" k ON k.obj_id = o.obj_id WHERE o.type IN " CODE_TYPES
#define SETTINGS_COLUMNS                                                                                     \
    "NAME V30|TYPE V12|PLSQL_OPTIMIZE_LEVEL N|PLSQL_CODE_TYPE V4000|PLSQL_DEBUG V4000|PLSQL_WARNINGS "       \
    "V4000|NLS_LENGTH_SEMANTICS V4000|PLSQL_CCFLAGS V4000|PLSCOPE_SETTINGS V4000"
#define SETTINGS_SELECT                                                                                      \
    "o.name AS \"NAME\", o.type AS \"TYPE\", COALESCE(x.optimize_level, 2) AS \"PLSQL_OPTIMIZE_LEVEL\", "    \
    "COALESCE(x.code_type, 'INTERPRETED') AS \"PLSQL_CODE_TYPE\", CASE WHEN COALESCE(k.debuginfo, 'F') = "   \
    "'T' THEN 'TRUE' ELSE 'FALSE' END AS \"PLSQL_DEBUG\", COALESCE(x.warnings, 'DISABLE:ALL') AS "           \
    "\"PLSQL_WARNINGS\", COALESCE(x.nls_length_semantics, 'BYTE') AS \"NLS_LENGTH_SEMANTICS\", x.ccflags "   \
    "AS "                                                                                                    \
    "\"PLSQL_CCFLAGS\", COALESCE(x.plscope_settings, 'IDENTIFIERS:NONE') AS \"PLSCOPE_SETTINGS\""

#define PROBE_SQL                                                                                            \
    "SELECT o.owner AS \"OWNER\", o.name AS \"OBJECT_NAME\", NULL AS \"SUBOBJECT_NAME\", o.obj_id AS "       \
    "\"OBJECT_ID\", NULL AS \"DATA_OBJECT_ID\", o.type AS \"OBJECT_TYPE\", o.created AS \"CREATED\", "       \
    "o.last_ddl AS \"LAST_DDL_TIME\", replace(o.created, ' ', ':') AS \"TIMESTAMP\", o.status AS "           \
    "\"STATUS\", o.temporary AS \"TEMPORARY\", o.generated AS \"GENERATED\", 'N' AS \"SECONDARY\", "         \
    "COALESCE(k.debuginfo, 'F') AS \"DEBUGINFO\" FROM main.\"q$objects\" o LEFT JOIN main.\"q$code\" k ON "  \
    "k.obj_id = o.obj_id WHERE o.type IN " CODE_TYPES

// The columns of 11.2's *_SCHEDULER_JOBS, after OWNER
#define SCHEDULER_JOB_COLUMNS                                                                                \
    "JOB_NAME V30|JOB_SUBNAME V30|JOB_STYLE V11|JOB_CREATOR V30|CLIENT_ID V64|GLOBAL_UID V32|PROGRAM_OWNER " \
    "V4000|PROGRAM_NAME V4000|JOB_TYPE V16|JOB_ACTION V4000|NUMBER_OF_ARGUMENTS N|SCHEDULE_OWNER "           \
    "V4000|SCHEDULE_NAME V4000|SCHEDULE_TYPE V12|START_DATE Z|REPEAT_INTERVAL V4000|EVENT_QUEUE_OWNER "      \
    "V30|EVENT_QUEUE_NAME V30|EVENT_QUEUE_AGENT V256|EVENT_CONDITION V4000|EVENT_RULE V65|"                  \
    "FILE_WATCHER_OWNER V65|FILE_WATCHER_NAME V65|END_DATE Z|JOB_CLASS V30|ENABLED V5|AUTO_DROP V5|"         \
    "RESTARTABLE V5|STATE V15|JOB_PRIORITY N|RUN_COUNT N|MAX_RUNS N|FAILURE_COUNT N|MAX_FAILURES N|"         \
    "RETRY_COUNT N|LAST_START_DATE Z|LAST_RUN_DURATION I|NEXT_RUN_DATE Z|SCHEDULE_LIMIT I|"                  \
    "MAX_RUN_DURATION I|LOGGING_LEVEL V11|STOP_ON_WINDOW_CLOSE V5|INSTANCE_STICKINESS V5|RAISE_EVENTS "      \
    "V4000|SYSTEM V5|JOB_WEIGHT N|NLS_ENV V4000|SOURCE V128|NUMBER_OF_DESTINATIONS N|DESTINATION_OWNER "     \
    "V128|DESTINATION V128|CREDENTIAL_OWNER V30|CREDENTIAL_NAME V30|INSTANCE_ID N|DEFERRED_DROP V5|"         \
    "ALLOW_RUNS_IN_RESTRICTED_MODE V5|COMMENTS V240|FLAGS N"

const ViewDefinition kViews[] = {
    {"DBA_SOURCE", true, "OWNER V30|" SOURCE_COLUMNS,
     "SELECT o.owner AS \"OWNER\", " SOURCE_SELECT SOURCE_FROM},
    {"ALL_SOURCE", false, "OWNER V30|" SOURCE_COLUMNS,
     "SELECT o.owner AS \"OWNER\", " SOURCE_SELECT SOURCE_FROM " WHERE " CODE_VISIBLE},
    {"USER_SOURCE", false, SOURCE_COLUMNS,
     "SELECT " SOURCE_SELECT SOURCE_FROM " WHERE o.owner = ora_rights_user()"},
    {"DBA_ERRORS", true, "OWNER V30|" ERRORS_COLUMNS,
     "SELECT o.owner AS \"OWNER\", " ERRORS_SELECT ERRORS_FROM},
    {"ALL_ERRORS", false, "OWNER V30|" ERRORS_COLUMNS,
     "SELECT o.owner AS \"OWNER\", " ERRORS_SELECT ERRORS_FROM " WHERE " CODE_VISIBLE},
    {"USER_ERRORS", false, ERRORS_COLUMNS,
     "SELECT " ERRORS_SELECT ERRORS_FROM " WHERE o.owner = ora_rights_user()"},
    {"DBA_TRIGGERS", true, "OWNER V30|" TRIGGERS_COLUMNS,
     "SELECT o.owner AS \"OWNER\", " TRIGGERS_SELECT TRIGGERS_FROM},
    {"ALL_TRIGGERS", false, "OWNER V30|" TRIGGERS_COLUMNS,
     "SELECT o.owner AS \"OWNER\", " TRIGGERS_SELECT TRIGGERS_FROM " WHERE " TRIGGER_VISIBLE},
    {"USER_TRIGGERS", false, TRIGGERS_COLUMNS,
     "SELECT " TRIGGERS_SELECT TRIGGERS_FROM " WHERE o.owner = ora_rights_user()"},
    {"DBA_TRIGGER_COLS", true, TRIGGER_COLS_COLUMNS, "SELECT " TRIGGER_COLS_SELECT TRIGGER_COLS_FROM},
    {"ALL_TRIGGER_COLS", false, TRIGGER_COLS_COLUMNS,
     "SELECT " TRIGGER_COLS_SELECT TRIGGER_COLS_FROM " WHERE " TRIGGER_VISIBLE},
    {"USER_TRIGGER_COLS", false, TRIGGER_COLS_COLUMNS,
     "SELECT " TRIGGER_COLS_SELECT TRIGGER_COLS_FROM
     " WHERE o.owner = ora_rights_user() OR t.table_owner = ora_rights_user()"},
    {"DBA_TRIGGER_ORDERING", true, "TRIGGER_OWNER V30|" ORDERING_COLUMNS,
     "SELECT o.owner AS \"TRIGGER_OWNER\", " ORDERING_SELECT ORDERING_FROM},
    {"ALL_TRIGGER_ORDERING", false, "TRIGGER_OWNER V30|" ORDERING_COLUMNS,
     "SELECT o.owner AS \"TRIGGER_OWNER\", " ORDERING_SELECT ORDERING_FROM " WHERE " TRIGGER_VISIBLE},
    {"USER_TRIGGER_ORDERING", false, ORDERING_COLUMNS,
     "SELECT " ORDERING_SELECT ORDERING_FROM " WHERE o.owner = ora_rights_user()"},
    {"DBA_PROCEDURES", true, "OWNER V30|" PROCEDURES_COLUMNS,
     "SELECT o.owner AS \"OWNER\", " PROCEDURES_SELECT PROCEDURES_FROM},
    {"ALL_PROCEDURES", false, "OWNER V30|" PROCEDURES_COLUMNS,
     "SELECT o.owner AS \"OWNER\", " PROCEDURES_SELECT PROCEDURES_FROM " WHERE " CODE_VISIBLE},
    {"USER_PROCEDURES", false, PROCEDURES_COLUMNS,
     "SELECT " PROCEDURES_SELECT PROCEDURES_FROM " WHERE o.owner = ora_rights_user()"},
    {"DBA_ARGUMENTS", true, "OWNER V30|" ARGUMENTS_COLUMNS,
     "SELECT o.owner AS \"OWNER\", " ARGUMENTS_SELECT ARGUMENTS_FROM},
    {"ALL_ARGUMENTS", false, "OWNER V30|" ARGUMENTS_COLUMNS,
     "SELECT o.owner AS \"OWNER\", " ARGUMENTS_SELECT ARGUMENTS_FROM " WHERE " CODE_VISIBLE},
    {"USER_ARGUMENTS", false, ARGUMENTS_COLUMNS,
     "SELECT " ARGUMENTS_SELECT ARGUMENTS_FROM " WHERE o.owner = ora_rights_user()"},
    {"DBA_PLSQL_OBJECT_SETTINGS", true, "OWNER V30|" SETTINGS_COLUMNS,
     "SELECT o.owner AS \"OWNER\", " SETTINGS_SELECT SETTINGS_FROM},
    {"ALL_PLSQL_OBJECT_SETTINGS", false, "OWNER V30|" SETTINGS_COLUMNS,
     "SELECT o.owner AS \"OWNER\", " SETTINGS_SELECT SETTINGS_FROM " AND " CODE_VISIBLE},
    {"USER_PLSQL_OBJECT_SETTINGS", false, SETTINGS_COLUMNS,
     "SELECT " SETTINGS_SELECT SETTINGS_FROM " AND o.owner = ora_rights_user()"},
    // No job can be made (DBMS_SCHEDULER is not among the built-in packages): the views are
    // there, with the server's columns, and empty.
    {"DBA_SCHEDULER_JOBS", true, "OWNER V30|" SCHEDULER_JOB_COLUMNS, nullptr},
    {"ALL_SCHEDULER_JOBS", false, "OWNER V30|" SCHEDULER_JOB_COLUMNS, nullptr},
    {"USER_SCHEDULER_JOBS", false, SCHEDULER_JOB_COLUMNS, nullptr},
    {"ALL_PROBE_OBJECTS", false,
     "OWNER V30|OBJECT_NAME V30|SUBOBJECT_NAME V30|OBJECT_ID N|DATA_OBJECT_ID N|OBJECT_TYPE V18|CREATED D|"
     "LAST_DDL_TIME D|TIMESTAMP V19|STATUS V7|TEMPORARY V1|GENERATED V1|SECONDARY V1|DEBUGINFO V1",
     PROBE_SQL " AND " CODE_VISIBLE},
};

} // namespace

std::span<const ViewDefinition> codeViewDefinitions()
{
    return kViews;
}

} // namespace engine
