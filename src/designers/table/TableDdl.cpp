#include "designers/table/TableDdl.h"

#include "objcmd/ObjectNames.h"

namespace TableDesign {

QString qualifiedTableName(const TableDefinition &d)
{
    return objcmd::identifierForm(d.schema) + QLatin1Char('.') + objcmd::identifierForm(d.tableName);
}

TableSql makeSql(const TableDefinition &)
{
    return {};
}

void stepDone(TableDefinition &, const DesignerStep &) {}

} // namespace TableDesign
