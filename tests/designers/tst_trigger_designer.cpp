// The trigger designer on the embedded engine: opened from the main window's commands on
// the tree's nodes as the user does, driven through its controls, and checked by what the
// window and the tree show, what reaches the database and what the trigger then does.

#include "DesignerTestSupport.h"

#include "designers/code/Trigger.h"
#include "editor/Search.h"
#include "editor/SearchSettings.h"
#include "editor/SqlLexer.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

using namespace worksheettest;
using namespace designertest;

namespace {

// The designer's texts end their lines with CR LF; bodyWithErrorsIsSaved() splits the error list
// with it.
const QString kCrLf = QStringLiteral("\r\n");

// The check values of a grid's rows, by the name in its first column.
QMap<QString, QString> startValues(QTreeWidget *grid)
{
    // A map sorts its keys, so keys() returns the names in order whatever the order of the rows,
    // and a repeated name would keep the value of its last row.
    QMap<QString, QString> values;
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
        values.insert(grid->topLevelItem(i)->text(TfmTrigger::NameColumn),
                      TfmTrigger::startValue(grid->topLevelItem(i)));
    return values;
}

// Collects the names in grid order. The column grid marks a ticked row with "Y" and the two event
// lists with "True", so the caller passes the value that fits its grid.
QStringList rowsWith(QTreeWidget *grid, const QString &value)
{
    QStringList names;
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
        if (TfmTrigger::startValue(grid->topLevelItem(i)) == value)
            names << grid->topLevelItem(i)->text(TfmTrigger::NameColumn);
    return names;
}

// Clicks the check cell of the row named name, as the user does.
void clickCheck(QTreeWidget *grid, const QString &name)
{
    for (int i = 0; i < grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = grid->topLevelItem(i);
        if (row->text(TfmTrigger::NameColumn) != name)
            continue;
        // Scrolling comes before the rectangle is read, because visualItemRect() gives the place
        // of the row in the viewport as it is scrolled now; a row out of view could not be hit.
        grid->scrollToItem(row);
        const QRect cell = grid->visualItemRect(row);
        // On the check box, which stands at the start of the cell.
        const int x = grid->header()->sectionPosition(TfmTrigger::StartColumn) + 10;
        // The click goes to the viewport, which receives the mouse events of an item view, and not
        // to the tree widget itself. The height comes from the row and the horizontal place from
        // the header's column.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
        return;
    }
    // QFAIL records the failure and returns from this helper alone; the callback that called it
    // carries on.
    QFAIL(qPrintable(QStringLiteral("no row ") + name));
}

} // namespace

// The tests share the database and triggers that initTestCase() builds once, while init() opens a
// fresh worksheet before each test. Tests that change TR2 put it back at their end, and new
// triggers get names of their own, so a test added here should do the same. The recorded boxes and
// statements, m_boxes and m_sent, come from the private base class.
class TestTriggerDesigner : public QObject, private DesignerTestState
{
    Q_OBJECT

private:
    QString status(const QString &owner, const QString &name)
    {
        // This two-argument form hides the function of the base class, so the call has to name the
        // class to reach it.
        return DesignerTestState::status(owner, name, QStringLiteral("TRIGGER"));
    }

private slots:
    void initTestCase()
    {
        // The shell and the designer's commands come first, since the tests open the designer
        // through commands looked up by name.
        m_shell = std::make_unique<Shell>();
        TfmTrigger::registerCommands();
        // APP may create triggers in its own schema but is not granted ALTER ANY TRIGGER; the
        // privilege row of refusals() depends on that.
        newDatabase({"CREATE USER app IDENTIFIED BY app", "GRANT CONNECT, RESOURCE TO app",
                     "GRANT CREATE TRIGGER TO app", "CREATE USER app1 IDENTIFIED BY app1",
                     "GRANT CONNECT, RESOURCE, CREATE VIEW TO app1"});
        m_app = session(m_sid, QStringLiteral("app"), QStringLiteral("app"));
        // The columns are declared in the order c, b, a, which differs from name order. LOG sorts
        // before T, which makes it the table that create mode preselects, and its one column n is
        // what the column grid shows first.
        app(QStringLiteral("CREATE TABLE t (c NUMBER, b NUMBER, a NUMBER)"));
        app(QStringLiteral("CREATE TABLE log (n NUMBER)"));
        // UPDATE OF names a and b but not c, so the grid must show both ticked and unticked rows.
        // The condition and FOR EACH ROW fill the remaining fields that tableTriggerLoads() reads.
        app(QStringLiteral(
            "CREATE TRIGGER tr1 BEFORE INSERT OR UPDATE OF a, b ON t FOR EACH ROW WHEN (new.a > "
            "0)\nBEGIN\n  NULL;\nEND;"));
        app(QStringLiteral("CREATE TRIGGER tr2 AFTER DELETE ON t\nBEGIN\n  NULL;\nEND;"));
        // The view belongs to APP1 and the trigger on it to APP, so a designer that mixed up owner
        // and target schema would show the wrong one. The schema trigger below is set up the same
        // way.
        sys(QStringLiteral("CREATE VIEW app1.v AS SELECT 1 AS x FROM dual"));
        sys(QStringLiteral("CREATE TRIGGER app.vtr INSTEAD OF INSERT ON app1.v FOR EACH ROW\nBEGIN\n  "
                           "NULL;\nEND;"));
        sys(QStringLiteral("CREATE TRIGGER app.dbtr AFTER LOGON OR SERVERERROR ON DATABASE\nBEGIN\n  "
                           "NULL;\nEND;"));
        sys(QStringLiteral(
            "CREATE TRIGGER app.str AFTER CREATE OR DROP ON app1.SCHEMA\nBEGIN\n  NULL;\nEND;"));
        // A table of SYS, which no trigger may be put on; SYS makes it (no ANY privilege reaches
        // SYS's schema).
        {
            // The inner block ends this session before the tests start. The connect mode has to be
            // set before open(), because SYS signs on as SYSDBA here.
            OraSession asSys;
            asSys.setUsername(QStringLiteral("sys"));
            asSys.setPassword(QStringLiteral("manager"));
            asSys.setServer(QStringLiteral("embedded:1521:") + m_sid);
            asSys.setConnectMode(OraSession::ConnectMode::SysDba);
            asSys.open();
            asSys.executeDirect(QStringLiteral("CREATE TABLE zz_trg_target (a NUMBER)"));
        }
        hookSaves();
    }

