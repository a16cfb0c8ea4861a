#include "engine/functions/Functions.h"

#include "engine/functions/FunctionsSupport.h"
#include "engine/functions/Nls.h"
#include "engine/values/DateTime.h"
#include "engine/values/Number.h"
#include "engine/values/RowId.h"

#include <sqlite3.h>

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>

namespace engine {

QString numberText(qint64 value)
{
    return QString::number(value);
}

int plainNumberText(double value, char (&buf)[40])
{
    if (!std::isfinite(value))
        return 0;
    char shortest[40];
    const auto r = std::to_chars(shortest, shortest + sizeof shortest, value);
    if (r.ec != std::errc())
        return 0;
    const std::string_view s(shortest, size_t(r.ptr - shortest));
    if (s.find('e') != std::string_view::npos)
        return 0;
    int n = 0;
    size_t i = 0;
    if (s[0] == '-') {
        buf[n++] = '-';
        i = 1;
    }
    if (s.substr(i, 2) == "0.")
        ++i;
    for (; i < s.size(); ++i)
        buf[n++] = s[i];
    if (n == 2 && buf[0] == '-' && buf[1] == '0') {
        buf[0] = '0';
        n = 1;
    }
    return n;
}

QString numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("Nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-~") : QStringLiteral("~");
    // Fetching calls this for every REAL cell: plain shortest forms need no decimal work.
    char buf[40];
    if (const int n = plainNumberText(value, buf))
        return QString::fromLatin1(buf, n);
    try {
        return Number::fromDouble(value).toText();
    } catch (const OraException &) {
        // A double beyond NUMBER's range (not one this engine stored) still shows.
        const auto r = std::to_chars(buf, buf + sizeof buf, value);
        return QString::fromLatin1(buf, qsizetype(r.ptr - buf)).toUpper();
    }
}

QString numberTextFromStorage(const char *text, int length)
{
    const std::string_view s(text, size_t(std::max(length, 0)));
    if (const auto n = Number::parse(s))
        return n->toText();
    return QString::fromUtf8(text, length);
}

