// Aggregates and analytic functions that SQLite has no form of, as SQLite window functions
// (each also serves as a plain aggregate):
//   ora_nth_value(x, n, fromLast, ignoreNulls, default)  NTH_VALUE, and FIRST_VALUE,
//                       LAST_VALUE, LAG and LEAD with IGNORE NULLS over a frame the
//                       translator chooses; default when the frame has no such row
//   ora_percentile(p, x, desc, continuous, numeric)      PERCENTILE_CONT/DISC, MEDIAN
//   ora_keep(fn, last, numeric, x, key1, order1, ...)    fn(x) KEEP (DENSE_RANK FIRST/LAST
//                       ORDER BY keys); order = 1 for DESC plus 2 for NULLS FIRST
//   ora_variance(x, kind)  kind 0 VARIANCE, 1 VAR_SAMP, 2 VAR_POP, and +3 for the square root
//                       (STDDEV, STDDEV_SAMP, STDDEV_POP)
//   ora_distinct(kind, numeric, x)  COUNT (kind 0), SUM (1) or AVG (2) of the distinct values,
//                       the analytic form of the DISTINCT aggregates
//   ora_num_max(x), ora_num_min(x)  MAX and MIN of NUMBERs by value (plain aggregates);
//   ora_num_max_over(x), ora_num_min_over(x)  the same as window functions
//   ora_num_key(x)      a BLOB whose bytes sort as the NUMBER x does (ORDER BY keys, and
//                       the index beside each index led by a NUMBER that may be stored so)
//   ora_num_of_key(k)   the NUMBER a key names (MAX and MIN of such a column through the key)
//   ora_num_sortkey(x)  the same key under a name no index is made on: an ORDER BY that is to
//                       sort its rows when the query starts rather than read them from an index
// SQLite's own MAX, MIN and sort rank a NUMBER stored as TEXT (past 15 significant digits)
// above every number and compare two such as text, so NUMBERs that may be stored so are
// ordered here.
// Rows leave a moving frame in the order they came, so each keeps its rows in arrival order.

#include "engine/functions/FunctionsSupport.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

using namespace fn;

struct ValueRef
{
    sqlite3_value *v = nullptr;
    ValueRef() = default;
    explicit ValueRef(sqlite3_value *x) : v(sqlite3_value_dup(x))
    {
        if (!v)
            throw std::bad_alloc();
    }
    ValueRef(ValueRef &&o) noexcept : v(o.v) { o.v = nullptr; }
    ValueRef &operator=(ValueRef &&o) noexcept
    {
        std::swap(v, o.v);
        return *this;
    }
    ValueRef(const ValueRef &) = delete;
    ValueRef &operator=(const ValueRef &) = delete;
    ~ValueRef() { sqlite3_value_free(v); }
    bool null() const { return !v || sqlite3_value_type(v) == SQLITE_NULL; }
};

