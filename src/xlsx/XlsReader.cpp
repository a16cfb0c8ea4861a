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
#include <functional>
#include <map>
#include <set>
#include <tuple>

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
constexpr unsigned int kMaxLegacyRows = 16384;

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

// ---- the declared sizes, read before FreeXL sees the file ----
//
// FreeXL sets aside a cell for every position of every sheet's declared size while it
// opens the file, before it can be asked for the size: a file of a few bytes can make
// it take hundreds of megabytes. The file's records are therefore read here first, and a
// sheet declared (or a cell placed) beyond the format's limits refuses the file unopened.

quint16 u16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

// The records whose first two fields are the cell's row and column (BIFF2 to BIFF8).
bool isCellRecord(quint16 type)
{
    switch (type) {
    case 0x0002: // INTEGER (BIFF2)
    case 0x0003: // NUMBER (BIFF2)
    case 0x0004: // LABEL (BIFF2)
    case 0x0005: // BOOLERR (BIFF2)
    case 0x0006: // FORMULA
    case 0x00BD: // MULRK
    case 0x00BE: // MULBLANK
    case 0x00D6: // RSTRING
    case 0x00FD: // LABELSST
    case 0x0201: // BLANK
    case 0x0203: // NUMBER
    case 0x0204: // LABEL
    case 0x0205: // BOOLERR
    case 0x027E: // RK
        return true;
    default:
        return false;
    }
}

// The BOF record of BIFF8 and BIFF5 (0x0809) and of BIFF4, BIFF3 and BIFF2.
bool isBofRecord(quint16 type)
{
    return type == 0x0809 || type == 0x0409 || type == 0x0209 || type == 0x0009;
}

// Whether a stream opens with a BOF record that holds at least the BIFF version and the
// kind of stream (FreeXL reads on from an empty one, and loses what it set aside).
bool opensWithBof(const QByteArray &stream)
{
    return stream.size() >= 8 && isBofRecord(u16(stream, 0)) && u16(stream, 2) >= 4 &&
           4 + qsizetype(u16(stream, 2)) <= stream.size();
}

// Whether the text of a string record fits in the record: its length field of
// lengthBytes at offset, in BIFF8 a flags byte after it whose bit 0 says two bytes a
// character, then the characters. FreeXL decodes as many as the length says, past the
// record when the length lies.
bool stringFits(const QByteArray &stream, qsizetype body, quint16 size, qsizetype offset, int lengthBytes,
                bool biff8)
{
    const qsizetype head = offset + lengthBytes + (biff8 ? 1 : 0);
    if (head > size)
        return false;
    const qsizetype characters =
        lengthBytes == 1 ? quint8(stream[body + offset]) : qsizetype(u16(stream, body + offset));
    const bool wide = biff8 && (quint8(stream[body + offset + lengthBytes]) & 0x01);
    return head + characters * (wide ? 2 : 1) <= size;
}

// How many bytes FreeXL reads of a record that gives a cell its value, in the version
// it reads the record for (2 for BIFF2, 3 for BIFF3 and BIFF4, 8 for BIFF5 and BIFF8);
// 0 for any other record. A string's characters are counted by stringFits.
int valueFieldsSize(quint16 type, int version)
{
    switch (type) {
    case 0x0002: // INTEGER
        return version == 2 ? 9 : 0;
    case 0x0003: // NUMBER
        return version == 2 ? 15 : 0;
    case 0x0004: // LABEL
    case 0x0005: // BOOLERR
        return version == 2 ? 8 : 0;
    case 0x0203: // NUMBER
        return version != 2 ? 14 : 0;
    case 0x0204: // LABEL
        return version != 2 ? 8 : 0;
    case 0x0205: // BOOLERR
        return version != 2 ? 7 : 0;
    case 0x027E: // RK
        return version != 2 ? 10 : 0;
    case 0x00BD: // MULRK
        return version == 8 ? 4 : 0;
    case 0x00FD: // LABELSST
        return version == 8 ? 10 : 0;
    default:
        return 0;
    }
}

// The BIFF version a stream's first BOF gives, in the steps valueFieldsSize tells apart.
int biffVersion(const QByteArray &stream)
{
    switch (u16(stream, 0)) {
    case 0x0009:
        return 2;
    case 0x0209:
    case 0x0409:
        return 3;
    default:
        return 8;
    }
}

