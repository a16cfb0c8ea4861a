#include "worksheet/SQLChild.h"

void TfmSQLChild::ExplainPlan(int source)
{
    Q_UNUSED(source);
}

void TfmSQLChild::registerExplainCommands() {}
