// The shared editing commands on real editors: a designer-like window (its Modified
// flag, apply button, DDL rebuild and the reference-mode guard), the keys and the
// gutter, the favourites window's Edit menu, and a real worksheet's comment
// commands and caret status.

#include "../worksheet/WorksheetFixture.h"
#include "DesignerWindow.h"

#include "core/Settings.h"
#include "editor/EditorCommands.h"
#include "editor/EditorHost.h"
#include "saved/MyFavorite.h"
#include "saved/SQLHistory.h"

#include "TestHome.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace worksheettest;

namespace {

// A procedure designer with the commands' popup and events on its editor.
class DesignerWindow : public editortest::DesignerWindow
{
public:
    // The popup is created and filled before bindEditor() receives it. Mode 0 is the normal
    // editing state; the reference-mode cases change it to 3 themselves.
    DesignerWindow()
    {
        mode = 0;
        popup = new QMenu(this);
        EditorCommands::fillEditorPopup(this, popup);
        EditorCommands::bindEditor(this, edit, popup);
    }

    // A child of the window, so it is deleted together with it.
    QMenu *popup = nullptr;
};

using Command = void (*)(EditorHost *);

// Joins the lines with CR LF and adds no line end after the last one. An empty last string gives a
// closing line end: {"a", ""} becomes "a\r\n".
QString eolText(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// Looks through the menus at every depth below the window and returns the first action with this
// object name, or null when there is none. Callers check the result before they trigger it.
QAction *menuItem(QWidget *window, const QString &name)
{
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (action->objectName() == name)
                return action;
        }
    }
    return nullptr;
}

} // namespace

// Makes the function pointer type known to QVariant, which the test tables need to carry a command
// in a column. The macro has to stand outside the namespaces.
Q_DECLARE_METATYPE(Command)

class TestEditorCommands : public QObject
{
    Q_OBJECT

private:
    // Built anew by init() for each data row, so text, undo history, mode and flags do not carry
    // over.
    std::unique_ptr<DesignerWindow> m_designer;

private slots:
    void initTestCase()
    {
        // Nothing here should ask; a box that does must not block the run.
        MessageBoxes::setResponder([](const MessageBoxes::Request &r) {
            // A plain notice gets Ok, and a question gets No, so no command goes on because of an
            // automatic consent.
            return r.buttons == MessageBoxes::Buttons::Ok ? MessageBoxes::Answer::Ok
                                                          : MessageBoxes::Answer::No;
        });
    }

    void init()
    {
        // Set before the window is built. The indent cases expect steps of four blanks from it.
        Settings.TabStops = QStringLiteral("4");
        m_designer = std::make_unique<DesignerWindow>();
        m_designer->show();
        m_designer->edit->setText(
            eolText({QStringLiteral("select a"), QStringLiteral("from t"), QStringLiteral("where b = 1")}));
        m_designer->edit->setCursorPosition(0, 0);
        // The counters and the button are reset last, so whatever the preparation above did to
        // them is not taken for the effect of the command under test.
        m_designer->modifiedCount = 0;
        m_designer->makeSqlCount = 0;
        m_designer->btnCreate->setEnabled(false);
    }

    void cleanup() { m_designer.reset(); }

    // Every command that changes the text leaves the designer modified, with the
    // apply button on and the DDL preview rebuilt from the new text.
    void textCommandsMarkDesignerModified_data()
    {
        // The casts give each function the exact type of the column. The commands run with the
        // caret at the start and no selection: comment and indent then work on the caret's line,
        // while the case and width commands convert the text.
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("comment") << Command(EditorCommands::comment) << QStringLiteral("--select a");
        QTest::newRow("upper case") << Command(EditorCommands::toUpper) << QStringLiteral("SELECT A");
        // The blank is converted as well, into the full-width blank.
        QTest::newRow("full width") << Command(EditorCommands::toFullWidth)
                                    << QStringLiteral("ｓｅｌｅｃｔ　ａ");
        QTest::newRow("add indent") << Command(EditorCommands::addIndent) << QStringLiteral("    select a");
        // Nothing is selected, so the text stays as it was, yet the flags and the preview are
        // updated as after a real change.
        QTest::newRow("cut of nothing still counts")
            << Command(EditorCommands::cut) << QStringLiteral("select a");
    }

