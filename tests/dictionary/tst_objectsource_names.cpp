// The object source window's name lists exactly as they reach the database.

#include "dictionary/ObjectSourceNameStatements.h"

#include <QtTest>

// Checks the text of the name-listing SELECTs built for schema object kinds and for roles,
// profiles and users, comparing whole strings so that spacing, condition order and the trailing
// blank all count. Qt Test pairs each _data slot with the test slot of the same name and runs that
// slot once per row, handing over values by column name. Schema kinds yield a DictStatement with a
// DBA_ and an ALL_ text, while security kinds yield one plain string. Kinds outside the known sets
// must yield an empty result.
class TestObjectSourceNames : public QObject
{
    Q_OBJECT

private slots:
    // Only the DBA_ text is written out in full; schemaKinds() derives the ALL_ text from it, so
    // each dba value must contain "WHERE ". Values are streamed in the order of the addColumn
    // calls. An empty object stands for the whole folder and must leave out the name condition.
    void schemaKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("dba");
        QTest::addColumn<QString>("allSelect"); // the first piece of the ALL_ form
        // The owner S'Q as a SQL literal, with its quote doubled. It must match the owner that
        // schemaKinds() passes, and its trailing blank separates it from the next condition.
        const QString s = QStringLiteral("WHERE OWNER = 'S''Q' ");
        QTest::newRow("table folder") << "TABLE"
                                      << ""
                                      << "SELECT TABLE_NAME FROM DBA_TABLES " + s +
                                             "AND IOT_TYPE IS NULL AND NESTED = 'NO' ORDER BY TABLE_NAME "
                                      << "SELECT TABLE_NAME FROM ALL_TABLES ";
        // With an object given, the name condition comes before the fixed IOT_TYPE and NESTED
        // conditions, which stay the same as in the folder row.
        QTest::newRow("table")
            << "TABLE"
            << "EMP"
            << "SELECT TABLE_NAME FROM DBA_TABLES " + s +
                   "AND TABLE_NAME = 'EMP' AND IOT_TYPE IS NULL AND NESTED = 'NO' ORDER BY TABLE_NAME "
            << "SELECT TABLE_NAME FROM ALL_TABLES ";
        QTest::newRow("index") << "INDEX"
                               << "PK_EMP"
                               << "SELECT INDEX_NAME FROM DBA_INDEXES " + s +
                                      "AND INDEX_NAME = 'PK_EMP' ORDER BY INDEX_NAME "
                               << "SELECT INDEX_NAME FROM ALL_INDEXES ";
        // This view names its owner column SEQUENCE_OWNER, so the shared WHERE piece can't be used
        // here.
        QTest::newRow("sequence folder")
            << "SEQUENCE"
            << ""
            << "SELECT SEQUENCE_NAME FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = 'S''Q' ORDER BY SEQUENCE_NAME "
            << "SELECT SEQUENCE_NAME FROM ALL_SEQUENCES ";
        QTest::newRow("view") << "VIEW"
                              << "V"
                              << "SELECT VIEW_NAME FROM DBA_VIEWS " + s +
                                     "AND VIEW_NAME = 'V' ORDER BY VIEW_NAME "
                              << "SELECT VIEW_NAME FROM ALL_VIEWS ";
        QTest::newRow("synonym folder")
            << "SYNONYM"
            << ""
            << "SELECT SYNONYM_NAME FROM DBA_SYNONYMS " + s + "ORDER BY SYNONYM_NAME "
            << "SELECT SYNONYM_NAME FROM ALL_SYNONYMS ";
        // Packages, functions and the like share DBA_OBJECTS, so OBJECT_TYPE tells them apart. The
        // NOT LIKE condition leaves out recycle bin entries, whose names start with BIN$.
        QTest::newRow("package body")
            << "PACKAGE BODY"
            << "P"
            << "SELECT OBJECT_NAME FROM DBA_OBJECTS " + s +
                   "AND OBJECT_NAME = 'P' AND OBJECT_TYPE = 'PACKAGE BODY' AND OBJECT_NAME NOT LIKE 'BIN$%' "
                   "ORDER BY OBJECT_NAME "
            << "SELECT OBJECT_NAME FROM ALL_OBJECTS ";
        QTest::newRow("function folder")
            << "FUNCTION"
            << ""
            << "SELECT OBJECT_NAME FROM DBA_OBJECTS " + s +
                   "AND OBJECT_TYPE = 'FUNCTION' AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY OBJECT_NAME "
            << "SELECT OBJECT_NAME FROM ALL_OBJECTS ";
        QTest::newRow("trigger") << "TRIGGER"
                                 << "T"
                                 << "SELECT TRIGGER_NAME FROM DBA_TRIGGERS " + s +
                                        "AND TRIGGER_NAME = 'T' ORDER BY TRIGGER_NAME "
                                 << "SELECT TRIGGER_NAME FROM ALL_TRIGGERS ";
        // The type kinds put their own condition before the object's.
        QTest::newRow("varray")
            << "VARRAY"
            << "A"
            << "SELECT TYPE_NAME FROM DBA_COLL_TYPES " + s +
                   "AND COLL_TYPE = 'VARYING ARRAY' AND TYPE_NAME = 'A' ORDER BY TYPE_NAME "
            << "SELECT TYPE_NAME FROM ALL_COLL_TYPES ";
        // The kind passed in and the value in the view differ: NESTED TABLE is looked up as
        // COLL_TYPE 'TABLE', just as VARRAY becomes 'VARYING ARRAY'.
        QTest::newRow("nested table folder")
            << "NESTED TABLE"
            << ""
            << "SELECT TYPE_NAME FROM DBA_COLL_TYPES " + s + "AND COLL_TYPE = 'TABLE' ORDER BY TYPE_NAME "
            << "SELECT TYPE_NAME FROM ALL_COLL_TYPES ";
        QTest::newRow("object type") << "OBJECT TYPE"
                                     << "O"
                                     << "SELECT TYPE_NAME FROM DBA_TYPES " + s +
                                            "AND TYPECODE = 'OBJECT' AND TYPE_NAME = 'O' ORDER BY TYPE_NAME "
                                     << "SELECT TYPE_NAME FROM ALL_TYPES ";
        QTest::newRow("cluster") << "CLUSTER"
                                 << "C"
                                 << "SELECT CLUSTER_NAME FROM DBA_CLUSTERS " + s +
                                        "AND CLUSTER_NAME = 'C' ORDER BY CLUSTER_NAME "
                                 << "SELECT CLUSTER_NAME FROM ALL_CLUSTERS ";
        // A dotted link name stays one literal and is not split at the dots.
        QTest::newRow("db link") << "DB LINK"
                                 << "L.EXAMPLE.COM"
                                 << "SELECT DB_LINK FROM DBA_DB_LINKS " + s +
                                        "AND DB_LINK = 'L.EXAMPLE.COM' ORDER BY DB_LINK "
                                 << "SELECT DB_LINK FROM ALL_DB_LINKS ";
    }

    void schemaKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, object);
        QFETCH(QString, dba);
        QFETCH(QString, allSelect);
        const dict::DictStatement built = dict::objectSourceNames(kind, QStringLiteral("S'Q"), object);
        QCOMPARE(built.dba, dba);
        // The ALL_ form replaces the first piece only.
        const qsizetype firstPiece = dba.indexOf(QLatin1String("WHERE "));
        // For the index row, mid() keeps "WHERE OWNER = 'S''Q' AND INDEX_NAME = 'PK_EMP' ORDER BY
        // INDEX_NAME ", and putting "SELECT INDEX_NAME FROM ALL_INDEXES " before it gives the
        // expected ALL_ text.
        QCOMPARE(built.all, allSelect + dba.mid(firstPiece));
    }

    // An unknown kind must compare equal to a default-built DictStatement instead of giving a
    // partial SELECT.
    void unknownKindGivesNothing()
    {
        QCOMPARE(dict::objectSourceNames(QStringLiteral("COLUMN"), QStringLiteral("S"), QString()),
                 dict::DictStatement{});
        // Kinds are matched by case: INDEX is known, index is not.
        QCOMPARE(dict::objectSourceNames(QStringLiteral("index"), QStringLiteral("S"), QString()),
                 dict::DictStatement{});
    }

    // Here the kind is a number: 1 reads roles, 2 profiles and 3 users. An empty name drops the
    // WHERE clause altogether, as these lists have no owner condition to keep.
    void securityKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sql");
        QTest::newRow("roles") << 1 << ""
                               << "SELECT ROLE FROM DBA_ROLES ORDER BY ROLE ";
        QTest::newRow("role") << 1 << "R'1"
                              << "SELECT ROLE FROM DBA_ROLES WHERE ROLE = 'R''1' ORDER BY ROLE ";
        // DBA_PROFILES holds one row per profile and resource limit, so without DISTINCT each
        // profile name would come back many times.
        QTest::newRow("profiles") << 2 << ""
                                  << "SELECT DISTINCT PROFILE FROM DBA_PROFILES ORDER BY PROFILE ";
        QTest::newRow("profile")
            << 2 << "DEFAULT"
            << "SELECT DISTINCT PROFILE FROM DBA_PROFILES WHERE PROFILE = 'DEFAULT' ORDER BY "
               "PROFILE ";
        QTest::newRow("users") << 3 << ""
                               << "SELECT USERNAME FROM DBA_USERS ORDER BY USERNAME ";
        QTest::newRow("user") << 3 << "SCOTT"
                              << "SELECT USERNAME FROM DBA_USERS WHERE USERNAME = 'SCOTT' ORDER BY USERNAME ";
        // 0 and 4 lie on either side of the known range and must both give an empty string.
        QTest::newRow("schema objects") << 0 << ""
                                        << "";
        QTest::newRow("unknown") << 4 << "X"
                                 << "";
    }

    void securityKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        // QTEST compares the result with the current row's "sql" column, so that column needs no
        // QFETCH.
        QTEST(dict::securitySourceNames(kind, name), "sql");
    }
};

QTEST_GUILESS_MAIN(TestObjectSourceNames)
#include "tst_objectsource_names.moc"
