// The trigger designer's dictionary statements exactly as they reach the database.

#include "dictionary/TriggerDesignerStatements.h"

#include <QtTest>

using dict::DictStatement;

Q_DECLARE_METATYPE(dict::DictStatement)

class TestTriggerDesignerStatements : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");
        const QString s = QStringLiteral("App");
        const QString t = QStringLiteral("O'T");
        QTest::newRow("table owners")
            << dict::triggerTableOwners() << "SELECT DISTINCT OWNER FROM DBA_TABLES ORDER BY OWNER ";
        QTest::newRow("tables")
            << dict::triggerTables(t)
            << "SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'O''T' ORDER BY TABLE_NAME ";
        QTest::newRow("view owners") << dict::triggerViewOwners()
                                     << "SELECT DISTINCT OWNER FROM DBA_VIEWS ORDER BY OWNER ";
        QTest::newRow("views") << dict::triggerViews(s)
                               << "SELECT VIEW_NAME FROM DBA_VIEWS WHERE OWNER = 'App' ORDER BY VIEW_NAME ";
        QTest::newRow("views unordered")
            << dict::triggerViewsUnordered(s) << "SELECT VIEW_NAME FROM DBA_VIEWS WHERE OWNER = 'App' ";
        QTest::newRow("view objects")
            << dict::triggerViewObjects(s)
            << "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'App' AND OBJECT_TYPE = 'VIEW' AND "
               "OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY OBJECT_NAME ";
        QTest::newRow("table columns")
            << dict::triggerTableColumns(s, t)
            << "SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS WHERE OWNER = 'App' AND TABLE_NAME = 'O''T' ORDER "
               "BY COLUMN_NAME ";
        QTest::newRow("definition")
            << dict::triggerDefinition(s, t)
            << "SELECT BASE_OBJECT_TYPE, TABLE_OWNER, TABLE_NAME, TRIGGER_TYPE, TRIGGERING_EVENT, "
               "TRIGGER_BODY, WHEN_CLAUSE, REFERENCING_NAMES, STATUS FROM DBA_TRIGGERS WHERE OWNER = "
               "'App' AND TRIGGER_NAME = 'O''T' ";
        QTest::newRow("events") << dict::triggerEvents(s, t)
                                << "SELECT TRIGGERING_EVENT FROM DBA_TRIGGERS WHERE OWNER = 'App' AND "
                                   "TRIGGER_NAME = 'O''T' ";
        QTest::newRow("update columns")
            << dict::triggerUpdateColumns(s, t)
            << "SELECT COLUMN_NAME FROM DBA_TRIGGER_COLS WHERE TRIGGER_OWNER = 'App' AND TRIGGER_NAME = "
               "'O''T' AND COLUMN_LIST = 'YES' ORDER BY COLUMN_NAME ";
    }

    void pairs()
    {
        QFETCH(DictStatement, built);
        QFETCH(QString, dba);
        QCOMPARE(built.dba, dba);
        QString all = dba;
        all.replace(QStringLiteral("FROM DBA_"), QStringLiteral("FROM ALL_"));
        QCOMPARE(built.all, all);
    }
};

QTEST_GUILESS_MAIN(TestTriggerDesignerStatements)
#include "tst_trigger_designer_statements.moc"
