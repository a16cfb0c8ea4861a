#pragma once

// The messages and captions of the commands that take a result out of its grid, kept in
// one place so that their wording stays consistent. Each command group keeps its texts in
// a block of its own.

#include <QString>

namespace ResultTexts {

// ---- Result output (export to a workbook or a text file) ----
QString saveResultTitle();
QString saveResultFilter();
QString exportFailed();
QString xlsRefused();
QString lockedFileHint();
QString exportingWait();
QString savingWait();
QString exportDone();
// The encoding failure (which names the character) with the record and field it is in.
QString cannotEncode(const QString &encodingError, qint64 record, const QString &field);

// ---- Tables and views made from a result; return to the display conditions ----

} // namespace ResultTexts
