#include "FuzzTransfer.h"

#include "transfer/ImportText.h"
#include "xlsx/BookReader.h"
#include "xlsx/SheetReader.h"
#include "xlsx/XlsReader.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryFile>

#include <algorithm>

namespace fuzztransfer {

int importText(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static const char delimiters[] = {',', '\t', ';', '|', '"', ' '};
    const QChar delimiter = QLatin1Char(delimiters[data[0] % sizeof delimiters]);
    const int columns = data[1] % 12;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const ImportText::Decoded decoded = ImportText::decode(bytes);
    const QString text = decoded.ok() ? decoded.text : QString::fromLatin1(bytes);
    (void)ImportText::quoteCount(text);
    const ImportText::Parsed parsed = ImportText::parseDelimited(text, delimiter, columns);
    for (const QStringList &record : parsed.records)
        if (record.size() > columns)
            __builtin_trap();
    (void)ImportText::pasteCells(text);
    return 0;
}

namespace {

template <typename Read>
int readAsFile(const uint8_t *data, size_t size, const char *suffix, Read read)
{
    // In the temporary folder: an input that kills the run leaves its file behind.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/fuzzXXXXXX") + QLatin1String(suffix));
    if (!file.open())
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.flush();
    QString error;
    (void)read(file.fileName(), &error);
    return 0;
}

// The workbook held open, as the table designer's import reads it: every sheet's cells
// (the first few; the rest take the same path).
void readBook(const QString &path)
{
    xlsx::BookReader book;
    QString error;
    if (!book.open(path, {}, &error))
        return;
    for (int i = 0; i < std::min(book.sheetCount(), 4); ++i)
        (void)book.readSheet(i, &error);
}

} // namespace

int xlsxReader(const uint8_t *data, size_t size)
{
    return readAsFile(data, size, ".xlsx", [](const QString &path, QString *error) {
        (void)xlsx::sheetNames(path, error);
        readBook(path);
        return xlsx::readImportSheetCells(path, {}, error);
    });
}

int xlsReader(const uint8_t *data, size_t size)
{
    return readAsFile(data, size, ".xls", [](const QString &path, QString *error) {
        readBook(path);
        return xlsx::readXlsSheetText(path, {}, error);
    });
}

} // namespace fuzztransfer
