#pragma once

// One workbook opened for reading, .xlsx or Excel 97-2003 .xls alike (told apart by the
// file's content, not its name): the number of its sheets, their names in workbook
// order and the text of any cell of any sheet. The file stays open from open() until
// close() or the object's end, so a caller that asks the user which sheet to read
// holds the workbook as one object and lets it go on every path.
//
// Cell text follows the readers' rule (SheetReader.h): numbers in General form, dates
// through the ReadOptions, strings as stored. Nothing inside the file is trusted for
// sizes: a sheet holds only the cells that carry a value.

#include "xlsx/SheetReader.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace xlsx {

// The text of a cell (0-based); empty for a cell without a value.
QString sheetCellText(const SheetCells &cells, int row, int column);

class BookSource;

class BookReader
{
public:
    BookReader();
    ~BookReader();
    BookReader(const BookReader &) = delete;
    BookReader &operator=(const BookReader &) = delete;

    // Opens the workbook and reads its sheet list; false (and a Japanese error) when the
    // file is missing, cannot be read or is no workbook. An open workbook is closed first.
    bool open(const QString &path, const ReadOptions &options = {}, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_source != nullptr; }

    int sheetCount() const { return int(m_names.size()); }
    // The sheet names in workbook order.
    const QStringList &sheetNames() const { return m_names; }
    // Every cell of sheet index (0-based); none (and error) when the sheet is damaged or
    // the workbook is not open.
    std::optional<SheetCells> readSheet(int index, QString *error = nullptr);

private:
    std::unique_ptr<BookSource> m_source;
    QStringList m_names;
    QString m_path;
    ReadOptions m_options;
};

} // namespace xlsx
