#pragma once

// The query folder on disk as the query-file tree shows it: the titles, the listing
// of one folder, the paths, and every change the tree's commands make (saving under
// a new name, renaming, moving, creating and deleting). Each change checks what the
// file system did and says so; the window changes its tree only after a success.

#include "querybuilder/QueryModel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qb {

// One entry of a folder as the tree lists it.
struct QueryFileEntry
{
    QString name;  // the name on disk (dxFName)
    QString title; // queryFileTitle(name) (dxFTitle)
    bool folder = false;
    // A folder that holds at least one entry shows the expand button.
    bool hasEntries = false;
    bool operator==(const QueryFileEntry &other) const = default;
};

// What a change of the folder ended with. Refused and Failed come with a message
// for a warning box.
enum class FileOutcome
{
    Done,
    Exists,  // the target name is taken
    Refused, // the typed name would leave the folder or name nothing
    Failed   // the file system refused; nothing was changed
};

struct FileResult
{
    FileOutcome outcome = FileOutcome::Done;
    QString message;
    bool ok() const { return outcome == FileOutcome::Done; }
};

// The title of an entry: its name, without the last four characters when it holds
// a "." anywhere (Q1.xml shows as Q1).
QString queryFileTitle(const QString &name);

// The tree's order: by title, ascending.
bool queryFileTitleLess(const QString &a, const QString &b);

// A name typed for a file or folder that must be refused: one holding "/" or "\",
// one made only of dots, or one that is empty after trimming. Returns the warning's
// text, or an empty text when the name may be used.
QString refusedNameMessage(const QString &name);

class QueryFileStore
{
public:
    // root: the query folder, with or without a trailing separator.
    explicit QueryFileStore(const QString &root);

    // The query folder with a trailing "/".
    const QString &root() const { return m_root; }
    // root + the names joined by "/" (the folders from the root down, then the entry).
    QString pathOf(const QStringList &names) const;

    // The entries of a folder (without "." and ".."), sorted by title.
    QList<QueryFileEntry> list(const QString &folderPath) const;
    // Whether the folder holds at least one entry.
    static bool hasEntries(const QString &folderPath);

    // Writes the query as folderPath/name.xml; Exists when that file is there (then
    // nothing is written).
    FileResult saveAs(const QString &folderPath, const QString &name, const Query &query) const;
    // Overwrites path with the query.
    FileResult save(const QString &path, const Query &query) const;
    // Renames folderPath/oldName to folderPath/newTitle.xml.
    FileResult renameFile(const QString &folderPath, const QString &oldName, const QString &newTitle) const;
    // Renames the folder folderPath/oldName to folderPath/newName (no extension added).
    FileResult renameFolder(const QString &folderPath, const QString &oldName, const QString &newName) const;
    // Whether moving the file to the folder would replace a file there.
    static bool moveWouldReplace(const QString &filePath, const QString &targetFolder);
    // Moves the file into targetFolder, replacing a file of the same name there: the
    // target is written whole first, then the source is deleted.
    FileResult moveFile(const QString &filePath, const QString &targetFolder) const;
    // Creates folderPath/name; Exists when a folder of that name is there.
    FileResult createFolder(const QString &folderPath, const QString &name) const;
    // Deletes a file; a file already gone counts as deleted.
    FileResult deleteFile(const QString &path) const;
    // Deletes the folder with everything below it. On a failure what was deleted
    // stays deleted, the rest stays, and the result says why.
    FileResult deleteFolder(const QString &path) const;

private:
    QString m_root;
};

} // namespace qb
