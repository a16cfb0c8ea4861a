#include "platform/Paths.h"

#include <QDir>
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

QString tempFolder()
{
    return QDir::tempPath();
}

} // namespace Paths
