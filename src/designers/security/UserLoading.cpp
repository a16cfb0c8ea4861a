#include "designers/security/UserLoading.h"

#include "oradb/OraQuery.h"
#include "sqltext/SqlQuote.h"

#include <algorithm>

namespace security {

namespace {

QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value);
}

// Runs sql and hands every row's texts to row; the query is closed again.
template <typename F>
void readRows(OraQuery *query, const QString &sql, F &&row)
{
    query->close();
    query->setSql(sql);
    query->open();
    query->fetchRemaining();
    for (int i = 0; i < query->recordCount(); ++i) {
        const auto field = [&](const char *name) {
            const int index = query->fieldIndex(QString::fromLatin1(name));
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
    readRows(query,
             QStringLiteral("SELECT ") + QStringLiteral("GRANTED_ROLE, ") + QStringLiteral("ADMIN_OPTION, ") +
                 QStringLiteral("DEFAULT_ROLE ") + QStringLiteral("FROM DBA_ROLE_PRIVS ") +
                 QStringLiteral("WHERE GRANTEE = ") + literal(grantee),
             [&](auto field) {
                 list.append({field("GRANTED_ROLE"), field("ADMIN_OPTION"), field("DEFAULT_ROLE")});
             });
    return list;
}

QList<SystemGrant> loadSystemGrants(OraQuery *query, const QString &grantee)
{
    QList<SystemGrant> list;
    readRows(query,
             QStringLiteral("SELECT ") + QStringLiteral("PRIVILEGE, ") + QStringLiteral("ADMIN_OPTION ") +
                 QStringLiteral("FROM DBA_SYS_PRIVS ") + QStringLiteral("WHERE GRANTEE = ") +
                 literal(grantee),
             [&](auto field) {
                 list.append({field("PRIVILEGE"), field("ADMIN_OPTION")});
             });
    return list;
}

QList<ObjectGrant> loadObjectGrants(OraQuery *query, const QString &grantee)
{
    QList<ObjectGrant> list;
    readRows(
        query,
        QStringLiteral("SELECT ") + QStringLiteral("A.PRIVILEGE, ") + QStringLiteral("A.OWNER, ") +
            QStringLiteral("A.TABLE_NAME, ") + QStringLiteral("B.LONGNAME, ") +
            QStringLiteral("A.GRANTABLE, ") + QStringLiteral("C.OBJECT_TYPE, ") +
            QStringLiteral("0 AS FLG ") + QStringLiteral("FROM DBA_TAB_PRIVS A, ") +
            QStringLiteral("JAVASNM B, ") + QStringLiteral("DBA_OBJECTS C ") +
            QStringLiteral("WHERE A.GRANTEE = ") + literal(grantee) +
            QStringLiteral("AND A.TABLE_NAME = B.SHORT (+) ") + QStringLiteral("AND A.OWNER = C.OWNER (+) ") +
            QStringLiteral("AND A.TABLE_NAME = C.OBJECT_NAME (+) ") +
            QStringLiteral("AND C.OBJECT_TYPE <> ") + literal(QStringLiteral("PACKAGE BODY")) +
            QStringLiteral(" ") + QStringLiteral("UNION ") + QStringLiteral("SELECT ") +
            QStringLiteral("PRIVILEGE, ") + QStringLiteral("GRANTOR AS OWNER, ") +
            QStringLiteral("WORKSPACE AS TABLE_NAME, ") + QStringLiteral("'' AS LONGNAME, ") +
            QStringLiteral("GRANTABLE, ") + QStringLiteral("'WORKSPACE' AS OBJECT_TYPE, ") +
            QStringLiteral("1 AS FLG ") + QStringLiteral("FROM DBA_WORKSPACE_PRIVS ") +
            QStringLiteral("WHERE GRANTEE = ") + literal(grantee),
        [&](auto field) {
            const QString longName = field("LONGNAME");
            list.append({field("PRIVILEGE"), field("FLG") == QLatin1String("0") ? field("OWNER") : QString(),
                         longName.isEmpty() ? field("TABLE_NAME") : longName, field("GRANTABLE"),
                         field("OBJECT_TYPE")});
        });
    std::stable_sort(list.begin(), list.end(), objectGrantLess);
    return list;
}

QList<ConsumerGroupGrant> loadConsumerGroupGrants(OraQuery *query, const QString &grantee)
{
    QList<ConsumerGroupGrant> list;
    readRows(query,
             QStringLiteral("SELECT ") + QStringLiteral("GRANTEE, ") + QStringLiteral("GRANTED_GROUP, ") +
                 QStringLiteral("GRANT_OPTION, ") + QStringLiteral("INITIAL_GROUP ") +
                 QStringLiteral("FROM DBA_RSRC_CONSUMER_GROUP_PRIVS ") + QStringLiteral("WHERE GRANTEE = ") +
                 literal(grantee),
             [&](auto field) {
                 list.append({field("GRANTED_GROUP"), field("GRANT_OPTION"), field("INITIAL_GROUP")});
             });
    return list;
}

UserGrants loadUserGrants(OraQuery *query, const QString &user)
{
    UserGrants g;
    const QString who = literal(user);
    QStringList tablespaces;
    readRows(query,
             QStringLiteral("SELECT TABLESPACE_NAME FROM DBA_TABLESPACES ") +
                 QStringLiteral("ORDER BY TABLESPACE_NAME "),
             [&](auto field) { tablespaces.append(field("TABLESPACE_NAME")); });
    g.roles = loadRoleGrants(query, user);
    g.systemPrivileges = loadSystemGrants(query, user);
    g.objectPrivileges = loadObjectGrants(query, user);

    bool unlimited = false;
    readRows(query,
             QStringLiteral("SELECT * FROM DBA_ROLE_PRIVS ") + QStringLiteral("WHERE GRANTEE = ") + who +
                 QStringLiteral("AND GRANTED_ROLE = ") + literal(QStringLiteral("RESOURCE")) +
                 QStringLiteral(" "),
             [&](auto) { unlimited = true; });
    if (!unlimited)
        readRows(query,
                 QStringLiteral("SELECT * FROM DBA_SYS_PRIVS ") + QStringLiteral("WHERE GRANTEE = ") + who +
                     QStringLiteral("AND PRIVILEGE = ") + literal(QStringLiteral("UNLIMITED TABLESPACE")) +
                     QStringLiteral(" "),
                 [&](auto) { unlimited = true; });
    g.quotaShown = !unlimited;
    for (const QString &t : std::as_const(tablespaces))
        g.quotas.append({t, QStringLiteral("<なし>")});
    if (!unlimited)
        readRows(query,
                 QStringLiteral("SELECT ") + QStringLiteral("TABLESPACE_NAME, ") +
                     QStringLiteral("MAX_BYTES ") + QStringLiteral("FROM DBA_TS_QUOTAS ") +
                     QStringLiteral("WHERE USERNAME = ") + who,
                 [&](auto field) {
                     for (Quota &q : g.quotas)
                         if (q.tablespace == field("TABLESPACE_NAME"))
                             q.size = quotaText(field("MAX_BYTES"));
                 });
    g.consumerGroups = loadConsumerGroupGrants(query, user);
    readRows(query,
             QStringLiteral("SELECT PROXY FROM DBA_PROXIES ") + QStringLiteral("WHERE CLIENT = ") + who,
             [&](auto field) { g.proxies.append(field("PROXY")); });
    readRows(query,
             QStringLiteral("SELECT CLIENT FROM DBA_PROXIES ") + QStringLiteral("WHERE PROXY = ") + who,
             [&](auto field) { g.proxyClients.append(field("CLIENT")); });
    return g;
}

} // namespace security
