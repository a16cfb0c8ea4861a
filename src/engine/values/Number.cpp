#include "engine/values/Number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr int kMaxMagnitude = 125;  // below 1E+126
constexpr int kMinMagnitude = -130; // 1E-130 and above

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Magnitude comparison of two digit strings that are aligned at the same exponent.
int compareAligned(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void stripLeadingZeros(std::string &d)
{
    size_t i = 0;
    while (i < d.size() && d[i] == 0)
        ++i;
    if (i)
        d.erase(0, i);
}

// a + b, both as integers (digit values, most significant first).
std::string addDigits(const std::string &a, const std::string &b)
{
    std::string r(std::max(a.size(), b.size()) + 1, 0);
    int carry = 0;
    auto ia = a.rbegin(), ib = b.rbegin();
    for (auto ir = r.rbegin(); ir != r.rend(); ++ir) {
        int s = carry;
        if (ia != a.rend())
            s += *ia++;
        if (ib != b.rend())
            s += *ib++;
        *ir = char(s % 10);
        carry = s / 10;
    }
    stripLeadingZeros(r);
    return r;
}

// a - b for a >= b.
std::string subDigits(const std::string &a, const std::string &b)
{
    std::string r = a;
    int borrow = 0;
    auto ib = b.rbegin();
    for (auto ir = r.rbegin(); ir != r.rend(); ++ir) {
        int s = *ir - borrow - (ib != b.rend() ? *ib++ : 0);
        borrow = s < 0;
        if (s < 0)
            s += 10;
        *ir = char(s);
    }
    stripLeadingZeros(r);
    return r;
}

// Integer long division; quotient digits and the remainder.
void divideDigits(const std::string &dividend, const std::string &divisor, std::string *quotient,
                  std::string &remainder)
{
    remainder.clear();
    if (quotient)
        quotient->clear();
    for (char d : dividend) {
        remainder.push_back(d);
        stripLeadingZeros(remainder);
        int q = 0;
        while (compareAligned(remainder, divisor) >= 0) {
            remainder = subDigits(remainder, divisor);
            ++q;
        }
        if (quotient)
            quotient->push_back(char(q));
    }
    if (quotient)
        stripLeadingZeros(*quotient);
}

} // namespace

Number Number::fromParts(bool negative, std::string digits, int exponent)
{
    Number n;
    n.m_negative = negative;
    n.m_digits = std::move(digits);
    n.m_exponent = exponent;
    n.normalize();
    return n;
}

void Number::normalize(Language language)
{
    stripLeadingZeros(m_digits);
    // Oracle keeps 20 base-100 digits aligned at the decimal point: 40 decimal digits when
    // the leading pair is full (most significant digit at an odd power of ten), else 39.
    const int limit = m_digits.empty()
                          ? kMaxDigits
                          : ((m_exponent + int(m_digits.size()) - 1) & 1 ? kMaxDigits : kMaxDigits - 1);
    if (int(m_digits.size()) > limit) {
        const size_t keep = size_t(limit);
        const bool up = m_digits[keep] >= 5;
        m_exponent += int(m_digits.size() - keep);
        m_digits.resize(keep);
        if (up) {
            int i = int(keep) - 1;
            while (i >= 0 && m_digits[size_t(i)] == 9) {
                m_digits[size_t(i)] = 0;
                --i;
            }
            if (i < 0)
                m_digits.insert(m_digits.begin(), char(1));
            else
                ++m_digits[size_t(i)];
        }
    }
    size_t trailing = 0;
    while (trailing < m_digits.size() && m_digits[m_digits.size() - 1 - trailing] == 0)
        ++trailing;
    if (trailing) {
        m_digits.resize(m_digits.size() - trailing);
        m_exponent += int(trailing);
    }
    if (m_digits.empty()) {
        m_negative = false;
        m_exponent = 0;
        return;
    }
    const int mag = magnitude();
    if (mag > kMaxMagnitude)
        throwOra(1426, language);
    if (mag < kMinMagnitude) {
        m_digits.clear();
        m_negative = false;
        m_exponent = 0;
    }
}

Number Number::fromInt64(qint64 value)
{
    Number n;
    if (value == 0)
        return n;
    n.m_negative = value < 0;
    quint64 u = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    // at most 20 digits, far inside the precision and the range: the trailing zeros into the
    // exponent are all normalize() would do (loops count with this often)
    while (u % 10 == 0) {
        u /= 10;
        ++n.m_exponent;
    }
    char buf[24];
    char *first = buf + sizeof buf;
    while (u) {
        *--first = char(u % 10);
        u /= 10;
    }
    n.m_digits.assign(first, buf + sizeof buf);
    return n;
}