namespace {

// ---------------------------------------------------------------------------------
// Plumbing (FunctionsSupport.h holds what the other function modules share)

using fn::appendUtf8;
using fn::Body;
using fn::contextOf;
using fn::fail;
using fn::guarded;
using fn::integerOf;
using fn::isContinuation;
using fn::isNull;
using fn::languageOf;
using fn::NullResult;
using fn::numberOf;
using fn::rawText;
using fn::resultDate;
using fn::resultNumber;
using fn::resultText;

DateLanguage dateLanguageOf(sqlite3_context *c)
{
    const FunctionContext *f = contextOf(c);
    return f ? dateLanguageFromNls(f->nlsDateLanguage) : DateLanguage::English;
}

void resultText(sqlite3_context *c, const QString &s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(c);
        return;
    }
    const QByteArray u = s.toUtf8();
    sqlite3_result_text64(c, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int intOf(sqlite3_context *c, sqlite3_value *v)
{
    const qint64 x = integerOf(c, v);
    return int(std::clamp<qint64>(x, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

const char kHex[] = "0123456789ABCDEF";

std::string hexOf(const void *data, size_t size)
{
    std::string s;
    s.reserve(size * 2);
    const auto *p = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < size; ++i) {
        s.push_back(kHex[p[i] >> 4]);
        s.push_back(kHex[p[i] & 15]);
    }
    return s;
}

// A value as Oracle's text: numbers in Oracle's form, RAW as hex. NULL throws NullResult.
struct Text
{
    std::string_view view;
    std::string owned;
};

void textOf(sqlite3_value *v, Text &t)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        throw NullResult{};
    case SQLITE_FLOAT:
        t.owned = Number::fromDouble(sqlite3_value_double(v)).toTextUtf8();
        t.view = t.owned;
        return;
    case SQLITE_BLOB:
        t.owned = hexOf(sqlite3_value_blob(v), size_t(sqlite3_value_bytes(v)));
        t.view = t.owned;
        return;
    default: // TEXT, and INTEGER whose decimal text SQLite already gives
        t.view = rawText(v);
        return;
    }
}

// Like textOf() but an SQL NULL is an empty text (concatenation).
void textOrEmpty(sqlite3_value *v, Text &t)
{
    if (isNull(v))
        t.view = std::string_view();
    else
        textOf(v, t);
}

// Only the full storage form counts as a stored date; shorter texts go through the
// session's date format like any other text.
std::optional<DateTime> storedDate(std::string_view s)
{
    if (s.size() < 19)
        return std::nullopt;
    return DateTime::fromStorage(s);
}

DateTime dateOf(sqlite3_context *c, sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        throw NullResult{};
    case SQLITE_TEXT: {
        const std::string_view s = rawText(v);
        if (const auto d = storedDate(s))
            return *d;
        // Text where a date is expected converts through NLS_DATE_FORMAT.
        const FunctionContext *f = contextOf(c);
        return dateFromChar(QString::fromUtf8(s.data(), qsizetype(s.size())),
                            f ? f->nlsDateFormat : QStringLiteral("DD-MON-RR"), dateLanguageOf(c),
                            languageOf(c));
    }
    default:
        fail(c, 932, {QStringLiteral("DATE"), QStringLiteral("NUMBER")});
    }
}

QString qtext(sqlite3_value *v)
{
    Text t;
    textOf(v, t);
    return QString::fromUtf8(t.view.data(), qsizetype(t.view.size()));
}

// A value's text for a reader that takes a view: a short ASCII text (a date and its format, as
// a load script's TO_DATE has them on every row) is widened on the stack rather than decoded into
// a string of its own.
class WideText
{
public:
    explicit WideText(sqlite3_value *v)
    {
        Text t;
        textOf(v, t);
        const std::string_view s = t.view;
        if (s.size() <= sizeof m_short / sizeof m_short[0] &&
            std::all_of(s.begin(), s.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
            std::copy(s.begin(), s.end(), m_short);
            m_view = QStringView(m_short, qsizetype(s.size()));
        } else {
            m_long = QString::fromUtf8(s.data(), qsizetype(s.size()));
            m_view = m_long;
        }
    }
    WideText(const WideText &) = delete;
    WideText &operator=(const WideText &) = delete;

    QStringView view() const { return m_view; }

private:
    char16_t m_short[64];
    QString m_long;
    QStringView m_view;
};

void resultTimestamp(sqlite3_context *c, const DateTime &d)
{
    const std::string s = d.toTimestampStorage();
    sqlite3_result_text64(c, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// ---------------------------------------------------------------------------------
// UTF-8 helpers: Oracle counts characters (AL32UTF8) where SQLite counts bytes.

qint64 charCount(std::string_view s)
{
    qint64 n = 0;
    for (char b : s)
        n += !isContinuation(b);
    return n;
}

// Byte offset of character `index` (0-based); s.size() when past the end.
size_t byteOffset(std::string_view s, qint64 index)
{
    if (index <= 0)
        return 0;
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

std::u32string decode(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        if (len == 1 && b >= 0x80)
            cp = 0xFFFD;
        for (int k = 1; k < len; ++k) {
            if (i + size_t(k) >= s.size() || !isContinuation(s[i + size_t(k)])) {
                cp = 0xFFFD;
                len = k;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

std::string encode(std::u32string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char32_t cp : s)
        appendUtf8(out, cp);
    return out;
}

// Display width as LPAD/RPAD count it: East Asian wide characters take two columns.
int displayWidth(char32_t c)
{
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

bool isAscii(std::string_view s)
{
    for (char b : s) {
        if (static_cast<unsigned char>(b) >= 0x80)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------
// Numbers

// A plain decimal of at most 15 digits ("-12.50", ".5"; no blanks, sign "+" or exponent), stored
// as numberStorage stores it: a whole number as an integer, else the double nearest it, which
// such a decimal is the only one of its length to stand for. Anything else is left to the
// parser (false).
bool shortDecimal(sqlite3_context *c, std::string_view text)
{
    size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    const size_t digitsFrom = i;
    qint64 whole = 0;
    int digits = 0;
    bool fraction = false; // a digit other than 0 after the point
    bool point = false;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '.' && !point) {
            point = true;
            continue;
        }
        if (ch < '0' || ch > '9')
            return false;
        if (point) {
            fraction = fraction || ch != '0';
            ++digits;
        } else if (digits > 0 || ch != '0') {
            whole = whole * 10 + (ch - '0');
            ++digits;
        }
        if (digits > std::numeric_limits<double>::digits10)
            return false;
    }
    if (text.size() == digitsFrom + (point ? 1 : 0))
        return false; // no digit at all
    if (!fraction) {
        sqlite3_result_int64(c, digitsFrom ? -whole : whole);
        return true;
    }
    double d = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    sqlite3_result_double(c, d);
    return true;
}

void fnNum(sqlite3_context *c, int, sqlite3_value **v)
{
    switch (sqlite3_value_type(v[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
    case SQLITE_NULL:
        sqlite3_result_value(c, v[0]);
        return;
    case SQLITE_TEXT:
        if (shortDecimal(c, rawText(v[0])))
            return;
        Q_FALLTHROUGH();
    default:
        resultNumber(c, numberOf(c, v[0]));
    }
}

bool bothIntegers(sqlite3_value **v)
{
    return sqlite3_value_type(v[0]) == SQLITE_INTEGER && sqlite3_value_type(v[1]) == SQLITE_INTEGER;
}

// Two or more operands, added left to right: each sum rounded before the next is added, as
// Oracle evaluates a + b + c.
void fnAdd(sqlite3_context *c, int argc, sqlite3_value **v)
{
    int i = 0;
    qint64 r = 0;
    while (i < argc && sqlite3_value_type(v[i]) == SQLITE_INTEGER) {
        qint64 next;
        if (__builtin_add_overflow(r, sqlite3_value_int64(v[i]), &next))
            break;
        r = next;
        ++i;
    }
    if (i == argc) {
        sqlite3_result_int64(c, r);
        return;
    }
    Number sum = i ? Number::fromInt64(r) : numberOf(c, v[0]);
    for (i = i ? i : 1; i < argc; ++i)
        sum = Number::add(sum, numberOf(c, v[i]), languageOf(c));
    resultNumber(c, sum);
}

void fnSub(sqlite3_context *c, int, sqlite3_value **v)
{
    if (bothIntegers(v)) {
        qint64 r;
        if (!__builtin_sub_overflow(sqlite3_value_int64(v[0]), sqlite3_value_int64(v[1]), &r)) {
            sqlite3_result_int64(c, r);
            return;
        }
    }
    resultNumber(c, Number::sub(numberOf(c, v[0]), numberOf(c, v[1]), languageOf(c)));
}

void fnMul(sqlite3_context *c, int, sqlite3_value **v)
{
    if (bothIntegers(v)) {
        qint64 r;
        if (!__builtin_mul_overflow(sqlite3_value_int64(v[0]), sqlite3_value_int64(v[1]), &r)) {
            sqlite3_result_int64(c, r);
            return;
        }
    }
    resultNumber(c, Number::mul(numberOf(c, v[0]), numberOf(c, v[1]), languageOf(c)));
}

void fnDiv(sqlite3_context *c, int, sqlite3_value **v)
{
    if (bothIntegers(v)) {
        const qint64 a = sqlite3_value_int64(v[0]), b = sqlite3_value_int64(v[1]);
        if (b != 0 && !(b == -1 && a == std::numeric_limits<qint64>::min()) && a % b == 0) {
            sqlite3_result_int64(c, a / b);
            return;
        }
    }
    resultNumber(c, Number::div(numberOf(c, v[0]), numberOf(c, v[1]), languageOf(c)));
}

void fnNeg(sqlite3_context *c, int, sqlite3_value **v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_INTEGER &&
        sqlite3_value_int64(v[0]) != std::numeric_limits<qint64>::min()) {
        sqlite3_result_int64(c, -sqlite3_value_int64(v[0]));
        return;
    }
    resultNumber(c, numberOf(c, v[0]).negated());
}

void fnStoreNum(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0])) {
        sqlite3_result_null(c);
        return;
    }
    // Column definitions keep these small; anything else is clamped, never trusted.
    const int precision = isNull(v[1]) ? -1 : std::clamp(intOf(c, v[1]), -1, 1000);
    const int scale = isNull(v[2]) ? Number::kNoScale : std::clamp(intOf(c, v[2]), -1000, 1000);
    if (sqlite3_value_type(v[0]) == SQLITE_INTEGER &&
        (scale == Number::kNoScale || scale >= 0 || precision < 0)) {
        const qint64 x = sqlite3_value_int64(v[0]);
        const int limit = precision - (scale == Number::kNoScale ? 0 : std::max(scale, 0));
        const quint64 ax = x < 0 ? quint64(0) - quint64(x) : quint64(x);
        int digits = 0;
        for (quint64 t = ax; t; t /= 10)
            ++digits;
        if (precision < 0 || digits <= limit) {
            sqlite3_result_int64(c, x);
            return;
        }
    }
    // A double that is a decimal of the column's scale within its precision is stored as the
    // decimal would be, found without formatting the double (a load script stores one in every
    // row). Such a decimal has at most 15 significant digits, so it is the only one of that
    // length the double stands for (DBL_DIG): the double's shortest text reads as the same
    // decimal, which rounding to the scale leaves alone.
    if (sqlite3_value_type(v[0]) == SQLITE_FLOAT && precision > 0 &&
        precision <= std::numeric_limits<double>::digits10 && scale >= 0 && scale <= precision) {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double d = sqlite3_value_double(v[0]);
        const double unit = kPowers[scale];
        const double units = std::nearbyint(d * unit);
        // Both exact below 2^53, the quotient is the double nearest the decimal units / unit.
        if (std::fabs(units) < kPowers[precision] && units / unit == d) {
            const qint64 whole = qint64(units);
            const qint64 step = qint64(unit);
            if (whole % step == 0)
                sqlite3_result_int64(c, whole / step);
            else
                sqlite3_result_double(c, d);
            return;
        }
    }
    resultNumber(c, numberOf(c, v[0]).forColumn(precision, scale, languageOf(c)));
}

// ora_json_num(value, json type, precision, scale, raise): a JSON_TABLE column of a NUMBER type.
// A JSON number, or a string holding one, is rounded to the scale; one past the precision or a
// string that holds no number is an error, NULL under NULL ON ERROR (the default) and raised
// under ERROR ON ERROR (raise 1). Other JSON values give NULL.
void fnJsonNum(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]) || isNull(v[1]))
        throw NullResult{};
    const std::string_view kind = rawText(v[1]);
    const bool raise = sqlite3_value_int(v[4]) != 0;
    const int precision = isNull(v[2]) ? -1 : std::clamp(intOf(c, v[2]), -1, 38);
    const int scale = isNull(v[3]) ? Number::kNoScale : std::clamp(intOf(c, v[3]), -84, 127);
    std::optional<Number> n;
    if (kind == "integer" || kind == "real")
        n = numberOf(c, v[0]);
    else if (kind == "text")
        n = Number::parse(QString::fromUtf8(rawText(v[0])).trimmed(), languageOf(c));
    if (!n) {
        if (raise && kind == "text")
            fail(c, 1722);
        throw NullResult{};
    }
    if (raise) {
        resultNumber(c, n->forColumn(precision, scale, languageOf(c)));
        return;
    }
    std::optional<Number> fitted;
    try {
        fitted = n->forColumn(precision, scale, languageOf(c));
    } catch (const OraException &) {
        throw NullResult{};
    }
    resultNumber(c, *fitted);
}

void fnRound(sqlite3_context *c, int argc, sqlite3_value **v)
{
    if (argc == 1 && sqlite3_value_type(v[0]) == SQLITE_INTEGER) {
        sqlite3_result_value(c, v[0]);
        return;
    }
    const Number n = numberOf(c, v[0]);
    const int digits = argc > 1 ? intOf(c, v[1]) : 0;
    resultNumber(c, n.rounded(qBound(-200, digits, 200)));
}

void fnTrunc(sqlite3_context *c, int argc, sqlite3_value **v)
{
    if (argc == 1 && sqlite3_value_type(v[0]) == SQLITE_INTEGER) {
        sqlite3_result_value(c, v[0]);
        return;
    }
    const Number n = numberOf(c, v[0]);
    const int digits = argc > 1 ? intOf(c, v[1]) : 0;
    resultNumber(c, n.truncated(qBound(-200, digits, 200)));
}

void fnMod(sqlite3_context *c, int, sqlite3_value **v)
{
    if (bothIntegers(v)) {
        const qint64 a = sqlite3_value_int64(v[0]), b = sqlite3_value_int64(v[1]);
        if (b == 0)
            sqlite3_result_int64(c, a);
        else if (b == -1)
            sqlite3_result_int64(c, 0);
        else
            sqlite3_result_int64(c, a % b);
        return;
    }
    resultNumber(c, Number::mod(numberOf(c, v[0]), numberOf(c, v[1])));
}

void fnAbs(sqlite3_context *c, int, sqlite3_value **v)
{
    resultNumber(c, numberOf(c, v[0]).abs());
}

void fnSign(sqlite3_context *c, int, sqlite3_value **v)
{
    sqlite3_result_int(c, numberOf(c, v[0]).sign());
}

void fnCeil(sqlite3_context *c, int, sqlite3_value **v)
{
    resultNumber(c, numberOf(c, v[0]).ceil());
}

void fnFloor(sqlite3_context *c, int, sqlite3_value **v)
{
    resultNumber(c, numberOf(c, v[0]).floor());
}

void fnPower(sqlite3_context *c, int, sqlite3_value **v)
{
    resultNumber(c, Number::power(numberOf(c, v[0]), numberOf(c, v[1]), languageOf(c)));
}

void fnSqrt(sqlite3_context *c, int, sqlite3_value **v)
{
    resultNumber(c, Number::sqrt(numberOf(c, v[0]), languageOf(c)));
}

// TO_NUMBER without a format reads the session's decimal character; the other one is no
// decimal point then.
Number numberInSessionForm(sqlite3_context *c, sqlite3_value *v)
{
    const NumberNls nls = numberNlsOf(contextOf(c));
    if (nls.decimal == u'.' || sqlite3_value_type(v) != SQLITE_TEXT)
        return numberOf(c, v);
    QString text = qtext(v);
    if (text.contains(u'.'))
        fail(c, 1722);
    text.replace(nls.decimal, u'.');
    const auto n = Number::parse(QStringView(text).trimmed(), languageOf(c));
    if (!n)
        fail(c, 1722);
    return *n;
}

// Text meets a NUMBER: read with the session's decimal character, as TO_NUMBER reads it
// (ora_num reads the engine's own decimal text, of literals and binds).
void fnTextNum(sqlite3_context *c, int, sqlite3_value **v)
{
    switch (sqlite3_value_type(v[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
    case SQLITE_NULL:
        sqlite3_result_value(c, v[0]);
        return;
    default:
        resultNumber(c, numberInSessionForm(c, v[0]));
    }
}

void fnToNumber(sqlite3_context *c, int argc, sqlite3_value **v)
{
    if (argc == 1 && sqlite3_value_type(v[0]) == SQLITE_TEXT) {
        resultNumber(c, numberInSessionForm(c, v[0]));
        return;
    }
    if (argc == 1 || sqlite3_value_type(v[0]) != SQLITE_TEXT) {
        if (argc > 1 && isNull(v[1]))
            throw NullResult{};
        if (sqlite3_value_type(v[0]) == SQLITE_INTEGER || sqlite3_value_type(v[0]) == SQLITE_FLOAT) {
            sqlite3_result_value(c, v[0]);
            return;
        }
        resultNumber(c, numberOf(c, v[0]));
        return;
    }
    if (isNull(v[1]) || (argc > 2 && isNull(v[2])))
        throw NullResult{};
    const NumberNls nls = argc > 2 ? parseNlsArgument(qtext(v[2]), contextOf(c), languageOf(c)).number
                                   : numberNlsOf(contextOf(c));
    resultNumber(c, numberFromChar(qtext(v[0]), qtext(v[1]), languageOf(c), nls));
}

void fnToCharNum(sqlite3_context *c, int argc, sqlite3_value **v)
{
    const Number n = numberOf(c, v[0]);
    if (argc == 1) {
        const NumberNls nls = numberNlsOf(contextOf(c));
        if (nls.decimal == u'.') {
            resultText(c, n.toTextUtf8());
            return;
        }
        resultText(c, n.toText().replace(u'.', nls.decimal));
        return;
    }
    if (argc > 2 && isNull(v[2]))
        throw NullResult{};
    const NumberNls nls = argc > 2 ? parseNlsArgument(qtext(v[2]), contextOf(c), languageOf(c)).number
                                   : numberNlsOf(contextOf(c));
    resultText(c, numberToChar(n, qtext(v[1]), languageOf(c), nls));
}

// A NUMBER meets text: written with the session's decimal character.
void fnNumText(sqlite3_context *c, int, sqlite3_value **v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_INTEGER) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_value_int64(v[0]));
        resultText(c, std::string_view(buf, size_t(r.ptr - buf)));
        return;
    }
    std::string text = numberOf(c, v[0]).toTextUtf8();
    const NumberNls nls = numberNlsOf(contextOf(c));
    if (nls.decimal != u'.' && nls.decimal.unicode() < 128)
        std::replace(text.begin(), text.end(), '.', char(nls.decimal.unicode()));
    resultText(c, text);
}

// ---------------------------------------------------------------------------------
// Dates

QString nlsArgument(sqlite3_context *c, int argc, sqlite3_value **v, int index, DateLanguage &names)
{
    if (argc > index && !isNull(v[index])) {
        const QString nls = qtext(v[index]);
        names = fn::dateLanguageArgument(c, &nls);
    } else {
        names = fn::dateLanguageArgument(c, nullptr);
    }
    return {};
}

void fnToDate(sqlite3_context *c, int argc, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    if (argc == 1) {
        // Values already in storage form (binds, other dates) pass as they are.
        if (sqlite3_value_type(v[0]) == SQLITE_TEXT) {
            if (const auto d = storedDate(rawText(v[0]))) {
                resultDate(c, *d);
                return;
            }
        }
        resultDate(c, dateOf(c, v[0]));
        return;
    }
    if (isNull(v[1]))
        throw NullResult{};
    if (sqlite3_value_type(v[0]) == SQLITE_FLOAT || sqlite3_value_type(v[0]) == SQLITE_BLOB)
        fail(c, 932, {QStringLiteral("DATE"), QStringLiteral("NUMBER")});
    // The form a load script writes its dates in, read without the format parser when the
    // value is a date of that very form past the calendar's reform; anything else goes to it.
    if (argc == 2 && sqlite3_value_type(v[0]) == SQLITE_TEXT && sqlite3_value_type(v[1]) == SQLITE_TEXT &&
        rawText(v[1]) == "YYYY-MM-DD") {
        const std::string_view t = rawText(v[0]);
        const auto number = [&](size_t from, size_t length) {
            int n = 0;
            for (size_t i = from; i < from + length; ++i) {
                if (t[i] < '0' || t[i] > '9')
                    return -1;
                n = n * 10 + (t[i] - '0');
            }
            return n;
        };
        if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
            DateTime d;
            d.year = number(0, 4);
            d.month = number(5, 2);
            d.day = number(8, 2);
            if (d.year >= 1600 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
                d.day <= daysInMonth(d.year, d.month)) {
                resultDate(c, d);
                return;
            }
        }
    }
    DateLanguage names;
    nlsArgument(c, argc, v, 2, names);
    const WideText value(v[0]);
    const WideText format(v[1]);
    resultDate(c, dateFromChar(value.view(), format.view(), names, languageOf(c), nullptr, false));
}

void fnToTimestamp(sqlite3_context *c, int argc, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    if (argc == 1 && sqlite3_value_type(v[0]) == SQLITE_TEXT) {
        if (const auto d = storedDate(rawText(v[0]))) {
            resultTimestamp(c, *d);
            return;
        }
    }
    if (argc > 1 && isNull(v[1]))
        throw NullResult{};
    const FunctionContext *f = contextOf(c);
    const QString format =
        argc > 1 ? qtext(v[1]) : (f ? f->nlsTimestampFormat : QStringLiteral("DD-MON-RR HH.MI.SSXFF AM"));
    DateLanguage names;
    nlsArgument(c, argc, v, 2, names);
    resultTimestamp(c, dateFromChar(qtext(v[0]), format, names, languageOf(c)));
}

void fnToCharDate(sqlite3_context *c, int argc, sqlite3_value **v)
{
    if (isNull(v[0]) || (argc > 1 && isNull(v[1])))
        throw NullResult{};
    const int type = sqlite3_value_type(v[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        // A number reached TO_CHAR's date form: format it as a number.
        fnToCharNum(c, argc, v);
        return;
    }
    const DateTime d = dateOf(c, v[0]);
    const FunctionContext *f = contextOf(c);
    DateLanguage names;
    nlsArgument(c, argc, v, 2, names);
    const QString format = argc > 1 ? qtext(v[1]) : (f ? f->nlsDateFormat : QStringLiteral("DD-MON-RR"));
    resultText(c, dateToChar(d, format, names, languageOf(c), nlsTerritoryOf(f).weekStart, kDateFraction));
}

void fnDateText(sqlite3_context *c, int, sqlite3_value **v)
{
    const DateTime d = dateOf(c, v[0]);
    const FunctionContext *f = contextOf(c);
    resultText(c, dateToChar(d, f ? f->nlsDateFormat : QStringLiteral("DD-MON-RR"), dateLanguageOf(c),
                             languageOf(c)));
}

void fnTimestampText(sqlite3_context *c, int argc, sqlite3_value **v)
{
    const DateTime d = dateOf(c, v[0]);
    const FunctionContext *f = contextOf(c);
    resultText(c, dateToChar(d, f ? f->nlsTimestampFormat : QStringLiteral("DD-MON-RR HH.MI.SSXFF AM"),
                             dateLanguageOf(c), languageOf(c), 1, argc > 1 ? sqlite3_value_int(v[1]) : 6));
}

// TO_CHAR(timestamp, format[, nls]) of a TIMESTAMP(digits).
void fnToCharTs(sqlite3_context *c, int argc, sqlite3_value **v)
{
    if (isNull(v[0]) || isNull(v[2]))
        throw NullResult{};
    const DateTime d = dateOf(c, v[0]);
    DateLanguage names;
    nlsArgument(c, argc, v, 3, names);
    resultText(c, dateToChar(d, qtext(v[2]), names, languageOf(c), nlsTerritoryOf(contextOf(c)).weekStart,
                             sqlite3_value_int(v[1])));
}

void fnSysdate(sqlite3_context *c, int, sqlite3_value **)
{
    resultDate(c, DateTime::fromQDateTime(fn::statementClock(c).toLocalTime()));
}

void fnSystimestamp(sqlite3_context *c, int, sqlite3_value **)
{
    const QDateTime now = fn::statementClock(c).toLocalTime();
    DateTime d = DateTime::fromQDateTime(now);
    resultTimestamp(c, d);
}

void fnDateAdd(sqlite3_context *c, int, sqlite3_value **v)
{
    const DateTime d = dateOf(c, v[0]);
    if (sqlite3_value_type(v[1]) == SQLITE_INTEGER) {
        const qint64 days = sqlite3_value_int64(v[1]);
        if (days > -4000000 && days < 4000000) {
            DateTime r = DateTime::fromTotalSeconds(d.totalSeconds() + days * 86400);
            if (r.year > 9999 || r.year < -4712)
                fail(c, 1841);
            r.nanosecond = 0;
            resultDate(c, r);
            return;
        }
    }
    resultDate(c, addDays(d, numberOf(c, v[1]), languageOf(c)));
}

void fnDateDiff(sqlite3_context *c, int, sqlite3_value **v)
{
    const DateTime a = dateOf(c, v[0]), b = dateOf(c, v[1]);
    const qint64 secs = a.totalSeconds() - b.totalSeconds();
    if (secs % 86400 == 0)
        sqlite3_result_int64(c, secs / 86400);
    else
        resultNumber(c, Number::div(Number::fromInt64(secs), Number::fromInt64(86400)));
}

void fnAddMonths(sqlite3_context *c, int, sqlite3_value **v)
{
    const DateTime d = dateOf(c, v[0]);
    const DateTime r = addMonths(d, intOf(c, v[1]));
    if (r.year > 9999 || r.year < -4712)
        fail(c, 1841);
    resultDate(c, r);
}

void fnMonthsBetween(sqlite3_context *c, int, sqlite3_value **v)
{
    resultNumber(c, monthsBetween(dateOf(c, v[0]), dateOf(c, v[1])));
}

void fnLastDay(sqlite3_context *c, int, sqlite3_value **v)
{
    resultDate(c, lastDay(dateOf(c, v[0])));
}

void fnRoundDate(sqlite3_context *c, int argc, sqlite3_value **v)
{
    const DateTime d = dateOf(c, v[0]);
    if (argc > 1 && isNull(v[1]))
        throw NullResult{};
    resultDate(c, roundDate(d, argc > 1 ? qtext(v[1]) : QString(), languageOf(c),
                            nlsTerritoryOf(contextOf(c)).weekStart));
}

void fnTruncDate(sqlite3_context *c, int argc, sqlite3_value **v)
{
    const DateTime d = dateOf(c, v[0]);
    if (argc > 1 && isNull(v[1]))
        throw NullResult{};
    resultDate(c, truncDate(d, argc > 1 ? qtext(v[1]) : QString(), languageOf(c),
                            nlsTerritoryOf(contextOf(c)).weekStart));
}

void fnDateOfTs(sqlite3_context *c, int, sqlite3_value **v)
{
    DateTime d = dateOf(c, v[0]);
    d.nanosecond = 0;
    resultDate(c, d);
}

// ---------------------------------------------------------------------------------
// Text

void fnConcat(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]) && isNull(v[1])) {
        sqlite3_result_null(c);
        return;
    }
    Text a, b;
    textOrEmpty(v[0], a);
    textOrEmpty(v[1], b);
    if (a.view.empty() || b.view.empty()) {
        resultText(c, a.view.empty() ? b.view : a.view);
        return;
    }
    const size_t n = a.view.size() + b.view.size();
    fn::checkLob(c, qint64(n));
    char *buf = static_cast<char *>(sqlite3_malloc64(n));
    if (!buf) {
        sqlite3_result_error_nomem(c);
        return;
    }
    std::memcpy(buf, a.view.data(), a.view.size());
    std::memcpy(buf + a.view.size(), b.view.data(), b.view.size());
    sqlite3_result_text64(c, buf, n, sqlite3_free, SQLITE_UTF8);
}

