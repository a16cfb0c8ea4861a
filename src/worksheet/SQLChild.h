#pragma once

// The worksheet: the MDI child of one connection. It owns its database session,
// shows the schema objects on its left and any number of SQL tabs on its right,
// each with an editor and its result tabs. Other windows reach the connection
// through the main window's active worksheet and its fields.
//
// The class is large by nature; its members are defined in companion files (the
// folder check of tests/core/tst_folderdeps.cpp holds this list to the sources, and
// lets a folder above the worksheet define members only if it is named here):
//   worksheet/SQLChild.cpp            start, activation, keys, closing, errors
//   worksheet/SQLTabs.cpp             SQL tabs
//   worksheet/SQLExecute.cpp          splitting, classification, execution
//   worksheet/SQLCancel.cpp           cancel, commit, rollback, command state
//   worksheet/SQLResults.cpp          result tabs and their handlers
//   worksheet/SQLResultGrid.cpp       the result grid's keys, clicks, colours and filters
//   worksheet/SQLResultSort.cpp       re-sorting a result on a title click
//   worksheet/SQLResultEdits.cpp      applying, appending and deleting a result's records
//   worksheet/SQLResultCopy.cpp       copying a result and selecting its cells
//   worksheet/SQLResultExport.cpp     writing a result to a workbook or a text file
//   worksheet/SQLBinaryFields.cpp     a binary field saved to or loaded from a file
//   worksheet/SQLColumnList.cpp       the result pages' popup and the column list
//   worksheet/SQLOpenTable.cpp        table opening and re-query
//   worksheet/SQLResultObjects.cpp    tables and views from a result, return to the conditions
//   worksheet/SQLConditionOpener.cpp  the display-conditions dialog's opener
//   worksheet/SQLQueryBuilder.cpp     the worksheet as the query builder sees it
//   worksheet/SQLExplain.cpp          explain plan
//   worksheet/SQLFormat.cpp           formatting
//   worksheet/SQLSaved.cpp            favourites entry and history recall
//   worksheet/SQLEditorEvents.cpp     the SQL editors' events and editing commands
//   worksheet/SQLCompletion.cpp       code completion in the SQL editors
//   worksheet/SQLSearch.cpp           find, replace and F3
//   browser/WorksheetBrowser.cpp      the object tree's roots and selection
//   browser/TreeRefresh.cpp           tree refresh, sorts and the after-save upkeep
//   browser/TreeUpkeep.cpp            a table's index branch, an object's valid mark
//   browser/ObjectTree.cpp            the object tree's loading, images and colours
//   browser/ObjectTreeEvents.cpp      the object tree's clicks, keys, popups and hints
//   browser/ObjectLocate.cpp          selecting a node named from outside the tree
//   browser/ObjectSearch.cpp          the object search window
//   browser/SecurityTree.cpp          the security tree's building, loading and role upkeep
//   browser/SecurityTreeEvents.cpp    the security tree's clicks, keys and popups
//   browser/DesignerOpeners.cpp       the designers' openers
//   browser/ObjMenuState.cpp          the command state per tree node
//   browser/DependentStatus.cpp       re-marking the dependents of a changed object
//   browser/PropertyPanel.cpp         the property panel's dispatch and events
//   objcmd/DropCommands.cpp           the drops and the upkeep after them
//   objcmd/RenameCommands.cpp         table, index and view renames
//   objcmd/CompileCommands.cpp        the compiles of one object or a kind folder
//   objcmd/MaintenanceCommands.cpp    index rebuild, constraints on or off, truncate
//   objcmd/AccountCommands.cpp        unlock, lock and expire a user account
//   objcmd/ObjectNameLists.cpp        the object-name lists saved to a file
//   objcmd/ToolLaunchers.cpp          the tool windows' launchers
//   transfer/TransferCommands.cpp     the table export, import and dump-export launchers
//   definition/DefinitionBooks.cpp    the table and user definition documents
//   debugger/SQLChildDebug.cpp        the debug launch

#include "app/WorksheetWindow.h"
#include "core/ApplicationErrors.h"
#include "editor/ConnectionContext.h"
#include "querybuilder/QueryWorksheet.h"
#include "results/ResultGrid.h"
#include "worksheet/TeigiTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class EditorHost;
class OraQuery;
class OraResultModel;
class OraSession;
struct OraDbError;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QMouseEvent;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;
class ResultGrid;
class ResultStatusBar;
class TfmConnect;
class TfmWaitMsg;
namespace dict {
struct DictStatement;
}

// Owner, name and kind ("TABLE" or "VIEW") of the table or view whose display
// conditions produced a result.
struct ConditionObjR
{
    QString Owner;
    QString Name;
    QString Kind;
};

