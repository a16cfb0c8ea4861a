#pragma once

// The user designer: creates, copies, alters and shows a database user with its
// profile, authentication, tablespaces and account state, and its seven lists of grants
// (roles, system and object privileges, quotas, consumer groups and both proxy lists),
// each an available list and a granted grid. It builds CREATE USER with every grant, or
// in edit mode the differences, from a UserDefinition (UserRules). The grids' check
// columns hold "YES"/"NO"; their hidden columns keep the loaded flag and the values at
// load. Passwords never show: the edits echo as password fields and the preview writes
// the fixed mask; only the statements a save runs carry the password.

#include "designers/security/GrantDesigner.h"
#include "designers/security/UserRules.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class TfmUser : public TfmGrantDesigner
{
    Q_OBJECT
public:
    TfmUser(TfmSQLChild *worksheet, QWidget *owner);
    ~TfmUser() override;

    static void registerDesigner();
    static void registerCommands();

    // ---- grid columns ----
    enum RoleColumn
    {
        dxRoleName,
        dxAdminOP,
        dxDefRole,
        dxDefPrivs1,
        dxDefAdminOP,
        dxDefDefRole
    };
    enum SysColumn
    {
        dxSysPrivsName,
        dxSysAdminOP,
        dxDefPrivs2,
        dxDefSysAdminOP
    };
    enum ObjColumn
    {
        dxObjPrivsName,
        dxGrantOwner,
        dxGrantObject,
        dxGrantOP,
        dxDefPrivs3,
        dxDefGrantOP,
        dxGrantObjType
    };
    enum QuotaColumn
    {
        dxTblSpace,
        dxQuotaSize,
        dxDefQuotaSize
    };
    enum ConsumerColumn
    {
        dxConsumerName,
        dxConsumerAdmin,
        dxConsumerDef,
        dxDefPrivs4,
        dxDefConsumerAdmin,
        dxDefConsumerDef
    };
    enum ProxyColumn
    {
        dxProxyName,
        dxProxyDefPrivs // dxDefPrivs5, dxDefPrivs6
    };

    // ---- controls ----
    QTabWidget *pgcUserInfo = nullptr;
    QWidget *tabGeneral = nullptr;
    QWidget *tabQuota = nullptr;
    QWidget *tabConsumerGrp = nullptr;
    QWidget *tabProxyUser = nullptr;

    QLabel *Label1 = nullptr;
    QLineEdit *edtUserName = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cmbProfile = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QComboBox *cmbAttestation = nullptr;
    QWidget *pnlPassword = nullptr;
    QLineEdit *edtPassword = nullptr;
    QLineEdit *edtConfirm = nullptr;
    QCheckBox *cbInvalidity = nullptr;
    QLabel *Label5 = nullptr;
    QWidget *pnlGlobal = nullptr;
    QRadioButton *rbIdentification1 = nullptr;
    QRadioButton *rbIdentification2 = nullptr;
    QLineEdit *edtCN = nullptr;
    QLineEdit *edtOU = nullptr;
    QLineEdit *edtO = nullptr;
    QLineEdit *edtL = nullptr;
    QLineEdit *edtST = nullptr;
    QComboBox *cmbC = nullptr;
    QLineEdit *edtIdentified = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QComboBox *cmbTblSpaceDef = nullptr;
    QComboBox *cmbTblSpaceTmp = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QRadioButton *rbAccountST1 = nullptr;
    QRadioButton *rbAccountST2 = nullptr;
    QLabel *Label22 = nullptr;
    QLabel *Label23 = nullptr;
    QLabel *Label24 = nullptr;

    QTreeWidget *dxQuota = nullptr;
    QWidget *pnlQuotaBottom = nullptr;
    QRadioButton *rbQuota1 = nullptr;
    QRadioButton *rbQuota2 = nullptr;
    QRadioButton *rbQuota3 = nullptr;
    QLineEdit *edtQuotaSize = nullptr;
    QComboBox *cmbQuotaUnit = nullptr;
    QLabel *Label21 = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QTreeWidget *dxUserList1 = nullptr;
    QPushButton *btnRightUser1 = nullptr;
    QPushButton *btnLeftUser1 = nullptr;
    QTreeWidget *dxProxyList1 = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    QTreeWidget *dxUserList2 = nullptr;
    QPushButton *btnRightUser2 = nullptr;
    QPushButton *btnLeftUser2 = nullptr;
    QTreeWidget *dxProxyList2 = nullptr;
    // The preview's popup (the frame's dxSQLPopup under this form's name).
    QMenu *dxUserPopup = nullptr;

    // ---- state ----
    bool PasswordEdited = false;
    int DefProfile = 0;
    int DefAttestation = 0;
    bool DefInvalidity = false;
    QString DefCN, DefOU, DefO, DefL, DefST;
    int DefC = 0;
    QString DefIdentified;
    int DefTblSpaceDef = 0;
    int DefTblSpaceTmp = 0;
    int DefAccountST = 1;
    QList<UserRules::DelPrivsR> DelRoles;
    QList<UserRules::DelPrivsR> DelSysPrivs;
    QList<UserRules::DelObjPrivsR> DelObjPrivs;
    QList<UserRules::DelConsumerR> DelConsumers;
    QList<UserRules::DelProxyR> DelProxies1;
    QList<UserRules::DelProxyR> DelProxies2;

    // The statements of the controls as a save would run them (element 0 the CREATE or
    // ALTER USER statement, possibly empty). Built on each call, kept nowhere.
    QStringList Statements() const;
    UserRules::UserDefinition definition() const;

    void MakeSQL() override;
    DesignerSteps saveSteps() override;

    // ---- handlers ----
    void edtUserNameChange(QObject *sender);
    void edtPasswordChange();
    void edtConfirmChange();
    void cmbAttestationChange();
    void btnRightUser1Click();
    void btnLeftUser1Click();
    void btnRightUser2Click();
    void btnLeftUser2Click();
    void rbQuota1Click();
    void edtQuotaSizeChange();
    void dxQuotaChangeNode();

protected:
    QString createQuestion() const override;
    void setupControls(int mode) override;
    void loadDefinition(int mode) override;
    bool checkSave(const QString &name) override;
    void stepDone(const DesignerStep &step) override;
    void updateTree(const QString &schema, const QString &name, bool created) override;

private:
    void buildControls();
    void buildGeneralTab();
    void showAuthenticationPanel();
    void lockForReference();
    void applyPublicLayout();
    void loadUser(const QString &user, int mode);
    void showQuotaControls(const QString &size);
    // What the user's grant grids and proxy lists hold beyond the name.
    void setGrantMoves();
    bool checkFixed(QTreeWidget *grid, int column, bool yes) const override;
    void writeBack(const UserRules::UserDefinition &d);
    bool isPublicLayout() const;

    // The loading finished whole (the preview is built from then on).
    bool m_loaded = false;
    // Quota controls set from the focused row, not by the user.
    bool m_quotaSync = false;
    // The statements of the save under way, in the order the frame runs them.
    QList<UserRules::UserStatement> m_pending;
    int m_done = 0;
    bool m_userNodeShown = false;
    GrantMoves m_proxyMoves1;
    GrantMoves m_proxyMoves2;
};
