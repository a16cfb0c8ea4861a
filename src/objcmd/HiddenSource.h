#pragma once

// What passes between the object source window and a designer it uses without a
// window: the window creates the designer hidden in reference mode, the designer loads
// the object and builds its DDL while it is created, does the step of its kind, and
// the window takes the text of its preview. The window and the designers know nothing
// of each other; this is all they share.

#include <QString>

namespace objcmd {

struct HiddenSource
{
    // In: the kind of a type as the dictionary gives it (the type designer's kinds: 0
    // VARRAY, 1 nested table, 2 object type); -1 for every other designer.
    int typeKind = -1;

    // Out: edtSQL after the step.
    QString text;
    // Out: the table is a global temporary table (the table designer's GlobalTemporary).
    bool globalTemporary = false;
    // Out: a read of the definition failed; the failure was reported and the text is
    // not the whole object.
    bool halfLoaded = false;
};

} // namespace objcmd
