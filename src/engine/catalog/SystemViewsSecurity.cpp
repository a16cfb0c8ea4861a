// The dictionary views of accounts and rights: users, roles, profiles, grants, quotas,
// tablespaces, proxies, directories, and the workspace and resource-manager rows.

#include "engine/catalog/Catalog.h"
#include "engine/catalog/SystemViews.h"

#include <string>

namespace engine {

namespace {

// Supplies the account and rights views as data: a static table in which a row pairs a view name
// and a flag with a column list and the SQLite query that yields those columns, mostly from the
// main."q$..." tables. securityViewDefinitions hands out the whole table and runs no query itself.
// On its first call it has privilegeMapSql turn the C++ list of system privileges into a query of
// constant rows, so that the view and the list cannot drift apart. The macros hold SQL and column
// text that several rows share, pasted in as adjacent string literals.
std::string privilegeMapSql()
{
    // SQLite names the columns of a bare VALUES list column1, column2 and so on, so the outer
    // SELECT is what gives them the names the view's column list declares. PROPERTY is the
    // constant 0 on each row. The parenthesis opened before VALUES stays open through the whole
    // loop and is closed in the return statement.
    std::string sql = "SELECT column1 AS \"PRIVILEGE\", column2 AS \"NAME\", 0 AS \"PROPERTY\" FROM (VALUES ";
    bool first = true;
    // Rows keep the order of the map, as the query has no ORDER BY of its own. The map must hold
    // at least one entry: with none, the text would end as "(VALUES )", which SQLite rejects as a
    // syntax error instead of reading it as zero rows.
    for (const catalog::SystemPrivilege &p : catalog::systemPrivilegeMap()) {
        // The separator goes before each row except the first, so no comma is left hanging at the
        // end. Two entries numbered 1 and 2 and named A and B give "(VALUES (1, 'A'), (2, 'B'))".
        if (!first)
            sql += ", ";
        first = false;
        // Appended piece by piece: GCC 12 at -O3 warns falsely (stringop-overflow) on the
        // temporaries of one chained expression, which stops Release builds under -Werror.
        sql += '(';
        // The number is written without quotes, so SQLite returns an integer, which suits the N
        // column PRIVILEGE. A negative number needs no special handling, since its minus sign is
        // valid inside VALUES.
        sql += std::to_string(p.number);
        sql += ", '";
        // The name goes between single quotes exactly as it is, with no doubling of quotes. Names
        // in the map therefore must not contain an apostrophe, which would end the SQL literal
        // early and break the statement for the whole view.
        sql += p.name;
        sql += "')";
    }
    // This last parenthesis closes "FROM (VALUES", not a row; each row has already closed its own.
    return sql + ")";
}

} // namespace

// DBA_TABLESPACES shows PLUGGED_IN between these; USER_TABLESPACES does not.
// What object grants name: the catalog's objects and the dictionary's views (SYS's), alias o.
#define Q_GRANTED_OBJECTS                                                                                    \
    "(SELECT obj_id, owner, name FROM main.\"q$objects\" UNION ALL SELECT d.obj_id, 'SYS', d.name "          \
    "FROM " QUARNEL_DICTIONARY_VIEWS ")"

// The column list is split in two so that DBA_TABLESPACES can put its extra column in the middle
// while USER_TABLESPACES joins the halves directly. Entries are a name, a space and a type code,
// parted by "|". This half must end with "|", since either the extra entry or the tail follows at
// once; the extra entry brings its own trailing "|" for the same reason. The 15 entries here stand
// in the same order as the 15 expressions of TABLESPACE_SELECT_HEAD, so a column added or moved in
// one must be added or moved in the other.
#define TABLESPACE_COLUMNS_HEAD                                                                              \
    "TABLESPACE_NAME V30|BLOCK_SIZE N|INITIAL_EXTENT N|NEXT_EXTENT N|MIN_EXTENTS N|MAX_EXTENTS N|MAX_SIZE "  \
    "N|PCT_INCREASE N|MIN_EXTLEN N|STATUS V9|CONTENTS V9|LOGGING V9|FORCE_LOGGING V3|EXTENT_MANAGEMENT "     \
    "V10|ALLOCATION_TYPE V9|"
// The closing half of the list, so it ends without a "|". Its 7 entries pair with the 7
// expressions of TABLESPACE_SELECT_TAIL. Together with the head that makes 22 columns for
// USER_TABLESPACES, and 23 for DBA_TABLESPACES with PLUGGED_IN as the sixteenth.
#define TABLESPACE_COLUMNS_TAIL                                                                              \
    "SEGMENT_SPACE_MANAGEMENT V6|DEF_TAB_COMPRESSION V8|RETENTION V11|BIGFILE V3|PREDICATE_EVALUATION "      \
    "V7|ENCRYPTED V3|COMPRESS_FOR V12"
// Much of a row is derived from contents, as q$tablespaces supplies just the name, status and
// contents here. A TEMPORARY tablespace gets extents of 1048576 bytes, which is 128 blocks of
// 8192, with NOLOGGING and UNIFORM; any other gets 65536 bytes, or 8 blocks, with LOGGING and
// SYSTEM. NEXT_EXTENT and PCT_INCREASE have a CASE without ELSE, so they are NULL unless the
// tablespace is temporary, while MAX_EXTENTS is the reverse and is NULL for temporary ones. The
// text must end in a comma and a space, because another select item always follows.
#define TABLESPACE_SELECT_HEAD                                                                               \
    "SELECT name AS \"TABLESPACE_NAME\", 8192 AS \"BLOCK_SIZE\", CASE contents WHEN 'TEMPORARY' THEN "       \
    "1048576 ELSE 65536 END AS \"INITIAL_EXTENT\", CASE contents WHEN 'TEMPORARY' THEN 1048576 END AS "      \
    "\"NEXT_EXTENT\", 1 AS \"MIN_EXTENTS\", CASE contents WHEN 'TEMPORARY' THEN NULL ELSE 2147483645 "       \
    "END AS \"MAX_EXTENTS\", 2147483645 AS \"MAX_SIZE\", CASE contents WHEN 'TEMPORARY' THEN 0 END AS "      \
    "\"PCT_INCREASE\", CASE contents WHEN 'TEMPORARY' THEN 1048576 ELSE 65536 END AS \"MIN_EXTLEN\", "       \
    "status AS \"STATUS\", contents AS \"CONTENTS\", CASE contents WHEN 'TEMPORARY' THEN 'NOLOGGING' "       \
    "ELSE 'LOGGING' END AS \"LOGGING\", 'NO' AS \"FORCE_LOGGING\", 'LOCAL' AS \"EXTENT_MANAGEMENT\", "       \
    "CASE contents WHEN 'TEMPORARY' THEN 'UNIFORM' ELSE 'SYSTEM' END AS \"ALLOCATION_TYPE\", "
// Completes the select list and adds the FROM clause, so it has to come last. SYSTEM is picked out
// by name for MANUAL segment space management, as its contents value alone would not tell it from
// other tablespaces that get AUTO; TEMPORARY and UNDO are picked out by contents. RETENTION is
// NOGUARANTEE for UNDO and NOT APPLY for the rest. There is no WHERE clause, so DBA_TABLESPACES
// and USER_TABLESPACES return the same tablespaces and differ only in the PLUGGED_IN column.
#define TABLESPACE_SELECT_TAIL                                                                               \
    "CASE WHEN contents IN ('TEMPORARY', 'UNDO') OR name = 'SYSTEM' THEN 'MANUAL' ELSE 'AUTO' END AS "       \
    "\"SEGMENT_SPACE_MANAGEMENT\", 'DISABLED' AS \"DEF_TAB_COMPRESSION\", CASE contents WHEN 'UNDO' THEN "   \
    "'NOGUARANTEE' ELSE 'NOT APPLY' END AS \"RETENTION\", 'NO' AS \"BIGFILE\", 'HOST' AS "                   \
    "\"PREDICATE_EVALUATION\", "                                                                             \
    "'NO' AS \"ENCRYPTED\", NULL AS \"COMPRESS_FOR\" FROM main.\"q$tablespaces\""

// The queries are not all ready to run as written. @ROLES@ and @PRIVS@ are not valid SQL and must
// be replaced before SQLite prepares the text: @ROLES@ follows IN, so it has to become a list or
// subquery, and @PRIVS@ follows FROM, so it has to become a row source with a privilege column.
// ora_rights_user() and ora_rights_roles() are not SQLite built-ins and must be registered on the
// connection; the second must return JSON, because SESSION_ROLES reads it through json_each. The
// role views filter out PUBLIC, which would otherwise be listed as a role.
std::span<const ViewDefinition> securityViewDefinitions()
{
    // Must be declared before the table, whose SYSTEM_PRIVILEGE_MAP row takes its c_str(). Being
    // static and const, the string is built once, on the first call, and its buffer stays put for
    // later calls; a plain local would be destroyed on return and leave that pointer dangling. C++
    // makes the initialisation of function statics thread-safe, so concurrent first calls need no
    // lock.
    static const std::string privilegeMap = privilegeMapSql();
    // Aliases in a query follow the order of its column list, so change both together. In
    // DBA_USERS and USER_USERS a stored expiry_date wins; otherwise password accounts add the
    // profile's PASSWORD_LIFE_TIME, in days, to password_changed. A limit of 'DEFAULT' is looked
    // up in the DEFAULT profile, and 'UNLIMITED' fails the GLOB test and gives NULL. A limit of
    // 0.5 adds 43200 seconds, which is why days become whole seconds first. The initial consumer
    // group comes from the alphabetically first grant marked initial, then q$initial_groups, then
    // a fixed name. Both views repeat this SQL and must stay in step.
    static const ViewDefinition views[] = {
        {"DBA_USERS", true,
         "USERNAME V30|USER_ID N|PASSWORD V30|ACCOUNT_STATUS V32|LOCK_DATE D|EXPIRY_DATE "
         "D|DEFAULT_TABLESPACE "
         "V30|TEMPORARY_TABLESPACE V30|CREATED D|PROFILE V30|INITIAL_RSRC_CONSUMER_GROUP V30|EXTERNAL_NAME "
         "V4000|PASSWORD_VERSIONS V8|EDITIONS_ENABLED V1|AUTHENTICATION_TYPE V8",
         "SELECT u.name AS \"USERNAME\", u.user_id AS \"USER_ID\", CASE u.auth_type WHEN 'EXTERNAL' THEN "
         "'EXTERNAL' WHEN 'GLOBAL' THEN 'GLOBAL' ELSE u.password_marker END AS \"PASSWORD\", "
         "u.account_status "
         "AS \"ACCOUNT_STATUS\", u.lock_date AS \"LOCK_DATE\", CASE WHEN u.expiry_date IS NOT NULL THEN "
         "u.expiry_date WHEN COALESCE(u.auth_type, 'PASSWORD') = 'PASSWORD' THEN (SELECT CASE WHEN lt GLOB "
         "'[0-9.]*' THEN datetime(u.password_changed, '+' || CAST(ROUND(lt * 86400) AS INTEGER) || ' "
         "seconds') END FROM (SELECT (SELECT CASE WHEN p.limit_value = 'DEFAULT' THEN d.limit_value ELSE "
         "p.limit_value END FROM main.\"q$profiles\" p JOIN main.\"q$profiles\" d ON d.profile = 'DEFAULT' "
         "AND d.resource_name = p.resource_name WHERE p.profile = u.profile AND p.resource_name = "
         "'PASSWORD_LIFE_TIME') AS lt)) END AS \"EXPIRY_DATE\", u.default_tablespace AS "
         "\"DEFAULT_TABLESPACE\", u.temporary_tablespace AS \"TEMPORARY_TABLESPACE\", u.created AS "
         "\"CREATED\", u.profile AS \"PROFILE\", COALESCE((SELECT c.granted_group FROM "
         "main.\"q$consumer_privs\" c WHERE c.grantee = u.name AND c.initial_group = 'YES' ORDER BY "
         "c.granted_group LIMIT 1), (SELECT g.consumer_group FROM main.\"q$initial_groups\" g WHERE "
         "g.username = u.name), CASE u.name WHEN 'SYS' THEN 'SYS_GROUP' ELSE 'DEFAULT_CONSUMER_GROUP' "
         "END) AS \"INITIAL_RSRC_CONSUMER_GROUP\", u.external_name AS \"EXTERNAL_NAME\", CASE WHEN "
         "COALESCE(u.auth_type, 'PASSWORD') = 'PASSWORD' THEN '10G 11G ' END AS \"PASSWORD_VERSIONS\", 'N' "
         "AS "
         "\"EDITIONS_ENABLED\", COALESCE(u.auth_type, 'PASSWORD') AS \"AUTHENTICATION_TYPE\" FROM "
         "main.\"q$users\" u WHERE u.is_role = 0"},
        {"ALL_USERS", false, "USERNAME V30|USER_ID N|CREATED D",
         "SELECT name AS \"USERNAME\", user_id AS \"USER_ID\", created AS \"CREATED\" FROM main.\"q$users\" "
         "WHERE is_role = 0"},
        {"USER_USERS", false,
         "USERNAME V30|USER_ID N|ACCOUNT_STATUS V32|LOCK_DATE D|EXPIRY_DATE D|DEFAULT_TABLESPACE "
         "V30|TEMPORARY_TABLESPACE V30|CREATED D|INITIAL_RSRC_CONSUMER_GROUP V30|EXTERNAL_NAME V4000",
         "SELECT u.name AS \"USERNAME\", u.user_id AS \"USER_ID\", u.account_status AS \"ACCOUNT_STATUS\", "
         "u.lock_date AS \"LOCK_DATE\", CASE WHEN u.expiry_date IS NOT NULL THEN u.expiry_date WHEN "
         "COALESCE(u.auth_type, 'PASSWORD') = 'PASSWORD' THEN (SELECT CASE WHEN lt GLOB '[0-9.]*' THEN "
         "datetime(u.password_changed, '+' || CAST(ROUND(lt * 86400) AS INTEGER) || ' seconds') END FROM "
         "(SELECT (SELECT CASE WHEN p.limit_value = 'DEFAULT' THEN d.limit_value ELSE p.limit_value END FROM "
         "main.\"q$profiles\" p JOIN main.\"q$profiles\" d ON d.profile = 'DEFAULT' AND d.resource_name = "
         "p.resource_name WHERE p.profile = u.profile AND p.resource_name = 'PASSWORD_LIFE_TIME') AS lt)) "
         "END "
         "AS \"EXPIRY_DATE\", u.default_tablespace AS \"DEFAULT_TABLESPACE\", u.temporary_tablespace AS "
         "\"TEMPORARY_TABLESPACE\", u.created AS \"CREATED\", COALESCE((SELECT c.granted_group FROM "
         "main.\"q$consumer_privs\" c WHERE c.grantee = u.name AND c.initial_group = 'YES' ORDER BY "
         "c.granted_group LIMIT 1), (SELECT g.consumer_group FROM main.\"q$initial_groups\" g WHERE "
         "g.username = u.name), CASE u.name WHEN 'SYS' THEN 'SYS_GROUP' ELSE 'DEFAULT_CONSUMER_GROUP' "
         "END) AS \"INITIAL_RSRC_CONSUMER_GROUP\", u.external_name AS \"EXTERNAL_NAME\" FROM "
         "main.\"q$users\" "
         "u WHERE u.name = ora_rights_user()"},
        {"DBA_ROLES", true, "ROLE V30|PASSWORD_REQUIRED V8|AUTHENTICATION_TYPE V11",
         "SELECT name AS \"ROLE\", password_required AS \"PASSWORD_REQUIRED\", CASE password_required WHEN "
         "'YES' THEN 'PASSWORD' WHEN 'NO' THEN 'NONE' ELSE password_required END AS \"AUTHENTICATION_TYPE\" "
         "FROM main.\"q$users\" WHERE is_role = 1 AND name <> 'PUBLIC'"},
        {"DBA_PROFILES", true, "PROFILE V30|RESOURCE_NAME V32|RESOURCE_TYPE V8|LIMIT V40",
         "SELECT p.profile AS \"PROFILE\", p.resource_name AS \"RESOURCE_NAME\", r.resource_type AS "
         "\"RESOURCE_TYPE\", CASE WHEN p.resource_name GLOB 'PASSWORD_*_TIME' AND p.limit_value GLOB "
         "'[0-9.]*' THEN (SELECT CASE WHEN t GLOB '0.*' THEN substr(t, 2) ELSE t END FROM (SELECT "
         "rtrim(rtrim(printf('%.4f', p.limit_value), '0'), '.') AS t)) ELSE p.limit_value END AS \"LIMIT\" "
         "FROM main.\"q$profiles\" p JOIN main.\"q$resources\" "
         "r ON r.resource_name = p.resource_name ORDER BY p.profile, r.resource_id"},
        {"DBA_ROLE_PRIVS", true, "GRANTEE V30|GRANTED_ROLE V30|ADMIN_OPTION V3|DEFAULT_ROLE V3",
         "SELECT grantee AS \"GRANTEE\", granted_role AS \"GRANTED_ROLE\", admin_option AS \"ADMIN_OPTION\", "
         "default_role AS \"DEFAULT_ROLE\" FROM main.\"q$roleprivs\""},
        {"DBA_SYS_PRIVS", true, "GRANTEE V30|PRIVILEGE V40|ADMIN_OPTION V3",
         "SELECT grantee AS \"GRANTEE\", privilege AS \"PRIVILEGE\", admin_option AS \"ADMIN_OPTION\" FROM "
         "main.\"q$sysprivs\""},
        {"USER_ROLE_PRIVS", false,
         "USERNAME V30|GRANTED_ROLE V30|ADMIN_OPTION V3|DEFAULT_ROLE V3|OS_GRANTED V3",
         "SELECT grantee AS \"USERNAME\", granted_role AS \"GRANTED_ROLE\", admin_option AS "
         "\"ADMIN_OPTION\", "
         "default_role AS \"DEFAULT_ROLE\", 'NO' AS \"OS_GRANTED\" FROM main.\"q$roleprivs\" WHERE grantee "
         "IN "
         "(ora_rights_user(), 'PUBLIC')"},
        {"USER_SYS_PRIVS", false, "USERNAME V30|PRIVILEGE V40|ADMIN_OPTION V3",
         "SELECT grantee AS \"USERNAME\", privilege AS \"PRIVILEGE\", admin_option AS \"ADMIN_OPTION\" FROM "
         "main.\"q$sysprivs\" WHERE grantee IN (ora_rights_user(), 'PUBLIC')"},
        {"ROLE_SYS_PRIVS", false, "ROLE V30|PRIVILEGE V40|ADMIN_OPTION V3",
         "SELECT grantee AS \"ROLE\", privilege AS \"PRIVILEGE\", admin_option AS \"ADMIN_OPTION\" FROM "
         "main.\"q$sysprivs\" WHERE grantee IN @ROLES@ AND grantee <> 'PUBLIC'"},
        {"ROLE_ROLE_PRIVS", false, "ROLE V30|GRANTED_ROLE V30|ADMIN_OPTION V3",
         "SELECT grantee AS \"ROLE\", granted_role AS \"GRANTED_ROLE\", admin_option AS \"ADMIN_OPTION\" "
         "FROM "
         "main.\"q$roleprivs\" WHERE grantee IN @ROLES@ AND grantee <> 'PUBLIC'"},
        {"SESSION_ROLES", false, "ROLE V30",
         "SELECT value AS \"ROLE\" FROM json_each(ora_rights_roles()) WHERE value <> 'PUBLIC'"},
        {"SESSION_PRIVS", false, "PRIVILEGE V40", "SELECT privilege AS \"PRIVILEGE\" FROM @PRIVS@"},
        {"DBA_TAB_PRIVS", true,
         "GRANTEE V30|OWNER V30|TABLE_NAME V30|GRANTOR V30|PRIVILEGE V40|GRANTABLE V3|HIERARCHY V3",
         "SELECT p.grantee AS \"GRANTEE\", o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", p.grantor AS "
         "\"GRANTOR\", p.privilege AS \"PRIVILEGE\", p.grantable AS \"GRANTABLE\", 'NO' AS \"HIERARCHY\" "
         "FROM "
         "main.\"q$objprivs\" p JOIN " Q_GRANTED_OBJECTS " o ON o.obj_id = p.obj_id"},
        {"DBA_COL_PRIVS", true,
         "GRANTEE V30|OWNER V30|TABLE_NAME V30|COLUMN_NAME V30|GRANTOR V30|PRIVILEGE V40|GRANTABLE V3",
         "SELECT p.grantee AS \"GRANTEE\", o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", p.column_name AS "
         "\"COLUMN_NAME\", p.grantor AS \"GRANTOR\", p.privilege AS \"PRIVILEGE\", p.grantable AS "
         "\"GRANTABLE\" FROM main.\"q$colprivs\" p JOIN main.\"q$objects\" o ON o.obj_id = p.obj_id"},
        {"ALL_TAB_PRIVS", false,
         "GRANTOR V30|GRANTEE V30|TABLE_SCHEMA V30|TABLE_NAME V30|PRIVILEGE V40|GRANTABLE V3|HIERARCHY V3",
         "SELECT p.grantor AS \"GRANTOR\", p.grantee AS \"GRANTEE\", o.owner AS \"TABLE_SCHEMA\", o.name AS "
         "\"TABLE_NAME\", p.privilege AS \"PRIVILEGE\", p.grantable AS \"GRANTABLE\", 'NO' AS \"HIERARCHY\" "
         "FROM main.\"q$objprivs\" p JOIN " Q_GRANTED_OBJECTS " o ON o.obj_id = p.obj_id WHERE "
         "(ora_rights_user() IN "
         "(p.grantor, p.grantee, o.owner) OR p.grantee IN @ROLES@)"},
        {"ALL_COL_PRIVS", false,
         "GRANTOR V30|GRANTEE V30|TABLE_SCHEMA V30|TABLE_NAME V30|COLUMN_NAME V30|PRIVILEGE V40|GRANTABLE V3",
         "SELECT p.grantor AS \"GRANTOR\", p.grantee AS \"GRANTEE\", o.owner AS \"TABLE_SCHEMA\", o.name AS "
         "\"TABLE_NAME\", p.column_name AS \"COLUMN_NAME\", p.privilege AS \"PRIVILEGE\", p.grantable AS "
         "\"GRANTABLE\" FROM main.\"q$colprivs\" p JOIN main.\"q$objects\" o ON o.obj_id = p.obj_id WHERE "
         "(ora_rights_user() IN (p.grantor, p.grantee, o.owner) OR p.grantee IN @ROLES@)"},
        {"USER_TAB_PRIVS", false,
         "GRANTEE V30|OWNER V30|TABLE_NAME V30|GRANTOR V30|PRIVILEGE V40|GRANTABLE V3|HIERARCHY V3",
         "SELECT p.grantee AS \"GRANTEE\", o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", p.grantor AS "
         "\"GRANTOR\", p.privilege AS \"PRIVILEGE\", p.grantable AS \"GRANTABLE\", 'NO' AS \"HIERARCHY\" "
         "FROM "
         "main.\"q$objprivs\" p JOIN " Q_GRANTED_OBJECTS
         " o ON o.obj_id = p.obj_id WHERE ora_rights_user() IN "
         "(p.grantor, p.grantee, o.owner)"},
        {"USER_COL_PRIVS", false,
         "GRANTEE V30|OWNER V30|TABLE_NAME V30|COLUMN_NAME V30|GRANTOR V30|PRIVILEGE V40|GRANTABLE V3",
         "SELECT p.grantee AS \"GRANTEE\", o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", p.column_name AS "
         "\"COLUMN_NAME\", p.grantor AS \"GRANTOR\", p.privilege AS \"PRIVILEGE\", p.grantable AS "
         "\"GRANTABLE\" FROM main.\"q$colprivs\" p JOIN main.\"q$objects\" o ON o.obj_id = p.obj_id WHERE "
         "ora_rights_user() IN (p.grantor, p.grantee, o.owner)"},
        {"USER_TAB_PRIVS_RECD", false,
         "OWNER V30|TABLE_NAME V30|GRANTOR V30|PRIVILEGE V40|GRANTABLE V3|HIERARCHY V3",
         "SELECT o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", p.grantor AS \"GRANTOR\", p.privilege AS "
         "\"PRIVILEGE\", p.grantable AS \"GRANTABLE\", 'NO' AS \"HIERARCHY\" FROM main.\"q$objprivs\" p "
         "JOIN " Q_GRANTED_OBJECTS " o ON o.obj_id = p.obj_id WHERE p.grantee = ora_rights_user()"},
        {"USER_TAB_PRIVS_MADE", false,
         "GRANTEE V30|TABLE_NAME V30|GRANTOR V30|PRIVILEGE V40|GRANTABLE V3|HIERARCHY V3",
         "SELECT p.grantee AS \"GRANTEE\", o.name AS \"TABLE_NAME\", p.grantor AS \"GRANTOR\", p.privilege "
         "AS "
         "\"PRIVILEGE\", p.grantable AS \"GRANTABLE\", 'NO' AS \"HIERARCHY\" FROM main.\"q$objprivs\" p "
         "JOIN " Q_GRANTED_OBJECTS " o ON o.obj_id = p.obj_id WHERE o.owner = ora_rights_user()"},
        {"ROLE_TAB_PRIVS", false,
         "ROLE V30|OWNER V30|TABLE_NAME V30|COLUMN_NAME V30|PRIVILEGE V40|GRANTABLE V3",
         "SELECT p.grantee AS \"ROLE\", o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", NULL AS "
         "\"COLUMN_NAME\", p.privilege AS \"PRIVILEGE\", p.grantable AS \"GRANTABLE\" FROM "
         "main.\"q$objprivs\" p JOIN " Q_GRANTED_OBJECTS
         " o ON o.obj_id = p.obj_id WHERE p.grantee IN @ROLES@ "
         "AND p.grantee <> 'PUBLIC' UNION ALL SELECT p.grantee, o.owner, o.name, p.column_name, p.privilege, "
         "p.grantable FROM main.\"q$colprivs\" p JOIN main.\"q$objects\" o ON o.obj_id = p.obj_id WHERE "
         "p.grantee IN @ROLES@ AND p.grantee <> 'PUBLIC'"},
        {"SYSTEM_PRIVILEGE_MAP", false, "PRIVILEGE N|NAME V40|PROPERTY N", privilegeMap.c_str()},
        {"TABLE_PRIVILEGE_MAP", false, "PRIVILEGE N|NAME V40",
         "SELECT column1 AS \"PRIVILEGE\", column2 AS \"NAME\" FROM (VALUES (0, 'ALTER'), (1, 'AUDIT'), (2, "
         "'COMMENT'), (3, 'DELETE'), (4, 'GRANT'), (5, 'INDEX'), (6, 'INSERT'), (7, 'LOCK'), (8, 'RENAME'), "
         "(9, 'SELECT'), (10, 'UPDATE'), (11, 'REFERENCES'), (12, 'EXECUTE'), (16, 'CREATE'), (17, 'READ'), "
         "(18, 'WRITE'), (20, 'ENQUEUE'), (21, 'DEQUEUE'), (22, 'UNDER'), (23, 'ON COMMIT REFRESH'), (24, "
         "'QUERY REWRITE'), (26, 'DEBUG'), (27, 'FLASHBACK'), (28, 'MERGE VIEW'))"},
        {"DBA_TABLESPACES", true, TABLESPACE_COLUMNS_HEAD "PLUGGED_IN V3|" TABLESPACE_COLUMNS_TAIL,
         TABLESPACE_SELECT_HEAD "'NO' AS \"PLUGGED_IN\", " TABLESPACE_SELECT_TAIL},
        {"USER_TABLESPACES", false, TABLESPACE_COLUMNS_HEAD TABLESPACE_COLUMNS_TAIL,
         TABLESPACE_SELECT_HEAD TABLESPACE_SELECT_TAIL},
        {"DBA_DATA_FILES", true,
         "FILE_NAME V513|FILE_ID N|TABLESPACE_NAME V30|BYTES N|BLOCKS N|STATUS V9|RELATIVE_FNO "
         "N|AUTOEXTENSIBLE V3|MAXBYTES N|MAXBLOCKS N|INCREMENT_BY N|USER_BYTES N|USER_BLOCKS N|ONLINE_STATUS "
         "V7",
         "SELECT file_name AS \"FILE_NAME\", file_id AS \"FILE_ID\", name AS \"TABLESPACE_NAME\", bytes AS "
         "\"BYTES\", bytes / 8192 AS \"BLOCKS\", 'AVAILABLE' AS \"STATUS\", file_id AS \"RELATIVE_FNO\", "
         "'YES' AS \"AUTOEXTENSIBLE\", 34359721984 AS \"MAXBYTES\", 4194302 AS \"MAXBLOCKS\", 1280 AS "
         "\"INCREMENT_BY\", bytes - 1048576 AS \"USER_BYTES\", bytes / 8192 - 128 AS \"USER_BLOCKS\", CASE "
         "name WHEN 'SYSTEM' THEN 'SYSTEM' ELSE 'ONLINE' END AS \"ONLINE_STATUS\" FROM "
         "main.\"q$tablespaces\" "
         "WHERE contents <> 'TEMPORARY'"},
        {"DBA_TEMP_FILES", true,
         "FILE_NAME V513|FILE_ID N|TABLESPACE_NAME V30|BYTES N|BLOCKS N|STATUS V9|RELATIVE_FNO "
         "N|AUTOEXTENSIBLE V3|MAXBYTES N|MAXBLOCKS N|INCREMENT_BY N|USER_BYTES N|USER_BLOCKS N",
         "SELECT file_name AS \"FILE_NAME\", file_id AS \"FILE_ID\", name AS \"TABLESPACE_NAME\", bytes AS "
         "\"BYTES\", bytes / 8192 AS \"BLOCKS\", 'ONLINE' AS \"STATUS\", file_id AS \"RELATIVE_FNO\", 'YES' "
         "AS \"AUTOEXTENSIBLE\", 34359721984 AS \"MAXBYTES\", 4194302 AS \"MAXBLOCKS\", 1280 AS "
         "\"INCREMENT_BY\", bytes - 1048576 AS \"USER_BYTES\", bytes / 8192 - 128 AS \"USER_BLOCKS\" FROM "
         "main.\"q$tablespaces\" WHERE contents = 'TEMPORARY'"},
        {"DBA_TS_QUOTAS", true,
         "TABLESPACE_NAME V30|USERNAME V30|BYTES N|MAX_BYTES N|BLOCKS N|MAX_BLOCKS N|DROPPED V3",
         "SELECT tablespace AS \"TABLESPACE_NAME\", username AS \"USERNAME\", 0 AS \"BYTES\", max_bytes AS "
         "\"MAX_BYTES\", 0 AS \"BLOCKS\", CASE WHEN max_bytes < 0 THEN -1 ELSE max_bytes / 8192 END AS "
         "\"MAX_BLOCKS\", 'NO' AS \"DROPPED\" FROM main.\"q$ts_quotas\""},
        {"USER_TS_QUOTAS", false, "TABLESPACE_NAME V30|BYTES N|MAX_BYTES N|BLOCKS N|MAX_BLOCKS N|DROPPED V3",
         "SELECT tablespace AS \"TABLESPACE_NAME\", 0 AS \"BYTES\", max_bytes AS \"MAX_BYTES\", 0 AS "
         "\"BLOCKS\", CASE WHEN max_bytes < 0 THEN -1 ELSE max_bytes / 8192 END AS \"MAX_BLOCKS\", 'NO' AS "
         "\"DROPPED\" FROM main.\"q$ts_quotas\" WHERE username = ora_rights_user()"},
        {"DBA_PROXIES", true,
         "PROXY V30|CLIENT V30|AUTHENTICATION V3|AUTHORIZATION_CONSTRAINT V35|ROLE V30|PROXY_AUTHORITY V9",
         "SELECT proxy AS \"PROXY\", client AS \"CLIENT\", 'NO' AS \"AUTHENTICATION\", 'PROXY MAY ACTIVATE "
         "ALL CLIENT ROLES' AS \"AUTHORIZATION_CONSTRAINT\", NULL AS \"ROLE\", 'DATABASE' AS "
         "\"PROXY_AUTHORITY\" FROM main.\"q$proxies\""},
        {"USER_PROXIES", false,
         "CLIENT V30|AUTHENTICATION V3|AUTHORIZATION_CONSTRAINT V35|ROLE V30|PROXY_AUTHORITY V9",
         "SELECT client AS \"CLIENT\", 'NO' AS \"AUTHENTICATION\", 'PROXY MAY ACTIVATE ALL CLIENT ROLES' AS "
         "\"AUTHORIZATION_CONSTRAINT\", NULL AS \"ROLE\", 'DATABASE' AS \"PROXY_AUTHORITY\" FROM "
         "main.\"q$proxies\" WHERE proxy = ora_rights_user()"},
        {"DBA_DIRECTORIES", true, "OWNER V30|DIRECTORY_NAME V30|DIRECTORY_PATH V4000",
         "SELECT o.owner AS \"OWNER\", o.name AS \"DIRECTORY_NAME\", d.path AS \"DIRECTORY_PATH\" FROM "
         "main.\"q$directories\" d JOIN main.\"q$objects\" o ON o.obj_id = d.obj_id"},
        {"ALL_DIRECTORIES", false, "OWNER V30|DIRECTORY_NAME V30|DIRECTORY_PATH V4000",
         "SELECT o.owner AS \"OWNER\", o.name AS \"DIRECTORY_NAME\", d.path AS \"DIRECTORY_PATH\" FROM "
         "main.\"q$directories\" d JOIN main.\"q$objects\" o ON o.obj_id = d.obj_id WHERE EXISTS (SELECT 1 "
         "FROM main.\"q$objprivs\" p WHERE p.obj_id = d.obj_id AND (p.grantee = ora_rights_user() OR "
         "p.grantee IN "
         "@ROLES@)) OR EXISTS (SELECT 1 FROM @PRIVS@ WHERE privilege IN ('CREATE ANY "
         "DIRECTORY', 'DROP ANY DIRECTORY'))"},
        {"DBA_CONTEXT", true, "NAMESPACE V30|SCHEMA V30|PACKAGE V30|TYPE V22",
         "SELECT o.name AS \"NAMESPACE\", c.schema AS \"SCHEMA\", c.package AS \"PACKAGE\", c.type AS "
         "\"TYPE\" FROM main.\"q$contexts\" c JOIN main.\"q$objects\" o ON o.obj_id = c.obj_id"},
        {"DBA_WORKSPACES", true,
         "WORKSPACE V30|PARENT_WORKSPACE V30|PARENT_VERSION N|CREATETIME D|DESCRIPTION V255|WORKSPACE_ID "
         "N|OWNER V30|FREEZE_STATUS V8|FREEZE_MODE V20|FREEZE_WRITER V30|OPER_STATUS V11|WORKSPACE_LOCK_MODE "
         "V8|FREEZE_OWNER V30|SESSION_DURATION V1|CONTINUALLY_REFRESHED V3|MP_ROOT V30",
         "SELECT workspace AS \"WORKSPACE\", parent_workspace AS \"PARENT_WORKSPACE\", CASE WHEN "
         "parent_workspace IS NOT NULL THEN 0 END AS \"PARENT_VERSION\", created AS \"CREATETIME\", "
         "description AS \"DESCRIPTION\", workspace_id AS \"WORKSPACE_ID\", owner AS \"OWNER\", 'UNFROZEN' "
         "AS "
         "\"FREEZE_STATUS\", NULL AS \"FREEZE_MODE\", NULL AS \"FREEZE_WRITER\", 'ACTIVE' AS "
         "\"OPER_STATUS\", "
         "NULL AS \"WORKSPACE_LOCK_MODE\", NULL AS \"FREEZE_OWNER\", NULL AS \"SESSION_DURATION\", 'NO' AS "
         "\"CONTINUALLY_REFRESHED\", NULL AS \"MP_ROOT\" FROM main.\"q$workspaces\""},
        {"DBA_WORKSPACE_PRIVS", true, "GRANTEE V30|WORKSPACE V30|GRANTOR V30|PRIVILEGE V30|GRANTABLE V3",
         "SELECT grantee AS \"GRANTEE\", workspace AS \"WORKSPACE\", grantor AS \"GRANTOR\", privilege AS "
         "\"PRIVILEGE\", grantable AS \"GRANTABLE\" FROM main.\"q$workspace_privs\""},
        {"DBA_RSRC_CONSUMER_GROUP_PRIVS", true,
         "GRANTEE V30|GRANTED_GROUP V30|GRANT_OPTION V3|INITIAL_GROUP V3",
         "SELECT grantee AS \"GRANTEE\", granted_group AS \"GRANTED_GROUP\", grant_option AS "
         "\"GRANT_OPTION\", initial_group AS \"INITIAL_GROUP\" FROM main.\"q$consumer_privs\""},
        {"DBA_RSRC_CONSUMER_GROUPS", true,
         "CONSUMER_GROUP V30|CPU_METHOD V30|MGMT_METHOD V30|INTERNAL_USE V3|COMMENTS V2000|CATEGORY "
         "V30|STATUS V30|MANDATORY V3",
         "SELECT consumer_group AS \"CONSUMER_GROUP\", 'ROUND-ROBIN' AS \"CPU_METHOD\", 'ROUND-ROBIN' AS "
         "\"MGMT_METHOD\", 'NO' AS \"INTERNAL_USE\", comments AS \"COMMENTS\", category AS \"CATEGORY\", "
         "NULL "
         "AS \"STATUS\", mandatory AS \"MANDATORY\" FROM main.\"q$consumer_groups\""},
        {"DBA_QUEUES", true,
         "OWNER V30|NAME V30|QUEUE_TABLE V30|QID N|QUEUE_TYPE V20|MAX_RETRIES N|RETRY_DELAY "
         "N|ENQUEUE_ENABLED "
         "V7|DEQUEUE_ENABLED V7|RETENTION V40|USER_COMMENT V50|NETWORK_NAME V64",
         "SELECT o.owner AS \"OWNER\", o.name AS \"NAME\", q.queue_table AS \"QUEUE_TABLE\", o.obj_id AS "
         "\"QID\", q.queue_type AS \"QUEUE_TYPE\", q.max_retries AS \"MAX_RETRIES\", q.retry_delay AS "
         "\"RETRY_DELAY\", '  NO  ' AS \"ENQUEUE_ENABLED\", '  NO  ' AS \"DEQUEUE_ENABLED\", q.retention AS "
         "\"RETENTION\", q.user_comment AS \"USER_COMMENT\", NULL AS \"NETWORK_NAME\" FROM "
         "main.\"q$queues\" q JOIN main.\"q$objects\" o ON o.obj_id = q.obj_id"},
        {"DBA_QUEUE_TABLES", true,
         "OWNER V30|QUEUE_TABLE V30|TYPE V7|OBJECT_TYPE V61|SORT_ORDER V22|RECIPIENTS V8|MESSAGE_GROUPING "
         "V13|COMPATIBLE V6|PRIMARY_INSTANCE N|SECONDARY_INSTANCE N|OWNER_INSTANCE N|USER_COMMENT "
         "V50|SECURE V3",
         "SELECT owner AS \"OWNER\", name AS \"QUEUE_TABLE\", CASE payload_type WHEN 'RAW' THEN 'RAW' ELSE "
         "'OBJECT' END AS \"TYPE\", payload_type AS \"OBJECT_TYPE\", sort_order AS \"SORT_ORDER\", "
         "recipients AS \"RECIPIENTS\", message_grouping AS \"MESSAGE_GROUPING\", compatible AS "
         "\"COMPATIBLE\", 0 AS \"PRIMARY_INSTANCE\", 0 AS \"SECONDARY_INSTANCE\", 1 AS "
         "\"OWNER_INSTANCE\", user_comment AS \"USER_COMMENT\", secure AS \"SECURE\" FROM "
         "main.\"q$queue_tables\""},
        {"JAVASNM", false, "SHORT V30|LONGNAME V4000",
         "SELECT NULL AS \"SHORT\", NULL AS \"LONGNAME\" WHERE 0"},
        {"DBA_SNAPSHOTS", true,
         "OWNER V30|NAME V30|TABLE_NAME V30|MASTER_VIEW V30|MASTER_OWNER V30|MASTER V30|MASTER_LINK "
         "V128|CAN_USE_LOG V3|UPDATABLE V3|REFRESH_METHOD V11|LAST_REFRESH D|ERROR N|FR_OPERATIONS "
         "V10|CR_OPERATIONS V10|TYPE V8|NEXT V200|START_WITH D|REFRESH_GROUP N|UPDATE_TRIG V30|UPDATE_LOG "
         "V30|QUERY L|MASTER_ROLLBACK_SEG V30|STATUS V7|REFRESH_MODE V8|PREBUILT V3",
         "SELECT NULL AS \"OWNER\", NULL AS \"NAME\", NULL AS \"TABLE_NAME\", NULL AS \"MASTER_VIEW\", NULL "
         "AS \"MASTER_OWNER\", NULL AS \"MASTER\", NULL AS \"MASTER_LINK\", NULL AS \"CAN_USE_LOG\", NULL AS "
         "\"UPDATABLE\", NULL AS \"REFRESH_METHOD\", NULL AS \"LAST_REFRESH\", NULL AS \"ERROR\", NULL AS "
         "\"FR_OPERATIONS\", NULL AS \"CR_OPERATIONS\", NULL AS \"TYPE\", NULL AS \"NEXT\", NULL AS "
         "\"START_WITH\", NULL AS \"REFRESH_GROUP\", NULL AS \"UPDATE_TRIG\", NULL AS \"UPDATE_LOG\", NULL "
         "AS "
         "\"QUERY\", NULL AS \"MASTER_ROLLBACK_SEG\", NULL AS \"STATUS\", NULL AS \"REFRESH_MODE\", NULL AS "
         "\"PREBUILT\" WHERE 0"},
    };
    // The array is static, so the returned span stays valid after the call, and its length follows
    // the number of rows. Sizes in the rows assume 8192-byte blocks: a file of 104857600 bytes
    // shows 12800 BLOCKS and 12672 USER_BLOCKS, as 1048576 bytes, or 128 blocks, are held back.
    // Quotas test for a negative max_bytes first, because -1 / 8192 is 0 in integer division and
    // would read as no quota. DBA_PROFILES trims zeros before the dot, so 180 goes from '180.0000'
    // to '180', and 0.5 ends as '.5'. JAVASNM and DBA_SNAPSHOTS have columns but return no rows,
    // through WHERE 0.
    return views;
}

} // namespace engine
