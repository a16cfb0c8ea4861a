// The worksheet's SQL layout command, its entry into the favourites and its recall
// of executed statements from the history, on a real worksheet of the embedded
// engine, driven through the main window's commands.

#include "WorksheetFixture.h"

#include "core/Settings.h"
#include "editor/EditorHost.h"
#include "editor/Search.h"
#include "editor/SearchSettings.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "saved/MyFavorite.h"
#include "saved/SQLList.h"
#include "worksheet/SqlFormatter.h"

#include "TestHome.h"

#include <Qsci/qsciscintilla.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

using namespace worksheettest;

namespace {

// Joins the lines with CR LF and puts none after the last one, so an expected text ends exactly
// where its last entry ends. An empty entry makes a blank line. "[tab]" stands for a real tab,
// which keeps the indentation visible in the test tables.
QString crlf(const QStringList &lines)
{
    QStringList out;
    // The loop variable is a copy because replace() changes the string in place and the caller's
    // list is const.
    for (QString line : lines)
        out << line.replace(QLatin1String("[tab]"), QLatin1String("\t"));
    return out.join(QLatin1String("\r\n"));
}

// Every node of the favourites tree below the root in depth-first order.
void collect(QTreeWidgetItem *item, QList<QTreeWidgetItem *> *nodes)
{
    for (int i = 0; i < item->childCount(); ++i) {
        // Appending before descending puts a parent ahead of its children: the tree from
        // resetFavorites() gives Work, Old, Loose. The item passed in is not added, so a caller
        // who wants the root counted puts it into the list first.
        nodes->append(item->child(i));
        collect(item->child(i), nodes);
    }
}

QString savedFile(const QString &name)
{
    return SQLList::folder() + u'/' + name;
}

// Opened without the Text flag, so CR LF pairs survive and the comparisons cover the line ends as
// well. A file that can't be opened gives the same empty string as an empty one; where the
// difference matters, the test checks isEmpty() or QFile::exists() itself.
QString readFile(const QString &name)
{
    QFile f(savedFile(name));
    return f.open(QIODevice::ReadOnly) ? Cp932::decode(f.readAll()) : QString();
}

// History.xml as the Part lays it out, for the rows given.
QString expectedFile(const QList<QTreeWidgetItem *> &rows)
{
    // The cell texts go in below without any XML escaping, so this expectation only fits rows free
    // of characters such as < or &. The callers use plain statements like SELECT * FROM DUAL for
    // that reason.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<HISTORY>\r\n");
    int n = 0;
    for (const QTreeWidgetItem *row : rows) {
        // Incremented before use: FILE_NO counts from 1 in the order of the rows given, whatever
        // number the row itself shows.
        text += QStringLiteral("\t<SQL_FILE>\r\n\t\t<FILE_NO>%1</FILE_NO>\r\n").arg(++n);
        text += QStringLiteral("\t\t<FILE_NAME>") + row->text(TfmSQLHistory::dxHName) +
                QStringLiteral("</FILE_NAME>\r\n");
        text += QStringLiteral("\t\t<TITLE>") + row->text(TfmSQLHistory::dxHTitle) +
                QStringLiteral("</TITLE>\r\n");
        text +=
            QStringLiteral("\t\t<TIME>") + row->text(TfmSQLHistory::dxHTime) + QStringLiteral("</TIME>\r\n");
        text += QStringLiteral("\t\t<SQL_BODY>") + row->text(TfmSQLHistory::dxHBody) +
                QStringLiteral("</SQL_BODY>\r\n");
        text += QStringLiteral("\t</SQL_FILE>\r\n");
    }
    return text + QStringLiteral("</HISTORY>\r\n");
}

} // namespace

