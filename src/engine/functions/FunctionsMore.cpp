// Single-row functions beyond the first set: NEXT_DAY, NEW_TIME, EXTRACT, REMAINDER,
// WIDTH_BUCKET, BITAND, the logarithms and trigonometric functions, UNISTR, ASCIISTR,
// COMPOSE, DECOMPOSE, TO_MULTI_BYTE, TO_SINGLE_BYTE, SOUNDEX, VSIZE, DUMP, SYS_GUID,
// TO_BINARY_DOUBLE, TO_BINARY_FLOAT and TO_CHAR of a CLOB.

#include "engine/functions/FunctionsSupport.h"

#include <QRandomGenerator>

#include <charconv>
#include <cmath>

namespace engine {

namespace {

using namespace fn;

// The results of the transcendental functions are computed in binary floating point: kept
// to the 15 digits that are exact, never shown with the binary noise behind them.
void resultApprox(sqlite3_context *c, double x)
{
    if (std::isnan(x) || std::isinf(x))
        fail(c, 1426);
    resultNumber(c, Number::fromDouble(x).roundedToSignificant(15));
}

double doubleOf(sqlite3_context *c, sqlite3_value *v)
{
    return numberOf(c, v).toDouble();
}

[[noreturn]] void outOfRange(sqlite3_context *c, sqlite3_value *v)
{
    const Number n = numberOf(c, v);
    fail(c, 1428, {n.toText()});
}

void fnLn(sqlite3_context *c, int, sqlite3_value **v)
{
    const double x = doubleOf(c, v[0]);
    if (x <= 0)
        outOfRange(c, v[0]);
    resultApprox(c, std::log(x));
}

void fnLog(sqlite3_context *c, int, sqlite3_value **v)
{
    const double b = doubleOf(c, v[0]);
    const double x = doubleOf(c, v[1]);
    if (b <= 0 || b == 1)
        outOfRange(c, v[0]);
    if (x <= 0)
        outOfRange(c, v[1]);
    resultApprox(c, std::log(x) / std::log(b));
}

void fnExp(sqlite3_context *c, int, sqlite3_value **v)
{
    resultApprox(c, std::exp(doubleOf(c, v[0])));
}

template <double (*F)(double)>
void fnMath(sqlite3_context *c, int, sqlite3_value **v)
{
    resultApprox(c, F(doubleOf(c, v[0])));
}

// ASIN and ACOS take -1 .. 1.
template <double (*F)(double)>
void fnArc(sqlite3_context *c, int, sqlite3_value **v)
{
    const double x = doubleOf(c, v[0]);
    if (x < -1 || x > 1)
        outOfRange(c, v[0]);
    resultApprox(c, F(x));
}

double sinOf(double x)
{
    return std::sin(x);
}
double cosOf(double x)
{
    return std::cos(x);
}
double tanOf(double x)
{
    return std::tan(x);
}
double asinOf(double x)
{
    return std::asin(x);
}
double acosOf(double x)
{
    return std::acos(x);
}
double atanOf(double x)
{
    return std::atan(x);
}
double sinhOf(double x)
{
    return std::sinh(x);
}
double coshOf(double x)
{
    return std::cosh(x);
}
double tanhOf(double x)
{
    return std::tanh(x);
}

void fnAtan2(sqlite3_context *c, int, sqlite3_value **v)
{
    const double y = doubleOf(c, v[0]);
    const double x = doubleOf(c, v[1]);
    if (x == 0 && y == 0)
        outOfRange(c, v[1]);
    resultApprox(c, std::atan2(y, x));
}

// REMAINDER(n2, n1) = n2 - n1 * N, N the integer nearest n2/n1 (the even one on a tie).
void fnRemainder(sqlite3_context *c, int, sqlite3_value **v)
{
    const Number n2 = numberOf(c, v[0]);
    const Number n1 = numberOf(c, v[1]);
    if (n1.isZero())
        fail(c, 1476);
    const Language l = languageOf(c);
    const Number q = Number::div(n2, n1, l);
    const Number t = q.truncated(0);
    const Number frac = Number::sub(q, t, l).abs();
    const Number half = *Number::parse(std::string_view("0.5"));
    const Number one = Number::fromInt64(q.isNegative() ? -1 : 1);
    Number n = t;
    const int cmp = Number::compare(frac, half);
    if (cmp > 0) {
        n = Number::add(t, one, l);
    } else if (cmp == 0) {
        // The even neighbour.
        if (!Number::mod(t, Number::fromInt64(2)).isZero())
            n = Number::add(t, one, l);
    }
    resultNumber(c, Number::sub(n2, Number::mul(n1, n, l), l));
}

// WIDTH_BUCKET(expr, min, max, buckets): 0 below the range, buckets + 1 at or above its end.
void fnWidthBucket(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    const Number x = numberOf(c, v[0]);
    const Number lo = numberOf(c, v[1]);
    const Number hi = numberOf(c, v[2]);
    const qint64 n = integerOf(c, v[3]);
    if (n <= 0)
        outOfRange(c, v[3]);
    if (Number::compare(lo, hi) == 0)
        outOfRange(c, v[2]);
    const Language l = languageOf(c);
    const bool ascending = Number::compare(lo, hi) < 0;
    const int below = ascending ? Number::compare(x, lo) : Number::compare(lo, x);
    const int above = ascending ? Number::compare(x, hi) : Number::compare(hi, x);
    if (below < 0) {
        sqlite3_result_int(c, 0);
        return;
    }
    if (above >= 0) {
        sqlite3_result_int64(c, n + 1);
        return;
    }
    const Number width = Number::sub(hi, lo, l);
    const Number pos = Number::div(Number::mul(Number::sub(x, lo, l), Number::fromInt64(n), l), width, l);
    resultNumber(c, Number::add(pos.floor(), Number::fromInt64(1), l));
}

void fnBitand(sqlite3_context *c, int, sqlite3_value **v)
{
    sqlite3_result_int64(c, integerOf(c, v[0]) & integerOf(c, v[1]));
}

// NANVL(n2, n1): n1 when n2 is not a number (only BINARY_DOUBLE values can be).
void fnNanvl(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]) || isNull(v[1]))
        throw NullResult{};
    const bool nan = (sqlite3_value_type(v[0]) == SQLITE_FLOAT && std::isnan(sqlite3_value_double(v[0]))) ||
                     (sqlite3_value_type(v[0]) == SQLITE_TEXT && rawText(v[0]) == "Nan");
    sqlite3_result_value(c, nan ? v[1] : v[0]);
}

