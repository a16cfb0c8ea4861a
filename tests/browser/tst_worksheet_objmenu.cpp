// The main window's object and security commands follow the node a worksheet has in
// focus, as far as each command has an operation to run.

#include "../worksheet/WorksheetFixture.h"
#include "TreeNodes.h"
#include "browser/ObjMenuRule.h"

#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace worksheettest;

namespace {

// What the user sees of an item: a command, or a sub-menu's entry.
bool itemEnabled(const QString &name)
{
    if (QAction *a = fmSQLMain->command(name))
        return a->isEnabled();
    QMenu *menu = fmSQLMain->menu(name);
    return menu && menu->menuAction()->isEnabled();
}

bool itemEnabled(const char *name)
{
    return itemEnabled(QString::fromLatin1(name));
}

} // namespace

class TestWorksheetObjMenu : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    struct Nodes
    {
        QTreeWidgetItem *root = nullptr;
        QTreeWidgetItem *tableFolder = nullptr;
        QTreeWidgetItem *emp = nullptr;
        QTreeWidgetItem *column = nullptr;
    };

    // SCOTT's root with the TABLE folder, EMP and the column ENAME under EMP's
    // "フィールド" folder.
    Nodes buildNodes(TfmSQLChild *ws)
    {
        Nodes n;
        n.root = treenodes::emptiedRoot(ws, QStringLiteral("SCOTT"));
        if (!n.root)
            return n;
        n.tableFolder = treenodes::node(n.root, QStringLiteral("テーブル"), QStringLiteral("テーブル"),
                                        QStringLiteral("TABLE"));
        n.emp = treenodes::object(n.tableFolder, QStringLiteral("EMP"), QStringLiteral("TABLE"));
        QTreeWidgetItem *fields = treenodes::node(n.emp, QStringLiteral("フィールド"),
                                                  QStringLiteral("フィールド"), QStringLiteral("COLUMN"));
        n.column = treenodes::object(fields, QStringLiteral("ENAME"), QStringLiteral("COLUMN"));
        return n;
    }

