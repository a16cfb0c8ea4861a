// The table designer's import of a table definition workbook, as a user meets it: the
// speed button, the file dialog, the sheet picker, the messages, what the grids then
// show, and the table that Create makes in the engine.

#include "DesignerTestSupport.h"

#include "app/FileChooser.h"
#include "core/TableDefinitionCells.h"
#include "designers/table/Table.h"
#include "designers/table/TableSelect1.h"
#include "xlsx/Workbook.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace worksheettest;
using namespace designertest;
using TableDesign::Col;
using TableDesign::ConstCol;

namespace {

// Drives the designer's workbook import through its real widgets and checks both the screen and
// the engine. A case prepares a workbook file, opens a database focused on schema S and registers
// a handler with whenShown; OpenTableEditor then shows the designer, and the handler runs the
// import while it is open. The handler copies what it sees into locals of the case, and the main
// comparisons follow once OpenTableEditor has returned. The file dialog is answered by a responder
// and the sheet picker by a polling timer, because both come up inside the click on the import
// button.
const QString kCrLf = QStringLiteral("\r\n");
const QString kFormatError = QStringLiteral("テーブル定義書のフォーマットが違います。");

// Rows 1 to 11 of a table sheet: the name in C3, the field title and header.
QStringList layoutLines(const QString &tableName)
{
    // Index n is sheet row n + 1, so lines[2] is row 3, and its two leading tabs put the name in
    // column C. The untouched entries stay empty strings, which keeps the header on row 11 and
    // whatever a caller appends from row 12 on.
    QStringList lines(11);
    lines[2] = QStringLiteral("\t\t") + tableName;
    lines[9] = definition::fieldTitle();
    lines[10] = definition::fieldHeaderLabels().join(u'\t');
    return lines;
}

// The table of the .xls fixture (tests/designers/data/teigi.xls, written with
// python3-xlwt: a cover "表紙" and the sheet "T_DEF" holding these cells).
QStringList tableLines()
{
    return layoutLines(QStringLiteral("T_DEF")) + QStringList{
                                                      "1\tID\t\tnumber\t10\t2\tNOT NULL\t\t番号",
                                                      "2\tNAME\t\tVARCHAR2\t40\t\t\t'x'\t名前",
                                                      "3\tCREATED\t\tTIMESTAMP\t6\t\t○",
                                                      "4\tNOTE",
                                                      "5\tA\t\tFLOAT\t20\t3",
                                                      "6\t\"\"\" B\"\"\"\t\tCHAR\t2",
                                                      "",
                                                      "制約",
                                                      "No\t制約名\t\tタイプ\t列",
                                                      "1\tPK_T_DEF\t\tPRIMARY\tID",
                                                      "2\tUQ_T_DEF\t\tUNIQUE\tA, B",
                                                  };
}

// The grid's rows but the trailing empty one, each as its visible cells joined by "|".
QStringList gridRows(tabledesign::GridView *grid, const QList<int> &columns)
{
    QStringList rows;
    const QAbstractItemModel *model = grid->model();
    // The last row is dropped whatever it holds, so a grid with only its blank entry row gives an
    // empty list, which the cancel and no-constraint cases compare with. Testing r + 1 also copes
    // with a model of no rows.
    for (int r = 0; r + 1 < model->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns)
            cells << model->index(r, c).data(Qt::EditRole).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// Fixes the field order of the expected strings: number, name, type, size, scale, null flag,
// default, comment, column ID. A change here means changing kImportedColumns and the literals in
// picker, badInput and partialSheets as well.
QStringList tableRows(TfmTable *d)
{
    return gridRows(d->dxTable, {int(Col::ColNo), int(Col::ColName), int(Col::DataType), int(Col::DataSize),
                                 int(Col::DataScale), int(Col::Null), int(Col::DefaultData),
                                 int(Col::Comments), int(Col::ColID)});
}

// The type appears as its stored code: the cases expect 1 for PRIMARY and 0 for UNIQUE, as in
// "PK_T_DEF|1".
QStringList constRows(TfmTable *d)
{
    return gridRows(d->dxConst, {int(ConstCol::Name), int(ConstCol::Type)});
}

// Read against tableLines(): TIMESTAMP 6 arrives as VARCHAR2 10, and so does NOTE, which names no
// type. The mark ○ counts as not null and gives N, a blank gives Y. FLOAT keeps its 20 and loses
// the scale 3. ID and NAME gain quotes while CREATED and A stay bare. The last field, the column
// ID, is empty for imported columns.
const QStringList kImportedColumns{
    "1|\"ID\"|number|10|2|N||番号|",
    "2|\"NAME\"|VARCHAR2|40||Y|'x'|名前|",
    "3|CREATED|VARCHAR2|10||N|||",
    "4|NOTE|VARCHAR2|10||Y|||",
    "5|A|FLOAT|20||Y|||",
    "6|\" B\"|CHAR|2||Y|||",
};

// Types the column KEEP and the primary key KEEP_PK into a create-mode designer.
void typeKeptTable(TfmTable *d)
{
    // The designer turns this into upper case; badInput expects KEPT after the failed import.
    QTest::keyClicks(d->edtTblName, QStringLiteral("kept"));
    auto type = [](tabledesign::GridView *grid, int row, int column, const QString &text) {
        const QModelIndex index = grid->model()->index(row, column);
        grid->setCurrentIndex(index);
        grid->edit(index);
        // An editor opened by edit() is what indexWidget() returns for its index. If there is no
        // line edit nothing is typed, and the later comparison with the KEEP row shows it.
        auto *line = qobject_cast<QLineEdit *>(grid->indexWidget(index));
        if (!line)
            return;
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        // Qt's stock delegates commit and close the editor on Return through a queued call, so
        // pending events have to run before the model is read or another cell is edited.
        QCoreApplication::processEvents();
    };
    type(d->dxTable, 0, int(Col::ColName), QStringLiteral("KEEP"));
    // The constraint grid sits on another page, which must be the current one for its editor to
    // show and take keys.
    d->pgcTable->setCurrentWidget(d->tabConstraint);
    type(d->dxConst, 0, int(ConstCol::Name), QStringLiteral("KEEP_PK"));
}

// Runs action on the sheet picker once it shows. The watch ends with the case that set
// it, whether the picker showed or not.
class PickerWatch
{
public:
    // Build the watch before the click that opens the picker: that click returns only after the
    // picker has closed, so nothing placed after it could answer. Polling works because the
    // picker's modal event loop still delivers timer events.
    explicit PickerWatch(std::function<void(TfmTableSelect1 *)> action)
    {
        m_timer.setInterval(10);
        // The lambda holds action by value, but whatever action itself captured by reference must
        // outlive the watch.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, action] {
            auto *picker = qobject_cast<TfmTableSelect1 *>(QApplication::activeModalWidget());
            // The active modal widget may be absent or another window, such as the designer; the
            // cast then gives null and the next tick tries again.
            if (!picker || !picker->isVisible())
                return;
            // Stopped before action runs, because a click in it can run an event loop, and another
            // tick there would start action a second time.
            m_timer.stop();
            // action may close and destroy the picker. The guard then turns null, whereas the raw
            // pointer could not be tested any more.
            QPointer<TfmTableSelect1> guard(picker);
            action(picker);
            // A picker that action left open is cancelled here, since its modal loop would keep
            // the test waiting. oneTable relies on this: its action only sets a flag.
            if (guard && guard->isVisible())
                guard->btnCancel->click();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace

// The private base brings the state the cases share, such as the worksheet m_ws, the recorded
// message texts m_boxes and the session m_system. All workbooks go into one temporary directory
// kept for the whole run, so data rows that write the same file name replace each other's file.
class TestTableTeigi : public QObject, private DesignerTestState
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A workbook of the project's writer: each sheet a name and its lines.
    QString writeBook(const QString &file, const QList<std::pair<QString, QStringList>> &sheets)
    {
        xlsx::Workbook book;
        // Pasting the joined text at row 0, column 0 makes line index and tab count alone decide
        // where a cell lands.
        for (const auto &[name, lines] : sheets)
            book.addSheet(name).paste(0, 0, lines.join(kCrLf));
        const QString path = m_dir.filePath(file);
        QString error;
        // A failed save is only logged and the path is returned all the same, so look for this
        // warning when an import reports a bad file unexpectedly.
        if (!book.save(path, &error))
            qWarning() << error;
        return path;
    }

    static QString fixturePath()
    {
        // The fixture is read from the source tree, so the environment variable must name the root
        // of that tree.
        return qEnvironmentVariable("QUARNEL_SOURCE_DIR") + QStringLiteral("/tests/designers/data/teigi.xls");
    }

    // A database with the user S and a worksheet of SYSTEM focused on S.
    void openSchemaS()
    {
        newDatabase({"CREATE USER s IDENTIFIED BY s", "GRANT CONNECT, RESOURCE TO s"});
        reopen(QStringLiteral("system"));
        QVERIFY(m_ws);
        QTreeWidgetItem *s = rootNamed(m_ws, QStringLiteral("S"));
        QVERIFY(s);
        // The focused node gives the designer its schema: the preview in oneTable reads CREATE
        // TABLE S.T_DEF although the session belongs to SYSTEM.
        focus(m_ws, s);
    }

    // The import with the file dialog answering path.
    static void importFile(TfmTable *d, const QString &path)
    {
        // The responder is static state, so it is set just for this click and cleared right after.
        // click() returns when the import, with its picker and messages, is finished.
        FileChooser::setResponder([path](const FileChooser::Request &) { return path; });
        d->btnLoadTeigi->click();
        FileChooser::setResponder({});
    }

private slots:
    void initTestCase()
    {
        // Qt Test runs no test function when initTestCase fails, so the cases can count on the
        // directory.
        QVERIFY(m_dir.isValid());
        m_shell = std::make_unique<Shell>();
        TfmTable::registerCommands();
    }

    void init() { startCase(); }

    void cleanup()
    {
        endCase();
        FileChooser::setResponder({});
    }

    void cleanupTestCase() { endTest(); }

    // A cover and three table sheets: the picker offers the three names; the second
    // fills the designer from the workbook's third sheet, a cancel in any form changes
    // nothing.
    void picker_data()
    {
        // table is the name expected in the designer afterwards. An empty one means the answer
        // cancels, and picker() then checks that nothing changed.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("table");
        QTest::newRow("second, OK") << "ok"
                                    << "T2";
        QTest::newRow("キャンセル") << "cancel"
                                    << "";
        QTest::newRow("close box") << "close"
                                   << "";
        QTest::newRow("Esc") << "esc"
                             << "";
    }

    void picker()
    {
        QFETCH(QString, answer);
        QFETCH(QString, table);
        QList<std::pair<QString, QStringList>> sheets{{definition::coverSheetName(), {"cover"}}};
        // Sheet and table names differ, "Sheet T2" against T2, so the checks can tell the picker's
        // text, which is the sheet name, from the designer's table name, which comes from C3.
        for (const QString &name : {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")})
            sheets.append({QStringLiteral("Sheet ") + name,
                           layoutLines(name) << QStringLiteral("1\tC_%1\t\tDATE").arg(name)});
        const QString path = writeBook(QStringLiteral("three.xlsx"), sheets);
        openSchemaS();

        QString caption, label, ok, cancel;
        QStringList buttons;
        QList<bool> checked;
        QStringList names, rows;
        QString tableName;
        // These start values, and -2 below, differ from what a cancel must give (false, false,
        // -1), so a handler that never ran cannot pass for a cancelled import.
        bool modified = true, applyOn = true;
        int sheetIndex = -2;
        std::unique_ptr<PickerWatch> watch;
        whenShown<TfmTable>([&](TfmTable *d) {
            watch = std::make_unique<PickerWatch>([&](TfmTableSelect1 *p) {
                caption = p->windowTitle();
                label = p->Label1->text();
                ok = p->btnOK->text();
                cancel = p->btnCancel->text();
                // Read before any click, because the check marks are meant to show the default
                // choice, the first button.
                for (QRadioButton *b : p->sheetButtons()) {
                    buttons << b->objectName() + u'=' + b->text();
                    checked << b->isChecked();
                }
                if (answer == QLatin1String("ok")) {
                    // Index 1 is rbTblName2. The cover is sheet 1 and T1 sheet 2, so this choice
                    // is sheet 3, the value SheetIndex must end with. Taking a button other than
                    // the preselected one proves that the choice is used.
                    p->sheetButtons().at(1)->click();
                    p->btnOK->click();
                } else if (answer == QLatin1String("cancel")) {
                    p->btnCancel->click();
                } else if (answer == QLatin1String("close")) {
                    p->close();
                } else {
                    QTest::keyClick(p, Qt::Key_Escape);
                }
            });
            importFile(d, path);
            names = d->SheetNames;
            sheetIndex = d->SheetIndex;
            tableName = d->edtTblName->text();
            rows = tableRows(d);
            modified = d->Modified;
            applyOn = d->btnApply->isEnabled();
        });
        m_ws->OpenTableEditor(0);

        QCOMPARE(caption, QStringLiteral("テーブル定義書取込"));
        QCOMPARE(label, QStringLiteral("取り込むシートを選択してください。"));
        QCOMPARE(ok, QStringLiteral("OK"));
        QCOMPARE(cancel, QStringLiteral("キャンセル"));
        QCOMPARE(buttons, (QStringList{"rbTblName1=Sheet T1", "rbTblName2=Sheet T2", "rbTblName3=Sheet T3"}));
        QCOMPARE(checked, (QList<bool>{true, false, false}));
        QCOMPARE(names, (QStringList{"Sheet T1", "Sheet T2", "Sheet T3"}));
        QCOMPARE(m_boxes, QStringList{});
        // The import must take back any wait cursor it set, and the picker's global pointer must
        // be null again, after a cancel as well as after OK.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(fmTableSelect1 == nullptr);
        QCOMPARE(tableName, table);
        if (table.isEmpty()) {
            // SheetNames stays filled after a cancel, as compared above; the missing choice shows
            // in the index alone.
            QCOMPARE(sheetIndex, -1);
            QCOMPARE(rows, QStringList{});
            QVERIFY(!modified);
            QVERIFY(!applyOn);
        } else {
            QCOMPARE(sheetIndex, 3); // the workbook's third sheet, counted from 1
            QCOMPARE(rows, QStringList{"1|C_T2|DATE|||Y|||"});
            QVERIFY(modified);
            QVERIFY(applyOn);
        }
    }

    // A cover and one table, as .xlsx of the project's writer and as the .xls fixture:
    // no picker; the grids as the import maps the cells; the preview's CREATE TABLE;
    // Create makes the table in the engine.
    void oneTable_data()
    {
        QTest::addColumn<bool>("xls");
        QTest::newRow("xlsx") << false;
        QTest::newRow("xls") << true;
    }

    void oneTable()
    {
        QFETCH(bool, xls);
        QString path = fixturePath();
        if (!xls)
            path = writeBook(QStringLiteral("one.xlsx"), {{definition::coverSheetName(), {"cover"}},
                                                          {QStringLiteral("T_DEF"), tableLines()}});
        openSchemaS();
        QString tableName, caption, keysCaption;
        QStringList rows, constraints, keys, preview, secondKeys, typeList;
        bool picker = false;
        whenShown<TfmTable>([&](TfmTable *d) {
            // With a single table sheet no picker may come up. If one does, the watch records it
            // and cancels it, so the case fails instead of hanging.
            PickerWatch watch([&](TfmTableSelect1 *) { picker = true; });
            importFile(d, path);
            tableName = d->edtTblName->text();
            rows = tableRows(d);
            constraints = constRows(d);
            keysCaption = d->GroupBox4->title();
            // Read before another constraint is selected: the import leaves the first one current,
            // so the key grid lists the columns of PK_T_DEF.
            keys = gridRows(d->dxConstCol, {0});
            typeList = d->definition().columnNames;
            d->pgcTable->setCurrentWidget(d->tabConstraint);
            // Moving to row 1 refills the key grid with the columns of UQ_T_DEF, whose cell "A, B"
            // has been matched to the columns A and " B".
            d->dxConst->setCurrentIndex(d->dxConst->model()->index(1, 0));
            secondKeys = gridRows(d->dxConstCol, {0});
            d->btnSQL->click();
            preview = d->edtSQL->text().split(kCrLf);
            // Comes last, after the grids and the preview have been read, since it makes the
            // table.
            d->btnCreate->click();
        });
        m_ws->OpenTableEditor(0);

        QVERIFY(!picker);
        QCOMPARE(tableName, QStringLiteral("T_DEF"));
        QCOMPARE(rows, kImportedColumns);
        QCOMPARE(constraints, (QStringList{"PK_T_DEF|1", "UQ_T_DEF|0"}));
        QCOMPARE(keysCaption, QStringLiteral(" 制約の定義 ： PK_T_DEF "));
        QCOMPARE(keys, QStringList{"ID"});
        QCOMPARE(secondKeys, (QStringList{"A", " B"}));
        // This list is sorted and holds bare names: " B" comes before A because a space sorts
        // ahead of letters, and ID and NAME have no quotes here.
        QCOMPARE(typeList, (QStringList{" B", "A", "CREATED", "ID", "NAME", "NOTE"}));
        // The type typed as "number" stays in lower case in the grid but is written as NUMBER(10,
        // 2) in the statement.
        QCOMPARE(preview.mid(0, 8),
                 (QStringList{"CREATE TABLE S.T_DEF(", "\"ID\" NUMBER(10, 2) NOT NULL, ",
                              "\"NAME\" VARCHAR2(40) DEFAULT 'x', ", "CREATED VARCHAR2(10) NOT NULL, ",
                              "NOTE VARCHAR2(10), ", "A FLOAT(20) , ", "\" B\" CHAR(2), ",
                              "CONSTRAINT PK_T_DEF PRIMARY KEY(\"ID\"), "}));
        // Just the start of the ninth line is compared; its last parenthesis closes the column
        // list, and the text after it is left open.
        QVERIFY2(preview.value(8).startsWith(QStringLiteral("CONSTRAINT UQ_T_DEF UNIQUE(A, \" B\"))")),
                 qPrintable(preview.value(8)));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("テーブルを作成しますか？")});
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_TAB_COLUMNS WHERE OWNER = 'S' AND "
                                             "TABLE_NAME = 'T_DEF'")),
            QStringLiteral("6"));
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT DATA_TYPE || '(' || DATA_PRECISION || ',' || DATA_SCALE "
                                             "|| ')' FROM DBA_TAB_COLUMNS WHERE OWNER = 'S' AND TABLE_NAME = "
                                             "'T_DEF' AND COLUMN_NAME = 'ID'")),
            QStringLiteral("NUMBER(10,2)"));
        // The name is stored as a space and B without quotes, so the quotes in the grid were
        // identifier syntax and not part of the name.
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_CONS_COLUMNS WHERE OWNER = 'S' AND "
                                             "CONSTRAINT_NAME = 'UQ_T_DEF' AND COLUMN_NAME IN ('A', ' B')")),
            QStringLiteral("2"));
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT CONSTRAINT_TYPE FROM DBA_CONSTRAINTS WHERE OWNER = 'S' "
                                             "AND CONSTRAINT_NAME = 'PK_T_DEF'")),
            QStringLiteral("P"));
    }

    // Each bad file ends with its message or the error box and leaves the designer as it
    // was, with the normal cursor.
    void badInput_data()
    {
        // kind selects how badInput() makes its file. message is the beginning of the expected box
        // text; kinds 3 to 5 give only the opening of a longer text.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("changed header") << 0 << kFormatError;
        QTest::newRow("cover only") << 1 << kFormatError;
        QTest::newRow("missing file") << 2 << "選択されたファイルは見つかりませんでした。";
        QTest::newRow("truncated workbook") << 3 << "ファイル「";
        QTest::newRow("no workbook") << 4 << "ファイル「";
        QTest::newRow("truncated .xls") << 5 << "ファイル「";
    }

    void badInput()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QStringList lines = tableLines();
        // One space less in a single label of row 11 is enough for the format message. The row
        // depends on a label containing "Not Null"; otherwise the replace changes nothing and the
        // sheet stays valid.
        if (kind == 0)
            lines[10].replace(QStringLiteral("Not Null"), QStringLiteral("NotNull"));
        QString path;
        if (kind == 1) {
            path = writeBook(QStringLiteral("cover.xlsx"), {{definition::coverSheetName(), {"cover"}}});
        } else if (kind == 2) {
            path = m_dir.filePath(QStringLiteral("none.xlsx"));
        } else if (kind == 4) {
            path = m_dir.filePath(QStringLiteral("text.xlsx"));
            // Leaving the branch destroys the QFile, which flushes and closes it before the import
            // reads the path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("No\tフィールド名\r\n");
        } else {
            path = kind == 5 ? fixturePath()
                             : writeBook(QStringLiteral("bad%1.xlsx").arg(kind),
                                         {{QStringLiteral("T_DEF"), lines}});
        }
        if (kind == 3 || kind == 5) {
            // The first half goes into a new file, so the .xls fixture itself stays whole. An
            // .xlsx is a zip archive with its directory at the end, which the cut removes.
            QFile whole(path);
            QVERIFY(whole.open(QIODevice::ReadOnly));
            const QByteArray data = whole.readAll();
            path = m_dir.filePath(kind == 3 ? QStringLiteral("cut.xlsx") : QStringLiteral("cut.xls"));
            QFile cut(path);
            QVERIFY(cut.open(QIODevice::WriteOnly));
            cut.write(data.left(data.size() / 2));
        }
        openSchemaS();
        QStringList before, after, constBefore, constAfter;
        QString nameAfter;
        bool cursor = true;
        whenShown<TfmTable>([&](TfmTable *d) {
            typeKeptTable(d);
            before = tableRows(d);
            constBefore = constRows(d);
            // Typing the kept table has changed these, so they are reset to make sure that what is
            // checked afterwards comes from the import alone.
            d->Modified = false;
            d->btnApply->setEnabled(false);
            m_boxes.clear();
            importFile(d, path);
            cursor = QApplication::overrideCursor() != nullptr;
            after = tableRows(d);
            constAfter = constRows(d);
            nameAfter = d->edtTblName->text();
            QVERIFY(!d->Modified);
            QVERIFY(!d->btnApply->isEnabled());
        });
        m_ws->OpenTableEditor(0);
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(message), qPrintable(m_boxes.first()));
        QVERIFY(!cursor);
        // A typed column gets VARCHAR2 10 by default and an empty null flag, unlike an imported
        // one, which shows Y or N.
        QCOMPARE(before, QStringList{"1|KEEP|VARCHAR2|10|||||"});
        QCOMPARE(after, before);
        QCOMPARE(constAfter, constBefore);
        QCOMPARE(nameAfter, QStringLiteral("KEPT"));
    }

    // A sheet without a constraint block empties the constraint grids; a sheet without
    // columns keeps the designer's and still replaces its constraints; after either the
    // designer asks to save on close.
    void partialSheets_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("constraints");
        QTest::newRow("no constraint block")
            << QStringList{"1\tX\t\tDATE"} << QStringList{"1|X|DATE|||Y|||"} << QStringList{};
        // The empty first line is row 12, where columns would begin, so the sheet has none. The
        // constraint block follows it, and here "No" alone serves as its header line.
        QTest::newRow("no columns") << QStringList{"", "制約", "No", "1\tUQ_KEEP\t\tUNIQUE\tKEEP"}
                                    << QStringList{"1|KEEP|VARCHAR2|10|||||"} << QStringList{"UQ_KEEP|0"};
    }

    void partialSheets()
    {
        QFETCH(QStringList, rows);
        // The book has one sheet and no cover, so a cover is not required for the import.
        const QString path =
            writeBook(QStringLiteral("partial.xlsx"), {{QStringLiteral("P"), layoutLines("P") + rows}});
        openSchemaS();
        QStringList columns, constraints, keys;
        QString caption;
        QStringList questions;
        whenShown<TfmTable>([&](TfmTable *d) {
            typeKeptTable(d);
            // Cleared after typing, so the question asked on close can come only from the import.
            d->Modified = false;
            importFile(d, path);
            columns = tableRows(d);
            constraints = constRows(d);
            caption = d->GroupBox4->title();
            keys = gridRows(d->dxConstCol, {0});
            // Answering No lets the designer close without saving, and the recorded text shows
            // which question was put.
            MessageBoxes::setResponder([&](const MessageBoxes::Request &r) {
                questions << r.text;
                return MessageBoxes::Answer::No;
            });
            d->close();
        });
        m_ws->OpenTableEditor(0);
        QTEST(columns, "columns");
        QTEST(constraints, "constraints");
        QCOMPARE(questions, QStringList{QStringLiteral("テーブルの定義が変更されています。保存しますか？")});
        if (constraints.isEmpty()) {
            QCOMPARE(caption, QStringLiteral(" 制約の定義 "));
            QCOMPARE(keys, QStringList{});
        } else {
            QCOMPARE(caption, QStringLiteral(" 制約の定義 ： UQ_KEEP "));
            QCOMPARE(keys, QStringList{"KEEP"});
        }
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included after
// it.
QTEST_MAIN(TestTableTeigi)
#include "tst_table_teigi.moc"
