// LOB segments and indexes and nested-table storage in the dictionary. A LOB column's
// segment and index have Oracle's system names (SYS_LOB/SYS_IL, the table's object number
// and the column's number) and BasicFile defaults; nothing is stored under those names.

#include "engine/catalog/SystemViewsStorage.h"

#include <QHash>

namespace engine::storageviews {

// The LOB columns of tables, with the names of their segment and index.
#define QUARNEL_LOB_COLUMNS                                                                                  \
    "FROM main.\"q$objects\" o JOIN main.\"q$columns\" c ON c.obj_id = o.obj_id LEFT JOIN "                  \
    "main.\"q$tabinfo\" t ON t.obj_id = o.obj_id LEFT JOIN main.\"q$partobj\" p ON p.obj_id = o.obj_id "     \
    "WHERE o.type = 'TABLE' AND c.type_name IN ('CLOB', 'NCLOB', 'BLOB')"

// Gives the tablespace from q$tabinfo when the table has a row there with one set, else the
// object's own. The CASE has no ELSE, so a LOB of a temporary table shows NULL. It relies on the
// aliases o and t of QUARNEL_LOB_COLUMNS, and both the LOBS rows and the LOB index rows use it, so
// a segment and its index report the same place.
#define QUARNEL_LOB_TABLESPACE "CASE WHEN o.temporary = 'N' THEN COALESCE(t.tablespace, o.tablespace) END"

// Each entry is a name, a space and a type code. The view's select list is built from these names,
// so each one must also be an alias in kLobSql; the order shown to users comes from here.
const char *const kLobColumns =
    "OWNER V30|TABLE_NAME V30|COLUMN_NAME V4000|SEGMENT_NAME V30|TABLESPACE_NAME V30|INDEX_NAME V30|CHUNK N|"
    "PCTVERSION N|RETENTION N|FREEPOOLS N|CACHE V10|LOGGING V7|ENCRYPT V4|COMPRESSION V6|DEDUPLICATION V15|"
    "IN_ROW V3|FORMAT V15|PARTITIONED V3|SECUREFILE V3|SEGMENT_CREATED V3";

// Gives one row for each LOB column of a table. The names are zero-padded from the two numbers:
// object 123, column 4 gives SYS_LOB0000000123C00004$$ and SYS_IL0000000123C00004$$. A partitioned
// table shows LOGGING as NONE, and SEGMENT_CREATED is YES only for a permanent table that is not
// partitioned. "q$obj" is the table, since a LOB has no object of its own in the catalog.
const char *const kLobSql =
    "SELECT o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", c.name AS \"COLUMN_NAME\", "
    "printf('SYS_LOB%010dC%05d$$', o.obj_id, c.column_id) AS \"SEGMENT_NAME\", " QUARNEL_LOB_TABLESPACE
    " AS \"TABLESPACE_NAME\", printf('SYS_IL%010dC%05d$$', o.obj_id, c.column_id) AS \"INDEX_NAME\", 8192 AS "
    "\"CHUNK\", NULL AS \"PCTVERSION\", 900 AS \"RETENTION\", NULL AS \"FREEPOOLS\", 'NO' AS \"CACHE\", "
    "CASE WHEN p.obj_id IS NULL THEN COALESCE(t.logging, 'YES') ELSE 'NONE' END AS \"LOGGING\", 'NONE' AS "
    "\"ENCRYPT\", 'NONE' AS \"COMPRESSION\", 'NONE' AS \"DEDUPLICATION\", 'YES' AS \"IN_ROW\", CASE WHEN "
    "c.type_name = 'BLOB' THEN 'NOT APPLICABLE' ELSE 'ENDIAN NEUTRAL' END AS \"FORMAT\", CASE WHEN p.obj_id "
    "IS NULL THEN 'NO' ELSE 'YES' END AS \"PARTITIONED\", 'NO' AS \"SECUREFILE\", CASE WHEN o.temporary = "
    "'N' AND p.obj_id IS NULL THEN 'YES' ELSE 'NO' END AS \"SEGMENT_CREATED\", o.obj_id AS "
    "\"q$obj\" " QUARNEL_LOB_COLUMNS;

// OWNER and TABLE_NAME are those of the storage table, while the PARENT_ columns name the table
// whose column it holds. The rows' "q$obj" is the parent, so a privilege on the parent is what
// makes a nested table appear in the ALL_ form.
const char *const kNestedTableColumns =
    "OWNER V30|TABLE_NAME V30|TABLE_TYPE_OWNER V30|TABLE_TYPE_NAME V30|PARENT_TABLE_NAME V30|"
    "PARENT_TABLE_COLUMN V4000|STORAGE_SPEC V30|RETURN_TYPE V20|ELEMENT_SUBSTITUTABLE V25";

// An element is substitutable when it is of an object type that is not final.
const char *const kNestedTableSql =
    "SELECT o.owner AS \"OWNER\", o.name AS \"TABLE_NAME\", n.type_owner AS \"TABLE_TYPE_OWNER\", "
    "n.type_name "
    "AS \"TABLE_TYPE_NAME\", po.name AS \"PARENT_TABLE_NAME\", n.column_name AS \"PARENT_TABLE_COLUMN\", "
    "n.storage_spec AS \"STORAGE_SPEC\", n.return_type AS \"RETURN_TYPE\", CASE WHEN EXISTS (SELECT 1 FROM "
    "main.\"q$objects\" tt JOIN main.\"q$types\" ct ON ct.obj_id = tt.obj_id JOIN main.\"q$objects\" et ON "
    "et.owner = ct.elem_type_owner AND et.name = ct.elem_type_name AND et.type = 'TYPE' JOIN "
    "main.\"q$types\" e ON e.obj_id = et.obj_id WHERE tt.owner = n.type_owner AND tt.name = n.type_name AND "
    "tt.type = 'TYPE' AND e.typecode = 'OBJECT' AND e.final = 'NO') THEN 'Y' ELSE 'N' END AS "
    "\"ELEMENT_SUBSTITUTABLE\", po.obj_id AS \"q$obj\" FROM main.\"q$nested_tables\" n JOIN "
    "main.\"q$objects\" "
    "o ON o.obj_id = n.storage_id JOIN main.\"q$objects\" po ON po.obj_id = n.parent_id";

// Builds a bare SELECT that buildDefinitions() places as the second half of a UNION ALL with the
// ordinary indexes. For the names OWNER and BLEVEL the list becomes o.owner AS "OWNER", NULL AS
// "BLEVEL", o.obj_id AS "q$obj".
QString lobIndexRows(const QStringList &names)
{
    // The values are SQL expressions and not data, so text literals carry their own single quotes
    // and numbers stand bare. They may use only the aliases o, c, t and p of QUARNEL_LOB_COLUMNS.
    // INDEX_NAME must keep the same format as in kLobSql, or the LOBS and INDEXES views would name
    // one index in two ways.
    static const QHash<QString, QString> values = {
        {QStringLiteral("OWNER"), QStringLiteral("o.owner")},
        {QStringLiteral("INDEX_NAME"), QStringLiteral("printf('SYS_IL%010dC%05d$$', o.obj_id, c.column_id)")},
        {QStringLiteral("INDEX_TYPE"), QStringLiteral("'LOB'")},
        {QStringLiteral("TABLE_OWNER"), QStringLiteral("o.owner")},
        {QStringLiteral("TABLE_NAME"), QStringLiteral("o.name")},
        {QStringLiteral("TABLE_TYPE"), QStringLiteral("'TABLE'")},
        {QStringLiteral("UNIQUENESS"), QStringLiteral("'UNIQUE'")},
        {QStringLiteral("COMPRESSION"), QStringLiteral("'DISABLED'")},
        {QStringLiteral("TABLESPACE_NAME"), QStringLiteral(QUARNEL_LOB_TABLESPACE)},
        {QStringLiteral("INI_TRANS"), QStringLiteral("2")},
        {QStringLiteral("MAX_TRANS"), QStringLiteral("255")},
        {QStringLiteral("INITIAL_EXTENT"), QStringLiteral("CASE WHEN o.temporary = 'N' THEN 65536 END")},
        {QStringLiteral("NEXT_EXTENT"), QStringLiteral("CASE WHEN o.temporary = 'N' THEN 1048576 END")},
        {QStringLiteral("MIN_EXTENTS"), QStringLiteral("CASE WHEN o.temporary = 'N' THEN 1 END")},
        {QStringLiteral("MAX_EXTENTS"), QStringLiteral("CASE WHEN o.temporary = 'N' THEN 2147483645 END")},
        {QStringLiteral("PCT_FREE"), QStringLiteral("10")},
        {QStringLiteral("LOGGING"), QStringLiteral("COALESCE(t.logging, 'YES')")},
        {QStringLiteral("STATUS"), QStringLiteral("CASE WHEN p.obj_id IS NULL THEN 'VALID' ELSE 'N/A' END")},
        {QStringLiteral("DEGREE"), QStringLiteral("'0'")},
        {QStringLiteral("INSTANCES"), QStringLiteral("'0'")},
        {QStringLiteral("PARTITIONED"),
         QStringLiteral("CASE WHEN p.obj_id IS NULL THEN 'NO' ELSE 'YES' END")},
        {QStringLiteral("TEMPORARY"), QStringLiteral("o.temporary")},
        {QStringLiteral("GENERATED"), QStringLiteral("'Y'")},
        {QStringLiteral("SECONDARY"), QStringLiteral("'N'")},
        {QStringLiteral("BUFFER_POOL"), QStringLiteral("'DEFAULT'")},
        {QStringLiteral("FLASH_CACHE"), QStringLiteral("'DEFAULT'")},
        {QStringLiteral("CELL_FLASH_CACHE"), QStringLiteral("'DEFAULT'")},
        {QStringLiteral("USER_STATS"), QStringLiteral("'NO'")},
        {QStringLiteral("GLOBAL_STATS"), QStringLiteral("'NO'")},
        {QStringLiteral("JOIN_INDEX"), QStringLiteral("'NO'")},
        {QStringLiteral("IOT_REDUNDANT_PKEY_ELIM"), QStringLiteral("'NO'")},
        {QStringLiteral("DROPPED"), QStringLiteral("'NO'")},
        {QStringLiteral("VISIBILITY"), QStringLiteral("'VISIBLE'")},
        {QStringLiteral("SEGMENT_CREATED"),
         QStringLiteral("CASE WHEN o.temporary = 'N' AND p.obj_id IS NULL THEN 'YES' ELSE 'NO' END")},
    };
    // A name with no entry, such as PREFIX_LENGTH or DURATION, still gets a column, as NULL under
    // its own alias, because the caller selects every name from this result.
    QStringList select;
    for (const QString &n : names)
        select << values.value(n, QStringLiteral("NULL")) + QStringLiteral(" AS \"") + n + u'"';
    // The id is the table's and is added whatever names were asked for: the ALL_ form checks
    // privileges on it.
    select << QStringLiteral("o.obj_id AS \"q$obj\"");
    // The macro starts with its own FROM, so a space is enough to join them. It is the same row
    // source as kLobSql, which gives each LOBS row exactly one index row.
    return QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + u' ' +
           QString::fromLatin1(QUARNEL_LOB_COLUMNS);
}

} // namespace engine::storageviews
