#include "designers/security/Role.h"

#include "browser/SecurityTree.h"
#include "designers/schema/ValueEdit.h"
#include "designers/security/ObjectPrivilegeBrowser.h"
#include "designers/security/ObjectPrivilegeRules.h"
#include "designers/security/UserLoading.h"
#include "dictionary/RoleProfileStatements.h"
#include "dictionary/UserDesignerStatements.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/DictReader.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "oradb/OraQuery.h"
#include "platform/MessageBoxes.h"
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
using GrantRules::kYes;
using grantwidgets::addRow;
using grantwidgets::newGrid;
using grantwidgets::newList;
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

TfmRole::TfmRole(TfmSQLChild *worksheet, QWidget *owner) : TfmDesigner(worksheet, roleFrame(), owner)
{
    setObjectName(QStringLiteral("fmRole"));
    setWindowTitle(QStringLiteral("ロール - 作成"));
    buildControls();
}

TfmRole::~TfmRole() = default;

void TfmRole::registerDesigner()
{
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

    tabRole = grantwidgets::pairTab(QStringLiteral("使用可能"), dxRoleList, btnDownRole, btnUpRole,
                                    QStringLiteral("権限付与"));
    tabRole->setObjectName(QStringLiteral("tabRole"));
    dxRoleList->setObjectName(QStringLiteral("dxRoleList"));
    btnDownRole->setObjectName(QStringLiteral("btnDownRole"));
    btnUpRole->setObjectName(QStringLiteral("btnUpRole"));
    dxGrantRole = newGrid(tabRole, "dxGrantRole",
                          {QStringLiteral("ロール名"), QStringLiteral("ADMINオプション"),
                           QStringLiteral("dxDefPrivs1"), QStringLiteral("dxDefAdminOP")},
                          2, 19);
    grantwidgets::addGrid(tabRole, dxGrantRole);
    pgcRole->addTab(tabRole, QStringLiteral("ロール"));

    tabSystem = grantwidgets::pairTab(QStringLiteral("使用可能"), dxPrivilegeList, btnDownPrivs, btnUpPrivs,
                                      QStringLiteral("権限付与"));
    tabSystem->setObjectName(QStringLiteral("tabSystem"));
    dxPrivilegeList->setObjectName(QStringLiteral("dxPrivilegeList"));
    btnDownPrivs->setObjectName(QStringLiteral("btnDownPrivs"));
    btnUpPrivs->setObjectName(QStringLiteral("btnUpPrivs"));
    dxSysPrivs = newGrid(tabSystem, "dxSysPrivs",
                         {QStringLiteral("権限名"), QStringLiteral("ADMINオプション"),
                          QStringLiteral("dxDefPrivs2"), QStringLiteral("dxDefSysAdminOP")},
                         2, 19);
    grantwidgets::addGrid(tabSystem, dxSysPrivs);
    pgcRole->addTab(tabSystem, QStringLiteral("システム権限"));

    // The object privileges: the browser and its privilege list above the grid.
    tabObject = new QWidget;
    tabObject->setObjectName(QStringLiteral("tabObject"));
    {
        auto *v = new QVBoxLayout(tabObject);
        auto *top = new QHBoxLayout;
        auto *left = new QVBoxLayout;
        left->addWidget(new QLabel(QStringLiteral("オブジェクト"), tabObject));
        dxObject = newList(tabObject, "dxObject");
        dxObject->setRootIsDecorated(true);
        dxObject->setSelectionMode(QAbstractItemView::SingleSelection);
        left->addWidget(dxObject, 1);
        auto *right = new QVBoxLayout;
        right->addWidget(new QLabel(QStringLiteral("使用可能な権限"), tabObject));
        dxObjPrivilege = newList(tabObject, "dxObjPrivilege");
        dxObjPrivilege->setSelectionMode(QAbstractItemView::SingleSelection);
        right->addWidget(dxObjPrivilege, 1);
        top->addLayout(left, 3);
        top->addLayout(right, 2);
        v->addLayout(top, 1);
        auto *buttons = new QHBoxLayout;
        btnDownObjPrivs = new QPushButton(QStringLiteral("↓"), tabObject);
        btnDownObjPrivs->setObjectName(QStringLiteral("btnDownObjPrivs"));
        btnUpObjPrivs = new QPushButton(QStringLiteral("↑"), tabObject);
        btnUpObjPrivs->setObjectName(QStringLiteral("btnUpObjPrivs"));
        buttons->addStretch(1);
        buttons->addWidget(btnDownObjPrivs);
        buttons->addWidget(btnUpObjPrivs);
        buttons->addStretch(1);
        v->addLayout(buttons);
        v->addWidget(new QLabel(QStringLiteral("権限付与"), tabObject));
        dxObjPrivs =
            newGrid(tabObject, "dxObjPrivs",
                    {QStringLiteral("権限名"), QStringLiteral("スキーマ"), QStringLiteral("オブジェクト"),
                     QStringLiteral("dxDefPrivs3"), QStringLiteral("dxGrantObjType")},
                    3, 19);
        v->addWidget(dxObjPrivs, 1);
    }
    pgcRole->addTab(tabObject, QStringLiteral("オブジェクト権限"));
    browser = new TObjectPrivilegeBrowser(
        dxObject, dxObjPrivilege,
        [this](const QString &sql) {
            TfmSQLChild *ws = worksheet();
            return ws ? objcmd::readDictionary(ws->DictQuery, sql) : objcmd::DictRows{};
        },
        [this](const std::exception &error) {
            if (TfmSQLChild *ws = worksheet())
                ws->AppException(error);
        },
        this);

    tabConsumer = grantwidgets::pairTab(QStringLiteral("使用可能"), dxConsumerList, btnDownConsumer,
                                        btnUpConsumer, QStringLiteral("付与されたスイッチ権限"));
    tabConsumer->setObjectName(QStringLiteral("tabConsumer"));
    dxConsumerList->setObjectName(QStringLiteral("dxConsumerList"));
    btnDownConsumer->setObjectName(QStringLiteral("btnDownConsumer"));
    btnUpConsumer->setObjectName(QStringLiteral("btnUpConsumer"));
    dxConsumerPrivs =
        newGrid(tabConsumer, "dxConsumerPrivs",
                {QStringLiteral("コンシューマ・グループ"), QStringLiteral("dxDefPrivs4")}, 1, 19);
    grantwidgets::addGrid(tabConsumer, dxConsumerPrivs);
    pgcRole->addTab(tabConsumer, QStringLiteral("コンシューマ・グループ"));
    pgcRole->setCurrentIndex(0);

    for (QPushButton *b : {btnDownRole, btnUpRole, btnDownPrivs, btnUpPrivs, btnDownObjPrivs, btnUpObjPrivs,
                           btnDownConsumer, btnUpConsumer})
        b->setAutoDefault(false);

    // ---- wiring ----
    setNameEdit(edtRoleName);
    connect(edtRoleName, &QLineEdit::textChanged, this, [this] { edtRoleNameChange(); });
    // The confirmation runs the name rule too (and counts as a change).
    connect(edtConfirm, &QLineEdit::textChanged, this, [this] { edtRoleNameChange(); });
    connect(edtPassword, &QLineEdit::textChanged, this, [this] { edtPasswordChange(); });
    connect(cmbAttestation, &QComboBox::activated, this, [this] { cmbAttestationChange(); });
    connect(btnDownRole, &QPushButton::clicked, this, [this] { btnDownRoleClick(); });
    connect(btnUpRole, &QPushButton::clicked, this, [this] { btnUpRoleClick(); });
    connect(btnDownPrivs, &QPushButton::clicked, this, [this] { btnDownPrivsClick(); });
    connect(btnUpPrivs, &QPushButton::clicked, this, [this] { btnUpPrivsClick(); });
    connect(btnDownObjPrivs, &QPushButton::clicked, this, [this] { btnDownObjPrivsClick(); });
    connect(btnUpObjPrivs, &QPushButton::clicked, this, [this] { btnUpObjPrivsClick(); });
    connect(dxObject, &QTreeWidget::currentItemChanged, this, [this] { GetPrivilegeObject(); });
    connect(btnDownConsumer, &QPushButton::clicked, this, [this] { btnDownConsumerClick(); });
    connect(btnUpConsumer, &QPushButton::clicked, this, [this] { btnUpConsumerClick(); });
    // The ADMIN columns change by a click on their cell.
    connect(dxGrantRole, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *row, int column) {
        if (column == dxAdminOP)
            toggleCheck(row, column);
    });
    connect(dxSysPrivs, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *row, int column) {
        if (column == dxSysAdminOP)
            toggleCheck(row, column);
    });
}

