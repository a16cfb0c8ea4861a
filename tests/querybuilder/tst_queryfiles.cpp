// The saved query files and the query folder without widgets: the file's exact
// bytes, reading it back (joins, the WHERE tree, damaged files), and the folder's
// changes (titles, listing, save as, rename, move, delete) with their failures.

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "querybuilder/QueryFileStore.h"
#include "querybuilder/QueryFiles.h"
#include "querybuilder/QuerySql.h"
#include "querybuilder/QueryTexts.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace qb;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

WhereRow where(const QString &connector, const QString &field, const QString &op, const QString &value,
               QList<WhereRow> children = {})
{
    WhereRow row;
    row.connector = connector;
    row.qualifier = QStringLiteral("E");
    row.field = field;
    row.op = op;
    row.value = value;
    row.schema = QStringLiteral("SCOTT");
    row.table = QStringLiteral("EMP");
    row.children = std::move(children);
    return row;
}

// Two joins (a join with two ON pairs and one with one) and a WHERE tree three deep.
Query twoJoinsAndATree()
{
    Query q;
    q.from = {{QStringLiteral("SCOTT"), QStringLiteral("EMP"), QStringLiteral("E")},
              {QStringLiteral("SCOTT"), QStringLiteral("DEPT"), QStringLiteral("D")},
              {QStringLiteral("SCOTT"), QStringLiteral("SALGRADE"), QString()}};
    Join first;
    first.column1 = QStringLiteral("E");
    first.column2 = QStringLiteral("D");
    first.schema1 = first.schema2 = QStringLiteral("SCOTT");
    first.table1 = QStringLiteral("EMP");
    first.table2 = QStringLiteral("DEPT");
    first.pairs = {{QStringLiteral("DEPTNO"), kPairEquals, QStringLiteral("DEPTNO"), {}},
                   {QStringLiteral("MGR"), kPairEquals, QStringLiteral("DEPTNO"), {}}};
    Join second;
    second.kind = QStringLiteral("LEFT OUTER JOIN");
    second.column1 = QStringLiteral("E");
    second.column2 = QStringLiteral("SALGRADE");
    second.schema1 = second.schema2 = QStringLiteral("SCOTT");
    second.table1 = QStringLiteral("EMP");
    second.table2 = QStringLiteral("SALGRADE");
    second.pairs = {{QStringLiteral("SAL"), kPairEquals, QStringLiteral("LOSAL"), {}}};
    q.joins = {first, second};
    q.select = {{QStringLiteral("E"), QStringLiteral("ENAME"), QStringLiteral("NAME"),
                 QStringLiteral("SCOTT"), QStringLiteral("EMP"), kRealColumn},
                {QString(), QStringLiteral("SYSDATE"), QString(), QString(), QString(), QString()}};
    q.where = {where(Conditions::kWhere, QStringLiteral("SAL"), QStringLiteral("1"), QStringLiteral("1000"),
                     {where(Conditions::kOr, QStringLiteral("COMM"), QStringLiteral("8"), QString(),
                            {where(Conditions::kAnd, QStringLiteral("ENAME"), QStringLiteral("6"),
                                   QStringLiteral("A<&>"))})}),
               where(Conditions::kAnd, QStringLiteral("JOB"), Conditions::kOperatorEqualsText,
                     QStringLiteral("CLERK"))};
    q.order = {{QStringLiteral("E"), QStringLiteral("ENAME"), QStringLiteral("1"), QStringLiteral("SCOTT"),
                QStringLiteral("EMP")}};
    q.distinct = true;
    return q;
}

// What a file read back holds: the numbers the reader kept, taken off again.
Query withoutNumbers(Query q)
{
    for (Join &join : q.joins) {
        join.nodeNo.clear();
        for (JoinPair &pair : join.pairs)
            pair.nodeNo.clear();
    }
    QList<QList<WhereRow> *> pending{&q.where};
    while (!pending.isEmpty()) {
        QList<WhereRow> *rows = pending.takeLast();
        for (WhereRow &row : *rows) {
            row.nodeNo.clear();
            pending.append(&row.children);
        }
    }
    return q;
}

} // namespace

