// The Excel stand-in: the paste rules callers rely on, saving through a temporary file,
// and reading a sheet back as the text a copy of it gives.

#include "platform/TextFile.h"
#include "xlsx/SheetReader.h"
#include "xlsx/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

using xlsx::Sheet;

// Pins down how pasted text turns into cells, how a workbook is saved and read back, and how
// references, borders, merges and links behave. Most checks either look at a Sheet in memory or
// save it and compare what the reader returns; reader() instead builds its file with libxlsxwriter
// directly, so the reader also meets files this writer did not make. The tests share a temporary
// folder and the global write failure hook, and cleanup() resets both between tests, which is why
// folder listings can be compared exactly.
class TestXlsx : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The cells of a sheet as "row,column:kind:text" lines, kind T or N.
    static QStringList cells(const Sheet &sheet)
    {
        // Empty cells are left out, so a gap in the coordinates is how a test sees one. The order
        // is row by row, left to right.
        QStringList out;
        for (int r = 0; r < sheet.rowCount(); ++r)
            for (int c = 0; c < sheet.columnCount(); ++c) {
                const Sheet::Kind kind = sheet.kind(r, c);
                if (kind == Sheet::Kind::Empty)
                    continue;
                // The cell text is filled in last, so a "%1" inside it is not taken for a
                // placeholder by a later arg().
                out << QStringLiteral("%1,%2:%3:%4")
                           .arg(r)
                           .arg(c)
                           .arg(kind == Sheet::Kind::Number ? QStringLiteral("N") : QStringLiteral("T"))
                           .arg(sheet.text(r, c));
            }
        return out;
    }

    // Hidden files count too, so a leftover temporary file would show up even if its name began
    // with a dot. Sorting by name keeps comparisons stable.
    QStringList folderEntries() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Qt Test calls this after each test and each data row, even when a check has returned early.
    // A hook left set by a failed test would otherwise make later saves fail as well.
    void cleanup()
    {
        TextFile::setWriteFailureHook({});
        for (const QString &name : folderEntries())
            QFile::remove(path(name));
    }

    void paste_data()
    {
        // "sheetFormat" is the number format the sheet has before the paste, and "rows" is the
        // count paste() must return. The names have to match the QFETCH calls in paste().
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sheetFormat");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("rows");

        // The final CR LF ends the second row and does not start a third, so the count is 2.
        QTest::newRow("TAB and CR LF") << "a\tb\r\nc\td\r\n"
                                       << "" << QStringList{"0,0:T:a", "0,1:T:b", "1,0:T:c", "1,1:T:d"} << 2;
        QTest::newRow("LF alone ends a row") << "a\nb"
                                             << "" << QStringList{"0,0:T:a", "1,0:T:b"} << 2;
        // A quote opens a quoted field only at the field's start; inside, a doubled quote stands
        // for one, so "q""r" becomes q"r.
        QTest::newRow("quoted field keeps TAB, line break and quotes")
            << "\"x\ty\r\nz\"\t\"q\"\"r\"\r\nnext"
            << "" << QStringList{"0,0:T:x\ty\r\nz", "0,1:T:q\"r", "1,0:T:next"} << 2;
        QTest::newRow("quote inside a field is text") << "ab\"c\td"
                                                      << "" << QStringList{"0,0:T:ab\"c", "0,1:T:d"} << 1;
        // Number cells still give back their text as typed: "+.5" and "7." are not normalised.
        QTest::newRow("plain decimals become numbers")
            << "12\t-1.5\t+.5\t1e3\t1.2E-3\t7."
            << ""
            << QStringList{"0,0:N:12", "0,1:N:-1.5", "0,2:N:+.5", "0,3:N:1e3", "0,4:N:1.2E-3", "0,5:N:7."}
            << 1;
        // Near misses stay text: a grouping comma, a hex prefix, an exponent without digits, a
        // sign or point alone, a leading space.
        QTest::newRow("anything else stays text")
            << "1,000\t12a\t0x1F\t1e\t.\t-\t 12\t\xef\xbc\x91\t2024/01/05"
            << ""
            << QStringList{"0,0:T:1,000", "0,1:T:12a", "0,2:T:0x1F",         "0,3:T:1e",        "0,4:T:.",
                           "0,5:T:-",     "0,6:T: 12", "0,7:T:\xef\xbc\x91", "0,8:T:2024/01/05"}
            << 1;
        QTest::newRow("no numbers in text cells")
            << "12\t3.5\r\n007"
            << "@" << QStringList{"0,0:T:12", "0,1:T:3.5", "1,0:T:007"} << 2;
        // The blank line counts as a row of its own, so "d" lands on row 2 and paste() returns 3.
        QTest::newRow("empty field leaves its cell empty")
            << "a\t\tc\r\n\r\nd"
            << "" << QStringList{"0,0:T:a", "0,2:T:c", "2,0:T:d"} << 3;
        QTest::newRow("empty text") << ""
                                    << "" << QStringList{} << 0;
    }

    void paste()
    {
        QFETCH(QString, text);
        QFETCH(QString, sheetFormat);
        QFETCH(QStringList, expected);
        QFETCH(int, rows);
        xlsx::Workbook book;
        Sheet &sheet = book.addSheet();
        // The format goes in first, because the "@" row expects the fields pasted afterwards to
        // stay text.
        sheet.setSheetNumberFormat(sheetFormat);
        QCOMPARE(sheet.paste(0, 0, text), rows);
        QCOMPARE(cells(sheet), expected);
    }

    void pasteAtAnOffsetKeepsItsColumn()
    {
        xlsx::Workbook book;
        Sheet &sheet = book.addSheet();
        // Only the cell at row 3, column 2 is "@". Pasting from row 2, column 1 puts "4" there, so
        // it becomes text while its three neighbours become numbers. The returned 2 counts pasted
        // rows; it is not a row index.
        sheet.setNumberFormat(3, 2, QStringLiteral("@"));
        QCOMPARE(sheet.paste(2, 1, QStringLiteral("1\t2\n3\t4")), 2);
        QCOMPARE(cells(sheet), (QStringList{"2,1:N:1", "2,2:N:2", "3,1:N:3", "3,2:T:4"}));
    }

    // What a workbook written here gives back through the reader: text and number
    // cells, "@" cells, characters outside ASCII, empty cells in mid-row.
    void roundTrip()
    {
        xlsx::Workbook book;
        Sheet &sheet = book.addSheet(QStringLiteral("結果"));
        sheet.setSheetNumberFormat(QStringLiteral("@"));
        // With "@" on the whole sheet, "007" and "1e3" survive as typed. The last line has no line
        // end here, but the reader ends each row with CR LF, so the expected text has one more.
        sheet.paste(0, 0, QStringLiteral("ID\tNAME\r\n007\t♥日本語\r\n\"a\tb\"\t\r\n\t1e3"));
        Sheet &second = book.addSheet();
        second.setNumber(1, 1, 0.1);
        second.setText(0, 0, QStringLiteral("x"));
        QString error;
        QVERIFY2(book.save(path(QStringLiteral("r.xlsx")), &error), qPrintable(error));
        // Nothing but the target may remain, so the temporary file the save went through must be
        // gone.
        QCOMPARE(folderEntries(), QStringList{"r.xlsx"});
        QCOMPARE(xlsx::sheetNames(path(QStringLiteral("r.xlsx"))), QStringList({"結果", "Sheet2"}));
        QCOMPARE(xlsx::readSheetText(path(QStringLiteral("r.xlsx")), 0),
                 QStringLiteral("ID\tNAME\r\n007\t♥日本語\r\n\"a\tb\"\t\r\n\t1e3\r\n"));
        // The used area is two by two, so the unset cells at the end of row 0 and the start of row
        // 1 still get their TAB.
        QCOMPARE(xlsx::readSheetText(path(QStringLiteral("r.xlsx")), 1), QStringLiteral("x\t\r\n\t0.1\r\n"));
    }

    // Cells the way other writers store them: shared strings, booleans, date formats.
    void reader_data()
    {
        // "cell" is a column in row 0 of the file that reader() writes.
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("expected");
        QTest::newRow("shared string") << 0 << "Text";
        QTest::newRow("0.1") << 1 << "0.1";
        QTest::newRow("1E+20") << 2 << "1E+20";
        // General form keeps 15 significant digits, so the 18-digit value is rounded and shown
        // with an exponent.
        QTest::newRow("18 digits in General form") << 3 << "1.23456789012346E+17";
        QTest::newRow("boolean") << 4 << "TRUE";
        QTest::newRow("date through the session's format") << 5 << "2024/01/05 09:30";
        // Date cells are shown in the format from the options, not their own, so a cell without a
        // time still reads 00:00.
        QTest::newRow("date-only format") << 6 << "2024/01/05 00:00";
        QTest::newRow("empty cell in mid-row") << 7 << "";
        QTest::newRow("shared string with a line break") << 8 << "\"a\nb\"";
        QTest::newRow("negative fraction") << 9 << "-123.456";
    }

    void reader()
    {
        QFETCH(int, cell);
        QFETCH(QString, expected);
        // libxlsxwriter takes a plain char path, hence the conversion to the local file name
        // encoding. The file is written anew for each data row, since cleanup() removes it in
        // between.
        const QByteArray file = QFile::encodeName(path(QStringLiteral("other.xlsx")));
        lxw_workbook *book = workbook_new(file.constData());
        lxw_worksheet *ws = workbook_add_worksheet(book, nullptr);
        lxw_format *dateTime = workbook_add_format(book);
        format_set_num_format(dateTime, "yyyy/mm/dd hh:mm");
        lxw_format *date = workbook_add_format(book);
        // A built-in format is stored by index alone, with no format string in the file, so the
        // reader has to know from the number that the cell is a date.
        format_set_num_format_index(date, 14);
        lxw_datetime when = {2024, 1, 5, 9, 30, 0};
        lxw_datetime day = {2024, 1, 5, 0, 0, 0};
        worksheet_write_string(ws, 0, 0, "Text", nullptr);
        worksheet_write_number(ws, 0, 1, 0.1, nullptr);
        worksheet_write_number(ws, 0, 2, 1e20, nullptr);
        worksheet_write_number(ws, 0, 3, 123456789012345678.0, nullptr);
        worksheet_write_boolean(ws, 0, 4, 1, nullptr);
        worksheet_write_datetime(ws, 0, 5, &when, dateTime);
        worksheet_write_datetime(ws, 0, 6, &day, date);
        worksheet_write_string(ws, 0, 8, "a\nb", nullptr);
        worksheet_write_number(ws, 0, 9, -123.456, nullptr);
        // This cell widens the sheet to 11 columns. Row 0 is padded to 11 fields by it, and its
        // own row starts with ten TABs. Column 7 of row 0 is left unwritten to give the empty
        // cell.
        worksheet_write_string(ws, 1, 10, "last", nullptr);
        // Closing writes the file and frees the workbook with its sheets and formats, so none of
        // those pointers may be used after this.
        QCOMPARE(workbook_close(book), LXW_NO_ERROR);

        xlsx::ReadOptions options;
        options.dateFormat = QStringLiteral("YYYY/MM/DD HH24:MI");
        QString error;
        const std::optional<QString> text =
            xlsx::readSheetText(path(QStringLiteral("other.xlsx")), 0, options, &error);
        QVERIFY2(text, qPrintable(error));
        // Splitting on CR LF leaves the bare LF inside the quoted cell alone.
        const QStringList lines = text->split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3); // two rows and what follows the last CR LF
        QCOMPARE(lines.at(0).split(u'\t').size(), 11);
        QCOMPARE(lines.at(1), QStringLiteral("\t\t\t\t\t\t\t\t\t\tlast"));
        // The line-break cell is quoted, so split on TAB only outside it.
        QString row = lines.at(0);
        // A placeholder without quotes or line break stands in for the cell while the row is
        // split, and is swapped back if it is the cell asked for.
        row.replace(QStringLiteral("\"a\nb\""), QStringLiteral("<ab>"));
        QString value = row.split(u'\t').at(cell);
        if (value == QLatin1String("<ab>"))
            value = QStringLiteral("\"a\nb\"");
        QCOMPARE(value, expected);
    }

    void generalNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("integer") << 24000.0 << "24000";
        // The switch to an exponent lies between these two rows: 123456789012345 has 15 digits and
        // stays plain, 1e15 has 16 and becomes 1E+15.
        QTest::newRow("15 digits stay plain") << 123456789012345.0 << "123456789012345";
        QTest::newRow("1E+15") << 1e15 << "1E+15";
        // In binary the sum is slightly above 0.3, at about 0.30000000000000004; rounding to 15
        // digits removes the excess.
        QTest::newRow("rounded to 15 digits") << 0.1 + 0.2 << "0.3";
        QTest::newRow("small") << 0.000123 << "0.000123";
        QTest::newRow("tiny") << 1.5e-12 << "1.5E-12";
        QTest::newRow("negative") << -2.5 << "-2.5";
    }

    void generalNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(xlsx::generalNumberText(value), expected);
    }

    // A save that cannot complete leaves an existing file as it was and nothing beside it.
    void failedSaveKeepsTheTarget()
    {
        const QString target = path(QStringLiteral("keep.xlsx"));
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        xlsx::Workbook book;
        book.addSheet().setText(0, 0, QStringLiteral("new"));
        // The hook ignores the path and returns true, which makes the write fail whatever file the
        // save uses.
        TextFile::setWriteFailureHook([](const QString &) { return true; });
        QString error;
        QVERIFY(!book.save(target, &error));
        QVERIFY2(error.contains(QStringLiteral("空き領域")), qPrintable(error));
        // Cleared here so that the next failure comes from the row limit and not from the hook.
        TextFile::setWriteFailureHook({});

        // Outside the sheet: reported, not clipped.
        book.sheet(0).setText(Sheet::MaxRows, 0, QStringLiteral("too far"));
        QVERIFY(!book.save(target, &error));
        QVERIFY2(error.contains(QStringLiteral("1,048,576")), qPrintable(error));

        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        QCOMPARE(folderEntries(), QStringList{"keep.xlsx"});
    }

    void missingFolder()
    {
        // Three ways to fail: saving into a folder that does not exist, reading a file that does
        // not exist, and reading one that is not a zip archive, which an .xlsx file has to be. The
        // first and last must also say so in their message.
        xlsx::Workbook book;
        book.addSheet().setText(0, 0, QStringLiteral("x"));
        QString error;
        QVERIFY(!book.save(path(QStringLiteral("no/such/folder/x.xlsx")), &error));
        QVERIFY2(error.contains(QStringLiteral("フォルダ")), qPrintable(error));
        QVERIFY(!xlsx::readSheetText(path(QStringLiteral("missing.xlsx")), 0, {}, &error));
        {
            QFile f(path(QStringLiteral("plain.xlsx")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a zip");
        }
        QVERIFY(!xlsx::readSheetText(path(QStringLiteral("plain.xlsx")), 0, {}, &error));
        QVERIFY2(error.contains(QStringLiteral("形式ではありません")), qPrintable(error));
    }

    void version() { QCOMPARE(xlsx::excelVersion(), QStringLiteral("16.0")); }

    // ---- formatting ----

    void references_data()
    {
        // An empty "a1" means the reference must be refused.
        QTest::addColumn<QString>("r1c1");
        QTest::addColumn<QString>("a1");
        QTest::newRow("cover row") << "表紙!R5C5"
                                   << "表紙!E5";
        QTest::newRow("quoted sheet") << "'1.EMP'!R1C1"
                                      << "'1.EMP'!A1";
        // The column is 28 = 26 + 2, hence AB. The space in the sheet name makes quotes necessary
        // in the result although the input had none.
        QTest::newRow("sheet needing quotes") << "My Sheet!R10C28"
                                              << "'My Sheet'!AB10";
        QTest::newRow("quote inside") << "'O''Q'!R1C1"
                                      << "'O''Q'!A1";
        QTest::newRow("no sheet") << "R2C1"
                                  << "A2";
        QTest::newRow("not R1C1") << "表紙!E5"
                                  << "";
        // R1C1 numbering starts at 1, so row 0 names no cell.
        QTest::newRow("row zero") << "S!R0C1"
                                  << "";
    }

    void references()
    {
        QFETCH(QString, r1c1);
        QFETCH(QString, a1);
        // A refused reference has no value and is compared as an empty string.
        QCOMPARE(xlsx::r1c1ToA1(r1c1).value_or(QString()), a1);
    }

    void ranges()
    {
        // A range holds first row, first column, last row, last column, all counted from zero: C6
        // is row 5, column 2 and I8 is row 7, column 8.
        QCOMPARE(xlsx::parseRange(u"C6:I8"), (xlsx::CellRange{5, 2, 7, 8}));
        // The last cell of a sheet: XFD is column 24 * 676 + 6 * 26 + 4 = 16384, index 16383. XFE
        // below is one too far.
        QCOMPARE(xlsx::parseRange(u"XFD1048576"), (xlsx::CellRange{1048575, 16383, 1048575, 16383}));
        QVERIFY(!xlsx::parseRange(u"A0"));
        QVERIFY(!xlsx::parseRange(u"XFE1"));
        QVERIFY(!xlsx::parseRange(u"1A"));
        QCOMPARE(xlsx::cellName(4, 4), QStringLiteral("E5"));
        // After Z, index 25, the name goes on with two letters.
        QCOMPARE(xlsx::cellName(0, 26), QStringLiteral("AA1"));
    }

    // A later border overrides an earlier one edge by edge, on both cells of a line.
    void bordersResolveInOrder()
    {
        xlsx::Workbook book;
        xlsx::Sheet &s = book.addSheet();
        using xlsx::Edge;
        using xlsx::LineStyle;
        using xlsx::LineWeight;
        const xlsx::CellRange table{0, 0, 2, 2};
        // In a table of three rows these are the lines below rows 0 and 1. Each is seen from both
        // sides, as the bottom of the upper cell and the top edge of the lower.
        s.setEdgeStyle(table, Edge::InsideHorizontal, LineStyle::Dash);
        QCOMPARE(s.cellStyle(0, 1).bottom.style, LineStyle::Dash);
        QCOMPARE(s.cellStyle(1, 1).topEdge.style, LineStyle::Dash);
        QCOMPARE(s.cellStyle(2, 1).bottom.style, LineStyle::None); // the last row is no inside line
        s.frame(table, LineWeight::Medium);
        QCOMPARE(s.cellStyle(0, 0).left, (xlsx::EdgeLine{LineStyle::Continuous, LineWeight::Medium}));
        // Column 3 lies outside the table, but its left edge is the same line as the table's right
        // one.
        QCOMPARE(s.cellStyle(0, 3).left, (xlsx::EdgeLine{LineStyle::Continuous, LineWeight::Medium}));
        QCOMPARE(s.cellStyle(1, 1).left.style, LineStyle::None);
        // The bottom of row 0 is the line dashed above. Set again through a one-row range, it must
        // read as thin and continuous from row 1 too.
        s.setEdgeWeight({0, 0, 0, 2}, Edge::Bottom, LineWeight::Thin);
        s.setEdgeStyle({0, 0, 0, 2}, Edge::Bottom, LineStyle::Continuous);
        QCOMPARE(s.cellStyle(1, 2).topEdge, (xlsx::EdgeLine{LineStyle::Continuous, LineWeight::Thin}));
        // Clears the lines between the columns only; the right edge of column 2 belongs to the
        // frame.
        s.setEdgeStyle(table, Edge::InsideVertical, LineStyle::None);
        QCOMPARE(s.cellStyle(0, 2).right.weight, LineWeight::Medium); // the frame stays
    }

    // Merges and links survive the save; a workbook with them is still one file.
    void mergesAndLinksSaved()
    {
        xlsx::Workbook book;
        xlsx::Sheet &cover = book.addSheet(QStringLiteral("表紙"));
        xlsx::Sheet &data = book.addSheet(QStringLiteral("1.EMP"));
        cover.setSheetFontSize(9);
        // Row 4, column 4 is E5. The target's sheet name needs its quotes because it starts with a
        // digit and contains a dot.
        cover.addLink(4, 4, QStringLiteral("'1.EMP'!A1"), QStringLiteral(">>表示"));
        cover.setUnderline({4, 4, 4, 4});
        data.addLink(0, 0, QStringLiteral("表紙!E5"), QStringLiteral(">>表紙"));
        data.merge({0, 0, 0, 1});
        data.setText(1, 2, QStringLiteral("x"));
        // The sizes and view settings are there so that the save runs with them in place; the
        // checks below look at merges, links and text. The ampersand in the header has to be
        // escaped in the file's XML.
        data.setRowHeight(8, 10);
        data.setColumnWidth(8, 54);
        data.view().freezeRow = 11;
        data.view().zoom = 90;
        data.view().fitPagesWide = 1;
        data.view().rightHeader = QStringLiteral("a & b");
        // The cell's own format would show 2026/1/2 3:04, but the reader applies the one from the
        // options, giving 2026/01/02 03:04.
        data.setDateTime(2, 0, QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
        data.setNumberFormat({2, 0, 2, 0}, QStringLiteral("yyyy/m/d h:mm"));
        QString error;
        QVERIFY2(book.save(path(QStringLiteral("links.xlsx")), &error), qPrintable(error));
        const QString file = path(QStringLiteral("links.xlsx"));
        QCOMPARE(*xlsx::sheetNames(file), (QStringList{"表紙", "1.EMP"}));
        const xlsx::SheetLayout coverLayout = *xlsx::readSheetLayout(file, 0);
        QCOMPARE(coverLayout.links, (QList<QPair<QString, QString>>{{"E5", "'1.EMP'!A1"}}));
        const xlsx::SheetLayout dataLayout = *xlsx::readSheetLayout(file, 1);
        QCOMPARE(dataLayout.merges, QStringList{"A1:B1"});
        QCOMPARE(dataLayout.links, (QList<QPair<QString, QString>>{{"A1", "表紙!E5"}}));
        xlsx::ReadOptions options;
        options.dateFormat = QStringLiteral("YYYY/MM/DD HH24:MI");
        // Linked cells read back as their shown text, not their target. The "x" in column 2 makes
        // the sheet three columns wide, so each row has two TABs, the merged one included.
        QCOMPARE(*xlsx::readSheetText(file, 1, options),
                 QStringLiteral(">>表紙\t\t\r\n\t\tx\r\n2026/01/02 03:04\t\t\r\n"));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestXlsx)
#include "tst_xlsx.moc"
