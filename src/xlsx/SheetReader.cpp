#include "xlsx/SheetReader.h"

#include "xlsx/BookSource.h"

#include "engine/Values.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace xlsx {

namespace {

QString readError(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル「%1」を読み込めません。\n%2").arg(QDir::toNativeSeparators(path), reason);
}

const QString kNotWorkbook = QStringLiteral("Excel ブック （*.xlsx）の形式ではありません。");

// Text of the format's string type: "_xHHHH_" (four hex digits, either case) stands for
// the character HHHH, so "_x000D_" is a carriage return and "_x005F_" the "_" of a
// literal "_x" that a writer escaped.
QString decodeEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    const auto hex = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    };
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (text[i] == u'_' && i + 6 < n && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int code = 0;
            qsizetype k = i + 2;
            for (; k < i + 6; ++k) {
                const int digit = hex(text[k]);
                if (digit < 0)
                    break;
                code = code * 16 + digit;
            }
            if (k == i + 6) {
                out += QChar(char16_t(code));
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Parts are read a piece at a time and never held whole, so that a package whose parts
// inflate far beyond their size costs no more memory than the cells it keeps.
//
// A part that inflates to more than kMaxRatio times its compressed size is refused
// before anything of it is inflated (the sizes the package declares bound what the
// unzip library hands out): XML of cells does not compress that well, while a run of
// repeated bytes does and reaches gigabytes from a file of one megabyte. Small parts
// are exempt, whatever their ratio.
constexpr quint64 kMaxRatio = 100;
constexpr quint64 kRatioExempt = quint64(1) << 20;
// XML fed to the parser without a token coming out of it: a cell's text at the format's
// limit, written as character references, stays well below; a run of blanks or text
// without markup does not.
constexpr qint64 kMaxPendingXml = qint64(1) << 20;
// A cell holds at most 32,767 characters.
constexpr qsizetype kMaxCellText = 32767;

class Zip
{
public:
    explicit Zip(const QString &path) : m_file(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Zip()
    {
        if (m_file)
            unzClose(m_file);
    }
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;

    bool isOpen() const { return m_file != nullptr; }
    unzFile handle() const { return m_file; }

private:
    unzFile m_file;
};

// One part of the package as XML, token by token. A part that is missing reads as
// missing(); one that is damaged, inflates beyond the bounds above or is no
// well-formed XML ends the tokens with failed() set.
class Part
{
public:
    Part(Zip &zip, const QString &name) : m_zip(zip.handle())
    {
        // Case-insensitive: writers differ in the case of the part names.
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 2) != UNZ_OK)
            return;
        m_found = true;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            (info.uncompressed_size > kRatioExempt &&
             info.uncompressed_size / kMaxRatio > info.compressed_size))
            return;
        m_open = unzOpenCurrentFile(m_zip) == UNZ_OK;
    }
    ~Part()
    {
        if (m_open)
            unzCloseCurrentFile(m_zip);
    }
    Part(const Part &) = delete;
    Part &operator=(const Part &) = delete;

    bool missing() const { return !m_found; }
    bool failed() const { return m_found && !m_done; }
    QXmlStreamReader &xml() { return m_xml; }

    // The next token; false at the end of the part (done) or at a failure.
    bool next()
    {
        if (!m_open || m_done)
            return false;
        for (;;) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::EndDocument)
                return finish();
            if (token != QXmlStreamReader::Invalid) {
                m_pending = 0;
                return true;
            }
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || !feed())
                return stop();
        }
    }

    // The text of the element just started, up to its end (escapes decoded); none when
    // it holds more than a cell can or the part fails.
    std::optional<QString> elementText()
    {
        QString text;
        int depth = 0;
        while (next()) {
            if (m_xml.isStartElement()) {
                ++depth;
            } else if (m_xml.isEndElement()) {
                if (depth-- == 0)
                    return decodeEscapes(text);
            } else if (m_xml.isCharacters() && depth == 0) {
                if (text.size() + m_xml.text().size() > kMaxCellText) {
                    stop();
                    return std::nullopt;
                }
                text += m_xml.text();
            }
        }
        return std::nullopt;
    }