// || and CONCAT of VARCHAR2: 4,000 bytes at most in SQL.
void fnConcatVarchar2(sqlite3_context *c, int, sqlite3_value **v)
{
    Text a, b;
    textOrEmpty(v[0], a);
    textOrEmpty(v[1], b);
    fn::checkVarchar(c, qint64(a.view.size() + b.view.size()));
    fnConcat(c, 2, v);
}

// SUBSTR position rules on a length in units (characters or bytes): the 0-based start and
// the count, or false when the result is empty.
bool substrRange(sqlite3_context *c, int argc, sqlite3_value **v, qint64 length, qint64 &start, qint64 &count)
{
    if (isNull(v[1]) || (argc > 2 && isNull(v[2])))
        throw NullResult{};
    qint64 p = integerOf(c, v[1]);
    if (p == 0)
        p = 1;
    if (p > 0) {
        start = p - 1;
    } else {
        start = length + p;
        if (start < 0)
            return false;
    }
    if (start >= length)
        return false;
    count = length - start;
    if (argc > 2) {
        const qint64 l = integerOf(c, v[2]);
        if (l < 1)
            return false;
        count = std::min(count, l);
    }
    return true;
}

void fnSubstr(sqlite3_context *c, int argc, sqlite3_value **v)
{
    Text t;
    textOf(v[0], t);
    const bool ascii = isAscii(t.view);
    const qint64 length = ascii ? qint64(t.view.size()) : charCount(t.view);
    qint64 start = 0, count = 0;
    if (!substrRange(c, argc, v, length, start, count))
        throw NullResult{};
    if (ascii) {
        resultText(c, t.view.substr(size_t(start), size_t(count)));
        return;
    }
    const size_t b0 = byteOffset(t.view, start);
    const size_t b1 = byteOffset(t.view, start + count);
    resultText(c, t.view.substr(b0, b1 - b0));
}

