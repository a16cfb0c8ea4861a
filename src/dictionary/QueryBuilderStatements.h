#pragma once

// The dictionary statements of the query builder's pick lists. Each comes with its
// ALL_ form, the same text on the ALL_ view; names are joined in as quoted literals,
// each clause followed by the one blank the texts keep. The SELECT, WHERE and ORDER
// field lists use tableColumns (column order) and the data-type look-up of the
// generated WHERE part uses columnDataType (DictStatements.h).

#include "dictionary/DictStatements.h"

namespace dict {

// The owner's tables and views by name, without the recycle bin's BIN$ names: the
// table list of a FROM row.
DictStatement queryTablesAndViews(const QString &owner);
// The table's column names in name order: the field lists of a join's ON pairs.
DictStatement tableColumnsByName(const QString &owner, const QString &table);

// The object tree of the query builder: the owner's tables without index-organised
// and nested tables, its views, and a table's or view's columns in column order.
DictStatement queryTreeTables(const QString &owner);
DictStatement queryTreeViews(const QString &owner);
DictStatement queryTreeColumns(const QString &owner, const QString &table);

} // namespace dict
