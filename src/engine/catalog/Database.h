#pragma once

// One open database file in this process: the list of its sessions (V$SESSION, KILL
// SESSION) and the sequence numbers, which are shared by all sessions and are not
// part of any transaction.

#include "engine/OraError.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace engine {

class SequenceReservations;

struct SessionInfo
{
    int sid = 0;
    int serial = 0;
    qint64 audsid = 0;
    qint64 userId = 0;
    QString user;
    QString schema;
    QString program;
    QString osUser;
    QString machine;
    QString terminal;
    QString status = QStringLiteral("INACTIVE"); // ACTIVE while a call runs; KILLED
    QDateTime logonTime;
    bool inTransaction = false;
    qint64 transactionId = 0;
};

class Database
{
public:
    // The instance for a file, shared by every session of this process.
    static std::shared_ptr<Database> instance(const QString &path, const QString &globalName);
    ~Database();

    const QString &path() const { return m_path; }
    const QString &globalName() const { return m_globalName; }

    // Session list.
    SessionInfo addSession(SessionInfo info); // assigns SID, SERIAL# and AUDSID
    void removeSession(int sid);
    template <typename F>
    void updateSession(int sid, F &&change)
    {
        QMutexLocker lock(&m_mutex);
        for (SessionInfo &s : m_sessions)
            if (s.sid == sid)
                change(s);
    }
    QList<SessionInfo> sessions() const;
    // Marks a session killed. Returns 0, or the Oracle error number (30 no such session).
    int killSession(int sid, int serial);
    bool isKilled(int sid, int serial) const;
    // Called (outside the list's lock) when the session is killed: it stops its statement and
    // gives up its transaction at once rather than at its next call.
    void setKillHandler(int sid, std::function<void()> handler);
    qint64 nextTransactionId() { return ++m_transactionCounter; }
    // What the debugger (a stage above) keeps per instance, made on first use; onSessionEnd
    // hears, outside the list's lock, of every session that leaves the list or is killed.
    std::shared_ptr<void> debugState(const std::function<std::shared_ptr<void>()> &make,
                                     const std::function<void(int sid)> &onSessionEnd);

    // Schema version: bumped by every DDL and DCL so that sessions drop cached translations
    // and privileges.
    quint64 schemaVersion() const { return m_schemaVersion.load(); }
    void bumpSchemaVersion() { ++m_schemaVersion; }
    // The file's DDL serial (q$meta 'ddl_serial'), raised by every DDL of any process: a value
    // not seen before means another process changed the schema.
    void noteDdlSerial(qint64 serial)
    {
        if (m_ddlSerial.exchange(serial) != serial)
            ++m_schemaVersion;
    }

    // Sequences: values come from ranges reserved in the reservation file beside the database
    // (catalog/SequenceReservations.h), shared by every process; flushSequences() copies the
    // high-water marks into the catalog, which only lets a copy without that file go on.
    struct SequenceResult
    {
        int error = 0;              // 8004 past MAXVALUE (MINVALUE)
        QString value;              // decimal text
        bool belowMinValue = false; // 8004 of a descending sequence
    };
    SequenceResult nextValue(sqlite3 *db, qint64 sequenceId);
    // The next value without the catalog, from this process's range or, one at a time, from a
    // record no process changed since; nothing when nextValue is to be asked
    // (SequenceReservations::knownValue).
    std::optional<__int128> knownSequenceValue(qint64 sequenceId);
    void forgetSequence(qint64 sequenceId);
    // Writes the high-water marks of used sequences; the caller's connection must not be
    // inside a transaction it wants to keep separate (runs its own short transaction).
    void flushSequences(sqlite3 *db);
    bool hasDirtySequences() const;
    // The last session of this process is leaving (SequenceReservations::giveBack).
    void releaseSequences(sqlite3 *db);
    // CREATE and ALTER restart a sequence through these (SequenceReservations::restart).
    SequenceReservations &sequences() const { return *m_sequences; }

private:
    Database(QString path, QString globalName);

    QString m_path;
    QString m_globalName;
    mutable QMutex m_mutex;
    QList<SessionInfo> m_sessions;
    QHash<int, int> m_serials; // last SERIAL# per SID
    QList<QPair<int, int>> m_killed;
    QHash<int, std::function<void()>> m_killHandlers;
    std::shared_ptr<void> m_debugState;
    std::unique_ptr<SequenceReservations> m_sequences; // made with the instance, never replaced
    std::function<void(int)> m_sessionEnded;
    qint64 m_audsidCounter = 0;
    std::atomic<qint64> m_transactionCounter{0};
    std::atomic<quint64> m_schemaVersion{1};
    std::atomic<qint64> m_ddlSerial{-1};
};

} // namespace engine
