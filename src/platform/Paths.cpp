#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cerrno>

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

bool makeFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QString at;
    for (const QString &part : clean.split(u'/', Qt::SkipEmptyParts)) {
        at += u'/' + part;
        if (::mkdir(QFile::encodeName(at).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QDir(clean).exists();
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
    makeFolder(folder);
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
