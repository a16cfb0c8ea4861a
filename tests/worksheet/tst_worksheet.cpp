// The worksheet window against the embedded engine: its start through the
// connection dialog, its SQL tabs and result tabs, its commands and its closing.
#include "../app/FakePasswordStore.h"
#include "TestHome.h"
#include "WorksheetFixture.h"
#include "app/Connect.h"
#include "app/ConnectMsg.h"
#include "app/SQLMain.h"
#include "core/Settings.h"
#include "engine/security/PasswordHash.h"
#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"
#include "oradb/OraSession.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"
#include "saved/SQLHistory.h"
#include "saved/SQLList.h"
#include "worksheet/SQLChild.h"
#include "worksheet/WaitMsg.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <optional>

namespace {

using worksheettest::ResultPage;
using worksheettest::scalar;

// The result tabs the worksheet keeps for SQL tab k, one for each page.
qsizetype keptResultTabs(const TfmSQLChild &w, int k)
{
    // value() gives an empty list for a k that has no entry, so an unknown SQL tab counts as 0
    // here instead of causing an out-of-range access.
    return w.Results.value(k).size();
}

// Deleted SQL tabs and closed result tabs are hidden, not removed, so count() still includes them.
// Tests that mean what the user sees compare these captions; tests that mean the kept pages use
// count().
QStringList visibleTabCaptions(QTabWidget *pages)
{
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->isTabVisible(i))
            captions << pages->tabText(i);
    }
    return captions;
}

// Fills a new result tab of SQL tab 0 with a query the way the execution shows
// one (keyed: with ROWID as its key, hidden in the grid); returns its index, -1
// when the query did not finish.
int showQueryResult(TfmSQLChild *w, const QString &sql, bool keyed)
{
    // AddSQLTab(4) appends one result tab to the current SQL tab, so SQL tab 0 has to be current
    // when this helper is called. A fresh worksheet already holds its placeholder at index 0, so
    // the first call returns 1. That is why callers accept r > 0, which also rejects the -1 of a
    // query that did not finish.
    w->AddSQLTab(4);
    const int r = int(w->TabResultPages[0]->count()) - 1;
    OraQuery *dataset = w->resultTab(0, r)->table;
    dataset->setSql(sql);
    if (keyed)
        dataset->setKeyFields(QStringLiteral("ROWID"));
    dataset->open();
    // The datasets of result tabs work non-blocking, so open() can return before the rows are
    // there. The grid is built from the finished dataset, which makes this wait necessary; it
    // gives up after ten seconds.
    if (!dataset->waitForFinished(10000))
        return -1;
    w->resultTab(0, r)->sql = sql;
    w->resultTab(0, r)->searchColumnIndex = -1;
    ResultPage(w, 0, r).toolPanel()->show();
    w->TabResultPages[0]->setCurrentIndex(r);
    w->showResultGrid(0, r, keyed);
    w->setResultEditState(0, r, 4);
    return r;
}

// The four panels of a status bar lie side by side within it, at 31 %, 48 %, 7 %
// and 14 % of its width.
QString panelLayoutFault(ResultStatusBar *bar)
{
    // Each width is an integer division that drops the fraction. A bar of 701 gives 217, 336, 49
    // and 98, together 700, so one pixel stays free at the right end.
    const int width = bar->width();
    const int percent[4] = {31, 48, 7, 14};
    int right = 0;
    for (int i = 0; i < 4; ++i) {
        auto *panel = bar->findChild<QLabel *>(QStringLiteral("Panel") + QString::number(i));
        if (panel->width() != width * percent[i] / 100)
            return QStringLiteral("panel %1 is %2 wide in a bar of %3").arg(i).arg(panel->width()).arg(width);
        if (panel->x() < right)
            return QStringLiteral("panel %1 overlaps its left neighbour").arg(i);
        // QRect::right() is the last pixel inside the rectangle, so the first free pixel is one
        // further. A panel at 0 that is 217 wide has right() 216, and its neighbour may start at
        // 217.
        right = panel->geometry().right() + 1;
    }
    // Because of the rounding the panels may end a few pixels short of the bar, so just an overrun
    // counts as a fault. The empty string returned after it means that the layout is right.
    if (right > width)
        return QStringLiteral("the panels end at %1 in a bar of %2").arg(right).arg(width);
    return {};
}

// Stores a value at the product key as an integer or a string by its type; an
// invalid value or an empty text leaves the value absent.
void storeValue(const QString &name, const QVariant &value)
{
    // The old value is deleted first, so a row of test data that means "missing" really finds
    // nothing, and a value of the other type cannot be left behind.
    Registry reg;
    reg.openKey(Registry::ProductKey, true);
    reg.deleteValue(name);
    // The type of the variant picks the registry type: QVariant(150) becomes an integer, while the
    // text "150" becomes a string, which the layout tests expect to be ignored as a size.
    // QVariant(0) is an integer too, so a stored zero stays different from a missing value.
    if (value.typeId() == QMetaType::Int)
        reg.writeInteger(name, value.toInt());
    else if (!value.toString().isEmpty())
        reg.writeString(name, value.toString());
}

QString registryText(const QString &name)
{
    Registry reg;
    reg.openKey(Registry::ProductKey, true);
    return reg.readString(name);
}

std::optional<qint32> registryInteger(const QString &name)
{
    // The key is opened anew for each read, so the result is what the worksheet has stored by now.
    // An empty optional means that no integer is there, which a plain 0 could not express.
    Registry reg;
    reg.openKey(Registry::ProductKey, true);
    return reg.readInteger(name);
}

} // namespace

// Runs against one engine database that initTestCase() fills once, while init() and cleanup() give
// each test its own shell, connection dialog, password store and empty product key. Tests get
// their worksheet from open(), which fills the dialog and returns null when the start fails. Since
// the database outlives the single test, changes to scott.emp must not be committed: several tests
// count on its two rows.
class TestWorksheet : public QObject
{
    Q_OBJECT

    QString m_sid;
    // The global fmSQLMain points at this object from init() until cleanup(), so the two are set
    // and cleared together.
    std::unique_ptr<TfmSQLMain> m_main;
    QPointer<TfmConnect> m_dialog; // it frees itself once a worksheet connected
    // Texts of the message boxes in the order they appeared. The responder set in initTestCase()
    // appends to it and init() empties it, so a test sees just its own boxes.
    QStringList m_boxes;
    std::shared_ptr<FakePasswordStore> m_store;

    // The check box named cbEditMode carries the read-only choice: checked leads to a worksheet
    // whose ReadOnlyConnection is true.
    void fillDialog(const QString &user, const QString &password, bool readOnly = false)
    {
        m_dialog->dxOraName->setText(QStringLiteral("dev"));
        m_dialog->dxOraUser->setText(user);
        m_dialog->dxOraPass->setText(password);
        m_dialog->dxOraHost->setText(QStringLiteral("embedded"));
        m_dialog->cmbOraPort->setEditText(QStringLiteral("1521"));
        m_dialog->dxOraSID->setText(m_sid);
        m_dialog->cbEditMode->setChecked(readOnly);
    }

    // Returns null when a field is blank, the logon fails or a start step throws, so tests check
    // the result before using it. The fields are written again on each call, which lets a test
    // open several worksheets or try again after a failure.
    TfmSQLChild *open(const QString &user = QStringLiteral("scott"),
                      const QString &password = QStringLiteral("tiger"), bool readOnly = false)
    {
        fillDialog(user, password, readOnly);
        return TfmSQLChild::openFor(*m_dialog);
    }

    int subWindowCount()
    {
        // A closed subwindow is destroyed through a deferred delete, which is not handled while
        // the test function itself is running. Without delivering those events here, a window that
        // has just closed would still be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(m_main->mdiArea()->subWindowList().size());
    }

