// Accounts beyond users and grants: profiles, quotas, default roles, proxies, tablespaces,
// directories, and what dropping an account or one of these takes with it.

#include "engine/exec/ExecAccounts.h"

#include <sqlite3.h>

namespace engine {

namespace {

// "10M" as written after QUOTA, in bytes; -1 for UNLIMITED.
qint64 quotaBytes(const QString &amount)
{
    if (amount == QLatin1String("UNLIMITED"))
        return -1;
    QString number = amount;
    double factor = 1;
    const int power = QStringLiteral("KMGTPE").indexOf(amount.right(1));
    if (power >= 0) {
        number.chop(1);
        for (int i = 0; i <= power; ++i)
            factor *= 1024;
    }
    return qint64(number.toDouble() * factor);
}

} // namespace

QString exec::accounts::checkedProfile(ExecContext &ctx, const ast::Name &profile)
{
    if (profile.isEmpty() || profile.text == QLatin1String("DEFAULT"))
        return QStringLiteral("DEFAULT");
    if (sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$profiles\" WHERE profile = ?1"), {profile.text})
            .isNull())
        ctx.fail(2380, {profile.text}, profile.offset);
    return profile.text;
}

void exec::accounts::applyQuotas(ExecContext &ctx, const ast::UserStatement &s)
{
    for (const auto &[amount, tablespace] : s.quotas) {
        const QVariant contents =
            sqlScalar(ctx.db(), QStringLiteral("SELECT contents FROM \"q$tablespaces\" WHERE name = ?1"),
                      {tablespace.text});
        if (contents.isNull())
            ctx.fail(959, {tablespace.text}, tablespace.offset);
        if (contents.toString() == QLatin1String("TEMPORARY"))
            ctx.fail(30041, {tablespace.text}, tablespace.offset);
        const qint64 bytes = quotaBytes(amount);
        if (bytes == 0) {
            SqlQuery q(ctx.db(),
                       QStringLiteral("DELETE FROM \"q$ts_quotas\" WHERE username = ?1 AND tablespace = ?2"));
            q.bind(1, s.name.text).bind(2, tablespace.text).run();
            continue;
        }
        SqlQuery q(ctx.db(), QStringLiteral("INSERT OR REPLACE INTO \"q$ts_quotas\" VALUES (?1, ?2, ?3)"));
        q.bind(1, s.name.text).bind(2, tablespace.text).bind(3, bytes).run();
    }
}

void exec::accounts::applyDefaultRoles(ExecContext &ctx, const ast::UserStatement &s)
{
    if (s.defaultRoleKind < 0)
        return;
    const QString user = s.name.text;
    for (const ast::Name &role : s.defaultRoles) {
        if (sqlScalar(
                ctx.db(),
                QStringLiteral("SELECT 1 FROM \"q$roleprivs\" WHERE grantee = ?1 AND granted_role = ?2"),
                {user, role.text})
                .isNull())
            ctx.fail(1955, {role.text}, role.offset);
    }
    // Roles granted later are default ones unless the user's default roles were named one by one
    // or switched off.
    static const char *const modes[] = {"ALL", "EXCEPT", "NONE", "LIST"};
    SqlQuery mode(ctx.db(), QStringLiteral("UPDATE \"q$users\" SET default_roles = ?2 WHERE name = ?1"));
    mode.bind(1, user).bind(2, QString::fromLatin1(modes[s.defaultRoleKind])).run();
    const bool listedAre = s.defaultRoleKind == 3; // the listed roles are the default ones
    SqlQuery all(ctx.db(), QStringLiteral("UPDATE \"q$roleprivs\" SET default_role = ?2 WHERE grantee = ?1"));
    all.bind(1, user).bind(2, s.defaultRoleKind >= 2 ? QStringLiteral("NO") : QStringLiteral("YES")).run();
    SqlQuery one(
        ctx.db(),
        QStringLiteral(
            "UPDATE \"q$roleprivs\" SET default_role = ?3 WHERE grantee = ?1 AND granted_role = ?2"));
    for (const ast::Name &role : s.defaultRoles) {
        one.reset();
        one.bind(1, user)
            .bind(2, role.text)
            .bind(3, listedAre ? QStringLiteral("YES") : QStringLiteral("NO"))
            .run();
    }
}

void exec::accounts::applyProxies(ExecContext &ctx, const ast::UserStatement &s)
{
    if (s.proxyGrant < 0 || s.proxies.empty())
        return;
    const ast::Name &proxy = s.proxies.front();
    const auto account = catalog::findUser(ctx.db(), proxy.text);
    if (!account || account->isRole)
        ctx.fail(1918, {proxy.text}, proxy.offset);
    QList<ast::Name> clients{s.name};
    for (const ast::Name &c : s.clients)
        clients.append(c);
    for (const ast::Name &client : std::as_const(clients)) {
        if (client.text == proxy.text)
            ctx.fail(1749, {}, proxy.offset);
        SqlQuery q(ctx.db(),
                   s.proxyGrant == 1
                       ? QStringLiteral("INSERT OR IGNORE INTO \"q$proxies\"(proxy, client) VALUES (?1, ?2)")
                       : QStringLiteral("DELETE FROM \"q$proxies\" WHERE proxy = ?1 AND client = ?2"));
        q.bind(1, proxy.text).bind(2, client.text).run();
    }
}