// One result tab of a SQL tab: its dataset, its controls and the statement it ran.
struct ResultTab
{
    OraQuery *table = nullptr;
    OraResultModel *dataSource = nullptr;
    // The page in the SQL tab's result pages; every control below lives in it.
    QWidget *sheet = nullptr;
    QWidget *panel = nullptr;
    QWidget *toolPanel = nullptr;
    // The tool strip in its order.
    QToolButton *viewButton = nullptr;
    QToolButton *planButton = nullptr;
    QToolButton *requeryButton = nullptr;
    QToolButton *outputButton = nullptr;
    QToolButton *addButton = nullptr;
    QToolButton *deleteButton = nullptr;
    QToolButton *applyButton = nullptr;
    QLabel *sqlLabel = nullptr;
    QLineEdit *sqlEdit = nullptr;
    ResultGrid *grid = nullptr;
    ResultStatusBar *statusBar = nullptr;
    // Holds the result panel beside the column list panel.
    QSplitter *splitter = nullptr;
    QWidget *columnListPanel = nullptr;
    QWidget *columnSearchPanel = nullptr;
    QLabel *columnSearchLabel = nullptr;
    QComboBox *columnSearchCombo = nullptr;
    QTreeWidget *columnList = nullptr;
    // The field the column search marks; -1: none.
    int searchColumnIndex = -1;
    QsciScintilla *textView = nullptr;
    QPlainTextEdit *sqlMemo = nullptr;
    // The statement as it was sent.
    QString sql;
    ConditionObjR condition;
};

class TfmSQLChild : public QWidget, public WorksheetWindow, public ConnectionContext, public QueryWorksheet
{
    Q_OBJECT
public:
    explicit TfmSQLChild(QWidget *parent = nullptr);
    ~TfmSQLChild() override;

    // Creates a worksheet for the dialog's fields in the main window's MDI area and
    // starts it. Returns it once connected; nullptr when the start failed (the
    // worksheet has then reported, closed and released itself).
    static TfmSQLChild *openFor(TfmConnect &dialog);
    // Installs openFor as the connection dialog's opener and the main window's
    // worksheet commands: installOpener and registerCommands together.
    static void registerWithShell();
    // The program installs the opener before it starts and the commands once the
    // main window exists.
    static void installOpener();
    static void registerCommands();
    // A main-window command handler that runs action on the active worksheet, if any.
    static std::function<void()> forActiveChild(void (*action)(TfmSQLChild *));
    // Enables a main-window command and, when visible is given, shows or hides it.
    static void setMainCommand(const QString &name, bool enabled, std::optional<bool> visible = std::nullopt);
    // The object and security trees are off while a statement runs.
    void enableTrees(bool on);

    // The number of the last worksheet started.
    static int ConnectionCounter;
    // Called before each start step after the session opened, with the step's
    // number; a throw there fails that step (tests).
    static std::function<void(int step)> StartStepHook;

    // ---- WorksheetWindow ----
    int sessionTag() const override;
    bool mayClose() override;
    ShutdownRollback rollBackForShutdown() override;
    SqlTabDocument *currentSqlTab() override;

    // ---- ConnectionContext ----
    OraQuery *dictQuery() const override;
    QStringList schemaNames() const override;
    QString loginUser() const override;
    int editorMode() const override;
    bool ownsSqlEditor(const QsciScintilla *editor) const override;

    // ---- QueryWorksheet (SQLQueryBuilder.cpp) ----
    QStringList objectTreeRootNames() const override;
    void handOverQuery(const QString &sql) override;

    // ---- connection fields ----
    QString LoginUser;
    QString ConnectHost;
    QString ConnectSID;
    bool ReadOnlyConnection = false;
    OraSession *Session = nullptr;
    OraQuery *DictQuery = nullptr;
    QString SessionSID;
    // SERIAL# of the worksheet's own session, read with SessionSID: the cancel
    // kills exactly that session.
    QString SessionSerial;
    QString ServerBanner;
    int ServerMajorVersion = 0;
    QStringList SchemaNames;
    bool WorksheetConnected = false;

    // ---- context fields ----
    QString SelectedSchema;
    QString SelectedObject;
    QString SelectedUser;
    QString SelectedRole;
    QString SelectedProfile;
    int EditorMode = 0;
    // The type designer's kind: 0 VARRAY, 1 nested table, 2 object type.
    int TypeKind = 0;
    bool ObjectFound = false;
    QString ConditionOwner;
    QString ConditionName;
    QString ConditionKind;
    QString PendingSQL;
    QString TargetSchema;
    QString TargetName;
    QList<TeigiTblR> TeigiTables;
    QString TeigiFilePath;
    bool UserFormLoaded = false;
    QString ExcelVersion;
    int ResultOutputKind = 0;
    // The file type last left selected in the result export's save dialog (1-based).
    int SaveResultFilterIndex = 1;

