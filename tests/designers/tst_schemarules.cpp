// The index, cluster, synonym and database-link designers' statements and checks,
// without windows.

#include "designers/schema/ClusterRules.h"
#include "designers/schema/DbLinkRules.h"
#include "designers/schema/IndexRules.h"
#include "designers/schema/SynonymRules.h"
#include "platform/Cp932.h"

#include <QtTest>

namespace {

// Checks the rules behind four schema designers by calling them directly with hand-made
// definitions. Most tests are pairs: a _data method fills a table, and the method of the same name
// builds a definition from a row, calls the rule and compares the result. Index and cluster tests
// start from a small valid definition and change what the row is about, so a difference in the
// result comes from that change. Statement texts are compared exactly, spaces and CR LF included;
// input checks are compared by message and, for clusters and synonyms, by the field to go to.
const QString kCrLf = QStringLiteral("\r\n");

// Splitting keeps empty parts, so a line break at the end of a statement would show up as an extra
// empty entry and fail the comparison. Trailing spaces are kept too, which is why many expected
// lines end in one.
QStringList lines(const QString &text)
{
    return text.split(kCrLf);
}

// A valid index on S.T with three candidate columns. The third value of a column is its position
// in the key, as text; empty means the column is not in the key, so a test must set an order
// before it expects a key list.
IndexRules::IndexDefinition tableIndex()
{
    IndexRules::IndexDefinition d;
    d.schema = QStringLiteral("S");
    d.name = QStringLiteral("IX1");
    d.targetOwner = QStringLiteral("S");
    d.target = QStringLiteral("T");
    d.columns = {{QStringLiteral("A"), QStringLiteral("NUMBER"), QString()},
                 {QStringLiteral("B"), QStringLiteral("DATE"), QString()},
                 {QStringLiteral("C"), QStringLiteral("VARCHAR2"), QString()}};
    return d;
}

// Gives the positions in row order, not in key order, so entry 0 belongs to column A whatever was
// clicked.
QStringList orders(const QList<IndexRules::IndexColumn> &columns)
{
    QStringList out;
    for (const IndexRules::IndexColumn &c : columns)
        out << c.order;
    return out;
}

// A valid index cluster that passes checkInput as it is. The size 4 and the unit KiloBytes become
// SIZE 4K, and the key becomes DEPTNO NUMBER(2, 0).
ClusterRules::ClusterDefinition indexCluster()
{
    ClusterRules::ClusterDefinition d;
    d.schema = QStringLiteral("S");
    d.name = QStringLiteral("C1");
    d.size = QStringLiteral("4");
    d.sizeUnit = ClusterRules::KiloBytes;
    d.keys = {{QStringLiteral("DEPTNO"), QStringLiteral("NUMBER"), QStringLiteral("2"), QStringLiteral("0")}};
    return d;
}

} // namespace

class TestSchemaRules : public QObject
{
    Q_OBJECT

private slots:
    // ---- index ----

    void indexStatements_data()
    {
        QTest::addColumn<QStringList>("orders"); // of A, B, C
        QTest::addColumn<int>("options");        // bits: 1 unique, 2 bitmap, 4 nosort, 8 reverse
        QTest::addColumn<QString>("tablespace");
        QTest::addColumn<QStringList>("expected");
        // C has position 1 and A position 2, so the key is (C, A); B has no position and is left
        // out.
        QTest::newRow("unique, clicked C then A")
            << QStringList{"2", "", "1"} << 1 << ""
            << QStringList{"CREATE UNIQUE INDEX S.IX1 ", "ON S.T(C, A) "};
        // BITMAP is followed by a line break, unlike UNIQUE, so the statement has three lines.
        QTest::newRow("bitmap breaks its line")
            << QStringList{"1", "", ""} << 2 << ""
            << QStringList{"CREATE BITMAP ", "INDEX S.IX1 ", "ON S.T(A) "};
        // A tablespace starts a new line with a leading space, and the options follow it there.
        // Without a tablespace they stay on the ON line, as the next row shows.
        QTest::newRow("tablespace, nosort")
            << QStringList{"1", "2", ""} << 4 << "USERS"
            << QStringList{"CREATE INDEX S.IX1 ", "ON S.T(A, B) ", " TABLESPACE USERS NOSORT "};
        // 9 is 1 + 8, unique and reverse.
        QTest::newRow("unique reverse") << QStringList{"", "1", ""} << 9 << ""
                                        << QStringList{"CREATE UNIQUE INDEX S.IX1 ", "ON S.T(B) REVERSE "};
        // As texts "10" sorts before "9", which would give (A, B). Compared as numbers, B with 9
        // comes first.
        QTest::newRow("order 10 after 9 (numbers, not texts)")
            << QStringList{"10", "9", ""} << 0 << "" << QStringList{"CREATE INDEX S.IX1 ", "ON S.T(B, A) "};
    }

