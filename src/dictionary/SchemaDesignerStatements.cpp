/*
 * Builds the dictionary queries on indexes, clusters, synonyms and database links: owners and
 * objects to choose from, the definition of an existing object, and look-ups that show whether a
 * name is taken. A text with one view goes through both, which puts DBA_ or ALL_ between a head
 * and a tail. A text that joins two views needs the prefix twice and uses a local lambda instead.
 * Values pass through q, which quotes them and adds the blank before the next keyword. Nothing is
 * executed or kept here, so the functions do not depend on each other's order.
 */
#include "dictionary/SchemaDesignerStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

// The blank belongs to the value, so the text joined after it must start with its keyword and no
// blank.
QString q(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

// head + "DBA_" + tail, head + "ALL_" + tail.
DictStatement both(const QString &head, const QString &tail)
{
    return {head + QStringLiteral("DBA_") + tail, head + QStringLiteral("ALL_") + tail};
}

// The object types the synonym designer offers.
const QString kSynonymTargetTypes =
    QStringLiteral("('TABLE', 'SEQUENCE', 'VIEW', 'SYNONYM', 'FUNCTION', 'PROCEDURE', 'PACKAGE') ");

} // namespace

// The answer is whether a row comes back: one for a cluster index, none for any other index type
// and none for an unknown index.
DictStatement indexOnCluster(const QString &owner, const QString &name)
{
    return both(QStringLiteral("SELECT INDEX_TYPE FROM "),
                QStringLiteral("INDEXES WHERE OWNER = ") + q(owner) + QStringLiteral("AND INDEX_NAME = ") +
                    q(name) + QStringLiteral("AND INDEX_TYPE = 'CLUSTER' "));
}

// The view has a row per table, so DISTINCT reduces it to one per owner. Owners without a table do
// not appear.
DictStatement tableOwners()
{
    return both(QStringLiteral("SELECT DISTINCT OWNER FROM "), QStringLiteral("TABLES ORDER BY OWNER "));
}

// Owner and name are the index's own; the result is the schema of the table it is on, which may be
// a different one.
DictStatement indexTableOwner(const QString &owner, const QString &name)
{
    return both(QStringLiteral("SELECT DISTINCT TABLE_OWNER FROM "),
                QStringLiteral("INDEXES WHERE OWNER = ") + q(owner) + QStringLiteral("AND INDEX_NAME = ") +
                    q(name));
}

// Sets no condition on IOT_TYPE or NESTED, so unlike queryTreeTables it also lists index-organised
// and nested tables.
DictStatement tablesOf(const QString &owner)
{
    return both(QStringLiteral("SELECT TABLE_NAME FROM "),
                QStringLiteral("TABLES WHERE OWNER = ") + q(owner) + QStringLiteral("ORDER BY TABLE_NAME "));
}

DictStatement clustersOf(const QString &owner)
{
    return both(QStringLiteral("SELECT CLUSTER_NAME FROM "), QStringLiteral("CLUSTERS WHERE OWNER = ") +
                                                                 q(owner) +
                                                                 QStringLiteral("ORDER BY CLUSTER_NAME "));
}

DictStatement indexDefinition(const QString &owner, const QString &name)
{
    return both(QStringLiteral(
                    "SELECT OWNER, TABLESPACE_NAME, TABLE_OWNER, TABLE_NAME, INDEX_TYPE, UNIQUENESS FROM "),
                QStringLiteral("INDEXES WHERE OWNER = ") + q(owner) + QStringLiteral("AND INDEX_NAME = ") +
                    q(name));
}

// The index column view has no data type, so each key column is matched to its table column by
// table owner, table name and column name. The owner parameter is the index's and is compared with
// INDEX_OWNER; the table's owner is used only for the join. As an inner join it returns only the
// key columns that have a row in TAB_COLUMNS.
DictStatement indexKeyColumns(const QString &owner, const QString &name)
{
    const auto text = [&](const char *prefix) -> QString {
        const QString p = QString::fromLatin1(prefix);
        return QStringLiteral("SELECT A.COLUMN_NAME, B.DATA_TYPE, A.COLUMN_POSITION FROM ") + p +
               QStringLiteral("IND_COLUMNS A, ") + p +
               QStringLiteral("TAB_COLUMNS B WHERE A.TABLE_OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME "
                              "AND A.COLUMN_NAME = B.COLUMN_NAME AND A.INDEX_OWNER = ") +
               q(owner) + QStringLiteral("AND A.INDEX_NAME = ") + q(name) +
               QStringLiteral("ORDER BY A.COLUMN_POSITION ");
    };
    return {text("DBA_"), text("ALL_")};
}

