#pragma once

// The debugger window's calls of DBMS_DEBUG, each one block as the window joins its fragments.
// The window sends the texts of debugger/DebugBlocks.h and, for values, the call stack and a
// frame's source, debugger/DebugValueBlocks.h.

#include "debugger/DebugBlocks.h"
#include "debugger/DebugValueBlocks.h"

namespace debuggerblocks {

using namespace debugblocks;

inline constexpr const char *kWatchValue = kGetValue;

} // namespace debuggerblocks
