#include "querybuilder/QuerySql.h"

namespace qb {

QString BuildQuerySQL(const Query &, bool, const DataTypeLookup &)
{
    return {};
}

QString BuildQueryWhereGroup(const WhereRow &, const QString &piece, bool, const DataTypeLookup &)
{
    return piece;
}

} // namespace qb
