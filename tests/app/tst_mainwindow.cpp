/*
 * Drives the main window TfmSQLMain with Qt Test and checks its commands, menus, toolbars, file
 * handling, stored settings and shutdown. A typical test builds the window with createWindow, adds
 * a fake worksheet with openWorksheet, triggers commands by name and compares captions, registry
 * values, files or recorded requests. Message boxes and the program's file dialogs are answered by
 * responders that init installs, which log to m_boxes and m_fileRequests and take file names from
 * m_chosenFiles. Much state outlives a window: the product's registry key, global pointers such as
 * fmSQLMain, and the test home folder. init clears the key but cleanup does not, so a test calls
 * cleanup and then createWindow to act out a restart of the program.
 */
#include "ClippedCaptions.h"
#include "app/CommandGlyphs.h"
#include "app/ConnectMsg.h"
#include "app/FileChooser.h"
#include "app/MainCommands.h"
#include "app/NewVersion.h"
#include "app/SQLMain.h"
#include "app/SqlTabFiles.h"
#include "app/UpdateCheck.h"
#include "app/Version.h"
#include "app/WorksheetWindow.h"
#include "core/Settings.h"
#include "editor/EditorHost.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "platform/InstalledFonts.h"
#include "platform/MessageBoxes.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"
#include "querybuilder/QueryBuilder.h"
#include "saved/MyFavorite.h"
#include "saved/SQLHistory.h"
#include "worksheet/WaitMsg.h"

#include "TestHome.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QImage>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSet>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <memory>

namespace {

// One SQL tab as the worksheet will offer it: a text and its identity.
class FakeTab : public QObject, public SqlTabDocument
{
public:
    // The tab is its own QObject, so the two tabs of a worksheet are two distinct objects. The
    // save test depends on this: the file belonging to one tab must not be mixed up with that of
    // the other.
    QObject *tabObject() override { return this; }
    QsciScintilla *editor() override { return &edit; }
    // Returns the plain string, not what the editor holds. The two are independent here: the open
    // and save tests look at text, while the edit-command tests look at edit, and changing one
    // leaves the other as it was.
    QString sqlText() const override { return text; }
    void setSqlText(const QString &t) override { text = t; }
    // Only counts its calls, so a test can see that the window asked for the adjustment even when
    // nothing else changed, as after a cancelled open dialog.
    void adjustScrollBars() override { ++scrollBarAdjustments; }
    QFont editorFont() const override { return QFont(); }

    QString text;
    // Held by value and without a parent, so it lives as long as its tab, and the tab as long as
    // the worksheet that holds it in an array. A test that puts it into a widget takes it out
    // again afterwards.
    QsciScintilla edit;
    int scrollBarAdjustments = 0;
};

// Declared ahead because the host points to the worksheet while the worksheet contains the host.
// The two host methods that look inside the worksheet are therefore defined after both classes.
class FakeWorksheet;

// The worksheet as an editor window: its main editor is the current tab's.
class FakeEditorHost : public EditorHost
{
public:
    // The pointer is borrowed. The host is a member of the very worksheet it points to, so the
    // pointer holds for the host's whole life.
    explicit FakeEditorHost(FakeWorksheet *worksheet) : m_worksheet(worksheet) {}
    const EditorTraits &editorTraits() const override { return EditorTraits::forCode(WorksheetEditor); }
    QsciScintilla *mainEditor() const override;
    QWidget *hostWindow() const override;

private:
    FakeWorksheet *m_worksheet;
};

// A worksheet with SQL tabs and a session whose shut-down answer the test sets.
class FakeWorksheet : public QWidget, public WorksheetWindow
{
public:
    explicit FakeWorksheet(int tag) : m_tag(tag) {}
    EditorHost *editorHost() override { return &host; }

    int sessionTag() const override { return m_tag; }
    // A worksheet refuses to close while it executes. The shutdown test sets this flag on one of
    // two worksheets and expects the main window to stay open.
    bool mayClose() override { return !executing; }
    // Counts the calls and gives the answer the test has put into rollback. The count shows both
    // that a rollback was asked for once and that it was not asked for when closing was refused.
    ShutdownRollback rollBackForShutdown() override
    {
        ++rollbackCalls;
        return rollback;
    }
    SqlTabDocument *currentSqlTab() override { return current; }

    FakeTab tabs[2];
    // Points into this worksheet's own tabs array. A test changes tabs by assigning another
    // element's address; null stands for a worksheet without a current tab, which mainEditor
    // answers with null.
    FakeTab *current = &tabs[0];
    bool executing = false;
    ShutdownRollback rollback = ShutdownRollback::NoTransaction;
    int rollbackCalls = 0;

    // Gets this while the worksheet is still being constructed, and m_tag below is not yet set at
    // that point. That works because the host's constructor only stores the pointer; it must not
    // call into the worksheet there.
    FakeEditorHost host{this};

private:
    int m_tag;
};

// Looks up the current tab on each call instead of keeping an editor, so a test that reassigns
// current redirects the edit commands at once.
QsciScintilla *FakeEditorHost::mainEditor() const
{
    return m_worksheet->current ? m_worksheet->current->editor() : nullptr;
}

QWidget *FakeEditorHost::hostWindow() const
{
    return m_worksheet;
}

QString readValue(const QString &subKey, const QString &name)
{
    Registry reg;
    if (!reg.openKey(subKey.isEmpty() ? Registry::ProductKey : Registry::ProductKey + u'\\' + subKey, false))
        return QStringLiteral("<none>");
    return reg.valueExists(name) ? reg.readString(name) : QStringLiteral("<none>");
}

// The integer counterpart of readValue, always below a subkey. It gives no value when the key does
// not open, so a test can state that a window size was not written, rather than compare with some
// default number.
std::optional<qint32> readInteger(const QString &subKey, const QString &name)
{
    Registry reg;
    if (!reg.openKey(Registry::ProductKey + u'\\' + subKey, false))
        return std::nullopt;
    return reg.readInteger(name);
}

// Puts a setting in place as if an earlier run had stored it. Where a test checks what the window
// restores, this has to come before createWindow, since the window is examined right after its
// construction.
void writeValue(const QString &subKey, const QString &name, const QString &value)
{
    Registry reg;
    reg.openKey(subKey.isEmpty() ? Registry::ProductKey : Registry::ProductKey + u'\\' + subKey, true);
    reg.writeString(name, value);
}

// Turns a menu into a list that can be compared in one step: object names for the commands and "|"
// for each separator. Using names keeps the order checks independent of the captions, so a changed
// caption fails only the caption test.
QStringList entryNames(const QMenu *menu)
{
    QStringList names;
    for (const QAction *a : menu->actions())
        names << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    return names;
}

} // namespace

// Takes the URLs the program hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices finds this slot by the name given to setUrlHandler, here the string "open".
    // Renaming it, or moving it out of the slots section, would break that lookup at run time and
    // not at compile time.
    void open(const QUrl &url) { urls << url; }
};

// Qt Test runs each private slot as a test, calling init before it and cleanup after it, also
// around every data row. A slot whose name ends in _data only supplies the rows for the test of
// the same name, which fetches the columns by name and type.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Owns the window under test, while the global fmSQLMain merely points to it. Both must be
    // dropped together, which cleanup does.
    std::unique_ptr<TfmSQLMain> m_window;
    // The boxes the program asked for, oldest first. Tests check the size as well as the text,
    // since one box too many is a failure too.
    QList<MessageBoxes::Request> m_boxes;
    QList<FileChooser::Request> m_fileRequests;
    QStringList m_chosenFiles; // answers of the file dialogs, in order

    // Builds the window and publishes it in fmSQLMain. The global is set only after the
    // constructor has returned, so during construction it still holds its earlier value, which is
    // null after cleanup. A test that builds a second window calls cleanup first; otherwise the
    // new window would be constructed while the old one still exists.
    TfmSQLMain *createWindow()
    {
        m_window = std::make_unique<TfmSQLMain>();
        fmSQLMain = m_window.get();
        return m_window.get();
    }

    // Adds a fake worksheet the way a new connection would appear. It needs createWindow to have
    // run. The MDI subwindow becomes the worksheet's parent and deletes it, so callers use the
    // returned pointer but do not free it, and it ends with the window.
    FakeWorksheet *openWorksheet(int tag)
    {
        auto *worksheet = new FakeWorksheet(tag);
        QMdiSubWindow *sub = m_window->mdiArea()->addSubWindow(worksheet);
        // The title must be set before the entry is added, because the entry's caption is read
        // from it. With tag 2 it is "接続2  db  scott", the text windowListAndTiling expects in the
        // window list.
        sub->setWindowTitle(QStringLiteral("接続%1  db  scott").arg(tag));
        m_window->addWorksheetEntry(sub, sub->windowTitle());
        sub->show();
        m_window->mdiArea()->setActiveSubWindow(sub);
        // State 0 is the one in which a session's commands are available. Without this call the
        // commands would keep the state they had before the worksheet was opened.
        m_window->UpdateSessionMenus(0);
        return worksheet;
    }

    // A path in the test home. init does not empty this folder, so each test uses file names of
    // its own or removes what it made.
    QString file(const QString &name) const { return QDir(testHomePath()).filePath(name); }

