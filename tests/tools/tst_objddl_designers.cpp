// The object source window's kinds whose text comes from a designer created hidden
// (tables, clusters, types, triggers, users), on the embedded engine: run from the main window's
// commands on the tree's nodes as the user does, checked by the script the window
// shows, by what running that script creates, and by the worksheet's fields afterwards.

#include "../browser/TreeNodes.h"
#include "../worksheet/WorksheetFixture.h"

#include "core/IdentifierQuoting.h"
#include "designers/code/Trigger.h"
#include "designers/code/UType.h"
#include "designers/schema/Cluster.h"
#include "designers/security/Profile.h"
#include "designers/security/Role.h"
#include "designers/security/User.h"
#include "designers/table/Table.h"
#include "objcmd/Designer.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/ToolWindows.h"
#include "sqltext/ScriptSplitter.h"
#include "tools/ObjDdl.h"

#include <QtTest>

using namespace treenodes;
using namespace worksheettest;
using objcmd::ToolWindowKind;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kEmpTrigger = QStringLiteral(
    "CREATE OR REPLACE TRIGGER scott.emp_trg BEFORE INSERT OR UPDATE OF sal ON scott.emp FOR EACH "
    "ROW WHEN (new.sal > 0)\nBEGIN\n  :new.ename := UPPER(:new.ename);\nEND;");

TfmObjDdl *shownWindow()
{
    auto *w = qobject_cast<TfmObjDdl *>(objcmd::toolWindow(ToolWindowKind::ObjectSource));
    return w && w->isVisible() ? w : nullptr;
}

// The lines of a script that hold only "/": one per block.
int blockCount(const QString &script)
{
    return int(script.split(kCrLf).count(QStringLiteral("/")));
}

// The designers' windows still alive anywhere.
int designersAlive()
{
    int count = 0;
    for (QWidget *w : QApplication::allWidgets())
        if (qobject_cast<TfmDesigner *>(w))
            ++count;
    return count;
}

} // namespace

