// The dictionary statements exactly as they reach the database: the DBA_ form, the
// ALL_ form it falls back to, and how names and values are joined in.

#include "dictionary/DependentStatements.h"
#include "dictionary/DictStatements.h"

#include <QtTest>

using dict::DictStatement;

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
        QTest::newRow("tableColumns")
            << dict::tableColumns(QStringLiteral("SCOTT"), QStringLiteral("EMP"))
            << QStringLiteral("SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS WHERE OWNER = "
                              "'SCOTT' AND TABLE_NAME = 'EMP' ORDER BY COLUMN_ID ")
            << QStringLiteral("SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = "
                              "'SCOTT' AND TABLE_NAME = 'EMP' ORDER BY COLUMN_ID ");
        QTest::newRow("planTableExists")
            << dict::planTableExists(QStringLiteral("SCOTT"))
            << QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' "
                              "AND OBJECT_NAME = 'PLAN_TABLE' AND OBJECT_TYPE = 'TABLE' ")
            << QStringLiteral("SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'SCOTT' "
                              "AND OBJECT_NAME = 'PLAN_TABLE' AND OBJECT_TYPE = 'TABLE' ");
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
        QTest::newRow("injection attempt")
            << dict::tableColumns(QStringLiteral("A"), QStringLiteral("X' OR '1'='1"))
            << QStringLiteral("SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS WHERE OWNER = 'A' AND TABLE_NAME = "
                              "'X'' OR ''1''=''1' ORDER BY COLUMN_ID ")
            << QStringLiteral("SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = 'A' AND TABLE_NAME = "
                              "'X'' OR ''1''=''1' ORDER BY COLUMN_ID ");
        QTest::newRow("mixed case and blank")
            << dict::tableExists(QStringLiteral("Scott"), QStringLiteral("my table"))
            << QStringLiteral(
                   "SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'Scott' AND TABLE_NAME = 'my table' ")
            << QStringLiteral(
                   "SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'Scott' AND TABLE_NAME = 'my table' ");
        QTest::newRow("empty name") << dict::viewExists(QString(), QString())
                                    << QStringLiteral("SELECT VIEW_NAME FROM DBA_VIEWS WHERE OWNER = '' "
                                                      "AND VIEW_NAME = '' ")
                                    << QStringLiteral("SELECT VIEW_NAME FROM ALL_VIEWS WHERE OWNER = '' "
                                                      "AND VIEW_NAME = '' ");
    }

    void pairs()
    {
        QFETCH(DictStatement, built);
        QFETCH(QString, dba);
        QFETCH(QString, all);
        QCOMPARE(built.dba, dba);
        QCOMPARE(built.all, all);
    }

    void singleForms_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("serverBanner")
            << dict::serverBanner() << QStringLiteral("SELECT BANNER FROM V$VERSION ");
        QTest::newRow("ownSession")
            << dict::ownSession()
            << QStringLiteral("SELECT SID, SERIAL# FROM V$SESSION WHERE AUDSID = USERENV('SESSIONID') ");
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

QTEST_GUILESS_MAIN(TestDictionaryStatements)
#include "tst_dictionary_statements.moc"
