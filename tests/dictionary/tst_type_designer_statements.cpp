// The type designer's dictionary statements exactly as they reach the database.

#include "dictionary/TypeDesignerStatements.h"

#include <QtTest>

using dict::DictStatement;

Q_DECLARE_METATYPE(dict::DictStatement)

class TestTypeDesignerStatements : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");
        const QString s = QStringLiteral("App");
        const QString n = QStringLiteral("O'T");
        const QString typed = QStringLiteral("WHERE OWNER = 'App' AND TYPE_NAME = 'O''T' ");
        const QString named = QStringLiteral("WHERE OWNER = 'App' AND NAME = 'O''T' ");
        QTest::newRow("collection")
            << dict::collectionType(s, n)
            << "SELECT COLL_TYPE, UPPER_BOUND, ELEM_TYPE_OWNER, ELEM_TYPE_NAME, LENGTH, PRECISION, SCALE, "
               "ELEM_TYPE_MOD FROM DBA_COLL_TYPES " +
                   typed;
        QTest::newRow("attributes in declared order")
            << dict::typeAttributes(s, n)
            << "SELECT ATTR_NAME, ATTR_TYPE_MOD, ATTR_TYPE_OWNER, ATTR_TYPE_NAME, LENGTH, PRECISION, SCALE "
               "FROM DBA_TYPE_ATTRS " +
                   typed + "ORDER BY ATTR_NO ";
        QTest::newRow("methods") << dict::typeMethods(s, n)
                                 << "SELECT METHOD_NAME, METHOD_TYPE, METHOD_NO, PARAMETERS, RESULTS "
                                    "FROM DBA_TYPE_METHODS " +
                                        typed + "ORDER BY METHOD_NO ";
        const QString params =
            QStringLiteral("SELECT PARAM_NAME, PARAM_MODE, PARAM_TYPE_OWNER, PARAM_TYPE_NAME, "
                           "PARAM_TYPE_MOD, PARAM_NO FROM DBA_METHOD_PARAMS ");
        QTest::newRow("parameters without SELF")
            << dict::methodParameters(s, n, QStringLiteral("2"), QStringLiteral("M'1"), true)
            << params + typed +
                   "AND METHOD_NO = 2 AND METHOD_NAME = 'M''1' AND PARAM_NAME <> 'SELF' ORDER BY PARAM_NO ";
        QTest::newRow("parameters with SELF")
            << dict::methodParameters(s, n, QStringLiteral("2"), QStringLiteral("M"), false)
            << params + typed + "AND METHOD_NO = 2 AND METHOD_NAME = 'M' ORDER BY PARAM_NO ";
        QTest::newRow("result") << dict::methodResult(s, n, QStringLiteral("M"), QStringLiteral("3"))
                                << "SELECT RESULT_TYPE_MOD, RESULT_TYPE_OWNER, RESULT_TYPE_NAME "
                                   "FROM DBA_METHOD_RESULTS " +
                                       typed + "AND METHOD_NAME = 'M' AND METHOD_NO = 3 ";
        QTest::newRow("type source") << dict::typeSource(s, n)
                                     << "SELECT TEXT FROM DBA_SOURCE " + named +
                                            "AND TYPE = 'TYPE' ORDER BY LINE ";
        QTest::newRow("body source") << dict::typeBodySource(s, n)
                                     << "SELECT LINE, TEXT FROM DBA_SOURCE " + named +
                                            "AND TYPE = 'TYPE BODY' ORDER BY LINE ";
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

QTEST_GUILESS_MAIN(TestTypeDesignerStatements)
#include "tst_type_designer_statements.moc"
