// The find and replace dialog: its two layouts, the search on the editor the
// target names, replace all with its count, the modified flag of a designer, the
// stored fields, and F3 through the hidden instance.

#include "../worksheet/WorksheetFixture.h"
#include "DesignerWindow.h"

#include "ClippedCaptions.h"
#include "core/Settings.h"
#include "editor/EditorHost.h"
#include "editor/Search.h"
#include "platform/Desktop.h"
#include "platform/Registry.h"

#include "TestHome.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace worksheettest;
using EditorSearch::Outcome;

namespace {

// Character offsets of the editor's text, whatever its bytes.
int charPos(QsciScintilla *e, long bytePos)
{
    // Cuts the UTF-8 form at the byte offset and counts what decodes from the left part. With
    // "表の表", byte 3 gives 1. The offset must fall between characters, since a cut inside one would
    // decode to a replacement character.
    return int(QString::fromUtf8(e->text().toUtf8().left(bytePos)).size());
}

// The inverse of charPos: encodes the first charPos characters and counts their bytes, so 2 in
// "表の表" gives 6. Scintilla messages take byte offsets, while the tests state their positions in
// characters.
long bytePos(QsciScintilla *e, int charPos)
{
    return long(e->text().left(charPos).toUtf8().size());
}

// Start and end of the selection in characters. Scintilla reports the smaller offset as the start
// wherever the caret is, so the tests need not care about the direction. With no selection both
// are the caret position.
QPair<int, int> selection(QsciScintilla *e)
{
    return {charPos(e, e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)),
            charPos(e, e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND))};
}

// Sets the anchor at start and the caret at end. Equal values just place the caret, which is how
// the tests choose where a search begins.
void select(QsciScintilla *e, int start, int end)
{
    e->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(bytePos(e, start)),
                     bytePos(e, end));
}

// Reads one stored search field straight from the registry, past the dialog. A key that cannot be
// opened yields a marker text, so a check that expects an empty value fails instead of passing by
// accident.
QString stored(const char *name)
{
    Registry reg;
    if (!reg.openKey(QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\Search"), false))
        return QStringLiteral("<no key>");
    return reg.readString(QString::fromLatin1(name));
}

using editortest::DesignerWindow;

// What runDialog saw of one dialog. The flags start as false, so a command that opens no dialog
// leaves them that way.
struct DialogRun
{
    bool shown = false;
    bool openAfterAct = false; // still shown when act returned
    bool freed = false;        // gone when the command returned
};

} // namespace

// Runs the search dialog against one shell, one worksheet and one procedure designer that live for
// the whole suite. Tests drive the dialog through runDialog, then compare editor selections,
// recorded message boxes, the designer's counters and the stored fields. Those fields and
// SearchTarget carry over from one test to the next, since init resets only the boxes, the beep
// setting, and the designer's counters and text. The engine tests at the end work on editors of
// their own instead.
class TestSearchDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Shell> m_shell;
    QString m_sid;
    // Becomes null when the window is destroyed, which lets the cleanup tell whether there is
    // still a worksheet to close.
    QPointer<TfmSQLChild> m_ws;
    std::unique_ptr<DesignerWindow> m_proc;
    // Message boxes answered since the last init, oldest first. The responder appends to it, so a
    // test can check both that a box appeared and that none did.
    QList<MessageBoxes::Request> m_boxes;

    // Asks the worksheet for its current editor on every call. The worksheet must still be open.
    QsciScintilla *wsEditor() const { return m_ws->currentEditor(); }

    // Runs a command that opens a modal find dialog and act on the dialog while it
    // is shown; a dialog still open afterwards is cancelled.
    DialogRun runDialog(const std::function<void()> &command, const std::function<void(TfmSearch *)> &act)
    {
        DialogRun run;
        // Turns null when the dialog is deleted. That guards the accesses after act and later
        // shows whether the command freed its dialog.
        QPointer<TfmSearch> seen;
        // The command does not return while its modal dialog is open, so act cannot simply follow
        // it. The timer fires inside the dialog's own event loop and does the work from there.
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            // The cast gives null when no modal window is active or when it is of another type;
            // the timer then tries again 5 ms later. A dialog already seen is not handled twice.
            auto *dialog = qobject_cast<TfmSearch *>(QApplication::activeModalWidget());
            if (!dialog || seen)
                return;
            // Stopped before act, because clicks and key presses in act may run the event loop and
            // let the timer fire again in the middle of it.
            poll.stop();
            seen = dialog;
            run.shown = true;
            act(dialog);
            // The pointer is tested first because act may have closed and deleted the dialog.
            // Replace all, for instance, closes it and leaves this flag false.
            run.openAfterAct = seen && seen->isVisible();
            // A dialog left open would keep the modal loop running, and the command below would
            // never return.
            if (run.openAfterAct)
                seen->btnCancel->click();
        });
        poll.start();
        command();
        poll.stop();
        // The pointer is also null when no dialog ever appeared, so being shown is part of the
        // condition.
        run.freed = run.shown && !seen;
        return run;
    }

    // Triggers a main window action by name. Triggering a disabled action does nothing, hence the
    // check before it. A failed QVERIFY leaves only this helper: the failure is recorded, the
    // caller goes on, and runDialog then reports that nothing was shown.
    void command(const char *name)
    {
        QAction *action = fmSQLMain->command(QString::fromLatin1(name));
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        action->trigger();
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const MessageBoxes::Request &r : m_boxes)
            texts << r.text;
        return texts;
    }

