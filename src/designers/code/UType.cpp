#include "designers/code/UType.h"

#include "app/SQLMain.h"
#include "core/IdentifierQuoting.h"
#include "designers/code/UTypeAttr.h"
#include "designers/code/UTypeMethod.h"
#include "designers/schema/ValueEdit.h"
#include "dictionary/DesignerStatements.h"
#include "dictionary/TableDesignerStatements.h"
#include "dictionary/TypeDesignerStatements.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/DictReader.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"
#include "worksheet/SQLChild.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <memory>

using namespace TypeRules;

namespace {

const QString kRef = QStringLiteral("REF");

DesignerFrame typeFrame()
{
    DesignerFrame frame;
    frame.kind = objcmd::DesignerKind::Type;
    frame.sizeKey = sizeKey(ObjectType);
    frame.defaultHeight = defaultHeight(ObjectType);
    frame.defaultWidth = kDefaultWidth;
    frame.appliesInEditMode = false;
    frame.staysOpenAfterEdit = true;
    frame.createAppliesInEditMode = true;
    return frame;
}

QTreeWidget *newGrid(QWidget *parent, const char *name, const QStringList &captions, int shown)
{
    auto *grid = new QTreeWidget(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setColumnCount(int(captions.size()));
    grid->setHeaderLabels(captions);
    grid->setRootIsDecorated(false);
    grid->setUniformRowHeights(true);
    grid->setAllColumnsShowFocus(true);
    QFont font = grid->font();
    font.setPointSize(10);
    grid->setFont(font);
    grid->header()->setFont(font);
    grid->setStyleSheet(QStringLiteral("QTreeView::item { height: 19px; }"));
    // The focused row stays marked while another control has the focus.
    QPalette colours = grid->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    grid->setPalette(colours);
    grid->setColumnWidth(0, 200);
    for (int c = shown; c < captions.size(); ++c)
        grid->setColumnHidden(c, true);
    return grid;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfmUType::TfmUType(TfmSQLChild *worksheet, QWidget *owner) : TfmDesigner(worksheet, typeFrame(), owner)
{
    setObjectName(QStringLiteral("fmUType"));
    setSizeForm(QStringLiteral("fmUType"));
    buildControls();
}

TfmUType::~TfmUType() = default;

void TfmUType::buildControls()
{
    auto *input = new QVBoxLayout(pnlInput);
    input->setContentsMargins(0, 0, 0, 0);
    pnlType = new QWidget(pnlInput);
    pnlType->setObjectName(QStringLiteral("pnlType"));
    input->addWidget(pnlType);
    auto *type = new QVBoxLayout(pnlType);
    type->setContentsMargins(0, 0, 0, 0);

    // The kind radios: never shown, checked by the code only.
    rbType1 = new QRadioButton(QStringLiteral("VARRAY型"), pnlType);
    rbType1->setObjectName(QStringLiteral("rbType1"));
    rbType2 = new QRadioButton(QStringLiteral("ネストしたテーブル型"), pnlType);
    rbType2->setObjectName(QStringLiteral("rbType2"));
    rbType3 = new QRadioButton(QStringLiteral("オブジェクト・タイプ"), pnlType);
    rbType3->setObjectName(QStringLiteral("rbType3"));
    // Checked in the design, before the handler is connected.
    rbType1->setChecked(true);
    auto *kinds = new QButtonGroup(this);
    int tag = 0;
    for (QRadioButton *radio : {rbType1, rbType2, rbType3}) {
        radio->setProperty("Tag", tag);
        kinds->addButton(radio, tag);
        radio->setVisible(false);
        radio->setEnabled(false);
        connect(radio, &QRadioButton::toggled, this, [this, tag](bool on) {
            if (on)
                rbType1Click(tag);
        });
        ++tag;
    }

    auto *head = new QGridLayout;
    Label1 = label(pnlType, "Label1", QStringLiteral("名前 ： "));
    edtTypeName = new QLineEdit(pnlType);
    edtTypeName->setObjectName(QStringLiteral("edtTypeName"));
    setEditLocked(edtTypeName, true);
    Label2 = label(pnlType, "Label2", QStringLiteral("スキーマ ： "));
    cmbTypeSchema = new QComboBox(pnlType);
    cmbTypeSchema->setObjectName(QStringLiteral("cmbTypeSchema"));
    cmbTypeSchema->setMaxVisibleItems(20);
    Label3 = label(pnlType, "Label3", QStringLiteral("サイズ ： "));
    dxLength = TypeDesigner::numberEdit(pnlType, "dxLength");
    head->addWidget(Label1, 0, 0);
    head->addWidget(edtTypeName, 0, 1);
    head->addWidget(Label2, 1, 0);
    head->addWidget(cmbTypeSchema, 1, 1);
    head->addWidget(Label3, 2, 0);
    head->addWidget(dxLength, 2, 1);
    head->setColumnStretch(1, 1);
    type->addLayout(head);

    gbDataType =
        TypeDesigner::dataTypeGroup(pnlType, cmbDataSchema, cmbDataType, dxSize, dxScale, cbReference);
    type->addWidget(gbDataType);

    const auto gridGroup = [this, type](QGroupBox *&group, const char *name, const QString &caption,
                                        QTreeWidget *grid, QPushButton *&add, const char *addName,
                                        QPushButton *&del, const char *delName, QPushButton *&edit,
                                        const char *editName) {
        group = new QGroupBox(caption, pnlType);
        group->setObjectName(QString::fromLatin1(name));
        auto *layout = new QHBoxLayout(group);
        grid->setParent(group);
        layout->addWidget(grid, 1);
        auto *buttons = new QVBoxLayout;
        add = button(group, addName, QStringLiteral("追加"));
        del = button(group, delName, QStringLiteral("削除"));
        edit = button(group, editName, QStringLiteral("編集"));
        buttons->addWidget(add);
        buttons->addWidget(del);
        buttons->addWidget(edit);
        buttons->addStretch(1);
        layout->addLayout(buttons);
        type->addWidget(group, 1);
    };
    dxAttribute =
        newGrid(pnlType, "dxAttribute",
                {QStringLiteral("名前"), QStringLiteral("データ型"), QStringLiteral("Schema"),
                 QStringLiteral("Type"), QStringLiteral("Size"), QStringLiteral("Scale"), QString()},
                2);
    gridGroup(gbAttribute, "gbAttribute", QStringLiteral(" 属性 "), dxAttribute, btnAddA, "btnAddA", btnDelA,
              "btnDelA", btnEditA, "btnEditA");
    dxMethod = newGrid(pnlType, "dxMethod",
                       {QStringLiteral("名前"), QStringLiteral("メソッドタイプ"), QString(), QString(),
                        QString(), QString(), QString(), QString()},
                       2);
    gridGroup(gbMethod, "gbMethod", QStringLiteral(" メソッド "), dxMethod, btnAddM, "btnAddM", btnDelM,
              "btnDelM", btnEditM, "btnEditM");
    // A collection's element group stays at the top when the grids are hidden.
    type->addStretch(0);

    // The method grid's hidden companions: the parameter groups, the body, the scratch
    // text of the pragma scan, and the two statements of a save.
    dxParameter = new QTreeWidget(gbMethod);
    dxParameter->setObjectName(QStringLiteral("dxParameter"));
    dxParameter->setColumnCount(ParameterColumns);
    dxParameter->setVisible(false);
    // Hidden editors keep their text as it is, CR LF line breaks included.
    const auto hiddenText = [this](const char *name) {
        auto *edit = new QsciScintilla(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setUtf8(true);
        edit->setEolMode(QsciScintilla::EolWindows);
        edit->setVisible(false);
        return edit;
    };
    memTypeBody = hiddenText("memTypeBody");
    Memo1 = hiddenText("Memo1");
    edtType = hiddenText("edtType");
    edtTypeBody = hiddenText("edtTypeBody");

    setNameEdit(edtTypeName);
    connect(edtTypeName, &QLineEdit::textChanged, this, [this] { edtTypeNameChange(edtTypeName); });
    connect(dxLength, &QLineEdit::textChanged, this, [this] { edtTypeNameChange(dxLength); });
    connect(dxSize, &QLineEdit::textChanged, this, [this] { edtTypeNameChange(dxSize); });
    connect(dxScale, &QLineEdit::textChanged, this, [this] { edtTypeNameChange(dxScale); });
    connect(cbReference, &QCheckBox::clicked, this, [this] { edtTypeNameChange(cbReference); });
    connect(cmbTypeSchema, &QComboBox::activated, this, [this] { edtTypeNameChange(cmbTypeSchema); });
    connect(cmbDataSchema, &QComboBox::activated, this, [this] { cmbDataSchemaChange(); });
    connect(cmbDataType, &QComboBox::activated, this, [this] { cmbDataTypeChange(); });
    connect(btnAddA, &QPushButton::clicked, this, [this] { btnAddAClick(); });
    connect(btnEditA, &QPushButton::clicked, this, [this] { btnEditAClick(); });
    connect(btnDelA, &QPushButton::clicked, this, [this] { btnDelAClick(); });
    connect(btnAddM, &QPushButton::clicked, this, [this] { btnAddMClick(); });
    connect(btnEditM, &QPushButton::clicked, this, [this] { btnEditMClick(); });
    connect(btnDelM, &QPushButton::clicked, this, [this] { btnDelMClick(); });
    connect(dxAttribute, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditAClick(); });
    connect(dxMethod, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditMClick(); });
    // The SQL panel, once shown, takes what the window gains; the input panel keeps the
    // height its kind needs.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // With the SQL panel shown, the input panel keeps the height its kind needs.
    connect(btnSQL, &QPushButton::clicked, this, [this] {
        if (!pnlSQL->isVisible())
            return;
        const int total = Splitter1->height() - Splitter1->handleWidth();
        const int top = std::min(typePanelHeight(checkedKind()), std::max(0, total - 60));
        Splitter1->setSizes({top, std::max(0, total - top)});
    });
}

// ---- the kind ----

int TfmUType::checkedKind() const
{
    if (rbType3->isChecked())
        return ObjectType;
    if (rbType2->isChecked())
        return NestedTable;
    return VArray;
}

void TfmUType::check(QRadioButton *radio)
{
    radio->setChecked(true);
}

void TfmUType::rbType1Click(int tag)
{
    const bool object = tag == ObjectType;
    gbDataType->setVisible(!object);
    gbAttribute->setVisible(object);
    gbMethod->setVisible(object);
    Label3->setVisible(tag == VArray);
    dxLength->setVisible(tag == VArray);
    setTypeKind(tag);
    setSizeKey(sizeKey(tag), defaultHeight(tag), kDefaultWidth);
    MakeSQL();
}

void TfmUType::hiddenSourceStep(objcmd::HiddenSource &source)
{
    QRadioButton *radio = nullptr;
    switch (source.typeKind) {
    case VArray:
        radio = rbType1;
        break;
    case NestedTable:
        radio = rbType2;
        break;
    case ObjectType:
        radio = rbType3;
        break;
    default:
        return;
    }
    // A radio checked already sends no toggle; its handler builds the text all the same.
    if (radio->isChecked())
        rbType1Click(source.typeKind);
    else
        check(radio);
}

// ---- the statements ----

QString TfmUType::methodKey(const QTreeWidgetItem *methodRow)
{
    return methodRow ? methodRow->data(0, Qt::UserRole).toString() : QString();
}

QString TfmUType::newMethodKey()
{
    return QStringLiteral("new:") + QString::number(++m_newKeys);
}

QTreeWidgetItem *TfmUType::parameterGroup(const QString &key) const
{
    for (int i = 0; i < dxParameter->topLevelItemCount(); ++i)
        if (dxParameter->topLevelItem(i)->data(0, Qt::UserRole).toString() == key)
            return dxParameter->topLevelItem(i);
    return nullptr;
}

TypeDefinition TfmUType::definition() const
{
    TypeDefinition d;
    d.kind = checkedKind();
    // Once its statement created the type, the designer replaces it.
    d.mode = objectCreated() ? int(objcmd::EditMode) : EditorMode;
    d.owner = cmbTypeSchema->currentText();
    d.name = edtTypeName->text();
    d.bound = dxLength->text();
    d.elemSchema = cmbDataSchema->currentText();
    d.elemType = cmbDataType->currentText();
    d.size = dxSize->text();
    d.scale = dxScale->text();
    d.elemRef = cbReference->isChecked();
    for (int i = 0; i < dxAttribute->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = dxAttribute->topLevelItem(i);
        d.attributes << Attribute{row->text(dxAttributeName), row->text(dxAttrSchema),
                                  row->text(dxAttrType),      row->text(dxAttrSize),
                                  row->text(dxAttrScale),     row->text(dxElemTypeMod)};
    }
    for (int i = 0; i < dxMethod->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = dxMethod->topLevelItem(i);
        Method m;
        m.name = row->text(dxMethodName);
        m.kind = row->text(dxMethodType);
        m.result = row->text(dxMethodResult);
        m.resultOwner = row->text(dxResultOwner);
        m.resultName = row->text(dxResultName);
        m.resultRef = row->text(dxResultRef);
        m.pragma = row->text(dxMethodPragma);
        m.no = row->text(dxMethodNo);
        if (const QTreeWidgetItem *group = parameterGroup(methodKey(row)))
            for (int p = 0; p < group->childCount(); ++p) {
                const QTreeWidgetItem *c = group->child(p);
                m.parameters << Parameter{c->text(dxParamName),      c->text(dxParamSchema),
                                          c->text(dxParamType),      c->text(dxParamRef),
                                          c->text(dxParamDirection), c->text(dxParamNo)};
            }
        d.methods << m;
    }
    d.body = memTypeBody->text();
    return d;
}

DesignerSteps TfmUType::saveSteps()
{
    DesignerSteps steps = TypeRules::saveSteps(definition(), m_typeRan);
    if (!m_bodyRan.isEmpty() && !steps.isEmpty() && steps.last().sql == m_bodyRan)
        steps.removeLast();
    return steps;
}

void TfmUType::MakeSQL()
{
    const TypeDefinition d = definition();
    edtType->setText(typeStatement(d));
    edtTypeBody->setText(bodyStatement(d));
    // After a save that stopped at the body, the preview shows what is left to send.
    const DesignerSteps left = saveSteps();
    if (!m_typeRan.isEmpty() && !left.isEmpty())
        setPreview(previewOfSteps(left));
    else
        setPreview(preview(d));
}

QString TfmUType::targetSchema() const
{
    return cmbTypeSchema->currentText();
}

QString TfmUType::createQuestion() const
{
    return EditorMode == objcmd::EditMode ? objmsg::confirmUpdate(kindWord())
                                          : objmsg::confirmCreate(kindWord());
}

// ---- loading ----

void TfmUType::setupControls(int mode)
{
    if (mode == objcmd::CreateMode || mode == objcmd::CreateLikeMode) {
        setEditLocked(edtTypeName, false);
        return;
    }
    TfmSQLChild *ws = worksheet();
    const QString name = ws ? ws->SelectedObject : QString();
    edtTypeName->setText(NeedsDoubleQuote(name, 0) ? QLatin1Char('"') + name + QLatin1Char('"') : name);
    cmbTypeSchema->setEnabled(false);
    if (mode != objcmd::ReferenceMode)
        return;
    setEditLocked(dxLength, true);
    for (QPushButton *b : {btnAddA, btnDelA, btnAddM, btnDelM})
        b->setEnabled(false);
    btnEditA->setText(QStringLiteral("参照"));
    btnEditM->setText(QStringLiteral("参照"));
    cmbDataSchema->setEnabled(false);
    cmbDataType->setEnabled(false);
    setEditLocked(dxSize, true);
    setEditLocked(dxScale, true);
    cbReference->setEnabled(false);
}

void TfmUType::fillBuiltins()
{
    cmbDataType->clear();
    cmbDataType->addItems(builtinTypes());
    cmbDataType->setCurrentIndex(0);
}

void TfmUType::fillDataLists()
{
    cmbDataSchema->clear();
    cmbDataSchema->addItem(kNoSchema);
    if (const std::optional<objcmd::DictRows> owners = readPickList(dict::typeOwners()))
        for (qsizetype i = 0; i < owners->size(); ++i)
            cmbDataSchema->addItem(owners->value(i, QStringLiteral("OWNER")));
    cmbDataSchema->setCurrentIndex(0);
    fillBuiltins();
}

std::optional<objcmd::DictRows> TfmUType::readAux(OraQuery *aux, const dict::DictStatement &statement)
{
    std::optional<objcmd::DictRows> rows;
    readDefinition([&] { rows = objcmd::readDictionary(aux, statement); });
    return rows;
}

void TfmUType::loadDefinition(int mode)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    // The owner list: the tree's schemas in tree order, PUBLIC left out.
    cmbTypeSchema->clear();
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i) {
        const QString schema = ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName);
        if (schema != QLatin1String("PUBLIC"))
            cmbTypeSchema->addItem(schema);
    }

    if (mode == objcmd::CreateMode) {
        switch (ws->TypeKind) {
        case NestedTable:
            check(rbType2);
            break;
        case ObjectType:
            check(rbType3);
            break;
        default:
            check(rbType2);
            check(rbType1);
            break;
        }
        const int at = cmbTypeSchema->findText(ws->SelectedSchema);
        cmbTypeSchema->setCurrentIndex(at >= 0 ? at : (cmbTypeSchema->count() > 0 ? 0 : -1));
        fillDataLists();
        updateGridButtons();
        return;
    }

    for (QRadioButton *radio : {rbType1, rbType2, rbType3})
        radio->setEnabled(false);
    // The owner of the type that is read: the focused node's schema when a node of it
    // is focused, and also when the object source window reads the types of a focused
    // schema one by one.
    cmbTypeSchema->setCurrentIndex(cmbTypeSchema->findText(ws->SelectedSchema));
    fillDataLists();

    const QString owner = ws->SelectedSchema;
    const QString name = ws->SelectedObject;
    const std::optional<objcmd::DictRows> code = readDefinitionRows(dict::typeCode(owner, name));
    if (!code)
        return;
    // The reads made while DictQuery still holds the attribute or method rows.
    std::unique_ptr<OraQuery> aux(new OraQuery(ws->Session));
    aux->setParamCheck(false);
    if (code->first() == QLatin1String("OBJECT"))
        loadObject(owner, name, aux.get());
    else
        loadCollection(owner, name, aux.get());
    aux->close();
}

