// The sequence designer and its current-value dialog on the embedded engine: opened from
// the main window's commands as the user does, driven through their controls, checked by
// what the user sees and what the dictionary then holds.

#include "DesignerTestSupport.h"

#include "core/Settings.h"
#include "designers/schema/Sequence.h"
#include "designers/schema/SequenceEdit.h"
#include "designers/schema/ValueEdit.h"
#include "objcmd/DesignerFactory.h"
#include "platform/Cp932.h"
#include "worksheet/WaitMsg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>

using namespace worksheettest;
using namespace designertest;

namespace {

// The designer's SQL preview separates its lines with CR LF, so the tests split or assemble
// preview text with this constant instead of a bare newline.
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// The cases share one pattern. A whenShown callback is registered first, then a command or
// OpenSequenceEditor opens the designer, and the callback drives the controls and copies what it
// sees into locals. The checks come after the opening call returns, because a failing QVERIFY or
// QCOMPARE inside a lambda would leave the lambda and not the test function.
class TestSequenceDesigner : public QObject, private DesignerTestState
{
    Q_OBJECT

private:
    // A new database with the schema S (a table and a view, no sequence) and a worksheet
    // of SYSTEM with S's branch opened.
    QTreeWidgetItem *openSchemaS()
    {
        // The unquoted user name s is stored by the engine as S, which is why the tree lookups and
        // the dictionary queries use the capital letter.
        newDatabase({"CREATE USER s IDENTIFIED BY s", "GRANT CONNECT, RESOURCE TO s",
                     "CREATE TABLE s.t1 (n NUMBER)", "CREATE VIEW s.v1 AS SELECT n FROM s.t1"});
        return reopen();
    }

    // Replaces the case's worksheet with a new one and returns its S node, or null when the
    // worksheet or the schema node is missing. Cases that create a sequence by direct SQL call
    // this before focusSequence, so that the tree is read after the sequence exists. Items taken
    // from the former worksheet must not be used afterwards.
    QTreeWidgetItem *reopen()
    {
        closeCaseWorksheet();
        m_ws = openWorksheet(m_sid, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
        if (!m_ws)
            return nullptr;
        QTreeWidgetItem *s = rootNamed(m_ws, QStringLiteral("S"));
        if (s)
            s->setExpanded(true);
        return s;
    }

    // The node of S's sequence, its folder opened and the node focused.
    QTreeWidgetItem *focusSequence(const QString &name)
    {
        // Folders are looked up by their displayed Japanese name; the type text SEQUENCE sits in
        // another column of the same item. A worksheet must already be open in m_ws.
        QTreeWidgetItem *folder = childNamed(rootNamed(m_ws, QStringLiteral("S")), QStringLiteral("順序"));
        if (!folder)
            return nullptr;
        // The folder is expanded before its children are searched, so a folder that fills itself
        // on opening already has them.
        folder->setExpanded(true);
        QTreeWidgetItem *node = childNamed(folder, name);
        // A missing sequence leaves the focus where it was and returns null, which the callers
        // turn into a failure with QVERIFY. Without that check a designer would open on whatever
        // node was focused before.
        if (node)
            focus(m_ws, node);
        return node;
    }

private slots:
    void initTestCase()
    {
        // The shell is created once for the whole run and before the commands are registered; the
        // cases then fetch those commands by name through fmSQLMain.
        m_shell = std::make_unique<Shell>();
        TfmSequence::registerCommands();
    }

    // Qt Test calls this before every test function and also before every data row, so two rows of
    // one table do not share a case.
    void init() { startCase(); }

    // Runs after a case even when a check has returned from it early, so the test functions need
    // no cleanup code on their failure paths.
    void cleanup() { endCase(); }

    void cleanupTestCase() { endTest(); }

    // Create mode from the schema's popup with every default.
    void createsWithDefaults()
    {
        QTreeWidgetItem *s = openSchemaS();
        QVERIFY(s);
        focus(m_ws, s);
        QStringList preview;
        QString caption, statement;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            caption = d->windowTitle();
            // Real key events go through the edit's own input handling, which setText would
            // bypass. The name typed here in lower case is expected as S.SEQ1 in the preview and
            // the statement.
            QTest::keyClicks(d->edtSequenceName, QStringLiteral("seq1"));
            preview = d->edtSQL->text().split(kCrLf);
            // The statement is read before Create is clicked, while the designer is certainly
            // still there. With an empty step list, value(0) yields a default step, so the later
            // comparison fails instead of the program crashing.
            statement = d->saveSteps().value(0).sql;
            d->btnCreate->click();
        });
        fmSQLMain->command(QStringLiteral("dxNewSequence"))->trigger();

