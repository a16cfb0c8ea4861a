// Errors that the query forms translated into SQLite raise while their rows are produced: a
// loop in a hierarchy, a separator inside a value of SYS_CONNECT_BY_PATH, a cycle in a
// recursive WITH query, a row outside a view's WITH CHECK OPTION. Each function raises its
// error when called; the translation calls it only where the error holds. And ora_eval, which
// runs a piece of a nest of calls too deep for SQLite's parser.

#include "engine/OraError.h"
#include "engine/functions/Functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

template <int Code>
void raise(sqlite3_context *c, int, sqlite3_value **)
{
    const auto *context = static_cast<const FunctionContext *>(sqlite3_user_data(c));
    try {
        throwOra(Code, context ? context->language : Language::English, {});
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    }
}

void finalizeStatement(void *statement)
{
    sqlite3_finalize(static_cast<sqlite3_stmt *>(statement));
}

// ora_eval(text, value...): a piece of calls nested deeper than SQLite's parser takes (the
// translator cuts them, TranslateDeep.cpp): the one value of the query text, run with the
// values bound to ?1, ?2 ... Only a query: the text is the translator's, never the user's.
void fnEval(sqlite3_context *c, int argc, sqlite3_value **v)
{
    sqlite3 *db = sqlite3_context_db_handle(c);
    auto *statement = static_cast<sqlite3_stmt *>(sqlite3_get_auxdata(c, 0));
    const bool prepared = !statement;
    if (prepared) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v[0]));
        if (!text || std::strncmp(text, "SELECT ", 7) != 0)
            return sqlite3_result_error(c, "ora_eval runs a query", -1);
        if (const int rc = sqlite3_prepare_v2(db, text, -1, &statement, nullptr); rc != SQLITE_OK) {
            sqlite3_result_error(c, sqlite3_errmsg(db), -1);
            return sqlite3_result_error_code(c, rc);
        }
        if (!sqlite3_stmt_readonly(statement) || sqlite3_column_count(statement) != 1) {
            sqlite3_finalize(statement);
            return sqlite3_result_error(c, "ora_eval runs a query", -1);
        }
    }
    const int bound = std::min(argc - 1, sqlite3_bind_parameter_count(statement));
    for (int i = 1; i <= bound; ++i)
        sqlite3_bind_value(statement, i, v[i]);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        sqlite3_result_value(c, sqlite3_column_value(statement, 0));
    } else if (rc == SQLITE_DONE) {
        sqlite3_result_null(c);
    } else {
        sqlite3_result_error(c, sqlite3_errmsg(db), -1);
        if ((rc & 0xff) != SQLITE_ERROR)
            sqlite3_result_error_code(c, rc);
    }
    sqlite3_reset(statement);
    // kept for the next row while the text stays the same (SQLite may finalize it at once);
    // set once: setting it again would finalize the statement it holds
    if (prepared)
        sqlite3_set_auxdata(c, 0, statement, finalizeStatement);
}

// The rows a hierarchical query has made, as a tree: each row a node under its parent's. Every
// row asks whether its key (the values its parent's PRIOR operands are compared with, a recursive
// WITH's columns or its CYCLE columns) is that of its parent or of an ancestor, in whatever
// order SQLite makes the rows: depth first for CONNECT BY and SEARCH DEPTH FIRST, breadth first
// otherwise, where the rows of two branches alternate. Two structures answer it for a bounded
// cost per row, whatever that order and however deep the tree, without a row carrying the keys
// of its ancestors (a chain n rows deep would copy and search n²/2 keys):
//  - the walk of the tree: each node is an interval, its start and end entries in a list that
//    keeps increasing labels as entries are inserted (a child's pair goes just before its
//    parent's end), so a node is an ancestor of another when its interval holds the other's
//    start;
//  - the nodes by key: nodes of one key never lie on one path (the second would repeat the
//    first and is never made), so their intervals are disjoint and only the last to start
//    before a node can hold it.
// Only a key met before asks where nodes lie, so the walk is made when the first such key comes,
// from the parents the nodes made until then; a run whose keys all differ (a counter, an id)
// keeps a parent and a key per row and nothing more. A key of one integer, the most common,
// lies in its slot of the keys' table itself: a row costs a probe of a cache line that the row
// before has most likely read, and the run's memory is that table and the parents alone.
class WalkOrder
{
public:
    WalkOrder()
    {
        // the head, before every root
        entries.push_back({0, -1, -1});
    }
    // node n's interval: entries 2n + 1 and 2n + 2 (each node's pair is made at once)
    static qint64 startOf(qint64 node) { return 2 * node + 1; }
    static qint64 endOf(qint64 node) { return 2 * node + 2; }
    static constexpr qint64 kMaxNodes = (std::numeric_limits<qint32>::max() - 1) / 2;

