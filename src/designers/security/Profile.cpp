/*
 * Runs the form that edits a profile's name and its sixteen limits. buildControls creates the
 * widgets and connects them last; setupControls then locks or disables them by mode, and
 * loadDefinition fills the boxes from the dictionary and takes a snapshot of their texts. Edits to
 * the name or a box go through edtProfileNameChange to the frame's inputChanged. Both the preview
 * and the save steps come from definition(), which hands the current texts and the snapshot to
 * buildStatement. The box index, 0 to 15, is the key shared by limitBoxes, the group lists, the
 * texts and the snapshot.
 */
#include "designers/security/Profile.h"

#include "browser/SecurityTree.h"
#include "designers/schema/ValueEdit.h"
#include "dictionary/RoleProfileStatements.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/DictReader.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "worksheet/SQLChild.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ProfileRules;

namespace {

DesignerFrame profileFrame()
{
    DesignerFrame frame;
    frame.kind = objcmd::DesignerKind::Profile;
    frame.sizeKey = QStringLiteral("Profile");
    frame.defaultHeight = 615;
    frame.defaultWidth = 424;
    frame.appliesInEditMode = false;
    frame.createAppliesInEditMode = true;
    return frame;
}

// The password page's groups: the check box and its limit boxes.
const QList<int> kInvalidity{9, 10};
// Indexes into limitBoxes: 11 is PASSWORD_REUSE_MAX and 12 PASSWORD_REUSE_TIME. These lists must
// follow the order of ProfileRules::limitBoxes, or a check box would switch another group's
// limits.
const QList<int> kHistory{11, 12};
const QList<int> kDifficulty{kDifficultyBox};
const QList<int> kAccount{14, 15};

} // namespace

TfmProfile::TfmProfile(TfmSQLChild *worksheet, QWidget *owner) : TfmDesigner(worksheet, profileFrame(), owner)
{
    setObjectName(QStringLiteral("fmProfile"));
    setWindowTitle(QStringLiteral("プロファイル"));
    buildControls();
}

TfmProfile::~TfmProfile() = default;

void TfmProfile::registerDesigner()
{
    objcmd::registerDesigner(objcmd::DesignerKind::Profile, [](TfmSQLChild *worksheet, QWidget *owner) {
        // The cast makes the lambda's return type the base pointer rather than TfmProfile's.
        return static_cast<TfmDesigner *>(new TfmProfile(worksheet, owner));
    });
}

void TfmProfile::registerCommands()
{
    registerDesigner();
    objcmd::registerDesignerCommands(QStringLiteral("Profile"), &TfmSQLChild::OpenProfileEditor);
}

