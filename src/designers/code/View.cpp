#include "designers/code/View.h"

#include "core/IdentifierQuoting.h"
#include "core/StoredSource.h"
#include "designers/code/CodeEditorParts.h"
#include "designers/schema/ValueEdit.h"
#include "dictionary/ViewDesignerStatements.h"
#include "editor/EditorScrollBars.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/DictReader.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "worksheet/SQLChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include <optional>

using ViewRules::Restriction;

namespace {

const QString kValid = QStringLiteral("VALID");
const QString kViewKind = QStringLiteral("VIEW");
const QString kCrLf = QStringLiteral("\r\n");
// The view designer's editor keeps its own tab width, whatever TabStops says.
constexpr int kViewTabStops = 4;

DesignerFrame viewFrame()
{
    DesignerFrame frame;
    frame.kind = objcmd::DesignerKind::View;
    frame.sizeKey = QStringLiteral("View");
    frame.defaultHeight = ViewRules::kDefaultHeight;
    frame.defaultWidth = ViewRules::kDefaultWidth;
    frame.appliesInEditMode = true;
    frame.staysOpenAfterEdit = true;
    return frame;
}

// Checks or unchecks a radio button of an exclusive pair, unchecking allowed.
void setRadioChecked(QRadioButton *button, bool checked)
{
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

} // namespace

TfmView::TfmView(TfmSQLChild *worksheet, QWidget *owner) : TfmCodeDesigner(worksheet, viewFrame(), owner)
{
    setObjectName(QStringLiteral("fmView"));
    pnlViewSql = pnlSQL;
    pnlViewSql->setObjectName(QStringLiteral("pnlViewSql"));
    buildControls();
    buildMenus();
}

void TfmView::registerCommands()
{
    objcmd::registerDesigner(objcmd::DesignerKind::View, [](TfmSQLChild *worksheet, QWidget *owner) {
        return static_cast<TfmDesigner *>(new TfmView(worksheet, owner));
    });
    objcmd::registerDesignerCommands(QStringLiteral("View"), &TfmSQLChild::OpenViewEditor);
}

// ---- the controls ----

void TfmView::buildControls()
{
    auto *input = new QVBoxLayout(pnlInput);
    input->setContentsMargins(0, 0, 0, 0);

    pnlViewName = new QWidget(pnlInput);
    pnlViewName->setObjectName(QStringLiteral("pnlViewName"));
    input->addWidget(pnlViewName);
    auto *names = new QGridLayout(pnlViewName);
    names->setContentsMargins(0, 0, 0, 0);
    const auto label = [](QLabel *&l, const char *name, const QString &caption, QWidget *parent) {
        l = new QLabel(caption, parent);
        l->setObjectName(QString::fromLatin1(name));
    };
    label(Label19, "Label19", QStringLiteral("名前 ： "), pnlViewName);
    label(Label20, "Label20", QStringLiteral("スキーマ ： "), pnlViewName);
    label(Label21, "Label21", QStringLiteral("備考 ： "), pnlViewName);
    edtViewName = new QLineEdit(pnlViewName);
    edtViewName->setObjectName(QStringLiteral("edtViewName"));
    setEditLocked(edtViewName, true);
    cmbSchema = new QComboBox(pnlViewName);
    cmbSchema->setObjectName(QStringLiteral("cmbSchema"));
    cmbSchema->setMaxVisibleItems(20);
    edtViewRemarks = new QLineEdit(pnlViewName);
    edtViewRemarks->setObjectName(QStringLiteral("edtViewRemarks"));
    names->addWidget(Label19, 0, 0);
    names->addWidget(edtViewName, 0, 1);
    names->addWidget(Label20, 1, 0);
    names->addWidget(cmbSchema, 1, 1);
    names->addWidget(Label21, 2, 0);
    names->addWidget(edtViewRemarks, 2, 1);
    names->setColumnStretch(1, 1);

    pgcView = new QTabWidget(pnlInput);
    pgcView->setObjectName(QStringLiteral("pgcView"));
    input->addWidget(pgcView, 1);

    // ---- 一般: the query ----
    tabView = new QWidget;
    tabView->setObjectName(QStringLiteral("tabView"));
    pgcView->addTab(tabView, QStringLiteral("一般"));
    auto *general = new QVBoxLayout(tabView);
    pnlViewEditor = new QWidget(tabView);
    pnlViewEditor->setObjectName(QStringLiteral("pnlViewEditor"));
    general->addWidget(pnlViewEditor, 1);
    auto *editorPanel = new QVBoxLayout(pnlViewEditor);
    editorPanel->setContentsMargins(0, 0, 0, 0);
    GroupBox1 = new QGroupBox(QStringLiteral(" 問合せテキスト "), pnlViewEditor);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    editorPanel->addWidget(GroupBox1);
    auto *group = new QVBoxLayout(GroupBox1);
    auto *aliasRow = new QHBoxLayout;
    label(Label1, "Label1", QStringLiteral("別名 ： "), GroupBox1);
    edtAlias = new QLineEdit(GroupBox1);
    edtAlias->setObjectName(QStringLiteral("edtAlias"));
    aliasRow->addWidget(Label1);
    aliasRow->addWidget(edtAlias, 1);
    group->addLayout(aliasRow);
    edtView = addSourceEditor(GroupBox1, group, QStringLiteral("edtView"));
    edtView->setTabWidth(kViewTabStops);

    pnlViewSelect = new QWidget(tabView);
    pnlViewSelect->setObjectName(QStringLiteral("pnlViewSelect"));
    general->addWidget(pnlViewSelect);
    auto *select = new QHBoxLayout(pnlViewSelect);
    select->setContentsMargins(4, 0, 0, 0);
    cbReplaceView = new QCheckBox(QStringLiteral("置換"), pnlViewSelect);
    cbReplaceView->setObjectName(QStringLiteral("cbReplaceView"));
    cbReplaceView->setChecked(true);
    cbReplaceView->hide();
    select->addWidget(cbReplaceView);
    addStatusLabels(pnlViewSelect, select);

    // ---- 拡張: FORCE and the restriction ----
    tabViewExtend = new QWidget;
    tabViewExtend->setObjectName(QStringLiteral("tabViewExtend"));
    pgcView->addTab(tabViewExtend, QStringLiteral("拡張"));
    auto *extend = new QVBoxLayout(tabViewExtend);
    GroupBox6 = new QGroupBox(QStringLiteral(" オプション "), tabViewExtend);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    extend->addWidget(GroupBox6);
    extend->addStretch(1);
    auto *options = new QVBoxLayout(GroupBox6);
    cbForce = new QCheckBox(QStringLiteral("強制"), GroupBox6);
    cbForce->setObjectName(QStringLiteral("cbForce"));
    cbRestictions = new QCheckBox(QStringLiteral("Restictions"), GroupBox6);
    cbRestictions->setObjectName(QStringLiteral("cbRestictions"));
    options->addWidget(cbForce);
    options->addWidget(cbRestictions);
    GroupBox8 = new QGroupBox(GroupBox6);
    GroupBox8->setObjectName(QStringLiteral("GroupBox8"));
    options->addWidget(GroupBox8);
    auto *restriction = new QGridLayout(GroupBox8);
    label(Label7, "Label7", QStringLiteral("Constraints ： "), GroupBox8);
    rbViewOption1 = new QRadioButton(QStringLiteral("読込み専用"), GroupBox8);
    rbViewOption1->setObjectName(QStringLiteral("rbViewOption1"));
    rbViewOption1->setEnabled(false);
    rbViewOption2 = new QRadioButton(QStringLiteral("チェック・オプション使用"), GroupBox8);
    rbViewOption2->setObjectName(QStringLiteral("rbViewOption2"));
    rbViewOption2->setEnabled(false);
    edtConstraint = new QLineEdit(GroupBox8);
    edtConstraint->setObjectName(QStringLiteral("edtConstraint"));
    setEditLocked(edtConstraint, true);
    restriction->addWidget(Label7, 0, 0, 1, 2);
    restriction->addWidget(rbViewOption1, 1, 0, 1, 2);
    restriction->addWidget(rbViewOption2, 2, 0);
    restriction->addWidget(edtConstraint, 2, 1);
    restriction->setColumnStretch(1, 1);

    // A program's check, selection or text runs the handler as the user's would (only
    // when the state or text changes); a program's choice of the schema runs none.
    setNameEdit(edtViewName);
    for (QLineEdit *edit : {edtViewName, edtViewRemarks, edtAlias, edtConstraint})
        connect(edit, &QLineEdit::textChanged, this, [this] { edtViewNameChange(); });
    connect(cmbSchema, &QComboBox::activated, this, [this] { edtViewNameChange(); });
    for (QCheckBox *box : {cbReplaceView, cbForce})
        connect(box, &QCheckBox::toggled, this, [this] { edtViewNameChange(); });
    connect(cbRestictions, &QCheckBox::toggled, this, [this] { cbRestictionsClick(); });
    for (QRadioButton *radio : {rbViewOption1, rbViewOption2})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbViewOption1Click();
        });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { AdjustEditorScrollBars(edtView); });
    connect(btnSQL, &QPushButton::clicked, this, [this] { AdjustEditorScrollBars(edtView); });
}

