// The debug launch, a worksheet operation: the checks of the server and the user's privileges,
// and for a stored unit its debug information, its parameters, their values and the block that
// calls it; then the debugger window. Defined here, beside the debugger, since the worksheet
// may not include it.

#include "app/SQLMain.h"
#include "core/ApplicationErrors.h"
#include "debugger/Debug.h"
#include "debugger/DebugLaunch.h"
#include "debugger/DebugParams.h"
#include "debugger/InputParam.h"
#include "dictionary/DebugLaunchStatements.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <QLabel>
#include <QTreeWidget>

namespace DebugLaunch {
// While this is empty, openDebugWindow goes to TfmDebug::openFor; setting it redirects each launch
// made here.
WindowOpener windowOpener;
} // namespace DebugLaunch

namespace {

namespace texts = debugger::launchtexts;

// The kind column of the focused object-tree node.
QString focusedKind(const TfmSQLChild *ws)
{
    const QTreeWidgetItem *node = ws->dxObjTree ? ws->dxObjTree->currentItem() : nullptr;
    return node ? node->text(TfmSQLChild::dxObjType) : QString();
}

// Must follow the same rule as TfmInputParam::isPackage: this one decides which arguments are
// loaded, the other whether the dialog reports a chosen subprogram.
bool isPackageKind(const QString &kind)
{
    return kind != QLatin1String("PROCEDURE") && kind != QLatin1String("FUNCTION");
}

// The DEBUGINFO the probe knows of the unit; empty without a row.
QString debugInfo(OraQuery *query, const QString &owner, const QString &name, const QString &kind)
{
    // The query is shared between the steps of a launch, so it is closed before the new statement
    // and again once the text has been copied out.
    query->close();
    query->setSql(dict::unitDebugInfo(owner, name, kind));
    query->open();
    const QString info = query->recordCount() > 0 ? query->displayText(0, 0) : QString();
    query->close();
    return info;
}

QList<debugger::ArgumentRow> arguments(OraQuery *query, const QString &sql)
{
    query->close();
    query->setSql(sql);
    query->open();
    const QList<debugger::ArgumentRow> rows = readArgumentRows(query);
    query->close();
    return rows;
}

// Expects an opened query and leaves closing it to the caller.
QList<debugger::Subprogram> subprograms(OraQuery *query)
{
    const int name = query->fieldIndex(QStringLiteral("PROCEDURE_NAME"));
    const int overload = query->fieldIndex(QStringLiteral("OVERLOAD"));
    query->fetchRemaining();
    QList<debugger::Subprogram> out;
    for (int r = 0; r < query->recordCount(); ++r) {
        debugger::Subprogram s{query->displayText(r, name),
                               overload < 0 ? QString() : query->displayText(r, overload)};
        // Rows without a subprogram name are dropped. If no others exist the list is empty, and
        // StartDebugRun reports that there are no subprograms.
        if (!s.name.isEmpty())
            out.append(s);
    }
    return out;
}

// The defaults, an empty block and line -1, open the debugger without a prepared call.
void openDebugWindow(TfmSQLChild *ws, const QStringList &block = {}, int callLine = -1)
{
    if (DebugLaunch::windowOpener)
        DebugLaunch::windowOpener(ws, block, callLine);
    else
        TfmDebug::openFor(ws, block, callLine);
}

} // namespace

