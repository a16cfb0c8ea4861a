#include "designers/security/UserRules.h"

#include "objcmd/ObjectNames.h"

namespace UserRules {

namespace {

using GrantRules::kCrLf;
using GrantRules::kNo;
using GrantRules::kYes;

QString q(const QString &name)
{
    return objcmd::identifierForm(name);
}

QString lit(const QString &value)
{
    return GrantRules::literal(value);
}

// The password clause as it runs and as it shows.
struct Text
{
    QString sql, preview;
    Text &operator+=(const QString &s)
    {
        sql += s;
        preview += s;
        return *this;
    }
    Text &operator+=(const Text &t)
    {
        sql += t.sql;
        preview += t.preview;
        return *this;
    }
    bool isEmpty() const { return sql.isEmpty(); }
};

Text passwordClause(const UserDefinition &d)
{
    Text t;
    t.sql = QStringLiteral("IDENTIFIED BY \"") + d.password + QStringLiteral("\" ");
    t.preview = QStringLiteral("IDENTIFIED BY \"") + kPasswordMask + QStringLiteral("\" ");
    return t;
}

QString profileClause(const UserDefinition &d)
{
    if (d.profileIndex == 0)
        return QStringLiteral("PROFILE DEFAULT ") + kCrLf;
    return QStringLiteral("PROFILE ") + q(d.profile) + QStringLiteral(" ") + kCrLf;
}

QString fixedGlobalClause(const UserDefinition &d)
{
    return QStringLiteral("IDENTIFIED GLOBALLY AS ") + lit(distinguishedName(d));
}

QString freeGlobalClause(const UserDefinition &d)
{
    QString name = d.identified;
    // One pair of quotes typed around the name encloses it; the literal is written here.
    if (name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\''))
        name = name.mid(1, name.size() - 2);
    return QStringLiteral("IDENTIFIED GLOBALLY AS ") + lit(name);
}

QString quotaClause(const QuotaRow &row, bool editForm)
{
    if (row.size == kNoQuota)
        return editForm ? QStringLiteral("QUOTA 0K ON ") + q(row.tablespace) + kCrLf : QString();
    if (row.size == kUnlimited)
        return QStringLiteral("QUOTA UNLIMITED ON ") + q(row.tablespace) + kCrLf;
    return QStringLiteral("QUOTA ") + row.size + QStringLiteral(" ON ") + q(row.tablespace) + kCrLf;
}

QString sysGrant(const QString &user, const SysPrivRow &r)
{
    return GrantRules::sysGrant(user, r.name, r.adminOption);
}

using GrantRules::queueName;
using GrantRules::roleRevoke;
using GrantRules::sysRevoke;

QString roleGrant(const QString &user, const RoleRow &r)
{
    return GrantRules::roleGrant(user, r.name, r.adminOption);
}

struct ObjectGrant
{
    QString privilege, owner, object, grantOption, type;
    bool directory = false;
};

QString objectGrant(const QString &user, const ObjectGrant &g)
{
    const bool option = g.grantOption == kYes;
    if (g.type == QLatin1String("WORKSPACE"))
        return QStringLiteral("BEGIN") + kCrLf + QStringLiteral("DBMS_WM.GrantWorkspacePriv(") +
               lit(g.privilege) + QStringLiteral(", ") + lit(g.object) + QStringLiteral(", ") + lit(user) +
               QStringLiteral(", ") + (option ? QStringLiteral("'YES');") : QStringLiteral("'NO');")) +
               kCrLf + QStringLiteral("END;");
    if (g.type == QLatin1String("QUEUE"))
        return QStringLiteral("BEGIN") + kCrLf + QStringLiteral("dbms_aqadm.grant_queue_privilege(") +
               QStringLiteral("privilege=>") + lit(g.privilege) + QStringLiteral(", ") +
               QStringLiteral("queue_name=>") + lit(queueName(g.owner, g.object)) + QStringLiteral(", ") +
               QStringLiteral("grantee=>") + lit(user) + QStringLiteral(", ") +
               (option ? QStringLiteral("grant_option=>TRUE);") : QStringLiteral("grant_option=>FALSE);")) +
               kCrLf + QStringLiteral("COMMIT;") + kCrLf + QStringLiteral("END;");
    return GrantRules::objectPrivilegeGrant(user, {g.privilege, g.owner, g.object, g.type, g.directory},
                                            option);
}

QString objectRevoke(const QString &user, const ObjectGrant &g)
{
    return GrantRules::objectRevoke(user, {g.privilege, g.owner, g.object, g.type, g.directory});
}

ObjectGrant grantOf(const ObjPrivRow &r)
{
    return {r.privilege, r.owner, r.object, r.grantOption, r.objectType, r.directory};
}

ObjectGrant grantOf(const DelObjPrivsR &r)
{
    return {r.Privilege, r.Owner, r.ObjectName, QString(), r.GrantObjType, r.directory};
}

QString switchGrant(const QString &user, const ConsumerRow &r)
{
    return QStringLiteral("BEGIN ") + kCrLf +
           QStringLiteral("dbms_resource_manager_privs.grant_switch_consumer_group(") + kCrLf +
           QStringLiteral("grantee_name => ") + lit(user) + QStringLiteral(", ") + kCrLf +
           QStringLiteral("consumer_group => ") + lit(r.group) + QStringLiteral(", ") + kCrLf +
           (r.adminOption == kYes ? QStringLiteral("grant_option => TRUE ")
                                  : QStringLiteral("grant_option => FALSE ")) +
           kCrLf + QStringLiteral(");") + kCrLf + QStringLiteral("END;");
}

using GrantRules::switchRevoke;

QString initialGroup(const QString &user, const QString &group)
{
    return QStringLiteral("BEGIN ") + kCrLf +
           QStringLiteral("dbms_resource_manager.set_initial_consumer_group(") + kCrLf +
           QStringLiteral("user => ") + lit(user) + QStringLiteral(", ") + kCrLf +
           QStringLiteral("consumer_group => ") + lit(group) + QStringLiteral(" ") + kCrLf +
           QStringLiteral(");") + kCrLf + QStringLiteral("END;");
}

// The server takes one proxy user per statement.
QString proxyStatement(const QString &client, const QString &proxy, bool grant)
{
    return QStringLiteral("ALTER user ") + q(client) +
           (grant ? QStringLiteral(" GRANT CONNECT THROUGH ") : QStringLiteral(" REVOKE CONNECT THROUGH ")) +
           q(proxy);
}

QString defaultRoleStatement(const QString &user, const QList<RoleRow> &roles)
{
    QStringList excepted;
    for (const RoleRow &r : roles)
        if (r.defaultRole == kNo)
            excepted << q(r.name);
    if (excepted.isEmpty())
        return {};
    if (excepted.size() == roles.size())
        return QStringLiteral("ALTER USER ") + q(user) + QStringLiteral(" DEFAULT ROLE NONE");
    return QStringLiteral("ALTER USER ") + q(user) + QStringLiteral(" DEFAULT ROLE ALL EXCEPT ") +
           excepted.join(QStringLiteral(", "));
}

class Builder
{
public:
    explicit Builder(const UserDefinition &d) : d(d), user(userName(d)) {}

