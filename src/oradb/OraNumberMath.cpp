// Exact arithmetic on OraNumber: the digits of the database's own text are worked as
// whole numbers at a common exponent, so that nothing is rounded.

#include "oradb/OraNumberMath.h"

#include <algorithm>
#include <vector>

namespace {

// Whole numbers as decimal digit strings, most significant first, no sign.
std::string stripLeadingZeros(std::string s)
{
    // A string of zeros alone becomes empty, the one form zero has in these helpers: "007" gives
    // "7", "000" gives "".
    const auto first = s.find_first_not_of('0');
    return first == std::string::npos ? std::string() : s.substr(first);
}

int compareMagnitude(const std::string &a, const std::string &b)
{
    // Length decides first, which holds only without leading zeros; by text alone "9" would come
    // after "10".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::string addMagnitude(const std::string &a, const std::string &b)
{
    std::string out;
    out.reserve(std::max(a.size(), b.size()) + 1);
    int carry = 0;
    auto i = a.rbegin();
    auto j = b.rbegin();
    // A carry left after both numbers end still needs its digit: 95 + 7 writes 2, 0, 1, reversed
    // to "102".
    while (i != a.rend() || j != b.rend() || carry) {
        int sum = carry;
        if (i != a.rend())
            sum += *i++ - '0';
        if (j != b.rend())
            sum += *j++ - '0';
        out.push_back(char('0' + sum % 10));
        carry = sum / 10;
    }
    std::reverse(out.begin(), out.end());
    return stripLeadingZeros(out);
}

// a - b for a >= b.
std::string subtractMagnitude(const std::string &a, const std::string &b)
{
    std::string out;
    out.reserve(a.size());
    int borrow = 0;
    auto j = b.rbegin();
    for (auto i = a.rbegin(); i != a.rend(); ++i) {
        // For 102 - 7 the digits come out as 5 (borrow), 9 (borrow), 0, which reversed and
        // stripped is "95". With a < b the last borrow would be lost.
        int d = (*i - '0') - borrow - (j != b.rend() ? *j++ - '0' : 0);
        borrow = d < 0 ? 1 : 0;
        out.push_back(char('0' + d + borrow * 10));
    }
    std::reverse(out.begin(), out.end());
    return stripLeadingZeros(out);
}

std::string multiplyMagnitude(const std::string &a, const std::string &b)
{
    if (a.empty() || b.empty())
        return std::string();
    // Products are summed by position first and carried afterwards: 12 * 34 collects 0, 3, 10, 8,
    // which the carry turns into 0408, so "408". A product never has more digits than both factors
    // together.
    std::vector<int> acc(a.size() + b.size(), 0);
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            acc[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    for (size_t k = acc.size(); k-- > 1;) {
        acc[k - 1] += acc[k] / 10;
        acc[k] %= 10;
    }
    std::string out;
    out.reserve(acc.size());
    for (int d : acc)
        out.push_back(char('0' + d));
    return stripLeadingZeros(out);
}

// The whole quotient of a / b (b not empty).
std::string divideMagnitude(const std::string &a, const std::string &b)
{
    std::string quotient;
    std::string rest;
    for (char c : a) {
        // Long division, one digit of a at a time: 100 / 7 gives 0, 1, 4, so "14". The rest is
        // below b before each step, so the digit stays within 9; it is stripped because
        // compareMagnitude relies on lengths.
        rest = stripLeadingZeros(rest + c);
        int digit = 0;
        while (compareMagnitude(rest, b) >= 0) {
            rest = subtractMagnitude(rest, b);
            ++digit;
        }
        quotient.push_back(char('0' + digit));
    }
    return stripLeadingZeros(quotient);
}

// A number as sign, digits (no leading or trailing zeros) and the power of ten they
// are multiplied by; zero has no digits.
struct Parts
{
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Takes the number apart through its display text: "-1.25" becomes negative, "125", -2, and
// "1.2E+45" becomes "12", 44.
Parts partsOf(const OraNumber &n)
{
    Parts p;
    const QString text = n.toString();
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'-') {
        p.negative = true;
        ++i;
    }
    int fraction = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            point = true;
        } else if (c.isDigit()) {
            p.digits.push_back(char(c.unicode()));
            if (point)
                ++fraction;
        } else if (c == u'E' || c == u'e') {
            p.exponent = text.mid(i + 1).toInt();
            break;
        }
    }
    p.exponent -= fraction;
    p.digits = stripLeadingZeros(p.digits);
    // Trailing zeros move into the exponent ("1200" becomes "12", 2), so a negative exponent means
    // a real fraction, which isWholeNumber relies on.
    while (!p.digits.empty() && p.digits.back() == '0') {
        p.digits.pop_back();
        ++p.exponent;
    }
    // Zero loses any sign and exponent left from its text.
    if (p.digits.empty())
        p = Parts();
    return p;
}

OraNumber numberOf(bool negative, std::string digits, int exponent)
{
    digits = stripLeadingZeros(std::move(digits));
    if (digits.empty())
        return OraNumber();
    QString text = negative ? QStringLiteral("-") : QString();
    text += QString::fromStdString(digits) + QStringLiteral("E") + QString::number(exponent);
    return OraNumber::parse(text).value_or(OraNumber());
}

// The digits of p scaled to the exponent e (e not above p's exponent).
std::string scaledTo(const Parts &p, int e)
{
    // An e above p's exponent would make the count negative and, as size_t, enormous. "12" with
    // exponent 2 scaled to -1 is "12000".
    return p.digits + std::string(size_t(p.exponent - e), '0');
}

} // namespace

