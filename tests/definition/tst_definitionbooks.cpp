// The definition workbooks without windows: the table sheet's cells and formats as
// the layout writes them, the sheet names, and whole documents written from the
// embedded engine's dictionary and read back with the workbook reader.

#include "definition/TableDefinitionLayout.h"
#include "definition/TableDefinitionWriter.h"
#include "definition/UserDefinitionWriter.h"
#include "designers/security/UserLoading.h"
#include "dictionary/DefinitionStatements.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "xlsx/SheetReader.h"
#include "xlsx/Workbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace definition;
using TC = QList<TeigiTblR>;

namespace {

std::unique_ptr<OraSession> session(const QString &sid, const QString &user, const QString &password)
{
    auto s = std::make_unique<OraSession>();
    s->setUsername(user);
    s->setPassword(password);
    s->setServer(QStringLiteral("embedded:1521:") + sid);
    s->setAutoCommit(false);
    s->open();
    return s;
}

QString newSid()
{
    static int counter = 0;
    return QStringLiteral("DEF%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// DBA_ form, then the ALL_ form, as every document read.
void openWithFallback(OraQuery *q, const dict::DictStatement &statement)
{
    q->close();
    q->setSql(statement.dba);
    try {
        q->open();
    } catch (const OraDbException &) {
        q->close();
        q->setSql(statement.all);
        q->open();
    }
    q->fetchRemaining();
}

// The cells of a sheet as rows of texts (1-based rows and columns as the document).
QList<QStringList> cellsOf(const QString &path, int sheet)
{
    const QString text = xlsx::readSheetText(path, sheet).value_or(QString());
    QList<QStringList> rows;
    rows.append(QStringList()); // row 0 unused
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        QStringList cells{QString()}; // column 0 unused
        cells.append(line.split(u'\t'));
        rows.append(cells);
    }
    return rows;
}

QString at(const QList<QStringList> &rows, int row, int column)
{
    return row < rows.size() && column < rows[row].size() ? rows[row][column] : QString();
}

const QString kLongName = QStringLiteral("一二三四五六七八九十一二三四五六");

} // namespace

class TestDefinitionBooks : public QObject
{
    Q_OBJECT

    QString m_sid;
    std::unique_ptr<OraSession> m_system;
    QTemporaryDir m_dir;

    void run(const QString &sql) { m_system->executeDirect(sql); }

    TableDocumentHooks hooks(std::function<bool()> step = {}) const
    {
        TableDocumentHooks h;
        h.open = openWithFallback;
        h.step = step ? step : [] { return true; };
        return h;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const QString &sql : {
                 QStringLiteral("CREATE USER a IDENTIFIED BY a"),
                 QStringLiteral("CREATE USER b IDENTIFIED BY b"),
                 QStringLiteral("CREATE TABLE a.emp (id NUMBER(6) NOT NULL, name VARCHAR2(20), "
                                "CONSTRAINT emp_pk PRIMARY KEY (id))"),
                 QStringLiteral("CREATE INDEX a.emp_name ON a.emp (name)"),
                 QStringLiteral("COMMENT ON TABLE a.emp IS 'staff\r\nlist\t '"),
                 QStringLiteral("CREATE TABLE b.emp (id NUMBER)"),
                 // A primary key that uses an index of another name.
                 QStringLiteral("CREATE TABLE a.keyed (k NUMBER, j NUMBER)"),
                 QStringLiteral("CREATE UNIQUE INDEX a.keyed_ix ON a.keyed (j, k)"),
                 QStringLiteral(
                     "ALTER TABLE a.keyed ADD CONSTRAINT keyed_pk PRIMARY KEY (j, k) USING INDEX a.keyed_ix"),
                 QStringLiteral("CREATE TABLE a.sorted (id NUMBER CONSTRAINT sorted_pk PRIMARY KEY, title "
                                "VARCHAR2(20))"),
                 QStringLiteral("CREATE INDEX a.sorted_ix ON a.sorted (title DESC, UPPER(title), id)"),
                 QStringLiteral("CREATE TABLE a.one (x VARCHAR2(5))"),
             })
            run(sql);
        m_system->commit();
    }

