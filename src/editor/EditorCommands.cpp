/*
 * Carries out the edit commands that the editor windows share and ties them to menus, keys and the
 * mouse. Undo, clipboard, comment, indent and conversion commands run through changeText,
 * clipboardChange or convertEditor, which find the host's main editor and then see to the window:
 * a designer is marked modified and has its SQL rebuilt, a plain window gets its scroll bars
 * fitted. Keys take another path: the event filter from bindEditor calls keyDown and keyUp, which
 * mark a designer on the press and rebuild its SQL on the release. Menu handlers and the filter
 * hold a bare host pointer, so the host must live as long as they can fire.
 */
#include "editor/EditorCommands.h"

#include "core/EditingKeys.h"
#include "core/Settings.h"
#include "editor/EditorHost.h"
#include "editor/EditorScrollBars.h"
#include "editor/EditorText.h"
#include "editor/Search.h"
#include "platform/Desktop.h"
#include "platform/VirtualKeys.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <functional>
#include <optional>

namespace EditorCommands {

namespace {

// False for a null host as well, so callers may use the host without a further test once this is
// true.
bool isDesigner(const EditorHost *host)
{
    return host && host->editorTraits().designer;
}

QsciScintilla *editorOf(const EditorHost *host)
{
    return host ? host->mainEditor() : nullptr;
}

// The plain windows keep their scroll bars fitted after each change; the designers
// leave theirs to the splitters.
void adjustIfPlain(EditorHost *host, QsciScintilla *editor)
{
    if (!isDesigner(host))
        AdjustEditorScrollBars(editor);
}

// A designer whose text a command changed counts as modified, and its DDL preview
// follows at once, so the change can be neither lost on close nor shown stale.
void afterTextChange(EditorHost *host, QsciScintilla *editor, const QString &before)
{
    // Comparing the texts keeps a command without effect, such as an undo with nothing to undo,
    // from marking the designer.
    if (!isDesigner(host) || editor->text() == before)
        return;
    host->markModified();
    host->MakeSQL();
}

// Runs a text-changing step on the main editor: the guard first, the designer's
// bookkeeping (or a plain window's scroll bars) after.
void changeText(EditorHost *host, const std::function<void(QsciScintilla *)> &step)
{
    QsciScintilla *editor = editorOf(host);
    if (!editor || referenceModeBlocks(host))
        return;
    const QString before = editor->text();
    // The step may rely on an editor that is not null and a host that is not blocked.
    step(editor);
    afterTextChange(host, editor, before);
    adjustIfPlain(host, editor);
}

// Cut, paste and delete set a designer modified before they run, as typing does.
void clipboardChange(EditorHost *host, const std::function<void(QsciScintilla *)> &step)
{
    QsciScintilla *editor = editorOf(host);
    if (!editor || referenceModeBlocks(host))
        return;
    // Unlike changeText, this compares no texts: a paste that inserts nothing still marks a
    // designer and rebuilds its SQL.
    if (isDesigner(host))
        host->markModified();
    step(editor);
    if (isDesigner(host))
        host->MakeSQL();
    adjustIfPlain(host, editor);
}

// With guarded set, the conversion respects the designers' reference mode; the letter-case
// commands pass true, the width commands false. A read-only editor is left alone in both cases.
void convertEditor(EditorHost *host, EditorText::Conversion conversion, bool guarded)
{
    QsciScintilla *editor = editorOf(host);
    if (!editor || (guarded && referenceModeBlocks(host)) || editor->isReadOnly())
        return;
    const QString before = editor->text();
    const EditorText::Replacement replacement =
        EditorText::convertSelectionOrAll(before, editor->selectedText(), conversion);
    // The replacement tells whether it stands for all of the text or only for the selection.
    if (replacement.wholeText) {
        int line = 0;
        int index = 0;
        // Read before selectAll, which moves the caret.
        editor->getCursorPosition(&line, &index);
        // One undoable step instead of a new document; the caret stays.
        editor->selectAll(true);
        editor->replaceSelectedText(replacement.text);
        editor->setCursorPosition(line, index);
    } else {
        editor->replaceSelectedText(replacement.text);
    }
    // Scroll bars are left to the callers: the letter-case commands fit them for plain windows
    // only, the width commands for designers too.
    afterTextChange(host, editor, before);
}

// The designers copy from (or select all of) the focused one of the main editor
// and the DDL preview.
QsciScintilla *copySource(EditorHost *host)
{
    QsciScintilla *editor = editorOf(host);
    // The main editor's focus alone decides, so the preview is also the source while some third
    // widget has the focus.
    if (isDesigner(host) && editor && !editor->hasFocus() && host->previewEditor())
        return host->previewEditor();
    return editor;
}

int tabStops()
{
    // toInt gives 0 for text that is no number, so an empty or unreadable setting ends at 4, as do
    // zero and negative values.
    const int value = Settings.TabStops.toInt();
    return value > 0 ? value : 4;
}

// Character offset of (line, index) where every line break counts as two.
qsizetype characterOffset(const QsciScintilla *editor, int line, int index)
{
    qsizetype offset = 0;
    for (int i = 0; i < line; ++i) {
        // QScintilla returns the line with its break. The break is cut off and counted as a flat
        // two, so LF and CRLF texts give the same offsets.
        QString text = editor->text(i);
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        offset += text.size() + 2;
    }
    return offset + index;
}

// Moves the caret to a character offset counted as above.
void setCharacterOffset(QsciScintilla *editor, qsizetype offset)
{
    const int lines = editor->lines();
    for (int line = 0; line < lines; ++line) {
        QString text = editor->text(line);
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        // The last line takes whatever is left, cut to its length, so an offset beyond the text
        // puts the caret at the end.
        if (offset <= text.size() || line == lines - 1) {
            const int column = int(std::min<qsizetype>(offset, text.size()));
            editor->setCursorPosition(line, column);
            return;
        }
        offset -= text.size() + 2;
    }
}

void print(EditorHost *host, bool showPreview)
{
    QsciScintilla *editor = editorOf(host);
    if (!editor)
        return;
    QsciPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // 12.7 millimetres are half an inch on each side.
    printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    // Printed in the editor's own font and colours, never the DDL preview.
    printer.setWrapMode(QsciScintilla::WrapWord);
    QWidget *parent = host->hostWindow();
    if (showPreview) {
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setWindowState(Qt::WindowMaximized);
        // The signal passes the dialog's printer as a plain QPrinter. The lambda uses the captured
        // QsciPrinter, the same object, because printRange belongs to that type. The preview may
        // ask for the pages more than once.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&printer, editor](QPrinter *) { printer.printRange(editor); });
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() == QDialog::Accepted)
        printer.printRange(editor);
}

// Qt reports Shift+Tab as Key_Backtab, so both codes stand for the Tab key; keyDown tells the
// direction by the Shift state.
bool isTab(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

Qt::KeyboardModifiers shiftSet(const QKeyEvent *event)
{
    return event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

// The events of one window's main editor, routed to the shared routines.
class EditorEvents : public QObject
{
public:
    // The editor is the parent, so the filter lives as long as the editor does. Host and popup are
    // not owned, and the popup may be null, in which case a right click opens nothing.
    EditorEvents(EditorHost *host, QsciScintilla *editor, QMenu *popup)
        : QObject(editor), m_host(host), m_editor(editor), m_popup(popup)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // The filter watches the viewport as well, so the test on watched limits key handling
            // to the editor itself.
            if (watched == m_editor && keyDown(m_host, m_editor, static_cast<QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::KeyRelease:
            // A release is only observed here and still goes on to the editor.
            if (watched == m_editor)
                keyUp(m_host, m_editor, static_cast<QKeyEvent *>(event));
            break;
        case QEvent::ContextMenu:
            // The menu opens on the release of the right button.
            return true;
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton && m_popup)
                m_popup->popup(mouse->globalPosition().toPoint());
            adjustIfPlain(m_host, m_editor);
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    EditorHost *m_host;
    QsciScintilla *m_editor;
    QMenu *m_popup;
};

// The action is the context of its own connection, so the handler goes when the action is deleted.
// The handlers built here capture the host by pointer and do not keep it alive.
QAction *addItem(QMenu *menu, const char *name, const QString &caption, const std::function<void()> &handler)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, action, handler);
    return action;
}

// Fills both the Edit menu's submenu and the editor popup, so an item added here shows in the two
// of them. addClipboardItems is shared in the same way.
void addAdvancedItems(EditorHost *host, QMenu *menu)
{
    addItem(menu, "dxComment", QStringLiteral("コメント"), [host] { comment(host); });
    addItem(menu, "dxCommentOut", QStringLiteral("コメントを外す"), [host] { uncomment(host); });
    menu->addSeparator();
    addItem(menu, "dxToUpper", QStringLiteral("大文字に変換"), [host] { toUpper(host); });
    addItem(menu, "dxToLower", QStringLiteral("小文字に変換"), [host] { toLower(host); });
    menu->addSeparator();
    addItem(menu, "dxToFullWidth", QStringLiteral("全角文字に変換"), [host] { toFullWidth(host); });
    addItem(menu, "dxToHalfWidth", QStringLiteral("半角文字に変換"), [host] { toHalfWidth(host); });
    menu->addSeparator();
    addItem(menu, "dxAddIndent", QStringLiteral("インデント挿入"), [host] { addIndent(host); });
    addItem(menu, "dxDelIndent", QStringLiteral("インデント削除"), [host] { delIndent(host); });
}

void addClipboardItems(EditorHost *host, QMenu *menu)
{
    addItem(menu, "dxCut", QStringLiteral("切り取り(&T)") + QString(17, QLatin1Char(' ')),
            [host] { cut(host); });
    addItem(menu, "dxCopy", QStringLiteral("コピー(&C)"), [host] { copy(host); });
    addItem(menu, "dxPaste", QStringLiteral("貼り付け(&P)"), [host] { paste(host); });
    addItem(menu, "dxDelete", QStringLiteral("削除(&D)"), [host] { deleteSelection(host); });
    // The "&" makes A the access key; the history editor shows the same letter as plain text
    // without one.
    const QString selectAllCaption = host->editorTraits().code == HistoryEditor
                                         ? QStringLiteral("すべて選択(A)")
                                         : QStringLiteral("すべて選択(&A)");
    addItem(menu, "dxSelectAll", selectAllCaption, [host] { selectAll(host); });
}

// The selection, the caret and the lines that a line command covers.
struct LinesAtCaret
{
    // Read before a line command changes the text, so that the selection or caret can be put back
    // from these values. Without a selection QScintilla reports -1 for the four selection values,
    // which is why commentRange also gets the caret line.
    explicit LinesAtCaret(QsciScintilla *editor)
    {
        editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        editor->getCursorPosition(&caretLine, &caretIndex);
        hasSelection = editor->hasSelectedText();
        range = EditorText::commentRange(hasSelection, lineFrom, lineTo, indexTo, caretLine);
    }
    int lineFrom = 0;
    int indexFrom = 0;
    int lineTo = 0;
    int indexTo = 0;
    int caretLine = 0;
    int caretIndex = 0;
    bool hasSelection = false;
    EditorText::LineRange range;
};

} // namespace

// Plain windows are never blocked, whatever mode their host reports.
bool referenceModeBlocks(EditorHost *host)
{
    return isDesigner(host) && host->editorMode() == 3;
}

void undo(EditorHost *host)
{
    // Going back to the text as it was loaded still counts as a change: a designer ends up marked
    // modified, because only the texts before and after this one step are compared.
    changeText(host, [](QsciScintilla *e) { e->undo(); });
}

void redo(EditorHost *host)
{
    changeText(host, [](QsciScintilla *e) { e->redo(); });
}

void cut(EditorHost *host)
{
    clipboardChange(host, [](QsciScintilla *e) { e->cut(); });
}

void paste(EditorHost *host)
{
    clipboardChange(host, [](QsciScintilla *e) { e->paste(); });
}

void deleteSelection(EditorHost *host)
{
    clipboardChange(host, [](QsciScintilla *e) { e->removeSelectedText(); });
}

// Copying changes no text, so reference mode does not stop it and no scroll bars need fitting.
void copy(EditorHost *host)
{
    QsciScintilla *source = copySource(host);
    if (!source)
        return;
    // Stays empty for a plain window; for a designer the cursor object lives until the copy is
    // done.
    std::optional<Desktop::WaitCursor> wait;
    if (isDesigner(host))
        wait.emplace();
    source->copy();
}

void selectAll(EditorHost *host)
{
    QsciScintilla *source = copySource(host);
    if (!source)
        return;
    std::optional<Desktop::WaitCursor> wait;
    if (isDesigner(host))
        wait.emplace();
    source->selectAll(true);
}

// Works on the editor alone and tells no host about the change; comment and uncomment wrap it in
// changeText for that. All lines together make one undo step.
void commentEditorLines(QsciScintilla *editor, bool commentOut)
{
    if (!editor || editor->isReadOnly())
        return;
    const LinesAtCaret at(editor);
    const EditorText::LineRange &range = at.range;
    const bool hadSelection = at.hasSelection;
    QList<int> changed;
    editor->beginUndoAction();
    for (int line = range.first; line <= range.last && line < editor->lines(); ++line) {
        QString text = editor->text(line);
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        if (commentOut) {
            // EditorText decides whether a line changes. One that it returns unaltered is skipped
            // and stays out of the list, so no index on it is shifted later.
            if (EditorText::commentLine(text) == text)
                continue;
            editor->insertAt(QStringLiteral("--"), line, 0);
        } else {
            if (EditorText::uncommentLine(text) == text)
                continue;
            const long start = editor->positionFromLineIndex(line, 0);
            // Scintilla deletes by bytes, and a dash is one byte, so 2 covers exactly the mark at
            // the line's start.
            editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, start, 2L);
        }
        changed.append(line);
    }
    editor->endUndoAction();
    // The selection keeps covering the same text, so that the command can be
    // repeated or undone on it.
    const auto shifted = [&changed, commentOut](int line, int index) {
        // Index 0 stays put, so a selection from the line's start takes in the added dashes.
        // Elsewhere index 5 becomes 7 after commenting and 3 after uncommenting, while index 1
        // ends at 0 rather than below it.
        if (index == 0 || !changed.contains(line))
            return index;
        return commentOut ? index + 2 : std::max(0, index - 2);
    };
    // Without a selection the stored selection values are no positions, so the caret is restored
    // by its own line and index.
    if (hadSelection) {
        editor->setSelection(at.lineFrom, shifted(at.lineFrom, at.indexFrom), at.lineTo,
                             shifted(at.lineTo, at.indexTo));
    } else {
        editor->setCursorPosition(at.caretLine, shifted(at.caretLine, at.caretIndex));
    }
}

void indentEditorLines(QsciScintilla *editor, bool add)
{
    if (!editor || editor->isReadOnly())
        return;
    // The same lines as a comment covers.
    const EditorText::LineRange range = LinesAtCaret(editor).range;
    // Groups the lines, so that a single undo takes back the whole indent.
    editor->beginUndoAction();
    for (int line = range.first; line <= range.last; ++line) {
        if (add)
            editor->indent(line);
        else
            editor->unindent(line);
    }
    editor->endUndoAction();
}

void comment(EditorHost *host)
{
    changeText(host, [](QsciScintilla *e) { commentEditorLines(e, true); });
}

void uncomment(EditorHost *host)
{
    changeText(host, [](QsciScintilla *e) { commentEditorLines(e, false); });
}

void toUpper(EditorHost *host)
{
    convertEditor(host, EditorText::Conversion::Upper, true);
    adjustIfPlain(host, editorOf(host));
}

void toLower(EditorHost *host)
{
    convertEditor(host, EditorText::Conversion::Lower, true);
    adjustIfPlain(host, editorOf(host));
}

void toFullWidth(EditorHost *host)
{
    convertEditor(host, EditorText::Conversion::FullWidth, false);
    if (QsciScintilla *editor = editorOf(host))
        AdjustEditorScrollBars(editor);
}

void toHalfWidth(EditorHost *host)
{
    convertEditor(host, EditorText::Conversion::HalfWidth, false);
    if (QsciScintilla *editor = editorOf(host))
        AdjustEditorScrollBars(editor);
}

void addIndent(EditorHost *host)
{
    changeText(host, [](QsciScintilla *e) { indentEditorLines(e, true); });
}

void delIndent(EditorHost *host)
{
    changeText(host, [](QsciScintilla *e) { indentEditorLines(e, false); });
}

void search(EditorHost *host, bool replace)
{
    if (host && host->mainEditor())
        openSearchDialog(host, replace);
}

void print(EditorHost *host)
{
    print(host, false);
}

void preview(EditorHost *host)
{
    print(host, true);
}

void unindentCaretLine(QsciScintilla *editor)
{
    if (!editor)
        return;
    int line = 0;
    int index = 0;
    editor->getCursorPosition(&line, &index);
    // With the caret at the line's start nothing happens at all; the line keeps its indent.
    if (index == 0)
        return;
    // Measured before the unindent, which shortens the line and can move the caret.
    const qsizetype offset = characterOffset(editor, line, index);
    editor->unindent(line);
    // The caret goes back by one tab stop from the offset where it stood.
    const int step = tabStops();
    // With a tab stop of 4, offset 20 becomes 16. Closer to the start of the text than one step,
    // the caret stays where the unindent left it.
    if (offset >= step)
        setCharacterOffset(editor, offset - step);
    AdjustEditorScrollBars(editor);
}

// Returns true when the key is used up and must not reach the editor. The modified mark is set
// apart from that result, before the key is sorted out.
bool keyDown(EditorHost *host, QsciScintilla *editor, QKeyEvent *event)
{
    if (!host || !editor)
        return false;
    const int key = event->key();
    const Qt::KeyboardModifiers shift = shiftSet(event);
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    // The mark comes ahead of the change that the key will make. Keys that arrive while the host
    // is loading do not count as edits.
    if (isDesigner(host) && !host->isLoading() &&
        IsEditingKey(VirtualKeys::fromQtKey(key, event->modifiers()), ctrl)) {
        host->markModified();
    }
    const bool shiftDown = shift.testFlag(Qt::ShiftModifier) || key == Qt::Key_Backtab;
    if (editor->hasSelectedText()) {
        if (ctrl && shiftDown && (key == Qt::Key_U || key == Qt::Key_I))
            return true;
        // With a selection, Tab indents the covered lines instead of replacing the selected text.
        // A read-only editor stays unchanged but still uses up the key.
        if (isTab(key)) {
            if (!editor->isReadOnly()) {
                indentEditorLines(editor, !shiftDown);
                AdjustEditorScrollBars(editor);
            }
            return true;
        }
        return false;
    }
    // A plain Tab without a selection is not handled here and goes on to the editor.
    if (isTab(key) && shiftDown) {
        if (!editor->isReadOnly())
            unindentCaretLine(editor);
        return true;
    }
    return false;
}

void keyUp(EditorHost *host, QsciScintilla *editor, QKeyEvent *event)
{
    if (!host || !editor)
        return;
    if (isDesigner(host)) {
        const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
        // keyDown runs before the editor has changed its text, so the SQL is rebuilt on the
        // release, when the new text is there.
        if (IsEditingKey(VirtualKeys::fromQtKey(event->key(), event->modifiers()), ctrl))
            host->MakeSQL();
        return;
    }
    AdjustEditorScrollBars(editor);
}

void gutterClick(QsciScintilla *editor, int line)
{
    // A click while text is selected does nothing, so it cannot replace that selection.
    if (!editor || editor->hasSelectedText() || line < 0 || line >= editor->lines())
        return;
    if (line + 1 < editor->lines()) {
        // Ending at the start of the next line takes the line break into the selection, so cutting
        // it removes the line entirely.
        editor->setSelection(line, 0, line + 1, 0);
    } else {
        // The last line has no line break to take along.
        editor->setSelection(line, 0, line, editor->text(line).size());
    }
}

void showCaretStatus(EditorHost *host)
{
    QsciScintilla *editor = editorOf(host);
    if (!editor || !host->editorTraits().caretStatus)
        return;
    int line = 0;
    int index = 0;
    editor->getCursorPosition(&line, &index);
    // Line and index are handed over counted from 0, as QScintilla gives them.
    host->showCaretStatus(EditorText::caretStatusText(line, index));
}

void bindEditor(EditorHost *host, QsciScintilla *editor, QMenu *popup)
{
    if (!host || !editor)
        return;
    // Call this once per editor: a further call would add a second filter and connect the signals
    // again, so each key would be handled twice.
    auto *events = new EditorEvents(host, editor, popup);
    editor->installEventFilter(events);
    // Mouse events arrive at the viewport of a scroll area and keys at the editor itself, so the
    // filter has to watch both.
    editor->viewport()->installEventFilter(events);
    // Under this policy the right button reaches the widget as ordinary presses and releases, and
    // the release is what EditorEvents opens the menu on.
    editor->setContextMenuPolicy(Qt::PreventContextMenu);
    const EditorTraits &traits = host->editorTraits();
    // The favourites and history editors keep the editor's own margin clicks.
    if (traits.designer || traits.code == ObjectSourceEditor) {
        // QScintilla emits marginClicked only for margins that are set sensitive, so margins 0 to
        // 2 are switched on before the connection can have an effect.
        for (int margin = 0; margin < 3; ++margin)
            editor->setMarginSensitivity(margin, true);
        QObject::connect(editor, &QsciScintilla::marginClicked, editor,
                         [editor](int, int line, Qt::KeyboardModifiers) { gutterClick(editor, line); });
    }
    if (traits.caretStatus) {
        // The signal's own position is ignored: showCaretStatus reads it again from the host's
        // main editor. Connecting the selection signal as well keeps the status current when only
        // the selection changes.
        QObject::connect(editor, &QsciScintilla::cursorPositionChanged, editor,
                         [host](int, int) { showCaretStatus(host); });
        QObject::connect(editor, &QsciScintilla::selectionChanged, editor, [host] { showCaretStatus(host); });
    }
}

void fillEditMenu(EditorHost *host, QMenu *menu)
{
    if (!host || !menu)
        return;
    QAction *undoItem = addItem(menu, "dxUndo", QStringLiteral("元に戻す"), [host] { undo(host); });
    undoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *redoItem = addItem(menu, "dxRedo", QStringLiteral("やり直し"), [host] { redo(host); });
    redoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    menu->addSeparator();
    addClipboardItems(host, menu);
    menu->addSeparator();
    // Here the advanced items sit in a submenu, whereas fillEditorPopup puts them straight into
    // the popup.
    QMenu *advanced = menu->addMenu(QStringLiteral("高度な操作"));
    advanced->setObjectName(QStringLiteral("dxAdvOperation"));
    addAdvancedItems(host, advanced);
    menu->addSeparator();
    QAction *find = addItem(menu, "dxSearch", QStringLiteral("検索(&F)"), [host] { search(host, false); });
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    QAction *replace = addItem(menu, "dxReplace", QStringLiteral("置換"), [host] { search(host, true); });
    replace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    replace->setData(1);
}

// Sets no shortcuts, so in a window with both menus the popup does not compete with the Edit menu
// for a key. Undo, redo and search are found in the Edit menu only.
void fillEditorPopup(EditorHost *host, QMenu *popup)
{
    if (!host || !popup)
        return;
    addClipboardItems(host, popup);
    popup->addSeparator();
    addAdvancedItems(host, popup);
}

} // namespace EditorCommands
