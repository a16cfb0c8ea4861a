#pragma once

// Fetched rows kept compactly: each row is one run of bytes in large blocks, every value a
// type tag and its payload (integers as variable-length numbers, dates as milliseconds, text
// as Latin-1 bytes when it fits, else UTF-16). Not thread-safe: the owner locks.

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

    // Encodes one value into a row being built.
    static void encode(QByteArray &row, const QVariant &value);
    void append(const QByteArray &row) { append(row.constData(), int(row.size())); }
    void append(const char *row, int size);

    qint64 size() const { return qint64(m_rows.size()); }
    QVariant value(qint64 row, int column) const;
    bool isNull(qint64 row, int column) const;
    void clear();
    // Bytes held (blocks and the row index).
    qint64 memoryUsed() const;

private:
    const char *find(qint64 row, int column) const;

    static constexpr int kBlockSize = 1 << 20;
    struct Block
    {
        std::unique_ptr<char[]> data;
        int capacity = 0;
        int used = 0;
    };
    std::vector<Block> m_blocks;
    std::vector<quint64> m_rows; // block index << 32 | offset
};
