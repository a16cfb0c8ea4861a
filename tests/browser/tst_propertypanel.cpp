// The property panel below the trees on the embedded engine: the sheets of a table,
// its columns and indexes, the object and kind lists with their sort, copy and
// double-click, the collapsed panel, the security sheets, and a view that fails.

#include "../worksheet/WorksheetFixture.h"

#include "browser/PropertyRules.h"
#include "dictionary/PropertyStatements.h"

#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

#include "TreeNodes.h"

using namespace worksheettest;
using treenodes::childNamed;
using treenodes::rootNamed;

namespace {

using Col = TfmSQLChild::ObjTreeColumn;

// Focuses a node along a path of names below a root, opening each on the way, as the
// user does; the panel then shows the node's view.
QTreeWidgetItem *focusPath(TfmSQLChild *ws, const QString &root, const QStringList &path)
{
    QTreeWidgetItem *node = rootNamed(ws, root);
    for (const QString &name : path) {
        if (!node)
            return nullptr;
        node->setExpanded(true);
        node = childNamed(node, name);
    }
    if (node)
        ws->dxObjTree->setCurrentItem(node);
    return node;
}

// The panel's rows as the user reads them: the texts of the visible columns.
QList<QStringList> panelRows(TfmSQLChild *ws)
{
    QList<QStringList> rows;
    for (int i = 0; i < ws->dxObjProperty->topLevelItemCount(); ++i) {
        QStringList row;
        for (int c = 0; c < 5; ++c)
            if (!ws->dxObjProperty->isColumnHidden(c))
                row << ws->dxObjProperty->topLevelItem(i)->text(c);
        rows << row;
    }
    return rows;
}

QStringList column(TfmSQLChild *ws, int c)
{
    QStringList texts;
    for (int i = 0; i < ws->dxObjProperty->topLevelItemCount(); ++i)
        texts << ws->dxObjProperty->topLevelItem(i)->text(c);
    return texts;
}

QStringList headers(TfmSQLChild *ws)
{
    QStringList captions;
    for (int c = 0; c < 5; ++c)
        if (!ws->dxObjProperty->isColumnHidden(c))
            captions << ws->dxObjProperty->headerItem()->text(c);
    return captions;
}

// The value beside a label of a sheet; "<none>" without the row.
QString sheetValue(TfmSQLChild *ws, const QString &label)
{
    for (int i = 0; i < ws->dxObjProperty->topLevelItemCount(); ++i)
        if (ws->dxObjProperty->topLevelItem(i)->text(0) == label)
            return ws->dxObjProperty->topLevelItem(i)->text(1);
    return QStringLiteral("<none>");
}

void clickHeader(TfmSQLChild *ws, int section)
{
    QHeaderView *header = ws->dxObjProperty->header();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

QPoint rowCentre(TfmSQLChild *ws, int row)
{
    QTreeWidgetItem *item = ws->dxObjProperty->topLevelItem(row);
    ws->dxObjProperty->scrollToItem(item);
    return ws->dxObjProperty->visualItemRect(item).center();
}

void clickRow(TfmSQLChild *ws, int row)
{
    QTest::mouseClick(ws->dxObjProperty->viewport(), Qt::LeftButton, {}, rowCentre(ws, row));
}

void doubleClickRow(TfmSQLChild *ws, int row)
{
    const QPoint at = rowCentre(ws, row);
    QTest::mouseClick(ws->dxObjProperty->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(ws->dxObjProperty->viewport(), Qt::LeftButton, {}, at);
}

QString copyPanel(TfmSQLChild *ws)
{
    QGuiApplication::clipboard()->clear();
    ws->dxObjProperty->setFocus();
    QTest::keyClick(ws->dxObjProperty, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

QString hintAt(TfmSQLChild *ws, const QPoint &pos)
{
    QHelpEvent help(QEvent::ToolTip, pos, ws->dxObjProperty->viewport()->mapToGlobal(pos));
    QCoreApplication::sendEvent(ws->dxObjProperty->viewport(), &help);
    return ws->dxObjProperty->toolTip();
}

// The dictionary field names of a query, in result order.
QStringList fieldNames(OraSession &s, const QString &sql)
{
    OraQuery q(&s);
    q.setSql(sql);
    q.open();
    QStringList names;
    for (const OraField &f : q.fields())
        names << f.name;
    return names;
}

} // namespace

class TestPropertyPanel : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    TfmSQLChild *openAs(const QString &user, const QString &password)
    {
        m_ws = openWorksheet(m_sid, user, password);
        return m_ws;
    }
    TfmSQLChild *openSystem() { return openAs(QStringLiteral("system"), QStringLiteral("manager")); }

    // Puts a node under the security tree's root and folder of its kind and focuses
    // it with the security page shown.
    void focusSecurityNode(TfmSQLChild *ws, int level, const QString &name, const QString &kind)
    {
        ws->pgcObject->setCurrentWidget(ws->tabSecurity);
        auto *root = new QTreeWidgetItem(ws->dxSecurity, {QStringLiteral("PANELDB"), QString(), QString()});
        QTreeWidgetItem *node = root;
        if (level >= 1)
            node = new QTreeWidgetItem(root, {QStringLiteral("フォルダ"), kind, QString()});
        if (level >= 2)
            node = new QTreeWidgetItem(node, {name, kind, QString()});
        if (level >= 3)
            node = new QTreeWidgetItem(node,
                                       {QStringLiteral("ロールが付与されているユーザー"), kind, QString()});
        ws->dxSecurity->setCurrentItem(node);
        ws->ShowObjProperty();
    }

private slots:
    void initTestCase()
    {
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const char *sql : {
                 "CREATE USER panelu IDENTIFIED BY panelu",
                 "GRANT CONNECT, RESOURCE TO panelu",
                 "CREATE TABLE panelu.EMP (EMPNO NUMBER(4) NOT NULL, N NUMBER, D DATE, "
                 "S VARCHAR2(10) DEFAULT 'A'  , CONSTRAINT EMP_PK PRIMARY KEY (EMPNO))",
                 "INSERT INTO panelu.EMP (EMPNO) VALUES (1)",
                 "INSERT INTO panelu.EMP (EMPNO) VALUES (2)",
                 "INSERT INTO panelu.EMP (EMPNO) VALUES (3)",
                 "CREATE USER otheru IDENTIFIED BY otheru",
                 "GRANT CONNECT, RESOURCE TO otheru",
                 "CREATE INDEX otheru.EMP_N_IX ON panelu.EMP (N)",
                 // Three objects and two database links; a table and an index share a name.
                 "CREATE USER obju IDENTIFIED BY obju",
                 "GRANT CONNECT, RESOURCE, CREATE DATABASE LINK TO obju",
                 "CREATE TABLE obju.EMP (N NUMBER)",
                 "CREATE INDEX obju.EMP ON obju.EMP (N)",
                 "CREATE SEQUENCE obju.S1",
                 // Sees EMP through an INSERT grant only.
                 "CREATE USER insu IDENTIFIED BY insu",
                 "GRANT CONNECT TO insu",
                 "GRANT INSERT ON panelu.EMP TO insu",
                 "CREATE PROFILE PANEL_PROF LIMIT PRIVATE_SGA 15728640 SESSIONS_PER_USER 3",
                 "CREATE ROLE PANEL_GLOBAL IDENTIFIED GLOBALLY",
                 "CREATE ROLE PANEL_PLAIN",
             })
            m_system->executeDirect(QString::fromLatin1(sql));
        m_system->commit();
        auto obju = session(m_sid, QStringLiteral("obju"), QStringLiteral("obju"));
        obju->executeDirect(
            QStringLiteral("CREATE DATABASE LINK L1 CONNECT TO SCOTT IDENTIFIED BY tiger USING 'SVC1'"));
        obju->executeDirect(
            QStringLiteral("CREATE DATABASE LINK L2 CONNECT TO ADAMS IDENTIFIED BY wood USING 'SVC2'"));
    }

    void init()
    {
        m_boxes.clear();
        // As after program start.
        propview::PropertySortDirections = QList<int>(5, 0);
    }
    void cleanup() { closeCaseWorksheet(); }
    void cleanupTestCase() { releaseShell(); }

    // ---- sheets ----

    void tableSheet()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        QStringList sent;
        connect(ws->DictQuery, &OraQuery::executed, this, [&] { sent << ws->DictQuery->sql(); });
        QVERIFY(focusPath(ws, QStringLiteral("PANELU"), {QStringLiteral("テーブル"), QStringLiteral("EMP")}));
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QVERIFY(sent.contains(dict::propertyRecordCount(QStringLiteral("PANELU"), QStringLiteral("EMP"))));

        QCOMPARE(ws->GroupBox1->title(), QStringLiteral(" プロパティ "));
        QCOMPARE(headers(ws), QStringList({QStringLiteral("名前"), QStringLiteral("値")}));
        QVERIFY(ws->sbObjProperty->isHidden());
        QCOMPARE(panelRows(ws).value(0), QStringList({QStringLiteral("レコード件数"), QStringLiteral("3")}));

        // Then every column of the dictionary row, in the view's order, each under its
        // label or its own name.
        const QString dictRow =
            QStringLiteral("SELECT * FROM DBA_TABLES WHERE OWNER = 'PANELU' AND TABLE_NAME = 'EMP'");
        const QStringList fields = fieldNames(*m_system, dictRow);
        QStringList labels;
        for (const QString &field : fields)
            labels << propview::objectSheetLabel(QStringLiteral("TABLE"), field);
        QCOMPARE(column(ws, 0).mid(1), labels);
        QCOMPARE(sheetValue(ws, QStringLiteral("テーブル名")), QStringLiteral("EMP"));
        QCOMPARE(sheetValue(ws, QStringLiteral("オーナー")), QStringLiteral("PANELU"));

        // Copy: no header, label and value per line.
        const QString copied = copyPanel(ws);
        QVERIFY(copied.startsWith(QStringLiteral("レコード件数\t3\r\nオーナー\tPANELU\r\n")));
        QCOMPARE(copied.count(QStringLiteral("\r\n")), fields.size() + 1);

        // The count runs again at every focus of the table.
        sent.clear();
        QTreeWidgetItem *emp = ws->dxObjTree->currentItem();
        ws->dxObjTree->setCurrentItem(emp->parent());
        m_system->executeDirect(QStringLiteral("INSERT INTO panelu.EMP (EMPNO) VALUES (4)"));
        m_system->commit();
        ws->dxObjTree->setCurrentItem(emp);
        QCOMPARE(sheetValue(ws, QStringLiteral("レコード件数")), QStringLiteral("4"));
        m_system->executeDirect(QStringLiteral("DELETE FROM panelu.EMP WHERE EMPNO = 4"));
        m_system->commit();
    }

    void columnSheet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("row");
        QTest::newRow("number without precision")
            << QStringLiteral("N")
            << QStringList({QStringLiteral("NUMBER"), QStringLiteral("0"), QStringLiteral("0"), QString(),
                            QString()});
        QTest::newRow("number(4) not null")
            << QStringLiteral("EMPNO")
            << QStringList({QStringLiteral("NUMBER"), QStringLiteral("4"), QStringLiteral("0"),
                            QStringLiteral("NOT NULL"), QString()});
        QTest::newRow("date") << QStringLiteral("D")
                              << QStringList({QStringLiteral("DATE"), QStringLiteral("7"), QString(),
                                              QString(), QString()});
        QTest::newRow("default with trailing blanks")
            << QStringLiteral("S")
            << QStringList({QStringLiteral("VARCHAR2"), QStringLiteral("10"), QString(), QString(),
                            QStringLiteral("'A'  ")});
    }

