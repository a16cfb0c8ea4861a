#include "xlsx/XlsReader.h"

#include "xlsx/BookSource.h"

#include "engine/Values.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <QRegularExpression>

#include <freexl.h>
#include <minizip/unzip.h>

#include <vector>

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
        int rc = freexl_select_active_worksheet(h, static_cast<unsigned short>(index));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (rc == FREEXL_OK)
            rc = freexl_worksheet_dimensions(h, &rows, &columns);
        if (rc != FREEXL_OK) {
            *error = failure(rc);
            return std::nullopt;
        }
        SheetCells cells;
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                rc = freexl_get_cell_value(h, r, c, &value);
                if (rc != FREEXL_OK) {
                    *error = failure(rc);
                    return std::nullopt;
                }
                QString text = xlsCellText(value, options);
                if (!text.isEmpty())
                    cells[int(r)][int(c)] = std::move(text);
            }
        return cells;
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
    if (rc != FREEXL_OK)
        return fail(failure(rc));
    unsigned int sheets = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return QString();
    rc = freexl_select_active_worksheet(handle.get(), 0);
    if (rc != FREEXL_OK)
        return fail(failure(rc));
    unsigned int rows = 0;
    unsigned short columns = 0;
    rc = freexl_worksheet_dimensions(handle.get(), &rows, &columns);
    if (rc != FREEXL_OK)
        return fail(failure(rc));

    // Cells row by row; the used range ends at the last row and column holding a value.
    std::vector<QStringList> cells;
    cells.reserve(rows);
    int lastColumn = -1;
    int lastRow = -1;
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            rc = freexl_get_cell_value(handle.get(), r, c, &value);
            if (rc != FREEXL_OK)
                return fail(failure(rc));
            const QString text = xlsCellText(value, options);
            if (!text.isEmpty()) {
                lastColumn = std::max(lastColumn, int(c));
                lastRow = int(r);
            }
            row.append(text);
        }
        cells.push_back(std::move(row));
    }
    QString out;
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 0; c <= lastColumn; ++c) {
            if (c > 0)
                out += u'\t';
            out += pasteText(cells[size_t(r)].value(c));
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
