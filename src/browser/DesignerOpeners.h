#pragma once

// The worksheet's designer opener of a kind, for the callers that hold the kind as a
// value (the trees' double-clicks); the menus' commands call the Open…Editor members.

#include "objcmd/DesignerKinds.h"

class TfmSQLChild;

namespace browser {

// Calls the kind's opener (TfmSQLChild::Open<X>Editor) in mode.
void openDesignerEditor(TfmSQLChild *worksheet, objcmd::DesignerKind kind, int mode);

} // namespace browser
