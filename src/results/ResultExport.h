#pragma once

// The rules of a result's export apart from any window: the kind of file by its name,
// the text of each value and line, the file names the save dialog proposes, and the
// writers that turn the collected lines into a CP932 text file or a workbook. Nothing
// reaches the target file before the export is complete.

#include <QDateTime>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class OraQuery;

namespace xlsx {
class Workbook;
class Sheet;
} // namespace xlsx

namespace ResultExport {

// By the extension, compared without regard to case.
enum class ResultFileKind
{
    Xlsx = 0, // Excel workbook
    Xls = 1,  // Excel 97-2003 workbook: refused, the stand-in writes .xlsx only
    Csv = 2,  // comma-separated text
    Text = 3  // tab-separated text: any other extension, or none
};

ResultFileKind resultFileKind(const QString &path);
bool isWorkbook(ResultFileKind kind);

// True for 256, 512, ... below 16384: in workbook output with the row-break option, a
// record continues on the next sheet row after these positions (1-based).
bool IsRowBreakPosition(int position);

// Text output quoting: every double quote doubled, and a value then holding a comma,
// TAB, CR, LF or double quote enclosed in double quotes. In every kind.
QString quoted(const QString &value);

// A value (position 1-based among count values) quoted where needed and followed by its
// separator: none after the last value, LF after a row-break position in workbook
// output with rowBreaks on, else "," for CSV and TAB for the others.
QString ExportFieldText(const QString &value, int position, int count, ResultFileKind kind, bool rowBreaks);
// The same appended to line, for the walk over every record.
void appendFieldText(QString &line, const QString &value, int position, int count, ResultFileKind kind,
                     bool rowBreaks);

// The field-name line: names as they are (never quoted), separated as the values are.
QString fieldNameLine(const QStringList &names, ResultFileKind kind, bool rowBreaks);

// The save dialog's proposals: "YYYYMMDD.xlsx" for date; the extension of filter index
// 1 ".xlsx", 2 ".txt", 3 ".csv" (empty for another); a file name given that extension
// in place of its own.
QString defaultFileName(const QDate &date);
QString filterExtension(int filterIndex);
QString withExtension(const QString &fileName, const QString &extension);
// Whether the name asks for the Excel 97-2003 format (".xls", any case).
bool isXlsName(const QString &path);

// A text file written line by line: CP932, CR LF after every line, into a temporary file
// beside the target that replaces it only at commit(). A line CP932 cannot hold fails;
// the target is then untouched and nothing is left behind.
class TextWriter
{
public:
    explicit TextWriter(const QString &path);
    ~TextWriter();
    // Opens the temporary file; false (and error()) when the folder cannot take it.
    bool open();
    // Appends line and CR LF. When a character cannot be encoded, returns false with
    // failedAt the index of that character in line; error() names it.
    bool writeLine(QStringView line, qsizetype *failedAt = nullptr);
    bool commit();
    void cancel();
    QString error() const { return m_error; }

private:
    bool flush();
    QString m_path;
    QSaveFile m_file;
    QByteArray m_buffer;
    QString m_error;
};

// One value of a record as a workbook cell. Numbers and dates keep their type, so a
// spreadsheet can add and compare them, with a number format that shows them as the
// grid does; every other value is text.
struct BookValue
{
    enum class Kind
    {
        Empty,
        Text,
        Number,
        DateTime
    };
    Kind kind = Kind::Empty;
    QString text;       // Text
    double number = 0;  // Number
    QDateTime dateTime; // DateTime: the wall-clock date and time
    QString format;     // Number and DateTime: the cell's number format
};

// A number as the grid shows it, as a number cell whose format shows the same digits;
// none when a spreadsheet's number cannot hold it exactly (more than 15 significant
// digits), so that it stays text and nothing is lost.
std::optional<BookValue> numberCell(const QString &shown);
// The spreadsheet number format that writes a date as the format model does (the
// session's NLS_DATE_FORMAT or NLS_TIMESTAMP_FORMAT); empty when the model holds an
// element a spreadsheet cannot show the same way (names of months or days, 12-hour
// clock without AM/PM, more than three digits of a second's fraction, ...): such dates
// stay text.
QString spreadsheetDateFormat(const QString &oracleFormat);
// The value of a record's field as a cell.
BookValue bookValue(const OraQuery &query, int row, int column);

// A workbook of one sheet filled from A1 down: lines pasted as text cells, records as
// typed cells; save() writes it through a temporary file beside the target.
class WorkbookWriter
{
public:
    WorkbookWriter();
    ~WorkbookWriter();
    // A line of text (the statement, the filter, the field names): every cell text.
    void writeLine(QStringView line);
    // One record from column A, continued on the next row after each row-break position
    // when rowBreaks is on.
    void writeRecord(const QList<BookValue> &values, bool rowBreaks);
    bool save(const QString &path);
    QString error() const { return m_error; }

private:
    std::unique_ptr<xlsx::Workbook> m_book;
    xlsx::Sheet *m_sheet = nullptr;
    int m_row = 0;
    QString m_error;
};

} // namespace ResultExport