void fnSubstrb(sqlite3_context *c, int argc, sqlite3_value **v)
{
    Text t;
    textOf(v[0], t);
    qint64 start = 0, count = 0;
    if (!substrRange(c, argc, v, qint64(t.view.size()), start, count))
        throw NullResult{};
    std::string s(t.view.substr(size_t(start), size_t(count)));
    // Pieces of a character cut at either end become blanks.
    for (size_t i = 0; i < s.size() && isContinuation(s[i]); ++i)
        s[i] = ' ';
    const size_t end = size_t(start + count);
    if (end < t.view.size() && isContinuation(t.view[end])) {
        size_t i = s.size();
        while (i > 0 && isContinuation(s[i - 1]))
            --i;
        if (i > 0)
            --i; // the lead byte of the cut character
        for (; i < s.size(); ++i)
            s[i] = ' ';
    }
    resultText(c, s);
}

// INSTR's arguments: the text, what is looked for, where from and which occurrence (ORA-01428
// below the first).
struct InstrArgs
{
    Text t, sub;
    qint64 p = 1, occurrence = 1;
};

void readInstrArgs(sqlite3_context *c, int argc, sqlite3_value **v, InstrArgs &a)
{
    textOf(v[0], a.t);
    textOf(v[1], a.sub);
    if (argc > 2)
        a.p = integerOf(c, v[2]);
    if (argc > 3)
        a.occurrence = integerOf(c, v[3]);
    if (a.occurrence <= 0)
        fail(c, 1428, {QString::number(a.occurrence)});
}

