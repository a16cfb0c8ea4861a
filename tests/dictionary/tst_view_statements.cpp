// The view designer's dictionary statements exactly as they reach the database.

#include "dictionary/ViewDesignerStatements.h"

#include <QtTest>

using dict::DictStatement;

Q_DECLARE_METATYPE(dict::DictStatement)

class TestViewStatements : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");
        const QString s = QStringLiteral("App");
        const QString v = QStringLiteral("O'V");
        QTest::newRow("text") << dict::viewText(s, v)
                              << "SELECT TEXT FROM DBA_VIEWS WHERE OWNER = 'App' AND VIEW_NAME = 'O''V' ";
        QTest::newRow("columns")
            << dict::viewColumns(s, v)
            << "SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS WHERE OWNER = 'App' AND TABLE_NAME "
               "= 'O''V' ORDER BY COLUMN_ID ";
        QTest::newRow("comment")
            << dict::viewComment(s, v)
            << "SELECT COMMENTS FROM DBA_TAB_COMMENTS WHERE OWNER = 'App' AND TABLE_NAME = "
               "'O''V' ";
        QTest::newRow("load status")
            << dict::viewLoadStatus(s, v)
            << "SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'App' AND OBJECT_NAME = "
               "'O''V' AND UPPER(OBJECT_TYPE) = 'VIEW' ";
        QTest::newRow("constraints") << dict::viewConstraints(s, v)
                                     << "SELECT CONSTRAINT_NAME FROM DBA_CONSTRAINTS WHERE OWNER = 'App' AND "
                                        "TABLE_NAME = 'O''V' ";
        QTest::newRow("name in use") << dict::viewNameInUse(s, v)
                                     << "SELECT VIEW_NAME FROM DBA_VIEWS WHERE OWNER = 'App' AND VIEW_NAME = "
                                        "'O''V' ";
        QTest::newRow("check option constraint") << dict::checkOptionConstraint(s, QStringLiteral("C'1"))
                                                 << "SELECT * FROM DBA_CONSTRAINTS WHERE OWNER = 'App' AND "
                                                    "CONSTRAINT_TYPE = 'V' AND CONSTRAINT_NAME "
                                                    "= 'C''1' ";
        QTest::newRow("empty constraint name") << dict::checkOptionConstraint(s, QString())
                                               << "SELECT * FROM DBA_CONSTRAINTS WHERE OWNER = 'App' AND "
                                                  "CONSTRAINT_TYPE = 'V' AND CONSTRAINT_NAME "
                                                  "= '' ";
        QTest::newRow("status")
            << dict::savedViewStatus(s, v)
            << "SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'App' AND OBJECT_NAME = 'O''V' "
               "AND OBJECT_TYPE = 'VIEW' ";
        QTest::newRow("node")
            << dict::viewNode(s, v)
            << "SELECT OBJECT_NAME, STATUS FROM DBA_OBJECTS WHERE OWNER = 'App' AND OBJECT_NAME "
               "= 'O''V' AND OBJECT_TYPE = 'VIEW' ";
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

QTEST_GUILESS_MAIN(TestViewStatements)
#include "tst_view_statements.moc"
