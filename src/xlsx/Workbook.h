#pragma once

// The Excel stand-in: workbooks made and read without any office program. A workbook
// holds sheets of cells (text or number, each with a number format) and is saved as an
// .xlsx file; SheetReader gives a saved sheet back as the text a copy of its used range
// would give. Callers state their cells; how the file is made is this folder's business.
//
// Cell styles are kept in one table per workbook and referred to by index, so that the
// formatting of the definition documents (fonts, borders, merges, alignment) can join
// CellStyle without changing how cells are stored.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace xlsx {

// The application version the stand-in reports: above 11.9, so the .xlsx form is offered.
QString excelVersion();

// Line of one cell edge, as a spreadsheet's border: a style and a weight. Dash is drawn
// thin in the automatic colour, the only dashed form the documents use.
enum class LineStyle : quint8
{
    None,
    Continuous,
    Dash
};
enum class LineWeight : quint8
{
    Thin,
    Medium
};
struct EdgeLine
{
    LineStyle style = LineStyle::None;
    LineWeight weight = LineWeight::Thin;

    bool operator==(const EdgeLine &other) const = default;
};

enum class HAlign : quint8
{
    General,
    Left,
    Centre,
    Right
};

// The format of a cell: number format ("" General, "@" text; text cells keep a pasted
// number as text), font, alignment, fill and the four edges.
struct CellStyle
{
    QString numberFormat;
    // 0: the workbook's default size.
    double fontSize = 0;
    bool bold = false;
    bool underline = false;
    HAlign horizontal = HAlign::General;
    // Vertical alignment: top, centre (middle) or the spreadsheet's bottom.
    bool top = false;
    bool middle = false;
    bool greyFill = false;
    EdgeLine left;
    EdgeLine right;
    EdgeLine topEdge;
    EdgeLine bottom;

    bool operator==(const CellStyle &other) const = default;
};
size_t qHash(const CellStyle &style, size_t seed = 0);

// A block of cells, 0-based and inclusive.
struct CellRange
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    bool operator==(const CellRange &other) const = default;
};
// "C6:I8" or "A1" (columns A to XFD, rows from 1); none for anything else.
std::optional<CellRange> parseRange(QStringView a1);
// The A1 name of a cell (0-based): (4, 4) is "E5".
QString cellName(int row, int column);
// A sheet name as a reference writes it: quoted with inner quotes doubled when it
// holds anything but letters, digits and "_" or starts with a digit ("'1.EMP'").
QString quotedSheetName(const QString &name);
// "表紙!R5C5" as a link target: the sheet and the A1 cell ("表紙!E5"); none when the
// text is no R1C1 reference.
std::optional<QString> r1c1ToA1(QStringView reference);

// Edges a border operation sets on every cell of a range, or between its cells.
enum class Edge : quint8
{
    Right,
    Bottom,
    InsideVertical,
    InsideHorizontal
};

// The page and window settings of a sheet.
struct SheetView
{
    // The first cell below and right of the frozen panes; -1 none.
    int freezeRow = -1;
    int freezeColumn = -1;
    int selectedRow = 0;
    int selectedColumn = 0;
    int zoom = 100;
    // Fit to this many pages wide (0: no fitting), any number tall.
    int fitPagesWide = 0;
    // The right header's text, written as it stands.
    QString rightHeader;
    // Header and footer fields in the spreadsheet's own codes ("&D &T", "&P/&N"): the
    // codes are kept, so that printing fills in date, time, page and page count. A
    // right header in codes replaces rightHeader.
    QString rightHeaderCodes;
    QString centreFooterCodes;
    bool showGridlines = true;
    bool landscape = false;
    // The spreadsheet's paper number (9: A4); 0 the printer's default.
    int paperSize = 0;
    // The rows repeated at the top of every printed page (0-based, inclusive); -1 none.
    int printTitleFirstRow = -1;
    int printTitleLastRow = -1;
    // Page margins in centimetres; a negative margin keeps the default.
    double leftMarginCm = -1;
    double rightMarginCm = -1;
    double topMarginCm = -1;
    double bottomMarginCm = -1;
};

// A link from a cell to a place in the same workbook ("'1.EMP'!A1").
struct CellLink
{
    int row = 0;
    int column = 0;
    QString location;
};

class Workbook;

class Sheet
{
public:
    enum class Kind : quint8
    {
        Empty,
        Text,
        Number
    };

    // Excel's limits: 1,048,576 rows and 16,384 columns (0-based below).
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // Cells are 0-based (row 0, column 0 is A1). Writing outside the sheet is ignored
    // and remembered: save() then fails with the reason.
    void setText(int row, int column, QStringView text);
    void setNumber(int row, int column, double value);
    // The style of one cell; a cell without its own style takes the sheet's.
    void setNumberFormat(int row, int column, const QString &format);
    // The number format of every cell of the sheet (Cells.NumberFormatLocal).
    void setSheetNumberFormat(const QString &format);

    // A date and time as a spreadsheet stores it: a serial number of days (with the
    // time as the fraction) since 1899-12-30. The cell needs a date number format.
    void setDateTime(int row, int column, const QDateTime &value);