// INSTR on units: chars (byte offsets converted) or bytes.
void instrImpl(sqlite3_context *c, int argc, sqlite3_value **v, bool bytes)
{
    InstrArgs a;
    readInstrArgs(c, argc, v, a);
    const Text &t = a.t, &sub = a.sub;
    const qint64 p = a.p, occurrence = a.occurrence;
    if (p == 0) {
        sqlite3_result_int(c, 0);
        return;
    }
    const std::string_view s = t.view;
    const bool ascii = bytes || isAscii(s);
    const qint64 length = ascii ? qint64(s.size()) : charCount(s);
    auto toByte = [&](qint64 unit) {
        return ascii ? size_t(std::min<qint64>(unit, qint64(s.size()))) : byteOffset(s, unit);
    };
    auto toUnit = [&](size_t byte) { return ascii ? qint64(byte) : charCount(s.substr(0, byte)); };
    qint64 found = -1;
    if (p > 0) {
        if (p > length) {
            sqlite3_result_int(c, 0);
            return;
        }
        size_t from = toByte(p - 1);
        for (qint64 k = 0; k < occurrence; ++k) {
            const size_t at = s.find(sub.view, from);
            if (at == std::string_view::npos) {
                sqlite3_result_int(c, 0);
                return;
            }
            found = qint64(at);
            from = at + 1;
            while (!ascii && from < s.size() && isContinuation(s[from]))
                ++from;
        }
    } else {
        const qint64 startUnit = length + p; // 0-based last possible start
        if (startUnit < 0) {
            sqlite3_result_int(c, 0);
            return;
        }
        size_t from = toByte(startUnit);
        for (qint64 k = 0; k < occurrence; ++k) {
            const size_t at = s.rfind(sub.view, from);
            if (at == std::string_view::npos) {
                sqlite3_result_int(c, 0);
                return;
            }
            found = qint64(at);
            if (at == 0) {
                if (k + 1 < occurrence) {
                    sqlite3_result_int(c, 0);
                    return;
                }
                break;
            }
            from = at - 1;
        }
    }
    sqlite3_result_int64(c, toUnit(size_t(found)) + 1);
}

void fnInstr(sqlite3_context *c, int argc, sqlite3_value **v)
{
    instrImpl(c, argc, v, false);
}

void fnInstrb(sqlite3_context *c, int argc, sqlite3_value **v)
{
    instrImpl(c, argc, v, true);
}

void fnLength(sqlite3_context *c, int, sqlite3_value **v)
{
    Text t;
    textOf(v[0], t);
    if (t.view.empty())
        throw NullResult{};
    sqlite3_result_int64(c, charCount(t.view));
}

void fnLengthb(sqlite3_context *c, int, sqlite3_value **v)
{
    Text t;
    textOf(v[0], t);
    if (t.view.empty())
        throw NullResult{};
    sqlite3_result_int64(c, qint64(t.view.size()));
}

// The byte forms for national text, counted as the national character set stores it: two bytes
// a UTF-16 unit (NLS_NCHAR_CHARACTERSET AL16UTF16).
void fnLengthbNational(sqlite3_context *c, int, sqlite3_value **v)
{
    Text t;
    textOf(v[0], t);
    if (t.view.empty())
        throw NullResult{};
    sqlite3_result_int64(c, 2 * QString::fromUtf8(t.view.data(), qsizetype(t.view.size())).size());
}

void fnSubstrbNational(sqlite3_context *c, int argc, sqlite3_value **v)
{
    Text t;
    textOf(v[0], t);
    const QString s = QString::fromUtf8(t.view.data(), qsizetype(t.view.size()));
    qint64 start = 0, count = 0;
    if (!substrRange(c, argc, v, 2 * qint64(s.size()), start, count))
        throw NullResult{};
    // units whole inside the bytes taken; a unit cut at either end, or half of a pair of
    // surrogates, becomes a blank
    const qint64 end = start + count;
    QString out;
    for (qint64 k = start / 2; k < (end + 1) / 2; ++k) {
        const QChar u = s.at(qsizetype(k));
        const bool whole = 2 * k >= start && 2 * k + 2 <= end;
        const bool paired = !u.isSurrogate() || (u.isHighSurrogate() ? 2 * k + 4 <= end && k + 1 < s.size()
                                                                     : 2 * k - 2 >= start && k > 0);
        out += whole && paired ? u : QChar(u' ');
    }
    resultText(c, out);
}

void fnInstrbNational(sqlite3_context *c, int argc, sqlite3_value **v)
{
    InstrArgs a;
    readInstrArgs(c, argc, v, a);
    const Text &t = a.t, &sub = a.sub;
    const qint64 p = a.p, occurrence = a.occurrence;
    const QString s = QString::fromUtf8(t.view.data(), qsizetype(t.view.size()));
    const QString n = QString::fromUtf8(sub.view.data(), qsizetype(sub.view.size()));
    const qint64 bytes = 2 * qint64(s.size());
    qsizetype at = -1;
    if (p > 0 && p <= bytes) {
        qsizetype from = qsizetype(p / 2); // the first unit starting at or after byte p
        for (qint64 k = 0; k < occurrence; ++k) {
            at = s.indexOf(n, from);
            if (at < 0)
                break;
            from = at + 1;
        }
    } else if (p < 0 && bytes + p >= 0) {
        qsizetype from = qsizetype((bytes + p) / 2); // the unit holding byte p from the end
        for (qint64 k = 0; k < occurrence; ++k) {
            at = from < 0 ? -1 : s.lastIndexOf(n, from);
            if (at < 0)
                break;
            from = at - 1;
        }
    }
    sqlite3_result_int64(c, at < 0 ? 0 : 2 * qint64(at) + 1);
}

// The UCS-2 forms count UTF-16 units: a character beyond U+FFFF counts two. A text without
// such a character (no four-byte sequence in its UTF-8) counts as the character forms do.
bool hasSupplementary(std::string_view s)
{
    for (const char ch : s)
        if (static_cast<unsigned char>(ch) >= 0xF0)
            return true;
    return false;
}

