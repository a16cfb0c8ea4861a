/*
 * Builds a dialog with one button at a fixed position and defines a global QPointer, which starts
 * null and clears itself when the dialog it points to is destroyed.
 */
#include "transfer/ExportDmp.h"

#include <QPushButton>

QPointer<TfmExportDmp> fmExportDmp;

TfmExportDmp::TfmExportDmp(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fmExportDmp"));
    setWindowTitle(QStringLiteral("fmExportDmp"));
    resize(870, 640);
    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(16, 16, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TfmExportDmp::Button1Click);
}

void TfmExportDmp::Button1Click() {}
