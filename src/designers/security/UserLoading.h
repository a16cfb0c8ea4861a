#pragma once

// The user designer's loading of a user's grants, without its window: the lists its
// grids show (roles, system privileges, object privileges, quotas, consumer groups,
// proxies), read in the designer's order of steps. The user definition document
// copies them; the designer fills its grids from the same loading.

#include <QList>
#include <QString>
#include <QStringList>

class OraQuery;

namespace security {

struct RoleGrant
{
    QString role;
    QString adminOption;
    QString defaultRole;
};
struct SystemGrant
{
    QString privilege;
    QString adminOption;
};
struct ObjectGrant
{
    QString privilege;
    QString owner; // empty for a workspace privilege
    QString object;
    QString grantable;
    QString objectType;
};
struct Quota
{
    QString tablespace;
    QString size; // "<なし>", "<無制限>" or the kilobytes and "K"
};
struct ConsumerGroupGrant
{
    QString group;
    QString grantOption;
    QString initialGroup;
};

struct UserGrants
{
    QList<RoleGrant> roles;
    QList<SystemGrant> systemPrivileges;
    QList<ObjectGrant> objectPrivileges;
    // Every tablespace; none when the user needs no quota (quotaShown false).
    QList<Quota> quotas;
    // False when the user holds RESOURCE or UNLIMITED TABLESPACE.
    bool quotaShown = true;
    QList<ConsumerGroupGrant> consumerGroups;
    QStringList proxies;      // users that may connect through the user
    QStringList proxyClients; // users the user acts as proxy for
};

// The quota text of DBA_TS_QUOTAS.MAX_BYTES: -1 "<無制限>", else whole kilobytes and "K".
QString quotaText(const QString &maxBytes);
// Privilege, then owner, then object, by code unit (the designer's CompareObjectGrants).
bool objectGrantLess(const ObjectGrant &a, const ObjectGrant &b);

// The grants of a user or role, each one read on query (closed again after it); errors
// reach the caller. The object grants come sorted by objectGrantLess.
QList<RoleGrant> loadRoleGrants(OraQuery *query, const QString &grantee);
QList<SystemGrant> loadSystemGrants(OraQuery *query, const QString &grantee);
QList<ObjectGrant> loadObjectGrants(OraQuery *query, const QString &grantee);
QList<ConsumerGroupGrant> loadConsumerGroupGrants(OraQuery *query, const QString &grantee);

// Reads the lists on query (closed again after each read); errors reach the caller.
UserGrants loadUserGrants(OraQuery *query, const QString &user);

} // namespace security