    qint64 last() const { return tail; }
    quint64 label(qint64 entry) const { return entries[size_t(entry)].label; }
    qint64 before(qint64 entry) const { return entries[size_t(entry)].prev; }

    // A new entry after `at`, its index (the entries are numbered as they are made).
    qint64 insertAfter(qint64 at)
    {
        if (gapAfter(at) < 2)
            relabel(at);
        const qint64 entry = qint64(entries.size());
        if (entry >= kMaxEntries)
            throw std::bad_alloc();
        const qint64 following = entries[size_t(at)].next;
        entries.push_back({entries[size_t(at)].label + gapAfter(at) / 2, qint32(following), qint32(at)});
        if (following >= 0)
            entries[size_t(following)].prev = qint32(entry);
        else
            tail = entry;
        entries[size_t(at)].next = qint32(entry);
        return entry;
    }
    // Two new entries after `at`, the first's index: both or neither (the room for them is
    // taken first, as growing the list is the one step that can fail).
    qint64 insertPair(qint64 at)
    {
        if (entries.capacity() < entries.size() + 2)
            entries.reserve(std::max(entries.capacity() * 2, entries.size() + 2));
        const qint64 first = insertAfter(at);
        insertAfter(first);
        return first;
    }

    // The walk of a forest given by each node's parent (-1: a root), children and roots in the
    // order they were made, as nodes' pairs would have been inserted one by one; the labels
    // spread evenly.
    void build(const std::vector<qint32> &parents)
    {
        const size_t n = parents.size();
        // the children of node p at children[from[p]..from[p + 1]), the roots under n
        std::vector<qint32> from(n + 2, 0);
        for (const qint32 p : parents)
            ++from[(p < 0 ? n : size_t(p)) + 1];
        for (size_t i = 1; i < from.size(); ++i)
            from[i] += from[i - 1];
        std::vector<qint32> children(n);
        {
            std::vector<qint32> fill(from.begin(), from.end() - 1);
            for (size_t i = 0; i < n; ++i)
                children[size_t(fill[parents[i] < 0 ? n : size_t(parents[i])]++)] = qint32(i);
        }
        entries.assign(2 * n + 1, Entry{0, -1, -1});
        const quint64 step = kEnd / quint64(entries.size() + 1);
        qint64 last = 0;
        quint64 value = 0;
        const auto append = [&](qint64 entry) {
            entries[size_t(last)].next = qint32(entry);
            entries[size_t(entry)].prev = qint32(last);
            entries[size_t(entry)].label = value += step;
            last = entry;
        };
        // depth first without recursion: each open node beside the next of its children
        std::vector<std::pair<qint32, qint32>> open;
        open.emplace_back(qint32(n), from[n]);
        while (!open.empty()) {
            auto &[node, next] = open.back();
            if (next < from[size_t(node) + 1]) {
                const qint32 child = children[size_t(next++)];
                append(startOf(child));
                open.emplace_back(child, from[size_t(child)]);
            } else {
                if (size_t(node) < n)
                    append(endOf(node));
                open.pop_back();
            }
        }
        tail = last;
    }

private:
    static constexpr int kBits = 62;
    static constexpr quint64 kEnd = quint64(1) << kBits;

