/*
 * Shows one database user in a tabbed window, lets it be edited and turns the result into SQL. The
 * constructor builds the controls, loadDefinition() fills them from the dictionary, and
 * definition() reads them back into a plain UserDefinition, from which UserRules builds the
 * statements for both the preview and the save. Changes are found by comparison: grid rows carry a
 * loaded flag and their values at load in extra columns, the Def fields do the same for the
 * general page, and the Del lists remember loaded grants moved out. While a save runs, stepDone()
 * folds each finished statement into that state, so that a later build leaves it out. Nothing is
 * previewed until a load has run to its end and set m_loaded.
 */
#include "designers/security/User.h"

#include "app/SQLMain.h"
#include "browser/SecurityTree.h"
#include "designers/schema/ValueEdit.h"
#include "designers/security/ObjectPrivilegeBrowser.h"
#include "designers/security/UserLoading.h"
#include "dictionary/UserDesignerStatements.h"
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
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace UserRules;

namespace {

// The option cells of the grids hold these texts themselves, and definition() copies them
// unchanged into the rows that the statements are built from.
const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");
// The first entry of the temporary tablespace combo, at index 0. Code that selects a real
// temporary tablespace therefore accepts only indexes above 0.
const QString kSystemTablespace = QStringLiteral("<システム指定>");

// One string, split at single spaces into the country combo. Each piece but the last must end with
// a space, or two codes would fuse at the seam; a space after the last one would add an empty
// entry. DefC stores an index into this order.
const char *const kCountries = "AD AE AF AG AL AM AN AO AQ AR AS AT AU AZ BA BB BD BE BG BH BI BJ BM BN BO "
                               "BR BS BT BU BV BW BY BZ CA CC CF "
                               "CG CH CI CK CL CM CN CO CR CS CT CU CV CX CY CZ DE DJ DK DM DO DZ EC EG EH "
                               "ES ET FI FJ FK FO FR GA GB(UK) GD "
                               "GF GG GH GI GL GM GN GP GQ GR GT GU GW GY HK HM HN HR HT HU HV ID IE IL IN "
                               "IO IQ IR IS IT JM JO JP JT KE KG "
                               "KH KI KK KM KN KP KR KW KY LA LB LC LI LK LR LS LT LU LV LY MA MC MD MG MI "
                               "ML MN MO MQ MR MS MT MU MV MW MX "
                               "MY MZ NA NC NE NF NG NI NL NO NP NQ NR NT NU NZ OM PA PC PE PF PG PH PK PL "
                               "PM PN PR PT PU PY QA RE RO RU RW "
                               "SA SB SC SD SE SG SH SI SJ SL SM SN SO SQ SR ST SU SV SY SZ TC TD TG TH TJ "
                               "TK TM TN TO TP TR TT TV TW TZ UA "
                               "UG US UY UZ VA VC VE VG VI VN VU WF WK WS YD YE YU ZA ZM ZR ZW";

DesignerFrame userFrame()
{
    DesignerFrame frame;
    frame.kind = objcmd::DesignerKind::User;
    frame.sizeKey = QStringLiteral("User");
    frame.defaultHeight = 615;
    frame.defaultWidth = 424;
    frame.appliesInEditMode = false;
    frame.createAppliesInEditMode = true;
    return frame;
}

using grantwidgets::addRow;
using grantwidgets::newGrid;
using grantwidgets::newList;
using grantwidgets::rowTexts;

// Compares whole texts with case: "USERS" finds neither "users" nor "USERS2". Gives -1 when the
// text is missing, which callers test before they select, as setCurrentIndex(-1) would clear the
// selection.
int comboIndex(const QComboBox *combo, const QString &text)
{
    return combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

} // namespace

// Only builds the controls; no dictionary read happens here. The lists stay empty until
// loadDefinition() runs.
TfmUser::TfmUser(TfmSQLChild *worksheet, QWidget *owner) : TfmGrantDesigner(worksheet, userFrame(), owner)
{
    setObjectName(QStringLiteral("fmUser"));
    setWindowTitle(QStringLiteral("ユーザー"));
    buildControls();
}

TfmUser::~TfmUser() = default;

// Hands the factory a function that makes this window for the User kind. The cast gives the lambda
// the base pointer as its return type, where a plain return would give TfmUser *.
void TfmUser::registerDesigner()
{
    objcmd::registerDesigner(objcmd::DesignerKind::User, [](TfmSQLChild *worksheet, QWidget *owner) {
        return static_cast<TfmDesigner *>(new TfmUser(worksheet, owner));
    });
}

// Registers the factory function first and then ties the "User" commands to the worksheet's
// OpenUserEditor, so one call sets up both.
void TfmUser::registerCommands()
{
    registerDesigner();
    objcmd::registerDesignerCommands(QStringLiteral("User"), &TfmSQLChild::OpenUserEditor);
}

// ---- controls ----

void TfmUser::buildControls()
{
    auto *input = new QVBoxLayout(pnlInput);
    input->setContentsMargins(0, 0, 0, 0);
    pgcUserInfo = new QTabWidget(pnlInput);
    pgcUserInfo->setObjectName(QStringLiteral("pgcUserInfo"));
    // The window keeps its default size: the pages share what it leaves them.
    pgcUserInfo->setMinimumSize(200, 200);
    input->addWidget(pgcUserInfo);
    // No second menu is made: both pointers lead to the same object, so the new object name and
    // any later change apply to either.
    dxUserPopup = dxSQLPopup;
    dxUserPopup->setObjectName(QStringLiteral("dxUserPopup"));

    // Adds the general page before the others, which makes it index 0, the page selected at the
    // end of this method.
    buildGeneralTab();

    // Each list names the columns of one grid from left to right, and the number counts the
    // leading ones meant for the user: the role grid has 3 of 6, followed by the loaded flag and
    // the two values at load. definition() reads the cells by position and loadUser() writes them
    // the same way, so a column added or moved here must be followed there. The consumer page is
    // returned because it is added only after the quota page.
    tabConsumerGrp = buildGrantTabs(
        {{QStringLiteral("ロール名"), QStringLiteral("ADMINオプション"), QStringLiteral("デフォルトロール"),
          QStringLiteral("dxDefPrivs1"), QStringLiteral("dxDefAdminOP"), QStringLiteral("dxDefDefRole")},
         3},
        {{QStringLiteral("権限名"), QStringLiteral("ADMINオプション"), QStringLiteral("dxDefPrivs2"),
          QStringLiteral("dxDefSysAdminOP")},
         2},
        {{QStringLiteral("権限名"), QStringLiteral("スキーマ"), QStringLiteral("オブジェクト"),
          QStringLiteral("GRANTオプション"), QStringLiteral("dxDefPrivs3"), QStringLiteral("dxDefGrantOP"),
          QStringLiteral("dxGrantObjType")},
         4},
        {{QStringLiteral("コンシューマ・グループ"), QStringLiteral("ADMINオプション"),
          QStringLiteral("デフォルト"), QStringLiteral("dxDefPrivs4"), QStringLiteral("dxDefConsumerAdmin"),
          QStringLiteral("dxDefConsumerDef")},
         3});
    tabConsumerGrp->setObjectName(QStringLiteral("tabConsumerGrp"));
    pgcUserInfo->addTab(tabRole, QStringLiteral("ロール"));
    pgcUserInfo->addTab(tabSystem, QStringLiteral("システム権限"));
    pgcUserInfo->addTab(tabObject, QStringLiteral("オブジェクト権限"));

    // The quotas.
    tabQuota = new QWidget;
    tabQuota->setObjectName(QStringLiteral("tabQuota"));
    {
        auto *v = new QVBoxLayout(tabQuota);
        // The third column holds the size at load. It starts equal to the size in the second, so a
        // row counts as changed only when the two differ.
        dxQuota = newGrid(
            tabQuota, "dxQuota",
            {QStringLiteral("表領域"), QStringLiteral("割当て制限サイズ"), QStringLiteral("dxDefQuotaSize")},
            2, 19);
        // The radio buttons, the edit and the unit combo below always work on the current row, so
        // just one row may be selected at a time.
        dxQuota->setSelectionMode(QAbstractItemView::SingleSelection);
        v->addWidget(dxQuota, 1);
        pnlQuotaBottom = new QWidget(tabQuota);
        pnlQuotaBottom->setObjectName(QStringLiteral("pnlQuotaBottom"));
        auto *h = new QHBoxLayout(pnlQuotaBottom);
        h->setContentsMargins(0, 0, 0, 0);
        rbQuota1 = new QRadioButton(QStringLiteral("なし"), pnlQuotaBottom);
        rbQuota1->setObjectName(QStringLiteral("rbQuota1"));
        rbQuota2 = new QRadioButton(QStringLiteral("無制限"), pnlQuotaBottom);
        rbQuota2->setObjectName(QStringLiteral("rbQuota2"));
        rbQuota3 = new QRadioButton(QStringLiteral("値"), pnlQuotaBottom);
        rbQuota3->setObjectName(QStringLiteral("rbQuota3"));
        rbQuota1->setChecked(true);
        edtQuotaSize = new QLineEdit(pnlQuotaBottom);
        edtQuotaSize->setObjectName(QStringLiteral("edtQuotaSize"));
        edtQuotaSize->setAlignment(Qt::AlignRight);
        // Limits typing to whole numbers from 0 to the largest 32-bit signed value. An emptied
        // edit still gets through, which is why checkSave() looks for sizes without a number. Text
        // set by the code does not pass through the validator.
        edtQuotaSize->setValidator(new QIntValidator(0, 2147483647, edtQuotaSize));
        cmbQuotaUnit = new QComboBox(pnlQuotaBottom);
        cmbQuotaUnit->setObjectName(QStringLiteral("cmbQuotaUnit"));
        // The order counts: index 0 is K and index 1 is M, both when showQuotaControls() splits a
        // size and when edtQuotaSizeChange() puts one together.
        cmbQuotaUnit->addItems({QStringLiteral("K Bytes"), QStringLiteral("M Bytes")});
        for (QWidget *w :
             std::initializer_list<QWidget *>{rbQuota1, rbQuota2, rbQuota3, edtQuotaSize, cmbQuotaUnit})
            h->addWidget(w);
        h->addStretch(1);
        v->addWidget(pnlQuotaBottom);
        // Takes the place of the quota grid when loadUser() learns that no quotas are to be shown;
        // until then it stays hidden.
        Label21 = new QLabel(
            QStringLiteral("リソース・ロールまたはUNLIMITED TABLESPACE権限が付与されています。"), tabQuota);
        Label21->setObjectName(QStringLiteral("Label21"));
        Label21->setWordWrap(true);
        Label21->hide();
        v->addWidget(Label21);
    }
    pgcUserInfo->addTab(tabQuota, QStringLiteral("割当て制限"));

    pgcUserInfo->addTab(tabConsumerGrp, QStringLiteral("コンシューマ・グループ"));

    // The proxies, both ways.
    tabProxyUser = new QWidget;
    tabProxyUser->setObjectName(QStringLiteral("tabProxyUser"));
    {
        auto *v = new QVBoxLayout(tabProxyUser);
        // Builds one proxy box: users to choose from on the left, the two arrow buttons in the
        // middle, the chosen ones on the right. The widget pointers are taken by reference, so
        // each call fills the members of its own direction. The right grid has a second column for
        // the loaded flag.
        const auto group = [&](const QString &caption, const char *groupName, QTreeWidget *&list,
                               const char *listName, QPushButton *&right, const char *rightName,
                               QPushButton *&left, const char *leftName, QTreeWidget *&proxies,
                               const char *proxiesName, const QString &proxiesLabel) {
            auto *box = new QGroupBox(caption, tabProxyUser);
            box->setObjectName(QString::fromLatin1(groupName));
            auto *g = new QGridLayout(box);
            g->addWidget(new QLabel(QStringLiteral("使用可能なユーザー"), box), 0, 0);
            g->addWidget(new QLabel(proxiesLabel, box), 0, 2);
            list = newList(box, listName);
            proxies = newGrid(box, proxiesName, {QString(), QString()}, 1, 18);
            proxies->setHeaderHidden(true);
            right = new QPushButton(QStringLiteral("→"), box);
            right->setObjectName(QString::fromLatin1(rightName));
            left = new QPushButton(QStringLiteral("←"), box);
            left->setObjectName(QString::fromLatin1(leftName));
            auto *buttons = new QVBoxLayout;
            buttons->addStretch(1);
            buttons->addWidget(right);
            buttons->addWidget(left);
            buttons->addStretch(1);
            g->addWidget(list, 1, 0);
            g->addLayout(buttons, 1, 1);
            g->addWidget(proxies, 1, 2);
            g->setColumnStretch(0, 1);
            g->setColumnStretch(2, 1);
            v->addWidget(box, 1);
            return box;
        };
        GroupBox5 = group(QStringLiteral(" このユーザーのプロキシとなるユーザー "), "GroupBox5", dxUserList1,
                          "dxUserList1", btnRightUser1, "btnRightUser1", btnLeftUser1, "btnLeftUser1",
                          dxProxyList1, "dxProxyList1", QStringLiteral("プロキシ・ユーザー"));
        GroupBox6 = group(QStringLiteral(" このユーザーをプロキシとするユーザー "), "GroupBox6", dxUserList2,
                          "dxUserList2", btnRightUser2, "btnRightUser2", btnLeftUser2, "btnLeftUser2",
                          dxProxyList2, "dxProxyList2", QStringLiteral("プロキシの設定対象ユーザー"));
    }
    pgcUserInfo->addTab(tabProxyUser, QStringLiteral("プロキシ・ユーザー"));
    pgcUserInfo->setCurrentIndex(0);

    // Push buttons in a QDialog answer the Enter key by default. Without this, Enter pressed in an
    // edit could move a proxy user.
    for (QPushButton *b : {btnRightUser1, btnLeftUser1, btnRightUser2, btnLeftUser2})
        b->setAutoDefault(false);
    // Sets up the move rules before the signals are connected, because the click handlers below
    // pass them on to moveIn() and moveOut().
    setGrantMoves();

    // ---- wiring ----
    setNameEdit(edtUserName);
    connect(edtUserName, &QLineEdit::textChanged, this, [this] { edtUserNameChange(edtUserName); });
    for (QLineEdit *e : {edtCN, edtO, edtOU, edtST, edtL, edtIdentified})
        connect(e, &QLineEdit::textChanged, this, [this, e] { edtUserNameChange(e); });
    // activated and clicked come only from the user, so the load can set combos and the check box
    // without starting these handlers. textChanged and toggled also fire when the code sets a
    // value, so their handlers must cope with being called during a load.
    for (QComboBox *c : {cmbProfile, cmbC, cmbTblSpaceDef, cmbTblSpaceTmp})
        connect(c, &QComboBox::activated, this, [this, c] { edtUserNameChange(c); });
    connect(cbInvalidity, &QCheckBox::clicked, this, [this] { edtUserNameChange(cbInvalidity); });
    // Switching between two radio buttons emits toggled twice, once for the one going off and once
    // for the one going on. Reacting to the second alone handles each switch once.
    for (QRadioButton *r : {rbIdentification1, rbIdentification2, rbAccountST1, rbAccountST2})
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (on)
                edtUserNameChange(r);
        });
    connect(edtPassword, &QLineEdit::textChanged, this, [this] { edtPasswordChange(); });
    connect(edtConfirm, &QLineEdit::textChanged, this, [this] { edtConfirmChange(); });
    connect(cmbAttestation, &QComboBox::activated, this, [this] { cmbAttestationChange(); });

    connect(dxRoleList, &QTreeWidget::itemDoubleClicked, this, [this] { btnDownRoleClick(); });
    connect(dxPrivilegeList, &QTreeWidget::itemDoubleClicked, this, [this] { btnDownPrivsClick(); });
    connect(browser, &TObjectPrivilegeBrowser::privilegeActivated, this, [this] { btnDownObjPrivsClick(); });
    connect(dxConsumerList, &QTreeWidget::itemDoubleClicked, this, [this] { btnDownConsumerClick(); });
    connect(btnRightUser1, &QPushButton::clicked, this, [this] { btnRightUser1Click(); });
    connect(dxUserList1, &QTreeWidget::itemDoubleClicked, this, [this] { btnRightUser1Click(); });
    connect(btnLeftUser1, &QPushButton::clicked, this, [this] { btnLeftUser1Click(); });
    connect(dxProxyList1, &QTreeWidget::itemDoubleClicked, this, [this] { btnLeftUser1Click(); });
    connect(btnRightUser2, &QPushButton::clicked, this, [this] { btnRightUser2Click(); });
    connect(dxUserList2, &QTreeWidget::itemDoubleClicked, this, [this] { btnRightUser2Click(); });
    connect(btnLeftUser2, &QPushButton::clicked, this, [this] { btnLeftUser2Click(); });
    connect(dxProxyList2, &QTreeWidget::itemDoubleClicked, this, [this] { btnLeftUser2Click(); });

    // toggled also fires when showQuotaControls() checks a button for a newly selected row;
    // m_quotaSync tells rbQuota1Click() to ignore that.
    for (QRadioButton *r : {rbQuota1, rbQuota2, rbQuota3})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbQuota1Click();
        });
    connect(edtQuotaSize, &QLineEdit::textChanged, this, [this] { edtQuotaSizeChange(); });
    connect(cmbQuotaUnit, &QComboBox::activated, this, [this] { edtQuotaSizeChange(); });
    connect(dxQuota, &QTreeWidget::currentItemChanged, this, [this] { dxQuotaChangeNode(); });

    // The check columns change by a click on their cell.
    toggleOnClick(dxGrantRole, {dxAdminOP, dxDefRole});
    toggleOnClick(dxSysPrivs, {dxSysAdminOP});
    toggleOnClick(dxObjPrivs, {dxGrantOP});
    toggleOnClick(dxConsumerPrivs, {dxConsumerAdmin, dxConsumerDef});
}

