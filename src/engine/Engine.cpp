/*
 * Works out which file a database name stands for and opens sessions by handing the connection
 * parameters to SessionImpl.
 */
#include "engine/Engine.h"

#include "engine/Session.h"

#include <QDir>

namespace engine {

QString databaseFileForSid(const QString &dataFolder, const QString &sid)
{
    // A typed " orcl " becomes Database/ORCL.qdb under the data folder.
    return QDir(dataFolder)
        .filePath(QStringLiteral("Database/") + sid.trimmed().toUpper() + QStringLiteral(".qdb"));
}

std::shared_ptr<Session> connect(const ConnectParams &params)
{
    return SessionImpl::open(params);
}

} // namespace engine
