#pragma once

// What the client prints when a CREATE or ALTER ... COMPILE completes with code left
// INVALID: the warning line and the unit's errors (sqltext/CompileWarning.h), read through
// the client's own session.

#include <QString>

namespace engine {
class Session;
}

namespace cli {

// The warning line and the error rows of the units, read through the session.
QString compileWarningReport(engine::Session &session, const QString &statement);

} // namespace cli
