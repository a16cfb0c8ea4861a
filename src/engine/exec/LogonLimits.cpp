#include "engine/exec/LogonLimits.h"
#include "engine/OraError.h"
#include "engine/catalog/Catalog.h"
#include "engine/catalog/PrivateFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cmath>

#include <fcntl.h>
#include <unistd.h>

namespace engine::exec::logons {

namespace {

const QLatin1String kTimedLock("LOCKED(TIMED)");

// The counts beside the database file ("<database file>-logons"): a database of its own, whose
// lock is held for a statement or two, so that counting never waits for a transaction of the
// database itself. Made at the first failure; without it (or where it cannot be opened) the
// database's own copy is all there is. Its rows carry the random tag of the database file's
// header: a file left beside a database made anew at the path, or beside a copy of another
// database, counts nothing for it.
class CountFile
{
public:
    CountFile(sqlite3 *database, const QString &databasePath, bool create)
    {
        if (databasePath.isEmpty() || databasePath.startsWith(u':'))
            return;
        try {
            m_tag = sqlScalar(database, QStringLiteral("PRAGMA user_version")).toLongLong();
        } catch (const OraException &) {
            return;
        }
        const QString path = databasePath + QStringLiteral("-logons");
        const QByteArray name = QFile::encodeName(path);
        // only the owner reads who failed to log on: a file of the user's, never a link
        const int fd = catalog::openPrivateFile(name.constData(), create);
        if (fd < 0)
            return;
        ::close(fd);
        if (sqlite3_open_v2(name.constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                            nullptr) != SQLITE_OK) {
            close();
            return;
        }
        sqlite3_busy_timeout(m_db, 10000);
        try {
            sqlExec(m_db,
                    QStringLiteral("CREATE TABLE IF NOT EXISTS failures(tag INTEGER NOT NULL, name TEXT "
                                   "NOT NULL, count INTEGER NOT NULL, locked_at INTEGER, PRIMARY "
                                   "KEY(tag, name))"));
        } catch (const OraException &) {
            close();
        }
    }
    ~CountFile() { close(); }
    CountFile(const CountFile &) = delete;
    CountFile &operator=(const CountFile &) = delete;
    sqlite3 *db() const { return m_db; }
    qint64 tag() const { return m_tag; }

private:
    void close()
    {
        if (m_db)
            SqlQuery::releaseConnection(m_db); // else its kept statements keep it open
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    sqlite3 *m_db = nullptr;
    qint64 m_tag = 0;
};

bool lockTimePassed(qint64 lockedAt, const Limits &limits)
{
    // LOCK_DATE keeps whole seconds: the lock began somewhere in the second it names, so it
    // has surely lasted its time one second after that second's start plus the time.
    return limits.lockSeconds >= 0 && QDateTime::currentSecsSinceEpoch() >= lockedAt + limits.lockSeconds + 1;
}

} // namespace

Limits limitsOf(sqlite3 *db, const QString &profile)
{
    SqlQuery q(db, QStringLiteral(
                       "SELECT d.resource_name, CASE WHEN p.limit_value IS NULL OR p.limit_value = 'DEFAULT' "
                       "THEN d.limit_value ELSE p.limit_value END FROM \"q$profiles\" d LEFT JOIN "
                       "\"q$profiles\" p ON p.profile = ?1 AND p.resource_name = d.resource_name WHERE "
                       "d.profile = 'DEFAULT' AND d.resource_name IN ('FAILED_LOGIN_ATTEMPTS', "
                       "'PASSWORD_LOCK_TIME')"));
    q.bind(1, profile);
    Limits limits;
    while (q.next()) {
        bool ok = false;
        const double value = q.text(1).toDouble(&ok); // UNLIMITED is no number
        if (q.text(0) == QLatin1String("FAILED_LOGIN_ATTEMPTS"))
            limits.attempts = ok && value >= 1 ? qint64(value) : 0;
        else
            limits.lockSeconds = ok && value >= 0 ? qint64(std::llround(std::min(value, 1e9) * 86400)) : -1;
    }
    return limits;
}

void countFailure(sqlite3 *db, const QString &path, const QString &user, bool isAccount, const Limits &limits)
{
    // The count that decides, in the file beside the database. A name that is no account is
    // counted under no name: what was typed there may be a password.
    qint64 count = 0;
    qint64 lockedAt = 0;
    const bool locking = isAccount && user != QLatin1String("SYS") && limits.attempts > 0;
    if (CountFile file(db, path, true); file.db()) {
        try {
            sqlExec(file.db(), QStringLiteral("BEGIN IMMEDIATE"));
            SqlQuery add(file.db(),
                         QStringLiteral("INSERT INTO failures(tag, name, count) VALUES (?2, ?1, 1) "
                                        "ON CONFLICT(tag, name) DO UPDATE SET count = count + 1"));
            add.bind(1, isAccount ? user : QString()).bind(2, file.tag()).run();
            SqlQuery lock(file.db(),
                          QStringLiteral("UPDATE failures SET locked_at = ?2 WHERE tag = ?5 AND name "
                                         "= ?1 AND locked_at IS NULL AND ?3 AND count >= ?4"));
            lock.bind(1, user).bind(2, QDateTime::currentSecsSinceEpoch()).bind(3, locking ? 1 : 0);
            lock.bind(4, limits.attempts).bind(5, file.tag()).run();
            SqlQuery read(file.db(),
                          QStringLiteral("SELECT count, COALESCE(locked_at, 0) FROM failures WHERE "
                                         "tag = ?2 AND name = ?1"));
            read.bind(1, isAccount ? user : QString()).bind(2, file.tag());
            if (read.next()) {
                count = read.integer(0);
                lockedAt = read.integer(1);
            }
            sqlExec(file.db(), QStringLiteral("COMMIT"));
        } catch (const OraException &) {
            sqlite3_exec(file.db(), "ROLLBACK", nullptr, nullptr, nullptr);
            count = 0;
        }
    }
    // The database's copy, which DBA_USERS shows: the same write for any name, so that a
    // refusal costs the same work whether the name is an account or not.
    try {
        if (!isAccount) {
            // SQLite writes nothing for a row rewritten as it was: a count of its own makes this
            // refusal write one row as an account's does.
            sqlExec(db,
                    QStringLiteral("INSERT INTO \"q$meta\"(key, value) VALUES ('refused_unknown_logons', 1) "
                                   "ON CONFLICT(key) DO UPDATE SET value = value + 1"));
            return;
        }
        // Without the file, every expression reads the row as it was: failed_logins + 1 is the
        // count this failure makes; with it, the file's count and lock are copied.
        SqlQuery q(
            db, QStringLiteral(
                    "UPDATE \"q$users\" SET failed_logins = CASE WHEN ?5 > 0 THEN ?5 ELSE failed_logins + 1 "
                    "END, account_status = CASE WHEN ?4 AND ?2 > 0 AND (CASE WHEN ?5 > 0 THEN ?5 ELSE "
                    "failed_logins + 1 END) >= ?2 AND instr(COALESCE(account_status, 'OPEN'), 'LOCKED') = 0 "
                    "THEN CASE COALESCE(account_status, 'OPEN') WHEN 'OPEN' THEN 'LOCKED(TIMED)' ELSE "
                    "account_status || ' & LOCKED(TIMED)' END ELSE account_status END, lock_date = CASE WHEN "
                    "?4 AND ?2 > 0 AND (CASE WHEN ?5 > 0 THEN ?5 ELSE failed_logins + 1 END) >= ?2 AND "
                    "instr(COALESCE(account_status, 'OPEN'), 'LOCKED') = 0 THEN ?3 ELSE lock_date END "
                    "WHERE name = ?1"));
        const QString when =
            lockedAt > 0
                ? QDateTime::fromSecsSinceEpoch(lockedAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                : catalog::nowText();
        q.bind(1, user).bind(2, limits.attempts).bind(3, when);
        q.bind(4, user != QLatin1String("SYS") ? 1 : 0).bind(5, count).run();
    } catch (const OraException &) {
        // Busy past the wait, or the disk full: the file beside it holds the count and the lock.
    }
}

QString statusAfterLockTime(sqlite3 *db, const QString &path, const QString &user, const Limits &limits)
{
    // A lock the file beside the database set where the database was busy holds all the same,
    // until its time has passed. Read for any name, as the status is, so that a refusal costs
    // the same work whether the name is an account or not.
    qint64 lockedAt = 0;
    if (CountFile file(db, path, false); file.db()) {
        try {
            lockedAt =
                sqlScalar(file.db(),
                          QStringLiteral("SELECT locked_at FROM failures WHERE tag = ?2 AND name = ?1"),
                          {user, file.tag()})
                    .toLongLong();
        } catch (const OraException &) {
            // unreadable: the database's status stands
        }
    }
    SqlQuery q(db, QStringLiteral("SELECT COALESCE(account_status, 'OPEN'), lock_date FROM \"q$users\" "
                                  "WHERE name = ?1"));
    q.bind(1, user);
    if (!q.next())
        return {};
    QString status = q.text(0);
    const QString lockDate = q.text(1);
    if (lockedAt > 0 && lockTimePassed(lockedAt, limits)) {
        forgetFailures(db, path, user);
    } else if (lockedAt > 0 && !status.contains(QLatin1String("LOCKED"))) {
        status = status == QLatin1String("OPEN") ? QString(kTimedLock) : status + u" & " + kTimedLock;
        try {
            // the copy DBA_USERS shows, where the database takes it now
            SqlQuery copy(db, QStringLiteral("UPDATE \"q$users\" SET account_status = ?2, lock_date = ?3 "
                                             "WHERE name = ?1"));
            copy.bind(1, user).bind(2, status);
            copy.bind(3,
                      QDateTime::fromSecsSinceEpoch(lockedAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                .run();
        } catch (const OraException &) {
            // the database busy: the lock holds all the same
        }
    }
    if (!status.contains(kTimedLock) || limits.lockSeconds < 0)
        return status;
    const QDateTime locked = QDateTime::fromString(lockDate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!locked.isValid() || !lockTimePassed(locked.toSecsSinceEpoch(), limits))
        return status;
    QString open = status;
    open.remove(QStringLiteral(" & ") + kTimedLock);
    if (open == kTimedLock)
        open = QStringLiteral("OPEN");
    try {
        // Only the lock this logon saw: another process may have changed the account meanwhile.
        SqlQuery u(db, QStringLiteral("UPDATE \"q$users\" SET account_status = ?2, lock_date = NULL, "
                                      "failed_logins = 0 WHERE name = ?1 AND account_status = ?3 AND "
                                      "lock_date = ?4"));
        u.bind(1, user).bind(2, open).bind(3, status).bind(4, lockDate).run();
    } catch (const OraException &) {
        // The time has passed whatever the file says: the next logon clears it.
    }
    return open;
}

void forgetFailures(sqlite3 *db, const QString &path, const QString &user)
{
    CountFile file(db, path, false);
    if (!file.db())
        return;
    try {
        SqlQuery q(file.db(), QStringLiteral("DELETE FROM failures WHERE tag = ?2 AND name = ?1"));
        q.bind(1, user).bind(2, file.tag()).run();
    } catch (const OraException &) {
        // busy past the wait: the next good logon or unlock clears it
    }
}

void clearFailures(sqlite3 *db, const QString &path, const QString &user)
{
    forgetFailures(db, path, user);
    if (sqlScalar(db, QStringLiteral("SELECT failed_logins FROM \"q$users\" WHERE name = ?1"), {user})
            .toLongLong() == 0)
        return;
    try {
        SqlQuery q(db, QStringLiteral("UPDATE \"q$users\" SET failed_logins = 0 WHERE name = ?1"));
        q.bind(1, user).run();
    } catch (const OraException &) {
        // The logon goes on: a count left behind only brings a later lock nearer.
    }
}

} // namespace engine::exec::logons