    void closeAll()
    {
        // A worksheet refuses to close while ExecutingSQL is set. A test that fails halfway may
        // leave the flag on, so it is cleared here before the window is asked to close.
        for (QMdiSubWindow *sub : m_main->mdiArea()->subWindowList()) {
            if (auto *w = qobject_cast<TfmSQLChild *>(sub->widget()))
                w->ExecutingSQL = false;
            sub->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    // Runs once before the first test. What it creates in the engine stays for the whole run, and
    // the tests build their expectations on it: two rows in scott.emp, and a table as the one kind
    // of object that SCOTT owns.
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        // Set before the first session, so that the passwords hashed from here on take 1000 rounds
        // and the many logons of this suite stay quick.
        engine::PasswordHash::setIterations(1000);
        m_sid = QStringLiteral("WKS1");
        auto system = worksheettest::session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        system->executeDirect(QStringLiteral("CREATE USER scott IDENTIFIED BY tiger"));
        system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE TO scott"));
        system->executeDirect(QStringLiteral("CREATE TABLE scott.emp (empno NUMBER, ename VARCHAR2(20))"));
        system->executeDirect(QStringLiteral("INSERT INTO scott.emp VALUES (1, 'KING')"));
        system->executeDirect(QStringLiteral("INSERT INTO scott.emp VALUES (2, 'BLAKE')"));
        // Worksheets log on with sessions of their own, and those see nothing but committed rows.
        system->commit();
        // Message boxes are answered in code and their texts recorded, so a test neither waits for
        // a user nor misses a box that should not have appeared. The responder captures this,
        // which outlives the tests.
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes << r.text;
            return MessageBoxes::Answer::Ok;
        });
        TfmConnectMsg::setResponder([] { return TfmConnectMsg::ConnectOnly; });
    }

    // The order matters. The product key is emptied before the shell is built, the password store
    // is set before the dialog exists, and fmSQLMain points at the shell before the worksheet
    // class registers with it.
    void init()
    {
        Registry().deleteKey(Registry::ProductKey);
        m_store = std::make_shared<FakePasswordStore>();
        TfmConnect::setPasswordStore(m_store);
        m_main = std::make_unique<TfmSQLMain>();
        fmSQLMain = m_main.get();
        m_main->show();
        TfmSQLChild::registerWithShell();
        m_dialog = new TfmConnect(m_main.get());
        m_boxes.clear();
        // Captions contain the connection number. Starting again at 0 makes the first worksheet of
        // each test 接続1, whatever ran before.
        TfmSQLChild::ConnectionCounter = 0;
        TfmSQLChild::StartStepHook = nullptr;
    }

    // Also runs after a failed check, so it must cope with whatever state the test left. The
    // worksheets are closed while the shell and fmSQLMain are still there; the shell goes last.
    // The dialog may have freed itself by now: m_dialog is null then, and deleting null does
    // nothing.
    void cleanup()
    {
        TfmSQLChild::StartStepHook = nullptr;
        closeAll();
        delete m_dialog;
        fmConnect = nullptr;
        m_main.reset();
        fmSQLMain = nullptr;
    }

    void connectButtonOpensTheWorksheet()
    {
        fillDialog(QStringLiteral("scott"), QStringLiteral("tiger"));
        // This test goes through the button handler instead of open(), so the global that stands
        // for the current dialog has to be set first. cleanup() clears it again.
        fmConnect = m_dialog;
        m_dialog->btnConnectClick();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('|'))));
        QCOMPARE(subWindowCount(), 1);
        auto *w = activeSQLChild();
        QVERIFY(w);
        QVERIFY(w->WorksheetConnected);
        // The window caption joins number, connection name and user with two blanks between them.
        // The session bar leaves out the user on the button and gives the full caption as its tool
        // tip.
        QCOMPARE(w->caption(), QStringLiteral("接続1  dev  scott"));
        QCOMPARE(w->sessionBarCaption(), QStringLiteral("接続1  dev"));
        QCOMPARE(m_main->windowListCaptions(), QStringList{QStringLiteral("接続1  dev  scott")});
        QToolBar *bar = m_main->bar(6);
        QCOMPARE(bar->actions().size(), 1);
        QCOMPARE(bar->actions().first()->text(), QStringLiteral("接続1  dev"));
        QCOMPARE(bar->actions().first()->toolTip(), QStringLiteral("接続1  dev  scott"));
        QVERIFY(bar->actions().first()->isChecked());

        // Roots: every user, PUBLIC, the login user focused and expanded. SCOTT may
        // not read DBA_USERS, so they come from ALL_USERS.
        {
            auto scott = worksheettest::session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
            // The refusal is checked rather than assumed: if SCOTT could read DBA_USERS, the roots
            // found below would not show that the tree manages without it.
            OraQuery dba(scott.get());
            dba.setSql(QStringLiteral("SELECT USERNAME FROM DBA_USERS"));
            bool refused = false;
            try {
                dba.open();
            } catch (const OraDbException &) {
                refused = true;
            }
            QVERIFY(refused);
        }
        QStringList roots;
        for (int i = 0; i < w->dxObjTree->topLevelItemCount(); ++i)
            roots << w->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjNameST);
        QVERIFY(roots.contains(QStringLiteral("PUBLIC")));
        QVERIFY(roots.contains(QStringLiteral("SYSTEM")));
        // Comparing with a sorted copy checks the whole order at once: PUBLIC has to stand at its
        // alphabetical place among the users, neither first nor last.
        QStringList sorted = roots;
        sorted.sort();
        QCOMPARE(roots, sorted);
        QVERIFY(w->dxObjTree->currentItem());
        QCOMPARE(w->dxObjTree->currentItem()->text(TfmSQLChild::dxObjName), QStringLiteral("SCOTT"));
        QVERIFY(w->dxObjTree->currentItem()->isExpanded());
        // Its opening read the kinds it owns.
        QCOMPARE(w->dxObjTree->currentItem()->childCount(), 1);
        // SCOTT owns nothing but the table created in initTestCase(), so one child for tables is
        // expected. An index, view or other kind added to that setup would change the number of
        // children.
        QCOMPARE(w->dxObjTree->currentItem()->child(0)->text(TfmSQLChild::dxObjNameST),
                 QStringLiteral("テーブル"));
        QCOMPARE(w->SelectedSchema, QStringLiteral("SCOTT"));
        // PUBLIC is a root of the tree but not a schema, so the list of schema names has to leave
        // it out.
        QVERIFY(w->SchemaNames.contains(QStringLiteral("SCOTT")));
        QVERIFY(!w->SchemaNames.contains(QStringLiteral("PUBLIC")));

        // Without SELECT ANY DICTIONARY the session's own id stays unknown.
        QVERIFY(w->SessionSID.isEmpty());
        QVERIFY(w->SessionSerial.isEmpty());
        QVERIFY(!w->ServerBanner.isEmpty());

        // The session commands are on.
        QVERIFY(m_main->command(QStringLiteral("dxAddTab"))->isEnabled());
        QVERIFY(m_main->command(QStringLiteral("dxExecute"))->isEnabled());
    }

    // The counterpart of the SCOTT case: SYSTEM may read the dictionary, so the worksheet finds
    // its own session there. Both values must equal what the session object itself reports, which
    // rules out having picked up another session.
    void privilegedUserKnowsItsSession()
    {
        TfmSQLChild *w = open(QStringLiteral("system"), QStringLiteral("manager"));
        QVERIFY(w);
        QCOMPARE(w->SessionSID, QString::number(w->Session->sessionId()));
        QCOMPARE(w->SessionSerial, QString::number(w->Session->serialNumber()));
        QVERIFY(!m_main->command(QStringLiteral("dxDebug"))->isVisible());
    }

    void readOnlyCaption()
    {
        TfmSQLChild *w = open(QStringLiteral("scott"), QStringLiteral("tiger"), true);
        QVERIFY(w);
        QVERIFY(w->ReadOnlyConnection);
        // The read-only mark is appended to the window caption alone; the button text on the
        // session bar stays the same as for a writable connection.
        QCOMPARE(w->caption(), QStringLiteral("接続1  dev  scott <読み取り専用>"));
        QCOMPARE(w->sessionBarCaption(), QStringLiteral("接続1  dev"));
    }

    // A refused logon must leave no trace: no window, no window list entry, no session bar button,
    // and the counter back at 0. The second open() proves it from outside, as it gets number 1
    // again.
    void failedConnectionGivesItsNumberBack()
    {
        QVERIFY(!open(QStringLiteral("scott"), QStringLiteral("wrong")));
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(QStringLiteral("サーバーへの接続に失敗しました。\n\n")),
                 qPrintable(m_boxes.first()));
        // The box must be longer than its fixed opening, so that the reason for the failure
        // follows the two line breaks. The wording of the reason is left open.
        QVERIFY(m_boxes.first().size() > QStringLiteral("サーバーへの接続に失敗しました。\n\n").size());
        QCOMPARE(subWindowCount(), 0);
        QCOMPARE(TfmSQLChild::ConnectionCounter, 0);
        QVERIFY(m_main->windowListCaptions().isEmpty());
        QVERIFY(m_main->bar(6)->actions().isEmpty());

        TfmSQLChild *w = open();
        QVERIFY(w);
        QCOMPARE(w->caption(), QStringLiteral("接続1  dev  scott"));
    }

    // Unlike a refused logon, a blank password ends the start without a message and without giving
    // the number back. The first attempt uses up number 1, so the next worksheet is 接続2.
    void blankFieldKeepsItsNumber()
    {
        QVERIFY(!open(QStringLiteral("scott"), QStringLiteral("   ")));
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(subWindowCount(), 0);
        TfmSQLChild *w = open();
        QVERIFY(w);
        QCOMPARE(w->sessionBarCaption(), QStringLiteral("接続2  dev"));
    }

    // The numbers are positions in the start sequence as it reports them to StartStepHook. When
    // steps are renumbered there, these rows have to follow or they will fail at another point
    // than their names say.
    void failingStartStepClosesTheWorksheet_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("banner") << 13;
        QTest::newRow("schema roots") << 15;
        QTest::newRow("schema names") << 20;
    }
    void failingStartStepClosesTheWorksheet()
    {
        QFETCH(int, step);
        // The hook is a static member that stays set after this function has returned, so step is
        // captured by value; a reference would dangle. It throws at the chosen step and lets the
        // others pass. cleanup() removes it before it closes the windows.
        TfmSQLChild::StartStepHook = [step](int current) {
            if (current == step)
                throw OraDbException(
                    OraDbError{942, QStringLiteral("ORA-00942: 表またはビューが存在しません。"), -1});
        };
        QVERIFY(!open());
        // Exactly one box with the bare error text: the failure must not be reported a second time
        // on the way out, nor get the opening used for a failed logon.
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ORA-00942: 表またはビューが存在しません。")});
        QCOMPARE(subWindowCount(), 0);
        QCOMPARE(TfmSQLChild::ConnectionCounter, 0);
        QVERIFY(m_main->windowListCaptions().isEmpty());
        QVERIFY(m_main->bar(6)->actions().isEmpty());
        QVERIFY(!m_main->command(QStringLiteral("dxExecute"))->isEnabled());
    }

    void firstSqlTab()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        QCOMPARE(w->pgcSQL->count(), 1);
        QCOMPARE(w->pgcSQL->tabText(0), QStringLiteral("クエリー 1"));
        QCOMPARE(w->pgcSQL->widget(0)->objectName(), QStringLiteral("TabSheet1"));
        QsciScintilla *editor = w->currentEditor();
        QVERIFY(editor);
        // A new editor starts with ten empty lines, each ended by CR LF, and with the caret moved
        // back to the top.
        QCOMPARE(editor->text(), QStringLiteral("\r\n").repeated(10));
        int line = -1;
        int column = -1;
        editor->getCursorPosition(&line, &column);
        QCOMPARE(line, 0);
        QCOMPARE(column, 0);
        QVERIFY(!w->resultsShown(0));
        // The placeholder result tab: one page, one result tab kept.
        QCOMPARE(w->TabResultPages[0]->count(), 1);
        QCOMPARE(w->TabResultPages[0]->tabText(0), QStringLiteral("結果1"));
        QCOMPARE(keptResultTabs(*w, 0), qsizetype(1));
        QVERIFY(w->currentSqlTab());
        QCOMPARE(w->currentSqlTab()->editor(), editor);
    }

    // Deleting an SQL tab hides its page and empties its editor, but keeps both at their index.
    // TabEditors, TabResultPages and the pages of pgcSQL therefore stay in step, and an index
    // remains valid for the life of the worksheet.
    void sqlTabNumbering()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        m_main->command(QStringLiteral("dxAddTab"))->trigger();
        m_main->command(QStringLiteral("dxAddTab"))->trigger();
        QCOMPARE(w->pgcSQL->count(), 3);
        QCOMPARE(w->currentTabIndex(), 2);
        QCOMPARE(w->TabEditors.size(), 3);
        QCOMPARE(w->TabResultPages.size(), 3);
        w->TabEditors[1]->setText(QStringLiteral("SELECT 1 FROM DUAL"));

        // Deleting the rightmost current tab activates the new last visible one.
        w->DeleteSQLTabs(0);
        // Three pages are still there although two are visible. Index 2 was current and has no
        // right neighbour, so the last visible page, index 1, takes over.
        QCOMPARE(w->pgcSQL->count(), 3);
        QCOMPARE(visibleTabCaptions(w->pgcSQL),
                 (QStringList{QStringLiteral("クエリー 1"), QStringLiteral("クエリー 2")}));
        QCOMPARE(w->currentTabIndex(), 1);
        QVERIFY(w->TabEditors[2]->text().isEmpty());

        // The middle tab deleted: its right neighbour, else the last, takes its place.
        w->pgcSQL->setCurrentIndex(0);
        w->DeleteSQLTabs(0);
        // Here index 0 was current and index 1 is its right neighbour. Index 2 is hidden already
        // and must not be chosen.
        QCOMPARE(visibleTabCaptions(w->pgcSQL), QStringList{QStringLiteral("クエリー 2")});
        QCOMPARE(w->currentTabIndex(), 1);

        // Numbers are never reused.
        w->AddSQLTab(1);
        // The number comes out of the pages created so far, hidden ones included: three exist, so
        // the new page at index 3 becomes クエリー 4, although just one tab was visible.
        QCOMPARE(w->pgcSQL->tabText(3), QStringLiteral("クエリー 4"));
        QCOMPARE(w->pgcSQL->widget(3)->objectName(), QStringLiteral("TabSheet4"));
        QCOMPARE(w->currentTabIndex(), 3);

        // Deleting all leaves the leftmost visible tab, empty.
        w->TabEditors[3]->setText(QStringLiteral("x"));
        m_main->command(QStringLiteral("dxDelAllTab"))->trigger();
        QCOMPARE(visibleTabCaptions(w->pgcSQL), QStringList{QStringLiteral("クエリー 2")});
        // The hidden editors are checked too, since their text would otherwise stay in memory
        // unseen.
        for (QsciScintilla *editor : std::as_const(w->TabEditors))
            QVERIFY(editor->text().isEmpty());

        // The only visible tab stays, emptied.
        w->currentEditor()->setText(QStringLiteral("SELECT 2 FROM DUAL"));
        // With one visible tab left, deleting turns into clearing, so the worksheet keeps an
        // editor to type in.
        w->DeleteSQLTabs(0);
        QCOMPARE(visibleTabCaptions(w->pgcSQL), QStringList{QStringLiteral("クエリー 2")});
        QVERIFY(w->currentEditor()->text().isEmpty());
        QVERIFY(!w->resultsShown(w->currentTabIndex()));
    }

    // The first editor stays the model for new tabs even after its own tab was deleted, which
    // works because deleting merely hides it. Its lexer is given 17 points in styles 0 to 6, and
    // the tab added after the deletion has to show that size and family.
    void newTabTakesTheFirstEditorsFont()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        QFont font = w->TabEditors[0]->lexer()->font(0);
        font.setPointSize(17);
        for (int style = 0; style <= 6; ++style)
            w->TabEditors[0]->lexer()->setFont(font, style);
        w->AddSQLTab(1);
        w->pgcSQL->setCurrentIndex(0);
        w->DeleteSQLTabs(0);
        QVERIFY(!w->pgcSQL->isTabVisible(0));
        w->AddSQLTab(1);
        QCOMPARE(w->TabEditors[2]->lexer()->font(0).pointSize(), 17);
        QCOMPARE(w->TabEditors[2]->lexer()->font(0).family(), font.family());
    }

    // The stored "ＭＳ ゴシック" is not installed here: the editors draw with the installed
    // Japanese family, the font box names that family, and the stored name stays.
    // At 1,400 x 900 with a worksheet open every bar shows all its buttons as glyphs: no
    // overflow chevron hides commit or rollback. The picture is kept under the build folder.
    void toolbarsFitWithGlyphs()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        m_main->resize(1400, 900);
        // Geometry is reliable only after the window has been shown and the resize has arrived, so
        // both are waited for before any button is measured.
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        QTRY_COMPARE(m_main->width(), 1400);
        QCoreApplication::processEvents();
        for (int n = 1; n <= 6; ++n) {
            QToolBar *bar = m_main->bar(n);
            if (!bar->isVisible())
                continue;
            // This is the object name that Qt gives the extension button of a tool bar. Finding
            // none is as good as finding a hidden one: in both cases nothing was pushed out of the
            // bar.
            const auto *chevron = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
            QVERIFY2(!chevron || !chevron->isVisible(), qPrintable(bar->windowTitle()));
        }
        for (const char *name : {"dxCommit", "dxRollback", "dxExecute", "dxCancel"}) {
            QAction *action = m_main->command(QString::fromLatin1(name));
            // widgetForAction() returns null when the action is not on this bar. The check below
            // tests for that first, so a command that moved to another bar fails the test instead
            // of crashing it.
            QWidget *button = m_main->bar(3)->widgetForAction(action);
            QVERIFY2(button && button->isVisible(), name);
            QVERIFY(!action->icon().isNull());
            // The button's geometry is relative to its bar, as is rect(), so the two can be
            // compared directly. Containment also catches a button that is visible but cut off at
            // the edge.
            QVERIFY(m_main->bar(3)->rect().contains(button->geometry()));
        }
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        // QPixmap::save() does not create folders, so the path has to exist before the picture is
        // written.
        QDir().mkpath(folder);
        QVERIFY(m_main->grab().save(folder + QStringLiteral("/main-1400x900-glyphs.png")));
    }

    // The shell already exists when the name is written, so the value takes effect through the
    // start of the worksheet. Three things are kept apart: the name in Settings, the family shown
    // in the font box, and the family the editor really draws with.
    void storedFontThatIsNotInstalled()
    {
        const QString fontKey = Registry::ProductKey + QStringLiteral("\\Font");
        {
            Registry reg;
            QVERIFY(reg.openKey(fontKey, true));
            reg.writeString(QStringLiteral("FontName"), QStringLiteral("ＭＳ ゴシック"));
        }
        const QStringList installed = QFontDatabase::families();
        // A precondition of the test: on a machine that has this font there would be no
        // substitution to check.
        QVERIFY(!installed.contains(QStringLiteral("ＭＳ ゴシック")));
        TfmSQLChild *w = open();
        QVERIFY(w);
        const QString shown = m_main->fontNameBox()->currentText();
        QVERIFY2(installed.contains(shown), qPrintable(shown));
        QCOMPARE(m_main->fontNameBox()->currentFont().family(), shown);
        // QFont::family() would return the name that was asked for. QFontInfo resolves it to the
        // font really used, which is what has to agree with the box.
        QCOMPARE(QFontInfo(w->TabEditors[0]->lexer()->font(0)).family(), shown);
        QCOMPARE(Settings.FontName, QStringLiteral("ＭＳ ゴシック"));

        // Closing the shell is part of the check: whatever it stores on the way out must not
        // replace the user's font name by the substitute.
        closeAll();
        m_main->close();
        Registry reg;
        QVERIFY(reg.openKey(fontKey, false));
        QCOMPARE(reg.readString(QStringLiteral("FontName")), QStringLiteral("ＭＳ ゴシック"));
    }

    void fontBoxesReachEveryEditor()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        w->AddSQLTab(1);
        w->DeleteSQLTabs(0); // hidden tabs follow too
        m_main->fontSizeBox()->setCurrentText(QStringLiteral("15"));
        m_main->dxFontSizeChange();
        // Both tabs are checked, the hidden one included, and styles 0 to 6 one by one, because a
        // lexer holds a separate font for each style.
        for (QsciScintilla *editor : std::as_const(w->TabEditors)) {
            for (int style = 0; style <= 6; ++style)
                QCOMPARE(editor->lexer()->font(style).pointSize(), 15);
        }
    }

    // The width is a variant so that a row can leave it out. The "closed" row stores a width of
    // 210 together with "False" and expects 0: the open or closed state wins over the stored
    // width.
    void layoutValuesAtStart_data()
    {
        QTest::addColumn<QVariant>("objTreeW");
        QTest::addColumn<QString>("objectTree");
        QTest::addColumn<int>("treeWidth");
        QTest::newRow("defaults") << QVariant() << QString() << 140;
        QTest::newRow("stored width") << QVariant(210) << QStringLiteral("True") << 210;
        QTest::newRow("closed") << QVariant(210) << QStringLiteral("False") << 0;
    }
    void layoutValuesAtStart()
    {
        QFETCH(QVariant, objTreeW);
        QFETCH(QString, objectTree);
        QFETCH(int, treeWidth);
        // Written after init() has emptied the key and before open(), since the worksheet reads
        // its layout while it starts.
        storeValue(QStringLiteral("ObjTreeW"), objTreeW);
        storeValue(QStringLiteral("ObjectTree"), objectTree);
        TfmSQLChild *w = open();
        QVERIFY(w);
        QCOMPARE(w->splSQL->sizes().value(0), treeWidth);
        // A wider window gives the SQL tabs the room.
        w->parentWidget()->resize(w->parentWidget()->width() + 150, w->parentWidget()->height());
        QCoreApplication::processEvents();
        QCOMPARE(w->splSQL->sizes().value(0), treeWidth);

        // Moving a closed splitter writes nothing.
        Registry().deleteKey(Registry::ProductKey);
        w->splSQLMoved();
        Registry reg;
        reg.openKey(Registry::ProductKey, true);
        // The key was emptied just before the handler ran, so a value found now can come from
        // nothing else. An open tree of 140 or 210 stores its width; a closed one must not store
        // 0, which would lose the width for the next opening.
        QCOMPARE(reg.valueExists(QStringLiteral("ObjTreeW")), treeWidth != 0);
    }

    // The text "150" is not taken as a number: that row gets the default of 280, just as if no
    // height were stored.
    void propertyPanelAtStart_data()
    {
        QTest::addColumn<QVariant>("objPropertyH");
        QTest::addColumn<QString>("objProperty");
        QTest::addColumn<int>("height");
        QTest::newRow("defaults") << QVariant() << QString() << 280;
        QTest::newRow("stored height") << QVariant(150) << QStringLiteral("True") << 150;
        QTest::newRow("height as text") << QVariant(QStringLiteral("150")) << QString() << 280;
        QTest::newRow("closed") << QVariant(150) << QStringLiteral("False") << 0;
    }
    void propertyPanelAtStart()
    {
        QFETCH(QVariant, objPropertyH);
        QFETCH(QString, objProperty);
        QFETCH(int, height);
        storeValue(QStringLiteral("ObjPropertyH"), objPropertyH);
        storeValue(QStringLiteral("ObjProperty"), objProperty);
        TfmSQLChild *w = open();
        QVERIFY(w);
        QCOMPARE(w->splObjProperty->sizes().value(1), height);
        // A taller window gives the object list the room, not the property panel.
        w->parentWidget()->resize(w->parentWidget()->width(), w->parentWidget()->height() + 150);
        QCoreApplication::processEvents();
        QCOMPARE(w->splObjProperty->sizes().value(1), height);
        // The splitter's own figure and the real height of the panel are compared separately,
        // because the panel could still have an old size while the splitter already reports the
        // new one.
        QCOMPARE(w->pnlObjProperty->height(), height);
    }

    void objectPanelDraggedShutAndOpenAgain()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        // The total is measured before the panel is shut, and the later sizes are taken from it,
        // so that the splitter need not rescale them.
        const int total = w->splSQL->sizes().value(0) + w->splSQL->sizes().value(1);
        w->splSQL->setSizes({0, total});
        // QSplitter emits splitterMoved() when a user drags the handle, not when setSizes() is
        // called. The signal is emitted by hand so that the worksheet's handler runs as after a
        // drag.
        emit w->splSQL->splitterMoved(0, 1);
        Registry reg;
        reg.openKey(Registry::ProductKey, true);
        QCOMPARE(reg.readString(QStringLiteral("ObjectTree")), QStringLiteral("False"));

        // Opened again without a stored width: 180.
        reg.deleteValue(QStringLiteral("ObjTreeW"));
        // The deletion has to be written out before the handler looks for the width through a
        // Registry object of its own.
        reg.flush();
        w->splSQL->setSizes({50, total - 50});
        emit w->splSQL->splitterMoved(50, 1);
        Registry again;
        again.openKey(Registry::ProductKey, true);
        QCOMPARE(again.readString(QStringLiteral("ObjectTree")), QStringLiteral("True"));
        // The drag ended at 50, yet the panel jumps to 180, because opening a closed panel
        // restores a width instead of taking the drag position. This fallback differs from the 140
        // used when a worksheet starts without a stored width.
        QCOMPARE(w->splSQL->sizes().value(0), 180);
    }

    void firstWorksheetShowsTheSessionBarWhenAsked()
    {
        storeValue(QStringLiteral("SessionBar"), QStringLiteral("True"));
        m_main->bar(6)->hide();
        QVERIFY(open());
        // isHidden() asks whether the bar itself was hidden and does not depend on the state of
        // its parents, which isVisible() would.
        QVERIFY(!m_main->bar(6)->isHidden());
    }

    void lastSqlFillsTheFirstEditor_data()
    {
        QTest::addColumn<bool>("withHistory");
        QTest::newRow("history") << true;
        QTest::newRow("empty history") << false;
    }
    void lastSqlFillsTheFirstEditor()
    {
        QFETCH(bool, withHistory);
        {
            Registry reg;
            reg.openKey(Registry::ProductKey + QStringLiteral("\\Option\\SQLHistory"), true);
            reg.writeString(QStringLiteral("LastSql"), QStringLiteral("True"));
        }
        // The worksheet reaches the history through the global pointer. The object lives on the
        // stack here, so the pointer must not be left set when this function ends.
        TfmSQLHistory history;
        fmSQLHistory = &history;
        if (withHistory) {
            SQLList::HistoryRow newest;
            newest.body = QStringLiteral("SELECT * FROM emp");
            SQLList::HistoryRow older;
            older.body = QStringLiteral("SELECT 1 FROM DUAL");
            // The newest entry comes first in the list, and it is the one that must appear in the
            // editor. With an empty history the editor keeps its ten blank lines although the
            // option is on.
            history.setRows({newest, older});
        }
        TfmSQLChild *w = open();
        // Cleared before the first check, because QVERIFY returns from the function on failure and
        // would leave the global pointing at a destroyed object.
        fmSQLHistory = nullptr;
        QVERIFY(w);
        QCOMPARE(w->TabEditors.first()->text(),
                 withHistory ? QStringLiteral("SELECT * FROM emp\r\n") : QStringLiteral("\r\n").repeated(10));
    }

    // AddSQLTab(3) turns the placeholder into a complete result tab where it stands: the page
    // count stays 1 and the sheet is the same widget as before. Called again after closing, it
    // must not build or connect things a second time.
    void tableOpeningCompletesThePlaceholder()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        QPointer<QWidget> placeholder = ResultPage(w, 0, 0).sheet();
        w->setResultsShown(0, true);
        w->AddSQLTab(3);
        QCOMPARE(w->TabResultPages[0]->count(), 1);
        const ResultPage completed(w, 0, 0);
        QCOMPARE(completed.sheet(), placeholder.data());
        // The button's own y is put into the expected rectangle, so the comparison checks x, width
        // and height and leaves the vertical position open.
        QCOMPARE(completed.viewButton()->geometry(), QRect(4, completed.viewButton()->y(), 20, 20));
        QCOMPARE(completed.applyButton()->x(), 148);
        QVERIFY(!completed.applyButton()->isHidden());
        QVERIFY(!completed.applyButton()->isEnabled());

        OraQuery *dataset = w->resultTab(0, 0)->table;
        dataset->setSql(QStringLiteral("SELECT EMPNO, ENAME FROM EMP"));
        dataset->open();
        QVERIFY(dataset->waitForFinished(10000));
        w->showResultGrid(0, 0, false);
        // The completed tab's column list drives its grid.
        completed.columnList()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        QVERIFY(completed.grid()->isColumnHidden(0));

        // Completed once more after its results were closed: one binding each.
        w->CloseResultTabs(1);
        w->setResultsShown(0, true);
        w->AddSQLTab(3);
        dataset->open();
        QVERIFY(dataset->waitForFinished(10000));
        w->showResultGrid(0, 0, false);
        QTreeWidget *list = ResultPage(w, 0, 0).columnList();
        // Two items for the two selected fields. Four would mean that the list was filled again
        // without being emptied.
        QCOMPARE(list->topLevelItemCount(), 2);
        // The mark is reset so that the double click below starts from a known state. A handler
        // connected twice would run twice for the one signal and might not end at field 1.
        w->resultTab(0, 0)->searchColumnIndex = -1;
        emit list->itemDoubleClicked(list->topLevelItem(1), 1);
        QCOMPARE(w->resultTab(0, 0)->searchColumnIndex, 1);
    }

    void gutterFollowsTheSettings_data()
    {
        QTest::addColumn<bool>("showGutter");
        QTest::addColumn<bool>("lineNumber");
        QTest::newRow("gutter with numbers") << true << true;
        QTest::newRow("gutter without numbers") << true << false;
        QTest::newRow("no gutter") << false << true;
    }
    void gutterFollowsTheSettings()
    {
        QFETCH(bool, showGutter);
        QFETCH(bool, lineNumber);
        TfmSQLChild *w = open();
        QVERIFY(w);
        // Settings is global and not reset between tests. The old values are put back before the
        // first check, since a failing check returns at once and would pass the changed settings
        // on to later tests.
        const bool keptGutter = Settings.ShowGutter;
        const bool keptNumbers = Settings.LineNumber;
        Settings.ShowGutter = showGutter;
        Settings.LineNumber = lineNumber;
        w->AddSQLTab(1);
        w->AddSQLTab(4);
        Settings.ShowGutter = keptGutter;
        Settings.LineNumber = keptNumbers;
        // Both kinds of editor are covered: the query editor of SQL tab 1 and the text view of its
        // result tab 1, which AddSQLTab(4) appended after the placeholder at index 0.
        for (QsciScintilla *editor : {w->TabEditors[1], ResultPage(w, 1, 1).textView()}) {
            QCOMPARE(editor->marginWidth(0) > 0, showGutter);
            // Line numbers need both settings. In the "no gutter" row they are switched on, but
            // without a gutter there is no margin to show them in, so false is expected.
            QCOMPARE(editor->marginLineNumbers(0), showGutter && lineNumber);
        }
    }

    void clearTabKeepsResults()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        w->currentEditor()->setText(QStringLiteral("SELECT * FROM emp"));
        w->AddSQLTab(4);
        QCOMPARE(w->TabResultPages[0]->count(), 2);
        m_main->command(QStringLiteral("dxClearTab"))->trigger();
        QVERIFY(w->currentEditor()->text().isEmpty());
        QCOMPARE(w->TabResultPages[0]->count(), 2);
        QVERIFY(w->resultsShown(0));
    }

    void resultTabsBuildAndFree()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        w->AddSQLTab(1);
        QCOMPARE(w->currentTabIndex(), 1);
        // AddSQLTab(2) builds one result tab per entry of ExecStatements, in the order of the
        // list. The placeholder is freed first, so the count and the captions start from nothing.
        w->ExecStatements = {QStringLiteral("SELECT 1 FROM DUAL"), QStringLiteral("SELECT 2 FROM DUAL"),
                             QStringLiteral("SELECT 3 FROM DUAL")};
        w->FreeResultTabs(1);
        QCOMPARE(keptResultTabs(*w, 1), qsizetype(0));
        QCOMPARE(w->TabResultPages[1]->count(), 0);
        w->setResultsShown(1, true);
        w->AddSQLTab(2);
        QCOMPARE(w->TabResultPages[1]->count(), 3);
        QCOMPARE(visibleTabCaptions(w->TabResultPages[1]),
                 (QStringList{QStringLiteral("結果1"), QStringLiteral("結果2"), QStringLiteral("結果3")}));
        QCOMPARE(keptResultTabs(*w, 1), qsizetype(3));
        QCOMPARE(w->TabResultPages[1]->currentIndex(), 0);
        // Result tabs must not share a dataset: opening the query of one would replace the rows
        // shown in another.
        QVERIFY(w->resultTab(1, 0)->table != w->resultTab(1, 1)->table);
        QCOMPARE(w->resultTab(1, 2)->table->session(), w->Session);
        // Edits stay in the dataset until they are applied, and nothing is committed by itself, so
        // the user decides about both.
        QVERIFY(w->resultTab(1, 2)->table->cachedUpdates());
        QVERIFY(w->resultTab(1, 2)->table->fetchAll());
        QVERIFY(w->resultTab(1, 2)->table->nonBlocking());
        QVERIFY(!w->resultTab(1, 2)->table->autoCommit());
        QCOMPARE(w->resultTab(1, 2)->dataSource->query(), w->resultTab(1, 2)->table);

        // The tool strip: seven buttons, 20 by 20, 4 pixels apart, disabled.
        const ResultPage second(w, 1, 1);
        const QList<QToolButton *> buttons = {
            second.viewButton(), second.planButton(),   second.requeryButton(), second.outputButton(),
            second.addButton(),  second.deleteButton(), second.applyButton()};
        // Each button starts 24 pixels after the one before, 20 for its width and 4 for the gap: 4
        // + 24 * 3 = 76 for the output button and 4 + 24 * 6 = 148 for the apply button.
        const int lefts[] = {4, 28, 52, 76, 100, 124, 148};
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons[i]->geometry(), QRect(lefts[i], buttons[i]->y(), 20, 20));
            QVERIFY(!buttons[i]->isEnabled());
        }
        QCOMPARE(second.viewButton()->toolTip(), QStringLiteral("結果タブの切り替え"));
        QCOMPARE(second.planButton()->toolTip(), QStringLiteral("実行計画を取得"));
        QCOMPARE(second.requeryButton()->toolTip(), QStringLiteral("SQLを再実行します"));
        QCOMPARE(second.applyButton()->toolTip(), QStringLiteral("結果グリッドの編集を反映"));
        QCOMPARE(second.sqlLabel()->text(), QStringLiteral("SQL ： "));
        QVERIFY(second.sqlEdit()->isReadOnly());
        QCOMPARE(second.columnSearchLabel()->text(), QStringLiteral("検索 ： "));
        QCOMPARE(second.columnList()->headerItem()->text(0), QStringLiteral("表示"));
        QCOMPARE(second.columnList()->headerItem()->text(1), QStringLiteral("フィールド名"));
        // Only the empty text view shows: the strip and the column list wait for a result.
        QVERIFY(!second.textView()->isHidden());
        QVERIFY(second.textView()->isReadOnly());
        QVERIFY(second.toolPanel()->isHidden());
        QVERIFY(second.columnListPanel()->isHidden());
        QVERIFY(second.sqlMemo()->isHidden());
        // No column is marked until the column list marks one.
        QCOMPARE(w->resultTab(1, 1)->searchColumnIndex, -1);

        // Freeing touches only the current SQL tab.
        QPointer<QWidget> sheet = ResultPage(w, 1, 0).sheet();
        w->FreeResultTabs(1);
        // The guarded pointer turns null when the sheet is destroyed. This sets freeing apart from
        // closing, which merely hides the page.
        QVERIFY(!sheet);
        QCOMPARE(keptResultTabs(*w, 1), qsizetype(0));
        QCOMPARE(w->TabResultPages[1]->count(), 0);
        QCOMPARE(keptResultTabs(*w, 0), qsizetype(1));

        // No statement, no result tab.
        w->ExecStatements.clear();
        w->AddSQLTab(2);
        QCOMPARE(w->TabResultPages[1]->count(), 0);
    }

    // Zero is raised to 100, so the editor cannot vanish above the results. A missing value and
    // one stored as text are treated alike and give 400.
    void appendedResultTabTakesTheEditorHeight_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("height");
        QTest::newRow("zero") << QVariant(0) << 100;
        QTest::newRow("missing") << QVariant() << 400;
        QTest::newRow("stored") << QVariant(150) << 150;
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << 400;
    }
    void appendedResultTabTakesTheEditorHeight()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, height);
        TfmSQLChild *w = open();
        QVERIFY(w);
        // The window has to be tall enough for the largest expected height, 400, or the splitter
        // would have to squeeze the editor.
        w->parentWidget()->resize(900, 800);
        QCoreApplication::processEvents();
        // Written after the worksheet has opened: the height is read when the results are shown,
        // not at the start.
        storeValue(QStringLiteral("EditorHeight"), stored);
        w->AddSQLTab(4);
        QVERIFY(w->resultsShown(0));
        QCOMPARE(w->TabResultPages[0]->count(), 2);
        QCOMPARE(w->TabResultPages[0]->tabText(1), QStringLiteral("結果2"));
        QCOMPARE(w->TabSplitters[0]->sizes().value(0), height);
        // The shown result pages store the height the editor got, not one on the way.
        QCoreApplication::processEvents();
        QCOMPARE(w->TabEditors[0]->height(), height);
        // The value in the registry is now the height really used, also where the stored one was
        // not usable: the row with 0 leaves 100 behind and the row with "abc" leaves 400.
        QCOMPARE(registryInteger(QStringLiteral("EditorHeight")), std::optional<qint32>(height));
    }

    // The placeholder and three appended tabs make four pages. Two of them are closed, once
    // through the command and once directly, and the next tab is still 結果5, since hidden pages
    // keep their place and their number.
    void closedResultTabsStillCount()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        w->AddSQLTab(4);
        w->AddSQLTab(4);
        w->AddSQLTab(4);
        w->TabResultPages[0]->setCurrentIndex(1);
        m_main->command(QStringLiteral("dxResultClose"))->trigger();
        w->TabResultPages[0]->setCurrentIndex(2);
        w->CloseResultTabs(0);
        QVERIFY(w->resultsShown(0));
        w->AddSQLTab(4);
        QCOMPARE(w->TabResultPages[0]->tabText(4), QStringLiteral("結果5"));
        // With 1 the call closes the whole set instead of the current tab. The result area then
        // goes away, but the five pages remain in the control.
        w->CloseResultTabs(1);
        QVERIFY(!w->resultsShown(0));
        QCOMPARE(w->TabResultPages[0]->count(), 5);
    }

    void queryResultShowsItsGrid()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        w->setResultsShown(0, true);
        w->AddSQLTab(4); // result tab 1: a complete result tab
        const int k = 0;
        const int r = 1;
        OraQuery *dataset = w->resultTab(k, r)->table;
        dataset->setSql(QStringLiteral("SELECT ROWID, EMPNO, ENAME FROM EMP ORDER BY EMPNO"));
        // ROWID is what the dataset uses to find a row again when an edit is applied. It is
        // selected first, so it becomes grid column 0 and shifts EMPNO to 1 and ENAME to 2.
        dataset->setKeyFields(QStringLiteral("ROWID"));
        dataset->open();
        QVERIFY(dataset->waitForFinished(10000));
        QCOMPARE(dataset->recordCount(), 2);
        w->resultTab(k, r)->sql = QStringLiteral("SELECT *\r\nFROM EMP");
        ResultPage(w, k, r).toolPanel()->show();
        w->TabResultPages[k]->setCurrentIndex(r);
        w->showResultGrid(k, r, true);
        w->setResultEditState(k, r, 4);
        const ResultPage page(w, k, r);
        ResultGrid *grid = page.grid();

        // Applying the edits is built, so a keyed result is editable at once.
        QVERIFY(grid->editing());

        QVERIFY(!grid->isHidden());
        QVERIFY(page.textView()->isHidden());
        QVERIFY(grid->isColumnHidden(0));
        QStringList listed;
        for (int i = 0; i < page.columnList()->topLevelItemCount(); ++i)
            listed << page.columnList()->topLevelItem(i)->text(1);
        QCOMPARE(listed, (QStringList{QStringLiteral("EMPNO"), QStringLiteral("ENAME")}));

        // Unchecking a field hides its grid column.
        page.columnList()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        // List item 1 is ENAME, but its grid column is 2, because the hidden ROWID is missing from
        // the list. The list must not use its row number as the column number.
        QVERIFY(grid->isColumnHidden(2));
        page.columnList()->topLevelItem(1)->setCheckState(0, Qt::Checked);
        QVERIFY(!grid->isColumnHidden(2));

        // The column search finds a field by its start and moves the grid to it.
        page.columnSearchCombo()->setEditText(QStringLiteral("ENA"));
        QCOMPARE(page.columnList()->currentItem()->text(1), QStringLiteral("ENAME"));
        QCOMPARE(grid->currentIndex().column(), 2);
        // Emptying the search text takes the list back to its first field instead of leaving it on
        // the last match.
        page.columnSearchCombo()->setEditText(QString());
        QCOMPARE(page.columnList()->currentItem()->text(1), QStringLiteral("EMPNO"));

        // An editable result on a writable connection.
        QVERIFY(grid->editing());
        QVERIFY(page.applyButton()->isEnabled());
        QVERIFY(page.addButton()->isEnabled());
        QVERIFY(page.deleteButton()->isEnabled());
        QVERIFY(page.viewButton()->isEnabled());
        QVERIFY(page.requeryButton()->isEnabled());
        QVERIFY(!m_main->command(QStringLiteral("dxApplyGrid1"))->isVisible());
        QVERIFY(m_main->command(QStringLiteral("dxApplyGrid2"))->isVisible());
        QCOMPARE(page.statusBar()->panelText(3), QStringLiteral("1 行, 1 列"));
        // The SQL strip has a single line, so the line break in the statement is shown as a blank.
        // The text kept in the result tab is set with its CR LF.
        QCOMPARE(page.sqlEdit()->text(), QStringLiteral("SELECT * FROM EMP"));
        QVERIFY(!page.sqlEdit()->isHidden());
        // The label follows the last visible button at a distance of 12 pixels. The apply button
        // covers 148 to 167, so the label starts at 167 + 1 + 12 = 180.
        QCOMPARE(page.sqlLabel()->x(), page.applyButton()->geometry().right() + 1 + 12);

        // The position panel follows the current cell; the hidden ROWID is not counted.
        grid->setCurrentIndex(grid->model()->index(1, 2));
        // Model indexes start at 0, the panel at 1: row 1 becomes 2, and column 2 becomes 3 less
        // the hidden ROWID, which is 2.
        QCOMPARE(page.statusBar()->panelText(3), QStringLiteral("2 行, 2 列"));
        // With this output kind the panel must stay as it is. The current cell moves to row 0,
        // which would otherwise show as 1 行, yet the text still says 2 行.
        w->ResultOutputKind = 2;
        grid->setCurrentIndex(grid->model()->index(0, 2));
        QCOMPARE(page.statusBar()->panelText(3), QStringLiteral("2 行, 2 列"));
        w->ResultOutputKind = 0;

        // The view button switches to the text view and back.
        page.viewButton()->click();
        QVERIFY(grid->isHidden());
        QVERIFY(!page.textView()->isHidden());
        page.viewButton()->click();
        QVERIFY(!grid->isHidden());

        // A query without ROWID is read-only.
        dataset->close();
        dataset->setKeyFields(QString());
        // The condition is false for all rows, so the query has a field but no record. There is no
        // current cell then, and the panel shows zero for both numbers.
        dataset->setSql(QStringLiteral("SELECT EMPNO FROM EMP WHERE 1 = 0"));
        dataset->open();
        QVERIFY(dataset->waitForFinished(10000));
        w->showResultGrid(k, r, false);
        w->setResultEditState(k, r, 4);
        QVERIFY(!grid->editing());
        QVERIFY(!page.applyButton()->isEnabled());
        QVERIFY(!m_main->command(QStringLiteral("dxApplyGrid2"))->isVisible());
        QVERIFY(m_main->command(QStringLiteral("dxResultToTbl"))->isVisible());
        QCOMPARE(page.statusBar()->panelText(3), QStringLiteral("0 行, 0 列"));
        // A read-only result has no add, delete and apply buttons in the strip, so the label moves
        // left and follows the output button: 76 + 20 + 12 = 108.
        QCOMPARE(page.sqlLabel()->x(), page.outputButton()->geometry().right() + 1 + 12);
    }

    void resultStatusBarsFitTheirWidth()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        const int r = showQueryResult(w, QStringLiteral("SELECT EMPNO, ENAME FROM EMP"), false);
        QVERIFY(r > 0);
        QCoreApplication::processEvents();
        ResultStatusBar *bar = ResultPage(w, 0, r).statusBar();
        // Guards the check that follows: in a bar that was not laid out yet, tiny widths could
        // satisfy the percentages by rounding alone.
        QVERIFY(bar->width() > 200);
        QVERIFY2(panelLayoutFault(bar).isEmpty(), qPrintable(panelLayoutFault(bar)));

        // The window grows: every bar follows, also one first shown afterwards.
        w->AddSQLTab(4);
        const int later = r + 1;
        w->parentWidget()->resize(w->parentWidget()->width() + 180, w->parentWidget()->height());
        QCoreApplication::processEvents();
        QVERIFY2(panelLayoutFault(bar).isEmpty(), qPrintable(panelLayoutFault(bar)));
        // This page was not current during the resize, so its bar got no chance to lay itself out
        // on screen. It has to catch up when it is shown for the first time.
        w->TabResultPages[0]->setCurrentIndex(later);
        QCoreApplication::processEvents();
        QCOMPARE(ResultPage(w, 0, later).statusBar()->width(), bar->width());
        QVERIFY2(panelLayoutFault(ResultPage(w, 0, later).statusBar()).isEmpty(),
                 qPrintable(panelLayoutFault(ResultPage(w, 0, later).statusBar())));
    }

    void movingTheResultSplitterStoresTheEditorHeight()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        w->parentWidget()->resize(900, 800);
        w->AddSQLTab(4);
        QCoreApplication::processEvents();
        QSplitter *splitter = w->TabSplitters[0];
        const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
        // setSizes() does not emit splitterMoved(), so the signal is sent by hand to run the
        // worksheet's handler as a drag would.
        splitter->setSizes({170, total - 170});
        emit splitter->splitterMoved(170, 1);
        QCoreApplication::processEvents();
        QCOMPARE(w->TabEditors[0]->height(), 170);
        QCOMPARE(registryInteger(QStringLiteral("EditorHeight")), std::optional<qint32>(170));

        // Without result pages the editor's height is not theirs to store.
        w->CloseResultTabs(1);
        // Emptying the key first makes a stray write visible: resizing the window changes the
        // editor's height, and without shown results that height must not become the stored one.
        Registry().deleteKey(Registry::ProductKey);
        w->parentWidget()->resize(950, 700);
        QCoreApplication::processEvents();
        QVERIFY(!registryInteger(QStringLiteral("EditorHeight")));
    }

    void switchingResultTabsSetsTheirCommands()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        const int editable = showQueryResult(w, QStringLiteral("SELECT ROWID, EMPNO FROM EMP"), true);
        const int plain = showQueryResult(w, QStringLiteral("SELECT EMPNO FROM EMP"), false);
        // The first condition rejects a failed query, which returns -1. The second one makes sure
        // that the two results are on different tabs.
        QVERIFY(editable > 0 && plain > editable);
        // The read-only result was built last and is the current tab, so the commands for editing
        // records are hidden at this point.
        QVERIFY(!m_main->command(QStringLiteral("dxAddRec"))->isVisible());

        w->TabResultPages[0]->setCurrentIndex(editable);
        QVERIFY(ResultPage(w, 0, editable).grid()->editing());
        QVERIFY(ResultPage(w, 0, editable).applyButton()->isEnabled());
        QVERIFY(ResultPage(w, 0, editable).addButton()->isEnabled());
        QVERIFY(ResultPage(w, 0, editable).deleteButton()->isEnabled());
        QVERIFY(m_main->command(QStringLiteral("dxAddRec"))->isVisible());
        QVERIFY(m_main->command(QStringLiteral("dxApplyGrid2"))->isVisible());

        w->TabResultPages[0]->setCurrentIndex(plain);
        QVERIFY(!ResultPage(w, 0, plain).grid()->editing());
        QVERIFY(!ResultPage(w, 0, plain).applyButton()->isEnabled());
        QVERIFY(!m_main->command(QStringLiteral("dxAddRec"))->isVisible());
        QVERIFY(!m_main->command(QStringLiteral("dxApplyGrid2"))->isVisible());
        QVERIFY(m_main->command(QStringLiteral("dxResultToTbl"))->isVisible());

        // While a statement executes the commands stay as the execution set them.
        w->ExecutingSQL = true;
        w->TabResultPages[0]->setCurrentIndex(editable);
        // The editable tab is current now, and when the same switch was made before, this command
        // appeared. While ExecutingSQL is set, the switch must leave the command alone.
        QVERIFY(!m_main->command(QStringLiteral("dxAddRec"))->isVisible());
        w->ExecutingSQL = false;
    }

    void columnListSplitterStoresSearchCol()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        // The setting has to be on before the result is built, since it decides whether the column
        // list is shown.
        Settings.SearchCol = true;
        const int r = showQueryResult(w, QStringLiteral("SELECT ENAME, EMPNO FROM EMP"), false);
        QVERIFY(r > 0);
        QCoreApplication::processEvents();
        const ResultPage page(w, 0, r);
        QVERIFY(!page.columnListPanel()->isHidden());
        QTreeWidget *list = page.columnList();
        // The list keeps the order of the fields until a title is clicked.
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("ENAME"));
        list->sortByColumn(1, Qt::AscendingOrder);
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("EMPNO"));
        // Sorting moves ENAME from row 0 to row 1 of the list, but its item keeps field number 0
        // in the user role.
        QCOMPARE(list->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 0);
        list->topLevelItem(1)->setSelected(true);
        emit list->itemDoubleClicked(list->topLevelItem(1), 1);
        // The double click was on row 1 and the mark is 0, the field number of ENAME. Taking the
        // row number instead would mark EMPNO.
        QCOMPARE(w->resultTab(0, r)->searchColumnIndex, 0);

        QSplitter *splitter = page.splitter();
        // A wider window gives the grid the room.
        const int listWidth = page.columnListPanel()->width();
        w->parentWidget()->resize(w->parentWidget()->width() + 150, w->parentWidget()->height());
        QCoreApplication::processEvents();
        QCOMPARE(page.columnListPanel()->width(), listWidth);

        const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
        // Dragging the list shut does three things at once: it stores "False", switches the
        // setting off and removes the marked column, which could not be seen or changed any more.
        // Opening it again restores the first two.
        splitter->setSizes({total, 0});
        emit splitter->splitterMoved(total, 1);
        QCOMPARE(registryText(QStringLiteral("SearchCol")), QStringLiteral("False"));
        QVERIFY(!Settings.SearchCol);
        QCOMPARE(w->resultTab(0, r)->searchColumnIndex, -1);

        splitter->setSizes({total - 150, 150});
        emit splitter->splitterMoved(total - 150, 1);
        QCOMPARE(registryText(QStringLiteral("SearchCol")), QStringLiteral("True"));
        QVERIFY(Settings.SearchCol);
    }

    void propertyPanelSplitterValues()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        w->parentWidget()->resize(900, 800);
        QCoreApplication::processEvents();
        QSplitter *splitter = w->splObjProperty;
        const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
        splitter->setSizes({total, 0});
        emit splitter->splitterMoved(total, 1);
        QCOMPARE(registryText(QStringLiteral("ObjProperty")), QStringLiteral("False"));

        // Moving it while closed writes nothing.
        Registry().deleteKey(Registry::ProductKey);
        // The handler is called directly while the panel has height 0. Storing that would make the
        // panel come back with no height the next time it is opened.
        w->splObjPropertyMoved();
        QVERIFY(!registryInteger(QStringLiteral("ObjPropertyH")));

        // Opened again without a stored height: 280.
        splitter->setSizes({total - 40, 40});
        emit splitter->splitterMoved(total - 40, 1);
        QCOMPARE(registryText(QStringLiteral("ObjProperty")), QStringLiteral("True"));
        // The drag gave the panel 40 pixels, but the stored height was deleted above, so opening
        // falls back to 280, the same figure as at the start of a worksheet.
        QCOMPARE(splitter->sizes().value(1), 280);

        splitter->setSizes({total - 200, 200});
        emit splitter->splitterMoved(total - 200, 1);
        QCoreApplication::processEvents();
        // From an open panel a drag to 200 is kept as it is and stored. The comparison uses the
        // panel's real height, so the registry and the screen must agree.
        QCOMPARE(registryInteger(QStringLiteral("ObjPropertyH")),
                 std::optional<qint32>(w->pnlObjProperty->height()));
        QCOMPARE(w->pnlObjProperty->height(), 200);
    }

    void keysSetTheEditorModeAndCapsLockImage()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        QAction *mode = m_main->command(QStringLiteral("dxEditorMode"));
        // The insert mode is a global that all worksheets share. Pressing Insert twice brings it
        // back to where it was, so later tests find the mode they expect.
        QVERIFY(EditorInsertMode);
        worksheettest::pressKey(w, Qt::Key_Insert);
        QCOMPARE(mode->text(), QStringLiteral("上書き"));
        QCOMPARE(mode->toolTip(), QStringLiteral("クエリーエディタ入力：上書き"));
        QVERIFY(!EditorInsertMode);
        worksheettest::pressKey(w, Qt::Key_Insert);
        QCOMPARE(mode->text(), QStringLiteral("挿入"));
        QCOMPARE(mode->toolTip(), QStringLiteral("クエリーエディタ入力：挿入"));
        QVERIFY(EditorInsertMode);

        // Any key brings the Caps Lock image up to date (this desktop reports it off).
        QAction *capsLock = m_main->command(QStringLiteral("dxCapsLock"));
        // The other image is set first, so that a key press which changes nothing would be
        // noticed.
        capsLock->setIcon(m_main->command(QStringLiteral("dxCapsLock1"))->icon());
        worksheettest::pressKey(w, Qt::Key_A);
        // QIcon has no comparison operator. Copies of one icon share their cache key, so equal
        // keys mean that the same image was put on the command.
        QCOMPARE(capsLock->icon().cacheKey(),
                 m_main->command(QStringLiteral("dxCapsLock2"))->icon().cacheKey());
    }

    void caretPositionFollowsTheTabAndTheWorksheet()
    {
        TfmSQLChild *first = open();
        QVERIFY(first);
        QAction *caret = m_main->command(QStringLiteral("dxStatic"));
        first->AddSQLTab(1);
        first->TabEditors[1]->setText(QStringLiteral("SELECT 1\r\nFROM DUAL\r\nWHERE 1 = 1"));
        first->TabEditors[1]->setCursorPosition(2, 3);
        QCoreApplication::processEvents(); // the editor reports its caret when it updates
        QCOMPARE(caret->text(), QStringLiteral("3 行, 4 列"));
        first->pgcSQL->setCurrentIndex(0);
        QCOMPARE(caret->text(), QStringLiteral("1 行, 1 列"));
        first->pgcSQL->setCurrentIndex(1);
        QCOMPARE(caret->text(), QStringLiteral("3 行, 4 列"));

        // Another worksheet shows its own caret; coming back shows this one's again,
        // with the text view's caret in the position panel of a result in text form.
        first->AddSQLTab(4);
        const int r = first->TabResultPages[1]->count() - 1;
        first->TabResultPages[1]->setCurrentIndex(r);
        ResultPage(first, 1, r).textView()->setText(QStringLiteral("line\r\n").repeated(1200));
        ResultPage(first, 1, r).textView()->setCursorPosition(1099, 2);
        QCoreApplication::processEvents();
        // The panel is emptied so that the text checked at the end must have been written when
        // this worksheet became active again.
        ResultPage(first, 1, r).statusBar()->setPanelText(3, QString());
        TfmSQLChild *second = open();
        QVERIFY(second);
        QCOMPARE(caret->text(), QStringLiteral("1 行, 1 列"));
        m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
        QCOMPARE(activeSQLChild(), first);
        QCOMPARE(caret->text(), QStringLiteral("3 行, 4 列"));
        QCOMPARE(ResultPage(first, 1, r).statusBar()->panelText(3), QStringLiteral("1,100 行, 3 列"));
    }

    void sessionBarButtonShowsItsWorksheet()
    {
        TfmSQLChild *first = open();
        TfmSQLChild *second = open();
        QVERIFY(first && second);
        QCOMPARE(activeSQLChild(), second);
        QToolBar *bar = m_main->bar(6);
        QCOMPARE(bar->actions().size(), 2);
        bar->actions().first()->trigger();
        // The buttons stand in the order in which the worksheets were opened, so the first one
        // belongs to the first worksheet.
        QCOMPARE(activeSQLChild(), first);
        QVERIFY(bar->actions().first()->isChecked());
        QVERIFY(!bar->actions().last()->isChecked());
        // The window list shows the same worksheet.
        m_main->selectWindowListEntry(1);
        QCOMPARE(activeSQLChild(), second);
        QVERIFY(bar->actions().last()->isChecked());
    }

    void closingRollsBackTheOpenTransaction()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        w->Session->executeDirect(QStringLiteral("INSERT INTO emp VALUES (99, 'GHOST')"));
        // The row is inserted without a commit. Its own session sees it, and the open transaction
        // is what the closing has to undo.
        QVERIFY(w->Session->inTransaction());
        QCOMPARE(scalar(*w->Session, QStringLiteral("SELECT COUNT(*) FROM emp WHERE empno = 99")),
                 QStringLiteral("1"));

        // Refused while a statement executes.
        w->ExecutingSQL = true;
        // close() returns false when the window rejects the request, and the window count confirms
        // that it is still there.
        QVERIFY(!w->parentWidget()->close());
        QCOMPARE(subWindowCount(), 1);
        w->ExecutingSQL = false;

        m_main->dxDisConnectClick();
        QCOMPARE(subWindowCount(), 0);
        // A second session sees committed data alone. If closing had committed the row, it would
        // be counted here and would also spoil the row counts of later tests.
        auto other = worksheettest::session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        QCOMPARE(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM emp WHERE empno = 99")),
                 QStringLiteral("0"));
        QCOMPARE(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM emp")), QStringLiteral("2"));
        // The last worksheet gone: the session commands are off again.
        QVERIFY(!m_main->command(QStringLiteral("dxAddTab"))->isEnabled());
        QVERIFY(m_main->windowListCaptions().isEmpty());
        QVERIFY(m_main->bar(6)->actions().isEmpty());
    }

    void closingShowsTheNeighbour()
    {
        TfmSQLChild *first = open();
        TfmSQLChild *second = open();
        TfmSQLChild *third = open();
        QVERIFY(first && second && third);
        QCOMPARE(m_main->windowListCaptions().size(), 3);
        QCOMPARE(activeSQLChild(), third);

        // The last button's worksheet closes: its left neighbour shows.
        third->parentWidget()->close();
        QCOMPARE(subWindowCount(), 2);
        QCOMPARE(activeSQLChild(), second);

        // Any other: its right neighbour shows, also when another was active before.
        TfmSQLChild *fourth = open();
        QVERIFY(fourth);
        // The first worksheet is made active before the second one, so the window used last before
        // the close is the first. Buttons stand as 1, 2, 4: the right neighbour of 2 is 4, and
        // showing 1 would mean that the order of use had decided.
        m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
        m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(second->parentWidget()));
        second->parentWidget()->close();
        QCOMPARE(subWindowCount(), 2);
        QCOMPARE(activeSQLChild(), fourth);
        QVERIFY(m_main->bar(6)->actions().last()->isChecked());
        first->parentWidget()->close();
        QCOMPARE(subWindowCount(), 1);
        QCOMPARE(activeSQLChild(), fourth);
        // Number 3 was closed before the next worksheet opened, yet that one became 接続4: the
        // number of a worksheet that had connected is not given out again.
        QCOMPARE(m_main->windowListCaptions(), QStringList{QStringLiteral("接続4  dev  scott")});
        QCOMPARE(m_main->bar(6)->actions().size(), 1);
        QCOMPARE(m_main->bar(6)->actions().first()->text(), QStringLiteral("接続4  dev"));
    }

    void switchingWorksheetsBeepsOnlyWhenAsked()
    {
        Settings.Beep3 = true;
        // The counter runs on over the whole test program, so the checks compare with its value at
        // the start instead of with fixed numbers.
        const int before = Desktop::beepCount();
        TfmSQLChild *first = open();
        TfmSQLChild *second = open();
        TfmSQLChild *third = open();
        QVERIFY(first && second && third);
        // Showing a new worksheet is no switch.
        QCOMPARE(Desktop::beepCount(), before);

        m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
        QCOMPARE(activeSQLChild(), first);
        QCOMPARE(Desktop::beepCount(), before + 1);

        // The neighbour shown after a close is no switch either.
        first->parentWidget()->close();
        QCOMPARE(subWindowCount(), 2);
        QCOMPARE(Desktop::beepCount(), before + 1);

        Settings.Beep3 = false;
        m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(third->parentWidget()));
        QCOMPARE(activeSQLChild(), third);
        QCOMPARE(Desktop::beepCount(), before + 1);
    }

    void waitTimerShowsTheNewestBox()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        QCOMPARE(w->WaitTimer->interval(), 3000);
        QVERIFY(!w->WaitTimer->isActive());
        auto *first = new TfmWaitMsg(w);
        auto *second = new TfmWaitMsg(w);
        QCOMPARE(fmWaitMsg, second);
        w->WaitTimer->start();
        // The handler is called directly, so the test need not wait three seconds. It also has to
        // stop the timer, since a repeating one would bring the box up again.
        w->WaitTimerTimer();
        QVERIFY(!w->WaitTimer->isActive());
        QVERIFY(second->isVisible());
        QVERIFY(!first->isVisible());
        second->hide();
        // Both boxes belong to the worksheet and would go with it. They are deleted here, the
        // newest first, to check that the global is null once none is left.
        delete second;
        delete first;
        QVERIFY(!fmWaitMsg);
    }

    void commandsActOnTheActiveWorksheet()
    {
        TfmSQLChild *first = open();
        TfmSQLChild *second = open();
        QVERIFY(first && second);
        m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
        QCOMPARE(activeSQLChild(), first);
        m_main->command(QStringLiteral("dxAddTab"))->trigger();
        QCOMPARE(first->pgcSQL->count(), 2);
        QCOMPARE(second->pgcSQL->count(), 1);

        // trigger() does nothing on a disabled action, so the cancel command is switched on
        // although no statement is running.
        m_main->command(QStringLiteral("dxCancel"))->setEnabled(true);
        m_main->command(QStringLiteral("dxCancel"))->trigger();
        QVERIFY(first->ExecCancelRequested);
        QVERIFY(!second->ExecCancelRequested);
    }

    void inputMethodCompositionSuspendsExecuteAndRefresh()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        QAction *execute = m_main->command(QStringLiteral("dxExecute"));
        QAction *refresh = m_main->command(QStringLiteral("dxRefresh"));
        // An event with preedit text stands for an unfinished composition. Function keys may
        // belong to the input method during that time, so F8 must not execute a half-typed
        // statement and F5 must not refresh.
        QInputMethodEvent composing(QStringLiteral("せれ"), {});
        QCoreApplication::sendEvent(w->currentEditor(), &composing);
        QVERIFY(execute->shortcut().isEmpty());
        QVERIFY(refresh->shortcut().isEmpty());
        // The second event has no preedit text, which ends the composition, and carries the chosen
        // text. The shortcuts have to come back with it.
        QInputMethodEvent done;
        done.setCommitString(QStringLiteral("セレクト"));
        QCoreApplication::sendEvent(w->currentEditor(), &done);
        QCOMPARE(execute->shortcut(), QKeySequence(Qt::Key_F8));
        QCOMPARE(refresh->shortcut(), QKeySequence(Qt::Key_F5));
    }

    void escapeRequestsCancelOnlyWhileExecuting()
    {
        TfmSQLChild *w = open();
        QVERIFY(w);
        // Esc is reported as handled in both cases. What differs is the cancel request, and it
        // depends on the execute command being disabled, which marks a running statement here;
        // ExecutingSQL is not touched in this test.
        QVERIFY(w->FormKeyDown(Qt::Key_Escape, Qt::NoModifier));
        QVERIFY(!w->ExecCancelRequested);
        m_main->setCommandEnabled(QStringLiteral("dxExecute"), false);
        QVERIFY(w->FormKeyDown(Qt::Key_Escape, Qt::NoModifier));
        QVERIFY(w->ExecCancelRequested);
    }

    // A dialog the worksheet owns keeps its own Esc, F5 and F3: the worksheet's key
    // preview stops at a window of its own.
    void ownedDialogKeepsItsKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("F5") << int(Qt::Key_F5);
        QTest::newRow("F3") << int(Qt::Key_F3);
    }

    // The key is sent to a line edit inside a dialog whose parent is the worksheet. The dialog
    // records the keys that reach it, and the worksheet must not have acted on them.
    void ownedDialogKeepsItsKeys()
    {
        QFETCH(int, key);
        TfmSQLChild *w = open();
        QVERIFY(w);
        class KeyDialog : public QDialog
        {
        public:
            using QDialog::QDialog;
            QList<int> keys;

        protected:
            void keyPressEvent(QKeyEvent *event) override
            {
                keys << event->key();
                // The base class still gets the key, so Esc rejects the dialog as usual after it
                // has been recorded.
                QDialog::keyPressEvent(event);
            }
        };
        auto *dialog = new KeyDialog(w);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // With WA_DeleteOnClose, Esc may destroy the dialog during the test. The guarded pointer
        // tells whether it is still there before its list of keys is read.
        QPointer<KeyDialog> alive(dialog);
        auto *edit = new QLineEdit(dialog);
        dialog->show();
        dialog->activateWindow();
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        // Put in the state in which Esc would request a cancel in the worksheet. Otherwise the
        // check below would hold even if the key had reached it.
        m_main->setCommandEnabled(QStringLiteral("dxExecute"), false);
        QTest::keyClick(edit, Qt::Key(key));
        m_main->setCommandEnabled(QStringLiteral("dxExecute"), true);
        QVERIFY(!w->ExecCancelRequested);
        if (key == Qt::Key_Escape) {
            // Hidden and already destroyed both count as closed, since the deferred delete may or
            // may not have been delivered by then.
            QTRY_VERIFY(!alive || !alive->isVisible());
        } else {
            QVERIFY(alive);
            // The list must hold the key exactly once: a missing entry means that the worksheet
            // took it, a second one that it was delivered twice.
            QCOMPARE(alive->keys, QList<int>{key});
        }
        delete alive.data();
    }

    // Errors reported to the application go to the active worksheet, which decides by
    // CaptureErrors and ExecutingSQL whether to record them, show them or both stay silent and
    // keep the text. Without a worksheet the plain box is shown.
    void errorsReachTheActiveWorksheet()
    {
        // Without a worksheet the default error box shows.
        reportApplicationError(OraDbError{1, QStringLiteral("ORA-00001: 一意制約に反しています"), -1});
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ORA-00001: 一意制約に反しています")});
        m_boxes.clear();

        TfmSQLChild *w = open();
        QVERIFY(w);
        // Capture mode records the message and the position of the dictionary query.
        w->DictQuery->setSql(QStringLiteral("SELECT *\nFROM no_such_table"));
        try {
            // The exception is expected and dropped, because the query keeps the details: its last
            // error is passed on by hand below, as the application would do.
            w->DictQuery->open();
        } catch (const OraDbException &) {
        }
        w->CaptureErrors = true;
        reportApplicationError(w->DictQuery->lastError());
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(w->LastErrorText, w->DictQuery->errorMessage());
        QCOMPARE(w->ErrorLine, w->DictQuery->errorLine());
        QCOMPARE(w->ErrorColumn, w->DictQuery->errorColumn());
        // The missing table stands in the second line of the statement, so a real position is
        // available. Zero would mean that none was found.
        QVERIFY(w->ErrorLine > 0);

        // Otherwise a box, unless a statement executes.
        w->CaptureErrors = false;
        w->ExecutingSQL = true;
        reportApplicationError(OraDbError{2, QStringLiteral("quiet"), -1});
        QVERIFY(m_boxes.isEmpty());
        // No box appears while a statement executes, but the text is still kept for the execution
        // to report.
        QCOMPARE(w->LastErrorText, QStringLiteral("quiet"));
        w->ExecutingSQL = false;
        reportApplicationError(OraDbError{3, QStringLiteral("shown"), -1});
        QCOMPARE(m_boxes, QStringList{QStringLiteral("shown")});

        // A cancelled statement does not raise.
        bool fail = true;
        // The handler receives the flag by reference and may change it. Error 1013 is the answer
        // to a cancel the user asked for, so it is turned to false; for 942 the flag stays true
        // and the error is raised.
        w->SessionError(OraDbError{1013, QStringLiteral("ORA-01013"), -1}, fail);
        QVERIFY(!fail);
        fail = true;
        w->SessionError(OraDbError{942, QStringLiteral("ORA-00942"), -1}, fail);
        QVERIFY(fail);
    }
};

QTEST_MAIN(TestWorksheet)
#include "tst_worksheet.moc"
