#include "xlsx/BookReader.h"

#include "xlsx/BookSource.h"

#include <QDir>
#include <QFile>

namespace xlsx {

namespace {

QString bookError(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル「%1」を読み込めません。\n%2").arg(QDir::toNativeSeparators(path), reason);
}

// The first bytes tell the two forms apart: a zip package, or a compound document.
enum class BookForm
{
    Zip,
    Compound,
    Other
};

BookForm sniff(QFile &file)
{
    const QByteArray head = file.read(8);
    if (head.startsWith("PK\x03\x04"))
        return BookForm::Zip;
    if (head == QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return BookForm::Compound;
    return BookForm::Other;
}

} // namespace

QString sheetCellText(const SheetCells &cells, int row, int column)
{
    const auto line = cells.find(row);
    if (line == cells.end())
        return QString();
    const auto cell = line->second.find(column);
    return cell == line->second.end() ? QString() : cell->second;
}

BookReader::BookReader() = default;
BookReader::~BookReader() = default;

bool BookReader::open(const QString &path, const ReadOptions &options, QString *error)
{
    close();
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = bookError(path, reason);
        return false;
    };
    QFile file(path);
    if (!file.exists())
        return fail(QStringLiteral("ファイルがありません。"));
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const BookForm form = sniff(file);
    file.close();
    QString reason;
    std::unique_ptr<BookSource> source;
    if (form == BookForm::Zip)
        source = openXlsxBookSource(path, &reason);
    else if (form == BookForm::Compound)
        source = openXlsBookSource(path, &reason);
    else
        reason = QStringLiteral("Excel ブックの形式ではありません。");
    if (!source)
        return fail(reason);
    m_names = source->sheetNames();
    m_source = std::move(source);
    m_path = path;
    m_options = options;
    return true;
}

void BookReader::close()
{
    m_source.reset();
    m_names.clear();
    m_path.clear();
}

std::optional<SheetCells> BookReader::readSheet(int index, QString *error)
{
    const auto fail = [&](const QString &reason) -> std::optional<SheetCells> {
        if (error)
            *error = bookError(m_path, reason);
        return std::nullopt;
    };
    if (!m_source)
        return fail(QStringLiteral("ブックが開かれていません。"));
    if (index < 0 || index >= m_names.size())
        return fail(QStringLiteral("シート %1 がありません。").arg(index + 1));
    QString reason;
    std::optional<SheetCells> cells = m_source->readSheet(index, m_options, &reason);
    if (!cells)
        return fail(reason);
    return cells;
}

} // namespace xlsx