    // ---- result grid fields ----
    // Where the last press started and the last release ended: record number and
    // field index (the end's field is the user-visible column number).
    int SelAnchorRecNo = 0;
    int SelAnchorField = 0;
    int SelEndRecNo = 0;
    int SelEndField = 0;
    // Set by the append commands: the appended record takes the odd-row colour.
    bool NewRowOddColor = false;
    // 1 after a title-button press on an unsorted sortable column, -1 after the
    // title click that followed it, 0 otherwise.
    int TitleSortState = 0;

    // ---- execution fields ----
    QStringList ExecStatements;
    int ExecResultIndex = 0;
    bool ExecutingSQL = false;
    bool ExecCancelRequested = false;
    bool WaitCancelRequested = false;
    bool CaptureErrors = false;
    QString LastErrorText;
    int ErrorLine = 0;
    int ErrorColumn = 0;
    QTimer *WaitTimer = nullptr;
    bool DebugRunning = false;
    bool DebugAborted = false;
    int DebugTargetKind = 0;
    QStringList DebugBlock;
    int DebugCallLine = 0;

    // ---- controls ----
    QWidget *pnlObjTree = nullptr;
    QWidget *pnlObjList = nullptr;
    QTabWidget *pgcObject = nullptr;
    QWidget *tabObject = nullptr;
    QWidget *tabSecurity = nullptr;
    QTreeWidget *dxObjTree = nullptr;
    QLabel *Label1 = nullptr;
    QTreeWidget *dxSecurity = nullptr;
    QWidget *pnlObjProperty = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QTreeWidget *dxObjProperty = nullptr;
    QLabel *sbObjProperty = nullptr;
    // splObjProperty: between the object list and the property panel;
    // splSQL: between the object panel and the SQL tabs. A pane collapsed to
    // nothing counts as closed.
    QSplitter *splObjProperty = nullptr;
    QSplitter *splSQL = nullptr;
    QWidget *pnlSQL = nullptr;
    QTabWidget *pgcSQL = nullptr;

    // Object tree columns.
    enum ObjTreeColumn
    {
        dxObjNameST,
        dxObjName,
        dxObjType,
        dxObjRemarks1,
        dxObjRemarks2
    };

    // ---- per SQL tab (index k = page of pgcSQL) ----
    QList<QsciScintilla *> TabEditors;
    QList<QSplitter *> TabSplitters;
    QList<QTabWidget *> TabResultPages;

    // ---- per SQL tab and result tab [k][r] ----
    // Results[k] holds the result tabs of SQL tab k in page order; a result tab is
    // added, freed and closed as one ResultTab.
    QList<QList<ResultTab>> Results;
    // The result tab [k][r], or nullptr when there is none.
    ResultTab *resultTab(int k, int r);

    // The current SQL tab and its current result tab, read anew at each call
    // (-1 when there is none).
    int currentTabIndex() const;
    int currentResultIndex() const;
    QsciScintilla *currentEditor() const;

    // ---- start, life cycle, keys (SQLChild.cpp) ----
    // Returns false when the start ended without a connection (the worksheet has
    // then closed itself).
    bool InitWorksheet();
    // The application-wide error handler, acting for the active worksheet.
    void AppException(const std::exception &error);
    void AppException(const OraDbError &error);
    void SessionError(const OraDbError &error, bool &fail);
    void SessionBarClick(QAction *button);
    void FormActivate();
    void FormDeactivate();
    bool FormCloseQuery();
    void FormClose();
    void FormResize();
    // True when the key was consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void pgcSQLChange();
    void splSQLAfterOpen();
    void splSQLAfterClose();
    void splSQLMoved();
    void splObjPropertyAfterOpen();
    void splObjPropertyAfterClose();
    void splObjPropertyMoved();
    void WaitTimerTimer();
    QString caption() const { return m_caption; }
    QString sessionBarCaption() const { return m_barCaption; }
    QAction *sessionBarButton() const { return m_barButton; }

    // ---- SQL tabs (SQLTabs.cpp) ----
    void AddSQLTab(int mode);
    void DeleteSQLTabs(int scope);
    void ClearSQLTab();
    void AdjustEditorScrollBars(QsciScintilla *editor);
    // Gutter and line numbers of an editor or text view from ShowGutter and LineNumber.
    static void applyGutterSettings(QsciScintilla *editor);
    // Layout of SQL tab k. TabSplitters[k] holds the editor above the result pages
    // and always stays visible; the layout is the visibility of TabResultPages[k]
    // (hidden: the editor fills the tab). Showing sets the editor's height from
    // EditorHeight (0: 100, unreadable: 400).
    void setResultsShown(int k, bool shown);
    bool resultsShown(int k) const;

