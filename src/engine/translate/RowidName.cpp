#include "engine/translate/RowidName.h"

namespace engine {

QString sqliteNameKey(const QString &name)
{
    QString key = name;
    for (QChar &c : key)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return key;
}

QString storageRowidName(const QStringList &names)
{
    static const QString kNames[] = {QStringLiteral("rowid"), QStringLiteral("_rowid_"),
                                     QStringLiteral("oid")};
    for (const QString &candidate : kNames) {
        bool taken = false;
        for (const QString &n : names)
            if (n.size() == candidate.size() && sqliteNameKey(n) == candidate) {
                taken = true;
                break;
            }
        if (!taken)
            return candidate;
    }
    return {};
}

QStringList columnNames(const QList<ColumnInfo> &columns)
{
    QStringList names;
    names.reserve(columns.size());
    for (const ColumnInfo &c : columns)
        names.append(c.name);
    return names;
}

QString storageRowidName(const QList<ColumnInfo> &columns)
{
    return storageRowidName(columnNames(columns));
}

} // namespace engine
