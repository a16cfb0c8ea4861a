// The designers' openers: each checks that the focused object still exists and opens
// its designer in the given mode. The designers are not part of the program yet, so
// the openers do nothing for now; the tree and the menus already call them.

#include "worksheet/SQLChild.h"

void TfmSQLChild::OpenTableEditor(int) {}
void TfmSQLChild::OpenIndexEditor(int) {}
void TfmSQLChild::OpenSequenceEditor(int) {}
void TfmSQLChild::OpenViewEditor(int) {}
void TfmSQLChild::OpenSynonymEditor(int) {}
void TfmSQLChild::OpenFunctionEditor(int) {}
void TfmSQLChild::OpenProcedureEditor(int) {}
void TfmSQLChild::OpenTriggerEditor(int) {}
void TfmSQLChild::OpenPackageEditor(int) {}
void TfmSQLChild::OpenPackageBodyEditor(int) {}
void TfmSQLChild::OpenTypeEditor(int) {}
void TfmSQLChild::OpenClusterEditor(int) {}
void TfmSQLChild::OpenDbLinkEditor(int) {}
void TfmSQLChild::OpenUserEditor(int) {}
void TfmSQLChild::OpenRoleEditor(int) {}
void TfmSQLChild::OpenProfileEditor(int) {}
