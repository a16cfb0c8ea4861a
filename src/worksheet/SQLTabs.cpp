#include "worksheet/SQLChild.h"

void TfmSQLChild::AddSQLTab(int) {}
void TfmSQLChild::DeleteSQLTabs(int) {}
void TfmSQLChild::ClearSQLTab() {}
void TfmSQLChild::AdjustEditorScrollBars(QsciScintilla *) {}
void TfmSQLChild::setResultsShown(int, bool) {}
bool TfmSQLChild::resultsShown(int) const
{
    return false;
}
