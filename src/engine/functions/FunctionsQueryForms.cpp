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
class WalkOrder
{
public:
    WalkOrder()
    {
        // the head, before every root
        labels.push_back(0);
        next.push_back(-1);
        prev.push_back(-1);
    }
    qint64 last() const { return tail; }
    quint64 label(qint64 entry) const { return labels[size_t(entry)]; }
    qint64 before(qint64 entry) const { return prev[size_t(entry)]; }

    // A new entry after `at`, its index (the entries are numbered as they are made).
    qint64 insertAfter(qint64 at)
    {
        if (gapAfter(at) < 2)
            relabel(at);
        const quint64 low = labels[size_t(at)];
        const qint64 entry = qint64(labels.size());
        if (entry >= kMaxEntries)
            throw std::bad_alloc();
        labels.push_back(low + gapAfter(at) / 2);
        const qint64 following = next[size_t(at)];
        prev.push_back(qint32(at));
        next.push_back(qint32(following));
        if (following >= 0)
            prev[size_t(following)] = qint32(entry);
        else
            tail = entry;
        next[size_t(at)] = qint32(entry);
        return entry;
    }

private:
    static constexpr int kBits = 62;
    static constexpr quint64 kEnd = quint64(1) << kBits;

    quint64 gapAfter(qint64 at) const
    {
        const qint64 following = next[size_t(at)];
        return (following >= 0 ? labels[size_t(following)] : kEnd) - labels[size_t(at)];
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
            const quint64 low = labels[size_t(at)] & ~((quint64(1) << bits) - 1);
            const quint64 high = low + (quint64(1) << bits);
            while (prev[size_t(left)] >= 0 && labels[size_t(prev[size_t(left)])] >= low) {
                left = prev[size_t(left)];
                ++count;
            }
            while (next[size_t(right)] >= 0 && labels[size_t(next[size_t(right)])] < high) {
                right = next[size_t(right)];
                ++count;
            }
            if (double(count + 1) < room || (bits == kBits && count < (kEnd >> 3))) {
                const quint64 step = (high - low) / (count + 1);
                quint64 value = low;
                for (qint64 e = left;; e = next[size_t(e)]) {
                    labels[size_t(e)] = value;
                    value += step;
                    if (e == right)
                        break;
                }
                return;
            }
        }
        throw std::bad_alloc();
    }

    std::vector<quint64> labels;
    // the links as 32 bits: a run of a billion rows has run out of memory long before
    static constexpr qint64 kMaxEntries = std::numeric_limits<qint32>::max();
    std::vector<qint32> next, prev;
    qint64 tail = 0;
};

struct HierarchyRun
{
    WalkOrder walk;
    // node n's interval: entries 2n + 1 and 2n + 2 (each node's pair is made at once)
    static qint64 startOf(qint64 node) { return 2 * node + 1; }
    static qint64 endOf(qint64 node) { return 2 * node + 2; }
    qint64 nodes = 0;

    // The nodes of one key: the first, and the others beside it ordered by their starts (an
    // order relabelling keeps). Their keys' bytes are in `keyBytes`.
    struct ByStart
    {
        const WalkOrder *walk;
        bool operator()(qint64 a, qint64 b) const
        {
            return walk->label(startOf(a)) < walk->label(startOf(b));
        }
    };
    struct Group
    {
        size_t hash;
        size_t keyAt;
        size_t keyLength;
        qint64 first;
        std::unique_ptr<std::set<qint64, ByStart>> more;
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
    std::vector<Slot> table;
    size_t mask = 0;
    std::string scratch; // the key being asked about

    static size_t hashOf(std::string_view key) { return std::hash<std::string_view>()(key); }