class TestQueryFiles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TextFile::setWriteFailureHook({}); }

    // ---- the file ----

    void workedExampleByteForByte()
    {
        Query q;
        q.from = {{QStringLiteral("SALES"), QStringLiteral("ORDERS"), QStringLiteral("A")}};
        q.select = {{QStringLiteral("A"), QStringLiteral("ORDER_NO"), QString(), QStringLiteral("SALES"),
                     QStringLiteral("ORDERS"), kRealColumn}};
        WhereRow amount;
        amount.connector = Conditions::kWhere;
        amount.qualifier = QStringLiteral("A");
        amount.field = QStringLiteral("AMOUNT");
        amount.op = QStringLiteral("1");
        amount.value = QStringLiteral("1000");
        amount.schema = QStringLiteral("SALES");
        amount.table = QStringLiteral("ORDERS");
        q.where = {amount};
        const QByteArray expected = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n"
                                    "<CONDITION>\r\n"
                                    "\t<SELECT>\r\n"
                                    "\t\t<DISTINCT></DISTINCT>\r\n"
                                    "\t\t<NODE>\r\n"
                                    "\t\t\t<STBL_ALIAS>A</STBL_ALIAS>\r\n"
                                    "\t\t\t<SCOL_NAME>ORDER_NO</SCOL_NAME>\r\n"
                                    "\t\t\t<SCOL_ALIAS></SCOL_ALIAS>\r\n"
                                    "\t\t\t<SSCHEMA>SALES</SSCHEMA>\r\n"
                                    "\t\t\t<STBL_NAME>ORDERS</STBL_NAME>\r\n"
                                    "\t\t\t<COL_DATA>1</COL_DATA>\r\n"
                                    "\t\t</NODE>\r\n"
                                    "\t</SELECT>\r\n"
                                    "\t<FROM>\r\n"
                                    "\t\t<NODE>\r\n"
                                    "\t\t\t<FSCHEMA>SALES</FSCHEMA>\r\n"
                                    "\t\t\t<FTBL_NAME>ORDERS</FTBL_NAME>\r\n"
                                    "\t\t\t<FTBL_ALIAS>A</FTBL_ALIAS>\r\n"
                                    "\t\t</NODE>\r\n"
                                    "\t</FROM>\r\n"
                                    "\t<WHERE>\r\n"
                                    "\t\t<NODE>\r\n"
                                    "\t\t\t<NODE_NO>1</NODE_NO>\r\n"
                                    "\t\t\t<P_NODE_NO></P_NODE_NO>\r\n"
                                    "\t\t\t<OP1>WHERE</OP1>\r\n"
                                    "\t\t\t<WTBL_ALIAS>A</WTBL_ALIAS>\r\n"
                                    "\t\t\t<WCOL_NAME>AMOUNT</WCOL_NAME>\r\n"
                                    "\t\t\t<OP2>1</OP2>\r\n"
                                    "\t\t\t<VALUE>1000</VALUE>\r\n"
                                    "\t\t\t<WSCHEMA>SALES</WSCHEMA>\r\n"
                                    "\t\t\t<WTBL_NAME>ORDERS</WTBL_NAME>\r\n"
                                    "\t\t</NODE>\r\n"
                                    "\t</WHERE>\r\n"
                                    "</CONDITION>\r\n";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("例.xml"));
        QString error;
        QVERIFY2(saveQueryFile(path, q, &error), qPrintable(error));
        QCOMPARE(readAll(path), expected);
    }

    void joinsAndTreeNumberedAndReadBack()
    {
        const Query q = twoJoinsAndATree();
        const QString text = formatQueryFile(q);
        // Joins 1 and 4 with their pairs 2, 3 and 5; the WHERE rows in pre-order.
        QVERIFY(
            text.contains(QStringLiteral("\t\t\t<NODE_NO>4</NODE_NO>\r\n\t\t\t<PNODE_NO></PNODE_NO>\r\n")));
        QVERIFY(text.contains(
            QStringLiteral("\t\t\t<NODE_NO>5</NODE_NO>\r\n\t\t\t<P_NODE_NO>4</P_NODE_NO>\r\n")));
        QVERIFY(text.contains(
            QStringLiteral("\t\t\t<NODE_NO>3</NODE_NO>\r\n\t\t\t<P_NODE_NO>1</P_NODE_NO>\r\n")));
        QVERIFY(text.contains(
            QStringLiteral("<NODE_NO>3</NODE_NO>\r\n\t\t\t<P_NODE_NO>2</P_NODE_NO>\r\n\t\t\t<OP1>0<")));
        QVERIFY(text.contains(
            QStringLiteral("<NODE_NO>4</NODE_NO>\r\n\t\t\t<P_NODE_NO></P_NODE_NO>\r\n\t\t\t<OP1>0<")));

        const LoadedQuery loaded = parseQueryFile(text);
        QCOMPARE(loaded.distinct, std::optional<bool>(true));
        Query back = withoutNumbers(loaded.query);
        back.distinct = true;
        QCOMPARE(back.joins, q.joins);
        QCOMPARE(back.where, q.where);
        QCOMPARE(back, q);
        QCOMPARE(loaded.query.joins.at(1).nodeNo, QStringLiteral("4"));
        QCOMPARE(BuildQuerySQL(back, false, {}), BuildQuerySQL(q, false, {}));
        // The add button's "=" keeps its text.
        QCOMPARE(back.where.at(1).op, Conditions::kOperatorEqualsText);
    }

    void sectionsOnlyForGridsWithRows()
    {
        Query q;
        q.from = {{QStringLiteral("SCOTT"), QStringLiteral("EMP"), QString()}};
        q.distinct = true;
        QCOMPARE(formatQueryFile(q), QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n"
                                                    "<CONDITION>\r\n\t<FROM>\r\n\t\t<NODE>\r\n"
                                                    "\t\t\t<FSCHEMA>SCOTT</FSCHEMA>\r\n"
                                                    "\t\t\t<FTBL_NAME>EMP</FTBL_NAME>\r\n"
                                                    "\t\t\t<FTBL_ALIAS></FTBL_ALIAS>\r\n"
                                                    "\t\t</NODE>\r\n\t</FROM>\r\n</CONDITION>\r\n"));
        // No SELECT section: the box stays as it is.
        QCOMPARE(parseQueryFile(formatQueryFile(q)).distinct, std::nullopt);
    }

    void damagedFiles()
    {
        // A pair whose join is not in the file and a sub-row whose parent is not are
        // dropped; the rest is read.
        const QString text = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<CONDITION>\r\n\t<JOIN>\r\n\t\t<NODE>\r\n"
            "\t\t\t<NODE_NO>2</NODE_NO>\r\n\t\t\t<P_NODE_NO>9</P_NODE_NO>\r\n\t\t\t<JJOIN></JJOIN>\r\n"
            "\t\t\t<JCOLUMN1>A</JCOLUMN1>\r\n\t\t\t<JCOLUMN2>B</JCOLUMN2>\r\n\t\t\t<JHIDE_SCHEMA1></"
            "JHIDE_SCHEMA1>\r\n"
            "\t\t\t<JHIDE_TABLE1></JHIDE_TABLE1>\r\n\t\t\t<JHIDE_SCHEMA2></JHIDE_SCHEMA2>\r\n"
            "\t\t\t<JHIDE_TABLE2></JHIDE_TABLE2>\r\n\t\t</NODE>\r\n\t</JOIN>\r\n\t<WHERE>\r\n\t\t<NODE>\r\n"
            "\t\t\t<NODE_NO>5</NODE_NO>\r\n\t\t\t<P_NODE_NO>4</P_NODE_NO>\r\n\t\t\t<OP1>0</OP1>\r\n"
            "\t\t\t<WTBL_ALIAS></WTBL_ALIAS>\r\n\t\t\t<WCOL_NAME>X</WCOL_NAME>\r\n\t\t\t<OP2>0</OP2>\r\n"
            "\t\t\t<VALUE>1</VALUE>\r\n\t\t\t<WSCHEMA></WSCHEMA>\r\n\t\t\t<WTBL_NAME></WTBL_NAME>\r\n"
            "\t\t</NODE>\r\n\t</WHERE>\r\n\t<ORDER>\r\n\t\t<NODE>\r\n\t\t\t<OTBL_ALIAS>E</OTBL_ALIAS>\r\n"
            "\t\t\t<OCOL_NAME>EN\tAME</OCOL_NAME>\r\n\t</ORDER>\r\n</CONDITION>\r\n");
        const LoadedQuery loaded = parseQueryFile(text);
        QVERIFY(loaded.query.joins.isEmpty());
        QVERIFY(loaded.query.where.isEmpty());
        // A record cut short is read on by position: its missing fields come out empty.
        QCOMPARE(loaded.query.order.size(), 1);
        QCOMPARE(loaded.query.order.first().field, QStringLiteral("ENAME"));
        QCOMPARE(loaded.query.order.first().schema, QString());
    }

    void unencodableValueWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("q.xml"));
        writeFile(path, "old");
        Query q;
        q.from = {{QStringLiteral("SCOTT"), QStringLiteral("EMP"), QString()}};
        q.select = {{QString(), QStringLiteral("'\U0001F600'"), QString(), QString(), QString(), QString()}};
        QString error;
        QVERIFY(!saveQueryFile(path, q, &error));
        QCOMPARE(error, Cp932::unencodableMessage(U'\U0001F600'));
        QCOMPARE(readAll(path), QByteArray("old"));
    }

    // ---- the folder ----

    void titles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("xml") << "Q1.xml"
                             << "Q1";
        QTest::newRow("other extension") << "memo.txt"
                                         << "memo";
        QTest::newRow("no dot") << "月次"
                                << "月次";
        QTest::newRow("dotted folder") << "v1.2"
                                       << "";
        QTest::newRow("short") << "a.b"
                               << "";
    }
    void titles()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(queryFileTitle(name), title);
    }

    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << "月次" << false;
        QTest::newRow("inner dot") << "a.b" << false;
        QTest::newRow("climbs") << "../x" << true;
        QTest::newRow("backslash") << "a\\b" << true;
        QTest::newRow("slash") << "a/b" << true;
        QTest::newRow("dots") << ".." << true;
        QTest::newRow("dot") << "." << true;
        QTest::newRow("blanks") << "   " << true;
    }
    void refusedNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QCOMPARE(!refusedNameMessage(name).isEmpty(), refused);
    }

    void listingSaveAsAndRefusals()
    {
        QTemporaryDir dir;
        const QueryFileStore store(dir.path() + QStringLiteral("/SQLQuery"));
        QDir().mkpath(store.root());
        writeFile(store.root() + QStringLiteral("b.xml"), "b");
        writeFile(store.root() + QStringLiteral("sub/inner.xml"), "i");
        QDir().mkpath(store.root() + QStringLiteral("empty"));
        const QList<QueryFileEntry> entries = store.list(store.root());
        QCOMPARE(entries,
                 (QList<QueryFileEntry>{{QStringLiteral("b.xml"), QStringLiteral("b"), false, false},
                                        {QStringLiteral("empty"), QStringLiteral("empty"), true, false},
                                        {QStringLiteral("sub"), QStringLiteral("sub"), true, true}}));

        Query q;
        q.from = {{QStringLiteral("SCOTT"), QStringLiteral("EMP"), QString()}};
        QVERIFY(store.saveAs(store.root() + QStringLiteral("empty"), QStringLiteral("月次"), q).ok());
        QCOMPARE(readAll(store.root() + QStringLiteral("empty/月次.xml")),
                 Cp932::encode(formatQueryFile(q)).bytes);
        const FileResult taken = store.saveAs(store.root(), QStringLiteral("b"), q);
        QCOMPARE(taken.outcome, FileOutcome::Exists);
        QCOMPARE(taken.message, kFileExistsMessage);
        QCOMPARE(readAll(store.root() + QStringLiteral("b.xml")), QByteArray("b"));

        // Nothing appears outside the query folder.
        QCOMPARE(store.saveAs(store.root(), QStringLiteral("../x"), q).outcome, FileOutcome::Refused);
        QCOMPARE(store.createFolder(store.root(), QStringLiteral("..")).outcome, FileOutcome::Refused);
        QCOMPARE(store.renameFile(store.root(), QStringLiteral("b.xml"), QStringLiteral("../b")).outcome,
                 FileOutcome::Refused);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("SQLQuery")});
        QCOMPARE(store.createFolder(store.root(), QStringLiteral("sub")).outcome, FileOutcome::Exists);
    }

    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QueryFileStore store(dir.path());
        const QString path = store.root() + QStringLiteral("q.xml");
        writeFile(path, "old");
        TextFile::setWriteFailureHook([](const QString &) { return true; });
        Query q;
        q.from = {{QStringLiteral("SCOTT"), QStringLiteral("EMP"), QString()}};
        const FileResult saved = store.save(path, q);
        QCOMPARE(saved.outcome, FileOutcome::Failed);
        QVERIFY(saved.message.startsWith(QStringLiteral("クエリーファイルを保存できませんでした。\n")));
        QCOMPARE(store.saveAs(store.root(), QStringLiteral("new"), q).outcome, FileOutcome::Failed);
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(QDir(store.root()).entryList(QDir::Files), QStringList{QStringLiteral("q.xml")});
    }

    void renameAndMove()
    {
        QTemporaryDir dir;
        const QueryFileStore store(dir.path());
        const QString root = store.root();
        writeFile(root + QStringLiteral("a.xml"), "A");
        writeFile(root + QStringLiteral("b.xml"), "B");
        writeFile(root + QStringLiteral("f/a.xml"), "FA");
        QCOMPARE(store.renameFile(root, QStringLiteral("a.xml"), QStringLiteral("b")).outcome,
                 FileOutcome::Exists);
        QCOMPARE(readAll(root + QStringLiteral("a.xml")), QByteArray("A"));
        QVERIFY(store.renameFile(root, QStringLiteral("b.xml"), QStringLiteral("c")).ok());
        QCOMPARE(readAll(root + QStringLiteral("c.xml")), QByteArray("B"));
        QVERIFY(!QFile::exists(root + QStringLiteral("b.xml")));
        QCOMPARE(store.renameFolder(root, QStringLiteral("f"), QStringLiteral("c.xml")).outcome,
                 FileOutcome::Exists);
        QVERIFY(store.renameFolder(root, QStringLiteral("f"), QStringLiteral("g")).ok());
        QCOMPARE(readAll(root + QStringLiteral("g/a.xml")), QByteArray("FA"));

        QVERIFY(QueryFileStore::moveWouldReplace(root + QStringLiteral("a.xml"), root + QStringLiteral("g")));
        QVERIFY(store.moveFile(root + QStringLiteral("a.xml"), root + QStringLiteral("g")).ok());
        QCOMPARE(readAll(root + QStringLiteral("g/a.xml")), QByteArray("A"));
        QVERIFY(!QFile::exists(root + QStringLiteral("a.xml")));

        // A target that cannot be written leaves both files as they were.
        TextFile::setWriteFailureHook([](const QString &path) {
            return path.endsWith(QLatin1String("/c.xml")) && path.contains(QLatin1String("/g/"));
        });
        const FileResult failed = store.moveFile(root + QStringLiteral("c.xml"), root + QStringLiteral("g"));
        QCOMPARE(failed.outcome, FileOutcome::Failed);
        QVERIFY(failed.message.startsWith(QStringLiteral("クエリーファイルを移動できませんでした。\n")));
        QCOMPARE(readAll(root + QStringLiteral("c.xml")), QByteArray("B"));
        QVERIFY(!QFile::exists(root + QStringLiteral("g/c.xml")));
    }

    void deleteFolderWithNestedFolders()
    {
        QTemporaryDir dir;
        const QueryFileStore store(dir.path());
        const QString root = store.root();
        writeFile(root + QStringLiteral("a/x.xml"), "x");
        writeFile(root + QStringLiteral("a/b/c/y.xml"), "y");
        QDir().mkpath(root + QStringLiteral("a/b/empty"));
        writeFile(root + QStringLiteral("keep.xml"), "k");
        QVERIFY(store.deleteFolder(root + QStringLiteral("a")).ok());
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("a")));
        QVERIFY(QFile::exists(root + QStringLiteral("keep.xml")));

        // A file that cannot go stops the deletion: what is left stays, with the reason.
        writeFile(root + QStringLiteral("d/e/z.xml"), "z");
        writeFile(root + QStringLiteral("d/w.xml"), "w");
        TextFile::setWriteFailureHook(
            [](const QString &path) { return path.endsWith(QLatin1String("/z.xml")); });
        const FileResult failed = store.deleteFolder(root + QStringLiteral("d"));
        QCOMPARE(failed.outcome, FileOutcome::Failed);
        QVERIFY(failed.message.startsWith(QStringLiteral("フォルダを削除できませんでした。\n")));
        QVERIFY(failed.message.contains(QStringLiteral("z.xml")));
        QVERIFY(QFile::exists(root + QStringLiteral("d/e/z.xml")));
        TextFile::setWriteFailureHook({});
        QVERIFY(store.deleteFolder(root + QStringLiteral("d")).ok());
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("d")));
        QVERIFY(store.deleteFile(root + QStringLiteral("gone.xml")).ok());
    }
};

QTEST_GUILESS_MAIN(TestQueryFiles)
#include "tst_queryfiles.moc"
