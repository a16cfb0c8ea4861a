#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The favourites and history files: small XML-like text files in CP932, written and
// read line by line. Both keep a backup copy made at start-up.
namespace SQLList {

QString folder(); // <data folder>/SQLList

struct FavoriteNode
{
    QString title;
    QString body;
    QString type; // "0" folder, "1" SQL item
    int number = 0;
    QList<FavoriteNode> children;
};

struct HistoryRow
{
    QString number;
    QString name;
    QString title;
    QString time;
    QString body;
    QString type = QStringLiteral("2");
};

// The most bytes of History.xml or MyFavorite.xml read: the history keeps at most 300 entries,
// each a title of at most 10,000 bytes and its SQL text, so this leaves some 200 KB of SQL to
// every one of them.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
// The deepest nesting of favourites read, far beyond any tree made with the window's folders.
constexpr int MaxFavoriteDepth = 1000;

// The nodes below the root, in the file's form and back. A file whose nodes nest deeper than
// MaxFavoriteDepth reads as no node, and refusal (when given) says why.
QString formatFavorites(const QList<FavoriteNode> &rootChildren);
QList<FavoriteNode> parseFavorites(const QString &text, QString *refusal = nullptr);
QString formatHistory(const QList<HistoryRow> &rows);
QList<HistoryRow> parseHistory(const QString &text);

// History.xml in pieces, for a writer that keeps each record's encoded form between
// writes: opening, then for each row recordStart(its number) and recordRest(row),
// then closing, is formatHistory.
namespace HistoryForm {
QString opening();
QString recordStart(int number);
QString recordRest(const HistoryRow &row);
QString closing();
} // namespace HistoryForm

// A file as its window reads it at start-up. When file exists it is read and backup made of
// what was read (replacing an older backup). A missing or unreadable file reads as empty. One
// that is not a regular file or holds more than MaxFileBytes is refused unread and without a
// backup, and set aside (TextFile::setAside) so that the next write keeps it: refusal says why,
// keptAs where it went (empty when it could not be moved).
struct Loaded
{
    QString text;
    QString refusal;
    QString keptAs;
};
Loaded load(const QString &file, const QString &backup);

// The writers' common steps: with nothing to write, deletes file and backup.
// Otherwise rewrites the file through a temporary file; after a successful write
// the backup goes unless keepBackup. A failed write leaves the file as it was and
// puts the system's reason into error.
bool writeFile(const QString &file, const QString &backup, const QString &text, bool empty, bool keepBackup,
               QString *error = nullptr);
// The same with the file's CP932 bytes.
bool writeBytes(const QString &file, const QString &backup, const QByteArray &bytes, bool empty,
                bool keepBackup, QString *error = nullptr);

} // namespace SQLList