    // ---- the layout ----

    void sheetNames_data()
    {
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("one") << QStringList{"EMP"} << QStringList{"EMP"} << QList<int>{-1};
        QTest::newRow("same name thrice")
            << QStringList{"EMP", "DEPT", "EMP", "EMP"} << QStringList{"EMP", "DEPT", "1.EMP", "2.EMP"}
            << QList<int>{0, -1, 1, 2};
        QTest::newRow("too long") << QStringList{kLongName, "X", kLongName + "2"}
                                  << QStringList{"Sheet1", "X", "Sheet2"} << QList<int>{-1, -1, -1};
        // 29 bytes: "1." makes 31 and stays; 30 bytes become 32 and are replaced.
        const QString b29 = QString(29, u'A');
        const QString b30 = QString(30, u'B');
        QTest::newRow("31 bytes stay")
            << QStringList{b29, b29, b30, b30} << QStringList{b29, "1." + b29, b30, "Sheet1"}
            << QList<int>{0, 1, 0, 1};
        QTest::newRow("counter skips a taken name")
            << QStringList{"Sheet1", kLongName} << QStringList{"Sheet1", "Sheet2"} << QList<int>{-1, -1};
    }

    void sheetNames()
    {
        QFETCH(QStringList, tables);
        QFETCH(QStringList, sheets);
        QFETCH(QList<int>, numbers);
        TC records;
        for (const QString &t : tables)
            records.append({QStringLiteral("S"), t, QString(), -1, QString()});
        nameTableSheets(records);
        for (int i = 0; i < records.size(); ++i) {
            QCOMPARE(records[i].SheetName, sheets[i]);
            QCOMPARE(records[i].SameNameNo, numbers[i]);
        }
    }

    // One column, one primary key, one further index: the cells, merges, widths and
    // lines as the document sets them.
    void tableSheetCellMap()
    {
        xlsx::Workbook book;
        xlsx::Sheet &s = book.addSheet(QStringLiteral("T"));
        TableDefinition t;
        t.header = {QStringLiteral("T"),         QStringLiteral("S"),          QStringLiteral("USERS"),
                    QStringLiteral(" note\x01"), QStringLiteral("2026/01/02"), QStringLiteral("2026/01/03")};
        t.fields = {{QStringLiteral("ID"), QStringLiteral("NUMBER"), QStringLiteral("22"),
                     QStringLiteral("6"), QStringLiteral("0"), QStringLiteral("N"), QString(),
                     QStringLiteral("key\tcol")}};
        t.constraints = {{QStringLiteral("T_PK"), QStringLiteral("P"), {QStringLiteral("ID")}}};
        t.indexes = {{QStringLiteral("T_IX"),
                      QStringLiteral("S"),
                      QStringLiteral("USERS"),
                      {QStringLiteral("ID"), QStringLiteral("X")}}};
        writeTableSheet(s, t, true, true, QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));