void TfmUType::loadCollection(const QString &owner, const QString &name, OraQuery *aux)
{
    const bool reference = EditorMode == objcmd::ReferenceMode;
    const std::optional<objcmd::DictRows> rows = readDefinitionRows(dict::collectionType(owner, name));
    if (!rows)
        return;
    const auto field = [&](const char *column) { return rows->value(0, QString::fromLatin1(column)); };
    if (field("COLL_TYPE") == QLatin1String("VARYING ARRAY")) {
        check(rbType2);
        check(rbType1);
        dxLength->setText(field("UPPER_BOUND"));
    } else {
        check(rbType2);
    }
    const QString elemOwner = field("ELEM_TYPE_OWNER");
    const QString elemType = field("ELEM_TYPE_NAME");
    if (!elemOwner.isEmpty()) {
        int at = cmbDataSchema->findText(elemOwner);
        if (at < 0) {
            cmbDataSchema->addItem(elemOwner);
            at = cmbDataSchema->count() - 1;
        }
        cmbDataSchema->setCurrentIndex(at);
        const std::optional<objcmd::DictRows> types = readAux(aux, dict::typeNames(elemOwner));
        cmbDataType->clear();
        if (types)
            for (qsizetype i = 0; i < types->size(); ++i)
                cmbDataType->addItem(types->value(i, QStringLiteral("TYPE_NAME")));
        setEditLocked(dxSize, true);
        setEditLocked(dxScale, true);
        if (cmbDataType->findText(elemType) < 0)
            cmbDataType->addItem(elemType);
        cmbDataType->setCurrentIndex(cmbDataType->findText(elemType));
        {
            const QSignalBlocker block(cbReference);
            cbReference->setChecked(field("ELEM_TYPE_MOD") == kRef);
        }
        cbReference->setEnabled(!reference);
        MakeSQL();
        return;
    }
    // A built-in element outside the list keeps its type.
    if (cmbDataType->findText(elemType) < 0 && !elemType.isEmpty())
        cmbDataType->addItem(elemType);
    cmbDataType->setCurrentIndex(cmbDataType->findText(elemType));
    cbReference->setChecked(false);
    cbReference->setEnabled(false);
    dxSize->setText(elementSize(elemType, field("LENGTH"), field("PRECISION")));
    if (elemType == QLatin1String("NUMBER"))
        dxScale->setText(field("SCALE"));
    if (!reference)
        applyElementRule();
}

