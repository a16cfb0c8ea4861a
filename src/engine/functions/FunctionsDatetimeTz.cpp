// SQLite functions for TIMESTAMP WITH [LOCAL] TIME ZONE and the interval types: the session's
// time zone, conversions between zones, interval arithmetic, their text forms.
//
//   ora_tz_from(t, zone)        FROM_TZ; zone NULL: the session's
//   ora_tz_at(z, zone)          AT TIME ZONE; zone NULL: the session's (AT LOCAL)
//   ora_tz_local(z)             the wall-clock TIMESTAMP in its zone
//   ora_tz_utc(z)               the instant as a UTC TIMESTAMP (SYS_EXTRACT_UTC, comparisons)
//   ora_ltz_store(t) / ora_ltz_read(u)  session time ↔ the UTC form a LOCAL TIME ZONE column keeps
//   ora_systimestamp_tz() ora_current_timestamp() ora_localtimestamp() ora_current_date()
//   ora_sessiontimezone() ora_dbtimezone() ora_tz_offset(zone)
//   ora_tz_text(z[, fmt])  ora_ym_text(m, p)  ora_ds_text(ns, p, f)
//   ora_to_timestamp_tz(s[, fmt])  ora_to_yminterval(s)  ora_to_dsinterval(s)
//   ora_numtoym(n, unit)  ora_numtods(n, unit)  ora_ym_store(m, p)  ora_ds_store(ns, p, f)
//   ora_ts_add(t, months, ns)  ora_date_add_iv(d, months, ns)  ora_tz_add(z, months, ns)
//   ora_ts_diff(t, t) → ns  ora_iv_mul(v, n, ym)  ora_iv_div(v, n, ym)
//   ora_iv_extract(field, v, ym)  ora_tz_extract(field, z)

#include "engine/functions/FunctionsSupport.h"
#include "engine/values/DateTimeZones.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <cstring>