    quint64 gapAfter(qint64 at) const
    {
        const qint64 following = entries[size_t(at)].next;
        return (following >= 0 ? entries[size_t(following)].label : kEnd) - entries[size_t(at)].label;
    }

    // Spreads the entries around `at` evenly over the smallest aligned range of labels that
    // they fill thinly enough (fewer than (4/3)^bits in 2^bits labels): each insertion relabels
    // O(log n) entries on the average, and every pair of neighbours in the range ends at least
    // two labels apart, as does the range's last entry and the next one.
    void relabel(qint64 at)
    {
        qint64 left = at, right = at;
        quint64 count = 1;
        double room = 1;
        for (int bits = 1; bits <= kBits; ++bits) {
            room *= 4.0 / 3.0;
            const quint64 low = entries[size_t(at)].label & ~((quint64(1) << bits) - 1);
            const quint64 high = low + (quint64(1) << bits);
            for (qint64 p = entries[size_t(left)].prev; p >= 0 && entries[size_t(p)].label >= low;
                 p = entries[size_t(p)].prev) {
                left = p;
                ++count;
            }
            for (qint64 n = entries[size_t(right)].next; n >= 0 && entries[size_t(n)].label < high;
                 n = entries[size_t(n)].next) {
                right = n;
                ++count;
            }
            if (double(count + 1) < room || (bits == kBits && count < (kEnd >> 3))) {
                const quint64 step = (high - low) / (count + 1);
                quint64 value = low;
                for (qint64 e = left;; e = entries[size_t(e)].next) {
                    entries[size_t(e)].label = value;
                    value += step;
                    if (e == right)
                        break;
                }
                return;
            }
        }
        throw std::bad_alloc();
    }

    // an entry's label beside its links, which a relabelling walks together; the links as 32
    // bits: a run of a billion rows has run out of memory long before
    struct Entry
    {
        quint64 label;
        qint32 next, prev;
    };
    std::vector<Entry> entries;
    static constexpr qint64 kMaxEntries = std::numeric_limits<qint32>::max();
    qint64 tail = 0;
};

struct HierarchyRun
{
    // The walk is made when a key first repeats: until then each node's parent is all a run
    // keeps (a counter, an id: most runs never need more).
    WalkOrder walk;
    std::vector<qint32> parents;
    bool walked = false;
    static qint64 startOf(qint64 node) { return WalkOrder::startOf(node); }
    static qint64 endOf(qint64 node) { return WalkOrder::endOf(node); }
    qint64 nodes = 0;

    void ensureWalk()
    {
        if (walked)
            return;
        walk.build(parents);
        std::vector<qint32>().swap(parents);
        walked = true;
    }

    // The nodes of one key: the first, and the others beside it ordered by their starts (an
    // order relabelling keeps).
    struct ByStart
    {
        const WalkOrder *walk;
        bool operator()(qint64 a, qint64 b) const
        {
            return walk->label(startOf(a)) < walk->label(startOf(b));
        }
    };
    using Nodes = std::set<qint64, ByStart>;
    struct Members
    {
        quint32 first; // a node (fewer than 2^30 of them)
        quint32 more;  // 0, or the index + 1 of the key's set in `sets`
    };
    std::vector<std::unique_ptr<Nodes>> sets;

