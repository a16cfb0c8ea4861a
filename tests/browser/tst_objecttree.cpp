// The object tree on the embedded engine: what each opening reads and shows, the
// images and colours, what double-clicks, keys, right clicks and the resting pointer
// do, and the refresh and sort that the designers call after a save.

#include "../worksheet/WorksheetFixture.h"
#include "TreeNodes.h"

#include "dictionary/DictStatements.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QHelpEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace worksheettest;
using treenodes::childNamed;
using treenodes::childNames;
using treenodes::rootNamed;

namespace {

using Col = TfmSQLChild::ObjTreeColumn;

// Opens a node as the user does and returns it.
QTreeWidgetItem *opened(QTreeWidgetItem *node)
{
    // Expanding emits the tree's expansion signal at once, so the children are loaded before this
    // returns. A null node passes through untouched and comes back as null, which leaves the check
    // to the caller.
    if (node)
        node->setExpanded(true);
    return node;
}

// A node along a path of names below a root, each opened on the way.
QTreeWidgetItem *openPath(TfmSQLChild *ws, const QString &root, const QStringList &path)
{
    // The last node of the path is opened too, not just the ones above it: {テーブル, EMP} expands the
    // root, the folder and EMP, and returns EMP. An empty path returns the opened root.
    QTreeWidgetItem *node = opened(rootNamed(ws, root));
    for (const QString &name : path)
        node = opened(childNamed(node, name));
    return node;
}

QPoint centreOf(TfmSQLChild *ws, QTreeWidgetItem *node)
{
    // The scroll has to come first: visualItemRect gives a usable rectangle for a row that is laid
    // out in view. The result is in viewport coordinates, which is why the mouse events built from
    // it go to the viewport and not to the tree.
    ws->dxObjTree->scrollToItem(node);
    return ws->dxObjTree->visualItemRect(node).center();
}

// A double-click as the user makes it: a click, then the second press.
void doubleClick(TfmSQLChild *ws, QTreeWidgetItem *node)
{
    const QPoint at = centreOf(ws, node);
    // Both events use the one position taken beforehand, so the row must not move between them.
    // The first click also makes the node current, as it would for a user.
    QTest::mouseClick(ws->dxObjTree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(ws->dxObjTree->viewport(), Qt::LeftButton, {}, at);
}

// Pixels of the row of node in a grab of the tree that pass the test.
int pixelsOfRow(TfmSQLChild *ws, QTreeWidgetItem *node, const std::function<bool(QColor)> &test)
{
    ws->dxObjTree->scrollToItem(node);
    const QImage image = ws->dxObjTree->viewport()->grab().toImage();
    // Clipping to the image keeps pixelColor within bounds when the row is partly outside the
    // viewport.
    const QRect rect = ws->dxObjTree->visualItemRect(node).intersected(image.rect());
    int n = 0;
    // QRect's bottom and right are the last pixels inside, hence the <=. If the row lies wholly
    // outside the grab, the intersection is empty, bottom is less than top, and the count is 0.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// The captions of the folders that TREEU and PLAINU must show, in the order the tree lists them.
// The index kind is there because of EMP's primary key and EMP_DEPT_IX.
const QStringList kOwnKinds = {QStringLiteral("テーブル"), QStringLiteral("インデックス"),
                               QStringLiteral("順序"), QStringLiteral("ビュー")};

} // namespace

// One test object and one database serve all the cases, while each case opens its own worksheet.
// Several cases compare the exact list of objects in a schema, so a case that adds an object to
// TREEU or REFU must drop it again, or a later case fails. Where a check could return before the
// drop, a scope guard does it. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestObjectTree : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    // The user is given in upper case, as the tree names its roots; its lower-case form is the
    // password that initTestCase gave the account, so TREEU logs in with treeu.
    TfmSQLChild *open(const QString &user)
    {
        m_ws = openWorksheet(m_sid, user, user.toLower());
        return m_ws;
    }

private slots:
    void initTestCase()
    {
        // Recording starts before the shell and the worksheets exist, so that a message box lands
        // in m_boxes, where the cases can count it, instead of waiting for an answer.
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        m_sid = newSid();
        // This session stays open beside the worksheet's own. The cases change the schemas through
        // it, so the tree has to learn of a change by reading the dictionary.
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        // TREEU reads the DBA_ views, PLAINU only the ALL_ views; both own the same.
        for (const char *user : {"treeu", "plainu"}) {
            const QString u = QString::fromLatin1(user);
            // The order matters: the user comes before its grants, and EMP before its index and
            // view. GONE exists just long enough for V2 to be created on it, and dropping it
            // leaves V2 invalid. "Amount" is quoted to keep its mixed case, which columnInsertion
            // needs.
            for (const QString &sql : {
                     QStringLiteral("CREATE USER %1 IDENTIFIED BY %1"),
                     QStringLiteral("GRANT CONNECT, RESOURCE TO %1"),
                     QStringLiteral(
                         "CREATE TABLE %1.EMP (EMPNO NUMBER PRIMARY KEY, DEPTNO NUMBER, SALES NUMBER, "
                         "\"Amount\" NUMBER)"),
                     QStringLiteral("CREATE INDEX %1.EMP_DEPT_IX ON %1.EMP (DEPTNO, EMPNO)"),
                     QStringLiteral("CREATE VIEW %1.V1 AS SELECT EMPNO FROM %1.EMP"),
                     QStringLiteral("CREATE SEQUENCE %1.S1"),
                     QStringLiteral("CREATE TABLE %1.GONE (N NUMBER)"),
                     QStringLiteral("CREATE VIEW %1.V2 AS SELECT N FROM %1.GONE"),
                     QStringLiteral("DROP TABLE %1.GONE"),
                 })
                m_system->executeDirect(sql.arg(u));
        }
        // The dictionary grant goes to TREEU and not to PLAINU, which is the whole difference
        // between the two rows of treeShape. EMPTYU may connect but owns nothing, and PEMP gives
        // PUBLIC an object of its own.
        for (const char *sql : {
                 "GRANT SELECT ANY DICTIONARY TO treeu",
                 "CREATE USER emptyu IDENTIFIED BY emptyu",
                 "GRANT CONNECT TO emptyu",
                 "CREATE PUBLIC SYNONYM PEMP FOR treeu.EMP",
                 // The refresh and sort cases' own schema.
                 "CREATE USER refu IDENTIFIED BY refu",
                 "GRANT CONNECT, RESOURCE, SELECT ANY DICTIONARY TO refu",
                 "CREATE TABLE refu.CUSTOMERS (CNO NUMBER, CNAME VARCHAR2(20))",
                 "CREATE TABLE refu.PRODUCTS (PNO NUMBER)",
                 "CREATE VIEW refu.RV1 AS SELECT CNO FROM refu.CUSTOMERS",
                 "CREATE VIEW refu.RV2 AS SELECT PNO FROM refu.PRODUCTS",
                 "CREATE SEQUENCE refu.RS",
             })
            m_system->executeDirect(QString::fromLatin1(sql));
        m_system->commit();
    }

    // Runs before each case and each data row, so the box counts below never include a box from an
    // earlier one.
    void init() { m_boxes.clear(); }
    // Runs after each case even when a check has failed and returned early, so a failing case does
    // not leave its worksheet to the next.
    void cleanup() { closeCaseWorksheet(); }
    void cleanupTestCase() { releaseShell(); }

    // ---- what the tree reads and shows ----

    void treeShape_data()
    {
        QTest::addColumn<QString>("user");
        // Selects which of a statement's two texts the case expects to see sent, dba or all.
        QTest::addColumn<bool>("dba");
        QTest::newRow("reads the DBA_ views") << QStringLiteral("TREEU") << true;
        QTest::newRow("falls back to the ALL_ views") << QStringLiteral("PLAINU") << false;
    }

    void treeShape()
    {
        QFETCH(QString, user);
        QFETCH(bool, dba);
        TfmSQLChild *ws = open(user);
        QVERIFY(ws);

        // The login root is focused and open, with the kinds it owns in the fixed order.
        QTreeWidgetItem *root = ws->dxObjTree->currentItem();
        QVERIFY(root);
        QCOMPARE(root->text(Col::dxObjName), user);
        QVERIFY(root->isExpanded());
        QCOMPARE(childNames(root, Col::dxObjNameST), kOwnKinds);
        QCOMPARE(ws->dxObjTreeGetStateIndex(root), 12);

        // Closing the root forgets its folders; opening it again runs exactly the
        // seven existence tests, on the views the user may read.
        root->setExpanded(false);
        // With the folders gone, the next opening has to ask the dictionary again, which is what
        // the recorder below listens for.
        QCOMPARE(root->childCount(), 0);
        QStringList sent;
        const auto recorder =
            connect(ws->DictQuery, &OraQuery::executed, this, [&] { sent << ws->DictQuery->sql(); });
        // The expansion runs its statements before it returns, so sent is complete on the next
        // line. Disconnecting there keeps the statements of the later openings out of the
        // comparison.
        root->setExpanded(true);
        disconnect(recorder);
        QStringList expected;
        auto form = [dba](const dict::DictStatement &s) { return dba ? s.dba : s.all; };
        // TABLE has a test of its own, one statement covers several kinds together, and the five
        // kinds in the loop are asked singly: 1 + 1 + 5 = 7. The lists are compared whole, so an
        // extra, missing or reordered statement fails the case.
        expected << form(dict::kindExists(QStringLiteral("TABLE"), user))
                 << form(dict::objectKindsPresent(user));
        for (const char *kind : {"VARRAY", "NESTED TABLE", "OBJECT TYPE", "CLUSTER", "DB LINK"})
            expected << form(dict::kindExists(QLatin1String(kind), user));
        QCOMPARE(sent, expected);
        QCOMPARE(childNames(root, Col::dxObjNameST), kOwnKinds);

        // The primary key's index shows image 9 in the folder and under its table.
        QTreeWidgetItem *indexes = opened(childNamed(root, QStringLiteral("インデックス")));
        QCOMPARE(indexes->childCount(), 2);
        QTreeWidgetItem *plain = childNamed(indexes, QStringLiteral("EMP_DEPT_IX"));
        QVERIFY(plain);
        // The engine names the primary key's index itself, so the test cannot look it up by name.
        // With exactly two children, as checked above, it is whichever one is not EMP_DEPT_IX.
        QTreeWidgetItem *key = indexes->child(0) == plain ? indexes->child(1) : indexes->child(0);
        QCOMPARE(ws->dxObjTreeGetStateIndex(plain), 5);
        QCOMPARE(ws->dxObjTreeGetStateIndex(key), 9);
        QCOMPARE(ws->dxObjTreeGetStateIndex(indexes), 2);

        QTreeWidgetItem *emp = openPath(ws, user, {QStringLiteral("テーブル"), QStringLiteral("EMP")});
        QVERIFY(emp);
        QCOMPARE(childNames(emp),
                 QStringList({QStringLiteral("インデックス"), QStringLiteral("フィールド")}));
        // Child 0 is the index branch and child 1 the column branch, as the comparison above has
        // just shown; the lines below rely on these positions.
        QTreeWidgetItem *empIndexes = opened(emp->child(0));
        // Both lists must agree in order as well as in content, so the two places have to sort the
        // indexes alike.
        QCOMPARE(childNames(empIndexes), childNames(indexes));
        QCOMPARE(ws->dxObjTreeGetStateIndex(childNamed(empIndexes, key->text(Col::dxObjName))), 9);
        QCOMPARE(ws->dxObjTreeGetStateIndex(childNamed(empIndexes, QStringLiteral("EMP_DEPT_IX"))), 5);
        // Under a table, an index node carries the schema name in its second remarks column.
        QCOMPARE(childNamed(empIndexes, QStringLiteral("EMP_DEPT_IX"))->text(Col::dxObjRemarks2), user);
        QCOMPARE(childNames(opened(emp->child(1))),
                 QStringList({QStringLiteral("EMPNO"), QStringLiteral("DEPTNO"), QStringLiteral("SALES"),
                              QStringLiteral("Amount")}));

        // A focused column stands for its table.
        ws->dxObjTree->setCurrentItem(emp->child(1)->child(2));
        QCOMPARE(ws->SelectedSchema, user);
        QCOMPARE(ws->SelectedObject, QStringLiteral("EMP"));

        // The view whose table was dropped is marked invalid.
        QTreeWidgetItem *views = opened(childNamed(root, QStringLiteral("ビュー")));
        // The mark is part of the displayed text only. The plain name column still holds V2, which
        // is how screenshot finds the same node.
        QCOMPARE(childNames(views, Col::dxObjNameST),
                 QStringList({QStringLiteral("V1"), QStringLiteral("V2 （無効）")}));
        QCOMPARE(views->child(1)->text(Col::dxObjRemarks1), QStringLiteral("無効"));
        QCOMPARE(views->child(0)->text(Col::dxObjRemarks1), QString());

        // PUBLIC is one root and holds only what PUBLIC owns.
        int publics = 0;
        // The roots are counted one by one because a lookup by name would find the first PUBLIC
        // and hide a second.
        for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i)
            publics +=
                ws->dxObjTree->topLevelItem(i)->text(Col::dxObjName) == QLatin1String("PUBLIC") ? 1 : 0;
        QCOMPARE(publics, 1);
        QTreeWidgetItem *publicRoot = opened(rootNamed(ws, QStringLiteral("PUBLIC")));
        // This reads the kind column and not the caption, so the comparison is with dictionary
        // kinds. The loop also passes when PUBLIC shows no folder; the PEMP check after it makes
        // sure of a synonym in the DBA_ case.
        for (const QString &kind : childNames(publicRoot, Col::dxObjType))
            QVERIFY2(kind == QLatin1String("SYNONYM") || kind == QLatin1String("DB LINK"), qPrintable(kind));
        // PEMP stands for treeu.EMP, on which PLAINU was granted nothing, so its presence is
        // required just for the row that reads the DBA_ views.
        if (dba)
            QVERIFY(childNamed(opened(childNamed(publicRoot, QStringLiteral("シノニム"))),
                               QStringLiteral("PEMP")));

        // A schema that owns nothing loses its expand button at the first opening.
        QTreeWidgetItem *empty = opened(rootNamed(ws, QStringLiteral("EMPTYU")));
        QVERIFY(empty);
        // The expansion found nothing to add, so the node must end up closed again and without a
        // button, although the test asked for it to be open.
        QCOMPARE(empty->childCount(), 0);
        QVERIFY(!empty->isExpanded());
        QCOMPARE(empty->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);

        // The recorded texts are joined into the failure message, so an unexpected error box shows
        // what it said.
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
    }

