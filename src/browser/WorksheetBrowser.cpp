#include "worksheet/SQLChild.h"

void TfmSQLChild::RefreshSchemaTree() {}
void TfmSQLChild::GetSelectedObject() {}
void TfmSQLChild::SetObjMenuEnabled() {}
void TfmSQLChild::ShowObjProperty() {}
void TfmSQLChild::loadSchemaRoots() {}
