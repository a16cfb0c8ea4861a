#pragma once

// The index designer: creates an index on a table or a cluster, and shows an existing
// one. There is no edit mode: an index is never altered here. Its statement comes from
// IndexRules over the definition its controls hold.

#include "designers/schema/IndexRules.h"
#include "objcmd/Designer.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

class TfmIndex : public TfmDesigner
{
    Q_OBJECT
public:
    TfmIndex(TfmSQLChild *worksheet, QWidget *owner);
    ~TfmIndex() override;

    static void registerDesigner();
    // The designer and the main window's index commands, which open it on the active
    // worksheet (dxRefTableIdx: the index picked under a table).
    static void registerCommands();

    // The columns of dxIndex.
    enum Column
    {
        dxIndexColName = 0,
        dxIndexDataType = 1,
        dxIndexOrder = 2
    };

    // ---- controls ----
    QWidget *pnlIndexName = nullptr;
    QLineEdit *edtIndexName = nullptr;
    QComboBox *cmbSchema1 = nullptr;
    QComboBox *cmbTableSpace = nullptr;
    QRadioButton *rbIndexType1 = nullptr;
    QRadioButton *rbIndexType2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QComboBox *cmbSchema2 = nullptr;
    QComboBox *cmbTableName = nullptr;
    QLabel *Label18 = nullptr;
    QTreeWidget *dxIndex = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QWidget *pnlIdxOption = nullptr;
    QCheckBox *cbIdxOp1 = nullptr;
    QCheckBox *cbIdxOp2 = nullptr;
    QCheckBox *cbIdxOp3 = nullptr;
    QCheckBox *cbIdxOp4 = nullptr;

    IndexRules::IndexDefinition definition() const;

    void MakeSQL() override;
    DesignerSteps saveSteps() override;

    // ---- handlers ----
    // A click on a cell of the grid (row and column of the cell).
    void dxIndexClick(int row, int column);
    void cbIdxOpClick(IndexRules::Option option);
    void rbIndexType1Click();
    void cmbSchema2Change();
    void cmbTableNameChange();
    void FormResize();

protected:
    void setupControls(int mode) override;
    void loadDefinition(int mode) override;
    void layoutControls() override;
    bool checkSave(const QString &name) override;
    void updateTree(const QString &schema, const QString &name, bool created) override;
    QString targetSchema() const override;

private:
    void buildControls();
    bool clusterTarget() const;
    bool enterprise() const;
    // The grid's rows as columns of the definition, and back.
    QList<IndexRules::IndexColumn> gridColumns() const;
    void setGridColumns(const QList<IndexRules::IndexColumn> &columns);
    // The target's owners, its tables or clusters, and its columns (all without
    // orders), each read as a pick list.
    void fillOwners();
    void fillTargets();
    void fillAllColumns();
    // The order column is shown for a table target only.
    void showOrderColumn();
    void setTargetKindControls();
    bool isReference() const;
};
