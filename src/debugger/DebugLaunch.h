#pragma once

// The main window's debug commands, all "デバッグ実行": dxDebug debugs a statement typed in the
// debugger window; dxDebugFunc, dxDebugProc, dxDebugPkg and dxDebugPkgBody debug the stored
// unit focused in the object tree. Each sets the active worksheet's DebugTargetKind and calls
// its StartDebugRun (debugger/SQLChildDebug.cpp).

#include <QStringList>

#include <functional>

class TfmSQLChild;

namespace DebugLaunch {

void registerCommands();

// Opens the debugger window for the worksheet with a stored unit's block and call line (none
// for a typed statement) and returns when it has closed. Empty: the debugger window itself;
// tests of the launch put a recorder here.
using WindowOpener = std::function<void(TfmSQLChild *worksheet, const QStringList &block, int callLine)>;
extern WindowOpener windowOpener;

} // namespace DebugLaunch
