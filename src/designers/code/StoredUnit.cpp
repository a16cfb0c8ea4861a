#include "designers/code/StoredUnit.h"

#include "core/IdentifierQuoting.h"
#include "core/StoredSource.h"
#include "designers/code/CodeEditorParts.h"
#include "designers/schema/ValueEdit.h"
#include "dictionary/StoredUnitStatements.h"
#include "editor/EditorScrollBars.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/DictReader.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "worksheet/SQLChild.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include <optional>

using StoredUnitRules::UnitKind;

namespace {

const QString kValid = QStringLiteral("VALID");

struct HiddenTarget
{
    QString owner;
    QString name;
};

std::optional<HiddenTarget> &hiddenTarget()
{
    static std::optional<HiddenTarget> target;
    return target;
}

objcmd::DesignerKind designerKind(UnitKind kind)
{
    switch (kind) {
    case UnitKind::Procedure:
        return objcmd::DesignerKind::Procedure;
    case UnitKind::Function:
        return objcmd::DesignerKind::Function;
    case UnitKind::Package:
        return objcmd::DesignerKind::Package;
    case UnitKind::PackageBody:
        break;
    }
    return objcmd::DesignerKind::PackageBody;
}

DesignerFrame unitFrame(UnitKind kind)
{
    DesignerFrame frame;
    frame.kind = designerKind(kind);
    frame.sizeKey = StoredUnitRules::member(kind).unit;
    frame.defaultHeight = StoredUnitRules::kDefaultHeight;
    frame.defaultWidth = StoredUnitRules::kDefaultWidth;
    frame.appliesInEditMode = false;
    frame.staysOpenAfterEdit = true;
    frame.createAppliesInEditMode = true;
    return frame;
}

QString errorsText(const objcmd::DictRows &rows, StoredUnitRules::SourceStart start)
{
    QList<StoredUnitRules::CompileError> errors;
    for (qsizetype i = 0; i < rows.size(); ++i)
        errors << StoredUnitRules::CompileError{rows.value(i, QStringLiteral("LINE")),
                                                rows.value(i, QStringLiteral("POSITION")),
                                                rows.value(i, QStringLiteral("TEXT"))};
    return StoredUnitRules::errorListText(errors, start);
}

QStringList sourceTexts(const objcmd::DictRows &rows)
{
    QStringList texts;
    for (qsizetype i = 0; i < rows.size(); ++i)
        texts << rows.value(i, QStringLiteral("TEXT"));
    return texts;
}

} // namespace

TfmStoredUnit::TfmStoredUnit(UnitKind kind, TfmSQLChild *worksheet, QWidget *owner)
    : TfmCodeDesigner(worksheet, unitFrame(kind), owner), m_member(StoredUnitRules::member(kind))
{
    setObjectName(QStringLiteral("fm") + m_member.unit);
    buildControls();
}

void TfmStoredUnit::setHiddenTarget(const QString &owner, const QString &name)
{
    if (owner.isEmpty() && name.isEmpty())
        hiddenTarget().reset();
    else
        hiddenTarget() = HiddenTarget{owner, name};
}