void TfmUType::loadObject(const QString &owner, const QString &name, OraQuery *aux)
{
    check(rbType3);
    dxAttribute->clear();
    const std::optional<objcmd::DictRows> attributes = readDefinitionRows(dict::typeAttributes(owner, name));
    if (!attributes)
        return;
    for (qsizetype i = 0; i < attributes->size(); ++i) {
        const auto field = [&](const char *column) {
            return attributes->value(i, QString::fromLatin1(column));
        };
        const Attribute a = attributeFromDictionary(field("ATTR_NAME"), field("ATTR_TYPE_MOD"),
                                                    field("ATTR_TYPE_OWNER"), field("ATTR_TYPE_NAME"),
                                                    field("LENGTH"), field("PRECISION"), field("SCALE"));
        auto *row = new QTreeWidgetItem(dxAttribute);
        row->setText(dxAttributeName, a.name);
        row->setText(dxAttributeType, attributeDisplay(a));
        row->setText(dxAttrSchema, a.schema);
        row->setText(dxAttrType, a.type);
        row->setText(dxAttrSize, a.size);
        row->setText(dxAttrScale, a.scale);
        row->setText(dxElemTypeMod, a.mod);
    }

    dxMethod->clear();
    dxParameter->clear();
    TfmSQLChild *ws = worksheet();
    bool whole = readDefinition([&] {
        OraQuery *query = ws->DictQuery;
        TfmSQLChild::openDictionaryQuery(query, dict::typeMethods(owner, name));
        query->fetchRemaining();
        const auto field = [query](int row, const char *column) {
            const int c = query->fieldIndex(QString::fromLatin1(column));
            return c < 0 ? QString() : query->displayText(row, c);
        };
        std::optional<QStringList> source;
        for (int r = 0; r < query->recordCount() && !HalfLoaded; ++r) {
            const QString methodName = field(r, "METHOD_NAME");
            const QString methodNo = field(r, "METHOD_NO");
            const QString results = field(r, "RESULTS");
            auto *row = new QTreeWidgetItem(dxMethod);
            const QString key = QStringLiteral("no:") + methodNo;
            row->setData(0, Qt::UserRole, key);
            row->setText(dxMethodName, methodName);
            row->setText(dxMethodType, methodKind(field(r, "METHOD_TYPE"), results));

            const std::optional<objcmd::DictRows> params =
                readAux(aux, dict::methodParameters(owner, name, methodNo, methodName,
                                                    EditorMode == objcmd::CreateLikeMode));
            if (!params)
                break;
            if (!params->isEmpty()) {
                auto *group = new QTreeWidgetItem(dxParameter);
                group->setText(dxParamName, methodName);
                group->setData(0, Qt::UserRole, key);
                for (qsizetype p = 0; p < params->size(); ++p) {
                    auto *child = new QTreeWidgetItem(group);
                    child->setText(dxParamName, params->value(p, QStringLiteral("PARAM_NAME")));
                    child->setText(dxParamSchema, params->value(p, QStringLiteral("PARAM_TYPE_OWNER")));
                    child->setText(dxParamType, params->value(p, QStringLiteral("PARAM_TYPE_NAME")));
                    child->setText(dxParamRef, params->value(p, QStringLiteral("PARAM_TYPE_MOD")));
                    child->setText(dxParamDirection, params->value(p, QStringLiteral("PARAM_MODE")));
                    child->setText(dxParamNo, params->value(p, QStringLiteral("PARAM_NO")));
                }
            }
            row->setText(dxMethodNo, methodNo);
            if (results.trimmed().toInt() > 0) {
                const std::optional<objcmd::DictRows> result =
                    readAux(aux, dict::methodResult(owner, name, methodName, methodNo));
                if (!result)
                    break;
                const QString resultOwner = result->value(0, QStringLiteral("RESULT_TYPE_OWNER"));
                const QString resultName = result->value(0, QStringLiteral("RESULT_TYPE_NAME"));
                row->setText(dxMethodResult, resultText(resultOwner, resultName));
                row->setText(dxResultOwner, resultOwner);
                row->setText(dxResultName, resultName);
                row->setText(dxResultRef, result->value(0, QStringLiteral("RESULT_TYPE_MOD")));
            }
            if (!source) {
                const std::optional<objcmd::DictRows> texts = readAux(aux, dict::typeSource(owner, name));
                if (!texts)
                    break;
                QStringList rows;
                for (qsizetype t = 0; t < texts->size(); ++t)
                    rows << texts->value(t, QStringLiteral("TEXT"));
                source = sourceLines(rows);
            }
            Memo1->setText(source->join(QStringLiteral("\r\n")));
            row->setText(dxMethodPragma, pragmaFlags(*source, methodName));
            Memo1->clear();
        }
        query->close();
    });
    if (!whole || HalfLoaded)
        return;

    ws->DictQuery->close();
    const std::optional<objcmd::DictRows> body = readAux(aux, dict::typeBodySource(owner, name));
    if (!body)
        return;
    QStringList texts;
    for (qsizetype i = 0; i < body->size(); ++i)
        texts << body->value(i, QStringLiteral("TEXT"));
    memTypeBody->setText(bodyInnerText(sourceLines(texts)));
    if (EditorMode != objcmd::ReferenceMode)
        updateGridButtons();
}