// ---- the definition ----

RoleDefinition TfmRole::definition() const
{
    RoleDefinition d;
    d.editForm = EditorMode == objcmd::EditMode || objectCreated();
    d.name = edtRoleName->text();
    d.authentication = cmbAttestation->currentIndex();
    d.password = edtPassword->text();
    d.passwordEdited = PasswordEdited;
    d.DefAttestation = DefAttestation;
    for (int i = 0; i < dxGrantRole->topLevelItemCount(); ++i) {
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
    for (DelObjPrivsR &r : d.DelObjPrivs)
        if (!r.Privilege.isEmpty())
            r.directory = isDirectory(r.Owner, r.ObjectName, r.GrantObjType);
    d.DelConsumers = DelConsumers;
    return d;
}

bool TfmRole::isDirectory(const QString &owner, const QString &object, const QString &type) const
{
    return m_directories.isDirectory(worksheet(), owner, object, type);
}

QStringList TfmRole::Statements() const
{
    return GrantRules::sqlOf(buildStatements(definition()));
}

void TfmRole::MakeSQL()
{
    if (!m_loaded)
        return;
    setPreview(previewText(buildStatements(definition())));
}

DesignerSteps TfmRole::saveSteps()
{
    m_pending = GrantRules::runnable(buildStatements(definition()));
    m_done = 0;
    return RoleRules::saveSteps(m_pending);
}

void TfmRole::stepDone(const DesignerStep &)
{
    if (m_done >= m_pending.size())
        return;
    RoleDefinition d = definition();
    foldStatement(d, m_pending[m_done++]);
    writeBack(d);
}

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
    showAuthentication();
}