OraNumber operator+(const OraNumber &a, const OraNumber &b)
{
    const Parts x = partsOf(a);
    const Parts y = partsOf(b);
    // Zero is handled before scaling: padded with zeros it would have leading zeros and upset
    // compareMagnitude.
    if (x.digits.empty())
        return b;
    if (y.digits.empty())
        return a;
    // The smaller exponent makes both operands whole: 1.5 + 20 becomes 15 + 200 at exponent -1, so
    // 21.5.
    const int e = std::min(x.exponent, y.exponent);
    const std::string u = scaledTo(x, e);
    const std::string v = scaledTo(y, e);
    if (x.negative == y.negative)
        return numberOf(x.negative, addMagnitude(u, v), e);
    const int order = compareMagnitude(u, v);
    if (order == 0)
        return OraNumber();
    // With opposite signs the larger magnitude gives the sign and is the minuend, as
    // subtractMagnitude requires: 3 + (-5) is -(5 - 3).
    return order > 0 ? numberOf(x.negative, subtractMagnitude(u, v), e)
                     : numberOf(y.negative, subtractMagnitude(v, u), e);
}

OraNumber operator-(const OraNumber &a)
{
    const Parts x = partsOf(a);
    return numberOf(!x.negative, x.digits, x.exponent);
}

OraNumber operator-(const OraNumber &a, const OraNumber &b)
{
    return a + (-b);
}

OraNumber operator*(const OraNumber &a, const OraNumber &b)
{
    const Parts x = partsOf(a);
    const Parts y = partsOf(b);
    if (x.digits.empty() || y.digits.empty())
        return OraNumber();
    return numberOf(x.negative != y.negative, multiplyMagnitude(x.digits, y.digits), x.exponent + y.exponent);
}

std::optional<OraNumber> decimalQuotient(const OraNumber &a, const OraNumber &b)
{
    const Parts x = partsOf(a);
    const Parts y = partsOf(b);
    if (y.digits.empty())
        return std::nullopt;
    if (x.digits.empty())
        return OraNumber();
    // Scaling both to one exponent leaves the quotient unchanged, so the result's exponent is 0:
    // 7.5 / 2 becomes 75 / 20, which gives 3.
    const int e = std::min(x.exponent, y.exponent);
    return numberOf(x.negative != y.negative, divideMagnitude(scaledTo(x, e), scaledTo(y, e)), 0);
}

bool isWholeNumber(const OraNumber &n)
{
    return partsOf(n).exponent >= 0;
}

int integerDigits(const OraNumber &n)
{
    const Parts p = partsOf(n);
    // 12.5 is "125" with exponent -1, so 2 digits; .05 would give -1 and is raised to 0.
    return std::max(0, int(p.digits.size()) + p.exponent);
}
