/*
 * Runs the form in which a database role is created, copied, altered or shown. The constructor
 * builds the controls, setupControls and loadDefinition fill them for the mode, and definition()
 * turns them back into a RoleDefinition, from which RoleRules derives both preview and statements.
 * Grid rows carry extra cells with the state last known in the database, and the Del lists hold
 * grants taken out of the grids. During a save, saveSteps fixes the statement list and stepDone
 * folds each finished statement back into the controls. That relies on list positions in the
 * definition matching grid row positions.
 */
#include "designers/security/Role.h"

#include "browser/SecurityTree.h"
#include "designers/schema/ValueEdit.h"
#include "designers/security/ObjectPrivilegeBrowser.h"
#include "designers/security/UserLoading.h"
#include "dictionary/RoleProfileStatements.h"
#include "dictionary/UserDesignerStatements.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/DictReader.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "oradb/OraQuery.h"
#include "worksheet/SQLChild.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace RoleRules;
using GrantRules::kLoaded;
using GrantRules::kNo;
using GrantRules::kPasswordMask;
using grantwidgets::addRow;
using grantwidgets::rowTexts;

namespace {

// The only separator of the duplicate box of this form.
const QString kSeparator = QStringLiteral("、\n");

DesignerFrame roleFrame()
{
    DesignerFrame frame;
    frame.kind = objcmd::DesignerKind::Role;
    frame.sizeKey = QStringLiteral("Role");
    frame.defaultHeight = 615;
    frame.defaultWidth = 424;
    frame.appliesInEditMode = false;
    frame.createAppliesInEditMode = true;
    return frame;
}

// PasswordAuth and NotIdentified both fall to the default text. For a password role this does not
// matter, because showAuthentication hides the label and shows the password fields in its place.
QString attestationCaption(int kind)
{
    switch (kind) {
    case ExternalAuth:
        return QStringLiteral("オペレーティング・システムで認証されたパスワード");
    case GlobalAuth:
        return QStringLiteral("グローバルに識別");
    default:
        return QStringLiteral("認証なし");
    }
}

} // namespace

TfmRole::TfmRole(TfmSQLChild *worksheet, QWidget *owner) : TfmGrantDesigner(worksheet, roleFrame(), owner)
{
    setObjectName(QStringLiteral("fmRole"));
    setWindowTitle(QStringLiteral("ロール - 作成"));
    buildControls();
}

TfmRole::~TfmRole() = default;

void TfmRole::registerDesigner()
{
    // The cast makes the lambda's deduced return type the base pointer, TfmDesigner, instead of
    // TfmRole.
    objcmd::registerDesigner(objcmd::DesignerKind::Role, [](TfmSQLChild *worksheet, QWidget *owner) {
        return static_cast<TfmDesigner *>(new TfmRole(worksheet, owner));
    });
}

void TfmRole::registerCommands()
{
    registerDesigner();
    objcmd::registerDesignerCommands(QStringLiteral("Role"), &TfmSQLChild::OpenRoleEditor);
}

// ---- controls ----

