#include "worksheet/SQLChild.h"

bool TfmSQLChild::SplitStatements()
{
    return false;
}

int TfmSQLChild::GetStatementKind(const QString &text) const
{
    Q_UNUSED(text);
    return -1;
}

bool TfmSQLChild::IsEditableSelect(const QString &text)
{
    Q_UNUSED(text);
    return false;
}

bool TfmSQLChild::PrepareExecution()
{
    return false;
}

void TfmSQLChild::ExecuteSQL()
{
}
