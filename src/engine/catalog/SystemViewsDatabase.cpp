// DATABASE_PROPERTIES: the database's permanent properties, as 11g lists them (its NLS
// settings match NLS_DATABASE_PARAMETERS); the materialized view logs (ExecMviewLogs.cpp).

#include "engine/catalog/SystemViews.h"

namespace engine {

namespace {

#define Q_MVIEW_LOG_COLUMNS                                                                                  \
    "o.name AS \"MASTER\", 'MLOG$_' || substr(o.name, 1, 20) AS \"LOG_TABLE\", NULL AS \"LOG_TRIGGER\", "    \
    "l.rowids AS \"ROWIDS\", l.primary_key AS \"PRIMARY_KEY\", l.object_id AS \"OBJECT_ID\", "               \
    "l.filter_columns AS \"FILTER_COLUMNS\", l.sequence AS \"SEQUENCE\", l.new_values AS "                   \
    "\"INCLUDE_NEW_VALUES\", 'NO' AS \"PURGE_ASYNCHRONOUS\", 'NO' AS \"PURGE_DEFERRED\", NULL AS "           \
    "\"PURGE_START\", NULL AS \"PURGE_INTERVAL\", NULL AS \"LAST_PURGE_DATE\", 0 AS \"LAST_PURGE_STATUS\", " \
    "0 AS \"NUM_ROWS_PURGED\", 'NO' AS \"COMMIT_SCN_BASED\" FROM main.\"q$mview_logs\" l JOIN "              \
    "main.\"q$objects\" o ON o.obj_id = l.table_id"

#define Q_MVIEW_LOGS_HEAD                                                                                    \
    "LOG_OWNER V30|MASTER V30|LOG_TABLE V30|LOG_TRIGGER V30|ROWIDS V3|PRIMARY_KEY V3|OBJECT_ID V3|"          \
    "FILTER_COLUMNS V3|SEQUENCE V3|INCLUDE_NEW_VALUES V3|PURGE_ASYNCHRONOUS V3|PURGE_DEFERRED V3|"           \
    "PURGE_START D|PURGE_INTERVAL V200|LAST_PURGE_DATE D|LAST_PURGE_STATUS N|NUM_ROWS_PURGED N|"             \
    "COMMIT_SCN_BASED V3"

const ViewDefinition kViews[] = {
    {"DBA_MVIEW_LOGS", true, Q_MVIEW_LOGS_HEAD, "SELECT o.owner AS \"LOG_OWNER\", " Q_MVIEW_LOG_COLUMNS},
    // the logs of the tables the session may see
    {"ALL_MVIEW_LOGS", false, Q_MVIEW_LOGS_HEAD,
     "SELECT o.owner AS \"LOG_OWNER\", " Q_MVIEW_LOG_COLUMNS
     " WHERE o.owner = ora_rights_user() OR EXISTS (SELECT 1 "
     "FROM main.\"q$objprivs\" p WHERE p.obj_id = o.obj_id AND (p.grantee = ora_rights_user() OR p.grantee "
     "IN "
     "@ROLES@)) OR EXISTS (SELECT 1 FROM @PRIVS@ WHERE privilege = 'SELECT ANY TABLE')"},
    {"USER_MVIEW_LOGS", false, Q_MVIEW_LOGS_HEAD,
     "SELECT o.owner AS \"LOG_OWNER\", " Q_MVIEW_LOG_COLUMNS " WHERE o.owner = ora_rights_user()"},
    {"DATABASE_PROPERTIES", false, "PROPERTY_NAME V30|PROPERTY_VALUE V4000|DESCRIPTION V4000",
     "SELECT column1 AS \"PROPERTY_NAME\", column2 AS \"PROPERTY_VALUE\", column3 AS \"DESCRIPTION\" "
     "FROM (VALUES "
     "('DICT.BASE', '2', 'dictionary base tables version #'), "
     "('DEFAULT_TEMP_TABLESPACE', 'TEMP', 'Name of default temporary tablespace'), "
     "('DEFAULT_PERMANENT_TABLESPACE', 'USERS', 'Name of default permanent tablespace'), "
     "('DEFAULT_EDITION', 'ORA$BASE', 'Name of the database default edition'), "
     "('Flashback Timestamp TimeZone', 'GMT', 'Flashback timestamp created in GMT'), "
     "('TDE_MASTER_KEY_ID', NULL, NULL), "
     "('DBTIMEZONE', ora_dbtimezone(), 'DB time zone'), "
     "('DST_UPGRADE_STATE', 'NONE', 'State of Day Light Saving Time Upgrade'), "
     "('DST_PRIMARY_TT_VERSION', '14', 'Version of primary timezone data file'), "
     "('DST_SECONDARY_TT_VERSION', '0', 'Version of secondary timezone data file'), "
     "('DEFAULT_TBS_TYPE', 'SMALLFILE', 'Default tablespace type'), "
     "('NLS_LANGUAGE', 'AMERICAN', 'Language'), "
     "('NLS_TERRITORY', 'AMERICA', 'Territory'), "
     "('NLS_CURRENCY', '$', 'Local currency'), "
     "('NLS_ISO_CURRENCY', 'AMERICA', 'ISO currency'), "
     "('NLS_NUMERIC_CHARACTERS', '.,', 'Numeric characters'), "
     "('NLS_CHARACTERSET', 'AL32UTF8', 'Character set'), "
     "('NLS_CALENDAR', 'GREGORIAN', 'Calendar system'), "
     "('NLS_DATE_FORMAT', 'DD-MON-RR', 'Date format'), "
     "('NLS_DATE_LANGUAGE', 'AMERICAN', 'Date language'), "
     "('NLS_SORT', 'BINARY', 'Linguistic definition'), "
     "('NLS_TIME_FORMAT', 'HH.MI.SSXFF AM', 'Time format'), "
     "('NLS_TIMESTAMP_FORMAT', 'DD-MON-RR HH.MI.SSXFF AM', 'Time stamp format'), "
     "('NLS_TIME_TZ_FORMAT', 'HH.MI.SSXFF AM TZR', 'Time with timezone format'), "
     "('NLS_TIMESTAMP_TZ_FORMAT', 'DD-MON-RR HH.MI.SSXFF AM TZR', 'Timestamp with timezone format'), "
     "('NLS_DUAL_CURRENCY', '$', 'Dual currency symbol'), "
     "('NLS_COMP', 'BINARY', 'NLS comparison'), "
     "('NLS_LENGTH_SEMANTICS', 'BYTE', 'NLS length semantics'), "
     "('NLS_NCHAR_CONV_EXCP', 'FALSE', 'NLS conversion exception'), "
     "('NLS_NCHAR_CHARACTERSET', 'AL16UTF16', 'NCHAR Character set'), "
     "('NLS_RDBMS_VERSION', '11.2.0.4.0', 'RDBMS version for NLS parameters'), "
     "('GLOBAL_DB_NAME', ora_sys_context('USERENV', 'DB_NAME'), 'Global database name'), "
     "('EXPORT_VIEWS_VERSION', '8', 'Export views revision #'), "
     "('WORKLOAD_CAPTURE_MODE', NULL, 'CAPTURE implies workload capture is in progress'), "
     "('WORKLOAD_REPLAY_MODE', NULL, 'PREPARE implies external replay clients can connect; REPLAY implies "
     "workload replay is in progress'))"},
};

} // namespace

std::span<const ViewDefinition> databaseViewDefinitions()
{
    return kViews;
}

} // namespace engine
