#include "oradb/RowStore.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstring>

namespace {

enum Tag : unsigned char
{
    Null = 0,
    Int = 1,
    Double = 2,
    Latin1 = 3,
    Utf16 = 4,
    DateTime = 5,
    Bytes = 6,
};

void putVarint(QByteArray &out, quint64 v)
{
    while (v >= 0x80) {
        out.append(char((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.append(char(v));
}

quint64 getVarint(const char *&p)
{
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
    return (quint64(v) << 1) ^ quint64(v >> 63);
}

qint64 unzigzag(quint64 v)
{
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
    case Latin1:
    case Bytes:
        p += getVarint(p);
        break;
    case Utf16:
        p += 2 * getVarint(p);
        break;
    }
}

} // namespace

void RowStore::encode(QByteArray &row, const QVariant &value)
{
    if (value.isNull()) {
        row.append(char(Null));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
        row.append(char(Int));
        putVarint(row, zigzag(value.toLongLong()));
        return;
    case QMetaType::Double: {
        row.append(char(Double));
        const double d = value.toDouble();
        row.append(reinterpret_cast<const char *>(&d), sizeof d);
        return;
    }
    case QMetaType::QDateTime: {
        // Wall-clock values: the engine hands them over in UTC, so milliseconds say it all.
        const QDateTime dt = value.toDateTime();
        row.append(char(DateTime));
        putVarint(row, zigzag(dt.toMSecsSinceEpoch()));
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        row.append(char(Bytes));
        putVarint(row, quint64(b.size()));
        row.append(b);
        return;
    }
    default:
        break;
    }
    const QString s = value.toString();
    const QChar *c = s.constData();
    const qsizetype n = s.size();
    bool latin1 = true;
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i].unicode() > 0xFF) {
            latin1 = false;
            break;
        }
    }
    if (latin1) {
        row.append(char(Latin1));
        putVarint(row, quint64(n));
        const qsizetype at = row.size();
        row.resize(at + n);
        char *out = row.data() + at;
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(c[i].unicode());
    } else {
        row.append(char(Utf16));
        putVarint(row, quint64(n));
        row.append(reinterpret_cast<const char *>(c), n * 2);
    }
}

void RowStore::append(const char *row, int n)
{
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < n) {
        Block b;
        b.capacity = std::max(n, kBlockSize);
        b.data = std::make_unique<char[]>(size_t(b.capacity));
        m_blocks.push_back(std::move(b));
    }
    Block &b = m_blocks.back();
    std::memcpy(b.data.get() + b.used, row, size_t(n));
    m_rows.push_back((quint64(m_blocks.size() - 1) << 32) | quint64(b.used));
    b.used += n;
}

const char *RowStore::find(qint64 row, int column) const
{
    if (row < 0 || row >= size() || column < 0)
        return nullptr;
    const quint64 at = m_rows[size_t(row)];
    const char *p = m_blocks[size_t(at >> 32)].data.get() + (at & 0xFFFFFFFFu);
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
        std::memcpy(&d, p, sizeof d);
        return d;
    }
    case DateTime:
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

bool RowStore::isNull(qint64 row, int column) const
{
    const char *p = find(row, column);
    return !p || *p == char(Null);
}

void RowStore::clear()
{
    m_blocks.clear();
    m_rows.clear();
    m_rows.shrink_to_fit();
}

qint64 RowStore::memoryUsed() const
{
    qint64 total = qint64(m_rows.capacity() * sizeof(quint64));
    for (const Block &b : m_blocks)
        total += b.capacity;
    return total;
}
