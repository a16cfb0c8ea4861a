// The database information window and the code generation dialog on worksheets of
// the embedded engine, driven as the user drives them.
#include "../worksheet/WorksheetFixture.h"
#include "WhenModal.h"

#include "core/Settings.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "tools/CreateCode.h"
#include "tools/DbInfo.h"
#include "tools/ToolCommands.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTreeWidget>

using namespace worksheettest;

namespace {

// The word is distinctive so that databaseInformationPages() can look for it in every shown and
// copied text, ignoring case. A password equal to the user's name would turn up in the caption and
// make that search fail for the wrong reason.
const QString kBossPassword = QStringLiteral("Zq7Secret");
// A function, not a global: the product key is another file's global.
QString createCodeKey()
{
    return Registry::ProductKey + QStringLiteral("\\CreateCode");
}

// Every text the window shows: caption, page captions, list cells, status panel.
QStringList shownTexts(const TfmDbInfo &w)
{
    QStringList texts{w.windowTitle(), w.sbSessionPanel->text()};
    for (int i = 0; i < w.pgcSessionInfo->count(); ++i)
        texts << w.pgcSessionInfo->tabText(i);
    for (const QTreeWidget *list : {w.dxServerInfo, w.dxIniParameter, w.dxSessionInfo}) {
        // The iterator walks children as well as roots, so the detail rows under collapsed
        // sessions are read too. It takes a non-const tree, which is the only reason for the cast;
        // the walk changes nothing.
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(list)); *it; ++it) {
            for (int c = 0; c < list->columnCount(); ++c)
                texts << (*it)->text(c);
        }
    }
    return texts;
}

// Compares the SID column of the top-level rows as text, so sid must be spelled as the list prints
// it. Gives null when no root matches, which failedVersionReadStillOpens() uses as its check.
QTreeWidgetItem *rootOf(const TfmDbInfo &w, const QString &sid)
{
    for (int i = 0; i < w.dxSessionInfo->topLevelItemCount(); ++i) {
        if (w.dxSessionInfo->topLevelItem(i)->text(TfmDbInfo::dxSID) == sid)
            return w.dxSessionInfo->topLevelItem(i);
    }
    return nullptr;
}

// Looks only at the direct children of root, which must not be null, and takes the first row with
// that label. A missing row comes back as "<no label>" rather than as an empty text, so a caller
// can tell an absent row from one whose value is empty by testing for a leading "<".
QString childValue(const QTreeWidgetItem *root, const QString &label)
{
    for (int c = 0; c < root->childCount(); ++c) {
        if (root->child(c)->text(TfmDbInfo::dxName2) == label)
            return root->child(c)->text(TfmDbInfo::dxValue2);
    }
    return QStringLiteral("<no %1>").arg(label);
}

// A key that cannot be opened and a key without values both give an empty list, so the cases read
// an empty result as "no option was stored".
QStringList storedCreateCodeValues()
{
    Registry reg;
    if (!reg.openKey(createCodeKey(), false))
        return {};
    return reg.valueNames();
}

// Options written by one case stay in the registry for the next. Cases that rely on the defaults,
// or that check that nothing was stored, call this before they build their dialog.
void clearCreateCodeKey()
{
    Registry reg;
    reg.deleteKey(createCodeKey());
}

} // namespace

// The cases share one shell, one embedded database and the worksheet of user boss, all made in
// initTestCase(). Qt Test runs the slots in the order of declaration, so what a case leaves in the
// registry or in boss's editor is there for the next one; each case sets the editor text it needs.
class TestToolWindows : public QObject
{
    Q_OBJECT

    WorksheetTestState st;
    // Lives through all cases and is therefore kept apart from st.m_ws, which openAs() fills for a
    // single case. The QPointer turns null if the worksheet is destroyed, and init() and
    // cleanupTestCase() test for that.
    QPointer<TfmSQLChild> m_boss;

    // Sessions the server lists as the window's first query does.
    QString userSessionCount()
    {
        // Both conditions have to stay in step with the window's own query, because the count is
        // compared with the number of session roots and with the status panel. It is left as text,
        // since those comparisons are made on text.
        return scalar(*st.m_system, QStringLiteral("SELECT COUNT(*) FROM V$SESSION WHERE AUDSID <> 0 "
                                                   "AND STATUS <> 'KILLED'"));
    }