private:
    bool stop()
    {
        if (m_open)
            unzCloseCurrentFile(m_zip);
        m_open = false;
        return false;
    }

    // Gives the parser the next piece of the part; false at its end or when it fails.
    bool feed()
    {
        char buffer[65536];
        const int read = unzReadCurrentFile(m_zip, buffer, sizeof buffer);
        if (read <= 0)
            return false;
        m_pending += read;
        if (m_pending > kMaxPendingXml)
            return false;
        m_xml.addData(QByteArray(buffer, read));
        return true;
    }

    // The document is complete: what follows it is read only to check the part's sum.
    bool finish()
    {
        char buffer[65536];
        int read = 0;
        while ((read = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
        }
        m_open = false;
        m_done = read == 0 && unzCloseCurrentFile(m_zip) == UNZ_OK;
        if (!m_done && read < 0)
            unzCloseCurrentFile(m_zip);
        return false;
    }

    unzFile m_zip;
    bool m_found = false;
    bool m_open = false;
    bool m_done = false;
    qint64 m_pending = 0;
    QXmlStreamReader m_xml;
};
struct SheetEntry
{
    QString name;
    QString part; // the path of the sheet's part inside the package
};

// The sheets of xl/workbook.xml with the parts their relationships name.
std::optional<QList<SheetEntry>> readSheets(Zip &zip)
{
    QHash<QString, QString> targets;
    {
        Part rels(zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
        while (rels.next()) {
            const QXmlStreamReader &r = rels.xml();
            if (r.isStartElement() && r.name() == QLatin1String("Relationship")) {
                const QXmlStreamAttributes a = r.attributes();
                QString target = a.value(QLatin1String("Target")).toString();
                target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
                targets.insert(a.value(QLatin1String("Id")).toString(), QDir::cleanPath(target));
            }
        }
        if (rels.missing() || rels.failed())
            return std::nullopt;
    }
    QList<SheetEntry> sheets;
    Part book(zip, QStringLiteral("xl/workbook.xml"));
    while (book.next()) {
        const QXmlStreamReader &w = book.xml();
        if (w.isStartElement() && w.name() == QLatin1String("sheet")) {
            QString id;
            for (const QXmlStreamAttribute &a : w.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            sheets.append(
                {decodeEscapes(w.attributes().value(QLatin1String("name")).toString()), targets.value(id)});
        }
    }
    if (book.missing() || book.failed())
        return std::nullopt;
    return sheets;
}

// The text of the <t> elements of one <si> or <is>, leaving out phonetic runs; none when
// it holds more than a cell can or the part fails.
std::optional<QString> readStringItem(Part &part)
{
    const QXmlStreamReader &r = part.xml();
    const QString end = r.name().toString();
    QString text;
    int phonetic = 0;
    while (part.next()) {
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("rPh")) {
                ++phonetic;
            } else if (r.name() == QLatin1String("t")) {
                const std::optional<QString> run = part.elementText();
                if (!run)
                    return std::nullopt;
                if (phonetic > 0)
                    continue;
                if (text.size() + run->size() > kMaxCellText)
                    return std::nullopt;
                text += *run;
            }
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("rPh"))
                --phonetic;
            else if (r.name() == end)
                return text;
        }
    }
    return std::nullopt;
}

// The shared strings; none when the part is damaged or inflates beyond bounds. A package
// without the part has none to share.
std::optional<QStringList> readSharedStrings(Zip &zip)
{
    QStringList strings;
    Part part(zip, QStringLiteral("xl/sharedStrings.xml"));
    while (part.next()) {
        if (part.xml().isStartElement() && part.xml().name() == QLatin1String("si")) {
            std::optional<QString> item = readStringItem(part);
            if (!item)
                return std::nullopt;
            strings.append(std::move(*item));
        }
    }
    if (part.failed())
        return std::nullopt;
    return strings;
}