    qint64 find(std::string_view key, size_t hash) const
    {
        if (table.empty())
            return -1;
        const quint32 tag = quint32(hash >> 32);
        for (size_t slot = hash & mask; table[slot].group; slot = (slot + 1) & mask) {
            if (table[slot].tag != tag)
                continue;
            const Group &g = groups[table[slot].group - 1];
            if (g.hash == hash && std::string_view(keyBytes).substr(g.keyAt, g.keyLength) == key)
                return qint64(table[slot].group - 1);
        }
        return -1;
    }
    void place(size_t group)
    {
        size_t slot = groups[group].hash & mask;
        while (table[slot].group)
            slot = (slot + 1) & mask;
        table[slot] = {quint32(group + 1), quint32(groups[group].hash >> 32)};
    }

    bool encloses(qint64 ancestor, qint64 node) const
    {
        const quint64 start = walk.label(startOf(node));
        return walk.label(startOf(ancestor)) <= start && start < walk.label(endOf(ancestor));
    }

    // Whether a node of the group is `node` or one of its ancestors.
    bool groupHolds(qint64 group, qint64 node) const
    {
        const Group &g = groups[size_t(group)];
        if (!g.more)
            return encloses(g.first, node);
        auto it = g.more->upper_bound(node);
        if (it == g.more->begin())
            return false;
        return encloses(*--it, node);
    }

    // Whether key is that of node or of one of its ancestors.
    bool onPath(qint64 node, std::string_view key) const
    {
        const qint64 group = find(key, hashOf(key));
        return group >= 0 && groupHolds(group, node);
    }

    // A new node under parent (-1: a root) with key; -1 instead when refuseRepeat and the key
    // is the parent's or an ancestor's.
    qint64 add(qint64 parent, std::string_view key, bool refuseRepeat)
    {
        const size_t hash = hashOf(key);
        const qint64 group = find(key, hash);
        if (refuseRepeat && parent >= 0 && group >= 0 && groupHolds(group, parent))
            return -1;
        const qint64 at = parent < 0 ? walk.last() : walk.before(endOf(parent));
        const qint64 node = nodes++;
        walk.insertAfter(walk.insertAfter(at));
        if (group >= 0) {
            Group &g = groups[size_t(group)];
            if (!g.more) {
                g.more = std::make_unique<std::set<qint64, ByStart>>(ByStart{&walk});
                g.more->insert(g.first);
            }
            g.more->insert(node);
            return node;
        }
        if ((groups.size() + 1) * 2 > table.size()) {
            table.assign(std::max<size_t>(64, table.size() * 2), Slot{0, 0});
            mask = table.size() - 1;
            for (size_t i = 0; i < groups.size(); ++i)
                place(i);
        }
        groups.push_back({hash, keyBytes.size(), key.size(), node, nullptr});
        keyBytes.append(key);
        place(groups.size() - 1);
        return node;
    }
};

// A connection's runs by number; a run goes when the statement that made it is reset or
// finalized (SQLite's auxiliary data of the call that opened it).
struct HierarchyRuns
{
    qint64 nextRun = 1;
    std::unordered_map<qint64, std::unique_ptr<HierarchyRun>> runs;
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
        holder->runs->runs.erase(holder->run);
        delete holder;
    });
    sqlite3_result_int64(c, run);
}

HierarchyRun *runOfNode(sqlite3_context *c, qint64 node, qint64 &index)
{
    const auto &runs = runsOf(c)->runs;
    const auto found = runs.find(node >> kNodeBits);
    index = node & ((qint64(1) << kNodeBits) - 1);
    if (found == runs.end() || index >= found->second->nodes)
        return nullptr;
    return found->second.get();
}

// ora_cb_root(run, value...): a root's node, its number.
void cbRoot(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    const auto &runs = runsOf(c)->runs;
    const auto found = argc < 2 ? runs.end() : runs.find(sqlite3_value_int64(argv[0]));
    if (found == runs.end())
        return internalError(c);
    HierarchyRun &run = *found->second;
    try {
        sqlite3_result_int64(c, (found->first << kNodeBits) |
                                    run.add(-1, keyOf(run.scratch, argc, argv, 1), false));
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
        const qint64 node = run->add(index, keyOf(run->scratch, argc, argv, 1), RefuseRepeat);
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
    sqlite3_result_int(c, run->onPath(index, keyOf(run->scratch, argc, argv, 1)) ? 1 : 0);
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