// TO_BINARY_DOUBLE and TO_BINARY_FLOAT, and a value written to a BINARY_DOUBLE or BINARY_FLOAT
// column (bits 64 or 32): the number as the binary value holds it, in that value's shortest
// decimal form (1/3 as BINARY_FLOAT is 0.33333334). A value past the binary type's range
// would be an infinity, which no NUMBER stands for: ORA-01426.
void fnToBinary(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    const double d = doubleOf(c, v[0]);
    if (sqlite3_value_int(v[1]) != 32) {
        if (!std::isfinite(d))
            fail(c, 1426);
        resultNumber(c, Number::fromDouble(d));
        return;
    }
    const float f = float(d);
    if (!std::isfinite(f))
        fail(c, 1426);
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    resultNumber(c, Number::parse(std::string_view(buf, size_t(res.ptr - buf))).value_or(Number()));
}

// Names of the days in the session's date language, Sunday first.
int weekdayOf(sqlite3_context *c, const QString &text)
{
    const FunctionContext *f = contextOf(c);
    const DateLanguage names = f ? dateLanguageFromNls(f->nlsDateLanguage) : DateLanguage::English;
    const QString wanted = text.trimmed().toUpper();
    for (int k = 0; k < 7; ++k) {
        DateTime d;
        d.year = 2000;
        d.month = 1;
        d.day = 2 + k; // 2 January 2000 was a Sunday
        for (const char16_t *fmt : {u"FMDAY", u"FMDY"}) {
            const QString name = dateToChar(d, QStringView(fmt), names, languageOf(c)).toUpper();
            if (name == wanted)
                return k + 1;
        }
        // English names also pass under another date language, as abbreviations of 3+ letters do.
        const QString en = dateToChar(d, u"FMDAY", DateLanguage::English, languageOf(c));
        if (wanted.size() >= 3 && en.startsWith(wanted))
            return k + 1;
    }
    fail(c, 1846);
}

