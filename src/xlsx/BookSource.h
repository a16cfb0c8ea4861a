#pragma once

// The two file forms behind BookReader; private to this folder.

#include "xlsx/BookReader.h"

#include <memory>

namespace xlsx {

class BookSource
{
public:
    virtual ~BookSource() = default;
    virtual QStringList sheetNames() const = 0;
    // error receives the reason only; the caller names the file.
    virtual std::optional<SheetCells> readSheet(int index, const ReadOptions &options, QString *error) = 0;
};

// The .xlsx package (SheetReader.cpp) and the .xls compound file (XlsReader.cpp); null
// (and the reason) when the file is not of that form or is damaged.
std::unique_ptr<BookSource> openXlsxBookSource(const QString &path, QString *reason);
std::unique_ptr<BookSource> openXlsBookSource(const QString &path, QString *reason);

} // namespace xlsx