Number Number::fromDouble(double value)
{
    if (!std::isfinite(value))
        throwOra(1426, Language::English);
    if (value == 0)
        return Number();
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return parse(std::string_view(buf, size_t(res.ptr - buf))).value_or(Number());
}

std::optional<Number> Number::parse(std::string_view text, Language language)
{
    size_t i = 0, end = text.size();
    while (i < end && isBlank(text[i]))
        ++i;
    while (end > i && isBlank(text[end - 1]))
        --end;
    if (i == end)
        return std::nullopt;
    Number n;
    if (text[i] == '+' || text[i] == '-') {
        n.m_negative = text[i] == '-';
        ++i;
    }
    bool anyDigit = false;
    int fraction = 0;
    bool point = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (!(c == '0' && n.m_digits.empty())) // skip leading zeros early
                n.m_digits.push_back(char(c - '0'));
            if (point)
                ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    long long exp = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negExp = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            negExp = text[i] == '-';
            ++i;
        }
        if (i == end)
            return std::nullopt;
        for (; i < end; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            if (exp < 100000)
                exp = exp * 10 + (text[i] - '0');
        }
        if (negExp)
            exp = -exp;
    }
    if (i != end)
        return std::nullopt;
    n.m_exponent = int(exp) - fraction;
    n.normalize(language);
    return n;
}

std::optional<Number> Number::parse(QStringView text, Language language)
{
    std::string latin;
    latin.reserve(size_t(text.size()));
    for (QChar c : text) {
        if (c.unicode() > 127)
            return std::nullopt;
        latin.push_back(char(c.unicode()));
    }
    return parse(std::string_view(latin), language);
}

std::optional<qint64> Number::toInt64() const
{
    if (isZero())
        return qint64(0);
    if (m_exponent < 0 || magnitude() > 18)
        return std::nullopt;
    __int128 v = 0;
    for (char d : m_digits)
        v = v * 10 + d;
    for (int i = 0; i < m_exponent; ++i)
        v *= 10;
    if (m_negative)
        v = -v;
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(v);
}

double Number::toDouble() const
{
    if (isZero())
        return 0;
    // Written on the stack while it fits: each number stored as a double passes here.
    constexpr size_t kOnStack = 96;
    const size_t need = m_digits.size() + 16; // a sign, the digits, "e" and the exponent
    char onStack[kOnStack];
    std::string onHeap;
    char *const text = need <= kOnStack ? onStack : (onHeap.resize(need), onHeap.data());
    char *out = text;
    if (m_negative)
        *out++ = '-';
    for (char d : m_digits)
        *out++ = char('0' + d);
    *out++ = 'e';
    out = std::to_chars(out, text + need, m_exponent).ptr;
    double v = 0;
    std::from_chars(text, out, v);
    return v;
}

std::string Number::toPlainText() const
{
    if (isZero())
        return "0";
    std::string s;
    if (m_negative)
        s.push_back('-');
    const int intDigits = int(m_digits.size()) + m_exponent;
    if (m_exponent >= 0) {
        for (char d : m_digits)
            s.push_back(char('0' + d));
        s.append(size_t(m_exponent), '0');
    } else if (intDigits > 0) {
        for (int i = 0; i < int(m_digits.size()); ++i) {
            if (i == intDigits)
                s.push_back('.');
            s.push_back(char('0' + m_digits[size_t(i)]));
        }
    } else {
        s += "0.";
        s.append(size_t(-intDigits), '0');
        for (char d : m_digits)
            s.push_back(char('0' + d));
    }
    return s;
}

std::string Number::toTextUtf8() const
{
    if (isZero())
        return "0";
    std::string plain = toPlainText();
    const size_t start = m_negative ? 1 : 0;
    if (plain.compare(start, 2, "0.") == 0)
        plain.erase(start, 1);
    // Up to 40 digits show in full, as TO_CHAR does.
    const size_t digitCount = plain.size() - start - (plain.find('.') == std::string::npos ? 0 : 1);
    if (digitCount <= 40)
        return plain;
    std::string s;
    if (m_negative)
        s.push_back('-');
    s.push_back(char('0' + m_digits[0]));
    s.push_back('.');
    if (m_digits.size() == 1)
        s.push_back('0');
    for (size_t i = 1; i < m_digits.size(); ++i)
        s.push_back(char('0' + m_digits[i]));
    const int mag = magnitude();
    s.push_back('E');
    s.push_back(mag < 0 ? '-' : '+');
    const std::string e = std::to_string(std::abs(mag));
    if (e.size() < 2)
        s.push_back('0');
    s += e;
    return s;
}

