#include "engine/exec/DatabaseFiles.h"

#include "engine/catalog/PrivateFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace engine::exec::dbfiles {

namespace {

// A record file larger than this is read from its end: the last losses are the ones that count.
constexpr qint64 kRecordTail = 64 * 1024;
// What a look at the checkpointed pages reads at most: frame headers from the newest, and
// pages compared.
constexpr quint32 kFramesLooked = 4096;
constexpr int kPagesCompared = 4;
// Frames looked through for a log generation's first header page.
constexpr quint32 kFirstFramesLooked = 64;

QString recordPath(const QString &path)
{
    return path + QStringLiteral("-walowner");
}

quint32 bigEndian32(const unsigned char *p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

bool readAt(int fd, void *into, qint64 size, qint64 offset)
{
    return ::pread(fd, into, size_t(size), off_t(offset)) == ssize_t(size);
}

// A line of the record: "lost <salt> <frames> <device> <inode> <in place>" from a session
// that lost its file, "file <salt> <tag>" from one that committed into that log first.
struct Record
{
    bool lost = false;
    quint64 salt = 0;
    quint32 frames = 0;
    quint64 device = 0;
    quint64 inode = 0;
    bool inPlace = true;
    quint32 tag = 0;
};

QList<Record> readRecords(const QString &path)
{
    QList<Record> records;
    // Never through a link, nor a file another OS user put there (a FIFO does not block).
    const int fd = ::open(QFile::encodeName(recordPath(path)).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return records;
    QFile file;
    if (!catalog::isPrivateFile(fd) || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return records;
    }
    if (file.size() > kRecordTail)
        file.seek(file.size() - kRecordTail);
    const QList<QByteArray> lines = file.read(kRecordTail).split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split(' ');
        bool ok[5] = {true, true, true, true, true};
        Record r;
        if (f.size() == 6 && f.at(0) == "lost") {
            r.lost = true;
            r.salt = f.at(1).toULongLong(&ok[0], 16);
            r.frames = f.at(2).toUInt(&ok[1]);
            r.device = f.at(3).toULongLong(&ok[2]);
            r.inode = f.at(4).toULongLong(&ok[3]);
            r.inPlace = f.at(5).toInt(&ok[4]) != 0;
        } else if (f.size() == 3 && f.at(0) == "file") {
            r.salt = f.at(1).toULongLong(&ok[0], 16);
            r.tag = f.at(2).toUInt(&ok[1]);
        } else {
            continue; // the first line of a tail, cut, or a line of another layout
        }
        if (std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
            records.append(r);
    }
    return records;
}

// One write of a short line: two sessions recording at once do not mix their lines. A record
// grown past what is read of it is begun anew: its lines name logs started anew since.
void appendRecord(const QString &path, const QByteArray &line)
{
    // As the other files beside the database: never through a link, only a plain file of ours.
    const int fd = ::open(QFile::encodeName(recordPath(path)).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return;
    struct stat st;
    if (!catalog::isPrivateFile(fd) || ::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    if (st.st_size > kRecordTail && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return;
    }
    [[maybe_unused]] const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
    ::close(fd);
}

// The header page as a frame of the log holds it: the change counter and the file's tag.
struct HeaderPage
{
    bool found = false;
    HeaderFields fields;
};

HeaderPage headerFrame(int fd, quint64 salt, qint64 frameSize, quint32 frame)
{
    HeaderPage page;
    const qint64 at = kLogHeader + qint64(frame) * frameSize;
    unsigned char header[kFrameHeader];
    if (!readAt(fd, header, kFrameHeader, at) || bigEndian32(header) != 1 ||
        std::memcmp(header + 8, &salt, 8) != 0)
        return page;
    unsigned char fields[kHeaderFields];
    if (!readAt(fd, fields, sizeof fields, at + kFrameHeader + kHeaderFieldsAt))
        return page;
    page.found = true;
    page.fields = headerFields(fields);
    return page;
}

// The first header page a log generation holds, read through SQLite's own descriptor of the log
// among its first frames (the transaction that starts the log anew writes the page first thing:
// `FileWatch::headerIntoNewLog`).
HeaderPage firstHeaderFrame(sqlite3_file *log, const LogState &state)
{
    HeaderPage page;
    if (!log || !log->pMethods || !state.known || state.pageSize < kSmallestPage || state.pageSize > 65536)
        return page;
    const qint64 frameSize = qint64(state.pageSize) + kFrameHeader;
    for (quint32 frame = 0; frame < state.frames && frame < kFirstFramesLooked; ++frame) {
        const qint64 at = kLogHeader + qint64(frame) * frameSize;
        unsigned char header[kFrameHeader];
        if (log->pMethods->xRead(log, header, int(kFrameHeader), at) != SQLITE_OK ||
            std::memcmp(header + 8, &state.salt, 8) != 0)
            return page;
        if (bigEndian32(header) != 1)
            continue;
        unsigned char fields[kHeaderFields];
        if (log->pMethods->xRead(log, fields, int(sizeof fields), at + kFrameHeader + kHeaderFieldsAt) !=
            SQLITE_OK)
            return page;
        page.found = true;
        page.fields = headerFields(fields);
        return page;
    }
    return page;
}

// Whether a log header's salt is the one a writer starting the log anew after `salt` writes:
// the first word, big-endian, one more (the second is drawn at random).
bool nextGeneration(quint64 salt, quint64 next)
{
    unsigned char was[8], now[8];
    std::memcpy(was, &salt, 8);
    std::memcpy(now, &next, 8);
    return bigEndian32(now) == bigEndian32(was) + 1;
}

// The processes other than this one that hold a lock on the log's index (the -shm beside
// `path`), and those among them holding one on the file of that device and inode. Every
// connection of SQLite's in WAL mode holds a read lock on the database file as long as it is
// open and on the index's byte 128 while it has it mapped; the system's table of locks names
// each by process and file. Locks of this process are left out: its own connections to another
// file have another index of SQLite's own.
struct LockHolders
{
    QList<QByteArray> index, file;
};
LockHolders lockHolders(const QString &path, quint64 device, quint64 inode)
{
    LockHolders holders;
    struct stat shm;
    if (::stat(QFile::encodeName(path + QStringLiteral("-shm")).constData(), &shm) != 0)
        return holders;
    auto fileName = [](quint64 dev, quint64 ino) -> QByteArray {
        return QByteArray::number(major(dev), 16).rightJustified(2, '0') + ':' +
               QByteArray::number(minor(dev), 16).rightJustified(2, '0') + ':' + QByteArray::number(ino);
    };
    const QByteArray shmName = fileName(quint64(shm.st_dev), quint64(shm.st_ino));
    const QByteArray fileNameAtPath = fileName(device, inode);
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return holders;
    const QByteArray own = QByteArray::number(qint64(::getpid()));
    // Bounded: a table of locks beyond a few megabytes is not read past them.
    const QList<QByteArray> lines = locks.read(4 * 1024 * 1024).split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // "n: POSIX ADVISORY READ pid maj:min:inode start end"; waiting ones have "->" first
        if (f.size() < 8 || f.at(1) != "POSIX" || f.at(4) == own)
            continue;
        if (f.at(5) == shmName && f.at(6) == "128")
            holders.index.append(f.at(4));
        else if (inode != 0 && f.at(5) == fileNameAtPath)
            holders.file.append(f.at(4));
    }
    return holders;
}

// The processes that keep the log's index without a lock on the file at the path, as one
// reading of the table of locks has them.
QSet<QByteArray> indexWithoutFile(const QString &path, quint64 device, quint64 inode)
{
    const LockHolders holders = lockHolders(path, device, inode);
    QSet<QByteArray> pids;
    for (const QByteArray &pid : std::as_const(holders.index))
        if (!holders.file.contains(pid))
            pids.insert(pid);
    return pids;
}

// Whether the process is ending (or gone): its descriptors are being closed in their order, the
// database file's before the index's, so for a moment it keeps the index alone. The flags
// (the ninth field of its stat, after the name in parentheses) carry the kernel's mark of a
// process in its exit, set before any descriptor is closed.
bool ending(const QByteArray &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.read(4096);
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return true;
    const QList<QByteArray> f = line.mid(nameEnd + 1).simplified().split(' ');
    constexpr quint64 kExiting = 0x4; // PF_EXITING
    bool ok = false;
    const quint64 flags = f.size() > 6 ? f.at(6).toULongLong(&ok) : 0;
    return !ok || f.at(0) == "Z" || f.at(0) == "X" || (flags & kExiting) != 0;
}

// Whether the process has the file of that device and inode open, by its table of descriptors;
// false where that table cannot be read (another user's process).
bool hasFileOpen(const QByteArray &pid, quint64 device, quint64 inode)
{
    const QString folder = QStringLiteral("/proc/%1/fd").arg(QString::fromLatin1(pid));
    const QStringList fds = QDir(folder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    // Bounded: a process with more descriptors than these is judged by the table of locks.
    for (qsizetype i = 0; i < fds.size() && i < 4096; ++i) {
        struct stat st;
        if (::stat(QFile::encodeName(folder + u'/' + fds.at(i)).constData(), &st) == 0 &&
            quint64(st.st_dev) == device && quint64(st.st_ino) == inode)
            return true;
    }
    return false;
}

// Whether another process has the log's index open without having the file at the path open:
// its sessions are on a file that has left the path, and the index it keeps up holds that
// file's frames. The table of locks is read a page at a time, each page as the table then
// is: locks taken and let go meanwhile (SQLite's read marks, at every transaction) shift the
// lines after them, and a line can be passed over between two pages, or a process taking its
// locks show with the index's lock and not yet the file's. Only a process that two readings
// agree on, that is not ending and that has not the file at the path open (where its
// descriptors can be seen) keeps the index for another file.
bool indexKeptForAnotherFile(const QString &path, quint64 device, quint64 inode)
{
    QSet<QByteArray> seen = indexWithoutFile(path, device, inode);
    for (int reading = 0; reading < 4 && !seen.isEmpty(); ++reading) {
        const QSet<QByteArray> again = indexWithoutFile(path, device, inode);
        const bool agreed = again == seen;
        seen.intersect(again);
        if (agreed)
            break;
    }
    for (const QByteArray &pid : std::as_const(seen))
        if (!ending(pid) && !hasFileOpen(pid, device, inode))
            return true;
    return false;
}

// The end of the read transaction judgeLog opened.
void endRead(sqlite3 *db)
{
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace

LogState sharedLogState(sqlite3_file *file)
{
    LogState state;
    if (!file || !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return state;
    // Only a region SQLite has mapped already: nothing is opened or made anew.
    volatile void *region = nullptr;
    if (file->pMethods->xShmMap(file, 0, 32 * 1024, 0, &region) != SQLITE_OK || !region)
        return state;
    // The header, kept twice so that a reader can tell a torn copy, and the checkpoint's
    // progress (SQLite's own layout of the -shm). The fields are the host's integers. A writer
    // writes the second copy before the first: read in the other order, as SQLite's readers
    // read them, the two agree only when neither was being written.
    // Read a word at a time (the region is page-aligned, the header made of 32-bit fields):
    // this runs twice for every statement.
    const volatile quint32 *shm = static_cast<const volatile quint32 *>(region);
    quint32 words[33];
    for (int i = 0; i < 12; ++i)
        words[i] = shm[i];
    std::atomic_thread_fence(std::memory_order_acquire);
    for (int i = 12; i < 33; ++i)
        words[i] = shm[i];
    unsigned char bytes[sizeof words];
    std::memcpy(bytes, words, sizeof bytes);
    if (std::memcmp(bytes, bytes + 48, 48) != 0 || bytes[12] == 0)
        return state; // being written, or not set up yet
    state.known = true;
    std::memcpy(&state.frames, bytes + 16, 4);
    std::memcpy(&state.pages, bytes + 20, 4);
    std::memcpy(&state.salt, bytes + 32, 8);
    std::memcpy(&state.backfill, bytes + 96, 4);
    std::memcpy(&state.backfillAttempted, bytes + 128, 4);
    quint16 page = 0;
    std::memcpy(&page, bytes + 14, 2);
    state.pageSize = (page & 0xfe00u) + (quint32(page & 1u) << 16);
    return state;
}

LogState sharedLogState(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK)
        return LogState();
    return sharedLogState(file);
}

LogHeader parseLogHeader(const unsigned char *bytes)
{
    LogHeader header;
    const quint32 magic = bigEndian32(bytes);
    const quint32 field = bigEndian32(bytes + 8);
    const quint32 pageSize = field == 1 ? 65536 : field;
    if ((magic & 0xfffffffeu) != 0x377f0682u || pageSize < kSmallestPage || pageSize > 65536 ||
        (pageSize & (pageSize - 1)) != 0)
        return header;
    header.valid = true;
    header.pageSize = pageSize;
    std::memcpy(&header.salt, bytes + 16, 8);
    return header;
}

HeaderFields headerFields(const unsigned char *bytes)
{
    return HeaderFields{bigEndian32(bytes), bigEndian32(bytes + 36)};
}

bool logHoldsNoFrame(const QString &path)
{
    // (SQLite takes no lock on the log file itself: closing this descriptor drops none.)
    const int fd = ::open(QFile::encodeName(path + QStringLiteral("-wal")).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT;
    struct stat st;
    unsigned char bytes[kLogHeader];
    bool none = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (none && st.st_size >= kLogHeader + kFrameHeader + kSmallestPage) {
        // SQLite starts a log whose header it does not take anew, applying nothing of it.
        const LogHeader header = readAt(fd, bytes, kLogHeader, 0) ? parseLogHeader(bytes) : LogHeader();
        none = !header.valid || st.st_size < kLogHeader + kFrameHeader + qint64(header.pageSize);
    }
    ::close(fd);
    return none;
}

bool sideFilesPresent(const QString &path)
{
    return QFileInfo::exists(path + QStringLiteral("-wal")) ||
           QFileInfo::exists(path + QStringLiteral("-shm"));
}

bool logInUseElsewhere(const QString &path)
{
    return !lockHolders(path, 0, 0).index.isEmpty();
}

bool logShortened(sqlite3 *db, const QString &path, LogLook look)
{
    sqlite3_file *file = nullptr;
    sqlite3_file *log = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
        !log->pMethods)
        return false;
    // SQLite calls the commit hook for a transaction that wrote only the session's temporary
    // objects too (its views at logon, a temporary table's rows): nothing of it goes into the
    // log, and the writer's lock on the log is not held, so the log may grow under the look.
    if (look == LogLook::Committing && sqlite3_txn_state(db, "main") != SQLITE_TXN_WRITE)
        return false;
    const bool writeLocked = look == LogLook::Committing;
    const QByteArray atPath = QFile::encodeName(path + QStringLiteral("-wal"));
    // A log starting anew under the look (a writer, or a checkpoint emptying it) changes the
    // index before the file: a look the index did not stay the same across is taken again, and
    // so is one that found the log's header already a generation on (its first salt word one
    // more than the index's), as only a writer starting the log anew writes it. A log cut or
    // emptied shows the old header, zeros or none.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const LogState before = sharedLogState(file);
        if (!before.known || (before.frames == 0 && !writeLocked))
            return false;
        // Everything the log holds is in the file already: a commit starts the log anew from
        // its header where no reader keeps its frames (and where one does, the WAL hook's look
        // after the commit finds it written past a cut).
        const bool needed = before.frames > 0 && !(writeLocked && before.backfill >= before.frames);
        sqlite3_int64 size = 0;
        if (log->pMethods->xFileSize(log, &size) != SQLITE_OK)
            return false;
        // Removed, or another file put at its name: a logon from now on reads another log than
        // the one the sessions write, by the same index. (Just after a commit, the look the
        // commit hook made along the path stands.)
        struct stat st = {};
        bool shortened = look != LogLook::Committed && ::stat(atPath.constData(), &st) != 0;
        bool restarting = false;
        if (!shortened && needed) {
            unsigned char bytes[kLogHeader];
            const bool headerRead = log->pMethods->xRead(log, bytes, int(kLogHeader), 0) == SQLITE_OK;
            const LogHeader header = headerRead ? parseLogHeader(bytes) : LogHeader();
            restarting =
                header.valid && header.salt != before.salt && nextGeneration(before.salt, header.salt);
            shortened = !restarting && (size < before.end() ||
                                        (look != LogLook::Committed && qint64(st.st_size) < before.end()) ||
                                        !headerRead || header.salt != before.salt);
        }
        // Holding the writer's lock, nothing writes the log: the file at the path, when it is
        // the one this connection writes, has its size.
        if (!shortened && writeLocked)
            shortened = qint64(st.st_size) != qint64(size);
        const LogState after = sharedLogState(file);
        if (!restarting && after.known && after.salt == before.salt && after.frames == before.frames)
            return shortened;
    }
    return false;
}

bool logShortenedBeside(const QString &path)
{
    sqlite3 *db = nullptr;
    bool shortened = false;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                        nullptr) == SQLITE_OK) {
        // Nothing brought into the file as it closes, whatever it found.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {
            // The read maps the index (whether or not the log gives what it counts).
            sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
            // (or cut and written past: zeros inside what it counts)
            shortened = logShortened(db, path, LogLook::Reading) || !logChainWhole(db);
            endRead(db);
        }
    }
    sqlite3_close(db);
    return shortened;
}

QList<CheckpointedPage> checkpointedPages(sqlite3_file *log, const LogState &state)
{
    QList<CheckpointedPage> pages;
    if (!state.known || state.backfill == 0 || state.backfill > state.frames || state.pageSize < 512 ||
        state.pageSize > 65536 || !log || !log->pMethods)
        return pages;
    const qint64 frameSize = qint64(state.pageSize) + kFrameHeader;
    // A checkpoint writes each page's newest frame up to the end of the log as it saw it, and
    // only when that frame is among those it brings in and within the size the database had
    // there. So a page whose newest frame up to `backfill` is the newest in the whole log, and
    // which no commit from that frame on left outside the database, is that frame in the file.
    QSet<quint32> later;
    quint32 smallest = ~quint32(0); // the least size (in pages) a commit from the frame on left
    const quint32 lowest = state.frames > kFramesLooked ? state.frames - kFramesLooked : 0;
    for (quint32 frame = state.frames; frame > lowest && pages.size() < kPagesCompared; --frame) {
        const qint64 at = kLogHeader + qint64(frame - 1) * frameSize;
        unsigned char header[kFrameHeader];
        if (log->pMethods->xRead(log, header, int(kFrameHeader), at) != SQLITE_OK ||
            std::memcmp(header + 8, &state.salt, 8) != 0)
            break; // the log started anew under the look: the caller's second look tells
        const quint32 page = bigEndian32(header);
        const quint32 size = bigEndian32(header + 4);
        if (size != 0)
            smallest = std::min(smallest, size);
        if (frame <= state.backfill && page != 0 && page <= smallest && !later.contains(page)) {
            CheckpointedPage p{page, QByteArray(qsizetype(state.pageSize), '\0')};
            if (log->pMethods->xRead(log, p.bytes.data(), int(state.pageSize), at + kFrameHeader) !=
                SQLITE_OK)
                break;
            pages.append(std::move(p));
        }
        later.insert(page);
    }
    return pages;
}

Checkpointed compareCheckpointed(sqlite3_file *file, const QList<CheckpointedPage> &pages)
{
    if (pages.isEmpty() || !file || !file->pMethods)
        return Checkpointed::Unknown;
    QByteArray inFile(pages.first().bytes.size(), '\0');
    for (const CheckpointedPage &p : pages) {
        const qsizetype size = p.bytes.size();
        // Shorter than the page: not the file the checkpoint wrote it into.
        const int read = file->pMethods->xRead(file, inFile.data(), int(size), qint64(p.page - 1) * size);
        if (read != SQLITE_OK && read != SQLITE_IOERR_SHORT_READ)
            return Checkpointed::Unknown;
        if (read != SQLITE_OK || std::memcmp(inFile.constData(), p.bytes.constData(), size_t(size)) != 0)
            return Checkpointed::Missing;
    }
    return Checkpointed::Held;
}

LogVerdict judgeLog(sqlite3 *db, const QString &path, quint64 device, quint64 inode)
{
    const QByteArray logName = QFile::encodeName(path + QStringLiteral("-wal"));
    // Sessions of other processes keep the log's index while the log under them was cut short
    // or removed: SQLite would read what the index counts from a log that no longer holds it.
    // (Where no process keeps the index, SQLite builds it anew from the log as it is.)
    const bool indexKept = QFileInfo::exists(path + QStringLiteral("-shm"));
    if (logHoldsNoFrame(path) && !indexKept) {
        forgetLostLogs(path);
        return LogVerdict::Own;
    }
    // A read transaction holds the log's frames in place (no writer starts it anew while a
    // reader uses them) and has SQLite build its index of the log when no one else has.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return LogVerdict::Own;
    const bool read =
        sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (logShortened(db, path, LogLook::Reading)) {
        endRead(db);
        return LogVerdict::Shortened;
    }
    if (!read || logHoldsNoFrame(path)) {
        endRead(db);
        if (read)
            forgetLostLogs(path);
        return LogVerdict::Own;
    }
    const LogState log = sharedLogState(db);
    if (!log.known || log.frames == 0) {
        endRead(db);
        return LogVerdict::Own;
    }
    LogVerdict verdict = LogVerdict::Own;
    // (SQLite takes no lock on the log file itself: closing this descriptor drops none.)
    const int fd = ::open(logName.constData(), O_RDONLY | O_CLOEXEC);
    unsigned char bytes[kLogHeader];
    struct stat st;
    const LogHeader header = fd >= 0 && ::fstat(fd, &st) == 0 && readAt(fd, bytes, kLogHeader, 0)
                                 ? parseLogHeader(bytes)
                                 : LogHeader();
    if (header.valid && header.salt == log.salt) {
        sqlite3_file *file = nullptr;
        unsigned char fields[kHeaderFields] = {};
        const bool fileRead =
            sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
            file->pMethods &&
            file->pMethods->xRead(file, fields, int(sizeof fields), kHeaderFieldsAt) == SQLITE_OK;
        const qint64 counter = headerFields(fields).counter;
        const quint32 tag = headerFields(fields).tag;
        bool recorded = false;
        bool back = false;
        bool otherTag = false;
        quint32 recordedFrames = 0;
        for (const Record &r : readRecords(path)) {
            if (r.salt != log.salt)
                continue;
            if (!r.lost) {
                otherTag = otherTag || (fileRead && r.tag != tag);
                continue;
            }
            recorded = true;
            recordedFrames = std::max(recordedFrames, r.frames);
            back = back || (!r.inPlace && r.device == device && r.inode == inode);
        }
        // Frames added since were written by sessions that took the log for theirs: what
        // they committed is in it.
        if (recorded && !back && log.frames <= recordedFrames)
            verdict = LogVerdict::Lost;
        else if (otherTag || indexKeptForAnotherFile(path, device, inode))
            verdict = LogVerdict::Other;
        if (verdict == LogVerdict::Own && fileRead) {
            const qint64 frameSize = qint64(header.pageSize) + kFrameHeader;
            // The index's count, bounded by what the log file holds.
            const quint32 frames =
                quint32(std::min<qint64>(log.frames, (qint64(st.st_size) - kLogHeader) / frameSize));
            HeaderPage first, last;
            for (quint32 f = 0; f < frames && !first.found; ++f)
                first = headerFrame(fd, log.salt, frameSize, f);
            for (quint32 f = frames; f > 0 && first.found && !last.found; --f)
                last = headerFrame(fd, log.salt, frameSize, f - 1);
            // A reader that needs none of the log's frames (all of them in the file already)
            // does not keep a writer from starting the log anew, over the frames being read
            // here: a frame's header can be the old one's and its page the new one's. The index
            // takes the new salt before any frame is written, so the same salt there after the
            // reads says they were of this log alone; otherwise nothing can be told.
            const LogState afterReads = sharedLogState(db);
            if (!afterReads.known || afterReads.salt != log.salt)
                first.found = false;
            // The first header page the log holds was written over the file's as it was
            // when the log began, one added to its counter; the file has had none of the
            // log's frames, or some of them in order, since.
            if (first.found && last.found &&
                (tag != first.fields.tag || tag != last.fields.tag ||
                 counter < qint64(first.fields.counter) - 1 || counter > qint64(last.fields.counter)))
                verdict = LogVerdict::Other;
        }
        // An earlier copy written back after a checkpoint: the same header, and the log's
        // frames over it would undo the restore or mix two images.
        sqlite3_file *logFile = nullptr;
        if (verdict == LogVerdict::Own && fileRead &&
            sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &logFile) == SQLITE_OK) {
            const LogState before = sharedLogState(db);
            if (before.known && before.salt == log.salt && before.backfill == before.backfillAttempted &&
                compareCheckpointed(file, checkpointedPages(logFile, before)) == Checkpointed::Missing &&
                sharedLogState(db) == before)
                verdict = LogVerdict::Other;
        }
    }
    if (fd >= 0)
        ::close(fd);
    endRead(db);
    return verdict;
}

void recordLostLog(const QString &path, const LogState &log, quint64 device, quint64 inode, bool inPlace)
{
    if (!log.known || log.frames == 0)
        return;
    appendRecord(path, QByteArrayLiteral("lost ") + QByteArray::number(log.salt, 16) + ' ' +
                           QByteArray::number(log.frames) + ' ' + QByteArray::number(device) + ' ' +
                           QByteArray::number(inode) + ' ' + (inPlace ? '1' : '0') + '\n');
}

void recordLogFile(const QString &path, quint64 salt, quint32 tag)
{
    appendRecord(path, QByteArrayLiteral("file ") + QByteArray::number(salt, 16) + ' ' +
                           QByteArray::number(tag) + '\n');
}

bool loggedForFile(const QString &path, quint64 salt, quint32 tag)
{
    const QList<Record> records = readRecords(path);
    return std::any_of(records.cbegin(), records.cend(),
                       [&](const Record &r) { return !r.lost && r.salt == salt && r.tag == tag; });
}

void forgetLostLogs(const QString &path)
{
    // Only the record sessions of this OS user keep: a plain file of theirs, and still the one
    // looked at as its name is removed. Whatever else stands at the name (another user's file,
    // a FIFO, a link, a folder) is not this engine's to remove.
    const QByteArray record = QFile::encodeName(recordPath(path));
    const int fd = ::open(record.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat opened;
    struct stat named;
    const bool ours = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid();
    ::close(fd);
    if (ours && ::lstat(record.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
        ::unlink(record.constData());
}

} // namespace engine::exec::dbfiles

namespace engine::exec::dbfiles {

void FileWatch::remember(const QString &filePath)
{
    path = QFileInfo(filePath).absoluteFilePath();
    m_stamp.reset();
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        device = quint64(st.st_dev);
        inode = quint64(st.st_ino);
    }
}

void FileWatch::FileStamp::reset()
{
    if (fd >= 0)
        ::close(fd); // an O_PATH descriptor: the process's locks on the file stay
    fd = -1;
    path.clear();
    settled = false;
    pagesKnown = false;
    pages.clear();
    pagesHeld = false;
}

bool FileWatch::FileStamp::same(const struct stat &st) const
{
    return qint64(st.st_size) == size && qint64(st.st_nlink) == links &&
           qint64(st.st_ctim.tv_sec) == ctimeSec && qint64(st.st_ctim.tv_nsec) == ctimeNsec &&
           qint64(st.st_mtim.tv_sec) == mtimeSec && qint64(st.st_mtim.tv_nsec) == mtimeNsec;
}

FileChange FileWatch::examine(sqlite3 *db, bool wholeHeader)
{
    if (inode == 0 || !db)
        return FileChange::None;
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        file = nullptr;
    // The checkpoint record before and after the file is looked at: a checkpoint that wrote
    // the file meanwhile leaves them unequal or half done.
    const LogState before = file && walMapped ? sharedLogState(file) : LogState();
    FileStamp &stamp = m_stamp;
    if (stamp.path.isEmpty())
        stamp.path = QFile::encodeName(path);
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now); // before the stat: a change after it is later still
    struct timespec tick = {};
    clock_gettime(CLOCK_MONOTONIC, &tick);
    const qint64 monotonic = qint64(tick.tv_sec) * 1'000'000'000 + tick.tv_nsec;
    // Writing the file, setting its times, renaming it and linking or unlinking it all move its
    // change time or its count of links: while its descriptor shows neither moved, it is the
    // file last looked at, and at the path (a folder moved above it is seen at the next look
    // along the path, and SQLite's commit hook looks along the path at every commit).
    if (!wholeHeader && stamp.settled && stamp.fd >= 0 && monotonic - stamp.lookedAt < 1'000'000'000) {
        struct stat fst;
        if (::fstat(stamp.fd, &fst) == 0 && stamp.same(fst)) {
            // The log can start anew while the file stays as it was: the mark keeps the salt of
            // the log now in use, or a session losing its file later would not know the log it
            // leaves for its own.
            if (file && walMapped && m_mark.known) {
                const LogState after = sharedLogState(file);
                if (before.known && before == after && after.backfill == after.backfillAttempted)
                    m_mark = FileMark{true, headerFields(stamp.header).counter, after.salt, after.backfill};
            }
            return FileChange::None;
        }
    }
    struct stat st;
    if (::stat(stamp.path.constData(), &st) != 0)
        return FileChange::Gone;
    if (quint64(st.st_dev) != device || quint64(st.st_ino) != inode)
        return FileChange::Replaced;
    // A file being made has no header to compare yet.
    if (!file || (tag == 0 && !walMapped))
        return FileChange::None;
    unsigned char header[kHeaderFields] = {};
    // Every write to the file, and every change of its times, sets its change time to the
    // system's time then. A file showing the status it had when its header was read, at a change
    // time already past by more than the file system's steps of time, has not been written since.
    const bool unwritten = stamp.settled && stamp.same(st);
    if (!wholeHeader && unwritten) {
        std::memcpy(header, stamp.header, sizeof header);
        stamp.lookedAt = monotonic;
    } else {
        stamp.settled = false;
        // Read through SQLite's own descriptor of the file: one of ours, closed, would drop the
        // locks the process holds on it. A file written over in place (cp) keeps its inode.
        if (file->pMethods->xRead(file, header, int(sizeof header), kHeaderFieldsAt) != SQLITE_OK)
            return FileChange::Replaced; // shorter than a header: not the file written before
        // Times in whole seconds come from a file system that keeps no finer ones; others step
        // by the system clock's tick (a few milliseconds) or finer.
        const qint64 step = st.st_ctim.tv_nsec == 0 ? 2'000'000'000 : 50'000'000;
        const qint64 changed = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
        if (changed + step < qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec) {
            stamp.settled = true;
            stamp.lookedAt = monotonic;
            stamp.size = qint64(st.st_size);
            stamp.links = qint64(st.st_nlink);
            stamp.ctimeSec = qint64(st.st_ctim.tv_sec);
            stamp.ctimeNsec = qint64(st.st_ctim.tv_nsec);
            stamp.mtimeSec = qint64(st.st_mtim.tv_sec);
            stamp.mtimeNsec = qint64(st.st_mtim.tv_nsec);
            std::memcpy(stamp.header, header, sizeof header);
#ifdef O_PATH
            if (stamp.fd < 0) {
                stamp.fd = ::open(stamp.path.constData(), O_PATH | O_CLOEXEC);
                struct stat opened;
                if (stamp.fd >= 0 && (::fstat(stamp.fd, &opened) != 0 || !stamp.same(opened) ||
                                      quint64(opened.st_dev) != device || quint64(opened.st_ino) != inode)) {
                    ::close(stamp.fd);
                    stamp.fd = -1;
                }
            }
#endif
        }
    }
    const HeaderFields fields = headerFields(header);
    if (tag != 0 && fields.tag != tag)
        return FileChange::Replaced;
    // SQLite adds one to the counter whenever a transaction writes the header's page, and a
    // checkpoint brings the page into the file: it never goes down in the file, and the file
    // changes only through a checkpoint. A counter lower than one seen before, or a different
    // one while no checkpoint has ended since, is an earlier copy written over the file. So is
    // a file whose size is not the one the last checkpoint of the whole log left it.
    const quint32 counter = fields.counter;
    if (m_mark.known && counter < m_mark.counter)
        return FileChange::Earlier;
    const LogState after = walMapped ? sharedLogState(file) : LogState();
    const bool steady = before.known && before == after && after.backfill == after.backfillAttempted;
    if (!steady)
        return FileChange::None;
    if (m_mark.known && after.salt == m_mark.salt && after.backfill == m_mark.backfill &&
        counter != m_mark.counter)
        return FileChange::Earlier;
    // A log started anew since the last look, which needed a checkpoint of the whole log before
    // it: its first header page is the file's as it was then, one added to its counter. A file
    // counting less is an earlier copy put back after that checkpoint, and the log that held
    // what the checkpoint brought into the file is gone (the session may have seen neither the
    // checkpoint nor the log starting anew, which another process made).
    if (m_mark.known && after.frames > 0 && after.salt != m_mark.salt) {
        sqlite3_file *log = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK)
            log = nullptr;
        const HeaderPage first = firstHeaderFrame(log, after);
        if (first.found && sharedLogState(file) == after && first.fields.tag == fields.tag &&
            qint64(counter) < qint64(first.fields.counter) - 1)
            return FileChange::Earlier;
    }
    // (Not at the first look: a file the session has not seen whole yet may have come with a
    // -wal that is not its own, which SQLite's rules leave to whoever moved the files.)
    if (m_mark.known && after.frames > 0 && after.backfill == after.frames &&
        qint64(st.st_size) != qint64(after.pages) * after.pageSize)
        return FileChange::Earlier;
    // A transaction that leaves the file's size alone does not write its header page: an
    // earlier copy of the same size written back over the file after a checkpoint has the
    // header the checkpoint left, but not the pages it wrote. They are read from the log once
    // for each checkpoint's end, and compared with the file while it has not been seen
    // unwritten since they were.
    if (m_mark.known && after.backfill > 0) {
        if (!stamp.pagesKnown || stamp.pagesSalt != after.salt || stamp.pagesBackfill != after.backfill) {
            sqlite3_file *log = nullptr;
            if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK)
                log = nullptr;
            stamp.pages = checkpointedPages(log, after);
            stamp.pagesKnown = true;
            stamp.pagesSalt = after.salt;
            stamp.pagesBackfill = after.backfill;
            stamp.pagesHeld = false;
        }
        if (!stamp.pages.isEmpty() && !(stamp.pagesHeld && unwritten)) {
            const Checkpointed look = compareCheckpointed(file, stamp.pages);
            if (sharedLogState(file) != after) {
                // A checkpoint or a new log under the look: the next one tells.
                stamp.pagesKnown = false;
                return FileChange::None;
            }
            if (look == Checkpointed::Missing)
                return FileChange::Earlier;
            stamp.pagesHeld = look == Checkpointed::Held && stamp.settled;
        }
    }
    m_mark = FileMark{true, counter, after.salt, after.backfill};
    // At most once a second between commits: a session that only reads (from its cache, which
    // a log cut under it leaves unread) learns of it too, and closes without a checkpoint.
    if (!wholeHeader && logShortened(db, path, LogLook::Reading))
        return FileChange::LogShortened;
    return FileChange::None;
}

