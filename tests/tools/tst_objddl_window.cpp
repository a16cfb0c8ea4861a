// The object source window on the embedded engine: the run behind the main window's
// commands, its caption and script, Save As, F3, the empty list, the delayed wait box,
// a cancel, and a worksheet closed while the run lasts.

#include "../browser/TreeNodes.h"
#include "../worksheet/WorksheetFixture.h"

#include "app/FileChooser.h"
#include "editor/Search.h"
#include "editor/SearchSettings.h"
#include "objcmd/ToolWindows.h"
#include "tools/ObjDdl.h"
#include "worksheet/WaitMsg.h"

#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace treenodes;
using namespace worksheettest;
using objcmd::ToolWindowKind;

namespace {

TfmObjDdl *shownWindow()
{
    auto *w = qobject_cast<TfmObjDdl *>(objcmd::toolWindow(ToolWindowKind::ObjectSource));
    return w && w->isVisible() ? w : nullptr;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

} // namespace

class TestObjDdlWindow : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    // What the last run showed: whether a window opened, its caption and text.
    bool m_shown = false;
    QString m_caption;
    QString m_text;
    QTemporaryDir m_dir;
    QList<FileChooser::Request> m_requests;
    QString m_nextFile;

    void sql(const QString &text) { m_system->executeDirect(text); }

    QString tablespaceOf(const QString &index)
    {
        return scalar(*m_system,
                      QStringLiteral("SELECT TABLESPACE_NAME FROM DBA_INDEXES WHERE OWNER = 'SCOTT' "
                                     "AND INDEX_NAME = '%1'")
                          .arg(index));
    }

    QTreeWidgetItem *focusFolder(const QString &kind)
    {
        return treenodes::focusFolder(m_ws, QStringLiteral("SCOTT"), kind);
    }

    QTreeWidgetItem *focusObject(const QString &kind, const QString &name)
    {
        return treenodes::focusObject(m_ws, QStringLiteral("SCOTT"), kind, name);
    }

