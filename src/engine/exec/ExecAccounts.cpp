// Accounts and privileges: CREATE/ALTER USER, CREATE ROLE, GRANT, REVOKE.

#include "engine/exec/ExecAccounts.h"
#include "engine/catalog/AnyPrivileges.h"
#include "engine/catalog/Dependencies.h"
#include "engine/catalog/SystemViews.h"
#include "engine/exec/ExecTables.h"
#include "engine/exec/LogonLimits.h"
#include "engine/plsql/PlsqlRuntime.h"
#include "engine/security/PasswordHash.h"
#include "engine/translate/NameWalk.h"

#include <QMap>

#include <sqlite3.h>

#include <algorithm>

namespace engine {

namespace {

// A new account's id, past every id an account ever had: a role or user made after another of
// its name was dropped is another account to the sessions that still name the first.
qint64 newAccountId(sqlite3 *db)
{
    // The larger of the highest id in use and the last id handed out, plus one, with 100 as the
    // floor. With no rows in either table the query gives 1 and the id is 100; with a highest
    // user_id of 104 and a last id of 107 it is 108.
    const qint64 id = std::max<qint64>(
        100, sqlScalar(db, QStringLiteral("SELECT max(COALESCE((SELECT MAX(user_id) FROM \"q$users\"), 0), "
                                          "COALESCE((SELECT value FROM \"q$meta\" WHERE key = "
                                          "'last_account_id'), 0)) + 1"))
                 .toLongLong());
    // The id is recorded as soon as it is chosen, so dropping the account that holds the highest
    // id does not free that id for the next one. The first call inserts the row, later calls
    // overwrite it.
    SqlQuery mark(db, QStringLiteral("INSERT INTO \"q$meta\"(key, value) VALUES ('last_account_id', ?1) ON "
                                     "CONFLICT(key) DO UPDATE SET value = excluded.value"));
    mark.bind(1, id).run();
    return id;
}

// The names GRANT and REVOKE accept on an object other than a directory. The branch for system
// privileges reads the list too, to tell an object privilege without an ON clause from an unknown
// role.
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

// What ALL stands for on an object of this type. The dictionary's views do not come here:
// executeGrant gives them SELECT alone.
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

namespace {

// How an account proves who it is: "PASSWORD", "EXTERNAL" or "GLOBAL", and the name it
// is known by outside (GLOBALLY AS 'dn', EXTERNALLY AS 'name').
struct Authentication
{
    // Stored as it stands in q$users.auth_type.
    QString type;
    // Empty when the clause has no AS part; the callers store that as NULL.
    QString externalName;
};

// A password wins over the other forms. Without one, whatever does not begin with GLOBALLY counts
// as EXTERNAL, so a caller must first make sure that the statement has an IDENTIFIED clause at
// all, as both callers do.
Authentication authenticationOf(const ast::UserStatement &s)
{
    if (s.hasPassword)
        return {QStringLiteral("PASSWORD"), {}};
    Authentication a;
    a.type = s.identifiedOther.startsWith(QLatin1String("GLOBALLY")) ? QStringLiteral("GLOBAL")
                                                                     : QStringLiteral("EXTERNAL");
    // The searched text is five characters long and the value ends with its closing quote. In
    // GLOBALLY AS 'cn=x' it is found at 8, mid(13) leaves cn=x' and chopped(1) takes the last
    // quote off, giving cn=x.
    const int as = s.identifiedOther.indexOf(QLatin1String(" AS '"));
    if (as >= 0)
        a.externalName = s.identifiedOther.mid(as + 5).chopped(1);
    return a;
}

// Overwrites both columns on each call, so a role that loses its password loses the stored digest
// with it. The role's row has to exist already, because an UPDATE by name changes nothing
// otherwise.
void setRoleAuthentication(sqlite3 *db, const QString &role, const ast::UserStatement &s)
{
    // Stays NO when the statement has no clause or one that begins with neither EXTERNALLY nor
    // GLOBALLY. executeSetRole compares this column with YES to know whether a password has to be
    // given.
    QString required = QStringLiteral("NO");
    if (s.hasPassword)
        required = QStringLiteral("YES");
    else if (s.identifiedOther.startsWith(QLatin1String("EXTERNALLY")))
        required = QStringLiteral("EXTERNAL");
    else if (s.identifiedOther.startsWith(QLatin1String("GLOBALLY")))
        required = QStringLiteral("GLOBAL");
    // A role's password is kept like an account's: only as a salted digest.
    SqlQuery q(db, QStringLiteral("UPDATE \"q$users\" SET password_required = ?2, password_hash = ?3 "
                                  "WHERE name = ?1"));
    q.bind(1, role)
        .bind(2, required)
        .bind(3, s.hasPassword ? QVariant(PasswordHash::hash(s.password)) : QVariant());
    q.run();
}

// Grants passed on by someone who no longer holds the privilege WITH GRANT OPTION lapse,
// and so do the grants passed on from those.
void revokeGrantsMadeBy(sqlite3 *db, qint64 objectId, const QString &privilege, const QString &grantor)
{
    // Walks the grants outward from the one who lost the privilege. If A granted to B and B to C,
    // taking it from A deletes B's row, finds B without the option and then deletes C's. The
    // caller must have deleted the first grantor's own rows before, or the walk stops at once.
    QStringList pending{grantor};
    // Grants can form a circle, such as B to C and C back to B. Each name is handled once, so the
    // walk ends.
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        const QString from = pending.takeFirst();
        if (seen.contains(from))
            continue;
        seen.insert(from);
        // A grantor who still holds the privilege on the whole object with the GRANT option keeps
        // what it passed on, and the walk goes no further along that branch.
        if (!sqlScalar(db,
                       QStringLiteral("SELECT 1 FROM \"q$objprivs\" WHERE obj_id = ?1 AND grantee = ?2 AND "
                                      "privilege = ?3 AND grantable = 'YES'"),
                       {objectId, from, privilege})
                 .isNull())
            continue;
        for (const char *table : {"q$objprivs", "q$colprivs"}) {
            // The grantees have to be read before the DELETE below, since the rows it removes are
            // the sole record of whom to visit next.
            SqlQuery q(db, QStringLiteral("SELECT DISTINCT grantee FROM \"%1\" WHERE obj_id = ?1 AND "
                                          "privilege = ?2 AND grantor = ?3")
                               .arg(QLatin1String(table)));
            q.bind(1, objectId).bind(2, privilege).bind(3, from);
            while (q.next())
                pending.append(q.text(0));
            SqlQuery d(db, QStringLiteral("DELETE FROM \"%1\" WHERE obj_id = ?1 AND privilege = ?2 AND "
                                          "grantor = ?3")
                               .arg(QLatin1String(table)));
            d.bind(1, objectId).bind(2, privilege).bind(3, from).run();
        }
    }
}

// Whether a tablespace may serve as a user's default (permanent) or temporary tablespace:
// 0, or the error to raise.
int tablespaceRoleError(sqlite3 *db, const QString &name, bool temporary)
{
    // A null result means that no tablespace has this name, which gives 959; any other value is
    // compared with TEMPORARY. A permanent tablespace named as the temporary one gives 12911, and
    // the reverse gives 12910.
    const QVariant contents =
        sqlScalar(db, QStringLiteral("SELECT contents FROM \"q$tablespaces\" WHERE name = ?1"), {name});
    if (contents.isNull())
        return 959;
    const bool isTemporary = contents.toString() == QLatin1String("TEMPORARY");
    if (temporary && !isTemporary)
        return 12911;
    if (!temporary && isTemporary)
        return 12910;
    return 0;
}

// Knows nothing of timed locks: executeAlterUser puts LOCKED(TIMED) into the result itself. The
// other code finds the two halves by text, EXPIRED at the start and LOCKED anywhere, so the
// wording matters.
QString accountStatus(bool expired, bool locked)
{
    return expired && locked ? QStringLiteral("EXPIRED & LOCKED")
           : expired         ? QStringLiteral("EXPIRED")
           : locked          ? QStringLiteral("LOCKED")
                             : QStringLiteral("OPEN");
}

} // namespace

// Looks just at roles granted to the user by name. An ADMIN OPTION that the user reaches through
// another role does not count.
bool exec::accounts::holdsRoleWithAdmin(ExecContext &ctx, const QString &role)
{
    return !sqlScalar(ctx.db(),
                      QStringLiteral("SELECT 1 FROM \"q$roleprivs\" WHERE grantee = ?1 AND granted_role = ?2 "
                                     "AND admin_option = 'YES'"),
                      {ctx.user(), role})
                .isNull();
}

// The names, the IDENTIFIED clause, the tablespaces and the profile are looked at before an id is
// taken and the row written. The code after a ctx.fail() here and in the other methods relies on
// that call not returning.
void exec::accounts::executeCreateUser(ExecContext &ctx, const ast::UserStatement &s)
{
    ctx.requirePrivilege(QStringLiteral("CREATE USER"), s.offset);
    const QString name = s.name.text;
    // Users and roles share q$users and so one set of names: a role of this name stops the user
    // too.
    if (catalog::findUser(ctx.db(), name))
        ctx.fail(1920, {name}, s.name.offset);
    // A user must be identified in some way; authenticationOf would otherwise take the missing
    // clause for EXTERNAL.
    if (!s.hasPassword && s.identifiedOther.isEmpty())
        ctx.fail(988, {}, s.offset);
    if (s.hasPassword && s.password.isEmpty())
        ctx.fail(988, {}, s.offset);
    const Authentication auth = authenticationOf(s);
    auto checkTablespaceRole = [&](const ast::Name &n, bool temporary) {
        const int code = tablespaceRoleError(ctx.db(), n.text, temporary);
        if (code)
            ctx.fail(code, {n.text}, n.offset);
    };
    // Gives the tablespace named, once checked, or the fallback, which is used without a look at
    // q$tablespaces.
    auto tablespace = [&](const ast::Name &n, const QString &fallback) {
        if (n.isEmpty())
            return fallback;
        // Which of the two clauses this is shows from the address of the argument, so n has to
        // stay a reference into s; a copy would make both calls check for a permanent tablespace.
        checkTablespaceRole(n, &n == &s.temporaryTablespace);
        return n.text;
    };
    const QString defaultTs = tablespace(s.defaultTablespace, QStringLiteral("USERS"));
    const QString tempTs = tablespace(s.temporaryTablespace, QStringLiteral("TEMP"));
    const QString profile = checkedProfile(ctx, s.profile);
    // accountLock has three values: 1 for LOCK, 0 for UNLOCK and -1 when the statement does not
    // speak of the lock. Here the last two both leave the account open.
    const QString status = accountStatus(s.passwordExpire, s.accountLock == 1);
    const qint64 id = newAccountId(ctx.db());
    const QString now = catalog::nowText();
    const bool password = auth.type == QLatin1String("PASSWORD");
    // Parameter ?9 fills both created and password_changed, so a new account's password dates from
    // the moment the account was made.
    SqlQuery q(
        ctx.db(),
        QStringLiteral("INSERT INTO \"q$users\"(user_id, name, is_role, password_hash, account_status, "
                       "lock_date, default_tablespace, temporary_tablespace, profile, created, auth_type, "
                       "external_name, password_marker, password_changed, expiry_date) "
                       "VALUES (?1, ?2, 0, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?9, ?13)"));
    q.bind(1, id).bind(2, name).bind(3, password ? QVariant(PasswordHash::hash(s.password)) : QVariant());
    // lock_date is filled for an account created locked and NULL otherwise.
    q.bind(4, status).bind(5, status.contains(QLatin1String("LOCKED")) ? QVariant(now) : QVariant());
    q.bind(6, defaultTs).bind(7, tempTs).bind(8, profile).bind(9, now).bind(10, auth.type);
    q.bind(11, auth.externalName.isEmpty() ? QVariant() : QVariant(auth.externalName));
    // Accounts known from outside have neither a digest nor a marker. An account with a password
    // gets a new marker here and again at each change of the password in executeAlterUser.
    q.bind(12, password ? QVariant(catalog::newPasswordMarker()) : QVariant());
    // PASSWORD EXPIRE puts the expiry at the present moment, in step with the EXPIRED in the
    // status.
    q.bind(13, s.passwordExpire ? QVariant(now) : QVariant());
    q.run();
    // failed logons to an account of that name dropped before do not count against this one
    logons::forgetFailures(ctx.db(), ctx.database().path(), name);
    // Comes after the INSERT, when the account's row is there.
    applyQuotas(ctx, s);
}

// Checks the names first, then the right to alter, and then applies the clauses one after another.
// The password goes before the lock and expiry part, because a new password ends an expiry that
// PASSWORD EXPIRE in the same statement has to set again.
void exec::accounts::executeAlterUser(ExecContext &ctx, const ast::UserStatement &s)
{
    // The clients are checked like the altered account itself, though the updates in this method
    // touch s.name alone.
    QList<ast::Name> names{s.name};
    for (const ast::Name &n : s.clients)
        names.append(n);
    for (const ast::Name &n : std::as_const(names)) {
        const auto account = catalog::findUser(ctx.db(), n.text);
        // A role counts as no user here: ALTER USER on one fails with 1918, as for an unknown
        // name.
        if (!account || account->isRole)
            ctx.fail(1918, {n.text}, n.offset);
    }
    const QString name = s.name.text;
    // Users may change their own password without ALTER USER, but one more clause brings the
    // privilege back in. IDENTIFIED BY alone passes; IDENTIFIED BY with PROFILE, or IDENTIFIED
    // EXTERNALLY, does not. A clause added to the statement has to be tested here as well, or it
    // would come through with the password.
    const bool onlyOwnPassword = name == ctx.user() && s.hasPassword && s.accountLock == -1 &&
                                 !s.passwordExpire && s.defaultTablespace.isEmpty() &&
                                 s.temporaryTablespace.isEmpty() && s.profile.isEmpty() &&
                                 s.defaultRoleText.isEmpty() && s.quotas.empty() && s.proxyGrant == -1;
    if (!onlyOwnPassword)
        ctx.requirePrivilege(QStringLiteral("ALTER USER"), s.offset);
    // Read before the updates: it holds the old digest that REPLACE is verified against and the
    // old status that tells whether an expiry has to be lifted.
    const auto account = catalog::findUser(ctx.db(), name);
    if (s.hasPassword || !s.identifiedOther.isEmpty()) {
        if (s.hasPassword && s.password.isEmpty())
            ctx.fail(988, {}, s.offset);
        // REPLACE names the password being replaced: it has to be the one the account has.
        if (s.hasOldPassword && (!account || account->passwordHash.isEmpty() ||
                                 !PasswordHash::verify(s.oldPassword, account->passwordHash)))
            ctx.fail(28008, {}, s.offset);
        // Moving to EXTERNAL or GLOBAL clears the digest and the marker, and moving back to a
        // password clears the outside name, because the UPDATE below writes these columns
        // together.
        const Authentication auth = authenticationOf(s);
        const bool password = auth.type == QLatin1String("PASSWORD");
        SqlQuery q(ctx.db(),
                   QStringLiteral("UPDATE \"q$users\" SET password_hash = ?2, auth_type = ?3, "
                                  "external_name = ?4, password_marker = ?5, password_changed = ?6, "
                                  "expiry_date = NULL WHERE name = ?1"));
        q.bind(1, name).bind(2, password ? QVariant(PasswordHash::hash(s.password)) : QVariant());
        q.bind(3, auth.type).bind(4, auth.externalName.isEmpty() ? QVariant() : QVariant(auth.externalName));
        q.bind(5, password ? QVariant(catalog::newPasswordMarker()) : QVariant()).bind(6, catalog::nowText());
        q.run();
        // A new password lifts the expiry but not a lock: EXPIRED becomes OPEN, and EXPIRED &
        // LOCKED becomes LOCKED. LOCKED(TIMED) is tested before LOCKED in the CASE, since the
        // second pattern matches both and would make a timed lock a lasting one.
        if (account->accountStatus.startsWith(QLatin1String("EXPIRED"))) {
            SqlQuery u(ctx.db(),
                       QStringLiteral("UPDATE \"q$users\" SET account_status = CASE WHEN account_status LIKE "
                                      "'%LOCKED(TIMED)%' THEN 'LOCKED(TIMED)' WHEN account_status LIKE "
                                      "'%LOCKED%' THEN 'LOCKED' ELSE 'OPEN' END WHERE name = ?1"));
            u.bind(1, name).run();
        }
    }
    if (s.accountLock != -1 || s.passwordExpire) {
        // Read again, because the password part above may just have changed the status. With
        // IDENTIFIED BY and PASSWORD EXPIRE together, an expired account is OPEN at this point and
        // becomes EXPIRED once more below.
        const auto now = catalog::findUser(ctx.db(), name);
        bool locked = now->accountStatus.contains(QLatin1String("LOCKED"));
        bool expired = now->accountStatus.startsWith(QLatin1String("EXPIRED"));
        // Kept to tell a new lock from one already in place, whose date must not move.
        const bool wasLocked = locked;
        if (s.accountLock != -1)
            locked = s.accountLock == 1;
        if (s.passwordExpire)
            expired = true;
        // Both halves are worked out from the stored status and the clauses given, so a clause
        // about one half leaves the other alone: PASSWORD EXPIRE on a LOCKED account gives EXPIRED
        // & LOCKED.
        QString status = accountStatus(expired, locked);
        // A lock that failed logons set stays timed until the statement names the lock itself.
        if (s.accountLock == -1 && now->accountStatus.contains(QLatin1String("LOCKED(TIMED)")))
            status.replace(QLatin1String("LOCKED"), QLatin1String("LOCKED(TIMED)"));
        // ACCOUNT UNLOCK also starts the count of failed logons again.
        SqlQuery q(ctx.db(),
                   QStringLiteral("UPDATE \"q$users\" SET account_status = ?2, lock_date = CASE WHEN ?3 "
                                  "THEN COALESCE(?5, lock_date) END, expiry_date = CASE WHEN ?4 THEN "
                                  "COALESCE(expiry_date, ?6) END, failed_logins = CASE WHEN ?7 THEN 0 ELSE "
                                  "failed_logins END WHERE name = ?1"));
        // The CASEs for the two dates have no ELSE, so an account that is not locked gets a NULL
        // lock_date, and one that is not expired a NULL expiry_date.
        q.bind(1, name).bind(2, status).bind(3, locked ? 1 : 0).bind(4, expired ? 1 : 0);
        // NULL unless the account goes from open to locked; COALESCE then keeps the stored date.
        // Locking an account locked yesterday leaves yesterday's date.
        q.bind(5, locked && !wasLocked ? QVariant(catalog::nowText()) : QVariant());
        // The present time is used for the expiry if none is stored, so expiring an account twice
        // keeps the first date. The last value is 1 for UNLOCK alone, which sets failed_logins to
        // 0.
        q.bind(6, catalog::nowText()).bind(7, s.accountLock == 0 ? 1 : 0).run();
        if (s.accountLock == 0)
            logons::forgetFailures(ctx.db(), ctx.database().path(), name);
    }
    auto checkTablespaceRole = [&](const ast::Name &n, bool temporary) {
        const int code = tablespaceRoleError(ctx.db(), n.text, temporary);
        if (code)
            ctx.fail(code, {n.text}, n.offset);
    };
    // A column name cannot be bound as a parameter, so it is put into the SQL text; the values
    // passed are the two literals below. A clause that is not given leaves its column as it was.
    auto setTablespace = [&](const ast::Name &n, const char *column) {
        if (n.isEmpty())
            return;
        checkTablespaceRole(n, &n == &s.temporaryTablespace);
        SqlQuery q(
            ctx.db(),
            QStringLiteral("UPDATE \"q$users\" SET %1 = ?2 WHERE name = ?1").arg(QLatin1String(column)));
        q.bind(1, name).bind(2, n.text).run();
    };
    setTablespace(s.defaultTablespace, "default_tablespace");
    setTablespace(s.temporaryTablespace, "temporary_tablespace");
    // Without a PROFILE clause the account keeps its profile, whereas executeCreateUser passes
    // even an empty name to checkedProfile.
    if (!s.profile.isEmpty()) {
        SqlQuery q(ctx.db(), QStringLiteral("UPDATE \"q$users\" SET profile = ?2 WHERE name = ?1"));
        q.bind(1, name).bind(2, checkedProfile(ctx, s.profile)).run();
    }
    // Quotas, default roles and proxies are each tested in onlyOwnPassword above, so a statement
    // that carries one of them has passed the ALTER USER check before it gets here.
    applyQuotas(ctx, s);
    applyDefaultRoles(ctx, s);
    applyProxies(ctx, s);
}

// Writes the role's row, then how it is authenticated, then the creator's own grant of it. The ids
// come from the same count as those of users.
void exec::accounts::executeCreateRole(ExecContext &ctx, const ast::UserStatement &s)
{
    ctx.requirePrivilege(QStringLiteral("CREATE ROLE"), s.offset);
    const QString name = s.name.text;
    // A user of this name is in the way as much as a role is, since both are rows of q$users.
    if (catalog::findUser(ctx.db(), name))
        ctx.fail(1921, {name}, s.name.offset);
    if (s.hasPassword && s.password.isEmpty())
        ctx.fail(1979, {name}, s.offset);
    const qint64 id = newAccountId(ctx.db());
    // The row starts with NO as password_required; setRoleAuthentication then updates it and so
    // has to come after this INSERT.
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT INTO \"q$users\"(user_id, name, is_role, created, password_required) "
                              "VALUES (?1, ?2, 1, ?3, 'NO')"));
    q.bind(1, id).bind(2, name).bind(3, catalog::nowText()).run();
    setRoleAuthentication(ctx.db(), name, s);
    // The creator may pass the role on.
    SqlQuery g(ctx.db(),
               QStringLiteral("INSERT OR REPLACE INTO \"q$roleprivs\"(grantee, granted_role, admin_option, "
                              "default_role) VALUES (?1, ?2, 'YES', 'YES')"));
    g.bind(1, ctx.user()).bind(2, name).run();
    // Told last, once the role and the grant to its creator are both stored.
    ctx.roleCreated(name);
}

