// Table export and import on the embedded engine: the bytes of exported files, the
// grid an import file or workbook fills, the rows an import run sends inside the
// worksheet's transaction, and the launchers of the dialogs.

#include "../worksheet/WorksheetFixture.h"

#include "app/FileChooser.h"
#include "core/Settings.h"
#include "platform/Registry.h"
#include "results/ResultExport.h"
#include "transfer/ExportDmp.h"
#include "transfer/TableExport.h"
#include "transfer/TableImport.h"
#include "transfer/TransferCommands.h"
#include "worksheet/WaitMsg.h"

#include "../browser/TreeNodes.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace worksheettest;

namespace {

// Presses the wait box's cancel button the moment the box shows, and runs a probe first.
class CancelOnShow : public QObject
{
public:
    // Runs after the box has shown and before its button is pressed, so it sees the state in the
    // middle of the work, such as rows not yet rolled back. It may be left empty.
    std::function<void()> probe;
    // Limits the filter to one press and tells the case afterwards whether the box came up at all;
    // without it, a run that ended too early would look like a cancelled one.
    bool pressed = false;

protected:
    // The filter is installed on the application object and so sees the events of every object;
    // the cast picks out the wait box.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<TfmWaitMsg *>(watched);
        if (box && event->type() == QEvent::Show && !pressed) {
            // Set before the probe runs, so that another Show event arriving meanwhile cannot
            // press the button a second time.
            pressed = true;
            if (probe)
                probe();
            box->btnCancel->click();
        }
        // The event is passed on, so the box completes its showing as usual.
        return false;
    }
};

} // namespace

