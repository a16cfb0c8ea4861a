#include "platform/SingleInstance.h"

#include "platform/Paths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
constexpr int kTimeoutMs = 2000;
constexpr int kBacklog = 50;

// The socket address of path, or false when the path is longer than an address holds.
bool socketAddress(const QByteArray &path, sockaddr_un &address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Writes all of data to a blocking socket whose send timeout bounds each wait.
bool writeAll(int fd, const QByteArray &data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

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
    const QList<int> open = m_connections.keys();
    for (int connection : open)
        closeConnection(connection);
    if (m_listener < 0)
        return;
    delete m_accepting;
    ::close(m_listener);
    const QByteArray path = QFile::encodeName(m_serverName);
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode)
        ::unlink(path.constData());
}

bool SingleInstance::acquire()
{
    if (m_listener >= 0)
        return true;
    if (askRunningInstance())
        return false;
    if (!listen()) {
        // Without the socket the program still runs; it just cannot be found by
        // a second start.
        qWarning("single instance: cannot listen on %s: %s", qPrintable(m_serverName), std::strerror(errno));
        return true;
    }
    return true;
}

// Whether an instance answered on the socket and was asked to come forward. One that takes
// longer than the timeout to take the call counts as none.
bool SingleInstance::askRunningInstance() const
{
    sockaddr_un address;
    if (!socketAddress(QFile::encodeName(m_serverName), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A local connection is taken or refused at once unless the listener's queue is full; the
    // send timeout bounds that wait and the write's.
    const timeval timeout{kTimeoutMs / 1000, (kTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    int rc;
    do
        rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        ::close(fd);
        return false;
    }
    writeAll(fd, kActivate);
    ::close(fd);
    return true;
}

bool SingleInstance::listen()
{
    const QByteArray path = QFile::encodeName(m_serverName);
    sockaddr_un address;
    if (!socketAddress(path, address)) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const auto bindTo = [&] {
        return ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    };
    if (bindTo() < 0) {
        // A socket left behind by a process that ended abnormally: nobody answered
        // on it above, so it can go. Anything else in its place stays.
        struct stat st
        {
        };
        const bool stale = errno == EADDRINUSE && ::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode);
        if (!stale || ::unlink(path.constData()) < 0 || bindTo() < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
    }
    struct stat made
    {
    };
    // Only this user's processes may ask the window to come forward (the folder is this user's
    // alone as well).
    if (::chmod(path.constData(), S_IRWXU) < 0 || ::lstat(path.constData(), &made) < 0 ||
        ::listen(fd, kBacklog) < 0) {
        const int error = errno;
        ::unlink(path.constData());
        ::close(fd);
        errno = error;
        return false;
    }
    m_listener = fd;
    m_device = made.st_dev;
    m_inode = made.st_ino;
    m_accepting = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_accepting, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        auto *notifier = new QSocketNotifier(qintptr(connection), QSocketNotifier::Read, this);
        m_connections.insert(connection, Connection{notifier, {}});
        connect(notifier, &QSocketNotifier::activated, this, [this, connection] { readRequest(connection); });
    }
}

// Reads no more than the request can be; anything else is ignored and the connection closed.
void SingleInstance::readRequest(int connection)
{
    auto it = m_connections.find(connection);
    if (it == m_connections.end())
        return;
    char buffer[16];
    for (;;) {
        const qsizetype room = kActivate.size() - it->received.size();
        const ssize_t n = ::recv(connection, buffer, size_t(room), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the rest has not come yet
        if (n > 0)
            it->received.append(buffer, qsizetype(n));
        const bool whole = n > 0 && (it->received.size() == kActivate.size() || it->received.endsWith('\n'));
        if (n > 0 && !whole)
            continue;
        const bool asked = it->received == kActivate;
        closeConnection(connection);
        if (asked)
            emit activationRequested();
        return;
    }
}

void SingleInstance::closeConnection(int connection)
{
    const auto it = m_connections.constFind(connection);
    if (it == m_connections.cend())
        return;
    // Called from the notifier's own signal: it goes once that has returned.
    it->notifier->setEnabled(false);
    it->notifier->deleteLater();
    m_connections.erase(it);
    ::close(connection);
}
