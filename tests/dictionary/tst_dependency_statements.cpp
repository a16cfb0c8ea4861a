// The dependency viewer's dictionary statements exactly as they reach the database, for
// every kind and level, with names that hold a quote.

#include "dictionary/DependencyStatements.h"

#include <QtTest>

using dict::DictStatement;

// Compares the SQL built for the dependency trees with expected text assembled from shared
// fragments. The first SELECT mostly comes from referencesOf or dependentsOf, UNION parts follow
// in a fixed order and one ORDER BY closes the statement, so a row shows which parts a kind or
// flag adds. For statements with two forms the DBA_ text is written out and the check derives the
// ALL_ text by replacement. DictStatement is declared as a meta type because a test data column
// and QFETCH carry it by type.
Q_DECLARE_METATYPE(dict::DictStatement)

namespace {

// Both names hold a quote, and neither contains DBA_, which the replacement in pairs() relies on.
// Expected texts show them as 'A''S' and 'O''Q'.
const QString kOwner = QStringLiteral("A'S");
const QString kName = QStringLiteral("O'Q");

// The kinds both trees show, on the referenced and on the dependent side.
const QString kReferencedKinds = QStringLiteral(
    "AND (REFERENCED_TYPE = 'TABLE' OR REFERENCED_TYPE = 'INDEX' OR REFERENCED_TYPE = 'SEQUENCE' "
    "OR REFERENCED_TYPE = 'VIEW' OR REFERENCED_TYPE = 'SYNONYM' OR REFERENCED_TYPE = 'FUNCTION' "
    "OR REFERENCED_TYPE = 'PROCEDURE' OR REFERENCED_TYPE = 'TRIGGER' OR REFERENCED_TYPE = 'PACKAGE' "
    "OR REFERENCED_TYPE = 'PACKAGE BODY' OR REFERENCED_TYPE = 'TYPE' OR REFERENCED_TYPE = 'DB LINK') ");
// The brackets matter: AND binds tighter than OR, so without them the owner and name tests would
// apply to the TABLE kind alone.
const QString kDependentKinds =
    QStringLiteral("AND (TYPE = 'TABLE' OR TYPE = 'INDEX' OR TYPE = 'SEQUENCE' OR TYPE = 'VIEW' "
                   "OR TYPE = 'SYNONYM' OR TYPE = 'FUNCTION' OR TYPE = 'PROCEDURE' OR TYPE = 'TRIGGER' "
                   "OR TYPE = 'PACKAGE' OR TYPE = 'PACKAGE BODY' OR TYPE = 'TYPE' OR TYPE = 'DB LINK') ");

// Gives the first SELECT for what an object refers to, without ORDER BY, so that UNION parts can
// still follow it.
QString referencesOf(const QString &type)
{
    // The %1 is filled before the kinds are appended: PACKAGE BODY gives TYPE = 'PACKAGE BODY'
    // followed by a blank, which keeps the next AND apart.
    return QStringLiteral("SELECT REFERENCED_OWNER, REFERENCED_NAME, REFERENCED_TYPE FROM DBA_DEPENDENCIES "
                          "WHERE OWNER = 'A''S' AND NAME = 'O''Q' AND TYPE = '%1' ")
               .arg(type) +
           kReferencedKinds;
}

// Mirrors referencesOf with the two sides swapped: the name is matched in the REFERENCED_ columns,
// and the owner, name and type of the dependent object are selected.
QString dependentsOf(const QString &type)
{
    return QStringLiteral("SELECT OWNER, NAME, TYPE FROM DBA_DEPENDENCIES WHERE REFERENCED_OWNER = 'A''S' "
                          "AND REFERENCED_NAME = 'O''Q' AND REFERENCED_TYPE = '%1' ")
               .arg(type) +
           kDependentKinds;
}

// In the first part A is the table's foreign key (type R) and B the key it points to; the outer
// join keeps the row when B is not found. UNION matches columns by position, so each part must
// select owner, name and type in that order. DBA_PART_TABLES supplies the default tablespace of a
// partitioned table.
const QString kTableReferences = QStringLiteral(
    "UNION SELECT B.OWNER AS REFERENCED_OWNER, B.TABLE_NAME AS REFERENCED_NAME, 'TABLE' AS REFERENCED_TYPE "
    "FROM DBA_CONSTRAINTS A, DBA_CONSTRAINTS B WHERE A.R_OWNER = B.OWNER (+) "
    "AND A.R_CONSTRAINT_NAME = B.CONSTRAINT_NAME (+) AND A.OWNER = 'A''S' AND A.TABLE_NAME = 'O''Q' "
    "AND A.CONSTRAINT_TYPE = 'R' "
    "UNION SELECT CLUSTER_OWNER AS REFERENCED_OWNER, CLUSTER_NAME AS REFERENCED_NAME, "
    "'CLUSTER' AS REFERENCED_TYPE FROM DBA_TABLES WHERE OWNER = 'A''S' AND TABLE_NAME = 'O''Q' "
    "AND CLUSTER_NAME IS NOT NULL "
    "UNION SELECT OWNER AS REFERENCED_OWNER, TABLESPACE_NAME AS REFERENCED_NAME, "
    "'TABLESPACE' AS REFERENCED_TYPE FROM DBA_TABLES WHERE OWNER = 'A''S' AND TABLE_NAME = 'O''Q' "
    "UNION SELECT OWNER AS REFERENCED_OWNER, DEF_TABLESPACE_NAME AS REFERENCED_NAME, "
    "'TABLESPACE' AS REFERENCED_TYPE FROM DBA_PART_TABLES WHERE OWNER = 'A''S' AND TABLE_NAME = 'O''Q' ");

const QString kSynonymsPart =
    QStringLiteral("UNION SELECT OWNER, SYNONYM_NAME AS NAME, 'SYNONYM' AS TYPE FROM DBA_SYNONYMS "
                   "WHERE TABLE_OWNER = 'A''S' AND TABLE_NAME = 'O''Q' ");
const QString kIndexesPart =
    QStringLiteral("UNION SELECT OWNER, INDEX_NAME AS NAME, 'INDEX' AS TYPE FROM DBA_INDEXES "
                   "WHERE TABLE_OWNER = 'A''S' AND TABLE_NAME = 'O''Q' ");
// No test for the constraint type is needed: R_CONSTRAINT_NAME is filled for foreign keys only, so
// the join drops other constraints. A is the child table, B the parent.
const QString kChildTablesPart = QStringLiteral(
    "UNION SELECT DISTINCT A.OWNER, A.TABLE_NAME AS NAME, 'TABLE' AS TYPE FROM DBA_CONSTRAINTS A, "
    "DBA_CONSTRAINTS B WHERE A.R_OWNER = B.OWNER AND A.R_CONSTRAINT_NAME = B.CONSTRAINT_NAME "
    "AND B.OWNER = 'A''S' AND B.TABLE_NAME = 'O''Q' ");
// Two parts in one: the tables stored in the cluster and the cluster's own indexes. For those,
// TABLE_NAME holds the cluster's name, and TABLE_TYPE = 'CLUSTER' keeps out indexes on plain
// tables.
const QString kClusterPart = QStringLiteral(
    "UNION SELECT OWNER, TABLE_NAME AS NAME, 'TABLE' AS TYPE FROM DBA_TABLES WHERE CLUSTER_OWNER = 'A''S' "
    "AND CLUSTER_NAME = 'O''Q' UNION SELECT OWNER, INDEX_NAME AS NAME, 'INDEX' AS TYPE FROM DBA_INDEXES "
    "WHERE TABLE_OWNER = 'A''S' AND TABLE_NAME = 'O''Q' AND TABLE_TYPE = 'CLUSTER' ");

// Here 'O''Q' stands as the owner, since the user statements are given kName as the user. The BIN$
// pattern leaves out objects in the recycle bin.
const QString kUserObjects = QStringLiteral(
    "SELECT OWNER, OBJECT_NAME AS NAME, OBJECT_TYPE AS TYPE FROM DBA_OBJECTS WHERE OWNER = 'O''Q' "
    "AND (OBJECT_TYPE = 'TABLE' OR OBJECT_TYPE = 'INDEX' OR OBJECT_TYPE = 'SEQUENCE' OR OBJECT_TYPE = 'VIEW' "
    "OR OBJECT_TYPE = 'SYNONYM' OR OBJECT_TYPE = 'FUNCTION' OR OBJECT_TYPE = 'PROCEDURE' "
    "OR OBJECT_TYPE = 'TRIGGER' OR OBJECT_TYPE = 'PACKAGE' OR OBJECT_TYPE = 'PACKAGE BODY' "
    "OR OBJECT_TYPE = 'TYPE' OR OBJECT_TYPE = 'DB LINK') AND OBJECT_NAME NOT LIKE 'BIN$%' ");
const QString kUserIndexes = QStringLiteral(
    "UNION SELECT OWNER, INDEX_NAME AS NAME, 'INDEX' AS TYPE FROM DBA_INDEXES WHERE TABLE_OWNER = 'O''Q' ");
// Ends with the ORDER BY, so it has to be the last fragment joined.
const QString kUserSynonymsAndLinks = QStringLiteral(
    "UNION SELECT OWNER, SYNONYM_NAME AS NAME, 'SYNONYM' AS TYPE FROM DBA_SYNONYMS WHERE TABLE_OWNER = "
    "'O''Q' "
    "UNION SELECT OWNER, DB_LINK AS NAME, 'DB LINK' AS TYPE FROM DBA_DB_LINKS WHERE OWNER = 'O''Q' "
    "ORDER BY NAME ");

// A compound query takes a single ORDER BY after its last SELECT, so the sort is kept out of the
// parts. It names a column as the first SELECT calls it.
const QString kReferencedOrder = QStringLiteral("ORDER BY REFERENCED_NAME ");
const QString kDependentOrder = QStringLiteral("ORDER BY NAME ");

} // namespace

