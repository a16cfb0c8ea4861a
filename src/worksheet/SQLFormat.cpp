#include "worksheet/SQLChild.h"

void TfmSQLChild::FormatSQL() {}

void TfmSQLChild::registerFormatCommands() {}
