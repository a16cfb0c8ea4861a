// Time zones, zoned timestamps and intervals (see DateTimeZones.h).

#include "engine/values/DateTimeZones.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

namespace engine::tz {

namespace {

enum Rule
{
    NoDst = 0,
    UsDst = 1, // second Sunday of March to the first Sunday of November, 02:00 local
    EuDst = 2, // last Sunday of March to the last Sunday of October, 01:00 UTC
    AuDst = 3, // first Sunday of October to the first Sunday of April, 02:00 standard time
    NzDst = 4, // last Sunday of September to the first Sunday of April, 02:00 standard time
};

struct RegionRow
{
    const char *name;
    int minutes;
    Rule rule;
    const char *standard;
    const char *daylight;
};

// The regions the engine knows: the common ones of the zone file, with today's rules.
const RegionRow kRegions[] = {
    {"UTC", 0, NoDst, "UTC", "UTC"},
    {"GMT", 0, NoDst, "GMT", "GMT"},
    {"Etc/UTC", 0, NoDst, "UTC", "UTC"},
    {"Etc/GMT", 0, NoDst, "GMT", "GMT"},
    {"Asia/Tokyo", 540, NoDst, "JST", "JST"},
    {"Japan", 540, NoDst, "JST", "JST"},
    {"Asia/Seoul", 540, NoDst, "KST", "KST"},
    {"Asia/Shanghai", 480, NoDst, "CST", "CST"},
    {"Asia/Hong_Kong", 480, NoDst, "HKT", "HKT"},
    {"Asia/Taipei", 480, NoDst, "CST", "CST"},
    {"Asia/Singapore", 480, NoDst, "SGT", "SGT"},
    {"Asia/Manila", 480, NoDst, "PST", "PST"},
    {"Asia/Bangkok", 420, NoDst, "ICT", "ICT"},
    {"Asia/Jakarta", 420, NoDst, "WIB", "WIB"},
    {"Asia/Kolkata", 330, NoDst, "IST", "IST"},
    {"Asia/Calcutta", 330, NoDst, "IST", "IST"},
    {"Asia/Dubai", 240, NoDst, "GST", "GST"},
    {"Europe/Moscow", 180, NoDst, "MSK", "MSK"},
    {"Europe/London", 0, EuDst, "GMT", "BST"},
    {"Europe/Dublin", 0, EuDst, "GMT", "IST"},
    {"Europe/Lisbon", 0, EuDst, "WET", "WEST"},
    {"Europe/Paris", 60, EuDst, "CET", "CEST"},
    {"Europe/Berlin", 60, EuDst, "CET", "CEST"},
    {"Europe/Madrid", 60, EuDst, "CET", "CEST"},
    {"Europe/Rome", 60, EuDst, "CET", "CEST"},
    {"Europe/Amsterdam", 60, EuDst, "CET", "CEST"},
    {"Europe/Brussels", 60, EuDst, "CET", "CEST"},
    {"Europe/Vienna", 60, EuDst, "CET", "CEST"},
    {"Europe/Zurich", 60, EuDst, "CET", "CEST"},
    {"Europe/Stockholm", 60, EuDst, "CET", "CEST"},
    {"Europe/Warsaw", 60, EuDst, "CET", "CEST"},
    {"Europe/Athens", 120, EuDst, "EET", "EEST"},
    {"Europe/Helsinki", 120, EuDst, "EET", "EEST"},
    {"America/New_York", -300, UsDst, "EST", "EDT"},
    {"US/Eastern", -300, UsDst, "EST", "EDT"},
    {"EST5EDT", -300, UsDst, "EST", "EDT"},
    {"America/Chicago", -360, UsDst, "CST", "CDT"},
    {"US/Central", -360, UsDst, "CST", "CDT"},
    {"America/Denver", -420, UsDst, "MST", "MDT"},
    {"US/Mountain", -420, UsDst, "MST", "MDT"},
    {"America/Phoenix", -420, NoDst, "MST", "MST"},
    {"America/Los_Angeles", -480, UsDst, "PST", "PDT"},
    {"US/Pacific", -480, UsDst, "PST", "PDT"},
    {"PST8PDT", -480, UsDst, "PST", "PDT"},
    {"America/Anchorage", -540, UsDst, "AKST", "AKDT"},
    {"Pacific/Honolulu", -600, NoDst, "HST", "HST"},
    {"US/Hawaii", -600, NoDst, "HST", "HST"},
    {"America/Toronto", -300, UsDst, "EST", "EDT"},
    {"America/Vancouver", -480, UsDst, "PST", "PDT"},
    {"America/Mexico_City", -360, NoDst, "CST", "CST"},
    {"America/Sao_Paulo", -180, NoDst, "BRT", "BRT"},
    {"America/Argentina/Buenos_Aires", -180, NoDst, "ART", "ART"},
    {"Australia/Sydney", 600, AuDst, "AEST", "AEDT"},
    {"Australia/Melbourne", 600, AuDst, "AEST", "AEDT"},
    {"Australia/Brisbane", 600, NoDst, "AEST", "AEST"},
    {"Australia/Perth", 480, NoDst, "AWST", "AWST"},
    {"Pacific/Auckland", 720, NzDst, "NZST", "NZDT"},
    {"Africa/Cairo", 120, NoDst, "EET", "EET"},
    {"Africa/Johannesburg", 120, NoDst, "SAST", "SAST"},
};

const RegionRow *regionRow(const QString &name)
{
    for (const RegionRow &r : kRegions)
        if (name.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

qint64 epochSeconds(int year, int month, int day, int hour)
{
    DateTime d;
    d.year = year;
    d.month = month;
    d.day = day;
    d.hour = hour;
    return d.totalSeconds();
}

int nthSunday(int year, int month, int n)
{
    DateTime d;
    d.year = year;
    d.month = month;
    const int first = 1 + (8 - d.dayOfWeek()) % 7; // dayOfWeek: 1 = Sunday
    return first + 7 * (n - 1);
}

int lastSunday(int year, int month)
{
    DateTime d;
    d.year = year;
    d.month = month;
    d.day = daysInMonth(year, month);
    return d.day - (d.dayOfWeek() - 1);
}

bool daylight(const RegionRow &r, qint64 utc)
{
    const int year = DateTime::fromTotalSeconds(utc).year;
    const qint64 std = qint64(r.minutes) * 60;
    switch (r.rule) {
    case UsDst: {
        const qint64 start = epochSeconds(year, 3, nthSunday(year, 3, 2), 2) - std;
        const qint64 end = epochSeconds(year, 11, nthSunday(year, 11, 1), 2) - std - 3600;
        return utc >= start && utc < end;
    }
    case EuDst: {
        const qint64 start = epochSeconds(year, 3, lastSunday(year, 3), 1);
        const qint64 end = epochSeconds(year, 10, lastSunday(year, 10), 1);
        return utc >= start && utc < end;
    }
    case AuDst: {
        const qint64 end = epochSeconds(year, 4, nthSunday(year, 4, 1), 2) - std;
        const qint64 start = epochSeconds(year, 10, nthSunday(year, 10, 1), 2) - std;
        return utc < end || utc >= start;
    }
    case NzDst: {
        const qint64 end = epochSeconds(year, 4, nthSunday(year, 4, 1), 2) - std;
        const qint64 start = epochSeconds(year, 9, lastSunday(year, 9), 2) - std;
        return utc < end || utc >= start;
    }
    default:
        return false;
    }
}

const QRegularExpression &offsetPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-])?\\s*(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    return re;
}

} // namespace

std::optional<Zone> findZone(QStringView text)
{
    const QString t = text.trimmed().toString();
    if (const auto m = offsetPattern().match(t); m.hasMatch() && (m.hasCaptured(1) || m.hasCaptured(3))) {
        const int h = m.captured(2).toInt(), mi = m.captured(3).toInt();
        const int sign = m.captured(1) == QLatin1String("-") ? -1 : 1;
        if (h > 14 || mi > 59)
            return std::nullopt;
        Zone z;
        z.minutes = sign * (h * 60 + mi);
        z.name = offsetText(z.minutes);
        return z;
    }
    if (const RegionRow *r = regionRow(t)) {
        Zone z;
        z.name = QLatin1String(r->name);
        z.minutes = r->minutes;
        z.rule = r->rule;
        z.region = true;
        return z;
    }
    return std::nullopt;
}

Zone parseZone(QStringView text, Language language)
{
    if (auto z = findZone(text))
        return *z;
    const QString t = text.trimmed().toString();
    if (const auto m = offsetPattern().match(t); m.hasMatch()) {
        if (m.captured(2).toInt() > 14)
            throwOra(1874, language);
        if (m.captured(3).toInt() > 59)
            throwOra(1875, language);
    }
    static const QRegularExpression regionLike(QStringLiteral("^[A-Za-z][A-Za-z0-9_+/-]*$"));
    if (regionLike.match(t).hasMatch())
        throwOra(1882, language);
    throwOra(1857, language);
}

int offsetAtUtc(const Zone &zone, qint64 utcSeconds)
{
    if (!zone.region || zone.rule == NoDst)
        return zone.minutes;
    const RegionRow *r = regionRow(zone.name);
    return r && daylight(*r, utcSeconds) ? zone.minutes + 60 : zone.minutes;
}

int offsetAtLocal(const Zone &zone, qint64 localSeconds)
{
    const int first = offsetAtUtc(zone, localSeconds - qint64(zone.minutes) * 60);
    return offsetAtUtc(zone, localSeconds - qint64(first) * 60);
}

QString offsetText(int minutes)
{
    const int a = std::abs(minutes);
    return QStringLiteral("%1%2:%3")
        .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(a / 60, 2, 10, QLatin1Char('0'))
        .arg(a % 60, 2, 10, QLatin1Char('0'));
}

QString abbreviation(const Zone &zone, qint64 utcSeconds)
{
    if (!zone.region)
        return QString();
    const RegionRow *r = regionRow(zone.name);
    if (!r)
        return QString();
    return QLatin1String(daylight(*r, utcSeconds) ? r->daylight : r->standard);
}

QString systemZoneText()
{
    return offsetText(QDateTime::currentDateTime().offsetFromUtc() / 60);
}

std::optional<ZonedTime> zonedFromStorage(std::string_view text)
{
    const size_t space = text.rfind(' ');
    if (space == std::string_view::npos || space < 19)
        return std::nullopt;
    const auto utc = DateTime::fromStorage(text.substr(0, space));
    if (!utc)
        return std::nullopt;
    ZonedTime z;
    z.utc = *utc;
    z.zone = QString::fromUtf8(text.data() + space + 1, qsizetype(text.size() - space - 1));
    return z;
}

std::string zonedToStorage(const ZonedTime &value)
{
    return value.utc.toTimestampStorage() + ' ' + value.zone.toStdString();
}

DateTime shiftSeconds(const DateTime &value, qint64 seconds, qint64 nanoseconds)
{
    qint64 ns = value.nanosecond + nanoseconds;
    qint64 carry = ns / kNanosPerSecond;
    ns %= kNanosPerSecond;
    if (ns < 0) {
        ns += kNanosPerSecond;
        --carry;
    }
    DateTime r = DateTime::fromTotalSeconds(value.totalSeconds() + seconds + carry);
    r.nanosecond = int(ns);
    return r;
}

ZonedTime zonedFromLocal(const DateTime &local, const Zone &zone)
{
    const int off = offsetAtLocal(zone, local.totalSeconds());
    ZonedTime z;
    z.utc = shiftSeconds(local, -qint64(off) * 60, 0);
    z.zone = zone.name;
    return z;
}

static Zone zoneOf(const QString &name)
{
    if (auto z = findZone(name))
        return *z;
    return Zone{};
}

int offsetOf(const ZonedTime &value)
{
    return offsetAtUtc(zoneOf(value.zone), value.utc.totalSeconds());
}

DateTime localOf(const ZonedTime &value)
{
    return shiftSeconds(value.utc, qint64(offsetOf(value)) * 60, 0);
}

// ---------------------------------------------------------------- intervals

QString yearMonthText(qint64 months, int precision)
{
    const qint64 a = months < 0 ? -months : months;
    return QStringLiteral("%1%2-%3")
        .arg(months < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(a / 12, std::max(precision, 1), 10, QLatin1Char('0'))
        .arg(a % 12, 2, 10, QLatin1Char('0'));
}

namespace {

qint64 powerOfTen(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

} // namespace

qint64 fitYearMonth(qint64 months, int precision, Language language)
{
    if ((months < 0 ? -months : months) / 12 >= powerOfTen(precision))
        throwOra(1873, language);
    return months;
}

qint64 fitDaySecond(qint64 nanos, int precision, int fraction, Language language)
{
    if (fraction < 9) {
        const qint64 unit = powerOfTen(9 - fraction);
        const qint64 a = nanos < 0 ? -nanos : nanos;
        const qint64 r = (a + unit / 2) / unit * unit;
        nanos = nanos < 0 ? -r : r;
    }
    if ((nanos < 0 ? -nanos : nanos) / kNanosPerDay >= powerOfTen(precision))
        throwOra(1873, language);
    return nanos;
}

QString daySecondText(qint64 nanos, int precision, int fraction)
{
    const qint64 a = nanos < 0 ? -nanos : nanos;
    const qint64 days = a / kNanosPerDay;
    const qint64 rest = a % kNanosPerDay;
    const qint64 secs = rest / kNanosPerSecond;
    QString r = QStringLiteral("%1%2 %3:%4:%5")
                    .arg(nanos < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                    .arg(days, std::max(precision, 1), 10, QLatin1Char('0'))
                    .arg(secs / 3600, 2, 10, QLatin1Char('0'))
                    .arg(secs / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(secs % 60, 2, 10, QLatin1Char('0'));
    if (fraction > 0)
        r += QLatin1Char('.') +
             QStringLiteral("%1").arg(rest % kNanosPerSecond, 9, 10, QLatin1Char('0')).left(fraction);
    return r;
}

namespace {

int fieldRank(const QString &f)
{
    static const char *const order[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
    for (int i = 0; i < 6; ++i)
        if (f == QLatin1String(order[i]))
            return i;
    return -1;
}

qint64 digitsValue(const QString &digits, int precision, Language language)
{
    QString d = digits;
    while (d.size() > 1 && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    if (d.size() > precision && !(d == QLatin1String("0")))
        throwOra(1873, language);
    if (d.size() > 12)
        throwOra(1873, language);
    return d.toLongLong();
}

// Nanoseconds of a fraction's digits rounded to `fraction` digits (a carry may reach 1 s).
qint64 fractionNanos(const QString &digits, int fraction)
{
    if (digits.isEmpty())
        return 0;
    QString d = digits.left(9).leftJustified(9, QLatin1Char('0'));
    qint64 n = d.toLongLong();
    if (fraction < 9) {
        qint64 unit = 1;
        for (int i = fraction; i < 9; ++i)
            unit *= 10;
        const bool roundUp = digits.size() > fraction && digits.at(fraction) >= QLatin1Char('5');
        n = n / unit * unit + (roundUp ? unit : 0);
    }
    return n;
}

} // namespace

qint64 parseYearMonth(QStringView text, const QString &first, const QString &last, int precision,
                      Language language)
{
    static const QRegularExpression two(QStringLiteral("^\\s*([+-])?\\s*(\\d+)\\s*-\\s*(\\d+)\\s*$"));
    static const QRegularExpression one(QStringLiteral("^\\s*([+-])?\\s*(\\d+)\\s*$"));
    const QString t = text.toString();
    const bool both = first != last;
    const auto m = (both ? two : one).match(t);
    if (!m.hasMatch())
        throwOra(1867, language);
    const int sign = m.captured(1) == QLatin1String("-") ? -1 : 1;
    const qint64 lead = digitsValue(m.captured(2), precision, language);
    if (!both)
        return sign * (first == QLatin1String("YEAR") ? lead * 12 : lead);
    const qint64 months = m.captured(3).toLongLong();
    if (months > 11)
        throwOra(1843, language);
    return sign * (lead * 12 + months);
}

qint64 parseDaySecond(QStringView text, const QString &first, const QString &last, int precision,
                      int fraction, Language language)
{
    const int a = fieldRank(first), b = fieldRank(last);
    if (a < 2 || b < a)
        throwOra(1867, language);
    // The shape of each field after the first: DAY→HOUR ' ', HOUR→MINUTE ':', MINUTE→SECOND ':'.
    QString pattern = QStringLiteral("^\\s*([+-])?\\s*(\\d+)");
    for (int f = a + 1; f <= b; ++f)
        pattern += f == 3 ? QStringLiteral("\\s+(\\d{1,2})") : QStringLiteral(":(\\d{1,2})");
    if (b == 5)
        pattern += QStringLiteral("(?:\\.(\\d*))?");
    pattern += QStringLiteral("\\s*$");
    const QRegularExpression re(pattern);
    const auto m = re.match(text.toString());
    if (!m.hasMatch())
        throwOra(1867, language);
    const int sign = m.captured(1) == QLatin1String("-") ? -1 : 1;
    static const qint64 unit[] = {
        0, 0, kNanosPerDay, 3600 * kNanosPerSecond, 60 * kNanosPerSecond, kNanosPerSecond};
    qint64 total = digitsValue(m.captured(2), precision, language) * unit[a];
    for (int f = a + 1, g = 3; f <= b; ++f, ++g) {
        const int v = m.captured(g).toInt();
        if (f == 3 && v > 23)
            throwOra(1850, language);
        if (f == 4 && v > 59)
            throwOra(1851, language);
        if (f == 5 && v > 59)
            throwOra(1852, language);
        total += v * unit[f];
    }
    if (b == 5)
        total += fractionNanos(m.captured(b - a + 3), fraction);
    return sign * total;
}

qint64 toYearMonth(QStringView text, Language language)
{
    static const QRegularExpression iso(
        QStringLiteral("^\\s*(-)?P(?:(\\d+)Y)?(?:(\\d+)M)?(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+(?:"
                       "\\.\\d*)?)S)?)?\\s*$"));
    if (const auto m = iso.match(text.toString()); m.hasMatch() && text.trimmed().size() > 1) {
        const qint64 v = m.captured(2).toLongLong() * 12 + m.captured(3).toLongLong();
        if (m.captured(2).size() > 9)
            throwOra(1873, language);
        return m.captured(1).isEmpty() ? v : -v;
    }
    return parseYearMonth(text, QStringLiteral("YEAR"), QStringLiteral("MONTH"), 9, language);
}

qint64 toDaySecond(QStringView text, Language language)
{
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(-)?P(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)(?:\\.(\\d*))?S)?)?\\s*$"));
    if (const auto m = iso.match(text.toString()); m.hasMatch() && text.trimmed().size() > 1) {
        if (m.captured(2).size() > 9)
            throwOra(1873, language);
        const qint64 v = m.captured(2).toLongLong() * kNanosPerDay +
                         m.captured(3).toLongLong() * 3600 * kNanosPerSecond +
                         m.captured(4).toLongLong() * 60 * kNanosPerSecond +
                         m.captured(5).toLongLong() * kNanosPerSecond + fractionNanos(m.captured(6), 9);
        return m.captured(1).isEmpty() ? v : -v;
    }
    return parseDaySecond(text, QStringLiteral("DAY"), QStringLiteral("SECOND"), 9, 9, language);
}

QString formatWithZone(QStringView format, const ZonedTime &value)
{
    const Zone zone = zoneOf(value.zone);
    const int off = offsetAtUtc(zone, value.utc.totalSeconds());
    const QString offText = offsetText(off);
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype end = format.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? format.size() : end + 1;
            out += format.mid(i, stop - i);
            i = stop;
            continue;
        }
        const QStringView rest = format.mid(i);
        auto quoted = [](const QString &s) -> QString { return QLatin1Char('"') + s + QLatin1Char('"'); };
        if (rest.startsWith(QLatin1String("TZH"), Qt::CaseInsensitive)) {
            out += quoted(offText.left(3));
        } else if (rest.startsWith(QLatin1String("TZM"), Qt::CaseInsensitive)) {
            out += quoted(offText.right(2));
        } else if (rest.startsWith(QLatin1String("TZR"), Qt::CaseInsensitive)) {
            out += quoted(zone.region ? zone.name.toUpper() : offText);
        } else if (rest.startsWith(QLatin1String("TZD"), Qt::CaseInsensitive)) {
            out += quoted(abbreviation(zone, value.utc.totalSeconds()));
        } else {
            out += c;
            ++i;
            continue;
        }
        i += 3;
    }
    return out;
}

} // namespace engine::tz