    QList<UserStatement> build()
    {
        out.append(UserStatement{}); // element 0, written last
        if (d.editForm)
            editForm();
        else
            createForm();
        return out;
    }

private:
    const UserDefinition &d;
    const QString user;
    QList<UserStatement> out;

    void add(StepKind kind, int row, const QString &sql)
    {
        if (!sql.isEmpty())
            out.append(UserStatement{sql, sql, kind, row});
    }

    void createForm()
    {
        Text t;
        t += QStringLiteral("CREATE USER ") + q(user) + QStringLiteral(" ");
        t += profileClause(d);
        t += authentication();
        t += kCrLf;
        t += QStringLiteral("DEFAULT TABLESPACE ") + q(d.defaultTablespace) + QStringLiteral(" ");
        if (d.temporaryTablespaceIndex != 0)
            t += QStringLiteral("TEMPORARY TABLESPACE ") + q(d.temporaryTablespace) + QStringLiteral(" ");
        t += kCrLf;
        for (const QuotaRow &row : d.quotas)
            t += quotaClause(row, false);
        t += d.locked ? QStringLiteral("ACCOUNT LOCK") : QStringLiteral("ACCOUNT UNLOCK");
        out[0] = UserStatement{t.sql, t.preview, StepKind::User, -1};

        for (int i = 0; i < d.systemPrivileges.size(); ++i)
            add(StepKind::SysGrant, i, sysGrant(user, d.systemPrivileges[i]));
        for (int i = 0; i < d.objectPrivileges.size(); ++i)
            add(StepKind::ObjGrant, i, objectGrant(user, grantOf(d.objectPrivileges[i])));
        for (int i = 0; i < d.roles.size(); ++i)
            add(StepKind::RoleGrant, i, roleGrant(user, d.roles[i]));
        add(StepKind::DefaultRole, -1, defaultRoleStatement(user, d.roles));
        for (int i = 0; i < d.consumerGroups.size(); ++i) {
            add(StepKind::ConsumerGrant, i, switchGrant(user, d.consumerGroups[i]));
            if (d.consumerGroups[i].initialGroup == kYes)
                add(StepKind::InitialGroup, i, initialGroup(user, d.consumerGroups[i].group));
        }
        for (int i = 0; i < d.proxies.size(); ++i)
            add(StepKind::ProxyGrant, i, proxyStatement(user, d.proxies[i].name, true));
        for (int i = 0; i < d.proxyClients.size(); ++i)
            add(StepKind::ClientGrant, i, proxyStatement(d.proxyClients[i].name, user, true));
    }