void exec::accounts::executeProfile(ExecContext &ctx, const ast::ProfileStatement &s)
{
    const bool create = s.kind == ast::StatementKind::CreateProfile;
    ctx.requirePrivilege(create ? QStringLiteral("CREATE PROFILE") : QStringLiteral("ALTER PROFILE"),
                         s.offset);
    const QString name = s.name.text;
    const bool exists =
        !sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$profiles\" WHERE profile = ?1"), {name})
             .isNull();
    if (create && exists)
        ctx.fail(2379, {name}, s.name.offset);
    if (!create && !exists)
        ctx.fail(2380, {name}, s.name.offset);
    if (create) {
        SqlQuery q(ctx.db(), QStringLiteral("INSERT INTO \"q$profiles\" VALUES (?1, ?2, 'DEFAULT')"));
        for (const QString &resource : catalog::profileResources()) {
            q.reset();
            q.bind(1, name).bind(2, resource).run();
        }
    }
    SqlQuery q(ctx.db(), QStringLiteral("UPDATE \"q$profiles\" SET limit_value = ?3 WHERE profile = ?1 AND "
                                        "resource_name = ?2"));
    for (const auto &limit : s.limits) {
        // The DEFAULT profile is where DEFAULT leads, so it cannot point there itself.
        if (name == QLatin1String("DEFAULT") && limit.value == QLatin1String("DEFAULT"))
            ctx.fail(2377, {}, limit.offset);
        q.reset();
        q.bind(1, name).bind(2, limit.resource).bind(3, limit.value).run();
    }
}

void exec::accounts::executeCreateTablespace(ExecContext &ctx, const ast::SpaceStatement &s)
{
    ctx.requirePrivilege(QStringLiteral("CREATE TABLESPACE"), s.offset);
    const QString name = s.name.text;
    if (!sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$tablespaces\" WHERE name = ?1"), {name})
             .isNull())
        ctx.fail(1543, {name}, s.name.offset);
    const qint64 fileId =
        sqlScalar(ctx.db(), QStringLiteral("SELECT COALESCE(MAX(file_id), 0) + 1 FROM \"q$tablespaces\""))
            .toLongLong();
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT INTO \"q$tablespaces\"(name, contents, status, file_id, file_name, "
                              "bytes) VALUES (?1, ?2, 'ONLINE', ?3, ?4, ?5)"));
    q.bind(1, name).bind(2, s.contents).bind(3, fileId);
    q.bind(4, s.fileName.isEmpty() ? QString(name.toLower() + QStringLiteral("01.dbf")) : s.fileName);
    q.bind(5, s.bytes > 0 ? s.bytes : 100 * 1024 * 1024).run();
}

void exec::accounts::executeCreateDirectory(ExecContext &ctx, const ast::SpaceStatement &s)
{
    ctx.requirePrivilege(QStringLiteral("CREATE ANY DIRECTORY"), s.offset);
    const QString name = s.name.text;
    // The path is only recorded: the engine never opens files through a directory.
    SqlQuery find(ctx.db(),
                  QStringLiteral("SELECT obj_id, type FROM \"q$objects\" WHERE owner = 'SYS' AND name = ?1 "
                                 "AND namespace = 9"));
    find.bind(1, name);
    if (find.next()) {
        if (!s.orReplace)
            ctx.fail(955, {}, s.name.offset);
        const qint64 id = find.integer(0);
        SqlQuery u(ctx.db(), QStringLiteral("UPDATE \"q$directories\" SET path = ?2 WHERE obj_id = ?1"));
        u.bind(1, id).bind(2, s.fileName).run();
        catalog::touchObject(ctx.db(), id);
        return;
    }
    const qint64 id =
        catalog::addObject(ctx.db(), QStringLiteral("SYS"), name, QStringLiteral("DIRECTORY"), {}, 9);
    SqlQuery d(ctx.db(), QStringLiteral("INSERT INTO \"q$directories\"(obj_id, path) VALUES (?1, ?2)"));
    d.bind(1, id).bind(2, s.fileName).run();
    if (!ctx.isSys()) {
        // The creator may read, write and pass both on.
        SqlQuery g(ctx.db(), QStringLiteral(
                                 "INSERT OR REPLACE INTO \"q$objprivs\"(obj_id, grantee, grantor, privilege, "
                                 "grantable) VALUES (?1, ?2, 'SYS', ?3, 'YES')"));
        for (const char *privilege : {"READ", "WRITE"}) {
            g.reset();
            g.bind(1, id).bind(2, ctx.user()).bind(3, QString::fromLatin1(privilege)).run();
        }
    }
}

