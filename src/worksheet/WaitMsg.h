#pragma once

// The wait box: a small stay-on-top window that tells the user a long operation
// runs, optionally what it works on and how far it has come, with a cancel button.
// It runs no work itself: the operation sets its texts, shows it (at once or by the
// worksheet's timer), updates it between units of work and hides it at the end.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TfmWaitMsg : public QDialog
{
    Q_OBJECT
public:
    // A new box owned by owner; it becomes fmWaitMsg.
    explicit TfmWaitMsg(QWidget *owner);
    ~TfmWaitMsg() override;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QProgressBar *pbWait = nullptr;
    QPushButton *btnCancel = nullptr;

    // Sets WaitCancelRequested of the active worksheet; the box stays open.
    void btnCancelClick();

protected:
    void reject() override; // Esc presses the cancel button
    void showEvent(QShowEvent *event) override;
};

extern TfmWaitMsg *fmWaitMsg;
