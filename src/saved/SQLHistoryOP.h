#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

// The history's options: whether executions are recorded, whether a new worksheet
// starts with the last executed text, and how many rows the history keeps.
class TfmSQLHistoryOP : public QDialog
{
    Q_OBJECT
public:
    explicit TfmSQLHistoryOP(QWidget *parent = nullptr);
    ~TfmSQLHistoryOP() override;

    // btnOK: the controls into the settings and Option\SQLHistory, then closes. A
    // write that fails is shown and the dialog stays open; false then.
    bool SaveHistoryOptions();
    // Asks "オプションが変更されています。保存しますか？" after a change.
    void done(int result) override;

    QCheckBox *cbSQLList1 = nullptr;
    QCheckBox *cbSQLList2 = nullptr;
    QSpinBox *dxHistoryCnt = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    bool OptionsLoading = false;
    bool OptionsModified = false;
};

extern TfmSQLHistoryOP *fmSQLHistoryOP;