QString utf16Of(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

void fnLength2(sqlite3_context *c, int argc, sqlite3_value **v)
{
    Text t;
    textOf(v[0], t);
    if (!hasSupplementary(t.view))
        return fnLength(c, argc, v);
    sqlite3_result_int64(c, utf16Of(t.view).size());
}

void fnSubstr2(sqlite3_context *c, int argc, sqlite3_value **v)
{
    Text t;
    textOf(v[0], t);
    if (!hasSupplementary(t.view))
        return fnSubstr(c, argc, v);
    const QString s = utf16Of(t.view);
    qint64 start = 0, count = 0;
    if (!substrRange(c, argc, v, qint64(s.size()), start, count))
        throw NullResult{};
    // half of a pair of surrogates cut at either end becomes a blank, as the national byte form
    QString out = s.mid(qsizetype(start), qsizetype(count));
    if (out.front().isLowSurrogate())
        out.front() = u' ';
    if (out.back().isHighSurrogate())
        out.back() = u' ';
    resultText(c, out);
}

void fnInstr2(sqlite3_context *c, int argc, sqlite3_value **v)
{
    InstrArgs a;
    readInstrArgs(c, argc, v, a);
    if (!hasSupplementary(a.t.view) && !hasSupplementary(a.sub.view))
        return instrImpl(c, argc, v, false);
    const QString s = utf16Of(a.t.view);
    const QString n = utf16Of(a.sub.view);
    const qint64 length = s.size();
    qsizetype found = -1;
    if (a.p == 0 || a.p > length || length + a.p < 0) {
        sqlite3_result_int(c, 0);
        return;
    }
    qsizetype from = a.p > 0 ? qsizetype(a.p - 1) : qsizetype(length + a.p);
    for (qint64 k = 0; k < a.occurrence; ++k) {
        const qsizetype at = a.p > 0 ? s.indexOf(n, from) : s.lastIndexOf(n, from);
        if (at < 0 || (a.p < 0 && found == 0)) {
            sqlite3_result_int(c, 0);
            return;
        }
        found = at;
        from = a.p > 0 ? at + 1 : at - 1;
    }
    sqlite3_result_int64(c, found + 1);
}

void caseImpl(sqlite3_context *c, sqlite3_value *v, bool upper)
{
    Text t;
    textOf(v, t);
    if (isAscii(t.view)) {
        std::string s(t.view);
        for (char &ch : s) {
            if (upper && ch >= 'a' && ch <= 'z')
                ch = char(ch - 32);
            else if (!upper && ch >= 'A' && ch <= 'Z')
                ch = char(ch + 32);
        }
        resultText(c, s);
        return;
    }
    const QString q = QString::fromUtf8(t.view.data(), qsizetype(t.view.size()));
    fn::resultGrown(c, t.view.size(), (upper ? q.toUpper() : q.toLower()).toUtf8());
}

void fnUpper(sqlite3_context *c, int, sqlite3_value **v)
{
    caseImpl(c, v[0], true);
}

void fnLower(sqlite3_context *c, int, sqlite3_value **v)
{
    caseImpl(c, v[0], false);
}

void fnInitcap(sqlite3_context *c, int, sqlite3_value **v)
{
    const QString q = qtext(v[0]);
    QString out;
    out.reserve(q.size());
    bool start = true;
    for (qsizetype i = 0; i < q.size(); ++i) {
        const QChar ch = q.at(i);
        if (ch.isLetterOrNumber()) {
            out += start ? ch.toUpper() : ch.toLower();
            start = false;
        } else {
            out += ch;
            start = true;
        }
    }
    fn::resultGrown(c, size_t(rawText(v[0]).size()), out.toUtf8());
}

std::u32string setOf(sqlite3_value *v)
{
    Text t;
    textOf(v, t);
    return decode(t.view);
}

void trimImpl(sqlite3_context *c, sqlite3_value *value, const std::u32string &set, bool leading,
              bool trailing)
{
    Text t;
    textOf(value, t);
    const std::u32string s = decode(t.view);
    size_t b = 0, e = s.size();
    if (leading) {
        while (b < e && set.find(s[b]) != std::u32string::npos)
            ++b;
    }
    if (trailing) {
        while (e > b && set.find(s[e - 1]) != std::u32string::npos)
            --e;
    }
    resultText(c, encode(std::u32string_view(s).substr(b, e - b)));
}

void fnTrim(sqlite3_context *c, int argc, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    char form = 'B';
    if (argc > 1 && !isNull(v[1])) {
        const std::string_view f = rawText(v[1]);
        form = f.empty() ? 'B' : char(f[0] & ~0x20);
    }
    std::u32string set = U" ";
    if (argc > 2) {
        set = setOf(v[2]);
        if (set.size() != 1)
            fail(c, 30001);
    }
    trimImpl(c, v[0], set, form != 'T', form != 'L');
}

void fnLtrim(sqlite3_context *c, int argc, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    trimImpl(c, v[0], argc > 1 ? setOf(v[1]) : U" ", true, false);
}

void fnRtrim(sqlite3_context *c, int argc, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    trimImpl(c, v[0], argc > 1 ? setOf(v[1]) : U" ", false, true);
}

// LPAD and RPAD, built up to their bound and never past it: a VARCHAR2 result stops at SQL's
// 4,000 bytes, whatever width is asked for, as Oracle's character functions cut theirs without
// an error (PL/SQL refuses one past its 32,767), a LOB one is refused past SQLite's length.
template <bool Lob>
void padImpl(sqlite3_context *c, int argc, sqlite3_value **v, bool left)
{
    Text t;
    textOf(v[0], t);
    if (isNull(v[1]))
        throw NullResult{};
    const qint64 width = integerOf(c, v[1]);
    if (width < 1)
        throw NullResult{};
    const qint64 cap = Lob ? fn::lobLimit(c) : fn::varcharLimit(c);
    const bool cut = !Lob && cap <= kSqlVarcharLimit;
    if (!Lob && !cut && width > 32767)
        fail(c, 1428, {QString::number(width)});
    if (Lob && width > cap)
        fail(c, 1489); // a column of the width is a byte at least
    const std::u32string pad = argc > 2 ? setOf(v[2]) : U" ";
    if (pad.empty())
        throw NullResult{};
    const std::u32string s = decode(t.view);
    // The text itself, cut to the width.
    std::u32string body;
    qint64 used = 0;
    for (char32_t ch : s) {
        const int w = displayWidth(ch);
        if (used + w > width)
            break;
        body.push_back(ch);
        used += w;
    }
    std::string out;
    out.reserve(size_t(std::min(width, cap)));
    bool full = false;
    auto put = [&](char32_t ch) {
        const qint64 n = ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
        if (qint64(out.size()) + n > cap) {
            if (!cut)
                Lob ? fail(c, 1489) : fn::failVarchar(c);
            full = true;
            return;
        }
        appendUtf8(out, ch);
    };
    auto putBody = [&] {
        for (size_t i = 0; i < body.size() && !full; ++i)
            put(body[i]);
    };
    auto putFill = [&] {
        for (size_t k = 0; used < width && !full; k = (k + 1) % pad.size()) {
            const int w = displayWidth(pad[k]);
            if (used + w > width) {
                put(U' ');
                used += 1;
                continue;
            }
            put(pad[k]);
            used += w;
        }
    };
    if (left) {
        putFill();
        putBody();
    } else {
        putBody();
        putFill();
    }
    resultText(c, out);
}

template <bool Lob>
void fnLpad(sqlite3_context *c, int argc, sqlite3_value **v)
{
    padImpl<Lob>(c, argc, v, true);
}

template <bool Lob>
void fnRpad(sqlite3_context *c, int argc, sqlite3_value **v)
{
    padImpl<Lob>(c, argc, v, false);
}

// The result's size is known before it is built: one past its bound is refused without it.
template <bool Lob>
void fnReplace(sqlite3_context *c, int argc, sqlite3_value **v)
{
    Text s, from, to;
    textOf(v[0], s);
    if (isNull(v[1])) {
        resultText(c, s.view);
        return;
    }
    textOf(v[1], from);
    if (argc > 2)
        textOrEmpty(v[2], to);
    if (from.view.empty()) {
        resultText(c, s.view);
        return;
    }
    qint64 hits = 0;
    for (size_t at = s.view.find(from.view); at != std::string_view::npos;
         at = s.view.find(from.view, at + from.view.size()))
        ++hits;
    const qint64 bytes = qint64(s.view.size()) + hits * (qint64(to.view.size()) - qint64(from.view.size()));
    Lob ? fn::checkLob(c, bytes) : fn::checkVarchar(c, bytes);
    std::string out;
    out.reserve(size_t(bytes));
    size_t pos = 0;
    while (true) {
        const size_t at = s.view.find(from.view, pos);
        if (at == std::string_view::npos)
            break;
        out.append(s.view.substr(pos, at - pos));
        out.append(to.view);
        pos = at + from.view.size();
    }
    out.append(s.view.substr(pos));
    resultText(c, out);
}

template <bool Lob>
void fnTranslate(sqlite3_context *c, int, sqlite3_value **v)
{
    const std::u32string s = setOf(v[0]), from = setOf(v[1]), to = setOf(v[2]);
    std::u32string out;
    out.reserve(s.size());
    qint64 bytes = 0;
    for (char32_t ch : s) {
        const size_t k = from.find(ch);
        if (k == std::u32string::npos)
            out.push_back(ch);
        else if (k < to.size())
            out.push_back(to[k]);
        else
            continue;
        const char32_t o = out.back();
        bytes += o < 0x80 ? 1 : o < 0x800 ? 2 : o < 0x10000 ? 3 : 4;
    }
    Lob ? fn::checkLob(c, bytes) : fn::checkVarchar(c, bytes);
    resultText(c, encode(out));
}

void fnChr(sqlite3_context *c, int, sqlite3_value **v)
{
    const qint64 n = integerOf(c, v[0]);
    if (n < 0 || n > 0xFFFFFFFFLL)
        fail(c, 1428, {QString::number(n)});
    // The number is the character's bytes in the database character set (UTF-8).
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char b = char((n >> shift) & 0xFF);
        if (!bytes.empty() || b != 0 || shift == 0)
            bytes.push_back(b);
    }
    const std::u32string cps = decode(bytes);
    for (char32_t cp : cps) {
        if (cp == 0xFFFD)
            fail(c, 1428, {QString::number(n)});
    }
    if (bytes.size() == 1 && bytes[0] == 0) {
        sqlite3_result_text(c, "\0", 1, SQLITE_STATIC);
        return;
    }
    resultText(c, bytes);
}

