// How PL/SQL collections hold their elements, and the session's bound on what they may hold.

#include "engine/plsql/PlsqlRuntime.h"

#include <limits>
#include <utility>

namespace engine::plsql {

namespace {

thread_local std::shared_ptr<CollectionMemory> t_current;

// What each form of element costs, as counted against the bound: a word of the dense run, a
// value held apart (with the allocator's own header), and a node of the ordered map.
constexpr qint64 kWordBytes = qint64(sizeof(quintptr));
constexpr qint64 kHeldBytes = qint64(sizeof(Value)) + 16;
constexpr qint64 kNodeBytes = qint64(sizeof(Value)) + 64;

// Past the dense run, a key this far beyond its end (or before its start) still extends the run
// with empty places; one farther off turns the elements into a map.
qint64 slackOf(qint64 words)
{
    return words + 16;
}

} // namespace

namespace {

[[noreturn]] void outOfMemory(qint64 bytes, Language language)
{
    PlsqlError e;
    e.code = 4030;
    e.message = oraMessage(
        4030, language,
        {QString::number(bytes), QStringLiteral("koh-kghu call "), QStringLiteral("pmucalm coll")});
    throw e;
}

} // namespace

void CollectionMemory::charge(qint64 bytes)
{
    if (bytes <= 0)
        return;
    const qint64 was = m_used.fetch_add(bytes, std::memory_order_relaxed);
    if (limit > 0 && was + bytes > limit) {
        m_used.fetch_sub(bytes, std::memory_order_relaxed);
        outOfMemory(bytes, language);
    }
}

void CollectionMemory::makeRoom(qint64 bytes) const
{
    if (limit > 0 && bytes > 0 && used() + bytes > limit)
        outOfMemory(bytes, language);
}

std::shared_ptr<CollectionMemory> CollectionMemory::current()
{
    return t_current;
}

CollectionMemory::Scope::Scope(std::shared_ptr<CollectionMemory> memory)
    : m_previous(std::exchange(t_current, std::move(memory)))
{
}

CollectionMemory::Scope::~Scope()
{
    t_current = std::move(m_previous);
}

Elements::Elements() : m_memory(CollectionMemory::current()) {}

Elements::Elements(const Elements &other)
{
    copyFrom(other);
}

Elements::Elements(Elements &&other) noexcept
    : m_memory(other.m_memory), m_bytes(std::exchange(other.m_bytes, 0)),
      m_count(std::exchange(other.m_count, 0)), m_sparse(std::exchange(other.m_sparse, false)),
      m_base(std::exchange(other.m_base, 0)), m_words(std::move(other.m_words)), m_map(std::move(other.m_map))
{
    other.m_words.clear();
    other.m_map.clear();
}

Elements &Elements::operator=(const Elements &other)
{
    if (this != &other) {
        Elements copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Elements &Elements::operator=(Elements &&other) noexcept
{
    if (this != &other) {
        drop();
        m_memory = other.m_memory;
        m_bytes = std::exchange(other.m_bytes, 0);
        m_count = std::exchange(other.m_count, 0);
        m_sparse = std::exchange(other.m_sparse, false);
        m_base = std::exchange(other.m_base, 0);
        m_words = std::move(other.m_words);
        m_map = std::move(other.m_map);
        other.m_words.clear();
        other.m_map.clear();
    }
    return *this;
}

Elements::~Elements()
{
    drop();
}

void Elements::copyFrom(const Elements &other)
{
    m_memory = CollectionMemory::current();
    if (!m_memory)
        m_memory = other.m_memory;
    charge(other.m_bytes);
    m_count = other.m_count;
    m_sparse = other.m_sparse;
    m_base = other.m_base;
    m_map = other.m_map;
    m_words = other.m_words;
    for (Word &w : m_words)
        if (const Value *v = held(w))
            w = reinterpret_cast<Word>(new Value(*v));
}

void Elements::drop()
{
    for (const Word w : m_words)
        delete held(w);
    m_words.clear();
    m_words.shrink_to_fit();
    m_map.clear();
    m_count = 0;
    m_sparse = false;
    m_base = 0;
    uncharge(m_bytes);
}

void Elements::clear()
{
    drop();
}

const Value &Elements::nullValue()
{
    static const Value null;
    return null;
}

void Elements::charge(qint64 bytes)
{
    if (m_memory)
        m_memory->charge(bytes);
    m_bytes += bytes;
}

void Elements::uncharge(qint64 bytes)
{
    m_bytes -= bytes;
    if (m_memory)
        m_memory->release(bytes);
}

Elements::Word *Elements::wordAt(qint64 key)
{
    if (m_sparse || m_words.empty() || key < m_base || key - m_base >= qint64(m_words.size()))
        return nullptr;
    return &m_words[size_t(key - m_base)];
}

const Elements::Word *Elements::wordAt(qint64 key) const
{
    return const_cast<Elements *>(this)->wordAt(key);
}

bool Elements::makePlace(qint64 key)
{
    const qint64 n = qint64(m_words.size());
    if (n == 0) {
        charge(kWordBytes);
        m_base = key;
        m_words.push_back(kEmpty);
        return true;
    }
    if (key >= m_base && key - m_base < n)
        return true;
    if (key > m_base) {
        const qint64 add = key - m_base - n + 1;
        if (add - 1 > slackOf(n))
            return false;
        charge(add * kWordBytes);
        m_words.insert(m_words.end(), size_t(add), kEmpty);
        return true;
    }
    const qint64 add = m_base - key;
    if (add - 1 > slackOf(n))
        return false;
    charge(add * kWordBytes);
    m_words.insert(m_words.begin(), size_t(add), kEmpty);
    m_base = key;
    return true;
}

void Elements::trimEnds()
{
    qint64 dropped = 0;
    while (!m_words.empty() && m_words.back() == kEmpty) {
        m_words.pop_back();
        ++dropped;
    }
    while (!m_words.empty() && m_words.front() == kEmpty) {
        m_words.pop_front();
        ++m_base;
        ++dropped;
    }
    if (m_words.empty())
        m_base = 0;
    uncharge(dropped * kWordBytes);
}

void Elements::toMap()
{
    qint64 heldCount = 0;
    for (const Word w : m_words)
        heldCount += held(w) ? 1 : 0;
    charge(m_count * kNodeBytes);
    std::map<qint64, Value> map;
    qint64 k = m_base;
    for (Word &w : m_words) {
        if (Value *v = held(w)) {
            map.emplace_hint(map.end(), k, std::move(*v));
            delete v;
        } else if (w == kNull) {
            map.emplace_hint(map.end(), k, Value());
        }
        w = kEmpty;
        ++k;
    }
    uncharge(qint64(m_words.size()) * kWordBytes + heldCount * kHeldBytes);
    m_words.clear();
    m_words.shrink_to_fit();
    m_base = 0;
    m_map = std::move(map);
    m_sparse = true;
}

bool Elements::contains(qint64 key) const
{
    if (m_sparse)
        return m_map.count(key) > 0;
    const Word *w = wordAt(key);
    return w && *w != kEmpty;
}

const Value *Elements::find(qint64 key) const
{
    if (m_sparse) {
        const auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }
    const Word *w = wordAt(key);
    if (!w || *w == kEmpty)
        return nullptr;
    return *w == kNull ? &nullValue() : held(*w);
}

Value *Elements::findToChange(qint64 key)
{
    if (m_sparse) {
        const auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }
    Word *w = wordAt(key);
    if (!w || *w == kEmpty)
        return nullptr;
    if (*w == kNull) {
        charge(kHeldBytes);
        *w = reinterpret_cast<Word>(new Value);
    }
    return held(*w);
}

Value &Elements::operator[](qint64 key)
{
    if (Value *v = findToChange(key))
        return *v;
    if (!m_sparse && !wordAt(key) && !makePlace(key))
        toMap();
    if (m_sparse) {
        charge(kNodeBytes);
        ++m_count;
        return m_map.emplace(key, Value()).first->second;
    }
    Word &w = *wordAt(key);
    try {
        charge(kHeldBytes);
    } catch (...) {
        trimEnds();
        throw;
    }
    w = reinterpret_cast<Word>(new Value);
    ++m_count;
    return *held(w);
}

void Elements::textChanging(const Value &from, const Value &to)
{
    const qint64 delta = textBytes(to) - textBytes(from);
    if (delta > 0)
        charge(delta);
    else
        uncharge(-delta);
}

void Elements::set(qint64 key, Value value)
{
    const bool null = value.kind == VKind::Null;
    if (!m_sparse) {
        if (Word *w = wordAt(key); w && *w != kEmpty) {
            if (Value *v = held(*w); v && !null) {
                textChanging(*v, value);
                *v = std::move(value);
            } else if (v) {
                const qint64 text = textBytes(*v);
                delete v;
                *w = kNull;
                uncharge(kHeldBytes + text);
            } else if (!null) {
                charge(kHeldBytes + textBytes(value));
                *w = reinterpret_cast<Word>(new Value(std::move(value)));
            }
            return;
        }
        if (null) {
            if (!wordAt(key) && !makePlace(key)) {
                toMap();
            } else {
                m_words[size_t(key - m_base)] = kNull;
                ++m_count;
                return;
            }
        }
    }
    const qint64 text = textBytes(value);
    charge(text);
    Value *slot = nullptr;
    try {
        slot = &(*this)[key];
    } catch (...) {
        uncharge(text);
        throw;
    }
    uncharge(textBytes(*slot));
    *slot = std::move(value);
}

void Elements::addNulls(qint64 key, qint64 count)
{
    if (count <= 0)
        return;
    if (m_sparse) {
        charge(count * kNodeBytes);
        for (qint64 k = key; k < key + count; ++k) {
            const size_t had = m_map.size();
            m_map.emplace_hint(m_map.end(), k, Value());
            if (m_map.size() > had)
                ++m_count;
            else
                uncharge(kNodeBytes);
        }
        return;
    }
    if (m_words.empty())
        m_base = key;
    const qint64 end = m_base + qint64(m_words.size());
    if (key < end || key - end > slackOf(qint64(m_words.size()))) {
        // not past the run's end: one by one (the run decides whether it stays one)
        for (qint64 k = key; k < key + count; ++k)
            if (!contains(k))
                set(k, Value());
        return;
    }
    const qint64 gap = key - end;
    charge((gap + count) * kWordBytes);
    m_words.insert(m_words.end(), size_t(gap), kEmpty);
    m_words.insert(m_words.end(), size_t(count), kNull);
    m_count += count;
}

std::optional<qint64> Elements::first() const
{
    if (m_sparse)
        return m_map.empty() ? std::nullopt : std::optional<qint64>(m_map.begin()->first);
    return m_words.empty() ? std::nullopt : std::optional<qint64>(m_base);
}

std::optional<qint64> Elements::last() const
{
    if (m_sparse)
        return m_map.empty() ? std::nullopt : std::optional<qint64>(m_map.rbegin()->first);
    return m_words.empty() ? std::nullopt : std::optional<qint64>(m_base + qint64(m_words.size()) - 1);
}

std::optional<qint64> Elements::after(qint64 key) const
{
    if (m_sparse) {
        const auto it = m_map.upper_bound(key);
        return it == m_map.end() ? std::nullopt : std::optional<qint64>(it->first);
    }
    const std::optional<qint64> end = last();
    if (!end || key >= *end)
        return std::nullopt;
    for (qint64 k = std::max(key + 1, m_base); k <= *end; ++k)
        if (m_words[size_t(k - m_base)] != kEmpty)
            return k;
    return std::nullopt;
}

std::optional<qint64> Elements::before(qint64 key) const
{
    if (m_sparse) {
        auto it = m_map.lower_bound(key);
        if (it == m_map.begin())
            return std::nullopt;
        return std::prev(it)->first;
    }
    if (m_words.empty() || key <= m_base)
        return std::nullopt;
    for (qint64 k = std::min(key - 1, *last()); k >= m_base; --k)
        if (m_words[size_t(k - m_base)] != kEmpty)
            return k;
    return std::nullopt;
}

void Elements::erase(qint64 from, qint64 to)
{
    if (from > to)
        return;
    if (m_sparse) {
        const auto a = m_map.lower_bound(from), b = m_map.upper_bound(to);
        qint64 n = 0, text = 0;
        for (auto it = a; it != b; ++it, ++n)
            text += textBytes(it->second);
        m_map.erase(a, b);
        m_count -= n;
        uncharge(n * kNodeBytes + text);
        if (m_map.empty())
            m_sparse = false;
        return;
    }
    if (m_words.empty())
        return;
    const qint64 lo = std::max(from, m_base), hi = std::min(to, *last());
    qint64 heldCount = 0, text = 0;
    for (qint64 k = lo; k <= hi; ++k) {
        Word &w = m_words[size_t(k - m_base)];
        if (w == kEmpty)
            continue;
        if (Value *v = held(w)) {
            text += textBytes(*v);
            delete v;
            ++heldCount;
        }
        w = kEmpty;
        --m_count;
    }
    uncharge(heldCount * kHeldBytes + text);
    trimEnds();
}

NamedElements::NamedElements() : m_memory(CollectionMemory::current()) {}

NamedElements::NamedElements(const NamedElements &other)
    : m_memory(CollectionMemory::current() ? CollectionMemory::current() : other.m_memory)
{
    charge(other.m_bytes);
    m_map = other.m_map;
}

NamedElements::NamedElements(NamedElements &&other) noexcept
    : m_memory(other.m_memory), m_bytes(std::exchange(other.m_bytes, 0)), m_map(std::move(other.m_map))
{
    other.m_map.clear();
}

NamedElements &NamedElements::operator=(const NamedElements &other)
{
    if (this != &other) {
        NamedElements copy(other);
        *this = std::move(copy);
    }
    return *this;
}

NamedElements &NamedElements::operator=(NamedElements &&other) noexcept
{
    if (this != &other) {
        drop();
        m_memory = other.m_memory;
        m_bytes = std::exchange(other.m_bytes, 0);
        m_map = std::move(other.m_map);
        other.m_map.clear();
    }
    return *this;
}

NamedElements::~NamedElements()
{
    drop();
}

void NamedElements::charge(qint64 bytes)
{
    if (m_memory)
        m_memory->charge(bytes);
    m_bytes += bytes;
}

void NamedElements::uncharge(qint64 bytes)
{
    m_bytes -= bytes;
    if (m_memory)
        m_memory->release(bytes);
}

void NamedElements::drop()
{
    m_map.clear();
    uncharge(m_bytes);
}

void NamedElements::clear()
{
    drop();
}

Value *NamedElements::findToChange(const QString &key)
{
    const auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : &it->second;
}

Value &NamedElements::operator[](const QString &key)
{
    const auto it = m_map.lower_bound(key);
    if (it != m_map.end() && it->first == key)
        return it->second;
    charge(kNodeBytes + qint64(key.size()) * 2);
    return m_map.emplace_hint(it, key, Value())->second;
}

void NamedElements::erase(const_iterator from, const_iterator to)
{
    qint64 bytes = 0;
    for (auto it = from; it != to; ++it)
        bytes += kNodeBytes + qint64(it->first.size()) * 2 + Elements::textBytes(it->second);
    m_map.erase(from, to);
    uncharge(bytes);
}

void NamedElements::textChanging(const Value &from, const Value &to)
{
    const qint64 delta = Elements::textBytes(to) - Elements::textBytes(from);
    if (delta > 0)
        charge(delta);
    else
        uncharge(-delta);
}

} // namespace engine::plsql
