// The table transfer's rules without windows: the record assembler and value splitter of
// import files, the CP932 decoding that names a bad line, the cells of pasted text, the
// export's select list and separator, and the import's INSERT with its bind values.

#include "dictionary/TransferStatements.h"
#include "transfer/ImportText.h"
#include "transfer/TransferRules.h"

#include <QTest>

using namespace ImportText;
using namespace Transfer;

Q_DECLARE_METATYPE(QList<QStringList>)

class TestTransferRules : public QObject
{
    Q_OBJECT

private slots:
    void splitsRecords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<bool>("formatError");
        const auto rows = [](std::initializer_list<QStringList> r) { return QList<QStringList>(r); };

        QTest::newRow("quoted delimiter and doubled quote")
            << "a,\"b,c\",\"d\"\"e\""
            << "," << 3 << rows({{"a", "b,c", "d\"e"}}) << false;
        QTest::newRow("escaped quote before the delimiter") << "\"x\"\",y\",z"
                                                            << "," << 3 << rows({{"x\",y", "z"}}) << false;
        QTest::newRow("CR LF inside quotes") << "\"a\r\nb\",c\r\nd,e\r\n"
                                             << "," << 2 << rows({{"a\r\nb", "c"}, {"d", "e"}}) << false;
        QTest::newRow("fewer values") << "a\r\nb,c"
                                      << "," << 3 << rows({{"a"}, {"b", "c"}}) << false;
        QTest::newRow("extra values dropped") << "a,b,c,d"
                                              << "," << 2 << rows({{"a", "b"}}) << false;
        QTest::newRow("trailing delimiter adds no value") << "a,b,"
                                                          << "," << 3 << rows({{"a", "b"}}) << false;
        QTest::newRow("empty middle line") << "a\r\n\r\nb"
                                           << "," << 1 << rows({{"a"}, {}, {"b"}}) << false;
        QTest::newRow("nothing after the last CR LF") << "a\r\nb\r\n"
                                                      << "," << 1 << rows({{"a"}, {"b"}}) << false;
        QTest::newRow("empty values between delimiters") << "a,,c"
                                                         << "," << 3 << rows({{"a", "", "c"}}) << false;
        QTest::newRow("user delimiter") << "a;b;c"
                                        << ";" << 3 << rows({{"a", "b", "c"}}) << false;
        QTest::newRow("tab-separated") << "1\tx y\r\n2\t\"p\tq\""
                                       << "\t" << 2 << rows({{"1", "x y"}, {"2", "p\tq"}}) << false;
        QTest::newRow("empty quoted value") << "\"\",b"
                                            << "," << 2 << rows({{"", "b"}}) << false;
        QTest::newRow("value of one quote") << "\"\"\"\",x"
                                            << "," << 2 << rows({{"\"", "x"}}) << false;
        QTest::newRow("quoted value starting with the delimiter") << "\",a\",b"
                                                                  << "," << 2 << rows({{",a", "b"}}) << false;
        QTest::newRow("quoted last value") << "a,\"b\""
                                           << "," << 2 << rows({{"a", "b"}}) << false;
        QTest::newRow("escaped quote, delimiter, then the closing quote alone")
            << "\"a\"\",\",b"
            << "," << 2 << rows({{"a\",", "b"}}) << false;
        QTest::newRow("unquoted quote") << "a,b\"c\""
                                        << "," << 2 << rows({}) << true;
        QTest::newRow("comma in a tab-separated file") << "a,b\tc"
                                                       << "\t" << 2 << rows({}) << true;
        QTest::newRow("comma with a user delimiter") << "a,b;c"
                                                     << ";" << 2 << rows({}) << true;
        QTest::newRow("error on a later record drops all") << "a\r\nb\""
                                                           << "," << 1 << rows({{"a"}}) << true;
    }
    void splitsRecords()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(int, columns);
        QFETCH(QList<QStringList>, records);
        QFETCH(bool, formatError);
        const Parsed parsed = parseDelimited(text, delimiter.front(), columns);
        QCOMPARE(parsed.formatError, formatError);
        if (!formatError)
            QCOMPARE(parsed.records, records);
    }

    void progressCanStop()
    {
        int calls = 0;
        const Parsed parsed = parseDelimited(QStringLiteral("a\r\nb\r\nc\r\n"), u',', 1, [&](qsizetype n) {
            ++calls;
            return n < 2;
        });
        QVERIFY(parsed.cancelled);
        QCOMPARE(calls, 2);
        QCOMPARE(parsed.records.size(), 2);
    }

    void quoteCountOfOddFile() { QCOMPARE(quoteCount(u"a,\"b\r\nc\"\""), 3); }

    void decodeNamesTheBadLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("badLine");
        QTest::addColumn<QString>("text");
        QTest::newRow("good") << QByteArray("a,\x83\x65\r\nb") << 0 << QStringLiteral("a,テ\r\nb");
        QTest::newRow("line 3") << QByteArray("a\r\nb\r\nc\x81\x20\r\nd") << 3 << QString();
        QTest::newRow("cut lead byte at the end") << QByteArray("a\r\nb\x82") << 2 << QString();
    }
    void decodeNamesTheBadLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, badLine);
        QFETCH(QString, text);
        const Decoded d = decode(bytes);
        QCOMPARE(d.badLine, badLine);
        QCOMPARE(d.text, text);
    }

    void pastesCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QStringList>>("cells");
        QTest::newRow("rows and cells") << "a\tb\r\nc\td\r\n" << QList<QStringList>{{"a", "b"}, {"c", "d"}};
        QTest::newRow("quoted cell with tab and line break") << "\"x\ty\r\nz\"\"q\"\tw\r\n"
                                                             << QList<QStringList>{{"x\ty\r\nz\"q", "w"}};
        QTest::newRow("empty cells") << "\t\tc\r\n" << QList<QStringList>{{"", "", "c"}};
        QTest::newRow("LF rows, no end") << "a\nb" << QList<QStringList>{{"a"}, {"b"}};
        QTest::newRow("empty text") << "" << QList<QStringList>{};
    }
    void pastesCells()
    {
        QFETCH(QString, text);
        QFETCH(QList<QStringList>, cells);
        QCOMPARE(pasteCells(text), cells);
    }

    void selectList()
    {
        QList<ExportColumn> columns;
        columns.append({QStringLiteral("lower"), true, false, QStringLiteral("2")});
        columns.append({QStringLiteral("ID"), true, false, QStringLiteral("1")});
        columns.append({QStringLiteral("O'Brien"), true, false, QString()});
        columns.append({QString(), true, false, QString()});
        columns.append({QStringLiteral("NOTE"), false, true, QStringLiteral("3")});
        bool unsupported = true;
        QCOMPARE(Transfer::selectList(columns, &unsupported),
                 QStringLiteral("\"lower\", \"ID\", 'O''Brien', NULL"));
        QVERIFY(!unsupported);
        QCOMPARE(Transfer::emptyItems(columns), (QList<bool>{false, false, false, false}));
        columns[4].ticked = true;
        Transfer::selectList(columns, &unsupported);
        QVERIFY(unsupported);
        // The unsupported column's values are written empty, in its place among the items.
        columns.move(4, 1);
        QCOMPARE(Transfer::emptyItems(columns), (QList<bool>{false, true, false, false, false}));
        QCOMPARE(exportStatement(QStringLiteral("\"A\""), QStringLiteral("SCOTT"), QStringLiteral("t")),
                 QStringLiteral("SELECT \"A\" FROM \"SCOTT\".\"t\" "));
        QCOMPARE(recordCountStatement(QStringLiteral("SCOTT"), QStringLiteral("t")),
                 QStringLiteral("SELECT COUNT(ROWID) AS CNT FROM SCOTT.\"t\" "));
        QCOMPARE(launcherCountStatement(QStringLiteral("SCOTT"), QStringLiteral("EMP")),
                 QStringLiteral("SELECT COUNT(ROWID) FROM \"SCOTT\".\"EMP\" "));
    }

    void separatorAndFileName()
    {
        QCOMPARE(exportSeparator(QStringLiteral("/tmp/OUT.CSV")), QChar(u','));
        QCOMPARE(exportSeparator(QStringLiteral("/tmp/out.csv")), QChar(u','));
        QCOMPARE(exportSeparator(QStringLiteral("/tmp/out.txt")), QChar(u'\t'));
        QCOMPARE(exportSeparator(QStringLiteral("/tmp/csv")), QChar(u'\t'));
        QCOMPARE(proposedFileName(QStringLiteral("../a/b")), QStringLiteral(".._a_b"));
        QCOMPARE(recordsText(1234567), QStringLiteral("1,234,567 レコード"));
    }

    void insertStatementBindsEveryValue()
    {
        const QList<ImportColumn> columns = {{QStringLiteral("COL1"), QStringLiteral("NUMBER")},
                                             {QStringLiteral("col2"), QStringLiteral("VARCHAR2")}};
        QCOMPARE(insertStatement(QStringLiteral("O"), QStringLiteral("T"), columns),
                 QStringLiteral("INSERT INTO \"O\".\"T\"(COL1, \"col2\") VALUES (:1,:2)"));
        QVERIFY(!hasUnsupported(columns));
        QVERIFY(hasUnsupported({{QStringLiteral("C"), QStringLiteral("CLOB")}}));
    }

    void bindValues_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("number as written") << "NUMBER"
                                           << " 12" << QVariant(QStringLiteral(" 12"));
        QTest::newRow("number blanks sent") << "NUMBER"
                                            << "  " << QVariant(QStringLiteral("  "));
        QTest::newRow("number empty") << "NUMBER"
                                      << "" << QVariant();
        QTest::newRow("float") << "FLOAT"
                               << "1.5" << QVariant(QStringLiteral("1.5"));
        QTest::newRow("text with quote") << "VARCHAR2"
                                         << "O'Neil" << QVariant(QStringLiteral("O'Neil"));
        QTest::newRow("text blanks") << "VARCHAR2"
                                     << "   " << QVariant();
        QTest::newRow("date") << "DATE"
                              << "2024/01/05" << QVariant(QStringLiteral("2024/01/05"));
        QTest::newRow("clob") << "CLOB"
                              << "x" << QVariant();
    }
    void bindValues()
    {
        QFETCH(QString, type);
        QFETCH(QString, cell);
        QFETCH(QVariant, value);
        const QVariant got = bindValue(type, cell);
        QCOMPARE(got.isNull(), value.isNull());
        QCOMPARE(got.toString(), value.toString());
    }

    void rowErrorHasNoLineBreaks()
    {
        QCOMPARE(rowErrorText(QStringLiteral("ORA-00001: x\nline")), QStringLiteral("ORA-00001: x line"));
    }

    void dictionaryStatements()
    {
        QCOMPARE(dict::exportColumns(QStringLiteral("S"), QStringLiteral("T")).dba,
                 QStringLiteral(
                     "SELECT COLUMN_NAME, DATA_TYPE, COLUMN_ID FROM DBA_TAB_COLUMNS WHERE OWNER = 'S' AND "
                     "TABLE_NAME = 'T' ORDER BY COLUMN_ID "));
        QCOMPARE(
            dict::importColumns(QStringLiteral("S"), QStringLiteral("T")).all,
            QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, DATA_PRECISION, DATA_SCALE FROM ALL_TAB_COLUMNS "
                           "WHERE OWNER = 'S' AND TABLE_NAME = 'T' ORDER BY COLUMN_ID "));
    }
};

QTEST_GUILESS_MAIN(TestTransferRules)
#include "tst_transferrules.moc"