void TfmRole::buildControls()
{
    auto *input = new QVBoxLayout(pnlInput);
    input->setContentsMargins(0, 0, 0, 0);
    pgcRole = new QTabWidget(pnlInput);
    pgcRole->setObjectName(QStringLiteral("pgcRole"));
    pgcRole->setMinimumSize(200, 200);
    input->addWidget(pgcRole);
    dxRolePopup = dxSQLPopup;
    dxRolePopup->setObjectName(QStringLiteral("dxRolePopup"));

    // The general page: the name and the authentication.
    tabGeneral = new QWidget;
    tabGeneral->setObjectName(QStringLiteral("tabGeneral"));
    {
        auto *v = new QVBoxLayout(tabGeneral);
        auto *head = new QHBoxLayout;
        head->addWidget(new QLabel(QStringLiteral("名前 ： "), tabGeneral));
        edtRoleName = new QLineEdit(tabGeneral);
        edtRoleName->setObjectName(QStringLiteral("edtRoleName"));
        head->addWidget(edtRoleName, 1);
        v->addLayout(head);
        GroupBox1 = new QGroupBox(QStringLiteral(" 認証 ：") + QString(29, u' '), tabGeneral);
        GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
        auto *g = new QGridLayout(GroupBox1);
        cmbAttestation = new QComboBox(GroupBox1);
        cmbAttestation->setObjectName(QStringLiteral("cmbAttestation"));
        // The order of these items is part of the logic: currentIndex() is stored as the
        // authentication and compared with PasswordAuth, ExternalAuth and GlobalAuth. Inserting or
        // moving an item without changing those constants would produce the wrong IDENTIFIED
        // clause.
        cmbAttestation->addItems({QStringLiteral("なし"), QStringLiteral("パスワード"),
                                  QStringLiteral("外部"), QStringLiteral("グローバル")});
        g->addWidget(cmbAttestation, 0, 0, 1, 2);
        lblAttestation = new QLabel(attestationCaption(NotIdentified), GroupBox1);
        lblAttestation->setObjectName(QStringLiteral("lblAttestation"));
        g->addWidget(lblAttestation, 1, 0, 1, 2);
        Label2 = new QLabel(QStringLiteral("パスワード ： "), GroupBox1);
        Label2->setObjectName(QStringLiteral("Label2"));
        edtPassword = new QLineEdit(GroupBox1);
        edtPassword->setObjectName(QStringLiteral("edtPassword"));
        Label3 = new QLabel(QStringLiteral("パスワード確認 ： "), GroupBox1);
        Label3->setObjectName(QStringLiteral("Label3"));
        edtConfirm = new QLineEdit(GroupBox1);
        edtConfirm->setObjectName(QStringLiteral("edtConfirm"));
        // A password never shows in clear.
        edtPassword->setEchoMode(QLineEdit::Password);
        edtConfirm->setEchoMode(QLineEdit::Password);
        g->addWidget(Label2, 2, 0);
        g->addWidget(edtPassword, 2, 1);
        g->addWidget(Label3, 3, 0);
        g->addWidget(edtConfirm, 3, 1);
        g->setColumnStretch(1, 1);
        v->addWidget(GroupBox1);
        v->addStretch(1);
    }
    pgcRole->addTab(tabGeneral, QStringLiteral("一般"));

    // The headers of each grid must stay in the order of RoleColumn, SysColumn, ObjColumn and
    // ConsumerColumn, since cells are read and written by those numbers. The object grid is the
    // odd one: its loaded mark sits in column 3, before the object type in column 4.
    tabConsumer =
        buildGrantTabs({{QStringLiteral("ロール名"), QStringLiteral("ADMINオプション"),
                         QStringLiteral("dxDefPrivs1"), QStringLiteral("dxDefAdminOP")},
                        2},
                       {{QStringLiteral("権限名"), QStringLiteral("ADMINオプション"),
                         QStringLiteral("dxDefPrivs2"), QStringLiteral("dxDefSysAdminOP")},
                        2},
                       {{QStringLiteral("権限名"), QStringLiteral("スキーマ"), QStringLiteral("オブジェクト"),
                         QStringLiteral("dxDefPrivs3"), QStringLiteral("dxGrantObjType")},
                        3},
                       {{QStringLiteral("コンシューマ・グループ"), QStringLiteral("dxDefPrivs4")}, 1});
    dxObject->setSelectionMode(QAbstractItemView::SingleSelection);
    dxObjPrivilege->setSelectionMode(QAbstractItemView::SingleSelection);
    pgcRole->addTab(tabRole, QStringLiteral("ロール"));
    pgcRole->addTab(tabSystem, QStringLiteral("システム権限"));
    pgcRole->addTab(tabObject, QStringLiteral("オブジェクト権限"));
    pgcRole->addTab(tabConsumer, QStringLiteral("コンシューマ・グループ"));
    pgcRole->setCurrentIndex(0);
    // Comes after buildGrantTabs because the grids the moves work on are set up there.
    setGrantMoves();

    // ---- wiring ----
    setNameEdit(edtRoleName);
    // textChanged also fires for setText, so filling the form during loading passes through these
    // handlers too.
    connect(edtRoleName, &QLineEdit::textChanged, this, [this] { edtRoleNameChange(); });
    // The confirmation runs the name rule too (and counts as a change).
    connect(edtConfirm, &QLineEdit::textChanged, this, [this] { edtRoleNameChange(); });
    connect(edtPassword, &QLineEdit::textChanged, this, [this] { edtPasswordChange(); });
    // activated fires only when the user picks an entry, not on setCurrentIndex. Loading therefore
    // does not count as a change here, but it has to call showAuthentication itself.
    connect(cmbAttestation, &QComboBox::activated, this, [this] { cmbAttestationChange(); });
    // The ADMIN columns change by a click on their cell.
    toggleOnClick(dxGrantRole, {dxAdminOP});
    toggleOnClick(dxSysPrivs, {dxSysAdminOP});
}

