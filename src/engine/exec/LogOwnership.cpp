#include "engine/exec/LogOwnership.h"

#include "engine/catalog/PrivateFile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSet>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace engine::exec::logfiles {

namespace {

// SQLite's file formats: the log's header (magic, version, page size, checkpoint number, the
// two salt words, checksum) and each frame's (page number, size after a commit, salt, checksum).
constexpr qint64 kLogHeader = 32;
constexpr qint64 kFrameHeader = 24;
// A record file larger than this is read from its end: the last losses are the ones that count.
constexpr qint64 kRecordTail = 64 * 1024;
// What a look at the checkpointed pages reads at most: frame headers from the newest, and
// pages compared.
constexpr quint32 kFramesLooked = 4096;
constexpr int kPagesCompared = 4;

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
    quint32 counter = 0;
    quint32 tag = 0;
};

HeaderPage headerFrame(int fd, quint64 salt, qint64 frameSize, quint32 frame)
{
    HeaderPage page;
    const qint64 at = kLogHeader + qint64(frame) * frameSize;
    unsigned char header[kFrameHeader];
    if (!readAt(fd, header, kFrameHeader, at) || bigEndian32(header) != 1 ||
        std::memcmp(header + 8, &salt, 8) != 0)
        return page;
    unsigned char fields[40]; // page bytes 24 to 63: the counter at 24, the tag at 60
    if (!readAt(fd, fields, sizeof fields, at + kFrameHeader + 24))
        return page;
    page.found = true;
    page.counter = bigEndian32(fields);
    page.tag = bigEndian32(fields + 36);
    return page;
}

// Whether another process has the log's index (the -shm) open without having the file at the
// path open: its sessions are on a file that has left the path, and the index it keeps up
// holds that file's frames. Every connection of SQLite's in WAL mode holds a read lock on the
// database file as long as it is open and on the index's byte 128 while it has it mapped; the
// system's table of locks names each by process and file. Locks of this process are left out:
// its own connections to another file have another index of SQLite's own.
bool indexKeptForAnotherFile(const QString &path, quint64 device, quint64 inode)
{
    struct stat shm;
    if (::stat(QFile::encodeName(path + QStringLiteral("-shm")).constData(), &shm) != 0)
        return false;
    auto fileName = [](quint64 dev, quint64 ino) -> QByteArray {
        return QByteArray::number(major(dev), 16).rightJustified(2, '0') + ':' +
               QByteArray::number(minor(dev), 16).rightJustified(2, '0') + ':' + QByteArray::number(ino);
    };
    const QByteArray shmName = fileName(quint64(shm.st_dev), quint64(shm.st_ino));
    const QByteArray fileNameAtPath = fileName(device, inode);
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray own = QByteArray::number(qint64(::getpid()));
    QList<QByteArray> indexUsers, fileUsers;
    // Bounded: a table of locks beyond a few megabytes is not read past them.
    const QList<QByteArray> lines = locks.read(4 * 1024 * 1024).split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // "n: POSIX ADVISORY READ pid maj:min:inode start end"; waiting ones have "->" first
        if (f.size() < 8 || f.at(1) != "POSIX" || f.at(4) == own)
            continue;
        if (f.at(5) == shmName && f.at(6) == "128")
            indexUsers.append(f.at(4));
        else if (f.at(5) == fileNameAtPath)
            fileUsers.append(f.at(4));
    }
    for (const QByteArray &pid : std::as_const(indexUsers))
        if (!fileUsers.contains(pid))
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

LogState sharedLogState(sqlite3 *db)
{
    LogState state;
    sqlite3_file *file = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return state;
    // Only a region SQLite has mapped already: nothing is opened or made anew.
    volatile void *region = nullptr;
    if (file->pMethods->xShmMap(file, 0, 32 * 1024, 0, &region) != SQLITE_OK || !region)
        return state;
    unsigned char bytes[132];
    std::memcpy(bytes, const_cast<const void *>(region), sizeof bytes);
    if (std::memcmp(bytes, bytes + 48, 48) != 0 || bytes[12] == 0)
        return state; // being written, or not set up yet
    state.known = true;
    std::memcpy(&state.frames, bytes + 16, 4);
    std::memcpy(&state.salt, bytes + 32, 8);
    std::memcpy(&state.backfill, bytes + 96, 4);
    std::memcpy(&state.backfillAttempted, bytes + 128, 4);
    quint16 page = 0;
    std::memcpy(&page, bytes + 14, 2);
    state.pageSize = (page & 0xfe00u) + (quint32(page & 1u) << 16);
    return state;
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
    struct stat st;
    if (::stat(logName.constData(), &st) != 0 || st.st_size <= kLogHeader + kFrameHeader) {
        forgetLostLogs(path);
        return LogVerdict::Own;
    }
    // A read transaction holds the log's frames in place (no writer starts it anew while a
    // reader uses them) and has SQLite build its index of the log when no one else has.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return LogVerdict::Own;
    if (sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK) {
        endRead(db);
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
    unsigned char header[kLogHeader];
    if (fd >= 0 && readAt(fd, header, kLogHeader, 0) && std::memcmp(header + 16, &log.salt, 8) == 0) {
        sqlite3_file *file = nullptr;
        unsigned char fields[40] = {}; // the file's header bytes 24 to 63
        const bool fileRead =
            sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
            file->pMethods && file->pMethods->xRead(file, fields, int(sizeof fields), 24) == SQLITE_OK;
        const qint64 counter = bigEndian32(fields);
        const quint32 tag = bigEndian32(fields + 36);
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
        const quint32 pageField = bigEndian32(header + 8);
        const qint64 pageSize = pageField == 1 ? 65536 : qint64(pageField);
        if (verdict == LogVerdict::Own && fileRead && pageSize >= 512) {
            const qint64 frameSize = pageSize + kFrameHeader;
            // The index's count, bounded by what the log file holds.
            const quint32 frames =
                quint32(std::min<qint64>(log.frames, (qint64(st.st_size) - kLogHeader) / frameSize));
            HeaderPage first, last;
            for (quint32 f = 0; f < frames && !first.found; ++f)
                first = headerFrame(fd, log.salt, frameSize, f);
            for (quint32 f = frames; f > 0 && first.found && !last.found; --f)
                last = headerFrame(fd, log.salt, frameSize, f - 1);
            // The first header page the log holds was written over the file's as it was
            // when the log began, one added to its counter; the file has had none of the
            // log's frames, or some of them in order, since.
            if (first.found && last.found &&
                (tag != first.tag || tag != last.tag || counter < qint64(first.counter) - 1 ||
                 counter > qint64(last.counter)))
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
    const QString record = recordPath(path);
    if (QFile::exists(record))
        QFile::remove(record);
}

} // namespace engine::exec::logfiles
