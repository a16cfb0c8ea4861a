// Every test process runs with QUARNEL_HOME set to a fresh temporary folder, so no
// test reads or writes the real user's settings and files. This runs before main().
#include "TestHome.h"

#include <QTemporaryDir>

namespace {

QTemporaryDir &homeDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quarnel-test-XXXXXX"));
    return dir;
}

const bool homeSet = [] {
    QTemporaryDir &dir = homeDir();
    if (!dir.isValid())
        qFatal("cannot create the test home folder");
    qputenv("QUARNEL_HOME", QFile::encodeName(dir.path()));
    return true;
}();

} // namespace

QString testHomePath()
{
    Q_UNUSED(homeSet);
    return homeDir().path();
}
