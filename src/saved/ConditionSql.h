#pragma once

#include "saved/ConditionTree.h"

#include <QString>

#include <functional>

class OraQuery;

// The SELECT statement of one display-conditions tab: the condition tree becomes the
// WHERE part, the sort list the ORDER BY part. Comparison values are written as
// numbers or as string literals by the column's data type, which an injected look-up
// gives, so the text builders run without a database.
namespace ConditionSql {

// A column's DATA_TYPE, or empty when the object has no column of that name. Errors
// of the dictionary are thrown and stop the build.
using DataTypeLookup = std::function<QString(const QString &column)>;

// Leading and trailing blanks and control characters removed.
QString trimValue(const QString &value);

// One comparison, shared by the query builder's WHERE grid: fieldPart (the field as
// written, qualified and quoted by the caller) and
// - IS NULL / IS NOT NULL: its description; value and data type are not used;
// - "NUMBER" or "FLOAT": the operator and the trimmed value unquoted;
// - any other data type, or none: the operator and the trimmed value as a string
//   literal; LIKE (never NOT LIKE) adds "%" when the untrimmed value holds neither
//   "%" nor "_".
// An operator cell without a code is written " = ".
QString comparison(const QString &fieldPart, const QString &op, const QString &value,
                   const QString &dataType);

// The object as the "FROM " line's next line holds it: owner and name each quoted on
// its own where needed.
QString objectText(const QString &owner, const QString &object);

// A row's comparison with the look-up made for it (none for IS NULL / IS NOT NULL).
// Empty when the row's field is empty: such a row writes nothing.
QString rowComparison(const Conditions::ConditionRow &row, const DataTypeLookup &lookup);

// piece (the row's text so far, beginning with "(") followed by the row's
// sub-conditions, each with its connector, and ")". Sub-conditions that write nothing
// leave out their connector too; with an empty piece the first written one takes no
// connector.
QString BuildConditionGroup(const Conditions::ConditionRow &row, const QString &piece,
                            const DataTypeLookup &lookup);

// The statement of a tab. Rows whose field is empty contribute nothing, nor does
// their connector; a field naming no column is written with its operator and the
// value as a string literal (the server then names the unknown column). The object
// always stands alone on the line after "FROM ". nullsColumnVisible: whether the
// null-display column takes part (" NULLS LAST"); hidden in every tab of the dialog.
QString BuildConditionSQL(const QString &owner, const QString &object, const Conditions::TabContent &tab,
                          const DataTypeLookup &lookup, bool nullsColumnVisible = false);

// The data type of the object's column from the dictionary (DBA_TAB_COLUMNS, or
// ALL_TAB_COLUMNS when that raises), run on query, which is closed afterwards.
QString dictionaryDataType(OraQuery *query, const QString &owner, const QString &object,
                           const QString &column);
// The look-up above bound to one query and object.
DataTypeLookup dictionaryLookup(OraQuery *query, const QString &owner, const QString &object);

} // namespace ConditionSql
