// Accounts beyond users and grants: profiles, quotas, default roles, proxies, tablespaces,
// directories, and what dropping an account or one of these takes with it.

#include "engine/Session.h"

#include <sqlite3.h>

namespace engine {

namespace {

// "10M" as written after QUOTA, in bytes; -1 for UNLIMITED.
qint64 quotaBytes(const QString &amount)
{
    // UNLIMITED is caught before the suffix test because the word would not parse as a number: it
    // would come out as 0, which applyQuotas takes as an order to remove the quota.
    if (amount == QLatin1String("UNLIMITED"))
        return -1;
    QString number = amount;
    double factor = 1;
    // The index in KMGTPE is one less than the power of 1024, so the loop runs power + 1 times:
    // 10M has index 1, a factor of 1024 * 1024 and a result of 10485760. Without a suffix the
    // index is -1 and the number is taken as bytes. The match is case-sensitive.
    const int power = QStringLiteral("KMGTPE").indexOf(amount.right(1));
    if (power >= 0) {
        number.chop(1);
        for (int i = 0; i <= power; ++i)
            factor *= 1024;
    }
    return qint64(number.toDouble() * factor);
}

} // namespace

// Returns the profile name to store for a user. DEFAULT comes back without a lookup, whether it
// was named or left out. Since a profile has one row per resource, finding one row is enough to
// prove that it exists.
QString SessionImpl::checkedProfile(const ast::Name &profile)
{
    if (profile.isEmpty() || profile.text == QLatin1String("DEFAULT"))
        return QStringLiteral("DEFAULT");
    if (sqlScalar(m_db, QStringLiteral("SELECT 1 FROM \"q$profiles\" WHERE profile = ?1"), {profile.text})
            .isNull())
        fail(2380, {profile.text}, profile.offset);
    return profile.text;
}

// Works through the quotas in the order written, so a tablespace named twice ends up with the last
// amount.
void SessionImpl::applyQuotas(const ast::UserStatement &s)
{
    for (const auto &[amount, tablespace] : s.quotas) {
        const QVariant contents =
            sqlScalar(m_db, QStringLiteral("SELECT contents FROM \"q$tablespaces\" WHERE name = ?1"),
                      {tablespace.text});
        if (contents.isNull())
            fail(959, {tablespace.text}, tablespace.offset);
        // This test comes before the amount is looked at, so even a quota of 0 on a temporary
        // tablespace is refused.
        if (contents.toString() == QLatin1String("TEMPORARY"))
            fail(30041, {tablespace.text}, tablespace.offset);
        const qint64 bytes = quotaBytes(amount);
        // A quota of zero is stored as no row at all, while UNLIMITED is stored as a row holding
        // -1.
        if (bytes == 0) {
            SqlQuery q(m_db,
                       QStringLiteral("DELETE FROM \"q$ts_quotas\" WHERE username = ?1 AND tablespace = ?2"));
            q.bind(1, s.name.text).bind(2, tablespace.text).run();
            continue;
        }
        SqlQuery q(m_db, QStringLiteral("INSERT OR REPLACE INTO \"q$ts_quotas\" VALUES (?1, ?2, ?3)"));
        q.bind(1, s.name.text).bind(2, tablespace.text).bind(3, bytes).run();
    }
}

// Sets the user's default roles in two steps: first one value for all granted roles, then the
// opposite value for the roles listed in the statement.
void SessionImpl::applyDefaultRoles(const ast::UserStatement &s)
{
    // A negative kind leaves both the stored mode and the role flags as they were.
    if (s.defaultRoleKind < 0)
        return;
    const QString user = s.name.text;
    // The whole list is checked before the first update, so a role that was not granted fails with
    // nothing changed here.
    for (const ast::Name &role : s.defaultRoles) {
        if (sqlScalar(
                m_db,
                QStringLiteral("SELECT 1 FROM \"q$roleprivs\" WHERE grantee = ?1 AND granted_role = ?2"),
                {user, role.text})
                .isNull())
            fail(1955, {role.text}, role.offset);
    }
    // Roles granted later are default ones unless the user's default roles were named one by one
    // or switched off.
    static const char *const modes[] = {"ALL", "EXCEPT", "NONE", "LIST"};
    // The kind serves as an index into modes, so it must lie between 0 and 3 and follow the order
    // of that array.
    SqlQuery mode(m_db, QStringLiteral("UPDATE \"q$users\" SET default_roles = ?2 WHERE name = ?1"));
    mode.bind(1, user).bind(2, QString::fromLatin1(modes[s.defaultRoleKind])).run();
    const bool listedAre = s.defaultRoleKind == 3; // the listed roles are the default ones
    // This has to run before the loop below, which it would otherwise overwrite. With EXCEPT R1
    // (kind 1) all rows become YES and then R1 becomes NO; with a list naming R1 (kind 3) all
    // become NO and then R1 becomes YES.
    SqlQuery all(m_db, QStringLiteral("UPDATE \"q$roleprivs\" SET default_role = ?2 WHERE grantee = ?1"));
    all.bind(1, user).bind(2, s.defaultRoleKind >= 2 ? QStringLiteral("NO") : QStringLiteral("YES")).run();
    SqlQuery one(
        m_db, QStringLiteral(
                  "UPDATE \"q$roleprivs\" SET default_role = ?3 WHERE grantee = ?1 AND granted_role = ?2"));
    for (const ast::Name &role : s.defaultRoles) {
        one.reset();
        one.bind(1, user)
            .bind(2, role.text)
            .bind(3, listedAre ? QStringLiteral("YES") : QStringLiteral("NO"))
            .run();
    }
}

// Records or removes the right of one account to act as proxy for others. A proxyGrant of 1 adds
// rows, 0 deletes them and a negative value means there is nothing to do.
void SessionImpl::applyProxies(const ast::UserStatement &s)
{
    if (s.proxyGrant < 0 || s.proxies.empty())
        return;
    const ast::Name &proxy = s.proxies.front();
    // A role is looked up like a user, so it must be ruled out separately; it gets the same error
    // as an unknown name.
    const auto account = catalog::findUser(m_db, proxy.text);
    if (!account || account->isRole)
        fail(1918, {proxy.text}, proxy.offset);
    // The user named first in the statement is a client too, so the loop covers it together with
    // the additional ones.
    QList<ast::Name> clients{s.name};
    for (const ast::Name &c : s.clients)
        clients.append(c);
    for (const ast::Name &client : std::as_const(clients)) {
        if (client.text == proxy.text)
            fail(1749, {}, proxy.offset);
        SqlQuery q(m_db,
                   s.proxyGrant == 1
                       ? QStringLiteral("INSERT OR IGNORE INTO \"q$proxies\"(proxy, client) VALUES (?1, ?2)")
                       : QStringLiteral("DELETE FROM \"q$proxies\" WHERE proxy = ?1 AND client = ?2"));
        q.bind(1, proxy.text).bind(2, client.text).run();
    }
}

// Creates or alters a profile along one path: CREATE first adds the rows that ALTER expects to
// find, then both apply the limits as updates.
void SessionImpl::executeProfile(const ast::ProfileStatement &s)
{
    const bool create = s.kind == ast::StatementKind::CreateProfile;
    requirePrivilege(create ? QStringLiteral("CREATE PROFILE") : QStringLiteral("ALTER PROFILE"), s.offset);
    const QString name = s.name.text;
    const bool exists =
        !sqlScalar(m_db, QStringLiteral("SELECT 1 FROM \"q$profiles\" WHERE profile = ?1"), {name}).isNull();
    if (create && exists)
        fail(2379, {name}, s.name.offset);
    if (!create && !exists)
        fail(2380, {name}, s.name.offset);
    if (create) {
        // Each known resource gets a row set to DEFAULT. The update below changes existing rows
        // only, so without these rows the limits of a new profile would be lost.
        SqlQuery q(m_db, QStringLiteral("INSERT INTO \"q$profiles\" VALUES (?1, ?2, 'DEFAULT')"));
        for (const QString &resource : catalog::profileResources()) {
            q.reset();
            q.bind(1, name).bind(2, resource).run();
        }
    }
    // A resource given twice keeps its last value, and those not mentioned keep what they had.
    SqlQuery q(m_db, QStringLiteral("UPDATE \"q$profiles\" SET limit_value = ?3 WHERE profile = ?1 AND "
                                    "resource_name = ?2"));
    for (const auto &limit : s.limits) {
        // The DEFAULT profile is where DEFAULT leads, so it cannot point there itself.
        if (name == QLatin1String("DEFAULT") && limit.value == QLatin1String("DEFAULT"))
            fail(2377, {}, limit.offset);
        q.reset();
        q.bind(1, name).bind(2, limit.resource).bind(3, limit.value).run();
    }
}

void SessionImpl::executeCreateTablespace(const ast::SpaceStatement &s)
{
    requirePrivilege(QStringLiteral("CREATE TABLESPACE"), s.offset);
    const QString name = s.name.text;
    if (!sqlScalar(m_db, QStringLiteral("SELECT 1 FROM \"q$tablespaces\" WHERE name = ?1"), {name}).isNull())
        fail(1543, {name}, s.name.offset);
    // Numbering continues from the highest file number in use and starts at 1 in an empty table.
    // Once the tablespace with the highest number is dropped, that number is given out again.
    const qint64 fileId =
        sqlScalar(m_db, QStringLiteral("SELECT COALESCE(MAX(file_id), 0) + 1 FROM \"q$tablespaces\""))
            .toLongLong();
    SqlQuery q(m_db,
               QStringLiteral("INSERT INTO \"q$tablespaces\"(name, contents, status, file_id, file_name, "
                              "bytes) VALUES (?1, ?2, 'ONLINE', ?3, ?4, ?5)"));
    q.bind(1, name).bind(2, s.contents).bind(3, fileId);
    // Without a file name one is made from the tablespace name: USERS gives users01.dbf.
    q.bind(4, s.fileName.isEmpty() ? QString(name.toLower() + QStringLiteral("01.dbf")) : s.fileName);
    // A size of zero or less counts as not given and becomes 100 MB, that is 104857600 bytes.
    q.bind(5, s.bytes > 0 ? s.bytes : 100 * 1024 * 1024).run();
}

// Directories belong to SYS whoever creates them, so the lookup and the insert both use that
// owner.
void SessionImpl::executeCreateDirectory(const ast::SpaceStatement &s)
{
    requirePrivilege(QStringLiteral("CREATE ANY DIRECTORY"), s.offset);
    const QString name = s.name.text;
    // The path is only recorded: the engine never opens files through a directory.
    SqlQuery find(m_db,
                  QStringLiteral("SELECT obj_id, type FROM \"q$objects\" WHERE owner = 'SYS' AND name = ?1 "
                                 "AND namespace = 9"));
    find.bind(1, name);
    if (find.next()) {
        if (!s.orReplace)
            fail(955, {}, s.name.offset);
        // Replacing keeps the object's id, so privileges already granted on the directory stay
        // valid. The early return also means that whoever replaces it gains no privileges by doing
        // so.
        const qint64 id = find.integer(0);
        SqlQuery u(m_db, QStringLiteral("UPDATE \"q$directories\" SET path = ?2 WHERE obj_id = ?1"));
        u.bind(1, id).bind(2, s.fileName).run();
        catalog::touchObject(m_db, id);
        return;
    }
    const qint64 id =
        catalog::addObject(m_db, QStringLiteral("SYS"), name, QStringLiteral("DIRECTORY"), {}, 9);
    SqlQuery d(m_db, QStringLiteral("INSERT INTO \"q$directories\"(obj_id, path) VALUES (?1, ?2)"));
    d.bind(1, id).bind(2, s.fileName).run();
    if (!isSys()) {
        // The creator may read, write and pass both on.
        SqlQuery g(
            m_db, QStringLiteral("INSERT OR REPLACE INTO \"q$objprivs\"(obj_id, grantee, grantor, privilege, "
                                 "grantable) VALUES (?1, ?2, 'SYS', ?3, 'YES')"));
        for (const char *privilege : {"READ", "WRITE"}) {
            g.reset();
            g.bind(1, id).bind(2, m_user).bind(3, QString::fromLatin1(privilege)).run();
        }
    }
}

// Returns true when the drop is complete and false when the caller still has to carry it out,
// which covers users, roles and the types not handled here.
bool SessionImpl::executeDropAccount(const ast::DropStatement &s)
{
    const QString type = s.objectType;
    const QString name = s.name.last().text;
    if (type == QLatin1String("USER") || type == QLatin1String("ROLE")) {
        // The rest of the account goes with the drop that follows; a failing drop undoes this.
        catalog::removeGranteeRows(m_db, name);
        return false;
    }
    if (type == QLatin1String("PROFILE")) {
        requirePrivilege(QStringLiteral("DROP PROFILE"), s.offset);
        if (sqlScalar(m_db, QStringLiteral("SELECT 1 FROM \"q$profiles\" WHERE profile = ?1"), {name})
                .isNull())
            fail(2380, {name}, s.name.offset);
        // DEFAULT stays even with CASCADE, since users of dropped profiles are moved to it and
        // limits set to DEFAULT refer to it.
        if (name == QLatin1String("DEFAULT"))
            fail(2381, {}, s.name.offset);
        const bool used =
            !sqlScalar(m_db, QStringLiteral("SELECT 1 FROM \"q$users\" WHERE profile = ?1"), {name}).isNull();
        if (used && !s.cascade)
            fail(2382, {name}, s.name.offset);
        // Users are moved before the profile's rows are deleted, so none is left pointing at a
        // missing profile. Without CASCADE this matches no row, as the check above has already
        // failed if there were users.
        SqlQuery u(m_db, QStringLiteral("UPDATE \"q$users\" SET profile = 'DEFAULT' WHERE profile = ?1"));
        u.bind(1, name).run();
        SqlQuery d(m_db, QStringLiteral("DELETE FROM \"q$profiles\" WHERE profile = ?1"));
        d.bind(1, name).run();
        return true;
    }
    if (type == QLatin1String("DIRECTORY")) {
        requirePrivilege(QStringLiteral("DROP ANY DIRECTORY"), s.offset);
        const QVariant id =
            sqlScalar(m_db,
                      QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE owner = 'SYS' AND "
                                     "name = ?1 AND type = 'DIRECTORY'"),
                      {name});
        if (id.isNull())
            fail(4043, {name}, s.name.offset);
        // Grants refer to the directory by its id and are removed along with it.
        SqlQuery p(m_db, QStringLiteral("DELETE FROM \"q$objprivs\" WHERE obj_id = ?1"));
        p.bind(1, id).run();
        SqlQuery d(m_db, QStringLiteral("DELETE FROM \"q$objects\" WHERE obj_id = ?1"));
        d.bind(1, id).run();
        return true;
    }
    if (type == QLatin1String("TABLESPACE")) {
        requirePrivilege(QStringLiteral("DROP TABLESPACE"), s.offset);
        if (sqlScalar(m_db, QStringLiteral("SELECT 1 FROM \"q$tablespaces\" WHERE name = ?1"), {name})
                .isNull())
            fail(959, {name}, s.name.offset);
        if (name == QLatin1String("SYSTEM") || name == QLatin1String("SYSAUX"))
            fail(1550, {}, s.name.offset);
        const bool holdsObjects =
            !sqlScalar(m_db, QStringLiteral("SELECT 1 FROM \"q$objects\" WHERE tablespace = ?1"), {name})
                 .isNull();
        // Objects are not dropped along with their tablespace, so a filled one is refused either
        // way; the statement's text only decides which error is reported.
        if (holdsObjects) {
            if (s.text.contains(QLatin1String("INCLUDING"), Qt::CaseInsensitive))
                fail(3001, {QStringLiteral("DROP TABLESPACE INCLUDING CONTENTS")}, s.offset);
            fail(1549, {}, s.name.offset);
        }
        // Quotas are kept by tablespace name. Left behind, they would apply to a new tablespace
        // created under the same name.
        for (const char *sql : {"DELETE FROM \"q$ts_quotas\" WHERE tablespace = ?1",
                                "DELETE FROM \"q$tablespaces\" WHERE name = ?1"}) {
            SqlQuery q(m_db, QString::fromLatin1(sql));
            q.bind(1, name).run();
        }
        return true;
    }
    return false;
}

} // namespace engine