private slots:
    void initTestCase()
    {
        // Answers message boxes with OK and records them, so none waits for a user. It is
        // installed before the shell exists, to cover boxes raised during startup. It captures
        // this and therefore has to be removed before the suite object goes.
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes << r;
            return MessageBoxes::Answer::Ok;
        });
        m_shell = std::make_unique<Shell>();
        m_sid = newSid();
        // The worksheet logs in as scott, so that user must exist with its grants before
        // openWorksheet is called.
        auto system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        system->executeDirect(QStringLiteral("CREATE USER scott IDENTIFIED BY tiger"));
        system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE TO scott"));
        system->commit();
        m_ws = openWorksheet(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        // A procedure designer is open beside the worksheet all along: searches
        // aimed at the worksheet must leave it alone.
        m_proc = std::make_unique<DesignerWindow>(ProcedureDesignerEditor);
    }

    // Qt Test calls this before each test function and again before each data row, so rows do not
    // see one another's boxes or counts.
    void init()
    {
        m_boxes.clear();
        Settings.Beep1 = false;
        // The counters are cleared before the text is set. Tests that expect zero therefore also
        // rely on setText itself not being counted as a modification.
        m_proc->modifiedCount = 0;
        m_proc->makeSqlCount = 0;
        m_proc->edit->setText(QStringLiteral("EMP EMP EMP"));
        // Gives the main window and the worksheet editor the focus back, which an earlier dialog
        // or designer may have taken.
        QApplication::setActiveWindow(fmSQLMain);
        wsEditor()->setFocus();
    }

    // Windows go before the shell they were opened beside. The responder is removed last, so that
    // a box raised while closing still gets its answer.
    void cleanupTestCase()
    {
        m_proc.reset();
        if (m_ws)
            closeWorksheet(m_ws);
        m_shell.reset();
        MessageBoxes::setResponder({});
    }

    // ---- layouts ----

    void layouts_data()
    {
        QTest::addColumn<QString>("commandName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("replaceControls");
        QTest::addColumn<QString>("scopeTitle");

        QTest::newRow("find") << "dxSearch"
                              << "検索" << false << " 検索範囲 ";
        QTest::newRow("replace") << "dxReplace"
                                 << "置換" << true << " 置換範囲 ";
    }

    // The dialog is laid out from its font: fixed in size, the options under the fields,
    // the three groups under the options, and no caption cut short.
    void layouts()
    {
        QFETCH(QString, commandName);
        QFETCH(QString, caption);
        QFETCH(bool, replaceControls);
        QFETCH(QString, scopeTitle);

        // Starts from a target that is neither of the two windows used here. The check after the
        // run can then pass only if the command changed it.
        SearchTarget = FavoritesEditor;
        const DialogRun run = runDialog(
            [&] { command(commandName.toLatin1().constData()); },
            [&](TfmSearch *d) {
                // A failing check inside the lambda returns from the lambda alone. The remaining
                // checks are skipped, but runDialog still cancels the dialog, so the suite does
                // not hang.
                QCOMPARE(d->windowTitle(), caption);
                // Equal minimum and maximum sizes are what make the window fixed.
                QCOMPARE(d->minimumSize(), d->maximumSize());
                QCOMPARE(d->Label2->isVisible(), replaceControls);
                QCOMPARE(d->edtReplace->isVisible(), replaceControls);
                QCOMPARE(d->btnReplace->isVisible(), replaceControls);
                QCOMPARE(d->btnReplaceAll->isVisible(), replaceControls);
                QCOMPARE(d->GroupBox2->title(), scopeTitle);
                QCOMPARE(d->GroupBox1->title(), QStringLiteral(" 検索方向 "));
                // The lowest field that is visible: the replace field in replace mode, otherwise
                // the search field. The options must start below it.
                QWidget *above = replaceControls ? d->edtReplace : d->edtSearch;
                QVERIFY(d->cbSearchOp1->y() > above->geometry().bottom());
                QVERIFY(d->cbSearchOp3->y() > d->cbSearchOp1->y());
                for (QGroupBox *g : {d->GroupBox1, d->GroupBox2, d->GroupBox3}) {
                    QVERIFY(g->y() > d->cbSearchOp3->geometry().bottom());
                    QVERIFY(g->geometry().bottom() < d->height());
                    QVERIFY(g->geometry().right() < d->width());
                }
                // The clipped captions become the failure message, one per line, so a failing run
                // names the texts that do not fit.
                const QStringList clipped = clippedCaptions(d);
                QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
                QVERIFY(d->btnSearch->isDefault());
                QCOMPARE(d->btnSearch->text(), QStringLiteral("検索"));
                QCOMPARE(d->focusWidget(), d->edtSearch);
                const QString folder =
                    QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
                QDir().mkpath(folder);
                d->grab().save(folder + QStringLiteral("/search-") + commandName + QStringLiteral(".png"));
            });
        QVERIFY(run.shown);
        QVERIFY(run.freed);
        // The command aimed the dialog at the worksheet, whatever was searched before.
        QCOMPARE(SearchTarget, int(WorksheetEditor));
        // The mode is a global that outlives the dialog, so it can still be read after the dialog
        // has been freed.
        QCOMPARE(SearchReplaceMode, replaceControls);
    }

    // ---- find, replace and replace all through the dialog ----

    void findSelectsTheNextMatchInTheWorksheet()
    {
        QsciScintilla *e = wsEditor();
        // The matches lie at 9 to 13 on the first line and at 26 to 30 on the second. The first is
        // in upper case, so finding it with "from" needs the case option off.
        e->setText(QStringLiteral("SELECT a FROM t;\nselect b from u;"));
        select(e, 0, 0);
        const DialogRun run = runDialog([&] { command("dxSearch"); },
                                        [&](TfmSearch *d) {
                                            d->edtSearch->setText(QStringLiteral("from"));
                                            d->rbForward->setChecked(true);
                                            d->cbSearchOp1->setChecked(false);
                                            d->btnSearch->click();
                                            QCOMPARE(selection(e), qMakePair(9, 13));
                                            // F3 inside the dialog repeats its own find.
                                            QTest::keyClick(d->edtSearch, Qt::Key_F3);
                                            QCOMPARE(selection(e), qMakePair(26, 30));
                                            QVERIFY(m_boxes.isEmpty());
                                            // The third search finds nothing after 30. It does not
                                            // wrap to the top: the selection stays, the dialog
                                            // stays open, and one message is recorded.
                                            d->btnSearch->click();
                                            QCOMPARE(selection(e), qMakePair(26, 30));
                                            QVERIFY(d->isVisible());
                                        });
        QVERIFY(run.openAfterAct);
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("「from」が見つかりません。")});
        QCOMPARE(m_boxes.first().icon, MessageBoxes::Icon::Information);
        // The designer beside the worksheet must show no selection and no modification.
        QCOMPARE(m_proc->edit->selectedText(), QString());
        QCOMPARE(m_proc->modifiedCount, 0);
    }

    void replaceAll_data()
    {
        QTest::addColumn<bool>("designer");
        QTest::addColumn<bool>("beep");
        QTest::newRow("worksheet") << false << false;
        QTest::newRow("worksheet, beep") << false << true;
        QTest::newRow("procedure designer, beep") << true << true;
    }

    void replaceAll()
    {
        QFETCH(bool, designer);
        QFETCH(bool, beep);

        Settings.Beep1 = beep;
        QsciScintilla *e = designer ? m_proc->edit : wsEditor();
        // Three whole words match when case is ignored: "emp", "Emp" and the last "emp". EMP2 also
        // begins with the letters but is a longer word, so it must survive and not be counted.
        e->setText(QStringLiteral("SELECT * FROM emp e JOIN EMP2 x ON 1=1 WHERE Emp.a = emp"));
        // The caret after the first match: the search starts at the top of the editor.
        select(e, 18, 18);
        // The beep counter runs on across tests, so only the difference from here on is compared.
        const int beeps = Desktop::beepCount();
        // The two ways to the dialog: the designer passes its own window, while the worksheet goes
        // through the main window's command.
        auto open = [&] {
            if (designer)
                openSearchDialog(m_proc.get(), true);
            else
                command("dxReplace");
        };
        const DialogRun run = runDialog(open, [&](TfmSearch *d) {
            d->edtSearch->setText(QStringLiteral("emp"));
            d->edtReplace->setText(QStringLiteral("DEPT"));
            d->cbSearchOp1->setChecked(false);
            d->cbSearchOp2->setChecked(true);
            d->cbSearchOp3->setChecked(false);
            d->rbEntireScope->setChecked(true);
            // Replace all closes the dialog by itself, so runDialog must find it gone and has
            // nothing to cancel.
            d->btnReplaceAll->click();
            QVERIFY(!d->isVisible());
        });
        QVERIFY(run.shown);
        QVERIFY(!run.openAfterAct);
        QVERIFY(run.freed);
        QCOMPARE(e->text(), QStringLiteral("SELECT * FROM DEPT e JOIN EMP2 x ON 1=1 WHERE DEPT.a = DEPT"));
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("3個の文字列を置換しました。")});
        QCOMPARE(m_boxes.first().icon, MessageBoxes::Icon::Information);
        // One beep for the whole operation, not one for each of the three replacements. The
        // modified count below follows the same rule.
        QCOMPARE(Desktop::beepCount() - beeps, beep ? 1 : 0);
        QCOMPARE(m_proc->modifiedCount, designer ? 1 : 0);
        // The designer's DDL preview is rebuilt from the replaced source.
        QCOMPARE(m_proc->makeSqlCount, designer ? 1 : 0);
        if (designer)
            QCOMPARE(m_proc->preview->text(), QStringLiteral("CREATE OR REPLACE ") + e->text());
        if (!designer)
            QCOMPARE(m_proc->edit->text(), QStringLiteral("EMP EMP EMP"));
        // One undo brings the whole text back.
        e->undo();
        QCOMPARE(e->text(), QStringLiteral("SELECT * FROM emp e JOIN EMP2 x ON 1=1 WHERE Emp.a = emp"));
    }

    // The designer holds only "EMP EMP EMP", so "DEPT" has no match. The beep still marks the end
    // of the run, but no count is announced and the designer is not marked as modified. The dialog
    // closes just as it does after a successful run.
    void replaceAllWithoutMatchShowsNoMessage()
    {
        Settings.Beep1 = true;
        QsciScintilla *e = m_proc->edit;
        const int beeps = Desktop::beepCount();
        const DialogRun run = runDialog([&] { openSearchDialog(m_proc.get(), true); },
                                        [&](TfmSearch *d) {
                                            d->edtSearch->setText(QStringLiteral("DEPT"));
                                            d->edtReplace->setText(QStringLiteral("X"));
                                            d->rbEntireScope->setChecked(true);
                                            d->btnReplaceAll->click();
                                        });
        QVERIFY(run.freed);
        QVERIFY(!run.openAfterAct);
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(Desktop::beepCount() - beeps, 1);
        QCOMPARE(e->text(), QStringLiteral("EMP EMP EMP"));
        QCOMPARE(m_proc->modifiedCount, 0);
    }

    // A single replace marks the designer; a find never does.
    void replaceAndFindInDesigner()
    {
        QsciScintilla *e = m_proc->edit;
        select(e, 0, 0);
        const DialogRun run = runDialog([&] { openSearchDialog(m_proc.get(), true); },
                                        [&](TfmSearch *d) {
                                            QCOMPARE(SearchTarget, int(ProcedureDesignerEditor));
                                            d->edtSearch->setText(QStringLiteral("EMP"));
                                            d->edtReplace->setText(QStringLiteral("T"));
                                            d->rbFromCursor->setChecked(true);
                                            // The caret is at 0, so the find selects the first EMP
                                            // at 0 to 3. That selection is what the first click on
                                            // replace acts on.
                                            d->btnSearch->click();
                                            QCOMPARE(selection(e), qMakePair(0, 3));
                                            QCOMPARE(m_proc->modifiedCount, 0);
                                            QCOMPARE(m_proc->makeSqlCount, 0);
                                            // Replaces the selected EMP with T and moves on. The
                                            // text shrinks by two characters, so the next match is
                                            // found at 2 to 5 instead of 4 to 7.
                                            d->btnReplace->click();
                                            QCOMPARE(e->text(), QStringLiteral("T EMP EMP"));
                                            QCOMPARE(m_proc->modifiedCount, 1);
                                            QCOMPARE(m_proc->makeSqlCount, 1);
                                            // The next match is selected for the next click.
                                            QCOMPARE(selection(e), qMakePair(2, 5));
                                            d->btnReplace->click();
                                            QCOMPARE(e->text(), QStringLiteral("T T EMP"));
                                            // Each single replace counts separately, unlike
                                            // replace all, which counts once. The dialog stays
                                            // open for more.
                                            QCOMPARE(m_proc->modifiedCount, 2);
                                            QVERIFY(d->isVisible());
                                        });
        QVERIFY(run.openAfterAct);
        QVERIFY(run.freed);
        QVERIFY(m_boxes.isEmpty());
    }

    // A target whose window is not open: nothing happens, replace all still closes.
    void targetWithoutWindow()
    {
        QsciScintilla *e = wsEditor();
        e->setText(QStringLiteral("EMP"));
        const DialogRun run = runDialog([&] { command("dxReplace"); },
                                        [&](TfmSearch *d) {
                                            // Set after the dialog is open, because the command
                                            // has just aimed it at the worksheet. The buttons must
                                            // therefore look the target up when clicked and find
                                            // no editor for it.
                                            SearchTarget = ViewDesignerEditor;
                                            d->edtSearch->setText(QStringLiteral("EMP"));
                                            d->edtReplace->setText(QStringLiteral("X"));
                                            d->btnReplace->click();
                                            d->btnReplaceAll->click();
                                        });
        QVERIFY(run.freed);
        QVERIFY(!run.openAfterAct);
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(e->text(), QStringLiteral("EMP"));
        QCOMPARE(m_proc->edit->text(), QStringLiteral("EMP EMP EMP"));
    }

    // ---- the key Search and F3 ----

    void everyClickWritesTheKeyAndTheNextDialogReadsIt()
    {
        wsEditor()->setText(QStringLiteral("b a b a"));
        // The caret stands at the end of seven characters. Searching backward from there reaches
        // the last "a" at 6 to 7.
        select(wsEditor(), 7, 7);
        runDialog([&] { command("dxReplace"); },
                  [&](TfmSearch *d) {
                      d->edtSearch->setText(QStringLiteral("a"));
                      d->edtReplace->setText(QStringLiteral("z"));
                      d->cbSearchOp1->setChecked(false);
                      d->cbSearchOp2->setChecked(true);
                      d->cbSearchOp3->setChecked(false);
                      d->rbBackward->setChecked(true);
                      d->rbGlobal->setChecked(true);
                      d->rbEntireScope->setChecked(true);
                      d->btnSearch->click();
                  });
        QCOMPARE(selection(wsEditor()), qMakePair(6, 7));
        QCOMPARE(stored("SearchString"), QStringLiteral("a"));
        QCOMPARE(stored("ReplaceString"), QStringLiteral("z"));
        // A cleared option reads back as an empty text, a set one as "True". The three radio
        // groups are stored as numbers: here 1 for backward, 0 for global and 1 for the entire
        // scope.
        QCOMPARE(stored("SearchOp1"), QString());
        QCOMPARE(stored("SearchOp2"), QStringLiteral("True"));
        QCOMPARE(stored("SearchOp3"), QString());
        QCOMPARE(stored("Direction"), QStringLiteral("1"));
        QCOMPARE(stored("Scope"), QStringLiteral("0"));
        QCOMPARE(stored("Origin"), QStringLiteral("1"));

        // Opened for find this time. The replace text must be loaded all the same, though its
        // field is hidden in this mode.
        runDialog([&] { command("dxSearch"); },
                  [&](TfmSearch *d) {
                      QCOMPARE(d->edtSearch->text(), QStringLiteral("a"));
                      QCOMPARE(d->edtReplace->text(), QStringLiteral("z"));
                      QVERIFY(!d->cbSearchOp1->isChecked());
                      QVERIFY(d->cbSearchOp2->isChecked());
                      QVERIFY(d->rbBackward->isChecked());
                      QVERIFY(d->rbGlobal->isChecked());
                      QVERIFY(d->rbEntireScope->isChecked());
                      // Cancel writes nothing.
                      d->edtSearch->setText(QStringLiteral("never"));
                  });
        QCOMPARE(stored("SearchString"), QStringLiteral("a"));
    }

    // F3 searches for what the last dialog searched for, with its options, even
    // after the hidden instance served an older search.
    void f3RepeatsTheLastDialogsSearch()
    {
        QsciScintilla *e = wsEditor();
        // "alpha" lies at 0 to 5 and 16 to 21. In lower case "beta" lies at 6 to 10 and 22 to 26,
        // with the upper case BETA at 11 to 15 between them.
        e->setText(QStringLiteral("alpha beta\nBETA alpha beta"));
        runDialog([&] { command("dxSearch"); },
                  [&](TfmSearch *d) {
                      d->edtSearch->setText(QStringLiteral("alpha"));
                      d->cbSearchOp2->setChecked(false);
                      d->rbForward->setChecked(true);
                      d->rbFromCursor->setChecked(true);
                      // The caret is moved while the dialog is open. The search has to start from
                      // where it is at the click, not from where it was when the dialog opened.
                      select(e, 0, 0);
                      d->btnSearch->click();
                  });
        QCOMPARE(selection(e), qMakePair(0, 5));
        // Continues from the end of the selection at 5, so the match already selected is not found
        // again.
        pressKey(m_ws, Qt::Key_F3);
        QCOMPARE(selection(e), qMakePair(16, 21));

        runDialog([&] { command("dxSearch"); },
                  [&](TfmSearch *d) {
                      d->edtSearch->setText(QStringLiteral("beta"));
                      // This option makes the search case-sensitive, which decides where the next
                      // F3 lands.
                      d->cbSearchOp1->setChecked(true);
                      select(e, 0, 0);
                      d->btnSearch->click();
                  });
        QCOMPARE(selection(e), qMakePair(6, 10));
        // The search moves to the designer and back: F3 in the worksheet aims at it again.
        SearchTarget = ProcedureDesignerEditor;
        pressKey(m_ws, Qt::Key_F3);
        QCOMPARE(SearchTarget, int(WorksheetEditor));
        // Case-sensitive: BETA is passed over.
        QCOMPARE(selection(e), qMakePair(22, 26));
        QCOMPARE(QApplication::focusWidget(), e);
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(m_proc->edit->selectedText(), QString());
        // The hidden instance wrote back what it searched with, not stale fields.
        QCOMPARE(stored("SearchString"), QStringLiteral("beta"));
        QCOMPARE(stored("SearchOp1"), QStringLiteral("True"));
        // The repeated search goes through an instance that must stay out of sight, so F3 opens no
        // window and leaves the focus in the editor.
        QVERIFY(!fmSearch()->isVisible());

        // At the end: the failure is reported once, the text stays selected.
        pressKey(m_ws, Qt::Key_F3);
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("「beta」が見つかりません。")});
        QCOMPARE(selection(e), qMakePair(22, 26));
    }

    // F3 in another window searches its own editor with the same text.
    void f3InADesigner()
    {
        // Writes the fields directly, with no dialog involved. The search in the designer has to
        // take its text from the stored key.
        SearchFields f;
        f.SearchString = QStringLiteral("EMP");
        QVERIFY(SearchSettings::write(f));
        // The caret is behind the first letter of the first EMP, so that match is already passed
        // and the next one is at 4 to 7.
        select(m_proc->edit, 1, 1);
        searchAgainIn(m_proc.get());
        QCOMPARE(SearchTarget, int(ProcedureDesignerEditor));
        QCOMPARE(selection(m_proc->edit), qMakePair(4, 7));
        QCOMPARE(m_proc->modifiedCount, 0);
    }

    // ---- the search on one editor ----

    void engine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QString>("options"); // c case, w words, r regex, b backward, s selection, e entire
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selEnd");
        // Tag 0 calls findNext, while 1 and 2 both call replace, with ReplaceAll set for 2 only.
        QTest::addColumn<int>("tag"); // 0 find, 1 replace, 2 replace all
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("afterStart"); // -1: not checked
        QTest::addColumn<int>("afterEnd");

        const int found = int(Outcome::Found);
        const int none = int(Outcome::NotFound);
        // The caret at 1 is inside the first "ab". A match must start at or after the caret, so
        // the one at 3 to 5 is taken.
        QTest::newRow("find from caret") << "ab ab ab"
                                         << "ab"
                                         << ""
                                         << "" << 1 << 1 << 0 << found << 0 << "ab ab ab" << 3 << 5;
        // A forward search starts at the end of the selection, here 5, and a backward one at its
        // start. Otherwise a repeated find would return the same match.
        QTest::newRow("find after selection") << "ab ab ab"
                                              << "ab"
                                              << ""
                                              << "" << 3 << 5 << 0 << found << 0 << "ab ab ab" << 6 << 8;
        // The caret at 4 is inside the second "ab". Going backward, a match must end at or before
        // the caret, which leaves the one at 0 to 2.
        QTest::newRow("find backward") << "ab ab ab"
                                       << "ab"
                                       << ""
                                       << "b" << 4 << 4 << 0 << found << 0 << "ab ab ab" << 0 << 2;
        QTest::newRow("find backward before selection")
            << "ab ab ab"
            << "ab"
            << ""
            << "b" << 6 << 8 << 0 << found << 0 << "ab ab ab" << 3 << 5;
        // There is no wrap to the top, and a failed search leaves the caret where it was.
        QTest::newRow("find past the end") << "ab ab ab"
                                           << "ab"
                                           << ""
                                           << "" << 7 << 7 << 0 << none << 0 << "ab ab ab" << 7 << 7;
        // The entire scope ignores the caret, here at the very end, and begins at the top.
        QTest::newRow("find entire scope") << "ab ab ab"
                                           << "ab"
                                           << ""
                                           << "e" << 8 << 8 << 0 << found << 0 << "ab ab ab" << 0 << 2;
        QTest::newRow("find ignoring case") << "xAB ab"
                                            << "ab"
                                            << ""
                                            << "" << 0 << 0 << 0 << found << 0 << "xAB ab" << 1 << 3;
        QTest::newRow("find with case") << "xAB ab"
                                        << "ab"
                                        << ""
                                        << "c" << 0 << 0 << 0 << found << 0 << "xAB ab" << 4 << 6;
        QTest::newRow("find whole word") << "abc xab ab"
                                         << "ab"
                                         << ""
                                         << "w" << 0 << 0 << 0 << found << 0 << "abc xab ab" << 8 << 10;
        // "$" and "#" belong to a name, as everywhere the editor reads SQL.
        QTest::newRow("find whole word, $ and # in names")
            << "v$ab x#ab ab"
            << "ab"
            << ""
            << "w" << 0 << 0 << 0 << found << 0 << "v$ab x#ab ab" << 10 << 12;
        QTest::newRow("find regex") << "x1 y22"
                                    << "[a-z]\\d\\d"
                                    << ""
                                    << "r" << 0 << 0 << 0 << found << 0 << "x1 y22" << 3 << 6;
        // Without the regex option the plus sign is plain text. Read as a pattern, "a+b" would ask
        // for one or more "a" followed by "b" and match nothing here.
        QTest::newRow("find text with regex signs") << "a.b a+b"
                                                    << "a+b"
                                                    << ""
                                                    << "" << 0 << 0 << 0 << found << 0 << "a.b a+b" << 4 << 7;
        // With the selection as scope, the search starts at the selection's start and not after
        // its end, so the match at 3 is the first one.
        QTest::newRow("find in selection") << "ab ab ab ab"
                                           << "ab"
                                           << ""
                                           << "s" << 3 << 8 << 0 << found << 0 << "ab ab ab ab" << 3 << 5;
        // In UTF-8 the match is at bytes 6 to 9 but at characters 2 to 3. An engine that mixed up
        // the two units would select the wrong place.
        QTest::newRow("find multi-byte") << "表の表と表"
                                         << "表"
                                         << ""
                                         << "" << 1 << 1 << 0 << found << 0 << "表の表と表" << 2 << 3;
        // An unclosed group cannot be compiled. That is reported as its own outcome, distinct from
        // a valid pattern without a match, and the caret stays.
        QTest::newRow("bad pattern") << "a(b"
                                     << "("
                                     << ""
                                     << "r" << 0 << 0 << 0 << int(Outcome::BadPattern) << 0 << "a(b" << 0
                                     << 0;
        QTest::newRow("nothing to find") << "ab"
                                         << ""
                                         << ""
                                         << "" << 0 << 0 << 0 << int(Outcome::NoText) << 0 << "ab" << 0 << 0;

        // The selection is itself a match, so it is replaced at once. Nothing follows, so the
        // caret ends behind the inserted X at 4, and the outcome is still Found.
        QTest::newRow("replace the selected match") << "ab ab"
                                                    << "ab"
                                                    << "X"
                                                    << "" << 3 << 5 << 1 << found << 1 << "ab X" << 4 << 4;
        // Nothing is selected, so one call finds the match at 3 to 5, replaces it and selects the
        // following one, now at 5 to 7.
        QTest::newRow("replace the next match") << "ab ab ab"
                                                << "ab"
                                                << "X"
                                                << "" << 1 << 1 << 1 << found << 1 << "ab X ab" << 5 << 7;
        QTest::newRow("replace nothing") << "ab"
                                         << "cd"
                                         << "X"
                                         << "" << 0 << 0 << 1 << none << 0 << "ab" << -1 << -1;
        // Without the entire scope, replace all works from the caret onward: the "ab" before
        // position 3 stays and two are counted.
        QTest::newRow("replace all from caret") << "ab ab ab"
                                                << "ab"
                                                << "X"
                                                << "" << 3 << 3 << 2 << found << 2 << "ab X X" << 6 << 6;
        // Going backward from 5 covers the two matches that end there or earlier. The last one
        // stays.
        QTest::newRow("replace all backward from caret")
            << "ab ab ab"
            << "ab"
            << "X"
            << "b" << 5 << 5 << 2 << found << 2 << "X X ab" << -1 << -1;
        QTest::newRow("replace all entire scope") << "ab ab ab"
                                                  << "ab"
                                                  << "X"
                                                  << "e" << 3 << 3 << 2 << found << 3 << "X X X" << -1 << -1;
        // Only the two matches within 3 to 8 change. Each replacement shortens the text, so the
        // scope's end has to be kept in step with it.
        QTest::newRow("replace all in selection")
            << "ab ab ab ab"
            << "ab"
            << "X"
            << "s" << 3 << 8 << 2 << found << 2 << "ab X X ab" << -1 << -1;
        QTest::newRow("replace all whole words")
            << "ab abc ab"
            << "ab"
            << "X"
            << "we" << 0 << 0 << 2 << found << 2 << "X abc X" << -1 << -1;
        QTest::newRow("replace all with groups")
            << "a1 b2"
            << "(\\w)(\\d)"
            << "\\2\\1\\\\"
            << "re" << 0 << 0 << 2 << found << 2 << "1a\\ 2b\\" << -1 << -1;
        QTest::newRow("replace all multi-byte")
            << "表と表"
            << "表"
            << "テーブル"
            << "e" << 0 << 0 << 2 << found << 2 << "テーブルとテーブル" << -1 << -1;
        // The inserted text contains the search text. The search must go on behind the insertion,
        // or it would match its own output without end.
        QTest::newRow("replace all growing text") << "a a"
                                                  << "a"
                                                  << "aa"
                                                  << "e" << 0 << 0 << 2 << found << 2 << "aa aa" << -1 << -1;
        QTest::newRow("replace all none") << "ab"
                                          << "cd"
                                          << "X"
                                          << "e" << 0 << 0 << 2 << none << 0 << "ab" << -1 << -1;
    }

    void engine()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, with);
        QFETCH(QString, options);
        QFETCH(int, selStart);
        QFETCH(int, selEnd);
        QFETCH(int, tag);
        QFETCH(int, outcome);
        QFETCH(int, count);
        QFETCH(QString, after);
        QFETCH(int, afterStart);
        QFETCH(int, afterEnd);

        QsciScintilla editor;
        // The helpers convert offsets through UTF-8, so the editor has to hold its text in that
        // encoding for the positions to agree.
        editor.setUtf8(true);
        editor.setText(text);
        select(&editor, selStart, selEnd);

        EditorSearchSettings s;
        s.TextToFind = find;
        s.ReplaceWith = with;
        // The option letters can stand together, as in "we" or "re". An empty string leaves the
        // six switches off.
        s.CaseSensitive = options.contains(QLatin1Char('c'));
        s.WholeWordsOnly = options.contains(QLatin1Char('w'));
        s.RegularExpr = options.contains(QLatin1Char('r'));
        s.Backward = options.contains(QLatin1Char('b'));
        s.SelectedOnly = options.contains(QLatin1Char('s'));
        s.EntireScope = options.contains(QLatin1Char('e'));
        s.InReplace = tag != 0;
        s.ReplaceAll = tag == 2;

        const EditorSearch::Result r =
            tag == 0 ? EditorSearch::findNext(&editor, s) : EditorSearch::replace(&editor, s);
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.replaced, count);
        QCOMPARE(editor.text(), after);
        // Rows with -1 leave the final selection open; the others compare both ends.
        if (afterStart >= 0)
            QCOMPARE(selection(&editor), qMakePair(afterStart, afterEnd));
    }

    // Within a selection the next find goes on after the last match and stops at
    // the selection's end, though the text goes on.
    void findWithinSelectionGoesOn()
    {
        QsciScintilla editor;
        editor.setUtf8(true);
        editor.setText(QStringLiteral("ab ab ab ab"));
        // The selection covers the second and third "ab". The first find replaces this selection
        // with its match, so the original range of 3 to 8 has to be remembered beyond that call.
        select(&editor, 3, 8);
        EditorSearchSettings s;
        s.TextToFind = QStringLiteral("ab");
        s.SelectedOnly = true;
        QCOMPARE(int(EditorSearch::findNext(&editor, s).outcome), int(Outcome::Found));
        QCOMPARE(selection(&editor), qMakePair(3, 5));
        QCOMPARE(int(EditorSearch::findNext(&editor, s).outcome), int(Outcome::Found));
        QCOMPARE(selection(&editor), qMakePair(6, 8));
        // A fourth "ab" follows at 9 to 11, outside the range. The search must report NotFound and
        // leave the last match selected.
        QCOMPARE(int(EditorSearch::findNext(&editor, s).outcome), int(Outcome::NotFound));
        QCOMPARE(selection(&editor), qMakePair(6, 8));
    }

    void readOnlyEditorIsNotChanged()
    {
        QsciScintilla editor;
        editor.setUtf8(true);
        editor.setText(QStringLiteral("ab ab"));
        editor.setReadOnly(true);
        EditorSearchSettings s;
        s.TextToFind = QStringLiteral("ab");
        s.ReplaceWith = QStringLiteral("X");
        s.EntireScope = true;
        s.ReplaceAll = true;
        // Both words would match, so the count of 0 and the unchanged text come from the read-only
        // state. It has an outcome of its own and is not reported as a missing match.
        const EditorSearch::Result r = EditorSearch::replace(&editor, s);
        QCOMPARE(int(r.outcome), int(Outcome::ReadOnly));
        QCOMPARE(r.replaced, 0);
        QCOMPARE(editor.text(), QStringLiteral("ab ab"));
    }
};

// Creates a full QApplication, which the windows, focus checks and modal dialogs of this suite
// need.
QTEST_MAIN(TestSearchDialog)
#include "tst_searchdialog.moc"
