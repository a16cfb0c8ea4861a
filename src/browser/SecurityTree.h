#pragma once

// What the security tree offers the windows that change users, roles and profiles: the
// upkeep after a save, so that the tree's nodes are changed only by the tree's own code.

#include <QString>

class TfmSQLChild;

namespace securitytree {

// What a user, role or profile designer's save asks of the trees.
enum class AccountUpkeep
{
    ShowNew,      // the account was just created and has no node yet
    UpdateStatus, // the focused user node takes the account status
    GrantsOnly    // only what the account was granted changed
};

// The tree upkeep after a user ("SCHEMA"), role ("ROLE") or profile ("PROFILE")
// designer saved. A new account's node is sorted into its kind folder and focused: a
// missing folder is made in the kind order (users, roles, profiles), a folder never
// opened, or emptied by its closing, is opened first so that it reads its members with
// the new one and never shows it alone, and the node is added only when the folder
// does not hold it yet. A new user's node takes the status, and the object tree gains
// the user's schema root in name order. Then the open roles are read again (not after a
// profile, which grants nothing) and the commands follow the focus. False when the
// security tree was never built, so that nothing new could be shown.
bool showSavedAccount(TfmSQLChild *ws, AccountUpkeep upkeep, const QString &type, const QString &name,
                      const QString &status = QString());

} // namespace securitytree
