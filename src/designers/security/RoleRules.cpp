/*
 * Turns a RoleDefinition into the ordered SQL and PL/SQL statements of a save, and updates the
 * definition after each one has run. buildStatements hands the definition to Builder, which writes
 * either the complete creation or only the differences from the loaded state. Each statement
 * carries its kind and the index of the row or Del entry it came from. foldStatement uses that
 * pair to mark the same entry as done, so building again afterwards yields what is still
 * outstanding. The lists must therefore keep their order between building and folding.
 */
#include "designers/security/RoleRules.h"

#include "objcmd/ObjectNames.h"

namespace RoleRules {

using namespace GrantRules;

namespace {

// The same clause twice: sql is what runs, preview is what may be shown. They differ only for a
// password, where preview has the mask. An empty sql means that no clause is needed.
struct Text
{
    QString sql, preview;
};

// With the password abc, sql becomes IDENTIFIED BY "abc" while preview has kPasswordMask between
// the quotes. An authentication value outside the three cases gives NOT IDENTIFIED.
Text clause(const RoleDefinition &d)
{
    switch (d.authentication) {
    case PasswordAuth:
        return {QStringLiteral("IDENTIFIED BY \"") + d.password + u'"',
                QStringLiteral("IDENTIFIED BY \"") + kPasswordMask + u'"'};
    case ExternalAuth:
        return {QStringLiteral("IDENTIFIED EXTERNALLY"), QStringLiteral("IDENTIFIED EXTERNALLY")};
    case GlobalAuth:
        return {QStringLiteral("IDENTIFIED GLOBALLY"), QStringLiteral("IDENTIFIED GLOBALLY")};
    default:
        return {QStringLiteral("NOT IDENTIFIED"), QStringLiteral("NOT IDENTIFIED")};
    }
}

GrantedObject grantOf(const ObjPrivRow &r)
{
    return {r.privilege, r.owner, r.object, r.objectType, r.directory};
}

GrantedObject grantOf(const DelObjPrivsR &r)
{
    return {r.Privilege, r.Owner, r.ObjectName, r.GrantObjType, r.directory};
}

// A role's grants carry no GRANT option, so its package calls pass none.
QString objectGrant(const QString &role, const GrantedObject &g)
{
    // Workspace and queue privileges are granted through package calls, not by a GRANT statement,
    // so the type decides the form here. Names are passed to the packages as string literals.
    if (g.type == QLatin1String("WORKSPACE"))
        return QStringLiteral("BEGIN") + kCrLf + QStringLiteral("DBMS_WM.GrantWorkspacePriv(") +
               literal(g.privilege) + QStringLiteral(", ") + literal(g.object) + QStringLiteral(", ") +
               literal(role) + QStringLiteral("); ") + QStringLiteral("END;");
    if (g.type == QLatin1String("QUEUE"))
        return QStringLiteral("BEGIN") + kCrLf + QStringLiteral("dbms_aqadm.grant_queue_privilege(") +
               QStringLiteral("privilege=>") + literal(g.privilege) + QStringLiteral(", ") +
               QStringLiteral("queue_name=>") + literal(queueName(g.owner, g.object)) + QStringLiteral(", ") +
               QStringLiteral("grantee=>") + literal(role) + QStringLiteral("); ") +
               QStringLiteral("COMMIT;") + kCrLf + QStringLiteral("END;");
    // Everything else is a plain object grant; false leaves out the GRANT option.
    return objectPrivilegeGrant(role, g, false);
}

QString switchGrant(const QString &role, const QString &group)
{
    return QStringLiteral("BEGIN ") + kCrLf +
           QStringLiteral("dbms_resource_manager_privs.grant_switch_consumer_group(") + kCrLf +
           QStringLiteral("grantee_name => ") + literal(role) + QStringLiteral(", ") + kCrLf +
           QStringLiteral("consumer_group => ") + literal(group) + QStringLiteral(" ") + kCrLf +
           QStringLiteral(");") + kCrLf + QStringLiteral("END;");
}

// Keeps only a reference to the definition, so it must not outlive it. buildStatements uses it as
// a temporary within one expression.
class Builder
{
public:
    explicit Builder(const RoleDefinition &d) : d(d), role(roleName(d)) {}

