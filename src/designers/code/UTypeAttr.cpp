#include "designers/code/UTypeAttr.h"

#include "core/IdentifierQuoting.h"
#include "designers/code/TypeRules.h"
#include "designers/code/UType.h"
#include "designers/schema/ValueEdit.h"
#include "dictionary/TableDesignerStatements.h"
#include "objcmd/DictReader.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace TypeRules;

QPointer<TfmUTypeAttr> fmUTypeAttr;

namespace {

// Reads a pick list on the worksheet's DictQuery; an error goes to the worksheet.
std::optional<objcmd::DictRows> readList(TfmUType *designer, const dict::DictStatement &statement)
{
    TfmSQLChild *ws = designer ? designer->worksheet() : nullptr;
    if (!ws)
        return std::nullopt;
    try {
        return objcmd::readDictionary(ws->DictQuery, statement);
    } catch (const std::exception &error) {
        ws->AppException(error);
        return std::nullopt;
    }
}

} // namespace

TfmUTypeAttr::TfmUTypeAttr(TfmUType *designer) : QDialog(designer), m_designer(designer)
{
    setObjectName(QStringLiteral("fmUTypeAttr"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowTitle(QStringLiteral("属性"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    fmUTypeAttr = this;

    auto *layout = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    const auto label = [this](const char *name, const QString &caption) {
        auto *l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    edtAttrName = new QLineEdit(this);
    edtAttrName->setObjectName(QStringLiteral("edtAttrName"));
    edtObjSchema = new QLineEdit(this);
    edtObjSchema->setObjectName(QStringLiteral("edtObjSchema"));
    setEditLocked(edtObjSchema, true);
    edtObjSchema->setFocusPolicy(Qt::NoFocus);
    edtObjName = new QLineEdit(this);
    edtObjName->setObjectName(QStringLiteral("edtObjName"));
    setEditLocked(edtObjName, true);
    edtObjName->setFocusPolicy(Qt::NoFocus);
    head->addWidget(label("Label1", QStringLiteral("属性名 ： ")), 0, 0);
    head->addWidget(edtAttrName, 0, 1);
    head->addWidget(label("Label2", QStringLiteral("オブジェクト・スキーマ ： ")), 1, 0);
    head->addWidget(edtObjSchema, 1, 1);
    head->addWidget(label("Label3", QStringLiteral("オブジェクト名 ： ")), 2, 0);
    head->addWidget(edtObjName, 2, 1);
    head->setColumnStretch(1, 1);
    layout->addLayout(head);

    gbDataType = TypeDesigner::dataTypeGroup(this, cmbDataSchema, cmbDataType, dxSize, dxScale, cbReference);
    layout->addWidget(gbDataType);
    layout->addStretch(1);

    layout->addLayout(TypeDesigner::okCancelRow(this, btnOK, btnCancel));

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmbDataSchema, &QComboBox::activated, this, [this] { cmbDataSchemaChange(); });
    connect(cmbDataType, &QComboBox::activated, this, [this] { cmbDataTypeChange(); });
    connect(edtAttrName, &QLineEdit::textEdited, this, [this] { edtAttrNameChange(); });
    connect(edtAttrName, &QLineEdit::editingFinished, this, [this] { edtAttrNameChange(); });

    resize(366, 260);
    FormCreate();
}

TfmUTypeAttr::~TfmUTypeAttr()
{
    if (fmUTypeAttr == this)
        fmUTypeAttr = nullptr;
}

void TfmUTypeAttr::fillTypes(const QString &schema)
{
    cmbDataType->clear();
    if (schema == kNoSchema) {
        cmbDataType->addItems(builtinTypes());
        cmbDataType->setCurrentIndex(0);
        return;
    }
    if (const std::optional<objcmd::DictRows> types = readList(m_designer, dict::typeNames(schema)))
        for (qsizetype i = 0; i < types->size(); ++i)
            cmbDataType->addItem(types->value(i, QStringLiteral("TYPE_NAME")));
    cmbDataType->setCurrentIndex(cmbDataType->count() > 0 ? 0 : -1);
}

void TfmUTypeAttr::applyTypeRule()
{
    const QString type = cmbDataType->currentText();
    TypeDesigner::applyBox(dxSize, sizeState(type));
    TypeDesigner::applyBox(dxScale, scaleState(type));
}

void TfmUTypeAttr::FormCreate()
{
    Desktop::WaitCursor hourglass;
    if (!m_designer)
        return;
    edtObjSchema->setText(m_designer->cmbTypeSchema->currentText());
    edtObjName->setText(bareName(m_designer->edtTypeName->text()));
    cmbDataSchema->clear();
    cmbDataSchema->addItem(kNoSchema);
    if (const std::optional<objcmd::DictRows> owners = readList(m_designer, dict::typeOwners()))
        for (qsizetype i = 0; i < owners->size(); ++i)
            cmbDataSchema->addItem(owners->value(i, QStringLiteral("OWNER")));

    if (!m_designer->EditSelected) {
        cmbDataSchema->setCurrentIndex(0);
        fillTypes(kNoSchema);
        setEditLocked(dxSize, false);
        setEditLocked(dxScale, true);
        cbReference->setEnabled(false);
        return;
    }

    m_row = m_designer->dxAttribute->currentItem();
    if (!m_row)
        return;
    const QString name = m_row->text(TfmUType::dxAttributeName);
    edtAttrName->setText(NeedsDoubleQuote(name, 0) ? QLatin1Char('"') + name + QLatin1Char('"') : name);
    setEditLocked(edtAttrName, true);
    const QString schema = m_row->text(TfmUType::dxAttrSchema);
    if (schema.isEmpty()) {
        cmbDataSchema->setCurrentIndex(0);
    } else {
        // An owner the list does not hold (no longer readable) is kept as it is.
        if (cmbDataSchema->findText(schema) < 0)
            cmbDataSchema->addItem(schema);
        cmbDataSchema->setCurrentIndex(cmbDataSchema->findText(schema));
    }
    fillTypes(cmbDataSchema->currentText());
    const QString type = m_row->text(TfmUType::dxAttrType);
    // A type outside the list (TIMESTAMP, a type no longer listed) keeps its name.
    if (cmbDataType->findText(type) < 0 && !type.isEmpty())
        cmbDataType->addItem(type);
    cmbDataType->setCurrentIndex(std::max(0, cmbDataType->findText(type)));
    dxSize->setText(m_row->text(TfmUType::dxAttrSize));
    dxScale->setText(m_row->text(TfmUType::dxAttrScale));
    cbReference->setChecked(m_row->text(TfmUType::dxElemTypeMod) == QLatin1String("REF"));
    if (cmbDataSchema->currentIndex() > 0) {
        TypeDesigner::applyBox(dxSize, BoxState::ClearedLocked);
        TypeDesigner::applyBox(dxScale, BoxState::ClearedLocked);
        cbReference->setEnabled(true);
    } else {
        setEditLocked(dxSize, sizeState(type) != BoxState::Editable);
        setEditLocked(dxScale, scaleState(type) != BoxState::Editable);
        cbReference->setEnabled(false);
    }
    if (m_designer->EditorMode == objcmd::ReferenceMode) {
        btnOK->hide();
        for (QWidget *w :
             std::initializer_list<QWidget *>{cmbDataSchema, cmbDataType, dxSize, dxScale, cbReference})
            w->setEnabled(false);
    }
}

void TfmUTypeAttr::cmbDataSchemaChange()
{
    if (cmbDataSchema->currentIndex() > 0) {
        Desktop::WaitCursor hourglass;
        fillTypes(cmbDataSchema->currentText());
        TypeDesigner::applyBox(dxSize, BoxState::ClearedLocked);
        TypeDesigner::applyBox(dxScale, BoxState::ClearedLocked);
        cbReference->setEnabled(true);
    } else {
        fillTypes(kNoSchema);
        setEditLocked(dxSize, false);
        cbReference->setChecked(false);
        cbReference->setEnabled(false);
    }
}

void TfmUTypeAttr::cmbDataTypeChange()
{
    if (cmbDataSchema->currentIndex() <= 0)
        applyTypeRule();
}

void TfmUTypeAttr::edtAttrNameChange()
{
    const QString text = edtAttrName->text();
    if (text.startsWith(QLatin1Char('"')) || edtAttrName->isReadOnly())
        return;
    const QString upper = text.toUpper();
    if (upper != text) {
        const QSignalBlocker block(edtAttrName);
        edtAttrName->setText(upper);
        edtAttrName->setCursorPosition(int(upper.size()));
    }
}

void TfmUTypeAttr::btnOKClick()
{
    if (!m_designer)
        return;
    if (edtAttrName->text().isEmpty()) {
        MessageBoxes::warning(this, kAttributeNameMissing);
        return;
    }
    const bool builtin = cmbDataSchema->currentIndex() <= 0;
    const QString type = cmbDataType->currentText();
    if (builtin && lengthRequired(type) && dxSize->text().isEmpty()) {
        dxSize->setFocus();
        MessageBoxes::warning(this, kLengthMissing);
        return;
    }
    QTreeWidgetItem *row = m_designer->EditSelected ? m_row : nullptr;
    if (m_designer->EditSelected && !row)
        return;
    if (!row) {
        row = new QTreeWidgetItem(m_designer->dxAttribute);
        row->setText(TfmUType::dxAttributeName, bareName(edtAttrName->text()));
        m_designer->dxAttribute->setCurrentItem(row);
    }
    if (builtin) {
        Attribute a;
        a.type = type;
        a.size = dxSize->text();
        a.scale = type == QLatin1String("NUMBER") ? dxScale->text() : QString();
        row->setText(TfmUType::dxAttributeType, attributeDisplay(a));
        row->setText(TfmUType::dxAttrType, a.type);
        row->setText(TfmUType::dxAttrSize, a.size);
        row->setText(TfmUType::dxAttrScale, a.scale);
        row->setText(TfmUType::dxAttrSchema, QString());
        row->setText(TfmUType::dxElemTypeMod, QString());
    } else {
        const QString schema = cmbDataSchema->currentText();
        row->setText(TfmUType::dxAttributeType, schema + QLatin1Char('.') + type);
        row->setText(TfmUType::dxAttrSchema, schema);
        row->setText(TfmUType::dxAttrType, type);
        row->setText(TfmUType::dxElemTypeMod, cbReference->isChecked() ? QStringLiteral("REF") : QString());
    }
    m_designer->markModified();
    accept();
}
