/*
 * Shows and saves a synonym: a name and schema on one side, a local object or an object behind a
 * database link on the other. The controls are the only store of the input; definition() reads
 * them, and the same statement builder feeds both the preview and the save step. The lists depend
 * on each other: the object type fills the owners, the owner fills the objects, and the synonym's
 * schema fills the links. The loaders block the signals of the list they fill, so whoever calls
 * them must load the dependent lists and rebuild the preview itself.
 */
#include "designers/schema/Synonym.h"

#include "app/SQLMain.h"
#include "core/IdentifierQuoting.h"
#include "designers/schema/ValueEdit.h"
#include "dictionary/SchemaDesignerStatements.h"
#include "editor/EditorScrollBars.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "platform/Desktop.h"
#include "worksheet/SQLChild.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using SynonymRules::SynonymDefinition;

namespace {

// Stored in the dynamic property "Tag" and read by edtSynonymNameChange to find the edit that
// changed. A widget without the property reads as 0, the same as kTagName.
constexpr int kTagName = 0;
constexpr int kTagSchema = 1;
constexpr int kTagObject = 2;

// A free function, because the frame is an argument of the base constructor and is needed before
// any member of the form exists.
DesignerFrame synonymFrame()
{
    DesignerFrame frame;
    frame.kind = objcmd::DesignerKind::Synonym;
    frame.appliesInEditMode = false;
    return frame;
}

void selectListed(QComboBox *combo, const QString &text)
{
    const int at = combo->findText(text);
    // A text that is not listed leaves the selection alone; passing on the -1 would clear it.
    if (at >= 0)
        combo->setCurrentIndex(at);
}

// Puts a stored value that the reloaded list lacks into the list and selects it; a
// sorted list takes it in its place.
void selectOrAdd(QComboBox *combo, const QString &text, bool sorted)
{
    if (text.isEmpty())
        return;
    int at = combo->findText(text);
    if (at < 0) {
        at = combo->count();
        if (sorted) {
            at = 0;
            // Stops at the first entry not less than the text: B goes between A and C. This works
            // only if the list is in plain QString order, as LoadOwners sorts it.
            while (at < combo->count() && combo->itemText(at) < text)
                ++at;
        }
        combo->insertItem(at, text);
    }
    combo->setCurrentIndex(at);
}

} // namespace

TfmSynonym::TfmSynonym(TfmSQLChild *worksheet, QWidget *owner) : TfmDesigner(worksheet, synonymFrame(), owner)
{
    buildControls();
}

TfmSynonym::~TfmSynonym() = default;

void TfmSynonym::registerDesigner()
{
    objcmd::registerDesigner(objcmd::DesignerKind::Synonym, [](TfmSQLChild *worksheet, QWidget *owner) {
        // The cast makes the lambda return the base class pointer, not TfmSynonym.
        return static_cast<TfmDesigner *>(new TfmSynonym(worksheet, owner));
    });
}

void TfmSynonym::registerCommands()
{
    registerDesigner();
    objcmd::registerDesignerCommands(QStringLiteral("Synonym"), &TfmSQLChild::OpenSynonymEditor, false);
}

