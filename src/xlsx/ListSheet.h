#pragma once

// A list as one printable sheet: a grey, framed header row, the rows below it in the
// columns' number formats, the header frozen and repeated on every printed page.

#include "xlsx/Workbook.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace xlsx {

struct ListColumn
{
    QString caption;
    // "@" keeps every text as text; "#,##0" takes plain decimals as numbers.
    QString numberFormat;
};

// Adds the sheet (named sheetName, or the default name when it is empty) to book and
// fills it: header captions in row 1, one sheet row per row below, every cell written
// as it is (a TAB or a line break stays inside its cell).
Sheet &writeListSheet(Workbook &book, const QString &sheetName, const QList<ListColumn> &columns,
                      const QList<QStringList> &rows);

} // namespace xlsx
