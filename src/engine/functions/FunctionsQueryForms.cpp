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
#include <memory>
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

// The rows a hierarchical query has made, each with its parent and its key (the values its
// parent's PRIOR operands are compared with), so that a loop is found without each row carrying
// the keys of all its ancestors: a chain n rows deep would copy and search n²/2 keys.
//
// A row is a node of one run (one execution of the query); the nodes on the path from a root to
// the node last asked about are kept as a stack with their keys counted, so that asking whether
// a key is on a node's path costs the distance from that node to the one asked about before it.
// SQLite makes the rows depth first (the queue is ordered deepest level first), so the whole run
// costs its rows.
struct HierarchyRun
{
    struct Node
    {
        qint64 parent; // -1 for a root
        std::string key;
        size_t hash = 0;
        bool onStack = false;
    };
    std::vector<Node> nodes;
    // The path: each node with the slot its key's hash takes in `hashes`, a table of open
    // addressing that only the path fills. Its entries leave in the reverse order they came, so
    // taking one out never breaks the probe of another; a key is compared whole only when its
    // hash is there, and a deep path costs no string hashing or node allocation per row.
    std::vector<std::pair<qint64, size_t>> stack;
    std::vector<size_t> hashes; // 0: free
    size_t mask = 0;
    std::vector<qint64> down; // the nodes onPath pushes, deepest first

    static size_t hashOf(std::string_view key)
    {
        const size_t h = std::hash<std::string_view>()(key);
        return h ? h : 1;
    }
    size_t place(size_t hash)
    {
        size_t slot = hash & mask;
        while (hashes[slot])
            slot = (slot + 1) & mask;
        hashes[slot] = hash;
        return slot;
    }
    bool holds(size_t hash) const
    {
        if (hashes.empty())
            return false;
        for (size_t slot = hash & mask; hashes[slot]; slot = (slot + 1) & mask)
            if (hashes[slot] == hash)
                return true;
        return false;
    }
    void push(qint64 n)
    {
        if ((stack.size() + 1) * 2 > hashes.size()) {
            hashes.assign(std::max<size_t>(64, hashes.size() * 2), 0);
            mask = hashes.size() - 1;
            for (auto &entry : stack)
                entry.second = place(nodes[size_t(entry.first)].hash);
        }
        nodes[size_t(n)].onStack = true;
        stack.emplace_back(n, place(nodes[size_t(n)].hash));
    }
    void pop()
    {
        nodes[size_t(stack.back().first)].onStack = false;
        hashes[stack.back().second] = 0;
        stack.pop_back();
    }
    // Whether key is that of node or of one of its ancestors.
    bool onPath(qint64 node, std::string_view key)
    {
        if (stack.empty() || stack.back().first != node) {
            down.clear();
            qint64 n = node;
            while (n >= 0 && !nodes[size_t(n)].onStack) {
                down.push_back(n);
                n = nodes[size_t(n)].parent;
            }
            while (!stack.empty() && stack.back().first != n)
                pop();
            for (auto it = down.rbegin(); it != down.rend(); ++it)
                push(*it);
        }
        const size_t hash = hashOf(key);
        if (!holds(hash))
            return false;
        for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
            const Node &on = nodes[size_t(it->first)];
            if (on.hash == hash && on.key == key)
                return true;
        }
        return false;
    }
    qint64 add(qint64 parent, std::string_view key)
    {
        nodes.push_back({parent, std::string(key), hashOf(key)});
        return qint64(nodes.size() - 1);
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

std::string_view keyOf(sqlite3_value *v)
{
    const char *bytes = static_cast<const char *>(sqlite3_value_blob(v));
    return bytes ? std::string_view(bytes, size_t(sqlite3_value_bytes(v))) : std::string_view();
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
    if (found == runs.end() || index >= qint64(found->second->nodes.size()))
        return nullptr;
    return found->second.get();
}

// ora_cb_root(run, key): a root's node, its number.
void cbRoot(sqlite3_context *c, int, sqlite3_value **argv)
{
    const auto &runs = runsOf(c)->runs;
    const auto found = runs.find(sqlite3_value_int64(argv[0]));
    if (found == runs.end())
        return internalError(c);
    sqlite3_result_int64(c, (found->first << kNodeBits) | found->second->add(-1, keyOf(argv[1])));
}

// ora_cb_child(parentNode, key): a child's node under its parent's, its number. ora_cb_next: the
// same, NULL when key is the parent's or an ancestor's (a recursive WITH's row that repeats one).
template <bool RefuseRepeat>
void cbChild(sqlite3_context *c, int, sqlite3_value **argv)
{
    const qint64 parent = sqlite3_value_int64(argv[0]);
    qint64 index = 0;
    HierarchyRun *run = runOfNode(c, parent, index);
    if (!run)
        return internalError(c);
    const std::string_view key = keyOf(argv[1]);
    if (RefuseRepeat && run->onPath(index, key))
        return sqlite3_result_null(c);
    sqlite3_result_int64(c, (parent >> kNodeBits << kNodeBits) | run->add(index, key));
}

// ora_cb_seen(node, key): 1 when key is the node's or an ancestor's, else 0.
void cbSeen(sqlite3_context *c, int, sqlite3_value **argv)
{
    qint64 index = 0;
    HierarchyRun *run = runOfNode(c, sqlite3_value_int64(argv[0]), index);
    if (!run)
        return internalError(c);
    sqlite3_result_int(c, run->onPath(index, keyOf(argv[1])) ? 1 : 0);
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
    sqlite3_create_function_v2(db, "ora_cb_root", 2, flags, new std::shared_ptr<HierarchyRuns>(runs), cbRoot,
                               nullptr, nullptr, share);
    sqlite3_create_function_v2(db, "ora_cb_child", 2, flags, new std::shared_ptr<HierarchyRuns>(runs),
                               cbChild<false>, nullptr, nullptr, share);
    sqlite3_create_function_v2(db, "ora_cb_seen", 2, flags, new std::shared_ptr<HierarchyRuns>(runs), cbSeen,
                               nullptr, nullptr, share);
    sqlite3_create_function_v2(db, "ora_cb_next", 2, flags, new std::shared_ptr<HierarchyRuns>(runs),
                               cbChild<true>, nullptr, nullptr, share);
}

} // namespace engine