// The state behind a pointer in SQLite's aggregate context, freed by the final call.
template <class State>
State *stateOf(sqlite3_context *c, bool create)
{
    auto **slot = static_cast<State **>(sqlite3_aggregate_context(c, create ? int(sizeof(State *)) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && create)
        *slot = new State();
    return *slot;
}

template <class State>
void freeState(sqlite3_context *c)
{
    auto **slot = static_cast<State **>(sqlite3_aggregate_context(c, 0));
    if (slot && *slot) {
        delete *slot;
        *slot = nullptr;
    }
}

// Ascending order of two non-NULL values: numbers by value, other values by their bytes.
int compareValues(sqlite3_context *c, sqlite3_value *a, sqlite3_value *b, bool numeric)
{
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        const qint64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const bool na = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT,
               nb = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
    if (numeric || (na && nb))
        return Number::compare(numberOf(c, a), numberOf(c, b));
    if (na != nb)
        return na ? -1 : 1;
    const std::string_view x = rawText(a), y = rawText(b);
    const int r = x.compare(y);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// ---------------------------------------------------------------------------------
// NTH_VALUE and the IGNORE NULLS forms

struct NthState
{
    std::deque<ValueRef> rows;
    qint64 n = 1;
    bool fromLast = false;
    bool ignoreNulls = false;
    ValueRef fallback;
    bool started = false;
};

void nthStep(sqlite3_context *c, int, sqlite3_value **v)
{
    try {
        NthState *s = stateOf<NthState>(c, true);
        if (!s)
            return sqlite3_result_error_nomem(c);
        if (!s->started) {
            s->started = true;
            if (isNull(v[1]))
                throw NullResult{};
            s->n = integerOf(c, v[1]);
            if (s->n <= 0)
                fail(c, 1428, {QString::number(s->n)});
            s->fromLast = sqlite3_value_int(v[2]) != 0;
            s->ignoreNulls = sqlite3_value_int(v[3]) != 0;
            s->fallback = ValueRef(v[4]);
        }
        s->rows.emplace_back(v[0]);
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const NullResult &) {
    }
}

void nthInverse(sqlite3_context *c, int, sqlite3_value **)
{
    if (NthState *s = stateOf<NthState>(c, false); s && !s->rows.empty())
        s->rows.pop_front();
}

void nthValue(sqlite3_context *c)
{
    NthState *s = stateOf<NthState>(c, false);
    if (!s) {
        sqlite3_result_null(c);
        return;
    }
    qint64 seen = 0;
    auto pick = [&](const ValueRef &r) {
        if (s->ignoreNulls && r.null())
            return false;
        return ++seen == s->n;
    };
    if (s->fromLast) {
        for (auto it = s->rows.rbegin(); it != s->rows.rend(); ++it)
            if (pick(*it))
                return sqlite3_result_value(c, it->v);
    } else {
        for (const ValueRef &r : s->rows)
            if (pick(r))
                return sqlite3_result_value(c, r.v);
    }
    if (s->fallback.v)
        sqlite3_result_value(c, s->fallback.v);
    else
        sqlite3_result_null(c);
}

void nthFinal(sqlite3_context *c)
{
    nthValue(c);
    freeState<NthState>(c);
}

// ---------------------------------------------------------------------------------
// PERCENTILE_CONT, PERCENTILE_DISC, MEDIAN

struct PercentileState
{
    std::deque<ValueRef> rows; // non-NULL values in arrival order
    Number p;
    bool desc = false;
    bool continuous = true;
    bool numeric = true;
    bool started = false;
};

void percentileStep(sqlite3_context *c, int, sqlite3_value **v)
{
    try {
        PercentileState *s = stateOf<PercentileState>(c, true);
        if (!s)
            return sqlite3_result_error_nomem(c);
        if (!s->started) {
            s->started = true;
            s->desc = sqlite3_value_int(v[2]) != 0;
            s->continuous = sqlite3_value_int(v[3]) != 0;
            s->numeric = sqlite3_value_int(v[4]) != 0;
            if (isNull(v[0]))
                fail(c, 30493);
            s->p = numberOf(c, v[0]);
            if (s->p.isNegative() || Number::compare(s->p, Number::fromInt64(1)) > 0)
                fail(c, 30493);
        }
        if (!isNull(v[1]))
            s->rows.emplace_back(v[1]);
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const NullResult &) {
    }
}

void percentileInverse(sqlite3_context *c, int, sqlite3_value **v)
{
    PercentileState *s = stateOf<PercentileState>(c, false);
    if (s && !isNull(v[1]) && !s->rows.empty())
        s->rows.pop_front();
}

void percentileValue(sqlite3_context *c)
{
    PercentileState *s = stateOf<PercentileState>(c, false);
    if (!s || s->rows.empty()) {
        sqlite3_result_null(c);
        return;
    }
    try {
        std::vector<sqlite3_value *> sorted;
        sorted.reserve(s->rows.size());
        for (const ValueRef &r : s->rows)
            sorted.push_back(r.v);
        std::stable_sort(sorted.begin(), sorted.end(), [&](sqlite3_value *a, sqlite3_value *b) {
            const int r = compareValues(c, a, b, s->numeric);
            return s->desc ? r > 0 : r < 0;
        });
        const Language l = languageOf(c);
        const Number count = Number::fromInt64(qint64(sorted.size()));
        if (!s->continuous) {
            // The first value whose cumulative distribution reaches p.
            qint64 i = Number::mul(s->p, count, l).ceil().toInt64().value_or(1);
            i = std::clamp<qint64>(i, 1, qint64(sorted.size()));
            sqlite3_result_value(c, sorted[size_t(i - 1)]);
            return;
        }
        // RN = 1 + p (N - 1); between two rows the value is interpolated.
        const Number rn = Number::add(Number::fromInt64(1),
                                      Number::mul(s->p, Number::fromInt64(qint64(sorted.size()) - 1), l), l);
        const Number frn = rn.floor(), crn = rn.ceil();
        const qint64 lo = frn.toInt64().value_or(1), hi = crn.toInt64().value_or(1);
        const Number a = numberOf(c, sorted[size_t(lo - 1)]);
        if (lo == hi) {
            resultNumber(c, a);
            return;
        }
        const Number b = numberOf(c, sorted[size_t(hi - 1)]);
        resultNumber(c, Number::add(Number::mul(Number::sub(crn, rn, l), a, l),
                                    Number::mul(Number::sub(rn, frn, l), b, l), l));
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const NullResult &) {
        sqlite3_result_null(c);
    }
}

void percentileFinal(sqlite3_context *c)
{
    percentileValue(c);
    freeState<PercentileState>(c);
}

// ---------------------------------------------------------------------------------
// KEEP (DENSE_RANK FIRST | LAST ORDER BY ...)

struct KeepRow
{
    ValueRef value;
    std::vector<ValueRef> keys;
};

struct KeepState
{
    std::deque<KeepRow> rows;
    std::string fn;
    bool last = false;
    bool numeric = true;
    std::vector<int> orders;
    bool started = false;
};

void keepStep(sqlite3_context *c, int argc, sqlite3_value **v)
{
    try {
        KeepState *s = stateOf<KeepState>(c, true);
        if (!s)
            return sqlite3_result_error_nomem(c);
        if (!s->started) {
            s->started = true;
            s->fn = std::string(rawText(v[0]));
            s->last = sqlite3_value_int(v[1]) != 0;
            s->numeric = sqlite3_value_int(v[2]) != 0;
            for (int k = 5; k < argc; k += 2)
                s->orders.push_back(sqlite3_value_int(v[k]));
        }
        KeepRow row;
        row.value = ValueRef(v[3]);
        for (int k = 4; k < argc; k += 2)
            row.keys.emplace_back(v[k]);
        s->rows.push_back(std::move(row));
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    }
}

void keepInverse(sqlite3_context *c, int, sqlite3_value **)
{
    if (KeepState *s = stateOf<KeepState>(c, false); s && !s->rows.empty())
        s->rows.pop_front();
}

// The order of two rows' keys: negative when a sorts first.
int compareKeys(sqlite3_context *c, const KeepState &s, const KeepRow &a, const KeepRow &b)
{
    for (size_t k = 0; k < s.orders.size() && k < a.keys.size(); ++k) {
        const bool desc = s.orders[k] & 1, nullsFirst = s.orders[k] & 2;
        const bool an = a.keys[k].null(), bn = b.keys[k].null();
        if (an || bn) {
            if (an == bn)
                continue;
            return an == nullsFirst ? -1 : 1;
        }
        const int r = compareValues(c, a.keys[k].v, b.keys[k].v, false);
        if (r != 0)
            return desc ? -r : r;
    }
    return 0;
}

void keepValue(sqlite3_context *c)
{
    KeepState *s = stateOf<KeepState>(c, false);
    if (!s || s->rows.empty()) {
        if (s && s->fn == "COUNT")
            sqlite3_result_int(c, 0);
        else
            sqlite3_result_null(c);
        return;
    }
    try {
        // The rows that rank first (or last): ties all count.
        const KeepRow *best = &s->rows.front();
        for (const KeepRow &r : s->rows) {
            const int cmp = compareKeys(c, *s, r, *best);
            if (s->last ? cmp > 0 : cmp < 0)
                best = &r;
        }
        const Language l = languageOf(c);
        qint64 count = 0;
        Number sum, sumSq;
        sqlite3_value *extreme = nullptr;
        for (const KeepRow &r : s->rows) {
            if (compareKeys(c, *s, r, *best) != 0 || r.value.null())
                continue;
            ++count;
            if (s->fn == "MIN" || s->fn == "MAX") {
                if (!extreme) {
                    extreme = r.value.v;
                } else {
                    const int cmp = compareValues(c, r.value.v, extreme, s->numeric);
                    if (s->fn == "MIN" ? cmp < 0 : cmp > 0)
                        extreme = r.value.v;
                }
            } else if (s->fn != "COUNT") {
                const Number x = numberOf(c, r.value.v);
                sum = Number::add(sum, x, l);
                sumSq = Number::add(sumSq, Number::mul(x, x, l), l);
            }
        }
        if (s->fn == "COUNT")
            return sqlite3_result_int64(c, count);
        if (count == 0)
            return sqlite3_result_null(c);
        if (extreme)
            return sqlite3_result_value(c, extreme);
        if (s->fn == "SUM")
            return resultNumber(c, sum);
        const Number n = Number::fromInt64(count);
        if (s->fn == "AVG")
            return resultNumber(c, Number::div(sum, n, l));
        // VARIANCE and STDDEV answer 0 for a single kept row; the sample forms have no
        // sample of one and answer NULL, as they do without KEEP.
        const bool sample = s->fn == "VAR_SAMP" || s->fn == "STDDEV_SAMP";
        if (sample && count == 1)
            return sqlite3_result_null(c);
        Number var;
        if (count > 1)
            var = Number::div(Number::sub(sumSq, Number::div(Number::mul(sum, sum, l), n, l), l),
                              Number::fromInt64(count - 1), l);
        resultNumber(c, s->fn.rfind("STDDEV", 0) == 0 ? Number::sqrt(var, l) : var);
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const NullResult &) {
        sqlite3_result_null(c);
    }
}

void keepFinal(sqlite3_context *c)
{
    keepValue(c);
    freeState<KeepState>(c);
}

// ---------------------------------------------------------------------------------
// VARIANCE, VAR_SAMP, VAR_POP, STDDEV, STDDEV_SAMP, STDDEV_POP in exact decimals

struct VarianceState
{
    qint64 count = 0;
    Number sum;
    Number sumSq;
    int kind = 0;
};

void varianceStep(sqlite3_context *c, int, sqlite3_value **v)
{
    try {
        VarianceState *s = stateOf<VarianceState>(c, true);
        if (!s)
            return sqlite3_result_error_nomem(c);
        s->kind = sqlite3_value_int(v[1]);
        if (isNull(v[0]))
            return;
        const Number x = numberOf(c, v[0]);
        const Language l = languageOf(c);
        ++s->count;
        s->sum = Number::add(s->sum, x, l);
        s->sumSq = Number::add(s->sumSq, Number::mul(x, x, l), l);
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const NullResult &) {
    }
}

void varianceInverse(sqlite3_context *c, int, sqlite3_value **v)
{
    try {
        VarianceState *s = stateOf<VarianceState>(c, false);
        if (!s || isNull(v[0]))
            return;
        const Number x = numberOf(c, v[0]);
        const Language l = languageOf(c);
        --s->count;
        s->sum = Number::sub(s->sum, x, l);
        s->sumSq = Number::sub(s->sumSq, Number::mul(x, x, l), l);
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const NullResult &) {
    }
}

void varianceValue(sqlite3_context *c)
{
    VarianceState *s = stateOf<VarianceState>(c, false);
    if (!s || s->count == 0)
        return sqlite3_result_null(c);
    const int base = s->kind % 3;
    const bool root = s->kind >= 3;
    if (s->count == 1 && base == 1)
        return sqlite3_result_null(c); // the sample forms need two rows
    try {
        const Language l = languageOf(c);
        const Number n = Number::fromInt64(s->count);
        const Number squares = Number::sub(s->sumSq, Number::div(Number::mul(s->sum, s->sum, l), n, l), l);
        Number var;
        if (base == 2)
            var = Number::div(squares, n, l);
        else if (s->count > 1)
            var = Number::div(squares, Number::fromInt64(s->count - 1), l);
        if (var.isNegative())
            var = Number();
        resultNumber(c, root ? Number::sqrt(var, l) : var);
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    }
}

void varianceFinal(sqlite3_context *c)
{
    varianceValue(c);
    freeState<VarianceState>(c);
}

// ---------------------------------------------------------------------------------
// COUNT, SUM and AVG (DISTINCT x) OVER (PARTITION BY ...): each value once, however many rows
// of the frame hold it. A number is one value in every storage form (1, 1.0, '1').

struct DistinctState
{
    std::unordered_map<std::string, qint64> rows; // a value's key: the frame's rows holding it
    Number sum;
    int kind = 0; // 0 COUNT, 1 SUM, 2 AVG
};

std::string distinctKey(sqlite3_context *c, sqlite3_value *v, bool numeric)
{
    const int type = sqlite3_value_type(v);
    if (numeric || type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return 'n' + numberOf(c, v).toPlainText();
    return (type == SQLITE_BLOB ? 'b' : 't') + std::string(rawText(v));
}

void distinctStep(sqlite3_context *c, int, sqlite3_value **v)
{
    try {
        DistinctState *s = stateOf<DistinctState>(c, true);
        if (!s)
            return sqlite3_result_error_nomem(c);
        s->kind = sqlite3_value_int(v[0]);
        if (isNull(v[2]))
            return;
        const bool numeric = s->kind != 0 || sqlite3_value_int(v[1]) != 0;
        if (++s->rows[distinctKey(c, v[2], numeric)] == 1 && s->kind != 0)
            s->sum = Number::add(s->sum, numberOf(c, v[2]), languageOf(c));
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const NullResult &) {
    }
}

void distinctInverse(sqlite3_context *c, int, sqlite3_value **v)
{
    try {
        DistinctState *s = stateOf<DistinctState>(c, false);
        if (!s || isNull(v[2]))
            return;
        const bool numeric = s->kind != 0 || sqlite3_value_int(v[1]) != 0;
        const auto it = s->rows.find(distinctKey(c, v[2], numeric));
        if (it == s->rows.end() || --it->second > 0)
            return;
        s->rows.erase(it);
        if (s->kind != 0)
            s->sum = Number::sub(s->sum, numberOf(c, v[2]), languageOf(c));
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const NullResult &) {
    }
}

void distinctValue(sqlite3_context *c)
{
    const DistinctState *s = stateOf<DistinctState>(c, false);
    const qint64 n = s ? qint64(s->rows.size()) : 0;
    if (!s || s->kind == 0)
        return sqlite3_result_int64(c, n);
    if (n == 0)
        return sqlite3_result_null(c);
    try {
        resultNumber(c, s->kind == 1 ? s->sum : Number::div(s->sum, Number::fromInt64(n), languageOf(c)));
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    }
}

void distinctFinal(sqlite3_context *c)
{
    distinctValue(c);
    freeState<DistinctState>(c);
}

// ---------------------------------------------------------------------------------
// NUMBER order: MAX, MIN and sort keys

// Ascending order of two numbers stored as INTEGER or REAL (a REAL is stored only when it is
// exactly the decimal): exact without building a Number.
int compareStored(int ta, qint64 ia, double da, int tb, qint64 ib, double db)
{
    auto order = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER)
        return order(ia, ib);
    if (ta == SQLITE_FLOAT && tb == SQLITE_FLOAT)
        return order(da, db);
    const bool intFirst = ta == SQLITE_INTEGER;
    const qint64 i = intFirst ? ia : ib;
    const double d = intFirst ? db : da;
    int r = 0;
    constexpr double kTwo63 = 9223372036854775808.0;
    if (d >= kTwo63)
        r = -1;
    else if (d < -kTwo63)
        r = 1;
    else if (double(i) != d)
        r = order(double(i), d);
    else
        r = order(i, qint64(d)); // d is whole and in range: exact
    return intFirst ? r : -r;
}

// Ascending order of two stored NUMBERs, neither NULL.
int compareNumbers(sqlite3_context *c, sqlite3_value *a, sqlite3_value *b)
{
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    const bool na = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT,
               nb = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
    if (na && nb)
        return compareStored(ta, sqlite3_value_int64(a), sqlite3_value_double(a), tb, sqlite3_value_int64(b),
                             sqlite3_value_double(b));
    return Number::compare(numberOf(c, a), numberOf(c, b));
}

// Bytes that sort as the number: a sign class, the power of ten of the first digit as three
// digits (complemented for negatives), then the digits (complemented and closed by '~' for
// negatives, so a longer negative sorts first). No zero byte, no collation. The digits are
// characters '1'..'9' first and last, none dropped: a key names one number. Keys are written
// into a buffer of kMaxKey bytes, never allocated: one is made for each row an index or an
// aggregate reads.
constexpr size_t kMaxKey = 64;
constexpr char kZeroKey = '2';

// The sign class and exponent before digits already written at out + 4; the key's length.
size_t finishKey(char *out, bool negative, int magnitude, size_t digits)
{
    const int biased = magnitude + 500; // magnitudes stay within -130..126
    out[0] = negative ? '1' : '3';
    out[1] = char('0' + biased / 100);
    out[2] = char('0' + biased / 10 % 10);
    out[3] = char('0' + biased % 10);
    size_t n = 4 + digits;
    if (negative) {
        for (size_t i = 1; i < n; ++i)
            out[i] = char('9' - out[i] + '0');
        out[n++] = '~';
    }
    return n;
}

size_t integerKey(char *out, qint64 value)
{
    if (value == 0) {
        out[0] = kZeroKey;
        return 1;
    }
    const bool negative = value < 0;
    quint64 u = negative ? 0 - quint64(value) : quint64(value);
    char buffer[20];
    int at = int(sizeof buffer);
    while (u) {
        buffer[--at] = char('0' + u % 10);
        u /= 10;
    }
    const int magnitude = int(sizeof buffer) - at - 1;
    int end = int(sizeof buffer);
    while (buffer[end - 1] == '0')
        --end;
    std::memcpy(out + 4, buffer + at, size_t(end - at));
    return finishKey(out, negative, magnitude, size_t(end - at));
}

size_t numberKeyOf(char *out, const Number &n)
{
    if (n.isZero()) {
        out[0] = kZeroKey;
        return 1;
    }
    size_t count = 0;
    for (char d : n.digits())
        out[4 + count++] = char('0' + d);
    return finishKey(out, n.isNegative(), n.magnitude(), count);
}

// The plain decimal text a NUMBER is stored as ("-0.000123", "12345678901234567890123"), read
// without building a Number; 0 for any other form, which goes through the parser.
size_t plainTextKey(char *out, std::string_view s)
{
    constexpr size_t kMaxKept = 38; // within the digits every NUMBER keeps, so nothing rounds
    const bool negative = !s.empty() && s[0] == '-';
    if (negative)
        s.remove_prefix(1);
    if (s.size() > 200)
        return 0;
    const size_t dot = s.find('.');
    std::string_view whole = s.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    if (whole.empty() && fraction.empty())
        return 0;
    for (std::string_view part : {whole, fraction})
        for (char ch : part)
            if (ch < '0' || ch > '9')
                return 0;
    // the digits from the first that is not zero, as a run of the whole part and one of the
    // fraction, and the power of ten of that first digit
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    int magnitude = int(whole.size()) - 1;
    if (whole.empty()) {
        size_t zeros = 0;
        while (zeros < fraction.size() && fraction[zeros] == '0')
            ++zeros;
        if (zeros == fraction.size()) {
            out[0] = kZeroKey;
            return 1;
        }
        magnitude = -int(zeros) - 1;
        fraction.remove_prefix(zeros);
    }
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    if (fraction.empty())
        while (!whole.empty() && whole.back() == '0')
            whole.remove_suffix(1);
    if (whole.size() + fraction.size() > kMaxKept)
        return 0;
    std::memcpy(out + 4, whole.data(), whole.size());
    std::memcpy(out + 4 + whole.size(), fraction.data(), fraction.size());
    return finishKey(out, negative, magnitude, whole.size() + fraction.size());
}

// The key of a stored NUMBER, not NULL, into out; its length.
size_t storedKey(sqlite3_context *c, sqlite3_value *v, char *out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return integerKey(out, sqlite3_value_int64(v));
    case SQLITE_TEXT:
        if (const size_t n = plainTextKey(out, rawText(v)))
            return n;
        break;
    default:
        break;
    }
    return numberKeyOf(out, numberOf(c, v));
}

// The number a key names; nothing when the bytes are no key.
std::optional<Number> numberOfKey(std::string_view key)
{
    if (key.size() == 1 && key[0] == kZeroKey)
        return Number();
    if (key.size() < 5 || (key[0] != '1' && key[0] != '3'))
        return std::nullopt;
    const bool negative = key[0] == '1';
    const std::string_view body = key.substr(4, key.size() - 4 - (negative ? 1 : 0));
    if (negative && key.back() != '~')
        return std::nullopt;
    int biased = 0;
    for (size_t i = 1; i < 4; ++i) {
        const char e = negative ? char('9' - key[i] + '0') : key[i];
        if (e < '0' || e > '9')
            return std::nullopt;
        biased = biased * 10 + (e - '0');
    }
    if (body.empty() || body.size() > size_t(Number::kMaxDigits))
        return std::nullopt;
    std::string digits;
    digits.reserve(body.size());
    for (char d : body) {
        const char value = negative ? char('9' - d) : char(d - '0');
        if (value < 0 || value > 9)
            return std::nullopt;
        digits += value;
    }
    const int magnitude = biased - 500;
    return Number::fromParts(negative, std::move(digits), magnitude - int(body.size()) + 1);
}

void fnNumberKey(sqlite3_context *c, int, sqlite3_value **v)
{
    try {
        if (isNull(v[0]))
            return sqlite3_result_null(c);
        char key[kMaxKey];
        const size_t n = storedKey(c, v[0], key);
        sqlite3_result_blob64(c, key, n, SQLITE_TRANSIENT);
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const NullResult &) {
        sqlite3_result_null(c);
    }
}

void fnNumberOfKey(sqlite3_context *c, int, sqlite3_value **v)
{
    try {
        if (sqlite3_value_type(v[0]) != SQLITE_BLOB)
            return sqlite3_result_null(c);
        const auto *bytes = static_cast<const char *>(sqlite3_value_blob(v[0]));
        const auto n = numberOfKey(std::string_view(bytes, size_t(sqlite3_value_bytes(v[0]))));
        if (!n)
            fail(c, 1722);
        resultNumber(c, *n);
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(c);
    }
}

// The best value so far as its stored parts: integers and doubles compare as they are; once
// a value stored as text takes part, the two compare by their keys, each kept in a buffer of
// the state's own, so that a new best costs no allocation.
struct ExtremeState
{
    int type = SQLITE_NULL; // INTEGER, FLOAT, or TEXT when only the key holds the best
    qint64 integer = 0;
    double real = 0;
    char key[kMaxKey]; // the best's key, when keyed
    size_t keySize = 0;
    bool keyed = false;
};

template <bool Max>
void extremeStep(sqlite3_context *c, int, sqlite3_value **v)
{
    try {
        const int type = sqlite3_value_type(v[0]);
        if (type == SQLITE_NULL)
            return;
        ExtremeState *s = stateOf<ExtremeState>(c, true);
        if (!s)
            return sqlite3_result_error_nomem(c);
        const bool numeric = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
        const qint64 i = numeric ? sqlite3_value_int64(v[0]) : 0;
        const double d = numeric ? sqlite3_value_double(v[0]) : 0;
        if (numeric && s->type != SQLITE_TEXT) {
            if (s->type != SQLITE_NULL) {
                const int r = compareStored(type, i, d, s->type, s->integer, s->real);
                if (Max ? r <= 0 : r >= 0)
                    return;
            }
            s->type = type;
            s->integer = i;
            s->real = d;
            s->keyed = false;
            return;
        }
        char key[kMaxKey];
        const size_t n = storedKey(c, v[0], key);
        if (s->type != SQLITE_NULL) {
            if (!s->keyed) {
                s->keySize = s->type == SQLITE_INTEGER ? integerKey(s->key, s->integer)
                                                       : numberKeyOf(s->key, Number::fromDouble(s->real));
                s->keyed = true;
            }
            const int r = std::string_view(key, n).compare(std::string_view(s->key, s->keySize));
            if (Max ? r <= 0 : r >= 0)
                return;
        }
        std::memcpy(s->key, key, n);
        s->keySize = n;
        s->keyed = true;
        s->type = type;
        s->integer = i;
        s->real = d;
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const NullResult &) {
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(c);
    }
}

void extremeFinal(sqlite3_context *c)
{
    ExtremeState *s = stateOf<ExtremeState>(c, false);
    if (!s || s->type == SQLITE_NULL)
        sqlite3_result_null(c);
    else if (s->type == SQLITE_INTEGER)
        sqlite3_result_int64(c, s->integer);
    else if (s->type == SQLITE_FLOAT)
        sqlite3_result_double(c, s->real);
    else if (const auto n = numberOfKey(std::string_view(s->key, s->keySize)))
        resultNumber(c, *n);
    else
        sqlite3_result_null(c);
    freeState<ExtremeState>(c);
}

// Over a moving frame: rows leave in the order they came, so the candidates are a queue whose
// values only fall (MAX) or rise (MIN) from its head; a row that can no longer be the answer
// while it stays in the frame is dropped when a better one comes after it.
struct MovingExtremeState
{
    std::deque<std::pair<qint64, ValueRef>> candidates; // arrival number, value
    qint64 arrived = 0;
    qint64 left = 0;
};

template <bool Max>
void movingStep(sqlite3_context *c, int, sqlite3_value **v)
{
    try {
        MovingExtremeState *s = stateOf<MovingExtremeState>(c, true);
        if (!s)
            return sqlite3_result_error_nomem(c);
        const qint64 number = s->arrived++;
        if (isNull(v[0]))
            return;
        while (!s->candidates.empty()) {
            const int r = compareNumbers(c, v[0], s->candidates.back().second.v);
            if (Max ? r < 0 : r > 0)
                break;
            s->candidates.pop_back();
        }
        s->candidates.emplace_back(number, ValueRef(v[0]));
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const NullResult &) {
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(c);
    }
}

void movingInverse(sqlite3_context *c, int, sqlite3_value **)
{
    MovingExtremeState *s = stateOf<MovingExtremeState>(c, false);
    if (!s)
        return;
    const qint64 leaving = s->left++;
    if (!s->candidates.empty() && s->candidates.front().first == leaving)
        s->candidates.pop_front();
}

void movingValue(sqlite3_context *c)
{
    MovingExtremeState *s = stateOf<MovingExtremeState>(c, false);
    if (s && !s->candidates.empty())
        sqlite3_result_value(c, s->candidates.front().second.v);
    else
        sqlite3_result_null(c);
}

void movingFinal(sqlite3_context *c)
{
    movingValue(c);
    freeState<MovingExtremeState>(c);
}

} // namespace

