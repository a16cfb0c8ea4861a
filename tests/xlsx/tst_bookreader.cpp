// One workbook opened for reading, .xlsx and .xls alike: its sheets in order, any cell
// of any sheet as the readers' text, and the refusal of what is no workbook.

#include "xlsx/BookReader.h"
#include "xlsx/Workbook.h"
#include "xlsx/XlsReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <minizip/zip.h>
#include <sys/resource.h>
#include <zlib.h>

namespace {

// The highest resident size the process has had, in megabytes.
long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

QString seed(const QString &name)
{
    return qEnvironmentVariable("QUARNEL_SOURCE_DIR") + QStringLiteral("/tests/transfer/data/") + name;
}

QByteArray words(std::initializer_list<quint16> values)
{
    QByteArray b;
    for (quint16 v : values)
        b.append(char(v & 0xFF)).append(char(v >> 8));
    return b;
}

QByteArray longs(std::initializer_list<quint32> values)
{
    QByteArray b;
    for (quint32 v : values)
        b += words({quint16(v & 0xFFFF), quint16(v >> 16)});
    return b;
}

// A BIFF record: its type, its size, then body.
QByteArray rec(quint16 type, const QByteArray &body)
{
    return words({type, quint16(body.size())}) + body;
}

// A BIFF8 workbook stream: a globals substream naming sheets "A", "B", ... and then each
// sheet's substream, with sheets' records between its BOF and EOF.
QByteArray biff8Book(const QList<QByteArray> &sheets)
{
    const auto bof = [](quint16 kind) -> QByteArray {
        return rec(0x0809, words({0x0600, kind, 0x0DBB, 0x07CC}) + longs({0, 6}));
    };
    QByteArray book = bof(0x0005) + rec(0x0042, words({0x04B0}));
    QList<qsizetype> boundSheets;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        boundSheets.append(book.size());
        book += rec(0x0085, longs({0}) + QByteArray("\0\0\1\0", 4) + char('A' + i));
    }
    book += rec(0x000A, {});
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        book.replace(boundSheets.at(i) + 4, 4, longs({quint32(book.size())}));
        book += bof(0x0010) + sheets.at(i) + rec(0x000A, {});
    }
    return book;
}

// A version 3 compound file holding workbook (under 4,096 bytes) as its "Workbook" stream,
// in the mini stream: sector 0 the allocation table, 1 the directory, 2 the mini table,
// 3 on the mini stream.
QByteArray compoundFile(const QByteArray &workbook)
{
    constexpr quint32 unused = 0xFFFFFFFF, end = 0xFFFFFFFE, fatSector = 0xFFFFFFFD;
    const qsizetype mini = (workbook.size() + 63) / 64;
    QByteArray container = workbook + QByteArray(mini * 64 - workbook.size(), '\0');
    const qsizetype containerSectors = (container.size() + 511) / 512;
    container += QByteArray(containerSectors * 512 - container.size(), '\0');
    const auto table = [&](QList<quint32> chain) {
        chain.resize(128, unused);
        QByteArray b;
        for (quint32 v : chain)
            b += longs({v});
        return b;
    };
    QList<quint32> fat = {fatSector, end, end};
    for (qsizetype i = 0; i + 1 < containerSectors; ++i)
        fat.append(quint32(4 + i));
    fat.append(end);
    QList<quint32> miniFat;
    for (qsizetype i = 0; i + 1 < mini; ++i)
        miniFat.append(quint32(i + 1));
    miniFat.append(end);
    const auto entry = [&](const QString &name, char kind, quint32 child, quint32 start,
                           quint32 size) -> QByteArray {
        QByteArray encoded;
        for (QChar c : QString(name + QChar(0)))
            encoded += words({c.unicode()});
        if (name.isEmpty())
            encoded.clear();
        return encoded.leftJustified(64, '\0') + words({quint16(encoded.size())}) + kind + char(1) +
               longs({unused, unused, child}) + QByteArray(36, '\0') + longs({start, size, 0});
    };
    const QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, 3, quint32(mini * 64)) +
                                 entry(QStringLiteral("Workbook"), 2, unused, 0, quint32(workbook.size())) +
                                 entry({}, 0, unused, 0, 0) + entry({}, 0, unused, 0, 0);
    QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0') +
                        words({0x003E, 3, 0xFFFE, 9, 6}) + QByteArray(6, '\0') +
                        longs({0, 1, 1, 0, 4096, 2, 1, end, 0, 0});
    header += QByteArray(512 - header.size(), '\xFF');
    return header + table(fat) + directory + table(miniFat) + container;
}

// Bits of a deflate stream, first bit in the lowest bit of a byte.
class Bits
{
public:
    // count bits of value, lowest first (block headers, lengths, extra bits).
    void put(quint32 value, int count)
    {
        for (int i = 0; i < count; ++i)
            bit((value >> i) & 1);
    }
    // A Huffman code, highest bit first.
    void code(quint32 value, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            bit((value >> i) & 1);
    }
    // A stored block: its header, then data from the next byte.
    void stored(const QByteArray &data, bool last)
    {
        put(last ? 1 : 0, 1);
        put(0, 2);
        m_fill = 0;
        const auto length = quint16(data.size());
        m_out += words({length, quint16(~length)}) + data;
    }
    const QByteArray &bytes() const { return m_out; }

private:
    void bit(quint32 b)
    {
        if (m_fill == 0)
            m_out.append('\0');
        if (b)
            m_out.back() = char(m_out.back() | (1 << m_fill));
        m_fill = (m_fill + 1) % 8;
    }
    QByteArray m_out;
    int m_fill = 0;
};

