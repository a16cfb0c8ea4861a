// The object tree's rules without a widget: what a double-click does on every kind
// of node, which popup a right click opens, the state images and the name order.

#include "browser/ObjectTreeRules.h"

#include <QtTest>

using objtree::DblClick;
using objtree::DblClickAction;
using Designer = objcmd::DesignerKind;

Q_DECLARE_METATYPE(objtree::DblClick)

namespace {

DblClick toggle()
{
    return {DblClickAction::Toggle, std::nullopt, 0, -1, {}};
}
DblClick conditions(const char *kind)
{
    return {DblClickAction::DisplayConditions, std::nullopt, 0, -1, QString::fromLatin1(kind)};
}
DblClick designer(Designer d, int mode, int typeKind = -1)
{
    return {DblClickAction::OpenDesigner, d, mode, typeKind, {}};
}
DblClick nothing()
{
    return {};
}

} // namespace

class TestObjectTreeRules : public QObject
{
    Q_OBJECT

private slots:
    // Each schema kind of the list has its folder, its popups and, but for the tables and
    // views (which open their display conditions), its designer on a double-click.
    void everyKindOfTheList()
    {
        for (int k = 0; k < objkind::kSchemaObjectKindCount; ++k) {
            const Designer kind = objkind::kindAt(k);
            const QStringList treeKinds = objkind::treeKinds(kind);
            for (int t = 0; t < treeKinds.size(); ++t) {
                const QString &treeKind = treeKinds[t];
                QVERIFY2(!objtree::folderCaption(treeKind).isEmpty(), qPrintable(treeKind));
                QVERIFY2(!objtree::popupFor(objtree::FolderLevel, treeKind).isEmpty(), qPrintable(treeKind));
                QVERIFY2(!objtree::popupFor(objtree::ObjectLevel, treeKind).isEmpty(), qPrintable(treeKind));
                const DblClick d = objtree::dblClickAction(objtree::ObjectLevel, treeKind, false);
                if (kind == Designer::Table || kind == Designer::View) {
                    QCOMPARE(d.action, DblClickAction::DisplayConditions);
                    continue;
                }
                QCOMPARE(d.designer, std::optional(kind));
                QCOMPARE(d.typeKind, kind == Designer::Type ? t : -1);
            }
        }
    }

    // Every node a double-click can meet, on a writable and on a read-only connection.
    void dblClick_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<DblClick>("writable");
        QTest::addColumn<DblClick>("readOnly");

