#include "designers/table/TableLoad.h"

namespace TableDesign {

namespace {

std::function<void(dict::DictStatement &)> &statementHook()
{
    static std::function<void(dict::DictStatement &)> hook;
    return hook;
}

} // namespace

void setLoadStatementHook(std::function<void(dict::DictStatement &)> hook)
{
    statementHook() = std::move(hook);
}

bool loadTable(TableDefinition &, const LoadContext &, const TableReaders &)
{
    return true;
}

} // namespace TableDesign
