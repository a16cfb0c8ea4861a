#pragma once

// The type designer's method dialog: a method's name, kind, parameters, return type
// and RESTRICT_REFERENCES flags, and the type body that all methods share. It works on
// the designer's dxMethod, dxParameter and memTypeBody directly: the parameter group
// it reads and rewrites is the one of the method row's key, so that overloads keep
// their own parameters.

#include <QDialog>
#include <QPointer>

class OraQuery;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;
class TfmUType;

class TfmUTypeMethod : public QDialog
{
    Q_OBJECT
public:
    // Created per click with the designer as owner; runs its creation at once.
    explicit TfmUTypeMethod(TfmUType *designer);
    ~TfmUTypeMethod() override;

    enum ParamColumn
    {
        dxParamName,
        dxParamSchema,
        dxParamType,
        dxParamRef,
        dxParamDirection,
        dxParamNo,
        ParamColumns
    };

    QTabWidget *pgcMethod = nullptr;
    QWidget *tabGeneral = nullptr;
    QWidget *tabBody = nullptr;
    QWidget *tabPragma = nullptr;
    QLineEdit *edtMethodName = nullptr;
    QLineEdit *edtObjSchema = nullptr;
    QLineEdit *edtObjName = nullptr;
    QComboBox *cmbMethodType = nullptr;
    QLineEdit *edtMethodNo = nullptr; // invisible
    QTreeWidget *dxParam = nullptr;
    QComboBox *cmbSchema = nullptr;
    QComboBox *cmbType = nullptr;
    QCheckBox *cbReference = nullptr;
    QLabel *lblMethodName = nullptr;
    QsciScintilla *edtTypeBody = nullptr;
    QCheckBox *cbWnds = nullptr;
    QCheckBox *cbWnps = nullptr;
    QCheckBox *cbRnds = nullptr;
    QCheckBox *cbRnps = nullptr;
    QMenu *dxMethodPopup = nullptr;
    QAction *dxDelete = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // The text of the focused name cell when its editing began, and the schema the
    // parameter type list was last loaded for.
    QString LastCellText;
    QString LastSchema;

    // The schema list of cmbSchema and the parameter schema column, and the
    // parameter type list of the type column.
    QStringList schemaList() const { return m_schemas; }
    QStringList parameterTypeList() const { return m_paramTypes; }

    // Whether the focused row's cell of the column can be edited now.
    bool cellEditable(const QTreeWidgetItem *row, int column) const;
    void UpdateParamEditors();
    void cmbMethodTypeChange();
    void cmbSchemaChange();
    void edtMethodNameChange();
    void dxParamEdited(QTreeWidgetItem *row, int column);
    void dxDeleteClick();
    void btnOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    QString keyName() const;
    bool isNewRow(const QTreeWidgetItem *row) const;
    void appendNewRow();
    void fillReturnBuiltins();
    QStringList typeNames(OraQuery *query, const QString &schema);

    QPointer<TfmUType> m_designer;
    QTreeWidgetItem *m_row = nullptr; // the edited method row
    QStringList m_schemas;
    QStringList m_paramTypes;
    bool m_updating = false;
};

// The open method dialog; cleared when it closes.
extern QPointer<TfmUTypeMethod> fmUTypeMethod;
