#include "engine/catalog/SequenceFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// A header, then one record of kRecordSize bytes per sequence, never moved once written: a
// process that has read where a sequence's record lies finds it there again. A record is
// written with one pwrite inside one page, so a process killed while writing leaves the
// record whole, old or new.
constexpr char kMagic[8] = {'Q', 'S', 'E', 'Q', 'R', 'E', 'S', '1'};
constexpr qint64 kHeaderSize = 64;
constexpr qint64 kRecordSize = 64;

void encode(const SequenceRecord &r, char *out)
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

} // namespace

SequenceFile::SequenceFile(QString path) : m_path(std::move(path)) {}

SequenceFile::~SequenceFile()
{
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

bool SequenceFile::lock()
{
    if (m_memoryOnly)
        return true;
    if (m_fd < 0) {
        // Only its owner may read it, as the database file.
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            // A folder this process may not write to: its sequences cannot be shared with
            // another process anyway, as it could not write the database either.
            m_memoryOnly = true;
            return true;
        }
    }
    if (!setLock(m_fd, F_WRLCK))
        return false;
    struct stat st = {};
    if (::fstat(m_fd, &st) != 0) {
        unlock();
        return false;
    }
    if (st.st_size < kHeaderSize) {
        // New, or cut short before its header was whole: nothing was reserved in it yet.
        char header[kHeaderSize] = {};
        std::memcpy(header, kMagic, sizeof kMagic);
        if (::ftruncate(m_fd, 0) != 0 || !writeFully(m_fd, header, kHeaderSize, 0)) {
            unlock();
            return false;
        }
        m_slots.clear();
        m_records = 0;
        return true;
    }
    if (m_records == 0 && m_slots.isEmpty()) {
        char header[kHeaderSize];
        if (!readFully(m_fd, header, kHeaderSize, 0) || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
            // Not a file of ours under that name: left as it is.
            unlock();
            ::close(m_fd);
            m_fd = -1;
            m_memoryOnly = true;
            return true;
        }
    }
    return true;
}

void SequenceFile::unlock()
{
    if (m_fd >= 0 && !m_memoryOnly)
        setLock(m_fd, F_UNLCK);
}

bool SequenceFile::scan()
{
    m_slots.clear();
    m_records = 0;
    struct stat st = {};
    if (::fstat(m_fd, &st) != 0)
        return false;
    const qint64 records = (qint64(st.st_size) - kHeaderSize) / kRecordSize;
    if (records <= 0)
        return true;
    QByteArray data(records * kRecordSize, Qt::Uninitialized);
    if (!readFully(m_fd, data.data(), data.size(), kHeaderSize))
        return false;
    for (qint64 i = 0; i < records; ++i) {
        const SequenceRecord r = decode(data.constData() + i * kRecordSize);
        if (r.id != 0)
            m_slots.insert(r.id, i);
    }
    m_records = records;
    return true;
}

std::optional<SequenceRecord> SequenceFile::read(qint64 id)
{
    if (m_memoryOnly) {
        const auto it = m_memory.constFind(id);
        return it == m_memory.constEnd() ? std::nullopt : std::optional<SequenceRecord>(*it);
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        const qint64 slot = m_slots.value(id, -1);
        if (slot >= 0) {
            char data[kRecordSize];
            if (readFully(m_fd, data, kRecordSize, kHeaderSize + slot * kRecordSize)) {
                const SequenceRecord r = decode(data);
                if (r.id == id)
                    return r;
            }
        }
        // Made by another process since this one last looked, or never made.
        if (attempt == 0 && !scan())
            return std::nullopt;
    }
    return std::nullopt;
}

bool SequenceFile::write(const SequenceRecord &record)
{
    if (m_memoryOnly) {
        m_memory.insert(record.id, record);
        return true;
    }
    qint64 slot = m_slots.value(record.id, -1);
    if (slot < 0) {
        // Another process may have added it since the last scan.
        if (!scan())
            return false;
        slot = m_slots.value(record.id, -1);
        if (slot < 0)
            slot = m_records;
    }
    char data[kRecordSize];
    encode(record, data);
    if (!writeFully(m_fd, data, kRecordSize, kHeaderSize + slot * kRecordSize))
        return false;
    m_slots.insert(record.id, slot);
    m_records = std::max(m_records, slot + 1);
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
