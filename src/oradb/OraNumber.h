#pragma once

// An exact decimal number as the database holds it (NUMBER: up to 38 significant digits and
// more), for every layer above the data-access layer that reads, compares or shows a number
// where a double would round: 12345678901234567890.1 and 12345678901234567890.2 differ here.

#include <QString>
#include <QStringView>
#include <QtGlobal>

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
