#include "worksheet/SQLChild.h"

#include "app/Connect.h"
#include "oradb/OraDbError.h"

#include <QCloseEvent>
#include <QKeyEvent>

int TfmSQLChild::ConnectionCounter = 0;

TfmSQLChild::TfmSQLChild(QWidget *parent) : QWidget(parent) {}

TfmSQLChild::~TfmSQLChild() = default;

TfmSQLChild *TfmSQLChild::openFor(TfmConnect &)
{
    return nullptr;
}
void TfmSQLChild::registerWithShell() {}

int TfmSQLChild::sessionTag() const
{
    return m_number;
}
bool TfmSQLChild::mayClose()
{
    return !ExecutingSQL;
}
WorksheetWindow::ShutdownRollback TfmSQLChild::rollBackForShutdown()
{
    return ShutdownRollback::NoTransaction;
}
SqlTabDocument *TfmSQLChild::currentSqlTab()
{
    return nullptr;
}

int TfmSQLChild::currentTabIndex() const
{
    return -1;
}
int TfmSQLChild::currentResultIndex() const
{
    return -1;
}
QsciScintilla *TfmSQLChild::currentEditor() const
{
    return nullptr;
}

bool TfmSQLChild::InitWorksheet()
{
    return false;
}
void TfmSQLChild::AppException(const std::exception &) {}
void TfmSQLChild::AppException(const OraDbError &) {}
void TfmSQLChild::SessionError(const OraDbError &, bool &) {}
void TfmSQLChild::SessionBarClick(QAction *) {}
void TfmSQLChild::FormActivate() {}
void TfmSQLChild::FormDeactivate() {}
bool TfmSQLChild::FormCloseQuery()
{
    return !ExecutingSQL;
}
void TfmSQLChild::FormClose() {}
void TfmSQLChild::FormResize() {}
bool TfmSQLChild::FormKeyDown(int, Qt::KeyboardModifiers)
{
    return false;
}
void TfmSQLChild::pgcSQLChange() {}
void TfmSQLChild::splSQLAfterOpen() {}
void TfmSQLChild::splSQLAfterClose() {}
void TfmSQLChild::splSQLMoved() {}
void TfmSQLChild::splObjPropertyAfterOpen() {}
void TfmSQLChild::splObjPropertyAfterClose() {}
void TfmSQLChild::splObjPropertyMoved() {}
void TfmSQLChild::WaitTimerTimer() {}

void TfmSQLChild::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}
void TfmSQLChild::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
}
void TfmSQLChild::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}
void TfmSQLChild::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
}
bool TfmSQLChild::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
}

void TfmSQLChild::FormCreate() {}
void TfmSQLChild::buildControls() {}
void TfmSQLChild::setWorksheetCaption(int) {}
void TfmSQLChild::addSessionBarButton() {}
void TfmSQLChild::readLayoutValues() {}
void TfmSQLChild::applyStartSettings() {}
void TfmSQLChild::closeSessionQuietly() {}

TfmSQLChild *activeSQLChild()
{
    return nullptr;
}
std::function<void(int)> TfmSQLChild::StartStepHook;
void reportApplicationError(const std::exception &) {}
void reportApplicationError(const OraDbError &) {}
