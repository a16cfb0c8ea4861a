// The table and user definition documents as worksheet operations: the checks, the
// dialogs, the wait box and the messages around the writers of this folder.

#include "definition/DefinitionBooks.h"

#include "app/FileChooser.h"
#include "app/SQLMain.h"
#include "core/Settings.h"
#include "definition/TableDefinitionWriter.h"
#include "definition/TableSelect2.h"
#include "definition/UserDefinitionWriter.h"
#include "dictionary/DefinitionStatements.h"
#include "dictionary/DictStatements.h"
#include "objcmd/DictReader.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"
#include "worksheet/WaitMsg.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Heads the message when the writer itself fails; kTableBookFailed heads those of the file check
// that runs before anything is written.
const QString kTableFailed = QStringLiteral("テーブル定義の出力に失敗しました。");
const QString kTableBookFailed = QStringLiteral("テーブル定義書の出力に失敗しました。");
const QString kUserBookFailed = QStringLiteral("ユーザー定義書の出力に失敗しました。");

// The file check of both documents: the .xlsx form only, and a file that can be
// replaced. False after its warning.
bool checkTarget(QWidget *parent, const QString &path, const QString &failed)
{
    // The form is checked first, so the lock test runs just for a path that has the workbook form.
    if (!definition::isWorkbookPath(path)) {
        MessageBoxes::warning(parent, failed + u'\n' + definition::workbookOnlyText());
        return false;
    }
    // An empty error text means the file can be replaced; otherwise the text becomes the first
    // line of the warning.
    if (const QString error = definition::lockedFileError(path); !error.isEmpty()) {
        MessageBoxes::warning(parent,
                              error + u'\n' + failed + u'\n' +
                                  QStringLiteral("指定されたファイルが編集中でないか確認してください。"));
        return false;
    }
    return true;
}

// Returns the chosen path; the callers take an empty one as a cancelled dialog and stop without a
// message.
QString chooseWorkbook(QWidget *parent, const QString &title, const QString &fileName)
{
    FileChooser::Request request;
    request.save = true;
    request.title = title;
    request.filter = QStringLiteral("Excel ブック （*.xlsx）|*.xlsx");
    request.defaultSuffix = QStringLiteral("xlsx");
    request.fileName = definition::proposedFileName(fileName);
    return FileChooser::choose(parent, request);
}

} // namespace

// Raises the flag before closing the query, and copes with a worksheet that has no dictionary
// query yet. The open hook of the table document calls it once the wait box is cancelled.
void TfmSQLChild::CancelDictionaryQuery()
{
    ExecCancelRequested = true;
    if (DictQuery)
        DictQuery->close();
}

