#include "engine/Engine.h"

#include "engine/exec/Session.h"

#include <QDir>

#include <sqlite3.h>

namespace engine {

QString databaseFileForSid(const QString &dataFolder, const QString &sid)
{
    return QDir(dataFolder)
        .filePath(QStringLiteral("Database/") + sid.trimmed().toUpper() + QStringLiteral(".qdb"));
}

bool isDatabaseName(const QString &sid)
{
    const QString name = sid.trimmed();
    if (name.isEmpty() || name.startsWith(u'.'))
        return false;
    for (const QChar c : name) {
        if (c.isSpace() || c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

void stopCountingAllocations()
{
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    // A connection's page cache takes its pages as it needs them instead of twenty at its first
    // read: a logon's look at the file and the session's temporary schema use a few, and the
    // rest was fresh memory written to for nothing at every start of the program.
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
}

std::shared_ptr<Session> connect(const ConnectParams &params)
{
    return SessionImpl::open(params);
}

} // namespace engine
