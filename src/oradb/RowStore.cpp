/*
 * Keeps fetched records compactly in memory: every value is a tag byte followed by a packed
 * payload, and a row is its values end to end. encode() builds a row in a reusable buffer, and
 * append() copies it into a block and notes where it starts. Reading goes through find(), which
 * jumps to the row and steps over the values before the wanted column. There is no column index or
 * stored column count, so callers must ask only for columns that were encoded.
 */
#include "oradb/RowStore.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdlib>
#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// cells() casts the first seven tags straight to Cell::Kind and asserts that the numbers agree.
// Changing the payload of a tag means changing encode(), skip(), value() and cells() together.
enum Tag : unsigned char
{
    Null = 0,
    Int = 1,
    Double = 2,
    Latin1 = 3,
    Utf16 = 4,
    DateTime = 5,
    Bytes = 6,
    // Milliseconds and then the nanoseconds below them: a timestamp with digits finer than
    // a QDateTime holds.
    FineDateTime = 7,
};

char *putVarint(char *out, quint64 v)
{
    // Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes AC
    // 02. A 64-bit value takes at most 10 bytes, which the reserve() calls below count on.
    while (v >= 0x80) {
        *out++ = char((v & 0x7F) | 0x80);
        v >>= 7;
    }
    *out++ = char(v);
    return out;
}

quint64 getVarint(const char *&p)
{
    // Leaves p just past the number. Nothing bounds the loop, so p must stand at the start of
    // something putVarint() wrote.
    quint64 v = 0;
    int shift = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(*p++);
        v |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

quint64 zigzag(qint64 v)
{
    // Folds the sign into the lowest bit so that small negative numbers stay short too: 0, -1, 1,
    // -2 become 0, 1, 2, 3.
    return (quint64(v) << 1) ^ quint64(v >> 63);
}

qint64 unzigzag(quint64 v)
{
    // The low bit yields a mask of all ones or zero: 3 gives 1 ^ -1, which is -2.
    return qint64(v >> 1) ^ -qint64(v & 1);
}

// Moves past one value.
void skip(const char *&p)
{
    const auto tag = static_cast<unsigned char>(*p++);
    switch (tag) {
    case Null:
        break;
    case Int:
    case DateTime:
        getVarint(p);
        break;
    case Double:
        p += sizeof(double);
        break;
    case FineDateTime:
        getVarint(p);
        getVarint(p);
        break;
    case Latin1:
    case Bytes:
        // The right side is evaluated first, so the length is added to a pointer already past the
        // length bytes.
        p += getVarint(p);
        break;
    case Utf16:
        // The stored length counts UTF-16 units, two bytes each.
        p += 2 * getVarint(p);
        break;
    }
}

} // namespace

void RowStore::Buffer::grow(qsizetype needed)
{
    // At least doubles, so that repeated appends copy little: a full 4096 needing 5000 grows to
    // 8192, needing 10000 to 10000. Pointers into the old storage are dead afterwards.
    const qsizetype capacity = std::max<qsizetype>(needed, std::max<qsizetype>(4096, m_capacity * 2));
    auto data = std::make_unique_for_overwrite<char[]>(size_t(capacity));
    if (m_size)
        std::memcpy(data.get(), m_data.get(), size_t(m_size));
    m_data = std::move(data);
    m_capacity = capacity;
}

