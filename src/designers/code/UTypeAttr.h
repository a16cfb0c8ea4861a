#pragma once

// The type designer's attribute dialog: adds an attribute to the designer's grid, or
// edits or shows the focused one. It works on the designer's dxAttribute directly and
// reads type owners and type names on the worksheet's DictQuery.

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TfmUType;

class TfmUTypeAttr : public QDialog
{
    Q_OBJECT
public:
    // Created per click with the designer as owner; runs its creation at once.
    explicit TfmUTypeAttr(TfmUType *designer);
    ~TfmUTypeAttr() override;

    QLineEdit *edtAttrName = nullptr;
    QLineEdit *edtObjSchema = nullptr;
    QLineEdit *edtObjName = nullptr;
    QGroupBox *gbDataType = nullptr;
    QComboBox *cmbDataSchema = nullptr;
    QComboBox *cmbDataType = nullptr;
    QLineEdit *dxSize = nullptr;
    QLineEdit *dxScale = nullptr;
    QCheckBox *cbReference = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void cmbDataSchemaChange();
    void cmbDataTypeChange();
    void edtAttrNameChange();
    void btnOKClick();

private:
    void FormCreate();
    void fillTypes(const QString &schema);
    void applyTypeRule();

    QPointer<TfmUType> m_designer;
    QTreeWidgetItem *m_row = nullptr; // the edited row
};

// The open attribute dialog; cleared when it closes.
extern QPointer<TfmUTypeAttr> fmUTypeAttr;
