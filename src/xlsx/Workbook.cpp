/*
 * Builds a workbook in memory and writes it as an .xlsx file through libxlsxwriter. A Sheet keeps,
 * row by row, cell records sorted by column beside a byte arena with their texts; a record points
 * into that arena and names its style by an index into the Workbook's shared style table, where 0
 * stands for the sheet's own style. Setters and paste change only this model, and a place outside
 * the sheet is remembered instead of being reported at once. Workbook::save refuses a workbook
 * with such a place; otherwise it loads the library, replays the model into a temporary file and
 * renames that over the target.
 */
#include "xlsx/Workbook.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include <dlfcn.h>

namespace xlsx {

namespace {

// libxlsxwriter, with the OpenSSL library it brings along, is a third of the symbols the dynamic
// linker binds at the program's start beyond those of a bare Qt window, and only a workbook being
// written uses it: it is loaded the first time one is.
// clang-format off
#define QUARNEL_LXW_CALLS(X) \
    X(format_set_align) \
    X(format_set_bg_color) \
    X(format_set_bold) \
    X(format_set_bottom) \
    X(format_set_font_size) \
    X(format_set_left) \
    X(format_set_num_format) \
    X(format_set_pattern) \
    X(format_set_right) \
    X(format_set_top) \
    X(format_set_underline) \
    X(lxw_strerror) \
    X(workbook_add_format) \
    X(workbook_add_worksheet) \
    X(workbook_close) \
    X(workbook_new_opt) \
    X(worksheet_activate) \
    X(worksheet_fit_to_pages) \
    X(worksheet_freeze_panes) \
    X(worksheet_gridlines) \
    X(worksheet_merge_range) \
    X(worksheet_repeat_rows) \
    X(worksheet_set_column) \
    X(worksheet_set_default_row) \
    X(worksheet_set_footer) \
    X(worksheet_set_header) \
    X(worksheet_set_landscape) \
    X(worksheet_set_margins) \
    X(worksheet_set_paper) \
    X(worksheet_set_row) \
    X(worksheet_set_selection) \
    X(worksheet_set_zoom) \
    X(worksheet_write_blank) \
    X(worksheet_write_number) \
    X(worksheet_write_string) \
    X(worksheet_write_url_opt)
// clang-format on

struct LxwCalls
{
// decltype takes each pointer's type from the library's header without referring to the function
// itself, so calls through the table are type-checked and the program needs no link to the
// library.
#define QUARNEL_LXW_MEMBER(name) decltype(&::name) name = nullptr;
    QUARNEL_LXW_CALLS(QUARNEL_LXW_MEMBER)
#undef QUARNEL_LXW_MEMBER
    // Why the library or one of its functions could not be loaded; empty once all were.
    QString failure;
};

// Gives the table of library functions, loading it on the first call. The result is kept for the
// life of the process, a failure included, so a later save does not try again. Callers must find
// failure empty before they call through a pointer, since a pointer that was not found stays null.
const LxwCalls &lxw()
{
    static const LxwCalls calls = [] {
        LxwCalls loaded;
        // RTLD_NOW binds every symbol here, so an incomplete library fails at this point and not
        // in the middle of a save. RTLD_LOCAL keeps its symbols, and those of the libraries it
        // brings, out of the lookups of libraries loaded later.
        void *library = dlopen(QUARNEL_XLSXWRITER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            loaded.failure = QString::fromLocal8Bit(dlerror());
            return loaded;
        }
// Casts each symbol to the type of its member. Only the first missing name goes into failure; the
// lookups after it still run but leave the message alone.
#define QUARNEL_LXW_LOOKUP(name)                                                                             \
    loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                                \
    if (!loaded.name && loaded.failure.isEmpty())                                                            \
        loaded.failure =                                                                                     \
            QStringLiteral("%1: %2").arg(QStringLiteral(QUARNEL_XLSXWRITER_LIBRARY), QStringLiteral(#name));
        QUARNEL_LXW_CALLS(QUARNEL_LXW_LOOKUP)
#undef QUARNEL_LXW_LOOKUP
        return loaded;
    }();
    return calls;
}

// Appends text as UTF-8 and a NUL, without a temporary array per cell: a large paste
// stores millions of cells.
void appendUtf8(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    // Three bytes for each UTF-16 unit is the worst case: a surrogate pair takes four bytes for
    // its two units. With one more for the NUL the loop can write through p without a check, and
    // the array is not resized while p points into it.
    out.resize(start + text.size() * 3 + 1);
    char *p = out.data() + start;
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
            continue;
        }
        // A surrogate pair becomes one four-byte sequence, and ++i takes the second half so that
        // the loop does not meet it again: D83D DE00 is U+1F600, written F0 9F 98 80.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), s[++i]);
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(c))
            c = QChar::ReplacementCharacter; // a lone half cannot be written as UTF-8
        *p++ = char(0xE0 | (c >> 12));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    }
    *p++ = '\0';
    // Cuts off the unused room. The NUL stays counted in the size, which is why callers subtract
    // one to get the length of the text.
    out.resize(p - out.constData());
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString writeError(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル「%1」を書き込めません。\n%2").arg(nativePath(path), reason);
}

// Turns a library error into the reason shown to the user. Failures of the temporary file and of
// the zip share one text that points to disk space. The text for a place outside the sheet needs
// no library function, so checkPlace can ask for it before the library has been loaded.
QString libraryReason(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("メモリが不足しています。");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("ファイルの作成に失敗しました（%1）。ディスクの空き領域を確認してください。")
            .arg(QString::fromUtf8(lxw().lxw_strerror(error)));
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("セルの文字列が長すぎます（32,767 文字まで）。");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("シートの範囲（1,048,576 行、16,384 列）を超えています。");
    default:
        return QString::fromUtf8(lxw().lxw_strerror(error));
    }
}

// Weight matters only as medium or not: any other weight gives the thin form of the line,
// continuous or dashed.
uint8_t borderOf(const EdgeLine &line)
{
    switch (line.style) {
    case LineStyle::None:
        return LXW_BORDER_NONE;
    case LineStyle::Continuous:
        return line.weight == LineWeight::Medium ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
    case LineStyle::Dash:
        return line.weight == LineWeight::Medium ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    }
    return LXW_BORDER_NONE;
}

// The grey of the standard palette's colour 15.
constexpr lxw_color_t kGreyFill = 0xC0C0C0;

// Cell sides; a side set on a cell is set on its neighbour's opposite side too, as a
// spreadsheet keeps the line between two cells one line.
enum Side
{
    SideLeft,
    SideRight,
    SideTop,
    SideBottom
};

// Returns a reference into style, so that a caller can read or replace one edge by its number.
// Anything but left, right and top means the bottom.
EdgeLine &sideOf(CellStyle &style, int side)
{
    switch (side) {
    case SideLeft:
        return style.left;
    case SideRight:
        return style.right;
    case SideTop:
        return style.topEdge;
    default:
        return style.bottom;
    }
}

// In a header "&" starts a control code, and a doubled one prints as itself: "R&D" becomes "R&&D".
QString escapeHeader(const QString &text)
{
    QString out = text;
    out.replace(u'&', QStringLiteral("&&"));
    return out;
}

// Width of a text in half-width columns: a character of two CP932 bytes counts 2.
int displayColumns(const QString &text)
{
    int width = 0;
    // ASCII and the half-width katakana U+FF61 to U+FF9F count 1, everything else 2, taken by
    // UTF-16 unit: "ABｱ漢" gives 1 + 1 + 1 + 2 = 5.
    for (const QChar c : text)
        width += c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? 1 : 2;
    return width;
}

// A cell text in the UTF-8 the writer takes. The format reads "_xHHHH_" in a text as the
// character HHHH, so a text holding such a run as itself has the run's "_" written as
// its own escape, "_x005F_"; the writer escapes only control characters.
QByteArray literalText(const char *text)
{
    // Wraps the caller's bytes without copying them. A text with nothing to escape is returned in
    // this form, so the result must not outlive text; save uses it within the very call that
    // writes the cell.
    const QByteArray in = QByteArray::fromRawData(text, qsizetype(std::strlen(text)));
    const auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    QByteArray out;
    qsizetype copied = 0;
    // Looks for each "_x" and goes on one character after it, so that runs sharing an underscore
    // are both found. "_x0041_" comes out as "_x005F_x0041_", which is read back as the seven
    // characters it started with.
    for (qsizetype at = in.indexOf("_x"); at >= 0; at = in.indexOf("_x", at + 1)) {
        if (at + 6 < in.size() && isHex(in[at + 2]) && isHex(in[at + 3]) && isHex(in[at + 4]) &&
            isHex(in[at + 5]) && in[at + 6] == '_') {
            // Copies what lies before the run and puts the escape in place of its first
            // underscore; copied then stands on the "x", so the rest of the run follows unchanged.
            out += in.mid(copied, at - copied) + "_x005F_";
            copied = at + 1;
        }
    }
    // A match sets copied to at least 1, so 0 means that no run was found.
    if (copied == 0)
        return in;
    out += in.mid(copied);
    return out;
}

} // namespace