    // Only a worksheet that really opened is put in st.m_ws for cleanup() to close. On failure the
    // result is null, so callers verify it before they use it.
    TfmSQLChild *openAs(const QString &user, const QString &password)
    {
        TfmSQLChild *ws = openWorksheet(st.m_sid, user, password);
        if (ws)
            st.m_ws = ws;
        return ws;
    }

private slots:
    void initTestCase()
    {
        // Recording starts before the shell and the sessions exist, so a message raised while they
        // start goes to the recorder as well.
        recordBoxes(&st.m_boxes);
        st.m_shell = std::make_unique<Shell>();
        ToolCommands::registerCommands();
        st.m_sid = newSid();
        st.m_system = session(st.m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        // Each user has a part to play: boss may read the dictionary views, scott may not, mover
        // gets a new password while connected, and broken may create the table that hides
        // V$VERSION. The grants have to be in place before a worksheet logs in as one of them.
        for (const QString &sql : {
                 // The braced list needs elements of one type. With Qt's string builder switched
                 // on, the + yields a builder object instead of a QString, and the explicit
                 // QString keeps the list deducible either way.
                 QString(QStringLiteral("CREATE USER boss IDENTIFIED BY ") + kBossPassword),
                 QStringLiteral("GRANT CONNECT, SELECT ANY DICTIONARY TO boss"),
                 QStringLiteral("CREATE USER scott IDENTIFIED BY tiger"),
                 QStringLiteral("GRANT CONNECT, RESOURCE TO scott"),
                 QStringLiteral("CREATE USER mover IDENTIFIED BY first"),
                 QStringLiteral("GRANT CONNECT TO mover"),
                 QStringLiteral("CREATE USER broken IDENTIFIED BY broken"),
                 QStringLiteral("GRANT CONNECT, RESOURCE, SELECT ANY DICTIONARY TO broken"),
             })
            st.m_system->executeDirect(sql);
        m_boss = openWorksheet(st.m_sid, QStringLiteral("boss"), kBossPassword);
        QVERIFY(m_boss);
        // Later cases find boss's root by this SID and also append it to a query on V$SESSION. An
        // empty SID would break them in ways harder to read than a failure here.
        QVERIFY(!m_boss->SessionSID.isEmpty());
    }
    void init()
    {
        // Several cases compare the list of messages exactly or count it, so nothing from an
        // earlier case may remain.
        st.m_boxes.clear();
        // Cases show and activate windows of their own. The main window is made active again
        // before the next case triggers its commands; the test on m_boss skips this when
        // initTestCase() got no worksheet.
        if (m_boss)
            QApplication::setActiveWindow(fmSQLMain);
    }
    void cleanup()
    {
        st.closeCaseWorksheet();
        // Override cursors form a stack that outlives the window that pushed one. Checked after
        // each case, a wait cursor that was not popped is charged to the case that left it.
        QVERIFY(!QApplication::overrideCursor());
    }
    void cleanupTestCase()
    {
        // The worksheet is closed while the shell still exists. It may be null here, because this
        // slot also runs after initTestCase() has failed.
        if (m_boss)
            closeWorksheet(m_boss);
        st.releaseShell();
    }

    // V$SESSION's addresses reach the data-access layer as bytes, not as text.
    void sessionAddressesAreRaw()
    {
        OraQuery q(st.m_system.get());
        q.setSql(QStringLiteral("SELECT SADDR, PADDR FROM V$SESSION"));
        q.open();
        QVERIFY(q.recordCount() > 0);
        QCOMPARE(q.fields().at(0).kind, OraField::Kind::Bytes);
        QCOMPARE(q.fields().at(1).kind, OraField::Kind::Bytes);
        // Eight bytes are what databaseInformationPages() later expects to see as sixteen
        // hexadecimal digits.
        QCOMPARE(q.value(0, 0).toByteArray().size(), 8);
    }

    // The command opens the window captioned with user and server; what it shows
    // is the server's snapshot without the window's own session.
    void databaseInformationPages()
    {
        QVERIFY(commandEnabled("dxDbInfo"));
        // Taken before the window opens. The window logs in with a session of its own, so equality
        // with the count after it has closed shows that this session was ended.
        const QString before = userSessionCount();
        QString caption;
        QStringList texts;
        QString copied;
        // No count can be -1, so a probe that did not run is not mistaken for an empty session
        // list.
        int roots = -1;
        QString wsRootState;
        QString saddr;
        QString unlabelled;
        QString status;
        QStringList versionNames;
        QString coreValue;
        QStringList parameters;
        QString processesTicks;
        QString languageTicks;
        // The window is gone when the comparisons run, so the lambda only copies what it sees into
        // locals. No QVERIFY stands in here: on failure it would return from the lambda before the
        // click on btnClose and leave the modal window open.
        auto probe = whenModal<TfmDbInfo>([&](TfmDbInfo *w) {
            caption = w->windowTitle();
            texts = shownTexts(*w);
            copied = w->pageText();
            roots = w->dxSessionInfo->topLevelItemCount();
            status = w->sbSessionPanel->text();
            for (int i = 0; i < w->dxServerInfo->topLevelItemCount(); ++i)
                versionNames << w->dxServerInfo->topLevelItem(i)->text(TfmDbInfo::dxName1);
            // Row 2 is the CORE line, as the order of versionNames checked further down confirms.
            coreValue = w->dxServerInfo->topLevelItem(2)->text(TfmDbInfo::dxValue1);
            for (int i = 0; i < w->dxIniParameter->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = w->dxIniParameter->topLevelItem(i);
                parameters << item->text(TfmDbInfo::dxName);
                QString ticks;
                // Builds two letters, the default column first and the modifiable column second.
                // "YN" for processes thus means a default value that cannot be changed at run
                // time, and "YY" one that can.
                for (int column : {int(TfmDbInfo::dxDefault), int(TfmDbInfo::dxModifiable)})
                    ticks += item->checkState(column) == Qt::Checked ? u'Y' : u'N';
                if (item->text(TfmDbInfo::dxName) == QStringLiteral("processes"))
                    processesTicks = ticks;
                if (item->text(TfmDbInfo::dxName) == QStringLiteral("nls_language"))
                    languageTicks = ticks;
            }
            if (QTreeWidgetItem *root = rootOf(*w, m_boss->SessionSID)) {
                // Three facts are folded into one string, so a failure prints them together. If
                // boss's root is missing the string stays empty, and the comparison below fails
                // instead of a null pointer being used.
                wsRootState = QStringLiteral("%1 %2 %3")
                                  .arg(w->dxSessionInfo->currentItem() == root ? "current" : "not current",
                                       root->isExpanded() ? "expanded" : "collapsed")
                                  .arg(root->text(TfmDbInfo::dxName2));
                saddr = childValue(root, QStringLiteral("セッションアドレス"));
                unlabelled = childValue(root, QStringLiteral("SQL_ID"));
            }
            // Any other root that is expanded adds a suffix to wsRootState. The single comparison
            // later on therefore also proves that only the worksheet's own session is open.
            for (int i = 0; i < roots; ++i) {
                QTreeWidgetItem *root = w->dxSessionInfo->topLevelItem(i);
                if (root->text(TfmDbInfo::dxSID) != m_boss->SessionSID && root->isExpanded())
                    wsRootState += QStringLiteral(", another root expanded");
            }
            w->btnClose->click();
        });
        fmSQLMain->command(QStringLiteral("dxDbInfo"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!caption.isEmpty(), 60000);
        // caption is the first local that the lambda fills, so the wait above does not prove that
        // the rest are set. The lambda closes the window last, so fmDbInfo becoming null does.
        QTRY_VERIFY_WITH_TIMEOUT(!fmDbInfo, 60000);

        QCOMPARE(caption, QStringLiteral("データベース情報 - boss@embedded:1521:") + st.m_sid);
        for (const QString &text : texts + QStringList{copied})
            QVERIFY2(!text.contains(kBossPassword, Qt::CaseInsensitive), qPrintable(text));

        // The first row has no label because its banner names the product itself. In the copied
        // text it appears as a line that starts with a tab, see copyOnEveryPage().
        QCOMPARE(versionNames,
                 (QStringList{QString(), QStringLiteral("PL/SQLバージョン"), QStringLiteral("COREバージョン"),
                              QStringLiteral("TNSバージョン"), QStringLiteral("NLSRTLバージョン")}));
        // Oracle's CORE banner separates its parts with tabs. The copied text uses a tab between
        // fields, so a tab left in the value would look like an extra column.
        QVERIFY2(!coreValue.contains(u'\t') && coreValue.startsWith(QStringLiteral("CORE ")),
                 qPrintable(coreValue));

        // A list of one or two names would pass the order check below almost by chance.
        QVERIFY(parameters.size() > 3);
        QStringList sorted = parameters;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(parameters, sorted);
        QCOMPARE(processesTicks, QStringLiteral("YN"));
        QCOMPARE(languageTicks, QStringLiteral("YY"));

        // The window's own session is gone from the server and was never listed.
        QCOMPARE(userSessionCount(), before);
        QCOMPARE(QString::number(roots), before);
        QCOMPARE(status, before + QStringLiteral(" 接続"));
        QCOMPARE(wsRootState,
                 QStringLiteral("current expanded ") + m_boss->SessionSID + QStringLiteral("-BOSS"));
        // Two digits for each of the eight address bytes, in upper case. The pattern also catches
        // an address shown as raw bytes, and gives a clearer failure than the comparison that
        // follows.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{16}$")).match(saddr).hasMatch(),
                 qPrintable(saddr));
        QCOMPARE(saddr, scalar(*st.m_system, QStringLiteral("SELECT SADDR FROM V$SESSION WHERE SID = ") +
                                                 m_boss->SessionSID)
                            .toUpper());
        // This row carries the server's column name instead of a translated label. Only its
        // presence is checked, since an idle session may have an empty value; a text starting with
        // "<" is childValue()'s sign for a missing row.
        QVERIFY2(!unlabelled.startsWith(u'<'), qPrintable(unlabelled));
    }

    // Ctrl+C copies the three pages whichever control has the focus: one shortcut.
    void copyOnEveryPage_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("page");
        QTest::newRow("the window") << "fmDbInfo" << 0;
        QTest::newRow("versions") << "dxServerInfo" << 0;
        QTest::newRow("parameters") << "dxIniParameter" << 1;
        QTest::newRow("sessions") << "dxSessionInfo" << 2;
    }
    void copyOnEveryPage()
    {
        QFETCH(QString, target);
        QFETCH(int, page);
        // Built directly instead of through the command, so it is not modal and the case can drive
        // it step by step in its own flow. opened() has to be checked before its pages are used.
        TfmDbInfo w(m_boss, fmSQLMain);
        QVERIFY(w.opened());
        w.show();
        QApplication::setActiveWindow(&w);
        // Qt delivers a window's shortcuts only while that window is active, so the key press must
        // wait for the activation.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The page is changed before the focus is set, because a control on a hidden page cannot
        // take the focus.
        w.pgcSessionInfo->setCurrentIndex(page);
        // findChild() searches below the window and does not return the window itself, so the
        // first data row needs its own branch.
        QWidget *control =
            target == w.objectName() ? static_cast<QWidget *>(&w) : w.findChild<QWidget *>(target);
        QVERIFY(control);
        control->setFocus();
        // A known text is put on the clipboard first. A shortcut that did nothing would leave
        // "before" there and fail the comparison, whatever the previous row had copied.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(control, Qt::Key_C, Qt::ControlModifier);
        const QString text = QApplication::clipboard()->text();
        QCOMPARE(text, w.pageText());

        QVERIFY(text.startsWith(QStringLiteral("データベース情報\r\n\tQuarnel Embedded Database")));
        QVERIFY(text.contains(QStringLiteral("\r\nPL/SQLバージョン\tPL/SQL Release")));
        QVERIFY(text.contains(
            QStringLiteral("\r\n\r\n初期化パラメータ\r\nパラメータ名\t値\tデフォルト\t動的\t備考\r\n")));
        // TRUE and FALSE are the text form of the two check boxes that databaseInformationPages()
        // reads as "YN" for the same parameter.
        QVERIFY(text.contains(QStringLiteral("\r\nprocesses\t150\tTRUE\tFALSE\tuser processes\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\n\r\nセッション情報\r\nセッションアドレス\t")));
        // One empty line between sessions, each session's rows in the list's order.
        const QString sessions = text.section(QStringLiteral("セッション情報\r\n"), 1);
        // Separators stand between sessions only, so three sessions give two empty lines. The text
        // was cut after the heading, which leaves out the empty line in front of it.
        QCOMPARE(sessions.count(QStringLiteral("\r\n\r\n")), w.dxSessionInfo->topLevelItemCount() - 1);
        // The address is the first row of a session and the ID a later one, so the ID label
        // follows a line break in the first session too and the count equals the number of roots.
        QCOMPARE(sessions.count(QStringLiteral("\r\nセッションID\t")), w.dxSessionInfo->topLevelItemCount());
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        // The numbers of LF and of CR both equal the number of CRLF pairs, so no line ends with
        // only half of a pair.
        QCOMPARE(text.count(u'\n'), text.count(QStringLiteral("\r\n")));
        QCOMPARE(text.count(u'\r'), text.count(QStringLiteral("\r\n")));
    }

