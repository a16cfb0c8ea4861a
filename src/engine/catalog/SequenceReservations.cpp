#include "engine/catalog/SequenceReservations.h"

#include "engine/catalog/Catalog.h"

#include <limits>

namespace engine {

SequenceReservations::SequenceReservations(const QString &databasePath)
    : m_file(databasePath + QStringLiteral("-seq"))
{
}

namespace {

thread_local bool t_fileRefused = false;

// The reservation file failed or is not trusted: told to the caller's thread, then answered.
template <typename T>
T refused(T answer)
{
    t_fileRefused = true;
    return answer;
}

constexpr __int128 kLowest = std::numeric_limits<qint64>::min() + 1;
constexpr __int128 kHighest = std::numeric_limits<qint64>::max();

// A bound as the catalog writes it; beyond 64 bits it is the furthest value this engine counts to.
__int128 boundFromText(const QString &text, __int128 fallback)
{
    const auto v = wideFromText(text);
    if (!v)
        return fallback;
    return std::clamp(*v, kLowest, kHighest);
}

} // namespace

bool SequenceReservations::load(sqlite3 *db, qint64 sequenceId, State &s)
{
    SqlQuery q(
        db, QStringLiteral("SELECT min_value, max_value, increment_by, cycle_flag, order_flag, cache_size, "
                           "last_number FROM \"q$sequences\" WHERE obj_id = ?1"));
    q.bind(1, sequenceId);
    if (!q.next())
        return false;
    s.minValue = boundFromText(q.text(0), kLowest);
    s.maxValue = boundFromText(q.text(1), kHighest);
    s.increment = q.integer(2);
    if (s.increment == 0)
        s.increment = 1;
    s.cycle = q.text(3) == QLatin1String("Y");
    s.order = q.text(4) == QLatin1String("Y");
    s.cache = q.integer(5);
    s.catalogMark = wideFromText(q.text(6)).value_or(s.ascending() ? s.minValue : s.maxValue);
    return true;
}

SequenceReservations::Result SequenceReservations::nextValue(sqlite3 *db, qint64 sequenceId,
                                                             quint64 schemaVersion)
{
    QMutexLocker lock(&m_mutex);
    const quint64 version = schemaVersion;
    auto it = m_states.find(sequenceId);
    if (it == m_states.end() || it->checkedVersion != version) {
        // First use, or the schema changed since: the definition is read again, and a range
        // reserved before the sequence was altered or made anew (by any process) is dropped.
        State fresh = it == m_states.end() ? State() : *it;
        if (!load(db, sequenceId, fresh)) {
            m_states.remove(sequenceId);
            return {2289, {}};
        }
        fresh.checkedVersion = version;
        fresh.settled = true;
        if (fresh.tag) {
            SequenceFileLock file(m_file);
            if (!file.held())
                return refused(Result{27072, {}});
            const auto record = m_file.read(sequenceId);
            if (!record || record->tag != fresh.tag)
                fresh.tag = 0;
        }
        it = m_states.insert(sequenceId, fresh);
    }
    State &s = *it;
    if (!s.shared() && s.inRange(s.next)) {
        const __int128 value = s.next;
        s.next += s.increment;
        return {0, wideText(value)};
    }
    const Drawn d = draw(sequenceId, s, false);
    return {d.error, d.error ? QString() : wideText(d.value), d.belowMinValue};
}

SequenceReservations::Drawn SequenceReservations::draw(qint64 sequenceId, State &s, bool onlyKnown)
{
    const bool shared = s.shared();
    SequenceFileLock file(m_file);
    if (!file.held())
        return refused(Drawn{27072});
    SequenceRecord r;
    if (const auto record = m_file.read(sequenceId)) {
        r = *record;
        if (onlyKnown && r.tag != s.tag)
            return {-1};
        if (s.tag && r.tag != s.tag)
            s.settled = false;
        if (r.tag != s.tag && !s.cycle && s.beyond(s.catalogMark, r.mark)) {
            // Taken up by this process anew: the catalog's mark, written with the rows that
            // used the values below it, is never gone back behind (a reservation file lost
            // with the system, or one beside a copy of an older database file).
            r.mark = r.next = s.catalogMark;
        }
    } else if (m_file.untrusted()) {
        return refused(Drawn{27072});
    } else if (onlyKnown) {
        return {-1};
    } else {
        // No process has reserved anything since the file was made: the catalog says where.
        r.id = sequenceId;
        r.tag = SequenceFile::newTag();
        r.mark = r.next = s.catalogMark;
    }
    __int128 value = shared ? r.next : r.mark;
    if (onlyKnown && s.past(value))
        return {-1};
    s.tag = r.tag;
    if (s.past(value)) {
        if (!s.cycle)
            return {8004, 0, !s.ascending()};
        value = s.ascending() ? s.minValue : s.maxValue;
        r.mark = value; // the mark follows the wrap
    }
    const __int128 before = r.mark;
    if (shared) {
        r.next = value + s.increment;
        if (s.ascending() ? r.next > r.mark : r.next < r.mark)
            r.mark = value + s.span();
        s.next = s.end = 0; // nothing of it is held here
    } else {
        r.mark = r.next = value + s.span();
        s.next = value + s.increment;
        s.end = r.mark;
    }
    if (!m_file.write(r))
        return refused(Drawn{27072});
    s.written = r.mark;
    s.wrote = true;
    if (r.mark != before || !shared)
        s.dirty = true;
    return {0, value};
}

std::optional<__int128> SequenceReservations::knownValue(qint64 sequenceId, quint64 schemaVersion)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_states.find(sequenceId);
    if (it == m_states.end() || it->checkedVersion != schemaVersion)
        return std::nullopt;
    State &s = *it;
    if (!s.shared() && s.inRange(s.next)) {
        const __int128 value = s.next;
        s.next += s.increment;
        return value;
    }
    // The next range, or the next value of a NOCACHE or ORDER sequence, is reserved as
    // nextValue would, while no process has changed the sequence since this one drew from it.
    if (!s.tag || !s.settled)
        return std::nullopt;
    const Drawn d = draw(sequenceId, s, true);
    if (d.error)
        return std::nullopt;
    return d.value;
}