    // Keys of one INTEGER (an id, a counter: most keys) by themselves, beside their nodes, in
    // one table that a probe reads one cache line of. Its size alone grows with the rows: no
    // key is copied elsewhere, and growing it reads it in order.
    struct IntSlot
    {
        qint64 key;
        Members members; // members.first: the node + 1, 0 for a free slot
    };
    // a bucket of four slots, a cache line, which keys made one after another fill in turn
    struct alignas(64) IntLine
    {
        IntSlot cells[4];
    };
    std::vector<IntLine> ints;
    size_t intMask = 0; // of the lines
    size_t intKeys = 0;
    // Any other key (several values, a text, a fraction): its bytes in `keyBytes`, found
    // through a table of their hashes.
    struct Group
    {
        size_t keyAt;
        size_t keyLength;
        Members members;
    };
    std::vector<Group> groups;
    std::string keyBytes;
    // open addressing: a group's index + 1 (0: free) beside bits of its hash that the slot does
    // not tell, so that a probe reads the group only when they match
    struct Slot
    {
        quint32 group;
        quint32 tag;
    };
    // the slots by lines of a cache line each, which the keys' hashes fill eight at a time
    struct alignas(64) Line
    {
        Slot cells[8];
    };
    std::vector<Line> table;
    size_t mask = 0;
    Slot &slotAt(size_t i) { return table[i >> 3].cells[i & 7]; }
    const Slot &slotAt(size_t i) const { return table[i >> 3].cells[i & 7]; }
    std::string scratch; // the key being asked about

    static quint64 mix(quint64 x)
    {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ULL;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    }
    // An integer's line: four keys in a row (all but the low two bits alike) share one, so
    // that keys made one after another find the line a probe has just read, where a hash of all
    // the bits would miss the cache on nearly every row of a deep run.
    static size_t intLineOf(qint64 key) { return size_t(mix(quint64(key) >> 2)); }
    // A key led by an integer spreads the same way by lines of eight.
    static size_t hashOf(std::string_view key)
    {
        if (key.size() < 1 + sizeof(qint64) || key[0] != char(SQLITE_INTEGER))
            return std::hash<std::string_view>()(key);
        quint64 n = 0;
        std::memcpy(&n, key.data() + 1, sizeof n);
        const quint64 rest =
            key.size() > 1 + sizeof n ? std::hash<std::string_view>()(key.substr(1 + sizeof n)) : 0;
        return size_t((mix((n >> 3) ^ (rest * 0x9e3779b97f4a7c15ULL)) & ~quint64(7)) | (n & 7));
    }
    static quint32 tagOf(size_t hash) { return quint32(quint64(hash) >> 32); }

    std::string_view keyOfGroup(const Group &g) const
    {
        return std::string_view(keyBytes).substr(g.keyAt, g.keyLength);
    }

    // The group of key, or -1 with the free slot where it would go.
    qint64 find(std::string_view key, size_t hash, size_t &freeSlot) const
    {
        if (table.empty())
            return -1;
        const quint32 tag = tagOf(hash);
        size_t slot = hash & mask;
        for (; slotAt(slot).group; slot = (slot + 1) & mask) {
            if (slotAt(slot).tag == tag && keyOfGroup(groups[slotAt(slot).group - 1]) == key)
                return qint64(slotAt(slot).group - 1);
        }
        freeSlot = slot;
        return -1;
    }
    void place(size_t group, size_t hash)
    {
        size_t slot = hash & mask;
        while (slotAt(slot).group)
            slot = (slot + 1) & mask;
        slotAt(slot) = {quint32(group + 1), tagOf(hash)};
    }

    // The slot of the integer key, or the free one where it would go (the table not full):
    // its line, then lines further on by steps of 1, 2, 3 ... (every line in turn, as the table
    // has a power of two of them), each filled from its first slot, so that a free slot ends
    // the search. Keys four in a row fill their line alone, unlike steps of one slot, where a
    // line taken by other keys pushes them into the next one and the next.
    IntSlot &findInt(qint64 key)
    {
        size_t line = intLineOf(key) & intMask;
        for (size_t step = 1;; line = (line + step++) & intMask) {
            for (IntSlot &cell : ints[line].cells)
                if (!cell.members.first || cell.key == key)
                    return cell;
        }
    }
    // Room for one more integer key: the table at most 70 % full.
    void roomForInt()
    {
        const size_t capacity = ints.size() * 4;
        if ((intKeys + 1) * 10 <= capacity * 7)
            return;
        std::vector<IntLine> old(std::max<size_t>(4, ints.size() * 2), IntLine{});
        old.swap(ints);
        intMask = ints.size() - 1;
        for (const IntLine &line : old)
            for (const IntSlot &cell : line.cells)
                if (cell.members.first)
                    findInt(cell.key) = cell;
    }

