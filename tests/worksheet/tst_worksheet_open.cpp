// Opening tables and views into result tabs and running a result again, on the
// embedded engine: the statements that reach the server, the texts and the command
// state the user sees, errors with their positions, and the grid layout and filter
// that survive a re-query.

#include "WorksheetFixture.h"
#include "app/MainCommands.h"

#include "core/Settings.h"
#include "oradb/OraResultModel.h"
#include "platform/Registry.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"
#include "worksheet/StatementText.h"

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace worksheettest;

namespace {

// The re-query tests look here for a stored grid layout and expect none after success, failure or
// cancel. A check for absence also passes on a wrong path, so this must stay equal to the key the
// worksheet uses.
const QString kLayoutKey = QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\TfmSQLChild");
// Column list that replaces the star for EMP. The lower case name keeps its quotes in the
// statement, while the grid header shows it without them.
const QString kEmpColumns = QStringLiteral("EMPNO, ENAME, \"note\"");

} // namespace

// Each test row gets its own worksheet from init(), while the shell, the users and the tables are
// built once and shared. A test puts a statement into PendingSQL, directly or through an object
// node and a command, then reads the outcome from the result page, the status panels, the command
// state and the recorded message boxes. Since the tables outlive a test, whatever changes EMP has
// to undo it, because most row counts rest on its three rows.
class TestWorksheetOpen : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    // Signs in as scott, whose schema holds EMP, so tests may also name the tables without an
    // owner. The result can be null, which init() turns into a failure.
    TfmSQLChild *open(bool readOnly = false)
    {
        TfmSQLChild *ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"), readOnly);
        if (ws) {
            // Set again for each window, so every test row starts from the same three values.
            Settings.Beep1 = false;
            Settings.AdjustCol = true;
            Settings.ErrorStop = true;
        }
        return ws;
    }

    // Reads a status bar panel of result r on the current statement tab. Panel 0 holds the row
    // count or error message and panel 3 the row and column.
    QString panel(TfmSQLChild *ws, int r, int p) const
    {
        return ResultPage(ws, tab(ws), r).statusBar()->panelText(p);
    }

    // Runs a statement as another window hands it over.
    void openStatement(TfmSQLChild *ws, const QString &sql)
    {
        ws->PendingSQL = sql;
        ws->OpenTableData();
    }

    // A schema root, its kind folder and one object node under it, focused.
    void focusObject(TfmSQLChild *ws, const QString &schema, const QString &kind, const QString &name,
                     int level = 2)
    {
        QTreeWidget *tree = ws->dxObjTree;
        auto *root = new QTreeWidgetItem(tree);
        root->setText(TfmSQLChild::dxObjName, schema);
        auto *folder = new QTreeWidgetItem(root);
        // Only VIEW gets its own caption and all other kinds share the table one. The kind itself
        // travels in the type column set next.
        folder->setText(TfmSQLChild::dxObjName, kind == QLatin1String("VIEW") ? QStringLiteral("ビュー")
                                                                              : QStringLiteral("テーブル"));
        folder->setText(TfmSQLChild::dxObjType, kind);
        auto *object = new QTreeWidgetItem(folder);
        object->setText(TfmSQLChild::dxObjName, name);
        object->setText(TfmSQLChild::dxObjType, kind);
        // Last on purpose: moving the focus already makes the worksheet read the node, so its
        // texts and kind must be in place by then.
        tree->setCurrentItem(level == 2 ? object : folder);
    }

    // The kind of the nodes a copy-name item belongs to ("dxCopyNPkgBody": "PACKAGE BODY").
    static QString copyNameKind(const QString &command)
    {
        static const char *const kinds[][2] = {{"Table", "TABLE"},       {"Index", "INDEX"},
                                               {"Sequence", "SEQUENCE"}, {"View", "VIEW"},
                                               {"Synonym", "SYNONYM"},   {"Func", "FUNCTION"},
                                               {"Proc", "PROCEDURE"},    {"Trigger", "TRIGGER"},
                                               {"Pkg", "PACKAGE"},       {"PkgBody", "PACKAGE BODY"},
                                               {"VArray", "VARRAY"},     {"NestTbl", "NESTED TABLE"},
                                               {"UType", "OBJECT TYPE"}, {"Cluster", "CLUSTER"},
                                               {"DbLink", "DB LINK"}};
        // The whole name is compared, not a prefix, so "dxCopyNPkgBody" cannot be taken for "Pkg".
        for (const auto &[stem, kind] : kinds)
            if (command == QLatin1String("dxCopyN") + QLatin1String(stem))
                return QString::fromLatin1(kind);
        // An empty kind tells copyNameNeedsAnObjectNode() that a copy item has no entry in the
        // table above.
        return QString();
    }

    // Runs a command the way a menu click does. A failed check here leaves only this helper: the
    // failure is recorded, but the calling test goes on to its next line.
    void trigger(const char *name)
    {
        QAction *a = fmSQLMain->command(QString::fromLatin1(name));
        QVERIFY2(a && fmSQLMain->hasCommandHandler(QString::fromLatin1(name)), name);
        // QAction::trigger() does nothing on a disabled action, so without this check a command
        // that is off would show up only as a puzzling failure later on.
        QVERIFY2(a->isEnabled(), name);
        a->trigger();
    }

    // Visible rows of a grid.
    int shownRows(ResultGrid *grid) const
    {
        // A grid without a model counts as 0 rows. The model keeps filtered rows, so this number
        // can be below rowCount(): 1 of 3 after the filter in requeryKeepsLayoutAndFilter().
        int n = 0;
        for (int row = 0; grid->model() && row < grid->model()->rowCount(); ++row)
            n += grid->isRowHidden(row) ? 0 : 1;
        return n;
    }

    // Finds a column by its header text and gives the logical index, which stays the same when the
    // user moves the column. Returns -1 if there is no such header, and needs a grid that has a
    // model.
    int logicalOf(ResultGrid *grid, const QString &name) const
    {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == name)
                return c;
        return -1;
    }

