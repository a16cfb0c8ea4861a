#include "worksheet/SQLChild.h"

std::function<void(TfmSQLChild *)> TfmSQLChild::ConditionDialogOpener;

void TfmSQLChild::OpenTableData()
{
    PendingSQL.clear();
}

void TfmSQLChild::RequeryResult() {}

void TfmSQLChild::OpenObjectData(const QString &kind, bool withConditions)
{
    Q_UNUSED(kind);
    Q_UNUSED(withConditions);
}

void TfmSQLChild::registerOpenTableCommands() {}