void TfmSynonym::buildControls()
{
    // setWindowFlags hides a window that is already shown, so it is called while the form is being
    // built.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto *input = new QVBoxLayout(pnlInput);
    input->setContentsMargins(0, 0, 0, 0);
    pnlSynonymName = new QWidget(pnlInput);
    pnlSynonymName->setObjectName(QStringLiteral("pnlSynonymName"));
    input->addWidget(pnlSynonymName);
    auto *grid = new QGridLayout(pnlSynonymName);
    grid->setContentsMargins(0, 0, 0, 0);

    edtSynonymName = new QLineEdit(pnlSynonymName);
    edtSynonymName->setObjectName(QStringLiteral("edtSynonymName"));
    edtSynonymName->setProperty("Tag", kTagName);
    // Locked from the start; setupControls unlocks it for the two create modes.
    setEditLocked(edtSynonymName, true);
    cmbSynonymSchema = new QComboBox(pnlSynonymName);
    cmbSynonymSchema->setObjectName(QStringLiteral("cmbSynonymSchema"));
    cmbSynonymSchema->setMaxVisibleItems(20);
    grid->addWidget(new QLabel(QStringLiteral("名前 ： "), pnlSynonymName), 0, 0);
    grid->addWidget(edtSynonymName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("スキーマ ： "), pnlSynonymName), 1, 0);
    grid->addWidget(cmbSynonymSchema, 1, 1);

    GroupBox1 = new QGroupBox(QStringLiteral(" 別名 "), pnlSynonymName);
    grid->addWidget(GroupBox1, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *target = new QGridLayout(GroupBox1);
    rbDB1 = new QRadioButton(QStringLiteral("ローカル データベース"), GroupBox1);
    rbDB1->setObjectName(QStringLiteral("rbDB1"));
    rbDB2 = new QRadioButton(QStringLiteral("リモート データベース"), GroupBox1);
    rbDB2->setObjectName(QStringLiteral("rbDB2"));
    // Set before the toggled signals are connected, so no handler runs during building.
    rbDB1->setChecked(true);
    auto *where = new QHBoxLayout;
    where->addWidget(rbDB1);
    where->addWidget(rbDB2);
    where->addStretch(1);
    target->addLayout(where, 0, 0, 1, 2);

    Label1 = new QLabel(QStringLiteral("オブジェクトタイプ ： "), GroupBox1);
    cmbObjType = new QComboBox(GroupBox1);
    cmbObjType->setObjectName(QStringLiteral("cmbObjType"));
    // The list index is used later as the index into objectTypes(), so the entries must keep that
    // order and must not be sorted or filtered.
    for (const SynonymRules::ObjectType &type : SynonymRules::objectTypes())
        cmbObjType->addItem(type.item);
    Label2 = new QLabel(QStringLiteral("データベースリンク ： "), GroupBox1);
    cmbDBLink = new QComboBox(GroupBox1);
    cmbDBLink->setObjectName(QStringLiteral("cmbDBLink"));
    // The remote controls take the places of the local ones.
    target->addWidget(Label1, 1, 0);
    target->addWidget(Label2, 1, 0);
    target->addWidget(cmbObjType, 1, 1);
    target->addWidget(cmbDBLink, 1, 1);
    cmbSchema = new QComboBox(GroupBox1);
    cmbSchema->setObjectName(QStringLiteral("cmbSchema"));
    edtSchema = new QLineEdit(GroupBox1);
    edtSchema->setObjectName(QStringLiteral("edtSchema"));
    edtSchema->setProperty("Tag", kTagSchema);
    target->addWidget(new QLabel(QStringLiteral("スキーマ ： "), GroupBox1), 2, 0);
    // List and edit share this cell, as do those for the object below; showTargetLayout keeps just
    // one of each pair visible.
    target->addWidget(cmbSchema, 2, 1);
    target->addWidget(edtSchema, 2, 1);
    cmbObject = new QComboBox(GroupBox1);
    cmbObject->setObjectName(QStringLiteral("cmbObject"));
    edtObject = new QLineEdit(GroupBox1);
    edtObject->setObjectName(QStringLiteral("edtObject"));
    edtObject->setProperty("Tag", kTagObject);
    target->addWidget(new QLabel(QStringLiteral("オブジェクト ： "), GroupBox1), 3, 0);
    target->addWidget(cmbObject, 3, 1);
    target->addWidget(edtObject, 3, 1);
    target->setColumnStretch(1, 1);
    // Until this call the local and remote controls lie on top of each other.
    showTargetLayout();

    setNameEdit(edtSynonymName);
    // The connections come after the controls are filled and set up, so the initial values do not
    // trigger handlers while the form is incomplete.
    connect(edtSynonymName, &QLineEdit::textChanged, this, [this] { edtSynonymNameChange(edtSynonymName); });
    connect(edtSynonymName, &QLineEdit::editingFinished, this, [this] { nameEditExit(); });
    connect(edtSchema, &QLineEdit::textChanged, this, [this] { edtSynonymNameChange(edtSchema); });
    connect(edtObject, &QLineEdit::textChanged, this, [this] { edtSynonymNameChange(edtObject); });
    connect(cmbDBLink, &QComboBox::currentTextChanged, this, [this] { edtSynonymNameChange(cmbDBLink); });
    connect(cmbObject, &QComboBox::currentTextChanged, this, [this] { edtSynonymNameChange(cmbObject); });
    connect(cmbSynonymSchema, &QComboBox::currentIndexChanged, this, [this] { cmbSynonymSchemaChange(); });
    connect(cmbObjType, &QComboBox::currentIndexChanged, this, [this] { cmbObjTypeChange(); });
    connect(cmbSchema, &QComboBox::currentIndexChanged, this, [this] { cmbSchemaChange(); });
    // A switch makes both buttons emit toggled, one for off and one for on. Reacting only to on
    // runs the handler once per switch, and it asks remote() which side is chosen.
    connect(rbDB1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbDB1Click();
    });
    connect(rbDB2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbDB1Click();
    });
    // Removes the clicked connections that have this form as receiver. Otherwise such a handler
    // would run along with the one connected next, and one click would toggle the panel twice.
    QObject::disconnect(btnSQL, &QPushButton::clicked, this, nullptr);
    connect(btnSQL, &QPushButton::clicked, this, [this] { btnSQLClickSynonym(); });
}