// Whether a number format shows a date or a time: the built-in date formats, or a
// format code with a date or time part outside quotes, escapes and brackets.
bool isDateFormatCode(const QString &code)
{
    bool inQuote = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (inQuote) {
            inQuote = c != u'"';
            continue;
        }
        if (c == u'"') {
            inQuote = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i);
            if (close < 0)
                return false;
            const QString inner = code.mid(i + 1, close - i - 1).toLower();
            if (inner == QLatin1String("h") || inner == QLatin1String("hh") || inner == QLatin1String("m") ||
                inner == QLatin1String("mm") || inner == QLatin1String("s") || inner == QLatin1String("ss"))
                return true;
            i = close;
        } else {
            const QChar l = c.toLower();
            if (l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's')
                return true;
        }
    }
    return false;
}

bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// Per cell style index: whether it shows a date; none when the part is damaged or
// inflates beyond bounds.
std::optional<QList<bool>> readDateStyles(Zip &zip)
{
    QList<bool> dates;
    Part part(zip, QStringLiteral("xl/styles.xml"));
    QHash<int, bool> customDates;
    const QXmlStreamReader &r = part.xml();
    bool inCellXfs = false;
    while (part.next()) {
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("numFmt")) {
                const QXmlStreamAttributes a = r.attributes();
                customDates.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                   isDateFormatCode(a.value(QLatin1String("formatCode")).toString()));
            } else if (r.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && r.name() == QLatin1String("xf")) {
                const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                dates.append(customDates.contains(id) ? customDates.value(id) : isBuiltInDateFormat(id));
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    if (part.failed())
        return std::nullopt;
    return dates;
}

// A sheet of the format holds at most 1,048,576 rows of 16,384 columns (A to XFD).
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// "B12" as a 0-based row and column; false when it is no cell reference or names a
// cell beyond the format's limits.
bool parseReference(QStringView ref, int &row, int &column)
{
    qsizetype i = 0;
    int col = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        if (col > kMaxColumns)
            return false;
        ++i;
    }
    bool ok = false;
    const int r = ref.sliced(i).toInt(&ok);
    if (i == 0 || !ok || r < 1 || r > kMaxRows)
        return false;
    row = r - 1;
    column = col - 1;
    return true;
}

QString dateText(double serial, const ReadOptions &options)
{
    // Serial day 0 is 30 December 1899 (the days before March 1900 are off by one in the
    // format's own calendar; such dates do not occur in tables).
    const qint64 ms = qint64(std::llround(serial * 86400000.0));
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());
    const QDateTime value = base.addMSecs(ms);
    try {
        return engine::formatDateTime(value, options.dateFormat, options.dateLanguage,
                                      engine::Language::Japanese);
    } catch (const std::exception &) {
        return value.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }
}

QString copyCellText(const QString &text)
{
    for (QChar c : text)
        if (c == u'\t' || c == u'\r' || c == u'\n' || c == u'"') {
            QString quoted = text;
            quoted.replace(u'"', QLatin1String("\"\""));
            return u'"' + quoted + u'"';
        }
    return text;
}