void fnAscii(sqlite3_context *c, int, sqlite3_value **v)
{
    Text t;
    textOf(v[0], t);
    if (t.view.empty())
        throw NullResult{};
    size_t len = 1;
    while (len < t.view.size() && len < 4 && isContinuation(t.view[len]))
        ++len;
    qint64 code = 0;
    for (size_t i = 0; i < len; ++i)
        code = (code << 8) | static_cast<unsigned char>(t.view[i]);
    sqlite3_result_int64(c, code);
}

void fnStoreText(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0])) {
        sqlite3_result_null(c);
        return;
    }
    Text t;
    textOf(v[0], t);
    if (t.view.empty())
        throw NullResult{};
    const qint64 maxLength = isNull(v[1]) ? -1 : integerOf(c, v[1]);
    const bool charSemantics = !isNull(v[2]) && sqlite3_value_int(v[2]) != 0;
    const bool pad = !isNull(v[3]) && sqlite3_value_int(v[3]) != 0;
    if (maxLength <= 0) {
        if (sqlite3_value_type(v[0]) == SQLITE_TEXT)
            sqlite3_result_value(c, v[0]);
        else
            resultText(c, t.view);
        return;
    }
    std::string_view s = t.view;
    auto lengthOf = [&](std::string_view x) { return charSemantics ? charCount(x) : qint64(x.size()); };
    qint64 length = lengthOf(s);
    // A column takes no value longer than itself, even where the excess is blanks (ORA-12899, as
    // with BLANK_TRIMMING FALSE, the server's default); CAST AS CHAR drops the blanks beyond its
    // length.
    if (length > maxLength && pad && isNull(v[4])) {
        while (length > maxLength && !s.empty() && s.back() == ' ') {
            s.remove_suffix(1);
            --length;
        }
    }
    if (length > maxLength) {
        if (isNull(v[4]))
            fail(c, 12899);
        fail(c, 12899, {qtext(v[4]), QString::number(length), QString::number(maxLength)});
    }
    if (pad && length < maxLength) {
        if (maxLength > 32767)
            fail(c, 910);
        std::string padded(s);
        padded.append(size_t(maxLength - length), ' ');
        resultText(c, padded);
        return;
    }
    if (sqlite3_value_type(v[0]) == SQLITE_TEXT && s.size() == t.view.size())
        sqlite3_result_value(c, v[0]);
    else
        resultText(c, s);
}

int hexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

std::string bytesFromHex(sqlite3_context *c, std::string_view hex)
{
    std::string out;
    out.reserve(hex.size() / 2 + 1);
    size_t i = 0;
    if (hex.size() % 2) {
        const int d = hexDigit(hex[0]);
        if (d < 0)
            fail(c, 1465);
        out.push_back(char(d));
        i = 1;
    }
    for (; i < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            fail(c, 1465);
        out.push_back(char(hi * 16 + lo));
    }
    return out;
}

void fnRawToHex(sqlite3_context *c, int, sqlite3_value **v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_BLOB) {
        resultText(c, hexOf(sqlite3_value_blob(v[0]), size_t(sqlite3_value_bytes(v[0]))));
        return;
    }
    Text t;
    textOf(v[0], t);
    const std::string bytes = bytesFromHex(c, t.view);
    resultText(c, hexOf(bytes.data(), bytes.size()));
}

void fnHexToRaw(sqlite3_context *c, int, sqlite3_value **v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_BLOB) {
        if (sqlite3_value_bytes(v[0]) == 0)
            throw NullResult{};
        sqlite3_result_value(c, v[0]);
        return;
    }
    Text t;
    textOf(v[0], t);
    const std::string bytes = bytesFromHex(c, t.view);
    if (bytes.empty())
        throw NullResult{};
    sqlite3_result_blob64(c, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

// A RAW column's value: bytes (text as hexadecimal digits) no longer than the column.
void fnStoreRaw(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0])) {
        sqlite3_result_null(c);
        return;
    }
    std::string bytes;
    if (sqlite3_value_type(v[0]) == SQLITE_BLOB) {
        bytes.assign(static_cast<const char *>(sqlite3_value_blob(v[0])), size_t(sqlite3_value_bytes(v[0])));
    } else {
        Text t;
        textOf(v[0], t);
        bytes = bytesFromHex(c, t.view);
    }
    if (bytes.empty())
        throw NullResult{};
    const qint64 maxLength = isNull(v[1]) ? -1 : integerOf(c, v[1]);
    if (maxLength > 0 && qint64(bytes.size()) > maxLength) {
        if (isNull(v[2]))
            fail(c, 12899);
        fail(c, 12899, {qtext(v[2]), QString::number(bytes.size()), QString::number(maxLength)});
    }
    sqlite3_result_blob64(c, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

void fnText(sqlite3_context *c, int, sqlite3_value **v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_TEXT) {
        if (sqlite3_value_bytes(v[0]) == 0)
            throw NullResult{};
        sqlite3_result_value(c, v[0]);
        return;
    }
    Text t;
    textOf(v[0], t);
    resultText(c, t.view);
}

void fnNumCmp(sqlite3_context *c, int, sqlite3_value **v)
{
    if (bothIntegers(v)) {
        const qint64 a = sqlite3_value_int64(v[0]), b = sqlite3_value_int64(v[1]);
        sqlite3_result_int(c, a < b ? -1 : (a > b ? 1 : 0));
        return;
    }
    sqlite3_result_int(c, Number::compare(numberOf(c, v[0]), numberOf(c, v[1])));
}

// ---------------------------------------------------------------------------------
// ROWID

void fnRowid(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]) || isNull(v[1]))
        throw NullResult{};
    const std::string s = RowId::encode(sqlite3_value_int64(v[0]), sqlite3_value_int64(v[1]));
    resultText(c, s);
}

void fnRowidNum(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]) || isNull(v[1]))
        throw NullResult{};
    if (sqlite3_value_type(v[1]) != SQLITE_TEXT)
        fail(c, 1410);
    const auto d = RowId::decode(rawText(v[1]));
    if (!d)
        fail(c, 1410);
    if (d->objectId != sqlite3_value_int64(v[0]))
        throw NullResult{};
    sqlite3_result_int64(c, d->rowid);
}

// CHARTOROWID: the text of a ROWID, refused (ORA-01410) when it is none
void fnCharToRowid(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    const std::string_view text = rawText(v[0]);
    if (!RowId::decode(text))
        fail(c, 1410);
    resultText(c, text);
}

// ---------------------------------------------------------------------------------
// Exact SUM and AVG. Integers add natively until they would overflow.

struct SumState
{
    qint64 count = 0;
    qint64 intSum = 0;
    bool exact = false; // the decimal sum below holds the total
    Number sum;

    void add(const Number &n, bool negate)
    {
        if (!exact) {
            sum = Number::fromInt64(intSum);
            exact = true;
        }
        sum = negate ? Number::sub(sum, n) : Number::add(sum, n);
    }
    void step(sqlite3_context *c, sqlite3_value *v, bool inverse)
    {
        if (isNull(v))
            return;
        count += inverse ? -1 : 1;
        if (!exact && sqlite3_value_type(v) == SQLITE_INTEGER) {
            qint64 r;
            const qint64 x = sqlite3_value_int64(v);
            if (!(inverse ? __builtin_sub_overflow(intSum, x, &r) : __builtin_add_overflow(intSum, x, &r))) {
                intSum = r;
                return;
            }
        }
        add(numberOf(c, v), inverse);
    }
    Number total() const { return exact ? sum : Number::fromInt64(intSum); }
};

struct SumSlot
{
    SumState *state;
};

SumState *sumState(sqlite3_context *c, bool create)
{
    auto *slot = static_cast<SumSlot *>(sqlite3_aggregate_context(c, create ? int(sizeof(SumSlot)) : 0));
    if (!slot)
        return nullptr;
    if (!slot->state && create)
        slot->state = new SumState;
    return slot->state;
}

void sumStep(sqlite3_context *c, int, sqlite3_value **v)
{
    try {
        if (SumState *s = sumState(c, true))
            s->step(c, v[0], false);
        else
            sqlite3_result_error_nomem(c);
    } catch (const NullResult &) {
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(c);
    }
}

void sumInverse(sqlite3_context *c, int, sqlite3_value **v)
{
    try {
        if (SumState *s = sumState(c, true))
            s->step(c, v[0], true);
    } catch (const NullResult &) {
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(c);
    }
}

void sumResult(sqlite3_context *c, bool average)
{
    SumState *s = sumState(c, false);
    if (!s || s->count == 0) {
        sqlite3_result_null(c);
        return;
    }
    try {
        if (average)
            resultNumber(c, Number::div(s->total(), Number::fromInt64(s->count), languageOf(c)));
        else if (!s->exact)
            sqlite3_result_int64(c, s->intSum);
        else
            resultNumber(c, s->sum);
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(c);
    }
}

