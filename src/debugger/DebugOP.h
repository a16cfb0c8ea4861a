#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// The debugger's options: saving the typed statement, showing it again, the watch window at
// Start and automatic watch variables. Owned by the debugger window, shown modally.
class TfmDebugOP : public QDialog
{
    Q_OBJECT
public:
    explicit TfmDebugOP(QWidget *parent = nullptr);
    ~TfmDebugOP() override;

    // btnOK: the boxes into the settings and Option\Debug, then closes. A write that fails is
    // shown and the dialog stays open; false then.
    bool SaveDebugOptions();
    // Asks "オプションが変更されています。保存しますか？" after a change.
    void done(int result) override;

    QCheckBox *cbOption1 = nullptr;
    QCheckBox *cbOption2 = nullptr;
    QCheckBox *cbOption3 = nullptr;
    QCheckBox *cbOption4 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    bool Loading = false;
    bool Modified = false;
};

extern TfmDebugOP *fmDebugOP;
