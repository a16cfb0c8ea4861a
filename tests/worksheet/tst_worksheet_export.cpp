// Exporting a result to a file on the embedded engine: the bytes of text and CSV files,
// the rows of a workbook read back, the save dialog's proposals and refusals, and what
// a cancel or a failure leaves behind.

#include "WorksheetFixture.h"

#include "app/FileChooser.h"
#include "core/Settings.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "results/ResultGrid.h"
#include "worksheet/WaitMsg.h"
#include "xlsx/SheetReader.h"

#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <minizip/unzip.h>
#include <sys/stat.h>

using namespace worksheettest;

class TestWorksheetExport : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_nextFile;
    QList<FileChooser::Request> m_requests;
    int m_chosenFilter = 0;

    TfmSQLChild *open()
    {
        TfmSQLChild *ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        if (ws) {
            Settings.Beep1 = false;
            Settings.AdjustCol = false;
            Settings.ErrorStop = true;
            Settings.OutputField = false;
            Settings.OutputNewLine = false;
        }
        m_ws = ws;
        return ws;
    }

    ResultTab &current() { return m_ws->Results[tab(m_ws)][m_ws->currentResultIndex()]; }

    void show(const QString &sql)
    {
        m_ws->PendingSQL = sql;
        m_ws->OpenTableData();
    }

    QString file(const QString &name) const { return m_dir.filePath(name); }

    // Exports the current result to name through the main window's command.
    void exportTo(const QString &name)
    {
        m_nextFile = name.isEmpty() ? QString() : file(name);
        m_boxes.clear();
        QAction *a = fmSQLMain->command(QStringLiteral("dxPrnSelRslt"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
        QCOMPARE(m_ws->ResultOutputKind, 0);
        QVERIFY(m_ws->isEnabled());
    }

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The XML of a workbook's first sheet; empty when it cannot be read.
    static QByteArray sheetXml(const QString &path)
    {
        unzFile zip = unzOpen64(QFile::encodeName(path).constData());
        if (!zip)
            return QByteArray();
        QByteArray xml;
        if (unzLocateFile(zip, "xl/worksheets/sheet1.xml", 2) == UNZ_OK &&
            unzOpenCurrentFile(zip) == UNZ_OK) {
            char buffer[65536];
            int n = 0;
            while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
                xml.append(buffer, n);
            unzCloseCurrentFile(zip);
        }
        unzClose(zip);
        return xml;
    }

    // The cells of a workbook's first sheet that are not inline strings (a number
    // is one); -1 when the sheet cannot be read.
    static int nonTextCells(const QString &path)
    {
        const QByteArray xml = sheetXml(path);
        if (xml.isEmpty())
            return -1;
        return int(xml.count("<c ") - xml.count("t=\"inlineStr\""));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        recordBoxes(&m_boxes);
        FileChooser::setResponder([this](const FileChooser::Request &r) {
            m_requests.append(r);
            if (r.chosenFilterIndex && m_chosenFilter > 0)
                *r.chosenFilterIndex = m_chosenFilter;
            return m_nextFile;
        });
        m_shell = std::make_unique<Shell>();
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        QStringList statements = {
            "CREATE USER scott IDENTIFIED BY tiger",
            "GRANT CONNECT, RESOURCE TO scott",
            "CREATE TABLE scott.EMPLOYEES (EMPLOYEE_ID NUMBER(6), LAST_NAME VARCHAR2(25), EMAIL "
            "VARCHAR2(25), "
            "SALARY NUMBER(8,2))",
            "INSERT INTO scott.EMPLOYEES VALUES (100, 'King', 'SKING', 24000)",
            "INSERT INTO scott.EMPLOYEES VALUES (101, 'Kochhar', 'NKOCHHAR', 17000.5)",
            "INSERT INTO scott.EMPLOYEES VALUES (102, 'De \"Haan\"', 'LDEHAAN', NULL)",
            "INSERT INTO scott.EMPLOYEES VALUES (103, 'Hunold, A', 'AHUNOLD', 9000)",
            "INSERT INTO scott.EMPLOYEES VALUES (104, '山田', 'YAMADA', 6000)",
            "CREATE TABLE scott.HEARTS (ID NUMBER, NAME VARCHAR2(10))",
            "INSERT INTO scott.HEARTS VALUES (1, 'ok')",
            "INSERT INTO scott.HEARTS VALUES (2, 'a♥b')",
            "CREATE TABLE scott.NUMS (N NUMBER)",
            "CREATE TABLE scott.STAMPS (ID NUMBER, T6 TIMESTAMP(6), T9 TIMESTAMP(9), T3 TIMESTAMP(3), D "
            "DATE)",
            "INSERT INTO scott.STAMPS VALUES (1, TIMESTAMP '2024-03-03 12:34:56.123456', "
            "TIMESTAMP '2024-03-03 12:34:56.123456789', TIMESTAMP '2024-03-03 12:34:56.789', "
            "DATE '2024-03-03')",
            "INSERT INTO scott.STAMPS VALUES (2, TIMESTAMP '2024-03-03 00:00:00.000001', NULL, NULL, NULL)",
        };
        for (int i = 1; i <= 40; ++i)
            statements << QStringLiteral("INSERT INTO scott.NUMS VALUES (%1)").arg(i);
        statements << "COMMIT";
        for (const QString &sql : statements)
            m_system->executeDirect(sql);
    }

    void cleanup()
    {
        closeCaseWorksheet();
        TextFile::setWriteFailureHook({});
        m_requests.clear();
        m_chosenFilter = 0;
        for (const QString &name : entries())
            QFile::remove(file(name));
    }

    void cleanupTestCase()
    {
        FileChooser::setResponder({});
        MessageBoxes::setResponder({});
        releaseShell();
    }

    void csvWithFieldsByteForByte()
    {
        QVERIFY(open());
        show(QStringLiteral("SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID"));
        Settings.OutputField = true;
        exportTo(QStringLiteral("emp.csv"));
        const QString statement = m_ws->Results[tab(m_ws)][m_ws->currentResultIndex()].sqlEdit->text();
        QCOMPARE(statement, QStringLiteral("SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID"));
        QCOMPARE(contents(file(QStringLiteral("emp.csv"))),
                 QByteArray("SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID\r\n"
                            "\r\n"
                            "EMPLOYEE_ID,LAST_NAME,EMAIL,SALARY\r\n"
                            "100,King,SKING,24000\r\n"
                            "101,Kochhar,NKOCHHAR,17000.5\r\n"
                            "102,\"De \"\"Haan\"\"\",LDEHAAN,\r\n"
                            "103,\"Hunold, A\",AHUNOLD,9000\r\n"
                            "104,\x8e\x52\x93\x63,YAMADA,6000\r\n"));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("実行結果を出力しました。\n") +
                                      QDir::toNativeSeparators(file(QStringLiteral("emp.csv")))});
        QCOMPARE(entries(), QStringList{"emp.csv"});
    }

    // The header line is the statement as the user wrote it, not the one sent with
    // the ROWID the worksheet adds to an editable query.
    void headerIsTheStatementAsWritten()
    {
        QVERIFY(open());
        m_ws->currentEditor()->setText(
            QStringLiteral("SELECT EMPLOYEE_ID, LAST_NAME\nFROM EMPLOYEES WHERE EMPLOYEE_ID = 100"));
        m_ws->ExecuteSQL();
        QVERIFY(m_ws->Results[tab(m_ws)][0].sql.contains(QLatin1String("ROWID")));
        Settings.OutputField = true;
        exportTo(QStringLiteral("one.csv"));
        QCOMPARE(contents(file(QStringLiteral("one.csv"))),
                 QByteArray("SELECT EMPLOYEE_ID, LAST_NAME FROM EMPLOYEES WHERE EMPLOYEE_ID = 100\r\n"
                            "\r\n"
                            "EMPLOYEE_ID,LAST_NAME\r\n"
                            "100,King\r\n"));
    }

    void textKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("DATA.TXT") << "DATA.TXT";
        QTest::newRow("no extension") << "data";
        QTest::newRow(".dat") << "data.dat";
    }

    // Tab-separated text quotes as CSV does; without the field option only records.
    void textKinds()
    {
        QFETCH(QString, name);
        QVERIFY(open());
        show(QStringLiteral("SELECT EMPLOYEE_ID, LAST_NAME FROM EMPLOYEES WHERE EMPLOYEE_ID IN (102, 103) "
                            "ORDER BY 1"));
        exportTo(name);
        QCOMPARE(contents(file(name)), QByteArray("102\t\"De \"\"Haan\"\"\"\r\n103\t\"Hunold, A\"\r\n"));
    }

    void emptyResultGivesAnEmptyFile()
    {
        QVERIFY(open());
        show(QStringLiteral("SELECT * FROM EMPLOYEES WHERE 1 = 0"));
        exportTo(QStringLiteral("empty.csv"));
        QVERIFY(QFile::exists(file(QStringLiteral("empty.csv"))));
        QCOMPARE(contents(file(QStringLiteral("empty.csv"))), QByteArray());
    }

    void unencodableValueWritesNothing()
    {
        QVERIFY(open());
        show(QStringLiteral("SELECT ID, NAME FROM HEARTS ORDER BY ID"));
        QVERIFY(TextFile::writeAtomically(file(QStringLiteral("hearts.csv")), "old"));
        exportTo(QStringLiteral("hearts.csv"));
        QCOMPARE(m_boxes.size(), 1);
        const QString box = m_boxes.constFirst();
        QVERIFY2(box.startsWith(QStringLiteral("実行結果の出力に失敗しました。\n")), qPrintable(box));
        QVERIFY2(box.contains(QStringLiteral("♥")), qPrintable(box));
        QVERIFY2(box.contains(QStringLiteral("2 件目")), qPrintable(box));
        QVERIFY2(box.contains(QStringLiteral("「NAME」")), qPrintable(box));
        QCOMPARE(contents(file(QStringLiteral("hearts.csv"))), QByteArray("old"));
        QCOMPARE(entries(), QStringList{"hearts.csv"});
    }

    // 300 visible columns: the workbook splits each record and the name line after the
    // 256th value, every cell text; CSV keeps one line per record.
    void rowBreaksInWorkbooks()
    {
        QVERIFY(open());
        QStringList items;
        QStringList names;
        for (int i = 1; i <= 300; ++i) {
            items << QStringLiteral("%1 C%1").arg(i);
            names << QStringLiteral("C%1").arg(i);
        }
        show(QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM DUAL"));
        Settings.OutputField = true;
        Settings.OutputNewLine = true;
        exportTo(QStringLiteral("wide.xlsx"));
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.constFirst().startsWith(QStringLiteral("実行結果を出力しました。")),
                 qPrintable(m_boxes.constFirst()));
        const std::optional<QString> text = xlsx::readSheetText(file(QStringLiteral("wide.xlsx")), 0);
        QVERIFY(text);
        QStringList lines = text->split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 7);
        const auto cells = [](QString line) {
            while (line.endsWith(u'\t'))
                line.chop(1);
            return line.split(u'\t');
        };
        QVERIFY(lines.at(0).startsWith(QStringLiteral("SELECT 1 C1, 2 C2")));
        QCOMPARE(cells(lines.at(1)), QStringList{QString()});
        QCOMPARE(cells(lines.at(2)), names.mid(0, 256));
        QCOMPARE(cells(lines.at(3)), names.mid(256));
        QStringList values;
        for (int i = 1; i <= 300; ++i)
            values << QString::number(i);
        QCOMPARE(cells(lines.at(4)), values.mid(0, 256));
        QCOMPARE(cells(lines.at(5)), values.mid(256));
        // The statement, the names and the values: only the 300 values are numbers.
        QCOMPARE(nonTextCells(file(QStringLiteral("wide.xlsx"))), 300);

        exportTo(QStringLiteral("wide.csv"));
        const QByteArray csv = contents(file(QStringLiteral("wide.csv")));
        const QList<QByteArray> csvLines = csv.split('\n');
        QCOMPARE(csvLines.size(), 5); // statement, empty, names, record, after the last CR LF
        QCOMPARE(csvLines.at(3), values.join(u',').toLatin1() + "\r");
    }

    // A workbook's used range is what the export filled, and numbers and dates are
    // numbers and dates shown as the grid shows them; what a number cell cannot hold
    // exactly stays text, as does every text.
    void workbookCellsKeepTheirTypes()
    {
        QVERIFY(open());
        show(QStringLiteral("SELECT 42 N, 17000.5 S, '007' T, NULL Z, TO_DATE('2026-12-15 13:45:30', "
                            "'YYYY-MM-DD HH24:MI:SS') D, 12345678901234567890 BIG FROM DUAL"));
        QCOMPARE(current().table->recordCount(), 1);
        exportTo(QStringLiteral("typed.xlsx"));
        QVERIFY2(m_boxes.constFirst().startsWith(QStringLiteral("実行結果を出力しました。")),
                 qPrintable(m_boxes.constFirst()));
        const QByteArray xml = sheetXml(file(QStringLiteral("typed.xlsx")));
        QVERIFY(!xml.isEmpty());
        QVERIFY2(xml.contains("<dimension ref=\"A1:F1\"/>"), xml.left(400).constData());
        // N, S and D are numbers; T and BIG text; Z empty.
        QCOMPARE(nonTextCells(file(QStringLiteral("typed.xlsx"))), 3);
        QVERIFY(xml.contains("<v>42</v>"));
        QVERIFY(xml.contains("<v>17000.5</v>"));
        QVERIFY(xml.contains("<t>007</t>"));
        QVERIFY(xml.contains("<t>12345678901234567890</t>"));
        // Read back through the session's date format, the row is what the grid shows.
        xlsx::ReadOptions options;
        options.dateFormat = current().table->dateFormat();
        const std::optional<QString> text =
            xlsx::readSheetText(file(QStringLiteral("typed.xlsx")), 0, options);
        QVERIFY(text);
        QStringList shown;
        for (int c = 0; c < 6; ++c)
            shown << current().table->displayText(0, c);
        QCOMPARE(*text, shown.join(u'\t') + QStringLiteral("\r\n"));
    }

    // Every kind of file is created as any new file is, 0666 less the umask (0600 under umask
    // 077), and a file it replaces keeps its own mode.
    void newFilesFollowTheUmask_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("mask");
        QTest::newRow("workbook, 077") << "mode.xlsx" << 077u;
        QTest::newRow("workbook, 022") << "mode.xlsx" << 022u;
        QTest::newRow("CSV, 077") << "mode.csv" << 077u;
        QTest::newRow("CSV, 027") << "mode.csv" << 027u;
    }
    void newFilesFollowTheUmask()
    {
        QFETCH(QString, name);
        QFETCH(uint, mask);
        QVERIFY(open());
        show(QStringLiteral("SELECT 1 N FROM DUAL"));
        const mode_t before = ::umask(mode_t(mask));
        auto restore = qScopeGuard([before] { ::umask(before); });
        exportTo(name);
        QCOMPARE(m_boxes.size(), 1);
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(file(name)).constData(), &st), 0);
        QCOMPARE(uint(st.st_mode & 07777), 0666u & ~mask);
        // The file exported again over itself, after its owner made it readable to the group.
        QCOMPARE(::chmod(QFile::encodeName(file(name)).constData(), 0640), 0);
        exportTo(name);
        QCOMPARE(::stat(QFile::encodeName(file(name)).constData(), &st), 0);
        QCOMPARE(uint(st.st_mode & 07777), 0640u);
        QCOMPARE(entries(), QStringList{name});
    }

    // A timestamp shows every digit of its fraction that the session's format shows, below
    // the millisecond too: in the grid, in what a copy puts on the clipboard and in every
    // kind of file; a workbook, whose date cells show three digits at most, takes the
    // grid's text for them, while a date keeps its typed cell.
    void timestampFractions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("CSV") << "stamps.csv";
        QTest::newRow("tab-separated") << "stamps.txt";
        QTest::newRow("workbook") << "stamps.xlsx";
    }
    void timestampFractions()
    {
        QFETCH(QString, name);
        QVERIFY(open());
        show(QStringLiteral("SELECT ID, T6, T9, T3, D FROM STAMPS ORDER BY ID"));
        OraQuery *table = current().table;
        QCOMPARE(table->recordCount(), 2);
        const QStringList fields = {"ID", "T6", "T9", "T3", "D"};
        QStringList lines;
        for (int row = 0; row < 2; ++row) {
            QStringList shown;
            for (const QString &field : fields) {
                const QModelIndex index = current().dataSource->index(row, table->fieldIndex(field));
                shown << current().dataSource->data(index).toString();
            }
            lines << shown.join(u'\t');
        }
        const QStringList first = lines.at(0).split(u'\t');
        QVERIFY2(first.at(1).contains(QStringLiteral("12:34:56.123456")) ||
                     first.at(1).contains(QStringLiteral("12.34.56.123456")),
                 qPrintable(lines.at(0)));
        QVERIFY2(first.at(2).contains(QStringLiteral(".123456")), qPrintable(lines.at(0)));
        QVERIFY2(first.at(3).contains(QStringLiteral(".789000")), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).split(u'\t').at(1).contains(QStringLiteral(".000001")), qPrintable(lines.at(1)));

        current().grid->selectAll();
        m_ws->CopySelection();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

        exportTo(name);
        QVERIFY2(m_boxes.constFirst().startsWith(QStringLiteral("実行結果を出力しました。")),
                 qPrintable(m_boxes.constFirst()));
        if (name.endsWith(QLatin1String(".xlsx"))) {
            xlsx::ReadOptions options;
            options.dateFormat = table->dateFormat();
            const std::optional<QString> text = xlsx::readSheetText(file(name), 0, options);
            QVERIFY(text);
            QCOMPARE(*text, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
            // The IDs stay numbers and the date a date.
            QCOMPARE(nonTextCells(file(name)), 3);
        } else {
            QString expected = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
            if (name.endsWith(QLatin1String(".csv")))
                expected.replace(u'\t', u',');
            QCOMPARE(Cp932::decode(contents(file(name))), expected);
        }
    }

    void dialogProposesTodayAndFollowsTheType()
    {
        FileChooser::forgetFolders();
        QVERIFY(open());
        show(QStringLiteral("SELECT * FROM EMPLOYEES"));
        exportTo(QString()); // cancelled
        QCOMPARE(m_requests.size(), 1);
        const FileChooser::Request &r = m_requests.constFirst();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        QCOMPARE(r.title, QStringLiteral("実行結果を出力"));
        QCOMPARE(r.fileName, today + QStringLiteral(".xlsx"));
        QCOMPARE(r.filter, QStringLiteral("Excel ブック （*.xlsx）|*.xlsx|テキスト （タブ区切り）|*.txt|CSV "
                                          "（カンマ区切り）|*.csv"));
        QCOMPARE(r.filterIndex, 1);
        QVERIFY(r.filterChanged);
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(entries().isEmpty());

        // The program's own dialog: picking the CSV type renames the proposal.
        QFileDialog dialog;
        FileChooser::configure(dialog, r);
        auto *nameBox = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(nameBox && types);
        QCOMPARE(nameBox->text(), today + QStringLiteral(".xlsx"));
        // Accepting the proposal writes into the user's documents (or home), never
        // into the process's working folder.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString start = QFileInfo(documents).isDir() ? documents : QDir::homePath();
        QCOMPARE(r.folder, start);
        QCOMPARE(QFileInfo(dialog.selectedFiles().value(0)).absolutePath(), QDir(start).absolutePath());
        QCOMPARE(types->count(), 3);
        // What the combo box sends when the user picks an entry.
        types->setCurrentIndex(2);
        emit types->activated(2);
        emit types->textActivated(types->currentText());
        QCOMPARE(nameBox->text(), today + QStringLiteral(".csv"));
        QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));

        // The type the user left is proposed again in this worksheet.
        m_chosenFilter = 3;
        exportTo(QString());
        exportTo(QString());
        QCOMPARE(m_requests.size(), 3);
        QCOMPARE(m_requests.at(2).filterIndex, 3);
    }

    void xlsIsRefusedAtOnce()
    {
        QVERIFY(open());
        show(QStringLiteral("SELECT * FROM EMPLOYEES"));
        exportTo(QStringLiteral("x.xls"));
        QCOMPARE(m_boxes, QStringList{QStringLiteral(
                              "実行結果の出力に失敗しました。\nExcel 97-2003 ブック "
                              "（*.xls）形式では保存できません。拡張子 .xlsx を指定してください。")});
        QVERIFY(entries().isEmpty());
    }

    // A cancel while records are collected writes nothing, shows nothing and leaves an
    // existing file as it was.
    void cancelWritesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("csv") << "nums.csv";
        QTest::newRow("xlsx") << "nums.xlsx";
    }

    void cancelWritesNothing()
    {
        QFETCH(QString, name);
        QVERIFY(open());
        show(QStringLiteral("SELECT N FROM NUMS ORDER BY N"));
        QVERIFY(TextFile::writeAtomically(file(name), "old"));
        QTimer canceller;
        canceller.setInterval(5);
        connect(&canceller, &QTimer::timeout, this, [this, &canceller] {
            if (m_ws->ResultOutputKind != 1 || !fmWaitMsg)
                return;
            canceller.stop();
            fmWaitMsg->btnCancelClick();
        });
        canceller.start();
        exportTo(name);
        QVERIFY(!canceller.isActive());
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(contents(file(name)), QByteArray("old"));
        QCOMPARE(entries(), QStringList{name});
    }

    void unwritableTargets()
    {
        QVERIFY(open());
        show(QStringLiteral("SELECT * FROM EMPLOYEES"));
        exportTo(QStringLiteral("missing/out.csv"));
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.constFirst().startsWith(QStringLiteral("実行結果の出力に失敗しました。\n")) &&
                     m_boxes.constFirst().contains(QStringLiteral("フォルダ")),
                 qPrintable(m_boxes.constFirst()));

        for (const QString &name : {QStringLiteral("full.csv"), QStringLiteral("full.xlsx")}) {
            QVERIFY(TextFile::writeAtomically(file(name), "old"));
            TextFile::setWriteFailureHook(
                [](const QString &path) { return path.contains(QLatin1String("full")); });
            exportTo(name);
            TextFile::setWriteFailureHook({});
            QCOMPARE(m_boxes.size(), 1);
            QVERIFY2(m_boxes.constFirst().contains(QStringLiteral("空き領域")),
                     qPrintable(m_boxes.constFirst()));
            QCOMPARE(contents(file(name)), QByteArray("old"));
        }
        QCOMPARE(entries(), (QStringList{"full.csv", "full.xlsx"}));
    }

    // The result tab's output button runs the same export.
    void outputButton()
    {
        QVERIFY(open());
        show(QStringLiteral("SELECT EMPLOYEE_ID FROM EMPLOYEES WHERE EMPLOYEE_ID = 100"));
        QToolButton *button = m_ws->Results[tab(m_ws)][m_ws->currentResultIndex()].outputButton;
        QVERIFY(button && button->isEnabled());
        m_nextFile = file(QStringLiteral("button.txt"));
        button->click();
        QCOMPARE(contents(file(QStringLiteral("button.txt"))), QByteArray("100\r\n"));
    }
};

QTEST_MAIN(TestWorksheetExport)
#include "tst_worksheet_export.moc"
