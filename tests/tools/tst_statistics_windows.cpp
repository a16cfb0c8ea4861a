// The index usage and statistics windows on worksheets of the embedded engine: what
// they list for the focused node, what reaches the database when monitoring is switched
// or statistics are gathered and deleted, their refusals, and their workbooks.
#include "../browser/TreeNodes.h"
#include "../worksheet/WorksheetFixture.h"
#include "WhenModal.h"

#include "objcmd/DropCommands.h"
#include "objcmd/ToolWindows.h"
#include "platform/Desktop.h"
#include "tools/Analyze.h"
#include "tools/IndexMonitoring.h"
#include "tools/StatisticsRules.h"
#include "xlsx/SheetReader.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

using namespace treenodes;
using namespace worksheettest;

namespace {

// Gives the item texts in the combo's own order, so comparing them with a list also checks order,
// duplicates and the leading "すべて" entry. Text typed into the edit field is not among them.
QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Reads one column of the top-level rows in the order the list shows them at this moment. Row
// positions therefore match between two columns read one after the other, and they change when the
// list is sorted.
QStringList column(const QTreeWidget *list, int c)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(c);
    return texts;
}

// Finds the first top-level row whose text equals the given one, with case counting: "emp_low" and
// "EMP_LOW" are different rows. It returns null when there is none. Most callers dereference the
// result at once, so ask for a name that is known to be listed, and look the row up again after a
// click that reloads the list.
QTreeWidgetItem *row(const QTreeWidget *list, int c, const QString &text)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(c) == text)
            return list->topLevelItem(i);
    return nullptr;
}

// The two windows number their columns differently, so each has its own constant for the column
// its rows are found by.
constexpr int kIndex = TfmIndexMonitoring::dxIndexName;
constexpr int kName = TfmAnalyze::NameColumn;

} // namespace

// Each case focuses a tree node, builds a window, works its controls and then compares what was
// recorded: message boxes, statements sent and files opened. The cases share one database, made in
// initTestCase, but each gets a fresh worksheet from init. A case that changes shared objects puts
// them back at its end, because the later ones compare exact lists and figures.
class TestStatisticsWindows : public QObject, private WorksheetTestState
{
    Q_OBJECT

    QStringList m_statements;
    // The files the export buttons asked the desktop to open. The workbook cases take the path of
    // the written file from here.
    QList<QUrl> m_opened;
    // Counts the executions of the worksheet's DictQuery. It is not reset between cases, so take
    // the value before an action and compare it afterwards.
    quint64 m_reads = 0;

    // Runs a statement in the SYSTEM session, not in the worksheet's. A window notices its effect
    // at its next read, and the text does not enter m_statements: usageFailureMidRun sends four
    // statements through here before the click and still counts two.
    void sql(const QString &text) { m_system->executeDirect(text); }

    // Replaces the case's worksheet with one logged on as another user. init already opens one for
    // SCOTT, so the cases about PLAIN call this a second time. False means the logon failed and
    // there is no worksheet to work with.
    bool openAs(const QString &user, const QString &password)
    {
        closeCaseWorksheet();
        m_ws = openWorksheet(m_sid, user, password);
        if (!m_ws)
            return false;
        // DictQuery belongs to the worksheet, so the counter has to be connected anew for every
        // worksheet opened.
        connect(m_ws->DictQuery, &OraQuery::executed, this, [this] { ++m_reads; });
        return true;
    }

    // The node of an object (or, with an empty name, the kind's folder), focused.
    QTreeWidgetItem *focusNode(const QString &schema, const QString &kind, const QString &name = {})
    {
        // Opening the folder comes first, because the object's node is looked up among the
        // folder's children. A null result leaves the focus where it was, and the callers' QVERIFY
        // stops the case there.
        QTreeWidgetItem *folder = openFolder(m_ws, schema, kind);
        if (!folder)
            return nullptr;
        QTreeWidgetItem *node = name.isEmpty() ? folder : childNamed(folder, name);
        if (node)
            focus(m_ws, node);
        return node;
    }

    // The window takes its context from the focused node while it is being constructed, so
    // focusNode has to run first. The unique_ptr destroys the window at the end of the case,
    // before cleanup closes the worksheet it was built on.
    std::unique_ptr<TfmIndexMonitoring> usageWindow()
    {
        return std::make_unique<TfmIndexMonitoring>(m_ws, m_ws);
    }
    std::unique_ptr<TfmAnalyze> statisticsWindow() { return std::make_unique<TfmAnalyze>(m_ws, m_ws); }

