// The drop and rename commands on the embedded engine: started from the main window's
// commands on a focused tree node as the user does, answered through the message
// boxes and the input box, checked by the statement sent, the dictionary afterwards,
// the trees and the saved-condition folders.

#include "../browser/TreeNodes.h"
#include "CommandTestSupport.h"

#include "core/Settings.h"
#include "objcmd/DropCommands.h"
#include "platform/Desktop.h"
#include "saved/ConditionFiles.h"
#include "saved/SQLList.h"

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QTreeWidget>
#include <QtTest>

using namespace treenodes;
using namespace commandtest;
using namespace worksheettest;

// Drives the drop and rename commands end to end: a test builds a database, opens a worksheet,
// puts the focus on a tree node and runs the command by name. Questions are answered through the
// shared test state, while a rename's input box is answered by a polling timer that has to be
// started before the command. A statement observer collects the SQL the commands send, so a
// refusal shows as an empty list. The results are then read back from the dictionary views, the
// object and security trees, the beep count and the condition folders on disk.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Creates a one-byte file so that a condition folder is not empty. The folder must exist already.
// A QVERIFY that fails here marks the test as failed but returns from this helper alone, so the
// caller runs on.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Answers the next input box: its caption, prompt and default are kept; answer
// nullopt cancels it.
struct InputSeen
{
    QString caption;
    QString prompt;
    QString defaultText;
    // Stays false if no input box came up, which tells a box with empty texts from no box at all.
    bool shown = false;
    // The box is wide enough for its caption in a title bar and for a full name.
    bool wideEnough = false;
};

// Must be called before the command is run, because the input box is modal and the command does
// not return until it is closed. The timer keeps firing inside the box's own event loop and
// answers from there. The struct is filled through the pointer, so it has to live until the box
// has been answered.
void answerInput(InputSeen *seen, std::optional<QString> answer)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    // The timer is also the context object, so deleting it removes the connection. The answer is
    // captured by value because this function has returned long before the box appears.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen, answer] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        // Before the box is up, or while another kind of modal window is active, the tick does
        // nothing and the next one tries again 10 ms later.
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        // A plain delete would destroy the timer, and with it this running lambda and its
        // captures. deleteLater waits until control is back in an event loop.
        timer->deleteLater();
        seen->shown = true;
        seen->caption = dialog->windowTitle();
        seen->prompt = dialog->labelText();
        // Read before setTextValue below overwrites the proposed name with the answer.
        seen->defaultText = dialog->textValue();
        const QFontMetrics metrics(dialog->font());
        // Both widths are measured in the dialog's own font. The caption gets 100 pixels on top of
        // its text width, and 30 letters W stand for a wide name at the 30-byte limit that the
        // rename commands enforce.
        seen->wideEnough = dialog->width() >= metrics.horizontalAdvance(dialog->windowTitle()) + 100 &&
                           dialog->width() >= metrics.horizontalAdvance(QString(30, u'W'));
        if (answer) {
            dialog->setTextValue(*answer);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    timer->start();
}

} // namespace

// Each test builds its own database with newDatabase, so object names may repeat between tests and
// nothing dropped in one is missed in another. The usual order is newDatabase, openAs, focus, run,
// because the trees are read from the database that the worksheet is connected to.
class TestDropCommands : public QObject, private CommandTestState
{
    Q_OBJECT

private:
    // The statements in the order the observer received them. It is emptied before each test and
    // each data row, but not between two commands of one test: a test that checks a second command
    // either clears it or expects it to be still empty.
    QStringList m_sent;

    // Supplies the current worksheet. The call has to be qualified, since this member hides the
    // free function of the same name.
    QTreeWidgetItem *focusObject(const QString &schema, const QString &kind, const QString &name)
    {
        return treenodes::focusObject(m_ws, schema, kind, name);
    }