// Qt Test runs init() and cleanup() around each test and each data row, so every case gets a
// worksheet of its own. The shell, the favourites tree, the history list and the files in the save
// folder live on for the whole run; a test that depends on their content has to clear or refill
// them first.
class TestWorksheetSaved : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    // Runs a main window command by its object name, as a menu or key would, and insists that it
    // exists and is enabled, since triggering a disabled action would silently do nothing. A
    // failed check returns from this helper only: the test is marked as failed, but its next line
    // still runs.
    void trigger(const char *name)
    {
        QAction *command = fmSQLMain->command(QString::fromLatin1(name));
        QVERIFY2(command, name);
        QVERIFY2(command->isEnabled(), name);
        command->trigger();
    }

    // Asked for afresh on each call and not kept, because a test may close its worksheet and open
    // another.
    QsciScintilla *editor() const { return m_ws->currentEditor(); }

    // Replaces the whole text and leaves no selection behind from earlier steps, so exactly the
    // given statement is run and recorded.
    void execute(const QString &text)
    {
        editor()->setText(text);
        trigger("dxExecute");
    }

    QTreeWidget *favorites() const { return fmMyFavorite->dxFavorite; }
    QTreeWidgetItem *root() const { return fmMyFavorite->rootNode(); }
    QTreeWidget *history() const { return fmSQLHistory->dxHistory; }

    // A folder "Work" holding the item "Old", and the item "Loose" below the root.
    void resetFavorites()
    {
        // The third value is the node type, "1" for an SQL item and "0" for a folder; the last one
        // holds the children. Work must be built after Old because it takes a copy of it.
        SQLList::FavoriteNode old{
            QStringLiteral("Old"), QStringLiteral("select 1 from dual"), QStringLiteral("1"), 2, {}};
        SQLList::FavoriteNode work{QStringLiteral("Work"), QString(), QStringLiteral("0"), 1, {old}};
        SQLList::FavoriteNode loose{
            QStringLiteral("Loose"), QStringLiteral("select 2 from dual"), QStringLiteral("1"), 3, {}};
        fmMyFavorite->setFavorites({work, loose});
        // The focused node decides where a new favourite goes, so each test starts without one and
        // sets its own.
        favorites()->setCurrentItem(nullptr);
    }

    // Searches all levels, the root included, for an exact title and returns the first hit, or
    // null if there is none. The titles used in these tests differ from each other, so the first
    // hit is the only one.
    QTreeWidgetItem *favoriteNode(const QString &title) const
    {
        const QList<QTreeWidgetItem *> found =
            favorites()->findItems(title, Qt::MatchExactly | Qt::MatchRecursive, TfmMyFavorite::dxFTitle);
        return found.isEmpty() ? nullptr : found.first();
    }