// Describes for each grid how a grant moves in and out: the option values a new row starts with,
// the removal list it belongs to, and which cells match which fields of the removal record. A
// loaded grant that is moved out and back in must get its loaded flag and old options back, or it
// would be taken for a new grant.
void TfmUser::setGrantMoves()
{
    const QString listSeparator = QStringLiteral("、\r\n");
    const QString separator = QStringLiteral("、\n");
    m_roleMoves =
        namedMoves(QStringLiteral("ロール"), listSeparator,
                   [](QTreeWidgetItem *row) {
                       // A newly added role starts without the ADMIN option but as a default role,
                       // the same as the CONNECT row that loadDefinition() adds for a new user.
                       row->setText(dxAdminOP, kNo);
                       row->setText(dxDefRole, kYes);
                   },
                   &DelRoles, dxRoleName, dxDefPrivs1,
                   {{dxDefAdminOP, &DelPrivsR::DefAdminOP}, {dxDefDefRole, &DelPrivsR::DefDefRole}});
    m_systemMoves = namedMoves(QStringLiteral("権限"), listSeparator,
                               [](QTreeWidgetItem *row) { row->setText(dxSysAdminOP, kNo); }, &DelSysPrivs,
                               dxSysPrivsName, dxDefPrivs2, {{dxDefSysAdminOP, &DelPrivsR::DefAdminOP}});
    // Object privileges are identified by privilege, owner and object together, so they bring
    // their own three functions: the cells of a new row, the restoring of a removed one, and the
    // remembering of a row on its way out.
    m_objectMoves = {
        [](const QString &privilege, const QString &owner, const QString &object, const QString &type) {
            // The cells in column order. The fifth and sixth, the loaded flag and the GRANT option
            // at load, are empty: that marks the row as not yet granted in the database.
            return QStringList{privilege, owner, object, kNo, QString(), QString(), type};
        },
        [this](const QString &privilege, const QString &owner, const QString &object, QTreeWidgetItem *row) {
            // Looks for a removal record of the same grant. Example: a loaded SELECT on a table
            // with GRANT option YES is moved out and added again; the row starts with NO but gets
            // YES back as its value at load, so the lost option still shows as a difference.
            for (DelObjPrivsR &r : DelObjPrivs)
                if (r.Privilege == privilege && r.Owner == owner && r.ObjectName == object) {
                    if (!r.DefPrivs.isEmpty()) {
                        row->setText(dxDefPrivs3, kLoaded);
                        row->setText(dxDefGrantOP, r.DefGrantOP);
                    }
                    // The record is emptied, not taken out of the list: the loop goes on
                    // undisturbed and the other records keep their indexes. An empty Privilege
                    // marks it as taken back, and definition() passes over such records in its
                    // directory lookup.
                    r = DelObjPrivsR{};
                }
        },
        [this](QTreeWidgetItem *row) {
            // Only a row with a loaded flag is remembered. One added since the load was never
            // granted, so moving it out leaves nothing to revoke. The last field, whether the
            // object is a directory, is filled in later by definition().
            if (!row->text(dxDefPrivs3).isEmpty())
                DelObjPrivs.append({row->text(dxObjPrivsName), row->text(dxGrantOwner),
                                    row->text(dxGrantObject), row->text(dxDefPrivs3), row->text(dxDefGrantOP),
                                    row->text(dxGrantObjType), false});
        }};
    m_consumerMoves = namedMoves(QStringLiteral("コンシューマ・グループ"), separator,
                                 [](QTreeWidgetItem *row) {
                                     // A new consumer group starts with neither option. Its
                                     // default can be switched on afterwards, but checkFixed()
                                     // keeps it from being switched off again.
                                     row->setText(dxConsumerAdmin, kNo);
                                     row->setText(dxConsumerDef, kNo);
                                 },
                                 &DelConsumers, dxConsumerName, dxDefPrivs4,
                                 {{dxDefConsumerAdmin, &DelConsumerR::DefConsumerAdmin},
                                  {dxDefConsumerDef, &DelConsumerR::DefConsumerDef}});
    // The two proxy lists: a name and its loaded flag.
    m_proxyMoves1 = namedMoves(
        QStringLiteral("ユーザー"), separator, [](QTreeWidgetItem *) {}, &DelProxies1, dxProxyName,
        dxProxyDefPrivs);
    m_proxyMoves2 = namedMoves(
        QStringLiteral("ユーザー"), separator, [](QTreeWidgetItem *) {}, &DelProxies2, dxProxyName,
        dxProxyDefPrivs);
}