// The cells of a sheet part that hold a value; none when the part is no worksheet (a
// relationship that names the shared strings, the styles or the workbook itself), numbers a row
// outside 1 to the format's last, places a cell beyond the format's limits, holds a number that
// is none (nan, inf), or names a shared string the package lacks.
std::optional<SheetCells> readCells(Part &part, const QStringList &shared, const QList<bool> &dateStyles,
                                    const ReadOptions &options)
{
    SheetCells cells;
    const QXmlStreamReader &r = part.xml();
    int row = -1;
    int column = -1;
    bool root = true;
    while (part.next()) {
        if (!r.isStartElement())
            continue;
        if (std::exchange(root, false) && r.name() != QLatin1String("worksheet"))
            return std::nullopt;
        if (r.name() == QLatin1String("row")) {
            const QXmlStreamAttributes a = r.attributes();
            if (a.hasAttribute(QLatin1String("r"))) {
                bool ok = false;
                const int number = a.value(QLatin1String("r")).toInt(&ok);
                if (!ok || number < 1 || number > kMaxRows)
                    return std::nullopt;
                row = number - 1;
            } else {
                ++row;
            }
            if (row >= kMaxRows)
                return std::nullopt;
            column = -1;
            continue;
        }
        if (r.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes a = r.attributes();
        int cellRow = row, cellColumn = column + 1;
        if (a.hasAttribute(QLatin1String("r")) &&
            !parseReference(a.value(QLatin1String("r")), cellRow, cellColumn))
            return std::nullopt;
        row = std::max(cellRow, 0);
        column = cellColumn;
        if (row >= kMaxRows || column >= kMaxColumns)
            return std::nullopt;
        const QString type = a.value(QLatin1String("t")).toString();
        const int style = a.value(QLatin1String("s")).toInt();
        std::optional<QString> value;
        // The cell's children: <v> (the value), <is> (an inline string), <f> (a formula).
        while (part.next()) {
            if (r.isEndElement() && r.name() == QLatin1String("c"))
                break;
            if (!r.isStartElement())
                continue;
            if (r.name() == QLatin1String("v"))
                value = part.elementText();
            else if (r.name() == QLatin1String("is"))
                value = readStringItem(part);
            else
                continue;
            if (!value)
                return std::nullopt;
        }
        if (!value)
            continue;
        QString text;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value->trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= shared.size())
                return std::nullopt;
            text = shared.at(index);
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") ||
                   type == QLatin1String("e")) {
            text = *value;
        } else if (type == QLatin1String("b")) {
            text = value->trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else {
            bool ok = false;
            const double number = value->toDouble(&ok);
            if (ok && !std::isfinite(number))
                return std::nullopt;
            if (!ok)
                text = *value;
            else if (dateStyles.value(style, false))
                text = dateText(number, options);
            else
                text = generalNumberText(number);
        }
        if (text.isEmpty())
            continue;
        cells[row][column] = text;
    }
    if (part.missing() || part.failed())
        return std::nullopt;
    return cells;
}

// What every sheet of a package refers to: its shared strings and which styles show dates.
struct SheetParts
{
    QStringList shared;
    QList<bool> dateStyles;
};

std::optional<SheetParts> readSheetParts(Zip &zip)
{
    std::optional<QStringList> shared = readSharedStrings(zip);
    if (!shared)
        return std::nullopt;
    std::optional<QList<bool>> dateStyles = readDateStyles(zip);
    if (!dateStyles)
        return std::nullopt;
    return SheetParts{std::move(*shared), std::move(*dateStyles)};
}

std::optional<SheetCells> readSheetPart(Zip &zip, const QString &name, const SheetParts &parts,
                                        const ReadOptions &options)
{
    Part part(zip, name);
    return readCells(part, parts.shared, parts.dateStyles, options);
}

} // namespace

QString generalNumberText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(u'e');
    const int exponent = text.sliced(e + 1).toInt();
    if (exponent >= 15 || exponent < -9) {
        QString mantissa = text.left(e);
        while (mantissa.endsWith(u'0'))
            mantissa.chop(1);
        if (mantissa.endsWith(u'.'))
            mantissa.chop(1);
        const QString digits = QString::number(std::abs(exponent)).rightJustified(2, u'0');
        return mantissa + u'E' + (exponent < 0 ? u'-' : u'+') + digits;
    }
    // 15 significant digits in plain form: the rounding of the scientific text above,
    // laid out again.
    const double rounded = QString::fromLatin1(buffer).toDouble();
    std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, 14 - exponent), rounded);
    QString plain = QString::fromLatin1(buffer);
    if (plain.contains(u'.')) {
        while (plain.endsWith(u'0'))
            plain.chop(1);
        if (plain.endsWith(u'.'))
            plain.chop(1);
    }
    return plain;
}