bool SequenceReservations::restart(sqlite3 *db, qint64 sequenceId,
                                   const std::function<__int128(__int128)> &change)
{
    QMutexLocker lock(&m_mutex);
    State current;
    if (!load(db, sequenceId, current))
        return false;
    SequenceFileLock file(m_file);
    if (!file.held())
        return refused(false);
    __int128 following = current.catalogMark;
    const auto record = m_file.read(sequenceId);
    if (m_file.untrusted())
        return refused(false);
    if (record) {
        const auto mine = m_states.constFind(sequenceId);
        if (current.shared()) {
            following = record->next;
            if (!current.cycle && current.beyond(current.catalogMark, record->mark))
                following = current.catalogMark;
        } else if (mine != m_states.constEnd() && mine->tag == record->tag && mine->end == record->mark &&
                   mine->inRange(mine->next)) {
            // This process reserved last: what it has not handed out is given back.
            following = mine->next;
        } else {
            following = record->mark;
            if (!current.cycle && current.beyond(current.catalogMark, following))
                following = current.catalogMark;
        }
    }
    const __int128 start = change(following);
    SequenceRecord r;
    r.id = sequenceId;
    r.tag = SequenceFile::newTag();
    r.mark = r.next = start;
    if (!m_file.write(r))
        return refused(false);
    m_states.remove(sequenceId);
    return true;
}

bool SequenceReservations::takeFileRefusal()
{
    return std::exchange(t_fileRefused, false);
}

void SequenceReservations::forget(qint64 sequenceId)
{
    QMutexLocker lock(&m_mutex);
    m_states.remove(sequenceId);
    // Dropped: another process drawing from it one value at a time is sent to look at the
    // catalog again by the record's new tag, as after an ALTER.
    SequenceFileLock file(m_file);
    if (!file.held())
        return;
    if (auto record = m_file.read(sequenceId)) {
        record->tag = SequenceFile::newTag();
        m_file.write(*record);
    }
}

