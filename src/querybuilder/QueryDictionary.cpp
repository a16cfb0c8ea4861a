#include "querybuilder/QueryDictionary.h"

#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"

namespace qb {

QStringList DictQueryAccess::firstColumn(const dict::DictStatement &statement)
{
    if (!m_query)
        return {};
    m_query->close();
    m_query->setSql(statement.dba);
    try {
        m_query->open();
    } catch (const OraDbException &) {
        // The ALL_ form answers for a user who may not read the DBA_ view; its own
        // error is the one the user sees.
        m_query->close();
        m_query->setSql(statement.all);
        m_query->open();
    }
    while (m_query->canFetchMore())
        m_query->fetchMore();
    QStringList values;
    values.reserve(m_query->recordCount());
    for (int row = 0; row < m_query->recordCount(); ++row)
        values.append(m_query->value(row, 0).toString());
    m_query->close();
    return values;
}

QString columnDataType(WorksheetAccess &worksheet, const QString &schema, const QString &table,
                       const QString &column)
{
    const QStringList types = worksheet.firstColumn(dict::columnDataType(schema, table, column));
    return types.isEmpty() ? QString() : types.first();
}

} // namespace qb