    // A collapse reads the dictionary again: a kind whose last object went elsewhere
    // leaves its folder without an expand button.
    void collapseForgets()
    {
        TfmSQLChild *ws = open(QStringLiteral("TREEU"));
        QVERIFY(ws);
        // Created after the login but before the folder is first opened. The folder's own opening
        // reads the sequences, so S_LAST has to be in the first list.
        m_system->executeDirect(QStringLiteral("CREATE SEQUENCE treeu.S_LAST"));
        QTreeWidgetItem *sequences = openPath(ws, QStringLiteral("TREEU"), {QStringLiteral("順序")});
        QCOMPARE(childNames(sequences), QStringList({QStringLiteral("S1"), QStringLiteral("S_LAST")}));
        sequences->setExpanded(false);
        // A closed folder keeps one placeholder child with an empty name and the folder's kind. It
        // gives the folder something to expand, and the next opening replaces it with the real
        // objects.
        QCOMPARE(sequences->childCount(), 1);
        QCOMPARE(sequences->child(0)->text(Col::dxObjName), QString());
        QCOMPARE(sequences->child(0)->text(Col::dxObjType), QStringLiteral("SEQUENCE"));

        // The drop happens while the folder is closed. Nodes kept from the first opening would
        // still show S_LAST afterwards.
        m_system->executeDirect(QStringLiteral("DROP SEQUENCE treeu.S_LAST"));
        sequences->setExpanded(true);
        QCOMPARE(childNames(sequences), QStringList({QStringLiteral("S1")}));

        // A table closes back to its two unloaded branches.
        QTreeWidgetItem *emp =
            openPath(ws, QStringLiteral("TREEU"),
                     {QStringLiteral("テーブル"), QStringLiteral("EMP"), QStringLiteral("フィールド")})
                ->parent();
        emp->setExpanded(false);
        QCOMPARE(childNames(emp),
                 QStringList({QStringLiteral("インデックス"), QStringLiteral("フィールド")}));
        // One nameless child instead of EMP's four columns shows that the branch went back to its
        // unloaded state.
        QCOMPARE(emp->child(1)->childCount(), 1);
        QCOMPARE(emp->child(1)->child(0)->text(Col::dxObjName), QString());
    }