    void indexStatements()
    {
        QFETCH(QStringList, orders);
        QFETCH(int, options);
        IndexRules::IndexDefinition d = tableIndex();
        for (int i = 0; i < 3; ++i)
            d.columns[i].order = orders[i];
        // Unpacks the bits in the member order unique, bitmap, nosort, reverse. For example 9
        // gives true, false, false, true.
        d.options = {bool(options & 1), bool(options & 2), bool(options & 4), bool(options & 8)};
        QFETCH(QString, tablespace);
        d.tablespace = tablespace;
        // QTEST compares with the named column of the current row, so that column needs no QFETCH.
        QTEST(lines(IndexRules::createStatement(d)), "expected");
    }

    // Names in need of quotes are quoted; a cluster target has no key list and no options.
    void indexQuotingAndCluster()
    {
        IndexRules::IndexDefinition d = tableIndex();
        // This name already carries its quotes and must not be quoted twice, while b c below is
        // given bare and gets its quotes from the rule.
        d.name = QStringLiteral("\"ix\"");
        d.columns[1].name = QStringLiteral("b c");
        d.columns[1].order = QStringLiteral("1");
        QCOMPARE(lines(IndexRules::createStatement(d)),
                 (QStringList{"CREATE INDEX S.\"ix\" ", "ON S.T(\"b c\") "}));

        d.clusterTarget = true;
        d.target = QStringLiteral("C1");
        // Unique and nosort are ticked and column B still has position 1, yet none of this may
        // reach the statement: an Oracle cluster index takes neither a column list nor UNIQUE.
        d.options = {true, false, true, false};
        QCOMPARE(lines(IndexRules::createStatement(d)),
                 (QStringList{"CREATE INDEX S.\"ix\" ", "ON CLUSTER S.C1"}));
    }

    void orderClicks()
    {
        QList<IndexRules::IndexColumn> columns = tableIndex().columns;
        // A click on a column without a position gives it the next one. Clicking rows 2, 0, 1
        // makes C 1, A 2 and B 3, which reads 2, 3, 1 in row order.
        IndexRules::clickOrder(columns, 2);
        IndexRules::clickOrder(columns, 0);
        IndexRules::clickOrder(columns, 1);
        QCOMPARE(orders(columns), (QStringList{"2", "3", "1"}));
        // Taking C (1) out closes the gap; A becomes 1.
        IndexRules::clickOrder(columns, 2);
        // A moves from 2 to 1 and B from 3 to 2, so the positions stay 1 to n without a gap.
        QCOMPARE(orders(columns), (QStringList{"1", "2", ""}));
        IndexRules::clickOrder(columns, 2);
        // C comes back at the end with 3; its earlier position 1 is not remembered.
        QCOMPARE(orders(columns), (QStringList{"1", "2", "3"}));
        // Names come back in key order, which now happens to be the row order too.
        QCOMPARE(IndexRules::keyColumns(columns), (QStringList{"A", "B", "C"}));
        // A row outside the list must leave the positions as they are.
        IndexRules::clickOrder(columns, 7); // no such row
        QCOMPARE(orders(columns), (QStringList{"1", "2", "3"}));
    }

