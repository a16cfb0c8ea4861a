// Splitting the SQL of a tab into statements, classifying them and running them one
// by one into result tabs.

#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "core/IdentifierQuoting.h"
#include "core/Settings.h"
#include "dictionary/DictStatements.h"
#include "dictionary/StoredUnitStatements.h"
#include "editor/SqlLexer.h"
#include "oradb/OraQuery.h"
#include "oradb/OraScript.h"
#include "oradb/OraSession.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"
#include "saved/SQLHistory.h"
#include "sqltext/CompileWarning.h"
#include "sqltext/SqlQuote.h"
#include "worksheet/StatementText.h"
#include "worksheet/WorksheetRun.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>

using namespace ResultStatusText;
using namespace WorksheetRun;

namespace {

constexpr int kMaxStatements = 50;

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// The server's text ends in its own line break; the echoed statement must start two
// lines below it so that the shown line number points at it.
QString errorTextLine(const QString &message)
{
    return message.endsWith(u'\n') ? message : message + u'\n';
}

enum class RunEnd
{
    Next,
    EndBatch
};

// One batch: what the runs share.
struct Batch
{
    TfmSQLChild *w = nullptr;
    int k = 0;
    bool transactionAnswered = false;
};

// The display of an error that ended a run.
void showRunError(TfmSQLChild *w, int k, int r, const QString &statement, const QString &message, int line,
                  int column, bool nonQueryRun, bool hideGrid)
{
    w->ExecutingSQL = false;
    showTextViewInFront(w, k, r, hideGrid);
    if (line == 0 && column == 0) {
        setTextView(w, k, r,
                    (nonQueryRun ? kErrorOccurred + QStringLiteral("\n\n") : QString()) + message +
                        QStringLiteral("\n\n") + statement);
        setPanel(w, k, r, 0, kErrorOccurred);
    } else {
        setTextView(w, k, r,
                    StatementText::positionMessage(line + 4, column) + QStringLiteral("\n\n") +
                        errorTextLine(message) + u'\n' + statement);
        setPanel(w, k, r, 0,
                 kErrorOccurred + QStringLiteral(" （") + StatementText::groupedNumber(line + 4) +
                     QStringLiteral("行、") + StatementText::groupedNumber(column) + QStringLiteral("列）"));
    }
    setPanel(w, k, r, 1, QString());
    setPanel(w, k, r, 2, QString());
    setPanel(w, k, r, 3, QStringLiteral("1 行, 1 列"));
    setResultCaption(w, k, r, true);
}

// Errors of the non-blocking statements on DictQuery come back on this thread and
// must reach the application's error handler like those of the result datasets.
void routeDictionaryErrors(OraQuery *dict)
{
    static const char *const routed = "quarnelErrorsRouted";
    if (dict->property(routed).toBool())
        return;
    dict->setProperty(routed, true);
    // To the worksheet that owns the query, which need not be the active one while it waits.
    auto *owner = qobject_cast<TfmSQLChild *>(dict->parent());
    QObject::connect(dict, &OraQuery::errorOccurred, dict, [owner](const OraDbError &error) {
        if (owner)
            owner->AppException(error);
        else
            reportApplicationError(error);
    });
}

// Reads the columns of a table in column order, quoted where needed.
QStringList tableColumns(OraQuery *query, const QString &owner, const QString &table)
{
    TfmSQLChild::openDictionaryQuery(query, dict::tableColumns(owner, table));
    QStringList columns;
    for (int i = 0; i < query->recordCount(); ++i) {
        const QString name = query->value(i, 0).toString();
        columns.append(sqltext::identifierAsWritten(name, NeedsDoubleQuote(name, 0)));
    }
    query->close();
    return columns;
}

// Code the statement left INVALID: the server reports success, so its client's warning and the
// unit's errors are what tell the user. Read on the blocking dictionary query.
QString compileWarningText(TfmSQLChild *w, const QString &statement)
{
    OraQuery *dict = w->DictQuery;
    const QString schema = w->Session->currentSchema();
    const sqltext::CompileTarget target = sqltext::compileTargetOf(statement, schema);
    QString out = target.warning + u'\n';
    for (const sqltext::CompiledUnit &unit : target.units) {
        QList<sqltext::CompileErrorRow> rows;
        try {
            TfmSQLChild::openDictionaryQuery(dict, dict::storedUnitErrors(unit.owner, unit.name, unit.type));
            dict->fetchRemaining();
            for (int i = 0; i < dict->recordCount(); ++i)
                rows.append(sqltext::CompileErrorRow{dict->displayText(i, 0), dict->displayText(i, 1),
                                                     dict->displayText(i, 2)});
        } catch (const OraDbException &) {
            // The warning stands without the rows the user may not read.
        }
        dict->close();
        out += sqltext::compileErrorListing(unit, rows, schema);
    }
    return out;
}

RunEnd queryRun(Batch &b, int r)
{
    TfmSQLChild *w = b.w;
    const int k = b.k;
    ResultTab *tab = w->resultTab(k, r);
    OraQuery *q = tab ? tab->table : nullptr;
    if (!q)
        return RunEnd::Next;

    // The statement as the user will see it.
    QString statement = StatementText::removeEmptyLines(w->ExecStatements[r]);
    w->ExecStatements[r] = statement;
    setTextView(w, k, r, statement);
    if (ResultTab *tab = w->resultTab(k, r); tab && tab->sqlMemo)
        tab->sqlMemo->setPlainText(statement);
    statement = StatementText::emptyCommentLines(statement);
    w->ExecStatements[r] = statement;

    w->ExecutingSQL = true;

    StatementText::RowIdRewrite rewrite;
    bool editable = false;
    QString sql = statement.trimmed();
    try {
        // An editable query carries ROWID as its first column.
        editable = w->IsEditableSelect(StatementText::withoutTrailingSemicolon(statement));
        if (editable) {
            QStringList columns;
            if (StatementText::selectsStar(sql))
                columns = tableColumns(w->DictQuery, w->EditableOwner, w->EditableTable);
            rewrite = StatementText::rewriteWithRowId(sql, w->EditableTable, columns);
            if (rewrite.sql.isEmpty())
                editable = false; // runs read-only
            else
                sql = rewrite.sql;
        }
    } catch (const OraDbException &e) {
        showRunError(w, k, r, statement, e.message(), 0, 0, false, true);
        return Settings.ErrorStop ? RunEnd::EndBatch : RunEnd::Next;
    }

    // Open it; the open returns while the server works.
    w->ExecCancelRequested = false;
    sql = StatementText::withoutTrailingSemicolon(sql.trimmed());
    QElapsedTimer start;
    start.start();
    if ((tab = w->resultTab(k, r)))
        tab->sql = sql;
    w->LastErrorText.clear();
    try {
        q->close();
        q->setSql(QString());
        q->setSql(sql);
        q->setKeyFields(editable ? QStringLiteral("ROWID") : QString());
        q->setNonBlocking(true);
        q->open();
    } catch (const OraDbException &e) {
        int line = q->errorLine();
        int column = q->errorColumn();
        if (editable)
            column = StatementText::mapErrorColumn(rewrite, line, column);
        showRunError(w, k, r, statement, e.message(), line, column, false, true);
        return Settings.ErrorStop ? RunEnd::EndBatch : RunEnd::Next;
    }
    setPanel(w, k, r, 0, kRunning);
    for (int panel = 1; panel <= 3; ++panel)
        setPanel(w, k, r, panel, QString());

    // The server runs the statement; Esc ends the wait.
    pollExecuting(w, q, statusBar(w, k, r), start, &StatementText::runningTime);

    qint64 executionMs = 0;
    QElapsedTimer fetchStart;
    if (!w->ExecCancelRequested) {
        // The statement ran; the rows come.
        executionMs = start.elapsed();
        setTextView(w, k, r,
                    QStringLiteral("SQL実行時間 ： ") + StatementText::finalTime(executionMs) +
                        QStringLiteral("秒") + QStringLiteral("\n\n") + statement + QStringLiteral("\n\n"));
        setPanel(w, k, r, 0, kFetching);
        setPanel(w, k, r, 2, QString());
        setPanel(w, k, r, 3, QString());
        fetchStart.start();
        QCoreApplication::processEvents();
        // The first rows show while the rest is fetched.
        takeUnreportedError(w, q);
        if (w->LastErrorText.isEmpty() && !q->fields().isEmpty())
            w->showResultGrid(k, r, editable);
        pollFetching(w, q, statusBar(w, k, r), start, &StatementText::runningTime);
    }

    // An error of the run, or Esc, ends the statement here.
    QCoreApplication::processEvents();
    takeUnreportedError(w, q);
    if (!w->LastErrorText.isEmpty()) {
        showRunFailure(w, k, r, w->LastErrorText);
        return Settings.ErrorStop ? RunEnd::EndBatch : RunEnd::Next;
    }
    if (w->ExecCancelRequested) {
        w->CancelExecution();
        w->ExecutingSQL = false;
        w->enableTrees(true);
        return RunEnd::EndBatch;
    }

    const qint64 fetchMs = fetchStart.isValid() ? fetchStart.elapsed() : 0;
    setTextView(w, k, r,
                QStringLiteral("SQL実行時間 ： ") + StatementText::finalTime(executionMs) +
                    QStringLiteral("秒") + QStringLiteral("\n\n") + QStringLiteral("取得データ出力時間 ： ") +
                    StatementText::finalTime(fetchMs) + QStringLiteral("秒") + QStringLiteral("\n\n") +
                    statement + QStringLiteral("\n\n"));
    w->showResultGrid(k, r, editable);
    // The column search starts on no column and offers the names in order.
    // Events ran since the start: the tab is looked up anew.
    tab = w->resultTab(k, r);
    if (tab)
        tab->searchColumnIndex = -1;
    if (QComboBox *combo = tab ? tab->columnSearchCombo : nullptr) {
        const QSignalBlocker block(combo);
        combo->model()->sort(0);
        combo->setCurrentIndex(-1);
    }
    if (tab && tab->textView)
        tab->textView->setVisible(false);
    setPanel(w, k, r, 0,
             StatementText::groupedNumber(q->recordCount()) + QStringLiteral(" 件選択されました。"));
    setPanel(w, k, r, 1, QString());
    if (tab && tab->toolPanel)
        tab->toolPanel->setVisible(true);

    // Done: the dataset stands on its first row.
    w->ExecutingSQL = false;
    if (q->recordCount() > 0)
        q->first();
    return RunEnd::Next;
}

RunEnd nonQueryRun(Batch &b, int r, int statementType)
{
    TfmSQLChild *w = b.w;
    const int k = b.k;
    OraQuery *dict = w->DictQuery;
    OraSession *session = w->Session;
    routeDictionaryErrors(dict);
    QString statement = w->ExecStatements[r];

    // The statement as the user will see it; a read-only connection runs nothing.
    setTextView(w, k, r, statement);
    if (ResultTab *tab = w->resultTab(k, r); tab && tab->sqlMemo)
        tab->sqlMemo->setPlainText(statement);
    if (w->ReadOnlyConnection) {
        setTextView(w, k, r,
                    QStringLiteral("読み取り専用モードで接続している為、SQL文は実行されませんでした。\n\n") +
                        statement);
        return RunEnd::Next;
    }

    // An UPDATE or DELETE without a WHERE asks before it changes every row.
    showTextViewInFront(w, k, r, false);
    w->ExecCancelRequested = false;
    if ((statementType == 5 || statementType == 9) && !StatementText::hasTopLevelWhere(statement)) {
        const QString question =
            statementType == 5
                ? QStringLiteral("UPDATE文に条件式が存在しません。\n全レコード更新されますがよろしいですか？")
                : QStringLiteral(
                      "DELETE文に条件式が存在しません。\n全レコード削除されますがよろしいですか？");
        if (MessageBoxes::confirmYesNo(w, question, MessageBoxes::Answer::No) != MessageBoxes::Answer::Yes) {
            w->ExecCancelRequested = true;
            setTextView(w, k, r, statement + kCrLf2);
            setPanel(w, k, r, 0, kCancelled);
        }
    }

    if (!w->ExecCancelRequested) {
        // The running time counts from here, the execution time from the send.
        QElapsedTimer firstStart;
        firstStart.start();
        const QString test = StatementText::testText(statement);
        if (!session->inTransaction() &&
            (statementType == 3 || statementType == 5 || statementType == 9 ||
             test.startsWith(QLatin1String("MERGE")) || test.startsWith(QLatin1String("SAVEPOINT"))))
            session->startTransaction();

        // Data definition commits what is open.
        const int kind = w->GetStatementKind(statement.trimmed());
        if ((kind == -1 || kind == 1) && session->inTransaction() && !Settings.AutoCommit &&
            !b.transactionAnswered) {
            if (MessageBoxes::confirmYesNo(
                    w,
                    QStringLiteral("トランザクション中の処理が存在します。\n"
                                   "データ定義命令文の実行によりコミットされますがよろしいですか？"),
                    MessageBoxes::Answer::No) != MessageBoxes::Answer::Yes) {
                setTextView(w, k, r, statement + kCrLf2);
                setPanel(w, k, r, 0, kCancelled);
                setPanel(w, k, r, 3, QString());
                return RunEnd::EndBatch;
            }
            b.transactionAnswered = true;
        }

        // The trailing ";" goes, unless blocks and stored code need it.
        if (!StatementText::keepsTrailingSemicolon(kind, statementType, test)) {
            statement = StatementText::withoutTrailingSemicolon(statement);
            w->ExecStatements[r] = statement;
        }

        // Sent without blocking; its errors are captured for the result tab.
        QElapsedTimer start;
        start.start();
        setPanel(w, k, r, 0, kRunning);
        try {
            dict->close();
            dict->setSql(QString());
            dict->setNonBlocking(true);
            w->CaptureErrors = true;
            w->LastErrorText.clear();
            w->ErrorLine = 0;
            w->ErrorColumn = 0;
            dict->setSql(statement);
            dict->execute();
        } catch (const OraDbException &e) {
            w->CaptureErrors = false;
            if (sessionInTransaction(session))
                session->rollback();
            dict->setNonBlocking(false);
            showRunError(w, k, r, statement, e.message(), dict->errorLine(), dict->errorColumn(), true,
                         false);
            return Settings.ErrorStop ? RunEnd::EndBatch : RunEnd::Next;
        }

        // The server runs the statement; Esc ends the wait.
        pollExecuting(w, dict, statusBar(w, k, r), firstStart, &StatementText::runningTime);

        // An error or a cancel rolls the open transaction back; success tells the rows affected.
        QCoreApplication::processEvents();
        takeUnreportedError(w, dict);
        w->CaptureErrors = false;
        if (!w->LastErrorText.isEmpty()) {
            if (w->ErrorLine == 0 && w->ErrorColumn == 0) {
                w->ErrorLine = dict->errorLine();
                w->ErrorColumn = dict->errorColumn();
            }
            if (sessionInTransaction(session))
                session->rollback();
            dict->setNonBlocking(false);
            showRunError(w, k, r, textView(w, k, r), w->LastErrorText, w->ErrorLine, w->ErrorColumn, true,
                         false);
            if (Settings.ErrorStop)
                return RunEnd::EndBatch;
        } else if (w->ExecCancelRequested) {
            dict->breakExec();
            waitUntilIdle(dict, 10000);
            if (sessionInTransaction(session))
                session->rollback();
            setTextView(w, k, r, statement + kCrLf2);
            setPanel(w, k, r, 0, kCancelled);
            setPanel(w, k, r, 3, QString());
        } else {
            const qint64 ms = start.elapsed();
            const QString count = StatementText::groupedNumber(dict->rowsAffected());
            QString text = QStringLiteral("SQL実行時間 ： ") + StatementText::finalTime(ms) +
                           QStringLiteral("秒") + QStringLiteral("\n\n") + statement + QStringLiteral("\n\n");
            if (dict->warningCode() != 0) {
                dict->setNonBlocking(false);
                text += compileWarningText(w, statement);
            }
            setTextView(w, k, r, text);
            QString done;
            switch (statementType) {
            case 3:
                done = count + QStringLiteral(" 件のレコードをインサートしました。");
                break;
            case 5:
                done = count + QStringLiteral(" 件のレコードを更新しました。");
                break;
            case 9:
                done = count + QStringLiteral(" 件のレコードを削除しました。");
                break;
            default:
                done = QStringLiteral("SQLの実行が完了しました。");
            }
            setPanel(w, k, r, 0, done);
            setPanel(w, k, r, 3, QString());
            if (Settings.AutoCommit && session->inTransaction())
                session->commit();
        }
    }

    // Back to blocking calls; a cancel ends the whole batch.
    dict->setNonBlocking(false);
    if (w->ExecCancelRequested) {
        w->CancelExecution();
        w->enableTrees(true);
        return RunEnd::EndBatch;
    }
    if (ResultTab *tab = w->resultTab(k, r); tab && tab->toolPanel)
        tab->toolPanel->setVisible(true);
    return RunEnd::Next;
}

// Statement type of a statement as DictQuery prepares it; 0 when it does not prepare.
int preparedType(TfmSQLChild *w, const QString &statement)
{
    try {
        w->DictQuery->close();
        w->DictQuery->setSql(statement.trimmed());
        w->DictQuery->prepare();
        return w->DictQuery->statementType();
    } catch (const std::exception &) {
        return 0;
    }
}

void endState(TfmSQLChild *w, int k)
{
    // The user may have switched to another worksheet while this one waited: the main window's
    // commands are that one's, and this worksheet's state is applied when it is active again.
    const bool shown = activeSQLChild() == w;
    const bool inTransaction = sessionInTransaction(w->Session);
    if (shown) {
        setCommand(QStringLiteral("dxCommit"), inTransaction);
        setCommand(QStringLiteral("dxRollback"), inTransaction);
    }

    w->ExecutingSQL = false;
    if (shown)
        w->SetExecutingMenus(0);
    w->enableTrees(true);

    const int results = k < w->Results.size() ? int(w->Results[k].size()) : 0;
    for (int r = 0; r < w->ExecStatements.size() && r < results; ++r)
        w->setResultEditState(k, r, preparedType(w, w->ExecStatements[r]));

    if (shown && !w->ExecStatements.isEmpty() && preparedType(w, w->ExecStatements.first()) == 4) {
        const ResultTab *firstTab = w->resultTab(k, 0);
        OraQuery *first = firstTab ? firstTab->table : nullptr;
        const bool editable = !w->ReadOnlyConnection && first &&
                              first->keyFields().compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0 &&
                              first->recordCount() > 0;
        setCommand(QStringLiteral("dxApplyGrid1"), false, false);
        for (const char *name : {"dxApplyGrid2", "dxAddRec", "dxDelRec", "dxAddCopyRec"})
            setCommand(QString::fromLatin1(name), editable, editable);
    }
    if (shown)
        for (const char *name : {"dxResultToTbl", "dxResultToView"})
            setCommand(QString::fromLatin1(name), !w->ReadOnlyConnection, !w->ReadOnlyConnection);

    if (Settings.Beep1)
        Desktop::beep();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void showResultArea(TfmSQLChild *w, int k)
{
    QWidget *top = w->window();
    top->setUpdatesEnabled(false);
    w->setResultsShown(k, true);
    top->setUpdatesEnabled(true);
}

} // namespace

bool TfmSQLChild::SplitStatements()
{
    QsciScintilla *editor = currentEditor();
    if (!editor)
        return false;
    const QString selected = editor->selectedText().trimmed();
    const QString source = selected.isEmpty() ? editor->text().trimmed() : selected;
    ExecStatements.clear();
    try {
        for (const OraStatement &item : OraScript::split(source)) {
            // Client commands and comments alone are nothing the server should see.
            if (item.kind == OraStatement::Kind::Command)
                continue;
            if (StatementText::hasContent(item.text))
                ExecStatements.append(item.text);
        }
    } catch (const std::exception &e) {
        MessageBoxes::warning(this, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

int TfmSQLChild::GetStatementKind(const QString &text) const
{
    return StatementText::statementKind(text);
}

bool TfmSQLChild::IsEditableSelect(const QString &text)
{
    StatementText::TableRef ref;
    if (!StatementText::editableSelectTable(text, SqlLexer::reservedWords(), LoginUser, &ref))
        return false;
    openDictionaryQuery(dict::objectExists(QStringLiteral("TABLE"), ref.owner, ref.table));
    const bool found = DictQuery->recordCount() > 0;
    DictQuery->close();
    if (found) {
        EditableOwner = ref.owner;
        EditableTable = ref.table;
    }
    return found;
}

void TfmSQLChild::openDictionaryQuery(const dict::DictStatement &statement)
{
    openDictionaryQuery(DictQuery, statement);
}

// The ALL_ form answers for a user who may not read the DBA_ view.
void TfmSQLChild::openDictionaryQuery(OraQuery *query, const dict::DictStatement &statement)
{
    query->close();
    query->setSql(statement.dba);
    try {
        query->open();
    } catch (const OraDbException &) {
        query->close();
        query->setSql(statement.all);
        query->open();
    }
}

QStringList TfmSQLChild::tableColumnNames(const QString &owner, const QString &table)
{
    return tableColumns(DictQuery, owner, table);
}

bool TfmSQLChild::PrepareExecution()
{
    QsciScintilla *editor = currentEditor();
    if (!editor || editor->text().trimmed().isEmpty() || !SplitStatements())
        return false;
    if (ExecStatements.size() > kMaxStatements) {
        MessageBoxes::warning(this, QStringLiteral("一括で実行できるSQL文は") +
                                        QString::number(kMaxStatements) + QStringLiteral("件までです。"));
        return false;
    }
    if (ExecStatements.isEmpty() || ExecStatements.first().isEmpty())
        return false;
    const QString selected = editor->selectedText().trimmed();
    if (ExecStatements.size() > 1 && selected.isEmpty() &&
        MessageBoxes::confirmOkCancel(this, QStringLiteral("全体を実行しますか？")) !=
            MessageBoxes::Answer::Ok)
        return false;
    for (const QString &statement : std::as_const(ExecStatements)) {
        if (GetStatementKind(statement.trimmed()) != 1)
            continue;
        if (MessageBoxes::confirmYesNo(
                this, QStringLiteral("データ定義命令文はロールバックできません。\n実行しますか？"),
                MessageBoxes::Answer::No) != MessageBoxes::Answer::Yes)
            return false;
        break;
    }

    if (Settings.SaveSql && fmSQLHistory && fmSQLHistory->dxHistory) {
        try {
            QTreeWidget *list = fmSQLHistory->dxHistory;
            const QString executed = selected.isEmpty() ? editor->text().trimmed() : selected;
            const StatementText::HistoryEntry entry =
                StatementText::historyEntry(executed, QDateTime::currentDateTime());
            auto sameText = [](QString a, QString b) {
                a.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                b.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                return a.trimmed() == b.trimmed();
            };
            auto add = [&] {
                auto *item = new QTreeWidgetItem;
                item->setText(TfmSQLHistory::dxHName, entry.name);
                item->setText(TfmSQLHistory::dxHTime, entry.time);
                item->setText(TfmSQLHistory::dxHTitle, entry.title);
                item->setText(TfmSQLHistory::dxHType, entry.type);
                item->setText(TfmSQLHistory::dxHBody, entry.body);
                list->insertTopLevelItem(0, item);
            };
            bool renumber = true;
            if (list->topLevelItemCount() == 0) {
                add();
            } else if (!sameText(list->topLevelItem(0)->text(TfmSQLHistory::dxHBody), entry.body)) {
                const int limit = Settings.HistoryCnt.toInt();
                while (list->topLevelItemCount() > 0 && list->topLevelItemCount() + 1 > limit)
                    delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
                add();
            } else {
                QTreeWidgetItem *top = list->topLevelItem(0);
                top->setText(TfmSQLHistory::dxHName, entry.name);
                top->setText(TfmSQLHistory::dxHTime, entry.time);
                top->setText(TfmSQLHistory::dxHType, entry.type);
                renumber = false;
            }
            if (renumber)
                for (int i = 0; i < list->topLevelItemCount(); ++i)
                    list->topLevelItem(i)->setText(TfmSQLHistory::dxHNo, QString::number(i + 1));
            QTreeWidgetItem *top = list->topLevelItem(0);
            const auto mode = list->selectionMode();
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->clearSelection();
            list->setCurrentItem(top);
            top->setSelected(true);
            list->setSelectionMode(mode);
            if (fmSQLHistory->edtSQL)
                fmSQLHistory->edtSQL->setText(top->text(TfmSQLHistory::dxHBody) + QStringLiteral("\r\n"));
        } catch (const std::exception &e) {
            MessageBoxes::warning(this, QString::fromUtf8(e.what()));
            return false;
        }
    }
    if (fmSQLHistory)
        fmSQLHistory->SaveHistory(1);
    return true;
}

void TfmSQLChild::ExecuteSQL()
{
    const int k = currentTabIndex();
    if (k < 0 || !Session || !DictQuery)
        return;
    // The run replaces every result of the SQL tab: edits not yet applied go only
    // when the user lets them, and before anything of the run happens.
    const QsciScintilla *editor = currentEditor();
    if (!PendingSQL.isEmpty() || (editor && !editor->text().trimmed().isEmpty())) {
        for (int r = 0; r < Results.value(k).size(); ++r) {
            const OraQuery *table = Results[k][r].table;
            if (!table || !table->isActive() || (!table->updatesPending() && !table->modified()))
                continue;
            // One question covers every result of the tab.
            if (!ConfirmDiscardResultEdits(k, r, ResultStatusText::kUnappliedEditsRun)) {
                PendingSQL.clear();
                return;
            }
            break;
        }
    }
    if (!PendingSQL.isEmpty()) {
        if (k < TabResultPages.size() && TabResultPages[k] && TabResultPages[k]->count() > 49) {
            PendingSQL.clear();
            MessageBoxes::warning(this, QStringLiteral("これ以上結果タブを作成することは出来ません。"));
            return;
        }
        ExecStatements = QStringList{PendingSQL};
        PendingSQL.clear();
    } else if (!PrepareExecution()) {
        return;
    }

    // No other command while the batch runs; the tab's old results go.
    m_batchRunning = true;
    const QPointer<TfmSQLChild> self(this);
    auto batchEnds = qScopeGuard([self] {
        if (self)
            self->m_batchRunning = false;
    });
    SetExecutingMenus(1);
    enableTrees(false);
    setCommand(QStringLiteral("dxCommit"), false);
    setCommand(QStringLiteral("dxRollback"), false);
    QCoreApplication::processEvents();
    showResultArea(this, k);
    FreeResultTabs(1);
    AddSQLTab(2);

    Batch batch{this, k, false};
    try {
        for (int r = 0; r < ExecStatements.size(); ++r) {
            // The result takes the display condition it was opened with, once.
            ExecResultIndex = r;
            if (ResultTab *tab = resultTab(k, r); tab && !ConditionOwner.isEmpty())
                tab->condition = ConditionObjR{ConditionOwner, ConditionName, ConditionKind};
            ConditionOwner.clear();
            ConditionName.clear();
            ConditionKind.clear();

            // The statement type decides how it runs; one that does not prepare is an error.
            int type = 0;
            try {
                DictQuery->close();
                DictQuery->setSql(ExecStatements[r].trimmed());
                DictQuery->prepare();
                type = DictQuery->statementType();
            } catch (const OraDbException &e) {
                showRunError(this, k, r, ExecStatements[r], e.message(), DictQuery->errorLine(),
                             DictQuery->errorColumn(), true, false);
                if (Settings.ErrorStop)
                    break;
                continue;
            }

            const RunEnd end = type == 4 ? queryRun(batch, r) : nonQueryRun(batch, r, type);
            if (end == RunEnd::EndBatch)
                break;
        }
    } catch (const std::exception &e) {
        CaptureErrors = false;
        ExecutingSQL = false;
        if (DictQuery)
            DictQuery->setNonBlocking(false);
        MessageBoxes::warning(this, QString::fromUtf8(e.what()));
    }

    endState(this, k);
}