void TfmProfile::buildControls()
{
    auto *input = new QVBoxLayout(pnlInput);
    input->setContentsMargins(0, 0, 0, 0);
    pgcProfile = new QTabWidget(pnlInput);
    pgcProfile->setObjectName(QStringLiteral("pgcProfile"));
    pgcProfile->setMinimumSize(200, 200);
    input->addWidget(pgcProfile);
    // This is the frame's own menu under a second pointer, not a copy, so the new object name
    // applies to dxSQLPopup as well.
    dxProfilePopup = dxSQLPopup;
    dxProfilePopup->setObjectName(QStringLiteral("dxProfilePopup"));

    const QList<LimitBox> &boxes = ProfileRules::limitBoxes();
    // Lays out one row per box index, as label, combo and unit, and stores each combo in
    // limitBoxes at that same index. The group must already have the grid layout that newGroup
    // gives it.
    const auto addBoxes = [&](QGroupBox *group, const QList<int> &which, int firstRow) {
        auto *g = qobject_cast<QGridLayout *>(group->layout());
        int row = firstRow;
        for (int i : which) {
            auto *combo = new QComboBox(group);
            combo->setObjectName(boxes[i].name);
            combo->setEditable(true);
            // Text typed into a box stays in its edit line and does not join the suggested values
            // when Enter is pressed.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(boxes[i].items);
            // Each box starts at Default. That is item 0 everywhere but in the verify function's
            // box, where item 0 is NULL and item 1 is Default.
            combo->setCurrentIndex(i == kDifficultyBox ? 1 : 0);
            limitBoxes[i] = combo;
            g->addWidget(new QLabel(boxes[i].label, group), row, 0);
            g->addWidget(combo, row, 1);
            g->addWidget(new QLabel(boxes[i].unit, group), row, 2);
            ++row;
        }
        g->setColumnStretch(1, 1);
    };
    const auto newGroup = [](QWidget *page, const char *name, const QString &caption) {
        auto *group = new QGroupBox(caption, page);
        group->setObjectName(QString::fromLatin1(name));
        new QGridLayout(group);
        return group;
    };
    // The list needs its full length before addBoxes runs, because addBoxes assigns by index and
    // does not append.
    for (int i = 0; i < kLimitCount; ++i)
        limitBoxes.append(nullptr);

    tabGeneral = new QWidget;
    tabGeneral->setObjectName(QStringLiteral("tabGeneral"));
    {
        auto *v = new QVBoxLayout(tabGeneral);
        auto *head = new QHBoxLayout;
        head->addWidget(new QLabel(QStringLiteral("名前 ： "), tabGeneral));
        edtProfileName = new QLineEdit(tabGeneral);
        edtProfileName->setObjectName(QStringLiteral("edtProfileName"));
        head->addWidget(edtProfileName, 1);
        v->addLayout(head);
        GroupBox1 = newGroup(tabGeneral, "GroupBox1", QStringLiteral(" 詳細 "));
        addBoxes(GroupBox1, {0, 1, 2, 3}, 0);
        v->addWidget(GroupBox1);
        GroupBox2 = newGroup(tabGeneral, "GroupBox2", QStringLiteral(" データベース・サービス "));
        addBoxes(GroupBox2, {4, 5, 6, 7, 8}, 0);
        v->addWidget(GroupBox2);
        v->addStretch(1);
    }
    pgcProfile->addTab(tabGeneral, QStringLiteral("一般"));

    tabPassword = new QWidget;
    tabPassword->setObjectName(QStringLiteral("tabPassword"));
    {
        auto *v = new QVBoxLayout(tabPassword);
        // Builds a password group: the check box spans the three columns of row 0 and the limits
        // start at row 1. The check parameter is a reference to the member pointer, so the new box
        // lands in cbInvalidity and its siblings.
        const auto checkGroup = [&](const char *groupName, QCheckBox *&check, const char *checkName,
                                    const QString &caption, const QList<int> &which) {
            QGroupBox *group = newGroup(tabPassword, groupName, QString());
            check = new QCheckBox(caption, group);
            check->setObjectName(QString::fromLatin1(checkName));
            check->setChecked(true);
            qobject_cast<QGridLayout *>(group->layout())->addWidget(check, 0, 0, 1, 3);
            addBoxes(group, which, 1);
            v->addWidget(group);
        };
        checkGroup("GroupBox3", cbInvalidity, "cbInvalidity", QStringLiteral("パスワード期限切れ"),
                   kInvalidity);
        checkGroup("GroupBox4", cbHistory, "cbHistory", QStringLiteral("パスワード履歴を保存"), kHistory);
        checkGroup("GroupBox5", cbDifficulty, "cbDifficulty", QStringLiteral("パスワードの難易度の設定"),
                   kDifficulty);
        checkGroup("GroupBox6", cbAccount, "cbAccount",
                   QStringLiteral("ログオンに失敗したアカウントをロック"), kAccount);
        v->addStretch(1);
    }
    pgcProfile->addTab(tabPassword, QStringLiteral("パスワード"));
    pgcProfile->setCurrentIndex(0);
    // These members are second names for entries of limitBoxes, which must be filled by now; the
    // combos belong to their group boxes.
    cmbDetail4 = limitBoxes[3];
    cmbService4 = limitBoxes[kPrivateSgaBox];
    cmbInvalidity1 = limitBoxes[9];
    cmbInvalidity2 = limitBoxes[10];
    cmbDifficulty = limitBoxes[kDifficultyBox];

    setNameEdit(edtProfileName);
    connect(edtProfileName, &QLineEdit::textChanged, this, [this] { edtProfileNameChange(); });
    // Connected after the boxes have received their items and first values, so building the form
    // does not count as input.
    for (QComboBox *combo : std::as_const(limitBoxes))
        connect(combo, &QComboBox::currentTextChanged, this, [this] { edtProfileNameChange(); });
    // The signal is clicked, not toggled, so a setChecked from code does not run the handler.
    // loadDefinition relies on this and calls the handlers itself.
    connect(cbInvalidity, &QCheckBox::clicked, this, [this] { cbInvalidityClick(); });
    connect(cbHistory, &QCheckBox::clicked, this, [this] { cbHistoryClick(); });
    connect(cbDifficulty, &QCheckBox::clicked, this, [this] { cbDifficultyClick(); });
    connect(cbAccount, &QCheckBox::clicked, this, [this] { cbAccountClick(); });
}