namespace {

// Where frames first..last of the log (counted from one) stop being whole and of this log: the
// offset of the first frame without its salt, or whose checksum does not chain from the frame
// before (the log's header for the first) in the byte order the header's magic gives; zeros
// where frames were fail both. None (0) when they all chain, or the header cannot be read.
qint64 firstUnchained(sqlite3_file *log, quint32 first, quint32 last)
{
    unsigned char header[kLogHeader];
    if (first == 0 || first > last || log->pMethods->xRead(log, header, int(kLogHeader), 0) != SQLITE_OK)
        return 0;
    const LogHeader parsed = parseLogHeader(header);
    if (!parsed.valid)
        return 0;
    const bool bigEndianSums = (bigEndian32(header) & 1) != 0;
    const qint64 frameSize = qint64(parsed.pageSize) + kFrameHeader;
    const auto at = [&](quint32 f) { return kLogHeader + qint64(f - 1) * frameSize; };
    QByteArray frame(qsizetype(frameSize), Qt::Uninitialized);
    auto *bytes = reinterpret_cast<unsigned char *>(frame.data());
    quint32 s1 = 0, s2 = 0;
    if (first == 1) {
        s1 = bigEndian32(header + 24);
        s2 = bigEndian32(header + 28);
    } else {
        if (log->pMethods->xRead(log, bytes, int(kFrameHeader), at(first - 1)) != SQLITE_OK)
            return at(first - 1);
        s1 = bigEndian32(bytes + 16);
        s2 = bigEndian32(bytes + 20);
    }
    const auto word = [bigEndianSums](const unsigned char *p) {
        return bigEndianSums ? bigEndian32(p)
                             : quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
    };
    const auto sum = [&](const unsigned char *p, qint64 size) {
        for (const unsigned char *end = p + size; p < end; p += 8) {
            s1 += word(p) + s2;
            s2 += word(p + 4) + s1;
        }
    };
    for (quint32 f = first; f <= last; ++f) {
        if (log->pMethods->xRead(log, bytes, int(frameSize), at(f)) != SQLITE_OK || bigEndian32(bytes) == 0 ||
            std::memcmp(bytes + 8, header + 16, 8) != 0)
            return at(f);
        sum(bytes, 8);
        sum(bytes + kFrameHeader, parsed.pageSize);
        if (s1 != bigEndian32(bytes + 16) || s2 != bigEndian32(bytes + 20))
            return at(f);
    }
    return 0;
}

} // namespace

