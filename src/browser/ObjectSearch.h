#pragma once

// The object search dialog: finds an object of a chosen kind and name in a schema of
// the worksheet's object tree and selects it, or hands a column pattern to the column
// list (SearchField.h). It remembers the last search under the key ObjSearch.

#include <QComboBox>
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TfmSQLChild;

// A combo box that says when its list drops down.
class DropDownComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void droppedDown();
};

class TfmObjSearch : public QDialog
{
    Q_OBJECT
public:
    explicit TfmObjSearch(TfmSQLChild *worksheet);

    // The key below the program's registry key and its values.
    static QString registryKey();

    QLabel *Label1 = nullptr;
    QComboBox *cmbSchema = nullptr;
    QLabel *Label3 = nullptr;
    DropDownComboBox *cmbObjectType = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cmbObject = nullptr;
    QLineEdit *edtFieldName = nullptr;
    QCheckBox *cbOption1 = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnCancel = nullptr;

    // The worksheet the dialog searches; nullptr once it is gone.
    TfmSQLChild *worksheet() const { return m_worksheet; }

    void cmbSchemaChange();
    void cmbObjectTypeDropDown();
    void btnSearchClick();

private:
    void FormCreate();
    // Shows the edit for kind 0, the name list for the others.
    void showNameControl();
    // Fills cmbObject for the schema and kind shown; a dictionary error is reported.
    void fillNameList();
    void storeSearch(const QString &name);
    void searchColumns();
    void searchObject();

    QPointer<TfmSQLChild> m_worksheet;
    QString PreviousObjectName;
};

// The dialog while ShowObjectSearch shows it.
extern TfmObjSearch *fmObjSearch;