    // Reads a single value as SYSTEM, so the dba_ views are readable whichever user the worksheet
    // is logged on as.
    QString value(const QString &query) { return scalar(*m_system, query); }

private slots:
    void initTestCase()
    {
        // The shell and the window registrations come before the first worksheet. The
        // registrations are global and are taken back in cleanupTestCase.
        m_shell = std::make_unique<Shell>();
        TfmIndexMonitoring::registerWindow();
        TfmAnalyze::registerWindow();
        m_sid = newDatabaseWithScott();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        // The cases lean on these details: SCOTT holds both privileges and PLAIN neither; EMP has
        // three rows and DEPT two, which are the row counts expected later; emp_low needs quotes
        // in statements; IOT and HOLDER_V must stay out of the table list. A new index or table
        // here can change the exact lists the cases compare.
        for (const char *text : {
                 "GRANT ALTER ANY INDEX, ANALYZE ANY TO scott",
                 "CREATE USER plain IDENTIFIED BY plain",
                 "GRANT CONNECT, RESOURCE TO plain",
                 "CREATE TABLE plain.pt (n NUMBER)",
                 "CREATE INDEX plain.pt_ix ON plain.pt (n)",
                 "CREATE TABLE scott.emp (id NUMBER CONSTRAINT emp_pk PRIMARY KEY, n NUMBER, m NUMBER)",
                 "CREATE INDEX scott.emp_n ON scott.emp (n, m)",
                 "CREATE INDEX scott.\"emp_low\" ON scott.emp (m)",
                 "INSERT INTO scott.emp VALUES (1, 10, 100)",
                 "INSERT INTO scott.emp VALUES (2, 20, 200)",
                 "INSERT INTO scott.emp VALUES (3, 30, 300)",
                 "CREATE TABLE scott.dept (id NUMBER, name VARCHAR2(10))",
                 "CREATE INDEX scott.dept_ix ON scott.dept (name)",
                 "INSERT INTO scott.dept VALUES (1, 'A')",
                 "INSERT INTO scott.dept VALUES (2, 'B')",
                 "CREATE TABLE scott.other (n NUMBER)",
                 "INSERT INTO scott.other VALUES (5)",
                 "CREATE TABLE scott.\"Q'T\" (n NUMBER)",
                 "CREATE TABLE scott.twoix (a NUMBER, b NUMBER)",
                 "CREATE INDEX scott.twoix_a ON scott.twoix (a)",
                 "CREATE INDEX scott.twoix_b ON scott.twoix (b)",
                 "CREATE TABLE scott.iot (id NUMBER PRIMARY KEY) ORGANIZATION INDEX",
                 "CREATE TYPE scott.num_list AS TABLE OF NUMBER",
                 "CREATE TABLE scott.holder (id NUMBER, v scott.num_list) NESTED TABLE v STORE AS holder_v",
                 "COMMIT",
             })
            sql(QString::fromUtf8(text));
        // Installed after the setup above. The lambda captures this object while the observer is
        // global, so cleanupTestCase has to take it off again.
        objcmd::setStatementObserver([this](const QString &text) { m_statements << text; });
        // The recorder stands in for the desktop, so no spreadsheet program starts during the run.
        // Returning true reports the file as opened.
        Desktop::setOpenUrlRecorder([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
    }

    // Runs before every case and before every data row, so the records hold just what the current
    // one caused. If the logon fails here, Qt Test skips the case itself.
    void init()
    {
        m_boxes.clear();
        m_statements.clear();
        m_opened.clear();
        // Message boxes are recorded instead of waiting for a user. The questions count as
        // confirmed, since the statements follow them in the cases below.
        recordBoxes(&m_boxes);
        QVERIFY(openAs(QStringLiteral("SCOTT"), QStringLiteral("tiger")));
    }

    // By now the case's window is gone. An override cursor that is still set means some path
    // changed the cursor without restoring it, and the case fails for that.
    void cleanup()
    {
        closeCaseWorksheet();
        QVERIFY(!QApplication::overrideCursor());
    }

    // The hooks and registrations are global and would outlive this object, so they are replaced
    // by empty ones before the shell is released.
    void cleanupTestCase()
    {
        objcmd::setStatementObserver({});
        Desktop::setOpenUrlRecorder({});
        objcmd::registerToolWindow(objcmd::ToolWindowKind::IndexMonitoring, {});
        objcmd::registerToolWindow(objcmd::ToolWindowKind::Analyze, {});
        releaseShell();
    }

    // ---- index usage ----

    // From a table node of the login user: that table, its NORMAL indexes, and
    // monitoring started on two of them (one with a lower-case name).
    void usageFromTableNode()
    {
        QVERIFY(focusNode(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("EMP")));
        auto w = usageWindow();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        // The mode is 1 for a table node or the table folder, and 0 for an index node, as
        // usageFromIndexNode shows.
        QCOMPARE(w->TableMode, 1);
        QCOMPARE(w->OwnerName, QStringLiteral("SCOTT"));
        QCOMPARE(w->cmbTable->currentText(), QStringLiteral("EMP"));
        // The names sort by character code, with capitals before small letters, so emp_low comes
        // after EMP_PK. The entry for all indexes stands first and is the one chosen.
        QCOMPARE(comboItems(w->cmbIndex), (QStringList{"すべて", "EMP_N", "EMP_PK", "emp_low"}));
        QCOMPARE(w->cmbIndex->currentText(), QStringLiteral("すべて"));
        QCOMPARE(column(w->dxIndexList, kIndex), (QStringList{"EMP_N", "EMP_PK", "emp_low"}));
        QCOMPARE(column(w->dxIndexList, TfmIndexMonitoring::dxTableName), (QStringList{"EMP", "EMP", "EMP"}));
        // The primary key's index carries a constraint: the other image.
        QCOMPARE(column(w->dxIndexList, TfmIndexMonitoring::dxConstraint), (QStringList{"0", "1", "0"}));
        // The image follows the constraint column: "1" for EMP_PK gives image 1, "0" for EMP_N
        // gives image 0.
        QCOMPARE(w->dxIndexListGetStateIndex(row(w->dxIndexList, kIndex, QStringLiteral("EMP_PK"))), 1);
        QCOMPARE(w->dxIndexListGetStateIndex(row(w->dxIndexList, kIndex, QStringLiteral("EMP_N"))), 0);
        QCOMPARE(column(w->dxIndexList, TfmIndexMonitoring::dxMonitoring), (QStringList{"", "", ""}));

        // EMP_PK stays unselected between the two, which shows that the button acts on the
        // selected rows and not on a range or the whole list.
        row(w->dxIndexList, kIndex, QStringLiteral("EMP_N"))->setSelected(true);
        row(w->dxIndexList, kIndex, QStringLiteral("emp_low"))->setSelected(true);
        w->btnStart->click();
        // The selection is confirmed once, not index by index. Joining the texts makes a second
        // box, such as an error, show up in the comparison.
        QCOMPARE(m_boxes.join(u'|'), QStringLiteral("インデックスの監視を開始しますか？"));
        // One statement goes out per index, in list order. EMP_N can stand bare, but emp_low has
        // to be quoted because the database would fold it to EMP_LOW. The trailing blank is part
        // of the text.
        QCOMPARE(m_statements, (QStringList{"ALTER INDEX SCOTT.EMP_N MONITORING USAGE ",
                                            "ALTER INDEX SCOTT.\"emp_low\" MONITORING USAGE "}));
        // The click itself reads the list again; no reload is called here. EMP_PK in the middle
        // stays empty.
        QCOMPARE(column(w->dxIndexList, TfmIndexMonitoring::dxMonitoring),
                 (QStringList{"監視中", "", "監視中"}));
        // The start time depends on the clock, so it is enough that there is one.
        QVERIFY(!row(w->dxIndexList, kIndex, QStringLiteral("EMP_N"))
                     ->text(TfmIndexMonitoring::dxStartMonitoring)
                     .isEmpty());
        // Monitoring alone does not count as use: the column stays empty until a query takes the
        // index.
        QCOMPARE(column(w->dxIndexList, TfmIndexMonitoring::dxIndexUse), (QStringList{"", "", ""}));

        // A query whose plan takes the index on M marks it used; the other stays unused.
        sql(QStringLiteral("SELECT id FROM scott.emp WHERE m = 200"));
        // The query ran in another session, so the window has to read the list again before it can
        // show the use.
        w->LoadIndexList();
        QCOMPARE(column(w->dxIndexList, TfmIndexMonitoring::dxIndexUse), (QStringList{"", "", "使用"}));

        // Ending it on one.
        m_boxes.clear();
        m_statements.clear();
        // Drops whatever selection is left from the start, so that EMP_N is the one row the end
        // button acts on.
        w->dxIndexList->clearSelection();
        row(w->dxIndexList, kIndex, QStringLiteral("EMP_N"))->setSelected(true);
        w->btnEnd->click();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("インデックスの監視を終了しますか？")});
        QCOMPARE(m_statements, QStringList{"ALTER INDEX SCOTT.EMP_N NOMONITORING USAGE "});
        // EMP_N's state goes back to empty while emp_low is still monitored: ending works per
        // index.
        QCOMPARE(column(w->dxIndexList, TfmIndexMonitoring::dxMonitoring), (QStringList{"", "", "監視中"}));
        QVERIFY(!row(w->dxIndexList, kIndex, QStringLiteral("EMP_N"))
                     ->text(TfmIndexMonitoring::dxEndMonitoring)
                     .isEmpty());
        // Other cases list this index too, so its monitoring is switched off before the case ends.
        sql(QStringLiteral("ALTER INDEX scott.\"emp_low\" NOMONITORING USAGE"));
    }