    // Without the dictionary views the version page stays; the copy still names the
    // hidden pages with their header.
    void userWithoutDictionaryAccess()
    {
        TfmSQLChild *ws = openAs(QStringLiteral("scott"), QStringLiteral("tiger"));
        QVERIFY(ws);
        // Messages raised while the worksheet opened are dropped, so the check for an empty list
        // below speaks of the window alone.
        st.m_boxes.clear();
        TfmDbInfo w(ws, fmSQLMain);
        QVERIFY(w.opened());
        QVERIFY(w.pageShown(w.tabSeverInfo));
        QVERIFY(!w.pageShown(w.tabIniParameter));
        QVERIFY(!w.pageShown(w.tabSessionInfo));
        QCOMPARE(w.dxServerInfo->topLevelItemCount(), 5);
        // The panel counts what the window could list, not what is connected: scott's own session
        // exists, but V$SESSION cannot be read.
        QCOMPARE(w.sbSessionPanel->text(), QStringLiteral("0 接続"));
        QVERIFY(st.m_boxes.isEmpty());
        w.CopyPageText();
        const QString text = QApplication::clipboard()->text();
        // The parameter page leaves its heading and its line of column names, while the session
        // page leaves only its heading, as its labels stand in the rows themselves.
        QVERIFY(text.endsWith(
            QStringLiteral("NLSRTL Version 11.2.0.4.0 - Production\r\n\r\n初期化パラメータ\r\n"
                           "パラメータ名\t値\tデフォルト\t動的\t備考\r\n\r\nセッション情報\r\n")));
    }

