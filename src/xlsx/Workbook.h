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
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace xlsx {

// The application version the stand-in reports: above 11.9, so the .xlsx form is offered.
QString excelVersion();

// The number format of a cell: "" is General, "@" text. Text cells keep a pasted number
// as text.
struct CellStyle
{
    QString numberFormat;

    bool operator==(const CellStyle &other) const = default;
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

    // Pastes tab-separated text with its top left at (row, column), as a spreadsheet
    // pastes a copied text: TAB ends a cell, CR LF or LF ends a row, a field that starts
    // with a double quote runs to the closing quote ("" inside is one quote) and may hold
    // TABs and line breaks. A plain decimal (sign, digits, fraction, exponent) becomes a
    // number unless the cell's format is "@"; everything else stays text, and an empty
    // field leaves its cell empty. Returns the number of sheet rows the text took.
    int paste(int row, int column, QStringView text);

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

    Workbook *m_book;
    QString m_name;
    std::vector<Row> m_rows;
    int m_columnCount = 0;
    quint16 m_sheetStyle = 0;
    QString m_placeError;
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
    const CellStyle &style(quint16 index) const { return m_styles.at(index); }

    // Writes the workbook as .xlsx into a new temporary file beside path and renames it
    // over path only when the whole workbook is written, so an existing file keeps its
    // content on any failure. Rows are written in order with little memory (constant
    // memory mode). error receives a Japanese text with the reason.
    bool save(const QString &path, QString *error = nullptr) const;

private:
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    QList<CellStyle> m_styles;
};

// Whether text is a plain decimal as the paste takes it for a number: an optional sign,
// digits with an optional fraction (or a fraction alone), an optional exponent.
bool isPlainDecimal(QStringView text);

} // namespace xlsx