void RowStore::encode(Buffer &row, const QVariant &value, int subMillisecond)
{
    // An empty string is not null here; it is stored as text of length 0, which keeps '' apart
    // from NULL.
    if (value.isNull()) {
        char *p = row.reserve(1);
        *p++ = char(Null);
        row.setEnd(p);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long: {
        const qint64 v = value.typeId() == QMetaType::LongLong
                             ? *static_cast<const qlonglong *>(value.constData())
                             : value.toLongLong();
        // One tag byte and the longest varint. Narrower integers are widened, so value() returns a
        // qlonglong for them all.
        char *p = row.reserve(11);
        *p++ = char(Int);
        row.setEnd(putVarint(p, zigzag(v)));
        return;
    }
    case QMetaType::Double: {
        const double d = *static_cast<const double *>(value.constData());
        char *p = row.reserve(1 + sizeof d);
        *p++ = char(Double);
        std::memcpy(p, &d, sizeof d);
        row.setEnd(p + sizeof d);
        return;
    }
    case QMetaType::QDateTime: {
        // Wall-clock values: the engine hands them over in UTC, so milliseconds say it all.
        const auto &dt = *static_cast<const QDateTime *>(value.constData());
        // Digits outside 1 to 999999 are not stored; the value then takes the plain DateTime form.
        const bool fine = subMillisecond > 0 && subMillisecond < 1000000;
        // Needs at most 1 + 10 + 3 bytes, as a number below 1000000 fits in three varint bytes.
        char *p = row.reserve(15);
        *p++ = char(fine ? FineDateTime : DateTime);
        p = putVarint(p, zigzag(dt.toMSecsSinceEpoch()));
        if (fine)
            p = putVarint(p, quint64(subMillisecond));
        row.setEnd(p);
        return;
    }
    case QMetaType::QByteArray: {
        const auto &b = *static_cast<const QByteArray *>(value.constData());
        char *p = row.reserve(11 + b.size());
        *p++ = char(Bytes);
        p = putVarint(p, quint64(b.size()));
        std::memcpy(p, b.constData(), size_t(b.size()));
        row.setEnd(p + b.size());
        return;
    }
    default:
        break;
    }
    QString converted;
    const QString *s = nullptr;
    if (value.typeId() == QMetaType::QString) {
        s = static_cast<const QString *>(value.constData());
    } else {
        // Types without a tag of their own are kept as their text and come back as strings.
        converted = value.toString();
        s = &converted;
    }
    const auto *c = reinterpret_cast<const char16_t *>(s->utf16());
    const qsizetype n = s->size();
    // Sized for the UTF-16 form, so the second attempt below can overwrite the first in place
    // without reserving again.
    char *p = row.reserve(11 + 2 * n);
    char *const start = p;
    *p++ = char(Latin1);
    p = putVarint(p, quint64(n));
    // Latin-1 as long as it fits; else the whole text again as UTF-16.
    qsizetype i = 0;
    for (; i < n; ++i) {
        if (c[i] > 0xFF)
            break;
        p[i] = char(c[i]);
    }
    // Characters up to U+00FF take one byte each; a single one above that, even the last, sends
    // the whole text to the UTF-16 form.
    if (i == n) {
        row.setEnd(p + n);
        return;
    }
    p = start;
    *p++ = char(Utf16);
    p = putVarint(p, quint64(n));
    std::memcpy(p, c, size_t(n) * 2);
    row.setEnd(p + 2 * n);
}

void RowStore::Free::operator()(char *p) const
{
    // Blocks come from malloc or aligned_alloc, and both are released with free, not delete.
    std::free(p);
}

void RowStore::append(const char *row, int n)
{
    // A row never spans two blocks; when it does not fit, the rest of the last block stays unused.
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < n) {
        Block b;
        // Capacities double up to kLargeBlock, and a row larger than the next step gets a block of
        // its own size.
        const int next = m_blocks.empty() ? kFirstBlock : std::min(kLargeBlock, m_blocks.back().capacity * 2);
        b.capacity = std::max(n, next);
        if (b.capacity == kLargeBlock) {
            // Aligned to its own size so that the kernel can back it with huge pages; the madvise
            // is a hint whose failure changes nothing.
            b.data.reset(static_cast<char *>(std::aligned_alloc(kLargeBlock, kLargeBlock)));
#ifdef __linux__
            if (b.data)
                madvise(b.data.get(), kLargeBlock, MADV_HUGEPAGE);
#endif
        } else {
            b.data.reset(static_cast<char *>(std::malloc(size_t(b.capacity))));
        }
        // Checked before the block joins the list, so a failed allocation leaves the store as it
        // was.
        if (!b.data)
            throw std::bad_alloc();
        m_blocks.push_back(std::move(b));
    }
    Block &b = m_blocks.back();
    std::memcpy(b.data.get() + b.used, row, size_t(n));
    // Block index in the high 32 bits, offset in the low 32: block 2, offset 100 is 0x200000064.
    m_rows.push_back((quint64(m_blocks.size() - 1) << 32) | quint64(b.used));
    b.used += n;
}