// ---- the definition ----

QStringList TfmProfile::texts() const
{
    QStringList list;
    for (const QComboBox *combo : limitBoxes)
        list << combo->currentText();
    return list;
}

// Only edit mode sets editForm. Creating, copying and showing a profile all produce the full
// CREATE PROFILE statement.
ProfileDefinition TfmProfile::definition() const
{
    ProfileDefinition d;
    d.editForm = EditorMode == objcmd::EditMode;
    d.name = edtProfileName->text();
    d.texts = texts();
    d.loaded = LoadedLimits;
    return d;
}

void TfmProfile::MakeSQL()
{
    // Until loading ends there is no snapshot to compare with, and in edit mode the boxes would
    // look changed and be listed. Input signals raised while the boxes fill are therefore ignored
    // here.
    if (!m_loaded)
        return;
    setPreview(buildStatement(definition()));
}

// Builds the statement afresh from the controls rather than taking the preview's text. The step's
// flag is true for CREATE PROFILE and false for ALTER PROFILE.
DesignerSteps TfmProfile::saveSteps()
{
    const QString statement = buildStatement(definition());
    DesignerSteps steps;
    // An edit whose boxes all came back to their loaded texts runs nothing.
    if (!statement.isEmpty())
        steps.append(DesignerStep{statement, statement.startsWith(QLatin1String("CREATE "))});
    return steps;
}

// ---- loading ----

void TfmProfile::setupControls(int mode)
{
    TfmSQLChild *ws = worksheet();
    // Editing and showing apply to an existing profile, so its name is filled in and locked. A
    // copy needs a new name, so the edit stays open and the source's name is not put there.
    const bool named = mode == objcmd::EditMode || mode == objcmd::ReferenceMode;
    setEditLocked(edtProfileName, named);
    if (named && ws)
        edtProfileName->setText(objcmd::identifierForm(ws->SelectedProfile));
    if (mode == objcmd::ReferenceMode) {
        for (QComboBox *combo : std::as_const(limitBoxes))
            combo->setEnabled(false);
        for (QCheckBox *check : {cbInvalidity, cbHistory, cbDifficulty, cbAccount})
            check->setEnabled(false);
    }
    edtSQL->SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0, 2);
}

void TfmProfile::loadDefinition(int mode)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    Modified = false;
    if (mode != objcmd::CreateMode) {
        ProfileName = ws->SelectedProfile;
        const auto limits = readDefinitionRows(dict::profileLimits(ProfileName));
        // If the read fails, m_loaded is not set, so MakeSQL goes on doing nothing.
        if (!limits)
            return;
        for (int i = 0; i < limits->size(); ++i) {
            const int box = boxOfResource(limits->value(i, QStringLiteral("RESOURCE_NAME")));
            // Resources without a box on the form are passed over. A box for which no row arrives
            // keeps its initial Default.
            if (box < 0)
                continue;
            const QString limit = limits->value(i, QStringLiteral("LIMIT"));
            // The stored value is turned into the box's form; a PRIVATE_SGA limit of 16384 bytes,
            // for example, shows as 16.
            limitBoxes[box]->setCurrentText(loadedText(box, limit, limit.isEmpty()));
        }
        // True when each box of a group shows the given text. One other value is enough to keep
        // the group's check box ticked: with FAILED_LOGIN_ATTEMPTS at 3 and PASSWORD_LOCK_TIME at
        // Unlimited, cbAccount stays on.
        const auto all = [this](const QList<int> &which, const QString &text) {
            for (int i : which)
                if (limitBoxes[i]->currentText() != text)
                    return false;
            return true;
        };
        const QString unlimited = QStringLiteral("Unlimited");
        if (all(kInvalidity, unlimited)) {
            cbInvalidity->setChecked(false);
            cbInvalidityClick();
        }
        if (all(kHistory, unlimited)) {
            cbHistory->setChecked(false);
            cbHistoryClick();
        }
        // The verify function has no Unlimited; NULL is the value that means no check.
        if (all(kDifficulty, QStringLiteral("NULL"))) {
            cbDifficulty->setChecked(false);
            cbDifficultyClick();
        }
        if (all(kAccount, unlimited)) {
            cbAccount->setChecked(false);
            cbAccountClick();
        }
    }
    // Taken last, after the groups are settled, so that the comparison in edit mode is with the
    // texts the user first sees. In create mode the snapshot holds the Default texts.
    LoadedLimits = texts();
    m_loaded = true;
}

