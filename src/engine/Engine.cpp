#include "engine/Engine.h"

#include "engine/Session.h"
#include "platform/Paths.h"

#include <QDir>

namespace engine {

QString databaseFileForSid(const QString &sid)
{
    return QDir(Paths::dataFolder())
        .filePath(QStringLiteral("Database/") + sid.trimmed().toUpper() + QStringLiteral(".qdb"));
}

std::shared_ptr<Session> connect(const ConnectParams &params)
{
    return SessionImpl::open(params);
}

} // namespace engine
