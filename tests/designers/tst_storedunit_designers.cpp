// The stored unit designers on the embedded engine: opened from the main window's
// commands on the tree's nodes as the user does, driven through their controls, and
// checked by what the window and the tree show and what the dictionary then holds.

#include "DesignerTestSupport.h"

#include "designers/code/StoredUnit.h"
#include "editor/Search.h"
#include "editor/SearchSettings.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/Messages.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

using namespace worksheettest;
using namespace designertest;

namespace {

// The designers' editors and statements use CRLF, whatever line ends the stored source has.
const QString kCrLf = QStringLiteral("\r\n");
// This is stored with plain line feeds and a lower-case name. The statement expected later has
// CRLF and the upper-case name with its owner, so both conversions are covered.
const QString kP1Source = QStringLiteral("PROCEDURE p1 (a NUMBER)\nIS\nBEGIN\n  NULL;\nEND;");

QStringList editorLines(QsciScintilla *editor)
{
    // A text that ends in CRLF gives one more, empty, item at the end, and the expected lists have
    // to include it.
    return editor->text().split(kCrLf);
}

} // namespace

// Drives the designers for procedures, functions, packages and package bodies against one database
// that the cases share, so what one case stores is there for the later ones. A case registers a
// callback with whenShown, then triggers a command; the callback works the window and copies its
// state out, and the checks follow once the command has returned. The message boxes seen and the
// statements sent collect in m_boxes and m_sent. m_failStep and m_failRead make a single statement
// or read fail.
class TestStoredUnitDesigners : public QObject, private DesignerTestState
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        // The cases look the commands up by name, so they have to be registered before the first
        // one runs.
        StoredUnitDesigners::registerCommands();
        // Each user serves a purpose: APP owns most of the units, the name APP1 contains the unit
        // name P1, FONLY has a function but no procedure, NEVER stays unexpanded until
        // createPlacesFolder needs it, and NOPRIV can only log in.
        newDatabase({"CREATE USER app IDENTIFIED BY app", "GRANT CONNECT, RESOURCE TO app",
                     "CREATE USER app1 IDENTIFIED BY app1", "GRANT CONNECT, RESOURCE TO app1",
                     "CREATE USER fonly IDENTIFIED BY fonly", "GRANT CONNECT, RESOURCE TO fonly",
                     "CREATE USER never IDENTIFIED BY never", "GRANT CONNECT, RESOURCE TO never",
                     "CREATE USER nopriv IDENTIFIED BY nopriv", "GRANT CREATE SESSION TO nopriv"});
        m_app = session(m_sid, QStringLiteral("app"), QStringLiteral("app"));
        app(QStringLiteral("CREATE ") + kP1Source);
        app(QStringLiteral("CREATE PROCEDURE p2 (a NUMBER)\nIS\nBEGIN\n  NULL;\nEND;"));
        // The variable x is not declared, so the procedure is stored but stays invalid, which the
        // cases on invalid units rely on.
        app(QStringLiteral("CREATE PROCEDURE pbad IS BEGIN x := 1; END;"));
        app(QStringLiteral("CREATE PACKAGE pk1 IS c CONSTANT NUMBER := 1; END;"));
        // The body uses the constant c of its specification. Replacing the specification with or
        // without c therefore decides whether the body compiles.
        app(QStringLiteral(
            "CREATE PACKAGE BODY pk1 IS\nPROCEDURE q IS x NUMBER := c; BEGIN NULL; END;\nEND;"));
        app(QStringLiteral("CREATE PACKAGE pk2 IS c CONSTANT NUMBER := 1; END;"));
        // A second pair of the same shape keeps the failure case independent of what
        // packageRecompilesBody does to PK1.
        app(QStringLiteral("CREATE PACKAGE pk4 IS c CONSTANT NUMBER := 1; END;"));
        app(QStringLiteral(
            "CREATE PACKAGE BODY pk4 IS\nPROCEDURE q IS x NUMBER := c; BEGIN NULL; END;\nEND;"));
        // A body stored before its specification.
        app(QStringLiteral("CREATE PACKAGE BODY pk3 IS\nPROCEDURE q IS BEGIN NULL; END;\nEND;"));
        // The body has two undeclared names, y and z, so that its error list has at least two
        // entries.
        app(QStringLiteral("CREATE PACKAGE pkbad IS PROCEDURE q; END;"));
        app(QStringLiteral("CREATE PACKAGE BODY pkbad IS\nPROCEDURE q IS BEGIN y := 1; z := 2; END;\nEND;"));
        // Units in the other schemas are created through sys, as the APP session works in its own.
        sys(QStringLiteral("CREATE PROCEDURE app1.p1 (a NUMBER)\nIS\nBEGIN\n  NULL;\nEND;"));
        sys(QStringLiteral("CREATE FUNCTION fonly.f1 RETURN NUMBER IS BEGIN RETURN 1; END;"));
        hookSaves();
    }

    void init()
    {
        // QtTest calls this before each test function and again before each data row, so every row
        // starts with a fresh window.
        startCase();
        reopen();
    }

    // This also runs after a failed case, so an early return from a check does not skip the
    // clean-up.
    void cleanup() { endCase(); }

    void cleanupTestCase() { endTest(); }

    // Edit mode on a valid procedure: its source without its head, its status, apply
    // off, and the statement it would run.
    void editOpensValidProcedure()
    {
        // The flags start out as the opposite of what is expected. If the window never appears and
        // the callback never runs, the checks below fail instead of passing by accident.
        struct
        {
            QString caption;
            QStringList source;
            QString status;
            bool statusShown = false;
            bool red = true;
            QString apply;
            bool applyEnabled = true;
            bool nameReadOnly = false;
            bool ownerEnabled = true;
            QString owner;
            bool errorsHidden = false;
            QString sql;
        } seen;
        // The callback is registered before the command is triggered, and it only records. A
        // failed QCOMPARE inside it would leave the lambda, not the test function.
        whenShown<TfmProc>([&](TfmProc *d) {
            seen.caption = d->windowTitle();
            seen.source = editorLines(d->edtSource);
            seen.status = d->lblStatus->text();
            seen.statusShown = d->lblStatus->isVisible();
            seen.red = shownRed(d->lblStatus);
            seen.apply = d->btnCreate->text();
            seen.applyEnabled = d->btnCreate->isEnabled();
            seen.nameReadOnly = d->edtName->isReadOnly();
            seen.ownerEnabled = d->cmbSchema->isEnabled();
            seen.owner = d->cmbSchema->currentText();
            seen.errorsHidden = d->pnlError->isHidden();
            seen.sql = d->edtSQL->text();
        });
        runOn({"APP", "プロシージャ", "P1"}, "dxEditProc");
        QCOMPARE(seen.caption, QStringLiteral("プロシージャ - 編集"));
        // The kind word and the name are cut off, so the first line begins at the parameter list.
        // The user edits only what follows the name.
        QCOMPARE(seen.source, (QStringList{"(a NUMBER)", "IS", "BEGIN", "  NULL;", "END;"}));
        QCOMPARE(seen.status, QStringLiteral("有効"));
        QVERIFY(seen.statusShown);
        QVERIFY(!seen.red);
        QCOMPARE(seen.apply, QStringLiteral("適用"));
        QVERIFY(!seen.applyEnabled);
        QVERIFY(seen.nameReadOnly);
        QVERIFY(!seen.ownerEnabled);
        QCOMPARE(seen.owner, QStringLiteral("APP"));
        QVERIFY(seen.errorsHidden);
        // The removed head is put back with the owner and OR REPLACE, and the text ends with two
        // CRLFs after the last line.
        QCOMPARE(seen.sql, QStringLiteral("CREATE OR REPLACE PROCEDURE APP.P1 (a NUMBER)\r\nIS\r\nBEGIN\r\n  "
                                          "NULL;\r\nEND;\r\n\r\n"));
        // Merely opening the window must not raise any box.
        QCOMPARE(m_boxes, QStringList());
    }

    // Source that does not compile is saved all the same: no error box, "無効" in red,
    // the errors listed, the node marked, the window still open.
    void editAppliesSourceWithErrors()
    {
        struct
        {
            QStringList boxes;
            QString status;
            bool red = false;
            QStringList errors;
            bool errorsShown = false;
            bool open = false;
            bool modified = true;
        } seen;
        whenShown<TfmProc>([&](TfmProc *d) {
            d->edtSource->setText(
                QStringLiteral("(a NUMBER)\r\nIS\r\nBEGIN\r\n  y := 1;\r\n  z := 2;\r\nEND;"));
            // Apply is off for a valid unit that has not been changed, and click() does nothing on
            // a disabled button, so the change has to be marked first.
            d->markModified();
            d->MakeSQL();
            d->btnCreate->click();
            // The boxes are copied right after the click, while the window is still open. Only the
            // confirmation may be among them.
            seen.boxes = m_boxes;
            seen.status = d->lblStatus->text();
            seen.red = shownRed(d->lblStatus);
            seen.errors = editorLines(d->edtError);
            seen.errorsShown = !d->pnlError->isHidden();
            seen.open = d->isVisible();
            seen.modified = d->Modified;
        });
        runOn({"APP", "プロシージャ", "P2"}, "dxEditProc");
        QCOMPARE(seen.boxes, QStringList{QStringLiteral("プロシージャを更新しますか？")});
        QCOMPARE(seen.status, QStringLiteral("無効"));
        QVERIFY(seen.red);
        QVERIFY(seen.errorsShown);
        QVERIFY(seen.open);
        QVERIFY(!seen.modified);
        // The expected list comes from the dictionary through a separate session, so it does not
        // depend on what the designer has read.
        OraQuery q(m_system.get());
        q.setSql(
            QStringLiteral("SELECT LINE, POSITION, TEXT FROM DBA_ERRORS WHERE OWNER = 'APP' AND NAME = 'P2' "
                           "ORDER BY SEQUENCE"));
        q.open();
        QVERIFY(q.recordCount() >= 2);
        QStringList expected;
        for (int i = 0; i < q.recordCount(); ++i)
            expected << QStringLiteral("Error!! %1行、%2列").arg(q.displayText(i, 0), q.displayText(i, 1))
                     << q.displayText(i, 2) << QString();
        // The list ends in a line break, which the split turns into one more empty item.
        expected << QString();
        QCOMPARE(seen.errors, expected);
        QCOMPARE(status(QStringLiteral("APP"), QStringLiteral("P2"), QStringLiteral("PROCEDURE")),
                 QStringLiteral("INVALID"));
        QTreeWidgetItem *node = openPath(m_ws, {"APP", "プロシージャ", "P2"});
        QVERIFY(node);
        // The name column carries the mark in brackets after the name, while the remarks column
        // shows the bare status. Both must follow the save.
        QCOMPARE(node->text(TfmSQLChild::dxObjNameST), QStringLiteral("P2 （無効）"));
        QCOMPARE(node->text(TfmSQLChild::dxObjRemarks1), QStringLiteral("無効"));
    }

    // The compile errors point at the editor's own lines and columns: for a function a
    // script stored with line breaks after its name, and after an apply, whose statement
    // puts the kind word, owner and name before the editor's first line.
    void errorsCountFromTheEditorText()
    {
        app(QStringLiteral(
            "CREATE FUNCTION fscr\n\nRETURN NUMBER\nIS\nBEGIN\n  xx := 1;\n  RETURN 1;\nEND;"));
        // The text at the line and column that the first error of the list names.
        const auto pointedAt = [](const QStringList &errors, const QStringList &source) -> QString {
            static const QRegularExpression header(QStringLiteral("^Error!! (\\d+)行、(\\d+)列$"));
            const QRegularExpressionMatch m = header.match(errors.value(0));
            // When the first line is no error header, the whole list is returned. The check on the
            // beginning of the text then fails and prints what was there.
            if (!m.hasMatch())
                return QStringLiteral("no error: ") + errors.join(u'|');
            // Lines and columns count from 1 and the containers from 0, hence both subtractions.
            // value() gives an empty text for a line outside the source, so a wrong number fails
            // the check without a crash.
            return source.value(m.captured(1).toInt() - 1).mid(m.captured(2).toInt() - 1);
        };
        struct
        {
            QString loaded;
            QString applied;
        } seen;
        whenShown<TfmFunc>([&](TfmFunc *d) {
            seen.loaded = pointedAt(editorLines(d->edtError), editorLines(d->edtSource));
            // All of the source is on one line now, so the head of the statement shifts the
            // column. In the editor yy begins at column 31, and the listed column must lead there.
            d->edtSource->setText(QStringLiteral("RETURN NUMBER IS BEGIN RETURN yy; END;"));
            d->markModified();
            d->btnCreate->click();
            seen.applied = pointedAt(editorLines(d->edtError), editorLines(d->edtSource));
        });
        runOn({"APP", "ファンクション", "FSCR"}, "dxEditFunc");
        QVERIFY2(seen.loaded.startsWith(QLatin1String("xx := 1;")), qPrintable(seen.loaded));
        QVERIFY2(seen.applied.startsWith(QLatin1String("yy;")), qPrintable(seen.applied));
    }

    // The same unit created in create mode shows up invalid in its loaded folder, and
    // the window closes; typed names turn upper case.
    void createModeSavesInvalidUnit()
    {
        // The folder is opened first, so the new node has to be added to a list that is already
        // loaded.
        QTreeWidgetItem *folder = openPath(m_ws, {"APP", "プロシージャ"});
        QVERIFY(folder);
        QString typed;
        whenShown<TfmProc>([&](TfmProc *d) {
            // Real key events are sent, because the change to upper case is expected for typed
            // text.
            QTest::keyClicks(d->edtName, QStringLiteral("p3"));
            typed = d->edtName->text();
            d->edtSource->setText(QStringLiteral("IS\r\nBEGIN\r\n  y := 1;\r\nEND;"));
            d->markModified();
            d->btnCreate->click();
        });
        runOn({"APP", "プロシージャ"}, "dxNewProc");
        QCOMPARE(typed, QStringLiteral("P3"));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("プロシージャを作成しますか？")});
        // Create mode sends CREATE without OR REPLACE, so the database itself refuses to overwrite
        // a unit that exists.
        QCOMPARE(m_sent, QStringList{QStringLiteral(
                             "CREATE PROCEDURE APP.P3 IS\r\nBEGIN\r\n  y := 1;\r\nEND;\r\n\r\n")});
        // No designer is left in the global, so the window has closed although the unit is
        // invalid. In edit mode it stays open in that case.
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Procedure));
        QCOMPARE(status(QStringLiteral("APP"), QStringLiteral("P3"), QStringLiteral("PROCEDURE")),
                 QStringLiteral("INVALID"));
        QTreeWidgetItem *node = childNamed(folder, QStringLiteral("P3"));
        QVERIFY(node);
        QCOMPARE(node->text(TfmSQLChild::dxObjNameST), QStringLiteral("P3 （無効）"));
        QCOMPARE(node->text(TfmSQLChild::dxObjRemarks1), QStringLiteral("無効"));
        // The new unit is also the selected node, so the next command works on it.
        QCOMPARE(m_ws->dxObjTree->currentItem(), node);
    }

    // A new procedure in a loaded schema without procedures gets its folder right after
    // the functions, its node selected; a schema never expanded is read again instead.
    void createPlacesFolder()
    {
        QTreeWidgetItem *root = openPath(m_ws, {"FONLY"});
        QVERIFY(root);
        // This confirms the starting point: without a procedure folder, the insertion below has to
        // create one and find its place.
        QCOMPARE(childNames(root), QStringList{QStringLiteral("ファンクション")});
        whenShown<TfmProc>([&](TfmProc *d) {
            d->edtName->setText(QStringLiteral("NEWP"));
            d->edtSource->setText(QStringLiteral("IS BEGIN NULL; END;"));
            // Nothing is marked as modified here; in create mode the button can be used without
            // it.
            d->btnCreate->click();
        });
        runOn({"FONLY"}, "dxNewProc");
        QCOMPARE(childNames(root),
                 (QStringList{QStringLiteral("ファンクション"), QStringLiteral("プロシージャ")}));
        QTreeWidgetItem *node = m_ws->dxObjTree->currentItem();
        QVERIFY(node);
        QCOMPARE(node->text(TfmSQLChild::dxObjName), QStringLiteral("NEWP"));
        // The node's parent is compared as well, since a node of the right name could also hang in
        // the wrong folder.
        QCOMPARE(node->parent(), root->child(1));
        QCOMPARE(node->text(TfmSQLChild::dxObjNameST), QStringLiteral("NEWP"));

        QTreeWidgetItem *never = rootNamed(m_ws, QStringLiteral("NEVER"));
        QVERIFY(never);
        // The schema must not have been read yet, so no earlier case may expand NEVER.
        QCOMPARE(never->childCount(), 0);
        whenShown<TfmProc>([&](TfmProc *d) {
            // The owner is preselected from the focused node. If this fails, only the callback
            // ends, nothing is created and the count below is not reached as expected either.
            QCOMPARE(d->cmbSchema->currentText(), QStringLiteral("NEVER"));
            d->edtName->setText(QStringLiteral("NP"));
            d->edtSource->setText(QStringLiteral("IS BEGIN NULL; END;"));
            d->btnCreate->click();
        });
        focus(m_ws, never);
        fmSQLMain->command(QStringLiteral("dxNewProc"))->trigger();
        // The dictionary is asked before the tree, so a failed creation can be told apart from a
        // tree that was not refreshed.
        QCOMPARE(
            value(QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'NEVER' AND OBJECT_NAME = "
                                 "'NP'")),
            QStringLiteral("1"));
        // The folder is there although nobody has expanded the node, which shows that the schema
        // was read again.
        QVERIFY(childNamed(never, QStringLiteral("プロシージャ")));
    }

    // Replacing a package with a body sends the body's stored statement after it, and
    // the body's status follows the new specification; without a body, one statement.
    void packageRecompilesBody()
    {
        // Each call opens the package in a new edit window, replaces its specification and clicks
        // apply once, so the window's state does not carry over from one step to the next.
        const auto apply = [this](const QString &name, const QString &source) {
            whenShown<TfmPackage>([source](TfmPackage *d) {
                d->edtSource->setText(source);
                d->markModified();
                d->btnCreate->click();
            });
            runOn({"APP", "パッケージ", name}, "dxEditPkg");
        };
        const QString bodyStatement = QStringLiteral("CREATE OR REPLACE PACKAGE BODY APP.PK1 IS\r\nPROCEDURE "
                                                     "q IS x NUMBER := c; BEGIN NULL; END;\r\nEND;\r\n\r\n");
        // The new specification declares d and no longer c. The body is sent unchanged and fails
        // to compile, hence INVALID below.
        apply(QStringLiteral("PK1"), QStringLiteral("IS d CONSTANT NUMBER := 2; END;"));
        QCOMPARE(m_sent,
                 (QStringList{QStringLiteral("CREATE OR REPLACE PACKAGE APP.PK1 IS d CONSTANT NUMBER := 2; "
                                             "END;\r\n\r\n"),
                              bodyStatement}));
        QCOMPARE(status(QStringLiteral("APP"), QStringLiteral("PK1"), QStringLiteral("PACKAGE BODY")),
                 QStringLiteral("INVALID"));
        // Only the statements are cleared. The boxes keep adding up over the three applies and are
        // counted at the end.
        m_sent.clear();
        // With c back in the specification, the same body text compiles again.
        apply(QStringLiteral("PK1"), QStringLiteral("IS c CONSTANT NUMBER := 1; END;"));
        QCOMPARE(m_sent.size(), 2);
        QCOMPARE(m_sent[1], bodyStatement);
        QCOMPARE(status(QStringLiteral("APP"), QStringLiteral("PK1"), QStringLiteral("PACKAGE BODY")),
                 QStringLiteral("VALID"));
        // Recompiling the body must not leave a package body designer behind.
        QVERIFY(!designerGlobal(objcmd::DesignerKind::PackageBody));

        m_sent.clear();
        // PK2 has no body, so nothing may follow the specification.
        apply(QStringLiteral("PK2"), QStringLiteral("IS c CONSTANT NUMBER := 3; END;"));
        QCOMPARE(m_sent,
                 QStringList{QStringLiteral("CREATE OR REPLACE PACKAGE APP.PK2 IS c CONSTANT NUMBER := 3; "
                                            "END;\r\n\r\n")});
        // There is one question for each apply and no other box: the body is sent without asking,
        // and its compile errors are not reported in a box.
        QCOMPARE(m_boxes.count(QStringLiteral("パッケージを更新しますか？")), 3);
        QCOMPARE(m_boxes.size(), 3);
    }

    // In create mode the body recompiled is the one of the new package's owner and name,
    // whatever node is focused: a body stored before its specification becomes valid.
    void createdPackageRecompilesItsOwnBody()
    {
        // The body must still be invalid here, or its status at the end would prove nothing.
        QCOMPARE(status(QStringLiteral("APP"), QStringLiteral("PK3"), QStringLiteral("PACKAGE BODY")),
                 QStringLiteral("INVALID"));
        whenShown<TfmPackage>([](TfmPackage *d) {
            // The owner is chosen in the window itself, because the owner and name to use are
            // those of the controls.
            d->cmbSchema->setCurrentIndex(d->cmbSchema->findText(QStringLiteral("APP")));
            d->edtName->setText(QStringLiteral("PK3"));
            d->edtSource->setText(QStringLiteral("IS PROCEDURE q; END;"));
            d->btnCreate->click();
        });
        // The focused node is another package, whose body exists.
        runOn({"APP", "パッケージ", "PK1"}, "dxNewPkg");
        // The specification is new and goes out with CREATE, while the body already exists and
        // needs OR REPLACE. If the focused node were used, the second statement would name PK1.
        QCOMPARE(m_sent.size(), 2);
        QCOMPARE(m_sent[0], QStringLiteral("CREATE PACKAGE APP.PK3 IS PROCEDURE q; END;\r\n\r\n"));
        QCOMPARE(m_sent[1],
                 QStringLiteral("CREATE OR REPLACE PACKAGE BODY APP.PK3 IS\r\nPROCEDURE q IS BEGIN NULL; "
                                "END;\r\nEND;\r\n\r\n"));
        QCOMPARE(status(QStringLiteral("APP"), QStringLiteral("PK3"), QStringLiteral("PACKAGE BODY")),
                 QStringLiteral("VALID"));
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Package));
    }

    // The body's statement fails: the package header is in place and shown, and the next
    // apply sends the body alone.
    void packageBodyFailureIsCompletedByTheNextApply()
    {
        struct
        {
            QStringList firstBoxes;
            QStringList firstSent;
            QString preview;
            bool open = false;
            QStringList secondSent;
        } seen;
        // Steps count from 0: the specification is step 0 and the body step 1. The value -1 set
        // further down turns the failure off again.
        m_failStep = 1;
        whenShown<TfmPackage>([&](TfmPackage *d) {
            d->edtSource->setText(QStringLiteral("IS c CONSTANT NUMBER := 5; END;"));
            d->markModified();
            d->btnCreate->click();
            seen.firstBoxes = m_boxes;
            seen.firstSent = m_sent;
            // After the failure the preview shows only what is left to do, so it must be read
            // before the second click completes the save.
            seen.preview = d->edtSQL->text();
            seen.open = d->isVisible();
            m_failStep = -1;
            // Emptying the list separates the two clicks, so whatever the second one sends stands
            // alone.
            m_sent.clear();
            // The text is not changed or marked again. Apply must have stayed enabled for the step
            // that is still open.
            d->btnCreate->click();
            seen.secondSent = m_sent;
        });
        runOn({"APP", "パッケージ", "PK4"}, "dxEditPkg");
        const QString body =
            QStringLiteral("CREATE OR REPLACE PACKAGE BODY APP.PK4 IS\r\nPROCEDURE q IS x NUMBER := "
                           "c; BEGIN NULL; END;\r\nEND;\r\n\r\n");
        QCOMPARE(seen.firstSent,
                 QStringList{QStringLiteral(
                     "CREATE OR REPLACE PACKAGE APP.PK4 IS c CONSTANT NUMBER := 5; END;\r\n\r\n")});
        // The first box is the confirmation and the second the database error.
        QCOMPARE(seen.firstBoxes.size(), 2);
        QVERIFY2(seen.firstBoxes[1].contains(QStringLiteral("ORA-20002")), qPrintable(seen.firstBoxes[1]));
        QVERIFY(seen.open);
        QCOMPARE(seen.preview, previewOfSteps({{body, false}}));
        QCOMPARE(seen.secondSent, QStringList{body});
        // The 5 comes from the new specification, so the first step has taken effect in the
        // database although the second one failed.
        QVERIFY(value(QStringLiteral(
                          "SELECT TEXT FROM DBA_SOURCE WHERE OWNER = 'APP' AND NAME = 'PK4' AND TYPE = "
                          "'PACKAGE'"))
                    .contains(QStringLiteral("5")));
    }

    // An owner holding the unit's name: the source starts after the name, and applying
    // it unchanged keeps the unit as it was.
    void ownerPrefixInStoredSource()
    {
        QStringList source;
        bool saved = false;
        // The letters P1 also occur in APP1. Where the stored text names the owner, a plain search
        // for the unit name would stop inside app1.p1 too early, and the editor would begin with
        // ".p1 (a NUMBER)".
        whenShown<TfmProc>([&](TfmProc *d) {
            source = editorLines(d->edtSource);
            // The unit is valid and unchanged, so apply is off; the save is therefore called
            // directly.
            saved = d->SaveDefinition();
        });
        runOn({"APP1", "プロシージャ", "P1"}, "dxEditProc");
        QCOMPARE(source, (QStringList{"(a NUMBER)", "IS", "BEGIN", "  NULL;", "END;"}));
        QVERIFY(saved);
        // The owner appears only once in the statement: a prefix left over from the stored text
        // would double the name.
        QCOMPARE(m_sent, QStringList{QStringLiteral(
                             "CREATE OR REPLACE PROCEDURE APP1.P1 (a NUMBER)\r\nIS\r\nBEGIN\r\n"
                             "  NULL;\r\nEND;\r\n\r\n")});
        QCOMPARE(status(QStringLiteral("APP1"), QStringLiteral("P1"), QStringLiteral("PROCEDURE")),
                 QStringLiteral("VALID"));
    }

    // Edit mode on an invalid unit enables apply at once, unless a read of its loading
    // failed: then apply stays off and the reason is shown.
    void invalidUnitAndHalfLoaded()
    {
        bool enabled = false;
        // Nothing is edited before the button is read, so an invalid unit can be recompiled just
        // by applying it.
        whenShown<TfmProc>([&](TfmProc *d) { enabled = d->btnCreate->isEnabled(); });
        runOn({"APP", "プロシージャ", "PBAD"}, "dxEditProc");
        QVERIFY(enabled);

        m_failRead = 1; // the source
        struct
        {
            // The starting values are again the opposite of the expected ones, so a callback that
            // never runs is noticed.
            bool enabled = true;
            bool reason = false;
            QString status;
        } seen;
        whenShown<TfmProc>([&](TfmProc *d) {
            seen.enabled = d->btnCreate->isEnabled();
            seen.reason = d->lblHalfLoaded->isVisible();
            seen.status = d->lblStatus->text();
        });
        runOn({"APP", "プロシージャ", "PBAD"}, "dxEditProc");
        // Although the unit is invalid, apply is off. The editor does not hold the stored source,
        // and applying would replace the unit with whatever is shown.
        QVERIFY(!seen.enabled);
        QVERIFY(seen.reason);
        // The status is read separately from the source, so it is still shown when only the source
        // could not be read.
        QCOMPARE(seen.status, QStringLiteral("無効"));
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes[0].contains(QStringLiteral("ORA-20001")), qPrintable(m_boxes[0]));
    }

    // Reference mode (the function designer here): read-only source, the editing
    // buttons and items gone, no apply, the status shown; a double click on a node
    // opens its unit in edit mode.
    void referenceModeAndDoubleClick()
    {
        struct
        {
            QString caption;
            QStringList source;
            bool readOnly = false;
            QStringList shownButtons;
            QStringList shownItems;
            bool createShown = true;
            QString status;
            QString sql;
        } seen;
        whenShown<TfmFunc>([&](TfmFunc *d) {
            seen.caption = d->windowTitle();
            seen.source = editorLines(d->edtSource);
            seen.readOnly = d->edtSource->isReadOnly();
            // isHidden() tells whether the button itself was hidden, whatever the state of its
            // parents. The names are collected in the order of the child list, and the expected
            // list depends on that order.
            for (QToolButton *b : d->findChildren<QToolButton *>())
                if (!b->isHidden())
                    seen.shownButtons << b->objectName();
            // Actions are asked for isVisible() instead, and separators are left out because only
            // the commands matter.
            for (QAction *a : d->dxPopup->actions())
                if (a->isVisible() && !a->isSeparator())
                    seen.shownItems << a->objectName();
            seen.createShown = !d->btnCreate->isHidden();
            seen.status = d->lblStatus->text();
            seen.sql = d->edtSQL->text();
        });
        runOn({"FONLY", "ファンクション", "F1"}, "dxRefFunc");
        QCOMPARE(seen.caption, QStringLiteral("ファンクション - 参照"));
        QCOMPARE(seen.source, QStringList{QStringLiteral("RETURN NUMBER IS BEGIN RETURN 1; END;")});
        QVERIFY(seen.readOnly);
        QCOMPARE(seen.shownButtons, (QStringList{"btnPrint", "btnPreview", "btnCopy", "btnSearch"}));
        QCOMPARE(seen.shownItems, (QStringList{"dxUndo", "dxRedo", "dxCopy", "dxSelectAll", "dxSearch",
                                               "dxReplace", "dxPrint", "dxPreview"}));
        QVERIFY(!seen.createShown);
        QCOMPARE(seen.status, QStringLiteral("有効"));
        // The preview still holds the full statement in this mode, so it can be read and copied
        // although there is no apply button.
        QCOMPARE(seen.sql,
                 QStringLiteral(
                     "CREATE OR REPLACE FUNCTION FONLY.F1 RETURN NUMBER IS BEGIN RETURN 1; END;\r\n\r\n"));

        QString caption;
        whenShown<TfmProc>([&](TfmProc *d) { caption = d->windowTitle(); });
        QTreeWidgetItem *node = openPath(m_ws, {"APP", "プロシージャ", "P1"});
        QVERIFY(node);
        // The handler takes no argument and is called without a mouse event, so the node has to be
        // focused first.
        focus(m_ws, node);
        m_ws->dxObjTreeDblClick();
        QCOMPARE(caption, QStringLiteral("プロシージャ - 編集"));
        QCOMPARE(m_boxes, QStringList());
    }

    // The refusals, each before anything is sent.
    void refusals_data()
    {
        // "focused" is the object name of the control that must have the focus after the refusal.
        // An empty message marks a row that is to be saved.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        const QString src = QStringLiteral("IS BEGIN NULL; END;");
        QTest::newRow("empty name") << "dxNewProc"
                                    << "" << src << "名前が入力されていません。"
                                    << "edtProcName";
        // Blanks between quotes are a name of nothing but blanks and are refused like an empty
        // one.
        QTest::newRow("blank name") << "dxNewProc"
                                    << "\"  \"" << src << "名前が入力されていません。"
                                    << "edtProcName";
        // With one byte for each letter, 31 letters are one over the limit. The row with 30
        // further down shows that the limit itself is allowed.
        QTest::newRow("31 bytes") << "dxNewProc" << QString(31, u'A') << src
                                  << "名前は30バイト以内で指定してください。"
                                  << "edtProcName";
        // Two bytes for each of 16 characters make 32, so the name is too long even without
        // counting the quotes.
        QTest::newRow("16 double-byte")
            << "dxNewProc"
            << "\"" + QString(16, QChar(0x3042)) + "\"" << src << "名前は30バイト以内で指定してください。"
            << "edtProcName";
        QTest::newRow("30 bytes pass") << "dxNewProc" << QString(30, u'B') << src << ""
                                       << "";
        // Tabs, blanks and line breaks alone do not count as source. The name is valid here, so
        // the focus goes to the source editor.
        QTest::newRow("blank source") << "dxNewProc"
                                      << "PBLANK"
                                      << " \r\n\t\r\n "
                                      << "ソースが入力されていません。"
                                      << "edtProcedure";
        // This command starts from the existing P1, and keeping its name is refused before the
        // database is asked to create it.
        QTest::newRow("existing name, create-like") << "dxLikeProc"
                                                    << "P1" << src << "名前\"P1\"は既に使用されています。"
                                                    << "edtProcName";
    }
    void refusals()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, source);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        QString focus;
        whenShown<TfmProc>([&](TfmProc *d) {
            d->edtName->setText(name);
            d->edtSource->setText(source);
            d->btnCreate->click();
            // focusWidget() gives the window's own focus child even when the window is not the
            // active one. It can be null, and the name then stays empty.
            if (QWidget *w = d->focusWidget())
                focus = w->objectName();
        });
        // The temporary byte array lives until the end of the full expression, so the pointer is
        // valid for the whole call.
        runOn({"APP", "プロシージャ", "P1"}, command.toLatin1().constData());
        // A row that passes has only the confirmation box and exactly one statement.
        if (message.isEmpty()) {
            QCOMPARE(m_boxes, QStringList{QStringLiteral("プロシージャを作成しますか？")});
            QCOMPARE(m_sent.size(), 1);
            return;
        }
        // The question comes before the checks, so each refusal is the second box.
        QCOMPARE(m_boxes, (QStringList{QStringLiteral("プロシージャを作成しますか？"), message}));
        QCOMPARE(focus, focused);
        QCOMPARE(m_sent, QStringList());
    }

    // A user without CREATE PROCEDURE is refused in his own schema.
    void privilegeMissing()
    {
        // The window opened by init is replaced by one logged in as NOPRIV, who was granted CREATE
        // SESSION and nothing else.
        reopen(QStringLiteral("NOPRIV"), QStringLiteral("nopriv"));
        whenShown<TfmProc>([&](TfmProc *d) {
            d->edtName->setText(QStringLiteral("X"));
            d->edtSource->setText(QStringLiteral("IS BEGIN NULL; END;"));
            d->btnCreate->click();
        });
        focus(m_ws, rootNamed(m_ws, QStringLiteral("NOPRIV")));
        fmSQLMain->command(QStringLiteral("dxNewProc"))->trigger();
        // The privilege is checked after the confirmation and before the statement, so the user
        // sees this message instead of a database error.
        QCOMPARE(m_boxes,
                 (QStringList{QStringLiteral("プロシージャを作成しますか？"), objmsg::kPrivilegeMissing}));
        QCOMPARE(m_sent, QStringList());
    }

    // Closing a changed window asks the question (Cancel keeps it open); F3 in the name
    // edit searches the source editor.
    void closeQuestionAndF3()
    {
        // The answers are used up in order: Cancel for the first close, No for the second. Any
        // further box gets Ok.
        QList<MessageBoxes::Answer> answers{MessageBoxes::Answer::Cancel, MessageBoxes::Answer::No};
        MessageBoxes::setResponder([&](const MessageBoxes::Request &r) {
            // This responder takes the place of the usual one, so it has to record the texts
            // itself for the comparison at the end.
            m_boxes.append(r.text);
            return answers.isEmpty() ? MessageBoxes::Answer::Ok : answers.takeFirst();
        });
        SearchFields fields;
        // F3 opens no dialog, so the text to search for must be in the stored settings before the
        // key is pressed.
        fields.SearchString = QStringLiteral("NULL");
        QVERIFY(SearchSettings::write(fields));
        struct
        {
            QString selected;
            int target = -1;
            bool openAfterCancel = false;
        } seen;
        whenShown<TfmProc>([&](TfmProc *d) {
            // A widget receives the keyboard focus only in an active window, so this comes before
            // setFocus.
            QApplication::setActiveWindow(d);
            d->edtSource->setCursorPosition(0, 0);
            d->edtName->setFocus();
            QTest::keyClick(d->edtName, Qt::Key_F3);
            seen.selected = d->edtSource->selectedText();
            seen.target = SearchTarget;
            // An unchanged window would close without a question.
            d->markModified();
            d->close();
            // Cancel must have kept the window open; the second close, answered with No, then ends
            // it without saving.
            seen.openAfterCancel = d->isVisible();
            d->close();
        });
        runOn({"APP", "プロシージャ", "P1"}, "dxEditProc");
        QCOMPARE(seen.selected, QStringLiteral("NULL"));
        QCOMPARE(seen.target, 4);
        QVERIFY(seen.openAfterCancel);
        const QString question = QStringLiteral("プロシージャの定義が変更されています。保存しますか？");
        QCOMPARE(m_boxes, (QStringList{question, question}));
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Procedure));
    }

    // The source editor's vertical bar follows the text against the editor as the shown
    // window lays it out, not as it stood while the definition loaded.
    void sourceBarFollowsTheShownEditor_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("tall");
        // Five lines fit into the editor, 200 and more do not, and the create window starts with
        // no text at all.
        QTest::newRow("short source") << QStringList{"APP", "プロシージャ", "P1"} << "dxEditProc" << false;
        QTest::newRow("long source") << QStringList{"APP", "プロシージャ", "PLONG"} << "dxEditProc" << true;
        QTest::newRow("empty source") << QStringList{"APP", "プロシージャ"} << "dxNewProc" << false;
    }

    void sourceBarFollowsTheShownEditor()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, command);
        QFETCH(bool, tall);
        QString body;
        for (int i = 0; i < 200; ++i)
            body += QStringLiteral("  NULL;\n");
        // The long procedure is created for each row, also for those that do not open it. OR
        // REPLACE makes this work even if an earlier row left it behind.
        app(QStringLiteral("CREATE OR REPLACE PROCEDURE plong IS\nBEGIN\n") + body + QStringLiteral("END;"));
        struct
        {
            bool shownTall = false;
            bool bar = false;
        } seen;
        whenShown<TfmProc>([&](TfmProc *d) {
            QsciScintilla *source = d->edtSource;
            // The height of one line as Scintilla draws it, times the number of lines, gives the
            // height of the whole text. The 0ul is the line asked for, written so that the
            // overload for numbers is chosen.
            const int textHeight =
                int(source->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0ul)) * source->lines();
            // The frame takes space at the top and the bottom, and only what remains can show
            // text.
            seen.shownTall = textHeight > source->height() - 2 * source->frameWidth();
            // The policy is read, not the bar's visibility, since the designer switches the bar on
            // and off through it.
            seen.bar = source->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        });
        runOn(path, command.toLatin1().constData());
        // The procedure is dropped ahead of the checks, because a failed comparison returns at
        // once and would leave it in the shared schema.
        app(QStringLiteral("DROP PROCEDURE plong"));
        // First the row's own assumption is confirmed with the real layout, then the bar is
        // compared with it.
        QCOMPARE(seen.shownTall, tall);
        QCOMPARE(seen.bar, tall);
    }

    // The package body designer in edit mode with two compile errors, saved as a picture.
    void screenshotPackageBodyWithErrors()
    {
        QStringList errors;
        whenShown<TfmPkgBody>([&](TfmPkgBody *d) {
            errors = editorLines(d->edtError);
            // A fixed size keeps the pictures comparable from run to run, and the short wait lets
            // the layout and painting finish before the window is grabbed.
            d->resize(560, 679);
            QTest::qWait(50);
            const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
            // mkpath also succeeds when the folder is already there, so repeated runs simply
            // overwrite the picture.
            QDir().mkpath(folder);
            // A failure here leaves only the callback; the test function goes on to its own checks
            // after the command.
            QVERIFY(d->grab().save(folder + QStringLiteral("/pkgbody-edit-errors.png")));
        });
        runOn({"APP", "パッケージ本体", "PKBAD"}, "dxEditPkgBody");
        // Two errors of three lines each make at least six lines, which puts the two headers at
        // index 0 and 3.
        QVERIFY(errors.size() >= 6);
        QVERIFY(errors[0].startsWith(QStringLiteral("Error!! ")));
        QVERIFY(errors[3].startsWith(QStringLiteral("Error!! ")));
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() +
                              QStringLiteral("/screenshots/pkgbody-edit-errors.png")));
    }
};

// Real windows are shown, so a full QApplication is needed here.
QTEST_MAIN(TestStoredUnitDesigners)
#include "tst_storedunit_designers.moc"