void TfmRole::loadDefinition(int mode)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    if (mode != objcmd::CreateMode)
        LoadedRole = ws->SelectedRole;

    const auto roles =
        readDefinitionRows(dict::roleListWithout(mode == objcmd::EditMode ? LoadedRole : QString()));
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
        if (kind == QLatin1String("YES")) {
            cmbAttestation->setCurrentIndex(PasswordAuth);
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
        if (!readDefinition([&] { granted = security::loadRoleGrants(query, LoadedRole); }) ||
            !readDefinition([&] { system = security::loadSystemGrants(query, LoadedRole); }) ||
            !readDefinition([&] { objects = security::loadObjectGrants(query, LoadedRole); }) ||
            !readDefinition([&] { switches = security::loadConsumerGroupGrants(query, LoadedRole); }))
            return;
        for (const security::RoleGrant &g : granted)
            addRow(dxGrantRole, {g.role, g.adminOption, kLoaded, g.adminOption});
        for (const security::SystemGrant &g : system)
            addRow(dxSysPrivs, {g.privilege, g.adminOption, kLoaded, g.adminOption});
        for (const security::ObjectGrant &g : objects)
            addRow(dxObjPrivs, {g.privilege, g.owner, g.object, kLoaded, g.objectType});
        for (const security::ConsumerGroupGrant &g : switches)
            addRow(dxConsumerPrivs, {g.group, kLoaded});
    }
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

void TfmRole::recordChange()
{
    if (!Loading && !HalfLoaded) {
        Modified = true;
        btnCreate->setEnabled(true);
    }
}

void TfmRole::edtRoleNameChange()
{
    inputChanged(edtRoleName);
}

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

void TfmRole::dxGrantRoleEdited()
{
    inputChanged();
}

void TfmRole::toggleCheck(QTreeWidgetItem *row, int column)
{
    if (EditorMode == objcmd::ReferenceMode || HalfLoaded)
        return;
    row->setText(column, row->text(column) == kYes ? kNo : kYes);
    dxGrantRoleEdited();
}