// True for a single case, the default column of the consumer grid while yes is set; every other
// check cell may change in both directions.
bool TfmUser::checkFixed(QTreeWidget *grid, int column, bool yes) const
{
    // A consumer group's default cannot be taken back in the grid.
    return grid == dxConsumerPrivs && column == dxConsumerDef && yes;
}

// Places the controls of all three kinds of authentication in one group box, one below the other;
// showAuthenticationPanel() then leaves just the chosen kind visible.
void TfmUser::buildGeneralTab()
{
    tabGeneral = new QWidget;
    tabGeneral->setObjectName(QStringLiteral("tabGeneral"));
    auto *v = new QVBoxLayout(tabGeneral);
    auto *head = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("名前 ： "), tabGeneral);
    edtUserName = new QLineEdit(tabGeneral);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    Label2 = new QLabel(QStringLiteral("プロファイル ： "), tabGeneral);
    cmbProfile = new QComboBox(tabGeneral);
    cmbProfile->setObjectName(QStringLiteral("cmbProfile"));
    head->addWidget(Label1, 0, 0);
    head->addWidget(edtUserName, 0, 1);
    head->addWidget(Label2, 1, 0);
    head->addWidget(cmbProfile, 1, 1);
    head->setColumnStretch(1, 1);
    v->addLayout(head);

    Label22 = new QLabel(
        QStringLiteral("PUBLICユーザー・グループ、およびPUBLICに付与されたすべての権限および"), tabGeneral);
    Label23 = new QLabel(QStringLiteral("ロールには、すべてのデータベース。ユーザーからアクセスが可能です。"),
                         tabGeneral);
    Label24 = new QLabel(
        QStringLiteral("PUBLICに権限またはロールを付与するには、対応するタブをクリックしてください。"),
        tabGeneral);
    // These lines stay hidden for an ordinary user; applyPublicLayout() shows them where the
    // general settings would have been.
    for (QLabel *l : {Label22, Label23, Label24}) {
        l->hide();
        v->addWidget(l);
    }
    Label22->setObjectName(QStringLiteral("Label22"));
    Label23->setObjectName(QStringLiteral("Label23"));
    Label24->setObjectName(QStringLiteral("Label24"));

    GroupBox1 = new QGroupBox(QStringLiteral(" 認証") + QString(26, u' '), tabGeneral);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *auth = new QVBoxLayout(GroupBox1);
    cmbAttestation = new QComboBox(GroupBox1);
    cmbAttestation->setObjectName(QStringLiteral("cmbAttestation"));
    // The position in this list is used directly as the authentication value and compared with
    // PasswordAuth, ExternalAuth and GlobalAuth, so the order may not change on its own.
    cmbAttestation->addItems(
        {QStringLiteral("パスワード"), QStringLiteral("外部"), QStringLiteral("グローバル")});
    auth->addWidget(cmbAttestation);

    pnlPassword = new QWidget(GroupBox1);
    pnlPassword->setObjectName(QStringLiteral("pnlPassword"));
    auto *pw = new QGridLayout(pnlPassword);
    pw->setContentsMargins(0, 0, 0, 0);
    edtPassword = new QLineEdit(pnlPassword);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtConfirm = new QLineEdit(pnlPassword);
    edtConfirm->setObjectName(QStringLiteral("edtConfirm"));
    // Typed passwords are never shown, nor copied out of their edits.
    edtPassword->setEchoMode(QLineEdit::Password);
    edtConfirm->setEchoMode(QLineEdit::Password);
    cbInvalidity = new QCheckBox(QStringLiteral("パスワード即期限切れ"), pnlPassword);
    cbInvalidity->setObjectName(QStringLiteral("cbInvalidity"));
    pw->addWidget(new QLabel(QStringLiteral("パスワード ： "), pnlPassword), 0, 0);
    pw->addWidget(edtPassword, 0, 1);
    pw->addWidget(new QLabel(QStringLiteral("パスワード確認 ： "), pnlPassword), 1, 0);
    pw->addWidget(edtConfirm, 1, 1);
    pw->addWidget(cbInvalidity, 2, 1);
    auth->addWidget(pnlPassword);

    Label5 = new QLabel(QStringLiteral("オペレーティング・システムで認証されたパスワード"), GroupBox1);
    Label5->setObjectName(QStringLiteral("Label5"));
    auth->addWidget(Label5);

    pnlGlobal = new QWidget(GroupBox1);
    pnlGlobal->setObjectName(QStringLiteral("pnlGlobal"));
    auto *g = new QGridLayout(pnlGlobal);
    g->setContentsMargins(0, 0, 0, 0);
    rbIdentification1 = new QRadioButton(QStringLiteral("X.500識別名（固定属性）"), pnlGlobal);
    rbIdentification1->setObjectName(QStringLiteral("rbIdentification1"));
    rbIdentification1->setChecked(true);
    rbIdentification2 = new QRadioButton(QStringLiteral("任意のX.500識別名"), pnlGlobal);
    rbIdentification2->setObjectName(QStringLiteral("rbIdentification2"));
    // Makes an edit inside the global panel under the given object name; the caller places it in
    // the grid.
    const auto edit = [&](const char *name) {
        auto *e = new QLineEdit(pnlGlobal);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    edtCN = edit("edtCN");
    edtOU = edit("edtOU");
    edtO = edit("edtO");
    edtL = edit("edtL");
    edtST = edit("edtST");
    edtIdentified = edit("edtIdentified");
    cmbC = new QComboBox(pnlGlobal);
    cmbC->setObjectName(QStringLiteral("cmbC"));
    cmbC->addItems(QString::fromLatin1(kCountries).split(u' '));
    g->addWidget(rbIdentification1, 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("共通名 ： "), pnlGlobal), 1, 0);
    g->addWidget(edtCN, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("ローカリティ ： "), pnlGlobal), 1, 2);
    g->addWidget(edtL, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("ユニット ： "), pnlGlobal), 2, 0);
    g->addWidget(edtOU, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("状態 ： "), pnlGlobal), 2, 2);
    g->addWidget(edtST, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("組織名 ： "), pnlGlobal), 3, 0);
    g->addWidget(edtO, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("国名 ： "), pnlGlobal), 3, 2);
    g->addWidget(cmbC, 3, 3);
    g->addWidget(rbIdentification2, 4, 0, 1, 4);
    g->addWidget(edtIdentified, 5, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    auth->addWidget(pnlGlobal);
    v->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral(" 表領域 "), tabGeneral);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *ts = new QGridLayout(GroupBox2);
    cmbTblSpaceDef = new QComboBox(GroupBox2);
    cmbTblSpaceDef->setObjectName(QStringLiteral("cmbTblSpaceDef"));
    cmbTblSpaceTmp = new QComboBox(GroupBox2);
    cmbTblSpaceTmp->setObjectName(QStringLiteral("cmbTblSpaceTmp"));
    ts->addWidget(new QLabel(QStringLiteral("デフォルト ： "), GroupBox2), 0, 0);
    ts->addWidget(cmbTblSpaceDef, 0, 1);
    ts->addWidget(new QLabel(QStringLiteral("一時 ： "), GroupBox2), 1, 0);
    ts->addWidget(cmbTblSpaceTmp, 1, 1);
    ts->setColumnStretch(1, 1);
    v->addWidget(GroupBox2);

    GroupBox3 = new QGroupBox(QStringLiteral(" ステータス "), tabGeneral);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto *st = new QHBoxLayout(GroupBox3);
    rbAccountST1 = new QRadioButton(QStringLiteral("ロック"), GroupBox3);
    rbAccountST1->setObjectName(QStringLiteral("rbAccountST1"));
    rbAccountST2 = new QRadioButton(QStringLiteral("ロック解除"), GroupBox3);
    rbAccountST2->setObjectName(QStringLiteral("rbAccountST2"));
    rbAccountST2->setChecked(true);
    st->addWidget(rbAccountST1);
    st->addWidget(rbAccountST2);
    st->addStretch(1);
    v->addWidget(GroupBox3);
    v->addStretch(1);
    pgcUserInfo->addTab(tabGeneral, QStringLiteral("一般"));
}

