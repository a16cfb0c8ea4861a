// The program's start as a user meets it: first start, automatic connection, the
// second instance, and a picture of the main window with the connection dialog.
#include "FakePasswordStore.h"
#include "TestHome.h"
#include "app/Connect.h"
#include "app/Option.h"
#include "app/SQLMain.h"
#include "app/Startup.h"
#include "core/Settings.h"
#include "editor/Search.h"
#include "platform/Cp932.h"
#include "platform/MessageBoxes.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SingleInstance.h"
#include "querybuilder/QueryBuilder.h"
#include "saved/MyFavorite.h"
#include "saved/SQLHistory.h"
#include "worksheet/SQLChild.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

namespace {

void writeValue(const QString &subKey, const QString &name, const QString &value)
{
    Registry reg;
    reg.openKey(subKey.isEmpty() ? Registry::ProductKey : Registry::ProductKey + u'\\' + subKey, true);
    reg.writeString(name, value);
}

void writeList(const QByteArray &data)
{
    QDir().mkpath(ConnectionList::folder());
    QFile f(ConnectionList::filePath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    int m_dialogsShown = 0; // modal connection dialogs seen
    qint64 m_dialogClosedAt = -1;
    QElapsedTimer m_clock;
    int m_opened = 0;
    bool m_mainVisibleAtOpen = true;
    bool m_connects = true;
    QWidget *m_worksheet = nullptr;
    // Where the dialog stood against the middle of its screen's free area.
    QPoint m_dialogOffCentre;
    bool m_mainExposedAtDialog = false;

    // Answers the modal connection dialog with Cancel as soon as it is up.
    void cancelConnectionDialog()
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer] {
            auto *dialog = qobject_cast<TfmConnect *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++m_dialogsShown;
            QVERIFY(fmSQLMain->isVisible());
            m_mainExposedAtDialog = fmSQLMain->windowHandle() && fmSQLMain->windowHandle()->isExposed();
            m_dialogOffCentre =
                dialog->frameGeometry().center() - dialog->screen()->availableGeometry().center();
            m_dialogClosedAt = m_clock.elapsed();
            dialog->btnCancelClick();
            timer->deleteLater();
        });
        timer->start(10);
    }

