#pragma once

// The dictionary statements of the security tree. Users are read from DBA_USERS
// with ALL_USERS as the fallback (a DictStatement); roles, profiles and grants only
// from the DBA_ views, so those come as one text. Names are joined in as quoted
// literals.

#include "dictionary/DictStatements.h"

#include <QString>

namespace dict {

// How many users (FLG 1), roles (FLG 2) and profiles (FLG 3) there are, as CNT; the
// fallback counts the users alone.
DictStatement securityCounts();
// Every user, role and profile as NAME, REMARKS (a user's account status) and FLG,
// ordered by FLG and NAME; the fallback lists the users with empty remarks.
DictStatement securityObjects();
// USERNAME and ACCOUNT_STATUS of every user in name order (the fallback's status is
// empty).
DictStatement securityUsers();
// Every role, and every profile, in name order.
QString securityRoles();
QString securityProfiles();
// The grantees of a role that are users, or that are not users (roles, PUBLIC),
// each as GRANTEE in name order.
QString roleGranteeUsers(const QString &role);
QString roleGranteeRoles(const QString &role);
// A row when there is any user, role or profile.
DictStatement usersPresent();
QString rolesPresent();
QString profilesPresent();

} // namespace dict
