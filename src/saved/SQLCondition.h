#pragma once

// The display-conditions dialog: opens one table or view with a WHERE and an ORDER
// BY built in grids. Each query tab holds a condition tree and a sort list; all tabs
// are kept in the object's folder of saved conditions and come back the next time
// the same object of the same host and SID is opened. "実行" leaves the current
// tab's statement for the worksheet that opened the dialog, which runs it after the
// dialog has closed.

#include "saved/ConditionGrids.h"
#include "saved/ConditionTree.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class OraQuery;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;

// What the dialog takes from the worksheet that opens it. The worksheet is passed
// in, never looked up as the active window: a modal dialog has the focus.
struct ConditionTarget
{
    QString owner; // ConditionOwner
    QString name;  // ConditionName
    QString kind;  // ConditionKind: "TABLE"; anything else counts as a view
    QString host;  // ConnectHost
    QString sid;   // ConnectSID
    // The worksheet's dictionary query: the column list and the data types.
    OraQuery *dictQuery = nullptr;
};

// One query tab: its file name, its two grids with their panels, frames, buttons and
// columns, and the tab's recent values.
class ConditionTab : public QWidget
{
    Q_OBJECT
public:
    explicit ConditionTab(QWidget *parent = nullptr);

    // The tab as data, and replaced by data (rows, sort rows, recent values).
    Conditions::TabContent content() const;
    void setContent(const Conditions::TabContent &content);
    // Posts the text being typed in either grid.
    void endEdits();

    // Invisible; holds the name of the tab's saved file, empty when it has none.
    QLabel *TabFileLabel = nullptr;
    QWidget *WherePanel = nullptr;
    QGroupBox *WhereGroupBox = nullptr;
    QToolButton *WhereAddButton = nullptr;
    QToolButton *WhereDeleteButton = nullptr;
    QToolButton *WhereAddChildButton = nullptr;
    QToolButton *WhereUpButton = nullptr;
    QToolButton *WhereDownButton = nullptr;
    ConditionGrid::GridView *WhereGrid = nullptr;
    ConditionGrid::WhereModel *WhereModel = nullptr;
    // The tree's columns are the model's: these are their editors.
    ConditionGrid::CodeDelegate *WhereConnectorColumn = nullptr;
    ConditionGrid::PickDelegate *WhereFieldColumn = nullptr;
    ConditionGrid::CodeDelegate *WhereOperatorColumn = nullptr;
    ConditionGrid::PickDelegate *WhereValueColumn = nullptr;
    static constexpr int WhereNodeNoColumn = ConditionGrid::WhereModel::NodeNo;
    QSplitter *OrderSplitter = nullptr;
    QWidget *OrderPanel = nullptr;
    QGroupBox *OrderGroupBox = nullptr;
    QToolButton *OrderAddButton = nullptr;
    QToolButton *OrderDeleteButton = nullptr;
    QToolButton *OrderUpButton = nullptr;
    QToolButton *OrderDownButton = nullptr;
    ConditionGrid::GridView *OrderGrid = nullptr;
    ConditionGrid::OrderModel *OrderModel = nullptr;
    ConditionGrid::PickDelegate *OrderFieldColumn = nullptr;
    ConditionGrid::CodeDelegate *OrderSortColumn = nullptr;
    ConditionGrid::CodeDelegate *OrderNullColumn = nullptr;

    // The field drop-downs' names, in column order.
    QStringList FieldItems;
    // The value drop-down: at most ten, newest first.
    QStringList RecentValues;
};

class TfmSQLCondition : public QDialog
{
    Q_OBJECT
public:
    // FormCreate. A dictionary error of the column list is thrown (the dialog is then
    // not shown); so is a condition file that cannot be read.
    explicit TfmSQLCondition(const ConditionTarget &target, QWidget *parent = nullptr);
    ~TfmSQLCondition() override;

    // Shows the dialog modally for target; the statement "実行" left, empty when the
    // dialog was cancelled. Errors reach the application's error box.
    static QString showFor(const ConditionTarget &target, QWidget *parent);

    // The statement "実行" handed over; empty until then.
    QString PendingSQL;

    QString ObjectOwner;
    QString ObjectName;
    bool IsView = false;
    // The object's folder of saved conditions; empty when the names give no safe
    // folder (nothing is then saved).
    QString ConditionFolder;