void FileWatch::noteCommitting(sqlite3 *db)
{
    m_commitFrom = LogState();
    if (walMapped && sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE)
        m_commitFrom = sharedLogState(db);
}

bool FileWatch::noteCommitted(sqlite3 *db, quint32 frames)
{
    // Cut or removed between the commit hook's look and the frames' writing: the commit went
    // into a log no logon will read it from.
    if (logShortened(db, path, LogLook::Committed))
        return false;
    const LogState log = sharedLogState(db);
    // Cut while the transaction wrote its frames (those spilled before the commit too): frames
    // written after the cut make the log as long as its index says again, with zeros inside
    // what the index counts, and a checkpoint would write them into the file. The frames the
    // transaction added, and the one before them (a cut there leaves its tail zeros), are read
    // back while the index still counts them as this log's (another writer starting the log
    // anew changes the index first).
    const LogState from = std::exchange(m_commitFrom, LogState());
    if (from.known && log.known && frames > 0 && frames <= log.frames) {
        const quint32 first = from.salt == log.salt && from.frames < frames ? from.frames + 1 : 1;
        sqlite3_file *logFile = nullptr;
        const qint64 unchained =
            sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &logFile) == SQLITE_OK &&
                    logFile && logFile->pMethods
                ? firstUnchained(logFile, std::max<quint32>(first - 1, 1), frames)
                : 0;
        const LogState after = unchained > 0 ? sharedLogState(db) : LogState();
        if (after.known && after.salt == log.salt && after.frames >= frames) {
            // Nothing from there on can be read back (SQLite's recovery of the log stops at
            // such a frame too): cut there, every other session's look finds the log cut, as
            // it is, and none brings the zeros into the file.
            logFile->pMethods->xTruncate(logFile, unchained);
            return false;
        }
    }
    if (log.known && log.salt != m_ownLogSalt) {
        recordLogFile(path, log.salt, tag);
        m_ownLogSalt = log.salt;
    }
    return true;
}

