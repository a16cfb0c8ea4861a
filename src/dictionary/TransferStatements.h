#pragma once

// The dictionary statements of the table export and import dialogs, in the manner of
// DictStatements.h: each with its ALL_ form, names joined as quoted literals, the blank
// after each piece kept.

#include "dictionary/DictStatements.h"

namespace dict {

// COLUMN_NAME, DATA_TYPE and COLUMN_ID of the table in column order (the export's list).
DictStatement exportColumns(const QString &owner, const QString &table);
// COLUMN_NAME, DATA_TYPE, DATA_PRECISION and DATA_SCALE of the table in column order
// (the import grid's columns).
DictStatement importColumns(const QString &owner, const QString &table);

} // namespace dict
