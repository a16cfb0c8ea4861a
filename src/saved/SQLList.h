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

// The nodes below the root, in the file's form and back.
QString formatFavorites(const QList<FavoriteNode> &rootChildren);
QList<FavoriteNode> parseFavorites(const QString &text);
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

// Copies file to backup (replacing an older backup) when file exists.
void makeBackup(const QString &file, const QString &backup);

// Reads a file of this form; a missing or unreadable file reads as empty.
QString readFile(const QString &path);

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
