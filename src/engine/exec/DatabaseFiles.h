#pragma once

// The database file and the files SQLite keeps beside it, in one place: which file a session
// has open (`FileWatch`), whose write-ahead log lies beside it (`judgeLog`), and the side
// files' checks a logon makes.
// Each of SQLite's headers has one reader here: the log's shared index (the -shm) is read by
// `sharedLogState`, the log's own header by `readLogHeader`, the file header's change counter
// and tag by `headerFields`; "a log holding no frame" is `logHoldsNoFrame`.
//
// SQLite applies whatever valid frames the -wal holds to whatever file is at the path: after a
// file was moved, replaced or put back from an earlier copy while a session had it open, the
// -wal that session leaves holds changes written against another image, and laid over the file
// now there it gives a damaged database (or silently undoes the restore). A logon asks first
// (`judgeLog`), with a read transaction of its own connection open so that the log cannot start
// anew under the look:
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
struct stat;

namespace engine::exec::dbfiles {

// SQLite's file formats: the log's header (magic, version, page size, checkpoint number, the
// two salt words, checksum) and each frame's (page number, size after a commit, salt,
// checksum); a page is at least 512 bytes.
constexpr qint64 kLogHeader = 32;
constexpr qint64 kFrameHeader = 24;
constexpr qint64 kSmallestPage = 512;

// The log as SQLite's shared index (the -shm, through the connection's own mapping) holds it.
struct LogState
{
    bool known = false;
    quint64 salt = 0;              // the two salt words as the log's header holds them (raw bytes)
    quint32 frames = 0;            // valid frames
    quint32 pages = 0;             // the database's size in pages after the last commit
    quint32 backfill = 0;          // frames already written into the file
    quint32 backfillAttempted = 0; // past backfill while a checkpoint is writing the file
    quint32 pageSize = 0;
    bool operator==(const LogState &) const = default;
    // Where the log's frames end, by the index's count.
    qint64 end() const { return kLogHeader + qint64(frames) * (qint64(pageSize) + kFrameHeader); }
};
// Read from the mapping SQLite already holds: no system call, and nothing opened anew.
LogState sharedLogState(sqlite3_file *file);
LogState sharedLogState(sqlite3 *db);

// The log's own header, as the -wal begins.
struct LogHeader
{
    bool valid = false; // SQLite's magic and a page size it writes
    quint32 pageSize = 0;
    quint64 salt = 0; // raw bytes, as LogState's
};
LogHeader parseLogHeader(const unsigned char *bytes); // kLogHeader bytes

// The database file's header fields the watch reads: the change counter (byte 24) and the
// random tag (the user_version, byte 60), as the file or a frame of its page 1 holds them.
constexpr int kHeaderFieldsAt = 24;
constexpr int kHeaderFields = 40;
struct HeaderFields
{
    quint32 counter = 0;
    quint32 tag = 0;
};
HeaderFields headerFields(const unsigned char *bytes); // kHeaderFields bytes from kHeaderFieldsAt

// Whether the -wal beside `path` holds no frame SQLite would apply: none there, shorter than its
// header and one whole frame, or a header SQLite would not take (it starts such a log anew).
bool logHoldsNoFrame(const QString &path);
// Whether a -wal or -shm lies beside `path`.
bool sideFilesPresent(const QString &path);

// Whether another process than this one keeps the log's index (the -shm beside `path`): a live
// session that writes through that log. Moving the -wal and -shm aside under it loses what it
// commits afterwards.
bool logInUseElsewhere(const QString &path);

// Whether the log is shorter than its index counts, or is not the log the index counts: cut,
// emptied and then written past its end (which reads as zeros), or removed from the path.
// SQLite would bring what such a log reads into the file and lay commits over it that no later
// logon finds: nothing may be committed into it nor checkpointed from it. Asked with the
// connection's index mapped; false where it cannot be told (no index, no log open).
enum class LogLook
{
    Reading,    // a logon, a session between commits, one closing
    Committing, // SQLite's commit hook: the writer's lock held, nothing writes the log meanwhile
                // (a commit of the session's temporary objects alone holds none: no verdict)
    Committed   // SQLite's WAL hook, just after the commit hook's look
};
bool logShortened(sqlite3 *db, const QString &path, LogLook look);
// The same asked through a read-only connection of its own, where the engine's probe of the
// file could not read it.
bool logShortenedBeside(const QString &path);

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
    Own,      // the file's own log, or nothing in it to apply
    Lost,     // a session recorded it as written against a file no longer at the path
    Other,    // its header pages are another database's, or another image's of this one
    Shortened // cut or removed under sessions that still keep its index (`logShortened`)
};

// Asked on a connection that has not read the file yet; leaves no transaction open. A look
// that cannot be made (no log, a log starting anew meanwhile, a read failing) says Own and
// leaves the judgement to SQLite's own checks.
LogVerdict judgeLog(sqlite3 *db, const QString &path, quint64 device, quint64 inode);

// Whether every frame of the log the file does not hold yet is whole and of that log (a log
// cut and written past reads as zeros inside what its index counts). True where the log
// changed under the look, or there is none.
bool logChainWhole(sqlite3 *db);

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

// The record has nothing to say once no log is left beside the file. Only the record sessions
// keep is removed (a plain file of this OS user): whatever else stands at the name (another
// user's file, a FIFO, a link, a folder) stays.
void forgetLostLogs(const QString &path);

// How the file at the path differs from the one a session opened.
enum class FileChange
{
    None,
    Gone,        // no file at the path: deleted, or moved elsewhere
    Replaced,    // another file at the path, or this one written over with another database
    Earlier,     // an earlier copy of this database written over it
    LogShortened // its -wal cut short or removed under the sessions (`logShortened`)
};

