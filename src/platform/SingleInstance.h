#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running program per user, standing in for a named mutex: the first process
// listens on a local socket named after the mutex; a later one asks it to come
// forward and then exits without a window.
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
    void onNewConnection();

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};
