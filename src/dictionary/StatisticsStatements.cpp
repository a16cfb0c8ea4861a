/*
 * Builds the queries for index usage monitoring and for optimizer statistics of tables and
 * indexes. Each function passes bothForms a lambda that writes the whole statement for a given
 * view prefix. Optional filters are appended only when they hold a value. The two index lists that
 * carry FLG are a UNION of two complementary branches, which separate indexes named like a
 * constraint from the rest.
 */
#include "dictionary/StatisticsStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

// The blank lets the next condition or ORDER BY follow directly.
QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

// A statement in its DBA_ form and its ALL_ form: build gets the views' prefix.
template <typename Build>
DictStatement bothForms(Build build)
{
    // Both calls finish before the return, so a lambda that captures its caller's arguments by
    // reference does not outlive them.
    return {build(QStringLiteral("DBA_")), build(QStringLiteral("ALL_"))};
}

} // namespace

DictStatement usageTableNames(const QString &owner)
{
    return bothForms([&](const QString &view) -> QString {
        return QStringLiteral("SELECT TABLE_NAME FROM ") + view + QStringLiteral("TABLES WHERE OWNER = ") +
               literal(owner) + QStringLiteral("ORDER BY TABLE_NAME ");
    });
}

DictStatement usageIndexNames(const QString &owner, const std::optional<QString> &table)
{
    return bothForms([&](const QString &view) -> QString {
        QString text = QStringLiteral("SELECT INDEX_NAME FROM ") + view + QStringLiteral("INDEXES ") +
                       QStringLiteral("WHERE OWNER = ") + literal(owner);
        // Only an optional without a value drops the condition; one that holds an empty string
        // still adds it.
        if (table)
            text += QStringLiteral("AND TABLE_NAME = ") + literal(*table);
        // INDEX_TYPE = 'NORMAL' leaves out other types such as bitmap, function-based and LOB
        // indexes.
        text += QStringLiteral("AND INDEX_TYPE = 'NORMAL' ORDER BY INDEX_NAME ");
        return text;
    });
}

DictStatement usageIndexTable(const QString &owner, const QString &index)
{
    return bothForms([&](const QString &view) -> QString {
        // Index names are unique within an owner, so at most one table name comes back.
        return QStringLiteral("SELECT TABLE_NAME FROM ") + view + QStringLiteral("INDEXES ") +
               QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral("AND INDEX_NAME = ") +
               literal(index) + QStringLiteral("AND INDEX_TYPE = 'NORMAL' ");
    });
}

DictStatement indexUsageList(const QString &loginUser, const std::optional<QString> &table,
                             const std::optional<QString> &index)
{
    return bothForms([&](const QString &view) -> QString {
        // Writes one half of the list. An index gets FLG 1 when a constraint on its table, under
        // the same owner, has the same name. An index PK_EMP behind a constraint PK_EMP gets 1,
        // while IX_EMP_NAME without such a constraint gets 0. An index that serves a constraint of
        // a different name also gets 0, because only the names are compared.
        auto branch = [&](bool withConstraint) -> QString {
            QString text = QStringLiteral("SELECT A.INDEX_NAME, A.TABLE_NAME, B.MONITORING, B.USED, "
                                          "B.START_MONITORING, B.END_MONITORING, ");
            text += withConstraint ? QStringLiteral("1 AS FLG ") : QStringLiteral("0 AS FLG ");
            // The outer join keeps indexes that were never monitored, with null usage fields.
            // V$OBJECT_USAGE takes no DBA_ or ALL_ prefix. It shows the connected user's own
            // indexes and has no owner column, so the join uses names alone and A.OWNER is held to
            // the login user below.
            text += QStringLiteral("FROM ") + view +
                    QStringLiteral("INDEXES A, V$OBJECT_USAGE B WHERE A.INDEX_NAME = B.INDEX_NAME (+) "
                                   "AND A.TABLE_NAME = B.TABLE_NAME (+) ");
            text += withConstraint ? QStringLiteral("AND EXISTS(") : QStringLiteral("AND NOT EXISTS(");
            text += QStringLiteral("SELECT * FROM ") + view +
                    QStringLiteral("CONSTRAINTS C WHERE C.OWNER = ") + literal(loginUser) +
                    QStringLiteral("AND A.OWNER = C.OWNER AND A.TABLE_NAME = C.TABLE_NAME "
                                   "AND A.INDEX_NAME = C.CONSTRAINT_NAME) ");
            text += QStringLiteral("AND A.OWNER = ") + literal(loginUser);
            if (table)
                text += QStringLiteral("AND A.TABLE_NAME = ") + literal(*table);
            if (index)
                text += QStringLiteral("AND A.INDEX_NAME = ") + literal(*index);
            text += QStringLiteral("AND A.INDEX_TYPE = 'NORMAL' ");
            return text;
        };
        // ORDER BY may stand only once, after the last branch, and sorts the combined result; that
        // is why the branch itself has none.
        return branch(false) + QStringLiteral("UNION ") + branch(true) +
               QStringLiteral("ORDER BY INDEX_NAME ");
    });
}

DictStatement usageIndexColumns(const QString &owner, const QString &index)
{
    return bothForms([&](const QString &view) -> QString {
        // IND_COLUMNS calls its owner column INDEX_OWNER. Sorting by COLUMN_POSITION gives the
        // columns in key order, which matters for a composite index.
        return QStringLiteral("SELECT COLUMN_NAME FROM ") + view + QStringLiteral("IND_COLUMNS ") +
               QStringLiteral("WHERE INDEX_OWNER = ") + literal(owner) + QStringLiteral("AND INDEX_NAME = ") +
               literal(index) + QStringLiteral("ORDER BY COLUMN_POSITION ");
    });
}