void fnNextDay(sqlite3_context *c, int, sqlite3_value **v)
{
    const DateTime d = dateOf(c, v[0]);
    const std::string name = textOf(v[1]);
    const int wanted = weekdayOf(c, QString::fromUtf8(name.data(), qsizetype(name.size())));
    int ahead = (wanted - d.dayOfWeek() + 7) % 7;
    if (ahead == 0)
        ahead = 7;
    DateTime r = DateTime::fromJulianDay(d.julianDay() + ahead);
    r.hour = d.hour;
    r.minute = d.minute;
    r.second = d.second;
    resultDate(c, r);
}

// NEW_TIME(date, zone1, zone2) with the zones Oracle names (hours from UTC).
void fnNewTime(sqlite3_context *c, int, sqlite3_value **v)
{
    static const struct
    {
        const char *name;
        int hours;
    } zones[] = {{"AST", -4}, {"ADT", -3}, {"BST", -11}, {"BDT", -10}, {"CST", -6}, {"CDT", -5},
                 {"EST", -5}, {"EDT", -4}, {"GMT", 0},   {"HST", -10}, {"HDT", -9}, {"MST", -7},
                 {"MDT", -6}, {"PST", -8}, {"PDT", -7},  {"YST", -9},  {"YDT", -8}};
    const DateTime d = dateOf(c, v[0]);
    auto offset = [&](sqlite3_value *z) {
        const QString name = QString::fromStdString(textOf(z)).trimmed().toUpper();
        if (name == QLatin1String("NST"))
            return -210; // Newfoundland: 3.5 hours behind, in minutes
        for (const auto &zone : zones)
            if (name == QLatin1String(zone.name))
                return zone.hours * 60;
        fail(c, 1857);
    };
    const qint64 minutes = offset(v[2]) - offset(v[1]);
    resultDate(c, DateTime::fromTotalSeconds(d.totalSeconds() + minutes * 60));
}

// ora_extract(field, value, isTimestamp): the translator has checked the field against the type.
void fnExtract(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[1]))
        throw NullResult{};
    const std::string field = textOf(v[0]);
    const std::string_view s = rawText(v[1]);
    std::optional<DateTime> d = s.size() >= 10 ? DateTime::fromStorage(s) : std::nullopt;
    if (!d)
        d = dateOf(c, v[1]);
    if (field == "YEAR")
        sqlite3_result_int(c, d->year);
    else if (field == "MONTH")
        sqlite3_result_int(c, d->month);
    else if (field == "DAY")
        sqlite3_result_int(c, d->day);
    else if (field == "HOUR")
        sqlite3_result_int(c, d->hour);
    else if (field == "MINUTE")
        sqlite3_result_int(c, d->minute);
    else if (field == "SECOND") {
        const Number whole = Number::fromInt64(d->second);
        if (d->nanosecond == 0) {
            sqlite3_result_int(c, d->second);
            return;
        }
        const Number frac = Number::div(Number::fromInt64(d->nanosecond), Number::fromInt64(1000000000));
        resultNumber(c, Number::add(whole, frac));
    } else {
        fail(c, 30076);
    }
}

void appendHex4(std::string &out, unsigned v)
{
    static const char hex[] = "0123456789ABCDEF";
    out.push_back('\\');
    for (int shift = 12; shift >= 0; shift -= 4)
        out.push_back(hex[(v >> shift) & 15]);
}