    // ---- result tabs (SQLResults.cpp) ----
    void FreeResultTabs(int mode);
    // Closes the current result tab (0) or all result tabs (1) of SQL tab k
    // (-1: the current SQL tab).
    void CloseResultTabs(int mode, int k = -1);
    void SwitchResultView();
    void FitResultColumns(int k, int r);
    void ResultPagesResize();
    void ResultPagesChange();
    void ResultTextSelectionChanged(QsciScintilla *view);
    // Shows the grid of result [k][r] filled from its dataset, with its column
    // list; hideRowId hides the added ROWID column.
    void showResultGrid(int k, int r, bool hideRowId);
    // Sets the edit state of result [k][r] and of the main window's result
    // commands, by the statement type the result came from.
    void setResultEditState(int k, int r, int statementType);
    // Lays out the tool strip of result [k][r] by what it shows.
    void placeToolStrip(int k, int r);
    // ResultSplitters[k][r] holds the result panel beside the column list panel and
    // always stays visible; the column list is shown or hidden through this.
    void setColumnListShown(int k, int r, bool shown);

    // ---- result grid handlers (SQLResultGrid.cpp, SQLResultSort.cpp) ----
    // Binds the grid of result [k][r] to the handlers below.
    void bindGridEvents(int k, int r);
    void ResultAfterScroll();
    // True when the key was consumed.
    bool GridKeyDown(QKeyEvent *event);
    void GridKeyUp(QKeyEvent *event);
    void GridMouseDown(QMouseEvent *event);
    void GridMouseUp(QMouseEvent *event);
    void GridGetCellParams(const QModelIndex &index, ResultGrid::CellParams &params);
    void GridTitleBtnClick(int column);
    void GridTitleClick(int column);
    void GridSortMarkingChanged(int column, Qt::SortOrder order);
    void GridCellMouseClick(int column);
    void GridFillSTFilterListValues(int column);
    void GridApplyFilter();
    // Clears the selected cells of the current result to NULL (Delete).
    void ClearCellsToNull();
    void ToggleFrozenColumns();
    // The current result may be sorted on the server by its field `column`.
    bool isServerSortable(int k, int r, int column) const;
    // Asks question (one of ResultStatusText's, naming the action) before unapplied
    // edits of result [k][r] would be dropped; true when there are none or the user
    // lets them go.
    bool ConfirmDiscardResultEdits(int k, int r, const QString &question);
    // The pixel width of count "0" characters in the font.
    static int MeasureDigitsWidth(const QFont &font, int count);
    // dxFieldWidth and dxFixedCol.
    static void registerResultGridCommands();

    // ---- result editing and copying (SQLResultEdits.cpp, SQLResultCopy.cpp) ----
    void ApplyGridEdits();
    void AppendResultRecord();
    void AppendRecordCopy();
    void DeleteResultRecords();
    void SelectAllCells();
    void CopySelection();
    void CopyAllResults();
    void SelectAllResultFields();
    void CheckResultFields(int mode);
    // Panel 2 and the apply button of result [k][r] by its pending edits.
    void showPendingEdits(int k, int r);
    static void registerResultCommands();

    // ---- result export (SQLResultExport.cpp) ----
    void ExportResult();
    // The save dialog's type change: the name in its name box given the extension of
    // the picked type (empty: leave the name).
    QString dlgSaveResultTypeChange(int filterIndex, const QString &fileName) const;

    // ---- definition documents (definition/DefinitionBooks.cpp) ----
    // mode 0: the chosen tables' document; 1: the blank template.
    void WriteTableDefinitionBook(int mode);
    // Ends the running dictionary read of the table definition document.
    void CancelDictionaryQuery();
    void WriteUserDefinitionBook();

    // ---- binary fields (SQLBinaryFields.cpp) ----
    void SaveBinaryField();
    void LoadBinaryField();

    // ---- column list and result pages (SQLColumnList.cpp) ----
    void ResultPagesMouseUp(Qt::MouseButton button, const QPoint &globalPos);
    void ColumnPanelResize(QWidget *panel);
    void ColumnListEditChange(QTreeWidgetItem *item);
    void ColumnListKeyUp();
    void ColumnListMouseDown();
    void ColumnListMouseUp(Qt::MouseButton button, const QPoint &globalPos);
    // True when the key was consumed.
    bool ColumnSearchKeyDown(QComboBox *combo, int key);
    void ExecPlanButtonClick();
    // The handlers above, the pending-edit indicator and the grid's own cut and
    // paste, bound to result [k][r] (once, however often the tab is completed).
    void bindResultHandlers(int k, int r);
    // The column list's keys and mouse buttons; true when the event was consumed.
    bool columnListEvent(QObject *watched, QEvent *event);

