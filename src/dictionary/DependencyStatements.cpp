/*
 * Builds the queries behind a dependency viewer: what an object refers to, and what depends on it.
 * The first kind returns REFERENCED_OWNER, REFERENCED_NAME and REFERENCED_TYPE, the second OWNER,
 * NAME and TYPE, so the rows of any query of one direction can be read the same way. DEPENDENCIES
 * does not record every relation, so further SELECTs on other views are attached with UNION, which
 * also merges equal rows. Most queries are produced for both view prefixes by onEach; those on
 * users, data files and profiles exist for the DBA_ views only. A few small lookups on constraints
 * and types close the set.
 */
#include "dictionary/DependencyStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

// A value as it enters these statements: a quoted literal and the blank after it.
QString value(const QString &text)
{
    // The blank is part of the result, so callers go on directly with AND, UNION or ORDER BY.
    // Fixed words such as 'R' or 'CLUSTER' also pass through here in places, to get the same
    // quoting and spacing.
    return sqltext::quoteLiteral(text) + QStringLiteral(" ");
}

// The statement on the DBA_ views and on the ALL_ views: text is given the prefix and
// joins it in front of every view it names.
template <typename Text>
DictStatement onEach(Text text)
{
    // Both calls finish before the return, so a lambda may hold references to its caller's
    // arguments.
    return {text(QStringLiteral("DBA_")), text(QStringLiteral("ALL_"))};
}

// The dictionary keeps the three kinds of type as TYPE.
QString dictionaryKind(const QString &kind)
{
    // Without this mapping a kind such as "VARRAY" would be compared with the TYPE column of
    // DEPENDENCIES and match nothing, because that view has only TYPE for all of them.
    if (kind == QLatin1String("VARRAY") || kind == QLatin1String("NESTED TABLE") ||
        kind == QLatin1String("OBJECT TYPE"))
        return QStringLiteral("TYPE");
    // Other kinds go through unchanged, including ones that shownKinds does not list, such as
    // CLUSTER.
    return kind;
}

// "(COLUMN = 'TABLE' OR ... OR COLUMN = 'DB LINK') ": the kinds the viewer shows.
QString shownKinds(const QString &column)
{
    // The words are compared with the type columns of the dictionary, so their spelling must be
    // the dictionary's. The list limits only the SELECT it is joined into; attached UNION branches
    // name their own type and are not filtered by it.
    static const char *const kinds[] = {"TABLE",   "INDEX",        "SEQUENCE",  "VIEW",
                                        "SYNONYM", "FUNCTION",     "PROCEDURE", "TRIGGER",
                                        "PACKAGE", "PACKAGE BODY", "TYPE",      "DB LINK"};
    // Starts empty, and that emptiness is how the loop recognises its first kind.
    QString out;
    for (const char *kind : kinds) {
        // The first pass opens the bracket and later ones put OR in front: "(TYPE = 'TABLE' " and
        // then "OR TYPE = 'INDEX' ".
        out += (out.isEmpty() ? QStringLiteral("(") : QStringLiteral("OR ")) + column +
               QStringLiteral(" = '") + QLatin1String(kind) + QStringLiteral("' ");
    }
    // The text ends in a quote and a blank, so inserting at size - 1 puts the bracket between
    // them: "'DB LINK' " becomes "'DB LINK') ". The brackets are needed because AND binds tighter
    // than OR; without them the owner and name conditions would hold for the first kind only.
    out.insert(out.size() - 1, u')');
    return out;
}

// Sorts a whole UNION, so it may stand only once, after the last branch. It goes by the column
// name of the first SELECT, which therefore has to be called REFERENCED_NAME, by alias if need be.
const QString kReferencedOrder = QStringLiteral("ORDER BY REFERENCED_NAME ");
// The same rule for the dependents: the first SELECT must have a column called NAME.
const QString kDependentOrder = QStringLiteral("ORDER BY NAME ");

// One branch of a user's profile and tablespaces.
QString userReference(const QString &column, const QString &kind, const QString &user)
{
    // column and kind are joined in raw, since the callers here pass fixed words; only user goes
    // through value. The user's own name fills REFERENCED_OWNER, as profiles and tablespaces
    // belong to no schema.
    return QStringLiteral("SELECT ") + QStringLiteral("USERNAME AS REFERENCED_OWNER, ") + column +
           QStringLiteral(" AS REFERENCED_NAME, ") + QStringLiteral("'") + kind +
           QStringLiteral("' AS REFERENCED_TYPE ") + QStringLiteral("FROM DBA_USERS ") +
           QStringLiteral("WHERE USERNAME = ") + value(user);
}