        const auto text = [&](const char *a1) {
            const auto r = xlsx::parseRange(QString::fromLatin1(a1));
            return s.text(r->firstRow, r->firstColumn);
        };
        QCOMPARE(text("A3"), QStringLiteral("テーブル名 ："));
        QCOMPARE(text("C3"), QStringLiteral("T"));
        QCOMPARE(text("C6"), QStringLiteral("note"));
        QCOMPARE(text("H3"), QStringLiteral("最終更新日 ："));
        QCOMPARE(text("I3"), QStringLiteral("2026/01/03"));
        QCOMPARE(text("A10"), fieldTitle());
        QCOMPARE(text("B11"), QStringLiteral("フィールド名"));
        QCOMPARE(text("A12"), QStringLiteral("1"));
        QCOMPARE(s.kind(11, 0), xlsx::Sheet::Kind::Number);
        QCOMPARE(text("B12"), QStringLiteral("ID"));
        QCOMPARE(text("E12"), QStringLiteral("6"));
        QCOMPARE(text("F12"), QStringLiteral("0"));
        QCOMPARE(text("G12"), QStringLiteral("NOT NULL"));
        QCOMPARE(text("I12"), QStringLiteral("keycol"));
        // Constraint block two rows below the field table, index block below it.
        QCOMPARE(text("A14"), constraintTitle());
        QCOMPARE(text("E15"), QStringLiteral("制約キー"));
        QCOMPARE(text("D16"), QStringLiteral("PRIMARY"));
        QCOMPARE(text("E16"), QStringLiteral("ID"));
        QCOMPARE(text("A18"), QStringLiteral("インデックス"));
        QCOMPARE(text("B20"), QStringLiteral("T_IX"));
        QCOMPARE(text("G20"), QStringLiteral("ID,X"));

        const QStringList merges = [&] {
            QStringList out;
            for (const xlsx::CellRange &m : s.merges())
                out << xlsx::cellName(m.firstRow, m.firstColumn) + u':' +
                           xlsx::cellName(m.lastRow, m.lastColumn);
            return out;
        }();
        for (const char *m : {"A2:B2", "A6:B6", "C6:I8", "B11:C11", "B12:C12", "B15:C15", "E15:I15",
                              "B16:C16", "E16:I16", "E19:F19", "G20:I20"})
            QVERIFY2(merges.contains(QString::fromLatin1(m)), m);
        QCOMPARE(s.columnWidth(8), 54.0);
        QCOMPARE(s.columnWidth(3), 9.5);
        QCOMPARE(s.rowHeight(8), 10.0);
        QCOMPARE(s.defaultRowHeight(), 12.75);