void TfmRole::setGrantMoves()
{
    // A newly granted role starts with kNo as its ADMIN option. DelRoles is the list of pending
    // revokes for this grid, and the last argument ties the dxDefAdminOP cell to the field of the
    // same meaning in a DelPrivsR entry.
    m_roleMoves = namedMoves(QStringLiteral("ロール"), kSeparator,
                             [](QTreeWidgetItem *row) { row->setText(dxAdminOP, kNo); }, &DelRoles,
                             dxRoleName, dxDefPrivs1, {{dxDefAdminOP, &DelPrivsR::DefAdminOP}});
    m_systemMoves = namedMoves(QStringLiteral("権限"), kSeparator,
                               [](QTreeWidgetItem *row) { row->setText(dxSysAdminOP, kNo); }, &DelSysPrivs,
                               dxSysPrivsName, dxDefPrivs2, {{dxDefSysAdminOP, &DelPrivsR::DefAdminOP}});
    // Object privileges need their own functions because a row is identified by privilege, owner
    // and object together, not by one name. This first one builds the cells of a new row; the
    // empty fourth cell is the loaded mark, so the edit form will grant the row.
    m_objectMoves = {
        [](const QString &privilege, const QString &owner, const QString &object, const QString &type) {
            return QStringList{privilege, owner, object, QString(), type};
        },
        [this](const QString &privilege, const QString &owner, const QString &object, QTreeWidgetItem *row) {
            // Reverses the function below: if the same grant is waiting to be revoked, the row
            // gets its loaded mark back and the entry is blanked. Taking out a loaded SELECT on a
            // table and adding it again thus yields neither a REVOKE nor a GRANT. The entry is
            // blanked, not erased, so the other entries keep their positions; the statement
            // builder skips blank ones.
            for (DelObjPrivsR &r : DelObjPrivs)
                if (r.Privilege == privilege && r.Owner == owner && r.ObjectName == object) {
                    if (!r.DefPrivs.isEmpty())
                        row->setText(dxDefPrivs3, kLoaded);
                    r = DelObjPrivsR{};
                }
        },
        [this](QTreeWidgetItem *row) {
            // Only a row that came from the database needs a revoke. A row added in this session
            // and taken out again leaves no trace.
            if (!row->text(dxDefPrivs3).isEmpty())
                DelObjPrivs.append({row->text(dxObjPrivsName), row->text(dxGrantOwner),
                                    row->text(dxGrantObject), row->text(dxDefPrivs3),
                                    row->text(dxGrantObjType), false});
        }};
    m_consumerMoves = namedMoves(
        QStringLiteral("コンシューマ・グループ"), kSeparator, [](QTreeWidgetItem *) {}, &DelConsumers,
        dxConsumerName, dxDefPrivs4);
}

