// The index rebuild and the table maintenance commands on the embedded engine:
// started from the main window's commands on a focused tree node as the user does,
// answered through the message boxes, checked by the statements sent, the boxes
// shown, the database afterwards, the tree and the clipboard.

#include "../browser/TreeNodes.h"
#include "CommandTestSupport.h"

#include "core/Settings.h"
#include "objcmd/DropCommands.h"
#include "objcmd/MaintenanceCommands.h"
#include "oradb/OraDbError.h"
#include "platform/Desktop.h"

#include <QClipboard>
#include <QTreeWidget>
#include <QtTest>

using namespace treenodes;
using namespace commandtest;
using namespace worksheettest;

namespace {

} // namespace

// Runs the commands by name against a fresh database per test and judges them by what was recorded
// on the way. A test calls newDatabase, then openAs, then focuses a node, then runs the command;
// the order matters, since each step works on the result of the one before. Statements arrive in
// m_sent through an observer that also calls m_onStatement, which lets a test act in the middle of
// a command. The message boxes are kept in m_requests and read back through boxTexts. Tests with
// two halves clear these records in between, so that each half sees just its own.
class TestMaintenanceCommands : public QObject, private CommandTestState
{
    Q_OBJECT

private:
    // The statements in the order they were sent. Tests that do not depend on the order sort a
    // copy before comparing.
    QStringList m_sent;
    // Called for each statement after it has been recorded; empty unless a test sets it.
    std::function<void(const QString &)> m_onStatement;