        const auto style = [&](const char *a1) {
            const auto r = xlsx::parseRange(QString::fromLatin1(a1));
            return s.cellStyle(r->firstRow, r->firstColumn);
        };
        using xlsx::LineStyle;
        using xlsx::LineWeight;
        // No dashed line anywhere in the field table of one row: the line under the
        // header was made solid again, on both of its cells.
        for (int c = 0; c < 9; ++c) {
            QCOMPARE(s.cellStyle(10, c).bottom.style, LineStyle::Continuous);
            QCOMPARE(s.cellStyle(11, c).topEdge.style, LineStyle::Continuous);
            QCOMPARE(s.cellStyle(11, c).bottom, (xlsx::EdgeLine{LineStyle::Continuous, LineWeight::Medium}));
        }
        QCOMPARE(style("A1").topEdge.weight, LineWeight::Medium);
        QCOMPARE(style("A11").left.weight, LineWeight::Medium);
        QVERIFY(style("A11").greyFill);
        QCOMPARE(style("A12").horizontal, xlsx::HAlign::Centre);
        QCOMPARE(style("H12").horizontal, xlsx::HAlign::Left);
        QVERIFY(style("A10").bold);
        QCOMPARE(style("A10").fontSize, 9.0);
        QVERIFY(style("C6").top);
        // One constraint row: no dashed line under its header.
        QCOMPARE(style("A15").bottom.style, LineStyle::Continuous);
        QCOMPARE(s.view().freezeRow, 11);
        QCOMPARE(s.view().zoom, 90);
        QCOMPARE(s.view().fitPagesWide, 1);
        QCOMPARE(s.view().rightHeader, QStringLiteral("2026/05/06 07:08:09"));
    }

    void blankTemplate()
    {
        const QString path = m_dir.filePath(QStringLiteral("blank.xlsx"));
        QCOMPARE(int(writeBlankDocument(path, QDateTime::currentDateTime()).outcome),
                 int(DocumentOutcome::Saved));
        QCOMPARE(xlsx::sheetNames(path)->size(), 1);
        const QList<QStringList> cells = cellsOf(path, 0);
        QCOMPARE(at(cells, 10, 1), fieldTitle());
        QCOMPARE(at(cells, 11, 4), QStringLiteral("データ型"));
        for (int row = 12; row <= 61; ++row) {
            QCOMPARE(at(cells, row, 1), QString::number(row - 11));
            QVERIFY(at(cells, row, 2).isEmpty());
        }
        QVERIFY(at(cells, 62, 1).isEmpty());
    }

    // ---- documents from the dictionary ----

    void coverAndSheetNames_data()
    {
        QTest::addColumn<bool>("cover");
        QTest::newRow("cover") << true;
        QTest::newRow("no cover") << false;
    }

    void coverAndSheetNames()
    {
        QFETCH(bool, cover);
        // The engine holds names of up to 30 bytes, so the table of 16 double-byte
        // characters (32 bytes in CP932) is only named here; its reads find nothing.
        TC tables = {{QStringLiteral("A"), QStringLiteral("EMP"), {}, -1, {}},
                     {QStringLiteral("B"), QStringLiteral("EMP"), {}, -1, {}},
                     {QStringLiteral("A"), kLongName, {}, -1, {}}};
        nameTableSheets(tables);
        OraQuery dict(m_system.get());
        OraQuery aux(m_system.get());
        const QString path = m_dir.filePath(QStringLiteral("cover%1.xlsx").arg(cover));
        int steps = 0;
        const DocumentResult result =
            writeTableDocument(&dict, &aux, tables, {true, true, cover}, path, hooks([&] {
                ++steps;
                return true;
            }),
                               QDateTime::currentDateTime());
        QVERIFY2(result.outcome == DocumentOutcome::Saved, qPrintable(result.error));
        QCOMPARE(steps, progressMaximum(3, {true, true, cover}));
        const QStringList names = *xlsx::sheetNames(path);
        if (!cover) {
            QCOMPARE(names, (QStringList{"EMP", "1.EMP", "Sheet1"}));
            return;
        }
        QCOMPARE(names, (QStringList{"表紙", "EMP", "1.EMP", "Sheet1"}));
        const xlsx::SheetLayout coverLayout = *xlsx::readSheetLayout(path, 0);
        QCOMPARE(coverLayout.links, (QList<QPair<QString, QString>>{
                                        {"E5", "EMP!A1"}, {"E6", "'1.EMP'!A1"}, {"E7", "Sheet1!A1"}}));
        for (int i = 1; i <= 3; ++i) {
            const xlsx::SheetLayout layout = *xlsx::readSheetLayout(path, i);
            QCOMPARE(layout.links.value(0),
                     (QPair<QString, QString>{"A1", QStringLiteral("表紙!E%1").arg(4 + i)}));
        }
        const QList<QStringList> coverCells = cellsOf(path, 0);
        QCOMPARE(at(coverCells, 5, 3), QStringLiteral("EMP"));
        QCOMPARE(at(coverCells, 6, 4), QStringLiteral("B"));
        QCOMPARE(at(coverCells, 7, 3), kLongName);
        QCOMPARE(at(coverCells, 5, 12),
                 QStringLiteral("staff\r\nlist\t ").remove(u'\r').remove(u'\n').remove(u'\t'));
        QCOMPARE(tables[0].Comments, QStringLiteral("stafflist "));
    }

    // Read back at the cells the table designer reads: the table name, the fields and
    // the key constraints, also a primary key whose index has another name.
    void readBackAtDesignerCells_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("constraint");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("indexes");
        QTest::addColumn<QString>("indexKeys");
        QTest::newRow("key index of the same name") << "EMP"
                                                    << "EMP_PK"
                                                    << "ID" << QStringList{"EMP_NAME"} << "NAME";
        QTest::newRow("key index of another name") << "KEYED"
                                                   << "KEYED_PK"
                                                   << "J,K" << QStringList{"KEYED_IX"} << "";
        QTest::newRow("descending key and an expression, written as they were")
            << "SORTED"
            << "SORTED_PK"
            << "ID" << QStringList{"SORTED_IX"} << "TITLE DESC,UPPER(TITLE),ID";
    }

    void readBackAtDesignerCells()
    {
        QFETCH(QString, table);
        QFETCH(QString, constraint);
        QFETCH(QString, keys);
        QFETCH(QStringList, indexes);
        QFETCH(QString, indexKeys);
        TC tables = {{QStringLiteral("A"), table, {}, -1, {}}};
        nameTableSheets(tables);
        OraQuery dict(m_system.get());
        OraQuery aux(m_system.get());
        const QString path = m_dir.filePath(table + QStringLiteral(".xlsx"));
        const DocumentResult result = writeTableDocument(&dict, &aux, tables, {true, true, false}, path,
                                                         hooks(), QDateTime::currentDateTime());
        QVERIFY2(result.outcome == DocumentOutcome::Saved, qPrintable(result.error));
        namespace C = TableDefinitionCells;
        const QList<QStringList> cells = cellsOf(path, 0);
        QCOMPARE(at(cells, C::TableNameRow, C::TableNameColumn + 1), table);
        QCOMPARE(at(cells, C::FieldTitleRow, 1), fieldTitle());
        int row = C::FirstFieldRow;
        QStringList fields;
        while (!at(cells, row, C::NumberColumn + 1).isEmpty() && !at(cells, row, C::NameColumn + 1).isEmpty())
            fields << at(cells, row++, C::NameColumn + 1);
        QCOMPARE(fields.size(), table == QLatin1String("EMP") ? 2 : 2);
        const int title = row - 1 + C::ConstraintTitleOffset;
        QCOMPARE(at(cells, title, 1), constraintTitle());
        const int first = title + C::ConstraintFirstRowOffset;
        QCOMPARE(at(cells, first, C::NameColumn + 1), constraint);
        QCOMPARE(at(cells, first, C::DataTypeColumn + 1), QStringLiteral("PRIMARY"));
        QCOMPARE(at(cells, first, C::SizeColumn + 1), keys);
        // The index block lists the indexes that no constraint names.
        const int indexTitle = first + 2;
        QCOMPARE(at(cells, indexTitle, 1), QStringLiteral("インデックス"));
        QStringList listed;
        for (int r = indexTitle + 2; !at(cells, r, 2).isEmpty(); ++r)
            listed << at(cells, r, 2);
        QCOMPARE(listed, indexes);
        if (!indexKeys.isEmpty())
            QCOMPARE(at(cells, indexTitle + 2, 7), indexKeys);
    }

    // A cancel during the second table's reads: no file, the existing one kept.
    void cancelWritesNothing()
    {
        const QString path = m_dir.filePath(QStringLiteral("cancel.xlsx"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        TC tables = {{QStringLiteral("A"), QStringLiteral("EMP"), {}, -1, {}},
                     {QStringLiteral("A"), QStringLiteral("ONE"), {}, -1, {}}};
        nameTableSheets(tables);
        OraQuery dict(m_system.get());
        OraQuery aux(m_system.get());
        int steps = 0;
        const DocumentResult result =
            writeTableDocument(&dict, &aux, tables, {true, true, true}, path,
                               hooks([&] { return ++steps < 11; }), QDateTime::currentDateTime());
        QCOMPARE(int(result.outcome), int(DocumentOutcome::Cancelled));
        QCOMPARE(progressMaximum(2, {true, true, false}), 18);
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old"));
        QVERIFY(!dict.isActive());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused sheet name") << "A"
                                            << "A/B"
                                            << ""
                                            << "シート名";
        QTest::newRow("missing folder") << "A"
                                        << "EMP"
                                        << "missing/"
                                        << "フォルダ";
    }

    void failures()
    {
        QFETCH(QString, owner);
        QFETCH(QString, table);
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        TC tables = {{owner, table, {}, -1, {}}};
        nameTableSheets(tables);
        OraQuery dict(m_system.get());
        OraQuery aux(m_system.get());
        const DocumentResult result =
            writeTableDocument(&dict, &aux, tables, {}, m_dir.filePath(folder + QStringLiteral("f.xlsx")),
                               hooks(), QDateTime::currentDateTime());
        QCOMPARE(int(result.outcome), int(DocumentOutcome::Failed));
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    }

    void filePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("workbook");
        QTest::newRow("xlsx") << "/t/doc.xlsx" << true;
        QTest::newRow("upper case") << "/t/doc.XLSX" << true;
        QTest::newRow("xls") << "doc.xls" << false;
        QTest::newRow("none") << "/t/doc" << false;
        QTest::newRow("bare extension") << "/t/.xlsx" << false;
    }

    void filePaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, workbook);
        QCOMPARE(isWorkbookPath(path), workbook);
        QCOMPARE(proposedFileName(QStringLiteral("a/b/c")), QStringLiteral("a_b_c"));
    }

    // ---- the user document ----

    void quotaTexts_data()
    {
        QTest::addColumn<QString>("maxBytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("unlimited") << "-1"
                                   << "<無制限>";
        QTest::newRow("zero") << "0"
                              << "0K";
        QTest::newRow("below a kilobyte") << "1023"
                                          << "0K";
        QTest::newRow("a megabyte") << "1048576"
                                    << "1024K";
        QTest::newRow("truncated") << "1000000"
                                   << "976K";
    }

    void quotaTexts()
    {
        QFETCH(QString, maxBytes);
        QFETCH(QString, text);
        QCOMPARE(security::quotaText(maxBytes), text);
    }

    void userLoading()
    {
        for (const QString &sql : {
                 QStringLiteral("CREATE USER u1 IDENTIFIED BY u1 DEFAULT TABLESPACE users QUOTA 1M ON users"),
                 QStringLiteral("CREATE ROLE r_one"),
                 QStringLiteral("CREATE ROLE r_two"),
                 QStringLiteral("GRANT r_one, r_two TO u1"),
                 QStringLiteral("GRANT CREATE SESSION TO u1"),
                 QStringLiteral("GRANT SELECT ON a.emp TO u1"),
                 QStringLiteral("GRANT INSERT ON a.emp TO u1 WITH GRANT OPTION"),
                 QStringLiteral("CREATE USER u2 IDENTIFIED BY u2"),
                 QStringLiteral("GRANT RESOURCE TO u2"),
             })
            run(sql);
        m_system->commit();
        OraQuery q(m_system.get());
        const security::UserGrants g = security::loadUserGrants(&q, QStringLiteral("U1"));
        QStringList roles;
        for (const auto &r : g.roles)
            roles << r.role;
        roles.sort();
        QCOMPARE(roles, (QStringList{"R_ONE", "R_TWO"}));
        QCOMPARE(g.systemPrivileges.size(), 1);
        QCOMPARE(g.systemPrivileges[0].privilege, QStringLiteral("CREATE SESSION"));
        QCOMPARE(g.objectPrivileges.size(), 2);
        QCOMPARE(g.objectPrivileges[0].privilege, QStringLiteral("INSERT"));
        QCOMPARE(g.objectPrivileges[0].grantable, QStringLiteral("YES"));
        QCOMPARE(g.objectPrivileges[1].object, QStringLiteral("EMP"));
        QVERIFY(g.quotaShown);
        bool users = false;
        for (const auto &quota : g.quotas) {
            if (quota.tablespace == QLatin1String("USERS")) {
                users = true;
                QCOMPARE(quota.size, QStringLiteral("1024K"));
            } else {
                QCOMPARE(quota.size, QStringLiteral("<なし>"));
            }
        }
        QVERIFY(users);
        QVERIFY(!security::loadUserGrants(&q, QStringLiteral("U2")).quotaShown);

        const QString path = m_dir.filePath(QStringLiteral("u1.xlsx"));
        bool loaded = false;
        const DocumentResult result =
            writeUserDocument(&q, QStringLiteral("U1"), path, QDateTime::currentDateTime(), &loaded);
        QVERIFY2(result.outcome == DocumentOutcome::Saved, qPrintable(result.error));
        QVERIFY(loaded);
        QCOMPARE(*xlsx::sheetNames(path), QStringList{"U1"});
        const QList<QStringList> cells = cellsOf(path, 0);
        QCOMPARE(at(cells, 1, 1), QStringLiteral("詳細情報"));
        QCOMPARE(at(cells, 3, 3), QStringLiteral("U1"));
        QCOMPARE(at(cells, 5, 2), QStringLiteral("暗号化されたパスワード"));
        QCOMPARE(at(cells, 5, 3), QStringLiteral("********"));
        // Roles at 16 (two rows), every further block two rows after the last one's end.
        QCOMPARE(at(cells, 16, 1), QStringLiteral("ロール"));
        QCOMPARE(at(cells, 17, 2), QStringLiteral("ロール名"));
        QCOMPARE(at(cells, 19, 1), QStringLiteral("2"));
        QCOMPARE(at(cells, 21, 1), QStringLiteral("システム権限"));
        QCOMPARE(at(cells, 23, 2), QStringLiteral("CREATE SESSION"));
        QCOMPARE(at(cells, 25, 1), QStringLiteral("オブジェクト権限"));
        QCOMPARE(at(cells, 27, 2), QStringLiteral("INSERT"));
        QCOMPARE(at(cells, 27, 8), QStringLiteral("YES"));
        QCOMPARE(at(cells, 30, 1), QStringLiteral("割当て制限"));
        QCOMPARE(at(cells, 32, 1), QStringLiteral("1"));
        QCOMPARE(at(cells, 32, 2), QStringLiteral("USERS"));
        QCOMPARE(at(cells, 32, 4), QStringLiteral("1024K"));
        // Tablespaces without quota are left out.
        QCOMPARE(at(cells, 34, 1), QStringLiteral("コンシューマ・グループ"));

        const QString resourcePath = m_dir.filePath(QStringLiteral("u2.xlsx"));
        QVERIFY(
            writeUserDocument(&q, QStringLiteral("U2"), resourcePath, QDateTime::currentDateTime(), nullptr)
                .outcome == DocumentOutcome::Saved);
        const QList<QStringList> u2 = cellsOf(resourcePath, 0);
        // No system or object privilege: titles three rows apart.
        QCOMPARE(at(u2, 16, 1), QStringLiteral("ロール"));
        QCOMPARE(at(u2, 20, 1), QStringLiteral("システム権限"));
        QCOMPARE(at(u2, 23, 1), QStringLiteral("オブジェクト権限"));
        QCOMPARE(at(u2, 26, 1), QStringLiteral("割当て制限"));
        QVERIFY(at(u2, 27, 1).startsWith(QStringLiteral("リソース・ロール")));
        QCOMPARE(at(u2, 29, 1), QStringLiteral("コンシューマ・グループ"));
    }

    // A user dropped meanwhile: a failure, and the file of that name is kept.
    void droppedUser()
    {
        const QString path = m_dir.filePath(QStringLiteral("gone.xlsx"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        OraQuery q(m_system.get());
        bool loaded = false;
        const DocumentResult result =
            writeUserDocument(&q, QStringLiteral("GONE"), path, QDateTime::currentDateTime(), &loaded);
        QCOMPARE(int(result.outcome), int(DocumentOutcome::Failed));
        QCOMPARE(result.error, QStringLiteral("ユーザー\"GONE\"は存在しません。"));
        QVERIFY(!loaded);
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old"));
    }
};

QTEST_GUILESS_MAIN(TestDefinitionBooks)
#include "tst_definitionbooks.moc"
