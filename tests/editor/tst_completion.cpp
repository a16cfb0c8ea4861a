// Code completion in a worksheet's SQL editor on the embedded engine: the objects of
// a schema after "scott.", the columns of a table or alias of the right owner, how
// the popup's entries are accepted, and what happens when nothing is found.

#include "../worksheet/WorksheetFixture.h"
#include "DesignerWindow.h"

#include "core/Settings.h"
#include "editor/CodeCompletion.h"
#include "editor/CompletionPopup.h"
#include "editor/EditorHost.h"

#include "TestHome.h"

#include <Qsci/qsciscintilla.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace worksheettest;
using namespace CodeCompletion;

namespace {
// A designer whose source editor carries the completion.
class DesignerWindow : public editortest::DesignerWindow
{
public:
    // The base constructor has finished by the time this body runs, so edit already exists when
    // the completion is attached to it. designers() later gets the same completion back through
    // EditorCompletion::of(edit).
    explicit DesignerWindow(int code) : editortest::DesignerWindow(code) { attachCompletion(this, edit); }
};
} // namespace

// The shell, the system session and the database objects are made once in initTestCase() and
// shared by the cases. A worksheet belongs to a single data row: the row opens it through open()
// and cleanup() closes it again.
class TestCompletion : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    // Opens the case's worksheet and puts the completion switches into a known state. Returns
    // null, with the switches untouched, when the worksheet does not open, so callers wrap it in
    // QVERIFY before they use editor().
    TfmSQLChild *open(const QString &user, const QString &password)
    {
        m_ws = openWorksheet(m_sid, user, password);
        if (m_ws) {
            // The settings are global and designers() and optionsOff() change them, so they are
            // written again at each open. With this set, schemaObjects() gets scott's table, view
            // and sequence, but not the index EMP_I or the type ADDR.
            Settings.SuppleObj = true;
            Settings.SuppleCol = true;
            Settings.Supple1 = true;
            Settings.Supple2 = false;
            Settings.Supple3 = true;
            Settings.Supple4 = true;
            Settings.Supple5 = false;
            Settings.Supple11 = false;
            Settings.Supple12 = false;
            Settings.Supple13 = false;
            Settings.SuppleSort1 = false;
            Settings.SuppleSort2 = false;
        }
        return m_ws;
    }

    // Needs an open worksheet, since m_ws is used without a check. The same holds for
    // completion(), typeAt(), waitForPopup(), names() and caret(), which go through here.
    QsciScintilla *editor() const { return m_ws->currentEditor(); }
    EditorCompletion *completion() const { return EditorCompletion::of(editor()); }

    // True once the pause after the "." just typed has ended and what follows it has run: a
    // precise timer started now with a longer interval times out after that pause's timer,
    // however loaded the machine.
    static bool pauseOver()
    {
        QTimer after;
        after.setSingleShot(true);
        after.setTimerType(Qt::PreciseTimer);
        QSignalSpy ended(&after, &QTimer::timeout);
        // Twice the pause leaves a clear margin after the completion's own timer, which was
        // started by the keystroke before this call.
        after.start(EditorCompletion::Pause * 2);
        // wait() runs the event loop, which the completion's timer needs as well in order to fire.
        // The long limit matters just for a stalled machine; the result is then false and the
        // calling case fails.
        return ended.wait(60000);
    }

    // Sets the text, puts the caret at the marker "|" (removed) and types keys there.
    void typeAt(const QString &textWithCaret, const QString &typed)
    {
        QString text = textWithCaret;
        const qsizetype at = text.indexOf(u'|');
        text.remove(at, 1);
        editor()->setText(text);
        // Keyboard focus is given within the active window, so the window is activated before the
        // editor asks for the focus.
        QApplication::setActiveWindow(m_ws->window());
        editor()->setFocus();
        editor()->setCursorPosition(0, int(at));
        // The text around the caret is set in one go, but these characters arrive as key events,
        // as from a user. It is the typed "." that starts the completion.
        QTest::keyClicks(editor(), typed);
    }

    bool waitForPopup()
    {
        // Handles events while it polls, so the pause can end and the lookup can run. Gives up
        // with false after five seconds.
        return QTest::qWaitFor([this] { return completion()->popupOpen(); }, 5000);
    }

    QStringList names() const
    {
        // Reduces the popup's entries to "kind name", for example "<table> EMP" or "field EMPNO".
        // The raw entries also hold formatting marks and the column type, which would make the
        // expected lists hard to read.
        QStringList list;
        for (const QString &entry : completion()->entries())
            list << entryParts(entry).kind + u' ' + entryName(entry);
        return list;
    }

    QString caret() const
    {
        // Gives the position as "line:index", both counted from 0, so one string comparison covers
        // both.
        int line = 0;
        int index = 0;
        editor()->getCursorPosition(&line, &index);
        return QStringLiteral("%1:%2").arg(line).arg(index);
    }