// A cluster's key columns are stored in TAB_COLUMNS with the cluster's name in TABLE_NAME, so no
// cluster view is needed. The result has no promised order.
DictStatement clusterColumnsForIndex(const QString &owner, const QString &cluster)
{
    return both(QStringLiteral("SELECT DISTINCT COLUMN_NAME, DATA_TYPE FROM "),
                QStringLiteral("TAB_COLUMNS WHERE OWNER = ") + q(owner) +
                    QStringLiteral("AND TABLE_NAME = ") + q(cluster));
}

// The table counterpart of clusterColumnsForIndex, with the same two fields but in the table's
// column order.
DictStatement tableColumnsForIndex(const QString &owner, const QString &table)
{
    return both(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM "),
                QStringLiteral("TAB_COLUMNS WHERE OWNER = ") + q(owner) +
                    QStringLiteral("AND TABLE_NAME = ") + q(table) + QStringLiteral("ORDER BY COLUMN_ID "));
}

DictStatement designerIndexExists(const QString &owner, const QString &name)
{
    return both(QStringLiteral("SELECT * FROM "), QStringLiteral("INDEXES WHERE OWNER = ") + q(owner) +
                                                      QStringLiteral("AND INDEX_NAME = ") + q(name));
}

// Searches by the table's owner and returns the index's OWNER too, since an index may be in
// another schema than its table. The two fields of a row are the arguments that indexColumnNames
// takes.
DictStatement indexesOfTable(const QString &owner, const QString &table)
{
    return both(QStringLiteral("SELECT OWNER, INDEX_NAME FROM "),
                QStringLiteral("INDEXES WHERE TABLE_OWNER = ") + q(owner) +
                    QStringLiteral("AND TABLE_NAME = ") + q(table));
}

// The position order is part of the answer: an index on (A, B) is not the same as one on (B, A).
DictStatement indexColumnNames(const QString &owner, const QString &name)
{
    return both(QStringLiteral("SELECT COLUMN_NAME FROM "),
                QStringLiteral("IND_COLUMNS WHERE INDEX_OWNER = ") + q(owner) +
                    QStringLiteral("AND INDEX_NAME = ") + q(name) +
                    QStringLiteral("ORDER BY COLUMN_POSITION "));
}

// The hash expression is in a second view that has rows only for clusters with such an expression.
// The (+) marks make this an outer join, so any other cluster still gives its row, with
// HASH_EXPRESSION null. A further condition on B would need the mark too, or those rows would be
// lost.
DictStatement clusterDefinition(const QString &owner, const QString &name)
{
    const auto text = [&](const char *prefix) -> QString {
        const QString p = QString::fromLatin1(prefix);
        return QStringLiteral("SELECT A.TABLESPACE_NAME, A.KEY_SIZE, A.CLUSTER_TYPE, A.HASHKEYS, A.FUNCTION, "
                              "B.HASH_EXPRESSION FROM ") +
               p + QStringLiteral("CLUSTERS A, ") + p +
               QStringLiteral("CLUSTER_HASH_EXPRESSIONS B WHERE A.OWNER = ") + q(owner) +
               QStringLiteral("AND A.CLUSTER_NAME = ") + q(name) +
               QStringLiteral("AND A.OWNER = B.OWNER (+) AND A.CLUSTER_NAME = B.CLUSTER_NAME (+) ");
    };
    return {text("DBA_"), text("ALL_")};
}

// Reads TAB_COLUMNS by the cluster's name, as clusterColumnsForIndex does, and adds the length
// fields. NVL gives 0 where a type has no precision or scale.
DictStatement clusterKeyColumns(const QString &owner, const QString &name)
{
    // CHAR_LENGTH and CHAR_USED: a national or character-semantics key shows its length
    // in characters, as the table designer shows such columns.
    return both(QStringLiteral("SELECT DISTINCT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, "
                               "NVL(DATA_PRECISION, 0) AS DATA_PRECISION, NVL(DATA_SCALE, 0) AS DATA_SCALE, "
                               "CHAR_LENGTH, CHAR_USED FROM "),
                QStringLiteral("TAB_COLUMNS WHERE OWNER = ") + q(owner) +
                    QStringLiteral("AND TABLE_NAME = ") + q(name));
}

DictStatement clusterExists(const QString &owner, const QString &name)
{
    return both(QStringLiteral("SELECT * FROM "), QStringLiteral("CLUSTERS WHERE OWNER = ") + q(owner) +
                                                      QStringLiteral("AND CLUSTER_NAME = ") + q(name));
}