// ---- the definition ----

UserDefinition TfmUser::definition() const
{
    // Takes a snapshot of the whole form. The preview, the save and the folding after each step
    // all start from this method, so they see the same state, and the rules behind them need no
    // widgets.
    UserDefinition d;
    // Once the CREATE USER of a new user has run, the form counts as an edit form even in a create
    // mode. If a later grant fails, the next save then writes only what is still missing instead
    // of creating the user again.
    d.editForm = EditorMode == objcmd::EditMode || objectCreated();
    d.name = edtUserName->text();
    // The combos give both their index and their text. The index is what the Def fields store and
    // can be compared with; the text is the name itself.
    d.profileIndex = cmbProfile->currentIndex();
    d.profile = cmbProfile->currentText();
    d.authentication = cmbAttestation->currentIndex();
    d.password = edtPassword->text();
    d.expirePassword = cbInvalidity->isChecked();
    // The text alone cannot tell whether a password was entered, because an existing user's edit
    // holds the mask. This flag carries that knowledge.
    d.passwordEdited = PasswordEdited;
    d.fixedDistinguishedName = rbIdentification1->isChecked();
    d.cn = edtCN->text();
    d.ou = edtOU->text();
    d.o = edtO->text();
    d.l = edtL->text();
    d.st = edtST->text();
    d.country = cmbC->currentText();
    d.countryIndex = cmbC->currentIndex();
    d.identified = edtIdentified->text();
    d.defaultTablespaceIndex = cmbTblSpaceDef->currentIndex();
    d.defaultTablespace = cmbTblSpaceDef->currentText();
    d.temporaryTablespaceIndex = cmbTblSpaceTmp->currentIndex();
    d.temporaryTablespace = cmbTblSpaceTmp->currentText();
    d.locked = rbAccountST1->isChecked();
    // A user holding RESOURCE or UNLIMITED TABLESPACE has no quota rows to write.
    if (!dxQuota->isHidden())
        for (int i = 0; i < dxQuota->topLevelItemCount(); ++i) {
            // The cells are tablespace, size and size at load. Rows go into the definition in grid
            // order, which writeBack() relies on to find them again.
            const QStringList t = rowTexts(dxQuota->topLevelItem(i), 3);
            d.quotas.append({t[0], t[1], t[2]});
        }
    // The six cells must follow the field order of the row type: name, ADMIN option, default role,
    // loaded flag, then the two options at load. The other grids below work the same way with
    // their own number of cells.
    for (int i = 0; i < dxGrantRole->topLevelItemCount(); ++i) {
        const QStringList t = rowTexts(dxGrantRole->topLevelItem(i), 6);
        d.roles.append({t[0], t[1], t[2], t[3], t[4], t[5]});
    }
    for (int i = 0; i < dxSysPrivs->topLevelItemCount(); ++i) {
        const QStringList t = rowTexts(dxSysPrivs->topLevelItem(i), 4);
        d.systemPrivileges.append({t[0], t[1], t[2], t[3]});
    }
    for (int i = 0; i < dxObjPrivs->topLevelItemCount(); ++i) {
        const QStringList t = rowTexts(dxObjPrivs->topLevelItem(i), 7);
        // Starts with directory false and then asks the window, since a directory is granted with
        // ON DIRECTORY and the cells alone do not settle it.
        ObjPrivRow row{t[0], t[1], t[2], t[3], t[4], t[5], t[6], false};
        row.directory = isDirectory(row.owner, row.object, row.objectType);
        d.objectPrivileges.append(row);
    }
    for (int i = 0; i < dxConsumerPrivs->topLevelItemCount(); ++i) {
        const QStringList t = rowTexts(dxConsumerPrivs->topLevelItem(i), 6);
        d.consumerGroups.append({t[0], t[1], t[2], t[3], t[4], t[5]});
    }
    for (int i = 0; i < dxProxyList1->topLevelItemCount(); ++i)
        d.proxies.append({dxProxyList1->topLevelItem(i)->text(0), dxProxyList1->topLevelItem(i)->text(1)});
    for (int i = 0; i < dxProxyList2->topLevelItemCount(); ++i)
        d.proxyClients.append(
            {dxProxyList2->topLevelItem(i)->text(0), dxProxyList2->topLevelItem(i)->text(1)});
    d.DelRoles = DelRoles;
    d.DelSysPrivs = DelSysPrivs;
    d.DelObjPrivs = DelObjPrivs;
    // Works on the copy in d, as this method is const and the window's own records must stay
    // untouched. Records taken back have an empty Privilege and need no lookup.
    for (DelObjPrivsR &r : d.DelObjPrivs)
        if (!r.Privilege.isEmpty())
            r.directory = isDirectory(r.Owner, r.ObjectName, r.GrantObjType);
    d.DelConsumers = DelConsumers;
    d.DelProxies1 = DelProxies1;
    d.DelProxies2 = DelProxies2;
    // The values at load travel with the definition so that folding can update them there and
    // writeBack() can store the result.
    d.DefProfile = DefProfile;
    d.DefAttestation = DefAttestation;
    d.DefInvalidity = DefInvalidity;
    d.DefCN = DefCN;
    d.DefOU = DefOU;
    d.DefO = DefO;
    d.DefL = DefL;
    d.DefST = DefST;
    d.DefC = DefC;
    d.DefIdentified = DefIdentified;
    d.DefTblSpaceDef = DefTblSpaceDef;
    d.DefTblSpaceTmp = DefTblSpaceTmp;
    d.DefAccountST = DefAccountST;
    return d;
}

