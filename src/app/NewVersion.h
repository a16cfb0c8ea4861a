#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Announces a newer version (LatestVersion) with a link to its download archive.
// It frees itself when it closes.
class TfmNewVersion : public QDialog
{
    Q_OBJECT
public:
    explicit TfmNewVersion(QWidget *owner);
    ~TfmNewVersion() override;

    void lblVersionClick();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblVersion = nullptr;
    QPushButton *btnOK = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TfmNewVersion *fmNewVersion;

// Creates the box into fmNewVersion and shows it modally.
void showNewVersionBox(QWidget *owner);
