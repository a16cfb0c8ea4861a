#pragma once

// The designers by kind. Each designer registers its maker once at start-up; an
// opener whose kind has no maker does nothing. Tests register designers of their
// own.

#include "objcmd/DesignerKinds.h"
#include "objcmd/HiddenSource.h"

#include <functional>
#include <optional>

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

// The object source window's use of a designer: sets the worksheet's name field of
// the kind to name (SelectedObject, beside the SelectedSchema the caller set;
// SelectedUser, SelectedRole or SelectedProfile) and its EditorMode to 3, creates the
// designer with owner as its parent without showing it, runs its hiddenSourceStep with
// request, takes edtSQL and HalfLoaded, closes it (nothing is asked) and releases it.
// nullopt when the kind has no designer. A failure of the designer's creation is
// reported through the worksheet's error handler and comes back as halfLoaded.
std::optional<HiddenSource> readHiddenDesigner(DesignerKind kind, TfmSQLChild *worksheet, QWidget *owner,
                                               const QString &name, const HiddenSource &request);

// The worksheet opener of one designer kind (TfmSQLChild::OpenTableEditor ...).
using DesignerOpener = void (TfmSQLChild::*)(int mode);
// Gives the main window's dxNew<word>, dxCreate<word> (create), dxLike<word>
// (create-like), dxEdit<word> (edit, when the kind has an edit mode) and dxRef<word>
// (reference) their handlers, each opening the active worksheet's designer.
void registerDesignerCommands(const QString &word, DesignerOpener opener, bool withEdit = true);

} // namespace objcmd