    // ---- object browser (WorksheetBrowser.cpp, ObjectTree.cpp, ObjectTreeEvents.cpp) ----
    // Reloads the focused branch of the object tree and opens again what was open.
    void RefreshSchemaTree();
    // SelectedSchema and SelectedObject from the focused node.
    void GetSelectedObject();
    void SetObjMenuEnabled();
    void ShowObjProperty();
    void loadSchemaRoots();
    // Every user name of the database in name order: DBA_USERS, or ALL_USERS for
    // a user who may not read it.
    QStringList readUserNames();
    // Puts the children of an object-tree node into name order (each with its own
    // branch and expansion state) and focuses the one SelectedObject names.
    void SortAndSelectObjectNode(QTreeWidgetItem *node);
    // The same on a node of the security tree.
    void SortAndSelectSecurityNode(QTreeWidgetItem *node);
    // The tree upkeep after a designer or command saved a new object of a folder kind
    // (PUBLIC for public synonyms and links): the node is added to its loaded folder,
    // sorted in and focused, or the unloaded schema root is refreshed; then the
    // selection fields, the property panel and the command state follow.
    void ShowSavedObject(const QString &schema, const QString &kind, const QString &name);

    // The object tree's events.
    void dxObjTreeChangeNode();
    void dxObjTreeExpanding(QTreeWidgetItem *node);
    void dxObjTreeCollapsed(QTreeWidgetItem *node);
    // The state image of a node; -1: the tree's default.
    int dxObjTreeGetStateIndex(const QTreeWidgetItem *node) const;
    void dxObjTreeDblClick();
    // True when the key was consumed.
    bool dxObjTreeKeyDown(int key, Qt::KeyboardModifiers shift);
    void dxObjTreeMouseUp(Qt::MouseButton button, const QPoint &globalPos);
    // The hint over a node: the columns of an index, else empty. Errors are swallowed.
    QString dxObjTreeHint(QTreeWidgetItem *node);
    // The level of an object-tree node (the number of its ancestors); -1 for none.
    static int objTreeLevel(const QTreeWidgetItem *node);
    // The first child of node whose dxObjType is kind, or whose dxObjName is name;
    // nullptr when it has none or node is nullptr (so that the two chain).
    static QTreeWidgetItem *objChildOfKind(QTreeWidgetItem *node, const QString &kind);
    static QTreeWidgetItem *objChildNamed(QTreeWidgetItem *node, const QString &name);
    // A new node of the object tree with its name and kind.
    static QTreeWidgetItem *newObjNode(const QString &name, const QString &kind);
    // A table node with its two branches, each unloaded.
    static QTreeWidgetItem *newTableNode(const QString &name);
    // A schema root of the object tree, its kind folders read when it is opened.
    static QTreeWidgetItem *newSchemaRoot(const QString &user);
    // The one way to a table's "インデックス" and "フィールド" branches: a loaded TABLE
    // folder holds its tables without them (shown with the expand button) and a table
    // gets them, each unloaded, when it is first opened or asked for here. True when
    // node is a table node of an object folder (level 2) that now has its branches;
    // any other node is left alone.
    static bool EnsureTableSubFolders(QTreeWidgetItem *node);
    // The kind folders of a root by the seven existence tests; false when the schema
    // has nothing the tree shows (the root then has no expand button).
    bool buildSchemaFolders(QTreeWidgetItem *root);
    // Inserts the column name at the caret of the active SQL tab's editor.
    void InsertColumnName(const QString &name);