// The branches of a user's objects: own objects, indexes on its tables (with
// withIndexes), synonyms for its objects, its links.
QString userObjects(const QString &user, bool withIndexes)
{
    // The BIN$ condition keeps dropped objects in the recycle bin out of this branch.
    QString sql = QStringLiteral("SELECT ") + QStringLiteral("OWNER, ") +
                  QStringLiteral("OBJECT_NAME AS NAME, ") + QStringLiteral("OBJECT_TYPE AS TYPE ") +
                  QStringLiteral("FROM DBA_OBJECTS ") + QStringLiteral("WHERE OWNER = ") + value(user) +
                  QStringLiteral("AND ") + shownKinds(QStringLiteral("OBJECT_TYPE")) +
                  QStringLiteral("AND OBJECT_NAME NOT LIKE 'BIN$%' ");
    // Selects by the table's owner, so indexes that other schemas hold on the user's tables are
    // included. The user's own indexes on them already come from DBA_OBJECTS with the same three
    // values, and UNION leaves one row of each.
    if (withIndexes) {
        sql += QStringLiteral("UNION ") + QStringLiteral("SELECT ") + QStringLiteral("OWNER, ") +
               QStringLiteral("INDEX_NAME AS NAME, ") + QStringLiteral("'INDEX' AS TYPE ") +
               QStringLiteral("FROM DBA_INDEXES ") + QStringLiteral("WHERE TABLE_OWNER = ") + value(user);
    }
    // Goes by the owner of the target, so synonyms of any schema, public ones included, are found.
    sql += QStringLiteral("UNION ") + QStringLiteral("SELECT ") + QStringLiteral("OWNER, ") +
           QStringLiteral("SYNONYM_NAME AS NAME, ") + QStringLiteral("'SYNONYM' AS TYPE ") +
           QStringLiteral("FROM DBA_SYNONYMS ") + QStringLiteral("WHERE TABLE_OWNER = ") + value(user);
    // Links need a branch of their own: DBA_OBJECTS calls them DATABASE LINK, a word that is not
    // among the shown kinds.
    sql += QStringLiteral("UNION ") + QStringLiteral("SELECT ") + QStringLiteral("OWNER, ") +
           QStringLiteral("DB_LINK AS NAME, ") + QStringLiteral("'DB LINK' AS TYPE ") +
           QStringLiteral("FROM DBA_DB_LINKS ") + QStringLiteral("WHERE OWNER = ") + value(user);
    return sql + kDependentOrder;
}

} // namespace

QString userReferences(const QString &user)
{
    // A user with profile DEFAULT, default tablespace USERS and temporary tablespace TEMP gets
    // three rows, sorted DEFAULT, TEMP, USERS. If both tablespace columns named the same
    // tablespace, UNION would leave a single row for it.
    return userReference(QStringLiteral("PROFILE"), QStringLiteral("PROFILE"), user) +
           QStringLiteral("UNION ") +
           userReference(QStringLiteral("DEFAULT_TABLESPACE"), QStringLiteral("TABLESPACE"), user) +
           QStringLiteral("UNION ") +
           userReference(QStringLiteral("TEMPORARY_TABLESPACE"), QStringLiteral("TABLESPACE"), user) +
           kReferencedOrder;
}

