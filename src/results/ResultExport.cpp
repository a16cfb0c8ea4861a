#include "results/ResultExport.h"

#include "oradb/OraQuery.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "xlsx/Workbook.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace ResultExport {

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

ResultFileKind resultFileKind(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return ResultFileKind::Xlsx;
    if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return ResultFileKind::Xls;
    if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return ResultFileKind::Csv;
    return ResultFileKind::Text;
}

bool isWorkbook(ResultFileKind kind)
{
    return kind == ResultFileKind::Xlsx || kind == ResultFileKind::Xls;
}

bool IsRowBreakPosition(int position)
{
    return position > 0 && position < 16384 && position % 256 == 0;
}

QString quoted(const QString &value)
{
    bool needs = false;
    for (QChar c : value)
        if (c == u',' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'"') {
            needs = true;
            break;
        }
    if (!needs)
        return value;
    QString out;
    out.reserve(value.size() + 8);
    out += u'"';
    for (QChar c : value) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

static QString separatorAfter(int position, int count, ResultFileKind kind, bool rowBreaks)
{
    if (position >= count)
        return QString();
    if (rowBreaks && isWorkbook(kind) && IsRowBreakPosition(position))
        return QStringLiteral("\n");
    return kind == ResultFileKind::Csv ? QStringLiteral(",") : QStringLiteral("\t");
}

QString ExportFieldText(const QString &value, int position, int count, ResultFileKind kind, bool rowBreaks)
{
    QString out;
    appendFieldText(out, value, position, count, kind, rowBreaks);
    return out;
}

void appendFieldText(QString &line, const QString &value, int position, int count, ResultFileKind kind,
                     bool rowBreaks)
{
    bool needs = false;
    for (QChar c : value)
        if (c == u',' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'"') {
            needs = true;
            break;
        }
    if (needs) {
        line += u'"';
        for (QChar c : value) {
            if (c == u'"')
                line += u'"';
            line += c;
        }
        line += u'"';
    } else {
        line += value;
    }
    if (position >= count)
        return;
    if (rowBreaks && isWorkbook(kind) && IsRowBreakPosition(position))
        line += u'\n';
    else
        line += kind == ResultFileKind::Csv ? u',' : u'\t';
}

QString fieldNameLine(const QStringList &names, ResultFileKind kind, bool rowBreaks)
{
    QString line;
    const int count = int(names.size());
    for (int i = 0; i < count; ++i)
        line += names.at(i) + separatorAfter(i + 1, count, kind, rowBreaks);
    return line;
}

QString defaultFileName(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xlsx");
}

QString filterExtension(int filterIndex)
{
    switch (filterIndex) {
    case 1:
        return QStringLiteral(".xlsx");
    case 2:
        return QStringLiteral(".txt");
    case 3:
        return QStringLiteral(".csv");
    default:
        return QString();
    }
}

QString withExtension(const QString &fileName, const QString &extension)
{
    const QFileInfo info(fileName);
    const QString base =
        info.suffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
    return base + extension;
}

bool isXlsName(const QString &path)
{
    return resultFileKind(path) == ResultFileKind::Xls;
}

// ---- TextWriter ----

TextWriter::TextWriter(const QString &path) : m_path(path), m_file(path) {}

TextWriter::~TextWriter()
{
    cancel();
}

bool TextWriter::open()
{
    const QDir folder = QFileInfo(m_path).absoluteDir();
    if (!folder.exists()) {
        m_error =
            QStringLiteral("ファイル「%1」を書き込めません。\n%2")
                .arg(nativePath(m_path),
                     QStringLiteral("フォルダ「%1」がありません。").arg(nativePath(folder.absolutePath())));
        return false;
    }
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("ファイル「%1」を書き込めません。\n%2")
                      .arg(nativePath(m_path), m_file.errorString());
        return false;
    }
    return true;
}

bool TextWriter::writeLine(QStringView line, qsizetype *failedAt)
{
    // CP932 holds ASCII byte for byte: only the runs of other characters go through the
    // converter, which costs far more per character.
    const char16_t *s = line.utf16();
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        while (i < n && s[i] < 0x80)
            ++i;
        if (i > start) {
            const qsizetype at = m_buffer.size();
            m_buffer.resize(at + (i - start));
            char *p = m_buffer.data() + at;
            for (qsizetype j = start; j < i; ++j)
                *p++ = char(s[j]);
        }
        const qsizetype wide = i;
        while (i < n && s[i] >= 0x80)
            ++i;
        if (i > wide) {
            const Cp932::Encoded encoded = Cp932::encode(line.sliced(wide, i - wide));
            if (!encoded.ok()) {
                if (failedAt)
                    *failedAt = wide + encoded.failedAt;
                m_error = encoded.error;
                return false;
            }
            m_buffer += encoded.bytes;
        }
    }
    m_buffer += "\r\n";
    return m_buffer.size() < (1 << 20) || flush();
}