// Mode 0 writes the tables picked in the selection dialog, with a wait box and database queries;
// mode 1 writes the blank template to a path asked for here. Both meet at the checks of
// TeigiFilePath.
void TfmSQLChild::WriteTableDefinitionBook(int mode)
{
    if (mode == 0) {
        const QTreeWidgetItem *node = dxObjTree ? dxObjTree->currentItem() : nullptr;
        if (!node || node->text(dxObjType) != QLatin1String("TABLE"))
            return;
        const int level = objTreeLevel(node);
        // At any level but 1 the node is taken as a table whose grandparent carries the owner, and
        // the dictionary is asked whether it still exists. A level 1 node goes straight to the
        // dialog.
        if (level != 1) {
            const QTreeWidgetItem *schemaNode = node->parent() ? node->parent()->parent() : nullptr;
            const QString owner = schemaNode ? schemaNode->text(dxObjName) : QString();
            const QString table = node->text(dxObjName);
            openDictionaryQuery(dict::tableExists(owner, table));
            // The count is read before the query is closed, since DictQuery is shared with the
            // later steps.
            const bool found = DictQuery->recordCount() > 0;
            DictQuery->close();
            if (!found) {
                MessageBoxes::warning(
                    this, QStringLiteral("テーブル\"%1\".\"%2\"は存在しません。").arg(owner, table));
                return;
            }
        }
        // The result of exec is not looked at: the choice comes back through TeigiTables, so the
        // list must be emptied first or the tables of an earlier run would pass for a new choice.
        TeigiTables.clear();
        {
            TfmTableSelect2 dialog(this);
            dialog.exec();
        }
        if (TeigiTables.isEmpty())
            return;
        definition::nameTableSheets(TeigiTables);
    } else {
        ExcelVersion = QStringLiteral("16.0");
        const QString path = chooseWorkbook(this, QStringLiteral("テーブル定義書を出力 - 保存先"),
                                            QStringLiteral("テーブル定義書"));
        if (path.isEmpty())
            return;
        TeigiFilePath = path;
    }
    // In mode 0 nothing here asks for a path; if it is still empty after the dialog, the run ends
    // silently.
    if (TeigiFilePath.isEmpty())
        return;
    if (!checkTarget(this, TeigiFilePath, kTableBookFailed))
        return;
    // A request left over from an earlier, cancelled run would stop this one at its first hook.
    WaitCancelRequested = false;
    // Taken once, so the whole document carries a single time however long the writing lasts.
    const QDateTime now = QDateTime::currentDateTime();

    // The template needs no table data, hence neither queries nor a wait box. The inner block ends
    // the wait cursor before a message opens.
    if (mode == 1) {
        definition::DocumentResult result;
        {
            Desktop::WaitCursor wait;
            result = definition::writeBlankDocument(TeigiFilePath, now);
        }
        if (Settings.Beep1)
            Desktop::beep();
        if (result.outcome == definition::DocumentOutcome::Failed)
            MessageBoxes::warning(this, kTableFailed + u'\n' + result.error);
        else
            MessageBoxes::information(this, QStringLiteral("テーブル定義書を出力しました。"));
        return;
    }

    // The values are matched by position: constraints, indexes, cover. The same options also size
    // the progress bar, which keeps its maximum in step with the parts written.
    const definition::TableDocumentOptions options{Settings.PrnConstraint, Settings.PrnIndex,
                                                   Settings.TeigiCover};
    // The hooks process events while the document is written, so without this the user could start
    // another command on the worksheet in the middle of the run.
    setEnabled(false);
    // A window of the main window: the worksheet is disabled and the cancel button
    // must stay usable.
    auto *box = new TfmWaitMsg(window());
    box->pbWait->setMinimum(0);
    box->pbWait->setMaximum(definition::progressMaximum(int(TeigiTables.size()), options));
    box->pbWait->setValue(0);
    // The list has at least one table here: mode 0 returned on an empty one and mode 1 has already
    // finished.
    box->Label1->setText(TeigiTables.first().Owner + u'.' + TeigiTables.first().TableName);
    box->Label2->setText(QStringLiteral("テーブル定義書を出力しています。"));
    box->show();
    QApplication::processEvents();

    OraQuery aux(Session);
    aux.setParamCheck(false);
    // The hooks hold the box pointer, so none of them may be called once the box is deleted after
    // the writer returns.
    definition::TableDocumentHooks hooks;
    // Events are processed first so that a click on cancel is noticed before the next statement is
    // sent. After a cancel the query is not opened; the hook returns nothing, so it is the step
    // hook that tells the writer to stop.
    hooks.open = [this](OraQuery *query, const dict::DictStatement &statement) {
        QApplication::processEvents();
        if (WaitCancelRequested) {
            CancelDictionaryQuery();
            return;
        }
        openDictionaryQuery(query, statement);
    };
    // False asks the writer to stop. The flag is read again after the events, as the click may
    // arrive during that very call.
    hooks.step = [this, box] {
        box->pbWait->setValue(box->pbWait->value() + 1);
        if (WaitCancelRequested)
            return false;
        QApplication::processEvents();
        return !WaitCancelRequested;
    };
    hooks.tableStarted = [box](const TeigiTblR &table) {
        box->Label1->setText(table.Owner + u'.' + table.TableName);
        QApplication::processEvents();
    };
    // The cover belongs to no single table, so the label with the table name is hidden.
    hooks.coverStarted = [box] {
        box->Label2->setText(QStringLiteral("定義書の表紙を出力しています。"));
        box->Label1->hide();
        QApplication::processEvents();
    };
    const definition::DocumentResult result =
        definition::writeTableDocument(DictQuery, &aux, TeigiTables, options, TeigiFilePath, hooks, now);
    // The box goes and the worksheet is enabled again whatever the outcome, before any message is
    // shown.
    box->hide();
    delete box;
    setEnabled(true);
    setFocus();
    if (Settings.Beep1)
        Desktop::beep();
    QApplication::processEvents();
    // A cancelled run ends without a message, a failed one shows the writer's error, and a saved
    // one goes on to open the workbook.
    switch (result.outcome) {
    case definition::DocumentOutcome::Cancelled:
        return;
    case definition::DocumentOutcome::Failed:
        MessageBoxes::warning(this, kTableFailed + u'\n' + result.error);
        return;
    case definition::DocumentOutcome::Saved:
        break;
    }
    bool opened = false;
    {
        Desktop::WaitCursor wait;
        opened = Desktop::openUrl(QUrl::fromLocalFile(TeigiFilePath));
    }
    // The workbook is complete even when no program opens it: say where it is.
    if (!opened)
        MessageBoxes::information(this, definition::writtenButNotOpenedText(TeigiFilePath));
}