DictStatement objectReferences(const QString &kind, const QString &owner, const QString &name)
{
    // The kind is used in two ways: mapped by dictionaryKind in the condition on TYPE, and as it
    // was given when the extra branches are chosen.
    return onEach([&](const QString &p) -> QString {
        QString sql = QStringLiteral("SELECT ") + QStringLiteral("REFERENCED_OWNER, ") +
                      QStringLiteral("REFERENCED_NAME, ") + QStringLiteral("REFERENCED_TYPE ") +
                      QStringLiteral("FROM ") + p + QStringLiteral("DEPENDENCIES ") +
                      QStringLiteral("WHERE OWNER = ") + value(owner) + QStringLiteral("AND NAME = ") +
                      value(name) + QStringLiteral("AND TYPE = ") + value(dictionaryKind(kind)) +
                      QStringLiteral("AND ") + shownKinds(QStringLiteral("REFERENCED_TYPE"));
        // In the foreign key branch A is the table's own 'R' constraint and B the key it points
        // to, whose row names the parent table. The outer join keeps a foreign key whose parent
        // key is not visible in the view, with null owner and name. Two foreign keys to one parent
        // merge into one row, and a table that points to itself is listed among its own
        // references.
        if (kind == QLatin1String("TABLE")) {
            // The tables its foreign keys point to.
            sql += QStringLiteral("UNION ") + QStringLiteral("SELECT ") +
                   QStringLiteral("B.OWNER AS REFERENCED_OWNER, ") +
                   QStringLiteral("B.TABLE_NAME AS REFERENCED_NAME, ") +
                   QStringLiteral("'TABLE' AS REFERENCED_TYPE ") + QStringLiteral("FROM ") + p +
                   QStringLiteral("CONSTRAINTS A, ") + p + QStringLiteral("CONSTRAINTS B ") +
                   QStringLiteral("WHERE A.R_OWNER = B.OWNER (+) ") +
                   QStringLiteral("AND A.R_CONSTRAINT_NAME = B.CONSTRAINT_NAME (+) ") +
                   QStringLiteral("AND A.OWNER = ") + value(owner) + QStringLiteral("AND A.TABLE_NAME = ") +
                   value(name) + QStringLiteral("AND A.CONSTRAINT_TYPE = ") + value(QStringLiteral("R"));
            // Its cluster.
            sql += QStringLiteral("UNION ") + QStringLiteral("SELECT ") +
                   QStringLiteral("CLUSTER_OWNER AS REFERENCED_OWNER, ") +
                   QStringLiteral("CLUSTER_NAME AS REFERENCED_NAME, ") +
                   QStringLiteral("'CLUSTER' AS REFERENCED_TYPE ") + QStringLiteral("FROM ") + p +
                   QStringLiteral("TABLES ") + QStringLiteral("WHERE OWNER = ") + value(owner) +
                   QStringLiteral("AND TABLE_NAME = ") + value(name) +
                   QStringLiteral("AND CLUSTER_NAME IS NOT NULL ");
            // Its tablespace, and its partitions' default one.
            sql += QStringLiteral("UNION ") + QStringLiteral("SELECT ") +
                   QStringLiteral("OWNER AS REFERENCED_OWNER, ") +
                   QStringLiteral("TABLESPACE_NAME AS REFERENCED_NAME, ") +
                   QStringLiteral("'TABLESPACE' AS REFERENCED_TYPE ") + QStringLiteral("FROM ") + p +
                   QStringLiteral("TABLES ") + QStringLiteral("WHERE OWNER = ") + value(owner) +
                   QStringLiteral("AND TABLE_NAME = ") + value(name);
            // A partitioned table has no tablespace of its own in TABLES, so the default for its
            // partitions is read from PART_TABLES. A table without partitions has no row there,
            // and the branch adds nothing.
            sql += QStringLiteral("UNION ") + QStringLiteral("SELECT OWNER AS REFERENCED_OWNER, ") +
                   QStringLiteral("DEF_TABLESPACE_NAME AS REFERENCED_NAME, ") +
                   QStringLiteral("'TABLESPACE' AS REFERENCED_TYPE ") + QStringLiteral("FROM ") + p +
                   QStringLiteral("PART_TABLES ") + QStringLiteral("WHERE OWNER = ") + value(owner) +
                   QStringLiteral("AND TABLE_NAME = ") + value(name);
        } else if (kind == QLatin1String("CLUSTER")) {
            // The tablespace is the one reference added for a cluster. As in the table branches,
            // REFERENCED_OWNER holds the object's owner, because a tablespace has none.
            sql += QStringLiteral("UNION ") + QStringLiteral("SELECT ") +
                   QStringLiteral("OWNER AS REFERENCED_OWNER, ") +
                   QStringLiteral("TABLESPACE_NAME AS REFERENCED_NAME, ") +
                   QStringLiteral("'TABLESPACE' AS REFERENCED_TYPE ") + QStringLiteral("FROM ") + p +
                   QStringLiteral("CLUSTERS ") + QStringLiteral("WHERE OWNER = ") + value(owner) +
                   QStringLiteral("AND CLUSTER_NAME = ") + value(name);
        }
        // The order is appended after whichever branches were joined, so a new branch must be
        // added above and must not bring its own ORDER BY.
        return sql + kReferencedOrder;
    });
}

