// The definition documents from the worksheet: the table selection dialog on the
// embedded engine, the commands with their checks, wait box and messages, and the
// saved workbooks read back.

#include "../browser/TreeNodes.h"
#include "../worksheet/WorksheetFixture.h"

#include "app/FileChooser.h"
#include "core/Settings.h"
#include "definition/DefinitionBooks.h"
#include "definition/TableSelect2.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "worksheet/WaitMsg.h"
#include "xlsx/SheetReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

using namespace worksheettest;
using treenodes::childNamed;
using treenodes::rootNamed;

namespace {

using Col = TfmSQLChild::ObjTreeColumn;

QTreeWidgetItem *openPath(TfmSQLChild *ws, const QString &root, const QStringList &path)
{
    QTreeWidgetItem *node = rootNamed(ws, root);
    if (node)
        node->setExpanded(true);
    for (const QString &name : path) {
        node = childNamed(node, name);
        if (node)
            node->setExpanded(true);
    }
    return node;
}

void focus(TfmSQLChild *ws, QTreeWidgetItem *node)
{
    ws->dxObjTree->setCurrentItem(node);
    ws->GetSelectedObject();
}

// Runs action on the selection dialog once it is shown (the command shows it modally).
void whenDialogShown(std::function<void(TfmTableSelect2 *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (fmTableSelect2 && fmTableSelect2->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(fmTableSelect2);
        }
    });
    timer->start();
}

QStringList listedTables(TfmTableSelect2 *d)
{
    QStringList out;
    for (int i = 0; i < d->dxTableList->topLevelItemCount(); ++i)
        out << d->dxTableList->topLevelItem(i)->text(TfmTableSelect2::dxTable);
    return out;
}

QString stored(const QString &name)
{
    Registry reg;
    if (!reg.openKey(Registry::ProductKey + QStringLiteral("\\Option\\Object1"), false))
        return QStringLiteral("<none>");
    return reg.valueExists(name) ? reg.readString(name) : QStringLiteral("<none>");
}

} // namespace

class TestDefinitionDialogs : public QObject, private WorksheetTestState
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_opened;
    bool m_openSucceeds = true;
    QString m_savePath;

    TfmSQLChild *openDba()
    {
        m_ws = openWorksheet(m_sid, QStringLiteral("DOCDBA"), QStringLiteral("docdba"));
        return m_ws;
    }