    void columnSheet()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, row);
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        QVERIFY(focusPath(
            ws, QStringLiteral("PANELU"),
            {QStringLiteral("テーブル"), QStringLiteral("EMP"), QStringLiteral("フィールド"), name}));
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QCOMPARE(headers(ws),
                 QStringList({QStringLiteral("データ型"), QStringLiteral("サイズ"), QStringLiteral("少数"),
                              QStringLiteral("Not Null"), QStringLiteral("デフォルト値")}));
        QCOMPARE(panelRows(ws), QList<QStringList>({row}));
    }

    void tableBranches()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        // The columns in column order, counted like any list.
        QVERIFY(focusPath(ws, QStringLiteral("PANELU"),
                          {QStringLiteral("テーブル"), QStringLiteral("EMP"), QStringLiteral("フィールド")}));
        QCOMPARE(ws->GroupBox1->title(), QStringLiteral(" プロパティ "));
        QCOMPARE(headers(ws), QStringList({QStringLiteral("フィールド名")}));
        QCOMPARE(column(ws, 0), QStringList({QStringLiteral("EMPNO"), QStringLiteral("N"),
                                             QStringLiteral("D"), QStringLiteral("S")}));
        QVERIFY(!ws->sbObjProperty->isHidden());
        QCOMPARE(ws->sbObjProperty->text(), QStringLiteral("4 オブジェクト"));
        QCOMPARE(copyPanel(ws), QStringLiteral("フィールド名\r\nEMPNO\r\nN\r\nD\r\nS\r\n"));

        // The indexes on the table, whoever owns them; one of another owner is read
        // by its own owner.
        QTreeWidgetItem *indexes =
            focusPath(ws, QStringLiteral("PANELU"),
                      {QStringLiteral("テーブル"), QStringLiteral("EMP"), QStringLiteral("インデックス")});
        QVERIFY(indexes);
        QCOMPARE(headers(ws), QStringList({QStringLiteral("インデックス名")}));
        QCOMPARE(column(ws, 0), QStringList({QStringLiteral("EMP_N_IX"), QStringLiteral("EMP_PK")}));
        QCOMPARE(ws->sbObjProperty->text(), QStringLiteral("2 オブジェクト"));
        indexes->setExpanded(true);
        ws->dxObjTree->setCurrentItem(childNamed(indexes, QStringLiteral("EMP_N_IX")));
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QCOMPARE(sheetValue(ws, QStringLiteral("オーナー")), QStringLiteral("OTHERU"));
        QCOMPARE(sheetValue(ws, QStringLiteral("インデックス名")), QStringLiteral("EMP_N_IX"));
        QCOMPARE(sheetValue(ws, QStringLiteral("対象オブジェクトオーナー")), QStringLiteral("PANELU"));
        QVERIFY(ws->sbObjProperty->isHidden());
    }

    // A table seen through an INSERT grant only: the count is refused, the engine's
    // message is shown once, and the panel stays usable.
    void refusedCountLeavesPanelUsable()
    {
        TfmSQLChild *ws = openAs(QStringLiteral("insu"), QStringLiteral("insu"));
        QVERIFY(ws);
        QTreeWidgetItem *root = treenodes::emptiedRoot(ws, QStringLiteral("PANELU"));
        QVERIFY(root);
        QTreeWidgetItem *folder = treenodes::node(root, QStringLiteral("テーブル"),
                                                  QStringLiteral("テーブル"), QStringLiteral("TABLE"));
        QTreeWidgetItem *emp = treenodes::object(folder, QStringLiteral("EMP"), QStringLiteral("TABLE"));
        root->setExpanded(true);
        ws->dxObjTree->setCurrentItem(folder);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));

        ws->dxObjTree->setCurrentItem(emp);
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().contains(QStringLiteral("ORA-")), qPrintable(m_boxes.first()));
        QCOMPARE(ws->dxObjProperty->topLevelItemCount(), 0);
        QVERIFY(ws->dxObjProperty->updatesEnabled());
        QVERIFY(!QApplication::overrideCursor());

        // The next focus fills the panel again.
        ws->dxObjTree->setCurrentItem(folder);
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(ws->GroupBox1->title(), QStringLiteral(" テーブル一覧 "));
        QVERIFY(!QApplication::overrideCursor());
    }

    // ---- lists ----

    void objectList()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        QVERIFY(focusPath(ws, QStringLiteral("OBJU"), {}));
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QCOMPARE(ws->GroupBox1->title(), QStringLiteral(" オブジェクト一覧 "));
        QCOMPARE(headers(ws),
                 QStringList({QStringLiteral("オブジェクト名"), QStringLiteral("オブジェクト型")}));
        // The index of a name before its table, by the bytes of the kind captions.
        QCOMPARE(panelRows(ws),
                 QList<QStringList>({{QStringLiteral("EMP"), QStringLiteral("インデックス")},
                                     {QStringLiteral("EMP"), QStringLiteral("テーブル")},
                                     {QStringLiteral("L1"), QStringLiteral("データベースリンク")},
                                     {QStringLiteral("L2"), QStringLiteral("データベースリンク")},
                                     {QStringLiteral("S1"), QStringLiteral("順序")}}));
        QCOMPARE(ws->sbObjProperty->text(), QStringLiteral("5 オブジェクト"));
        QVERIFY(!ws->sbObjProperty->isHidden());
        // Every row keeps the number it arrived with, hidden in the fifth column.
        QVERIFY(ws->dxObjProperty->isColumnHidden(4));
        QStringList numbers = column(ws, 4);
        numbers.sort();
        QCOMPARE(numbers, QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(hintAt(ws, rowCentre(ws, 2)),
                 QStringLiteral("オブジェクト名：L1\nオブジェクト型：データベースリンク"));
        QCOMPARE(hintAt(ws, QPoint(5, ws->dxObjProperty->viewport()->height() - 2)), QString());
    }

    void kindLists_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("links") << QStringLiteral("データベースリンク")
                               << QStringLiteral(" データベースリンク一覧 ")
                               << QList<QStringList>({{"L1", "SCOTT", "SVC1"}, {"L2", "ADAMS", "SVC2"}});
        QTest::newRow("tables") << QStringLiteral("テーブル") << QStringLiteral(" テーブル一覧 ")
                                << QList<QStringList>({{"EMP", "USERS"}});
        QTest::newRow("indexes") << QStringLiteral("インデックス") << QStringLiteral(" インデックス一覧 ")
                                 << QList<QStringList>({{"EMP", "OBJU", "EMP"}});
    }

    void kindLists()
    {
        QFETCH(QString, folder);
        QFETCH(QString, caption);
        QFETCH(QList<QStringList>, rows);
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        QVERIFY(focusPath(ws, QStringLiteral("OBJU"), {folder}));
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QCOMPARE(ws->GroupBox1->title(), caption);
        QList<QStringList> shown = panelRows(ws);
        if (folder == QLatin1String("テーブル")) // the tablespace is the engine's to name
            for (QStringList &row : shown)
                row[1] = row[1].isEmpty() ? QString() : QStringLiteral("USERS");
        QCOMPARE(shown, rows);
        QCOMPARE(ws->sbObjProperty->text(), propview::listCountText(rows.size()));
    }

    void linkListCopy()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        QVERIFY(focusPath(ws, QStringLiteral("OBJU"), {QStringLiteral("データベースリンク")}));
        QCOMPARE(copyPanel(ws), QStringLiteral("データベースリンク名\tユーザー名\tサービス名\t\r\n"
                                               "L1\tSCOTT\tSVC1\r\nL2\tADAMS\tSVC2\r\n"));
    }

    // After program start two clicks sort descending, then ascending, keeping the
    // focused row; the directions are the program's, so the next click in another
    // worksheet sorts descending again.
    void sortIsSharedAcrossWorksheets()
    {
        TfmSQLChild *first = openSystem();
        QVERIFY(first);
        QVERIFY(focusPath(first, QStringLiteral("OBJU"), {}));
        clickRow(first, 2);
        QCOMPARE(first->dxObjProperty->currentItem()->text(0), QStringLiteral("L1"));
        const QString focusedNumber = first->dxObjProperty->currentItem()->text(4);

        clickHeader(first, 0);
        QCOMPARE(column(first, 0), QStringList({"S1", "L2", "L1", "EMP", "EMP"}));
        QCOMPARE(first->dxObjProperty->currentItem()->text(0), QStringLiteral("L1"));
        QCOMPARE(first->dxObjProperty->currentItem()->text(4), focusedNumber);
        clickHeader(first, 0);
        QCOMPARE(column(first, 0), QStringList({"EMP", "EMP", "L1", "L2", "S1"}));
        QCOMPARE(first->dxObjProperty->currentItem()->text(0), QStringLiteral("L1"));

        QPointer<TfmSQLChild> keep = first;
        m_ws = nullptr;
        TfmSQLChild *second = openSystem();
        QVERIFY(second);
        QVERIFY(focusPath(second, QStringLiteral("OBJU"), {}));
        clickHeader(second, 0);
        QCOMPARE(column(second, 0), QStringList({"S1", "L2", "L1", "EMP", "EMP"}));
        // The kind column has a flag of its own.
        clickHeader(second, 1);
        QCOMPARE(column(second, 1).first(), QStringLiteral("順序"));
        if (keep)
            closeWorksheet(keep);
    }

    void sortActsOnListsOfTheObjectPageOnly()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        QVERIFY(focusPath(ws, QStringLiteral("PANELU"), {QStringLiteral("テーブル"), QStringLiteral("EMP")}));
        const QList<QStringList> sheet = panelRows(ws);
        clickHeader(ws, 0);
        QCOMPARE(panelRows(ws), sheet);
        QCOMPARE(propview::PropertySortDirections, QList<int>(5, 0));

        QVERIFY(focusPath(ws, QStringLiteral("OBJU"), {}));
        focusSecurityNode(ws, 1, QString(), QStringLiteral("ROLE"));
        const QList<QStringList> roles = panelRows(ws);
        QVERIFY(!roles.isEmpty());
        clickHeader(ws, 0);
        QCOMPARE(panelRows(ws), roles);
        QCOMPARE(propview::PropertySortDirections, QList<int>(5, 0));
    }

    void doubleClickFindsTheObject_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("label");
        QTest::newRow("kind list") << QStringList{QStringLiteral("順序")} << QStringLiteral("S1")
                                   << QStringLiteral("順序") << QStringLiteral("順序名");
        QTest::newRow("object list") << QStringList{} << QStringLiteral("EMP")
                                     << QStringLiteral("インデックス") << QStringLiteral("インデックス名");
    }

    void doubleClickFindsTheObject()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, rowName);
        QFETCH(QString, folder);
        QFETCH(QString, label);
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        QVERIFY(focusPath(ws, QStringLiteral("OBJU"), path));
        int row = column(ws, 0).indexOf(rowName);
        QVERIFY(row >= 0);
        doubleClickRow(ws, row);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QVERIFY(ws->ObjectFound);
        QTreeWidgetItem *node = ws->dxObjTree->currentItem();
        QVERIFY(node);
        QCOMPARE(node->text(Col::dxObjName), rowName);
        QCOMPARE(node->parent()->text(Col::dxObjName), folder);
        QCOMPARE(node->parent()->parent()->text(Col::dxObjName), QStringLiteral("OBJU"));
        QCOMPARE(ws->GroupBox1->title(), QStringLiteral(" プロパティ "));
        QCOMPARE(sheetValue(ws, label), rowName);
    }

    void doubleClickOnAMissingObject()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        m_system->executeDirect(QStringLiteral("CREATE SEQUENCE obju.S_GONE"));
        QVERIFY(focusPath(ws, QStringLiteral("OBJU"), {QStringLiteral("順序")}));
        const int row = column(ws, 0).indexOf(QStringLiteral("S_GONE"));
        QVERIFY(row >= 0);
        m_system->executeDirect(QStringLiteral("DROP SEQUENCE obju.S_GONE"));
        doubleClickRow(ws, row);
        QVERIFY(!ws->ObjectFound);
        QCOMPARE(ws->dxObjTree->currentItem(), rootNamed(ws, QStringLiteral("OBJU")));
        QVERIFY(childNamed(rootNamed(ws, QStringLiteral("OBJU")), QStringLiteral("順序"))->isExpanded());
    }

    // ---- the collapsed panel ----

    void collapsedPanelReadsNothing()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        QTreeWidgetItem *root = focusPath(ws, QStringLiteral("OBJU"), {});
        QVERIFY(root);
        root->setExpanded(true);
        QTreeWidgetItem *sequences = childNamed(root, QStringLiteral("順序"));
        QVERIFY(sequences);
        const QList<QStringList> objects = panelRows(ws);

        // Drag the handle down to the bottom: the panel closes.
        QSplitter *splitter = ws->splObjProperty;
        auto drag = [&](int dy) {
            QWidget *handle = splitter->handle(1);
            const QPoint from = handle->rect().center();
            QTest::mousePress(handle, Qt::LeftButton, {}, from);
            QTest::mouseMove(handle, from + QPoint(0, dy));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(0, dy));
        };
        drag(splitter->height());
        QCOMPARE(splitter->sizes().value(1), 0);

        QStringList sent;
        connect(ws->DictQuery, &OraQuery::executed, this, [&] { sent << ws->DictQuery->sql(); });
        ws->dxObjTree->setCurrentItem(sequences);
        QCOMPARE(sent, QStringList());
        QCOMPARE(panelRows(ws), objects);

        // Opening it again fills it for the focused node.
        drag(-300);
        QVERIFY(splitter->sizes().value(1) > 0);
        QCOMPARE(ws->GroupBox1->title(), QStringLiteral(" 順序一覧 "));
        QCOMPARE(column(ws, 0), QStringList({"S1"}));
        QVERIFY(!sent.isEmpty());
    }

    // ---- the security page ----

    void securitySheets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::newRow("profile sga in thousands")
            << QStringLiteral("PROFILE") << QStringLiteral("PANEL_PROF")
            << QStringLiteral("プライベートSGA（KB）") << QStringLiteral("15728");
        QTest::newRow("profile set limit")
            << QStringLiteral("PROFILE") << QStringLiteral("PANEL_PROF")
            << QStringLiteral("同時セッション数（ユーザー）") << QStringLiteral("3");
        QTest::newRow("profile limit left to the default")
            << QStringLiteral("PROFILE") << QStringLiteral("PANEL_PROF") << QStringLiteral("接続時間（分）")
            << QStringLiteral("DEFAULT");
        QTest::newRow("profile name") << QStringLiteral("PROFILE") << QStringLiteral("PANEL_PROF")
                                      << QStringLiteral("プロファイル名") << QStringLiteral("PANEL_PROF");
        QTest::newRow("role identified globally")
            << QStringLiteral("ROLE") << QStringLiteral("PANEL_GLOBAL") << QStringLiteral("パスワード要求")
            << QStringLiteral("グローバルに識別");
        QTest::newRow("role without password")
            << QStringLiteral("ROLE") << QStringLiteral("PANEL_PLAIN") << QStringLiteral("パスワード要求")
            << QStringLiteral("認証なし");
        QTest::newRow("role name") << QStringLiteral("ROLE") << QStringLiteral("PANEL_PLAIN")
                                   << QStringLiteral("ロール名") << QStringLiteral("PANEL_PLAIN");
        // The verifier of a password user is never shown.
        QTest::newRow("user password")
            << QStringLiteral("SCHEMA") << QStringLiteral("PANELU")
            << QStringLiteral("暗号化されたパスワード") << QStringLiteral("********");
        QTest::newRow("user name") << QStringLiteral("SCHEMA") << QStringLiteral("PANELU")
                                   << QStringLiteral("名前") << QStringLiteral("PANELU");
        QTest::newRow("user profile") << QStringLiteral("SCHEMA") << QStringLiteral("PANELU")
                                      << QStringLiteral("プロファイル") << QStringLiteral("DEFAULT");
    }

    void securitySheets()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, value);
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        focusSecurityNode(ws, 2, name, kind);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QCOMPARE(ws->GroupBox1->title(), QStringLiteral(" プロパティ "));
        QCOMPARE(headers(ws), QStringList({QStringLiteral("名前"), QStringLiteral("値")}));
        QCOMPARE(sheetValue(ws, label), value);
        QVERIFY(ws->sbObjProperty->isHidden());
        // The copy carries what the sheet shows.
        QVERIFY(copyPanel(ws).contains(label + u'\t' + value + QStringLiteral("\r\n")));
    }

    void userSheetShowsEveryColumn()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        focusSecurityNode(ws, 2, QStringLiteral("PANELU"), QStringLiteral("SCHEMA"));
        const QStringList fields =
            fieldNames(*m_system, QStringLiteral("SELECT * FROM DBA_USERS WHERE USERNAME = 'PANELU'"));
        QStringList labels;
        for (const QString &field : fields)
            labels << propview::userSheetLabel(field, true);
        QCOMPARE(column(ws, 0), labels);
        // Nothing of the stored verifier reaches the sheet or the clipboard.
        const QString verifier =
            scalar(*m_system, QStringLiteral("SELECT PASSWORD FROM DBA_USERS WHERE USERNAME = 'PANELU'"));
        QVERIFY(!verifier.isEmpty());
        QVERIFY(!column(ws, 1).contains(verifier));
        QVERIFY(!copyPanel(ws).contains(verifier));
    }

    void securityLists_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");
        QTest::newRow("overview") << "system" << 0 << ""
                                  << " オブジェクト一覧 "
                                  << "PANEL_GLOBAL\tロール"
                                  << "PUBLIC\tユーザー";
        QTest::newRow("overview without DBA_ views: users only") << "insu" << 0 << ""
                                                                 << " オブジェクト一覧 "
                                                                 << "PANELU\tユーザー"
                                                                 << "PANEL_GLOBAL";
        QTest::newRow("users") << "system" << 1 << "SCHEMA"
                               << " ユーザー一覧 "
                               << "ユーザー名\r\n"
                               << "PANEL_PROF";
        QTest::newRow("users through ALL_USERS") << "insu" << 1 << "SCHEMA"
                                                 << " ユーザー一覧 "
                                                 << "OBJU\r\n"
                                                 << "PANEL_PROF";
        QTest::newRow("roles") << "system" << 1 << "ROLE"
                               << " ロール一覧 "
                               << "ロール名\r\n"
                               << "PANELU";
        QTest::newRow("profiles") << "system" << 1 << "PROFILE"
                                  << " プロファイル一覧 "
                                  << "PANEL_PROF\r\n"
                                  << "PANELU";
    }

    void securityLists()
    {
        QFETCH(QString, user);
        QFETCH(int, level);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        TfmSQLChild *ws = openAs(user, user == QLatin1String("system") ? QStringLiteral("manager") : user);
        QVERIFY(ws);
        focusSecurityNode(ws, level, QString(), kind);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QCOMPARE(ws->GroupBox1->title(), caption);
        const QString copied = copyPanel(ws);
        QVERIFY2(copied.contains(present), qPrintable(copied));
        QVERIFY2(!copied.contains(absent), qPrintable(copied));
        QCOMPARE(ws->sbObjProperty->text(), propview::listCountText(ws->dxObjProperty->topLevelItemCount()));
    }

    // Switching to the security page the panel shows nothing of the object tree's node
    // left behind until a security node has the focus.
    void securityPageDescribesItself()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        QVERIFY(focusPath(ws, QStringLiteral("OBJU"), {}));
        QVERIFY(panelRows(ws).contains(QStringList({QStringLiteral("S1"), QStringLiteral("順序")})));
        ws->pgcObject->setCurrentWidget(ws->tabSecurity);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QVERIFY(!ws->dxSecurity->currentItem());
        QCOMPARE(panelRows(ws), QList<QStringList>());
        QCOMPARE(ws->GroupBox1->title(), QStringLiteral(" プロパティ "));
        QVERIFY(ws->sbObjProperty->isHidden());
    }

    // Below a role's folders the panel keeps its view.
    void securityLevelThreeKeepsThePanel()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        focusSecurityNode(ws, 2, QStringLiteral("PANEL_PLAIN"), QStringLiteral("ROLE"));
        const QList<QStringList> sheet = panelRows(ws);
        QStringList sent;
        connect(ws->DictQuery, &OraQuery::executed, this, [&] { sent << ws->DictQuery->sql(); });
        focusSecurityNode(ws, 3, QStringLiteral("PANEL_PLAIN"), QStringLiteral("ROLE"));
        QCOMPARE(panelRows(ws), sheet);
        QCOMPARE(sent, QStringList());
    }

    // ---- screenshot ----

    void screenshot()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        QVERIFY(focusPath(ws, QStringLiteral("PANELU"), {QStringLiteral("テーブル"), QStringLiteral("EMP")}));
        QVERIFY(sheetValue(ws, QStringLiteral("レコード件数")) == QLatin1String("3"));
        // Maximised, with the left pane wide enough for labels and values.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(ws->parentWidget()))
            frame->showMaximized();
        ws->splSQL->setSizes({420, ws->splSQL->width() - 420});
        ws->ShowObjProperty();
        QCoreApplication::processEvents();
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/screenshots");
        QVERIFY(QDir().mkpath(folder));
        const QImage image = fmSQLMain->grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(folder + QStringLiteral("/worksheet_table_property_sheet.png")));
    }
};

QTEST_MAIN(TestPropertyPanel)
#include "tst_propertypanel.moc"