DictStatement indexReferences(const QString &owner, const QString &index)
{
    // Joins four SELECTs with three columns each: the indexed table, the indexed cluster, the
    // index's tablespace and the tablespaces of its partitions.
    return onEach([&](const QString &p) -> QString {
        // Shared by the three SELECTs on INDEXES. IND_PARTITIONS calls its owner column
        // INDEX_OWNER, so the last branch spells out its own condition.
        const QString thisIndex = QStringLiteral("WHERE OWNER = ") + value(owner) +
                                  QStringLiteral("AND INDEX_NAME = ") + value(index);
        // INDEXES holds a cluster's name in the same TABLE_OWNER and TABLE_NAME columns as a
        // table's; TABLE_TYPE tells them apart, so an index gets its row from one of the first two
        // branches and not from both. In the last branch, twelve partitions in one tablespace come
        // down to one row.
        return QStringLiteral("SELECT ") + QStringLiteral("TABLE_OWNER AS REFERENCED_OWNER, ") +
               QStringLiteral("TABLE_NAME AS REFERENCED_NAME, ") +
               QStringLiteral("'TABLE' AS REFERENCED_TYPE ") + QStringLiteral("FROM ") + p +
               QStringLiteral("INDEXES ") + thisIndex + QStringLiteral("AND TABLE_TYPE <> ") +
               value(QStringLiteral("CLUSTER")) + QStringLiteral("UNION ") + QStringLiteral("SELECT ") +
               QStringLiteral("TABLE_OWNER AS REFERENCED_OWNER, ") +
               QStringLiteral("TABLE_NAME AS REFERENCED_NAME, ") +
               QStringLiteral("'CLUSTER' AS REFERENCED_TYPE ") + QStringLiteral("FROM ") + p +
               QStringLiteral("INDEXES ") + thisIndex + QStringLiteral("AND TABLE_TYPE = ") +
               value(QStringLiteral("CLUSTER")) + QStringLiteral("UNION ") + QStringLiteral("SELECT ") +
               QStringLiteral("OWNER AS REFERENCED_OWNER, ") +
               QStringLiteral("TABLESPACE_NAME AS REFERENCED_NAME, ") +
               QStringLiteral("'TABLESPACE' AS REFERENCED_TYPE ") + QStringLiteral("FROM ") + p +
               QStringLiteral("INDEXES ") + thisIndex + QStringLiteral("UNION ") +
               QStringLiteral("SELECT DISTINCT ") + QStringLiteral("INDEX_OWNER AS REFERENCED_OWNER, ") +
               QStringLiteral("TABLESPACE_NAME AS REFERENCED_NAME, ") +
               QStringLiteral("'TABLESPACE' AS REFERENCED_TYPE ") + QStringLiteral("FROM ") + p +
               QStringLiteral("IND_PARTITIONS ") + QStringLiteral("WHERE INDEX_OWNER = ") + value(owner) +
               QStringLiteral("AND INDEX_NAME = ") + value(index) + kReferencedOrder;
    });
}

DictStatement synonymReferences(const QString &owner, const QString &synonym)
{
    // A synonym does not store the kind of its target, so the type is looked up in OBJECTS by
    // owner and name. Each object of that name gives a row: a synonym for a package with a body
    // yields PACKAGE and PACKAGE BODY. A synonym over a link is left out, and one whose target is
    // not in the view gives no row.
    return onEach([&](const QString &p) -> QString {
        return QStringLiteral("SELECT ") + QStringLiteral("A.TABLE_OWNER AS REFERENCED_OWNER, ") +
               QStringLiteral("A.TABLE_NAME AS REFERENCED_NAME, ") +
               QStringLiteral("B.OBJECT_TYPE AS REFERENCED_TYPE ") + QStringLiteral("FROM ") + p +
               QStringLiteral("SYNONYMS A, ") + p + QStringLiteral("OBJECTS B ") +
               QStringLiteral("WHERE A.OWNER = ") + value(owner) + QStringLiteral("AND A.SYNONYM_NAME = ") +
               value(synonym) + QStringLiteral("AND A.DB_LINK IS NULL ") +
               QStringLiteral("AND A.TABLE_OWNER = B.OWNER ") +
               QStringLiteral("AND A.TABLE_NAME = B.OBJECT_NAME ") + kReferencedOrder;
    });
}

