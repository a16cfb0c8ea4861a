#pragma once

// Reading an Excel 97-2003 workbook (.xls) with FreeXL: its first sheet as the
// tab-separated text that copying the sheet's used range would give, in the form of
// readSheetText (SheetReader.h). FreeXL does not tell which sheet was active, so the
// first sheet stands for it.

#include "xlsx/SheetReader.h"

#include <QString>

#include <optional>

namespace xlsx {

// The used range of the first sheet: numbers in General form, date and time cells
// through options, text as stored; none (and error) when the file is no .xls workbook.
std::optional<QString> readXlsSheetText(const QString &path, const ReadOptions &options = {},
                                        QString *error = nullptr);

// The sheet an import reads, as the cells it holds: for a name ending in ".xls" (any
// case) the first sheet through FreeXL, for any other the active sheet of the .xlsx
// workbook (the first when the workbook names none).
std::optional<SheetCells> readImportSheetCells(const QString &path, const ReadOptions &options = {},
                                               QString *error = nullptr);

// The 0-based index of the sheet the workbook opens on (activeTab); 0 when it names none.
int activeSheetIndex(const QString &path);

} // namespace xlsx