void TfmStoredUnit::buildControls()
{
    auto *input = new QVBoxLayout(pnlInput);
    input->setContentsMargins(0, 0, 0, 0);
    pnlProcedure = new QWidget(pnlInput);
    pnlProcedure->setObjectName(QStringLiteral("pnlProcedure"));
    input->addWidget(pnlProcedure);
    auto *procedure = new QVBoxLayout(pnlProcedure);
    procedure->setContentsMargins(0, 0, 0, 0);
    pnlProc = new QWidget(pnlProcedure);
    pnlProc->setObjectName(m_member.panel);
    procedure->addWidget(pnlProc);

    auto *grid = new QGridLayout(pnlProc);
    grid->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("名前 ： "), pnlProc);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("スキーマ ： "), pnlProc);
    Label2->setObjectName(QStringLiteral("Label2"));
    edtName = new QLineEdit(pnlProc);
    edtName->setObjectName(m_member.nameEdit);
    setEditLocked(edtName, true);
    cmbSchema = new QComboBox(pnlProc);
    cmbSchema->setObjectName(m_member.schemaCombo);
    cmbSchema->setMaxVisibleItems(20);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edtName, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cmbSchema, 1, 1);
    grid->setColumnStretch(1, 1);

    GroupBox1 = new QGroupBox(QStringLiteral(" ソース "), pnlProc);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    grid->addWidget(GroupBox1, 2, 0, 1, 2);
    grid->setRowStretch(2, 1);
    auto *group = new QVBoxLayout(GroupBox1);
    auto *panel1 = new QWidget(GroupBox1);
    panel1->setObjectName(QStringLiteral("Panel1"));
    group->addWidget(panel1, 1);
    auto *panel1Layout = new QVBoxLayout(panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = new QSplitter(Qt::Vertical, panel1);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    panel1Layout->addWidget(Splitter2);

    // The editor area takes the name the error panel leaves free.
    Panel3 = new QWidget(Splitter2);
    Panel3->setObjectName(m_member.errorPanel == QLatin1String("Panel3") ? QStringLiteral("Panel4")
                                                                         : QStringLiteral("Panel3"));
    auto *editorArea = new QVBoxLayout(Panel3);
    editorArea->setContentsMargins(0, 0, 0, 0);
    edtSource = addSourceEditor(Panel3, editorArea, m_member.sourceEditor, m_member.previewHint);

    edtError = codeparts::addErrorList(Splitter2, Panel3, pnlError, m_member.errorPanel);

    pnlStatus = new QWidget(GroupBox1);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    auto *status = new QHBoxLayout(pnlStatus);
    status->setContentsMargins(0, 0, 0, 0);
    addStatusLabels(pnlStatus, status);
    group->addWidget(pnlStatus);

    // The source popup: undo and redo, the shared clipboard and editing items, find,
    // replace, print and preview.
    dxPopup = new QMenu(this);
    dxPopup->setObjectName(m_member.popup);
    addEditorItems(dxPopup);
    bindSourceEditor(edtSource, dxPopup);

    setNameEdit(edtName);
    connect(edtName, &QLineEdit::textChanged, this, [this] { edtNameChange(edtName); });
    connect(edtName, &QLineEdit::editingFinished, this, [this] { nameEditExit(); });
    connect(cmbSchema, &QComboBox::currentIndexChanged, this, [this] { edtNameChange(cmbSchema); });
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] { adjustEditors(); });
}

// ---- the editor host ----

const EditorTraits &TfmStoredUnit::editorTraits() const
{
    return EditorTraits::forCode(m_member.searchTarget);
}

// ---- the statement ----

StoredUnitRules::StoredUnitDefinition TfmStoredUnit::definition() const
{
    StoredUnitRules::StoredUnitDefinition d;
    d.kind = m_member.kind;
    // Once its statement created the unit, the designer replaces it.
    d.mode = objectCreated() ? int(objcmd::EditMode) : EditorMode;
    d.owner = cmbSchema->currentText();
    d.name = edtName->text();
    d.source = edtSource->text();
    return d;
}

void TfmStoredUnit::MakeSQL()
{
    const DesignerSteps left = saveSteps();
    // After a save that stopped at the package body, the preview shows what is left.
    if (!m_specRan.isEmpty() && !left.isEmpty() &&
        left.first().sql != StoredUnitRules::createStatement(definition()))
        setPreview(previewOfSteps(left));
    else
        setPreview(StoredUnitRules::createStatement(definition()));
    AdjustEditorScrollBars(edtSource);
}

DesignerSteps TfmStoredUnit::saveSteps()
{
    return StoredUnitRules::saveSteps(definition(), m_specRan, m_bodyStatement, m_bodyRan);
}

QString TfmStoredUnit::targetSchema() const
{
    return cmbSchema->currentText();
}

QString TfmStoredUnit::createQuestion() const
{
    return EditorMode == objcmd::EditMode ? objmsg::confirmUpdate(m_member.kindName)
                                          : objmsg::confirmCreate(m_member.kindName);
}

// ---- loading ----

void TfmStoredUnit::setupControls(int mode)
{
    if (mode == objcmd::CreateMode || mode == objcmd::CreateLikeMode) {
        setEditLocked(edtName, false);
        pnlStatus->hide();
        return;
    }
    TfmSQLChild *ws = worksheet();
    QString name = ws ? ws->SelectedObject : QString();
    if (hiddenTarget())
        name = hiddenTarget()->name;
    edtName->setText(NeedsDoubleQuote(name, 0) ? QLatin1Char('"') + name + QLatin1Char('"') : name);
    cmbSchema->setEnabled(false);
    if (mode == objcmd::ReferenceMode)
        showSourceReadOnly(edtSource, dxPopup);
}

