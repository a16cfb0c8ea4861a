#pragma once

// The sequence designer: creates, alters and shows one sequence in the designer frame.
// Its statements come from SequenceRules over the definition its controls hold; in edit
// mode the loaded copy (the Orig fields) decides which clauses the ALTER carries.

#include "designers/schema/SequenceRules.h"
#include "objcmd/Designer.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TValueEdit;

class TfmSequence : public TfmDesigner
{
    Q_OBJECT
public:
    TfmSequence(TfmSQLChild *worksheet, QWidget *owner);
    ~TfmSequence() override;

    // Registers the designer with the designers' factory.
    static void registerDesigner();
    // The designer and the main window's sequence commands (create, create-like, edit,
    // reference), which open it on the active worksheet.
    static void registerCommands();

    // ---- controls ----
    QWidget *pnlSequence = nullptr;
    QLineEdit *edtSequenceName = nullptr;
    QComboBox *cmbSchemaName = nullptr;
    QRadioButton *rbOrder1 = nullptr;
    QRadioButton *rbOrder2 = nullptr;
    TValueEdit *dxMinValue = nullptr;
    TValueEdit *dxMaxValue = nullptr;
    TValueEdit *dxIncrement = nullptr;
    TValueEdit *dxIniValue = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label15 = nullptr;
    QCheckBox *cbSequenceOption1 = nullptr;
    QCheckBox *cbSequenceOption2 = nullptr;
    QGroupBox *grpCache = nullptr;
    QRadioButton *rbCache1 = nullptr;
    QRadioButton *rbCache2 = nullptr;
    QRadioButton *rbCache3 = nullptr;
    TValueEdit *dxCacheSize = nullptr;
    QPushButton *btnGetValue = nullptr;

    // ---- the loaded copy: the controls at the end of loading ----
    int OrigDescending = 0;
    QString OrigMinValue;
    QString OrigMaxValue;
    QString OrigIncrement;
    bool OrigCycle = false;
    bool OrigOrder = false;
    int OrigCacheMode = 0;
    QString OrigCacheSize;
    // Set by the current-value dialog's OK, never cleared: the last number it wrote is
    // no change of the definition.
    bool CurrentValueSet = false;

    // The definition the controls hold.
    SequenceRules::SequenceDefinition definition() const;
    SequenceRules::SequenceDefinition loadedDefinition() const;

    void MakeSQL() override;
    DesignerSteps saveSteps() override;

    // ---- handlers ----
    void rbOrder1Click();
    void rbCache1Click();
    void dxIncrementChange();
    void dxIniValueChange();
    void dxCacheSizeChange();
    void btnGetValueClick();

protected:
    void setupControls(int mode) override;
    void loadDefinition(int mode) override;
    bool checkSave(const QString &name) override;
    void stepDone(const DesignerStep &step) override;
    // The schema chosen in the form, where a new sequence's node goes.
    QString targetSchema() const override;

private:
    void buildControls();
    void recordLoaded();
    void fillSchemas();
    QWidget *fieldWidget(SequenceRules::Field field) const;
    int cacheMode() const;
    void markChanged();
};