bool TfmSynonym::remote() const
{
    return rbDB2->isChecked();
}

void TfmSynonym::showTargetLayout()
{
    // Only visibility changes; the hidden controls keep their contents, so switching back to the
    // edits finds the typed texts again.
    const bool far = remote();
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, cmbObjType, cmbSchema, cmbObject})
        w->setVisible(!far);
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, cmbDBLink, edtSchema, edtObject})
        w->setVisible(far);
}

SynonymDefinition TfmSynonym::definition() const
{
    // Local and remote texts are both copied whatever the choice is, hidden controls included; the
    // remote flag tells which side applies.
    SynonymDefinition d;
    d.schema = cmbSynonymSchema->currentText();
    d.name = edtSynonymName->text();
    d.remote = remote();
    d.localSchema = cmbSchema->currentText();
    d.localObject = cmbObject->currentText();
    d.dbLink = cmbDBLink->currentText();
    d.remoteSchema = edtSchema->text();
    d.remoteObject = edtObject->text();
    return d;
}

void TfmSynonym::MakeSQL()
{
    setPreview(SynonymRules::createStatement(definition()));
}

DesignerSteps TfmSynonym::saveSteps()
{
    // Refreshes the preview first, so that what is shown matches the statement handed over for
    // saving.
    MakeSQL();
    return {DesignerStep{SynonymRules::createStatement(definition()), true}};
}

QString TfmSynonym::targetSchema() const
{
    // The schema that will own the synonym, not the one of the object it points to.
    return cmbSynonymSchema->currentText();
}

// ---- lists ----

void TfmSynonym::LoadDbLinks()
{
    const QSignalBlocker block(cmbDBLink);
    // The links of the chosen schema come before the public ones, so index 0 prefers an own link.
    // A list that could not be read is skipped and the other is still shown.
    cmbDBLink->clear();
    for (const dict::DictStatement &statement :
         {dict::ownDbLinks(cmbSynonymSchema->currentText()), dict::publicDbLinks()}) {
        if (const std::optional<objcmd::DictRows> rows = readPickList(statement))
            for (const QStringList &row : rows->rows)
                cmbDBLink->addItem(row.value(0));
    }
    cmbDBLink->setCurrentIndex(cmbDBLink->count() > 0 ? 0 : -1);
}

void TfmSynonym::LoadOwners()
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    {
        const Desktop::WaitCursor wait;
        const QSignalBlocker block(cmbSchema);
        cmbSchema->clear();
        // A combo box without a selection reports -1, which is no valid index for at(); the first
        // type stands in.
        const int type = std::max(0, cmbObjType->currentIndex());
        QStringList owners;
        try {
            const objcmd::DictRows rows = objcmd::readDictionary(
                ws->DictQuery, dict::objectOwnersByType(SynonymRules::objectTypes().at(type).typeNumber));
            for (const QStringList &row : rows.rows)
                owners << row.value(0);
            // Added before the sort so that it takes its place among the owners.
            if (type == SynonymRules::kSynonymTypeIndex)
                owners << QStringLiteral("PUBLIC");
        } catch (const std::exception &) {
            // Only dictionary users read SYS.OBJ$: the others choose among the tree's roots.
            owners.clear();
            for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i)
                owners << ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjNameST);
        }
        // Besides the display, selectOrAdd relies on this order when it inserts a missing owner.
        std::sort(owners.begin(), owners.end());
        cmbSchema->addItems(owners);
        cmbSchema->setCurrentIndex(cmbSchema->count() > 0 ? 0 : -1);
    }
    // The signals of cmbSchema were blocked above, so cmbSchemaChange did not run and the objects
    // have to be loaded here. Both guards have ended with the inner block.
    LoadObjects();
}