std::optional<QStringList> sheetNames(const QString &path, QString *error)
{
    const auto fail = [&](const QString &reason) -> std::optional<QStringList> {
        if (error)
            *error = readError(path, reason);
        return std::nullopt;
    };
    if (!QFile::exists(path))
        return fail(QStringLiteral("ファイルがありません。"));
    Zip zip(path);
    if (!zip.isOpen())
        return fail(kNotWorkbook);
    const std::optional<QList<SheetEntry>> sheets = readSheets(zip);
    if (!sheets)
        return fail(kNotWorkbook);
    QStringList names;
    for (const SheetEntry &s : *sheets)
        names.append(s.name);
    return names;
}

std::optional<SheetCells> readSheetCells(const QString &path, int index, const ReadOptions &options,
                                         QString *error)
{
    const auto fail = [&](const QString &reason) -> std::optional<SheetCells> {
        if (error)
            *error = readError(path, reason);
        return std::nullopt;
    };
    if (!QFile::exists(path))
        return fail(QStringLiteral("ファイルがありません。"));
    Zip zip(path);
    if (!zip.isOpen())
        return fail(kNotWorkbook);
    const std::optional<QList<SheetEntry>> sheets = readSheets(zip);
    if (!sheets)
        return fail(kNotWorkbook);
    if (index < 0 || index >= sheets->size())
        return fail(QStringLiteral("シート %1 がありません。").arg(index + 1));
    const std::optional<SheetParts> parts = readSheetParts(zip);
    std::optional<SheetCells> read;
    if (parts)
        read = readSheetPart(zip, sheets->at(index).part, *parts, options);
    if (!read)
        return fail(kNotWorkbook);
    return read;
}

std::optional<QString> readSheetText(const QString &path, int index, const ReadOptions &options,
                                     QString *error)
{
    const std::optional<SheetCells> read = readSheetCells(path, index, options, error);
    if (!read)
        return std::nullopt;
    const SheetCells &cells = *read;
    int lastColumn = -1;
    for (const auto &line : cells)
        lastColumn = std::max(lastColumn, line.second.rbegin()->first);

    QString out;
    if (cells.empty())
        return out;
    const int lastRow = cells.rbegin()->first;
    auto it = cells.begin();
    for (int rr = 0; rr <= lastRow; ++rr) {
        const std::map<int, QString> *line = nullptr;
        if (it != cells.end() && it->first == rr)
            line = &(it++)->second;
        for (int cc = 0; cc <= lastColumn; ++cc) {
            if (cc > 0)
                out += u'\t';
            if (line) {
                const auto cell = line->find(cc);
                if (cell != line->end())
                    out += copyCellText(cell->second);
            }
        }
        out += QLatin1String("\r\n");
    }
    return out;
}

