#pragma once

// Esc in an editor of a dialog: the dialog's, as in its other controls.

class QsciScintilla;

// The editor no longer keeps Esc for itself, so that the key reaches its window, where
// a dialog takes it for its cancel button. The editor keeps only the Esc that closes a
// list it shows (the completion popup, an autocompletion or call-tip list): that Esc
// closes the list and nothing else.
void letEscapeReachWindow(QsciScintilla *editor);
