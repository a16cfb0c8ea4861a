#pragma once

// Time zones, TIMESTAMP WITH TIME ZONE values and the two interval types: their storage
// (see Types.h), Oracle's literal and text forms, and the arithmetic the SQL functions and
// the translator share.

#include "engine/values/DateTime.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

namespace engine::tz {

// A time zone as Oracle names it: a fixed offset ("+09:00") or a region of the table the
// engine ships ("Asia/Tokyo"), whose offset may change with daylight saving time.
struct Zone
{
    QString name;    // "+09:00" or the region's name as the table spells it
    int minutes = 0; // the standard offset east of UTC
    int rule = 0;    // daylight saving rule of a region (0: none)
    bool region = false;
};

// "+09:00", "-5:30", "9:00", a region name (any case), "UTC"/"GMT"; ORA-01857 for a bad
// offset form, ORA-01874/01875 for an offset out of range, ORA-01882 for an unknown region.
Zone parseZone(QStringView text, Language language);
std::optional<Zone> findZone(QStringView text);            // no errors: nullopt when not a zone
int offsetAtUtc(const Zone &zone, qint64 utcSeconds);      // minutes east of UTC
int offsetAtLocal(const Zone &zone, qint64 localSeconds);  // for a wall-clock time in the zone
QString offsetText(int minutes);                           // "+09:00", "-05:30"
QString abbreviation(const Zone &zone, qint64 utcSeconds); // TZD: "JST", "PDT"; "" for offsets
// The zone this machine's clock runs in, as an offset (the default session time zone).
QString systemZoneText();

// TIMESTAMP WITH TIME ZONE: the instant in UTC and the zone it was given in.
struct ZonedTime
{
    DateTime utc;
    QString zone; // as in Zone::name
};
std::optional<ZonedTime> zonedFromStorage(std::string_view text);
std::string zonedToStorage(const ZonedTime &value); // "YYYY-MM-DD HH:MM:SS.FFFFFFFFF <zone>"
ZonedTime zonedFromLocal(const DateTime &local, const Zone &zone);
DateTime localOf(const ZonedTime &value); // the wall-clock time in its zone
int offsetOf(const ZonedTime &value);     // minutes

DateTime shiftSeconds(const DateTime &value, qint64 seconds, qint64 nanoseconds);

// Intervals: INTERVAL YEAR TO MONTH as a count of months, INTERVAL DAY TO SECOND as
// nanoseconds.
constexpr qint64 kNanosPerSecond = 1000000000LL;
constexpr qint64 kNanosPerDay = 86400LL * kNanosPerSecond;

// Oracle's text of a value: "+01-02", "+03 04:05:06.700000" for the given leading and
// fractional precisions.
QString yearMonthText(qint64 months, int precision);
QString daySecondText(qint64 nanos, int precision, int fraction);

// A value held in an interval type of the given leading and fractional precisions: the
// fraction rounded to its digits, ORA-01873 when the leading field does not fit.
qint64 fitYearMonth(qint64 months, int precision, Language language);
qint64 fitDaySecond(qint64 nanos, int precision, int fraction, Language language);

// An interval literal's text for the qualifier's fields (first and last: YEAR, MONTH, DAY,
// HOUR, MINUTE, SECOND), checked against the leading precision (ORA-01873) and the field
// ranges (ORA-01850..01852, ORA-01867 for a text of the wrong shape).
qint64 parseYearMonth(QStringView text, const QString &first, const QString &last, int precision,
                      Language language);
qint64 parseDaySecond(QStringView text, const QString &first, const QString &last, int precision,
                      int fraction, Language language);
// TO_YMINTERVAL / TO_DSINTERVAL: the SQL form ("1-2", "3 04:05:06.7") or the ISO form
// ("P1Y2M", "P3DT4H5M6.7S").
qint64 toYearMonth(QStringView text, Language language);
qint64 toDaySecond(QStringView text, Language language);

// A datetime format model with the time zone elements (TZH, TZM, TZR, TZD) replaced by
// their quoted values, for dateToChar.
QString formatWithZone(QStringView format, const ZonedTime &value);

} // namespace engine::tz
