#include "core/EditingKeys.h"

bool IsEditingKey(quint16 key, bool ctrlDown)
{
    // Ctrl+C copies; Ctrl+V and Ctrl+X change the text and pass as letters.
    if (key == 67 && ctrlDown)
        return false;
    return (key >= 48 && key <= 57)                                    // digits
           || (key >= 65 && key <= 90)                                 // letters
           || (key >= 96 && key <= 111)                                // numeric keypad
           || key == 32                                                // Space
           || key == 8                                                 // Backspace
           || key == 9                                                 // Tab
           || key == 46                                                // Delete
           || key == 13                                                // Enter
           || (key >= 186 && key <= 192) || (key >= 219 && key <= 222) // punctuation
           || key == 226; // the extra backslash key of Japanese keyboards
}
