#pragma once

#include "core/OptionsDialog.h"

class QCheckBox;
class QSpinBox;

// The history's options: whether executions are recorded, whether a new worksheet
// starts with the last executed text, and how many rows the history keeps.
class TfmSQLHistoryOP : public OptionsDialog
{
    Q_OBJECT
public:
    explicit TfmSQLHistoryOP(QWidget *parent = nullptr);
    ~TfmSQLHistoryOP() override;

    // btnOK: the controls into the settings and Option\SQLHistory, then closes. A
    // write that fails is shown and the dialog stays open; false then.
    bool SaveHistoryOptions();

    QCheckBox *cbSQLList1 = nullptr;
    QCheckBox *cbSQLList2 = nullptr;
    QSpinBox *dxHistoryCnt = nullptr;

    // The frame's flags under the names this dialog knows them by.
    bool &OptionsLoading = Loading;
    bool &OptionsModified = Modified;

protected:
    bool saveOptions() override { return SaveHistoryOptions(); }
};

extern TfmSQLHistoryOP *fmSQLHistoryOP;
