#pragma once

// The main window's handlers of the compiles, the index rebuild and the table
// maintenance commands (CompileCommands.cpp, MaintenanceCommands.cpp).

#include <exception>
#include <functional>

class TfmSQLChild;

namespace objcmd {

// Sets the handlers of dxCompileView ... dxCompilePkgBody, dxRebuildIndex,
// dxConstEffective, dxConstInvalidity, dxTruncateTbl, dxTblExpand, dxCopyFieldName
// and dxCopyVFieldName.
void registerCompileAndMaintenanceCommands();

// Runs a command with the errors it does not catch itself (a dictionary read whose
// ALL_ form raises as well) reported as the application reports them.
void runMaintenanceGuarded(TfmSQLChild *w, const std::function<void()> &command);

} // namespace objcmd
