#include "results/ResultExport.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "xlsx/Workbook.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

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

WorkbookWriter::WorkbookWriter() : m_book(std::make_unique<xlsx::Workbook>())
{
    m_sheet = &m_book->addSheet();
    m_sheet->setSheetNumberFormat(QStringLiteral("@"));
}

WorkbookWriter::~WorkbookWriter() = default;

void WorkbookWriter::writeLine(QStringView line)
{
    // An empty line keeps its sheet row, as it does in a pasted text.
    m_row += std::max(1, m_sheet->paste(m_row, 0, line));
}

bool WorkbookWriter::save(const QString &path)
{
    return m_book->save(path, &m_error);
}

} // namespace ResultExport