    void textCommandsMarkDesignerModified()
    {
        QFETCH(Command, command);
        QFETCH(QString, firstLine);
        command(m_designer.get());
        // text(0) includes the line end, which is taken off before the comparison.
        QCOMPARE(m_designer->edit->text(0).remove(QStringLiteral("\r\n")), firstLine);
        // Exactly one: a command reports its change once, however many characters it touched.
        QCOMPARE(m_designer->modifiedCount, 1);
        QVERIFY(m_designer->btnCreate->isEnabled());
        QCOMPARE(m_designer->makeSqlCount, 1);
        QVERIFY(m_designer->preview->text().contains(firstLine));
    }

    void uncommentOfTheDesigner()
    {
        m_designer->edit->setText(eolText({QStringLiteral("--a"), QStringLiteral("  --b")}));
        m_designer->edit->selectAll(true);
        EditorCommands::uncomment(m_designer.get());
        // Just a "--" at the very start of a line is removed. The second line is inside the
        // selection but has blanks before its "--", so it stays.
        QCOMPARE(m_designer->edit->text(), eolText({QStringLiteral("a"), QStringLiteral("  --b")}));
        QCOMPARE(m_designer->modifiedCount, 1);
        QCOMPARE(m_designer->makeSqlCount, 1);
    }

    void undoRebuildsThePreview()
    {
        EditorCommands::comment(m_designer.get());
        // The comment has already rebuilt the preview once; from here on just the rebuild by the
        // undo is counted.
        m_designer->makeSqlCount = 0;
        EditorCommands::undo(m_designer.get());
        QCOMPARE(m_designer->edit->text(0), QStringLiteral("select a\r\n"));
        QCOMPARE(m_designer->makeSqlCount, 1);
        // Comparing the whole preview shows that it was made from the restored text and not from
        // the commented one.
        QCOMPARE(m_designer->preview->text(),
                 QStringLiteral("CREATE OR REPLACE ") + m_designer->edit->text());
    }

