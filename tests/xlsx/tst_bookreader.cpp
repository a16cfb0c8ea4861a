// One workbook opened for reading, .xlsx and .xls alike: its sheets in order, any cell
// of any sheet as the readers' text, and the refusal of what is no workbook.

#include "xlsx/BookReader.h"
#include "xlsx/Workbook.h"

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
