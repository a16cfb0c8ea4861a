#pragma once

// The designers by kind. Each designer registers its maker once at start-up; an
// opener whose kind has no maker does nothing. Tests register designers of their
// own.

#include "objcmd/DesignerKinds.h"

#include <functional>

#include <QString>

class QWidget;
class TfmDesigner;
class TfmSQLChild;

namespace objcmd {

// Constructs the designer (without FormCreate) for the worksheet with owner as its
// parent.
using DesignerMaker = std::function<TfmDesigner *(TfmSQLChild *worksheet, QWidget *owner)>;

// Registers the maker of a kind, replacing an earlier one; an empty maker removes it.
void registerDesigner(DesignerKind kind, DesignerMaker maker);
bool hasDesigner(DesignerKind kind);
// Constructs the designer, stores it in its global and runs its FormCreate; nullptr
// when the kind has no maker. The caller shows it (exec) or, hidden, reads it and
// closes it.
TfmDesigner *createDesigner(DesignerKind kind, TfmSQLChild *worksheet, QWidget *owner);

// The worksheet opener of one designer kind (TfmSQLChild::OpenTableEditor ...).
using DesignerOpener = void (TfmSQLChild::*)(int mode);
// Gives the main window's dxNew<word>, dxCreate<word> (create), dxLike<word>
// (create-like), dxEdit<word> (edit, when the kind has an edit mode) and dxRef<word>
// (reference) their handlers, each opening the active worksheet's designer.
void registerDesignerCommands(const QString &word, DesignerOpener opener, bool withEdit = true);

} // namespace objcmd
