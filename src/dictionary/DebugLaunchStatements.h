#pragma once

// The dictionary statements of the debug launch, in the manner of DictStatements.h: names
// joined as quoted literals, the blank after each piece kept.

#include "dictionary/DictStatements.h"

namespace dict {

// A row when the server offers the DBMS_DEBUG package.
DictStatement debugPackagePresent();
// DEBUGINFO ("T" or "F") of a stored unit; no row when the probe does not know it. kind is
// the unit's object type: "PROCEDURE", "FUNCTION", "PACKAGE" or "PACKAGE BODY".
QString unitDebugInfo(const QString &owner, const QString &name, const QString &kind);
// Every argument row of a stand-alone procedure or function in SEQUENCE order; a packaged
// subprogram of the same owner and name is not one of them.
QString unitArguments(const QString &owner, const QString &name);
// PROCEDURE_NAME and OVERLOAD of every subprogram of a package, one row per overload, in
// name order; the package's own row (no PROCEDURE_NAME) is left out.
DictStatement packageSubprograms(const QString &owner, const QString &package);
// Every argument row of one subprogram of a package in SEQUENCE order; overload is its
// OVERLOAD, empty for a subprogram that is not overloaded.
QString subprogramArguments(const QString &owner, const QString &package, const QString &subprogram,
                            const QString &overload);

} // namespace dict