// UNISTR: \XXXX is a UTF-16 code unit (pairs make one character), \\ a backslash.
void fnUnistr(sqlite3_context *c, int, sqlite3_value **v)
{
    const std::string s = textOf(v[0]);
    std::string out;
    out.reserve(s.size());
    char32_t high = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out.push_back(s[i]);
            continue;
        }
        if (i + 1 < s.size() && s[i + 1] == '\\') {
            out.push_back('\\');
            ++i;
            continue;
        }
        unsigned unit = 0;
        for (size_t k = 1; k <= 4; ++k) {
            if (i + k >= s.size())
                fail(c, 30186);
            const char h = s[i + k];
            const int digit = h >= '0' && h <= '9'   ? h - '0'
                              : h >= 'a' && h <= 'f' ? h - 'a' + 10
                              : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                     : -1;
            if (digit < 0)
                fail(c, 30186);
            unit = unit * 16 + unsigned(digit);
        }
        i += 4;
        if (unit >= 0xD800 && unit < 0xDC00) {
            high = unit;
            continue;
        }
        if (unit >= 0xDC00 && unit < 0xE000 && high) {
            appendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            high = 0;
            continue;
        }
        high = 0;
        appendUtf8(out, unit);
    }
    resultText(c, out);
}

// NCHR: the national character set is AL16UTF16, so n is one UTF-16 code unit, or a surrogate
// pair with the high unit in the upper two bytes.
void fnNchr(sqlite3_context *c, int, sqlite3_value **v)
{
    const qint64 n = integerOf(c, v[0]);
    if (n < 0 || n > 0xFFFFFFFFLL)
        fail(c, 1428, {QString::number(n)});
    const auto high = char32_t(n >> 16), low = char32_t(n & 0xFFFF);
    char32_t cp = low;
    if (high != 0) {
        if (high < 0xD800 || high >= 0xDC00 || low < 0xDC00 || low >= 0xE000)
            fail(c, 1428, {QString::number(n)});
        cp = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
    } else if (low >= 0xD800 && low < 0xE000) {
        fail(c, 1428, {QString::number(n)});
    }
    if (cp == 0) {
        sqlite3_result_text(c, "\0", 1, SQLITE_STATIC);
        return;
    }
    std::string out;
    appendUtf8(out, cp);
    resultText(c, out);
}

// ASCIISTR: characters beyond ASCII, and the backslash, as \XXXX UTF-16 units.
void fnAsciistr(sqlite3_context *c, int, sqlite3_value **v)
{
    const std::string in = textOf(v[0]);
    const QString s = QString::fromStdString(in);
    std::string out;
    for (QChar ch : s) {
        const unsigned u = ch.unicode();
        if (u < 0x80 && u != '\\')
            out.push_back(char(u));
        else
            appendHex4(out, u);
    }
    resultGrown(c, in.size(), out);
}

void fnCompose(sqlite3_context *c, int, sqlite3_value **v)
{
    resultText(c,
               QString::fromStdString(textOf(v[0])).normalized(QString::NormalizationForm_C).toStdString());
}

void fnDecompose(sqlite3_context *c, int, sqlite3_value **v)
{
    const std::string in = textOf(v[0]);
    resultGrown(c, in.size(), QString::fromStdString(in).normalized(QString::NormalizationForm_D).toUtf8());
}

// TO_MULTI_BYTE / TO_SINGLE_BYTE between ASCII and the full-width forms.
void widthImpl(sqlite3_context *c, sqlite3_value *v, bool toWide)
{
    const std::string in = textOf(v);
    QString s = QString::fromStdString(in);
    for (QChar &ch : s) {
        const char16_t u = ch.unicode();
        if (toWide) {
            if (u == u' ')
                ch = QChar(0x3000);
            else if (u > 0x20 && u < 0x7F)
                ch = QChar(char16_t(u - 0x21 + 0xFF01));
        } else {
            if (u == 0x3000)
                ch = QLatin1Char(' ');
            else if (u >= 0xFF01 && u <= 0xFF5E)
                ch = QChar(char16_t(u - 0xFF01 + 0x21));
        }
    }
    resultGrown(c, in.size(), s.toUtf8());
}

void fnToMultiByte(sqlite3_context *c, int, sqlite3_value **v)
{
    widthImpl(c, v[0], true);
}

void fnToSingleByte(sqlite3_context *c, int, sqlite3_value **v)
{
    widthImpl(c, v[0], false);
}

