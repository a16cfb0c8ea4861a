// What the tests of one database file under several processes share: the child program that
// plays the other process, and looks at the file from outside the engine.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

#include <sqlite3.h>

namespace enginetest {

inline QString childPath()
{
    const QString fromEnv = qEnvironmentVariable("QUARNEL_PROCESSES_CHILD");
    return fromEnv.isEmpty() ? QStringLiteral(QUARNEL_PROCESSES_CHILD_PATH) : fromEnv;
}

// SQLite's own check of the file with whatever log lies beside it, read through a connection of
// its own.
inline QString integrityCheck(const QString &path)
{
    sqlite3 *db = nullptr;
    QString result = QStringLiteral("cannot open");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        else
            result = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

// Read and written by a process of their own, as a user's copy would: closing a descriptor of
// the database file in this process would drop every lock the process's sessions hold on it,
// and another process could then take the file for unused and delete its log under them.
inline QByteArray fileBytes(const QString &path)
{
    QProcess cat;
    cat.start(QStringLiteral("cat"), {QStringLiteral("--"), path});
    return cat.waitForFinished(60000) && cat.exitCode() == 0 ? cat.readAllStandardOutput() : QByteArray();
}

// Written over in place, as cp does: the same inode.
inline bool writeOver(const QString &path, const QByteArray &bytes)
{
    QProcess cat;
    cat.start(QStringLiteral("sh"),
              {QStringLiteral("-c"), QStringLiteral("cat > \"$1\""), QStringLiteral("sh"), path});
    if (!cat.waitForStarted(60000) || cat.write(bytes) != bytes.size())
        return false;
    cat.closeWriteChannel();
    return cat.waitForFinished(60000) && cat.exitStatus() == QProcess::NormalExit && cat.exitCode() == 0;
}

// A child process of the test: a session of another program on the file.
class Child
{
public:
    explicit Child(const QStringList &args)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(childPath(), args);
    }
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }
    bool started() { return m_process.waitForStarted(30000); }
    // Reads until a line satisfies `accept` or the ceiling passes.
    bool waitForLine(const std::function<bool(const QString &)> &accept, int ceilingMs = 120000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                m_lines << line;
                if (accept(line))
                    return true;
            }
            if (timer.elapsed() > ceilingMs || m_process.state() == QProcess::NotRunning) {
                while (m_process.canReadLine())
                    m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
                return false;
            }
            m_process.waitForReadyRead(100);
        }
    }
    bool waitForLines(const QString &prefix, int count)
    {
        int seen = 0;
        for (const QString &l : std::as_const(m_lines))
            seen += l.startsWith(prefix) ? 1 : 0;
        return seen >= count ||
               waitForLine([&](const QString &l) { return l.startsWith(prefix) && ++seen >= count; });
    }
    // Written at once: the test waits without an event loop, which would otherwise send it.
    void send(const QByteArray &line)
    {
        m_process.write(line + '\n');
        m_process.waitForBytesWritten(30000);
    }
    void kill()
    {
        m_process.kill(); // SIGKILL: no clean-up of any kind
        m_process.waitForFinished(30000);
        while (m_process.canReadLine())
            m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // (Qt answers false for a process it has already seen end.)
    bool finished() { return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(120000); }
    qint64 pid() const { return m_process.processId(); }
    const QStringList &lines() const { return m_lines; }

private:
    QProcess m_process;
    QStringList m_lines;
};

} // namespace enginetest
