#include "xlsx/XlsReader.h"

#include "xlsx/BookSource.h"

#include "engine/Values.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <QRegularExpression>

#include <freexl.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <map>

namespace xlsx {

namespace {

// Closes the FreeXL handle however the read ends.
class XlsHandle
{
public:
    ~XlsHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void **place() { return &m_handle; }
    const void *get() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

QString pasteText(const QString &text)
{
    for (QChar c : text)
        if (c == u'\t' || c == u'\r' || c == u'\n' || c == u'"') {
            QString quoted = text;
            quoted.replace(u'"', QLatin1String("\"\""));
            return u'"' + quoted + u'"';
        }
    return text;
}

// FreeXL gives dates as "YYYY-MM-DD", date-times as "YYYY-MM-DD HH:MM:SS" and times as
// "HH:MM:SS"; a time alone stands on the first day of the format's calendar.
QString dateText(const char *text, unsigned char type, const ReadOptions &options)
{
    const QString raw = QString::fromUtf8(text);
    QDateTime value;
    if (type == FREEXL_CELL_DATE)
        value =
            QDateTime(QDate::fromString(raw, QStringLiteral("yyyy-MM-dd")), QTime(0, 0), QTimeZone::utc());
    else if (type == FREEXL_CELL_DATETIME)
        value = QDateTime::fromString(raw, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    else
        value = QDateTime(QDate(1899, 12, 30), QTime::fromString(raw, QStringLiteral("HH:mm:ss")),
                          QTimeZone::utc());
    if (!value.isValid())
        return raw;
    value.setTimeZone(QTimeZone::utc());
    try {
        return engine::formatDateTime(value, options.dateFormat, options.dateLanguage,
                                      engine::Language::Japanese);
    } catch (const std::exception &) {
        return value.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }
}

QString failure(int code)
{
    return QStringLiteral("Excel 97-2003 ブックとして読めません。（FreeXL %1）").arg(code);
}

// A cell as the readers give it: numbers in General form, dates through options.
QString xlsCellText(const FreeXL_CellValue &value, const ReadOptions &options)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return generalNumberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(value.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return dateText(value.value.text_value, value.type, options);
    default:
        return QString();
    }
}

// A BIFF8 sheet holds at most 65,536 rows of 256 columns (earlier forms fewer rows).
// A sheet that declares more is no sheet of this format: a damaged or hostile file.
constexpr unsigned int kMaxRows = 65536;
constexpr unsigned short kMaxColumns = 256;

// The cells of the active sheet that hold a value, row by row. Only the cells FreeXL
// found in the file become text, so the work and the memory follow what the file
// holds, not the size it declares.
std::optional<SheetCells> activeSheetCells(const void *handle, const ReadOptions &options, QString *error)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    int rc = freexl_worksheet_dimensions(handle, &rows, &columns);
    if (rc == FREEXL_OK && (rows > kMaxRows || columns > kMaxColumns))
        rc = FREEXL_ILLEGAL_CELL_ROW_COL;
    if (rc != FREEXL_OK) {
        *error = failure(rc);
        return std::nullopt;
    }
    SheetCells cells;
    for (unsigned int r = 0; r < rows; ++r) {
        std::map<int, QString> *row = nullptr;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            rc = freexl_get_cell_value(handle, r, c, &value);
            if (rc != FREEXL_OK) {
                *error = failure(rc);
                return std::nullopt;
            }
            if (value.type == FREEXL_CELL_NULL)
                continue;
            QString text = xlsCellText(value, options);
            if (text.isEmpty())
                continue;
            if (!row)
                row = &cells[int(r)];
            row->emplace(int(c), std::move(text));
        }
    }
    return cells;
}

// The whole file is read by FreeXL at open; a sheet's cells are taken when asked for.
class XlsBookSource : public BookSource
{
public:
    explicit XlsBookSource(std::unique_ptr<XlsHandle> handle, QStringList names)
        : m_handle(std::move(handle)), m_names(std::move(names))
    {
    }

    QStringList sheetNames() const override { return m_names; }