// Writes the document of the user selected in the security tree, after checking that the tree has
// entries, that the session may read the dictionary and that a node is current.
void TfmSQLChild::WriteUserDefinitionBook()
{
    if (!dxSecurity || dxSecurity->topLevelItemCount() == 0)
        return;
    if (!objcmd::hasSystemPrivilege(DictQuery, QStringLiteral("SELECT ANY DICTIONARY"))) {
        MessageBoxes::warning(this, QStringLiteral("ディクショナリ参照権限が不足しています。"));
        return;
    }
    const QTreeWidgetItem *node = dxSecurity->currentItem();
    if (!node)
        return;
    SelectedUser = node->text(0);
    ExcelVersion = QStringLiteral("16.0");
    const QString path = chooseWorkbook(this, QStringLiteral("ユーザー定義を出力 - 保存先"), SelectedUser);
    if (path.isEmpty())
        return;
    // The checks are those of checkTarget, but the failure line comes first here and the hint
    // about a file being edited is left out.
    if (!definition::isWorkbookPath(path)) {
        MessageBoxes::warning(this, kUserBookFailed + u'\n' + definition::workbookOnlyText());
        return;
    }
    if (const QString error = definition::lockedFileError(path); !error.isEmpty()) {
        MessageBoxes::warning(this, kUserBookFailed + u'\n' + error);
        return;
    }
    // Reset before the run because the writer receives its address and may change it.
    UserFormLoaded = false;
    EditorMode = 3;
    definition::DocumentResult result;
    {
        // The block limits both the wait cursor and the query to the writing. No hooks are passed,
        // so this document offers no cancel.
        Desktop::WaitCursor wait;
        OraQuery query(Session);
        query.setParamCheck(false);
        result = definition::writeUserDocument(&query, SelectedUser, path, QDateTime::currentDateTime(),
                                               &UserFormLoaded);
    }
    if (result.outcome == definition::DocumentOutcome::Failed) {
        MessageBoxes::warning(this, kUserBookFailed + u'\n' + result.error);
        return;
    }
    if (Settings.Beep1)
        Desktop::beep();
    MessageBoxes::information(this, QStringLiteral("ユーザー定義書を出力しました。"));
}

namespace DefinitionBooks {

// Must run after the main window exists; without it no command is registered.
void registerCommands()
{
    if (!fmSQLMain)
        return;
    // Wraps each handler so that it receives the active worksheet as its argument.
    const auto on = &TfmSQLChild::forActiveChild;
    fmSQLMain->setCommandHandler(QStringLiteral("dxTableTeigi"), on([](TfmSQLChild *c) {
                                     // A path kept from an earlier document would otherwise get
                                     // past the empty-path check and be written again.
                                     c->TeigiFilePath.clear();
                                     c->WriteTableDefinitionBook(0);
                                 }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxTeigiBlank"), on([](TfmSQLChild *c) {
                                     c->TeigiFilePath.clear();
                                     c->WriteTableDefinitionBook(1);
                                 }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxUserTeigi"),
                                 on([](TfmSQLChild *c) { c->WriteUserDefinitionBook(); }));
}

} // namespace DefinitionBooks
