// Splitting the SQL of a tab into statements, classifying them and running them one
// by one into result tabs.

#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "core/IdentifierQuoting.h"
#include "core/Settings.h"
#include "editor/SqlLexer.h"
#include "oradb/OraQuery.h"
#include "oradb/OraScript.h"
#include "oradb/OraSession.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"
#include "saved/SQLHistory.h"
#include "worksheet/StatementText.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>

using namespace ResultStatusText;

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

ResultStatusBar *statusBar(TfmSQLChild *w, int k, int r)
{
    if (k < 0 || k >= w->ResultStatusBars.size() || r < 0 || r >= w->ResultStatusBars[k].size())
        return nullptr;
    return w->ResultStatusBars[k][r];
}

void setPanel(TfmSQLChild *w, int k, int r, int panel, const QString &text)
{
    if (ResultStatusBar *bar = statusBar(w, k, r))
        bar->setPanelText(panel, text);
}

template <typename T>
T *element(const QList<QList<T *>> &list, int k, int r)
{
    if (k < 0 || k >= list.size() || r < 0 || r >= list[k].size())
        return nullptr;
    return list[k][r];
}

void setTextView(TfmSQLChild *w, int k, int r, const QString &text)
{
    if (QsciScintilla *view = element(w->ResultTextViews, k, r))
        view->setText(text);
}

QString textView(TfmSQLChild *w, int k, int r)
{
    QsciScintilla *view = element(w->ResultTextViews, k, r);
    return view ? view->text() : QString();
}

void showTextViewInFront(TfmSQLChild *w, int k, int r, bool hideGrid)
{
    if (hideGrid) {
        if (ResultGrid *grid = element(w->ResultGrids, k, r)) {
            grid->setVisible(false);
            w->setColumnListShown(k, r, false);
        }
    }
    if (QsciScintilla *view = element(w->ResultTextViews, k, r)) {
        view->setVisible(true);
        view->raise();
    }
}

void setResultCaption(TfmSQLChild *w, int k, int r, bool failed)
{
    if (k < 0 || k >= w->TabResultPages.size() || !w->TabResultPages[k])
        return;
    w->TabResultPages[k]->setTabText(r, QStringLiteral("結果") + QString::number(r + 1) +
                                            (failed ? QStringLiteral(" ×") : QString()));
}

