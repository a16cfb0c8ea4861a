#include "saved/ConditionFolders.h"

#include "saved/ConditionFiles.h"
#include "saved/SQLList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ConditionFiles {

namespace {

// Whether the folder really lies inside the SQLList folder, links resolved: a link
// planted in its place must not lead the deletion elsewhere.
bool insideRoot(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists() || info.isSymLink() || !info.isDir())
        return false;
    const QString root = QFileInfo(SQLList::folder()).canonicalFilePath();
    const QString real = info.canonicalFilePath();
    return !root.isEmpty() && real.startsWith(root + u'/');
}

void deleteFiles(const QString &folder)
{
    QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &file : files)
        QFile::remove(dir.filePath(file));
}

bool isEmptyFolder(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .isEmpty();
}

// Removes the folder when it lies inside the SQLList folder and holds nothing.
bool removeEmpty(const QString &folder)
{
    if (!insideRoot(folder) || !isEmptyFolder(folder))
        return false;
    return QDir().rmdir(folder);
}

QString parentOf(const QString &folder)
{
    return QFileInfo(folder).path();
}

// The object's folder emptied and removed.
bool removeFolder(const QString &folder)
{
    if (!insideRoot(folder))
        return false;
    deleteFiles(folder);
    return QDir().rmdir(folder);
}

} // namespace

void removeConditions(const QString &host, const QString &sid, const QString &owner, const QString &object,
                      bool isView)
{
    const QString folder = conditionFolder(host, sid, owner, object, isView);
    if (folder.isEmpty())
        return;
    removeFolder(folder);
    // The walk up goes on even when the object had no folder, and ends at the first
    // folder that still holds something.
    QString up = parentOf(folder);
    const int levels = isView ? 3 : 2;
    for (int i = 0; i < levels; ++i) {
        if (QFileInfo::exists(up) && !removeEmpty(up))
            return;
        up = parentOf(up);
    }
}

void moveConditions(const QString &host, const QString &sid, const QString &owner, const QString &oldName,
                    const QString &newName)
{
    const QString from = conditionFolder(host, sid, owner, oldName, false);
    const QString to = conditionFolder(host, sid, owner, newName, false);
    if (from.isEmpty() || to.isEmpty() || from == to || !insideRoot(from))
        return;
    if (QFileInfo::exists(to) && !removeFolder(to))
        return;
    QDir().rename(from, to);
}

} // namespace ConditionFiles