private slots:
    void initTestCase()
    {
        qunsetenv("http_proxy");
        m_clock.start();
        MessageBoxes::setResponder([](const MessageBoxes::Request &) { return MessageBoxes::Answer::Ok; });
        TfmConnect::setPasswordStore(std::make_shared<FakePasswordStore>());
        // As the program's main does: the worksheet's commands once the main window exists.
        Startup::setWindowsCreatedHook(&TfmSQLChild::registerCommands);
        TfmConnect::setWorksheetOpener([this](TfmConnect &) -> QWidget * {
            ++m_opened;
            m_mainVisibleAtOpen = fmSQLMain && fmSQLMain->isVisible();
            if (!m_connects)
                return nullptr;
            m_worksheet = new QWidget;
            return m_worksheet;
        });
    }
    void init()
    {
        m_dialogsShown = 0;
        m_dialogClosedAt = -1;
        m_mainExposedAtDialog = false;
        m_opened = 0;
        m_connects = true;
    }
    void cleanup()
    {
        Startup::finish();
        delete m_worksheet;
        m_worksheet = nullptr;
    }

    // Runs first, on the empty QUARNEL_HOME of this process.
    void firstStartOnEmptyHome()
    {
        QVERIFY(!QDir(Paths::dataFolder()).exists());
        SingleInstance instance(QString::fromLatin1(Startup::MutexName));
        cancelConnectionDialog();
        QVERIFY(Startup::start(instance));
        QCOMPARE(m_dialogsShown, 1);
        QCOMPARE(m_opened, 0);
        // The dialog stands in the middle of the screen, not of the main window just shown.
        QVERIFY2(m_dialogOffCentre.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(m_dialogOffCentre.x()).arg(m_dialogOffCentre.y())));
        QVERIFY(QDir(Paths::dataFolder() + QStringLiteral("/Connection")).exists());
        QVERIFY(QDir(Paths::dataFolder() + QStringLiteral("/SQLList")).exists());
        QVERIFY(fmSQLMain->isVisible());
        QCOMPARE(fmSQLMain->windowTitle(), QStringLiteral("Quarnel"));
        QVERIFY(fmMyFavorite && !fmMyFavorite->isVisible());
        QVERIFY(fmSQLHistory && !fmSQLHistory->isVisible());
        QVERIFY(fmQueryBuilder && !fmQueryBuilder->isVisible());
        QCOMPARE(fmQueryBuilder->windowTitle(), QStringLiteral("クエリービルダー"));
        QCOMPARE(FavoritesWindowHandle, fmMyFavorite->winId());
        QCOMPARE(HistoryWindowHandle, fmSQLHistory->winId());
        QCOMPARE(QueryBuilderWindowHandle, fmQueryBuilder->winId());
        // Taking the handles leaves the main window's own children alien.
        QVERIFY(!fmSQLMain->menuBar()->internalWinId());
        QVERIFY(!fmSQLMain->statusBar()->internalWinId());
        // The cancelled dialog saved its (empty) list and went.
        QTRY_VERIFY(!fmConnect);
        QVERIFY(QFile::exists(ConnectionList::filePath()));
    }

    // The main window is shown and painted before the other windows are made: the hook
    // still sees it alone and hidden, and it is on the screen when the dialog comes up.
    void mainWindowIsShownBeforeTheOtherWindowsAreMade()
    {
        bool alone = false;
        bool hidden = false;
        Startup::setWindowsCreatedHook([&] {
            TfmSQLChild::registerCommands();
            alone = fmSQLMain && !fmMyFavorite && !fmSQLHistory && !fmQueryBuilder && !fmConnect;
            hidden = fmSQLMain && !fmSQLMain->isVisible();
        });
        cancelConnectionDialog();
        SingleInstance instance(QString::fromLatin1(Startup::MutexName));
        const bool started = Startup::start(instance);
        Startup::setWindowsCreatedHook(&TfmSQLChild::registerCommands);
        QVERIFY(started);
        QVERIFY(alone);
        QVERIFY(hidden);
        QCOMPARE(m_dialogsShown, 1);
        QVERIFY(m_mainExposedAtDialog);
        QVERIFY(fmMyFavorite && fmSQLHistory && fmQueryBuilder);
        QCOMPARE(QueryBuilderWindowHandle, fmQueryBuilder->winId());
    }

    void autoConnect_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<bool>("automatic");
        QTest::newRow("True") << "True" << true << true;
        QTest::newRow("True, failing") << "True" << false << true;
        QTest::newRow("lower-case true") << "true" << true << false;
        QTest::newRow("absent") << "" << true << false;
    }
    void autoConnect()
    {
        QFETCH(QString, value);
        QFETCH(bool, connects);
        QFETCH(bool, automatic);
        m_connects = connects;
        writeList("dev\tSCOTT\t\tembedded\t1521\tXE\tFalse\t0\t\r\n");
        writeValue(QString(), QStringLiteral("OraConnect"), QStringLiteral("dev/SCOTT"));
        writeValue(QStringLiteral("Option\\General"), QStringLiteral("AutoConnect"), value);
        SingleInstance instance(QString::fromLatin1(Startup::MutexName));
        if (!automatic)
            cancelConnectionDialog();
        QVERIFY(Startup::start(instance));
        QVERIFY(fmSQLMain->isVisible());
        if (automatic) {
            // The last connection is tried before the main window shows; its
            // password is missing, so the check stops it unless the list has one.
            QCOMPARE(m_dialogsShown, 0);
            QVERIFY(!fmConnect || !fmConnect->isVisible());
        } else {
            QCOMPARE(m_dialogsShown, 1);
            QCOMPARE(m_opened, 0);
        }
    }

    // With the password in the secret store, AutoConnect opens the worksheet of the
    // last connection before the main window is shown.
    void autoConnectOpensBeforeMainWindow()
    {
        auto store = std::make_shared<FakePasswordStore>();
        store->secrets.insert(QStringLiteral("connection:dev\tSCOTT"), QStringLiteral("tiger"));
        TfmConnect::setPasswordStore(store);
        writeList("other\tU\t\th\t1521\tS\tFalse\t0\t\r\ndev\tSCOTT\t\tembedded\t1521\tXE\tFalse\t0\t\r\n");
        writeValue(QString(), QStringLiteral("OraConnect"), QStringLiteral("dev/SCOTT"));
        writeValue(QStringLiteral("Option\\General"), QStringLiteral("AutoConnect"), QStringLiteral("True"));
        {
            SingleInstance instance(QString::fromLatin1(Startup::MutexName));
            QVERIFY(Startup::start(instance));
            QCOMPARE(m_opened, 1);
            QVERIFY(!m_mainVisibleAtOpen);
            QVERIFY(fmSQLMain->isVisible());
            QTRY_VERIFY(!fmConnect);
            cleanup();
        }

        // A failed one leaves the main window without dialog; File > Connect opens a new one.
        m_connects = false;
        SingleInstance again(QString::fromLatin1(Startup::MutexName));
        QVERIFY(Startup::start(again));
        QCOMPARE(m_opened, 2);
        QVERIFY(fmConnect && !fmConnect->isVisible());
        cancelConnectionDialog();
        QVERIFY(!openConnectionDialog(fmSQLMain));
        QCOMPARE(m_dialogsShown, 1);
        TfmConnect::setPasswordStore(std::make_shared<FakePasswordStore>());
    }

    // The update check waits until the modal connection dialog has closed.
    void updateCheckFollowsTheDialog()
    {
        writeValue(QStringLiteral("Option\\General"), QStringLiteral("AutoConnect"), QString());
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        qint64 requestAt = -1;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [&, s] {
                    s->readAll();
                    requestAt = m_clock.elapsed();
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nConnection: close\r\n\r\n0");
                    s->disconnectFromHost();
                });
            }
        });
        writeValue(QString(), QStringLiteral("UpdateServer"),
                   QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
        SingleInstance instance(QString::fromLatin1(Startup::MutexName));
        cancelConnectionDialog();
        QVERIFY(Startup::start(instance));
        writeValue(QString(), QStringLiteral("UpdateServer"), QString());
        QVERIFY(m_dialogClosedAt >= 0);
        QVERIFY(requestAt >= m_dialogClosedAt);
    }

    // A settings file beyond what start-up reads (a key 65 levels deep) is named in a warning,
    // and the program starts with the default settings: its AutoConnect is not taken.
    void refusedSettingsFileIsNamed()
    {
        const QString file = Paths::registryFile();
        QByteArray kept;
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            kept = f.readAll();
        }
        QByteArray deep = "[SOFTWARE\\Velmoor\\Quarnel\\Option\\General]\nAutoConnect=sz:True\n[SOFTWARE";
        for (int i = 0; i < Registry::MaxKeyDepth; ++i)
            deep += "\\k";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(deep + "]\nA=sz:1\n");
        }
        QStringList warnings;
        MessageBoxes::setResponder([&](const MessageBoxes::Request &r) {
            if (r.icon == MessageBoxes::Icon::Warning)
                warnings.append(r.text);
            return MessageBoxes::Answer::Ok;
        });
        const auto restore = qScopeGuard([&] {
            MessageBoxes::setResponder(
                [](const MessageBoxes::Request &) { return MessageBoxes::Answer::Ok; });
            QFile::remove(file + QStringLiteral(".refused"));
            QFile f(file);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(kept);
        });
        SingleInstance instance(QString::fromLatin1(Startup::MutexName));
        cancelConnectionDialog();
        QVERIFY(Startup::start(instance));
        QCOMPARE(m_opened, 0);
        QCOMPARE(m_dialogsShown, 1);
        QCOMPARE(
            warnings,
            QStringList{QStringLiteral(
                            "設定ファイル「%1」を読み込みませんでした。\nキーの階層が 64 を超えています。\n"
                            "既定の設定で起動します。\nこのファイルは「%1.refused」として残しました。")
                            .arg(QDir::toNativeSeparators(file))});
    }

    // A second start asks the first to come forward, restored, and ends without a window.
    void secondInstanceBringsFirstForward()
    {
        SingleInstance first(QString::fromLatin1(Startup::MutexName));
        cancelConnectionDialog();
        QVERIFY(Startup::start(first));
        TfmSQLMain *window = fmSQLMain;
        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        const int windowsBefore = int(QApplication::topLevelWidgets().size());

        SingleInstance second(QString::fromLatin1(Startup::MutexName));
        QVERIFY(!Startup::start(second));
        QCOMPARE(fmSQLMain, window);
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windowsBefore);
        QTRY_VERIFY(!window->isMinimized());
        QVERIFY(window->isVisible());
    }

    // The main window with the connection dialog over it, saved as a picture under
    // the build folder; the Japanese captions must come out as glyphs.
    void screenshot()
    {
        writeList(Cp932::encode(QStringLiteral("開発サーバー\tSCOTT\t\tembedded\t1521\tXE\tFalse\t0\t備考\r\n"
                                               "本番\tSYSTEM\t\tprodhost\t1522\tPROD\tTrue\t1\t\r\n"))
                      .bytes);
        Settings.loadAtMainWindowCreation();
        TfmSQLMain main;
        main.resize(900, 650);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto *dialog = new TfmConnect(&main);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->dxOracle->topLevelItem(0)->text(0), QStringLiteral("開発サーバー/SCOTT"));

        QFontMetrics metrics(dialog->dxOraName->font());
        for (const QChar c : QStringLiteral("接続先名ユーザー"))
            QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));

        QPixmap picture = main.grab();
        {
            QPainter painter(&picture);
            const QPixmap dialogPicture = dialog->grab();
            painter.drawPixmap((picture.width() - dialogPicture.width()) / 2,
                               (picture.height() - dialogPicture.height()) / 2, dialogPicture);
        }
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/main-with-connect.png");
        QVERIFY(picture.save(file));
        QVERIFY(QFileInfo(file).size() > 1000);
        delete dialog;
    }

    // The title the desktop shows is the caption itself. A platform window appends the
    // application's display name to every title once one is set; the program sets none
    // (the display name then follows the application name, which shows it is unset).
    void nativeTitlesAreTheCaptions()
    {
        Startup::nameApplication();
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quarnel"));
        QCoreApplication::setApplicationName(QStringLiteral("Renamed"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Renamed"));
        Startup::nameApplication();

        Settings.loadAtMainWindowCreation();
        TfmSQLMain main;
        main.show();
        auto *connect = new TfmConnect(&main);
        auto *options = new TfmOption(&main);
        auto *search = new TfmSearch(&main);
        const QList<std::pair<QWidget *, QString>> windows{{&main, QStringLiteral("Quarnel")},
                                                           {connect, QStringLiteral("接続")},
                                                           {options, QStringLiteral("オプション")},
                                                           {search, QStringLiteral("検索")}};
        for (const auto &[window, caption] : windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(window->windowHandle()->title(), caption);
            QCOMPARE(window->windowTitle(), caption);
        }
        delete search;
        delete options;
        delete connect;
    }

    // Told to quit while the pending messages are let through: no window is created, no
    // dialog shown. Last, because a quit without a running loop stays in force for
    // every later modal loop of this process.
    void quitDuringStartCreatesNoWindow()
    {
        SingleInstance instance(QString::fromLatin1(Startup::MutexName));
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        QVERIFY(!Startup::start(instance));
        QVERIFY(!fmSQLMain);
        QVERIFY(!fmConnect);
        QCOMPARE(m_dialogsShown, 0);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