bool FileWatch::logWhole(sqlite3 *db) const
{
    return !walMapped || logChainWhole(db);
}

bool logChainWhole(sqlite3 *db)
{
    if (!db)
        return true;
    const LogState log = sharedLogState(db);
    if (!log.known || log.frames <= log.backfill)
        return true;
    sqlite3_file *logFile = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &logFile) != SQLITE_OK || !logFile ||
        !logFile->pMethods)
        return true;
    if (firstUnchained(logFile, log.backfill + 1, log.frames) == 0)
        return true;
    // A checkpoint ending or a writer starting the log anew under the read is no verdict: the
    // frames read may be the next generation's.
    const LogState after = sharedLogState(db);
    return !(after.known && after.salt == log.salt && after.frames >= log.frames);
}

bool FileWatch::logStartsAnew(sqlite3 *db) const
{
    if (!db || !walMapped || tag == 0)
        return false;
    const LogState log = sharedLogState(db);
    return log.known && log.backfill >= log.frames;
}

void FileWatch::beforeWrite(sqlite3 *db)
{
    // SQLite writes the counter as one more than the header page it last read: a connection
    // that kept the page cached since writes the same counter again. Its cache let go, it
    // reads the page anew as the transaction begins.
    if (logStartsAnew(db))
        sqlite3_db_release_memory(db);
}

