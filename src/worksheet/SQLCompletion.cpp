#include "worksheet/SQLChild.h"

void TfmSQLChild::bindCompletion(QsciScintilla *editor)
{
    Q_UNUSED(editor);
}