void TfmView::buildMenus()
{
    // The window's editor items, in the order of its menu; the popup shows them all.
    dxViewMenu = new QMenu(this);
    dxViewMenu->setObjectName(QStringLiteral("dxViewMenu"));
    addEditorItems(dxViewMenu);
    dxViewPopup = new QMenu(this);
    dxViewPopup->setObjectName(QStringLiteral("dxViewPopup"));
    dxViewPopup->addActions(dxViewMenu->actions());
    bindSourceEditor(edtView, dxViewPopup);
}

// ---- the editor host ----

const EditorTraits &TfmView::editorTraits() const
{
    return EditorTraits::forCode(ViewDesignerEditor);
}

// ---- the statements ----

ViewRules::ViewDefinition TfmView::definition() const
{
    ViewRules::ViewDefinition d;
    // Once its statement created the view, the designer replaces it.
    d.replace = cbReplaceView->isChecked() || objectCreated();
    d.force = cbForce->isChecked();
    d.owner = cmbSchema->currentText();
    d.name = edtViewName->text();
    d.aliases = edtAlias->text();
    // A clause typed at the end is the options' (takeTypedRestriction): written once.
    d.query = typedQuery().query;
    if (cbRestictions->isChecked())
        d.restriction = rbViewOption1->isChecked() ? Restriction::ReadOnly : Restriction::CheckOption;
    d.constraint = edtConstraint->text();
    d.comment = edtViewRemarks->text();
    return d;
}