DictStatement statisticsTableNames(const std::optional<QString> &schema)
{
    return bothForms([&](const QString &view) -> QString {
        // The two fixed conditions already open the WHERE clause, so the schema filter can always
        // start with AND.
        QString text = QStringLiteral("SELECT TABLE_NAME FROM ") + view +
                       QStringLiteral("TABLES WHERE IOT_TYPE IS NULL AND NESTED = 'NO' ");
        if (schema)
            text += QStringLiteral("AND OWNER = ") + literal(*schema);
        text += QStringLiteral("ORDER BY TABLE_NAME ");
        return text;
    });
}

DictStatement statisticsIndexNames(const std::optional<QString> &schema)
{
    return bothForms([&](const QString &view) -> QString {
        // Splits the indexes by constraint name as indexUsageList does, but without usage data and
        // for all index types. Only name and FLG are selected, so without a schema UNION folds
        // equal rows: an index IX1 with FLG 0 in two schemas appears once. The same name can still
        // come twice if its FLG differs.
        auto branch = [&](bool withConstraint) -> QString {
            QString text = QStringLiteral("SELECT A.INDEX_NAME, ");
            text += withConstraint ? QStringLiteral("1 AS FLG ") : QStringLiteral("0 AS FLG ");
            text += QStringLiteral("FROM ") + view + QStringLiteral("INDEXES A ");
            text += withConstraint ? QStringLiteral("WHERE EXISTS(") : QStringLiteral("WHERE NOT EXISTS(");
            text += QStringLiteral("SELECT * FROM ") + view +
                    QStringLiteral("CONSTRAINTS B WHERE A.OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME "
                                   "AND A.INDEX_NAME = B.CONSTRAINT_NAME ");
            // This literal takes no blank because the closing parenthesis follows. The condition
            // repeats what A.OWNER = B.OWNER and the outer A.OWNER filter already imply, so it
            // does not change the rows found.
            if (schema)
                text += QStringLiteral("AND B.OWNER = ") + sqltext::quoteLiteral(*schema);
            text += QStringLiteral(") ");
            if (schema)
                text += QStringLiteral("AND A.OWNER = ") + literal(*schema);
            return text;
        };
        return branch(false) + QStringLiteral("UNION ") + branch(true);
    });
}

DictStatement tableStatistics(const std::optional<QString> &schema, const std::optional<QString> &table)
{
    return bothForms([&](const QString &view) -> QString {
        // LAST_ANALYZED and the figures drawn from statistics are null for a table that has never
        // been analyzed, so readers of these fields must expect nulls.
        QString text =
            QStringLiteral("SELECT OWNER, TABLE_NAME, LAST_ANALYZED, EMPTY_BLOCKS, AVG_SPACE, NUM_ROWS, "
                           "SAMPLE_SIZE, AVG_ROW_LEN, CHAIN_CNT, AVG_SPACE_FREELIST_BLOCKS, "
                           "NUM_FREELIST_BLOCKS FROM ") +
            view + QStringLiteral("TABLES WHERE IOT_TYPE IS NULL AND NESTED = 'NO' ");
        if (schema)
            text += QStringLiteral("AND OWNER = ") + literal(*schema);
        if (table)
            text += QStringLiteral("AND TABLE_NAME = ") + literal(*table);
        text += QStringLiteral("ORDER BY TABLE_NAME ");
        return text;
    });
}

DictStatement indexStatistics(const std::optional<QString> &schema, const std::optional<QString> &index)
{
    return bothForms([&](const QString &view) -> QString {
        QString text = QStringLiteral("SELECT OWNER, INDEX_NAME, LAST_ANALYZED, BLEVEL, DISTINCT_KEYS, "
                                      "CLUSTERING_FACTOR, LEAF_BLOCKS, AVG_LEAF_BLOCKS_PER_KEY, "
                                      "AVG_DATA_BLOCKS_PER_KEY, NUM_ROWS, SAMPLE_SIZE FROM ") +
                       view + QStringLiteral("INDEXES ");
        if (schema)
            text += QStringLiteral("WHERE OWNER = ") + literal(*schema);
        // No fixed condition opens the WHERE clause here, so the first filter present has to. With
        // only the index IX1 given, the text ends in WHERE INDEX_NAME = 'IX1'; with a schema as
        // well, the index condition starts with AND. With neither, every index in the view is
        // returned.
        if (index)
            text += (schema ? QStringLiteral("AND INDEX_NAME = ") : QStringLiteral("WHERE INDEX_NAME = ")) +
                    literal(*index);
        return text;
    });
}

DictStatement statsPackageExists()
{
    // OBJECT_TYPE = 'PACKAGE' excludes the package body, which has the same name, so the result is
    // one row or none. The ALL_ form finds the package only if the connected user can access it.
    return bothForms([&](const QString &view) -> QString {
        return QStringLiteral("SELECT OBJECT_NAME FROM ") + view +
               QStringLiteral("OBJECTS WHERE OWNER = 'SYS' AND OBJECT_NAME = 'DBMS_STATS' "
                              "AND OBJECT_TYPE = 'PACKAGE' ");
    });
}

} // namespace dict
