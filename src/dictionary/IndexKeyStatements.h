#pragma once

// The keys of an index that the dictionary lists as hidden columns (SYS_NC00005$): a
// descending key and an expression. The readers that write an index's key list (the object
// source and the table definition workbook) read these only for an index that has one, and
// write the key as it was written: "A DESC", "UPPER(B)". The index designer does not: it
// creates indexes of plain columns only.

#include "dictionary/DictStatements.h"

#include <QString>

namespace dict {

// COLUMN_POSITION, DESCEND and COLUMN_EXPRESSION of each key of the index, in key order.
DictStatement indexKeyExpressions(const QString &owner, const QString &index);

// Whether a key column name is one of the hidden columns the server makes for a key.
bool isHiddenKeyColumn(const QString &columnName);

// A key as written in CREATE INDEX from its dictionary expression: the server's quotes taken
// off the names that need none ("A" DESC gives A DESC, UPPER("B") gives UPPER(B)).
QString indexKeyText(const QString &expression, const QString &descend);

} // namespace dict
