/*
 * Computes recent-file lists as plain values: the input stays untouched, the order of the paths
 * carries their age, and the functions that return a list to write back pass it through padded(),
 * so its length is always RecentFileCount.
 */
#include "app/RecentFiles.h"

#include "core/Settings.h"

#include <QFileInfo>

namespace RecentFiles {

namespace {

QStringList padded(QStringList list)
{
    // resize() works both ways: it fills a short list with empty strings and cuts a long one at
    // its end, which is where the oldest path drops out.
    list.resize(RecentFileCount);
    return list;
}

QStringList nonEmpty(const QStringList &entries)
{
    QStringList paths;
    for (const QString &path : entries) {
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

} // namespace

QStringList displayNames(const QStringList &entries)
{
    QStringList names;
    for (const QString &path : nonEmpty(entries))
        names << QFileInfo(path).fileName();
    return names;
}

QStringList recorded(const QStringList &entries, const QString &path)
{
    if (entries.contains(path))
        return padded(entries);
    QStringList list{path};
    list << nonEmpty(entries);
    return padded(list);
}

QStringList movedToTop(const QStringList &entries, const QString &path)
{
    QStringList list{path};
    for (const QString &old : nonEmpty(entries)) {
        if (old != path)
            list << old;
    }
    return padded(list);
}

QStringList removed(const QStringList &entries, const QString &path)
{
    QStringList list;
    for (const QString &old : nonEmpty(entries)) {
        if (old != path)
            list << old;
    }
    return padded(list);
}

QString pathAt(const QStringList &entries, int index)
{
    // value() gives an empty string for an index outside the list.
    return nonEmpty(entries).value(index);
}

} // namespace RecentFiles