    bool encloses(qint64 ancestor, qint64 node) const
    {
        const quint64 start = walk.label(startOf(node));
        return walk.label(startOf(ancestor)) <= start && start < walk.label(endOf(ancestor));
    }

    // Whether one of a key's nodes is `node` or one of its ancestors (the walk made).
    bool holds(const Members &m, qint64 node) const
    {
        if (!m.more)
            return encloses(m.first, node);
        const Nodes &more = *sets[m.more - 1];
        auto it = more.upper_bound(node);
        if (it == more.begin())
            return false;
        return encloses(*--it, node);
    }

    // Whether a key met before (its nodes m) is that of node or of one of its ancestors.
    bool onPath(const Members &m, qint64 node)
    {
        ensureWalk();
        return holds(m, node);
    }
    bool onPath(qint64 node, std::string_view key)
    {
        size_t freeSlot = 0;
        const qint64 group = find(key, hashOf(key), freeSlot);
        return group >= 0 && onPath(groups[size_t(group)].members, node);
    }
    bool onPath(qint64 node, qint64 key)
    {
        if (ints.empty())
            return false;
        const IntSlot &slot = findInt(key);
        return slot.members.first && onPath(Members{slot.members.first - 1, slot.members.more}, node);
    }

    // A new node under parent (-1: a root), its index.
    qint64 newNode(qint64 parent)
    {
        if (nodes >= WalkOrder::kMaxNodes)
            throw std::bad_alloc();
        if (walked)
            walk.insertPair(parent < 0 ? walk.last() : walk.before(endOf(parent)));
        else
            parents.push_back(qint32(parent));
        return nodes++;
    }
    // node, of a key met before (its nodes m), among that key's nodes.
    void join(Members &m, qint64 node)
    {
        if (!m.more) {
            sets.push_back(std::make_unique<Nodes>(ByStart{&walk}));
            sets.back()->insert(m.first);
            m.more = quint32(sets.size());
        }
        sets[m.more - 1]->insert(node);
    }

    // A new node under parent (-1: a root) with key; -1 instead when refuseRepeat and the key
    // is the parent's or an ancestor's.
    qint64 add(qint64 parent, std::string_view key, bool refuseRepeat)
    {
        const size_t hash = hashOf(key);
        size_t freeSlot = 0;
        const qint64 group = find(key, hash, freeSlot);
        if (group >= 0) {
            ensureWalk();
            if (refuseRepeat && parent >= 0 && holds(groups[size_t(group)].members, parent))
                return -1;
            const qint64 node = newNode(parent);
            join(groups[size_t(group)].members, node);
            return node;
        }
        const qint64 node = newNode(parent);
        if ((groups.size() + 1) * 2 > table.size() * 8) {
            table.assign(std::max<size_t>(8, table.size() * 2), Line{});
            mask = table.size() * 8 - 1;
            for (size_t i = 0; i < groups.size(); ++i)
                place(i, hashOf(keyOfGroup(groups[i])));
            place(groups.size(), hash);
        } else {
            slotAt(freeSlot) = {quint32(groups.size() + 1), tagOf(hash)};
        }
        groups.push_back({keyBytes.size(), key.size(), {quint32(node), 0}});
        keyBytes.append(key);
        return node;
    }
    // The same for a key of one INTEGER.
    qint64 add(qint64 parent, qint64 key, bool refuseRepeat)
    {
        roomForInt();
        IntSlot &slot = findInt(key);
        if (slot.members.first) {
            Members m{slot.members.first - 1, slot.members.more};
            ensureWalk();
            if (refuseRepeat && parent >= 0 && holds(m, parent))
                return -1;
            const qint64 node = newNode(parent);
            join(m, node);
            slot.members.more = m.more;
            return node;
        }
        const qint64 node = newNode(parent);
        slot = {key, {quint32(node + 1), 0}};
        ++intKeys;
        return node;
    }
};

