#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString homeOverride()
{
    return qEnvironmentVariable("QUARNEL_HOME");
}

} // namespace

namespace Paths {

QString dataFolder()
{
    const QString home = homeOverride();
    const QString base =
        home.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : home;
    return QDir::cleanPath(base + QStringLiteral("/Quarnel"));
}

QString registryFile()
{
    const QString home = homeOverride();
    const QString base = home.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                   QStringLiteral("/Quarnel")
                             : home;
    return QDir::cleanPath(base + QStringLiteral("/registry.ini"));
}

QString runtimeFolder()
{
    const QString home = homeOverride();
    if (home.isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString folder = QDir::cleanPath(home + QStringLiteral("/run"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QString tempFolder()
{
    return QDir::tempPath();
}

void keepQtSettingsUnderHome()
{
    const QString home = homeOverride();
    if (home.isEmpty())
        return;
    // The two formats share one folder on this platform; both are set all the same.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
}

} // namespace Paths
