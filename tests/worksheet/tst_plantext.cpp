// The texts of the explain plan: the rendering of plan rows and the statements on
// the plan table.

#include "worksheet/PlanText.h"

#include <QTest>

// Checks the text and SQL that PlanText builds, without a database: plan rows become an indented
// tree, and expected strings are compared character for character, trailing spaces and line ends
// included. Qt Test pairs each `_data` slot with the slot of the same base name, runs it first to
// fill a table, then calls the test once per table row, where QFETCH reads the columns by name.
// The metatype declaration lets a whole list of plan rows be one such column, and it has to stand
// outside any namespace.
Q_DECLARE_METATYPE(QList<PlanR>)

namespace {

// Level starts at -1, which no expected list contains, so a row that render fails to number shows
// up in the comparison. The ids, parents and cost are passed as text, so an empty string can stand
// for a missing value.
PlanR row(const char *operation, const char *options, const char *object, const char *id, const char *parent,
          const char *cost)
{
    return PlanR{QString::fromUtf8(operation),
                 QString::fromUtf8(options),
                 QString::fromUtf8(object),
                 QString::fromLatin1(id),
                 QString::fromLatin1(parent),
                 QString::fromLatin1(cost),
                 -1};
}

} // namespace

class TestPlanText : public QObject
{
    Q_OBJECT

private slots:
    void render_data()
    {
        QTest::addColumn<QList<PlanR>>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("levels");

        // Each level indents by four spaces: INDEX has parent 2, which has parent 1, which has
        // parent 0, giving level 3 and twelve spaces. DEPT then returns to level 2 because its
        // parent is SORT. Only the first line shows a cost, though every row carries one, and the
        // last line has no line break.
        QTest::newRow("nesting") << QList<PlanR>{row("SELECT STATEMENT", "", "", "0", "", "4"),
                                                 row("SORT", "ORDER BY", "", "1", "0", "4"),
                                                 row("TABLE ACCESS", "BY INDEX ROWID", "EMP", "2", "1", "2"),
                                                 row("INDEX", "UNIQUE SCAN", "PK_EMP", "3", "2", "1"),
                                                 row("TABLE ACCESS", "FULL", "DEPT", "4", "1", "2")}
                                 << QStringLiteral("SELECT STATEMENT Cost = 4\r\n"
                                                   "    SORT ORDER BY \r\n"
                                                   "        TABLE ACCESS BY INDEX ROWID EMP \r\n"
                                                   "            INDEX UNIQUE SCAN PK_EMP \r\n"
                                                   "        TABLE ACCESS FULL DEPT ")
                                 << QList<int>{0, 1, 2, 3, 2};
        // A row whose parent was not read starts at the margin; its child follows it.
        QTest::newRow("parent missing")
            << QList<PlanR>{row("SELECT STATEMENT", "", "", "0", "", "3"),
                            row("HASH JOIN", "", "", "1", "0", "3"), row("VIEW", "", "V1", "3", "2", ""),
                            row("TABLE ACCESS", "FULL", "T", "4", "3", "")}
            << QStringLiteral("SELECT STATEMENT Cost = 3\r\n"
                              "    HASH JOIN \r\n"
                              "VIEW V1 \r\n"
                              "    TABLE ACCESS FULL T ")
            << QList<int>{0, 1, 0, 1};
        // The cost label stays on the first line even without a value, so that line ends in a
        // space.
        QTest::newRow("empty cost") << QList<PlanR>{row("DELETE STATEMENT", "", "", "0", "", ""),
                                                    row("DELETE", "", "EMP", "1", "0", "")}
                                    << QStringLiteral("DELETE STATEMENT Cost = \r\n    DELETE EMP ")
                                    << QList<int>{0, 1};
        // Empty parts add no separator of their own, so the nameless row is just its four spaces
        // of indent. It still counts as a level, which puts its child at 2.
        QTest::newRow("empty options and object")
            << QList<PlanR>{row("SELECT STATEMENT", "", "", "0", "", "2"), row("", "", "", "1", "0", "2"),
                            row("FAST DUAL", "", "", "2", "1", "2")}
            << QStringLiteral("SELECT STATEMENT Cost = 2\r\n    \r\n        FAST DUAL ")
            << QList<int>{0, 1, 2};
        QTest::newRow("no rows") << QList<PlanR>{} << QString() << QList<int>{};
    }