namespace engine {

using namespace fn;

QString databaseTimeZone()
{
    return QStringLiteral("+00:00");
}

QString sessionTimeZone(const FunctionContext *context)
{
    if (context && !context->timeZone.isEmpty())
        return context->timeZone;
    return tz::systemZoneText();
}

QString timeZoneSetting(const QString &value, bool quoted, Language language)
{
    if (!quoted && value.compare(QLatin1String("LOCAL"), Qt::CaseInsensitive) == 0)
        return QString();
    if (!quoted && value.compare(QLatin1String("DBTIMEZONE"), Qt::CaseInsensitive) == 0)
        return databaseTimeZone();
    return tz::parseZone(value, language).name;
}

namespace {

QString qtextOf(sqlite3_value *v)
{
    const std::string s = textOf(v);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

tz::Zone sessionZone(sqlite3_context *c)
{
    return tz::parseZone(sessionTimeZone(contextOf(c)), languageOf(c));
}

tz::ZonedTime zonedOf(sqlite3_context *c, sqlite3_value *v)
{
    if (isNull(v))
        throw NullResult{};
    const auto z = tz::zonedFromStorage(rawText(v));
    if (z)
        return *z;
    // A plain TIMESTAMP or DATE: in the session's time zone.
    return tz::zonedFromLocal(dateOf(c, v), sessionZone(c));
}

void resultTs(sqlite3_context *c, const DateTime &d)
{
    if (d.year > 9999 || d.year < -4712)
        fail(c, 1841);
    const std::string s = d.toTimestampStorage();
    sqlite3_result_text64(c, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultZoned(sqlite3_context *c, const tz::ZonedTime &z)
{
    if (z.utc.year > 9999 || z.utc.year < -4712)
        fail(c, 1841);
    const std::string s = tz::zonedToStorage(z);
    sqlite3_result_text64(c, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultQText(sqlite3_context *c, const QString &s)
{
    const QByteArray b = s.toUtf8();
    resultText(c, std::string_view(b.constData(), size_t(b.size())));
}

DateTime nowUtc(sqlite3_context *c)
{
    const QDateTime now = statementClock(c);
    DateTime d = DateTime::fromQDateTime(now);
    // Oracle's clock shows microseconds.
    d.nanosecond = int(now.time().msec()) * 1000000;
    return d;
}

void fnTzFrom(sqlite3_context *c, int argc, sqlite3_value **v)
{
    const DateTime local = dateOf(c, v[0]);
    if (argc > 1 && isNull(v[1]))
        throw NullResult{};
    const tz::Zone zone = argc > 1 ? tz::parseZone(qtextOf(v[1]), languageOf(c)) : sessionZone(c);
    resultZoned(c, tz::zonedFromLocal(local, zone));
}

void fnTzAt(sqlite3_context *c, int argc, sqlite3_value **v)
{
    tz::ZonedTime z = zonedOf(c, v[0]);
    if (argc > 1 && isNull(v[1]))
        throw NullResult{};
    const tz::Zone zone = argc > 1 ? tz::parseZone(qtextOf(v[1]), languageOf(c)) : sessionZone(c);
    z.zone = zone.name;
    resultZoned(c, z);
}

// ora_tz_round(z, digits): a zoned value kept to so many fractional digits, rounded half up.
// Zones are whole minutes apart, so the instant rounds as the local time does.
void fnTzRound(sqlite3_context *c, int, sqlite3_value **v)
{
    tz::ZonedTime z = zonedOf(c, v[0]);
    z.utc = roundFraction(z.utc, sqlite3_value_int(v[1]));
    resultZoned(c, z);
}

void fnTzLocal(sqlite3_context *c, int, sqlite3_value **v)
{
    resultTs(c, tz::localOf(zonedOf(c, v[0])));
}

void fnTzUtc(sqlite3_context *c, int, sqlite3_value **v)
{
    resultTs(c, zonedOf(c, v[0]).utc);
}

void fnLtzStore(sqlite3_context *c, int, sqlite3_value **v)
{
    resultTs(c, zonedOf(c, v[0]).utc);
}

void fnLtzRead(sqlite3_context *c, int, sqlite3_value **v)
{
    tz::ZonedTime z;
    z.utc = dateOf(c, v[0]);
    z.zone = sessionZone(c).name;
    resultTs(c, tz::localOf(z));
}

void fnSystimestampTz(sqlite3_context *c, int, sqlite3_value **)
{
    tz::ZonedTime z;
    z.utc = nowUtc(c);
    z.zone = tz::systemZoneText();
    resultZoned(c, z);
}

void fnCurrentTimestamp(sqlite3_context *c, int, sqlite3_value **)
{
    tz::ZonedTime z;
    z.utc = nowUtc(c);
    z.zone = sessionZone(c).name;
    resultZoned(c, z);
}

void fnLocaltimestamp(sqlite3_context *c, int, sqlite3_value **)
{
    tz::ZonedTime z;
    z.utc = nowUtc(c);
    z.zone = sessionZone(c).name;
    resultTs(c, tz::localOf(z));
}

void fnCurrentDate(sqlite3_context *c, int, sqlite3_value **)
{
    tz::ZonedTime z;
    z.utc = nowUtc(c);
    z.zone = sessionZone(c).name;
    resultDate(c, tz::localOf(z));
}

void fnSessionTimeZone(sqlite3_context *c, int, sqlite3_value **)
{
    resultQText(c, sessionTimeZone(contextOf(c)));
}

void fnDbTimeZone(sqlite3_context *c, int, sqlite3_value **)
{
    resultQText(c, databaseTimeZone());
}

void fnTzOffset(sqlite3_context *c, int, sqlite3_value **v)
{
    const tz::Zone zone = tz::parseZone(qtextOf(v[0]), languageOf(c));
    resultQText(c, tz::offsetText(tz::offsetAtUtc(zone, nowUtc(c).totalSeconds())));
}

// A zoned value as text: in `format`, or the session's NLS_TIMESTAMP_TZ_FORMAT when there is
// none; FF without a count shows `digits`, its type's.
void zonedText(sqlite3_context *c, sqlite3_value *value, sqlite3_value *format, int digits)
{
    const tz::ZonedTime z = zonedOf(c, value);
    if (format && isNull(format))
        throw NullResult{};
    const FunctionContext *f = contextOf(c);
    const QString model =
        format ? qtextOf(format)
               : (f ? f->nlsTimestampTzFormat : QStringLiteral("DD-MON-RR HH.MI.SSXFF AM TZR"));
    const DateLanguage names = f ? dateLanguageFromNls(f->nlsDateLanguage) : DateLanguage::English;
    resultQText(c, dateToChar(tz::localOf(z), tz::formatWithZone(model, z), names, languageOf(c), 1, digits));
}

void fnTzText(sqlite3_context *c, int argc, sqlite3_value **v)
{
    zonedText(c, v[0], argc > 1 ? v[1] : nullptr, 6);
}

// (value, digits[, format]): a TIMESTAMP(digits) WITH TIME ZONE's text.
void fnTzChar(sqlite3_context *c, int argc, sqlite3_value **v)
{
    zonedText(c, v[0], argc > 2 ? v[2] : nullptr, sqlite3_value_int(v[1]));
}

void fnYmText(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    resultQText(c, tz::yearMonthText(sqlite3_value_int64(v[0]), int(sqlite3_value_int(v[1]))));
}

void fnDsText(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    resultQText(
        c, tz::daySecondText(sqlite3_value_int64(v[0]), sqlite3_value_int(v[1]), sqlite3_value_int(v[2])));
}

// TO_TIMESTAMP_TZ: the zone elements of the format read the zone at the end of the text.
void fnToTimestampTz(sqlite3_context *c, int argc, sqlite3_value **v)
{
    if (argc > 1 && isNull(v[1]))
        throw NullResult{};
    // A value in storage form (a bound date and time) is a time in the session's zone.
    if (argc == 1 && sqlite3_value_type(v[0]) == SQLITE_TEXT) {
        const std::string_view stored = rawText(v[0]);
        if (const auto d = stored.size() >= 19 ? DateTime::fromStorage(stored) : std::nullopt) {
            resultZoned(c, tz::zonedFromLocal(*d, sessionZone(c)));
            return;
        }
    }
    QString text = qtextOf(v[0]).trimmed();
    const FunctionContext *f = contextOf(c);
    QString format = argc > 1
                         ? qtextOf(v[1])
                         : (f ? f->nlsTimestampTzFormat : QStringLiteral("DD-MON-RR HH.MI.SSXFF AM TZR"));
    static const QRegularExpression zoneElements(QStringLiteral("\\s*(TZH\\s*:?\\s*TZM|TZH|TZR|TZD)\\s*$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    tz::Zone zone = sessionZone(c);
    if (const auto m = zoneElements.match(format); m.hasMatch()) {
        format = format.left(m.capturedStart());
        static const QRegularExpression zoneText(
            QStringLiteral("\\s*([+-]\\s*\\d{1,2}(?::?\\d{2})?|[A-Za-z][A-Za-z0-9_/+-]*)\\s*$"));
        const auto t = zoneText.match(text);
        if (t.hasMatch()) {
            QString z = t.captured(1).remove(QLatin1Char(' '));
            static const QRegularExpression compact(QStringLiteral("^([+-]\\d{2})(\\d{2})$"));
            if (const auto k = compact.match(z); k.hasMatch())
                z = k.captured(1) + QLatin1Char(':') + k.captured(2);
            // AM/PM at the end of the time is not a zone
            if (z.compare(QLatin1String("AM"), Qt::CaseInsensitive) != 0 &&
                z.compare(QLatin1String("PM"), Qt::CaseInsensitive) != 0) {
                zone = tz::parseZone(z, languageOf(c));
                text = text.left(t.capturedStart());
            }
        }
    }
    QString nls;
    if (argc > 2 && !isNull(v[2]))
        nls = qtextOf(v[2]);
    const DateLanguage names = dateLanguageArgument(c, nls.isNull() ? nullptr : &nls);
    const DateTime local = dateFromChar(text, format, names, languageOf(c));
    resultZoned(c, tz::zonedFromLocal(local, zone));
}

void fnToYmInterval(sqlite3_context *c, int, sqlite3_value **v)
{
    sqlite3_result_int64(c, tz::toYearMonth(qtextOf(v[0]), languageOf(c)));
}

void fnToDsInterval(sqlite3_context *c, int, sqlite3_value **v)
{
    sqlite3_result_int64(c, tz::toDaySecond(qtextOf(v[0]), languageOf(c)));
}

long double numberArg(sqlite3_context *c, sqlite3_value *v)
{
    const Number n = numberOf(c, v);
    return std::strtold(n.toTextUtf8().c_str(), nullptr);
}

void resultNanos(sqlite3_context *c, long double ns)
{
    if (!std::isfinite(double(ns)) || std::fabs(double(ns)) >= 9.2e18)
        fail(c, 1873);
    sqlite3_result_int64(c, qint64(std::llround(ns)));
}

void fnNumToYm(sqlite3_context *c, int, sqlite3_value **v)
{
    const long double n = numberArg(c, v[0]);
    const QString unit = qtextOf(v[1]).trimmed().toUpper();
    long double months;
    if (unit == QLatin1String("YEAR"))
        months = n * 12;
    else if (unit == QLatin1String("MONTH"))
        months = n;
    else
        fail(c, 1760);
    if (std::fabs(double(months)) >= 12e9)
        fail(c, 1873);
    // Oracle keeps whole months, dropping the rest.
    sqlite3_result_int64(c, qint64(std::trunc(months + (months < 0 ? -1e-9L : 1e-9L))));
}

void fnNumToDs(sqlite3_context *c, int, sqlite3_value **v)
{
    const long double n = numberArg(c, v[0]);
    const QString unit = qtextOf(v[1]).trimmed().toUpper();
    long double scale;
    if (unit == QLatin1String("DAY"))
        scale = tz::kNanosPerDay;
    else if (unit == QLatin1String("HOUR"))
        scale = 3600.0L * tz::kNanosPerSecond;
    else if (unit == QLatin1String("MINUTE"))
        scale = 60.0L * tz::kNanosPerSecond;
    else if (unit == QLatin1String("SECOND"))
        scale = tz::kNanosPerSecond;
    else
        fail(c, 1760);
    resultNanos(c, n * scale);
}

void fnYmStore(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    sqlite3_result_int64(c,
                         tz::fitYearMonth(sqlite3_value_int64(v[0]), sqlite3_value_int(v[1]), languageOf(c)));
}

void fnDsStore(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    sqlite3_result_int64(c, tz::fitDaySecond(sqlite3_value_int64(v[0]), sqlite3_value_int(v[1]),
                                             sqlite3_value_int(v[2]), languageOf(c)));
}

qint64 intOrZero(sqlite3_value *v)
{
    return isNull(v) ? 0 : sqlite3_value_int64(v);
}

DateTime addInterval(sqlite3_context *c, const DateTime &d, qint64 months, qint64 ns, bool strictDay)
{
    DateTime r = d;
    if (months != 0) {
        qint64 index = qint64(d.year < 0 ? d.year + 1 : d.year) * 12 + (d.month - 1) + months;
        qint64 y = index >= 0 ? index / 12 : -((-index + 11) / 12);
        r.month = int(index - y * 12) + 1;
        if (y <= 0)
            y -= 1;
        if (y > 9999 || y < -4712)
            fail(c, 1841);
        r.year = int(y);
        // Oracle adds calendar months literally: 31 January + 1 month is not a date.
        if (strictDay && r.day > daysInMonth(r.year, r.month))
            fail(c, 1839);
    }
    if (ns != 0)
        r = tz::shiftSeconds(r, ns / tz::kNanosPerSecond, ns % tz::kNanosPerSecond);
    if (r.year > 9999 || r.year < -4712)
        fail(c, 1841);
    return r;
}

void fnTsAdd(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[1]) || isNull(v[2]))
        throw NullResult{};
    resultTs(c, addInterval(c, dateOf(c, v[0]), intOrZero(v[1]), intOrZero(v[2]), true));
}

void fnDateAddIv(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[1]) || isNull(v[2]))
        throw NullResult{};
    DateTime r = addInterval(c, dateOf(c, v[0]), intOrZero(v[1]), intOrZero(v[2]), true);
    r.nanosecond = 0;
    resultDate(c, r);
}

void fnTzAdd(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[1]) || isNull(v[2]))
        throw NullResult{};
    // Oracle adds to the instant (in UTC), not to the wall clock: two hours from 00:30 EDT on
    // the night daylight saving ends are 01:30 EST.
    tz::ZonedTime z = zonedOf(c, v[0]);
    z.utc = addInterval(c, z.utc, intOrZero(v[1]), intOrZero(v[2]), true);
    resultZoned(c, z);
}

// TIMESTAMP − TIMESTAMP: both read in the session's zone when one of them has a zone.
void fnTsDiff(sqlite3_context *c, int, sqlite3_value **v)
{
    const tz::ZonedTime a = zonedOf(c, v[0]), b = zonedOf(c, v[1]);
    const qint64 secs = a.utc.totalSeconds() - b.utc.totalSeconds();
    if (secs / 86400 >= 106000 || secs / 86400 <= -106000)
        fail(c, 1873);
    sqlite3_result_int64(c, secs * tz::kNanosPerSecond + (a.utc.nanosecond - b.utc.nanosecond));
}

void fnIvMul(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    const long double r = (long double)sqlite3_value_int64(v[0]) * numberArg(c, v[1]);
    if (sqlite3_value_int(v[2]))
        sqlite3_result_int64(c, qint64(std::trunc(r)));
    else
        resultNanos(c, r);
}

void fnIvDiv(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[0]))
        throw NullResult{};
    const long double n = numberArg(c, v[1]);
    if (n == 0)
        fail(c, 1476);
    const long double r = (long double)sqlite3_value_int64(v[0]) / n;
    if (sqlite3_value_int(v[2]))
        sqlite3_result_int64(c, qint64(std::trunc(r)));
    else
        resultNanos(c, r);
}

void fnIvExtract(sqlite3_context *c, int, sqlite3_value **v)
{
    if (isNull(v[1]))
        throw NullResult{};
    const QString field = qtextOf(v[0]);
    const qint64 x = sqlite3_value_int64(v[1]);
    const int sign = x < 0 ? -1 : 1;
    const qint64 a = x < 0 ? -x : x;
    if (sqlite3_value_int(v[2])) {
        if (field == QLatin1String("YEAR"))
            sqlite3_result_int64(c, sign * (a / 12));
        else if (field == QLatin1String("MONTH"))
            sqlite3_result_int64(c, sign * (a % 12));
        else
            fail(c, 30076);
        return;
    }
    const qint64 rest = a % tz::kNanosPerDay;
    if (field == QLatin1String("DAY"))
        sqlite3_result_int64(c, sign * (a / tz::kNanosPerDay));
    else if (field == QLatin1String("HOUR"))
        sqlite3_result_int64(c, sign * (rest / (3600 * tz::kNanosPerSecond)));
    else if (field == QLatin1String("MINUTE"))
        sqlite3_result_int64(c, sign * (rest / (60 * tz::kNanosPerSecond) % 60));
    else if (field == QLatin1String("SECOND")) {
        const qint64 ns = rest % (60 * tz::kNanosPerSecond);
        QString text = QString::number(ns / tz::kNanosPerSecond);
        if (ns % tz::kNanosPerSecond) {
            QString frac = QStringLiteral("%1").arg(ns % tz::kNanosPerSecond, 9, 10, QLatin1Char('0'));
            while (frac.endsWith(QLatin1Char('0')))
                frac.chop(1);
            text += QLatin1Char('.') + frac;
        }
        if (sign < 0)
            text.prepend(QLatin1Char('-'));
        const QByteArray b = text.toUtf8();
        resultNumber(c, *Number::parse(std::string_view(b.constData(), size_t(b.size())), languageOf(c)));
    } else
        fail(c, 30076);
}

// EXTRACT from a zoned value: the datetime fields in UTC, the zone fields from its zone.
void fnTzExtract(sqlite3_context *c, int, sqlite3_value **v)
{
    const QString field = qtextOf(v[0]);
    const tz::ZonedTime z = zonedOf(c, v[1]);
    const DateTime &u = z.utc;
    const tz::Zone zone = tz::parseZone(z.zone, languageOf(c));
    const int off = tz::offsetAtUtc(zone, u.totalSeconds());
    if (field == QLatin1String("YEAR"))
        sqlite3_result_int64(c, u.year);
    else if (field == QLatin1String("MONTH"))
        sqlite3_result_int64(c, u.month);
    else if (field == QLatin1String("DAY"))
        sqlite3_result_int64(c, u.day);
    else if (field == QLatin1String("HOUR"))
        sqlite3_result_int64(c, u.hour);
    else if (field == QLatin1String("MINUTE"))
        sqlite3_result_int64(c, u.minute);
    else if (field == QLatin1String("SECOND")) {
        if (u.nanosecond == 0) {
            sqlite3_result_int64(c, u.second);
        } else {
            QString frac = QStringLiteral("%1").arg(u.nanosecond, 9, 10, QLatin1Char('0'));
            while (frac.endsWith(QLatin1Char('0')))
                frac.chop(1);
            const QByteArray b = (QString::number(u.second) + QLatin1Char('.') + frac).toUtf8();
            resultNumber(c, *Number::parse(std::string_view(b.constData(), size_t(b.size())), languageOf(c)));
        }
    } else if (field == QLatin1String("TIMEZONE_HOUR"))
        sqlite3_result_int64(c, off / 60);
    else if (field == QLatin1String("TIMEZONE_MINUTE"))
        sqlite3_result_int64(c, off % 60);
    else if (field == QLatin1String("TIMEZONE_REGION"))
        resultQText(c, zone.region ? zone.name.toUpper() : QStringLiteral("UNKNOWN"));
    else if (field == QLatin1String("TIMEZONE_ABBR"))
        resultQText(c, zone.region ? tz::abbreviation(zone, u.totalSeconds()) : QStringLiteral("UNK"));
    else
        fail(c, 30076);
}

// A column default's value in the column's form: 'd' DATE, 't' TIMESTAMP, 'z' WITH TIME
// ZONE, 'l' WITH LOCAL TIME ZONE.
void fnDefaultNorm(sqlite3_context *c, int, sqlite3_value **v)
{
    if (sqlite3_value_type(v[0]) != SQLITE_TEXT) {
        sqlite3_result_value(c, v[0]);
        return;
    }
    const char kind = rawText(v[1]).empty() ? 't' : rawText(v[1]).front();
    const auto zoned = tz::zonedFromStorage(rawText(v[0]));
    const auto plain = zoned ? std::nullopt : DateTime::fromStorage(rawText(v[0]));
    switch (kind) {
    case 'd':
        if (zoned)
            return resultDate(c, tz::localOf(*zoned));
        break;
    case 't':
        if (zoned)
            return resultTs(c, tz::localOf(*zoned));
        break;
    case 'z':
    case 'l': {
        if (!zoned && !plain)
            break;
        tz::ZonedTime z = zoned ? *zoned : tz::zonedFromLocal(*plain, sessionZone(c));
        if (kind == 'l')
            z.zone = QStringLiteral("+00:00");
        return resultZoned(c, z);
    }
    default:
        break;
    }
    sqlite3_result_value(c, v[0]);
}

// The collation of TIMESTAMP WITH TIME ZONE columns. Their stored text is the UTC instant,
// a blank, then the zone it was given in; two values are equal when their instants are, as
// Oracle compares them, so keys, DISTINCT, GROUP BY, set operators and ranking see one value.
int compareInstants(void *, int aBytes, const void *a, int bBytes, const void *b)
{
    auto instant = [](const char *p, int n) {
        for (int i = n - 1; i > 10; --i)
            if (p[i] == ' ')
                return i;
        return n;
    };
    const auto *pa = static_cast<const char *>(a);
    const auto *pb = static_cast<const char *>(b);
    const int la = instant(pa, aBytes), lb = instant(pb, bBytes);
    const int c = std::memcmp(pa, pb, size_t(std::min(la, lb)));
    if (c != 0)
        return c;
    return la < lb ? -1 : la > lb ? 1 : 0;
}

} // namespace

