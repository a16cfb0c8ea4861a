// Editing, copying and binary fields of result grids on the embedded engine: what
// reaches the database when the user applies, what lands on the clipboard, the
// files written and read, and the column list beside the grid.

#include "WorksheetFixture.h"

#include "app/FileChooser.h"
#include "core/Settings.h"
#include "oradb/OraResultModel.h"
#include "platform/Registry.h"
#include "results/ResultCopy.h"
#include "results/ResultGrid.h"
#include "results/ResultGridEdits.h"
#include "results/ResultStatusBar.h"
#include "worksheet/StatementText.h"
#include "worksheet/WaitMsg.h"

#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

using namespace worksheettest;

// The question names the run it guards.
static const QString kRunQuestion =
    QStringLiteral("結果グリッドの編集が反映されていません。編集を破棄して実行しますか？");

class TestWorksheetResults : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_nextFile;

    TfmSQLChild *open()
    {
        TfmSQLChild *ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        if (ws) {
            Settings.Beep1 = false;
            Settings.AdjustCol = false;
            Settings.ErrorStop = true;
            Settings.SearchCol = true;
        }
        m_ws = ws;
        return ws;
    }

    // Opens a statement in a new result tab as the table commands do; its index.
    int show(const QString &sql)
    {
        m_ws->PendingSQL = sql;
        m_ws->OpenTableData();
        return m_ws->currentResultIndex();
    }

    // Runs a statement from the SQL editor as F8 does.
    void run(const QString &sql)
    {
        m_ws->currentEditor()->setText(sql);
        m_ws->ExecuteSQL();
    }

    // Answers the next Yes/No questions from answers, keeping every text; Yes once they
    // are used up.
    void answerWith(QList<MessageBoxes::Answer> answers)
    {
        MessageBoxes::setResponder([this, answers](const MessageBoxes::Request &r) mutable {
            m_boxes.append(r.text);
            if (r.buttons == MessageBoxes::Buttons::YesNo || r.buttons == MessageBoxes::Buttons::YesNoCancel)
                return answers.isEmpty() ? MessageBoxes::Answer::Yes : answers.takeFirst();
            return MessageBoxes::Answer::Ok;
        });
    }

    // The part of w that shows on the main window's workspace.
    static QRect onWorkspace(QWidget *w)
    {
        QWidget *viewport = fmSQLMain->mdiArea()->viewport();
        const QRect area(viewport->mapTo(fmSQLMain, QPoint(0, 0)), viewport->size());
        return QRect(w->mapTo(fmSQLMain, QPoint(0, 0)), w->size()).intersected(area);
    }

    ResultTab &current() { return m_ws->Results[tab(m_ws)][m_ws->currentResultIndex()]; }
    ResultGrid *grid() { return current().grid; }
    QAbstractItemModel *model() { return grid()->model(); }
    QString panel(int p) { return current().statusBar->panelText(p); }

    int column(const QString &name)
    {
        for (int c = 0; c < model()->columnCount(); ++c)
            if (model()->headerData(c, Qt::Horizontal).toString() == name)
                return c;
        return -1;
    }

    void trigger(const char *name)
    {
        QAction *a = fmSQLMain->command(QString::fromLatin1(name));
        QVERIFY2(a && fmSQLMain->hasCommandHandler(QString::fromLatin1(name)), name);
        QVERIFY2(a->isEnabled(), name);
        a->trigger();
    }

    void selectRows(std::initializer_list<int> rows)
    {
        grid()->clearSelection();
        for (int row : rows)
            grid()->selectionModel()->select(model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    void selectBlock(int top, int left, int bottom, int right)
    {
        grid()->selectionModel()->select(
            QItemSelection(model()->index(top, left), model()->index(bottom, right)),
            QItemSelectionModel::ClearAndSelect);
    }

    QString scottScalar(const QString &sql)
    {
        auto s = session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        return scalar(*s, sql);
    }

    QByteArray blobOf(const QString &where)
    {
        auto s = session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        OraQuery q(s.get());
        q.setSql(QStringLiteral("SELECT DATA FROM BINS WHERE ") + where);
        q.open();
        if (q.recordCount() != 1)
            return QByteArrayLiteral("<no row>");
        return q.isNull(0, 0) ? QByteArrayLiteral("<null>") : q.value(0, 0).toByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        recordBoxes(&m_boxes);
        FileChooser::setResponder([this](const FileChooser::Request &) { return m_nextFile; });
        m_shell = std::make_unique<Shell>();
        standInHandlers({"dxPrnSelRslt", "dxResultToTbl", "dxResultToView"});
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const char *sql : {
                 "CREATE USER scott IDENTIFIED BY tiger",
                 "GRANT CONNECT, RESOURCE TO scott",
                 "CREATE TABLE scott.EMPLOYEES (EMPLOYEE_ID NUMBER(6) PRIMARY KEY, LAST_NAME VARCHAR2(25), "
                 "EMAIL VARCHAR2(25) CONSTRAINT EMP_EMAIL_UK UNIQUE, SALARY NUMBER(8,2))",
                 "INSERT INTO scott.EMPLOYEES VALUES (100, 'King', 'SKING', 24000)",
                 "INSERT INTO scott.EMPLOYEES VALUES (101, 'Kochhar', 'NKOCHHAR', 17000)",
                 "INSERT INTO scott.EMPLOYEES VALUES (102, 'De Haan', 'LDEHAAN', NULL)",
                 "INSERT INTO scott.EMPLOYEES VALUES (103, 'Hunold', 'AHUNOLD', 9000)",
                 "INSERT INTO scott.EMPLOYEES VALUES (104, 'Ernst', 'BERNST', 6000)",
                 "CREATE TABLE scott.BINS (ID NUMBER(4), NAME VARCHAR2(10), DATA BLOB)",
                 "INSERT INTO scott.BINS VALUES (1, 'one', NULL)",
                 "INSERT INTO scott.BINS VALUES (2, 'two', NULL)",
                 "INSERT INTO scott.BINS VALUES (3, 'three', NULL)",
                 "CREATE TABLE scott.WITHEMP (EMPNO NUMBER, ENAME VARCHAR2(10), EMP VARCHAR2(10))",
                 "CREATE TABLE scott.NOEMP (ENAME VARCHAR2(10), EMPNO NUMBER, JOB VARCHAR2(10))",
                 "INSERT INTO scott.WITHEMP VALUES (1, 'a', 'b')",
                 "INSERT INTO scott.NOEMP VALUES ('a', 1, 'c')",
                 "CREATE TABLE scott.BLOBFIRST (DATA BLOB, NAME VARCHAR2(10))",
                 "INSERT INTO scott.BLOBFIRST VALUES (NULL, 'x')",
                 "CREATE TABLE scott.EVENTS (ID NUMBER(4), HELD DATE)",
                 "CREATE TABLE scott.NOROWS (N NUMBER, S VARCHAR2(10))",
                 "INSERT INTO scott.EVENTS VALUES (1, TO_DATE('2024-03-03', 'YYYY-MM-DD'))",
                 "CREATE TABLE scott.RIDCOL (\"rowid\" NUMBER, VAL VARCHAR2(10))",
                 "INSERT INTO scott.RIDCOL VALUES (7, 'a')",
                 "INSERT INTO scott.RIDCOL VALUES (7, 'b')",
                 "INSERT INTO scott.RIDCOL VALUES (8, 'c')",
             })
            m_system->executeDirect(QString::fromLatin1(sql));
        m_system->commit();
    }

    void init()
    {
        // A view warns when it is handed an index or an editor that is not its own.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QAbstractItemView")));
        m_boxes.clear();
        QVERIFY(open());
    }

    void cleanup()
    {
        recordBoxes(&m_boxes);
        m_ws->ExecCancelRequested = false;
        // Whatever a case left pending is not the next case's business.
        for (QList<ResultTab> &tabs : m_ws->Results)
            for (ResultTab &t : tabs)
                if (t.table && t.table->isActive())
                    t.table->cancelUpdates();
        try {
            m_ws->Session->rollback();
        } catch (const std::exception &) {
        }
        closeCaseWorksheet();
    }

    void cleanupTestCase()
    {
        FileChooser::setResponder({});
        MessageBoxes::setResponder({});
        releaseShell();
    }

    void clipboardRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("firstRow");
        QTest::newRow("crlf lines") << QStringLiteral("a\tb\r\nc\td\r\n") << 2 << QStringList{"a", "b"};
        QTest::newRow("no last end") << QStringLiteral("a\tb\nc") << 2 << QStringList{"a", "b"};
        QTest::newRow("empty cells kept") << QStringLiteral("\t\t\r\n") << 1 << QStringList{"", "", ""};
        QTest::newRow("nothing") << QString() << 0 << QStringList();
    }
    void clipboardRules()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(QStringList, firstRow);
        const QList<QStringList> cells = ResultCopy::pastedCells(text);
        QCOMPARE(cells.size(), rows);
        if (rows > 0)
            QCOMPARE(cells.first(), firstRow);
        QCOMPARE(ResultCopy::CellTextWithTab(QStringLiteral("x"), 2, 3), QStringLiteral("x\t"));
        QCOMPARE(ResultCopy::CellTextWithTab(QStringLiteral("x"), 3, 3), QStringLiteral("x"));
    }

    void applyingAnEditCommitsOneUpdateByRowId()
    {
        show(QStringLiteral("SELECT * FROM EMPLOYEES"));
        QCOMPARE(current().table->keyFields(), QStringLiteral("ROWID"));
        QVERIFY(grid()->editing());
        QVERIFY(grid()->isColumnHidden(0));

        // Nothing pending: the command asks nothing.
        m_ws->ApplyGridEdits();
        QVERIFY(m_boxes.isEmpty());

        const int salary = column(QStringLiteral("SALARY"));
        QVERIFY(model()->setData(model()->index(1, salary), QStringLiteral("17500")));
        QCOMPARE(panel(2), QStringLiteral("変更あり"));
        QVERIFY(commandShown("dxApplyGrid1"));
        QVERIFY(!commandShown("dxApplyGrid2"));
        current().applyButton->click();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("結果グリッドの編集をデータベースに反映しますか？")});
        QCOMPARE(panel(2), QString());
        QVERIFY(!commandShown("dxApplyGrid1"));
        QVERIFY(commandShown("dxApplyGrid2"));
        QVERIFY(!m_ws->Session->inTransaction());
        // A second session sees the one row changed and committed.
        QCOMPARE(scottScalar(QStringLiteral("SELECT SALARY FROM EMPLOYEES WHERE EMPLOYEE_ID = 101")),
                 QStringLiteral("17500"));
        QCOMPARE(scottScalar(QStringLiteral("SELECT SUM(SALARY) FROM EMPLOYEES")), QStringLiteral("56500"));
        QCOMPARE(panel(3).endsWith(QStringLiteral(" 列")), true);
        QVERIFY(panel(3).startsWith(QStringLiteral("1 行, ")));

        // Answering No leaves the edit pending.
        m_boxes.clear();
        QVERIFY(model()->setData(model()->index(1, salary), QStringLiteral("17000")));
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes << r.text;
            return MessageBoxes::Answer::No;
        });
        m_ws->ApplyGridEdits();
        recordBoxes(&m_boxes);
        QCOMPARE(panel(2), QStringLiteral("変更あり"));
        QCOMPARE(scottScalar(QStringLiteral("SELECT SALARY FROM EMPLOYEES WHERE EMPLOYEE_ID = 101")),
                 QStringLiteral("17500"));
        m_ws->ApplyGridEdits();
        QCOMPARE(scottScalar(QStringLiteral("SELECT SALARY FROM EMPLOYEES WHERE EMPLOYEE_ID = 101")),
                 QStringLiteral("17000"));

        // A cell still open in its editor is applied with the rest.
        QApplication::setActiveWindow(m_ws->window());
        const QModelIndex cell = model()->index(0, salary);
        grid()->setCurrentIndex(cell);
        grid()->setFocus();
        grid()->edit(cell);
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        qobject_cast<QLineEdit *>(QApplication::focusWidget())->setText(QStringLiteral("24100"));
        m_ws->ApplyGridEdits();
        QCOMPARE(scottScalar(QStringLiteral("SELECT SALARY FROM EMPLOYEES WHERE EMPLOYEE_ID = 100")),
                 QStringLiteral("24100"));
        m_system->executeDirect(
            QStringLiteral("UPDATE scott.EMPLOYEES SET SALARY = 24000 WHERE EMPLOYEE_ID = 100"));
        m_system->commit();
    }

    // A table's own column called "rowid" is data: the grid shows it and lists it with the
    // fields, hides only the row addresses, and an edit of one record changes one row.
    void aColumnNamedRowidShowsAndAnEditChangesOneRow_data()
    {
        QTest::addColumn<bool>("fromEditor");
        QTest::addColumn<QString>("sql");
        QTest::newRow("worksheet query") << true << QStringLiteral("SELECT ROWID, RIDCOL.* FROM RIDCOL");
        QTest::newRow("table opened") << false << QStringLiteral("SELECT * FROM RIDCOL");
    }
    void aColumnNamedRowidShowsAndAnEditChangesOneRow()
    {
        QFETCH(bool, fromEditor);
        QFETCH(QString, sql);
        if (fromEditor)
            run(sql);
        else
            show(sql);
        QCOMPARE(current().table->keyFields(), QStringLiteral("ROWID"));
        QVERIFY(grid()->editing());
        QStringList shown;
        for (int c = 0; c < model()->columnCount(); ++c)
            if (!grid()->isColumnHidden(c))
                shown << model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shown, (QStringList{"rowid", "VAL"}));
        QStringList listed;
        for (int i = 0; i < current().columnList->topLevelItemCount(); ++i)
            listed << current().columnList->topLevelItem(i)->text(1);
        QCOMPARE(listed, shown);

        const int val = column(QStringLiteral("VAL"));
        int rowA = -1;
        for (int r = 0; r < model()->rowCount(); ++r)
            if (model()->index(r, val).data().toString() == QLatin1String("a"))
                rowA = r;
        QVERIFY(rowA >= 0);
        QVERIFY(model()->setData(model()->index(rowA, val), QStringLiteral("edited")));
        m_ws->ApplyGridEdits();
        QCOMPARE(scottScalar(QStringLiteral("SELECT COUNT(*) FROM RIDCOL WHERE VAL = 'edited'")),
                 QStringLiteral("1"));
        QCOMPARE(
            scottScalar(QStringLiteral("SELECT VAL FROM RIDCOL WHERE \"rowid\" = 7 AND VAL <> 'edited'")),
            QStringLiteral("b"));
        m_system->executeDirect(QStringLiteral("UPDATE scott.RIDCOL SET VAL = 'a' WHERE VAL = 'edited'"));
        m_system->commit();
    }

    void aFailedApplyKeepsTheEditsAndRollsBack()
    {
        show(QStringLiteral("SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID"));
        // An earlier change of the worksheet's own session goes with the failed apply.
        m_ws->Session->executeDirect(
            QStringLiteral("UPDATE EMPLOYEES SET LAST_NAME = 'X' WHERE EMPLOYEE_ID = 104"));
        QVERIFY(m_ws->Session->inTransaction());
        const int email = column(QStringLiteral("EMAIL"));
        QVERIFY(model()->setData(model()->index(1, email), QStringLiteral("SKING")));
        m_ws->ApplyGridEdits();
        QCOMPARE(m_boxes.size(), 2);
        QVERIFY2(m_boxes[1].startsWith(QStringLiteral("データベースへの更新に失敗しました。\nORA-00001")),
                 qPrintable(m_boxes[1]));
        QCOMPARE(panel(2), QStringLiteral("変更あり"));
        QCOMPARE(model()->data(model()->index(1, email)).toString(), QStringLiteral("SKING"));
        QVERIFY(!m_ws->Session->inTransaction());
        QCOMPARE(
            scalar(*m_ws->Session, QStringLiteral("SELECT LAST_NAME FROM EMPLOYEES WHERE EMPLOYEE_ID = 104")),
            QStringLiteral("Ernst"));

        // Corrected, the same edit applies.
        m_boxes.clear();
        QVERIFY(model()->setData(model()->index(1, email), QStringLiteral("NK")));
        m_ws->ApplyGridEdits();
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(scottScalar(QStringLiteral("SELECT EMAIL FROM EMPLOYEES WHERE EMPLOYEE_ID = 101")),
                 QStringLiteral("NK"));
        m_system->executeDirect(
            QStringLiteral("UPDATE scott.EMPLOYEES SET EMAIL = 'NKOCHHAR' WHERE EMPLOYEE_ID = 101"));
        m_system->commit();

        // Text in a NUMBER column fails on apply with the engine's message.
        m_boxes.clear();
        QVERIFY(model()->setData(model()->index(0, column(QStringLiteral("SALARY"))), QStringLiteral("abc")));
        m_ws->ApplyGridEdits();
        QCOMPARE(m_boxes.size(), 2);
        QVERIFY2(m_boxes[1].contains(QStringLiteral("ORA-01722")), qPrintable(m_boxes[1]));
        QCOMPARE(panel(2), QStringLiteral("変更あり"));
    }

    // A failed apply shows where the refused value is before its message: the record's
    // row current and selected, with the field when the change wrote one or the error
    // names it by its kind; otherwise the row whole.
    void aFailedApplyShowsTheRefusedCell_data()
    {
        QTest::addColumn<QStringList>("edits"); // row:FIELD=value
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field"); // empty: the row whole
        QTest::addColumn<QString>("error");
        QTest::newRow("text in a number") << QStringList{"3:SALARY=abc"} << 3 << "SALARY"
                                          << "ORA-01722";
        QTest::newRow("a duplicate key") << QStringList{"1:EMAIL=SKING"} << 1 << "EMAIL"
                                         << "ORA-00001";
        QTest::newRow("the number among two fields")
            << QStringList{"0:LAST_NAME=Z", "2:LAST_NAME=Y", "2:SALARY=x1"} << 2 << "SALARY"
            << "ORA-01722";
        QTest::newRow("a duplicate among two fields")
            << QStringList{"4:LAST_NAME=Q", "4:EMAIL=SKING"} << 4 << ""
            << "ORA-00001";
    }
    void aFailedApplyShowsTheRefusedCell()
    {
        QFETCH(QStringList, edits);
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, error);
        show(QStringLiteral("SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID"));
        for (const QString &edit : std::as_const(edits)) {
            const int colon = int(edit.indexOf(u':'));
            const int equals = int(edit.indexOf(u'='));
            QVERIFY(model()->setData(
                model()->index(edit.left(colon).toInt(), column(edit.mid(colon + 1, equals - colon - 1))),
                edit.mid(equals + 1)));
        }
        const int lastName = column(QStringLiteral("LAST_NAME"));
        grid()->setCurrentIndex(model()->index(0, lastName));
        QModelIndex atTheMessage;
        QList<int> selectedRows;
        MessageBoxes::setResponder([&](const MessageBoxes::Request &r) {
            m_boxes.append(r.text);
            if (r.buttons != MessageBoxes::Buttons::YesNo) {
                atTheMessage = grid()->currentIndex();
                for (const QModelIndex &i : grid()->selectionModel()->selectedRows(lastName))
                    selectedRows << i.row();
            }
            return r.buttons == MessageBoxes::Buttons::YesNo ? MessageBoxes::Answer::Yes
                                                             : MessageBoxes::Answer::Ok;
        });
        m_ws->ApplyGridEdits();
        recordBoxes(&m_boxes);
        QCOMPARE(m_boxes.size(), 2);
        QVERIFY2(m_boxes[1].startsWith(QStringLiteral("データベースへの更新に失敗しました。\n") + error),
                 qPrintable(m_boxes[1]));
        QCOMPARE(atTheMessage.row(), row);
        if (field.isEmpty()) {
            QCOMPARE(atTheMessage.column(), lastName);
            QCOMPARE(selectedRows, QList<int>{row});
        } else {
            QCOMPARE(atTheMessage.column(), column(field));
            QVERIFY(grid()->selectionModel()->isSelected(atTheMessage));
        }
        QCOMPARE(panel(2), QStringLiteral("変更あり"));
    }

    // A date cell is edited in the text the grid shows it in; a date that does not exist
    // is refused with the field's message, nothing written, and its editor opens again on
    // the same cell with the text typed.
    void dateCellsEditInTheShownFormat_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // as the server then shows it; empty: refused
        QTest::newRow("another day and time") << "2024/03/05 10:20:30"
                                              << "2024-03-05 10:20:30";
        QTest::newRow("a date alone") << "2024/12/31"
                                      << "2024-12-31 00:00:00";
        QTest::newRow("day 45") << "2024/03/45 00:00:00"
                                << "";
        QTest::newRow("February 30") << "2024/02/30 00:00:00"
                                     << "";
        QTest::newRow("month 13") << "2024/13/01 00:00:00"
                                  << "";
        QTest::newRow("not a date") << "yesterday"
                                    << "";
        QTest::newRow("left as shown") << "2024/03/03 00:00:00"
                                       << "2024-03-03 00:00:00";
        QTest::newRow("emptied") << ""
                                 << "NULL";
    }
    void dateCellsEditInTheShownFormat()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        show(QStringLiteral("SELECT * FROM EVENTS"));
        QApplication::setActiveWindow(m_ws->window());
        const QModelIndex cell = model()->index(0, column(QStringLiteral("HELD")));
        QCOMPARE(model()->data(cell).toString(), QStringLiteral("2024/03/03 00:00:00"));
        grid()->setCurrentIndex(model()->index(0, column(QStringLiteral("ID"))));
        grid()->setFocus();
        grid()->setCurrentIndex(cell);
        grid()->edit(cell);
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QCOMPARE(editor->text(), QStringLiteral("2024/03/03 00:00:00"));
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        if (stored.isEmpty()) {
            QTRY_COMPARE(m_boxes, QStringList{QStringLiteral("項目\"HELD\"の値として不正です")});
            QTRY_VERIFY(grid()->cellEditorOpen());
            QCOMPARE(grid()->currentIndex(), cell);
            auto *again = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY(again);
            QCOMPARE(again->text(), typed);
            QCOMPARE(panel(2), QString());
            QCOMPARE(model()->data(cell).toString(), QStringLiteral("2024/03/03 00:00:00"));
            // An apply with the refused text still open writes nothing and warns once more.
            m_boxes.clear();
            m_ws->ApplyGridEdits();
            QTRY_COMPARE(m_boxes, QStringList{QStringLiteral("項目\"HELD\"の値として不正です")});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(scottScalar(QStringLiteral("SELECT TO_CHAR(HELD, 'YYYY-MM-DD HH24:MI:SS') FROM EVENTS")),
                     QStringLiteral("2024-03-03 00:00:00"));
            return;
        }
        QTRY_VERIFY(!grid()->cellEditorOpen());
        QCOMPARE(m_boxes, QStringList());
        m_ws->ApplyGridEdits();
        QCOMPARE(scottScalar(QStringLiteral(
                     "SELECT NVL(TO_CHAR(HELD, 'YYYY-MM-DD HH24:MI:SS'), 'NULL') FROM EVENTS")),
                 stored);
        m_system->executeDirect(
            QStringLiteral("UPDATE scott.EVENTS SET HELD = TO_DATE('2024-03-03', 'YYYY-MM-DD')"));
        m_system->commit();
    }

    void appendingAndDeletingRecords()
    {
        show(QStringLiteral("SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID"));
        QCOMPARE(model()->rowCount(), 5);

        // A column selection deletes nothing and stays.
        grid()->selectionModel()->select(model()->index(0, 2),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Columns);
        trigger("dxDelRec");
        QCOMPARE(model()->rowCount(), 5);
        QVERIFY(grid()->selectionModel()->hasSelection());

        // The rectangle of rows 3 to 5 removes three records.
        selectBlock(2, 1, 4, 2);
        trigger("dxDelRec");
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(model()->rowCount(), 2);
        QVERIFY(!grid()->selectionModel()->hasSelection());
        QCOMPARE(panel(2), QStringLiteral("変更あり"));

        // Appending after an even number of records takes the odd colour.
        trigger("dxAddRec");
        QCOMPARE(model()->rowCount(), 3);
        QVERIFY(m_ws->NewRowOddColor);
        QCOMPARE(grid()->currentIndex().row(), 2);
        const int id = column(QStringLiteral("EMPLOYEE_ID"));
        QVERIFY(model()->setData(model()->index(2, id), QStringLiteral("200")));
        QVERIFY(model()->setData(model()->index(2, column(QStringLiteral("EMAIL"))), QStringLiteral("NEW")));

        // A copy of one selected row: every field but the ROWID.
        selectRows({0});
        trigger("dxAddCopyRec");
        QCOMPARE(model()->rowCount(), 4);
        QVERIFY(!m_ws->NewRowOddColor);
        QCOMPARE(model()->data(model()->index(3, column(QStringLiteral("LAST_NAME")))).toString(),
                 QStringLiteral("King"));
        QVERIFY(model()->data(model()->index(3, 0), OraResultModel::NullRole).toBool());
        QVERIFY(model()->setData(model()->index(3, id), QStringLiteral("201")));
        QVERIFY(
            model()->setData(model()->index(3, column(QStringLiteral("EMAIL"))), QStringLiteral("KING2")));

        // A blank appended record is not written.
        trigger("dxAddRec");
        QCOMPARE(model()->rowCount(), 5);
        m_ws->ApplyGridEdits();
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(scottScalar(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES")), QStringLiteral("4"));
        QCOMPARE(scottScalar(QStringLiteral("SELECT LISTAGG(EMPLOYEE_ID, ',') WITHIN GROUP (ORDER BY "
                                            "EMPLOYEE_ID) FROM EMPLOYEES")),
                 QStringLiteral("100,101,200,201"));
        QCOMPARE(panel(2), QString());
        m_system->executeDirect(QStringLiteral("DELETE FROM scott.EMPLOYEES WHERE EMPLOYEE_ID >= 200"));
        for (const char *sql : {"INSERT INTO scott.EMPLOYEES VALUES (102, 'De Haan', 'LDEHAAN', NULL)",
                                "INSERT INTO scott.EMPLOYEES VALUES (103, 'Hunold', 'AHUNOLD', 9000)",
                                "INSERT INTO scott.EMPLOYEES VALUES (104, 'Ernst', 'BERNST', 6000)"})
            m_system->executeDirect(QString::fromLatin1(sql));
        m_system->commit();
    }

    void copyingCells()
    {
        show(QStringLiteral("SELECT EMPLOYEE_ID, LAST_NAME, SALARY FROM EMPLOYEES ORDER BY EMPLOYEE_ID"));
        QClipboard *clipboard = QGuiApplication::clipboard();

        // Two selected rows of three visible columns.
        selectRows({0, 1});
        trigger("dxCopySelRec");
        QCOMPARE(clipboard->text(), QStringLiteral("100\tKing\t24000\r\n101\tKochhar\t17000\r\n"));
        QVERIFY(m_ws->isEnabled());
        QCOMPARE(m_ws->ResultOutputKind, 0);
        QVERIFY(!m_ws->findChild<TfmWaitMsg *>());
        QVERIFY(!m_ws->window()->findChild<TfmWaitMsg *>());

        // A single NULL cell leaves the clipboard as it was; a value is copied alone.
        clipboard->setText(QStringLiteral("before"));
        grid()->clearSelection();
        grid()->setCurrentIndex(model()->index(2, column(QStringLiteral("SALARY"))));
        grid()->selectionModel()->select(grid()->currentIndex(), QItemSelectionModel::ClearAndSelect);
        m_ws->CopySelection();
        QCOMPARE(clipboard->text(), QStringLiteral("before"));
        grid()->setCurrentIndex(model()->index(3, column(QStringLiteral("LAST_NAME"))));
        m_ws->CopySelection();
        QCOMPARE(clipboard->text(), QStringLiteral("Hunold"));

        // A block, and everything.
        selectBlock(3, column(QStringLiteral("LAST_NAME")), 4, column(QStringLiteral("SALARY")));
        m_ws->CopySelection();
        QCOMPARE(clipboard->text(), QStringLiteral("Hunold\t9000\r\nErnst\t6000\r\n"));
        trigger("dxSelAllGrid");
        m_ws->CopySelection();
        QCOMPARE(clipboard->text().count(QStringLiteral("\r\n")), 5);
        QVERIFY(clipboard->text().startsWith(QStringLiteral("100\tKing\t24000\r\n")));
        QVERIFY(clipboard->text().contains(QStringLiteral("102\tDe Haan\t\r\n")));
    }

    void aCancelledCopyKeepsWhatItHad()
    {
        show(QStringLiteral("SELECT EMPLOYEE_ID, LAST_NAME FROM EMPLOYEES ORDER BY EMPLOYEE_ID"));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        grid()->selectAll();
        // The wait box's cancel, pressed as soon as the copy lets events through.
        QTimer::singleShot(0, this, [] {
            if (fmWaitMsg)
                fmWaitMsg->btnCancel->click();
        });
        m_ws->CopySelection();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        QVERIFY(!fmWaitMsg);
        QVERIFY(m_ws->isEnabled());
        QVERIFY(grid()->isEnabled());
        QCOMPARE(m_ws->ResultOutputKind, 0);
        QVERIFY(commandEnabled("dxExecute"));
    }

    void columnListMouseAndKeys()
    {
        show(QStringLiteral("SELECT * FROM NOEMP"));
        QTreeWidget *list = current().columnList;
        QVERIFY(!list->isHidden());
        list->setCurrentItem(list->topLevelItem(2));
        QTest::keyRelease(list, Qt::Key_Down);
        QCOMPARE(grid()->currentIndex().column(), column(QStringLiteral("JOB")));

        QMenu *popup = fmSQLMain->popup(QStringLiteral("dxColSearchPopup"));
        QVERIFY(popup);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QTRY_VERIFY(popup->isVisible());
        popup->hide();

        QMenu *tabPopup = fmSQLMain->popup(QStringLiteral("dxResultTabPopup"));
        QVERIFY(tabPopup);
        m_ws->ResultPagesMouseUp(Qt::RightButton, QPoint(10, 10));
        QTRY_VERIFY(tabPopup->isVisible());
        tabPopup->hide();
        m_ws->ResultPagesMouseUp(Qt::LeftButton, QPoint(10, 10));
        QVERIFY(!tabPopup->isVisible());
    }

    void copyingAllResults()
    {
        m_ws->currentEditor()->setText(QStringLiteral(
            "SELECT EMPLOYEE_ID, LAST_NAME FROM EMPLOYEES WHERE EMPLOYEE_ID < 102 ORDER BY 1;\n"
            "UPDATE EMPLOYEES SET SALARY = SALARY WHERE 1 = 0;\n"));
        m_ws->ExecuteSQL();
        QTRY_VERIFY_WITH_TIMEOUT(!m_ws->ExecutingSQL, 30000);
        QCOMPARE(resultCount(m_ws), 2);
        m_ws->TabResultPages[tab(m_ws)]->setCurrentIndex(1);
        m_ws->TabResultPages[tab(m_ws)]->setCurrentIndex(0);
        // The command is never shown, so it cannot be triggered; the operation itself.
        QVERIFY(fmSQLMain->hasCommandHandler(QStringLiteral("dxCopyRsltAll")));
        m_ws->CopyAllResults();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("1\t100\tKing\r\n\t101\tKochhar\r\n\r\n2\t\r\n\r\n"));

        // A closed result tab gives its number line.
        m_ws->TabResultPages[tab(m_ws)]->setCurrentIndex(0);
        m_ws->CloseResultTabs(0);
        m_ws->CopyAllResults();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1\t\r\n\r\n2\t\r\n\r\n"));
        QVERIFY(m_ws->isEnabled());
    }

    void pasteFillsExistingRecords()
    {
        show(QStringLiteral("SELECT EMPLOYEE_ID, LAST_NAME, EMAIL FROM EMPLOYEES ORDER BY EMPLOYEE_ID"));
        grid()->setCurrentIndex(model()->index(3, column(QStringLiteral("LAST_NAME"))));
        QGuiApplication::clipboard()->setText(QStringLiteral("A\tB\tC\r\nD\tE\tF\r\nG\tH\r\n"));
        // The keys are the grid's own: they act where the focus is.
        QApplication::setActiveWindow(m_ws->window());
        grid()->setFocus();
        QTRY_VERIFY(grid()->hasFocus());
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyRelease(grid(), Qt::Key_Control);
        QCOMPARE(model()->rowCount(), 5);
        QCOMPARE(model()->data(model()->index(3, column(QStringLiteral("LAST_NAME")))).toString(),
                 QStringLiteral("A"));
        QCOMPARE(model()->data(model()->index(4, column(QStringLiteral("EMAIL")))).toString(),
                 QStringLiteral("E"));
        QCOMPARE(model()->data(model()->index(3, column(QStringLiteral("EMPLOYEE_ID")))).toString(),
                 QStringLiteral("103"));
        QCOMPARE(panel(2), QStringLiteral("変更あり"));

        // Cut: the cell's text to the clipboard, the cell to NULL.
        grid()->selectionModel()->setCurrentIndex(model()->index(0, column(QStringLiteral("LAST_NAME"))),
                                                  QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(grid(), Qt::Key_X, Qt::ControlModifier);
        QTest::keyRelease(grid(), Qt::Key_Control);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("King\r\n"));
        QVERIFY(model()
                    ->data(model()->index(0, column(QStringLiteral("LAST_NAME"))), OraResultModel::NullRole)
                    .toBool());
    }

    void binaryFields()
    {
        show(QStringLiteral("SELECT * FROM BINS ORDER BY ID"));
        const int data = column(QStringLiteral("DATA"));
        QVERIFY(data > 0);

        // Not a binary field: both commands warn.
        grid()->setCurrentIndex(model()->index(0, column(QStringLiteral("NAME"))));
        trigger("dxSaveBinary");
        trigger("dxWriteBinary");
        const QString notBinary =
            QStringLiteral("選択しているフィールドはバイナリ型のフィールドではありません。");
        QCOMPARE(m_boxes, (QStringList{notBinary, notBinary}));

        // NULL: saving does nothing at all.
        m_boxes.clear();
        m_nextFile = m_dir.filePath(QStringLiteral("never.bin"));
        grid()->setCurrentIndex(model()->index(0, data));
        trigger("dxSaveBinary");
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(!QFile::exists(m_nextFile));

        // A megabyte loaded into row 1, applied, saved and loaded into row 2.
        QByteArray bytes(1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(QRandomGenerator::global()->bounded(256));
        const QString source = m_dir.filePath(QStringLiteral("source.bin"));
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        m_nextFile = source;
        trigger("dxWriteBinary");
        QCOMPARE(m_boxes, QStringList{QStringLiteral("バイナリ型フィールドへの書き込みが完了しました。")});
        QCOMPARE(panel(2), QStringLiteral("変更あり"));
        m_ws->ApplyGridEdits();
        QCOMPARE(blobOf(QStringLiteral("ID = 1")), bytes);

        m_boxes.clear();
        m_nextFile = m_dir.filePath(QStringLiteral("noextension"));
        trigger("dxSaveBinary");
        QCOMPARE(m_boxes, QStringList{QStringLiteral("拡張子が指定されていません。")});
        QVERIFY(!QFile::exists(m_nextFile));

        m_boxes.clear();
        const QString saved = m_dir.filePath(QStringLiteral("saved.dat"));
        m_nextFile = saved;
        trigger("dxSaveBinary");
        QCOMPARE(m_boxes,
                 QStringList{QStringLiteral("バイナリ型フィールドの書き出しが完了しました。\n") + saved});
        grid()->setCurrentIndex(model()->index(1, data));
        trigger("dxWriteBinary");
        m_ws->ApplyGridEdits();
        QCOMPARE(blobOf(QStringLiteral("ID = 2")), bytes);

        // A zero-byte file is an empty value, not NULL.
        const QString empty = m_dir.filePath(QStringLiteral("empty.bin"));
        {
            QFile f(empty);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        m_boxes.clear();
        m_nextFile = empty;
        grid()->setCurrentIndex(model()->index(2, data));
        trigger("dxWriteBinary");
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(!current().table->isNull(2, data));
        QCOMPARE(current().table->value(2, data).toByteArray().size(), 0);

        // A missing file changes nothing; a block selection makes both commands quiet.
        m_boxes.clear();
        m_nextFile = m_dir.filePath(QStringLiteral("missing.bin"));
        trigger("dxWriteBinary");
        QCOMPARE(m_boxes, QStringList{QStringLiteral("指定したファイルは存在しません。")});
        m_boxes.clear();
        selectBlock(0, 1, 1, data);
        trigger("dxWriteBinary");
        trigger("dxSaveBinary");
        QVERIFY(m_boxes.isEmpty());
    }

    // ---- layout ----

    void aResultDoesNotLockTheLayout()
    {
        // As the program shows it: maximized in a main window on a wide desktop.
        const QSize before = fmSQLMain->size();
        auto restore = qScopeGuard([before] { fmSQLMain->resize(before); });
        fmSQLMain->resize(1600, 1000);
        m_ws->parentWidget()->showMaximized();
        run(QStringLiteral("SELECT * FROM EMPLOYEES"));
        QTRY_VERIFY(grid()->isVisible());
        m_ws->setColumnListShown(tab(m_ws), m_ws->currentResultIndex(), true);
        QCoreApplication::processEvents();

        fmSQLMain->resize(900, 700);
        QTRY_COMPARE(fmSQLMain->width(), 900);
        QCoreApplication::processEvents();
        // Whatever shows lies whole on the workspace: nothing is cut off at the right.
        QWidget *columnList = current().columnList;
        QTRY_VERIFY(columnList->isVisible());
        QCOMPARE(onWorkspace(m_ws).size(), m_ws->size());
        for (QWidget *w : {static_cast<QWidget *>(columnList), static_cast<QWidget *>(current().statusBar),
                           static_cast<QWidget *>(m_ws->currentEditor()), static_cast<QWidget *>(grid())})
            QCOMPARE(onWorkspace(w).size(), w->size());
        auto *lastPanel = current().statusBar->findChild<QLabel *>(QStringLiteral("Panel3"));
        QVERIFY(lastPanel->isVisible());
        QCOMPARE(onWorkspace(lastPanel).width(), current().statusBar->panelWidth(3));
        QVERIFY(columnList->width() > 50);

        // The object tree can be made wide.
        const int total = m_ws->splSQL->sizes().value(0) + m_ws->splSQL->sizes().value(1);
        m_ws->splSQL->setSizes({400, total - 400});
        QCOMPARE(m_ws->pnlObjTree->width(), 400);
        QCOMPARE(onWorkspace(columnList).size(), columnList->size());
    }

    // A window made smaller shares its height between the editor and the results as
    // they shared it before, so the grid keeps showing rows.
    void aSmallerWindowKeepsTheShareOfTheResults()
    {
        const QSize before = fmSQLMain->size();
        auto restore = qScopeGuard([before] { fmSQLMain->resize(before); });
        fmSQLMain->resize(1600, 1000);
        m_ws->parentWidget()->showMaximized();
        run(QStringLiteral("SELECT * FROM EMPLOYEES"));
        QTRY_VERIFY(grid()->isVisible());
        QCoreApplication::processEvents();
        QSplitter *splitter = m_ws->TabSplitters[tab(m_ws)];
        const auto editorShare = [splitter] {
            const QList<int> sizes = splitter->sizes();
            return double(sizes.value(0)) / double(sizes.value(0) + sizes.value(1));
        };
        const double wide = editorShare();
        const int rowHeight = grid()->verticalHeader()->defaultSectionSize();
        QVERIFY(grid()->viewport()->height() > 10 * rowHeight);

        fmSQLMain->resize(900, 650);
        QTRY_COMPARE(fmSQLMain->size(), QSize(900, 650));
        QCoreApplication::processEvents();
        QVERIFY2(std::abs(editorShare() - wide) < 0.03, qPrintable(QString::number(editorShare())));
        QVERIFY2(grid()->viewport()->height() >= 5 * rowHeight,
                 qPrintable(QStringLiteral("%1 / %2").arg(grid()->viewport()->height()).arg(rowHeight)));
        // The editor's height the results now leave it is what the next result starts from.
        Registry reg;
        QVERIFY(reg.openKey(Registry::ProductKey, true));
        QCOMPARE(reg.readInteger(QStringLiteral("EditorHeight")),
                 std::optional<qint32>(m_ws->currentEditor()->height()));
    }

    // ---- runs over a result ----

    void rerunningAsksBeforeDroppingEdits()
    {
        run(QStringLiteral("SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID"));
        QVERIFY(
            model()->setData(model()->index(0, column(QStringLiteral("LAST_NAME"))), QStringLiteral("Z")));
        QCOMPARE(panel(2), QStringLiteral("変更あり"));
        OraQuery *edited = current().table;

        answerWith({MessageBoxes::Answer::No});
        run(QStringLiteral("SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID"));
        QCOMPARE(m_boxes, QStringList{kRunQuestion});
        QCOMPARE(current().table, edited);
        QVERIFY(edited->updatesPending());
        QCOMPARE(model()->data(model()->index(0, column(QStringLiteral("LAST_NAME")))).toString(),
                 QStringLiteral("Z"));
        QCOMPARE(panel(2), QStringLiteral("変更あり"));

        // Yes lets them go; the run then asks nothing more.
        m_boxes.clear();
        answerWith({MessageBoxes::Answer::Yes});
        run(QStringLiteral("SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID"));
        QCOMPARE(m_boxes, QStringList{kRunQuestion});
        QVERIFY(!current().table->updatesPending());
        QCOMPARE(model()->data(model()->index(0, column(QStringLiteral("LAST_NAME")))).toString(),
                 QStringLiteral("King"));
        QCOMPARE(panel(2), QString());
        QCOMPARE(scottScalar(QStringLiteral("SELECT LAST_NAME FROM EMPLOYEES WHERE EMPLOYEE_ID = 100")),
                 QStringLiteral("King"));

        // Without edits nothing is asked.
        m_boxes.clear();
        run(QStringLiteral("SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID"));
        QVERIFY(m_boxes.isEmpty());
    }

    void appendingPutsTheKeyboardOnTheNewRecord_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::newRow("first column") << "EMPLOYEES"
                                      << "EMPLOYEE_ID";
        // A BLOB takes no typing: the first column that does.
        QTest::newRow("after a blob") << "BLOBFIRST"
                                      << "NAME";
    }
    void appendingPutsTheKeyboardOnTheNewRecord()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        const QString sql = QStringLiteral("SELECT * FROM ") + table;
        run(sql);
        QTRY_VERIFY(grid()->isVisible());
        QsciScintilla *editor = m_ws->currentEditor();
        QApplication::setActiveWindow(fmSQLMain);
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        current().addButton->click();
        const int last = model()->rowCount() - 1;
        QTRY_VERIFY(grid()->hasFocus());
        QCOMPARE(grid()->currentIndex().row(), last);
        QCOMPARE(grid()->currentIndex().column(), column(field));
        // What the user types goes to the record, not to the SQL.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        QCOMPARE(editor->text(), sql);
    }

    // The add button appends whatever has the focus, also to a table opened from the tree
    // without rows, whose main-window item stays off until the grid is clicked.
    void addButtonAppendsWhateverHasTheFocus_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("rows");
        QTest::newRow("rows") << "EMPLOYEES" << 5;
        QTest::newRow("no rows") << "NOROWS" << 0;
    }
    void addButtonAppendsWhateverHasTheFocus()
    {
        QFETCH(QString, table);
        QFETCH(int, rows);
        // As テーブルを開く hands the table over.
        m_ws->PendingSQL = QStringLiteral("SELECT * FROM SCOTT.%1 ").arg(table);
        m_ws->OpenTableData();
        QTRY_VERIFY(grid()->isVisible());
        QCOMPARE(model()->rowCount(), rows);
        QApplication::setActiveWindow(fmSQLMain);
        m_ws->dxObjTree->setFocus();
        QTRY_VERIFY(m_ws->dxObjTree->hasFocus());
        QVERIFY(current().addButton->isEnabled());
        QTest::mouseClick(current().addButton, Qt::LeftButton);
        QCOMPARE(model()->rowCount(), rows + 1);
        QTRY_VERIFY(grid()->hasFocus());
        QCOMPARE(grid()->currentIndex().row(), rows);
    }

    // ---- the tool strip ----

    void toolStripShowsWhatTheResultAllows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("textView");
        QTest::addColumn<QStringList>("shown");
        const QStringList all = {"view",   "plan",  "requery", "output", "add",
                                 "delete", "apply", "label",   "edit"};
        const QStringList readOnly = {"view", "plan", "requery", "output", "label", "edit"};
        const QStringList text = {"view", "plan", "requery", "output"};
        QTest::newRow("editable") << "SELECT * FROM EMPLOYEES" << false << all;
        QTest::newRow("read-only") << "SELECT COUNT(*) FROM EMPLOYEES" << false << readOnly;
        QTest::newRow("editable, text view") << "SELECT * FROM EMPLOYEES" << true << text;
        QTest::newRow("read-only, text view") << "SELECT COUNT(*) FROM EMPLOYEES" << true << text;
        QTest::newRow("no rows") << "UPDATE EMPLOYEES SET SALARY = SALARY WHERE 1 = 0" << false
                                 << QStringList{"view", "plan", "edit"};
    }
    void toolStripShowsWhatTheResultAllows()
    {
        QFETCH(QString, sql);
        QFETCH(bool, textView);
        QFETCH(QStringList, shown);
        run(sql);
        QTRY_VERIFY(current().toolPanel->isVisible());
        if (textView)
            m_ws->SwitchResultView();
        const ResultTab &t = current();
        const QList<std::pair<QString, QWidget *>> parts = {
            {"view", t.viewButton},     {"plan", t.planButton}, {"requery", t.requeryButton},
            {"output", t.outputButton}, {"add", t.addButton},   {"delete", t.deleteButton},
            {"apply", t.applyButton},   {"label", t.sqlLabel},  {"edit", t.sqlEdit}};
        QStringList visible;
        QList<QRect> places;
        for (const auto &[name, w] : parts) {
            if (!w->isVisible())
                continue;
            visible << name;
            places << w->geometry();
            QVERIFY2(t.toolPanel->rect().contains(w->geometry()), qPrintable(name));
        }
        QCOMPARE(visible, shown);
        // Nothing lies over anything else.
        for (qsizetype i = 0; i < places.size(); ++i)
            for (qsizetype j = i + 1; j < places.size(); ++j)
                QVERIFY2(!places[i].intersects(places[j]), qPrintable(visible[i] + " / " + visible[j]));
        if (textView) {
            // And back: the grid's controls come back in their places.
            m_ws->SwitchResultView();
            QVERIFY(t.sqlEdit->isVisible());
            QVERIFY(t.sqlLabel->geometry().right() < t.sqlEdit->geometry().left());
            QCOMPARE(t.addButton->isVisible(), !t.table->keyFields().isEmpty());
        }
    }

    void statementBoxShowsTheStatementAsWritten()
    {
        const QString sql = QStringLiteral("SELECT EMPLOYEE_ID, LAST_NAME\nFROM EMPLOYEES");
        run(sql);
        QTRY_VERIFY(grid()->isVisible());
        // Editable: what ran carries the ROWID.
        QVERIFY(current().sql.contains(QLatin1String("ROWID")));
        QCOMPARE(current().sqlEdit->text(), QStringLiteral("SELECT EMPLOYEE_ID, LAST_NAME FROM EMPLOYEES"));
    }

    void columnSearchAndList()
    {
        show(QStringLiteral("SELECT * FROM WITHEMP"));
        QComboBox *combo = current().columnSearchCombo;
        QTreeWidget *list = current().columnList;
        combo->setEditText(QStringLiteral("EMP"));
        QCOMPARE(list->currentItem()->text(1), QStringLiteral("EMP"));
        QCOMPARE(grid()->currentIndex().column(), column(QStringLiteral("EMP")));

        show(QStringLiteral("SELECT * FROM NOEMP"));
        combo = current().columnSearchCombo;
        list = current().columnList;
        combo->setEditText(QStringLiteral("EMP"));
        QCOMPARE(list->currentItem()->text(1), QStringLiteral("EMPNO"));
        QCOMPARE(grid()->currentIndex().column(), column(QStringLiteral("EMPNO")));

        // The popup's commands: all entries selected, then unchecked, then checked.
        trigger("dxColSelectAll");
        QCOMPARE(list->selectedItems().size(), 3);
        trigger("dxColSearchChkOut");
        QVERIFY(grid()->isColumnHidden(column(QStringLiteral("JOB"))));
        QCOMPARE(list->topLevelItem(2)->checkState(0), Qt::Unchecked);
        trigger("dxColSearchChk");
        QVERIFY(!grid()->isColumnHidden(column(QStringLiteral("JOB"))));

        // Closing the column list stores SearchCol "False"; the next result opens without it.
        QSplitter *splitter = current().splitter;
        const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
        splitter->setSizes({total, 0});
        emit splitter->splitterMoved(total, 1);
        Registry reg;
        reg.openKey(Registry::ProductKey, true);
        QCOMPARE(reg.readString(QStringLiteral("SearchCol")), QStringLiteral("False"));
        show(QStringLiteral("SELECT * FROM WITHEMP"));
        QVERIFY(current().columnListPanel->isHidden());
        Settings.SearchCol = true;
        Settings.saveSearchCol();
    }

    // Names that differ in case only are two fields: the search takes the one whose
    // name equals the text, not the first that matches it without regard to case.
    void columnSearchTakesTheEqualName()
    {
        show(QStringLiteral("SELECT 1 \"ab\", 2 \"AB\" FROM DUAL"));
        QComboBox *combo = current().columnSearchCombo;
        QTreeWidget *list = current().columnList;
        combo->setEditText(QStringLiteral("AB"));
        QCOMPARE(list->currentItem()->text(1), QStringLiteral("AB"));
        QCOMPARE(grid()->currentIndex().column(), column(QStringLiteral("AB")));
        combo->setEditText(QStringLiteral("ab"));
        QCOMPARE(list->currentItem()->text(1), QStringLiteral("ab"));
        QCOMPARE(grid()->currentIndex().column(), column(QStringLiteral("ab")));
    }
};

QTEST_MAIN(TestWorksheetResults)
#include "tst_worksheet_results.moc"
