#pragma once

#include "saved/SQLList.h"

#include <QMainWindow>

class EditorHost;
class QMenu;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;

// The favourites window: a tree of folders and SQL items below one root. It is
// created at start-up, hidden, and lives for the whole run; closing it hides it.
// MyFavorite.xml is rewritten after every change of the tree or of an item's text.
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

    // The shut-down write of MyFavorite.xml: drops MyFavoriteBK.xml after it. A
    // failure is always told; false then.
    bool SaveFavorites();
    // The write after a change: keeps the backup; a failure is told once a run.
    bool writeFavorites();
    // Numbers every node 1, 2, 3 ... in depth-first order, the root first.
    void RenumberFavorites();
    // The first node with the number, depth-first below the root; nullptr when none.
    QTreeWidgetItem *FindFavoriteNode(int number) const;
    // Tab stops, gutter and line numbers of the editor from Settings.
    void applyEditorSettings();

    QTreeWidgetItem *rootNode() const;
    // The nodes below the root as the file holds them.
    QList<SQLList::FavoriteNode> favorites() const;
    void setFavorites(const QList<SQLList::FavoriteNode> &nodes);

    // Where a new entry goes: the root when it or no node is focused, the focused
    // folder, or the parent of the focused SQL item.
    static QTreeWidgetItem *placementParent(QTreeWidgetItem *root, QTreeWidgetItem *focused);
    QTreeWidgetItem *placementParent() const;
    // A new node (type "0" folder, "1" SQL item) as the last child of parent.
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &title, const QString &body,
                             const QString &type);
    // Focuses and selects a new node; an SQL item's text shows in the editor.
    void focusNewItem(QTreeWidgetItem *item);
    // Whether the file can hold the text; otherwise tells the user (over parent) and
    // gives false.
    static bool acceptsText(const QString &text, QWidget *parent);

    // The drop of dragged on target inside the tree; false when nothing moved.
    bool dropNode(QTreeWidgetItem *dragged, QTreeWidgetItem *target);
    // The state image: 3 the root, 0 a collapsed folder, 1 an expanded one, 2 others.
    static int stateIndex(const QTreeWidgetItem *item);

    // ---- handlers ----
    void dxFavoriteChangeNode(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void dxSaveAsSQLClick();
    void dxSaveSQLClick();
    void dxDeleteSQLClick();
    void dxNewFolderClick();
    void dxDelFolderClick();
    void dxSetSQLClick();
    void dxEndClick();

    QWidget *Panel1 = nullptr;
    QSplitter *cxSplitter1 = nullptr;
    QTreeWidget *dxFavorite = nullptr;
    QsciScintilla *edtSQL = nullptr;
    QMenu *dxPopUpEdt = nullptr;
    QMenu *dxFavoritePopup = nullptr;
    QAction *dxSetSQL = nullptr;
    QAction *dxSaveAsSQL = nullptr;
    QAction *dxSaveSQL = nullptr;
    QAction *dxDeleteSQL = nullptr;
    QAction *dxNewFolder = nullptr;
    QAction *dxDelFolder = nullptr;
    QAction *dxEnd = nullptr;

    // In-place editing of titles is off until a click on the tree.
    bool TitleLocked = true;

    // The window as an editor window (its Edit menu, popup, find and completion).
    EditorHost *editorHost() const;

    // The tree panel's width to keep for the next run. A window never shown has not laid out
    // its panes, so it gives back the width it was created with.
    int treePanelWidth() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class FavoriteTree;
    void titleEdited(QTreeWidgetItem *item, int column);
    void updateStateImage(QTreeWidgetItem *item);
    // Deletes item and shows the node that then has the focus.
    void deleteFocused(QTreeWidgetItem *item);
    QString askName(const QString &title, const QString &prompt);
    bool write(bool shutdown);

    EditorHost *m_editorHost = nullptr;
    int m_createdPanelWidth = 0;
    bool m_laidOut = false;
    // Set while the tree changes under the program's hand: focus changes then ask nothing.
    bool m_quiet = false;
    bool m_writeFailureTold = false;
};

extern TfmMyFavorite *fmMyFavorite;
