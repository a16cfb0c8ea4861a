#pragma once

// The main window's handlers of the user account commands (dxLockOff, dxLockOn,
// dxPassInvalidity) and of the object-name lists (dxSaveTblName ...
// dxSaveProfileName; the three type lists write TypeKind first).

namespace objcmd {

void registerAccountAndNameListCommands();

} // namespace objcmd
