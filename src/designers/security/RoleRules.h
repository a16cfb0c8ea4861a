#pragma once

// The role designer's definition as data and its statements: the name, the
// authentication and the four grant lists (with their loaded flags and values at
// load) and the removal lists go in; CREATE ROLE with every grant (create,
// create-like and reference mode) or the differences against the role as loaded (edit
// mode) come out. Whether a granted object is a directory is read by the window.

#include "designers/security/GrantRules.h"
#include "objcmd/DesignerSteps.h"

#include <QList>
#include <QString>

namespace RoleRules {

enum Authentication
{
    NotIdentified = 0,
    PasswordAuth = 1,
    ExternalAuth = 2,
    GlobalAuth = 3
};

// A role or system privilege granted to the role.
struct GrantRow
{
    QString name, adminOption, loaded, defAdminOption;
};
struct ObjPrivRow
{
    QString privilege, owner, object, loaded, objectType;
    bool directory = false;
};
struct ConsumerRow
{
    QString group, loaded;
};

// The removal records of the unit: a loaded grant moved out of its grid; a record
// whose first field is empty was taken back.
struct DelPrivsR
{
    QString Name, DefPrivs, DefAdminOP;
};
struct DelObjPrivsR
{
    QString Privilege, Owner, ObjectName, DefPrivs, GrantObjType;
    bool directory = false;
};
struct DelConsumerR
{
    QString Name, DefPrivs;
};

struct RoleDefinition
{
    // The edit form: edit mode, or the role a failed creation left behind.
    bool editForm = false;
    QString name; // the name edit's text, quotes and all
    int authentication = NotIdentified;
    QString password;
    bool passwordEdited = false;
    int DefAttestation = NotIdentified;

    QList<GrantRow> roles;
    QList<GrantRow> systemPrivileges;
    QList<ObjPrivRow> objectPrivileges;
    QList<ConsumerRow> consumerGroups;

    QList<DelPrivsR> DelRoles, DelSysPrivs;
    QList<DelObjPrivsR> DelObjPrivs;
    QList<DelConsumerR> DelConsumers;
};

enum class StepKind
{
    Role, // CREATE ROLE or ALTER ROLE (element 0)
    SysRevoke,
    SysGrant,
    SysRemoved,
    ObjGrant,
    ObjRemoved,
    RoleRevoke,
    RoleGrant,
    RoleRemoved,
    ConsumerGrant,
    ConsumerRemoved
};

struct RoleStatement
{
    QString sql;     // as it runs (the password itself)
    QString preview; // as it is shown (the password masked)
    StepKind kind = StepKind::Role;
    int row = -1; // the grid row or removal record
};

QString roleName(const RoleDefinition &d);
// The statements in their order; element 0 is the CREATE or ALTER ROLE statement and
// may be empty (edit form without a changed authentication).
QList<RoleStatement> buildStatements(const RoleDefinition &d);
QString previewText(const QList<RoleStatement> &statements);
// The statements a save runs: the non-empty ones, CREATE ROLE creating the object.
DesignerSteps saveSteps(const QList<RoleStatement> &statements);
// Folds a statement that ran into the definition, so that the next build leaves it out.
void foldStatement(RoleDefinition &d, const RoleStatement &statement);

} // namespace RoleRules
