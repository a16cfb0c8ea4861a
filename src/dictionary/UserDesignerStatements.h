#pragma once

// The dictionary statements of the user designer and of the object-privilege browser
// it shares with the role designer. The security designers read the DBA_ views only,
// so each statement has one form. Names are joined in as quoted literals, the blank
// after each piece kept.

#include <QString>

namespace dict {

// ---- the designer's lists ----
// PROFILE of every profile but DEFAULT, in name order.
QString userProfiles();
// TABLESPACE_NAME of every tablespace in name order.
QString userTablespaces();
// ROLE of every role in name order.
QString userRoles();
// NAME of every system privilege in name order.
QString systemPrivilegeNames();
// GRANTED_GROUP of the consumer groups some grantee holds.
QString grantedConsumerGroups();
// PASSWORD, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, PROFILE, ACCOUNT_STATUS and
// EXTERNAL_NAME of the user.
QString userAccount(const QString &user);

// ---- the grants of a user or role (the role designer reads the first four too) ----
// GRANTED_ROLE, ADMIN_OPTION and DEFAULT_ROLE of the roles granted to the grantee.
QString granteeRoles(const QString &grantee);
// PRIVILEGE and ADMIN_OPTION of the system privileges granted to the grantee.
QString granteeSystemPrivileges(const QString &grantee);
// The object grants (FLG 0: PRIVILEGE, OWNER, TABLE_NAME, a Java object's LONGNAME,
// GRANTABLE, OBJECT_TYPE) and the workspace grants (FLG 1, the grantor as OWNER, the
// workspace as TABLE_NAME) of the grantee, package bodies left out.
QString granteeObjectPrivileges(const QString &grantee);
// GRANTEE, GRANTED_GROUP, GRANT_OPTION and INITIAL_GROUP of the grantee's consumer
// group switches.
QString granteeConsumerGroups(const QString &grantee);
// A row when the user holds RESOURCE, and when he holds UNLIMITED TABLESPACE: either
// means he needs no quota.
QString userResourceRole(const QString &user);
QString userUnlimitedTablespace(const QString &user);
// TABLESPACE_NAME and MAX_BYTES of the user's quotas.
QString userQuotas(const QString &user);
// PROXY of the users that may connect through the user; CLIENT of the users the user
// acts as proxy for.
QString userProxies(const QString &user);
QString userProxyClients(const QString &user);

// ---- the save ----
// USERNAME of the user, ROLE of the role of that name (the existence checks).
QString userNamed(const QString &name);
QString roleNamed(const QString &name);
// ACCOUNT_STATUS of the user.
QString savedUserStatus(const QString &user);
// OBJECT_TYPE of owner.object (the directory test of an object grant).
QString grantObjectType(const QString &owner, const QString &object);

// ---- the object-privilege browser ----
// WORKSPACE of every workspace in name order.
QString privilegeWorkspaces();
// The seven presence reads of a schema's first expansion, in their order: tables,
// the object kinds (OBJECT_TYPE), queues, VARRAYs, nested tables, object types,
// snapshots.
QStringList schemaKindPresence(const QString &owner);
// The objects of a kind folder ("TABLE", "SEQUENCE", ... "JAVA SOURCE"); the name is
// the first column (a Java object's long name the second, LONGNAME). Empty for a kind
// without folder.
QString privilegeFolderObjects(const QString &kind, const QString &owner);
// COLUMN_NAME of the table's or view's columns by COLUMN_ID.
QString privilegeColumns(const QString &owner, const QString &table);
// OBJECT_TYPE of the local object a synonym stands for.
QString synonymTargetType(const QString &owner, const QString &synonym);

} // namespace dict
