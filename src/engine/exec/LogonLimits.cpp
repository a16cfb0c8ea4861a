#include "engine/exec/LogonLimits.h"
#include "engine/OraError.h"
#include "engine/catalog/Catalog.h"

#include <QDateTime>

#include <cmath>

namespace engine::exec::logons {

namespace {

const QLatin1String kTimedLock("LOCKED(TIMED)");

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

void countFailure(sqlite3 *db, const QString &user, bool isAccount, const Limits &limits)
{
    try {
        if (!isAccount) {
            // SQLite writes nothing for a row rewritten as it was: a count of its own makes this
            // refusal write one row as an account's does.
            sqlExec(db,
                    QStringLiteral("INSERT INTO \"q$meta\"(key, value) VALUES ('refused_unknown_logons', 1) "
                                   "ON CONFLICT(key) DO UPDATE SET value = value + 1"));
            return;
        }
        // Every expression reads the row as it was: failed_logins + 1 is the count this failure makes.
        SqlQuery q(db,
                   QStringLiteral(
                       "UPDATE \"q$users\" SET failed_logins = failed_logins + 1, account_status = CASE "
                       "WHEN ?4 AND ?2 > 0 AND failed_logins + 1 >= ?2 AND instr(COALESCE(account_status, "
                       "'OPEN'), 'LOCKED') = 0 THEN CASE COALESCE(account_status, 'OPEN') WHEN 'OPEN' THEN "
                       "'LOCKED(TIMED)' ELSE account_status || ' & LOCKED(TIMED)' END ELSE account_status "
                       "END, lock_date = CASE WHEN ?4 AND ?2 > 0 AND failed_logins + 1 >= ?2 AND "
                       "instr(COALESCE(account_status, 'OPEN'), 'LOCKED') = 0 THEN ?3 ELSE lock_date END "
                       "WHERE name = ?1"));
        q.bind(1, user).bind(2, limits.attempts).bind(3, catalog::nowText());
        q.bind(4, user != QLatin1String("SYS") ? 1 : 0).run();
    } catch (const OraException &) {
        // Busy past the wait, or the disk full: the refusal that follows does not depend on it.
    }
}

QString statusAfterLockTime(sqlite3 *db, const QString &user, const Limits &limits)
{
    SqlQuery q(db, QStringLiteral("SELECT COALESCE(account_status, 'OPEN'), lock_date FROM \"q$users\" "
                                  "WHERE name = ?1"));
    q.bind(1, user);
    if (!q.next())
        return {};
    const QString status = q.text(0);
    const QString lockDate = q.text(1);
    if (!status.contains(kTimedLock) || limits.lockSeconds < 0)
        return status;
    const QDateTime locked = QDateTime::fromString(lockDate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // LOCK_DATE keeps whole seconds: the lock began somewhere in the second it names, so it
    // has surely lasted its time one second after that second's start plus the time.
    if (!locked.isValid() || QDateTime::currentDateTime() < locked.addSecs(limits.lockSeconds + 1))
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

void clearFailures(sqlite3 *db, const QString &user)
{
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