    std::optional<SheetCells> readSheet(int index, const ReadOptions &options, QString *error) override
    {
        const void *h = m_handle->get();
        if (index < 0 || index > 0xFFFF) {
            *error = failure(FREEXL_BIFF_ILLEGAL_SHEET_INDEX);
            return std::nullopt;
        }
        const int rc = freexl_select_active_worksheet(h, static_cast<unsigned short>(index));
        if (rc != FREEXL_OK) {
            *error = failure(rc);
            return std::nullopt;
        }
        return activeSheetCells(h, options, error);
    }

private:
    std::unique_ptr<XlsHandle> m_handle;
    QStringList m_names;
};

} // namespace

std::optional<QString> readXlsSheetText(const QString &path, const ReadOptions &options, QString *error)
{
    const auto fail = [&](const QString &text) -> std::optional<QString> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    XlsHandle handle;
    const QByteArray name = QFile::encodeName(path);
    int rc = freexl_open(name.constData(), handle.place());
    // FreeXL answers some damaged files with success and no workbook.
    if (rc == FREEXL_OK && !handle.get())
        rc = FREEXL_NULL_HANDLE;
    if (rc != FREEXL_OK)
        return fail(failure(rc));
    unsigned int sheets = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return QString();
    rc = freexl_select_active_worksheet(handle.get(), 0);
    if (rc != FREEXL_OK)
        return fail(failure(rc));
    QString reason;
    const std::optional<SheetCells> cells = activeSheetCells(handle.get(), options, &reason);
    if (!cells)
        return fail(reason);

    // The used range ends at the last row and column holding a value.
    int lastColumn = -1;
    for (const auto &[r, row] : *cells)
        lastColumn = std::max(lastColumn, row.rbegin()->first);
    const int lastRow = cells->empty() ? -1 : cells->rbegin()->first;
    QString out;
    for (int r = 0; r <= lastRow; ++r) {
        const auto row = cells->find(r);
        for (int c = 0; c <= lastColumn; ++c) {
            if (c > 0)
                out += u'\t';
            if (row == cells->end())
                continue;
            const auto cell = row->second.find(c);
            if (cell != row->second.end())
                out += pasteText(cell->second);
        }
        out += QStringLiteral("\r\n");
    }
    return out;
}

int activeSheetIndex(const QString &path)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return 0;
    QByteArray xml;
    if (unzLocateFile(zip, "xl/workbook.xml", 2) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[16384];
        int n = 0;
        // The book views come before the sheets: the head of the part is enough.
        while (xml.size() < (1 << 20) && (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            xml.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    static const QRegularExpression activeTab(
        QStringLiteral("<(?:\\w+:)?workbookView\\b[^>]*\\bactiveTab=\"(\\d+)\""));
    const QRegularExpressionMatch m = activeTab.match(QString::fromUtf8(xml));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

std::optional<QString> readImportSheetText(const QString &path, const ReadOptions &options, QString *error)
{
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return readXlsSheetText(path, options, error);
    return readSheetText(path, activeSheetIndex(path), options, error);
}

std::unique_ptr<BookSource> openXlsBookSource(const QString &path, QString *reason)
{
    auto handle = std::make_unique<XlsHandle>();
    const QByteArray name = QFile::encodeName(path);
    int rc = freexl_open(name.constData(), handle->place());
    if (rc == FREEXL_OK && !handle->get())
        rc = FREEXL_NULL_HANDLE;
    if (rc != FREEXL_OK) {
        *reason = failure(rc);
        return nullptr;
    }
    unsigned int count = 0;
    rc = freexl_get_info(handle->get(), FREEXL_BIFF_SHEET_COUNT, &count);
    if (rc != FREEXL_OK) {
        *reason = failure(rc);
        return nullptr;
    }
    QStringList names;
    // A BIFF8 workbook holds at most 65,535 sheets; the count is FreeXL's own list.
    for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
        const char *sheetName = nullptr;
        rc = freexl_get_worksheet_name(handle->get(), static_cast<unsigned short>(i), &sheetName);
        if (rc != FREEXL_OK) {
            *reason = failure(rc);
            return nullptr;
        }
        names.append(QString::fromUtf8(sheetName));
    }
    return std::make_unique<XlsBookSource>(std::move(handle), std::move(names));
}

} // namespace xlsx
