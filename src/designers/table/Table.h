#pragma once

// The table designer: creates, alters and shows one table in the designer frame.
// The definition lives in a TableDefinition (columns, constraints with their column
// lists, cluster mapping, loaded copies); the grids are thin views over it, and every
// grid rule is an operation of the definition. The window reads the dictionary for
// its pick lists, shows refusals where the checks point, runs the statements the
// builder returns through the frame's steps and keeps the object tree up to date.

#include "designers/table/TableChecks.h"
#include "designers/table/TableDefinition.h"
#include "designers/table/TableGrids.h"
#include "designers/table/TableTeigi.h"
#include "objcmd/Designer.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QTabWidget;
class QToolButton;
class QTreeWidgetItem;

class TfmTable : public TfmDesigner
{
    Q_OBJECT
public:
    TfmTable(TfmSQLChild *worksheet, QWidget *owner);
    ~TfmTable() override;

    // Registers the designer with the designers' factory.
    static void registerDesigner();
    // The designer and the main window's table commands (new, create, create-like,
    // edit, reference), which open it on the active worksheet.
    static void registerCommands();

    // ---- controls ----
    QWidget *pnlTable = nullptr;
    QLineEdit *edtTblName = nullptr;
    QComboBox *cmbTblSchema = nullptr;
    QComboBox *cmbTblSpace = nullptr;
    QLineEdit *edtTblRemarks = nullptr;
    QCheckBox *cbAbstractionType = nullptr;
    QTabWidget *pgcTable = nullptr;
    QWidget *tabTable = nullptr;
    QWidget *tabConstraint = nullptr;
    QWidget *tabCluster = nullptr;
    QGroupBox *grpTable = nullptr; // " フィールド "
    tabledesign::GridView *dxTable = nullptr;
    QToolButton *btnUp = nullptr;
    QToolButton *btnDown = nullptr;
    QToolButton *btnDelRow = nullptr;
    QToolButton *btnLoadTeigi = nullptr;
    QGroupBox *GroupBox3 = nullptr; // " テーブルの制約 "
    tabledesign::GridView *dxConst = nullptr;
    QGroupBox *GroupBox4 = nullptr; // " 制約の定義 "
    tabledesign::GridView *dxConstCol = nullptr;
    QToolButton *btnDelConst = nullptr;
    QCheckBox *cbCluster = nullptr;
    QComboBox *cmbClusterSchema = nullptr;
    QComboBox *cmbClusterName = nullptr;
    tabledesign::GridView *dxCluster = nullptr;
    // The builder's hidden buffers beside the preview.
    QPlainTextEdit *edtTable = nullptr;
    QPlainTextEdit *edtComment = nullptr;
    QMenu *dxTablePopup = nullptr;
    QAction *dxDelete = nullptr;

    // ---- the form's state ----
    // The loaded table is a global temporary table (the object source window reads it).
    bool GlobalTemporary = false;
    // The sheets of a definition workbook and the one chosen (-1: cancelled).
    QStringList SheetNames;
    int SheetIndex = -1;

    // The definition the grids show.
    TableDesign::TableDefinition &definition() { return m_definition; }
    const TableDesign::TableDefinition &definition() const { return m_definition; }

    // ---- the grids' way back to the form ----
    bool cellEditable(tabledesign::Grid grid, int row, int column) const;
    void cellEdited(tabledesign::Grid grid, int row, int column, const QString &value);
    // A cell editor starts: the values the edit handlers compare with are taken.
    void editStarting(tabledesign::Grid grid, int row, int column);

    void MakeSQL() override;
    DesignerSteps saveSteps() override;
    // Tells the object source window whether the table is a global temporary table.
    void hiddenSourceStep(objcmd::HiddenSource &source) override;

    // ---- handlers ----
    void FormShow();
    void btnUpClick();
    void btnDownClick();
    void btnDelRowClick();
    void btnDelConstClick();
    // Reads one table of a table definition workbook into the designer.
    void btnLoadTeigiClick();
    void dxDeleteClick();
    void cbAbstractionTypeClick();
    void cbClusterClick();
    void cmbClusterSchemaChange();
    void cmbClusterNameChange();
    void dxTableMouseDown(const QModelIndex &index);
    void gridMouseUp(Qt::MouseButton button, const QPoint &globalPos);

    // Case-insensitive comparison of two column names (the pick lists' order).
    static int CompareColumnNames(const QString &a, const QString &b);

protected:
    void setupControls(int mode) override;
    void loadDefinition(int mode) override;
    bool checkSave(const QString &name) override;
    void stepDone(const DesignerStep &step) override;
    void updateTree(const QString &schema, const QString &name, bool created) override;
    QString targetSchema() const override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildGrids();
    void fitGridColumns();
    tabledesign::GridView *newGrid(tabledesign::Grid grid, tabledesign::GridModel **model, QWidget *parent);
    // The header controls into the definition, and the definition into every control.
    void readControls();
    void showDefinition();
    // After a rule of the definition ran: Modified, the views, the preview.
    void afterRule();
    void markChanged();
    void showCheckResult(const TableDesign::CheckResult &result);
    void selectRow(tabledesign::GridView *grid, int row);
    void addIndexNodes(QTreeWidgetItem *root, const QString &schema);
    void reloadBranch(QTreeWidgetItem *branch);
    std::optional<objcmd::DictRows> handlerRead(const dict::DictStatement &statement);
    TableDesign::DictRead handlerReader();
    QStringList treeSchemas() const;
    TableDesign::GridFocus gridFocus() const;
    // The workbook read completely into data (the sheet chosen, the book closed, the
    // cursor restored) before anything touches the designer.
    enum class TeigiOutcome
    {
        Read,
        Cancelled,
        FormatError,
        Failed
    };
    TeigiOutcome readTeigiBook(const QString &path, TableDesign::TeigiTable &table, QString &error);

    TableDesign::TableDefinition m_definition;
    tabledesign::GridModel *m_tableModel = nullptr;
    tabledesign::GridModel *m_constModel = nullptr;
    tabledesign::GridModel *m_constColModel = nullptr;
    tabledesign::GridModel *m_clusterModel = nullptr;
};