    // Fixes the schema to S. Tests that need a folder itself or another schema go through
    // openFolder and childNamed instead. The returned item doubles as the success check in
    // QVERIFY.
    QTreeWidgetItem *focusObject(const QString &kind, const QString &name)
    {
        return treenodes::focusObject(m_ws, QStringLiteral("S"), kind, name);
    }

private slots:
    // Shell, command registration and observer are set up once for all tests; the state that
    // changes from test to test is reset in init.
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        objcmd::registerCompileAndMaintenanceCommands();
        objcmd::setStatementObserver([this](const QString &text) {
            m_sent << text;
            // An empty std::function throws when it is called, and most tests leave it empty.
            if (m_onStatement)
                m_onStatement(text);
        });
    }

    // Runs before each test and before each data row, so nothing recorded or hooked in by one row
    // reaches the next.
    void init()
    {
        m_sent.clear();
        m_onStatement = {};
        // Settings outlives the single test and truncate switches the beep off, so it is switched
        // on again here for the tests that count one.
        Settings.Beep1 = true;
        answerQuestions();
    }

    void cleanup() { endCase(); }

    void cleanupTestCase()
    {
        // The observer captures this object, so it is taken out before the shell is released and
        // the object goes away.
        objcmd::setStatementObserver({});
        releaseShell();
    }

    // The handlers are registered: the focused node and the connection decide.
    void commandState()
    {
        // One object of each kind, so that the same set of commands can be asked about with a
        // table, an index folder and a view in focus.
        newDatabase({"CREATE TABLE s.t (n NUMBER)", "CREATE INDEX s.i ON s.t (n)",
                     "CREATE VIEW s.v AS SELECT n FROM s.t"});
        QVERIFY(openAs());
        QVERIFY(focusObject(QStringLiteral("TABLE"), QStringLiteral("T")));
        for (const char *name :
             {"dxConstEffective", "dxConstInvalidity", "dxTruncateTbl", "dxTblExpand", "dxCopyFieldName"})
            QVERIFY2(commandEnabled(name), name);
        // With the table in focus, the commands for an index and for a view's columns have to stay
        // off.
        QVERIFY(!commandEnabled("dxRebuildIndex"));
        QVERIFY(!commandEnabled("dxCopyVFieldName"));
        // The folder itself is focused, not an index in it: the rebuild is offered there too, and
        // the rebuild test runs it from both places.
        focus(m_ws, openFolder(m_ws, QStringLiteral("S"), QStringLiteral("INDEX")));
        QVERIFY(commandEnabled("dxRebuildIndex"));
        QVERIFY(!commandEnabled("dxTruncateTbl"));
        QVERIFY(focusObject(QStringLiteral("VIEW"), QStringLiteral("V")));
        QVERIFY(commandEnabled("dxCopyVFieldName"));
        QVERIFY(commandEnabled("dxCompileView"));

        closeCaseWorksheet();
        // The new worksheet has to go into m_ws, because focusObject looks for the node there. In
        // this one the commands that change the table or compile the view are off, while copying
        // column names, which only reads, stays on.
        m_ws = openWorksheet(m_sid, QStringLiteral("SYSTEM"), QStringLiteral("manager"), true);
        QVERIFY(m_ws);
        QVERIFY(focusObject(QStringLiteral("TABLE"), QStringLiteral("T")));
        for (const char *name : {"dxConstEffective", "dxConstInvalidity", "dxTruncateTbl"})
            QVERIFY2(!commandEnabled(name), name);
        QVERIFY(commandEnabled("dxCopyFieldName"));
        QVERIFY(focusObject(QStringLiteral("VIEW"), QStringLiteral("V")));
        QVERIFY(!commandEnabled("dxCompileView"));
    }

    // ---- the index rebuild ----

    void rebuild_data()
    {
        QTest::addColumn<QString>("object"); // empty: the index folder
        QTest::addColumn<QStringList>("statements");
        // The plain index gives one statement, the partitioned one a statement for each partition,
        // so the folder gives 1 + 2 = 3. They are listed in sorted order because the test sorts
        // what was sent.
        QTest::newRow("index folder")
            << ""
            << QStringList{"ALTER INDEX S.I  REBUILD ",
                           "ALTER INDEX S.PI REBUILD PARTITION P1 TABLESPACE USERS ",
                           "ALTER INDEX S.PI REBUILD PARTITION P2 TABLESPACE USERS "};
        QTest::newRow("one index") << "I" << QStringList{"ALTER INDEX S.I  REBUILD "};
        QTest::newRow("one partitioned index")
            << "PI"
            << QStringList{"ALTER INDEX S.PI REBUILD PARTITION P1 TABLESPACE USERS ",
                           "ALTER INDEX S.PI REBUILD PARTITION P2 TABLESPACE USERS "};
    }

    void rebuild()
    {
        QFETCH(QString, object);
        QFETCH(QStringList, statements);
        // The index partitions are called p1 and p2, the table's a and b. The expected P1 and P2
        // thus show that the names come from the index, not from the table.
        newDatabase({"CREATE TABLE s.t (n NUMBER)", "CREATE INDEX s.i ON s.t (n)",
                     "CREATE TABLE s.pt (id NUMBER) PARTITION BY RANGE (id) "
                     "(PARTITION a VALUES LESS THAN (100), PARTITION b VALUES LESS THAN (MAXVALUE))",
                     "CREATE INDEX s.pi ON s.pt (id) LOCAL (PARTITION p1 TABLESPACE users, PARTITION p2 "
                     "TABLESPACE users)"});
        QVERIFY(openAs());
        QTreeWidgetItem *folder = openFolder(m_ws, QStringLiteral("S"), QStringLiteral("INDEX"));
        QVERIFY(folder);
        // An empty object means the folder; otherwise the index is looked up among the folder's
        // children.
        QTreeWidgetItem *node = object.isEmpty() ? folder : childNamed(folder, object);
        QVERIFY(node);
        focus(m_ws, node);
        const int beeps = Desktop::beepCount();

        run("dxRebuildIndex");

        QCOMPARE(boxTexts(), QStringList{QStringLiteral("インデックスを再構築しますか？")});
        // The order in which the indexes are taken is not part of the check, so a sorted copy is
        // compared.
        QStringList sent = m_sent;
        sent.sort();
        QCOMPARE(sent, statements);
        // One beep for the whole command, not one per statement: the folder row sends three
        // statements and still beeps once.
        QCOMPARE(Desktop::beepCount() - beeps, 1);
    }

    // The index taken first is dropped by another session as its statement goes out.
    void rebuildStopsAtAFailure()
    {
        newDatabase({"CREATE TABLE s.t (n NUMBER, m NUMBER)", "CREATE INDEX s.i1 ON s.t (n)",
                     "CREATE INDEX s.i2 ON s.t (m)"});
        QVERIFY(openAs());
        QTreeWidgetItem *folder = openFolder(m_ws, QStringLiteral("S"), QStringLiteral("INDEX"));
        QVERIFY(folder);
        focus(m_ws, folder);
        // Which of the two indexes comes first is not assumed. The statement is kept here, and the
        // checks below derive the name from it.
        QString first;
        // Holds a reference to the local variable, so it may be called only while this test runs;
        // init empties it before the next one. The test for an empty text limits the drop to the
        // first statement.
        m_onStatement = [this, &first](const QString &text) {
            if (first.isEmpty()) {
                first = text;
                // Cuts the index name out of the statement: from "ALTER INDEX S.I1  REBUILD " the
                // part after the dot is "I1  REBUILD ", and its first word is I1.
                sql(QStringLiteral("DROP INDEX s.") + text.section(u'.', 1).section(u' ', 0, 0));
            }
        };
        const int beeps = Desktop::beepCount();

        run("dxRebuildIndex");

        // The second index still exists and could be rebuilt, yet no statement goes out for it:
        // the first failure ends the command.
        QCOMPARE(m_sent, QStringList{first});
        const QString index = first.section(u'.', 1).section(u' ', 0, 0);
        QCOMPARE(boxTexts().size(), 2);
        // The second box holds a heading, the server's message and the index concerned, each on
        // its own line. The name matters because a folder run covers several indexes.
        QCOMPARE(boxTexts().last(), QStringLiteral("インデックスの再構築に失敗しました。\n") +
                                        engineMessage(first) + QStringLiteral("\n\"S\".\"") + index + u'"');
        QCOMPARE(Desktop::beepCount(), beeps);
    }

    void rebuildRefusals()
    {
        newDatabase({"CREATE TABLE s.t (n NUMBER)", "CREATE INDEX s.i ON s.t (n)"});
        QVERIFY(openAs());
        QTreeWidgetItem *node = focusObject(QStringLiteral("INDEX"), QStringLiteral("I"));
        QVERIFY(node);
        // Dropped behind the tree's back: the node is still there and focused, so the command can
        // learn of it only from the database. The single box expected shows that the refusal comes
        // before the question.
        sql(QStringLiteral("DROP INDEX s.i"));
        run("dxRebuildIndex");
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("インデックス\"S\".\"I\"は存在しません。")});

        // The owner of the index without ALTER ANY INDEX.
        m_requests.clear();
        // The index is created again so that the refusal below can be due only to the missing
        // privilege.
        sql(QStringLiteral("CREATE INDEX s.i ON s.t (n)"));
        QVERIFY(openAs(QStringLiteral("S"), QStringLiteral("s")));
        QVERIFY(focusObject(QStringLiteral("INDEX"), QStringLiteral("I")));
        run("dxRebuildIndex");
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("権限が不足しています。")});
        // Nothing in this test clears m_sent, so this covers both refusals.
        QVERIFY(m_sent.isEmpty());
    }

    // ---- the constraints ----

    void constraintsOffAndOn()
    {
        // The check constraint has a lower-case name with a blank, the key an ordinary one. The
        // statements quote only the name that needs it: "ck emp" but PK_EMP.
        newDatabase({"CREATE TABLE s.emp (id NUMBER CONSTRAINT pk_emp PRIMARY KEY, "
                     "dept NUMBER CONSTRAINT \"ck emp\" CHECK (dept > 0))",
                     "INSERT INTO s.emp VALUES (1, 1)"});
        QVERIFY(openAs());
        QVERIFY(focusObject(QStringLiteral("TABLE"), QStringLiteral("EMP")));
        const int beeps = Desktop::beepCount();

        run("dxConstInvalidity");

        QStringList sent = m_sent;
        sent.sort();
        QCOMPARE(sent, (QStringList{"ALTER TABLE S.EMP DISABLE CONSTRAINT \"ck emp\" ",
                                    "ALTER TABLE S.EMP DISABLE CONSTRAINT PK_EMP "}));
        QCOMPARE(boxTexts(),
                 (QStringList{"すべての制約を無効にしますか？", "すべての制約が無効になりました。"}));
        QCOMPARE(m_requests.last().icon, MessageBoxes::Icon::Information);
        QCOMPARE(Desktop::beepCount() - beeps, 1);

        // The engine now takes a duplicate key; enabling the key then fails.
        sql(QStringLiteral("INSERT INTO s.emp VALUES (1, 2)"));
        m_system->commit();
        m_requests.clear();
        m_sent.clear();
        run("dxConstEffective");
        QCOMPARE(boxTexts().size(), 2);
        QCOMPARE(boxTexts().first(), QStringLiteral("すべての制約を有効にしますか？"));
        // Only the heading and the error number are compared. ORA-02437 is Oracle's error for a
        // primary key that cannot be validated, here because of the doubled id.
        QVERIFY2(boxTexts().last().startsWith(QStringLiteral("制約の有効化に失敗しました。\n")),
                 qPrintable(boxTexts().last()));
        QVERIFY2(boxTexts().last().contains(QStringLiteral("ORA-02437")), qPrintable(boxTexts().last()));
        QCOMPARE(m_requests.last().icon, MessageBoxes::Icon::Warning);
    }

    void tableWithoutConstraints()
    {
        newDatabase({"CREATE TABLE s.t (n NUMBER)"});
        QVERIFY(openAs());
        QVERIFY(focusObject(QStringLiteral("TABLE"), QStringLiteral("T")));
        // Without constraints there is nothing to send, but the command still asks and still
        // reports that it is done.
        run("dxConstInvalidity");
        QVERIFY(m_sent.isEmpty());
        QCOMPARE(boxTexts(),
                 (QStringList{"すべての制約を無効にしますか？", "すべての制約が無効になりました。"}));

        // No ends the command before anything is read or said.
        m_requests.clear();
        // Replaces the usual answers with No. It has to record the request itself, since boxTexts
        // is checked afterwards.
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_requests << r;
            return MessageBoxes::Answer::No;
        });
        run("dxConstEffective");
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("すべての制約を有効にしますか？")});
    }

    // ---- truncate ----

    void truncate_data()
    {
        // The number of questions answered with Yes. With 0 the only question is not confirmed,
        // and the rows have to stay.
        QTest::addColumn<int>("yes");
        QTest::addColumn<QString>("rowsLeft");
        QTest::newRow("Enter keeps the rows") << 0 << "2";
        QTest::newRow("Yes empties the table") << 1 << "0";
    }

    // Checks question, beeps, statement and row count together, so that a refused question is seen
    // to leave the table as it was.
    void truncate()
    {
        QFETCH(int, yes);
        QFETCH(QString, rowsLeft);
        newDatabase(
            {"CREATE TABLE s.t (n NUMBER)", "INSERT INTO s.t VALUES (1)", "INSERT INTO s.t VALUES (2)"});
        QVERIFY(openAs());
        QVERIFY(focusObject(QStringLiteral("TABLE"), QStringLiteral("T")));
        m_yesAnswers = yes;
        // Switched off after init has switched it on, so that a beep at the end of the command
        // would stand out from those before the question.
        Settings.Beep1 = false;
        const int beeps = Desktop::beepCount();

        run("dxTruncateTbl");

        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].text,
                 QStringLiteral(
                     "\"S\".\"T\"テーブルの全レコードを削除しますか？\n\n注） レコードの復元はできません。"));
        // No is the default because the records cannot be brought back; pressing Enter must not
        // empty the table.
        QCOMPARE(m_requests[0].defaultAnswer, MessageBoxes::Answer::No);
        // Two beeps before the question whatever Beep1 says, none after it when off.
        QCOMPARE(Desktop::beepCount() - beeps, 2);
        QCOMPARE(m_sent, yes ? QStringList{"TRUNCATE TABLE \"S\".\"T\" "} : QStringList{});
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM s.t")), rowsLeft);
    }

    void truncateRefused()
    {
        newDatabase({"CREATE TABLE s.t (n NUMBER)", "CREATE TABLE s.t2 (n NUMBER)"});
        QVERIFY(openAs());
        QVERIFY(focusObject(QStringLiteral("TABLE"), QStringLiteral("T")));
        // The focused node now stands for a table that is gone. The command has to notice this
        // before it asks, so the only box is the one saying so.
        sql(QStringLiteral("DROP TABLE s.t"));
        run("dxTruncateTbl");
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("テーブル\"S\".\"T\"は存在しません。")});

        // The server decides: S may read SCOTT's table but not empty it.
        sql(QStringLiteral("CREATE TABLE scott.t (n NUMBER)"));
        sql(QStringLiteral("GRANT SELECT ON scott.t TO s"));
        const QString statement = QStringLiteral("TRUNCATE TABLE \"SCOTT\".\"T\" ");
        QVERIFY(openAs(QStringLiteral("S"), QStringLiteral("s")));
        m_requests.clear();
        // The table is in SCOTT's schema, out of reach of focusObject with its fixed S, so the
        // folder is opened and the node focused by hand.
        QTreeWidgetItem *table = childNamed(
            openFolder(m_ws, QStringLiteral("SCOTT"), QStringLiteral("TABLE")), QStringLiteral("T"));
        QVERIFY(table);
        focus(m_ws, table);
        run("dxTruncateTbl");
        // m_sent is not cleared in between, so a single entry also proves that the first half sent
        // nothing. Here the statement does go out, and it is the server that refuses it.
        QCOMPARE(m_sent, QStringList{statement});
        QCOMPARE(boxTexts().size(), 2);
        const QString refusal = engineMessage(statement);
        // With an empty message the comparison below would pass on the heading alone.
        QVERIFY(!refusal.isEmpty());
        QCOMPARE(boxTexts().last(), QStringLiteral("レコードの削除に失敗しました。\n") + refusal);
    }

    // ---- the table's branches and the column names ----

    void expandTableNodes()
    {
        // The index is what gives the index branch something to show; the two columns fill the
        // other branch.
        newDatabase({"CREATE TABLE s.t (a NUMBER, b NUMBER)", "CREATE INDEX s.ti ON s.t (a)"});
        QVERIFY(openAs());
        QTreeWidgetItem *table = focusObject(QStringLiteral("TABLE"), QStringLiteral("T"));
        QVERIFY(table);

        run("dxTblExpand");

        QVERIFY(table->isExpanded());
        // The branches have a fixed order, indexes first and columns second; the checks below rely
        // on it.
        QCOMPARE(table->childCount(), 2);
        QVERIFY(table->child(0)->isExpanded());
        QVERIFY(table->child(1)->isExpanded());
        QCOMPARE(childNames(table->child(0)), QStringList{"TI"});
        QCOMPARE(childNames(table->child(1)), (QStringList{"A", "B"}));
        // Opening the branches must not move the focus: the table stays the current and selected
        // node, so the next command still acts on it.
        QCOMPARE(m_ws->dxObjTree->currentItem(), table);
        QVERIFY(table->isSelected());
    }

    void copyFieldNames_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("text");
        // The names are joined with a comma, a blank and a line break, with nothing after the
        // last. Only the lower-case c is quoted, since Oracle would read it as C without quotes.
        QTest::newRow("table") << "dxCopyFieldName"
                               << "TABLE"
                               << "T"
                               << "A, \r\nB, \r\n\"c\"";
        // The view lists c before a, and the text has to follow the view's order, not the table's.
        QTest::newRow("view") << "dxCopyVFieldName"
                              << "VIEW"
                              << "V"
                              << "\"c\", \r\nA";
    }

    void copyFieldNames()
    {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        QFETCH(QString, object);
        QFETCH(QString, text);
        newDatabase({"CREATE TABLE s.t (a NUMBER, b NUMBER, \"c\" NUMBER)",
                     "CREATE VIEW s.v AS SELECT \"c\", a FROM s.t"});
        QVERIFY(openAs());
        QVERIFY(focusObject(kind, object));
        // A known text put in beforehand, so that the names found afterwards can only come from
        // the command.
        QApplication::clipboard()->setText(QStringLiteral("before"));

        run(command.toLatin1().constData());

        // Success is silent: the command shows no box.
        QVERIFY(m_requests.isEmpty());
        QCOMPARE(QApplication::clipboard()->text(), text);

        // Gone meanwhile: the clipboard keeps what it had.
        sql(kind == QLatin1String("TABLE") ? QStringLiteral("DROP TABLE s.t CASCADE CONSTRAINTS")
                                           : QStringLiteral("DROP VIEW s.v"));
        // The first half has left the column names in the clipboard, so the known text is put back
        // before checking that a failing command leaves it alone.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        run(command.toLatin1().constData());
        QCOMPARE(boxTexts(),
                 QStringList{(kind == QLatin1String("TABLE") ? QStringLiteral("テーブル")
                                                             : QStringLiteral("ビュー")) +
                             QStringLiteral("\"S\".\"") + object + QStringLiteral("\"は存在しません。")});
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }
};

// Creates a full application object, which the tree widget and the clipboard need.
QTEST_MAIN(TestMaintenanceCommands)
#include "tst_maintenance_commands.moc"
