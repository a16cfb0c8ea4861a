#pragma once

#include "saved/SQLList.h"

#include <QMainWindow>

class EditorHost;
class QsciScintilla;
class QTreeWidget;
class QTreeWidgetItem;
class QMenu;

// The favourites window: a tree of folders and SQL items below one root. It is
// created at start-up, hidden, and lives for the whole run.
class TfmMyFavorite : public QMainWindow
{
    Q_OBJECT
public:
    enum Column
    {
        dxFTitle,
        dxFBody,
        dxFType,
        dxNodeNo
    };

    explicit TfmMyFavorite(QWidget *parent = nullptr);

    // Writes the tree to MyFavorite.xml (shut-down is the only caller).
    void SaveFavorites();
    // Numbers every node 1, 2, 3 ... in depth-first order.
    void RenumberFavorites();
    // Tab stops, gutter and line numbers of the editor from Settings.
    void applyEditorSettings();

    QTreeWidgetItem *rootNode() const;
    // The nodes below the root as the file holds them.
    QList<SQLList::FavoriteNode> favorites() const;
    void setFavorites(const QList<SQLList::FavoriteNode> &nodes);

    QTreeWidget *dxFavorite = nullptr;
    QsciScintilla *edtSQL = nullptr;
    QMenu *dxPopUpEdt = nullptr;
    QAction *dxSetSQL = nullptr;

    // The window as an editor window (its Edit menu, popup, find and completion).
    EditorHost *editorHost() const;

private:
    EditorHost *m_editorHost = nullptr;
};

extern TfmMyFavorite *fmMyFavorite;
