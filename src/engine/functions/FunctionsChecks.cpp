// Functions through which translated statements keep Oracle's rules that SQLite does not
// have: a scalar subquery gives at most one row, an error raised from inside a query,
// TIMESTAMP(n) values rounded to their column's fractional digits, and LIKE over a pattern
// known only when the row is read.

#include "engine/functions/Functions.h"
#include "engine/values/DateTime.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

#include <vector>

namespace engine {

namespace {

void raiseError(sqlite3_context *c, int code)
{
    const auto *context = static_cast<const FunctionContext *>(sqlite3_user_data(c));
    const QByteArray message = oraMessage(code, context ? context->language : Language::English).toUtf8();
    sqlite3_result_error(c, message.constData(), int(message.size()));
}

// ora_single(x): the only value of a group, NULL for none; a second row is ORA-01427, raised
// as soon as it arrives, so that a large result is not read to its end first.
struct SingleState
{
    sqlite3_value *value = nullptr;
    bool seen = false;
};

void singleStep(sqlite3_context *c, int, sqlite3_value **v)
{
    auto *state = static_cast<SingleState *>(sqlite3_aggregate_context(c, sizeof(SingleState)));
    if (!state) {
        sqlite3_result_error_nomem(c);
        return;
    }
    if (state->seen) {
        raiseError(c, 1427);
        return;
    }
    state->seen = true;
    state->value = sqlite3_value_dup(v[0]);
}

void singleFinal(sqlite3_context *c)
{
    auto *state = static_cast<SingleState *>(sqlite3_aggregate_context(c, 0));
    if (!state || !state->value) {
        sqlite3_result_null(c);
        return;
    }
    sqlite3_result_value(c, state->value);
    sqlite3_value_free(state->value);
    state->value = nullptr;
}

// ora_raise(code): Oracle's error of that code, for conditions the translation checks in SQL.
void raiseFunction(sqlite3_context *c, int, sqlite3_value **v)
{
    raiseError(c, sqlite3_value_int(v[0]));
}

// ora_round_ts(t, digits): a TIMESTAMP rounded half up to so many fractional digits.
void roundTimestamp(sqlite3_context *c, int, sqlite3_value **v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL) {
        sqlite3_result_null(c);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v[0]));
    const int length = sqlite3_value_bytes(v[0]);
    const int digits = sqlite3_value_int(v[1]);
    auto value = DateTime::fromStorage(std::string_view(text, size_t(length)));
    if (!value || digits < 0 || digits >= 9) {
        sqlite3_result_value(c, v[0]);
        return;
    }
    const std::string out = roundFraction(*value, digits).toTimestampStorage();
    sqlite3_result_text(c, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

// ora_like(x, pattern[, escape]): LIKE over a pattern the translation cannot read (a column, an
// expression). Unlike SQLite's LIKE under case_sensitive_like it is deterministic, so a virtual
// column or an index key may hold it.
void likeFunction(sqlite3_context *c, int argc, sqlite3_value **v)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(v[i]) == SQLITE_NULL) {
            sqlite3_result_null(c);
            return;
        }
    auto textOf = [](sqlite3_value *value) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                 sqlite3_value_bytes(value));
    };
    const QString escape = argc > 2 ? textOf(v[2]) : QString();
    const int m = likeMatch(textOf(v[0]), textOf(v[1]), argc > 2 ? &escape : nullptr);
    if (m > 1)
        raiseError(c, m);
    else
        sqlite3_result_int(c, m);
}

} // namespace

int likeMatch(const QString &text, const QString &pattern, const QString *escape)
{
    const QList<uint> s = text.toUcs4(), p = pattern.toUcs4();
    uint esc = 0;
    if (escape) {
        const QList<uint> e = escape->toUcs4();
        if (e.size() != 1)
            return 1425;
        esc = e.front();
    }
    // the pattern as characters and wildcards: -1 for %, -2 for _
    std::vector<qint64> tokens;
    tokens.reserve(size_t(p.size()));
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (escape && p[i] == esc) {
            if (i + 1 >= p.size() || (p[i + 1] != u'%' && p[i + 1] != u'_' && p[i + 1] != esc))
                return 1424;
            tokens.push_back(p[++i]);
        } else {
            tokens.push_back(p[i] == u'%' ? -1 : p[i] == u'_' ? -2 : qint64(p[i]));
        }
    }
    // Going back to the last % only is enough (an earlier one could only match less), so the
    // work is at most the text's length times the pattern's.
    size_t si = 0, ti = 0, starText = 0;
    qsizetype star = -1;
    while (si < size_t(s.size())) {
        if (ti < tokens.size() && (tokens[ti] == -2 || tokens[ti] == qint64(s[qsizetype(si)]))) {
            ++si;
            ++ti;
        } else if (ti < tokens.size() && tokens[ti] == -1) {
            star = qsizetype(ti++);
            starText = si;
        } else if (star >= 0) {
            ti = size_t(star) + 1;
            si = ++starText;
        } else {
            return 0;
        }
    }
    while (ti < tokens.size() && tokens[ti] == -1)
        ++ti;
    return ti == tokens.size() ? 1 : 0;
}

void registerCheckFunctions(sqlite3 *db, FunctionContext *context)
{
    sqlite3_create_function_v2(db, "ora_single", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, context, nullptr,
                               singleStep, singleFinal, nullptr);
    sqlite3_create_function_v2(db, "ora_raise", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, context, raiseFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_round_ts", 2, SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC,
                               context, roundTimestamp, nullptr, nullptr, nullptr);
    for (int n = 2; n <= 3; ++n)
        sqlite3_create_function_v2(db, "ora_like", n, SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC,
                                   context, likeFunction, nullptr, nullptr, nullptr);
}

} // namespace engine
