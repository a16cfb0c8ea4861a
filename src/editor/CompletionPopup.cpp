#include "editor/CompletionPopup.h"

void attachCompletion(EditorHost *host, QsciScintilla *editor)
{
    (void)host;
    (void)editor;
}