QString tablespaceDataFiles(const QString &tablespace)
{
    // Puts the tablespace's name in the owner column to keep the three-column shape. The files of
    // temporary tablespaces are listed in DBA_TEMP_FILES, so such a tablespace gives no rows here.
    return QStringLiteral("SELECT ") + QStringLiteral("TABLESPACE_NAME AS REFERENCED_OWNER, ") +
           QStringLiteral("FILE_NAME AS REFERENCED_NAME, ") +
           QStringLiteral("'DATA FILE' AS REFERENCED_TYPE ") + QStringLiteral("FROM DBA_DATA_FILES ") +
           QStringLiteral("WHERE TABLESPACE_NAME = ") + value(tablespace) + kReferencedOrder;
}

QString profileUserDependents(const QString &profile)
{
    // A user has no owning schema, so OWNER is a constant that only fills the first column. With a
    // single SELECT the order can go by USERNAME itself instead of the alias.
    return QStringLiteral("SELECT ") + QStringLiteral("'' AS OWNER, ") +
           QStringLiteral("USERNAME AS NAME, ") + QStringLiteral("'SCHEMA' AS TYPE ") +
           QStringLiteral("FROM DBA_USERS ") + QStringLiteral("WHERE PROFILE = ") + value(profile) +
           QStringLiteral("ORDER BY USERNAME ");
}

QString userDependents(const QString &user, bool withForeignIndexes)
{
    // The user's own indexes appear whatever the flag says, since they are among its objects; what
    // the flag adds is the indexes other schemas hold on its tables.
    return userObjects(user, withForeignIndexes);
}

// parts is a set of flags tested one by one, so they combine freely: DependentSynonyms |
// DependentIndexes adds two branches, and 0 leaves DEPENDENCIES alone. The flags are not checked
// against kind, so the caller must choose those that suit the object.
DictStatement objectDependents(const QString &kind, const QString &owner, const QString &name, int parts)
{
    return onEach([&](const QString &p) -> QString {
        QString sql = QStringLiteral("SELECT ") + QStringLiteral("OWNER, ") + QStringLiteral("NAME, ") +
                      QStringLiteral("TYPE ") + QStringLiteral("FROM ") + p +
                      QStringLiteral("DEPENDENCIES ") + QStringLiteral("WHERE REFERENCED_OWNER = ") +
                      value(owner) + QStringLiteral("AND REFERENCED_NAME = ") + value(name) +
                      QStringLiteral("AND REFERENCED_TYPE = ") + value(dictionaryKind(kind)) +
                      QStringLiteral("AND ") + shownKinds(QStringLiteral("TYPE"));
        // A synonym that DEPENDENCIES already returned has the same owner, name and type here, and
        // UNION keeps it once.
        if (parts & DependentSynonyms) {
            sql += QStringLiteral("UNION ") + QStringLiteral("SELECT ") + QStringLiteral("OWNER, ") +
                   QStringLiteral("SYNONYM_NAME AS NAME, ") + QStringLiteral("'SYNONYM' AS TYPE ") +
                   QStringLiteral("FROM ") + p + QStringLiteral("SYNONYMS ") +
                   QStringLiteral("WHERE TABLE_OWNER = ") + value(owner) +
                   QStringLiteral("AND TABLE_NAME = ") + value(name);
        }
        // OWNER is the index's owner, which need not be the owner of the table given in the
        // condition.
        if (parts & DependentIndexes) {
            sql += QStringLiteral("UNION ") + QStringLiteral("SELECT ") + QStringLiteral("OWNER, ") +
                   QStringLiteral("INDEX_NAME AS NAME, ") + QStringLiteral("'INDEX' AS TYPE ") +
                   QStringLiteral("FROM ") + p + QStringLiteral("INDEXES ") +
                   QStringLiteral("WHERE TABLE_OWNER = ") + value(owner) +
                   QStringLiteral("AND TABLE_NAME = ") + value(name);
        }
        // B is a key of the given table and A a foreign key pointing to it, so A's table is the
        // child. The join is the reverse of the one in objectReferences and needs no (+), as the
        // conditions on B would discard unmatched rows anyway. A table that refers to itself
        // appears as its own child.
        if (parts & DependentChildTables) {
            // Two foreign keys from one child give one row.
            sql += QStringLiteral("UNION ") + QStringLiteral("SELECT DISTINCT ") +
                   QStringLiteral("A.OWNER, ") + QStringLiteral("A.TABLE_NAME AS NAME, ") +
                   QStringLiteral("'TABLE' AS TYPE ") + QStringLiteral("FROM ") + p +
                   QStringLiteral("CONSTRAINTS A, ") + p + QStringLiteral("CONSTRAINTS B ") +
                   QStringLiteral("WHERE A.R_OWNER = B.OWNER ") +
                   QStringLiteral("AND A.R_CONSTRAINT_NAME = B.CONSTRAINT_NAME ") +
                   QStringLiteral("AND B.OWNER = ") + value(owner) + QStringLiteral("AND B.TABLE_NAME = ") +
                   value(name);
        }
        // Adds two branches: the tables stored in the cluster, and the indexes on the cluster
        // itself, for which TABLE_OWNER and TABLE_NAME hold the cluster's owner and name. If
        // DependentIndexes is set as well, those indexes are found twice and merged by UNION.
        if (parts & DependentClusterMembers) {
            sql += QStringLiteral("UNION ") + QStringLiteral("SELECT ") + QStringLiteral("OWNER, ") +
                   QStringLiteral("TABLE_NAME AS NAME, ") + QStringLiteral("'TABLE' AS TYPE ") +
                   QStringLiteral("FROM ") + p + QStringLiteral("TABLES ") +
                   QStringLiteral("WHERE CLUSTER_OWNER = ") + value(owner) +
                   QStringLiteral("AND CLUSTER_NAME = ") + value(name) + QStringLiteral("UNION ") +
                   QStringLiteral("SELECT ") + QStringLiteral("OWNER, ") +
                   QStringLiteral("INDEX_NAME AS NAME, ") + QStringLiteral("'INDEX' AS TYPE ") +
                   QStringLiteral("FROM ") + p + QStringLiteral("INDEXES ") +
                   QStringLiteral("WHERE TABLE_OWNER = ") + value(owner) +
                   QStringLiteral("AND TABLE_NAME = ") + value(name) + QStringLiteral("AND TABLE_TYPE = ") +
                   value(QStringLiteral("CLUSTER"));
        }
        // Stands after all the optional branches, as the order may be given only once for the
        // whole UNION.
        return sql + kDependentOrder;
    });
}