// Lets styles be keys of the table that styleIndex searches. Equal styles must give equal hashes,
// so only values held in the style go in; an edge is first folded into one number from its line
// style and weight.
size_t qHash(const CellStyle &style, size_t seed)
{
    const auto edge = [](const EdgeLine &e) { return size_t(e.style) * 3 + size_t(e.weight); };
    return qHashMulti(seed, style.numberFormat, style.fontSize, style.bold, style.underline,
                      int(style.horizontal), style.top, style.middle, style.greyFill, edge(style.left),
                      edge(style.right), edge(style.topEdge), edge(style.bottom));
}

// Reads "B3" or "A1:B3" into 0-based, inclusive bounds, with letters in either case. Any other
// character, such as the "$" of an absolute reference, gives no range, as does a place outside the
// sheet.
std::optional<CellRange> parseRange(QStringView a1)
{
    const auto cell = [](QStringView text, int &row, int &column) {
        qsizetype i = 0;
        int c = 0;
        while (i < text.size() && text[i].isLetter() && text[i].unicode() < 0x80) {
            // Letters are digits of base 26 that run from 1 to 26: "AA" is 1 * 26 + 1 = 27, the
            // 0-based column 26, and "XFD" is 16384.
            c = c * 26 + (text[i].toUpper().unicode() - u'A' + 1);
            // Tested at every letter, so that a long run of letters stops here before c can
            // overflow.
            if (c > Sheet::MaxColumns)
                return false;
            ++i;
        }
        // Both parts are needed: a reference of digits alone or of letters alone is refused.
        if (i == 0 || i == text.size())
            return false;
        bool ok = false;
        const int r = text.sliced(i).toInt(&ok);
        // toInt accepts a sign, so "A+5" would pass as A5 without the test that the row starts
        // with a digit.
        if (!ok || r < 1 || r > Sheet::MaxRows || !text[i].isDigit())
            return false;
        row = r - 1;
        column = c - 1;
        return true;
    };
    CellRange range;
    const qsizetype colon = a1.indexOf(u':');
    if (colon < 0) {
        if (!cell(a1, range.firstRow, range.firstColumn))
            return std::nullopt;
        range.lastRow = range.firstRow;
        range.lastColumn = range.firstColumn;
        return range;
    }
    if (!cell(a1.first(colon), range.firstRow, range.firstColumn) ||
        !cell(a1.sliced(colon + 1), range.lastRow, range.lastColumn))
        return std::nullopt;
    // The corners may come in any order. Each axis is put right on its own, so "B1:A2" gives A1:B2
    // and later loops can count from first to last.
    if (range.lastRow < range.firstRow)
        std::swap(range.firstRow, range.lastRow);
    if (range.lastColumn < range.firstColumn)
        std::swap(range.firstColumn, range.lastColumn);
    return range;
}