QString Number::toText() const
{
    return QString::fromLatin1(toTextUtf8());
}

int Number::compare(const Number &a, const Number &b)
{
    if (a.sign() != b.sign())
        return a.sign() < b.sign() ? -1 : 1;
    if (a.isZero())
        return 0;
    int c = 0;
    if (a.magnitude() != b.magnitude()) {
        c = a.magnitude() < b.magnitude() ? -1 : 1;
    } else {
        const size_t n = std::max(a.m_digits.size(), b.m_digits.size());
        for (size_t i = 0; i < n && c == 0; ++i) {
            const char da = i < a.m_digits.size() ? a.m_digits[i] : 0;
            const char db = i < b.m_digits.size() ? b.m_digits[i] : 0;
            if (da != db)
                c = da < db ? -1 : 1;
        }
    }
    return a.m_negative ? -c : c;
}

Number Number::negated() const
{
    Number n = *this;
    if (!n.isZero())
        n.m_negative = !n.m_negative;
    return n;
}

Number Number::abs() const
{
    Number n = *this;
    n.m_negative = false;
    return n;
}

Number Number::add(const Number &a, const Number &b, Language language)
{
    if (a.isZero())
        return b;
    if (b.isZero())
        return a;
    const int e = std::min(a.m_exponent, b.m_exponent);
    std::string da = a.m_digits, db = b.m_digits;
    da.append(size_t(a.m_exponent - e), 0);
    db.append(size_t(b.m_exponent - e), 0);
    Number r;
    r.m_exponent = e;
    if (a.m_negative == b.m_negative) {
        r.m_digits = addDigits(da, db);
        r.m_negative = a.m_negative;
    } else if (compareAligned(da, db) >= 0) {
        r.m_digits = subDigits(da, db);
        r.m_negative = a.m_negative;
    } else {
        r.m_digits = subDigits(db, da);
        r.m_negative = b.m_negative;
    }
    r.normalize(language);
    return r;
}

Number Number::sub(const Number &a, const Number &b, Language language)
{
    return add(a, b.negated(), language);
}

Number Number::mul(const Number &a, const Number &b, Language language)
{
    if (a.isZero() || b.isZero())
        return Number();
    std::vector<int> acc(a.m_digits.size() + b.m_digits.size(), 0);
    for (size_t i = a.m_digits.size(); i-- > 0;) {
        for (size_t j = b.m_digits.size(); j-- > 0;)
            acc[i + j + 1] += a.m_digits[i] * b.m_digits[j];
    }
    for (size_t k = acc.size(); k-- > 1;) {
        acc[k - 1] += acc[k] / 10;
        acc[k] %= 10;
    }
    Number r;
    r.m_digits.reserve(acc.size());
    for (int v : acc)
        r.m_digits.push_back(char(v));
    r.m_exponent = a.m_exponent + b.m_exponent;
    r.m_negative = a.m_negative != b.m_negative;
    r.normalize(language);
    return r;
}

Number Number::div(const Number &a, const Number &b, Language language)
{
    if (b.isZero())
        throwOra(1476, language);
    if (a.isZero())
        return Number();
    // Enough quotient digits that the first dropped one decides the rounding.
    const int extra = std::max(0, kMaxDigits + 2 + int(b.m_digits.size()) - int(a.m_digits.size()));
    std::string dividend = a.m_digits;
    dividend.append(size_t(extra), 0);
    Number r;
    std::string remainder;
    divideDigits(dividend, b.m_digits, &r.m_digits, remainder);
    r.m_exponent = a.m_exponent - b.m_exponent - extra;
    r.m_negative = a.m_negative != b.m_negative;
    r.normalize(language);
    return r;
}

Number Number::mod(const Number &a, const Number &b)
{
    if (b.isZero() || a.isZero())
        return a;
    const int e = std::min(a.m_exponent, b.m_exponent);
    std::string da = a.m_digits, db = b.m_digits;
    da.append(size_t(a.m_exponent - e), 0);
    db.append(size_t(b.m_exponent - e), 0);
    std::string remainder;
    divideDigits(da, db, nullptr, remainder);
    Number r;
    r.m_digits = remainder;
    r.m_exponent = e;
    r.m_negative = a.m_negative;
    r.normalize();
    return r;
}