private slots:
    // Tests close and hide their windows all the time. By default Qt asks the application to quit
    // once the last visible window is closed, which would disturb the event loops of the tests
    // that follow.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init()
    {
        // Starts every test and every data row from a first run. Without it, a toolbar hidden or a
        // menu style chosen by one test would be restored in the next. Tests that need stored
        // values write them after this, at their own start.
        Registry().deleteKey(Registry::ProductKey);
        m_boxes.clear();
        m_fileRequests.clear();
        m_chosenFiles.clear();
        // Answers Ok to every box without showing it; a real modal box would halt the run until
        // somebody clicked it. The lambda captures this, so the log goes to the members cleared
        // above.
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes << r;
            return MessageBoxes::Answer::Ok;
        });
        // Hands out the queued file names one by one. An empty queue gives an empty string, which
        // the window takes as a cancelled dialog, so tests that only want to see the request queue
        // nothing.
        FileChooser::setResponder([this](const FileChooser::Request &r) {
            m_fileRequests << r;
            return m_chosenFiles.isEmpty() ? QString() : m_chosenFiles.takeFirst();
        });
    }

    void cleanup()
    {
        // Hiding sends no close event, so the shutdown work that close() sets off, such as writing
        // the history and the settings, does not run between tests. The check is needed because
        // some tests build no window and others have already called cleanup.
        if (m_window)
            m_window->hide();
        // The window goes first and the global is cleared after it, so code that runs in the
        // destructor still finds fmSQLMain pointing to its window.
        m_window.reset();
        fmSQLMain = nullptr;
    }

    // The rows show that a hint can't be derived from its caption by one rule. "検索(&F)" loses the
    // whole mnemonic, "作成(&C)" becomes "作成" for tables but "作成(C)" for arrays, and 再実行 has a
    // sentence of its own. An empty shortcut column means that the command must have none.
    void commandsCarryCaptionHintAndShortcut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shortcut");

        QTest::newRow("execute") << "dxExecute"
                                 << "実行"
                                 << "実行"
                                 << "F8";
        QTest::newRow("undo") << "dxUndo"
                              << "元に戻す"
                              << "元に戻す"
                              << "Ctrl+Z";
        QTest::newRow("redo") << "dxRedo"
                              << "やり直し"
                              << "やり直し"
                              << "Ctrl+Shift+Z";
        QTest::newRow("search") << "dxSearch"
                                << "検索(&F)"
                                << "検索"
                                << "Ctrl+F";
        QTest::newRow("replace") << "dxReplace"
                                 << "置換"
                                 << "置換"
                                 << "Ctrl+H";
        QTest::newRow("switch result view") << "dxChangeView"
                                            << "結果タブの切り替え"
                                            << "結果タブの切り替え"
                                            << "Ctrl+W";
        QTest::newRow("format") << "dxSQLAnalysis"
                                << "SQL整形"
                                << "SQL整形"
                                << "F4";
        QTest::newRow("refresh") << "dxRefresh"
                                 << "リフレッシュ"
                                 << "リフレッシュ"
                                 << "F5";
        // The caption ends in 17 blanks that belong to it. Trimming captions when they are loaded
        // would fail this row, while the hint has no blanks.
        QTest::newRow("cut keeps its blanks")
            << "dxCut" << QString::fromUtf8("切り取り(&T)") + QString(17, u' ') << "切り取り"
            << "";
        QTest::newRow("save as") << "dxSaveAs"
                                 << "名前を付けて保存(&A)"
                                 << "名前を付けて保存(A)"
                                 << "";
        QTest::newRow("requery") << "dxReQuery"
                                 << "再実行"
                                 << "SQLを再実行します"
                                 << "";
        QTest::newRow("explain") << "dxExecPlan"
                                 << "実行計画(&P)"
                                 << "実行計画を取得"
                                 << "";
        QTest::newRow("table create") << "dxNewTable"
                                      << "作成(&C)"
                                      << "作成"
                                      << "";
        QTest::newRow("varray create") << "dxNewVArray"
                                       << "作成(&C)"
                                       << "作成(C)"
                                       << "";
        QTest::newRow("role edit") << "dxEditRole"
                                   << "編集(&E)"
                                   << "編集(E)"
                                   << "";
        QTest::newRow("table drop") << "dxDelTable"
                                    << "テーブルを削除(&D)"
                                    << "テーブルを削除"
                                    << "";
        QTest::newRow("create twin") << "dxCreateTable"
                                     << "テーブル - 作成"
                                     << "テーブル - 作成"
                                     << "";
        QTest::newRow("copy name") << "dxCopyNDbLink"
                                   << "データベースリンク名をコピー"
                                   << "データベースリンク名をコピー"
                                   << "";
        QTest::newRow("role names") << "dxSaveRoleName"
                                    << "ロール名一覧を保存する"
                                    << "ロール名一覧を保存する"
                                    << "";
        QTest::newRow("help") << "dxHelpFile"
                              << "Quarnel ヘルプ"
                              << "Quarnel ヘルプ"
                              << "";
        // The caption and hint of the state at start. setInsertMode changes both later on, which
        // statusItemsAndFontStyle checks.
        QTest::newRow("insert mode") << "dxEditorMode"
                                     << "挿入"
                                     << "クエリーエディタ入力：挿入"
                                     << "";
    }
    void commandsCarryCaptionHintAndShortcut()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, shortcut);
        TfmSQLMain *w = createWindow();
        QAction *action = w->findChild<QAction *>(name);
        // A failed check returns from the test function at once, so the lines below do not touch a
        // null action.
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->toolTip(), hint);
        // The portable form spells key names the same in every language and on every platform, so
        // "Ctrl+Shift+Z" can be compared as plain text.
        QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), shortcut);
    }

    void menusInTheirOrder()
    {
        TfmSQLMain *w = createWindow();
        QStringList captions;
        for (QAction *a : w->menuBar()->actions())
            captions << a->text();
        QCOMPARE(captions,
                 (QStringList{"ファイル(&F)", "編集(&E)", "表示(&V)", "クエリー(&Q)", "オブジェクト(&O)",
                              "セキュリティ(&S)", "ツール(&T)", "ウィンドウ(&W)", "ヘルプ(&H)"}));
        // Compared as a whole list, so a command that was added, dropped or moved and a separator
        // out of place all fail. The same holds for the two lists below, one of them a popup that
        // offers fewer entries than a full menu.
        QCOMPARE(entryNames(w->menu("dxFile")),
                 (QStringList{"dxConnect", "dxDisConnect", "|", "dxDbInfo", "|", "dxOpen", "dxSave",
                              "dxSaveAs", "|", "dxPreview", "dxPrint", "|", "dxUseFile", "|", "dxEnd"}));
        QCOMPARE(entryNames(w->menu("dxObjFunc")),
                 (QStringList{"dxNewFunc", "dxLikeFunc", "dxEditFunc", "dxRefFunc", "dxDelFunc", "|",
                              "dxCopyNFunc", "|", "dxCompileFunc", "|", "dxDebugFunc", "|",
                              "dxDependencyFunc", "dxDdlFunc"}));
        QCOMPARE(entryNames(w->popup("dxViewFPopup")),
                 (QStringList{"dxNewView", "|", "dxCompileView", "|", "dxSaveViewName", "|", "dxDdlView"}));
        // The popup and the menu for tables are separate lists: dxTeigiBlank stands in the menu
        // only. Adding a command to one must not add it to the other.
        QVERIFY(!entryNames(w->popup("dxTablePopup")).contains("dxTeigiBlank"));
        QVERIFY(entryNames(w->menu("dxObjTable")).contains("dxTeigiBlank"));
        // Toolbars are numbered from 1. Bar 5 is the format bar and bar 6 the one for the
        // connections, and the numbers are used throughout the tests below.
        QCOMPARE(w->bar(5)->windowTitle(), QStringLiteral("書式"));
        QCOMPARE(w->bar(6)->windowTitle(), QStringLiteral("接続"));
    }

    // The glyph table names commands that exist and icons that the build put into the
    // resources, each 16 x 16, with the theme's licence beside them.
    void glyphTableNamesCommandsAndIcons()
    {
        const QList<CommandGlyphs::Entry> &table = CommandGlyphs::table();
        // A lower limit and not an exact count, so glyphs can be added freely. It also keeps the
        // loop below from passing on an empty table.
        QVERIFY(table.size() > 40);
        QSet<QString> commands;
        for (const CommandGlyphs::Entry &glyph : table) {
            QVERIFY2(MainCommands::find(glyph.command), qPrintable(glyph.command));
            // A command may appear only once. The lookup comes before the insertion, so the second
            // entry of a doubled command fails here by name.
            QVERIFY2(!commands.contains(glyph.command), qPrintable(glyph.command));
            commands.insert(glyph.command);
            // QImage is null when the resource does not exist or can't be decoded, so this one
            // load checks both that the icon was built in and that it can be read.
            const QImage image(CommandGlyphs::resourcePath(glyph.icon));
            QVERIFY2(!image.isNull(), qPrintable(glyph.icon));
            QCOMPARE(image.size(), QSize(16, 16));
        }
        QVERIFY(QFile::exists(QStringLiteral(":/glyphs/COPYING-adwaita-icon-theme")));
        // Comments, blank lines and lines of another shape are no entries.
        const QList<CommandGlyphs::Entry> parsed = CommandGlyphs::parse(
            QStringLiteral("# note\n\n  dxOpen   document-open-symbolic  \ndxSave\ndxA b c\n"));
        // Of the five lines given, only the one with exactly two words counts. The comment, the
        // blank line, the single word "dxSave" and the three words "dxA b c" are passed over. The
        // blanks around and between the two words do not become part of the names.
        QCOMPARE(parsed.size(), 1);
        QCOMPARE(parsed.constFirst().command, QStringLiteral("dxOpen"));
        QCOMPARE(parsed.constFirst().icon, QStringLiteral("document-open-symbolic"));
    }

    // Every command button of the toolbars shows a glyph and no text; its caption is its
    // hint. Menu items carry the same glyph beside their caption.
    void toolbarButtonsShowGlyphsWithTheCaptionAsHint()
    {
        TfmSQLMain *w = createWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Bar 6 is left out because its actions are the entries of the open worksheets, not
        // commands with glyphs.
        for (int n = 1; n <= 5; ++n) {
            for (QAction *action : w->bar(n)->actions()) {
                const MainCommands::Command *c = MainCommands::find(action->objectName());
                // The test for a null command must come before c->kind is read; the order of the
                // conditions takes care of that. Hidden actions are skipped, as are kinds other
                // than Command and Check.
                if (action->isSeparator() || !c || !action->isVisible() ||
                    (c->kind != MainCommands::Kind::Command && c->kind != MainCommands::Kind::Check))
                    continue;
                QVERIFY2(!action->icon().isNull(), qPrintable(c->name));
                auto *button = qobject_cast<QToolButton *>(w->bar(n)->widgetForAction(action));
                QVERIFY2(button, qPrintable(c->name));
                QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
                QCOMPARE(button->toolTip(), c->hint);
            }
        }
        QVERIFY(!w->command("dxOpen")->icon().isNull());
        QVERIFY(w->menu("dxFile")->actions().contains(w->command("dxOpen")));
        // Qt draws no icons in menus while this application attribute is set, however well the
        // actions are equipped, so the attribute has to be checked as well as the icon.
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_DontShowIconsInMenus));
        // No fitting icon: none is drawn.
        QVERIFY(w->command("dxArrangeH")->icon().isNull());
    }

    // The Caps Lock pictures are drawn when first asked for: each is the key's colour with its
    // letter inside, at the size asked, and the shown picture is the unlit key's.
    void capsLockPicturesDrawTheKey_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QColor>("key");
        QTest::addColumn<QColor>("letter");
        QTest::newRow("lit") << QStringLiteral("dxCapsLock1") << QColor(0x3c, 0xb3, 0x71)
                             << QColor(Qt::white);
        QTest::newRow("unlit") << QStringLiteral("dxCapsLock2") << QColor(0xd8, 0xd8, 0xd8)
                               << QColor(Qt::darkGray);
    }
    void capsLockPicturesDrawTheKey()
    {
        QFETCH(QString, command);
        QFETCH(QColor, key);
        QFETCH(QColor, letter);
        TfmSQLMain *w = createWindow();
        const QIcon icon = w->command(command)->icon();
        QVERIFY(!icon.isNull());
        // The fixed ratio of 1.0 gives a pixmap of exactly 16 by 16 pixels even on a scaled
        // screen. The pixel positions used below depend on that size.
        const QImage image = icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(16, 16));
        // The point (2, 8) lies near the left edge at half height, outside the square from 4 to 11
        // searched for the letter below, so it must have the plain colour of the key.
        QCOMPARE(image.pixelColor(2, 8).rgb(), key.rgb());
        // The letter: some pixel of the key's middle is nearer the letter's colour than the key's.
        const auto distance = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
        };
        // Letters are drawn with soft edges, so no pixel needs to have the pure letter colour. On
        // the lit key the colours (60, 179, 113) and white are 195 + 76 + 142 = 413 apart, and a
        // pixel counts as letter once its distance to white is smaller than its distance to the
        // key.
        bool drawn = false;
        for (int y = 4; y < 12 && !drawn; ++y)
            for (int x = 4; x < 12 && !drawn; ++x)
                drawn = distance(image.pixelColor(x, y), letter) < distance(image.pixelColor(x, y), key);
        QVERIFY(drawn);
        // Copies of one QIcon share their cache key. Equal keys therefore show that the visible
        // item uses the very icon of dxCapsLock2 and not merely one that looks like it.
        QCOMPARE(w->command(QStringLiteral("dxCapsLock"))->icon().cacheKey(),
                 w->command(QStringLiteral("dxCapsLock2"))->icon().cacheKey());
    }

    // Without a worksheet the toolbar buttons of the worksheet's commands are disabled
    // as their menu items are, and look it: a disabled button draws its glyph faint,
    // less than half the ink of the same button enabled.
    void toolbarButtonsFollowTheirCommands()
    {
        TfmSQLMain *w = createWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Measures how much is drawn as the sum of opacity times darkness over all pixels. An
        // opaque black pixel adds 1, a half transparent black one 0.5, and a white or fully
        // transparent one nothing. The measure works for any glyph, so no reference pictures are
        // needed.
        const auto ink = [](const QImage &image) {
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            double sum = 0;
            for (int y = 0; y < argb.height(); ++y)
                for (int x = 0; x < argb.width(); ++x) {
                    const QColor c = argb.pixelColor(x, y);
                    sum += c.alphaF() * (1.0 - c.lightnessF());
                }
            return sum;
        };
        // Counts the buttons really examined. If the skip conditions below ever passed over
        // everything, the loop would succeed without checking anything, and the limit after it
        // catches that.
        int checked = 0;
        for (int n = 1; n <= 4; ++n) {
            for (QAction *action : w->bar(n)->actions()) {
                const MainCommands::Command *c = MainCommands::find(action->objectName());
                if (action->isSeparator() || !c || !action->isVisible() || action->icon().isNull())
                    continue;
                auto *button = qobject_cast<QToolButton *>(w->bar(n)->widgetForAction(action));
                QVERIFY2(button, qPrintable(c->name));
                QCOMPARE(button->isEnabled(), action->isEnabled());
                // No worksheet is open at this point, so a command that needs one must be off. The
                // line before only shows that button and action agree, which they would also do if
                // both were wrongly enabled.
                if (c->needsWorksheet)
                    QVERIFY2(!action->isEnabled(), qPrintable(c->name));
                const QIcon icon = action->icon();
                // Both pictures are made from the icon itself, so the comparison does not depend
                // on whether the button happens to be enabled now. The check for ink above 0 keeps
                // an empty glyph from counting as faint.
                const double normal = ink(icon.pixmap(16, QIcon::Normal).toImage());
                const double disabled = ink(icon.pixmap(16, QIcon::Disabled).toImage());
                QVERIFY2(normal > 0 && disabled < normal / 2,
                         qPrintable(QStringLiteral("%1: %2 / %3").arg(c->name).arg(disabled).arg(normal)));
                ++checked;
            }
        }
        QVERIFY(checked > 10);
        // Once a worksheet opens they are enabled with their menu items, and draw in full.
        QAction *cut = w->command("dxCut");
        auto *button = qobject_cast<QToolButton *>(w->bar(1)->widgetForAction(cut));
        QVERIFY(button && !button->isEnabled());
        // Grabs the button as painted, background included. Background ink can be in both pictures
        // and narrow the gap between them, so the limit below is 0.65 and not the half used for
        // bare icons.
        const double faint = ink(button->grab().toImage());
        openWorksheet(1);
        QVERIFY(cut->isEnabled());
        QVERIFY(button->isEnabled());
        const double shown = ink(button->grab().toImage());
        QVERIFY2(faint < shown * 0.65, qPrintable(QStringLiteral("%1 / %2").arg(faint).arg(shown)));
    }

    // The shell's small boxes show every caption whole at the default font.
    void smallDialogsShowTheirCaptionsWhole_data()
    {
        QTest::addColumn<QString>("dialog");
        // The names are only labels that the test turns into a dialog class. A name without a
        // branch of its own ends up in the last one, the wait box, so a new row needs a new branch
        // too.
        for (const char *name : {"version", "new version", "connection failed", "wait"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void smallDialogsShowTheirCaptionsWhole()
    {
        QFETCH(QString, dialog);
        TfmSQLMain *w = createWindow();
        LatestVersion = QStringLiteral("1.2.13");
        std::unique_ptr<QDialog> box;
        if (dialog == QLatin1String("version"))
            box = std::make_unique<TfmVersion>(w);
        else if (dialog == QLatin1String("new version"))
            box = std::make_unique<TfmNewVersion>(w);
        else if (dialog == QLatin1String("connection failed"))
            box = std::make_unique<TfmConnectMsg>(w);
        else
            box = std::make_unique<TfmWaitMsg>(w);
        // Captions can be measured only after the layout has given the labels their sizes, so the
        // box is shown and its exposure awaited before the check.
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // Gives the captions that do not fit; an empty list is success. On failure they are joined
        // into the message, so one run names all of them.
        const QStringList clipped = clippedCaptions(box.get());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
    }

    void creationRestoresTheWindowAndMakesTheDataFolders()
    {
        // Removes the folder so that its presence afterwards proves that creating the window made
        // it, and not an earlier test.
        QDir(Paths::dataFolder()).removeRecursively();
        {
            Registry reg;
            reg.openKey(Registry::ProductKey + "\\FormSize\\SQLMain", true);
            reg.writeInteger("fmSQLMainH", 600);
            // A stored size of 0 counts as not stored. The height of 600 is taken over, while the
            // width falls back to 732, which gives the 732 x 600 expected below.
            reg.writeInteger("fmSQLMainW", 0);
        }
        TfmSQLMain *w = createWindow();
        QCOMPARE(w->size(), QSize(732, 600));
        QVERIFY(!w->isMaximized());
        QVERIFY(QFileInfo(Paths::dataFolder() + "/Connection").isDir());
        // The menus keep the main window's font on a Japanese system and take the
        // Japanese UI font elsewhere, drawn with the installed family that stands in for it.
        if (CodePage::isNotJapaneseCodePage()) {
            QCOMPARE(w->menuBar()->font().family(), InstalledFonts::family(QStringLiteral("MS UI Gothic")));
            QCOMPARE(w->menuBar()->font().pointSize(), 9);
        }
        // Ends the first window so that the next one reads the settings anew. The registry values
        // stay, because only init deletes them.
        cleanup();

        // A size saved on a larger screen opens within this one.
        {
            Registry reg;
            reg.openKey(Registry::ProductKey + "\\FormSize\\SQLMain", true);
            reg.writeInteger("fmSQLMainH", 4000);
            reg.writeInteger("fmSQLMainW", 6000);
        }
        w = createWindow();
        const QSize screenRoom = w->screen()->availableGeometry().size();
        // Makes sure that the case really is tested: on a screen larger than 6000 x 4000 the
        // stored size would fit, and the comparison below would say nothing about limiting it.
        QVERIFY(screenRoom.width() < 6000 && screenRoom.height() < 4000);
        QCOMPARE(w->size(), screenRoom);
        cleanup();

        // The window state is stored as a word, apart from the size. The oversized width and
        // height from above are still in the registry here, and the window must come up maximized
        // all the same.
        writeValue("FormSize\\SQLMain", "fmSQLMainWState", "wsMaximized");
        QVERIFY(createWindow()->windowState().testFlag(Qt::WindowMaximized));
    }

    void withoutWorksheetOnlyConnectExitAndHelpWork()
    {
        TfmSQLMain *w = createWindow();
        // Takes the names from the command table itself, so a command added there as needing a
        // worksheet is covered without a change here.
        for (const QString &name : MainCommands::worksheetCommandNames())
            QVERIFY2(!w->command(name)->isEnabled(), qPrintable(name));
        for (const char *name :
             {"dxFile", "dxConnect", "dxEnd", "dxHelp", "dxHelpFile", "dxVersion", "dxNewVersion"})
            QVERIFY2(w->command(name)->isEnabled(), name);
        // These commands must be invisible, which is more than disabled: a greyed entry would
        // still show in the menus.
        for (const char *name : {"dxDebug", "dxDebugFunc", "dxDebugProc", "dxDebugPkg", "dxDebugPkgBody",
                                 "dxExportDmp", "dxCopyRsltAll", "dxApplyGrid1", "dxAddRec", "dxDelRec"})
            QVERIFY2(!w->command(name)->isVisible(), name);
    }

    void sessionMenusFollowTheWorksheets()
    {
        TfmSQLMain *w = createWindow();
        // The argument alone decides here, as no worksheet is open. State 0 makes the session's
        // commands available; state 1, used further down, turns off dxExecute and dxOpen.
        w->UpdateSessionMenus(0);
        for (const char *name : {"dxOpen", "dxSave", "dxDisConnect", "dxView", "dxArrangeH"})
            QVERIFY2(w->command(name)->isEnabled(), name);
        QVERIFY(w->command("dxQueryBuilder")->isEnabled());
        for (const char *name : {"dxCancel", "dxCommit", "dxRollback", "dxPrnSelRslt", "dxCopyRsltAll"})
            QVERIFY2(!w->command(name)->isEnabled(), name);
        // An empty recent-file list stays off.
        QVERIFY(!w->command("dxUseFile")->isEnabled());

        // A command whose operation another part of the program provides stays off
        // until that part wires it, and then follows the session state.
        QVERIFY(!w->command("dxExecute")->isEnabled());
        int executed = 0;
        // Installing a handler enables the command at once when the session state already allows
        // it. No further UpdateSessionMenus call is made before the check below.
        w->setCommandHandler("dxExecute", [&executed] { ++executed; });
        QVERIFY(w->command("dxExecute")->isEnabled());
        w->command("dxExecute")->trigger();
        QCOMPARE(executed, 1);
        w->UpdateSessionMenus(1);
        QVERIFY(!w->command("dxExecute")->isEnabled());
        QVERIFY(!w->command("dxOpen")->isEnabled());
        // dxNewTable has no handler in this test, so asking to enable it has no effect. A command
        // needs both: a handler and a state that allows it.
        w->setCommandEnabled("dxNewTable", true);
        QVERIFY(!w->command("dxNewTable")->isEnabled());
    }

    void toolbarVisibilityIsWrittenAndRestored()
    {
        TfmSQLMain *w = createWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->UpdateSessionMenus(0);
        // Showing the window writes nothing.
        QCOMPARE(readValue(QString(), "StandardBar"), QStringLiteral("<none>"));

        w->command("dxQueryBar")->trigger();
        // isHidden tells whether the bar itself was hidden and does not depend on its window being
        // shown. The second half of this test relies on that, since the window built there is not
        // shown.
        QVERIFY(w->bar(3)->isHidden());
        // One change writes the whole group: QueryBar as False and also StandardBar as True,
        // although only the query bar was touched. SessionBar is not part of that group and stays
        // unwritten.
        QCOMPARE(readValue(QString(), "QueryBar"), QStringLiteral("False"));
        QCOMPARE(readValue(QString(), "StandardBar"), QStringLiteral("True"));
        QCOMPARE(readValue(QString(), "SessionBar"), QStringLiteral("<none>"));

        // With bars 1 to 4 hidden the format and session bars move up a row.
        QVERIFY(w->toolBarBreak(w->bar(5)));
        // The query bar is hidden already, so these three make bars 1 to 4 all hidden. Only then
        // does the break before bar 5 go away, and showing one of them again, the object bar,
        // brings it back.
        for (const char *name : {"dxStandardBar", "dxObjectBar", "dxSQLToolBar"})
            w->command(name)->trigger();
        QVERIFY(!w->toolBarBreak(w->bar(5)));
        w->command("dxObjectBar")->trigger();
        QVERIFY(w->toolBarBreak(w->bar(5)));

        // A bar hidden by other means releases its check item and is written too.
        w->bar(5)->hide();
        QVERIFY(!w->command("dxFormatBar")->isChecked());
        QCOMPARE(readValue(QString(), "FormatBar"), QStringLiteral("False"));

        // The session bar is written on its own.
        w->command("dxSessionBar")->trigger();
        QCOMPARE(readValue(QString(), "SessionBar"), QStringLiteral("False"));
        QVERIFY(w->bar(6)->isHidden());

        // A restart with the same registry. The object bar was hidden and shown again above, so it
        // must come back visible, while the query and session bars stay hidden along with their
        // check items.
        cleanup();
        TfmSQLMain *again = createWindow();
        QVERIFY(again->bar(3)->isHidden());
        QVERIFY(!again->command("dxQueryBar")->isChecked());
        QVERIFY(!again->bar(2)->isHidden());
        QVERIFY(again->command("dxObjectBar")->isChecked());
        QVERIFY(again->bar(6)->isHidden());
        QVERIFY(!again->command("dxSessionBar")->isChecked());
    }

    void sessionBarWord_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("shown");
        // The stored word is compared exactly, capital letter included. Only "False" hides the
        // bar; "false" and "True" both leave it shown.
        QTest::newRow("False hides") << "False" << false;
        QTest::newRow("false in lower case does not") << "false" << true;
        QTest::newRow("True") << "True" << true;
    }
    void sessionBarWord()
    {
        QFETCH(QString, stored);
        QFETCH(bool, shown);
        writeValue(QString(), "SessionBar", stored);
        TfmSQLMain *w = createWindow();
        QCOMPARE(!w->bar(6)->isHidden(), shown);
        QCOMPARE(w->command("dxSessionBar")->isChecked(), shown);
    }

    void menuStyleIsWrittenAndRestored()
    {
        TfmSQLMain *w = createWindow();
        QVERIFY(w->command("dxMenuStyle3")->isChecked()); // the default look
        // The style must also reach a window that is already open, so a history window is made and
        // published in its global before the command is triggered.
        auto history = std::make_unique<TfmSQLHistory>();
        fmSQLHistory = history.get();
        w->UpdateSessionMenus(0);
        w->command("dxMenuStyle2")->trigger();
        // The global is cleared as soon as the command has run. The window belongs to the local
        // pointer and ends with this test, so the global would otherwise dangle, above all if a
        // check below returned early.
        fmSQLHistory = nullptr;
        QCOMPARE(readValue(QString(), "MenuStyle"), QStringLiteral("2"));
        QCOMPARE(w->menuBar()->styleSheet(), MenuStyle::styleSheet(MenuStyle::Flat));
        // The long-lived windows take the look at once.
        const QList<QMenuBar *> bars = history->findChildren<QMenuBar *>();
        QVERIFY(!bars.isEmpty());
        QCOMPARE(bars.constFirst()->styleSheet(), MenuStyle::styleSheet(MenuStyle::Flat));

        cleanup();
        TfmSQLMain *again = createWindow();
        QVERIFY(again->command("dxMenuStyle2")->isChecked());
        QVERIFY(!again->command("dxMenuStyle3")->isChecked());
        QCOMPARE(again->menuStyle(), MenuStyle::Flat);
    }

    void menusOpenWithTheLookChosenLast()
    {
        TfmSQLMain *w = createWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QMenu *file = w->menu("dxFile");
        QMenu *edit = w->menu("dxEdit");
        // The size without any look applied, kept to show later that the look's padding has
        // changed the measurement.
        const QSize plainSize = edit->sizeHint();
        w->UpdateSessionMenus(0);
        // Two looks are chosen one after the other before any menu has been opened. The later one
        // must win, so the menu opens with Xp and not with Flat.
        w->command("dxMenuStyle2")->trigger();
        w->command("dxMenuStyle5")->trigger();
        QCOMPARE(w->menuBar()->styleSheet(), MenuStyle::styleSheet(MenuStyle::Xp));

        // popup returns at once and the menu appears through the event loop, hence the waiting
        // check after it. Its size is then compared with its size hint, which would differ had the
        // look been applied after the menu was measured.
        file->popup(w->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(file->isVisible());
        QCOMPARE(file->styleSheet(), MenuStyle::styleSheet(MenuStyle::Xp));
        QCOMPARE(file->size(), file->sizeHint());
        file->hide();
        // A menu that was opened takes a later look at once.
        w->command("dxMenuStyle2")->trigger();
        QCOMPARE(file->styleSheet(), MenuStyle::styleSheet(MenuStyle::Flat));

        // The items are measured with the look's padding.
        edit->popup(w->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(edit->isVisible());
        QCOMPARE(edit->styleSheet(), MenuStyle::styleSheet(MenuStyle::Flat));
        // Guards the comparison on the next line: if the look had not changed the hint at all,
        // equal sizes would not show that the menu was measured with it.
        QVERIFY(edit->sizeHint() != plainSize);
        QCOMPARE(edit->size(), edit->sizeHint());
        edit->hide();
    }

    void recentFileListShowsNamesInSlotOrder()
    {
        // The slots File1 and File3 are filled and File2 is left out. The menu numbers what it
        // shows without a gap, so File3 becomes entry 2. The ampersand in c&d.sql is doubled,
        // since a single one would be taken as a mnemonic mark.
        writeValue("RecentFile", "File1", "/data/one/a.sql");
        writeValue("RecentFile", "File3", "/data/two/c&d.sql");
        TfmSQLMain *w = createWindow();
        QStringList texts;
        for (QAction *a : w->menu("dxUseFile")->actions())
            texts << a->text();
        QCOMPARE(texts, (QStringList{"&1 a.sql", "&2 c&&d.sql"}));
        w->UpdateSessionMenus(0);
        QVERIFY(w->command("dxUseFile")->isEnabled());

        Registry().deleteKey(Registry::ProductKey + "\\RecentFile");
        // The menu does not watch the registry and must be told to read it again. With no entries
        // left it shows one disabled placeholder, and the submenu itself turns off.
        w->rebuildRecentFileList();
        const QList<QAction *> placeholder = w->menu("dxUseFile")->actions();
        QCOMPARE(placeholder.size(), 1);
        QCOMPARE(placeholder.constFirst()->text(), QStringLiteral("（最近使用したファイル）"));
        QVERIFY(!placeholder.constFirst()->isEnabled());
        QVERIFY(!w->command("dxUseFile")->isEnabled());
    }

    void openAndRecentEntries()
    {
        TfmSQLMain *w = createWindow();
        FakeWorksheet *worksheet = openWorksheet(1);
        const QString a = file("open-a.sql"), gone = file("gone.sql");
        QVERIFY(TextFile::writeCp932(a, "select 1\r\nfrom dual"));
        QVERIFY(TextFile::writeCp932(gone, "select 2 from dual"));

        // The queue makes the first open command load gone.sql and the second open-a.sql. The
        // recent list puts the latest first, so the expected order is the reverse of the queue.
        m_chosenFiles << gone << a;
        w->command("dxOpen")->trigger();
        w->command("dxOpen")->trigger();
        // The file was written with a carriage return and line feed, but the tab receives a single
        // line feed. Saving turns it back, as saveWritesTheCurrentTabsOwnFile checks.
        QCOMPARE(worksheet->tabs[0].text, QStringLiteral("select 1\nfrom dual"));
        QCOMPARE(m_fileRequests.constLast().title, QStringLiteral("SQL ファイルを開く"));
        QCOMPARE(readRecentFiles().mid(0, 2), (QStringList{a, gone}));

        // A cancelled dialog changes nothing but still adjusts the scroll bars.
        const int adjustments = worksheet->tabs[0].scrollBarAdjustments;
        // Both queued names are used up, so the responder returns an empty string and the dialog
        // counts as cancelled.
        w->command("dxOpen")->trigger();
        QCOMPARE(worksheet->tabs[0].scrollBarAdjustments, adjustments + 1);
        QCOMPARE(readRecentFiles().mid(0, 2), (QStringList{a, gone}));

        // An entry whose file was deleted is removed with a warning; the editor keeps its text.
        QFile::remove(gone);
        // Entry 1, counted from 0, is gone.sql, since open-a.sql was opened after it.
        w->menu("dxUseFile")->actions().at(1)->trigger();
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.constFirst().text, QStringLiteral("指定されたファイルは存在しません。"));
        QCOMPARE(readRecentFiles().constFirst(), a);
        // The list has fixed slots: removing an entry leaves an empty string in its place here and
        // does not make the list too short to index.
        QCOMPARE(readRecentFiles().at(1), QString());
        QCOMPARE(worksheet->tabs[0].text, QStringLiteral("select 1\nfrom dual"));
    }

    // Opening an SQL file reads it as UTF-8 or CP932, whichever the whole file is; a file
    // valid in neither is refused with its line, and the editor and the recent list keep
    // what they had: a guessed text would be saved back garbled.
    void openReadsOneCodePageOrRefuses()
    {
        TfmSQLMain *w = createWindow();
        FakeWorksheet *worksheet = openWorksheet(1);
        const QString sjis = file("sjis.sql"), utf8 = file("utf8.sql"), stray = file("stray.sql");
        // Writes the bytes as given, without any text conversion, so that the test and not a
        // helper decides the encoding of each file. It reports failure when the file does not open
        // or not everything was written.
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
        };
        // The word 日本語 in UTF-8, three bytes for each character. The next line writes the same
        // word in CP932 with two bytes for each, so both files must give the same text in the
        // editor.
        const QByteArray nihongo = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
        QVERIFY(write(sjis, "select '\x93\xfa\x96\x7b\x8c\xea' from dual\r\n"));
        QVERIFY(write(utf8, "select '" + nihongo + "' from dual\n"));
        QVERIFY(write(stray, "create table jt (v varchar2(20));\ninsert into jt values ('" + nihongo +
                                 "');\n-- caf\xe9 au lait\n"));

        m_chosenFiles << sjis;
        w->command("dxOpen")->trigger();
        QCOMPARE(worksheet->tabs[0].text, QString::fromUtf8("select '日本語' from dual\n"));
        m_chosenFiles << utf8;
        w->command("dxOpen")->trigger();
        QCOMPARE(worksheet->tabs[0].text, QString::fromUtf8("select '日本語' from dual\n"));
        QVERIFY(m_boxes.isEmpty());

        m_chosenFiles << stray;
        w->command("dxOpen")->trigger();
        QCOMPARE(m_boxes.size(), 1);
        const QString message = m_boxes.constFirst().text;
        QVERIFY2(message.contains(QStringLiteral("3 行目")) && message.contains(QStringLiteral("0xE9")) &&
                     message.contains(QStringLiteral("stray.sql")),
                 qPrintable(message));
        QCOMPARE(worksheet->tabs[0].text, QString::fromUtf8("select '日本語' from dual\n"));
        // The refused file must not enter the recent list. The two good files stand there with the
        // later one first.
        QCOMPARE(readRecentFiles().mid(0, 2), (QStringList{utf8, sjis}));
    }

    // A dialog whose caller names no folder starts in the folder last used by that
    // dialog in this run, else the documents folder, else home.
    void startFolderRule_data()
    {
        QTest::addColumn<bool>("lastExists");
        QTest::addColumn<bool>("documentsExist");
        QTest::addColumn<QString>("expected");
        // Each row says which folders exist and which one must be chosen. The last row shows that
        // an existing last folder wins even when there is no documents folder.
        QTest::newRow("last") << true << true << "last";
        QTest::newRow("last gone") << false << true << "documents";
        QTest::newRow("no documents") << false << false << "home";
        QTest::newRow("last without documents") << true << false << "last";
    }

    void startFolderRule()
    {
        QFETCH(bool, lastExists);
        QFETCH(bool, documentsExist);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QString last = root.filePath(QStringLiteral("last"));
        const QString documents = root.filePath(QStringLiteral("documents"));
        // This folder is not created in any row, and still it is expected as the result when the
        // others do not exist. The last choice is returned without a check, so the caller gets a
        // path in any case.
        const QString home = root.filePath(QStringLiteral("home"));
        if (lastExists)
            QVERIFY(QDir().mkpath(last));
        if (documentsExist)
            QVERIFY(QDir().mkpath(documents));
        QCOMPARE(FileChooser::firstExistingFolder(last, documents, home), root.filePath(expected));
        // The state before any dialog has been used: an empty last folder is passed over and the
        // choice starts with the documents folder.
        QCOMPARE(FileChooser::firstExistingFolder(QString(), documents, home),
                 documentsExist ? documents : home);
    }

    // The open dialog starts where the user's files are, then where the user last
    // chose a file; the save-as dialog keeps its own folder; the real dialog shows the
    // folder it was given, never the process's working folder.
    void fileDialogsStartInTheUsersFolders()
    {
        // The remembered folders belong to the process and not to the window, so a file opened by
        // an earlier test would change the first answer here. They are forgotten again at the end
        // for the same reason.
        FileChooser::forgetFolders();
        TfmSQLMain *w = createWindow();
        openWorksheet(1);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Follows the same rule as the program, because whether a documents folder exists depends
        // on the machine that runs the tests.
        const QString expected = QFileInfo(documents).isDir() ? documents : QDir::homePath();
        w->command("dxOpen")->trigger();
        QCOMPARE(m_fileRequests.size(), 1);
        QCOMPARE(m_fileRequests.constLast().folder, expected);
        // A real dialog, set up from the recorded request but not shown. Both paths are made
        // canonical before the comparison, so a symbolic link on the way does not matter.
        QFileDialog dialog;
        FileChooser::configure(dialog, m_fileRequests.constLast());
        QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(expected).canonicalPath());

        const QString chosenFolder = file(QStringLiteral("scripts"));
        QVERIFY(QDir().mkpath(chosenFolder));
        const QString chosen = chosenFolder + QStringLiteral("/a.sql");
        QFile script(chosen);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("select 1 from dual");
        script.close();
        // The first of the two commands below opens the chosen file; the second finds the queue
        // empty and is cancelled. It is there only so that its request shows the folder remembered
        // from the first.
        m_chosenFiles << chosen;
        w->command("dxOpen")->trigger();
        w->command("dxOpen")->trigger();
        QCOMPARE(m_fileRequests.size(), 3);
        QCOMPARE(m_fileRequests.constLast().folder, chosenFolder);

        // Another dialog keeps its own memory; a named folder stays as named.
        w->command("dxSaveAs")->trigger();
        QCOMPARE(m_fileRequests.constLast().folder, Paths::dataFolder() + QStringLiteral("/SQLList"));
        FileChooser::forgetFolders();
    }

    // The dialog's size, type and date columns read as on a Japanese desktop, whatever the
    // environment's locale: whole kilobytes, a folder's type in Japanese, year/month/day.
    void fileDialogColumnsAreJapanese_data()
    {
        // Sizes are rounded up to whole kilobytes: 1 byte gives 1 KB and 1025 bytes give 2 KB,
        // while 0 stays 0. For 1500000 bytes the division by 1024 gives about 1464.8, shown as
        // 1,465 KB with a separator.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("size");
        QTest::newRow("empty") << qint64(0) << QStringLiteral("0 KB");
        QTest::newRow("one byte") << qint64(1) << QStringLiteral("1 KB");
        QTest::newRow("one kilobyte") << qint64(1024) << QStringLiteral("1 KB");
        QTest::newRow("a byte more") << qint64(1025) << QStringLiteral("2 KB");
        QTest::newRow("grouped") << qint64(1500000) << QStringLiteral("1,465 KB");
    }

    void fileDialogColumnsAreJapanese()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, size);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        const QString path = folder.filePath(QStringLiteral("a.sql"));
        QFile script(path);
        QVERIFY(script.open(QIODevice::WriteOnly));
        QVERIFY(script.write(QByteArray(int(bytes), 'x')) == bytes);
        // The buffer is flushed before the time is set. Otherwise the data would reach the disk
        // when the file is closed and move the modification time to the present. The file must
        // still be open for setFileTime.
        QVERIFY(script.flush());
        const QDateTime stamp(QDate(2026, 3, 4), QTime(5, 6));
        QVERIFY(script.setFileTime(stamp, QFileDevice::FileModificationTime));
        script.close();

        FileChooser::Request request;
        request.title = QStringLiteral("開く");
        request.filter = QStringLiteral("SQL ファイル (*.sql)|*.sql|すべてのファイル (*.*)|*.*");
        request.folder = folder.path();
        // Filter numbers count from 1, so this selects the entry for all files.
        request.filterIndex = 2;
        QFileDialog dialog;
        FileChooser::configure(dialog, request);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Finds the view by the object name it has inside Qt's own dialog. A native dialog would
        // have no such child, so this also shows that Qt's own is in use.
        auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        QAbstractItemModel *shown = view->model();
        // Looks a row up by its shown name, as the order depends on the sorting. It gives -1 while
        // the name is not listed yet, which the waiting check below uses.
        const auto row = [&](const QString &name) {
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < shown->rowCount(root); ++r)
                if (shown->index(r, 0, root).data().toString() == name)
                    return r;
            return -1;
        };
        // The dialog's model reads the folder in the background, so the rows appear some time
        // after the window does. The row numbers are taken only when both entries are present.
        QTRY_VERIFY_WITH_TIMEOUT(row(QStringLiteral("a.sql")) >= 0 && row(QStringLiteral("sub")) >= 0, 20000);
        const QModelIndex root = view->rootIndex();
        const int file = row(QStringLiteral("a.sql"));
        const int sub = row(QStringLiteral("sub"));
        // Columns are 0 for the name, 1 for the size, 2 for the type and 3 for the date. The size
        // is waited for as well, since the details may arrive after the name. A folder leaves its
        // size column empty.
        QTRY_COMPARE_WITH_TIMEOUT(shown->index(file, 1, root).data().toString(), size, 20000);
        QCOMPARE(shown->index(file, 3, root).data().toString(), QStringLiteral("2026/03/04 05:06"));
        QCOMPARE(shown->index(sub, 1, root).data().toString(), QString());
        QCOMPARE(shown->index(sub, 2, root).data().toString(), QStringLiteral("ファイル フォルダー"));
        // The file the user picks in the view is the one the dialog names.
        view->setCurrentIndex(shown->index(file, 0, root));
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(dialog.selectedFiles().value(0)).canonicalFilePath(),
                                  QFileInfo(path).canonicalFilePath(), 10000);
    }

    // The dialogs show the filter texts as written, and "すべてのファイル (*.*)" lists
    // every file, also one without an extension.
    void openAndSaveFiltersShowTheirTexts()
    {
        TfmSQLMain *w = createWindow();
        openWorksheet(1);
        w->command("dxOpen")->trigger();
        w->command("dxSaveAs")->trigger();
        QCOMPARE(m_fileRequests.size(), 2);
        for (const FileChooser::Request &request : std::as_const(m_fileRequests)) {
            QFileDialog dialog;
            FileChooser::configure(dialog, request);
            auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            QVERIFY(combo);
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i)
                shown << combo->itemText(i);
            // The drop-down must show each text as the caller wrote it, without the patterns that
            // stand after the bars in the filter string.
            QCOMPARE(shown, (QStringList{QStringLiteral("SQL ファイル (*.sql)"),
                                         QStringLiteral("すべてのファイル (*.*)")}));
            // Underneath, the entry carries one more group, (*), which Qt takes as the pattern.
            // With *.* as the pattern, a file without a dot in its name would not be listed.
            QCOMPARE(dialog.nameFilters().constLast(), QStringLiteral("すべてのファイル (*.*) (*)"));
        }
    }

    // The file type the user picks in a save dialog is told to its caller, which keeps it for the
    // next time (the result export), and its change renames the proposed file.
    void saveDialogReportsThePickedFileType()
    {
        FileChooser::Request request;
        request.save = true;
        request.title = QStringLiteral("実行結果を出力");
        request.filter = QStringLiteral(
            "Excel ブック （*.xlsx）|*.xlsx|テキスト （タブ区切り）|*.txt|CSV （カンマ区切り）|*.csv");
        request.filterIndex = 1;
        request.fileName = QStringLiteral("20261217.xlsx");
        QList<int> changes;
        // Records each number the dialog reports, so the check below sees how often the callback
        // ran and not only its last value.
        request.filterChanged = [&changes](int index, const QString &) {
            changes << index;
            return QString();
        };
        QFileDialog dialog;
        FileChooser::configure(dialog, request);
        QCOMPARE(FileChooser::selectedFilterIndex(dialog, request), 1);
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(combo);
        // As a pick in the drop-down does.
        combo->setCurrentIndex(2);
        // Setting the index from code does not emit the signals of a user's pick, so both are
        // emitted by hand. Index 2 of the drop-down counts from 0 and is filter 3 for the caller.
        // The list of changes must hold a single 3, although two signals arrive.
        emit combo->activated(2);
        emit combo->textActivated(combo->itemText(2));
        QCOMPARE(FileChooser::selectedFilterIndex(dialog, request), 3);
        QCOMPARE(changes, QList<int>{3});
        // Opened again with that type, it shows it.
        request.filterIndex = 3;
        QFileDialog again;
        FileChooser::configure(again, request);
        QCOMPARE(FileChooser::selectedFilterIndex(again, request), 3);
    }

    void saveWritesTheCurrentTabsOwnFile()
    {
        TfmSQLMain *w = createWindow();
        FakeWorksheet *worksheet = openWorksheet(1);
        const QString a = file("tab-a.sql"), b = file("tab-b.sql");
        QVERIFY(TextFile::writeCp932(a, "select 'a' from dual"));
        QVERIFY(TextFile::writeCp932(b, "select 'b' from dual"));

        m_chosenFiles << a;
        w->command("dxOpen")->trigger();
        // Switches to the second tab, so each of the two files is opened in a tab of its own.
        worksheet->current = &worksheet->tabs[1];
        m_chosenFiles << b;
        w->command("dxOpen")->trigger();

        // Save in the first tab writes the first tab's file, even though b.sql was opened last.
        worksheet->current = &worksheet->tabs[0];
        worksheet->tabs[0].text = QStringLiteral("select 'a2'\nfrom dual");
        // Remembers how many dialogs have been asked for so far. A Save into a known file must
        // leave the number alone, and the first Save of a new tab raises it by one.
        const int requests = int(m_fileRequests.size());
        w->command("dxSave")->trigger();
        QCOMPARE(m_fileRequests.size(), requests);
        // Line feeds in the tab are written as carriage return and line feed. The other file is
        // compared too, to show that nothing was written to the file opened last.
        QCOMPARE(TextFile::readCp932(a), std::optional<QString>("select 'a2'\r\nfrom dual"));
        QCOMPARE(TextFile::readCp932(b), std::optional<QString>("select 'b' from dual"));

        // A tab without a file saves as a new file, in the SQLList folder by default.
        auto *second = openWorksheet(2);
        second->tabs[0].text = QStringLiteral("select 'new' from dual");
        const QString created = file("created.sql");
        m_chosenFiles << created;
        w->command("dxSave")->trigger();
        // With no file of its own the tab's Save turns into a save-as. The folder it proposes must
        // already exist at that moment, which is checked below.
        QCOMPARE(m_fileRequests.constLast().save, true);
        QCOMPARE(m_fileRequests.constLast().title, QStringLiteral("名前を付けて保存"));
        QCOMPARE(m_fileRequests.constLast().folder, Paths::dataFolder() + "/SQLList");
        QVERIFY(QFileInfo(m_fileRequests.constLast().folder).isDir());
        QCOMPARE(TextFile::readCp932(created), std::optional<QString>("select 'new' from dual"));
        QCOMPARE(readRecentFiles().constFirst(), created);

        // Once saved, the tab's Save overwrites its own file without asking.
        second->tabs[0].text = QStringLiteral("select 'newer' from dual");
        w->command("dxSave")->trigger();
        QCOMPARE(m_fileRequests.size(), requests + 1);
        QCOMPARE(TextFile::readCp932(created), std::optional<QString>("select 'newer' from dual"));

        // A write that fails says so and keeps the old file.
        second->tabs[0].text = QString::fromUtf8("select '😀' from dual");
        // The emoji has no code in CP932, so the text can't be written in the file's code page.
        // The file must still hold the text of the save before, so the failure may not leave it
        // cut short or empty.
        w->command("dxSave")->trigger();
        QVERIFY(!m_boxes.isEmpty());
        QVERIFY(m_boxes.constLast().text.startsWith(QStringLiteral("上書き保存に失敗しました。\n")));
        QCOMPARE(TextFile::readCp932(created), std::optional<QString>("select 'newer' from dual"));
    }

    void helpFile()
    {
        TfmSQLMain *w = createWindow();
        const QString path = TfmSQLMain::helpFilePath();
        // Makes sure that no help file is there for the first half. The second half creates an
        // empty one, which is enough because only its path is handed on.
        QFile::remove(path);
        w->command("dxHelpFile")->trigger();
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.constFirst().icon, MessageBoxes::Icon::Warning);
        QCOMPARE(m_boxes.constFirst().text, QStringLiteral("ヘルプファイルが存在しません。"));

        // Present, it goes to the desktop's viewer.
        QFile help(path);
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        UrlCatcher catcher;
        // Redirects all file URLs to the catcher, so no real viewer starts. The handler is taken
        // off right after the command, before any check can return early, because the catcher is a
        // local object.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        w->command("dxHelpFile")->trigger();
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(catcher.urls, (QList<QUrl>{QUrl::fromLocalFile(path)}));
        // Still the one box from the first half: a help file that was handed over brings no
        // message.
        QCOMPARE(m_boxes.size(), 1);
        QFile::remove(path);
    }

    // The file is there but the desktop does not open it: the box says where the file is, and
    // whether the desktop has the program that opens files at all.
    void helpFileNotOpened_data()
    {
        QTest::addColumn<bool>("openerInstalled");
        QTest::addColumn<QString>("box");
        QTest::newRow("opener there") << true << QStringLiteral("ヘルプファイル「%1」を開けませんでした。");
        QTest::newRow("no opener") << false
                                   << QStringLiteral(
                                          "ヘルプファイル「%1」を開くプログラムが見つかりませんでした。");
    }
    void helpFileNotOpened()
    {
        QFETCH(bool, openerInstalled);
        QFETCH(QString, box);
        TfmSQLMain *w = createWindow();
        const QString path = TfmSQLMain::helpFilePath();
        QFile help(path);
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        // The programs on the search path are all the desktop has: an opener, or nothing.
        QTemporaryDir programs;
        QVERIFY(programs.isValid());
        if (openerInstalled) {
            QFile opener(programs.filePath(QStringLiteral("xdg-open")));
            QVERIFY(opener.open(QIODevice::WriteOnly));
            opener.write("#!/bin/sh\nexit 3\n");
            opener.close();
            QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        // The search path holds for the whole process. It is put back before the first comparison
        // below, because a failed comparison returns at once and would leave the following tests
        // with the replaced path.
        const QByteArray searchPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(programs.path()));
        // Returning false says that the desktop did not open the URL, which leads to the message
        // under test. The empty function set afterwards takes the recorder off again.
        Desktop::setOpenUrlRecorder([](const QUrl &) { return false; });
        w->command("dxHelpFile")->trigger();
        Desktop::setOpenUrlRecorder({});
        qputenv("PATH", searchPath);
        QFile::remove(path);
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.constLast().icon, MessageBoxes::Icon::Warning);
        QCOMPARE(m_boxes.constLast().text, box.arg(QDir::toNativeSeparators(path)));
    }

    // History and favourites open over the middle of the main window the first time,
    // and where the user left them after that.
    void historyAndFavouritesOpenCentred_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("history") << "dxExecHistory";
        QTest::newRow("favourites") << "dxMyFavorite";
    }

    void historyAndFavouritesOpenCentred()
    {
        QFETCH(QString, command);
        TfmSQLMain *w = createWindow();
        auto history = std::make_unique<TfmSQLHistory>();
        auto favourites = std::make_unique<TfmMyFavorite>();
        // The commands reach these windows through the globals, so both are published even though
        // each row opens only one. They are cleared at the end, before the local pointers delete
        // the windows.
        fmSQLHistory = history.get();
        fmMyFavorite = favourites.get();
        QWidget *window =
            command == u"dxExecHistory" ? static_cast<QWidget *>(history.get()) : favourites.get();
        // Inside the offscreen screen (800 x 600), so that no clamping moves the window.
        w->setGeometry(100, 80, 600, 450);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        openWorksheet(1);
        QVERIFY(w->command(command)->isEnabled());
        w->command(command)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Compares the middle points of both frames. The tolerance of 4 pixels, counted over both
        // directions together, leaves room for rounding and frame sizes.
        const QPoint offset = window->frameGeometry().center() - w->frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));

        window->hide();
        // Stands for a user who moved the window. The next opening must leave it at exactly that
        // place and not centre it again.
        window->move(10, 10);
        w->command(command)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->pos(), QPoint(10, 10));
        window->hide();
        fmSQLHistory = nullptr;
        fmMyFavorite = nullptr;
    }

    // At their own default sizes (history 528 x 513, favourites 684 x 513) the tool bars of both
    // windows show every command as a button of its own, in glyphs as the main window's, none
    // folded away behind the bar's extension.
    void historyAndFavouritesToolBarsFit_data() { historyAndFavouritesOpenCentred_data(); }
    void historyAndFavouritesToolBarsFit()
    {
        QFETCH(QString, command);
        TfmSQLMain *w = createWindow();
        QVERIFY(w);
        std::unique_ptr<QMainWindow> window;
        if (command == u"dxExecHistory")
            window = std::make_unique<TfmSQLHistory>();
        else
            window = std::make_unique<TfmMyFavorite>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QList<QToolBar *> bars = window->findChildren<QToolBar *>();
        QVERIFY(!bars.isEmpty());
        for (QToolBar *bar : bars) {
            // When a toolbar is too narrow, Qt hides the buttons that do not fit and offers them
            // behind its extension. An invisible button therefore means that the bar does not fit
            // at this window size.
            for (QAction *a : bar->actions()) {
                if (a->isSeparator())
                    continue;
                QWidget *button = bar->widgetForAction(a);
                QVERIFY2(button && button->isVisible(), qPrintable(a->objectName()));
                QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
            }
        }
    }

    // A long-lived window opens whole inside the screen's free area, its frame included, even
    // where its own size is larger (the query builder's 787 x 743 on a 768-pixel-high screen; the
    // offscreen screen is 800 pixels high); a window that fits keeps its size.
    void longLivedWindowsOpenInsideTheScreen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QSize>("size");
        QTest::newRow("query builder, taller than the screen") << "dxQueryBuilder" << QSize(787, 900);
        QTest::newRow("query builder, small") << "dxQueryBuilder" << QSize(500, 400);
        QTest::newRow("history, kept from a larger screen") << "dxExecHistory" << QSize(1600, 1200);
    }

    void longLivedWindowsOpenInsideTheScreen()
    {
        QFETCH(QString, command);
        QFETCH(QSize, size);
        TfmSQLMain *w = createWindow();
        auto history = std::make_unique<TfmSQLHistory>();
        auto builder = std::make_unique<TfmQueryBuilder>();
        fmSQLHistory = history.get();
        fmQueryBuilder = builder.get();
        // Clears the globals on every way out, also when a check fails and returns early. It is
        // declared after the two pointers and so runs before they delete the windows.
        const auto forget = qScopeGuard([] {
            fmSQLHistory = nullptr;
            fmQueryBuilder = nullptr;
        });
        QWidget *window =
            command == u"dxQueryBuilder" ? static_cast<QWidget *>(builder.get()) : history.get();
        // The size is set before the window is first shown, as if it had been kept from another
        // screen; fitting it in is then up to the command.
        window->resize(size);
        w->setGeometry(100, 80, 600, 450);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        openWorksheet(1);
        w->command(command)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect free = w->screen()->availableGeometry();
        QVERIFY2(window->frameGeometry().width() <= free.width() &&
                     window->frameGeometry().height() <= free.height(),
                 qPrintable(QStringLiteral("%1 x %2 in %3 x %4")
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(free.width())
                                .arg(free.height())));
        // The 40 pixels leave room for the window's frame. The 500 x 400 window must keep its
        // size. One that is too tall must shrink, but only as far as needed: with a free height of
        // 800 it has to end up at least 760 high, so shrinking to some small default fails.
        if (size.width() < free.width() && size.height() < free.height() - 40)
            QCOMPARE(window->size(), size);
        else
            QVERIFY(window->height() >= free.height() - 40);
        window->hide();
    }

    // The help ships beside the built program: a Japanese HTML page on connecting to the
    // embedded database, the worksheet's keys and what the program does not do.
    void helpShipsBesideTheProgram()
    {
        // The variable names the folder of the built program. Without it the test can't know where
        // to look and skips instead of failing.
        const QString folder = qEnvironmentVariable("QUARNEL_PROGRAM_DIR");
        if (folder.isEmpty())
            QSKIP("QUARNEL_PROGRAM_DIR is not set (run through ctest)");
        QCOMPARE(QFileInfo(TfmSQLMain::helpFilePath()).fileName(), QStringLiteral("Quarnel.html"));
        // Only the file name is taken from helpFilePath. The folder comes from the variable,
        // because the path itself belongs to the running test and not to the built program.
        QFile help(QDir(folder).filePath(QFileInfo(TfmSQLMain::helpFilePath()).fileName()));
        QVERIFY2(help.open(QIODevice::ReadOnly), qPrintable(help.fileName()));
        const QString text = QString::fromUtf8(help.readAll());
        QVERIFY(text.contains(QStringLiteral("<html lang=\"ja\">")));
        for (const QString &topic :
             {QStringLiteral("embedded"), QStringLiteral("SID"),
              QStringLiteral("最初の接続でデータベースが作成されます"), QStringLiteral("F8"),
              QStringLiteral("Esc"), QStringLiteral("Quarnel がしないこと"),
              QStringLiteral("実際の Oracle サーバーには接続しません")})
            QVERIFY2(text.contains(topic), qPrintable(topic));
    }

    void shutdownWithoutWorksheetSavesHistoryAndFavourites()
    {
        TfmSQLMain *w = createWindow();
        auto history = std::make_unique<TfmSQLHistory>();
        auto favourites = std::make_unique<TfmMyFavorite>();
        fmSQLHistory = history.get();
        fmMyFavorite = favourites.get();
        SQLList::HistoryRow row;
        row.number = "1";
        row.name = "scott";
        row.title = "select";
        row.time = "2026/12/13 10:00:00";
        row.body = "select * from dual";
        history->setRows({row});
        SQLList::FavoriteNode node;
        node.title = "dual";
        node.body = "select * from dual";
        node.type = "1";
        favourites->setFavorites({node});

        w->show();
        // close() runs the whole shutdown and returns false if the window refuses. cleanup only
        // hides the window, so this explicit call is what causes the files to be written.
        QVERIFY(w->close());
        fmSQLHistory = nullptr;
        fmMyFavorite = nullptr;

        const QString list = Paths::dataFolder() + "/SQLList/";
        QVERIFY(QFileInfo::exists(list + "History.xml"));
        QVERIFY(QFileInfo::exists(list + "MyFavorite.xml"));
        QVERIFY(TextFile::readCp932(list + "History.xml")->contains("select * from dual"));
        // Without a worksheet nothing but history and favourites is written.
        QVERIFY(!readInteger("FormSize\\SQLMain", "fmSQLMainH").has_value());
        QVERIFY(!readInteger("FormSize\\SQLHistory", "dxHistoryH").has_value());
    }

    // Closing with a worksheet writes the panes of the history, favourites and query builder
    // windows: a window never shown gives back what it read at start (its default on a first
    // run), one that was shown what its layout made of it.
    void shutdownKeepsThePanesOfWindowsNeverShown_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("shown");
        QTest::newRow("stored, never shown") << true << false;
        QTest::newRow("first run, never shown") << false << false;
        QTest::newRow("stored, shown") << true << true;
    }
    void shutdownKeepsThePanesOfWindowsNeverShown()
    {
        QFETCH(bool, stored);
        QFETCH(bool, shown);
        // One stored pane size: its registry key and value name, the number put there for the rows
        // with stored settings, and the default expected on a first run.
        struct Pane
        {
            const char *key, *name;
            int stored, fallback;
        };
        // The order of these five matters. The sizes measured further down are listed in the same
        // order and matched by index, so a new pane must be added at the same place in both lists,
        // and the array size and the loop limit follow.
        const Pane panes[] = {{"FormSize\\SQLHistory", "dxHistoryH", 250, 189},
                              {"FormSize\\MyFavorite", "dxFavoriteL", 200, 145},
                              {"FormSize\\QueryBuilder", "pnlObjectH", 300, 296},
                              {"FormSize\\QueryBuilder", "pnlLeftTreeW", 180, 169},
                              {"FormSize\\QueryBuilder", "pnlFrom1H", 150, 161}};
        for (const Pane &p : panes)
            if (stored) {
                Registry reg;
                reg.openKey(Registry::ProductKey + u'\\' + QLatin1String(p.key), true);
                reg.writeInteger(QLatin1String(p.name), p.stored);
            }
        // The stored numbers have to be in the registry before the windows are built, since a
        // window that is not shown gives back what it read at its start.
        TfmSQLMain *w = createWindow();
        auto history = std::make_unique<TfmSQLHistory>();
        auto favourites = std::make_unique<TfmMyFavorite>();
        auto builder = std::make_unique<TfmQueryBuilder>();
        fmSQLHistory = history.get();
        fmMyFavorite = favourites.get();
        fmQueryBuilder = builder.get();
        const auto guard = qScopeGuard([] {
            fmSQLHistory = nullptr;
            fmMyFavorite = nullptr;
            fmQueryBuilder = nullptr;
        });
        w->show();
        // Needed for the values to be written at all: without a worksheet, shutdown saves only the
        // history and the favourites, not the panes.
        openWorksheet(1);
        int laidOut[5] = {};
        if (shown) {
            for (QWidget *window :
                 {static_cast<QWidget *>(history.get()), static_cast<QWidget *>(favourites.get()),
                  static_cast<QWidget *>(builder.get())}) {
                window->show();
                QVERIFY(QTest::qWaitForWindowExposed(window));
            }
            // Moves the splitters away from both the stored and the default sizes, so that giving
            // back either would fail.
            history->cxSplitter1->setSizes({120, 300});
            favourites->cxSplitter1->setSizes({220, 400});
            // Reads the sizes the layout really gave, because a splitter treats the requested
            // numbers as proportions. This happens while the windows are still visible; they are
            // hidden only afterwards.
            const int measured[] = {history->pnlSQLList->height(), favourites->Panel1->width(),
                                    builder->pnlObject->height(), builder->pnlLeftTree->width(),
                                    builder->pnlFrom1->height()};
            std::copy(std::begin(measured), std::end(measured), laidOut);
            for (QWidget *window :
                 {static_cast<QWidget *>(history.get()), static_cast<QWidget *>(favourites.get()),
                  static_cast<QWidget *>(builder.get())})
                window->hide();
        }
        QVERIFY(w->close());
        for (int i = 0; i < 5; ++i) {
            const Pane &p = panes[i];
            // Being shown outweighs the stored value, and that outweighs the default. For
            // dxHistoryH this gives the measured height, else 250, else 189.
            const int expected = shown ? laidOut[i] : stored ? p.stored : p.fallback;
            QCOMPARE(readInteger(QLatin1String(p.key), QLatin1String(p.name)),
                     std::optional<qint32>(expected));
        }
    }

    // The about box shows the web site's line only when an address is configured.
    void aboutBoxHidesAnEmptyAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("none") << QString();
        QTest::newRow("configured") << QStringLiteral("https://example.invalid/quarnel");
    }
    void aboutBoxHidesAnEmptyAddress()
    {
        QFETCH(QString, address);
        // The address is written before the window and the box are built, so both find it as
        // configured. The empty row writes nothing, which tests an absent value and not an empty
        // one.
        if (!address.isEmpty())
            writeValue(QString(), QStringLiteral("WebSite"), address);
        TfmSQLMain *w = createWindow();
        TfmVersion box(w);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The two labels belong together, Label2 holding the address itself. Both must disappear,
        // otherwise one would be left standing alone.
        QCOMPARE(box.Label4->isVisible(), !address.isEmpty());
        QCOMPARE(box.Label2->isVisible(), !address.isEmpty());
        if (!address.isEmpty())
            QCOMPARE(box.Label2->text(), address);
    }

    void shutdownRollsBackOrStaysOpen()
    {
        TfmSQLMain *w = createWindow();
        w->show();
        FakeWorksheet *first = openWorksheet(1);
        FakeWorksheet *second = openWorksheet(2);
        second->executing = true;
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        // Every worksheet is asked whether it may close before any is rolled back. Rolling back
        // the first and then staying open because of the second would throw away the user's
        // transaction for nothing.
        QCOMPARE(first->rollbackCalls, 0);

        second->executing = false;
        // A failed rollback does not keep the program open: close() must succeed, and the second
        // worksheet is still rolled back.
        first->rollback = WorksheetWindow::ShutdownRollback::Failed;
        // dxCommit can be enabled only once it has a handler. The empty one serves that purpose,
        // so that the last check sees the shutdown turn the command off and not a command that was
        // off all along.
        w->setCommandHandler("dxCommit", [] {});
        w->setCommandEnabled("dxCommit", true);
        QVERIFY(w->command("dxCommit")->isEnabled());
        QVERIFY(w->close());
        QCOMPARE(first->rollbackCalls, 1);
        QCOMPARE(second->rollbackCalls, 1);
        QVERIFY(!w->command("dxCommit")->isEnabled());
    }

    void windowListAndTiling()
    {
        TfmSQLMain *w = createWindow();
        w->resize(800, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        openWorksheet(1);
        auto *second = openWorksheet(2);
        openWorksheet(3);
        QCOMPARE(w->windowListCaptions(),
                 (QStringList{"接続1  db  scott", "接続2  db  scott", "接続3  db  scott"}));

        // Entries count from 0, so this picks the second worksheet. The third was active before,
        // as the one opened last, so the call has to change something.
        w->selectWindowListEntry(1);
        QCOMPARE(w->activeWorksheet(), second);
        QVERIFY(w->bar(6)->actions().at(1)->isChecked());
        // The menu brings its check marks up to date when it is about to open. Emitting the signal
        // does this without showing the menu.
        emit w->menu("dxSelectWindow")->aboutToShow();
        QVERIFY(w->menu("dxSelectWindow")->actions().at(1)->isChecked());
        QVERIFY(!w->menu("dxSelectWindow")->actions().at(0)->isChecked());

        w->command("dxArrangeH")->trigger();
        // Creation order is asked for because the default order of QMdiArea need not match the
        // order of opening, and the positions below are compared by index.
        const QList<QMdiSubWindow *> subs = w->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        // dxArrangeH stacks the worksheets from top to bottom, with equal left edges and growing
        // y. dxArrangeV sets them side by side, with equal tops and growing x.
        QCOMPARE(subs[0]->x(), subs[1]->x());
        QVERIFY(subs[0]->y() < subs[1]->y());
        w->command("dxArrangeV")->trigger();
        QCOMPARE(subs[0]->y(), subs[1]->y());
        QVERIFY(subs[0]->x() < subs[1]->x());

        // A closing worksheet leaves the list.
        delete subs[0];
        // Deleting the subwindow is enough to take its entry off the list; nothing tells the main
        // window separately.
        QCOMPARE(w->windowListCaptions(), (QStringList{"接続2  db  scott", "接続3  db  scott"}));
    }

    void editCommandsActOnTheCurrentTab()
    {
        TfmSQLMain *w = createWindow();
        FakeWorksheet *worksheet = openWorksheet(1);
        QsciScintilla &editor = worksheet->tabs[0].edit;
        editor.setText(QStringLiteral("select a\nfrom t"));

        // Every conversion fits the editor's scroll bars afterwards, which gives them
        // a fixed policy.
        int fitted = 0;
        // Resets the policy before each command, so a change left over from the conversion before
        // can't be counted again. The count of 5 at the end matches the five calls.
        const auto convert = [&](const char *name) {
            editor.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            w->command(name)->trigger();
            if (editor.verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded)
                ++fitted;
        };

        // With a selection only the selection changes.
        editor.setSelection(0, 0, 0, 6);
        // Selections are given as line and column from and to, so (0, 0) to (0, 6) covers the word
        // select and nothing else.
        convert("dxToUpper");
        QCOMPARE(editor.text(), QStringLiteral("SELECT a\nfrom t"));
        // Without one, the whole text.
        editor.setCursorPosition(0, 0);
        convert("dxToUpper");
        QCOMPARE(editor.text(), QStringLiteral("SELECT A\nFROM T"));
        convert("dxToFullWidth");
        // The blank becomes the wide blank as well, while the line break stays. Converting back
        // and to lower case then has to give the original text exactly.
        QCOMPARE(editor.text(), QString::fromUtf8("ＳＥＬＥＣＴ　Ａ\nＦＲＯＭ　Ｔ"));
        convert("dxToHalfWidth");
        convert("dxToLower");
        QCOMPARE(editor.text(), QStringLiteral("select a\nfrom t"));
        QCOMPARE(fitted, 5);

        // Indent works on every selected line and comes back off the same way.
        editor.setIndentationsUseTabs(false);
        editor.setIndentationWidth(4);
        // The selection starts and ends in the middle of its lines. Both lines must still be
        // indented as a whole, and the part before the selection moves too.
        editor.setSelection(0, 2, 1, 2);
        w->command("dxAddIndent")->trigger();
        QCOMPARE(editor.text(), QStringLiteral("    select a\n    from t"));
        editor.setSelection(0, 0, 1, 6);
        w->command("dxDelIndent")->trigger();
        QCOMPARE(editor.text(), QStringLiteral("select a\nfrom t"));

        // One undo takes back the change on both lines, so removing the indent of several lines
        // forms a single step.
        w->command("dxUndo")->trigger();
        QCOMPARE(editor.text(), QStringLiteral("    select a\n    from t"));
        w->command("dxRedo")->trigger();
        QCOMPARE(editor.text(), QStringLiteral("select a\nfrom t"));

        // Without a selection the caret line is indented, as the editors' popups and
        // keys do, rather than a tab typed at the caret.
        editor.setCursorPosition(0, 3);
        w->command("dxAddIndent")->trigger();
        QCOMPARE(editor.text(), QStringLiteral("    select a\nfrom t"));
        w->command("dxDelIndent")->trigger();
        QCOMPARE(editor.text(), QStringLiteral("select a\nfrom t"));

        // A read-only editor keeps its text.
        editor.setReadOnly(true);
        editor.setSelection(0, 0, 0, 6);
        // All of these would change the text if the editor allowed it. The check sits inside the
        // loop, so a failure appears at the command that caused it and is not covered up by a
        // later one.
        for (const char *name : {"dxToUpper", "dxToFullWidth", "dxAddIndent", "dxDelete", "dxCut"}) {
            w->command(name)->trigger();
            QCOMPARE(editor.text(), QStringLiteral("select a\nfrom t"));
        }
        editor.setReadOnly(false);

        // The other tab is not touched.
        QCOMPARE(worksheet->tabs[1].edit.text(), QString());
    }

    void commandKeysReachTheirCommandsInAWorksheet()
    {
        TfmSQLMain *w = createWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        FakeWorksheet *worksheet = openWorksheet(1);
        int switched = 0, executed = 0;
        // The handlers are needed for more than counting: a command without one stays disabled,
        // and a disabled action does not answer to its shortcut.
        w->setCommandHandler("dxChangeView", [&switched] { ++switched; });
        w->setCommandHandler("dxExecute", [&executed] { ++executed; });
        QsciScintilla &editor = worksheet->tabs[0].edit;
        // The editor normally belongs to no window. It is put into the worksheet so that a key
        // pressed in it travels the way it does in the program, past the editor's own key
        // bindings. It is taken out again before the checks.
        editor.setParent(worksheet);
        editor.show();
        QApplication::setActiveWindow(w);
        editor.setFocus();
        QTest::keyClick(&editor, Qt::Key_W, Qt::ControlModifier);
        QTest::keyClick(&editor, Qt::Key_F8);
        editor.setParent(nullptr);
        QCOMPARE(switched, 1);
        QCOMPARE(executed, 1);
        // Ctrl+W is also a usual key for closing a window. The worksheet must still be there, so
        // the key has switched the view and done nothing else.
        QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
    }

    void statusItemsAndFontStyle()
    {
        TfmSQLMain *w = createWindow();
        w->setCaretPosition(0, 4);
        QCOMPARE(w->command("dxStatic")->text(), QStringLiteral("1 行, 5 列"));
        w->setInsertMode(false);
        QVERIFY(!EditorInsertMode);
        QCOMPARE(w->command("dxEditorMode")->text(), QStringLiteral("上書き"));
        QCOMPARE(w->command("dxEditorMode")->toolTip(), QStringLiteral("クエリーエディタ入力：上書き"));

        w->UpdateSessionMenus(0);
        // Settings is global and not reset by init, which clears only the registry. A style left
        // from an earlier test would change the first value below.
        Settings.FontStyle.clear();
        w->command("dxBold")->trigger();
        QCOMPARE(readValue("Font", "FontStyle"), QStringLiteral("[fsBold]"));
        w->command("dxItalic")->trigger();
        // The names are written in a fixed order, italic before bold, although bold was chosen
        // first here. Comparing the whole string depends on this.
        QCOMPARE(readValue("Font", "FontStyle"), QStringLiteral("[fsItalic,fsBold]"));
        w->command("dxBold")->trigger();
        QCOMPARE(readValue("Font", "FontStyle"), QStringLiteral("[fsItalic]"));

        // The size box applies when its text changes from code.
        int applied = 0;
        connect(w, &TfmSQLMain::editorFontSizeChanged, this, [&applied](int size) { applied = size; });
        // Typing and choosing are not involved: the change of the text alone applies the size,
        // emits the signal and stores the value.
        w->fontSizeBox()->setCurrentText("14");
        QCOMPARE(applied, 14);
        QCOMPARE(readValue("Font", "FontSize"), QStringLiteral("14"));

        // The font dialog's bold and underline choice stores the regular style.
        QFont chosen(w->fontNameBox()->currentFont().family(), 16);
        chosen.setBold(true);
        chosen.setUnderline(true);
        w->applyChosenEditorFont(chosen);
        QCOMPARE(applied, 16);
        QCOMPARE(readValue("Font", "FontStyle"), QString());
        QCOMPARE(readValue("Font", "FontSize"), QStringLiteral("16"));
        QCOMPARE(readValue("Font", "FontName"), chosen.family());

        // A size that is not a whole number is refused and not stored.
        w->fontSizeBox()->setCurrentText("1x");
        QCOMPARE(m_boxes.size(), 1);
        // The refused text brings one message, and the stored size stays at the 16 from the font
        // dialog above.
        QCOMPARE(readValue("Font", "FontSize"), QStringLiteral("16"));
    }

    // The font dialog stores the face the user chose. Qt's dialog selects the first style of
    // a family picked in its list, which for DejaVu Sans Mono is Oblique: a regular face stays
    // regular, a style the user picks is kept even when the family changes after it.
    void fontDialogStoresTheChosenFace_data()
    {
        // The first column is the style to pick in the dialog and the second what must be stored.
        // Oblique is stored as fsItalic, and an empty style means that only the family is picked.
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("stored");
        QTest::newRow("family only") << ""
                                     << "";
        QTest::newRow("bold picked") << "Bold"
                                     << "[fsBold]";
        QTest::newRow("oblique picked") << "Oblique"
                                        << "[fsItalic]";
    }
    void fontDialogStoresTheChosenFace()
    {
        QFETCH(QString, style);
        QFETCH(QString, stored);
        if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono")))
            QSKIP("DejaVu Sans Mono is not installed");
        TfmSQLMain *w = createWindow();
        w->UpdateSessionMenus(0);
        Settings.FontStyle.clear();
        // Selects an entry by its text, as a click would, and tells whether it was found. A
        // failure here means that the dialog or the fonts differ from what the test assumes.
        const auto pick = [](QListView *list, const QString &text) {
            const QAbstractItemModel *model = list->model();
            for (int row = 0; row < model->rowCount(); ++row)
                if (model->index(row, 0).data().toString() == text) {
                    list->setCurrentIndex(model->index(row, 0));
                    return true;
                }
            return false;
        };
        QString shownStyle;
        bool picked = false;
        // The font dialog is modal, so the trigger call below does not return until it is closed.
        // The timer is set up beforehand and fires within the dialog's own event loop, where this
        // code acts as the user.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const QList<QListView *> lists = dialog->findChildren<QListView *>();
            // Relies on the dialog having exactly three lists, with the families first and the
            // styles second. Any other number leaves picked false and fails the test instead of
            // choosing in a wrong list.
            picked = lists.size() == 3 && pick(lists[0], QStringLiteral("DejaVu Sans Mono"));
            // Picks the style first and then another family. This is the order in which the dialog
            // could lose the style by selecting the first one of the new family.
            if (picked && !style.isEmpty())
                picked = pick(lists[1], style) && pick(lists[0], QStringLiteral("DejaVu Sans"));
            shownStyle = picked ? lists[1]->currentIndex().data().toString() : QString();
            // Accepted even when a pick failed, because otherwise the trigger call would wait
            // without end. The failure is reported afterwards through picked.
            dialog->accept();
        });
        w->command("dxFont")->trigger();
        QVERIFY(picked);
        // Book is the name this family gives its regular face. With no style picked, the dialog
        // has to show it and not the first style in the list.
        QCOMPARE(shownStyle, style.isEmpty() ? QStringLiteral("Book") : style);
        QCOMPARE(Settings.FontStyle, stored);
        QCOMPARE(readValue("Font", "FontStyle"), stored);
        QCOMPARE(readValue("Font", "FontName"),
                 style.isEmpty() ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    }
};

// Supplies main with a QApplication and runs the slots of the class. The include after it is
// needed because classes with Q_OBJECT defined in a .cpp file get their moc code from there.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
