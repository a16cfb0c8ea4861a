#pragma once

#include <QtGlobal>

// Whether a key press, given as a Windows virtual-key code, changes an editor's text.
// ctrlDown is the state of the Ctrl key on the keyboard at that moment.
bool IsEditingKey(quint16 key, bool ctrlDown);
