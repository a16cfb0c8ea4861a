#pragma once

// What the layers above the engine need of its values, without its internal number and date
// classes: exact decimals in Oracle's NUMBER rules and the datetime format models of TO_CHAR.

#include "engine/OraError.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <string>

namespace engine {

// An exact decimal: digits (values 0..9, most significant first, no leading or trailing
// zeros) times ten to the power of exponent. Zero has no digits and is never negative.
struct Decimal
{
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Oracle's numeric literal syntax with surrounding blanks: [+-]digits[.digits][E[+-]digits],
// rounded to NUMBER's 40 significant digits. Nothing when the text is not a number or lies
// outside NUMBER's range.
std::optional<Decimal> parseDecimal(QStringView text);
// The shortest decimal that reads back as the same double; infinities and NaN raise ORA-01426.
Decimal decimalFromDouble(double value);
Decimal decimalFromInt64(qint64 value);
// Oracle's display text: ".5", "-.5", "123", up to 40 digits plain, else "1.2E+45".
QString decimalText(const Decimal &value);
// -1, 0 or 1.
int compareDecimals(const Decimal &a, const Decimal &b);

// A DATE or TIMESTAMP value (wall-clock, as the engine returns it) through a TO_CHAR format
// model, month and day names in the NLS_DATE_LANGUAGE given ("JAPANESE", else English).
// A bad format raises OraException in the given language. subMillisecond adds the
// nanoseconds below the value's millisecond (0 to 999,999), which a QDateTime does not hold.
QString formatDateTime(const QDateTime &value, QStringView format, QStringView nlsDateLanguage,
                       Language language, int subMillisecond = 0);
// TO_DATE's reading of a text through a format model (a fraction through FF), names in the
// NLS_DATE_LANGUAGE given: the wall-clock value, its zone UTC as the engine's values have it;
// nothing when the text does not fit the format or names a date that does not exist.
std::optional<QDateTime> parseDateTime(QStringView text, QStringView format, QStringView nlsDateLanguage);

} // namespace engine
