#pragma once

// Plumbing shared by the SQLite function modules that came after Functions.cpp (regular
// expressions, the further single-row functions, the analytic aggregates): reading
// arguments in the engine's storage form and giving results back in it.

#include "engine/OraError.h"
#include "engine/functions/Functions.h"
#include "engine/values/DateTime.h"
#include "engine/values/Number.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <limits>
#include <new>
#include <string>
#include <string_view>

namespace engine::fn {

inline FunctionContext *contextOf(sqlite3_context *c)
{
    return static_cast<FunctionContext *>(sqlite3_user_data(c));
}

// The clock as the current statement reads it: the moment it started.
inline QDateTime statementClock(sqlite3_context *c)
{
    const FunctionContext *f = contextOf(c);
    return f && f->statementClockMs > 0
               ? QDateTime::fromMSecsSinceEpoch(f->statementClockMs, QTimeZone::utc())
               : QDateTime::currentDateTimeUtc();
}

inline Language languageOf(sqlite3_context *c)
{
    const FunctionContext *f = contextOf(c);
    return f ? f->language : Language::English;
}

// Thrown inside a function body to end it with NULL.
struct NullResult
{
};

[[noreturn]] inline void fail(sqlite3_context *c, int code, const QStringList &args = {})
{
    throwOra(code, languageOf(c), args);
}

// A character function's result of VARCHAR2 holds FunctionContext::varcharLimit bytes at most:
// one past it is refused before it is built, in SQL with ORA-01489, while PL/SQL evaluates a
// function through SQL (a bound past SQL's 4,000) with PL/SQL's ORA-06502.
inline qint64 varcharLimit(sqlite3_context *c)
{
    const FunctionContext *f = contextOf(c);
    return f ? f->varcharLimit : kSqlVarcharLimit;
}

[[noreturn]] inline void failVarchar(sqlite3_context *c)
{
    if (varcharLimit(c) > kSqlVarcharLimit)
        fail(c, 6502, {QStringLiteral(": character string buffer too small")});
    fail(c, 1489);
}

inline void checkVarchar(sqlite3_context *c, qint64 bytes)
{
    if (bytes > varcharLimit(c))
        failVarchar(c);
}

// A LOB result holds what SQLite holds in one value (its length limit); past it ORA-01489, as
// SQLite's own refusal of a longer value reads.
inline qint64 lobLimit(sqlite3_context *c)
{
    return sqlite3_limit(sqlite3_context_db_handle(c), SQLITE_LIMIT_LENGTH, -1);
}

inline void checkLob(sqlite3_context *c, qint64 bytes)
{
    if (bytes > lobLimit(c))
        fail(c, 1489);
}

using Body = void (*)(sqlite3_context *, int, sqlite3_value **);

template <Body F>
void guarded(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    try {
        F(c, argc, argv);
    } catch (const NullResult &) {
        sqlite3_result_null(c);
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(c);
    } catch (const std::exception &e) {
        sqlite3_result_error(c, e.what(), -1);
    }
}

inline bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

inline std::string_view rawText(sqlite3_value *v)
{
    const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? std::string_view(p, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// A value as text (numbers in Oracle's form); NULL and '' throw NullResult.
inline std::string textOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        throw NullResult{};
    case SQLITE_FLOAT:
        return Number::fromDouble(sqlite3_value_double(v)).toTextUtf8();
    default: {
        const std::string_view s = rawText(v);
        if (s.empty())
            throw NullResult{};
        return std::string(s);
    }
    }
}

// Any value as a NUMBER; NULL throws NullResult, bytes are not a number.
inline Number numberOf(sqlite3_context *c, sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        throw NullResult{};
    case SQLITE_INTEGER:
        return Number::fromInt64(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return Number::fromDouble(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const auto n = Number::parse(rawText(v), languageOf(c));
        if (!n)
            fail(c, 1722);
        return *n;
    }
    default:
        fail(c, 1722);
    }
}

// An integer argument (truncated), clamped far from overflow.
inline qint64 integerOf(sqlite3_context *c, sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return sqlite3_value_int64(v);
    const Number n = numberOf(c, v).truncated(0);
    if (const auto i = n.toInt64())
        return *i;
    return n.isNegative() ? std::numeric_limits<qint64>::min() / 2 : std::numeric_limits<qint64>::max() / 2;
}

inline DateTime dateOf(sqlite3_context *c, sqlite3_value *v)
{
    if (isNull(v))
        throw NullResult{};
    const std::string_view s = rawText(v);
    if (s.size() >= 19)
        if (const auto d = DateTime::fromStorage(s))
            return *d;
    const FunctionContext *f = contextOf(c);
    return dateFromChar(QString::fromUtf8(s.data(), qsizetype(s.size())),
                        f ? f->nlsDateFormat : QStringLiteral("DD-MON-RR"),
                        f ? dateLanguageFromNls(f->nlsDateLanguage) : DateLanguage::English, languageOf(c));
}

inline void resultText(sqlite3_context *c, std::string_view s)
{
    if (s.empty())
        sqlite3_result_null(c);
    else
        sqlite3_result_text64(c, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A result that may have grown past its argument (a capital of two letters, an escape of five):
// a VARCHAR2 argument's result stays a VARCHAR2; an argument past the bound is a LOB's text.
inline void resultGrown(sqlite3_context *c, size_t argumentBytes, std::string_view out)
{
    if (qint64(argumentBytes) <= varcharLimit(c))
        checkVarchar(c, qint64(out.size()));
    resultText(c, out);
}

inline void resultGrown(sqlite3_context *c, size_t argumentBytes, const QByteArray &out)
{
    resultGrown(c, argumentBytes, std::string_view(out.constData(), size_t(out.size())));
}

inline void resultNumber(sqlite3_context *c, const Number &n)
{
    const NumberStorage s = numberStorage(n);
    switch (s.kind) {
    case NumberStorage::Integer:
        sqlite3_result_int64(c, s.integer);
        break;
    case NumberStorage::Real:
        sqlite3_result_double(c, s.real);
        break;
    case NumberStorage::Text:
        sqlite3_result_text64(c, s.text.data(), s.text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
}

inline void resultDate(sqlite3_context *c, const DateTime &d)
{
    // On the stack: a load script stores a date in every row, and SQLite copies it anyway.
    char s[DateTime::kDateStorageBytes];
    sqlite3_result_text64(c, s, d.writeDateStorage(s), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// UTF-8: Oracle counts characters where SQLite counts bytes.
inline bool isContinuation(char b)
{
    return (static_cast<unsigned char>(b) & 0xC0) == 0x80;
}

// Byte offset of the character at 0-based `index`; s.size() when past the end.
inline size_t byteOffsetOf(std::string_view s, qint64 index)
{
    qint64 seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!isContinuation(s[i])) {
            if (seen == index)
                return i;
            ++seen;
        }
    }
    return s.size();
}

// The date language a conversion's NLS argument names ('NLS_DATE_LANGUAGE = …', or a language's
// own name: ORA-12702 for one the engine does not ship); none given: the session's.
DateLanguage dateLanguageArgument(sqlite3_context *c, const QString *nls);

// Characters in the first `bytes` bytes.
inline qint64 charsBefore(std::string_view s, size_t bytes)
{
    qint64 n = 0;
    for (size_t i = 0; i < bytes && i < s.size(); ++i)
        n += !isContinuation(s[i]);
    return n;
}

inline void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace engine::fn