    // Runs a command as the main window does; while the window shows, whileShown acts
    // in it, then the window is closed.
    void run(const char *command, const std::function<void(TfmObjDdl *)> &whileShown = {})
    {
        m_shown = false;
        m_caption.clear();
        m_text.clear();
        QTimer probe;
        probe.setInterval(5);
        connect(&probe, &QTimer::timeout, this, [&] {
            TfmObjDdl *w = shownWindow();
            if (!w)
                return;
            probe.stop();
            m_shown = true;
            m_caption = w->windowTitle();
            m_text = w->edtDDL->text();
            if (whileShown)
                whileShown(w);
            w->close();
        });
        probe.start();
        QAction *action = fmSQLMain->command(QString::fromLatin1(command));
        QVERIFY(action && action->isEnabled());
        action->trigger();
        QVERIFY(!objcmd::toolWindow(ToolWindowKind::ObjectSource));
        // The run leaves the worksheet as it found it.
        QVERIFY(m_ws);
        QVERIFY(m_ws->isEnabled());
        QVERIFY(!m_ws->WaitCancelRequested);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // Acts once, from within the run, as soon as its window exists.
    void duringRun(QTimer &probe, const std::function<void(TfmObjDdl *)> &action)
    {
        probe.setInterval(0);
        connect(&probe, &QTimer::timeout, this, [this, &probe, action] {
            auto *w = m_ws ? m_ws->findChild<TfmObjDdl *>() : nullptr;
            if (!w || !w->waitBox())
                return;
            probe.stop();
            action(w);
        });
        probe.start();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_shell = std::make_unique<Shell>();
        m_sid = newDatabaseWithScott();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        sql(QStringLiteral("CREATE TABLE scott.emp (empno NUMBER(4), ename VARCHAR2(10))"));
        sql(QStringLiteral("CREATE UNIQUE INDEX scott.pk_emp ON scott.emp (empno)"));
        sql(QStringLiteral("CREATE INDEX scott.emp_ename ON scott.emp (ename)"));
        sql(QStringLiteral("CREATE SEQUENCE scott.emp_s"));
        sql(QStringLiteral("CREATE SYNONYM scott.emp_syn FOR scott.emp"));
        registerObjectSourceWindow();
        FileChooser::setResponder([this](const FileChooser::Request &r) {
            m_requests << r;
            return m_nextFile;
        });
    }

    void init()
    {
        m_boxes.clear();
        m_requests.clear();
        recordBoxes(&m_boxes);
        ObjectSourceKind = 0;
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
    }

    void cleanup() { closeCaseWorksheet(); }

    void cleanupTestCase()
    {
        FileChooser::setResponder({});
        MessageBoxes::setResponder({});
        objcmd::registerToolWindow(ToolWindowKind::ObjectSource, {});
        releaseShell();
    }

    // The kinds whose blocks are built, here or by their designers, have their command;
    // the others stay without.
    void commands()
    {
        for (const char *name :
             {"dxDdlIndex", "dxDdlSequence", "dxDdlView", "dxDdlSynonym", "dxDdlFunc", "dxDdlProc",
              "dxDdlPkg", "dxDdlPkgBody", "dxDdlDbLink", "dxDdlTable", "dxDdlVArray", "dxDdlNestTbl",
              "dxDdlUType", "dxDdlCluster", "dxDdlRole", "dxDdlProfile", "dxDdlUser", "dxDdlTrigger"})
            QVERIFY2(fmSQLMain->hasCommandHandler(QString::fromLatin1(name)), name);
        QVERIFY(objcmd::hasToolWindow(ToolWindowKind::ObjectSource));
    }

    // The folder's indexes in name order, two empty lines between, each ending in "/",
    // nothing after the last; the window is modal, with its menus and tool bar.
    void indexFolder()
    {
        QVERIFY(focusFolder(QStringLiteral("INDEX")));
        bool modal = false;
        QStringList menus;
        QStringList tools;
        QStringList withoutGlyph;
        int toolsWidth = 0, windowWidth = 0;
        run("dxDdlIndex", [&](TfmObjDdl *w) {
            modal = w->isModal();
            for (QAction *a : w->dxDDLMenu->actions())
                menus << a->text();
            for (QAction *a : w->dxDDLToolBar->actions()) {
                tools << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
                if (!a->isSeparator() && a->icon().isNull())
                    withoutGlyph << a->objectName();
            }
            toolsWidth = w->dxDDLToolBar->sizeHint().width();
            windowWidth = w->width();
        });
        // Each button wears its command's glyph, and the bar fits the window.
        QVERIFY2(withoutGlyph.isEmpty(), qPrintable(withoutGlyph.join(u',')));
        QVERIFY2(toolsWidth <= windowWidth,
                 qPrintable(QStringLiteral("%1 > %2").arg(toolsWidth).arg(windowWidth)));
        QVERIFY(m_shown);
        QVERIFY(modal);
        QCOMPARE(menus, (QStringList{"ファイル(&F)", "編集(&E)"}));
        QCOMPARE(tools,
                 (QStringList{"dxSaveAs", "|", "dxPrint", "dxPrintPreview", "|", "dxCut", "dxCopy", "dxPaste",
                              "dxDelete", "|", "dxUndo", "dxRedo", "|", "dxSearch", "dxReplace"}));
        QCOMPARE(m_caption, QStringLiteral("オブジェクトソース - SCOTT インデックス"));
        const QString expected =
            QStringLiteral("CREATE INDEX SCOTT.EMP_ENAME \r\nON SCOTT.EMP(ENAME) \r\n TABLESPACE ") +
            tablespaceOf(QStringLiteral("EMP_ENAME")) +
            QStringLiteral(";\r\n/\r\n\r\n\r\n"
                           "CREATE UNIQUE INDEX SCOTT.PK_EMP \r\nON SCOTT.EMP(EMPNO) \r\n "
                           "TABLESPACE ") +
            tablespaceOf(QStringLiteral("PK_EMP")) + QStringLiteral(";\r\n/");
        QCOMPARE(m_text, expected);
        QVERIFY(m_boxes.isEmpty());
        // The selection follows the focused node again.
        QCOMPARE(m_ws->SelectedSchema, QStringLiteral("SCOTT"));
        QCOMPARE(m_ws->SelectedObject, QString());
    }

    void captions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name"); // empty: the folder
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("index") << "INDEX"
                               << "PK_EMP" << QByteArray("dxDdlIndex") << "オブジェクトソース - SCOTT.PK_EMP";
        QTest::newRow("sequence") << "SEQUENCE"
                                  << "EMP_S" << QByteArray("dxDdlSequence")
                                  << "オブジェクトソース - SCOTT.EMP_S";
        QTest::newRow("synonym folder")
            << "SYNONYM"
            << "" << QByteArray("dxDdlSynonym") << "オブジェクトソース - SCOTT シノニム";
        QTest::newRow("sequence folder")
            << "SEQUENCE"
            << "" << QByteArray("dxDdlSequence") << "オブジェクトソース - SCOTT 順序";
    }

