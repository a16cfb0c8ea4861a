#pragma once

// The type designer: VARRAY types with their bound and element type, nested-table
// types, and object types with their attributes, methods, pragmas and type body. The
// kind is held by three radios the user never sees; the layout, the window size key,
// the kind word and the tree folder follow the checked one. Attributes and methods
// are edited in the dialogs TfmUTypeAttr and TfmUTypeMethod, which work on this
// window's grids. The statements are built by TypeRules from the controls.
//
// Overloaded methods keep their own parameters: a method row and its parameter group
// in dxParameter share a key (the method's number, or an id of a row added here),
// stored in the rows' first column under Qt::UserRole.

#include "designers/code/TypeRules.h"
#include "objcmd/Designer.h"

#include <QPointer>

class OraQuery;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfmUType : public TfmDesigner
{
    Q_OBJECT
public:
    TfmUType(TfmSQLChild *worksheet, QWidget *owner);
    ~TfmUType() override;

    // ---- columns ----
    enum AttributeColumn
    {
        dxAttributeName,
        dxAttributeType,
        dxAttrSchema,
        dxAttrType,
        dxAttrSize,
        dxAttrScale,
        dxElemTypeMod,
        AttributeColumns
    };
    enum MethodColumn
    {
        dxMethodName,
        dxMethodType,
        dxMethodResult,
        dxResultOwner,
        dxResultName,
        dxResultRef,
        dxMethodPragma,
        dxMethodNo,
        MethodColumns
    };
    enum ParameterColumn
    {
        dxParamName,
        dxParamSchema,
        dxParamType,
        dxParamRef,
        dxParamDirection,
        dxParamNo,
        ParameterColumns
    };

    // ---- controls ----
    QWidget *pnlType = nullptr;
    QRadioButton *rbType1 = nullptr;
    QRadioButton *rbType2 = nullptr;
    QRadioButton *rbType3 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *edtTypeName = nullptr;
    QComboBox *cmbTypeSchema = nullptr;
    QLineEdit *dxLength = nullptr;
    QGroupBox *gbDataType = nullptr;
    QComboBox *cmbDataSchema = nullptr;
    QComboBox *cmbDataType = nullptr;
    QLineEdit *dxSize = nullptr;
    QLineEdit *dxScale = nullptr;
    QCheckBox *cbReference = nullptr;
    QGroupBox *gbAttribute = nullptr;
    QTreeWidget *dxAttribute = nullptr;
    QPushButton *btnAddA = nullptr;
    QPushButton *btnDelA = nullptr;
    QPushButton *btnEditA = nullptr;
    QGroupBox *gbMethod = nullptr;
    QTreeWidget *dxMethod = nullptr;
    QPushButton *btnAddM = nullptr;
    QPushButton *btnDelM = nullptr;
    QPushButton *btnEditM = nullptr;
    QTreeWidget *dxParameter = nullptr;   // invisible
    QsciScintilla *memTypeBody = nullptr; // invisible
    QsciScintilla *Memo1 = nullptr;       // invisible
    QsciScintilla *edtType = nullptr;     // invisible
    QsciScintilla *edtTypeBody = nullptr; // invisible

    // Written just before a dialog opens: false adds a row, true edits the focused one.
    bool EditSelected = false;

    // The kind of the checked radio (TypeRules::Kind).
    int checkedKind() const;
    // The type as the controls and grids hold it.
    TypeRules::TypeDefinition definition() const;

    void MakeSQL() override;
    DesignerSteps saveSteps() override;
    // Checks the radio of the kind the dictionary gives; edtSQL is built for that kind
    // whether or not the radio was checked already.
    void hiddenSourceStep(objcmd::HiddenSource &source) override;

    // ---- handlers ----
    // The kind radios' shared handler: the layout, the size key and the kind word by tag.
    void rbType1Click(int tag);
    void edtTypeNameChange(QObject *sender);
    void cmbDataSchemaChange();
    void cmbDataTypeChange();
    void btnAddAClick();
    void btnEditAClick();
    void btnDelAClick();
    void btnAddMClick();
    void btnEditMClick();
    void btnDelMClick();

    // ---- what the dialogs use ----
    // A dialog's OK changed the definition.
    void markModified();
    // The key of a method row, and a fresh key for a row the method dialog adds.
    static QString methodKey(const QTreeWidgetItem *methodRow);
    QString newMethodKey();
    // The parameter group of a method row's key, or nullptr.
    QTreeWidgetItem *parameterGroup(const QString &key) const;
    // Edit and delete follow the rows of their grid.
    void updateGridButtons();

protected:
    void setupControls(int mode) override;
    void loadDefinition(int mode) override;
    bool checkSave(const QString &name) override;
    void stepDone(const DesignerStep &step) override;
    void updateTree(const QString &schema, const QString &name, bool created) override;
    QString targetSchema() const override;
    QString createQuestion() const override;

private:
    void buildControls();
    void check(QRadioButton *radio);
    void fillDataLists();
    void fillBuiltins();
    void applyElementRule();
    void loadCollection(const QString &owner, const QString &name, OraQuery *aux);
    void loadObject(const QString &owner, const QString &name, OraQuery *aux);
    // Reads a statement on the auxiliary query as a read of the definition.
    std::optional<objcmd::DictRows> readAux(OraQuery *aux, const dict::DictStatement &statement);

    QString m_typeRan;
    QString m_bodyRan;
    int m_newKeys = 0;
};

namespace TypeDesigner {
// Registers the designer and the VARRAY, nested-table and object-type commands, each
// writing the worksheet's TypeKind before it opens the designer.
void registerCommands();
// A box for a whole number (bound, size, scale): right-aligned, digits only.
QLineEdit *numberEdit(QWidget *parent, const char *name);
// A size or scale box in the state the element type asks for.
void applyBox(QLineEdit *box, TypeRules::BoxState state);
// The " データ型 " group the designer and the attribute dialog share: schema, type, size,
// scale (locked until a type allows it) and the REF box (off until a user type is chosen).
QGroupBox *dataTypeGroup(QWidget *parent, QComboBox *&schema, QComboBox *&type, QLineEdit *&size,
                         QLineEdit *&scale, QCheckBox *&reference);
// The attribute and method dialogs' OK and キャンセル, on the right; neither takes Return by
// itself when focused.
QHBoxLayout *okCancelRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel);
} // namespace TypeDesigner