// ---- the definition ----

RoleDefinition TfmRole::definition() const
{
    RoleDefinition d;
    // Once the role has been created, the form is treated as an edit even in a create mode. A save
    // repeated after that must not issue CREATE ROLE again, only the differences.
    d.editForm = EditorMode == objcmd::EditMode || objectCreated();
    d.name = edtRoleName->text();
    d.authentication = cmbAttestation->currentIndex();
    d.password = edtPassword->text();
    d.passwordEdited = PasswordEdited;
    d.DefAttestation = DefAttestation;
    for (int i = 0; i < dxGrantRole->topLevelItemCount(); ++i) {
        // Cells are taken by position: name, ADMIN option, loaded mark, and the ADMIN option as
        // loaded. The rows are appended in grid order, which lets writeBack use the list index as
        // the row number.
        const QStringList t = rowTexts(dxGrantRole->topLevelItem(i), 4);
        d.roles.append({t[0], t[1], t[2], t[3]});
    }
    for (int i = 0; i < dxSysPrivs->topLevelItemCount(); ++i) {
        const QStringList t = rowTexts(dxSysPrivs->topLevelItem(i), 4);
        d.systemPrivileges.append({t[0], t[1], t[2], t[3]});
    }
    for (int i = 0; i < dxObjPrivs->topLevelItemCount(); ++i) {
        const QStringList t = rowTexts(dxObjPrivs->topLevelItem(i), 5);
        ObjPrivRow row{t[0], t[1], t[2], t[3], t[4], false};
        // Only what a save writes is looked up: a loaded row of the edit form is not.
        if (!d.editForm || row.loaded.isEmpty())
            row.directory = isDirectory(row.owner, row.object, row.objectType);
        d.objectPrivileges.append(row);
    }
    for (int i = 0; i < dxConsumerPrivs->topLevelItemCount(); ++i) {
        const QStringList t = rowTexts(dxConsumerPrivs->topLevelItem(i), 2);
        d.consumerGroups.append({t[0], t[1]});
    }
    d.DelRoles = DelRoles;
    d.DelSysPrivs = DelSysPrivs;
    d.DelObjPrivs = DelObjPrivs;
    // The revoke of a directory differs from that of other objects, so pending revokes need the
    // flag as well. Blanked entries are left out because they produce no statement.
    for (DelObjPrivsR &r : d.DelObjPrivs)
        if (!r.Privilege.isEmpty())
            r.directory = isDirectory(r.Owner, r.ObjectName, r.GrantObjType);
    d.DelConsumers = DelConsumers;
    return d;
}

// Contains the real password text, unlike the preview that MakeSQL shows.
QStringList TfmRole::Statements() const
{
    return GrantRules::sqlOf(buildStatements(definition()));
}

// Until loading has finished whole, the grids may be only partly filled, and a preview of them
// would show differences that do not exist. Handlers firing during loading end here.
void TfmRole::MakeSQL()
{
    if (!m_loaded)
        return;
    setPreview(previewText(buildStatements(definition())));
}

// Keeps the statements in m_pending so that stepDone can match each finished step to its statement
// by counting. The counter starts again with each save, and the list is built from the controls as
// earlier steps left them.
DesignerSteps TfmRole::saveSteps()
{
    m_pending = GrantRules::runnable(buildStatements(definition()));
    m_done = 0;
    return RoleRules::saveSteps(m_pending);
}

// Takes the next pending statement as the one that has just run, so steps must be reported in the
// order of m_pending. The definition is read afresh, changed by foldStatement and written back at
// once. A save that stops half-way therefore leaves the form describing what is already in the
// database.
void TfmRole::stepDone(const DesignerStep &)
{
    if (m_done >= m_pending.size())
        return;
    RoleDefinition d = definition();
    foldStatement(d, m_pending[m_done++]);
    writeBack(d);
}