    Text authentication() const
    {
        Text t;
        switch (d.authentication) {
        case PasswordAuth:
            t += passwordClause(d);
            if (d.expirePassword)
                t += QStringLiteral("PASSWORD EXPIRE ");
            break;
        case ExternalAuth:
            t += QStringLiteral("IDENTIFIED EXTERNALLY ");
            break;
        default:
            t += d.fixedDistinguishedName ? fixedGlobalClause(d) : freeGlobalClause(d);
        }
        return t;
    }

    Text changedAuthentication() const
    {
        Text t;
        if (d.authentication == d.DefAttestation) {
            if (d.authentication == PasswordAuth) {
                if (d.passwordEdited)
                    t += passwordClause(d);
                if (d.expirePassword != d.DefInvalidity)
                    t += QStringLiteral("PASSWORD EXPIRE ");
            } else if (d.authentication == GlobalAuth) {
                if (d.fixedDistinguishedName) {
                    if (d.cn != d.DefCN || d.ou != d.DefOU || d.o != d.DefO || d.l != d.DefL ||
                        d.st != d.DefST || d.countryIndex != d.DefC)
                        t += fixedGlobalClause(d);
                } else if (d.identified != d.DefIdentified) {
                    t += freeGlobalClause(d);
                }
            }
            return t;
        }
        if (d.authentication == PasswordAuth) {
            t += passwordClause(d);
            if (d.expirePassword)
                t += QStringLiteral("PASSWORD EXPIRE ");
        } else if (d.authentication == ExternalAuth) {
            t += QStringLiteral("IDENTIFIED EXTERNALLY ");
        } else if (d.fixedDistinguishedName) {
            t += fixedGlobalClause(d);
        } else if (d.identified != d.DefIdentified) {
            t += freeGlobalClause(d);
        }
        return t;
    }

