#pragma once

// The reservation file of a database's sequences ("<database file>-seq"). Every process that
// draws from a sequence first reserves the range of values it will hand out here, under a lock
// of the file's own, so that no two processes ever hold one value; the database's one-writer
// lock is never involved, so a reservation never waits for another process's transaction.
//
// A record per sequence holds its mark: every value any process has reserved lies below it
// (above it for a descending sequence). The catalog's LAST_NUMBER is a copy written at commit
// and when idle: a copy of the database file without this file goes on from there, beyond
// every value its committed rows hold. The file is made at the first reservation only. A file
// that cannot be trusted (new where one was in use, damaged, cut short, a copy) is made anew
// only while no other process draws from the database's sequences; lock() fails meanwhile.

#include <QHash>
#include <QString>

#include <optional>

namespace engine {

struct SequenceRecord
{
    qint64 id = 0;   // the sequence's object number
    quint64 tag = 0; // new at every CREATE and ALTER: a range reserved under another tag is stale
    __int128 mark = 0;
    __int128 next = 0; // ORDER sequences: the next value, handed out one at a time through the file
};

class SequenceFile
{
public:
    explicit SequenceFile(QString path);
    ~SequenceFile();
    SequenceFile(const SequenceFile &) = delete;
    SequenceFile &operator=(const SequenceFile &) = delete;

    const QString &path() const { return m_path; }

    // Takes the file's lock, waiting for another process's reservation; opens or makes the
    // file first. The lock is a process-shared mutex in the file's mapped header, so taking it
    // uncontended is no system call; a process that dies holding it leaves it to the next
    // taker, which finishes the record the dead one was writing. Without a file that can be
    // written (a read-only folder) the records live in this process's memory. The caller
    // serialises the threads of its own process. Returns false on an I/O failure.
    bool lock();
    void unlock();

    // Both only between lock() and unlock(). write() returns false on an I/O failure.
    std::optional<SequenceRecord> read(qint64 id);
    bool write(const SequenceRecord &record);
    // The file was found damaged or replaced while in use (read() then has no record): nothing
    // more is drawn through it, and lock() fails from then on.
    bool untrusted() const { return m_untrusted; }

    static quint64 newTag();

private:
    struct Header;
    bool open();
    bool openLocked(); // under the open-file lock that makes, converts and readies the file
    static bool whole(const Header *h, qint64 fileSize);
    bool headerSound() const; // the mapped header, within a guarded access
    bool wentBack(quint64 generation) const;
    Header *header() const;
    char *recordAt(qint64 slot) const;
    qint64 slotOf(qint64 id);
    void finishPending();
    void distrust(); // found damaged or replaced: untrusted, and said so to the other processes

    QString m_path;
    int m_fd = -1;
    int m_databaseFd = -1; // holds this process's presence lock (SequenceFile.cpp)
    quint64 m_device = 0;  // the file mapped
    quint64 m_inode = 0;
    quint64 m_generation = 0; // the header's as last seen or written
    bool m_untrusted = false;
    void *m_map = nullptr;
    bool m_memoryOnly = false;
    QHash<qint64, qint64> m_slots; // id -> record index, for the records scanned
    qint64 m_scanned = 0;          // records looked at so far
    QHash<qint64, SequenceRecord> m_memory;
};

// Decimal text of a sequence value or mark, which may pass the 64-bit range; and back.
QString wideText(__int128 value);
std::optional<__int128> wideFromText(const QString &text);

class SequenceFileLock
{
public:
    explicit SequenceFileLock(SequenceFile &file) : m_file(file), m_held(file.lock()) {}
    ~SequenceFileLock()
    {
        if (m_held)
            m_file.unlock();
    }
    SequenceFileLock(const SequenceFileLock &) = delete;
    SequenceFileLock &operator=(const SequenceFileLock &) = delete;
    bool held() const { return m_held; }

private:
    SequenceFile &m_file;
    bool m_held;
};

} // namespace engine
