#pragma once

// The cluster designer: creates an index or hash cluster with its key columns, changes
// the SIZE of an existing one (edit mode, through btnCreate captioned "適用", the form
// staying open), and shows one. Created hidden in reference mode, it leaves the
// complete CREATE CLUSTER text in edtSQL for the object source window. Its statements
// come from ClusterRules over the definition its controls hold.

#include "designers/schema/ClusterRules.h"
#include "objcmd/Designer.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableWidget;

class TfmCluster : public TfmDesigner
{
    Q_OBJECT
public:
    TfmCluster(TfmSQLChild *worksheet, QWidget *owner);
    ~TfmCluster() override;

    static void registerDesigner();
    static void registerCommands();

    // The columns of dxClusterKey.
    enum Column
    {
        dxName = 0,
        dxDataType = 1,
        dxSize = 2,
        dxScale = 3
    };

    // ---- controls ----
    QWidget *pnlClusterName = nullptr;
    QLineEdit *edtClusterName = nullptr;
    QComboBox *cmbSchema = nullptr;
    QComboBox *cmbTblSpace = nullptr;
    QLineEdit *dxClusterSize = nullptr;
    QComboBox *cmbSizeByte = nullptr;
    QRadioButton *rbClusterType1 = nullptr;
    QRadioButton *rbClusterType2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *dxHashKeyCnt = nullptr;
    QRadioButton *rbHashFunc1 = nullptr;
    QRadioButton *rbHashFunc2 = nullptr;
    QLineEdit *edtHashExpression = nullptr;
    QWidget *pnlClusterKey = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QTableWidget *dxClusterKey = nullptr;
    QMenu *dxClusterPopup = nullptr;
    QAction *dxDelete = nullptr;

    // The focused cell's text and the row's type when its editor started.
    QString PrevCellValue;
    QString PrevDataType;

    ClusterRules::ClusterDefinition definition() const;
    // The key rows of the grid (all rows; the last is the blank one).
    QList<ClusterRules::ClusterKey> gridKeys() const;

    void MakeSQL() override;
    DesignerSteps saveSteps() override;

    // ---- handlers ----
    // A cell editor starts on the focused cell.
    void dxClusterKeyEditing(int row, int column);
    void dxClusterKeyEdited(int row, int column);
    void UpdateKeyEditors();
    void dxDeleteClick();
    void rbClusterType1Click();
    void rbHashFunc1Click();

protected:
    void setupControls(int mode) override;
    void loadDefinition(int mode) override;
    bool checkSave(const QString &name) override;
    void updateTree(const QString &schema, const QString &name, bool created) override;
    QString targetSchema() const override;
    QString createQuestion() const override;

private:
    void buildControls();
    void appendBlankRow();
    void setRow(int row, const ClusterRules::ClusterKey &key);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    void markChanged();
    void updateHashControls();
    bool locked() const;
};
