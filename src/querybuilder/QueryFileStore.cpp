/*
 * Keeps saved queries as .xml files in a folder tree and lists, saves, renames, moves and deletes
 * them and their folders. The root is used only to turn a list of names into a path; the
 * operations themselves take paths and hold no state between calls. Operations that take a new
 * name check it first, then look for an existing entry, and only then touch the disk, so a refusal
 * or a clash changes nothing. Confirmation is left to the caller: the question texts are built
 * here, but no operation asks them.
 */
#include "querybuilder/QueryFileStore.h"

#include "platform/TextFile.h"
#include "querybuilder/QueryFiles.h"
#include "querybuilder/QueryTexts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qb {

QString deleteQueryFileQuestion(const QString &title)
{
    return QStringLiteral("クエリーファイル") + u'"' + title + u'"' + QStringLiteral("を削除しますか？");
}

QString deleteFolderQuestion(const QString &name)
{
    return QStringLiteral("フォルダ'") + name +
           QStringLiteral("'とフォルダ内のすべてのファイルを削除してもよろしいですか？");
}

QString replaceOnMoveQuestion(const QString &name)
{
    return QStringLiteral("このフォルダには既に'") + name + QStringLiteral("'が存在します。") + u'\n' +
           QStringLiteral("上書きしますか？");
}