    void editForm()
    {
        Text t;
        if (d.profileIndex != d.DefProfile)
            t += profileClause(d);
        t += changedAuthentication();
        if (!t.isEmpty())
            t += kCrLf;
        if (d.defaultTablespaceIndex != d.DefTblSpaceDef)
            t += QStringLiteral("DEFAULT TABLESPACE ") + q(d.defaultTablespace) + QStringLiteral(" ");
        if (d.temporaryTablespaceIndex != d.DefTblSpaceTmp && d.temporaryTablespaceIndex != 0)
            t += QStringLiteral("TEMPORARY TABLESPACE ") + q(d.temporaryTablespace) + QStringLiteral(" ");
        if (!t.isEmpty())
            t += kCrLf;
        for (const QuotaRow &row : d.quotas)
            if (row.size != row.defSize)
                t += quotaClause(row, true);
        if (d.DefAccountST == 1 && d.locked)
            t += QStringLiteral("ACCOUNT LOCK");
        if (d.DefAccountST == 0 && !d.locked)
            t += QStringLiteral("ACCOUNT UNLOCK");

        for (int i = 0; i < d.systemPrivileges.size(); ++i) {
            const SysPrivRow &r = d.systemPrivileges[i];
            if (!r.loaded.isEmpty()) {
                if (r.adminOption == r.defAdminOption)
                    continue;
                add(StepKind::SysRevoke, i, sysRevoke(user, r.name));
            }
            add(StepKind::SysGrant, i, sysGrant(user, r));
        }
        for (int i = 0; i < d.DelSysPrivs.size(); ++i)
            if (!d.DelSysPrivs[i].Name.isEmpty())
                add(StepKind::SysRemoved, i, sysRevoke(user, d.DelSysPrivs[i].Name));
        for (int i = 0; i < d.objectPrivileges.size(); ++i) {
            const ObjPrivRow &r = d.objectPrivileges[i];
            if (!r.loaded.isEmpty()) {
                if (r.grantOption == r.defGrantOption)
                    continue;
                add(StepKind::ObjRevoke, i, objectRevoke(user, grantOf(r)));
            }
            add(StepKind::ObjGrant, i, objectGrant(user, grantOf(r)));
        }
        for (int i = 0; i < d.DelObjPrivs.size(); ++i)
            if (!d.DelObjPrivs[i].Privilege.isEmpty())
                add(StepKind::ObjRemoved, i, objectRevoke(user, grantOf(d.DelObjPrivs[i])));
        for (int i = 0; i < d.roles.size(); ++i) {
            const RoleRow &r = d.roles[i];
            if (!r.loaded.isEmpty()) {
                if (r.adminOption == r.defAdminOption && r.defaultRole == r.defDefaultRole)
                    continue;
                add(StepKind::RoleRevoke, i, roleRevoke(user, r.name));
            }
            add(StepKind::RoleGrant, i, roleGrant(user, r));
        }
        add(StepKind::DefaultRole, -1, defaultRoleStatement(user, d.roles));
        for (int i = 0; i < d.DelRoles.size(); ++i)
            if (!d.DelRoles[i].Name.isEmpty())
                add(StepKind::RoleRemoved, i, roleRevoke(user, d.DelRoles[i].Name));
        if (!t.isEmpty()) {
            Text alter;
            alter += QStringLiteral("ALTER USER ") + q(user) + QStringLiteral(" ");
            alter += t;
            out[0] = UserStatement{alter.sql, alter.preview, StepKind::User, -1};
        }
        for (int i = 0; i < d.consumerGroups.size(); ++i) {
            const ConsumerRow &r = d.consumerGroups[i];
            const bool loaded = !r.loaded.isEmpty();
            if (!loaded || r.adminOption != r.defAdminOption) {
                if (loaded)
                    add(StepKind::ConsumerRevoke, i, switchRevoke(user, r.group));
                add(StepKind::ConsumerGrant, i, switchGrant(user, r));
            }
            if (r.initialGroup == kYes && r.defInitialGroup != kYes)
                add(StepKind::InitialGroup, i, initialGroup(user, r.group));
        }
        for (int i = 0; i < d.DelConsumers.size(); ++i)
            if (!d.DelConsumers[i].Name.isEmpty())
                add(StepKind::ConsumerRemoved, i, switchRevoke(user, d.DelConsumers[i].Name));
        for (int i = 0; i < d.proxies.size(); ++i)
            if (d.proxies[i].loaded.isEmpty())
                add(StepKind::ProxyGrant, i, proxyStatement(user, d.proxies[i].name, true));
        for (int i = 0; i < d.proxyClients.size(); ++i)
            if (d.proxyClients[i].loaded.isEmpty())
                add(StepKind::ClientGrant, i, proxyStatement(d.proxyClients[i].name, user, true));
        for (int i = 0; i < d.DelProxies1.size(); ++i)
            if (!d.DelProxies1[i].Name.isEmpty() && !d.DelProxies1[i].DefPrivs.isEmpty())
                add(StepKind::ProxyRemoved, i, proxyStatement(user, d.DelProxies1[i].Name, false));
        for (int i = 0; i < d.DelProxies2.size(); ++i)
            if (!d.DelProxies2[i].Name.isEmpty() && !d.DelProxies2[i].DefPrivs.isEmpty())
                add(StepKind::ClientRemoved, i, proxyStatement(d.DelProxies2[i].Name, user, false));
    }
};

} // namespace

QString userName(const UserDefinition &d)
{
    return GrantRules::bareName(d.name);
}

QString distinguishedName(const UserDefinition &d)
{
    QStringList parts;
    const std::pair<const char *, const QString *> named[] = {
        {"CN=", &d.cn}, {"OU=", &d.ou}, {"O=", &d.o}, {"L=", &d.l}, {"ST=", &d.st}};
    for (const auto &[key, value] : named)
        if (!value->isEmpty())
            parts << QString::fromLatin1(key) + *value;
    parts << QStringLiteral("C=") + d.country;
    return parts.join(QStringLiteral(", "));
}