// Whether a stream of BIFF records declares no sheet and places no cell beyond rows x
// columns, and holds nothing FreeXL mishandles:
// - a record FreeXL would read past: one longer than the format allows, a string longer
//   than its record, or a record cut off by the stream's end;
// - a DIMENSIONS record or one giving a cell its value that is shorter than its fields
//   (FreeXL takes the rest from the record before);
// - a sheet's cells set up twice (a second DIMENSIONS, or in BIFF2 to BIFF4 one after the
//   cells FreeXL has already made room for) or a cell given twice: FreeXL loses what it
//   set aside first, as much as a sheet's whole extent each time;
// - in BIFF5 and BIFF8, a sheet with no DIMENSIONS other than the last one read: FreeXL
//   makes room for it in the place of the last sheet's cells, losing those.
// legacy: a BIFF2 to BIFF4 file, whose DIMENSIONS record has 16-bit rows (and, in BIFF2,
// the type 0); otherwise BIFF5 or BIFF8 as the first BOF says, with 32-bit rows in BIFF8.
// The read ends at the stream's end, or for legacy at its EOF record, as FreeXL's does.
bool withinLimits(const QByteArray &stream, bool legacy, quint32 rows, quint32 columns)
{
    const bool biff8 = !legacy && stream.size() >= 6 && u16(stream, 0) == 0x0809 && u16(stream, 4) == 0x0600;
    const int version = legacy ? biffVersion(stream) : 8;
    // A BIFF5/8 sheet: where its BOUNDSHEET says it starts, and whether it has its DIMENSIONS.
    struct Sheet
    {
        quint32 offset;
        bool dimensions = false;
    };
    QList<Sheet> sheets;
    // The sheet whose substream is being read (FreeXL takes the first that starts at its
    // BOF), -1 for none; a legacy file is one sheet.
    qsizetype active = legacy ? 0 : -1;
    bool afterEof = false;
    bool legacyCells = false;
    bool legacyDimensions = false;
    std::set<std::tuple<qsizetype, quint16, quint16>> cells;
    qsizetype at = 0;
    while (at + 4 <= stream.size()) {
        const qsizetype start = at;
        const quint16 type = u16(stream, at);
        const quint16 size = u16(stream, at + 2);
        const qsizetype body = at + 4;
        // A record cut off by the stream's end is read by FreeXL from what lies beyond.
        if (body + size > stream.size())
            return false;
        at = body + size;
        if (legacy && type == 0x000A)
            break;
        // FreeXL reads a record into a buffer of the format's largest record.
        if (size > (biff8 ? FREEXL_BIFF_MAX_RECSZ_8224 : FREEXL_BIFF_MAX_RECSZ_2080))
            return false;
        bool text = true;
        switch (type) {
        case 0x0085: // BOUNDSHEET
            text = stringFits(stream, body, size, 6, 1, biff8);
            if (!legacy && size >= 4)
                sheets.append(Sheet{u32(stream, body)});
            break;
        case 0x041E: // FORMAT (BIFF4 on)
            text = stringFits(stream, body, size, 2, biff8 ? 2 : 1, biff8);
            break;
        case 0x001E: // FORMAT (BIFF2, BIFF3)
            text = stringFits(stream, body, size, 0, 1, false);
            break;
        case 0x0004: // LABEL (BIFF2)
            text = stringFits(stream, body, size, 7, 1, false);
            break;
        case 0x0204: // LABEL
        case 0x00D6: // RSTRING
            text = stringFits(stream, body, size, 6, 2, biff8);
            break;
        default:
            break;
        }
        if (!text)
            return false;
        if (!legacy) {
            if (type == 0x000A) {
                afterEof = true;
                continue;
            }
            if (afterEof && type == 0x0809) {
                afterEof = false;
                active = -1;
                for (qsizetype i = 0; i < sheets.size() && active < 0; ++i)
                    if (sheets.at(i).offset == quint32(start))
                        active = i;
                continue;
            }
        }
        const bool dimensions = legacy ? type == (version == 2 ? 0x0000 : 0x0200) : type == 0x0200;
        if (dimensions) {
            // First and last row + 1, first and last column + 1.
            if (size < (biff8 ? 12 : 8))
                return false;
            const quint32 lastRow = biff8 ? u32(stream, body + 4) : u16(stream, body + 2);
            const quint32 lastColumn = u16(stream, body + (biff8 ? 10 : 6));
            if (lastRow > rows || lastColumn > columns)
                return false;
            if (legacy) {
                if (legacyDimensions || legacyCells)
                    return false;
                legacyDimensions = true;
            } else if (active >= 0) {
                if (sheets.at(active).dimensions)
                    return false;
                sheets[active].dimensions = true;
            }
        } else if (const int fields = valueFieldsSize(type, version); fields > 0 && size < fields) {
            // FreeXL takes the missing fields from the record before: the same cell again.
            return false;
        } else if (isCellRecord(type) && size >= 4) {
            const quint16 row = u16(stream, body);
            const quint16 column = u16(stream, body + 2);
            if (row >= rows || column >= columns)
                return false;
            // MULRK and MULBLANK end with the last column they fill.
            if ((type == 0x00BD || type == 0x00BE) && size >= 6 && u16(stream, body + size - 2) >= columns)
                return false;
            if (valueFieldsSize(type, version) > 0) {
                legacyCells = true;
                // FreeXL takes a MULRK value from each six bytes after the first four while more
                // than six bytes of the record remain.
                const int count = type != 0x00BD ? 1 : size > 10 ? (size - 10 + 5) / 6 : 0;
                for (int i = 0; i < count; ++i)
                    if (!cells.emplace(active, row, quint16(column + i)).second)
                        return false;
            }
        }
    }
    if (!legacy)
        for (qsizetype i = 0; i < sheets.size(); ++i)
            if (!sheets.at(i).dimensions && i != active)
                return false;
    return true;
}