QString cellName(int row, int column)
{
    QString letters;
    // The reverse of the letters in parseRange. There is no digit for zero, hence the c - 1 in
    // both places: column 27 starts with c = 28, gives "B", goes on with c = 1 and gives "A", so
    // the result is "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

QString quotedSheetName(const QString &name)
{
    // A name of letters, digits and underscores that does not start with a digit stands as it is,
    // and letters of other scripts count too. Any other name is quoted: "1.EMP" becomes "'1.EMP'"
    // and "it's" becomes "'it''s'". An empty name is quoted as well.
    bool plain = !name.isEmpty() && !name.front().isDigit();
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_'))
            plain = false;
    if (plain)
        return name;
    QString inner = name;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

// Turns an absolute reference such as "Data!R2C3" into "Data!C2"; the sheet part may be missing.
// The relative form with brackets is refused, because its row and column do not read as numbers.
std::optional<QString> r1c1ToA1(QStringView reference)
{
    // The last "!" is the separator, since a quoted sheet name may hold one itself.
    const qsizetype bang = reference.lastIndexOf(u'!');
    QStringView sheet = bang >= 0 ? reference.first(bang) : QStringView();
    QStringView cell = bang >= 0 ? reference.sliced(bang + 1) : reference;
    // The shortest valid reference, "R1C1", has four characters.
    if (cell.size() < 4 || cell[0].toUpper() != u'R')
        return std::nullopt;
    // The search starts behind the "R". A result below 2 covers both a missing "C" and one with no
    // row number before it.
    const qsizetype c = cell.indexOf(u'C', 1, Qt::CaseInsensitive);
    if (c < 2)
        return std::nullopt;
    bool rowOk = false;
    bool columnOk = false;
    const int row = cell.sliced(1, c - 1).toInt(&rowOk);
    const int column = cell.sliced(c + 1).toInt(&columnOk);
    if (!rowOk || !columnOk || row < 1 || row > Sheet::MaxRows || column < 1 || column > Sheet::MaxColumns)
        return std::nullopt;
    QString sheetName = sheet.toString();
    // The name is brought back to its plain form first, because quotedSheetName decides anew
    // whether to quote and would double the quotes a second time: "'1.EMP'!R1C1" must give
    // "'1.EMP'!A1".
    if (sheetName.size() >= 2 && sheetName.front() == u'\'' && sheetName.back() == u'\'')
        sheetName =
            sheetName.sliced(1, sheetName.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    const QString a1 = cellName(row - 1, column - 1);
    return sheetName.isEmpty() ? a1 : quotedSheetName(sheetName) + u'!' + a1;
}

QString excelVersion()
{
    return QStringLiteral("16.0");
}

bool isPlainDecimal(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Counts digits on both sides of the point, so a lone "." or sign is no number.
    qsizetype digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9')
        ++i, ++digits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        qsizetype exponent = 0;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i, ++exponent;
        if (exponent == 0)
            return false;
    }
    return i == n;
}

// ---- Sheet ----

bool Sheet::checkPlace(int row, int column)
{
    if (row >= 0 && row < MaxRows && column >= 0 && column < MaxColumns)
        return true;
    // Only the first bad place is recorded. The setter that asked just returns, and the error
    // comes to light in save, which then writes no file at all.
    if (m_placeError.isEmpty())
        m_placeError = libraryReason(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    return false;
}

// Finds the record of a cell, or makes one when create is set. Callers that create have passed
// checkPlace, which keeps the column within the record's 16 bits. The pointer is good only until
// the next record is created, because that may move the row's records or the rows themselves.
Sheet::CellRec *Sheet::cellAt(int row, int column, bool create)
{
    if (size_t(row) >= m_rows.size()) {
        if (!create)
            return nullptr;
        m_rows.resize(size_t(row) + 1);
    }
    std::vector<CellRec> &cells = m_rows[size_t(row)].cells;
    // A column beyond the last one is appended without a search. This is the usual case when rows
    // are filled from left to right.
    if (cells.empty() || cells.back().column < column) {
        if (!create)
            return nullptr;
        CellRec rec;
        rec.column = quint16(column);
        cells.push_back(rec);
        // The count can grow only here: a record inserted further down goes to the left of one
        // that already exists.
        m_columnCount = std::max(m_columnCount, column + 1);
        return &cells.back();
    }
    // The records stay sorted by column with no duplicates, which this search and the append above
    // both depend on.
    auto it = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const CellRec &c, int col) { return c.column < col; });
    if (it != cells.end() && it->column == column)
        return &*it;
    if (!create)
        return nullptr;
    CellRec rec;
    rec.column = quint16(column);
    return &*cells.insert(it, rec);
}

const Sheet::CellRec *Sheet::findCell(int row, int column) const
{
    // With create false cellAt changes nothing, so casting away const leaves the sheet as it was.
    return const_cast<Sheet *>(this)->cellAt(row, column, false);
}

// Stores a value that is already UTF-8. The bytes go to the end of the row's arena and the record
// is pointed at them; those of an earlier value stay behind unused, and the cell keeps its style.
// The closing NUL is not part of the length, but lets save pass the text on as a C string.
void Sheet::putCell(int row, int column, Kind kind, QByteArrayView utf8)
{
    if (!checkPlace(row, column))
        return;
    CellRec *cell = cellAt(row, column, true);
    // The arena is looked up only after cellAt, which may enlarge m_rows and would leave an
    // earlier reference dangling. setText and paste keep the same order.
    QByteArray &arena = m_rows[size_t(row)].arena;
    cell->offset = quint32(arena.size());
    cell->length = quint32(utf8.size());
    cell->kind = kind;
    arena.append(utf8);
    arena.append('\0');
}

void Sheet::setText(int row, int column, QStringView text)
{
    if (!checkPlace(row, column))
        return;
    CellRec *cell = cellAt(row, column, true);
    QByteArray &arena = m_rows[size_t(row)].arena;
    cell->offset = quint32(arena.size());
    appendUtf8(arena, text);
    cell->length = quint32(arena.size()) - cell->offset - 1;
    // An empty text removes the value, but the record remains and with it the cell's style.
    cell->kind = text.isEmpty() ? Kind::Empty : Kind::Text;
}

void Sheet::setNumber(int row, int column, double value)
{
    // The shortest digits that read back as the same double, so save recovers the exact value: 0.1
    // is stored as "0.1".
    putCell(row, column, Kind::Number, QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
}

void Sheet::setNumberFormat(int row, int column, const QString &format)
{
    restyle(row, column, [&](CellStyle &s) { s.numberFormat = format; });
}

// Changes the style of cells that have none of their own; a cell already restyled keeps what it
// has. It should therefore come before formatting single cells that are to build on it.
void Sheet::setSheetNumberFormat(const QString &format)
{
    CellStyle style = m_book->style(m_sheetStyle);
    style.numberFormat = format;
    m_sheetStyle = m_book->styleIndex(style);
}

void Sheet::setDateTime(int row, int column, const QDateTime &value)
{
    // A date is kept as days since 1899-12-30 with the time as a fraction of a day: noon on
    // 2000-01-01 gives 36526.5. No number format is set here, so the caller has to give the cell
    // one that shows a date.
    const double days = double(QDate(1899, 12, 30).daysTo(value.date())) +
                        double(value.time().msecsSinceStartOfDay()) / 86400000.0;
    setNumber(row, column, days);
}

// Changes one cell's style through a function that edits it. Cells share styles by index, so the
// change is made on a copy and the index of the result is stored; editing the shared entry would
// alter every cell that uses it.
template <typename F>
void Sheet::restyle(int row, int column, F &&change)
{
    if (!checkPlace(row, column))
        return;
    CellRec *cell = cellAt(row, column, true);
    // A cell without a style of its own starts from the sheet's, so making it bold keeps the
    // sheet's font size and number format.
    CellStyle style = m_book->style(cell->style != 0 ? cell->style : m_sheetStyle);
    change(style);
    cell->style = m_book->styleIndex(style);
}

// Creates a record for every cell of the range, empty ones included, so that save can write them
// as formatted blanks. A range over a whole column therefore costs more than a million records.
template <typename F>
void Sheet::restyleRange(const CellRange &range, F &&change)
{
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstColumn; c <= range.lastColumn; ++c)
            restyle(r, c, change);
}

namespace {

// Sets one side of a cell and the touching side of its neighbour: the right side of B2 is also the
// left side of C2. The cells are changed only through apply, which the calling Sheet method
// supplies.
void setSideLine(Sheet &sheet, int row, int column, int side, const EdgeLine &line,
                 const std::function<void(int, int, int, const EdgeLine &)> &apply)
{
    (void)sheet;
    apply(row, column, side, line);
    switch (side) {
    case SideLeft:
        // At the border of the sheet there is no neighbour. Without these tests checkPlace would
        // record a bad place, and save would refuse a workbook with a frame around A1.
        if (column > 0)
            apply(row, column - 1, SideRight, line);
        break;
    case SideRight:
        if (column + 1 < Sheet::MaxColumns)
            apply(row, column + 1, SideLeft, line);
        break;
    case SideTop:
        if (row > 0)
            apply(row - 1, column, SideBottom, line);
        break;
    default:
        if (row + 1 < Sheet::MaxRows)
            apply(row + 1, column, SideTop, line);
        break;
    }
}

} // namespace

void Sheet::setSheetFontSize(double points)
{
    CellStyle style = m_book->style(m_sheetStyle);
    style.fontSize = points;
    m_sheetStyle = m_book->styleIndex(style);
}

// Drops the heights set for single rows, so the default has to be set before any setRowHeight that
// should last.
void Sheet::setDefaultRowHeight(double points)
{
    m_defaultRowHeight = points;
    m_rowHeights.clear();
}

void Sheet::setRowHeight(int row, double points)
{
    // Only the row is in question here, so column 0 stands in for the other coordinate;
    // setColumnWidth does the same with row 0.
    if (checkPlace(row, 0))
        m_rowHeights[row] = points;
}

void Sheet::setColumnWidth(int column, double width)
{
    if (checkPlace(0, column))
        m_columnWidths[column] = width;
}

double Sheet::rowHeight(int row) const
{
    const auto it = m_rowHeights.find(row);
    return it != m_rowHeights.end() ? it->second : m_defaultRowHeight;
}

// 0 means that no width was set; save leaves such a column at the default width.
double Sheet::columnWidth(int column) const
{
    const auto it = m_columnWidths.find(column);
    return it != m_columnWidths.end() ? it->second : 0;
}

// Sets the width from the widest text in the column, counted in hundredths of a half-width
// character at 11 points. "ABCDE" at 11 points counts 500 and gives 5.72; at 22 points it counts
// 1000 and gives 10.72. With no text to measure the width stays as it was.
void Sheet::autoFitColumn(int column)
{
    int widest = 0;
    for (int r = 0; r < rowCount(); ++r) {
        if (kind(r, column) == Kind::Empty)
            continue;
        // A block merged across columns is skipped, since its text has more than this column to
        // spread over. One merged only downwards still counts.
        const bool merged = std::any_of(m_merges.begin(), m_merges.end(), [&](const CellRange &m) {
            return r >= m.firstRow && r <= m.lastRow && column >= m.firstColumn && column <= m.lastColumn &&
                   m.firstColumn != m.lastColumn;
        });
        if (merged)
            continue;
        const CellStyle style = cellStyle(r, column);
        // A size of 0 means none was set, so the text is measured at 11 points.
        const double size = style.fontSize > 0 ? style.fontSize : 11;
        widest = std::max(widest, int(displayColumns(text(r, column)) * size / 11.0 * 100));
    }
    if (widest == 0)
        return;
    // One column unit is a digit of the default font; a little room as the fit leaves.
    setColumnWidth(column, std::round(widest / 100.0 * 100 + 72) / 100.0);
}

void Sheet::setFontSize(const CellRange &range, double points)
{
    restyleRange(range, [&](CellStyle &s) { s.fontSize = points; });
}

void Sheet::setBold(const CellRange &range)
{
    restyleRange(range, [](CellStyle &s) { s.bold = true; });
}

void Sheet::setUnderline(const CellRange &range)
{
    restyleRange(range, [](CellStyle &s) { s.underline = true; });
}

void Sheet::setHorizontalAlignment(const CellRange &range, HAlign alignment)
{
    restyleRange(range, [&](CellStyle &s) { s.horizontal = alignment; });
}

void Sheet::setTopAlignment(const CellRange &range)
{
    restyleRange(range, [](CellStyle &s) {
        s.top = true;
        s.middle = false;
    });
}

void Sheet::setMiddleAlignment(const CellRange &range)
{
    restyleRange(range, [](CellStyle &s) {
        s.middle = true;
        // save looks at top first, so a top alignment left from an earlier call would win over the
        // middle.
        s.top = false;
    });
}

void Sheet::setGreyFill(const CellRange &range)
{
    restyleRange(range, [](CellStyle &s) { s.greyFill = true; });
}

void Sheet::setNumberFormat(const CellRange &range, const QString &format)
{
    restyleRange(range, [&](CellStyle &s) { s.numberFormat = format; });
}

// Draws the outline of the range and leaves its inner lines alone. The cells just outside are
// changed too: framing B2:C3 also sets the right side of A2 and A3 and the left side of D2 and D3.
void Sheet::frame(const CellRange &range, LineWeight weight)
{
    const EdgeLine line{LineStyle::Continuous, weight};
    const auto apply = [this](int r, int c, int side, const EdgeLine &l) {
        restyle(r, c, [&](CellStyle &s) { sideOf(s, side) = l; });
    };
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        setSideLine(*this, r, range.firstColumn, SideLeft, line, apply);
        setSideLine(*this, r, range.lastColumn, SideRight, line, apply);
    }
    for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
        setSideLine(*this, range.firstRow, c, SideTop, line, apply);
        setSideLine(*this, range.lastRow, c, SideBottom, line, apply);
    }
}

