#include "app/Startup.h"

#include "app/Connect.h"
#include "app/SQLMain.h"
#include "app/UpdateCheck.h"
#include "app/VersionCheck.h"
#include "core/Settings.h"
#include "oradb/OraSession.h"
#include "platform/CodePage.h"
#include "platform/InstalledFonts.h"
#include "platform/MessageBoxes.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "querybuilder/QueryBuilder.h"
#include "saved/MyFavorite.h"
#include "saved/SQLHistory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

int NotJapaneseCodePage = 0;
int ProxyEnabled = 0;
QString ProxyHost;
int ProxyPort = 0;
WId FavoritesWindowHandle = 0;
WId HistoryWindowHandle = 0;
WId QueryBuilderWindowHandle = 0;

namespace Startup {

namespace {

// How long the start waits for the desktop to show the main window before it goes on.
constexpr int kExposeWaitMs = 200;

QPointer<TfmSQLMain> &mainWindow()
{
    static QPointer<TfmSQLMain> window;
    return window;
}

std::function<void()> &windowsCreatedHook()
{
    static std::function<void()> hook;
    return hook;
}

// The long-lived windows are windows of their own that belong to the main window:
// closing the main window ends the program and takes them along.
template <typename T>
T *createOwnedWindow(QWidget *owner)
{
    T *window = new T(owner);
    window->setWindowFlag(Qt::Window, true);
    return window;
}

// Notes a request to end the program (the session ending, a quit posted to the
// application) that arrives while start-up lets pending messages through; before the
// message loop runs, nothing else would act on it.
class QuitWatch : public QObject
{
public:
    QuitWatch() { QCoreApplication::instance()->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            seen = true;
        return false;
    }
};

void createMainWindow()
{
    fmSQLMain = new TfmSQLMain;
    mainWindow() = fmSQLMain;
    if (windowsCreatedHook())
        windowsCreatedHook()();
    // A handle makes the window native, and Qt would then make every other child of the main
    // window native too (its bars, the other owned windows and their menus and popups: some
    // eighty X windows), a tenth of a second at start and slower painting after it.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}

void createOwnedWindows()
{
    // They copy the main window's menu font and style, so it exists first.
    fmMyFavorite = createOwnedWindow<TfmMyFavorite>(fmSQLMain);
    fmSQLHistory = createOwnedWindow<TfmSQLHistory>(fmSQLMain);
    fmQueryBuilder = createOwnedWindow<TfmQueryBuilder>(fmSQLMain);
    fmConnect = new TfmConnect(fmSQLMain);
    FavoritesWindowHandle = fmMyFavorite->winId();
    HistoryWindowHandle = fmSQLHistory->winId();
    QueryBuilderWindowHandle = fmQueryBuilder->winId();
}

// Lets the shown main window paint before the hidden windows are made, which takes as long again
// as the main window: the user sees it that much earlier. The user's input waits until the
// windows exist. A desktop that never exposes the window is waited for a short while only.
void paintMainWindow()
{
    QElapsedTimer waited;
    waited.start();
    // Wakes the wait below when the desktop sends nothing.
    QTimer bound;
    bound.setSingleShot(true);
    bound.start(kExposeWaitMs);
    const QWindow *window = fmSQLMain->windowHandle();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (window && !window->isExposed() && waited.elapsed() < kExposeWaitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quarnel"));
}

void setWindowsCreatedHook(std::function<void()> hook)
{
    windowsCreatedHook() = std::move(hook);
}

bool start(SingleInstance &instance)
{
    NotJapaneseCodePage = CodePage::isNotJapaneseCodePage() ? 1 : 0;

    // The environment's proxy stands in for the user's Internet settings.
    const VersionCheck::Proxy proxy = VersionCheck::parseProxy(qEnvironmentVariable("http_proxy"));
    ProxyEnabled = proxy.enabled ? 1 : 0;
    ProxyHost = proxy.host;
    ProxyPort = proxy.port;

    if (!instance.acquire())
        return false;

    // The data-access layer knows no folder of its own: the embedded databases live in
    // the program's data folder.
    OraSession::setDefaultDataFolder(Paths::dataFolder());

    Settings.loadAtProgramStart();
    if (const QString refused = Settings.takeReadRefusal(); !refused.isEmpty()) {
        InstalledFonts::awaitLoading();
        MessageBoxes::warning(nullptr, refused);
    }
    {
        QuitWatch watch;
        QCoreApplication::processEvents();
        if (watch.seen)
            return false;
    }

    createMainWindow();
    QObject::connect(&instance, &SingleInstance::activationRequested, fmSQLMain, &TfmSQLMain::bringToFront);

    UpdateCheck::applyProxy(ProxyEnabled == 1, ProxyHost, ProxyPort);

    if (Settings.AutoConnect) {
        createOwnedWindows();
        fmConnect->btnConnectClick();
        fmSQLMain->show();
    } else {
        fmSQLMain->show();
        paintMainWindow();
        createOwnedWindows();
        if (fmConnect)
            fmConnect->exec();
    }

    UpdateCheck::startupCheck(fmSQLMain);
    return true;
}

void finish()
{
    delete mainWindow().data();
    mainWindow() = nullptr;
    fmSQLMain = nullptr;
    fmMyFavorite = nullptr;
    fmSQLHistory = nullptr;
    fmQueryBuilder = nullptr;
    FavoritesWindowHandle = HistoryWindowHandle = QueryBuilderWindowHandle = 0;
}

int run(QApplication &app)
{
    SingleInstance instance(QString::fromLatin1(MutexName));
    if (!start(instance))
        return 0;
    const int rc = app.exec();
    finish();
    return rc;
}

} // namespace Startup
