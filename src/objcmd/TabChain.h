#pragma once

// The Tab order of a designer window: its controls in the order the window shows them,
// read from its layouts (a grid by rows, then columns; a box in its direction; a page
// control's tab bar before its pages; a splitter's panes in turn), whatever order they
// were created in. Widgets outside a layout follow those of their container that are in
// one.

#include <QList>

class QWidget;

namespace objcmd {

// The widgets of window that take the focus themselves, in the window's shown order.
QList<QWidget *> shownFocusOrder(QWidget *window);
// Puts the window's focus chain in that order, and keeps the focus off the scroll arrows
// of its page controls' tab bars, which the user reaches with the arrow keys instead.
void orderTabChain(QWidget *window);
// Tab and Shift+Tab in window: the focus goes to the next (previous) control in the shown
// order that takes it by Tab, is shown and enabled (of a group of radio buttons, the checked
// one). False when the focus is outside that order, for Qt's own chain to move it.
bool moveTabFocus(QWidget *window, bool next);

} // namespace objcmd
