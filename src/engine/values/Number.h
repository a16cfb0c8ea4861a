#pragma once

// Exact decimal numbers with Oracle's NUMBER rules: 39 or 40 significant digits (as the
// base-100 digits fall), rounding half away from zero, magnitudes from 1E-130 to below 1E+126.

#include "engine/OraError.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Number
{
public:
    static constexpr int kMaxDigits = 40;

    Number() = default; // zero
    static Number fromInt64(qint64 value);
    // The shortest decimal text that reads back as the same double.
    static Number fromDouble(double value); // infinities and NaN raise ORA-01426
    // Oracle's numeric literal syntax with surrounding blanks: [+-]digits[.digits][E[+-]digits].
    // Nothing when the text is not a number.
    // Magnitudes beyond the range raise ORA-01426.
    static std::optional<Number> parse(std::string_view text, Language language = Language::English);
    static std::optional<Number> parse(QStringView text, Language language = Language::English);

    bool isZero() const { return m_digits.empty(); }
    bool isNegative() const { return m_negative; }
    bool isInteger() const { return m_exponent >= 0; }
    int sign() const { return isZero() ? 0 : (m_negative ? -1 : 1); }
    // Power of ten of the most significant digit (123.4 → 2); 0 for zero.
    int magnitude() const { return isZero() ? 0 : m_exponent + int(m_digits.size()) - 1; }
    int significantDigits() const { return int(m_digits.size()); }
    // Digits to the right of the decimal point (0 for integers).
    int scale() const { return m_exponent < 0 ? -m_exponent : 0; }

    std::optional<qint64> toInt64() const;
    double toDouble() const;

    // Oracle's display text: ".5", "-.5", "123", up to 40 digits plain, else "1.2E+45".
    QString toText() const;
    std::string toTextUtf8() const;
    // Plain decimal text for storage: "0.5", "-0.000123", "1234567890123456789012345".
    std::string toPlainText() const;

    // Arithmetic; the results are rounded to 40 significant digits. Errors throw
    // OraException (ORA-01426 overflow, ORA-01476 division by zero) in the given language.
    static Number add(const Number &a, const Number &b, Language language = Language::English);
    static Number sub(const Number &a, const Number &b, Language language = Language::English);
    static Number mul(const Number &a, const Number &b, Language language = Language::English);
    static Number div(const Number &a, const Number &b, Language language = Language::English);
    // Oracle's MOD: the sign of a, b = 0 gives a; exact.
    static Number mod(const Number &a, const Number &b);
    static Number power(const Number &a, const Number &b, Language language = Language::English);
    static Number sqrt(const Number &a, Language language = Language::English);
    static int compare(const Number &a, const Number &b);

    Number negated() const;
    Number abs() const;
    // To `scale` digits after the decimal point (negative: to the left of it).
    Number rounded(int scale) const;
    Number truncated(int scale) const;
    Number ceil() const;
    Number floor() const;
    Number roundedToSignificant(int digits) const;

    // NUMBER(precision, scale) of a column: rounds to the scale and raises ORA-01438 when
    // the value needs more than precision - scale integer digits. precision < 0: no
    // precision; scale kNoScale, or -1 together with no precision: no scale.
    static constexpr int kNoScale = -100000;
    Number forColumn(int precision, int scale, Language language) const;

    bool operator==(const Number &o) const
    {
        return m_negative == o.m_negative && m_exponent == o.m_exponent && m_digits == o.m_digits;
    }
    bool operator!=(const Number &o) const { return !(*this == o); }

    // Digits (values 0..9, most significant first, no leading or trailing zeros) and the
    // power of ten of the last one.
    const std::string &digits() const { return m_digits; }
    int exponent() const { return m_exponent; }
    static Number fromParts(bool negative, std::string digits, int exponent);

private:
    void normalize(Language language = Language::English);

    bool m_negative = false;
    std::string m_digits;
    int m_exponent = 0;
};

// How a NUMBER is stored (see Types.h).
struct NumberStorage
{
    enum Kind
    {
        Integer,
        Real,
        Text
    } kind = Integer;
    qint64 integer = 0;
    double real = 0;
    std::string text;
};
NumberStorage numberStorage(const Number &n);

// What the elements D, G, L, C and U of a number format model stand for (the session's
// NLS_NUMERIC_CHARACTERS, NLS_CURRENCY, NLS_ISO_CURRENCY and NLS_DUAL_CURRENCY).
struct NumberNls
{
    QChar decimal = u'.';
    QChar group = u',';
    QString currency = QStringLiteral("$");
    QString isoCurrency = QStringLiteral("USD");
    QString dualCurrency = QStringLiteral("$");
};

// Oracle's TO_CHAR(number, format) and TO_NUMBER(text, format). Format errors raise
// ORA-01481, text that does not fit the format ORA-01722.
QString numberToChar(const Number &n, QStringView format, Language language,
                     const NumberNls &nls = NumberNls());
Number numberFromChar(QStringView text, QStringView format, Language language,
                      const NumberNls &nls = NumberNls());

} // namespace engine