// A part that inflates far beyond its size: prefix, a run of blanks and suffix, the run
// packed as a compressor packs it at its tightest (one blank, then copies of 258 bytes
// at distance 1 in two bits each), so that compressed bytes of it give a thousand times
// as many blanks.
struct InflatingPart
{
    QByteArray deflated;
    quint64 size = 0;
    quint32 crc = 0;
};

InflatingPart blanksBetween(const QByteArray &prefix, qint64 compressed, const QByteArray &suffix)
{
    Bits bits;
    bits.stored(prefix, false);
    // A block of its own codes: literal/length code lengths for the blank (2), the block's
    // end (2) and length 258 (1), one distance code (1), all sent with the code length
    // codes 1, 2 and 18 (a run of zeros).
    bits.put(0, 1);
    bits.put(2, 2);
    bits.put(286 - 257, 5);
    bits.put(0, 5);
    bits.put(18 - 4, 4);
    const int order[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (int symbol : order)
        bits.put(symbol == 18 ? 1 : symbol == 1 || symbol == 2 ? 2 : 0, 3);
    const auto zeros = [&](int count) {
        bits.code(0, 1);
        bits.put(quint32(count - 11), 7);
    };
    const auto length = [&](int l) { bits.code(l == 1 ? 2 : 3, 2); };
    zeros(32);
    length(2); // the blank
    zeros(138);
    zeros(85);
    length(2); // end of block
    zeros(28);
    length(1); // length 258
    length(1); // distance 1
    bits.code(2, 2);
    const qint64 copies = (compressed - bits.bytes().size()) * 4;
    for (qint64 i = 0; i < copies; ++i)
        bits.code(0, 2);
    bits.code(3, 2);
    bits.stored(suffix, true);

    InflatingPart part;
    part.deflated = bits.bytes();
    const quint64 blanks = 1 + 258 * quint64(copies);
    part.size = quint64(prefix.size()) + blanks + quint64(suffix.size());
    uLong run = crc32(0, nullptr, 0);
    uLong piece = crc32(0, reinterpret_cast<const Bytef *>(" "), 1);
    quint64 pieceSize = 1;
    for (quint64 n = blanks; n; n >>= 1) {
        if (n & 1)
            run = crc32_combine64(run, piece, z_off64_t(pieceSize));
        piece = crc32_combine64(piece, piece, z_off64_t(pieceSize));
        pieceSize *= 2;
    }
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(prefix.constData()), uInt(prefix.size()));
    crc = crc32_combine64(crc, run, z_off64_t(blanks));
    crc = crc32_combine64(crc,
                          crc32(0, reinterpret_cast<const Bytef *>(suffix.constData()), uInt(suffix.size())),
                          z_off64_t(suffix.size()));
    part.crc = quint32(crc);
    return part;
}

} // namespace

class TestBookReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A one-sheet .xlsx package put together part by part, with sheetData as the content
    // of the sheet's <sheetData>: what no writer makes. parts add parts or replace those
    // named the same; inflating is written as its deflated bytes under its name, declaring
    // declaredSize (its true size when 0).
    QString writePackage(const QString &name, const QByteArray &sheetData,
                         const QList<QPair<QByteArray, QByteArray>> &parts = {},
                         const QByteArray &inflatingName = {}, const InflatingPart &inflating = {},
                         quint64 declaredSize = 0)
    {
        const QString path = m_dir.filePath(name);
        QFile::remove(path);
        zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
        if (!zip)
            return QString();
        QList<QPair<QByteArray, QByteArray>> all = {
            {"xl/workbook.xml",
             "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
            {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"}};
        for (const auto &part : parts) {
            const auto same =
                std::find_if(all.begin(), all.end(), [&](const auto &p) { return p.first == part.first; });
            if (same != all.end())
                same->second = part.second;
            else
                all.append(part);
        }
        for (const auto &[part, data] : all) {
            if (part == inflatingName)
                continue;
            zipOpenNewFileInZip(zip, part.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                6);
            zipWriteInFileInZip(zip, data.constData(), unsigned(data.size()));
            zipCloseFileInZip(zip);
        }
        if (!inflatingName.isEmpty()) {
            zipOpenNewFileInZip2(zip, inflatingName.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                 Z_DEFLATED, 9, 1);
            zipWriteInFileInZip(zip, inflating.deflated.constData(), unsigned(inflating.deflated.size()));
            zipCloseFileInZipRaw(zip, uLong(declaredSize ? declaredSize : inflating.size),
                                 uLong(inflating.crc));
        }
        zipClose(zip, nullptr);
        return path;
    }

    // A package read both ways: as the import reads its active sheet, and through
    // BookReader's first sheet.
    struct Reads
    {
        std::optional<xlsx::SheetCells> cells;
        QString error;
        std::optional<xlsx::SheetCells> booked;
        QString bookError;
    };
    static Reads readBothWays(const QString &path)
    {
        Reads reads;
        reads.cells = xlsx::readImportSheetCells(path, {}, &reads.error);
        xlsx::BookReader book;
        if (book.open(path, {}, &reads.bookError))
            reads.booked = book.readSheet(0, &reads.bookError);
        return reads;
    }

    QString notWorkbook(const QString &path) const
    {
        return QStringLiteral(
                   "ファイル「%1」を読み込めません。\nExcel ブック （*.xlsx）の形式ではありません。")
            .arg(QDir::toNativeSeparators(path));
    }

    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(bytes);
        return path;
    }

    QString writeBook()
    {
        xlsx::Workbook book;
        book.addSheet(QStringLiteral("表紙")).setText(0, 0, u"cover");
        xlsx::Sheet &emp = book.addSheet(QStringLiteral("EMP"));
        emp.setText(2, 2, u"EMP");
        emp.setNumber(11, 4, 1.5);
        emp.setNumber(11, 5, 123456789012345678.0);
        emp.setNumberFormat(12, 0, QStringLiteral("yyyy/mm/dd"));
        emp.setDateTime(12, 0, QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
        book.addSheet(QStringLiteral("部門")).setText(40, 9, u"last");
        const QString path = m_dir.filePath(QStringLiteral("book.xlsx"));
        QString error;
        if (!book.save(path, &error))
            qWarning() << error;
        return path;
    }

private slots:
    // An Excel 2.x file of 20 bytes that declares 65,535 rows of 204 columns is refused
    // before FreeXL sets aside a cell for each of them, as is one whose records FreeXL
    // would read past; one within the format's limits reads. First of the cases: the peak size of the process
    // is still its own.
    void legacyDeclaredSizes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("cell"); // the cell (1, 1) read, or empty for a refusal
        QTest::addColumn<int>("refusal");  // FreeXL's code in the refusal
        const QByteArray bof = rec(0x0009, words({2, 0x10}));
        const QByteArray eof = rec(0x000A, {});
        // NUMBER (BIFF2): row, column, three attribute bytes, an IEEE double (42).
        const QByteArray number =
            rec(0x0003, words({1, 1}) + QByteArray(3, '\0') + QByteArray("\0\0\0\0\0\0\x45\x40", 8));
        const QByteArray dimensions = rec(0x0000, words({0, 2, 0, 2}));
        QTest::newRow("declared 65,535 x 204 in 20 bytes")
            << bof + rec(0x0000, words({0, 65535, 0, 204})) << QString() << -22;
        QTest::newRow("as declared") << bof + dimensions + number + eof << "42" << 0;
        QTest::newRow("a cell beyond the last column")
            << bof + rec(0x0003, words({0, 300}) + QByteArray(11, '\0')) + eof << QString() << -22;
        // FreeXL reads on from an empty BOF, decodes as many characters as a string's length
        // says, and copies a record into a buffer of the format's largest: none of them may
        // run past its record. BIFF2 text is read with a CODEPAGE record (1252).
        const QByteArray codePage = rec(0x0042, words({1252}));
        const QByteArray cellHead = words({1, 1}) + QByteArray(3, '\0');
        const auto label = [&](char length) {
            return rec(0x0004, cellHead + QByteArray(1, length) + QByteArray("abc"));
        };
        QTest::newRow("an empty BOF") << rec(0x0009, {}) + dimensions + number + eof << QString() << -14;
        QTest::newRow("a label as long as its record")
            << bof + codePage + dimensions + label(3) + eof << "abc" << 0;
        QTest::newRow("a label longer than its record")
            << bof + codePage + dimensions + label(char(200)) + eof << QString() << -22;
        QTest::newRow("a number format longer than its record")
            << bof + rec(0x001E, QByteArray(1, char(64)) + QByteArray("0.00")) + codePage + dimensions +
                   number + eof
            << QString() << -22;
        QTest::newRow("a record cut off by the file's end")
            << bof + dimensions + number +
                   rec(0x0004, cellHead + QByteArray(1, char(3)) + QByteArray("abc")).left(9)
            << QString() << -22;
        QTest::newRow("a record longer than the format allows")
            << bof + rec(0x00FF, QByteArray(2100, 'x')) + dimensions + number + eof << QString() << -22;
        // FreeXL loses the room it set aside for a sheet's cells when it is asked to make it
        // again, and a cell's text when the cell is given twice; it takes the fields a record
        // lacks from the record before it.
        QTest::newRow("two DIMENSIONS") << bof + dimensions + dimensions + number + eof << QString() << -22;
        QTest::newRow("DIMENSIONS after a cell") << bof + number + dimensions + eof << QString() << -22;
        QTest::newRow("a DIMENSIONS shorter than its fields")
            << bof + rec(0x0000, words({0, 2})) + number + eof << QString() << -22;
        QTest::newRow("a cell given twice")
            << bof + codePage + dimensions + label(3) + label(3) + eof << QString() << -22;
        QTest::newRow("a number shorter than its fields")
            << bof + dimensions + number + rec(0x0003, {}) + eof << QString() << -22;
    }
    void legacyDeclaredSizes()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, cell);
        QFETCH(int, refusal);
        const QString path = writeBytes(QStringLiteral("legacy.xls"), content);
        const long before = peakMegabytes();
        QString error;
        const std::optional<xlsx::SheetCells> cells = xlsx::readImportSheetCells(path, {}, &error);
        QVERIFY2(peakMegabytes() - before < 64, qPrintable(QString::number(peakMegabytes() - before)));
        if (cell.isEmpty()) {
            QVERIFY(!cells);
            QCOMPARE(error,
                     QStringLiteral("Excel 97-2003 ブックとして読めません。（FreeXL %1）").arg(refusal));
        } else {
            QVERIFY2(cells, qPrintable(error));
            QCOMPARE(xlsx::sheetCellText(*cells, 1, 1), cell);
        }
    }

    // The same for Excel 97-2003 workbooks, whose sheets FreeXL finds by the offsets the
    // workbook gives: each sheet's cells are set up once, by its own DIMENSIONS (only the
    // last sheet may lack it: FreeXL then sizes it by its cells), and each cell given once.
    void compoundFileStreams_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("cell"); // the cell (1, 1) of the last sheet, or empty for a refusal
        const QByteArray dimensions = rec(0x0200, longs({0, 2}) + words({0, 2, 0}));
        const QByteArray number = rec(0x0203, words({1, 1, 0}) + QByteArray("\0\0\0\0\0\0\x45\x40", 8));
        const QByteArray other = rec(0x0203, words({0, 0, 0}) + QByteArray(8, '\0'));
        QTest::newRow("as written") << compoundFile(biff8Book({dimensions + other, dimensions + number}))
                                    << "42";
        QTest::newRow("the last sheet without DIMENSIONS")
            << compoundFile(biff8Book({dimensions + other, number})) << "42";
        QTest::newRow("another sheet without DIMENSIONS")
            << compoundFile(biff8Book({other, dimensions + number})) << QString();
        QTest::newRow("a second DIMENSIONS")
            << compoundFile(biff8Book({dimensions + other, dimensions + number + dimensions})) << QString();
        QTest::newRow("a cell given twice")
            << compoundFile(biff8Book({dimensions + other, dimensions + number + number})) << QString();
        QTest::newRow("a number shorter than its fields")
            << compoundFile(biff8Book({dimensions + other, dimensions + number + rec(0x0203, {})}))
            << QString();
        // FreeXL decodes a directory entry's name for as many bytes as the entry says.
        QByteArray longName = compoundFile(biff8Book({dimensions + number}));
        longName.replace(1024 + 0x40, 2, words({0xFFFF}));
        QTest::newRow("the root name longer than its entry") << longName << QString();
    }
    void compoundFileStreams()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, cell);
        const QString path = writeBytes(QStringLiteral("book.xls"), content);
        QString error;
        xlsx::BookReader book;
        const bool opened = book.open(path, {}, &error);
        if (cell.isEmpty()) {
            QVERIFY(!opened);
            QVERIFY2(error.endsWith(QStringLiteral("\nExcel 97-2003 ブックとして読めません。（FreeXL -22）")),
                     qPrintable(error));
            return;
        }
        QVERIFY2(opened, qPrintable(error));
        const std::optional<xlsx::SheetCells> cells = book.readSheet(book.sheetCount() - 1, &error);
        QVERIFY2(cells, qPrintable(error));
        QCOMPARE(xlsx::sheetCellText(*cells, 1, 1), cell);
    }

    // The seeds of the import's fuzz targets are workbooks the readers take whole.
    void seedWorkbooks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cellCount");
        QTest::newRow("far cell .xlsx") << "far-cell.xlsx" << 1048575 << 16383 << "far" << 4;
        QTest::newRow("far cell .xls") << "far-cell.xls" << 65535 << 3 << "7" << 3;
        QTest::newRow("shared strings .xlsx") << "shared-strings.xlsx" << 1 << 0 << "東京" << 5;
        QTest::newRow("shared strings .xls") << "shared-strings.xls" << 0 << 1 << "a\tb\"c" << 4;
        QTest::newRow("dates .xlsx") << "dates.xlsx" << 0 << 1 << "2024-02-29 13:45" << 4;
        QTest::newRow("dates .xls") << "dates.xls" << 0 << 0 << "2024-01-05 00:00" << 3;
    }
    void seedWorkbooks()
    {
        QFETCH(QString, name);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, cellCount);
        xlsx::ReadOptions options;
        options.dateFormat = QStringLiteral("YYYY-MM-DD HH24:MI");
        QString error;
        const std::optional<xlsx::SheetCells> cells = xlsx::readImportSheetCells(seed(name), options, &error);
        QVERIFY2(cells, qPrintable(error));
        QCOMPARE(xlsx::sheetCellText(*cells, row, column), text);
        int count = 0;
        for (const auto &line : *cells)
            count += int(line.second.size());
        QCOMPARE(count, cellCount);
        QVERIFY(QFileInfo(seed(name)).size() <= 4096);
    }

    // Only the cells a sheet holds take room, however far from A1; a cell beyond the
    // format's last row or column, a row numbered outside them and a number that is none make
    // the file no workbook.
    void sheetLimits_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<bool>("read");
        QTest::newRow("the last cell")
            << QByteArray("<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>") << true;
        QTest::newRow("a row beyond") << QByteArray("<row r=\"1048577\"><c><v>1</v></c></row>") << false;
        QTest::newRow("a cell beyond the last row")
            << QByteArray("<row><c r=\"A1048577\"><v>1</v></c></row>") << false;
        QTest::newRow("a column beyond")
            << QByteArray("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>") << false;
        QTest::newRow("counted past the last row")
            << QByteArray("<row r=\"1048576\"/><row><c><v>1</v></c></row>") << false;
        QTest::newRow("counted past the last column")
            << QByteArray("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>") << false;
        QTest::newRow("a row numbered 0") << QByteArray("<row r=\"0\"><c><v>1</v></c></row>") << false;
        QTest::newRow("a row numbered -1") << QByteArray("<row r=\"-1\"><c><v>1</v></c></row>") << false;
        QTest::newRow("a row numbered by no number")
            << QByteArray("<row r=\"one\"><c><v>1</v></c></row>") << false;
        QTest::newRow("a row numbered past the last, its cells placed")
            << QByteArray("<row r=\"4294967297\"><c r=\"A1\"><v>1</v></c></row>") << false;
        QTest::newRow("nan") << QByteArray("<row r=\"1\"><c r=\"A1\"><v>nan</v></c></row>") << false;
        QTest::newRow("-inf") << QByteArray("<row r=\"1\"><c r=\"A1\"><v>-inf</v></c></row>") << false;
        QTest::newRow("inf in a date's style")
            << QByteArray("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>inf</v></c></row>") << false;
    }
    void sheetLimits()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(bool, read);
        const QString path = writePackage(QStringLiteral("limits.xlsx"), sheetData);
        const auto [cells, error, booked, bookError] = readBothWays(path);
        if (read) {
            QVERIFY2(cells, qPrintable(error));
            QCOMPARE(cells->size(), size_t(1));
            QCOMPARE(xlsx::sheetCellText(*cells, 1048575, 16383), QStringLiteral("1"));
            QVERIFY2(booked, qPrintable(bookError));
            QCOMPARE(*booked, *cells);
        } else {
            QVERIFY(!cells);
            QCOMPARE(error,
                     QStringLiteral(
                         "ファイル「%1」を読み込めません。\nExcel ブック （*.xlsx）の形式ではありません。")
                         .arg(QDir::toNativeSeparators(path)));
            QVERIFY(!booked);
        }
    }

    // The sheet a relationship names must be a worksheet: one that names the shared strings,
    // the styles or the workbook itself is refused, not read as a sheet without cells.
    void relationshipsToOtherParts_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("read");
        QTest::newRow("the worksheet") << QByteArray("worksheets/sheet1.xml") << true;
        QTest::newRow("the shared strings") << QByteArray("sharedStrings.xml") << false;
        QTest::newRow("the styles") << QByteArray("styles.xml") << false;
        QTest::newRow("the workbook") << QByteArray("workbook.xml") << false;
        QTest::newRow("the relationships") << QByteArray("_rels/workbook.xml.rels") << false;
        QTest::newRow("a part that is missing") << QByteArray("worksheets/sheet9.xml") << false;
    }
    void relationshipsToOtherParts()
    {
        QFETCH(QByteArray, target);
        QFETCH(bool, read);
        const QString path = writePackage(
            QStringLiteral("rels.xlsx"), "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
            {{"xl/_rels/workbook.xml.rels",
              "<Relationships><Relationship Id=\"rId1\" Target=\"" + target + "\"/></Relationships>"},
             {"xl/sharedStrings.xml", "<sst><si><t>shared</t></si></sst>"},
             {"xl/styles.xml",
              "<styleSheet><cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>"}});
        const auto [cells, error, booked, bookError] = readBothWays(path);
        if (read) {
            QVERIFY2(cells, qPrintable(error));
            QCOMPARE(xlsx::sheetCellText(*cells, 0, 0), QStringLiteral("shared"));
            QVERIFY2(booked, qPrintable(bookError));
        } else {
            QVERIFY(!cells);
            QCOMPARE(error, notWorkbook(path));
            QVERIFY(!booked);
            QVERIFY2(bookError.contains(QStringLiteral("Excel ブック （*.xlsx）の形式ではありません。")),
                     qPrintable(bookError));
        }
    }

    // A part that inflates a thousand times its size (a run of blanks: 1 and 2 MB of it
    // make 1 and 2 GB) is refused before it is inflated, whichever part it is; one that
    // declares a smaller size than it inflates to is read no further than that, and a
    // run without markup longer than any cell is refused as it comes. The process grows
    // by no more than a few megabytes meanwhile.
    void inflatingParts_data()
    {
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QByteArray>("suffix");
        QTest::addColumn<int>("megabytes");
        QTest::addColumn<bool>("declaredSmall");
        const QByteArray sheet = "xl/worksheets/sheet1.xml";
        const QByteArray sheetHead = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
        const QByteArray sheetTail = "</sheetData></worksheet>";
        QTest::newRow("sheet of 1 MB") << sheet << sheetHead << sheetTail << 1 << false;
        QTest::newRow("sheet of 2 MB") << sheet << sheetHead << sheetTail << 2 << false;
        QTest::newRow("sheet declared small") << sheet << sheetHead << sheetTail << 1 << true;
        QTest::newRow("blanks inside a cell's text")
            << sheet << QByteArray("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>")
            << QByteArray("</t></is></c></row></sheetData></worksheet>") << 1 << true;
        QTest::newRow("shared strings") << QByteArray("xl/sharedStrings.xml") << QByteArray("<sst><si><t>")
                                        << QByteArray("</t></si></sst>") << 1 << false;
        QTest::newRow("styles") << QByteArray("xl/styles.xml") << QByteArray("<styleSheet>")
                                << QByteArray("</styleSheet>") << 1 << false;
        QTest::newRow("workbook")
            << QByteArray("xl/workbook.xml")
            << QByteArray("<workbook "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                          "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>")
            << QByteArray("</workbook>") << 1 << false;
        QTest::newRow("relationships")
            << QByteArray("xl/_rels/workbook.xml.rels")
            << QByteArray("<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>")
            << QByteArray("</Relationships>") << 1 << false;
    }
    void inflatingParts()
    {
        QFETCH(QByteArray, part);
        QFETCH(QByteArray, prefix);
        QFETCH(QByteArray, suffix);
        QFETCH(int, megabytes);
        QFETCH(bool, declaredSmall);
        const InflatingPart inflating = blanksBetween(prefix, qint64(megabytes) << 20, suffix);
        QVERIFY(inflating.size > quint64(megabytes) << 30);
        const QString path = writePackage(QStringLiteral("inflating.xlsx"), {}, {}, part, inflating,
                                          declaredSmall ? quint64(inflating.deflated.size()) * 4 : 0);
        QVERIFY(QFileInfo(path).size() < (qint64(megabytes) << 20) + 4096);
        const long before = peakMegabytes();
        const auto [cells, error, booked, bookError] = readBothWays(path);
        QVERIFY2(peakMegabytes() - before < 64, qPrintable(QString::number(peakMegabytes() - before)));
        QVERIFY(!cells);
        QCOMPARE(error, notWorkbook(path));
        QVERIFY(!booked);
        QCOMPARE(bookError, notWorkbook(path));
    }

    // A cell holds at most 32,767 characters: a text at the limit reads, in a shared string
    // too; a longer one, or text without markup running on for megabytes, makes the file
    // no workbook.
    void cellTextLimits_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QByteArray>("sharedStrings");
        QTest::addColumn<int>("length"); // of A1; -1 for a refusal
        const auto inlineCell = [](const QByteArray &text) -> QByteArray {
            return "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
        };
        const QByteArray sharedCell = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
        QByteArray letters;
        quint32 seed = 12345;
        while (letters.size() < (3 << 20)) {
            seed = seed * 1103515245 + 12345;
            letters.append(char('a' + (seed >> 16) % 26));
        }
        QTest::newRow("at the limit") << inlineCell(letters.left(32767)) << QByteArray() << 32767;
        QTest::newRow("one beyond") << inlineCell(letters.left(32768)) << QByteArray() << -1;
        QTest::newRow("runs at the limit")
            << inlineCell(letters.left(30000) + "</t></r><r><t>" + letters.left(2767))
                   .replace("<is><t>", "<is><r><t>")
                   .replace("</t></is>", "</t></r></is>")
            << QByteArray() << 32767;
        QTest::newRow("runs beyond") << inlineCell(letters.left(30000) + "</t></r><r><t>" +
                                                   letters.left(2768))
                                            .replace("<is><t>", "<is><r><t>")
                                            .replace("</t></is>", "</t></r></is>")
                                     << QByteArray() << -1;
        QTest::newRow("shared at the limit")
            << sharedCell << "<sst><si><t>" + letters.left(32767) + "</t></si></sst>" << 32767;
        QTest::newRow("shared beyond")
            << sharedCell << "<sst><si><t>" + letters.left(32768) + "</t></si></sst>" << -1;
        QTest::newRow("megabytes of text") << inlineCell(letters) << QByteArray() << -1;
        QTest::newRow("megabytes of a number")
            << "<row r=\"1\"><c r=\"A1\"><v>" + QByteArray(3 << 20, '7') + "</v></c></row>" << QByteArray()
            << -1;
    }
    void cellTextLimits()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QByteArray, sharedStrings);
        QFETCH(int, length);
        QList<QPair<QByteArray, QByteArray>> parts;
        if (!sharedStrings.isEmpty())
            parts.append({QByteArray("xl/sharedStrings.xml"), sharedStrings});
        const QString path = writePackage(QStringLiteral("long.xlsx"), sheetData, parts);
        QString error;
        const std::optional<xlsx::SheetCells> cells = xlsx::readImportSheetCells(path, {}, &error);
        if (length < 0) {
            QVERIFY(!cells);
            QCOMPARE(error, notWorkbook(path));
        } else {
            QVERIFY2(cells, qPrintable(error));
            QCOMPARE(xlsx::sheetCellText(*cells, 0, 0).size(), qsizetype(length));
        }
    }

    // A cell names a shared string by its place in the list: a place the list does not
    // have (or a list that is missing) makes the file no workbook, rather than a cell
    // left out or read as another string.
    void sharedStringReferences_data()
    {
        QTest::addColumn<QByteArray>("reference");
        QTest::addColumn<bool>("withStrings");
        QTest::addColumn<QString>("text"); // of A1; null for a refusal
        QTest::newRow("first") << QByteArray("0") << true << "zero";
        QTest::newRow("last, in runs without the phonetic one") << QByteArray("2") << true << "ab";
        QTest::newRow("blanks around") << QByteArray(" 1 ") << true << "one";
        QTest::newRow("one past the last") << QByteArray("3") << true << QString();
        QTest::newRow("far past the last") << QByteArray("4294967297") << true << QString();
        QTest::newRow("negative") << QByteArray("-1") << true << QString();
        QTest::newRow("no number") << QByteArray("x") << true << QString();
        QTest::newRow("empty") << QByteArray("") << true << QString();
        QTest::newRow("no list") << QByteArray("0") << false << QString();
    }
    void sharedStringReferences()
    {
        QFETCH(QByteArray, reference);
        QFETCH(bool, withStrings);
        QFETCH(QString, text);
        QList<QPair<QByteArray, QByteArray>> parts;
        if (withStrings)
            parts.append(
                {QByteArray("xl/sharedStrings.xml"),
                 QByteArray("<sst><si><t>zero</t></si><si><t>one</t></si>"
                            "<si><r><t>a</t></r><rPh><t>phonetic</t></rPh><r><t>b</t></r></si></sst>")});
        const QString path = writePackage(QStringLiteral("shared.xlsx"),
                                          "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + reference +
                                              "</v></c><c r=\"B1\"><v>5</v></c></row>",
                                          parts);
        const auto [cells, error, booked, bookError] = readBothWays(path);
        if (text.isNull()) {
            QVERIFY(!cells);
            QCOMPARE(error, notWorkbook(path));
            QVERIFY(!booked);
        } else {
            QVERIFY2(cells, qPrintable(error));
            QCOMPARE(xlsx::sheetCellText(*cells, 0, 0), text);
            QCOMPARE(xlsx::sheetCellText(*cells, 0, 1), QStringLiteral("5"));
            QVERIFY2(booked, qPrintable(bookError));
            QCOMPARE(*booked, *cells);
        }
    }

    // Text of the format's string type holds "_xHHHH_" for a character it does not write
    // as itself (a carriage return is "_x000D_", the "_" of a literal "_x" is "_x005F_"):
    // inline strings, shared strings in runs, a formula's text and sheet names alike come
    // back as the characters.
    void escapedText_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("carriage return") << QByteArray("a_x000D_b") << "a\rb";
        QTest::newRow("escaped underscore") << QByteArray("_x005F_x000D_") << "_x000D_";
        QTest::newRow("lower-case digits") << QByteArray("_x000d__x000a_") << "\r\n";
        QTest::newRow("upper-case X") << QByteArray("_X000D_") << "_X000D_";
        QTest::newRow("three digits") << QByteArray("_x00D_x") << "_x00D_x";
        QTest::newRow("no hex digit") << QByteArray("_x00G0_") << "_x00G0_";
        QTest::newRow("unclosed") << QByteArray("a_x0041") << "a_x0041";
        QTest::newRow("at the end") << QByteArray("ab_x0041_") << "abA";
        QTest::newRow("surrogate pair")
            << QByteArray("_xD83D__xDE00_") << QString::fromUtf8("\xF0\x9F\x98\x80");
    }
    void escapedText()
    {
        QFETCH(QByteArray, written);
        QFETCH(QString, read);
        const QByteArray sheetData = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + written +
                                     "</t></is></c><c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"str\">"
                                     "<f>A1</f><v>" +
                                     written + "</v></c></row>";
        const QByteArray shared = "<sst><si><r><t>[</t></r><r><t>" + written + "</t></r></si></sst>";
        const QByteArray workbook =
            "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<sheets><sheet name=\"" +
            written + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
        const QString path = writePackage(
            QStringLiteral("escapes.xlsx"), sheetData,
            {{QByteArray("xl/sharedStrings.xml"), shared}, {QByteArray("xl/workbook.xml"), workbook}});
        QString error;
        const std::optional<xlsx::SheetCells> cells = xlsx::readImportSheetCells(path, {}, &error);
        QVERIFY2(cells, qPrintable(error));
        QCOMPARE(xlsx::sheetCellText(*cells, 0, 0), read);
        QCOMPARE(xlsx::sheetCellText(*cells, 0, 1), u'[' + read);
        QCOMPARE(xlsx::sheetCellText(*cells, 0, 2), read);
        xlsx::BookReader book;
        QVERIFY2(book.open(path, {}, &error), qPrintable(error));
        QCOMPARE(book.sheetNames(), QStringList{read});
    }

    // What the workbook writer writes as text reads back the same, an escape-like text
    // and control characters included.
    void writtenTextReadsBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("carriage return") << "a\rb";
        QTest::newRow("line break") << "x\r\ny";
        QTest::newRow("tab") << "\tindented";
        QTest::newRow("escape-like text") << "_x0041_";
        QTest::newRow("escaped underscore as text") << "_x005F_x000D_";
        QTest::newRow("lower-case escape-like text") << "_x000d_";
        QTest::newRow("plain") << "plain _x text";
    }
    void writtenTextReadsBack()
    {
        QFETCH(QString, text);
        xlsx::Workbook book;
        book.addSheet(QStringLiteral("S")).setText(0, 0, text);
        const QString path = m_dir.filePath(QStringLiteral("written.xlsx"));
        QString error;
        QVERIFY2(book.save(path, &error), qPrintable(error));
        const std::optional<xlsx::SheetCells> cells = xlsx::readImportSheetCells(path, {}, &error);
        QVERIFY2(cells, qPrintable(error));
        QCOMPARE(xlsx::sheetCellText(*cells, 0, 0), text);
    }

    void xlsxSheetsAndCells()
    {
        QVERIFY(m_dir.isValid());
        const QString path = writeBook();
        xlsx::ReadOptions options;
        options.dateFormat = QStringLiteral("YYYY-MM-DD");
        xlsx::BookReader book;
        QString error;
        QVERIFY2(book.open(path, options, &error), qPrintable(error));
        QCOMPARE(book.sheetCount(), 3);
        QCOMPARE(book.sheetNames(), (QStringList{"表紙", "EMP", "部門"}));
        // Any sheet in any order, each as often as asked.
        const std::optional<xlsx::SheetCells> last = book.readSheet(2, &error);
        QVERIFY2(last, qPrintable(error));
        QCOMPARE(xlsx::sheetCellText(*last, 40, 9), QStringLiteral("last"));
        for (int pass = 0; pass < 2; ++pass) {
            const std::optional<xlsx::SheetCells> emp = book.readSheet(1, &error);
            QVERIFY2(emp, qPrintable(error));
            QCOMPARE(xlsx::sheetCellText(*emp, 2, 2), QStringLiteral("EMP"));
            QCOMPARE(xlsx::sheetCellText(*emp, 11, 4), QStringLiteral("1.5"));
            QCOMPARE(xlsx::sheetCellText(*emp, 11, 5), QStringLiteral("1.23456789012346E+17"));
            QCOMPARE(xlsx::sheetCellText(*emp, 12, 0), QStringLiteral("2024-02-29"));
            QCOMPARE(xlsx::sheetCellText(*emp, 0, 0), QString());
            QCOMPARE(xlsx::sheetCellText(*emp, 1000000, 3), QString());
        }
        QVERIFY(!book.readSheet(3, &error));
        QVERIFY2(error.contains(QStringLiteral("シート 4 がありません。")), qPrintable(error));
        QVERIFY(!book.readSheet(-1));
        book.close();
        QVERIFY(!book.isOpen());
        QCOMPARE(book.sheetCount(), 0);
        QVERIFY(!book.readSheet(0));
    }

    // The .xls fixture of the table designer's tests (python3-xlwt): numbers written as
    // numbers come back in General form.
    void xlsSheetsAndCells()
    {
        const QString path =
            qEnvironmentVariable("QUARNEL_SOURCE_DIR") + QStringLiteral("/tests/designers/data/teigi.xls");
        xlsx::BookReader book;
        QString error;
        QVERIFY2(book.open(path, {}, &error), qPrintable(error));
        QCOMPARE(book.sheetNames(), (QStringList{"表紙", "T_DEF"}));
        const std::optional<xlsx::SheetCells> cells = book.readSheet(1, &error);
        QVERIFY2(cells, qPrintable(error));
        QCOMPARE(xlsx::sheetCellText(*cells, 2, 2), QStringLiteral("T_DEF"));
        QCOMPARE(xlsx::sheetCellText(*cells, 11, 0), QStringLiteral("1"));
        QCOMPARE(xlsx::sheetCellText(*cells, 11, 4), QStringLiteral("10"));
        QCOMPARE(xlsx::sheetCellText(*cells, 11, 8), QStringLiteral("番号"));
        QCOMPARE(xlsx::sheetCellText(*cells, 11, 7), QString());
    }

    // A sheet's declared size: up to the format's limits (65,536 rows of 256 columns)
    // the cells the file holds are read as they are; beyond, the file is refused as no
    // workbook of the format, before any cell is read.
    // A workbook stream of 229 bytes in four mini sectors (a file the fuzzer made): the 27
    // bytes after its declared end begin a record that runs far past them. FreeXL reads
    // the sectors whole and decodes that record's text from beyond it, so the file is
    // refused before FreeXL sees it.
    void recordAfterTheStreamsEnd()
    {
        const QString path = qEnvironmentVariable("QUARNEL_SOURCE_DIR") +
                             QStringLiteral("/tests/xlsx/data/record-after-stream-end.xls");
        QVERIFY(QFile::exists(path));
        QString error;
        QVERIFY(!xlsx::readImportSheetCells(path, {}, &error));
        QCOMPARE(error, QStringLiteral("Excel 97-2003 ブックとして読めません。（FreeXL -22）"));
    }

    void declaredSheetSizes_data()
    {
        QTest::addColumn<quint32>("rows");
        QTest::addColumn<quint16>("columns");
        QTest::addColumn<bool>("read");
        QTest::newRow("as written") << quint32(3) << quint16(3) << true;
        QTest::newRow("the format's limits") << quint32(65536) << quint16(256) << true;
        QTest::newRow("too many columns") << quint32(3) << quint16(16384) << false;
        QTest::newRow("too many rows") << quint32(0x100000) << quint16(3) << false;
        QTest::newRow("both beyond") << quint32(0x7FFFFFFF) << quint16(0xFFFF) << false;
    }

    void declaredSheetSizes()
    {
        QFETCH(quint32, rows);
        QFETCH(quint16, columns);
        QFETCH(bool, read);
        QFile fixture(qEnvironmentVariable("QUARNEL_SOURCE_DIR") +
                      QStringLiteral("/tests/transfer/data/import.xls"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QByteArray content = fixture.readAll();
        const QString original = m_dir.filePath(QStringLiteral("original.xls"));
        {
            QFile file(original);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The sheet's DIMENSIONS record: first and last row (32 bits), first and last
        // column (16 bits), as the fixture declares 3 x 3.
        const qsizetype at = content.indexOf(QByteArray("\x00\x02\x0e\x00", 4));
        QVERIFY(at > 0);
        QCOMPARE(content.mid(at + 4, 12), QByteArray("\0\0\0\0\x03\0\0\0\0\0\x03\0", 12));
        for (int b = 0; b < 4; ++b)
            content[at + 8 + b] = char((rows >> (8 * b)) & 0xFF);
        content[at + 14] = char(columns & 0xFF);
        content[at + 15] = char(columns >> 8);
        const QString path = m_dir.filePath(QStringLiteral("declared.xls"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }

        QString error;
        const std::optional<QString> text = xlsx::readXlsSheetText(path, {}, &error);
        xlsx::BookReader book;
        QString bookError;
        std::optional<xlsx::SheetCells> cells;
        if (book.open(path, {}, &bookError))
            cells = book.readSheet(0, &bookError);
        if (read) {
            QVERIFY2(text, qPrintable(error));
            QCOMPARE(*text, *xlsx::readXlsSheetText(original));
            QVERIFY2(cells, qPrintable(bookError));
            xlsx::BookReader whole;
            QVERIFY(whole.open(original, {}, &bookError));
            QCOMPARE(*cells, *whole.readSheet(0, &bookError));
        } else {
            QVERIFY(!text);
            QVERIFY2(error.startsWith(QStringLiteral("Excel 97-2003 ブックとして読めません。")),
                     qPrintable(error));
            QVERIFY(!cells);
            QVERIFY2(bookError.contains(QStringLiteral("Excel 97-2003 ブックとして読めません。")),
                     qPrintable(bookError));
        }
    }

    // What is no workbook, or only part of one, is refused at open with the file named.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("cutFrom"); // 0: content as given; 1: half of book.xlsx; 2: of the .xls
        QTest::newRow("missing") << "missing.xlsx" << QByteArray() << -1;
        QTest::newRow("empty") << "empty.xlsx" << QByteArray() << 0;
        QTest::newRow("text") << "text.xls" << QByteArray("No\tName\r\n") << 0;
        QTest::newRow("zip signature only") << "sig.xlsx" << QByteArray("PK\x03\x04 not a zip") << 0;
        QTest::newRow("compound signature only")
            << "sig.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 not a book", 19) << 0;
        QTest::newRow("truncated .xlsx") << "cut.xlsx" << QByteArray() << 1;
        QTest::newRow("truncated .xls") << "cut.xls" << QByteArray() << 2;
    }

    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, cutFrom);
        const QString path = m_dir.filePath(name);
        if (cutFrom >= 0) {
            if (cutFrom > 0) {
                QFile whole(cutFrom == 1 ? writeBook()
                                         : qEnvironmentVariable("QUARNEL_SOURCE_DIR") +
                                               QStringLiteral("/tests/designers/data/teigi.xls"));
                QVERIFY(whole.open(QIODevice::ReadOnly));
                content = whole.readAll();
                content.truncate(content.size() / 2);
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        xlsx::BookReader book;
        QString error;
        QVERIFY(!book.open(path, {}, &error));
        QVERIFY(!book.isOpen());
        QCOMPARE(book.sheetCount(), 0);
        QVERIFY2(error.startsWith(QStringLiteral("ファイル「")), qPrintable(error));
        QVERIFY2(error.contains(name), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestBookReader)
#include "tst_bookreader.moc"
