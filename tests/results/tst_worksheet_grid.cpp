// The result grid on the embedded engine: the position and the edit mark, Delete to
// NULL, the keys it refuses, the server re-sort by a title click and its guard, the
// title filter list, the row colours, the width at a title's edge, frozen columns
// and the command state after a click.

#include "../worksheet/WorksheetFixture.h"

#include "core/Settings.h"
#include "oradb/OraResultModel.h"
#include "oradb/OraScript.h"
#include "oradb/SqlText.h"
#include "platform/Cp932.h"
#include "platform/Registry.h"
#include "results/FilterDialog.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace worksheettest;

namespace {

const QString kLayoutKey = QStringLiteral("SOFTWARE\\Velmoor\\Quarnel\\TfmSQLChild");
// OddNoColor stays the window colour; EvenNoColor 15269864 is red E8, green FF, blue E8.
QColor oddColour()
{
    return QApplication::palette().color(QPalette::Base);
}
const QColor kEven(0xE8, 0xFF, 0xE8);

} // namespace

class TestWorksheetGrid : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    bool m_hasHr = false;
    // The next answers to Yes/No questions; Yes once they are used up.
    QList<MessageBoxes::Answer> m_answers;

    int k() const { return tab(m_ws); }
    ResultGrid *grid(int r = 0) const { return ResultPage(m_ws, k(), r).grid(); }
    OraQuery *dataset(int r = 0) const { return ResultPage(m_ws, k(), r).dataset(); }
    QString panel(int p, int r = 0) const { return ResultPage(m_ws, k(), r).statusBar()->panelText(p); }

    void run(const QString &sql)
    {
        m_ws->currentEditor()->setText(sql);
        m_ws->ExecuteSQL();
    }

    int logicalOf(const QString &name) const
    {
        for (int c = 0; c < grid()->model()->columnCount(); ++c)
            if (grid()->model()->headerData(c, Qt::Horizontal).toString() == name)
                return c;
        return -1;
    }

    int shownRows() const
    {
        int n = 0;
        for (int row = 0; row < grid()->model()->rowCount(); ++row)
            n += grid()->isRowHidden(row) ? 0 : 1;
        return n;
    }

    QPoint titleCentre(int column) const
    {
        QHeaderView *header = grid()->horizontalHeader();
        return QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2);
    }

    void clickTitle(int column)
    {
        QTest::mouseClick(grid()->horizontalHeader()->viewport(), Qt::LeftButton, {}, titleCentre(column));
    }

    // True once the work a title click posted has started: a call queued after the click
    // runs after it.
    bool clickHandled()
    {
        bool reached = false;
        QTimer::singleShot(0, m_ws, [&reached] { reached = true; });
        return QTest::qWaitFor([&reached] { return reached; }, 60000);
    }

    ResultGrid::CellParams paramsOf(int row, int column)
    {
        ResultGrid::CellParams params;
        m_ws->GridGetCellParams(grid()->model()->index(row, column), params);
        return params;
    }

    // The shown column whose cells take the search colour: the column list's mark; -1 for none.
    int markedColumn()
    {
        Settings.SearchColColor = WinColor::Aqua;
        for (int c = 0; c < grid()->model()->columnCount(); ++c)
            if (!grid()->isColumnHidden(c) && paramsOf(0, c).background == QColor(0, 255, 255))
                return c;
        return -1;
    }

    QMenu *openList(int column)
    {
        const QRect button = grid()->filterButtonRect(column);
        QTest::mouseClick(grid()->horizontalHeader()->viewport(), Qt::LeftButton, {}, button.center());
        return grid()->filterList();
    }

    void chooseFromList(int column, const QString &entry)
    {
        QMenu *menu = openList(column);
        QVERIFY(menu);
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == entry)
                chosen = a;
        QVERIFY2(chosen, qPrintable(entry));
        chosen->trigger();
        menu->hide();
    }

    void loadHr()
    {
        auto hr = loadHrSchema(m_sid);
        if (!hr)
            return;
        m_hasHr = scalar(*hr, QStringLiteral("SELECT COUNT(*) FROM employees")) == QLatin1String("107");
    }

    bool openAs(const char *user, const char *password)
    {
        closeCaseWorksheet();
        m_ws = openWorksheet(m_sid, QString::fromLatin1(user), QString::fromLatin1(password));
        if (!m_ws)
            return false;
        Settings.Beep1 = false;
        Settings.AdjustCol = false;
        Settings.SearchCol = true;
        return true;
    }

