#pragma once

#include "editor/EditorHost.h"

#include <QHash>
#include <QObject>
#include <QStyle>

class QAction;
class QToolBar;
class QMainWindow;
class QMenu;
class QSplitter;
class QString;
class QTreeWidget;
class QsciScintilla;
class QWidget;

// The SQL editor of the favourites and history windows, which works while no
// worksheet is open.
QsciScintilla *createSavedEditor(QWidget *parent);
// Tab stops, gutter and line numbers from Settings.
void applySavedEditorSettings(QsciScintilla *editor);

// The favourites (code 8) and history (code 9) windows as editor windows: their one
// editor takes the shared editing commands, completion and find. It lives as long
// as its window and is registered for the find dialog meanwhile.
class SavedEditorHost : public QObject, public EditorHost
{
public:
    SavedEditorHost(int code, QMainWindow *window, QsciScintilla *editor);
    const EditorTraits &editorTraits() const override;
    QsciScintilla *mainEditor() const override { return m_editor; }
    QWidget *hostWindow() const override;

private:
    int m_code;
    QsciScintilla *m_editor;
};

// The part the favourites and history windows share: the editor beside the list, showing
// the SQL of the focused item, with its popup menu; then the main window's menu look and
// the window's stored size.
struct SavedWindowParts
{
    QsciScintilla *edtSQL = nullptr;
    QMenu *dxPopUpEdt = nullptr;
    QAction *dxSetSQL = nullptr;
    SavedEditorHost *host = nullptr;
};
// code is the window's editor code; editMenu its Edit menu, which takes the shared
// editing commands.
// The window shows the focused item's text itself. "クエリータブへ表示" (dxSetSQL)
// puts the editor's text into the active worksheet and is enabled only while one
// is open.
SavedWindowParts finishSavedWindow(QMainWindow *window, int code, QMenu *editMenu, QSplitter *splitter,
                                   const QString &sizeKey, const QString &sizeName, int defaultHeight,
                                   int defaultWidth);

// The SQL editor of the active worksheet's active SQL tab; nullptr with no worksheet.
QsciScintilla *activeWorksheetEditor();

// The tool bars' buttons wear glyphs, as the main window's do: the main window's glyph of the
// command of the same name (or the name shellCommandOf gives), else the standard glyph
// ownGlyphs gives. Their captions alone would not fit the window's width.
void setToolBarGlyphs(QToolBar *bar, const QHash<QString, QString> &shellCommandOf,
                      const QHash<QString, QStyle::StandardPixmap> &ownGlyphs);

// "クエリータブへ表示" of the favourites and history windows: the source editor's
// selection, or its whole text, on lines of its own at the caret (or the selection's
// start) of the active worksheet's SQL tab; then the window hides. Does nothing when
// the source is empty or no worksheet is open; true when the text went in.
bool insertIntoWorksheet(QMainWindow *window, QsciScintilla *source);

// Shows text in the editor from its start and sets its scroll bars.
void showSavedText(QsciScintilla *editor, const QString &text);

// The window itself when shown, else the main window: the parent of a box.
QWidget *savedBoxParent(QWidget *window);
