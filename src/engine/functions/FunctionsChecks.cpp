// Functions through which translated statements keep Oracle's rules that SQLite does not
// have: a scalar subquery gives at most one row, an error raised from inside a query,
// TIMESTAMP(n) values rounded to their column's fractional digits, and LIKE over a pattern
// known only when the row is read.

#include "engine/functions/Functions.h"
#include "engine/values/DateTime.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QStringView>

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
    // In place over the UTF-16 units, a character outside the BMP (a surrogate pair) taken whole
    // by _, so that a row's match allocates nothing.
    const QChar *s = text.unicode(), *p = pattern.unicode();
    const qsizetype n = text.size(), m = pattern.size();
    auto charLength = [](const QChar *at, qsizetype left) {
        return left > 1 && at[0].isHighSurrogate() && at[1].isLowSurrogate() ? 2 : 1;
    };
    qsizetype escapeLength = 0;
    if (escape) {
        escapeLength = escape->size();
        if (escapeLength == 0 || charLength(escape->unicode(), escapeLength) != escapeLength)
            return 1425;
    }
    auto isEscape = [&](qsizetype i) {
        return escapeLength && i + escapeLength <= m &&
               QStringView(p + i, escapeLength) == QStringView(escape->unicode(), escapeLength);
    };
    enum Kind
    {
        Any,
        One,
        Literal
    };
    // The item of the pattern at i: its kind, the literal's units and where the next one starts.
    struct Item
    {
        Kind kind;
        qsizetype from, length, next;
    };
    auto item = [&](qsizetype i) -> Item {
        if (isEscape(i)) {
            const qsizetype j = i + escapeLength;
            const qsizetype length = isEscape(j) ? escapeLength : 1;
            return {Literal, j, length, j + length};
        }
        if (p[i] == u'%')
            return {Any, i, 0, i + 1};
        if (p[i] == u'_')
            return {One, i, 0, i + 1};
        const qsizetype length = charLength(p + i, m - i);
        return {Literal, i, length, i + length};
    };
    if (escapeLength)
        for (qsizetype i = 0; i < m;) {
            if (isEscape(i)) {
                const qsizetype j = i + escapeLength;
                if (j >= m || (p[j] != u'%' && p[j] != u'_' && !isEscape(j)))
                    return 1424;
            }
            i = item(i).next;
        }
    // Going back to the last % only is enough (an earlier one could only match less), so the
    // work is at most the text's length times the pattern's.
    qsizetype si = 0, pi = 0, star = -1, starText = 0;
    if (!escapeLength) {
        // the common form, unit by unit: a literal pair of surrogates matches as two units
        while (si < n) {
            if (pi < m && p[pi] == u'%') {
                star = ++pi;
                starText = si;
            } else if (pi < m && (p[pi] == u'_' || p[pi] == s[si])) {
                si += p[pi] == u'_' ? charLength(s + si, n - si) : 1;
                ++pi;
            } else if (star < 0) {
                return 0;
            } else {
                starText += charLength(s + starText, n - starText);
                si = starText;
                pi = star;
            }
        }
        while (pi < m && p[pi] == u'%')
            ++pi;
        return pi == m ? 1 : 0;
    }
    while (si < n) {
        if (pi < m) {
            const Item it = item(pi);
            if (it.kind == Any) {
                star = pi = it.next;
                starText = si;
                continue;
            }
            if (it.kind == One) {
                si += charLength(s + si, n - si);
                pi = it.next;
                continue;
            }
            if (si + it.length <= n &&
                QStringView(s + si, it.length) == QStringView(p + it.from, it.length)) {
                si += it.length;
                pi = it.next;
                continue;
            }
        }
        if (star < 0)
            return 0;
        starText += charLength(s + starText, n - starText);
        si = starText;
        pi = star;
    }
    while (pi < m && item(pi).kind == Any)
        ++pi;
    return pi == m ? 1 : 0;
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
