// The sequence designer's dictionary statements exactly as they reach the database.

#include "dictionary/SequenceStatements.h"

#include <QtTest>

using dict::DictStatement;

// Covers the sequence lookups, which select by the same owner and name and differ only in the
// columns they read. pairs_data() stores each built pair with its DBA_ text, and pairs() runs once
// per row and derives the ALL_ text itself. The declaration lets the pair be stored in a row.
Q_DECLARE_METATYPE(dict::DictStatement)

class TestSequenceStatements : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");
        // Shared tail of every row; + binds tighter than <<, so it is joined to the SELECT text
        // before the row takes it.
        const QString where = QStringLiteral("WHERE SEQUENCE_OWNER = 'S' AND SEQUENCE_NAME = 'O''Q' ");
        const QString s = QStringLiteral("S");
        const QString n = QStringLiteral("O'Q");
        QTest::newRow("definition")
            << dict::sequenceDefinition(s, n)
            << "SELECT SEQUENCE_OWNER, SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, "
               "CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE, LAST_NUMBER FROM DBA_SEQUENCES " +
                   where;
        QTest::newRow("name in use") << dict::sequenceNameInUse(s, n)
                                     << "SELECT SEQUENCE_NAME FROM DBA_SEQUENCES " + where;
        QTest::newRow("still exists") << dict::sequenceStillExists(s, n)
                                      << "SELECT SEQUENCE_OWNER, SEQUENCE_NAME FROM DBA_SEQUENCES " + where;
        QTest::newRow("values")
            << dict::sequenceValues(s, n)
            << "SELECT MIN_VALUE, MAX_VALUE, INCREMENT_BY, LAST_NUMBER FROM DBA_SEQUENCES " + where;
        QTest::newRow("increment") << dict::sequenceIncrement(s, n)
                                   << "SELECT INCREMENT_BY FROM DBA_SEQUENCES " + where;
        QTest::newRow("last number") << dict::sequenceLastNumber(s, n)
                                     << "SELECT LAST_NUMBER FROM DBA_SEQUENCES " + where;
    }

    void pairs()
    {
        QFETCH(DictStatement, built);
        QFETCH(QString, dba);
        QCOMPARE(built.dba, dba);
        QString all = dba;
        // Only a DBA_ straight after FROM is renamed, so the same letters inside a quoted value
        // would stay. Working on a copy keeps dba as the row gave it.
        all.replace(QStringLiteral("FROM DBA_"), QStringLiteral("FROM ALL_"));
        QCOMPARE(built.all, all);
    }
};

QTEST_GUILESS_MAIN(TestSequenceStatements)
#include "tst_sequence_statements.moc"