Number Number::power(const Number &a, const Number &b, Language language)
{
    const std::optional<qint64> e = b.toInt64();
    if (e && *e >= -100000 && *e <= 100000) {
        if (a.isZero()) {
            if (*e < 0)
                throwOra(1476, language);
            return *e == 0 ? fromInt64(1) : Number();
        }
        Number result = fromInt64(1), base = a;
        quint64 k = quint64(std::llabs(*e));
        while (k) {
            if (k & 1)
                result = mul(result, base, language);
            k >>= 1;
            if (k)
                base = mul(base, base, language);
        }
        return *e < 0 ? div(fromInt64(1), result, language) : result;
    }
    if (a.isNegative())
        throwOra(1428, language, {a.toText()});
    const double v = std::pow(a.toDouble(), b.toDouble());
    if (!std::isfinite(v))
        throwOra(1426, language);
    return fromDouble(v).roundedToSignificant(15);
}

Number Number::sqrt(const Number &a, Language language)
{
    if (a.isNegative())
        throwOra(1428, language, {a.toText()});
    if (a.isZero())
        return a;
    Number x = fromDouble(std::sqrt(a.toDouble()));
    if (x.isZero())
        x = a;
    const Number half = fromParts(false, std::string(1, 5), -1);
    // Newton's steps from a 16-digit start reach the 40 digits in three rounds.
    for (int i = 0; i < 4; ++i) {
        const Number next = mul(add(x, div(a, x, language), language), half, language);
        if (next == x)
            break;
        x = next;
    }
    return x;
}

Number Number::rounded(int scale) const
{
    scale = std::clamp(scale, -100000, 100000); // far beyond any digit of a NUMBER
    if (isZero() || m_exponent >= -scale)
        return *this;
    const long long drop = static_cast<long long>(-scale) - m_exponent;
    const long long keep = static_cast<long long>(m_digits.size()) - drop;
    if (keep < 0)
        return Number();
    Number r;
    r.m_negative = m_negative;
    r.m_digits = m_digits.substr(0, size_t(keep));
    r.m_exponent = -scale;
    if (m_digits[size_t(keep)] >= 5) {
        int i = int(keep) - 1;
        while (i >= 0 && r.m_digits[size_t(i)] == 9) {
            r.m_digits[size_t(i)] = 0;
            --i;
        }
        if (i < 0)
            r.m_digits.insert(r.m_digits.begin(), char(1));
        else
            ++r.m_digits[size_t(i)];
    }
    r.normalize();
    return r;
}

Number Number::truncated(int scale) const
{
    scale = std::clamp(scale, -100000, 100000); // far beyond any digit of a NUMBER
    if (isZero() || m_exponent >= -scale)
        return *this;
    const long long drop = static_cast<long long>(-scale) - m_exponent;
    const long long keep = static_cast<long long>(m_digits.size()) - drop;
    if (keep <= 0)
        return Number();
    Number r;
    r.m_negative = m_negative;
    r.m_digits = m_digits.substr(0, size_t(keep));
    r.m_exponent = -scale;
    r.normalize();
    return r;
}

Number Number::ceil() const
{
    const Number t = truncated(0);
    if (t == *this || m_negative)
        return t;
    return add(t, fromInt64(1));
}

Number Number::floor() const
{
    const Number t = truncated(0);
    if (t == *this || !m_negative)
        return t;
    return sub(t, fromInt64(1));
}

Number Number::roundedToSignificant(int digits) const
{
    if (isZero() || int(m_digits.size()) <= digits)
        return *this;
    return rounded(-(magnitude() - digits + 1));
}

Number Number::forColumn(int precision, int scale, Language language) const
{
    const bool hasScale = scale != kNoScale && !(precision < 0 && scale == -1);
    const Number r = hasScale ? rounded(scale) : *this;
    if (precision > 0 && !r.isZero()) {
        const long long limit = static_cast<long long>(precision) - (hasScale ? scale : 0);
        if (r.magnitude() >= limit)
            throwOra(1438, language);
    }
    return r;
}