// Gives the SQL of the statements, built anew from the controls on each call; MakeSQL() shows
// previewText() of the same list instead.
QStringList TfmUser::Statements() const
{
    return GrantRules::sqlOf(buildStatements(definition()));
}

// Rebuilds the preview from the current controls. Handlers already call it while the form is being
// filled; until m_loaded is set it returns at once, so a half-filled form is never shown as SQL. A
// first load that breaks off leaves the flag unset.
void TfmUser::MakeSQL()
{
    if (!m_loaded)
        return;
    setPreview(previewText(buildStatements(definition())));
}

DesignerSteps TfmUser::saveSteps()
{
    // Keeps the list of statements that will run, because stepDone() has to know which one has
    // just finished. The counter starts again at 0 for each save.
    m_pending = GrantRules::runnable(buildStatements(definition()));
    m_done = 0;
    // The qualified name is needed: plain saveSteps would find this method itself.
    return UserRules::saveSteps(m_pending);
}

// Identifies the finished statement by counting, not by its argument, so steps must report in the
// order of m_pending. With three statements, the first call folds element 0 and the second element
// 1; if the third fails, only that one is left for the next save. The definition is read afresh
// each time because the previous fold has already been written into the controls. Calls beyond the
// end are ignored.
void TfmUser::stepDone(const DesignerStep &)
{
    if (m_done >= m_pending.size())
        return;
    UserDefinition d = definition();
    foldStatement(d, m_pending[m_done++]);
    writeBack(d);
}

// The flags and values at load of a folded definition back into the grids and fields.
void TfmUser::writeBack(const UserDefinition &d)
{
    // Row i of a list belongs to row i of its grid, because definition() read them in that order
    // and stepDone() writes them back before anything can move. Only loaded flags and values at
    // load are written; what the user chose stays as it is. A hidden quota grid gave an empty
    // list, so its loop does nothing.
    const auto set = grantwidgets::setCell;
    for (int i = 0; i < d.roles.size(); ++i) {
        set(dxGrantRole, i, dxDefPrivs1, d.roles[i].loaded);
        set(dxGrantRole, i, dxDefAdminOP, d.roles[i].defAdminOption);
        set(dxGrantRole, i, dxDefDefRole, d.roles[i].defDefaultRole);
    }
    for (int i = 0; i < d.systemPrivileges.size(); ++i) {
        set(dxSysPrivs, i, dxDefPrivs2, d.systemPrivileges[i].loaded);
        set(dxSysPrivs, i, dxDefSysAdminOP, d.systemPrivileges[i].defAdminOption);
    }
    for (int i = 0; i < d.objectPrivileges.size(); ++i) {
        set(dxObjPrivs, i, dxDefPrivs3, d.objectPrivileges[i].loaded);
        set(dxObjPrivs, i, dxDefGrantOP, d.objectPrivileges[i].defGrantOption);
    }
    for (int i = 0; i < d.consumerGroups.size(); ++i) {
        set(dxConsumerPrivs, i, dxDefPrivs4, d.consumerGroups[i].loaded);
        set(dxConsumerPrivs, i, dxDefConsumerAdmin, d.consumerGroups[i].defAdminOption);
        set(dxConsumerPrivs, i, dxDefConsumerDef, d.consumerGroups[i].defInitialGroup);
    }
    for (int i = 0; i < d.proxies.size(); ++i)
        set(dxProxyList1, i, dxProxyDefPrivs, d.proxies[i].loaded);
    for (int i = 0; i < d.proxyClients.size(); ++i)
        set(dxProxyList2, i, dxProxyDefPrivs, d.proxyClients[i].loaded);
    for (int i = 0; i < d.quotas.size(); ++i)
        set(dxQuota, i, dxDefQuotaSize, d.quotas[i].defSize);
    // The removal lists are taken over whole, so records that folding has changed do not come back
    // in the next build.
    DelRoles = d.DelRoles;
    DelSysPrivs = d.DelSysPrivs;
    DelObjPrivs = d.DelObjPrivs;
    DelConsumers = d.DelConsumers;
    DelProxies1 = d.DelProxies1;
    DelProxies2 = d.DelProxies2;
    PasswordEdited = d.passwordEdited;
    DefProfile = d.DefProfile;
    DefAttestation = d.DefAttestation;
    DefInvalidity = d.DefInvalidity;
    DefCN = d.DefCN;
    DefOU = d.DefOU;
    DefO = d.DefO;
    DefL = d.DefL;
    DefST = d.DefST;
    DefC = d.DefC;
    DefIdentified = d.DefIdentified;
    DefTblSpaceDef = d.DefTblSpaceDef;
    DefTblSpaceTmp = d.DefTblSpaceTmp;
    DefAccountST = d.DefAccountST;
}

