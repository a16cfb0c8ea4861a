#pragma once

// The dump-export dialog: offered as "エクスポート(DMPファイル)" but without a function; its
// one button does nothing.

#include <QDialog>
#include <QPointer>

class QPushButton;

class TfmExportDmp : public QDialog
{
    Q_OBJECT
public:
    explicit TfmExportDmp(QWidget *owner);

    QPushButton *Button1 = nullptr;
    void Button1Click();
};

extern QPointer<TfmExportDmp> fmExportDmp;