void exec::accounts::executeCreateContext(ExecContext &ctx, const ast::ObjectDdlStatement &s)
{
    ctx.requirePrivilege(QStringLiteral("CREATE ANY CONTEXT"), s.offset);
    const QString name = s.name.last().text;
    const ast::QualifiedName &package = s.tables.front();
    // The package is only named: it need not exist yet, and it is what may set the context.
    const QString schema = package.hasSchema() ? package.parts.front().text : ctx.schema();
    const bool orReplace = s.options.contains(QStringLiteral("OR REPLACE"));
    const QVariant existing =
        sqlScalar(ctx.db(),
                  QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE owner = 'SYS' AND name = ?1 AND "
                                 "type = 'CONTEXT'"),
                  {name});
    qint64 id = 0;
    if (!existing.isNull()) {
        if (!orReplace)
            ctx.fail(955, {}, s.name.offset);
        id = existing.toLongLong();
        catalog::touchObject(ctx.db(), id);
    } else {
        id = catalog::addObject(ctx.db(), QStringLiteral("SYS"), name, QStringLiteral("CONTEXT"), {}, 21);
    }
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT OR REPLACE INTO \"q$contexts\"(obj_id, schema, package, type) "
                              "VALUES (?1, ?2, ?3, ?4)"));
    q.bind(1, id).bind(2, schema).bind(3, package.last().text).bind(4, s.options.front()).run();
}

bool exec::accounts::executeDropAccount(ExecContext &ctx, const ast::DropStatement &s)
{
    const QString type = s.objectType;
    const QString name = s.name.last().text;
    if (type == QLatin1String("USER") || type == QLatin1String("ROLE")) {
        // The rest of the account goes with the drop that follows; a failing drop undoes this.
        catalog::removeGranteeRows(ctx.db(), name);
        return false;
    }
    if (type == QLatin1String("PROFILE")) {
        ctx.requirePrivilege(QStringLiteral("DROP PROFILE"), s.offset);
        if (sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$profiles\" WHERE profile = ?1"), {name})
                .isNull())
            ctx.fail(2380, {name}, s.name.offset);
        if (name == QLatin1String("DEFAULT"))
            ctx.fail(2381, {}, s.name.offset);
        const bool used =
            !sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$users\" WHERE profile = ?1"), {name})
                 .isNull();
        if (used && !s.cascade)
            ctx.fail(2382, {name}, s.name.offset);
        SqlQuery u(ctx.db(), QStringLiteral("UPDATE \"q$users\" SET profile = 'DEFAULT' WHERE profile = ?1"));
        u.bind(1, name).run();
        SqlQuery d(ctx.db(), QStringLiteral("DELETE FROM \"q$profiles\" WHERE profile = ?1"));
        d.bind(1, name).run();
        return true;
    }
    // Directories and contexts are SYS's objects, dropped under their ANY privilege whoever
    // made them; a directory's grants go with it.
    if (type == QLatin1String("DIRECTORY") || type == QLatin1String("CONTEXT")) {
        ctx.requirePrivilege(QStringLiteral("DROP ANY ") + type, s.offset);
        const QVariant id =
            sqlScalar(ctx.db(),
                      QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE owner = 'SYS' AND "
                                     "name = ?1 AND type = ?2"),
                      {name, type});
        if (id.isNull())
            ctx.fail(4043, {name}, s.name.offset);
        SqlQuery p(ctx.db(), QStringLiteral("DELETE FROM \"q$objprivs\" WHERE obj_id = ?1"));
        p.bind(1, id).run();
        SqlQuery d(ctx.db(), QStringLiteral("DELETE FROM \"q$objects\" WHERE obj_id = ?1"));
        d.bind(1, id).run();
        return true;
    }
    if (type == QLatin1String("TABLESPACE")) {
        ctx.requirePrivilege(QStringLiteral("DROP TABLESPACE"), s.offset);
        if (sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$tablespaces\" WHERE name = ?1"), {name})
                .isNull())
            ctx.fail(959, {name}, s.name.offset);
        if (name == QLatin1String("SYSTEM") || name == QLatin1String("SYSAUX"))
            ctx.fail(1550, {}, s.name.offset);
        const bool holdsObjects =
            !sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$objects\" WHERE tablespace = ?1"), {name})
                 .isNull();
        if (holdsObjects) {
            if (s.text.contains(QLatin1String("INCLUDING"), Qt::CaseInsensitive))
                ctx.fail(3001, {QStringLiteral("DROP TABLESPACE INCLUDING CONTENTS")}, s.offset);
            ctx.fail(1549, {}, s.name.offset);
        }
        for (const char *sql : {"DELETE FROM \"q$ts_quotas\" WHERE tablespace = ?1",
                                "DELETE FROM \"q$tablespaces\" WHERE name = ?1"}) {
            SqlQuery q(ctx.db(), QString::fromLatin1(sql));
            q.bind(1, name).run();
        }
        return true;
    }
    return false;
}

} // namespace engine
