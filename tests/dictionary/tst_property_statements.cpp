// The property panel's dictionary statements exactly as they reach the database:
// the DBA_ form, the ALL_ form it falls back to, and how names are joined in.

#include "dictionary/PropertyStatements.h"

#include <QtTest>

using dict::DictStatement;

// Compares the text of each built statement, character by character, with a written-out
// expectation. Each _data slot calls the dict functions or lists their inputs as rows, and Qt Test
// then runs the slot of the same name once per row. The object page rows give only the DBA_ text
// and derive the ALL_ text by renaming, the security page rows spell out both, and the record
// count rows expect a single statement. The declaration here makes the statement pair a type that
// a row column can hold, so it has to precede that use.
Q_DECLARE_METATYPE(dict::DictStatement)

namespace {

// The ALL_ form the object page's statements fall back to: every DBA_ view replaced.
QString allForm(QString dba)
{
    // replace() edits the by-value parameter, so the caller keeps its DBA_ text. It renames every
    // occurrence, inside quoted values too, so a row whose name contains DBA_ would get the wrong
    // expectation here.
    return dba.replace(QStringLiteral("DBA_"), QStringLiteral("ALL_"));
}

} // namespace

class TestPropertyStatements : public QObject
{
    Q_OBJECT

private slots:
    // The dict functions run here, while the rows are made; objectPage() only compares what was
    // stored. Values must be streamed in the order of the columns. The blank that ends the
    // expected statements counts in the comparison.
    void objectPage_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");
        const QString s = QStringLiteral("SCOTT");
        const QString emp = QStringLiteral("EMP");
        // The two extra conditions use columns of DBA_TABLES: IOT_TYPE IS NULL leaves out
        // index-organized tables, and NESTED = 'NO' leaves out the storage tables of nested-table
        // columns.
        QTest::newRow("table list")
            << dict::propertyKindList(QStringLiteral("TABLE"), s)
            << QStringLiteral("SELECT TABLE_NAME, TABLESPACE_NAME FROM DBA_TABLES WHERE OWNER = 'SCOTT' AND "
                              "IOT_TYPE IS NULL AND NESTED = 'NO' ORDER BY TABLE_NAME ");
        QTest::newRow("index list") << dict::propertyKindList(QStringLiteral("INDEX"), s)
                                    << QStringLiteral(
                                           "SELECT INDEX_NAME, TABLE_OWNER, TABLE_NAME FROM DBA_INDEXES "
                                           "WHERE OWNER = 'SCOTT' ORDER BY INDEX_NAME ");
        // The sequence view calls its owner column SEQUENCE_OWNER, so the usual OWNER condition
        // would fail here.
        QTest::newRow("sequence list")
            << dict::propertyKindList(QStringLiteral("SEQUENCE"), s)
            << QStringLiteral("SELECT SEQUENCE_NAME, LAST_NUMBER FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = "
                              "'SCOTT' ORDER BY SEQUENCE_NAME ");
        QTest::newRow("synonym list")
            << dict::propertyKindList(QStringLiteral("SYNONYM"), QStringLiteral("PUBLIC"))
            << QStringLiteral("SELECT SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK FROM DBA_SYNONYMS WHERE "
                              "OWNER = 'PUBLIC' ORDER BY SYNONYM_NAME ");
        // Kinds read from DBA_OBJECTS need an OBJECT_TYPE condition. The NOT LIKE keeps out names
        // starting with BIN$, which Oracle gives to dropped objects in the recycle bin.
        QTest::newRow("package body list")
            << dict::propertyKindList(QStringLiteral("PACKAGE BODY"), s)
            << QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND OBJECT_TYPE = "
                              "'PACKAGE BODY' AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY OBJECT_NAME ");
        // The dictionary has its own words for collections: VARRAY becomes COLL_TYPE 'VARYING
        // ARRAY' and, in the next row, NESTED TABLE becomes 'TABLE'. Passing the kind through
        // unchanged would match nothing.
        QTest::newRow("varray list")
            << dict::propertyKindList(QStringLiteral("VARRAY"), s)
            << QStringLiteral("SELECT TYPE_NAME FROM DBA_COLL_TYPES WHERE OWNER = 'SCOTT' AND COLL_TYPE = "
                              "'VARYING ARRAY' ORDER BY TYPE_NAME ");
        QTest::newRow("nested table list")
            << dict::propertyKindList(QStringLiteral("NESTED TABLE"), s)
            << QStringLiteral("SELECT TYPE_NAME FROM DBA_COLL_TYPES WHERE OWNER = 'SCOTT' AND COLL_TYPE = "
                              "'TABLE' ORDER BY TYPE_NAME ");
        QTest::newRow("object type list")
            << dict::propertyKindList(QStringLiteral("OBJECT TYPE"), s)
            << QStringLiteral("SELECT TYPE_NAME FROM DBA_TYPES WHERE OWNER = 'SCOTT' AND TYPECODE = 'OBJECT' "
                              "ORDER BY TYPE_NAME ");
        QTest::newRow("cluster list")
            << dict::propertyKindList(QStringLiteral("CLUSTER"), s)
            << QStringLiteral(
                   "SELECT CLUSTER_NAME FROM DBA_CLUSTERS WHERE OWNER = 'SCOTT' ORDER BY CLUSTER_NAME ");
        QTest::newRow("link list") << dict::propertyKindList(QStringLiteral("DB LINK"), s)
                                   << QStringLiteral(
                                          "SELECT DB_LINK, USERNAME, HOST FROM DBA_DB_LINKS WHERE OWNER "
                                          "= 'SCOTT' ORDER BY DB_LINK ");
        // A kind without a list yields a pair that is empty in both forms; allForm() of an empty
        // text is empty again, so the same check covers it.
        QTest::newRow("unknown kind") << dict::propertyKindList(QStringLiteral("COLUMN"), s) << QString();
        // One UNION gathers the kinds from five views. The branches after the first supply the
        // type as a constant, such as 'VARRAY', so a row carries the same kind word that
        // propertyKindList() takes. TABLE is absent from the first branch's types; otherwise the
        // tables that the second branch filters out would come back through DBA_OBJECTS.
        QTest::newRow("object list")
            << dict::propertyObjectList(s)
            << QStringLiteral(
                   "SELECT OBJECT_NAME, OBJECT_TYPE FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND (OBJECT_TYPE "
                   "= "
                   "'INDEX' OR OBJECT_TYPE = 'SEQUENCE' OR OBJECT_TYPE = 'VIEW' OR OBJECT_TYPE = 'SYNONYM' "
                   "OR "
                   "OBJECT_TYPE = 'FUNCTION' OR OBJECT_TYPE = 'PROCEDURE' OR OBJECT_TYPE = 'TRIGGER' OR "
                   "OBJECT_TYPE = 'PACKAGE' OR OBJECT_TYPE = 'PACKAGE BODY') AND OBJECT_NAME NOT LIKE "
                   "'BIN$%' "
                   "UNION SELECT TABLE_NAME AS OBJECT_NAME, 'TABLE' AS OBJECT_TYPE FROM DBA_TABLES WHERE "
                   "OWNER "
                   "= 'SCOTT' AND IOT_TYPE IS NULL AND NESTED = 'NO' UNION SELECT TYPE_NAME AS OBJECT_NAME, "
                   "'VARRAY' AS OBJECT_TYPE FROM DBA_COLL_TYPES WHERE OWNER = 'SCOTT' AND COLL_TYPE = "
                   "'VARYING "
                   "ARRAY' UNION SELECT TYPE_NAME AS OBJECT_NAME, 'NESTED TABLE' AS OBJECT_TYPE FROM "
                   "DBA_COLL_TYPES WHERE OWNER = 'SCOTT' AND COLL_TYPE = 'TABLE' UNION SELECT TYPE_NAME AS "
                   "OBJECT_NAME, 'OBJECT TYPE' AS OBJECT_TYPE FROM DBA_TYPES WHERE OWNER = 'SCOTT' AND "
                   "TYPECODE "
                   "= 'OBJECT' UNION SELECT CLUSTER_NAME AS OBJECT_NAME, 'CLUSTER' AS OBJECT_TYPE FROM "
                   "DBA_CLUSTERS WHERE OWNER = 'SCOTT' ");
        QTest::newRow("object list links")
            << dict::propertyLinkList(s)
            << QStringLiteral("SELECT DB_LINK FROM DBA_DB_LINKS WHERE OWNER = 'SCOTT' ");
        QTest::newRow("table columns")
            << dict::propertyTableColumnList(s, emp)
            << QStringLiteral(
                   "SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS WHERE OWNER = 'SCOTT' AND TABLE_NAME = "
                   "'EMP' ORDER BY COLUMN_ID ");
        // TABLE_OWNER is compared, not OWNER, so an index that another schema holds on SCOTT.EMP
        // is listed too.
        QTest::newRow("table indexes by the table's owner")
            << dict::propertyTableIndexList(s, emp)
            << QStringLiteral(
                   "SELECT INDEX_NAME FROM DBA_INDEXES WHERE TABLE_OWNER = 'SCOTT' AND TABLE_NAME = "
                   "'EMP' ORDER BY INDEX_NAME ");
        QTest::newRow("table sheet")
            << dict::propertyObjectSheet(QStringLiteral("TABLE"), s, emp)
            << QStringLiteral("SELECT * FROM DBA_TABLES WHERE OWNER = 'SCOTT' AND TABLE_NAME = 'EMP' ");
        QTest::newRow("sequence sheet")
            << dict::propertyObjectSheet(QStringLiteral("SEQUENCE"), s, QStringLiteral("S1"))
            << QStringLiteral(
                   "SELECT * FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = 'SCOTT' AND SEQUENCE_NAME = 'S1' ");
        QTest::newRow("link sheet")
            << dict::propertyObjectSheet(QStringLiteral("DB LINK"), s, QStringLiteral("L.WORLD"))
            << QStringLiteral("SELECT * FROM DBA_DB_LINKS WHERE OWNER = 'SCOTT' AND DB_LINK = 'L.WORLD' ");
        // A package and its body share one name in DBA_OBJECTS, so owner and name alone would find
        // both; the type condition selects the body's row.
        QTest::newRow("package body sheet")
            << dict::propertyObjectSheet(QStringLiteral("PACKAGE BODY"), s, QStringLiteral("BODY1"))
            << QStringLiteral("SELECT * FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND OBJECT_NAME = 'BODY1' AND "
                              "OBJECT_TYPE = 'PACKAGE BODY' ");
        // DBA_OBJECTS stores all three kinds as OBJECT_TYPE 'TYPE', so they must lead to the same
        // text. addRow() formats the tag, for example "VARRAY sheet reads the type", which keeps
        // the rows apart in a failure report.
        for (const char *kind : {"VARRAY", "NESTED TABLE", "OBJECT TYPE"})
            QTest::addRow("%s sheet reads the type", kind)
                << dict::propertyObjectSheet(QLatin1String(kind), s, QStringLiteral("T1"))
                << QStringLiteral(
                       "SELECT * FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND OBJECT_NAME = 'T1' AND "
                       "OBJECT_TYPE = 'TYPE' ");
        // NVL turns a missing precision or scale into 0, so a NUMBER column declared without them
        // does not read as null.
        QTest::newRow("column sheet")
            << dict::propertyColumnSheet(s, emp, QStringLiteral("SAL"))
            << QStringLiteral("SELECT DATA_TYPE, DATA_LENGTH, NVL(DATA_PRECISION, 0) AS DATA_PRECISION, "
                              "NVL(DATA_SCALE, 0) AS DATA_SCALE, NULLABLE, DATA_DEFAULT FROM DBA_TAB_COLUMNS "
                              "WHERE OWNER = 'SCOTT' AND TABLE_NAME = 'EMP' AND COLUMN_NAME = 'SAL' ");
        // Names go in as literals, whatever they hold.
        QTest::newRow("quotes, blanks, case and double-byte names")
            << dict::propertyObjectSheet(QStringLiteral("VIEW"), QStringLiteral("O'Brien"),
                                         QStringLiteral("売上 v'1"))
            << QStringLiteral(
                   "SELECT * FROM DBA_VIEWS WHERE OWNER = 'O''Brien' AND VIEW_NAME = '売上 v''1' ");
        // The schema text holds four single quotes and each is doubled, giving 'X'' OR ''1''=''1'.
        // That is one literal from its first quote to its last, so the OR never becomes part of
        // the condition.
        QTest::newRow("injection stays a literal")
            << dict::propertyKindList(QStringLiteral("VIEW"), QStringLiteral("X' OR '1'='1"))
            << QStringLiteral(
                   "SELECT VIEW_NAME FROM DBA_VIEWS WHERE OWNER = 'X'' OR ''1''=''1' ORDER BY VIEW_NAME ");
    }

    // QCOMPARE returns from the slot on a mismatch, so for a given row the ALL_ text is compared
    // only when the DBA_ text already matches.
    void objectPage()
    {
        QFETCH(DictStatement, built);
        QFETCH(QString, dba);
        QCOMPARE(built.dba, dba);
        QCOMPARE(built.all, allForm(dba));
    }

    // Here the names are identifiers after FROM, not values in a condition, so double quotes
    // apply: the plain upper-case names stay bare, while mixed case, lower case and a reserved
    // word are quoted.
    void recordCount_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sql");
        QTest::newRow("plain") << QStringLiteral("SCOTT") << QStringLiteral("EMP")
                               << QStringLiteral("SELECT COUNT(ROWID) FROM SCOTT.EMP ");
        // Oracle folds a bare name to upper case, so an unquoted Scott would mean SCOTT. Owner and
        // table are judged separately: only the owner is quoted here.
        QTest::newRow("mixed-case owner") << QStringLiteral("Scott") << QStringLiteral("EMP")
                                          << QStringLiteral("SELECT COUNT(ROWID) FROM \"Scott\".EMP ");
        QTest::newRow("reserved word") << QStringLiteral("SCOTT") << QStringLiteral("TABLE")
                                       << QStringLiteral("SELECT COUNT(ROWID) FROM SCOTT.\"TABLE\" ");
        QTest::newRow("lower case and quote")
            << QStringLiteral("SCOTT") << QStringLiteral("my\"t")
            << QStringLiteral("SELECT COUNT(ROWID) FROM SCOTT.\"my\"\"t\" ");
    }

    void recordCount()
    {
        QFETCH(QString, owner);
        QFETCH(QString, table);
        QFETCH(QString, sql);
        QCOMPARE(dict::propertyRecordCount(owner, table), sql);
    }

    void securityPage_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");
        QTest::addColumn<QString>("all");
        // FLG tags users 1, roles 2 and profiles 3, and sorting on it first keeps the groups
        // together. Oracle has no ALL_ views for roles and profiles, so that form drops both
        // branches but keeps FLG, and the two forms return the same columns.
        QTest::newRow("overview falls back to the users alone")
            << dict::propertySecurityOverview()
            << QStringLiteral(
                   "SELECT USERNAME AS NAME, 1 AS FLG FROM DBA_USERS UNION SELECT ROLE AS NAME, 2 AS "
                   "FLG FROM DBA_ROLES UNION SELECT DISTINCT PROFILE AS NAME, 3 AS FLG FROM "
                   "DBA_PROFILES ORDER BY FLG, NAME ")
            << QStringLiteral("SELECT USERNAME AS NAME, 1 AS FLG FROM ALL_USERS ORDER BY FLG, NAME ");
        QTest::newRow("users") << dict::propertyUserList()
                               << QStringLiteral("SELECT USERNAME FROM DBA_USERS ORDER BY USERNAME ")
                               << QStringLiteral("SELECT USERNAME FROM ALL_USERS ORDER BY USERNAME ");
        QTest::newRow("user sheet") << dict::propertyUserSheet(QStringLiteral("A'B"))
                                    << QStringLiteral("SELECT * FROM DBA_USERS WHERE USERNAME = 'A''B' ")
                                    << QStringLiteral("SELECT * FROM ALL_USERS WHERE USERNAME = 'A''B' ");
        // The DBA_-only statements, with an empty ALL_ form for the table's sake.
        QTest::newRow("roles") << DictStatement{dict::propertyRoleList(), QString()}
                               << QStringLiteral("SELECT ROLE FROM DBA_ROLES ORDER BY ROLE ") << QString();
        // DBA_PROFILES holds one row per limit of a profile, so without DISTINCT a name would be
        // listed many times.
        QTest::newRow("profiles") << DictStatement{dict::propertyProfileList(), QString()}
                                  << QStringLiteral(
                                         "SELECT DISTINCT PROFILE FROM DBA_PROFILES ORDER BY PROFILE ")
                                  << QString();
        QTest::newRow("role password")
            << DictStatement{dict::propertyRolePassword(QStringLiteral("R 1")), QString()}
            << QStringLiteral("SELECT PASSWORD_REQUIRED FROM DBA_ROLES WHERE ROLE = 'R 1' ") << QString();
        QTest::newRow("profile sheet")
            << DictStatement{dict::propertyProfileSheet(QStringLiteral("DEFAULT")), QString()}
            << QStringLiteral("SELECT * FROM DBA_PROFILES WHERE PROFILE = 'DEFAULT' ") << QString();
    }

    void securityPage()
    {
        QFETCH(DictStatement, built);
        QFETCH(QString, dba);
        QFETCH(QString, all);
        QCOMPARE(built.dba, dba);
        QCOMPARE(built.all, all);
    }
};

QTEST_APPLESS_MAIN(TestPropertyStatements)
#include "tst_property_statements.moc"
