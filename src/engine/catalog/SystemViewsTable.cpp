// The dictionary of tables: tables, columns, comments, constraints, indexes, partitions
// and index usage. Each family is written once over the catalog; its DBA_, ALL_ and USER_
// forms are made from it.

#include "engine/catalog/SystemViews.h"
#include "engine/catalog/SystemViewsStorage.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace engine {

namespace {

// The columns a table of any kind shows in the table views, in Oracle's order. The
// ALL_TABLES family adds the object type's columns and leaves out a few.
#define TABLE_COLUMNS_HEAD                                                                                   \
    "OWNER V30|TABLE_NAME V30|TABLESPACE_NAME V30|CLUSTER_NAME V30|IOT_NAME V30|STATUS V8|PCT_FREE N|"       \
    "PCT_USED N|INI_TRANS N|MAX_TRANS N|INITIAL_EXTENT N|NEXT_EXTENT N|MIN_EXTENTS N|MAX_EXTENTS N|"         \
    "PCT_INCREASE N|FREELISTS N|FREELIST_GROUPS N|LOGGING V3|BACKED_UP V1|NUM_ROWS N|BLOCKS N|"              \
    "EMPTY_BLOCKS N|AVG_SPACE N|CHAIN_CNT N|AVG_ROW_LEN N|AVG_SPACE_FREELIST_BLOCKS N|"                      \
    "NUM_FREELIST_BLOCKS N|DEGREE V10|INSTANCES V10|CACHE V5|TABLE_LOCK V8|SAMPLE_SIZE N|"                   \
    "LAST_ANALYZED D|PARTITIONED V3|IOT_TYPE V12|"
// The list is cut in two here because kAllTableColumns puts the object type's columns between the
// halves. Each half ends with a bar, so that the next literal can follow it directly; without it
// two entries would run together.
#define TABLE_COLUMNS_MIDDLE                                                                                 \
    "TEMPORARY V1|SECONDARY V1|NESTED V3|BUFFER_POOL V7|FLASH_CACHE V7|CELL_FLASH_CACHE V7|"                 \
    "ROW_MOVEMENT V8|GLOBAL_STATS V3|USER_STATS V3|DURATION V15|SKIP_CORRUPT V8|MONITORING V3|"              \
    "CLUSTER_OWNER V30|DEPENDENCIES V8|COMPRESSION V8|COMPRESS_FOR V12|DROPPED V3|"
// Used by the TABLES family. READ_ONLY and RESULT_CACHE appear in this list and not in
// kAllTableColumns. Both lists read kTableSql, so a column added to either needs an alias there.
const char *const kTableColumns =
    TABLE_COLUMNS_HEAD TABLE_COLUMNS_MIDDLE "READ_ONLY V3|SEGMENT_CREATED V3|RESULT_CACHE V7";

// Used by both ALL_TABLES and OBJECT_TABLES. The three columns of the object type come from a left
// join to q$object_tables, so they are NULL for a relational table.
const char *const kAllTableColumns = TABLE_COLUMNS_HEAD
    "OBJECT_ID_TYPE V16|TABLE_TYPE_OWNER V30|TABLE_TYPE V30|" TABLE_COLUMNS_MIDDLE "SEGMENT_CREATED V3";

// Storage figures as a locally managed tablespace of 8K blocks shows them; a temporary or
// partitioned table has no segment of its own and shows none.
const char *const kTableSql =
    "SELECT o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", "
    "CASE WHEN t.iot_type IS NULL THEN t.tablespace END AS \"TABLESPACE_NAME\", "
    "t.cluster_name AS \"CLUSTER_NAME\", NULL AS \"IOT_NAME\", 'VALID' AS \"STATUS\", "
    "CASE WHEN (o.temporary = 'N' AND p.obj_id IS NULL) THEN 10 END AS \"PCT_FREE\", NULL AS \"PCT_USED\", "
    "CASE WHEN (o.temporary = 'N' AND p.obj_id IS NULL) THEN 1 END AS "
    "\"INI_TRANS\", CASE WHEN (o.temporary = 'N' AND p.obj_id IS NULL) THEN 255 END AS \"MAX_TRANS\", CASE "
    "WHEN (o.temporary = 'N' AND p.obj_id IS NULL) THEN 65536 END AS "
    "\"INITIAL_EXTENT\", CASE WHEN (o.temporary = 'N' AND p.obj_id IS NULL) THEN 1048576 END AS "
    "\"NEXT_EXTENT\", CASE WHEN (o.temporary = 'N' AND p.obj_id IS NULL) THEN 1 END AS "
    "\"MIN_EXTENTS\", CASE WHEN (o.temporary = 'N' AND p.obj_id IS NULL) THEN 2147483645 END AS "
    "\"MAX_EXTENTS\", NULL AS \"PCT_INCREASE\", NULL AS "
    "\"FREELISTS\", NULL AS \"FREELIST_GROUPS\", CASE WHEN p.obj_id IS NULL THEN COALESCE(t.logging, 'YES') "
    "END "
    "AS \"LOGGING\", 'N' AS \"BACKED_UP\", t.num_rows AS \"NUM_ROWS\", t.blocks AS \"BLOCKS\", "
    "t.empty_blocks AS "
    "\"EMPTY_BLOCKS\", t.avg_space AS \"AVG_SPACE\", t.chain_cnt AS \"CHAIN_CNT\", t.avg_row_len AS "
    "\"AVG_ROW_LEN\", t.avg_space_freelist_blocks AS \"AVG_SPACE_FREELIST_BLOCKS\", t.num_freelist_blocks AS "
    "\"NUM_FREELIST_BLOCKS\", substr('          ' || COALESCE(t.degree, '1'), -10) AS \"DEGREE\", "
    "substr('          ' || '1', -10) AS \"INSTANCES\", substr('     ' || COALESCE(t.cache, 'N'), -5) AS "
    "\"CACHE\", 'ENABLED' AS \"TABLE_LOCK\", t.sample_size AS \"SAMPLE_SIZE\", t.last_analyzed AS "
    "\"LAST_ANALYZED\", CASE WHEN p.obj_id IS NULL THEN 'NO' ELSE 'YES' END AS \"PARTITIONED\", t.iot_type "
    "AS "
    "\"IOT_TYPE\", CASE WHEN ot.table_id IS NOT NULL THEN 'SYSTEM GENERATED' END AS \"OBJECT_ID_TYPE\", "
    "ot.type_owner AS \"TABLE_TYPE_OWNER\", ot.type_name AS \"TABLE_TYPE\", o.temporary AS "
    "\"TEMPORARY\", "
    "'N' AS \"SECONDARY\", CASE WHEN nt.storage_id IS NULL THEN 'NO' ELSE 'YES' END AS \"NESTED\", CASE WHEN "
    "(o.temporary = 'N' AND p.obj_id IS NULL) THEN "
    "'DEFAULT' END AS \"BUFFER_POOL\", CASE WHEN "
    "(o.temporary = 'N' AND p.obj_id IS NULL) THEN 'DEFAULT' END AS \"FLASH_CACHE\", CASE WHEN (o.temporary "
    "= 'N' AND p.obj_id IS NULL) THEN 'DEFAULT' END AS \"CELL_FLASH_CACHE\", "
    "'DISABLED' AS \"ROW_MOVEMENT\", 'NO' AS \"GLOBAL_STATS\", 'NO' AS \"USER_STATS\", CASE WHEN o.temporary "
    "= "
    "'Y' THEN CASE (SELECT value FROM main.\"q$meta\" WHERE key = 'temporary:' || o.obj_id) WHEN 'PRESERVE' "
    "THEN 'SYS$SESSION' ELSE 'SYS$TRANSACTION' END END AS \"DURATION\", 'DISABLED' AS \"SKIP_CORRUPT\", "
    "COALESCE(t.monitoring, 'YES') AS \"MONITORING\", t.cluster_owner AS \"CLUSTER_OWNER\", 'DISABLED' AS "
    "\"DEPENDENCIES\", CASE WHEN (o.temporary = 'N' AND p.obj_id IS NULL) THEN COALESCE(t.compression, "
    "'DISABLED') END AS \"COMPRESSION\", CASE "
    "WHEN t.compression = 'ENABLED' THEN 'BASIC' END AS \"COMPRESS_FOR\", 'NO' AS \"DROPPED\", 'NO' AS "
    "\"READ_ONLY\", CASE WHEN (o.temporary = 'N' AND p.obj_id IS NULL) THEN 'YES' ELSE 'N/A' END AS "
    "\"SEGMENT_CREATED\", 'DEFAULT' AS "
    "\"RESULT_CACHE\", o.obj_id AS \"q$obj\", ot.table_id AS \"q$objtab\" FROM main.\"q$objects\" o LEFT "
    "JOIN "
    "main.\"q$tabinfo\" t ON t.obj_id = o.obj_id LEFT JOIN main.\"q$partobj\" p ON p.obj_id = o.obj_id LEFT "
    "JOIN "
    "main.\"q$object_tables\" ot ON ot.table_id = o.obj_id LEFT JOIN main.\"q$nested_tables\" nt ON "
    "nt.storage_id = o.obj_id WHERE o.type = 'TABLE'";

// A newline-separated list of names as a JSON array, for json_each.
#define QUARNEL_JSON_LIST(x)                                                                                 \
    "('[\"' || replace(replace(replace(" x ", '\\', '\\\\'), '\"', '\\\"'), char(10), '\",\"') || '\"]')"

// A virtual column's expression as Oracle shows it; a default as written.
#define DATA_DEFAULT_TEXT                                                                                    \
    "CASE WHEN EXISTS (SELECT 1 FROM main.\"q$virtual_columns\" v WHERE v.obj_id = c.obj_id AND v.name = "   \
    "c.name) THEN ora_expression_text(c.default_text, (SELECT json_group_array(c3.name) FROM "               \
    "main.\"q$columns\" "                                                                                    \
    "c3 WHERE c3.obj_id = c.obj_id)) ELSE c.default_text END"

// The TAB_COLUMNS list. It lacks five columns of kColColumns: HIDDEN_COLUMN, VIRTUAL_COLUMN,
// SEGMENT_COLUMN_ID, INTERNAL_COLUMN_ID and QUALIFIED_COL_NAME. The two families read the same
// rows and differ only in these columns.
const char *const kColumnColumns =
    "OWNER V30|TABLE_NAME V30|COLUMN_NAME V30|DATA_TYPE V106|DATA_TYPE_MOD V3|DATA_TYPE_OWNER "
    "V30|DATA_LENGTH N|"
    "DATA_PRECISION N|DATA_SCALE N|NULLABLE V1|COLUMN_ID N|DEFAULT_LENGTH N|DATA_DEFAULT L|NUM_DISTINCT N|"
    "LOW_VALUE V32|HIGH_VALUE V32|DENSITY N|NUM_NULLS N|NUM_BUCKETS N|LAST_ANALYZED D|SAMPLE_SIZE N|"
    "CHARACTER_SET_NAME V44|CHAR_COL_DECL_LENGTH N|GLOBAL_STATS V3|USER_STATS V3|AVG_COL_LEN N|CHAR_LENGTH N|"
    "CHAR_USED V1|V80_FMT_IMAGE V3|DATA_UPGRADED V3|HISTOGRAM V15";

// The TAB_COLS list. SEGMENT_COLUMN_ID is filled for columns of tables only: kColumnSql gives NULL
// for views and clusters, and dictionaryColumnRows() has no entry for it, which makes it NULL too.
const char *const kColColumns =
    "OWNER V30|TABLE_NAME V30|COLUMN_NAME V30|DATA_TYPE V106|DATA_TYPE_MOD V3|DATA_TYPE_OWNER "
    "V30|DATA_LENGTH N|"
    "DATA_PRECISION N|DATA_SCALE N|NULLABLE V1|COLUMN_ID N|DEFAULT_LENGTH N|DATA_DEFAULT L|NUM_DISTINCT N|"
    "LOW_VALUE V32|HIGH_VALUE V32|DENSITY N|NUM_NULLS N|NUM_BUCKETS N|LAST_ANALYZED D|SAMPLE_SIZE N|"
    "CHARACTER_SET_NAME V44|CHAR_COL_DECL_LENGTH N|GLOBAL_STATS V3|USER_STATS V3|AVG_COL_LEN N|CHAR_LENGTH N|"
    "CHAR_USED V1|V80_FMT_IMAGE V3|DATA_UPGRADED V3|HIDDEN_COLUMN V3|VIRTUAL_COLUMN V3|SEGMENT_COLUMN_ID N|"
    "INTERNAL_COLUMN_ID N|HISTOGRAM V15|QUALIFIED_COL_NAME V4000";

// One row for each column of a table, view or cluster. DATA_DEFAULT_TEXT is used twice, so that
// DEFAULT_LENGTH measures the text that DATA_DEFAULT shows and not the stored one. The character
// columns depend on the type: an NVARCHAR2 column shows NCHAR_CS and CHAR_USED C, a VARCHAR2
// column shows CHAR_CS and the stored unit or B, and a NUMBER column shows CHAR_LENGTH 0 and NULL
// for the others. The type's owner and modifier come from the column row first and from
// q$column_types only when it has none.
const char *const kColumnSql =
    "SELECT o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", c.name AS \"COLUMN_NAME\", c.type_name AS "
    "\"DATA_TYPE\", COALESCE(c.data_type_mod, ct.type_mod) AS \"DATA_TYPE_MOD\", COALESCE(c.data_type_owner, "
    "ct.type_owner) AS \"DATA_TYPE_OWNER\", "
    "c.data_length AS \"DATA_LENGTH\", c.data_precision AS \"DATA_PRECISION\", c.data_scale AS "
    "\"DATA_SCALE\", "
    "COALESCE(c.nullable, 'Y') AS \"NULLABLE\", c.column_id AS \"COLUMN_ID\", length(" DATA_DEFAULT_TEXT
    ") AS "
    "\"DEFAULT_LENGTH\", " DATA_DEFAULT_TEXT " AS \"DATA_DEFAULT\", NULL AS \"NUM_DISTINCT\", NULL AS "
    "\"LOW_VALUE\", "
    "NULL AS \"HIGH_VALUE\", NULL AS \"DENSITY\", NULL AS \"NUM_NULLS\", NULL AS \"NUM_BUCKETS\", NULL AS "
    "\"LAST_ANALYZED\", NULL AS \"SAMPLE_SIZE\", CASE WHEN c.type_name IN ('CHAR', 'VARCHAR2', 'CLOB', "
    "'LONG') "
    "THEN 'CHAR_CS' WHEN c.type_name IN ('NCHAR', 'NVARCHAR2', 'NCLOB') THEN 'NCHAR_CS' END AS "
    "\"CHARACTER_SET_NAME\", CASE WHEN c.type_name IN ('CHAR', 'VARCHAR2', 'NCHAR', 'NVARCHAR2') THEN "
    "c.data_length END AS \"CHAR_COL_DECL_LENGTH\", 'NO' AS \"GLOBAL_STATS\", 'NO' AS \"USER_STATS\", NULL "
    "AS "
    "\"AVG_COL_LEN\", CASE WHEN c.type_name IN ('CHAR', 'VARCHAR2', 'NCHAR', 'NVARCHAR2') THEN "
    "COALESCE(c.char_length, 0) ELSE 0 END AS \"CHAR_LENGTH\", CASE WHEN c.type_name IN ('NCHAR', "
    "'NVARCHAR2') THEN 'C' WHEN c.type_name IN ('CHAR', 'VARCHAR2') THEN COALESCE(c.char_used, 'B') END AS "
    "\"CHAR_USED\", 'NO' AS "
    "\"V80_FMT_IMAGE\", 'NO' AS \"DATA_UPGRADED\", 'NO' AS \"HIDDEN_COLUMN\", CASE WHEN EXISTS (SELECT 1 "
    "FROM main.\"q$virtual_columns\" v WHERE v.obj_id = c.obj_id AND v.name = c.name) THEN 'YES' ELSE 'NO' "
    "END AS \"VIRTUAL_COLUMN\", "
    "CASE WHEN o.type = 'TABLE' THEN c.column_id END AS \"SEGMENT_COLUMN_ID\", c.column_id AS "
    "\"INTERNAL_COLUMN_ID\", 'NONE' AS \"HISTOGRAM\", c.name AS \"QUALIFIED_COL_NAME\", o.obj_id AS "
    "\"q$obj\" "
    "FROM main.\"q$objects\" o JOIN main.\"q$columns\" c ON c.obj_id = o.obj_id LEFT JOIN "
    "main.\"q$column_types\" ct ON ct.obj_id = o.obj_id AND ct.column_name = c.name WHERE o.type IN "
    "('TABLE', "
    "'VIEW', 'CLUSTER')";

// Which columns DML may write: a table's but for its virtual columns (which only DELETE
// passes); none of a view WITH READ ONLY; a view's through its enabled INSTEAD OF triggers, one
// per event; otherwise a view reading one table and none of DISTINCT, GROUP BY, set operators,
// CONNECT BY or ROWNUM, for its columns named as one of the table's stored columns.
const char *const kUpdatableColumnColumns =
    "OWNER V30|TABLE_NAME V30|COLUMN_NAME V30|UPDATABLE V3|INSERTABLE V3|DELETABLE V3";
// The inner query works out flags for each column and the outer one turns them into YES or NO. The
// events of the enabled INSTEAD OF triggers are joined into one text and searched with instr;
// COALESCE makes a view without triggers search an empty text and not NULL. A read-only view is
// not writable, so its triggers do not count either. DELETABLE does not ask for a stored column:
// in a simple view a column that is renamed from the table's shows NO for UPDATABLE and INSERTABLE
// but YES for DELETABLE.
const char *const kUpdatableColumnSql =
    "SELECT \"OWNER\", \"TABLE_NAME\", \"COLUMN_NAME\", CASE WHEN (kind = 'TABLE' AND NOT virtual) OR "
    "(writable AND (instr(instead, 'UPDATE') > 0 OR (simple AND stored))) THEN 'YES' ELSE 'NO' END AS "
    "\"UPDATABLE\", CASE WHEN (kind = 'TABLE' AND NOT virtual) OR (writable AND (instr(instead, 'INSERT') "
    "> 0 OR (simple AND stored))) THEN 'YES' ELSE 'NO' END AS \"INSERTABLE\", CASE WHEN kind = 'TABLE' OR "
    "(writable AND (instr(instead, 'DELETE') > 0 OR simple)) THEN 'YES' ELSE 'NO' END AS \"DELETABLE\", "
    "\"q$obj\" FROM (SELECT o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", c.name AS \"COLUMN_NAME\", "
    "o.type AS kind, o.obj_id AS \"q$obj\", EXISTS (SELECT 1 FROM main.\"q$virtual_columns\" vc WHERE "
    "vc.obj_id = c.obj_id AND vc.name = c.name) AS virtual, o.type = 'VIEW' AND COALESCE(v.read_only, 'N') "
    "<> 'Y' AS writable, COALESCE((SELECT group_concat(t.triggering_event, ' ') FROM main.\"q$triggers\" t "
    "WHERE t.base_obj_id = o.obj_id AND t.trigger_type = 'INSTEAD OF' AND t.status = 'ENABLED'), '') AS "
    "instead, (SELECT count(*) FROM main.\"q$dependencies\" d WHERE d.obj_id = o.obj_id AND d.ref_type IN "
    "('TABLE', 'VIEW')) = 1 AND NOT EXISTS (SELECT 1 FROM main.\"q$dependencies\" d WHERE d.obj_id = "
    "o.obj_id AND d.ref_type = 'VIEW') AND NOT (upper(v.text) GLOB '*DISTINCT*' OR upper(v.text) GLOB "
    "'*GROUP*' OR upper(v.text) GLOB '*UNION*' OR upper(v.text) GLOB '*INTERSECT*' OR upper(v.text) GLOB "
    "'*MINUS*' OR upper(v.text) GLOB '*CONNECT*' OR upper(v.text) GLOB '*ROWNUM*') AS simple, EXISTS "
    "(SELECT 1 FROM main.\"q$dependencies\" d JOIN main.\"q$columns\" bc ON bc.obj_id = d.ref_obj_id AND "
    "bc.name = c.name WHERE d.obj_id = o.obj_id AND d.ref_type = 'TABLE' AND NOT EXISTS (SELECT 1 FROM "
    "main.\"q$virtual_columns\" vc WHERE vc.obj_id = bc.obj_id AND vc.name = bc.name)) AS stored FROM "
    "main.\"q$objects\" o JOIN main.\"q$columns\" c ON c.obj_id = o.obj_id LEFT JOIN main.\"q$views\" v ON "
    "v.obj_id = o.obj_id WHERE o.type IN ('TABLE', 'VIEW'))";

// TABLE_TYPE is the object's catalog type, which the query limits to TABLE and VIEW.
const char *const kTabCommentColumns = "OWNER V30|TABLE_NAME V30|TABLE_TYPE V11|COMMENTS V4000";
// The comment is fetched by a scalar subquery and not by a join, so every table and view keeps
// exactly one row, with NULL in COMMENTS when it has no comment.
const char *const kTabCommentSql =
    "SELECT o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", o.type AS \"TABLE_TYPE\", (SELECT m.comments "
    "FROM "
    "main.\"q$comments\" m WHERE m.obj_id = o.obj_id AND m.column_name = '') AS \"COMMENTS\", o.obj_id AS "
    "\"q$obj\" FROM main.\"q$objects\" o WHERE o.type IN ('TABLE', 'VIEW')";

// Tables with columns set unused and not yet dropped: the catalog keeps their count.
const char *const kUnusedColTabColumns = "OWNER V30|TABLE_NAME V30|COUNT N";
// The inner join starts from q$unused_columns, so a table without a row there is not listed at
// all, unlike the comment views, which list objects without a comment.
const char *const kUnusedColTabSql =
    "SELECT o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", u.count AS \"COUNT\", o.obj_id AS \"q$obj\" "
    "FROM main.\"q$unused_columns\" u JOIN main.\"q$objects\" o ON o.obj_id = u.table_id";

// The column order matches TAB_COMMENTS, with COLUMN_NAME in place of TABLE_TYPE.
const char *const kColCommentColumns = "OWNER V30|TABLE_NAME V30|COLUMN_NAME V30|COMMENTS V4000";
// The match on the column's name stands in the ON clause of the left join. Moved into WHERE, it
// would drop the columns that have no comment, and the view must list every column of a table or
// view.
const char *const kColCommentSql =
    "SELECT o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", c.name AS \"COLUMN_NAME\", m.comments AS "
    "\"COMMENTS\", o.obj_id AS \"q$obj\" FROM main.\"q$objects\" o JOIN main.\"q$columns\" c ON c.obj_id = "
    "o.obj_id LEFT JOIN main.\"q$comments\" m ON m.obj_id = o.obj_id AND m.column_name = c.name WHERE o.type "
    "IN "
    "('TABLE', 'VIEW')";

// Besides the constraint's own table, a row can name two further objects: the referenced
// constraint (R_OWNER, R_CONSTRAINT_NAME) and the supporting index (INDEX_OWNER, INDEX_NAME).
const char *const kConstraintColumns =
    "OWNER V30|CONSTRAINT_NAME V30|CONSTRAINT_TYPE V1|TABLE_NAME V30|SEARCH_CONDITION L|R_OWNER V30|"
    "R_CONSTRAINT_NAME V30|DELETE_RULE V9|STATUS V8|DEFERRABLE V14|DEFERRED V9|VALIDATED V13|GENERATED "
    "V14|BAD V3|"
    "RELY V4|LAST_CHANGE D|INDEX_OWNER V30|INDEX_NAME V30|INVALID V7|VIEW_RELATED V14";
// Joins a constraint to its table, then loosely to the constraint it references (r) and to its
// index (io), since many constraints have neither. The CASEs keep type-specific values to their
// type: SEARCH_CONDITION for C, DELETE_RULE for R, the index for P and U. The COALESCEs give the
// state of a constraint declared without options, so a foreign key with nothing stored reads
// ENABLED, NOT DEFERRABLE, IMMEDIATE, VALIDATED and NO ACTION.
const char *const kConstraintSql =
    "SELECT k.owner AS \"OWNER\", k.name AS \"CONSTRAINT_NAME\", k.type AS \"CONSTRAINT_TYPE\", o.name AS "
    "\"TABLE_NAME\", CASE WHEN k.type = 'C' THEN k.search_condition END AS \"SEARCH_CONDITION\", r.owner AS "
    "\"R_OWNER\", r.name AS \"R_CONSTRAINT_NAME\", CASE WHEN k.type = 'R' THEN COALESCE(k.delete_rule, 'NO "
    "ACTION') END AS \"DELETE_RULE\", COALESCE(k.status, 'ENABLED') AS \"STATUS\", COALESCE(k.defer_mode, "
    "'NOT "
    "DEFERRABLE') AS \"DEFERRABLE\", COALESCE(k.defer_initial, 'IMMEDIATE') AS \"DEFERRED\", "
    "COALESCE(k.validated, "
    "'VALIDATED') AS \"VALIDATED\", COALESCE(k.generated, 'USER NAME') AS \"GENERATED\", NULL AS \"BAD\", "
    "k.rely "
    "AS \"RELY\", k.last_change AS \"LAST_CHANGE\", CASE WHEN k.type IN ('P', 'U') THEN io.owner END AS "
    "\"INDEX_OWNER\", CASE WHEN k.type IN ('P', 'U') THEN io.name END AS \"INDEX_NAME\", NULL AS "
    "\"INVALID\", "
    "NULL AS \"VIEW_RELATED\", o.obj_id AS \"q$obj\" FROM main.\"q$constraints\" k JOIN main.\"q$objects\" o "
    "ON "
    "o.obj_id = k.table_id LEFT JOIN main.\"q$constraints\" r ON r.con_id = k.ref_con_id LEFT JOIN "
    "main.\"q$objects\" io ON io.obj_id = k.index_id";

// POSITION is filled for primary, unique and foreign keys, where the order of columns matters, and
// is NULL for other types such as checks.
const char *const kConsColumnColumns =
    "OWNER V30|CONSTRAINT_NAME V30|TABLE_NAME V30|COLUMN_NAME V4000|POSITION N";
// k.columns holds names separated by newlines. QUARNEL_JSON_LIST turns A, newline, B into
// ["A","B"], and json_each gives one row for each with keys 0 and 1, shown as positions 1 and 2.
// The macro escapes backslashes first, then quotes, and replaces newlines last: in another order
// it would escape the characters it has just added. A constraint whose list is NULL gives no rows.
const char *const kConsColumnSql =
    "SELECT k.owner AS \"OWNER\", k.name AS \"CONSTRAINT_NAME\", o.name AS \"TABLE_NAME\", j.value AS "
    "\"COLUMN_NAME\", CASE WHEN k.type IN ('P', 'U', 'R') THEN j.key + 1 END AS \"POSITION\", o.obj_id AS "
    "\"q$obj\" FROM main.\"q$constraints\" k JOIN main.\"q$objects\" o ON o.obj_id = k.table_id, "
    "json_each" QUARNEL_JSON_LIST("k.columns") " j WHERE k.columns IS NOT NULL AND k.columns <> ''";

// These names also go to storageviews::lobIndexRows(), which fills those it knows and gives NULL
// for the rest. A new column therefore needs an alias in kIndexSql, and an entry there too if LOB
// indexes should show a value.
const char *const kIndexColumns =
    "OWNER V30|INDEX_NAME V30|INDEX_TYPE V27|TABLE_OWNER V30|TABLE_NAME V30|TABLE_TYPE V11|UNIQUENESS V9|"
    "COMPRESSION V8|PREFIX_LENGTH N|TABLESPACE_NAME V30|INI_TRANS N|MAX_TRANS N|INITIAL_EXTENT N|NEXT_EXTENT "
    "N|"
    "MIN_EXTENTS N|MAX_EXTENTS N|PCT_INCREASE N|PCT_THRESHOLD N|INCLUDE_COLUMN N|FREELISTS N|FREELIST_GROUPS "
    "N|"
    "PCT_FREE N|LOGGING V3|BLEVEL N|LEAF_BLOCKS N|DISTINCT_KEYS N|AVG_LEAF_BLOCKS_PER_KEY N|"
    "AVG_DATA_BLOCKS_PER_KEY N|CLUSTERING_FACTOR N|STATUS V8|NUM_ROWS N|SAMPLE_SIZE N|LAST_ANALYZED D|DEGREE "
    "V40|"
    "INSTANCES V40|PARTITIONED V3|TEMPORARY V1|GENERATED V1|SECONDARY V1|BUFFER_POOL V7|FLASH_CACHE V7|"
    "CELL_FLASH_CACHE V7|USER_STATS V3|DURATION V15|PCT_DIRECT_ACCESS N|ITYP_OWNER V30|ITYP_NAME V30|"
    "PARAMETERS V1000|GLOBAL_STATS V3|DOMIDX_STATUS V12|DOMIDX_OPSTATUS V6|FUNCIDX_STATUS V8|JOIN_INDEX V3|"
    "IOT_REDUNDANT_PKEY_ELIM V3|DROPPED V3|VISIBILITY V9|DOMIDX_MANAGEMENT V14|SEGMENT_CREATED V3";
// The order of the INDEX_TYPE cases matters: an index on a cluster is CLUSTER whatever else is
// recorded, then a recorded type wins, then the index behind the primary key of a table with an
// iot_type is IOT - TOP, and the rest are NORMAL. The alias p is joined on the index's own id, so
// PARTITIONED, STATUS and the extent figures follow the index's partitioning and not the table's,
// while TEMPORARY and DURATION come from the table. "q$obj" is the table, whose privileges decide
// what ALL_ shows.
const char *const kIndexSql =
    "SELECT io.owner AS \"OWNER\", io.name AS \"INDEX_NAME\", CASE WHEN o.type = 'CLUSTER' THEN 'CLUSTER' "
    "WHEN x.index_type IS NOT NULL THEN "
    "x.index_type WHEN t.iot_type IS NOT NULL AND EXISTS (SELECT 1 FROM main.\"q$constraints\" k WHERE "
    "k.index_id = i.obj_id AND k.type = 'P') THEN 'IOT - TOP' ELSE 'NORMAL' END AS \"INDEX_TYPE\", o.owner "
    "AS "
    "\"TABLE_OWNER\", o.name AS \"TABLE_NAME\", o.type AS \"TABLE_TYPE\", i.uniqueness AS \"UNIQUENESS\", "
    "'DISABLED' AS \"COMPRESSION\", NULL AS \"PREFIX_LENGTH\", CASE WHEN o.temporary = 'N' THEN i.tablespace "
    "END "
    "AS \"TABLESPACE_NAME\", 2 AS \"INI_TRANS\", 255 AS \"MAX_TRANS\", CASE WHEN (o.temporary = 'N' AND "
    "p.obj_id IS NULL) THEN 65536 END AS "
    "\"INITIAL_EXTENT\", CASE WHEN (o.temporary = 'N' AND p.obj_id IS NULL) THEN 1048576 END AS "
    "\"NEXT_EXTENT\", CASE WHEN (o.temporary = 'N' AND p.obj_id IS NULL) THEN 1 END AS "
    "\"MIN_EXTENTS\", CASE WHEN (o.temporary = 'N' AND p.obj_id IS NULL) THEN 2147483645 END AS "
    "\"MAX_EXTENTS\", NULL AS \"PCT_INCREASE\", NULL AS "
    "\"PCT_THRESHOLD\", NULL AS \"INCLUDE_COLUMN\", NULL AS \"FREELISTS\", NULL AS \"FREELIST_GROUPS\", 10 "
    "AS "
    "\"PCT_FREE\", COALESCE(x.logging, 'YES') AS \"LOGGING\", x.blevel AS \"BLEVEL\", x.leaf_blocks AS "
    "\"LEAF_BLOCKS\", x.distinct_keys AS \"DISTINCT_KEYS\", x.avg_leaf_blocks_per_key AS "
    "\"AVG_LEAF_BLOCKS_PER_KEY\", x.avg_data_blocks_per_key AS \"AVG_DATA_BLOCKS_PER_KEY\", "
    "x.clustering_factor "
    "AS \"CLUSTERING_FACTOR\", CASE WHEN p.obj_id IS NULL THEN 'VALID' ELSE 'N/A' END AS \"STATUS\", "
    "x.num_rows "
    "AS \"NUM_ROWS\", x.sample_size AS \"SAMPLE_SIZE\", x.last_analyzed AS \"LAST_ANALYZED\", "
    "COALESCE(x.degree, "
    "'1') AS \"DEGREE\", '1' AS \"INSTANCES\", CASE WHEN p.obj_id IS NULL THEN 'NO' ELSE 'YES' END AS "
    "\"PARTITIONED\", o.temporary AS \"TEMPORARY\", io.generated AS \"GENERATED\", 'N' AS \"SECONDARY\", "
    "'DEFAULT' AS \"BUFFER_POOL\", 'DEFAULT' AS \"FLASH_CACHE\", 'DEFAULT' AS \"CELL_FLASH_CACHE\", 'NO' AS "
    "\"USER_STATS\", CASE WHEN o.temporary = 'Y' THEN CASE (SELECT value FROM main.\"q$meta\" WHERE key = "
    "'temporary:' || o.obj_id) WHEN 'PRESERVE' THEN 'SYS$SESSION' ELSE 'SYS$TRANSACTION' END END AS "
    "\"DURATION\", NULL AS \"PCT_DIRECT_ACCESS\", NULL AS \"ITYP_OWNER\", NULL AS \"ITYP_NAME\", NULL AS "
    "\"PARAMETERS\", 'NO' AS \"GLOBAL_STATS\", NULL AS \"DOMIDX_STATUS\", NULL AS \"DOMIDX_OPSTATUS\", CASE "
    "WHEN "
    "x.index_type LIKE 'FUNCTION-BASED%' THEN 'ENABLED' END AS \"FUNCIDX_STATUS\", 'NO' AS \"JOIN_INDEX\", "
    "'NO' "
    "AS \"IOT_REDUNDANT_PKEY_ELIM\", 'NO' AS \"DROPPED\", 'VISIBLE' AS \"VISIBILITY\", NULL AS "
    "\"DOMIDX_MANAGEMENT\", CASE WHEN (o.temporary = 'N' AND p.obj_id IS NULL) THEN 'YES' ELSE 'N/A' END AS "
    "\"SEGMENT_CREATED\", o.obj_id AS "
    "\"q$obj\" FROM main.\"q$indexes\" i JOIN main.\"q$objects\" io ON io.obj_id = i.obj_id JOIN "
    "main.\"q$objects\" o ON o.obj_id = i.table_id LEFT JOIN main.\"q$indinfo\" x ON x.obj_id = i.obj_id "
    "LEFT "
    "JOIN main.\"q$partobj\" p ON p.obj_id = i.obj_id LEFT JOIN main.\"q$tabinfo\" t ON t.obj_id = o.obj_id";

// The index's key: table columns by name, expressions as Oracle's hidden SYS_NC columns.
const char *const kIndColumnColumns =
    "INDEX_OWNER V30|INDEX_NAME V30|TABLE_OWNER V30|TABLE_NAME V30|COLUMN_NAME V4000|COLUMN_POSITION N|"
    "COLUMN_LENGTH N|CHAR_LENGTH N|DESCEND V4";
// A descending key is an expression too: its column in Oracle's quotes.
const char *const kIndKeySql =
    "SELECT io.owner AS \"INDEX_OWNER\", io.name AS \"INDEX_NAME\", o.owner AS \"TABLE_OWNER\", o.name AS "
    "\"TABLE_NAME\", CASE WHEN c.name IS NULL OR dj.value = 'DESC' THEN printf('SYS_NC%05d$', (SELECT "
    "COUNT(*) "
    "FROM main.\"q$columns\" c2 WHERE c2.obj_id = i.table_id) + j.key + 1) ELSE j.value END AS "
    "\"COLUMN_NAME\", j.key + 1 AS \"COLUMN_POSITION\", COALESCE(c.data_length, 22) AS \"COLUMN_LENGTH\", "
    "CASE WHEN c.type_name IN ('CHAR', 'VARCHAR2', 'NCHAR', 'NVARCHAR2') THEN COALESCE(c.char_length, 0) "
    "ELSE 0 "
    "END AS \"CHAR_LENGTH\", COALESCE(dj.value, 'ASC') AS \"DESCEND\", CASE WHEN c.name IS NULL THEN "
    "ora_expression_text(j.value, (SELECT json_group_array(c3.name) FROM main.\"q$columns\" c3 WHERE "
    "c3.obj_id "
    "= i.table_id)) ELSE '\"' || j.value || '\"' END AS \"q$expr\", (c.name IS NULL OR dj.value = 'DESC') AS "
    "\"q$isexpr\", o.obj_id AS \"q$obj\" FROM main.\"q$indexes\" i JOIN main.\"q$objects\" io ON io.obj_id = "
    "i.obj_id JOIN main.\"q$objects\" o ON o.obj_id = i.table_id LEFT JOIN main.\"q$indinfo\" x ON x.obj_id "
    "= "
    "i.obj_id, json_each" QUARNEL_JSON_LIST(
        "i.columns") " j LEFT JOIN main.\"q$columns\" c ON c.obj_id = "
                     "i.table_id AND c.name = j.value LEFT JOIN json_each" QUARNEL_JSON_LIST(
                         "x.descend") " dj ON dj.key = j.key";

// This family reads the same kIndKeySql as IND_COLUMNS and keeps only the keys marked "q$isexpr".
// COLUMN_EXPRESSION is not an alias in that query; selectList() maps it to "q$expr". For an index
// on A and UPPER(B) over a table of three columns, only the second key is listed, at position 2,
// and IND_COLUMNS names it SYS_NC00005$ (3 columns + key 1 + 1). The positions are those in the
// whole key, so they may have gaps.
const char *const kIndExpressionColumns =
    "INDEX_OWNER V30|INDEX_NAME V30|TABLE_OWNER V30|TABLE_NAME V30|COLUMN_EXPRESSION L|COLUMN_POSITION N";

// The DEF_ columns describe what a new partition would take, not the storage of existing ones,
// which TAB_PARTITIONS shows.
const char *const kPartTableColumns =
    "OWNER V30|TABLE_NAME V30|PARTITIONING_TYPE V9|SUBPARTITIONING_TYPE V9|PARTITION_COUNT N|"
    "DEF_SUBPARTITION_COUNT N|PARTITIONING_KEY_COUNT N|SUBPARTITIONING_KEY_COUNT N|STATUS V8|"
    "DEF_TABLESPACE_NAME V30|DEF_PCT_FREE N|DEF_PCT_USED N|DEF_INI_TRANS N|DEF_MAX_TRANS "
    "N|DEF_INITIAL_EXTENT V40|"
    "DEF_NEXT_EXTENT V40|DEF_MIN_EXTENTS V40|DEF_MAX_EXTENTS V40|DEF_MAX_SIZE V40|DEF_PCT_INCREASE V40|"
    "DEF_FREELISTS N|DEF_FREELIST_GROUPS N|DEF_LOGGING V7|DEF_COMPRESSION V8|DEF_COMPRESS_FOR V12|"
    "DEF_BUFFER_POOL V7|DEF_FLASH_CACHE V7|DEF_CELL_FLASH_CACHE V7|REF_PTN_CONSTRAINT_NAME V30|INTERVAL "
    "V1000|"
    "IS_NESTED V3|DEF_SEGMENT_CREATION V4";
// q$partobj holds partitioned indexes as well as tables, so the condition on the object's type is
// needed to keep indexes out. The partitions are counted in a subquery, which keeps one row for
// each table and gives 0 rather than losing the row when none are stored. The subpartition columns
// are constants.
const char *const kPartTableSql =
    "SELECT o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", p.partitioning_type AS \"PARTITIONING_TYPE\", "
    "'NONE' "
    "AS \"SUBPARTITIONING_TYPE\", (SELECT COUNT(*) FROM main.\"q$partitions\" s WHERE s.obj_id = p.obj_id) "
    "AS "
    "\"PARTITION_COUNT\", 0 AS \"DEF_SUBPARTITION_COUNT\", p.key_count AS \"PARTITIONING_KEY_COUNT\", 0 AS "
    "\"SUBPARTITIONING_KEY_COUNT\", 'VALID' AS \"STATUS\", p.def_tablespace AS \"DEF_TABLESPACE_NAME\", 10 "
    "AS "
    "\"DEF_PCT_FREE\", NULL AS \"DEF_PCT_USED\", 1 AS \"DEF_INI_TRANS\", 255 AS \"DEF_MAX_TRANS\", 'DEFAULT' "
    "AS "
    "\"DEF_INITIAL_EXTENT\", 'DEFAULT' AS \"DEF_NEXT_EXTENT\", 'DEFAULT' AS \"DEF_MIN_EXTENTS\", 'DEFAULT' "
    "AS "
    "\"DEF_MAX_EXTENTS\", 'DEFAULT' AS \"DEF_MAX_SIZE\", 'DEFAULT' AS \"DEF_PCT_INCREASE\", NULL AS "
    "\"DEF_FREELISTS\", NULL AS \"DEF_FREELIST_GROUPS\", 'NONE' AS \"DEF_LOGGING\", 'NONE' AS "
    "\"DEF_COMPRESSION\", NULL AS \"DEF_COMPRESS_FOR\", 'DEFAULT' AS \"DEF_BUFFER_POOL\", 'DEFAULT' AS "
    "\"DEF_FLASH_CACHE\", 'DEFAULT' AS \"DEF_CELL_FLASH_CACHE\", NULL AS \"REF_PTN_CONSTRAINT_NAME\", NULL "
    "AS "
    "\"INTERVAL\", 'NO' AS \"IS_NESTED\", 'NONE' AS \"DEF_SEGMENT_CREATION\", o.obj_id AS \"q$obj\" FROM "
    "main.\"q$partobj\" p JOIN main.\"q$objects\" o ON o.obj_id = p.obj_id WHERE o.type = 'TABLE'";

// The owner column is named TABLE_OWNER here, so the family's entry in kFamilies gives that name
// for the USER_ filter and for the column the USER_ form drops.
const char *const kTabPartitionColumns =
    "TABLE_OWNER V30|TABLE_NAME V30|COMPOSITE V3|PARTITION_NAME V30|SUBPARTITION_COUNT N|HIGH_VALUE L|"
    "HIGH_VALUE_LENGTH N|PARTITION_POSITION N|TABLESPACE_NAME V30|PCT_FREE N|PCT_USED N|INI_TRANS "
    "N|MAX_TRANS N|"
    "INITIAL_EXTENT N|NEXT_EXTENT N|MIN_EXTENT N|MAX_EXTENT N|MAX_SIZE N|PCT_INCREASE N|FREELISTS N|"
    "FREELIST_GROUPS N|LOGGING V7|COMPRESSION V8|COMPRESS_FOR V12|NUM_ROWS N|BLOCKS N|EMPTY_BLOCKS "
    "N|AVG_SPACE N|"
    "CHAIN_CNT N|AVG_ROW_LEN N|SAMPLE_SIZE N|LAST_ANALYZED D|BUFFER_POOL V7|FLASH_CACHE V7|CELL_FLASH_CACHE "
    "V7|"
    "GLOBAL_STATS V3|USER_STATS V3|IS_NESTED V3|PARENT_TABLE_PARTITION V30|INTERVAL V3|SEGMENT_CREATED V4";
// One row for each partition of a table. Partitions of indexes are in q$partitions too, under the
// index's id, and the type condition leaves them to kIndPartitionSql. HIGH_VALUE_LENGTH is the
// length of the bound's text, 3 for the bound 100, and 0 for a partition with no stored bound. The
// name, bound, position and tablespace are stored for each partition; the storage figures are the
// same for all.
const char *const kTabPartitionSql =
    "SELECT o.owner AS \"TABLE_OWNER\", o.name AS \"TABLE_NAME\", 'NO' AS \"COMPOSITE\", s.name AS "
    "\"PARTITION_NAME\", 0 AS \"SUBPARTITION_COUNT\", s.high_value AS \"HIGH_VALUE\", "
    "COALESCE(length(s.high_value), "
    "0) AS \"HIGH_VALUE_LENGTH\", s.position AS \"PARTITION_POSITION\", s.tablespace AS \"TABLESPACE_NAME\", "
    "10 AS "
    "\"PCT_FREE\", NULL AS \"PCT_USED\", 1 AS \"INI_TRANS\", 255 AS \"MAX_TRANS\", 8388608 AS "
    "\"INITIAL_EXTENT\", 1048576 AS \"NEXT_EXTENT\", 1 AS \"MIN_EXTENT\", 2147483645 AS \"MAX_EXTENT\", "
    "2147483645 AS \"MAX_SIZE\", NULL AS \"PCT_INCREASE\", NULL AS \"FREELISTS\", NULL AS "
    "\"FREELIST_GROUPS\", "
    "'YES' AS \"LOGGING\", 'DISABLED' AS \"COMPRESSION\", NULL AS \"COMPRESS_FOR\", NULL AS \"NUM_ROWS\", "
    "NULL "
    "AS \"BLOCKS\", NULL AS \"EMPTY_BLOCKS\", NULL AS \"AVG_SPACE\", NULL AS \"CHAIN_CNT\", NULL AS "
    "\"AVG_ROW_LEN\", NULL AS \"SAMPLE_SIZE\", NULL AS \"LAST_ANALYZED\", 'DEFAULT' AS \"BUFFER_POOL\", "
    "'DEFAULT' AS \"FLASH_CACHE\", 'DEFAULT' AS \"CELL_FLASH_CACHE\", 'NO' AS \"GLOBAL_STATS\", 'NO' AS "
    "\"USER_STATS\", 'NO' AS \"IS_NESTED\", NULL AS \"PARENT_TABLE_PARTITION\", 'NO' AS \"INTERVAL\", 'YES' "
    "AS "
    "\"SEGMENT_CREATED\", o.obj_id AS \"q$obj\" FROM main.\"q$partitions\" s JOIN main.\"q$objects\" o ON "
    "o.obj_id = s.obj_id WHERE o.type = 'TABLE'";

// TABLE_NAME is shown without an owner column for the table: OWNER here is the index's owner.
const char *const kPartIndexColumns =
    "OWNER V30|INDEX_NAME V30|TABLE_NAME V30|PARTITIONING_TYPE V9|SUBPARTITIONING_TYPE V9|PARTITION_COUNT N|"
    "DEF_SUBPARTITION_COUNT N|PARTITIONING_KEY_COUNT N|SUBPARTITIONING_KEY_COUNT N|LOCALITY V6|ALIGNMENT V12|"
    "DEF_TABLESPACE_NAME V30|DEF_PCT_FREE N|DEF_INI_TRANS N|DEF_MAX_TRANS N|DEF_INITIAL_EXTENT V40|"
    "DEF_NEXT_EXTENT V40|DEF_MIN_EXTENTS V40|DEF_MAX_EXTENTS V40|DEF_MAX_SIZE V40|DEF_PCT_INCREASE V40|"
    "DEF_FREELISTS N|DEF_FREELIST_GROUPS N|DEF_LOGGING V7|DEF_BUFFER_POOL V7|DEF_FLASH_CACHE V7|"
    "DEF_CELL_FLASH_CACHE V7|DEF_PARAMETERS V1000|INTERVAL V1000";
// The inner join to q$indexes keeps only those partitioned objects that are indexes, the
// counterpart of the type condition in kPartTableSql. It also leads to the indexed table, which
// supplies TABLE_NAME and "q$obj". Columns differ from the table form in small ways, such as
// DEF_INI_TRANS, which is 2 here and 1 there.
const char *const kPartIndexSql =
    "SELECT io.owner AS \"OWNER\", io.name AS \"INDEX_NAME\", o.name AS \"TABLE_NAME\", p.partitioning_type "
    "AS "
    "\"PARTITIONING_TYPE\", 'NONE' AS \"SUBPARTITIONING_TYPE\", (SELECT COUNT(*) FROM main.\"q$partitions\" "
    "s "
    "WHERE s.obj_id = p.obj_id) AS \"PARTITION_COUNT\", 0 AS \"DEF_SUBPARTITION_COUNT\", p.key_count AS "
    "\"PARTITIONING_KEY_COUNT\", 0 AS \"SUBPARTITIONING_KEY_COUNT\", p.locality AS \"LOCALITY\", 'PREFIXED' "
    "AS "
    "\"ALIGNMENT\", p.def_tablespace AS \"DEF_TABLESPACE_NAME\", 10 AS \"DEF_PCT_FREE\", 2 AS "
    "\"DEF_INI_TRANS\", "
    "255 AS \"DEF_MAX_TRANS\", 'DEFAULT' AS \"DEF_INITIAL_EXTENT\", 'DEFAULT' AS \"DEF_NEXT_EXTENT\", "
    "'DEFAULT' AS "
    "\"DEF_MIN_EXTENTS\", 'DEFAULT' AS \"DEF_MAX_EXTENTS\", 'DEFAULT' AS \"DEF_MAX_SIZE\", 'DEFAULT' AS "
    "\"DEF_PCT_INCREASE\", NULL AS \"DEF_FREELISTS\", NULL AS \"DEF_FREELIST_GROUPS\", 'NONE' AS "
    "\"DEF_LOGGING\", 'DEFAULT' AS \"DEF_BUFFER_POOL\", 'DEFAULT' AS \"DEF_FLASH_CACHE\", 'DEFAULT' AS "
    "\"DEF_CELL_FLASH_CACHE\", NULL AS \"DEF_PARAMETERS\", NULL AS \"INTERVAL\", o.obj_id AS \"q$obj\" FROM "
    "main.\"q$partobj\" p JOIN main.\"q$objects\" io ON io.obj_id = p.obj_id JOIN main.\"q$indexes\" i ON "
    "i.obj_id = p.obj_id JOIN main.\"q$objects\" o ON o.obj_id = i.table_id";

// As with IND_COLUMNS, the owner column is INDEX_OWNER, which is what the family filters on in its
// USER_ form.
const char *const kIndPartitionColumns =
    "INDEX_OWNER V30|INDEX_NAME V30|COMPOSITE V3|PARTITION_NAME V30|SUBPARTITION_COUNT N|HIGH_VALUE L|"
    "HIGH_VALUE_LENGTH N|PARTITION_POSITION N|STATUS V8|TABLESPACE_NAME V30|PCT_FREE N|INI_TRANS N|MAX_TRANS "
    "N|"
    "INITIAL_EXTENT N|NEXT_EXTENT N|MIN_EXTENT N|MAX_EXTENT N|MAX_SIZE N|PCT_INCREASE N|FREELISTS N|"
    "FREELIST_GROUPS N|LOGGING V7|COMPRESSION V8|BLEVEL N|LEAF_BLOCKS N|DISTINCT_KEYS "
    "N|AVG_LEAF_BLOCKS_PER_KEY N|"
    "AVG_DATA_BLOCKS_PER_KEY N|CLUSTERING_FACTOR N|NUM_ROWS N|SAMPLE_SIZE N|LAST_ANALYZED D|BUFFER_POOL V7|"
    "FLASH_CACHE V7|CELL_FLASH_CACHE V7|USER_STATS V3|PCT_DIRECT_ACCESS N|GLOBAL_STATS V3|DOMIDX_OPSTATUS V6|"
    "PARAMETERS V1000|INTERVAL V3|SEGMENT_CREATED V3";
// The join to q$indexes both limits the rows to index partitions and gives the table's id for
// "q$obj"; the table's own object is not joined because no column shows it. STATUS is USABLE on
// each partition, while kIndexSql shows N/A for the partitioned index as a whole.
const char *const kIndPartitionSql =
    "SELECT io.owner AS \"INDEX_OWNER\", io.name AS \"INDEX_NAME\", 'NO' AS \"COMPOSITE\", s.name AS "
    "\"PARTITION_NAME\", 0 AS \"SUBPARTITION_COUNT\", s.high_value AS \"HIGH_VALUE\", "
    "COALESCE(length(s.high_value), "
    "0) AS \"HIGH_VALUE_LENGTH\", s.position AS \"PARTITION_POSITION\", 'USABLE' AS \"STATUS\", s.tablespace "
    "AS "
    "\"TABLESPACE_NAME\", 10 AS \"PCT_FREE\", 2 AS \"INI_TRANS\", 255 AS \"MAX_TRANS\", 8388608 AS "
    "\"INITIAL_EXTENT\", 1048576 AS \"NEXT_EXTENT\", 1 AS \"MIN_EXTENT\", 2147483645 AS \"MAX_EXTENT\", "
    "2147483645 AS \"MAX_SIZE\", NULL AS \"PCT_INCREASE\", NULL AS \"FREELISTS\", NULL AS "
    "\"FREELIST_GROUPS\", "
    "'YES' AS \"LOGGING\", 'DISABLED' AS \"COMPRESSION\", NULL AS \"BLEVEL\", NULL AS \"LEAF_BLOCKS\", NULL "
    "AS "
    "\"DISTINCT_KEYS\", NULL AS \"AVG_LEAF_BLOCKS_PER_KEY\", NULL AS \"AVG_DATA_BLOCKS_PER_KEY\", NULL AS "
    "\"CLUSTERING_FACTOR\", NULL AS \"NUM_ROWS\", NULL AS \"SAMPLE_SIZE\", NULL AS \"LAST_ANALYZED\", "
    "'DEFAULT' "
    "AS \"BUFFER_POOL\", 'DEFAULT' AS \"FLASH_CACHE\", 'DEFAULT' AS \"CELL_FLASH_CACHE\", 'NO' AS "
    "\"USER_STATS\", NULL AS \"PCT_DIRECT_ACCESS\", 'NO' AS \"GLOBAL_STATS\", NULL AS \"DOMIDX_OPSTATUS\", "
    "NULL "
    "AS \"PARAMETERS\", 'NO' AS \"INTERVAL\", 'YES' AS \"SEGMENT_CREATED\", i.table_id AS \"q$obj\" FROM "
    "main.\"q$partitions\" s JOIN main.\"q$objects\" io ON io.obj_id = s.obj_id JOIN main.\"q$indexes\" i ON "
    "i.obj_id = s.obj_id";

// The columns of the dictionary's own views. Their "q$obj" is negative where every user may
// read the view (the ALL_ views), so that ALL_ lists them as ALL_OBJECTS does. Where the catalog's rows give
// a column straight from a table, these rows CAST it to that column's type: SQLite merges a UNION ALL into a
// join of the view only when both sides' columns have the same affinities, and a join of these views that is
// not merged grows with the product of their rows.
QString selectOf(const QStringList &names, const QHash<QString, QString> &values, const char *idAndFrom)
{
    // The loop follows names and not the hash, whose order is not fixed, so the columns come out
    // in the view's order. A name without an entry becomes NULL under its own alias, which lets
    // one table of values serve lists of different length.
    QStringList select;
    for (const QString &n : names)
        select << values.value(n, QStringLiteral("NULL")) + QStringLiteral(" AS \"") + n + u'"';
    // idAndFrom must begin with the "q$obj" expression and go on with the FROM clause, since a
    // comma is put before it.
    return QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(", ") +
           QString::fromLatin1(idAndFrom);
}

// Makes a row for each column of each dictionary view, to be joined to kColumnSql by UNION ALL in
// both TAB_COLUMNS and TAB_COLS. ora_dictionary_columns() gives a view's columns as a JSON array
// and json_each numbers them from 0, so the first one gets COLUMN_ID 1. The owner is SYS for all
// of them, and names without an entry, such as NUM_DISTINCT, come out NULL.
QString dictionaryColumnRows(const QStringList &names)
{
    // j.value: [name, data type, data length, char length, char used]
    static const QHash<QString, QString> values = {
        {QStringLiteral("OWNER"), QStringLiteral("CAST('SYS' AS TEXT)")},
        {QStringLiteral("TABLE_NAME"), QStringLiteral("CAST(d.name AS TEXT)")},
        {QStringLiteral("COLUMN_NAME"), QStringLiteral("CAST(json_extract(j.value, '$[0]') AS TEXT)")},
        {QStringLiteral("DATA_TYPE"), QStringLiteral("CAST(json_extract(j.value, '$[1]') AS TEXT)")},
        {QStringLiteral("DATA_LENGTH"), QStringLiteral("CAST(json_extract(j.value, '$[2]') AS INTEGER)")},
        {QStringLiteral("DATA_PRECISION"), QStringLiteral("CAST(NULL AS INTEGER)")},
        {QStringLiteral("DATA_SCALE"), QStringLiteral("CAST(NULL AS INTEGER)")},
        {QStringLiteral("DATA_DEFAULT"), QStringLiteral("CAST(NULL AS TEXT)")},
        {QStringLiteral("NULLABLE"), QStringLiteral("'Y'")},
        {QStringLiteral("COLUMN_ID"), QStringLiteral("CAST(j.key + 1 AS INTEGER)")},
        {QStringLiteral("CHARACTER_SET_NAME"),
         QStringLiteral(
             "CASE WHEN json_extract(j.value, '$[1]') IN ('VARCHAR2', 'CLOB', 'LONG') THEN 'CHAR_CS' "
             "END")},
        {QStringLiteral("CHAR_COL_DECL_LENGTH"),
         QStringLiteral(
             "CASE WHEN json_extract(j.value, '$[1]') = 'VARCHAR2' THEN json_extract(j.value, '$[2]') "
             "END")},
        {QStringLiteral("GLOBAL_STATS"), QStringLiteral("'NO'")},
        {QStringLiteral("USER_STATS"), QStringLiteral("'NO'")},
        {QStringLiteral("CHAR_LENGTH"), QStringLiteral("json_extract(j.value, '$[3]')")},
        {QStringLiteral("CHAR_USED"), QStringLiteral("json_extract(j.value, '$[4]')")},
        {QStringLiteral("V80_FMT_IMAGE"), QStringLiteral("'NO'")},
        {QStringLiteral("DATA_UPGRADED"), QStringLiteral("'NO'")},
        {QStringLiteral("HIDDEN_COLUMN"), QStringLiteral("'NO'")},
        {QStringLiteral("VIRTUAL_COLUMN"), QStringLiteral("'NO'")},
        {QStringLiteral("INTERNAL_COLUMN_ID"), QStringLiteral("CAST(j.key + 1 AS INTEGER)")},
        {QStringLiteral("HISTOGRAM"), QStringLiteral("'NONE'")},
        {QStringLiteral("QUALIFIED_COL_NAME"), QStringLiteral("CAST(json_extract(j.value, '$[0]') AS TEXT)")},
    };
    // An unrestricted view with id 7 gets -7, which passes the first test of kVisible for every
    // user. A restricted view keeps 7 and so needs a privilege on it or an ANY TABLE privilege, as
    // a table does. The alias d used here and in the values above is set by the macro.
    return selectOf(
        names, values,
        "CAST(CASE WHEN d.restricted = 0 THEN -d.obj_id ELSE d.obj_id END AS INTEGER) AS \"q$obj\" "
        "FROM " QUARNEL_DICTIONARY_VIEWS ", json_each(ora_dictionary_columns(d.name)) j");
}

// ALL_ shows what the user owns, what it or its roles hold a privilege on, and every table
// to a holder of an ANY TABLE privilege.
const char *const kVisible =
    "(b.\"q$obj\" < 0 OR b.\"@OWNER@\" = ora_rights_user() OR EXISTS (SELECT 1 FROM main.\"q$objprivs\" p "
    "WHERE "
    "p.obj_id = b.\"q$obj\" "
    "AND "
    "(p.grantee = ora_rights_user() OR p.grantee IN @ROLES@)) OR EXISTS (SELECT 1 FROM @PRIVS@ "
    "WHERE "
    "privilege IN ('SELECT ANY TABLE', 'INSERT ANY TABLE', 'UPDATE ANY TABLE', 'DELETE ANY TABLE')))";

// Describes one group of three views. buildDefinitions() wraps the rows as a subquery named b and
// makes the DBA_, ALL_ and USER_ forms by changing only the filter and, for USER_, the column
// list.
struct Family
{
    // The prefix is put straight before it, so the family ALL_TABLES gives DBA_ALL_TABLES,
    // ALL_ALL_TABLES and USER_ALL_TABLES.
    const char *name;            // without the DBA_/ALL_/USER_ prefix
    // Entries are separated by bars, each a name, one space and a type code. The ALL_ form shows
    // the same list. Each name must be an alias in sql, except COLUMN_EXPRESSION, which
    // selectList() handles.
    const char *columns;         // the DBA_ form's columns
    // Must be a complete SELECT that can stand in parentheses. It may give more columns than are
    // listed: helpers such as "q$objtab" can be used in conditions without being shown.
    const char *sql;             // the rows of every owner, with "q$obj" (the table) for ALL_
    // Also put in place of @OWNER@ in kVisible, so that the ALL_ form shows users their own
    // objects. It must be one of the columns listed in columns, since a family with more rows
    // passes on only those and "q$obj".
    const char *owner;           // the column USER_ filters on
    // The names must match the list's exactly. The owner column can be dropped and still be
    // filtered on, because the filter reads the subquery b and not the view's select list.
    const char *userDrops;       // columns the USER_ form leaves out ("A|B")
    // Written against the alias b and applied to all three forms; nullptr keeps every row.
    const char *where = nullptr; // a condition on the family's rows
    // More rows of the same columns, made from the column names (LOB indexes among indexes);
    // the family's condition is not theirs.
    QString (*more)(const QStringList &names) = nullptr;
};

// The order here fixes the order of both tableViewNames() and the definitions. Families may share
// one query: the three table families all read kTableSql and are told apart by the list and by
// "q$objtab". An entry that gives more rows but no condition must write nullptr for where, as the
// members are filled in order; those left out at the end keep their nullptr defaults.
const Family kFamilies[] = {
    // Object tables are listed with ALL_TABLES and OBJECT_TABLES, never with TABLES.
    {"TABLES", kTableColumns, kTableSql, "OWNER", "OWNER", "b.\"q$objtab\" IS NULL"},
    {"ALL_TABLES", kAllTableColumns, kTableSql, "OWNER", "OWNER"},
    {"OBJECT_TABLES", kAllTableColumns, kTableSql, "OWNER", "OWNER", "b.\"q$objtab\" IS NOT NULL"},
    {"TAB_COLUMNS", kColumnColumns, kColumnSql, "OWNER", "OWNER", nullptr, dictionaryColumnRows},
    {"TAB_COLS", kColColumns, kColumnSql, "OWNER", "OWNER", nullptr, dictionaryColumnRows},
    {"TAB_COMMENTS", kTabCommentColumns, kTabCommentSql, "OWNER", "OWNER"},
    {"UPDATABLE_COLUMNS", kUpdatableColumnColumns, kUpdatableColumnSql, "OWNER", "OWNER"},
    {"COL_COMMENTS", kColCommentColumns, kColCommentSql, "OWNER", "OWNER"},
    {"UNUSED_COL_TABS", kUnusedColTabColumns, kUnusedColTabSql, "OWNER", "OWNER"},
    {"CONSTRAINTS", kConstraintColumns, kConstraintSql, "OWNER", ""},
    {"CONS_COLUMNS", kConsColumnColumns, kConsColumnSql, "OWNER", ""},
    {"INDEXES", kIndexColumns, kIndexSql, "OWNER", "OWNER", nullptr, storageviews::lobIndexRows},
    {"IND_COLUMNS", kIndColumnColumns, kIndKeySql, "INDEX_OWNER", "INDEX_OWNER|TABLE_OWNER"},
    {"IND_EXPRESSIONS", kIndExpressionColumns, kIndKeySql, "INDEX_OWNER", "INDEX_OWNER|TABLE_OWNER",
     "b.\"q$isexpr\""},
    {"PART_TABLES", kPartTableColumns, kPartTableSql, "OWNER", "OWNER"},
    {"TAB_PARTITIONS", kTabPartitionColumns, kTabPartitionSql, "TABLE_OWNER", "TABLE_OWNER"},
    {"PART_INDEXES", kPartIndexColumns, kPartIndexSql, "OWNER", "OWNER"},
    {"IND_PARTITIONS", kIndPartitionColumns, kIndPartitionSql, "INDEX_OWNER", "INDEX_OWNER"},
    {"LOBS", storageviews::kLobColumns, storageviews::kLobSql, "OWNER", "OWNER"},
    {"NESTED_TABLES", storageviews::kNestedTableColumns, storageviews::kNestedTableSql, "OWNER", "OWNER"},
};

// The family's column list as a select list over its rows; the expression column of
// DBA_IND_EXPRESSIONS is the key's text.
QString selectList(const QStringList &names)
{
    // Each name is qualified with b. SQLite can read a bare double-quoted name that matches no
    // column as a string, whereas a qualified one that is missing is an error, so a name absent
    // from the family's query does not pass unnoticed.
    QStringList out;
    for (const QString &n : names) {
        // The comparison is on the column's name alone, so any family that lists COLUMN_EXPRESSION
        // must give "q$expr" in its rows.
        if (n == QLatin1String("COLUMN_EXPRESSION"))
            out << QStringLiteral("b.\"q$expr\" AS \"COLUMN_EXPRESSION\"");
        else
            out << QStringLiteral("b.\"") + n + u'"';
    }
    return out.join(QStringLiteral(", "));
}

// Cuts each entry at its first space: "TABLE_NAME V30" gives TABLE_NAME. The order is kept, so the
// select list built from the result lines up with the types in the entries.
QStringList columnNames(const QStringList &parts)
{
    QStringList names;
    for (const QString &p : parts)
        names << p.section(u' ', 0, 0);
    return names;
}

// The monitored indexes of the current user.
const ViewDefinition kObjectUsage = {
    "V$OBJECT_USAGE", false,
    "INDEX_NAME V30|TABLE_NAME V30|MONITORING V3|USED V3|START_MONITORING V19|END_MONITORING V19",
    "SELECT io.name AS \"INDEX_NAME\", o.name AS \"TABLE_NAME\", x.monitoring AS \"MONITORING\", "
    "x.used AS \"USED\", x.start_monitoring AS \"START_MONITORING\", x.end_monitoring AS "
    "\"END_MONITORING\" FROM main.\"q$indinfo\" x JOIN main.\"q$objects\" io ON io.obj_id = "
    "x.obj_id JOIN main.\"q$indexes\" i ON i.obj_id = x.obj_id JOIN main.\"q$objects\" o ON "
    "o.obj_id = i.table_id WHERE x.start_monitoring IS NOT NULL AND io.owner = ora_rights_user()"};

// Each family gives its views in this order; tableViewNames() and buildDefinitions() agree.
constexpr const char *kFamilyPrefixes[] = {"DBA_", "ALL_", "USER_"};

// Turns each family into three definitions, DBA_, ALL_ and USER_ in that order, and adds
// V$OBJECT_USAGE at the end. For each family it first settles the row source, then the filters,
// then the texts. It is meant to run once, from tableViewDefinitions(): the texts it stores are
// never released, so another run would add a second set of them.
std::vector<ViewDefinition> buildDefinitions()
{
    // Being static, the store outlives the returned definitions. A deque adds at the end without
    // moving the elements it has, and nothing here changes or removes one, so the pointers already
    // given out stay valid.
    static std::deque<QByteArray> texts; // the definitions point into these
    // Stores the text as UTF-8 and returns a pointer into the store. Text that is built here has
    // to go through it, because the QString it comes from is gone when the loop moves on; string
    // literals do not need it.
    auto keep = [](const QString &s) {
        texts.push_back(s.toUtf8());
        return texts.back().constData();
    };
    std::vector<ViewDefinition> out;
    for (const Family &f : kFamilies) {
        // The parts keep their type codes and are used again for the USER_ form's column list;
        // names has only the names, for the SQL.
        const QStringList parts = QString::fromLatin1(f.columns).split(u'|');
        const QStringList names = columnNames(parts);
        QString rows = QString::fromUtf8(f.sql);
        // A copy that can be cleared, because a family with more rows uses up its condition inside
        // the union below.
        QString condition = f.where ? QString::fromLatin1(f.where) : QString();
        // Here the family's rows are replaced by a union of its own rows and the extra ones. What
        // follows treats the result as it would a plain query, so the owner and privilege filters
        // cover both kinds of rows.
        if (f.more) {
            // The names are not qualified, as the same list heads both halves. UNION ALL pairs
            // columns by position, and sharing one list is what keeps the halves in step.
            QStringList quoted;
            for (const QString &n : names)
                quoted << u'"' + n + u'"';
            // Both sides read a subquery, so that their columns' affinities are made alike.
            const QString list = QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) +
                                 QStringLiteral(", \"q$obj\" FROM (");
            // The result has the form SELECT list FROM (own rows) b WHERE condition UNION ALL
            // SELECT list FROM (extra rows) b. Both subqueries are named b, so the family's
            // condition can be used here unchanged. Only the listed columns and "q$obj" leave the
            // union; a helper such as "q$expr" would be lost to the filters outside.
            rows = list + rows + QStringLiteral(") b") +
                   (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) +
                   QStringLiteral(" UNION ALL ") + list + f.more(names) + QStringLiteral(") b");
            // The condition has been applied to the family's own rows. Left in place, where()
            // would add it again outside the union and test the extra rows with it as well.
            condition.clear();
        }
        // The name b is required by selectList(), kVisible, the families' conditions and the USER_
        // filter, which all refer to it.
        const QString from = QStringLiteral(" FROM (") + rows + QStringLiteral(") b");
        // For IND_COLUMNS the ownership test becomes b."INDEX_OWNER" = ora_rights_user(). Only
        // @OWNER@ is filled in here; @ROLES@ and @PRIVS@ stay in the definition's text.
        const QString all =
            QString::fromLatin1(kVisible).replace(QLatin1String("@OWNER@"), QString::fromLatin1(f.owner));
        // Joins the family's condition and a form's own filter. For USER_TABLES it gives WHERE
        // b."q$objtab" IS NULL AND b."OWNER" = ora_rights_user(). An extra filter that contains OR
        // must bring its own parentheses, as kVisible does, or the AND would bind to its first or
        // last term only.
        auto where = [&](const QString &extra) {
            QStringList c;
            if (!condition.isEmpty())
                c << condition;
            if (!extra.isEmpty())
                c << extra;
            // With neither part there is no WHERE at all, as in DBA_INDEXES, so the text can
            // always be added after the FROM clause.
            return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.join(QStringLiteral(" AND "));
        };
        const QString name = QString::fromLatin1(f.name);
        // The DBA_ and ALL_ forms share this text and differ only in the WHERE clause added to it.
        const QString select = QStringLiteral("SELECT ") + selectList(names) + from;
        // The DBA_ form shows every owner's rows, with the family's condition alone, and is the
        // only one of the three marked restricted. f.columns points to a literal and is passed on
        // as it is.
        out.push_back(
            {keep(QLatin1StringView(kFamilyPrefixes[0]) + name), true, f.columns, keep(select + where({}))});
        // The same columns as the DBA_ form, with kVisible to limit the rows to what the current
        // user may see.
        out.push_back({keep(QLatin1StringView(kFamilyPrefixes[1]) + name), false, f.columns,
                       keep(select + where(all))});

        // Empty parts are skipped, so the list holds only real column names.
        const QStringList drops = QString::fromLatin1(f.userDrops).split(u'|', Qt::SkipEmptyParts);
        // The whole entries are filtered, type codes included, since they give both the USER_
        // form's column list and, through columnNames(), its select list. Making both from one
        // list keeps their number and order equal.
        QStringList userParts;
        for (const QString &p : parts)
            if (!drops.contains(p.section(u' ', 0, 0)))
                userParts << p;
        // The filter names the owner column of b even though the select list normally leaves it
        // out. Comparing with ora_rights_user() limits the rows by ownership alone, so tables the
        // user merely has privileges on are not shown.
        const QString userSelect = QStringLiteral("SELECT ") + selectList(columnNames(userParts)) + from +
                                   where(QStringLiteral("b.\"") + QString::fromLatin1(f.owner) +
                                         QStringLiteral("\" = ora_rights_user()"));
        // Unlike f.columns, this column list is put together here, so it needs keep() as the name
        // and the SQL do.
        out.push_back({keep(QLatin1StringView(kFamilyPrefixes[2]) + name), false, keep(userParts.join(u'|')),
                       keep(userSelect)});
    }
    // Stands alone, with no DBA_ or ALL_ form, and its own SQL already filters on the current
    // user. Its pointers are to literals. tableViewNames() puts it last too, and the two must stay
    // in step.
    out.push_back(kObjectUsage);
    return out;
}

} // namespace