    // The combos filter the list; typing counts as choosing.
    void usageCombos()
    {
        // The folder gives a schema but no table, so the window opens with every table of SCOTT in
        // view.
        QVERIFY(focusNode(QStringLiteral("SCOTT"), QStringLiteral("TABLE")));
        auto w = usageWindow();
        QCOMPARE(w->cmbTable->currentText(), QStringLiteral("すべて"));
        // From the table folder the index list is asked for the empty table name.
        QCOMPARE(comboItems(w->cmbIndex), QStringList{"すべて"});
        // Membership is tested instead of the full list, because the schema also holds the indexes
        // of the other tables.
        QVERIFY(column(w->dxIndexList, kIndex).contains(QStringLiteral("DEPT_IX")));
        QVERIFY(column(w->dxIndexList, kIndex).contains(QStringLiteral("EMP_N")));
        // One choice does two things: it refills the index combo for that table and narrows the
        // list.
        w->cmbTable->setCurrentIndex(w->cmbTable->findText(QStringLiteral("DEPT")));
        QCOMPARE(comboItems(w->cmbIndex), (QStringList{"すべて", "DEPT_IX"}));
        QCOMPARE(column(w->dxIndexList, kIndex), QStringList{"DEPT_IX"});
        // Typing a table name has to refill the combo and filter the list in the same way as
        // picking the entry.
        w->cmbTable->setEditText(QStringLiteral("TWOIX"));
        QCOMPARE(comboItems(w->cmbIndex), (QStringList{"すべて", "TWOIX_A", "TWOIX_B"}));
        QCOMPARE(column(w->dxIndexList, kIndex), (QStringList{"TWOIX_A", "TWOIX_B"}));
        // Item 0 is the entry for all, item 1 is TWOIX_A and item 2 is TWOIX_B.
        w->cmbIndex->setCurrentIndex(2);
        QCOMPARE(column(w->dxIndexList, kIndex), QStringList{"TWOIX_B"});
        // Going back to all tables also resets the index combo. If TWOIX_B stayed chosen, the list
        // would still hold one row.
        w->cmbTable->setCurrentIndex(0);
        QCOMPARE(w->cmbIndex->currentText(), QStringLiteral("すべて"));
        // Six are certain: EMP_N, EMP_PK, emp_low, DEPT_IX, TWOIX_A and TWOIX_B. The bound is open
        // upwards, so further indexes in the schema do no harm.
        QVERIFY(column(w->dxIndexList, kIndex).size() >= 6);
    }

