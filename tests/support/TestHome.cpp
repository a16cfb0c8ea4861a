// Every test process runs with QUARNEL_HOME set to a fresh temporary folder, so no
// test reads or writes the real user's settings and files. This runs before main().
#include "TestHome.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Made and announced on first use, so that another file's start-up code that asks for the
// home before this file's own runs still gets it.
QTemporaryDir &homeDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quarnel-test-XXXXXX"));
    static const bool announced = [] {
        if (!dir.isValid())
            qFatal("cannot create the test home folder");
        qputenv("QUARNEL_HOME", QFile::encodeName(dir.path()));
        return true;
    }();
    Q_UNUSED(announced);
    return dir;
}

const bool homeSet = [] {
    homeDir();
    return true;
}();

} // namespace

QString testHomePath()
{
    Q_UNUSED(homeSet);
    return homeDir().path();
}

QString testDataFolder()
{
    return QDir::cleanPath(testHomePath() + QStringLiteral("/Quarnel"));
}
