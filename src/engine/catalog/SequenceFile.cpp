#include "engine/catalog/SequenceFile.h"
#include "engine/catalog/PrivateFile.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPair>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace engine {

// A header, then one record of kRecordSize bytes per sequence, never moved once written: a
// process that has found where a sequence's record lies finds it there again. The header holds
// the lock every reservation takes, and a copy of the record being written: a process killed
// while writing a record leaves the copy whole, and the next process to take the lock writes
// the record again from it. The file is mapped whole into every process using it; it only
// grows, with its blocks allocated first, so that a full disk fails the growing and never a
// store into the mapping.
struct SequenceFile::Header
{
    char magic[8];
    quint64 records;     // slots in use
    quint64 size;        // the file's length: every byte of it allocated
    quint64 pendingSlot; // 1 + the slot whose record is being written from `pending`; 0: none
    char boot[32];       // the system boot the lock was made in
    union {
        pthread_mutex_t mutex;
        unsigned char space[64];
    } lock;
    // The file the header was written in: a copy put at the path (another inode) is known by
    // them. 0 and 0 in a file made before they were kept.
    quint64 device;
    quint64 inode;
    // Two more at every write, odd while a record is written: a copy of the file put back in
    // place goes back.
    quint64 generation;
    unsigned char spare[40];
    unsigned char pending[64];
};

