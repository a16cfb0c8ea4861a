#include "designers/table/TableChecks.h"

namespace TableDesign {

CheckResult checkSave(const TableDefinition &, const CheckContext &, const CheckQueries &)
{
    return {};
}

QString nullTestSql(const QString &, const QString &, const QString &)
{
    return {};
}

QString rowCountSql(const QString &, const QString &)
{
    return {};
}

} // namespace TableDesign