// The outer join keeps the synonym's row when no object matches its target, with OBJECT_TYPE null.
// That is why the type filter is inside the subquery: as a plain condition on B in the outer WHERE
// it would remove such a row.
DictStatement synonymDefinition(const QString &owner, const QString &name)
{
    // The target's object is taken among the offered types only: a package target
    // would otherwise give a second row for its body, and the first row could name it.
    const auto text = [&](const char *prefix) -> QString {
        const QString p = QString::fromLatin1(prefix);
        // kSynonymTargetTypes brings the parentheses of its own IN list; the one joined after it
        // closes the subquery.
        return QStringLiteral("SELECT A.OWNER, A.SYNONYM_NAME, A.TABLE_OWNER, A.TABLE_NAME, A.DB_LINK, "
                              "B.OBJECT_TYPE FROM ") +
               p + QStringLiteral("SYNONYMS A, (SELECT OWNER, OBJECT_NAME, OBJECT_TYPE FROM ") + p +
               QStringLiteral("OBJECTS WHERE OBJECT_TYPE IN ") + kSynonymTargetTypes +
               QStringLiteral(") B WHERE A.OWNER = ") + q(owner) + QStringLiteral("AND A.SYNONYM_NAME = ") +
               q(name) +
               QStringLiteral("AND A.TABLE_OWNER = B.OWNER (+) AND A.TABLE_NAME = B.OBJECT_NAME (+) ");
    };
    return {text("DBA_"), text("ALL_")};
}

// For the owner "PUBLIC" the two conditions exclude each other and the list is empty, so a link
// never appears both here and in publicDbLinks.
DictStatement ownDbLinks(const QString &owner)
{
    return both(QStringLiteral("SELECT DB_LINK FROM "), QStringLiteral("DB_LINKS WHERE OWNER = ") + q(owner) +
                                                            QStringLiteral("AND OWNER <> 'PUBLIC' "));
}

DictStatement publicDbLinks()
{
    return both(QStringLiteral("SELECT DB_LINK FROM "), QStringLiteral("DB_LINKS WHERE OWNER = 'PUBLIC' "));
}

// SYS.OBJ$ holds types and owners as numbers, so the type goes in as a bare number and DBA_USERS
// turns the owner number into a name: 5 ends the text with AND TYPE# = 5. Reading a SYS table, it
// has no ALL_ form. DISTINCT leaves one row per owner however many objects match.
QString objectOwnersByType(int typeNumber)
{
    return QStringLiteral(
               "SELECT DISTINCT B.USERNAME FROM SYS.OBJ$ A, DBA_USERS B WHERE A.OWNER# = B.USER_ID "
               "AND TYPE# = ") +
           QString::number(typeNumber) + QStringLiteral(" ");
}

// Takes the type as its OBJECT_TYPE word, not as the number that objectOwnersByType expects.
DictStatement objectsOfType(const QString &objectType, const QString &owner)
{
    return both(QStringLiteral("SELECT DISTINCT OBJECT_NAME FROM "),
                QStringLiteral("OBJECTS WHERE OBJECT_TYPE = ") + q(objectType) +
                    QStringLiteral("AND OWNER = ") + q(owner) +
                    QStringLiteral("AND OBJECT_NAME NOT LIKE 'BIN$%' "));
}

// One row means the name is taken in that schema, none that it is free there. Public synonyms are
// found under the owner "PUBLIC" only.
DictStatement synonymExists(const QString &owner, const QString &name)
{
    return both(QStringLiteral("SELECT * FROM "), QStringLiteral("SYNONYMS WHERE OWNER = ") + q(owner) +
                                                      QStringLiteral("AND SYNONYM_NAME = ") + q(name));
}

// The name must be the link's full stored name, including a domain part if it has one, because
// DB_LINK is compared as a whole.
DictStatement dbLinkDefinition(const QString &owner, const QString &name)
{
    return both(QStringLiteral("SELECT USERNAME, HOST FROM "),
                QStringLiteral("DB_LINKS WHERE OWNER = ") + q(owner) + QStringLiteral("AND DB_LINK = ") +
                    q(name));
}

DictStatement dbLinkExists(const QString &owner, const QString &name)
{
    return both(QStringLiteral("SELECT DB_LINK FROM "), QStringLiteral("DB_LINKS WHERE OWNER = ") + q(owner) +
                                                            QStringLiteral("AND DB_LINK = ") + q(name));
}

// GLOBAL_NAME is a single-row view with the database's own global name, so it needs no prefix,
// owner or condition.
QString globalName()
{
    return QStringLiteral("SELECT * FROM GLOBAL_NAME ");
}

} // namespace dict