// A chain of at most maxSteps sectors of a compound file, up to size bytes; a longer
// chain (a loop) or a step outside the table or the file refuses it.
std::optional<QByteArray> readChain(const QList<quint32> &table, quint32 start, qint64 size,
                                    qsizetype maxSteps,
                                    const std::function<std::optional<QByteArray>(quint32)> &read)
{
    QByteArray out;
    quint32 s = start;
    for (qsizetype steps = 0; out.size() < size; ++steps) {
        if (s >= quint32(table.size()) || steps >= maxSteps)
            return std::nullopt;
        const std::optional<QByteArray> block = read(s);
        if (!block)
            return std::nullopt;
        out += *block;
        s = table.at(s);
    }
    out.truncate(qsizetype(size));
    return out;
}

// The Workbook (or Book) stream of a compound file, as FreeXL looks for it: in the first
// sector of the directory. None when the container does not hold together.
std::optional<QByteArray> workbookStream(const QByteArray &file)
{
    if (file.size() < 512)
        return std::nullopt;
    const quint16 shift = u16(file, 0x1E);
    if (shift != 9 && shift != 12)
        return std::nullopt;
    const qsizetype sectorSize = qsizetype(1) << shift;
    // No chain of the file visits more sectors than the file has.
    const qsizetype sectors = file.size() / sectorSize;
    const auto sector = [&](quint32 s) -> std::optional<QByteArray> {
        const qsizetype offset = (qsizetype(s) + 1) * sectorSize;
        if (s >= 0xFFFFFFFA || offset + sectorSize > file.size())
            return std::nullopt;
        return file.mid(offset, sectorSize);
    };
    // The sector allocation table: the sectors the header lists, then the DIFAT chain.
    QList<quint32> fatSectors;
    for (int i = 0; i < 109; ++i) {
        const quint32 s = u32(file, 0x4C + 4 * i);
        if (s != 0xFFFFFFFF)
            fatSectors.append(s);
    }
    quint32 difat = u32(file, 0x44);
    for (qsizetype n = std::min<qsizetype>(u32(file, 0x48), sectors); n > 0 && difat < 0xFFFFFFFA; --n) {
        const std::optional<QByteArray> block = sector(difat);
        if (!block)
            return std::nullopt;
        for (qsizetype i = 0; i + 4 < sectorSize; i += 4) {
            const quint32 s = u32(*block, i);
            if (s != 0xFFFFFFFF)
                fatSectors.append(s);
        }
        difat = u32(*block, sectorSize - 4);
    }
    if (fatSectors.size() > sectors)
        return std::nullopt;
    QList<quint32> fat;
    for (quint32 s : std::as_const(fatSectors)) {
        const std::optional<QByteArray> block = sector(s);
        if (!block)
            return std::nullopt;
        for (qsizetype i = 0; i < sectorSize; i += 4)
            fat.append(u32(*block, i));
    }
    const std::optional<QByteArray> directory = sector(u32(file, 0x30));
    if (!directory)
        return std::nullopt;
    // The root storage, which holds the mini stream, is the directory's first entry: FreeXL
    // takes it from there whatever its name says.
    if (quint8(directory->at(0x42)) != 5)
        return std::nullopt;
    const quint32 rootStart = u32(*directory, 0x74);
    const qint64 rootSize = u32(*directory, 0x78);
    for (qsizetype e = 0; e + 128 <= directory->size(); e += 128) {
        // FreeXL decodes each name as long as its entry says, past the entry's 64 bytes.
        const int nameBytes = u16(*directory, e + 0x40);
        if (nameBytes > 64)
            return std::nullopt;
        if (e == 0)
            continue;
        const QString name = QString::fromUtf16(
            reinterpret_cast<const char16_t *>(directory->constData() + e), std::max(0, nameBytes / 2 - 1));
        const quint32 start = u32(*directory, e + 0x74);
        const qint64 size = u32(*directory, e + 0x78);
        if (name != QLatin1String("Workbook") && name != QLatin1String("Book"))
            continue;
        // The stream can be no larger than the file that holds it.
        if (size > file.size())
            return std::nullopt;
        // FreeXL reads the stream's sectors whole: what follows the declared end in the last
        // sector is read as records too.
        const auto whole = [size](qsizetype unit) { return (size + unit - 1) / unit * unit; };
        const quint32 cutoff = u32(file, 0x38);
        if (u32(file, 0x40) == 0 || size > qint64(cutoff))
            return readChain(fat, start, whole(sectorSize), sectors, sector);
        // A small stream lies in the mini stream, in sectors of 64 bytes that a table of
        // their own chains.
        if (rootSize > file.size())
            return std::nullopt;
        const std::optional<QByteArray> miniStream = readChain(fat, rootStart, rootSize, sectors, sector);
        const std::optional<QByteArray> miniTable =
            readChain(fat, u32(file, 0x3C), qint64(u32(file, 0x40)) * sectorSize, sectors, sector);
        if (!miniStream || !miniTable)
            return std::nullopt;
        QList<quint32> miniFat;
        for (qsizetype i = 0; i + 4 <= miniTable->size(); i += 4)
            miniFat.append(u32(*miniTable, i));
        return readChain(miniFat, start, whole(64), miniStream->size() / 64,
                         [&](quint32 s) -> std::optional<QByteArray> {
                             if ((qsizetype(s) + 1) * 64 > miniStream->size())
                                 return std::nullopt;
                             return miniStream->mid(qsizetype(s) * 64, 64);
                         });
    }
    return std::nullopt;
}

