#pragma once

// What EXPLAIN PLAN has SQLite plan, and the names of what its plan reads.

#include "engine/translate/Translator.h"

struct sqlite3;

namespace engine::exec {

// The statement with each view it reads written out as the view's query: SQLite then shows the
// view's own tables. Every translation names its sources s1, s2, ..., a view's query as much as the
// statement, so the names inside a view are made its own, and each is added to the translation's
// sources (a view written out also under the name of its query, which a plan reads when the view
// is not merged). Views are written out to a bounded depth and number; sql is empty when the
// statement reads no view or its views could not be written out.
struct PlanStatement
{
    QString sql;
    Translation translation;
};
PlanStatement planStatement(sqlite3 *db, const Translation &translation);

// The catalog's identity of an SQLite index: its owner and name, whether it is unique and its
// number of columns.
PlanIndex planIndex(sqlite3 *db, const QString &sqliteIndexName);

} // namespace engine::exec
