// The index usage and statistics windows' dictionary statements exactly as they reach
// the database, in their DBA_ and ALL_ forms.

#include "dictionary/StatisticsStatements.h"

#include <QtTest>

#include <optional>

using dict::DictStatement;

// Pins down how optional filters shape the statements: a given value adds its condition, a missing
// one removes it. pairs_data() puts each built pair beside its DBA_ text, assembled from shared
// pieces where several rows differ only in their filters, and pairs() checks both forms row by
// row. valuesKeptInAllForm() stands apart because the renaming helper would also change a value
// containing DBA_. The declaration lets the pair be stored in a row column.
Q_DECLARE_METATYPE(dict::DictStatement)

namespace {

// No value means no restriction. That differs from an optional holding an empty QString, which
// still yields a condition.
const std::optional<QString> kNone;

// The ALL_ form of a DBA_ text: every view renamed, nothing else.
QString allForm(QString dba)
{
    return dba.replace(QStringLiteral("DBA_"), QStringLiteral("ALL_"));
}

} // namespace

class TestStatisticsStatements : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");
        const QString s = QStringLiteral("SC");
        const QString q = QStringLiteral("O'Q");

        // The index usage window.
        QTest::newRow("usage tables")
            << dict::usageTableNames(q)
            << "SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'O''Q' ORDER BY TABLE_NAME ";
        QTest::newRow("usage indexes of a table")
            << dict::usageIndexNames(s, q)
            << "SELECT INDEX_NAME FROM DBA_INDEXES WHERE OWNER = 'SC' AND TABLE_NAME = 'O''Q' "
               "AND INDEX_TYPE = 'NORMAL' ORDER BY INDEX_NAME ";
        // An empty name is still a chosen table, so TABLE_NAME = '' stays in the text; kNone in
        // the next row removes the condition.
        QTest::newRow("usage indexes of an empty table name")
            << dict::usageIndexNames(s, QString())
            << "SELECT INDEX_NAME FROM DBA_INDEXES WHERE OWNER = 'SC' AND TABLE_NAME = '' "
               "AND INDEX_TYPE = 'NORMAL' ORDER BY INDEX_NAME ";
        QTest::newRow("usage indexes of every table")
            << dict::usageIndexNames(s, kNone)
            << "SELECT INDEX_NAME FROM DBA_INDEXES WHERE OWNER = 'SC' AND INDEX_TYPE = 'NORMAL' "
               "ORDER BY INDEX_NAME ";
        QTest::newRow("usage index table")
            << dict::usageIndexTable(s, q)
            << "SELECT TABLE_NAME FROM DBA_INDEXES WHERE OWNER = 'SC' AND INDEX_NAME = 'O''Q' "
               "AND INDEX_TYPE = 'NORMAL' ";
        // The column view keys on INDEX_OWNER, and COLUMN_POSITION gives the order of the columns
        // within the index.
        QTest::newRow("usage index columns")
            << dict::usageIndexColumns(s, q)
            << "SELECT COLUMN_NAME FROM DBA_IND_COLUMNS WHERE INDEX_OWNER = 'SC' AND INDEX_NAME = 'O''Q' "
               "ORDER BY COLUMN_POSITION ";

        // Builds the expected usage list for owner LU around the extra filters. A filter text must
        // be empty or end in a blank, since it is placed directly before AND A.INDEX_TYPE.
        const auto usageList = [](const QString &filters) -> QString {
            // The halves of the UNION differ only in the flag and the EXISTS test: 0 marks an
            // index without a constraint of the same owner, table and name, 1 an index that has
            // one.
            const auto branch = [&](const char *flag, const char *exists) -> QString {
                // The (+) outer join keeps an index that has no row in V$OBJECT_USAGE, with null
                // usage columns. arg() with several arguments fills all places in one pass, so a
                // %1 inside a filter would not be replaced in turn.
                return QStringLiteral(
                           "SELECT A.INDEX_NAME, A.TABLE_NAME, B.MONITORING, B.USED, "
                           "B.START_MONITORING, B.END_MONITORING, %1 AS FLG "
                           "FROM DBA_INDEXES A, V$OBJECT_USAGE B "
                           "WHERE A.INDEX_NAME = B.INDEX_NAME (+) AND A.TABLE_NAME = B.TABLE_NAME (+) "
                           "AND %2(SELECT * FROM DBA_CONSTRAINTS C WHERE C.OWNER = 'LU' "
                           "AND A.OWNER = C.OWNER AND A.TABLE_NAME = C.TABLE_NAME "
                           "AND A.INDEX_NAME = C.CONSTRAINT_NAME) AND A.OWNER = 'LU' %3"
                           "AND A.INDEX_TYPE = 'NORMAL' ")
                    .arg(QLatin1String(flag), QLatin1String(exists), filters);
            };
            // The closing ORDER BY sorts the combined result, so indexes of both flags come out
            // mixed by name.
            return branch("0", "NOT EXISTS") + QStringLiteral("UNION ") + branch("1", "EXISTS") +
                   QStringLiteral("ORDER BY INDEX_NAME ");
        };
        const QString lu = QStringLiteral("LU");
        QTest::newRow("usage list, all and all")
            << dict::indexUsageList(lu, kNone, kNone) << usageList(QString());
        QTest::newRow("usage list, table chosen")
            << dict::indexUsageList(lu, q, kNone) << usageList(QStringLiteral("AND A.TABLE_NAME = 'O''Q' "));
        QTest::newRow("usage list, index chosen") << dict::indexUsageList(lu, kNone, QStringLiteral("IX"))
                                                  << usageList(QStringLiteral("AND A.INDEX_NAME = 'IX' "));
        QTest::newRow("usage list, both chosen")
            << dict::indexUsageList(lu, QStringLiteral("T"), QStringLiteral("IX"))
            << usageList(QStringLiteral("AND A.TABLE_NAME = 'T' AND A.INDEX_NAME = 'IX' "));

        // The statistics window.
        QTest::newRow("statistics tables of a schema")
            << dict::statisticsTableNames(q)
            << "SELECT TABLE_NAME FROM DBA_TABLES WHERE IOT_TYPE IS NULL AND NESTED = 'NO' "
               "AND OWNER = 'O''Q' ORDER BY TABLE_NAME ";
        QTest::newRow("statistics tables of every schema")
            << dict::statisticsTableNames(kNone)
            << "SELECT TABLE_NAME FROM DBA_TABLES WHERE IOT_TYPE IS NULL AND NESTED = 'NO' ORDER BY "
               "TABLE_NAME ";
        // The schema condition appears twice in each half, on the constraints inside the subquery
        // and on the indexes outside it. FLG is 1 for an index named like a constraint on its
        // table, as in the usage list.
        QTest::newRow("statistics indexes of a schema")
            << dict::statisticsIndexNames(q)
            << "SELECT A.INDEX_NAME, 0 AS FLG FROM DBA_INDEXES A WHERE NOT EXISTS(SELECT * FROM "
               "DBA_CONSTRAINTS B "
               "WHERE A.OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME AND A.INDEX_NAME = B.CONSTRAINT_NAME "
               "AND B.OWNER = 'O''Q') AND A.OWNER = 'O''Q' UNION "
               "SELECT A.INDEX_NAME, 1 AS FLG FROM DBA_INDEXES A WHERE EXISTS(SELECT * FROM DBA_CONSTRAINTS "
               "B "
               "WHERE A.OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME AND A.INDEX_NAME = B.CONSTRAINT_NAME "
               "AND B.OWNER = 'O''Q') AND A.OWNER = 'O''Q' ";
        // Without a schema both conditions go, but the blank before each closing parenthesis stays
        // and is compared.
        QTest::newRow("statistics indexes of every schema")
            << dict::statisticsIndexNames(kNone)
            << "SELECT A.INDEX_NAME, 0 AS FLG FROM DBA_INDEXES A WHERE NOT EXISTS(SELECT * FROM "
               "DBA_CONSTRAINTS B "
               "WHERE A.OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME AND A.INDEX_NAME = B.CONSTRAINT_NAME "
               ") "
               "UNION "
               "SELECT A.INDEX_NAME, 1 AS FLG FROM DBA_INDEXES A WHERE EXISTS(SELECT * FROM DBA_CONSTRAINTS "
               "B "
               "WHERE A.OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME AND A.INDEX_NAME = B.CONSTRAINT_NAME "
               ") ";

        // This head already has a WHERE, so the filters added to it start with AND.
        const QString tableHead = QStringLiteral(
            "SELECT OWNER, TABLE_NAME, LAST_ANALYZED, EMPTY_BLOCKS, AVG_SPACE, NUM_ROWS, SAMPLE_SIZE, "
            "AVG_ROW_LEN, CHAIN_CNT, AVG_SPACE_FREELIST_BLOCKS, NUM_FREELIST_BLOCKS FROM DBA_TABLES "
            "WHERE IOT_TYPE IS NULL AND NESTED = 'NO' ");
        QTest::newRow("table statistics, all")
            << dict::tableStatistics(kNone, kNone) << tableHead + "ORDER BY TABLE_NAME ";
        QTest::newRow("table statistics, schema")
            << dict::tableStatistics(q, kNone) << tableHead + "AND OWNER = 'O''Q' ORDER BY TABLE_NAME ";
        QTest::newRow("table statistics, table in every schema")
            << dict::tableStatistics(kNone, q) << tableHead + "AND TABLE_NAME = 'O''Q' ORDER BY TABLE_NAME ";
        QTest::newRow("table statistics, both")
            << dict::tableStatistics(s, q)
            << tableHead + "AND OWNER = 'SC' AND TABLE_NAME = 'O''Q' ORDER BY TABLE_NAME ";

        // There is no WHERE here: the first filter present has to bring it, and a second one
        // follows with AND. The statement has no ORDER BY either.
        const QString indexHead = QStringLiteral(
            "SELECT OWNER, INDEX_NAME, LAST_ANALYZED, BLEVEL, DISTINCT_KEYS, CLUSTERING_FACTOR, LEAF_BLOCKS, "
            "AVG_LEAF_BLOCKS_PER_KEY, AVG_DATA_BLOCKS_PER_KEY, NUM_ROWS, SAMPLE_SIZE FROM DBA_INDEXES ");
        QTest::newRow("index statistics, all") << dict::indexStatistics(kNone, kNone) << indexHead;
        QTest::newRow("index statistics, schema")
            << dict::indexStatistics(q, kNone) << indexHead + "WHERE OWNER = 'O''Q' ";
        QTest::newRow("index statistics, index in every schema")
            << dict::indexStatistics(kNone, q) << indexHead + "WHERE INDEX_NAME = 'O''Q' ";
        QTest::newRow("index statistics, both")
            << dict::indexStatistics(s, q) << indexHead + "WHERE OWNER = 'SC' AND INDEX_NAME = 'O''Q' ";
        // DBMS_STATS does not contain DBA_, so allForm() renames the view and leaves the value
        // alone.
        QTest::newRow("package check")
            << dict::statsPackageExists()
            << "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'SYS' AND OBJECT_NAME = 'DBMS_STATS' "
               "AND OBJECT_TYPE = 'PACKAGE' ";
    }

    // A row stops at its first mismatch, so the ALL_ text is compared only when the DBA_ text
    // matches.
    void pairs()
    {
        QFETCH(DictStatement, built);
        QFETCH(QString, dba);
        QCOMPARE(built.dba, dba);
        QCOMPARE(built.all, allForm(dba));
    }

    // A value that looks like a view name stays as the user gave it in the ALL_ form.
    void valuesKeptInAllForm()
    {
        // Serves as both owner and object name. allForm() would turn it into ALL_X, so the checks
        // look for fragments instead: the value unchanged, the view renamed.
        const QString name = QStringLiteral("DBA_X");
        QVERIFY(dict::usageIndexColumns(name, name).all.contains(QStringLiteral("'DBA_X'")));
        QVERIFY(dict::tableStatistics(name, name).all.contains(QStringLiteral("OWNER = 'DBA_X'")));
        QVERIFY(dict::tableStatistics(name, name).all.contains(QStringLiteral("FROM ALL_TABLES")));
    }
};

// Runs the tests under a QCoreApplication, without any GUI. The .moc include after it brings in
// the meta-object code that the Q_OBJECT class needs to link.
QTEST_GUILESS_MAIN(TestStatisticsStatements)
#include "tst_statistics_statements.moc"
