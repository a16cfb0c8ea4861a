#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box.
class TfmVersion : public QDialog
{
    Q_OBJECT
public:
    explicit TfmVersion(QWidget *owner);

    void Label2Click();

    QLabel *Image1 = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *btnOK = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TfmVersion *fmVersion;

// Help > About: the box, modal, owned by owner.
void showAboutBox(QWidget *owner);