private slots:
    void initTestCase()
    {
        // Comes before everything else, so that message boxes raised during the setup are recorded
        // too.
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        standInHandlers({"dxPrnSelRslt", "dxCopyRsltAll", "dxExecPlan", "dxApplyGrid1", "dxApplyGrid2",
                         "dxAddRec", "dxDelRec", "dxAddCopyRec", "dxResultToTbl", "dxResultToView",
                         "dxFixedCol", "dxSelAllGrid", "dxCopySelRec"});
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        // Order matters: a user must exist before its tables, and EMP before the view on it. The
        // three EMP rows are the basis of the counts expected below. NOROWS and LOWT stay empty,
        // and "mixed" is quoted to keep its lower case name.
        for (const char *sql : {
                 "CREATE USER scott IDENTIFIED BY tiger",
                 "GRANT CONNECT, RESOURCE TO scott",
                 "CREATE TABLE scott.EMP (EMPNO NUMBER, ENAME VARCHAR2(20), \"note\" VARCHAR2(20))",
                 "INSERT INTO scott.EMP VALUES (1, 'KING', 'a')",
                 "INSERT INTO scott.EMP VALUES (2, 'BLAKE', 'b')",
                 "INSERT INTO scott.EMP VALUES (3, 'CLARK', 'c')",
                 "CREATE VIEW scott.EMPV AS SELECT EMPNO, ENAME FROM scott.EMP",
                 "CREATE TABLE scott.NOROWS (N NUMBER)",
                 "CREATE TABLE scott.D10 (N NUMBER)",
                 "CREATE TABLE scott.T1000 (N NUMBER)",
                 "CREATE USER \"mixed\" IDENTIFIED BY pw",
                 "CREATE TABLE \"mixed\".LOWT (N NUMBER)",
                 "GRANT SELECT ON \"mixed\".LOWT TO scott",
             })
            m_system->executeDirect(QString::fromLatin1(sql));
        // The digits 0 to 9, from which the next statement builds its numbers.
        for (int i = 0; i < 10; ++i)
            m_system->executeDirect(QStringLiteral("INSERT INTO scott.D10 VALUES (%1)").arg(i));
        // Joining the ten digits with themselves three times gives 10 * 10 * 10 = 1000 rows, and A
        // * 100 + B * 10 + C turns them into 0 to 999 without repeats. The cancel test needs this
        // size.
        m_system->executeDirect(
            QStringLiteral("INSERT INTO scott.T1000 SELECT A.N * 100 + B.N * 10 + C.N FROM scott.D10 A, "
                           "scott.D10 B, scott.D10 C"));
        // The worksheets work in a session of their own and would not see uncommitted rows.
        m_system->commit();
    }

    // Runs before every data row, not just once per test function. If the worksheet cannot be
    // opened, Qt Test skips the test body, so the tests may use m_ws without checking it.
    void init()
    {
        // Forgets the messages of earlier rows, since many tests require the list to be empty.
        m_boxes.clear();
        m_ws = open();
        QVERIFY(m_ws);
    }

    void cleanup() { closeCaseWorksheet(); }

    void cleanupTestCase() { releaseShell(); }

    // ---- the ROWID form, without windows ----

    void rowIdForm_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("starLine");
        // The names arrive ready for use in a statement, so "b" already carries its quotes.
        const QStringList cols{"A", "\"b\""};
        // In this form each line gets one blank in front and a blank with a line break behind. The
        // error columns have to be corrected for that later on.
        QTest::newRow("star on one line")
            << "SELECT * FROM T WHERE A = 1" << cols << " SELECT ROWID, A, \"b\" FROM T WHERE A = 1 \r\n"
            << 1;
        // The star's own two blanks stay behind the added one, so ROWID starts after three. The
        // line count does not change, and error lines therefore need no correction.
        QTest::newRow("star on its own line")
            << "SELECT\r\n  *\r\nFROM T" << cols << " SELECT \r\n   ROWID, A, \"b\" \r\n FROM T \r\n"
            << 2;
        // Without a star only "ROWID, " is inserted, and the text gets neither the leading blank
        // nor the closing line break.
        QTest::newRow("column list") << "SELECT A FROM T" << cols << "SELECT ROWID, A FROM T" << 0;
        // The keyword comes out in upper case while the rest of the statement keeps its spelling.
        QTest::newRow("lower case keyword")
            << "select a from t" << QStringList() << "SELECT ROWID, a from t" << 0;
        // With no column names known the star stays, behind ROWID.
        QTest::newRow("star without columns")
            << "SELECT * FROM T" << QStringList() << "SELECT ROWID, * FROM T" << 1;
        // The forms that would break the statement take the execution's rewrite.
        QTest::newRow("comment first, star")
            << "/* x */ SELECT * FROM T" << cols << "/* x */ SELECT ROWID, A, \"b\" FROM T" << 1;
        QTest::newRow("comment first, list")
            << "/* x */ SELECT A FROM T" << cols << "/* x */ SELECT ROWID, A FROM T" << 0;
        // Blanks are put around the inserted list, since "SELECT" and "FROM" would otherwise run
        // into the names.
        QTest::newRow("star without blanks")
            << "SELECT*FROM T" << cols << "SELECT ROWID, A, \"b\" FROM T" << 1;
    }
    void rowIdForm()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, columns);
        QFETCH(QString, sql);
        QFETCH(int, starLine);
        QCOMPARE(StatementText::openTableStarLine(statement), starLine);
        QCOMPARE(StatementText::openTableWithRowId(statement, columns).sql, sql);
    }

    // Checks the way back: an error position the server reports for the sent text must become the
    // position in the text the user wrote.
    void rowIdErrorColumns_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("word"); // where the server reports the error
        const QStringList cols{"EMPNO", "ENAME"};
        // The sent line is " SELECT ROWID, EMPNO, ENAME FROM T WHERE NOSUCH = 1". The list is 18
        // characters longer than the star and one blank stands in front, so the server's column 42
        // becomes 23.
        QTest::newRow("star line, after the star") << "SELECT * FROM T WHERE NOSUCH = 1"
                                                   << "NOSUCH";
        // Before the star only the leading blank counts: column 2 becomes 1.
        QTest::newRow("star line, before the star") << "SELECT * FROM T"
                                                    << "SELECT";
        // Lines without the star are shifted by the leading blank alone, here from column 8 to 7.
        QTest::newRow("other line") << "SELECT *\r\nFROM T\r\nWHERE NOSUCH = 1"
                                    << "NOSUCH";
        // Only the inserted "ROWID, " has to be taken off, seven characters: column 22 becomes 15.
        QTest::newRow("column list") << "SELECT ENAME, NOSUCH FROM T"
                                     << "NOSUCH";
        QTest::newRow("leading comment") << "/* x */ SELECT NOSUCH FROM T"
                                         << "NOSUCH";
    }
    void rowIdErrorColumns()
    {
        QFETCH(QString, statement);
        QFETCH(QString, word);
        const auto rw = StatementText::openTableWithRowId(statement, {"EMPNO", "ENAME"});
        // The word's position in the user's text and in the text sent.
        auto position = [&word](const QString &text) {
            const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].contains(word))
                    return QPair<int, int>(i + 1, int(lines[i].indexOf(word)) + 1);
            return QPair<int, int>(0, 0);
        };
        const auto user = position(statement);
        const auto sent = position(rw.sql);
        // The lines must already agree, because openTableErrorColumn() corrects the column only.
        QCOMPARE(sent.first, user.first);
        QCOMPARE(StatementText::openTableErrorColumn(rw, sent.first, sent.second), user.second);
    }

    // Four texts for the same span, which differ in their blanks and in whether they show
    // milliseconds. The differences are expected as they stand, so the formats must not be merged.
    void timingTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("live");
        QTest::addColumn<QString>("requeryLive");
        QTest::addColumn<QString>("executed");
        QTest::addColumn<QString>("final");
        // Below a minute the minutes are left out. The running texts cut 5004 ms down to 5
        // seconds, and the other two keep 5.004.
        QTest::newRow("5 s") << qint64(5004) << "経過時間 ： 5 秒"
                             << "経過時間 ： 5 秒"
                             << "5.004"
                             << "5.004";
        // 65007 ms is 1 minute and 5.007 seconds. The blank after the minute sign is there in the
        // first running text and missing in the re-query's, and the two closing texts place it
        // differently as well.
        QTest::newRow("65 s") << qint64(65007) << "経過時間 ： 1 分 5 秒"
                              << "経過時間 ： 1 分5 秒"
                              << "1 分5.007"
                              << "1分 5.007";
    }
    void timingTexts()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, live);
        QFETCH(QString, requeryLive);
        QFETCH(QString, executed);
        QFETCH(QString, final);
        QCOMPARE(StatementText::runningTime(ms), live);
        QCOMPARE(StatementText::requeryRunningTime(ms), requeryLive);
        QCOMPARE(StatementText::openingExecutionTime(ms), executed);
        QCOMPARE(StatementText::finalTime(ms), final);
    }

    // ---- opening ----

    void openTableOrView_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("handed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("rows");
        // The text handed over ends in a blank and the sent one has a single blank before its line
        // break, so the trailing blank is dropped before the line is framed. The memo and the edit
        // field keep it.
        QTest::newRow("table") << "dxOpenAll"
                               << "TABLE"
                               << "EMP"
                               << "SELECT * FROM SCOTT.EMP "
                               << " SELECT ROWID, " + kEmpColumns + " FROM SCOTT.EMP \r\n"
                               << 3;
        // A view is sent as it was handed over: no ROWID, no key field and therefore no editing.
        QTest::newRow("view") << "dxViewExecute"
                              << "VIEW"
                              << "EMPV"
                              << "SELECT * FROM SCOTT.EMPV"
                              << "SELECT * FROM SCOTT.EMPV" << 3;
        // An empty result still fills its tab, shows the grid and reports 0 rows.
        QTest::newRow("empty table") << "dxOpenAll"
                                     << "TABLE"
                                     << "NOROWS"
                                     << "SELECT * FROM SCOTT.NOROWS "
                                     << " SELECT ROWID, N FROM SCOTT.NOROWS \r\n"
                                     << 0;
    }
    // Follows one opening through every place it shows: the statement texts, the data, the status
    // panels and the commands. It then opens the same node once more.
    void openTableOrView()
    {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, handed);
        QFETCH(QString, sent);
        QFETCH(int, rows);
        TfmSQLChild *ws = m_ws;
        const int k = tab(ws);
        // Fields a display condition would have left are not carried into the result.
        ws->ConditionOwner = QStringLiteral("X");
        focusObject(ws, QStringLiteral("SCOTT"), kind, name);
        trigger(command.toLatin1().constData());
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QVERIFY(ws->PendingSQL.isEmpty());

        // The first opening completes the placeholder.
        QCOMPARE(resultCount(ws), 1);
        QCOMPARE(caption(ws, 0), QStringLiteral("結果1"));
        QVERIFY(ws->resultsShown(k));
        const ResultPage first(ws, k, 0);
        QCOMPARE(first.sqlMemo()->toPlainText(), handed);
        QCOMPARE(first.dataset()->sql(), sent);
        QVERIFY(ws->resultTab(k, 0)->condition.Owner.isEmpty());
        QVERIFY(ws->ConditionOwner.isEmpty());
        QCOMPARE(first.sqlEdit()->text(), handed);

        OraQuery *dataset = first.dataset();
        ResultGrid *grid = first.grid();
        const bool table = kind == QLatin1String("TABLE");
        // ROWID is the key for writing rows back and stands in column 0, which is hidden from the
        // user. In a view column 0 is ordinary data and stays visible.
        QCOMPARE(dataset->keyFields(), table ? QStringLiteral("ROWID") : QString());
        QCOMPARE(grid->isColumnHidden(0), table);
        QCOMPARE(grid->model()->rowCount(), rows);
        QVERIFY(grid->isVisible());
        QVERIFY(first.textView()->isHidden());
        QCOMPARE(panel(ws, 0, 0), QString::number(rows) + QStringLiteral(" 件選択されました。"));
        // The position starts at 1, and 0, 0 stands for a result that has no current cell.
        QCOMPARE(panel(ws, 0, 3), rows ? QStringLiteral("1 行, 1 列") : QStringLiteral("0 行, 0 列"));
        QVERIFY(resultText(ws, 0).startsWith(QStringLiteral("SQL実行時間 ： ")));
        QVERIFY(resultText(ws, 0).contains(QStringLiteral("取得データ出力時間 ： ")));
        QVERIFY(resultText(ws, 0).contains(handed));

        // The command state of a writable connection.
        QCOMPARE(grid->editing(), table);
        // The buttons depend on the table alone and stay on when it is empty, so a first record
        // can still be added. The menu items below also need at least one row.
        QCOMPARE(first.applyButton()->isEnabled(), table);
        QCOMPARE(first.addButton()->isEnabled(), table);
        QCOMPARE(first.deleteButton()->isEnabled(), table);
        // This item stays off and hidden even on a writable table, unlike dxApplyGrid2.
        QVERIFY(!commandEnabled("dxApplyGrid1"));
        QVERIFY(!commandShown("dxApplyGrid1"));
        const bool records = table && rows > 0;
        for (const char *item : {"dxApplyGrid2", "dxAddRec", "dxDelRec", "dxAddCopyRec"}) {
            QCOMPARE(commandEnabled(item), records);
            QCOMPARE(commandShown(item), records);
        }
        for (const char *item : {"dxResultToTbl", "dxResultToView", "dxResultClose", "dxExecute"})
            QVERIFY2(commandEnabled(item), item);
        QVERIFY(first.requeryButton()->isEnabled());
        // Cancel off and the object tree usable again mean that the run has ended completely.
        QVERIFY(!commandEnabled("dxCancel"));
        QVERIFY(ws->dxObjTree->isEnabled());

        // A second opening adds a result tab beside the first.
        trigger(command.toLatin1().constData());
        QCOMPARE(resultCount(ws), 2);
        QCOMPARE(caption(ws, 1), QStringLiteral("結果2"));
        QCOMPARE(ws->TabResultPages[k]->currentIndex(), 1);
        QCOMPARE(ResultPage(ws, k, 1).dataset()->sql(), sent);
    }

    void nodesThatDoNotFitOpenNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("warning");
        QTest::newRow("missing table") << "dxOpenAll"
                                       << "TABLE"
                                       << "GONE" << 2 << "テーブル\"SCOTT\".\"GONE\"は存在しません。";
        // EMP exists, but as a table. The check goes by the kind as well as the name, so the view
        // command must report it missing.
        QTest::newRow("missing view") << "dxViewExecute"
                                      << "VIEW"
                                      << "EMP" << 2 << "ビュー\"SCOTT\".\"EMP\"は存在しません。";
    }

    // The commands are off where they do not fit; their operation, run all the same,
    // opens nothing either.
    void commandsOffWhereTheyDoNotFit_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("level");
        QTest::newRow("kind folder") << "dxOpenAll"
                                     << "TABLE" << 1;
        // EMPV exists, so what turns the command off is the kind of the node, not a missing
        // object.
        QTest::newRow("view node, table command") << "dxOpenAll"
                                                  << "VIEW" << 2;
    }
    void commandsOffWhereTheyDoNotFit()
    {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        QFETCH(int, level);
        focusObject(m_ws, QStringLiteral("SCOTT"), kind, QStringLiteral("EMPV"), level);
        QVERIFY(!fmSQLMain->command(command)->isEnabled());
        // Called directly because a disabled action cannot be triggered. The operation has to
        // check the node itself and stop without a message.
        m_ws->OpenObjectData(QStringLiteral("TABLE"), false);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QVERIFY(!m_ws->resultsShown(tab(m_ws)));
        // The placeholder tab is there from the start, so a missing dataset is the sign that
        // nothing was opened.
        QVERIFY(!resultPage(m_ws, 0).dataset());
        QVERIFY(m_ws->PendingSQL.isEmpty());
    }
    void nodesThatDoNotFitOpenNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(int, level);
        QFETCH(QString, warning);
        focusObject(m_ws, QStringLiteral("SCOTT"), kind, name, level);
        // The property panel has reported what it could not read of the missing
        // object at the focus; the case is the command's own message.
        m_boxes.clear();
        trigger(command.toLatin1().constData());
        // Exactly one message is expected, so a second one from the server would fail here too.
        QCOMPARE(m_boxes, warning.isEmpty() ? QStringList() : QStringList{warning});
        QVERIFY(!m_ws->resultsShown(tab(m_ws)));
        QVERIFY(!resultPage(m_ws, 0).dataset());
        QVERIFY(m_ws->PendingSQL.isEmpty());
    }

    // Owner and name are quoted separately: "mixed" needs quotes to keep its lower case, while
    // LOWT is a plain upper case name and stays bare. Without the quotes the server would look for
    // an owner MIXED.
    void lowerCaseOwnerIsQuoted()
    {
        focusObject(m_ws, QStringLiteral("mixed"), QStringLiteral("TABLE"), QStringLiteral("LOWT"));
        trigger("dxOpenAll");
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        const int k = tab(m_ws);
        QCOMPARE(ResultPage(m_ws, k, 0).sqlMemo()->toPlainText(),
                 QStringLiteral("SELECT * FROM \"mixed\".LOWT "));
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("0 件選択されました。"));
    }

    // ---- copy the object name ----

    void copyObjectName_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("copied");
        QTest::newRow("plain") << "dxCopyNTable"
                               << "EMP"
                               << "EMP";
        QTest::newRow("lower case") << "dxCopyNTable"
                                    << "emp"
                                    << "\"emp\"";
        QTest::newRow("blank") << "dxCopyNView"
                               << "MY VIEW"
                               << "\"MY VIEW\"";
        QTest::newRow("double-byte") << "dxCopyNTable"
                                     << "社員"
                                     << "\"社員\"";
        QTest::newRow("reserved word") << "dxCopyNSequence"
                                       << "ORDER"
                                       << "\"ORDER\"";
        // In a link name the dot and the @ belong to the name and do not call for quotes.
        QTest::newRow("link with a domain") << "dxCopyNDbLink"
                                            << "REMOTE.EXAMPLE.COM@SALES"
                                            << "REMOTE.EXAMPLE.COM@SALES";
        // Lower case does call for them, and they go around the whole name, not around each part
        // between the dots.
        QTest::newRow("link in lower case") << "dxCopyNDbLink"
                                            << "remote.example.com"
                                            << "\"remote.example.com\"";
    }
    void copyObjectName()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, copied);
        // A known text, so that a command which copies nothing is noticed.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        focusObject(m_ws, QStringLiteral("SCOTT"), copyNameKind(command), name);
        trigger(command.toLatin1().constData());
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    // All fifteen items work, and only on an object node: a folder copies nothing.
    void copyNameNeedsAnObjectNode()
    {
        int items = 0;
        // Goes through the real command list, so a new copy item is tested by itself. It needs an
        // entry in copyNameKind() and a higher number in the count at the end.
        for (const MainCommands::Command &c : MainCommands::commands()) {
            if (!c.name.startsWith(QLatin1String("dxCopyN")))
                continue;
            ++items;
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            const QString kind = copyNameKind(c.name);
            QVERIFY2(!kind.isEmpty(), qPrintable(c.name));
            // Off on a folder, and the operation run there all the same copies nothing.
            focusObject(m_ws, QStringLiteral("SCOTT"), kind, QStringLiteral("DEPT"), 1);
            QVERIFY2(!fmSQLMain->command(c.name)->isEnabled(), qPrintable(c.name));
            // The action is off, so the operation is called directly to show that it refuses a
            // folder as well.
            m_ws->CopyObjectName();
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
            focusObject(m_ws, QStringLiteral("SCOTT"), kind, QStringLiteral("DEPT"));
            trigger(c.name.toLatin1().constData());
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("DEPT"));
        }
        QCOMPARE(items, 15);
    }

    // The dialog is replaced by a hook that reads the object's fields and may leave a statement
    // behind. A statement left in PendingSQL is opened, and an empty field means the dialog was
    // just closed.
    void conditionsDialogHandsOverItsStatement_data()
    {
        QTest::addColumn<bool>("executes");
        QTest::newRow("closed") << false;
        QTest::newRow("executed") << true;
    }
    void conditionsDialogHandsOverItsStatement()
    {
        QFETCH(bool, executes);
        QString seen;
        TfmSQLChild::ConditionDialogOpener = [&](TfmSQLChild *ws) {
            // The fields have to be read here, while the dialog would be open: a run moves them
            // into the result tab and empties them.
            seen = ws->ConditionOwner + u'.' + ws->ConditionName + u'/' + ws->ConditionKind;
            if (executes)
                ws->PendingSQL = QStringLiteral("SELECT * FROM SCOTT.EMP WHERE EMPNO = 2");
        };
        // The hook is static and refers to local variables of this test. It has to be removed even
        // when a check returns early, or a later test would call into variables that are gone.
        const auto reset = qScopeGuard([] { TfmSQLChild::ConditionDialogOpener = nullptr; });
        focusObject(m_ws, QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("EMP"));
        trigger("dxAddCondition");
        QCOMPARE(seen, QStringLiteral("SCOTT.EMP/TABLE"));
        const int k = tab(m_ws);
        QCOMPARE(m_ws->resultsShown(k), executes);
        if (executes) {
            QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("1 件選択されました。"));
            // Unlike a plain opening, a result from the dialog remembers its object, so the
            // condition stays attached to that tab.
            QCOMPARE(m_ws->resultTab(k, 0)->condition.Owner, QStringLiteral("SCOTT"));
            QCOMPARE(m_ws->resultTab(k, 0)->condition.Name, QStringLiteral("EMP"));
            QCOMPARE(m_ws->resultTab(k, 0)->condition.Kind, QStringLiteral("TABLE"));
            QVERIFY(m_ws->ConditionOwner.isEmpty());
        }
    }

    void handedStatements_data()
    {
        QTest::addColumn<QString>("handed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("rows");
        // The semicolon is not sent to the server but stays in the edit field. EMPNO 1 and 2 pass
        // the condition, hence 2 rows.
        QTest::newRow("semicolon") << "SELECT ENAME FROM EMP WHERE EMPNO < 3;"
                                   << "SELECT ROWID, ENAME FROM EMP WHERE EMPNO < 3"
                                   << "SELECT ENAME FROM EMP WHERE EMPNO < 3;" << 2;
        // The blank lines are left out of the sent text, and the edit field joins the statement
        // into one line.
        QTest::newRow("blank lines and star") << "SELECT *\r\n\r\n\r\nFROM EMP"
                                              << " SELECT ROWID, " + kEmpColumns + " \r\n FROM EMP \r\n"
                                              << "SELECT * FROM EMP" << 3;
        QTest::newRow("comment first") << "/* c */ SELECT * FROM EMP"
                                       << "/* c */ SELECT ROWID, " + kEmpColumns + " FROM EMP"
                                       << "/* c */ SELECT * FROM EMP" << 3;
        // A join gets no ROWID and is sent unchanged. One row of D10 has N = 0, so the three EMP
        // rows stay three.
        QTest::newRow("join stays read-only") << "SELECT E.ENAME FROM EMP E, D10 D WHERE D.N = 0"
                                              << "SELECT E.ENAME FROM EMP E, D10 D WHERE D.N = 0"
                                              << "SELECT E.ENAME FROM EMP E, D10 D WHERE D.N = 0" << 3;
    }
    void handedStatements()
    {
        QFETCH(QString, handed);
        QFETCH(QString, sent);
        QFETCH(QString, edit);
        QFETCH(int, rows);
        openStatement(m_ws, handed);
        const int k = tab(m_ws);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(ResultPage(m_ws, k, 0).dataset()->sql(), sent);
        QCOMPARE(ResultPage(m_ws, k, 0).sqlEdit()->text(), edit);
        QCOMPARE(panel(m_ws, 0, 0), QString::number(rows) + QStringLiteral(" 件選択されました。"));
        // Key field and hidden first column belong together: where ROWID was not added, hiding
        // column 0 would take real data from the user.
        const bool keyed = sent.contains(QLatin1String("ROWID"));
        QCOMPARE(ResultPage(m_ws, k, 0).dataset()->keyFields().isEmpty(), !keyed);
        QCOMPARE(ResultPage(m_ws, k, 0).grid()->isColumnHidden(0), keyed);
    }

    void errorsShowInTheResultTab_data()
    {
        QTest::addColumn<QString>("handed");
        QTest::addColumn<QString>("position"); // empty: no position known
        QTest::newRow("other line") << "SELECT *\r\nFROM EMP\r\nWHERE NOSUCH = 1"
                                    << "7行、7列";
        QTest::newRow("star line") << "SELECT * FROM EMP WHERE NOSUCH = 1"
                                   << "5行、25列";
        QTest::newRow("column list") << "SELECT ENAME,\r\n  NOSUCH FROM EMP"
                                     << "6行、3列";
        // The statement parses, and the error comes from converting names such as KING. The server
        // then gives no position, and the message has to do without one.
        QTest::newRow("while running") << "SELECT TO_NUMBER(ENAME) FROM EMP" << QString();
    }
    void errorsShowInTheResultTab()
    {
        QFETCH(QString, handed);
        QFETCH(QString, position);
        openStatement(m_ws, handed);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        const int k = tab(m_ws);
        QCOMPARE(caption(m_ws, 0), QStringLiteral("結果1 ×"));
        QCOMPARE(panel(m_ws, 0, 3), QStringLiteral("1 行, 1 列"));
        // isHidden() asks for the widget's own flag, so the answer does not depend on whether its
        // parents are on screen.
        QVERIFY(ResultPage(m_ws, k, 0).grid()->isHidden());
        QVERIFY(!ResultPage(m_ws, k, 0).textView()->isHidden());
        const QStringList lines = resultText(m_ws, 0).split(QRegularExpression(QStringLiteral("\r\n|\n")));
        if (position.isEmpty()) {
            QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("エラーが発生しました。"));
            QCOMPARE(lines.value(0), QStringLiteral("エラーが発生しました。"));
            QVERIFY(lines.value(2).contains(QStringLiteral("ORA-")));
        } else {
            QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("エラーが発生しました。 （") + position + u'）');
            QCOMPARE(lines.value(0), position + QStringLiteral("目でエラーが発生しました。"));
            QVERIFY(lines.value(2).contains(QStringLiteral("ORA-")));
            // The shown line of the text view is the failing line of the statement.
            const int line = position.section(u'行', 0, 0).toInt();
            QVERIFY2(lines.value(line - 1).contains(QStringLiteral("NOSUCH")),
                     qPrintable(resultText(m_ws, 0)));
        }
        // A failed opening must leave the worksheet ready for the next one: nothing pending, not
        // executing, commands and tree back on.
        QVERIFY(m_ws->PendingSQL.isEmpty());
        QVERIFY(!m_ws->ExecutingSQL);
        QVERIFY(commandEnabled("dxExecute"));
        QVERIFY(m_ws->dxObjTree->isEnabled());
    }

    // The limit is 50 result tabs for a statement tab: with 49 there one more opens, with 50 the
    // opening is refused with a message.
    void resultTabLimit_data()
    {
        QTest::addColumn<int>("existing");
        QTest::addColumn<bool>("opens");
        QTest::newRow("49 open a 50th") << 49 << true;
        QTest::newRow("50 refuse") << 50 << false;
    }
    void resultTabLimit()
    {
        QFETCH(int, existing);
        QFETCH(bool, opens);
        QString text;
        // Each statement makes a result tab of its own and the first one takes the placeholder, so
        // the count equals the number of statements.
        for (int i = 0; i < existing; ++i)
            text += QStringLiteral("SELECT %1 FROM DUAL;\n").arg(i);
        m_ws->currentEditor()->setText(text);
        m_ws->ExecuteSQL();
        const int k = tab(m_ws);
        QCOMPARE(resultCount(m_ws), existing);
        // Closed result tabs are only hidden and still count.
        m_ws->CloseResultTabs(1);
        m_boxes.clear();
        openStatement(m_ws, QStringLiteral("SELECT * FROM EMP"));
        // The statement is taken out of the field even when it is refused, or it would still be
        // waiting at the next opening.
        QVERIFY(m_ws->PendingSQL.isEmpty());
        QCOMPARE(resultCount(m_ws), opens ? existing + 1 : existing);
        QCOMPARE(m_boxes,
                 opens ? QStringList() : QStringList{"これ以上結果タブを作成することは出来ません。"});
        // Tabs count from 0, so the new one has the former number of tabs as its index.
        if (opens)
            QCOMPARE(ResultPage(m_ws, k, existing).statusBar()->panelText(0),
                     QStringLiteral("3 件選択されました。"));
    }

    void readOnlyConnection()
    {
        // init() has opened a writable worksheet, which gives way to a read-only one. It goes into
        // m_ws, so cleanup() works on the right window.
        closeWorksheet(m_ws);
        m_ws = open(true);
        QVERIFY(m_ws);
        openStatement(m_ws, QStringLiteral("SELECT * FROM SCOTT.EMP "));
        const int k = tab(m_ws);
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("3 件選択されました。"));
        // EMP on its own would be editable, as openTableOrView() shows, so only the connection can
        // turn editing off here.
        QVERIFY(!ResultPage(m_ws, k, 0).grid()->editing());
        QVERIFY(!ResultPage(m_ws, k, 0).applyButton()->isEnabled());
        QVERIFY(!ResultPage(m_ws, k, 0).addButton()->isEnabled());
        QVERIFY(!ResultPage(m_ws, k, 0).deleteButton()->isEnabled());
        for (const char *item : {"dxApplyGrid1", "dxApplyGrid2", "dxAddRec", "dxDelRec", "dxAddCopyRec",
                                 "dxResultToTbl", "dxResultToView"}) {
            QVERIFY2(!commandEnabled(item), item);
            QVERIFY2(!commandShown(item), item);
        }
    }

    // ---- re-query ----

    void requeryKeepsLayoutAndFilter()
    {
        TfmSQLChild *ws = m_ws;
        openStatement(ws, QStringLiteral("SELECT * FROM SCOTT.EMP "));
        const int k = tab(ws);
        ResultGrid *grid = ResultPage(ws, k, 0).grid();
        QHeaderView *header = grid->horizontalHeader();
        // The user moves "note" in front, widens ENAME, sorts by EMPNO and filters.
        const int note = logicalOf(grid, QStringLiteral("note"));
        const int ename = logicalOf(grid, QStringLiteral("ENAME"));
        const int empno = logicalOf(grid, QStringLiteral("EMPNO"));
        // Visual position 0 belongs to the hidden ROWID, so 1 is the first place the user can see.
        header->moveSection(header->visualIndex(note), 1);
        grid->setColumnWidth(ename, 177);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(empno, Qt::DescendingOrder);
        // The hidden column is also the sort column and part of the filter. Both must survive
        // although the hiding itself does not.
        grid->setColumnHidden(empno, true);
        grid->setFilterText(QStringLiteral("ENAME = 'BLAKE' AND EMPNO = 2"));
        grid->setFiltered(true);
        QCOMPARE(shownRows(grid), 1);
        // Another session adds a row the filter lets through.
        m_system->executeDirect(QStringLiteral("INSERT INTO scott.EMP VALUES (2, 'BLAKE', 'z')"));
        // Without the commit the re-query in the worksheet's own session would not find the new
        // row.
        m_system->commit();
        // Runs also when a check below returns early. A leftover fourth row would spoil the counts
        // in the tests that follow.
        const auto removeRow = qScopeGuard([this] {
            m_system->executeDirect(QStringLiteral("DELETE FROM scott.EMP WHERE \"note\" = 'z'"));
            m_system->commit();
        });

        // Emptied so that the texts found afterwards can only come from the re-query.
        ResultPage(ws, k, 0).textView()->setText(QString());
        trigger("dxReQuery");
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        // The panel counts all fetched rows, 3 + 1 = 4, whether or not the filter shows them. The
        // grid shows the two BLAKE rows.
        QCOMPARE(panel(ws, 0, 0), QStringLiteral("4 件選択されました。"));
        QCOMPARE(panel(ws, 0, 3), QStringLiteral("1 行, 1 列"));
        QVERIFY(resultText(ws, 0).contains(QStringLiteral("取得データ出力時間 ： ")));
        QVERIFY(resultText(ws, 0).contains(QStringLiteral("SELECT * FROM SCOTT.EMP ")));
        QCOMPARE(grid->model()->rowCount(), 4);
        QCOMPARE(shownRows(grid), 2);
        QCOMPARE(grid->filterText(), QStringLiteral("ENAME = 'BLAKE' AND EMPNO = 2"));
        QVERIFY(grid->filtered());
        QCOMPARE(header->visualIndex(logicalOf(grid, QStringLiteral("note"))), 1);
        QCOMPARE(grid->columnWidth(logicalOf(grid, QStringLiteral("ENAME"))), 177);
        QCOMPARE(header->sortIndicatorSection(), logicalOf(grid, QStringLiteral("EMPNO")));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        // Hidden columns come back and every row of the list is ticked; ROWID stays hidden.
        QVERIFY(!grid->isColumnHidden(logicalOf(grid, QStringLiteral("EMPNO"))));
        QVERIFY(grid->isColumnHidden(0));
        QVERIFY(grid->isVisible());
        QVERIFY(ResultPage(ws, k, 0).textView()->isHidden());
        QVERIFY(grid->editing());
        QVERIFY(commandEnabled("dxAddRec"));
        QVERIFY(ws->isEnabled());
        // Whatever is stored under the key while the re-query runs has to be gone when it ends.
        QVERIFY(!Registry().keyExists(kLayoutKey));
    }

    // The view the user chose outlasts a successful re-query. The test before this one shows the
    // same for the grid.
    void requeryKeepsTheTextView()
    {
        openStatement(m_ws, QStringLiteral("SELECT * FROM SCOTT.EMP "));
        const int k = tab(m_ws);
        m_ws->SwitchResultView();
        QVERIFY(ResultPage(m_ws, k, 0).grid()->isHidden());
        m_ws->RequeryResult();
        QVERIFY(ResultPage(m_ws, k, 0).grid()->isHidden());
        QVERIFY(!ResultPage(m_ws, k, 0).textView()->isHidden());
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("3 件選択されました。"));
    }

    void requeryOfANonQueryDoesNothing()
    {
        // The condition matches no row, so the data stays as it is. What counts is that the result
        // belongs to a statement that is not a query, which a re-query must not run again.
        m_ws->currentEditor()->setText(QStringLiteral("UPDATE EMP SET ENAME = ENAME WHERE 1 = 0"));
        m_ws->ExecuteSQL();
        const QString before = panel(m_ws, 0, 0);
        const QString text = resultText(m_ws, 0);
        m_ws->RequeryResult();
        QCOMPARE(panel(m_ws, 0, 0), before);
        QCOMPARE(resultText(m_ws, 0), text);
        // Ends a transaction the UPDATE may have opened.
        m_ws->Session->rollback();
    }

    void failedRequeryShowsTheErrorAndDropsTheKey()
    {
        // Uses a table of its own, because it is dropped halfway through the test.
        m_system->executeDirect(QStringLiteral("CREATE TABLE scott.GOING (N NUMBER)"));
        m_system->executeDirect(QStringLiteral("INSERT INTO scott.GOING VALUES (1)"));
        m_system->commit();
        openStatement(m_ws, QStringLiteral("SELECT * FROM SCOTT.GOING "));
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("1 件選択されました。"));
        // The result is already open, so the re-query is the first to notice that the table is
        // gone. DDL needs no commit to reach the other session.
        m_system->executeDirect(QStringLiteral("DROP TABLE scott.GOING"));

        m_ws->RequeryResult();
        const int k = tab(m_ws);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        // A re-query error is shown without a position, unlike the errors of an opening.
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("エラーが発生しました。"));
        QCOMPARE(panel(m_ws, 0, 3), QStringLiteral("1 行, 1 列"));
        QCOMPARE(caption(m_ws, 0), QStringLiteral("結果1 ×"));
        QVERIFY(resultText(m_ws, 0).startsWith(QStringLiteral("エラーが発生しました。\n\n")));
        QVERIFY(resultText(m_ws, 0).contains(QStringLiteral("ORA-")));
        QVERIFY(ResultPage(m_ws, k, 0).grid()->isHidden());
        // The key has to go on the error path as well, or an old layout would be left behind.
        QVERIFY(!Registry().keyExists(kLayoutKey));
        QVERIFY(m_ws->isEnabled());
        QVERIFY(!m_ws->ExecutingSQL);
        QVERIFY(commandEnabled("dxExecute"));
    }

    void cancelledRequeryDropsTheKey()
    {
        openStatement(m_ws, QStringLiteral("SELECT * FROM SCOTT.D10 "));
        const int k = tab(m_ws);
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("10 件選択されました。"));
        // A statement that runs long enough to be cancelled.
        m_ws->resultTab(k, 0)->sql =
            QStringLiteral("SELECT MAX(A.N + B.N + C.N) FROM T1000 A, T1000 B, D10 C");
        bool cancelled = false;
        QTimer probe;
        // Has to be set up before the re-query, because RequeryResult() returns only when the
        // statement has ended. The timer fires while it is still running and cancels it from
        // inside.
        whenRunning(probe, m_ws, 0, [&] {
            cancelled = true;
            trigger("dxCancel");
        });
        m_ws->RequeryResult();
        // Shows that the cancel was really sent. Had the statement finished first, the checks
        // below would be judging an ordinary result.
        QVERIFY(cancelled);
        // The cancel is seen by its outcome: the statement ends with the cancel message, not a row.
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("ユーザーによりキャンセルされました。"));
        QVERIFY(ResultPage(m_ws, k, 0).grid()->isHidden());
        QVERIFY(ResultPage(m_ws, k, 0).toolPanel()->isHidden());
        QVERIFY(!ResultPage(m_ws, k, 0).textView()->isHidden());
        // Cancelling is the third way a re-query can end, and it has to clear the key and enable
        // the window just like success and failure.
        QVERIFY(!Registry().keyExists(kLayoutKey));
        QVERIFY(m_ws->isEnabled());
        QVERIFY(commandEnabled("dxExecute"));
        QVERIFY(m_boxes.isEmpty());
    }
};

QTEST_MAIN(TestWorksheetOpen)
#include "tst_worksheet_open.moc"