        QCOMPARE(caption, QStringLiteral("順序 - 作成"));
        // The preview and the executed statement are built in different clause orders: the preview
        // puts the bounds before START WITH, the statement puts START WITH first. Both are
        // compared in full, including the trailing spaces.
        QCOMPARE(preview, (QStringList{"CREATE SEQUENCE S.SEQ1 ", "INCREMENT BY 1 MINVALUE 1 MAXVALUE 1E28 ",
                                       "START WITH 1 NOCYCLE CACHE 20 NOORDER "}));
        QCOMPARE(statement, QStringLiteral("CREATE SEQUENCE S.SEQ1 INCREMENT BY 1 START WITH 1 MAXVALUE 1E28 "
                                           "MINVALUE 1 NOCYCLE CACHE 20 NOORDER "));
        // Comparing the whole list proves two things: the confirmation was asked once, and no
        // error box followed it.
        QCOMPARE(m_boxes, QStringList{QStringLiteral("順序を作成しますか？")});
        // The dictionary writes out the maximum that the statement gave as 1E28. The closing NN
        // joins the two flags for NOCYCLE and NOORDER.
        QCOMPARE(
            value(
                "SELECT MIN_VALUE || ' ' || MAX_VALUE || ' ' || INCREMENT_BY || ' ' || CACHE_SIZE || ' ' || "
                "CYCLE_FLAG || ORDER_FLAG FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = 'S' AND SEQUENCE_NAME = "
                "'SEQ1'"),
            QStringLiteral("1 10000000000000000000000000000 1 20 NN"));
        // The schema node is looked up again because a refresh of the tree after the creation may
        // have replaced the item found earlier. The sequence folder did not exist before and must
        // now stand between tables and views.
        s = rootNamed(m_ws, QStringLiteral("S"));
        QCOMPARE(childNames(s), (QStringList{"テーブル", "順序", "ビュー"}));
        // The tree's current item has to have moved from the schema to the new sequence, and its
        // parent must be the sequence folder.
        QTreeWidgetItem *seq1 = m_ws->dxObjTree->currentItem();
        QVERIFY(seq1);
        QCOMPARE(seq1->text(TfmSQLChild::dxObjName), QStringLiteral("SEQ1"));
        QCOMPARE(seq1->parent()->text(TfmSQLChild::dxObjType), QStringLiteral("SEQUENCE"));
        // After a successful creation no sequence designer may remain registered.
        QVERIFY(designerGlobal(objcmd::DesignerKind::Sequence).isNull());
    }

