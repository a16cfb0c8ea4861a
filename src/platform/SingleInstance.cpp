#include "platform/SingleInstance.h"

#include "platform/Paths.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

#include <unistd.h>

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
constexpr int kTimeoutMs = 2000;

} // namespace

SingleInstance::SingleInstance(const QString &mutexName, QObject *parent) : QObject(parent)
{
    QString safe = mutexName;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("-"));
    const QByteArray folderHash =
        QCryptographicHash::hash(Paths::dataFolder().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    // The socket lives in a folder only this user can enter, so nobody else can
    // answer in the running instance's place or keep the program from starting.
    m_serverName = Paths::runtimeFolder() + u'/' + safe + u'-' + QString::number(getuid()) + u'-' +
                   QString::fromLatin1(folderHash);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::acquire()
{
    if (m_server)
        return true;

    {
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(kTimeoutMs)) {
            probe.write(kActivate);
            probe.waitForBytesWritten(kTimeoutMs);
            probe.disconnectFromServer();
            return false;
        }
    }

    m_server = new QLocalServer(this);
    // Only this user's processes may ask the window to come forward.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // A socket left behind by a process that ended abnormally: nobody answered
        // on it above, so it can go.
        QLocalServer::removeServer(m_serverName);
        if (!m_server->listen(m_serverName)) {
            // Without the socket the program still runs; it just cannot be found by
            // a second start.
            qWarning("single instance: cannot listen on %s: %s", qPrintable(m_serverName),
                     qPrintable(m_server->errorString()));
            delete m_server;
            m_server = nullptr;
            return true;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Read only what the request can be; anything else is ignored.
            const QByteArray line = socket->readLine(kActivate.size() + 1);
            if (line == kActivate)
                emit activationRequested();
            socket->disconnectFromServer();
        });
    }
}
