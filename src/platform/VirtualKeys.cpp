#include "platform/VirtualKeys.h"

namespace {

// Keys of the numeric keypad that have codes of their own; the keypad's
// navigation keys (with Num Lock off) share the codes of the main keys.
quint16 keypadCode(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return quint16(96 + (key - Qt::Key_0));
    switch (key) {
    case Qt::Key_Asterisk:
        return 106;
    case Qt::Key_Plus:
        return 107;
    case Qt::Key_Comma:
        return 108;
    case Qt::Key_Minus:
        return 109;
    case Qt::Key_Period:
        return 110;
    case Qt::Key_Slash:
        return 111;
    case Qt::Key_Enter:
        return 13;
    default:
        return 0;
    }
}

} // namespace

namespace VirtualKeys {

quint16 fromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (const quint16 code = keypadCode(key))
            return code;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint16(key); // Qt uses the same codes, 65 to 90
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return quint16(key); // 48 to 57
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return quint16(112 + (key - Qt::Key_F1));

    switch (key) {
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_End:
        return 35;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_CapsLock:
        return 20;

    // Qt reports the character a key typed, so the shifted digits of the Japanese
    // layout name their digit key.
    case Qt::Key_Exclam:
        return 49;
    case Qt::Key_QuoteDbl:
        return 50;
    case Qt::Key_NumberSign:
        return 51;
    case Qt::Key_Dollar:
        return 52;
    case Qt::Key_Percent:
        return 53;
    case Qt::Key_Ampersand:
        return 54;
    case Qt::Key_Apostrophe:
        return 55;
    case Qt::Key_ParenLeft:
        return 56;
    case Qt::Key_ParenRight:
        return 57;

    // Punctuation keys of the Japanese layout (OEM 1 to OEM 7, OEM 102).
    case Qt::Key_Colon:
    case Qt::Key_Asterisk:
        return 186;
    case Qt::Key_Semicolon:
    case Qt::Key_Plus:
        return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 188;
    case Qt::Key_Minus:
    case Qt::Key_Equal:
        return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 191;
    case Qt::Key_At:
    case Qt::Key_QuoteLeft:
        return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
    case Qt::Key_yen: // the yen key of some Japanese key maps
        return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return 221;
    case Qt::Key_AsciiCircum:
    case Qt::Key_AsciiTilde:
        return 222;
    case Qt::Key_Underscore:
        return 226;
    default:
        return 0;
    }
}

} // namespace VirtualKeys