void FileWatch::headerIntoNewLog(sqlite3 *db)
{
    // Setting the tag it has writes the header page, and SQLite adds one to its counter.
    if (logStartsAnew(db))
        sqlite3_exec(db,
                     QByteArrayLiteral("PRAGMA user_version=").append(QByteArray::number(tag)).constData(),
                     nullptr, nullptr, nullptr);
}

void FileWatch::recordLost(sqlite3 *db, FileChange change)
{
    // The file is still the one the log was written against.
    if (!db || !walMapped || change == FileChange::LogShortened)
        return;
    const LogState log = sharedLogState(db);
    if (!log.known)
        return;
    // A file written over in place keeps its inode: that inode at the path again says nothing.
    struct stat st;
    const bool inPlace = change != FileChange::Gone &&
                         ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
                         quint64(st.st_dev) == device && quint64(st.st_ino) == inode;
    // Only a log this session knows was written against its file: one it committed into, or
    // saw at its last look while the file was its own. A log started anew since may be the
    // one of the file now at the path, unless the file left the path: while this session
    // keeps the log's index, another process's logon on the file now there is refused, so a
    // log a session of this database recorded committing into is one of this file's.
    const bool own = log.salt == m_ownLogSalt || (m_mark.known && log.salt == m_mark.salt) ||
                     (!inPlace && loggedForFile(path, log.salt, tag));
    if (own)
        recordLostLog(logPath(), log, device, inode, inPlace);
}

