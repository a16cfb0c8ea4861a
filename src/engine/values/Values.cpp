#include "engine/Values.h"

#include "engine/values/DateTime.h"
#include "engine/values/Number.h"

#include <QTimeZone>

namespace engine {

namespace {

Number toNumber(const Decimal &d)
{
    return Number::fromParts(d.negative, d.digits, d.exponent);
}

Decimal toDecimal(const Number &n)
{
    return Decimal{n.isNegative(), n.digits(), n.exponent()};
}

} // namespace

std::optional<Decimal> parseDecimal(QStringView text)
{
    try {
        if (const auto n = Number::parse(text))
            return toDecimal(*n);
    } catch (const OraException &) {
        // Beyond NUMBER's range: not a value a NUMBER column can hold.
    }
    return std::nullopt;
}

Decimal decimalFromDouble(double value)
{
    return toDecimal(Number::fromDouble(value));
}

Decimal decimalFromInt64(qint64 value)
{
    return toDecimal(Number::fromInt64(value));
}

QString decimalText(const Decimal &value)
{
    return toNumber(value).toText();
}

int compareDecimals(const Decimal &a, const Decimal &b)
{
    return Number::compare(toNumber(a), toNumber(b));
}

QString formatDateTime(const QDateTime &value, QStringView format, QStringView nlsDateLanguage,
                       Language language, int subMillisecond)
{
    DateTime at = DateTime::fromQDateTime(value);
    if (subMillisecond > 0 && subMillisecond < 1000000)
        at.nanosecond += subMillisecond;
    return dateToChar(at, format, dateLanguageFromNls(nlsDateLanguage), language);
}

std::optional<QDateTime> parseDateTime(QStringView text, QStringView format, QStringView nlsDateLanguage)
{
    try {
        const DateTime d =
            dateFromChar(text, format, dateLanguageFromNls(nlsDateLanguage), Language::English);
        const QDate date(d.year, d.month, d.day);
        if (!date.isValid())
            return std::nullopt;
        return QDateTime(date, QTime(d.hour, d.minute, d.second, d.nanosecond / 1000000), QTimeZone::utc());
    } catch (const OraException &) {
        return std::nullopt;
    }
}

} // namespace engine
