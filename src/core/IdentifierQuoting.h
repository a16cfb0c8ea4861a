#pragma once

#include <QString>

// Whether the identifier must be written in double quotes in generated SQL. Mode 1
// is for names that may hold "@" and "." (database links); any other value is for
// ordinary identifiers.
bool NeedsDoubleQuote(const QString &name, int mode);