// Runs the checks from general to specific, and each failed one ends the launch before a window
// opens. Database errors from any step arrive in the single handler at the end.
void TfmSQLChild::StartDebugRun()
{
    try {
        openDictionaryQuery(dict::debugPackagePresent());
        // The result is saved before the close, because DictQuery is needed again by the steps
        // below.
        const bool present = DictQuery->recordCount() > 0;
        DictQuery->close();
        if (!present) {
            MessageBoxes::warning(this, texts::noDebugPackage());
            return;
        }
        // Kept for the user's own units too: the debug session needs them all the same.
        for (const QString &privilege : texts::requiredPrivileges()) {
            // There are three outcomes: no value ends the launch without a further message here,
            // false warns and ends it, and true goes on to the next privilege.
            const std::optional<bool> held = holdsPrivilege(privilege);
            if (!held)
                return;
            if (!*held) {
                MessageBoxes::warning(this, texts::insufficientPrivilege());
                return;
            }
        }
        // Kind 0 is set by the dxDebug command and needs no stored unit, so the object checks are
        // skipped.
        if (DebugTargetKind == 0) {
            openDebugWindow(this);
            return;
        }

        const QString owner = SelectedSchema;
        const QString name = SelectedObject;
        const QString kind = focusedKind(this);
        const bool package = isPackageKind(kind);
        // Only an explicit "F" stops the launch; an empty answer, meaning no row was found, lets
        // it continue.
        if (debugInfo(DictQuery, owner, name, kind) == QLatin1String("F")) {
            MessageBoxes::warning(this, texts::noDebugInfo());
            return;
        }
        QList<debugger::Subprogram> list;
        QList<debugger::ArgumentRow> rows;
        if (!package) {
            rows = arguments(DictQuery, dict::unitArguments(owner, name));
        } else {
            openDictionaryQuery(dict::packageSubprograms(owner, name));
            list = subprograms(DictQuery);
            DictQuery->close();
            if (list.isEmpty()) {
                MessageBoxes::warning(this, texts::noSubprograms());
                return;
            }
            // The first subprogram's arguments are loaded because setSubprograms also preselects
            // the first entry, which keeps grid and combo box in step.
            rows = arguments(
                DictQuery, dict::subprogramArguments(owner, name, list.first().name, list.first().overload));
        }
        if (debugger::firstNonScalarArgument(rows) >= 0) {
            MessageBoxes::warning(this, texts::nonScalarParameter());
            return;
        }

        DebugCallLine = 0;
        // Removes a dialog left from an earlier launch; deleting a null pointer is harmless.
        delete fmInputParam;
        auto *dialog = new TfmInputParam(this);
        // Replaces what the constructor copied with the values the checks above used, so dialog
        // and checks refer to the same unit.
        dialog->ParamOwner = owner;
        dialog->ParamObject = name;
        dialog->ParamObjectKind = kind;
        dialog->Label1->setText(QStringLiteral("オブジェクト名 ： ") + owner + QStringLiteral(".") + name);
        if (package)
            dialog->setSubprograms(list);
        else
            dialog->hideSubprogramChoice();
        const QList<debugger::ParamRow> grid = debugger::gridRows(rows);
        dialog->setRows(grid);
        // dxStartClick appends to this list, so leftover lines would end up in front of the new
        // block.
        DebugBlock.clear();
        // With no parameters there is nothing to enter: the dialog is deleted without being shown,
        // and plainCallBlock supplies the block and call line that dxStartClick would otherwise
        // provide.
        if (grid.isEmpty()) {
            delete dialog;
            const debugger::DebugBlockText block =
                debugger::plainCallBlock(owner, name, package ? list.first().name : QString());
            DebugBlock = block.lines;
            DebugCallLine = block.callLine;
        } else {
            // exec returns only after the dialog has ended. On acceptance dxStartClick has already
            // filled DebugBlock and DebugCallLine, so the dialog can be deleted before they are
            // used.
            const int answer = dialog->exec();
            delete dialog;
            if (answer != QDialog::Accepted) {
                DebugBlock.clear();
                return;
            }
        }
        // The block moves to a local copy and the member is emptied before the window opens, so no
        // lines remain for a later launch.
        const QStringList block = DebugBlock;
        DebugBlock.clear();
        openDebugWindow(this, block, DebugCallLine);
    } catch (const OraDbException &e) {
        DictQuery->close();
        reportApplicationError(e.error());
    }
}

namespace DebugLaunch {

// Does nothing without a main window. The handlers go through forActiveChild, which supplies the
// worksheet they act on.
void registerCommands()
{
    if (!fmSQLMain)
        return;
    const auto on = &TfmSQLChild::forActiveChild;
    fmSQLMain->setCommandHandler(QStringLiteral("dxDebug"), on([](TfmSQLChild *c) {
                                     c->DebugTargetKind = 0;
                                     c->StartDebugRun();
                                 }));
    // The four commands share one handler: kind 1 only says that a stored unit is meant, and
    // StartDebugRun takes the actual kind from the focused tree node. DebugTargetKind must be set
    // before that call.
    for (const char *command : {"dxDebugFunc", "dxDebugProc", "dxDebugPkg", "dxDebugPkgBody"}) {
        fmSQLMain->setCommandHandler(QString::fromLatin1(command), on([](TfmSQLChild *c) {
                                         c->DebugTargetKind = 1;
                                         c->StartDebugRun();
                                     }));
    }
}

} // namespace DebugLaunch
