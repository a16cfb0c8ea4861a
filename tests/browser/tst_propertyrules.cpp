// The property panel's rules without widgets: labels and values of the sheets, the
// header line of a copy and the hint per view, the status line, and the column sort
// with its program-wide state.

#include "browser/ObjectTreeRules.h"
#include "browser/PropertyRules.h"
#include "core/AccountTexts.h"
#include "core/ObjectKinds.h"
#include "platform/Cp932.h"

#include <QRandomGenerator>
#include <QtTest>

using propview::ViewPlace;

Q_DECLARE_METATYPE(ViewPlace)

namespace {

ViewPlace objects(int level, const QString &kind = QString())
{
    return {false, level, kind};
}

ViewPlace security(int level, const QString &kind = QString())
{
    return {true, level, kind};
}

QList<QStringList> rowsOf(std::initializer_list<std::initializer_list<const char *>> rows)
{
    QList<QStringList> out;
    for (const auto &row : rows) {
        QStringList r;
        for (const char *cell : row)
            r << QString::fromUtf8(cell);
        out << r;
    }
    return out;
}

} // namespace

class TestPropertyRules : public QObject
{
    Q_OBJECT

private slots:
    // Each schema kind of the list has its list view and its sheet's labels.
    void everyKindOfTheList()
    {
        for (int k = 0; k < objkind::kSchemaObjectKindCount; ++k)
            for (const QString &kind : objkind::treeKinds(objkind::kindAt(k))) {
                QVERIFY2(propview::kindList(kind), qPrintable(kind));
                QVERIFY2(propview::objectSheetLabelCount(kind) > 0, qPrintable(kind));
            }
    }

