#include "worksheet/SQLChild.h"

void TfmSQLChild::SetExecutingMenus(int executing)
{
    Q_UNUSED(executing);
}

void TfmSQLChild::CancelExecution()
{
}

void TfmSQLChild::CommitSession()
{
}

void TfmSQLChild::RollbackSession()
{
}