const char *RowStore::find(qint64 row, int column) const
{
    if (row < 0 || row >= size() || column < 0)
        return nullptr;
    const quint64 at = m_rows[size_t(row)];
    const char *p = m_blocks[size_t(at >> 32)].data.get() + (at & 0xFFFFFFFFu);
    // The cost grows with the column number; cells() reads a whole row in one pass instead.
    for (int i = 0; i < column; ++i)
        skip(p);
    return p;
}

QVariant RowStore::value(qint64 row, int column) const
{
    const char *p = find(row, column);
    if (!p)
        return {};
    const auto tag = static_cast<unsigned char>(*p++);
    switch (tag) {
    case Int:
        return qlonglong(unzigzag(getVarint(p)));
    case Double: {
        double d;
        // Payloads lie at arbitrary addresses, so the double is copied out rather than read
        // through a cast pointer.
        std::memcpy(&d, p, sizeof d);
        return d;
    }
    case DateTime:
    case FineDateTime:
        // Yields whole milliseconds for both forms; subMillisecond() gives the finer digits.
        return QDateTime::fromMSecsSinceEpoch(unzigzag(getVarint(p)), QTimeZone::utc());
    case Latin1: {
        const auto n = qsizetype(getVarint(p));
        return QString::fromLatin1(p, n);
    }
    case Utf16: {
        const auto n = qsizetype(getVarint(p));
        QString s(n, Qt::Uninitialized);
        std::memcpy(s.data(), p, size_t(n) * 2);
        return s;
    }
    case Bytes: {
        const auto n = qsizetype(getVarint(p));
        return QByteArray(p, n);
    }
    default:
        return {};
    }
}

bool RowStore::cells(qint64 row, Cell *out, int count) const
{
    static_assert(int(Cell::Null) == Null && int(Cell::Int) == Int && int(Cell::Double) == Double &&
                  int(Cell::Latin1) == Latin1 && int(Cell::Utf16) == Utf16 &&
                  int(Cell::DateTime) == DateTime && int(Cell::Bytes) == Bytes);
    const char *p = find(row, 0);
    if (!p)
        return false;
    for (int i = 0; i < count; ++i) {
        Cell &c = out[i];
        const auto tag = static_cast<unsigned char>(*p++);
        // Only the fields this kind uses are filled in; the others, apart from subMillisecond, are
        // not reset.
        c.kind = Cell::Kind(tag);
        c.subMillisecond = 0;
        switch (tag) {
        case Int:
        case DateTime:
            c.integer = unzigzag(getVarint(p));
            break;
        case FineDateTime:
            // The eighth tag has no Cell kind: it is shown as a DateTime with its extra digits
            // alongside.
            c.kind = Cell::DateTime;
            c.integer = unzigzag(getVarint(p));
            c.subMillisecond = int(getVarint(p));
            break;
        case Double:
            std::memcpy(&c.real, p, sizeof c.real);
            p += sizeof c.real;
            break;
        case Latin1:
        case Bytes:
            c.size = qsizetype(getVarint(p));
            // Points into the block without copying. Blocks do not move when rows are added, so
            // the pointer holds until clear() or the end of the store.
            c.data = p;
            p += c.size;
            break;
        case Utf16:
            c.size = qsizetype(getVarint(p));
            c.data = p;
            p += 2 * c.size;
            break;
        default:
            c.kind = Cell::Null;
            break;
        }
    }
    return true;
}

int RowStore::subMillisecond(qint64 row, int column) const
{
    const char *p = find(row, column);
    // Values of other kinds, and positions find() refuses, count as having no finer digits.
    if (!p || *p++ != char(FineDateTime))
        return 0;
    getVarint(p);
    return int(getVarint(p));
}

bool RowStore::isNull(qint64 row, int column) const
{
    const char *p = find(row, column);
    // A row outside the store reads as NULL, matching the empty QVariant from value().
    return !p || *p == char(Null);
}

void RowStore::clear()
{
    m_blocks.clear();
    m_rows.clear();
    // clear() alone would keep the capacity, which memoryUsed() counts.
    m_rows.shrink_to_fit();
}

qint64 RowStore::memoryUsed() const
{
    // Counts what is allocated, not what is filled, so it rises in steps as blocks are added.
    qint64 total = qint64(m_rows.capacity() * sizeof(quint64));
    for (const Block &b : m_blocks)
        total += b.capacity;
    return total;
}