// Changes nothing but how the role is authenticated.
void exec::accounts::executeAlterRole(ExecContext &ctx, const ast::UserStatement &s)
{
    const QString name = s.name.text;
    const auto role = catalog::findUser(ctx.db(), name);
    // PUBLIC is refused in the same way as a missing role or the name of a user.
    if (!role || !role->isRole || name == QLatin1String("PUBLIC"))
        ctx.fail(1919, {name}, s.name.offset);
    // Holding the role WITH ADMIN OPTION is enough; ALTER ANY ROLE is asked for when the user does
    // not.
    const bool admin = exec::accounts::holdsRoleWithAdmin(ctx, name);
    if (!admin)
        ctx.requirePrivilege(QStringLiteral("ALTER ANY ROLE"), s.offset);
    // The statement has to say something about authentication. Without this test an empty one
    // would reach setRoleAuthentication and set the role to NO, dropping its password.
    if (!s.hasPassword && s.identifiedOther.isEmpty())
        ctx.fail(922, {}, s.offset);
    if (s.hasPassword && s.password.isEmpty())
        ctx.fail(1979, {name}, s.offset);
    setRoleAuthentication(ctx.db(), name, s);
}

// A view's owner passes a privilege on its view to others only when it may pass on what the view
// reads in other schemas: the privilege WITH GRANT OPTION (its own or PUBLIC's), or the ANY
// privilege WITH ADMIN OPTION; else ORA-01720 names the first object without it. The owner's own
// views under the view are looked through, and every synonym to what it names; an object the
// grantees own themselves passes nothing on.
void exec::accounts::requireGrantOptionBelow(ExecContext &ctx, const catalog::ObjectRow &view,
                                             const QString &privilege, const QStringList &grantees,
                                             int offset)
{
    // The kind of an object below the view decides what its reader needs: the same privilege on
    // something table-like, EXECUTE on code, and nothing on other kinds.
    static const QStringList tableKinds = {QStringLiteral("TABLE"), QStringLiteral("VIEW"),
                                           QStringLiteral("MATERIALIZED VIEW")};
    static const QStringList codeKinds = {QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE"),
                                          QStringLiteral("PROCEDURE"), QStringLiteral("TYPE")};
    // Set for the four privileges that reach through a view to its data. Others return before the
    // value is read, so they pass without a look at what lies below.
    catalog::AnyAction action;
    if (privilege == QLatin1String("SELECT"))
        action = catalog::AnyAction::Select;
    else if (privilege == QLatin1String("INSERT"))
        action = catalog::AnyAction::Insert;
    else if (privilege == QLatin1String("UPDATE"))
        action = catalog::AnyAction::Update;
    else if (privilege == QLatin1String("DELETE"))
        action = catalog::AnyAction::Delete;
    else
        return;
    sqlite3 *db = ctx.db();
    // A dependency counts while the object with the recorded id still has the recorded owner and
    // name. The order by rowid settles which object is named in the error when several lack the
    // option.
    SqlQuery refs(db,
                  QStringLiteral("SELECT o.obj_id, o.owner, o.name, o.type FROM \"q$dependencies\" d JOIN "
                                 "\"q$objects\" o ON o.obj_id = d.ref_obj_id AND o.owner = d.ref_owner AND "
                                 "o.name = d.ref_name WHERE d.obj_id = ?1 ORDER BY d.rowid"));
    SqlQuery grantable(db,
                       QStringLiteral("SELECT 1 FROM \"q$objprivs\" WHERE obj_id = ?1 AND grantee IN (?2, "
                                      "'PUBLIC') AND privilege = ?3 AND grantable = 'YES'"));
    SqlQuery admin(db,
                   QStringLiteral("SELECT 1 FROM \"q$sysprivs\" WHERE grantee = ?1 AND privilege = ?2 AND "
                                  "admin_option = 'YES'"));
    // A walk level by level. If A.V reads A.W and A.W reads B.T, then W is queued as the owner's
    // own view, and the next round checks A's right on B.T. The set of ids seen keeps a view
    // reached by two paths, or a circle, from being walked again.
    QList<qint64> pending{view.id};
    QSet<qint64> seen{view.id};
    while (!pending.isEmpty()) {
        refs.reset();
        refs.bind(1, pending.takeFirst());
        // The rows are copied out first, so the read of refs is finished before the checks run
        // their own queries and before refs is reset for the next object.
        QList<catalog::ObjectRow> below;
        while (refs.next()) {
            catalog::ObjectRow r;
            r.id = refs.integer(0);
            r.owner = refs.text(1);
            r.name = refs.text(2);
            r.type = refs.text(3);
            below.append(r);
        }
        for (const catalog::ObjectRow &r : std::as_const(below)) {
            // This skips the object if its owner is the sole grantee. For a view on B.T, a grant
            // to B passes, while a grant to B and C checks B.T.
            if (std::all_of(grantees.begin(), grantees.end(), [&](const QString &g) { return g == r.owner; }))
                continue;
            // Synonyms are followed whoever owns them: what they name is found through their own
            // dependencies in a later round. This has to come before the test for the view's
            // owner, which would pass over the owner's synonyms.
            if (r.type == QLatin1String("SYNONYM")) {
                if (!seen.contains(r.id)) {
                    seen.insert(r.id);
                    pending.append(r.id);
                }
                continue;
            }
            // The owner may pass on its own tables freely, so they end the walk here; its own
            // views may read other schemas and are queued.
            if (r.owner == view.owner) {
                if (r.type == QLatin1String("VIEW") && !seen.contains(r.id)) {
                    seen.insert(r.id);
                    pending.append(r.id);
                }
                continue;
            }
            QString needed, any;
            // A view in another schema is checked as an object and not looked through: the option
            // on that view is what counts, not what it reads.
            if (tableKinds.contains(r.type)) {
                needed = privilege;
                any = catalog::anyPrivilege(r.type, action);
            } else if (codeKinds.contains(r.type)) {
                // Code called by the view needs EXECUTE, even when the privilege being passed on
                // is SELECT or UPDATE.
                needed = QStringLiteral("EXECUTE");
                any = catalog::anyPrivilege(r.type, catalog::AnyAction::Execute);
            } else {
                continue;
            }
            grantable.reset();
            grantable.bind(1, r.id).bind(2, view.owner).bind(3, needed);
            if (grantable.next())
                continue;
            admin.reset();
            admin.bind(1, view.owner).bind(2, any);
            // An ANY privilege does not help with objects of SYS; there the owner needs the GRANT
            // option on the object itself.
            if (r.owner != QLatin1String("SYS") && admin.next())
                continue;
            ctx.fail(1720, {r.owner + u'.' + r.name}, offset);
        }
    }
}