    // A version read that fails reaches the worksheet's error sink; the session is
    // closed, the cursor restored and the other pages are read.
    void failedVersionReadStillOpens()
    {
        // The worksheet reads the banner as it starts; the table that hides the view
        // comes after.
        TfmSQLChild *ws = openAs(QStringLiteral("broken"), QStringLiteral("broken"));
        QVERIFY(ws);
        // A second session of the same user creates the table. An object in the user's own schema
        // is found before the public synonym, so from then on V$VERSION means this table for the
        // worksheet's user too.
        auto broken = session(st.m_sid, QStringLiteral("broken"), QStringLiteral("broken"));
        try {
            broken->executeDirect(QStringLiteral("CREATE TABLE V$VERSION (X NUMBER)"));
        } catch (const OraDbException &e) {
            QSKIP(qPrintable(QStringLiteral("no table of that name here: ") + e.message()));
        }
        // The guard drops the table even when a failed check returns early. It is created after
        // the table, so a skipped case drops nothing, and after the session, so the session is
        // still open when the guard runs.
        auto dropTable = qScopeGuard([&] { broken->executeDirect(QStringLiteral("DROP TABLE V$VERSION")); });
        // Counted with both of broken's sessions already open, so that only a session left behind
        // by the window could change the number.
        const QString before = userSessionCount();
        st.m_boxes.clear();
        TfmDbInfo w(ws, fmSQLMain);
        QVERIFY(w.opened());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(userSessionCount(), before);
        QCOMPARE(st.m_boxes.size(), 1);
        // The replacement table has just the column X, so the read of the banner fails with
        // "invalid identifier".
        QVERIFY2(st.m_boxes.at(0).contains(QStringLiteral("ORA-00904")), qPrintable(st.m_boxes.at(0)));
        QCOMPARE(w.dxServerInfo->topLevelItemCount(), 0);
        QVERIFY(w.pageShown(w.tabIniParameter));
        QVERIFY(w.dxIniParameter->topLevelItemCount() > 0);
        QVERIFY(rootOf(w, ws->SessionSID));
    }

