// The query builder window on the embedded engine: a statement built through its
// grids on real tables, the hand-over to the worksheet, clearing, the window's
// layout and life, the grid popup and the options dialog.

#include "WorksheetFixture.h"

#include "core/Settings.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "querybuilder/QueryBuilder.h"
#include "querybuilder/QueryBuilderOP.h"
#include "querybuilder/QueryGrids.h"
#include "saved/ConditionGrids.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace worksheettest;
using ConditionGrid::GridView;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The worked example's statement, line by line.
QString workedExample()
{
    return QStringList{QStringLiteral("SELECT "),
                       QStringLiteral("A.ORDER_NO, B.CUST_NAME AS CUSTOMER "),
                       QStringLiteral("FROM SALES.ORDERS A "),
                       QStringLiteral("INNER JOIN SALES.CUSTOMERS B ON A.CUST_ID = B.CUST_ID "),
                       QStringLiteral("WHERE A.AMOUNT > 1000 "),
                       QStringLiteral("OR A.STATUS LIKE 'OPEN%' "),
                       QStringLiteral("ORDER BY "),
                       QStringLiteral("A.ORDER_NO DESC")}
        .join(kCrLf);
}

QString stored(const QString &key, const QString &name)
{
    Registry reg;
    if (!reg.openKey(Registry::ProductKey + u'\\' + key, false))
        return QStringLiteral("<no key>");
    return reg.valueExists(name) ? reg.readString(name) : QStringLiteral("<none>");
}

} // namespace

class TestQueryBuilder : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    TfmQueryBuilder *qb() const { return fmQueryBuilder; }

    void showBuilder()
    {
        qb()->show();
        QApplication::setActiveWindow(qb());
    }

    // Types text into a cell through its editor, as the user does.
    void type(GridView *grid, const QModelIndex &index, const QString &text)
    {
        QVERIFY2(index.isValid(), "no such cell");
        grid->setCurrentIndex(index);
        grid->edit(index);
        QWidget *editor = grid->indexWidget(index);
        QVERIFY2(editor, "no editor");
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setEditText(text);
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(text);
        grid->endEdit();
    }

    // Picks a code in an image cell's drop-down.
    void pick(GridView *grid, const QModelIndex &index, const QString &code)
    {
        QVERIFY2(index.isValid(), "no such cell");
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto *box = qobject_cast<QComboBox *>(grid->indexWidget(index));
        QVERIFY2(box, "no editor");
        const int at = box->findData(code);
        QVERIFY(at >= 0);
        box->showPopup();
        QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 10000);
        box->view()->setCurrentIndex(box->model()->index(at, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!grid->isEditing(), 10000);
    }

    QModelIndex cell(GridView *grid, int row, int column, const QModelIndex &parent = {})
    {
        return grid->model()->index(row, column, parent);
    }

    // Focuses a FROM row as a click does.
    void focusFrom(int row)
    {
        qb()->pgcBuilder->setCurrentWidget(qb()->tabFrom);
        qb()->dxFrom->setCurrentIndex(cell(qb()->dxFrom, row, 1));
    }

    void addFrom(const QString &table, const QString &alias)
    {
        qb()->pgcBuilder->setCurrentWidget(qb()->tabFrom);
        qb()->btnAddFrom->click();
        const int row = qb()->dxFrom->model()->rowCount() - 1;
        type(qb()->dxFrom, cell(qb()->dxFrom, row, 1), table);
        if (!alias.isEmpty())
            type(qb()->dxFrom, cell(qb()->dxFrom, row, 2), alias);
    }

    // The worked example, entered through the grids.
    void buildWorkedExample()
    {
        TfmQueryBuilder *w = qb();
        addFrom(QStringLiteral("ORDERS"), QStringLiteral("A"));
        addFrom(QStringLiteral("CUSTOMERS"), QStringLiteral("B"));

        w->btnAddJoin->click();
        GridView *join = w->dxJoin;
        type(join, cell(join, 0, 1), QStringLiteral("A"));
        type(join, cell(join, 0, 3), QStringLiteral("B"));
        const QModelIndex top = cell(join, 0, 0);
        type(join, cell(join, 0, 1, top), QStringLiteral("CUST_ID"));
        type(join, cell(join, 0, 3, top), QStringLiteral("CUST_ID"));

        focusFrom(0);
        w->pgcBuilder->setCurrentWidget(w->tabSelect);
        w->btnAddCol->click();
        type(w->dxSelect, cell(w->dxSelect, 0, 1), QStringLiteral("ORDER_NO"));
        focusFrom(1);
        w->pgcBuilder->setCurrentWidget(w->tabSelect);
        w->btnAddCol->click();
        type(w->dxSelect, cell(w->dxSelect, 1, 1), QStringLiteral("CUST_NAME"));
        type(w->dxSelect, cell(w->dxSelect, 1, 2), QStringLiteral("CUSTOMER"));

        focusFrom(0);
        w->pgcBuilder->setCurrentWidget(w->tabWhere);
        w->btnAddWhere->click();
        type(w->dxWhere, cell(w->dxWhere, 0, 2), QStringLiteral("AMOUNT"));
        pick(w->dxWhere, cell(w->dxWhere, 0, 3), QStringLiteral("1"));
        type(w->dxWhere, cell(w->dxWhere, 0, 4), QStringLiteral("1000"));
        w->btnAddWhere->click();
        pick(w->dxWhere, cell(w->dxWhere, 1, 0), QStringLiteral("1"));
        type(w->dxWhere, cell(w->dxWhere, 1, 2), QStringLiteral("STATUS"));
        pick(w->dxWhere, cell(w->dxWhere, 1, 3), QStringLiteral("6"));
        type(w->dxWhere, cell(w->dxWhere, 1, 4), QStringLiteral("OPEN"));

        w->pgcBuilder->setCurrentWidget(w->tabOrder);
        w->btnAddOrder->click();
        type(w->dxOrder, cell(w->dxOrder, 0, 1), QStringLiteral("ORDER_NO"));
        pick(w->dxOrder, cell(w->dxOrder, 0, 2), QStringLiteral("1"));
    }

    void clearBuilder()
    {
        qb()->dxClearClick();
        if (qb()->cbDistinct->isChecked())
            qb()->cbDistinct->click();
    }