// A connection's runs by number; a run goes when the statement that made it is reset or
// finalized (SQLite's auxiliary data of the call that opened it).
struct HierarchyRuns
{
    qint64 nextRun = 1;
    std::unordered_map<qint64, std::unique_ptr<HierarchyRun>> runs;
    // the run the last row asked for, which the next row nearly always asks for again
    qint64 lastNumber = 0;
    HierarchyRun *last = nullptr;

    HierarchyRun *find(qint64 number)
    {
        if (number == lastNumber && last)
            return last;
        const auto found = runs.find(number);
        if (found == runs.end())
            return nullptr;
        lastNumber = number;
        last = found->second.get();
        return last;
    }
    void erase(qint64 number)
    {
        if (number == lastNumber)
            last = nullptr;
        runs.erase(number);
    }
};

// A node's number: its run's in the high bits, its place in the run in the low ones.
constexpr int kNodeBits = 40;

struct RunHolder
{
    std::shared_ptr<HierarchyRuns> runs;
    qint64 run;
};

std::shared_ptr<HierarchyRuns> &runsOf(sqlite3_context *c)
{
    return *static_cast<std::shared_ptr<HierarchyRuns> *>(sqlite3_user_data(c));
}

// The key of values argv[from..argc): each value's type and bytes, so that values are equal
// when SQLite holds them alike (an INTEGER 1 is not the REAL 1.0, nor the TEXT '1').
std::string_view keyOf(std::string &key, int argc, sqlite3_value **argv, int from)
{
    key.clear();
    for (int i = from; i < argc; ++i) {
        sqlite3_value *v = argv[i];
        const int type = sqlite3_value_type(v);
        key.push_back(char(type));
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 n = sqlite3_value_int64(v);
            key.append(reinterpret_cast<const char *>(&n), sizeof n);
        } else if (type == SQLITE_FLOAT) {
            const double d = sqlite3_value_double(v);
            key.append(reinterpret_cast<const char *>(&d), sizeof d);
        } else if (type != SQLITE_NULL) {
            const char *bytes = static_cast<const char *>(type == SQLITE_BLOB ? sqlite3_value_blob(v)
                                                                              : sqlite3_value_text(v));
            const quint32 length = quint32(sqlite3_value_bytes(v));
            key.append(reinterpret_cast<const char *>(&length), sizeof length);
            if (bytes)
                key.append(bytes, length);
        }
    }
    return key;
}

// A key of one INTEGER value (after the run or node), which the run keeps apart from the others:
// a key of other values or types is never equal to it.
bool oneInteger(int argc, sqlite3_value **argv)
{
    return argc == 2 && sqlite3_value_type(argv[1]) == SQLITE_INTEGER;
}

void internalError(sqlite3_context *c)
{
    sqlite3_result_error(c, "ORA-00600: internal error code, arguments: [hierarchy node]", -1);
}

// ora_cb_run('tag'): a new run, given up with the statement (the argument is a constant, so
// SQLite keeps the auxiliary data until the statement is reset).
void cbRun(sqlite3_context *c, int, sqlite3_value **)
{
    const std::shared_ptr<HierarchyRuns> &runs = runsOf(c);
    // numbers come round again after four million runs, past those still open
    qint64 run = runs->nextRun;
    while (runs->runs.count(run))
        run = run % (qint64(1) << 22) + 1;
    runs->nextRun = run % (qint64(1) << 22) + 1;
    runs->runs.emplace(run, std::make_unique<HierarchyRun>());
    sqlite3_set_auxdata(c, 0, new RunHolder{runs, run}, [](void *p) {
        auto *holder = static_cast<RunHolder *>(p);
        holder->runs->erase(holder->run);
        delete holder;
    });
    sqlite3_result_int64(c, run);
}

HierarchyRun *runOfNode(sqlite3_context *c, qint64 node, qint64 &index)
{
    HierarchyRun *run = runsOf(c)->find(node >> kNodeBits);
    index = node & ((qint64(1) << kNodeBits) - 1);
    return run && index < run->nodes ? run : nullptr;
}