void TfmSynonym::LoadObjects()
{
    const Desktop::WaitCursor wait;
    const QSignalBlocker block(cmbObject);
    cmbObject->clear();
    const int type = std::max(0, cmbObjType->currentIndex());
    // Uses the type and owner selected at this moment, so both must be set before the call. If the
    // list cannot be read, the combo stays empty with no selection.
    if (const std::optional<objcmd::DictRows> rows = readPickList(
            dict::objectsOfType(SynonymRules::objectTypes().at(type).objectType, cmbSchema->currentText())))
        for (const QStringList &row : rows->rows)
            cmbObject->addItem(row.value(0));
    cmbObject->setCurrentIndex(cmbObject->count() > 0 ? 0 : -1);
}

// ---- loading ----

void TfmSynonym::setupControls(int mode)
{
    resize(388, 210);
    // Creating leaves the controls usable as built and only unlocks the name, which is not filled
    // in for a copy either.
    if (mode == objcmd::CreateMode || mode == objcmd::CreateLikeMode) {
        setEditLocked(edtSynonymName, false);
        return;
    }
    TfmSQLChild *ws = worksheet();
    const QString name = ws ? ws->SelectedObject : QString();
    // The name is shown the way it would be typed, in double quotes where it needs them, because
    // definition() reads it back from the edit.
    edtSynonymName->setText(NeedsDoubleQuote(name, 0) ? QLatin1Char('"') + name + QLatin1Char('"') : name);
    // An existing synonym is only displayed. Combo boxes and buttons are disabled, while the edits
    // below are locked.
    for (QWidget *w : std::initializer_list<QWidget *>{cmbSynonymSchema, rbDB1, rbDB2, cmbObjType, cmbSchema,
                                                       cmbObject, cmbDBLink})
        w->setEnabled(false);
    setEditLocked(edtSchema, true);
    setEditLocked(edtObject, true);
}

void TfmSynonym::loadDefinition(int mode)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    {
        // Without the block, adding the first schema would already run cmbSynonymSchemaChange and
        // query the links for it.
        const QSignalBlocker block(cmbSynonymSchema);
        for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i)
            cmbSynonymSchema->addItem(ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName));
        if (mode == objcmd::CreateMode) {
            const int at = cmbSynonymSchema->findText(ws->SelectedSchema);
            // If the selected schema is not among the tree's roots, the first one is taken.
            cmbSynonymSchema->setCurrentIndex(at >= 0 ? at : 0);
        } else if (QTreeWidgetItem *node = ws->dxObjTree->currentItem()) {
            // Climbs to the schema node from up to two levels below it: a child takes its parent,
            // a grandchild its grandparent, and a root stands for itself.
            QTreeWidgetItem *root = node->parent() && !node->parent()->parent() ? node->parent()
                                    : node->parent()                            ? node->parent()->parent()
                                                                                : node;
            selectListed(cmbSynonymSchema, root->text(TfmSQLChild::dxObjName));
        }
    }
    // Has to follow the choice of the schema, whose name goes into the query.
    LoadDbLinks();
    if (mode == objcmd::CreateMode) {
        const QSignalBlocker block(cmbObjType);
        LoadOwners();
        return;
    }

    const std::optional<objcmd::DictRows> rows =
        readDefinitionRows(dict::synonymDefinition(cmbSynonymSchema->currentText(), ws->SelectedObject));
    // With no definition to show, the form falls back to the first entries, as for a new synonym.
    if (!rows || rows->isEmpty()) {
        const QSignalBlocker block(cmbObjType);
        LoadOwners();
        return;
    }
    const auto field = [&rows](const char *name) { return rows->value(0, QString::fromLatin1(name)); };
    const QString link = field("DB_LINK");
    const QString owner = field("TABLE_OWNER");
    const QString object = field("TABLE_NAME");
    if (!link.isEmpty()) {
        rbDB2->setChecked(true); // runs rbDB1Click: the remote layout and the lists
        // Runs after the handler has finished; a link missing from the list is appended rather
        // than lost.
        selectOrAdd(cmbDBLink, link, false);
        edtSchema->setText(owner);
        edtObject->setText(object);
        return;
    }
    {
        const QSignalBlocker block(cmbObjType);
        // Blocked because cmbObjTypeChange would load the owners itself; that happens once,
        // explicitly, below. The order matters from here on: type, owners, owner, objects, object,
        // since each list is read for the selection before it.
        cmbObjType->setCurrentIndex(SynonymRules::typeIndex(field("OBJECT_TYPE")));
    }
    LoadOwners();
    {
        const QSignalBlocker block(cmbSchema);
        selectOrAdd(cmbSchema, owner, true);
    }
    // The hidden remote edits get the same values, so a copy switched to the remote side starts
    // from them.
    edtSchema->setText(owner);
    // LoadOwners has loaded the objects of the first owner; this replaces them with those of the
    // actual one.
    LoadObjects();
    {
        const QSignalBlocker block(cmbObject);
        selectOrAdd(cmbObject, object, false);
    }
    edtObject->setText(object);
}

