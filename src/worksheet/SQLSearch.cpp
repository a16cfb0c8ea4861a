#include "worksheet/SQLChild.h"

void TfmSQLChild::SearchAgain() {}

void TfmSQLChild::registerSearchCommands() {}