DictStatement linkSynonyms(const QString &link)
{
    // Matches the link by name alone, whoever owns the synonym, so synonyms of several schemas can
    // come back. The name must be written as the dictionary stores it, because the comparison is
    // exact.
    return onEach([&](const QString &p) -> QString {
        return QStringLiteral("SELECT ") + QStringLiteral("OWNER, ") +
               QStringLiteral("SYNONYM_NAME AS NAME, ") + QStringLiteral("'SYNONYM' AS TYPE ") +
               QStringLiteral("FROM ") + p + QStringLiteral("SYNONYMS ") +
               QStringLiteral("WHERE DB_LINK = ") + value(link) + kDependentOrder;
    });
}

DictStatement constraintNamed(const QString &owner, const QString &name)
{
    // Serves as an existence check: constraint names are unique within a schema, so it gives one
    // row or none and needs no order.
    return onEach([&](const QString &p) -> QString {
        return QStringLiteral("SELECT CONSTRAINT_NAME FROM ") + p + QStringLiteral("CONSTRAINTS ") +
               QStringLiteral("WHERE OWNER = ") + value(owner) + QStringLiteral("AND CONSTRAINT_NAME = ") +
               value(name);
    });
}

DictStatement typeCode(const QString &owner, const QString &type)
{
    // Types are filed under the single kind TYPE, and this is the first step back to the finer
    // kinds: TYPECODE tells an object type from a collection.
    return onEach([&](const QString &p) -> QString {
        return QStringLiteral("SELECT TYPECODE FROM ") + p + QStringLiteral("TYPES ") +
               QStringLiteral("WHERE OWNER = ") + value(owner) + QStringLiteral("AND TYPE_NAME = ") +
               value(type);
    });
}

DictStatement collectionKind(const QString &owner, const QString &type)
{
    // The second step, for collections: COLL_TYPE tells a varray from a nested table. A type that
    // is not a collection has no row in this view.
    return onEach([&](const QString &p) -> QString {
        return QStringLiteral("SELECT COLL_TYPE FROM ") + p + QStringLiteral("COLL_TYPES ") +
               QStringLiteral("WHERE OWNER = ") + value(owner) + QStringLiteral("AND TYPE_NAME = ") +
               value(type);
    });
}

} // namespace dict