        auto row = [](const char *name, int level, const char *kind, DblClick w, DblClick r) {
            QTest::newRow(name) << level << QString::fromLatin1(kind) << w << r;
        };
        row("root", 0, "", toggle(), toggle());
        for (const objtree::Kind &k : objtree::folderKinds())
            QTest::addRow("folder %s", qPrintable(k.kind)) << 1 << k.kind << toggle() << toggle();
        row("index branch", 3, "INDEX", toggle(), toggle());
        row("column branch", 3, "COLUMN", toggle(), toggle());
        row("table", 2, "TABLE", conditions("TABLE"), conditions("TABLE"));
        row("view", 2, "VIEW", conditions("VIEW"), conditions("VIEW"));
        row("index", 2, "INDEX", designer(Designer::Index, 3), designer(Designer::Index, 3));
        row("index of a table", 4, "INDEX", designer(Designer::Index, 4), designer(Designer::Index, 4));
        row("column", 4, "COLUMN", {DblClickAction::InsertColumn, std::nullopt, 0, -1, {}},
            {DblClickAction::InsertColumn, std::nullopt, 0, -1, {}});
        row("sequence", 2, "SEQUENCE", designer(Designer::Sequence, 2), designer(Designer::Sequence, 3));
        row("synonym", 2, "SYNONYM", designer(Designer::Synonym, 3), designer(Designer::Synonym, 3));
        row("function", 2, "FUNCTION", designer(Designer::Function, 2), designer(Designer::Function, 3));
        row("procedure", 2, "PROCEDURE", designer(Designer::Procedure, 2), designer(Designer::Procedure, 3));
        row("trigger", 2, "TRIGGER", designer(Designer::Trigger, 2), designer(Designer::Trigger, 3));
        row("package", 2, "PACKAGE", designer(Designer::Package, 2), designer(Designer::Package, 3));
        row("package body", 2, "PACKAGE BODY", designer(Designer::PackageBody, 2),
            designer(Designer::PackageBody, 3));
        row("varray", 2, "VARRAY", designer(Designer::Type, 2, 0), designer(Designer::Type, 3, 0));
        row("nested table", 2, "NESTED TABLE", designer(Designer::Type, 2, 1),
            designer(Designer::Type, 3, 1));
        row("object type", 2, "OBJECT TYPE", designer(Designer::Type, 2, 2), designer(Designer::Type, 3, 2));
        row("cluster", 2, "CLUSTER", designer(Designer::Cluster, 2), designer(Designer::Cluster, 3));
        row("db link", 2, "DB LINK", designer(Designer::DbLink, 3), designer(Designer::DbLink, 3));
        row("placeholder", 2, "", nothing(), nothing());
        row("other branch", 3, "TABLE", nothing(), nothing());
        row("level 5", 5, "COLUMN", nothing(), nothing());
    }

    void dblClick()
    {
        QFETCH(int, level);
        QFETCH(QString, kind);
        QFETCH(DblClick, writable);
        QFETCH(DblClick, readOnly);
        QVERIFY(objtree::dblClickAction(level, kind, false) == writable);
        QVERIFY(objtree::dblClickAction(level, kind, true) == readOnly);
    }

    void popups_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("popup");
        QTest::newRow("root") << 0 << QString() << QStringLiteral("dxSchemaPopup");
        QTest::newRow("table folder") << 1 << QStringLiteral("TABLE") << QStringLiteral("dxTableFPopup");
        QTest::newRow("table") << 2 << QStringLiteral("TABLE") << QStringLiteral("dxTablePopup");
        QTest::newRow("function folder") << 1 << QStringLiteral("FUNCTION") << QStringLiteral("dxFuncFPopup");
        QTest::newRow("package body")
            << 2 << QStringLiteral("PACKAGE BODY") << QStringLiteral("dxPkgBodyPopup");
        QTest::newRow("object type") << 2 << QStringLiteral("OBJECT TYPE") << QStringLiteral("dxUTypePopup");
        QTest::newRow("db link folder") << 1 << QStringLiteral("DB LINK") << QStringLiteral("dxDbLinkFPopup");
        QTest::newRow("index of a table")
            << 4 << QStringLiteral("INDEX") << QStringLiteral("dxTableIdxPopup");
        QTest::newRow("index branch") << 3 << QStringLiteral("INDEX") << QString();
        QTest::newRow("column branch") << 3 << QStringLiteral("COLUMN") << QString();
        QTest::newRow("column") << 4 << QStringLiteral("COLUMN") << QString();
    }

    void popups()
    {
        QFETCH(int, level);
        QFETCH(QString, kind);
        QFETCH(QString, popup);
        QCOMPARE(objtree::popupFor(level, kind), popup);
    }

    void stateImages_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("remarks1");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("image");
        QTest::newRow("own root") << 0 << QString() << QStringLiteral("SCOTT") << QString() << true << 12;
        QTest::newRow("other root") << 0 << QString() << QStringLiteral("PUBLIC") << QString() << true << 0;
        QTest::newRow("closed folder")
            << 1 << QStringLiteral("TABLE") << QStringLiteral("テーブル") << QString() << false << 1;
        QTest::newRow("open folder") << 1 << QStringLiteral("VIEW") << QStringLiteral("ビュー") << QString()
                                     << true << 2;
        QTest::newRow("open branch") << 3 << QStringLiteral("COLUMN") << QStringLiteral("フィールド")
                                     << QString() << true << 2;
        QTest::newRow("table") << 2 << QStringLiteral("TABLE") << QStringLiteral("EMP") << QString() << true
                               << 3;
        QTest::newRow("constraint index")
            << 2 << QStringLiteral("INDEX") << QStringLiteral("PK") << QStringLiteral("1") << false << 9;
        QTest::newRow("plain index") << 4 << QStringLiteral("INDEX") << QStringLiteral("IX") << QString()
                                     << false << 5;
        QTest::newRow("column") << 4 << QStringLiteral("COLUMN") << QStringLiteral("SAL") << QString()
                                << false << 8;
        QTest::newRow("invalid view")
            << 2 << QStringLiteral("VIEW") << QStringLiteral("V") << QStringLiteral("無効") << false << 4;
        QTest::newRow("cluster") << 2 << QStringLiteral("CLUSTER") << QStringLiteral("C") << QString()
                                 << false << 20;
        QTest::newRow("db link") << 2 << QStringLiteral("DB LINK") << QStringLiteral("L") << QString()
                                 << false << 15;
        QTest::newRow("unknown kind")
            << 2 << QStringLiteral("QUEUE") << QStringLiteral("Q") << QString() << false << -1;
    }

    void stateImages()
    {
        QFETCH(int, level);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, remarks1);
        QFETCH(bool, open);
        QFETCH(int, image);
        QCOMPARE(objtree::stateIndex(level, kind, name, remarks1, QStringLiteral("SCOTT"), open), image);
    }

    // The folders' fixed order and captions.
    void folderKinds()
    {
        QStringList captions;
        for (const objtree::Kind &k : objtree::folderKinds())
            captions << k.caption;
        QCOMPARE(captions,
                 QStringList({QStringLiteral("テーブル"), QStringLiteral("インデックス"),
                              QStringLiteral("順序"), QStringLiteral("ビュー"), QStringLiteral("シノニム"),
                              QStringLiteral("ファンクション"), QStringLiteral("プロシージャ"),
                              QStringLiteral("トリガー"), QStringLiteral("パッケージ"),
                              QStringLiteral("パッケージ本体"), QStringLiteral("VARRAY型"),
                              QStringLiteral("ネストしたテーブル型"), QStringLiteral("オブジェクト型"),
                              QStringLiteral("クラスタ"), QStringLiteral("データベースリンク")}));
        QCOMPARE(objtree::folderKindOrder(QStringLiteral("COLUMN")), -1);
    }

    void compareNameRows_data()
    {
        QTest::addColumn<QStringList>("a");
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<int>("sign");
        auto rows = [](const char *name, QStringList a, QStringList b, int sign) {
            QTest::newRow(name) << a << b << sign;
        };
        rows("katakana by CP932 bytes", {QStringLiteral("インデックス")}, {QStringLiteral("テーブル")}, -1);
        rows("upper case before lower case", {QStringLiteral("B")}, {QStringLiteral("a")}, -1);
        rows("prefix first", {QStringLiteral("A")}, {QStringLiteral("AB")}, -1);
        rows("ASCII before double-byte", {QStringLiteral("Z")}, {QStringLiteral("あ")}, -1);
        rows("tie by kind", {QStringLiteral("X"), QStringLiteral("TABLE")},
             {QStringLiteral("X"), QStringLiteral("INDEX")}, 1);
        rows("equal", {QStringLiteral("X"), QStringLiteral("VIEW")},
             {QStringLiteral("X"), QStringLiteral("VIEW")}, 0);
        rows("third text ignored", {QStringLiteral("X"), QStringLiteral("V"), QStringLiteral("1")},
             {QStringLiteral("X"), QStringLiteral("V"), QStringLiteral("2")}, 0);
    }

    void compareNameRows()
    {
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(int, sign);
        const int c = objtree::CompareNameRows(a, b);
        QCOMPARE((c > 0) - (c < 0), sign);
        const int back = objtree::CompareNameRows(b, a);
        QCOMPARE((back > 0) - (back < 0), -sign);
    }
};

QTEST_GUILESS_MAIN(TestObjectTreeRules)
#include "tst_objecttreerules.moc"
