/*
 * Joins OraNumber to the engine's decimal routines: parsing, text and comparison pass through
 * engine::Decimal, and the class itself keeps just the sign, digits and exponent.
 */
#include "oradb/OraNumber.h"

#include "engine/Values.h"

namespace {

// The digits are copied into the temporary, so the engine works on a value apart from the const
// OraNumber.
engine::Decimal decimalOf(bool negative, const std::string &digits, int exponent)
{
    return engine::Decimal{negative, digits, exponent};
}

} // namespace

OraNumber::OraNumber(qint64 value)
{
    engine::Decimal d = engine::decimalFromInt64(value);
    m_negative = d.negative;
    m_digits = std::move(d.digits);
    m_exponent = d.exponent;
}

OraNumber::OraNumber(bool negative, std::string digits, int exponent)
    : m_negative(negative), m_digits(std::move(digits)), m_exponent(exponent)
{
}

std::optional<OraNumber> OraNumber::parse(QStringView text)
{
    std::optional<engine::Decimal> d = engine::parseDecimal(text);
    if (!d)
        return std::nullopt;
    // The private constructor checks nothing: the parser's sign, digits and exponent are stored as
    // they come.
    return OraNumber(d->negative, std::move(d->digits), d->exponent);
}

QString OraNumber::toString() const
{
    return engine::decimalText(decimalOf(m_negative, m_digits, m_exponent));
}

int OraNumber::compare(const OraNumber &a, const OraNumber &b)
{
    return engine::compareDecimals(decimalOf(a.m_negative, a.m_digits, a.m_exponent),
                                   decimalOf(b.m_negative, b.m_digits, b.m_exponent));
}
