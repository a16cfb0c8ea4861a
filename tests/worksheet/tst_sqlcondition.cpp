// The display-conditions dialog on the embedded engine: the statement its grids
// build, what "実行" runs in the worksheet, the tabs and their saved files, the row
// commands and cell rules of both grids, and the window's size.

#include "../browser/TreeNodes.h"
#include "WorksheetFixture.h"

#include "core/Settings.h"
#include "platform/Cp932.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"
#include "saved/ConditionFiles.h"
#include "saved/SQLCondition.h"
#include "saved/SQLList.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace worksheettest;
using ConditionGrid::OrderModel;
using ConditionGrid::WhereModel;
using treenodes::childNamed;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString joined(std::initializer_list<const char *> lines)
{
    QStringList out;
    for (const char *line : lines)
        out << QString::fromUtf8(line);
    return out.join(kCrLf);
}

// A row of a tree as the user reads it: connector, field, operator and value as
// shown, sub-rows in parentheses.
QString shown(const QAbstractItemModel *model, const QModelIndex &parent = {})
{
    QStringList rows;
    for (int r = 0; r < model->rowCount(parent); ++r) {
        QStringList cells;
        for (int c = 0; c < WhereModel::NodeNo; ++c)
            cells << model->index(r, c, parent).data().toString();
        QString row = cells.join(u' ');
        const QModelIndex index = model->index(r, 0, parent);
        if (model->rowCount(index) > 0)
            row += QStringLiteral(" (") + shown(model, index) + u')';
        rows << row;
    }
    return rows.join(QStringLiteral(" | "));
}

} // namespace

class TestSQLCondition : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    std::unique_ptr<TfmSQLCondition> m_dialog;

    ConditionTarget target(const QString &name, const QString &kind = QStringLiteral("TABLE")) const
    {
        ConditionTarget t;
        t.owner = QStringLiteral("SALES");
        t.name = name;
        t.kind = kind;
        t.host = m_ws->ConnectHost;
        t.sid = m_ws->ConnectSID;
        t.dictQuery = m_ws->DictQuery;
        return t;
    }

    QString folderOf(const QString &name, bool view = false) const
    {
        return ConditionFiles::conditionFolder(m_ws->ConnectHost, m_ws->ConnectSID, QStringLiteral("SALES"),
                                               name, view);
    }

    // The dialog for SALES.<name>, shown without a modal loop.
    TfmSQLCondition *openDialog(const QString &name = QStringLiteral("ITEMS"))
    {
        m_dialog = std::make_unique<TfmSQLCondition>(target(name), m_ws);
        m_dialog->show();
        return m_dialog.get();
    }

    ConditionTab *current() const { return m_dialog->currentTab(); }
    WhereModel *where() const { return current()->WhereModel; }
    OrderModel *order() const { return current()->OrderModel; }

    QStringList files(const QString &name) const
    {
        QStringList names = QDir(folderOf(name)).entryList(QDir::Files);
        names.sort();
        return names;
    }

    // Focuses a column of the column list as a click does.
    void focusColumn(const QString &column)
    {
        QTreeWidgetItem *root = m_dialog->dxColList->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(TfmSQLCondition::dxColName) == column)
                m_dialog->dxColList->setCurrentItem(root->child(i));
    }

    // Types text into a field or value cell through its editor.
    void type(ConditionGrid::GridView *grid, const QModelIndex &index, const QString &text)
    {
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto *box = qobject_cast<QComboBox *>(grid->indexWidget(index));
        QVERIFY2(box, "no editor");
        box->setEditText(text);
        grid->endEdit();
    }

    // Picks a code in an image cell's drop-down from its open list, as a click on the item does.
    void pick(ConditionGrid::GridView *grid, const QModelIndex &index, const QString &code)
    {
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

    // Presses keys as the user does: into an open drop-down list, else into the focused widget.
    static void press(const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> &keys)
    {
        for (const auto &[key, modifiers] : keys) {
            QWidget *popup = QApplication::activePopupWidget();
            QWidget *target =
                popup ? (popup->focusWidget() ? popup->focusWidget() : popup) : QApplication::focusWidget();
            QVERIFY2(target, "nothing has the focus");
            QTest::keyClick(target, key, modifiers);
        }
    }

    QModelIndex whereAt(int row, int column, const QModelIndex &parent = {}) const
    {
        return where()->index(row, column, parent);
    }

    // Removes the object's saved conditions.
    void forget(const QString &name, bool view = false) { QDir(folderOf(name, view)).removeRecursively(); }

    // Writes saved condition files as an earlier opening left them.
    void writeFile(const QString &name, const QString &fileName, const QString &field)
    {
        Conditions::TabContent content = Conditions::newTabContent();
        content.where.first().field = field;
        QDir().mkpath(folderOf(name));
        QVERIFY(TextFile::writeCp932(folderOf(name) + u'/' + fileName,
                                     ConditionFiles::formatConditionFile(content, false)));
    }

    // Runs action on the modal dialog once it is up, then lets the opener go on.
    void whenDialogShown(QTimer &probe, std::function<void(TfmSQLCondition *)> action)
    {
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout, &probe, [&probe, action = std::move(action)] {
            if (!fmSQLCondition || !fmSQLCondition->isVisible())
                return;
            probe.stop();
            action(fmSQLCondition);
        });
        probe.start();
    }