// ---- loading ----

void TfmUser::setupControls(int mode)
{
    TfmSQLChild *ws = worksheet();
    // Only an existing user that is edited or looked at has a fixed name. Create-like also starts
    // from a selected user, but leaves the name open for the new one.
    const bool named = mode == objcmd::EditMode || mode == objcmd::ReferenceMode;
    setEditLocked(edtUserName, named);
    if (named && ws)
        edtUserName->setText(objcmd::identifierForm(ws->SelectedUser));
    if (mode == objcmd::ReferenceMode)
        lockForReference();
    // Sets a left margin of 2 pixels in the SQL view; Scintilla does not use the first argument of
    // this message.
    edtSQL->SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0, 2);
    // Matches the first authentication entry, so the panel fits the combo before any user is read.
    // loadUser() switches it if the user signs on another way.
    pnlPassword->show();
    Label5->hide();
    pnlGlobal->hide();
}

// Disables choices and locks the edits. showQuotaControls() and rbQuota1Click() test the mode
// themselves, since they would otherwise open the quota edit again when another row is selected.
void TfmUser::lockForReference()
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             cmbProfile, cmbAttestation, cbInvalidity, rbIdentification1, rbIdentification2, cmbC,
             cmbTblSpaceDef, cmbTblSpaceTmp, rbAccountST1, rbAccountST2, rbQuota1, rbQuota2, rbQuota3,
             edtQuotaSize, cmbQuotaUnit})
        w->setEnabled(false);
    for (QLineEdit *e : {edtPassword, edtConfirm, edtCN, edtL, edtST, edtO, edtOU, edtIdentified})
        setEditLocked(e, true);
}

// The order matters: first the lists to choose from, then the user, whose values are selected in
// those lists, and last the values at load. Each failed read returns at once, before m_loaded and
// UserFormLoaded are set.
void TfmUser::loadDefinition(int mode)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    const auto rows = [this](const QString &sql) { return readDefinitionRows(sql); };

    // The lists.
    cmbProfile->clear();
    // Index 0 stands for the default profile; loadUser() maps a profile named DEFAULT to it.
    cmbProfile->addItem(QStringLiteral("<デフォルト>"));
    const auto profiles = rows(dict::userProfiles());
    if (!profiles)
        return;
    for (const QStringList &r : profiles->rows)
        cmbProfile->addItem(r.value(0));
    cmbProfile->setCurrentIndex(0);
    cmbC->setCurrentIndex(comboIndex(cmbC, QStringLiteral("US")));

    cmbTblSpaceDef->clear();
    cmbTblSpaceTmp->clear();
    dxQuota->clear();
    // Only the temporary combo has this extra first entry, so the same tablespace sits one place
    // further down there: the third one is index 2 in the default combo and index 3 here. The two
    // indexes cannot be exchanged.
    cmbTblSpaceTmp->addItem(kSystemTablespace);
    const auto tablespaces = rows(dict::userTablespaces());
    if (!tablespaces)
        return;
    for (const QStringList &r : tablespaces->rows) {
        cmbTblSpaceDef->addItem(r.value(0));
        cmbTblSpaceTmp->addItem(r.value(0));
        // Each tablespace gets a row whose size and size at load both say no quota, so untouched
        // rows show no difference. loadUser() overwrites both cells with the user's quota.
        addRow(dxQuota, {r.value(0), kNoQuota, kNoQuota});
    }
    // Prefers the tablespace USERS, then one named like the login user, then the first in the
    // list. With no tablespaces at all, selecting index 0 has no effect and the combo stays
    // without a selection.
    int def = comboIndex(cmbTblSpaceDef, QStringLiteral("USERS"));
    if (def < 0)
        def = comboIndex(cmbTblSpaceDef, ws->LoginUser);
    cmbTblSpaceDef->setCurrentIndex(def < 0 ? 0 : def);
    cmbTblSpaceTmp->setCurrentIndex(0);

    const auto roles = rows(dict::userRoles());
    if (!roles)
        return;
    dxRoleList->clear();
    for (const QStringList &r : roles->rows)
        addRow(dxRoleList, {r.value(0)});
    const auto privileges = rows(dict::systemPrivilegeNames());
    if (!privileges)
        return;
    dxPrivilegeList->clear();
    for (const QStringList &r : privileges->rows)
        addRow(dxPrivilegeList, {r.value(0)});

    // The schema names come from the top level of the worksheet's object tree, not from a query.
    // They serve both the object browser and the two proxy lists.
    QStringList schemas;
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i)
        schemas << ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName);
    if (!readDefinition([&] { browser->fillRoots(schemas); }))
        return;
    dxUserList1->clear();
    dxUserList2->clear();
    // PUBLIC is no user that could connect, so it is offered neither as a proxy nor as a proxy's
    // client. as_const keeps the loop from detaching the shared list.
    for (const QString &schema : std::as_const(schemas))
        if (schema != QLatin1String("PUBLIC")) {
            addRow(dxUserList1, {schema});
            addRow(dxUserList2, {schema});
        }

    const auto groups = rows(dict::grantedConsumerGroups());
    if (!groups)
        return;
    dxConsumerList->clear();
    for (const QStringList &r : groups->rows)
        addRow(dxConsumerList, {r.value(0)});
    Modified = false;

    if (mode == objcmd::CreateMode) {
        // A new user is offered the CONNECT role from the start. Its loaded flag is empty, so it
        // counts as a grant still to be made and can be moved out again without leaving a removal
        // record.
        addRow(dxGrantRole, {QStringLiteral("CONNECT"), kNo, kYes, QString(), QString(), QString()});
        if (dxQuota->topLevelItemCount() > 0)
            dxQuota->setCurrentItem(dxQuota->topLevelItem(0));
        showQuotaControls(kNoQuota);
    } else {
        loadUser(ws->SelectedUser, mode);
        // loadUser() returns nothing, so a failed read shows only in this flag. Going on would
        // take a partly filled form as the state at load, and later differences would be measured
        // against it.
        if (HalfLoaded)
            return;
    }

    // The values at load are taken from the controls, not from the dictionary rows, so they have
    // the same form as what definition() reads later. If the temporary tablespace ended up at
    // index 3, 3 is stored, and choosing another entry gives a difference.
    DefProfile = cmbProfile->currentIndex();
    DefAttestation = cmbAttestation->currentIndex();
    // Must come after loadUser(): putting the mask into the password edit fires
    // edtPasswordChange(), which sets this flag. Without the reset, the mask would pass for a
    // typed password.
    PasswordEdited = false;
    DefInvalidity = cbInvalidity->isChecked();
    DefCN = edtCN->text();
    DefL = edtL->text();
    DefST = edtST->text();
    DefO = edtO->text();
    DefOU = edtOU->text();
    DefIdentified = edtIdentified->text();
    DefC = cmbC->currentIndex();
    DefTblSpaceDef = cmbTblSpaceDef->currentIndex();
    DefTblSpaceTmp = cmbTblSpaceTmp->currentIndex();
    // Follows the numbering of the radio buttons, so 0 means locked and 1 unlocked, the reverse of
    // the locked field in the definition.
    DefAccountST = rbAccountST1->isChecked() ? 0 : 1;
    if (isPublicLayout())
        applyPublicLayout();
    m_loaded = true;
    ws->UserFormLoaded = true;
}