// ---- handlers ----

void TfmProfile::edtProfileNameChange()
{
    inputChanged(edtProfileName);
}

void TfmProfile::edtProfileNameExit()
{
    nameEditExit();
}

// Switching off writes the group's no-limit values into its boxes, so the statement needs no
// knowledge of the check boxes. With cbAccount cleared, boxes 14 and 15 both give UNLIMITED.
// Switching on again only enables the boxes; the earlier values do not come back.
void TfmProfile::switchGroup(QCheckBox *check, const QList<int> &which)
{
    const bool on = check->isChecked();
    for (int i : which) {
        // When a profile is only shown, its boxes stay disabled even though loadDefinition runs
        // these handlers.
        if (EditorMode != objcmd::ReferenceMode)
            limitBoxes[i]->setEnabled(on);
        if (!on)
            limitBoxes[i]->setCurrentText(i == kDifficultyBox ? QStringLiteral("NULL")
                                                              : QStringLiteral("Unlimited"));
    }
    // A click that changes limits is a change to save (and to ask about on closing).
    inputChanged();
}

void TfmProfile::cbInvalidityClick()
{
    switchGroup(cbInvalidity, kInvalidity);
}

void TfmProfile::cbHistoryClick()
{
    switchGroup(cbHistory, kHistory);
}

void TfmProfile::cbDifficultyClick()
{
    switchGroup(cbDifficulty, kDifficulty);
}

void TfmProfile::cbAccountClick()
{
    switchGroup(cbAccount, kAccount);
}

// ---- saving ----

QString TfmProfile::createQuestion() const
{
    // A copy is asked about as a creation, like a new profile.
    return EditorMode == objcmd::EditMode ? objmsg::confirmUpdate(kindWord())
                                          : objmsg::confirmCreate(kindWord());
}

// The tests run in order and the first that fails stops the save: worksheet, system privilege,
// empty name, name already taken. Only then are blank boxes filled and the preview rebuilt.
bool TfmProfile::checkSave(const QString &)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return false;
    const bool edit = EditorMode == objcmd::EditMode;
    if (!hasSystemPrivilege(edit ? QStringLiteral("ALTER PROFILE") : QStringLiteral("CREATE PROFILE")))
        return refuse(objmsg::kPrivilegeMissing);
    const QString name = profileName(edtProfileName->text()).trimmed();
    if (name.isEmpty())
        return refuse(objmsg::kNameEmpty, edtProfileName);
    // An edit expects the name to exist, and so does a form that has already created its profile,
    // so neither is tested for a duplicate.
    if (!edit && !objectCreated() &&
        !objcmd::readDictionary(ws->DictQuery, dict::profileNamed(name)).isEmpty())
        return refuse(QStringLiteral("プロファイル\"") + name + QStringLiteral("\"は既に存在しています。"),
                      edtProfileName);
    // A blank box would put a resource without a value into the statement. Item 0 stands in for
    // it: Default, or NULL in the verify function's box.
    for (QComboBox *combo : std::as_const(limitBoxes))
        if (combo->currentText().trimmed().isEmpty())
            combo->setCurrentIndex(0);
    // Brings the preview into line with the boxes just filled.
    MakeSQL();
    return true;
}

void TfmProfile::updateTree(const QString &, const QString &, bool created)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    const bool create = EditorMode == objcmd::CreateMode || EditorMode == objcmd::CreateLikeMode;
    using securitytree::AccountUpkeep;
    // A new node is asked for only on a creation, and only until showSavedAccount has once
    // returned true. Later saves from the same form, and edits, pass GrantsOnly.
    const bool showNew = create && created && !m_profileNodeShown;
    if (securitytree::showSavedAccount(ws, showNew ? AccountUpkeep::ShowNew : AccountUpkeep::GrantsOnly,
                                       QStringLiteral("PROFILE"),
                                       profileName(edtProfileName->text()).trimmed()))
        m_profileNodeShown = true;
}
