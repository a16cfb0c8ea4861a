#pragma once

// The table selection of the table definition document: which tables go into it,
// where the workbook is saved, and whether it gets a cover, a constraint block and an
// index block. On OK it leaves the checked rows in the worksheet's TeigiTables and
// the path in TeigiFilePath, and stores the three options.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class TfmSQLChild;

class TfmTableSelect2 : public QDialog
{
    Q_OBJECT
public:
    explicit TfmTableSelect2(TfmSQLChild *worksheet);
    ~TfmTableSelect2() override;

    // The list's columns.
    enum Column
    {
        dxCheck,
        dxTable,
        dxLastDDL,
        dxSchema
    };

    QLabel *Label2 = nullptr;
    QLineEdit *edtFilePath = nullptr;
    QPushButton *btnConfirm = nullptr;
    QCheckBox *cbObject4 = nullptr;
    QCheckBox *cbObject1 = nullptr;
    QCheckBox *cbObject2 = nullptr;
    QTreeWidget *dxTableList = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cmbSchema = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *cmbTable = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *dxTblSel2Popup = nullptr;

    void btnConfirmClick();
    void btnOKClick();
    void btnAddClick();
    void cmbSchemaChange();
    void dxChecksItClick();
    void dxCheckOutClick();

    // Whether row's check is on ("True").
    bool isChecked(int row) const;

private:
    void FormCreate();
    void fillTables(const QString &schema);

    TfmSQLChild *m_worksheet;
    bool m_objectLevel = false;
};

extern TfmTableSelect2 *fmTableSelect2;
