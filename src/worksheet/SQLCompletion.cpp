#include "worksheet/SQLChild.h"

#include "editor/CompletionPopup.h"

// Every SQL tab's editor completes with the worksheet's own dictionary query and
// user names: the worksheet is its host.
void TfmSQLChild::bindCompletion(QsciScintilla *editor)
{
    attachCompletion(editorHost(), editor);
}