// Changes the weight of lines and keeps their style; where there is no line yet, a continuous one
// is drawn so that the weight has something to show on.
void Sheet::setEdgeWeight(const CellRange &range, Edge edge, LineWeight weight)
{
    const auto apply = [this](int r, int c, int side, const EdgeLine &l) {
        restyle(r, c, [&](CellStyle &s) { sideOf(s, side) = l; });
    };
    const auto weighted = [&](int r, int c, int side) {
        CellStyle current = cellStyle(r, c);
        EdgeLine line = sideOf(current, side);
        if (line.style == LineStyle::None)
            line.style = LineStyle::Continuous;
        line.weight = weight;
        setSideLine(*this, r, c, side, line, apply);
    };
    // Right and Bottom apply to every cell of the range, not only to its outer edge. The inside
    // edges leave out the last column or row: over A1:C1, InsideVertical sets the right sides of
    // A1 and B1, while Right sets that of C1 too.
    const bool perCell = edge == Edge::Right || edge == Edge::Bottom;
    const bool vertical = edge == Edge::Right || edge == Edge::InsideVertical;
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            if (!perCell && (vertical ? c == range.lastColumn : r == range.lastRow))
                continue;
            weighted(r, c, vertical ? SideRight : SideBottom);
        }
}

// Changes the line style over the same cells as setEdgeWeight. A continuous line keeps the weight
// it had, but the other styles reset it, so a medium dash needs setEdgeStyle first and
// setEdgeWeight after it.
void Sheet::setEdgeStyle(const CellRange &range, Edge edge, LineStyle style)
{
    const auto apply = [this](int r, int c, int side, const EdgeLine &l) {
        restyle(r, c, [&](CellStyle &s) { sideOf(s, side) = l; });
    };
    const bool perCell = edge == Edge::Right || edge == Edge::Bottom;
    const bool vertical = edge == Edge::Right || edge == Edge::InsideVertical;
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            if (!perCell && (vertical ? c == range.lastColumn : r == range.lastRow))
                continue;
            const int side = vertical ? SideRight : SideBottom;
            CellStyle current = cellStyle(r, c);
            EdgeLine line = sideOf(current, side);
            line.style = style;
            if (style != LineStyle::Continuous)
                line.weight = LineWeight::Thin; // none and the dash are thin
            setSideLine(*this, r, c, side, line, apply);
        }
}

