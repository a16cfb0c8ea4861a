// Sessions of the data-access layer that a test opens by SID find their databases in the
// test's data folder, as the program's find theirs in its own (set at start-up).
#include "TestHome.h"
#include "oradb/OraSession.h"

namespace {

[[maybe_unused]] const bool dataFolderSet = [] {
    OraSession::setDefaultDataFolder(testDataFolder());
    return true;
}();

} // namespace