    // From an index node the index's table and the index are preselected.
    void usageFromIndexNode()
    {
        QVERIFY(focusNode(QStringLiteral("SCOTT"), QStringLiteral("INDEX"), QStringLiteral("TWOIX_B")));
        auto w = usageWindow();
        QCOMPARE(w->TableMode, 0);
        QCOMPARE(w->InitialIndex, QStringLiteral("TWOIX_B"));
        // The focused node names only the index, so the window has to find the table it belongs to
        // by itself.
        QCOMPARE(w->cmbTable->currentText(), QStringLiteral("TWOIX"));
        QCOMPARE(w->cmbIndex->currentText(), QStringLiteral("TWOIX_B"));
        // TWOIX_A is on the same table, so its absence shows that the preselected index filters
        // the list as well as the table.
        QCOMPARE(column(w->dxIndexList, kIndex), QStringList{"TWOIX_B"});
        // The hint: the index's columns, read afresh.
        QCOMPARE(w->dxIndexListHint(w->dxIndexList->topLevelItem(0)), QStringLiteral("B"));
        // With no row there is nothing to look up, and the hint is empty.
        QCOMPARE(w->dxIndexListHint(nullptr), QString());
    }

    // An index on several columns: EMP_N was created on (n, m), and the hint joins the names with
    // a comma and no blank.
    void usageHintColumns()
    {
        QVERIFY(focusNode(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("EMP")));
        auto w = usageWindow();
        QCOMPARE(w->dxIndexListHint(row(w->dxIndexList, kIndex, QStringLiteral("EMP_N"))),
                 QStringLiteral("N,M"));
    }

    // Without a selection nothing is sent, not even the privilege test.
    void usageStartWithoutSelection()
    {
        QVERIFY(focusNode(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("EMP")));
        auto w = usageWindow();
        // Taken after the window is built, because filling its lists may use DictQuery as well.
        // From here on, any query sent by the two buttons would raise the count.
        const quint64 before = m_reads;
        w->btnStart->click();
        w->btnEnd->click();
        QCOMPARE(m_reads, before);
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(m_statements.isEmpty());
    }

