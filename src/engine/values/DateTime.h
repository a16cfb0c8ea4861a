#pragma once

// Oracle DATE and TIMESTAMP values, their storage text (see Types.h) and Oracle's
// datetime format models for TO_CHAR and TO_DATE in English and Japanese.

#include "engine/OraError.h"
#include "engine/values/Number.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The language of month and day names (NLS_DATE_LANGUAGE).
enum class DateLanguage
{
    English,
    Japanese,
    German,
    French
};

// "JAPANESE" → Japanese, "GERMAN" → German, "FRENCH" → French; also accepts the third argument
// of TO_CHAR/TO_DATE, "NLS_DATE_LANGUAGE = JAPANESE". Anything else is English.
DateLanguage dateLanguageFromNls(QStringView nls);

bool isLeapYear(int year);
int daysInMonth(int year, int month);
// The error TO_DATE gives for these fields (0 when they make a date), so that a DATE or
// TIMESTAMP literal answers as it does: the year (ORA-01841), the month (01843), the day within
// 1..31 (01847) and then within its month (01839), the hour, minute and second (01850..01852).
int dateFieldsError(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

struct DateTime
{
    int year = 1; // negative for BC years; the calendar is the proleptic Gregorian one
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int nanosecond = 0;

    // "YYYY-MM-DD HH:MM:SS" with an optional ".F..." fraction; also a date alone.
    static std::optional<DateTime> fromStorage(std::string_view text);
    std::string toDateStorage() const; // "YYYY-MM-DD HH:MM:SS"
    // The same written into out, which holds kDateStorageBytes; its length.
    static constexpr std::size_t kDateStorageBytes = 80;
    std::size_t writeDateStorage(char *out) const;
    std::string toTimestampStorage() const; // "YYYY-MM-DD HH:MM:SS.FFFFFFFFF"

    static DateTime fromQDateTime(const QDateTime &value);
    QDateTime toQDateTime() const;
    static DateTime now(); // local time with the fraction

    // Julian day number (2000-01-01 is 2451545) and seconds since its day 0.
    qint64 julianDay() const;
    static DateTime fromJulianDay(qint64 jd);
    qint64 totalSeconds() const { return julianDay() * 86400 + hour * 3600 + minute * 60 + second; }
    static DateTime fromTotalSeconds(qint64 seconds);
    int dayOfWeek() const; // 1 = Sunday .. 7 = Saturday
    int dayOfYear() const;

    bool operator==(const DateTime &o) const = default;
};

// TO_CHAR(date, format). Errors: ORA-01821 for an unknown element. `weekStart` is the
// territory's first day of the week (1 = Sunday .. 7 = Saturday): element D counts from it.
// `fraction` is the fractional digits of the value's type, which FF without a count shows;
// kDateFraction for a DATE, which has none: FF in its format is ORA-01821.
inline constexpr int kDateFraction = -2;
QString dateToChar(const DateTime &value, QStringView format, DateLanguage names, Language language,
                   int weekStart = 1, int fraction = 6);
// The same text appended to out: a caller formatting many values keeps one buffer.
void appendDateToChar(QString &out, const DateTime &value, QStringView format, DateLanguage names,
                      Language language, int weekStart = 1, int fraction = 6);
// The digits FF shows for a TIMESTAMP whose type has `scale` fractional digits: those of
// TIMESTAMP(0..9), none for TIMESTAMP(0); the default 6 when the type gives none (-1).
int fractionShown(int scale);

// An NLS_DATE_FORMAT (fraction false) or NLS_TIMESTAMP_FORMAT as ALTER SESSION checks it:
// ORA-01821 for an element the model does not know, or a fraction where a DATE has none.
void checkSessionDateFormat(QStringView format, bool fraction, Language language);

// TO_DATE(text, format) and TO_TIMESTAMP, with Oracle's leniency: any punctuation matches
// any punctuation or none, names in any case, fields missing at the end of the text take
// 0 when they are time fields, fields absent from the format take the current year and
// month, day 1, time 00:00:00. `now` replaces the clock (tests). Without `fraction` (TO_DATE)
// FF in the format is ORA-01821: a DATE has no fraction to read into.
DateTime dateFromChar(QStringView text, QStringView format, DateLanguage names, Language language,
                      const DateTime *now = nullptr, bool fraction = true);

DateTime addMonths(const DateTime &value, int months);
Number monthsBetween(const DateTime &a, const DateTime &b);
DateTime lastDay(const DateTime &value);
DateTime addDays(const DateTime &value, const Number &days, Language language);
// A TIMESTAMP(digits)'s value: the fraction rounded half up, a carry going into the seconds.
DateTime roundFraction(const DateTime &value, int digits);
// TRUNC(date, fmt) and ROUND(date, fmt); fmt empty means 'DD'. ORA-01898/01821 on a bad unit.
// The units D, DY and DAY start the week on `weekStart` (as for dateToChar).
DateTime truncDate(const DateTime &value, QStringView unit, Language language, int weekStart = 1);
DateTime roundDate(const DateTime &value, QStringView unit, Language language, int weekStart = 1);

} // namespace engine
