// The rules of a result's export apart from the window: kinds by name, value quoting,
// separators and row breaks, the dialog's proposals, and the CP932 text writer.

#include "platform/TextFile.h"
#include "results/ResultExport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ResultExport;

// Lets the file kind be a column of the data-driven tests, where kinds() and fieldText() fetch it
// by type.
Q_DECLARE_METATYPE(ResultExport::ResultFileKind)

class TestResultExport : public QObject
{
    Q_OBJECT

private:
    // One directory serves all slots of the object and is deleted with it. cleanup() empties it in
    // between, so a test may compare the complete file list.
    QTemporaryDir m_dir;

    // Hidden files are listed as well, so a temporary file left behind under a dotted name would
    // make the comparison fail. Sorting by name keeps the result stable.
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

private slots:
    // Qt Test calls this after each test function and data row, also when a check has failed and
    // returned early. Resetting the hook here rather than in the test matters for that reason: a
    // hook left in place would make later writes fail.
    void cleanup()
    {
        TextFile::setWriteFailureHook({});
        for (const QString &name : entries())
            QFile::remove(m_dir.filePath(name));
    }

    // The extension is matched without regard to case, and a name with an unknown extension or
    // none counts as text.
    void kinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ResultFileKind>("kind");
        QTest::newRow("xlsx") << "a.xlsx" << ResultFileKind::Xlsx;
        QTest::newRow("upper case XLSX") << "/tmp/A.XLSX" << ResultFileKind::Xlsx;
        QTest::newRow("xls") << "a.Xls" << ResultFileKind::Xls;
        QTest::newRow("csv") << "a.CSV" << ResultFileKind::Csv;
        QTest::newRow("txt") << "DATA.TXT" << ResultFileKind::Text;
        QTest::newRow("dat") << "a.dat" << ResultFileKind::Text;
        // The point belongs to the folder and not to the file name, so it must not make this a CSV
        // file.
        QTest::newRow("no extension") << "/tmp/folder.csv/name" << ResultFileKind::Text;
    }

    void kinds()
    {
        QFETCH(QString, name);
        QFETCH(ResultFileKind, kind);
        QCOMPARE(resultFileKind(name), kind);
    }

    // The positions are the multiples of 256 up to 63 x 256 = 16128. The scan runs on to 20000 to
    // show that 64 x 256 = 16384 is no longer one of them.
    void rowBreakPositions()
    {
        QList<int> found;
        for (int p = 1; p <= 20000; ++p)
            if (IsRowBreakPosition(p))
                found << p;
        QCOMPARE(found.size(), 63);
        QCOMPARE(found.first(), 256);
        QCOMPARE(found.at(1), 512);
        QCOMPARE(found.last(), 16128);
    }

    // The position counts from 1 and count is the number of values in the row. A separator follows
    // unless the two are equal: a comma for CSV, a TAB for text and workbook.
    void fieldText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("count");
        QTest::addColumn<ResultFileKind>("kind");
        QTest::addColumn<bool>("rowBreaks");
        QTest::addColumn<QString>("expected");
        const auto csv = ResultFileKind::Csv, text = ResultFileKind::Text, xlsx = ResultFileKind::Xlsx;
        QTest::newRow("bare value, CSV") << "King" << 1 << 3 << csv << false << "King,";
        QTest::newRow("bare value, text") << "King" << 2 << 3 << text << false << "King\t";
        QTest::newRow("last value has no separator") << "King" << 3 << 3 << csv << false << "King";
        // Each inner quote is doubled and the whole is wrapped, so say "hi" ends in three quotes:
        // two for the inner one and one that closes the field.
        QTest::newRow("double quote doubled and quoted")
            << "say \"hi\"" << 3 << 3 << text << false << "\"say \"\"hi\"\"\"";
        // A comma calls for quotes even where TAB is the separator, so the quoting does not depend
        // on the kind.
        QTest::newRow("comma quoted in text too") << "a,b" << 1 << 2 << text << false << "\"a,b\"\t";
        QTest::newRow("TAB quoted") << "a\tb" << 2 << 2 << csv << false << "\"a\tb\"";
        QTest::newRow("line break quoted") << "a\r\nb" << 2 << 2 << xlsx << false << "\"a\r\nb\"";
        QTest::newRow("empty value") << "" << 1 << 2 << csv << false << ",";
        // The break takes the place of the separator and is not added to it: "v\n", without a TAB.
        // It needs a workbook kind, the option and a position that is a multiple of 256, and the
        // next rows take away one of these at a time.
        QTest::newRow("row break after 256 in a workbook") << "v" << 256 << 300 << xlsx << true << "v\n";
        QTest::newRow("no row break in CSV") << "v" << 256 << 300 << csv << true << "v,";
        QTest::newRow("no row break without the option") << "v" << 256 << 300 << xlsx << false << "v\t";
        // 512 is a break position, but being the last value wins and nothing is appended.
        QTest::newRow("no break after the last value") << "v" << 512 << 512 << xlsx << true << "v";
    }

    void fieldText()
    {
        QFETCH(QString, value);
        QFETCH(int, position);
        QFETCH(int, count);
        QFETCH(ResultFileKind, kind);
        QFETCH(bool, rowBreaks);
        QFETCH(QString, expected);
        QCOMPARE(ExportFieldText(value, position, count, kind, rowBreaks), expected);
    }

    // Names go out as they are, unlike the values in ExportFieldText(): neither the comma in A,B
    // nor the quote in C"D leads to quoting.
    void fieldNamesAreNeverQuoted()
    {
        QCOMPARE(fieldNameLine({"A,B", "C\"D", "E"}, ResultFileKind::Csv, false),
                 QStringLiteral("A,B,C\"D,E"));
        QStringList names;
        for (int i = 1; i <= 300; ++i)
            names << QStringLiteral("C%1").arg(i);
        // Of 300 names just the 256th sits on a break position, the next being 512. So there is
        // one line feed, with C257 directly behind it and TABs elsewhere.
        const QString line = fieldNameLine(names, ResultFileKind::Xlsx, true);
        QCOMPARE(line.count(u'\n'), 1);
        QVERIFY(line.contains(QStringLiteral("C256\nC257\t")));
        QCOMPARE(fieldNameLine(names, ResultFileKind::Csv, true).count(u'\n'), 0);
    }

    // The proposed name is the date as eight digits with zeros filled in. Filters count from 1,
    // and a number beyond the third gives an empty extension.
    void dialogProposals()
    {
        QCOMPARE(defaultFileName(QDate(2024, 1, 5)), QStringLiteral("20240105.xlsx"));
        QCOMPARE(filterExtension(1), QStringLiteral(".xlsx"));
        QCOMPARE(filterExtension(2), QStringLiteral(".txt"));
        QCOMPARE(filterExtension(3), QStringLiteral(".csv"));
        QCOMPARE(filterExtension(4), QString());
        QCOMPARE(withExtension(QStringLiteral("20240105.xlsx"), QStringLiteral(".csv")),
                 QStringLiteral("20240105.csv"));
        QCOMPARE(withExtension(QStringLiteral("name"), QStringLiteral(".txt")), QStringLiteral("name.txt"));
        // Just the last extension is exchanged, so the point within a.b survives; a name without
        // one, as above, has the extension appended.
        QCOMPARE(withExtension(QStringLiteral("a.b.xlsx"), QStringLiteral(".txt")),
                 QStringLiteral("a.b.txt"));
        // Needs the extension to be exactly .xls in either case, so a test for names that merely
        // begin that way would wrongly accept .xlsx.
        QVERIFY(isXlsName(QStringLiteral("x.XLS")));
        QVERIFY(!isXlsName(QStringLiteral("x.xlsx")));
    }

    void textWriterWritesCp932WithCrLf()
    {
        const QString target = m_dir.filePath(QStringLiteral("out.csv"));
        TextWriter writer(target);
        QVERIFY(writer.open());
        QVERIFY(writer.writeLine(u"SELECT 1"));
        QVERIFY(writer.writeLine(u""));
        QVERIFY(writer.writeLine(u"名前,値"));
        QVERIFY(!QFile::exists(target)); // nothing reaches the target before commit
        QVERIFY(writer.commit());
        // The empty line is a bare CR LF, and the last line ends with one too. The three kanji
        // take two bytes each while the comma stays a single byte.
        QCOMPARE(contents(target), QByteArray("SELECT 1\r\n\r\n\x96\xbc\x91\x4f,\x92\x6c\r\n"));
        // The exact list also shows that no temporary file remains after the commit.
        QCOMPARE(entries(), QStringList{"out.csv"});
    }

    void unencodableCharacterWritesNothing()
    {
        const QString target = m_dir.filePath(QStringLiteral("old.txt"));
        QVERIFY(TextFile::writeAtomically(target, "old content"));
        {
            // The inner block ends the writer's life before the checks, so they see the directory
            // as it is after its destructor.
            TextWriter writer(target);
            QVERIFY(writer.open());
            QVERIFY(writer.writeLine(u"fine"));
            // Starts at -1, a value no valid index has, so the 2 below can only come from the
            // writer. It counts from 0: in "ab♥c" the heart, which CP932 lacks, is at index 2.
            qsizetype at = -1;
            QVERIFY(!writer.writeLine(u"ab\u2665c", &at));
            QCOMPARE(at, 2);
            // The message has to contain the character itself, so that the user can find it in the
            // data.
            QVERIFY2(writer.error().contains(QStringLiteral("♥")), qPrintable(writer.error()));
            writer.cancel();
        }
        QCOMPARE(contents(target), QByteArray("old content"));
        QCOMPARE(entries(), QStringList{"old.txt"});
    }

    void failuresKeepTheTarget()
    {
        const QString target = m_dir.filePath(QStringLiteral("full.csv"));
        QVERIFY(TextFile::writeAtomically(target, "old"));
        // Installed after the old file is written, so that it affects just the writer below. It
        // answers true for every path, and cleanup() removes it again.
        TextFile::setWriteFailureHook([](const QString &) { return true; });
        {
            TextWriter writer(target);
            QVERIFY(writer.open());
            QVERIFY(writer.writeLine(u"new"));
            // Opening and writing succeed; the failure shows at commit, which must leave the old
            // file in place. There is no cancel() here, so the writer's destruction alone has to
            // leave nothing behind.
            QVERIFY(!writer.commit());
            QVERIFY2(writer.error().contains(QStringLiteral("空き領域")), qPrintable(writer.error()));
        }
        QCOMPARE(contents(target), QByteArray("old"));
        QCOMPARE(entries(), QStringList{"full.csv"});

        // The folder "none" does not exist, so this fails at open() already, with a message about
        // the folder instead of free space.
        TextWriter missing(m_dir.filePath(QStringLiteral("none/x.csv")));
        QVERIFY(!missing.open());
        QVERIFY2(missing.error().contains(QStringLiteral("フォルダ")), qPrintable(missing.error()));
    }

    // A number cell shows the grid's digits; beyond what a double holds exactly the
    // value stays text.
    void numberCells_data()
    {
        // The format has to reproduce the digits shown: one 0 per decimal place, and # before the
        // point where the text has no zero there, so .5 gives "#.0".
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::newRow("integer") << "42" << true << 42.0 << "0";
        QTest::newRow("negative decimal") << "-3.25" << true << -3.25 << "0.00";
        QTest::newRow("no zero before the point") << ".5" << true << 0.5 << "#.0";
        QTest::newRow("negative without zero") << "-.125" << true << -0.125 << "#.000";
        // Fifteen significant digits are what a double is sure to give back unchanged, which sets
        // the limit between number and text.
        QTest::newRow("fifteen digits") << "123456789012345" << true << 123456789012345.0 << "0";
        // Nineteen digits long, but without the zeros at the end fifteen remain, so the value
        // still counts as a number.
        QTest::newRow("trailing zeros do not count")
            << "1234567890123450000" << true << 1234567890123450000.0 << "0";
        QTest::newRow("sixteen digits stay text") << "1234567890123456" << false << 0.0 << "";
        // The zero before the point does not count, yet sixteen digits follow it, one too many.
        QTest::newRow("long fraction stays text") << "0.1234567890123456" << false << 0.0 << "";
        // Still a number, but with an empty format, so no particular display is asked for.
        QTest::newRow("exponent") << "1.5E+100" << true << 1.5e100 << "";
        QTest::newRow("not a number") << "abc" << false << 0.0 << "";
    }

    void numberCells()
    {
        QFETCH(QString, shown);
        QFETCH(bool, number);
        QFETCH(double, value);
        QFETCH(QString, format);
        const std::optional<BookValue> cell = numberCell(shown);
        QCOMPARE(cell.has_value(), number);
        // The remaining checks read through the optional, which is empty for a value that stays
        // text.
        if (!cell)
            return;
        QCOMPARE(cell->kind, BookValue::Kind::Number);
        // QCOMPARE on doubles allows a small relative difference, so it does not insist on the
        // last bit.
        QCOMPARE(cell->number, value);
        QCOMPARE(cell->format, format);
    }

    // Date format models that a spreadsheet shows the same way, and those it cannot.
    void dateFormats_data()
    {
        // An empty format means that a spreadsheet cannot show the model the same way.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("format");
        QTest::newRow("date and time") << "YYYY/MM/DD HH24:MI:SS"
                                       << "yyyy/mm/dd hh:mm:ss";
        QTest::newRow("lower case model") << "yyyy-mm-dd"
                                          << "yyyy-mm-dd";
        QTest::newRow("two-digit year") << "RR-MM-DD"
                                        << "yy-mm-dd";
        // X stands for the decimal character and becomes a point; FF3 becomes three zeros. More
        // than three fraction digits, as in the two rows after the next, have no counterpart and
        // give an empty format.
        QTest::newRow("milliseconds") << "RR-MM-DD HH24:MI:SSXFF3"
                                      << "yy-mm-dd hh:mm:ss.000";
        QTest::newRow("fraction digits") << "HH24:MI:SS.FF2"
                                         << "hh:mm:ss.00";
        QTest::newRow("six fraction digits") << "RR-MM-DD HH24:MI:SSXFF"
                                             << "";
        QTest::newRow("nine fraction digits") << "HH24:MI:SS.FF9"
                                              << "";
        QTest::newRow("12-hour clock") << "HH:MI:SS AM"
                                       << "hh:mm:ss AM/PM";
        QTest::newRow("quoted text") << "YYYY\"年\"MM\"月\"DD\"日\""
                                     << "yyyy\"年\"mm\"月\"dd\"日\"";
        // The comma is put in quotes because a number format would otherwise give it a meaning of
        // its own.
        QTest::newRow("comma") << "DD, MM YYYY"
                               << "dd\",\" mm yyyy";
        QTest::newRow("month name") << "DD-MON-RR"
                                    << "";
        QTest::newRow("day name") << "DY YYYY/MM/DD"
                                  << "";
        // Without AM/PM a spreadsheet reads hh as the 24-hour clock, so a time shown as 02:00 in
        // the grid could appear as 14:00.
        QTest::newRow("12-hour without meridian") << "YYYY/MM/DD HH:MI"
                                                  << "";
        // Spreadsheets write month and minutes both as mm and decide by the neighbours. Next to
        // hours the month would turn into minutes, and in the next row minutes without hours or
        // seconds beside them would turn into a month.
        QTest::newRow("month read as minutes") << "HH24 MM"
                                               << "";
        QTest::newRow("minutes read as month") << "YYYY MI"
                                               << "";
        // FM drops the padding zeros, which the plain dd and mm would bring back.
        QTest::newRow("fill mode") << "FMDD/MM/YYYY"
                                   << "";
    }

    void dateFormats()
    {
        QFETCH(QString, model);
        QFETCH(QString, format);
        QCOMPARE(spreadsheetDateFormat(model), format);
    }
};

QTEST_GUILESS_MAIN(TestResultExport)
#include "tst_resultexport.moc"