// ora_cb_root(run, value...): a root's node, its number.
void cbRoot(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    const qint64 number = argc < 2 ? 0 : sqlite3_value_int64(argv[0]);
    HierarchyRun *run = argc < 2 ? nullptr : runsOf(c)->find(number);
    if (!run)
        return internalError(c);
    try {
        const qint64 node = oneInteger(argc, argv) ? run->add(-1, sqlite3_value_int64(argv[1]), false)
                                                   : run->add(-1, keyOf(run->scratch, argc, argv, 1), false);
        sqlite3_result_int64(c, (number << kNodeBits) | node);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(c);
    }
}

// ora_cb_child(parentNode, value...): a child's node under its parent's, its number. ora_cb_next:
// the same, NULL when the key is the parent's or an ancestor's (a recursive WITH's row that
// repeats one).
template <bool RefuseRepeat>
void cbChild(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    const qint64 parent = sqlite3_value_int64(argv[0]);
    qint64 index = 0;
    HierarchyRun *run = argc < 2 ? nullptr : runOfNode(c, parent, index);
    if (!run)
        return internalError(c);
    try {
        const qint64 node = oneInteger(argc, argv)
                                ? run->add(index, sqlite3_value_int64(argv[1]), RefuseRepeat)
                                : run->add(index, keyOf(run->scratch, argc, argv, 1), RefuseRepeat);
        if (node < 0)
            return sqlite3_result_null(c);
        sqlite3_result_int64(c, (parent >> kNodeBits << kNodeBits) | node);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(c);
    }
}

// ora_cb_seen(node, value...): 1 when the key is the node's or an ancestor's, else 0.
void cbSeen(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    qint64 index = 0;
    HierarchyRun *run = argc < 2 ? nullptr : runOfNode(c, sqlite3_value_int64(argv[0]), index);
    if (!run)
        return internalError(c);
    const bool seen = oneInteger(argc, argv) ? run->onPath(index, sqlite3_value_int64(argv[1]))
                                             : run->onPath(index, keyOf(run->scratch, argc, argv, 1));
    sqlite3_result_int(c, seen ? 1 : 0);
}

} // namespace

void registerQueryFormFunctions(sqlite3 *db, FunctionContext *context)
{
    // Not deterministic: SQLite must not evaluate them ahead of the condition that guards them.
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "ora_connect_by_loop", 0, flags, context, raise<1436>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "ora_connect_by_separator", 0, flags, context, raise<30004>, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_eval", -1, SQLITE_UTF8, context, fnEval, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_with_cycle", 0, flags, context, raise<32044>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "ora_check_option", 0, flags, context, raise<1402>, nullptr, nullptr,
                               nullptr);
    // The nodes of hierarchical queries, one set for the connection, shared by the five.
    const auto runs = std::make_shared<HierarchyRuns>();
    const auto share = [](void *p) { delete static_cast<std::shared_ptr<HierarchyRuns> *>(p); };
    sqlite3_create_function_v2(db, "ora_cb_run", 1, flags, new std::shared_ptr<HierarchyRuns>(runs), cbRun,
                               nullptr, nullptr, share);
    sqlite3_create_function_v2(db, "ora_cb_root", -1, flags, new std::shared_ptr<HierarchyRuns>(runs), cbRoot,
                               nullptr, nullptr, share);
    sqlite3_create_function_v2(db, "ora_cb_child", -1, flags, new std::shared_ptr<HierarchyRuns>(runs),
                               cbChild<false>, nullptr, nullptr, share);
    sqlite3_create_function_v2(db, "ora_cb_seen", -1, flags, new std::shared_ptr<HierarchyRuns>(runs), cbSeen,
                               nullptr, nullptr, share);
    sqlite3_create_function_v2(db, "ora_cb_next", -1, flags, new std::shared_ptr<HierarchyRuns>(runs),
                               cbChild<true>, nullptr, nullptr, share);
}

} // namespace engine
