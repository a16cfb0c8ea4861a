// The dictionary of schema objects as such (DBA_OBJECTS, SYS.OBJ$, dependencies) and of the
// objects that are neither tables nor stored code: sequences, synonyms, database links,
// clusters, views and object types.

#include "engine/catalog/SystemViews.h"

namespace engine {

namespace {

// An object (alias o) the session may see: its own, PUBLIC's, granted to it or to one of its
// roles, or reachable through one of the given ANY privileges.
#define Q_VISIBLE(o, anyPrivileges)                                                                          \
    "(" o ".owner IN (ora_rights_user(), 'PUBLIC') OR EXISTS (SELECT 1 FROM main.\"q$objprivs\" p WHERE "    \
    "p.obj_id = " o                                                                                          \
    ".obj_id AND (p.grantee = ora_rights_user() OR p.grantee IN @ROLES@)) OR EXISTS (SELECT 1 FROM "         \
    "@PRIVS@ WHERE privilege IN (" anyPrivileges ")))"

// A view of the dictionary's (alias d) the session may read though restricted: by SELECT ANY
// DICTIONARY, an enabled SELECT_CATALOG_ROLE or a grant on it.
#define Q_DICTIONARY_READ(d)                                                                                 \
    "('SELECT_CATALOG_ROLE' IN @ROLES@ OR " Q_VISIBLE(d, "'SELECT ANY DICTIONARY'") ")"

// An object (alias o) of any kind the session may see, each kind only through the ANY
// privileges that reach it: its own, PUBLIC's, granted to it or to one of its roles (a body
// through a DEBUG grant on its specification, as ALL_SOURCE has it), or an ANY privilege of its
// kind (code as ALL_SOURCE shows it: EXECUTE, CREATE or DEBUG ANY PROCEDURE; a body only through
// the last two; a trigger through CREATE ANY TRIGGER).
#define Q_KIND_VISIBLE(o)                                                                                    \
    "(" o ".owner IN (ora_rights_user(), 'PUBLIC') OR EXISTS (SELECT 1 FROM main.\"q$objprivs\" p WHERE "    \
    "p.obj_id = " o ".obj_id AND (p.grantee = ora_rights_user() OR p.grantee IN @ROLES@)) OR (" o            \
    ".type IN ('PACKAGE BODY', 'TYPE BODY') AND EXISTS (SELECT 1 FROM main.\"q$objprivs\" p JOIN "           \
    "main.\"q$objects\" g ON g.obj_id = p.obj_id WHERE g.owner = " o ".owner AND g.name = " o ".name AND "   \
    "g.type = substr(" o ".type, 1, length(" o ".type) - 5) AND p.privilege = 'DEBUG' AND (p.grantee = "     \
    "ora_rights_user() OR p.grantee IN @ROLES@))) OR EXISTS (SELECT 1 FROM @PRIVS@ WHERE privilege IN "      \
    "(SELECT k.privilege FROM (" Q_KIND_ANY ") k WHERE k.type = " o ".type)))"

// The ANY privileges that show an object of each kind in the ALL_ views: the table privileges
// the objects of a table's namespace and what stands on them, each other kind its own.
#define Q_KIND_ANY                                                                                           \
    "SELECT t.column1 AS type, a.column1 AS privilege FROM (VALUES ('TABLE'), ('VIEW'), ('MATERIALIZED "     \
    "VIEW'), ('INDEX'), ('CLUSTER'), ('SYNONYM')) t, (VALUES ('SELECT ANY TABLE'), ('INSERT ANY TABLE'), "   \
    "('UPDATE ANY TABLE'), ('DELETE ANY "                                                                    \
    "TABLE')) a UNION ALL SELECT 'SEQUENCE', column1 FROM (VALUES ('SELECT ANY SEQUENCE'), ('ALTER ANY "     \
    "SEQUENCE')) UNION ALL SELECT t.column1, a.column1 FROM (VALUES ('PROCEDURE'), ('FUNCTION'), "           \
    "('PACKAGE')) t, (VALUES ('EXECUTE ANY PROCEDURE'), ('CREATE ANY PROCEDURE'), ('DEBUG ANY PROCEDURE')) " \
    "a UNION ALL SELECT 'PACKAGE BODY', column1 FROM (VALUES ('CREATE ANY PROCEDURE'), ('DEBUG ANY "         \
    "PROCEDURE')) UNION ALL SELECT 'TYPE', column1 FROM (VALUES ('EXECUTE ANY TYPE'), ('CREATE ANY TYPE'), " \
    "('ALTER ANY TYPE'), ('DROP ANY TYPE'), ('DEBUG ANY PROCEDURE')) UNION ALL SELECT 'TYPE BODY', column1 " \
    "FROM (VALUES ('CREATE ANY TYPE'), "                                                                     \
    "('DEBUG ANY PROCEDURE')) UNION ALL SELECT 'TRIGGER', 'CREATE ANY TRIGGER' UNION ALL SELECT 'SYNONYM', " \
    "column1 FROM (VALUES ('CREATE ANY SYNONYM'), ('DROP ANY SYNONYM'))"

// Oracle's object type numbers (OBJ$.TYPE#).
#define Q_TYPE_NUMBER(t)                                                                                     \
    "CASE " t " WHEN 'INDEX' THEN 1 WHEN 'TABLE' THEN 2 WHEN 'CLUSTER' THEN 3 WHEN 'VIEW' THEN 4 WHEN "      \
    "'SYNONYM' THEN 5 WHEN 'SEQUENCE' THEN 6 WHEN 'PROCEDURE' THEN 7 WHEN 'FUNCTION' THEN 8 WHEN 'PACKAGE' " \
    "THEN 9 WHEN 'PACKAGE BODY' THEN 11 WHEN 'TRIGGER' THEN 12 WHEN 'TYPE' THEN 13 WHEN 'TYPE BODY' THEN "   \
    "14 "                                                                                                    \
    "WHEN 'TABLE PARTITION' THEN 19 WHEN 'INDEX PARTITION' THEN 20 WHEN 'LIBRARY' THEN 22 WHEN 'DIRECTORY' " \
    "THEN 23 WHEN 'QUEUE' THEN 24 WHEN 'JAVA SOURCE' THEN 28 WHEN 'JAVA CLASS' THEN 29 WHEN 'JAVA "          \
    "RESOURCE' "                                                                                             \
    "THEN 30 WHEN 'INDEXTYPE' THEN 32 WHEN 'OPERATOR' THEN 33 WHEN 'MATERIALIZED VIEW' THEN 42 WHEN "        \
    "'DIMENSION' THEN 43 WHEN 'CONTEXT' THEN 44 ELSE 0 END"

// Every object as DBA_OBJECTS lists it: the catalog's objects, the database links and the
// dictionary views with their public synonyms. Columns: owner, name, obj_id, data_obj_id, type,
// created, last_ddl, status, temporary, generated, namespace, restricted (dictionary only).
#define Q_ALL_OBJECTS                                                                                        \
    "SELECT owner, name, obj_id, CASE WHEN type IN ('TABLE', 'INDEX', 'CLUSTER') THEN obj_id END AS "        \
    "data_obj_id, type, created, last_ddl, status, temporary, generated, namespace, NULL AS restricted "     \
    "FROM "                                                                                                  \
    "main.\"q$objects\" UNION ALL SELECT owner, name, NULL, NULL, 'DATABASE LINK', created, created, "       \
    "'VALID', 'N', 'N', NULL, NULL FROM main.\"q$db_links\" UNION ALL SELECT 'SYS', d.name, d.obj_id, "      \
    "NULL, "                                                                                                 \
    "'VIEW', m.value, m.value, 'VALID', 'N', 'N', 1, "                                                       \
    "d.restricted FROM @DICTIONARY@ d, main.\"q$meta\" m "                                                   \
    "WHERE m.key = 'created' UNION ALL SELECT 'PUBLIC', d.name, d.obj_id + 5000, NULL, 'SYNONYM', m.value, " \
    "m.value, 'VALID', 'N', 'N', 1, 0 FROM @DICTIONARY@ d, main.\"q$meta\" m WHERE m.key = 'created' AND "   \
    "d.name <> 'OBJ$'"

// The select list DBA_OBJECTS, ALL_OBJECTS and USER_OBJECTS share, without a FROM, as each puts
// Q_ALL_OBJECTS behind it in parentheses. The column names carry no alias, so the list works
// whether or not the caller names the subquery o. TIMESTAMP is the creation time as text with a
// colon in place of the blank: a value of the form YYYY-MM-DD HH:MM:SS comes out as
// YYYY-MM-DD:HH:MM:SS, the 19 characters its V19 allows.
#define Q_OBJECT_COLUMNS                                                                                     \
    "name AS \"OBJECT_NAME\", NULL AS \"SUBOBJECT_NAME\", obj_id AS \"OBJECT_ID\", data_obj_id AS "          \
    "\"DATA_OBJECT_ID\", type AS \"OBJECT_TYPE\", created AS \"CREATED\", last_ddl AS \"LAST_DDL_TIME\", "   \
    "replace(created, ' ', ':') AS \"TIMESTAMP\", status AS \"STATUS\", temporary AS \"TEMPORARY\", "        \
    "generated AS \"GENERATED\", 'N' AS \"SECONDARY\", namespace AS \"NAMESPACE\", NULL AS \"EDITION_NAME\""

// The 14 columns of Q_OBJECT_COLUMNS in the same order; a column added to one must be added to the
// other at the same place. The code after a name is a type letter, with a width where the letter
// is V. OBJECT_NAME is V128 where other names have V30, because database links are listed here as
// objects too and their names may be that long, as DB_LINK has it.
#define Q_OBJECTS_HEAD                                                                                       \
    "OBJECT_NAME V128|SUBOBJECT_NAME V30|OBJECT_ID N|DATA_OBJECT_ID N|OBJECT_TYPE V19|CREATED D|"            \
    "LAST_DDL_TIME D|TIMESTAMP V19|STATUS V7|TEMPORARY V1|GENERATED V1|SECONDARY V1|NAMESPACE N|"            \
    "EDITION_NAME V30"

// LAST_NUMBER as Oracle keeps it: the high-water mark of the values reserved, which the
// sequences' reservations copy into the catalog.
#define Q_LAST_NUMBER "s.last_number"

// Unlike Q_OBJECT_COLUMNS this carries its own FROM and join and stops before any WHERE, so a view
// puts the owner column in front and adds its filter behind with WHERE. The name and owner are not
// taken from q$sequences but from the row of q$objects with the same obj_id, under the alias o
// that the visibility tests expect. As the join is an inner one, a sequence without its object row
// is not listed.
#define Q_SEQUENCE_COLUMNS                                                                                   \
    "o.name AS \"SEQUENCE_NAME\", s.min_value AS \"MIN_VALUE\", s.max_value AS \"MAX_VALUE\", "              \
    "s.increment_by "                                                                                        \
    "AS \"INCREMENT_BY\", s.cycle_flag AS \"CYCLE_FLAG\", s.order_flag AS \"ORDER_FLAG\", s.cache_size AS "  \
    "\"CACHE_SIZE\", " Q_LAST_NUMBER                                                                         \
    " AS \"LAST_NUMBER\" FROM main.\"q$sequences\" s JOIN main.\"q$objects\" "                               \
    "o ON o.obj_id = s.obj_id"

// A whole query, to be wrapped in parentheses by its callers: the catalog's synonyms and, for each
// dictionary view but OBJ$, a PUBLIC synonym of the same name that points to SYS. The halves of
// the UNION ALL match by position, and the first names the columns. The offset of 5000 must stay
// the one Q_ALL_OBJECTS uses, so that a synonym has one id in both: a view with id 100 has its
// synonym at 5100. obj_id is selected for Q_VISIBLE, which looks up grants by it.
#define Q_SYNONYMS                                                                                           \
    "SELECT o.owner, o.name, o.obj_id, s.table_owner, s.table_name, s.db_link FROM main.\"q$synonyms\" s "   \
    "JOIN main.\"q$objects\" o ON o.obj_id = s.obj_id UNION ALL SELECT 'PUBLIC', d.name, d.obj_id + 5000, "  \
    "'SYS', d.name, NULL FROM @DICTIONARY@ d WHERE d.name <> 'OBJ$'"

// Only the names, tablespace, key size, cluster type, hash keys, hash expression and single-table
// flag come from the catalog; the storage figures are constants. FUNCTION tests for INDEX first,
// since an index cluster with no hash expression would otherwise show DEFAULT2. The padding is
// part of the values: DEGREE is nine blanks and a 1, its literal running on over two string
// pieces, and SINGLE_TABLE is four blanks and a letter, so a comparison with a bare 'Y' finds
// nothing. A NULL single_table falls to the ELSE and shows N.
#define Q_CLUSTER_COLUMNS                                                                                    \
    "o.name AS \"CLUSTER_NAME\", c.tablespace AS \"TABLESPACE_NAME\", 10 AS \"PCT_FREE\", 40 AS "            \
    "\"PCT_USED\", "                                                                                         \
    "c.key_size AS \"KEY_SIZE\", 2 AS \"INI_TRANS\", 255 AS \"MAX_TRANS\", 65536 AS \"INITIAL_EXTENT\", "    \
    "1048576 AS \"NEXT_EXTENT\", 1 AS \"MIN_EXTENTS\", 2147483645 AS \"MAX_EXTENTS\", NULL AS "              \
    "\"PCT_INCREASE\", NULL AS \"FREELISTS\", NULL AS \"FREELIST_GROUPS\", NULL AS \"AVG_BLOCKS_PER_KEY\", " \
    "c.cluster_type AS \"CLUSTER_TYPE\", CASE WHEN c.cluster_type = 'INDEX' THEN NULL WHEN "                 \
    "c.hash_expression "                                                                                     \
    "IS NULL THEN 'DEFAULT2' ELSE 'HASH EXPRESSION' END AS \"FUNCTION\", c.hashkeys AS \"HASHKEYS\", '     " \
    "    1' AS \"DEGREE\", '         1' AS \"INSTANCES\", '    N' AS \"CACHE\", 'DEFAULT' AS "               \
    "\"BUFFER_POOL\", "                                                                                      \
    "CASE c.single_table WHEN 'Y' THEN '    Y' ELSE '    N' END AS \"SINGLE_TABLE\", 'DISABLED' AS "         \
    "\"DEPENDENCIES\" FROM main.\"q$clusters\" c JOIN main.\"q$objects\" o ON o.obj_id = c.obj_id"

// The widths fit the padded constants of Q_CLUSTER_COLUMNS: V10 for DEGREE and INSTANCES, V5 for
// CACHE and SINGLE_TABLE. FUNCTION is V15, the exact length of 'HASH EXPRESSION', so a longer text
// there needs a wider column here.
#define Q_CLUSTERS_HEAD                                                                                      \
    "CLUSTER_NAME V30|TABLESPACE_NAME V30|PCT_FREE N|PCT_USED N|KEY_SIZE N|INI_TRANS N|MAX_TRANS N|"         \
    "INITIAL_EXTENT N|NEXT_EXTENT N|MIN_EXTENTS N|MAX_EXTENTS N|PCT_INCREASE N|FREELISTS N|FREELIST_GROUPS " \
    "N|"                                                                                                     \
    "AVG_BLOCKS_PER_KEY N|CLUSTER_TYPE V5|FUNCTION V15|HASHKEYS N|DEGREE V10|INSTANCES V10|CACHE V5|"        \
    "BUFFER_POOL V7|SINGLE_TABLE V5|DEPENDENCIES V8"

// q$objects is joined twice, as o for the cluster and as tb for the table placed in it. The alias
// o has to stay the cluster's, because the views take OWNER from it and filter on it. A table of
// another schema is therefore listed under the owner of the cluster, and its own owner is not
// shown. A cluster that holds no table yet has no rows here, though Q_CLUSTER_COLUMNS still lists
// it.
#define Q_CLU_COLUMNS                                                                                        \
    "o.name AS \"CLUSTER_NAME\", t.clu_column AS \"CLU_COLUMN_NAME\", tb.name AS \"TABLE_NAME\", "           \
    "t.tab_column AS \"TAB_COLUMN_NAME\" FROM main.\"q$cluster_tables\" t JOIN main.\"q$objects\" o ON "     \
    "o.obj_id = t.cluster_id JOIN main.\"q$objects\" tb ON tb.obj_id = t.table_id"

// This fragment already ends in a WHERE, so a view adds its own filter with AND; a second WHERE
// would be a syntax error. Q_VISIBLE can follow that AND as it stands, because its chain of ORs is
// enclosed in parentheses. Index clusters and hash clusters on the default function have no
// expression stored and drop out through the NULL test.
#define Q_HASH_EXPRESSIONS                                                                                   \
    "o.name AS \"CLUSTER_NAME\", c.hash_expression AS \"HASH_EXPRESSION\" FROM main.\"q$clusters\" c JOIN "  \
    "main.\"q$objects\" o ON o.obj_id = c.obj_id WHERE c.hash_expression IS NOT NULL"

// The view's query and its WITH clause as they were written.
#define Q_VIEW_TEXT                                                                                          \
    "v.text || COALESCE(v.option_text, CASE WHEN v.read_only = 'Y' THEN ' WITH READ ONLY' WHEN "             \
    "v.check_option = 'Y' THEN ' WITH CHECK OPTION' ELSE '' END)"

// The cast to BLOB makes length() count bytes and not characters, so in a UTF-8 database an
// accented letter of two bytes adds two. Text and length are both built from Q_VIEW_TEXT and so
// agree: a query of 18 characters marked read-only, with no option text stored, gets the 15 of '
// WITH READ ONLY' and shows 33. The empty ELSE in that macro matters, since joining a NULL to the
// text would make all of it NULL. There is no WHERE yet, so callers may add one or go on with
// UNION ALL.
#define Q_VIEW_COLUMNS                                                                                       \
    "o.name AS \"VIEW_NAME\", length(CAST(" Q_VIEW_TEXT " AS BLOB)) AS \"TEXT_LENGTH\", " Q_VIEW_TEXT        \
    " AS \"TEXT\", NULL AS \"TYPE_TEXT_LENGTH\", NULL AS \"TYPE_TEXT\", NULL AS \"OID_TEXT_LENGTH\", NULL "  \
    "AS "                                                                                                    \
    "\"OID_TEXT\", NULL AS \"VIEW_TYPE_OWNER\", NULL AS \"VIEW_TYPE\", NULL AS \"SUPERVIEW_NAME\", 'N' AS "  \
    "\"EDITIONING_VIEW\", CASE WHEN v.read_only = 'Y' THEN 'Y' ELSE 'N' END AS \"READ_ONLY\" FROM "          \
    "main.\"q$views\" v JOIN main.\"q$objects\" o ON o.obj_id = v.obj_id"

// The dictionary's own views (alias d, with name, obj_id and restricted), their text the query
// each is made of.
#define Q_DICTIONARY_VIEW_COLUMNS                                                                            \
    "d.name AS \"VIEW_NAME\", length(CAST(ora_dictionary_text(d.name) AS BLOB)) AS \"TEXT_LENGTH\", "        \
    "ora_dictionary_text(d.name) AS \"TEXT\", NULL AS \"TYPE_TEXT_LENGTH\", NULL AS \"TYPE_TEXT\", NULL AS " \
    "\"OID_TEXT_LENGTH\", NULL AS \"OID_TEXT\", NULL AS \"VIEW_TYPE_OWNER\", NULL AS \"VIEW_TYPE\", NULL "   \
    "AS "                                                                                                    \
    "\"SUPERVIEW_NAME\", 'N' AS \"EDITIONING_VIEW\", 'N' AS \"READ_ONLY\" FROM (SELECT 'SYS' AS owner, "     \
    "name, "                                                                                                 \
    "obj_id, restricted FROM " QUARNEL_DICTIONARY_VIEWS ") d"

// A complete query, the same for DICTIONARY and DICT, so that the two cannot drift apart. The
// inner select adds 'SYS' as the owner because Q_DICTIONARY_READ tests d.owner as well as
// d.obj_id; through that owner a session with the rights of SYS sees each restricted view. An
// unrestricted view is listed for everybody, and the privilege tests matter only where restricted
// is not 0. DUAL and OBJ$ are left out for every session, and COMMENTS has no text to show.
#define Q_DICTIONARY_LIST                                                                                    \
    "SELECT d.name AS \"TABLE_NAME\", NULL AS \"COMMENTS\" FROM (SELECT 'SYS' AS owner, name, obj_id, "      \
    "restricted FROM " QUARNEL_DICTIONARY_VIEWS                                                              \
    ") d WHERE d.name NOT IN ('DUAL', 'OBJ$') AND (d.restricted = 0 OR " Q_DICTIONARY_READ("d") ")"

// These 12 columns describe two select lists at once, Q_VIEW_COLUMNS and
// Q_DICTIONARY_VIEW_COLUMNS, which DBA_VIEWS, ALL_VIEWS and USER_VIEWS join by UNION ALL. SQLite
// matches the halves by position and not by name, so a column moved in one list only would put
// values under the wrong heading without an error. TEXT has the code L and no width, as a view's
// query may be of any length.
#define Q_VIEWS_HEAD                                                                                         \
    "VIEW_NAME V30|TEXT_LENGTH N|TEXT L|TYPE_TEXT_LENGTH N|TYPE_TEXT V4000|OID_TEXT_LENGTH N|OID_TEXT "      \
    "V4000|"                                                                                                 \
    "VIEW_TYPE_OWNER V30|VIEW_TYPE V30|SUPERVIEW_NAME V30|EDITIONING_VIEW V1|READ_ONLY V1"

// TYPE_OID is made from the object id, written in hexadecimal and filled with zeros to 32 digits:
// id 255 gives 30 zeros and FF. It therefore stays the same as long as the id does. Attributes and
// methods are counted by subqueries of their own instead of joins: a type with none of them is
// still listed with 0, and one with 3 attributes and 2 methods shows 3 and 2, where joining both
// tables would yield 6 rows. No WHERE follows the join, so callers begin their filter with one.
#define Q_TYPE_COLUMNS                                                                                       \
    "o.name AS \"TYPE_NAME\", printf('%032X', o.obj_id) AS \"TYPE_OID\", t.typecode AS \"TYPECODE\", "       \
    "(SELECT COUNT(*) FROM main.\"q$type_attrs\" a WHERE a.obj_id = o.obj_id) AS \"ATTRIBUTES\", (SELECT "   \
    "COUNT(*) FROM main.\"q$type_methods\" m WHERE m.obj_id = o.obj_id) AS \"METHODS\", 'NO' AS "            \
    "\"PREDEFINED\", t.incomplete AS \"INCOMPLETE\", t.final AS \"FINAL\", t.instantiable AS "               \
    "\"INSTANTIABLE\", t.supertype_owner AS \"SUPERTYPE_OWNER\", t.supertype_name AS \"SUPERTYPE_NAME\", "   \
    "(SELECT COUNT(*) FROM main.\"q$type_attrs\" a WHERE a.obj_id = o.obj_id) AS \"LOCAL_ATTRIBUTES\", "     \
    "(SELECT COUNT(*) FROM main.\"q$type_methods\" m WHERE m.obj_id = o.obj_id) AS \"LOCAL_METHODS\", "      \
    "NULL AS \"TYPEID\" FROM main.\"q$types\" t JOIN main.\"q$objects\" o ON o.obj_id = t.obj_id"

// TYPE_OID is declared as text of 32 characters, just what the printf in Q_TYPE_COLUMNS produces;
// as a number it would lose its leading zeros. TYPEID has the same width, but its value is NULL in
// each row.
#define Q_TYPES_HEAD                                                                                         \
    "TYPE_NAME V30|TYPE_OID V32|TYPECODE V30|ATTRIBUTES N|METHODS N|PREDEFINED V3|INCOMPLETE V3|FINAL V3|"   \
    "INSTANTIABLE V3|SUPERTYPE_OWNER V30|SUPERTYPE_NAME V30|LOCAL_ATTRIBUTES N|LOCAL_METHODS N|TYPEID V32"

// The argument must be a string literal holding a column's name, as it is joined to the text that
// follows it. The callers put the test into a CASE without an ELSE, so a number or date type, an
// object type and a NULL name all get a NULL character set. The expansion has no parentheses
// around it; add them before combining it with NOT or other operators.
#define Q_CHAR_TYPE(t) t " IN ('CHAR', 'VARCHAR2', 'NCHAR', 'NVARCHAR2', 'CLOB', 'NCLOB')"

// q$types holds object types too, so the closing test on typecode keeps only the collections, and
// callers have to go on with AND. ELEM_STORAGE is 'VALUE' for a built-in element type, which has
// no owner, and for an element with a modifier; an element of a user's type without a modifier
// gets NULL. A collection of VARCHAR2 thus shows CHAR_CS, VALUE and B, and one of NUMBER shows
// NULL, VALUE and NULL for the same three columns.
#define Q_COLL_COLUMNS                                                                                       \
    "o.name AS \"TYPE_NAME\", t.coll_type AS \"COLL_TYPE\", t.upper_bound AS \"UPPER_BOUND\", "              \
    "t.elem_type_mod AS \"ELEM_TYPE_MOD\", t.elem_type_owner AS \"ELEM_TYPE_OWNER\", t.elem_type_name AS "   \
    "\"ELEM_TYPE_NAME\", t.elem_length AS \"LENGTH\", t.elem_precision AS \"PRECISION\", t.elem_scale AS "   \
    "\"SCALE\", CASE WHEN " Q_CHAR_TYPE(                                                                     \
        "t.elem_type_name") " THEN 'CHAR_CS' END AS \"CHARACTER_SET_NAME\", "                                \
                            "CASE WHEN t.elem_type_owner IS NULL OR t.elem_type_mod IS NOT NULL THEN "       \
                            "'VALUE' END AS "                                                                \
                            "\"ELEM_STORAGE\", 'YES' AS \"NULLS_STORED\", CASE WHEN t.elem_type_name IN "    \
                            "('CHAR', 'VARCHAR2') THEN "                                                     \
                            "'B' END AS \"CHAR_USED\" FROM main.\"q$types\" t JOIN main.\"q$objects\" o ON " \
                            "o.obj_id = t.obj_id WHERE "                                                     \
                            "t.typecode = 'COLLECTION'"

// The 13 columns of Q_COLL_COLUMNS. The names LENGTH, PRECISION and SCALE are those of the view,
// while the catalog keeps them as elem_length, elem_precision and elem_scale, so a search for one
// spelling misses the other.
#define Q_COLL_HEAD                                                                                          \
    "TYPE_NAME V30|COLL_TYPE V30|UPPER_BOUND N|ELEM_TYPE_MOD V7|ELEM_TYPE_OWNER V30|ELEM_TYPE_NAME V30|"     \
    "LENGTH N|PRECISION N|SCALE N|CHARACTER_SET_NAME V44|ELEM_STORAGE V7|NULLS_STORED V3|CHAR_USED V1"

// One row for each attribute. a.obj_id is the id of the type that has the attribute and not one of
// the attribute's own, which is why it joins straight to the type's object row. The character set
// and CHAR_USED follow different lists: a CLOB attribute gets CHAR_CS but a NULL CHAR_USED, and a
// VARCHAR2 one gets both. The rows come in no promised order, so a reader who wants the order of
// declaration sorts by ATTR_NO.
#define Q_ATTR_COLUMNS                                                                                       \
    "o.name AS \"TYPE_NAME\", a.name AS \"ATTR_NAME\", a.type_mod AS \"ATTR_TYPE_MOD\", a.type_owner AS "    \
    "\"ATTR_TYPE_OWNER\", a.type_name AS \"ATTR_TYPE_NAME\", a.length AS \"LENGTH\", a.precision AS "        \
    "\"PRECISION\", a.scale AS \"SCALE\", CASE WHEN " Q_CHAR_TYPE(                                           \
        "a.type_name") " THEN 'CHAR_CS' END AS "                                                             \
                       "\"CHARACTER_SET_NAME\", a.attr_no AS \"ATTR_NO\", 'NO' AS \"INHERITED\", CASE WHEN " \
                       "a.type_name IN "                                                                     \
                       "('CHAR', 'VARCHAR2') THEN 'B' END AS \"CHAR_USED\" FROM main.\"q$type_attrs\" a "    \
                       "JOIN main.\"q$objects\" "                                                            \
                       "o ON o.obj_id = a.obj_id"

// CHARACTER_SET_NAME has the same V44 in the heads for collections, attributes, parameters and
// results, as all four fill it through Q_CHAR_TYPE. A change to its width belongs in each of them.
#define Q_ATTR_HEAD                                                                                          \
    "TYPE_NAME V30|ATTR_NAME V30|ATTR_TYPE_MOD V7|ATTR_TYPE_OWNER V30|ATTR_TYPE_NAME V30|LENGTH N|"          \
    "PRECISION N|SCALE N|CHARACTER_SET_NAME V44|ATTR_NO N|INHERITED V3|CHAR_USED V1"

// PARAMETERS and RESULTS are numbers stored with the method, not counted from q$method_params and
// q$method_results, so whatever writes the catalog has to keep them in step with those tables. The
// name alone does not identify a method, because a type may overload it; obj_id and method_no
// together do, and the parameter and result views join on that pair. FINAL, INSTANTIABLE,
// OVERRIDING and INHERITED are constants and say nothing about the single method.
#define Q_METHOD_COLUMNS                                                                                     \
    "o.name AS \"TYPE_NAME\", m.name AS \"METHOD_NAME\", m.method_no AS \"METHOD_NO\", m.method_type AS "    \
    "\"METHOD_TYPE\", m.parameters AS \"PARAMETERS\", m.results AS \"RESULTS\", 'NO' AS \"FINAL\", 'YES' "   \
    "AS "                                                                                                    \
    "\"INSTANTIABLE\", 'NO' AS \"OVERRIDING\", 'NO' AS \"INHERITED\" FROM main.\"q$type_methods\" m JOIN "   \
    "main.\"q$objects\" o ON o.obj_id = m.obj_id"

// Ten columns, the last four of them wide enough for the constants YES and NO. The owner is not
// among them: the DBA_ and ALL_ views put it in front, both in the head and in the query.
#define Q_METHOD_HEAD                                                                                        \
    "TYPE_NAME V30|METHOD_NAME V30|METHOD_NO N|METHOD_TYPE V6|PARAMETERS N|RESULTS N|FINAL V3|"              \
    "INSTANTIABLE V3|OVERRIDING V3|INHERITED V3"

// A parameter's row has only the type's id and the method's number, so the method's name comes
// from q$type_methods. The join needs both obj_id and method_no: for a type with 2 methods and 3
// parameters in all, joining on obj_id alone would pair each parameter with each method and give 6
// rows instead of 3. A method without parameters has no row here and is found only in the views of
// methods. Callers start their filter with WHERE.
#define Q_PARAM_COLUMNS                                                                                      \
    "o.name AS \"TYPE_NAME\", m.name AS \"METHOD_NAME\", p.method_no AS \"METHOD_NO\", p.name AS "           \
    "\"PARAM_NAME\", p.param_no AS \"PARAM_NO\", p.mode AS \"PARAM_MODE\", p.type_mod AS "                   \
    "\"PARAM_TYPE_MOD\", "                                                                                   \
    "p.type_owner AS \"PARAM_TYPE_OWNER\", p.type_name AS \"PARAM_TYPE_NAME\", CASE WHEN " Q_CHAR_TYPE(      \
        "p.type_name") " THEN 'CHAR_CS' END AS \"CHARACTER_SET_NAME\" FROM main.\"q$method_params\" "        \
                       "p JOIN main.\"q$type_methods\" m ON m.obj_id = p.obj_id AND m.method_no = "          \
                       "p.method_no JOIN "                                                                   \
                       "main.\"q$objects\" o ON o.obj_id = p.obj_id"

// PARAM_MODE is V6, which just holds 'IN OUT', the longest mode of PL/SQL. METHOD_NO stands beside
// METHOD_NAME so that the parameters of two overloads with one name can be told apart.
#define Q_PARAM_HEAD                                                                                         \
    "TYPE_NAME V30|METHOD_NAME V30|METHOD_NO N|PARAM_NAME V30|PARAM_NO N|PARAM_MODE V6|PARAM_TYPE_MOD V7|"   \
    "PARAM_TYPE_OWNER V30|PARAM_TYPE_NAME V30|CHARACTER_SET_NAME V44"

// Built like Q_PARAM_COLUMNS, with the same join on the pair of type id and method number, but it
// starts from q$method_results. A method that returns nothing has no row there and is left out,
// while one with a result gets its type's name, owner and modifier. Since the join to the object
// row is made through the result's obj_id, o is the type the method belongs to and not the type it
// returns; the returned one is known only by its stored owner and name.
#define Q_RESULT_COLUMNS                                                                                     \
    "o.name AS \"TYPE_NAME\", m.name AS \"METHOD_NAME\", r.method_no AS \"METHOD_NO\", r.type_mod AS "       \
    "\"RESULT_TYPE_MOD\", r.type_owner AS \"RESULT_TYPE_OWNER\", r.type_name AS \"RESULT_TYPE_NAME\", CASE " \
    "WHEN " Q_CHAR_TYPE("r.type_name") " THEN 'CHAR_CS' END AS \"CHARACTER_SET_NAME\" FROM "                 \
                                       "main.\"q$method_results\" r JOIN main.\"q$type_methods\" m ON "      \
                                       "m.obj_id = r.obj_id AND m.method_no = "                              \
                                       "r.method_no JOIN main.\"q$objects\" o ON o.obj_id = r.obj_id"

// Seven columns in the order of Q_RESULT_COLUMNS. There is no length, precision or scale among
// them, as a method's return type is declared without these in PL/SQL.
#define Q_RESULT_HEAD                                                                                        \
    "TYPE_NAME V30|METHOD_NAME V30|METHOD_NO N|RESULT_TYPE_MOD V7|RESULT_TYPE_OWNER V30|RESULT_TYPE_NAME "   \
    "V30|CHARACTER_SET_NAME V44"

// The rows on an object that is gone stay in the catalog, where they leave their object
// INVALID, but the views list them no more; a renamed object is listed by its new name.
// The dictionary's own views have ids outside the catalog's rows.
#define Q_DEPENDENCY_COLUMNS                                                                                 \
    "o.name AS \"NAME\", o.type AS \"TYPE\", COALESCE(r.owner, d.ref_owner) AS \"REFERENCED_OWNER\", "       \
    "COALESCE(r.name, d.ref_name) AS \"REFERENCED_NAME\", d.ref_type AS \"REFERENCED_TYPE\", d.ref_link AS " \
    "\"REFERENCED_LINK_NAME\", d.dependency_type AS \"DEPENDENCY_TYPE\" FROM main.\"q$dependencies\" d "     \
    "JOIN "                                                                                                  \
    "main.\"q$objects\" o ON o.obj_id = d.obj_id LEFT JOIN main.\"q$objects\" r ON r.obj_id = d.ref_obj_id " \
    "WHERE (r.obj_id IS NOT NULL OR d.ref_obj_id IS NULL OR (d.ref_owner = 'SYS' AND d.ref_type = 'VIEW'))"

// The query behind these columns selects nothing but NULLs, which have no type in SQLite, so this
// head is the one place that gives the 15 columns their types and widths. A program that describes
// the view relies on it even though no row is ever returned.
#define Q_RECYCLE_HEAD                                                                                       \
    "OBJECT_NAME V30|ORIGINAL_NAME V32|OPERATION V9|TYPE V25|TS_NAME V30|CREATETIME V19|DROPTIME V19|"       \
    "DROPSCN N|PARTITION_NAME V32|CAN_UNDROP V3|CAN_PURGE V3|RELATED N|BASE_OBJECT N|PURGE_OBJECT N|SPACE N"

// There is no FROM, so the select alone would give one row made of NULLs; WHERE 0 takes that row
// away, while the column names remain and queries naming them still compile. SQLite accepts a
// WHERE without a FROM. A fragment that ends this way cannot take a further WHERE, and the views
// that use it add none: DBA_RECYCLEBIN only puts a NULL owner in front.
#define Q_RECYCLE_COLUMNS                                                                                    \
    "NULL AS \"OBJECT_NAME\", NULL AS \"ORIGINAL_NAME\", NULL AS \"OPERATION\", NULL AS \"TYPE\", NULL AS "  \
    "\"TS_NAME\", NULL AS \"CREATETIME\", NULL AS \"DROPTIME\", NULL AS \"DROPSCN\", NULL AS "               \
    "\"PARTITION_NAME\", NULL AS \"CAN_UNDROP\", NULL AS \"CAN_PURGE\", NULL AS \"RELATED\", NULL AS "       \
    "\"BASE_OBJECT\", NULL AS \"PURGE_OBJECT\", NULL AS \"SPACE\" WHERE 0"

// The seven columns of Q_DEPENDENCY_COLUMNS. NAME and TYPE are those of the dependent object, and
// the REFERENCED_ columns describe what it uses. The link name is as wide as DB_LINK in the views
// of database links. As that fragment ends in a WHERE with its ORs in parentheses,
// ALL_DEPENDENCIES and USER_DEPENDENCIES can add their filters with AND and have them apply to
// each case.
#define Q_DEPENDENCY_HEAD                                                                                    \
    "NAME V30|TYPE V18|REFERENCED_OWNER V30|REFERENCED_NAME V64|REFERENCED_TYPE V18|REFERENCED_LINK_NAME "   \
    "V128|DEPENDENCY_TYPE V4"

// q$column_types has rows for other typed columns as well, and the closing test on type_mod keeps
// the REFs; a row whose modifier is NULL fails it too. Callers go on with AND. IS_SCOPED is not
// stored but follows from scope_table, so it cannot disagree with the scope columns: without a
// scope table it shows NO and a NULL name, with one YES and that name. o is the table that has the
// column, not the one the REF points to, so the views show a REF by the rights on its own table.
#define Q_REF_COLUMNS                                                                                        \
    "o.name AS \"TABLE_NAME\", r.column_name AS \"COLUMN_NAME\", 'NO' AS \"WITH_ROWID\", CASE WHEN "         \
    "r.scope_table IS NULL THEN 'NO' ELSE 'YES' END AS \"IS_SCOPED\", r.scope_owner AS "                     \
    "\"SCOPE_TABLE_OWNER\", "                                                                                \
    "r.scope_table AS \"SCOPE_TABLE_NAME\", 'SYSTEM GENERATED' AS \"OBJECT_ID_TYPE\" FROM "                  \
    "main.\"q$column_types\" r JOIN main.\"q$objects\" o ON o.obj_id = r.obj_id WHERE r.type_mod = 'REF'"

// OBJECT_ID_TYPE is V16, the exact length of the constant 'SYSTEM GENERATED'. COLUMN_NAME is V4000
// and not V30, the width the views of cluster columns give their column names too.
#define Q_REF_HEAD                                                                                           \
    "TABLE_NAME V30|COLUMN_NAME V4000|WITH_ROWID V3|IS_SCOPED V3|SCOPE_TABLE_OWNER V30|SCOPE_TABLE_NAME "    \
    "V30|"                                                                                                   \
    "OBJECT_ID_TYPE V16"

// A ready-made list for the anyPrivileges argument of Q_VISIBLE, which sets it inside IN (...). It
// must stay one string literal with each name in single quotes and at least one name in it; the
// commas are inside the literal, so the preprocessor still sees one argument. The six ALL_ views
// on types, their attributes, methods, parameters and results share it, so whoever sees a type in
// one of them sees its parts in the others.
#define Q_TYPE_ANY "'EXECUTE ANY TYPE', 'CREATE ANY TYPE', 'ALTER ANY TYPE', 'DROP ANY TYPE'"
// The same four privileges Q_KIND_ANY gives for tables and views, repeated here as a list for
// Q_VISIBLE. ALL_VIEWS and ALL_REFS use it; a change for them has to be made in Q_KIND_ANY as well
// if ALL_OBJECTS is to go on showing the same tables and views.
#define Q_TABLE_ANY "'SELECT ANY TABLE', 'INSERT ANY TABLE', 'UPDATE ANY TABLE', 'DELETE ANY TABLE'"

// Each entry is a name, a flag, the head and the query. The flag is set for the DBA_ views and
// OBJ$, which show rows of every owner, and clear for the rest, which filter by the session
// themselves. DBA_ and ALL_ views put OWNER before the shared fragments in both head and query;
// USER_ views drop it and compare the owner with ora_rights_user(). Whether a filter starts with
// WHERE or AND depends on how its fragment ends. The marks @ROLES@, @PRIVS@ and @DICTIONARY@ are
// not valid SQL and have to be replaced before a query is prepared.
const ViewDefinition kViews[] = {
    // ---- objects ----
    {"DBA_OBJECTS", true, "OWNER V30|" Q_OBJECTS_HEAD,
     "SELECT owner AS \"OWNER\", " Q_OBJECT_COLUMNS " FROM (" Q_ALL_OBJECTS ")"},
    {"ALL_OBJECTS", false, "OWNER V30|" Q_OBJECTS_HEAD,
     "SELECT owner AS \"OWNER\", " Q_OBJECT_COLUMNS " FROM (" Q_ALL_OBJECTS ") o WHERE (o.namespace = 1 AND "
     "o.owner = 'SYS' AND o.type = 'VIEW' AND (o.restricted = 0 OR " Q_DICTIONARY_READ(
         "o") ")) OR (o.type = 'DATABASE LINK' AND o.owner IN "
              "(ora_rights_user(), 'PUBLIC')) OR (o.type <> 'DATABASE LINK' AND " Q_KIND_VISIBLE("o") ")"},
    {"USER_OBJECTS", false, Q_OBJECTS_HEAD,
     "SELECT " Q_OBJECT_COLUMNS " FROM (" Q_ALL_OBJECTS ") WHERE owner = ora_rights_user()"},
    {"OBJ$", true,
     "OBJ# N|DATAOBJ# N|OWNER# N|NAME V30|NAMESPACE N|SUBNAME V30|TYPE# N|CTIME D|MTIME D|STIME D|STATUS N|"
     "REMOTEOWNER V30|LINKNAME V128|FLAGS N|OID$ V32|SPARE1 N|SPARE2 N|SPARE3 N",
     "SELECT o.obj_id AS \"OBJ#\", o.data_obj_id AS \"DATAOBJ#\", u.user_id AS \"OWNER#\", o.name AS "
     "\"NAME\", "
     "o.namespace AS \"NAMESPACE\", NULL AS \"SUBNAME\", " Q_TYPE_NUMBER(
         "o.type") " AS \"TYPE#\", o.created AS \"CTIME\", o.last_ddl AS \"MTIME\", o.last_ddl AS \"STIME\", "
                   "CASE "
                   "o.status WHEN 'VALID' THEN 1 ELSE 5 END AS \"STATUS\", NULL AS \"REMOTEOWNER\", NULL AS "
                   "\"LINKNAME\", 0 AS \"FLAGS\", NULL AS \"OID$\", 6 AS \"SPARE1\", 65535 AS \"SPARE2\", "
                   "NULL AS "
                   "\"SPARE3\" FROM (" Q_ALL_OBJECTS ") o JOIN main.\"q$users\" u ON u.name = o.owner WHERE "
                   "o.type <> 'DATABASE LINK'"},
    {"DBA_DEPENDENCIES", true, "OWNER V30|" Q_DEPENDENCY_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_DEPENDENCY_COLUMNS},
    {"ALL_DEPENDENCIES", false, "OWNER V30|" Q_DEPENDENCY_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_DEPENDENCY_COLUMNS " AND " Q_KIND_VISIBLE("o")},
    {"USER_DEPENDENCIES", false, Q_DEPENDENCY_HEAD,
     "SELECT " Q_DEPENDENCY_COLUMNS " AND o.owner = ora_rights_user()"},

    // ---- sequences ----
    {"DBA_SEQUENCES", true,
     "SEQUENCE_OWNER V30|SEQUENCE_NAME V30|MIN_VALUE N|MAX_VALUE N|INCREMENT_BY N|CYCLE_FLAG V1|ORDER_FLAG "
     "V1|CACHE_SIZE N|LAST_NUMBER N",
     "SELECT o.owner AS \"SEQUENCE_OWNER\", " Q_SEQUENCE_COLUMNS},
    {"ALL_SEQUENCES", false,
     "SEQUENCE_OWNER V30|SEQUENCE_NAME V30|MIN_VALUE N|MAX_VALUE N|INCREMENT_BY N|CYCLE_FLAG V1|ORDER_FLAG "
     "V1|CACHE_SIZE N|LAST_NUMBER N",
     "SELECT o.owner AS \"SEQUENCE_OWNER\", " Q_SEQUENCE_COLUMNS
     " WHERE " Q_VISIBLE("o", "'SELECT ANY SEQUENCE', 'ALTER ANY SEQUENCE'")},
    {"USER_SEQUENCES", false,
     "SEQUENCE_NAME V30|MIN_VALUE N|MAX_VALUE N|INCREMENT_BY N|CYCLE_FLAG V1|ORDER_FLAG V1|CACHE_SIZE "
     "N|LAST_NUMBER N",
     "SELECT " Q_SEQUENCE_COLUMNS " WHERE o.owner = ora_rights_user()"},

    // ---- synonyms ----
    {"DBA_SYNONYMS", true, "OWNER V30|SYNONYM_NAME V30|TABLE_OWNER V30|TABLE_NAME V30|DB_LINK V128",
     "SELECT owner AS \"OWNER\", name AS \"SYNONYM_NAME\", table_owner AS \"TABLE_OWNER\", table_name AS "
     "\"TABLE_NAME\", db_link AS \"DB_LINK\" FROM (" Q_SYNONYMS ")"},
    {"ALL_SYNONYMS", false, "OWNER V30|SYNONYM_NAME V30|TABLE_OWNER V30|TABLE_NAME V30|DB_LINK V128",
     "SELECT owner AS \"OWNER\", name AS \"SYNONYM_NAME\", table_owner AS \"TABLE_OWNER\", table_name AS "
     "\"TABLE_NAME\", db_link AS \"DB_LINK\" FROM (" Q_SYNONYMS
     ") o WHERE " Q_VISIBLE("o", "'CREATE ANY SYNONYM', 'DROP ANY SYNONYM'")},
    {"USER_SYNONYMS", false, "SYNONYM_NAME V30|TABLE_OWNER V30|TABLE_NAME V30|DB_LINK V128",
     "SELECT name AS \"SYNONYM_NAME\", table_owner AS \"TABLE_OWNER\", table_name AS \"TABLE_NAME\", db_link "
     "AS \"DB_LINK\" FROM (" Q_SYNONYMS ") WHERE owner = ora_rights_user()"},

    // ---- database links (the password never leaves the catalog) ----
    {"DBA_DB_LINKS", true, "OWNER V30|DB_LINK V128|USERNAME V30|HOST V2000|CREATED D",
     "SELECT owner AS \"OWNER\", name AS \"DB_LINK\", username AS \"USERNAME\", host AS \"HOST\", created AS "
     "\"CREATED\" FROM main.\"q$db_links\""},
    {"ALL_DB_LINKS", false, "OWNER V30|DB_LINK V128|USERNAME V30|HOST V2000|CREATED D",
     "SELECT owner AS \"OWNER\", name AS \"DB_LINK\", username AS \"USERNAME\", host AS \"HOST\", created AS "
     "\"CREATED\" FROM main.\"q$db_links\" WHERE owner IN (ora_rights_user(), 'PUBLIC')"},
    {"USER_DB_LINKS", false, "DB_LINK V128|USERNAME V30|PASSWORD V30|HOST V2000|CREATED D",
     "SELECT name AS \"DB_LINK\", username AS \"USERNAME\", NULL AS \"PASSWORD\", host AS \"HOST\", created "
     "AS "
     "\"CREATED\" FROM main.\"q$db_links\" WHERE owner = ora_rights_user()"},

    // ---- clusters ----
    {"DBA_CLUSTERS", true, "OWNER V30|" Q_CLUSTERS_HEAD, "SELECT o.owner AS \"OWNER\", " Q_CLUSTER_COLUMNS},
    {"ALL_CLUSTERS", false, "OWNER V30|" Q_CLUSTERS_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_CLUSTER_COLUMNS
     " WHERE " Q_VISIBLE("o", "'CREATE ANY CLUSTER', 'ALTER ANY CLUSTER', 'DROP ANY CLUSTER'")},
    {"USER_CLUSTERS", false, Q_CLUSTERS_HEAD,
     "SELECT " Q_CLUSTER_COLUMNS " WHERE o.owner = ora_rights_user()"},
    {"DBA_CLU_COLUMNS", true,
     "OWNER V30|CLUSTER_NAME V30|CLU_COLUMN_NAME V4000|TABLE_NAME V30|TAB_COLUMN_NAME V4000",
     "SELECT o.owner AS \"OWNER\", " Q_CLU_COLUMNS},
    {"USER_CLU_COLUMNS", false, "CLUSTER_NAME V30|CLU_COLUMN_NAME V4000|TABLE_NAME V30|TAB_COLUMN_NAME V4000",
     "SELECT " Q_CLU_COLUMNS " WHERE o.owner = ora_rights_user()"},
    {"DBA_CLUSTER_HASH_EXPRESSIONS", true, "OWNER V30|CLUSTER_NAME V30|HASH_EXPRESSION L",
     "SELECT o.owner AS \"OWNER\", " Q_HASH_EXPRESSIONS},
    {"ALL_CLUSTER_HASH_EXPRESSIONS", false, "OWNER V30|CLUSTER_NAME V30|HASH_EXPRESSION L",
     "SELECT o.owner AS \"OWNER\", " Q_HASH_EXPRESSIONS
     " AND " Q_VISIBLE("o", "'CREATE ANY CLUSTER', 'ALTER ANY CLUSTER', 'DROP ANY CLUSTER'")},
    {"USER_CLUSTER_HASH_EXPRESSIONS", false, "CLUSTER_NAME V30|HASH_EXPRESSION L",
     "SELECT " Q_HASH_EXPRESSIONS " AND o.owner = ora_rights_user()"},

    // ---- views ----
    {"DBA_VIEWS", true, "OWNER V30|" Q_VIEWS_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_VIEW_COLUMNS
     " UNION ALL SELECT 'SYS' AS \"OWNER\", " Q_DICTIONARY_VIEW_COLUMNS},
    {"ALL_VIEWS", false, "OWNER V30|" Q_VIEWS_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_VIEW_COLUMNS
     " WHERE " Q_VISIBLE("o", Q_TABLE_ANY) " UNION ALL SELECT 'SYS' AS \"OWNER\", " Q_DICTIONARY_VIEW_COLUMNS
                                           " WHERE d.restricted = 0 OR " Q_VISIBLE("d", Q_TABLE_ANY)},
    {"USER_VIEWS", false, Q_VIEWS_HEAD,
     "SELECT " Q_VIEW_COLUMNS " WHERE o.owner = ora_rights_user() UNION ALL SELECT " Q_DICTIONARY_VIEW_COLUMNS
     " WHERE ora_rights_user() = 'SYS'"},

    // ---- the dictionary's own list: the views the user may read (DICT is its short name) ----
    {"DICTIONARY", false, "TABLE_NAME V30|COMMENTS V4000", Q_DICTIONARY_LIST},
    {"DICT", false, "TABLE_NAME V30|COMMENTS V4000", Q_DICTIONARY_LIST},

    // ---- REF columns ----
    {"DBA_REFS", true, "OWNER V30|" Q_REF_HEAD, "SELECT o.owner AS \"OWNER\", " Q_REF_COLUMNS},
    {"ALL_REFS", false, "OWNER V30|" Q_REF_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_REF_COLUMNS " AND " Q_VISIBLE("o", Q_TABLE_ANY)},
    {"USER_REFS", false, Q_REF_HEAD, "SELECT " Q_REF_COLUMNS " AND o.owner = ora_rights_user()"},

    // ---- object types ----
    {"DBA_TYPES", true, "OWNER V30|" Q_TYPES_HEAD, "SELECT o.owner AS \"OWNER\", " Q_TYPE_COLUMNS},
    {"ALL_TYPES", false, "OWNER V30|" Q_TYPES_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_TYPE_COLUMNS " WHERE " Q_VISIBLE("o", Q_TYPE_ANY)},
    {"USER_TYPES", false, Q_TYPES_HEAD, "SELECT " Q_TYPE_COLUMNS " WHERE o.owner = ora_rights_user()"},
    {"DBA_COLL_TYPES", true, "OWNER V30|" Q_COLL_HEAD, "SELECT o.owner AS \"OWNER\", " Q_COLL_COLUMNS},
    {"ALL_COLL_TYPES", false, "OWNER V30|" Q_COLL_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_COLL_COLUMNS " AND " Q_VISIBLE("o", Q_TYPE_ANY)},
    {"USER_COLL_TYPES", false, Q_COLL_HEAD, "SELECT " Q_COLL_COLUMNS " AND o.owner = ora_rights_user()"},
    {"DBA_TYPE_ATTRS", true, "OWNER V30|" Q_ATTR_HEAD, "SELECT o.owner AS \"OWNER\", " Q_ATTR_COLUMNS},
    {"ALL_TYPE_ATTRS", false, "OWNER V30|" Q_ATTR_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_ATTR_COLUMNS " WHERE " Q_VISIBLE("o", Q_TYPE_ANY)},
    {"USER_TYPE_ATTRS", false, Q_ATTR_HEAD, "SELECT " Q_ATTR_COLUMNS " WHERE o.owner = ora_rights_user()"},
    {"DBA_TYPE_METHODS", true, "OWNER V30|" Q_METHOD_HEAD, "SELECT o.owner AS \"OWNER\", " Q_METHOD_COLUMNS},
    {"ALL_TYPE_METHODS", false, "OWNER V30|" Q_METHOD_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_METHOD_COLUMNS " WHERE " Q_VISIBLE("o", Q_TYPE_ANY)},
    {"USER_TYPE_METHODS", false, Q_METHOD_HEAD,
     "SELECT " Q_METHOD_COLUMNS " WHERE o.owner = ora_rights_user()"},
    {"DBA_METHOD_PARAMS", true, "OWNER V30|" Q_PARAM_HEAD, "SELECT o.owner AS \"OWNER\", " Q_PARAM_COLUMNS},
    {"ALL_METHOD_PARAMS", false, "OWNER V30|" Q_PARAM_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_PARAM_COLUMNS " WHERE " Q_VISIBLE("o", Q_TYPE_ANY)},
    {"USER_METHOD_PARAMS", false, Q_PARAM_HEAD,
     "SELECT " Q_PARAM_COLUMNS " WHERE o.owner = ora_rights_user()"},
    {"DBA_METHOD_RESULTS", true, "OWNER V30|" Q_RESULT_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_RESULT_COLUMNS},
    {"ALL_METHOD_RESULTS", false, "OWNER V30|" Q_RESULT_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_RESULT_COLUMNS " WHERE " Q_VISIBLE("o", Q_TYPE_ANY)},
    {"USER_METHOD_RESULTS", false, Q_RESULT_HEAD,
     "SELECT " Q_RESULT_COLUMNS " WHERE o.owner = ora_rights_user()"},

    // ---- the recycle bin: dropped objects are purged at once, so it is always empty ----
    {"DBA_RECYCLEBIN", true, "OWNER V30|" Q_RECYCLE_HEAD, "SELECT NULL AS \"OWNER\", " Q_RECYCLE_COLUMNS},
    {"USER_RECYCLEBIN", false, Q_RECYCLE_HEAD, "SELECT " Q_RECYCLE_COLUMNS},
    {"RECYCLEBIN", false, Q_RECYCLE_HEAD, "SELECT " Q_RECYCLE_COLUMNS},
};

} // namespace

// The only way out of this file for the definitions, since the table has internal linkage; the
// same name kViews can thus serve another source file without a clash. The texts are string
// literals joined by the preprocessor and the compiler, so nothing is put together at this call,
// and errors in the SQL show only when a view's query is prepared.
std::span<const ViewDefinition> objectViewDefinitions()
{
    // The caller gets a read-only window on the table itself, entries in the order written above,
    // and must not expect a copy.
    return kViews;
}

} // namespace engine