void TfmUType::updateGridButtons()
{
    if (EditorMode == objcmd::ReferenceMode)
        return;
    const auto follow = [](QTreeWidget *grid, QPushButton *add, QPushButton *del, QPushButton *edit) {
        const bool rows = grid->topLevelItemCount() > 0;
        add->setEnabled(true);
        del->setEnabled(rows);
        edit->setEnabled(rows);
        if (rows && !grid->currentItem())
            grid->setCurrentItem(grid->topLevelItem(0));
    };
    follow(dxAttribute, btnAddA, btnDelA, btnEditA);
    follow(dxMethod, btnAddM, btnDelM, btnEditM);
}

// ---- change handlers ----

void TfmUType::edtTypeNameChange(QObject *sender)
{
    inputChanged(sender ? sender : edtTypeName);
}

void TfmUType::markModified()
{
    inputChanged(nullptr);
}

void TfmUType::applyElementRule()
{
    if (cmbDataSchema->currentIndex() > 0)
        return;
    const QString type = cmbDataType->currentText();
    TypeDesigner::applyBox(dxSize, sizeState(type));
    TypeDesigner::applyBox(dxScale, scaleState(type));
}

void TfmUType::cmbDataSchemaChange()
{
    if (Loading)
        return;
    if (cmbDataSchema->currentIndex() > 0) {
        Desktop::WaitCursor hourglass;
        cmbDataType->clear();
        if (const std::optional<objcmd::DictRows> types =
                readPickList(dict::typeNames(cmbDataSchema->currentText())))
            for (qsizetype i = 0; i < types->size(); ++i)
                cmbDataType->addItem(types->value(i, QStringLiteral("TYPE_NAME")));
        cmbDataType->setCurrentIndex(cmbDataType->count() > 0 ? 0 : -1);
        TypeDesigner::applyBox(dxSize, BoxState::ClearedLocked);
        TypeDesigner::applyBox(dxScale, BoxState::ClearedLocked);
        cbReference->setEnabled(true);
    } else {
        fillBuiltins();
        setEditLocked(dxSize, false);
        cbReference->setChecked(false);
        cbReference->setEnabled(false);
    }
    markModified();
}