    // Takes host and SID from the open worksheet, so openAs must have succeeded first. The names
    // go in as they stand in the dictionary, for example "S" and "EMP".
    QString conditionFolder(const QString &owner, const QString &object, bool view = false)
    {
        return ConditionFiles::conditionFolder(m_ws->ConnectHost, m_ws->ConnectSID, owner, object, view);
    }
    // The folder above the schemas for this connection, named host-SID with both parts encoded as
    // path components. Tests remove it themselves when the command is expected to leave condition
    // files behind.
    QString baseFolder() const
    {
        return SQLList::folder() + u'/' + ConditionFiles::pathComponent(m_ws->ConnectHost) + u'-' +
               ConditionFiles::pathComponent(m_ws->ConnectSID);
    }

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        objcmd::registerDropCommands();
        // The observer captures this object, so it is taken off again in cleanupTestCase before
        // the object goes.
        objcmd::setStatementObserver([this](const QString &text) { m_sent << text; });
    }

    void init()
    {
        m_sent.clear();
        // Known settings for each test, as some tests change them. Beep1 adds the sound after a
        // successful drop, which the expected counts include, and the two cluster settings decide
        // the clauses of DROP CLUSTER.
        Settings.Beep1 = true;
        Settings.ClusterTbl = true;
        Settings.ClusterConst = false;
        answerQuestions();
    }

    void cleanup() { endCase(); }

    void cleanupTestCase()
    {
        objcmd::setStatementObserver({});
        releaseShell();
    }

    // Names such as "t 1" contain a lower-case letter and a space, so they survive only if the
    // statement quotes them; unquoted ones such as v1 are stored as V1, and that is the name the
    // tree and the statement carry. The trailing space belongs to the expected text.
    void objectDrops_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("gone"); // a count that must be 0 afterwards

        QTest::newRow("table") << QStringList{"CREATE TABLE s.\"t 1\" (n NUMBER)"} << "dxDelTable"
                               << "S"
                               << "TABLE"
                               << "t 1"
                               << "DROP TABLE \"S\".\"t 1\" "
                               << "SELECT COUNT(*) FROM dba_tables WHERE owner = 'S' AND table_name = 't 1'";
        QTest::newRow("index")
            << QStringList{"CREATE TABLE s.t2 (n NUMBER)", "CREATE INDEX s.\"ix 1\" ON s.t2 (n)"}
            << "dxDelIndex"
            << "S"
            << "INDEX"
            << "ix 1"
            << "DROP INDEX \"S\".\"ix 1\" "
            << "SELECT COUNT(*) FROM dba_indexes WHERE owner = 'S' AND index_name = 'ix 1'";
        QTest::newRow("sequence") << QStringList{"CREATE SEQUENCE s.\"seq 1\""} << "dxDelSequence"
                                  << "S"
                                  << "SEQUENCE"
                                  << "seq 1"
                                  << "DROP SEQUENCE \"S\".\"seq 1\" "
                                  << "SELECT COUNT(*) FROM dba_sequences WHERE sequence_name = 'seq 1'";
        QTest::newRow("view") << QStringList{"CREATE VIEW s.v1 AS SELECT 1 x FROM dual"} << "dxDelView"
                              << "S"
                              << "VIEW"
                              << "V1"
                              << "DROP VIEW \"S\".\"V1\" "
                              << "SELECT COUNT(*) FROM dba_views WHERE owner = 'S' AND view_name = 'V1'";
        QTest::newRow("synonym") << QStringList{"CREATE TABLE s.t2 (n NUMBER)",
                                                "CREATE SYNONYM s.syn1 FOR s.t2"}
                                 << "dxDelSynonym"
                                 << "S"
                                 << "SYNONYM"
                                 << "SYN1"
                                 << "DROP SYNONYM \"S\".\"SYN1\" "
                                 << "SELECT COUNT(*) FROM dba_synonyms WHERE synonym_name = 'SYN1'";
        // The node sits under the PUBLIC root rather than under a schema, and the statement has to
        // say PUBLIC SYNONYM without an owner: "PUBLIC"."N" would not be valid here.
        QTest::newRow("public synonym")
            << QStringList{"CREATE TABLE s.t2 (n NUMBER)", "CREATE PUBLIC SYNONYM n FOR s.t2"}
            << "dxDelSynonym"
            << "PUBLIC"
            << "SYNONYM"
            << "N"
            << "DROP PUBLIC SYNONYM \"N\" "
            << "SELECT COUNT(*) FROM dba_synonyms WHERE synonym_name = 'N'";
        QTest::newRow("function") << QStringList{"CREATE FUNCTION s.f1 RETURN NUMBER IS BEGIN RETURN 1; END;"}
                                  << "dxDelFunc"
                                  << "S"
                                  << "FUNCTION"
                                  << "F1"
                                  << "DROP FUNCTION \"S\".\"F1\" "
                                  << "SELECT COUNT(*) FROM dba_objects WHERE object_name = 'F1'";
        QTest::newRow("procedure") << QStringList{"CREATE PROCEDURE s.\"p 1\" IS BEGIN NULL; END;"}
                                   << "dxDelProc"
                                   << "S"
                                   << "PROCEDURE"
                                   << "p 1"
                                   << "DROP PROCEDURE \"S\".\"p 1\" "
                                   << "SELECT COUNT(*) FROM dba_objects WHERE object_name = 'p 1'";
        QTest::newRow("trigger")
            << QStringList{"CREATE TABLE s.t2 (n NUMBER)",
                           "CREATE TRIGGER s.tr1 BEFORE INSERT ON s.t2 FOR EACH ROW BEGIN NULL; END;"}
            << "dxDelTrigger"
            << "S"
            << "TRIGGER"
            << "TR1"
            << "DROP TRIGGER \"S\".\"TR1\" "
            << "SELECT COUNT(*) FROM dba_triggers WHERE trigger_name = 'TR1'";
        QTest::newRow("package") << QStringList{"CREATE PACKAGE s.pk1 IS x NUMBER; END;"} << "dxDelPkg"
                                 << "S"
                                 << "PACKAGE"
                                 << "PK1"
                                 << "DROP PACKAGE \"S\".\"PK1\" "
                                 << "SELECT COUNT(*) FROM dba_objects WHERE object_name = 'PK1'";
        // The specification stays and has the same object name, so the count is narrowed to the
        // object type. Without that it would still find one row after a correct drop.
        QTest::newRow("package body")
            << QStringList{"CREATE PACKAGE s.pk2 IS PROCEDURE a; END;",
                           "CREATE PACKAGE BODY s.pk2 IS PROCEDURE a IS BEGIN NULL; END; END;"}
            << "dxDelPkgBody"
            << "S"
            << "PACKAGE BODY"
            << "PK2"
            << "DROP PACKAGE BODY \"S\".\"PK2\" "
            << "SELECT COUNT(*) FROM dba_objects WHERE object_name = 'PK2' AND object_type = 'PACKAGE BODY'";
        // The tree has a kind of its own for varrays, but in SQL they are types, hence DROP TYPE.
        QTest::newRow("varray") << QStringList{"CREATE TYPE s.\"va 1\" AS VARRAY(10) OF NUMBER"}
                                << "dxDelVArray"
                                << "S"
                                << "VARRAY"
                                << "va 1"
                                << "DROP TYPE \"S\".\"va 1\" "
                                << "SELECT COUNT(*) FROM dba_objects WHERE object_name = 'va 1'";
        // INCLUDING TABLES comes from ClusterTbl, which init turns on. The other combinations are
        // in clusterSettings.
        QTest::newRow("cluster") << QStringList{"CREATE CLUSTER s.c1 (k NUMBER)"} << "dxDelCluster"
                                 << "S"
                                 << "CLUSTER"
                                 << "C1"
                                 << "DROP CLUSTER \"S\".\"C1\" INCLUDING TABLES "
                                 << "SELECT COUNT(*) FROM dba_clusters WHERE cluster_name = 'C1'";
        // Oracle may append the database domain to the name of a link, so the check compares the
        // beginning of the name instead of the whole.
        QTest::newRow("public link")
            << QStringList{"CREATE PUBLIC DATABASE LINK l1 CONNECT TO a IDENTIFIED BY b USING 'x'"}
            << "dxDelDbLink"
            << "PUBLIC"
            << "DB LINK"
            << "L1"
            << "DROP PUBLIC DATABASE LINK \"L1\" "
            << "SELECT COUNT(*) FROM dba_db_links WHERE db_link LIKE 'L1%'";
    }

    void objectDrops()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, command);
        QFETCH(QString, schema);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, statement);
        QFETCH(QString, gone);
        newDatabase(setup);
        QVERIFY(openAs());
        QTreeWidgetItem *node = focusObject(schema, kind, name);
        QVERIFY2(node, qPrintable(name));
        const int beeps = Desktop::beepCount();
        run(command.toLatin1().constData());
        QCOMPARE(m_sent, QStringList{statement});
        QCOMPARE(m_requests.size(), 2);
        QCOMPARE(one(gone), QStringLiteral("0"));
        // Two beeps for the first question, three for the second and one for the finished drop, 2
        // + 3 + 1 = 6. questionsAsTheUserMeetsThem takes the three parts one by one.
        QCOMPARE(Desktop::beepCount() - beeps, 6);
        // Where the dropped node was the last of its folder the folder has gone as well, so
        // childNamed is reached with a null parent and has to answer null.
        QVERIFY(!childNamed(childOfKind(rootNamed(m_ws, schema), kind), name));
    }

    // The focus after a drop: the next node, the one before the last, and for the only
    // node the folder goes too and the folder before it takes the focus.
    void focusFollowsTheRule()
    {
        // The table is there so that a folder stands before the sequences and can take the focus
        // in the last step.
        newDatabase({"CREATE TABLE s.t0 (n NUMBER)", "CREATE SEQUENCE s.a1", "CREATE SEQUENCE s.a2",
                     "CREATE SEQUENCE s.a3"});
        QVERIFY(openAs());
        QVERIFY(focusObject("S", "SEQUENCE", "A1"));
        run("dxDelSequence");
        QCOMPARE(m_ws->dxObjTree->currentItem()->text(TfmSQLChild::dxObjName), QStringLiteral("A2"));
        QCOMPARE(m_ws->SelectedObject, QStringLiteral("A2"));
        QVERIFY(focusObject("S", "SEQUENCE", "A3"));
        run("dxDelSequence");
        QCOMPARE(m_ws->dxObjTree->currentItem()->text(TfmSQLChild::dxObjName), QStringLiteral("A2"));
        // No new focusObject here: the command works on A2, the node that received the focus from
        // the previous drop. This shows that the selection moved along with the highlight.
        run("dxDelSequence");
        QTreeWidgetItem *root = rootNamed(m_ws, "S");
        QVERIFY(!childOfKind(root, "SEQUENCE"));
        QCOMPARE(m_ws->dxObjTree->currentItem(), childOfKind(root, "TABLE"));
        // A folder is no object, so the name of the sequence dropped last must not remain
        // selected; a further command would otherwise aim at something that no longer exists.
        QCOMPARE(m_ws->SelectedObject, QString());
        QCOMPARE(one("SELECT COUNT(*) FROM dba_sequences WHERE sequence_owner = 'S'"), QStringLiteral("0"));
    }

    void questionsAsTheUserMeetsThem()
    {
        newDatabase({"CREATE SEQUENCE s.seq1"});
        QVERIFY(openAs());
        QVERIFY(focusObject("S", "SEQUENCE", "SEQ1"));
        const QString first = QStringLiteral("順序を削除しますか？\n\"S.SEQ1\"");
        const QString second =
            QStringLiteral("削除後の順序の復元はできません。\n削除してよろしいですか？\n\n\"S.SEQ1\"");

        // Enter takes the focused button, No.
        m_yesAnswers = 0;
        // The number of Yes answers grows from 0 to 2 over the three runs, so the command stops at
        // the first question, then at the second, then goes through. The sequence must survive the
        // first two runs for the third to have something to drop.
        int beeps = Desktop::beepCount();
        run("dxDelSequence");
        QCOMPARE(boxTexts(), QStringList{first});
        QCOMPARE(m_requests[0].defaultAnswer, MessageBoxes::Answer::No);
        QCOMPARE(Desktop::beepCount() - beeps, 2);
        QVERIFY(m_sent.isEmpty());

        m_requests.clear();
        m_yesAnswers = 1;
        beeps = Desktop::beepCount();
        run("dxDelSequence");
        QCOMPARE(boxTexts(), (QStringList{first, second}));
        QCOMPARE(m_requests[1].defaultAnswer, MessageBoxes::Answer::No);
        QCOMPARE(m_requests[1].icon, MessageBoxes::Icon::Warning);
        // The two beeps of the first question plus three for the warning. Nothing was dropped, so
        // the beep of a finished drop is missing although Beep1 is on.
        QCOMPARE(Desktop::beepCount() - beeps, 5);
        QVERIFY(m_sent.isEmpty());
        QCOMPARE(one("SELECT COUNT(*) FROM dba_sequences WHERE sequence_name = 'SEQ1'"), QStringLiteral("1"));

        // Without Beep1 the drop itself makes no sound.
        m_requests.clear();
        m_yesAnswers = 2;
        Settings.Beep1 = false;
        beeps = Desktop::beepCount();
        run("dxDelSequence");
        // Again 5, but now for a completed drop: the questions sound regardless of Beep1, and the
        // sixth beep of objectDrops is the one the setting controls.
        QCOMPARE(Desktop::beepCount() - beeps, 5);
        QCOMPARE(one("SELECT COUNT(*) FROM dba_sequences WHERE sequence_name = 'SEQ1'"), QStringLiteral("0"));
    }

    // The body went with its package: its node goes, and the folder with its last node.
    void packageTakesItsBody()
    {
        // PK0 has no body. It keeps the PACKAGE folder alive after the drop, while the PACKAGE
        // BODY folder loses its single node and has to disappear.
        newDatabase({"CREATE PACKAGE s.pk IS PROCEDURE a; END;",
                     "CREATE PACKAGE BODY s.pk IS PROCEDURE a IS BEGIN NULL; END; END;",
                     "CREATE PACKAGE s.pk0 IS x NUMBER; END;"});
        QVERIFY(openAs());
        // Opening the folder loads its nodes before the drop, so there is a node for the command
        // to remove.
        QCOMPARE(childNames(openFolder(m_ws, "S", "PACKAGE BODY")), QStringList{"PK"});
        QVERIFY(focusObject("S", "PACKAGE", "PK"));
        run("dxDelPkg");
        // One statement is enough, because Oracle drops the body together with the specification.
        // A second DROP PACKAGE BODY would fail.
        QCOMPARE(m_sent, QStringList{"DROP PACKAGE \"S\".\"PK\" "});
        QTreeWidgetItem *root = rootNamed(m_ws, "S");
        QVERIFY(!childOfKind(root, "PACKAGE BODY"));
        QCOMPARE(childNames(childOfKind(root, "PACKAGE")), QStringList{"PK0"});
    }

    // Oracle refuses to drop an index that enforces a primary key. The command therefore drops the
    // constraint on the table, which takes its index along, and the questions speak of a
    // constraint instead of an index.
    void constraintIndexGoesThroughItsTable()
    {
        newDatabase({"CREATE TABLE s.t (n NUMBER CONSTRAINT pk_t PRIMARY KEY, m NUMBER)",
                     "CREATE INDEX s.ix_m ON s.t (m)"});
        QVERIFY(openAs());
        // The table's index branch is open: it is read again afterwards.
        QTreeWidgetItem *table = childNamed(openFolder(m_ws, "S", "TABLE"), "T");
        QVERIFY(table);
        table->setExpanded(true);
        table->child(0)->setExpanded(true);
        QCOMPARE(childNames(table->child(0)), (QStringList{"IX_M", "PK_T"}));

        QVERIFY(focusObject("S", "INDEX", "PK_T"));
        run("dxDelIndex");
        QCOMPARE(boxTexts(),
                 (QStringList{"制約を削除しますか？\n\"S.PK_T\"",
                              "削除後の制約の復元はできません。\n削除してよろしいですか？\n\n\"S.PK_T\""}));
        QCOMPARE(m_sent, QStringList{"ALTER TABLE \"S\".\"T\" DROP CONSTRAINT \"PK_T\" "});
        QCOMPARE(one("SELECT COUNT(*) FROM dba_constraints WHERE constraint_name = 'PK_T'"),
                 QStringLiteral("0"));
        // Looked up again by name, since the branch has been read anew and pointers from before
        // the drop need not be valid.
        table = childNamed(childOfKind(rootNamed(m_ws, "S"), "TABLE"), "T");
        QVERIFY(table);
        QCOMPARE(table->child(0)->text(TfmSQLChild::dxObjName), QStringLiteral("インデックス"));
        QCOMPARE(childNames(table->child(0)), QStringList{"IX_M"});
        // The columns must still follow the index branch: reading that branch again may neither
        // move it nor add a second one.
        QCOMPARE(table->child(1)->text(TfmSQLChild::dxObjType), QStringLiteral("COLUMN"));
    }

    // An index of B on S's table, named like a key of B's own: the index goes, and the
    // table's key of that name stays.
    void indexOfAnotherSchemaIsNoConstraint()
    {
        // Three things share the name PK_T: the key of S.T, the key of B.BX and the index B.PK_T.
        // B's key is enforced by BX_I, so the index belongs to no constraint. A lookup by name and
        // owner alone would find B's key, and one by name and indexed table would find S's key;
        // either would drop a constraint by mistake.
        newDatabase({"CREATE USER b IDENTIFIED BY b",
                     "CREATE TABLE s.t (n NUMBER CONSTRAINT pk_t PRIMARY KEY, m NUMBER)",
                     "CREATE TABLE b.bx (n NUMBER)", "CREATE INDEX b.bx_i ON b.bx (n)",
                     "ALTER TABLE b.bx ADD CONSTRAINT pk_t PRIMARY KEY (n) USING INDEX b.bx_i",
                     "CREATE INDEX b.pk_t ON s.t (m)"});
        QVERIFY(openAs());
        QVERIFY(focusObject("B", "INDEX", "PK_T"));
        run("dxDelIndex");
        QCOMPARE(m_sent, QStringList{"DROP INDEX \"B\".\"PK_T\" "});
        QCOMPARE(one("SELECT COUNT(*) FROM dba_constraints WHERE owner = 'S' AND constraint_name = 'PK_T'"),
                 QStringLiteral("1"));
        QCOMPARE(one("SELECT COUNT(*) FROM dba_indexes WHERE owner = 'B' AND index_name = 'PK_T'"),
                 QStringLiteral("0"));
    }

    // Oracle lets owners drop their own sequences without a special privilege. The command is
    // stricter and wants DROP ANY SEQUENCE from the owner too, and it refuses before asking any
    // question, so the refusal is the single box.
    void ownSequenceNeedsTheAnyPrivilege()
    {
        newDatabase({"CREATE SEQUENCE s.seq1"});
        QVERIFY(openAs("S", "s"));
        QVERIFY(focusObject("S", "SEQUENCE", "SEQ1"));
        run("dxDelSequence");
        QCOMPARE(boxTexts(), QStringList{"権限が不足しています。"});
        QVERIFY(m_sent.isEmpty());
        QCOMPARE(one("SELECT COUNT(*) FROM dba_sequences WHERE sequence_name = 'SEQ1'"), QStringLiteral("1"));

        // With the privilege the same user may.
        sql("GRANT DROP ANY SEQUENCE TO s");
        m_requests.clear();
        QVERIFY(openAs("S", "s"));
        QVERIFY(focusObject("S", "SEQUENCE", "SEQ1"));
        run("dxDelSequence");
        QCOMPARE(m_sent, QStringList{"DROP SEQUENCE \"S\".\"SEQ1\" "});
    }

    void failingDropLeavesEverything()
    {
        // The foreign key in S.C refers to P, and DROP TABLE without CASCADE CONSTRAINTS fails in
        // that case. This gives an error that comes from the server after both questions were
        // answered with Yes.
        newDatabase(
            {"CREATE TABLE s.p (n NUMBER PRIMARY KEY)", "CREATE TABLE s.c (n NUMBER REFERENCES s.p)"});
        QVERIFY(openAs());
        const QString folder = conditionFolder("S", "P");
        QVERIFY(QDir().mkpath(folder));
        touch(folder + QStringLiteral("/表示条件1.xml"));
        QVERIFY(focusObject("S", "TABLE", "P"));
        const int beeps = Desktop::beepCount();
        run("dxDelTable");
        QCOMPARE(m_requests.size(), 3);
        QVERIFY2(m_requests[2].text.startsWith(QStringLiteral("ORA-")), qPrintable(m_requests[2].text));
        // 2 + 3 for the questions and none for a finished drop, although Beep1 is on. The third
        // box, with the server's error, adds no beep.
        QCOMPARE(Desktop::beepCount() - beeps, 5);
        QVERIFY(childNamed(childOfKind(rootNamed(m_ws, "S"), "TABLE"), "P"));
        QVERIFY(QFile::exists(folder + QStringLiteral("/表示条件1.xml")));
        // The failed drop rightly kept the files, so the test removes them itself.
        QDir(baseFolder()).removeRecursively();
    }

    void profileAssignedToThreeUsers()
    {
        newDatabase({"CREATE PROFILE p LIMIT SESSIONS_PER_USER 2", "CREATE USER u1 IDENTIFIED BY a PROFILE p",
                     "CREATE USER u2 IDENTIFIED BY a PROFILE p", "CREATE USER u3 IDENTIFIED BY a PROFILE p",
                     "CREATE PROFILE q LIMIT SESSIONS_PER_USER 3"});
        QVERIFY(openAs());
        // Switches to the page with the security tree. Names there are in column 0, which is why
        // the lookups below pass 0, unlike those in the object tree.
        m_ws->pgcObject->setCurrentIndex(1);
        QTreeWidgetItem *root = m_ws->dxSecurity->topLevelItem(0);
        QTreeWidgetItem *profiles = childNamed(root, QStringLiteral("プロファイル"), 0);
        QVERIFY(profiles);
        profiles->setExpanded(true);
        QTreeWidgetItem *p = childNamed(profiles, "P", 0);
        QVERIFY(p);
        m_ws->dxSecurity->setCurrentItem(p);
        // Called by hand after the focus has moved in the security tree and before the command is
        // run, as in the other security tests.
        m_ws->SetObjMenuEnabled();
        const int beeps = Desktop::beepCount();
        run("dxDelProfile");
        // U1, U2 and U3 make the 3 in the text. An assigned profile gets one question of its own
        // instead of the usual pair, so the beeps are 2 for the question and 1 for the drop.
        QCOMPARE(
            boxTexts(),
            QStringList{"プロファイル\"P\"は3ユーザーに割当てられています。\n削除してもよろしいですか？"});
        // Oracle demands CASCADE for a profile that is assigned to users; they fall back to the
        // DEFAULT profile. Q below has no users and goes without it.
        QCOMPARE(m_sent, QStringList{"DROP PROFILE \"P\" CASCADE "});
        QCOMPARE(Desktop::beepCount() - beeps, 3);
        QVERIFY(!childNamed(profiles, "P", 0));
        QCOMPARE(one("SELECT COUNT(*) FROM dba_profiles WHERE profile = 'P'"), QStringLiteral("0"));

        // An unassigned profile: the short question, no CASCADE.
        m_requests.clear();
        m_sent.clear();
        m_ws->dxSecurity->setCurrentItem(childNamed(profiles, "Q", 0));
        m_ws->SetObjMenuEnabled();
        run("dxDelProfile");
        QCOMPARE(boxTexts(), QStringList{"プロファイルを削除しますか？\n\"Q\""});
        QCOMPARE(m_sent, QStringList{"DROP PROFILE \"Q\" "});
    }

    void clusterSettings_data()
    {
        QTest::addColumn<bool>("tables");
        QTest::addColumn<bool>("constraints");
        QTest::addColumn<QString>("statement");
        QTest::newRow("both") << true << true
                              << "DROP CLUSTER \"S\".\"C1\" INCLUDING TABLES CASCADE CONSTRAINTS ";
        QTest::newRow("tables") << true << false << "DROP CLUSTER \"S\".\"C1\" INCLUDING TABLES ";
        // CASCADE CONSTRAINTS is valid in Oracle only after INCLUDING TABLES, so ClusterConst
        // alone adds nothing and the statement equals that of "none".
        QTest::newRow("constraints") << false << true << "DROP CLUSTER \"S\".\"C1\" ";
        QTest::newRow("none") << false << false << "DROP CLUSTER \"S\".\"C1\" ";
    }

    void clusterSettings()
    {
        QFETCH(bool, tables);
        QFETCH(bool, constraints);
        QFETCH(QString, statement);
        // The cluster holds no tables, so the bare DROP CLUSTER succeeds too and all four rows can
        // expect a count of 0.
        newDatabase({"CREATE CLUSTER s.c1 (k NUMBER)"});
        QVERIFY(openAs());
        Settings.ClusterTbl = tables;
        Settings.ClusterConst = constraints;
        QVERIFY(focusObject("S", "CLUSTER", "C1"));
        run("dxDelCluster");
        QCOMPARE(m_sent, QStringList{statement});
        QCOMPARE(one("SELECT COUNT(*) FROM dba_clusters WHERE cluster_name = 'C1'"), QStringLiteral("0"));
    }

    void lobIndexIsRefused()
    {
        newDatabase({"CREATE TABLE s.lt (n NUMBER, b BLOB)"});
        // Oracle generates the name of a LOB index, so it has to be read from the dictionary
        // before the node can be found.
        const QString lob =
            one("SELECT index_name FROM dba_indexes WHERE owner = 'S' AND index_type = 'LOB'");
        QVERIFY2(lob.startsWith(QLatin1String("SYS_IL")), qPrintable(lob));
        // S lacks DROP ANY INDEX: the refusal comes before the privilege test.
        QVERIFY(openAs("S", "s"));
        QTreeWidgetItem *node = focusObject("S", "INDEX", lob);
        if (!node) {
            // The engine keeps LOB indexes out of DBA_OBJECTS, so the tree may show no
            // INDEX folder for them: the node is laid out as a loaded folder holds it.
            QTreeWidgetItem *root = rootNamed(m_ws, "S");
            QTreeWidgetItem *folder = childOfKind(root, "INDEX");
            if (!folder)
                folder = treenodes::node(root, "インデックス", "インデックス", "INDEX");
            node = treenodes::object(folder, lob, "INDEX");
            focus(m_ws, node);
        }
        run("dxDelIndex");
        QCOMPARE(boxTexts(), QStringList{"LOBインデックスは削除することが出来ません。"});
        QVERIFY(m_sent.isEmpty());
    }

    void dbLinkOfAnotherUserIsRefused()
    {
        newDatabase({"GRANT CREATE DATABASE LINK TO s"});
        // CREATE DATABASE LINK always creates in the schema of the connected user, so a private
        // link of S needs a session of S. DROP DATABASE LINK cannot name another schema either,
        // which is why the command has to refuse.
        auto s = session(m_sid, QStringLiteral("s"), QStringLiteral("s"));
        s->executeDirect(QStringLiteral("CREATE DATABASE LINK mine CONNECT TO a IDENTIFIED BY b USING 'x'"));
        QVERIFY(openAs());
        QTreeWidgetItem *folder = openFolder(m_ws, "S", "DB LINK");
        QVERIFY(folder && folder->childCount() == 1);
        // Takes the single child instead of looking for MINE, as the stored name may have a domain
        // appended.
        focus(m_ws, folder->child(0));
        run("dxDelDbLink");
        QCOMPARE(boxTexts(), QStringList{"別ユーザーのスキーマにあるデータベースリンクは削除できません。"});
        QVERIFY(m_sent.isEmpty());
    }

    // ---- the clean-up ----

    void droppedTableTakesItsIndexNodesEverywhere()
    {
        // Four situations for one table: B's index folder is loaded and holds IX_T3 beside an
        // index of another table, C's is unread and IX_C is its sole index, D's is unread and
        // still has IX_D2 afterwards. S itself owns no index here.
        newDatabase({"CREATE USER b IDENTIFIED BY b", "CREATE USER c IDENTIFIED BY c",
                     "CREATE USER d IDENTIFIED BY d",
                     "CREATE TABLE s.t3 (n NUMBER, m NUMBER, o NUMBER, p NUMBER)",
                     "CREATE TABLE b.bt (n NUMBER)", "CREATE TABLE d.dt (n NUMBER)",
                     "CREATE INDEX b.ix_t3 ON s.t3 (n)", "CREATE INDEX b.ix_other ON b.bt (n)",
                     "CREATE INDEX c.ix_c ON s.t3 (m)", "CREATE INDEX d.ix_d ON s.t3 (o)",
                     "CREATE INDEX d.ix_d2 ON d.dt (n)"});
        QVERIFY(openAs());
        QTreeWidgetItem *bIndexes = openFolder(m_ws, "B", "INDEX");
        QCOMPARE(childNames(bIndexes), (QStringList{"IX_OTHER", "IX_T3"}));
        // C's and D's index folders are never opened.
        rootNamed(m_ws, "C")->setExpanded(true);
        rootNamed(m_ws, "D")->setExpanded(true);
        QVERIFY(childOfKind(rootNamed(m_ws, "C"), "INDEX"));
        QVERIFY(childOfKind(rootNamed(m_ws, "D"), "INDEX"));

        QVERIFY(focusObject("S", "TABLE", "T3"));
        run("dxDelTable");
        QCOMPARE(m_sent, QStringList{"DROP TABLE \"S\".\"T3\" "});
        QCOMPARE(childNames(childOfKind(rootNamed(m_ws, "B"), "INDEX")), QStringList{"IX_OTHER"});
        // Nothing is left for C, so even a folder that was never opened must go; the node alone
        // cannot tell this, the remaining indexes have to be taken into account.
        QVERIFY(!childOfKind(rootNamed(m_ws, "C"), "INDEX"));
        QTreeWidgetItem *dIndexes = childOfKind(rootNamed(m_ws, "D"), "INDEX");
        QVERIFY(dIndexes);
        QCOMPARE(dIndexes->childCount(), 1);
        // The one child without a name is the placeholder of an unread folder: D's folder must
        // stay, and must not have been filled by the clean-up.
        QCOMPARE(dIndexes->child(0)->text(TfmSQLChild::dxObjName), QString());
    }

    void droppedTableTakesItsConditions()
    {
        newDatabase({"CREATE TABLE s.t4 (n NUMBER)", "CREATE VIEW s.v4 AS SELECT 1 x FROM dual"});
        QVERIFY(openAs());
        const QString folder = conditionFolder("S", "T4");
        QVERIFY(QDir().mkpath(folder));
        touch(folder + QStringLiteral("/表示条件1.xml"));
        touch(folder + QStringLiteral("/表示条件1.txt"));
        // A hidden file is left out of an ordinary directory listing. If the clean-up missed it,
        // the folder would not be empty and could not be removed.
        touch(folder + QStringLiteral("/.hidden"));
        QVERIFY(focusObject("S", "TABLE", "T4"));
        run("dxDelTable");
        QVERIFY(!QFileInfo::exists(folder));
        // With its last table folder gone the schema folder is empty and goes, then the host-SID
        // folder in turn. The upward walk stops at SQLList::folder(), which stays even when
        // nothing is left in it.
        QVERIFY(!QFileInfo::exists(QFileInfo(folder).path()));
        QVERIFY(!QFileInfo::exists(baseFolder()));
        QVERIFY(QFileInfo::exists(SQLList::folder()));

        // A view's conditions: the walk ends with the View folder.
        const QString viewFolder = conditionFolder("S", "V4", true);
        QVERIFY(QDir().mkpath(viewFolder));
        touch(viewFolder + QStringLiteral("/表示条件1.xml"));
        m_requests.clear();
        QVERIFY(focusObject("S", "VIEW", "V4"));
        run("dxDelView");
        QVERIFY(!QFileInfo::exists(viewFolder));
        QVERIFY(!QFileInfo::exists(SQLList::folder() + QStringLiteral("/View")));
    }

    // Used raw as a path component, the name would turn base/S/.. into the base folder itself, and
    // dropping this one table would delete the conditions of the whole connection. Encoded as
    // %2E%2E it is an ordinary folder below S.
    void tableNamedDotDotStaysInItsFolder()
    {
        newDatabase({"CREATE TABLE s.\"..\" (n NUMBER)"});
        QVERIFY(openAs());
        const QString own = conditionFolder("S", "..");
        QVERIFY(own.endsWith(QStringLiteral("/S/%2E%2E")));
        const QString other = conditionFolder("S", "OTHER");
        QVERIFY(QDir().mkpath(own));
        QVERIFY(QDir().mkpath(other));
        touch(own + QStringLiteral("/表示条件1.xml"));
        touch(other + QStringLiteral("/表示条件1.xml"));
        touch(baseFolder() + QStringLiteral("/keep.txt"));
        QVERIFY(focusObject("S", "TABLE", ".."));
        run("dxDelTable");
        QCOMPARE(m_sent, QStringList{"DROP TABLE \"S\".\"..\" "});
        QVERIFY(!QFileInfo::exists(own));
        // S still contains the folder of OTHER, so the removal of empty parents has to stop there.
        // keep.txt would be the first victim if the path had climbed to the base folder.
        QVERIFY(QFile::exists(other + QStringLiteral("/表示条件1.xml")));
        QVERIFY(QFile::exists(baseFolder() + QStringLiteral("/keep.txt")));
        QDir(baseFolder()).removeRecursively();
    }

    // ---- the renames ----

    void indexRenameCarriesItsKey()
    {
        newDatabase({"CREATE TABLE s.emp (id NUMBER CONSTRAINT pk_emp PRIMARY KEY)",
                     "CREATE TABLE s.child (e NUMBER CONSTRAINT fk_child REFERENCES s.emp)"});
        QVERIFY(openAs());
        QVERIFY(focusObject("S", "INDEX", "PK_EMP"));
        InputSeen seen;
        answerInput(&seen, QStringLiteral("PK_EMP2"));
        const int beeps = Desktop::beepCount();
        run("dxChgIndexName");
        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, QStringLiteral("インデックス名変更"));
        QCOMPARE(seen.prompt, QStringLiteral("インデックス名?"));
        QCOMPARE(seen.defaultText, QStringLiteral("PK_EMP"));
        QCOMPARE(boxTexts(), QStringList{});
        // The index is renamed first and the constraint second, so that the key and its index keep
        // a common name. Renaming the index alone would leave the constraint as PK_EMP.
        QCOMPARE(m_sent,
                 (QStringList{"ALTER INDEX \"S\".\"PK_EMP\" RENAME TO \"PK_EMP2\" ",
                              "ALTER TABLE \"S\".\"EMP\" RENAME CONSTRAINT \"PK_EMP\" TO \"PK_EMP2\" "}));
        // A rename asks no question, so the single beep is the one for success.
        QCOMPARE(Desktop::beepCount() - beeps, 1);
        QCOMPARE(one("SELECT COUNT(*) FROM dba_indexes WHERE index_name = 'PK_EMP2'"), QStringLiteral("1"));
        QCOMPARE(one("SELECT constraint_type FROM dba_constraints WHERE constraint_name = 'PK_EMP2'"),
                 QStringLiteral("P"));
        // The foreign key was not touched, yet it must now report the new name of the key it
        // refers to.
        QCOMPARE(one("SELECT r_constraint_name FROM dba_constraints WHERE constraint_name = 'FK_CHILD'"),
                 QStringLiteral("PK_EMP2"));
        QCOMPARE(m_ws->dxObjTree->currentItem()->text(TfmSQLChild::dxObjName), QStringLiteral("PK_EMP2"));
        QCOMPARE(m_ws->SelectedObject, QStringLiteral("PK_EMP2"));
    }

    void indexRenameRefusesAConstraintName()
    {
        // Constraint names are unique within a schema, whatever the table or type. No index is
        // called PK_X, so renaming the index would succeed and renaming its key would then fail;
        // the check has to come before the first statement to avoid that half-done state.
        newDatabase({"CREATE TABLE s.emp (id NUMBER CONSTRAINT pk_emp PRIMARY KEY)",
                     "CREATE TABLE s.other (n NUMBER CONSTRAINT pk_x CHECK (n > 0))"});
        QVERIFY(openAs());
        QVERIFY(focusObject("S", "INDEX", "PK_EMP"));
        InputSeen seen;
        answerInput(&seen, QStringLiteral("PK_X"));
        run("dxChgIndexName");
        QCOMPARE(boxTexts(), QStringList{"制約名\"PK_X\"は既に存在します。別の名前を指定してください。"});
        QVERIFY(m_sent.isEmpty());
        QCOMPARE(one("SELECT COUNT(*) FROM dba_indexes WHERE index_name = 'PK_EMP'"), QStringLiteral("1"));
    }

    void tableRenameKeepsItsConditions()
    {
        newDatabase({"CREATE TABLE s.emp (n NUMBER)"});
        QVERIFY(openAs());
        const QString oldFolder = conditionFolder("S", "EMP");
        const QString newFolder = conditionFolder("S", "emp new");
        QVERIFY(QDir().mkpath(oldFolder));
        touch(oldFolder + QStringLiteral("/表示条件1.xml"));
        // Left behind by a dropped table of the new name.
        QVERIFY(QDir().mkpath(newFolder));
        touch(newFolder + QStringLiteral("/表示条件7.xml"));
        QVERIFY(focusObject("S", "TABLE", "EMP"));
        InputSeen seen;
        answerInput(&seen, QStringLiteral("emp new"));
        run("dxChgTableName");
        QCOMPARE(seen.caption, QStringLiteral("テーブル名変更"));
        QCOMPARE(seen.prompt, QStringLiteral("テーブル名?"));
        QVERIFY(seen.wideEnough);
        QCOMPARE(m_sent, QStringList{"ALTER TABLE \"S\".\"EMP\" RENAME TO \"emp new\" "});
        QCOMPARE(one("SELECT COUNT(*) FROM dba_tables WHERE table_name = 'emp new'"), QStringLiteral("1"));
        // The files of the renamed table replace the leftovers instead of joining them: 表示条件7.xml
        // belonged to a table that no longer exists and must not show up for this one.
        QCOMPARE(ConditionFiles::discover(newFolder), QStringList{"表示条件1.xml"});
        QVERIFY(!QFileInfo::exists(oldFolder));
        QCOMPARE(m_ws->dxObjTree->currentItem()->text(TfmSQLChild::dxObjNameST), QStringLiteral("emp new"));
        QDir(baseFolder()).removeRecursively();
    }

    void renameEndsSilentlyOrRefuses_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        // An optional, because cancelling the box (nullopt) and accepting it empty ("") are
        // different inputs. The type can be a test column thanks to the metatype declaration at
        // the top.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QStringList>("boxes");
        const std::optional<QString> cancel;
        QTest::newRow("cancel") << "dxChgTableName"
                                << "TABLE"
                                << "T" << cancel << QStringList{};
        QTest::newRow("same name") << "dxChgTableName"
                                   << "TABLE"
                                   << "T" << std::optional<QString>("T") << QStringList{};
        QTest::newRow("empty") << "dxChgViewName"
                               << "VIEW"
                               << "V" << std::optional<QString>("") << QStringList{};
        QTest::newRow("31 bytes") << "dxChgTableName"
                                  << "TABLE"
                                  << "T" << std::optional<QString>(QString(31, u'A'))
                                  << QStringList{"テーブル名は30バイト以内で指定してください。"};
        // The limit counts bytes, not characters: 16 characters of two bytes are 32 bytes and too
        // long, although a count of characters would give 16 and let the name through.
        QTest::newRow("16 double-byte") << "dxChgIndexName"
                                        << "INDEX"
                                        << "IX" << std::optional<QString>(QString(16, QChar(0x8868)))
                                        << QStringList{"インデックス名は30バイト以内で指定してください。"};
        QTest::newRow("table in use")
            << "dxChgTableName"
            << "TABLE"
            << "T" << std::optional<QString>("T2")
            << QStringList{"テーブル名\"T2\"は既に存在します。別の名前を指定してください。"};
        QTest::newRow("index in use")
            << "dxChgIndexName"
            << "INDEX"
            << "IX" << std::optional<QString>("IX2")
            << QStringList{"インデックス名\"IX2\"は既に存在します。別の名前を指定してください。"};
    }

    void renameEndsSilentlyOrRefuses()
    {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, answer);
        QFETCH(QStringList, boxes);
        newDatabase({"CREATE TABLE s.t (n NUMBER)", "CREATE TABLE s.t2 (n NUMBER)",
                     "CREATE INDEX s.ix ON s.t (n)", "CREATE INDEX s.ix2 ON s.t2 (n)",
                     "CREATE VIEW s.v AS SELECT n FROM s.t", "GRANT CREATE VIEW, DROP ANY VIEW TO s"});
        // A view can be renamed only by its owner, so those rows connect as S. With the default
        // user they would end in the privilege message before the input box.
        QVERIFY(kind == QLatin1String("VIEW") ? openAs("S", "s") : openAs());
        QVERIFY(focusObject("S", kind, name));
        InputSeen seen;
        answerInput(&seen, answer);
        run(command.toLatin1().constData());
        QVERIFY(seen.shown);
        QCOMPARE(boxTexts(), boxes);
        // Whether cancelled, unchanged, empty or refused, the name never reaches the database, and
        // the focus stays on the node under its old name.
        QVERIFY(m_sent.isEmpty());
        QCOMPARE(m_ws->dxObjTree->currentItem()->text(TfmSQLChild::dxObjName), name);
    }

    void viewRename()
    {
        newDatabase({"CREATE TABLE s.tv (n NUMBER)", "CREATE VIEW s.vv AS SELECT n FROM s.tv",
                     "CREATE VIEW s.ok AS SELECT 1 x FROM dual", "GRANT CREATE VIEW, DROP ANY VIEW TO s"});
        // Another user's view is not renamed: RENAME would act on his own schema.
        QVERIFY(openAs());
        QVERIFY(focusObject("S", "VIEW", "OK"));
        // No answer is prepared for an input box: the refusal has to come before the new name is
        // asked for.
        run("dxChgViewName");
        QCOMPARE(boxTexts(), QStringList{"権限が不足しています。"});

        m_requests.clear();
        QVERIFY(openAs("S", "s"));
        QVERIFY(focusObject("S", "VIEW", "OK"));
        InputSeen seen;
        answerInput(&seen, QStringLiteral("ok2"));
        run("dxChgViewName");
        QCOMPARE(seen.caption, QStringLiteral("ビュー名変更"));
        // RENAME takes no schema and works on the connected user's own objects, so unlike the
        // other statements this one has no owner. The lower-case name is quoted and kept as typed.
        QCOMPARE(m_sent, QStringList{"RENAME \"OK\" TO \"ok2\" "});
        QCOMPARE(m_ws->dxObjTree->currentItem()->text(TfmSQLChild::dxObjNameST), QStringLiteral("ok2"));

        // VV selects from the table, so dropping it makes the view invalid. The tree marks such a
        // view in its caption, and a rename must put the new name in front of that mark instead of
        // overwriting it.
        sql(QStringLiteral("DROP TABLE s.tv"));
        QCOMPARE(one("SELECT status FROM dba_objects WHERE object_name = 'VV'"), QStringLiteral("INVALID"));
        m_sent.clear();
        QVERIFY(focusObject("S", "VIEW", "VV"));
        answerInput(&seen, QStringLiteral("VV2"));
        run("dxChgViewName");
        QCOMPARE(m_sent, QStringList{"RENAME \"VV\" TO \"VV2\" "});
        QTreeWidgetItem *node = m_ws->dxObjTree->currentItem();
        QCOMPARE(node->text(TfmSQLChild::dxObjNameST), QStringLiteral("VV2 （無効）"));
        QCOMPARE(node->text(TfmSQLChild::dxObjRemarks1), QStringLiteral("無効"));
    }

    // ---- the security drops ----

    void userWithObjects()
    {
        // U needs a table for two reasons: it gives U a root in the object tree that must vanish
        // with the user, and it brings on the second question and CASCADE, without which Oracle
        // refuses to drop a user who owns objects.
        newDatabase({"CREATE USER u IDENTIFIED BY u", "CREATE TABLE u.t (n NUMBER)", "CREATE ROLE r",
                     "GRANT r TO u"});
        QVERIFY(openAs());
        QVERIFY(rootNamed(m_ws, "U"));
        m_ws->pgcObject->setCurrentIndex(1);
        // The role's users are open: they are read again after the drop.
        QTreeWidgetItem *roles = childNamed(m_ws->dxSecurity->topLevelItem(0), QStringLiteral("ロール"), 0);
        QVERIFY(roles);
        roles->setExpanded(true);
        QTreeWidgetItem *r = childNamed(roles, "R", 0);
        QVERIFY(r);
        r->setExpanded(true);
        // Finds the folder anew on each call, since it may have been rebuilt after the drop, and
        // expands it so that its users are loaded. With U gone the folder may be missing; the list
        // of a null folder must then come back without U.
        const auto grantees = [r] {
            QTreeWidgetItem *folder = childNamed(r, QStringLiteral("ロールが付与されているユーザー"), 0);
            if (folder)
                folder->setExpanded(true);
            return childNames(folder, 0);
        };
        QVERIFY(grantees().contains("U"));
        QTreeWidgetItem *users = childNamed(m_ws->dxSecurity->topLevelItem(0), QStringLiteral("ユーザー"), 0);
        QVERIFY(users);
        users->setExpanded(true);
        QTreeWidgetItem *u = childNamed(users, "U", 0);
        QVERIFY(u);
        m_ws->dxSecurity->setCurrentItem(u);
        m_ws->SetObjMenuEnabled();
        const int beeps = Desktop::beepCount();
        run("dxDelUser");
        QCOMPARE(boxTexts(),
                 (QStringList{"ユーザー\"U\"を削除しますか？",
                              "ユーザーの所有するオブジェクトが残っています。\nオブジェクトも同時に削除され"
                              "ますがよろしいですか？\n\n注） 削除されたユーザー、オブジェクトは復元するこ"
                              "とはできません。"}));
        QCOMPARE(m_requests[1].icon, MessageBoxes::Icon::Warning);
        QCOMPARE(m_sent, QStringList{"DROP USER \"U\" CASCADE "});
        QCOMPARE(Desktop::beepCount() - beeps, 5);
        // The user disappears from three places: the object tree, the user list of the security
        // tree and the list of grantees under role R.
        QVERIFY(!rootNamed(m_ws, "U"));
        QVERIFY(!childNamed(users, "U", 0));
        QVERIFY(!grantees().contains("U"));
        QCOMPARE(one("SELECT COUNT(*) FROM dba_users WHERE username = 'U'"), QStringLiteral("0"));
    }

    void roleAskedOnce()
    {
        newDatabase({"CREATE ROLE r1", "CREATE ROLE r2"});
        QVERIFY(openAs());
        m_ws->pgcObject->setCurrentIndex(1);
        QTreeWidgetItem *roles = childNamed(m_ws->dxSecurity->topLevelItem(0), QStringLiteral("ロール"), 0);
        QVERIFY(roles);
        roles->setExpanded(true);
        QTreeWidgetItem *r2 = childNamed(roles, "R2", 0);
        QVERIFY(r2);
        m_ws->dxSecurity->setCurrentItem(r2);
        m_ws->SetObjMenuEnabled();
        const int beeps = Desktop::beepCount();
        run("dxDelRole");
        QCOMPARE(boxTexts(), QStringList{"ロールを削除しますか？\n\"R2\""});
        // One question with two beeps and one beep for the finished drop; roles have no second
        // warning.
        QCOMPARE(Desktop::beepCount() - beeps, 3);
        QCOMPARE(m_sent, QStringList{"DROP ROLE \"R2\" "});
        QVERIFY(!childNamed(roles, "R2", 0));
        // As in the object tree, a neighbour takes the focus, so the security tree is not left
        // without a current node.
        QCOMPARE(m_ws->dxSecurity->currentItem()->text(0), QStringLiteral("R1"));
    }
};

// Creates the QApplication that the worksheets and message boxes need. The moc output is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestDropCommands)
#include "tst_drop_commands.moc"