    // A user without ALTER ANY INDEX is refused, for his own index too.
    void usageWithoutPrivilege()
    {
        // Replaces the SCOTT worksheet that init opened. PLAIN owns PT_IX but has no grant beyond
        // CONNECT and RESOURCE.
        QVERIFY(openAs(QStringLiteral("PLAIN"), QStringLiteral("plain")));
        QVERIFY(focusNode(QStringLiteral("PLAIN"), QStringLiteral("INDEX")));
        auto w = usageWindow();
        QCOMPARE(w->OwnerName, QStringLiteral("PLAIN"));
        QCOMPARE(column(w->dxIndexList, kIndex), QStringList{"PT_IX"});
        // With a row selected, the refusal can only come from the privilege test and not from an
        // empty selection.
        w->dxIndexList->topLevelItem(0)->setSelected(true);
        w->btnStart->click();
        // The refusal is the single box, so the test runs before the user is asked to confirm.
        QCOMPARE(m_boxes, QStringList{statistics::kPrivilegeMissing});
        QVERIFY(m_statements.isEmpty());
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM dba_indexes WHERE owner = 'PLAIN'")),
                 QStringLiteral("1"));
    }

    // The second of two indexes fails: its message, and the list shows the first one
    // monitored.
    void usageFailureMidRun()
    {
        // The case drops an index, so it works on a table of its own and leaves the shared ones as
        // they are.
        sql(QStringLiteral("CREATE TABLE scott.brk (a NUMBER, b NUMBER)"));
        sql(QStringLiteral("CREATE INDEX scott.brk_a ON scott.brk (a)"));
        sql(QStringLiteral("CREATE INDEX scott.brk_b ON scott.brk (b)"));
        QVERIFY(focusNode(QStringLiteral("SCOTT"), QStringLiteral("TABLE")));
        auto w = usageWindow();
        w->cmbTable->setEditText(QStringLiteral("BRK"));
        QCOMPARE(column(w->dxIndexList, kIndex), (QStringList{"BRK_A", "BRK_B"}));
        row(w->dxIndexList, kIndex, QStringLiteral("BRK_A"))->setSelected(true);
        row(w->dxIndexList, kIndex, QStringLiteral("BRK_B"))->setSelected(true);
        // Dropped in the other session while the window still lists it. BRK_B stays selected, and
        // its ALTER INDEX must fail.
        sql(QStringLiteral("DROP INDEX scott.brk_b"));
        w->btnStart->click();
        // The observer is told of the failing statement too: one for BRK_A and one for BRK_B.
        QCOMPARE(m_statements.size(), 2);
        // The first box is the question and the second is the failure.
        QCOMPARE(m_boxes.size(), 2);
        // The first line of the message is fixed. The server's text follows on the next line and
        // is compared only up to its ORA- prefix, so the case does not depend on the error number.
        QVERIFY2(m_boxes[1].startsWith(QStringLiteral("インデックス監視の開始に失敗しました。\nORA-")),
                 qPrintable(m_boxes[1]));
        // The list is read again after a failure too, so the dropped index disappears. The first
        // ALTER INDEX stands, because a later error does not undo DDL that has succeeded.
        QCOMPARE(column(w->dxIndexList, kIndex), QStringList{"BRK_A"});
        QCOMPARE(column(w->dxIndexList, TfmIndexMonitoring::dxMonitoring), QStringList{"監視中"});
        sql(QStringLiteral("DROP TABLE scott.brk"));
    }

    // The launcher: the caption names the schema, and the global holds the window.
    void usageThroughLauncher()
    {
        QVERIFY(focusNode(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("DEPT")));
        QString caption;
        bool global = false;
        // Has to be set up before the window is shown: ShowIndexMonitoring returns only when the
        // modal window closes, and it is this callback that closes it. The returned timer is kept
        // alive until the end of the case.
        auto timer = whenModal<TfmIndexMonitoring>([&](TfmIndexMonitoring *w) {
            caption = w->windowTitle();
            // Compared while the window is open, because the global is null again after it closes.
            // The global and the registry must name the same window.
            global =
                fmIndexMonitoring == w && objcmd::toolWindow(objcmd::ToolWindowKind::IndexMonitoring) == w;
            w->btnCancel->click();
        });
        m_ws->ShowIndexMonitoring();
        QCOMPARE(caption, QStringLiteral("SCOTTスキーマ - インデックス利用状況"));
        QVERIFY(global);
        // A pointer left over here would lead later users of the global to a window that has gone.
        QVERIFY(!fmIndexMonitoring);
        QVERIFY(m_boxes.isEmpty());
    }

    // The workbook: one sheet named after the window, the six visible columns as text,
    // the rows in the list's order, the clipboard untouched.
    void usageWorkbook()
    {
        QVERIFY(focusNode(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("EMP")));
        auto w = usageWindow();
        // A marker to compare at the end: an export that went through the clipboard would
        // overwrite it.
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        // The user's own order: by name, descending.
        w->dxIndexList->sortItems(kIndex, Qt::DescendingOrder);
        w->btnExcel->click();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        // The export hands the finished file to the desktop, and the recorder catches its path
        // here.
        QCOMPARE(m_opened.size(), 1);
        const QString file = m_opened.first().toLocalFile();
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(*xlsx::sheetNames(file), QStringList{"インデックス利用状況"});
        const QStringList lines =
            xlsx::readSheetText(file, 0)->split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0),
                 QStringLiteral("インデックス名\tテーブル名\t状態\t利用状況\t監視開始日時\t監視終了日時"));
        // One line of captions and one for each of EMP's three indexes.
        QCOMPARE(lines.size(), 4);
        // Descending order by character code puts emp_low first, then EMP_PK, then EMP_N. This is
        // the reverse of the order the window loads, so the export must have followed the sorted
        // list.
        QVERIFY(lines[1].startsWith(QStringLiteral("emp_low\tEMP\t")));
        QVERIFY(lines[3].startsWith(QStringLiteral("EMP_N\tEMP\t")));
        const xlsx::SheetLayout layout = *xlsx::readSheetLayout(file, 0);
        // Freezing at A2 keeps the caption row in view while scrolling; the print titles below
        // repeat the same row on each printed page.
        QCOMPARE(layout.frozenAt, QStringLiteral("A2"));
        QCOMPARE(layout.printTitles, QStringLiteral("$1:$1"));
        QCOMPARE(layout.orientation, QStringLiteral("landscape"));
        QCOMPARE(layout.paperSize, 9);
        QCOMPARE(layout.fitToWidth, 1);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
        // A second export goes to a file of its own.
        w->btnExcel->click();
        QCOMPARE(m_opened.size(), 2);
        QVERIFY(m_opened[1] != m_opened[0]);
        // The window leaves its files on disk for the program that opens them, so the case removes
        // both.
        QFile::remove(file);
        QFile::remove(m_opened[1].toLocalFile());
    }

    // ---- statistics ----

    // Two checked tables gathered by ANALYZE, a selected but unchecked one untouched,
    // then deleted; index-organised and nested tables never listed.
    void statisticsTables()
    {
        QVERIFY(focusNode(QStringLiteral("SCOTT"), QStringLiteral("TABLE")));
        auto w = statisticsWindow();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QVERIFY(w->tableLayout());
        // The label and the headers depend on the kind of object; statisticsFromIndexNode checks
        // the other set.
        QCOMPARE(w->Label2->text(), QStringLiteral("テーブル名 ： "));
        QCOMPARE(w->dxObjList->headerItem()->text(3), QStringLiteral("最後の分析"));
        QCOMPARE(w->cmbSchema->currentText(), QStringLiteral("SCOTT"));
        QCOMPARE(w->cmbObjName->currentText(), QStringLiteral("すべて"));
        const QStringList names = column(w->dxObjList, kName);
        // HOLDER is an ordinary table with a nested column and belongs in the list. Only its
        // storage table HOLDER_V is left out.
        QVERIFY2(names.contains(QStringLiteral("EMP")) && names.contains(QStringLiteral("HOLDER")),
                 qPrintable(names.join(u',')));
        QVERIFY(!names.contains(QStringLiteral("IOT")));
        QVERIFY(!names.contains(QStringLiteral("HOLDER_V")));
        QVERIFY(!comboItems(w->cmbObjName).contains(QStringLiteral("IOT")));
        // As a set the repeated owners collapse to one value, so a single row from another schema
        // would break the comparison.
        const QStringList owners = column(w->dxObjList, TfmAnalyze::OwnerColumn);
        QCOMPARE(QSet<QString>(owners.begin(), owners.end()), QSet<QString>{"SCOTT"});

        // This window works on check marks, unlike the index usage window, which works on the
        // selection. OTHER is selected below to show that selecting alone does nothing.
        row(w->dxObjList, kName, QStringLiteral("EMP"))->setCheckState(TfmAnalyze::CheckColumn, Qt::Checked);
        row(w->dxObjList, kName, QStringLiteral("DEPT"))->setCheckState(TfmAnalyze::CheckColumn, Qt::Checked);
        row(w->dxObjList, kName, QStringLiteral("OTHER"))->setSelected(true);
        w->btnAnalyze->click();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("統計情報を取得しますか？")});
        // EMP was checked first but DEPT comes first here: the statements follow the list, not the
        // order of checking.
        QCOMPARE(m_statements, (QStringList{"ANALYZE TABLE SCOTT.DEPT COMPUTE STATISTICS ",
                                            "ANALYZE TABLE SCOTT.EMP COMPUTE STATISTICS "}));
        // Columns of the list as shown in the table layout. They are positions, so they move if a
        // column is added before them.
        constexpr int lastAnalyzed = 3;
        constexpr int numRows = 6;
        QVERIFY(!row(w->dxObjList, kName, QStringLiteral("EMP"))->text(lastAnalyzed).isEmpty());
        // The figures match the setup, three rows in EMP and two in DEPT, and they appear without
        // a reload by the test.
        QCOMPARE(row(w->dxObjList, kName, QStringLiteral("EMP"))->text(numRows), QStringLiteral("3"));
        QCOMPARE(row(w->dxObjList, kName, QStringLiteral("DEPT"))->text(numRows), QStringLiteral("2"));
        QVERIFY(row(w->dxObjList, kName, QStringLiteral("OTHER"))->text(lastAnalyzed).isEmpty());
        QVERIFY(row(w->dxObjList, kName, QStringLiteral("OTHER"))->text(numRows).isEmpty());
        // The reload leaves every row unchecked.
        QCOMPARE(row(w->dxObjList, kName, QStringLiteral("EMP"))->checkState(TfmAnalyze::CheckColumn),
                 Qt::Unchecked);

        // The workbook holds the figures under "#,##0".
        w->btnExcel->click();
        QCOMPARE(m_opened.size(), 1);
        const QString file = m_opened.first().toLocalFile();
        QCOMPARE(*xlsx::sheetNames(file), QStringList{"テーブル統計情報"});
        const QStringList lines =
            xlsx::readSheetText(file, 0)->split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // A line for every listed table, checked or not, and one for the captions.
        QCOMPARE(lines.size(), w->dxObjList->topLevelItemCount() + 1);
        QCOMPARE(lines[0].split(u'\t').size(), 11);
        QCOMPARE(lines[0].split(u'\t').first(), QStringLiteral("テーブル名"));
        const int empLine = int(column(w->dxObjList, kName).indexOf(QStringLiteral("EMP"))) + 1;
        // The sheet leaves out a column that the list has before this one, so the row count in
        // list column 6 is field 5 of the line.
        QCOMPARE(lines[empLine].split(u'\t').value(numRows - 1), QStringLiteral("3"));
        QFile::remove(file);

        m_boxes.clear();
        m_statements.clear();
        // The first call checks every row and the second takes all the marks off again. If the
        // second left any, more tables than EMP would turn up in the delete statements.
        w->dxCheckOnClick();
        w->dxCheckClick();
        row(w->dxObjList, kName, QStringLiteral("EMP"))->setCheckState(TfmAnalyze::CheckColumn, Qt::Checked);
        w->btnDelAnalyze->click();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("統計情報を削除しますか？")});
        QCOMPARE(m_statements, QStringList{"ANALYZE TABLE SCOTT.EMP DELETE STATISTICS "});
        // Deleting clears both the date and the count of EMP, while DEPT keeps its 2 because it
        // was not checked.
        QVERIFY(row(w->dxObjList, kName, QStringLiteral("EMP"))->text(lastAnalyzed).isEmpty());
        QVERIFY(row(w->dxObjList, kName, QStringLiteral("EMP"))->text(numRows).isEmpty());
        QCOMPARE(row(w->dxObjList, kName, QStringLiteral("DEPT"))->text(numRows), QStringLiteral("2"));
        // Removes what the case gathered on DEPT, so the shared table has no statistics for the
        // cases that follow.
        sql(QStringLiteral("ANALYZE TABLE scott.dept DELETE STATISTICS"));
    }

    // The kind of the focused folder decides which noun the refusal uses.
    void statisticsNothingChecked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("tables") << "TABLE" << QStringLiteral("テーブルがチェックされていません。");
        QTest::newRow("indexes") << "INDEX" << QStringLiteral("インデックスがチェックされていません。");
    }
    void statisticsNothingChecked()
    {
        QFETCH(QString, kind);
        QVERIFY(focusNode(QStringLiteral("SCOTT"), kind));
        auto w = statisticsWindow();
        // The list must not be empty, or the refusal would prove nothing about the missing check
        // marks.
        QVERIFY(w->dxObjList->topLevelItemCount() > 0);
        // A selected row is not a checked one, so this must not be enough to start gathering.
        w->dxObjList->topLevelItem(0)->setSelected(true);
        w->btnAnalyze->click();
        QFETCH(QString, message);
        // The message about the missing marks is the only box, so no question to confirm comes
        // before it.
        QCOMPARE(m_boxes, QStringList{message});
        QVERIFY(m_statements.isEmpty());
    }

    // From an index node: the index layout with its schema and index preselected.
    void statisticsFromIndexNode()
    {
        // A lower-case name shows that the node's text reaches the combo and the filter unchanged.
        QVERIFY(focusNode(QStringLiteral("SCOTT"), QStringLiteral("INDEX"), QStringLiteral("emp_low")));
        auto w = statisticsWindow();
        QVERIFY(!w->tableLayout());
        QCOMPARE(w->ObjectKind, QStringLiteral("INDEX"));
        QCOMPARE(w->Label2->text(), QStringLiteral("インデックス名 ： "));
        // Column 4 is one that tells the layouts apart: for indexes it holds the depth of the
        // tree.
        QCOMPARE(w->dxObjList->headerItem()->text(4), QStringLiteral("ツリーの深さ"));
        QCOMPARE(w->cmbSchema->currentText(), QStringLiteral("SCOTT"));
        QCOMPARE(w->cmbObjName->currentText(), QStringLiteral("emp_low"));
        QCOMPARE(column(w->dxObjList, kName), QStringList{"emp_low"});
        w->dxObjList->topLevelItem(0)->setCheckState(TfmAnalyze::CheckColumn, Qt::Checked);
        w->btnAnalyze->click();
        // The kind of object changes the statement to ANALYZE INDEX, and the lower-case name is
        // quoted.
        QCOMPARE(m_statements, QStringList{"ANALYZE INDEX SCOTT.\"emp_low\" COMPUTE STATISTICS "});
        QVERIFY(!w->dxObjList->topLevelItem(0)->text(3).isEmpty());
        // EMP has three rows with the distinct values 100, 200 and 300 in M, which gives 3.
        QCOMPARE(w->dxObjList->topLevelItem(0)->text(10), QStringLiteral("3"));
        // Other cases share this index, so its statistics are removed again.
        sql(QStringLiteral("ANALYZE INDEX scott.\"emp_low\" DELETE STATISTICS"));
    }

    // The schema node: that schema, nothing preselected.
    void statisticsFromSchemaNode()
    {
        // The schema is a root of the tree. focusNode reaches folders and their children, so the
        // root is looked up and focused directly.
        QTreeWidgetItem *root = rootNamed(m_ws, QStringLiteral("SCOTT"));
        QVERIFY(root);
        focus(m_ws, root);
        auto w = statisticsWindow();
        QCOMPARE(w->cmbSchema->currentText(), QStringLiteral("SCOTT"));
        QCOMPARE(w->cmbObjName->currentText(), QStringLiteral("すべて"));
    }

    // A user without ANALYZE ANY is refused, for his own tables too.
    void statisticsWithoutPrivilege()
    {
        QVERIFY(openAs(QStringLiteral("PLAIN"), QStringLiteral("plain")));
        QVERIFY(focusNode(QStringLiteral("PLAIN"), QStringLiteral("TABLE"), QStringLiteral("PT")));
        auto w = statisticsWindow();
        QCOMPARE(column(w->dxObjList, kName), QStringList{"PT"});
        // Checks the one listed table, so that the refusal comes from the privilege and not from a
        // missing mark.
        w->dxCheckOnClick();
        w->btnAnalyze->click();
        // No question comes first: the privilege is tested before the user is asked.
        QCOMPARE(m_boxes, QStringList{statistics::kPrivilegeMissing});
        QVERIFY(m_statements.isEmpty());
    }

    // Through DBMS_STATS the names travel as binds, a quoted name in double quotes inside the
    // value: a table whose name holds a quote is gathered and deleted like any other.
    void statisticsThroughPackage()
    {
        constexpr int lastAnalyzed = 3;
        constexpr int numRows = 6;
        // The table is empty after the setup. Two rows make a gathered count of 2 distinguishable
        // from a missing one.
        sql(QStringLiteral("INSERT INTO scott.\"Q'T\" VALUES (1)"));
        sql(QStringLiteral("INSERT INTO scott.\"Q'T\" VALUES (2)"));
        // The window gathers in the worksheet's own session, which does not see another session's
        // uncommitted rows. Without the commit the count would come out as 0.
        sql(QStringLiteral("COMMIT"));
        QVERIFY(focusNode(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("Q'T")));
        auto w = statisticsWindow();
        QCOMPARE(column(w->dxObjList, kName), QStringList{"Q'T"});
        // Switches from ANALYZE, which the cases above use, to the DBMS_STATS package.
        w->cbDbmsStats->setChecked(true);
        // The list is filtered to one table, so checking all rows checks just this one.
        w->dxCheckOnClick();
        w->btnAnalyze->click();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("統計情報を取得しますか？")});
        QCOMPARE(row(w->dxObjList, kName, QStringLiteral("Q'T"))->text(numRows), QStringLiteral("2"));
        QVERIFY(!row(w->dxObjList, kName, QStringLiteral("Q'T"))->text(lastAnalyzed).isEmpty());
        // DictQuery goes back to taking no binds.
        QVERIFY(!m_ws->DictQuery->paramCheck());

        m_boxes.clear();
        // The reload after gathering has taken the mark off, so the row has to be checked again
        // before deleting.
        w->dxCheckOnClick();
        w->btnDelAnalyze->click();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("統計情報を削除しますか？")});
        // An empty text and not "0": without statistics there is no count at all. This also puts
        // the table's statistics back as they were.
        QVERIFY(row(w->dxObjList, kName, QStringLiteral("Q'T"))->text(numRows).isEmpty());
        QVERIFY(row(w->dxObjList, kName, QStringLiteral("Q'T"))->text(lastAnalyzed).isEmpty());
    }

    // The same path as usageThroughLauncher, with the window closed by the keyboard. Its caption
    // names no schema.
    void statisticsThroughLauncher()
    {
        QVERIFY(focusNode(QStringLiteral("SCOTT"), QStringLiteral("INDEX"), QStringLiteral("DEPT_IX")));
        QString caption;
        // Set up before ShowAnalyze, which does not return while the modal window is open.
        auto timer = whenModal<TfmAnalyze>([&](TfmAnalyze *w) {
            caption = w->windowTitle();
            QCOMPARE(fmAnalyze, w);
            // Escape closes the dialog and lets ShowAnalyze return.
            QTest::keyClick(w, Qt::Key_Escape);
        });
        m_ws->ShowAnalyze();
        QCOMPARE(caption, QStringLiteral("統計情報"));
        QVERIFY(!fmAnalyze);
    }
};

// Widgets need a QApplication, which this macro creates; the tests of the rules alone do without
// one.
QTEST_MAIN(TestStatisticsWindows)
#include "tst_statistics_windows.moc"
