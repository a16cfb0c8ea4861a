#pragma once

// The SYS packages a database comes with: a package heading of their own in DBA_SOURCE (the
// subprograms the tool and common scripts call, with the server's signatures), a native
// body shown wrapped, EXECUTE to PUBLIC and the PUBLIC synonyms the server has. Code names
// them like any other package; a package not among them is simply absent.

#include <QString>

struct sqlite3;

namespace engine::catalog {

// Seeds a file that lacks this release of the packages (a new database, or one made before):
// one look at a marker in q$meta when there is nothing to do.
void ensureBuiltinPackages(sqlite3 *db);

// A body the engine implements natively: it has no source to compile and stays VALID.
bool isBuiltinPackageBody(const QString &owner, const QString &name, const QString &type);

} // namespace engine::catalog
