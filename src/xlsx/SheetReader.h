#pragma once

// Reading a saved workbook back: the names of its sheets and a sheet's cells as the
// tab-separated text that copying the sheet's used range would give.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace xlsx {

// The cells of one sheet that hold a value: row, then column, both 0-based.
using SheetCells = std::map<int, std::map<int, QString>>;

struct ReadOptions
{
    // Date cells (cells whose number format shows a date or time) are written through
    // this format model, the session's date format; month names in dateLanguage.
    QString dateFormat = QStringLiteral("YYYY/MM/DD HH24:MI:SS");
    QString dateLanguage;
};

// The sheet names in workbook order; none (and error) when the file is not a workbook.
std::optional<QStringList> sheetNames(const QString &path, QString *error = nullptr);

// The used range of sheet index (0-based), from A1 to the last row and column holding
// a value: cells joined by TAB, every row ended by CR LF. Strings (shared or inline) as
// they are, numbers in General form (at most 15 significant digits), booleans as TRUE
// and FALSE, dates through options. A cell holding a TAB, a line break or a double
// quote is enclosed in double quotes with its quotes doubled, so that pasting the text
// gives the same cells. An empty sheet gives an empty text.
std::optional<QString> readSheetText(const QString &path, int index, const ReadOptions &options = {},
                                     QString *error = nullptr);

// The cells of sheet index that hold a value, in the text readSheetText gives each (not
// quoted). Only the cells the file holds take memory, wherever they lie; a cell beyond
// the format's limits (row 1,048,576, column XFD) makes the file no workbook.
std::optional<SheetCells> readSheetCells(const QString &path, int index, const ReadOptions &options = {},
                                         QString *error = nullptr);

// What a sheet holds beside its values: its merged blocks ("A2:B2") and its links
// within the workbook (cell "E5" -> location "'1.EMP'!A1"), in file order.
struct SheetLayout
{
    QStringList merges;
    QList<QPair<QString, QString>> links;
    // The window: gridlines and the first cell below and right of frozen panes ("A2";
    // empty when nothing is frozen).
    bool gridlines = true;
    QString frozenAt;
    // The page: orientation ("landscape", "portrait" or empty), paper number, fit to
    // pages (0 where the file gives none), header and footer in their codes, margins
    // in inches (-1 where the file gives none) and the print title rows ("$1:$1").
    QString orientation;
    int paperSize = 0;
    bool fitToPage = false;
    int fitToWidth = 0;
    int fitToHeight = 0;
    QString header;
    QString footer;
    double leftMargin = -1;
    double rightMargin = -1;
    double topMargin = -1;
    double bottomMargin = -1;
    QString printTitles;
};
std::optional<SheetLayout> readSheetLayout(const QString &path, int index, QString *error = nullptr);

// A number as a General cell shows it: up to 15 significant digits, plain between
// 1E-9 and 1E+15, else "1.23456789012346E+17".
QString generalNumberText(double value);

} // namespace xlsx
