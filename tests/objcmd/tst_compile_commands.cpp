// The compile commands on the embedded engine: started from the main window's
// commands on a focused tree node as the user does, answered through the message
// boxes, checked by the statements sent, what the wait box showed meanwhile, the
// boxes shown and the invalid marks of the tree afterwards.

#include "../browser/TreeNodes.h"
#include "CommandTestSupport.h"

#include "core/Settings.h"
#include "objcmd/DropCommands.h"
#include "objcmd/MaintenanceCommands.h"
#include "oradb/OraDbError.h"
#include "worksheet/WaitMsg.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace treenodes;
using namespace commandtest;
using namespace worksheettest;

namespace {

// What the wait box showed when a statement went out.
struct Sent
{
    QString sql;
    QString label2;
    QString label1;
    // These defaults stay when a statement goes out while no wait box exists. The visibility,
    // height and bar checks of compileSends then fail with plain values.
    bool boxVisible = false;
    bool cancelVisible = false;
    int boxHeight = 0;
    // Compared with three times the number of statements in the batch.
    int barMaximum = 0;
};

// Counts the wait boxes shown.
class ShowCounter : public QObject
{
public:
    // init sets this back to zero, so it holds the boxes of one test function or one data row.
    int shown = 0;

protected:
    // Installed on the application, so it sees the events of the other objects before they do.
    // Returning false passes each event on; returning true would keep the Show event from the box.
    // The cast limits the count to the wait box itself, because its child widgets get Show events
    // of their own.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TfmWaitMsg *>(watched))
            ++shown;
        return false;
    }
};

} // namespace

class TestCompileCommands : public QObject, private CommandTestState
{
    Q_OBJECT

private:
    // Kept in sending order, since compileSends pairs entry i with expected statement i.
    QList<Sent> m_sent;
    // Optional step run from inside the observer. It is called before the engine has the
    // statement, which is what lets refusedCompile drop a function just ahead of its compile.
    std::function<void(const QString &)> m_onStatement;
    ShowCounter m_shows;

