#include "worksheet/SQLChild.h"

void TfmSQLChild::AddSQLTab(int) {}
void TfmSQLChild::DeleteSQLTabs(int) {}
void TfmSQLChild::ClearSQLTab() {}
void TfmSQLChild::AdjustEditorScrollBars(QsciScintilla *) {}