// Checks the grants already stored on a view against what the view reads now, with the same rule
// that executeGrant applies to a new grant.
void exec::accounts::requireGrantOptionsOfGrants(ExecContext &ctx, const catalog::ObjectRow &view)
{
    // Grouped by privilege, because requireGrantOptionBelow needs the grantees together to see
    // whether they are all the owner of an object below. The map is walked in order of privilege
    // name, so DELETE is checked before SELECT.
    QMap<QString, QStringList> granted; // privilege -> grantees
    // UNION drops duplicates: a grantee with UPDATE on three columns and on the whole view appears
    // once under UPDATE. The owner's own rows are left out.
    SqlQuery q(ctx.db(), QStringLiteral("SELECT privilege, grantee FROM \"q$objprivs\" WHERE obj_id = ?1 AND "
                                        "grantee <> ?2 UNION SELECT privilege, grantee FROM \"q$colprivs\" "
                                        "WHERE obj_id = ?1 AND grantee <> ?2"));
    q.bind(1, view.id).bind(2, view.owner);
    while (q.next())
        granted[q.text(0)].append(q.text(1));
    // The offset is -1 because the grants come from the catalog and have no place in the
    // statement's text.
    for (auto it = granted.cbegin(); it != granted.cend(); ++it)
        requireGrantOptionBelow(ctx, view, it.key(), it.value(), -1);
}