bool SequenceReservations::hasDirty() const
{
    QMutexLocker lock(&m_mutex);
    for (const State &s : m_states)
        if (s.dirty)
            return true;
    return false;
}

void SequenceReservations::writeCatalogMark(sqlite3 *db, qint64 sequenceId, __int128 mark, bool onlyForward)
{
    SqlQuery q(db, QStringLiteral("SELECT last_number, increment_by FROM \"q$sequences\" WHERE obj_id = ?1"));
    q.bind(1, sequenceId);
    if (!q.next())
        return;
    const QString current = q.text(0);
    if (onlyForward) {
        // Another process may have written a further mark in the meantime.
        if (const auto was = wideFromText(current)) {
            if (q.integer(1) > 0 ? *was >= mark : *was <= mark)
                return;
        }
    }
    SqlQuery u(db, QStringLiteral("UPDATE \"q$sequences\" SET last_number = ?1 WHERE obj_id = ?2 AND "
                                  "last_number IS ?3"));
    u.bind(1, wideText(mark)).bind(2, sequenceId).bind(3, current);
    u.run();
}

void SequenceReservations::flush(sqlite3 *db)
{
    // The catalog is written outside the sequences' lock: a session waiting here for another
    // process's transaction keeps no session of this process from drawing values.
    struct Mark
    {
        qint64 id;
        __int128 mark;
        bool onlyForward;
    };
    QList<Mark> marks;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_states.begin(); it != m_states.end(); ++it) {
            if (!it->dirty)
                continue;
            std::optional<SequenceRecord> record;
            {
                SequenceFileLock file(m_file);
                if (file.held())
                    record = m_file.read(it.key());
            }
            // Only a mark of the sequence as this process knows it: one altered or made anew
            // since wrote its own. A file no longer trusted leaves the catalog what this process
            // reserved itself, never behind a further mark.
            if (record && record->tag == it->tag)
                marks.append({it.key(), record->mark, !it->cycle});
            else if (m_file.untrusted() && it->wrote)
                marks.append({it.key(), it->written, true});
            it->dirty = false;
        }
    }
    for (qsizetype i = 0; i < marks.size(); ++i) {
        try {
            writeCatalogMark(db, marks.at(i).id, marks.at(i).mark, marks.at(i).onlyForward);
        } catch (...) {
            // Written at the next chance.
            QMutexLocker lock(&m_mutex);
            for (qsizetype j = i; j < marks.size(); ++j)
                if (auto it = m_states.find(marks.at(j).id); it != m_states.end())
                    it->dirty = true;
            throw;
        }
    }
}

void SequenceReservations::giveBack(sqlite3 *db)
{
    struct Mark
    {
        qint64 id;
        __int128 mark;
        bool onlyForward;
    };
    QList<Mark> marks;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_states.begin(); it != m_states.end(); ++it) {
            SequenceFileLock file(m_file);
            if (!file.held()) {
                // Not given back: the catalog gets what this process reserved, never less.
                if (m_file.untrusted() && it->wrote)
                    marks.append({it.key(), it->written, true});
                continue;
            }
            auto record = m_file.read(it.key());
            if (!record && m_file.untrusted() && it->wrote)
                marks.append({it.key(), it->written, true});
            if (!record || record->tag != it->tag)
                continue;
            if (it->shared()) {
                if (record->mark == record->next)
                    continue;
                record->mark = record->next;
            } else {
                if (record->mark != it->end || !it->inRange(it->next))
                    continue;
                record->mark = record->next = it->next;
            }
            if (m_file.write(*record))
                marks.append({it.key(), record->mark, false});
        }
        m_states.clear();
    }
    for (const Mark &m : marks) {
        try {
            writeCatalogMark(db, m.id, m.mark, m.onlyForward);
        } catch (const OraException &) {
            // The catalog keeps the further mark: a gap, never a value twice.
        }
    }
}

} // namespace engine
