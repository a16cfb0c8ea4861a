#pragma once

// The watch window's add dialog: a frame number and a name. OK hands them to the watch window's
// PendingFrame and PendingName; Cancel, also the default button, only closes.

#include <QDialog>

class QLineEdit;
class QPushButton;
class TfmWatchWindow;

class TfmAddVariable : public QDialog
{
    Q_OBJECT
public:
    explicit TfmAddVariable(TfmWatchWindow *owner);
    ~TfmAddVariable() override;

    void btnOKClick();

    QLineEdit *dxFrameNo = nullptr;
    QLineEdit *edtVarName = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    TfmWatchWindow *m_owner;
};

extern TfmAddVariable *fmAddVariable;