void TfmRole::moveIn(QTreeWidget *list, QTreeWidget *grid, const QString &heading,
                     const std::function<void(QTreeWidgetItem *)> &newRow,
                     const std::function<void(const QString &name, QTreeWidgetItem *row)> &restore)
{
    if (EditorMode == objcmd::ReferenceMode || HalfLoaded || list->selectedItems().isEmpty())
        return;
    const QStringList duplicates = grantwidgets::moveIn(
        list, grid, [this] { recordChange(); }, newRow, restore);
    if (!duplicates.isEmpty())
        MessageBoxes::information(this, GrantRules::duplicateMessage(heading, kSeparator, duplicates));
    MakeSQL();
}

void TfmRole::moveOut(QTreeWidget *grid, const std::function<void(QTreeWidgetItem *row)> &remember)
{
    if (EditorMode == objcmd::ReferenceMode || HalfLoaded)
        return;
    if (grantwidgets::moveOut(
            grid, [this] { recordChange(); }, remember))
        MakeSQL();
}

void TfmRole::btnDownRoleClick()
{
    moveIn(
        dxRoleList, dxGrantRole, QStringLiteral("ロール"),
        [](QTreeWidgetItem *row) { row->setText(dxAdminOP, kNo); },
        [this](const QString &name, QTreeWidgetItem *row) {
            for (DelPrivsR &r : DelRoles)
                if (r.Name == name) {
                    if (!r.DefPrivs.isEmpty()) {
                        row->setText(dxDefPrivs1, kLoaded);
                        row->setText(dxDefAdminOP, r.DefAdminOP);
                    }
                    r = DelPrivsR{};
                }
        });
}

void TfmRole::btnUpRoleClick()
{
    moveOut(dxGrantRole, [this](QTreeWidgetItem *row) {
        if (!row->text(dxDefPrivs1).isEmpty())
            DelRoles.append({row->text(dxRoleName), row->text(dxDefPrivs1), row->text(dxDefAdminOP)});
    });
}

void TfmRole::btnDownPrivsClick()
{
    moveIn(
        dxPrivilegeList, dxSysPrivs, QStringLiteral("権限"),
        [](QTreeWidgetItem *row) { row->setText(dxSysAdminOP, kNo); },
        [this](const QString &name, QTreeWidgetItem *row) {
            for (DelPrivsR &r : DelSysPrivs)
                if (r.Name == name) {
                    if (!r.DefPrivs.isEmpty()) {
                        row->setText(dxDefPrivs2, kLoaded);
                        row->setText(dxDefSysAdminOP, r.DefAdminOP);
                    }
                    r = DelPrivsR{};
                }
        });
}

void TfmRole::btnUpPrivsClick()
{
    moveOut(dxSysPrivs, [this](QTreeWidgetItem *row) {
        if (!row->text(dxDefPrivs2).isEmpty())
            DelSysPrivs.append(
                {row->text(dxSysPrivsName), row->text(dxDefPrivs2), row->text(dxDefSysAdminOP)});
    });
}

void TfmRole::GetPrivilegeObject()
{
    browser->GetPrivilegeObject();
    PrivilegeOwner = browser->PrivilegeOwner;
    PrivilegeObject = browser->PrivilegeObject;
}

void TfmRole::btnDownObjPrivsClick()
{
    if (EditorMode == objcmd::ReferenceMode || HalfLoaded)
        return;
    QTreeWidgetItem *node = browser->focusedNode();
    const QString privilege = browser->focusedPrivilege();
    if (!node || privilege.isEmpty())
        return;
    const int level = TObjectPrivilegeBrowser::level(node);
    const QString kind = node->text(TObjectPrivilegeBrowser::dxObjectType);
    if (level == objpriv::RootLevel || level == objpriv::FolderLevel || level == objpriv::ColumnFolderLevel ||
        (level == objpriv::SchemaLevel && kind == QLatin1String("SCHEMA")))
        return;
    GetPrivilegeObject();
    const bool workspace = kind == QLatin1String("WORKSPACE");
    const QString owner = workspace ? QString() : PrivilegeOwner;
    for (int i = 0; i < dxObjPrivs->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = dxObjPrivs->topLevelItem(i);
        if (row->text(dxObjPrivsName) == privilege && row->text(dxGrantOwner) == PrivilegeOwner &&
            row->text(dxGrantObject) == PrivilegeObject) {
            MessageBoxes::information(
                this, GrantRules::objectDuplicateMessage(privilege, PrivilegeOwner, PrivilegeObject));
            return;
        }
    }
    recordChange();
    const QString name = level == objpriv::ColumnLevel
                             ? privilege + u'(' + node->text(TObjectPrivilegeBrowser::dxObjectName) + u')'
                             : privilege;
    auto *row = addRow(dxObjPrivs, {name, owner, PrivilegeObject, QString(), kind});
    for (DelObjPrivsR &r : DelObjPrivs)
        if (r.Privilege == privilege && r.Owner == PrivilegeOwner && r.ObjectName == PrivilegeObject) {
            if (!r.DefPrivs.isEmpty())
                row->setText(dxDefPrivs3, kLoaded);
            r = DelObjPrivsR{};
        }
    dxObjPrivs->setSelectionMode(QAbstractItemView::SingleSelection);
    dxObjPrivs->setCurrentItem(row);
    dxObjPrivs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    MakeSQL();
}

