// The index usage and statistics windows' rules without widgets: the context each
// takes from the focused tree node, and the statements sent for the picked objects.

#include "tools/StatisticsRules.h"

#include <QtTest>

// Each test is a table of inputs and expected results run through one pure function, with no
// database and no worksheet. A _data function supplies the rows for the test of the same name, and
// columns are found by their name as text, so renaming one means changing both functions. To cover
// a new case, add a row.
class TestStatisticsRules : public QObject
{
    Q_OBJECT

private slots:
    // The index usage window's context by the focused node's kind and level.
    void usageContext_data()
    {
        // The first five columns are the arguments of the call, the other five the fields expected
        // in the result.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("tableMode");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("preselect");
        // At level 2 the parent is the folder, not the schema, so the owner is taken from the
        // schema argument and the object becomes the initial table.
        QTest::newRow("table node") << "TABLE" << 2 << "TABLE"
                                    << "S"
                                    << "T" << 1 << "S"
                                    << "T"
                                    << "" << false;
        // One level up there is no object: the mode is still 1, but the initial table stays empty.
        QTest::newRow("table folder") << "TABLE" << 1 << "S"
                                      << "S"
                                      << "" << 1 << "S"
                                      << ""
                                      << "" << false;
        // Parent and schema differ here on purpose. The owner comes out as S2, so directly below
        // the schema it is the parent's name that counts and not the schema argument.
        QTest::newRow("index folder") << "INDEX" << 1 << "S2"
                                      << "S"
                                      << "" << 0 << "S2"
                                      << ""
                                      << "" << false;
        // The one row that preselects. The object goes into the initial index, and the table stays
        // empty because the node does not name it.
        QTest::newRow("index node") << "INDEX" << 2 << "INDEX"
                                    << "S"
                                    << "IX" << 0 << "S"
                                    << ""
                                    << "IX" << true;
        // Below a table the selected object is the table: nothing of that name is an index.
        QTest::newRow("below a table, level 3") << "INDEX" << 3 << "T"
                                                << "S"
                                                << "T" << 0 << "S"
                                                << ""
                                                << "T" << false;
        // The same result as one level higher: the parent F is ignored and the owner comes from
        // the schema argument. T still lands in the initial index, so a caller has to look at
        // preselectIndex before using it.
        QTest::newRow("below a table, level 4") << "INDEX" << 4 << "F"
                                                << "S"
                                                << "T" << 0 << "S"
                                                << ""
                                                << "T" << false;
    }
    void usageContext()
    {
        QFETCH(QString, kind);
        QFETCH(int, level);
        QFETCH(QString, parent);
        QFETCH(QString, schema);
        QFETCH(QString, object);
        const statistics::UsageContext c = statistics::usageContext(kind, level, parent, schema, object);
        // QTEST compares with the column of the given name in the current row, so a failure names
        // the row and the column concerned.
        QTEST(c.tableMode, "tableMode");
        QTEST(c.ownerName, "owner");
        QTEST(c.initialTable, "table");
        QTEST(c.initialIndex, "index");
        QTEST(c.preselectIndex, "preselect");
    }

