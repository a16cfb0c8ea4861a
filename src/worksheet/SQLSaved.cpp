#include "worksheet/SQLChild.h"

void TfmSQLChild::AddToFavorites() {}

void TfmSQLChild::PreviousHistorySQL() {}

void TfmSQLChild::NextHistorySQL() {}