void registerDatetimeTzFunctions(sqlite3 *db, FunctionContext *context)
{
    struct Definition
    {
        const char *name;
        int minArgs, maxArgs;
        fn::Body body;
        bool deterministic = true;
    };
    // Everything that reads the session's time zone is marked volatile: ALTER SESSION
    // changes it between executions of one prepared statement. Adding an interval to a DATE or
    // a TIMESTAMP reads none, so a virtual column or an index may do it as Oracle's do.
    static const Definition kDefinitions[] = {
        {"ora_tz_from", 1, 2, &guarded<fnTzFrom>, false},
        {"ora_tz_at", 1, 2, &guarded<fnTzAt>, false},
        {"ora_tz_round", 2, 2, &guarded<fnTzRound>, false},
        {"ora_tz_local", 1, 1, &guarded<fnTzLocal>, false},
        {"ora_tz_utc", 1, 1, &guarded<fnTzUtc>, false},
        {"ora_ltz_store", 1, 1, &guarded<fnLtzStore>, false},
        {"ora_ltz_read", 1, 1, &guarded<fnLtzRead>, false},
        {"ora_systimestamp_tz", 0, 0, &guarded<fnSystimestampTz>, false},
        {"ora_current_timestamp", 0, 0, &guarded<fnCurrentTimestamp>, false},
        {"ora_localtimestamp", 0, 0, &guarded<fnLocaltimestamp>, false},
        {"ora_current_date", 0, 0, &guarded<fnCurrentDate>, false},
        {"ora_sessiontimezone", 0, 0, &guarded<fnSessionTimeZone>, false},
        {"ora_dbtimezone", 0, 0, &guarded<fnDbTimeZone>, false},
        {"ora_tz_offset", 1, 1, &guarded<fnTzOffset>, false},
        {"ora_tz_text", 1, 2, &guarded<fnTzText>, false},
        {"ora_tz_char", 2, 3, &guarded<fnTzChar>, false},
        {"ora_ym_text", 2, 2, &guarded<fnYmText>},
        {"ora_ds_text", 3, 3, &guarded<fnDsText>},
        {"ora_to_timestamp_tz", 1, 3, &guarded<fnToTimestampTz>, false},
        {"ora_to_yminterval", 1, 1, &guarded<fnToYmInterval>},
        {"ora_to_dsinterval", 1, 1, &guarded<fnToDsInterval>},
        {"ora_numtoym", 2, 2, &guarded<fnNumToYm>},
        {"ora_numtods", 2, 2, &guarded<fnNumToDs>},
        {"ora_ym_store", 2, 2, &guarded<fnYmStore>},
        {"ora_ds_store", 3, 3, &guarded<fnDsStore>},
        {"ora_ts_add", 3, 3, &guarded<fnTsAdd>},
        {"ora_date_add_iv", 3, 3, &guarded<fnDateAddIv>},
        {"ora_tz_add", 3, 3, &guarded<fnTzAdd>, false},
        {"ora_ts_diff", 2, 2, &guarded<fnTsDiff>, false},
        {"ora_iv_mul", 3, 3, &guarded<fnIvMul>},
        {"ora_iv_div", 3, 3, &guarded<fnIvDiv>},
        {"ora_iv_extract", 3, 3, &guarded<fnIvExtract>},
        {"ora_tz_extract", 2, 2, &guarded<fnTzExtract>, false},
        {"ora_default_norm", 2, 2, &guarded<fnDefaultNorm>, false},
    };
    for (const Definition &d : kDefinitions) {
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        for (int n = d.minArgs; n <= d.maxArgs; ++n)
            sqlite3_create_function_v2(db, d.name, n, flags, context, d.body, nullptr, nullptr, nullptr);
    }
    sqlite3_create_collation_v2(db, "ORA_TZ", SQLITE_UTF8, nullptr, compareInstants, nullptr);
}

} // namespace engine

