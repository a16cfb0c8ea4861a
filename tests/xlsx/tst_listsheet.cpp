// The printable list sheet: its cells, formats and page settings in memory and as the
// saved file gives them back.

#include "xlsx/ListSheet.h"
#include "xlsx/SheetReader.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace xlsx;

// Builds workbooks in memory, checks cells through the sheet's own getters, then saves them and
// reads the files back through sheetNames, readSheetText and readSheetLayout. Three of the tests
// go through writeListSheet with the same column list; the last uses a bare sheet for contrast.
// The tests share the temporary folder, but each has its own Workbook and file name, so none needs
// another to have run first.
class TestListSheet : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Each entry pairs a header title with a number format. The format also decides how a field is
    // stored: as text under "@", as a number under "#,##0" where it can be one.
    const QList<ListColumn> m_columns{{QStringLiteral("名前"), QStringLiteral("@")},
                                      {QStringLiteral("コード"), QStringLiteral("@")},
                                      {QStringLiteral("行数"), QStringLiteral("#,##0")}};

private slots:
    // Qt Test runs this first and skips the tests if it fails, so none of them writes to a folder
    // that was not created.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Header grey, centred and framed; "@" columns keep digits as text, "#,##0" columns
    // hold numbers; a TAB or a line break stays inside its cell.
    void cellsAndFormats()
    {
        Workbook book;
        // List row n lands on sheet row n + 1, below the header. The null QString and "n/a" both
        // sit in the number column, to cover a missing value and one that is no number.
        const QList<QStringList> rows{{QStringLiteral("B"), QStringLiteral("007"), QStringLiteral("1234567")},
                                      {QStringLiteral("a\tb"), QStringLiteral("x\ny"), QString()},
                                      {QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("n/a")}};
        Sheet &s = writeListSheet(book, QStringLiteral("一覧"), m_columns, rows);
        QCOMPARE(s.name(), QStringLiteral("一覧"));
        for (int c = 0; c < 3; ++c) {
            const CellStyle header = s.cellStyle(0, c);
            QVERIFY(header.greyFill);
            QCOMPARE(header.horizontal, HAlign::Centre);
            QVERIFY(header.middle);
            QCOMPARE(header.fontSize, 10.0);
            QCOMPARE(header.right.style, LineStyle::Continuous);
            QCOMPARE(header.bottom.style, LineStyle::Continuous);
            QCOMPARE(header.topEdge.style, LineStyle::Continuous);
            QCOMPARE(header.numberFormat, m_columns[c].numberFormat);
            const CellStyle data = s.cellStyle(2, c);
            QVERIFY(!data.greyFill);
            QVERIFY(data.top);
            QCOMPARE(data.numberFormat, m_columns[c].numberFormat);
            // Row 3 is the last one, header plus three rows, so this is the line that closes the
            // table at the bottom.
            QCOMPARE(s.cellStyle(3, c).bottom.style, LineStyle::Continuous);
        }
        QCOMPARE(s.cellStyle(2, 0).left.style, LineStyle::Continuous);
        // Stored as a number, "007" would lose its zeros.
        QCOMPARE(s.kind(1, 1), Sheet::Kind::Text);
        QCOMPARE(s.text(1, 1), QStringLiteral("007"));
        QCOMPARE(s.kind(1, 2), Sheet::Kind::Number);
        // The text is the bare value; the grouping commas of "#,##0" do not show up in it.
        QCOMPARE(s.text(1, 2), QStringLiteral("1234567"));
        QCOMPARE(s.text(2, 0), QStringLiteral("a\tb"));
        QCOMPARE(s.text(2, 1), QStringLiteral("x\ny"));
        // A null string leaves the cell empty instead of storing empty text.
        QCOMPARE(s.kind(2, 2), Sheet::Kind::Empty);
        QCOMPARE(s.kind(3, 2), Sheet::Kind::Text);
        QCOMPARE(s.kind(4, 0), Sheet::Kind::Empty);
        QVERIFY(s.columnWidth(0) > 0);

        const QString file = m_dir.filePath(QStringLiteral("cells.xlsx"));
        QString error;
        QVERIFY2(book.save(file, &error), qPrintable(error));
        QCOMPARE(*sheetNames(file), QStringList{QStringLiteral("一覧")});
        // Fields holding a TAB or a line break come back in quotes, and the empty last cell still
        // has the TAB before it.
        QCOMPARE(*readSheetText(file, 0), QStringLiteral("名前\tコード\t行数\r\n"
                                                         "B\t007\t1234567\r\n"
                                                         "\"a\tb\"\t\"x\ny\"\t\r\n"
                                                         "C\t1\tn/a\r\n"));
    }

    // The page and window settings reach the file.
    void pageSettings()
    {
        Workbook book;
        writeListSheet(book, QStringLiteral("インデックス利用状況"), m_columns,
                       {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1")}});
        const QString file = m_dir.filePath(QStringLiteral("page.xlsx"));
        QString error;
        QVERIFY2(book.save(file, &error), qPrintable(error));
        const std::optional<SheetLayout> layout = readSheetLayout(file, 0, &error);
        QVERIFY2(layout, qPrintable(error));
        QVERIFY(!layout->gridlines);
        // Freezing at A2 keeps row 1, the header, in view while the rows scroll.
        QCOMPARE(layout->frozenAt, QStringLiteral("A2"));
        QCOMPARE(layout->orientation, QStringLiteral("landscape"));
        QCOMPARE(layout->paperSize, 9);
        QVERIFY(layout->fitToPage);
        QCOMPARE(layout->fitToWidth, 1);
        // Zero leaves the height open: one page wide, and as many pages long as the rows need.
        QCOMPARE(layout->fitToHeight, 0);
        QCOMPARE(layout->printTitles, QStringLiteral("$1:$1"));
        QCOMPARE(layout->header, QStringLiteral("&R&D &T"));
        QCOMPARE(layout->footer, QStringLiteral("&C&P/&N"));
        // Margins are stored in inches. Converted to hundredths of a centimetre and rounded,
        // 0.3937 in gives 100, that is 1 cm, so small conversion losses do not matter.
        QCOMPARE(qRound(layout->leftMargin * 2.54 * 100), 100);
        QCOMPARE(qRound(layout->rightMargin * 2.54 * 100), 100);
        QCOMPARE(qRound(layout->topMargin * 2.54 * 100), 200);
        QCOMPARE(qRound(layout->bottomMargin * 2.54 * 100), 200);
    }

    // An empty list still gives the header and the page settings.
    void emptyList()
    {
        Workbook book;
        writeListSheet(book, QStringLiteral("空"), m_columns, {});
        const QString file = m_dir.filePath(QStringLiteral("empty.xlsx"));
        QString error;
        QVERIFY2(book.save(file, &error), qPrintable(error));
        QCOMPARE(*readSheetText(file, 0), QStringLiteral("名前\tコード\t行数\r\n"));
        // The title row is set even when there are no rows to repeat it over.
        QCOMPARE(readSheetLayout(file, 0)->printTitles, QStringLiteral("$1:$1"));
    }

    // A sheet that sets none of the new settings reads back with the defaults.
    void plainSheetDefaults()
    {
        Workbook book;
        book.addSheet().setText(0, 0, QStringLiteral("x"));
        const QString file = m_dir.filePath(QStringLiteral("plain.xlsx"));
        QVERIFY(book.save(file));
        const SheetLayout layout = *readSheetLayout(file, 0);
        QVERIFY(layout.gridlines);
        QVERIFY(layout.frozenAt.isEmpty());
        QVERIFY(layout.printTitles.isEmpty());
        QVERIFY(layout.footer.isEmpty());
        QVERIFY(!layout.fitToPage);
    }
};

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestListSheet)
#include "tst_listsheet.moc"
