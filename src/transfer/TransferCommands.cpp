// The launchers of the table export, import and dump-export dialogs, worksheet
// operations that the object commands call, and their main-window commands.

#include "transfer/TransferCommands.h"

#include "app/SQLMain.h"
#include "dictionary/DictStatements.h"
#include "oradb/OraQuery.h"
#include "platform/MessageBoxes.h"
#include "transfer/ExportDmp.h"
#include "transfer/TableExport.h"
#include "transfer/TableImport.h"
#include "transfer/TransferRules.h"
#include "transfer/TransferTexts.h"
#include "worksheet/SQLChild.h"

#include <QApplication>

void TfmSQLChild::ShowTableImport()
{
    // The shared DictQuery is closed before the message box or the dialog opens, so its next user
    // finds it free.
    openDictionaryQuery(dict::tableExists(SelectedSchema, SelectedObject));
    const bool exists = DictQuery->recordCount() > 0;
    DictQuery->close();
    if (!exists) {
        MessageBoxes::warning(this, TransferTexts::tableMissing(SelectedSchema, SelectedObject));
        return;
    }
    // fmTableImport is a QPointer, so deleting it is harmless when no dialog exists, and it turns
    // null once the dialog is gone.
    delete fmTableImport;
    fmTableImport = new TfmTableImport(this);
    fmTableImport->exec();
    delete fmTableImport;
}

void TfmSQLChild::ShowTableExport()
{
    DictQuery->close();
    DictQuery->setSql(Transfer::launcherCountStatement(SelectedSchema, SelectedObject));
    DictQuery->open();
    // The count arrives as text; an empty result or text that is not a whole number gives 0, which
    // ends in the no-records message.
    const qint64 count = DictQuery->recordCount() > 0 ? DictQuery->displayText(0, 0).toLongLong() : 0;
    DictQuery->close();
    if (count < 1) {
        MessageBoxes::information(this, TransferTexts::noRecords());
        return;
    }
    delete fmTableExport;
    fmTableExport = new TfmTableExport(this);
    fmTableExport->exec();
    delete fmTableExport;
}

void TfmSQLChild::ShowExportDmp()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // This launcher keeps its dialog after exec() returns, so the previous instance is removed
    // here, before the next one is built.
    delete fmExportDmp;
    fmExportDmp = new TfmExportDmp(this);
    // The wait cursor covers only the construction. It has to be restored before exec(), which
    // blocks until the dialog closes.
    QApplication::restoreOverrideCursor();
    fmExportDmp->exec();
}

namespace TransferCommands {

void registerCommands()
{
    // Without a main window nothing is registered, so this must be called after fmSQLMain has been
    // created.
    if (!fmSQLMain)
        return;
    const auto on = &TfmSQLChild::forActiveChild;
    fmSQLMain->setCommandHandler(QStringLiteral("dxTableImport"),
                                 on([](TfmSQLChild *c) { c->ShowTableImport(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxTableExport"),
                                 on([](TfmSQLChild *c) { c->ShowTableExport(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxExportDmp"),
                                 on([](TfmSQLChild *c) { c->ShowExportDmp(); }));
}

} // namespace TransferCommands
