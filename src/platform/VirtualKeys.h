#pragma once

#include <QtGlobal>

// The program's key rules are written in Windows virtual-key codes. This turns a
// Qt key into that code, with the punctuation keys placed as on a Japanese
// keyboard.
namespace VirtualKeys {

// The virtual-key code of a Qt key (Qt::Key); modifiers matter only for the keypad
// (Qt::KeypadModifier). Keys without a code give 0.
quint16 fromQtKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace VirtualKeys