std::optional<SheetLayout> readSheetLayout(const QString &path, int index, QString *error)
{
    const auto fail = [&](const QString &reason) -> std::optional<SheetLayout> {
        if (error)
            *error = readError(path, reason);
        return std::nullopt;
    };
    if (!QFile::exists(path))
        return fail(QStringLiteral("ファイルがありません。"));
    Zip zip(path);
    if (!zip.isOpen())
        return fail(kNotWorkbook);
    const std::optional<QList<SheetEntry>> sheets = readSheets(zip);
    if (!sheets)
        return fail(kNotWorkbook);
    if (index < 0 || index >= sheets->size())
        return fail(QStringLiteral("シート %1 がありません。").arg(index + 1));
    SheetLayout layout;
    {
        Part part(zip, sheets->at(index).part);
        const QXmlStreamReader &r = part.xml();
        while (part.next()) {
            if (!r.isStartElement())
                continue;
            const QXmlStreamAttributes a = r.attributes();
            const auto number = [&a](const char *name, double absent) {
                bool ok = false;
                const double value = a.value(QLatin1String(name)).toDouble(&ok);
                return ok ? value : absent;
            };
            if (r.name() == QLatin1String("mergeCell")) {
                layout.merges.append(a.value(QLatin1String("ref")).toString());
            } else if (r.name() == QLatin1String("hyperlink")) {
                layout.links.append({a.value(QLatin1String("ref")).toString(),
                                     a.value(QLatin1String("location")).toString()});
            } else if (r.name() == QLatin1String("sheetView")) {
                layout.gridlines = a.value(QLatin1String("showGridLines")) != QLatin1String("0");
            } else if (r.name() == QLatin1String("pane")) {
                if (a.value(QLatin1String("state")) == QLatin1String("frozen"))
                    layout.frozenAt = a.value(QLatin1String("topLeftCell")).toString();
            } else if (r.name() == QLatin1String("pageSetUpPr")) {
                layout.fitToPage = a.value(QLatin1String("fitToPage")) == QLatin1String("1");
            } else if (r.name() == QLatin1String("pageSetup")) {
                layout.orientation = a.value(QLatin1String("orientation")).toString();
                layout.paperSize = int(number("paperSize", 0));
                // The file leaves out a fit of one page; 0 means as many as needed.
                layout.fitToWidth = int(number("fitToWidth", 1));
                layout.fitToHeight = int(number("fitToHeight", 1));
            } else if (r.name() == QLatin1String("pageMargins")) {
                layout.leftMargin = number("left", -1);
                layout.rightMargin = number("right", -1);
                layout.topMargin = number("top", -1);
                layout.bottomMargin = number("bottom", -1);
            } else if (r.name() == QLatin1String("oddHeader") || r.name() == QLatin1String("oddFooter")) {
                QString &codes = r.name() == QLatin1String("oddHeader") ? layout.header : layout.footer;
                const std::optional<QString> text = part.elementText();
                if (!text)
                    break;
                codes = *text;
            }
        }
        if (part.failed())
            return fail(kNotWorkbook);
    }
    // Print titles are a name of the workbook, kept for the sheet by its position.
    Part book(zip, QStringLiteral("xl/workbook.xml"));
    const QXmlStreamReader &w = book.xml();
    while (book.next()) {
        if (!w.isStartElement() || w.name() != QLatin1String("definedName"))
            continue;
        const QXmlStreamAttributes a = w.attributes();
        if (a.value(QLatin1String("name")) != QLatin1String("_xlnm.Print_Titles") ||
            a.value(QLatin1String("localSheetId")).toInt() != index)
            continue;
        const std::optional<QString> reference = book.elementText();
        if (reference)
            layout.printTitles = reference->mid(reference->lastIndexOf(u'!') + 1);
    }
    return layout;
}

namespace {

// The package stays open while the workbook is: shared strings and styles are read
// once, with the first sheet asked for.
class XlsxBookSource : public BookSource
{
public:
    XlsxBookSource(std::unique_ptr<Zip> zip, QList<SheetEntry> sheets)
        : m_zip(std::move(zip)), m_sheets(std::move(sheets))
    {
    }

    QStringList sheetNames() const override
    {
        QStringList names;
        for (const SheetEntry &s : m_sheets)
            names.append(s.name);
        return names;
    }

    std::optional<SheetCells> readSheet(int index, const ReadOptions &options, QString *error) override
    {
        if (!m_parts)
            m_parts = readSheetParts(*m_zip);
        std::optional<SheetCells> cells;
        if (m_parts)
            cells = readSheetPart(*m_zip, m_sheets.at(index).part, *m_parts, options);
        if (!cells)
            *error = kNotWorkbook;
        return cells;
    }

private:
    std::unique_ptr<Zip> m_zip;
    QList<SheetEntry> m_sheets;
    std::optional<SheetParts> m_parts;
};

} // namespace

std::unique_ptr<BookSource> openXlsxBookSource(const QString &path, QString *reason)
{
    auto zip = std::make_unique<Zip>(path);
    std::optional<QList<SheetEntry>> sheets;
    if (zip->isOpen())
        sheets = readSheets(*zip);
    if (!sheets) {
        *reason = kNotWorkbook;
        return nullptr;
    }
    return std::make_unique<XlsxBookSource>(std::move(zip), std::move(*sheets));
}

} // namespace xlsx