void TfmUType::cmbDataTypeChange()
{
    if (Loading)
        return;
    applyElementRule();
    markModified();
}

// ---- the grids' buttons ----

void TfmUType::btnAddAClick()
{
    EditSelected = false;
    auto *dialog = new TfmUTypeAttr(this);
    dialog->setWindowTitle(QStringLiteral("属性 - 追加"));
    dialog->exec();
    updateGridButtons();
    MakeSQL();
}

void TfmUType::btnEditAClick()
{
    if (dxAttribute->topLevelItemCount() == 0 || !dxAttribute->currentItem())
        return;
    EditSelected = true;
    auto *dialog = new TfmUTypeAttr(this);
    dialog->setWindowTitle(EditorMode == objcmd::ReferenceMode ? QStringLiteral("属性 - 参照")
                                                               : QStringLiteral("属性 - 編集"));
    dialog->exec();
    MakeSQL();
}

void TfmUType::btnDelAClick()
{
    QTreeWidgetItem *row = dxAttribute->currentItem();
    if (dxAttribute->topLevelItemCount() == 0 || !row)
        return;
    delete row;
    updateGridButtons();
    markModified();
}

void TfmUType::btnAddMClick()
{
    EditSelected = false;
    auto *dialog = new TfmUTypeMethod(this);
    dialog->setWindowTitle(QStringLiteral("メソッド - 追加"));
    dialog->exec();
    updateGridButtons();
    MakeSQL();
}

