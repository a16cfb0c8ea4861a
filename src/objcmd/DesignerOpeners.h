#pragma once

// The worksheet's designer openers: the checks before a designer opens, the mode,
// the creation, the caption and the modal call.

#include "objcmd/DesignerKinds.h"

#include <QString>

class TfmSQLChild;

namespace objcmd {

// The focused node of the opener's tree as the opener reads it.
struct OpenerNode
{
    int level = -1; // -1: no node
    QString name;   // dxObjName or dxName
    QString owner;  // an index node of a table (level 4): the index owner (dxObjRemarks2)
};

// Opens the designer of kind in mode for the node; returns when the designer has
// closed, or at once when a check refuses (EditorMode then keeps its value) or the
// kind has no designer. An error of a fallback query goes to the worksheet's
// application handler.
void openDesigner(TfmSQLChild *worksheet, DesignerKind kind, int mode, const OpenerNode &node);

} // namespace objcmd