// ---- handlers ----

void TfmSynonym::rbDB1Click()
{
    // While a definition is being loaded, changes come from the program and must not count as
    // input.
    if (!Loading && !HalfLoaded)
        inputChanged();
    showTargetLayout();
    LoadOwners();
    // Last, because the reloaded lists may have changed the selection without a signal, and the
    // preview must show the final one.
    MakeSQL();
}

void TfmSynonym::cmbSynonymSchemaChange()
{
    if (!Loading && !HalfLoaded)
        inputChanged();
    // Links are listed per schema, so the selected link can change here as well. Owners and
    // objects do not depend on this schema.
    LoadDbLinks();
    MakeSQL();
}

void TfmSynonym::cmbObjTypeChange()
{
    if (!Loading && !HalfLoaded)
        inputChanged();
    // Reloads the objects too, since LoadOwners ends in LoadObjects.
    LoadOwners();
    MakeSQL();
}

void TfmSynonym::cmbSchemaChange()
{
    if (!Loading && !HalfLoaded)
        inputChanged();
    LoadObjects();
    MakeSQL();
}

void TfmSynonym::edtSynonymNameChange(QWidget *sender)
{
    const int tag = sender->property("Tag").toInt();
    // Only the two remote edits are rewritten here. The name edit and the combo boxes give a null
    // pointer and go to the last line.
    QLineEdit *edit = tag == kTagSchema ? edtSchema : tag == kTagObject ? edtObject : nullptr;
    if (edit) {
        const QString typed = objcmd::typedNameForm(edit->text());
        if (typed != edit->text()) {
            // setText would emit textChanged and call this handler again from within itself.
            const QSignalBlocker block(edit);
            edit->setText(typed);
            edit->setCursorPosition(int(typed.size()));
        }
        inputChanged(nullptr);
        return;
    }
    // Combo boxes share the tag value of the name edit, so the widget itself is compared.
    inputChanged(sender == edtSynonymName ? edtSynonymName : nullptr);
}

void TfmSynonym::btnSQLClickSynonym()
{
    // Holds back painting until panel, button and window height agree, so the steps between do not
    // show.
    setUpdatesEnabled(false);
    if (pnlSQL->isVisible()) {
        pnlSQL->hide();
        btnSQL->setText(objmsg::kShowSQL);
        resize(width(), 248);
    } else {
        pnlSQL->show();
        btnSQL->setText(objmsg::kHideSQL);
        resize(width(), 400);
        Splitter1->setSizes({pnlSynonymName->sizeHint().height(), 142});
        // The text is rebuilt before the scroll bars are adjusted, as they have to suit the new
        // contents.
        MakeSQL();
        AdjustEditorScrollBars(edtSQL);
    }
    setUpdatesEnabled(true);
}

// ---- saving ----

bool TfmSynonym::checkSave(const QString &)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return false;
    const SynonymDefinition d = definition();
    // PUBLIC has a privilege of its own, and CREATE ANY SYNONYM is not consulted for it.
    if (d.schema == QLatin1String("PUBLIC")) {
        if (!hasSystemPrivilege(QStringLiteral("CREATE PUBLIC SYNONYM")))
            return refuse(objmsg::kPrivilegeMissing);
    } else if (!hasSystemPrivilege(QStringLiteral("CREATE ANY SYNONYM"))) {
        if (ws->LoginUser != ws->SelectedSchema || !hasSystemPrivilege(QStringLiteral("CREATE SYNONYM")))
            return refuse(objmsg::kPrivilegeMissing);
    }
    const SynonymRules::CheckResult input = SynonymRules::checkInput(d);
    // The focus moves to the name edit only if the name is at fault; other refusals name no
    // control.
    if (!input.ok())
        return refuse(input.message, input.focusName ? edtSynonymName : nullptr);
    // The lookup and the message use the name without its enclosing quotes, while the statement is
    // built from the typed form.
    const QString name = objcmd::bareName(d.name);
    // Once the object has been created from this form, the lookup is skipped; it would find that
    // very synonym and refuse a further save.
    if (!objectCreated() &&
        !objcmd::readDictionary(ws->DictQuery, dict::synonymExists(d.schema, name)).isEmpty())
        return refuse(objmsg::nameExists(kindWord(), name));
    return true;
}