private slots:
    void initTestCase()
    {
        // Message boxes are collected in m_boxes from here on, which lets the tests assert that a
        // command stayed silent or count how often it warned.
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        // The favourites window takes the main window as its parent, so the shell has to be there
        // first.
        fmMyFavorite = new TfmMyFavorite(fmSQLMain);
        fmMyFavorite->setWindowFlag(Qt::Window, true);
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        // SCOTT has to exist before init() can log in as that user. The statements go through the
        // system session directly and not through a worksheet.
        for (const char *sql : {"CREATE USER scott IDENTIFIED BY tiger", "GRANT CONNECT, RESOURCE TO scott",
                                "CREATE TABLE scott.T (A NUMBER, B NUMBER)"})
            m_system->executeDirect(QString::fromLatin1(sql));
    }

    void init()
    {
        m_boxes.clear();
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        // Settings is global and some tests change it, ChgLineComma and HistoryCnt among them.
        // Setting the values before each test keeps one test's choice from reaching the next.
        Settings.ChgLineComma = false;
        Settings.SaveSql = true;
        Settings.HistoryCnt = QStringLiteral("50");
        Settings.AutoCommit = false;
        Settings.Beep1 = false;
    }

    void cleanup() { closeCaseWorksheet(); }

    void cleanupTestCase()
    {
        fmMyFavorite = nullptr; // freed with the main window
        releaseShell();
    }

    // ---- formatting ----

    void formatWholeText_data()
    {
        QTest::addColumn<bool>("commaAtLineStart");
        QTest::addColumn<QString>("expected");
        // The semicolon and a blank line stand between the statements only: the one typed after
        // the delete is gone, as is the trailing line break.
        QTest::newRow("comma at line end")
            << false
            << crlf({"select ", "[tab]a, ", "[tab]b ", "from ", "[tab]t ", "where ", "[tab]x = 1 ",
                     "[tab]and y = 2 ", "order by ", "[tab]a;", "", "delete ", "from ", "[tab]t"});
        // Only the comma moves, from the end of "a, " to the front of the next line as ", b ";
        // every other line matches the row above.
        QTest::newRow("comma at line start")
            << true
            << crlf({"select ", "[tab]a", "[tab], b ", "from ", "[tab]t ", "where ", "[tab]x = 1 ",
                     "[tab]and y = 2 ", "order by ", "[tab]a;", "", "delete ", "from ", "[tab]t"});
    }

    void formatWholeText()
    {
        QFETCH(bool, commaAtLineStart);
        QFETCH(QString, expected);
        Settings.ChgLineComma = commaAtLineStart;
        // The comment after the last statement is a statement of its own with nothing
        // to run, which is left out.
        const QString typed = QStringLiteral("select a, b\r\nfrom t where x = 1 and y = 2 order by a;\r\n"
                                             "delete from t;\r\n"
                                             "-- only a comment\r\n");
        // Kept in a variable because it is also what undo has to restore. If the command replaced
        // the text in several undo steps, the single undo() below would stop halfway.
        editor()->setText(typed);
        trigger("dxSQLAnalysis");
        QCOMPARE(editor()->text(), expected);
        QVERIFY(m_boxes.isEmpty());
        // One undo step brings the typed text back.
        editor()->undo();
        QCOMPARE(editor()->text(), typed);
    }

    void formatSelectionOnly()
    {
        const QString before = QStringLiteral("-- first line\r\n");
        const QString after = QStringLiteral("\r\nselect x from y");
        editor()->setText(before + QStringLiteral("select a, b from t") + after);
        editor()->setSelection(1, 0, 1, 18);
        QCOMPARE(editor()->selectedText(), QStringLiteral("select a, b from t"));
        trigger("dxSQLAnalysis");
        QCOMPARE(editor()->text(),
                 before + crlf({"select ", "[tab]a, ", "[tab]b ", "from ", "[tab]t"}) + after);
    }

    // A selection of blanks alone makes the whole text the one to format; the
    // whole text is then replaced, not the blanks.
    void formatBlankSelection()
    {
        editor()->setText(QStringLiteral("select a from t     "));
        // The statement fills columns 0 to 14 and five blanks follow in 15 to 19. Selecting 16 to
        // 19 therefore takes three blanks and no letter.
        editor()->setSelection(0, 16, 0, 19);
        QVERIFY(editor()->hasSelectedText());
        trigger("dxSQLAnalysis");
        QCOMPARE(editor()->text(), crlf({"select ", "[tab]a ", "from ", "[tab]t"}));
    }

    // The view was scrolled along a long line that formatting breaks up: afterwards the
    // lines show from column 1, and the caret stays after the inserted text.
    void formatScrollsBackToTheFirstColumn()
    {
        QString columns;
        for (int i = 0; i < 60; ++i)
            columns += QStringLiteral("column_%1, ").arg(i);
        editor()->setText(QStringLiteral("select ") + columns + QStringLiteral("last_one from t"));
        // Everything is on one line here, so the text length is also the column of its end.
        editor()->setCursorPosition(0, editor()->text().size());
        editor()->SendScintilla(QsciScintilla::SCI_SETXOFFSET, 3000UL);
        // Makes sure the view really is scrolled; otherwise the check for 0 after formatting would
        // prove nothing.
        QVERIFY(editor()->SendScintilla(QsciScintilla::SCI_GETXOFFSET) > 0);
        trigger("dxSQLAnalysis");
        QVERIFY(editor()->text().startsWith(QStringLiteral("select \r\n")));
        QCOMPARE(editor()->SendScintilla(QsciScintilla::SCI_GETXOFFSET), 0L);
        int line = 0;
        int column = 0;
        editor()->getCursorPosition(&line, &column);
        // The caret was at the end of the text, so it has to be on the last of the many lines that
        // formatting made out of one.
        QCOMPARE(line, editor()->lines() - 1);
    }

    void formatNothingToDo_data()
    {
        QTest::addColumn<QString>("text");
        // Neither text has anything to run. The command must then leave it exactly as typed,
        // blanks and comments included, and show no message.
        QTest::newRow("blanks") << QStringLiteral("  \r\n\t ");
        QTest::newRow("comments only") << QStringLiteral("-- a note\r\n/* and another */");
    }

    void formatNothingToDo()
    {
        QFETCH(QString, text);
        editor()->setText(text);
        trigger("dxSQLAnalysis");
        QCOMPARE(editor()->text(), text);
        QVERIFY(m_boxes.isEmpty());
    }

    // Literals and comments come through the editor command untouched, and the
    // statements stay separate when the first ends in a comment.
    void formatKeepsLiteralsAndComments()
    {
        // The literal and the comment both contain commas and clause words, and the literal has a
        // double blank. Taken for SQL, they would be broken up or squeezed. The line break after
        // the comment matters too: without it the "from" would become part of the comment.
        editor()->setText(
            QStringLiteral("select 'a,  from' c -- why, where\r\nfrom t\r\n;\r\nselect 2 from dual"));
        trigger("dxSQLAnalysis");
        const QString formatted = editor()->text();
        QCOMPARE(formatted, crlf({"select ", "[tab]'a,  from' c -- why, where", "from ", "[tab]t;", "",
                                  "select ", "[tab]2 ", "from ", "[tab]dual"}));
        // What the worksheet would run from it: still two statements, the same ones.
        editor()->selectAll(false);
        // selectAll(false) removes the selection, so the whole text is split and not just a part
        // of it.
        QVERIFY(m_ws->SplitStatements());
        QCOMPARE(m_ws->ExecStatements.size(), 2);
    }

    // ---- favourites ----

    void addToFavorites_data()
    {
        QTest::addColumn<QString>("focused"); // title of the focused node, empty: none
        QTest::addColumn<QString>("parent");  // title of the new item's parent
        // The long title is that of the root node. The rows give the placement rule: a focused
        // folder or root takes the new item itself, a focused item passes it on to its own parent,
        // and with no focus it goes below the root.
        QTest::newRow("no focused node") << QString() << QStringLiteral("お気に入り");
        QTest::newRow("root focused") << QStringLiteral("お気に入り") << QStringLiteral("お気に入り");
        QTest::newRow("folder focused") << QStringLiteral("Work") << QStringLiteral("Work");
        QTest::newRow("item in a folder focused") << QStringLiteral("Old") << QStringLiteral("Work");
        QTest::newRow("item below the root focused")
            << QStringLiteral("Loose") << QStringLiteral("お気に入り");
    }

    void addToFavorites()
    {
        QFETCH(QString, focused);
        QFETCH(QString, parent);
        resetFavorites();
        if (!focused.isEmpty()) {
            QTreeWidgetItem *node = favoriteNode(focused);
            QVERIFY(node);
            favorites()->setCurrentItem(node);
        }
        // Found and counted before the command runs, so the test can tell that exactly one child
        // was added to this very node.
        QTreeWidgetItem *parentNode = favoriteNode(parent);
        QVERIFY(parentNode);
        const int childrenBefore = parentNode->childCount();

        const QString text = QStringLiteral("  select a from t\r\n");
        editor()->setText(text);
        // The item is named after the moment it was added. Names made just before and just after
        // the command enclose it; with a fixed width of 17 digits (4+2+2+2+2+2+3) the order of the
        // strings is the order in time.
        const QString earliest = QStringLiteral("SQL") +
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
        trigger("dxToFavorite");
        const QString latest = QStringLiteral("SQL") +
                               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));

        QCOMPARE(parentNode->childCount(), childrenBefore + 1);
        // A new item goes behind the existing children, so it is the last one.
        QTreeWidgetItem *added = parentNode->child(parentNode->childCount() - 1);
        // The text is stored as typed, with its leading blanks and final line break; nothing is
        // trimmed.
        QCOMPARE(added->text(TfmMyFavorite::dxFBody), text);
        QCOMPARE(added->text(TfmMyFavorite::dxFType), QStringLiteral("1"));
        const QString name = added->text(TfmMyFavorite::dxFTitle);
        QVERIFY2(QRegularExpression(QStringLiteral("^SQL\\d{17}$")).match(name).hasMatch(), qPrintable(name));
        QVERIFY2(earliest <= name && name <= latest, qPrintable(name));
        QCOMPARE(favorites()->currentItem(), added);
        QVERIFY(added->isSelected());
        QCOMPARE(fmMyFavorite->edtSQL->text(), text);

        // Every node numbered 1, 2, 3 ... depth-first from the root, the new one included.
        QList<QTreeWidgetItem *> nodes{root()};
        // With Old focused the numbers run root 1, Work 2, Old 3, the new item 4, Loose 5. An
        // insertion in the middle thus shifts the nodes after it, and the whole tree has to be
        // renumbered.
        collect(root(), &nodes);
        for (int i = 0; i < nodes.size(); ++i)
            QCOMPARE(nodes[i]->text(TfmMyFavorite::dxNodeNo), QString::number(i + 1));
        // Adding from the worksheet works in the background and must not bring up the favourites
        // window.
        QVERIFY(fmMyFavorite->isHidden());
    }

    void addSelectionToFavorites()
    {
        resetFavorites();
        editor()->setText(QStringLiteral("select a from t;\r\nselect b from t;"));
        // Fifteen columns cover "select b from t" and stop before the semicolon, so the stored
        // body has none.
        editor()->setSelection(1, 0, 1, 15);
        trigger("dxToFavorite");
        QTreeWidgetItem *added = root()->child(root()->childCount() - 1);
        QCOMPARE(added->text(TfmMyFavorite::dxFBody), QStringLiteral("select b from t"));
    }

    void addBlankTextToFavorites_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selectBlanks");
        QTest::newRow("blank editor") << QStringLiteral(" \r\n\t  ") << false;
        // As in formatBlankSelection(), three blanks behind the statement are selected. Here they
        // do not make the whole text count instead: nothing is added.
        QTest::newRow("blank selection") << QStringLiteral("select a from t     ") << true;
    }

    void addBlankTextToFavorites()
    {
        QFETCH(QString, text);
        QFETCH(bool, selectBlanks);
        resetFavorites();
        editor()->setText(text);
        if (selectBlanks)
            editor()->setSelection(0, 16, 0, 19);
        QList<QTreeWidgetItem *> before;
        // The whole tree is counted and not just the root's children, so an item added inside a
        // folder would be noticed too.
        collect(root(), &before);
        trigger("dxToFavorite");
        QList<QTreeWidgetItem *> after;
        collect(root(), &after);
        QCOMPARE(after.size(), before.size());
    }

    // ---- history ----

    void recallHistory()
    {
        // The list is shared by all tests and would still hold the statements of earlier ones.
        history()->clear();
        // Nothing recorded: the commands leave the editor alone.
        editor()->setText(QStringLiteral("typed"));
        trigger("dxPrevSQL");
        trigger("dxNextSQL");
        QCOMPARE(editor()->text(), QStringLiteral("typed"));

        for (const char *sql : {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL", "SELECT 3 FROM DUAL"})
            execute(QString::fromLatin1(sql));
        QCOMPARE(history()->topLevelItemCount(), 3);
        // The newest run is on top: row 0 is SELECT 3, row 1 SELECT 2, row 2 SELECT 1. Previous
        // therefore goes down the list and Next goes up.
        QCOMPARE(history()->currentItem(), history()->topLevelItem(0));
        // Recalled text ends in two line breaks, one more than the stored body has.
        auto entry = [](int n) { return QStringLiteral("SELECT %1 FROM DUAL\r\n\r\n").arg(n); };

        // Right after an execution the newest entry is focused: Previous loads the one before it.
        trigger("dxPrevSQL");
        QCOMPARE(editor()->text(), entry(2));
        QCOMPARE(history()->currentItem(), history()->topLevelItem(1));
        QVERIFY(history()->topLevelItem(1)->isSelected());
        // The selection has to move along with the focus; a second selected row would also be
        // caught by commands that work on the selected rows.
        QCOMPARE(history()->selectedItems().size(), 1);
        QCOMPARE(fmSQLHistory->edtSQL->text(), entry(2));
        trigger("dxPrevSQL");
        QCOMPARE(editor()->text(), entry(1));

        // At the oldest entry Previous changes nothing.
        editor()->setText(QStringLiteral("typed"));
        // "typed" is put in first so that a reload of the same entry, which would otherwise look
        // like no change, shows up.
        trigger("dxPrevSQL");
        QCOMPARE(editor()->text(), QStringLiteral("typed"));
        QCOMPARE(history()->currentItem(), history()->topLevelItem(2));

        trigger("dxNextSQL");
        QCOMPARE(editor()->text(), entry(2));
        trigger("dxNextSQL");
        QCOMPARE(editor()->text(), entry(3));
        QCOMPARE(history()->currentItem(), history()->topLevelItem(0));

        // At the newest entry Next changes nothing.
        editor()->setText(QStringLiteral("typed"));
        trigger("dxNextSQL");
        QCOMPARE(editor()->text(), QStringLiteral("typed"));

        // With no entry focused the position is before the newest one.
        history()->setCurrentItem(nullptr);
        // Without a focused entry Next has nowhere to go, while Previous takes one step to row 0
        // and loads the newest entry, not the second newest.
        trigger("dxNextSQL");
        QCOMPARE(editor()->text(), QStringLiteral("typed"));
        trigger("dxPrevSQL");
        QCOMPARE(editor()->text(), entry(3));
        QCOMPARE(history()->currentItem(), history()->topLevelItem(0));

        // A new execution moves the position back to its own, newest entry.
        trigger("dxPrevSQL");
        // The position is on row 1 before this run. Afterwards the list reads 4, 3, 2, 1 with the
        // focus on row 0, so Previous gives SELECT 3. Had the position stayed where it was,
        // another entry would come up.
        execute(QStringLiteral("SELECT 4 FROM DUAL"));
        trigger("dxPrevSQL");
        QCOMPARE(editor()->text(), entry(3));
        QVERIFY(m_boxes.isEmpty());
    }

    // ---- recording, the history file, and hand-back ----

    // Surrounding blanks and a line break make no new row: the row takes the second
    // run's name and time. The file is rewritten after each run; a restart reads it.
    void recordingSameTextTwice()
    {
        history()->clear();
        execute(QStringLiteral("SELECT * FROM DUAL"));
        QCOMPARE(history()->topLevelItemCount(), 1);
        const QString firstName = history()->topLevelItem(0)->text(TfmSQLHistory::dxHName);
        // Compared right after the run, with no save in between, which shows that the execution
        // itself writes the file.
        QCOMPARE(readFile(QStringLiteral("History.xml")), expectedFile({history()->topLevelItem(0)}));
        QTest::qWait(5); // the names differ in their milliseconds
        execute(QStringLiteral("  SELECT * FROM DUAL  \r\n"));
        QCOMPARE(history()->topLevelItemCount(), 1);
        QTreeWidgetItem *row = history()->topLevelItem(0);
        QVERIFY(row->text(TfmSQLHistory::dxHName) > firstName);
        QCOMPARE(row->text(TfmSQLHistory::dxHNo), QStringLiteral("1"));
        QCOMPARE(row->text(TfmSQLHistory::dxHTitle), QStringLiteral("SELECT * FROM DUAL"));
        // The blanks around the second text are gone. The body keeps one line break at its end,
        // and the window's editor shows it with a second one.
        QCOMPARE(row->text(TfmSQLHistory::dxHBody), QStringLiteral("SELECT * FROM DUAL\r\n"));
        QCOMPARE(fmSQLHistory->edtSQL->text(), QStringLiteral("SELECT * FROM DUAL\r\n\r\n"));
        const QString file = readFile(QStringLiteral("History.xml"));
        QCOMPARE(file, expectedFile({row}));

        // A restart: the backup holds the file as the start found it, the rows come
        // back with the first focused, and a normal shut-down drops the backup.
        TfmSQLHistory restarted;
        QCOMPARE(readFile(QStringLiteral("HistoryBK.xml")), file);
        QCOMPARE(restarted.dxHistory->topLevelItemCount(), 1);
        QCOMPARE(restarted.dxHistory->currentItem(), restarted.dxHistory->topLevelItem(0));
        QCOMPARE(restarted.dxHistory->topLevelItem(0)->text(TfmSQLHistory::dxHName),
                 row->text(TfmSQLHistory::dxHName));
        // Argument and result belong to the normal shut-down: the save has to succeed, and the
        // backup is removed with it.
        QVERIFY(restarted.SaveHistory(0));
        QVERIFY(!QFile::exists(savedFile(QStringLiteral("HistoryBK.xml"))));
        QVERIFY(m_boxes.isEmpty());
    }

    void recordingKeepsHistoryCnt()
    {
        history()->clear();
        // The limit is kept as text. With 3 allowed and 4 runs, the oldest entry, SELECT 1, drops
        // out at the bottom.
        Settings.HistoryCnt = QStringLiteral("3");
        for (const char *sql :
             {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL", "SELECT 3 FROM DUAL", "SELECT 4 FROM DUAL"})
            execute(QString::fromLatin1(sql));
        QCOMPARE(history()->topLevelItemCount(), 3);
        QStringList titles;
        for (int i = 0; i < 3; ++i) {
            titles << history()->topLevelItem(i)->text(TfmSQLHistory::dxHTitle);
            // The numbers follow the position and not the age: the newest row is 1, and the others
            // are renumbered on each run.
            QCOMPARE(history()->topLevelItem(i)->text(TfmSQLHistory::dxHNo), QString::number(i + 1));
        }
        QCOMPARE(titles, QStringList({"SELECT 4 FROM DUAL", "SELECT 3 FROM DUAL", "SELECT 2 FROM DUAL"}));
    }

    // The password never reaches the list, the title or either file, also when a PL/SQL block
    // runs the statement from a literal.
    void passwordsAreNotRecorded_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("title");
        // Only the password is replaced, by eight asterisks whatever its length; the rest of the
        // statement has to stay readable in the title.
        QTest::newRow("statement") << "CREATE USER QH IDENTIFIED BY s3cret"
                                   << "QH"
                                   << "s3cret"
                                   << "CREATE USER QH IDENTIFIED BY ********";
        QTest::newRow("in a PL/SQL literal")
            << "BEGIN EXECUTE IMMEDIATE 'CREATE USER QH2 IDENTIFIED BY GuiPw2'; END;"
            << "QH2"
            << "GuiPw2"
            << "BEGIN EXECUTE IMMEDIATE 'CREATE USER QH2 IDENTIFIED BY ********'; END;";
        // The password is a literal of its own here, apart from the words IDENTIFIED BY. Its
        // quotes stay and only the content is masked.
        QTest::newRow("a literal of its own")
            << "BEGIN EXECUTE IMMEDIATE 'CREATE USER QH3 IDENTIFIED BY ' || 'GuiPw3'; END;"
            << "QH3"
            << "GuiPw3"
            << "BEGIN EXECUTE IMMEDIATE 'CREATE USER QH3 IDENTIFIED BY ' || '********'; END;";
    }
    void passwordsAreNotRecorded()
    {
        QFETCH(QString, statement);
        QFETCH(QString, user);
        QFETCH(QString, secret);
        QFETCH(QString, title);
        history()->clear();
        // SCOTT has just CONNECT and RESOURCE, so the statement that creates a user needs a
        // worksheet logged in as SYSTEM. cleanup() closes that one in place of the first.
        closeCaseWorksheet();
        m_ws = openWorksheet(m_sid, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
        QVERIFY(m_ws);
        execute(statement);
        // Waits until the new user is there. This shows that the statement really ran, so the
        // masking concerns the record and not what is sent to the database. The user names are in
        // capitals because the dictionary stores unquoted names that way.
        QTRY_COMPARE(scalar(*m_system,
                            QStringLiteral("SELECT COUNT(*) FROM DBA_USERS WHERE USERNAME = '%1'").arg(user)),
                     QStringLiteral("1"));
        QTreeWidgetItem *row = history()->topLevelItem(0);
        QCOMPARE(row->text(TfmSQLHistory::dxHTitle), title);
        // Looks through all columns, so the password can't hide in one that the title and body
        // checks leave out.
        for (int c = 0; c < history()->columnCount(); ++c)
            QVERIFY(!row->text(c).contains(secret));
        QVERIFY(!fmSQLHistory->edtSQL->text().contains(secret));
        QVERIFY(fmSQLHistory->edtSQL->text().contains(title));
        fmSQLHistory->SaveHistory(0);
        for (const char *name : {"History.xml", "HistoryBK.xml"})
            QVERIFY(!readFile(QString::fromLatin1(name)).contains(secret));
        // The title and the body, as the file writes them.
        const QString file = readFile(QStringLiteral("History.xml"));
        QVERIFY2(file.count(title.toHtmlEscaped()) + file.count(title) >= 2, qPrintable(file));
    }

    // A history write that fails keeps the old file whole and is told once.
    void failedHistoryWriteIsTold()
    {
        history()->clear();
        execute(QStringLiteral("SELECT 1 FROM DUAL"));
        const QString good = readFile(QStringLiteral("History.xml"));
        QVERIFY(!good.isEmpty());
        // The hook picks the file by its path. The slash in front makes sure that only History.xml
        // fails and HistoryBK.xml can still be written.
        TextFile::setWriteFailureHook(
            [](const QString &file) { return file.endsWith(QStringLiteral("/History.xml")); });
        // A failing check leaves the test early. The guard then still removes the hook, which
        // would otherwise make the history writes of later tests fail as well.
        const auto unhook = qScopeGuard([] { TextFile::setWriteFailureHook({}); });
        m_boxes.clear();
        execute(QStringLiteral("SELECT 2 FROM DUAL"));
        execute(QStringLiteral("SELECT 3 FROM DUAL"));
        QCOMPARE(readFile(QStringLiteral("History.xml")), good);
        const QStringList told = m_boxes.filter(QStringLiteral("実行履歴をファイルに保存できませんでした。"));
        // Two runs failed to write, but the user is told only the first time.
        QCOMPARE(told.size(), 1);
        // The executions ran, and the list keeps them for the next write.
        QCOMPARE(history()->topLevelItemCount(), 3);
        // Removed by hand here because the next run has to be able to write; the guard doing it
        // again at the end changes nothing.
        TextFile::setWriteFailureHook({});
        execute(QStringLiteral("SELECT 4 FROM DUAL"));
        // SELECT 2 was run while writing failed. It gets into the file now because the whole list
        // is written each time, not just the newest entry.
        QVERIFY(readFile(QStringLiteral("History.xml")).contains(QStringLiteral("SELECT 2 FROM DUAL")));
    }

    // An entry CP932 cannot hold stays listed, is left out of the file, and warns once.
    void unencodableEntry()
    {
        history()->clear();
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        m_boxes.clear();
        execute(QStringLiteral("SELECT '") + emoji + QStringLiteral("' FROM DUAL"));
        // The extra x makes this a different text. The same text again would only renew the first
        // row, and the list would stay at one.
        execute(QStringLiteral("SELECT 'x") + emoji + QStringLiteral("' FROM DUAL"));
        QCOMPARE(history()->topLevelItemCount(), 2);
        // Either there is no file at all or it lacks the entry; both are right at this point. A
        // literal behind SELECT appears only in the two entries with the emoji.
        QVERIFY(!QFile::exists(savedFile(QStringLiteral("History.xml"))) ||
                !readFile(QStringLiteral("History.xml")).contains(QStringLiteral("SELECT '")));
        // An ordinary statement must still reach the file although two entries in the list can't
        // be written.
        execute(QStringLiteral("SELECT 5 FROM DUAL"));
        QVERIFY(readFile(QStringLiteral("History.xml")).contains(QStringLiteral("SELECT 5 FROM DUAL")));
        QVERIFY(!readFile(QStringLiteral("History.xml")).contains(QStringLiteral("SELECT 'x")));
        // Only messages that contain the character are counted, so the three writes together may
        // bring up just one such warning.
        const QStringList warned = m_boxes.filter(emoji);
        QCOMPARE(warned.size(), 1);
    }

    // Three selected rows become three SQL items where the placement rule puts them,
    // named after the rows, and are written to the favourites file at once.
    void moveRowsToFavorites()
    {
        history()->clear();
        for (const char *sql :
             {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL", "SELECT 3 FROM DUAL", "SELECT 4 FROM DUAL"})
            execute(QString::fromLatin1(sql));
        resetFavorites();
        // An item inside a folder is focused, so by the placement rule the moved rows go into that
        // folder, Work, behind Old.
        favorites()->setCurrentItem(favoriteNode(QStringLiteral("Old")));
        QTreeWidgetItem *work = favoriteNode(QStringLiteral("Work"));
        QStringList names;
        history()->clearSelection();
        for (int i = 0; i < 3; ++i) {
            history()->topLevelItem(i)->setSelected(true);
            // Rows 0 to 2 are SELECT 4, 3 and 2. Prepending turns their names round to 2, 3, 4,
            // the order in which the items are expected in the folder: oldest first.
            names.prepend(history()->topLevelItem(i)->text(TfmSQLHistory::dxHName));
        }
        fmSQLHistory->dxToFavorite->trigger();
        // The rows are moved and not copied. Only SELECT 1 stays behind, and it goes from number 4
        // to number 1.
        QCOMPARE(history()->topLevelItemCount(), 1);
        QCOMPARE(history()->topLevelItem(0)->text(TfmSQLHistory::dxHTitle),
                 QStringLiteral("SELECT 1 FROM DUAL"));
        QCOMPARE(history()->topLevelItem(0)->text(TfmSQLHistory::dxHNo), QStringLiteral("1"));
        QCOMPARE(work->childCount(), 4);
        for (int i = 0; i < 3; ++i) {
            // Child 0 is Old, which was there before, so the moved rows are children 1 to 3.
            QTreeWidgetItem *item = work->child(i + 1);
            QCOMPARE(item->text(TfmMyFavorite::dxFTitle), names.at(i));
            QCOMPARE(item->text(TfmMyFavorite::dxFType), QStringLiteral("1"));
        }
        QCOMPARE(work->child(1)->text(TfmMyFavorite::dxFBody), QStringLiteral("SELECT 2 FROM DUAL\r\n"));
        const QString file = readFile(QStringLiteral("MyFavorite.xml"));
        for (const QString &name : std::as_const(names))
            QVERIFY2(file.contains(QStringLiteral("<FILE_NAME>") + name + QStringLiteral("</FILE_NAME>")),
                     qPrintable(name));
    }

    // "クエリータブへ表示" from either window puts the text at the caret of the active
    // SQL tab and hides the window; with no worksheet it is off and does nothing.
    void handBackToWorksheet_data()
    {
        QTest::addColumn<bool>("fromHistory");
        QTest::newRow("history") << true;
        QTest::newRow("favourites") << false;
    }
    void handBackToWorksheet()
    {
        QFETCH(bool, fromHistory);
        QMainWindow *window =
            fromHistory ? static_cast<QMainWindow *>(fmSQLHistory) : static_cast<QMainWindow *>(fmMyFavorite);
        QsciScintilla *source = fromHistory ? fmSQLHistory->edtSQL : fmMyFavorite->edtSQL;
        QAction *setSql = fromHistory ? fmSQLHistory->dxSetSQL : fmMyFavorite->dxSetSQL;
        window->show();
        QVERIFY(setSql->isEnabled());
        // The command hands over what the window's editor holds, so the text can be set directly
        // and no row needs to be focused.
        source->setText(QStringLiteral("SELECT 9 FROM DUAL\r\n\r\n"));
        editor()->setText(QStringLiteral("AB"));
        editor()->setCursorPosition(0, 1);
        setSql->trigger();
        // The caret stood between A and B. The text is set off from both by a line break of its
        // own: "A", break, the text with its two breaks, break, "B".
        QCOMPARE(editor()->text(), QStringLiteral("A\r\nSELECT 9 FROM DUAL\r\n\r\n\r\nB"));
        QVERIFY(window->isHidden());

        closeCaseWorksheet();
        window->show();
        // Without a worksheet there is no tab to receive the text. The window staying open below
        // shows that the trigger had no effect, since a successful hand-back hides it.
        QVERIFY(!setSql->isEnabled());
        setSql->trigger();
        QVERIFY(window->isVisible());
        window->hide();
    }

    // F3 in the history window repeats the find dialog's search in its editor.
    void f3RepeatsTheSearch()
    {
        fmSQLHistory->show();
        fmSQLHistory->edtSQL->setText(QStringLiteral("SELECT A\r\nFROM DUAL\r\n"));
        fmSQLHistory->edtSQL->setCursorPosition(0, 0);
        // What the find dialog searched for last.
        SearchFields last;
        // The term is in small letters and the text has DUAL, so the match also shows that the
        // other fields, left at their defaults, search without regard to case.
        last.SearchString = QStringLiteral("dual");
        // The search goes through the stored settings and not through the dialog, which therefore
        // doesn't have to be opened here.
        QVERIFY(SearchSettings::write(last));
        QAction *again = fmSQLHistory->findChild<QAction *>(QStringLiteral("dxSearchAgain"));
        QVERIFY(again);
        again->trigger();
        // The search target is shared by the windows, so the command has to point it at the
        // history editor before it searches.
        QCOMPARE(SearchTarget, int(HistoryEditor));
        QCOMPARE(fmSQLHistory->edtSQL->selectedText(), QStringLiteral("DUAL"));
        fmSQLHistory->hide();
    }

    void addedFavoriteIsWrittenAtOnce()
    {
        resetFavorites();
        editor()->setText(QStringLiteral("select 42 from dual"));
        trigger("dxToFavorite");
        // Read right after the command, without closing or saving anything, so the item must
        // already be on disk by then.
        QVERIFY(readFile(QStringLiteral("MyFavorite.xml")).contains(QStringLiteral("select 42 from dual")));
    }
};

// QTEST_MAIN supplies main() with an application object and runs the private slots in the order
// they are declared; those ending in _data only provide rows. The moc file has to be included
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestWorksheetSaved)
#include "tst_worksheet_saved.moc"
