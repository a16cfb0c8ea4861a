#pragma once

class EditorHost;
class QsciScintilla;

// Code completion after "." for one editor of a window: the dictionary lists of a
// schema's objects or of a table's columns in a popup beside the caret.
void attachCompletion(EditorHost *host, QsciScintilla *editor);
