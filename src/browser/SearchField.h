#pragma once

// The column list of the object search: the table columns whose name matches a
// pattern, narrowed by schema and table, sorted by any column, and a listed column
// selected in the worksheet's object tree.

#include "browser/ObjectSearchRules.h"

#include <QAbstractTableModel>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class TfmObjSearch;
namespace dict {
struct DictStatement;
}
class TfmSQLChild;

// The rows of dxFields: "No." counts the rows from the top, the other columns are the
// sort keys 0 to 7; "Not Null" is a check shown for NULLABLE "N".
class FieldListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        dxColNo,
        dxSchema,
        dxTable,
        dxColName,
        dxDataType,
        dxDataSize,
        dxDataScale,
        dxNull,
        dxDefaultData,
        ColumnCount
    };
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QList<objsearch::FieldRow> &rows() const { return m_rows; }
    void setRows(QList<objsearch::FieldRow> rows);

private:
    QList<objsearch::FieldRow> m_rows;
};

class TfmSearchField : public QDialog
{
    Q_OBJECT
public:
    // Reads the dialog's schema, pattern and case option and runs the first search.
    explicit TfmSearchField(TfmObjSearch *dialog);

    QLabel *Label1 = nullptr;
    QComboBox *cmbSchema = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cmbTable = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *edtFieldName = nullptr;
    QPushButton *btnSearch = nullptr;
    QCheckBox *cbOption1 = nullptr;
    QTreeView *dxFields = nullptr;
    FieldListModel *fields = nullptr;
    QPushButton *btnTreeSearch = nullptr;
    QPushButton *btnClose = nullptr;

    int rowCount() const { return fields->rowCount(); }
    // The first search reached the error sink.
    bool searchFailed() const { return m_searchFailed; }

    void cmbSchemaChange();
    void btnSearchClick();
    void dxFieldsColumnClick(int column);
    void btnTreeSearchClick();

    // The closing rules: back to the dialog, or after a tree search its end.
    void done(int result) override;

    static const QString &notChosen();

private:
    void FormCreate();
    // Runs the column statement and fills the list; false when the statement failed
    // (reported) or listed nothing, which leaves the list as it was.
    bool runSearch(const dict::DictStatement &statement);
    void fillTables(const QString &owner);

    TfmObjSearch *m_dialog;
    TfmSQLChild *m_worksheet;
    bool TreeSearchDone = false;
    bool ColumnFound = false;
    bool m_searchFailed = false;
    bool m_closed = false;
};

extern TfmSearchField *fmSearchField;
