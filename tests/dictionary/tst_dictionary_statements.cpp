// The dictionary statements exactly as they reach the database: the DBA_ form, the
// ALL_ form it falls back to, and how names and values are joined in.

#include "dictionary/DependentStatements.h"
#include "dictionary/DictStatements.h"
#include "dictionary/QueryBuilderStatements.h"
#include "dictionary/SecurityStatements.h"

#include <QtTest>

using dict::DictStatement;

// Checks dictionary SQL text from several groups of builders against expected strings, without
// running any of it. Each _data function builds a table of statements, and the function of the
// same name without _data compares one row at a time. DictStatement carries two texts, dba and
// all; pairs and securityPairs spell out both, while objectTree spells out the DBA_ text and
// derives the other. Builders that return a plain string have a single expected text. The meta
// type declaration lets DictStatement travel through a test data column to QFETCH.
Q_DECLARE_METATYPE(dict::DictStatement)

class TestDictionaryStatements : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");
        QTest::addColumn<QString>("all");

        QTest::newRow("userNames") << dict::userNames()
                                   << QStringLiteral("SELECT USERNAME FROM DBA_USERS ORDER BY USERNAME ")
                                   << QStringLiteral("SELECT USERNAME FROM ALL_USERS ORDER BY USERNAME ");
        // Type, owner and name must all match, because one schema may hold a table's name again
        // under another type, such as an index.
        QTest::newRow("objectExists")
            << dict::objectExists(QStringLiteral("TABLE"), QStringLiteral("SCOTT"), QStringLiteral("EMP"))
            << QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OBJECT_TYPE = "
                              "'TABLE' AND OWNER = 'SCOTT' AND OBJECT_NAME = 'EMP' ")
            << QStringLiteral("SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OBJECT_TYPE = "
                              "'TABLE' AND OWNER = 'SCOTT' AND OBJECT_NAME = 'EMP' ");
        QTest::newRow("tableExists") << dict::tableExists(QStringLiteral("SCOTT"), QStringLiteral("EMP"))
                                     << QStringLiteral(
                                            "SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'SCOTT' "
                                            "AND TABLE_NAME = 'EMP' ")
                                     << QStringLiteral(
                                            "SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'SCOTT' "
                                            "AND TABLE_NAME = 'EMP' ");
        QTest::newRow("viewExists") << dict::viewExists(QStringLiteral("SCOTT"), QStringLiteral("EMP_V"))
                                    << QStringLiteral("SELECT VIEW_NAME FROM DBA_VIEWS WHERE OWNER = 'SCOTT' "
                                                      "AND VIEW_NAME = 'EMP_V' ")
                                    << QStringLiteral("SELECT VIEW_NAME FROM ALL_VIEWS WHERE OWNER = 'SCOTT' "
                                                      "AND VIEW_NAME = 'EMP_V' ");
        // The name holds one double and one single quote. Only the single quote is special in an
        // SQL literal, so the result ends in three: two for the doubled quote and one that closes
        // the literal.
        QTest::newRow("objectNameInUse")
            << dict::objectNameInUse(QStringLiteral("SCOTT"), QStringLiteral("My \"T'"),
                                     QStringLiteral("VIEW"))
            << QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' "
                              "AND OBJECT_NAME = 'My \"T''' AND OBJECT_TYPE = 'VIEW' ")
            << QStringLiteral("SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'SCOTT' "
                              "AND OBJECT_NAME = 'My \"T''' AND OBJECT_TYPE = 'VIEW' ");
        // COLUMN_ID order is the order of the columns in the table, unlike tableColumnsByName
        // below, which sorts by name.
        QTest::newRow("tableColumns")
            << dict::tableColumns(QStringLiteral("SCOTT"), QStringLiteral("EMP"))
            << QStringLiteral("SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS WHERE OWNER = "
                              "'SCOTT' AND TABLE_NAME = 'EMP' ORDER BY COLUMN_ID ")
            << QStringLiteral("SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = "
                              "'SCOTT' AND TABLE_NAME = 'EMP' ORDER BY COLUMN_ID ");
        // The brackets keep both types under the owner test, since AND binds tighter than OR. The
        // BIN$ pattern drops tables in the recycle bin.
        QTest::newRow("queryTablesAndViews")
            << dict::queryTablesAndViews(QStringLiteral("SCOTT"))
            << QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND (OBJECT_TYPE = "
                              "'TABLE' OR OBJECT_TYPE = 'VIEW') AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY "
                              "OBJECT_NAME ")
            << QStringLiteral("SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'SCOTT' AND (OBJECT_TYPE = "
                              "'TABLE' OR OBJECT_TYPE = 'VIEW') AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY "
                              "OBJECT_NAME ");
        QTest::newRow("tableColumnsByName")
            << dict::tableColumnsByName(QStringLiteral("SCOTT"), QStringLiteral("O'X"))
            << QStringLiteral(
                   "SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS WHERE OWNER = 'SCOTT' AND TABLE_NAME = "
                   "'O''X' ORDER BY COLUMN_NAME ")
            << QStringLiteral(
                   "SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = 'SCOTT' AND TABLE_NAME = "
                   "'O''X' ORDER BY COLUMN_NAME ");
        QTest::newRow("columnsWithIds")
            << dict::columnsWithIds(QStringLiteral("SALES"), QStringLiteral("ITEMS"))
            << QStringLiteral("SELECT COLUMN_NAME, COLUMN_ID FROM DBA_TAB_COLUMNS WHERE OWNER = 'SALES' "
                              "AND TABLE_NAME = 'ITEMS' ORDER BY COLUMN_ID ")
            << QStringLiteral("SELECT COLUMN_NAME, COLUMN_ID FROM ALL_TAB_COLUMNS WHERE OWNER = 'SALES' "
                              "AND TABLE_NAME = 'ITEMS' ORDER BY COLUMN_ID ");
        QTest::newRow("columnDataType")
            << dict::columnDataType(QStringLiteral("SALES"), QStringLiteral("ITEMS"), QStringLiteral("O'X"))
            << QStringLiteral("SELECT DATA_TYPE FROM DBA_TAB_COLUMNS WHERE OWNER = 'SALES' "
                              "AND TABLE_NAME = 'ITEMS' AND COLUMN_NAME = 'O''X' ")
            << QStringLiteral("SELECT DATA_TYPE FROM ALL_TAB_COLUMNS WHERE OWNER = 'SALES' "
                              "AND TABLE_NAME = 'ITEMS' AND COLUMN_NAME = 'O''X' ");
        QTest::newRow("planTableExists")
            << dict::planTableExists(QStringLiteral("SCOTT"))
            << QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' "
                              "AND OBJECT_NAME = 'PLAN_TABLE' AND OBJECT_TYPE = 'TABLE' ")
            << QStringLiteral("SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'SCOTT' "
                              "AND OBJECT_NAME = 'PLAN_TABLE' AND OBJECT_TYPE = 'TABLE' ");
        // With a type given, REFERENCED_TYPE narrows the match to that kind of object. The six
        // dependent kinds stay in brackets so that the other tests apply to each of them.
        QTest::newRow("dependents")
            << dict::dependents(QStringLiteral("SCOTT"), QStringLiteral("EMP"), QStringLiteral("TABLE"))
            << QStringLiteral(
                   "SELECT OWNER, NAME, TYPE FROM DBA_DEPENDENCIES WHERE REFERENCED_OWNER = 'SCOTT' "
                   "AND REFERENCED_NAME = 'EMP' AND REFERENCED_TYPE = 'TABLE' AND (TYPE = 'VIEW' "
                   "OR TYPE = 'FUNCTION' OR TYPE = 'PROCEDURE' OR TYPE = 'TRIGGER' OR TYPE = "
                   "'PACKAGE' OR TYPE = 'PACKAGE BODY') ORDER BY OWNER, TYPE, NAME ")
            << QStringLiteral(
                   "SELECT OWNER, NAME, TYPE FROM ALL_DEPENDENCIES WHERE REFERENCED_OWNER = 'SCOTT' "
                   "AND REFERENCED_NAME = 'EMP' AND REFERENCED_TYPE = 'TABLE' AND (TYPE = 'VIEW' "
                   "OR TYPE = 'FUNCTION' OR TYPE = 'PROCEDURE' OR TYPE = 'TRIGGER' OR TYPE = "
                   "'PACKAGE' OR TYPE = 'PACKAGE BODY') ORDER BY OWNER, TYPE, NAME ");
        // std::nullopt drops the REFERENCED_TYPE condition altogether instead of comparing with an
        // empty value. The name Emp also keeps its mixed case.
        QTest::newRow("dependents of any type")
            << dict::dependents(QStringLiteral("O'NEIL"), QStringLiteral("Emp"), std::nullopt)
            << QStringLiteral("SELECT OWNER, NAME, TYPE FROM DBA_DEPENDENCIES WHERE REFERENCED_OWNER = "
                              "'O''NEIL' AND REFERENCED_NAME = 'Emp' AND (TYPE = 'VIEW' OR TYPE = 'FUNCTION' "
                              "OR TYPE = 'PROCEDURE' OR TYPE = 'TRIGGER' OR TYPE = 'PACKAGE' OR TYPE = "
                              "'PACKAGE BODY') ORDER BY OWNER, TYPE, NAME ")
            << QStringLiteral("SELECT OWNER, NAME, TYPE FROM ALL_DEPENDENCIES WHERE REFERENCED_OWNER = "
                              "'O''NEIL' AND REFERENCED_NAME = 'Emp' AND (TYPE = 'VIEW' OR TYPE = 'FUNCTION' "
                              "OR TYPE = 'PROCEDURE' OR TYPE = 'TRIGGER' OR TYPE = 'PACKAGE' OR TYPE = "
                              "'PACKAGE BODY') ORDER BY OWNER, TYPE, NAME ");
        // A type of two words stays one literal, and the status is returned beside the name. A
        // package and its body share a name, so the type decides which status is read.
        QTest::newRow("objectStatus")
            << dict::objectStatus(QStringLiteral("SCOTT"), QStringLiteral("my view"),
                                  QStringLiteral("PACKAGE BODY"))
            << QStringLiteral("SELECT OBJECT_NAME, STATUS FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND "
                              "OBJECT_NAME = 'my view' AND OBJECT_TYPE = 'PACKAGE BODY' ")
            << QStringLiteral("SELECT OBJECT_NAME, STATUS FROM ALL_OBJECTS WHERE OWNER = 'SCOTT' AND "
                              "OBJECT_NAME = 'my view' AND OBJECT_TYPE = 'PACKAGE BODY' ");

        // Names are joined as literals: an embedded quote is doubled, case and blanks
        // are kept, and nothing of the name can end the literal early.
        QTest::newRow("quote in owner")
            << dict::planTableExists(QStringLiteral("O'NEIL"))
            << QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'O''NEIL' "
                              "AND OBJECT_NAME = 'PLAN_TABLE' AND OBJECT_TYPE = 'TABLE' ")
            << QStringLiteral("SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'O''NEIL' "
                              "AND OBJECT_NAME = 'PLAN_TABLE' AND OBJECT_TYPE = 'TABLE' ");
        // The value holds four single quotes and each is doubled, which gives 'X'' OR ''1''=''1'.
        // The OR therefore stays text inside one literal, and the statement still has its two
        // conditions.
        QTest::newRow("injection attempt")
            << dict::tableColumns(QStringLiteral("A"), QStringLiteral("X' OR '1'='1"))
            << QStringLiteral("SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS WHERE OWNER = 'A' AND TABLE_NAME = "
                              "'X'' OR ''1''=''1' ORDER BY COLUMN_ID ")
            << QStringLiteral("SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = 'A' AND TABLE_NAME = "
                              "'X'' OR ''1''=''1' ORDER BY COLUMN_ID ");
        // Nothing is folded to upper case: Oracle keeps the case of quoted identifiers, so Scott
        // and SCOTT are different owners.
        QTest::newRow("mixed case and blank")
            << dict::tableExists(QStringLiteral("Scott"), QStringLiteral("my table"))
            << QStringLiteral(
                   "SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'Scott' AND TABLE_NAME = 'my table' ")
            << QStringLiteral(
                   "SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'Scott' AND TABLE_NAME = 'my table' ");
        // A null QString still produces a complete pair of literals. Oracle takes '' as NULL, and
        // comparing with NULL is never true, so such a statement finds no view.
        QTest::newRow("empty name") << dict::viewExists(QString(), QString())
                                    << QStringLiteral("SELECT VIEW_NAME FROM DBA_VIEWS WHERE OWNER = '' "
                                                      "AND VIEW_NAME = '' ")
                                    << QStringLiteral("SELECT VIEW_NAME FROM ALL_VIEWS WHERE OWNER = '' "
                                                      "AND VIEW_NAME = '' ");
    }

    // Runs once for each row of pairs_data; the ALL_ text is compared only if the DBA_ text
    // matched, since QCOMPARE leaves the function on failure.
    void pairs()
    {
        QFETCH(DictStatement, built);
        QFETCH(QString, dba);
        QFETCH(QString, all);
        QCOMPARE(built.dba, dba);
        QCOMPARE(built.all, all);
    }

    // The object tree's statements, piece by piece as the tree joins them. Their ALL_
    // form is the same text on the ALL_ views.
    void objectTree_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");
        // A plain upper-case owner without DBA_ in it, which suits the derived ALL_ text; quoting
        // gets its own row at the end.
        const QString s = QStringLiteral("SCOTT");
        // The filters leave out index-organized tables and the storage tables behind nested table
        // columns. No sort is asked, as the question is only whether a row comes back.
        QTest::newRow("tables present")
            << dict::kindExists(QStringLiteral("TABLE"), s)
            << QStringLiteral("SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'SCOTT' AND IOT_TYPE IS NULL "
                              "AND NESTED = 'NO' ");
        // One query answers for nine kinds: DISTINCT reduces the schema's objects to one row for
        // each type present, so nine rows at most come back.
        QTest::newRow("nine kinds present")
            << dict::objectKindsPresent(s)
            << QStringLiteral("SELECT DISTINCT OBJECT_TYPE FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND "
                              "(OBJECT_TYPE = 'INDEX' OR OBJECT_TYPE = 'SEQUENCE' OR OBJECT_TYPE = 'VIEW' "
                              "OR OBJECT_TYPE = 'SYNONYM' OR OBJECT_TYPE = 'FUNCTION' OR OBJECT_TYPE = "
                              "'PROCEDURE' OR OBJECT_TYPE = 'TRIGGER' OR OBJECT_TYPE = 'PACKAGE' OR "
                              "OBJECT_TYPE = 'PACKAGE BODY') AND OBJECT_NAME NOT LIKE 'BIN$%' ");
        QTest::newRow("package bodies present")
            << dict::kindExists(QStringLiteral("PACKAGE BODY"), s)
            << QStringLiteral("SELECT DISTINCT OBJECT_TYPE FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND "
                              "OBJECT_TYPE = 'PACKAGE BODY' AND OBJECT_NAME NOT LIKE 'BIN$%' ");
        // The tree's kind names are not always the dictionary's: VARRAY is looked up as COLL_TYPE
        // = 'VARYING ARRAY'.
        QTest::newRow("varrays present")
            << dict::kindExists(QStringLiteral("VARRAY"), s)
            << QStringLiteral("SELECT COLL_TYPE FROM DBA_COLL_TYPES WHERE OWNER = 'SCOTT' AND COLL_TYPE = "
                              "'VARYING ARRAY' ");
        // COLL_TYPE = 'TABLE' means a nested table type here and has nothing to do with
        // OBJECT_TYPE = 'TABLE'.
        QTest::newRow("nested tables present")
            << dict::kindExists(QStringLiteral("NESTED TABLE"), s)
            << QStringLiteral("SELECT COLL_TYPE FROM DBA_COLL_TYPES WHERE OWNER = 'SCOTT' AND COLL_TYPE = "
                              "'TABLE' ");
        // Object types are told by TYPECODE in DBA_TYPES, because DBA_COLL_TYPES lists collections
        // only.
        QTest::newRow("object types present")
            << dict::kindExists(QStringLiteral("OBJECT TYPE"), s)
            << QStringLiteral(
                   "SELECT TYPECODE FROM DBA_TYPES WHERE OWNER = 'SCOTT' AND TYPECODE = 'OBJECT' ");
        QTest::newRow("clusters present")
            << dict::kindExists(QStringLiteral("CLUSTER"), s)
            << QStringLiteral("SELECT CLUSTER_NAME FROM DBA_CLUSTERS WHERE OWNER = 'SCOTT' ");
        QTest::newRow("links present")
            << dict::kindExists(QStringLiteral("DB LINK"), s)
            << QStringLiteral("SELECT DB_LINK FROM DBA_DB_LINKS WHERE OWNER = 'SCOTT' ");
        // COLUMN is a kind the look-up has no statement for, and both forms are expected without
        // text. The comparison treats a null and an empty QString as equal.
        QTest::newRow("unknown kind") << dict::kindExists(QStringLiteral("COLUMN"), s) << QString();
        // The filters match those of the presence check above. If only one of them changed, a
        // folder could be reported as filled and list nothing, or the reverse.
        QTest::newRow("table folder")
            << dict::folderObjects(QStringLiteral("TABLE"), s)
            << QStringLiteral("SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'SCOTT' AND IOT_TYPE IS NULL "
                              "AND NESTED = 'NO' ORDER BY TABLE_NAME ");
        // FLG is 1 when a constraint on the same table has the index's name, otherwise 0. With an
        // index EMP_PK and a constraint EMP_PK on the same table the row is EMP_PK, 1; an index
        // EMP_IX without such a constraint gives EMP_IX, 0. EXISTS and NOT EXISTS exclude each
        // other, so no index is listed twice.
        QTest::newRow("index folder")
            << dict::folderObjects(QStringLiteral("INDEX"), s)
            << QStringLiteral(
                   "SELECT A.INDEX_NAME, 0 AS FLG FROM DBA_INDEXES A WHERE A.OWNER = 'SCOTT' AND NOT "
                   "EXISTS(SELECT * FROM DBA_CONSTRAINTS B WHERE B.OWNER = 'SCOTT' AND A.OWNER = "
                   "B.OWNER AND A.TABLE_NAME = B.TABLE_NAME AND A.INDEX_NAME = B.CONSTRAINT_NAME) "
                   "UNION SELECT A.INDEX_NAME, 1 AS FLG FROM DBA_INDEXES A WHERE A.OWNER = 'SCOTT' "
                   "AND EXISTS(SELECT * FROM DBA_CONSTRAINTS B WHERE B.OWNER = 'SCOTT' AND A.OWNER = "
                   "B.OWNER AND A.TABLE_NAME = B.TABLE_NAME AND A.INDEX_NAME = B.CONSTRAINT_NAME) "
                   "ORDER BY INDEX_NAME ");
        // The owner column is SEQUENCE_OWNER in this view, not OWNER.
        QTest::newRow("sequence folder")
            << dict::folderObjects(QStringLiteral("SEQUENCE"), s)
            << QStringLiteral(
                   "SELECT SEQUENCE_NAME FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = 'SCOTT' ORDER BY "
                   "SEQUENCE_NAME ");
        // STATUS in DBA_OBJECTS says whether the trigger is VALID or INVALID, not whether it is
        // enabled.
        QTest::newRow("trigger folder")
            << dict::folderObjects(QStringLiteral("TRIGGER"), s)
            << QStringLiteral(
                   "SELECT OBJECT_NAME, STATUS FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND OBJECT_TYPE "
                   "= 'TRIGGER' AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY OBJECT_NAME ");
        QTest::newRow("synonym folder")
            << dict::folderObjects(QStringLiteral("SYNONYM"), s)
            << QStringLiteral(
                   "SELECT SYNONYM_NAME FROM DBA_SYNONYMS WHERE OWNER = 'SCOTT' ORDER BY SYNONYM_NAME ");
        QTest::newRow("nested table folder")
            << dict::folderObjects(QStringLiteral("NESTED TABLE"), s)
            << QStringLiteral(
                   "SELECT TYPE_NAME FROM DBA_COLL_TYPES WHERE OWNER = 'SCOTT' AND COLL_TYPE = 'TABLE' "
                   "ORDER BY TYPE_NAME ");
        QTest::newRow("object type folder")
            << dict::folderObjects(QStringLiteral("OBJECT TYPE"), s)
            << QStringLiteral("SELECT TYPE_NAME FROM DBA_TYPES WHERE OWNER = 'SCOTT' AND TYPECODE = 'OBJECT' "
                              "ORDER BY TYPE_NAME ");
        QTest::newRow("link folder")
            << dict::folderObjects(QStringLiteral("DB LINK"), s)
            << QStringLiteral("SELECT DB_LINK FROM DBA_DB_LINKS WHERE OWNER = 'SCOTT' ORDER BY DB_LINK ");
        // Filtering on TABLE_OWNER finds indexes kept in other schemas too. The (+) marks make an
        // outer join, so an index with no constraint of its name still appears, with an empty
        // CONSTRAINT_TYPE; a plain join would drop it.
        QTest::newRow("table indexes")
            << dict::tableIndexes(s, QStringLiteral("EMP"))
            << QStringLiteral(
                   "SELECT A.OWNER, A.INDEX_NAME, B.CONSTRAINT_TYPE FROM DBA_INDEXES A, DBA_CONSTRAINTS "
                   "B WHERE A.TABLE_OWNER = 'SCOTT' AND A.TABLE_NAME = 'EMP' AND A.OWNER = B.OWNER (+) "
                   "AND A.TABLE_NAME = B.TABLE_NAME (+) AND A.INDEX_NAME = B.CONSTRAINT_NAME (+) ORDER "
                   "BY A.INDEX_NAME ");
        // COLUMN_POSITION gives the order within the index key, which may differ from the order in
        // the table.
        QTest::newRow("index columns")
            << dict::indexColumns(s, QStringLiteral("EMP_IX"))
            << QStringLiteral(
                   "SELECT COLUMN_NAME FROM DBA_IND_COLUMNS WHERE INDEX_OWNER = 'SCOTT' AND INDEX_NAME "
                   "= 'EMP_IX' ORDER BY COLUMN_POSITION ");
        // Checks that quoting changes nothing but the quote: o'k becomes 'o''k', while lower case,
        // the blank and the Japanese characters pass through as they are.
        QTest::newRow("lower-case, blank and double-byte names")
            << dict::tableIndexes(QStringLiteral("o'k"), QStringLiteral("社員 表"))
            << QStringLiteral(
                   "SELECT A.OWNER, A.INDEX_NAME, B.CONSTRAINT_TYPE FROM DBA_INDEXES A, DBA_CONSTRAINTS "
                   "B WHERE A.TABLE_OWNER = 'o''k' AND A.TABLE_NAME = '社員 表' AND A.OWNER = B.OWNER "
                   "(+) AND A.TABLE_NAME = B.TABLE_NAME (+) AND A.INDEX_NAME = B.CONSTRAINT_NAME (+) "
                   "ORDER BY A.INDEX_NAME ");
    }

    void objectTree()
    {
        QFETCH(DictStatement, built);
        QFETCH(QString, dba);
        QCOMPARE(built.dba, dba);
        // The leading blank limits the replacement to view names: FROM DBA_INDEXES changes, but a
        // literal such as 'DBA_X' follows a quote and would not. A temporary copy is edited,
        // because replace works in place.
        QCOMPARE(built.all, QString(dba).replace(QLatin1String(" DBA_"), QLatin1String(" ALL_")));
    }

    // A schema whose name looks like a view keeps its name in the ALL_ form.
    void objectTreeOwnerLikeView()
    {
        // Owner DBA_X is the case a blind replacement would get wrong, as it would look in schema
        // ALL_X. The index folder suits this because its text names the owner four times and reads
        // two views.
        const DictStatement built = dict::folderObjects(QStringLiteral("INDEX"), QStringLiteral("DBA_X"));
        QVERIFY(built.all.contains(QLatin1String("A.OWNER = 'DBA_X'")));
        QVERIFY(!built.all.contains(QLatin1String("FROM DBA_")));
    }

    // The security tree reads users with the ALL_USERS fallback...
    void securityPairs_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");
        QTest::addColumn<QString>("all");
        // FLG marks which count a row holds. It also keeps the rows apart, as UNION removes
        // duplicates: with 5 users and 5 roles the rows are 5, 1 and 5, 2, whereas without FLG one
        // 5 would vanish. The ALL_ form counts users only, so it returns one row instead of three.
        QTest::newRow("counts") << dict::securityCounts()
                                << QStringLiteral(
                                       "SELECT NVL(COUNT(*), 0) AS CNT, 1 AS FLG FROM DBA_USERS UNION "
                                       "SELECT NVL(COUNT(*), 0) AS CNT, 2 AS FLG FROM DBA_ROLES UNION "
                                       "SELECT NVL(COUNT(*), 0) AS CNT, 3 AS FLG FROM DBA_PROFILES "
                                       "ORDER BY FLG ")
                                << QStringLiteral("SELECT NVL(COUNT(*), 0) AS CNT, 1 AS FLG FROM ALL_USERS ");
        // Both forms return NAME, REMARKS and FLG, so the result has the same shape either way.
        // ALL_USERS has no ACCOUNT_STATUS, hence the empty REMARKS. DISTINCT is needed for
        // profiles, since DBA_PROFILES has a row for each limit of a profile.
        QTest::newRow("root")
            << dict::securityObjects()
            << QStringLiteral("SELECT USERNAME AS NAME, ACCOUNT_STATUS AS REMARKS, 1 AS FLG FROM DBA_USERS "
                              "UNION SELECT ROLE AS NAME, '' AS REMARKS, 2 AS FLG FROM DBA_ROLES "
                              "UNION SELECT DISTINCT PROFILE AS NAME, '' AS REMARKS, 3 AS FLG "
                              "FROM DBA_PROFILES ORDER BY FLG, NAME ")
            << QStringLiteral("SELECT USERNAME AS NAME, '' AS REMARKS, 1 AS FLG FROM ALL_USERS "
                              "ORDER BY NAME ");
        // The empty literal gets the alias ACCOUNT_STATUS, which keeps the column's place and name
        // when ALL_USERS is read instead.
        QTest::newRow("users")
            << dict::securityUsers()
            << QStringLiteral("SELECT USERNAME, ACCOUNT_STATUS FROM DBA_USERS ORDER BY USERNAME ")
            << QStringLiteral("SELECT USERNAME, '' AS ACCOUNT_STATUS FROM ALL_USERS ORDER BY USERNAME ");
        // Carries no ORDER BY, as a single row in whatever order answers whether users are
        // present.
        QTest::newRow("users present")
            << dict::usersPresent() << QStringLiteral("SELECT USERNAME FROM DBA_USERS ")
            << QStringLiteral("SELECT USERNAME FROM ALL_USERS ");
    }

    // The fallback texts differ in columns as well as views, so they are compared as written
    // instead of derived.
    void securityPairs()
    {
        QFETCH(DictStatement, built);
        QFETCH(QString, dba);
        QFETCH(QString, all);
        QCOMPARE(built.dba, dba);
        QCOMPARE(built.all, all);
    }

    // ...and roles, profiles and grants from the DBA_ views alone, a role's name as a
    // literal whatever it holds.
    void securitySingles_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("roles") << dict::securityRoles()
                               << QStringLiteral("SELECT ROLE FROM DBA_ROLES ORDER BY ROLE ");
        QTest::newRow("profiles") << dict::securityProfiles()
                                  << QStringLiteral(
                                         "SELECT DISTINCT PROFILE FROM DBA_PROFILES ORDER BY PROFILE ");
        QTest::newRow("roles present")
            << dict::rolesPresent() << QStringLiteral("SELECT ROLE FROM DBA_ROLES ");
        QTest::newRow("profiles present")
            << dict::profilesPresent() << QStringLiteral("SELECT DISTINCT PROFILE FROM DBA_PROFILES ");
        // GRANTEE may name a user or a role. EXISTS against DBA_USERS keeps the users; the next
        // row uses NOT EXISTS and takes the remainder as roles, so a grantee falls under one of
        // the two and not both.
        QTest::newRow("users of a role")
            << dict::roleGranteeUsers(QStringLiteral("CLERK"))
            << QStringLiteral("SELECT A.GRANTEE FROM DBA_ROLE_PRIVS A WHERE A.GRANTED_ROLE = 'CLERK' "
                              "AND EXISTS(SELECT B.USERNAME FROM DBA_USERS B WHERE A.GRANTEE = B.USERNAME) "
                              "ORDER BY A.GRANTEE ");
        QTest::newRow("roles of a role")
            << dict::roleGranteeRoles(QStringLiteral("CLERK"))
            << QStringLiteral(
                   "SELECT A.GRANTEE FROM DBA_ROLE_PRIVS A WHERE A.GRANTED_ROLE = 'CLERK' "
                   "AND NOT EXISTS(SELECT B.USERNAME FROM DBA_USERS B WHERE A.GRANTEE = B.USERNAME) "
                   "ORDER BY A.GRANTEE ");
        QTest::newRow("quote, blank, lower case and double-byte role")
            << dict::roleGranteeUsers(QStringLiteral("o'Role 役割"))
            << QStringLiteral("SELECT A.GRANTEE FROM DBA_ROLE_PRIVS A WHERE A.GRANTED_ROLE = 'o''Role 役割' "
                              "AND EXISTS(SELECT B.USERNAME FROM DBA_USERS B WHERE A.GRANTEE = B.USERNAME) "
                              "ORDER BY A.GRANTEE ");
        // Four quotes in the value become eight inside the literal, as for the table name in
        // pairs_data. The NOT EXISTS test after it stays part of the statement.
        QTest::newRow("injection attempt")
            << dict::roleGranteeRoles(QStringLiteral("X' OR '1'='1"))
            << QStringLiteral(
                   "SELECT A.GRANTEE FROM DBA_ROLE_PRIVS A WHERE A.GRANTED_ROLE = 'X'' OR ''1''=''1' "
                   "AND NOT EXISTS(SELECT B.USERNAME FROM DBA_USERS B WHERE A.GRANTEE = B.USERNAME) "
                   "ORDER BY A.GRANTEE ");
    }

    void securitySingles()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    void singleForms_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("serverBanner")
            << dict::serverBanner() << QStringLiteral("SELECT BANNER FROM V$VERSION ");
        // AUDSID is matched with the session's own audit id, so the database picks the row and no
        // value has to be joined in.
        QTest::newRow("ownSession")
            << dict::ownSession()
            << QStringLiteral("SELECT SID, SERIAL# FROM V$SESSION WHERE AUDSID = USERENV('SESSIONID') ");
        // The session id is joined without quotes because SID is a number: 42 gives SID = 42.
        // TADDR is filled only while a transaction is open, so a returned row means the session
        // has one.
        QTest::newRow("sessionTransaction")
            << dict::sessionTransaction(QStringLiteral("42"))
            << QStringLiteral(
                   "SELECT TADDR FROM V$SESSION WHERE SID = 42 AND TYPE = 'USER' AND TADDR IS NOT NULL "
                   "AND OSUSER IS NOT NULL ");
    }

    void singleForms()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }
};

// Starts the tests with a core application and no GUI. The moc file included below has to follow
// the class, because its Q_OBJECT sits in a source file.
QTEST_GUILESS_MAIN(TestDictionaryStatements)
#include "tst_dictionary_statements.moc"
