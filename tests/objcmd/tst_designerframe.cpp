// The designer frame on the embedded engine, through small designers of the tests:
// a save that fails half-way and is completed by the next apply, a designer whose
// definition could not be read, and closing with its question and its window size.

#include "../browser/TreeNodes.h"
#include "../worksheet/WorksheetFixture.h"
#include "TestDesigners.h"
#include "objcmd/Messages.h"

#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QtTest>

using namespace worksheettest;
using designertest::Seen;
using designertest::TestDesigner;
using objcmd::DesignerKind;
using treenodes::childNamed;
using treenodes::rootNamed;

namespace {

// True marks the statement that creates the designed object itself. Once it has run, the designer
// knows the object as its own and the existence check lets a repeated apply pass.
const DesignerStep kCreateTable{QStringLiteral("CREATE TABLE SCOTT.HW (A NUMBER) "), true};
// Needs the table from the step before, so the order of the steps matters.
const DesignerStep kCreateIndex{QStringLiteral("CREATE INDEX SCOTT.HW_IX ON SCOTT.HW (A) "), false};
const DesignerStep kCreateSequence{QStringLiteral("CREATE SEQUENCE SCOTT.HW_SEQ "), false};

} // namespace

class TestDesignerFrame : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    // A session apart from the worksheet's own, used to prepare objects and to change the database
    // while a designer is open.
    std::unique_ptr<OraSession> m_scott;
    Seen m_seen;
    // The answers the close question gets, in turn; Yes/No boxes get Yes, others OK.
    QList<MessageBoxes::Answer> m_closeAnswers;

    void run(OraSession &s, const QString &sql) { s.executeDirect(sql); }

    // Installed once for all tests. The lambda reads m_closeAnswers when a box appears, so a test
    // can fill the list later.
    void answerBoxes()
    {
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes.append(r.text);
            // Answers are taken from the front. An empty list gives Cancel, so a question the test
            // did not expect keeps the designer open instead of closing it unnoticed.
            if (r.buttons == MessageBoxes::Buttons::YesNoCancel)
                return m_closeAnswers.isEmpty() ? MessageBoxes::Answer::Cancel : m_closeAnswers.takeFirst();
            return r.buttons == MessageBoxes::Buttons::YesNo ? MessageBoxes::Answer::Yes
                                                             : MessageBoxes::Answer::Ok;
        });
    }

    // SCOTT's sequence SEQ1 focused in a loaded sequence folder.
    void focusSequence()
    {
        QTreeWidgetItem *root = rootNamed(m_ws, QStringLiteral("SCOTT"));
        QVERIFY(root);
        // Each level is expanded before its children are looked up, because the folder and the
        // sequence are searched among loaded nodes.
        root->setExpanded(true);
        QTreeWidgetItem *folder = childNamed(root, QStringLiteral("順序"));
        QVERIFY(folder);
        folder->setExpanded(true);
        QTreeWidgetItem *seq = childNamed(folder, QStringLiteral("SEQ1"));
        QVERIFY(seq);
        // The current item comes first: GetSelectedObject takes no argument, so it has to find the
        // node through state that is already set.
        m_ws->dxObjTree->setCurrentItem(seq);
        m_ws->GetSelectedObject();
    }