// SOUNDEX: the first letter, then the codes of the consonants that follow, without vowels
// and repeats (H and W do not separate repeats), padded with zeros to four characters.
void fnSoundex(sqlite3_context *c, int, sqlite3_value **v)
{
    const std::string s = textOf(v[0]);
    static const char codes[] = "01230120022455012623010202"; // A..Z
    std::string out;
    char last = 0;
    for (char ch : s) {
        const char u = char(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
        if (u < 'A' || u > 'Z')
            continue;
        const char code = codes[u - 'A'];
        if (out.empty()) {
            out.push_back(u);
            last = code;
            continue;
        }
        if (u == 'H' || u == 'W')
            continue;
        if (code != '0' && code != last)
            out.push_back(code);
        last = code;
        if (out.size() == 4)
            break;
    }
    if (out.empty())
        throw NullResult{};
    out.resize(4, '0');
    resultText(c, out);
}

// Oracle's internal NUMBER form: an exponent byte, then base-100 digits (+1 when positive,
// 101 - d when negative, with a closing 102 for short negatives).
std::vector<int> numberBytes(const Number &n)
{
    if (n.isZero())
        return {128};
    std::string plain = n.abs().toPlainText();
    std::string whole = plain, frac;
    if (const size_t dot = plain.find('.'); dot != std::string::npos) {
        whole = plain.substr(0, dot);
        frac = plain.substr(dot + 1);
    }
    if (whole == "0")
        whole.clear();
    if (whole.size() % 2)
        whole.insert(whole.begin(), '0');
    if (frac.size() % 2)
        frac.push_back('0');
    std::vector<int> pairs;
    for (size_t i = 0; i < whole.size(); i += 2)
        pairs.push_back((whole[i] - '0') * 10 + whole[i + 1] - '0');
    int exponent = int(pairs.size()) - 1;
    for (size_t i = 0; i < frac.size(); i += 2)
        pairs.push_back((frac[i] - '0') * 10 + frac[i + 1] - '0');
    while (!pairs.empty() && pairs.front() == 0) {
        pairs.erase(pairs.begin());
        --exponent;
    }
    while (!pairs.empty() && pairs.back() == 0)
        pairs.pop_back();
    std::vector<int> bytes;
    if (!n.isNegative()) {
        bytes.push_back(193 + exponent);
        for (int p : pairs)
            bytes.push_back(p + 1);
    } else {
        bytes.push_back(62 - exponent);
        for (int p : pairs)
            bytes.push_back(101 - p);
        if (bytes.size() < 21)
            bytes.push_back(102);
    }
    return bytes;
}

std::vector<int> dateBytes(const DateTime &d, bool timestamp)
{
    const int year = d.year;
    std::vector<int> b{(year / 100) + 100, (year % 100) + 100, d.month,     d.day,
                       d.hour + 1,         d.minute + 1,       d.second + 1};
    if (timestamp && d.nanosecond != 0)
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back((d.nanosecond >> shift) & 0xFF);
    return b;
}

// The bytes and type code of a value as Oracle stores it; kind: n, d, t, s (text), c (CHAR), r; S and C
// the national forms of s and c.
std::vector<int> internalBytes(sqlite3_context *c, sqlite3_value *v, char kind, int &type)
{
    switch (kind) {
    case 'n':
        type = 2;
        return numberBytes(numberOf(c, v));
    case 'd':
    case 't': {
        type = kind == 'd' ? 12 : 180;
        return dateBytes(dateOf(c, v), kind == 't');
    }
    case 'r': {
        type = 23;
        const auto *p = static_cast<const unsigned char *>(sqlite3_value_blob(v));
        return std::vector<int>(p, p + sqlite3_value_bytes(v));
    }
    case 'C':
    case 'S': {
        // national text as AL16UTF16 stores it: each UTF-16 unit in two bytes, high first
        type = kind == 'C' ? 96 : 1;
        const QString s = QString::fromStdString(textOf(v));
        std::vector<int> bytes;
        bytes.reserve(size_t(s.size()) * 2);
        for (const QChar u : s) {
            bytes.push_back(u.unicode() >> 8);
            bytes.push_back(u.unicode() & 0xFF);
        }
        return bytes;
    }
    default: {
        type = kind == 'c' ? 96 : 1;
        // bytes as unsigned values: a character past ASCII is 230,151,165, never negative
        const std::string s = textOf(v);
        const auto *p = reinterpret_cast<const unsigned char *>(s.data());
        return std::vector<int>(p, p + s.size());
    }
    }
}

char kindOf(sqlite3_value *v)
{
    const std::string_view k = rawText(v);
    return k.empty() ? 's' : k.front();
}

// ora_vsize(value, kind)
void fnVsize(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    int type = 0;
    sqlite3_result_int64(c, qint64(internalBytes(c, v[0], kindOf(v[1]), type).size()));
}

// ora_dump(value, kind[, format[, start[, length]]]): "Typ=2 Len=2: 193,2".
void fnDump(sqlite3_context *c, int argc, sqlite3_value **v)
{
    if (isNull(v[0])) {
        resultText(c, std::string_view("NULL"));
        return;
    }
    int type = 0;
    std::vector<int> bytes = internalBytes(c, v[0], kindOf(v[1]), type);
    const qint64 format = argc > 2 && !isNull(v[2]) ? integerOf(c, v[2]) : 10;
    const qint64 base = format % 1000;
    if (base != 8 && base != 10 && base != 16 && base != 17)
        fail(c, 1428, {QString::number(format)});
    std::string out = "Typ=" + std::to_string(type) + " Len=" + std::to_string(bytes.size());
    if (format >= 1000)
        out +=
            kindOf(v[1]) == 'C' || kindOf(v[1]) == 'S' ? " CharacterSet=AL16UTF16" : " CharacterSet=AL32UTF8";
    out += ": ";
    qint64 start = argc > 3 && !isNull(v[3]) ? integerOf(c, v[3]) : 1;
    const qint64 total = qint64(bytes.size());
    if (start < 0)
        start = std::max<qint64>(1, total + start + 1);
    if (start == 0)
        start = 1;
    qint64 length = argc > 4 && !isNull(v[4]) ? integerOf(c, v[4]) : total;
    QStringList parts;
    for (qint64 i = start - 1; i < total && i < start - 1 + length; ++i) {
        const int b = bytes[size_t(i)];
        if (base == 8)
            parts << QString::number(b, 8);
        else if (base == 16)
            parts << QString::number(b, 16);
        else if (base == 17)
            parts << (b >= 0x20 && b < 0x7F ? QString(QChar(b)) : QString::number(b, 16));
        else
            parts << QString::number(b);
    }
    out += parts.join(QLatin1Char(',')).toStdString();
    resultText(c, out);
}

void fnSysGuid(sqlite3_context *c, int, sqlite3_value **)
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    sqlite3_result_blob(c, words, int(sizeof words), SQLITE_TRANSIENT);
}