    void init()
    {
        // Signs on as SYSTEM, which refusals() relies on: it reopens the worksheet just for its
        // rows with another user.
        startCase();
        reopen();
    }

    void cleanup() { endCase(); }

    void cleanupTestCase() { endTest(); }

    // A table trigger BEFORE INSERT OR UPDATE OF two columns FOR EACH ROW WHEN loads its
    // timing, events, columns and condition, and its preview reproduces it.
    void tableTriggerLoads()
    {
        // The start values are the opposite of what is expected, so the test also fails if the
        // callback never runs. Values are collected in the callback and compared after it, because
        // a failing QVERIFY inside a lambda would leave the lambda and not the test.
        struct
        {
            QString caption;
            bool before = false;
            bool insert = false;
            bool update = false;
            bool remove = true;
            QMap<QString, QString> columns;
            bool row = false;
            QString when;
            QString apply;
            bool applyEnabled = true;
            bool possibleUse = false;
            QString status;
            QString sql;
            QString body;
        } seen;
        // The callback is registered before the command runs, as runOn() is what opens the window.
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            seen.caption = d->windowTitle();
            seen.before = d->rbTiming1->isChecked();
            seen.insert = d->cbEvent1->isChecked();
            seen.update = d->cbEvent3->isChecked();
            seen.remove = d->cbEvent2->isChecked();
            seen.columns = startValues(d->dxTrigger);
            seen.row = d->cbRowTrigger->isChecked();
            seen.when = d->edtRowTrigger->text();
            seen.apply = d->btnCreate->text();
            seen.applyEnabled = d->btnCreate->isEnabled();
            seen.possibleUse = d->cbPossibleUse->isChecked();
            seen.status = d->lblStatus->text();
            seen.sql = d->edtSQL->text();
            seen.body = d->edtTrigger->text();
        });
        // The path leads through the tree by the texts of its nodes: the schema, the folder for
        // triggers, then the trigger. The command works on the node reached that way.
        runOn({"APP", "トリガー", "TR1"}, "dxEditTrigger");
        QCOMPARE(seen.caption, QStringLiteral("トリガー - 編集"));
        QVERIFY(seen.before);
        QVERIFY(seen.insert);
        QVERIFY(seen.update);
        QVERIFY(!seen.remove);
        // The table's columns in name order, "Y" in exactly the listed ones.
        QCOMPARE(seen.columns.keys(), (QStringList{"A", "B", "C"}));
        // A ticked column has the value "Y" and an unticked one an empty string, not "N".
        QCOMPARE(seen.columns.value(QStringLiteral("A")), QStringLiteral("Y"));
        QCOMPARE(seen.columns.value(QStringLiteral("B")), QStringLiteral("Y"));
        QCOMPARE(seen.columns.value(QStringLiteral("C")), QString());
        QVERIFY(seen.row);
        QCOMPARE(seen.when.trimmed(), QStringLiteral("new.a > 0"));
        QCOMPARE(seen.apply, QStringLiteral("適用"));
        // Loading fills many controls, yet apply must stay off, as filling them is not a change by
        // the user.
        QVERIFY(!seen.applyEnabled);
        QVERIFY(seen.possibleUse);
        QCOMPARE(seen.status, QStringLiteral("有効"));
        // The blanks before the line ends are part of the generated text. The source was sent with
        // plain LF, while the preview has CR LF throughout, in the body as well.
        const QString head =
            QStringLiteral("CREATE OR REPLACE TRIGGER APP.TR1 BEFORE \r\nINSERT OR \r\nUPDATE OF "
                           "A, B \r\nON APP.T \r\nFOR EACH ROW WHEN (new.a > 0)\r\n");
        QVERIFY2(seen.sql.startsWith(head), qPrintable(seen.sql));
        QVERIFY2(seen.sql.mid(head.size()).startsWith(QStringLiteral("BEGIN\r\n  NULL;\r\nEND;")),
                 qPrintable(seen.sql));
        QVERIFY2(seen.body.startsWith(QStringLiteral("BEGIN")), qPrintable(seen.body));
        QCOMPARE(m_boxes, QStringList());
    }

    // A database trigger AFTER LOGON OR SERVERERROR: eighteen rows, two of them ticked;
    // BEFORE gives sixteen unticked rows. Ticking a database event is a change that the
    // close question guards.
    void databaseTriggerLoads()
    {
        // The first question is answered No, so close() drops the change and goes on. A further
        // question would get Ok and show up in m_boxes, where the test allows just one entry.
        QList<MessageBoxes::Answer> answers{MessageBoxes::Answer::No};
        MessageBoxes::setResponder([&](const MessageBoxes::Request &r) {
            m_boxes.append(r.text);
            return answers.isEmpty() ? MessageBoxes::Answer::Ok : answers.takeFirst();
        });
        struct
        {
            bool database = false;
            bool after = false;
            bool listShown = false;
            bool extendShown = true;
            int rows = 0;
            QStringList ticked;
            int beforeRows = 0;
            QStringList tickedBefore;
            bool modified = false;
            bool applyEnabled = false;
            QString sql;
        } seen;
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            seen.database = d->rbTriggerOn4->isChecked();
            seen.after = d->rbTiming2->isChecked();
            // isHidden() tells whether the list itself was hidden. isVisible() would also be false
            // merely because its page is not the current one.
            seen.listShown = !d->dxEventList2->isHidden();
            seen.extendShown = d->pgcTrigger->isTabVisible(d->pgcTrigger->indexOf(d->TabSheet3));
            seen.rows = d->dxEventList2->topLevelItemCount();
            seen.ticked = rowsWith(d->dxEventList2, QStringLiteral("True"));
            seen.sql = d->edtSQL->text();
            // Changing the timing rebuilds the event list. The events ticked for AFTER must not be
            // carried over, and going back to AFTER brings the row STARTUP, which is clicked
            // below.
            d->rbTiming1->click();
            seen.beforeRows = d->dxEventList2->topLevelItemCount();
            seen.tickedBefore = rowsWith(d->dxEventList2, QStringLiteral("True"));
            d->rbTiming2->click();
            // Cleared after the timing clicks, so that the flag read later can come from the tick
            // alone.
            d->Modified = false;
            // The page is made current first, because a mouse click needs the grid shown and laid
            // out.
            d->pgcTrigger->setCurrentWidget(d->TabSheet2);
            clickCheck(d->dxEventList2, QStringLiteral("STARTUP"));
            seen.modified = d->Modified;
            seen.applyEnabled = d->btnCreate->isEnabled();
            d->close();
        });
        runOn({"APP", "トリガー", "DBTR"}, "dxEditTrigger");
        QVERIFY(seen.database);
        QVERIFY(seen.after);
        QVERIFY(seen.listShown);
        QVERIFY(!seen.extendShown);
        QCOMPARE(seen.rows, 18);
        QCOMPARE(seen.ticked, (QStringList{"LOGON", "SERVERERROR"}));
        // Events of a database trigger are joined with a line end followed by OR, unlike the table
        // events, where OR stands before the line end.
        QVERIFY2(
            seen.sql.startsWith(QStringLiteral(
                "CREATE OR REPLACE TRIGGER APP.DBTR AFTER \r\nLOGON\r\nOR SERVERERROR \r\nON DATABASE \r\n")),
            qPrintable(seen.sql));
        QCOMPARE(seen.beforeRows, 16);
        QCOMPARE(seen.tickedBefore, QStringList());
        QVERIFY(seen.modified);
        QVERIFY(seen.applyEnabled);
        QCOMPARE(m_boxes, QStringList{QStringLiteral("トリガーの定義が変更されています。保存しますか？")});
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Trigger));
    }

    // An INSTEAD OF trigger on another schema's view; a schema trigger on another schema
    // keeps that schema (not its owner's), with its events.
    void viewAndSchemaTriggersLoad()
    {
        // Both triggers are opened for reference with dxRefTrigger, one window after the other,
        // and seen.sql is filled twice; its first value is checked before the second window opens.
        struct
        {
            bool view = false;
            QString viewSchema;
            QString viewName;
            bool timingHidden = false;
            bool updateHidden = false;
            QString sql;
        } seen;
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            seen.view = d->rbTriggerOn2->isChecked();
            seen.viewSchema = d->cmbVSchema->currentText();
            seen.viewName = d->cmbVName->currentText();
            // INSTEAD OF takes the place of BEFORE and AFTER, so both timing buttons are hidden,
            // and the list of update columns has no use for a view, so its check box is hidden
            // too.
            seen.timingHidden = d->rbTiming1->isHidden() && d->rbTiming2->isHidden();
            seen.updateHidden = d->cbEvent3->isHidden();
            seen.sql = d->edtSQL->text();
        });
        runOn({"APP", "トリガー", "VTR"}, "dxRefTrigger");
        QVERIFY(seen.view);
        QCOMPARE(seen.viewSchema, QStringLiteral("APP1"));
        QCOMPARE(seen.viewName, QStringLiteral("V"));
        QVERIFY(seen.timingHidden);
        QVERIFY(seen.updateHidden);
        QVERIFY2(seen.sql.startsWith(QStringLiteral(
                     "CREATE OR REPLACE TRIGGER APP.VTR INSTEAD OF \r\nINSERT \r\nON APP1.V \r\n")),
                 qPrintable(seen.sql));

        QString schema;
        QStringList ticked;
        int rows = 0;
        // The schema is read from cmbSchema, the control for the schema the trigger watches. It
        // must say APP1 although the trigger was opened under APP.
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            schema = d->cmbSchema->currentText();
            ticked = rowsWith(d->dxEventList1, QStringLiteral("True"));
            rows = d->dxEventList1->topLevelItemCount();
            seen.sql = d->edtSQL->text();
        });
        runOn({"APP", "トリガー", "STR"}, "dxRefTrigger");
        QCOMPARE(schema, QStringLiteral("APP1"));
        // The number of rows depends on the target and the timing: 17 for AFTER on a schema here,
        // 18 for AFTER on a database, and 15 and 16 for the same two with BEFORE in create mode.
        QCOMPARE(rows, 17);
        QCOMPARE(ticked, (QStringList{"CREATE", "DROP"}));
        QVERIFY2(seen.sql.contains(QStringLiteral("AFTER \r\nCREATE\r\nOR DROP \r\nON APP1.SCHEMA \r\n")),
                 qPrintable(seen.sql));
        QCOMPARE(m_boxes, QStringList());
    }

    // Create mode: the window's defaults, a typed name upper-cased, the CREATE followed by
    // exactly the ALTER ... ENABLE, the node in the tree, and the trigger fires.
    void createModeCreatesAFiringTrigger()
    {
        // The folder is opened before the trigger exists, so the later lookup shows that the
        // designer added the node to a list already loaded.
        QTreeWidgetItem *folder = openPath(m_ws, {"APP", "トリガー"});
        QVERIFY(folder);
        struct
        {
            bool nameEditable = false;
            QString tableOwner;
            QString table;
            bool before = false;
            bool anyEvent = true;
            bool replace = true;
            bool possibleUse = true;
            bool possibleUseEnabled = true;
            int schemaRows = 0;
            int databaseRows = 0;
            QString typed;
        } seen;
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            // The defaults are read before the first control is touched.
            seen.nameEditable = !d->edtTrName->isReadOnly();
            seen.tableOwner = d->cmbTSchema->currentText();
            seen.table = d->cmbTName->currentText();
            seen.before = d->rbTiming1->isChecked();
            seen.anyEvent = d->cbEvent1->isChecked() || d->cbEvent2->isChecked() || d->cbEvent3->isChecked();
            seen.replace = d->cbReplace->isChecked();
            seen.possibleUse = d->cbPossibleUse->isChecked();
            seen.possibleUseEnabled = d->cbPossibleUse->isEnabled();
            seen.schemaRows = d->dxEventList1->topLevelItemCount();
            seen.databaseRows = d->dxEventList2->topLevelItemCount();
            // The name is typed key by key instead of set, because the upper-casing is to be seen
            // on typed input: trnew must read TRNEW.
            QTest::keyClicks(d->edtTrName, QStringLiteral("trnew"));
            seen.typed = d->edtTrName->text();
            choose(d->cmbTName, QStringLiteral("T"));
            d->cbEvent1->click();
            // The body uses :new, which Oracle accepts in row triggers only, so FOR EACH ROW has
            // to be ticked.
            d->cbRowTrigger->click();
            d->edtTrigger->setText(QStringLiteral("BEGIN\r\n  INSERT INTO log VALUES (:new.a);\r\nEND;"));
            d->btnCreate->click();
        });
        runOn({"APP", "トリガー"}, "dxNewTrigger");
        QVERIFY(seen.nameEditable);
        QCOMPARE(seen.tableOwner, QStringLiteral("APP"));
        QCOMPARE(seen.table, QStringLiteral("LOG"));
        QVERIFY(seen.before);
        QVERIFY(!seen.anyEvent);
        QVERIFY(!seen.replace);
        QVERIFY(!seen.possibleUse);
        QVERIFY(!seen.possibleUseEnabled);
        QCOMPARE(seen.schemaRows, 15);
        QCOMPARE(seen.databaseRows, 16);
        QCOMPARE(seen.typed, QStringLiteral("TRNEW"));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("トリガーを作成しますか？")});
        // The box 置換 is unticked, so the statement has no OR REPLACE. The ALTER says ENABLE
        // although the box 使用可能 is unticked and disabled in create mode. The CREATE writes the
        // names bare, the ALTER in quotes.
        QCOMPARE(m_sent,
                 (QStringList{QStringLiteral("CREATE TRIGGER APP.TRNEW BEFORE \r\nINSERT \r\nON APP.T "
                                             "\r\nFOR EACH ROW \r\nBEGIN\r\n  INSERT INTO log VALUES "
                                             "(:new.a);\r\nEND;\r\n"),
                              QStringLiteral("ALTER TRIGGER \"APP\".\"TRNEW\" ENABLE ")}));
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Trigger));
        QCOMPARE(status(QStringLiteral("APP"), QStringLiteral("TRNEW")), QStringLiteral("VALID"));
        // Searched in the folder opened at the start. The new node must also be the current one of
        // the tree.
        QTreeWidgetItem *node = childNamed(folder, QStringLiteral("TRNEW"));
        QVERIFY(node);
        QCOMPARE(node->text(TfmSQLChild::dxObjNameST), QStringLiteral("TRNEW"));
        QCOMPARE(m_ws->dxObjTree->currentItem(), node);

        // The row sets a to 42, and TRNEW copies that value into LOG. TR1 fires for this insert as
        // well, as 42 is above 0, but its body does nothing. The count runs in the same session
        // before the rollback, which then removes both rows.
        app(QStringLiteral("INSERT INTO t (a) VALUES (42)"));
        QCOMPARE(scalar(*m_app, QStringLiteral("SELECT COUNT(*) FROM log WHERE n = 42")),
                 QStringLiteral("1"));
        app(QStringLiteral("ROLLBACK"));
    }

    // A body that does not compile is saved all the same: its errors listed, "無効" in red
    // and the node marked invalid; the window stays open in edit mode.
    void bodyWithErrorsIsSaved()
    {
        struct
        {
            QStringList errors;
            bool errorsShown = false;
            QString status;
            bool red = false;
            bool open = false;
        } seen;
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            // x is not declared, so the body fails to compile while the statement itself is
            // accepted by the server.
            d->edtTrigger->setText(QStringLiteral("BEGIN\r\n  x := 1;\r\nEND;"));
            // In edit mode the apply button starts disabled and a disabled button ignores click(),
            // so the change is marked before the button is pressed.
            d->markModified();
            d->btnCreate->click();
            seen.errors = d->edtError->text().split(kCrLf);
            seen.errorsShown = !d->Panel5->isHidden();
            seen.status = d->lblStatus->text();
            seen.red = d->lblStatus->palette().color(QPalette::WindowText) == QColor(Qt::red);
            seen.open = d->isVisible();
        });
        runOn({"APP", "トリガー", "TR2"}, "dxEditTrigger");
        QCOMPARE(m_boxes, QStringList{QStringLiteral("トリガーを更新しますか？")});
        // The CREATE and the ALTER are both sent: a body with compile errors does not stop the
        // second step.
        QCOMPARE(m_sent.size(), 2);
        QCOMPARE(m_sent[1], QStringLiteral("ALTER TRIGGER \"APP\".\"TR2\" ENABLE "));
        QVERIFY(seen.errorsShown);
        QVERIFY2(seen.errors.value(0).startsWith(QStringLiteral("Error!! ")),
                 qPrintable(seen.errors.join(u'|')));
        // value(2) returns an empty string for a missing line as well as for a blank one, so this
        // holds if the list has ended by the third line.
        QCOMPARE(seen.errors.value(2), QString());
        QCOMPARE(seen.status, QStringLiteral("無効"));
        QVERIFY(seen.red);
        QVERIFY(seen.open);
        QCOMPARE(status(QStringLiteral("APP"), QStringLiteral("TR2")), QStringLiteral("INVALID"));
        // The node is reached by its plain name TR2, although the text it shows now has the mark
        // for invalid behind it.
        QTreeWidgetItem *node = openPath(m_ws, {"APP", "トリガー", "TR2"});
        QVERIFY(node);
        QCOMPARE(node->text(TfmSQLChild::dxObjNameST), QStringLiteral("TR2 （無効）"));
        QCOMPARE(node->text(TfmSQLChild::dxObjRemarks1), QStringLiteral("無効"));
        // Gives TR2 a valid body again, because editDisablesTrigger() opens and applies it later.
        app(QStringLiteral("CREATE OR REPLACE TRIGGER tr2 AFTER DELETE ON t\nBEGIN\n  NULL;\nEND;"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("kind"); // the target: table, sys, schema
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page");
        // The number at the end of a row is the page that must be in front after the refusal: 0 is
        // the first page, 1 the second.
        QTest::newRow("table of SYS")
            << "SYSTEM"
            << "sys" << QStringLiteral("SYSスキーマ表へのトリガー作成はできません。") << 1;
        QTest::newRow("schema trigger without event")
            << "SYSTEM"
            << "schema" << QStringLiteral("イベントが選択されていません。") << 1;
        QTest::newRow("database trigger without event")
            << "SYSTEM"
            << "database" << QStringLiteral("イベントが選択されていません。") << 1;
        // The trigger is to go into the user's own schema, yet the right is asked for, since the
        // designer also sends an ALTER TRIGGER.
        QTest::newRow("no ALTER ANY TRIGGER") << "APP"
                                              << "table" << objmsg::kPrivilegeMissing << 0;
        QTest::newRow("empty name") << "SYSTEM"
                                    << "empty" << objmsg::kNameEmpty << 0;
        // TR1 exists since initTestCase(), so using its name again in the schema APP must be
        // refused.
        QTest::newRow("name in use") << "SYSTEM"
                                     << "in use" << objmsg::nameInUse(QStringLiteral("TR1")) << 0;
    }

    // Each refusal shows its text on its page before anything is sent.
    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(int, page);
        // The worksheet from init() belongs to SYSTEM; other users sign on with their name in
        // lower case as password, which fits how initTestCase() created them.
        if (user != QLatin1String("SYSTEM"))
            reopen(user, user.toLower());
        int shownPage = -1;
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            // Starts on the third page, so a change to the first or second page can only come from
            // the refusal.
            d->pgcTrigger->setCurrentIndex(2);
            d->edtTrName->setText(kind == QLatin1String("empty")    ? QString()
                                  : kind == QLatin1String("quote")  ? QStringLiteral("\"")
                                  : kind == QLatin1String("in use") ? QStringLiteral("TR1")
                                                                    : QStringLiteral("TRX"));
            choose(d->cmbTrSchema, QStringLiteral("APP"));
            // The kinds schema and database leave their events unticked, which is the very fault
            // refused there. For sys no event is ticked either, and the message about SYS must
            // still be the one shown. The other kinds tick INSERT, so a missing event is not what
            // stops them.
            if (kind == QLatin1String("sys")) {
                choose(d->cmbTSchema, QStringLiteral("SYS"));
            } else if (kind == QLatin1String("schema")) {
                d->rbTriggerOn3->click();
            } else if (kind == QLatin1String("database")) {
                d->rbTriggerOn4->click();
            } else {
                choose(d->cmbTSchema, QStringLiteral("APP"));
                d->cbEvent1->click();
            }
            // Every kind gets a complete body, which rules it out as the cause of a refusal.
            d->edtTrigger->setText(QStringLiteral("BEGIN NULL; END;"));
            d->btnCreate->click();
            shownPage = d->pgcTrigger->currentIndex();
        });
        // The command is started from the schema node here and not from the trigger folder, so it
        // must work from there as well.
        focus(m_ws, rootNamed(m_ws, QStringLiteral("APP")));
        fmSQLMain->command(QStringLiteral("dxNewTrigger"))->trigger();
        // The question comes first and the refusal second, so the checks run after the user has
        // confirmed. Nothing may have been sent by then.
        QCOMPARE(m_boxes, (QStringList{QStringLiteral("トリガーを作成しますか？"), message}));
        QCOMPARE(m_sent, QStringList());
        if (page > 0 || kind == QLatin1String("empty") || kind == QLatin1String("quote"))
            QCOMPARE(shownPage, page);
    }

    // A read of the UPDATE OF columns that fails leaves the trigger half-loaded: apply
    // stays off with the reason shown, even after a change.
    void halfLoadedTriggerCannotBeApplied()
    {
        // The reads are counted from 0, so 3 stops the fourth one. A read added ahead of
        // DBA_TRIGGER_COLS while loading would shift the count, and this number would have to
        // follow.
        m_failRead = 3; // status, the trigger's row, the table's columns, then DBA_TRIGGER_COLS
        struct
        {
            bool enabled = true;
            bool enabledAfterChange = true;
            bool reason = false;
        } seen;
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            seen.enabled = d->btnCreate->isEnabled();
            seen.reason = d->lblHalfLoaded->isVisible();
            // On a trigger loaded in full, ticking an event would switch apply on. Here it must
            // stay off, or the trigger could be written back without its UPDATE OF columns.
            d->cbEvent2->click();
            seen.enabledAfterChange = d->btnCreate->isEnabled();
        });
        runOn({"APP", "トリガー", "TR1"}, "dxEditTrigger");
        QVERIFY(!seen.enabled);
        QVERIFY(!seen.enabledAfterChange);
        QVERIFY(seen.reason);
        // The failed read is reported once, and the window still opens with the reason on show.
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes[0].contains(QStringLiteral("ORA-20001")), qPrintable(m_boxes[0]));
        QCOMPARE(m_sent, QStringList());
    }

    // The ALTER TRIGGER refused after the CREATE ran: the server's message, the trigger in
    // the tree with its status, and the next apply sends the ALTER alone.
    void alterFailureIsCompletedByTheNextApply()
    {
        QTreeWidgetItem *folder = openPath(m_ws, {"APP", "トリガー"});
        QVERIFY(folder);
        struct
        {
            QStringList firstSent;
            QStringList firstBoxes;
            bool open = false;
            bool listed = false;
            QString preview;
            QStringList secondSent;
        } seen;
        // The steps of an apply are counted from 0: the CREATE is step 0 and the ALTER step 1, so
        // the CREATE goes through and the ALTER fails.
        m_failStep = 1;
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            d->edtTrName->setText(QStringLiteral("TRALT"));
            choose(d->cmbTName, QStringLiteral("T"));
            d->cbEvent2->click();
            d->edtTrigger->setText(QStringLiteral("BEGIN NULL; END;"));
            d->btnCreate->click();
            // Copied at once, because the same lists go on being used by the second apply. The
            // refused ALTER does not appear among the sent statements, so the first list has one
            // entry.
            seen.firstSent = m_sent;
            seen.firstBoxes = m_boxes;
            seen.open = d->isVisible();
            seen.listed = childNamed(folder, QStringLiteral("TRALT")) != nullptr;
            // After the failure the preview must hold what is still to be done, the ALTER alone,
            // and no longer the CREATE, which would now meet an existing trigger.
            seen.preview = d->edtSQL->text();
            // Turns the failure off and empties the record, so that secondSent shows the second
            // click by itself.
            m_failStep = -1;
            m_sent.clear();
            d->btnCreate->click();
            seen.secondSent = m_sent;
        });
        runOn({"APP", "トリガー"}, "dxNewTrigger");
        QCOMPARE(seen.firstSent.size(), 1);
        QVERIFY(seen.firstSent[0].startsWith(QStringLiteral("CREATE TRIGGER APP.TRALT BEFORE \r\nDELETE ")));
        // The first box is the question before the apply and the second the server's message.
        QCOMPARE(seen.firstBoxes.size(), 2);
        QVERIFY2(seen.firstBoxes[1].contains(QStringLiteral("ORA-20002")), qPrintable(seen.firstBoxes[1]));
        QVERIFY(seen.open);
        QVERIFY(seen.listed);
        const QString alter = QStringLiteral("ALTER TRIGGER \"APP\".\"TRALT\" ENABLE ");
        QCOMPARE(seen.preview, previewOfSteps({{alter, false}}));
        QCOMPARE(seen.secondSent, QStringList{alter});
        // With the last step done the window closes, as it does after an apply that succeeds at
        // once.
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Trigger));
        QCOMPARE(status(QStringLiteral("APP"), QStringLiteral("TRALT")), QStringLiteral("VALID"));
    }

    // Unticking 使用可能 in edit mode disables the trigger.
    void editDisablesTrigger()
    {
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            // TR2 is enabled, so the box starts ticked and one click unticks it.
            d->cbPossibleUse->click();
            d->btnCreate->click();
        });
        runOn({"APP", "トリガー", "TR2"}, "dxEditTrigger");
        // The ALTER is the second statement sent. value() gives an empty string if there were
        // fewer, so the comparison fails instead of reading past the end.
        QCOMPARE(m_sent.value(1), QStringLiteral("ALTER TRIGGER \"APP\".\"TR2\" DISABLE "));
        QCOMPARE(value(QStringLiteral(
                     "SELECT STATUS FROM DBA_TRIGGERS WHERE OWNER = 'APP' AND TRIGGER_NAME = 'TR2'")),
                 QStringLiteral("DISABLED"));
        bool possibleUse = true;
        // Opened a second time to see that the stored state is loaded into the box. The variable
        // starts as true, so the check cannot pass without the callback.
        whenShown<TfmTrigger>([&](TfmTrigger *d) { possibleUse = d->cbPossibleUse->isChecked(); });
        runOn({"APP", "トリガー", "TR2"}, "dxRefTrigger");
        QVERIFY(!possibleUse);
        // Enables TR2 again, as initTestCase() left it.
        sys(QStringLiteral("ALTER TRIGGER app.tr2 ENABLE"));
    }

    // Created hidden in reference mode, the designer holds the whole CREATE OR REPLACE
    // TRIGGER statement; unticking 置換 and ticking it again regenerates it; closing asks
    // nothing.
    void hiddenReference()
    {
        // No tree command runs here, so the schema, the object and the mode are set on the
        // worksheet by hand before the designer is made from it.
        m_ws->SelectedSchema = QStringLiteral("APP");
        m_ws->SelectedObject = QStringLiteral("TR1");
        m_ws->EditorMode = objcmd::ReferenceMode;
        // A QPointer turns null when its object is deleted. The delete further down is therefore
        // harmless whether or not close() has already removed the window.
        QPointer<TfmDesigner> d = objcmd::createDesigner(objcmd::DesignerKind::Trigger, m_ws, m_ws);
        QVERIFY(d);
        auto *trigger = qobject_cast<TfmTrigger *>(d.data());
        QVERIFY(trigger);
        QVERIFY(!trigger->isVisible());
        const QString whole = trigger->edtSQL->text();
        QVERIFY2(whole.startsWith(
                     QStringLiteral("CREATE OR REPLACE TRIGGER APP.TR1 BEFORE \r\nINSERT OR \r\nUPDATE "
                                    "OF A, B \r\n")),
                 qPrintable(whole));
        // The new text must be built from the loaded state without touching the rest: ticking the
        // box again has to give the identical statement.
        trigger->cbReplace->setChecked(false);
        QVERIFY(trigger->edtSQL->text().startsWith(QStringLiteral("CREATE TRIGGER APP.TR1 ")));
        trigger->cbReplace->setChecked(true);
        QCOMPARE(trigger->edtSQL->text(), whole);
        d->close();
        delete d.data();
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Trigger));

        // The same source by way of the function for hidden reads. It must match the text of the
        // designer above and leave no designer registered behind.
        const std::optional<objcmd::HiddenSource> hidden = objcmd::readHiddenDesigner(
            objcmd::DesignerKind::Trigger, m_ws, m_ws, QStringLiteral("TR1"), objcmd::HiddenSource{});
        QVERIFY(hidden);
        QVERIFY(!hidden->halfLoaded);
        QCOMPARE(hidden->text, whole);
        QCOMPARE(m_boxes, QStringList());
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Trigger));
    }

    // Tab leaves the name for the owner; Esc closes a window left unchanged without a
    // question, and asks once something was typed.
    void tabAndEsc()
    {
        // Cancel for the first question, then No for those after it. The first window below asks
        // nothing, so both answers are left for the second one.
        QList<MessageBoxes::Answer> answers{MessageBoxes::Answer::Cancel};
        MessageBoxes::setResponder([&](const MessageBoxes::Request &r) {
            m_boxes.append(r.text);
            return answers.isEmpty() ? MessageBoxes::Answer::No : answers.takeFirst();
        });
        struct
        {
            QString afterTab;
            bool openAfterEsc = true;
        } seen;
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            // Keyboard focus belongs to the active window, so the window is made active before
            // focus is set and read.
            QApplication::setActiveWindow(d);
            d->edtTrName->setFocus();
            QTest::keyClick(d->edtTrName, Qt::Key_Tab);
            if (QWidget *w = QApplication::focusWidget())
                seen.afterTab = w->objectName();
            // Escape is sent to the combo box that Tab has reached, so the key must get from a
            // control to the window.
            QTest::keyClick(d->cmbTrSchema, Qt::Key_Escape);
            seen.openAfterEsc = d->isVisible();
        });
        runOn({"APP", "トリガー"}, "dxNewTrigger");
        QCOMPARE(seen.afterTab, QStringLiteral("cmbTrSchema"));
        QVERIFY(!seen.openAfterEsc);
        QCOMPARE(m_boxes, QStringList());

        bool openAfterCancel = false;
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            QApplication::setActiveWindow(d);
            d->edtTrName->setFocus();
            QTest::keyClicks(d->edtTrName, QStringLiteral("x"));
            // The first Escape meets Cancel and the window must stay. The second meets No, so the
            // window closes and the typed name is dropped; hence the same question twice.
            QTest::keyClick(d->edtTrName, Qt::Key_Escape);
            openAfterCancel = d->isVisible();
            QTest::keyClick(d->edtTrName, Qt::Key_Escape);
        });
        runOn({"APP", "トリガー"}, "dxNewTrigger");
        QVERIFY(openAfterCancel);
        const QString question = QStringLiteral("トリガーの定義が変更されています。保存しますか？");
        QCOMPARE(m_boxes, (QStringList{question, question}));
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Trigger));
    }

    // The column grid follows フィールドの更新 and the chosen table; a ticked cell is a column
    // of UPDATE OF; unticking フィールドの更新 empties the grid and ticking it lists every column
    // unticked again.
    void columnGridFollowsTheTable()
    {
        struct
        {
            QStringList first;
            QStringList afterTable;
            QString sql;
            // Starts at -1, so an empty grid, which counts 0, can be told from a callback that
            // never ran.
            int afterUntick = -1;
            QStringList ticked;
            int rows = 0;
        } seen;
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            d->pgcTrigger->setCurrentWidget(d->TabSheet2);
            // Ticking the box fills the grid for the preselected table LOG, whose one column is N.
            d->cbEvent3->click();
            seen.first = startValues(d->dxTrigger).keys();
            choose(d->cmbTName, QStringLiteral("T"));
            seen.afterTable = startValues(d->dxTrigger).keys();
            // Lets the event loop run, so the refilled grid is laid out before clickCheck() asks
            // for the place of a row.
            QTest::qWait(20);
            clickCheck(d->dxTrigger, QStringLiteral("B"));
            seen.sql = d->edtSQL->text();
            // The tick on B must not be remembered: the grid goes to 0 rows and comes back with 3,
            // none of them ticked.
            d->cbEvent3->click();
            seen.afterUntick = d->dxTrigger->topLevelItemCount();
            d->cbEvent3->click();
            seen.rows = d->dxTrigger->topLevelItemCount();
            seen.ticked = rowsWith(d->dxTrigger, QStringLiteral("Y"));
        });
        runOn({"APP", "トリガー"}, "dxNewTrigger");
        QCOMPARE(seen.first, QStringList{QStringLiteral("N")});
        QCOMPARE(seen.afterTable, (QStringList{"A", "B", "C"}));
        QVERIFY2(seen.sql.contains(QStringLiteral("BEFORE \r\nUPDATE OF B \r\nON APP.T ")),
                 qPrintable(seen.sql));
        QCOMPARE(seen.afterUntick, 0);
        QCOMPARE(seen.rows, 3);
        QCOMPARE(seen.ticked, QStringList());
    }

    // The condition editor reads "//" as a line comment, in navy italic; the body editor
    // keeps the main definition, where "//" is no comment.
    void conditionEditorHighlighting()
    {
        struct
        {
            int condition = -1;
            int body = -1;
            QColor color;
            bool italic = false;
            QColor reserved;
        } seen;
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            // Returns the style number of the last character, here the e of note, which lies
            // behind the "//". It tells a comment from an ordinary identifier without looking at
            // colours.
            const auto styleOfLast = [](QsciScintilla *editor, const QString &text) {
                editor->setText(text);
                const int length = int(editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
                // Styling otherwise waits until the editor needs it for painting. Asking for it
                // over the whole text makes the style readable at once, and the last position is
                // length - 1.
                editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, long(length));
                return int(editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, ulong(length - 1)));
            };
            d->cbRowTrigger->click();
            seen.condition = styleOfLast(d->edtRowTrigger, QStringLiteral("x > 0 // note"));
            seen.body = styleOfLast(d->edtTrigger, QStringLiteral("x > 0 // note"));
            // The colours are read from the condition editor's own lexer, so they can differ from
            // those of the body editor.
            seen.color = d->TriggerParser->color(SqlLexer::tcomment);
            seen.italic = d->TriggerParser->font(SqlLexer::tcomment).italic();
            seen.reserved = d->TriggerParser->color(SqlLexer::tresword);
        });
        runOn({"APP", "トリガー"}, "dxNewTrigger");
        QCOMPARE(seen.condition, int(SqlLexer::tcomment));
        QCOMPARE(seen.body, int(SqlLexer::tident));
        QCOMPARE(seen.color, QColor(0, 0, 128));
        QVERIFY(seen.italic);
        QCOMPARE(seen.reserved, QColor(0, 0, 255));
    }

    // F3 on any control searches the body editor (the find dialog's target 5).
    void f3SearchesTheBody()
    {
        // F3 repeats the stored search, so the text to find is written to the settings before the
        // window opens.
        SearchFields fields;
        fields.SearchString = QStringLiteral("NULL");
        QVERIFY(SearchSettings::write(fields));
        struct
        {
            QString selected;
            int target = -1;
        } seen;
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            QApplication::setActiveWindow(d);
            // The search runs from the cursor, so it is put at the start; NULL stands behind it on
            // the second line of the body.
            d->edtTrigger->setCursorPosition(0, 0);
            d->pgcTrigger->setCurrentWidget(d->TabSheet2);
            // Focus is on a radio button of another page when the key is pressed, so the window
            // itself has to route F3 to the body editor.
            d->rbTiming1->setFocus();
            QTest::keyClick(d->rbTiming1, Qt::Key_F3);
            seen.selected = d->edtTrigger->selectedText();
            seen.target = SearchTarget;
        });
        runOn({"APP", "トリガー", "TR1"}, "dxEditTrigger");
        QCOMPARE(seen.selected, QStringLiteral("NULL"));
        QCOMPARE(seen.target, 5);
    }

    // At its default size every page fits: visiting them leaves the window as it is.
    void pagesKeepTheWindowSize()
    {
        QList<QSize> sizes;
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            d->resize(560, 679);
            // Size changes caused by a layout arrive through the event loop, so each step waits
            // before the size is read.
            QTest::qWait(20);
            // The second page comes up again at the end, which also catches a change that shows on
            // returning to a page. These four sizes and the one after btnSQL make the five
            // compared below.
            for (QWidget *page : {d->TabSheet2, d->TabSheet3, d->TabSheet1, d->TabSheet2}) {
                d->pgcTrigger->setCurrentWidget(page);
                QTest::qWait(20);
                sizes << d->size();
            }
            d->btnSQL->click();
            QTest::qWait(20);
            sizes << d->size();
        });
        runOn({"APP", "トリガー", "TR1"}, "dxEditTrigger");
        QCOMPARE(sizes, QList<QSize>(5, QSize(560, 679)));
    }

    // The page "イベント" of a schema trigger, saved as a picture; every control that shows
    // lies inside the window.
    void screenshotSchemaTriggerEvents()
    {
        whenShown<TfmTrigger>([&](TfmTrigger *d) {
            d->resize(560, 679);
            d->pgcTrigger->setCurrentWidget(d->TabSheet2);
            QTest::qWait(50);
            const QRect window = d->rect();
            // findChildren() also returns nested controls, whose positions are relative to their
            // own parents; mapTo() converts them to window coordinates before the comparison.
            // Controls on pages not in front are not visible and are passed over.
            for (QWidget *w : d->findChildren<QWidget *>())
                if (w->isVisible())
                    QVERIFY2(window.contains(QRect(w->mapTo(d, QPoint(0, 0)), w->size())),
                             qPrintable(w->objectName()));
            // The picture goes into a folder next to the test program. mkpath() succeeds if the
            // folder exists already, so repeated runs overwrite the same file.
            const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
            QDir().mkpath(folder);
            QVERIFY(d->grab().save(folder + QStringLiteral("/trigger-schema-events.png")));
        });
        runOn({"APP", "トリガー", "STR"}, "dxEditTrigger");
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() +
                              QStringLiteral("/screenshots/trigger-schema-events.png")));
    }
};

// This test needs widgets and therefore a full QApplication, so it runs on whichever Qt platform
// the environment selects.
QTEST_MAIN(TestTriggerDesigner)
#include "tst_trigger_designer.moc"
