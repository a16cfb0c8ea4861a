// The debug launch on the embedded engine: the refusals before anything else is asked, the
// parameter dialog of a stored unit and its check, the blocks handed to the debugger window,
// and the launch commands' state.
#include "../support/WhenModal.h"
#include "../worksheet/WorksheetFixture.h"
#include "core/Settings.h"
#include "debugger/Debug.h"
#include "debugger/DebugLaunch.h"
#include "debugger/DebugParams.h"
#include "debugger/InputParam.h"
#include "oradb/OraScript.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

using namespace worksheettest;

namespace {

// initTestCase shows these commands and cleanupTestCase hides them again, both by looping over
// this list. A case that triggers another command has to add it here, or trigger() will find it
// disabled.
const char *const kCommands[] = {"dxDebug", "dxDebugFunc", "dxDebugProc", "dxDebugPkg", "dxDebugPkgBody"};

// What the debugger window would have been opened with. The stub set in initTestCase appends one
// of these per launch instead of opening the window.
struct Opened
{
    // Lines of the anonymous PL/SQL block without line ends. Empty when the launch came from the
    // typed statement.
    QStringList block;
    // Zero-based index into block of the line that calls the unit, so block.value(callLine) is the
    // call itself. -1 is the value before a launch fills it.
    int callLine = -1;
};

} // namespace

// Most cases follow one pattern: openAs, focusUnit, a whenModal handler set up in advance, then
// trigger. The dialog runs inside trigger, so the handler must exist before that call, and its
// captured results can be compared as soon as trigger returns. What a launch produced is read from
// m_opened and m_boxes.
class TestDebugLaunch : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    // Stays false when the sample schema could not be loaded or is incomplete; initTestCase then
    // skips.
    bool m_hasHr = false;
    // Emptied by openAs, so sizes are counted per case. The two cases that take the stub away and
    // use the real window add nothing here.
    QList<Opened> m_opened;

    // Runs the statements one by one in the same session, so an ALTER SESSION in the list governs
    // the CREATE statements after it.
    void exec(OraSession &s, const QStringList &statements)
    {
        for (const QString &sql : statements)
            s.executeDirect(sql);
    }

    // Leaves m_hasHr false on the early return, which is how initTestCase learns that there is
    // nothing to test against.
    void loadHr()
    {
        auto hr = loadHrSchema(m_sid, {QStringLiteral("hr_code.sql")});
        if (!hr)
            return;
        // The procedure comes from the sample script, before PLSQL_DEBUG is switched on below, so
        // it is recompiled with debug information here. Without that its launch would end in the
        // same refusal as NO_DEBUG.
        m_system->executeDirect(QStringLiteral("ALTER PROCEDURE hr.add_job_history COMPILE DEBUG"));
        // Units of the cases below, all with debug information unless named otherwise.
        exec(*hr,
             {QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = TRUE"),
              QStringLiteral("CREATE PACKAGE dbg_types IS TYPE rec IS RECORD (a NUMBER); END;"),
              QStringLiteral("CREATE PROCEDURE rec_in (p dbg_types.rec) IS BEGIN NULL; END;"),
              QStringLiteral(
                  "CREATE PROCEDURE rec_out (n NUMBER, p OUT dbg_types.rec) IS BEGIN p.a := n; END;"),
              QStringLiteral("CREATE PROCEDURE no_args IS BEGIN NULL; END;"),
              QStringLiteral("CREATE PROCEDURE flag_in (b BOOLEAN) IS BEGIN NULL; END;"),
              QStringLiteral("CREATE FUNCTION no_args_f RETURN VARCHAR2 IS BEGIN RETURN 'x'; END;"),
              QStringLiteral("CREATE TABLE dbg_log (txt VARCHAR2(100))"),
              QStringLiteral("CREATE PROCEDURE \"hr_lower\" (\"my arg\" VARCHAR2) IS BEGIN "
                             "INSERT INTO dbg_log VALUES (\"my arg\"); END;"),
              QStringLiteral("CREATE PACKAGE dbg_pkg IS\n"
                             "  PROCEDURE run (a NUMBER);\n"
                             "  PROCEDURE run (a VARCHAR2, b NUMBER);\n"
                             "  FUNCTION calc (a NUMBER) RETURN NUMBER;\n"
                             "  PROCEDURE rec (p dbg_types.rec);\n"
                             "END;"),
              QStringLiteral("CREATE PACKAGE BODY dbg_pkg IS\n"
                             "  PROCEDURE run (a NUMBER) IS BEGIN NULL; END;\n"
                             "  PROCEDURE run (a VARCHAR2, b NUMBER) IS BEGIN NULL; END;\n"
                             "  FUNCTION calc (a NUMBER) RETURN NUMBER IS BEGIN RETURN a * 2; END;\n"
                             "  PROCEDURE rec (p dbg_types.rec) IS BEGIN NULL; END;\n"
                             "END;"),
              QStringLiteral("CREATE PACKAGE dbg_first IS PROCEDURE a_first; PROCEDURE b_second (n NUMBER); "
                             "END;"),
              QStringLiteral("CREATE PACKAGE BODY dbg_first IS PROCEDURE a_first IS BEGIN NULL; END; "
                             "PROCEDURE b_second (n NUMBER) IS BEGIN NULL; END; END;"),
              QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = FALSE"),
              QStringLiteral("CREATE PROCEDURE no_debug (n NUMBER) IS BEGIN NULL; END;")});
        // Counted last, after the test units are created. The complete sample has 107 employees,
        // so a partly filled schema counts as missing.
        m_hasHr = scalar(*hr, QStringLiteral("SELECT COUNT(*) FROM employees")) == QLatin1String("107");
    }

    // Gives a case a fresh worksheet and empty records. Returns false when no worksheet could be
    // opened, so callers wrap it in QVERIFY.
    bool openAs(const QString &user, const QString &password, bool readOnly = false)
    {
        // The old worksheet is closed before the records are cleared, so a box raised while
        // closing is not counted against the new case.
        closeCaseWorksheet();
        m_boxes.clear();
        m_opened.clear();
        m_ws = openWorksheet(m_sid, user, password, readOnly);
        return m_ws != nullptr;
    }

    // Focuses owner.name in the folder of its kind, as a click on it does.
    bool focusUnit(const QString &owner, const QString &kind, const QString &name)
    {
        // The folder kind is part of the path because one name can stand in two folders: DBG_PKG
        // is both a PACKAGE and a PACKAGE BODY.
        TfmSQLChild::ObjectNodePath path;
        path.schema = owner;
        path.folderKind = kind;
        path.name = name;
        // Finding the node is not enough: the worksheet must also have taken it as its selected
        // object. The comparison is case sensitive, so a quoted name such as hr_lower is passed
        // exactly as stored.
        return m_ws->LocateTreeNode(path) && m_ws->SelectedObject == name;
    }

    // Triggers the hidden command; false when it is disabled.
    bool trigger(const char *command)
    {
        // An unknown command name gives the same false as a disabled command, so a misspelt name
        // fails the caller's QVERIFY.
        QAction *a = fmSQLMain->command(QString::fromLatin1(command));
        // QAction::trigger() does nothing on a disabled action. Testing the state first turns that
        // silence into a false the case can check.
        if (!a || !a->isEnabled())
            return false;
        // Modal windows of the launch run within this call. A handler that leaves its dialog open
        // would keep it from returning.
        a->trigger();
        return true;
    }

    // Reads one grid column from top to bottom, so a whole column can be compared with a single
    // list.
    static QStringList column(QTableWidget *grid, int c)
    {
        QStringList out;
        // A cell without an item yields an empty string instead of being left out, so list index
        // and row number stay the same.
        for (int r = 0; r < grid->rowCount(); ++r)
            out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return out;
    }

    // Writes to the item directly, without opening an editor. The row must already have an item in
    // the value column, as there is no null check.
    static void setValue(TfmInputParam *d, int row, const QString &value)
    {
        d->dxParameter->item(row, TfmInputParam::dxValue)->setText(value);
    }

