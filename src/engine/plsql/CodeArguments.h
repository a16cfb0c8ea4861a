#pragma once

// What DBA_PROCEDURES and DBA_ARGUMENTS list of a compiled unit, in the release's form: a row
// per subprogram and overload, and per argument a row at DATA_LEVEL 0 followed by the rows of
// its record fields, collection element or object attributes, each level deeper.

#include "engine/plsql/PlsqlAst.h"

struct sqlite3;

namespace engine::catalog {

// The columns of q$arguments a file made before lengths were kept lacks.
void ensureArgumentColumns(sqlite3 *db);

// Replaces the unit's rows of q$procedures and q$arguments. unit may be null (a unit that did
// not parse still has its own row).
void recordCodeSubprograms(sqlite3 *db, qint64 objectId, const QString &owner, const QString &name,
                           const QString &type, const plsql::Unit *unit);

// Whether every function of the name in the unit (a package's member when member is set) has an
// OUT or IN OUT parameter, which SQL cannot give it (ORA-06572); false when there is none.
bool functionHasOutArguments(sqlite3 *db, qint64 objectId, const QString &member);

} // namespace engine::catalog
