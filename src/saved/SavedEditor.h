#pragma once

class QAction;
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

// The part the favourites and history windows share: the editor beside the list, showing
// the SQL of the focused item, with its popup menu; then the main window's menu look and
// the window's stored size.
struct SavedWindowParts
{
    QsciScintilla *edtSQL = nullptr;
    QMenu *dxPopUpEdt = nullptr;
    QAction *dxSetSQL = nullptr;
};
SavedWindowParts finishSavedWindow(QMainWindow *window, QSplitter *splitter, QTreeWidget *list,
                                   int bodyColumn, const QString &sizeKey, const QString &sizeName,
                                   int defaultHeight, int defaultWidth);
