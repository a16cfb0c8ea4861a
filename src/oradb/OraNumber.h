#pragma once

// An exact decimal number as the database holds it (NUMBER: up to 38 significant digits and
// more), for every layer above the data-access layer that reads, compares or shows a number
// where a double would round: 12345678901234567890.1 and 12345678901234567890.2 differ here.

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <compare>
#include <optional>
#include <string>

class OraNumber
{
public:
    OraNumber() = default; // zero
    explicit OraNumber(qint64 value);

    // Oracle's numeric literal syntax with surrounding blanks: [+-]digits[.digits][E[+-]digits].
    // Nothing when the text is not a number or lies outside NUMBER's range.
    static std::optional<OraNumber> parse(QStringView text);

    // The database's display text: ".5", "-.5", "123", "1.2E+45".
    QString toString() const;
    bool isZero() const { return m_digits.empty(); }
    bool isNegative() const { return m_negative; }

    // Exact for the integers of up to 40 digits that sequences and counters hold; a result
    // beyond NUMBER's range raises the engine's ORA-01426.
    OraNumber operator+(const OraNumber &other) const;
    OraNumber operator-(const OraNumber &other) const;
    // Oracle's MOD: the sign of this number; a zero divisor gives this number.
    OraNumber remainder(const OraNumber &divisor) const;
    OraNumber negated() const;
    OraNumber abs() const { return m_negative ? negated() : *this; }
    bool isInteger() const { return m_exponent >= 0; }
    // Digits before the decimal point (0 for a value below 1).
    int integerDigits() const { return m_digits.empty() ? 0 : std::max(0, int(m_digits.size()) + m_exponent); }
    // The digits most significant first and the power of ten of the last one.
    const std::string &digits() const { return m_digits; }
    int exponent() const { return m_exponent; }

    // Numeric order: 1.0 and 1 are equal.
    static int compare(const OraNumber &a, const OraNumber &b);
    friend bool operator==(const OraNumber &a, const OraNumber &b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const OraNumber &a, const OraNumber &b)
    {
        return compare(a, b) <=> 0;
    }

private:
    OraNumber(bool negative, std::string digits, int exponent);

    // Digits 0..9 most significant first, without leading or trailing zeros, times ten to
    // the power of m_exponent.
    bool m_negative = false;
    std::string m_digits;
    int m_exponent = 0;
};
