// How the engine writes names and text into the SQL it builds and into its messages.

#include "engine/catalog/Catalog.h"

#include <QtTest>

using namespace engine;

class TestEngineNames : public QObject
{
    Q_OBJECT

private slots:
    void quoting_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("qualified");
        QTest::addColumn<QString>("ident");
        QTest::newRow("plain") << "SCOTT"
                               << "EMP"
                               << "\"SCOTT\".\"EMP\""
                               << "\"EMP\"";
        QTest::newRow("mixed case and space") << "Scott"
                                              << "my table"
                                              << "\"Scott\".\"my table\""
                                              << "\"my table\"";
        // An embedded quote is doubled, else the text ends the name early and the rest
        // becomes SQL.
        QTest::newRow("quote in name") << "SCOTT"
                                       << "A\"B"
                                       << "\"SCOTT\".\"A\"\"B\""
                                       << "\"A\"\"B\"";
        QTest::newRow("quote in owner") << "O\"X"
                                        << "T"
                                        << "\"O\"\"X\".\"T\""
                                        << "\"T\"";
        QTest::newRow("quote at both ends") << "S"
                                            << "\"T\""
                                            << "\"S\".\"\"\"T\"\"\""
                                            << "\"\"\"T\"\"\"";
    }

    void quoting()
    {
        QFETCH(QString, owner);
        QFETCH(QString, name);
        QFETCH(QString, qualified);
        QFETCH(QString, ident);
        QCOMPARE(quotedName(owner, name), qualified);
        QCOMPARE(sqlIdent(name), ident);
    }

    void literals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("literal");
        QTest::newRow("plain") << "abc"
                               << "'abc'";
        QTest::newRow("quote") << "it's"
                               << "'it''s'";
        QTest::newRow("empty") << ""
                               << "''";
    }

    void literals()
    {
        QFETCH(QString, text);
        QFETCH(QString, literal);
        QCOMPARE(sqlLiteral(text), literal);
    }
};

QTEST_GUILESS_MAIN(TestEngineNames)
#include "tst_engine_names.moc"