// Whether FreeXL may open the file: FREEXL_OK, or the code that refuses it. A workbook
// stream must begin with a BOF record (FreeXL reads a stream that does not, and decodes
// text past the end of its own buffers while doing so), and the sheets may declare no
// more than the format allows (BIFF8 and BIFF5: 65,536 rows of 256 columns; BIFF2 to
// BIFF4: 16,384 rows). A file that is neither a compound file nor a BIFF stream is left
// to FreeXL, which refuses it without setting anything aside.
int freexlMayOpen(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FREEXL_OK;
    const QByteArray content = file.readAll();
    if (content.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) {
        const std::optional<QByteArray> stream = workbookStream(content);
        if (!stream)
            return FREEXL_ILLEGAL_CELL_ROW_COL;
        if (!opensWithBof(*stream))
            return FREEXL_BIFF_INVALID_BOF;
        return withinLimits(*stream, false, kMaxRows, kMaxColumns) ? FREEXL_OK : FREEXL_ILLEGAL_CELL_ROW_COL;
    }
    // FreeXL reads a BIFF2 to BIFF4 file only when it starts with its BOF record.
    if (content.size() < 4 || !isBofRecord(u16(content, 0)) || u16(content, 0) == 0x0809)
        return FREEXL_OK;
    if (!opensWithBof(content))
        return FREEXL_BIFF_INVALID_BOF;
    return withinLimits(content, true, kMaxLegacyRows, kMaxColumns) ? FREEXL_OK : FREEXL_ILLEGAL_CELL_ROW_COL;
}

// Opens path with FreeXL unless the check above refuses it.
int openXls(const QString &path, XlsHandle &handle)
{
    if (const int refused = freexlMayOpen(path); refused != FREEXL_OK)
        return refused;
    const QByteArray name = QFile::encodeName(path);
    int rc = freexl_open(name.constData(), handle.place());
    // FreeXL answers some damaged files with success and no workbook.
    if (rc == FREEXL_OK && !handle.get())
        rc = FREEXL_NULL_HANDLE;
    return rc;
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

namespace {

// The cells of the first sheet; none (and error) when the file is no .xls workbook.
std::optional<SheetCells> readXlsSheetCells(const QString &path, const ReadOptions &options, QString *error)
{
    const auto fail = [&](const QString &text) -> std::optional<SheetCells> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    XlsHandle handle;
    int rc = openXls(path, handle);
    if (rc != FREEXL_OK)
        return fail(failure(rc));
    unsigned int sheets = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return SheetCells();
    rc = freexl_select_active_worksheet(handle.get(), 0);
    if (rc != FREEXL_OK)
        return fail(failure(rc));
    QString reason;
    std::optional<SheetCells> cells = activeSheetCells(handle.get(), options, &reason);
    if (!cells)
        return fail(reason);
    return cells;
}

} // namespace

std::optional<QString> readXlsSheetText(const QString &path, const ReadOptions &options, QString *error)
{
    const std::optional<SheetCells> cells = readXlsSheetCells(path, options, error);
    if (!cells)
        return std::nullopt;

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

std::optional<SheetCells> readImportSheetCells(const QString &path, const ReadOptions &options,
                                               QString *error)
{
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return readXlsSheetCells(path, options, error);
    return readSheetCells(path, activeSheetIndex(path), options, error);
}

std::unique_ptr<BookSource> openXlsBookSource(const QString &path, QString *reason)
{
    auto handle = std::make_unique<XlsHandle>();
    int rc = openXls(path, *handle);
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