    void sheetLabels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        // Like fields keep each table's own label.
        QTest::newRow("index extents") << "INDEX"
                                       << "MIN_EXTENTS"
                                       << "最小エクステント";
        QTest::newRow("table extents") << "TABLE"
                                       << "MIN_EXTENTS"
                                       << "最小エクステント数";
        QTest::newRow("cluster extents") << "CLUSTER"
                                         << "MIN_EXTENTS"
                                         << "最小エクステント数";
        QTest::newRow("index logging") << "INDEX"
                                       << "LOGGING"
                                       << "ログ情報";
        QTest::newRow("table logging") << "TABLE"
                                       << "LOGGING"
                                       << "ロギング属性";
        QTest::newRow("table partitioned") << "TABLE"
                                           << "PARTITIONED"
                                           << "パーティション表";
        QTest::newRow("index global stats") << "INDEX"
                                            << "GLOBAL_STATS"
                                            << "全索引統計情報";
        QTest::newRow("index table name") << "INDEX"
                                          << "TABLE_NAME"
                                          << "対象オブジェクト名";
        QTest::newRow("synonym table name") << "SYNONYM"
                                            << "TABLE_NAME"
                                            << "対象オブジェクト";
        QTest::newRow("trigger table name") << "TRIGGER"
                                            << "TABLE_NAME"
                                            << "対象オブジェクト";
        QTest::newRow("link created") << "DB LINK"
                                      << "CREATED"
                                      << "作成日時";
        QTest::newRow("package created") << "PACKAGE"
                                         << "CREATED"
                                         << "作成日";
        QTest::newRow("cluster kb") << "CLUSTER"
                                    << "INITIAL_EXTENT"
                                    << "初期エクステント(kb)";
        QTest::newRow("sequence owner") << "SEQUENCE"
                                        << "SEQUENCE_OWNER"
                                        << "オーナー";
        QTest::newRow("view type text") << "VIEW"
                                        << "TYPE_TEXT_LENGTH"
                                        << "タイプ区長";
        // The objects view names OBJECT_NAME by kind.
        QTest::newRow("function name") << "FUNCTION"
                                       << "OBJECT_NAME"
                                       << "ファンクション名";
        QTest::newRow("package body name") << "PACKAGE BODY"
                                           << "OBJECT_NAME"
                                           << "パッケージ本体名";
        QTest::newRow("varray name") << "VARRAY"
                                     << "OBJECT_NAME"
                                     << "VARRAY型名";
        QTest::newRow("nested table name") << "NESTED TABLE"
                                           << "OBJECT_NAME"
                                           << "ネストしたテーブル型名";
        QTest::newRow("object type name") << "OBJECT TYPE"
                                          << "OBJECT_NAME"
                                          << "オブジェクト型名";
        // A field the table does not know, and the case of the name, stay as they are.
        QTest::newRow("unknown field") << "TABLE"
                                       << "READ_ONLY"
                                       << "READ_ONLY";
        QTest::newRow("lower-case field") << "TABLE"
                                          << "owner"
                                          << "owner";
        QTest::newRow("unknown kind") << "COLUMN"
                                      << "OWNER"
                                      << "OWNER";
    }

    void sheetLabels()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, label);
        QCOMPARE(propview::objectSheetLabel(kind, field), label);
    }

    void labelTableSizes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("count");
        QTest::newRow("INDEX") << "INDEX" << 50;
        QTest::newRow("TABLE") << "TABLE" << 44;
        QTest::newRow("CLUSTER") << "CLUSTER" << 24;
        QTest::newRow("TRIGGER") << "TRIGGER" << 14;
        QTest::newRow("VIEW") << "VIEW" << 10;
        QTest::newRow("SEQUENCE") << "SEQUENCE" << 9;
        QTest::newRow("SYNONYM") << "SYNONYM" << 5;
        QTest::newRow("DB LINK") << "DB LINK" << 5;
        for (const char *kind :
             {"FUNCTION", "PROCEDURE", "PACKAGE", "PACKAGE BODY", "VARRAY", "NESTED TABLE", "OBJECT TYPE"})
            QTest::newRow(kind) << QString::fromLatin1(kind) << 13;
    }

    // Guards against an entry lost or doubled when a table is edited.
    void labelTableSizes()
    {
        QFETCH(QString, kind);
        QFETCH(int, count);
        QCOMPARE(propview::objectSheetLabelCount(kind), count);
    }

    void trimmedValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("blanks") << "  SELECT 1  "
                                << "SELECT 1";
        QTest::newRow("line breaks and tabs") << "\r\n\tSELECT\n  1\r\n"
                                              << "SELECT\n  1";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only control") << " \n\t "
                                      << "";
        QTest::newRow("double-byte blank kept") << "　値　"
                                                << "　値　";
    }

    void trimmedValue()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(propview::trimmedValue(text), shown);
    }

    void userSheet_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("dbaForm");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::newRow("name") << "USERNAME" << true << " SCOTT "
                              << "名前"
                              << "SCOTT";
        QTest::newRow("name, ALL_ form") << "USERNAME" << false << "SCOTT"
                                         << "名前"
                                         << "SCOTT";
        QTest::newRow("created, ALL_ form") << "CREATED" << false << "x"
                                            << "作成日"
                                            << "x";
        QTest::newRow("status, ALL_ form keeps the field name") << "ACCOUNT_STATUS" << false << "OPEN"
                                                                << "ACCOUNT_STATUS"
                                                                << "OPEN";
        QTest::newRow("status") << "ACCOUNT_STATUS" << true << "EXPIRED & LOCKED"
                                << "アカウントステータス"
                                << "EXPIRED & LOCKED";
        QTest::newRow("unknown field") << "ORACLE_MAINTAINED" << true << "N"
                                       << "ORACLE_MAINTAINED"
                                       << "N";
        // The password verifier is never shown.
        QTest::newRow("verifier") << "PASSWORD" << true << "S:0A1B2C3D4E5F"
                                  << "暗号化されたパスワード"
                                  << "********";
        QTest::newRow("verifier with blanks") << "PASSWORD" << true << " 0A1B "
                                              << "暗号化されたパスワード"
                                              << "********";
        QTest::newRow("external") << "PASSWORD" << true << "EXTERNAL"
                                  << "暗号化されたパスワード"
                                  << "EXTERNAL";
        QTest::newRow("global") << "PASSWORD" << true << " GLOBAL "
                                << "暗号化されたパスワード"
                                << "GLOBAL";
        QTest::newRow("empty") << "PASSWORD" << true << ""
                               << "暗号化されたパスワード"
                               << "";
        QTest::newRow("lower-case external is a verifier") << "PASSWORD" << true << "external"
                                                           << "暗号化されたパスワード"
                                                           << "********";
    }

    void userSheet()
    {
        QFETCH(QString, field);
        QFETCH(bool, dbaForm);
        QFETCH(QString, stored);
        QFETCH(QString, label);
        QFETCH(QString, value);
        QCOMPARE(propview::userSheetLabel(field, dbaForm), label);
        QCOMPARE(propview::userSheetValue(field, stored), value);
    }

    void sharedPasswordRule()
    {
        QCOMPARE(shownPasswordVerifier(QStringLiteral("0123456789ABCDEF")), QStringLiteral("********"));
        QCOMPARE(shownPasswordVerifier(QStringLiteral("EXTERNAL")), QStringLiteral("EXTERNAL"));
        QCOMPARE(shownPasswordVerifier(QString()), QString());
    }

    void rolePassword_data()
    {
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("shown");
        QTest::newRow("NO") << "NO"
                            << "認証なし";
        QTest::newRow("YES") << "YES"
                             << "パスワード";
        QTest::newRow("EXTERNAL") << "EXTERNAL"
                                  << "オペレーティング・システムで認証されたパスワード";
        QTest::newRow("GLOBAL") << "GLOBAL"
                                << "グローバルに識別";
        QTest::newRow("other") << "APPLICATION"
                               << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void rolePassword()
    {
        QFETCH(QString, required);
        QFETCH(QString, shown);
        QCOMPARE(propview::rolePasswordText(required), shown);
    }

    void profileLimits_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("shown");
        QTest::newRow("sga bytes") << "PRIVATE_SGA"
                                   << "15728640" << false << "15728";
        QTest::newRow("sga below 1000") << "PRIVATE_SGA"
                                        << "999" << false << "0";
        QTest::newRow("sga unlimited") << "PRIVATE_SGA"
                                       << "UNLIMITED" << false << "UNLIMITED";
        QTest::newRow("sga default") << "PRIVATE_SGA"
                                     << "DEFAULT" << false << "DEFAULT";
        QTest::newRow("null limit") << "IDLE_TIME"
                                    << "" << true << "DEFAULT";
        QTest::newRow("null sga") << "PRIVATE_SGA"
                                  << "" << true << "DEFAULT";
        QTest::newRow("null cpu per session") << "CPU_PER_SESSION"
                                              << "" << true << "0";
        QTest::newRow("cpu per session number") << "CPU_PER_SESSION"
                                                << "1000" << false << "1000";
        QTest::newRow("number unchanged") << "SESSIONS_PER_USER"
                                          << "2" << false << "2";
        QTest::newRow("function name") << "PASSWORD_VERIFY_FUNCTION"
                                       << "VERIFY_FN" << false << "VERIFY_FN";
        QTest::newRow("text NULL") << "PASSWORD_VERIFY_FUNCTION"
                                   << "NULL" << false << "NULL";
    }

    void profileLimits()
    {
        QFETCH(QString, resource);
        QFETCH(QString, limit);
        QFETCH(bool, isNull);
        QFETCH(QString, shown);
        QCOMPARE(propview::profileLimitText(resource, limit, isNull), shown);
    }

    void profileLabels()
    {
        QCOMPARE(propview::profileLabel(QStringLiteral("PRIVATE_SGA")),
                 QStringLiteral("プライベートSGA（KB）"));
        QCOMPARE(propview::profileLabel(QStringLiteral("PASSWORD_LOCK_TIME")), QStringLiteral("ロック日数"));
        // A resource the sheet does not show has no label.
        QCOMPARE(propview::profileLabel(QStringLiteral("INACTIVE_ACCOUNT_TIME")), QString());
    }

    void columnSheet_data()
    {
        QTest::addColumn<QStringList>("dictionary");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("number without precision")
            << QStringList{"NUMBER", "22", "0", "0", "Y", ""} << QStringList{"NUMBER", "0", "0", "", ""};
        QTest::newRow("number(7,2) not null") << QStringList{"NUMBER", "22", "7", "2", "N", "0"}
                                              << QStringList{"NUMBER", "7", "2", "NOT NULL", "0"};
        QTest::newRow("float") << QStringList{"FLOAT", "22", "126", "0", "Y", ""}
                               << QStringList{"FLOAT", "126", "0", "", ""};
        QTest::newRow("date") << QStringList{"DATE", "7", "0", "0", "Y", "SYSDATE"}
                              << QStringList{"DATE", "7", "", "", "SYSDATE"};
        // The default is shown as written, trailing blanks and line breaks included.
        QTest::newRow("default untrimmed") << QStringList{"VARCHAR2", "10", "0", "0", "Y", "'A'  \n"}
                                           << QStringList{"VARCHAR2", "10", "", "", "'A'  \n"};
    }

    void columnSheet()
    {
        QFETCH(QStringList, dictionary);
        QFETCH(QStringList, cells);
        QCOMPARE(propview::columnSheetRow(dictionary[0], dictionary[1], dictionary[2], dictionary[3],
                                          dictionary[4], dictionary[5]),
                 cells);
    }

    void countText_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "0 オブジェクト";
        QTest::newRow("five") << 5 << "5 オブジェクト";
        QTest::newRow("thousands") << 1234 << "1,234 オブジェクト";
        QTest::newRow("millions") << 1234567 << "1,234,567 オブジェクト";
    }

    void countText()
    {
        QFETCH(int, rows);
        QFETCH(QString, text);
        QCOMPARE(propview::listCountText(rows), text);
    }

    void kindLists()
    {
        // Every folder kind of the tree has its list, and the tree's kinds only.
        for (const objtree::Kind &kind : objtree::folderKinds()) {
            const propview::KindList *list = propview::kindList(kind.kind);
            QVERIFY2(list, qPrintable(kind.kind));
            QVERIFY(list->caption.startsWith(u' ') && list->caption.endsWith(QStringLiteral("一覧 ")));
            QVERIFY(!list->columns.isEmpty() && list->columns.size() <= 4);
        }
        QVERIFY(!propview::kindList(QStringLiteral("COLUMN")));
        QCOMPARE(propview::kindList(QStringLiteral("DB LINK"))->caption,
                 QStringLiteral(" データベースリンク一覧 "));
    }

    void copy_data()
    {
        QTest::addColumn<ViewPlace>("place");
        QTest::addColumn<QString>("expected");
        QTest::newRow("object list") << objects(0) << "オブジェクト名\tオブジェクト型\r\nA\tB\r\nE\t\r\n";
        QTest::newRow("security overview")
            << security(0) << "オブジェクト名\tオブジェクト型\r\nA\tB\r\nE\t\r\n";
        QTest::newRow("link list ends its header with a tab")
            << objects(1, "DB LINK")
            << "データベースリンク名\tユーザー名\tサービス名\t\r\nA\tB\tC\r\nE\t\tG\r\n";
        QTest::newRow("sequence list copies the names only")
            << objects(1, "SEQUENCE") << "順序名\r\nA\r\nE\r\n";
        QTest::newRow("synonym list")
            << objects(1, "SYNONYM")
            << "シノニム名\tオブジェクトスキーマ\tオブジェクト名\tリンク\r\nA\tB\tC\tD\r\nE\t\tG\tH\r\n";
        QTest::newRow("table list") << objects(1, "TABLE") << "テーブル名\t表領域\r\nA\tB\r\nE\t\r\n";
        QTest::newRow("varray list") << objects(1, "VARRAY") << "VARRAY型名\r\nA\r\nE\r\n";
        QTest::newRow("index branch") << objects(3, "INDEX") << "インデックス名\r\nA\r\nE\r\n";
        QTest::newRow("column branch") << objects(3, "COLUMN") << "フィールド名\r\nA\r\nE\r\n";
        QTest::newRow("sheet has no header") << objects(2, "TABLE") << "A\tB\r\nE\t\r\n";
        QTest::newRow("column sheet") << objects(4, "COLUMN") << "A\tB\r\nE\t\r\n";
        QTest::newRow("user list") << security(1, "SCHEMA") << "ユーザー名\r\nA\r\nE\r\n";
        QTest::newRow("role list") << security(1, "ROLE") << "ロール名\r\nA\r\nE\r\n";
        QTest::newRow("profile list") << security(1, "PROFILE") << "プロファイル名\r\nA\r\nE\r\n";
        QTest::newRow("user sheet") << security(2, "SCHEMA") << "A\tB\r\nE\t\r\n";
    }

    void copy()
    {
        QFETCH(ViewPlace, place);
        QFETCH(QString, expected);
        const auto rows = rowsOf({{"A", "B", "C", "D", "1"}, {"E", "", "G", "H", "2"}});
        QCOMPARE(propview::copyText(propview::copyShape(place), rows), expected);
    }

    void copyOfEmptyList()
    {
        QCOMPARE(propview::copyText(propview::copyShape(objects(1, "VIEW")), {}),
                 QStringLiteral("ビュー名\r\n"));
        QCOMPARE(propview::copyText(propview::copyShape(objects(2, "VIEW")), {}), QString());
    }

    void hints_data()
    {
        QTest::addColumn<ViewPlace>("place");
        QTest::addColumn<int>("lastVisible");
        QTest::addColumn<QString>("hint");
        QTest::newRow("object list") << objects(0) << 1 << "c1：A\nc2：B";
        QTest::newRow("security overview") << security(0) << 1 << "c1：A\nc2：B";
        QTest::newRow("security list") << security(1, "ROLE") << 0 << "c1：A";
        QTest::newRow("table list") << objects(1, "TABLE") << 1 << "c1：A\nc2：B";
        QTest::newRow("index list") << objects(1, "INDEX") << 2 << "c1：A\nc2：B\nc3：";
        QTest::newRow("link list") << objects(1, "DB LINK") << 2 << "c1：A\nc2：B\nc3：";
        QTest::newRow("synonym list") << objects(1, "SYNONYM") << 3 << "c1：A\nc2：B\nc3：\nc4：D";
        QTest::newRow("sequence list") << objects(1, "SEQUENCE") << 1 << "c1：A";
        QTest::newRow("sheet: label and value") << objects(2, "TABLE") << 1 << "A：B";
        QTest::newRow("sheet: empty value, no hint") << objects(2, "TABLE") << 2 << "";
        QTest::newRow("user sheet") << security(2, "SCHEMA") << 1 << "A：B";
        QTest::newRow("column sheet") << objects(4, "COLUMN") << 4 << "";
        QTest::newRow("branch list") << objects(3, "INDEX") << 0 << "";
    }

    void hints()
    {
        QFETCH(ViewPlace, place);
        QFETCH(int, lastVisible);
        QFETCH(QString, hint);
        const QStringList captions = {"c1", "c2", "c3", "c4", "c5"};
        const QStringList cells = {"A", "B", "", "D", "7"};
        QCOMPARE(propview::hintText(place, captions, cells, lastVisible), hint);
    }

    // ---- the column sort ----

    void directionsAreSharedAndFlip()
    {
        propview::PropertySortDirections = {0, 1};
        propview::initPropertySortDirections();
        // Sizing keeps what a worksheet left.
        QCOMPARE(propview::PropertySortDirections, (QList<int>{0, 1, 0, 0, 0}));
    }

    void compareRows_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("a");
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<int>("order");
        const QStringList emp = {"EMP", "テーブル", "", "", "10"};
        const QStringList dept = {"DEPT", "テーブル", "", "", "9"};
        const QStringList lower = {"abc", "インデックス", "", "", "100"};
        QTest::newRow("ascending") << 0 << 0 << emp << dept << 1;
        QTest::newRow("descending") << 0 << 1 << emp << dept << -1;
        QTest::newRow("equal") << 1 << 0 << emp << dept << 0;
        QTest::newRow("lower case after upper") << 0 << 0 << lower << emp << 1;
        // By CP932 bytes: イ (0x83 0x43) before テ (0x83 0x65).
        QTest::newRow("kind captions by their bytes") << 1 << 0 << lower << emp << -1;
        QTest::newRow("row numbers as numbers") << 4 << 0 << dept << emp << -1;
        QTest::newRow("row numbers descending") << 4 << 1 << lower << emp << -1;
        QTest::newRow("prefix first") << 0 << 0 << QStringList{"EM"} << emp << -1;
    }

    void compareRows()
    {
        QFETCH(int, column);
        QFETCH(int, direction);
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(int, order);
        propview::initPropertySortDirections();
        propview::PropertySortDirections[column] = direction;
        propview::PropertySortColumn = column;
        propview::PropertySortNumeric = column == 4;
        QCOMPARE(propview::ComparePropertyRows(a, b), order);
        QCOMPARE(propview::ComparePropertyRows(b, a), -order);
    }

    // The sort that makes its keys once orders exactly as the comparison does.
    void sortAgreesWithComparison_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("direction");
        for (int column : {0, 1, 4})
            for (int direction : {0, 1})
                QTest::addRow("column %d direction %d", column, direction) << column << direction;
    }

    void sortAgreesWithComparison()
    {
        QFETCH(int, column);
        QFETCH(int, direction);
        const QStringList pieces = {"A", "a", "B", "表", "ｱ", "ア", "_", "1", "😀", ""};
        QRandomGenerator random(column * 7 + direction);
        QList<QStringList> rows;
        for (int i = 0; i < 300; ++i) {
            QString name;
            for (int n = random.bounded(4); n >= 0; --n)
                name += pieces[random.bounded(int(pieces.size()))];
            rows << QStringList{name, pieces[random.bounded(int(pieces.size()))], QString(), QString(),
                                QString::number(random.bounded(1000))};
        }
        propview::initPropertySortDirections();
        propview::PropertySortDirections[column] = direction;
        propview::PropertySortColumn = column;
        propview::PropertySortNumeric = column == 4;
        propview::sortPropertyRows(rows);
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY2(propview::ComparePropertyRows(rows[i - 1], rows[i]) <= 0,
                     qPrintable(rows[i - 1].join(u'|') + QStringLiteral(" / ") + rows[i].join(u'|')));
    }

    void nameRows()
    {
        // A table and an index of one name: the index first, by the bytes of the
        // kind captions; names ordinal, so lower case after upper.
        QList<QStringList> rows = {{"emp", "テーブル", "", "", "1"},
                                   {"EMP", "テーブル", "", "", "2"},
                                   {"EMP", "インデックス", "", "", "3"},
                                   {"DEPT", "テーブル", "", "", "4"},
                                   {"L1", "データベースリンク", "", "", "5"}};
        QList<QStringList> byComparison = rows;
        propview::sortNameRows(rows);
        std::stable_sort(
            byComparison.begin(), byComparison.end(),
            [](const QStringList &a, const QStringList &b) { return objtree::CompareNameRows(a, b) < 0; });
        QCOMPARE(rows, byComparison);
        QStringList numbers;
        for (const QStringList &row : std::as_const(rows))
            numbers << row[4];
        QCOMPARE(numbers, (QStringList{"4", "3", "2", "5", "1"}));
    }

    void nameRowsMixedNames()
    {
        // Plain ASCII names, names CP932 holds in two bytes or lacks, and names that
        // mix both, under repeating captions: the same order as comparing each pair.
        const QStringList names = {"A\\B", "A~B", "A_B", "a", "A", "A表", "表", "ｱ", "A😀", "Z", "", "\x7f"};
        const QStringList captions = {"テーブル", "インデックス", "データベースリンク"};
        QList<QStringList> rows;
        for (const QString &name : names)
            for (const QString &caption : captions)
                rows.append({name, caption, "", "", QString::number(rows.size() + 1)});
        std::reverse(rows.begin(), rows.end());
        QList<QStringList> byComparison = rows;
        propview::sortNameRows(rows);
        std::stable_sort(
            byComparison.begin(), byComparison.end(),
            [](const QStringList &a, const QStringList &b) { return objtree::CompareNameRows(a, b) < 0; });
        QCOMPARE(rows, byComparison);
    }

    void sortKeyMatchesCompare()
    {
        const QStringList texts = {"", "A", "AB", "a", "表", "ｱ", "ア", "😀", "A😀", "A表"};
        for (const QString &a : texts)
            for (const QString &b : texts) {
                const int byKey =
                    Cp932::sortKey(a) < Cp932::sortKey(b) ? -1 : (Cp932::sortKey(b) < Cp932::sortKey(a));
                QCOMPARE(byKey, Cp932::compare(a, b));
            }
    }

    void currency_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("integer") << "12" << qint64(120000);
        QTest::newRow("decimal") << "1.5" << qint64(15000);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("text") << "ABC" << qint64(0);
    }

    void currency()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QCOMPARE(propview::currencyValue(text), value);
    }
};

QTEST_APPLESS_MAIN(TestPropertyRules)
#include "tst_propertyrules.moc"