private slots:
    void initTestCase()
    {
        // Comes before the shell and the database, so a box shown during the setup is answered
        // too.
        answerBoxes();
        m_shell = std::make_unique<Shell>();
        // One database serves all the tests and what they create stays in it. The saving tests
        // therefore use names of their own, such as HW, FH and SF.
        m_sid = newDatabaseWithScott();
        // Used for the checks in the DBA views, independent of the session that the designer works
        // with.
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        m_scott = session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        run(*m_scott, QStringLiteral("CREATE SEQUENCE SEQ1"));
        run(*m_scott, QStringLiteral("CREATE TABLE EMP (EMPNO NUMBER(4) PRIMARY KEY)"));
    }

    void init()
    {
        m_seen = Seen();
        m_boxes.clear();
        m_closeAnswers.clear();
        // Each test and each data row gets a fresh worksheet, logged in as the owner of the
        // objects.
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
    }

    void cleanup()
    {
        // Done here and not just in the tests, because a failed check leaves a test early. The
        // hook in failureHook also refers to a local list that is gone by now.
        TfmDesigner::setFailureHook({});
        designertest::stopWatching();
        // An empty factory for each kind takes away the designer a test registered, so the next
        // test cannot open it by mistake.
        for (int k = 0; k < objcmd::kDesignerKindCount; ++k)
            objcmd::registerDesigner(DesignerKind(k), {});
        closeCaseWorksheet();
    }

    void cleanupTestCase()
    {
        // The responder captures this object and must not stay behind it.
        MessageBoxes::setResponder({});
        m_scott.reset();
        releaseShell();
    }

    // Three statements, the second refused by the engine: the first stays done and
    // shows in the tree, the preview keeps what is left, and the next apply sends only
    // that, without refusing the table the designer created itself.
    void halfWayFailure()
    {
        // Another index holds the name the second statement wants.
        run(*m_scott, QStringLiteral("CREATE TABLE HWX (B NUMBER)"));
        // Index names are unique within a schema, so creating HW_IX on HW fails with ORA-00955
        // although the table step before it succeeds.
        run(*m_scott, QStringLiteral("CREATE INDEX HW_IX ON HWX (B)"));
        designertest::registerTestDesigner(
            DesignerKind::Table, &m_seen, DesignerFrame{}, [](TestDesigner *d) {
                d->steps = {kCreateTable, kCreateIndex, kCreateSequence};
                // Finds a row as soon as the first apply has created HW. On the second apply this
                // would refuse the save if the designer did not remember that the table is its
                // own.
                d->existsSql = QStringLiteral("SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME = 'HW' ");
            });
        QTreeWidgetItem *root = rootNamed(m_ws, QStringLiteral("SCOTT"));
        QVERIFY(root);
        root->setExpanded(true);
        QTreeWidgetItem *tables = childNamed(root, QStringLiteral("テーブル"));
        QVERIFY(tables);
        tables->setExpanded(true);
        m_ws->dxObjTree->setCurrentItem(root);
        m_ws->GetSelectedObject();

        // The callback only gathers values and the checks follow after the editor call has
        // returned. A failed check inside the lambda would leave just the lambda, with the
        // designer still open.
        struct
        {
            QString typed;
            QStringList boxes;
            QString preview;
            bool modified = false;
            bool createEnabled = false;
            bool open = false;
            QString focusedNode;
            QList<DesignerStep> doneAfterFirst;
            QStringList secondBoxes;
        } seen;
        // Registered before the editor is opened and run while it is open. It captures locals by
        // reference, which holds because OpenTableEditor is called from this same function.
        designertest::whenShown(DesignerKind::Table, [&](TestDesigner *d) {
            // Typed in lower case on purpose: the field must turn it into HW, the name used by the
            // steps and by the existence query.
            QTest::keyClicks(d->edtName, QStringLiteral("hw"));
            seen.typed = d->edtName->text();
            // Drops earlier boxes so that the list holds those of the first apply alone.
            m_boxes.clear();
            QTest::mouseClick(d->btnCreate, Qt::LeftButton);
            seen.boxes = m_boxes;
            seen.preview = d->edtSQL->text();
            seen.modified = d->Modified;
            seen.createEnabled = d->btnCreate->isEnabled();
            seen.open = d->isVisible();
            seen.doneAfterFirst = d->done;
            // Written as type of the parent and name of the node, which gives TABLE/HW for the new
            // table. A root node has no parent and gives an empty text.
            if (QTreeWidgetItem *node = m_ws->dxObjTree->currentItem())
                seen.focusedNode = node->parent() ? node->parent()->text(TfmSQLChild::dxObjType) + u'/' +
                                                        node->text(TfmSQLChild::dxObjName)
                                                  : QString();
            // The cause goes away; the second apply completes the save.
            run(*m_scott, QStringLiteral("DROP INDEX HW_IX"));
            m_boxes.clear();
            // This apply finishes the save and closes the designer, so after it the lambda reads
            // the list of boxes and nothing from the designer.
            QTest::mouseClick(d->btnCreate, Qt::LeftButton);
            seen.secondBoxes = m_boxes;
        });

        m_ws->OpenTableEditor(0);

        QCOMPARE(seen.typed, QStringLiteral("HW"));
        // The question first, then the error, which has to name the engine's code, the refused
        // statement and what was already done.
        QCOMPARE(seen.boxes.size(), 2);
        QCOMPARE(seen.boxes[0], QStringLiteral("テーブルを作成しますか？"));
        QVERIFY2(seen.boxes[1].contains(QStringLiteral("ORA-00955")), qPrintable(seen.boxes[1]));
        QVERIFY2(seen.boxes[1].contains(kCreateIndex.sql.trimmed()), qPrintable(seen.boxes[1]));
        QVERIFY(seen.boxes[1].contains(QStringLiteral("実行済み")));
        QCOMPARE(seen.doneAfterFirst, QList<DesignerStep>{kCreateTable});
        // The preview is rebuilt from steps 2 and 3, which are exactly what the next apply will
        // send.
        QCOMPARE(seen.preview, previewOfSteps({kCreateIndex, kCreateSequence}));
        // Still modified, still enabled and still open: all three are needed for the user to be
        // able to try again.
        QVERIFY(seen.modified);
        QVERIFY(seen.createEnabled);
        QVERIFY(seen.open);
        // The tree was refreshed and the new table focused although the save as a whole had
        // failed.
        QCOMPARE(seen.focusedNode, QStringLiteral("TABLE/HW"));

        // The second apply was asked once and ran steps 2 and 3 alone: a repeated
        // CREATE TABLE would have failed, and the existence check let the table pass.
        QCOMPARE(seen.secondBoxes, QStringList{QStringLiteral("テーブルを作成しますか？")});
        // The index name existed before on HWX, so its mere presence would prove nothing. Finding
        // it on HW shows that step 2 ran in the second apply.
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT TABLE_NAME FROM DBA_INDEXES WHERE OWNER = 'SCOTT' "
                                                  "AND INDEX_NAME = 'HW_IX'")),
                 QStringLiteral("HW"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = "
                                                  "'SCOTT' AND SEQUENCE_NAME = 'HW_SEQ'")),
                 QStringLiteral("1"));
        QVERIFY(!designerGlobal(DesignerKind::Table));
        // The table has one node, added once.
        int nodes = 0;
        // Each comparison adds 0 or 1. Two applies reached the tree, so a table added by both
        // would give 2.
        for (int i = 0; i < tables->childCount(); ++i)
            nodes += tables->child(i)->text(TfmSQLChild::dxObjName) == QLatin1String("HW");
        QCOMPARE(nodes, 1);
    }

    // A definition read that fails on both views: the error is shown, the designer
    // opens with its reason line and can save nothing, and closes without asking.
    void halfLoaded()
    {
        // Both views are unknown to the engine, so the second query cannot make up for the first.
        const auto failingRead = [](TestDesigner *d) {
            d->definitionRead = {QStringLiteral("SELECT * FROM DBA_NO_SUCH_VIEW"),
                                 QStringLiteral("SELECT * FROM ALL_NO_SUCH_VIEW")};
            // Gives the designer a statement it could send. The refused save is then due to the
            // failed read and not to having nothing to do.
            d->steps = {{QStringLiteral("ALTER SEQUENCE SCOTT.SEQ1 CYCLE "), false}};
        };
        designertest::registerTestDesigner(
            DesignerKind::Sequence, &m_seen,
            DesignerFrame{DesignerKind::Sequence, QString(), 0, 0, true, false, true}, failingRead);
        focusSequence();
        struct
        {
            QStringList openBoxes;
            bool reasonShown = false;
            bool applyShown = false;
            // These three start as true because false is expected: if the callback never ran, the
            // checks below would fail.
            bool applyEnabled = true;
            bool createEnabled = true;
            bool modified = true;
            QStringList saveBoxes;
            QStringList closeBoxes;
        } seen;
        designertest::whenShown(DesignerKind::Sequence, [&](TestDesigner *d) {
            seen.openBoxes = m_boxes;
            // Typing must not mark a half-loaded designer as modified, otherwise closing it would
            // ask about changes that can never be saved.
            QTest::keyClicks(d->edtName, QStringLiteral("X"));
            seen.reasonShown = d->lblHalfLoaded->isVisible();
            seen.applyShown = d->btnApply->isVisible();
            seen.applyEnabled = d->btnApply->isEnabled();
            seen.createEnabled = d->btnCreate->isEnabled();
            seen.modified = d->Modified;
            m_boxes.clear();
            // Called directly, since the buttons are disabled. This shows that saving refuses by
            // itself and does not depend on the buttons.
            d->SaveDefinition();
            seen.saveBoxes = m_boxes;
            m_boxes.clear();
            d->close();
            seen.closeBoxes = m_boxes;
        });

        m_ws->OpenSequenceEditor(2);

        // Two queries failed but the user sees one box.
        QCOMPARE(seen.openBoxes.size(), 1);
        QVERIFY2(seen.openBoxes[0].contains(QStringLiteral("ORA-00942")), qPrintable(seen.openBoxes[0]));
        QVERIFY(seen.reasonShown);
        QVERIFY(seen.applyShown);
        QVERIFY(!seen.applyEnabled);
        QVERIFY(!seen.createEnabled);
        QVERIFY(!seen.modified);
        QCOMPARE(seen.saveBoxes,
                 QStringList{QStringLiteral("定義の読み込みに失敗したため、保存できません。")});
        QCOMPARE(seen.closeBoxes, QStringList());
        // The step would have switched CYCLE on; the N in the dictionary shows that it was not
        // sent.
        QCOMPARE(scalar(*m_system,
                        QStringLiteral("SELECT CYCLE_FLAG FROM DBA_SEQUENCES WHERE SEQUENCE_NAME = 'SEQ1'")),
                 QStringLiteral("N"));

        // A hidden user in reference mode reads the flag instead of the text.
        m_boxes.clear();
        // createDesigner is called directly here and takes no mode, so the worksheet's field must
        // be set before it.
        m_ws->EditorMode = 3;
        QPointer<TfmDesigner> hidden = objcmd::createDesigner(DesignerKind::Sequence, m_ws, m_ws);
        QVERIFY(hidden);
        QVERIFY(hidden->HalfLoaded);
        QVERIFY(!hidden->isVisible());
        QCOMPARE(designerGlobal(DesignerKind::Sequence), hidden);
        hidden->close();
        // The pointer turns null when the designer is deleted. That happens through the event loop
        // after close returns, so the check has to wait for it.
        QTRY_VERIFY(!hidden);
        QVERIFY(!designerGlobal(DesignerKind::Sequence));
        QCOMPARE(m_boxes.size(), 1); // the read's error, no question
    }

    // Closing a modified designer: Cancel (Esc) keeps it open with its text, No closes
    // it without a second question; a reference designer asks nothing.
    void closing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<MessageBoxes::Answer>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("keptOpenFirst");
        using A = MessageBoxes::Answer;
        // Escape gets Cancel and leaves the designer open, then the close in the callback gets No:
        // two questions in all.
        QTest::newRow("cancel, then no") << 0 << QList<A>{A::Cancel, A::No} << 2 << true;
        QTest::newRow("no") << 0 << QList<A>{A::No} << 1 << false;
        // The answer list is empty, so a question asked in spite of the mode would be answered
        // Cancel and the designer would stay open.
        QTest::newRow("reference") << 3 << QList<A>{} << 0 << false;
    }
    void closing()
    {
        QFETCH(int, mode);
        QFETCH(QList<MessageBoxes::Answer>, answers);
        QFETCH(int, questions);
        QFETCH(bool, keptOpenFirst);
        designertest::registerTestDesigner(DesignerKind::Sequence, &m_seen, DesignerFrame{});
        focusSequence();
        m_closeAnswers = answers;
        struct
        {
            bool openAfterFirst = false;
            QString textAfterFirst;
            int questions = 0;
        } seen;
        designertest::whenShown(DesignerKind::Sequence, [&](TestDesigner *d) {
            // Reference mode has no inputs to type in; its flag is set as a change would.
            if (mode == 3)
                d->Modified = true;
            else
                QTest::keyClicks(d->edtName, QStringLiteral("S2"));
            m_boxes.clear();
            // Escape has to take the same way as closing the window, with the same question.
            QTest::keyClick(d, Qt::Key_Escape);
            seen.openAfterFirst = d->isVisible();
            seen.textAfterFirst = d->edtName->text();
            // Runs in the first row alone, where Cancel kept the window open; it uses up the
            // second answer.
            if (seen.openAfterFirst)
                d->close();
            // Counts only boxes with exactly the text of the save question. The later check that
            // the total number is the same shows that no other box came up.
            seen.questions = int(m_boxes.count(objmsg::confirmSaveChanges(QStringLiteral("順序"))));
        });

        m_ws->OpenSequenceEditor(mode);

        QCOMPARE(seen.openAfterFirst, keptOpenFirst);
        if (keptOpenFirst)
            QCOMPARE(seen.textAfterFirst, QStringLiteral("S2"));
        QCOMPARE(seen.questions, questions);
        QCOMPARE(m_boxes.size(), questions);
        QVERIFY(!designerGlobal(DesignerKind::Sequence));
    }

    // The preview shows and hides under the button, 140 high, read-only, and holds the
    // DDL from the creation on.
    void preview()
    {
        designertest::registerTestDesigner(DesignerKind::Sequence, &m_seen,
                                           DesignerFrame{DesignerKind::Sequence,
                                                         QStringLiteral("PreviewTest"), 400, 500, true, false,
                                                         false},
                                           [](TestDesigner *d) { d->steps = {kCreateSequence}; });
        struct
        {
            QString before;
            bool hiddenFirst = false;
            bool shown = false;
            QString caption;
            int height = 0;
            bool readOnly = false;
            QString text;
            bool hiddenAgain = false;
            QString captionAgain;
        } seen;
        designertest::whenShown(DesignerKind::Sequence, [&](TestDesigner *d) {
            seen.hiddenFirst = !d->pnlSQL->isVisible();
            seen.before = d->btnSQL->text();
            // Read before the button is clicked, so the text cannot have been filled in by showing
            // the panel.
            seen.text = d->edtSQL->text();
            QTest::mouseClick(d->btnSQL, Qt::LeftButton);
            seen.shown = d->pnlSQL->isVisible();
            seen.caption = d->btnSQL->text();
            // The second pane of the splitter is the preview. The value call gives 0 instead of
            // failing if there were no such pane.
            seen.height = d->Splitter1->sizes().value(1);
            seen.readOnly = d->edtSQL->isReadOnly();
            QTest::mouseClick(d->btnSQL, Qt::LeftButton);
            seen.hiddenAgain = !d->pnlSQL->isVisible();
            seen.captionAgain = d->btnSQL->text();
            // Nothing was typed, so no question is expected. One would be answered Cancel here and
            // keep the designer open.
            d->close();
        });
        m_ws->OpenSequenceEditor(0);
        QVERIFY(seen.hiddenFirst);
        QCOMPARE(seen.before, QStringLiteral("SQL表示"));
        QCOMPARE(seen.text, previewOfSteps({kCreateSequence}));
        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, QStringLiteral("SQL非表示"));
        QCOMPARE(seen.height, 140);
        QVERIFY(seen.readOnly);
        QVERIFY(seen.hiddenAgain);
        QCOMPARE(seen.captionAgain, QStringLiteral("SQL表示"));
    }

    // The failure hook: a chosen statement of a save fails with the hook's message;
    // the statements before it ran, the rest did not.
    void failureHook()
    {
        designertest::registerTestDesigner(
            DesignerKind::Table, &m_seen, DesignerFrame{}, [](TestDesigner *d) {
                d->steps = {{QStringLiteral("CREATE TABLE SCOTT.FH (A NUMBER) "), true},
                            {QStringLiteral("CREATE SEQUENCE SCOTT.FH_SEQ "), false}};
            });
        QStringList asked;
        // The hook is asked before each statement with the point, an index counted from 0 and the
        // text. A non-empty return makes the statement fail with that message and an empty one
        // lets it run, so index 1 stops the second step.
        TfmDesigner::setFailureHook([&asked](TfmDesigner::FailurePoint point, int index, const QString &sql) {
            // Gives entries such as 0/1/CREATE SEQUENCE SCOTT.FH_SEQ, so a single list comparison
            // checks the point, the order and the text.
            asked << QString::number(int(point)) + u'/' + QString::number(index) + u'/' + sql.trimmed();
            return point == TfmDesigner::FailurePoint::Step && index == 1
                       ? QStringLiteral("ORA-20000: hooked")
                       : QString();
        });
        m_ws->EditorMode = 0;
        QPointer<TfmDesigner> d = objcmd::createDesigner(DesignerKind::Table, m_ws, m_ws);
        QVERIFY(d);
        // Valid because the factory registered above makes a TestDesigner for this kind.
        auto *td = static_cast<TestDesigner *>(d.data());
        td->edtName->setText(QStringLiteral("FH"));
        QVERIFY(!td->SaveDefinition());
        QCOMPARE(asked, (QStringList{QStringLiteral("0/0/CREATE TABLE SCOTT.FH (A NUMBER)"),
                                     QStringLiteral("0/1/CREATE SEQUENCE SCOTT.FH_SEQ")}));
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes[0].contains(QStringLiteral("ORA-20000: hooked")), qPrintable(m_boxes[0]));
        // DDL commits by itself in Oracle, so the table stays although the save failed; nothing
        // can roll it back.
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_TABLES WHERE OWNER = 'SCOTT' "
                                                  "AND TABLE_NAME = 'FH'")),
                 QStringLiteral("1"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_SEQUENCES WHERE SEQUENCE_NAME = "
                                                  "'FH_SEQ'")),
                 QStringLiteral("0"));
        // The designer must remember the table in spite of the failed save, or the next apply
        // would try to create it again.
        QVERIFY(td->objectCreated());
        // Otherwise closing would ask, get Cancel from the empty answer list, and the wait below
        // would run out.
        td->Modified = false;
        td->close();
        QTRY_VERIFY(!d);
    }

    // A read made to fail by the hook marks the designer half-loaded with the hook's
    // message shown.
    void failureHookOnRead()
    {
        // Set before the designer is created, because the definition is read during the creation.
        TfmDesigner::setFailureHook([](TfmDesigner::FailurePoint point, int index, const QString &) {
            return point == TfmDesigner::FailurePoint::Read && index == 0
                       ? QStringLiteral("ORA-20000: read hooked")
                       : QString();
        });
        designertest::registerTestDesigner(
            DesignerKind::Sequence, &m_seen, DesignerFrame{}, [](TestDesigner *t) {
                // Both queries are valid, so the failure can come only from the hook. The ALL
                // query does not rescue a read that the hook refused.
                t->definitionRead = {QStringLiteral("SELECT SEQUENCE_NAME FROM DBA_SEQUENCES "),
                                     QStringLiteral("SELECT SEQUENCE_NAME FROM ALL_SEQUENCES ")};
            });
        focusSequence();
        m_ws->EditorMode = 2;
        QPointer<TfmDesigner> s = objcmd::createDesigner(DesignerKind::Sequence, m_ws, m_ws);
        // Removed as soon as the read is over, before the checks and the closing.
        TfmDesigner::setFailureHook({});
        QVERIFY(s);
        QVERIFY(s->HalfLoaded);
        // The designer was never shown, so isVisible would be false for the label in either case.
        // isHidden tells whether the label itself is switched off.
        QVERIFY(!s->lblHalfLoaded->isHidden());
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes[0].contains(QStringLiteral("ORA-20000: read hooked")), qPrintable(m_boxes[0]));
        s->close();
        QTRY_VERIFY(!s);
    }

    // The size key chosen while loading is the one the size is read from and written
    // to; the frame's own key is left alone.
    void sizeKeyFollowsDesign()
    {
        designertest::registerTestDesigner(
            DesignerKind::Type, &m_seen,
            DesignerFrame{DesignerKind::Type, QStringLiteral("FrameKeyA"), 300, 400, true, false, false},
            [](TestDesigner *d) {
                // Both values are set while loading and replace those of the frame: the first
                // check expects 450 by 350, not the frame's 400 by 300.
                d->loadedSizeKey = QStringLiteral("FrameKeyB");
                d->loadedDefaultSize = QSize(450, 350);
            });
        m_ws->EditorMode = 0;
        QPointer<TfmDesigner> d = objcmd::createDesigner(DesignerKind::Type, m_ws, m_ws);
        QVERIFY(d);
        QCOMPARE(d->size(), QSize(450, 350));
        // Closing stores this size, which must happen under FrameKeyB.
        d->resize(520, 380);
        d->close();
        QTRY_VERIFY(!d);

        // Key B holds the size it closed at; key A still gives its default.
        designertest::registerTestDesigner(
            DesignerKind::Type, &m_seen,
            DesignerFrame{DesignerKind::Type, QStringLiteral("FrameKeyB"), 300, 400, true, false, false});
        d = objcmd::createDesigner(DesignerKind::Type, m_ws, m_ws);
        QVERIFY(d);
        // The frame's default would be 400 wide and 300 high, so 520 by 380 can only come from the
        // stored size.
        QCOMPARE(d->size(), QSize(520, 380));
        d->close();
        QTRY_VERIFY(!d);
        designertest::registerTestDesigner(
            DesignerKind::Type, &m_seen,
            DesignerFrame{DesignerKind::Type, QStringLiteral("FrameKeyA"), 300, 400, true, false, false});
        d = objcmd::createDesigner(DesignerKind::Type, m_ws, m_ws);
        QVERIFY(d);
        // The frame gives 300 and 400 as height and width, while QSize takes the width first.
        // Getting the default shows that nothing was stored under FrameKeyA.
        QCOMPARE(d->size(), QSize(400, 300));
        d->close();
        QTRY_VERIFY(!d);
    }

    // A failed save gives the designer its step: here it drops the object its first
    // statement created, so the next apply creates it again instead of skipping it.
    void stepAfterFailedSave()
    {
        designertest::registerTestDesigner(
            DesignerKind::Table, &m_seen, DesignerFrame{}, [this](TestDesigner *d) {
                d->steps = {{QStringLiteral("CREATE TABLE SCOTT.SF (A NUMBER) "), true},
                            {QStringLiteral("CREATE INDEX SCOTT.SF_IX ON SCOTT.SF (A) "), false}};
                // Receives the refused step and the number of steps that ran before it, here the
                // index step and 1.
                d->onStepFailed = [this](TestDesigner *t, const DesignerStep &failed, int ran) {
                    // Put in the same list as the boxes. Being found at position 0 shows that this
                    // step runs before the error is shown.
                    m_boxes << QStringLiteral("failed %1 after %2").arg(failed.sql.trimmed()).arg(ran);
                    run(*m_scott, QStringLiteral("DROP TABLE SF"));
                    // The two calls belong together: the empty list brings both steps back into
                    // the preview, and forgetting the creation matches the table that was just
                    // dropped.
                    t->done.clear();
                    t->forgetCreated();
                };
            });
        TfmDesigner::setFailureHook([](TfmDesigner::FailurePoint point, int index, const QString &) {
            return point == TfmDesigner::FailurePoint::Step && index == 1
                       ? QStringLiteral("ORA-20000: hooked")
                       : QString();
        });
        m_ws->EditorMode = 0;
        QPointer<TfmDesigner> d = objcmd::createDesigner(DesignerKind::Table, m_ws, m_ws);
        QVERIFY(d);
        auto *td = static_cast<TestDesigner *>(d.data());
        td->edtName->setText(QStringLiteral("SF"));
        QVERIFY(!td->SaveDefinition());
        QCOMPARE(m_boxes.value(0), QStringLiteral("failed CREATE INDEX SCOTT.SF_IX ON SCOTT.SF (A) after 1"));
        QVERIFY(!td->objectCreated());
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_TABLES WHERE TABLE_NAME = 'SF'")),
                 QStringLiteral("0"));
        // The preview shows both steps again, while without this step it would hold the index
        // statement alone.
        QCOMPARE(td->edtSQL->text(), previewOfSteps(td->steps));

        // The hook would refuse the second step again, so it goes before the retry.
        TfmDesigner::setFailureHook({});
        m_boxes.clear();
        QVERIFY(td->SaveDefinition());
        // The index can exist on SF only if the table was created again first, so this one query
        // confirms both steps.
        QCOMPARE(scalar(*m_system,
                        QStringLiteral("SELECT TABLE_NAME FROM DBA_INDEXES WHERE INDEX_NAME = 'SF_IX'")),
                 QStringLiteral("SF"));
        // No close call is needed, as a save that succeeds closes the designer itself.
        QTRY_VERIFY(!d);
    }

    // The hidden reference use: created in mode 3 and never shown, the designer holds
    // its complete DDL, and closes without a question.
    void hiddenReference()
    {
        designertest::registerTestDesigner(DesignerKind::Sequence, &m_seen, DesignerFrame{},
                                           [](TestDesigner *d) { d->steps = {kCreateSequence}; });
        m_ws->EditorMode = 3;
        QPointer<TfmDesigner> hidden = objcmd::createDesigner(DesignerKind::Sequence, m_ws, m_ws);
        QVERIFY(hidden);
        QVERIFY(!hidden->isVisible());
        QVERIFY(!hidden->HalfLoaded);
        // Loading has to be over when createDesigner returns, because a hidden user reads the DDL
        // right away.
        QVERIFY(!hidden->Loading);
        QCOMPARE(hidden->edtSQL->text(), previewOfSteps({kCreateSequence}));
        // Set by hand to show that the mode, and not an unmodified state, keeps the question away.
        hidden->Modified = true;
        hidden->close();
        QTRY_VERIFY(!hidden);
        QCOMPARE(m_boxes, QStringList());
    }

    // The size a designer was closed at is the size it opens at; its default first.
    void windowSize()
    {
        // 330 is the default height and 420 the default width, so the first opening has to measure
        // 420 by 330.
        designertest::registerTestDesigner(
            DesignerKind::Sequence, &m_seen,
            DesignerFrame{DesignerKind::Sequence, QStringLiteral("FrameTest"), 330, 420, true, false, false});
        QSize first;
        designertest::whenShown(DesignerKind::Sequence, [&](TestDesigner *d) {
            first = d->size();
            // Differs from the default in both directions, so a swap of width and height while
            // storing or reading would be noticed.
            d->resize(610, 470);
            d->close();
        });
        m_ws->OpenSequenceEditor(0);
        QCOMPARE(first, QSize(420, 330));

        QSize second;
        designertest::whenShown(DesignerKind::Sequence, [&](TestDesigner *d) {
            second = d->size();
            d->close();
        });
        // The factory registered above is used again with the same size key, so the new designer
        // finds what the first one stored when it closed.
        m_ws->OpenSequenceEditor(0);
        QCOMPARE(second, QSize(610, 470));
    }
};

QTEST_MAIN(TestDesignerFrame)
#include "tst_designerframe.moc"