void sumFinalImpl(sqlite3_context *c, bool average)
{
    sumResult(c, average);
    if (auto *slot = static_cast<SumSlot *>(sqlite3_aggregate_context(c, 0))) {
        delete slot->state;
        slot->state = nullptr;
    }
}

void sumValue(sqlite3_context *c)
{
    sumResult(c, false);
}
void avgValue(sqlite3_context *c)
{
    sumResult(c, true);
}
void sumFinal(sqlite3_context *c)
{
    sumFinalImpl(c, false);
}
void avgFinal(sqlite3_context *c)
{
    sumFinalImpl(c, true);
}

// ---------------------------------------------------------------------------------

struct Definition
{
    const char *name;
    int minArgs;
    int maxArgs;
    Body body;
    bool deterministic;
};

#define ORA_FN(name, minA, maxA, fn)                                                                         \
    {                                                                                                        \
        name, minA, maxA, &guarded<fn>, true                                                                 \
    }
#define ORA_VOLATILE(name, minA, maxA, fn)                                                                   \
    {                                                                                                        \
        name, minA, maxA, &guarded<fn>, false                                                                \
    }

const Definition kFunctions[] = {
    ORA_FN("ora_num", 1, 1, fnNum),
    ORA_FN("ora_add", 2, 100, fnAdd),
    ORA_FN("ora_sub", 2, 2, fnSub),
    ORA_FN("ora_mul", 2, 2, fnMul),
    ORA_FN("ora_div", 2, 2, fnDiv),
    ORA_FN("ora_neg", 1, 1, fnNeg),
    ORA_FN("ora_store_num", 4, 4, fnStoreNum),
    ORA_FN("ora_json_num", 5, 5, fnJsonNum),
    ORA_FN("ora_round", 1, 2, fnRound),
    ORA_FN("ora_trunc", 1, 2, fnTrunc),
    ORA_FN("ora_mod", 2, 2, fnMod),
    ORA_FN("ora_abs", 1, 1, fnAbs),
    ORA_FN("ora_sign", 1, 1, fnSign),
    ORA_FN("ora_ceil", 1, 1, fnCeil),
    ORA_FN("ora_floor", 1, 1, fnFloor),
    ORA_FN("ora_power", 2, 2, fnPower),
    ORA_FN("ora_sqrt", 1, 1, fnSqrt),
    ORA_FN("ora_to_number", 1, 3, fnToNumber),
    ORA_FN("ora_to_char_num", 1, 3, fnToCharNum),
    ORA_FN("ora_num_text", 1, 1, fnNumText),
    ORA_FN("ora_text_num", 1, 1, fnTextNum),
    ORA_FN("ora_num_cmp", 2, 2, fnNumCmp),
    ORA_FN("ora_to_date", 1, 3, fnToDate),
    ORA_FN("ora_to_timestamp", 1, 3, fnToTimestamp),
    ORA_FN("ora_to_char_date", 1, 3, fnToCharDate),
    ORA_FN("ora_date_text", 1, 1, fnDateText),
    ORA_FN("ora_timestamp_text", 1, 2, fnTimestampText),
    ORA_FN("ora_to_char_ts", 3, 4, fnToCharTs),
    ORA_VOLATILE("ora_sysdate", 0, 0, fnSysdate),
    ORA_VOLATILE("ora_systimestamp", 0, 0, fnSystimestamp),
    ORA_FN("ora_date_add", 2, 2, fnDateAdd),
    ORA_FN("ora_date_diff", 2, 2, fnDateDiff),
    ORA_FN("ora_add_months", 2, 2, fnAddMonths),
    ORA_FN("ora_months_between", 2, 2, fnMonthsBetween),
    ORA_FN("ora_last_day", 1, 1, fnLastDay),
    ORA_FN("ora_round_date", 1, 2, fnRoundDate),
    ORA_FN("ora_trunc_date", 1, 2, fnTruncDate),
    ORA_FN("ora_date_of_ts", 1, 1, fnDateOfTs),
    ORA_FN("ora_concat", 2, 2, fnConcat),
    ORA_FN("ora_concat_varchar2", 2, 2, fnConcatVarchar2),
    ORA_FN("ora_substr", 2, 3, fnSubstr),
    ORA_FN("ora_substrb", 2, 3, fnSubstrb),
    ORA_FN("ora_instr", 2, 4, fnInstr),
    ORA_FN("ora_instrb", 2, 4, fnInstrb),
    ORA_FN("ora_length", 1, 1, fnLength),
    ORA_FN("ora_lengthb", 1, 1, fnLengthb),
    ORA_FN("ora_lengthb_n", 1, 1, fnLengthbNational),
    ORA_FN("ora_substrb_n", 2, 3, fnSubstrbNational),
    ORA_FN("ora_instrb_n", 2, 4, fnInstrbNational),
    ORA_FN("ora_length2", 1, 1, fnLength2),
    ORA_FN("ora_substr2", 2, 3, fnSubstr2),
    ORA_FN("ora_instr2", 2, 4, fnInstr2),
    ORA_FN("ora_upper", 1, 1, fnUpper),
    ORA_FN("ora_lower", 1, 1, fnLower),
    ORA_FN("ora_initcap", 1, 1, fnInitcap),
    ORA_FN("ora_trim", 1, 3, fnTrim),
    ORA_FN("ora_ltrim", 1, 2, fnLtrim),
    ORA_FN("ora_rtrim", 1, 2, fnRtrim),
    ORA_FN("ora_lpad", 2, 3, fnLpad<false>),
    ORA_FN("ora_rpad", 2, 3, fnRpad<false>),
    ORA_FN("ora_replace", 2, 3, fnReplace<false>),
    ORA_FN("ora_translate", 3, 3, fnTranslate<false>),
    ORA_FN("ora_lpad_lob", 2, 3, fnLpad<true>),
    ORA_FN("ora_rpad_lob", 2, 3, fnRpad<true>),
    ORA_FN("ora_replace_lob", 2, 3, fnReplace<true>),
    ORA_FN("ora_translate_lob", 3, 3, fnTranslate<true>),
    ORA_FN("ora_chr", 1, 1, fnChr),
    ORA_FN("ora_ascii", 1, 1, fnAscii),
    ORA_FN("ora_store_text", 5, 5, fnStoreText),
    ORA_FN("ora_store_raw", 3, 3, fnStoreRaw),
    ORA_FN("ora_rawtohex", 1, 1, fnRawToHex),
    ORA_FN("ora_hextoraw", 1, 1, fnHexToRaw),
    ORA_FN("ora_text", 1, 1, fnText),
    ORA_FN("ora_rowid", 2, 2, fnRowid),
    ORA_FN("ora_rowid_num", 2, 2, fnRowidNum),
    ORA_FN("ora_chartorowid", 1, 1, fnCharToRowid),
};

#undef ORA_FN
#undef ORA_VOLATILE

} // namespace

void registerOracleFunctions(sqlite3 *db, FunctionContext *context)
{
    for (const Definition &d : kFunctions) {
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        for (int n = d.minArgs; n <= d.maxArgs; ++n)
            sqlite3_create_function_v2(db, d.name, n, flags, context, d.body, nullptr, nullptr, nullptr);
    }
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC;
    sqlite3_create_window_function(db, "ora_sum", 1, flags, context, sumStep, sumFinal, sumValue, sumInverse,
                                   nullptr);
    sqlite3_create_window_function(db, "ora_avg", 1, flags, context, sumStep, avgFinal, avgValue, sumInverse,
                                   nullptr);
    registerListaggFunctions(db, context);
    registerCheckFunctions(db, context);
    registerQueryFormFunctions(db, context);
    registerRegexFunctions(db, context);
    registerMoreFunctions(db, context);
    registerDatetimeTzFunctions(db, context);
    registerAnalyticFunctions(db, context);
    registerNlsFunctions(db, context);
}

DateLanguage fn::dateLanguageArgument(sqlite3_context *c, const QString *nls)
{
    if (!nls)
        return dateLanguageOf(c);
    if (!nls->contains(u'=')) {
        if (!isShippedNlsLanguage(*nls))
            fail(c, 12702);
        return dateLanguageFromNls(*nls);
    }
    return parseNlsArgument(*nls, contextOf(c), languageOf(c)).dateLanguage.value_or(dateLanguageOf(c));
}

} // namespace engine