    // ---- the current tab ----
    ConditionTab *currentTab() const;
    ConditionTab *tabAt(int page) const;
    int pageCount() const;

    // ---- methods ----
    QString BuildConditionSQL();
    // Writes every tab with rows; false (with the error shown) when a write failed.
    bool SaveConditions();
    void LoadConditions();

    // ---- handlers ----
    void dxAddTabClick();
    void dxDelTabClick();
    void dxExecuteClick();
    void btnCancelClick();
    void dxShowSQLClick();
    void pgcQueryChange();
    void dxSort1Click(int tag);
    void dxCopyClick();
    void dxPasteClick();
    void dxAddWhereClick();
    void dxAddWhereChildClick();
    void dxDelWhereClick();
    void dxUpWhereClick();
    void dxDownWhereClick();
    void dxAddOrderClick();
    void dxDelOrderClick();
    void dxUpOrderClick();
    void dxDownOrderClick();
    void dxToWhereClick();
    void dxToOrderClick();
    // A column dropped on the current tab's grids.
    void WhereGridDragDrop(const QString &column);
    void OrderGridDragDrop(const QString &column);
    void WhereGridEdited(const QModelIndex &index);
    void OrderGridEdited();
    // The popups at a global position.
    void WhereGridMouseUp(const QPoint &globalPos);
    void OrderGridMouseUp(const QPoint &globalPos);
    void dxColListMouseUp(const QPoint &globalPos);

    // ---- controls ----
    QToolBar *dxSqlConditionMenu = nullptr;
    QSplitter *splColList = nullptr;
    QWidget *pnlColList = nullptr;
    QTreeWidget *dxColList = nullptr;
    QTabWidget *pgcQuery = nullptr;
    QSplitter *splBuildSQL = nullptr;
    QWidget *pnlBuildSQL = nullptr;
    QsciScintilla *edtBuildSQL = nullptr;
    QWidget *pnlButton = nullptr;
    QPushButton *btnShowSQL = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *dxSqlConditionPopup = nullptr;
    QMenu *dxColListPopup = nullptr;
    QAction *dxAddTab = nullptr;
    QAction *dxDelTab = nullptr;
    QAction *dxShowSQL = nullptr;
    QAction *dxCopy = nullptr;
    QAction *dxPaste = nullptr;
    QAction *dxAddWhere = nullptr;
    QAction *dxDelWhere = nullptr;
    QAction *dxAddWhereChild = nullptr;
    QAction *dxUpWhere = nullptr;
    QAction *dxDownWhere = nullptr;
    QAction *dxAddOrder = nullptr;
    QAction *dxDelOrder = nullptr;
    QAction *dxUpOrder = nullptr;
    QAction *dxDownOrder = nullptr;
    QAction *dxToWhere = nullptr;
    QAction *dxToOrder = nullptr;
    QAction *dxSort1 = nullptr;
    QAction *dxSort2 = nullptr;

    // The dxColList columns.
    enum ColListColumn
    {
        dxColName,
        dxColID
    };

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void loadColumns();
    ConditionTab *createTab(const QString &caption, const QString &fileName, int valueWidth);
    // The column node of dxColList being dragged or focused; nullptr for the root.
    QTreeWidgetItem *focusedColumn() const;
    // BuildConditionSQL with its errors shown; false when it failed.
    bool rebuild(QString *sql = nullptr);
    bool acceptsColumnDrop(const QDropEvent *event) const;
    void selectWhereRow(const QModelIndex &index);
    void selectOrderRow(int row);
    void fitConnector(ConditionTab *tab);
    void FormClose();

    ConditionTarget m_target;
    Conditions::CopiedTab m_copied;
    // Every page ever made in this opening, hidden ones included.
    QList<ConditionTab *> m_tabs;
    // The object's columns in column order: the field drop-downs' names.
    QStringList m_columnNames;
    // Tabs made or switched by the dialog itself: no statement for each step.
    bool m_building = false;
    // Closing: edits still being typed are posted, but nothing is built or saved.
    bool m_closing = false;
};

// Installed as the worksheet's display-conditions opener.
extern TfmSQLCondition *fmSQLCondition;