void TfmView::MakeSQL()
{
    takeTypedRestriction();
    const ViewRules::ViewDefinition d = definition();
    // After a save that stopped at the comment, the preview shows what is left.
    const bool createLeft = m_createRan.isEmpty() || ViewRules::createStatement(d) != m_createRan;
    setPreview(ViewRules::previewText(d, createLeft));
    AdjustEditorScrollBars(edtView);
}

DesignerSteps TfmView::saveSteps()
{
    const bool creates = EditorMode == objcmd::CreateMode || EditorMode == objcmd::CreateLikeMode;
    return ViewRules::saveSteps(definition(), creates, m_createRan);
}

QString TfmView::targetSchema() const
{
    return cmbSchema->currentText();
}

// ---- loading ----

void TfmView::setupControls(int mode)
{
    if (mode == objcmd::CreateMode || mode == objcmd::CreateLikeMode) {
        setEditLocked(edtViewName, false);
        // A new view, a copy too, replaces nothing unless the user ticks 置換: a name
        // that an existing view holds is refused.
        cbReplaceView->show();
        cbReplaceView->setChecked(false);
        return;
    }
    TfmSQLChild *ws = worksheet();
    const QString name = ws ? ws->SelectedObject : QString();
    edtViewName->setText(NeedsDoubleQuote(name, 0) ? QLatin1Char('"') + name + QLatin1Char('"') : name);
    cmbSchema->setEnabled(false);
    Label4->show();
    lblStatus->show();
    if (mode != objcmd::ReferenceMode)
        return;
    setEditLocked(edtViewRemarks, true);
    setEditLocked(edtAlias, true);
    showSourceReadOnly(edtView, dxViewMenu);
    cbForce->setEnabled(false);
    cbRestictions->setEnabled(false);
}

void TfmView::loadDefinition(int mode)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    fillOwnerList(cmbSchema, mode);
    if (mode == objcmd::CreateMode) {
        // A new view starts read only; its preview ends in WITH READ ONLY.
        cbRestictions->setChecked(true);
        return;
    }

    bool invalid = false;
    const bool whole = loadView(mode, ws->SelectedSchema, ws->SelectedObject, &invalid);
    if (mode == objcmd::ReferenceMode) {
        rbViewOption1->setEnabled(false);
        rbViewOption2->setEnabled(false);
        setEditLocked(edtConstraint, true);
    }
    // An invalid view can be applied again unchanged; only a complete load may save.
    if (mode == objcmd::EditMode && invalid && whole && !HalfLoaded)
        btnApply->setEnabled(true);
}

