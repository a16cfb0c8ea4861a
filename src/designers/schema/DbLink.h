#pragma once

// The database-link designer: creates a private or public link and shows an existing
// one, whose connection it can test. No edit mode and no window size memory; the preview
// resizes the whole window. The preview never holds the password: it shows a fixed mask,
// and the statement the save runs is built apart from it (DbLinkRules).

#include "designers/schema/DbLinkRules.h"
#include "objcmd/Designer.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TfmDbLink : public TfmDesigner
{
    Q_OBJECT
public:
    TfmDbLink(TfmSQLChild *worksheet, QWidget *owner);
    ~TfmDbLink() override;

    static void registerDesigner();
    static void registerCommands();

    // ---- controls ----
    QWidget *pnlDbLinkName = nullptr;
    QLineEdit *edtDbLinkName = nullptr;
    QCheckBox *cbPublic = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *rbConnectUser1 = nullptr;
    QRadioButton *rbConnectUser2 = nullptr;
    QRadioButton *rbConnectUser3 = nullptr;
    QLineEdit *edtUser = nullptr;
    QLineEdit *edtPassword = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *edtService = nullptr;
    QPushButton *btnTest = nullptr;

    DbLinkRules::DbLinkDefinition definition() const;

    void MakeSQL() override;
    DesignerSteps saveSteps() override;

    // ---- handlers ----
    // The change handler of the name, public box, user, password and service (by tag:
    // 0 name and public box, 1 user, 2 password, 3 service).
    void edtDbLinkNameChange(QWidget *sender);
    void edtDbLinkNameExit(QWidget *sender);
    void rbConnectUser1Click();
    void btnTestClick();
    void btnSQLClickDbLink();

protected:
    void setupControls(int mode) override;
    void loadDefinition(int mode) override;
    bool checkSave(const QString &name) override;
    void updateTree(const QString &schema, const QString &name, bool created) override;
    QString targetSchema() const override;

private:
    void buildControls();
    int connectUser() const;
    void lockUserEdits();
    void upperCaseByTag(QWidget *sender);

    // The link name as the dictionary stores it, from the last check of a save.
    QString m_completedName;
};