// Returns only the bookkeeping: loaded marks, loaded ADMIN options, Del lists and authentication
// state. Names and chosen options stay as the user set them. List index i is used as grid row i,
// so the grids must not be reordered between definition() and this call.
void TfmRole::writeBack(const RoleDefinition &d)
{
    const auto set = grantwidgets::setCell;
    for (int i = 0; i < d.roles.size(); ++i) {
        set(dxGrantRole, i, dxDefPrivs1, d.roles[i].loaded);
        set(dxGrantRole, i, dxDefAdminOP, d.roles[i].defAdminOption);
    }
    for (int i = 0; i < d.systemPrivileges.size(); ++i) {
        set(dxSysPrivs, i, dxDefPrivs2, d.systemPrivileges[i].loaded);
        set(dxSysPrivs, i, dxDefSysAdminOP, d.systemPrivileges[i].defAdminOption);
    }
    for (int i = 0; i < d.objectPrivileges.size(); ++i)
        set(dxObjPrivs, i, dxDefPrivs3, d.objectPrivileges[i].loaded);
    for (int i = 0; i < d.consumerGroups.size(); ++i)
        set(dxConsumerPrivs, i, dxDefPrivs4, d.consumerGroups[i].loaded);
    DelRoles = d.DelRoles;
    DelSysPrivs = d.DelSysPrivs;
    DelObjPrivs = d.DelObjPrivs;
    DelConsumers = d.DelConsumers;
    DefAttestation = d.DefAttestation;
    PasswordEdited = d.passwordEdited;
}

// ---- loading ----

void TfmRole::setupControls(int mode)
{
    TfmSQLChild *ws = worksheet();
    // Only these two modes concern the selected role itself, so its name is shown and locked. When
    // copying, the name field is left for the user to fill.
    const bool named = mode == objcmd::EditMode || mode == objcmd::ReferenceMode;
    setEditLocked(edtRoleName, named);
    if (named && ws)
        edtRoleName->setText(objcmd::identifierForm(ws->SelectedRole));
    if (mode == objcmd::ReferenceMode) {
        cmbAttestation->setEnabled(false);
        setEditLocked(edtPassword, true);
        setEditLocked(edtConfirm, true);
    }
    edtSQL->SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0, 2);
    // Loading has not set the authentication yet; this call makes the password fields match the
    // combo box in its present state.
    showAuthentication();
}

