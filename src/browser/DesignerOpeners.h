#pragma once

// The worksheet's designer opener of a kind: the focused node of the kind's tree (the
// security tree for users, roles and profiles) handed to objcmd::openDesigner. The
// trees' double-clicks call it with the kind they name, the Open…Editor members (the
// menus' commands) with their own.

#include "objcmd/DesignerKinds.h"

class TfmSQLChild;

namespace browser {

// Opens the kind's designer in mode for the focused node of its tree.
void openDesignerEditor(TfmSQLChild *worksheet, objcmd::DesignerKind kind, int mode);

} // namespace browser