    // ---- property panel (browser/PropertyPanel.cpp, browser/PropertyViews.cpp) ----
    // The panel's events: a click on a column header, a double-click on a row, the
    // hint of the row at pos (list coordinates; empty: none) and the keys (true when
    // consumed).
    void dxObjPropertyColumnClick(int column);
    void dxObjPropertyDblClick();
    QString dxObjPropertyHint(const QPoint &pos);
    bool dxObjPropertyKeyDown(int key, Qt::KeyboardModifiers shift);
    // Selects the object name of the folder with that caption below the schema's root
    // in the object tree, reloading the schema first; ObjectFound tells whether it was
    // found. Without the folder or the object the schema root stays selected.
    void LocateObjectNode(const QString &schema, const QString &folderCaption, const QString &name);
    // A node for LocateTreeNode: an object of a kind folder below a schema root, or a
    // column under the "フィールド" branch of a table.
    struct ObjectNodePath
    {
        QString schema;
        QString folderCaption; // the folder's dxObjName, compared exactly
        QString folderKind;    // when not empty, the folder is found by its dxObjType instead
        QString name;
        QString column;          // when not empty, the table's column to select
        bool ignoreCase = false; // schema and object name compared in upper case
    };
    // The one walk that selects a node named from outside the tree: the schema root is
    // focused and reloaded, the folder, the object and for a column the table's column
    // branch are opened on the way, and the node found is focused with its branches
    // expanded. ObjectFound and the result tell whether it was reached; a walk that
    // stops after the root leaves the root focused, the branches opened on the way open.
    bool LocateTreeNode(const ObjectNodePath &path);
    // ---- object search (browser/ObjectSearch.cpp) ----
    // The object search dialog, modal; a search that ends it with OK but selected
    // nothing is reported.
    void ShowObjectSearch();
    // ---- table data transfer (transfer/TransferCommands.cpp) ----
    // The import dialog of the selected table, modal, after the table's existence check.
    void ShowTableImport();
    // The export dialog of the selected table, modal, when the table has a record.
    void ShowTableExport();
    // The dump-export placeholder, modal.
    void ShowExportDmp();
    // ---- user accounts, tool launchers and name lists (objcmd/AccountCommands.cpp,
    // objcmd/ToolLaunchers.cpp, objcmd/ObjectNameLists.cpp) ----
    // Unlock, lock or expire the focused user of the security tree after the checks
    // and the question; lock and unlock read the status back into its remark.
    void UnlockUserAccount();
    void LockUserAccount();
    void ExpireUserPassword();
    // The tool windows, modal, each after its own checks (objcmd/ToolWindows.h);
    // the object source and dependency launchers read ObjectSourceKind and
    // DependencySubjectKind.
    void ShowIndexMonitoring();
    void ShowAnalyze();
    void ShowObjectSource();
    void ShowDependencies();
    // Saves the names of every object of a list kind (0 tables ... 15 profiles;
    // 10 by TypeKind) to a text file the user chooses.
    void SaveObjectNames(int kind);
    void StartDebugRun(); // the debug launch (debugger/SQLChildDebug.cpp)
    // ---- security tree (SecurityTree.cpp, SecurityTreeEvents.cpp) ----
    // True while pgcObjectChange builds the roots; the expansion does nothing then.
    bool SecurityTreeBuilding = false;
    // The left pane's page changed: the first showing of the security page builds the
    // tree's root and kind folders.
    void pgcObjectChange();
    // Each opening reads the node's branch from the dictionary; a collapse drops it.
    void dxSecurityExpanding(QTreeWidgetItem *node);
    void dxSecurityCollapsed(QTreeWidgetItem *node);
    // The state image of a node; -1: the tree's default.
    int dxSecurityGetStateIndex(const QTreeWidgetItem *node) const;
    void dxSecurityDblClick();
    void dxSecurityMouseUp(Qt::MouseButton button, const QPoint &globalPos);
    // True when the key was consumed.
    bool dxSecurityKeyDown(int key, Qt::KeyboardModifiers shift);
    void dxSecurityChangeNode();
    // Reads the grantees of every open role again and opens again the sub-folders
    // that were open; the user and role designers and drops call it after a change.
    void RefreshRoleBranch();
    // The level of a security-tree node (the number of its ancestors); -1 for none.
    static int securityTreeLevel(const QTreeWidgetItem *node);

    // ---- designer openers (DesignerOpeners.cpp) ----
    // mode: the EditorMode the designer opens in.
    void OpenTableEditor(int mode);
    void OpenIndexEditor(int mode);
    void OpenSequenceEditor(int mode);
    void OpenViewEditor(int mode);
    void OpenSynonymEditor(int mode);
    void OpenFunctionEditor(int mode);
    void OpenProcedureEditor(int mode);
    void OpenTriggerEditor(int mode);
    void OpenPackageEditor(int mode);
    void OpenPackageBodyEditor(int mode);
    void OpenTypeEditor(int mode);
    void OpenClusterEditor(int mode);
    void OpenDbLinkEditor(int mode);
    void OpenUserEditor(int mode);
    void OpenRoleEditor(int mode);
    void OpenProfileEditor(int mode);