void TfmRole::loadDefinition(int mode)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    // When copying, this is the model role, whose grants are read below. In create mode it stays
    // empty.
    if (mode != objcmd::CreateMode)
        LoadedRole = ws->SelectedRole;

    // A role cannot be granted to itself, so the edited role is left out of the available list.
    // When copying, nothing is left out, because the new role may be granted its model.
    const auto roles =
        readDefinitionRows(dict::roleListWithout(mode == objcmd::EditMode ? LoadedRole : QString()));
    // This and the later early returns leave m_loaded false, which keeps MakeSQL from building a
    // preview from incomplete data.
    if (!roles)
        return;
    dxRoleList->clear();
    for (const QStringList &r : roles->rows)
        addRow(dxRoleList, {r.value(0)});
    const auto privileges = readDefinitionRows(dict::systemPrivilegeNames());
    if (!privileges)
        return;
    dxPrivilegeList->clear();
    for (const QStringList &r : privileges->rows)
        addRow(dxPrivilegeList, {r.value(0)});
    // The object browser gets its schemas from the top level of the worksheet's object tree, not
    // from a query of its own.
    QStringList schemas;
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i)
        schemas << ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName);
    if (!readDefinition([&] { browser->fillRoots(schemas); }))
        return;
    const auto groups = readDefinitionRows(dict::grantedConsumerGroups());
    if (!groups)
        return;
    dxConsumerList->clear();
    for (const QStringList &r : groups->rows)
        addRow(dxConsumerList, {r.value(0)});
    Modified = false;

    if (mode != objcmd::CreateMode) {
        const auto required = readDefinitionRows(dict::rolePasswordRequired(LoadedRole));
        if (!required)
            return;
        const QString kind = required->first();
        // Any value other than the three tested here leaves the combo box as it was, on its first
        // entry for a new form.
        if (kind == QLatin1String("YES")) {
            cmbAttestation->setCurrentIndex(PasswordAuth);
            // The real password cannot be read back, so the mask stands in for it. It is not sent
            // as a password while PasswordEdited is false. A copy gets no mask, so the user has to
            // enter a password for the new role.
            if (mode != objcmd::CreateLikeMode) {
                edtPassword->setText(kPasswordMask);
                edtConfirm->setText(kPasswordMask);
            }
        } else if (kind == QLatin1String("EXTERNAL")) {
            cmbAttestation->setCurrentIndex(ExternalAuth);
        } else if (kind == QLatin1String("GLOBAL")) {
            cmbAttestation->setCurrentIndex(GlobalAuth);
        }
        showAuthentication();

        OraQuery *query = ws->DictQuery;
        QList<security::RoleGrant> granted;
        QList<security::SystemGrant> system;
        QList<security::ObjectGrant> objects;
        QList<security::ConsumerGroupGrant> switches;
        // All four reads finish before the first row is added. If one fails, the remaining ones
        // are skipped and the granted grids get no rows from this call.
        if (!readDefinition([&] { granted = security::loadRoleGrants(query, LoadedRole); }) ||
            !readDefinition([&] { system = security::loadSystemGrants(query, LoadedRole); }) ||
            !readDefinition([&] { objects = security::loadObjectGrants(query, LoadedRole); }) ||
            !readDefinition([&] { switches = security::loadConsumerGroupGrants(query, LoadedRole); }))
            return;
        // The ADMIN option goes into two cells: one the user can toggle and one that remembers the
        // database state. With YES in both, the edit form sees no change; after a toggle the cells
        // differ and the grant is renewed.
        for (const security::RoleGrant &g : granted)
            addRow(dxGrantRole, {g.role, g.adminOption, kLoaded, g.adminOption});
        for (const security::SystemGrant &g : system)
            addRow(dxSysPrivs, {g.privilege, g.adminOption, kLoaded, g.adminOption});
        for (const security::ObjectGrant &g : objects)
            addRow(dxObjPrivs, {g.privilege, g.owner, g.object, kLoaded, g.objectType});
        for (const security::ConsumerGroupGrant &g : switches)
            addRow(dxConsumerPrivs, {g.group, kLoaded});
    }
    // The base for later comparison is taken last, after the combo box and password fields have
    // been filled. Filling them earlier would otherwise look like an edit.
    DefAttestation = cmbAttestation->currentIndex();
    PasswordEdited = false;
    m_loaded = true;
}

void TfmRole::showAuthentication()
{
    const bool password = cmbAttestation->currentIndex() == PasswordAuth;
    lblAttestation->setVisible(!password);
    lblAttestation->setText(attestationCaption(cmbAttestation->currentIndex()));
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, edtPassword, Label3, edtConfirm})
        w->setVisible(password);
}

// ---- handlers ----

void TfmRole::edtRoleNameChange()
{
    inputChanged(edtRoleName);
}

// Loading puts the mask into the field, which must not count as a new password. Otherwise saving
// an unchanged role would set its password to the mask.
void TfmRole::edtPasswordChange()
{
    if (!Loading)
        PasswordEdited = true;
    inputChanged();
}

void TfmRole::cmbAttestationChange()
{
    recordChange();
    showAuthentication();
    MakeSQL();
}

// ---- saving ----

QString TfmRole::createQuestion() const
{
    return EditorMode == objcmd::EditMode ? objmsg::confirmUpdate(kindWord())
                                          : objmsg::confirmCreate(kindWord());
}