namespace {

constexpr char kMagic[8] = {'Q', 'S', 'E', 'Q', 'R', 'E', 'S', '2'};
// The format before the lock lived in the file: a 64-byte header holding the magic alone,
// records from there on, each reservation under an fcntl lock. Converted at its first opening.
constexpr char kOldMagic[8] = {'Q', 'S', 'E', 'Q', 'R', 'E', 'S', '1'};
constexpr qint64 kOldHeaderSize = 64;
constexpr qint64 kHeaderSize = 256;
constexpr qint64 kRecordSize = 64;
// The most of the file mapped: the address space is taken once and the file grows within it,
// so that the lock never moves while a process holds it. Some four million sequences.
constexpr qint64 kMapLength = qint64(256) << 20;
constexpr qint64 kMaxRecords = (kMapLength - kHeaderSize) / kRecordSize;
// Seconds a reservation waits for a lock held with nothing written meanwhile before it takes the
// lock for one a copy put back over the file caught: a holder keeps it for a reservation only.
constexpr int kStillHeld = 10;

// A record's bytes before its check: a record whose check does not match them is damage. A
// check of 0 is a record an earlier release wrote, which kept none.
constexpr qint64 kCheckedBytes = 48;

// Eight bytes at a time, each word mixed in by a multiplication and a rotation: a reservation
// checks a record as it reads and writes it, and a byte at a time cost more than the rest of it.
quint64 checkOf(const unsigned char *bytes)
{
    quint64 h = 0x9e3779b97f4a7c15ull;
    for (qint64 i = 0; i < kCheckedBytes; i += 8) {
        quint64 word = 0;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    return h | (quint64(1) << 63);
}

void encode(const SequenceRecord &r, unsigned char *out)
{
    std::memset(out, 0, kRecordSize);
    std::memcpy(out, &r.id, 8);
    std::memcpy(out + 8, &r.tag, 8);
    std::memcpy(out + 16, &r.mark, 16);
    std::memcpy(out + 32, &r.next, 16);
    const quint64 check = checkOf(out);
    std::memcpy(out + kCheckedBytes, &check, 8);
}

SequenceRecord decode(const char *in)
{
    SequenceRecord r;
    std::memcpy(&r.id, in, 8);
    std::memcpy(&r.tag, in + 8, 8);
    std::memcpy(&r.mark, in + 16, 16);
    std::memcpy(&r.next, in + 32, 16);
    return r;
}

// Whether the record's bytes are as written: a check that matches (or none), and an object number
// (no record of a slot in use is without one).
bool recordWhole(const char *in)
{
    quint64 check = 0;
    std::memcpy(&check, in + kCheckedBytes, 8);
    qint64 id = 0;
    std::memcpy(&id, in, 8);
    return id != 0 && (check == 0 || check == checkOf(reinterpret_cast<const unsigned char *>(in)));
}

// Runs pread or pwrite until all of size is done, through interruptions and short transfers.
template <typename Byte, typename Io>
bool transferFully(int fd, Byte *data, qint64 size, qint64 offset, Io io)
{
    while (size > 0) {
        const ssize_t n = io(fd, data, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool readFully(int fd, char *data, qint64 size, qint64 offset)
{
    return transferFully(fd, data, size, offset, ::pread);
}

bool writeFully(int fd, const char *data, qint64 size, qint64 offset)
{
    return transferFully(fd, data, size, offset, ::pwrite);
}

bool setLock(int fd, short type)
{
    // Locks of the open file description: released by the kernel when a process dies, and not
    // dropped when some other descriptor of this process on the file is closed.
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLKW, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Bytes of the database file, far beyond where SQLite locks, that the processes drawing from
// its sequences lock: every process holds a shared lock on kPresenceByte while it has a
// reservation file mapped, so that one process can tell whether any other draws; kOpenByte is
// held alone while a process opens the reservation file, so that no two decide on it at once.
constexpr off_t kPresenceByte = off_t(1) << 62;
constexpr off_t kOpenByte = kPresenceByte + 1;
// Held (shared) by every process that found its reservation file damaged or replaced while it
// used it, for as long as it lives: no process takes a file for whole meanwhile, whatever the
// file then looks like (a copy written back over the damage looks whole).
constexpr off_t kDistrustByte = kPresenceByte + 2;
// Every process that wrote the file holds a shared lock on the kGenerations bytes from
// kGenerationBase on, as many as the generation it last wrote: a byte locked at the header's
// generation or beyond tells that a process wrote further than the file now holds (an earlier
// copy put back in place), which the file's content alone could not tell.
constexpr off_t kGenerationBase = kPresenceByte + 16;
constexpr quint64 kGenerations = quint64(1) << 48;

bool writtenFurther(int fd, quint64 generation)
{
    if (generation >= kGenerations)
        return false;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kGenerationBase + off_t(generation);
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

void tellWritten(int fd, quint64 generation)
{
    struct flock fl = {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kGenerationBase;
    fl.l_len = off_t(std::min(generation, kGenerations));
    if (fl.l_len > 0)
        ::fcntl(fd, F_OFD_SETLK, &fl);
}

bool setByteLock(int fd, off_t at, short type, bool wait)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Whether another open file description holds a lock on the byte: on kPresenceByte, another
// process (or another opening in this one) draws from a reservation file of the database.
// Unknown counts as yes.
bool othersHold(int fd, off_t at)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return true;
    return fl.l_type != F_UNLCK;
}

// A descriptor of the database file for the locks above, one per file for the whole process and
// never closed: closing any descriptor of a file ends every POSIX lock the process holds on it,
// SQLite's included. The locks are let go by unlocking instead. -1 when it cannot be opened.
int databaseLockFd(const QByteArray &path)
{
    static QMutex mutex;
    static QHash<QPair<quint64, quint64>, int> opened;
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0)
        return -1;
    const QPair<quint64, quint64> key(quint64(st.st_dev), quint64(st.st_ino));
    QMutexLocker lock(&mutex);
    if (const auto it = opened.constFind(key); it != opened.constEnd())
        return *it;
    // One this process may only read takes no write lock: its openings are then kept apart by
    // the reservation file's own lock alone.
    int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    struct stat opened_st = {};
    if (fd < 0 || ::fstat(fd, &opened_st) != 0 || opened_st.st_dev != st.st_dev ||
        opened_st.st_ino != st.st_ino)
        return -1; // (replaced in between: left open, as any descriptor of it)
    opened.insert(key, fd);
    return fd;
}

// Lets go of every lock this process holds above for the file.
void unlockAll(int fd)
{
    struct flock fl = {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kPresenceByte;
    fl.l_len = 0;
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

// Holds the open-file lock for a scope; the format before this one took it for every reservation.
class OpenLock
{
public:
    explicit OpenLock(int fd) : m_fd(fd), m_held(setLock(fd, F_WRLCK)) {}
    ~OpenLock()
    {
        if (m_held)
            setLock(m_fd, F_UNLCK);
    }
    OpenLock(const OpenLock &) = delete;
    OpenLock &operator=(const OpenLock &) = delete;
    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held;
};

// The identity of this boot of the system: a lock made in an earlier one may be marked as held
// by a thread that no longer exists, and no thread would ever mark it given up.
const std::array<char, 32> &bootId()
{
    static const std::array<char, 32> id = [] {
        std::array<char, 32> out = {};
        QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray text = f.read(64).trimmed().replace('-', QByteArray());
            std::memcpy(out.data(), text.constData(), std::min<size_t>(out.size(), size_t(text.size())));
        }
        if (out[0] == 0)
            out[0] = '?';
        return out;
    }();
    return id;
}

// A header of this format with nothing reserved yet; its lock is made when a process first
// maps it.
QByteArray emptyHeader(qint64 records, qint64 size)
{
    QByteArray bytes(kHeaderSize, '\0');
    auto *h = reinterpret_cast<unsigned char *>(bytes.data());
    std::memcpy(h, kMagic, sizeof kMagic);
    const quint64 r = quint64(records), s = quint64(size);
    std::memcpy(h + 8, &r, 8);
    std::memcpy(h + 16, &s, 8);
    return bytes;
}

// Brings a file of the former format into this one, in place. Its records from the fourth on
// already lie where this format has its first ones; the first three, where the larger header
// goes, are copied past the last record first. The count of records is noted in the old
// header before anything moves, and the new header is written in one write within one page,
// last: a process killed at any step leaves a file the next one converts again from the start.
bool convert(int fd, qint64 size)
{
    char old[kOldHeaderSize];
    if (!readFully(fd, old, kOldHeaderSize, 0))
        return false;
    quint64 noted = 0;
    std::memcpy(&noted, old + 8, 8);
    qint64 records = (size - kOldHeaderSize) / kRecordSize;
    if (noted > 0 && qint64(noted - 1) <= records) {
        records = qint64(noted - 1);
    } else {
        noted = quint64(records) + 1;
        if (!writeFully(fd, reinterpret_cast<const char *>(&noted), 8, 8))
            return false;
    }
    const qint64 displaced = (kHeaderSize - kOldHeaderSize) / kRecordSize;
    const qint64 moved = std::min(records, displaced);
    const qint64 base = std::max(records, displaced);
    for (qint64 i = 0; i < moved; ++i) {
        char record[kRecordSize];
        if (!readFully(fd, record, kRecordSize, kOldHeaderSize + i * kRecordSize) ||
            !writeFully(fd, record, kRecordSize, kOldHeaderSize + (base + i) * kRecordSize))
            return false;
    }
    const qint64 converted = base - displaced + moved;
    const qint64 length = kHeaderSize + converted * kRecordSize;
    if (converted > kMaxRecords || ::posix_fallocate(fd, 0, off_t(length)) != 0)
        return false;
    const QByteArray header = emptyHeader(converted, length);
    return writeFully(fd, header.constData(), kHeaderSize, 0);
}

// A load from or a store into the mapping of a page another process has cut off the file ends
// the process with SIGBUS. Every access to the mapping runs guarded: the signal then ends that
// access alone, and the file is trusted no more. A fault elsewhere goes on as it would have.
struct MappingGuard
{
    sigjmp_buf jump;
    const char *begin;
    const char *end;
};
// Initial-exec: read in the signal handler, where a first access of dynamic TLS could allocate.
__attribute__((tls_model("initial-exec"))) thread_local MappingGuard *t_guard = nullptr;
struct sigaction g_previousBus;

void onBus(int signal, siginfo_t *info, void *context)
{
    MappingGuard *const guard = t_guard;
    const char *const at = static_cast<const char *>(info->si_addr);
    if (guard && info->si_code > 0 && at >= guard->begin && at < guard->end)
        siglongjmp(guard->jump, 1);
    if (g_previousBus.sa_flags & SA_SIGINFO) {
        g_previousBus.sa_sigaction(signal, info, context);
    } else if (g_previousBus.sa_handler != SIG_DFL && g_previousBus.sa_handler != SIG_IGN) {
        g_previousBus.sa_handler(signal);
    } else {
        // The faulting access runs again on return, under the default action; a signal sent
        // by another process is raised again.
        struct sigaction plain = {};
        plain.sa_handler = SIG_DFL;
        ::sigaction(signal, &plain, nullptr);
        if (info->si_code <= 0)
            ::raise(signal);
    }
}

void installBusHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action = {};
        action.sa_sigaction = onBus;
        // SA_NODEFER: the jump out leaves SIGBUS unblocked without saving the mask at each access.
        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previousBus);
    });
}

// Runs `access` (loads and stores of the mapping only: nothing that allocates or owns) and
// returns false when a page of the mapping was gone.
template <typename Access>
bool guarded(const void *map, Access &&access)
{
    MappingGuard guard;
    guard.begin = static_cast<const char *>(map);
    guard.end = guard.begin + kMapLength;
    MappingGuard *const outer = t_guard;
    if (sigsetjmp(guard.jump, 0) != 0) {
        t_guard = outer;
        return false;
    }
    t_guard = &guard;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    access();
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_guard = outer;
    return true;
}

// Whether the file at the path is still the one open as `fd`.
bool stillAtPath(int fd, const QByteArray &path)
{
    struct stat open = {}, there = {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &there) == 0 && open.st_dev == there.st_dev &&
           open.st_ino == there.st_ino;
}

} // namespace

SequenceFile::SequenceFile(QString path) : m_path(std::move(path))
{
    static_assert(sizeof(pthread_mutex_t) <= 64);
    static_assert(offsetof(Header, lock) == 64 && offsetof(Header, generation) == 144 &&
                  offsetof(Header, pending) == 192);
    static_assert(sizeof(Header) == kHeaderSize);
}

SequenceFile::~SequenceFile()
{
    if (m_map)
        ::munmap(m_map, size_t(kMapLength));
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_databaseFd >= 0)
        unlockAll(m_databaseFd); // its presence goes
}

quint64 SequenceFile::newTag()
{
    quint64 tag = 0;
    while (tag == 0)
        tag = QRandomGenerator::system()->generate64();
    return tag;
}

SequenceFile::Header *SequenceFile::header() const
{
    return static_cast<Header *>(m_map);
}

char *SequenceFile::recordAt(qint64 slot) const
{
    return static_cast<char *>(m_map) + kHeaderSize + slot * kRecordSize;
}

bool SequenceFile::open()
{
    // Only its owner may read it, as the database file; a link, or a file another user made
    // there, is not taken for it.
    const QByteArray name = QFile::encodeName(m_path);
    m_fd = catalog::openPrivateFile(name.constData(), true);
    struct stat there = {};
    if (m_fd < 0 && ::lstat(name.constData(), &there) == 0)
        return false; // an I/O failure to the statement, rather than values another process gives too
    if (m_fd < 0) {
        // A folder this process may not write to: its sequences cannot be shared with
        // another process anyway, as it could not write the database either.
        m_memoryOnly = true;
        return true;
    }
    installBusHandler();
    // The database file carries the locks by which the processes drawing from its sequences know
    // of each other, whatever reservation file each of them has.
    const QByteArray database = QFile::encodeName(m_path.chopped(4));
    m_databaseFd = databaseLockFd(database);
    bool ok = false;
    if (m_databaseFd >= 0) {
        const bool apart = setByteLock(m_databaseFd, kOpenByte, F_WRLCK, true);
        {
            const OpenLock lock(m_fd);
            // A file removed or replaced since it was opened above is not decided on: the next
            // statement opens what is there then.
            ok = lock.held() && stillAtPath(m_fd, name) && openLocked();
        }
        // Present from here on, until this file is let go; another opening decides only after.
        ok = ok && setByteLock(m_databaseFd, kPresenceByte, F_RDLCK, false);
        if (apart)
            setByteLock(m_databaseFd, kOpenByte, F_UNLCK, false);
    }
    if (!ok || m_memoryOnly) {
        // Closed only once the open lock is let go, so that its descriptor is never another's.
        if (m_map)
            ::munmap(m_map, size_t(kMapLength));
        m_map = nullptr;
        ::close(m_fd);
        m_fd = -1;
        if (m_databaseFd >= 0)
            unlockAll(m_databaseFd);
        m_databaseFd = -1;
    }
    return ok;
}

bool SequenceFile::whole(const Header *h, qint64 fileSize)
{
    return std::memcmp(h->magic, kMagic, sizeof kMagic) == 0 && h->records <= quint64(kMaxRecords) &&
           h->size <= quint64(kMapLength) &&
           h->size >= quint64(kHeaderSize) + h->records * quint64(kRecordSize) && qint64(h->size) <= fileSize;
}

bool SequenceFile::openLocked()
{
    struct stat st = {};
    if (::fstat(m_fd, &st) != 0)
        return false;
    // A file that cannot be trusted is made anew, its records gone (every sequence then goes on
    // from the catalog's mark, beyond what committed rows hold), but only while no other process
    // draws: the values they hold are known to their file alone, and a file they do not use is
    // not theirs. Until they have all gone, this process draws nothing.
    if (othersHold(m_databaseFd, kDistrustByte))
        return false;
    const bool alone = !othersHold(m_databaseFd, kPresenceByte);
    bool fresh = st.st_size < kOldHeaderSize; // new, or cut short before its header was whole
    if (!fresh) {
        char magic[sizeof kMagic];
        if (!readFully(m_fd, magic, sizeof magic, 0))
            return false;
        if (std::memcmp(magic, kOldMagic, sizeof kOldMagic) == 0) {
            if (!convert(m_fd, qint64(st.st_size)))
                return false;
            if (::fstat(m_fd, &st) != 0)
                return false;
        }
    }
    // The header is read through the descriptor: a file cut short meanwhile fails the read, not
    // the process.
    Header copy = {};
    if (!fresh &&
        (st.st_size < kHeaderSize || !readFully(m_fd, reinterpret_cast<char *>(&copy), kHeaderSize, 0)))
        fresh = true;
    if (!fresh && !whole(&copy, qint64(st.st_size)))
        fresh = true; // damaged, or another file's bytes under its name
    const bool moved = !fresh && (copy.device || copy.inode) &&
                       (copy.device != quint64(st.st_dev) || copy.inode != quint64(st.st_ino));
    // A copy put at the path: its marks may lie behind what was handed out since it was made.
    // Taken for this file only while no other process draws, its marks then count as the
    // catalog's do (the further of the two), never as the whole truth.
    if ((fresh || moved) && !alone)
        return false;
    if (fresh) {
        const QByteArray h = emptyHeader(0, kHeaderSize);
        if (::ftruncate(m_fd, 0) != 0 || !writeFully(m_fd, h.constData(), kHeaderSize, 0) ||
            ::fstat(m_fd, &st) != 0)
            return false;
    }
    m_map = ::mmap(nullptr, size_t(kMapLength), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (m_map == MAP_FAILED) {
        m_map = nullptr;
        return false;
    }
    m_device = quint64(st.st_dev);
    m_inode = quint64(st.st_ino);
    m_generation = 0;
    bool made = true;
    const bool reached = guarded(m_map, [&] {
        Header *h = header();
        h->device = m_device;
        h->inode = m_inode;
        // Made in an earlier boot of the system, or never; or no other process has it mapped, and
        // so none holds its lock, whatever a copy put back over it caught of the lock. Every
        // process that opens the file passes here under the open lock.
        if (alone || std::memcmp(h->boot, bootId().data(), sizeof h->boot) != 0) {
            finishPending();
            const quint64 generation = __atomic_load_n(&h->generation, __ATOMIC_ACQUIRE);
            if (generation & 1)
                __atomic_store_n(&h->generation, generation + 1, __ATOMIC_RELEASE);
            pthread_mutexattr_t attributes;
            pthread_mutexattr_init(&attributes);
            pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
            pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
            std::memset(&h->lock, 0, sizeof h->lock);
            made = pthread_mutex_init(&h->lock.mutex, &attributes) == 0;
            pthread_mutexattr_destroy(&attributes);
            if (made)
                std::memcpy(h->boot, bootId().data(), sizeof h->boot);
        }
    });
    return reached && made;
}

void SequenceFile::finishPending()
{
    Header *h = header();
    const quint64 pending = __atomic_load_n(&h->pendingSlot, __ATOMIC_ACQUIRE);
    if (pending == 0)
        return;
    const quint64 slot = pending - 1;
    if (slot < quint64(kMaxRecords) && quint64(kHeaderSize) + (slot + 1) * quint64(kRecordSize) <= h->size) {
        std::memcpy(recordAt(qint64(slot)), h->pending, kRecordSize);
        h->records = std::max<quint64>(h->records, slot + 1);
    }
    __atomic_store_n(&h->pendingSlot, quint64(0), __ATOMIC_RELEASE);
}

bool SequenceFile::headerSound() const
{
    const Header *h = header();
    return std::memcmp(h->magic, kMagic, sizeof kMagic) == 0 && h->records <= quint64(kMaxRecords) &&
           h->size <= quint64(kMapLength) &&
           h->size >= quint64(kHeaderSize) + h->records * quint64(kRecordSize) && h->device == m_device &&
           h->inode == m_inode;
}

bool SequenceFile::wentBack(quint64 generation) const
{
    // Below what this process saw, or below what some process wrote (it holds its claim up to
    // there): an earlier copy put back in place, without what was reserved since.
    return generation < m_generation || writtenFurther(m_databaseFd, generation);
}

bool SequenceFile::lock()
{
    if (m_memoryOnly)
        return true;
    if (m_untrusted)
        return false;
    if (m_fd < 0) {
        if (!open())
            return false;
        if (m_memoryOnly)
            return true;
    }
    Header *h = header();
    // Damaged, cut short, or another file's bytes written over it while in use: its lock and
    // marks are not taken, and nothing more is drawn through it.
    bool sound = false;
    int locked = EINVAL;
    if (!guarded(m_map,
                 [&] {
                     sound = headerSound();
                     if (sound)
                         locked = pthread_mutex_trylock(&h->lock.mutex);
                 }) ||
        !sound) {
        distrust();
        return false;
    }
    quint64 stillAt = ~quint64(0);
    int still = 0;
    while (locked == EBUSY) {
        timespec until = {};
        ::clock_gettime(CLOCK_REALTIME, &until);
        until.tv_sec += 1;
        quint64 before = 0, after = 0;
        if (!guarded(m_map, [&] {
                locked = pthread_mutex_timedlock(&h->lock.mutex, &until);
                before = __atomic_load_n(&h->generation, __ATOMIC_ACQUIRE);
            })) {
            distrust();
            return false;
        }
        if (locked != ETIMEDOUT)
            break;
        // Held this long: by no one, maybe, but as an earlier copy put back over the file caught
        // it. A claim beyond what the file holds, read again unchanged after the claim was seen,
        // is no writer's at work (each stores its generation before it claims it).
        const bool claimed = wentBack(before);
        if (!guarded(m_map,
                     [&] {
                         after = __atomic_load_n(&h->generation, __ATOMIC_ACQUIRE);
                         sound = headerSound();
                     }) ||
            !sound || (claimed && after == before)) {
            distrust();
            return false;
        }
        // Nothing written for this long while the lock stays held: a lock as a copy caught it.
        still = after == stillAt ? still + 1 : 0;
        stillAt = after;
        if (still >= kStillHeld) {
            distrust();
            return false;
        }
        locked = EBUSY;
    }
    if (locked == EOWNERDEAD) {
        // Its holder died: the record it was writing is written again from its whole copy.
        if (!guarded(m_map, [&] {
                finishPending();
                const quint64 generation = __atomic_load_n(&h->generation, __ATOMIC_ACQUIRE);
                if (generation & 1)
                    __atomic_store_n(&h->generation, generation + 1, __ATOMIC_RELEASE);
                pthread_mutex_consistent(&h->lock.mutex);
            })) {
            distrust();
            return false;
        }
    } else if (locked != 0) {
        return false;
    }
    quint64 generation = 0;
    const bool reached =
        guarded(m_map, [&] { generation = __atomic_load_n(&h->generation, __ATOMIC_ACQUIRE); });
    // Odd: a record written without the lock (a lock the damage or a copy undid).
    if (!reached || (generation & 1) || wentBack(generation)) {
        distrust();
        unlock();
        return false;
    }
    m_generation = generation;
    return true;
}

void SequenceFile::distrust()
{
    m_untrusted = true;
    if (m_databaseFd >= 0)
        setByteLock(m_databaseFd, kDistrustByte, F_RDLCK, false);
}

void SequenceFile::unlock()
{
    if (m_map && !m_memoryOnly)
        guarded(m_map, [&] { pthread_mutex_unlock(&header()->lock.mutex); });
}

qint64 SequenceFile::slotOf(qint64 id)
{
    if (const auto it = m_slots.constFind(id); it != m_slots.constEnd())
        return *it;
    // Made by another process since this one last looked, or never made.
    quint64 inUse = 0;
    if (!guarded(m_map, [&] { inUse = header()->records; })) {
        distrust();
        return -1;
    }
    const qint64 records = qint64(std::min<quint64>(inUse, quint64(kMaxRecords)));
    qint64 found = -1;
    for (; m_scanned < records; ++m_scanned) {
        char bytes[kRecordSize];
        if (!guarded(m_map, [&] { std::memcpy(bytes, recordAt(m_scanned), kRecordSize); }) ||
            !recordWhole(bytes)) {
            // Damage: the record sought may be the one lost.
            distrust();
            return -1;
        }
        const SequenceRecord r = decode(bytes);
        m_slots.insert(r.id, m_scanned);
        if (r.id == id)
            found = m_scanned;
    }
    return found;
}

std::optional<SequenceRecord> SequenceFile::read(qint64 id)
{
    if (m_memoryOnly) {
        const auto it = m_memory.constFind(id);
        return it == m_memory.constEnd() ? std::nullopt : std::optional<SequenceRecord>(*it);
    }
    if (m_untrusted)
        return std::nullopt;
    const qint64 slot = slotOf(id);
    if (slot < 0)
        return std::nullopt;
    char bytes[kRecordSize];
    const bool reached = guarded(m_map, [&] { std::memcpy(bytes, recordAt(slot), kRecordSize); });
    const SequenceRecord r = decode(bytes);
    if (!reached || r.id != id || !recordWhole(bytes)) {
        // A record never moves: its slot holding another one is damage.
        distrust();
        return std::nullopt;
    }
    return r;
}

bool SequenceFile::write(const SequenceRecord &record)
{
    if (m_memoryOnly) {
        m_memory.insert(record.id, record);
        return true;
    }
    if (m_untrusted)
        return false;
    Header *h = header();
    qint64 slot = slotOf(record.id);
    if (m_untrusted)
        return false;
    if (slot < 0) {
        quint64 inUse = 0, size = 0;
        if (!guarded(m_map, [&] {
                inUse = h->records;
                size = h->size;
            })) {
            distrust();
            return false;
        }
        slot = qint64(inUse);
        if (slot >= kMaxRecords)
            return false;
        const quint64 needed = quint64(kHeaderSize) + quint64(slot + 1) * quint64(kRecordSize);
        if (needed > size) {
            // Grown by doubling, its blocks allocated before any store reaches them.
            const quint64 grown = std::min<quint64>(
                std::max({needed, 2 * size - quint64(kHeaderSize), quint64(4096)}), quint64(kMapLength));
            if (::posix_fallocate(m_fd, 0, off_t(grown)) != 0 || !guarded(m_map, [&] { h->size = grown; }))
                return false;
        }
    }
    unsigned char bytes[kRecordSize];
    encode(record, bytes);
    // The generation is odd while a record is written, and moves only from what this process
    // read under the lock: a process let in beside it by a lock the damage or a copy undid finds
    // it moved, or odd, and hands out nothing of what it read.
    bool moved = false;
    const quint64 from = m_generation;
    const bool reached = guarded(m_map, [&] {
        quint64 expected = from;
        if (!__atomic_compare_exchange_n(&h->generation, &expected, from + 1, false, __ATOMIC_ACQ_REL,
                                         __ATOMIC_ACQUIRE)) {
            moved = true;
            return;
        }
        std::memcpy(h->pending, bytes, kRecordSize);
        __atomic_store_n(&h->pendingSlot, quint64(slot + 1), __ATOMIC_RELEASE);
        std::memcpy(recordAt(slot), bytes, kRecordSize);
        h->records = std::max<quint64>(h->records, quint64(slot + 1));
        __atomic_store_n(&h->pendingSlot, quint64(0), __ATOMIC_RELEASE);
        __atomic_store_n(&h->generation, from + 2, __ATOMIC_RELEASE);
    });
    if (!reached || moved) {
        distrust();
        return false;
    }
    m_generation = from + 2;
    // Claimed after it is stored, so that a claim beyond the file's generation is never a
    // writer's at work.
    tellWritten(m_databaseFd, m_generation);
    m_slots.insert(record.id, slot);
    return true;
}

QString wideText(__int128 value)
{
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    unsigned __int128 magnitude =
        negative ? static_cast<unsigned __int128>(-(value + 1)) + 1 : static_cast<unsigned __int128>(value);
    QString digits;
    while (magnitude > 0) {
        digits.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    }
    return negative ? u'-' + digits : digits;
}

std::optional<__int128> wideFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const bool negative = t.startsWith(u'-');
    const qsizetype first = negative || t.startsWith(u'+') ? 1 : 0;
    if (first >= t.size() || t.size() - first > 37)
        return std::nullopt;
    __int128 value = 0;
    for (qsizetype i = first; i < t.size(); ++i) {
        if (!t.at(i).isDigit() || t.at(i).unicode() > u'9')
            return std::nullopt;
        value = value * 10 + (t.at(i).unicode() - u'0');
    }
    return negative ? -value : value;
}

} // namespace engine
