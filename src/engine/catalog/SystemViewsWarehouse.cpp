// The dictionary of materialized views and dimensions (ExecWarehouse.cpp records them).

#include "engine/catalog/SystemViews.h"

namespace engine {

namespace {

// An object (alias o) the session may see: its own, or reachable through an ANY privilege.
#define Q_WAREHOUSE_VISIBLE(anyPrivileges)                                                                   \
    "(o.owner = ora_rights_user() OR EXISTS (SELECT 1 FROM main.\"q$objprivs\" p WHERE p.obj_id = o.obj_id " \
    "AND "                                                                                                   \
    "(p.grantee = ora_rights_user() OR p.grantee IN @ROLES@)) OR EXISTS (SELECT 1 FROM @PRIVS@ "             \
    "WHERE privilege IN (" anyPrivileges ")))"

#define Q_MVIEW_COLUMNS                                                                                      \
    "o.name AS \"MVIEW_NAME\", t.name AS \"CONTAINER_NAME\", m.query AS \"QUERY\", "                         \
    "length(CAST(m.query AS BLOB)) AS \"QUERY_LEN\", m.updatable AS \"UPDATABLE\", NULL AS \"UPDATE_LOG\", " \
    "NULL AS \"MASTER_ROLLBACK_SEG\", NULL AS \"MASTER_LINK\", m.rewrite_enabled AS \"REWRITE_ENABLED\", "   \
    "'GENERAL' AS \"REWRITE_CAPABILITY\", m.refresh_mode AS \"REFRESH_MODE\", m.refresh_method AS "          \
    "\"REFRESH_METHOD\", m.build_mode AS \"BUILD_MODE\", 'NO' AS \"FAST_REFRESHABLE\", CASE WHEN "           \
    "m.last_refresh IS NULL THEN 'NA' ELSE 'COMPLETE' END AS \"LAST_REFRESH_TYPE\", m.last_refresh AS "      \
    "\"LAST_REFRESH_DATE\", CASE m.build_mode WHEN 'DEFERRED' THEN 'UNUSABLE' ELSE 'UNKNOWN' END AS "        \
    "\"STALENESS\", CASE m.build_mode WHEN 'PREBUILT' THEN 'Y' ELSE 'N' END AS \"UNKNOWN_PREBUILT\", "       \
    "o.status AS \"COMPILE_STATE\", 'N' AS \"USE_NO_INDEX\", NULL AS \"STALE_SINCE\" FROM "                  \
    "main.\"q$mviews\" "                                                                                     \
    "m JOIN main.\"q$objects\" o ON o.obj_id = m.obj_id LEFT JOIN main.\"q$objects\" t ON t.obj_id = "       \
    "m.container_id"

#define Q_MVIEWS_HEAD                                                                                        \
    "MVIEW_NAME V30|CONTAINER_NAME V30|QUERY L|QUERY_LEN N|UPDATABLE V1|UPDATE_LOG V30|"                     \
    "MASTER_ROLLBACK_SEG V30|MASTER_LINK V128|REWRITE_ENABLED V1|REWRITE_CAPABILITY V9|REFRESH_MODE V6|"     \
    "REFRESH_METHOD V8|BUILD_MODE V9|FAST_REFRESHABLE V18|LAST_REFRESH_TYPE V8|LAST_REFRESH_DATE D|"         \
    "STALENESS V19|UNKNOWN_PREBUILT V1|COMPILE_STATE V19|USE_NO_INDEX V1|STALE_SINCE D"

#define Q_DIMENSION_COLUMNS                                                                                  \
    "o.name AS \"DIMENSION_NAME\", CASE o.status WHEN 'VALID' THEN 'N' ELSE 'Y' END AS \"INVALID\", "        \
    "CASE o.status WHEN 'VALID' THEN 'VALID' ELSE 'NEEDS_COMPILE' END AS \"COMPILE_STATE\", 1 AS "           \
    "\"REVISION\" FROM main.\"q$dimensions\" d JOIN main.\"q$objects\" o ON o.obj_id = d.obj_id"

#define Q_DIMENSIONS_HEAD "DIMENSION_NAME V30|INVALID V1|COMPILE_STATE V13|REVISION N"

#define Q_MVIEW_ANY                                                                                          \
    "'SELECT ANY TABLE', 'CREATE ANY MATERIALIZED VIEW', 'ALTER ANY MATERIALIZED VIEW', 'DROP ANY "          \
    "MATERIALIZED VIEW'"
#define Q_DIMENSION_ANY "'CREATE ANY DIMENSION', 'ALTER ANY DIMENSION', 'DROP ANY DIMENSION'"

const ViewDefinition kViews[] = {
    {"DBA_MVIEWS", true, "OWNER V30|" Q_MVIEWS_HEAD, "SELECT o.owner AS \"OWNER\", " Q_MVIEW_COLUMNS},
    {"ALL_MVIEWS", false, "OWNER V30|" Q_MVIEWS_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_MVIEW_COLUMNS " WHERE " Q_WAREHOUSE_VISIBLE(Q_MVIEW_ANY)},
    {"USER_MVIEWS", false, Q_MVIEWS_HEAD, "SELECT " Q_MVIEW_COLUMNS " WHERE o.owner = ora_rights_user()"},
    {"DBA_DIMENSIONS", true, "OWNER V30|" Q_DIMENSIONS_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_DIMENSION_COLUMNS},
    {"ALL_DIMENSIONS", false, "OWNER V30|" Q_DIMENSIONS_HEAD,
     "SELECT o.owner AS \"OWNER\", " Q_DIMENSION_COLUMNS " WHERE " Q_WAREHOUSE_VISIBLE(Q_DIMENSION_ANY)},
    {"USER_DIMENSIONS", false, Q_DIMENSIONS_HEAD,
     "SELECT " Q_DIMENSION_COLUMNS " WHERE o.owner = ora_rights_user()"},
};

} // namespace

std::span<const ViewDefinition> warehouseViewDefinitions()
{
    return kViews;
}

} // namespace engine
