#pragma once

// The user designer's definition as data and its statements: the controls' texts and
// the grids' rows (with their loaded flags and values at load) and the removal lists
// go in, the statements come out, in the create form (create, create-like and
// reference mode) or as the differences against the user as loaded (edit mode). The
// builder never asks the database: whether a granted object is a directory is read by
// the window and handed over with the row.

#include "designers/security/GrantRules.h"
#include "objcmd/DesignerSteps.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace UserRules {

using GrantRules::kLoaded;
using GrantRules::kPasswordMask;
inline const QString kNoQuota = QStringLiteral("<なし>");
inline const QString kUnlimited = QStringLiteral("<無制限>");

enum Authentication
{
    PasswordAuth = 0,
    ExternalAuth = 1,
    GlobalAuth = 2
};

struct RoleRow
{
    QString name, adminOption, defaultRole;
    QString loaded, defAdminOption, defDefaultRole;
};
struct SysPrivRow
{
    QString name, adminOption;
    QString loaded, defAdminOption;
};
struct ObjPrivRow
{
    QString privilege, owner, object, grantOption;
    QString loaded, defGrantOption, objectType;
    bool directory = false; // the window's directory test
};
struct QuotaRow
{
    QString tablespace, size, defSize;
};
struct ConsumerRow
{
    QString group, adminOption, initialGroup;
    QString loaded, defAdminOption, defInitialGroup;
};
struct ProxyRow
{
    QString name, loaded;
};

// The removal records: a loaded grant moved out of its grid; a record whose first field
// is empty was taken back.
struct DelPrivsR
{
    QString Name, DefPrivs, DefAdminOP, DefDefRole;
};
struct DelObjPrivsR
{
    QString Privilege, Owner, ObjectName, DefPrivs, DefGrantOP, GrantObjType;
    bool directory = false;
};
struct DelConsumerR
{
    QString Name, DefConsumerAdmin, DefConsumerDef, DefPrivs;
};
struct DelProxyR
{
    QString Name, DefPrivs;
};

struct UserDefinition
{
    // The edit form: edit mode, or the user the designer created half-way.
    bool editForm = false;
    QString name; // the name edit's text, quotes and all
    int profileIndex = 0;
    QString profile;
    int authentication = PasswordAuth;
    QString password;
    bool expirePassword = false;
    bool passwordEdited = false;
    bool fixedDistinguishedName = true; // rbIdentification1
    QString cn, ou, o, l, st, country;
    int countryIndex = 0;
    QString identified;
    int defaultTablespaceIndex = 0;
    QString defaultTablespace;
    int temporaryTablespaceIndex = 0; // 0: "<システム指定>"
    QString temporaryTablespace;
    bool locked = false;

    QList<QuotaRow> quotas;
    QList<RoleRow> roles;
    QList<SysPrivRow> systemPrivileges;
    QList<ObjPrivRow> objectPrivileges;
    QList<ConsumerRow> consumerGroups;
    QList<ProxyRow> proxies;      // dxProxyList1: who may connect through the user
    QList<ProxyRow> proxyClients; // dxProxyList2: whom the user connects for

    QList<DelPrivsR> DelRoles, DelSysPrivs;
    QList<DelObjPrivsR> DelObjPrivs;
    QList<DelConsumerR> DelConsumers;
    QList<DelProxyR> DelProxies1, DelProxies2;

    // The values at the end of loading.
    int DefProfile = 0;
    int DefAttestation = PasswordAuth;
    bool DefInvalidity = false;
    QString DefCN, DefOU, DefO, DefL, DefST;
    int DefC = 0;
    QString DefIdentified;
    int DefTblSpaceDef = 0;
    int DefTblSpaceTmp = 0;
    int DefAccountST = 1; // 0 locked, 1 unlocked
};

// What a statement does, so that one that ran can be folded into the definition.
enum class StepKind
{
    User, // CREATE USER or ALTER USER (element 0)
    SysRevoke,
    SysGrant,
    SysRemoved,
    ObjRevoke,
    ObjGrant,
    ObjRemoved,
    RoleRevoke,
    RoleGrant,
    DefaultRole,
    RoleRemoved,
    ConsumerRevoke,
    ConsumerGrant,
    InitialGroup,
    ConsumerRemoved,
    ProxyGrant,
    ClientGrant,
    ProxyRemoved,
    ClientRemoved
};

struct UserStatement
{
    QString sql;     // as it runs (the password itself)
    QString preview; // as it is shown (the password masked)
    StepKind kind = StepKind::User;
    int row = -1; // the grid row or removal record
};

// The user name: the edit's text without one pair of enclosing double quotes.
QString userName(const UserDefinition &d);
// The distinguished name of the fixed attributes: "CN=…, OU=…, O=…, L=…, ST=…, C=…",
// the empty parts left out.
QString distinguishedName(const UserDefinition &d);

// The statements in their order; element 0 is the CREATE or ALTER USER statement and
// may be empty (edit form without a changed attribute). Elements after 0 are never
// empty.
QList<UserStatement> buildStatements(const UserDefinition &d);
// The preview of the statements: each non-blank one, joined by ";" and a line break
// (a line break alone after a statement that ends with ";").
QString previewText(const QList<UserStatement> &statements);
// The statements a save runs: the non-empty ones, CREATE USER creating the object.
DesignerSteps saveSteps(const QList<UserStatement> &statements);
// Folds a statement that ran into the definition, so that the next build leaves it out.
void foldStatement(UserDefinition &d, const UserStatement &statement);

// ---- the grant lists and the save's checks (shared with the role designer) ----
using GrantRules::duplicateMessage;
using GrantRules::objectDuplicateMessage;
using GrantRules::passwordProblem;
// The quota row whose size has no number (a unit alone); -1 when none.
int quotaWithoutNumber(const QList<QuotaRow> &quotas);

} // namespace UserRules
