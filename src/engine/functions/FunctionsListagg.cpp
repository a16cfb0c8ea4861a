// LISTAGG as an SQLite aggregate: ora_listagg(value, separator, truncate, indicator, withCount,
// key1, order1, key2, order2, ...). Each order is 1 for DESC plus 2 for NULLS FIRST.

#include "engine/OraError.h"
#include "engine/functions/Functions.h"

#include <QByteArray>
#include <QList>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// An SQLite value kept past the step that saw it.
struct Kept
{
    // Says which field holds the value: i for INTEGER, d for FLOAT, bytes for text and blobs
    // alike, none for NULL.
    int type = SQLITE_NULL;
    qint64 i = 0;
    double d = 0;
    QByteArray bytes;

    // Copies the content out, because SQLite only guarantees an argument's value during the call
    // that received it.
    static Kept of(sqlite3_value *v)
    {
        Kept k;
        k.type = sqlite3_value_type(v);
        if (k.type == SQLITE_INTEGER)
            k.i = sqlite3_value_int64(v);
        else if (k.type == SQLITE_FLOAT)
            k.d = sqlite3_value_double(v);
        else if (k.type != SQLITE_NULL)
            k.bytes = QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        return k;
    }
    bool numeric() const { return type == SQLITE_INTEGER || type == SQLITE_FLOAT; }
    // Meaningful only when numeric() holds; text and blobs would give 0.
    double number() const { return type == SQLITE_INTEGER ? double(i) : d; }
};

// Ascending order of two non-NULL values: numbers before text, as SQLite sorts them.
int compareKept(const Kept &a, const Kept &b)
{
    if (a.numeric() && b.numeric()) {
        // Two integers are compared as integers, since a double cannot tell 9007199254740993 from
        // 9007199254740992.
        if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER)
            return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
        return a.number() < b.number() ? -1 : (a.number() > b.number() ? 1 : 0);
    }
    if (a.numeric() != b.numeric())
        return a.numeric() ? -1 : 1;
    // Bytes decide over the shared length, then the shorter value comes first: "ab" before "abc".
    const int c = std::memcmp(a.bytes.constData(), b.bytes.constData(),
                              size_t(std::min(a.bytes.size(), b.bytes.size())));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.bytes.size() < b.bytes.size() ? -1 : (a.bytes.size() > b.bytes.size() ? 1 : 0);
}

struct ListaggRow
{
    QByteArray value;
    std::vector<Kept> keys;
    // Position among the stored rows. Sorting reorders the vector, so this is how listaggInverse
    // still finds the oldest row.
    qint64 arrival = 0;
};

// Lives in the zero-filled memory of sqlite3_aggregate_context, where no constructor runs. The
// initialisers here therefore do not take effect, and listaggStep has to set whatever must not
// start as zero.
struct ListaggState
{
    // Owned by the state: allocated by the first step, deleted in listaggFinal. Null means that no
    // step has run yet.
    std::vector<ListaggRow> *rows = nullptr;
    QByteArray separator;
    bool truncate = false;
    bool hasIndicator = true;
    QByteArray indicator;
    bool withCount = true;
    std::vector<int> orders;
    qint64 arrived = 0;
};

constexpr qsizetype kLimit = 4000; // VARCHAR2's bytes in SQL

void listaggStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *state = static_cast<ListaggState *>(sqlite3_aggregate_context(ctx, sizeof(ListaggState)));
    if (!state)
        return;
    // The separator, the overflow options and the sort directions are read from the first row
    // only, even when its value is NULL, and then hold for the whole group.
    if (!state->rows) {
        state->rows = new std::vector<ListaggRow>();
        if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
            state->separator = QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])),
                                          sqlite3_value_bytes(argv[1]));
        state->truncate = sqlite3_value_int(argv[2]) != 0;
        state->hasIndicator = sqlite3_value_type(argv[3]) != SQLITE_NULL;
        if (state->hasIndicator)
            state->indicator = QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(argv[3])),
                                          sqlite3_value_bytes(argv[3]));
        state->withCount = sqlite3_value_int(argv[4]) != 0;
        // Keys sit at 5, 7, 9 and their orders at 6, 8, 10, so orders[k] belongs to keys[k].
        for (int k = 6; k < argc; k += 2)
            state->orders.push_back(sqlite3_value_int(argv[k]));
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return; // NULLs are left out
    ListaggRow row;
    row.value =
        QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    for (int k = 5; k < argc; k += 2)
        row.keys.push_back(Kept::of(argv[k]));
    row.arrival = state->arrived++;
    state->rows->push_back(std::move(row));
}

