/*
 * Reads a user's or role's grants from the dictionary into plain structs of display text. Each
 * loader passes its statement to readRows, which runs it and hands the rows one at a time to a
 * callback that appends to the result. loadUserGrants chains the loaders for a whole user and adds
 * tablespace quotas and both proxy directions. All reads share the caller's query object one after
 * another, so a callback must not run another statement on it.
 */
#include "designers/security/UserLoading.h"

#include "dictionary/UserDesignerStatements.h"
#include "oradb/OraQuery.h"

#include <algorithm>

namespace security {

namespace {

// Runs sql and hands every row's texts to row; the query is closed again.
template <typename F>
void readRows(OraQuery *query, const QString &sql, F &&row)
{
    query->close();
    query->setSql(sql);
    query->open();
    // Fetches the rest of the rows first, so that recordCount covers the whole result in the loop
    // below.
    query->fetchRemaining();
    for (int i = 0; i < query->recordCount(); ++i) {
        const auto field = [&](const char *name) {
            const int index = query->fieldIndex(QString::fromLatin1(name));
            // A column absent from the result reads as empty text, the same as a blank value.
            return index < 0 ? QString() : query->displayText(i, index);
        };
        row(field);
    }
    query->close();
}

} // namespace

QString quotaText(const QString &maxBytes)
{
    bool ok = false;
    const qlonglong bytes = maxBytes.trimmed().toLongLong(&ok);
    if (ok && bytes == -1)
        return QStringLiteral("<無制限>");
    // Integer division drops the remainder: 1048576 gives "1024K" and 1500 gives "1K". Empty or
    // non-numeric text gives "0K".
    return QString::number(ok ? bytes / 1024 : 0) + u'K';
}

bool objectGrantLess(const ObjectGrant &a, const ObjectGrant &b)
{
    if (const int c = QString::compare(a.privilege, b.privilege); c != 0)
        return c < 0;
    if (const int c = QString::compare(a.owner, b.owner); c != 0)
        return c < 0;
    return QString::compare(a.object, b.object) < 0;
}

QList<RoleGrant> loadRoleGrants(OraQuery *query, const QString &grantee)
{
    QList<RoleGrant> list;
    readRows(query, dict::granteeRoles(grantee), [&](auto field) {
        list.append({field("GRANTED_ROLE"), field("ADMIN_OPTION"), field("DEFAULT_ROLE")});
    });
    return list;
}

QList<SystemGrant> loadSystemGrants(OraQuery *query, const QString &grantee)
{
    QList<SystemGrant> list;
    readRows(query, dict::granteeSystemPrivileges(grantee), [&](auto field) {
        list.append({field("PRIVILEGE"), field("ADMIN_OPTION")});
    });
    return list;
}

QList<ObjectGrant> loadObjectGrants(OraQuery *query, const QString &grantee)
{
    QList<ObjectGrant> list;
    readRows(query, dict::granteeObjectPrivileges(grantee), [&](auto field) {
        const QString longName = field("LONGNAME");
        // The owner is kept only where FLG is "0"; other rows get an empty one. The object's name
        // falls back to TABLE_NAME when LONGNAME is empty.
        list.append({field("PRIVILEGE"), field("FLG") == QLatin1String("0") ? field("OWNER") : QString(),
                     longName.isEmpty() ? field("TABLE_NAME") : longName, field("GRANTABLE"),
                     field("OBJECT_TYPE")});
    });
    // Stable, so grants equal in privilege, owner and object keep the order the query returned
    // them in.
    std::stable_sort(list.begin(), list.end(), objectGrantLess);
    return list;
}

QList<ConsumerGroupGrant> loadConsumerGroupGrants(OraQuery *query, const QString &grantee)
{
    QList<ConsumerGroupGrant> list;
    readRows(query, dict::granteeConsumerGroups(grantee), [&](auto field) {
        list.append({field("GRANTED_GROUP"), field("GRANT_OPTION"), field("INITIAL_GROUP")});
    });
    return list;
}

UserGrants loadUserGrants(OraQuery *query, const QString &user)
{
    UserGrants g;
    QStringList tablespaces;
    readRows(query, dict::userTablespaces(),
             [&](auto field) { tablespaces.append(field("TABLESPACE_NAME")); });
    g.roles = loadRoleGrants(query, user);
    g.systemPrivileges = loadSystemGrants(query, user);
    g.objectPrivileges = loadObjectGrants(query, user);

    bool unlimited = false;
    // Any returned row counts, whatever it holds; the second lookup runs only when this one finds
    // nothing.
    readRows(query, dict::userResourceRole(user), [&](auto) { unlimited = true; });
    if (!unlimited)
        readRows(query, dict::userUnlimitedTablespace(user), [&](auto) { unlimited = true; });
    g.quotaShown = !unlimited;
    // Each tablespace starts without a quota, so those the quota query doesn't return keep "<なし>".
    for (const QString &t : std::as_const(tablespaces))
        g.quotas.append({t, QStringLiteral("<なし>")});
    if (!unlimited)
        readRows(query, dict::userQuotas(user), [&](auto field) {
            // Names must match exactly, including case; a quota row for a tablespace not in the
            // list is dropped.
            for (Quota &q : g.quotas)
                if (q.tablespace == field("TABLESPACE_NAME"))
                    q.size = quotaText(field("MAX_BYTES"));
        });
    g.consumerGroups = loadConsumerGroupGrants(query, user);
    readRows(query, dict::userProxies(user), [&](auto field) { g.proxies.append(field("PROXY")); });
    readRows(query, dict::userProxyClients(user),
             [&](auto field) { g.proxyClients.append(field("CLIENT")); });
    return g;
}

} // namespace security