void TfmUType::btnEditMClick()
{
    if (dxMethod->topLevelItemCount() == 0 || !dxMethod->currentItem())
        return;
    EditSelected = true;
    auto *dialog = new TfmUTypeMethod(this);
    dialog->setWindowTitle(EditorMode == objcmd::ReferenceMode ? QStringLiteral("メソッド - 参照")
                                                               : QStringLiteral("メソッド - 編集"));
    dialog->exec();
    MakeSQL();
}

void TfmUType::btnDelMClick()
{
    QTreeWidgetItem *row = dxMethod->currentItem();
    if (dxMethod->topLevelItemCount() == 0 || !row)
        return;
    delete parameterGroup(methodKey(row));
    delete row;
    updateGridButtons();
    markModified();
}

// ---- saving ----

bool TfmUType::checkSave(const QString &name)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return false;
    if (!hasSystemPrivilege(QStringLiteral("CREATE ANY TYPE")))
        return refuse(objmsg::kPrivilegeMissing);
    if (name.trimmed().isEmpty())
        return refuse(objmsg::kNameEmpty, edtTypeName);
    if (!checkBytes(edtTypeName, objcmd::kNameBytes, objmsg::kNameTooLong))
        return false;
    const int kind = checkedKind();
    if (kind == VArray && dxLength->text().trimmed().isEmpty())
        return refuse(kSizeMissing, dxLength);
    if (kind != ObjectType && cmbDataSchema->currentIndex() <= 0 &&
        lengthRequired(cmbDataType->currentText()) && dxSize->text().trimmed().isEmpty())
        return refuse(kLengthMissing, dxSize);
    if (EditorMode != objcmd::EditMode && !objectCreated() &&
        !objcmd::readDictionary(ws->DictQuery, dict::designerObjectExists(QStringLiteral("TYPE"),
                                                                          cmbTypeSchema->currentText(), name))
             .isEmpty())
        return refuse(objmsg::nameInUse(name), edtTypeName);
    return true;
}