void TfmStoredUnit::loadDefinition(int mode)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    fillOwnerList(cmbSchema, mode, hiddenTarget() ? hiddenTarget()->owner : QString());
    if (mode == objcmd::CreateMode)
        return;

    QString owner = ws->SelectedSchema;
    QString name = ws->SelectedObject;
    if (hiddenTarget()) {
        owner = hiddenTarget()->owner;
        name = hiddenTarget()->name;
    }

    const QString &kind = m_member.keyword;
    bool invalid = false;
    if (mode == objcmd::EditMode || mode == objcmd::ReferenceMode) {
        Label4->show();
        lblStatus->show();
        const std::optional<objcmd::DictRows> status =
            readDefinitionRows(dict::storedUnitStatus(owner, name, kind));
        if (!status)
            return;
        codeparts::showStatus(lblStatus, status->first());
        invalid = status->first() != kValid;
    }
    const std::optional<objcmd::DictRows> source =
        readDefinitionRows(dict::storedUnitSource(owner, name, kind));
    if (!source)
        return;
    const QStringList texts = sourceTexts(*source);
    edtSource->append(StoredUnitRules::editorText(m_member.kind, name, texts));
    m_sourceStart = StoredUnitRules::editorStart(m_member.kind, name, texts);
    const std::optional<objcmd::DictRows> errors =
        readDefinitionRows(dict::storedUnitErrors(owner, name, kind));
    if (!errors)
        return;
    codeparts::showErrors(edtError, pnlError, errorsText(*errors, m_sourceStart));
    // An invalid unit can be compiled again unchanged; only a complete load may save.
    if (mode == objcmd::EditMode && invalid && !HalfLoaded)
        btnCreate->setEnabled(true);
}

void TfmStoredUnit::adjustEditors()
{
    AdjustEditorScrollBars(edtSource);
    AdjustEditorScrollBars(edtSQL);
    AdjustEditorScrollBars(edtError);
}

void TfmStoredUnit::layoutControls()
{
    adjustEditors();
}

// ---- handlers ----

void TfmStoredUnit::edtNameChange(QObject *sender)
{
    inputChanged(sender);
}

// ---- saving ----

bool TfmStoredUnit::checkSave(const QString &name)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return false;
    if (!hasSystemPrivilege(QStringLiteral("CREATE ANY PROCEDURE"))) {
        if (ws->LoginUser != ws->SelectedSchema || !hasSystemPrivilege(QStringLiteral("CREATE PROCEDURE")))
            return refuse(objmsg::kPrivilegeMissing);
    }
    if (storedsource::trimmedText(name).isEmpty())
        return refuse(objmsg::kNameEmpty, edtName);
    if (!checkBytes(edtName, objcmd::kNameBytes, objmsg::kNameTooLong))
        return false;
    if (StoredUnitRules::sourceIsBlank(edtSource->text()))
        return refuse(objmsg::kSourceEmpty, edtSource);
    if (EditorMode != objcmd::EditMode && !objectCreated() &&
        !objcmd::readDictionary(ws->DictQuery,
                                dict::storedUnitExists(cmbSchema->currentText(), name, m_member.keyword))
             .isEmpty())
        return refuse(objmsg::nameInUse(name), edtName);
    return prepareBody(name);
}

bool TfmStoredUnit::prepareBody(const QString &)
{
    return true;
}

void TfmStoredUnit::stepDone(const DesignerStep &step)
{
    if (!m_bodyStatement.isEmpty() && step.sql == m_bodyStatement) {
        m_bodyRan = true;
        return;
    }
    // Built as the next save would build it: a unit created by this step is replaced
    // from now on.
    m_specRan = StoredUnitRules::createStatement(definition());
    m_sourceStart = StoredUnitRules::statementStart(definition());
    readStatusAndErrors(cmbSchema->currentText(), typedName());
}

void TfmStoredUnit::readStatusAndErrors(const QString &owner, const QString &name)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    const auto read = [&] {
        const objcmd::DictRows status =
            objcmd::readDictionary(ws->DictQuery, dict::storedUnitStatus(owner, name, m_member.keyword));
        codeparts::showStatus(lblStatus, status.first());
        const objcmd::DictRows errors =
            objcmd::readDictionary(ws->DictQuery, dict::storedUnitErrors(owner, name, m_member.keyword));
        codeparts::showErrors(edtError, pnlError, errorsText(errors, m_sourceStart));
        adjustEditors();
    };
    try {
        read();
    } catch (const std::exception &error) {
        ws->AppException(error);
    }
}

