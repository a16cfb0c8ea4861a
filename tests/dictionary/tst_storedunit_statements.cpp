// The stored unit designers' dictionary statements exactly as they reach the database.

#include "dictionary/StoredUnitStatements.h"

#include <QtTest>

using dict::DictStatement;

Q_DECLARE_METATYPE(dict::DictStatement)

class TestStoredUnitStatements : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");
        const QString s = QStringLiteral("App");
        const QString n = QStringLiteral("O'Q");
        const QString body = QStringLiteral("PACKAGE BODY");
        const QString objects =
            QStringLiteral("WHERE OWNER = 'App' AND OBJECT_NAME = 'O''Q' AND OBJECT_TYPE = 'PACKAGE BODY' ");
        const QString named =
            QStringLiteral("WHERE OWNER = 'App' AND NAME = 'O''Q' AND TYPE = 'PACKAGE BODY' ");
        QTest::newRow("status") << dict::storedUnitStatus(s, n, body)
                                << "SELECT STATUS FROM DBA_OBJECTS " + objects;
        QTest::newRow("source") << dict::storedUnitSource(s, n, body)
                                << "SELECT LINE, TEXT FROM DBA_SOURCE " + named + "ORDER BY LINE ";
        QTest::newRow("errors") << dict::storedUnitErrors(s, n, body)
                                << "SELECT LINE, POSITION, TEXT FROM DBA_ERRORS " + named +
                                       "ORDER BY SEQUENCE ";
        QTest::newRow("exists") << dict::storedUnitExists(s, n, body)
                                << "SELECT OBJECT_NAME FROM DBA_OBJECTS " + objects;
        QTest::newRow("node") << dict::storedUnitNode(s, n, body)
                              << "SELECT OBJECT_NAME, STATUS FROM DBA_OBJECTS " + objects;
        QTest::newRow("procedure") << dict::storedUnitStatus(QStringLiteral("APP"), QStringLiteral("P1"),
                                                             QStringLiteral("PROCEDURE"))
                                   << QStringLiteral("SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'APP' AND "
                                                     "OBJECT_NAME = 'P1' AND OBJECT_TYPE = 'PROCEDURE' ");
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

QTEST_GUILESS_MAIN(TestStoredUnitStatements)
#include "tst_storedunit_statements.moc"