    // ---- drops and renames (objcmd/DropCommands.cpp, objcmd/RenameCommands.cpp) ----
    // Each acts on the focused node of its tree, asks, runs its statement on
    // DictQuery and brings the trees up to date.
    void DropTable();
    void DropIndex();
    void DropSequence();
    void DropView();
    void DropSynonym();
    void DropFunction();
    void DropProcedure();
    void DropTrigger();
    void DropPackage();
    void DropPackageBody();
    void DropType();
    void DropCluster();
    void DropDbLink();
    void DropUser();
    void DropRole();
    void DropProfile();
    void RenameTable();
    void RenameIndex();
    void RenameView();
    // Reads a loaded table node's index branch anew after one of its indexes went or
    // changed: the branch is replaced by an unloaded one and opened. Nothing happens
    // while the table's node is not loaded or its branches are not built yet. With
    // openTable the table's node is opened too, so the new branch is in view.
    void RebuildTableIndexBranch(const QString &owner, const QString &table, bool openTable = false);
    // Shows an object node valid (its bare name, no remark) or invalid (" （無効）"
    // after the name and "無効").
    static void markObjectStatus(QTreeWidgetItem *node, const QString &name, bool valid);

    // ---- splitting and execution (SQLExecute.cpp) ----
    bool SplitStatements();
    int GetStatementKind(const QString &text) const;
    bool IsEditableSelect(const QString &text);
    // The table that the last IsEditableSelect that returned true looked up.
    QString EditableOwner;
    QString EditableTable;
    bool PrepareExecution();
    void ExecuteSQL();
    // DictQuery opened on the DBA_ form, or on the ALL_ one when that raises; an
    // error of the second reaches the caller.
    void openDictionaryQuery(const dict::DictStatement &statement);
    // The same for a query of the caller's own.
    static void openDictionaryQuery(OraQuery *query, const dict::DictStatement &statement);
    // The table's column names in column order, quoted where needed.
    QStringList tableColumnNames(const QString &owner, const QString &table);

    // ---- cancel, commit, rollback (SQLCancel.cpp) ----
    void SetExecutingMenus(int executing);
    void CancelExecution();
    void CommitSession();
    void RollbackSession();

    // ---- table opening and re-query (SQLOpenTable.cpp) ----
    // Runs the statement in PendingSQL in a result tab of the current SQL tab and
    // always leaves PendingSQL empty.
    void OpenTableData();
    // Runs the current result tab's statement again in place.
    void RequeryResult();
    // The object tree's open commands: kind "TABLE" or "VIEW"; withConditions
    // opens the display-conditions dialog first.
    void OpenObjectData(const QString &kind, bool withConditions);
    // The display-conditions dialog for the object in SelectedSchema and
    // SelectedObject (kind "TABLE" or "VIEW"), then the statement it hands back.
    void OpenDisplayConditions(const QString &kind);
    // The copy-name commands: the focused object's name, quoted where generated SQL
    // would quote it, to the clipboard; nothing unless an object node is focused.
    void CopyObjectName();
    // Shows the display-conditions dialog modally for ConditionOwner, ConditionName
    // and ConditionKind; the dialog leaves its statement in PendingSQL. Empty until
    // the dialog is installed.
    static std::function<void(TfmSQLChild *)> ConditionDialogOpener;
    // Makes the display-conditions dialog that opener (SQLConditionOpener.cpp).
    static void installConditionDialog();
    static void registerOpenTableCommands();

    // ---- tables and views from a result, return to the conditions (SQLResultObjects.cpp) ----
    void CreateTableFromResult();
    void CreateViewFromResult();
    // Opens the display-conditions dialog again for the object behind the current
    // result and runs what it hands back in that same result tab.
    void ReturnToCondition();
    // dxRtnCondition follows result [k][r]: shown and on only for a result of the
    // display conditions.
    void showReturnToCondition(int k, int r);
    // dxResultToTbl, dxResultToView and dxRtnCondition.
    static void registerResultObjectCommands();

    // ---- explain plan (SQLExplain.cpp) ----
    // source 0: the editor's statements; 1: the current result tab's statement.
    void ExplainPlan(int source);
    static void registerExplainCommands();

    // ---- formatting, favourites and history (SQLFormat.cpp, SQLSaved.cpp) ----
    void FormatSQL();
    void AddToFavorites();
    void PreviousHistorySQL();
    void NextHistorySQL();
    static void registerFormatCommands();

    // ---- editor events and editing commands (SQLEditorEvents.cpp) ----
    // The worksheet as an editor window (code 0): its main editor is the active
    // SQL tab's editor.
    EditorHost *editorHost() override;
    // Binds the editor events of a new SQL tab's editor.
    void bindEditorEvents(QsciScintilla *editor);
    void CommentLines();
    void UncommentLines();
    static void registerEditorCommands();
    // The events of every SQL tab's editor; EditorKeyDown consumes a key by
    // setting it to 0.
    void EditorKeyDown(QsciScintilla *sender, int &key, Qt::KeyboardModifiers shift);
    void EditorKeyUp(QsciScintilla *sender, int key, Qt::KeyboardModifiers shift);
    void EditorMouseUp(QsciScintilla *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                       int y);
    void EditorSelectionChanged(QsciScintilla *sender);
    void EditorGutterClick(QsciScintilla *sender, int line, int index, Qt::KeyboardModifiers shift);
    void EditorScroll(QsciScintilla *sender, bool vertical, int scrollCode);

