#pragma once

// The dictionary statements of the object search and its column list. Schema, table,
// kind and pattern values are joined in as quoted literals, each followed by a blank.

#include "dictionary/DictStatements.h"

#include <QString>

namespace dict {

// The names the object search offers for one of its kinds (1 "テーブル" to 15
// "データベースリンク", the order of its kind list) in one schema; the name is the
// first field. Any other kind gives empty texts.
DictStatement searchObjectNames(int kindIndex, const QString &schema);

// The column pattern as the server compares it: "*" becomes "%" and "?" becomes "_".
QString columnLikePattern(const QString &typed);
// The comparison of A.COLUMN_NAME with a typed pattern, without a trailing blank:
// LIKE when the pattern holds a wildcard ("%" or "_", typed or made from "*" and
// "?"), "=" otherwise; without caseSensitive both sides in upper case, as in
// "UPPER(A.COLUMN_NAME) LIKE 'EMP%'".
QString columnNameCondition(const QString &typed, bool caseSensitive);

// What the column list asks for: an empty owner or table does not narrow, an empty
// pattern matches every column.
struct ColumnSearch
{
    QString pattern;
    bool caseSensitive = false;
    QString owner;
    QString table;
};
// The table columns matching a search (OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE,
// DATA_LENGTH, DATA_PRECISION and DATA_SCALE with 0 for none, NULLABLE,
// DATA_DEFAULT), ordered by column, owner and table. The window's first search puts
// the pattern's condition first and narrows by owner only; firstSearch keeps that
// order of conditions.
DictStatement columnSearch(const ColumnSearch &search, bool firstSearch = false);
// The owners of tables, and the distinct table names of one owner (empty: of every
// owner), in name order.
DictStatement columnSearchOwners();
DictStatement columnSearchTables(const QString &owner);

} // namespace dict