private slots:
    void initTestCase()
    {
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        DefinitionBooks::registerCommands();
        Desktop::setOpenUrlRecorder([this](const QUrl &url) {
            m_opened << url.toLocalFile();
            return m_openSucceeds;
        });
        FileChooser::setResponder([this](const FileChooser::Request &) { return m_savePath; });
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const QString &sql : {
                 QStringLiteral("CREATE USER docdba IDENTIFIED BY docdba"),
                 QStringLiteral("GRANT CONNECT, SELECT ANY DICTIONARY TO docdba"),
                 QStringLiteral("CREATE USER sa IDENTIFIED BY sa"),
                 QStringLiteral("CREATE USER sb IDENTIFIED BY sb"),
                 QStringLiteral("CREATE TABLE sa.zeta (id NUMBER PRIMARY KEY)"),
                 QStringLiteral("CREATE TABLE sa.alpha (id NUMBER)"),
                 QStringLiteral("CREATE TABLE sa.iot (id NUMBER PRIMARY KEY) ORGANIZATION INDEX"),
                 QStringLiteral("CREATE TABLE sb.alpha (id NUMBER)"),
                 // An index named like another schema's table must not give that table's date.
                 QStringLiteral("CREATE INDEX sb.zeta ON sb.alpha (id)"),
             })
            m_system->executeDirect(sql);
        m_system->commit();
    }

    void init()
    {
        m_boxes.clear();
        m_opened.clear();
        m_openSucceeds = true;
    }

    void cleanup() { closeCaseWorksheet(); }

    void cleanupTestCase()
    {
        Desktop::setOpenUrlRecorder({});
        FileChooser::setResponder({});
        releaseShell();
    }

    // The TABLE folder of a schema lists its tables checked and sorted, without the
    // index-organized one; the schema list offers the other users and PUBLIC.
    void dialogFromFolder()
    {
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        focus(ws, openPath(ws, QStringLiteral("SA"), {QStringLiteral("テーブル")}));
        QStringList tables;
        QStringList schemas;
        QStringList warnings;
        whenDialogShown([&](TfmTableSelect2 *d) {
            tables = listedTables(d);
            for (int i = 0; i < d->cmbSchema->count(); ++i)
                schemas << d->cmbSchema->itemText(i);
            QVERIFY(d->isChecked(0) && d->isChecked(1));
            QCOMPARE(d->windowTitle(), QStringLiteral("テーブル定義書を出力 - テーブル選択"));
            // The same table twice is refused; the same name in another schema is not.
            d->cmbSchema->setCurrentText(QStringLiteral("SB"));
            d->cmbTable->setCurrentText(QStringLiteral("ALPHA"));
            d->btnAdd->click();
            d->btnAdd->click();
            warnings = m_boxes;
            m_boxes.clear();
            // OK without a path stays open and stores nothing.
            d->cbObject1->setChecked(true);
            d->btnOK->click();
            QVERIFY(d->isVisible());
            d->btnCancel->click();
        });
        ws->WriteTableDefinitionBook(0);
        QCOMPARE(tables, (QStringList{"ALPHA", "ZETA"}));
        QVERIFY(!schemas.contains(QStringLiteral("SA")));
        QVERIFY(schemas.contains(QStringLiteral("SB")));
        QVERIFY(schemas.contains(QStringLiteral("PUBLIC")));
        QCOMPARE(warnings, QStringList{QStringLiteral("テーブルは既に追加されています。")});
        QCOMPARE(m_boxes, QStringList{QStringLiteral("保存先が指定されていません。")});
        QVERIFY(ws->TeigiTables.isEmpty());
        QCOMPARE(stored(QStringLiteral("PrnConstraint")), QStringLiteral("<none>"));
        QVERIFY(m_opened.isEmpty());
    }

    // The added table's date is the table's, not another object's of that name.
    void addedTableDate()
    {
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        focus(ws, openPath(ws, QStringLiteral("SA"), {QStringLiteral("テーブル"), QStringLiteral("ZETA")}));
        QString date = QStringLiteral("<unset>");
        QStringList tables;
        whenDialogShown([&](TfmTableSelect2 *d) {
            tables = listedTables(d);
            d->cmbSchema->setCurrentText(QStringLiteral("SB"));
            QCOMPARE(d->cmbTable->currentText(), QStringLiteral("ALPHA"));
            // Typed: SB has no table ZETA, only an index of that name.
            d->cmbTable->setEditable(true);
            d->cmbTable->setEditText(QStringLiteral("ZETA"));
            d->btnAdd->click();
            date = d->dxTableList->topLevelItem(1)->text(TfmTableSelect2::dxLastDDL);
            d->btnCancel->click();
        });
        ws->WriteTableDefinitionBook(0);
        QCOMPARE(tables, QStringList{QStringLiteral("ZETA")});
        QCOMPARE(date, QString());
    }

    // The whole command: both options, the progress maximum, the saved workbook
    // opened through the desktop, the options stored.
    void writeAndOpen()
    {
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        focus(ws, openPath(ws, QStringLiteral("SA"), {QStringLiteral("テーブル")}));
        const QString path = m_dir.filePath(QStringLiteral("tables.xlsx"));
        m_savePath = path;
        int maximum = 0;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (fmWaitMsg && fmWaitMsg->isVisible())
                maximum = fmWaitMsg->pbWait->maximum();
        });
        watch.start();
        whenDialogShown([&](TfmTableSelect2 *d) {
            d->btnConfirm->click();
            QCOMPARE(d->edtFilePath->text(), path);
            d->cbObject1->setChecked(true);
            d->cbObject2->setChecked(true);
            d->cbObject4->setChecked(false);
            d->btnOK->click();
        });
        ws->TeigiFilePath.clear();
        ws->WriteTableDefinitionBook(0);
        QCOMPARE(m_boxes, QStringList());
        QCOMPARE(m_opened, QStringList{path});
        QCOMPARE(maximum, 18);
        QCOMPARE(*xlsx::sheetNames(path), (QStringList{"ALPHA", "ZETA"}));
        QVERIFY(ws->isEnabled());
        QCOMPARE(stored(QStringLiteral("PrnConstraint")), QStringLiteral("True"));
        QCOMPARE(stored(QStringLiteral("TeigiCover")), QStringLiteral("False"));
    }

    // Without a program for .xlsx the document is still written: one message says
    // so and where, and the workbook stays.
    void writtenButNotOpened()
    {
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        focus(ws, openPath(ws, QStringLiteral("SA"), {QStringLiteral("テーブル")}));
        const QString path = m_dir.filePath(QStringLiteral("unopened.xlsx"));
        m_savePath = path;
        m_openSucceeds = false;
        whenDialogShown([&](TfmTableSelect2 *d) {
            d->btnConfirm->click();
            d->btnOK->click();
        });
        ws->TeigiFilePath.clear();
        ws->WriteTableDefinitionBook(0);
        QCOMPARE(m_opened, QStringList{path});
        QCOMPARE(
            m_boxes,
            QStringList{QStringLiteral("テーブル定義書を出力しました。\nファイル「%1」を開けませんでした。")
                            .arg(QDir::toNativeSeparators(path))});
        QCOMPARE(*xlsx::sheetNames(path), (QStringList{"ALPHA", "ZETA"}));
    }

    // A cancel while the tables are read: no file, no message, nothing opened.
    void cancelWritesNothing()
    {
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        focus(ws, openPath(ws, QStringLiteral("SA"), {QStringLiteral("テーブル")}));
        const QString path = m_dir.filePath(QStringLiteral("cancelled.xlsx"));
        m_savePath = path;
        whenDialogShown([&](TfmTableSelect2 *d) {
            d->btnConfirm->click();
            auto *timer = new QTimer;
            timer->setInterval(0);
            QObject::connect(timer, &QTimer::timeout, timer, [timer] {
                // The second table's reads: its name in the wait box.
                if (fmWaitMsg && fmWaitMsg->Label1->text() == QLatin1String("SA.ZETA")) {
                    fmWaitMsg->btnCancel->click();
                    timer->deleteLater();
                }
            });
            timer->start();
            d->btnOK->click();
        });
        ws->WriteTableDefinitionBook(0);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(m_boxes, QStringList());
        QVERIFY(m_opened.isEmpty());
        QVERIFY(ws->isEnabled());
        QVERIFY(!fmWaitMsg || !fmWaitMsg->isVisible());
    }

    // An unwritable settings file is reported.
    void settingsWriteFailure()
    {
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        focus(ws, openPath(ws, QStringLiteral("SA"), {QStringLiteral("テーブル")}));
        m_savePath = m_dir.filePath(QStringLiteral("settings.xlsx"));
        const QString file = Paths::registryFile();
        const QByteArray saved = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        whenDialogShown([&](TfmTableSelect2 *d) {
            d->btnConfirm->click();
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkdir(file));
            d->btnOK->click();
            QDir().rmdir(file);
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(saved);
        });
        ws->WriteTableDefinitionBook(0);
        QVERIFY(!m_boxes.isEmpty());
        QVERIFY2(m_boxes.first().startsWith(QStringLiteral("設定を保存できませんでした。\n") + file),
                 qPrintable(m_boxes.first()));
    }

    void blankTemplate()
    {
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        m_savePath = m_dir.filePath(QStringLiteral("blank.xlsx"));
        fmSQLMain->command(QStringLiteral("dxTeigiBlank"))->setEnabled(true);
        fmSQLMain->command(QStringLiteral("dxTeigiBlank"))->trigger();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("テーブル定義書を出力しました。")});
        QCOMPARE(xlsx::sheetNames(m_savePath)->size(), 1);
        QVERIFY(m_opened.isEmpty());
    }

    // A name that is not .xlsx is refused before any work, in both documents.
    void xlsRefused_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<QString>("failed");
        QTest::newRow("template") << 1 << "テーブル定義書の出力に失敗しました。";
        QTest::newRow("user") << 2 << "ユーザー定義書の出力に失敗しました。";
    }

    void xlsRefused()
    {
        QFETCH(int, document);
        QFETCH(QString, failed);
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        m_savePath = m_dir.filePath(QStringLiteral("doc.xls"));
        if (document == 1) {
            ws->WriteTableDefinitionBook(1);
        } else {
            ws->pgcObject->setCurrentIndex(1);
            QTreeWidgetItem *root = ws->dxSecurity->topLevelItem(0);
            QVERIFY(root);
            root->setExpanded(true);
            QTreeWidgetItem *users = root->child(0);
            users->setExpanded(true);
            ws->dxSecurity->setCurrentItem(users->child(0));
            ws->WriteUserDefinitionBook();
        }
        QCOMPARE(m_boxes,
                 QStringList{failed + u'\n' +
                             QStringLiteral("Excel ブック （*.xlsx）以外の形式では保存できません。拡張子 "
                                            ".xlsx を指定してください。")});
        QVERIFY(!QFile::exists(m_savePath));
    }
};

QTEST_MAIN(TestDefinitionDialogs)
#include "tst_definitiondialogs.moc"