// Gives the names and restricted flags without building any SQL, by walking kFamilies and the
// prefixes in the same order as buildDefinitions(). Entry n here and entry n of
// tableViewDefinitions() are therefore the same view: with TABLES first, entries 0 to 2 are
// DBA_TABLES, ALL_TABLES and USER_TABLES.
std::span<const TableViewName> tableViewNames()
{
    // Filled on the first call and kept until the program ends, so the returned span stays valid
    // after the function returns.
    static const std::vector<TableViewName> names = [] {
        std::vector<TableViewName> out;
        for (const Family &f : kFamilies) {
            // The flag compares pointers and not texts. That works because prefix is a copy of the
            // array's own element, so it equals element 0 on the first turn, the DBA_ form.
            for (const char *prefix : kFamilyPrefixes)
                out.push_back({QByteArray(prefix) + f.name, prefix == kFamilyPrefixes[0]});
        }
        // The flag is read from the definition itself, so the two lists cannot disagree about it.
        out.push_back({QByteArray(kObjectUsage.name), kObjectUsage.restricted});
        return out;
    }();
    return names;
}

// Gives the full definitions, with columns and SQL. The texts are built on the first call, and
// later calls return the same ones.
std::span<const ViewDefinition> tableViewDefinitions()
{
    // The static makes buildDefinitions() run once even if several threads arrive together, which
    // matters because its store of texts has no lock of its own. The span and the pointers in the
    // definitions remain usable until static objects are destroyed at exit.
    static const std::vector<ViewDefinition> definitions = buildDefinitions();
    return definitions;
}

} // namespace engine