void TfmUType::stepDone(const DesignerStep &step)
{
    const TypeDefinition d = definition();
    // Of the two statements only the body's begins with a line break.
    if (step.sql.startsWith(QLatin1String("\r\n"))) {
        m_bodyRan = bodyStatement(d);
        return;
    }
    // Built as the next save would build it: a type created by this step is replaced
    // from now on.
    m_typeRan = typeStatement(d);
}

void TfmUType::updateTree(const QString &schema, const QString &name, bool created)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    if (EditorMode == objcmd::EditMode) {
        ws->GetSelectedObject();
        ws->ShowObjProperty();
        ws->SetObjMenuEnabled();
    } else {
        // The kind read back decides the radio, and with it the folder.
        if (objcmd::readDictionary(ws->DictQuery, dict::typeCode(schema, name)).first() ==
            QLatin1String("OBJECT"))
            check(rbType3);
        else if (objcmd::readDictionary(ws->DictQuery, dict::collectionKind(schema, name)).first() ==
                 QLatin1String("VARYING ARRAY"))
            check(rbType1);
        else
            check(rbType2);
        TfmDesigner::updateTree(schema, name, created);
    }
    // A save that ran all its statements leaves nothing pending: the next apply sends
    // the whole type again.
    if (saveSteps().isEmpty()) {
        m_typeRan.clear();
        m_bodyRan.clear();
    }
}