// Only records the block; save places it before the cells. A sheet with a merge or a link also
// makes save hold the whole workbook in memory instead of streaming its rows.
void Sheet::merge(const CellRange &range)
{
    if (checkPlace(range.firstRow, range.firstColumn) && checkPlace(range.lastRow, range.lastColumn))
        m_merges.push_back(range);
}

// The text becomes an ordinary cell and the link is kept apart, by place. save joins the two, so a
// text set later is shown under the same link, and of two links on one cell the later one counts.
void Sheet::addLink(int row, int column, const QString &location, const QString &text)
{
    if (!checkPlace(row, column))
        return;
    setText(row, column, text);
    m_links.push_back({row, column, location});
}

CellStyle Sheet::cellStyle(int row, int column) const
{
    const CellRec *cell = findCell(row, column);
    return m_book->style(cell && cell->style != 0 ? cell->style : m_sheetStyle);
}

bool Sheet::isTextFormat(int row, int column) const
{
    const CellRec *cell = findCell(row, column);
    const quint16 style = cell && cell->style != 0 ? cell->style : m_sheetStyle;
    // "@" is the number format for text; paste asks this to keep digits as they were typed.
    return m_book->style(style).numberFormat == QLatin1String("@");
}

Sheet::Kind Sheet::kind(int row, int column) const
{
    const CellRec *cell = findCell(row, column);
    return cell ? cell->kind : Kind::Empty;
}

QString Sheet::text(int row, int column) const
{
    const CellRec *cell = findCell(row, column);
    if (!cell || cell->kind == Kind::Empty)
        return {};
    return QString::fromUtf8(m_rows[size_t(row)].arena.constData() + cell->offset, cell->length);
}