QString FileWatch::logPath() const
{
    // A folder moved away takes the file and its log with it: the record goes beside them, not
    // beside the path, where a copy of the folder put in its place would take it for its own.
    // (The file's name as the system has it now, through the descriptor kept of it.)
    if (m_stamp.fd < 0)
        return path;
    char now[4096];
    const ssize_t length = ::readlink(
        QByteArray("/proc/self/fd/" + QByteArray::number(m_stamp.fd)).constData(), now, sizeof now - 1);
    if (length <= 0)
        return path;
    const QFileInfo moved(QFile::decodeName(QByteArray(now, int(length))));
    const QFileInfo named(path);
    struct stat st;
    if (moved.fileName() != named.fileName() || moved.absolutePath() == named.absolutePath() ||
        ::stat(QFile::encodeName(moved.absoluteFilePath()).constData(), &st) != 0 ||
        quint64(st.st_dev) != device || quint64(st.st_ino) != inode)
        return path;
    return moved.absoluteFilePath();
}

bool makePrivateFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString at;
    for (const QString &part : clean.split(u'/', Qt::SkipEmptyParts)) {
        at += u'/' + part;
        // The umask only takes bits away: never wider than 0700.
        if (::mkdir(QFile::encodeName(at).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(clean).isDir();
}

bool narrowFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool narrowed = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
                          ((st.st_mode & 077) == 0 || ::fchmod(fd, st.st_mode & 0700) == 0);
    ::close(fd);
    return narrowed;
}

int createDatabaseFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

QString foreignLinkOnPath(const QString &path)
{
    const uid_t own = ::geteuid();
    // Each component in turn, a link replaced by what it names (bounded as the system bounds
    // a walk of links).
    QStringList left = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(u'/', Qt::SkipEmptyParts);
    QString at;
    bool linked = false;
    int hops = 0;
    while (!left.isEmpty()) {
        const QString next = at + u'/' + left.takeFirst();
        struct stat st;
        if (::lstat(QFile::encodeName(next).constData(), &st) != 0)
            return {}; // not there (yet): nothing of another user's to follow
        if (!S_ISLNK(st.st_mode)) {
            at = next;
            continue;
        }
        if ((st.st_uid != own && st.st_uid != 0) || ++hops > 40)
            return next;
        linked = true;
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(next).constData(), target, sizeof target - 1);
        if (length <= 0)
            return next;
        const QString named = QFile::decodeName(QByteArray(target, int(length)));
        QStringList parts = named.split(u'/', Qt::SkipEmptyParts);
        if (named.startsWith(u'/'))
            at.clear();
        left = parts + left;
    }
    // The file the links lead to is the user's own.
    struct stat st;
    if (linked && ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid != own)
        return QFileInfo(path).absoluteFilePath();
    return {};
}

QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}

} // namespace engine::exec::dbfiles