// RATIO_TO_REPORT's division: NULL when the total is zero or NULL.
void fnRatio(sqlite3_context *c, int, sqlite3_value **v)
{
    const Number x = numberOf(c, v[0]);
    const Number total = numberOf(c, v[1]);
    if (total.isZero())
        throw NullResult{};
    resultNumber(c, Number::div(x, total, languageOf(c)));
}

// BIN_TO_NUM: the bits, most significant first.
void fnBinToNum(sqlite3_context *c, int argc, sqlite3_value **v)
{
    Number n;
    const Language l = languageOf(c);
    for (int i = 0; i < argc; ++i) {
        const qint64 bit = integerOf(c, v[i]);
        if (bit != 0 && bit != 1)
            outOfRange(c, v[i]);
        n = Number::add(Number::mul(n, Number::fromInt64(2), l), Number::fromInt64(bit), l);
    }
    resultNumber(c, n);
}

// NTILE's bucket count and LAG's and LEAD's offsets: integers from 1 (or from the second
// argument), checked before SQLite sees them.
void fnPositive(sqlite3_context *c, int argc, sqlite3_value **v)
{
    const qint64 n = integerOf(c, v[0]);
    if (n < (argc > 1 ? integerOf(c, v[1]) : 1))
        outOfRange(c, v[0]);
    sqlite3_result_int64(c, n);
}