// Lays tab-separated text out from the given cell and returns the number of lines it held. "a"
// with a line end counts 1, and a last line without one counts as well, so "a", CR LF, "b" gives
// 2. An empty text gives 0.
int Sheet::paste(int row, int column, QStringView text, const QString &cellFormat)
{
    const qsizetype n = text.size();
    int r = row;
    int c = column;
    bool lineOpen = false;
    QString quoted;
    qsizetype i = 0;
    // Stores one field at the current place. An empty field changes nothing, so a value already in
    // that cell stays.
    const auto store = [&](QStringView value) {
        if (value.isEmpty())
            return;
        // The format must be set before the test for a number: with "@" a field "007" stays text,
        // while in a General cell it becomes the number 7.
        if (!cellFormat.isEmpty())
            setNumberFormat(r, c, cellFormat);
        if (!isTextFormat(r, c) && isPlainDecimal(value)) {
            if (!checkPlace(r, c))
                return;
            // The number keeps the digits it was pasted with, without a trip through a double for
            // every cell; save does the conversion.
            CellRec *cell = cellAt(r, c, true);
            QByteArray &arena = m_rows[size_t(r)].arena;
            cell->offset = quint32(arena.size());
            appendUtf8(arena, value);
            cell->length = quint32(arena.size()) - cell->offset - 1;
            cell->kind = Kind::Number;
            return;
        }
        setText(r, c, value);
    };
    while (i < n) {
        lineOpen = true;
        // A quote has this meaning only as the first character of a field; in 5" it is plain text.
        // Inside the quotes tabs and line breaks belong to the cell, and a quote that is never
        // closed takes in the rest of the text.
        if (text[i] == u'"') {
            // A quoted field: up to the closing quote, "" standing for one quote; what
            // follows the closing quote up to the separator belongs to the cell too.
            quoted.clear();
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        quoted += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                quoted += text[i++];
            }
            // Collects what stands between the closing quote and the separator: "a""b"c is stored
            // as a"bc.
            const qsizetype rest = i;
            while (i < n && text[i] != u'\t' && text[i] != u'\n' &&
                   !(text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n'))
                ++i;
            quoted += text.sliced(rest, i - rest);
            store(quoted);
        } else {
            const qsizetype start = i;
            // A field ends at a tab, LF or CR LF. A CR without LF after it is kept as part of the
            // text.
            while (i < n && text[i] != u'\t' && text[i] != u'\n' &&
                   !(text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n'))
                ++i;
            store(text.sliced(start, i - start));
        }
        if (i >= n)
            break;
        if (text[i] == u'\t') {
            ++c;
            ++i;
            continue;
        }
        // A CR can be met here only with its LF behind it, so the two are passed together as one
        // line end.
        i += text[i] == u'\r' ? 2 : 1;
        ++r;
        c = column;
        lineOpen = false;
    }
    return r - row + (lineOpen ? 1 : 0);
}

// ---- Workbook ----

Workbook::Workbook()
{
    // Puts the default style at index 0. Cell records use 0 for "no style of its own", and save
    // gives it no format object, so nothing else may take that place.
    m_styles.append(CellStyle{});
    m_styleIndex.insert(CellStyle{}, 0);
}

Workbook::~Workbook() = default;

Sheet &Workbook::addSheet(const QString &name)
{
    // The number counts all sheets, not just unnamed ones: the third sheet without a name is
    // "Sheet3" even if the first two have names.
    const QString sheetName = name.isEmpty() ? QStringLiteral("Sheet%1").arg(m_sheets.size() + 1) : name;
    // Each sheet is allocated on its own, so the reference returned stays good when more sheets
    // are added. The sheet points back to this workbook for its styles.
    m_sheets.push_back(std::unique_ptr<Sheet>(new Sheet(this, sheetName)));
    return *m_sheets.back();
}

// Returns the index of an equal style, or appends the style and returns the new index. Entries are
// added only at the end, so indexes already stored in cells keep their meaning.
quint16 Workbook::styleIndex(const CellStyle &style)
{
    const auto found = m_styleIndex.constFind(style);
    if (found != m_styleIndex.constEnd())
        return found.value();
    m_styles.append(style);
    const quint16 index = quint16(m_styles.size() - 1);
    m_styleIndex.insert(style, index);
    return index;
}

// Writes the workbook to path, or returns false with a message in error when the caller wants one.
// The checks that need no file come first, so a refused workbook leaves the folder untouched.
bool Workbook::save(const QString &path, QString *error) const
{
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    for (const auto &sheet : m_sheets)
        if (!sheet->m_placeError.isEmpty())
            return fail(writeError(path, sheet->m_placeError));
    if (TextFile::failsByHook(path))
        return fail(writeError(path, QStringLiteral("デバイスに空き領域がありません。")));
    // This first use of lxw() loads the library. It has to come before any call through the table,
    // whose pointers may be null after a failure.
    if (const QString &unloaded = lxw().failure; !unloaded.isEmpty())
        return fail(writeError(path, unloaded));

    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return fail(writeError(
            path, QStringLiteral("フォルダ「%1」がありません。").arg(nativePath(folder.absolutePath()))));
    // The new workbook goes to a file of its own beside the target, never to a fixed
    // name in a shared folder; the target is replaced only once it is complete. The file is
    // created as every new file of the program is (0666 less the umask), and takes the rights
    // of the target it replaces.
    QFile temp;
    QString tempPath;
    for (int attempt = 0; attempt < 64 && tempPath.isEmpty(); ++attempt) {
        // The name is the target's with eight random hex digits added. Being in the same folder
        // also keeps both names on one file system, which the final rename needs.
        const QString candidate = folder.filePath(
            target.fileName() +
            QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        temp.setFileName(candidate);
        // NewOnly makes opening fail if the name is taken, so no existing file is overwritten; a
        // taken name is followed by another try, up to 64 in all.
        if (temp.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            tempPath = candidate;
        else if (!QFileInfo::exists(candidate))
            break; // not a name in use: the folder refuses the file
    }
    if (tempPath.isEmpty())
        return fail(writeError(path, temp.errorString()));
    if (target.exists())
        temp.setPermissions(QFile::permissions(path));
    // The file was opened only to claim its name and set its rights; the library opens it again by
    // name. From here on each failure has to call discard, or the temporary file would stay
    // behind.
    temp.close();
    const auto discard = [&] { QFile::remove(tempPath); };

    const QByteArray tempName = QFile::encodeName(tempPath);
    QByteArray tempFolder = QFile::encodeName(folder.absolutePath());
    lxw_workbook_options options{};
    // Rows stream out with little memory unless a sheet merges cells or links: those
    // need cells written after their block is placed.
    const bool streamed = std::all_of(m_sheets.begin(), m_sheets.end(), [](const auto &sheet) {
        return sheet->m_merges.empty() && sheet->m_links.empty();
    });
    options.constant_memory = streamed ? LXW_TRUE : LXW_FALSE;
    // The library's own temporary files go to the target's folder as well. The option takes a
    // pointer to char that is not const, which is why tempFolder is not const either.
    options.tmpdir = tempFolder.data();
    lxw_workbook *book = lxw().workbook_new_opt(tempName.constData(), &options);
    if (!book) {
        discard();
        return fail(writeError(path, libraryReason(LXW_ERROR_CREATING_XLSX_FILE)));
    }

    lxw_error failed = LXW_NO_ERROR;
    QHash<quint16, lxw_format *> formats;
    // Makes the library's format for a style the first time a cell needs it and finds it in
    // formats after that, so each style used is added to the file once. Index 0 gives null, which
    // the library takes as the default format.
    const auto formatOf = [&](quint16 index) -> lxw_format * {
        if (index == 0)
            return nullptr;
        if (lxw_format *f = formats.value(index))
            return f;
        lxw_format *f = lxw().workbook_add_format(book);
        const CellStyle &style = m_styles.at(index);
        const QByteArray numberFormat = style.numberFormat.toUtf8();
        if (!numberFormat.isEmpty())
            lxw().format_set_num_format(f, numberFormat.constData());
        if (style.fontSize > 0)
            lxw().format_set_font_size(f, style.fontSize);
        if (style.bold)
            lxw().format_set_bold(f);
        if (style.underline)
            lxw().format_set_underline(f, LXW_UNDERLINE_SINGLE);
        switch (style.horizontal) {
        case HAlign::General:
            break;
        case HAlign::Left:
            lxw().format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case HAlign::Centre:
            lxw().format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case HAlign::Right:
            lxw().format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        }
        // Both vertical alignments go through the same call, so only one of them may be passed on.
        if (style.top)
            lxw().format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        else if (style.middle)
            lxw().format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (style.greyFill) {
            lxw().format_set_pattern(f, LXW_PATTERN_SOLID);
            lxw().format_set_bg_color(f, kGreyFill);
        }
        if (style.left.style != LineStyle::None)
            lxw().format_set_left(f, borderOf(style.left));
        if (style.right.style != LineStyle::None)
            lxw().format_set_right(f, borderOf(style.right));
        if (style.topEdge.style != LineStyle::None)
            lxw().format_set_top(f, borderOf(style.topEdge));
        if (style.bottom.style != LineStyle::None)
            lxw().format_set_bottom(f, borderOf(style.bottom));
        formats.insert(index, f);
        return f;
    };
    std::vector<lxw_worksheet *> written;
    for (const auto &sheet : m_sheets) {
        const QByteArray name = sheet->m_name.toUtf8();
        lxw_worksheet *ws = lxw().workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.constData());
        // A null sheet comes without an error code, so the name is reported as the cause.
        if (!ws) {
            failed = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        written.push_back(ws);
        lxw_format *sheetFormat = formatOf(sheet->m_sheetStyle);
        // Columns: the widths set, the rest at the default width with the sheet's format.
        int nextColumn = 0;
        // Gives the sheet's format to the columns from nextColumn up to, but not including, the
        // given one, so that cells never written show it too. With widths set for C and E the runs
        // are A:B, D and F:XFD. The widths must come in ascending order of column for this to
        // work.
        const auto plainColumns = [&](int to) {
            if (sheetFormat && to > nextColumn)
                lxw().worksheet_set_column(ws, lxw_col_t(nextColumn), lxw_col_t(to - 1), LXW_DEF_COL_WIDTH,
                                           sheetFormat);
        };
        for (const auto &[column, width] : sheet->m_columnWidths) {
            plainColumns(column);
            lxw().worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), width, sheetFormat);
            nextColumn = column + 1;
        }
        plainColumns(Sheet::MaxColumns);
        if (sheet->m_defaultRowHeight > 0)
            lxw().worksheet_set_default_row(ws, sheet->m_defaultRowHeight, LXW_FALSE);
        for (const CellRange &m : sheet->m_merges) {
            // The block is placed with an empty text and the style of its first cell; the loop
            // over the cells below then writes the value into it.
            const Sheet::CellRec *first = sheet->findCell(m.firstRow, m.firstColumn);
            failed = lxw().worksheet_merge_range(
                ws, lxw_row_t(m.firstRow), lxw_col_t(m.firstColumn), lxw_row_t(m.lastRow),
                lxw_col_t(m.lastColumn), "", first && first->style ? formatOf(first->style) : sheetFormat);
            if (failed != LXW_NO_ERROR)
                break;
        }
        QHash<quint64, QString> links;
        // The key holds the row above the low 16 bits, which every column number fits into: E5 is
        // row 4, column 4 and gives 4 * 65536 + 4 = 262148.
        for (const CellLink &link : sheet->m_links)
            links.insert(quint64(link.row) << 16 | quint64(link.column), link.location);
        // Rows that have a height but no cells may lie below the last row with cells and must be
        // reached too.
        const int lastRow =
            std::max(int(sheet->m_rows.size()),
                     sheet->m_rowHeights.empty() ? 0 : sheet->m_rowHeights.rbegin()->first + 1);
        // Rows go out in ascending order, as streaming requires: once a later row is started, an
        // earlier one can no longer be changed. A failed merge keeps this loop from starting.
        for (int r = 0; r < lastRow && failed == LXW_NO_ERROR; ++r) {
            const auto height = sheet->m_rowHeights.find(r);
            if (height != sheet->m_rowHeights.end())
                lxw().worksheet_set_row(ws, lxw_row_t(r), height->second, nullptr);
            if (size_t(r) >= sheet->m_rows.size())
                continue;
            const Sheet::Row &row = sheet->m_rows[size_t(r)];
            for (const Sheet::CellRec &cell : row.cells) {
                lxw_format *f = cell.style != 0 ? formatOf(cell.style) : sheetFormat;
                const char *text = row.arena.constData() + cell.offset;
                const auto link = links.isEmpty() ? links.constEnd()
                                                  : links.constFind(quint64(r) << 16 | quint64(cell.column));
                if (link != links.constEnd()) {
                    // "internal:" is the library's mark for a place within the same workbook; the
                    // stored location is without it.
                    const QByteArray url = QByteArrayLiteral("internal:") + link.value().toUtf8();
                    failed = lxw().worksheet_write_url_opt(ws, lxw_row_t(r), lxw_col_t(cell.column),
                                                           url.constData(), f, literalText(text).constData(),
                                                           nullptr);
                } else {
                    switch (cell.kind) {
                    case Sheet::Kind::Text:
                        failed = lxw().worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(cell.column),
                                                              literalText(text).constData(), f);
                        break;
                    case Sheet::Kind::Number:
                        failed = lxw().worksheet_write_number(
                            ws, lxw_row_t(r), lxw_col_t(cell.column),
                            QByteArray::fromRawData(text, qsizetype(cell.length)).toDouble(), f);
                        break;
                    case Sheet::Kind::Empty:
                        // A blank cell is worth writing only for its format.
                        if (f)
                            failed = lxw().worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(cell.column), f);
                        break;
                    }
                }
                if (failed != LXW_NO_ERROR)
                    break;
            }
        }
        if (failed != LXW_NO_ERROR)
            break;
        const SheetView &view = sheet->m_view;
        // The row and column are the first ones that scroll: 1 and 0 keep the top row in place. A
        // negative row means nothing is frozen.
        if (view.freezeRow >= 0)
            lxw().worksheet_freeze_panes(ws, lxw_row_t(view.freezeRow),
                                         lxw_col_t(std::max(0, view.freezeColumn)));
        if (view.selectedRow != 0 || view.selectedColumn != 0)
            lxw().worksheet_set_selection(ws, lxw_row_t(view.selectedRow), lxw_col_t(view.selectedColumn),
                                          lxw_row_t(view.selectedRow), lxw_col_t(view.selectedColumn));
        if (view.zoom != 100)
            lxw().worksheet_set_zoom(ws, uint16_t(std::clamp(view.zoom, 10, 400)));
        // A height of 0 pages lets the sheet run to as many pages as its rows need.
        if (view.fitPagesWide > 0)
            lxw().worksheet_fit_to_pages(ws, uint16_t(view.fitPagesWide), 0);
        // "&R" opens the right-hand section. Text given as codes goes in unchanged and wins over
        // plain text, whose "&" is doubled: "R&D" gives "&RR&&D".
        if (!view.rightHeaderCodes.isEmpty() || !view.rightHeader.isEmpty()) {
            const QString right =
                view.rightHeaderCodes.isEmpty() ? escapeHeader(view.rightHeader) : view.rightHeaderCodes;
            const QByteArray header = (QStringLiteral("&R") + right).toUtf8();
            lxw().worksheet_set_header(ws, header.constData());
        }
        if (!view.centreFooterCodes.isEmpty()) {
            const QByteArray footer = (QStringLiteral("&C") + view.centreFooterCodes).toUtf8();
            lxw().worksheet_set_footer(ws, footer.constData());
        }
        if (!view.showGridlines)
            lxw().worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
        if (view.landscape)
            lxw().worksheet_set_landscape(ws);
        if (view.paperSize > 0)
            lxw().worksheet_set_paper(ws, uint8_t(std::clamp(view.paperSize, 1, 255)));
        if (view.printTitleFirstRow >= 0 && view.printTitleLastRow >= view.printTitleFirstRow)
            lxw().worksheet_repeat_rows(ws, lxw_row_t(view.printTitleFirstRow),
                                        lxw_row_t(view.printTitleLastRow));
        if (view.leftMarginCm >= 0 || view.rightMarginCm >= 0 || view.topMarginCm >= 0 ||
            view.bottomMarginCm >= 0) {
            // The file keeps margins in inches; a negative value asks for the default.
            const auto inches = [](double cm) { return cm < 0 ? -1.0 : cm / 2.54; };
            lxw().worksheet_set_margins(ws, inches(view.leftMarginCm), inches(view.rightMarginCm),
                                        inches(view.topMarginCm), inches(view.bottomMarginCm));
        }
    }
    // The first sheet is active without being told. An index beyond the sheets written is ignored.
    if (failed == LXW_NO_ERROR && m_activeSheet > 0 && size_t(m_activeSheet) < written.size())
        lxw().worksheet_activate(written[size_t(m_activeSheet)]);
    // Closing writes the file and frees the book, so it is called after a failure too; that is why
    // the loops above break instead of returning. The first error is the one reported, and that of
    // closing counts only if there was none before.
    const lxw_error closed = lxw().workbook_close(book);
    if (failed == LXW_NO_ERROR)
        failed = closed;
    if (failed != LXW_NO_ERROR) {
        discard();
        return fail(writeError(path, libraryReason(failed)));
    }
    // rename() replaces the target in one step: a reader sees the old file or the new.
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        // errno is read before discard, since removing the file may change it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        discard();
        return fail(writeError(path, reason));
    }
    return true;
}

} // namespace xlsx
