#pragma once

// The role designer: creates, copies, alters and shows a database role with its
// authentication and four lists of grants (roles, system privileges, object privileges
// with workspace and queue privileges, consumer-group switches), each an available
// list and a granted grid (the grant tabs it shares with the user designer). It builds
// CREATE ROLE with every grant, or in edit mode the differences, from a RoleDefinition
// (RoleRules). A creation that fails part-way drops the half-made role again.
// Passwords never show: the edits echo as password fields and the preview writes the
// fixed mask.

#include "designers/security/GrantDesigner.h"
#include "designers/security/RoleRules.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;

class TfmRole : public TfmGrantDesigner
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
    QWidget *tabConsumer = nullptr;
    QLineEdit *edtRoleName = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QComboBox *cmbAttestation = nullptr;
    QLabel *lblAttestation = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edtPassword = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *edtConfirm = nullptr;
    // The preview's popup (the frame's dxSQLPopup under this form's name).
    QMenu *dxRolePopup = nullptr;

    // ---- state ----
    QString LoadedRole;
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
    // What the role's grant grids hold beyond the name.
    void setGrantMoves();
    void writeBack(const RoleRules::RoleDefinition &d);

    // The loading finished whole (the preview is built from then on).
    bool m_loaded = false;
    // The statements of the save under way, in the order the frame runs them.
    QList<RoleRules::RoleStatement> m_pending;
    int m_done = 0;
    bool m_roleNodeShown = false;
};