    // In reference mode the guarded commands leave the text and the flags alone;
    // copy has no guard.
    void referenceModeGuard_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("cut") << Command(EditorCommands::cut);
        QTest::newRow("paste") << Command(EditorCommands::paste);
        QTest::newRow("delete") << Command(EditorCommands::deleteSelection);
        QTest::newRow("comment") << Command(EditorCommands::comment);
        QTest::newRow("uncomment") << Command(EditorCommands::uncomment);
        QTest::newRow("upper") << Command(EditorCommands::toUpper);
        QTest::newRow("add indent") << Command(EditorCommands::addIndent);
        QTest::newRow("undo") << Command(EditorCommands::undo);
    }

    void referenceModeGuard()
    {
        QFETCH(Command, command);
        // A change the undo could take back, and a commented line to uncomment.
        m_designer->edit->insertAt(QStringLiteral("--"), 1, 0);
        const QString before = m_designer->edit->text();
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        m_designer->edit->setSelection(1, 0, 1, 4);
        // Switched on after the preparation, right before the command, so that the guard is the
        // one thing being tested.
        m_designer->mode = 3;
        command(m_designer.get());
        QCOMPARE(m_designer->edit->text(), before);
        QCOMPARE(m_designer->modifiedCount, 0);
        QCOMPARE(m_designer->makeSqlCount, 0);
        QVERIFY(!m_designer->btnCreate->isEnabled());
    }

    void copyWorksInReferenceMode()
    {
        m_designer->mode = 3;
        m_designer->preview->setText(QStringLiteral("CREATE PROCEDURE p"));
        // Emptied first, so text left over from an earlier case cannot pass for a successful copy.
        QApplication::clipboard()->clear();
        m_designer->edit->setFocus();
        // The focus decides which of the two editors copy() reads, and it may arrive late, so the
        // test waits for it before going on.
        QTRY_VERIFY(m_designer->edit->hasFocus());
        m_designer->edit->setSelection(1, 0, 1, 4);
        EditorCommands::copy(m_designer.get());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("from"));
        // Without the focus the designer copies from its DDL preview.
        m_designer->preview->setFocus();
        QTRY_VERIFY(m_designer->preview->hasFocus());
        m_designer->preview->selectAll(true);
        EditorCommands::copy(m_designer.get());
        QCOMPARE(QApplication::clipboard()->text(), m_designer->preview->text());
    }

    void editingKeysSetModified_data()
    {
        // Covers keys that edit, keys that do not, and an editing key pressed while the designer
        // is still loading its text.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("modified");
        QTest::newRow("a letter") << int(Qt::Key_X) << int(Qt::NoModifier) << false << true;
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << false << true;
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << false << false;
        QTest::newRow("an arrow") << int(Qt::Key_Right) << int(Qt::NoModifier) << false << false;
        QTest::newRow("a letter while loading") << int(Qt::Key_X) << int(Qt::NoModifier) << true << false;
    }

    void editingKeysSetModified()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, loading);
        QFETCH(bool, modified);
        m_designer->loading = loading;
        QTest::keyClick(m_designer->edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Tested as more than zero, so a key may report the change more than once.
        QCOMPARE(m_designer->modifiedCount > 0, modified);
        QCOMPARE(m_designer->btnCreate->isEnabled(), modified);
        // The key's release rebuilds the preview for every editing key, loading or not.
        QCOMPARE(m_designer->makeSqlCount > 0, modified || loading);
    }

    void gutterClickSelectsTheLine()
    {
        QsciScintilla *edit = m_designer->edit;
        // Lines count from 0, and the selection takes in the line end.
        EditorCommands::gutterClick(edit, 1);
        QCOMPARE(edit->selectedText(), QStringLiteral("from t\r\n"));
        // A selection stays as it is.
        edit->setSelection(0, 0, 0, 3);
        EditorCommands::gutterClick(edit, 2);
        QCOMPARE(edit->selectedText(), QStringLiteral("sel"));
    }

    void gutterClickThroughTheMargin()
    {
        QsciScintilla *edit = m_designer->edit;
        // The position is worked out from the editor's real measures: two line heights plus 2
        // pixels is just inside the third line, and 4 pixels past margin 0 avoids that first
        // margin.
        const int lineHeight = int(edit->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0ul));
        const int x = edit->marginWidth(0) + 4;
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, lineHeight * 2 + 2));
        // This is the last line of the text, so here the selection has no line end.
        QCOMPARE(edit->selectedText(), QStringLiteral("where b = 1"));
    }

    void tabIndentsTheSelectedLines()
    {
        QsciScintilla *edit = m_designer->edit;
        edit->setSelection(0, 2, 2, 0);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->text(), eolText({QStringLiteral("    select a"), QStringLiteral("    from t"),
                                        QStringLiteral("where b = 1")}));
        // Qt reports Shift+Tab as Key_Backtab. The lines are still selected after the Tab, so this
        // takes the step back from both.
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(edit->text(), eolText({QStringLiteral("select a"), QStringLiteral("from t"),
                                        QStringLiteral("where b = 1")}));
    }

    void shiftTabWithoutSelection()
    {
        QsciScintilla *edit = m_designer->edit;
        edit->setText(eolText({QStringLiteral("    a"), QStringLiteral("        b")}));
        // At column 0 the key is swallowed and nothing changes.
        edit->setCursorPosition(1, 0);
        // The line has blanks that could be removed, so the unchanged text is due to the caret's
        // column.
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(edit->text(), eolText({QStringLiteral("    a"), QStringLiteral("        b")}));
        // Elsewhere the caret line loses one step and the caret goes back with it.
        edit->setCursorPosition(1, 9);
        // "        b" has nine characters, so index 9 is the end of the line. One step of four
        // blanks goes, which leaves "    b" and the caret at 9 - 4 = 5, again at the end.
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(edit->text(), eolText({QStringLiteral("    a"), QStringLiteral("    b")}));
        int line = -1;
        int column = -1;
        edit->getCursorPosition(&line, &column);
        QCOMPARE(line, 1);
        QCOMPARE(column, 5);
        // On line 0 below the tab stops the caret is not moved back.
        edit->setCursorPosition(0, 2);
        // The caret is at column 2, less than one step, but the line still loses its four blanks.
        // Just the text is checked here.
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(edit->text(0), QStringLiteral("a\r\n"));
    }

    void caretStatusReachesTheLabel()
    {
        m_designer->edit->setCursorPosition(2, 4);
        QCOMPARE(m_designer->lblStatic->text(), QStringLiteral("3 行, 5 列"));
        m_designer->edit->setCursorPosition(0, 0);
        QCOMPARE(m_designer->lblStatic->text(), QStringLiteral("1 行, 1 列"));
    }

    void rightButtonOpensThePopup()
    {
        QsciScintilla *edit = m_designer->edit;
        // The left click shows that it is the button that opens the popup, and not just a click in
        // the editor.
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 5));
        QVERIFY(!m_designer->popup->isVisible());
        QTest::mouseClick(edit->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(80, 5));
        QTRY_VERIFY(m_designer->popup->isVisible());
        // Closed here so that no open popup is left when cleanup() deletes the window.
        m_designer->popup->hide();
    }

    void previewOpensMaximised()
    {
        bool seen = false;
        bool maximised = false;
        QTimer closer;
        closer.setInterval(50);
        // The preview runs as a modal dialog, so this function is stuck in preview() until the
        // dialog closes. The timer has to run beforehand: it looks every 50 ms for the dialog,
        // notes its state and closes it.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
                seen = true;
                // Read before reject(), because the dialog's window state has to be taken while it
                // is still open.
                maximised = dialog->windowState().testFlag(Qt::WindowMaximized);
                dialog->reject();
            }
        });
        closer.start();
        EditorCommands::preview(m_designer.get());
        // Stays false when no preview dialog appeared, so a command that did nothing fails here.
        QVERIFY(seen);
        QVERIFY(maximised);
    }

    void favoritesEditMenuUndo()
    {
        TfmMyFavorite favorites;
        favorites.show();
        QsciScintilla *edit = favorites.edtSQL;
        edit->setText(QStringLiteral("select 1 from dual"));
        edit->setCursorPosition(0, 0);
        // Typed rather than set, so that the editor has an editing step that the menu's undo can
        // take back.
        QTest::keyClicks(edit, QStringLiteral("x"));
        QCOMPARE(edit->text(), QStringLiteral("xselect 1 from dual"));
        QAction *undo = menuItem(&favorites, QStringLiteral("dxUndo"));
        QVERIFY(undo);
        QCOMPARE(undo->text(), QStringLiteral("元に戻す"));
        undo->trigger();
        QCOMPARE(edit->text(), QStringLiteral("select 1 from dual"));
        // Comment through the popup's advanced items acts on the same editor.
        QAction *comment = nullptr;
        // This popup is a member of the window, so its own actions are searched directly instead
        // of through menuItem().
        for (QAction *action : favorites.dxPopUpEdt->actions())
            if (action->objectName() == QLatin1String("dxComment"))
                comment = action;
        QVERIFY(comment);
        comment->trigger();
        QCOMPARE(edit->text(), QStringLiteral("--select 1 from dual"));
        // The window's own item stands before the shared editing items.
        QCOMPARE(favorites.dxPopUpEdt->actions().first()->objectName(), QStringLiteral("dxSetSQL"));
        // The open window is registered under its editor code, so commands that look up a host by
        // code reach this one.
        QCOMPARE(editorHostFor(FavoritesEditor), favorites.editorHost());
    }

    void historyWindowCommands()
    {
        TfmSQLHistory history;
        history.show();
        QCOMPARE(editorHostFor(HistoryEditor), history.editorHost());
        QsciScintilla *edit = history.edtSQL;
        edit->setText(eolText({QStringLiteral("select 1"), QStringLiteral("from dual")}));
        QAction *selectAll = menuItem(&history, QStringLiteral("dxSelectAll"));
        QVERIFY(selectAll);
        QCOMPARE(selectAll->text(), QStringLiteral("すべて選択(A)"));
        selectAll->trigger();
        // Selects both lines, which the Tab below relies on.
        QCOMPARE(edit->selectedText(), edit->text());
        // Tab with the selection indents both lines instead of replacing them.
        QTest::keyClick(edit, Qt::Key_Tab);
        // This editor indents with a tab character, unlike the designer above, which puts in
        // blanks.
        QVERIFY(edit->text(0).startsWith(QLatin1Char('\t')));
        QVERIFY(edit->text(1).startsWith(QLatin1Char('\t')));
        QVERIFY(edit->text().contains(QLatin1String("from dual")));
    }

    void worksheetCommentAndCaret()
    {
        Shell shell;
        const QString sid = newDatabaseWithScott();
        TfmSQLChild *ws = openWorksheet(sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(ws);
        // A second tab makes it possible to tell whether the command works on the active editor or
        // on the first one.
        ws->AddSQLTab(1);
        QCOMPARE(ws->TabEditors.size(), 2);
        QsciScintilla *edit = ws->currentEditor();
        // The new tab has become the current one; the checks on the first tab's text depend on
        // that.
        QCOMPARE(edit, ws->TabEditors.at(1));
        edit->setText(eolText({QStringLiteral("select 1"), QStringLiteral("from dual"), QString()}));
        edit->setSelection(0, 3, 2, 0);
        fmSQLMain->command(QStringLiteral("dxComment"))->trigger();
        QCOMPARE(edit->text(),
                 eolText({QStringLiteral("--select 1"), QStringLiteral("--from dual"), QString()}));
        QCOMPARE(ws->TabEditors.at(0)->text().contains(QLatin1String("--")), false);
        // The selection still starts at the same character, the second "e" of "select", although
        // "--" was inserted before it. The "--" of the second line lies inside the selection.
        QCOMPARE(edit->selectedText(), QStringLiteral("ect 1\r\n--from dual\r\n"));
        QVERIFY(fmSQLMain->command(QStringLiteral("dxCommentOut"))->isEnabled());
        fmSQLMain->command(QStringLiteral("dxCommentOut"))->trigger();
        QCOMPARE(edit->text(), eolText({QStringLiteral("select 1"), QStringLiteral("from dual"), QString()}));

        edit->setCursorPosition(1, 4);
        // A worksheet shows its caret in the main window's status item, with the same count from 1
        // as the designer's label.
        QCOMPARE(fmSQLMain->command(QStringLiteral("dxStatic"))->text(), QStringLiteral("2 行, 5 列"));

        // With a selection Tab and Ctrl+Shift+I indent the block, exactly Shift+Tab
        // and Ctrl+Shift+U unindent it.
        edit->setSelection(0, 0, 1, 2);
        // The keys below take the lines from no tab to one and two tabs and back again. This works
        // without selecting anew because each step leaves the lines selected.
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->text(0), QStringLiteral("\tselect 1\r\n"));
        QCOMPARE(edit->text(1), QStringLiteral("\tfrom dual\r\n"));
        QTest::keyClick(edit, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(edit->text(0), QStringLiteral("\t\tselect 1\r\n"));
        QTest::keyClick(edit, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(edit->text(0), QStringLiteral("\tselect 1\r\n"));
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(edit->text(0), QStringLiteral("select 1\r\n"));
        QCOMPARE(edit->text(1), QStringLiteral("from dual\r\n"));

        // The right button opens the main window's editor popup.
        QMenu *popup = fmSQLMain->popup(QStringLiteral("dxEditorPopup"));
        QVERIFY(popup);
        QTest::mouseClick(edit->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(60, 5));
        QTRY_VERIFY(popup->isVisible());
        popup->hide();

        // The gutter selects the line of the active tab's editor.
        edit->setCursorPosition(0, 0);
        ws->EditorGutterClick(edit, 1, 0, Qt::NoModifier);
        QCOMPARE(edit->selectedText(), QStringLiteral("from dual\r\n"));
        // Closed while the local shell still exists; the shell goes away at the end of the
        // function.
        QVERIFY(closeWorksheet(ws));
    }

    // The worksheet's Edit menu (which is also its popup) and the popup of every
    // other editor window run the same commands: the same text and selection give
    // the same result in both.
    void worksheetMenuAgreesWithTheEditorPopups()
    {
        Shell shell;
        const QString sid = newDatabaseWithScott();
        TfmSQLChild *ws = openWorksheet(sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(ws);
        TfmMyFavorite favorites;
        favorites.show();

        // One command with its starting text and position. The same values are used for the
        // worksheet and for the favourites window, with a single expected result for both.
        struct Case
        {
            const char *command;
            QString text;
            int lineFrom, indexFrom, lineTo, indexTo; // a caret when both ends agree
            QString expected;
        };
        const QString twoLines = QStringLiteral("select a\nfrom t");
        const QString indented = QStringLiteral("    select a\nfrom t");
        // Without a selection the indent commands take the caret's line, but dxToUpper converts
        // everything: from the caret at 1,1 both lines become upper case. With 0,0 to 0,6 selected
        // just "select" is converted. An indent over a selection covers each line it touches.
        const Case cases[] = {
            {"dxAddIndent", twoLines, 0, 3, 0, 3, indented},
            {"dxDelIndent", indented, 0, 6, 0, 6, twoLines},
            {"dxAddIndent", twoLines, 0, 2, 1, 2, QStringLiteral("    select a\n    from t")},
            {"dxToUpper", twoLines, 0, 0, 0, 6, QStringLiteral("SELECT a\nfrom t")},
            {"dxToUpper", twoLines, 1, 1, 1, 1, QStringLiteral("SELECT A\nFROM T")},
            {"dxToFullWidth", QStringLiteral("ab"), 0, 0, 0, 0, QStringLiteral("ａｂ")},
        };
        const auto prepare = [](QsciScintilla *edit, const Case &c) {
            // The windows may use different indentation, so both editors are set to four blanks.
            // Otherwise the results could differ for a reason that has nothing to do with the
            // commands.
            edit->setIndentationsUseTabs(false);
            edit->setIndentationWidth(4);
            edit->setText(c.text);
            // Equal ends mean a caret, which is set as such, so that the command finds no
            // selection.
            if (c.lineFrom == c.lineTo && c.indexFrom == c.indexTo)
                edit->setCursorPosition(c.lineFrom, c.indexFrom);
            else
                edit->setSelection(c.lineFrom, c.indexFrom, c.lineTo, c.indexTo);
        };
        // Returns null for an unknown name, which is checked with the row's text before the action
        // is triggered.
        const auto popupItem = [&favorites](const char *name) -> QAction * {
            for (QAction *action : favorites.dxPopUpEdt->actions())
                if (action->objectName() == QLatin1String(name))
                    return action;
            return nullptr;
        };
        for (const Case &c : cases) {
            // The cases share one test function, so the message has to say which one failed. It is
            // held in a variable because the checks use a pointer into it.
            const QByteArray row = QByteArray(c.command) + " on " + c.text.toUtf8();
            QsciScintilla *worksheetEdit = ws->currentEditor();
            prepare(worksheetEdit, c);
            fmSQLMain->command(QString::fromLatin1(c.command))->trigger();
            QVERIFY2(worksheetEdit->text() == c.expected, row.constData());

            // The text is set anew, so the favourites window starts from the same state and not
            // from the worksheet's result.
            prepare(favorites.edtSQL, c);
            QAction *item = popupItem(c.command);
            QVERIFY2(item, row.constData());
            item->trigger();
            QVERIFY2(favorites.edtSQL->text() == c.expected, row.constData());
        }
        QVERIFY(closeWorksheet(ws));
    }
};

QTEST_MAIN(TestEditorCommands)
#include "tst_editorcommands.moc"