bool TfmView::loadView(int mode, const QString &owner, const QString &name, bool *invalid)
{
    const std::optional<objcmd::DictRows> texts = readDefinitionRows(dict::viewText(owner, name));
    if (!texts)
        return false;
    QString lastText;
    QStringList lines;
    for (qsizetype i = 0; i < texts->size(); ++i) {
        lastText = texts->value(i, QStringLiteral("TEXT"));
        lines << ViewRules::queryLines(ViewRules::splitStoredText(lastText).query);
    }
    edtView->setText(lines.join(kCrLf));

    const std::optional<objcmd::DictRows> columns = readDefinitionRows(dict::viewColumns(owner, name));
    if (!columns)
        return false;
    QStringList names;
    for (qsizetype i = 0; i < columns->size(); ++i)
        names << columns->value(i, QStringLiteral("COLUMN_NAME"));
    edtAlias->setText(ViewRules::aliasList(names));

    const std::optional<objcmd::DictRows> comment = readDefinitionRows(dict::viewComment(owner, name));
    if (!comment)
        return false;
    for (qsizetype i = 0; i < comment->size(); ++i)
        edtViewRemarks->setText(comment->value(i, QStringLiteral("COMMENTS")));

    if (mode == objcmd::EditMode || mode == objcmd::ReferenceMode) {
        const std::optional<objcmd::DictRows> status = readDefinitionRows(dict::viewLoadStatus(owner, name));
        if (!status)
            return false;
        // A view without a status row shows invalid, as every designer does.
        const QString last = status->value(status->size() - 1, QStringLiteral("STATUS"));
        codeparts::showStatus(lblStatus, last);
        *invalid = last != kValid;
        // Edit and reference replace the view they show; a copy leaves 置換 unticked.
        cbReplaceView->setChecked(true);
    }

    const ViewRules::StoredView stored = ViewRules::splitStoredText(lastText);
    tickRestriction(stored.restriction);
    if (stored.restriction == Restriction::CheckOption) {
        const std::optional<objcmd::DictRows> constraints =
            readDefinitionRows(dict::viewConstraints(owner, name));
        if (!constraints)
            return false;
        for (qsizetype i = 0; i < constraints->size(); ++i)
            edtConstraint->setText(constraints->value(i, QStringLiteral("CONSTRAINT_NAME")));
    }
    return true;
}

void TfmView::tickRestriction(Restriction restriction)
{
    if (restriction == Restriction::None)
        return;
    cbRestictions->setChecked(true);
    (restriction == Restriction::ReadOnly ? rbViewOption1 : rbViewOption2)->setChecked(true);
}

void TfmView::takeTypedRestriction()
{
    if (m_takingTypedClause)
        return;
    const ViewRules::StoredView typed = typedQuery();
    if (typed.restriction == Restriction::None)
        return;
    m_takingTypedClause = true;
    tickRestriction(typed.restriction);
    if (typed.restriction == Restriction::CheckOption)
        edtConstraint->setText(typed.constraint);
    m_takingTypedClause = false;
}

ViewRules::StoredView TfmView::typedQuery() const
{
    // A new view starts with its options ticked, so a clause typed at the end would be written
    // twice. A loaded text keeps a clause the stored reading left in it (another case) as part
    // of the query, with the options as loaded: reading it as typed would change the view the
    // user did not touch.
    if (Loading || EditorMode != objcmd::CreateMode)
        return ViewRules::StoredView{edtView->text(), Restriction::None, QString()};
    return ViewRules::splitTypedText(edtView->text());
}

void TfmView::adjustEditors()
{
    AdjustEditorScrollBars(edtView);
    AdjustEditorScrollBars(edtSQL);
}

void TfmView::layoutControls()
{
    adjustEditors();
}

// ---- handlers ----

void TfmView::edtViewNameChange()
{
    // Every input's change puts the name into its typed form as well.
    inputChanged(edtViewName);
}

void TfmView::cbRestictionsClick()
{
    if (cbRestictions->isChecked()) {
        rbViewOption1->setEnabled(true);
        rbViewOption2->setEnabled(true);
        rbViewOption1->setChecked(true);
    } else {
        rbViewOption1->setEnabled(false);
        rbViewOption2->setEnabled(false);
        setRadioChecked(rbViewOption1, false);
        setRadioChecked(rbViewOption2, false);
        edtConstraint->clear();
    }
    edtViewNameChange();
}

void TfmView::rbViewOption1Click()
{
    setEditLocked(edtConstraint, rbViewOption1->isChecked());
    edtViewNameChange();
}

// ---- saving ----

bool TfmView::refuseOnPage(QWidget *page, const QString &text, QWidget *focus)
{
    pgcView->setCurrentWidget(page);
    return refuse(text, focus);
}

