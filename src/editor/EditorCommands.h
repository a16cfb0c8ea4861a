#pragma once

// The editing commands every SQL editor window shares, on the window's EditorHost:
// the Edit menu's commands, the editor's key, mouse, gutter and caret events, print
// and preview. The routines read the window's traits to tell the designers (guard,
// Modified flag, DDL preview) from the plain windows.

class EditorHost;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QMouseEvent;
class QPoint;
class QString;
class QWidget;
class QsciScintilla;

namespace EditorCommands {

// True when the command must do nothing: a designer while the active worksheet
// is in reference mode (EditorMode 3).
bool referenceModeBlocks(EditorHost *host);

void undo(EditorHost *host);
void redo(EditorHost *host);
void cut(EditorHost *host);
void copy(EditorHost *host);
void paste(EditorHost *host);
void deleteSelection(EditorHost *host);
void selectAll(EditorHost *host);
void comment(EditorHost *host);
void uncomment(EditorHost *host);
void toUpper(EditorHost *host);
void toLower(EditorHost *host);
void toFullWidth(EditorHost *host);
void toHalfWidth(EditorHost *host);
void addIndent(EditorHost *host);
void delIndent(EditorHost *host);
// The find (replace false) or replace command.
void search(EditorHost *host, bool replace);
// The main editor's text on A4 with margins of 12.7 mm, through the print dialog
// or a maximised preview.
void print(EditorHost *host);
void preview(EditorHost *host);

// Comment or uncomment the covered lines of an editor, as one undo step.
void commentEditorLines(QsciScintilla *editor, bool comment);
// Block indent (add true) or unindent of the selected lines; the caret line alone
// without a selection.
void indentEditorLines(QsciScintilla *editor, bool add);

// ---- editor events of a window's main editor ----
// True when the key was consumed.
bool keyDown(EditorHost *host, QsciScintilla *editor, QKeyEvent *event);
void keyUp(EditorHost *host, QsciScintilla *editor, QKeyEvent *event);
// Selects the clicked line with its line break unless text is selected.
void gutterClick(QsciScintilla *editor, int line);
// Writes the caret status of the host's main editor where the window shows it.
void showCaretStatus(EditorHost *host);
// Shift+Tab without a selection: unindents the caret line unless the caret is at
// column 0, then moves the caret back by the tab stops.
void unindentCaretLine(QsciScintilla *editor);

// Binds the key, mouse, gutter and caret events of a window's main editor to the
// routines above; popup is the editor's right-button menu (may be null).
void bindEditor(EditorHost *host, QsciScintilla *editor, QMenu *popup);

// The Edit menu "編集(&E)" of a plain window: undo, redo | cut, copy, paste,
// delete, select all | "高度な操作" | find, replace. Fills menu (its actions are
// named after the items: dxUndo, dxRedo ...).
void fillEditMenu(EditorHost *host, QMenu *menu);
// The editor's popup items: cut ... select all | comment, uncomment | upper, lower
// | full width, half width | add indent, delete indent, appended to popup.
void fillEditorPopup(EditorHost *host, QMenu *popup);

} // namespace EditorCommands