    QList<RoleStatement> build()
    {
        // Slot 0 is reserved for CREATE or ALTER ROLE before any grant is added. If head() is not
        // called, it stays empty, so callers can rely on grants starting at index 1.
        out.append(RoleStatement{});
        if (d.editForm)
            editForm();
        else
            createForm();
        return out;
    }

private:
    const RoleDefinition &d;
    const QString role;
    QList<RoleStatement> out;

    // Grants and revokes contain no password, so the same text serves for running and for preview.
    void add(StepKind kind, int row, const QString &sql) { out.append(RoleStatement{sql, sql, kind, row}); }

    // Fills the reserved slot instead of appending, so the statement comes first whenever it is
    // called. Row -1 says that it belongs to no list entry.
    void head(const QString &verb, const Text &c)
    {
        const QString start = verb + objcmd::identifierForm(role) + u' ';
        out[0] = RoleStatement{start + c.sql, start + c.preview, StepKind::Role, -1};
    }

    // Grants every row whatever its loaded mark says, and ignores the Del lists. When copying,
    // those marks describe the model role, not the new one.
    void createForm()
    {
        head(QStringLiteral("CREATE ROLE "), clause(d));
        for (int i = 0; i < d.systemPrivileges.size(); ++i)
            add(StepKind::SysGrant, i,
                sysGrant(role, d.systemPrivileges[i].name, d.systemPrivileges[i].adminOption));
        for (int i = 0; i < d.objectPrivileges.size(); ++i)
            add(StepKind::ObjGrant, i, objectGrant(role, grantOf(d.objectPrivileges[i])));
        for (int i = 0; i < d.roles.size(); ++i)
            add(StepKind::RoleGrant, i, roleGrant(role, d.roles[i].name, d.roles[i].adminOption));
        for (int i = 0; i < d.consumerGroups.size(); ++i)
            add(StepKind::ConsumerGrant, i, switchGrant(role, d.consumerGroups[i].group));
    }

