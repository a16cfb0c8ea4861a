// Reading a table definition workbook's sheet back into the table designer's model,
// without a window: the sheet choice, the reader on small cell tables and on workbooks
// of the definition-document writer (its layout, its blank template and its own
// workbook of an engine table) and of an Excel 97-2003 fixture, and the step that
// puts the result into the definition.

#include "core/TableDefinitionCells.h"
#include "definition/TableDefinitionLayout.h"
#include "definition/TableDefinitionWriter.h"
#include "designers/table/TableTeigi.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "xlsx/BookReader.h"
#include "xlsx/Workbook.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace TableDesign;

namespace {

// A sheet as lines of tab-separated cells, the first line row 1.
class CellTable
{
public:
    // Splits at each tab and keeps empty parts, so the count of tabs before a text is its column
    // index: in "1\tID\t\tnumber" the type stands at index 3. An empty line becomes a row with one
    // empty cell.
    explicit CellTable(const QStringList &lines)
    {
        for (const QString &line : lines)
            m_rows << line.split(u'\t');
    }
    // Rows count from 1 and columns from 0, as the reader asks for them. value() returns an empty
    // string outside the table, so short rows and rows past the last line read as blank cells, and
    // the reader can run off the end without a bounds check here.
    QString operator()(int row, int column) const { return m_rows.value(row - 1).value(column); }
    void set(int row, int column, const QString &text)
    {
        // Pads with empty rows until the row exists, since operator[] on a list needs a valid
        // index. The reference to the row is taken after this, because appending rows may move the
        // list's storage.
        while (m_rows.size() < row)
            m_rows << QStringList();
        QStringList &line = m_rows[row - 1];
        // The row is widened until the column index is valid; the cells added on the way stay
        // empty and read the same as missing ones.
        while (line.size() <= column)
            line << QString();
        line[column] = text;
    }

private:
    QList<QStringList> m_rows;
};

// Rows 1 to 11 of a table sheet: the name in C3, the field title and header.
QStringList layoutLines(const QString &tableName = QStringLiteral("T_DEF"))
{
    // Eleven empty rows, where index 2 is row 3, index 9 row 10 and index 10 row 11. The two tabs
    // before the table name move it to column index 2, which is C. Whatever a test appends to this
    // list starts at row 12.
    QStringList lines(11);
    lines[2] = QStringLiteral("\t\t") + tableName;
    lines[9] = definition::fieldTitle();
    lines[10] = definition::fieldHeaderLabels().join(u'\t');
    return lines;
}

// The table of the workbooks below: rows 12 to 17, the constraint block from row 19.
QStringList tableLines()
{
    // The cells of a field row are number, name, an unused one, type, size, scale, Not Null,
    // default and comment. The six fields fill rows 12 to 17, the blank line is row 18, 制約 is row
    // 19, its header row 20, and the two constraints are rows 21 and 22.
    return layoutLines() + QStringList{
                               "1\tID\t\tnumber\t10\t2\tNOT NULL\t\t番号",
                               "2\tNAME\t\tVARCHAR2\t40\t\t\t'x'\t名前",
                               "3\tCREATED\t\tTIMESTAMP\t6\t\t○",
                               "4\tNOTE",
                               "5\tA\t\tFLOAT\t20\t3",
                               "6\t\" B\"\t\tCHAR\t2",
                               "",
                               "制約",
                               "No\t制約名\t\tタイプ\t列",
                               "1\tPK_T_DEF\t\tPRIMARY\tID",
                               "2\tUQ_T_DEF\t\tUNIQUE\tA, B",
                           };
}

// One line per column: name, type, size, scale, Not Null, default, comment.
QStringList columnLines(const QList<ColumnRow> &columns)
{
    // Nine members joined in a fixed order, empty ones included, so a value that lands in the
    // wrong member changes the text. A DATE column without size reads "1|A|<なし>|DATE|||Y||", where
    // <なし> is the schema member.
    QStringList lines;
    for (const ColumnRow &c : columns)
        lines << QStringList{c.colNo,     c.colName,  c.schema,      c.dataType, c.dataSize,
                             c.dataScale, c.nullable, c.defaultData, c.comments}
                     .join(u'|');
    return lines;
}

// One line per constraint: name, bare name, type, key columns.
QStringList constraintLines(const QList<ConstraintRow> &constraints)
{
    QStringList lines;
    for (const ConstraintRow &c : constraints) {
        QStringList keys;
        // The brackets keep blanks and empty keys visible in the result: the cell "A, B" shows as
        // [A][ B], and a trailing comma as [].
        for (const ConstColumn &k : c.columns)
            keys << u'[' + k.column + u']';
        lines << QStringList{c.name, c.listName, c.type, keys.join(QString())}.join(u'|');
    }
    return lines;
}

// What the six field rows of tableLines() must turn into. TIMESTAMP with size 6 becomes VARCHAR2
// with size 10, FLOAT 20 loses its scale 3, and the row holding just a number and a name gets
// VARCHAR2, size 10 and nullable.
const QStringList kTableColumns{
    "1|\"ID\"|<なし>|number|10|2|N||番号",   "2|\"NAME\"|<なし>|VARCHAR2|40||Y|'x'|名前",
    "3|CREATED|<なし>|VARCHAR2|10||N||", "4|NOTE|<なし>|VARCHAR2|10||Y||",
    "5|A|<なし>|FLOAT|20||Y||",          "6|\" B\"|<なし>|CHAR|2||Y||",
};
// PRIMARY reads as type 1 and UNIQUE as type 0. The key list is cut at the comma alone, so the
// second key of "A, B" keeps its leading blank.
const QStringList kTableConstraints{"PK_T_DEF|PK_T_DEF|1|[ID]", "UQ_T_DEF|UQ_T_DEF|0|[A][ B]"};

// Adapts a sheet from the workbook reader to the cell function that readTeigiSheet takes. The
// reader's rows start at 1 and sheetCellText's at 0, hence the row - 1; columns start at 0 on both
// sides. The function refers to cells without copying them, so the sheet must outlive it.
TeigiCell cellsOf(const xlsx::SheetCells &cells)
{
    return [&cells](int row, int column) { return xlsx::sheetCellText(cells, row - 1, column); };
}

// Opens an embedded database under the given SID as system. Autocommit is off, so a caller that
// wants its statements kept has to commit, as writerRoundTrip() does.
std::unique_ptr<OraSession> openSession(const QString &sid)
{
    auto s = std::make_unique<OraSession>();
    s->setUsername(QStringLiteral("system"));
    s->setPassword(QStringLiteral("manager"));
    s->setServer(QStringLiteral("embedded:1521:") + sid);
    s->setAutoCommit(false);
    s->open();
    return s;
}

} // namespace