private slots:
    // The order matters: the commands are registered before they are made visible, and the HR
    // schema is loaded before the users are created, so a skip leaves no users behind. A QSKIP
    // here skips the cases of the whole class.
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        DebugLaunch::registerCommands();
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        loadHr();
        if (!m_hasHr)
            QSKIP("the HR sample scripts are missing (QUARNEL_CORPUS_DIR)");
        // Users short of one privilege each, in the order they are tested.
        exec(*m_system,
             {QStringLiteral("CREATE USER dbg0 IDENTIFIED BY dbg0"),
              QStringLiteral("GRANT CONNECT, RESOURCE TO dbg0"),
              QStringLiteral("CREATE USER dbg1 IDENTIFIED BY dbg1"),
              QStringLiteral("GRANT CONNECT, RESOURCE, DEBUG CONNECT SESSION TO dbg1"),
              QStringLiteral("CREATE USER dbg2 IDENTIFIED BY dbg2"),
              QStringLiteral("GRANT CONNECT, RESOURCE, DEBUG CONNECT SESSION, DEBUG ANY PROCEDURE TO dbg2")});
        // Each user gets a procedure of its own, stored as P because the name is unquoted.
        // refusals() focuses it by that name.
        for (const char *user : {"dbg0", "dbg1", "dbg2"}) {
            auto s = session(m_sid, QLatin1String(user), QLatin1String(user));
            // Set before the CREATE because the setting acts at compile time. With debug
            // information present, the refusal of these users can only be about privileges.
            s->executeDirect(QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = TRUE"));
            s->executeDirect(QStringLiteral("CREATE PROCEDURE p (n NUMBER) IS BEGIN NULL; END;"));
        }
        // Stands in for the debugger window and records its input. It captures this, so
        // cleanupTestCase must clear it before the object goes away.
        DebugLaunch::windowOpener = [this](TfmSQLChild *, const QStringList &block, int callLine) {
            m_opened.append({block, callLine});
        };
        // Message texts are collected in m_boxes, where the cases compare them. openAs empties the
        // list.
        recordBoxes(&m_boxes);
        // The commands are never shown, and a hidden action reports itself disabled and ignores
        // trigger(); shown here, they tell their state and run as the program's menus would.
        for (const char *name : kCommands)
            fmSQLMain->command(QString::fromLatin1(name))->setVisible(true);
    }

    // Undoes the global state set up by this class. The hooks are static and would outlive the
    // object, so they are reset along with the commands before the worksheet and the shell are
    // released.
    void cleanupTestCase()
    {
        for (const char *name : kCommands)
            fmSQLMain->command(QString::fromLatin1(name))->setVisible(false);
        DebugLaunch::windowOpener = {};
        debugger::setRandomDraw({});
        MessageBoxes::setResponder({});
        closeCaseWorksheet();
        releaseShell();
    }

    // Runs after every case, also one that failed halfway, so a fixed draw from functionResultRow
    // or package cannot reach the next case.
    void cleanup() { debugger::setRandomDraw({}); }

    // A user short of a debug privilege is refused with one box, for a typed statement and for
    // a stored unit alike, before the unit is looked at; no window opens.
    void refusals_data()
    {
        // The names are in upper case as the database stores them; refusals() derives the password
        // by lowering them, so DBG0 logs in with dbg0.
        QTest::addColumn<QString>("user");
        // Each user holds what the one before holds plus one privilege. DBG1 has DEBUG CONNECT
        // SESSION, DBG2 has DEBUG ANY PROCEDURE as well, so each row stops at the privilege it
        // names.
        QTest::newRow("no DEBUG CONNECT SESSION") << QStringLiteral("DBG0");
        QTest::newRow("no DEBUG ANY PROCEDURE") << QStringLiteral("DBG1");
        QTest::newRow("no EXECUTE ANY PROCEDURE") << QStringLiteral("DBG2");
    }

    void refusals()
    {
        QFETCH(QString, user);
        QVERIFY(openAs(user, user.toLower()));
        QVERIFY(trigger("dxDebug"));
        // The whole list is compared, so it must be exactly one box, even for DBG0, who lacks
        // several of the privileges.
        QCOMPARE(m_boxes, QStringList{QStringLiteral("権限が不足しています。")});
        QVERIFY(focusUnit(user, QStringLiteral("PROCEDURE"), QStringLiteral("P")));
        // Drops the box of the typed statement, so the next comparison counts the stored unit's
        // launch alone.
        m_boxes.clear();
        QVERIFY(trigger("dxDebugProc"));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("権限が不足しています。")});
        // A null fmInputParam shows that the launch ended before the parameter dialog was created.
        QVERIFY(!fmInputParam);
        QVERIFY(m_opened.isEmpty());
    }

    // SYSTEM holds every privilege: the typed statement's window opens without a block.
    void typedStatementOpensWindow()
    {
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QVERIFY(trigger("dxDebug"));
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(m_opened[0].block.isEmpty());
        // 0 marks a launch of the typed statement; withoutParameters() expects 1 for a stored
        // unit.
        QCOMPARE(m_ws->DebugTargetKind, 0);
    }

    // On a read-only connection the debug commands stay off, on a unit's node too.
    void readOnlyConnection()
    {
        // The third argument makes the connection read-only. SYSTEM is used so that missing
        // privileges cannot be the reason for the disabled commands.
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager"), true));
        QVERIFY(!commandEnabled("dxDebug"));
        QVERIFY(
            focusUnit(QStringLiteral("HR"), QStringLiteral("PROCEDURE"), QStringLiteral("ADD_JOB_HISTORY")));
        QVERIFY(!commandEnabled("dxDebugProc"));
        // Checked again because focusing a node updates the commands, and the typed statement's
        // command must not come on with it.
        QVERIFY(!commandEnabled("dxDebug"));
        QVERIFY(!trigger("dxDebugProc"));
        // The refusal shows in the disabled state alone, without a message.
        QVERIFY(m_boxes.isEmpty());
    }

    // The commands follow the focused node: each kind enables its own.
    void commandsFollowTheNode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("command");
        QTest::newRow("procedure") << "PROCEDURE"
                                   << "ADD_JOB_HISTORY"
                                   << "dxDebugProc";
        QTest::newRow("function") << "FUNCTION"
                                  << "NO_ARGS_F"
                                  << "dxDebugFunc";
        QTest::newRow("package") << "PACKAGE"
                                 << "DBG_PKG"
                                 << "dxDebugPkg";
        // Same name as the row above. Only the folder kind tells the two apart, and with it which
        // of the two package commands comes on.
        QTest::newRow("package body") << "PACKAGE BODY"
                                      << "DBG_PKG"
                                      << "dxDebugPkgBody";
    }

    void commandsFollowTheNode()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, command);
        // The worksheet is reused from row to row when it is already a writable one of SYSTEM.
        // After readOnlyConnection() the test is true, and a new one is opened.
        if (!m_ws || m_ws->ReadOnlyConnection || m_ws->LoginUser != QLatin1String("SYSTEM"))
            QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QVERIFY(focusUnit(QStringLiteral("HR"), kind, name));
        // Compares the four unit commands, not just the expected one: for FUNCTION, dxDebugFunc
        // must be on and the other three off.
        for (const char *c : {"dxDebugProc", "dxDebugFunc", "dxDebugPkg", "dxDebugPkgBody"})
            QCOMPARE(commandEnabled(c), command == QLatin1String(c));
    }

    // HR.ADD_JOB_HISTORY: the dialog with its five parameters; a value the engine refuses keeps
    // the dialog open with every value; the right values hand the block to the debugger.
    void addJobHistory()
    {
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QVERIFY(
            focusUnit(QStringLiteral("HR"), QStringLiteral("PROCEDURE"), QStringLiteral("ADD_JOB_HISTORY")));
        // Filled by the handler and checked after trigger() returns. A QVERIFY or QCOMPARE that
        // fails inside the lambda only leaves the lambda, so the main checks are made out here.
        QStringList names, types, inOut, values;
        bool editable = true, green = true, secondCheckShown = false;
        QStringList afterBadValue;
        auto dialog = whenModal<TfmInputParam>([&](TfmInputParam *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("デバッグ実行 - パラメータ入力"));
            QCOMPARE(d->size(), QSize(456, 548));
            QCOMPARE(d->Label1->text(), QStringLiteral("オブジェクト名 ： HR.ADD_JOB_HISTORY"));
            // A standalone procedure has no subprogram to choose, so the combo box and its label
            // are hidden. package() sees the label shown.
            QVERIFY(!d->Label2->isVisible());
            QVERIFY(!d->cmbSubProgram->isVisible());
            names = column(d->dxParameter, TfmInputParam::dxName1);
            types = column(d->dxParameter, TfmInputParam::dxType);
            inOut = column(d->dxParameter, TfmInputParam::dxInOut);
            // The flags are combined with &&, so one row that is read-only or has another colour
            // makes the result false for the whole grid.
            for (int r = 0; r < d->dxParameter->rowCount(); ++r) {
                QTableWidgetItem *v = d->dxParameter->item(r, TfmInputParam::dxValue);
                editable = editable && (v->flags() & Qt::ItemIsEditable);
                green = green && v->background().color() == QColor(192, 220, 192);
            }
            // In row order. The last value, 1x, is no number and belongs to the NUMBER parameter
            // P_DEPARTMENT_ID, so the first start must fail on it.
            const QStringList entered = {QStringLiteral("102"), QStringLiteral("2010/01/01 00:00:00"),
                                         QStringLiteral("2010/12/31 00:00:00"), QStringLiteral("IT_PROG"),
                                         QStringLiteral("1x")};
            for (int r = 0; r < entered.size(); ++r)
                setValue(d, r, entered[r]);
            d->dxStart->trigger();
            // Read between the two presses, while the dialog is still open, to show that the
            // refusal did not reset the grid.
            afterBadValue = column(d->dxParameter, TfmInputParam::dxValue);
            secondCheckShown = d->isVisible();
            // Only the refused value is replaced. The other rows must still hold what was entered
            // before the first press.
            setValue(d, 4, QStringLiteral("60"));
            // The value typed last is still in its editor when the tool button is pressed.
            d->dxParameter->setCurrentCell(3, TfmInputParam::dxValue);
            d->dxParameter->editItem(d->dxParameter->item(3, TfmInputParam::dxValue));
            if (auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())) {
                // Selects the old text so that the keys replace it. Appended to it, they would
                // give IT_PROGIT_PROG.
                editor->selectAll();
                QTest::keyClicks(editor, QStringLiteral("IT_PROG"));
            }
            // The second press passes the check and ends the dialog, which lets trigger() below
            // return.
            d->dxStart->trigger();
        });
        QVERIFY(trigger("dxDebugProc"));
        QCOMPARE(names,
                 (QStringList{"P_EMP_ID", "P_START_DATE", "P_END_DATE", "P_JOB_ID", "P_DEPARTMENT_ID"}));
        QCOMPARE(types, (QStringList{"NUMBER", "DATE", "DATE", "VARCHAR2", "NUMBER"}));
        QCOMPARE(inOut, QStringList(5, QStringLiteral("IN")));
        QVERIFY(editable);
        QVERIFY(green);
        QVERIFY(secondCheckShown);
        QCOMPARE(afterBadValue.value(4), QStringLiteral("1x"));
        QCOMPARE(afterBadValue.value(3), QStringLiteral("IT_PROG"));
        // One box for two presses: the first was refused, the second went through without a
        // message.
        QCOMPARE(m_boxes.size(), 1);
        // Only the start is compared, up to the error code; the engine's wording after ORA-06502
        // is left open.
        QVERIFY2(m_boxes[0].startsWith(QStringLiteral("入力パラメータが正しくありません。\nORA-06502")),
                 qPrintable(m_boxes[0]));
        QCOMPARE(m_opened.size(), 1);
        const Opened &o = m_opened[0];
        // Each parameter is declared under its own name and assigned on its own line. NUMBER
        // values go in bare, DATE and VARCHAR2 values in quotes. The VARCHAR2 is declared with
        // 32767 because PL/SQL needs a length for a variable, which a parameter does not carry.
        QCOMPARE(o.block, (QStringList{"DECLARE",
                                       "  P_EMP_ID NUMBER;",
                                       "  P_START_DATE DATE;",
                                       "  P_END_DATE DATE;",
                                       "  P_JOB_ID VARCHAR2(32767);",
                                       "  P_DEPARTMENT_ID NUMBER;",
                                       "BEGIN",
                                       QString(),
                                       "  P_EMP_ID := 102;",
                                       QString(),
                                       "  P_START_DATE := '2010/01/01 00:00:00';",
                                       QString(),
                                       "  P_END_DATE := '2010/12/31 00:00:00';",
                                       QString(),
                                       "  P_JOB_ID := 'IT_PROG';",
                                       QString(),
                                       "  P_DEPARTMENT_ID := 60;",
                                       QString(),
                                       "  HR.ADD_JOB_HISTORY(P_EMP_ID, P_START_DATE, P_END_DATE, P_JOB_ID, "
                                       "P_DEPARTMENT_ID);",
                                       QString(),
                                       "END;"}));
        // Counted from 0: DECLARE is 0, the five declarations 1 to 5, BEGIN 6, and the assignments
        // 8, 10, 12, 14 and 16 with an empty line around each, which puts the call on 18.
        QCOMPARE(o.callLine, 18);
        // The worksheet keeps no block once the launch is over, so the next launch cannot pick up
        // an old one.
        QVERIFY(m_ws->DebugBlock.isEmpty());
        QVERIFY(!fmInputParam);
    }

    // Closing the dialog without starting drops the run silently.
    void closingDropsTheRun()
    {
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QVERIFY(
            focusUnit(QStringLiteral("HR"), QStringLiteral("PROCEDURE"), QStringLiteral("ADD_JOB_HISTORY")));
        auto dialog = whenModal<TfmInputParam>([](TfmInputParam *d) { d->dxClose->trigger(); });
        QVERIFY(trigger("dxDebugProc"));
        QVERIFY(m_opened.isEmpty());
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(m_ws->DebugBlock.isEmpty());
    }

    // A BOOLEAN value goes into the check and the block only as TRUE or FALSE: anything else is
    // refused before the server sees it, the dialog staying open with the value.
    void booleanParameter_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("assigned"); // empty: refused
        // Pasted into the block unchecked, this value would run a second statement and create the
        // table that the case looks for afterwards.
        QTest::newRow("a statement after TRUE")
            << "TRUE; EXECUTE IMMEDIATE 'CREATE TABLE dbg_injected (n NUMBER)'" << QString();
        // The input may be in any case, but the block gets the keyword in capitals.
        QTest::newRow("lower case") << "false"
                                    << "  B := FALSE;";
        // An empty cell is not refused; it becomes NULL.
        QTest::newRow("empty") << ""
                               << "  B := NULL;";
    }
    void booleanParameter()
    {
        QFETCH(QString, value);
        QFETCH(QString, assigned);
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QVERIFY(focusUnit(QStringLiteral("HR"), QStringLiteral("PROCEDURE"), QStringLiteral("FLAG_IN")));
        bool stayed = false;
        QString kept;
        auto dialog = whenModal<TfmInputParam>([&](TfmInputParam *d) {
            setValue(d, 0, value);
            d->dxStart->trigger();
            stayed = d->isVisible();
            // Only a refused value leaves the dialog open. It has to be closed here, or trigger()
            // would not return.
            if (stayed) {
                kept = column(d->dxParameter, TfmInputParam::dxValue).value(0);
                d->dxClose->trigger();
            }
        });
        QVERIFY(trigger("dxDebugProc"));
        // Checked for each row, before the branch: neither the dialog's check nor the launch may
        // have created the table.
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM all_tables WHERE table_name = "
                                                  "'DBG_INJECTED'")),
                 QStringLiteral("0"));
        if (assigned.isEmpty()) {
            QVERIFY(stayed);
            QCOMPARE(kept, value);
            QCOMPARE(m_boxes, QStringList{QStringLiteral("入力パラメータが正しくありません。\nB ： "
                                                         "BOOLEAN型の値はTRUEかFALSEで指定してください。")});
            QVERIFY(m_opened.isEmpty());
            return;
        }
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened[0].block.value(4), assigned);
        // Runs the block on the engine to show that it is valid PL/SQL as well as the expected
        // text. FLAG_IN itself does nothing.
        m_system->executeDirect(m_opened[0].block.join(u'\n'));
    }

    // The stored unit's refusals, each with its text, before the dialog.
    void unitRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("box");
        // NO_DEBUG is created after PLSQL_DEBUG is switched off again, which is all that sets it
        // apart from the other units.
        QTest::newRow("without debug information")
            << "PROCEDURE"
            << "NO_DEBUG"
            << "デバッグ情報が生成されていません。\nデバッグ情報の生成後にデバッグ実行を行ってください。";
        // REC_IN has debug information, so it gets past the row above's refusal and stops at its
        // record parameter.
        QTest::newRow("record IN parameter")
            << "PROCEDURE"
            << "REC_IN"
            << "入力パラメータにスカラー型以外のデータ型が使用されています。";
    }

    void unitRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, box);
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QVERIFY(focusUnit(QStringLiteral("HR"), kind, name));
        bool dialogShown = false;
        // Not expected to run. If the dialog did appear, rejecting it lets the case fail at the
        // check below instead of hanging in the modal loop.
        auto dialog = whenModal<TfmInputParam>([&](TfmInputParam *d) {
            dialogShown = true;
            d->reject();
        });
        QVERIFY(trigger("dxDebugProc"));
        QCOMPARE(m_boxes, QStringList{box});
        QVERIFY(!dialogShown);
        QVERIFY(m_opened.isEmpty());
    }

    // A record OUT parameter is accepted: declared and passed, never assigned.
    void recordOutParameter()
    {
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QVERIFY(focusUnit(QStringLiteral("HR"), QStringLiteral("PROCEDURE"), QStringLiteral("REC_OUT")));
        QStringList names;
        // Starts with the opposite of the expected result, so the check also fails when the
        // handler never ran.
        bool outEditable = true;
        auto dialog = whenModal<TfmInputParam>([&](TfmInputParam *d) {
            names = column(d->dxParameter, TfmInputParam::dxName1);
            // Row 1 is P, the OUT parameter. It has no input value, so its cell must not be
            // editable.
            outEditable = d->dxParameter->item(1, TfmInputParam::dxValue)->flags() & Qt::ItemIsEditable;
            setValue(d, 0, QStringLiteral("3"));
            d->dxStart->trigger();
        });
        QVERIFY(trigger("dxDebugProc"));
        QCOMPARE(names, (QStringList{"N", "P"}));
        QVERIFY(!outEditable);
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(m_opened.size(), 1);
        // The call is looked up through callLine, which checks the index and the text together; an
        // index out of range would give an empty string.
        QCOMPARE(m_opened[0].block.value(m_opened[0].callLine), QStringLiteral("  HR.REC_OUT(N, P);"));
    }

    // Units without parameters open the debugger at once: BEGIN, the call, END; the call on line 1.
    void withoutParameters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("call");
        QTest::newRow("procedure") << "PROCEDURE"
                                   << "NO_ARGS"
                                   << "dxDebugProc"
                                   << "  HR.NO_ARGS;";
        // The first subprogram in name order has no parameters.
        QTest::newRow("package") << "PACKAGE"
                                 << "DBG_FIRST"
                                 << "dxDebugPkg"
                                 << "  HR.DBG_FIRST.A_FIRST;";
        // The package body's command calls through the package name too, so the expected call is
        // the same as for the specification.
        QTest::newRow("package body") << "PACKAGE BODY"
                                      << "DBG_FIRST"
                                      << "dxDebugPkgBody"
                                      << "  HR.DBG_FIRST.A_FIRST;";
    }

    void withoutParameters()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, command);
        QFETCH(QString, call);
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QVERIFY(focusUnit(QStringLiteral("HR"), kind, name));
        bool dialogShown = false;
        auto dialog = whenModal<TfmInputParam>([&](TfmInputParam *d) {
            dialogShown = true;
            d->reject();
        });
        QVERIFY(trigger(qPrintable(command)));
        QVERIFY(!dialogShown);
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(m_opened.size(), 1);
        // With nothing to declare, the block has no DECLARE part, and the call is written without
        // parentheses.
        QCOMPARE(m_opened[0].block, (QStringList{"BEGIN", call, "END;"}));
        QCOMPARE(m_opened[0].callLine, 1);
        QCOMPARE(m_ws->DebugTargetKind, 1);
    }

    // A function without arguments shows the one row of its result.
    void functionResultRow()
    {
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QVERIFY(focusUnit(QStringLiteral("HR"), QStringLiteral("FUNCTION"), QStringLiteral("NO_ARGS_F")));
        // Fixes the random letters of the result variable's name. A draw of 5 counts from A as 0
        // and gives F, thirty times over.
        debugger::setRandomDraw([](int) { return 5; });
        QStringList names;
        bool editable = true;
        auto dialog = whenModal<TfmInputParam>([&](TfmInputParam *d) {
            names = column(d->dxParameter, TfmInputParam::dxName1);
            editable = d->dxParameter->item(0, TfmInputParam::dxValue)->flags() & Qt::ItemIsEditable;
            d->dxStart->trigger();
        });
        QVERIFY(trigger("dxDebugFunc"));
        QCOMPARE(names, QStringList{QStringLiteral("[ RESULT ]")});
        QVERIFY(!editable);
        QCOMPARE(m_opened.size(), 1);
        const QString var(30, u'F');
        // The result row is declared but not assigned a value beforehand, so the call comes right
        // after the first empty line: DECLARE 0, the variable 1, BEGIN 2, empty 3, call 4.
        QCOMPARE(m_opened[0].block,
                 (QStringList{"DECLARE", "  " + var + " VARCHAR2(32767);", "BEGIN", QString(),
                              "  " + var + " := HR.NO_ARGS_F;", QString(), "END;"}));
        QCOMPARE(m_opened[0].callLine, 4);
        m_system->executeDirect(m_opened[0].block.join(u'\n'));
    }

    // A package: each overload once, in name order, without the package's own row; a chosen
    // overload fills the grid with its own arguments; a subprogram with a record parameter
    // disables the start and keeps the rows; the worked example's block runs.
    void package()
    {
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QVERIFY(focusUnit(QStringLiteral("HR"), QStringLiteral("PACKAGE"), QStringLiteral("DBG_PKG")));
        // A draw of 17 gives R, counted from A as 0.
        debugger::setRandomDraw([](int) { return 17; });
        QStringList entries, firstRows, overloadRows, keptRows, calcRows;
        // Both start with the opposite of what is expected, so an unchanged value fails the checks
        // below.
        bool startAfterRecord = true, startAfterCalc = false;
        QStringList boxesAfterRecord;
        auto dialog = whenModal<TfmInputParam>([&](TfmInputParam *d) {
            QVERIFY(d->Label2->isVisible());
            QCOMPARE(d->Label1->text(), QStringLiteral("オブジェクト名 ： HR.DBG_PKG"));
            for (int i = 0; i < d->cmbSubProgram->count(); ++i)
                entries << d->cmbSubProgram->itemText(i);
            // Read before any choice is made: the dialog opens on the first entry, CALC.
            firstRows = column(d->dxParameter, TfmInputParam::dxName1);
            // Index 3 is RUN (2), the overload with A and B.
            d->cmbSubProgram->setCurrentIndex(3);
            overloadRows = column(d->dxParameter, TfmInputParam::dxName1);
            // Index 1 is REC, which is refused. The grid must go on showing the rows of RUN (2),
            // and not those of CALC, which is why the overload was chosen first.
            d->cmbSubProgram->setCurrentIndex(1);
            startAfterRecord = d->dxStart->isEnabled();
            boxesAfterRecord = m_boxes;
            keptRows = column(d->dxParameter, TfmInputParam::dxName1);
            // Back to CALC: a refused choice must not leave the start disabled for the next one.
            d->cmbSubProgram->setCurrentIndex(0);
            startAfterCalc = d->dxStart->isEnabled();
            calcRows = column(d->dxParameter, TfmInputParam::dxName1);
            // Row 0 is the function's result, so the argument A is in row 1.
            setValue(d, 1, QStringLiteral("5"));
            d->dxStart->trigger();
        });
        QVERIFY(trigger("dxDebugPkg"));
        // Only the overloaded name carries a number; CALC and REC appear without one.
        QCOMPARE(entries, (QStringList{"CALC", "REC", "RUN (1)", "RUN (2)"}));
        QCOMPARE(firstRows, (QStringList{"[ RESULT ]", "A"}));
        QCOMPARE(overloadRows, (QStringList{"A", "B"}));
        QVERIFY(!startAfterRecord);
        QCOMPARE(boxesAfterRecord,
                 QStringList{QStringLiteral("入力パラメータにスカラー型以外のデータ型が使用されています。")});
        QCOMPARE(keptRows, (QStringList{"A", "B"}));
        QVERIFY(startAfterCalc);
        QCOMPARE(calcRows, (QStringList{"[ RESULT ]", "A"}));
        QCOMPARE(m_opened.size(), 1);
        const QString var(30, u'R');
        QCOMPARE(m_opened[0].block, (QStringList{"DECLARE", "  " + var + " NUMBER;", "  A NUMBER;", "BEGIN",
                                                 QString(), "  A := 5;", QString(),
                                                 "  " + var + " := HR.DBG_PKG.CALC(A);", QString(), "END;"}));
        // The extra declaration of A and its assignment move the call down: DECLARE 0, two
        // declarations 1 and 2, BEGIN 3, A := 5 on 5, the call on 7.
        QCOMPARE(m_opened[0].callLine, 7);
        m_system->executeDirect(m_opened[0].block.join(u'\n'));
    }

    // A unit and an argument created with quoted lower-case names are declared and called
    // quoted, and the block runs.
    void quotedNames()
    {
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QVERIFY(focusUnit(QStringLiteral("HR"), QStringLiteral("PROCEDURE"), QStringLiteral("hr_lower")));
        auto dialog = whenModal<TfmInputParam>([&](TfmInputParam *d) {
            // The apostrophe has to be doubled in the block's literal, O''Neil, and must come out
            // single in the table.
            setValue(d, 0, QStringLiteral("O'Neil"));
            d->dxStart->trigger();
        });
        QVERIFY(trigger("dxDebugProc"));
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(m_opened.size(), 1);
        // Only names that need quotes get them: HR stays bare, while hr_lower and my arg would
        // otherwise be folded to upper case or not parse.
        QCOMPARE(m_opened[0].block, (QStringList{"DECLARE", "  \"my arg\" VARCHAR2(32767);", "BEGIN",
                                                 QString(), "  \"my arg\" := 'O''Neil';", QString(),
                                                 "  HR.\"hr_lower\"(\"my arg\");", QString(), "END;"}));
        m_system->executeDirect(m_opened[0].block.join(u'\n'));
        // Read in the session that ran the block, so the inserted row is visible without a commit.
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT txt FROM hr.dbg_log")), QStringLiteral("O'Neil"));
        // Takes the inserted row back, leaving dbg_log empty for another run of this case.
        m_system->rollback();
    }

    // The typed statement's command opens the debugger window itself, empty of any block.
    void typedStatementWindow()
    {
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        // Takes the recording stub away so that the launch opens the real window.
        const auto opener = std::exchange(DebugLaunch::windowOpener, {});
        // Puts the stub back on every way out, including the early return of a failed QVERIFY;
        // later cases would otherwise open real windows.
        auto restore = qScopeGuard([&] { DebugLaunch::windowOpener = opener; });
        QString caption;
        QString probe;
        bool maximised = false;
        auto window = whenModal<TfmDebug>([&](TfmDebug *w) {
            caption = w->windowTitle();
            probe = w->dxProbeVer->text();
            maximised = w->isMaximized();
            // Closes the window from inside, which lets trigger() return. The values above are
            // copied first because the window is gone when they are compared.
            w->dxClose->trigger();
        });
        QVERIFY(trigger("dxDebug"));
        QCOMPARE(caption, QStringLiteral("デバッグ実行 - [") + m_ws->caption() + u']');
        QVERIFY(maximised);
        QCOMPARE(probe, QStringLiteral("Probe Ver.2.4"));
        // Waits with events running, because the window may be destroyed only after trigger() has
        // returned.
        QTRY_VERIFY(!fmDebug);
        QVERIFY(m_boxes.isEmpty());
    }

    // HR.ADD_JOB_HISTORY from its command to its end: the values pass the check, the debugger
    // gets the block with the call line in the breakpoint style, stops there and steps into the
    // procedure; Continue runs it to the end, the window closes and the box names the unit.
    void addJobHistoryEndToEnd()
    {
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QVERIFY(
            focusUnit(QStringLiteral("HR"), QStringLiteral("PROCEDURE"), QStringLiteral("ADD_JOB_HISTORY")));
        const auto opener = std::exchange(DebugLaunch::windowOpener, {});
        auto restore = qScopeGuard([&] { DebugLaunch::windowOpener = opener; });
        // Both handlers are set up before the launch: this one fills in the parameter dialog, the
        // one further down takes over in the debugger window.
        auto dialog = whenModal<TfmInputParam>([&](TfmInputParam *d) {
            const QStringList entered = {QStringLiteral("102"), QStringLiteral("2010/01/01 00:00:00"),
                                         QStringLiteral("2010/12/31 00:00:00"), QStringLiteral("IT_PROG"),
                                         QStringLiteral("60")};
            for (int r = 0; r < entered.size(); ++r)
                setValue(d, r, entered[r]);
            d->dxStart->trigger();
        });
        QString statement, unit;
        bool callMarked = false, pressed = false;
        // Once the run stands in the procedure.
        auto probe = whenModal<TfmDebug>(
            [&](TfmDebug *w) {
                statement = w->edtSQL->text();
                // 18 is the same zero-based call line that addJobHistory() finds for this block.
                callMarked = TfmDebug::hasLineStyle(w->edtSQL, 18, TfmDebug::BreakpointStyle);
                unit = w->lblPrgUnitType->text() + w->lblFrmNo->text();
                // Shows that the handler ran at all. Without it, a run that never stopped in the
                // procedure would be reported as wrong text instead.
                pressed = true;
                w->dxContinue->trigger();
            },
            [](TfmDebug *w) {
                // Both conditions are needed: the window may still be waiting for the server, or
                // may stand in the anonymous block before the step into the procedure.
                return !w->waiting() && w->lblPrgUnit->text() == QStringLiteral("HR.ADD_JOB_HISTORY");
            });
        QVERIFY(trigger("dxDebugProc"));
        QVERIFY(pressed);
        QVERIFY(callMarked);
        QVERIFY2(statement.contains(QStringLiteral("  HR.ADD_JOB_HISTORY(P_EMP_ID, P_START_DATE, P_END_DATE, "
                                                   "P_JOB_ID, P_DEPARTMENT_ID);")),
                 qPrintable(statement));
        QCOMPARE(unit, QStringLiteral("（PROCEDURE）2"));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("HR.ADD_JOB_HISTORY\n実行が完了しました。")});
        QTRY_VERIFY(!fmDebug);
        QVERIFY(!m_ws->DebugRunning);
        // The ping objects may end later than the window, so the case allows them up to 30 seconds
        // to reach zero.
        QTRY_COMPARE_WITH_TIMEOUT(TChkServerPing::liveCount(), 0, 30000);
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM hr.job_history WHERE employee_id = 102 "
                                             "AND job_id = 'IT_PROG'")),
            QStringLiteral("1"));
        // Clears by the same employee and job that were entered in the dialog, and commits, so the
        // change to the HR data is lasting.
        m_system->executeDirect(QStringLiteral("DELETE FROM hr.job_history WHERE employee_id = 102 AND "
                                               "job_id = 'IT_PROG'"));
        m_system->commit();
    }
};

// Supplies main() with the application object and runs the private slots in the order they are
// declared. The moc output is included below because a class with Q_OBJECT is defined in a source
// file.
QTEST_MAIN(TestDebugLaunch)
#include "tst_debuglaunch.moc"