NumberStorage numberStorage(const Number &n)
{
    NumberStorage s;
    if (const auto i = n.toInt64()) {
        s.kind = NumberStorage::Integer;
        s.integer = *i;
        return s;
    }
    const double d = n.toDouble();
    // A decimal of up to 15 significant digits always comes back from its nearest double
    // (DBL_DIG), so below 10^15 only longer ones are formatted back to be compared: that
    // formatting was most of the cost of storing a number. Above, the double's shortest text
    // may be its whole integer ("50819416289943900352" for 5.08194162899439E+19), which is not
    // the number.
    constexpr double kWholeDigitsShown = 1e15;
    const bool fewDigits = n.significantDigits() <= std::numeric_limits<double>::digits10 &&
                           std::isnormal(d) && std::fabs(d) < kWholeDigitsShown;
    if (n.significantDigits() <= 17 && std::isfinite(d) && (fewDigits || Number::fromDouble(d) == n)) {
        s.kind = NumberStorage::Real;
        s.real = d;
        return s;
    }
    s.kind = NumberStorage::Text;
    s.text = n.toPlainText();
    return s;
}

// ---------------------------------------------------------------------------------
// Number format models

namespace {

struct NumberFormat
{
    enum Sign
    {
        Default,
        LeadingS,
        TrailingS,
        TrailingMI,
        Brackets
    };
    bool fm = false;
    bool blankZero = false;
    bool currency = false;
    QString currencyText;
    Sign sign = Default;
    int intDigits = 0;
    int firstZero = -1;            // index of the first '0' among the integer digits
    std::vector<int> groups;       // integer digit counts to the left of each separator
    std::vector<QChar> groupChars; // the separator shown at each of them (',' or G's)
    bool point = false;
    QChar pointChar = u'.';
    int fracDigits = 0;
    int fracZeros = 0; // fraction digits that FM keeps even when zero
    int vDigits = 0;   // digits after V: the value is shown multiplied by 10 to their number
    bool v = false;
    bool eeee = false;
    int hexDigits = 0;
    bool hexZeros = false;
    bool hexLower = false;
    bool roman = false;
    bool romanLower = false;
    enum Tm
    {
        NoTm,
        Tm9,
        TmE
    } tm = NoTm;
};

NumberFormat parseNumberFormat(QStringView f, Language language, const NumberNls &nls)
{
    NumberFormat fmt;
    qsizetype i = 0;
    const qsizetype n = f.size();
    auto at = [&](qsizetype k) { return k < n ? f.at(k).toUpper() : QChar(); };
    auto bad = [&]() { throwOra(1481, language); };
    bool digitsSeen = false, pointSeen = false, leadingDone = false;
    while (i < n) {
        const QChar c = at(i);
        if (c == u'F' && at(i + 1) == u'M' && !digitsSeen && !fmt.fm) {
            fmt.fm = true;
            i += 2;
        } else if (c == u'T' && at(i + 1) == u'M' && !digitsSeen) {
            i += 2;
            fmt.tm = NumberFormat::Tm9;
            if (at(i) == u'9')
                ++i;
            else if (at(i) == u'E') {
                fmt.tm = NumberFormat::TmE;
                ++i;
            }
            if (i != n)
                bad();
            return fmt;
        } else if (c == u'R' && at(i + 1) == u'N' && !digitsSeen) {
            fmt.roman = true;
            fmt.romanLower = f.at(i) == u'r';
            i += 2;
            if (i != n)
                bad();
            return fmt;
        } else if (c == u'X' || (c == u'0' && fmt.hexDigits == 0 && !digitsSeen && at(i + 1) == u'X')) {
            if (c == u'0') {
                fmt.hexZeros = true;
                while (at(i) == u'0') {
                    ++fmt.hexDigits;
                    ++i;
                }
                continue;
            }
            fmt.hexLower = f.at(i) == u'x';
            while (at(i) == u'X') {
                ++fmt.hexDigits;
                ++i;
            }
            if (i != n)
                bad();
            return fmt;
        } else if (c == u'$' || c == u'L' || c == u'U' || c == u'C') {
            if (fmt.currency)
                bad();
            fmt.currency = true;
            fmt.currencyText = c == u'C'   ? nls.isoCurrency
                               : c == u'L' ? nls.currency
                               : c == u'U' ? nls.dualCurrency
                                           : QStringLiteral("$");
            ++i;
        } else if (c == u'B' && !digitsSeen) {
            fmt.blankZero = true;
            ++i;
        } else if (c == u'S') {
            if (fmt.sign != NumberFormat::Default)
                bad();
            fmt.sign = (!digitsSeen && !leadingDone) ? NumberFormat::LeadingS : NumberFormat::TrailingS;
            ++i;
            if (fmt.sign == NumberFormat::TrailingS && i != n)
                bad();
        } else if (c == u'M' && at(i + 1) == u'I') {
            if (fmt.sign != NumberFormat::Default || !digitsSeen)
                bad();
            fmt.sign = NumberFormat::TrailingMI;
            i += 2;
            if (i != n)
                bad();
        } else if (c == u'P' && at(i + 1) == u'R') {
            if (fmt.sign != NumberFormat::Default || !digitsSeen)
                bad();
            fmt.sign = NumberFormat::Brackets;
            i += 2;
            if (i != n)
                bad();
        } else if (c == u'E' && at(i + 1) == u'E' && at(i + 2) == u'E' && at(i + 3) == u'E') {
            if (!digitsSeen || fmt.eeee)
                bad();
            fmt.eeee = true;
            i += 4;
        } else if (c == u'V') {
            if (fmt.v || pointSeen || fmt.eeee)
                bad();
            fmt.v = true;
            // the digits after V show the fraction, down to its zeros
            if (fmt.firstZero < 0)
                fmt.firstZero = fmt.intDigits;
            ++i;
        } else if (c == u'9' || c == u'0') {
            if (fmt.eeee)
                bad();
            digitsSeen = true;
            leadingDone = true;
            if (fmt.v) {
                ++fmt.vDigits;
                ++fmt.intDigits;
            } else if (pointSeen) {
                ++fmt.fracDigits;
                if (c == u'0')
                    fmt.fracZeros = fmt.fracDigits;
            } else {
                if (c == u'0' && fmt.firstZero < 0)
                    fmt.firstZero = fmt.intDigits;
                ++fmt.intDigits;
            }
            ++i;
        } else if (c == u',' || c == u'G') {
            if (pointSeen || !digitsSeen)
                bad();
            fmt.groups.push_back(fmt.intDigits);
            fmt.groupChars.push_back(c == u'G' ? nls.group : u',');
            ++i;
        } else if (c == u'.' || c == u'D') {
            if (pointSeen || fmt.v)
                bad();
            pointSeen = true;
            fmt.point = true;
            fmt.pointChar = c == u'D' ? nls.decimal : u'.';
            digitsSeen = true;
            ++i;
        } else {
            bad();
        }
    }
    if (fmt.eeee && fmt.intDigits > 1)
        fmt.intDigits = 1;
    return fmt;
}

QString romanNumeral(qint64 v)
{
    static const struct
    {
        int value;
        const char *text;
    } table[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                 {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString s;
    for (const auto &t : table) {
        while (v >= t.value) {
            s += QLatin1String(t.text);
            v -= t.value;
        }
    }
    return s;
}

// The integer and fraction digits of |n| already rounded to `fracDigits`.
void splitDigits(const Number &n, int fracDigits, QString &intPart, QString &fracPart)
{
    intPart.clear();
    fracPart.clear();
    const std::string &d = n.digits();
    const int e = n.exponent();
    const int intCount = n.isZero() ? 0 : int(d.size()) + e;
    for (int k = 0; k < intCount; ++k) {
        const int idx = k;
        intPart += QChar(u'0' + (idx < int(d.size()) ? d[size_t(idx)] : 0));
    }
    for (int k = 0; k < fracDigits; ++k) {
        const int idx = intCount + k; // digit index in d (may be negative: leading zeros)
        const char v = (idx >= 0 && idx < int(d.size())) ? d[size_t(idx)] : 0;
        fracPart += QChar(u'0' + v);
    }
}

QString applySign(const NumberFormat &fmt, bool negative, QString body)
{
    // body already carries its leading blanks; the sign floats next to the first digit.
    qsizetype first = 0;
    while (first < body.size() && body.at(first) == u' ')
        ++first;
    QString lead = body.left(first);
    QString core = body.mid(first);
    if (fmt.currency)
        core.prepend(fmt.currencyText);
    switch (fmt.sign) {
    case NumberFormat::Default:
        core.prepend(negative ? QStringLiteral("-") : (fmt.fm ? QString() : QStringLiteral(" ")));
        break;
    case NumberFormat::LeadingS:
        core.prepend(negative ? u'-' : u'+');
        break;
    case NumberFormat::TrailingS:
        core.append(negative ? u'-' : u'+');
        break;
    case NumberFormat::TrailingMI:
        if (negative)
            core.append(u'-');
        else if (!fmt.fm)
            core.append(u' ');
        break;
    case NumberFormat::Brackets:
        if (negative) {
            core.prepend(u'<');
            core.append(u'>');
        } else if (!fmt.fm) {
            core.prepend(u' ');
            core.append(u' ');
        }
        break;
    }
    if (fmt.fm)
        return core;
    return lead + core;
}

int formatWidth(const NumberFormat &fmt)
{
    int w = fmt.intDigits + int(fmt.groups.size()) + (fmt.point ? 1 : 0) + fmt.fracDigits;
    if (fmt.eeee)
        w += 5;
    if (fmt.currency)
        w += int(fmt.currencyText.size());
    w += fmt.sign == NumberFormat::Brackets ? 2 : 1;
    return w;
}

} // namespace

QString numberToChar(const Number &value, QStringView format, Language language, const NumberNls &nls)
{
    const NumberFormat fmt = parseNumberFormat(format, language, nls);
    if (fmt.tm == NumberFormat::Tm9)
        return value.toText();
    if (fmt.tm == NumberFormat::TmE) {
        QString s = numberToChar(value, u"9.999999999999999999999999999999999999999EEEE", language, nls);
        s = s.trimmed();
        const qsizetype e = s.indexOf(u'E');
        QString mant = s.left(e);
        while (mant.endsWith(u'0'))
            mant.chop(1);
        if (mant.endsWith(u'.'))
            mant.chop(1);
        return mant + s.mid(e);
    }
    if (fmt.roman) {
        const Number r = value.rounded(0);
        const auto v = r.toInt64();
        if (!v || *v < 1 || *v > 3999)
            return QString(15, u'#');
        QString s = romanNumeral(*v);
        if (fmt.romanLower)
            s = s.toLower();
        return fmt.fm ? s : s.rightJustified(15, u' ');
    }
    if (fmt.hexDigits > 0) {
        const Number r = value.rounded(0);
        if (r.isNegative())
            return QString(fmt.hexDigits + 1, u'#');
        // Base conversion by repeated division keeps values beyond 64 bits exact.
        QString hex;
        Number rest = r;
        const Number sixteen = Number::fromInt64(16);
        while (!rest.isZero()) {
            const Number m = Number::mod(rest, sixteen);
            hex.prepend(QStringLiteral("0123456789ABCDEF").at(int(m.toInt64().value_or(0))));
            rest = Number::div(Number::sub(rest, m), sixteen);
        }
        if (hex.isEmpty())
            hex = QStringLiteral("0");
        if (fmt.hexLower)
            hex = hex.toLower();
        if (hex.size() > fmt.hexDigits)
            return QString(fmt.hexDigits + 1, u'#');
        if (fmt.hexZeros)
            hex = hex.rightJustified(fmt.hexDigits, u'0');
        return fmt.fm ? hex : hex.rightJustified(fmt.hexDigits + 1, u' ');
    }
    const bool negative = value.isNegative();
    if (fmt.eeee) {
        int exp = value.isZero() ? 0 : value.magnitude();
        Number m = value.abs().roundedToSignificant(1 + fmt.fracDigits);
        if (!m.isZero() && m.magnitude() != exp)
            exp = m.magnitude(); // rounding carried into a new digit
        // Shift to one integer digit.
        const Number mant = m.isZero() ? m : Number::fromParts(false, m.digits(), m.exponent() - exp);
        QString ip, fp;
        splitDigits(mant, fmt.fracDigits, ip, fp);
        if (ip.isEmpty())
            ip = QStringLiteral("0");
        QString body = ip;
        if (fmt.point)
            body += fmt.pointChar + fp;
        const QString e = QString::number(std::abs(exp)).rightJustified(2, u'0');
        body += QStringLiteral("E") + (exp < 0 ? u'-' : u'+') + e;
        return applySign(fmt, negative, body);
    }
    Number shown = value.abs();
    for (int k = 0; k < fmt.vDigits; ++k)
        shown = Number::mul(shown, Number::fromInt64(10), language);
    const Number r = shown.rounded(fmt.fracDigits);
    if (fmt.blankZero && r.isZero())
        return fmt.fm ? QString() : QString(formatWidth(fmt), u' ');
    QString ip, fp;
    splitDigits(r, fmt.fracDigits, ip, fp);
    if (ip.size() > fmt.intDigits)
        return QString(formatWidth(fmt), u'#');
    // Integer positions from the left; blank where neither a digit nor a forced zero is.
    QString intText;
    const int pad = fmt.intDigits - int(ip.size());
    bool anyDigit = false;
    size_t g = 0;
    for (int pos = 0; pos < fmt.intDigits; ++pos) {
        while (g < fmt.groups.size() && fmt.groups[g] == pos) {
            intText += anyDigit ? fmt.groupChars[g] : u' ';
            ++g;
        }
        QChar ch = u' ';
        if (pos >= pad) {
            ch = ip.at(pos - pad);
            anyDigit = true;
        } else if (fmt.firstZero >= 0 && pos >= fmt.firstZero) {
            ch = u'0';
            anyDigit = true;
        }
        intText += ch;
    }
    while (g < fmt.groups.size()) {
        intText += anyDigit ? fmt.groupChars[g] : u' ';
        ++g;
    }
    // A zero integer part shows one 0 when there is no fraction to show.
    if (!anyDigit && fmt.intDigits > 0 && (!fmt.point || fmt.fracDigits == 0))
        intText[intText.size() - 1] = u'0';
    QString body = intText;
    if (fmt.point) {
        QString frac = fp;
        if (fmt.fm) {
            while (frac.size() > fmt.fracZeros && frac.endsWith(u'0'))
                frac.chop(1);
        }
        body += fmt.pointChar + frac;
    }
    return applySign(fmt, negative && !r.isZero(), body);
}

Number numberFromChar(QStringView text, QStringView format, Language language, const NumberNls &nls)
{
    const NumberFormat fmt = parseNumberFormat(format, language, nls);
    auto invalid = [&]() -> Number { throwOra(1722, language); };
    QString s = text.toString().trimmed();
    if (fmt.tm != NumberFormat::NoTm) {
        const auto n = Number::parse(QStringView(s), language);
        return n ? *n : invalid();
    }
    if (fmt.roman)
        invalid();
    if (fmt.hexDigits > 0) {
        if (s.isEmpty() || s.size() > fmt.hexDigits)
            invalid();
        Number v;
        const Number sixteen = Number::fromInt64(16);
        for (QChar c : s) {
            const int d = c.isDigit()                                    ? c.digitValue()
                          : (c.toUpper() >= u'A' && c.toUpper() <= u'F') ? c.toUpper().unicode() - 'A' + 10
                                                                         : -1;
            if (d < 0)
                invalid();
            v = Number::add(Number::mul(v, sixteen, language), Number::fromInt64(d), language);
        }
        return v;
    }
    bool negative = false;
    switch (fmt.sign) {
    case NumberFormat::Brackets:
        if (s.startsWith(u'<') && s.endsWith(u'>')) {
            negative = true;
            s = s.mid(1, s.size() - 2);
        }
        break;
    case NumberFormat::TrailingMI:
        if (s.endsWith(u'-')) {
            negative = true;
            s.chop(1);
        } else if (s.endsWith(u'+')) {
            s.chop(1);
        }
        break;
    case NumberFormat::TrailingS:
        if (!s.endsWith(u'-') && !s.endsWith(u'+'))
            invalid();
        negative = s.endsWith(u'-');
        s.chop(1);
        break;
    case NumberFormat::LeadingS:
        if (!s.startsWith(u'-') && !s.startsWith(u'+'))
            invalid();
        negative = s.startsWith(u'-');
        s.remove(0, 1);
        break;
    case NumberFormat::Default:
        if (s.startsWith(u'-')) {
            negative = true;
            s.remove(0, 1);
        }
        break;
    }
    if (fmt.currency && s.startsWith(fmt.currencyText))
        s.remove(0, fmt.currencyText.size());
    if (fmt.sign == NumberFormat::Default && !negative && s.startsWith(u'-')) {
        negative = true;
        s.remove(0, 1);
    }
    // Digits and separators must sit where the format has room for them.
    int intCount = 0, fracCount = 0;
    bool point = false;
    QString plain;
    qsizetype i = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            (point ? fracCount : intCount)++;
            plain += c;
        } else if (!point &&
                   std::find(fmt.groupChars.begin(), fmt.groupChars.end(), c) != fmt.groupChars.end()) {
            continue;
        } else if (c == fmt.pointChar && fmt.point && !point) {
            point = true;
            plain += u'.';
        } else if (fmt.eeee && (c == u'E' || c == u'e')) {
            plain += s.mid(i);
            break;
        } else {
            invalid();
        }
    }
    if (plain.isEmpty() || intCount > (fmt.eeee ? 1 << 20 : fmt.intDigits) || fracCount > fmt.fracDigits)
        invalid();
    const auto n = Number::parse(QStringView(plain), language);
    if (!n)
        invalid();
    return negative ? n->negated() : *n;
}

} // namespace engine
