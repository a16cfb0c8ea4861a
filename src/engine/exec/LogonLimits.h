#pragma once

// The profile's limits on failed logons, as the server applies them: FAILED_LOGIN_ATTEMPTS
// wrong passwords in a row lock the account (LOCKED(TIMED), LOCK_DATE) for PASSWORD_LOCK_TIME
// days. The count lives beside the database file ("<path>-logons", a database of its own), so
// every process that opens it counts toward one bound and no transaction of the database makes
// a count wait; q$users.failed_logins and the account's status are its copy, written as the
// database allows. `path` is the database file's.

#include <QString>

struct sqlite3;

namespace engine::exec::logons {

struct Limits
{
    qint64 attempts = 0;     // wrong passwords that lock the account; 0: never locked
    qint64 lockSeconds = -1; // how long a lock lasts; -1: until ALTER USER ... ACCOUNT UNLOCK
};

// The limits the profile sets, DEFAULT leading to the DEFAULT profile's.
Limits limitsOf(sqlite3 *db, const QString &profile);

// A wrong password for the user, counted in one statement so that two processes refused at
// once count twice; the count reaching the limit locks the account (SYS's never does, as on
// the server). A name that is no account (isAccount false: unknown, or a role's) is counted
// apart, under no name, so that the two refusals write alike and cost the same. The copy in
// the database waits for its lock as a write does, and is left out past the wait.
void countFailure(sqlite3 *db, const QString &path, const QString &user, bool isAccount,
                  const Limits &limits);

// The account's status once a timed lock whose time has passed is lifted: the lock and the
// count are cleared in the file, as the server clears them at the next logon.
// A lock the count set beside the database holds whatever the database's copy says.
QString statusAfterLockTime(sqlite3 *db, const QString &path, const QString &user, const Limits &limits);

// A good password: the count starts again (written only where there is one).
void clearFailures(sqlite3 *db, const QString &path, const QString &user);

// The count and lock beside the database start again (ACCOUNT UNLOCK, a new account of the name).
void forgetFailures(sqlite3 *db, const QString &path, const QString &user);

} // namespace engine::exec::logons