    // The window takes the kind from the focused node, not from the command.
    void captions()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QByteArray, command);
        QVERIFY(name.isEmpty() ? focusFolder(kind) : focusObject(kind, name));
        run(command.constData());
        QVERIFY(m_shown);
        QTEST(m_caption, "caption");
        QVERIFY(m_text.endsWith(QLatin1Char('/')));
        QVERIFY(m_boxes.isEmpty());
    }

    // A schema node matches no kind: the window opens empty under its plain caption.
    void schemaNode()
    {
        QTreeWidgetItem *root = rootNamed(m_ws, QStringLiteral("SCOTT"));
        QVERIFY(root);
        focus(m_ws, root);
        // No command is offered on a schema node; the launcher is what they call.
        QTimer probe;
        probe.setInterval(5);
        connect(&probe, &QTimer::timeout, this, [&] {
            if (TfmObjDdl *w = shownWindow()) {
                probe.stop();
                m_shown = true;
                m_caption = w->windowTitle();
                m_text = w->edtDDL->text();
                w->close();
            }
        });
        probe.start();
        m_shown = false;
        objcmd::objectSourceHandler(0)();
        QVERIFY(m_shown);
        QCOMPARE(m_caption, QStringLiteral("オブジェクトソース"));
        QCOMPARE(m_text, QString());
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(m_ws->isEnabled());
    }

    void nothingFound_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("message");
        QTest::newRow("emptied folder")
            << "VIEW"
            << "" << QByteArray("dxDdlView") << "CREATE VIEW scott.gone_v AS SELECT 1 AS n FROM dual"
            << "DROP VIEW scott.gone_v"
            << "ビューが存在しません。";
        QTest::newRow("dropped index") << "INDEX"
                                       << "GONE_IX" << QByteArray("dxDdlIndex")
                                       << "CREATE INDEX scott.gone_ix ON scott.emp (empno, ename)"
                                       << "DROP INDEX scott.gone_ix"
                                       << "インデックスが存在しません。";
    }

    // Objects dropped after the tree was loaded: the kind's warning, no window.
    void nothingFound()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QByteArray, command);
        QFETCH(QString, create);
        QFETCH(QString, drop);
        closeCaseWorksheet();
        sql(create);
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        QVERIFY(name.isEmpty() ? focusFolder(kind) : focusObject(kind, name));
        sql(drop);
        run(command.constData());
        QVERIFY(!m_shown);
        QFETCH(QString, message);
        QCOMPARE(m_boxes, QStringList{message});
    }

    // Save As proposes the schema and the kind's file word, writes the lines with CR LF
    // in CP932, and refuses an existing file without touching it.
    void saveAs()
    {
        QVERIFY(focusFolder(QStringLiteral("INDEX")));
        const QString path = m_dir.filePath(QStringLiteral("indexes.sql"));
        QByteArray afterFirst;
        run("dxDdlIndex", [&](TfmObjDdl *w) {
            w->edtDDL->setText(QStringLiteral("CREATE INDEX 索引;\r\n/"));
            m_nextFile = path;
            w->dxSaveAs->trigger();
            afterFirst = fileBytes(path);
            // The second time the file exists: refused, and the file stays as it was.
            w->edtDDL->setText(QStringLiteral("changed"));
            w->dxSaveAs->trigger();
            // A character CP932 cannot hold is reported, and nothing is written.
            w->edtDDL->setText(QStringLiteral("-- 한"));
            m_nextFile = m_dir.filePath(QStringLiteral("korean.sql"));
            w->dxSaveAs->trigger();
        });
        QVERIFY(m_shown);
        QCOMPARE(m_requests.size(), 3);
        const FileChooser::Request &r = m_requests.first();
        QVERIFY(r.save);
        QCOMPARE(r.title, QStringLiteral("オブジェクトソースを別名で保存"));
        QCOMPARE(r.filter, QStringLiteral("SQL ファイル (*.sql)|*.sql|すべてのファイル (*.*)|*.*"));
        QCOMPARE(r.defaultSuffix, QStringLiteral("sql"));
        QCOMPARE(r.fileName, QStringLiteral("SCOTTインデックス.sql"));
        const QByteArray expected("CREATE INDEX \x8D\xF5\x88\xF8;\r\n/\r\n");
        QCOMPARE(afterFirst, expected);
        QCOMPARE(fileBytes(path), expected);
        QCOMPARE(m_boxes.size(), 2);
        QCOMPARE(m_boxes[0],
                 QStringLiteral("指定したファイル名は既に存在します。別の名前を指定してください。"));
        QVERIFY2(m_boxes[1].contains(QStringLiteral("한")), qPrintable(m_boxes[1]));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("korean.sql"))));
    }

    // The kinds without a file word propose the dialog's previous name, empty at first;
    // an object proposes its own name.
    void saveAsProposals()
    {
        QVERIFY(focusFolder(QStringLiteral("SYNONYM")));
        const QString path = m_dir.filePath(QStringLiteral("synonyms.sql"));
        run("dxDdlSynonym", [&](TfmObjDdl *w) {
            m_nextFile = QString(); // cancelled
            w->dxSaveAs->trigger();
            m_nextFile = path;
            w->dxSaveAs->trigger();
            m_nextFile = QString();
            w->dxSaveAs->trigger();
        });
        QCOMPARE(m_requests.size(), 3);
        QCOMPARE(m_requests[0].fileName, QString());
        QCOMPARE(m_requests[1].fileName, QString());
        QCOMPARE(m_requests[2].fileName, QStringLiteral("synonyms.sql"));
        QCOMPARE(m_requests[2].folder, m_dir.path());
        QVERIFY(QFile::exists(path));

        m_requests.clear();
        QVERIFY(focusObject(QStringLiteral("SEQUENCE"), QStringLiteral("EMP_S")));
        run("dxDdlSequence", [&](TfmObjDdl *w) { w->dxSaveAs->trigger(); });
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].fileName, QStringLiteral("EMP_S.sql"));
    }

    // F3 repeats the last search in the window's editor.
    void f3SearchesAgain()
    {
        QVERIFY(focusObject(QStringLiteral("INDEX"), QStringLiteral("PK_EMP")));
        SearchFields fields;
        fields.SearchString = QStringLiteral("index");
        QVERIFY(SearchSettings::write(fields));
        QStringList selections;
        int target = -1;
        run("dxDdlIndex", [&](TfmObjDdl *w) {
            w->edtDDL->setText(QStringLiteral("CREATE INDEX A;\r\nCREATE INDEX B;"));
            w->edtDDL->setCursorPosition(0, 0);
            QApplication::setActiveWindow(w);
            w->edtDDL->setFocus();
            SearchTarget = WorksheetEditor;
            QTest::keyClick(w->edtDDL, Qt::Key_F3);
            target = SearchTarget;
            int line = 0, from = 0, lineTo = 0, to = 0;
            w->edtDDL->getSelection(&line, &from, &lineTo, &to);
            selections << QStringLiteral("%1:%2-%3").arg(line).arg(from).arg(to);
            QTest::keyClick(w->edtDDL, Qt::Key_F3);
            w->edtDDL->getSelection(&line, &from, &lineTo, &to);
            selections << QStringLiteral("%1:%2-%3").arg(line).arg(from).arg(to);
        });
        QCOMPARE(target, int(ObjectSourceEditor));
        QCOMPARE(selections, (QStringList{"0:7-12", "1:7-12"}));
        QVERIFY(m_boxes.isEmpty());
    }

    // Esc in the source editor closes the window, as in its other controls.
    void escapeInTheEditorCloses()
    {
        QVERIFY(focusObject(QStringLiteral("INDEX"), QStringLiteral("PK_EMP")));
        bool closed = false;
        run("dxDdlIndex", [&](TfmObjDdl *w) {
            QApplication::setActiveWindow(w);
            w->edtDDL->setFocus();
            QPointer<TfmObjDdl> guard(w);
            QTest::keyClick(w->edtDDL, Qt::Key_Escape);
            closed = !guard || !guard->isVisible();
        });
        QVERIFY(closed);
    }

    // The wait box stays hidden until its timer fires; then it shows the object being
    // read and its progress.
    void waitBoxOnlyWhenTheTimerFires()
    {
        QVERIFY(focusFolder(QStringLiteral("INDEX")));
        bool timerArmed = false;
        int interval = 0;
        bool visibleBefore = true;
        bool visibleAfter = false;
        QString label1, label2;
        int maximum = 0;
        QTimer probe;
        duringRun(probe, [&](TfmObjDdl *w) {
            timerArmed = w->WaitBoxTimer->isActive();
            interval = w->WaitBoxTimer->interval();
            visibleBefore = w->waitBox()->isVisible();
            w->ShowWaitBox();
            visibleAfter = w->waitBox()->isVisible();
            label1 = w->waitBox()->Label1->text();
            label2 = w->waitBox()->Label2->text();
            maximum = w->waitBox()->pbWait->maximum();
        });
        run("dxDdlIndex");
        QVERIFY(m_shown);
        QVERIFY(timerArmed);
        QCOMPARE(interval, 2000);
        QVERIFY(!visibleBefore);
        QVERIFY(visibleAfter);
        QCOMPARE(label1, QStringLiteral("SCOTT.EMP_ENAME"));
        QCOMPARE(label2, QStringLiteral("オブジェクトソースを取得しています．．．．．"));
        QCOMPARE(maximum, 2);
        QVERIFY(!fmWaitMsg || !fmWaitMsg->isVisible());
    }

    // A cancel in the wait box ends the run before the next object; no window opens.
    void cancelDuringAFolder()
    {
        QVERIFY(focusFolder(QStringLiteral("INDEX")));
        QTimer probe;
        duringRun(probe, [&](TfmObjDdl *w) {
            w->ShowWaitBox();
            w->waitBox()->btnCancel->click();
        });
        run("dxDdlIndex");
        QVERIFY(!m_shown);
        QVERIFY(m_boxes.isEmpty());
    }

    // Closing the worksheet while the run lasts ends the run; the worksheet closes
    // once the run is over.
    void worksheetClosedDuringTheRun()
    {
        QVERIFY(focusFolder(QStringLiteral("INDEX")));
        QTimer probe;
        bool closedAtOnce = true;
        duringRun(probe, [&](TfmObjDdl *) { closedAtOnce = closeWorksheet(m_ws); });
        QPointer<TfmSQLChild> ws = m_ws.data();
        fmSQLMain->command(QStringLiteral("dxDdlIndex"))->trigger();
        QVERIFY(!closedAtOnce);
        QVERIFY(!objcmd::toolWindow(ToolWindowKind::ObjectSource));
        QTRY_VERIFY(ws.isNull());
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

QTEST_MAIN(TestObjDdlWindow)
#include "tst_objddl_window.moc"