void registerAnalyticFunctions(sqlite3 *db, FunctionContext *context)
{
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "ora_num_max", 1, flags, context, nullptr, extremeStep<true>, extremeFinal,
                               nullptr);
    sqlite3_create_function_v2(db, "ora_num_min", 1, flags, context, nullptr, extremeStep<false>,
                               extremeFinal, nullptr);
    sqlite3_create_window_function(db, "ora_num_max_over", 1, flags, context, movingStep<true>, movingFinal,
                                   movingValue, movingInverse, nullptr);
    sqlite3_create_window_function(db, "ora_num_min_over", 1, flags, context, movingStep<false>, movingFinal,
                                   movingValue, movingInverse, nullptr);
    sqlite3_create_function_v2(db, "ora_num_key", 1, flags, context, fnNumberKey, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_num_sortkey", 1, flags, context, fnNumberKey, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "ora_num_of_key", 1, flags, context, fnNumberOfKey, nullptr, nullptr,
                               nullptr);
    sqlite3_create_window_function(db, "ora_nth_value", 5, flags, context, nthStep, nthFinal, nthValue,
                                   nthInverse, nullptr);
    sqlite3_create_window_function(db, "ora_percentile", 5, flags, context, percentileStep, percentileFinal,
                                   percentileValue, percentileInverse, nullptr);
    sqlite3_create_window_function(db, "ora_keep", -1, flags, context, keepStep, keepFinal, keepValue,
                                   keepInverse, nullptr);
    sqlite3_create_window_function(db, "ora_variance", 2, flags, context, varianceStep, varianceFinal,
                                   varianceValue, varianceInverse, nullptr);
    sqlite3_create_window_function(db, "ora_distinct", 3, flags, context, distinctStep, distinctFinal,
                                   distinctValue, distinctInverse, nullptr);
}

} // namespace engine
