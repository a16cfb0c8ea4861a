#include "platform/Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHash>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

#include <functional>

namespace Desktop {

namespace {
int beeps = 0;
}

void beep()
{
    ++beeps;
    QApplication::beep();
}

int beepCount()
{
    return beeps;
}

namespace {
std::function<bool(const QUrl &)> openUrlRecorder;
}

bool openUrl(const QUrl &url)
{
    if (openUrlRecorder)
        return openUrlRecorder(url);
    return QDesktopServices::openUrl(url);
}

void setOpenUrlRecorder(std::function<bool(const QUrl &)> recorder)
{
    openUrlRecorder = std::move(recorder);
}

bool openerInstalled()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
#else
    return true; // the system's own shell opens files
#endif
}

bool installJapaneseTranslation(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

bool ctrlDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool capsLockOn()
{
    return false;
}

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

QIcon standardIcon(const QStyle *style, QStyle::StandardPixmap pixmap)
{
    static const QStyle *cachedFor = nullptr;
    static QHash<int, QIcon> icons;
    if (style != cachedFor) {
        icons.clear();
        cachedFor = style;
    }
    auto it = icons.constFind(int(pixmap));
    if (it == icons.constEnd())
        it = icons.insert(int(pixmap), style->standardIcon(pixmap));
    return *it;
}

} // namespace Desktop