// True only when PUBLIC itself is edited or shown. A user created like PUBLIC is an ordinary one
// and needs the general page.
bool TfmUser::isPublicLayout() const
{
    TfmSQLChild *ws = worksheet();
    return ws && ws->SelectedUser == QLatin1String("PUBLIC") &&
           (EditorMode == objcmd::EditMode || EditorMode == objcmd::ReferenceMode);
}

void TfmUser::loadUser(const QString &user, int mode)
{
    if (mode == objcmd::CreateLikeMode)
        setEditLocked(edtUserName, false);

    const auto account = readDefinitionRows(dict::userAccount(user));
    if (!account)
        return;
    // Without an account row the controls keep their defaults, but the grants below are still
    // read.
    if (!account->isEmpty()) {
        // Two fixed words in this column mark external and global authentication; any other
        // content means a password.
        const QString password = account->value(0, QStringLiteral("PASSWORD"));
        if (password == QLatin1String("EXTERNAL")) {
            cmbAttestation->setCurrentIndex(ExternalAuth);
        } else if (password == QLatin1String("GLOBAL")) {
            cmbAttestation->setCurrentIndex(GlobalAuth);
            // The external name is put as a whole into the free edit and not split into its
            // attributes, so the second choice is selected.
            rbIdentification2->setChecked(true);
            edtIdentified->setText(account->value(0, QStringLiteral("EXTERNAL_NAME")));
        } else {
            cmbAttestation->setCurrentIndex(PasswordAuth);
            // Create-like does not carry over the password: both edits stay empty and the new user
            // needs one of its own. In the other modes both get the same mask, so they agree with
            // each other without showing anything.
            if (mode != objcmd::CreateLikeMode) {
                edtPassword->setText(kPasswordMask);
                edtConfirm->setText(kPasswordMask);
            }
        }
        // Needed because setCurrentIndex() does not emit activated, so cmbAttestationChange() has
        // not run.
        showAuthenticationPanel();
        if (const int i = comboIndex(cmbTblSpaceDef, account->value(0, QStringLiteral("DEFAULT_TABLESPACE")));
            i >= 0)
            cmbTblSpaceDef->setCurrentIndex(i);
        // Index 0 is the system entry here, hence the test for more than 0, where the default
        // combo above accepts 0. In both, a name that is not in the list leaves the selection as
        // it was.
        if (const int i =
                comboIndex(cmbTblSpaceTmp, account->value(0, QStringLiteral("TEMPORARY_TABLESPACE")));
            i > 0)
            cmbTblSpaceTmp->setCurrentIndex(i);
        const QString profile = account->value(0, QStringLiteral("PROFILE"));
        if (profile == QLatin1String("DEFAULT"))
            cmbProfile->setCurrentIndex(0);
        else if (const int i = comboIndex(cmbProfile, profile); i > 0)
            cmbProfile->setCurrentIndex(i);
        // The status can name two conditions at once: "EXPIRED & LOCKED" checks the lock button
        // here and the expiry box below, while "OPEN" does neither.
        const QString status = account->value(0, QStringLiteral("ACCOUNT_STATUS")).toUpper();
        (status.contains(QLatin1String("LOCKED")) ? rbAccountST1 : rbAccountST2)->setChecked(true);
        // An expired password is shown as a fact: the box is checked and disabled.
        // loadDefinition() then stores it as checked at load, so it gives no difference of its
        // own.
        if (status.contains(QLatin1String("EXPIRED"))) {
            cbInvalidity->setText(QStringLiteral("満了"));
            cbInvalidity->setChecked(true);
            cbInvalidity->setEnabled(false);
        }
    }

    // Stays empty unless the read succeeds; the return below keeps it from being used in that
    // case.
    std::optional<security::UserGrants> grants;
    if (!readDefinition([&] {
            TfmSQLChild *ws = worksheet();
            grants = security::loadUserGrants(ws->DictQuery, user);
        }))
        return;
    // The options are written twice, as current values and as values at load. A role with ADMIN
    // YES and default NO becomes YES, NO, loaded, YES, NO after its name; a click changes only the
    // first pair, and comparing the pairs then gives the change.
    for (const security::RoleGrant &g : grants->roles)
        addRow(dxGrantRole, {g.role, g.adminOption, g.defaultRole, kLoaded, g.adminOption, g.defaultRole});
    for (const security::SystemGrant &g : grants->systemPrivileges)
        addRow(dxSysPrivs, {g.privilege, g.adminOption, kLoaded, g.adminOption});
    for (const security::ObjectGrant &g : grants->objectPrivileges)
        addRow(dxObjPrivs, {g.privilege, g.owner, g.object, g.grantable, kLoaded, g.grantable, g.objectType});
    if (!grants->quotaShown) {
        // Hiding the grid does more than tidy the page: definition() and checkSave() test it and
        // leave the quotas out.
        Label21->show();
        dxQuota->hide();
        pnlQuotaBottom->hide();
    } else {
        for (int i = 0; i < dxQuota->topLevelItemCount() && i < grants->quotas.size(); ++i) {
            QTreeWidgetItem *row = dxQuota->topLevelItem(i);
            for (const security::Quota &q : grants->quotas)
                if (q.tablespace == row->text(dxTblSpace)) {
                    row->setText(dxQuotaSize, q.size);
                    row->setText(dxDefQuotaSize, q.size);
                }
        }
        // Selects the first row and sets the controls from it directly, because currentItemChanged
        // stays silent when that row was already current.
        if (dxQuota->topLevelItemCount() > 0) {
            dxQuota->setCurrentItem(dxQuota->topLevelItem(0));
            showQuotaControls(dxQuota->topLevelItem(0)->text(dxQuotaSize));
        }
    }
    for (const security::ConsumerGroupGrant &g : grants->consumerGroups)
        addRow(dxConsumerPrivs,
               {g.group, g.grantOption, g.initialGroup, kLoaded, g.grantOption, g.initialGroup});
    for (const QString &p : grants->proxies)
        addRow(dxProxyList1, {p, kLoaded});
    for (const QString &c : grants->proxyClients)
        addRow(dxProxyList2, {c, kLoaded});
}

// Shows the one panel that fits the chosen kind and hides the other two; with no selection all
// three are hidden.
void TfmUser::showAuthenticationPanel()
{
    const int kind = cmbAttestation->currentIndex();
    pnlPassword->setVisible(kind == PasswordAuth);
    Label5->setVisible(kind == ExternalAuth);
    pnlGlobal->setVisible(kind == GlobalAuth);
}

// Leaves only the grant and proxy pages usable for PUBLIC. The quota page is hidden, not removed,
// so the indexes of the other pages stay the same.
void TfmUser::applyPublicLayout()
{
    pgcUserInfo->setTabVisible(pgcUserInfo->indexOf(tabQuota), false);
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, cmbProfile, cmbAttestation, GroupBox1,
                                                       GroupBox2, GroupBox3})
        w->hide();
    for (QLabel *l : {Label22, Label23, Label24})
        l->show();
}

// Sets the quota controls from a row's size; the row itself does not change.
void TfmUser::showQuotaControls(const QString &size)
{
    // Checking a radio button below fires its handler, which would record a change and write into
    // the row. The flag holds that off until the controls agree with the row again.
    m_quotaSync = true;
    if (size == kNoQuota || size == kUnlimited) {
        (size == kNoQuota ? rbQuota1 : rbQuota2)->setChecked(true);
        // The flag is not enough for the edit: edtQuotaSizeChange() rebuilds the preview even
        // while it is set, so the edit's signals are blocked as well.
        const QSignalBlocker block(edtQuotaSize);
        edtQuotaSize->clear();
        setEditLocked(edtQuotaSize, true);
        cmbQuotaUnit->setCurrentIndex(0);
        cmbQuotaUnit->setEnabled(false);
    } else {
        rbQuota3->setChecked(true);
        // The last character is the unit and the rest the number: "500M" selects the second unit
        // and puts 500 into the edit, "20K" selects the first with 20.
        cmbQuotaUnit->setCurrentIndex(size.endsWith(u'K') ? 0 : 1);
        const QSignalBlocker block(edtQuotaSize);
        edtQuotaSize->setText(size.left(size.size() - 1));
        const bool open = EditorMode != objcmd::ReferenceMode;
        setEditLocked(edtQuotaSize, !open);
        cmbQuotaUnit->setEnabled(open);
    }
    m_quotaSync = false;
}

