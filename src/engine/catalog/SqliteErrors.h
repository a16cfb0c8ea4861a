#pragma once

// The one way an SQLite failure reaches a user: as the Oracle error for the same condition.
// SQLite's own text names the engine's storage (main.T73012, q$...), so it never shows.

#include "engine/OraError.h"

#include <QString>

struct sqlite3;

namespace engine {

// The Oracle error for an SQLite result code and message. Errors the engine raised itself
// inside SQLite ("ORA-nnnnn: ...") pass through unchanged.
OraError sqliteFailure(sqlite3 *db, int rc, const QString &message, Language language);

[[noreturn]] void throwSqliteFailure(sqlite3 *db, int rc, const QString &message);

} // namespace engine