class TestDependencyStatements : public QObject
{
    Q_OBJECT

private slots:
    // The statements with an ALL_ form: the DBA_ text exactly, and the ALL_ text as the
    // same with each DBA_ view replaced by the ALL_ view of the same name.
    void pairs_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");

        // What an object refers to: the dependencies of every kind that has them; a TABLE
        // adds its parent tables, cluster and tablespaces, a CLUSTER its tablespace; the
        // three type kinds are asked as TYPE.
        for (const char *kind : {"VIEW", "FUNCTION", "PROCEDURE", "TRIGGER", "PACKAGE", "PACKAGE BODY"}) {
            const QString k = QString::fromLatin1(kind);
            // The plus sign binds tighter than <<, so the joined text arrives as one cell for the
            // dba column.
            QTest::addRow("references %s", kind)
                << dict::objectReferences(k, kOwner, kName) << referencesOf(k) + kReferencedOrder;
        }
        for (const char *kind : {"VARRAY", "NESTED TABLE", "OBJECT TYPE"}) {
            QTest::addRow("references %s", kind)
                << dict::objectReferences(QString::fromLatin1(kind), kOwner, kName)
                << referencesOf(QStringLiteral("TYPE")) + kReferencedOrder;
        }
        QTest::newRow("references TABLE")
            << dict::objectReferences(QStringLiteral("TABLE"), kOwner, kName)
            << referencesOf(QStringLiteral("TABLE")) + kTableReferences + kReferencedOrder;
        QTest::newRow("references CLUSTER")
            << dict::objectReferences(QStringLiteral("CLUSTER"), kOwner, kName)
            << referencesOf(QStringLiteral("CLUSTER")) +
                   "UNION SELECT OWNER AS REFERENCED_OWNER, TABLESPACE_NAME AS REFERENCED_NAME, "
                   "'TABLESPACE' AS REFERENCED_TYPE FROM DBA_CLUSTERS WHERE OWNER = 'A''S' "
                   "AND CLUSTER_NAME = 'O''Q' " +
                   kReferencedOrder;