// ---- registration ----

namespace TypeDesigner {

void registerCommands()
{
    objcmd::registerDesigner(objcmd::DesignerKind::Type, [](TfmSQLChild *worksheet, QWidget *owner) {
        return static_cast<TfmDesigner *>(new TfmUType(worksheet, owner));
    });
    if (!fmSQLMain)
        return;
    const std::pair<const char *, int> words[] = {
        {"VArray", VArray}, {"NestTbl", NestedTable}, {"UType", ObjectType}};
    const std::pair<const char *, int> modes[] = {{"dxNew", objcmd::CreateMode},
                                                  {"dxCreate", objcmd::CreateMode},
                                                  {"dxLike", objcmd::CreateLikeMode},
                                                  {"dxEdit", objcmd::EditMode},
                                                  {"dxRef", objcmd::ReferenceMode}};
    for (const auto &[word, kind] : words)
        for (const auto &[prefix, mode] : modes)
            fmSQLMain->setCommandHandler(QString::fromLatin1(prefix) + QLatin1String(word),
                                         [kind = kind, mode = mode] {
                                             if (TfmSQLChild *child = activeSQLChild()) {
                                                 child->TypeKind = kind;
                                                 child->OpenTypeEditor(mode);
                                             }
                                         });
}

} // namespace TypeDesigner

QLineEdit *TypeDesigner::numberEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

void TypeDesigner::applyBox(QLineEdit *box, BoxState state)
{
    if (state == BoxState::ClearedLocked)
        box->clear();
    setEditLocked(box, state != BoxState::Editable);
}

QGroupBox *TypeDesigner::dataTypeGroup(QWidget *parent, QComboBox *&schema, QComboBox *&type,
                                       QLineEdit *&size, QLineEdit *&scale, QCheckBox *&reference)
{
    auto *group = new QGroupBox(QStringLiteral(" データ型 "), parent);
    group->setObjectName(QStringLiteral("gbDataType"));
    auto *data = new QGridLayout(group);
    schema = new QComboBox(group);
    schema->setObjectName(QStringLiteral("cmbDataSchema"));
    schema->setMaxVisibleItems(20);
    type = new QComboBox(group);
    type->setObjectName(QStringLiteral("cmbDataType"));
    type->setMaxVisibleItems(20);
    size = numberEdit(group, "dxSize");
    scale = numberEdit(group, "dxScale");
    setEditLocked(scale, true);
    reference = new QCheckBox(QStringLiteral("ユーザー定義のオブジェクトを参照（REF）"), group);
    reference->setObjectName(QStringLiteral("cbReference"));
    reference->setEnabled(false);
    data->addWidget(label(group, "Label4", QStringLiteral("スキーマ ： ")), 0, 0);
    data->addWidget(schema, 0, 1, 1, 3);
    data->addWidget(label(group, "Label5", QStringLiteral("タイプ ： ")), 1, 0);
    data->addWidget(type, 1, 1, 1, 3);
    data->addWidget(label(group, "Label6", QStringLiteral("長さ ： ")), 2, 0);
    data->addWidget(size, 2, 1);
    data->addWidget(label(group, "Label7", QStringLiteral("精度 ： ")), 2, 2);
    data->addWidget(scale, 2, 3);
    data->addWidget(reference, 3, 0, 1, 4);
    data->setColumnStretch(1, 1);
    data->setColumnStretch(3, 1);
    return group;
}

QHBoxLayout *TypeDesigner::okCancelRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    auto *buttons = new QHBoxLayout;
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    cancel = new QPushButton(QStringLiteral("キャンセル"), dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}
