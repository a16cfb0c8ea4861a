#include "app/SQLMain.h"

#include <QMdiArea>

TfmSQLMain *fmSQLMain = nullptr;

TfmSQLMain::TfmSQLMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmSQLMain"));
    setWindowTitle(QStringLiteral("Quarnel"));
    m_mdiArea = new QMdiArea(this);
    setCentralWidget(m_mdiArea);
    resize(732, 579);
}

void TfmSQLMain::bringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}
