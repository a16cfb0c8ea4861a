#pragma once

// Where the user, role and profile designers put what they created: the worksheet's
// security tree.

#include <QString>

class QTreeWidgetItem;
class TfmSQLChild;

namespace securitynodes {

// The node of the user, role or profile just created, in its kind folder ("SCHEMA",
// "ROLE" or "PROFILE") of the worksheet's security tree, sorted in and focused. A
// missing folder is made in the kind order (users, roles, profiles). A folder that was
// never opened, or whose closing emptied it, is opened first: that reads its members
// from the dictionary, the new one among them, so that the folder never shows the new
// node alone. The node is added only when the folder does not hold it yet. nullptr when
// the tree was never built or the folder could not be read (its error has been shown).
QTreeWidgetItem *showNewMember(TfmSQLChild *ws, const QString &type, const QString &name);

} // namespace securitynodes