        // TABLE_TYPE splits the first two parts, so an index yields either its table or its
        // cluster. A partitioned index takes its tablespaces from DBA_IND_PARTITIONS, where
        // DISTINCT folds partitions in the same tablespace into one row.
        QTest::newRow("index references")
            << dict::indexReferences(kOwner, kName)
            << "SELECT TABLE_OWNER AS REFERENCED_OWNER, TABLE_NAME AS REFERENCED_NAME, 'TABLE' AS "
               "REFERENCED_TYPE "
               "FROM DBA_INDEXES WHERE OWNER = 'A''S' AND INDEX_NAME = 'O''Q' AND TABLE_TYPE <> 'CLUSTER' "
               "UNION SELECT TABLE_OWNER AS REFERENCED_OWNER, TABLE_NAME AS REFERENCED_NAME, "
               "'CLUSTER' AS REFERENCED_TYPE FROM DBA_INDEXES WHERE OWNER = 'A''S' AND INDEX_NAME = 'O''Q' "
               "AND TABLE_TYPE = 'CLUSTER' "
               "UNION SELECT OWNER AS REFERENCED_OWNER, TABLESPACE_NAME AS REFERENCED_NAME, "
               "'TABLESPACE' AS REFERENCED_TYPE FROM DBA_INDEXES WHERE OWNER = 'A''S' AND INDEX_NAME = "
               "'O''Q' "
               "UNION SELECT DISTINCT INDEX_OWNER AS REFERENCED_OWNER, TABLESPACE_NAME AS REFERENCED_NAME, "
               "'TABLESPACE' AS REFERENCED_TYPE FROM DBA_IND_PARTITIONS WHERE INDEX_OWNER = 'A''S' "
               "AND INDEX_NAME = 'O''Q' ORDER BY REFERENCED_NAME ";
        // The join to DBA_OBJECTS supplies the target's type, which a synonym row lacks. A target
        // that is a package with a body gives two rows. Synonyms over a database link are left
        // out, as their target is not in the local dictionary.
        QTest::newRow("synonym references")
            << dict::synonymReferences(kOwner, kName)
            << "SELECT A.TABLE_OWNER AS REFERENCED_OWNER, A.TABLE_NAME AS REFERENCED_NAME, "
               "B.OBJECT_TYPE AS REFERENCED_TYPE FROM DBA_SYNONYMS A, DBA_OBJECTS B WHERE A.OWNER = 'A''S' "
               "AND A.SYNONYM_NAME = 'O''Q' AND A.DB_LINK IS NULL AND A.TABLE_OWNER = B.OWNER "
               "AND A.TABLE_NAME = B.OBJECT_NAME ORDER BY REFERENCED_NAME ";