    void editForm()
    {
        Text c;
        // A changed kind of authentication always needs the clause. If the kind is unchanged, only
        // a newly typed password does; otherwise c stays empty and no ALTER ROLE is written.
        if (d.authentication != d.DefAttestation)
            c = clause(d);
        else if (d.authentication == PasswordAuth && d.passwordEdited)
            c = clause(d);
        for (int i = 0; i < d.systemPrivileges.size(); ++i) {
            const GrantRow &r = d.systemPrivileges[i];
            // A GRANT without the ADMIN option does not take an existing one away, so a changed
            // row is revoked first and then granted anew. A loaded CREATE TABLE switched from YES
            // to NO gives a REVOKE and a GRANT; an unchanged one gives nothing; a new row gives
            // only the GRANT.
            if (!r.loaded.isEmpty()) {
                if (r.adminOption == r.defAdminOption)
                    continue;
                add(StepKind::SysRevoke, i, sysRevoke(role, r.name));
            }
            add(StepKind::SysGrant, i, sysGrant(role, r.name, r.adminOption));
        }
        // Blank entries are revokes that were cancelled or are already done. They are skipped but
        // still counted, so i remains the position foldStatement needs.
        for (int i = 0; i < d.DelSysPrivs.size(); ++i)
            if (!d.DelSysPrivs[i].Name.isEmpty())
                add(StepKind::SysRemoved, i, sysRevoke(role, d.DelSysPrivs[i].Name));
        // There is no option to change here, so a loaded row needs no statement.
        for (int i = 0; i < d.objectPrivileges.size(); ++i)
            if (d.objectPrivileges[i].loaded.isEmpty())
                add(StepKind::ObjGrant, i, objectGrant(role, grantOf(d.objectPrivileges[i])));
        for (int i = 0; i < d.DelObjPrivs.size(); ++i)
            if (!d.DelObjPrivs[i].Privilege.isEmpty())
                add(StepKind::ObjRemoved, i, objectRevoke(role, grantOf(d.DelObjPrivs[i])));
        for (int i = 0; i < d.roles.size(); ++i) {
            const GrantRow &r = d.roles[i];
            if (!r.loaded.isEmpty()) {
                if (r.adminOption == r.defAdminOption)
                    continue;
                add(StepKind::RoleRevoke, i, roleRevoke(role, r.name));
            }
            add(StepKind::RoleGrant, i, roleGrant(role, r.name, r.adminOption));
        }
        for (int i = 0; i < d.DelRoles.size(); ++i)
            if (!d.DelRoles[i].Name.isEmpty())
                add(StepKind::RoleRemoved, i, roleRevoke(role, d.DelRoles[i].Name));
        // Although written here, the ALTER lands in slot 0 and so precedes the grants and revokes
        // collected above.
        if (!c.sql.isEmpty())
            head(QStringLiteral("ALTER ROLE "), c);
        for (int i = 0; i < d.consumerGroups.size(); ++i)
            if (d.consumerGroups[i].loaded.isEmpty())
                add(StepKind::ConsumerGrant, i, switchGrant(role, d.consumerGroups[i].group));
        for (int i = 0; i < d.DelConsumers.size(); ++i)
            if (!d.DelConsumers[i].Name.isEmpty())
                add(StepKind::ConsumerRemoved, i, switchRevoke(role, d.DelConsumers[i].Name));
    }
};

} // namespace

// Builder and the form both take the name from here, so the dictionary checks and the statements
// refer to the same role.
QString roleName(const RoleDefinition &d)
{
    return bareName(d.name);
}

QList<RoleStatement> buildStatements(const RoleDefinition &d)
{
    return Builder(d).build();
}

QString previewText(const QList<RoleStatement> &statements)
{
    return previewOf(statements);
}

DesignerSteps saveSteps(const QList<RoleStatement> &statements)
{
    return saveStepsOf(statements, StepKind::Role);
}

// To be called once for each statement that has succeeded, with a definition whose lists are in
// the order they had when the statement was built; s.row indexes directly into them.
void foldStatement(RoleDefinition &d, const RoleStatement &s)
{
    switch (s.kind) {
    case StepKind::Role:
        if (!d.editForm) {
            // The role exists now without any grant: every row is still to be granted,
            // and nothing taken from a model role is to be revoked.
            d.editForm = true;
            clearLoaded(d.roles);
            clearLoaded(d.systemPrivileges);
            clearLoaded(d.objectPrivileges);
            clearLoaded(d.consumerGroups);
            d.DelRoles.clear();
            d.DelSysPrivs.clear();
            d.DelObjPrivs.clear();
            d.DelConsumers.clear();
        }
        // The current authentication becomes the base for comparison, so building again gives no
        // second ALTER ROLE for the same change.
        d.DefAttestation = d.authentication;
        d.passwordEdited = false;
        break;
    // The revoke and the new grant of one changed row are folded separately. If the save stops
    // between them, the definition records the revoke as done and the grant as still open.
    case StepKind::SysRevoke:
        foldRevoke(d.systemPrivileges, s.row);
        break;
    case StepKind::SysGrant:
        foldAdminGrant(d.systemPrivileges, s.row);
        break;
    // Kinds ending in Removed index into the Del lists, not into the rows of the grids.
    case StepKind::SysRemoved:
        foldRemoved(d.DelSysPrivs, s.row);
        break;
    case StepKind::ObjGrant:
        foldGrant(d.objectPrivileges, s.row);
        break;
    case StepKind::ObjRemoved:
        foldRemoved(d.DelObjPrivs, s.row);
        break;
    case StepKind::RoleRevoke:
        foldRevoke(d.roles, s.row);
        break;
    case StepKind::RoleGrant:
        foldAdminGrant(d.roles, s.row);
        break;
    case StepKind::RoleRemoved:
        foldRemoved(d.DelRoles, s.row);
        break;
    case StepKind::ConsumerGrant:
        foldGrant(d.consumerGroups, s.row);
        break;
    case StepKind::ConsumerRemoved:
        foldRemoved(d.DelConsumers, s.row);
        break;
    }
}

} // namespace RoleRules
