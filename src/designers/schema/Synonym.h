#pragma once

// The synonym designer: creates a private or public synonym for a local object or an
// object behind a database link, and shows an existing one. No edit mode and no window
// size memory; the preview resizes the whole window. Its statement comes from
// SynonymRules over the definition its controls hold.

#include "designers/schema/SynonymRules.h"
#include "objcmd/Designer.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TfmSynonym : public TfmDesigner
{
    Q_OBJECT
public:
    TfmSynonym(TfmSQLChild *worksheet, QWidget *owner);
    ~TfmSynonym() override;

    static void registerDesigner();
    static void registerCommands();

    // ---- controls ----
    QWidget *pnlSynonymName = nullptr;
    QLineEdit *edtSynonymName = nullptr;
    QComboBox *cmbSynonymSchema = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *rbDB1 = nullptr;
    QRadioButton *rbDB2 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cmbObjType = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cmbDBLink = nullptr;
    QComboBox *cmbSchema = nullptr;
    QLineEdit *edtSchema = nullptr;
    QComboBox *cmbObject = nullptr;
    QLineEdit *edtObject = nullptr;

    SynonymRules::SynonymDefinition definition() const;

    void MakeSQL() override;
    DesignerSteps saveSteps() override;

    void LoadDbLinks();
    void LoadOwners();
    void LoadObjects();

    // ---- handlers ----
    void rbDB1Click();
    void cmbSynonymSchemaChange();
    void cmbObjTypeChange();
    void cmbSchemaChange();
    // The change handler of the name and the two remote edits (by their tag: 0 the
    // name, 1 edtSchema, 2 edtObject) and of the link and object lists.
    void edtSynonymNameChange(QWidget *sender);
    // The preview shows or hides and the window grows or shrinks with it.
    void btnSQLClickSynonym();

protected:
    void setupControls(int mode) override;
    void loadDefinition(int mode) override;
    bool checkSave(const QString &name) override;
    QString targetSchema() const override;

private:
    void buildControls();
    bool remote() const;
    void showTargetLayout();
};