private slots:
    void initTestCase()
    {
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        fmQueryBuilder = new TfmQueryBuilder(fmSQLMain);
        fmQueryBuilder->setWindowFlag(Qt::Window, true);
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const char *sql : {
                 "CREATE USER sales IDENTIFIED BY sales",
                 "GRANT CONNECT, RESOURCE TO sales",
                 "CREATE TABLE sales.ORDERS (ORDER_NO NUMBER, CUST_ID NUMBER, AMOUNT NUMBER, STATUS "
                 "VARCHAR2(10))",
                 "CREATE TABLE sales.CUSTOMERS (CUST_ID NUMBER, CUST_NAME VARCHAR2(30))",
                 "INSERT INTO sales.CUSTOMERS VALUES (1, 'Alpha')",
                 "INSERT INTO sales.CUSTOMERS VALUES (2, 'Beta')",
                 "INSERT INTO sales.ORDERS VALUES (10, 1, 500, 'OPENED')",
                 "INSERT INTO sales.ORDERS VALUES (11, 1, 1500, 'CLOSED')",
                 "INSERT INTO sales.ORDERS VALUES (12, 2, 20, 'CLOSED')",
                 "INSERT INTO sales.ORDERS VALUES (13, 2, 3000, 'OPEN')",
                 "CREATE USER scott IDENTIFIED BY tiger",
                 "GRANT CONNECT, RESOURCE TO scott",
                 "COMMIT",
             })
            m_system->executeDirect(QString::fromUtf8(sql));
    }

    void init()
    {
        // A grid warns when an editor it is handed is no longer its own, or when it cannot open one.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QAbstractItemView|editing failed")));
        m_boxes.clear();
        Settings.AddColName = false;
        Settings.AddAlias = false;
        m_ws = openWorksheet(m_sid, QStringLiteral("SALES"), QStringLiteral("sales"));
        QVERIFY(m_ws);
    }

    void cleanup()
    {
        if (qb()) {
            qb()->hide();
            clearBuilder();
        }
        closeCaseWorksheet();
    }

    void cleanupTestCase()
    {
        delete fmQueryBuilder;
        releaseShell();
    }

    // ---- the statement, F8, the query tab and clearing ----

    void workedExampleThroughTheGrids()
    {
        showBuilder();
        buildWorkedExample();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(qb()->edtBuildSQL->text(), workedExample());
        QCOMPARE(qb()->BuildQuerySQL(), workedExample());
        QVERIFY(!qb()->pnlJoin->isHidden());

        // F8: the builder hides and a result tab shows the rows (orders 10, 11, 13).
        qb()->pgcBuilder->setCurrentWidget(qb()->tabSQL2);
        qb()->edtBuildSQL->setFocus();
        QTest::keyClick(qb()->edtBuildSQL, Qt::Key_F8);
        QVERIFY(!qb()->isVisible());
        auto lastResult = [this] {
            const int r = resultCount(m_ws) - 1;
            return r < 0 || !ResultPage(m_ws, tab(m_ws), r).statusBar()
                       ? QString()
                       : ResultPage(m_ws, tab(m_ws), r).statusBar()->panelText(0);
        };
        QTRY_COMPARE_WITH_TIMEOUT(lastResult(), QStringLiteral("3 件選択されました。"), 20000);
        QVERIFY(m_ws->resultsShown(tab(m_ws)));
        QVERIFY(m_ws->PendingSQL.isEmpty());
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));

        // "クエリータブへ表示" keeps the tab's text and adds the statement after it.
        showBuilder();
        QCOMPARE(qb()->edtBuildSQL->text(), workedExample());
        QsciScintilla *editor = m_ws->currentEditor();
        editor->setText(QStringLiteral("SELECT 1 FROM DUAL"));
        qb()->dxSetSQL1->trigger();
        QVERIFY(!qb()->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("SELECT 1 FROM DUAL\r\n\r\n") + workedExample());

        // "全てのタブをクリア" with DISTINCT on: everything goes but DISTINCT.
        showBuilder();
        qb()->pgcBuilder->setCurrentWidget(qb()->tabSelect);
        qb()->cbDistinct->click();
        QVERIFY(qb()->edtBuildSQL->text().startsWith(QStringLiteral("SELECT DISTINCT \r\n")));
        qb()->dxClear->trigger();
        QVERIFY(qb()->cbDistinct->isChecked());
        QCOMPARE(qb()->edtBuildSQL->text(), QString());
        for (GridView *grid : {qb()->dxFrom, qb()->dxJoin, qb()->dxSelect, qb()->dxWhere, qb()->dxOrder})
            QCOMPARE(grid->model()->rowCount(), 0);
        QVERIFY(qb()->pnlJoin->isHidden());
        addFrom(QStringLiteral("ORDERS"), QString());
        QCOMPARE(qb()->edtBuildSQL->text(),
                 QStringLiteral("SELECT DISTINCT \r\nORDERS.* \r\nFROM SALES.ORDERS "));
    }

    // "実行" without FROM rows keeps the window open and hands nothing over.
    void executeWithoutTablesDoesNothing()
    {
        showBuilder();
        const int before = resultCount(m_ws);
        qb()->dxExecute->trigger();
        QVERIFY(qb()->isVisible());
        QVERIFY(m_ws->PendingSQL.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(resultCount(m_ws), before);
    }

    // ---- the window ----

    void showingListsTheWorksheetsSchemas()
    {
        closeCaseWorksheet();
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        m_ws->dxObjTree->clear();
        for (const char *name : {"PUBLIC", "SCOTT", "SYS"}) {
            auto *root = new QTreeWidgetItem(m_ws->dxObjTree);
            root->setText(TfmSQLChild::dxObjNameST, QString::fromLatin1(name));
            root->setText(TfmSQLChild::dxObjName, QString::fromLatin1(name));
        }
        showBuilder();
        QTreeWidget *tree = qb()->dxObject;
        QCOMPARE(tree->topLevelItemCount(), 2);
        QTreeWidgetItem *scott = tree->topLevelItem(0);
        QTreeWidgetItem *sys = tree->topLevelItem(1);
        QCOMPARE(scott->text(TfmQueryBuilder::dxObjName), QStringLiteral("SCOTT"));
        QCOMPARE(sys->text(TfmQueryBuilder::dxObjName), QStringLiteral("SYS"));
        for (QTreeWidgetItem *schema : {scott, sys}) {
            QCOMPARE(schema->text(TfmQueryBuilder::dxObjType), QStringLiteral("SCHEMA"));
            QCOMPARE(schema->childCount(), 2);
            QCOMPARE(schema->child(0)->text(TfmQueryBuilder::dxObjName), QStringLiteral("テーブル"));
            QCOMPARE(schema->child(0)->text(TfmQueryBuilder::dxObjType), QStringLiteral("TABLE"));
            QCOMPARE(schema->child(1)->text(TfmQueryBuilder::dxObjName), QStringLiteral("ビュー"));
            QCOMPARE(schema->child(1)->text(TfmQueryBuilder::dxObjType), QStringLiteral("VIEW"));
        }
        QVERIFY(scott->isExpanded());
        QVERIFY(!sys->isExpanded());
        QCOMPARE(tree->currentItem(), scott);
        QCOMPARE(qb()->model().pickLists().fromSchema, QStringList({"SCOTT", "SYS"}));

        // Hiding and showing again keeps the grids and the statement and reads the
        // tree anew.
        qb()->pgcBuilder->setCurrentWidget(qb()->tabFrom);
        qb()->btnAddFrom->click();
        type(qb()->dxFrom, cell(qb()->dxFrom, 0, 1), QStringLiteral("DUAL"));
        const qb::Query query = qb()->model().query();
        const QString sql = qb()->edtBuildSQL->text();
        QVERIFY(!sql.isEmpty());
        qb()->dxEnd->trigger();
        QVERIFY(!qb()->isVisible());
        delete m_ws->dxObjTree->topLevelItem(2);
        showBuilder();
        QCOMPARE(qb()->model().query(), query);
        QCOMPARE(qb()->edtBuildSQL->text(), sql);
        QCOMPARE(qb()->dxObject->topLevelItemCount(), 1);
    }

    // A first click on a cell opens its editor; Tab keeps what was typed and goes on to
    // the next cell; a key typed on a cell starts its editor with that key.
    void gridCellsEditAsTyped()
    {
        showBuilder();
        TfmQueryBuilder *w = qb();
        w->pgcBuilder->setCurrentWidget(w->tabFrom);
        w->btnAddFrom->click();
        GridView *from = w->dxFrom;
        // The focus comes from outside the grid, as when the user reaches for it.
        w->dxObject->setFocus();
        const QModelIndex table = cell(from, 0, 1);
        QTest::mouseClick(from->viewport(), Qt::LeftButton, {}, from->visualRect(table).center());
        QTRY_VERIFY(from->isEditing());
        QCOMPARE(from->currentIndex(), table);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("ORDERS"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QTRY_COMPARE(from->currentIndex().column(), 2);
        QTRY_VERIFY(QApplication::focusWidget() != editor);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!from->isEditing());
        QCOMPARE(w->model().query().from.value(0).table, QStringLiteral("ORDERS"));
        QCOMPARE(w->model().query().from.value(0).alias, QStringLiteral("A"));

        // Not editing, a typed key opens the editor and is its first character.
        w->pgcBuilder->setCurrentWidget(w->tabSelect);
        w->btnAddCol->click();
        GridView *select = w->dxSelect;
        select->setFocus();
        select->setCurrentIndex(cell(select, 0, 2));
        QTRY_VERIFY(!select->isEditing());
        QTest::keyClicks(select, QStringLiteral("N"));
        QTRY_VERIFY(select->isEditing());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("O"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!select->isEditing());
        QCOMPARE(w->model().query().select.value(0).alias, QStringLiteral("NO"));
    }

    // Column names typed into the join grid are posted by Tab, each editor staying the grid's own.
    void joinGridTypedWithTab()
    {
        showBuilder();
        TfmQueryBuilder *w = qb();
        addFrom(QStringLiteral("ORDERS"), QStringLiteral("A"));
        addFrom(QStringLiteral("CUSTOMERS"), QStringLiteral("B"));
        w->pgcBuilder->setCurrentWidget(w->tabFrom);
        w->btnAddJoin->click();
        GridView *join = w->dxJoin;
        join->setFocus();
        const QModelIndex first = cell(join, 0, 1);
        QTest::mouseClick(join->viewport(), Qt::LeftButton, {}, join->visualRect(first).center());
        QTRY_VERIFY(join->isEditing());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(join->currentIndex().column(), 3);
        QTRY_VERIFY(join->isEditing());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("B"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(w->BuildQuerySQL().contains(QStringLiteral("A")));
        join->endEdit();
        const QString sql = w->BuildQuerySQL();
        QVERIFY2(sql.contains(QStringLiteral("ORDERS A")) && sql.contains(QStringLiteral("CUSTOMERS B")),
                 qPrintable(sql));
        QCOMPARE(cell(join, 0, 1).data().toString(), QStringLiteral("A"));
        QCOMPARE(cell(join, 0, 3).data().toString(), QStringLiteral("B"));
    }

    // A pick from a drop-down of the join grid, by keyboard (Alt+Down, Down, Return) or by a click
    // on the item, stores the item and ends the edit once: the grid is never handed an editor
    // that is no longer its own (init fails the case on that warning).
    void joinGridPicksEndTheEditOnce_data()
    {
        QTest::addColumn<bool>("pair");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<QString>("picked");
        const int kind = int(qb::JoinColumn::Kind);
        const int first = int(qb::JoinColumn::Column1);
        const int second = int(qb::JoinColumn::Column2);
        QTest::newRow("kind, keys") << false << kind << false << "LEFT OUTER JOIN";
        QTest::newRow("kind, mouse") << false << kind << true << "LEFT OUTER JOIN";
        QTest::newRow("first table, keys") << false << first << false << "B";
        QTest::newRow("second table, mouse") << false << second << true << "B";
        QTest::newRow("pair's first column, keys") << true << first << false << "CUST_ID";
        QTest::newRow("pair's second column, mouse") << true << second << true << "CUST_ID";
    }

    void joinGridPicksEndTheEditOnce()
    {
        QFETCH(bool, pair);
        QFETCH(int, column);
        QFETCH(bool, mouse);
        QFETCH(QString, picked);
        showBuilder();
        QVERIFY(QTest::qWaitForWindowExposed(qb()));
        TfmQueryBuilder *w = qb();
        addFrom(QStringLiteral("ORDERS"), QStringLiteral("A"));
        addFrom(QStringLiteral("CUSTOMERS"), QStringLiteral("B"));
        w->pgcBuilder->setCurrentWidget(w->tabFrom);
        w->btnAddJoin->click();
        GridView *join = w->dxJoin;
        type(join, cell(join, 0, 1), QStringLiteral("A"));
        type(join, cell(join, 0, 3), QStringLiteral("B"));
        const QModelIndex target = pair ? cell(join, 0, column, cell(join, 0, 0)) : cell(join, 0, column);
        QVERIFY(target.isValid());
        join->setFocus();
        join->setCurrentIndex(target);
        QTest::keyClick(join, Qt::Key_F2);
        QTRY_VERIFY_WITH_TIMEOUT(join->isEditing(), 10000);
        auto *box = qobject_cast<QComboBox *>(join->indexWidget(target));
        QVERIFY(box);
        const int at = box->findText(picked);
        QVERIFY2(at >= 0, qPrintable(picked));
        if (box->isEditable())
            box->setCurrentIndex(-1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 10000);
        QAbstractItemView *list = box->view();
        if (mouse) {
            const QRect item = list->visualRect(list->model()->index(at, 0));
            QTest::mouseMove(list->viewport(), item.center());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center(),
                              QApplication::doubleClickInterval() + 50);
        } else {
            while (list->currentIndex().row() != at) {
                const int before = list->currentIndex().row();
                QTest::keyClick(list, before < at ? Qt::Key_Down : Qt::Key_Up);
                QVERIFY(list->currentIndex().row() != before);
            }
            QTest::keyClick(list, Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!list->isVisible(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!join->isEditing(), 10000);
        QCoreApplication::processEvents();
        const QModelIndex now = pair ? cell(join, 0, column, cell(join, 0, 0)) : cell(join, 0, column);
        QCOMPARE(now.data(Qt::EditRole).toString(), picked);
    }

    // The object tree's pane widens to the longest name shown, within half the window.
    void treePaneFitsTheNames()
    {
        m_system->executeDirect(QStringLiteral(
            "CREATE TABLE sales.A_RATHER_LONG_TABLE_NAME_HERE (A_RATHER_LONG_COLUMN_NAME_HERE NUMBER)"));
        showBuilder();
        TfmQueryBuilder *w = qb();
        w->resize(1200, 700);
        QCoreApplication::processEvents();
        QTreeWidgetItem *sales = nullptr;
        for (int i = 0; i < w->dxObject->topLevelItemCount(); ++i)
            if (w->dxObject->topLevelItem(i)->text(TfmQueryBuilder::dxObjName) == QLatin1String("SALES"))
                sales = w->dxObject->topLevelItem(i);
        QVERIFY(sales);
        sales->setExpanded(true);
        sales->child(0)->setExpanded(true);
        QTreeWidgetItem *longTable = nullptr;
        for (int i = 0; i < sales->child(0)->childCount(); ++i)
            if (sales->child(0)
                    ->child(i)
                    ->text(TfmQueryBuilder::dxObjName)
                    .startsWith(QLatin1String("A_RATHER")))
                longTable = sales->child(0)->child(i);
        QVERIFY(longTable);
        longTable->setExpanded(true);
        QCoreApplication::processEvents();
        QVERIFY(longTable->childCount() > 0);
        QTreeWidgetItem *column = longTable->child(0);
        const QRect shown = w->dxObject->visualItemRect(column);
        const int textWidth =
            w->dxObject->fontMetrics().horizontalAdvance(column->text(TfmQueryBuilder::dxObjName));
        QVERIFY2(shown.left() + textWidth <= w->dxObject->viewport()->width(),
                 qPrintable(QStringLiteral("%1 + %2 > %3")
                                .arg(shown.left())
                                .arg(textWidth)
                                .arg(w->dxObject->viewport()->width())));
        QVERIFY(w->cxSplitter1->sizes().value(0) <= w->width() / 2);
        m_system->executeDirect(QStringLiteral("DROP TABLE sales.A_RATHER_LONG_TABLE_NAME_HERE"));
    }

    void maximisedWithItsPanelSizes()
    {
        {
            Registry reg;
            QVERIFY(reg.openKey(Registry::ProductKey + QStringLiteral("\\FormSize\\QueryBuilder"), true));
            reg.writeString(QStringLiteral("fmQueryBuilderWState"), QStringLiteral("wsMaximized"));
            reg.writeInteger(QStringLiteral("pnlObjectH"), 210);
            reg.writeInteger(QStringLiteral("pnlLeftTreeW"), 150);
            reg.writeInteger(QStringLiteral("pnlFrom1H"), 120);
        }
        const auto forget = qScopeGuard([] {
            Registry reg;
            reg.deleteKey(Registry::ProductKey + QStringLiteral("\\FormSize\\QueryBuilder"));
        });
        TfmQueryBuilder window(fmSQLMain);
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        // Not shown yet, the window keeps the sizes it read.
        QCOMPARE(window.panelSizes().objectHeight, 210);
        QCOMPARE(window.panelSizes().leftTreeWidth, 150);
        QCOMPARE(window.panelSizes().fromHeight, 120);
        QCOMPARE(window.pgcBuilder->currentWidget(), window.tabFrom);
        QCOMPARE(window.windowTitle(), QStringLiteral("クエリービルダー"));
        // Shown maximised, the left panel and the object tree keep their sizes.
        window.show();
        QTRY_VERIFY(window.isMaximized());
        QCoreApplication::processEvents();
        QCOMPARE(window.pnlObject->height(), 210);
        QCOMPARE(window.pnlLeftTree->width(), 150);
    }

    void secondTableShowsTheJoinPanelAtHalfHeight()
    {
        showBuilder();
        qb()->resize(800, 700);
        QTRY_COMPARE(qb()->size(), QSize(800, 700));
        QCoreApplication::processEvents();
        QVERIFY(qb()->pnlJoin->isHidden());
        addFrom(QStringLiteral("ORDERS"), QString());
        QVERIFY(qb()->pnlJoin->isHidden());
        addFrom(QStringLiteral("CUSTOMERS"), QString());
        QVERIFY(!qb()->pnlJoin->isHidden());
        QCOMPARE(qb()->pnlFrom1->height(), qb()->tabFrom->height() / 2);
        qb()->btnDelFrom->click();
        QVERIFY(qb()->pnlJoin->isHidden());
    }

    void withoutWorksheetTheGridsStayEditable()
    {
        showBuilder();
        QVERIFY(qb()->dxExecute->isEnabled());
        QVERIFY(qb()->dxSetSQL1->isEnabled());
        QVERIFY(closeWorksheet(m_ws));
        m_ws = nullptr;
        QVERIFY(!qb()->dxExecute->isEnabled());
        QVERIFY(!qb()->dxSetSQL1->isEnabled());
        addFrom(QStringLiteral("ORDERS"), QStringLiteral("A"));
        QCOMPARE(qb()->model().query().from.size(), 1);
        QCOMPARE(qb()->model().query().from.first().table, QStringLiteral("ORDERS"));
        qb()->pgcBuilder->setCurrentWidget(qb()->tabWhere);
        qb()->btnAddWhere->click();
        type(qb()->dxWhere, cell(qb()->dxWhere, 0, 2), QStringLiteral("STATUS"));
        type(qb()->dxWhere, cell(qb()->dxWhere, 0, 4), QStringLiteral("X"));
        QVERIFY(qb()->edtBuildSQL->text().contains(QStringLiteral("WHERE ")));
        qb()->dxExecute->trigger();
        QVERIFY(qb()->isVisible());
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
    }

    // ---- the grid popup ----

    void popupCaptionsAndForwarding_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<bool>("whereChild");
        QTest::addColumn<bool>("joinChild");
        QTest::newRow("SELECT") << "dxSelect"
                                << "フィールドを追加"
                                << "フィールドを削除"
                                << "フィールドをクリア" << false << false;
        QTest::newRow("FROM") << "dxFrom"
                              << "テーブルを追加"
                              << "テーブルを削除"
                              << "テーブルをクリア" << false << false;
        QTest::newRow("WHERE") << "dxWhere"
                               << "抽出条件を追加"
                               << "抽出条件を削除"
                               << "抽出条件をクリア" << true << false;
        QTest::newRow("JOIN") << "dxJoin"
                              << "結合条件を追加"
                              << "結合条件を削除"
                              << "結合条件をクリア" << false << true;
        QTest::newRow("ORDER") << "dxOrder"
                               << "表示順を追加"
                               << "表示順を削除"
                               << "表示順をクリア" << false << false;
    }
    void popupCaptionsAndForwarding()
    {
        QFETCH(QString, grid);
        QFETCH(QString, add);
        QFETCH(QString, remove);
        QFETCH(QString, clear);
        QFETCH(bool, whereChild);
        QFETCH(bool, joinChild);
        showBuilder();
        addFrom(QStringLiteral("ORDERS"), QStringLiteral("A"));
        addFrom(QStringLiteral("CUSTOMERS"), QStringLiteral("B"));
        auto *view = qb()->findChild<GridView *>(grid);
        QVERIFY(view);
        QWidget *page = view;
        while (page && page->parentWidget() != qb()->pgcBuilder->widget(0)->parentWidget())
            page = page->parentWidget();
        qb()->pgcBuilder->setCurrentWidget(page);
        qb()->dxSelectMouseUp(view, qb()->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(qb()->dxSQLPopup->isVisible());
        QCOMPARE(qb()->dxAddRow->text(), add);
        QCOMPARE(qb()->dxDelRow->text(), remove);
        QCOMPARE(qb()->dxGridClear->text(), clear);
        QCOMPARE(qb()->dxAddChildRow->isVisible(), whereChild);
        QCOMPARE(qb()->dxAddJoinChild->isVisible(), joinChild);
        qb()->dxSQLPopup->hide();

        // The entries act on the grid with the focus: add, then clear.
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        const int rows = view->model()->rowCount();
        qb()->dxAddRow->trigger();
        QCOMPARE(view->model()->rowCount(), rows + 1);
        qb()->dxGridClear->trigger();
        QCOMPARE(view->model()->rowCount(), 0);
    }

    // ---- options ----

    void optionsAskOnlyAfterAClickAndWriteBoth()
    {
        {
            Registry reg;
            reg.deleteKey(Registry::ProductKey + QStringLiteral("\\Option\\QueryBuilder"));
        }
        QPointer<TfmQueryBuilderOP> dialog = new TfmQueryBuilderOP(qb());
        dialog->show();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("クエリービルダー - オプション"));
        QCOMPARE(dialog->cbQBuilder1->text(),
                 QStringLiteral("選択フィールドに抽出条件を追加する際、選択フィールド名をコピーする"));
        QCOMPARE(dialog->cbQBuilder2->text(),
                 QStringLiteral("抽出テーブルが1つだけの場合、SQL文のテーブル名を省略する"));
        QVERIFY(!dialog->cbQBuilder1->isChecked());
        QVERIFY(!dialog->cbQBuilder2->isChecked());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(stored(QStringLiteral("Option\\QueryBuilder"), QStringLiteral("AddColName")),
                 QStringLiteral("<no key>"));

        // Two clicks bring the box back, but count as a change.
        dialog = new TfmQueryBuilderOP(qb());
        dialog->show();
        QTest::mouseClick(dialog->cbQBuilder2, Qt::LeftButton);
        QTest::mouseClick(dialog->cbQBuilder2, Qt::LeftButton);
        QVERIFY(dialog->OptionsModified);
        dialog->btnCancel->click();
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(m_boxes, QStringList{QStringLiteral("オプションが変更されています。保存しますか？")});
        QCOMPARE(stored(QStringLiteral("Option\\QueryBuilder"), QStringLiteral("AddColName")),
                 QStringLiteral("False"));
        QCOMPARE(stored(QStringLiteral("Option\\QueryBuilder"), QStringLiteral("AddAlias")),
                 QStringLiteral("False"));

        // OK writes both values, and the builder's next statement follows at once.
        m_boxes.clear();
        dialog = new TfmQueryBuilderOP(qb());
        dialog->show();
        QTest::mouseClick(dialog->cbQBuilder2, Qt::LeftButton);
        dialog->btnOK->click();
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(Settings.AddAlias);
        QVERIFY(!Settings.AddColName);
        QCOMPARE(stored(QStringLiteral("Option\\QueryBuilder"), QStringLiteral("AddColName")),
                 QStringLiteral("False"));
        QCOMPARE(stored(QStringLiteral("Option\\QueryBuilder"), QStringLiteral("AddAlias")),
                 QStringLiteral("True"));
        showBuilder();
        addFrom(QStringLiteral("ORDERS"), QStringLiteral("A"));
        QCOMPARE(qb()->edtBuildSQL->text(), QStringLiteral("SELECT \r\n* \r\nFROM SALES.ORDERS A "));

        // A value in lower case reads as off.
        {
            Registry reg;
            QVERIFY(reg.openKey(Registry::ProductKey + QStringLiteral("\\Option\\QueryBuilder"), true));
            reg.writeString(QStringLiteral("AddColName"), QStringLiteral("true"));
            reg.writeString(QStringLiteral("AddAlias"), QStringLiteral("true"));
        }
        Settings.loadAtWorksheetStart();
        QVERIFY(!Settings.AddColName);
        QVERIFY(!Settings.AddAlias);
        dialog = new TfmQueryBuilderOP(qb());
        QVERIFY(!dialog->cbQBuilder1->isChecked());
        QVERIFY(!dialog->cbQBuilder2->isChecked());
        delete dialog;
    }

    // A settings file that cannot be written is reported and the dialog stays open.
    void optionsWriteFailureIsReported()
    {
        QPointer<TfmQueryBuilderOP> dialog = new TfmQueryBuilderOP(qb());
        dialog->show();
        QTest::mouseClick(dialog->cbQBuilder1, Qt::LeftButton);
        const QString file = Paths::registryFile();
        const QByteArray saved = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkdir(file));
        dialog->btnOK->click();
        QDir().rmdir(file);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(saved);
        }
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(QStringLiteral("設定を保存できませんでした。\n") + file),
                 qPrintable(m_boxes.first()));
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->OptionsModified);
        dialog->btnOK->click();
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(stored(QStringLiteral("Option\\QueryBuilder"), QStringLiteral("AddColName")),
                 QStringLiteral("True"));
    }

    // ---- pictures ----

    void screenshots()
    {
        showBuilder();
        qb()->resize(900, 700);
        buildWorkedExample();
        qb()->pgcBuilder->setCurrentWidget(qb()->tabFrom);
        QCoreApplication::processEvents();
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QVERIFY(QDir().mkpath(folder));
        const QString joined = folder + QStringLiteral("/querybuilder_join.png");
        const QString sql = folder + QStringLiteral("/querybuilder_sql.png");
        QVERIFY(qb()->grab().save(joined));
        qb()->pgcBuilder->setCurrentWidget(qb()->tabSQL2);
        QCoreApplication::processEvents();
        QVERIFY(qb()->grab().save(sql));
        QVERIFY(QFileInfo(joined).size() > 0);
        QVERIFY(QFileInfo(sql).size() > 0);
    }
};

QTEST_MAIN(TestQueryBuilder)
#include "tst_querybuilder.moc"