// The result of the rows seen so far; the state stays (LISTAGG ... OVER asks once per row).
void listaggResult(sqlite3_context *ctx)
{
    // Size 0 allocates nothing, so a group without a step gets a null state and the result NULL.
    auto *state = static_cast<ListaggState *>(sqlite3_aggregate_context(ctx, 0));
    if (!state || !state->rows) {
        sqlite3_result_null(ctx);
        return;
    }
    std::vector<ListaggRow> &rows = *state->rows;
    const std::vector<int> &orders = state->orders;
    // Sorts in place. Rows with equal keys keep their arrival order, also across repeated window
    // calls, because new rows are appended behind the sorted ones and the sort is stable.
    std::stable_sort(rows.begin(), rows.end(), [&orders](const ListaggRow &a, const ListaggRow &b) {
        for (size_t k = 0; k < orders.size() && k < a.keys.size(); ++k) {
            const bool desc = orders[k] & 1, nullsFirst = orders[k] & 2;
            const bool an = a.keys[k].type == SQLITE_NULL, bn = b.keys[k].type == SQLITE_NULL;
            if (an || bn) {
                if (an == bn)
                    continue;
                // The place of NULLs depends on bit 2 alone; DESC does not reverse it.
                return an == nullsFirst;
            }
            const int c = compareKept(a.keys[k], b.keys[k]);
            if (c != 0)
                return desc ? c > 0 : c < 0;
        }
        return false;
    });
    QByteArray out;
    qsizetype used = 0;
    bool overflow = false;
    for (const ListaggRow &r : rows) {
        const qsizetype add = (used ? state->separator.size() : 0) + r.value.size();
        // Counts bytes, and exactly 4000 still fits. With a two-byte separator, two values of 1999
        // bytes make 1999 + 2 + 1999 = 4000, and a third overflows. Later, shorter values are not
        // tried.
        if (out.size() + add > kLimit) {
            overflow = true;
            break;
        }
        if (used)
            out += state->separator;
        out += r.value;
        ++used;
    }
    if (overflow) {
        if (!state->truncate) {
            const auto *context = static_cast<const FunctionContext *>(sqlite3_user_data(ctx));
            const QByteArray message =
                oraMessage(1489, context ? context->language : Language::English).toUtf8();
            sqlite3_result_error(ctx, message.constData(), int(message.size()));
            return;
        }
        // Whole values only, then the separator, the indicator and the count left out, all
        // within the limit.
        auto tail = [&](qsizetype kept) {
            QByteArray t = state->separator + state->indicator;
            if (state->withCount)
                t += '(' + QByteArray::number(qint64(rows.size()) - kept) + ')';
            return t;
        };
        qsizetype kept = used;
        QByteArray head = out;
        // The tail is rebuilt on each pass because the omitted count grows and may gain a digit.
        // With three values of 1999 bytes, ", " and "...", head 4000 plus ", ...(1)" is 4008, so
        // the second value goes and 1999 plus ", ...(2)" gives 2007.
        while (kept > 0 && head.size() + tail(kept).size() > kLimit) {
            --kept;
            // After the decrement, rows[kept] is the last value in head. It goes together with the
            // separator before it; the first value has none.
            head.truncate(
                kept == 0 ? 0 : head.size() - rows[size_t(kept)].value.size() - state->separator.size());
        }
        if (kept == 0)
            head.clear();
        out = head + tail(kept);
        // With no value kept, nothing precedes the tail, so its leading separator is dropped.
        if (kept == 0 && out.startsWith(state->separator))
            out.remove(0, state->separator.size());
    }
    // Reached with no rows, as when every value was NULL, or with only empty text: Oracle treats
    // an empty string as NULL.
    if (out.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    // SQLITE_TRANSIENT makes SQLite take its own copy, as out ends with this call.
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void listaggFinal(sqlite3_context *ctx)
{
    // Must come before the delete, since the result is built from the rows.
    listaggResult(ctx);
    if (auto *state = static_cast<ListaggState *>(sqlite3_aggregate_context(ctx, 0))) {
        delete state->rows;
        state->rows = nullptr;
    }
}

// A row leaving a moving window: the oldest value still held.
void listaggInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *state = static_cast<ListaggState *>(sqlite3_aggregate_context(ctx, 0));
    // listaggStep stored nothing for a NULL value, so a NULL leaving the window must not remove a
    // row.
    if (!state || !state->rows || state->rows->empty() || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto &rows = *state->rows;
    const auto oldest =
        std::min_element(rows.begin(), rows.end(),
                         [](const ListaggRow &a, const ListaggRow &b) { return a.arrival < b.arrival; });
    rows.erase(oldest);
}

} // namespace

// The argument count is -1 because the number of key and order pairs varies. SQLite gets no
// destructor for context, so the caller keeps it alive while the function can run; listaggResult
// reads the message language from it.
void registerListaggFunctions(sqlite3 *db, FunctionContext *context)
{
    sqlite3_create_window_function(db, "ora_listagg", -1, SQLITE_UTF8 | SQLITE_INNOCUOUS, context,
                                   listaggStep, listaggFinal, listaggResult, listaggInverse, nullptr);
}

} // namespace engine