    QStringList sentSql() const
    {
        QStringList out;
        for (const Sent &s : m_sent)
            out << s.sql;
        return out;
    }

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        objcmd::registerCompileAndMaintenanceCommands();
        // The lambda captures this object, so cleanupTestCase has to replace it with an empty
        // observer.
        objcmd::setStatementObserver([this](const QString &text) {
            Sent s;
            s.sql = text;
            // The pointer is null outside a batch. The texts and sizes are copied here because the
            // box no longer exists when the test makes its checks.
            if (fmWaitMsg) {
                s.label2 = fmWaitMsg->Label2->text();
                s.label1 = fmWaitMsg->Label1->text();
                s.boxVisible = fmWaitMsg->isVisible();
                s.cancelVisible = fmWaitMsg->btnCancel->isVisible();
                s.boxHeight = fmWaitMsg->height();
                s.barMaximum = fmWaitMsg->pbWait->maximum();
            }
            // Recorded before the hook runs, so the list is already complete up to this statement
            // if the hook changes the database.
            m_sent << s;
            if (m_onStatement)
                m_onStatement(text);
        });
        qApp->installEventFilter(&m_shows);
    }

    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the statements, boxes or settings of the one before.
    void init()
    {
        m_requests.clear();
        m_sent.clear();
        // refusedCompile leaves a lambda here that refers to a local variable of that function.
        // Calling it after the function returned would write to a dead variable.
        m_onStatement = {};
        m_shows.shown = 0;
        // Both options start switched off; a test that needs one sets it after this, before it
        // runs the command.
        Settings.CmplDbg = false;
        Settings.CmplErrStp = false;
        // Boxes with a lone OK button get OK, others get Yes. Each question is thus agreed to, no
        // modal box waits for a person, and the request is kept so that its text can be compared
        // later.
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_requests << r;
            return r.buttons == MessageBoxes::Buttons::Ok ? MessageBoxes::Answer::Ok
                                                          : MessageBoxes::Answer::Yes;
        });
    }

    void cleanup() { endCase(); }

    void cleanupTestCase()
    {
        qApp->removeEventFilter(&m_shows);
        // Taken out before the shell is released, since the observer writes to members of this
        // object.
        objcmd::setStatementObserver({});
        releaseShell();
    }

    void compileSends_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        // When it is set, the named child of the folder is focused, and the question and the
        // single statement concern that object alone.
        QTest::addColumn<QString>("object"); // empty: the kind folder
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("statements");

        // Created without quotes, so Oracle stores the names in upper case. That is why the
        // expected statements quote them as "S"."F1" and "S"."F2".
        const QStringList functions{"CREATE FUNCTION s.f1 RETURN NUMBER IS BEGIN RETURN 1; END;",
                                    "CREATE FUNCTION s.f2 RETURN NUMBER IS BEGIN RETURN 2; END;"};
        // The space at the end belongs to the expected text, because the statements are compared
        // exactly.
        QTest::newRow("function folder, debug")
            << functions << "dxCompileFunc"
            << "FUNCTION"
            << "" << true << "\"S\"スキーマのファンクションを一括でコンパイルしますか？"
            << QStringList{"ALTER FUNCTION \"S\".\"F1\" COMPILE DEBUG ",
                           "ALTER FUNCTION \"S\".\"F2\" COMPILE DEBUG "};
        QTest::newRow("function folder")
            << functions << "dxCompileFunc"
            << "FUNCTION"
            << "" << false << "\"S\"スキーマのファンクションを一括でコンパイルしますか？"
            << QStringList{"ALTER FUNCTION \"S\".\"F1\" COMPILE ", "ALTER FUNCTION \"S\".\"F2\" COMPILE "};
        // ALTER VIEW has no DEBUG clause, so the statement must come out the same although the
        // debug option is on.
        QTest::newRow("view folder, debug on")
            << QStringList{"CREATE VIEW s.v1 AS SELECT 1 x FROM dual"} << "dxCompileView"
            << "VIEW"
            << "" << true << "\"S\"スキーマのビューを一括でコンパイルしますか？"
            << QStringList{"ALTER VIEW \"S\".\"V1\" COMPILE "};
        // Quoted at creation, the name keeps its lower case and its space, so the statement has to
        // quote it unchanged. P2 is there to show that a focused object does not drag the rest of
        // its folder along.
        QTest::newRow("one procedure with a lower-case name")
            << QStringList{"CREATE PROCEDURE s.\"p 1\" IS BEGIN NULL; END;",
                           "CREATE PROCEDURE s.p2 IS BEGIN NULL; END;"}
            << "dxCompileProc"
            << "PROCEDURE"
            << "p 1" << true << "プロシージャ\"S.p 1\"をコンパイルしますか？"
            << QStringList{"ALTER PROCEDURE \"S\".\"p 1\" COMPILE DEBUG "};
        QTest::newRow("trigger")
            << QStringList{"CREATE TABLE s.t (n NUMBER)",
                           "CREATE TRIGGER s.tr1 BEFORE INSERT ON s.t FOR EACH ROW BEGIN NULL; END;"}
            << "dxCompileTrigger"
            << "TRIGGER"
            << "TR1" << false << "トリガー\"S.TR1\"をコンパイルしますか？"
            << QStringList{"ALTER TRIGGER \"S\".\"TR1\" COMPILE "};
        // The question speaks of the package body, but the statement is ALTER PACKAGE without the
        // word BODY. That form compiles the specification and the body together, so one package
        // gives one statement.
        QTest::newRow("package body folder")
            << QStringList{"CREATE PACKAGE s.pk IS PROCEDURE a; END;",
                           "CREATE PACKAGE BODY s.pk IS PROCEDURE a IS BEGIN NULL; END; END;"}
            << "dxCompilePkgBody"
            << "PACKAGE BODY"
            << "" << true << "\"S\"スキーマのパッケージ本体を一括でコンパイルしますか？"
            << QStringList{"ALTER PACKAGE \"S\".\"PK\" COMPILE DEBUG "};
    }

    // Each row builds its own database, opens a worksheet, focuses a node and runs the command.
    // The observer and the responder collect what happens meanwhile, and the checks follow once
    // the command has returned.
    void compileSends()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, command);
        QFETCH(QString, kind);
        QFETCH(QString, object);
        QFETCH(bool, debug);
        QFETCH(QString, question);
        QFETCH(QStringList, statements);
        newDatabase(setup);
        QVERIFY(openAs());
        // Set after init has cleared it and before the command runs.
        Settings.CmplDbg = debug;
        QTreeWidgetItem *folder = openFolder(m_ws, QStringLiteral("S"), kind);
        QVERIFY(folder);
        QTreeWidgetItem *node = object.isEmpty() ? folder : childNamed(folder, object);
        QVERIFY(node);
        focus(m_ws, node);

        run(command.toLatin1().constData());

        QCOMPARE(boxTexts(), QStringList{question});
        // This has to come before the loop: a mismatch ends the test here, so afterwards both
        // lists have the same length and statements[i] stays in range.
        QCOMPARE(sentSql(), statements);
        for (qsizetype i = 0; i < m_sent.size(); ++i) {
            // Splitting at the double quotes, ALTER FUNCTION "S"."F1" COMPILE gives S as field 1,
            // the dot as field 2 and F1 as field 3. The expected label is then S.F1.
            const QString name = statements[i].section(u'"', 3, 3);
            QCOMPARE(m_sent[i].label2, QStringLiteral("コンパイル実行中です。"));
            QCOMPARE(m_sent[i].label1, QStringLiteral("S.") + name);
            QVERIFY(m_sent[i].boxVisible);
            // The batch offers no cancelling, so the button must be hidden while statements go
            // out.
            QVERIFY(!m_sent[i].cancelVisible);
            QCOMPARE(m_sent[i].boxHeight, 112);
            // The bar counts three steps for each object: 6 for the two functions, 3 for the
            // single view.
            QCOMPARE(m_sent[i].barMaximum, 3 * int(statements.size()));
        }
        // The batch is over: the box is gone, the worksheet takes input again.
        QVERIFY(!fmWaitMsg);
        QVERIFY(m_ws->isEnabled());
        // One box serves the whole batch; a box for each statement would give 2 in the function
        // folder rows.
        QCOMPARE(m_shows.shown, 1);
    }

    // A view whose table went stays invalid: the engine completes its compile with a
    // warning, which is no failure, and the refreshed tree marks it.
    void invalidViewIsMarked_data()
    {
        // Both rows expect the same result, because a compile that ends with a warning must not
        // count as an error under either setting.
        QTest::addColumn<bool>("stopOnError");
        QTest::newRow("errors stop off") << false;
        QTest::newRow("errors stop on") << true;
    }

    void invalidViewIsMarked()
    {
        QFETCH(bool, stopOnError);
        // V1 reads the table and becomes invalid with it. V2 reads only dual and serves as the
        // valid neighbour that must stay unmarked.
        newDatabase({"CREATE TABLE s.t (n NUMBER)", "CREATE VIEW s.v1 AS SELECT n FROM s.t",
                     "CREATE VIEW s.v2 AS SELECT 1 x FROM dual"});
        QVERIFY(openAs());
        Settings.CmplErrStp = stopOnError;
        QTreeWidgetItem *folder = openFolder(m_ws, QStringLiteral("S"), QStringLiteral("VIEW"));
        QVERIFY(folder);
        focus(m_ws, folder);
        // Dropped after the folder was loaded, so the nodes were built while V1 was still valid.
        // The mark found later must come from the refresh that follows the compile.
        sql(QStringLiteral("DROP TABLE s.t"));

        run("dxCompileView");

        QCOMPARE(boxTexts(),
                 QStringList{QStringLiteral("\"S\"スキーマのビューを一括でコンパイルしますか？")});
        // Both views were sent, so the warning for V1 did not end the batch even with the stop
        // option on.
        QCOMPARE(m_sent.size(), 2);
        // Looked up again from the root instead of using the earlier pointer, as the refresh may
        // have replaced the folder and its children.
        folder = childOfKind(rootNamed(m_ws, QStringLiteral("S")), QStringLiteral("VIEW"));
        QTreeWidgetItem *v1 = childNamed(folder, QStringLiteral("V1"));
        QVERIFY(v1);
        QCOMPARE(v1->text(TfmSQLChild::dxObjNameST), QStringLiteral("V1 （無効）"));
        QCOMPARE(v1->text(TfmSQLChild::dxObjRemarks1), QStringLiteral("無効"));
        QCOMPARE(childNamed(folder, QStringLiteral("V2"))->text(TfmSQLChild::dxObjNameST),
                 QStringLiteral("V2"));
    }

    // Another session drops the first function while its compile goes out.
    void refusedCompile_data()
    {
        QTest::addColumn<bool>("stopOnError");
        QTest::newRow("errors stop on") << true;
        QTest::newRow("errors stop off") << false;
    }

    // F1 disappears between the building of the list and its own compile, so the engine refuses
    // the first of three statements. The stop option then decides whether F2 and F3 are still
    // sent.
    void refusedCompile()
    {
        QFETCH(bool, stopOnError);
        newDatabase({"CREATE FUNCTION s.f1 RETURN NUMBER IS BEGIN RETURN 1; END;",
                     "CREATE FUNCTION s.f2 RETURN NUMBER IS BEGIN RETURN 2; END;",
                     "CREATE FUNCTION s.f3 RETURN NUMBER IS BEGIN RETURN 3; END;"});
        QVERIFY(openAs());
        Settings.CmplErrStp = stopOnError;
        QTreeWidgetItem *folder = openFolder(m_ws, QStringLiteral("S"), QStringLiteral("FUNCTION"));
        QVERIFY(folder);
        focus(m_ws, folder);
        // Keeps the first statement seen and also works as a flag: once it is filled, the hook
        // does nothing, so the drop is done a single time.
        QString dropped;
        m_onStatement = [this, &dropped](const QString &text) {
            if (dropped.isEmpty()) {
                dropped = text;
                sql(QStringLiteral("DROP FUNCTION s.f1"));
            }
        };

        run("dxCompileFunc");

        const QString refused = QStringLiteral("ALTER FUNCTION \"S\".\"F1\" COMPILE ");
        // Confirms that F1 went out first. With another order the drop would not have hit the
        // statement being sent.
        QCOMPARE(dropped, refused);
        if (stopOnError) {
            // The later functions are not compiled; the message is the engine's own.
            QCOMPARE(sentSql(), QStringList{refused});
            const QString message = engineMessage(refused);
            // An empty text would make the comparison below prove nothing about the message.
            QVERIFY(!message.isEmpty());
            // The question and then the error.
            QCOMPARE(boxTexts().size(), 2);
            QCOMPARE(boxTexts().last(), message);
        } else {
            QCOMPARE(sentSql(), (QStringList{refused, "ALTER FUNCTION \"S\".\"F2\" COMPILE ",
                                             "ALTER FUNCTION \"S\".\"F3\" COMPILE "}));
            // With the stop option off the refusal is passed over silently, leaving the question
            // as the only box.
            QCOMPARE(boxTexts().size(), 1);
        }
        QVERIFY(!fmWaitMsg);
        QVERIFY(m_ws->isEnabled());
        // The refresh shows what is left.
        folder = childOfKind(rootNamed(m_ws, QStringLiteral("S")), QStringLiteral("FUNCTION"));
        // F1 had a node before the command, so its absence shows that the folder was read again
        // even after a refused compile.
        QVERIFY(!childNamed(folder, QStringLiteral("F1")));
        QVERIFY(childNamed(folder, QStringLiteral("F3")));
    }

    // A function the compile leaves invalid is compiled with a warning: the batch goes
    // on even when errors stop it, and the tree marks the function.
    void functionLeftInvalid()
    {
        // F1 depends on the table dropped below, while F2 depends on nothing and must still be
        // compiled after it.
        newDatabase({"CREATE TABLE s.t (n NUMBER)",
                     "CREATE FUNCTION s.f1 RETURN NUMBER IS c NUMBER; BEGIN SELECT COUNT(*) INTO c FROM s.t; "
                     "RETURN c; END;",
                     "CREATE FUNCTION s.f2 RETURN NUMBER IS BEGIN RETURN 2; END;"});
        QVERIFY(openAs());
        // The stricter setting is used: if the warning were taken for an error, F2 would never be
        // sent.
        Settings.CmplErrStp = true;
        QTreeWidgetItem *folder = openFolder(m_ws, QStringLiteral("S"), QStringLiteral("FUNCTION"));
        QVERIFY(folder);
        focus(m_ws, folder);
        sql(QStringLiteral("DROP TABLE s.t"));

        run("dxCompileFunc");

        QCOMPARE(sentSql(), (QStringList{"ALTER FUNCTION \"S\".\"F1\" COMPILE ",
                                         "ALTER FUNCTION \"S\".\"F2\" COMPILE "}));
        QCOMPARE(boxTexts().size(), 1);
        // Asks the dictionary itself whether F1 is invalid. Without this the two statements could
        // both have succeeded cleanly and the test would say nothing about warnings.
        QCOMPARE(
            one(QStringLiteral("SELECT status FROM dba_objects WHERE owner = 'S' AND object_name = 'F1'")),
            QStringLiteral("INVALID"));
        folder = childOfKind(rootNamed(m_ws, QStringLiteral("S")), QStringLiteral("FUNCTION"));
        QCOMPARE(childNamed(folder, QStringLiteral("F1"))->text(TfmSQLChild::dxObjNameST),
                 QStringLiteral("F1 （無効）"));
        QCOMPARE(childNamed(folder, QStringLiteral("F2"))->text(TfmSQLChild::dxObjNameST),
                 QStringLiteral("F2"));
    }

    // The compile of a package shows the validity of the loaded body node at once.
    void packageMarksItsBody()
    {
        newDatabase({"CREATE PACKAGE s.pk IS PROCEDURE a; END;",
                     "CREATE PACKAGE BODY s.pk IS PROCEDURE a IS BEGIN NULL; END; END;"});
        QVERIFY(openAs());
        // Opened before the command so that the body has a loaded node that can be updated.
        QTreeWidgetItem *bodies = openFolder(m_ws, QStringLiteral("S"), QStringLiteral("PACKAGE BODY"));
        QTreeWidgetItem *body = childNamed(bodies, QStringLiteral("PK"));
        QVERIFY(body);
        // The body is valid in the engine but is marked invalid by hand here, so the mark can go
        // away only if the command updates this node.
        TfmSQLChild::markObjectStatus(body, QStringLiteral("PK"), false);
        QTreeWidgetItem *package = childNamed(
            openFolder(m_ws, QStringLiteral("S"), QStringLiteral("PACKAGE")), QStringLiteral("PK"));
        QVERIFY(package);
        focus(m_ws, package);

        run("dxCompilePkg");

        QCOMPARE(sentSql(), QStringList{"ALTER PACKAGE \"S\".\"PK\" COMPILE "});
        // Reads the same node pointer as before the run, without a new lookup: the node has to be
        // updated in place.
        QCOMPARE(body->text(TfmSQLChild::dxObjNameST), QStringLiteral("PK"));
        QCOMPARE(body->text(TfmSQLChild::dxObjRemarks1), QString());
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("setup");
        // Run after the tree was loaded, so the focused node stands for something the database no
        // longer has.
        QTest::addColumn<QStringList>("afterOpen");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("message");

        // The empty object name focuses the folder, so the message speaks of the schema having no
        // views at all. The next row focuses one view and expects that view to be named instead.
        QTest::newRow("no view left") << QStringList{"CREATE VIEW s.v1 AS SELECT 1 x FROM dual"}
                                      << QStringList{"DROP VIEW s.v1"} << "SYSTEM"
                                      << "dxCompileView"
                                      << "VIEW"
                                      << ""
                                      << "スキーマ\"S\"にビューは存在しません。";
        QTest::newRow("view gone") << QStringList{"CREATE VIEW s.v1 AS SELECT 1 x FROM dual",
                                                  "CREATE VIEW s.v2 AS SELECT 1 x FROM dual"}
                                   << QStringList{"DROP VIEW s.v1"} << "SYSTEM"
                                   << "dxCompileView"
                                   << "VIEW"
                                   << "V1"
                                   << "ビュー\"S\".\"V1\"は存在しません。";
        // A function named BIN$x still exists after the drop, yet the expected message says there
        // is none: such names do not count in this check.
        QTest::newRow("only recycled functions left")
            << QStringList{"CREATE FUNCTION s.\"BIN$x\" RETURN NUMBER IS BEGIN RETURN 1; END;",
                           "CREATE FUNCTION s.f1 RETURN NUMBER IS BEGIN RETURN 1; END;"}
            << QStringList{"DROP FUNCTION s.f1"} << "SYSTEM"
            << "dxCompileFunc"
            << "FUNCTION"
            << ""
            << "スキーマ\"S\"にファンクションは存在しません。";
        // Owning the procedure does not count.
        QTest::newRow("owner without the privilege")
            << QStringList{"CREATE PROCEDURE s.p1 IS BEGIN NULL; END;"} << QStringList{} << "S"
            << "dxCompileProc"
            << "PROCEDURE"
            << "P1"
            << "権限が不足しています。";
    }

    // The checks expect a single message, no question, no statement and no wait box, so the
    // refusal has to come before the user is asked.
    void refusals()
    {
        QFETCH(QStringList, setup);
        QFETCH(QStringList, afterOpen);
        QFETCH(QString, user);
        QFETCH(QString, command);
        QFETCH(QString, kind);
        QFETCH(QString, object);
        QFETCH(QString, message);
        newDatabase(setup);
        // Only the value S selects a login of its own; with another value, openAs uses its default
        // login and the text in the column is not passed on.
        QVERIFY(user == QLatin1String("S") ? openAs(QStringLiteral("S"), QStringLiteral("s")) : openAs());
        QTreeWidgetItem *folder = openFolder(m_ws, QStringLiteral("S"), kind);
        QVERIFY(folder);
        QTreeWidgetItem *node = object.isEmpty() ? folder : childNamed(folder, object);
        QVERIFY(node);
        focus(m_ws, node);
        for (const QString &text : afterOpen)
            sql(text);

        run(command.toLatin1().constData());

        QCOMPARE(boxTexts(), QStringList{message});
        QVERIFY(m_sent.isEmpty());
        // Shows that the refusal comes before the wait box is opened, not merely before the first
        // statement.
        QCOMPARE(m_shows.shown, 0);
    }

    // Procedures left only in the recycle bin: asked, nothing compiled, the box closes at
    // once.
    void emptyListAfterTheQuestion()
    {
        // For procedures the BIN$x name gets past the check made before the question, unlike the
        // function row in refusals_data, but it is left out of the list to compile.
        newDatabase({"CREATE PROCEDURE s.\"BIN$x\" IS BEGIN NULL; END;",
                     "CREATE PROCEDURE s.p1 IS BEGIN NULL; END;"});
        QVERIFY(openAs());
        QTreeWidgetItem *folder = openFolder(m_ws, QStringLiteral("S"), QStringLiteral("PROCEDURE"));
        QVERIFY(folder);
        focus(m_ws, folder);
        sql(QStringLiteral("DROP PROCEDURE s.p1"));

        run("dxCompileProc");

        QCOMPARE(boxTexts(),
                 QStringList{QStringLiteral("\"S\"スキーマのプロシージャを一括でコンパイルしますか？")});
        QVERIFY(m_sent.isEmpty());
        // The box is shown even though the list turns out empty, so it must also be closed and the
        // worksheet enabled again on this path.
        QCOMPARE(m_shows.shown, 1);
        QVERIFY(!fmWaitMsg);
        QVERIFY(m_ws->isEnabled());
    }
};

// Creates the application object and runs the private slots in the order they are declared, with
// initTestCase first and cleanupTestCase last.
QTEST_MAIN(TestCompileCommands)
#include "tst_compile_commands.moc"