namespace engine {

QString zonedOrIntervalText(const ColumnInfo &column, sqlite3_value *value, const FunctionContext &context)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return QString();
    switch (column.type) {
    case OraType::IntervalYM:
        return tz::yearMonthText(sqlite3_value_int64(value), column.precision < 0 ? 2 : column.precision);
    case OraType::IntervalDS:
        return tz::daySecondText(sqlite3_value_int64(value), column.precision < 0 ? 2 : column.precision,
                                 column.scale < 0 ? 6 : column.scale);
    case OraType::TimestampTz:
    case OraType::TimestampLtz: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(value));
        auto z = tz::zonedFromStorage(std::string_view(p, size_t(sqlite3_value_bytes(value))));
        if (!z)
            return QString::fromUtf8(p);
        try {
            const DateLanguage names = dateLanguageFromNls(context.nlsDateLanguage);
            // FF without a digit count shows the type's fractional digits.
            const bool local = column.type == OraType::TimestampLtz;
            const QString &format = local ? context.nlsTimestampFormat : context.nlsTimestampTzFormat;
            if (local) {
                z->zone = tz::parseZone(sessionTimeZone(&context), context.language).name;
                return dateToChar(tz::localOf(*z), format, names, context.language, 1, column.scale);
            }
            return dateToChar(tz::localOf(*z), tz::formatWithZone(format, *z), names, context.language, 1,
                              column.scale);
        } catch (const OraException &) {
            return QString::fromUtf8(p);
        }
    }
    default:
        return QString();
    }
}

} // namespace engine
