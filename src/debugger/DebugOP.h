#pragma once

#include "core/OptionsDialog.h"

class QCheckBox;

// The debugger's options: saving the typed statement, showing it again, the watch window at
// Start and automatic watch variables. Owned by the debugger window, shown modally.
class TfmDebugOP : public OptionsDialog
{
    Q_OBJECT
public:
    explicit TfmDebugOP(QWidget *parent = nullptr);
    ~TfmDebugOP() override;

    // btnOK: the boxes into the settings and Option\Debug, then closes. A write that fails is
    // shown and the dialog stays open; false then.
    bool SaveDebugOptions();

    QCheckBox *cbOption1 = nullptr;
    QCheckBox *cbOption2 = nullptr;
    QCheckBox *cbOption3 = nullptr;
    QCheckBox *cbOption4 = nullptr;

protected:
    bool saveOptions() override { return SaveDebugOptions(); }
};

extern TfmDebugOP *fmDebugOP;