// The worksheet state is inherited, so its members are used here without a prefix. One database
// serves all cases: the export tables are only read, and IMPT, the table the imports write to, is
// emptied after each case. Message boxes and file choosers are answered by responders, so no case
// waits for a user.
class TestTableTransfer : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    // Holds every file the cases read or write and is removed together with this object. cleanup()
    // empties it after each case, because some cases compare its whole listing.
    QTemporaryDir m_dir;
    // The path that the file chooser's responder gives back, whatever was asked for. init() clears
    // it, so a case that needs one sets it right before the click.
    QString m_nextFile;
    // The answer to the next Yes/No question (Yes unless a case says otherwise).
    MessageBoxes::Answer m_answer = MessageBoxes::Answer::Yes;

    QString file(const QString &name) const { return m_dir.filePath(name); }

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Writes the bytes as they are, without text mode, so that CRLF and broken CP932 sequences
    // reach the reader unchanged. A failed QVERIFY leaves only this helper, and the calling case
    // goes on.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Gives null when the login fails, so each case verifies the result before it calls select(),
    // which uses m_ws without a check.
    TfmSQLChild *open()
    {
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        if (m_ws)
            Settings.Beep1 = false;
        return m_ws;
    }

    // Sets the two fields from which the dialogs take their table. It does not ask the database,
    // so a name that does not exist can be set as well.
    void select(const QString &table)
    {
        m_ws->SelectedSchema = QStringLiteral("SCOTT");
        m_ws->SelectedObject = table;
    }

    // Asks through system's session and therefore sees committed rows only. That is what makes a
    // count of 0 mean "not committed yet" while the worksheet's transaction holds rows.
    QString scalarOf(const QString &sql) { return scalar(*m_system, sql); }

    // The grid's texts row by row (visible columns), for comparing reads.
    static QList<QStringList> gridRows(const TfmTableImport &dialog)
    {
        // Runs over ImportColumns instead of the grid's own columns, which leaves out the hidden
        // result column at the end. A cell without an item reads as an empty text, so the two
        // cannot be told apart here.
        QList<QStringList> rows;
        for (int r = 0; r < dialog.AdvImpData->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < dialog.ImportColumns.size(); ++c) {
                const QTableWidgetItem *item = dialog.AdvImpData->item(r, c);
                row << (item ? item->text() : QString());
            }
            rows << row;
        }
        return rows;
    }
    static void setCell(TfmTableImport &dialog, int row, int column, const QString &text)
    {
        // The grid only grows; rows that are skipped on the way stay without items. setItem()
        // takes ownership of the new item and deletes the one it replaces.
        if (dialog.AdvImpData->rowCount() <= row)
            dialog.AdvImpData->setRowCount(row + 1);
        dialog.AdvImpData->setItem(row, column, new QTableWidgetItem(text));
    }

    // The table's rows as "a|b|c" in key order.
    QStringList tableRows(const QString &sql)
    {
        OraQuery q(m_system.get());
        q.setSql(sql);
        q.open();
        // All rows are fetched first, so that recordCount() covers the whole result and not just
        // the first batch.
        q.fetchRemaining();
        QStringList rows;
        for (int r = 0; r < q.recordCount(); ++r) {
            // NULL is written as "<null>", which keeps it apart from a text of blanks. The order
            // of the rows is that of the caller's ORDER BY.
            QStringList cells;
            for (int c = 0; c < q.fields().size(); ++c)
                cells << (q.isNull(r, c) ? QStringLiteral("<null>") : q.displayText(r, c));
            rows << cells.join(u'|');
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Each message is recorded before it is answered. Questions get m_answer, which a case may
        // change between two clicks; plain messages get Ok.
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes.append(r.text);
            if (r.buttons == MessageBoxes::Buttons::YesNo || r.buttons == MessageBoxes::Buttons::YesNoCancel)
                return m_answer;
            return MessageBoxes::Answer::Ok;
        });
        FileChooser::setResponder([this](const FileChooser::Request &) { return m_nextFile; });
        m_shell = std::make_unique<Shell>();
        TransferCommands::registerCommands();
        m_sid = newDatabaseWithScott();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        // Each table is made for a purpose: a lower-case column name, types that the export does
        // not support, a character outside CP932 in HEART's second row, 3000 rows that take time,
        // and a primary key that can be violated. The final COMMIT is needed because the worksheet
        // reads them from another session.
        const QStringList statements = {
            "CREATE TABLE scott.EXPT (ID NUMBER, \"name\" VARCHAR2(20), NOTE VARCHAR2(10))",
            "INSERT INTO scott.EXPT VALUES (1, '山田', 'x')",
            "INSERT INTO scott.EXPT VALUES (2, 'a,b', NULL)",
            "CREATE TABLE scott.CLOBT (ID NUMBER, BODY CLOB)",
            "INSERT INTO scott.CLOBT VALUES (1, 'long text')",
            "CREATE TABLE scott.TSTAMPT (ID NUMBER, AT TIMESTAMP(6))",
            "INSERT INTO scott.TSTAMPT VALUES (1, TIMESTAMP '2024-03-03 12:34:56.123456')",
            "CREATE TABLE scott.TSTZT (ID NUMBER, AT TIMESTAMP WITH TIME ZONE)",
            "INSERT INTO scott.TSTZT VALUES (1, TIMESTAMP '2024-03-03 12:34:56.5 +09:00')",
            "CREATE TABLE scott.INTVT (ID NUMBER, SPAN INTERVAL DAY TO SECOND)",
            "INSERT INTO scott.INTVT VALUES (1, INTERVAL '1 02:03:04' DAY TO SECOND)",
            "CREATE TABLE scott.HEART (ID NUMBER, NAME VARCHAR2(10))",
            "INSERT INTO scott.HEART VALUES (1, 'ok')",
            "INSERT INTO scott.HEART VALUES (2, 'a♥b')",
            "CREATE TABLE scott.EMPTYT (ID NUMBER)",
            "CREATE TABLE scott.MANY (N NUMBER)",
            "INSERT INTO scott.MANY SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 3000",
            "CREATE TABLE scott.IMPT (ID NUMBER PRIMARY KEY, NAME VARCHAR2(40), D DATE)",
            "CREATE TABLE scott.JPCOLS (\"氏名\" VARCHAR2(20), ID NUMBER)",
            "COMMIT",
        };
        for (const QString &sql : statements)
            m_system->executeDirect(sql);
    }

    // Back to the defaults that the cases count on: no messages, Yes to questions, and no file
    // chosen.
    void init()
    {
        m_boxes.clear();
        m_answer = MessageBoxes::Answer::Yes;
        m_nextFile.clear();
    }

    void cleanup()
    {
        closeCaseWorksheet();
        // Runs after the worksheet has been closed and is committed at once, so the next case's
        // session starts with an empty IMPT.
        m_system->executeDirect(QStringLiteral("DELETE FROM scott.IMPT"));
        m_system->commit();
        QDir dir(m_dir.path());
        // Hidden files are included, so a temporary file left by one case cannot appear in the
        // listing that the next one compares.
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            dir.remove(name);
    }

    void cleanupTestCase()
    {
        // The responders hold a pointer to this object, so they are taken out before it goes away.
        FileChooser::setResponder({});
        MessageBoxes::setResponder({});
        releaseShell();
    }

    // ---- export ----

    void exportsChosenColumnsInListOrder()
    {
        QVERIFY(open());
        select(QStringLiteral("EXPT"));
        TfmTableExport dialog(m_ws);
        QCOMPARE(dialog.lblTableName->text(), QStringLiteral("SCOTT.EXPT"));
        QCOMPARE(dialog.lblRecCnt->text(), QStringLiteral("2 レコード"));
        QTreeWidget *list = dialog.dxColList;
        QCOMPARE(list->topLevelItemCount(), 3);

        // "name" up above ID; the first row cannot go further up.
        list->setCurrentItem(list->topLevelItem(1));
        // The first call moves "name" from place 1 to 0, and the second finds it at the top and
        // changes nothing. The number column follows the place, so "name" now carries 1.
        dialog.dxUpClick();
        dialog.dxUpClick();
        QCOMPARE(list->topLevelItem(0)->text(TfmTableExport::dxColName), QStringLiteral("name"));
        QCOMPARE(list->topLevelItem(0)->text(TfmTableExport::dxNo), QStringLiteral("1"));

        // Two added rows in front of NOTE: a constant and NULL; added rows start unticked.
        list->setCurrentItem(list->topLevelItem(2));
        // A new row goes in front of the current one and becomes current itself. The second one
        // added therefore stands before the constant: name, ID, the empty row, O'Brien, NOTE.
        dialog.dxAddClick();
        QTreeWidgetItem *constant = list->currentItem();
        QCOMPARE(constant->checkState(TfmTableExport::dxExclusion), Qt::Unchecked);
        QVERIFY(constant->flags() & Qt::ItemIsEditable);
        constant->setText(TfmTableExport::dxColName, QStringLiteral("O'Brien"));
        constant->setCheckState(TfmTableExport::dxExclusion, Qt::Checked);
        // This row is given no text, which makes it an empty field in every exported line.
        dialog.dxAddClick();
        list->currentItem()->setCheckState(TfmTableExport::dxExclusion, Qt::Checked);
        QCOMPARE(list->topLevelItemCount(), 5);
        QCOMPARE(list->topLevelItem(4)->text(TfmTableExport::dxNo), QStringLiteral("5"));

        // Deleting with table columns selected deletes nothing of them.
        list->clearSelection();
        // Only a table column is selected here. The delete button takes out added rows alone, so
        // the count stays at 5.
        list->topLevelItem(0)->setSelected(true);
        dialog.dxDelClick();
        QCOMPARE(list->topLevelItemCount(), 5);
        list->setCurrentItem(list->topLevelItem(0));
        // The name of a table column is fixed, while that of an added row is the constant to write
        // and so can be edited.
        QVERIFY(!(list->topLevelItem(0)->flags() & Qt::ItemIsEditable));

        m_nextFile = file(QStringLiteral("OUT.CSV"));
        dialog.btnSaveToClick();
        QCOMPARE(dialog.edtFilePath->text(), m_nextFile);
        dialog.btnExportClick();
        QCOMPARE(m_boxes.value(0), QStringLiteral("エクスポートが完了しました。\n2 レコード"));
        // The first line holds the name in CP932, ID 1, the empty field, the constant and NOTE. In
        // the second line the value with a comma is quoted and the NULL of NOTE becomes an empty
        // last field. The apostrophe in the constant is not doubled.
        QCOMPARE(contents(m_nextFile), QByteArray("\x8e\x52\x93\x63,1,,O'Brien,x\r\n"
                                                  "\"a,b\",2,,O'Brien,\r\n"));

        // A .txt name gives TAB; the list keeps its order between exports.
        m_nextFile = file(QStringLiteral("out.txt"));
        dialog.btnSaveToClick();
        dialog.btnExportClick();
        // Only the separator changes. The value with a comma keeps its quotes although a comma no
        // longer separates anything.
        QCOMPARE(contents(m_nextFile), QByteArray("\x8e\x52\x93\x63\t1\t\tO'Brien\tx\r\n"
                                                  "\"a,b\"\t2\t\tO'Brien\t\r\n"));
    }

    // A column of a type the export does not support goes out empty in every line once the
    // question that says so is answered Yes, whatever text the database could give for it.
    void unsupportedColumnsAskFirst_data()
    {
        // One row for each unsupported type. Every one of these tables has ID in front and a
        // single row with ID 1, so all share the expected line "1,".
        QTest::addColumn<QString>("table");
        QTest::newRow("CLOB") << "CLOBT";
        QTest::newRow("TIMESTAMP") << "TSTAMPT";
        QTest::newRow("TIMESTAMP WITH TIME ZONE") << "TSTZT";
        QTest::newRow("INTERVAL DAY TO SECOND") << "INTVT";
    }
    void unsupportedColumnsAskFirst()
    {
        QFETCH(QString, table);
        QVERIFY(open());
        select(table);
        TfmTableExport dialog(m_ws);
        // The path is typed into the field here, so the file chooser is not involved.
        dialog.edtFilePath->setText(file(QStringLiteral("unsupported.csv")));
        // The answer No must end the export before any file exists; the same dialog is then run
        // again with Yes.
        m_answer = MessageBoxes::Answer::No;
        dialog.btnExportClick();
        QVERIFY(
            m_boxes.value(0).startsWith(QStringLiteral("サポートされていないデータ型が含まれています。")));
        QVERIFY(!QFile::exists(file(QStringLiteral("unsupported.csv"))));
        m_answer = MessageBoxes::Answer::Yes;
        dialog.btnExportClick();
        QCOMPARE(contents(file(QStringLiteral("unsupported.csv"))), QByteArray("1,\r\n"));

        // Nothing ticked: nothing to write.
        m_boxes.clear();
        // All rows are selected and unticked together, since dxCheckOffClick() works on the
        // selection. The exact comparison of the messages also shows that the question about data
        // types is not asked when no column is left.
        dialog.dxSelectAllClick();
        dialog.dxCheckOffClick();
        dialog.btnExportClick();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("エクスポート対象のフィールドが指定されていません。")});
    }

    void unencodableValueWritesNoFile()
    {
        QVERIFY(open());
        select(QStringLiteral("HEART"));
        TfmTableExport dialog(m_ws);
        const QString path = file(QStringLiteral("heart.txt"));
        // The target already exists with other content, so the case can show that a failed export
        // leaves it as it was.
        write(path, "before");
        dialog.edtFilePath->setText(path);
        dialog.btnExportClick();
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(QStringLiteral("エクスポートが失敗しました。")),
                 qPrintable(m_boxes.first()));
        // The message names the record and the column. Row 1 can be encoded and row 2 holds the
        // character that CP932 lacks, so the failure comes after a good line has already been
        // handled.
        QVERIFY(m_boxes.first().contains(QStringLiteral("2 件目")));
        QVERIFY(m_boxes.first().contains(QStringLiteral("「NAME」")));
        QCOMPARE(contents(path), QByteArray("before"));
        // The listing includes hidden files, so a temporary file left next to the target would
        // show up here.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("heart.txt")});
    }

    void cancelledExportKeepsTheFile()
    {
        QVERIFY(open());
        select(QStringLiteral("MANY"));
        TfmTableExport dialog(m_ws);
        dialog.show();
        const QString path = file(QStringLiteral("many.txt"));
        write(path, "old content");
        dialog.edtFilePath->setText(path);
        // With an interval of 0 the timer fires as soon as events are processed, so the wait box
        // comes up early in the run and not after its usual delay.
        dialog.Timer1->setInterval(0);
        CancelOnShow cancel;
        // Installed only around the export, so that the filter meets no wait box but the one of
        // this run.
        qApp->installEventFilter(&cancel);
        dialog.btnExportClick();
        qApp->removeEventFilter(&cancel);
        QVERIFY(cancel.pressed);
        QVERIFY(dialog.WaitBoxShown);
        // Here a cancelled export ends without a message, unlike a cancelled import, which reports
        // it.
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(contents(path), QByteArray("old content"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("many.txt")});
    }

    void exportLauncher()
    {
        QVERIFY(open());
        select(QStringLiteral("EMPTYT"));
        // The launcher looks for rows before it opens anything: an empty table gives the message
        // and no dialog.
        m_ws->ShowTableExport();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("レコードが存在しません。")});
        QVERIFY(!fmTableExport);

        // From a focused table through the main window's command.
        QTreeWidgetItem *root = treenodes::emptiedRoot(m_ws, QStringLiteral("SCOTT"));
        QVERIFY(root);
        QTreeWidgetItem *folder = treenodes::node(root, QStringLiteral("テーブル"), QStringLiteral("TABLE"),
                                                  QStringLiteral("TABLE"));
        QTreeWidgetItem *table = treenodes::object(folder, QStringLiteral("EXPT"), QStringLiteral("TABLE"));
        // Making the tree item current is what sets SelectedObject, so from here on the table
        // comes from the tree and not from select().
        m_ws->dxObjTree->setCurrentItem(table);
        QCOMPARE(m_ws->SelectedObject, QStringLiteral("EXPT"));
        QString shown;
        // trigger() does not return while the dialog runs modally. The timer of 0 ms is set up
        // before it and fires inside the dialog's own event loop, where it reads the label and
        // closes the dialog.
        QTimer::singleShot(0, m_ws, [&] {
            QTRY_VERIFY(fmTableExport && fmTableExport->isVisible());
            shown = fmTableExport->lblTableName->text();
            fmTableExport->reject();
        });
        QVERIFY(commandEnabled("dxTableExport"));
        fmSQLMain->command(QStringLiteral("dxTableExport"))->trigger();
        QCOMPARE(shown, QStringLiteral("SCOTT.EXPT"));
        QVERIFY(!fmTableExport);

        QTimer::singleShot(0, m_ws, [&] {
            QTRY_VERIFY(fmTableImport && fmTableImport->isVisible());
            shown = fmTableImport->lblTableName->text();
            // Nothing has been run in this dialog, so closing it raises no question about a
            // commit.
            fmTableImport->close();
        });
        QVERIFY(commandEnabled("dxTableImport"));
        fmSQLMain->command(QStringLiteral("dxTableImport"))->trigger();
        QCOMPARE(shown, QStringLiteral("SCOTT.EXPT"));

        // The dump export stays hidden; its placeholder opens and its button does nothing.
        QVERIFY(!commandShown("dxExportDmp"));
        QTimer::singleShot(0, m_ws, [&] {
            QTRY_VERIFY(fmExportDmp && fmExportDmp->isVisible());
            shown = fmExportDmp->windowTitle();
            fmExportDmp->Button1->click();
            QVERIFY(fmExportDmp->isVisible());
            QCOMPARE(fmExportDmp->size(), QSize(870, 640));
            fmExportDmp->reject();
        });
        // The command is hidden, so the dialog is opened through the worksheet's method.
        m_ws->ShowExportDmp();
        QCOMPARE(shown, QStringLiteral("fmExportDmp"));
    }

    void importLauncherRefusesMissingTable()
    {
        QVERIFY(open());
        select(QStringLiteral("NO_SUCH"));
        m_ws->ShowTableImport();
        // The message shows schema and table each in double quotes, as they would be written in
        // SQL to keep their case.
        QCOMPARE(m_boxes, QStringList{QStringLiteral("テーブル\"SCOTT\".\"NO_SUCH\"は存在しません。")});
        QVERIFY(!fmTableImport);
    }

    // ---- import: reading ----

    void readsCsvIntoTheGrid()
    {
        QVERIFY(open());
        select(QStringLiteral("IMPT"));
        TfmTableImport dialog(m_ws);
        dialog.show();
        // The three columns of IMPT and, as the fourth, the hidden one for the outcome of each
        // row.
        QCOMPARE(dialog.AdvImpData->columnCount(), 4);
        QVERIFY(dialog.AdvImpData->isColumnHidden(3));
        QCOMPARE(dialog.AdvImpData->horizontalHeaderItem(3)->text(), QStringLiteral("結果"));
        // A new grid starts with one empty row, so there is something to type into before any file
        // is read.
        QCOMPARE(dialog.AdvImpData->rowCount(), 1);
        dialog.rbFileKind1->setChecked(true);
        const QString path = file(QStringLiteral("in.csv"));
        // Three records in one file: a quoted comma and a doubled quote, a record with a field too
        // few, and an empty line. The short record is filled up with empty cells and the empty
        // line counts as a record of its own, which gives 3 rows.
        write(path, "1,\"b,c\",\"d\"\"e\"\r\n2,\x8e\x52\x93\x63\r\n\r\n");
        dialog.readFile(path);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QCOMPARE(gridRows(dialog),
                 (QList<QStringList>{{"1", "b,c", "d\"e"}, {"2", "山田", ""}, {"", "", ""}}));
        QCOMPARE(dialog.lblRecCnt->text(), QStringLiteral("3 レコード"));

        // An odd quote count is refused before the grid changes.
        write(path, "9,\"x\r\n");
        // The text has a single quote mark, so the count is odd and the file is refused as a
        // whole. The three rows of the last read are still there.
        dialog.readFile(path);
        QCOMPARE(m_boxes,
                 QStringList{QStringLiteral("インポートファイルのフォーマットが正しくありません。")});
        QCOMPARE(dialog.AdvImpData->rowCount(), 3);

        // A byte sequence CP932 cannot decode names its line; the grid keeps its rows.
        m_boxes.clear();
        // 0x81 begins a two-byte character in CP932 and 0x20 cannot end one. The two good lines
        // before it are not taken over either: the file is read completely or not at all.
        write(path, "1,a\r\n2,b\r\n3,\x81\x20\r\n");
        dialog.readFile(path);
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(m_boxes.first().startsWith(QStringLiteral("インポートファイルのオープンに失敗しました。\n")));
        QVERIFY2(m_boxes.first().contains(QStringLiteral("3 行目")), qPrintable(m_boxes.first()));
        QCOMPARE(dialog.AdvImpData->rowCount(), 3);

        // An unquoted quote ends the read with one empty record row.
        m_boxes.clear();
        // The number of quotes is even, so the first check lets the file pass. The error shows
        // only while the second record is split, when the old rows are already gone, and the good
        // first record is not kept.
        write(path, "1,a\r\n2,b\"c\"\r\n");
        dialog.readFile(path);
        QCOMPARE(m_boxes,
                 QStringList{QStringLiteral("インポートファイルのフォーマットが正しくありません。")});
        QCOMPARE(gridRows(dialog), (QList<QStringList>{{"", "", ""}}));

        // The user delimiter must be given; the kind and the delimiter are kept.
        m_boxes.clear();
        dialog.rbFileKind3->setChecked(true);
        dialog.readFile(path);
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ユーザー区切り文字が指定されていません。")});
        dialog.edtDelimiStr->setText(QStringLiteral(";"));
        // The delimiter at the end of the line opens a third, empty field.
        write(path, "7;x;\r\n");
        dialog.readFile(path);
        QCOMPARE(gridRows(dialog), (QList<QStringList>{{"7", "x", ""}}));
        // Closing the dialog stores its settings, which the registry reads below depend on.
        dialog.close();
        Registry reg;
        QVERIFY(reg.openKey(TfmTableImport::registryKey(), false));
        // The stored number counts from 0, so the third button is kept as 2.
        QCOMPARE(reg.readInteger(QStringLiteral("FileKind")), std::optional<qint32>(2));
        QCOMPARE(reg.readString(QStringLiteral("DelimiStr")), QStringLiteral(";"));
        TfmTableImport again(m_ws);
        QVERIFY(again.rbFileKind3->isChecked());
        QCOMPARE(again.edtDelimiStr->text(), QStringLiteral(";"));
    }

    // Each column is as wide as its name's CP932 bytes plus two digits: a Japanese
    // name counts two per character.
    void columnWidthsCountNameBytes()
    {
        QVERIFY(open());
        select(QStringLiteral("JPCOLS"));
        TfmTableImport dialog(m_ws);
        const QFont font = dialog.AdvImpData->font();
        QCOMPARE(dialog.AdvImpData->horizontalHeaderItem(0)->text(), QStringLiteral("氏名"));
        // Four bytes for the two characters of the name, plus two, make the width of six digits;
        // "ID" in the next line comes to four.
        QCOMPARE(dialog.AdvImpData->columnWidth(0), TfmSQLChild::MeasureDigitsWidth(font, 4 + 2));
        QCOMPARE(dialog.AdvImpData->columnWidth(1), TfmSQLChild::MeasureDigitsWidth(font, 2 + 2));
    }

    void fileKindSetting()
    {
        QVERIFY(open());
        select(QStringLiteral("IMPT"));
        {
            // The block closes this Registry object before the dialog opens its own.
            Registry reg;
            QVERIFY(reg.openKey(TfmTableImport::registryKey(), true));
            // An earlier case has closed a dialog and so stored a kind. Without the value, the
            // dialog is expected to choose the second button.
            reg.deleteValue(QStringLiteral("FileKind"));
        }
        {
            TfmTableImport dialog(m_ws);
            QVERIFY(dialog.rbFileKind2->isChecked());
        }
        {
            Registry reg;
            QVERIFY(reg.openKey(TfmTableImport::registryKey(), true));
            // 7 lies beyond the four kinds 0 to 3. The dialog falls back to the last button and
            // not to the one it uses when no value is stored.
            reg.writeInteger(QStringLiteral("FileKind"), 7);
        }
        TfmTableImport dialog(m_ws);
        QVERIFY(dialog.rbFileKind4->isChecked());
    }

    void readsWorkbooksLikeCsv()
    {
        QVERIFY(open());
        select(QStringLiteral("IMPT"));
        TfmTableImport dialog(m_ws);
        // The same rows are read from CSV, .xls and .xlsx and compared with this one list, so the
        // three readers must agree in how they write numbers and dates. The long number has 15
        // digits, the most that Excel keeps exactly.
        const QList<QStringList> expected = {{"1", "O'Brien", "2024/01/05 00:00:00"},
                                             {"2.5", "テスト", "2024/02/29 13:45:00"},
                                             {"123456789012345", "a\"b", "1999/12/31 00:00:00"}};
        // The same rows from CSV.
        dialog.rbFileKind1->setChecked(true);
        write(file(QStringLiteral("same.csv")), "1,O'Brien,2024/01/05 00:00:00\r\n"
                                                "2.5,\x83\x65\x83\x58\x83\x67,2024/02/29 13:45:00\r\n"
                                                "123456789012345,\"a\"\"b\",1999/12/31 00:00:00\r\n");
        dialog.readFile(file(QStringLiteral("same.csv")));
        QCOMPARE(gridRows(dialog), expected);

        // A text file is no Excel file.
        dialog.rbFileKind4->setChecked(true);
        // The file is real and readable but of the wrong kind, so the refusal concerns its format
        // and not its opening.
        dialog.readFile(file(QStringLiteral("same.csv")));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("指定したファイルはExcelファイルではありません。")});

        // An earlier read of more rows is replaced, not pasted over.
        for (int r = 0; r < 5; ++r)
            setCell(dialog, r, 1, QStringLiteral("old"));
        const QString xls = file(QStringLiteral("DATA.XLS"));
        // QFile::copy() does not overwrite an existing file and returns false if there is one;
        // cleanup() makes sure that none is left. The source directory comes from the environment
        // and has to be set for the test run. The upper-case extension is part of the case.
        QVERIFY(QFile::copy(qEnvironmentVariable("QUARNEL_SOURCE_DIR") +
                                QStringLiteral("/tests/transfer/data/import.xls"),
                            xls));
        m_boxes.clear();
        dialog.readFile(xls);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QCOMPARE(gridRows(dialog), expected);
        QCOMPARE(dialog.lblRecCnt->text(), QStringLiteral("3 レコード"));

        // A workbook of the result export.
        ResultExport::WorkbookWriter book;
        book.writeLine(u"1\tO'Brien\t2024/01/05 00:00:00");
        book.writeLine(u"2.5\tテスト\t2024/02/29 13:45:00");
        // The writer takes a line with tabs and undoes its quoting: the doubled quote inside the
        // quoted field becomes a single one, as in the CSV above.
        book.writeLine(u"123456789012345\t\"a\"\"b\"\t1999/12/31 00:00:00");
        const QString xlsx = file(QStringLiteral("book.xlsx"));
        QVERIFY(book.save(xlsx));
        for (int r = 0; r < 5; ++r)
            setCell(dialog, r, 0, QStringLiteral("old"));
        dialog.readFile(xlsx);
        QCOMPARE(gridRows(dialog), expected);

        // A malformed workbook keeps the grid.
        write(file(QStringLiteral("bad.xlsx")), "not a zip");
        // The kind is still Excel and the name ends in .xlsx, but the content is no archive, so
        // opening it fails and the rows of the last workbook remain.
        dialog.readFile(file(QStringLiteral("bad.xlsx")));
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(m_boxes.first().startsWith(QStringLiteral("インポートファイルのオープンに失敗しました。\n")));
        QCOMPARE(gridRows(dialog), expected);

        // Dates round-trip into the DATE column.
        dialog.btnExecuteClick();
        dialog.btnCommitClick();
        // The dates are formatted with dashes by the server, while the grid holds them with
        // slashes. The result therefore shows that real DATE values were stored. ID is a number,
        // so 2.5 sorts before the long one.
        QCOMPARE(tableRows(QStringLiteral(
                     "SELECT ID, NAME, TO_CHAR(D, 'YYYY-MM-DD HH24:MI:SS') FROM scott.IMPT ORDER BY ID")),
                 (QStringList{"1|O'Brien|2024-01-05 00:00:00", "2.5|テスト|2024-02-29 13:45:00",
                              "123456789012345|a\"b|1999-12-31 00:00:00"}));
    }

    // A sheet is read by the cells it holds: a cell in the sheet's last place adds no
    // rows, and a file that declares more than its format allows, or whose workbook stream
    // opens with no BOF record, is refused unread.
    void workbooksFillTheGridByTheirCells()
    {
        QVERIFY(open());
        select(QStringLiteral("IMPT"));
        TfmTableImport dialog(m_ws);
        dialog.rbFileKind4->setChecked(true);
        const QString data =
            qEnvironmentVariable("QUARNEL_SOURCE_DIR") + QStringLiteral("/tests/transfer/data/");
        const QString far = file(QStringLiteral("far-cell.xlsx"));
        QVERIFY(QFile::copy(data + QStringLiteral("far-cell.xlsx"), far));
        // Had the sheet's declared size been used, the grid would get rows down to the far cell;
        // two rows hold data in the table's columns, so two rows are expected.
        dialog.readFile(far);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QCOMPARE(gridRows(dialog), (QList<QStringList>{{"1", "near", ""}, {"2.5", "", ""}}));
        QCOMPARE(dialog.lblRecCnt->text(), QStringLiteral("2 レコード"));

        // Excel 2.x: 20 bytes that declare 65,535 rows of 204 columns.
        const QString declared = file(QStringLiteral("declared.xls"));
        // The length is given because the literal contains zero bytes. Without it, QByteArray
        // would stop at the first one and keep a single byte.
        write(declared, QByteArray("\x09\x00\x04\x00\x02\x00\x10\x00"
                                   "\x00\x00\x08\x00\x00\x00\xFF\xFF\x00\x00\xCC\x00",
                                   20));
        dialog.readFile(declared);
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.first(), QStringLiteral("インポートファイルのオープンに失敗しました。\n"
                                                 "Excel 97-2003 ブックとして読めません。（FreeXL -22）"));
        QCOMPARE(gridRows(dialog), (QList<QStringList>{{"1", "near", ""}, {"2.5", "", ""}}));

        // A compound file whose workbook stream does not open with a BOF record.
        QFile book(data + QStringLiteral("import.xls"));
        QVERIFY(book.open(QIODevice::ReadOnly));
        QByteArray content = book.readAll();
        // This pattern has zero bytes too, hence the explicit 6. The position must be greater than
        // 0, since a compound file begins with its own header and not with the stream.
        const qsizetype bof = content.indexOf(QByteArrayView("\x09\x08\x10\x00\x00\x06", 6));
        QVERIFY(bof > 0);
        // Two bytes are overwritten in place, so the record is no longer a BOF while the file's
        // size and all offsets stay valid. Only the missing record can then be the reason for the
        // refusal.
        content[bof] = '\0';
        content[bof + 1] = '\0';
        const QString headless = file(QStringLiteral("headless.xls"));
        write(headless, content);
        m_boxes.clear();
        dialog.readFile(headless);
        QCOMPARE(m_boxes.size(), 1);
        // The code differs from that of the declared size above, which shows that the two files
        // are refused by separate checks.
        QCOMPARE(m_boxes.first(), QStringLiteral("インポートファイルのオープンに失敗しました。\n"
                                                 "Excel 97-2003 ブックとして読めません。（FreeXL -14）"));
        // Both refusals leave the rows of the first workbook in the grid.
        QCOMPARE(gridRows(dialog), (QList<QStringList>{{"1", "near", ""}, {"2.5", "", ""}}));
    }

    // ---- import: the run ----

    void failedRowStaysRedAfterCommit()
    {
        QVERIFY(open());
        select(QStringLiteral("IMPT"));
        TfmTableImport dialog(m_ws);
        // The window is made large enough for all three rows to be visible, because their pixels
        // are examined below.
        dialog.resize(900, 400);
        dialog.show();
        setCell(dialog, 0, 0, QStringLiteral("1"));
        setCell(dialog, 0, 1, QStringLiteral("first"));
        // The same ID as in the row above, so the primary key rejects this row. The third row
        // shows that the run goes on after an error.
        setCell(dialog, 1, 0, QStringLiteral("1"));
        setCell(dialog, 1, 1, QStringLiteral("duplicate"));
        setCell(dialog, 2, 0, QStringLiteral("3"));
        setCell(dialog, 2, 1, QStringLiteral("third"));
        dialog.btnExecuteClick();
        QCOMPARE(m_boxes.value(0), QStringLiteral("インポートを実行しますか？"));
        // The first box was the question whether to run, so the report is at index 1. It counts
        // the failed rows only.
        QCOMPARE(
            m_boxes.value(1),
            QStringLiteral(
                "インポートが完了しました。\nインポートを確定するにはコミットボタンをクリックしてください。"
                "\n\nエラー件数 ： 1 レコード"));
        QVERIFY(dialog.errorText(0).isEmpty());
        QVERIFY2(dialog.errorText(1).startsWith(QStringLiteral("ORA-00001")),
                 qPrintable(dialog.errorText(1)));
        // The text is shown as a tooltip and kept in a grid cell, so it is expected on a single
        // line.
        QVERIFY(!dialog.errorText(1).contains(u'\n'));
        QCOMPARE(dialog.AdvImpData->item(1, 0)->toolTip(), dialog.errorText(1));
        // Until the rows are committed or rolled back, a second run is blocked and the grid cannot
        // be edited. The grid and the open transaction therefore stay in step.
        QVERIFY(!dialog.btnExecute->isEnabled());
        QVERIFY(dialog.btnCommit->isEnabled());
        QCOMPARE(dialog.AdvImpData->editTriggers(), QAbstractItemView::NoEditTriggers);

        // Red text on the failed row only.
        const QImage shot = dialog.AdvImpData->viewport()->grab().toImage();
        // Searches the cell in column 1 for a pixel with much red and little green and blue. The
        // limits leave room for the smoothed edges of the letters, while black text on white has
        // no such pixel. visualRect() is in viewport coordinates, as is the picture.
        const auto hasRed = [&](int row) {
            const QRect rect = dialog.AdvImpData->visualRect(dialog.AdvImpData->model()->index(row, 1));
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                        return true;
                }
            return false;
        };
        QVERIFY(hasRed(1));
        QVERIFY(!hasRed(0));
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        QVERIFY(dialog.grab().save(folder + QStringLiteral("/tableimport_failed_row.png")));

        // Nothing is in the table before the commit.
        QCOMPARE(scalarOf(QStringLiteral("SELECT COUNT(*) FROM scott.IMPT")), QStringLiteral("0"));
        m_boxes.clear();
        dialog.btnCommitClick();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("コミットされました。")});
        // The commit takes the imported rows out of the grid and leaves the failed one, which can
        // then be corrected and run again.
        QCOMPARE(gridRows(dialog), (QList<QStringList>{{"1", "duplicate", ""}}));
        QCOMPARE(tableRows(QStringLiteral("SELECT ID, NAME FROM scott.IMPT ORDER BY ID")),
                 (QStringList{"1|first", "3|third"}));
        QVERIFY(dialog.btnExecute->isEnabled());
        QVERIFY(!dialog.btnCommit->isEnabled());
    }

    void valuesNeverBecomeSql()
    {
        QVERIFY(open());
        select(QStringLiteral("IMPT"));
        TfmTableImport dialog(m_ws);
        // If the text were pasted into the statement, "1, 2" would become two values and the
        // bracketed SELECT in row 2 would run as a subquery. Sent as values, both are just texts
        // that are no numbers, hence ORA-01722.
        setCell(dialog, 0, 0, QStringLiteral("1, 2"));
        setCell(dialog, 0, 1, QStringLiteral("list"));
        // The leading blank is accepted, as the conversion to a number ignores it, and the row is
        // stored with ID 12.
        setCell(dialog, 1, 0, QStringLiteral(" 12"));
        setCell(dialog, 1, 1, QStringLiteral("'); DROP TABLE T; --"));
        setCell(dialog, 1, 2, QStringLiteral("2024/01/05"));
        setCell(dialog, 2, 0, QStringLiteral("(SELECT 5 FROM DUAL)"));
        setCell(dialog, 3, 0, QStringLiteral("13"));
        setCell(dialog, 3, 1, QStringLiteral("   "));
        // A blank ID fails as well. Only the prefix of the error is checked for this row, not
        // which error it is.
        setCell(dialog, 4, 0, QStringLiteral("   "));
        dialog.btnExecuteClick();
        QVERIFY2(dialog.errorText(0).startsWith(QStringLiteral("ORA-01722")),
                 qPrintable(dialog.errorText(0)));
        QVERIFY(dialog.errorText(1).isEmpty());
        QVERIFY2(dialog.errorText(2).startsWith(QStringLiteral("ORA-01722")),
                 qPrintable(dialog.errorText(2)));
        QVERIFY(dialog.errorText(3).isEmpty());
        QVERIFY2(dialog.errorText(4).startsWith(QStringLiteral("ORA-")), qPrintable(dialog.errorText(4)));
        dialog.btnCommitClick();
        QCOMPARE(tableRows(
                     QStringLiteral("SELECT ID, NAME, TO_CHAR(D, 'YYYY-MM-DD') FROM scott.IMPT ORDER BY ID")),
                 (QStringList{"12|'); DROP TABLE T; --|2024-01-05", "13|<null>|<null>"}));
    }

    void rollbackAndCloseWithoutCommit()
    {
        QVERIFY(open());
        select(QStringLiteral("IMPT"));
        {
            TfmTableImport dialog(m_ws);
            setCell(dialog, 0, 0, QStringLiteral("1"));
            dialog.btnExecuteClick();
            // The run uses the worksheet's own session and leaves its transaction open for the
            // user to decide.
            QVERIFY(m_ws->Session->inTransaction());
            m_boxes.clear();
            dialog.btnRollbackClick();
            QCOMPARE(m_boxes, QStringList{QStringLiteral("ロールバックされました。")});
            // After a rollback the row goes back to being not imported, so it stays in the grid
            // and can be run again.
            QCOMPARE(gridRows(dialog), (QList<QStringList>{{"1", "", ""}}));
            QVERIFY(dialog.btnExecute->isEnabled());

            dialog.show();
            dialog.btnExecuteClick();
            m_boxes.clear();
            // Changed only after btnExecuteClick(), whose own question still needs the Yes.
            m_answer = MessageBoxes::Answer::Cancel;
            dialog.close();
            // Cancel keeps both the window and the open transaction, so the decision can still be
            // made.
            QVERIFY(dialog.isVisible());
            m_answer = MessageBoxes::Answer::No;
            dialog.close();
            // Each close() asks once: index 0 is the question answered with Cancel, index 1 the
            // one answered with No.
            QCOMPARE(m_boxes.value(1),
                     QStringLiteral("インポートが確定されていません。\nコミットしますか？"));
            QVERIFY(!dialog.isVisible());
        }
        // Answering No has to end the transaction too. Otherwise the rows would stay pending in
        // the worksheet and go in with its next commit.
        QVERIFY(!m_ws->Session->inTransaction());
        QCOMPARE(scalarOf(QStringLiteral("SELECT COUNT(*) FROM scott.IMPT")), QStringLiteral("0"));
    }

    void cancelRollsBackEveryRow()
    {
        QVERIFY(open());
        select(QStringLiteral("IMPT"));
        TfmTableImport dialog(m_ws);
        dialog.show();
        // Enough rows for the run to be still going when the wait box appears.
        const int rows = 10000;
        dialog.AdvImpData->setRowCount(rows);
        for (int r = 0; r < rows; ++r)
            dialog.AdvImpData->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        int insertedWhenCancelled = -1;
        CancelOnShow cancel;
        cancel.probe = [&] {
            // Asked through the worksheet's own session, which sees its uncommitted rows; m_system
            // would count 0 here. The table needs no schema prefix because the session belongs to
            // SCOTT.
            insertedWhenCancelled =
                scalar(*m_ws->Session, QStringLiteral("SELECT COUNT(*) FROM IMPT")).toInt();
        };
        qApp->installEventFilter(&cancel);
        dialog.Timer1->setInterval(0);
        dialog.btnExecuteClick();
        qApp->removeEventFilter(&cancel);
        QVERIFY(cancel.pressed);
        QCOMPARE(m_boxes.value(1), QStringLiteral("インポートがキャンセルされました。"));
        // Some rows had really been inserted when the button was pressed, so the count of 0
        // further down is the work of the rollback and not of a run that had not begun.
        QVERIFY(insertedWhenCancelled > 0);
        QVERIFY(!m_ws->Session->inTransaction());
        QCOMPARE(scalarOf(QStringLiteral("SELECT COUNT(*) FROM scott.IMPT")), QStringLiteral("0"));
        QVERIFY(dialog.btnExecute->isEnabled());
        QVERIFY(!dialog.btnCommit->isEnabled());
    }

    void gridEditing()
    {
        QVERIFY(open());
        select(QStringLiteral("IMPT"));
        TfmTableImport dialog(m_ws);
        // The grid starts with one row, so two additions make three.
        dialog.dxAddClick();
        dialog.dxAddClick();
        QCOMPARE(dialog.lblRecCnt->text(), QStringLiteral("3 レコード"));
        setCell(dialog, 0, 0, QStringLiteral("a"));
        setCell(dialog, 1, 0, QStringLiteral("b"));
        // Up on the first row does nothing; down moves the row.
        dialog.AdvImpData->setCurrentCell(0, 0);
        dialog.dxUpClick();
        QCOMPARE(gridRows(dialog).value(0).value(0), QStringLiteral("a"));
        // The current cell is still in row 0 because the move up did nothing, so this moves "a"
        // below "b".
        dialog.dxDownClick();
        QCOMPARE(gridRows(dialog).value(0).value(0), QStringLiteral("b"));
        QCOMPARE(gridRows(dialog).value(1).value(0), QStringLiteral("a"));
        // Copy and paste through the clipboard.
        dialog.AdvImpData->setCurrentCell(0, 0);
        // The four numbers are top, left, bottom and right: rows 0 and 1 of the first column,
        // which hold "b" and "a".
        dialog.AdvImpData->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 0), true);
        dialog.dxCopyClick();
        dialog.AdvImpData->clearSelection();
        // The current cell is the upper left corner of the paste, so "b" lands in row 1 and "a" in
        // row 2 of the second column, and the other cells keep their text.
        dialog.AdvImpData->setCurrentCell(1, 1);
        dialog.dxPasteClick();
        QCOMPARE(gridRows(dialog), (QList<QStringList>{{"b", "", ""}, {"a", "b", ""}, {"", "a", ""}}));
        dialog.AdvImpData->clearSelection();
        dialog.AdvImpData->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 0), true);
        dialog.dxDelClick();
        // All three rows were selected, yet one remains: the grid is never left without a row
        // here, and the label counts that one too.
        QCOMPARE(dialog.AdvImpData->rowCount(), 1);
        QCOMPARE(dialog.lblRecCnt->text(), QStringLiteral("1 レコード"));
    }
};

QTEST_MAIN(TestTableTransfer)
#include "tst_tabletransfer.moc"
