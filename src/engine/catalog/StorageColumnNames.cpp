#include "engine/catalog/StorageColumnNames.h"

#include <QSet>

namespace engine {

bool differOnlyInCase(const QString &a, const QString &b)
{
    return a != b && sqliteNameKey(a) == sqliteNameKey(b);
}

int caseOnlyDuplicateColumn(const QStringList &names)
{
    QSet<QString> exact;
    QSet<QString> folded;
    for (int i = 0; i < names.size(); ++i) {
        const QString key = sqliteNameKey(names.at(i));
        if (folded.contains(key) && !exact.contains(names.at(i)))
            return i;
        exact.insert(names.at(i));
        folded.insert(key);
    }
    return -1;
}

int caseOnlyDuplicateColumn(const QList<ColumnInfo> &columns)
{
    return caseOnlyDuplicateColumn(columnNames(columns));
}

void throwCaseOnlyDuplicateColumn(Language language, int offset)
{
    throw CaseOnlyDuplicateColumn(oraError(957, language, {}, offset));
}

void requireStorageRowidName(const QStringList &names, Language language, int offset)
{
    if (storageRowidName(names).isEmpty())
        throw OraException(oraError(
            3001, language, {QStringLiteral("a table with columns named ROWID, _ROWID_ and OID")}, offset));
}

} // namespace engine
