#pragma once

// The SELECT statement of the query builder's grids. Identifiers are written as the
// grids hold them, in double quotes where NeedsDoubleQuote asks for them; WHERE
// values go through the display conditions' comparison writer, by the column's data
// type, which an injected look-up gives.

#include "querybuilder/QueryModel.h"

#include <QString>

#include <functional>

namespace qb {

// A column's DATA_TYPE, or empty when the dictionary has no row for it. Errors are
// thrown and stop the build.
using DataTypeLookup =
    std::function<QString(const QString &schema, const QString &table, const QString &column)>;

// The statement of query. addAlias: the AddAlias option (with fewer than two FROM
// rows no qualifier is written). lookup: empty while no worksheet is open; the
// values are then written as string literals.
QString BuildQuerySQL(const Query &query, bool addAlias, const DataTypeLookup &lookup);

// piece (a grouped row's text so far: its "(" and its own condition) followed by
// the conditions of all the row's descendants, each with its connector, and the
// closing parentheses. singleTable: no qualifiers (AddAlias with one FROM row).
QString BuildQueryWhereGroup(const WhereRow &row, const QString &piece, bool singleTable,
                             const DataTypeLookup &lookup);

} // namespace qb