    // The statistics window's context: the schema is a plain name at every level, the
    // object the node's own name at object and member levels only.
    void analyzeContext_data()
    {
        // The first four columns go into the call. The last one is checked through isTableLayout
        // and not read from the context.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("tableLayout");
        // At the root the node's own name is the schema, so it must not be reported as an object
        // as well.
        QTest::newRow("schema node") << "SCHEMA" << 0 << "S"
                                     << "S"
                                     << "S"
                                     << "" << false;
        // The node's text is a folder label. Taken as an object, it would make the window look for
        // a table called テーブル.
        QTest::newRow("table folder") << "TABLE" << 1 << "テーブル"
                                      << "S"
                                      << "S"
                                      << "" << true;
        QTest::newRow("table") << "TABLE" << 2 << "T"
                               << "S"
                               << "S"
                               << "T" << true;
        // Levels 1 and 3 hold folders and give no object; levels 2 and 4 hold objects and give
        // their name. The kind is INDEX even though the folder hangs below a table, so the layout
        // is the one for indexes.
        QTest::newRow("index folder below a table") << "INDEX" << 3 << "インデックス"
                                                    << "S"
                                                    << "S"
                                                    << "" << false;
        QTest::newRow("index below a table") << "INDEX" << 4 << "IX"
                                             << "S"
                                             << "S"
                                             << "IX" << false;
        // A lower-case name comes back as it is, with no quotes added: quoting is left to the
        // functions that build statements.
        QTest::newRow("index") << "INDEX" << 2 << "ix"
                               << "S"
                               << "S"
                               << "ix" << false;
    }
    void analyzeContext()
    {
        QFETCH(QString, kind);
        QFETCH(int, level);
        QFETCH(QString, node);
        QFETCH(QString, root);
        const statistics::AnalyzeContext c = statistics::analyzeContext(kind, level, node, root);
        // The kind passes through unchanged, so it is compared with the input and needs no column
        // for the expected value.
        QCOMPARE(c.objectKind, kind);
        QTEST(c.schema, "schema");
        QTEST(c.object, "object");
        // Of the kinds in the rows only TABLE gives the table layout. SCHEMA, which names no kind
        // of object to list, gets the one for indexes.
        QTEST(statistics::isTableLayout(c.objectKind), "tableLayout");
    }