    void render()
    {
        QFETCH(QList<PlanR>, rows);
        QFETCH(QString, text);
        QFETCH(QList<int>, levels);
        // Must run before the levels are collected: render writes Level into the rows it is given,
        // besides returning the text.
        QCOMPARE(PlanText::render(rows), text);
        QList<int> got;
        for (const PlanR &r : rows)
            got << r.Level;
        QCOMPARE(got, levels);
    }

    void statements()
    {
        // The id carries its own single quotes and goes into the SQL as it is, while the owner is
        // passed bare and comes back in double quotes.
        const QString id = QStringLiteral("'QUARNEL_EXPLAIN'");
        QCOMPARE(
            PlanText::deleteSql(QStringLiteral("SCOTT"), id),
            QStringLiteral("DELETE FROM \"SCOTT\".\"PLAN_TABLE\" WHERE STATEMENT_ID = 'QUARNEL_EXPLAIN' "));
        // The user's statement starts on a new line after FOR, and its own \n is kept rather than
        // turned into \r\n.
        QCOMPARE(
            PlanText::explainSql(QStringLiteral("SCOTT"), id, QStringLiteral("SELECT *\nFROM EMP")),
            QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'QUARNEL_EXPLAIN' INTO \"SCOTT\".\"PLAN_TABLE\" "
                           "FOR \r\nSELECT *\nFROM EMP"));
        QCOMPARE(
            PlanText::selectSql(QStringLiteral("SCOTT"), id),
            QStringLiteral("SELECT OPERATION, OPTIONS, OBJECT_NAME, ID, PARENT_ID, COST FROM "
                           "\"SCOTT\".\"PLAN_TABLE\" WHERE STATEMENT_ID = 'QUARNEL_EXPLAIN' ORDER BY ID "));
        QCOMPARE(PlanText::header(), QStringLiteral("******************** 実行計画 ********************"));
        QCOMPARE(PlanText::missingPlanTableMessage(),
                 QStringLiteral("\"PLAN_TABLE\"テーブルが存在しません。\n"
                                "実行計画を取得する場合は\"PLAN_TABLE\"テーブルを作成してください。"));
    }

    void withoutComments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("empty");
        QTest::newRow("line comments") << QStringLiteral("-- one\n  -- two") << true;
        QTest::newRow("block comment") << QStringLiteral("/* a\n b */") << true;
        // A block that is never closed swallows the rest of the text, so the SELECT inside it does
        // not count as a statement.
        QTest::newRow("unclosed block") << QStringLiteral("/* a\nSELECT 1 FROM DUAL") << true;
        QTest::newRow("hint is a comment") << QStringLiteral("/*+ FULL(E) */") << true;
        QTest::newRow("statement after comments")
            << QStringLiteral("/* x */ -- y\nSELECT 1 FROM DUAL") << false;
        // Dashes inside a block must not start a line comment; otherwise the closing mark and X
        // would vanish with the rest of the line and the result would be empty.
        QTest::newRow("dash inside a block") << QStringLiteral("/* -- */ X") << false;
    }

    void withoutComments()
    {
        QFETCH(QString, text);
        QFETCH(bool, empty);
        // Only emptiness after trimming is compared, so what whitespace is left in place of a
        // comment is not pinned down.
        QCOMPARE(PlanText::withoutComments(text).trimmed().isEmpty(), empty);
    }

    void errorText_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        // The reported line is the given one plus 3, so 2 becomes 5, while the column stays 15.
        QTest::newRow("position") << 2 << 15 << QStringLiteral("ORA-00923: FROM keyword not found")
                                  << QStringLiteral("5行、15列目でエラーが発生しました。\n\n"
                                                    "ORA-00923: FROM keyword not found\n\nSELECT");
        // 1200 plus 3 must read 1203 with no digit grouping. The message's trailing newline is
        // dropped, or there would be an extra blank line before the statement.
        QTest::newRow("no separators")
            << 1200 << 1 << QStringLiteral("E\n")
            << QStringLiteral("1203行、1列目でエラーが発生しました。\n\nE\n\nSELECT");
        // With line and column both 0 the position is left out of the first sentence, and the
        // offset of 3 is not shown.
        QTest::newRow("no position") << 0 << 0 << QStringLiteral("ORA-00942")
                                     << QStringLiteral("エラーが発生しました。\n\nORA-00942\n\nSELECT");
    }

    void errorText()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(PlanText::errorText(line, column, message, QStringLiteral("SELECT")), text);
    }
};

// The guiless main creates no GUI application, so the tests run without a display. The moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPlanText)
#include "tst_plantext.moc"
