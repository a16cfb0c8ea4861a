#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <sys/types.h>

class QSocketNotifier;

// One running program per user, standing in for a named mutex: the first process
// listens on a local socket named after the mutex; a later one asks it to come
// forward and then exits without a window.
//
// Plain local sockets under Qt Core's socket notifier: Qt's local socket classes would bind
// Qt Network and the nine libraries it brings into every start, for a nine-byte request.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &mutexName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running instance. False when another one
    // runs: it has been asked to come forward (or could not be reached in time).
    bool acquire();

    // The socket's path: in this user's private runtime folder, named after the mutex,
    // the user and the data folder, so that test runs with their own QUARNEL_HOME
    // never meet.
    QString serverName() const { return m_serverName; }

signals:
    // Another process of the same user started and asked this one to come forward.
    void activationRequested();

private:
    bool askRunningInstance() const;
    bool listen();
    void acceptConnections();
    void readRequest(int connection);
    void closeConnection(int connection);

    QString m_serverName;
    int m_listener = -1;
    QSocketNotifier *m_accepting = nullptr;
    // The socket file this process made, told apart from one a later process may have put in
    // its place: only its own is removed at the end.
    dev_t m_device = 0;
    ino_t m_inode = 0;
    struct Connection
    {
        QSocketNotifier *notifier = nullptr;
        QByteArray received;
    };
    QHash<int, Connection> m_connections;
};
