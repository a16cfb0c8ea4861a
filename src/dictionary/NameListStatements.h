#pragma once

// The dictionary statements of the object-name lists and the user account commands.
// Owner and user names are joined in as quoted literals, each followed by a blank.

#include "dictionary/DictStatements.h"

#include <QString>

namespace dict {

// The names of every object of a list kind (0 tables ... 15 profiles, the order of
// the name-list commands) in name order; the name is the first field. Kind 10 reads
// the type kind: 0 VARRAY, 1 nested table, 2 object type. The schema lists take the
// owner's objects; users, roles and profiles every row. Roles and profiles have no
// ALL_ form (empty all). Any other kind gives empty texts.
DictStatement objectNameList(int kind, int typeKind, const QString &owner);

// The ACCOUNT_STATUS of one user (DBA_USERS only: the account commands read it back
// after a lock or an unlock and ignore its failure).
QString userAccountStatus(const QString &user);

} // namespace dict