    // Switching to descending in create mode resets the values; "-5" typed into the
    // increment stays "5".
    void descendingDefaults()
    {
        QTreeWidgetItem *s = openSchemaS();
        QVERIFY(s);
        focus(m_ws, s);
        QStringList values;
        QString preview, increment;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            d->rbOrder2->click();
            // The values are taken right after the switch, before the name and the increment are
            // edited, so they are purely what the direction change produced.
            values = {d->dxMinValue->text(), d->dxMaxValue->text(), d->dxIncrement->text(),
                      d->dxIniValue->text()};
            d->edtSequenceName->setText(QStringLiteral("SEQ2"));
            preview = d->edtSQL->text();
            // The field is emptied first, since typed keys would otherwise be added to the 1 that
            // is already there.
            d->dxIncrement->clear();
            QTest::keyClicks(d->dxIncrement, QStringLiteral("-5"));
            increment = d->dxIncrement->text();
        });
        // The argument selects the mode: 0 creates, 1 creates like the focused sequence, 2 edits
        // it and 3 shows it for reference.
        m_ws->OpenSequenceEditor(0);
        QCOMPARE(values, (QStringList{"-1E28", "-1", "1", "-1"}));
        // The increment field holds a size without a sign, and the direction button supplies the
        // sign. The field shows 1 while the clause says INCREMENT BY -1, which is also why a typed
        // minus is dropped.
        QVERIFY2(preview.contains(QStringLiteral("INCREMENT BY -1 MINVALUE -1E28 MAXVALUE -1 ")),
                 qPrintable(preview));
        QCOMPARE(increment, QStringLiteral("5"));
    }

    // The refusals of create mode: the warning, the focus, nothing created.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("maxValue");
        QTest::addColumn<QString>("increment");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // With the default minimum of 1 the span is 10 - 1 = 9, and an increment of 10 is not
        // smaller than that.
        QTest::newRow("increment 10 between 1 and 10")
            << "SEQ9"
            << "10"
            << "10"
            << "間隔値は（最大値 - 最小値）より小さい値を指定してください。"
            << "dxIncrement";
        // The limit counts bytes, not characters: 16 characters of two bytes each make 32 bytes,
        // over the limit of 30, although 16 alone would pass.
        QTest::newRow("16 double-byte characters") << QString(16, QChar(0x9806)) << ""
                                                   << ""
                                                   << "名前は30バイト以内で指定してください。"
                                                   << "edtSequenceName";
        // This name is short enough for the byte limit, so the character that CP932 cannot express
        // is what gets refused. The expected text comes from the same helper the program offers
        // for such messages.
        QTest::newRow("not in CP932") << QStringLiteral("SEQ\U0001F600") << ""
                                      << "" << Cp932::unencodableMessage(U'\U0001F600') << "edtSequenceName";
        QTest::newRow("existing name") << "SEQ1"
                                       << ""
                                       << ""
                                       << "名前\"SEQ1\"は既に使用されています。"
                                       << "edtSequenceName";
    }

    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, maxValue);
        QFETCH(QString, increment);
        QFETCH(QString, focused);
        QTreeWidgetItem *s = openSchemaS();
        QVERIFY(s);
        // SEQ1 exists in every row, not just in the one that collides with it. The count checked
        // at the end is therefore 1 throughout, and a 2 would mean that a refused sequence was
        // created after all.
        m_system->executeDirect(QStringLiteral("CREATE SEQUENCE s.seq1"));
        focus(m_ws, s);
        QString focusedName;
        bool stayedOpen = false;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            d->edtSequenceName->setText(name);
            // An empty column means that the designer's default stays in place, so a row changes
            // just the field it is about.
            if (!maxValue.isEmpty())
                d->dxMaxValue->setText(maxValue);
            if (!increment.isEmpty())
                d->dxIncrement->setText(increment);
            d->btnCreate->click();
            // The focus is recorded while the designer is open, by object name so that it can be
            // compared with the data column. A designer without a focus widget gives an empty
            // string and fails the comparison.
            focusedName = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            stayedOpen = d->isVisible();
        });
        m_ws->OpenSequenceEditor(0);
        QFETCH(QString, message);
        // The order matters: the confirmation comes first, and the refusal appears after it has
        // been answered.
        QCOMPARE(m_boxes, (QStringList{QStringLiteral("順序を作成しますか？"), message}));
        QCOMPARE(focusedName, focused);
        QVERIFY(stayedOpen);
        QCOMPARE(value("SELECT COUNT(*) FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = 'S'"), QStringLiteral("1"));
        QCOMPARE(m_ws->EditorMode, 0);
    }

    // Edit mode: the last number shows; the cycle box alone gives its clause on the third
    // line, and the sequence cycles after Apply.
    void editsCycle()
    {
        QVERIFY(openSchemaS());
        // NOCACHE makes LAST_NUMBER the very next number to be drawn, so the unused sequence
        // reports its start value 7.
        m_system->executeDirect(QStringLiteral("CREATE SEQUENCE s.seq1 START WITH 7 NOCACHE"));
        QVERIFY(reopen());
        QVERIFY(focusSequence(QStringLiteral("SEQ1")));
        QString caption, label, last, preview;
        bool applyBefore = true;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            caption = d->windowTitle();
            label = d->Label15->text();
            last = d->dxIniValue->text();
            // Read before the box is clicked: Apply has to be disabled as long as nothing has
            // changed.
            applyBefore = d->btnApply->isEnabled();
            d->cbSequenceOption1->click();
            preview = d->edtSQL->text();
            d->btnApply->click();
        });
        fmSQLMain->command(QStringLiteral("dxEditSequence"))->trigger();
        QCOMPARE(caption, QStringLiteral("順序 - 編集"));
        QCOMPARE(label, QStringLiteral("最終値 ： "));
        QCOMPARE(last, value("SELECT LAST_NUMBER FROM DBA_SEQUENCES WHERE SEQUENCE_NAME = 'SEQ1'"));
        QCOMPARE(last, QStringLiteral("7"));
        QVERIFY(!applyBefore);
        // The lines of the preview have fixed roles: the sequence name, then the numeric clauses,
        // then the options. As no number changed, the second line stays empty and CYCLE remains on
        // the third.
        QCOMPARE(preview,
                 QStringLiteral("ALTER SEQUENCE S.SEQ1 ") + kCrLf + kCrLf + QStringLiteral("CYCLE "));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("順序を更新しますか？")});
        QCOMPARE(value("SELECT CYCLE_FLAG FROM DBA_SEQUENCES WHERE SEQUENCE_NAME = 'SEQ1'"),
                 QStringLiteral("Y"));
    }

    // Descending in edit mode changes the sign and keeps the increment; an ALTER with
    // nothing left to change shows the engine's refusal and keeps the form open.
    void editsDirectionAndEmptyAlter()
    {
        QVERIFY(openSchemaS());
        // The increment of 3 differs from the create default of 1, so a reset like the one in
        // descendingDefaults would show up.
        m_system->executeDirect(
            QStringLiteral("CREATE SEQUENCE s.seq1 INCREMENT BY 3 MINVALUE -100 MAXVALUE 100"));
        QVERIFY(reopen());
        QVERIFY(focusSequence(QStringLiteral("SEQ1")));
        QString preview, increment;
        bool openAfter = false;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            d->rbOrder2->click();
            preview = d->edtSQL->text();
            increment = d->dxIncrement->text();
            // Going back to ascending cancels the one difference, so the ALTER carries no clause.
            // Apply must still be enabled at this point, because click() does nothing on a
            // disabled button and the two expected boxes would not appear.
            d->rbOrder1->click();
            d->btnApply->click();
            openAfter = d->isVisible();
        });
        m_ws->OpenSequenceEditor(2);
        QCOMPARE(preview.split(kCrLf).value(1), QStringLiteral("INCREMENT BY -3 "));
        QCOMPARE(increment, QStringLiteral("3"));
        // The first box is the confirmation and the second is the engine's ORA-02286, raised for
        // an ALTER SEQUENCE without options.
        QCOMPARE(m_boxes.size(), 2);
        QVERIFY2(m_boxes.at(1).contains(QStringLiteral("ORA-02286")), qPrintable(m_boxes.at(1)));
        QVERIFY(openAfter);
    }

    // Closing: Cancel keeps a modified designer open, No closes it without a second
    // question, the reference mode asks nothing.
    void closing()
    {
        QVERIFY(openSchemaS());
        m_system->executeDirect(QStringLiteral("CREATE SEQUENCE s.seq1"));
        QVERIFY(reopen());
        QVERIFY(focusSequence(QStringLiteral("SEQ1")));
        // The answers are handed out in order: Cancel for the first question, No for the second.
        // Any further question would get Ok and still be recorded in asked, so the comparison of
        // the list would expose it.
        QList<MessageBoxes::Answer> answers{MessageBoxes::Answer::Cancel, MessageBoxes::Answer::No};
        QStringList asked;
        MessageBoxes::setResponder([&](const MessageBoxes::Request &r) {
            asked << r.text;
            return answers.isEmpty() ? MessageBoxes::Answer::Ok : answers.takeFirst();
        });
        bool openAfterCancel = false, closedAfterNo = false;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            d->cbSequenceOption2->click();
            d->btnCancel->click();
            openAfterCancel = d->isVisible();
            // The pointer becomes null if the designer is deleted on closing, so the check accepts
            // both a destroyed and a merely hidden window without touching a dead object.
            QPointer<TfmSequence> guard(d);
            d->btnCancel->click();
            QCoreApplication::processEvents();
            closedAfterNo = !guard || !guard->isVisible();
        });
        m_ws->OpenSequenceEditor(2);
        QVERIFY(openAfterCancel);
        QVERIFY(closedAfterNo);
        QCOMPARE(asked, (QStringList(2, QStringLiteral("順序の定義が変更されています。保存しますか？"))));

        // Emptied so that the final check concerns the reference mode alone.
        asked.clear();
        QString caption;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            caption = d->windowTitle();
            d->btnCancel->click();
        });
        m_ws->OpenSequenceEditor(3);
        QCOMPARE(caption, QStringLiteral("順序 - 参照"));
        QVERIFY(asked.isEmpty());
    }

    // The current-value dialog snaps a typed value onto the sequence's grid.
    void snapsChosenValue_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("snapped");
        // The grid follows the sequence's own steps, here 5, 10, 15 and so on. A typed value moves
        // on to the next grid point in the direction of the sequence: 12 becomes 15. A value
        // before the first one offered is raised to it: 3 becomes 10. NOCACHE matters, since a
        // cached sequence needs a draw before a value can be chosen.
        const QString up = QStringLiteral("CREATE SEQUENCE s.seq1 START WITH 5 INCREMENT BY 5 NOCACHE");
        // The mirror image with negative steps: -12 moves down to -15, and -3 becomes the first
        // offered value, -10.
        const QString down = QStringLiteral(
            "CREATE SEQUENCE s.seq1 START WITH -5 INCREMENT BY -5 MAXVALUE -1 MINVALUE -1000 NOCACHE");
        QTest::newRow("12 to 15") << up << "12"
                                  << "15";
        QTest::newRow("3 to 10") << up << "3"
                                 << "10";
        QTest::newRow("-12 to -15") << down << "-12"
                                    << "-15";
        QTest::newRow("-3 to -10") << down << "-3"
                                   << "-10";
    }

    void snapsChosenValue()
    {
        QFETCH(QString, create);
        QFETCH(QString, typed);
        QVERIFY(openSchemaS());
        m_system->executeDirect(create);
        QVERIFY(reopen());
        QVERIFY(focusSequence(QStringLiteral("SEQ1")));
        QString start, snapped;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            // The inner callback has to be registered before btnGetValue is clicked, because that
            // click opens the dialog it waits for.
            whenShown<TfmSequenceEdit>([&](TfmSequenceEdit *e) {
                start = e->dxSequenceVal->text();
                e->dxSequenceVal->setText(typed);
                // Setting the text from code does not move the focus, so the handler that snaps
                // the value on leaving the field is called directly.
                e->dxSequenceValExit();
                snapped = e->dxSequenceVal->text();
            });
            d->btnGetValue->click();
        });
        m_ws->OpenSequenceEditor(2);
        // The dialog first offers the last number plus one increment: 5 + 5 = 10, or -5 - 5 = -10.
        // The sign of the typed value tells the rows apart, since the ascending ones type positive
        // values and the descending ones negative.
        QCOMPARE(start, typed.startsWith('-') ? QStringLiteral("-10") : QStringLiteral("10"));
        QTEST(snapped, "snapped");
    }

    // "指定した値で更新" stops at the chosen value; the designer shows the new last number
    // and stays unmodified. A second session that drew past the target ends the loop at
    // once; a sequence past 2^31 loads and steps.
    void advancesToChosenValue_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("drawnMeanwhile"); // by a second session, after the dialog opened
        QTest::addColumn<QString>("lastNumber");
        QTest::addColumn<int>("draws");
        // Without a cache, the chosen value becomes the next number to be drawn, not the last one
        // drawn. Going from 10 to 30 uses up 10 to 29, which is 20 draws.
        QTest::newRow("to 30") << "CREATE SEQUENCE s.seq1 START WITH 10 NOCACHE"
                               << "30" << 0 << "30" << 20;
        // The other session draws 10 to 49 and leaves 50, already past the target of 30, so the
        // run must not draw at all.
        QTest::newRow("second session drew past it") << "CREATE SEQUENCE s.seq1 START WITH 10 NOCACHE"
                                                     << "30" << 40 << "50" << 0;
        // Five steps of 1000 use up 3000000000 to 3000004000. Every number involved exceeds what a
        // signed 32-bit integer can hold.
        QTest::newRow("past 2^31") << "CREATE SEQUENCE s.seq1 START WITH 3000000000 INCREMENT BY 1000 NOCACHE"
                                   << "3000005000" << 0 << "3000005000" << 5;
        // A null target leaves the field alone. The dialog offers 10 + 1 = 11, and a single draw
        // of 10 is enough to reach it.
        QTest::newRow("untouched start value")
            << "CREATE SEQUENCE s.seq1 START WITH 10 NOCACHE" << QString() << 0 << "11" << 1;
        // Draws -10, -15, -20 and -25, so that -30 comes next; the comparison with the target has
        // to work downwards as well.
        QTest::newRow("descending")
            << "CREATE SEQUENCE s.seq1 START WITH -10 INCREMENT BY -5 MAXVALUE -1 NOCACHE"
            << "-30" << 0 << "-30" << 4;
    }

    void advancesToChosenValue()
    {
        QFETCH(QString, create);
        QFETCH(QString, target);
        QFETCH(int, drawnMeanwhile);
        QVERIFY(openSchemaS());
        m_system->executeDirect(create);
        QVERIFY(reopen());
        QVERIFY(focusSequence(QStringLiteral("SEQ1")));
        QString lastShown;
        // The starting values are the failing ones, so a callback that did not run cannot let the
        // case pass.
        qint64 draws = -1;
        bool modified = true, closed = false;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            whenShown<TfmSequenceEdit>([&](TfmSequenceEdit *e) {
                // These draws happen while the dialog is already open, so the numbers it loaded
                // are out of date when the run starts.
                for (int i = 0; i < drawnMeanwhile; ++i)
                    value(QStringLiteral("SELECT s.seq1.NEXTVAL FROM DUAL"));
                e->rbSequence2->click();
                if (!target.isEmpty())
                    e->dxSequenceVal->setText(target);
                QPointer<TfmSequenceEdit> guard(e);
                e->btnOKClick();
                // Read straight after the run and before events are processed, as the dialog may
                // be destroyed there; from then on it is reached through the guard alone.
                draws = e->lastRunDraws();
                QCoreApplication::processEvents();
                closed = !guard || !guard->isVisible();
            });
            d->btnGetValue->click();
            // The click returns after the dialog is finished, so the field already holds what the
            // designer shows after the run.
            lastShown = d->dxIniValue->text();
            modified = d->Modified;
        });
        m_ws->OpenSequenceEditor(2);
        QVERIFY(closed);
        QTEST(lastShown, "lastNumber");
        QCOMPARE(value("SELECT LAST_NUMBER FROM DBA_SEQUENCES WHERE SEQUENCE_NAME = 'SEQ1'"), lastShown);
        // The count is a 64-bit value, while the data column is declared as int; QTEST needs both
        // to have the same type.
        QTEST(int(draws), "draws");
        QVERIFY(!modified);
    }

    // A cached sequence the session has not drawn from yet: the chosen value waits for
    // one "次の値を取得"; then it advances to a value, the last number following in blocks.
    void cachedSequenceNeedsOneDraw()
    {
        QVERIFY(openSchemaS());
        m_system->executeDirect(QStringLiteral("CREATE SEQUENCE s.seq1 START WITH 1 CACHE 20"));
        QVERIFY(reopen());
        QVERIFY(focusSequence(QStringLiteral("SEQ1")));
        bool enabledBefore = true, enabledAfter = false;
        QString nextShown, current;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            whenShown<TfmSequenceEdit>([&](TfmSequenceEdit *e) {
                // Either control being enabled makes this true, so the expected false proves that
                // both are disabled. The later check joins them with "and" to prove that both are
                // enabled.
                enabledBefore = e->rbSequence2->isEnabled() || e->dxSequenceVal->isEnabled();
                // The first OK keeps the option preselected in the dialog and draws one number.
                // That draw returns 1, after which the field offers 2.
                e->btnOKClick();
                enabledAfter = e->rbSequence2->isEnabled() && e->dxSequenceVal->isEnabled();
                nextShown = e->dxSequenceVal->text();
                e->rbSequence2->click();
                // 25 lies beyond the first cached block of 1 to 20, so the run has to cross into a
                // second block.
                e->dxSequenceVal->setText(QStringLiteral("25"));
                e->btnOKClick();
            });
            d->btnGetValue->click();
        });
        m_ws->OpenSequenceEditor(2);
        // LAST_NUMBER moves in blocks of 20 here and cannot show that the run stopped at 25.
        // CURRVAL can, but it is defined only in a session that has drawn, so the query goes
        // through the worksheet's own session.
        current = scalar(*m_ws->Session, QStringLiteral("SELECT s.seq1.CURRVAL FROM DUAL"));
        QVERIFY(!enabledBefore);
        QVERIFY(enabledAfter);
        QCOMPARE(nextShown, QStringLiteral("2"));
        QCOMPARE(current, QStringLiteral("25"));
    }

    // A long run shows the wait box; its cancel stops the loop after the current draw and
    // the designer shows the sequence's real last number.
    void waitBoxCancelsTheRun()
    {
        QVERIFY(openSchemaS());
        m_system->executeDirect(QStringLiteral("CREATE SEQUENCE s.seq1 NOCACHE"));
        QVERIFY(reopen());
        QVERIFY(focusSequence(QStringLiteral("SEQ1")));
        QString lastShown;
        qint64 draws = -1;
        bool boxShown = false;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            whenShown<TfmSequenceEdit>([&](TfmSequenceEdit *e) {
                QTimer probe;
                probe.setInterval(10);
                // The call to btnOKClick below does not return until the run ends, so the box has
                // to be watched from a timer. It fires only if events are processed during the
                // run, which the wait box's Cancel button needs as well.
                QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
                    if (fmWaitMsg && fmWaitMsg->isVisible()) {
                        boxShown = true;
                        // Stopped before the click, so that Cancel is pressed once even if events
                        // are processed inside it.
                        probe.stop();
                        fmWaitMsg->btnCancel->click();
                    }
                });
                probe.start();
                e->rbSequence2->click();
                // A target so distant that the run cannot plausibly reach it before the probe
                // cancels.
                e->dxSequenceVal->setText(QStringLiteral("1000000000"));
                e->btnOKClick();
                draws = e->lastRunDraws();
            });
            d->btnGetValue->click();
            lastShown = d->dxIniValue->text();
        });
        m_ws->OpenSequenceEditor(2);
        QVERIFY(boxShown);
        // Reaching the target from 1 would take 999999999 draws, so a smaller count proves the run
        // was cut short, and a count above zero that it had begun.
        QVERIFY(draws > 0 && draws < 999999999);
        // The sequence starts at 1 without a cache, so n draws leave n + 1 as the last number: 250
        // draws would show 251.
        QCOMPARE(lastShown, QString::number(draws + 1));
        QCOMPARE(value("SELECT LAST_NUMBER FROM DBA_SEQUENCES WHERE SEQUENCE_NAME = 'SEQ1'"), lastShown);
    }

    // A sequence without CYCLE that reaches its bound first: the failing draw ends the loop,
    // its error is shown, the dialog stays open and the designer shows the last number.
    void boundEndsTheRun()
    {
        QVERIFY(openSchemaS());
        // The draws of 1 to 5 succeed, and the sixth fails with ORA-08004 long before the target
        // of 100.
        m_system->executeDirect(QStringLiteral("CREATE SEQUENCE s.seq1 MAXVALUE 5 NOCACHE"));
        QVERIFY(reopen());
        QVERIFY(focusSequence(QStringLiteral("SEQ1")));
        QString lastShown;
        bool openAfter = false;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            whenShown<TfmSequenceEdit>([&](TfmSequenceEdit *e) {
                e->rbSequence2->click();
                e->dxSequenceVal->setText(QStringLiteral("100"));
                e->btnOKClick();
                openAfter = e->isVisible();
                // The failed run leaves the dialog open, so the callback closes it itself before
                // the designer's field is read.
                e->btnCancelClick();
            });
            d->btnGetValue->click();
            lastShown = d->dxIniValue->text();
        });
        m_ws->OpenSequenceEditor(2);
        QVERIFY(openAfter);
        // A single box means that the loop stopped at the first failing draw and did not report
        // the error again for further attempts.
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.at(0).contains(QStringLiteral("ORA-08004")), qPrintable(m_boxes.join('|')));
        QCOMPARE(lastShown, value("SELECT LAST_NUMBER FROM DBA_SEQUENCES WHERE SEQUENCE_NAME = 'SEQ1'"));
    }

    // Opened on an existing sequence the window keeps the width it opened at: its layout
    // never raises its own minimum. A saved width far beyond the screen opens on screen.
    void keepsItsSizeAndOpensOnScreen()
    {
        QVERIFY(openSchemaS());
        m_system->executeDirect(QStringLiteral("CREATE SEQUENCE s.seq1"));
        QVERIFY(reopen());
        // Stores a known size before the designer opens, so the result does not depend on what an
        // earlier run saved.
        writeWindowSize(QStringLiteral("Sequence"), QStringLiteral("fmSequence"), WindowSize{false, 557, 410},
                        557, 410);
        QVERIFY(focusSequence(QStringLiteral("SEQ1")));
        QList<int> widths;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            widths << d->width();
            // Layout requests are posted events, so they are delivered repeatedly over at least
            // 200 milliseconds. A layout that raises its own minimum on every pass would widen the
            // window step by step and be caught here.
            for (int i = 0; i < 40; ++i) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                QTest::qWait(5);
            }
            widths << d->width() << d->minimumSizeHint().width();
            d->btnCancel->click();
        });
        m_ws->OpenSequenceEditor(2);
        QCOMPARE(widths.size(), 3);
        QCOMPARE(widths.at(1), widths.at(0));
        // The minimum width the layout asks for must also fit in the opening width, or a later
        // layout pass could still force the window wider.
        QVERIFY2(widths.at(2) <= widths.at(0), qPrintable(QString::number(widths.at(2))));

        writeWindowSize(QStringLiteral("Sequence"), QStringLiteral("fmSequence"),
                        WindowSize{false, 10000, 10000}, 557, 410);
        QRect screen, window, cancel;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            screen = d->screen()->availableGeometry();
            window = QRect(QPoint(), d->size());
            // The button's rectangle is converted to the designer's coordinates, because the
            // window rectangle above starts at 0,0. The check is therefore that Cancel lies inside
            // the window, wherever that is on the screen.
            cancel = QRect(d->btnCancel->mapTo(d, QPoint()), d->btnCancel->size());
            d->btnCancel->click();
        });
        m_ws->OpenSequenceEditor(2);
        QVERIFY(!screen.isEmpty());
        QVERIFY2(window.width() <= screen.width() && window.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
        QVERIFY(window.contains(cancel));
        // Puts the ordinary size back, so that designers opened later do not start from the
        // oversized one.
        writeWindowSize(QStringLiteral("Sequence"), QStringLiteral("fmSequence"), WindowSize{false, 557, 410},
                        557, 410);
    }

    // A maximum of 27 nines shows as the exact number it is; the step and the cache size
    // take whole numbers only.
    void exactValuesAndWholeCounts()
    {
        QVERIFY(openSchemaS());
        // A double holds about 16 significant digits and would round 27 nines up to 1E27, so the
        // exact text proves that the value did not pass through floating point.
        m_system->executeDirect(QStringLiteral(
            "CREATE SEQUENCE s.seq1 MAXVALUE 999999999999999999999999999 INCREMENT BY 2 CACHE 30"));
        QVERIFY(reopen());
        QVERIFY(focusSequence(QStringLiteral("SEQ1")));
        QString maximum, increment, cacheSize, preview;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            maximum = d->dxMaxValue->text();
            d->dxIncrement->clear();
            // The decimal point is refused as it is typed and the remaining keys are kept, so 1.5
            // becomes 15. In the cache field 2.5e1 loses both the point and the letter and becomes
            // 251.
            QTest::keyClicks(d->dxIncrement, QStringLiteral("1.5"));
            increment = d->dxIncrement->text();
            d->dxCacheSize->clear();
            QTest::keyClicks(d->dxCacheSize, QStringLiteral("2.5e1"));
            cacheSize = d->dxCacheSize->text();
            preview = d->edtSQL->text();
            // Clearing the flag lets Cancel close the designer without the question about saving,
            // so no ALTER is run.
            d->Modified = false;
            d->btnCancel->click();
        });
        m_ws->OpenSequenceEditor(2);
        QCOMPARE(maximum, QStringLiteral("999999999999999999999999999"));
        QCOMPARE(increment, QStringLiteral("15"));
        QCOMPARE(cacheSize, QStringLiteral("251"));
        QVERIFY2(preview.contains(QStringLiteral("INCREMENT BY 15 ")) &&
                     preview.contains(QStringLiteral("CACHE 251 ")),
                 qPrintable(preview));
    }

    // Create-like takes the focused sequence's attributes under a new name; the reference
    // mode shows an explicit cache size read-only.
    void createsLikeAndReferences()
    {
        QVERIFY(openSchemaS());
        // These attributes all differ from the create defaults, so a field that was not copied
        // would be noticed. The steps from 3 to 500 by 5 give 100 values per cycle, which leaves
        // room for the 50 cached ones, as the engine demands for CYCLE.
        m_system->executeDirect(
            QStringLiteral("CREATE SEQUENCE s.seq1 INCREMENT BY 5 MINVALUE 3 MAXVALUE 500 CYCLE CACHE 50"));
        QVERIFY(reopen());
        QVERIFY(focusSequence(QStringLiteral("SEQ1")));
        QStringList shown;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            shown = QStringList{d->windowTitle(),
                                d->edtSequenceName->text(),
                                d->dxMinValue->text(),
                                d->dxMaxValue->text(),
                                d->dxIncrement->text(),
                                d->dxIniValue->text(),
                                d->dxCacheSize->text(),
                                d->rbCache3->isChecked() ? "size" : "other",
                                d->cbSequenceOption1->isChecked() ? "cycle" : "nocycle"};
            d->edtSequenceName->setText(QStringLiteral("SEQ2"));
            d->btnCreate->click();
        });
        m_ws->OpenSequenceEditor(1);
        // The name is empty because the copy needs one of its own. The initial value is 3, since
        // the source was created without START WITH and so begins at its minimum.
        QCOMPARE(shown, (QStringList{"順序 - 類似作成", "", "3", "500", "5", "3", "50", "size", "cycle"}));
        QCOMPARE(
            value(
                "SELECT MIN_VALUE || ' ' || MAX_VALUE || ' ' || INCREMENT_BY || ' ' || CACHE_SIZE || ' ' || "
                "CYCLE_FLAG FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = 'S' AND SEQUENCE_NAME = 'SEQ2'"),
            QStringLiteral("3 500 5 50 Y"));

        // Creating SEQ2 may have moved the tree's current node to it, so SEQ1 is focused again
        // before the reference mode opens.
        QVERIFY(focusSequence(QStringLiteral("SEQ1")));
        bool readOnly = false, applyShown = true;
        QString size;
        whenShown<TfmSequence>([&](TfmSequence *d) {
            size = d->dxCacheSize->text();
            readOnly =
                d->dxCacheSize->isReadOnly() && d->dxMinValue->isReadOnly() && !d->rbCache1->isEnabled();
            // True if any of the three action buttons is visible, so the expected false proves
            // that all of them are hidden.
            applyShown = d->btnApply->isVisible() || d->btnCreate->isVisible() || d->btnGetValue->isVisible();
            d->btnCancel->click();
        });
        m_ws->OpenSequenceEditor(3);
        QCOMPARE(size, QStringLiteral("50"));
        QVERIFY(readOnly);
        QVERIFY(!applyShown);
    }
};

// Supplies main() with an application object for widgets. The class with Q_OBJECT is defined in
// this source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestSequenceDesigner)
#include "tst_sequence_designer.moc"
