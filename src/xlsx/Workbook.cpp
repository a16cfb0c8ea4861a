#include "xlsx/Workbook.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace xlsx {

namespace {

// Appends text as UTF-8 and a NUL, without a temporary array per cell: a large paste
// stores millions of cells.
void appendUtf8(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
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
            .arg(QString::fromUtf8(lxw_strerror(error)));
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("セルの文字列が長すぎます（32,767 文字まで）。");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("シートの範囲（1,048,576 行、16,384 列）を超えています。");
    default:
        return QString::fromUtf8(lxw_strerror(error));
    }
}

} // namespace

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
    if (m_placeError.isEmpty())
        m_placeError = libraryReason(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    return false;
}

Sheet::CellRec *Sheet::cellAt(int row, int column, bool create)
{
    if (size_t(row) >= m_rows.size()) {
        if (!create)
            return nullptr;
        m_rows.resize(size_t(row) + 1);
    }
    std::vector<CellRec> &cells = m_rows[size_t(row)].cells;
    if (cells.empty() || cells.back().column < column) {
        if (!create)
            return nullptr;
        CellRec rec;
        rec.column = quint16(column);
        cells.push_back(rec);
        m_columnCount = std::max(m_columnCount, column + 1);
        return &cells.back();
    }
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
    return const_cast<Sheet *>(this)->cellAt(row, column, false);
}

void Sheet::putCell(int row, int column, Kind kind, QByteArrayView utf8)
{
    if (!checkPlace(row, column))
        return;
    CellRec *cell = cellAt(row, column, true);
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
    cell->kind = text.isEmpty() ? Kind::Empty : Kind::Text;
}

void Sheet::setNumber(int row, int column, double value)
{
    putCell(row, column, Kind::Number, QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
}

void Sheet::setNumberFormat(int row, int column, const QString &format)
{
    if (!checkPlace(row, column))
        return;
    const quint16 style = m_book->styleIndex(CellStyle{format});
    cellAt(row, column, true)->style = style;
}

void Sheet::setSheetNumberFormat(const QString &format)
{
    m_sheetStyle = m_book->styleIndex(CellStyle{format});
}

bool Sheet::isTextFormat(int row, int column) const
{
    const CellRec *cell = findCell(row, column);
    const quint16 style = cell && cell->style != 0 ? cell->style : m_sheetStyle;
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

int Sheet::paste(int row, int column, QStringView text)
{
    const qsizetype n = text.size();
    int r = row;
    int c = column;
    bool lineOpen = false;
    QString quoted;
    qsizetype i = 0;
    const auto store = [&](QStringView value) {
        if (value.isEmpty())
            return;
        if (!isTextFormat(r, c) && isPlainDecimal(value)) {
            if (!checkPlace(r, c))
                return;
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
            const qsizetype rest = i;
            while (i < n && text[i] != u'\t' && text[i] != u'\n' &&
                   !(text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n'))
                ++i;
            quoted += text.sliced(rest, i - rest);
            store(quoted);
        } else {
            const qsizetype start = i;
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
    m_styles.append(CellStyle{});
}

Workbook::~Workbook() = default;

Sheet &Workbook::addSheet(const QString &name)
{
    const QString sheetName = name.isEmpty() ? QStringLiteral("Sheet%1").arg(m_sheets.size() + 1) : name;
    m_sheets.push_back(std::unique_ptr<Sheet>(new Sheet(this, sheetName)));
    return *m_sheets.back();
}

quint16 Workbook::styleIndex(const CellStyle &style)
{
    const qsizetype found = m_styles.indexOf(style);
    if (found >= 0)
        return quint16(found);
    m_styles.append(style);
    return quint16(m_styles.size() - 1);
}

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

    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return fail(writeError(
            path, QStringLiteral("フォルダ「%1」がありません。").arg(nativePath(folder.absolutePath()))));
    // The new workbook goes to a file of its own beside the target, never to a fixed
    // name in a shared folder; the target is replaced only once it is complete.
    QTemporaryFile temp(folder.filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    temp.setAutoRemove(false);
    if (!temp.open())
        return fail(writeError(path, temp.errorString()));
    const QString tempPath = temp.fileName();
    // A temporary file is private to its owner; the workbook takes the target's rights,
    // or those of an ordinary new file.
    temp.setPermissions(target.exists() ? QFile::permissions(path)
                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
    temp.close();
    const auto discard = [&] { QFile::remove(tempPath); };

    const QByteArray tempName = QFile::encodeName(tempPath);
    QByteArray tempFolder = QFile::encodeName(folder.absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tempFolder.data();
    lxw_workbook *book = workbook_new_opt(tempName.constData(), &options);
    if (!book) {
        discard();
        return fail(writeError(path, libraryReason(LXW_ERROR_CREATING_XLSX_FILE)));
    }

    lxw_error failed = LXW_NO_ERROR;
    QHash<quint16, lxw_format *> formats;
    const auto formatOf = [&](quint16 index) -> lxw_format * {
        if (index == 0)
            return nullptr;
        if (lxw_format *f = formats.value(index))
            return f;
        lxw_format *f = workbook_add_format(book);
        const QByteArray numberFormat = m_styles.at(index).numberFormat.toUtf8();
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.constData());
        formats.insert(index, f);
        return f;
    };
    for (const auto &sheet : m_sheets) {
        const QByteArray name = sheet->m_name.toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.constData());
        if (!ws) {
            failed = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        lxw_format *sheetFormat = formatOf(sheet->m_sheetStyle);
        if (sheetFormat)
            worksheet_set_column(ws, 0, Sheet::MaxColumns - 1, LXW_DEF_COL_WIDTH, sheetFormat);
        for (size_t r = 0; r < sheet->m_rows.size() && failed == LXW_NO_ERROR; ++r) {
            const Sheet::Row &row = sheet->m_rows[r];
            for (const Sheet::CellRec &cell : row.cells) {
                lxw_format *f = cell.style != 0 ? formatOf(cell.style) : sheetFormat;
                const char *text = row.arena.constData() + cell.offset;
                switch (cell.kind) {
                case Sheet::Kind::Text:
                    failed = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(cell.column), text, f);
                    break;
                case Sheet::Kind::Number:
                    failed = worksheet_write_number(
                        ws, lxw_row_t(r), lxw_col_t(cell.column),
                        QByteArray::fromRawData(text, qsizetype(cell.length)).toDouble(), f);
                    break;
                case Sheet::Kind::Empty:
                    if (f)
                        failed = worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(cell.column), f);
                    break;
                }
                if (failed != LXW_NO_ERROR)
                    break;
            }
        }
        if (failed != LXW_NO_ERROR)
            break;
    }
    const lxw_error closed = workbook_close(book);
    if (failed == LXW_NO_ERROR)
        failed = closed;
    if (failed != LXW_NO_ERROR) {
        discard();
        return fail(writeError(path, libraryReason(failed)));
    }
    // rename() replaces the target in one step: a reader sees the old file or the new.
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        discard();
        return fail(writeError(path, reason));
    }
    return true;
}

} // namespace xlsx
