#pragma once

// The sequences of one database file in this process, kept by its Database. A value is handed out only from a
// range this process has reserved in the reservation file beside the database (SequenceFile.h), CACHE values
// at a time, or one at a time through the file for NOCACHE and ORDER sequences. Database's sequence calls
// come here; CREATE and ALTER call restart().

#include "engine/catalog/SequenceFile.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace engine {

class SequenceReservations
{
public:
    explicit SequenceReservations(const QString &databasePath);

    struct Result
    {
        int error = 0; // 8004 past MAXVALUE (MINVALUE), 2289 gone, 27072 the reservation file failed
        QString value; // decimal text
        bool belowMinValue = false; // 8004 of a descending sequence
    };
    // Reads the sequence's definition through `db` on first use and whenever schemaVersion
    // has changed since; a range reserved before the sequence was altered or made anew (by
    // any process) is then dropped.
    Result nextValue(sqlite3 *db, qint64 sequenceId, quint64 schemaVersion);
    // The next value of the sequence as read at schemaVersion, without the catalog: from the
    // range this process holds, or through the reservation file (the next range, or the value of
    // a NOCACHE or ORDER sequence) while the sequence's record there still carries the tag this
    // process last drew under (CREATE, ALTER and DROP in any process renew it). Nothing when there is no such
    // value (a bound or an error is met), and the caller takes nextValue's way.
    std::optional<__int128> knownValue(qint64 sequenceId, quint64 schemaVersion);
    void forget(qint64 sequenceId);
    // CREATE and ALTER (inside their transaction): with every process's reservations held
    // still, `change` gets the value the sequence would hand out next (the first of this
    // process's own range when no other process has reserved after it, else the first no
    // process has reserved), makes its catalog changes and returns the value the sequence goes
    // on from. The ranges other processes hold are dropped at their next use. Returns false
    // when the reservation file failed; `change` may throw.
    bool restart(sqlite3 *db, qint64 sequenceId, const std::function<__int128(__int128)> &change);
    // Copies the reservations' marks into the catalog (LAST_NUMBER), never behind a further
    // mark; the caller's connection must not be inside a transaction it wants to keep separate.
    void flush(sqlite3 *db);
    bool hasDirty() const;
    // The last session of this process on the file is leaving: what it reserved and did not
    // hand out goes back when no other process has reserved after it, so that the sequence
    // goes on without a gap, as after a clean shutdown. The catalog's copy of the marks is
    // written through `db` if that can be done without waiting. A later use starts afresh.
    void giveBack(sqlite3 *db);
    // Whether the last ORA-27072 this thread was given by a reservation came of the reservation
    // file (it says nothing of the database file or its log); cleared by asking.
    static bool takeFileRefusal();

private:
    struct State
    {
        qint64 increment = 1;
        __int128 minValue = 1;
        __int128 maxValue = 0;
        qint64 cache = 20;
        bool cycle = false;
        bool order = false;
        __int128 catalogMark = 1;   // LAST_NUMBER as read
        quint64 checkedVersion = 0; // the schema version the definition was read at
        quint64 tag = 0;            // of the record the values came from; 0: none yet
        __int128 next = 0;          // this process's range: the next value ...
        __int128 end = 0;           // ... and the first one past it
        bool dirty = false;         // a mark the catalog has not got yet
        // The mark this process last wrote for the sequence: what the catalog is given when the
        // file can no longer be read, so that it still covers every value this process handed out.
        __int128 written = 0;
        bool wrote = false;
        // false once the record was found renewed by another process since the definition
        // was read: its change may not show in the catalog yet, which each value then reads
        bool settled = true;
        bool ascending() const { return increment > 0; }
        bool shared() const { return order || cache <= 1; } // every value through the file
        bool beyond(__int128 a, __int128 b) const { return ascending() ? a > b : a < b; }
        bool past(__int128 v) const { return ascending() ? v > maxValue : v < minValue; }
        bool inRange(__int128 v) const { return tag && !past(v) && (ascending() ? v < end : v > end); }
        __int128 span() const { return __int128(std::max<qint64>(cache, 1)) * increment; }
    };
    struct Drawn
    {
        int error = 0; // as Result's; -1 not drawn: the sequence is not as s knew it
        __int128 value = 0;
        bool belowMinValue = false;
    };
    // A value through the reservation file (the next range of a cached sequence); onlyKnown
    // draws nothing unless the record carries s's tag and the value lies within the bounds.
    Drawn draw(qint64 sequenceId, State &s, bool onlyKnown);
    static bool load(sqlite3 *db, qint64 sequenceId, State &s);
    static void writeCatalogMark(sqlite3 *db, qint64 sequenceId, __int128 mark, bool onlyForward);

    mutable QMutex m_mutex;
    QHash<qint64, State> m_states;
    SequenceFile m_file;
};

} // namespace engine
