#pragma once

// The role designer: creates, copies, alters and shows a database role with its
// authentication and four lists of grants (roles, system privileges, object privileges
// with workspace and queue privileges, consumer-group switches), each an available
// list and a granted grid, the object privileges through the object-privilege browser
// of the user designer. It builds CREATE ROLE with every grant, or in edit mode the
// differences, from a RoleDefinition (RoleRules). A creation that fails part-way drops
// the half-made role again. Passwords never show: the edits echo as password fields and
// the preview writes the fixed mask.

#include "designers/security/GrantWidgets.h"
#include "designers/security/RoleRules.h"
#include "objcmd/Designer.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TObjectPrivilegeBrowser;

class TfmRole : public TfmDesigner
{
    Q_OBJECT
public:
    TfmRole(TfmSQLChild *worksheet, QWidget *owner);
    ~TfmRole() override;

    static void registerDesigner();
    static void registerCommands();

    // ---- grid columns ----
    enum RoleColumn
    {
        dxRoleName,
        dxAdminOP,
        dxDefPrivs1,
        dxDefAdminOP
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
        dxDefPrivs3,
        dxGrantObjType
    };
    enum ConsumerColumn
    {
        dxConsumerName,
        dxDefPrivs4
    };

    // ---- controls ----
    QTabWidget *pgcRole = nullptr;
    QWidget *tabGeneral = nullptr;
    QWidget *tabRole = nullptr;
    QWidget *tabSystem = nullptr;
    QWidget *tabObject = nullptr;
    QWidget *tabConsumer = nullptr;
    QLineEdit *edtRoleName = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QComboBox *cmbAttestation = nullptr;
    QLabel *lblAttestation = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edtPassword = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *edtConfirm = nullptr;
    QTreeWidget *dxRoleList = nullptr;
    QPushButton *btnDownRole = nullptr;
    QPushButton *btnUpRole = nullptr;
    QTreeWidget *dxGrantRole = nullptr;
    QTreeWidget *dxPrivilegeList = nullptr;
    QPushButton *btnDownPrivs = nullptr;
    QPushButton *btnUpPrivs = nullptr;
    QTreeWidget *dxSysPrivs = nullptr;
    QTreeWidget *dxObject = nullptr;
    QTreeWidget *dxObjPrivilege = nullptr;
    QPushButton *btnDownObjPrivs = nullptr;
    QPushButton *btnUpObjPrivs = nullptr;
    QTreeWidget *dxObjPrivs = nullptr;
    QTreeWidget *dxConsumerList = nullptr;
    QPushButton *btnDownConsumer = nullptr;
    QPushButton *btnUpConsumer = nullptr;
    QTreeWidget *dxConsumerPrivs = nullptr;
    // The preview's popup (the frame's dxSQLPopup under this form's name).
    QMenu *dxRolePopup = nullptr;

    TObjectPrivilegeBrowser *browser = nullptr;

    // ---- state ----
    QString LoadedRole;
    QString PrivilegeOwner;
    QString PrivilegeObject;
    int DefAttestation = 0;
    bool PasswordEdited = false;
    QList<RoleRules::DelPrivsR> DelRoles;
    QList<RoleRules::DelPrivsR> DelSysPrivs;
    QList<RoleRules::DelObjPrivsR> DelObjPrivs;
    QList<RoleRules::DelConsumerR> DelConsumers;

    // The statements of the controls as a save would run them (element 0 the CREATE or
    // ALTER ROLE statement, possibly empty). Built on each call, kept nowhere.
    QStringList Statements() const;
    RoleRules::RoleDefinition definition() const;

    void MakeSQL() override;
    DesignerSteps saveSteps() override;

    // ---- handlers ----
    void edtRoleNameChange();
    void edtPasswordChange();
    void cmbAttestationChange();
    void dxGrantRoleEdited();
    void btnDownRoleClick();
    void btnUpRoleClick();
    void btnDownPrivsClick();
    void btnUpPrivsClick();
    void btnDownObjPrivsClick();
    void btnUpObjPrivsClick();
    void btnDownConsumerClick();
    void btnUpConsumerClick();
    void GetPrivilegeObject();

protected:
    QString createQuestion() const override;
    void setupControls(int mode) override;
    void loadDefinition(int mode) override;
    bool checkSave(const QString &name) override;
    void stepDone(const DesignerStep &step) override;
    void updateTree(const QString &schema, const QString &name, bool created) override;
    void saveStepFailed(const DesignerStep &failed, int ran) override;

private:
    void buildControls();
    void showAuthentication();
    void recordChange();
    void moveIn(QTreeWidget *list, QTreeWidget *grid, const QString &heading,
                const std::function<void(QTreeWidgetItem *)> &newRow,
                const std::function<void(const QString &name, QTreeWidgetItem *row)> &restore);
    void moveOut(QTreeWidget *grid, const std::function<void(QTreeWidgetItem *row)> &remember);
    void toggleCheck(QTreeWidgetItem *row, int column);
    void writeBack(const RoleRules::RoleDefinition &d);
    bool isDirectory(const QString &owner, const QString &object, const QString &type) const;

    // The loading finished whole (the preview is built from then on).
    bool m_loaded = false;
    // The statements of the save under way, in the order the frame runs them.
    QList<RoleRules::RoleStatement> m_pending;
    int m_done = 0;
    bool m_roleNodeShown = false;
    mutable grantwidgets::DirectoryTest m_directories;
};