bool TextWriter::flush()
{
    if (m_buffer.isEmpty())
        return true;
    if (m_file.write(m_buffer) != m_buffer.size()) {
        m_error = QStringLiteral("ファイル「%1」の書き込みに失敗しました。\n%2")
                      .arg(nativePath(m_path), m_file.errorString());
        return false;
    }
    m_buffer.clear();
    return true;
}

bool TextWriter::commit()
{
    if (!m_file.isOpen())
        return false;
    if (TextFile::failsByHook(m_path)) {
        m_error = QStringLiteral("ファイル「%1」を書き込めません。\n%2")
                      .arg(nativePath(m_path), QStringLiteral("デバイスに空き領域がありません。"));
        m_file.cancelWriting();
        m_file.commit(); // with the write cancelled, this only removes the temporary file
        return false;
    }
    if (!flush()) {
        cancel();
        return false;
    }
    if (!m_file.commit()) {
        m_error = QStringLiteral("ファイル「%1」の書き込みに失敗しました。\n%2")
                      .arg(nativePath(m_path), m_file.errorString());
        return false;
    }
    return true;
}

void TextWriter::cancel()
{
    if (!m_file.isOpen())
        return;
    m_file.cancelWriting();
    m_file.commit();
}

// ---- WorkbookWriter ----

// No sheet-wide format: it would claim every column of the sheet, and a spreadsheet
// would take the whole width as the used range.
WorkbookWriter::WorkbookWriter() : m_book(std::make_unique<xlsx::Workbook>())
{
    m_sheet = &m_book->addSheet();
}

WorkbookWriter::~WorkbookWriter() = default;

void WorkbookWriter::writeLine(QStringView line)
{
    // An empty line keeps its sheet row, as it does in a pasted text.
    m_row += std::max(1, m_sheet->paste(m_row, 0, line, QStringLiteral("@")));
}

void WorkbookWriter::writeRecord(const QList<BookValue> &values, bool rowBreaks)
{
    int row = m_row;
    int column = 0;
    const int count = int(values.size());
    for (int i = 0; i < count; ++i) {
        const BookValue &v = values.at(i);
        switch (v.kind) {
        case BookValue::Kind::Empty:
            break;
        case BookValue::Kind::Text:
            if (!v.text.isEmpty()) {
                m_sheet->setNumberFormat(row, column, QStringLiteral("@"));
                m_sheet->setText(row, column, v.text);
            }
            break;
        case BookValue::Kind::Number:
            m_sheet->setNumberFormat(row, column, v.format);
            m_sheet->setNumber(row, column, v.number);
            break;
        case BookValue::Kind::DateTime:
            m_sheet->setNumberFormat(row, column, v.format);
            m_sheet->setDateTime(row, column, v.dateTime);
            break;
        }
        if (rowBreaks && i + 1 < count && IsRowBreakPosition(i + 1)) {
            ++row;
            column = 0;
        } else {
            ++column;
        }
    }
    m_row = row + 1;
}

std::optional<BookValue> numberCell(const QString &shown)
{
    if (!xlsx::isPlainDecimal(shown))
        return std::nullopt;
    const qsizetype exponentAt = shown.indexOf(u'E', 0, Qt::CaseInsensitive);
    const QStringView mantissa = QStringView(shown).left(exponentAt < 0 ? shown.size() : exponentAt);
    QString digits;
    for (QChar c : mantissa)
        if (c.isDigit())
            digits += c;
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == u'0')
        ++first;
    qsizetype last = digits.size();
    while (last > first && digits.at(last - 1) == u'0')
        --last;
    // A double holds every decimal of 15 significant digits exactly.
    if (last - first > 15)
        return std::nullopt;
    bool ok = false;
    const double value = shown.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    BookValue cell;
    cell.kind = BookValue::Kind::Number;
    cell.number = value;
    if (exponentAt >= 0) {
        cell.format = QString(); // General writes an exponent as the grid does
        return cell;
    }
    const qsizetype point = mantissa.indexOf(u'.');
    if (point < 0) {
        cell.format = QStringLiteral("0");
        return cell;
    }
    // ".5" shows no zero before the point; "0.5" does.
    const bool leadingZero = point > 0 && mantissa.at(point - 1).isDigit();
    cell.format = (leadingZero ? QStringLiteral("0.") : QStringLiteral("#.")) +
                  QString(mantissa.size() - point - 1, u'0');
    return cell;
}