class TestObjDdlDesigners : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    bool m_shown = false;
    QString m_caption;
    QString m_text;
    // Asked before each read of a hidden designer's definition with the object it
    // reads; a non-empty answer fails that read.
    std::function<QString(const QString &object, int read)> m_onRead;

    void sql(const QString &text) { m_system->executeDirect(text); }

    QTreeWidgetItem *focusFolder(const QString &kind)
    {
        return treenodes::focusFolder(m_ws, QStringLiteral("SCOTT"), kind);
    }

    QTreeWidgetItem *focusObject(const QString &kind, const QString &name)
    {
        return treenodes::focusObject(m_ws, QStringLiteral("SCOTT"), kind, name);
    }

    // Focuses the folder (name empty) or the object of the kind.
    bool focusNode(const QString &kind, const QString &name)
    {
        return name.isEmpty() ? focusFolder(kind) != nullptr : focusObject(kind, name) != nullptr;
    }

    void reopenWorksheet()
    {
        closeCaseWorksheet();
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
    }

    // Runs a command as the main window does and takes what the window shows.
    void run(const char *command)
    {
        m_shown = false;
        m_caption.clear();
        m_text.clear();
        QTimer probe;
        probe.setInterval(5);
        connect(&probe, &QTimer::timeout, this, [&] {
            TfmObjDdl *w = shownWindow();
            if (!w)
                return;
            probe.stop();
            m_shown = true;
            m_caption = w->windowTitle();
            m_text = w->edtDDL->text();
            w->close();
        });
        probe.start();
        QAction *action = fmSQLMain->command(QString::fromLatin1(command));
        QVERIFY2(action && action->isEnabled(), command);
        action->trigger();
        QVERIFY(!objcmd::toolWindow(ToolWindowKind::ObjectSource));
        QVERIFY(m_ws);
        QVERIFY(m_ws->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // Every designer the run made is gone with it.
        QCOMPARE(designersAlive(), 0);
        for (auto kind :
             {objcmd::DesignerKind::Table, objcmd::DesignerKind::Type, objcmd::DesignerKind::Cluster,
              objcmd::DesignerKind::User, objcmd::DesignerKind::Role, objcmd::DesignerKind::Profile,
              objcmd::DesignerKind::Trigger})
            QVERIFY(!designerGlobal(kind));
    }

    // The text of the object's designer opened hidden in reference mode, as a test
    // reads it.
    QString designerText(objcmd::DesignerKind kind, const QString &name)
    {
        m_ws->EditorMode = objcmd::ReferenceMode;
        m_ws->SelectedSchema = QStringLiteral("SCOTT");
        m_ws->SelectedObject = name;
        QPointer<TfmDesigner> d = objcmd::createDesigner(kind, m_ws, m_ws);
        if (!d)
            return QString();
        const QString text = d->edtSQL->text().trimmed();
        d->close();
        delete d.data();
        return text;
    }

    // Runs the script's statements on SYSTEM's session, as a user runs it.
    void runScript(const QString &script)
    {
        OraQuery q(m_system.get());
        for (const sqltext::ScriptItem &item : sqltext::ScriptSplitter::split(script)) {
            if (item.codeStart < 0)
                continue;
            q.setSql(script.mid(item.start, item.end - item.start));
            q.execute();
        }
    }

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        m_sid = newDatabaseWithScott();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        // The schema's three tables, named so that each head is tested: a key, a check
        // and comments; a global temporary table; a lower-case name.
        sql(QStringLiteral("CREATE TABLE scott.emp (empno NUMBER(4) CONSTRAINT pk_emp PRIMARY KEY, "
                           "ename VARCHAR2(10), sal NUMBER(7, 2) CONSTRAINT ck_sal CHECK (sal > 0))"));
        sql(QStringLiteral("COMMENT ON TABLE scott.emp IS '社員'"));
        sql(QStringLiteral("COMMENT ON COLUMN scott.emp.ename IS '氏名'"));
        sql(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE scott.gtt (a NUMBER) ON COMMIT PRESERVE ROWS"));
        sql(QStringLiteral("CREATE TABLE scott.\"low\" (a NUMBER)"));
        sql(QStringLiteral("CREATE CLUSTER scott.clu (k NUMBER(5))"));
        sql(QStringLiteral("CREATE TYPE scott.num_list AS VARRAY(10) OF NUMBER"));
        sql(QStringLiteral("CREATE TYPE scott.name_tab AS TABLE OF VARCHAR2(30)"));
        sql(QStringLiteral("CREATE TYPE scott.pt AS OBJECT (x NUMBER, MEMBER FUNCTION norm RETURN NUMBER)"));
        sql(QStringLiteral("CREATE TYPE BODY scott.pt IS\n"
                           "  MEMBER FUNCTION norm RETURN NUMBER IS\n"
                           "  BEGIN\n"
                           "    RETURN x;\n"
                           "  END;\n"
                           "END;"));
        sql(kEmpTrigger);
        TfmTable::registerDesigner();
        TfmCluster::registerDesigner();
        TypeDesigner::registerCommands();
        TfmUser::registerDesigner();
        TfmTrigger::registerCommands();
        TfmRole::registerDesigner();
        TfmProfile::registerDesigner();
        registerObjectSourceWindow();
        TfmDesigner::setFailureHook([this](TfmDesigner::FailurePoint point, int index, const QString &) {
            if (point != TfmDesigner::FailurePoint::Read || !m_onRead || !m_ws)
                return QString();
            return m_onRead(m_ws->SelectedObject, index);
        });
    }

    void init()
    {
        m_boxes.clear();
        recordBoxes(&m_boxes);
        m_onRead = {};
        ObjectSourceKind = 0;
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
    }

    void cleanup()
    {
        m_onRead = {};
        closeCaseWorksheet();
    }

    void cleanupTestCase()
    {
        TfmDesigner::setFailureHook({});
        MessageBoxes::setResponder({});
        objcmd::registerToolWindow(ToolWindowKind::ObjectSource, {});
        releaseShell();
    }

    void commands_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name"); // empty: the folder
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("table") << "TABLE"
                               << "EMP" << QByteArray("dxDdlTable") << "オブジェクトソース - SCOTT.EMP";
        QTest::newRow("table folder")
            << "TABLE"
            << "" << QByteArray("dxDdlTable") << "オブジェクトソース - SCOTT テーブル";
        QTest::newRow("varray") << "VARRAY"
                                << "NUM_LIST" << QByteArray("dxDdlVArray")
                                << "オブジェクトソース - SCOTT.NUM_LIST";
        QTest::newRow("nested table")
            << "NESTED TABLE"
            << "NAME_TAB" << QByteArray("dxDdlNestTbl") << "オブジェクトソース - SCOTT.NAME_TAB";
        QTest::newRow("object type") << "OBJECT TYPE"
                                     << "PT" << QByteArray("dxDdlUType") << "オブジェクトソース - SCOTT.PT";
        QTest::newRow("cluster") << "CLUSTER"
                                 << "CLU" << QByteArray("dxDdlCluster") << "オブジェクトソース - SCOTT.CLU";
        QTest::newRow("trigger") << "TRIGGER"
                                 << "EMP_TRG" << QByteArray("dxDdlTrigger")
                                 << "オブジェクトソース - SCOTT.EMP_TRG";
    }

    // The entries of the connected kinds are enabled on their nodes and open the
    // window for their kind.
    void commands()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QByteArray, command);
        QVERIFY(focusNode(kind, name));
        run(command.constData());
        QVERIFY(m_shown);
        QTEST(m_caption, "caption");
        QVERIFY2(m_text.startsWith(QStringLiteral("CREATE ")), qPrintable(m_text));
        QVERIFY(m_text.endsWith(kCrLf + QStringLiteral("/")));
        QVERIFY(m_boxes.isEmpty());
    }

    // One table: the designer's columns, key and comments in one statement block under
    // the window's head; the worksheet's fields as the run leaves them. The designer
    // loads no CHECK constraint of a table, so the block holds none either.
    void tableWithKeyAndComments()
    {
        const QString designer = designerText(objcmd::DesignerKind::Table, QStringLiteral("EMP"));
        QVERIFY(focusObject(QStringLiteral("TABLE"), QStringLiteral("EMP")));
        m_ws->EditorMode = 0;
        run("dxDdlTable");
        QVERIFY(m_shown);
        QVERIFY2(m_text.startsWith(QStringLiteral("CREATE TABLE SCOTT.EMP(")), qPrintable(m_text));
        for (const char *part :
             {"CONSTRAINT PK_EMP PRIMARY KEY(EMPNO)", "SAL NUMBER(7, 2)",
              "COMMENT ON TABLE SCOTT.EMP IS '社員'", "COMMENT ON COLUMN SCOTT.EMP.ENAME IS '氏名'"})
            QVERIFY2(m_text.contains(QString::fromUtf8(part)), qPrintable(m_text));
        QVERIFY(m_text.endsWith(QStringLiteral(";\r\n/")));
        QCOMPARE(blockCount(m_text), 1);
        QCOMPARE(m_text, designer + QStringLiteral(";\r\n/"));
        QVERIFY(m_boxes.isEmpty());
        // EditorMode stays as the designer had it; the selection follows the node again.
        QCOMPARE(m_ws->EditorMode, 3);
        QCOMPARE(m_ws->SelectedSchema, QStringLiteral("SCOTT"));
        QCOMPARE(m_ws->SelectedObject, QStringLiteral("EMP"));
    }

    void tableHeads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("head");
        QTest::newRow("global temporary") << "GTT"
                                          << "CREATE GLOBAL TEMPORARY TABLE SCOTT.GTT(";
        QTest::newRow("lower-case name") << "low"
                                         << "CREATE TABLE SCOTT.\"low\"(";
    }

    void tableHeads()
    {
        QFETCH(QString, name);
        QFETCH(QString, head);
        QVERIFY(focusObject(QStringLiteral("TABLE"), name));
        run("dxDdlTable");
        QVERIFY(m_shown);
        QVERIFY2(m_text.startsWith(head), qPrintable(m_text));
        QCOMPARE(blockCount(m_text), 1);
        QVERIFY(m_boxes.isEmpty());
    }

    // The folder's tables in name order; the script, run after they are dropped,
    // creates them again as they were.
    void tableFolderRecreates()
    {
        QVERIFY(focusFolder(QStringLiteral("TABLE")));
        run("dxDdlTable");
        QVERIFY(m_shown);
        const QString before = m_text;
        QCOMPARE(blockCount(before), 3);
        const qsizetype emp = before.indexOf(QStringLiteral("CREATE TABLE SCOTT.EMP("));
        const qsizetype gtt = before.indexOf(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE SCOTT.GTT("));
        const qsizetype low = before.indexOf(QStringLiteral("CREATE TABLE SCOTT.\"low\"("));
        QVERIFY2(emp == 0 && gtt > emp && low > gtt, qPrintable(before));
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(m_ws->SelectedObject, QString());

        for (const char *table : {"scott.emp", "scott.gtt", "scott.\"low\""})
            sql(QStringLiteral("DROP TABLE ") + QString::fromUtf8(table));
        runScript(before);
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_TABLES WHERE OWNER = 'SCOTT'")),
                 QStringLiteral("3"));
        run("dxDdlTable");
        QVERIFY(m_shown);
        QCOMPARE(m_text, before);
        QVERIFY(m_boxes.isEmpty());
    }

    void types_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name"); // empty: the folder
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("script");
        const QString varray = QStringLiteral("CREATE TYPE SCOTT.NUM_LIST AS \r\nVARRAY(10) OF NUMBER\r\n/");
        const QString nested = QStringLiteral("CREATE TYPE SCOTT.NAME_TAB AS \r\nTABLE OF VARCHAR2(30)\r\n/");
        QTest::newRow("varray") << "VARRAY"
                                << "NUM_LIST" << QByteArray("dxDdlVArray") << varray;
        QTest::newRow("varray folder") << "VARRAY"
                                       << "" << QByteArray("dxDdlVArray") << varray;
        QTest::newRow("nested table") << "NESTED TABLE"
                                      << "NAME_TAB" << QByteArray("dxDdlNestTbl") << nested;
        QTest::newRow("nested table folder") << "NESTED TABLE"
                                             << "" << QByteArray("dxDdlNestTbl") << nested;
    }

    // A collection comes out as its kind, a code block without a ";" added.
    void types()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QByteArray, command);
        QVERIFY(focusNode(kind, name));
        run(command.constData());
        QVERIFY(m_shown);
        QTEST(m_text, "script");
        QVERIFY(m_boxes.isEmpty());
    }

    // An object type keeps its method and its body: the designer's text for rbType3, the
    // body a block of its own, so that the script creates both again.
    void objectTypeWithAMethod()
    {
        const QString designer = designerText(objcmd::DesignerKind::Type, QStringLiteral("PT"));
        const qsizetype bodyAt = designer.indexOf(QStringLiteral("CREATE TYPE BODY"));
        QVERIFY(bodyAt > 0);
        QVERIFY(focusFolder(QStringLiteral("OBJECT TYPE")));
        run("dxDdlUType");
        QVERIFY(m_shown);
        const QString before = m_text;
        QVERIFY2(before.startsWith(QStringLiteral("CREATE TYPE SCOTT.PT AS OBJECT(")), qPrintable(before));
        QVERIFY2(before.contains(QStringLiteral("MEMBER FUNCTION NORM")), qPrintable(before));
        QCOMPARE(before, designer.left(bodyAt).trimmed() + QStringLiteral("\r\n/\r\n\r\n\r\n") +
                             designer.mid(bodyAt) + QStringLiteral("\r\n/"));
        QCOMPARE(blockCount(before), 2);
        QVERIFY(m_boxes.isEmpty());

        sql(QStringLiteral("DROP TYPE scott.pt"));
        runScript(before);
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' "
                                                  "AND OBJECT_NAME = 'PT' AND STATUS = 'VALID'")),
                 QStringLiteral("2"));
        run("dxDdlUType");
        QCOMPARE(m_text, before);
    }

    void cluster()
    {
        const QString designer = designerText(objcmd::DesignerKind::Cluster, QStringLiteral("CLU"));
        QVERIFY(focusFolder(QStringLiteral("CLUSTER")));
        run("dxDdlCluster");
        QVERIFY(m_shown);
        QVERIFY2(m_text.startsWith(QStringLiteral("CREATE CLUSTER SCOTT.CLU")), qPrintable(m_text));
        QCOMPARE(m_text, designer + QStringLiteral(";\r\n/"));
        QVERIFY(m_boxes.isEmpty());
    }

    // A trigger is a code block of its designer's text with 置換 ticked: it starts "CREATE OR
    // REPLACE TRIGGER ", ends in a line "/" without a ";" added, and the script, run after
    // the trigger is dropped, creates it again as it was.
    void trigger()
    {
        // Made again: the tables' run above dropped the table and its trigger with it.
        sql(kEmpTrigger);
        reopenWorksheet();
        const QString designer = designerText(objcmd::DesignerKind::Trigger, QStringLiteral("EMP_TRG"));
        QVERIFY2(
            designer.startsWith(QStringLiteral("CREATE OR REPLACE TRIGGER SCOTT.EMP_TRG BEFORE \r\nINSERT OR "
                                               "\r\nUPDATE OF SAL \r\nON SCOTT.EMP \r\nFOR EACH ROW WHEN")),
            qPrintable(designer));
        QVERIFY(focusFolder(QStringLiteral("TRIGGER")));
        run("dxDdlTrigger");
        QVERIFY(m_shown);
        const QString before = m_text;
        QCOMPARE(before, designer + QStringLiteral("\r\n/"));
        QVERIFY2(before.endsWith(QStringLiteral("\r\nEND;\r\n/")), qPrintable(before));
        QCOMPARE(blockCount(before), 1);
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(m_ws->EditorMode, 3);

        sql(QStringLiteral("DROP TRIGGER scott.emp_trg"));
        runScript(before);
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND "
                                                  "OBJECT_NAME = 'EMP_TRG'")),
                 QStringLiteral("VALID"));
        run("dxDdlTrigger");
        QCOMPARE(m_text, before);
    }

    // A compound trigger, made by a script, comes back under "FOR events ON table" and is made
    // again by its script as it was.
    void compoundTrigger()
    {
        sql(QStringLiteral("CREATE TABLE scott.ct_t (id NUMBER, n NUMBER)"));
        sql(QStringLiteral("CREATE OR REPLACE TRIGGER scott.ct_trg FOR INSERT OR UPDATE ON scott.ct_t\n"
                           "COMPOUND TRIGGER\n  seen PLS_INTEGER := 0;\nBEFORE EACH ROW IS\nBEGIN\n"
                           "  seen := seen + 1;\n  :new.n := seen;\nEND BEFORE EACH ROW;\nEND ct_trg;"));
        reopenWorksheet();
        const QString designer = designerText(objcmd::DesignerKind::Trigger, QStringLiteral("CT_TRG"));
        QVERIFY2(
            designer.startsWith(QStringLiteral("CREATE OR REPLACE TRIGGER SCOTT.CT_TRG FOR \r\nINSERT OR "
                                               "\r\nUPDATE \r\nON SCOTT.CT_T \r\nCOMPOUND TRIGGER\r\n")),
            qPrintable(designer));
        QVERIFY(focusFolder(QStringLiteral("TRIGGER")));
        run("dxDdlTrigger");
        QVERIFY(m_shown);
        const QString before = m_text;
        QVERIFY2(before.contains(designer + QStringLiteral("\r\n/")), qPrintable(before));
        QVERIFY(m_boxes.isEmpty());

        sql(QStringLiteral("DROP TRIGGER scott.ct_trg"));
        runScript(designer + QStringLiteral("\r\n/"));
        QCOMPARE(scalar(*m_system,
                        QStringLiteral("SELECT t.TRIGGER_TYPE || ' ' || o.STATUS FROM DBA_TRIGGERS t JOIN "
                                       "DBA_OBJECTS o ON o.OWNER = t.OWNER AND o.OBJECT_NAME = "
                                       "t.TRIGGER_NAME WHERE t.OWNER = 'SCOTT' AND t.TRIGGER_NAME = "
                                       "'CT_TRG'")),
                 QStringLiteral("COMPOUND VALID"));
        sql(QStringLiteral("INSERT INTO scott.ct_t (id) SELECT LEVEL FROM dual CONNECT BY LEVEL <= 2"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT SUM(n) FROM scott.ct_t")), QStringLiteral("3"));
        sql(QStringLiteral("DROP TABLE scott.ct_t"));
    }

    void designerFails_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("heads");
        QTest::newRow("first") << "EMP"
                               << QStringList{"CREATE GLOBAL TEMPORARY TABLE SCOTT.GTT(",
                                              "CREATE TABLE SCOTT.\"low\"("};
        QTest::newRow("middle") << "GTT"
                                << QStringList{"CREATE TABLE SCOTT.EMP(", "CREATE TABLE SCOTT.\"low\"("};
    }

    // A designer whose read fails reports once and gives no block; the run goes on with
    // the next table.
    void designerFails()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, heads);
        m_onRead = [failing](const QString &object, int read) {
            return object == failing && read == 0 ? QStringLiteral("ORA-20001: read failed") : QString();
        };
        QVERIFY(focusFolder(QStringLiteral("TABLE")));
        run("dxDdlTable");
        QVERIFY(m_shown);
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().contains(QStringLiteral("read failed")), qPrintable(m_boxes.first()));
        QCOMPARE(blockCount(m_text), 2);
        QVERIFY2(m_text.startsWith(heads[0]), qPrintable(m_text));
        QVERIFY2(m_text.contains(QStringLiteral("/\r\n\r\n\r\n") + heads[1]), qPrintable(m_text));
        QVERIFY(!m_text.contains(QStringLiteral("SCOTT.") + failing + QStringLiteral("(")));
    }

    void droppedMeanwhile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("first"); // read before the object goes
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("head");
        QTest::newRow("table")
            << "TABLE" << QByteArray("dxDdlTable") << "CREATE TABLE scott.zz_gone (a NUMBER)"
            << "EMP"
            << "DROP TABLE scott.zz_gone"
            << "\r\n\r\n\r\nCREATE TABLE SCOTT.ZZ_GONE;\r\n/\r\n\r\n\r\nCREATE TABLE SCOTT.\"low\"(";
        QTest::newRow("type") << "VARRAY" << QByteArray("dxDdlVArray")
                              << "CREATE TYPE scott.zz_v AS VARRAY(2) OF NUMBER"
                              << "NUM_LIST"
                              << "DROP TYPE scott.zz_v"
                              << "/\r\n\r\n\r\nCREATE TYPE SCOTT.ZZ_V\r\n/";
    }

    // An object dropped after the name list was read gets its head alone, as the kinds
    // the window reads itself; the others keep their blocks.
    void droppedMeanwhile()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, command);
        QFETCH(QString, create);
        QFETCH(QString, first);
        QFETCH(QString, drop);
        QFETCH(QString, head);
        sql(create);
        reopenWorksheet();
        bool dropped = false;
        m_onRead = [&](const QString &object, int read) {
            if (object == first && read == 0 && !dropped) {
                sql(drop);
                dropped = true;
            }
            return QString();
        };
        QVERIFY(focusFolder(kind));
        run(command.constData());
        QVERIFY(dropped);
        QVERIFY(m_shown);
        QVERIFY2(m_text.contains(head), qPrintable(m_text));
        QVERIFY(m_boxes.isEmpty());
    }

    // A cancel while a designer loads ends the run before the next designer is made;
    // no window opens for a schema kind.
    void cancelBetweenObjects()
    {
        QStringList loaded;
        m_onRead = [&](const QString &object, int read) {
            if (read == 0) {
                loaded << object;
                m_ws->WaitCancelRequested = true; // what the wait box's cancel does
            }
            return QString();
        };
        QVERIFY(focusFolder(QStringLiteral("TABLE")));
        run("dxDdlTable");
        QVERIFY(!m_shown);
        QCOMPARE(loaded, QStringList{QStringLiteral("EMP")});
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(!m_ws->WaitCancelRequested);
    }

    // All users: one statement block per user in name order, each the user designer's
    // reference text with the password placeholder; SelectedUser keeps the last name. A
    // user whose designer could not read it whole gives no block; a cancel stops before
    // the next user.
    void allUsers()
    {
        closeCaseWorksheet();
        m_ws = openWorksheet(m_sid, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
        QVERIFY(m_ws);
        sql(QStringLiteral("CREATE USER \"zed\" IDENTIFIED BY \"s3cret\""));
        const auto focusUsers = [this] {
            m_ws->pgcObject->setCurrentWidget(m_ws->tabSecurity);
            QTreeWidgetItem *root = m_ws->dxSecurity->topLevelItem(0);
            for (int i = 0; root && i < root->childCount(); ++i)
                if (root->child(i)->text(1) == QLatin1String("SCHEMA")) {
                    m_ws->dxSecurity->setCurrentItem(root->child(i));
                    return true;
                }
            return false;
        };
        OraQuery users(m_system.get());
        users.setSql(QStringLiteral("SELECT USERNAME FROM DBA_USERS ORDER BY USERNAME"));
        users.open();
        users.fetchRemaining();
        QStringList names;
        for (int i = 0; i < users.recordCount(); ++i)
            names << users.displayText(i, 0);
        QVERIFY(names.size() >= 3);

        QVERIFY(focusUsers());
        run("dxDdlUser");
        QVERIFY(m_shown);
        QCOMPARE(m_caption, QStringLiteral("オブジェクトソース - ユーザー"));
        QCOMPARE(blockCount(m_text), int(names.size()));
        QStringList heads;
        for (const QString &line : m_text.split(kCrLf))
            if (line.startsWith(QLatin1String("CREATE USER ")))
                heads << line.section(u' ', 2, 2);
        QStringList expected;
        for (const QString &name : std::as_const(names))
            expected << (NeedsDoubleQuote(name, 0) ? u'"' + name + u'"' : name);
        QCOMPARE(heads, expected);
        QCOMPARE(m_text.count(QLatin1String("IDENTIFIED BY \"")),
                 m_text.count(QLatin1String("IDENTIFIED BY \"********\"")));
        QVERIFY(m_text.contains(QLatin1String("IDENTIFIED BY \"********\"")));
        for (const char *secret : {"s3cret", "tiger"})
            QVERIFY2(!m_text.contains(QLatin1String(secret)), secret);
        QCOMPARE(m_ws->SelectedUser, names.last());
        QCOMPARE(m_ws->EditorMode, int(objcmd::ReferenceMode));
        QVERIFY(m_boxes.isEmpty());

        // The designer of the first user fails to read: reported once, no block for it.
        m_onRead = [this, first = names.first()](const QString &, int read) {
            return read == 0 && m_ws->SelectedUser == first ? QStringLiteral("ORA-20001: read failed")
                                                            : QString();
        };
        QVERIFY(focusUsers());
        run("dxDdlUser");
        QVERIFY(m_shown);
        QCOMPARE(blockCount(m_text), int(names.size()) - 1);
        QVERIFY(m_text.startsWith(QStringLiteral("CREATE USER ") +
                                  (NeedsDoubleQuote(names[1], 0) ? u'"' + names[1] + u'"' : names[1]) +
                                  u' '));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ORA-20001: read failed")});

        // A cancel while the first user is read: nothing further is read, and the
        // window opens with the user done so far.
        QStringList loaded;
        m_onRead = [&](const QString &, int read) {
            if (read == 0) {
                loaded << m_ws->SelectedUser;
                m_ws->WaitCancelRequested = true;
            }
            return QString();
        };
        QVERIFY(focusUsers());
        run("dxDdlUser");
        QCOMPARE(loaded, QStringList{names.first()});
        QVERIFY(m_shown);
        QCOMPARE(blockCount(m_text), 1);
    }

    // All roles: one statement block per role in name order, each the role designer's
    // reference text ending ";" and "/", a password role with the placeholder; a cancel
    // opens the window with the roles done so far. A profile gives its CREATE PROFILE.
    void rolesAndProfiles()
    {
        closeCaseWorksheet();
        m_ws = openWorksheet(m_sid, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
        QVERIFY(m_ws);
        sql(QStringLiteral("CREATE ROLE src_r1 IDENTIFIED BY \"s3cret\""));
        sql(QStringLiteral("GRANT CREATE SESSION TO src_r1"));
        sql(QStringLiteral("CREATE PROFILE src_p LIMIT IDLE_TIME 15"));
        const auto focusFolder = [this](const char *type) {
            m_ws->pgcObject->setCurrentWidget(m_ws->tabSecurity);
            QTreeWidgetItem *root = m_ws->dxSecurity->topLevelItem(0);
            for (int i = 0; root && i < root->childCount(); ++i)
                if (root->child(i)->text(1) == QLatin1String(type)) {
                    m_ws->dxSecurity->setCurrentItem(root->child(i));
                    return true;
                }
            return false;
        };
        OraQuery roles(m_system.get());
        roles.setSql(QStringLiteral("SELECT ROLE FROM DBA_ROLES ORDER BY ROLE"));
        roles.open();
        roles.fetchRemaining();
        QStringList names;
        for (int i = 0; i < roles.recordCount(); ++i)
            names << roles.displayText(i, 0);
        QVERIFY(names.size() >= 3);

        QVERIFY(focusFolder("ROLE"));
        run("dxDdlRole");
        QVERIFY(m_shown);
        QCOMPARE(m_caption, QStringLiteral("オブジェクトソース - ロール"));
        QCOMPARE(blockCount(m_text), int(names.size()));
        QStringList heads;
        for (const QString &line : m_text.split(kCrLf))
            if (line.startsWith(QLatin1String("CREATE ROLE ")))
                heads << line.section(u' ', 2, 2);
        QStringList expected;
        for (const QString &name : std::as_const(names))
            expected << (NeedsDoubleQuote(name, 0) ? u'"' + name + u'"' : name);
        QCOMPARE(heads, expected);
        QVERIFY(m_text.contains("CREATE ROLE SRC_R1 IDENTIFIED BY \"********\";" + kCrLf +
                                "GRANT CREATE SESSION TO SRC_R1;" + kCrLf + "/"));
        QVERIFY(!m_text.contains(QLatin1String("s3cret")));
        QCOMPARE(m_ws->SelectedRole, names.last());
        QVERIFY(m_boxes.isEmpty());

        QStringList loaded;
        m_onRead = [&](const QString &, int read) {
            if (read == 0) {
                loaded << m_ws->SelectedRole;
                m_ws->WaitCancelRequested = true;
            }
            return QString();
        };
        QVERIFY(focusFolder("ROLE"));
        run("dxDdlRole");
        QCOMPARE(loaded, QStringList{names.first()});
        QVERIFY(m_shown);
        QCOMPARE(blockCount(m_text), 1);
        m_onRead = {};

        m_ws->pgcObject->setCurrentWidget(m_ws->tabSecurity);
        QVERIFY(focusFolder("PROFILE"));
        QTreeWidgetItem *folder = m_ws->dxSecurity->currentItem();
        folder->setExpanded(true);
        QTreeWidgetItem *profile = nullptr;
        for (int i = 0; i < folder->childCount(); ++i)
            if (folder->child(i)->text(0) == QLatin1String("SRC_P"))
                profile = folder->child(i);
        QVERIFY(profile);
        m_ws->dxSecurity->setCurrentItem(profile);
        run("dxDdlProfile");
        QVERIFY(m_shown);
        QCOMPARE(blockCount(m_text), 1);
        QVERIFY2(m_text.startsWith("CREATE PROFILE SRC_P" + kCrLf + "LIMIT" + kCrLf), qPrintable(m_text));
        QVERIFY(m_text.contains(QLatin1String("IDLE_TIME 15 ")));
        QVERIFY(m_text.endsWith(";" + kCrLf + "/"));
        QCOMPARE(m_ws->SelectedProfile, QStringLiteral("SRC_P"));
        QVERIFY(m_boxes.isEmpty());
    }
};

QTEST_MAIN(TestObjDdlDesigners)
#include "tst_objddl_designers.moc"
