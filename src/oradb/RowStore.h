#pragma once

// Fetched rows kept compactly: each row is one run of bytes in large blocks, every value a
// type tag and its payload (integers as variable-length numbers, dates as milliseconds and a
// timestamp's finer digits beside them, text as Latin-1 bytes when it fits, else UTF-16).
// Not thread-safe: the owner locks.

#include <QByteArray>
#include <QVariant>

#include <memory>
#include <vector>

class RowStore
{
public:
    RowStore() = default;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    // Rows being built: a growing run of bytes written through raw pointers.
    class Buffer
    {
    public:
        // Room for n more bytes; returns where they go.
        char *reserve(qsizetype n)
        {
            if (m_size + n > m_capacity)
                grow(m_size + n);
            return m_data.get() + m_size;
        }
        void setEnd(const char *end) { m_size = end - m_data.get(); }
        const char *data() const { return m_data.get(); }
        qsizetype size() const { return m_size; }
        void clear() { m_size = 0; }

    private:
        void grow(qsizetype needed);
        std::unique_ptr<char[]> m_data;
        qsizetype m_size = 0;
        qsizetype m_capacity = 0;
    };

    // Encodes one value at the end of a row being built; subMillisecond keeps the
    // nanoseconds below a date-time's millisecond (0 to 999,999) that a QDateTime lacks.
    static void encode(Buffer &row, const QVariant &value, int subMillisecond = 0);
    void append(const char *row, int size);

    qint64 size() const { return qint64(m_rows.size()); }
    QVariant value(qint64 row, int column) const;
    // The nanoseconds a date-time value keeps below its millisecond; 0 for any other.
    int subMillisecond(qint64 row, int column) const;

    // A value as it lies in the store, for readers that make their own text of it
    // without a QVariant in between.
    struct Cell
    {
        enum Kind : unsigned char
        {
            Null,
            Int,
            Double,
            Latin1,
            Utf16,
            DateTime,
            Bytes
        };
        Kind kind = Null;
        qint64 integer = 0;         // Int; DateTime: milliseconds since the epoch in UTC
        int subMillisecond = 0;     // DateTime: nanoseconds below the millisecond
        double real = 0;            // Double
        const char *data = nullptr; // Latin1 and Bytes: the bytes; Utf16: the units, unaligned
        qsizetype size = 0;         // bytes, or UTF-16 units
    };
    // The first count values of a row in one pass over its bytes (false when the row
    // does not exist). The bytes the cells point to stay put until clear().
    bool cells(qint64 row, Cell *out, int count) const;
    bool isNull(qint64 row, int column) const;
    void clear();
    // Bytes held (blocks and the row index).
    qint64 memoryUsed() const;

private:
    const char *find(qint64 row, int column) const;

    // Blocks grow from 64 KiB to 2 MiB; the large ones are aligned for huge pages, which
    // saves most of the page faults of a big result's first touch.
    static constexpr int kFirstBlock = 1 << 16;
    static constexpr int kLargeBlock = 1 << 21;
    struct Free
    {
        void operator()(char *p) const;
    };
    struct Block
    {
        std::unique_ptr<char, Free> data;
        int capacity = 0;
        int used = 0;
    };
    std::vector<Block> m_blocks;
    std::vector<quint64> m_rows; // block index << 32 | offset
};
