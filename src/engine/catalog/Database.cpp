#include "engine/catalog/Database.h"

#include "engine/catalog/Catalog.h"
#include "engine/catalog/SequenceReservations.h"

#include <QRandomGenerator>

#include <sqlite3.h>

namespace engine {

namespace {

QMutex registryMutex;
QHash<QString, std::weak_ptr<Database>> &registry()
{
    static QHash<QString, std::weak_ptr<Database>> instances;
    return instances;
}

} // namespace

std::shared_ptr<Database> Database::instance(const QString &path, const QString &globalName)
{
    QMutexLocker lock(&registryMutex);
    auto &instances = registry();
    if (auto existing = instances.value(path).lock())
        return existing;
    std::shared_ptr<Database> db(new Database(path, globalName));
    instances.insert(path, db);
    return db;
}

Database::Database(QString path, QString globalName)
    : m_path(std::move(path)), m_globalName(std::move(globalName))
{
    // AUDSIDs only need to differ between the sessions of a database; a random start keeps
    // two processes on one file apart as well.
    m_audsidCounter = 100000 + QRandomGenerator::global()->bounded(800000) * 1000;
    m_sequences = std::make_unique<SequenceReservations>(m_path);
}

Database::~Database()
{
    QMutexLocker lock(&registryMutex);
    auto &instances = registry();
    auto it = instances.find(m_path);
    if (it != instances.end() && it->expired())
        instances.erase(it);
}

SessionInfo Database::addSession(SessionInfo info)
{
    QMutexLocker lock(&m_mutex);
    int sid = 1;
    for (;;) {
        bool used = false;
        for (const SessionInfo &s : std::as_const(m_sessions))
            if (s.sid == sid)
                used = true;
        if (!used)
            break;
        ++sid;
    }
    // SIDs start at a server-like number; SYS sessions share the range.
    info.sid = sid;
    info.serial = m_serials.value(sid, 0) + 1 + QRandomGenerator::global()->bounded(5);
    m_serials.insert(sid, info.serial);
    info.audsid = ++m_audsidCounter;
    m_sessions.append(info);
    return info;
}

void Database::setKillHandler(int sid, std::function<void()> handler)
{
    QMutexLocker lock(&m_mutex);
    m_killHandlers.insert(sid, std::move(handler));
}

void Database::removeSession(int sid)
{
    std::function<void(int)> ended;
    {
        QMutexLocker lock(&m_mutex);
        m_killHandlers.remove(sid);
        for (qsizetype i = 0; i < m_sessions.size(); ++i)
            if (m_sessions.at(i).sid == sid) {
                m_sessions.removeAt(i);
                break;
            }
        ended = m_sessionEnded;
    }
    if (ended)
        ended(sid);
}

std::shared_ptr<void> Database::debugState(const std::function<std::shared_ptr<void>()> &make,
                                           const std::function<void(int)> &onSessionEnd)
{
    QMutexLocker lock(&m_mutex);
    if (!m_debugState) {
        m_debugState = make();
        m_sessionEnded = onSessionEnd;
    }
    return m_debugState;
}

QList<SessionInfo> Database::sessions() const
{
    QMutexLocker lock(&m_mutex);
    QList<SessionInfo> result;
    for (const SessionInfo &s : m_sessions)
        if (s.status != QLatin1String("KILLED"))
            result.append(s);
    return result;
}

int Database::killSession(int sid, int serial)
{
    std::function<void()> handler;
    std::function<void(int)> ended;
    {
        QMutexLocker lock(&m_mutex);
        bool found = false;
        for (SessionInfo &s : m_sessions) {
            if (s.sid == sid && s.serial == serial && s.status != QLatin1String("KILLED")) {
                s.status = QStringLiteral("KILLED");
                m_killed.append({sid, serial});
                found = true;
            }
        }
        if (!found)
            return 30;
        handler = m_killHandlers.value(sid);
        ended = m_sessionEnded;
    }
    // the debugger lets go of the session before its statement stops
    if (ended)
        ended(sid);
    if (handler)
        handler();
    return 0;
}

bool Database::isKilled(int sid, int serial) const
{
    QMutexLocker lock(&m_mutex);
    return m_killed.contains(QPair<int, int>(sid, serial));
}

// The sequences are kept by SequenceReservations, which shares them with other processes
// through the reservation file; the members this class once kept them in are unused.
Database::SequenceResult Database::nextValue(sqlite3 *db, qint64 sequenceId)
{
    const SequenceReservations::Result r = m_sequences->nextValue(db, sequenceId, m_schemaVersion.load());
    return {r.error, r.value, r.belowMinValue};
}

std::optional<__int128> Database::knownSequenceValue(qint64 sequenceId)
{
    return m_sequences->knownValue(sequenceId, m_schemaVersion.load());
}

void Database::forgetSequence(qint64 sequenceId)
{
    m_sequences->forget(sequenceId);
}

bool Database::hasDirtySequences() const
{
    return m_sequences->hasDirty();
}

void Database::releaseSequences(sqlite3 *db)
{
    m_sequences->giveBack(db);
}

void Database::flushSequences(sqlite3 *db)
{
    m_sequences->flush(db);
}

} // namespace engine