void TfmRole::btnUpObjPrivsClick()
{
    moveOut(dxObjPrivs, [this](QTreeWidgetItem *row) {
        if (!row->text(dxDefPrivs3).isEmpty())
            DelObjPrivs.append({row->text(dxObjPrivsName), row->text(dxGrantOwner), row->text(dxGrantObject),
                                row->text(dxDefPrivs3), row->text(dxGrantObjType), false});
    });
}

void TfmRole::btnDownConsumerClick()
{
    moveIn(
        dxConsumerList, dxConsumerPrivs, QStringLiteral("コンシューマ・グループ"), [](QTreeWidgetItem *) {},
        [this](const QString &name, QTreeWidgetItem *row) {
            for (DelConsumerR &r : DelConsumers)
                if (r.Name == name) {
                    if (!r.DefPrivs.isEmpty())
                        row->setText(dxDefPrivs4, kLoaded);
                    r = DelConsumerR{};
                }
        });
}

void TfmRole::btnUpConsumerClick()
{
    moveOut(dxConsumerPrivs, [this](QTreeWidgetItem *row) {
        if (!row->text(dxDefPrivs4).isEmpty())
            DelConsumers.append({row->text(dxConsumerName), row->text(dxDefPrivs4)});
    });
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
    const bool edit = EditorMode == objcmd::EditMode;
    if (!hasSystemPrivilege(edit ? QStringLiteral("ALTER ANY ROLE") : QStringLiteral("CREATE ROLE")))
        return refuse(objmsg::kPrivilegeMissing);
    if (!hasSystemPrivilege(QStringLiteral("GRANT ANY ROLE")) ||
        !hasSystemPrivilege(QStringLiteral("GRANT ANY PRIVILEGE")))
        return refuse(objmsg::kPrivilegeMissing);
    const QString role = roleName(definition());
    if (role.trimmed().isEmpty())
        return refuse(objmsg::kNameEmpty, edtRoleName);
    if (!edit && !objectCreated()) {
        if (!objcmd::readDictionary(ws->DictQuery, dict::roleNamed(role)).isEmpty())
            return refuse(QStringLiteral("ロール\"") + role + QStringLiteral("\"は既に存在しています。"),
                          edtRoleName);
        if (!objcmd::readDictionary(ws->DictQuery, dict::userNamed(role)).isEmpty())
            return refuse(u'"' + role + QStringLiteral("\"はユーザーとして既に存在しています。"),
                          edtRoleName);
    }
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
    if (!create || !objectCreated() || !ws)
        return;
    // A failed creation leaves no role behind; should the drop fail too, the role stays
    // created and the tree shows it.
    try {
        OraQuery *query = ws->DictQuery;
        query->close();
        query->setSql(QStringLiteral("DROP ROLE ") + objcmd::identifierForm(roleName(definition())));
        query->execute();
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
    const bool showNew = create && created && objectCreated() && !m_roleNodeShown;
    if (securitytree::showSavedAccount(ws, showNew ? AccountUpkeep::ShowNew : AccountUpkeep::GrantsOnly,
                                       QStringLiteral("ROLE"), roleName(definition())))
        m_roleNodeShown = true;
}
