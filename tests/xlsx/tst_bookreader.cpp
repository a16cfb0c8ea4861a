// One workbook opened for reading, .xlsx and .xls alike: its sheets in order, any cell
// of any sheet as the readers' text, and the refusal of what is no workbook.

#include "xlsx/BookReader.h"
#include "xlsx/Workbook.h"
#include "xlsx/XlsReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestBookReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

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