    // A session that cannot be opened: the message, and no window.
    void connectionFailureShowsNoWindow()
    {
        TfmSQLChild *ws = openAs(QStringLiteral("mover"), QStringLiteral("first"));
        QVERIFY(ws);
        // The worksheet stays connected when its user's password changes, but a new login with the
        // first password is refused. That makes the window's own connection fail while its
        // worksheet still works.
        st.m_system->executeDirect(QStringLiteral("ALTER USER mover IDENTIFIED BY second"));
        st.m_boxes.clear();
        bool shown = false;
        // Registered although no window is expected: should one appear, it is rejected instead of
        // holding the case in a modal loop.
        auto probe = whenModal<TfmDbInfo>([&](TfmDbInfo *w) {
            shown = true;
            w->reject();
        });
        TfmDbInfo::showFor(ws);
        QVERIFY(!shown);
        QVERIFY(!fmDbInfo);
        QCOMPARE(st.m_boxes.size(), 1);
        QVERIFY2(st.m_boxes.at(0).startsWith(QStringLiteral("サーバーへの接続に失敗しました。\n\nORA-01017")),
                 qPrintable(st.m_boxes.at(0)));
        QVERIFY(!st.m_boxes.at(0).contains(QStringLiteral("second")));
    }

    // ---- code generation ----