        // What refers to an object: the dependencies with the parts the kind and level ask.
        QTest::newRow("dependents TABLE S I F")
            << dict::objectDependents(QStringLiteral("TABLE"), kOwner, kName,
                                      dict::DependentSynonyms | dict::DependentIndexes |
                                          dict::DependentChildTables)
            << dependentsOf(QStringLiteral("TABLE")) + kSynonymsPart + kIndexesPart + kChildTablesPart +
                   kDependentOrder;
        QTest::newRow("dependents CLUSTER C")
            << dict::objectDependents(QStringLiteral("CLUSTER"), kOwner, kName, dict::DependentClusterMembers)
            << dependentsOf(QStringLiteral("CLUSTER")) + kClusterPart + kDependentOrder;
        // With both flags set, synonyms come before cluster members in the text, whatever order
        // the flags are combined in.
        QTest::newRow("dependents CLUSTER S C")
            << dict::objectDependents(QStringLiteral("CLUSTER"), kOwner, kName,
                                      dict::DependentSynonyms | dict::DependentClusterMembers)
            << dependentsOf(QStringLiteral("CLUSTER")) + kSynonymsPart + kClusterPart + kDependentOrder;
        for (const char *kind :
             {"VIEW", "SEQUENCE", "SYNONYM", "FUNCTION", "PROCEDURE", "PACKAGE", "PACKAGE BODY"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("dependents %s first level", kind)
                << dict::objectDependents(k, kOwner, kName, 0) << dependentsOf(k) + kDependentOrder;
            QTest::addRow("dependents %s expanded", kind)
                << dict::objectDependents(k, kOwner, kName, dict::DependentSynonyms)
                << dependentsOf(k) + kSynonymsPart + kDependentOrder;
        }
        for (const char *kind : {"VARRAY", "NESTED TABLE", "OBJECT TYPE"}) {
            QTest::addRow("dependents %s", kind)
                << dict::objectDependents(QString::fromLatin1(kind), kOwner, kName, dict::DependentSynonyms)
                << dependentsOf(QStringLiteral("TYPE")) + kSynonymsPart + kDependentOrder;
        }
        // A link's synonyms, whatever their owner: the link's name alone.
        QTest::newRow("link synonyms") << dict::linkSynonyms(kName)
                                       << "SELECT OWNER, SYNONYM_NAME AS NAME, 'SYNONYM' AS TYPE FROM "
                                          "DBA_SYNONYMS WHERE DB_LINK = 'O''Q' "
                                          "ORDER BY NAME ";

        // The per-row look-ups.
        QTest::newRow("constraint named") << dict::constraintNamed(kOwner, kName)
                                          << "SELECT CONSTRAINT_NAME FROM DBA_CONSTRAINTS WHERE OWNER = "
                                             "'A''S' AND CONSTRAINT_NAME = 'O''Q' ";
        // TYPECODE tells an object type from a collection; for a collection, COLL_TYPE in the next
        // row says which sort it is.
        QTest::newRow("type code")
            << dict::typeCode(kOwner, kName)
            << "SELECT TYPECODE FROM DBA_TYPES WHERE OWNER = 'A''S' AND TYPE_NAME = 'O''Q' ";
        QTest::newRow("collection kind")
            << dict::collectionKind(kOwner, kName)
            << "SELECT COLL_TYPE FROM DBA_COLL_TYPES WHERE OWNER = 'A''S' AND TYPE_NAME = 'O''Q' ";
    }