QString spreadsheetDateFormat(const QString &oracleFormat)
{
    enum class Part
    {
        Literal,
        Year,
        Month,
        Day,
        Hour24,
        Hour12,
        Minute,
        Second,
        Fraction,
        Meridian
    };
    struct Token
    {
        Part part;
        QString text;
    };
    static const struct
    {
        const char *element;
        Part part;
        const char *written;
    } elements[] = {
        {"YYYY", Part::Year, "yyyy"},    {"RRRR", Part::Year, "yyyy"},      {"HH24", Part::Hour24, "hh"},
        {"HH12", Part::Hour12, "hh"},    {"A.M.", Part::Meridian, "AM/PM"}, {"P.M.", Part::Meridian, "AM/PM"},
        {"FF", Part::Fraction, ""},      {"YY", Part::Year, "yy"},          {"RR", Part::Year, "yy"},
        {"MM", Part::Month, "mm"},       {"DD", Part::Day, "dd"},           {"HH", Part::Hour12, "hh"},
        {"MI", Part::Minute, "mm"},      {"SS", Part::Second, "ss"},        {"AM", Part::Meridian, "AM/PM"},
        {"PM", Part::Meridian, "AM/PM"}, {"X", Part::Literal, "."},
    };
    QList<Token> tokens;
    const QString upper = oracleFormat.toUpper();
    if (upper.size() != oracleFormat.size())
        return QString();
    qsizetype i = 0;
    while (i < upper.size()) {
        const QChar c = upper.at(i);
        if (c == u'"') {
            const qsizetype end = upper.indexOf(u'"', i + 1);
            if (end < 0)
                return QString();
            const QString literal = oracleFormat.mid(i + 1, end - i - 1);
            if (literal.contains(u'\\'))
                return QString();
            if (!literal.isEmpty())
                tokens.append({Part::Literal, u'"' + literal + u'"'});
            i = end + 1;
            continue;
        }
        if (QStringLiteral(" /-:.,").contains(c)) {
            tokens.append({Part::Literal, c == u',' ? QStringLiteral("\",\"") : QString(c)});
            ++i;
            continue;
        }
        bool matched = false;
        for (const auto &e : elements) {
            const QLatin1StringView element(e.element);
            if (!QStringView(upper).mid(i).startsWith(element))
                continue;
            i += element.size();
            QString written = QLatin1StringView(e.written);
            if (e.part == Part::Fraction) {
                // FF1 to FF9 give that many digits, FF six; a spreadsheet shows three at most,
                // so a model that shows more keeps its dates as the grid's text.
                int digits = 6;
                if (i < upper.size() && upper.at(i) >= u'1' && upper.at(i) <= u'9')
                    digits = upper.at(i++).digitValue();
                if (digits > 3)
                    return QString();
                written = QString(digits, u'0');
            }
            tokens.append({e.part, written});
            matched = true;
            break;
        }
        if (!matched)
            return QString();
    }
    // A spreadsheet reads "mm" as minutes right after an hour or right before seconds,
    // else as the month: the model must say the same.
    const auto neighbour = [&](qsizetype at, int step) {
        for (qsizetype k = at + step; k >= 0 && k < tokens.size(); k += step)
            if (tokens.at(k).part != Part::Literal)
                return tokens.at(k).part;
        return Part::Literal;
    };
    bool twelveHour = false;
    bool meridian = false;
    QString out;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const Part part = tokens.at(k).part;
        const bool afterHour = neighbour(k, -1) == Part::Hour24 || neighbour(k, -1) == Part::Hour12;
        const bool beforeSecond = neighbour(k, 1) == Part::Second;
        if (part == Part::Month && (afterHour || beforeSecond))
            return QString();
        if (part == Part::Minute && !afterHour && !beforeSecond)
            return QString();
        if (part == Part::Fraction && neighbour(k, -1) != Part::Second)
            return QString();
        twelveHour = twelveHour || part == Part::Hour12;
        meridian = meridian || part == Part::Meridian;
        out += tokens.at(k).text;
    }
    // AM/PM turns a spreadsheet's hours to the 12-hour clock: both or neither.
    if (twelveHour != meridian)
        return QString();
    return out;
}

BookValue bookValue(const OraQuery &query, int row, int column)
{
    BookValue cell;
    if (query.isNull(row, column))
        return cell;
    const OraField &field = query.fields().at(column);
    const QString shown = query.displayText(row, column);
    if (field.kind == OraField::Kind::Integer || field.kind == OraField::Kind::Float) {
        if (std::optional<BookValue> number = numberCell(shown))
            return *number;
    } else if (field.kind == OraField::Kind::DateTime && !field.typeName.contains(QLatin1String("ZONE"))) {
        const QVariant value = query.value(row, column);
        const QDateTime at = value.toDateTime();
        const bool timestamp = field.typeName.startsWith(QLatin1String("TIMESTAMP"));
        const QString format =
            spreadsheetDateFormat(timestamp ? query.timestampFormat() : query.dateFormat());
        // Serial numbers count from 1900; before March 1900 a spreadsheet's calendar
        // is a day off.
        if (value.typeId() == QMetaType::QDateTime && at.isValid() && !format.isEmpty() &&
            at.date() >= QDate(1900, 3, 1) && at.date().year() <= 9999) {
            cell.kind = BookValue::Kind::DateTime;
            cell.dateTime = at;
            cell.format = format;
            return cell;
        }
    }
    cell.kind = BookValue::Kind::Text;
    cell.text = shown;
    return cell;
}

bool WorkbookWriter::save(const QString &path)
{
    return m_book->save(path, &m_error);
}

} // namespace ResultExport