// Works out the complete set of enabled roles in a local set and hands it over at the end, so a
// statement that fails on its second role leaves the session's roles as they were.
void exec::accounts::executeSetRole(ExecContext &ctx, const ast::SetRoleStatement &s)
{
    // Roles never change under a definer's rights: no definer's unit may be on the call stack.
    if (!ctx.plsqlState().currentUser.isEmpty())
        ctx.fail(6565, {}, s.offset);
    sqlite3 *db = ctx.db();
    const QString user = ctx.user();
    // The roles the user holds, granted directly or through other roles (not PUBLIC's).
    QSet<QString> held = catalog::roleClosure(db, {user});
    held.remove(user);
    // Roles granted to the user by name. ALL and its EXCEPT list work on these, while a listed
    // role may also be one reached through another role. If the user holds A and A holds B, SET
    // ROLE B is accepted, but ALL EXCEPT B fails with 1924.
    QStringList direct;
    {
        SqlQuery grants(db, QStringLiteral("SELECT granted_role FROM \"q$roleprivs\" WHERE grantee = ?1"));
        grants.bind(1, user);
        while (grants.next())
            direct.append(grants.text(0));
    }
    SqlQuery authentication(db, QStringLiteral("SELECT password_required, password_hash FROM \"q$users\" "
                                               "WHERE name = ?1 AND is_role = 1"));
    QSet<QString> enabled;
    switch (s.form) {
    // NONE leaves the set empty, which turns the session's roles off.
    case ast::SetRoleStatement::Form::None:
        break;
    case ast::SetRoleStatement::Form::All: {
        // The exceptions are checked and gathered before the roles are walked, so a wrong name
        // fails whatever the order of the roles.
        QSet<QString> except;
        for (const ast::SetRoleStatement::Role &r : s.roles) {
            if (!direct.contains(r.name.text))
                ctx.fail(1924, {r.name.text}, r.name.offset);
            except.insert(r.name.text);
        }
        // ALL leaves out the roles that need a password, which only a named role can carry.
        for (const QString &role : std::as_const(direct)) {
            if (except.contains(role))
                continue;
            authentication.reset();
            authentication.bind(1, role);
            if (authentication.next() && authentication.text(0) == QLatin1String("YES"))
                continue;
            enabled.insert(role);
        }
        break;
    }
    case ast::SetRoleStatement::Form::Listed:
        for (const ast::SetRoleStatement::Role &r : s.roles) {
            // A role that does not exist and one the user does not hold give the same error, 1924.
            if (!held.contains(r.name.text))
                ctx.fail(1924, {r.name.text}, r.name.offset);
            // The statement is used again for each role, so it is reset before the new name is
            // bound. Where a password is required, a missing one and a wrong one both end in 1979.
            authentication.reset();
            authentication.bind(1, r.name.text);
            if (authentication.next() && authentication.text(0) == QLatin1String("YES") &&
                !(r.hasPassword && PasswordHash::verify(r.password, authentication.text(1))))
                ctx.fail(1979, {r.name.text}, r.name.offset);
            enabled.insert(r.name.text);
        }
        break;
    }
    ctx.setEnabledRoles(enabled);
}

