#include "worksheet/SQLChild.h"

void TfmSQLChild::FreeResultTabs(int) {}
void TfmSQLChild::buildResultTab(int, int, bool) {}
void TfmSQLChild::completeResultTab(int) {}
void TfmSQLChild::appendResultTab(int) {}
void TfmSQLChild::CloseResultTabs(int, int) {}
void TfmSQLChild::SwitchResultView() {}
void TfmSQLChild::FitResultColumns(int, int) {}
void TfmSQLChild::ResultPagesResize() {}
void TfmSQLChild::ResultPagesChange() {}
void TfmSQLChild::ResultTextSelectionChanged(QsciScintilla *) {}
void TfmSQLChild::showResultGrid(int, int, bool) {}
void TfmSQLChild::setResultEditState(int, int, int) {}
void TfmSQLChild::setColumnListShown(int, int, bool) {}