    // The command's dialog wraps the current SQL tab, copies, beeps, tells and closes.
    void createCopiesAndCloses()
    {
        QVERIFY(commandEnabled("dxCreateCode"));
        clearCreateCodeKey();
        // The line break at the end does not start a third line: the expected code has two wrapped
        // lines, not an empty one after them.
        m_boss->currentEditor()->setText(QStringLiteral("SELECT 'a'\nFROM DUAL\n"));
        Settings.Beep1 = true;
        // The counter runs on through the whole process, so the case compares the difference and
        // not the total.
        const int beeps = Desktop::beepCount();
        QString preview;
        QString code;
        int result = -1;
        auto probe = whenModal<TfmCreateCode>([&](TfmCreateCode *d) {
            d->edtLeftCode->setCode(QStringLiteral("sql.Append(\""));
            d->edtRightCode->setCode(QStringLiteral("\");"));
            preview = d->memCode->toPlainText();
            code = d->code();
            // The result is taken from the signal, since the dialog may be gone once the command
            // has finished. The starting value -1 is neither Accepted (1) nor Rejected (0), so the
            // wait below ends only when the dialog has really closed.
            QObject::connect(d, &QDialog::finished, d, [&result](int r) { result = r; });
            d->btnCreate->click();
        });
        fmSQLMain->command(QStringLiteral("dxCreateCode"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(result != -1, 60000);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(code, QStringLiteral("sql.Append(\"SELECT ''a''\");\r\nsql.Append(\"FROM DUAL\");\r\n"));
        // The preview holds the same code as the clipboard, but QPlainTextEdit and QTextEdit give
        // their line ends as a bare LF where code() has CRLF.
        QCOMPARE(preview, QStringLiteral("sql.Append(\"SELECT ''a''\");\nsql.Append(\"FROM DUAL\");\n"));
        QCOMPARE(QApplication::clipboard()->text(), code);
        QCOMPARE(st.m_boxes, QStringList{QStringLiteral("クリップボードにコピーしました。")});
        QCOMPARE(Desktop::beepCount(), beeps + 1);
        QVERIFY(!fmCreateCode);
    }

    // The seven options go to CreateCode with "作成" and come back in the next dialog;
    // ChangeQuote and LeftSpace are on while nothing is stored.
    void createCodeOptionsRoundTrip()
    {
        clearCreateCodeKey();
        QsciScintilla *editor = m_boss->currentEditor();
        editor->setText(QStringLiteral("select x\nfrom t"));
        editor->setSelection(0, 0, 0, 8);
        {
            TfmCreateCode d(editor, fmSQLMain);
            QVERIFY(d.cbChangeQuote->isChecked());
            QVERIFY(d.cbLeftSpace->isChecked());
            QVERIFY(d.rbRange1->isChecked());
            QVERIFY(!d.cbReverse->isChecked() && !d.cbToUpper->isChecked() && !d.cbToLower->isChecked());
            d.edtLeftCode->setCode(QStringLiteral("s += \""));
            // The insert buttons work at the caret, so the caret is moved to the end first; the
            // tab then follows the quote instead of landing in front of the text.
            d.edtLeftCode->moveCursor(QTextCursor::End);
            d.btnTab1->click();
            d.edtRightCode->setCode(QStringLiteral("\""));
            d.edtRightCode->moveCursor(QTextCursor::End);
            d.btnCrlf2->click();
            d.cbToUpper->click();
            // ChangeQuote and LeftSpace start ticked, so one click each turns them off. Every
            // option checked after the reload thus differs from its default, except Reverse.
            d.cbChangeQuote->click();
            d.cbLeftSpace->click();
            d.rbRange2->click();
            // The selected line becomes left code, "select x", right code and a line end, all in
            // upper case. The first CRLF comes from the right code through btnCrlf2, the second
            // ends the line.
            QCOMPARE(d.code(), QStringLiteral("S += \"\tSELECT X\"\r\n\r\n"));
            d.btnCreateClick();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        {
            Registry reg;
            QVERIFY(reg.openKey(createCodeKey(), false));
            // The code is stored as it was typed, with its small s. Upper case is applied only
            // when the result is built, so the stored text does not change with the option.
            QCOMPARE(reg.readString(QStringLiteral("LeftCode")), QStringLiteral("s += \"\t"));
            QCOMPARE(reg.readString(QStringLiteral("RightCode")), QStringLiteral("\"\r\n"));
            QCOMPARE(reg.readString(QStringLiteral("CharCase")), QStringLiteral("ToUpper"));
            QCOMPARE(reg.readString(QStringLiteral("ChangeQuote")), QStringLiteral("False"));
            QCOMPARE(reg.readString(QStringLiteral("CodeRange")), QStringLiteral("SELECT"));
            QCOMPARE(reg.readString(QStringLiteral("Reverse")), QStringLiteral("False"));
            QCOMPARE(reg.readString(QStringLiteral("LeftSpace")), QStringLiteral("False"));
        }
        TfmCreateCode again(editor, fmSQLMain);
        QCOMPARE(again.edtLeftCode->code(), QStringLiteral("s += \"\t"));
        QCOMPARE(again.edtRightCode->code(), QStringLiteral("\"\r\n"));
        QVERIFY(again.cbToUpper->isChecked() && !again.cbToLower->isChecked());
        QVERIFY(!again.cbChangeQuote->isChecked());
        QVERIFY(again.rbRange2->isChecked());
        QVERIFY(!again.cbReverse->isChecked());
        QVERIFY(!again.cbLeftSpace->isChecked());
        QCOMPARE(again.code(), QStringLiteral("S += \"\tSELECT X\"\r\n\r\n"));
    }

    void createRefusals()
    {
        clearCreateCodeKey();
        QsciScintilla *editor = m_boss->currentEditor();
        editor->setText(QStringLiteral("SELECT 1 FROM DUAL"));
        QApplication::clipboard()->setText(QStringLiteral("before"));
        {
            TfmCreateCode d(editor, fmSQLMain);
            d.rbRange2->click();
            // setText() leaves no selection, so the range "selection" has nothing to wrap. This is
            // told to the user, whereas the empty editor further down is refused without a
            // message.
            QVERIFY(d.code().isEmpty());
            d.btnCreate->click();
            QCOMPARE(st.m_boxes, QStringList{QStringLiteral("対象範囲が選択されていません。")});
            // 0 is the value a dialog starts with and also that of Rejected, so this shows that
            // the dialog was not accepted.
            QCOMPARE(d.result(), 0);
        }
        st.m_boxes.clear();
        editor->setText(QString());
        {
            TfmCreateCode d(editor, fmSQLMain);
            d.btnCreate->click();
            QVERIFY(st.m_boxes.isEmpty());
            QCOMPARE(d.result(), 0);
        }
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(storedCreateCodeValues(), QStringList());
    }

    void cancelStoresNothing()
    {
        clearCreateCodeKey();
        m_boss->currentEditor()->setText(QStringLiteral("SELECT 1 FROM DUAL"));
        TfmCreateCode d(m_boss->currentEditor(), fmSQLMain);
        // Two options are changed first, so that there is something that Cancel could have stored.
        d.edtLeftCode->setCode(QStringLiteral("x"));
        d.cbReverse->click();
        d.btnCancel->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(storedCreateCodeValues(), QStringList());
    }

    // The insert buttons put their text at the caret and keep the selection's text;
    // the case boxes exclude each other.
    void insertButtonsAndCaseBoxes()
    {
        // The case relies on the defaults, an empty right code among them. They hold because the
        // case before it cleared the key and stored nothing.
        m_boss->currentEditor()->setText(QStringLiteral("a\nb"));
        TfmCreateCode d(m_boss->currentEditor(), fmSQLMain);
        d.edtLeftCode->setCode(QStringLiteral("xy"));
        QTextCursor cursor = d.edtLeftCode->textCursor();
        cursor.setPosition(1);
        // Selects the "y": anchor at 1, caret at 2. The button is expected to insert in front of
        // it without replacing it.
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        d.edtLeftCode->setTextCursor(cursor);
        d.btnCrlf1->click();
        QCOMPARE(d.edtLeftCode->code(), QStringLiteral("x\r\ny"));
        // A line break is one position in the text document although code() gives it as two
        // characters, so the caret stands at 2, just behind the break, and the tab goes in there.
        QCOMPARE(d.edtLeftCode->textCursor().position(), 2);
        d.btnTab1->click();
        QCOMPARE(d.edtLeftCode->code(), QStringLiteral("x\r\n\ty"));
        // The left code itself spans two lines and is repeated in full for each SQL line, so two
        // lines of SQL give four lines of code.
        QCOMPARE(d.code(), QStringLiteral("x\r\n\tya\r\nx\r\n\tyb\r\n"));

        d.cbToUpper->click();
        QCOMPARE(d.code(), QStringLiteral("X\r\n\tYA\r\nX\r\n\tYB\r\n"));
        d.cbToLower->click();
        QVERIFY(!d.cbToUpper->isChecked());
        QCOMPARE(d.code(), QStringLiteral("x\r\n\tya\r\nx\r\n\tyb\r\n"));
        d.cbToUpper->click();
        QVERIFY(!d.cbToLower->isChecked());
        d.cbChangeQuote->click();
        // The quote option is no part of the pair that excludes each other, so clicking it leaves
        // the case boxes alone.
        QVERIFY(d.cbToUpper->isChecked());
    }

    // Every option rebuilds the preview; Esc closes without storing.
    void previewFollowsTheOptions()
    {
        clearCreateCodeKey();
        QsciScintilla *editor = m_boss->currentEditor();
        editor->setText(QStringLiteral("  s(\"A 'x'\");\nt"));
        TfmCreateCode d(editor, fmSQLMain);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.edtLeftCode->setCode(QStringLiteral("s(\""));
        d.edtRightCode->setCode(QStringLiteral("\");"));
        // Only single quotes are doubled; the double quotes in the SQL pass unchanged into the
        // generated code.
        QCOMPARE(d.code(), QStringLiteral("s(\"  s(\"A ''x''\");\");\r\ns(\"t\");\r\n"));
        d.cbReverse->click();
        // Reverse takes the left and right code off again. With LeftSpace on, the two blanks in
        // front of the left code are skipped and dropped; "t" carries neither part and stays as it
        // is.
        QCOMPARE(d.code(), QStringLiteral("A 'x'\r\nt\r\n"));
        d.cbLeftSpace->click();
        // With LeftSpace off the line no longer begins with the left code because of its blanks,
        // so only the right code is removed.
        QCOMPARE(d.code(), QStringLiteral("  s(\"A 'x'\r\nt\r\n"));
        // The selection is made while the dialog is already open, so choosing the range afterwards
        // has to read the editor anew.
        editor->setSelection(1, 0, 1, 1);
        d.rbRange2->click();
        QCOMPARE(d.code(), QStringLiteral("t\r\n"));
        QCOMPARE(d.memCode->toPlainText(), QStringLiteral("t\n"));
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(storedCreateCodeValues(), QStringList());
    }

    // A file that does not take the options: the failure is told, nothing is copied
    // and the dialog stays open.
    void failedWriteKeepsTheDialogOpen()
    {
        m_boss->currentEditor()->setText(QStringLiteral("SELECT 1 FROM DUAL"));
        TfmCreateCode d(m_boss->currentEditor(), fmSQLMain);
        const QString file = Paths::registryFile();
        QFile::remove(file);
        // A directory under the file's own name makes it impossible to write the file there. The
        // dialog is built before the swap, so its options are still read from the real file.
        QVERIFY(QDir().mkdir(file));
        // Removes the directory again even when a check fails, so that later cases can store
        // options. What the file held before is not brought back.
        auto restore = qScopeGuard([&] { QDir().rmdir(file); });
        QApplication::clipboard()->setText(QStringLiteral("before"));
        d.btnCreate->click();
        QCOMPARE(st.m_boxes.size(), 1);
        QVERIFY2(st.m_boxes.at(0).startsWith(QStringLiteral("設定を保存できませんでした。")),
                 qPrintable(st.m_boxes.at(0)));
        QCOMPARE(d.result(), 0);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void screenshots()
    {
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/screenshots/");
        QVERIFY(QDir().mkpath(folder));
        {
            TfmDbInfo w(m_boss, fmSQLMain);
            // The window is built directly here, so the case sets the caption that the picture is
            // to show.
            w.setWindowTitle(TfmDbInfo::captionFor(m_boss));
            w.pgcSessionInfo->setCurrentWidget(w.tabSessionInfo);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            const QString path = folder + QStringLiteral("dbinfo_sessions.png");
            QVERIFY(w.grab().save(path));
            QVERIFY(QFileInfo(path).size() > 0);
        }
        clearCreateCodeKey();
        m_boss->currentEditor()->setText(
            QStringLiteral("SELECT ENAME, SAL\n  FROM SCOTT.EMP\n WHERE JOB = 'CLERK'\n ORDER BY ENAME"));
        TfmCreateCode d(m_boss->currentEditor(), fmSQLMain);
        d.edtLeftCode->setCode(QStringLiteral("sql.Append(\""));
        d.edtRightCode->setCode(QStringLiteral(" \");"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.size(), QSize(475, 412));
        const QString path = folder + QStringLiteral("createcode.png");
        QVERIFY(d.grab().save(path));
        QVERIFY(QFileInfo(path).size() > 0);
    }
};

// Creates the QApplication and runs the slots. The moc file has to be included after it, because a
// class with Q_OBJECT that is declared in a .cpp file has no other place for its meta-object code.
QTEST_MAIN(TestToolWindows)
#include "tst_toolwindows.moc"