// Serves GRANT and REVOKE alike. With an ON clause it works on object privileges and returns;
// without one it works on system privileges and roles. In both halves the right to grant is
// checked for each privilege before that privilege's rows are touched.
void exec::accounts::executeGrant(ExecContext &ctx, const ast::GrantStatement &s)
{
    const bool revoke = s.kind == ast::StatementKind::Revoke;
    QStringList grantees;
    for (const ast::Name &g : s.grantees) {
        // PUBLIC is accepted without a look in the catalog. An unknown grantee stops the statement
        // before a row is written for the others.
        if (g.text != QLatin1String("PUBLIC")) {
            const auto account = catalog::findUser(ctx.db(), g.text);
            if (!account)
                ctx.fail(1917, {g.text}, g.offset);
        }
        grantees.append(g.text);
    }

    if (!s.object.parts.empty()) {
        // Object privileges, on the whole object or on some of its columns.
        std::optional<catalog::ObjectRow> object;
        QString owner;
        bool dictionary = false; // one of the dictionary's views, SYS's
        if (s.onDirectory) {
            owner = QStringLiteral("SYS");
            // Looked up by type as well as by name, so an object of SYS of another type cannot be
            // taken for the directory.
            SqlQuery d(ctx.db(),
                       QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE owner = 'SYS' AND name = ?1 "
                                      "AND type = 'DIRECTORY'"));
            d.bind(1, s.object.last().text);
            if (d.next())
                object = catalog::objectById(ctx.db(), d.integer(0));
        } else {
            owner = ctx.schemaOf(s.object);
            QString name = s.object.last().text;
            // A name without a schema falls back to PUBLIC, where public synonyms are; a qualified
            // name does not.
            object = catalog::findObject(ctx.db(), owner, name);
            if (!object && s.object.parts.size() == 1)
                object = catalog::findObject(ctx.db(), QStringLiteral("PUBLIC"), s.object.last().text);
            // A grant on a synonym is a grant on what it names (a local object).
            NameWalk chain(kSynonymChainBound);
            while (object && object->type == QLatin1String("SYNONYM")) {
                // A circle of synonyms, or a chain past the bound, is reported as 1775 instead of
                // being followed on and on.
                if (chain.step(object->id) != NameWalk::Step::Taken)
                    ctx.fail(1775, {}, s.object.offset);
                SqlQuery t(ctx.db(),
                           QStringLiteral("SELECT table_owner, table_name, db_link FROM \"q$synonyms\" "
                                          "WHERE obj_id = ?1"));
                t.bind(1, object->id);
                // A synonym over a database link names a remote object, on which a grant cannot be
                // stored here; it fails like a missing one.
                if (!t.next() || !t.isNull(2))
                    ctx.fail(942, {}, s.object.offset);
                // Owner and name move along with the object. After the loop they belong to what
                // the chain ends at: the owner decides who counts as the granting side below, and
                // the name serves the lookup among the dictionary's views when the catalog has no
                // such object.
                owner = t.text(0);
                name = t.text(1);
                object = catalog::findObject(ctx.db(), owner, name);
            }
            // The dictionary's views are SYS's, and public synonyms name them.
            if (!object && (owner == QLatin1String("SYS") || s.object.parts.size() == 1)) {
                if (const DictionaryView *v = findDictionaryView(name)) {
                    dictionary = true;
                    owner = QStringLiteral("SYS");
                    // The row is built from the view's definition, since findObject gave none. Its
                    // objectId is what the grants are stored under.
                    object = catalog::ObjectRow{v->objectId,    owner,
                                                v->name,        QStringLiteral("VIEW"),
                                                v->storageName, QStringLiteral("VALID"),
                                                false};
                }
            }
        }
        if (!object || object->type == QLatin1String("SYNONYM"))
            ctx.fail(942, {}, s.object.offset);
        // The privileges are checked and expanded into this list before the first change, so a
        // wrong name late in the statement fails before a grant is made. Empty columns stand for
        // the whole object.
        struct Wanted
        {
            QString privilege;
            QStringList columns;
            int offset;
        };
        QList<Wanted> privileges;
        const QStringList tableColumns = [&] {
            QStringList names;
            for (const ColumnInfo &c : catalog::columns(ctx.db(), object->id))
                names.append(c.name);
            return names;
        }();
        for (const auto &p : s.privileges) {
            // Upper-cased because these names are keywords. The branch for system privileges keeps
            // the case, as a role's name may be quoted.
            const QString name = p.name.toUpper();
            const bool all = name == QLatin1String("ALL") || name == QLatin1String("ALL PRIVILEGES");
            if (s.onDirectory) {
                static const QStringList directoryPrivileges = {
                    QStringLiteral("READ"), QStringLiteral("WRITE"), QStringLiteral("EXECUTE")};
                // Directories have a set of privileges of their own, and ALL means these three. A
                // name outside the set, or a privilege with a column list, gives 990.
                if (all) {
                    for (const QString &d : directoryPrivileges)
                        privileges.append({d, {}, p.offset});
                } else if (directoryPrivileges.contains(name) && p.columns.empty()) {
                    privileges.append({name, {}, p.offset});
                } else {
                    ctx.fail(990, {}, p.offset);
                }
                continue;
            }
            if (all) {
                if (!p.columns.empty())
                    ctx.fail(990, {}, p.offset);
                // ALL becomes single privileges here, so the rest of the method knows nothing of
                // it except in the test for a REVOKE that removed nothing.
                for (const QString &a :
                     dictionary ? QStringList{QStringLiteral("SELECT")} : privilegesForAll(object->type))
                    privileges.append({a, {}, p.offset});
                continue;
            }
            if (!kObjectPrivileges.contains(name))
                ctx.fail(990, {}, p.offset);
            // the dictionary's views are read, never written
            if (dictionary && (name != QLatin1String("SELECT") || !p.columns.empty()))
                ctx.fail(1031, {}, p.offset);
            QStringList columns;
            if (!p.columns.empty()) {
                // The privileges that can be given on single columns. SELECT with a column list
                // fails with 990.
                const bool byColumn = name == QLatin1String("INSERT") || name == QLatin1String("UPDATE") ||
                                      name == QLatin1String("REFERENCES");
                // Columns cannot be named in a REVOKE: the privilege is taken from the whole
                // object, which clears its column rows as well.
                if (revoke)
                    ctx.fail(1750, {}, p.offset);
                if (!byColumn)
                    ctx.fail(990, {}, p.offset);
                for (const ast::Name &c : p.columns) {
                    if (!tableColumns.contains(c.text))
                        ctx.fail(904, {c.text}, c.offset);
                    // A column named twice is kept once: UPDATE (A, A) gives one row.
                    if (!columns.contains(c.text))
                        columns.append(c.text);
                }
            }
            privileges.append({name, columns, p.offset});
        }
        // SYS counts as the owner of whatever it grants on.
        const bool owns = owner == ctx.user() || ctx.isSys();
        // Has to be taken before the first DELETE, because invalidateAfterRevoke is given the
        // grants as they stood beforehand. A GRANT has no use for it.
        const QSet<QString> grantsBefore =
            revoke ? catalog::objectGrantPairs(ctx.db(), object->id) : QSet<QString>{};
        for (const Wanted &wanted : std::as_const(privileges)) {
            const QString &privilege = wanted.privilege;
            // The GRANT option on each column named passes the privilege on those columns.
            const auto grantableColumns = [&] {
                if (revoke || wanted.columns.isEmpty())
                    return false;
                // One column without the option is enough to refuse: UPDATE (A, B) cannot be
                // passed on by someone who may pass on A alone. For a REVOKE the options on
                // columns do not count.
                for (const QString &column : wanted.columns)
                    if (sqlScalar(ctx.db(),
                                  QStringLiteral("SELECT 1 FROM \"q$colprivs\" WHERE obj_id = ?1 AND "
                                                 "column_name = ?2 AND grantee = ?3 AND privilege = ?4 AND "
                                                 "grantable = 'YES'"),
                                  {object->id, column, ctx.user(), privilege})
                            .isNull())
                        return false;
                return true;
            };
            // Stays false for the owner and for SYS, even if they have such a row, so that the
            // grantor below becomes the owner.
            const bool grantable =
                !owns &&
                (!sqlScalar(
                      ctx.db(),
                      QStringLiteral("SELECT 1 FROM \"q$objprivs\" WHERE obj_id = ?1 AND grantee = ?2 AND "
                                     "privilege = ?3 AND grantable = 'YES'"),
                      {object->id, ctx.user(), privilege})
                      .isNull() ||
                 grantableColumns());
            if (!owns && !grantable &&
                !ctx.hasAnyPrivilegeOn(object->owner, QStringLiteral("GRANT ANY OBJECT PRIVILEGE"))) {
                // Neither the owner's side, nor the GRANT option, nor GRANT ANY OBJECT PRIVILEGE
                // applies. A REVOKE fails with 1927; a GRANT leaves the refusal to
                // tables::refuseOn.
                if (revoke)
                    ctx.fail(1927, {}, s.offset);
                tables::refuseOn(ctx, *object, s.object.offset);
            }
            if (!revoke && object->type == QLatin1String("VIEW") && !dictionary)
                accounts::requireGrantOptionBelow(ctx, *object, privilege, grantees, s.object.offset);
            // Who passes the privilege on: the holder of the GRANT option, else the owner (also
            // when GRANT ANY OBJECT PRIVILEGE stands in for the owner).
            const QString grantor = grantable ? ctx.user() : owner;
            for (const QString &grantee : std::as_const(grantees)) {
                if (revoke) {
                    SqlQuery q(
                        ctx.db(),
                        QStringLiteral("DELETE FROM \"q$objprivs\" WHERE obj_id = ?1 AND grantee = ?2 AND "
                                       "privilege = ?3"));
                    // The grantor is not part of the condition, so the privilege goes whoever
                    // passed it on.
                    q.bind(1, object->id).bind(2, grantee).bind(3, privilege).run();
                    // sqlite3_changes() tells of the latest statement alone, so it is read after
                    // each of the two DELETEs and added up.
                    int removed = sqlite3_changes(ctx.db());
                    // Taking a privilege from the whole table takes it from each column too.
                    SqlQuery c(
                        ctx.db(),
                        QStringLiteral("DELETE FROM \"q$colprivs\" WHERE obj_id = ?1 AND grantee = ?2 AND "
                                       "privilege = ?3"));
                    c.bind(1, object->id).bind(2, grantee).bind(3, privilege).run();
                    removed += sqlite3_changes(ctx.db());
                    // Must follow both DELETEs: with the grantee's own row still there, the walk
                    // would see the option as held and stop.
                    revokeGrantsMadeBy(ctx.db(), object->id, privilege, grantee);
                    // Having removed nothing is an error when the statement names a single
                    // privilege other than ALL. REVOKE SELECT, UPDATE from someone who has just
                    // SELECT passes, and so does ALL, which expands to privileges the grantee need
                    // not hold.
                    if (removed == 0 && s.privileges.size() == 1 &&
                        !s.privileges.front().name.toUpper().startsWith(QLatin1String("ALL")))
                        ctx.fail(1927, {}, s.offset);
                    continue;
                }
                // Owners hold their privileges without a row, so a grant to the owner is refused
                // with 1749, whoever makes it.
                if (grantee == owner)
                    ctx.fail(1749, {}, s.offset);
                // This YES or NO is what the new row gets; within the loop it hides the outer
                // grantable, which tells of the one who grants.
                const QString grantable = s.withGrantOption ? QStringLiteral("YES") : QStringLiteral("NO");
                // A grant again without the GRANT option leaves the option already held, as the
                // grants add up on a server; only REVOKE takes it.
                if (wanted.columns.isEmpty()) {
                    // On a conflict nothing but grantable changes. A row with YES that is granted
                    // again without the option stays YES; one with NO that is granted again with
                    // it becomes YES.
                    SqlQuery q(
                        ctx.db(),
                        QStringLiteral("INSERT INTO \"q$objprivs\"(obj_id, grantee, grantor, privilege, "
                                       "grantable) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT DO UPDATE SET "
                                       "grantable = CASE WHEN excluded.grantable = 'YES' THEN 'YES' ELSE "
                                       "grantable END"));
                    q.bind(1, object->id).bind(2, grantee).bind(3, grantor).bind(4, privilege);
                    q.bind(5, grantable).run();
                    continue;
                }
                SqlQuery q(
                    ctx.db(),
                    QStringLiteral("INSERT INTO \"q$colprivs\"(obj_id, column_name, grantee, grantor, "
                                   "privilege, grantable) VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO "
                                   "UPDATE SET grantable = CASE WHEN excluded.grantable = 'YES' THEN 'YES' "
                                   "ELSE grantable END"));
                // One row for each column, with the same rule for the GRANT option as on the whole
                // object.
                for (const QString &column : wanted.columns) {
                    q.reset();
                    q.bind(1, object->id).bind(2, column).bind(3, grantee).bind(4, grantor);
                    q.bind(5, privilege).bind(6, grantable).run();
                }
            }
        }
        // Called once, after the rows for all privileges and grantees are gone, with the grants
        // from before to compare with.
        if (revoke)
            catalog::invalidateAfterRevoke(ctx.db(), object->id, grantsBefore);
        return;
    }

    // System privileges and roles.
    const QStringList &system = catalog::systemPrivilegeNames();
    QSet<QString> lost; // who lost a privilege or a role: their compiled objects are looked at again
    for (const auto &p : s.privileges) {
        const QString name = p.name; // unquoted names come upper-cased; a quoted role keeps its case
        // Handled apart from the other system privileges: SYS alone grants or revokes these two,
        // and GRANT ANY PRIVILEGE does not help.
        const bool isAdministrative = name == QLatin1String("SYSDBA") || name == QLatin1String("SYSOPER");
        // System privileges are recognised before roles are looked up, so a name that is both is
        // taken as the privilege.
        if (system.contains(name) || catalog::isSystemPrivilegeName(name) || isAdministrative ||
            name == QLatin1String("ALL PRIVILEGES")) {
            // ALL PRIVILEGES is expanded here, and each privilege then passes the checks on its
            // own.
            const QStringList names = name == QLatin1String("ALL PRIVILEGES") ? system : QStringList{name};
            for (const QString &privilege : names) {
                if (isAdministrative) {
                    if (!ctx.isSys())
                        ctx.fail(1031, {}, p.offset);
                } else if (!ctx.isSys() && !ctx.hasPrivilege(QStringLiteral("GRANT ANY PRIVILEGE"))) {
                    // The user's own row has to carry the ADMIN OPTION; one held by a role of the
                    // user does not count.
                    const bool admin =
                        !sqlScalar(ctx.db(),
                                   QStringLiteral(
                                       "SELECT 1 FROM \"q$sysprivs\" WHERE grantee = ?1 AND privilege = ?2 "
                                       "AND admin_option = 'YES'"),
                                   {ctx.user(), privilege})
                             .isNull();
                    if (!admin)
                        ctx.fail(1031, {}, p.offset);
                }
                for (const QString &grantee : std::as_const(grantees)) {
                    if (revoke) {
                        SqlQuery q(ctx.db(),
                                   QStringLiteral(
                                       "DELETE FROM \"q$sysprivs\" WHERE grantee = ?1 AND privilege = ?2"));
                        q.bind(1, grantee).bind(2, privilege).run();
                        // With ALL PRIVILEGES the ones a grantee does not hold are passed over; a
                        // privilege named by itself has to be there, or 1952 is raised.
                        if (sqlite3_changes(ctx.db()) == 0 && names.size() == 1)
                            ctx.fail(1952, {grantee}, p.offset);
                        lost.insert(grantee);
                    } else {
                        if (isAdministrative && grantee == QLatin1String("PUBLIC"))
                            ctx.fail(1031, {}, p.offset);
                        // an administrative privilege is an account's own, never a role's
                        if (isAdministrative) {
                            const auto account = catalog::findUser(ctx.db(), grantee);
                            if (account && account->isRole)
                                ctx.fail(1931, {privilege}, p.offset);
                        }
                        SqlQuery q(
                            ctx.db(),
                            QStringLiteral("INSERT INTO \"q$sysprivs\"(grantee, privilege, admin_option) "
                                           "VALUES (?1, ?2, ?3) ON CONFLICT(grantee, privilege) DO UPDATE "
                                           "SET admin_option = CASE WHEN excluded.admin_option = 'YES' "
                                           "THEN 'YES' ELSE admin_option END"));
                        // The ADMIN OPTION adds up as the GRANT option does: granting again
                        // without it leaves a YES in place.
                        q.bind(1, grantee).bind(2, privilege);
                        q.bind(3, s.withAdminOption ? QStringLiteral("YES") : QStringLiteral("NO")).run();
                    }
                }
            }
            continue;
        }
        const auto role = catalog::findUser(ctx.db(), name);
        if (!role || !role->isRole || name == QLatin1String("PUBLIC")) {
            // GRANT SELECT TO someone, without an ON clause, ends here: SELECT is no role but is
            // an object privilege, so 990 is raised and not 1919, which speaks of a missing role.
            if (kObjectPrivileges.contains(name) || name == QLatin1String("ALL"))
                ctx.fail(990, {}, p.offset);
            ctx.fail(1919, {name}, p.offset);
        }
        // SYS, a holder of GRANT ANY ROLE, or a user who has this role WITH ADMIN OPTION may grant
        // or revoke it.
        if (!ctx.isSys() && !ctx.hasPrivilege(QStringLiteral("GRANT ANY ROLE"))) {
            const bool admin = exec::accounts::holdsRoleWithAdmin(ctx, name);
            if (!admin)
                ctx.fail(1932, {name}, p.offset);
        }
        for (const QString &grantee : std::as_const(grantees)) {
            if (revoke) {
                SqlQuery q(
                    ctx.db(),
                    QStringLiteral("DELETE FROM \"q$roleprivs\" WHERE grantee = ?1 AND granted_role = ?2"));
                q.bind(1, grantee).bind(2, name).run();
                // Each grantee named must hold the role; the first one without it ends the
                // statement with 1951.
                if (sqlite3_changes(ctx.db()) == 0)
                    ctx.fail(1951, {name, grantee}, p.offset);
                lost.insert(grantee);
                continue;
            }
            // The reach looked at below is that of the role's own roles, so the plain case of a
            // role granted to itself has its own test.
            if (grantee == name)
                ctx.fail(1934, {}, p.offset);
            // A role granted to itself through other roles would loop. Every role's reach holds
            // PUBLIC implicitly, so a grant to PUBLIC never closes a loop (PUBLIC cannot be granted).
            if (const auto account = catalog::findUser(ctx.db(), grantee);
                account && account->isRole && grantee != QLatin1String("PUBLIC")) {
                // If A has been granted to B, then GRANT B TO A finds A in the reach of B and
                // fails with 1934. Users are not tested, since a user cannot be granted and so
                // cannot close a loop.
                const catalog::PrivilegeSet reach = catalog::privilegesOf(ctx.db(), name);
                if (reach.roles.contains(grantee))
                    ctx.fail(1934, {}, p.offset);
            }
            // A new role is a default role unless the grantee's default_roles is NONE or LIST; a
            // NULL there falls to ELSE and gives YES. On a conflict default_role keeps its value,
            // so granting again does not undo a choice made earlier.
            SqlQuery q(
                ctx.db(),
                QStringLiteral("INSERT INTO \"q$roleprivs\"(grantee, granted_role, admin_option, "
                               "default_role) VALUES (?1, ?2, ?3, CASE WHEN (SELECT default_roles FROM "
                               "\"q$users\" WHERE name = ?1) IN ('NONE', 'LIST') THEN 'NO' ELSE 'YES' END) "
                               "ON CONFLICT(grantee, granted_role) "
                               "DO UPDATE SET admin_option = CASE WHEN excluded.admin_option = 'YES' THEN "
                               "'YES' ELSE admin_option END"));
            q.bind(1, grantee)
                .bind(2, name)
                .bind(3, s.withAdminOption ? QStringLiteral("YES") : QStringLiteral("NO"));
            q.run();
        }
    }
    // Left until all the privileges and roles of the statement have been taken, so each grantee is
    // looked at once and in its final state.
    for (const QString &grantee : std::as_const(lost))
        catalog::invalidateUnprivileged(ctx.db(), grantee);
}

// executeGrant tells the two apart by s.kind, so a statement passed here has to carry the kind
// Revoke; this method does not set it.
void exec::accounts::executeRevoke(ExecContext &ctx, const ast::GrantStatement &s)
{
    executeGrant(ctx, s);
}

} // namespace engine
