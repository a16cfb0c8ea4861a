// Accounts and privileges: CREATE/ALTER USER, CREATE ROLE, GRANT, REVOKE.

#include "engine/PasswordHash.h"
#include "engine/Session.h"

#include <sqlite3.h>

namespace engine {

namespace {

// These are the privilege names that GRANT and REVOKE accept one by one on an object. Names are
// upper-cased before the lookup, so entries must stay in upper case, and the multi-word ones match
// only with single spaces. The branch for system privileges and roles reads the list too, to tell
// an object privilege given without an object (error 990) from an unknown role (error 1919).
const QStringList kObjectPrivileges = {QStringLiteral("ALTER"),
                                       QStringLiteral("DELETE"),
                                       QStringLiteral("INDEX"),
                                       QStringLiteral("INSERT"),
                                       QStringLiteral("REFERENCES"),
                                       QStringLiteral("SELECT"),
                                       QStringLiteral("UPDATE"),
                                       QStringLiteral("EXECUTE"),
                                       QStringLiteral("DEBUG"),
                                       QStringLiteral("FLASHBACK"),
                                       QStringLiteral("ON COMMIT REFRESH"),
                                       QStringLiteral("QUERY REWRITE")};

// Turns ALL into a concrete list, so that rows in q$objprivs name single privileges and can be
// revoked singly later. A sequence gives two names and a view four; every other type takes the
// seven of the last list.
QStringList privilegesForAll(const QString &type)
{
    if (type == QLatin1String("SEQUENCE"))
        return {QStringLiteral("ALTER"), QStringLiteral("SELECT")};
    if (type == QLatin1String("VIEW"))
        return {QStringLiteral("DELETE"), QStringLiteral("INSERT"), QStringLiteral("SELECT"),
                QStringLiteral("UPDATE")};
    return {QStringLiteral("ALTER"),     QStringLiteral("DELETE"), QStringLiteral("INDEX"),
            QStringLiteral("INSERT"),    QStringLiteral("SELECT"), QStringLiteral("UPDATE"),
            QStringLiteral("REFERENCES")};
}

} // namespace

// Every check runs before the single INSERT, so a statement that fails one of them leaves q$users
// as it was. fail does not return, and the code below each call relies on that.
void SessionImpl::executeCreateUser(const ast::UserStatement &s)
{
    requirePrivilege(QStringLiteral("CREATE USER"), s.offset);
    const QString name = s.name.text;
    // Users and roles share q$users and are told apart by is_role, so a role of the same name
    // blocks the new user as well.
    if (catalog::findUser(m_db, name))
        fail(1920, {name}, s.name.offset);
    // Without a password there are two outcomes: another IDENTIFIED form is reported as
    // unsupported with its own text, and a missing clause gives error 988. An empty password is
    // turned down further on with the same 988.
    if (!s.hasPassword) {
        if (!s.identifiedOther.isEmpty())
            fail(3001, {QStringLiteral("IDENTIFIED ") + s.identifiedOther}, s.offset);
        fail(988, {}, s.offset);
    }
    if (s.password.isEmpty())
        fail(988, {}, s.offset);
    // An omitted tablespace yields the fallback without a lookup, while a named one must have a
    // row in q$tablespaces. The error then points at the name itself and not at the start of the
    // statement.
    auto tablespace = [&](const ast::Name &n, const QString &fallback) {
        if (n.isEmpty())
            return fallback;
        if (sqlScalar(m_db, QStringLiteral("SELECT 1 FROM \"q$tablespaces\" WHERE name = ?1"), {n.text})
                .isNull())
            fail(959, {n.text}, n.offset);
        return n.text;
    };
    const QString defaultTs = tablespace(s.defaultTablespace, QStringLiteral("USERS"));
    const QString tempTs = tablespace(s.temporaryTablespace, QStringLiteral("TEMP"));
    // DEFAULT is the one profile accepted, which is why the INSERT below can write it as a
    // literal.
    if (!s.profile.isEmpty() && s.profile.text != QLatin1String("DEFAULT"))
        fail(2380, {s.profile.text}, s.profile.offset);
    QString status = QStringLiteral("OPEN");
    if (s.passwordExpire && s.accountLock == 1)
        status = QStringLiteral("EXPIRED & LOCKED");
    else if (s.passwordExpire)
        status = QStringLiteral("EXPIRED");
    else if (s.accountLock == 1)
        status = QStringLiteral("LOCKED");
    // Ids come from one sequence for users and roles and start at 100. On an empty table MAX is
    // NULL and reads as 0, so 0 + 1 is raised to 100; a highest id of 42 also gives 100, and 117
    // gives 118.
    const qint64 id = std::max<qint64>(
        100, sqlScalar(m_db, QStringLiteral("SELECT MAX(user_id) FROM \"q$users\"")).toLongLong() + 1);
    const QString now = catalog::nowText();
    SqlQuery q(
        m_db, QStringLiteral("INSERT INTO \"q$users\"(user_id, name, is_role, password_hash, account_status, "
                             "lock_date, default_tablespace, temporary_tablespace, profile, created) "
                             "VALUES (?1, ?2, 0, ?3, ?4, ?5, ?6, ?7, 'DEFAULT', ?8)"));
    q.bind(1, id).bind(2, name).bind(3, PasswordHash::hash(s.password)).bind(4, status);
    // The lock date goes with the status: it is set for LOCKED and for EXPIRED & LOCKED, and stays
    // NULL otherwise.
    q.bind(5, status.contains(QLatin1String("LOCKED")) ? QVariant(now) : QVariant());
    q.bind(6, defaultTs).bind(7, tempTs).bind(8, now);
    q.run();
}

// Works in up to three steps on the same row: password, then lock and expiry, then tablespaces.
// The order of the first two matters, because a new password changes the status that the second
// step starts from.
void SessionImpl::executeAlterUser(const ast::UserStatement &s)
{
    const QString name = s.name.text;
    const auto account = catalog::findUser(m_db, name);
    if (!account || account->isRole)
        fail(1918, {name}, s.name.offset);
    // Users may change their own password without ALTER USER, provided the statement asks for
    // nothing else. For HR, a bare IDENTIFIED BY on HR passes, but adding a lock clause or a
    // tablespace makes the privilege necessary. An accountLock of -1 means that no lock clause was
    // given.
    const bool onlyOwnPassword = name == m_user && s.hasPassword && s.accountLock == -1 &&
                                 !s.passwordExpire && s.defaultTablespace.isEmpty() &&
                                 s.temporaryTablespace.isEmpty() && s.profile.isEmpty() &&
                                 s.defaultRoleText.isEmpty();
    if (!onlyOwnPassword)
        requirePrivilege(QStringLiteral("ALTER USER"), s.offset);
    if (s.hasPassword) {
        if (s.password.isEmpty())
            fail(988, {}, s.offset);
        SqlQuery q(m_db, QStringLiteral("UPDATE \"q$users\" SET password_hash = ?2 WHERE name = ?1"));
        q.bind(1, name).bind(2, PasswordHash::hash(s.password)).run();
        // A new password ends the expiry but not a lock: EXPIRED becomes OPEN, and EXPIRED &
        // LOCKED becomes LOCKED. The status fetched at the top is good enough for this test, since
        // nothing has changed it yet.
        if (account->accountStatus.startsWith(QLatin1String("EXPIRED"))) {
            SqlQuery u(m_db,
                       QStringLiteral("UPDATE \"q$users\" SET account_status = CASE WHEN account_status LIKE "
                                      "'%LOCKED%' THEN 'LOCKED' ELSE 'OPEN' END WHERE name = ?1"));
            u.bind(1, name).run();
        }
    }
    if (s.accountLock != -1 || s.passwordExpire) {
        // The account is read again because the password step may just have rewritten its status,
        // and the copy in account would bring the old expiry back. With EXPIRED & LOCKED, a new
        // password and an unlock, this reads LOCKED and ends at OPEN.
        const auto now = catalog::findUser(m_db, name);
        bool locked = now->accountStatus.contains(QLatin1String("LOCKED"));
        bool expired = now->accountStatus.startsWith(QLatin1String("EXPIRED"));
        // The two flags change independently, and a clause that was not given keeps its flag.
        // Expiry can only be switched on here; the password step above is what clears it.
        if (s.accountLock != -1)
            locked = s.accountLock == 1;
        if (s.passwordExpire)
            expired = true;
        const QString status = expired && locked ? QStringLiteral("EXPIRED & LOCKED")
                               : expired         ? QStringLiteral("EXPIRED")
                               : locked          ? QStringLiteral("LOCKED")
                                                 : QStringLiteral("OPEN");
        SqlQuery q(m_db, QStringLiteral(
                             "UPDATE \"q$users\" SET account_status = ?2, lock_date = ?3 WHERE name = ?1"));
        q.bind(1, name).bind(2, status).bind(3, locked ? QVariant(catalog::nowText()) : QVariant()).run();
    }
    // The column name is put into the SQL text because SQLite cannot bind identifiers, so callers
    // must pass a fixed column name, as the two calls below do. Only %1 is replaced by arg; ?1 and
    // ?2 remain bound parameters.
    auto setTablespace = [&](const ast::Name &n, const char *column) {
        if (n.isEmpty())
            return;
        if (sqlScalar(m_db, QStringLiteral("SELECT 1 FROM \"q$tablespaces\" WHERE name = ?1"), {n.text})
                .isNull())
            fail(959, {n.text}, n.offset);
        SqlQuery q(
            m_db,
            QStringLiteral("UPDATE \"q$users\" SET %1 = ?2 WHERE name = ?1").arg(QLatin1String(column)));
        q.bind(1, name).bind(2, n.text).run();
    };
    setTablespace(s.defaultTablespace, "default_tablespace");
    setTablespace(s.temporaryTablespace, "temporary_tablespace");
}

// A role is a row of q$users with is_role = 1, so its name must be free among users too, and its
// id continues the same numbering as in executeCreateUser.
void SessionImpl::executeCreateRole(const ast::UserStatement &s)
{
    requirePrivilege(QStringLiteral("CREATE ROLE"), s.offset);
    const QString name = s.name.text;
    if (catalog::findUser(m_db, name))
        fail(1921, {name}, s.name.offset);
    if (s.hasPassword)
        fail(3001, {QStringLiteral("roles identified by a password")}, s.offset);
    const qint64 id = std::max<qint64>(
        100, sqlScalar(m_db, QStringLiteral("SELECT MAX(user_id) FROM \"q$users\"")).toLongLong() + 1);
    SqlQuery q(m_db,
               QStringLiteral("INSERT INTO \"q$users\"(user_id, name, is_role, created, password_required) "
                              "VALUES (?1, ?2, 1, ?3, 'NO')"));
    q.bind(1, id).bind(2, name).bind(3, catalog::nowText()).run();
    // The creator may pass the role on.
    SqlQuery g(m_db,
               QStringLiteral("INSERT OR REPLACE INTO \"q$roleprivs\"(grantee, granted_role, admin_option, "
                              "default_role) VALUES (?1, ?2, 'YES', 'YES')"));
    // This row with admin_option 'YES' is what the role check in executeGrant looks for, so the
    // creator can grant the new role without GRANT ANY ROLE.
    g.bind(1, m_user).bind(2, name).run();
}

// Serves both GRANT and REVOKE, with s.kind choosing between them. A statement that names an
// object is handled completely in the first branch and returns; otherwise each entry is taken as a
// system privilege or a role.
void SessionImpl::executeGrant(const ast::GrantStatement &s)
{
    const bool revoke = s.kind == ast::StatementKind::Revoke;
    QStringList grantees;
    for (const ast::Name &g : s.grantees) {
        // PUBLIC is accepted without looking for an account. Other grantees must exist, and they
        // are all checked before the first privilege row is touched.
        if (g.text != QLatin1String("PUBLIC")) {
            const auto account = catalog::findUser(m_db, g.text);
            if (!account)
                fail(1917, {g.text}, g.offset);
        }
        grantees.append(g.text);
    }

    if (!s.object.parts.empty()) {
        // Object privileges.
        const QString owner = schemaOf(s.object);
        const auto object = catalog::findObject(m_db, owner, s.object.last().text);
        // A synonym is refused like a missing object; it is not followed to its target.
        if (!object || object->type == QLatin1String("SYNONYM"))
            fail(942, {}, s.object.offset);
        QStringList privileges;
        for (const auto &p : s.privileges) {
            const QString name = p.name.toUpper();
            if (name == QLatin1String("ALL") || name == QLatin1String("ALL PRIVILEGES"))
                privileges << privilegesForAll(object->type);
            else if (kObjectPrivileges.contains(name))
                privileges << name;
            else
                fail(990, {}, p.offset);
        }
        // SYS counts as owner of every object here, which skips the grant option test and also
        // decides the recorded grantor.
        const bool owns = owner == m_user || isSys();
        for (const QString &privilege : std::as_const(privileges)) {
            if (!owns && !hasPrivilege(QStringLiteral("GRANT ANY OBJECT PRIVILEGE"))) {
                // Without ownership or GRANT ANY OBJECT PRIVILEGE, the session user needs a row
                // with grantable = 'YES' for this very privilege. The test is repeated for each
                // one, so holding SELECT with the option does not help to pass on UPDATE.
                const bool grantable =
                    !sqlScalar(
                         m_db,
                         QStringLiteral("SELECT 1 FROM \"q$objprivs\" WHERE obj_id = ?1 AND grantee = ?2 AND "
                                        "privilege = ?3 AND grantable = 'YES'"),
                         {object->id, m_user, privilege})
                         .isNull();
                if (!grantable)
                    fail(revoke ? 1927 : 1031, {}, s.offset);
            }
            for (const QString &grantee : std::as_const(grantees)) {
                if (revoke) {
                    SqlQuery q(m_db, QStringLiteral(
                                         "DELETE FROM \"q$objprivs\" WHERE obj_id = ?1 AND grantee = ?2 AND "
                                         "privilege = ?3"));
                    q.bind(1, object->id).bind(2, grantee).bind(3, privilege).run();
                    // sqlite3_changes reports on the DELETE just run, so no other write may come
                    // between. Revoking something not held is an error when one privilege is
                    // named; for ALL, or for a list of several, missing rows are passed over.
                    if (sqlite3_changes(m_db) == 0 && s.privileges.size() == 1 &&
                        s.privileges.front().name.toUpper() != QLatin1String("ALL"))
                        fail(1927, {}, s.offset);
                } else {
                    if (grantee == owner)
                        fail(1749, {}, s.offset);
                    SqlQuery q(m_db, QStringLiteral(
                                         "INSERT OR REPLACE INTO \"q$objprivs\"(obj_id, grantee, grantor, "
                                         "privilege, grantable) VALUES (?1, ?2, ?3, ?4, ?5)"));
                    // When SYS grants on another schema's object, the owner is recorded as
                    // grantor: SYS granting on HR.EMP stores HR. A user relying on the grant
                    // option is recorded under their own name.
                    q.bind(1, object->id).bind(2, grantee).bind(3, owns ? owner : m_user).bind(4, privilege);
                    q.bind(5, s.withGrantOption ? QStringLiteral("YES") : QStringLiteral("NO")).run();
                }
            }
        }
        return;
    }

    // System privileges and roles.
    const QStringList &system = catalog::systemPrivilegeNames();
    for (const auto &p : s.privileges) {
        const QString name = p.name.toUpper();
        // These two names are handled apart from the ordinary list: only SYS may grant or revoke
        // them, GRANT ANY PRIVILEGE does not suffice, and PUBLIC cannot receive them.
        const bool isAdministrative = name == QLatin1String("SYSDBA") || name == QLatin1String("SYSOPER");
        if (system.contains(name) || isAdministrative || name == QLatin1String("ALL PRIVILEGES")) {
            const QStringList names = name == QLatin1String("ALL PRIVILEGES") ? system : QStringList{name};
            for (const QString &privilege : names) {
                if (isAdministrative) {
                    if (!isSys())
                        fail(1031, {}, p.offset);
                } else if (!isSys() && !hasPrivilege(QStringLiteral("GRANT ANY PRIVILEGE"))) {
                    const bool admin =
                        !sqlScalar(m_db,
                                   QStringLiteral(
                                       "SELECT 1 FROM \"q$sysprivs\" WHERE grantee = ?1 AND privilege = ?2 "
                                       "AND admin_option = 'YES'"),
                                   {m_user, privilege})
                             .isNull();
                    if (!admin)
                        fail(1031, {}, p.offset);
                }
                for (const QString &grantee : std::as_const(grantees)) {
                    if (revoke) {
                        SqlQuery q(m_db,
                                   QStringLiteral(
                                       "DELETE FROM \"q$sysprivs\" WHERE grantee = ?1 AND privilege = ?2"));
                        q.bind(1, grantee).bind(2, privilege).run();
                        // A single named privilege that the grantee lacks is an error. ALL
                        // PRIVILEGES expands to the whole system list, where gaps are expected and
                        // skipped.
                        if (sqlite3_changes(m_db) == 0 && names.size() == 1)
                            fail(1952, {grantee}, p.offset);
                    } else {
                        if (isAdministrative && grantee == QLatin1String("PUBLIC"))
                            fail(1031, {}, p.offset);
                        // A repeated grant can add the admin option but not remove it: 'NO' over
                        // an existing 'YES' leaves 'YES'. Taking the option away needs a REVOKE
                        // followed by a new GRANT.
                        SqlQuery q(m_db, QStringLiteral(
                                             "INSERT INTO \"q$sysprivs\"(grantee, privilege, admin_option) "
                                             "VALUES (?1, ?2, ?3) ON CONFLICT(grantee, privilege) DO UPDATE "
                                             "SET admin_option = CASE WHEN excluded.admin_option = 'YES' "
                                             "THEN 'YES' ELSE admin_option END"));
                        q.bind(1, grantee).bind(2, privilege);
                        q.bind(3, s.withAdminOption ? QStringLiteral("YES") : QStringLiteral("NO")).run();
                    }
                }
            }
            continue;
        }
        const auto role = catalog::findUser(m_db, name);
        // Any name that was not a system privilege must be a role. An ordinary user's name fails
        // here as well, because findUser returns both kinds.
        if (!role || !role->isRole || name == QLatin1String("PUBLIC")) {
            if (kObjectPrivileges.contains(name) || name == QLatin1String("ALL"))
                fail(990, {}, p.offset);
            fail(1919, {name}, p.offset);
        }
        if (!isSys() && !hasPrivilege(QStringLiteral("GRANT ANY ROLE"))) {
            const bool admin =
                !sqlScalar(m_db,
                           QStringLiteral("SELECT 1 FROM \"q$roleprivs\" WHERE grantee = ?1 AND "
                                          "granted_role = ?2 AND admin_option = 'YES'"),
                           {m_user, name})
                     .isNull();
            if (!admin)
                fail(1031, {}, p.offset);
        }
        for (const QString &grantee : std::as_const(grantees)) {
            if (revoke) {
                SqlQuery q(m_db, QStringLiteral(
                                     "DELETE FROM \"q$roleprivs\" WHERE grantee = ?1 AND granted_role = ?2"));
                q.bind(1, grantee).bind(2, name).run();
                if (sqlite3_changes(m_db) == 0)
                    fail(1951, {name, grantee}, p.offset);
                continue;
            }
            if (grantee == name)
                fail(1934, {}, p.offset);
            // A role granted to itself through other roles would loop.
            if (const auto account = catalog::findUser(m_db, grantee); account && account->isRole) {
                // Example: role B already holds role A, and B is now granted to A. The roles
                // reached from B contain A, so the grant is refused. Plain users skip this test,
                // as nothing can be granted through them.
                const catalog::PrivilegeSet reach = catalog::privilegesOf(m_db, name);
                if (reach.roles.contains(grantee))
                    fail(1934, {}, p.offset);
            }
            SqlQuery q(
                m_db,
                QStringLiteral("INSERT INTO \"q$roleprivs\"(grantee, granted_role, admin_option, "
                               "default_role) VALUES (?1, ?2, ?3, 'YES') ON CONFLICT(grantee, granted_role) "
                               "DO UPDATE SET admin_option = CASE WHEN excluded.admin_option = 'YES' THEN "
                               "'YES' ELSE admin_option END"));
            q.bind(1, grantee)
                .bind(2, name)
                .bind(3, s.withAdminOption ? QStringLiteral("YES") : QStringLiteral("NO"));
            q.run();
        }
    }
}

// The direction comes from s.kind inside executeGrant, so the statement passed in must carry the
// Revoke kind; otherwise this call would grant.
void SessionImpl::executeRevoke(const ast::GrantStatement &s)
{
    executeGrant(s);
}

} // namespace engine