private slots:
    void initTestCase()
    {
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const char *sql : {
                 "CREATE USER sales IDENTIFIED BY sales",
                 "GRANT CONNECT, RESOURCE TO sales",
                 "CREATE TABLE sales.ITEMS (ITEM_ID NUMBER, ITEM_NAME VARCHAR2(30))",
                 "INSERT INTO sales.ITEMS VALUES (10, 'ABC')",
                 "INSERT INTO sales.ITEMS VALUES (20, 'XYZ')",
                 "INSERT INTO sales.ITEMS VALUES (30, 'ABD')",
                 "INSERT INTO sales.ITEMS VALUES (40, 'O''Neil')",
                 "CREATE TABLE sales.\"items\" (N NUMBER)",
                 "CREATE TABLE sales.WIDE (A_LONG_COLUMN_NAME_OF_THIRTY_C NUMBER)",
                 "COMMIT",
             })
            m_system->executeDirect(QString::fromUtf8(sql));
        Settings.AddColName = false;
    }

    void init()
    {
        // A grid warns when an editor it is handed is no longer its own, or when it cannot open one.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QAbstractItemView|editing failed")));
        m_boxes.clear();
        m_ws = openWorksheet(m_sid, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
        QVERIFY(m_ws);
        forget(QStringLiteral("ITEMS"));
    }

    void cleanup()
    {
        m_dialog.reset();
        Settings.AddColName = false;
        TextFile::setWriteFailureHook({});
        closeCaseWorksheet();
    }

    void cleanupTestCase() { releaseShell(); }

    // ---- the window ----

    void sizeFirstTimeAndMaximisedAfterClosingMaximised()
    {
        {
            Registry reg;
            reg.deleteKey(Registry::ProductKey + QStringLiteral("\\FormSize\\SQLCondition"));
        }
        TfmSQLCondition *d = openDialog();
        QCOMPARE(d->height(), 559);
        QCOMPARE(d->width(), 628);
        QCOMPARE(d->windowTitle(), QStringLiteral("表示条件 - SALES.ITEMS"));
        QVERIFY(!d->pnlBuildSQL->isVisible());
        d->showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(d->isMaximized(), 10000);
        d->btnCancel->click();
        QVERIFY(!d->isVisible());
        TfmSQLCondition *again = openDialog();
        QVERIFY(again->isMaximized());
        again->showNormal();
        again->resize(700, 560);
        again->btnCancel->click();
        TfmSQLCondition *third = openDialog();
        QVERIFY(!third->isMaximized());
        QCOMPARE(third->size(), QSize(700, 560));
    }

    // The field columns show the longest field name whole beside the drop-down button,
    // and are never narrower than their own width.
    void fieldColumnsFitTheNames()
    {
        TfmSQLCondition *d = openDialog(QStringLiteral("WIDE"));
        const QFontMetrics metrics(current()->WhereGrid->font());
        const int name = metrics.horizontalAdvance(QStringLiteral("A_LONG_COLUMN_NAME_OF_THIRTY_C"));
        QVERIFY2(current()->WhereGrid->columnWidth(WhereModel::Field) > name + 16,
                 qPrintable(QString::number(current()->WhereGrid->columnWidth(WhereModel::Field))));
        QVERIFY(current()->OrderGrid->columnWidth(OrderModel::Field) > name + 16);
        d->btnCancel->click();
        openDialog();
        QCOMPARE(current()->WhereGrid->columnWidth(WhereModel::Field), 142);
    }

    void newTabHoldsOneEmptyRowAndWritesNothing()
    {
        TfmSQLCondition *d = openDialog();
        QCOMPARE(d->pgcQuery->count(), 1);
        QCOMPARE(d->pgcQuery->tabText(0), QStringLiteral("クエリー 1"));
        QCOMPARE(shown(where()), QStringLiteral("WHERE  = "));
        QCOMPARE(where()->cell(whereAt(0, 0), WhereModel::Operator), QStringLiteral("0"));
        QCOMPARE(d->BuildConditionSQL(), QStringLiteral("SELECT * \r\nFROM \r\nSALES.ITEMS "));
        QVERIFY(!QDir(folderOf(QStringLiteral("ITEMS"))).exists());
        // The column list: its root, the columns sorted by name; the drop-downs in
        // column order.
        QTreeWidgetItem *root = d->dxColList->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("フィールド"));
        QCOMPARE(root->child(0)->text(0), QStringLiteral("ITEM_ID"));
        QCOMPARE(root->child(1)->text(0), QStringLiteral("ITEM_NAME"));
        QCOMPARE(current()->FieldItems,
                 QStringList({QStringLiteral("ITEM_ID"), QStringLiteral("ITEM_NAME")}));
        d->dxSort1Click(1);
        QCOMPARE(root->child(0)->text(TfmSQLCondition::dxColID), QStringLiteral("1"));
    }

    void exampleStatementThroughTheGrids()
    {
        Settings.AddColName = true;
        TfmSQLCondition *d = openDialog();
        ConditionGrid::GridView *grid = current()->WhereGrid;
        focusColumn(QStringLiteral("ITEM_ID"));
        d->dxToWhereClick();
        type(grid, whereAt(0, WhereModel::Value), QStringLiteral("10"));
        grid->setCurrentIndex(whereAt(0, WhereModel::Field));
        d->dxAddWhereChildClick();
        type(grid, whereAt(0, WhereModel::Value, whereAt(0, 0)), QStringLiteral("20"));
        grid->setCurrentIndex(whereAt(0, WhereModel::Field));
        d->dxAddWhereClick();
        type(grid, whereAt(1, WhereModel::Field), QStringLiteral("ITEM_NAME"));
        pick(grid, whereAt(1, WhereModel::Operator), QStringLiteral("6"));
        type(grid, whereAt(1, WhereModel::Value), QStringLiteral("AB"));
        focusColumn(QStringLiteral("ITEM_NAME"));
        d->dxToOrderClick();
        pick(current()->OrderGrid, order()->index(0, OrderModel::SortKind), QStringLiteral("1"));
        focusColumn(QStringLiteral("ITEM_ID"));
        d->dxToOrderClick();

        QCOMPARE(shown(where()),
                 QStringLiteral("WHERE ITEM_ID = 10 (OR ITEM_ID = 20) | AND ITEM_NAME LIKE AB"));
        const QString expected =
            joined({"SELECT * ", "FROM ", "SALES.ITEMS ", "WHERE (ITEM_ID = 10 OR ITEM_ID = 20) ",
                    "AND ITEM_NAME LIKE 'AB%' ", "ORDER BY ", "ITEM_NAME DESC, ITEM_ID"});
        QCOMPARE(d->BuildConditionSQL(), expected);
        d->dxShowSQLClick();
        QVERIFY(d->pnlBuildSQL->isVisible());
        QCOMPARE(d->btnShowSQL->text(), QStringLiteral("SQL非表示"));
        QCOMPARE(d->edtBuildSQL->text(), expected);
        d->dxShowSQLClick();
        QCOMPARE(d->btnShowSQL->text(), QStringLiteral("SQL表示"));
        QVERIFY(!d->pnlBuildSQL->isVisible());
        // Every cell edit saved the tab.
        QCOMPARE(files(QStringLiteral("ITEMS")),
                 QStringList({QStringLiteral("表示条件1.txt"), QStringLiteral("表示条件1.xml")}));
    }

    // What the user types into a cell is posted when Tab leaves its editor; the grid keeps each
    // editor its own (no warning), and the statement and the files follow every cell.
    void typingAndTabPostTheCells()
    {
        TfmSQLCondition *d = openDialog();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        const auto typeAndTab = [](ConditionGrid::GridView *grid, const QModelIndex &index,
                                   const QString &text) {
            grid->setFocus();
            grid->setCurrentIndex(index);
            QTest::keyClick(grid, Qt::Key_F2);
            QTRY_VERIFY_WITH_TIMEOUT(grid->isEditing(), 10000);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE_WITH_TIMEOUT(index.data(Qt::EditRole).toString(), text, 10000);
            grid->endEdit();
        };
        // The dialog opens on the first field; a click on it opens its editor.
        ConditionGrid::GridView *grid = current()->WhereGrid;
        const QModelIndex field = whereAt(0, WhereModel::Field);
        QCOMPARE(grid->currentIndex(), field);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(field).center());
        QTRY_VERIFY_WITH_TIMEOUT(grid->isEditing(), 10000);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ITEM_ID"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(field.data(Qt::EditRole).toString(), QStringLiteral("ITEM_ID"), 10000);
        grid->endEdit();
        typeAndTab(current()->WhereGrid, whereAt(0, WhereModel::Value), QStringLiteral("7"));
        QCOMPARE(shown(where()), QStringLiteral("WHERE ITEM_ID = 7"));
        // Typed and left by a click on another cell.
        grid->setCurrentIndex(field);
        QTest::keyClick(grid, Qt::Key_F2);
        QTRY_VERIFY_WITH_TIMEOUT(grid->isEditing(), 10000);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ITEM_NAME"));
        const QModelIndex value = whereAt(0, WhereModel::Value);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(value).center());
        QTRY_COMPARE_WITH_TIMEOUT(field.data(Qt::EditRole).toString(), QStringLiteral("ITEM_NAME"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), value, 10000);
        grid->endEdit();
        typeAndTab(grid, field, QStringLiteral("ITEM_ID"));
        d->dxAddOrderClick();
        typeAndTab(current()->OrderGrid, order()->index(0, OrderModel::Field), QStringLiteral("ITEM_NAME"));
        QCOMPARE(d->BuildConditionSQL(), joined({"SELECT * ", "FROM ", "SALES.ITEMS ", "WHERE ITEM_ID = 7 ",
                                                 "ORDER BY ", "ITEM_NAME"}));
        QVERIFY(QFileInfo::exists(folderOf(QStringLiteral("ITEMS")) + QStringLiteral("/表示条件1.txt")));
    }

    // Tab in a cell's editor posts the cell and opens the next editable cell of the row (Shift+Tab
    // the one before), as in the other grids of the program; what is typed next goes there. At the
    // grid's last editable cell (Shift+Tab: its first) there is nowhere to go (to -1): the edit ends
    // on the posted cell, and what is typed next (retyped, then Return) starts a new edit of its
    // whole text instead of running on after the posted one.
    void tabPostsTheCellAndOpensTheNext_data()
    {
        QTest::addColumn<bool>("orderGrid");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("retyped");
        QTest::newRow("field to operator")
            << false << int(WhereModel::Field) << "ITEM_ID" << false << int(WhereModel::Operator) << "";
        QTest::newRow("operator to value")
            << false << int(WhereModel::Operator) << "" << false << int(WhereModel::Value) << "";
        QTest::newRow("value back to operator")
            << false << int(WhereModel::Value) << "7" << true << int(WhereModel::Operator) << "";
        QTest::newRow("sort field to order")
            << true << int(OrderModel::Field) << "ITEM_NAME" << false << int(OrderModel::SortKind) << "";
        QTest::newRow("value of the last row ends the edit")
            << false << int(WhereModel::Value) << "100" << false << -1 << "5";
        QTest::newRow("field of the first row backwards ends the edit")
            << false << int(WhereModel::Field) << "ITEM_ID" << true << -1 << "ITEM_NAME";
        QTest::newRow("order of the last sort row ends the edit")
            << true << int(OrderModel::SortKind) << "" << false << -1 << "";
    }

    void tabPostsTheCellAndOpensTheNext()
    {
        QFETCH(bool, orderGrid);
        QFETCH(int, from);
        QFETCH(QString, typed);
        QFETCH(bool, backwards);
        QFETCH(int, to);
        QFETCH(QString, retyped);
        TfmSQLCondition *d = openDialog();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        if (orderGrid)
            d->dxAddOrderClick();
        ConditionGrid::GridView *grid = orderGrid ? current()->OrderGrid : current()->WhereGrid;
        const QModelIndex start = grid->model()->index(0, from);
        const QString before = start.data(Qt::EditRole).toString();
        grid->setFocus();
        grid->setCurrentIndex(start);
        QTest::keyClick(grid, Qt::Key_F2);
        QTRY_VERIFY_WITH_TIMEOUT(grid->isEditing(), 10000);
        QWidget *first = QApplication::focusWidget();
        if (!typed.isEmpty())
            QTest::keyClicks(first, typed);
        QTest::keyClick(first, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        if (to < 0) {
            QTRY_VERIFY_WITH_TIMEOUT(!grid->isEditing(), 10000);
            QCOMPARE(grid->currentIndex(), start);
            QCOMPARE(start.data(Qt::EditRole).toString(), typed.isEmpty() ? before : typed);
            if (!retyped.isEmpty()) {
                // The first key starts the edit; the rest go where the focus then is, as the user's do.
                QTest::keyClicks(QApplication::focusWidget(), retyped.left(1));
                QTRY_VERIFY_WITH_TIMEOUT(grid->isEditing(), 10000);
                QTest::keyClicks(QApplication::focusWidget(), retyped.mid(1));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QTRY_VERIFY_WITH_TIMEOUT(!grid->isEditing(), 10000);
                QCOMPARE(start.data(Qt::EditRole).toString(), retyped);
            }
            QVERIFY(d->isVisible());
            return;
        }
        const QModelIndex next = grid->model()->index(0, to);
        QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), next, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(grid->isEditing() && grid->indexWidget(next), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(grid->indexWidget(next)->isAncestorOf(QApplication::focusWidget()) ||
                                     grid->indexWidget(next) == QApplication::focusWidget(),
                                 10000);
        if (!typed.isEmpty())
            QCOMPARE(start.data(Qt::EditRole).toString(), typed);
        QVERIFY(d->isVisible());
        grid->endEdit();
    }

    // The trial of the whole row by keyboard: a field, Tab over the operator, a value, Return. The
    // field keeps its own text, the value takes what was typed after the Tabs, and Return ends the
    // edit without closing the dialog.
    void rowTypedWithTabsAndReturn()
    {
        TfmSQLCondition *d = openDialog();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        ConditionGrid::GridView *grid = current()->WhereGrid;
        const QModelIndex field = whereAt(0, WhereModel::Field);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(field).center());
        QTRY_VERIFY_WITH_TIMEOUT(grid->isEditing(), 10000);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ITEM_ID"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), whereAt(0, WhereModel::Operator), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(grid->isEditing(), 10000);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), whereAt(0, WhereModel::Value), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(grid->isEditing(), 10000);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!grid->isEditing(), 10000);
        QVERIFY(d->isVisible());
        QCOMPARE(shown(where()), QStringLiteral("WHERE ITEM_ID = 100"));
        QCOMPARE(d->BuildConditionSQL(),
                 joined({"SELECT * ", "FROM ", "SALES.ITEMS ", "WHERE ITEM_ID = 100"}));
    }

    // Up and Down on a closed drop-down step through its items and keep the edit open; Return then
    // posts the item shown and Esc drops it, neither closing the dialog. A pick from the open list
    // (Alt+Down, the arrows, Return) ends the edit at once.
    void arrowsStepADropDownWithoutEndingTheEdit_data()
    {
        QTest::addColumn<bool>("orderGrid");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("stored");
        QTest::newRow("down, return") << false << "Down Return" << false << "1";
        QTest::newRow("down twice, up, return") << false << "Down Down Up Return" << false << "1";
        QTest::newRow("down, escape") << false << "Down Escape" << false << "0";
        QTest::newRow("down, tab") << false << "Down Tab" << true << "1";
        QTest::newRow("list: alt+down, down, down, return")
            << false << "Alt+Down Down Down Return" << false << "2";
        QTest::newRow("list: alt+down, escape") << false << "Alt+Down Escape" << true << "0";
        QTest::newRow("sort order: down, return") << true << "Down Return" << false << "1";
    }

    void arrowsStepADropDownWithoutEndingTheEdit()
    {
        QFETCH(bool, orderGrid);
        QFETCH(QString, keys);
        QFETCH(bool, editing);
        QFETCH(QString, stored);
        TfmSQLCondition *d = openDialog();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        if (orderGrid)
            d->dxAddOrderClick();
        ConditionGrid::GridView *grid = orderGrid ? current()->OrderGrid : current()->WhereGrid;
        const QModelIndex cell =
            grid->model()->index(0, orderGrid ? int(OrderModel::SortKind) : int(WhereModel::Operator));
        grid->setFocus();
        grid->setCurrentIndex(cell);
        QTest::keyClick(grid, Qt::Key_F2);
        QTRY_VERIFY_WITH_TIMEOUT(grid->isEditing(), 10000);
        for (const QString &word : keys.split(u' ')) {
            const bool alt = word.startsWith(QLatin1String("Alt+"));
            const QString name = alt ? word.mid(4) : word;
            const Qt::Key key = name == u"Down"     ? Qt::Key_Down
                                : name == u"Up"     ? Qt::Key_Up
                                : name == u"Tab"    ? Qt::Key_Tab
                                : name == u"Escape" ? Qt::Key_Escape
                                                    : Qt::Key_Return;
            const bool inList = QApplication::activePopupWidget() != nullptr;
            press({{key, alt ? Qt::AltModifier : Qt::NoModifier}});
            if (alt)
                QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), 10000);
            // An arrow on the closed box changes the item shown, never the edit.
            if (!inList && (key == Qt::Key_Down || key == Qt::Key_Up) && !alt) {
                QCoreApplication::processEvents();
                QVERIFY2(grid->isEditing() && grid->currentIndex() == cell, qPrintable(word));
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(grid->isEditing(), editing, 10000);
        // Return and Esc in an open editor, and a pick, leave the dialog open.
        QVERIFY(d->isVisible());
        const QString code = orderGrid ? order()->cell(0, OrderModel::SortKind)
                                       : where()->cell(whereAt(0, 0), WhereModel::Operator);
        QCOMPARE(code, stored);
        grid->endEdit();
    }

    void lowerCaseNameIsQuoted()
    {
        TfmSQLCondition *d = openDialog(QStringLiteral("items"));
        QCOMPARE(d->BuildConditionSQL(), QStringLiteral("SELECT * \r\nFROM \r\nSALES.\"items\" "));
    }

    // ---- through the worksheet ----

    void executeFromTheMenuOpensANewResultTab()
    {
        QTreeWidgetItem *root = nullptr;
        for (int i = 0; i < m_ws->dxObjTree->topLevelItemCount(); ++i)
            if (m_ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName) == QLatin1String("SALES"))
                root = m_ws->dxObjTree->topLevelItem(i);
        QVERIFY(root);
        root->setExpanded(true);
        QTreeWidgetItem *folder = childNamed(root, QStringLiteral("テーブル"));
        QVERIFY(folder);
        folder->setExpanded(true);
        QTreeWidgetItem *items = childNamed(folder, QStringLiteral("ITEMS"));
        QVERIFY(items);
        m_ws->dxObjTree->setCurrentItem(items);
        QAction *command = fmSQLMain->command(QStringLiteral("dxAddCondition"));
        QVERIFY(command && command->isEnabled());

        // Cancelled: nothing runs.
        QTimer cancel;
        QString caption;
        whenDialogShown(cancel, [&](TfmSQLCondition *d) {
            caption = d->windowTitle();
            d->btnCancel->click();
        });
        command->trigger();
        QCOMPARE(caption, QStringLiteral("表示条件 - SALES.ITEMS"));
        QVERIFY(!m_ws->resultsShown(tab(m_ws)));
        QVERIFY(m_ws->PendingSQL.isEmpty());

        // "実行" (F8) from the menu command runs the statement in a result tab.
        QTimer execute;
        whenDialogShown(execute, [&](TfmSQLCondition *d) {
            ConditionTab *t = d->currentTab();
            t->WhereModel->setData(t->WhereModel->index(0, WhereModel::Field), QStringLiteral("ITEM_NAME"));
            t->WhereModel->setData(t->WhereModel->index(0, WhereModel::Operator), QStringLiteral("6"));
            t->WhereModel->setData(t->WhereModel->index(0, WhereModel::Value), QStringLiteral("AB"));
            QApplication::setActiveWindow(d);
            t->WhereGrid->setFocus();
            QTest::keyClick(t->WhereGrid, Qt::Key_F8);
        });
        command->trigger();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QVERIFY(m_ws->resultsShown(tab(m_ws)));
        const int first = resultCount(m_ws) - 1;
        QCOMPARE(ResultPage(m_ws, tab(m_ws), first).statusBar()->panelText(0),
                 QStringLiteral("2 件選択されました。"));
        QCOMPARE(m_ws->resultTab(tab(m_ws), first)->condition.Name, QStringLiteral("ITEMS"));

        // The tree's double click reaches the same dialog, which brings the saved
        // condition back; its statement opens a new result tab.
        QTimer again;
        QString seen;
        whenDialogShown(again, [&](TfmSQLCondition *d) {
            ConditionTab *t = d->currentTab();
            seen = t->WhereModel->cell(t->WhereModel->index(0, 0), WhereModel::Value);
            t->WhereModel->setData(t->WhereModel->index(0, WhereModel::Value), QStringLiteral("X"));
            d->btnOK->click();
        });
        m_ws->dxObjTree->scrollToItem(items);
        const QRect rect = m_ws->dxObjTree->visualItemRect(items);
        QTest::mouseClick(m_ws->dxObjTree->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(m_ws->dxObjTree->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(seen, QStringLiteral("AB"));
        QCOMPARE(resultCount(m_ws), first + 2);
        QCOMPARE(ResultPage(m_ws, tab(m_ws), first + 1).statusBar()->panelText(0),
                 QStringLiteral("1 件選択されました。"));
        QVERIFY(m_ws->PendingSQL.isEmpty());
    }

    // ---- tabs ----

    void tabsFollowTheFilesInNumberOrder()
    {
        writeFile(QStringLiteral("ITEMS"), QStringLiteral("表示条件1.xml"), QStringLiteral("A"));
        writeFile(QStringLiteral("ITEMS"), QStringLiteral("表示条件2.xml"), QStringLiteral("B"));
        writeFile(QStringLiteral("ITEMS"), QStringLiteral("表示条件10.xml"), QStringLiteral("C"));
        writeFile(QStringLiteral("ITEMS"), QStringLiteral("表示条件3.bak"), QStringLiteral("X"));
        TfmSQLCondition *d = openDialog();
        QCOMPARE(d->pgcQuery->count(), 3);
        QStringList captions;
        QStringList fields;
        for (int i = 0; i < 3; ++i) {
            captions << d->pgcQuery->tabText(i);
            ConditionTab *tab = d->tabAt(i);
            fields << tab->WhereModel->cell(tab->WhereModel->index(0, 0), WhereModel::Field);
        }
        QCOMPARE(captions, QStringList({QStringLiteral("クエリー 1"), QStringLiteral("クエリー 2"),
                                        QStringLiteral("クエリー 3")}));
        QCOMPARE(fields, QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

        // Emptying the middle tab and saving writes files 1 and 2 only; the stray file stays.
        d->pgcQuery->setCurrentIndex(1);
        d->currentTab()->WhereGrid->setCurrentIndex(whereAt(0, 0));
        d->dxDelWhereClick();
        d->dxAddTabClick();
        QCOMPARE(files(QStringLiteral("ITEMS")),
                 QStringList({QStringLiteral("表示条件1.xml"), QStringLiteral("表示条件2.xml"),
                              QStringLiteral("表示条件3.bak"), QStringLiteral("表示条件3.xml")}));
        QCOMPARE(d->tabAt(1)->TabFileLabel->text(), QString());
        QCOMPARE(d->tabAt(2)->TabFileLabel->text(), QStringLiteral("表示条件2.xml"));
    }

    void deletedTabsHideAndCountForTheNextCaption()
    {
        TfmSQLCondition *d = openDialog();
        // The only visible tab is emptied, without a question.
        d->dxDelTabClick();
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(d->pgcQuery->count(), 1);
        QVERIFY(where()->isEmpty());

        d->dxAddTabClick();
        d->dxAddTabClick();
        QCOMPARE(d->pgcQuery->tabText(2), QStringLiteral("クエリー 3"));
        d->pgcQuery->setCurrentIndex(1);
        d->dxDelTabClick();
        QCOMPARE(m_boxes, QStringList({QStringLiteral("削除しますか？")}));
        QVERIFY(!d->pgcQuery->isTabVisible(1));
        // The nearest visible tab to the left comes forward.
        QCOMPARE(d->pgcQuery->currentIndex(), 0);
        d->dxAddTabClick();
        QCOMPARE(d->pgcQuery->count(), 4);
        QCOMPARE(d->pgcQuery->tabText(3), QStringLiteral("クエリー 4"));
        QCOMPARE(d->pgcQuery->currentIndex(), 3);

        // No keeps everything.
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes << r.text;
            return MessageBoxes::Answer::No;
        });
        const auto restore = qScopeGuard([this] { recordBoxes(&m_boxes); });
        d->dxDelTabClick();
        QVERIFY(d->pgcQuery->isTabVisible(3));
        QCOMPARE(shown(where()), QStringLiteral("WHERE  = "));
    }

    // ---- grid cases ----

    void connectorsAfterAddDeleteAndMove()
    {
        TfmSQLCondition *d = openDialog();
        ConditionGrid::GridView *grid = current()->WhereGrid;
        d->dxDelWhereClick();
        QVERIFY(where()->isEmpty());
        d->dxAddWhereClick();
        QCOMPARE(shown(where()), QStringLiteral("WHERE  = "));
        QCOMPARE(where()->cell(whereAt(0, 0), WhereModel::Operator), QStringLiteral("0"));
        d->dxAddWhereClick();
        type(grid, whereAt(1, WhereModel::Field), QStringLiteral("B"));
        QCOMPARE(where()->cell(whereAt(1, 0), WhereModel::Operator), QStringLiteral("="));
        QCOMPARE(shown(where()), QStringLiteral("WHERE  =  | AND B = "));
        // The first row's connector cannot be edited, the others can.
        QVERIFY(!(whereAt(0, WhereModel::Connector).flags() & Qt::ItemIsEditable));
        QVERIFY(whereAt(1, WhereModel::Connector).flags() & Qt::ItemIsEditable);
        // Up on the second row swaps the connectors.
        grid->setCurrentIndex(whereAt(1, WhereModel::Field));
        d->dxUpWhereClick();
        QCOMPARE(shown(where()), QStringLiteral("WHERE B =  | AND  = "));
        QCOMPARE(grid->currentIndex().row(), 0);
        d->dxUpWhereClick();
        QCOMPARE(shown(where()), QStringLiteral("WHERE B =  | AND  = "));
        d->dxDownWhereClick();
        QCOMPARE(shown(where()), QStringLiteral("WHERE  =  | AND B = "));
        QCOMPARE(grid->currentIndex().row(), 1);
        // A sub-condition stays in its group.
        grid->setCurrentIndex(whereAt(0, WhereModel::Field));
        d->dxAddWhereChildClick();
        // It focuses the first sub-condition.
        QCOMPARE(grid->currentIndex().parent(), whereAt(0, 0));
        grid->setCurrentIndex(whereAt(0, WhereModel::Field));
        d->dxAddWhereChildClick();
        QCOMPARE(where()->rowCount(whereAt(0, 0)), 2);
        grid->setCurrentIndex(whereAt(0, WhereModel::Field, whereAt(0, 0)));
        d->dxUpWhereClick();
        QCOMPARE(grid->currentIndex().parent(), whereAt(0, 0));
        QCOMPARE(grid->currentIndex().row(), 0);
        grid->setCurrentIndex(whereAt(1, WhereModel::Field, whereAt(0, 0)));
        d->dxDownWhereClick();
        QCOMPARE(grid->currentIndex().row(), 1);
        // Deleting the first row deletes its group and the next row leads.
        grid->setCurrentIndex(whereAt(0, WhereModel::Field));
        d->dxDelWhereClick();
        QCOMPARE(shown(where()), QStringLiteral("WHERE B = "));
    }

    void subConditionsCopyTheFieldByTheSetting_data()
    {
        QTest::addColumn<bool>("addColName");
        QTest::addColumn<QString>("child");
        QTest::newRow("on") << true << QStringLiteral("OR ITEM_ID = ");
        QTest::newRow("off") << false << QStringLiteral("OR  = ");
    }
    void subConditionsCopyTheFieldByTheSetting()
    {
        QFETCH(bool, addColName);
        QFETCH(QString, child);
        Settings.AddColName = addColName;
        TfmSQLCondition *d = openDialog();
        focusColumn(QStringLiteral("ITEM_ID"));
        d->dxToWhereClick();
        d->dxAddWhereChildClick();
        QCOMPARE(shown(where()), QStringLiteral("WHERE ITEM_ID =  (") + child + u')');
        // Adding while the sub-condition is focused adds to its group, by the same rule.
        d->dxAddWhereClick();
        QCOMPARE(where()->rowCount(whereAt(0, 0)), 2);
        QCOMPARE(where()->cell(whereAt(1, 0, whereAt(0, 0)), WhereModel::Operator), QStringLiteral("="));
        // A drop while a sub-condition is focused lands in its group too.
        d->WhereGridDragDrop(QStringLiteral("ITEM_NAME"));
        QCOMPARE(where()->rowCount(whereAt(0, 0)), 3);
        QCOMPARE(where()->cell(whereAt(2, 0, whereAt(0, 0)), WhereModel::Field), QStringLiteral("ITEM_NAME"));
        QCOMPARE(where()->rowCount(), 1);
    }

    void nullTestsEmptyAndLockTheValue()
    {
        openDialog();
        ConditionGrid::GridView *grid = current()->WhereGrid;
        type(grid, whereAt(0, WhereModel::Field), QStringLiteral("ITEM_NAME"));
        type(grid, whereAt(0, WhereModel::Value), QStringLiteral("x"));
        pick(grid, whereAt(0, WhereModel::Operator), QStringLiteral("8"));
        QCOMPARE(where()->cell(whereAt(0, 0), WhereModel::Value), QString());
        QVERIFY(!(whereAt(0, WhereModel::Value).flags() & Qt::ItemIsEditable));
        QCOMPARE(m_dialog->BuildConditionSQL(),
                 QStringLiteral("SELECT * \r\nFROM \r\nSALES.ITEMS \r\nWHERE ITEM_NAME IS NULL"));
        pick(grid, whereAt(0, WhereModel::Operator), QStringLiteral("0"));
        QVERIFY(whereAt(0, WhereModel::Value).flags() & Qt::ItemIsEditable);
    }

    void columnsFillTheOnlyEmptyRow_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("op");
        QTest::newRow("drop keeps the operator") << true << QStringLiteral("0");
        QTest::newRow("double click sets =") << false << QStringLiteral("=");
    }
    void columnsFillTheOnlyEmptyRow()
    {
        QFETCH(bool, dropped);
        QFETCH(QString, op);
        TfmSQLCondition *d = openDialog();
        focusColumn(QStringLiteral("ITEM_NAME"));
        if (dropped) {
            d->WhereGridDragDrop(QStringLiteral("ITEM_NAME"));
        } else {
            QTreeWidgetItem *item = d->dxColList->currentItem();
            const QRect rect = d->dxColList->visualItemRect(item);
            QTest::mouseClick(d->dxColList->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(d->dxColList->viewport(), Qt::LeftButton, {}, rect.center());
        }
        QCOMPARE(where()->rowCount(), 1);
        QCOMPARE(where()->cell(whereAt(0, 0), WhereModel::Field), QStringLiteral("ITEM_NAME"));
        QCOMPARE(where()->cell(whereAt(0, 0), WhereModel::Operator), op);
        QCOMPARE(where()->cell(whereAt(0, 0), WhereModel::Connector), QStringLiteral("WHERE"));
        // The next one adds a row.
        d->dxToWhereClick();
        QCOMPARE(shown(where()).count(u'|'), 1);
        QCOMPARE(where()->cell(whereAt(1, 0), WhereModel::Connector), QStringLiteral("0"));
        // A drop on the sort list adds a sort row.
        d->OrderGridDragDrop(QStringLiteral("ITEM_ID"));
        QCOMPARE(order()->cell(0, OrderModel::Field), QStringLiteral("ITEM_ID"));
        QCOMPARE(order()->index(0, OrderModel::SortKind).data().toString(), QStringLiteral("昇順"));
    }

    void sortRowsMoveWithinTheList()
    {
        TfmSQLCondition *d = openDialog();
        for (const char *name : {"A", "B", "C"}) {
            d->dxAddOrderClick();
            order()->setCell(order()->rowCount() - 1, OrderModel::Field, QString::fromLatin1(name));
        }
        auto fields = [this] {
            QString s;
            for (int r = 0; r < order()->rowCount(); ++r)
                s += order()->cell(r, OrderModel::Field);
            return s;
        };
        ConditionGrid::GridView *grid = current()->OrderGrid;
        grid->setCurrentIndex(order()->index(0, 0));
        d->dxUpOrderClick();
        QCOMPARE(fields(), QStringLiteral("ABC"));
        grid->setCurrentIndex(order()->index(2, 0));
        d->dxDownOrderClick();
        QCOMPARE(fields(), QStringLiteral("ABC"));
        d->dxUpOrderClick();
        QCOMPARE(fields(), QStringLiteral("ACB"));
        QCOMPARE(grid->currentIndex().row(), 1);
        grid->setCurrentIndex(order()->index(0, 0));
        d->dxDownOrderClick();
        QCOMPARE(fields(), QStringLiteral("CAB"));
        QCOMPARE(grid->currentIndex().row(), 1);
        d->dxDelOrderClick();
        QCOMPARE(fields(), QStringLiteral("CB"));
        // Empty sort fields are skipped with their separator.
        order()->setCell(0, OrderModel::Field, QString());
        QVERIFY(d->BuildConditionSQL().endsWith(QStringLiteral("ORDER BY \r\nB")));
    }

    void recentValuesKeepTheTenNewest()
    {
        openDialog();
        ConditionGrid::GridView *grid = current()->WhereGrid;
        for (int i = 1; i <= 11; ++i)
            type(grid, whereAt(0, WhereModel::Value), QString::number(i));
        QStringList expected;
        for (int i = 11; i >= 2; --i)
            expected << QString::number(i);
        QCOMPARE(current()->RecentValues, expected);
        type(grid, whereAt(0, WhereModel::Value), QStringLiteral("5"));
        QCOMPARE(current()->RecentValues.first(), QStringLiteral("5"));
        QCOMPARE(current()->RecentValues.size(), 10);
        QCOMPARE(current()->RecentValues.count(QStringLiteral("5")), 1);
        // The value drop-down offers them; a pick over typed text keeps the text.
        grid->setCurrentIndex(whereAt(0, WhereModel::Value));
        grid->edit(whereAt(0, WhereModel::Value));
        auto *box = qobject_cast<ConditionGrid::PickBox *>(grid->indexWidget(whereAt(0, WhereModel::Value)));
        QVERIFY(box);
        QCOMPARE(box->count(), 10);
        box->setEditText(QStringLiteral("typed"));
        box->showPopup();
        box->hidePopup();
        box->setCurrentIndex(3);
        emit box->activated(3);
        QTRY_VERIFY_WITH_TIMEOUT(!grid->isEditing(), 10000);
        QCOMPARE(where()->cell(whereAt(0, 0), WhereModel::Value), QStringLiteral("typed"));
    }

    void valueCp932CannotHoldIsRefused()
    {
        openDialog();
        ConditionGrid::GridView *grid = current()->WhereGrid;
        type(grid, whereAt(0, WhereModel::Value), QStringLiteral("ok"));
        const QString text = QString::fromUcs4(U"\U00020BB7");
        type(grid, whereAt(0, WhereModel::Value), text);
        QCOMPARE(where()->cell(whereAt(0, 0), WhereModel::Value), QStringLiteral("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes, QStringList({Cp932::unencodableMessage(0x20BB7)}), 10000);
    }

    void popupItemsPerGrid_data()
    {
        QTest::addColumn<bool>("whereGrid");
        QTest::newRow("condition tree") << true;
        QTest::newRow("sort list") << false;
    }
    void popupItemsPerGrid()
    {
        QFETCH(bool, whereGrid);
        TfmSQLCondition *d = openDialog();
        ConditionGrid::GridView *grid = whereGrid ? current()->WhereGrid : current()->OrderGrid;
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, QPoint(10, 5));
        QTRY_VERIFY_WITH_TIMEOUT(d->dxSqlConditionPopup->isVisible(), 10000);
        QStringList visible;
        for (QAction *a : d->dxSqlConditionPopup->actions())
            if (a->isVisible() && !a->isSeparator())
                visible << a->text();
        d->dxSqlConditionPopup->hide();
        QStringList expected{QStringLiteral("表示条件をコピー"), QStringLiteral("表示条件を貼り付け"),
                             QStringLiteral("クエリータブを追加"), QStringLiteral("クエリータブを削除")};
        if (whereGrid)
            expected << QStringLiteral("条件を追加") << QStringLiteral("条件を削除")
                     << QStringLiteral("選択フィールドに条件を追加");
        else
            expected << QStringLiteral("表示順を追加") << QStringLiteral("表示順を削除");
        QCOMPARE(visible, expected);
    }

    // ---- copy and paste ----

    void copyRenumberingSaveAndPasteGiveTheCopiedTab()
    {
        TfmSQLCondition *d = openDialog();
        d->dxPasteClick();
        QCOMPARE(m_boxes, QStringList({QStringLiteral("表示条件がコピーされていません。")}));
        m_boxes.clear();
        d->dxAddTabClick();
        d->dxAddTabClick();
        type(current()->WhereGrid, whereAt(0, WhereModel::Field), QStringLiteral("THIRD"));
        d->dxCopyClick();
        // Pasting onto the source does nothing.
        d->dxPasteClick();
        QVERIFY(m_boxes.isEmpty());
        // Deleting the middle tab renumbers the third tab's file from 3 to 2.
        d->pgcQuery->setCurrentIndex(1);
        d->dxDelTabClick();
        QCOMPARE(d->tabAt(2)->TabFileLabel->text(), QStringLiteral("表示条件2.xml"));
        d->pgcQuery->setCurrentIndex(0);
        d->dxPasteClick();
        QCOMPARE(m_boxes, QStringList({QStringLiteral("削除しますか？")}));
        QCOMPARE(where()->cell(whereAt(0, 0), WhereModel::Field), QStringLiteral("THIRD"));
        QCOMPARE(d->pgcQuery->currentIndex(), 0);
        const ConditionFiles::LoadedTab saved =
            ConditionFiles::load(folderOf(QStringLiteral("ITEMS")), QStringLiteral("表示条件1.xml"));
        QCOMPARE(saved.content.where.value(0).field, QStringLiteral("THIRD"));
        QVERIFY(saved.active);
    }

    // ---- files ----

    void namesNeverLeaveTheirFolder()
    {
        const QString history = SQLList::folder() + QStringLiteral("/History.xml");
        const QString stray = SQLList::folder() + QStringLiteral("/stray.txt");
        QDir().mkpath(SQLList::folder());
        QVERIFY(TextFile::writeCp932(history, QStringLiteral("history")));
        QVERIFY(TextFile::writeCp932(stray, QStringLiteral("stray")));
        TfmSQLCondition *d = openDialog(QStringLiteral("../.."));
        QVERIFY(!d->ConditionFolder.isEmpty());
        QVERIFY(QDir::cleanPath(d->ConditionFolder).startsWith(QDir::cleanPath(SQLList::folder()) + u'/'));
        type(current()->WhereGrid, whereAt(0, WhereModel::Field), QStringLiteral("N"));
        d->dxAddTabClick();
        QVERIFY(QFile::exists(d->ConditionFolder + QStringLiteral("/表示条件1.xml")));
        QVERIFY(QFile::exists(history));
        QVERIFY(QFile::exists(stray));
        QCOMPARE(d->BuildConditionSQL().section(kCrLf, 2, 2), QStringLiteral("SALES.\"../..\" "));
    }

    void failedWriteKeepsTheOldFilesAndTells()
    {
        writeFile(QStringLiteral("ITEMS"), QStringLiteral("表示条件1.xml"), QStringLiteral("OLD"));
        const QString file = folderOf(QStringLiteral("ITEMS")) + QStringLiteral("/表示条件1.xml");
        const QByteArray before = TextFile::read(file).value_or(QByteArray());
        QVERIFY(!before.isEmpty());
        openDialog();
        TextFile::setWriteFailureHook([](const QString &) { return true; });
        type(current()->WhereGrid, whereAt(0, WhereModel::Field), QStringLiteral("NEW"));
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(QStringLiteral("表示条件をファイルに保存できませんでした。")),
                 qPrintable(m_boxes.first()));
        QCOMPARE(TextFile::read(file).value_or(QByteArray()), before);
        // "実行" hands nothing over while its conditions cannot be saved.
        m_dialog->btnOK->click();
        QVERIFY(m_dialog->isVisible());
        QVERIFY(m_dialog->PendingSQL.isEmpty());
    }

    void viewAndTableKeepSeparateFolders()
    {
        QVERIFY(folderOf(QStringLiteral("ITEMS"), true) != folderOf(QStringLiteral("ITEMS"), false));
        m_dialog =
            std::make_unique<TfmSQLCondition>(target(QStringLiteral("ITEMS"), QStringLiteral("VIEW")), m_ws);
        QVERIFY(m_dialog->IsView);
        QCOMPARE(m_dialog->ConditionFolder, folderOf(QStringLiteral("ITEMS"), true));
    }

    // ---- picture ----

    void screenshot()
    {
        TfmSQLCondition *d = openDialog();
        focusColumn(QStringLiteral("ITEM_ID"));
        d->dxToWhereClick();
        type(current()->WhereGrid, whereAt(0, WhereModel::Value), QStringLiteral("10"));
        d->dxAddWhereClick();
        type(current()->WhereGrid, whereAt(1, WhereModel::Field), QStringLiteral("ITEM_NAME"));
        pick(current()->WhereGrid, whereAt(1, WhereModel::Operator), QStringLiteral("6"));
        type(current()->WhereGrid, whereAt(1, WhereModel::Value), QStringLiteral("AB"));
        focusColumn(QStringLiteral("ITEM_NAME"));
        d->dxToOrderClick();
        d->dxAddTabClick();
        d->pgcQuery->setCurrentIndex(0);
        d->dxShowSQLClick();
        QVERIFY(d->edtBuildSQL->text().contains(QStringLiteral("LIKE 'AB%'")));
        QCOMPARE(d->pgcQuery->count(), 2);
        QVERIFY(d->edtBuildSQL->height() > 60);
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        QVERIFY(d->grab().save(folder + QStringLiteral("/sqlcondition-two-tabs-sql.png")));
    }
};

QTEST_MAIN(TestSQLCondition)
#include "tst_sqlcondition.moc"
