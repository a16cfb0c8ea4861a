#pragma once

// The profile designer: creates, copies, alters and shows a profile's nine resource
// limits and seven password limits, each an editable box of suggested values. It
// builds CREATE PROFILE with every limit, or in edit mode ALTER PROFILE with only the
// limits whose box no longer shows its loaded text (ProfileRules).

#include "designers/security/ProfileRules.h"
#include "objcmd/Designer.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QTabWidget;

class TfmProfile : public TfmDesigner
{
    Q_OBJECT
public:
    TfmProfile(TfmSQLChild *worksheet, QWidget *owner);
    ~TfmProfile() override;

    static void registerDesigner();
    static void registerCommands();

    // ---- controls ----
    QTabWidget *pgcProfile = nullptr;
    QWidget *tabGeneral = nullptr;
    QWidget *tabPassword = nullptr;
    QLineEdit *edtProfileName = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QCheckBox *cbInvalidity = nullptr;
    QCheckBox *cbHistory = nullptr;
    QCheckBox *cbDifficulty = nullptr;
    QCheckBox *cbAccount = nullptr;
    // The sixteen limit boxes in the form's order (ProfileRules::limitBoxes).
    QList<QComboBox *> limitBoxes;
    QComboBox *cmbDetail4 = nullptr;  // IDLE_TIME
    QComboBox *cmbService4 = nullptr; // PRIVATE_SGA
    QComboBox *cmbInvalidity1 = nullptr;
    QComboBox *cmbInvalidity2 = nullptr;
    QComboBox *cmbDifficulty = nullptr;
    // The preview's popup (the frame's dxSQLPopup under this form's name).
    QMenu *dxProfilePopup = nullptr;

    // ---- state ----
    QString ProfileName;
    QStringList LoadedLimits;

    ProfileRules::ProfileDefinition definition() const;
    void MakeSQL() override;
    DesignerSteps saveSteps() override;

    // ---- handlers ----
    void edtProfileNameChange();
    void edtProfileNameExit();
    void cbInvalidityClick();
    void cbHistoryClick();
    void cbDifficultyClick();
    void cbAccountClick();

protected:
    QString createQuestion() const override;
    void setupControls(int mode) override;
    void loadDefinition(int mode) override;
    bool checkSave(const QString &name) override;
    void updateTree(const QString &schema, const QString &name, bool created) override;

private:
    void buildControls();
    // A check box's group of boxes on or off; off shows the group's "no limit" value.
    void switchGroup(QCheckBox *box, const QList<int> &limits);
    QStringList texts() const;

    bool m_loaded = false;
    bool m_profileNodeShown = false;
};
