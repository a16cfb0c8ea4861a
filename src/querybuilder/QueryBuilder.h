#pragma once

#include "querybuilder/QueryModel.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QDropEvent;
class QMimeData;
class QTreeWidgetItem;
class QGroupBox;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QsciScintilla;

namespace ConditionGrid {
class GridView;
}
namespace qb {
class DictQueryAccess;
class GridModel;
class JoinGridModel;
class ListGridModel;
class QueryFileStore;
class WhereGridModel;
class WorksheetAccess;
} // namespace qb

// The visual query builder. It is created at start-up, hidden, and lives for the
// whole run; the Tool menu shows it and closing only hides it, so the grids keep
// their contents. The statement lives in the builder's model (qb::QueryModel); the
// five grids are views over it and every command is one of its operations. The
// window has no worksheet of its own: each read and each hand-over goes to the main
// window's active worksheet, and while none is open nothing is read.
class TfmQueryBuilder : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfmQueryBuilder(QWidget *parent = nullptr);
    ~TfmQueryBuilder() override;

    // ---- layout (the panels' sizes are kept at shut-down) ----
    struct PanelSizes
    {
        int objectHeight = 0;
        int leftTreeWidth = 0;
        int fromHeight = 0;
    };
    // The panels' sizes to keep for the next run. A window never shown has not laid out its
    // panels, so it gives back the sizes it was created with.
    PanelSizes panelSizes() const;
    QWidget *pnlLeftTree = nullptr;
    QWidget *pnlObject = nullptr;
    QSplitter *splLeftTree = nullptr;
    QTreeWidget *dxObject = nullptr;
    QTreeWidget *dxQueryFile = nullptr;
    QSplitter *cxSplitter1 = nullptr;
    QTabWidget *pgcBuilder = nullptr;
    QWidget *tabFrom = nullptr;
    QWidget *tabSelect = nullptr;
    QWidget *tabWhere = nullptr;
    QWidget *tabOrder = nullptr;
    QWidget *tabSQL2 = nullptr;
    QSplitter *splSQL3 = nullptr;
    QWidget *pnlFrom1 = nullptr;
    QWidget *pnlJoin = nullptr;
    QGroupBox *grpJoin = nullptr;
    QCheckBox *cbDistinct = nullptr;
    QsciScintilla *edtBuildSQL = nullptr;

    ConditionGrid::GridView *dxFrom = nullptr;
    ConditionGrid::GridView *dxJoin = nullptr;
    ConditionGrid::GridView *dxSelect = nullptr;
    ConditionGrid::GridView *dxWhere = nullptr;
    ConditionGrid::GridView *dxOrder = nullptr;

    // ---- speed buttons ----
    QToolButton *btnAddFrom = nullptr, *btnDelFrom = nullptr, *btnUpFrom = nullptr, *btnDownFrom = nullptr,
                *btnClearFrom = nullptr;
    QToolButton *btnAddJoin = nullptr, *btnDelJoin = nullptr, *btnJoinCol = nullptr, *btnUpJoin = nullptr,
                *btnDownJoin = nullptr, *btnLeftRight = nullptr, *btnClearJoin = nullptr;
    QToolButton *btnAddCol = nullptr, *btnDelCol = nullptr, *btnUpCol = nullptr, *btnDownCol = nullptr,
                *btnClearCol = nullptr;
    QToolButton *btnAddWhere = nullptr, *btnDelWhere = nullptr, *btnAddWhereChild = nullptr,
                *btnUpWhere = nullptr, *btnDownWhere = nullptr, *btnClearWhere = nullptr;
    QToolButton *btnAddOrder = nullptr, *btnDelOrder = nullptr, *btnUpOrder = nullptr,
                *btnDownOrder = nullptr, *btnClearOrder = nullptr;

    // ---- menus, tool bars and popups ----
    QToolBar *dxFileBar = nullptr;
    QToolBar *dxQueryBar = nullptr;
    QAction *dxSaveAs = nullptr, *dxSave = nullptr, *dxDelQueryFile = nullptr, *dxExpand = nullptr,
            *dxNewFolder = nullptr, *dxDelFolder = nullptr, *dxEnd = nullptr;
    QAction *dxExecute = nullptr, *dxSetSQL1 = nullptr, *dxClear = nullptr, *dxOption = nullptr;
    QMenu *dxQFile = nullptr;
    QMenu *dxSQLPopup = nullptr;
    QAction *dxAddRow = nullptr, *dxAddChildRow = nullptr, *dxAddJoinChild = nullptr, *dxDelRow = nullptr,
            *dxGridClear = nullptr;
    QMenu *dxObjPopUp = nullptr;
    QAction *dxSelTbl = nullptr, *dxFromTbl = nullptr, *dxSelCol = nullptr, *dxWhereCol = nullptr,
            *dxJoinCol = nullptr, *dxOrderCol = nullptr;

    // Object tree and query-file tree columns.
    enum ObjectColumn
    {
        dxObjName,
        dxObjType,
        dxObjSpare
    };
    enum QueryFileColumn
    {
        dxFTitle,
        dxFName,
        dxFType
    };

    // The statement the grids show.
    qb::QueryModel &model() { return *m_model; }
    const qb::QueryModel &model() const { return *m_model; }

    // ---- window ----
    void FormShow();
    void FormResize();
    void dxEndClick();
    // Shows the JOIN panel, with the FROM panel at half the tab's height, while the
    // FROM grid has two or more rows; else hides it.
    void UpdateJoinPanel();
    // The rebuilt statement, also shown on the "SQL" tab; an error of the data-type
    // look-up reaches the application's error handler and leaves the text as it was
    // (the result is then empty).
    QString BuildQuerySQL();
    // "実行" and "クエリータブへ表示" follow whether a worksheet is open; the main window
    // calls this when the worksheets change.
    void UpdateWorksheetCommands();

    // ---- hand-over, clearing and the grid popup ----
    void dxExecuteClick();
    void dxSetSQL1Click();
    void dxClearClick();
    void dxOptionClick();
    // The popup's captions for the grid under the mouse, then the popup at pos.
    void dxSelectMouseUp(ConditionGrid::GridView *grid, const QPoint &globalPos);
    void dxAddRowClick();
    void dxDelRowClick();
    void dxGridClearClick();

    // ---- grid buttons ----
    void btnAddFromClick();
    void btnDelFromClick();
    void btnUpFromClick();
    void btnDownFromClick();
    void btnClearFromClick();
    void btnAddJoinClick();
    void btnDelJoinClick();
    void btnJoinColClick();
    void btnUpJoinClick();
    void btnDownJoinClick();
    void btnLeftRightClick();
    void btnClearJoinClick();
    void btnAddColClick();
    void btnDelColClick();
    void btnUpColClick();
    void btnDownColClick();
    void btnClearColClick();
    void cbDistinctClick();
    void btnAddWhereClick();
    void btnAddWhereChildClick();
    void btnDelWhereClick();
    void btnUpWhereClick();
    void btnDownWhereClick();
    void btnClearWhereClick();
    void btnAddOrderClick();
    void btnDelOrderClick();
    void btnUpOrderClick();
    void btnDownOrderClick();
    void btnClearOrderClick();

    // ---- the object tree (dxObject) ----
    // Mime types of the two trees' drags: the tree's identity and the node.
    static const QString kObjectNodeMime;
    static const QString kQueryFileMime;
    // The level of a node of either tree: 0 for a top-level node.
    static int nodeLevel(const QTreeWidgetItem *item);
    // What a drag of the node carries: level, kind, schema, table, column.
    QMimeData *objectNodeMime(const QTreeWidgetItem *item) const;
    // Lazy loading: a node whose first child is the placeholder reads its tables,
    // views or columns once; an error of the ALL_ form too reaches the application's
    // error handler and leaves the node without children.
    void dxObjectExpanding(QTreeWidgetItem *item);
    // Widens the tree pane so that the names shown are whole.
    void fitLeftPane();
    int dxObjectGetStateIndex(const QTreeWidgetItem *item) const;
    // On the focused node: levels 0 and 1 open or close, 2 and 3 add to the grids.
    void dxObjectDblClick();
    // Shift+Left below the schema level focuses the parent and collapses it; true
    // when the key was taken.
    bool dxObjectKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The right button's popup for the focused node (none on levels 0 and 1).
    void dxObjectMouseUp(const QPoint &globalPos);
    void dxSelTblClick();
    void dxWhereColClick();
    void dxOrderColClick();
    void dxJoinColClick();
    // The drag-over and drop handlers of the five grids: a grid takes a node of the
    // object tree of level 2 (FROM) or 3 (the others) only.
    bool gridAcceptsDrop(ConditionGrid::GridView *grid, const QMimeData *mime, const QObject *source) const;
    void gridDragDrop(ConditionGrid::GridView *grid, const QMimeData *mime);

    // ---- the query files and their tree (dxQueryFile) ----
    QString QueryFilePath(const QTreeWidgetItem *item) const;
    // Adds the folder's entries under the node and sorts the tree.
    void LoadQueryFileTree(QTreeWidgetItem *item, const QString &path);
    void SortQueryFileTree();
    // Deletes the folder with its contents; a failure is shown and gives false.
    bool DeleteQueryFolder(const QString &path);
    // Writes the grids to path; a failure is shown (the old file stays) and gives false.
    bool SaveQueryFile(const QString &path);
    void dxQueryFileExpanding(QTreeWidgetItem *item);
    int dxQueryFileGetStateIndex(const QTreeWidgetItem *item) const;
    // sender: dxSave overwrites the focused file, dxSaveAs asks for a new name.
    void dxSaveAsClick(QAction *sender);
    void dxDelQueryFileClick();
    void dxExpandClick();
    void dxNewFolderClick();
    void dxDelFolderClick();
    void dxQueryFileClick(QTreeWidgetItem *item);
    void dxQueryFileEdited(QTreeWidgetItem *item);
    void dxQueryFileChangeNode(QTreeWidgetItem *previous);
    void dxQueryFileMouseUp(Qt::MouseButton button, const QPoint &globalPos);
    // What a drag of a file node carries.
    QMimeData *queryFileMime(const QTreeWidgetItem *item) const;
    bool dxQueryFileDragOver(const QMimeData *mime) const;
    // The drop's target is the node under it (the focused node when none).
    void dxQueryFileDragDrop(const QMimeData *mime, QTreeWidgetItem *target);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindTrees();
    qb::WorksheetAccess *worksheetAccess();
    void updateObjectImage(QTreeWidgetItem *item);
    void updateQueryFileImage(QTreeWidgetItem *item);
    // The focused object-tree node's schema, table and column (by level).
    struct NodeRef
    {
        int level = -1;
        QString kind, schema, table, column;
    };
    NodeRef nodeRef(const QTreeWidgetItem *item) const;
    static NodeRef decodeObjectMime(const QMimeData *mime, quintptr tree);
    // Runs the add of a dropped or chosen column and puts the cursor on its row.
    void focusNewWhereRow();
    void focusNewOrderRow();
    // The folder a command on the focused node works in: the root or folder itself,
    // else the file's folder.
    QTreeWidgetItem *targetFolder(QTreeWidgetItem *focused) const;
    QTreeWidgetItem *addQueryFileNode(QTreeWidgetItem *parent, const QString &title, const QString &name,
                                      bool folder, bool hasEntries);
    QTreeWidgetItem *findQueryFileNode(const QStringList &names) const;
    QStringList queryFileNames(const QTreeWidgetItem *item) const;
    bool childrenLoaded(const QTreeWidgetItem *item) const;
    void reloadQueryFolder(QTreeWidgetItem *item);
    void focusQueryFileNode(QTreeWidgetItem *item);

    std::unique_ptr<qb::QueryFileStore> m_store;
    // Set while the program changes the file tree's texts, so that no rename runs.
    bool m_fileTreeBusy = false;
    PanelSizes m_createdPanelSizes;
    bool m_laidOut = false;
    // The title of the query-file node last clicked.
    QString TitleBeforeEdit;
    void FormCreate();
    void buildMenus();
    void buildLeftPanel();
    void buildPages();
    void bindGrids();
    // Runs one operation of the model: the open cell editors are closed first (not
    // for a grid being entered, whose editor may be opening), the options are the
    // settings' at that moment, the grids show the result, and an error of a
    // dictionary read reaches the application's error handler.
    void runCommand(const std::function<void()> &operation, bool closeEditors = true);
    // The grids show the model's rows, cells and focused rows.
    void syncGrids();
    void endAllEdits();
    // The grid with the input focus, tested in the order SELECT, FROM, WHERE, JOIN,
    // ORDER; nullptr when none has it.
    ConditionGrid::GridView *focusedGrid() const;
    // A focus change of a grid by the user (not by syncGrids).
    void gridFocusChanged(ConditionGrid::GridView *grid, const QModelIndex &current);
    void gridEntered(ConditionGrid::GridView *grid);
    void gridEdited(ConditionGrid::GridView *grid, const QModelIndex &index, const QString &text);

    std::unique_ptr<qb::QueryModel> m_model;
    std::unique_ptr<qb::DictQueryAccess> m_access;
    qb::ListGridModel *m_fromGrid = nullptr;
    qb::JoinGridModel *m_joinGrid = nullptr;
    qb::ListGridModel *m_selectGrid = nullptr;
    qb::WhereGridModel *m_whereGrid = nullptr;
    qb::ListGridModel *m_orderGrid = nullptr;
    // Set while the grids are made to show the model, so that their focus changes
    // run no handler.
    bool m_syncing = false;
    // Nested commands (an edit committed by closing its editor) show the grids once.
    int m_commandDepth = 0;
    // The query folder, with a trailing separator.
    QString QueryFolder;
};

extern TfmQueryBuilder *fmQueryBuilder;