bool TfmRole::checkSave(const QString &)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return false;
    // The right to alter or create is checked first, then both rights to grant. The latter are
    // required even when the lists hold nothing to grant.
    const bool edit = EditorMode == objcmd::EditMode;
    if (!hasSystemPrivilege(edit ? QStringLiteral("ALTER ANY ROLE") : QStringLiteral("CREATE ROLE")))
        return refuse(objmsg::kPrivilegeMissing);
    if (!hasSystemPrivilege(QStringLiteral("GRANT ANY ROLE")) ||
        !hasSystemPrivilege(QStringLiteral("GRANT ANY PRIVILEGE")))
        return refuse(objmsg::kPrivilegeMissing);
    const QString role = roleName(definition());
    if (role.trimmed().isEmpty())
        return refuse(objmsg::kNameEmpty, edtRoleName);
    // Skipped once the role has been created by this form, as the dictionary would then find that
    // very role and block every further save.
    if (!edit && !objectCreated()) {
        if (!objcmd::readDictionary(ws->DictQuery, dict::roleNamed(role)).isEmpty())
            return refuse(QStringLiteral("ロール\"") + role + QStringLiteral("\"は既に存在しています。"),
                          edtRoleName);
        // Users and roles share one namespace in Oracle, so a user of that name would make CREATE
        // ROLE fail.
        if (!objcmd::readDictionary(ws->DictQuery, dict::userNamed(role)).isEmpty())
            return refuse(u'"' + role + QStringLiteral("\"はユーザーとして既に存在しています。"),
                          edtRoleName);
    }
    // With an untouched password, both fields hold the same mask and so agree with each other. On
    // a problem the general page is brought forward first, because the user may be on a grant page
    // where the refused field is not visible.
    if (cmbAttestation->currentIndex() == PasswordAuth) {
        const QString problem = GrantRules::passwordProblem(edtPassword->text(), edtConfirm->text());
        if (!problem.isEmpty()) {
            pgcRole->setCurrentWidget(tabGeneral);
            return refuse(problem, problem == objmsg::kConfirmEmpty || problem == objmsg::kConfirmWrong
                                       ? edtConfirm
                                       : edtPassword);
        }
    }
    MakeSQL();
    return true;
}

void TfmRole::saveStepFailed(const DesignerStep &, int)
{
    const bool create = EditorMode == objcmd::CreateMode || EditorMode == objcmd::CreateLikeMode;
    TfmSQLChild *ws = worksheet();
    // An edit is not undone: the role existed before, and the steps that succeeded have already
    // been folded into the form.
    if (!create || !objectCreated() || !ws)
        return;
    // A failed creation leaves no role behind; should the drop fail too, the role stays
    // created and the tree shows it.
    try {
        OraQuery *query = ws->DictQuery;
        query->close();
        query->setSql(QStringLiteral("DROP ROLE ") + objcmd::identifierForm(roleName(definition())));
        query->execute();
        // Reached only if the DROP did not throw. After a failed drop the role still counts as
        // created, so the next save works on differences rather than on CREATE ROLE.
        forgetCreatedObject();
    } catch (const std::exception &error) {
        ws->AppException(error);
    }
}

void TfmRole::updateTree(const QString &, const QString &, bool created)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    const bool create = EditorMode == objcmd::CreateMode || EditorMode == objcmd::CreateLikeMode;
    using securitytree::AccountUpkeep;
    // The new node is asked for until showSavedAccount returns true once. Later saves of the same
    // form, and all saves in edit mode, ask for GrantsOnly, which prevents a second node for the
    // same role.
    const bool showNew = create && created && objectCreated() && !m_roleNodeShown;
    if (securitytree::showSavedAccount(ws, showNew ? AccountUpkeep::ShowNew : AccountUpkeep::GrantsOnly,
                                       QStringLiteral("ROLE"), roleName(definition())))
        m_roleNodeShown = true;
}