private slots:
    void initTestCase()
    {
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        // dxTruncateTbl keeps no operation: it shows what the main window's own
        // check adds to the rule.
        standInHandlers({"dxEditTable", "dxDelTable", "dxNewTable", "dxCreateTable", "dxTableExport",
                         "dxTableImport", "dxNewUser", "dxLockOff", "dxLockOn", "dxPassInvalidity",
                         "dxEditUser"});
        QVERIFY(!fmSQLMain->hasCommandHandler(QStringLiteral("dxTruncateTbl")));
        m_sid = newDatabaseWithScott();
    }

    void cleanup() { closeCaseWorksheet(); }

    void cleanupTestCase() { releaseShell(); }

    // The rule's names are the main window's items.
    void everyNameIsAnItem()
    {
        for (const QString &name : ObjMenuRule::commandNames())
            QVERIFY2(fmSQLMain->command(name) || fmSQLMain->menu(name), qPrintable(name));
    }

    void followsTheFocus()
    {
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        const Nodes n = buildNodes(m_ws);
        QVERIFY(n.root);
        QTreeWidget *tree = m_ws->dxObjTree;

        tree->setCurrentItem(n.emp);
        QVERIFY(itemEnabled("dxObjTable"));
        QVERIFY(itemEnabled("dxDataManage"));
        QVERIFY(itemEnabled("dxEditTable"));
        QVERIFY(itemEnabled("dxDelTable"));
        QVERIFY(itemEnabled("dxTableImport"));
        QVERIFY(!itemEnabled("dxCreateTable"));
        // The rule enables it; without its operation it stays off.
        QVERIFY(!itemEnabled("dxTruncateTbl"));
        QVERIFY(!itemEnabled("dxObjView"));

        tree->setCurrentItem(n.column);
        for (const char *name : {"dxObjTable", "dxDataManage", "dxEditTable", "dxDelTable", "dxTableImport",
                                 "dxOpenAll", "dxObjIndex"})
            QVERIFY2(!itemEnabled(name), name);

        tree->setCurrentItem(n.tableFolder);
        QVERIFY(itemEnabled("dxNewTable"));
        QVERIFY(!itemEnabled("dxEditTable"));
        QVERIFY(!itemEnabled("dxDataManage"));

        tree->setCurrentItem(n.root);
        QVERIFY(itemEnabled("dxObjTable"));
        QVERIFY(itemEnabled("dxObjDbLink"));
        QVERIFY(itemEnabled("dxNewTable"));
        QVERIFY(itemEnabled("dxCreateTable"));
        QVERIFY(!itemEnabled("dxEditTable"));

        // The security page, its tree still empty: nothing of either menu.
        m_ws->pgcObject->setCurrentIndex(1);
        for (const char *name : {"dxUser", "dxNewUser", "dxObjTable", "dxNewTable", "dxCreateTable"})
            QVERIFY2(!itemEnabled(name), name);
        m_ws->pgcObject->setCurrentIndex(0);
        QVERIFY(itemEnabled("dxCreateTable"));
    }

    // The security tree's node kind and a user's account status decide there. The
    // security tree's own focus handling is not built yet: the test calls the
    // operation after each focus change, as that handling will.
    void securityNodes()
    {
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        QTreeWidget *tree = m_ws->dxSecurity;
        tree->clear();
        auto *root = new QTreeWidgetItem(tree, {QStringLiteral("セキュリティー")});
        auto *users = new QTreeWidgetItem(root, {QStringLiteral("ユーザー"), QStringLiteral("SCHEMA")});
        auto *locked = new QTreeWidgetItem(
            users, {QStringLiteral("ADAMS"), QStringLiteral("SCHEMA"), QStringLiteral("EXPIRED & LOCKED")});
        auto *open = new QTreeWidgetItem(
            users, {QStringLiteral("SCOTT"), QStringLiteral("SCHEMA"), QStringLiteral("OPEN")});
        m_ws->pgcObject->setCurrentIndex(1);

        tree->setCurrentItem(locked);
        m_ws->SetObjMenuEnabled();
        QVERIFY(itemEnabled("dxUser"));
        QVERIFY(itemEnabled("dxEditUser"));
        QVERIFY(itemEnabled("dxLockOff"));
        QVERIFY(!itemEnabled("dxLockOn"));
        QVERIFY(!itemEnabled("dxPassInvalidity"));
        QVERIFY(!itemEnabled("dxObjTable"));

        tree->setCurrentItem(open);
        m_ws->SetObjMenuEnabled();
        QVERIFY(!itemEnabled("dxLockOff"));
        QVERIFY(itemEnabled("dxLockOn"));
        QVERIFY(itemEnabled("dxPassInvalidity"));

        tree->setCurrentItem(root);
        m_ws->SetObjMenuEnabled();
        QVERIFY(itemEnabled("dxUser"));
        QVERIFY(itemEnabled("dxNewUser"));
        QVERIFY(!itemEnabled("dxEditUser"));
        tree->clear();
    }

    void readOnlyConnection()
    {
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"), true);
        QVERIFY(m_ws);
        const Nodes n = buildNodes(m_ws);
        QVERIFY(n.root);

        m_ws->dxObjTree->setCurrentItem(n.emp);
        QVERIFY(itemEnabled("dxTableExport"));
        QVERIFY(itemEnabled("dxOpenAll"));
        QVERIFY(itemEnabled("dxDataManage"));
        for (const char *name : {"dxTableImport", "dxEditTable", "dxDelTable", "dxNewTable"})
            QVERIFY2(!itemEnabled(name), name);

        m_ws->dxObjTree->setCurrentItem(n.root);
        QVERIFY(itemEnabled("dxObjTable"));
        QVERIFY(!itemEnabled("dxNewTable"));
        QVERIFY(!itemEnabled("dxCreateTable"));
    }
};

QTEST_MAIN(TestWorksheetObjMenu)
#include "tst_worksheet_objmenu.moc"