// TO_CHAR of a CLOB: a VARCHAR2, so at most SQL's 4,000 bytes (PL/SQL's own bound when
// PL/SQL evaluates it).
void fnLobToChar(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    const qint64 bytes = sqlite3_value_bytes(v[0]);
    if (bytes > varcharLimit(c)) {
        if (varcharLimit(c) > kSqlVarcharLimit)
            failVarchar(c);
        fail(c, 22835, {QString::number(bytes), QString::number(kSqlVarcharLimit)});
    }
    sqlite3_result_value(c, v[0]);
}

} // namespace

void registerMoreFunctions(sqlite3 *db, FunctionContext *context)
{
    struct Definition
    {
        const char *name;
        int minArgs, maxArgs;
        fn::Body body;
        bool deterministic = true;
    };
    static const Definition kDefinitions[] = {
        {"ora_ln", 1, 1, &guarded<fnLn>},
        {"ora_log", 2, 2, &guarded<fnLog>},
        {"ora_exp", 1, 1, &guarded<fnExp>},
        {"ora_sin", 1, 1, &guarded<fnMath<sinOf>>},
        {"ora_cos", 1, 1, &guarded<fnMath<cosOf>>},
        {"ora_tan", 1, 1, &guarded<fnMath<tanOf>>},
        {"ora_asin", 1, 1, &guarded<fnArc<asinOf>>},
        {"ora_acos", 1, 1, &guarded<fnArc<acosOf>>},
        {"ora_atan", 1, 1, &guarded<fnMath<atanOf>>},
        {"ora_atan2", 2, 2, &guarded<fnAtan2>},
        {"ora_sinh", 1, 1, &guarded<fnMath<sinhOf>>},
        {"ora_cosh", 1, 1, &guarded<fnMath<coshOf>>},
        {"ora_tanh", 1, 1, &guarded<fnMath<tanhOf>>},
        {"ora_remainder", 2, 2, &guarded<fnRemainder>},
        {"ora_width_bucket", 4, 4, &guarded<fnWidthBucket>},
        {"ora_bitand", 2, 2, &guarded<fnBitand>},
        {"ora_nanvl", 2, 2, &guarded<fnNanvl>},
        {"ora_next_day", 2, 2, &guarded<fnNextDay>},
        {"ora_new_time", 3, 3, &guarded<fnNewTime>},
        {"ora_extract", 2, 2, &guarded<fnExtract>},
        {"ora_unistr", 1, 1, &guarded<fnUnistr>},
        {"ora_asciistr", 1, 1, &guarded<fnAsciistr>},
        {"ora_nchr", 1, 1, &guarded<fnNchr>},
        {"ora_compose", 1, 1, &guarded<fnCompose>},
        {"ora_decompose", 1, 1, &guarded<fnDecompose>},
        {"ora_to_multi_byte", 1, 1, &guarded<fnToMultiByte>},
        {"ora_to_single_byte", 1, 1, &guarded<fnToSingleByte>},
        {"ora_soundex", 1, 1, &guarded<fnSoundex>},
        {"ora_vsize", 2, 2, &guarded<fnVsize>},
        {"ora_dump", 2, 5, &guarded<fnDump>},
        {"ora_sys_guid", 0, 0, &guarded<fnSysGuid>, false},
        {"ora_ratio", 2, 2, &guarded<fnRatio>},
        {"ora_bin_to_num", 1, 255, &guarded<fnBinToNum>},
        {"ora_positive", 1, 2, &guarded<fnPositive>},
        {"ora_to_binary", 2, 2, &guarded<fnToBinary>},
        {"ora_lob_to_char", 1, 1, &guarded<fnLobToChar>},
    };
    for (const Definition &d : kDefinitions) {
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (d.maxArgs == 255) {
            sqlite3_create_function_v2(db, d.name, -1, flags, context, d.body, nullptr, nullptr, nullptr);
            continue;
        }
        for (int n = d.minArgs; n <= d.maxArgs; ++n)
            sqlite3_create_function_v2(db, d.name, n, flags, context, d.body, nullptr, nullptr, nullptr);
    }
}

} // namespace engine