namespace {

const QString kXml = QStringLiteral(".xml");

QString withSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The two texts are joined with nothing between them, so any separator has to be part of the
// message.
FileResult failed(const QString &message, const QString &reason)
{
    return {FileOutcome::Failed, message + reason};
}

// The reason a rename or removal was refused; QFile keeps none for a folder.
QString reasonFor(const QString &path, const QString &errorString)
{
    return native(path) + u'\n' +
           (errorString.isEmpty() ? QStringLiteral("アクセスが拒否されました。") : errorString);
}

// An empty refusal text means the name is accepted, so kRefusedNameMessage must never be empty.
FileResult checkName(const QString &name)
{
    const QString refused = refusedNameMessage(name);
    if (!refused.isEmpty())
        return {FileOutcome::Refused, refused};
    return {};
}

// Removes one file, asking the test hook first (a removal is a write of the folder).
bool removeFile(const QString &path, QString *reason)
{
    QFile file(path);
    // The hook is tested before remove(), so a failure it reports leaves the file in place.
    if (TextFile::failsByHook(path) || !file.remove()) {
        *reason = reasonFor(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

// Cuts the last four characters, the length of ".xml", when the name holds a dot: "v1.2.xml" has 8
// characters and gives "v1.2". The lower bound of 0 matters because left() with a negative length
// returns the whole string.
QString queryFileTitle(const QString &name)
{
    return name.contains(u'.') ? name.left(std::max<qsizetype>(0, name.size() - 4)) : name;
}

// Compares by character code, so case counts: "B" (66) sorts before "a" (97).
bool queryFileTitleLess(const QString &a, const QString &b)
{
    return a < b;
}

QString refusedNameMessage(const QString &name)
{
    const QString trimmed = name.trimmed();
    const bool onlyDots =
        !trimmed.isEmpty() && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c == u'.'; });
    // Blank and dots-only names are judged after trimming, so " .. " is refused too, while "v1.2"
    // passes. "." and ".." would mean the folder itself or its parent, and a separator would make
    // the name point into another folder.
    if (trimmed.isEmpty() || onlyDots || name.contains(u'/') || name.contains(u'\\'))
        return kRefusedNameMessage;
    return {};
}

QueryFileStore::QueryFileStore(const QString &root) : m_root(withSlash(root)) {}

QString QueryFileStore::pathOf(const QStringList &names) const
{
    return m_root + names.join(u'/');
}

bool QueryFileStore::hasEntries(const QString &folderPath)
{
    QDirIterator it(folderPath, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return it.hasNext();
}

QList<QueryFileEntry> QueryFileStore::list(const QString &folderPath) const
{
    QList<QueryFileEntry> entries;
    const QDir dir(folderPath);
    // Left unsorted because the order is set by title below. A folder that does not exist gives an
    // empty list.
    const QFileInfoList infos = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &info : infos) {
        QueryFileEntry entry;
        entry.name = info.fileName();
        entry.title = queryFileTitle(entry.name);
        entry.folder = info.isDir();
        entry.hasEntries = entry.folder && hasEntries(info.filePath());
        entries.append(entry);
    }
    // Folders and files are sorted together; entries with equal titles keep the order in which the
    // directory returned them.
    std::stable_sort(entries.begin(), entries.end(), [](const QueryFileEntry &a, const QueryFileEntry &b) {
        return queryFileTitleLess(a.title, b.title);
    });
    return entries;
}

// Takes the title without extension and never overwrites; save() is the one that writes to a path
// whether or not it exists.
FileResult QueryFileStore::saveAs(const QString &folderPath, const QString &name, const Query &query) const
{
    if (FileResult refused = checkName(name); !refused.ok())
        return refused;
    const QString path = withSlash(folderPath) + name + kXml;
    if (QFileInfo::exists(path))
        return {FileOutcome::Exists, kFileExistsMessage};
    return save(path, query);
}

FileResult QueryFileStore::save(const QString &path, const Query &query) const
{
    QString error;
    if (!saveQueryFile(path, query, &error))
        return failed(kSaveFailedMessage, error);
    return {};
}

// oldName is the full file name with its extension, newTitle comes without one. Giving a file its
// present title finds the file itself and returns Exists.
FileResult QueryFileStore::renameFile(const QString &folderPath, const QString &oldName,
                                      const QString &newTitle) const
{
    if (FileResult refused = checkName(newTitle); !refused.ok())
        return refused;
    const QString target = withSlash(folderPath) + newTitle + kXml;
    if (QFileInfo::exists(target))
        return {FileOutcome::Exists, kFileExistsMessage};
    const QString source = withSlash(folderPath) + oldName;
    QFile file(source);
    if (TextFile::failsByHook(target) || !file.rename(target))
        return failed(kRenameFailedMessage, reasonFor(source, file.errorString()));
    return {};
}

FileResult QueryFileStore::renameFolder(const QString &folderPath, const QString &oldName,
                                        const QString &newName) const
{
    if (FileResult refused = checkName(newName); !refused.ok())
        return refused;
    const QString target = withSlash(folderPath) + newName;
    if (QFileInfo::exists(target))
        return {FileOutcome::Exists, kFolderExistsMessage};
    const QString source = withSlash(folderPath) + oldName;
    if (TextFile::failsByHook(target) || !QDir().rename(source, target))
        return failed(kRenameFailedMessage, reasonFor(source, QString()));
    return {};
}

// To be asked before moveFile(), which does not check for a file of the same name in the target
// folder.
bool QueryFileStore::moveWouldReplace(const QString &filePath, const QString &targetFolder)
{
    return QFileInfo::exists(withSlash(targetFolder) + QFileInfo(filePath).fileName());
}

FileResult QueryFileStore::moveFile(const QString &filePath, const QString &targetFolder) const
{
    const QString target = withSlash(targetFolder) + QFileInfo(filePath).fileName();
    QString error;
    // The target is written whole before the source goes, so a failure on the way
    // loses neither file.
    const std::optional<QByteArray> bytes = TextFile::read(filePath, &error);
    if (!bytes || !TextFile::writeAtomically(target, *bytes, &error))
        return failed(kMoveFailedMessage, error);
    QString reason;
    // If the source cannot be removed the move counts as failed, yet the copy in the target folder
    // stays.
    if (!removeFile(filePath, &reason))
        return failed(kMoveFailedMessage, reason);
    return {};
}

FileResult QueryFileStore::createFolder(const QString &folderPath, const QString &name) const
{
    if (FileResult refused = checkName(name); !refused.ok())
        return refused;
    const QString path = withSlash(folderPath) + name;
    if (QFileInfo::exists(path))
        return {FileOutcome::Exists, kFolderExistsMessage};
    // mkdir() creates a single level, so the parent folder must already exist.
    if (TextFile::failsByHook(path) || !QDir().mkdir(path))
        return failed(kCreateFolderFailedMessage, reasonFor(path, QString()));
    return {};
}

FileResult QueryFileStore::deleteFile(const QString &path) const
{
    // A file that is already gone counts as deleted. exists() follows links and is false for a
    // broken one, hence the extra test that lets such a link be removed.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    QString reason;
    if (!removeFile(path, &reason))
        return failed(kDeleteFileFailedMessage, reason);
    return {};
}

// Each folder is visited twice: the first visit removes its files and stacks its subfolders, the
// second removes the emptied folder. For a folder A with x.xml and subfolder B, the order is
// x.xml, B, A. The first failure ends the run, and what was removed by then stays removed.
FileResult QueryFileStore::deleteFolder(const QString &path) const
{
    // Depth first without recursion: a folder's entries go before the folder.
    struct Pending
    {
        QString path;
        bool listed = false;
    };
    QList<Pending> stack{{withSlash(path), false}};
    while (!stack.isEmpty()) {
        Pending &top = stack.last();
        if (!top.listed) {
            top.listed = true;
            // Copied, and top is not used after this, because append() below may reallocate the
            // stack and leave the reference dangling.
            const QString folder = top.path;
            // Hidden and system entries must be included, since rmdir() refuses a folder that
            // still holds anything.
            const QFileInfoList infos = QDir(folder).entryInfoList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
            for (const QFileInfo &info : infos) {
                // A link to a folder is removed as a file, so the contents of the folder it points
                // to are left alone.
                if (info.isDir() && !info.isSymLink()) {
                    stack.append({withSlash(info.filePath()), false});
                    continue;
                }
                QString reason;
                if (!removeFile(info.filePath(), &reason))
                    return failed(kDeleteFolderFailedMessage, reason);
            }
            continue;
        }
        // Drops the slash added by withSlash(), so the hook and the error text get the plain
        // folder path. It has to be read before removeLast() destroys the entry.
        const QString folder = top.path.chopped(1);
        stack.removeLast();
        if (TextFile::failsByHook(folder) || !QDir().rmdir(folder))
            return failed(kDeleteFolderFailedMessage, reasonFor(folder, QString()));
    }
    return {};
}

} // namespace qb