    // Runs once per row and covers both forms. A mismatch in the DBA_ text ends the row there, so
    // the ALL_ comparison is reached only when the first holds.
    void pairs()
    {
        QFETCH(DictStatement, built);
        QFETCH(QString, dba);
        QCOMPARE(built.dba, dba);
        QString all = dba;
        // Every DBA_ is replaced, in later UNION parts too: FROM DBA_CONSTRAINTS A,
        // DBA_CONSTRAINTS B becomes FROM ALL_CONSTRAINTS A, ALL_CONSTRAINTS B.
        all.replace(QStringLiteral("DBA_"), QStringLiteral("ALL_"));
        QCOMPARE(built.all, all);
    }

    // One ALL_ text in full, so that the replacement above is not the only witness.
    void allFormOfTableReferences()
    {
        const DictStatement built =
            dict::objectReferences(QStringLiteral("TABLE"), QStringLiteral("S"), QStringLiteral("T"));
        QVERIFY(
            built.all.startsWith(QStringLiteral("SELECT REFERENCED_OWNER, REFERENCED_NAME, REFERENCED_TYPE "
                                                "FROM ALL_DEPENDENCIES WHERE OWNER = 'S' ")));
        QVERIFY(built.all.contains(QStringLiteral("FROM ALL_CONSTRAINTS A, ALL_CONSTRAINTS B ")));
        QVERIFY(built.all.contains(
            QStringLiteral("FROM ALL_PART_TABLES WHERE OWNER = 'S' AND TABLE_NAME = 'T' ")));
        // Catches a UNION part left on a DBA_ view, even one that the positive checks above do not
        // name.
        QVERIFY(!built.all.contains(QStringLiteral("DBA_")));
    }

    // The statements with one text.
    void singles_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        // One DBA_USERS row feeds three parts. UNION removes equal rows, so a user whose default
        // and temporary tablespace are the same gets two rows, the profile and one tablespace,
        // instead of three.
        QTest::newRow("user references")
            << dict::userReferences(kName)
            << "SELECT USERNAME AS REFERENCED_OWNER, PROFILE AS REFERENCED_NAME, 'PROFILE' AS "
               "REFERENCED_TYPE "
               "FROM DBA_USERS WHERE USERNAME = 'O''Q' "
               "UNION SELECT USERNAME AS REFERENCED_OWNER, DEFAULT_TABLESPACE AS REFERENCED_NAME, "
               "'TABLESPACE' AS REFERENCED_TYPE FROM DBA_USERS WHERE USERNAME = 'O''Q' "
               "UNION SELECT USERNAME AS REFERENCED_OWNER, TEMPORARY_TABLESPACE AS REFERENCED_NAME, "
               "'TABLESPACE' AS REFERENCED_TYPE FROM DBA_USERS WHERE USERNAME = 'O''Q' "
               "ORDER BY REFERENCED_NAME ";
        QTest::newRow("data files")
            << dict::tablespaceDataFiles(kName)
            << "SELECT TABLESPACE_NAME AS REFERENCED_OWNER, FILE_NAME AS REFERENCED_NAME, "
               "'DATA FILE' AS REFERENCED_TYPE FROM DBA_DATA_FILES WHERE TABLESPACE_NAME = 'O''Q' "
               "ORDER BY REFERENCED_NAME ";
        // Users have no owner, so an empty one holds the place. The sort can name USERNAME because
        // there is no UNION.
        QTest::newRow("profile users")
            << dict::profileUserDependents(kName)
            << "SELECT '' AS OWNER, USERNAME AS NAME, 'SCHEMA' AS TYPE FROM DBA_USERS WHERE PROFILE = 'O''Q' "
               "ORDER BY USERNAME ";
        // True adds the indexes on the user's tables, which may belong to other schemas; the row
        // below leaves them out.
        QTest::newRow("user subject")
            << dict::userDependents(kName, true) << kUserObjects + kUserIndexes + kUserSynonymsAndLinks;
        QTest::newRow("user node") << dict::userDependents(kName, false)
                                   << kUserObjects + kUserSynonymsAndLinks;
    }

    void singles()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }
};

QTEST_GUILESS_MAIN(TestDependencyStatements)
#include "tst_dependency_statements.moc"