QList<UserStatement> buildStatements(const UserDefinition &d)
{
    return Builder(d).build();
}

QString previewText(const QList<UserStatement> &statements)
{
    return GrantRules::previewOf(statements);
}

DesignerSteps saveSteps(const QList<UserStatement> &statements)
{
    return GrantRules::saveStepsOf(statements, StepKind::User);
}

void foldStatement(UserDefinition &d, const UserStatement &s)
{
    using namespace GrantRules;
    switch (s.kind) {
    case StepKind::User:
        if (!d.editForm) {
            // The user exists now, without any grant: every row is one still to grant,
            // and what was taken from a model user is nothing to revoke.
            d.editForm = true;
            clearLoaded(d.roles);
            clearLoaded(d.systemPrivileges);
            clearLoaded(d.objectPrivileges);
            for (ConsumerRow &r : d.consumerGroups) {
                r.loaded.clear();
                r.defInitialGroup = kNo;
            }
            clearLoaded(d.proxies);
            clearLoaded(d.proxyClients);
            d.DelRoles.clear();
            d.DelSysPrivs.clear();
            d.DelObjPrivs.clear();
            d.DelConsumers.clear();
            d.DelProxies1.clear();
            d.DelProxies2.clear();
        }
        d.DefProfile = d.profileIndex;
        d.DefAttestation = d.authentication;
        d.DefInvalidity = d.expirePassword;
        d.passwordEdited = false;
        d.DefCN = d.cn;
        d.DefOU = d.ou;
        d.DefO = d.o;
        d.DefL = d.l;
        d.DefST = d.st;
        d.DefC = d.countryIndex;
        d.DefIdentified = d.identified;
        d.DefTblSpaceDef = d.defaultTablespaceIndex;
        d.DefTblSpaceTmp = d.temporaryTablespaceIndex;
        d.DefAccountST = d.locked ? 0 : 1;
        for (QuotaRow &r : d.quotas)
            r.defSize = r.size;
        break;
    case StepKind::SysRevoke:
        foldRevoke(d.systemPrivileges, s.row);
        break;
    case StepKind::SysGrant:
        foldAdminGrant(d.systemPrivileges, s.row);
        break;
    case StepKind::SysRemoved:
        foldRemoved(d.DelSysPrivs, s.row);
        break;
    case StepKind::ObjRevoke:
        foldRevoke(d.objectPrivileges, s.row);
        break;
    case StepKind::ObjGrant:
        if (ObjPrivRow *r = foldGrant(d.objectPrivileges, s.row))
            r->defGrantOption = r->grantOption;
        break;
    case StepKind::ObjRemoved:
        foldRemoved(d.DelObjPrivs, s.row);
        break;
    case StepKind::RoleRevoke:
        foldRevoke(d.roles, s.row);
        break;
    case StepKind::RoleGrant:
        if (RoleRow *r = foldAdminGrant(d.roles, s.row))
            r->defDefaultRole = r->defaultRole;
        break;
    case StepKind::DefaultRole:
        break;
    case StepKind::RoleRemoved:
        foldRemoved(d.DelRoles, s.row);
        break;
    case StepKind::ConsumerRevoke:
        foldRevoke(d.consumerGroups, s.row);
        break;
    case StepKind::ConsumerGrant:
        if (ConsumerRow *r = foldAdminGrant(d.consumerGroups, s.row)) {
            if (r->defInitialGroup.isEmpty())
                r->defInitialGroup = kNo;
        }
        break;
    case StepKind::InitialGroup:
        if (inRange(d.consumerGroups, s.row))
            d.consumerGroups[s.row].defInitialGroup = kYes;
        break;
    case StepKind::ConsumerRemoved:
        foldRemoved(d.DelConsumers, s.row);
        break;
    case StepKind::ProxyGrant:
        foldGrant(d.proxies, s.row);
        break;
    case StepKind::ClientGrant:
        foldGrant(d.proxyClients, s.row);
        break;
    case StepKind::ProxyRemoved:
        foldRemoved(d.DelProxies1, s.row);
        break;
    case StepKind::ClientRemoved:
        foldRemoved(d.DelProxies2, s.row);
        break;
    }
}

int quotaWithoutNumber(const QList<QuotaRow> &quotas)
{
    for (int i = 0; i < quotas.size(); ++i)
        if (quotas[i].size == QLatin1String("K") || quotas[i].size == QLatin1String("M"))
            return i;
    return -1;
}

} // namespace UserRules
