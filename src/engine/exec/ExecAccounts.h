#pragma once

// Accounts and privileges: users, roles and grants (ExecAccounts.cpp); profiles, quotas,
// default roles, proxies, tablespaces, directories and dropping any of these
// (ExecAccountOptions.cpp).

#include "engine/exec/ExecContext.h"

namespace engine::exec::accounts {

void executeCreateUser(ExecContext &ctx, const ast::UserStatement &s);
void executeAlterUser(ExecContext &ctx, const ast::UserStatement &s);
void executeCreateRole(ExecContext &ctx, const ast::UserStatement &s);
void executeAlterRole(ExecContext &ctx, const ast::UserStatement &s);
void executeGrant(ExecContext &ctx, const ast::GrantStatement &s);
void executeRevoke(ExecContext &ctx, const ast::GrantStatement &s);
void executeProfile(ExecContext &ctx, const ast::ProfileStatement &s);
void executeCreateTablespace(ExecContext &ctx, const ast::SpaceStatement &s);
void executeCreateDirectory(ExecContext &ctx, const ast::SpaceStatement &s);
// CREATE CONTEXT (ALTER ... is none: CREATE OR REPLACE makes it again)
void executeCreateContext(ExecContext &ctx, const ast::ObjectDdlStatement &s);
bool executeDropAccount(ExecContext &ctx, const ast::DropStatement &s); // false: not an account kind
void executeSetRole(ExecContext &ctx, const ast::SetRoleStatement &s);

// The check of a view whose owner passes a privilege on it to others: ORA-01720 names the first
// object its query reaches (through the owner's views and any synonyms) that the owner may not
// pass on. At GRANT, and whenever a view with grants compiles (CREATE OR REPLACE, a recompile).
void requireGrantOptionBelow(ExecContext &ctx, const catalog::ObjectRow &view, const QString &privilege,
                             const QStringList &grantees, int offset);
// The same for every privilege the view's owner has granted on it (none: nothing to check).
void requireGrantOptionsOfGrants(ExecContext &ctx, const catalog::ObjectRow &view);

// Whether the current user was granted the role WITH ADMIN OPTION.
bool holdsRoleWithAdmin(ExecContext &ctx, const QString &role);

// Parts of CREATE/ALTER USER.
QString checkedProfile(ExecContext &ctx, const ast::Name &profile);
void applyQuotas(ExecContext &ctx, const ast::UserStatement &s);
void applyDefaultRoles(ExecContext &ctx, const ast::UserStatement &s);
void applyProxies(ExecContext &ctx, const ast::UserStatement &s);

} // namespace engine::exec::accounts
