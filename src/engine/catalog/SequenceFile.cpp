#include "engine/catalog/SequenceFile.h"
#include "engine/catalog/PrivateFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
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
    unsigned char spare[64];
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

void encode(const SequenceRecord &r, unsigned char *out)
{
    std::memset(out, 0, kRecordSize);
    std::memcpy(out, &r.id, 8);
    std::memcpy(out + 8, &r.tag, 8);
    std::memcpy(out + 16, &r.mark, 16);
    std::memcpy(out + 32, &r.next, 16);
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

} // namespace

SequenceFile::SequenceFile(QString path) : m_path(std::move(path))
{
    static_assert(sizeof(pthread_mutex_t) <= 64);
    static_assert(offsetof(Header, lock) == 64 && offsetof(Header, pending) == 192);
    static_assert(sizeof(Header) == kHeaderSize);
}

SequenceFile::~SequenceFile()
{
    if (m_map)
        ::munmap(m_map, size_t(kMapLength));
    if (m_fd >= 0)
        ::close(m_fd);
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
    bool ok = false;
    {
        const OpenLock lock(m_fd);
        ok = lock.held() && openLocked();
    }
    if (!ok || m_memoryOnly) {
        // Closed only once the open lock is let go, so that its descriptor is never another's.
        if (m_map)
            ::munmap(m_map, size_t(kMapLength));
        m_map = nullptr;
        ::close(m_fd);
        m_fd = -1;
    }
    return ok;
}

bool SequenceFile::openLocked()
{
    struct stat st = {};
    if (::fstat(m_fd, &st) != 0)
        return false;
    if (st.st_size < kOldHeaderSize) {
        // New, or cut short before its header was whole: nothing was reserved in it yet.
        const QByteArray h = emptyHeader(0, kHeaderSize);
        if (::ftruncate(m_fd, 0) != 0 || !writeFully(m_fd, h.constData(), kHeaderSize, 0))
            return false;
    } else {
        char magic[sizeof kMagic];
        if (!readFully(m_fd, magic, sizeof magic, 0))
            return false;
        if (std::memcmp(magic, kOldMagic, sizeof kOldMagic) == 0) {
            if (!convert(m_fd, qint64(st.st_size)))
                return false;
        } else if (std::memcmp(magic, kMagic, sizeof kMagic) != 0 || st.st_size < kHeaderSize) {
            // Not a file of ours under that name: left as it is.
            m_memoryOnly = true;
            return true;
        }
    }
    if (::fstat(m_fd, &st) != 0)
        return false;
    m_map = ::mmap(nullptr, size_t(kMapLength), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (m_map == MAP_FAILED) {
        m_map = nullptr;
        return false;
    }
    Header *h = header();
    if (h->records > quint64(kMaxRecords) || h->size > quint64(kMapLength) ||
        h->size < quint64(kHeaderSize) + h->records * quint64(kRecordSize) || qint64(h->size) > st.st_size) {
        // Ours by its name and magic, but not whole: left as it is rather than trusted.
        m_memoryOnly = true;
        return true;
    }
    if (std::memcmp(h->boot, bootId().data(), sizeof h->boot) != 0) {
        // Made in an earlier boot of the system, or never: no process that could hold the
        // lock lives, and every process that opens the file passes here under the open lock.
        finishPending();
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
        std::memset(&h->lock, 0, sizeof h->lock);
        const int made = pthread_mutex_init(&h->lock.mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
        if (made != 0)
            return false;
        std::memcpy(h->boot, bootId().data(), sizeof h->boot);
    }
    return true;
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

bool SequenceFile::lock()
{
    if (m_memoryOnly)
        return true;
    if (m_fd < 0) {
        if (!open())
            return false;
        if (m_memoryOnly)
            return true;
    }
    Header *h = header();
    const int locked = pthread_mutex_lock(&h->lock.mutex);
    if (locked == EOWNERDEAD) {
        // Its holder died: the record it was writing is written again from its whole copy.
        finishPending();
        pthread_mutex_consistent(&h->lock.mutex);
    } else if (locked != 0) {
        return false;
    }
    return true;
}

void SequenceFile::unlock()
{
    if (m_map && !m_memoryOnly)
        pthread_mutex_unlock(&header()->lock.mutex);
}

qint64 SequenceFile::slotOf(qint64 id)
{
    if (const auto it = m_slots.constFind(id); it != m_slots.constEnd())
        return *it;
    // Made by another process since this one last looked, or never made.
    const qint64 records = qint64(std::min<quint64>(header()->records, quint64(kMaxRecords)));
    qint64 found = -1;
    for (; m_scanned < records; ++m_scanned) {
        const SequenceRecord r = decode(recordAt(m_scanned));
        if (r.id != 0)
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
    const qint64 slot = slotOf(id);
    if (slot < 0)
        return std::nullopt;
    const SequenceRecord r = decode(recordAt(slot));
    return r.id == id ? std::optional<SequenceRecord>(r) : std::nullopt;
}

bool SequenceFile::write(const SequenceRecord &record)
{
    if (m_memoryOnly) {
        m_memory.insert(record.id, record);
        return true;
    }
    Header *h = header();
    qint64 slot = slotOf(record.id);
    if (slot < 0) {
        slot = qint64(h->records);
        if (slot >= kMaxRecords)
            return false;
        const quint64 needed = quint64(kHeaderSize) + quint64(slot + 1) * quint64(kRecordSize);
        if (needed > h->size) {
            // Grown by doubling, its blocks allocated before any store reaches them.
            const quint64 grown = std::min<quint64>(
                std::max({needed, 2 * h->size - quint64(kHeaderSize), quint64(4096)}), quint64(kMapLength));
            if (::posix_fallocate(m_fd, 0, off_t(grown)) != 0)
                return false;
            h->size = grown;
        }
    }
    encode(record, h->pending);
    __atomic_store_n(&h->pendingSlot, quint64(slot + 1), __ATOMIC_RELEASE);
    std::memcpy(recordAt(slot), h->pending, kRecordSize);
    h->records = std::max<quint64>(h->records, quint64(slot + 1));
    __atomic_store_n(&h->pendingSlot, quint64(0), __ATOMIC_RELEASE);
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
