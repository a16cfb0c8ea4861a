#pragma once

// What the client prints when a CREATE or ALTER ... COMPILE completes with code left
// INVALID: the server client's warning line ("Warning: Procedure created with compilation
// errors.") and then the unit's errors as LINE/COL ERROR rows, as SHOW ERRORS lists them.

#include <QList>
#include <QString>

namespace engine {
class Session;
}

namespace cli {

struct CompiledUnit
{
    QString type; // as ALL_ERRORS names it: "PROCEDURE", "PACKAGE BODY", "VIEW", ...
    QString owner;
    QString name;
};

struct CompileTarget
{
    QString warning;           // the whole warning line
    QList<CompiledUnit> units; // whose errors follow, in this order
};

// The units a CREATE or ALTER statement compiles, read from its text; owner defaults to
// currentSchema. Empty units when the text names none.
CompileTarget compileTargetOf(const QString &statement, const QString &currentSchema);

// The warning line and the error rows of the units, read through the session.
QString compileWarningReport(engine::Session &session, const QString &statement);

} // namespace cli
