// The command state while a worksheet executes, the clean-up after a cancel, and the
// Commit and Rollback commands.

#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "dictionary/DictStatements.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "platform/MessageBoxes.h"
#include "results/ResultStatusBar.h"
#include "sqltext/SqlQuote.h"
#include "worksheet/StatementText.h"
#include "worksheet/WorksheetRun.h"

#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>

using namespace WorksheetRun;

namespace {

// Switched off while executing and on again afterwards.
const char *const kSwitched[] = {
    "dxConnect",    "dxDisConnect",  "dxDbInfo",     "dxOpen",        "dxSave",           "dxSaveAs",
    "dxPreview",    "dxPrint",       "dxEnd",        "dxSearch",      "dxReplace",        "dxCreateCode",
    "dxFont",       "dxResultFont",  "dxObjFont",    "dxObjSearch",   "dxRefresh",        "dxExecute",
    "dxPrnSelRslt", "dxCopyRsltAll", "dxChangeView", "dxExecPlan",    "dxFieldWidth",     "dxAddTab",
    "dxDelTab",     "dxClearTab",    "dxDelAllTab",  "dxResultClose", "dxResultAllClose", "dxQueryBuilder",
    "dxOption",
};
// Menus of the menu bar switched the same way; with the Window menu and the session bar off,
// the executing worksheet stays the active one.
const char *const kMenus[] = {"dxFile", "dxObject", "dxSecurity", "dxWindow", "dxHelp"};

bool isNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

// Commit or rollback after the user's consent.
void endTransaction(TfmSQLChild *w, bool commit)
{
    OraSession *session = w->Session;
    if (!session)
        return;
    const QString lost = QStringLiteral("サーバーへの接続が切断されています。");
    try {
        session->ping();
    } catch (const OraDbException &e) {
        MessageBoxes::warning(w, e.message() + u'\n' + lost);
        return;
    }
    if (!session->inTransaction())
        return;
    const QString question =
        commit ? QStringLiteral("コミットを行いますか？") : QStringLiteral("ロールバックを行いますか？");
    if (MessageBoxes::confirmYesNo(w, question) != MessageBoxes::Answer::Yes)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    try {
        if (commit)
            session->commit();
        else
            session->rollback();
    } catch (const OraDbException &e) {
        QApplication::restoreOverrideCursor();
        // The session answered the ping, so the connection is there: the message alone.
        MessageBoxes::warning(w, e.message());
        return;
    }
    setCommand(QStringLiteral("dxCommit"), false);
    setCommand(QStringLiteral("dxRollback"), false);
    QApplication::restoreOverrideCursor();
}

} // namespace

void TfmSQLChild::SetExecutingMenus(int executing)
{
    if (!fmSQLMain)
        return;
    const bool idle = executing == 0;
    for (const char *name : kSwitched)
        setCommandOrMenu(QString::fromLatin1(name), idle);
    for (const char *name : kMenus)
        setCommandOrMenu(QString::fromLatin1(name), idle);
    setCommand(QStringLiteral("dxCancel"), !idle);
    setCommand(QStringLiteral("dxDebug"), idle && !ReadOnlyConnection);
    if (idle) {
        // Enabled only while the recent-file list holds files.
        fmSQLMain->rebuildRecentFileList();
        setCommand(QStringLiteral("dxSaveBinary"), true);
        setCommand(QStringLiteral("dxWriteBinary"), true);
    }
    if (QToolBar *sessionBar = fmSQLMain->bar(6))
        for (QAction *button : sessionBar->actions())
            button->setEnabled(idle);
}

void TfmSQLChild::CancelExecution()
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const int k = currentTabIndex();
    const int tabs = k >= 0 && k < Results.size() ? int(Results[k].size()) : 0;

    // The result that was fetching keeps what it has: stop its fetch at once.
    OraQuery *running = ExecResultIndex < tabs ? Results[k][ExecResultIndex].table : nullptr;
    const bool keepRows = running && running->isQuery() && !running->fields().isEmpty();
    if (keepRows) {
        running->breakExec();
        waitUntilIdle(running, 10000);
    }

    std::unique_ptr<OraSession> second;
    bool opened = false;
    try {
        second = Session->clone();
        second->setAutoCommit(false);
        second->setConnectPrompt(false);
        opened = second->connected();
    } catch (const std::exception &) {
        opened = false;
    }

    std::exception_ptr failure;
    if (opened) {
        try {
            OraQuery query(second.get());
            query.setAutoCommit(false);
            query.setParamCheck(false);
            query.setSql(StatementText::privilegeTestSql(QStringLiteral("ALTER SYSTEM")));
            query.open();
            const bool mayKill = query.recordCount() > 0;
            query.close();
            // Only the worksheet's own session, and only while it holds an open transaction.
            if (mayKill && isNumber(SessionSID) && isNumber(SessionSerial)) {
                query.setSql(dict::sessionTransaction(SessionSID.trimmed()));
                query.open();
                const bool inTransaction = query.recordCount() > 0;
                query.close();
                if (inTransaction) {
                    query.setSql(QStringLiteral("ALTER SYSTEM KILL SESSION ") +
                                 sqltext::quoteLiteral(
                                     QString(SessionSID.trimmed() + u',' + SessionSerial.trimmed())));
                    query.execute();
                }
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }

    for (int i = std::max(0, ExecResultIndex); i < tabs; ++i) {
        ResultStatusBar *bar = i < Results[k].size() ? Results[k][i].statusBar : nullptr;
        if (bar)
            bar->setPanelText(0, QStringLiteral("キャンセル中です．．．．．"));
        QCoreApplication::processEvents();
        OraQuery *q = Results[k][i].table;
        if (keepRows && q == running)
            showResultGrid(k, i, q->keyFields().compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0);
        else if (q)
            q->close();
        if (bar) {
            bar->setPanelText(0, ResultStatusText::kCancelled);
            bar->setPanelText(1, QString());
            bar->setPanelText(3, QString());
        }
    }

    QCoreApplication::processEvents();
    second.reset();
    QApplication::restoreOverrideCursor();
    if (failure)
        std::rethrow_exception(failure);
}

void TfmSQLChild::CommitSession()
{
    endTransaction(this, true);
}

void TfmSQLChild::RollbackSession()
{
    endTransaction(this, false);
}