    // ---- code completion (SQLCompletion.cpp) ----
    // Binds the completion of a new SQL tab's editor.
    void bindCompletion(QsciScintilla *editor);

    // ---- find and replace (SQLSearch.cpp) ----
    // F3: searches again in the active SQL tab's editor through the start-up
    // instance of the find dialog.
    void SearchAgain();
    static void registerSearchCommands();

    // ---- dependents' re-marking (browser/DependentStatus.cpp) ----
    // Fills the program-wide RefObjList (browser/RefObjects.h) with the views and
    // stored units that depend on owner.name, directly or through one another; kind
    // is the code of refObjKindType. A drop or rename calls it before its statement,
    // a compile or a designer's save after; RefreshDependentStatus follows.
    void CollectDependents(const QString &owner, const QString &name, int kind);
    // Marks the loaded object nodes of the objects in RefObjList valid or invalid.
    void RefreshDependentStatus();

    // ---- compiles, index rebuild, table maintenance (objcmd/CompileCommands.cpp,
    // objcmd/MaintenanceCommands.cpp) ----
    // Each compile takes the focused object, or every object of the focused kind folder.
    void CompileViews();
    void CompileFunctions();
    void CompileProcedures();
    void CompileTriggers();
    void CompilePackages();
    void CompilePackageBodies();
    // The focused index, or every index of the focused index folder.
    void RebuildIndex();
    // 0 enables every constraint of the selected table, 1 disables them.
    void SetConstraintsEnabled(int mode);
    void TruncateTable();
    void ExpandTableNodes();
    // The selected table's or view's column names to the clipboard.
    void CopyFieldNames();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // CreateTableFromResult and CreateViewFromResult.
    void createObjectFromResult(bool view);
    // Whether the login user holds the system privilege; none when the test failed
    // (it has been reported).
    std::optional<bool> holdsPrivilege(const QString &privilege);
    void FormCreate();
    void buildControls();
    // The object tree's look and events.
    void bindObjectTree();
    // The property panel's look and events.
    void bindPropertyPanel();
    // The security tree's look and events.
    void bindSecurityTree();
    // Reads and puts in place the children of a security-tree node, as its opening
    // does, without moving the focus; an error reaches the caller and leaves the
    // node as it was.
    void loadSecurityBranch(QTreeWidgetItem *node);
    // Loads a kind folder or a table branch; an error reaches the caller.
    void loadKindFolder(QTreeWidgetItem *folder);
    void loadTableBranch(QTreeWidgetItem *branch);
    void buildResultTab(int k, int r, bool placeholder);
    void bindResultTab(int k, int r);
    // The column list panel's resizing and the column search's keys; true when the
    // event was consumed.
    bool resultControlEvent(QObject *watched, QEvent *event);
    void completeResultTab(int k); // AddSQLTab mode 3
    void appendResultTab(int k);   // AddSQLTab mode 4
    void setWorksheetCaption(int number);
    void addSessionBarButton();
    void readLayoutValues();
    void applyStartSettings();
    void closeSessionQuietly();
    void bindToolButton(QToolButton *button, const QString &item);
    // Font name (when not empty) and size (when above 0) of every SQL editor.
    void setEditorFontPart(const QString &family, int pointSize);
    // The recursive step of CollectDependents, on a query of its own.
    void CollectIndirectDependents(const QString &owner, const QString &name, const QString &kind);

    QString m_caption;
    QString m_barCaption;
    QAction *m_barButton = nullptr;
    QMdiSubWindow *m_subWindow = nullptr;
    int m_number = 0;
    bool m_started = false;
    std::unique_ptr<SqlTabDocument> m_tabDocument;
    TfmConnect *m_dialog = nullptr;
    bool m_objTreeOpen = true;
    bool m_propertyOpen = true;
    bool m_closed = false;
    bool m_active = false;
    // An ExecuteSQL batch is on the stack (its non-query runs leave ExecutingSQL unset): the
    // worksheet keeps its executing command state and refuses to close until it ends.
    bool m_batchRunning = false;
    std::unique_ptr<EditorHost> m_editorHost;
};

// The main window's active worksheet; nullptr when none is open.
TfmSQLChild *activeSQLChild();
