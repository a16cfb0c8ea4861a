#include "worksheet/WorksheetRun.h"

#include "app/SQLMain.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"
#include "worksheet/SQLChild.h"
#include "worksheet/StatementText.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTabWidget>
#include <QThread>

using namespace ResultStatusText;

namespace WorksheetRun {

void pollExecuting(TfmSQLChild *w, OraQuery *q, ResultStatusBar *bar, const QElapsedTimer &start,
                   LiveText liveText)
{
    while (q->executing() && !w->ExecCancelRequested) {
        if (bar)
            bar->setPanelText(3, liveText(start.elapsed()));
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

void pollFetching(TfmSQLChild *w, OraQuery *q, ResultStatusBar *bar, const QElapsedTimer &start,
                  LiveText liveText)
{
    while (q->fetching() && !w->ExecCancelRequested) {
        if (bar) {
            bar->setPanelText(3, liveText(start.elapsed()));
            bar->setPanelText(1, QStringLiteral("データ取得 ： ") +
                                     StatementText::groupedNumber(q->recordCount()) +
                                     QStringLiteral(" レコード"));
        }
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

void waitUntilIdle(OraQuery *q, int timeoutMs)
{
    QElapsedTimer wait;
    wait.start();
    while ((q->executing() || q->fetching()) && wait.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

void takeUnreportedError(TfmSQLChild *w, OraQuery *q)
{
    if (!w->LastErrorText.isEmpty() || w->ExecCancelRequested)
        return;
    const OraDbError &error = q->lastError();
    if (error.isError() && error.code != 1013)
        w->LastErrorText = error.message;
}

bool sessionInTransaction(OraSession *session)
{
    try {
        return session && session->inTransaction();
    } catch (const std::exception &) {
        return false;
    }
}

ResultStatusBar *statusBar(TfmSQLChild *w, int k, int r)
{
    const ResultTab *tab = w->resultTab(k, r);
    return tab ? tab->statusBar : nullptr;
}

void setPanel(TfmSQLChild *w, int k, int r, int panel, const QString &text)
{
    if (ResultStatusBar *bar = statusBar(w, k, r))
        bar->setPanelText(panel, text);
}

void setTextView(TfmSQLChild *w, int k, int r, const QString &text)
{
    if (const ResultTab *tab = w->resultTab(k, r); tab && tab->textView)
        tab->textView->setText(text);
}

QString textView(TfmSQLChild *w, int k, int r)
{
    const ResultTab *tab = w->resultTab(k, r);
    return tab && tab->textView ? tab->textView->text() : QString();
}

void showTextViewInFront(TfmSQLChild *w, int k, int r, bool hideGrid)
{
    const ResultTab *tab = w->resultTab(k, r);
    if (!tab)
        return;
    if (hideGrid && tab->grid) {
        tab->grid->setVisible(false);
        w->setColumnListShown(k, r, false);
    }
    if (tab->textView) {
        tab->textView->setVisible(true);
        tab->textView->raise();
    }
}

void setResultCaption(TfmSQLChild *w, int k, int r, bool failed)
{
    if (k < 0 || k >= w->TabResultPages.size() || !w->TabResultPages[k])
        return;
    w->TabResultPages[k]->setTabText(r, QStringLiteral("結果") + QString::number(r + 1) +
                                            (failed ? QStringLiteral(" ×") : QString()));
}

void showRunFailure(TfmSQLChild *w, int k, int r, const QString &message)
{
    w->ExecutingSQL = false;
    showTextViewInFront(w, k, r, true);
    setTextView(w, k, r, kErrorOccurred + QStringLiteral("\n\n") + message);
    setPanel(w, k, r, 0, kErrorOccurred);
    setPanel(w, k, r, 1, QString());
    setPanel(w, k, r, 2, QString());
    setPanel(w, k, r, 3, QStringLiteral("1 行, 1 列"));
    setResultCaption(w, k, r, true);
}

QAction *mainCommand(const QString &name)
{
    return fmSQLMain ? fmSQLMain->command(name) : nullptr;
}

void setCommand(const QString &name, bool enabled, std::optional<bool> visible)
{
    if (!fmSQLMain)
        return;
    fmSQLMain->setCommandEnabled(name, enabled);
    if (visible)
        if (QAction *action = fmSQLMain->command(name))
            action->setVisible(*visible);
}

bool commandWired(const QString &name)
{
    return fmSQLMain && fmSQLMain->hasCommandHandler(name);
}

void setCommandOrMenu(const QString &name, bool enabled)
{
    if (!fmSQLMain)
        return;
    if (fmSQLMain->command(name)) {
        fmSQLMain->setCommandEnabled(name, enabled);
    } else if (QMenu *menu = fmSQLMain->menu(name)) {
        menu->menuAction()->setEnabled(enabled);
    }
}

} // namespace WorksheetRun