// Waits while the statement works, showing the time since start; false when the user
// cancelled.
void pollExecuting(TfmSQLChild *w, OraQuery *q, int k, int r, const QElapsedTimer &start)
{
    while (q->executing() && !w->ExecCancelRequested) {
        setPanel(w, k, r, 3, StatementText::runningTime(start.elapsed()));
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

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

// Takes a failure that did not reach the error handler (a cancel is not a failure).
void takeUnreportedError(TfmSQLChild *w, OraQuery *q)
{
    if (!w->LastErrorText.isEmpty() || w->ExecCancelRequested)
        return;
    const OraDbError &error = q->lastError();
    if (error.isError() && error.code != 1013)
        w->LastErrorText = error.message;
}

// Errors of the non-blocking statements on DictQuery come back on this thread and
// must reach the application's error handler like those of the result datasets.
void routeDictionaryErrors(OraQuery *dict)
{
    static const char *const routed = "quarnelErrorsRouted";
    if (dict->property(routed).toBool())
        return;
    dict->setProperty(routed, true);
    QObject::connect(dict, &OraQuery::errorOccurred, dict,
                     [](const OraDbError &error) { reportApplicationError(error); });
}

bool sessionInTransaction(OraSession *session)
{
    try {
        return session && session->inTransaction();
    } catch (const std::exception &) {
        return false;
    }
}

// Opens a dictionary query on the DBA_ view, or on the ALL_ view when the user may not
// read the DBA_ one; an error of the second reaches the caller.
void openDictionary(OraQuery *dict, const QString &dbaSql, const QString &allSql)
{
    dict->close();
    dict->setSql(dbaSql);
    try {
        dict->open();
    } catch (const OraDbException &) {
        dict->close();
        dict->setSql(allSql);
        dict->open();
    }
}

// Reads the columns of a table in column order, quoted where needed.
QStringList tableColumns(OraQuery *dict, const QString &owner, const QString &table)
{
    const QString tail = QStringLiteral("WHERE OWNER = ") + StatementText::quotedLiteral(owner) +
                         QStringLiteral(" ") + QStringLiteral("AND TABLE_NAME = ") +
                         StatementText::quotedLiteral(table) + QStringLiteral(" ") +
                         QStringLiteral("ORDER BY COLUMN_ID ");
    openDictionary(dict, QStringLiteral("SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS ") + tail,
                   QStringLiteral("SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS ") + tail);
    QStringList columns;
    for (int i = 0; i < dict->recordCount(); ++i) {
        const QString name = dict->value(i, 0).toString();
        columns.append(NeedsDoubleQuote(name, 0) ? u'"' + name + u'"' : name);
    }
    dict->close();
    return columns;
}

RunEnd queryRun(Batch &b, int r)
{
    TfmSQLChild *w = b.w;
    const int k = b.k;
    OraQuery *q = element(w->ResultTables, k, r);
    if (!q)
        return RunEnd::Next;

    // 1-2: the statement as the user will see it.
    QString statement = StatementText::removeEmptyLines(w->ExecStatements[r]);
    w->ExecStatements[r] = statement;
    setTextView(w, k, r, statement);
    if (QPlainTextEdit *memo = element(w->ResultSQLMemos, k, r))
        memo->setPlainText(statement);
    statement = StatementText::emptyCommentLines(statement);
    w->ExecStatements[r] = statement;

    w->ExecutingSQL = true;

    StatementText::RowIdRewrite rewrite;
    bool editable = false;
    QString sql = statement.trimmed();
    try {
        // 4-5: an editable query carries ROWID as its first column.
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

    // 6-7: open it; the open returns while the server works.
    w->ExecCancelRequested = false;
    sql = StatementText::withoutTrailingSemicolon(sql.trimmed());
    QElapsedTimer start;
    start.start();
    if (k < w->ResultSQL.size() && r < w->ResultSQL[k].size())
        w->ResultSQL[k][r] = sql;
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

    // 8: execution poll.
    pollExecuting(w, q, k, r, start);

    qint64 executionMs = 0;
    QElapsedTimer fetchStart;
    if (!w->ExecCancelRequested) {
        // 9: the statement ran; the rows come.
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
        while (q->fetching() && !w->ExecCancelRequested) {
            setPanel(w, k, r, 3, StatementText::runningTime(start.elapsed()));
            setPanel(w, k, r, 1,
                     QStringLiteral("データ取得 ： ") + StatementText::groupedNumber(q->recordCount()) +
                         QStringLiteral(" レコード"));
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
    }

    // 10
    QCoreApplication::processEvents();
    takeUnreportedError(w, q);
    if (!w->LastErrorText.isEmpty()) {
        w->ExecutingSQL = false;
        showTextViewInFront(w, k, r, true);
        setTextView(w, k, r, kErrorOccurred + QStringLiteral("\n\n") + w->LastErrorText);
        setPanel(w, k, r, 0, kErrorOccurred);
        setPanel(w, k, r, 1, QString());
        setPanel(w, k, r, 2, QString());
        setPanel(w, k, r, 3, QStringLiteral("1 行, 1 列"));
        setResultCaption(w, k, r, true);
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
    if (k < w->SearchColumnIndexes.size() && r < w->SearchColumnIndexes[k].size())
        w->SearchColumnIndexes[k][r] = -1;
    if (QComboBox *combo = element(w->ColumnSearchCombos, k, r)) {
        const QSignalBlocker block(combo);
        combo->model()->sort(0);
        combo->setCurrentIndex(-1);
    }
    if (QsciScintilla *view = element(w->ResultTextViews, k, r))
        view->setVisible(false);
    setPanel(w, k, r, 0,
             StatementText::groupedNumber(q->recordCount()) + QStringLiteral(" 件選択されました。"));
    setPanel(w, k, r, 1, QString());
    if (QWidget *tools = element(w->ResultToolPanels, k, r))
        tools->setVisible(true);

    // 11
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

    // 1-2
    setTextView(w, k, r, statement);
    if (QPlainTextEdit *memo = element(w->ResultSQLMemos, k, r))
        memo->setPlainText(statement);
    if (w->ReadOnlyConnection) {
        setTextView(w, k, r,
                    QStringLiteral("読み取り専用モードで接続している為、SQL文は実行されませんでした。\n\n") +
                        statement);
        return RunEnd::Next;
    }

    // 3-4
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
        // 5.1-5.2: the running time counts from here, the execution time from the send.
        QElapsedTimer firstStart;
        firstStart.start();
        const QString test = StatementText::testText(statement);
        if (!session->inTransaction() &&
            (statementType == 3 || statementType == 5 || statementType == 9 ||
             test.startsWith(QLatin1String("MERGE")) || test.startsWith(QLatin1String("SAVEPOINT"))))
            session->startTransaction();

        // 5.3: data definition commits what is open.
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

        // 5.4
        if (!StatementText::keepsTrailingSemicolon(kind, statementType, test)) {
            statement = StatementText::withoutTrailingSemicolon(statement);
            w->ExecStatements[r] = statement;
        }

        // 5.5-5.6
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

        // 5.7
        pollExecuting(w, dict, k, r, firstStart);

        // 5.8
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
            QElapsedTimer wait;
            wait.start();
            while (dict->executing() && wait.elapsed() < 10000) {
                QCoreApplication::processEvents();
                QThread::msleep(1);
            }
            if (sessionInTransaction(session))
                session->rollback();
            setTextView(w, k, r, statement + kCrLf2);
            setPanel(w, k, r, 0, kCancelled);
            setPanel(w, k, r, 3, QString());
        } else {
            const qint64 ms = start.elapsed();
            setTextView(w, k, r,
                        QStringLiteral("SQL実行時間 ： ") + StatementText::finalTime(ms) +
                            QStringLiteral("秒") + QStringLiteral("\n\n") + statement +
                            QStringLiteral("\n\n"));
            const QString count = StatementText::groupedNumber(dict->rowsAffected());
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

    // 6
    dict->setNonBlocking(false);
    if (w->ExecCancelRequested) {
        w->CancelExecution();
        w->enableTrees(true);
        return RunEnd::EndBatch;
    }
    if (QWidget *tools = element(w->ResultToolPanels, k, r))
        tools->setVisible(true);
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
    const bool inTransaction = sessionInTransaction(w->Session);
    TfmSQLChild::setMainCommand(QStringLiteral("dxCommit"), inTransaction);
    TfmSQLChild::setMainCommand(QStringLiteral("dxRollback"), inTransaction);

    w->ExecutingSQL = false;
    w->SetExecutingMenus(0);
    w->enableTrees(true);

    const int results = k < w->ResultTables.size() ? int(w->ResultTables[k].size()) : 0;
    for (int r = 0; r < w->ExecStatements.size() && r < results; ++r)
        w->setResultEditState(k, r, preparedType(w, w->ExecStatements[r]));

    if (!w->ExecStatements.isEmpty() && preparedType(w, w->ExecStatements.first()) == 4) {
        OraQuery *first = element(w->ResultTables, k, 0);
        const bool editable = !w->ReadOnlyConnection && first &&
                              first->keyFields().compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0 &&
                              first->recordCount() > 0;
        TfmSQLChild::setMainCommand(QStringLiteral("dxApplyGrid1"), false, false);
        for (const char *name : {"dxApplyGrid2", "dxAddRec", "dxDelRec", "dxAddCopyRec"})
            TfmSQLChild::setMainCommand(QString::fromLatin1(name), editable, editable);
    }
    for (const char *name : {"dxResultToTbl", "dxResultToView"})
        TfmSQLChild::setMainCommand(QString::fromLatin1(name), !w->ReadOnlyConnection,
                                    !w->ReadOnlyConnection);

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
    const QString tail =
        QStringLiteral("WHERE OBJECT_TYPE = ") + QStringLiteral("'TABLE'") + QStringLiteral(" ") +
        QStringLiteral("AND OWNER = ") + StatementText::quotedLiteral(ref.owner) + QStringLiteral(" ") +
        QStringLiteral("AND OBJECT_NAME = ") + StatementText::quotedLiteral(ref.table) + QStringLiteral(" ");
    openDictionary(DictQuery, QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS ") + tail,
                   QStringLiteral("SELECT OBJECT_NAME FROM ALL_OBJECTS ") + tail);
    const bool found = DictQuery->recordCount() > 0;
    DictQuery->close();
    if (found) {
        EditableOwner = ref.owner;
        EditableTable = ref.table;
    }
    return found;
}

void TfmSQLChild::openDictionaryQuery(const QString &dbaSql, const QString &allSql)
{
    openDictionary(DictQuery, dbaSql, allSql);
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

    // 3-5
    SetExecutingMenus(1);
    enableTrees(false);
    TfmSQLChild::setMainCommand(QStringLiteral("dxCommit"), false);
    TfmSQLChild::setMainCommand(QStringLiteral("dxRollback"), false);
    QCoreApplication::processEvents();
    showResultArea(this, k);
    FreeResultTabs(1);
    AddSQLTab(2);

    Batch batch{this, k, false};
    try {
        for (int r = 0; r < ExecStatements.size(); ++r) {
            // 6.1
            ExecResultIndex = r;
            if (!ConditionOwner.isEmpty() && k < ResultConditions.size() && r < ResultConditions[k].size())
                ResultConditions[k][r] = ConditionObjR{ConditionOwner, ConditionName, ConditionKind};
            ConditionOwner.clear();
            ConditionName.clear();
            ConditionKind.clear();

            // 6.2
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

            // 6.3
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
