// Functions through which translated statements keep Oracle's rules that SQLite does not
// have: a scalar subquery gives at most one row, an error raised from inside a query, and
// TIMESTAMP(n) values rounded to their column's fractional digits.

#include "engine/functions/Functions.h"
#include "engine/values/DateTime.h"

#include <sqlite3.h>

#include <QByteArray>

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

} // namespace

void registerCheckFunctions(sqlite3 *db, FunctionContext *context)
{
    sqlite3_create_function_v2(db, "ora_single", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, context, nullptr,
                               singleStep, singleFinal, nullptr);
    sqlite3_create_function_v2(db, "ora_raise", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, context, raiseFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_round_ts", 2, SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC,
                               context, roundTimestamp, nullptr, nullptr, nullptr);
}

} // namespace engine