bool TfmView::checkSave(const QString &name)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return false;
    m_applyWasEnabled = btnApply->isEnabled();
    // The constraint test below reads the options a typed clause sets.
    takeTypedRestriction();
    if (!hasSystemPrivilege(QStringLiteral("CREATE ANY VIEW"))) {
        if (ws->LoginUser != ws->SelectedSchema || !hasSystemPrivilege(QStringLiteral("CREATE VIEW")))
            return refuse(objmsg::kPrivilegeMissing);
    }
    if (!edtViewRemarks->text().isEmpty() && !hasSystemPrivilege(QStringLiteral("COMMENT ANY TABLE")))
        return refuse(objmsg::kPrivilegeMissing);
    if (storedsource::trimmedText(name).isEmpty())
        return refuseOnPage(tabView, objmsg::kNameEmpty, edtViewName);
    const QString nameProblem = objcmd::byteLimitProblem(name, objcmd::kNameBytes, objmsg::kNameTooLong);
    if (!nameProblem.isEmpty())
        return refuseOnPage(tabView, nameProblem, edtViewName);
    if (storedsource::trimmedText(edtView->text()).isEmpty())
        return refuseOnPage(tabView, objmsg::kQueryEmpty, edtView);
    // The comment is measured whole: enclosing double quotes are part of it.
    const QString commentProblem =
        objcmd::byteLimitProblem(edtViewRemarks->text(), objcmd::kCommentBytes, objmsg::kCommentTooLong);
    if (!commentProblem.isEmpty())
        return refuse(commentProblem, edtViewRemarks);
    const QString schema = cmbSchema->currentText();
    if (!cbReplaceView->isChecked() && !objectCreated() &&
        !objcmd::readDictionary(ws->DictQuery, dict::viewNameInUse(schema, name)).isEmpty())
        return refuseOnPage(tabView, objmsg::nameInUse(name), edtViewName);
    if (cbRestictions->isChecked() && rbViewOption2->isChecked()) {
        // The constraint of the view this save replaces goes with it: its name is free.
        const objcmd::DictRows rows =
            objcmd::readDictionary(ws->DictQuery, dict::checkOptionConstraint(schema, edtConstraint->text()));
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows.value(i, QStringLiteral("TABLE_NAME")) != name)
                return refuseOnPage(tabViewExtend, objmsg::kConstraintInUse, edtConstraint);
    }
    return true;
}

void TfmView::stepDone(const DesignerStep &step)
{
    const ViewRules::ViewDefinition d = definition();
    if (step.sql == ViewRules::commentStatement(d)) {
        // The whole save ran: the next apply sends the view again.
        m_createRan.clear();
        return;
    }
    // Built as the next save would build it: a view created by this step is replaced
    // from now on.
    m_createRan = ViewRules::createStatement(d);
    readStatus(cmbSchema->currentText(), typedName());
}

void TfmView::readStatus(const QString &owner, const QString &name)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    try {
        const objcmd::DictRows status =
            objcmd::readDictionary(ws->DictQuery, dict::savedViewStatus(owner, name));
        codeparts::showStatus(lblStatus, status.first());
    } catch (const std::exception &error) {
        ws->AppException(error);
    }
}

void TfmView::updateTree(const QString &schema, const QString &name, bool created)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    const auto mark = [&](QTreeWidgetItem *node, const QString &owner, const QString &view) {
        if (!node)
            return;
        const objcmd::DictRows rows = objcmd::readDictionary(ws->DictQuery, dict::viewNode(owner, view));
        for (qsizetype i = 0; i < rows.size(); ++i)
            TfmSQLChild::markObjectStatus(node, rows.value(i, QStringLiteral("OBJECT_NAME")),
                                          rows.value(i, QStringLiteral("STATUS")) == kValid);
    };
    if (EditorMode == objcmd::EditMode) {
        QTreeWidgetItem *node = ws->dxObjTree->currentItem();
        if (node && node->text(TfmSQLChild::dxObjName) == ws->SelectedObject &&
            node->text(TfmSQLChild::dxObjType) == kViewKind)
            mark(node, ws->SelectedSchema, ws->SelectedObject);
        TfmDesigner::updateTree(schema, name, created);
        ws->GetSelectedObject();
        ws->SetObjMenuEnabled();
        if (!Modified)
            btnApply->setEnabled(m_applyWasEnabled);
        return;
    }
    TfmDesigner::updateTree(schema, name, created);
    QTreeWidgetItem *root = nullptr;
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount() && !root; ++i)
        if (ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName) == schema)
            root = ws->dxObjTree->topLevelItem(i);
    mark(TfmSQLChild::objChildNamed(TfmSQLChild::objChildOfKind(root, kViewKind), name), schema, name);
}