void TfmStoredUnit::updateTree(const QString &schema, const QString &name, bool created)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    const QString &kind = m_member.keyword;
    const auto mark = [&](QTreeWidgetItem *node, const QString &owner, const QString &unit) {
        if (!node)
            return;
        const objcmd::DictRows rows =
            objcmd::readDictionary(ws->DictQuery, dict::storedUnitNode(owner, unit, kind));
        for (qsizetype i = 0; i < rows.size(); ++i)
            TfmSQLChild::markObjectStatus(node, rows.value(i, QStringLiteral("OBJECT_NAME")),
                                          rows.value(i, QStringLiteral("STATUS")) == kValid);
    };
    if (EditorMode == objcmd::EditMode) {
        QTreeWidgetItem *node = ws->dxObjTree->currentItem();
        if (node && node->text(TfmSQLChild::dxObjName) == ws->SelectedObject &&
            node->text(TfmSQLChild::dxObjType) == kind)
            mark(node, ws->SelectedSchema, ws->SelectedObject);
        TfmDesigner::updateTree(schema, name, created);
        ws->GetSelectedObject();
        ws->SetObjMenuEnabled();
    } else {
        TfmDesigner::updateTree(schema, name, created);
        QTreeWidgetItem *root = nullptr;
        for (int i = 0; i < ws->dxObjTree->topLevelItemCount() && !root; ++i)
            if (ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName) == schema)
                root = ws->dxObjTree->topLevelItem(i);
        mark(TfmSQLChild::objChildNamed(TfmSQLChild::objChildOfKind(root, kind), name), schema, name);
    }
    // A save that ran all its statements leaves nothing pending: the next apply sends
    // the unit again (an unchanged invalid unit is compiled again).
    if (saveSteps().isEmpty()) {
        m_specRan.clear();
        m_bodyStatement.clear();
        m_bodyRan = false;
    }
}

// ---- the four members ----

TfmProc::TfmProc(TfmSQLChild *worksheet, QWidget *owner)
    : TfmStoredUnit(UnitKind::Procedure, worksheet, owner)
{
}

TfmFunc::TfmFunc(TfmSQLChild *worksheet, QWidget *owner) : TfmStoredUnit(UnitKind::Function, worksheet, owner)
{
}

TfmPackage::TfmPackage(TfmSQLChild *worksheet, QWidget *owner)
    : TfmStoredUnit(UnitKind::Package, worksheet, owner)
{
}

TfmPkgBody::TfmPkgBody(TfmSQLChild *worksheet, QWidget *owner)
    : TfmStoredUnit(UnitKind::PackageBody, worksheet, owner)
{
}

bool TfmPackage::prepareBody(const QString &name)
{
    TfmSQLChild *ws = worksheet();
    m_bodyStatement.clear();
    m_bodyRan = false;
    if (!ws)
        return true;
    // The body of the package this save writes: the owner chosen here and the unit's
    // name, whichever node is focused.
    const QString owner = cmbSchema->currentText();
    const QString bodyKind = StoredUnitRules::member(UnitKind::PackageBody).keyword;
    if (objcmd::readDictionary(ws->DictQuery, dict::storedUnitExists(owner, name, bodyKind)).isEmpty())
        return true;
    const int savedMode = ws->EditorMode;
    ws->EditorMode = objcmd::EditMode;
    setHiddenTarget(owner, name);
    QPointer<TfmDesigner> body;
    try {
        body = objcmd::createDesigner(objcmd::DesignerKind::PackageBody, ws, this);
    } catch (...) {
        setHiddenTarget(QString(), QString());
        ws->EditorMode = savedMode;
        throw;
    }
    setHiddenTarget(QString(), QString());
    ws->EditorMode = savedMode;
    if (!body)
        return true;
    // A body that could not be read whole is never sent: its error was shown, and the
    // specification stays as it was.
    const bool whole = !body->HalfLoaded;
    const QString statement = body->edtSQL->text();
    body->close();
    if (!whole)
        return false;
    m_bodyStatement = statement;
    return true;
}

namespace StoredUnitDesigners {

void registerCommands()
{
    objcmd::registerDesigner(objcmd::DesignerKind::Function, [](TfmSQLChild *worksheet, QWidget *owner) {
        return static_cast<TfmDesigner *>(new TfmFunc(worksheet, owner));
    });
    objcmd::registerDesigner(objcmd::DesignerKind::Procedure, [](TfmSQLChild *worksheet, QWidget *owner) {
        return static_cast<TfmDesigner *>(new TfmProc(worksheet, owner));
    });
    objcmd::registerDesigner(objcmd::DesignerKind::Package, [](TfmSQLChild *worksheet, QWidget *owner) {
        return static_cast<TfmDesigner *>(new TfmPackage(worksheet, owner));
    });
    objcmd::registerDesigner(objcmd::DesignerKind::PackageBody, [](TfmSQLChild *worksheet, QWidget *owner) {
        return static_cast<TfmDesigner *>(new TfmPkgBody(worksheet, owner));
    });
    objcmd::registerDesignerCommands(QStringLiteral("Func"), &TfmSQLChild::OpenFunctionEditor);
    objcmd::registerDesignerCommands(QStringLiteral("Proc"), &TfmSQLChild::OpenProcedureEditor);
    objcmd::registerDesignerCommands(QStringLiteral("Pkg"), &TfmSQLChild::OpenPackageEditor);
    objcmd::registerDesignerCommands(QStringLiteral("PkgBody"), &TfmSQLChild::OpenPackageBodyEditor);
}

} // namespace StoredUnitDesigners