// The file a session opened, and what it saw of it and its log: asked once per call of the
// client and before every commit (`examine`).
class FileWatch
{
public:
    // The database file as opened: its path, device and inode.
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    quint32 tag = 0;        // the header's user_version: drawn at random as the database is made
    bool walMapped = false; // SQLite has mapped the -shm (the file is in WAL mode and was read)

    FileWatch() = default;
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;

    void remember(const QString &path);
    // A stat() along the path and a read of the header unless the file's status shows it
    // unchanged since the header was read; between two such looks (at most a second apart) an
    // fstat() of the file alone while it shows the file unwritten, unrenamed and still linked
    // (FileStamp). wholeHeader: the header is read whatever the status says, and the log's
    // and the log's length looked at (SQLite's commit hook, and a read that met a damaged
    // page).
    FileChange examine(sqlite3 *db, bool wholeHeader);
    // In SQLite's commit hook: where in the log the transaction's frames begin (the index's
    // count before them; the writer's lock is held).
    void noteCommitting(sqlite3 *db);
    // After a commit into the log (SQLite's WAL hook, frames: the log's frames with the
    // commit): which log this connection wrote into while the file was its own. False when the
    // log the commit went into is shortened, or was cut while the commit's frames were written.
    bool noteCommitted(sqlite3 *db, quint32 frames);
    // Before frames of the log are brought into the file (a commit's checkpoint, the last close
    // of a process): whether the frames the file does not hold yet are all there and of this
    // log. A log cut and then written past reads as zeros inside what its index counts, which
    // a checkpoint would write into the file. True where the log changed under the look.
    bool logWhole(sqlite3 *db) const;
    // Around the start of a write transaction (before it, and with the writer's lock held):
    // where the log holds nothing the file has not (it starts anew with the next frames
    // written, unless a reader keeps them), the transaction writes the file's header page, its
    // change counter one more than the file's, so that every log generation carries the page
    // that names its file (the tag) and its moment (the counter): a logon tells a restored
    // copy from the log itself (`judgeLog`) when no record says.
    void beforeWrite(sqlite3 *db);
    void headerIntoNewLog(sqlite3 *db);
    // The log a session leaves as it finds its file lost, when it knows the log for its own.
    void recordLost(sqlite3 *db, FileChange change);

private:
    bool logStartsAnew(sqlite3 *db) const;
    // Where the file and its log are now, named as the session opened it: the path, unless the
    // folder holding them was moved elsewhere.
    QString logPath() const;
    // What the header's change counter and SQLite's shared record of checkpoints (in the -shm)
    // said at the last look during which no checkpoint was writing the file: the counter never
    // goes down, and it stays as it was while no checkpoint has ended since.
    struct FileMark
    {
        bool known = false;
        quint32 counter = 0;
        quint64 salt = 0;
        quint32 backfill = 0;
    } m_mark;
    // The salt of the log this connection last committed into while the file was its own: a
    // session that loses its file records the log it leaves as written against that file.
    quint64 m_ownLogSalt = 0;
    // The index as the commit hook saw it: the transaction's frames follow its count.
    LogState m_commitFrom;
    // The file's status as stat() gave it when its header was last read, and that header: while
    // the status stays the same and its change time was already past when it was read (so that a
    // later change cannot carry the same time), the header is known without reading it. Between
    // two looks along the path, at most a second apart, the file's own descriptor (O_PATH, whose
    // closing drops none of the process's locks on the file) shows the status.
    struct FileStamp
    {
        QByteArray path; // the watch's path as the system takes it
        int fd = -1;
        bool settled = false;
        qint64 lookedAt = 0; // the last look along the path, on the monotonic clock (ns)
        qint64 size = 0, links = 0;
        qint64 ctimeSec = 0, ctimeNsec = 0, mtimeSec = 0, mtimeNsec = 0;
        unsigned char header[kHeaderFields] = {};
        // The pages the log's checkpoints wrote, as the log of that salt held them with that
        // many frames brought into the file; and whether the file held them at a look whose
        // status was settled and is the one above.
        bool pagesKnown = false;
        quint64 pagesSalt = 0;
        quint32 pagesBackfill = 0;
        QList<CheckpointedPage> pages;
        bool pagesHeld = false;
        FileStamp() = default;
        FileStamp(const FileStamp &) = delete;
        FileStamp &operator=(const FileStamp &) = delete;
        ~FileStamp() { reset(); }
        void reset();
        bool same(const struct stat &st) const; // size, links, change and write times
    } m_stamp;
};

// The folders the engine makes for its databases: each one missing along the path made 0700
// whatever the process's umask (the files in them hold password hashes). False when the folder
// is not there afterwards.
bool makePrivateFolder(const QString &folder);
// A folder of the engine's own made before (at another umask) narrowed to its owner, when it is
// this OS user's; never through a link.
bool narrowFolder(const QString &folder);

// A new database file, made exclusively and never through a link: 0 when made, else errno
// (EEXIST where something, a link among others, was put at the path meanwhile).
int createDatabaseFile(const QString &path);

// A database reached through a symbolic link (its name, or a folder on its way) is opened only
// where every link on the way is this OS user's own (or root's, as the system's own folders
// are) and the file it leads to is the user's: no one else can then turn it to another file.
// Empty when it may be opened, else the link (or the file) that may not be followed.
QString foreignLinkOnPath(const QString &path);
// The path with every link on its way followed (the file, or its folder when the file is not
// there yet): the files beside the database (-wal, -shm, the records) lie beside the file
// itself, whichever way it was reached.
QString resolvedPath(const QString &path);

} // namespace engine::exec::dbfiles
