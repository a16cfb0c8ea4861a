#pragma once

// Whose write-ahead log lies beside a database file. SQLite applies whatever valid frames the
// -wal holds to whatever file is at the path: after a file was moved, replaced or put back from
// an earlier copy while a session had it open, the -wal that session leaves holds changes
// written against another image, and laid over the file now there it gives a damaged database
// (or silently undoes the restore). A logon asks first (`judgeLog`), with a read transaction
// of its own connection open so that the log cannot start anew under the look:
//
// - by the record a session keeps when it finds its file lost (`recordLostLog`): the log's
//   salt (which every valid frame of it carries, and which changes whenever the log starts
//   anew), the frames it held then and the file it was written against. A log that still has
//   that salt and no frame more belongs to that file alone, unless that very file (device and
//   inode, when the session saw it go rather than written over) is back at the path;
// - by the record sessions keep of the logs they commit into: the salt and the file's tag;
// - by another process keeping the log's index without having the file at the path open;
// - by what both the log and the file carry: the header page in the log's frames holds the
//   file's random tag and SQLite's change counter, one more than the file's at the log's
//   start and never more than the newest frame's afterwards;
// - by what the log's checkpoints wrote into the file (`checkpointedPages`): an earlier copy
//   written back over the file after a checkpoint has the same header (a transaction that
//   leaves the file's size alone does not write the header page), but not the pages the
//   checkpoint wrote.
//
// `path` is the database file's; the record lives beside it, "<path>-walowner".

#include <QByteArray>
#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_file;

namespace engine::exec::logfiles {

// The log as SQLite's shared index (the -shm, through the connection's own mapping) holds it.
struct LogState
{
    bool known = false;
    quint64 salt = 0;              // the two salt words as the log's header holds them (raw bytes)
    quint32 frames = 0;            // valid frames
    quint32 backfill = 0;          // frames already written into the file
    quint32 backfillAttempted = 0; // past backfill while a checkpoint is writing the file
    quint32 pageSize = 0;
    bool operator==(const LogState &) const = default;
};
LogState sharedLogState(sqlite3 *db);

// What the log's checkpoints wrote into the database file: each page a checkpoint wrote is
// the newest frame of that page up to the frames brought in, unless a later frame of the page
// was in the log then or a later commit left the database shorter. A few such pages, the
// newest first, as the log holds them; none where no page can be told (nothing brought in
// yet, the log started anew, or more frames than are looked at). `log` is SQLite's own file of
// the log, `state` as read just before; the caller reads the state again after and trusts the
// pages only when it is the same and no checkpoint was writing (backfill == backfillAttempted).
struct CheckpointedPage
{
    quint32 page = 0;
    QByteArray bytes;
};
QList<CheckpointedPage> checkpointedPages(sqlite3_file *log, const LogState &state);

// Whether the file holds those pages. Missing: it is not the file the checkpoints wrote (an
// earlier copy, another file). Unknown: no pages, or the file could not be read.
enum class Checkpointed
{
    Unknown,
    Held,
    Missing
};
Checkpointed compareCheckpointed(sqlite3_file *file, const QList<CheckpointedPage> &pages);

enum class LogVerdict
{
    Own,  // the file's own log, or nothing in it to apply
    Lost, // a session recorded it as written against a file no longer at the path
    Other // its header pages are another database's, or another image's of this one
};

// Asked on a connection that has not read the file yet; leaves no transaction open. A look
// that cannot be made (no log, a log starting anew meanwhile, a read failing) says Own and
// leaves the judgement to SQLite's own checks.
LogVerdict judgeLog(sqlite3 *db, const QString &path, quint64 device, quint64 inode);

// What a session that found its file gone or replaced knows of the log it leaves: `log` as it
// last saw it while the file was its own, the file's device and inode, and whether the file
// was written over in place (its inode then says nothing of whether it is back).
void recordLostLog(const QString &path, const LogState &log, quint64 device, quint64 inode, bool inPlace);

// What a session commits into a log it has not committed into before records: the log (its
// salt) was written against the file of that random tag. Another database put in place is
// told by it even where the log holds no header page.
void recordLogFile(const QString &path, quint64 salt, quint32 tag);

// Whether a session recorded committing into the log of that salt on a file of that tag.
bool loggedForFile(const QString &path, quint64 salt, quint32 tag);

// The record has nothing to say once no log is left beside the file.
void forgetLostLogs(const QString &path);

} // namespace engine::exec::logfiles