    void options_data()
    {
        // The state before the rule runs already includes the new state of the option that was
        // clicked; the rule then clears what conflicts with it.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("ticked");
        QTest::addColumn<int>("after");
        // bits: 1 unique, 2 bitmap, 4 nosort, 8 reverse
        QTest::newRow("bitmap after unique and reverse") << (1 | 8 | 2) << int(IndexRules::Bitmap) << 2;
        // 3 becomes 1: unique was just ticked, so bitmap has to go. The row above shows the
        // reverse case, where 11 becomes 2.
        QTest::newRow("unique clears bitmap") << (2 | 1) << int(IndexRules::Unique) << 1;
        // 13 becomes 5: nosort and reverse exclude each other, but unique goes with either and
        // stays.
        QTest::newRow("nosort clears reverse") << (1 | 8 | 4) << int(IndexRules::NoSort) << (1 | 4);
        QTest::newRow("reverse clears nosort") << (4 | 8) << int(IndexRules::Reverse) << 8;
        // The bitmap bit is not set in the state before, so this is an untick. Unique must survive
        // it, which means the rule has to look at the option's value and not just at which one was
        // clicked.
        QTest::newRow("clearing changes nothing else") << 1 << int(IndexRules::Bitmap) << 1;
    }

    void options()
    {
        QFETCH(int, before);
        QFETCH(int, ticked);
        IndexRules::IndexOptions o{bool(before & 1), bool(before & 2), bool(before & 4), bool(before & 8)};
        IndexRules::applyOption(o, IndexRules::Option(ticked));
        // Packs the options back into the same bits, so one number covers all four and an option
        // changed by mistake shows up as well.
        const int after = (o.unique ? 1 : 0) | (o.bitmap ? 2 : 0) | (o.nosort ? 4 : 0) | (o.reverse ? 8 : 0);
        QTEST(after, "after");
    }

    // Two keys are the same when names, order, length and letter case all agree. Order matters
    // because an index on (C, A) is a different index from one on (A, C), and case because quoted
    // Oracle names differ by it.
    void duplicateKeys()
    {
        const QStringList key{"C", "A"};
        QVERIFY(IndexRules::sameKey({"C", "A"}, key));
        QVERIFY(!IndexRules::sameKey({"A", "C"}, key));
        QVERIFY(!IndexRules::sameKey({"C", "A", "B"}, key));
        QVERIFY(!IndexRules::sameKey({"c", "A"}, key));
    }

    // ---- cluster ----