private slots:
    void initTestCase()
    {
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes.append(r.text);
            if (r.buttons == MessageBoxes::Buttons::YesNo || r.buttons == MessageBoxes::Buttons::YesNoCancel)
                return m_answers.isEmpty() ? MessageBoxes::Answer::Yes : m_answers.takeFirst();
            return MessageBoxes::Answer::Ok;
        });
        m_shell = std::make_unique<Shell>();
        // Editing needs the apply command; its operation is built elsewhere.
        standInHandlers({"dxApplyGrid1", "dxApplyGrid2"});
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const char *sql : {
                 "CREATE USER scott IDENTIFIED BY tiger",
                 "GRANT CONNECT, RESOURCE TO scott",
                 "CREATE TABLE scott.V (ID NUMBER(4), NAME VARCHAR2(10), N NUMBER(20))",
                 "INSERT INTO scott.V VALUES (1, 'B', 12345678901234567)",
                 "INSERT INTO scott.V VALUES (2, 'A', 12345678901234568)",
                 "INSERT INTO scott.V VALUES (3, 'B', 5)",
                 "INSERT INTO scott.V VALUES (4, NULL, NULL)",
                 "CREATE TABLE scott.DOC (ID NUMBER, BODY CLOB)",
                 "INSERT INTO scott.DOC VALUES (1, 'x')",
                 "CREATE TABLE scott.J (\"データ\" VARCHAR2(10), \"lower name\" NUMBER)",
                 "INSERT INTO scott.J VALUES ('x', 1)",
                 "CREATE TABLE scott.D10 (N NUMBER)",
                 "CREATE TABLE scott.T1000 (N NUMBER)",
                 "CREATE TABLE scott.NOROWS (N NUMBER)",
                 "CREATE TABLE scott.T1500 (N NUMBER, NAME VARCHAR2(10))",
             })
            m_system->executeDirect(QString::fromUtf8(sql));
        for (int i = 0; i < 10; ++i)
            m_system->executeDirect(QStringLiteral("INSERT INTO scott.D10 VALUES (%1)").arg(i));
        m_system->executeDirect(
            QStringLiteral("INSERT INTO scott.T1000 SELECT A.N * 100 + B.N * 10 + C.N FROM scott.D10 A, "
                           "scott.D10 B, scott.D10 C"));
        m_system->executeDirect(
            QStringLiteral("INSERT INTO scott.T1500 SELECT N, 'N' || N FROM scott.T1000 UNION ALL "
                           "SELECT N + 1000, 'N' || (N + 1000) FROM scott.T1000 WHERE N < 500"));
        m_system->commit();
        loadHr();
        Settings.OddNoColor = WinColor::Window;
        Settings.EvenNoColor = WinColor::PaleGreen;
    }

    void init()
    {
        // A view warns when it is handed an index or an editor that is not its own.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QAbstractItemView")));
        m_boxes.clear();
        m_answers.clear();
        QVERIFY(openAs("SCOTT", "tiger"));
    }

    void cleanup()
    {
        TfmResultFilter::Responder = nullptr;
        closeCaseWorksheet();
    }

    void cleanupTestCase() { releaseShell(); }

    // ---- position, Delete to NULL, refused keys ----

    void deleteClearsTheFieldNeverTheRowId()
    {
        if (!m_hasHr)
            QSKIP("the HR sample schema is missing (QUARNEL_CORPUS_DIR)");
        QVERIFY(openAs("HR", "hr"));
        run(QStringLiteral("SELECT * FROM EMPLOYEES"));
        QVERIFY(grid()->editing());
        QVERIFY(grid()->isColumnHidden(0));
        QCOMPARE(panel(3), QStringLiteral("1 行, 1 列"));
        QCOMPARE(grid()->currentIndex().column(), 1);
        QTest::keyClick(grid(), Qt::Key_Delete);
        QVERIFY(dataset()->isNull(0, 1));
        QVERIFY(!dataset()->isNull(0, 0));
        QVERIFY(!dataset()->isNull(0, 2));
        QCOMPARE(panel(2), QStringLiteral("変更あり"));
        QVERIFY(m_boxes.isEmpty());
    }

    void deleteOverSelections_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cleared"); // "row:field" of every cleared cell
        QTest::newRow("rectangle top-left first") << "down"
                                                  << "1:2 1:3 2:2 2:3";
        // The same rectangle dragged from its bottom right clears the same cells.
        QTest::newRow("rectangle bottom-right first") << "up"
                                                      << "1:2 1:3 2:2 2:3";
        QTest::newRow("rows") << "rows"
                              << "1:1 1:2 1:3";
        QTest::newRow("column") << "column"
                                << "0:2 1:2 2:2";
    }
    void deleteOverSelections()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cleared);
        run(QStringLiteral("SELECT * FROM V"));
        ResultGrid *g = grid();
        QVERIFY(g->editing());
        QAbstractItemModel *m = g->model();
        QItemSelectionModel *selection = g->selectionModel();
        if (kind == QLatin1String("down") || kind == QLatin1String("up")) {
            const QModelIndex a = m->index(1, 2);
            const QModelIndex b = m->index(2, 3);
            g->setCurrentIndex(kind == QLatin1String("down") ? a : b);
            selection->select(
                QItemSelection(kind == QLatin1String("down") ? a : b, kind == QLatin1String("down") ? b : a),
                QItemSelectionModel::ClearAndSelect);
            QCOMPARE(g->selectionKind(), ResultGrid::SelectionKind::Rectangle);
        } else if (kind == QLatin1String("rows")) {
            g->selectRow(1);
            QCOMPARE(g->selectionKind(), ResultGrid::SelectionKind::Rows);
        } else {
            g->selectColumn(2);
            QCOMPARE(g->selectionKind(), ResultGrid::SelectionKind::Columns);
        }
        QTest::keyClick(g, Qt::Key_Delete);
        QStringList nulls;
        for (int row = 0; row < dataset()->recordCount(); ++row)
            for (int c = 0; c < dataset()->fields().size(); ++c)
                if (dataset()->isNull(row, c) && row != 3)
                    nulls << QStringLiteral("%1:%2").arg(row).arg(c);
        QCOMPARE(nulls.join(u' '), cleared);
        QVERIFY(!dataset()->isNull(1, 0));
    }

    void readOnlyResultRefusesDelete()
    {
        // A join names no single table: the result is read-only.
        run(QStringLiteral("SELECT V.ID, V.NAME FROM V, D10 WHERE D10.N = 0"));
        QVERIFY(!grid()->editing());
        QCOMPARE(panel(3), QStringLiteral("1 行, 1 列"));
        QTest::keyClick(grid(), Qt::Key_Delete);
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!dataset()->isNull(0, 0));
        QVERIFY(!dataset()->updatesPending());
        QCOMPARE(panel(2), QString());
    }

    void ctrlCRunsTheSelectionCopy()
    {
        run(QStringLiteral("SELECT ID, NAME FROM V ORDER BY ID"));
        QClipboard *clipboard = QGuiApplication::clipboard();
        ResultGrid *g = grid();
        const int name = logicalOf(QStringLiteral("NAME"));

        // The current cell's row reaches the clipboard.
        clipboard->setText(QStringLiteral("before"));
        g->setCurrentIndex(g->model()->index(1, name));
        const QString current = g->model()->index(1, name).data().toString();
        QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
        QVERIFY2(clipboard->text() != QLatin1String("before"), qPrintable(clipboard->text()));
        QVERIFY2(clipboard->text().contains(current), qPrintable(clipboard->text()));

        // Whole rows: one line each, with their values.
        g->selectionModel()->select(QItemSelection(g->model()->index(1, 0), g->model()->index(2, name)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = clipboard->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.join(u'|').count(u'\t'), 2);
    }

    // ---- server re-sort ----

    void titleClicksSortOnTheServer()
    {
        if (!m_hasHr)
            QSKIP("the HR sample schema is missing (QUARNEL_CORPUS_DIR)");
        QVERIFY(openAs("HR", "hr"));
        run(QStringLiteral("SELECT * FROM EMPLOYEES"));
        ResultGrid *g = grid();
        QHeaderView *header = g->horizontalHeader();
        const int lastName = logicalOf(QStringLiteral("LAST_NAME"));
        const int email = logicalOf(QStringLiteral("EMAIL"));
        // Layout and a title filter the re-sort must keep.
        header->moveSection(header->visualIndex(email), 1);
        g->setColumnWidth(lastName, 151);
        g->setColumnFilter(logicalOf(QStringLiteral("JOB_ID")), QStringLiteral("\"JOB_ID\" = 'SA_REP'"));
        QCOMPARE(shownRows(), 30);

        clickTitle(lastName);
        QTRY_VERIFY(SqlText::orderBy(dataset()->sql()) == QStringLiteral("4"));
        QTRY_VERIFY(m_ws->isEnabled());
        const int lastNameAfter = logicalOf(QStringLiteral("LAST_NAME"));
        const auto firstShown = [&] {
            const int row = grid()->rowOfRecordNumber(1);
            return dataset()->displayText(row, lastNameAfter);
        };
        QCOMPARE(firstShown(), QStringLiteral("Abel"));
        QCOMPARE(header->sortIndicatorSection(), lastNameAfter);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(shownRows(), 30);
        QCOMPARE(g->filterText(), QStringLiteral("\"JOB_ID\" = 'SA_REP'"));
        QCOMPARE(header->visualIndex(logicalOf(QStringLiteral("EMAIL"))), 1);
        QCOMPARE(g->columnWidth(lastNameAfter), 151);
        QVERIFY(!Registry().keyExists(kLayoutKey));
        QCOMPARE(panel(1), QString());
        QCOMPARE(panel(3), QStringLiteral("1 行, 1 列"));

        clickTitle(lastNameAfter);
        QTRY_VERIFY(SqlText::orderBy(dataset()->sql()) == QStringLiteral("4 DESC"));
        QTRY_VERIFY(m_ws->isEnabled());
        const auto shownNames = [&] {
            QStringList names;
            for (int row = 0; row < dataset()->recordCount(); ++row)
                if (!grid()->isRowHidden(row))
                    names << dataset()->displayText(row, lastNameAfter);
            return names;
        };
        QStringList descending = shownNames();
        QCOMPARE(descending.size(), 30);
        QStringList sorted = descending;
        std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
        QCOMPARE(descending, sorted);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(shownRows(), 30);
        QVERIFY(!Registry().keyExists(kLayoutKey));
        // A re-query runs the statement as sorted now.
        m_ws->RequeryResult();
        QCOMPARE(shownNames(), descending);
        QVERIFY(m_boxes.isEmpty());
    }

    void sortByPositionForAliasesAndExpressions()
    {
        // A join: read-only, so the fields are the select list as written.
        run(QStringLiteral("SELECT V.ID, V.NAME \"lower name\", V.ID * -1 FROM V, D10 WHERE D10.N = 0"));
        clickTitle(2);
        QTRY_COMPARE(SqlText::orderBy(dataset()->sql()), QStringLiteral("3"));
        QTRY_VERIFY(m_ws->isEnabled());
        QCOMPARE(dataset()->displayText(0, 0), QStringLiteral("4"));
        clickTitle(1);
        QTRY_COMPARE(SqlText::orderBy(dataset()->sql()), QStringLiteral("2"));
        QTRY_VERIFY(m_ws->isEnabled());
        QCOMPARE(dataset()->displayText(0, 1), QStringLiteral("A"));
        QVERIFY(m_boxes.isEmpty());
    }

    void noResortForNumberingOrLobs_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("name");
        QTest::newRow("row_number") << "SELECT ID, ROW_NUMBER() OVER (ORDER BY ID) RN FROM V"
                                    << "ID";
        QTest::newRow("clob") << "SELECT ID, BODY FROM DOC"
                              << "BODY";
    }
    void noResortForNumberingOrLobs()
    {
        QFETCH(QString, sql);
        QFETCH(QString, name);
        run(sql);
        const int column = logicalOf(name);
        QVERIFY(column >= 0);
        const QString before = dataset()->sql();
        ResultPage(m_ws, k(), 0).statusBar()->setPanelText(0, QStringLiteral("marker"));
        clickTitle(column);
        QVERIFY(clickHandled());
        QCOMPARE(dataset()->sql(), before);
        QCOMPARE(panel(0), QStringLiteral("marker"));
        QVERIFY(dataset()->isActive());
    }

    void escapeCancelsTheResort()
    {
        run(QStringLiteral("SELECT MAX(A.N + B.N + C.N) M FROM T1000 A, T1000 B, D10 C"));
        QString sortText;
        QTimer probe;
        whenRunning(probe, m_ws, 0, [&] {
            sortText = panel(1);
            m_ws->FormKeyDown(Qt::Key_Escape, {});
        });
        clickTitle(0);
        QTRY_VERIFY_WITH_TIMEOUT(!sortText.isEmpty(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(m_ws->isEnabled(), 60000);
        QCOMPARE(sortText, QStringLiteral("実行結果を\"M\"でソート中．．．．．"));
        QCOMPARE(panel(0), QStringLiteral("ユーザーによりキャンセルされました。"));
        QVERIFY(grid()->isHidden());
        QVERIFY(!ResultPage(m_ws, k(), 0).textView()->isHidden());
        QCOMPARE(panel(3), QString());
        QVERIFY(!Registry().keyExists(kLayoutKey));
        QVERIFY(commandEnabled("dxExecute"));
    }

    void sortedTitleShowsItsArrow()
    {
        run(QStringLiteral("SELECT * FROM V"));
        ResultGrid *g = grid();
        QHeaderView *header = g->horizontalHeader();
        const int name = logicalOf(QStringLiteral("NAME"));
        g->setColumnWidth(name, 120);
        QTRY_VERIFY(header->isVisible());
        clickTitle(name);
        QTRY_VERIFY(SqlText::orderBy(dataset()->sql()) == QStringLiteral("3"));
        QTRY_VERIFY(m_ws->isEnabled());
        const int sorted = logicalOf(QStringLiteral("NAME"));
        QCOMPARE(header->sortIndicatorSection(), sorted);
        // Dark pixels just left of the filter button, clear of the centred name: where
        // the arrow of a sorted column goes.
        const auto inked = [&] {
            header->viewport()->repaint();
            const int right = g->filterButtonRect(sorted).left();
            const QImage image =
                header->viewport()->grab(QRect(right - 16, 0, 16, header->height())).toImage();
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += image.pixelColor(x, y).lightness() < 160 ? 1 : 0;
            return n;
        };
        const int withArrow = inked();
        g->restoreSortIndicator(-1, Qt::AscendingOrder);
        const int without = inked();
        QVERIFY2(withArrow > without, qPrintable(QStringLiteral("%1 / %2").arg(withArrow).arg(without)));
    }

    void searchMarkIsClearWhileFetchingAndAfterCancel()
    {
        // A read-only result: its first column is a shown one.
        m_ws->currentEditor()->setText(
            QStringLiteral("SELECT MAX(A.N + B.N + C.N) M FROM T1000 A, T1000 B, D10 C"));
        QList<int> marks;
        QTimer probe;
        whenRunning(probe, m_ws, 0, [&] {
            marks << m_ws->resultTab(k(), 0)->searchColumnIndex;
            m_ws->ExecCancelRequested = true;
        });
        m_ws->ExecuteSQL();
        QTRY_VERIFY_WITH_TIMEOUT(!marks.isEmpty(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(m_ws->isEnabled() && !m_ws->ExecutingSQL, 60000);
        QCOMPARE(marks, QList<int>{-1});
        QCOMPARE(m_ws->resultTab(k(), 0)->searchColumnIndex, -1);
        // Nor is a column painted in the search colour once a result is there.
        Settings.SearchColColor = WinColor::Aqua;
        run(QStringLiteral("SELECT COUNT(*) C FROM V"));
        QTRY_VERIFY(m_ws->isEnabled());
        QVERIFY(paramsOf(0, 0).background != QColor(0, 255, 255));
    }

    void doubleClickOnTheColumnList()
    {
        run(QStringLiteral("SELECT * FROM V"));
        m_ws->setColumnListShown(k(), 0, true);
        QTreeWidget *list = ResultPage(m_ws, k(), 0).columnList();
        QTRY_VERIFY(list->isVisible());
        const auto entry = [&](const QString &name) {
            return list->findItems(name, Qt::MatchExactly, 1).value(0);
        };
        const auto doubleClick = [&](QTreeWidgetItem *item) {
            // On the name, clear of the check box.
            const QPoint at(list->columnWidth(0) + 10, list->visualItemRect(item).center().y());
            // As the user makes it: a click, then the second press.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        };
        const int name = logicalOf(QStringLiteral("NAME"));
        const int n = logicalOf(QStringLiteral("N"));
        // A checked entry marks its field and takes the grid there; again, it stays marked.
        doubleClick(entry(QStringLiteral("NAME")));
        QCOMPARE(markedColumn(), name);
        QCOMPARE(grid()->currentIndex().column(), name);
        doubleClick(entry(QStringLiteral("NAME")));
        QCOMPARE(markedColumn(), name);
        // An unchecked entry only clears the mark.
        entry(QStringLiteral("N"))->setCheckState(0, Qt::Unchecked);
        QVERIFY(grid()->isColumnHidden(n));
        doubleClick(entry(QStringLiteral("N")));
        QCOMPARE(markedColumn(), -1);
    }

    void failedResortShowsTheTextView()
    {
        m_system->executeDirect(QStringLiteral("CREATE TABLE scott.GOING (N NUMBER)"));
        m_system->commit();
        run(QStringLiteral("SELECT * FROM GOING"));
        m_system->executeDirect(QStringLiteral("DROP TABLE scott.GOING"));
        clickTitle(1);
        QTRY_COMPARE(m_boxes.size(), 1);
        QTRY_VERIFY(m_ws->isEnabled());
        QVERIFY(m_boxes.first().contains(QStringLiteral("ORA-00942")));
        QVERIFY(grid()->isHidden());
        QVERIFY(!ResultPage(m_ws, k(), 0).textView()->isHidden());
        QVERIFY(resultText(m_ws, 0).contains(QStringLiteral("ORA-00942")));
        QVERIFY(!Registry().keyExists(kLayoutKey));
    }

    void pendingEditsAreAskedFor()
    {
        run(QStringLiteral("SELECT * FROM V"));
        QVERIFY(grid()->model()->setData(grid()->model()->index(0, 2), QStringLiteral("Z")));
        const QString before = dataset()->sql();
        m_answers = {MessageBoxes::Answer::No};
        clickTitle(2);
        QTRY_COMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.first(),
                 QStringLiteral("結果グリッドの編集が反映されていません。編集を破棄して並べ替えますか？"));
        QCOMPARE(dataset()->sql(), before);
        QVERIFY(dataset()->updatesPending());
        QCOMPARE(dataset()->displayText(0, 2), QStringLiteral("Z"));
        QCOMPARE(grid()->horizontalHeader()->sortIndicatorSection(), -1);
        // The re-query asks the same.
        m_answers = {MessageBoxes::Answer::No};
        trigger("dxReQuery");
        QCOMPARE(m_boxes.size(), 2);
        QCOMPARE(m_boxes.at(1),
                 QStringLiteral("結果グリッドの編集が反映されていません。編集を破棄して再実行しますか？"));
        QVERIFY(dataset()->updatesPending());
        // Yes lets the edits go.
        clickTitle(2);
        QTRY_COMPARE(SqlText::orderBy(dataset()->sql()), QStringLiteral("3"));
        QTRY_VERIFY(m_ws->isEnabled());
        QCOMPARE(m_boxes.size(), 3);
        QVERIFY(!dataset()->updatesPending());
    }

    // ---- title filters ----

    void filterListOffersEntriesThenValues()
    {
        run(QStringLiteral("SELECT * FROM V"));
        const int name = logicalOf(QStringLiteral("NAME"));
        QMenu *menu = openList(name);
        QVERIFY(menu);
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
        menu->hide();
        QCOMPARE(texts, QStringList({"昇順に並べ替え", "降順に並べ替え", "|", "(全フィルターをクリア)",
                                     "(フィルターを外す)", "(値が空)", "(値が空でない)",
                                     "(カスタムフィルター)", "A", "B"}));
        // The press on the button neither sorted nor selected the column.
        QCOMPARE(grid()->horizontalHeader()->sortIndicatorSection(), -1);
        QVERIFY(grid()->selectionModel()->selectedIndexes().size() <= 1);

        chooseFromList(name, QStringLiteral("A"));
        QCOMPARE(shownRows(), 1);
        QCOMPARE(grid()->filterText(), QStringLiteral("\"NAME\" = 'A'"));
        grid()->setCurrentIndex(grid()->model()->index(1, name));
        QCOMPARE(panel(3), QStringLiteral("1 行, 2 列"));

        // Rows alternate by their number among the rows shown.
        chooseFromList(name, QStringLiteral("B"));
        QCOMPARE(shownRows(), 2);
        QCOMPARE(paramsOf(0, 1).background, oddColour());
        QCOMPARE(paramsOf(2, 1).background, kEven);

        chooseFromList(name, QStringLiteral("(値が空)"));
        QCOMPARE(shownRows(), 1);
        QVERIFY(!grid()->isRowHidden(3));
        chooseFromList(name, QStringLiteral("(値が空でない)"));
        QCOMPARE(shownRows(), 3);
        chooseFromList(name, QStringLiteral("(フィルターを外す)"));
        QCOMPARE(shownRows(), 4);
        QVERIFY(!grid()->filtered());
    }

    void filterListShowsEveryValue_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Numbers in their numeric order, texts by their text.
        QTest::newRow("numbers") << "N"
                                 << "0"
                                 << "1499";
        QTest::newRow("texts") << "NAME"
                               << "N0"
                               << "N999";
    }
    void filterListShowsEveryValue()
    {
        QFETCH(QString, column);
        QFETCH(QString, first);
        QFETCH(QString, last);
        run(QStringLiteral("SELECT * FROM T1500"));
        QTRY_COMPARE(dataset()->recordCount(), 1500);
        QMenu *menu = openList(logicalOf(column));
        QVERIFY(menu);
        QStringList values;
        const QList<QAction *> actions = menu->actions();
        for (qsizetype i = 8; i < actions.size(); ++i)
            values << actions[i]->text();
        menu->hide();
        QCOMPARE(values.size(), 1500);
        QCOMPARE(values.first(), first);
        QCOMPARE(values.last(), last);
    }

    void filteringKeepsAPosition()
    {
        run(QStringLiteral("SELECT * FROM V"));
        const int name = logicalOf(QStringLiteral("NAME"));
        grid()->setCurrentIndex(grid()->model()->index(0, name));
        QCOMPARE(panel(3), QStringLiteral("1 行, 2 列"));
        // The current record (B) is filtered away: the grid stands on the first one left.
        chooseFromList(name, QStringLiteral("A"));
        QCOMPARE(shownRows(), 1);
        QCOMPARE(grid()->currentIndex().row(), 1);
        QCOMPARE(panel(3), QStringLiteral("1 行, 2 列"));
        chooseFromList(logicalOf(QStringLiteral("ID")), QStringLiteral("3"));
        QCOMPARE(shownRows(), 0);
        QCOMPARE(panel(3), QStringLiteral("0 行, 0 列"));
    }

    void numberFilterIsExact()
    {
        run(QStringLiteral("SELECT * FROM V"));
        const int n = logicalOf(QStringLiteral("N"));
        chooseFromList(n, QStringLiteral("12345678901234567"));
        QCOMPARE(shownRows(), 1);
        QVERIFY(!grid()->isRowHidden(0));
        QCOMPARE(grid()->filterText(), QStringLiteral("\"N\" = 12345678901234567"));
    }

    void customFilterAndTwoColumns()
    {
        run(QStringLiteral("SELECT * FROM V"));
        TfmResultFilter::Responder = [](TfmResultFilter &d) {
            d.cmbOperator1->setCurrentText(QStringLiteral("<"));
            d.edtValue1->setText(QStringLiteral("2"));
            d.rbOr->setChecked(true);
            d.cmbOperator2->setCurrentText(QStringLiteral(">="));
            d.edtValue2->setText(QStringLiteral("4"));
            return true;
        };
        chooseFromList(logicalOf(QStringLiteral("ID")), QStringLiteral("(カスタムフィルター)"));
        QCOMPARE(shownRows(), 2);
        chooseFromList(logicalOf(QStringLiteral("NAME")), QStringLiteral("(値が空でない)"));
        QCOMPARE(grid()->filterText(),
                 QStringLiteral("(\"ID\" < 2 OR \"ID\" >= 4) AND \"NAME\" IS NOT NULL"));
        QCOMPARE(shownRows(), 1);
        chooseFromList(logicalOf(QStringLiteral("NAME")), QStringLiteral("(全フィルターをクリア)"));
        QCOMPARE(shownRows(), 4);
    }

    // ---- colours ----

    void rowColours()
    {
        run(QStringLiteral("SELECT * FROM V"));
        QCOMPARE(paramsOf(0, 1).background, oddColour());
        QCOMPARE(paramsOf(1, 1).background, kEven);
        // A record appended after four takes the odd colour.
        QVERIFY(grid()->model()->insertRows(4, 1));
        QCOMPARE(paramsOf(4, 1).background, oddColour());
        // The column the column list marked.
        Settings.SearchColColor = WinColor::Aqua;
        const int name = logicalOf(QStringLiteral("NAME"));
        QTreeWidget *list = ResultPage(m_ws, k(), 0).columnList();
        emit list->itemDoubleClicked(list->findItems(QStringLiteral("NAME"), Qt::MatchExactly, 1).value(0),
                                     1);
        QCOMPARE(paramsOf(1, name).background, QColor(0, 255, 255));
        QCOMPARE(paramsOf(1, name - 1).background, kEven);
    }

    void emptyResultPaintsOdd()
    {
        run(QStringLiteral("SELECT * FROM NOROWS"));
        QCOMPARE(grid()->palette().color(QPalette::Base), oddColour());
        QCOMPARE(panel(3), QStringLiteral("0 行, 0 列"));
    }

    // ---- widths ----

    void widthsByCp932Bytes()
    {
        run(QStringLiteral("SELECT * FROM J"));
        const int data = logicalOf(QStringLiteral("データ"));
        const QFont font = grid()->font();
        // Three double-byte characters: six bytes, and four digits more.
        QCOMPARE(Cp932::byteLength(QStringLiteral("データ")).value_or(0), 6);
        trigger("dxFieldWidth");
        QCOMPARE(grid()->columnWidth(data), TfmSQLChild::MeasureDigitsWidth(font, 6 + 4));
        QCOMPARE(grid()->columnWidth(logicalOf(QStringLiteral("lower name"))),
                 TfmSQLChild::MeasureDigitsWidth(font, 10 + 4));

        // A click 2 pixels left of a title's right edge fits the column; 4 pixels does not.
        grid()->setColumnWidth(data, 200);
        QHeaderView *header = grid()->horizontalHeader();
        const int right = header->sectionViewportPosition(data) + 200;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(right - 4, header->height() / 2));
        // That is a title click: it may re-sort, which keeps the width.
        QVERIFY(clickHandled());
        QTRY_VERIFY(m_ws->isEnabled());
        QCOMPARE(grid()->columnWidth(data), 200);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(right - 2, header->height() / 2));
        QCOMPARE(grid()->columnWidth(data), TfmSQLChild::MeasureDigitsWidth(font, 10));
    }

    // ---- frozen columns and the state after a click ----

    void frozenColumnsAndTheirCaption()
    {
        run(QStringLiteral("SELECT * FROM V"));
        grid()->setCurrentIndex(grid()->model()->index(0, 2));
        trigger("dxFixedCol");
        QCOMPARE(grid()->frozenColumnCount(), 2);
        QVERIFY(grid()->frozenView() && grid()->frozenView()->isVisible());
        QVERIFY(!grid()->frozenView()->isColumnHidden(1));
        QVERIFY(!grid()->frozenView()->isColumnHidden(2));
        QVERIFY(grid()->frozenView()->isColumnHidden(3));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(1, 3)).center());
        QTRY_COMPARE(fmSQLMain->command(QStringLiteral("dxFixedCol"))->text(),
                     QStringLiteral("フィールド固定を解除する"));
        trigger("dxFixedCol");
        QCOMPARE(grid()->frozenColumnCount(), 0);
        QVERIFY(grid()->frozenView()->isHidden());
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(1, 3)).center());
        QTRY_COMPARE(fmSQLMain->command(QStringLiteral("dxFixedCol"))->text(),
                     QStringLiteral("フィールドを固定する"));
    }

    void editingBesideFrozenColumns()
    {
        run(QStringLiteral("SELECT * FROM V"));
        grid()->setCurrentIndex(grid()->model()->index(0, 2));
        trigger("dxFixedCol");
        QCOMPARE(grid()->frozenColumnCount(), 2);
        QApplication::setActiveWindow(fmSQLMain);
        grid()->setFocus();
        const int name = logicalOf(QStringLiteral("NAME"));
        const QModelIndex cell = grid()->model()->index(1, name);
        grid()->setCurrentIndex(cell);
        grid()->edit(cell);
        QTRY_VERIFY(grid()->cellEditorOpen());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Q"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!grid()->cellEditorOpen());
        QCOMPARE(dataset()->displayText(1, name), QStringLiteral("Q"));
        QCOMPARE(panel(2), QStringLiteral("変更あり"));
    }

    void rightClickOpensTheGridPopup()
    {
        run(QStringLiteral("SELECT * FROM V"));
        QMenu *popup = fmSQLMain->popup(QStringLiteral("dxRGridPopup"));
        QVERIFY(popup);
        QTest::mouseClick(grid()->viewport(), Qt::RightButton, {},
                          grid()->visualRect(grid()->model()->index(1, 2)).center());
        QTRY_VERIFY(popup->isVisible());
        popup->hide();
        QVERIFY(commandEnabled("dxApplyGrid2"));
        QVERIFY(commandShown("dxApplyGrid2"));
        QVERIFY(!commandShown("dxApplyGrid1"));
        QVERIFY(commandEnabled("dxFieldWidth"));
        QVERIFY(!commandShown("dxRtnCondition"));
    }

    void screenshotWithColumnListAndFilter()
    {
        run(QStringLiteral("SELECT * FROM V"));
        m_ws->setColumnListShown(k(), 0, true);
        chooseFromList(logicalOf(QStringLiteral("NAME")), QStringLiteral("B"));
        grid()->setCurrentIndex(grid()->model()->index(0, 2));
        QWidget *sheet = ResultPage(m_ws, k(), 0).sheet();
        QTRY_VERIFY(sheet->isVisible());
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        QVERIFY(sheet->grab().save(folder + QStringLiteral("/result-grid-filter-columnlist.png")));
    }

private:
    void trigger(const char *name)
    {
        QAction *a = fmSQLMain->command(QString::fromLatin1(name));
        QVERIFY2(a && fmSQLMain->hasCommandHandler(QString::fromLatin1(name)), name);
        QVERIFY2(a->isEnabled(), name);
        a->trigger();
    }
};

QTEST_MAIN(TestWorksheetGrid)
#include "tst_worksheet_grid.moc"
