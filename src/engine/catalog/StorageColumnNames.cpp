#include "engine/catalog/StorageColumnNames.h"

#include <QSet>

namespace engine {

namespace {

// The name as SQLite compares it: ASCII letters folded, everything else as written.
QString storageKey(const QString &name)
{
    QString key = name;
    for (QChar &c : key)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return key;
}

} // namespace

bool differOnlyInCase(const QString &a, const QString &b)
{
    return a != b && storageKey(a) == storageKey(b);
}

int caseOnlyDuplicateColumn(const QStringList &names)
{
    QSet<QString> exact;
    QSet<QString> folded;
    for (int i = 0; i < names.size(); ++i) {
        const QString key = storageKey(names.at(i));
        if (folded.contains(key) && !exact.contains(names.at(i)))
            return i;
        exact.insert(names.at(i));
        folded.insert(key);
    }
    return -1;
}

int caseOnlyDuplicateColumn(const QList<ColumnInfo> &columns)
{
    QStringList names;
    names.reserve(columns.size());
    for (const ColumnInfo &c : columns)
        names.append(c.name);
    return caseOnlyDuplicateColumn(names);
}

void throwCaseOnlyDuplicateColumn(Language language, int offset)
{
    throw CaseOnlyDuplicateColumn(oraError(957, language, {}, offset));
}

QString storageRowidName(const QStringList &names)
{
    static const QString kNames[] = {QStringLiteral("rowid"), QStringLiteral("_rowid_"),
                                     QStringLiteral("oid")};
    for (const QString &candidate : kNames) {
        bool taken = false;
        for (const QString &n : names)
            if (n.size() == candidate.size() && storageKey(n) == candidate) {
                taken = true;
                break;
            }
        if (!taken)
            return candidate;
    }
    return {};
}

QString storageRowidName(const QList<ColumnInfo> &columns)
{
    QStringList names;
    names.reserve(columns.size());
    for (const ColumnInfo &c : columns)
        names.append(c.name);
    return storageRowidName(names);
}

void requireStorageRowidName(const QStringList &names, Language language, int offset)
{
    if (storageRowidName(names).isEmpty())
        throw OraException(oraError(
            3001, language, {QStringLiteral("a table with columns named ROWID, _ROWID_ and OID")}, offset));
}

} // namespace engine