    void clusterStatements_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("index cluster, 4 KB")
            << 0 << QStringList{"CREATE CLUSTER S.C1(", "DEPTNO NUMBER(2, 0)) SIZE 4K", "INDEX"};
        // With an expression the cluster gets a HASH IS line before HASHKEYS, and the word INDEX
        // is gone.
        QTest::newRow("hash with expression")
            << 1
            << QStringList{"CREATE CLUSTER S.C1(", "DEPTNO NUMBER(2, 0)) SIZE 4K", "HASH IS MOD(DEPTNO, 101)",
                           "HASHKEYS 101"};
        // A hash cluster without its own expression has no HASH IS line, and the tablespace goes
        // before HASHKEYS.
        QTest::newRow("hash, default function, MB, tablespace")
            << 2
            << QStringList{"CREATE CLUSTER S.C1(", "DEPTNO NUMBER(2, 0)) SIZE 1M", "TABLESPACE USERS ",
                           "HASHKEYS 7"};
        // Covers how a key's type is written. A NUMBER of size 0 has no brackets, a FLOAT shows
        // its size without the scale, and DATE and MLSLABEL show no size even when one is stored.
        // With no cluster size the SIZE clause is left out and the closing bracket ends the line.
        QTest::newRow("several keys, no size") << 3
                                               << QStringList{"CREATE CLUSTER S.C1(",
                                                              "DEPTNO NUMBER(2, 0), ",
                                                              "\"name\" NVARCHAR2(10), ",
                                                              "D DATE, ",
                                                              "N NUMBER, ",
                                                              "F FLOAT(12) , ",
                                                              "L MLSLABEL)",
                                                              "INDEX"};
    }

    void clusterStatements()
    {
        QFETCH(int, variant);
        ClusterRules::ClusterDefinition d = indexCluster();
        if (variant == 1) {
            d.hash = true;
            // This flag decides whether the expression is written; the text alone is not enough,
            // as the next variant shows.
            d.hashExpression = true;
            d.expression = QStringLiteral("MOD(DEPTNO, 101)");
            d.hashKeys = QStringLiteral("101");
        } else if (variant == 2) {
            d.hash = true;
            // hashExpression is not set in this variant, so the text must not appear in the
            // statement.
            d.expression = QStringLiteral("ignored");
            d.hashKeys = QStringLiteral("7");
            d.size = QStringLiteral("1");
            d.sizeUnit = ClusterRules::MegaBytes;
            d.tablespace = QStringLiteral("USERS");
        } else if (variant == 3) {
            d.size.clear();
            // These five follow DEPTNO from the base definition, so the result has six keys,
            // separated by a comma, a space and a line break.
            d.keys << ClusterRules::ClusterKey{"\"name\"", "NVARCHAR2", "10", ""}
                   << ClusterRules::ClusterKey{"D", "DATE", "", ""}
                   << ClusterRules::ClusterKey{"N", "NUMBER", "0", "0"}
                   << ClusterRules::ClusterKey{"F", "FLOAT", "12", "0"}
                   << ClusterRules::ClusterKey{"L", "MLSLABEL", "10", ""};
        }
        QTEST(lines(ClusterRules::createStatement(d)), "expected");
    }

    void clusterAlter()
    {
        ClusterRules::ClusterDefinition d = indexCluster();
        d.size = QStringLiteral("8");
        // ALTER CLUSTER carries the name and the new size but no keys, and writes the unit the
        // same way as CREATE does.
        QCOMPARE(ClusterRules::alterStatement(d), QStringLiteral("ALTER CLUSTER S.C1 SIZE 8K"));
        d.sizeUnit = ClusterRules::Bytes;
        d.size.clear();
        QCOMPARE(ClusterRules::alterStatement(d), QStringLiteral("ALTER CLUSTER S.C1 SIZE "));
    }

    void keyTypeDefaults_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("scale");
        // The rows start from size 8 and scale 2, so the expected values show what was replaced
        // and what was kept. NUMBER gets 0 and 0, which createStatement writes as a plain NUMBER.
        QTest::newRow("to NUMBER") << "VARCHAR2"
                                   << "NUMBER"
                                   << "0"
                                   << "0";
        QTest::newRow("to CHAR") << "NUMBER"
                                 << "CHAR"
                                 << "10"
                                 << "";
        QTest::newRow("to DATE") << "NUMBER"
                                 << "DATE"
                                 << ""
                                 << "";
        // MLSLABEL keeps the old 8 and 2 in the key; that does no harm, as createStatement writes
        // this type without a size.
        QTest::newRow("to MLSLABEL keeps") << "NUMBER"
                                           << "MLSLABEL"
                                           << "8"
                                           << "2";
        // Choosing the same type again must not wipe a size the user has typed.
        QTest::newRow("same type keeps") << "NUMBER"
                                         << "NUMBER"
                                         << "8"
                                         << "2";
    }

    void keyTypeDefaults()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        // The key already has its new type when the rule runs, so the old type has to be passed in
        // separately for the two to be compared.
        ClusterRules::ClusterKey k{QStringLiteral("K"), to, QStringLiteral("8"), QStringLiteral("2")};
        ClusterRules::applyTypeDefaults(k, from);
        QTEST(k.size, "size");
        QTEST(k.scale, "scale");
    }

    void keySizesFromDictionary_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("charUsed");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("scale");
        // The lengths passed in are 20 bytes and 10 characters. C in the charUsed column selects
        // the 10.
        QTest::newRow("NVARCHAR2 in characters") << "NVARCHAR2"
                                                 << "C"
                                                 << "10"
                                                 << "";
        // The same dictionary values give 20 here, because B means the length is counted in bytes.
        QTest::newRow("VARCHAR2 in bytes") << "VARCHAR2"
                                           << "B"
                                           << "20"
                                           << "";
        QTest::newRow("VARCHAR2 in characters") << "VARCHAR2"
                                                << "C"
                                                << "10"
                                                << "";
        // NUMBER ignores both lengths and takes the precision 5 and the scale 2.
        QTest::newRow("NUMBER") << "NUMBER"
                                << ""
                                << "5"
                                << "2";
        QTest::newRow("DATE") << "DATE"
                              << ""
                              << ""
                              << "";
    }

    void keySizesFromDictionary()
    {
        QFETCH(QString, type);
        QFETCH(QString, charUsed);
        ClusterRules::ClusterKey k{QStringLiteral("K"), type, QString(), QString()};
        // The arguments after the key are the byte length, precision, scale and character length,
        // then the unit of length. The four numbers differ so that a mix-up between them would be
        // seen.
        ClusterRules::sizeFromDictionary(k, QStringLiteral("20"), QStringLiteral("5"), QStringLiteral("2"),
                                         QStringLiteral("10"), charUsed);
        QTEST(k.size, "size");
        QTEST(k.scale, "scale");
    }

    void clusterChecks_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        QTest::newRow("empty name") << 0 << "名前が入力されていません。" << int(ClusterRules::Field::Name);
        QTest::newRow("31 bytes") << 1 << "名前は30バイト以内で指定してください。"
                                  << int(ClusterRules::Field::Name);
        // The expected message is made by the same Cp932 helper the rule reports through, so its
        // wording is not repeated here.
        QTest::newRow("not in CP932")
            << 2 << Cp932::unencodableMessage(U'\U0001F600') << int(ClusterRules::Field::Name);
        QTest::newRow("no key") << 3 << "クラスタ・キー列が指定されていません。"
                                << int(ClusterRules::Field::Grid);
        QTest::newRow("key without name")
            << 4 << "クラスタ・キー列の名前が入力されていません。" << int(ClusterRules::Field::Grid);
        // The one failure here that names no field to go to, although the message is about a key
        // column.
        QTest::newRow("long key name") << 5 << "クラスタ・キー列の名前は30バイト以内で指定してください。"
                                       << int(ClusterRules::Field::None);
        QTest::newRow("no hash keys")
            << 6 << "ハッシュ・キー数が入力されていません。" << int(ClusterRules::Field::HashKeys);
        QTest::newRow("no expression")
            << 7 << "ハッシュ関数の式が入力されていません。" << int(ClusterRules::Field::Expression);
        // The unchanged base definition passes, which shows that the other rows fail because of
        // their own change.
        QTest::newRow("passes") << 8 << "" << int(ClusterRules::Field::None);
    }

    void clusterChecks()
    {
        QFETCH(int, variant);
        ClusterRules::ClusterDefinition d = indexCluster();
        switch (variant) {
        case 0:
            // The name is a pair of double quotes with nothing between them, and it counts as
            // empty.
            d.name = QStringLiteral("\"\"");
            break;
        case 1:
            // 31 single-byte letters, one more than the limit of 30 bytes.
            d.name = QString(31, QLatin1Char('C'));
            break;
        case 2:
            d.name = QStringLiteral("C\U0001F600");
            break;
        case 3:
            d.keys.clear();
            break;
        case 4:
            // The blank key comes after the valid DEPTNO, so the check has to go through the whole
            // list and not stop at the first key.
            d.keys << ClusterRules::ClusterKey{};
            break;
        case 5:
            // The limit counts bytes, not characters: 16 kanji at two bytes each in CP932 make 32,
            // over the limit of 30, although 16 characters would fit.
            d.keys << ClusterRules::ClusterKey{QString(16, QChar(0x9806)), "DATE", "", ""};
            break;
        case 6:
            d.hash = true;
            break;
        case 7:
            d.hash = true;
            // The number of hash keys is filled in so that the check gets past that message and
            // reaches the missing expression.
            d.hashKeys = QStringLiteral("10");
            d.hashExpression = true;
            break;
        default:
            break;
        }
        const ClusterRules::CheckResult result = ClusterRules::checkInput(d);
        QTEST(result.message, "message");
        // The field goes through the table as an int, so the enum is converted on both sides.
        QTEST(int(result.field), "field");
    }

    // ---- synonym ----

    void synonymStatements_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected");
        QTest::newRow("private, local") << "SCOTT" << false << ""
                                        << "CREATE SYNONYM SCOTT.EMP2 \r\nFOR SCOTT.EMP\r\n";
        // The schema PUBLIC is not written as an owner: it turns into the keyword, and the
        // synonym's name stands alone.
        QTest::newRow("public") << "PUBLIC" << false << ""
                                << "CREATE PUBLIC SYNONYM EMP2 \r\nFOR SCOTT.EMP\r\n";
        // A lower-case link name is quoted to keep its case, since Oracle would otherwise read it
        // as LNK.
        QTest::newRow("remote, lower-case link")
            << "SCOTT" << true << "lnk"
            << "CREATE SYNONYM SCOTT.EMP2 \r\nFOR REMOTE.\"emp\"@\"lnk\"\r\n";
        // The point and the @ are part of a link's name in Oracle, so they must not cause it to be
        // quoted.
        QTest::newRow("remote, link with point and at")
            << "SCOTT" << true << "L.DOM@X"
            << "CREATE SYNONYM SCOTT.EMP2 \r\nFOR REMOTE.\"emp\"@L.DOM@X\r\n";
    }

    void synonymStatements()
    {
        SynonymRules::SynonymDefinition d;
        QFETCH(QString, schema);
        QFETCH(bool, remote);
        QFETCH(QString, link);
        d.schema = schema;
        d.name = QStringLiteral("EMP2");
        d.remote = remote;
        // The local and the remote target are both filled in for every row, so the result shows
        // that the remote flag alone chooses between them.
        d.localSchema = QStringLiteral("SCOTT");
        d.localObject = QStringLiteral("EMP");
        d.dbLink = link;
        d.remoteSchema = QStringLiteral("REMOTE");
        // Already quoted, so it must come out with one pair of quotes.
        d.remoteObject = QStringLiteral("\"emp\"");
        QTEST(SynonymRules::createStatement(d), "expected");
    }

    void synonymTypes()
    {
        QCOMPARE(SynonymRules::objectTypes().size(), 7);
        QCOMPARE(SynonymRules::objectTypes().at(SynonymRules::kSynonymTypeIndex).item,
                 QStringLiteral("ｼﾉﾆﾑ"));
        QCOMPARE(SynonymRules::typeIndex(QStringLiteral("PACKAGE")), 6);
        // The type number is not the position in the list: PACKAGE is at 6 and has the number 9.
        QCOMPARE(SynonymRules::objectTypes().at(6).typeNumber, 9);
        // A type that is not in the list falls back to the first entry, and so does an empty one;
        // there is no -1 for a caller to handle.
        QCOMPARE(SynonymRules::typeIndex(QStringLiteral("PACKAGE BODY")), 0);
        QCOMPARE(SynonymRules::typeIndex(QString()), 0);
    }

    void synonymChecks_data()
    {
        QTest::addColumn<bool>("remote");
        // Index into the texts array of synonymChecks: 0 name, 1 local schema, 2 local object, 3
        // link, 4 remote schema, 5 remote object.
        QTest::addColumn<int>("empty"); // which text is empty
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("focusName");
        QTest::newRow("name") << false << 0 << "名前が入力されていません。" << true;
        QTest::newRow("local schema") << false << 1 << "スキーマが指定されていません。" << false;
        QTest::newRow("local object") << false << 2 << "オブジェクトが指定されていません。" << false;
        QTest::newRow("link") << true << 3 << "データベースリンクが指定されていません。" << false;
        QTest::newRow("remote schema") << true << 4 << "スキーマが入力されていません。" << false;
        QTest::newRow("remote object") << true << 5 << "オブジェクトが入力されていません。" << false;
        // The local schema is empty, but a remote synonym does not use it, so the check passes.
        QTest::newRow("remote ignores local lists") << true << 1 << "" << false;
    }

    void synonymChecks()
    {
        QFETCH(bool, remote);
        QFETCH(int, empty);
        SynonymRules::SynonymDefinition d{"S", "N", remote, "S", "T", "L", "R", "O"};
        // The order of these pointers gives the numbers in the empty column their meaning; a
        // change here must be made in the data rows too.
        QString *texts[] = {&d.name,   &d.localSchema,  &d.localObject,
                            &d.dbLink, &d.remoteSchema, &d.remoteObject};
        texts[empty]->clear();
        const SynonymRules::CheckResult result = SynonymRules::checkInput(d);
        QTEST(result.message, "message");
        QTEST(result.focusName, "focusName");
    }

    // ---- database link ----

    void linkStatements_data()
    {
        QTest::addColumn<bool>("isPublic");
        QTest::addColumn<int>("connect");
        QTest::addColumn<bool>("mask");
        QTest::addColumn<QString>("expected");
        // The service name is given as "o'k" with double quotes. These are dropped, and the single
        // quote is doubled for the literal: 'o''k'. With the connected user there is no CONNECT TO
        // line.
        QTest::newRow("connected user") << false << int(DbLinkRules::ConnectedUser) << true
                                        << "CREATE DATABASE LINK LNK \r\nUSING 'o''k' \r\n";
        QTest::newRow("current user, public")
            << true << int(DbLinkRules::CurrentUser) << true
            << "CREATE PUBLIC DATABASE LINK LNK \r\nCONNECT TO CURRENT_USER \r\nUSING 'o''k' \r\n";
        // User and password are put in double quotes, so scott keeps its lower case. With the mask
        // on, the password becomes eight asterisks, whatever its length.
        QTest::newRow("fixed user, masked") << false << int(DbLinkRules::FixedUser) << true
                                            << "CREATE DATABASE LINK LNK \r\nCONNECT TO \"scott\" \r\n"
                                               "IDENTIFIED BY \"********\" \r\nUSING 'o''k' \r\n";
        // The same definition with the mask off holds the real password, so this text is the one
        // to run and not the one to show.
        QTest::newRow("fixed user, to run") << false << int(DbLinkRules::FixedUser) << false
                                            << "CREATE DATABASE LINK LNK \r\nCONNECT TO \"scott\" \r\n"
                                               "IDENTIFIED BY \"Tiger1\" \r\nUSING 'o''k' \r\n";
    }

    void linkStatements()
    {
        QFETCH(bool, isPublic);
        QFETCH(int, connect);
        QFETCH(bool, mask);
        const DbLinkRules::DbLinkDefinition d{isPublic, "LNK", connect, "scott", "Tiger1", "\"o'k\""};
        QTEST(DbLinkRules::createStatement(d, mask), "expected");
    }

    void linkNames()
    {
        // An empty service leaves out the USING line. The name keeps its quotes because of its
        // lower-case letters, not because of the point or the @, as the next check shows.
        QCOMPARE(DbLinkRules::createStatement({false, "\"a.b@c\"", 2, "", "", ""}, true),
                 QStringLiteral("CREATE DATABASE LINK \"a.b@c\" \r\n"));
        QCOMPARE(DbLinkRules::createStatement({false, "L.DOM@X", 2, "", "", ""}, true),
                 QStringLiteral("CREATE DATABASE LINK L.DOM@X \r\n"));
        // The typed name is put in upper case and gets the domain of the global name, the part
        // after its first point: ORCL.EXAMPLE.COM gives EXAMPLE.COM.
        QCOMPARE(DbLinkRules::completedName(QStringLiteral("lnk"), QStringLiteral("ORCL.EXAMPLE.COM")),
                 QStringLiteral("LNK.EXAMPLE.COM"));
        // A global name without a point has no domain, so nothing is added.
        QCOMPARE(DbLinkRules::completedName(QStringLiteral("lnk"), QStringLiteral("DB1")),
                 QStringLiteral("LNK"));
        // A global name that does not begin with the SID still gives its domain.
        QCOMPARE(DbLinkRules::completedName(QStringLiteral("\"lnk\""), QStringLiteral("X.D")),
                 QStringLiteral("LNK.D"));
        // A name with a point of its own is taken as complete: it is put in upper case, but .D is
        // not added.
        QCOMPARE(DbLinkRules::completedName(QStringLiteral("l.k"), QStringLiteral("X.D")),
                 QStringLiteral("L.K"));
    }

    void linkChecks_data()
    {
        QTest::addColumn<int>("connect");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("message");
        // User, password and service are all empty, and the user is reported: the checks run in
        // that order and stop at the first failure.
        QTest::newRow("no user") << 3 << ""
                                 << ""
                                 << ""
                                 << "ユーザー名が指定されていません。";
        QTest::newRow("no password") << 3 << "U"
                                     << ""
                                     << ""
                                     << "パスワードが指定されていません。";
        // Connect value 2 asks for neither user nor password, so the service is the first thing
        // found missing.
        QTest::newRow("no service") << 2 << ""
                                    << ""
                                    << ""
                                    << "サービス名が入力されていません。";
        // Value 1 passes with a service alone.
        QTest::newRow("passes") << 1 << ""
                                << ""
                                << "S"
                                << "";
    }

    void linkChecks()
    {
        QFETCH(int, connect);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, service);
        QTEST(DbLinkRules::checkConnect({false, "L", connect, user, password, service}), "message");
    }
};

QTEST_GUILESS_MAIN(TestSchemaRules)
#include "tst_schemarules.moc"