// Qt Test runs the private slots in the order of declaration, and a slot ending in _data supplies
// the rows for the slot of the same name. The tests share nothing but the temporary folder, where
// the two that write workbooks use different file names.
class TestTableTeigi : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // The positions index the full sheet list, cover included, while the names leave the cover
    // out. With a cover in front the tables A, B and C therefore stand at 1, 2 and 3, and without
    // one A and B stand at 0 and 1.
    void sheetChoice_data()
    {
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<bool>("cover");
        QTest::addColumn<bool>("coverOnly");
        QTest::newRow("cover and three tables")
            << QStringList{"表紙", "A", "B", "C"} << QStringList{"A", "B", "C"} << QList<int>{1, 2, 3} << true
            << false;
        QTest::newRow("tables only") << QStringList{"A", "B"} << QStringList{"A", "B"} << QList<int>{0, 1}
                                     << false << false;
        // A cover moved by hand: each name keeps its own sheet.
        QTest::newRow("cover in the middle")
            << QStringList{"A", "表紙", "B"} << QStringList{"A", "B"} << QList<int>{0, 2} << true << false;
        // A cover with no table behind it sets both flags and leaves names and positions empty. In
        // the other rows coverOnly stays false, with or without a cover.
        QTest::newRow("cover alone") << QStringList{"表紙"} << QStringList{} << QList<int>{} << true << true;
        QTest::newRow("one table") << QStringList{"A"} << QStringList{"A"} << QList<int>{0} << false << false;
    }

    void sheetChoice()
    {
        QFETCH(QStringList, sheets);
        const TeigiSheets choice = teigiTableSheets(sheets);
        QTEST(choice.names, "tables");
        QTEST(choice.positions, "positions");
        QTEST(choice.hasCover, "cover");
        QTEST(choice.coverOnly, "coverOnly");
    }

    // Every column row as the designer's row: the type against the 16 built-ins in
    // upper case and kept as written, any other text VARCHAR2 of size 10, the scale of
    // NUMBER only, any Not Null text NOT NULL, names without one pair of quotes and in
    // quotes where they need them.
    void columnRows_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("expected");
        // ID comes out in quotes although it is upper case, unlike F, T or R in the rows below.
        // The type keeps its lower-case spelling, and the default 0 passes through as text.
        QTest::newRow("lower-case number") << "1\tID\t\tnumber\t10\t2\tNOT NULL\t0\t番号"
                                           << "1|\"ID\"|<なし>|number|10|2|N|0|番号";
        QTest::newRow("FLOAT keeps no scale") << "1\tF\t\tFLOAT\t20\t3"
                                              << "1|F|<なし>|FLOAT|20||Y||";
        // The type is recognised in mixed case and keeps its spelling. Its size stays empty,
        // because the size 10 belongs to types that fall back to VARCHAR2, and the scale 5 is
        // dropped.
        QTest::newRow("two-word type") << "1\tR\t\tLong Raw\t\t5"
                                       << "1|R|<なし>|Long Raw|||Y||";
        QTest::newRow("TIMESTAMP") << "1\tT\t\tTIMESTAMP\t6\t\t○"
                                   << "1|T|<なし>|VARCHAR2|10||N||";
        QTest::newRow("object type") << "1\tO\t\tS.ADDR_T\t\t\tx"
                                     << "1|O|<なし>|VARCHAR2|10||N||";
        QTest::newRow("empty type") << "1\tE"
                                    << "1|E|<なし>|VARCHAR2|10||Y||";
        // The pair of quotes is taken off first and put back afterwards if the name needs it: "ab"
        // ends up quoted again, while the upper-case "AB" further down ends up bare.
        QTest::newRow("quoted lower-case name") << "1\t\"ab\"\t\tDATE"
                                                << "1|\"ab\"|<なし>|DATE|||Y||";
        QTest::newRow("lower-case name") << "1\tab\t\tDATE"
                                         << "1|\"ab\"|<なし>|DATE|||Y||";
        QTest::newRow("quotes of the name removed") << "1\t\"AB\"\t\tDATE"
                                                    << "1|AB|<なし>|DATE|||Y||";
    }

    void columnRows()
    {
        QFETCH(QString, row);
        QFETCH(QString, expected);
        // The row is appended behind the eleven layout rows and so becomes row 12, the first field
        // row. Row 13 is past the table and reads as blank, which ends the fields, so the result
        // must hold exactly one column.
        const std::optional<TeigiTable> table = readTeigiSheet(CellTable(layoutLines() << row));
        // QVERIFY returns from the test on failure, so an empty optional is never dereferenced
        // below.
        QVERIFY(table);
        QCOMPARE(columnLines(table->columns), QStringList{expected});
    }

    // The field title and the eight header cells of row 11 must be the layout's; C11 is
    // not read.
    void formatCheck_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::newRow("A10") << 10 << 0 << "フィールド名" << false;
        // Column 2 is left out because C11 has its own row below, with the opposite result. addRow
        // formats the index into the row name, so a failure tells which header cell was accepted
        // wrongly.
        for (int column : {0, 1, 3, 4, 5, 6, 7, 8})
            QTest::addRow("header %d", column) << 11 << column << "x" << false;
        // The header comparison is case-sensitive, in contrast to the type names of the field
        // rows.
        QTest::newRow("header in lower case") << 11 << 6 << "not null" << false;
        QTest::newRow("C11") << 11 << 2 << "x" << true;
        // J11 lies one column beyond the last of the checked header cells, so text there does not
        // stop the sheet from being read.
        QTest::newRow("J11") << 11 << 9 << "x" << true;
    }

    void formatCheck()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        // Starts from a sheet that reads correctly and overwrites a single cell, so a refusal can
        // come from that cell alone.
        CellTable cells(tableLines());
        cells.set(row, column, text);
        QTEST(readTeigiSheet(cells).has_value(), "read");
    }

    // Where the blocks end, the constraint types and the key lists.
    void blocks_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("constraints");
        // The first eleven lines are cut off because blocks() puts the layout rows in front again.
        QTest::newRow("the table") << tableLines().mid(11) << kTableColumns << kTableConstraints;
        // The second row has a name but no number. Reading stops there instead of skipping it, so
        // the complete third row is not read either.
        QTest::newRow("no number ends the fields")
            << QStringList{"1\tA\t\tDATE", "\tB\t\tDATE", "3\tC\t\tDATE"}
            << QStringList{"1|A|<なし>|DATE|||Y||"} << QStringList{};
        QTest::newRow("no name ends the fields") << QStringList{"1\tA\t\tDATE", "2\t\t\tDATE", "3\tC\t\tDATE"}
                                                 << QStringList{"1|A|<なし>|DATE|||Y||"} << QStringList{};
        QTest::newRow("no constraint block")
            << QStringList{"1\tA\t\tDATE", "", "インデックス", "No\tインデックス名", "1\tIX\t\t\tA"}
            << QStringList{"1|A|<なし>|DATE|||Y||"} << QStringList{};
        // The reader looks for the title in one place, the row after the one that ended the
        // fields. Here row 12 is a field and row 13 ends the block, so the title belongs in row
        // 14; it stands in row 15 and no constraint is read.
        QTest::newRow("title one row too low")
            << QStringList{"1\tA\t\tDATE", "", "", "制約", "No", "1\tPK\t\tPRIMARY\tA"}
            << QStringList{"1|A|<なし>|DATE|||Y||"} << QStringList{};
        // FOREIGN and CHECK give an empty type, and so does lower-case "primary", because this
        // comparison is case-sensitive. The keys "A",B , give [A][B ][]: quotes go, the blank
        // stays and the trailing comma adds an empty key. The row without a number ends the block,
        // so LATE is missing too.
        QTest::newRow("types and keys") << QStringList{"1\tA\t\tDATE",
                                                       "",
                                                       "制約",
                                                       "No\t制約名\t\tタイプ\t列",
                                                       "1\tFK\t\tFOREIGN\tA",
                                                       "2\tck\t\tCHECK",
                                                       "3\t\"Pk\"\t\tprimary\t\"A\",B ,",
                                                       "\tAFTER\t\tUNIQUE\tA",
                                                       "5\tLATE\t\tUNIQUE\tA"}
                                        << QStringList{"1|A|<なし>|DATE|||Y||"}
                                        << QStringList{"FK|FK||[A]", "\"ck\"|ck||", "\"Pk\"|Pk||[A][B ][]"};
        // Row 12 is already blank, so the fields end at once and the title is found in row 13. An
        // empty field block does not stop the constraints from being read.
        QTest::newRow("no columns, constraints still read")
            << QStringList{"", "制約", "No", "1\tPK\t\tPRIMARY\tA"} << QStringList{}
            << QStringList{"PK|PK|1|[A]"};
    }

    void blocks()
    {
        QFETCH(QStringList, rows);
        const std::optional<TeigiTable> table = readTeigiSheet(CellTable(layoutLines() + rows));
        QVERIFY(table);
        QTEST(columnLines(table->columns), "columns");
        QTEST(constraintLines(table->constraints), "constraints");
    }

    void tableName_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("name");
        QTest::newRow("upper case") << "T_DEF"
                                    << "T_DEF";
        QTest::newRow("quoted upper case") << "\"T_DEF\""
                                           << "T_DEF";
        QTest::newRow("lower case") << "t_def"
                                    << "\"t_def\"";
        // A single quote is not a pair, so it stays part of the name. The name then needs quoting,
        // and the quote inside is doubled: "T becomes """T".
        QTest::newRow("one quote") << "\"T"
                                   << "\"\"\"T\"";
    }

    void tableName()
    {
        QFETCH(QString, cell);
        const std::optional<TeigiTable> table = readTeigiSheet(CellTable(layoutLines(cell)));
        QVERIFY(table);
        QTEST(table->tableName, "name");
        QVERIFY(table->columns.isEmpty());
    }

    // The step into the definition: the name, columns and constraints replaced, the
    // pick lists rebuilt, the first constraint's keys shown; the header fields, the
    // cluster and the tablespace stay.
    void applies()
    {
        TableDefinition d;
        d.mode = ModeCreateLike;
        d.schema = QStringLiteral("S");
        d.remarks = QStringLiteral("kept");
        d.tablespaceItems << QStringLiteral("USERS");
        d.tablespaceIndex = 1;
        d.tableName = QStringLiteral("OLD");
        // The old row carries a colId and a dataTypeDef, so the loop after the step can tell that
        // neither survives in the new rows.
        ColumnRow old;
        old.colNo = QStringLiteral("1");
        old.colName = QStringLiteral("OLD_COL");
        old.dataType = old.dataTypeDef = QStringLiteral("DATE");
        old.colId = QStringLiteral("1");
        // Both lists end in an empty row. columnCount() and constraintCount() leave it out, which
        // is why the checks below cut the lists at the count and test the last row separately.
        d.columns = {old, ColumnRow{}};
        ConstraintRow oldKey;
        oldKey.name = oldKey.listName = QStringLiteral("OLD_PK");
        oldKey.type = QStringLiteral("1");
        oldKey.hasList = true;
        oldKey.columns = {ConstColumn{QStringLiteral("OLD_COL"), QString()}};
        d.constraints = {oldKey, ConstraintRow{}};
        d.focusedConstraint = 0;
        d.refillConstColumns();

        const std::optional<TeigiTable> table = readTeigiSheet(CellTable(tableLines()));
        QVERIFY(table);
        applyTeigiTable(d, *table);
        QCOMPARE(d.tableName, QStringLiteral("T_DEF"));
        QCOMPARE(columnLines(d.columns.mid(0, d.columnCount())), kTableColumns);
        QVERIFY(d.columns.last() == ColumnRow{});
        for (const ColumnRow &c : d.columns)
            QVERIFY(c.colId.isEmpty() && c.dataTypeDef.isEmpty() && c.nullDef.isEmpty() &&
                    c.delFlg.isEmpty());
        QCOMPARE(constraintLines(d.constraints.mid(0, d.constraintCount())), kTableConstraints);
        QVERIFY(d.constraints.last().isEmptyRow());
        // The pick list holds the names without quotes and in sorted order, not in sheet order. "
        // B" comes first because a blank sorts before the letters.
        QCOMPARE(d.columnNames, (QStringList{" B", "A", "CREATED", "ID", "NAME", "NOTE"}));
        QCOMPARE(d.focusedConstraint, 0);
        QCOMPARE(d.constColCaption, QStringLiteral(" 制約の定義 ： PK_T_DEF "));
        // The key list on show has ID from PK_T_DEF, followed by an empty entry, in place of
        // OLD_COL.
        QCOMPARE(d.constColumns, (QList<ConstColumn>{{"ID", ""}, {}}));
        QVERIFY(d.constraintEditors.constColEditable);
        QVERIFY(d.modified);
        QCOMPARE(d.schema, QStringLiteral("S"));
        QCOMPARE(d.remarks, QStringLiteral("kept"));
        QCOMPARE(d.tablespaceIndex, 1);

        // A sheet without columns keeps them and still replaces the constraints; a
        // load does not count as a change.
        d.modified = false;
        // The first step set modified, so it is cleared before loading is switched on; otherwise
        // the last check could not tell whether this second step left it alone.
        d.loading = true;
        // Just the eleven layout rows with the name U: the format check passes, but there are no
        // fields and no constraint block.
        const std::optional<TeigiTable> bare = readTeigiSheet(CellTable(layoutLines(QStringLiteral("U"))));
        QVERIFY(bare);
        applyTeigiTable(d, *bare);
        QCOMPARE(d.tableName, QStringLiteral("U"));
        QCOMPARE(columnLines(d.columns.mid(0, d.columnCount())), kTableColumns);
        QCOMPARE(d.constraintCount(), 0);
        QCOMPARE(d.constColumns, QList<ConstColumn>{ConstColumn{}});
        QCOMPARE(d.constColCaption, QStringLiteral(" 制約の定義 "));
        QVERIFY(!d.modified);
    }

    // Workbooks of the definition-document layout: a table sheet behind a cover, and the
    // blank template (its numbered rows hold no names: no column).
    void writerLayout()
    {
        QVERIFY(m_dir.isValid());
        definition::TableDefinition t;
        t.header.tableName = QStringLiteral("EMP");
        t.header.owner = QStringLiteral("S");
        // NUMBER is given 22 and 6 with an empty scale and must read back as size 6 and scale 0.
        // The character and RAW fields give their length, 20 and 16, as the size.
        t.fields = {
            {"ID", "NUMBER", "22", "6", "", "N", "", "番号"},
            {"NAME", "VARCHAR2", "20", "", "", "Y", "'x'", ""},
            {"R", "RAW", "16", "", "", "Y", "", ""},
        };
        // The writer gets the type letters P and U, and the reader must return them as 1 and 0.
        t.constraints = {{"EMP_PK", "P", {"ID"}}, {"EMP_UK", "U", {"NAME", "R"}}};
        const QDateTime written(QDate(2024, 1, 2), QTime(3, 4, 5));
        xlsx::Workbook book;
        // The order of the addSheet calls sets the positions read below: the cover is 0, EMP is 1
        // and the template is 2.
        definition::writeCover(book.addSheet(definition::coverSheetName()),
                               {{"EMP", "S", "EMP", "", "", "", ""}}, written);
        definition::writeTableSheet(book.addSheet(QStringLiteral("EMP")), t, true, true, written);
        definition::writeBlankTemplate(book.addSheet(QStringLiteral("Sheet1")), written);
        const QString path = m_dir.filePath(QStringLiteral("layout.xlsx"));
        QString error;
        QVERIFY2(book.save(path, &error), qPrintable(error));

        xlsx::BookReader reader;
        QVERIFY2(reader.open(path, {}, &error), qPrintable(error));
        QCOMPARE(reader.sheetNames(), (QStringList{"表紙", "EMP", "Sheet1"}));
        const std::optional<xlsx::SheetCells> cells = reader.readSheet(1, &error);
        QVERIFY2(cells, qPrintable(error));
        const std::optional<TeigiTable> table = readTeigiSheet(cellsOf(*cells));
        QVERIFY(table);
        QCOMPARE(table->tableName, QStringLiteral("EMP"));
        QCOMPARE(columnLines(table->columns),
                 (QStringList{"1|\"ID\"|<なし>|NUMBER|6|0|N||番号", "2|\"NAME\"|<なし>|VARCHAR2|20||Y|'x'|",
                              "3|R|<なし>|RAW|16||Y||"}));
        QCOMPARE(constraintLines(table->constraints),
                 (QStringList{"EMP_PK|EMP_PK|1|[ID]", "EMP_UK|EMP_UK|0|[NAME][R]"}));

        // The template passes the format check, so the result has a value; the table in it is
        // simply empty, name included.
        const std::optional<xlsx::SheetCells> blank = reader.readSheet(2, &error);
        QVERIFY2(blank, qPrintable(error));
        const std::optional<TeigiTable> empty = readTeigiSheet(cellsOf(*blank));
        QVERIFY(empty);
        QCOMPARE(empty->tableName, QString());
        QVERIFY(empty->columns.isEmpty());
        QVERIFY(empty->constraints.isEmpty());
    }

    // The Excel 97-2003 fixture (written with python3-xlwt: a cover "表紙" and the sheet
    // "T_DEF" holding the cells of tableLines(), numbers as numbers) reads as the same
    // table.
    void xlsFixture()
    {
        // The folder comes from the environment. If the variable is not set, the path begins at
        // /tests and opening the fixture fails with the reader's message.
        const QString path =
            qEnvironmentVariable("QUARNEL_SOURCE_DIR") + QStringLiteral("/tests/designers/data/teigi.xls");
        xlsx::BookReader reader;
        QString error;
        QVERIFY2(reader.open(path, {}, &error), qPrintable(error));
        QCOMPARE(reader.sheetNames(), (QStringList{"表紙", "T_DEF"}));
        const std::optional<xlsx::SheetCells> cells = reader.readSheet(1, &error);
        QVERIFY2(cells, qPrintable(error));
        // Compared with the same expected lists as the cell table. Since the fixture stores
        // numbers as numbers, a size of 10 must come back as the text 10, without decimals.
        const std::optional<TeigiTable> table = readTeigiSheet(cellsOf(*cells));
        QVERIFY(table);
        QCOMPARE(table->tableName, QStringLiteral("T_DEF"));
        QCOMPARE(columnLines(table->columns), kTableColumns);
        QCOMPARE(constraintLines(table->constraints), kTableConstraints);
    }

    // The writer's own workbook of engine tables reads back with the tables' columns and
    // keys.
    void writerRoundTrip()
    {
        // The process id in the SID keeps test processes that run at the same time on different
        // names.
        const QString sid = QStringLiteral("TEIGI%1").arg(QCoreApplication::applicationPid());
        std::unique_ptr<OraSession> system = openSession(sid);
        for (const char *sql : {
                 "CREATE USER a IDENTIFIED BY a",
                 "CREATE TABLE a.emp (id NUMBER(6) NOT NULL, name VARCHAR2(20) DEFAULT 'x', "
                 "born DATE, note CHAR(3), CONSTRAINT emp_pk PRIMARY KEY (id), "
                 "CONSTRAINT emp_uk UNIQUE (name, note))",
                 "COMMENT ON COLUMN a.emp.name IS '名前'",
                 "CREATE TABLE a.dept (no NUMBER)",
             })
            system->executeDirect(QString::fromUtf8(sql));
        system->commit();
        QList<TeigiTblR> tables = {{"A", "DEPT", {}, -1, {}}, {"A", "EMP", {}, -1, {}}};
        definition::nameTableSheets(tables);
        // Both queries work on the one session. They are declared after it and are therefore
        // destroyed before it.
        OraQuery dict(system.get());
        OraQuery aux(system.get());
        definition::TableDocumentHooks hooks;
        // The same query object is handed in for one statement after another, so it is closed
        // before its text is replaced. The dba form of the statement is used, which suits the
        // system session reading the tables of user A.
        hooks.open = [](OraQuery *q, const dict::DictStatement &statement) {
            q->close();
            q->setSql(statement.dba);
            q->open();
            q->fetchRemaining();
        };
        hooks.step = [] { return true; };
        const QString path = m_dir.filePath(QStringLiteral("engine.xlsx"));
        const definition::DocumentResult result = definition::writeTableDocument(
            &dict, &aux, tables, {true, true, true}, path, hooks, QDateTime::currentDateTime());
        QVERIFY2(result.outcome == definition::DocumentOutcome::Saved, qPrintable(result.error));

        xlsx::BookReader reader;
        QString error;
        QVERIFY2(reader.open(path, {}, &error), qPrintable(error));
        // The position comes from the sheet choice instead of a fixed number, so this also checks
        // that names and positions from teigiTableSheets() fit the writer's own workbook.
        const TeigiSheets sheets = teigiTableSheets(reader.sheetNames());
        QCOMPARE(sheets.names, (QStringList{"DEPT", "EMP"}));
        const std::optional<xlsx::SheetCells> cells = reader.readSheet(sheets.positions.at(1), &error);
        QVERIFY2(cells, qPrintable(error));
        const std::optional<TeigiTable> table = readTeigiSheet(cellsOf(*cells));
        QVERIFY(table);
        QCOMPARE(table->tableName, QStringLiteral("EMP"));
        // The DDL was written in lower case without quotes, so the dictionary holds upper-case
        // names. NUMBER(6) reads back with scale 0, and the primary key column is N while the
        // others are Y.
        QCOMPARE(columnLines(table->columns),
                 (QStringList{"1|\"ID\"|<なし>|NUMBER|6|0|N||", "2|\"NAME\"|<なし>|VARCHAR2|20||Y|'x'|名前",
                              "3|BORN|<なし>|DATE|||Y||", "4|NOTE|<なし>|CHAR|3||Y||"}));
        QCOMPARE(constraintLines(table->constraints),
                 (QStringList{"EMP_PK|EMP_PK|1|[ID]", "EMP_UK|EMP_UK|0|[NAME][NOTE]"}));
    }
};

// Runs without a GUI application, so the test needs no display. The moc include has to follow the
// class, since Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TestTableTeigi)
#include "tst_tableteigi.moc"