// ---- handlers ----

void TfmUser::edtUserNameChange(QObject *sender)
{
    // Serves the name as well as the other edits, combos and radio buttons of the general page
    // that have no handler of their own.
    inputChanged(sender);
}

void TfmUser::edtPasswordChange()
{
    // Set on every change of the text, including those made by the code, so loadDefinition()
    // clears it once the edits are filled. The confirmation edit does not touch it, as only the
    // first edit supplies the password.
    PasswordEdited = true;
    inputChanged();
}

void TfmUser::edtConfirmChange()
{
    inputChanged();
}

void TfmUser::cmbAttestationChange()
{
    // The load must not count as a user's change; the panel and the preview are brought up to date
    // in either case.
    if (!Loading && !HalfLoaded)
        recordChange();
    showAuthenticationPanel();
    MakeSQL();
}

void TfmUser::btnRightUser1Click()
{
    moveIn(dxUserList1, dxProxyList1, m_proxyMoves1);
}

void TfmUser::btnLeftUser1Click()
{
    // Moving out needs only the part of the rules that remembers a loaded row.
    moveOut(dxProxyList1, m_proxyMoves1.remember);
}

void TfmUser::btnRightUser2Click()
{
    moveIn(dxUserList2, dxProxyList2, m_proxyMoves2);
}

void TfmUser::btnLeftUser2Click()
{
    moveOut(dxProxyList2, m_proxyMoves2.remember);
}

void TfmUser::rbQuota1Click()
{
    if (m_quotaSync)
        return;
    recordChange();
    // There is no current row when the database listed no tablespaces; the controls are still
    // switched, but nothing is stored.
    QTreeWidgetItem *row = dxQuota->currentItem();
    if (rbQuota1->isChecked() || rbQuota2->isChecked()) {
        if (row)
            row->setText(dxQuotaSize, rbQuota1->isChecked() ? kNoQuota : kUnlimited);
        const QSignalBlocker block(edtQuotaSize);
        edtQuotaSize->clear();
        setEditLocked(edtQuotaSize, true);
        cmbQuotaUnit->setEnabled(false);
        cmbQuotaUnit->setCurrentIndex(0);
    } else if (EditorMode != objcmd::ReferenceMode) {
        // Choosing a value only opens the edit and the unit. The row keeps its old size until
        // edtQuotaSizeChange() writes the first number or unit entered.
        setEditLocked(edtQuotaSize, false);
        cmbQuotaUnit->setEnabled(true);
    }
    MakeSQL();
}

void TfmUser::edtQuotaSizeChange()
{
    // Writes number and unit into the row as one text: 500 with the second unit becomes "500M". An
    // emptied edit leaves just the letter, which checkSave() refuses.
    if (rbQuota3->isChecked() && !m_quotaSync) {
        recordChange();
        if (QTreeWidgetItem *row = dxQuota->currentItem())
            row->setText(dxQuotaSize,
                         edtQuotaSize->text() + (cmbQuotaUnit->currentIndex() == 1 ? u'M' : u'K'));
    }
    MakeSQL();
}

void TfmUser::dxQuotaChangeNode()
{
    // Clearing the grid leaves no current row, hence the test.
    if (QTreeWidgetItem *row = dxQuota->currentItem())
        showQuotaControls(row->text(dxQuotaSize));
}

// ---- saving ----

QString TfmUser::createQuestion() const
{
    return EditorMode == objcmd::EditMode ? objmsg::confirmUpdate(kindWord())
                                          : objmsg::confirmCreate(kindWord());
}

// Checks in a fixed order, from the privilege over the name and the password to the quotas, and
// stops at the first refusal. The dictionary is asked about the name only when a user is really to
// be created.
bool TfmUser::checkSave(const QString &name)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return false;
    const bool edit = EditorMode == objcmd::EditMode;
    if (!hasSystemPrivilege(edit ? QStringLiteral("ALTER USER") : QStringLiteral("CREATE USER")))
        return refuse(objmsg::kPrivilegeMissing);
    const QString user = userName(definition());
    if (user.trimmed().isEmpty() || name.trimmed().isEmpty())
        return refuse(objmsg::kNameEmpty, edtUserName);
    // Skipped once CREATE USER has run in this window: the user then exists because of it, and the
    // check would block the retry of the remaining grants.
    if (!edit && !objectCreated()) {
        if (!objcmd::readDictionary(ws->DictQuery, dict::userNamed(user)).isEmpty())
            return refuse(QStringLiteral("ユーザー\"") + user + QStringLiteral("\"は既に存在しています。"),
                          edtUserName);
        // Oracle keeps users and roles in one namespace, so a role of the same name would make
        // CREATE USER fail.
        if (!objcmd::readDictionary(ws->DictQuery, dict::roleNamed(user)).isEmpty())
            return refuse(u'"' + user + QStringLiteral("\"はロールとして既に存在しています。"), edtUserName);
    }
    // PUBLIC has no password: its general settings are not shown.
    if (cmbAttestation->currentIndex() == PasswordAuth && !isPublicLayout()) {
        const QString problem = passwordProblem(edtPassword->text(), edtConfirm->text());
        if (!problem.isEmpty()) {
            // Brings the general page to the front first, so that the edit which gets the focus
            // can be seen. Messages about the confirmation lead to the second edit, the rest to
            // the first.
            pgcUserInfo->setCurrentWidget(tabGeneral);
            return refuse(problem, problem == objmsg::kConfirmEmpty || problem == objmsg::kConfirmWrong
                                       ? edtConfirm
                                       : edtPassword);
        }
    }
    QList<QuotaRow> quotas;
    for (int i = 0; i < dxQuota->topLevelItemCount(); ++i)
        quotas.append(
            {dxQuota->topLevelItem(i)->text(dxTblSpace), dxQuota->topLevelItem(i)->text(dxQuotaSize), {}});
    // isHidden() reports only that the grid itself was hidden; isVisible() would also be false
    // while another page is in front, and the check would be skipped.
    if (const int row = quotaWithoutNumber(quotas); row >= 0 && !dxQuota->isHidden()) {
        pgcUserInfo->setCurrentWidget(tabQuota);
        // Making the row current also puts its size into the controls: a row holding just "M"
        // shows the value choice with an empty edit, which then gets the focus.
        dxQuota->setCurrentItem(dxQuota->topLevelItem(row));
        return refuse(objmsg::kQuotaSizeEmpty, edtQuotaSize);
    }
    MakeSQL();
    return true;
}

void TfmUser::updateTree(const QString &, const QString &, bool)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    const QString user = userName(definition());
    const QString status = objcmd::readDictionary(ws->DictQuery, dict::savedUserStatus(user)).first();
    const bool create = EditorMode == objcmd::CreateMode || EditorMode == objcmd::CreateLikeMode;
    using securitytree::AccountUpkeep;
    // An edited user only needs its status refreshed. A newly created one gets its node once: the
    // first call after CREATE USER shows it, later calls from the same window touch only the
    // grants.
    const AccountUpkeep upkeep = !create                               ? AccountUpkeep::UpdateStatus
                                 : objectCreated() && !m_userNodeShown ? AccountUpkeep::ShowNew
                                                                       : AccountUpkeep::GrantsOnly;
    // The flag is set only when the tree reports success, so a node that could not be shown is
    // tried again at the next call.
    if (securitytree::showSavedAccount(ws, upkeep, QStringLiteral("SCHEMA"), user, status))
        m_userNodeShown = true;
}
