#pragma once

// What a client shows when a CREATE or ALTER ... COMPILE completes with code left INVALID:
// the server client's warning line ("Warning: Procedure created with compilation errors.")
// and then each unit's errors as LINE/COL ERROR rows, as SHOW ERRORS lists them. The
// command-line client and the worksheet both show it; each reads the rows its own way.

#include <QList>
#include <QString>

namespace sqltext {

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

// One row of a unit's errors, as the dictionary shows it.
struct CompileErrorRow
{
    QString line;
    QString column;
    QString text;
};

// The units a CREATE or ALTER statement compiles, read from its text; owner defaults to
// currentSchema. Empty units, and a warning that names no kind, when the text names none.
CompileTarget compileTargetOf(const QString &statement, const QString &currentSchema);

// The heading and rows of one unit's errors ("\nErrors for ...:\n\nLINE/COL ERROR\n..."),
// the owner written only when it is not currentSchema; empty when there are no rows.
QString compileErrorListing(const CompiledUnit &unit, const QList<CompileErrorRow> &rows,
                            const QString &currentSchema);

} // namespace sqltext
