#pragma once

#include <QString>
#include <QStringList>

// The rules of the File menu's recent-file list. A list is always the ten entries
// File1 (newest) to File10; an empty text is a free slot. The functions return the
// entries to write back; they never touch the registry themselves.
namespace RecentFiles {

// The file names without their folders, of the non-empty entries in slot order.
QStringList displayNames(const QStringList &entries);

// A file opened or saved: a path already listed leaves the list as it is;
// otherwise it goes first, the other paths follow in their order without gaps and
// the oldest drops out when all ten were in use.
QStringList recorded(const QStringList &entries, const QString &path);

// An entry chosen from the menu whose file exists: it moves to the top.
QStringList movedToTop(const QStringList &entries, const QString &path);

// An entry chosen from the menu whose file has gone: it leaves the list.
QStringList removed(const QStringList &entries, const QString &path);

// The path of the index-th shown entry (the index counts non-empty entries only);
// empty when there is none.
QString pathAt(const QStringList &entries, int index);

} // namespace RecentFiles