    // ---- formatting: each call changes the cells' formats in place, so a later call
    // overrides an earlier one edge by edge; the final format of a cell is written ----
    // The sheet-wide font size and row height (before any content).
    void setSheetFontSize(double points);
    void setDefaultRowHeight(double points);
    void setRowHeight(int row, double points);
    void setColumnWidth(int column, double width);
    // The width that shows the column's longest text in the sheet's font; merged cells
    // do not count. Columns without text keep their width.
    void autoFitColumn(int column);
    void setFontSize(const CellRange &range, double points);
    void setBold(const CellRange &range);
    void setUnderline(const CellRange &range);
    void setHorizontalAlignment(const CellRange &range, HAlign alignment);
    void setTopAlignment(const CellRange &range);
    void setMiddleAlignment(const CellRange &range);
    void setGreyFill(const CellRange &range);
    void setNumberFormat(const CellRange &range, const QString &format);
    // A line around the outside of the range.
    void frame(const CellRange &range, LineWeight weight);
    // Right or bottom: that edge of every cell of the range gets the weight (a missing
    // line becomes continuous). Inside: the lines between the range's cells.
    void setEdgeWeight(const CellRange &range, Edge edge, LineWeight weight);
    void setEdgeStyle(const CellRange &range, Edge edge, LineStyle style);
    void merge(const CellRange &range);
    // A link within the workbook; the cell shows text.
    void addLink(int row, int column, const QString &location, const QString &text);
    SheetView &view() { return m_view; }
    const SheetView &view() const { return m_view; }

    // What the formatting left: for tests and for the writer.
    CellStyle cellStyle(int row, int column) const;
    const std::vector<CellRange> &merges() const { return m_merges; }
    const std::vector<CellLink> &links() const { return m_links; }
    double rowHeight(int row) const;
    double defaultRowHeight() const { return m_defaultRowHeight; }
    // The width set for a column; 0 when it keeps the default.
    double columnWidth(int column) const;

    // Pastes tab-separated text with its top left at (row, column), as a spreadsheet
    // pastes a copied text: TAB ends a cell, CR LF or LF ends a row, a field that starts
    // with a double quote runs to the closing quote ("" inside is one quote) and may hold
    // TABs and line breaks. A plain decimal (sign, digits, fraction, exponent) becomes a
    // number unless the cell's format is "@"; everything else stays text, and an empty
    // field leaves its cell empty. Returns the number of sheet rows the text took.
    // A cellFormat, when given, becomes the number format of every cell the text fills
    // first ("@" keeps every value text).
    int paste(int row, int column, QStringView text, const QString &cellFormat = QString());

    // What a cell holds: its kind and its text (a number's shortest text).
    Kind kind(int row, int column) const;
    QString text(int row, int column) const;
    // One past the last row and column holding a cell; 0 when the sheet is empty.
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columnCount; }

private:
    friend class Workbook;
    explicit Sheet(Workbook *book, const QString &name) : m_book(book), m_name(name) {}

    // One cell: its text as NUL-terminated UTF-8 in the row's arena (a number's text
    // too), its column and its style index (0: the sheet's).
    struct CellRec
    {
        quint32 offset = 0;
        quint32 length = 0;
        quint16 column = 0;
        quint16 style = 0;
        Kind kind = Kind::Empty;
    };
    struct Row
    {
        std::vector<CellRec> cells; // ascending by column
        QByteArray arena;
    };

    CellRec *cellAt(int row, int column, bool create);
    const CellRec *findCell(int row, int column) const;
    void putCell(int row, int column, Kind kind, QByteArrayView utf8);
    bool isTextFormat(int row, int column) const;
    bool checkPlace(int row, int column);
    template <typename F>
    void restyle(int row, int column, F &&change);
    template <typename F>
    void restyleRange(const CellRange &range, F &&change);

    Workbook *m_book;
    QString m_name;
    std::vector<Row> m_rows;
    int m_columnCount = 0;
    quint16 m_sheetStyle = 0;
    QString m_placeError;
    double m_defaultRowHeight = 0; // 0: the spreadsheet's own
    std::map<int, double> m_rowHeights;
    std::map<int, double> m_columnWidths;
    std::vector<CellRange> m_merges;
    std::vector<CellLink> m_links;
    SheetView m_view;
};

class Workbook
{
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // A new sheet at the end, named "Sheet1", "Sheet2", ... when name is empty.
    Sheet &addSheet(const QString &name = QString());
    int sheetCount() const { return int(m_sheets.size()); }
    Sheet &sheet(int index) { return *m_sheets.at(size_t(index)); }
    const Sheet &sheet(int index) const { return *m_sheets.at(size_t(index)); }

    // The index of style in the workbook's style table, added when new. Index 0 is the
    // default style (General).
    quint16 styleIndex(const CellStyle &style);
    // The sheet that is shown when the workbook is opened.
    void setActiveSheet(int index) { m_activeSheet = index; }
    const CellStyle &style(quint16 index) const { return m_styles.at(index); }

    // Writes the workbook as .xlsx into a new temporary file beside path and renames it
    // over path only when the whole workbook is written, so an existing file keeps its
    // content on any failure. Rows are written in order with little memory (constant
    // memory mode). error receives a Japanese text with the reason.
    bool save(const QString &path, QString *error = nullptr) const;

private:
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    QList<CellStyle> m_styles;
    QHash<CellStyle, quint16> m_styleIndex;
    int m_activeSheet = 0;
};

// Whether text is a plain decimal as the paste takes it for a number: an optional sign,
// digits with an optional fraction (or a fraction alone), an optional exponent.
bool isPlainDecimal(QStringView text);

} // namespace xlsx