    // The whole text is compared, including the blank at its end, so a change in spacing fails
    // here and in the window's tests.
    void monitoringStatements_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("start");
        QTest::addColumn<QString>("sql");
        QTest::newRow("start") << "SCOTT"
                               << "EMP_IX" << true << "ALTER INDEX SCOTT.EMP_IX MONITORING USAGE ";
        // Ending differs from starting by the one word NOMONITORING.
        QTest::newRow("end") << "SCOTT"
                             << "EMP_IX" << false << "ALTER INDEX SCOTT.EMP_IX NOMONITORING USAGE ";
        // Owner and index are quoted independently: SCOTT stays bare next to a quoted name.
        QTest::newRow("lower-case index")
            << "SCOTT"
            << "emp_ix" << true << "ALTER INDEX SCOTT.\"emp_ix\" MONITORING USAGE ";
        QTest::newRow("quoted owner, quote in the name")
            << "a b"
            << "Q\"I" << false << "ALTER INDEX \"a b\".\"Q\"\"I\" NOMONITORING USAGE ";
    }
    void monitoringStatements()
    {
        QFETCH(QString, owner);
        QFETCH(QString, index);
        QFETCH(bool, start);
        QTEST(statistics::monitoringStatement(owner, index, start), "sql");
    }

    // The eight forms: ANALYZE names the object in the statement, quoted where needed;
    // DBMS_STATS gets owner and name as binds, quoted names in double quotes inside the
    // value, so that nothing of a name becomes block text.
    void statisticsStatements_data()
    {
        // Two flags give four combinations, and each row checks both ways of sending one: the
        // plain statement and the block with its binds.
        QTest::addColumn<bool>("table");
        QTest::addColumn<bool>("gather");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("analyze");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("nameBind");
        QTest::addColumn<QString>("ownerValue");
        QTest::addColumn<QString>("nameValue");
        // An ordinary upper-case name is the same in the statement and in the bind value, with no
        // quotes in either.
        QTest::newRow("table, gather")
            << true << true << "SCOTT"
            << "EMP"
            << "ANALYZE TABLE SCOTT.EMP COMPUTE STATISTICS "
            << "BEGIN   DBMS_STATS.GATHER_TABLE_STATS(OWNNAME=>:OWNNAME,   TABNAME=>:TABNAME,   "
               "PARTNAME=>NULL); END; "
            << "TABNAME"
            << "SCOTT"
            << "EMP";
        // The only combination whose block has no PARTNAME argument; the other three pass NULL for
        // it.
        QTest::newRow("table, delete")
            << true << false << "SCOTT"
            << "EMP"
            << "ANALYZE TABLE SCOTT.EMP DELETE STATISTICS "
            << "BEGIN   DBMS_STATS.DELETE_TABLE_STATS(OWNNAME=>:OWNNAME,   TABNAME=>:TABNAME); END; "
            << "TABNAME"
            << "SCOTT"
            << "EMP";
        // For an index both the argument and the bind are called INDNAME, so the caller has to
        // take the bind's name from the result instead of assuming TABNAME.
        QTest::newRow("index, gather")
            << false << true << "SCOTT"
            << "EMP_IX"
            << "ANALYZE INDEX SCOTT.EMP_IX COMPUTE STATISTICS "
            << "BEGIN   DBMS_STATS.GATHER_INDEX_STATS(OWNNAME=>:OWNNAME,   INDNAME=>:INDNAME,   "
               "PARTNAME=>NULL); END; "
            << "INDNAME"
            << "SCOTT"
            << "EMP_IX";
        QTest::newRow("index, delete")
            << false << false << "SCOTT"
            << "EMP_IX"
            << "ANALYZE INDEX SCOTT.EMP_IX DELETE STATISTICS "
            << "BEGIN   DBMS_STATS.DELETE_INDEX_STATS(OWNNAME=>:OWNNAME,   INDNAME=>:INDNAME,   "
               "PARTNAME=>NULL); END; "
            << "INDNAME"
            << "SCOTT"
            << "EMP_IX";
        // Placed inside a quoted literal of the block, this name would end the literal and call
        // F(). As a bind value it remains a name. It gets double quotes there because the package
        // reads the value as an identifier.
        QTest::newRow("table with a quote in its name")
            << true << true << "SCOTT"
            << "'||F()||'"
            << "ANALYZE TABLE SCOTT.\"'||F()||'\" COMPUTE STATISTICS "
            << "BEGIN   DBMS_STATS.GATHER_TABLE_STATS(OWNNAME=>:OWNNAME,   TABNAME=>:TABNAME,   "
               "PARTNAME=>NULL); END; "
            << "TABNAME"
            << "SCOTT"
            << "\"'||F()||'\"";
        // Both parts need quotes here. The owner dev becomes "dev" and the name a"b becomes
        // "a""b", in the statement and in the bind values alike.
        QTest::newRow("lower-case owner and index")
            << false << false << "dev"
            << "a\"b"
            << "ANALYZE INDEX \"dev\".\"a\"\"b\" DELETE STATISTICS "
            << "BEGIN   DBMS_STATS.DELETE_INDEX_STATS(OWNNAME=>:OWNNAME,   INDNAME=>:INDNAME,   "
               "PARTNAME=>NULL); END; "
            << "INDNAME"
            << "\"dev\""
            << "\"a\"\"b\"";
    }
    void statisticsStatements()
    {
        QFETCH(bool, table);
        QFETCH(bool, gather);
        QFETCH(QString, owner);
        QFETCH(QString, name);
        QTEST(statistics::analyzeStatement(table, gather, owner, name), "analyze");
        const statistics::StatsBlock b = statistics::statsBlock(table, gather, owner, name);
        QTEST(b.sql, "block");
        // The owner's bind has the same name in every combination, so it has no column of its own.
        QCOMPARE(b.ownerBind, QStringLiteral("OWNNAME"));
        QTEST(b.nameBind, "nameBind");
        QTEST(b.ownerValue, "ownerValue");
        QTEST(b.nameValue, "nameValue");
        // The block's fixed text must not contain the name at all. This limits the names usable in
        // the rows: a table called STATS would fail here because DBMS_STATS contains that word.
        QVERIFY(!b.sql.contains(name));
    }

    // Both layouts have eleven captions, so the workbook has the same width for tables and
    // indexes. The checks look at the ends and one caption in the middle, enough to notice a
    // swapped layout or a shifted list.
    void captions()
    {
        const QStringList table = statistics::statisticsCaptions(true);
        const QStringList index = statistics::statisticsCaptions(false);
        QCOMPARE(table.size(), 11);
        QCOMPARE(index.size(), 11);
        QCOMPARE(table.first(), QStringLiteral("テーブル名"));
        QCOMPARE(table.last(), QStringLiteral("空きリストのブロック数"));
        QCOMPARE(index.first(), QStringLiteral("インデックス名"));
        // Position 7 counts from 0, so this is the eighth caption.
        QCOMPARE(index.at(7), QStringLiteral("キー当たりの平均リーフブロック"));
    }
};

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestStatisticsRules)
#include "tst_statisticsrules.moc"