private slots:
    void initTestCase()
    {
        // Message boxes are answered at once, so none can block the run, and their texts are kept
        // so that a case can check that nothing was reported. Set before the shell is created, so
        // boxes raised during start-up are covered too.
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes << r.text;
            return MessageBoxes::Answer::Ok;
        });
        m_shell = std::make_unique<Shell>();
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        // The two EMP tables have different columns, so a column list shows which owner was used.
        // JOBS exists just in hr and is reached by scott through a public synonym. The quoted
        // "note" is a lower-case name that must be quoted when inserted. emptyu owns nothing, and
        // boss may read the dictionary views.
        for (const char *sql : {
                 "CREATE USER scott IDENTIFIED BY tiger",
                 "GRANT CONNECT, RESOURCE TO scott",
                 "CREATE USER hr IDENTIFIED BY hr",
                 "GRANT CONNECT, RESOURCE TO hr",
                 "CREATE USER boss IDENTIFIED BY chief",
                 "GRANT CONNECT, RESOURCE, SELECT ANY DICTIONARY TO boss",
                 "CREATE USER nine IDENTIFIED BY nine",
                 "CREATE USER eight IDENTIFIED BY eight",
                 "CREATE USER emptyu IDENTIFIED BY emptyu",
                 "CREATE TABLE scott.EMP (EMPNO NUMBER, ENAME VARCHAR2(20), \"note\" VARCHAR2(20))",
                 "CREATE INDEX scott.EMP_I ON scott.EMP (ENAME)",
                 "CREATE VIEW scott.EMPV AS SELECT EMPNO, ENAME FROM scott.EMP",
                 "CREATE SEQUENCE scott.SEQ1",
                 "CREATE TABLE hr.EMP (ID NUMBER, SECRET VARCHAR2(10))",
                 "GRANT SELECT ON hr.EMP TO scott",
                 "CREATE TABLE hr.JOBS (JOB_ID NUMBER, TITLE VARCHAR2(10))",
                 "CREATE PUBLIC SYNONYM JOBS FOR hr.JOBS",
                 "GRANT SELECT ON hr.JOBS TO scott",
                 "CREATE TYPE scott.ADDR AS OBJECT (CITY VARCHAR2(20))",
             })
            m_system->executeDirect(QString::fromLatin1(sql));
        // Nine tables are one more than the eight rows of the normal popup; the eight tables of
        // the next loop fill it exactly. rows() tests this boundary.
        for (int i = 1; i <= 9; ++i)
            m_system->executeDirect(QStringLiteral("CREATE TABLE nine.T%1 (N NUMBER)").arg(i));
        for (int i = 1; i <= 8; ++i)
            m_system->executeDirect(QStringLiteral("CREATE TABLE eight.T%1 (N NUMBER)").arg(i));
        m_system->commit();
    }

    void cleanup()
    {
        // The boxes are cleared after the worksheet is closed, so a message raised by closing it
        // cannot fail the next case's check for an empty list.
        closeCaseWorksheet();
        m_boxes.clear();
    }

    void cleanupTestCase() { releaseShell(); }

    // The ALL views: scott may not read the DBA views.
    void schemaObjects()
    {
        QVERIFY(open(QStringLiteral("SCOTT"), QStringLiteral("tiger")));
        typeAt(QStringLiteral("SELECT * FROM |"), QStringLiteral("scott."));
        QVERIFY(waitForPopup());
        // EMP_I and ADDR belong to scott too but are missing here, because open() leaves their
        // kinds switched off. hr.EMP, which scott may read, must not appear either.
        QCOMPARE(names(), (QStringList{"<table> EMP", "<view> EMPV", "<sequence> SEQ1"}));
        QCOMPARE(completion()->currentIndex(), 0);
        // The popup keeps its eight rows even for three entries.
        QCOMPARE(completion()->dropDownCount(), 8);
        QCOMPARE(completion()->list()->topLevelItem(1)->text(0), QStringLiteral("<view>"));
        QCOMPARE(completion()->list()->topLevelItem(1)->text(1), QStringLiteral("EMPV"));
        // The entries have been read out by now, and the worksheet's dictionary query must not
        // stay open behind the popup.
        QVERIFY(!m_ws->DictQuery->isActive());
        QVERIFY(m_boxes.isEmpty());
    }

    void columnsOfTheRightOwner_data()
    {
        // scott can see both scott.EMP and hr.EMP, so most rows check that the owner is worked out
        // from the statement or from the typed text and not from the table name alone.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("columns");
        const QStringList scottEmp{"field EMPNO", "field ENAME", "field note"};
        const QStringList hrEmp{"field ID", "field SECRET"};
        QTest::newRow("alias") << "SELECT | FROM EMP E WHERE 1 = 1"
                               << "E." << scottEmp;
        // The table stands on a later line than the caret, so the search for the alias has to
        // cross the line ends.
        QTest::newRow("alias at line end") << "SELECT |\r\nFROM EMP E\r\nWHERE 1 = 1"
                                           << "E." << scottEmp;
        // The name is typed in lower case while the statement has it in upper case, and the
        // columns are still found. Compare "lower-case alias" in emptyListLeavesTheEditor_data().
        QTest::newRow("table name") << "SELECT | FROM EMP"
                                    << "emp." << scottEmp;
        QTest::newRow("alias of other owner") << "SELECT | FROM HR.EMP X"
                                              << "X." << hrEmp;
        // The statement names just DUAL, so owner and table have to come from the typed "hr.emp."
        // itself.
        QTest::newRow("owner written") << "SELECT | FROM DUAL"
                                       << "hr.emp." << hrEmp;
        // scott has no JOBS of its own; the name leads through the public synonym to hr.JOBS.
        QTest::newRow("public synonym") << "SELECT | FROM JOBS J"
                                        << "J." << QStringList{"field JOB_ID", "field TITLE"};
    }
    void columnsOfTheRightOwner()
    {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(QStringList, columns);
        QVERIFY(open(QStringLiteral("SCOTT"), QStringLiteral("tiger")));
        typeAt(text, typed);
        QVERIFY(waitForPopup());
        QCOMPARE(names(), columns);
        // The first column of each table used here (EMPNO, ID, JOB_ID) is a NUMBER, so one check
        // of the type shown beside the name fits all rows.
        QVERIFY(completion()->entries().first().contains(QLatin1String("\\cf1 number \\cf0}")));
    }

    void accepting_data()
    {
        // The list is EMPNO, ENAME, note, with EMPNO selected at first, so downs is also the index
        // of the entry reached: 1 gives ENAME and 2 gives note.
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("typedInPopup");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");
        QTest::newRow("Enter") << 1 << "" << int(Qt::Key_Return) << "SELECT E.ENAME FROM EMP E";
        QTest::newRow("Space adds no blank") << 0 << "" << int(Qt::Key_Space) << "SELECT E.EMPNO FROM EMP E";
        QTest::newRow("Space quotes") << 2 << "" << int(Qt::Key_Space) << "SELECT E.\"note\" FROM EMP E";
        QTest::newRow("Enter quotes") << 2 << "" << int(Qt::Key_Return) << "SELECT E.\"note\" FROM EMP E";
        QTest::newRow("typed text is replaced")
            << 0 << "en" << int(Qt::Key_Return) << "SELECT E.ENAME FROM EMP E";
        // With nothing selected the key just closes the popup. The typed "zz" stays, and Space
        // again leaves no blank behind.
        QTest::newRow("typed text, no match") << 0 << "zz" << int(Qt::Key_Space) << "SELECT E.zz FROM EMP E";
    }
    void accepting()
    {
        QFETCH(int, downs);
        QFETCH(QString, typedInPopup);
        QFETCH(int, key);
        QFETCH(QString, result);
        QVERIFY(open(QStringLiteral("SCOTT"), QStringLiteral("tiger")));
        typeAt(QStringLiteral("SELECT | FROM EMP E"), QStringLiteral("E."));
        QVERIFY(waitForPopup());
        // The keys go to the editor, not to the list: the editor keeps the focus and the
        // completion picks up the keys meant for its popup.
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(editor(), Qt::Key_Down);
        QTest::keyClicks(editor(), typedInPopup);
        // Typing does not close the popup, even for "zz", which matches no entry.
        QVERIFY(completion()->popupOpen());
        QTest::keyClick(editor(), Qt::Key(key));
        QVERIFY(!completion()->popupOpen());
        QCOMPARE(editor()->text(), result);
        // The caret stands right after the inserted name.
        const int end = int(result.indexOf(QLatin1String(" FROM")));
        QCOMPARE(caret(), QStringLiteral("0:%1").arg(end));
    }

    void incrementalSearchAndEsc()
    {
        QVERIFY(open(QStringLiteral("SCOTT"), QStringLiteral("tiger")));
        typeAt(QStringLiteral("SELECT | FROM EMP E"), QStringLiteral("E."));
        QVERIFY(waitForPopup());
        QTest::keyClicks(editor(), QStringLiteral("n"));
        QCoreApplication::processEvents();
        // The entry has to begin with the typed text: "n" skips EMPNO and ENAME, which merely
        // contain it, and selects the third entry.
        QCOMPARE(completion()->currentIndex(), 2); // note
        QTest::keyClicks(editor(), QStringLiteral("x"));
        QCoreApplication::processEvents();
        // "nx" matches nothing, so the selection is gone while the popup stays open for a
        // correction.
        QCOMPARE(completion()->currentIndex(), -1);
        QTest::keyClick(editor(), Qt::Key_Backspace);
        QTest::keyClick(editor(), Qt::Key_Backspace);
        QCoreApplication::processEvents();
        // Both typed letters are deleted again, and with nothing typed the selection returns to
        // the first entry.
        QCOMPARE(completion()->currentIndex(), 0);
        QTest::keyClick(editor(), Qt::Key_Escape);
        QVERIFY(!completion()->popupOpen());
        QCOMPARE(editor()->text(), QStringLiteral("SELECT E. FROM EMP E"));
    }

    void clickAccepts()
    {
        QVERIFY(open(QStringLiteral("SCOTT"), QStringLiteral("tiger")));
        typeAt(QStringLiteral("SELECT | FROM EMP E"), QStringLiteral("E."));
        QVERIFY(waitForPopup());
        QTreeWidget *list = completion()->list();
        // visualItemRect() gives viewport coordinates, so the click below has to go to the list's
        // viewport and not to the list itself.
        const QRect row = list->visualItemRect(list->topLevelItem(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(!completion()->popupOpen());
        QCOMPARE(editor()->text(), QStringLiteral("SELECT E.ENAME FROM EMP E"));
    }

    void emptyListLeavesTheEditor_data()
    {
        // Different reasons for an empty result: a user without objects, an alias of a table that
        // does not exist, an alias written in lower case, and a "." with no name before it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::newRow("schema without objects") << "SELECT * FROM |\r\nWHERE 1 = 1"
                                                << "emptyu.";
        QTest::newRow("unknown alias") << "SELECT | FROM NOSUCH N\r\nWHERE 1 = 1"
                                       << "N.";
        QTest::newRow("lower-case alias") << "select | from emp e\r\nwhere 1 = 1"
                                          << "e.";
        QTest::newRow("after a blank") << "SELECT |\r\nFROM EMP"
                                       << " .";
    }
    void emptyListLeavesTheEditor()
    {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QVERIFY(open(QStringLiteral("SCOTT"), QStringLiteral("tiger")));
        typeAt(text, typed);
        // Taken after the typing, so the typed characters count as part of the text that has to
        // stay as it is.
        const QString before = editor()->text();
        const QString caretBefore = caret();
        // That no popup opened can be judged just after the lookup has had its chance to run; a
        // check straight after the typing would pass without proving anything.
        QVERIFY(pauseOver());
        QVERIFY(!completion()->popupOpen());
        QCOMPARE(editor()->text(), before);
        QCOMPARE(caret(), caretBefore);
        QVERIFY(m_boxes.isEmpty());
    }

    // The DBA views for a user who may read them.
    void rows_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("rows");
        // One entry more than eight raises the popup from 8 to 20 rows.
        QTest::newRow("9 entries") << "nine." << 9 << 20;
        QTest::newRow("8 entries") << "eight." << 8 << 8;
    }
    void rows()
    {
        QFETCH(QString, schema);
        QFETCH(int, entries);
        QFETCH(int, rows);
        QVERIFY(open(QStringLiteral("BOSS"), QStringLiteral("chief")));
        typeAt(QStringLiteral("SELECT * FROM |"), schema);
        QVERIFY(waitForPopup());
        QCOMPARE(completion()->entries().size(), entries);
        QCOMPARE(completion()->dropDownCount(), rows);
        // Every entry shows without scrolling when it fits in the rows.
        QTreeWidget *list = completion()->list();
        // The first row's height stands for the others: nine entries need a viewport of at least
        // nine such heights.
        QVERIFY(list->viewport()->height() >= entries * list->sizeHintForRow(0));
        QCOMPARE(completion()->currentIndex(), 0);
    }

    // The designers take the active worksheet's dictionary; their popup keys set them
    // modified, and the package editors list no objects for the type kinds alone.
    void designers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("modified");
        QTest::newRow("procedure") << int(ProcedureDesignerEditor) << false
                                   << QStringList{"<object type> ADDR"} << true;
        QTest::newRow("procedure, loading")
            << int(ProcedureDesignerEditor) << true << QStringList{"<object type> ADDR"} << false;
        // The empty list sends this row through the early return in designers(), which expects no
        // popup and no dictionary query.
        QTest::newRow("package") << int(PackageDesignerEditor) << false << QStringList{} << false;
        QTest::newRow("history window")
            << int(HistoryEditor) << false << QStringList{"<object type> ADDR"} << false;
    }
    void designers()
    {
        QFETCH(int, code);
        QFETCH(bool, loading);
        QFETCH(QStringList, entries);
        QFETCH(bool, modified);
        // The designer has no session of its own here; the completion works through this
        // worksheet's DictQuery, so the worksheet must be open first.
        QVERIFY(open(QStringLiteral("SCOTT"), QStringLiteral("tiger")));
        // Clears the kinds that open() switched on and leaves the object types, so ADDR is the
        // single entry that scott's schema can give.
        for (bool *kind : {&Settings.Supple1, &Settings.Supple3, &Settings.Supple4})
            *kind = false;
        Settings.Supple13 = true;
        const QString marker = QStringLiteral("SELECT 'untouched' FROM DUAL");
        // A lookup would replace this text, so finding it unchanged later proves that no
        // dictionary query was prepared.
        m_ws->DictQuery->setSql(marker);

        DesignerWindow designer(code);
        designer.loading = loading;
        designer.show();
        QApplication::setActiveWindow(&designer);
        designer.edit->setFocus();
        QTest::keyClicks(designer.edit, QStringLiteral("x := scott."));
        EditorCompletion *c = EditorCompletion::of(designer.edit);
        QVERIFY(c);
        if (entries.isEmpty()) {
            QVERIFY(pauseOver());
            QVERIFY(!c->popupOpen());
            QCOMPARE(m_ws->DictQuery->sql(), marker);
            return;
        }
        QVERIFY(QTest::qWaitFor([c] { return c->popupOpen(); }, 5000));
        QStringList got;
        for (const QString &entry : c->entries())
            got << entryParts(entry).kind + u' ' + entryName(entry);
        QCOMPARE(got, entries);
        // Typing the text has not enabled the button, so a change seen below comes from the key
        // pressed in the popup.
        QVERIFY(!designer.btnCreate->isEnabled());
        QTest::keyClick(designer.edit, Qt::Key_Down);
        QCOMPARE(designer.isModified(), modified);
        QCOMPARE(designer.btnCreate->isEnabled(), modified);
        // ADDR is the single entry, so it is still selected after the Down key and Return inserts
        // it.
        QTest::keyClick(designer.edit, Qt::Key_Return);
        QCOMPARE(designer.edit->text(), QStringLiteral("x := scott.ADDR"));
    }

    void optionsOff_data()
    {
        // In each row the switch that the typed text depends on is off. The last two rows leave
        // the other switch on, to show that it does not stand in for the missing one.
        QTest::addColumn<bool>("objects");
        QTest::addColumn<bool>("columns");
        QTest::addColumn<QString>("typed");
        QTest::newRow("both off, schema") << false << false << "scott.";
        QTest::newRow("both off, alias") << false << false << "E.";
        QTest::newRow("objects off, schema") << false << true << "scott.";
        QTest::newRow("columns off, alias") << true << false << "E.";
    }
    void optionsOff()
    {
        QFETCH(bool, objects);
        QFETCH(bool, columns);
        QFETCH(QString, typed);
        QVERIFY(open(QStringLiteral("SCOTT"), QStringLiteral("tiger")));
        // Must follow open(), which turns both switches on.
        Settings.SuppleObj = objects;
        Settings.SuppleCol = columns;
        const QString marker = QStringLiteral("SELECT 'untouched' FROM DUAL");
        m_ws->DictQuery->setSql(marker);
        // With the switches on, "scott." and "E." would both find entries in this text, so an
        // empty result is due to the switches.
        typeAt(QStringLiteral("SELECT | FROM EMP E"), typed);
        QVERIFY(pauseOver());
        QVERIFY(!completion()->popupOpen());
        QCOMPARE(m_ws->DictQuery->sql(), marker);
    }
};

QTEST_MAIN(TestCompletion)
#include "tst_completion.moc"