    // Nodes outlive and interleave with one another across several openings of a
    // folder larger than a block of node storage: every name stays its own, and a
    // copy of a branch survives the branch's closing.
    void largeFolderReopens()
    {
        QStringList names;
        // The number is padded to three digits, Q000 to Q699, so that sorting by name gives the
        // order of this list. Unpadded, Q10 would sort before Q2 and the comparison below would
        // fail.
        for (int i = 0; i < 700; ++i)
            names << QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0'));
        m_system->executeDirect(QStringLiteral("CREATE USER manyu IDENTIFIED BY manyu"));
        m_system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE, SELECT ANY DICTIONARY TO manyu"));
        m_system->executeDirect(QStringLiteral("CREATE TABLE manyu.T1 (N NUMBER)"));
        for (const QString &name : names)
            m_system->executeDirect(QStringLiteral("CREATE SEQUENCE manyu.%1").arg(name));
        TfmSQLChild *ws = open(QStringLiteral("MANYU"));
        QVERIFY(ws);
        QTreeWidgetItem *columns =
            openPath(ws, QStringLiteral("MANYU"),
                     {QStringLiteral("テーブル"), QStringLiteral("T1"), QStringLiteral("フィールド")});
        QVERIFY(columns);
        QTreeWidgetItem *sequences = openPath(ws, QStringLiteral("MANYU"), {QStringLiteral("順序")});
        QVERIFY(sequences);
        // A clone belongs to no tree and no parent, so the test has to own it and free it.
        std::unique_ptr<QTreeWidgetItem> copy;
        // Each round checks the folder, closes it, reloads the column branch and opens the folder
        // again. The column nodes are thus created between the release of 700 sequence nodes and
        // the creation of the next 700, which would expose a node's storage being handed out while
        // still in use.
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(childNames(sequences), names);
            QCOMPARE(childNames(sequences, Col::dxObjType),
                     QStringList(names.size(), QStringLiteral("SEQUENCE")));
            // Taken in the second round while the folder is loaded. The copy then has to outlast
            // two closings of the original, those of the second and third rounds.
            if (round == 1)
                copy.reset(sequences->clone());
            sequences->setExpanded(false);
            QCOMPARE(sequences->childCount(), 1);
            columns->setExpanded(false);
            columns->setExpanded(true);
            QCOMPARE(childNames(columns), QStringList({QStringLiteral("N")}));
            sequences->setExpanded(true);
        }
        QVERIFY(copy);
        // clone copies the whole branch, so all 700 children are compared, not just the folder
        // node.
        QCOMPARE(childNames(copy.get()), names);
        QCOMPARE(copy->text(Col::dxObjNameST), QStringLiteral("順序"));
    }

    // A loaded TABLE folder holds its tables without their branches, each showing its
    // expand button; the branches come when the table is opened, asked for, or walked
    // through by the column search.
    void tableBranchesOnFirstNeed()
    {
        m_system->executeDirect(QStringLiteral("CREATE TABLE treeu.LAZY (N NUMBER, M NUMBER)"));
        // A failed check returns from the slot early; the guard still drops LAZY then, so the
        // other cases find the tables of TREEU unchanged.
        const auto drop =
            qScopeGuard([this] { m_system->executeDirect(QStringLiteral("DROP TABLE treeu.LAZY")); });
        TfmSQLChild *ws = open(QStringLiteral("TREEU"));
        QVERIFY(ws);
        QTreeWidgetItem *tables = openPath(ws, QStringLiteral("TREEU"), {QStringLiteral("テーブル")});
        QCOMPARE(childNames(tables), QStringList({QStringLiteral("EMP"), QStringLiteral("LAZY")}));
        for (int i = 0; i < tables->childCount(); ++i) {
            // No placeholder is used here: the button comes from the indicator policy alone.
            // Without ShowIndicator a table with no children could not be opened by the user.
            QCOMPARE(tables->child(i)->childCount(), 0);
            QCOMPARE(tables->child(i)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        }

        // Asked for: both branches, each unloaded, the table still closed; asked
        // again, the same nodes.
        QTreeWidgetItem *lazy = tables->child(1);
        // Returns true both when it creates the branches and when they are already there, and
        // false for a node that is not a table of a folder. It does not open the table.
        QVERIFY(TfmSQLChild::EnsureTableSubFolders(lazy));
        QVERIFY(!lazy->isExpanded());
        QCOMPARE(childNames(lazy, Col::dxObjNameST),
                 QStringList({QStringLiteral("インデックス"), QStringLiteral("フィールド")}));
        QCOMPARE(childNames(lazy, Col::dxObjType),
                 QStringList({QStringLiteral("INDEX"), QStringLiteral("COLUMN")}));
        // Each placeholder takes the kind of its own branch, INDEX or COLUMN, and not that of the
        // table above.
        for (QTreeWidgetItem *branch : {lazy->child(0), lazy->child(1)}) {
            QCOMPARE(branch->childCount(), 1);
            QCOMPARE(branch->child(0)->text(Col::dxObjName), QString());
            QCOMPARE(branch->child(0)->text(Col::dxObjType), branch->text(Col::dxObjType));
        }
        QTreeWidgetItem *columns = lazy->child(1);
        QVERIFY(TfmSQLChild::EnsureTableSubFolders(lazy));
        QCOMPARE(lazy->childCount(), 2);
        // The comparison is between pointers: the second call must leave the existing nodes in
        // place, or a node pointer held by a caller would dangle.
        QCOMPARE(lazy->child(1), columns);
        QCOMPARE(childNames(opened(columns)), QStringList({QStringLiteral("N"), QStringLiteral("M")}));

        // Opened by the user.
        QTreeWidgetItem *emp = opened(tables->child(0));
        QVERIFY(emp->isExpanded());
        QCOMPARE(childNames(emp),
                 QStringList({QStringLiteral("インデックス"), QStringLiteral("フィールド")}));

        // Anything but a table of a folder is left alone.
        QTreeWidgetItem *root = rootNamed(ws, QStringLiteral("TREEU"));
        QTreeWidgetItem *views = childNamed(root, QStringLiteral("ビュー"));
        QTreeWidgetItem *v1 = childNamed(opened(views), QStringLiteral("V1"));
        QVERIFY(v1);
        // One node of each other sort: a schema root, two kind folders, a view, a column branch
        // and a column. The count is taken before the call, so branches added by mistake show up
        // even when the result is false.
        for (QTreeWidgetItem *other : {root, tables, views, v1, columns, columns->child(0)}) {
            const int before = other->childCount();
            QVERIFY(!TfmSQLChild::EnsureTableSubFolders(other));
            QCOMPARE(other->childCount(), before);
        }
        QVERIFY(!TfmSQLChild::EnsureTableSubFolders(nullptr));

        // The column search walks into a table never opened.
        tables->setExpanded(false);
        TfmSQLChild::ObjectNodePath path;
        path.schema = QStringLiteral("TREEU");
        // The path names the folder by its kind, TABLE, and not by the caption it shows.
        path.folderKind = QStringLiteral("TABLE");
        path.name = QStringLiteral("LAZY");
        path.column = QStringLiteral("M");
        QVERIFY(ws->LocateTreeNode(path));
        // The search has to load the TABLE folder, give LAZY its branches and load its columns
        // before M exists as a node.
        QTreeWidgetItem *found = ws->dxObjTree->currentItem();
        QCOMPARE(found->text(Col::dxObjName), QStringLiteral("M"));
        QCOMPARE(found->parent()->text(Col::dxObjName), QStringLiteral("フィールド"));
        QVERIFY(found->parent()->parent()->isExpanded());
        QCOMPARE(found->parent()->parent()->text(Col::dxObjName), QStringLiteral("LAZY"));

        // Closing the folder frees its tables at once: only the placeholder is left.
        QTreeWidgetItem *folder = found->parent()->parent()->parent();
        folder->setExpanded(false);
        QCOMPARE(folder->childCount(), 1);
        QCOMPARE(folder->child(0)->text(Col::dxObjName), QString());
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
    }

    // Mend: when both forms of a statement fail, the error is shown and the branch
    // stays closed with its placeholder, ready to be opened again.
    void failedExpansionLeavesUsableBranch()
    {
        TfmSQLChild *ws = open(QStringLiteral("TREEU"));
        QVERIFY(ws);
        // The root is already open after the login, so its folders can be looked up without
        // expanding it.
        QTreeWidgetItem *sequences =
            childNamed(rootNamed(ws, QStringLiteral("TREEU")), QStringLiteral("順序"));
        // The property panel reports its own failure of the focus change; this case
        // counts the tree's, so the panel is closed.
        ws->splObjProperty->setSizes({ws->splObjProperty->height(), 0});
        // With the session closed, neither form of the folder's statement can run.
        ws->Session->close();
        sequences->setExpanded(true);
        // One box although two forms were tried, so the failure of the first form is not reported
        // separately.
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(!sequences->isExpanded());
        QCOMPARE(sequences->childCount(), 1);
        QCOMPARE(sequences->child(0)->text(Col::dxObjName), QString());
        // The wait cursor set for the reading has to be taken off on the failure path too, or it
        // would stay over the whole application.
        QVERIFY(!QApplication::overrideCursor());

        ws->Session->open();
        sequences->setExpanded(true);
        QCOMPARE(childNames(sequences), QStringList({QStringLiteral("S1")}));
        // Still the one box from the failed attempt; the successful opening adds none.
        QCOMPARE(m_boxes.size(), 1);
    }

    // ---- refresh and sort ----

    void refreshRoot()
    {
        TfmSQLChild *ws = open(QStringLiteral("REFU"));
        QVERIFY(ws);
        QTreeWidgetItem *root = rootNamed(ws, QStringLiteral("REFU"));
        // Tables and views are opened and sequences left closed, so the refresh can be checked on
        // both sorts of folder.
        opened(childNamed(root, QStringLiteral("テーブル")));
        opened(childNamed(root, QStringLiteral("ビュー")));
        m_system->executeDirect(QStringLiteral("CREATE TABLE refu.ZNEW (N NUMBER)"));
        const auto drop =
            qScopeGuard([this] { m_system->executeDirect(QStringLiteral("DROP TABLE refu.ZNEW")); });
        // What RefreshSchemaTree does depends on the focused node, and this case needs the schema
        // root. refreshDroppedObject covers a focused object and a focused column.
        ws->dxObjTree->setCurrentItem(root);
        ws->RefreshSchemaTree();

        QCOMPARE(ws->dxObjTree->currentItem(), root);
        QVERIFY(root->isExpanded());
        // REFU's tables have no keys or indexes, so its root shows three folders and not the four
        // of kOwnKinds.
        QCOMPARE(childNames(root, Col::dxObjNameST),
                 QStringList({QStringLiteral("テーブル"), QStringLiteral("順序"), QStringLiteral("ビュー")}));
        // The folders are looked up again by name after the refresh instead of trusting pointers
        // taken before it.
        QTreeWidgetItem *tables = childNamed(root, QStringLiteral("テーブル"));
        QVERIFY(tables->isExpanded());
        QCOMPARE(childNames(tables), QStringList({QStringLiteral("CUSTOMERS"), QStringLiteral("PRODUCTS"),
                                                  QStringLiteral("ZNEW")}));
        QVERIFY(childNamed(root, QStringLiteral("ビュー"))->isExpanded());
        QTreeWidgetItem *sequences = childNamed(root, QStringLiteral("順序"));
        QVERIFY(!sequences->isExpanded());
        // A folder that was closed stays unloaded: the refresh must not fill it or open it.
        QCOMPARE(sequences->childCount(), 1);
        QCOMPARE(sequences->child(0)->text(Col::dxObjName), QString());
    }

    // When the focused object no longer exists, the focus moves to its folder. The folder's node
    // survives the refresh, so views can be compared as a pointer, while the objects inside are
    // compared by name.
    void refreshDroppedObject()
    {
        TfmSQLChild *ws = open(QStringLiteral("REFU"));
        QVERIFY(ws);
        m_system->executeDirect(QStringLiteral("CREATE VIEW refu.RV3 AS SELECT PNO FROM refu.PRODUCTS"));
        QTreeWidgetItem *views = openPath(ws, QStringLiteral("REFU"), {QStringLiteral("ビュー")});
        ws->dxObjTree->setCurrentItem(childNamed(views, QStringLiteral("RV3")));
        QCOMPARE(ws->SelectedObject, QStringLiteral("RV3"));
        m_system->executeDirect(QStringLiteral("DROP VIEW refu.RV3"));
        ws->RefreshSchemaTree();
        QCOMPARE(ws->dxObjTree->currentItem(), views);
        QVERIFY(views->isExpanded());
        QCOMPARE(childNames(views), QStringList({QStringLiteral("RV1"), QStringLiteral("RV2")}));

        // An object that is still there is focused again.
        ws->dxObjTree->setCurrentItem(childNamed(views, QStringLiteral("RV2")));
        ws->RefreshSchemaTree();
        QCOMPARE(ws->dxObjTree->currentItem()->text(Col::dxObjName), QStringLiteral("RV2"));

        // A column focused: nothing changes.
        QTreeWidgetItem *column = openPath(ws, QStringLiteral("REFU"),
                                           {QStringLiteral("テーブル"), QStringLiteral("CUSTOMERS"),
                                            QStringLiteral("フィールド"), QStringLiteral("CNO")});
        ws->dxObjTree->setCurrentItem(column);
        ws->RefreshSchemaTree();
        // The same node must still be current, so the column branch cannot have been reloaded.
        QCOMPARE(ws->dxObjTree->currentItem(), column);
    }

    // A newly saved table is placed into a folder that is already loaded, without reloading it, so
    // the nodes held in columns, customers and tables stay valid throughout.
    void savedTableIsSortedIn()
    {
        TfmSQLChild *ws = open(QStringLiteral("REFU"));
        QVERIFY(ws);
        QTreeWidgetItem *columns =
            openPath(ws, QStringLiteral("REFU"),
                     {QStringLiteral("テーブル"), QStringLiteral("CUSTOMERS"), QStringLiteral("フィールド")});
        QTreeWidgetItem *customers = columns->parent();
        QTreeWidgetItem *tables = customers->parent();
        m_system->executeDirect(QStringLiteral("CREATE TABLE refu.ORDERS (ONO NUMBER)"));
        const auto drop =
            qScopeGuard([this] { m_system->executeDirect(QStringLiteral("DROP TABLE refu.ORDERS")); });

        // Called the way a designer does after a save. By then the table exists in the database
        // but has no node in the open folder.
        ws->ShowSavedObject(QStringLiteral("REFU"), QStringLiteral("TABLE"), QStringLiteral("ORDERS"));
        QCOMPARE(childNames(tables), QStringList({QStringLiteral("CUSTOMERS"), QStringLiteral("ORDERS"),
                                                  QStringLiteral("PRODUCTS")}));
        // ORDERS sorts between CUSTOMERS and PRODUCTS, which puts it at position 1.
        QCOMPARE(ws->dxObjTree->currentItem(), tables->child(1));
        QCOMPARE(ws->SelectedObject, QStringLiteral("ORDERS"));
        // The new table has its two branches straight away, without having been opened here.
        QCOMPARE(childNames(tables->child(1)),
                 QStringList({QStringLiteral("インデックス"), QStringLiteral("フィールド")}));
        // The open column branch stays open under its own table.
        QCOMPARE(tables->child(0), customers);
        QCOMPARE(columns->parent(), customers);
        QVERIFY(customers->isExpanded());
        QVERIFY(columns->isExpanded());
        QCOMPARE(childNames(columns), QStringList({QStringLiteral("CNO"), QStringLiteral("CNAME")}));

        // A quoted name selects the node of the plain name.
        ws->SelectedObject = QStringLiteral("\"PRODUCTS\"");
        ws->SortAndSelectObjectNode(tables);
        QCOMPARE(ws->dxObjTree->currentItem(), tables->child(2));
    }

    // The security tree's sort: byte order (upper case first), each entry with its
    // own branch.
    void securitySort()
    {
        TfmSQLChild *ws = open(QStringLiteral("REFU"));
        QVERIFY(ws);
        // Laid out by hand: opening these nodes must not read the dictionary.
        const QSignalBlocker quiet(ws->dxSecurity);
        // Each item is owned by the tree or by its parent item, so nothing here is deleted by
        // hand.
        auto *folder = new QTreeWidgetItem(ws->dxSecurity,
                                           QStringList({QStringLiteral("ロール"), QStringLiteral("ROLE")}));
        // Inserted out of order on purpose. By byte value A is 65, B is 66 and b is 98, so the
        // result is A_ROLE, B_ROLE, b_role; a sort that ignored case could not tell the last two
        // apart.
        for (const char *name : {"b_role", "B_ROLE", "A_ROLE"}) {
            auto *role =
                new QTreeWidgetItem(folder, QStringList({QLatin1String(name), QStringLiteral("ROLE")}));
            // The child repeats its role's name in the second column, so that after the sort it
            // can be seen which role it belongs to.
            new QTreeWidgetItem(role, QStringList({QStringLiteral("ユーザー"), QLatin1String(name)}));
        }
        folder->setExpanded(true);
        // At this point child 0 is b_role. After the sort it is child 2, and its open state has to
        // have moved with it while A_ROLE, now child 0, stays closed.
        folder->child(0)->setExpanded(true);
        ws->SelectedObject = QStringLiteral("B_ROLE");
        ws->SortAndSelectSecurityNode(folder);
        QCOMPARE(childNames(folder, 0),
                 QStringList({QStringLiteral("A_ROLE"), QStringLiteral("B_ROLE"), QStringLiteral("b_role")}));
        QCOMPARE(ws->dxSecurity->currentItem(), folder->child(1));
        QCOMPARE(folder->child(2)->child(0)->text(1), QStringLiteral("b_role"));
        QVERIFY(folder->child(2)->isExpanded());
        QVERIFY(!folder->child(0)->isExpanded());
    }

    // ---- clicks, keys, hints ----

    void columnInsertion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret"); // in characters
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("beforeCaret");
        // Position 7 is just after "SELECT ". Text follows the caret, so the name goes in with a
        // comma and a space, and the caret ends behind them.
        QTest::newRow("before FROM") << QStringLiteral("SELECT FROM T") << 7 << QStringLiteral("SALES")
                                     << QStringLiteral("SELECT SALES, FROM T")
                                     << QStringLiteral("SELECT SALES, ");
        // Nothing follows the caret, so no comma is added. The name has lower-case letters and is
        // put in quotes, as it would otherwise be read as AMOUNT.
        QTest::newRow("quoted at the end")
            << QStringLiteral("SELECT ") << 7 << QStringLiteral("Amount")
            << QStringLiteral("SELECT \"Amount\"") << QStringLiteral("SELECT \"Amount\"");
        QTest::newRow("empty editor") << QString() << 0 << QStringLiteral("SALES") << QStringLiteral("SALES")
                                      << QStringLiteral("SALES");
        // Position 9 is after 名前 and before the blank. That blank stays and follows the inserted
        // "SALES, ", which is why the expected text has two blanks before FROM.
        QTest::newRow("after double-byte text")
            << QStringLiteral("SELECT 名前 FROM T") << 9 << QStringLiteral("SALES")
            << QStringLiteral("SELECT 名前SALES,  FROM T") << QStringLiteral("SELECT 名前SALES, ");
    }

    void columnInsertion()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        QFETCH(QString, beforeCaret);
        TfmSQLChild *ws = open(QStringLiteral("TREEU"));
        QVERIFY(ws);
        QTreeWidgetItem *node = childNamed(
            openPath(ws, QStringLiteral("TREEU"),
                     {QStringLiteral("テーブル"), QStringLiteral("EMP"), QStringLiteral("フィールド")}),
            column);
        QVERIFY(node);
        QsciScintilla *editor = ws->currentEditor();
        editor->setText(text);
        // Scintilla counts positions in bytes, so the caret is converted through UTF-8. In the
        // double-byte row 9 characters become 7 + 2 × 3 = 13 bytes; passing 9 would land inside
        // 名前.
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                              static_cast<unsigned long>(text.left(caret).toUtf8().size()));
        ws->dxObjTree->setCurrentItem(node);
        doubleClick(ws, node);
        QCOMPARE(editor->text(), expected);
        const long pos = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        // The position read back is in bytes too, so the UTF-8 form is cut there and decoded. In
        // the double-byte row that is 13 + 7 = 20 bytes, giving "SELECT 名前SALES, ".
        QCOMPARE(QString::fromUtf8(editor->text().toUtf8().left(pos)), beforeCaret);
    }

    void shiftLeftClosesParent()
    {
        TfmSQLChild *ws = open(QStringLiteral("TREEU"));
        QVERIFY(ws);
        QTreeWidgetItem *columns =
            openPath(ws, QStringLiteral("TREEU"),
                     {QStringLiteral("テーブル"), QStringLiteral("EMP"), QStringLiteral("フィールド")});
        // The start is a column, a leaf with nothing of its own to close. The key has to move the
        // focus to the branch above and close that, which also unloads it to its placeholder.
        ws->dxObjTree->setCurrentItem(childNamed(columns, QStringLiteral("SALES")));
        ws->dxObjTree->setFocus();
        QTest::keyClick(ws->dxObjTree, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(ws->dxObjTree->currentItem(), columns);
        QVERIFY(!columns->isExpanded());
        QCOMPARE(columns->childCount(), 1);
        QCOMPARE(columns->child(0)->text(Col::dxObjName), QString());

        // A root gets no special treatment.
        QTreeWidgetItem *root = rootNamed(ws, QStringLiteral("TREEU"));
        ws->dxObjTree->setCurrentItem(root);
        // The handler is called directly because its result is what counts: false leaves the key
        // to the tree's ordinary handling.
        QVERIFY(!ws->dxObjTreeKeyDown(Qt::Key_Left, Qt::ShiftModifier));
    }

    void indexHint()
    {
        TfmSQLChild *ws = open(QStringLiteral("TREEU"));
        QVERIFY(ws);
        QTreeWidgetItem *root = rootNamed(ws, QStringLiteral("TREEU"));
        QTreeWidgetItem *inFolder = childNamed(opened(childNamed(root, QStringLiteral("インデックス"))),
                                               QStringLiteral("EMP_DEPT_IX"));
        QTreeWidgetItem *underTable = childNamed(
            openPath(ws, QStringLiteral("TREEU"),
                     {QStringLiteral("テーブル"), QStringLiteral("EMP"), QStringLiteral("インデックス")}),
            QStringLiteral("EMP_DEPT_IX"));
        QWidget *viewport = ws->dxObjTree->viewport();
        // The tooltip event is sent straight to the viewport instead of waiting for a real pointer
        // to rest. sendEvent returns after the event has been handled, so the tree's tooltip can
        // be read at once.
        auto hover = [&](QTreeWidgetItem *node) {
            const QPoint at = centreOf(ws, node);
            QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
            QApplication::sendEvent(viewport, &event);
            return ws->dxObjTree->toolTip();
        };
        // The columns come in the index's own order, DEPTNO before EMPNO, although EMPNO is the
        // first column of the table.
        QCOMPARE(hover(inFolder), QStringLiteral("対象フィールド：DEPTNO, EMPNO"));
        QCOMPARE(hover(underTable), QStringLiteral("対象フィールド：DEPTNO, EMPNO"));
        // Two steps up from the index is the table EMP. The empty result shows that the hint of
        // the index before it has been cleared.
        QCOMPARE(hover(underTable->parent()->parent()), QString());
        QVERIFY(m_boxes.isEmpty());
    }

    void dblClickOpensConditions_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("table") << QStringLiteral("テーブル") << QStringLiteral("EMP")
                               << QStringLiteral("TABLE");
        QTest::newRow("view") << QStringLiteral("ビュー") << QStringLiteral("V1") << QStringLiteral("VIEW");
    }

    void dblClickOpensConditions()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        TfmSQLChild *ws = open(QStringLiteral("TREEU"));
        QVERIFY(ws);
        QStringList calls;
        TfmSQLChild::ConditionDialogOpener = [&](TfmSQLChild *w) {
            calls << w->ConditionOwner + u'.' + w->ConditionName + u' ' + w->ConditionKind;
        };
        // The opener is static and refers to the local list calls, so it must be gone before this
        // function's variables are. The guard is declared after calls and therefore runs before
        // calls is destroyed.
        const auto reset = qScopeGuard([] { TfmSQLChild::ConditionDialogOpener = nullptr; });
        QTreeWidgetItem *node = childNamed(openPath(ws, QStringLiteral("TREEU"), {folder}), name);
        ws->dxObjTree->setCurrentItem(node);
        const int results = resultCount(ws);
        doubleClick(ws, node);
        // Exactly one entry, for example "TREEU.EMP TABLE": the single click that comes before the
        // double-click must not open the dialog as well.
        QCOMPARE(calls, QStringList({QStringLiteral("TREEU.") + name + u' ' + kind}));
        // A tree view normally opens a node on a double-click. Here the dialog takes the place of
        // that, so the table stays closed.
        QVERIFY(!node->isExpanded());
        // Closed without executing: no result.
        QCOMPARE(resultCount(ws), results);
        QVERIFY(ws->PendingSQL.isEmpty());
    }

    void rightClickPopups()
    {
        TfmSQLChild *ws = open(QStringLiteral("TREEU"));
        QVERIFY(ws);
        QTreeWidgetItem *emp =
            openPath(ws, QStringLiteral("TREEU"), {QStringLiteral("テーブル"), QStringLiteral("EMP")});
        auto rightClick = [&](QTreeWidgetItem *node) {
            QTest::mouseClick(ws->dxObjTree->viewport(), Qt::RightButton, {}, centreOf(ws, node));
        };
        QMenu *tablePopup = fmSQLMain->popup(QStringLiteral("dxTablePopup"));
        QVERIFY(tablePopup);
        rightClick(emp);
        // The right click must move the focus to the node under the pointer first, since the
        // menu's commands act on the focused object.
        QCOMPARE(ws->dxObjTree->currentItem(), emp);
        // The menu may appear a little after the click, so the check keeps running the event loop
        // until it is visible or the time runs out.
        QTRY_VERIFY(tablePopup->isVisible());
        // Hidden before the next click, as an open popup would take that click itself.
        tablePopup->hide();

        // A table's branch opens no menu.
        rightClick(emp->child(1));
        QCOMPARE(ws->dxObjTree->currentItem(), emp->child(1));
        // The click still moves the focus, as checked above, but no popup of any sort may be open
        // afterwards.
        QVERIFY(!QApplication::activePopupWidget());

        QMenu *schemaPopup = fmSQLMain->popup(QStringLiteral("dxSchemaPopup"));
        rightClick(rootNamed(ws, QStringLiteral("TREEU")));
        QTRY_VERIFY(schemaPopup->isVisible());
        schemaPopup->hide();
    }

    // A kind folder's popup leads with the kind's "作成(&C)", usable on the folder node.
    void folderPopupCreates_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("popup");
        QTest::newRow("tables") << QStringLiteral("テーブル") << QStringLiteral("dxTableFPopup");
        QTest::newRow("indexes") << QStringLiteral("インデックス") << QStringLiteral("dxIndexFPopup");
        QTest::newRow("views") << QStringLiteral("ビュー") << QStringLiteral("dxViewFPopup");
        QTest::newRow("sequences") << QStringLiteral("順序") << QStringLiteral("dxSequenceFPopup");
    }

    void folderPopupCreates()
    {
        QFETCH(QString, folder);
        QFETCH(QString, popup);
        // The designers are not part of this test: a handler stands in for each.
        for (const char *name : {"dxNewTable", "dxNewIndex", "dxNewView", "dxNewSequence", "dxCreateTable",
                                 "dxCreateIndex", "dxCreateView", "dxCreateSequence"})
            if (!fmSQLMain->hasCommandHandler(QString::fromLatin1(name)))
                fmSQLMain->setCommandHandler(QString::fromLatin1(name), [] {});
        TfmSQLChild *ws = open(QStringLiteral("TREEU"));
        QVERIFY(ws);
        QTreeWidgetItem *node = openPath(ws, QStringLiteral("TREEU"), {folder});
        QVERIFY(node);
        QMenu *menu = fmSQLMain->popup(popup);
        QVERIFY(menu);
        QTest::mouseClick(ws->dxObjTree->viewport(), Qt::RightButton, {}, centreOf(ws, node));
        QTRY_VERIFY(menu->isVisible());
        // The actions are read while the menu is showing, so their enabled state is the one worked
        // out for this folder node.
        const QList<QAction *> actions = menu->actions();
        QVERIFY(!actions.isEmpty());
        QCOMPARE(actions.first()->text(), QStringLiteral("作成(&C)"));
        QVERIFY(actions.first()->isEnabled());
        menu->hide();
    }

    // Every popup the tree can open is one of the main window's.
    void popupsExist()
    {
        QStringList names = {QStringLiteral("dxSchemaPopup"), QStringLiteral("dxTableIdxPopup")};
        // Each stem gives two names, one for an object and one for its folder: dxTable gives
        // dxTablePopup and dxTableFPopup. With the two special names that makes 2 + 15 × 2 = 32.
        for (const char *stem :
             {"dxTable", "dxIndex", "dxSequence", "dxView", "dxSynonym", "dxFunc", "dxProc", "dxTrigger",
              "dxPkg", "dxPkgBody", "dxVArray", "dxNestTbl", "dxUType", "dxCluster", "dxDbLink"})
            names << QLatin1String(stem) + QStringLiteral("Popup")
                  << QLatin1String(stem) + QStringLiteral("FPopup");
        for (const QString &name : std::as_const(names))
            QVERIFY2(fmSQLMain->popup(name), qPrintable(name));
    }

    // The login root in blue while another node is selected, an open table with its
    // two branches and an invalid view in red.
    void screenshot()
    {
        TfmSQLChild *ws = open(QStringLiteral("TREEU"));
        QVERIFY(ws);
        // Fixed sizes for the window and the splitter keep the tree wide enough for its texts and
        // the saved picture the same from run to run.
        ws->parentWidget()->resize(1000, 640);
        ws->splSQL->setSizes({260, 740});
        // Lets the new sizes take effect before rows are measured and grabbed.
        QCoreApplication::processEvents();
        QTreeWidgetItem *root = rootNamed(ws, QStringLiteral("TREEU"));
        QTreeWidgetItem *emp =
            openPath(ws, QStringLiteral("TREEU"), {QStringLiteral("テーブル"), QStringLiteral("EMP")});
        QTreeWidgetItem *invalid = childNamed(
            openPath(ws, QStringLiteral("TREEU"), {QStringLiteral("ビュー")}), QStringLiteral("V2"));
        // The focus goes to EMP because a selected row is drawn in the selection's colours, which
        // would hide the root's blue.
        ws->dxObjTree->setCurrentItem(emp);
        ws->dxObjTree->scrollToItem(root);

        // The wanted channel must be over 150 and both others under 90, which rules out black
        // text, white background and greys alike. Requiring more than 10 pixels leaves room for
        // blurred letter edges and still rejects a stray dot.
        auto blue = [](QColor c) { return c.blue() > 150 && c.red() < 90 && c.green() < 90; };
        auto red = [](QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; };
        QVERIFY(pixelsOfRow(ws, root, blue) > 10);
        QVERIFY(pixelsOfRow(ws, invalid, red) > 10);
        // The valid view next to it must have no red pixel at all, so the colour belongs to the
        // invalid row and not to the folder.
        QCOMPARE(pixelsOfRow(ws, childNamed(invalid->parent(), QStringLiteral("V1")), red), 0);
        // Selected, the root takes the selection's colours.
        ws->dxObjTree->setCurrentItem(root);
        QCOMPARE(pixelsOfRow(ws, root, blue), 0);
        // The focus goes back to EMP so that the saved picture shows the root in blue.
        ws->dxObjTree->setCurrentItem(emp);
        ws->dxObjTree->scrollToItem(root);

        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/screenshots");
        // mkpath also succeeds when the folder is already there, so repeated runs work and
        // overwrite the picture.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(fmSQLMain->grab().save(folder + QStringLiteral("/objecttree.png")));
    }
};

// Supplies main with a widget application. The moc file is included below it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestObjectTree)
#include "tst_objecttree.moc"
