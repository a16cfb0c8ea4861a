/*
 * Converts date-times between storage text, Julian day numbers, Qt values and text shaped by a
 * format model, and does day, month and rounding arithmetic on them. A format string is cut into
 * tokens, kept in a small per-thread cache; output walks the tokens appending pieces, while input
 * walks them consuming text and afterwards settles which fields win. Carries over midnight or a
 * month end go through day numbers or total seconds, so they need no special cases. Years have no
 * 0, 1 BC being -1, so the leap-year, day-number and month calculations shift BC years up by one
 * first and shift results back. Bad formats and out-of-range values leave through throwOra, while
 * unusable storage text gives an empty optional.
 */
#include "engine/values/DateTime.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

namespace engine {

namespace {

// Accepts a bare name or a whole assignment: for "NLS_DATE_LANGUAGE = 'German'" the part up to the
// equals sign is cut, the quotes go, and GERMAN is left. A setting that matches no known name
// falls back to English rather than failing.
DateLanguage parsedDateLanguage(QStringView nls)
{
    QString s = nls.toString().toUpper();
    const qsizetype eq = s.indexOf(u'=');
    if (eq >= 0)
        s = s.mid(eq + 1);
    // Quotes are removed before trimming, so blanks inside the quotes are trimmed as well.
    s.remove(u'\'');
    s.remove(u'"');
    s = s.trimmed();
    // A prefix test, so that JAPAN and JAPANESE both match; the other languages need the exact
    // name.
    if (s.startsWith(QLatin1String("JAPAN")))
        return DateLanguage::Japanese;
    if (s == QLatin1String("GERMAN"))
        return DateLanguage::German;
    if (s == QLatin1String("FRENCH"))
        return DateLanguage::French;
    return DateLanguage::English;
}

} // namespace

DateLanguage dateLanguageFromNls(QStringView nls)
{
    // Asked for every date a result shows, nearly always with the same setting.
    thread_local QString lastSetting;
    // Starts as the parse of an empty setting, which is also what lastSetting starts as, so the
    // two agree before the first call. They must change together: the language is valid only for
    // the setting stored beside it.
    thread_local DateLanguage lastLanguage = parsedDateLanguage(QStringView());
    if (nls != lastSetting) {
        lastSetting = nls.toString();
        lastLanguage = parsedDateLanguage(nls);
    }
    return lastLanguage;
}

bool isLeapYear(int year)
{
    // Year 0 does not exist: 1 BC (stored as -1) behaves like year 0 of the proleptic calendar.
    const int y = year < 0 ? year + 1 : year;
    // With the shift, 1 BC (-1) becomes 0 and 5 BC (-5) becomes -4, and both count as leap years.
    // The remainder of a negative number is still 0 when it divides evenly, so the tests hold for
    // BC years too.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// A month outside 1 to 12 gives 31 instead of reading outside the table, so a caller that has not
// checked the month yet gets a lenient limit. February asks isLeapYear, which expects the year as
// stored, with BC years negative.
int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 31;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Returns the error number of the first field that is out of range, or 0 when all of them fit. The
// order decides which error is reported: day 32 gives 1847 in any month, while 30 February passes
// that test and gives 1839. The month is checked before daysInMonth is asked, so its answer for a
// bad month is not relied on here.
int dateFieldsError(int year, int month, int day, int hour, int minute, int second)
{
    if (year == 0 || year > 9999 || year < -4712)
        return 1841;
    if (month < 1 || month > 12)
        return 1843;
    if (day < 1 || day > 31)
        return 1847;
    if (day > daysInMonth(year, month))
        return 1839;
    if (hour < 0 || hour > 23)
        return 1850;
    if (minute < 0 || minute > 59)
        return 1851;
    if (second < 0 || second > 59)
        return 1852;
    return 0;
}

namespace {

// Reads exactly count digits at pos. A short text or a non-digit clears ok and gives 0, and ok is
// not set back to true, so a caller can share one flag over several fields and test it once at the
// end. The callers ask for at most nine digits, which fit an int.
int parseDigits(std::string_view s, size_t pos, size_t count, bool &ok)
{
    int v = 0;
    if (pos + count > s.size()) {
        ok = false;
        return 0;
    }
    for (size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') {
            ok = false;
            return 0;
        }
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

} // namespace

// Reads "YYYY-MM-DD", optionally followed by " HH:MM:SS" and a fraction of one to nine digits.
// Separators are tested at fixed positions and the digits through the shared ok flag. A text that
// deviates gives nullopt instead of an exception.
std::optional<DateTime> DateTime::fromStorage(std::string_view s)
{
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        // Taking the sign off first keeps the fixed positions below the same for BC and AD years.
        s.remove_prefix(1);
    }
    bool ok = true;
    DateTime d;
    if (s.size() < 10 || s[4] != '-' || s[7] != '-')
        return std::nullopt;
    d.year = parseDigits(s, 0, 4, ok);
    d.month = parseDigits(s, 5, 2, ok);
    d.day = parseDigits(s, 8, 2, ok);
    if (s.size() > 10) {
        // Anything longer than a bare date must hold the complete time: lengths from 11 to 18 are
        // refused, as there is no form with only hours or only minutes.
        if (s.size() < 19 || s[10] != ' ' || s[13] != ':' || s[16] != ':')
            return std::nullopt;
        d.hour = parseDigits(s, 11, 2, ok);
        d.minute = parseDigits(s, 14, 2, ok);
        d.second = parseDigits(s, 17, 2, ok);
        if (s.size() > 19) {
            // Length 20 would be a point without digits, and more than 29 would be over nine
            // digits, which do not fit nanoseconds.
            if (s[19] != '.' || s.size() > 29 || s.size() == 20)
                return std::nullopt;
            int n = parseDigits(s, 20, s.size() - 20, ok);
            // Scales the fraction to nanoseconds by the number of digits present: ".5" reads 5 and
            // is multiplied by ten eight times to 500000000, while ".000000005" stays 5.
            for (size_t k = s.size() - 20; k < 9; ++k)
                n *= 10;
            d.nanosecond = n;
        }
    }
    if (!ok || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour > 23 || d.minute > 59 ||
        d.second > 59 || d.year == 0)
        return std::nullopt;
    // The sign has to be applied before daysInMonth is asked, since BC leap years fall
    // differently: 29 February of year -5 exists, that of year 5 does not.
    if (negative)
        d.year = -d.year;
    // no stored value holds a day its month lacks: such a text is no date in storage form
    if (d.day > 28 && d.day > daysInMonth(d.year, d.month))
        return std::nullopt;
    return d;
}

namespace {

// value in at least width digits, zero-padded; value is not negative.
char *putDigits(char *out, int value, int width)
{
    // Digits are produced from the lowest up and then copied out in reverse. Twelve places hold
    // the nine digits that fieldsPrintable lets through; a wider value would still be written
    // whole, since width is a minimum. The do loop makes 0 give one digit.
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n < width)
        digits[n++] = '0';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

// "YYYY-MM-DD HH:MM:SS", as "%04d-%02d-%02d %02d:%02d:%02d" writes it (a '-' before BC
// years). Written by hand: a load script stores a date in every row, and the format string
// cost more than the rest of the conversion.
char *putDateStorage(char *out, const DateTime &d)
{
    if (d.year < 0)
        *out++ = '-';
    out = putDigits(out, d.year < 0 ? -d.year : d.year, 4);
    *out++ = '-';
    out = putDigits(out, d.month, 2);
    *out++ = '-';
    out = putDigits(out, d.day, 2);
    *out++ = ' ';
    out = putDigits(out, d.hour, 2);
    *out++ = ':';
    out = putDigits(out, d.minute, 2);
    *out++ = ':';
    return putDigits(out, d.second, 2);
}

// Guards the hand-written path: putDigits takes no negative values, and capping each field below
// 1000000000 bounds how many characters are written. Dates that fail take the snprintf path, so
// odd field values still give a text.
bool fieldsPrintable(const DateTime &d)
{
    const auto fits = [](int v) { return v >= 0 && v < 1000000000; };
    return d.year > -1000000000 && d.year < 1000000000 && fits(d.month) && fits(d.day) && fits(d.hour) &&
           fits(d.minute) && fits(d.second) && fits(d.nanosecond);
}

} // namespace

// Returns the number of characters written, without a terminator: the hand-written path adds none,
// so callers must use the length. The buffer must hold kDateStorageBytes characters.
std::size_t DateTime::writeDateStorage(char *out) const
{
    if (!fieldsPrintable(*this)) {
        const int n =
            std::snprintf(out, kDateStorageBytes, "%s%04d-%02d-%02d %02d:%02d:%02d", year < 0 ? "-" : "",
                          year < 0 ? -year : year, month, day, hour, minute, second);
        // snprintf returns the length it wanted, which can exceed the buffer, or a negative value
        // on failure. Clamping to between 0 and the buffer size less one gives the count of
        // characters that are really there.
        return std::min(std::size_t(std::max(n, 0)), kDateStorageBytes - 1);
    }
    return std::size_t(putDateStorage(out, *this) - out);
}

std::string DateTime::toDateStorage() const
{
    char buf[kDateStorageBytes];
    return std::string(buf, writeDateStorage(buf));
}

// The date storage form followed by a point and nine fraction digits, trailing zeros included, so
// that half a second ends in ".500000000". fromStorage reads this form back.
std::string DateTime::toTimestampStorage() const
{
    if (!fieldsPrintable(*this)) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s%04d-%02d-%02d %02d:%02d:%02d.%09d", year < 0 ? "-" : "",
                      year < 0 ? -year : year, month, day, hour, minute, second, nanosecond);
        return buf;
    }
    // Ample for the longest output: a sign, seven fields of at most nine digits and six separators
    // come to 70 characters.
    char buf[96];
    char *end = putDateStorage(buf, *this);
    *end++ = '.';
    return std::string(buf, putDigits(end, nanosecond, 9));
}

DateTime DateTime::fromQDateTime(const QDateTime &value)
{
    DateTime d;
    const QDate date = value.date();
    const QTime time = value.time();
    d.year = date.year();
    d.month = date.month();
    d.day = date.day();
    d.hour = time.hour();
    d.minute = time.minute();
    d.second = time.second();
    // QTime counts milliseconds, so the fraction gets at most three significant digits: 250 ms
    // becomes 250000000.
    d.nanosecond = time.msec() * 1000000;
    return d;
}

// Digits of the fraction below a millisecond are cut off, not rounded, so a value taken through Qt
// and back can lose them. Fields that make no valid QDate or QTime give an invalid QDateTime.
QDateTime DateTime::toQDateTime() const
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, nanosecond / 1000000));
}

DateTime DateTime::now()
{
    return fromQDateTime(QDateTime::currentDateTime());
}

// The day number in the proleptic Gregorian calendar. Counting the year from March puts the leap
// day at its end, so (153 * m + 2) / 5 gives the days before each month without a table. For 1
// January 2000, a is 1, y is 6799 and m is 10, and the sum is 1 + 306 + 2481635 + 1699 - 67 + 16 -
// 32045 = 2451545.
qint64 DateTime::julianDay() const
{
    const qint64 y0 = year < 0 ? year + 1 : year; // astronomical year numbering
    const qint64 a = (14 - month) / 12;
    const qint64 y = y0 + 4800 - a;
    const qint64 m = month + 12 * a - 3;
    // Division rounding down. The built-in division rounds toward zero and would miscount leap
    // days for negative years: -1 by 4 gives -1 here, not 0.
    auto fdiv = [](qint64 x, qint64 d) { return x >= 0 ? x / d : -((-x + d - 1) / d); };
    return day + (153 * m + 2) / 5 + 365 * y + fdiv(y, 4) - fdiv(y, 100) + fdiv(y, 400) - 32045;
}

// The inverse of julianDay: it splits the day count into centuries, years and March-based months
// in turn. 146097 is the number of days in 400 years and 1461 that in four. The time fields keep
// the defaults of DateTime.
DateTime DateTime::fromJulianDay(qint64 jd)
{
    auto fdiv = [](qint64 x, qint64 d) { return x >= 0 ? x / d : -((-x + d - 1) / d); };
    const qint64 a = jd + 32044;
    const qint64 b = fdiv(4 * a + 3, 146097);
    const qint64 c = a - fdiv(146097 * b, 4);
    const qint64 d = fdiv(4 * c + 3, 1461);
    const qint64 e = c - fdiv(1461 * d, 4);
    const qint64 m = fdiv(5 * e + 2, 153);
    DateTime r;
    r.day = int(e - fdiv(153 * m + 2, 5) + 1);
    // m counts from March as 0, so values 10 and 11 are January and February of the next calendar
    // year; fdiv(m, 10) is 1 for just those two, which takes 12 off the month and adds one to the
    // year.
    r.month = int(m + 3 - 12 * fdiv(m, 10));
    qint64 y = 100 * b + d - 4800 + fdiv(m, 10);
    // Undoes the shift of julianDay: the calculated year 0 is 1 BC and is stored as -1.
    if (y <= 0)
        y -= 1;
    r.year = int(y);
    return r;
}

// Splits seconds counted from the start of Julian day 0 into a day and a time of day. The
// nanoseconds are not part of the count, so a caller that needs them must set them itself.
DateTime DateTime::fromTotalSeconds(qint64 seconds)
{
    qint64 days = seconds / 86400;
    qint64 rest = seconds % 86400;
    // A negative count leaves a negative remainder. Borrowing a day keeps the time within 0 to
    // 86399: -1 becomes 23:59:59 of the day before.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime r = fromJulianDay(days);
    r.hour = int(rest / 3600);
    r.minute = int(rest / 60 % 60);
    r.second = int(rest % 60);
    return r;
}

// Sunday is 1 and Saturday 7, the numbering dayName and the week calculations expect. Day 2451545
// gives (2451546 % 7) + 1 = 7, a Saturday.
int DateTime::dayOfWeek() const
{
    return int((julianDay() + 1) % 7) + 1;
}

// Subtracts the day number of 1 January, so that day is 1. Only the year of first is set: this
// relies on a default DateTime standing on 1 January.
int DateTime::dayOfYear() const
{
    DateTime first;
    first.year = year;
    return int(julianDay() - first.julianDay()) + 1;
}

// ---------------------------------------------------------------------------------
// Format models

namespace {

// The elements a format model can hold. A new one needs an entry in kPatterns, output in
// appendDateToChar, and a look at isNumericElement, maxDigits and isDateField, whose default
// branches would otherwise classify it. Some spellings share a value: A.M. and P.M. are both
// AMDot, since the hour decides which is shown, and likewise B.C. and A.D. are both BCDot.
enum class El
{
    Literal,
    SYYYY,
    YCommaYYY,
    YYYY,
    YYY,
    YY,
    Y,
    IYYY,
    IYY,
    IY,
    I,
    RRRR,
    RR,
    SCC,
    CC,
    MONTH,
    MON,
    MM,
    RM,
    DDD,
    DD,
    D,
    DAY,
    DY,
    HH24,
    HH12,
    HH,
    MI,
    SSSSS,
    SS,
    AM,
    AMDot,
    BC,
    BCDot,
    FF,
    J,
    Q,
    WW,
    W,
    IW,
    X,
    YEAR,  // the year spelled out
    SYEAR, // the same, BC years with a minus sign
};

// How an element was typed in the format, which sets the case of the words it produces.
enum class Case
{
    Upper,
    Capital,
    Lower
};

// One element or literal of a format, with the modifiers in force at its place. FM and FX are
// switches in the format text, and their state is copied into each token, so the code that walks
// the tokens needs no state of its own.
struct Token
{
    El el = El::Literal;
    QString literal;
    // Matters for input: a quoted text has to be present there, while a single punctuation
    // character matches loosely.
    bool quoted = false;
    Case textCase = Case::Upper;
    bool fm = false;
    bool fx = false;
    bool th = false;
    bool sp = false; // SP, SPTH, THSP: the number spelled out in English, in the element's case
    Case thCase = Case::Upper;
    // Holds 1 to 9 when a digit follows FF.
    int ffDigits = 0;    // 0: the default
    // Needed when a suffix arrives later: the case of a spelled number is judged from the element
    // and its suffix together, so the format has to be read again from here.
    qsizetype start = 0; // where the element stands in the format
};

struct Pattern
{
    const char *text;
    El el;
};

// The first match wins, so an entry must stand before each entry that is a prefix of it: MONTH
// before MON, DDD and DAY before D, HH24 before HH, SSSSS before SS. With D ahead of DAY, the
// format DAY would be read as D and then fail on AY.
const Pattern kPatterns[] = {
    {"SYEAR", El::SYEAR}, {"YEAR", El::YEAR},   {"SYYYY", El::SYYYY}, {"Y,YYY", El::YCommaYYY},
    {"YYYY", El::YYYY},   {"YYY", El::YYY},     {"YY", El::YY},       {"Y", El::Y},
    {"IYYY", El::IYYY},   {"IYY", El::IYY},     {"IY", El::IY},       {"IW", El::IW},
    {"I", El::I},         {"RRRR", El::RRRR},   {"RR", El::RR},       {"SCC", El::SCC},
    {"CC", El::CC},       {"MONTH", El::MONTH}, {"MON", El::MON},     {"MM", El::MM},
    {"MI", El::MI},       {"RM", El::RM},       {"DDD", El::DDD},     {"DD", El::DD},
    {"DAY", El::DAY},     {"DY", El::DY},       {"D", El::D},         {"HH24", El::HH24},
    {"HH12", El::HH12},   {"HH", El::HH},       {"SSSSS", El::SSSSS}, {"SS", El::SS},
    {"A.M.", El::AMDot},  {"P.M.", El::AMDot},  {"A.D.", El::BCDot},  {"B.C.", El::BCDot},
    {"AM", El::AM},       {"PM", El::AM},       {"AD", El::BC},       {"BC", El::BC},
    {"FF", El::FF},       {"J", El::J},         {"Q", El::Q},         {"WW", El::WW},
    {"W", El::W},         {"X", El::X},
};

// The first two letters decide, and other characters are passed over: "month" is Lower, "Month" is
// Capital, "MONTH" and "MOnth" are Upper. A single capital letter counts as Upper. Skipping the
// points lets "a.m." and "A.m." be judged like "am" and "Am".
Case caseOf(QStringView text)
{
    QChar first, second;
    for (QChar c : text) {
        if (!c.isLetter())
            continue;
        if (first.isNull())
            first = c;
        else {
            second = c;
            break;
        }
    }
    if (first.isLower())
        return Case::Lower;
    if (!second.isNull() && second.isLower())
        return Case::Capital;
    return Case::Upper;
}

// Only the format side is turned to upper case, so the pattern must be given in capitals. A format
// that ends within the pattern does not match.
bool matchesAt(QStringView f, qsizetype i, const char *p)
{
    for (qsizetype k = 0; p[k]; ++k) {
        if (i + k >= f.size() || f.at(i + k).toUpper() != QLatin1Char(p[k]))
            return false;
    }
    return true;
}

// Tells which elements may carry TH or SP in a format and which ones dateFromChar reads as a run
// of digits. Everything not listed counts as numeric, so a new element that produces words has to
// be added here.
bool isNumericElement(El el)
{
    switch (el) {
    case El::MONTH:
    case El::MON:
    case El::DAY:
    case El::DY:
    case El::AM:
    case El::AMDot:
    case El::BC:
    case El::BCDot:
    case El::RM:
    case El::X:
    case El::YEAR:
    case El::SYEAR:
    case El::Literal:
        return false;
    default:
        return true;
    }
}

std::vector<Token> tokenizeFormat(QStringView f, Language language);

// Queries format row after row with the same few models: keep the last ones parsed.
const std::vector<Token> &tokenize(QStringView f, Language language)
{
    struct Entry
    {
        QString format;
        std::vector<Token> tokens;
    };
    thread_local std::array<Entry, 4> cache;
    thread_local size_t next = 0;
    for (const Entry &e : cache) {
        // An unused slot has no tokens. Without that test an empty format would match one; as it
        // is, an empty format is simply parsed again on each call.
        if (!e.tokens.empty() && e.format == f)
            return e.tokens;
    }
    // Parsed before the slot is touched, so an exception leaves the cached entry whole.
    std::vector<Token> tokens = tokenizeFormat(f, language);
    Entry &slot = cache[next];
    // Slots are replaced in turn, whichever was used last, so a fifth format pushes out the one
    // stored earliest.
    next = (next + 1) % cache.size();
    slot.format = f.toString();
    slot.tokens = std::move(tokens);
    return slot.tokens;
}

// Works from left to right, trying quoted text, punctuation, the FM and FX switches, suffixes of
// the element before, and finally the pattern table. "FMDDth Month" gives DD with th set, a blank,
// and MONTH with textCase Capital, all three with fm on. A letter or digit that fits nowhere
// raises 1821.
std::vector<Token> tokenizeFormat(QStringView f, Language language)
{
    std::vector<Token> tokens;
    bool fm = false, fx = false;
    qsizetype i = 0;
    while (i < f.size()) {
        const QChar c = f.at(i);
        if (c == u'"') {
            const qsizetype end = f.indexOf(u'"', i + 1);
            if (end < 0)
                throwOra(1821, language);
            Token t;
            t.literal = f.mid(i + 1, end - i - 1).toString();
            t.quoted = true;
            t.fm = fm;
            t.fx = fx;
            tokens.push_back(t);
            i = end + 1;
            continue;
        }
        // Each punctuation character becomes a token of its own; only quoted text makes a literal
        // of several characters.
        if (!c.isLetterOrNumber()) {
            Token t;
            t.literal = c;
            t.fm = fm;
            t.fx = fx;
            tokens.push_back(t);
            ++i;
            continue;
        }
        if (matchesAt(f, i, "FM")) {
            // A switch, not a setting: a second FM turns padding on again for the elements after
            // it.
            fm = !fm;
            i += 2;
            continue;
        }
        if (matchesAt(f, i, "FX")) {
            fx = !fx;
            i += 2;
            continue;
        }
        // A suffix belongs to the element directly before it, as a literal in between makes that
        // literal the last token. An element that already has a suffix takes no second one.
        if (!tokens.empty() && isNumericElement(tokens.back().el) && !tokens.back().th && !tokens.back().sp) {
            Token &last = tokens.back();
            // A spelled number takes its case from the element with its suffix: DDSP, Ddsp, ddsp,
            // and Jsp for an element of one letter.
            const int suffix = matchesAt(f, i, "SPTH") || matchesAt(f, i, "THSP") ? 4
                               : matchesAt(f, i, "SP")                            ? 2
                                                                                  : 0;
            if (suffix > 0) {
                last.sp = true;
                last.th = suffix == 4;
                last.textCase = caseOf(f.mid(last.start, i + suffix - last.start));
                i += suffix;
                continue;
            }
            if (matchesAt(f, i, "TH")) {
                last.th = true;
                last.thCase = caseOf(f.mid(i, 2));
                i += 2;
                continue;
            }
        }
        const Pattern *match = nullptr;
        for (const Pattern &p : kPatterns) {
            if (matchesAt(f, i, p.text)) {
                match = &p;
                break;
            }
        }
        if (!match)
            throwOra(1821, language);
        const qsizetype len = qsizetype(qstrlen(match->text));
        Token t;
        t.el = match->el;
        t.start = i;
        t.textCase = caseOf(f.mid(i, len));
        t.fm = fm;
        t.fx = fx;
        i += len;
        // The digit is taken as a part of FF, so FF3 is one token showing three digits. A 0 is not
        // accepted here and then matches no pattern.
        if (t.el == El::FF && i < f.size() && f.at(i) >= u'1' && f.at(i) <= u'9') {
            t.ffDigits = f.at(i).digitValue();
            ++i;
        }
        tokens.push_back(t);
    }
    return tokens;
}

const char *const kMonthsEn[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                 "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char *const kDaysEn[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
const char16_t *const kDaysJa[] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日",
                                   u"木曜日", u"金曜日", u"土曜日"};
const char16_t *const kDaysJaShort[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
const char *const kRoman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

// German and French names and abbreviations as the server's locale data spells them.
const char16_t *const kMonthsDe[] = {u"JANUAR",    u"FEBRUAR", u"MÄRZ",     u"APRIL",
                                     u"MAI",       u"JUNI",    u"JULI",     u"AUGUST",
                                     u"SEPTEMBER", u"OKTOBER", u"NOVEMBER", u"DEZEMBER"};
const char16_t *const kMonthsDeShort[] = {u"JAN", u"FEB", u"MRZ", u"APR", u"MAI", u"JUN",
                                          u"JUL", u"AUG", u"SEP", u"OKT", u"NOV", u"DEZ"};
const char16_t *const kDaysDe[] = {u"SONNTAG",    u"MONTAG",  u"DIENSTAG", u"MITTWOCH",
                                   u"DONNERSTAG", u"FREITAG", u"SAMSTAG"};
const char16_t *const kDaysDeShort[] = {u"SO", u"MO", u"DI", u"MI", u"DO", u"FR", u"SA"};
const char16_t *const kMonthsFr[] = {u"JANVIER",   u"FÉVRIER", u"MARS",     u"AVRIL",
                                     u"MAI",       u"JUIN",    u"JUILLET",  u"AOÛT",
                                     u"SEPTEMBRE", u"OCTOBRE", u"NOVEMBRE", u"DÉCEMBRE"};
const char16_t *const kMonthsFrShort[] = {u"JANV.", u"FÉVR.", u"MARS",  u"AVR.", u"MAI",  u"JUIN",
                                          u"JUIL.", u"AOÛT",  u"SEPT.", u"OCT.", u"NOV.", u"DÉC."};
const char16_t *const kDaysFr[] = {u"DIMANCHE", u"LUNDI",    u"MARDI", u"MERCREDI",
                                   u"JEUDI",    u"VENDREDI", u"SAMEDI"};
const char16_t *const kDaysFrShort[] = {u"DIM.", u"LUN.", u"MAR.", u"MER.", u"JEU.", u"VEN.", u"SAM."};

// The month must be 1 to 12, as it indexes the tables directly. Japanese names are the number
// followed by the month character, the same in both forms. English abbreviations are the first
// three letters, while German and French need tables because theirs are not: MÄRZ shortens to MRZ
// and JUILLET to JUIL.
QString monthName(int month, bool abbreviated, DateLanguage lang)
{
    switch (lang) {
    case DateLanguage::Japanese:
        return QString::number(month) + u'月';
    case DateLanguage::German:
        return QString::fromUtf16(abbreviated ? kMonthsDeShort[month - 1] : kMonthsDe[month - 1]);
    case DateLanguage::French:
        return QString::fromUtf16(abbreviated ? kMonthsFrShort[month - 1] : kMonthsFr[month - 1]);
    case DateLanguage::English:
        break;
    }
    const QString full = QLatin1String(kMonthsEn[month - 1]);
    return abbreviated ? full.left(3) : full;
}

// Takes the numbering of dayOfWeek, Sunday 1 to Saturday 7, and indexes the tables without a
// check.
QString dayName(int dow, bool abbreviated, DateLanguage lang)
{
    switch (lang) {
    case DateLanguage::Japanese:
        return QString::fromUtf16(abbreviated ? kDaysJaShort[dow - 1] : kDaysJa[dow - 1]);
    case DateLanguage::German:
        return QString::fromUtf16(abbreviated ? kDaysDeShort[dow - 1] : kDaysDe[dow - 1]);
    case DateLanguage::French:
        return QString::fromUtf16(abbreviated ? kDaysFrShort[dow - 1] : kDaysFr[dow - 1]);
    case DateLanguage::English:
        break;
    }
    const QString full = QLatin1String(kDaysEn[dow - 1]);
    return abbreviated ? full.left(3) : full;
}

QString applyCase(const QString &s, Case c)
{
    switch (c) {
    case Case::Upper:
        return s.toUpper();
    case Case::Lower:
        return s.toLower();
    // A capital starts each run of letters, not just the text, so TWENTY-ONE becomes Twenty-One
    // and P.M. keeps both capitals.
    case Case::Capital: {
        QString r = s.toLower();
        bool start = true;
        for (qsizetype i = 0; i < r.size(); ++i) {
            if (r.at(i).isLetter()) {
                if (start)
                    r[i] = r.at(i).toUpper();
                start = false;
            } else {
                start = true;
            }
        }
        return r;
    }
    }
    return s;
}

// The last digit chooses the suffix except for 11 to 13, tested on the last two digits: 21 gives
// ST, but 11 and 111 give TH. Only an Upper suffix stays in capitals, so "Th" in a format shows as
// "th".
QString ordinalSuffix(qint64 v, Case c)
{
    const qint64 last2 = v % 100, last = v % 10;
    const char *s = "TH";
    if (last2 < 11 || last2 > 13) {
        if (last == 1)
            s = "ST";
        else if (last == 2)
            s = "ND";
        else if (last == 3)
            s = "RD";
    }
    return c == Case::Upper ? QLatin1String(s) : QString(QLatin1String(s)).toLower();
}

// A number in English words, as the SP suffixes and YEAR show it: "TWO THOUSAND FIFTY-SIX".
QString spelled(qint64 v)
{
    static const char *const ones[] = {"ZERO",    "ONE",     "TWO",       "THREE",    "FOUR",
                                       "FIVE",    "SIX",     "SEVEN",     "EIGHT",    "NINE",
                                       "TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                                       "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
    static const char *const tens[] = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                                       "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
    if (v < 0)
        return QStringLiteral("MINUS ") + spelled(-v);
    if (v < 20)
        return QLatin1String(ones[v]);
    if (v < 100)
        return QLatin1String(tens[v / 10]) +
               (v % 10 ? u'-' + QString(QLatin1String(ones[v % 10])) : QString());
    static const struct
    {
        qint64 size;
        const char *name;
    } scales[] = {{1000000000, "BILLION"}, {1000000, "MILLION"}, {1000, "THOUSAND"}, {100, "HUNDRED"}};
    for (const auto &scale : scales) {
        if (v < scale.size)
            continue;
        const qint64 rest = v % scale.size;
        return spelled(v / scale.size) + u' ' + QLatin1String(scale.name) +
               (rest ? u' ' + spelled(rest) : QString());
    }
    return QString();
}

// The ordinal of a spelled number: its last word becomes FIRST, SECOND, TWELFTH, TWENTIETH ...
QString spelledOrdinal(qint64 v)
{
    QString s = spelled(v);
    qsizetype start = s.size();
    while (start > 0 && s.at(start - 1) != u' ' && s.at(start - 1) != u'-')
        --start;
    const QString last = s.mid(start);
    static const QHash<QString, QString> irregular = {{QStringLiteral("ONE"), QStringLiteral("FIRST")},
                                                      {QStringLiteral("TWO"), QStringLiteral("SECOND")},
                                                      {QStringLiteral("THREE"), QStringLiteral("THIRD")},
                                                      {QStringLiteral("FIVE"), QStringLiteral("FIFTH")},
                                                      {QStringLiteral("EIGHT"), QStringLiteral("EIGHTH")},
                                                      {QStringLiteral("NINE"), QStringLiteral("NINTH")},
                                                      {QStringLiteral("TWELVE"), QStringLiteral("TWELFTH")}};
    QString ordinal = irregular.value(last);
    if (ordinal.isEmpty())
        ordinal =
            last.endsWith(u'Y') ? last.chopped(1) + QStringLiteral("IETH") : last + QStringLiteral("TH");
    return s.left(start) + ordinal;
}

// A year as YEAR spells it: by its two halves ("NINETEEN NINETY-EIGHT", "TWENTY ELEVEN"), with
// the thousands where the first half is a round number and the second under ten ("TWO
// THOUSAND THREE").
QString spelledYear(int year)
{
    const int high = year / 100, low = year % 100;
    if (high == 0)
        return spelled(low);
    // Has to come before the test for low == 0: 2000 would otherwise be spelled TWENTY HUNDRED
    // instead of TWO THOUSAND. 1900 fails this test, as 19 is not round, and becomes NINETEEN
    // HUNDRED.
    if (high % 10 == 0 && low < 10)
        return spelled(year);
    if (low == 0)
        return spelled(high) + QStringLiteral(" HUNDRED");
    return spelled(high) + u' ' + spelled(low);
}

// A week belongs to the year that holds its Thursday, so the week and its year are both read from
// that day. 1 January 2000 is a Saturday, wd 6; its Thursday is 30 December 1999, day 364, which
// makes it week 363 / 7 + 1 = 52 of 1999.
void isoWeek(const DateTime &d, int &isoYear, int &week)
{
    const int wd = (d.dayOfWeek() + 5) % 7 + 1; // Monday 1 .. Sunday 7
    const DateTime thursday = DateTime::fromJulianDay(d.julianDay() + 4 - wd);
    isoYear = thursday.year;
    week = (thursday.dayOfYear() - 1) / 7 + 1;
}

// Gives the magnitude only, so callers add a sign themselves. FM drops the leading zeros; a number
// longer than width is not cut.
QString padNumber(qint64 v, int width, bool fm)
{
    const QString s = QString::number(v < 0 ? -v : v);
    return fm ? s : s.rightJustified(width, u'0');
}

} // namespace

// Checks a format without using it: an unknown element, an open quote, or FF where fraction is
// false raises 1821. It calls the parser directly, so the formats cached for running queries are
// not pushed out.
void checkSessionDateFormat(QStringView format, bool fraction, Language language)
{
    for (const Token &t : tokenizeFormat(format, language)) {
        if (t.el == El::FF && !fraction)
            throwOra(1821, language);
    }
}

// A scale outside 0 to 9 means none is known and gives six digits. A scale of 0 is kept, and FF
// then shows no digits.
int fractionShown(int scale)
{
    return scale >= 0 && scale <= 9 ? scale : 6;
}

QString dateToChar(const DateTime &d, QStringView format, DateLanguage names, Language language,
                   int weekStart, int fraction)
{
    QString out;
    out.reserve(32);
    appendDateToChar(out, d, format, names, language, weekStart, fraction);
    return out;
}

// Appends to out so that a caller can build a longer text without temporaries. In the loop, an
// element sets either piece, a finished text, or number with its width; the code after the switch
// turns a number into words, plain digits or an ordinal. weekStart uses the Sunday 1 numbering.
void appendDateToChar(QString &out, const DateTime &d, QStringView format, DateLanguage names,
                      Language language, int weekStart, int fraction)
{
    const std::vector<Token> &tokens = tokenize(format, language);
    const int absYear = d.year < 0 ? -d.year : d.year;
    for (const Token &t : tokens) {
        QString piece;
        // Stays -1 for elements that build their own piece, and the tests for number >= 0 below
        // depend on that.
        qint64 number = -1;
        int width = 0;
        switch (t.el) {
        case El::Literal:
            out += t.literal;
            continue;
        case El::SYYYY:
            // A year or century with a sign keeps a blank in the place of the minus for AD, so
            // that columns line up; FM removes the blank.
            piece = (d.year < 0 ? QStringLiteral("-") : (t.fm ? QString() : QStringLiteral(" "))) +
                    padNumber(absYear, 4, t.fm);
            break;
        case El::YYYY:
        case El::RRRR:
            number = absYear;
            width = 4;
            break;
        case El::YCommaYYY: {
            const QString s = padNumber(absYear, 4, t.fm);
            // The comma stands before the last three digits: 2024 gives 2,024 and 987, padded to
            // four, gives 0,987. Under FM a year of up to three digits has no comma.
            piece = s.size() > 3 ? s.left(s.size() - 3) + u',' + s.right(3) : s;
            break;
        }
        case El::YYY:
            number = absYear % 1000;
            width = 3;
            break;
        case El::YY:
        case El::RR:
            number = absYear % 100;
            width = 2;
            break;
        case El::Y:
            number = absYear % 10;
            width = 1;
            break;
        case El::IYYY:
        case El::IYY:
        case El::IY:
        case El::I: {
            int iy = 0, w = 0;
            isoWeek(d, iy, w);
            iy = iy < 0 ? -iy : iy;
            width = t.el == El::IYYY ? 4 : t.el == El::IYY ? 3 : t.el == El::IY ? 2 : 1;
            // The width also picks the divisor: IYY has width 3 and takes the year modulo 1000, so
            // 2024 shows as 024. This is the year of the ISO week, which can differ from the
            // calendar year around 1 January.
            static const int mods[] = {10, 100, 1000, 10000};
            number = iy % mods[width - 1];
            break;
        }
        case El::IW: {
            int iy = 0, w = 0;
            isoWeek(d, iy, w);
            number = w;
            width = 2;
            break;
        }
        case El::SCC:
        case El::CC: {
            // Centuries begin with the year ending in 01: 2000 gives 2099 / 100 = 20, and 2001
            // gives 21.
            const int cc = (absYear + 99) / 100;
            if (t.el == El::SCC)
                piece = (d.year < 0 ? QStringLiteral("-") : (t.fm ? QString() : QStringLiteral(" "))) +
                        padNumber(cc, 2, t.fm);
            else {
                number = cc;
                width = 2;
            }
            break;
        }
        case El::MONTH:
        case El::MON: {
            // MON is not padded to a common width, so the stored names can be appended as they
            // are. Other languages, and a month out of range, take the general way below.
            if (t.el == El::MON && names == DateLanguage::English && d.month >= 1 && d.month <= 12) {
                // The default date format's month, once per shown date: made once.
                static const std::array<std::array<QString, 12>, 3> shortNames = [] {
                    std::array<std::array<QString, 12>, 3> all;
                    for (int c = 0; c < 3; ++c)
                        for (int m = 1; m <= 12; ++m)
                            all[size_t(c)][size_t(m - 1)] =
                                applyCase(monthName(m, true, DateLanguage::English), c == 0   ? Case::Upper
                                                                                     : c == 1 ? Case::Capital
                                                                                              : Case::Lower);
                    return all;
                }();
                const int c = t.textCase == Case::Upper ? 0 : t.textCase == Case::Capital ? 1 : 2;
                out += shortNames[size_t(c)][size_t(d.month - 1)];
                continue;
            }
            piece = applyCase(monthName(d.month, t.el == El::MON, names), t.textCase);
            if (!t.fm && t.el == El::MONTH) {
                // Full names are padded to the longest of the same language, nine characters in
                // English, so that what follows lines up. MON and the short day names are left as
                // they are.
                int longest = 0;
                for (int m = 1; m <= 12; ++m)
                    longest = std::max(longest, int(monthName(m, t.el == El::MON, names).size()));
                piece = piece.leftJustified(longest, u' ');
            }
            break;
        }
        case El::MM:
            number = d.month;
            width = 2;
            break;
        case El::RM:
            piece = applyCase(QLatin1String(kRoman[d.month - 1]), t.textCase);
            if (!t.fm)
                piece = piece.leftJustified(4, u' ');
            break;
        case El::DDD:
            number = d.dayOfYear();
            width = 3;
            break;
        case El::DD:
            number = d.day;
            width = 2;
            break;
        case El::D:
            // Shifts the day so that weekStart becomes 1. With weekStart 2, Monday, a Sunday gives
            // (1 - 2 + 7) % 7 + 1 = 7. Adding 7 keeps the remainder from being negative.
            number = (d.dayOfWeek() - weekStart + 7) % 7 + 1;
            width = 1;
            break;
        case El::DAY:
        case El::DY: {
            piece = applyCase(dayName(d.dayOfWeek(), t.el == El::DY, names), t.textCase);
            if (!t.fm && t.el == El::DAY) {
                int longest = 0;
                for (int k = 1; k <= 7; ++k)
                    longest = std::max(longest, int(dayName(k, t.el == El::DY, names).size()));
                piece = piece.leftJustified(longest, u' ');
            }
            break;
        }
        case El::HH24:
            number = d.hour;
            width = 2;
            break;
        case El::HH12:
        case El::HH:
            // Midnight and noon both show as 12, and 15 shows as 3.
            number = d.hour % 12 == 0 ? 12 : d.hour % 12;
            width = 2;
            break;
        case El::MI:
            number = d.minute;
            width = 2;
            break;
        case El::SS:
            number = d.second;
            width = 2;
            break;
        case El::SSSSS:
            number = d.hour * 3600 + d.minute * 60 + d.second;
            width = 5;
            break;
        case El::AM:
        case El::AMDot:
            if (names == DateLanguage::Japanese)
                piece = d.hour < 12 ? QStringLiteral("午前") : QStringLiteral("午後");
            else if (t.el == El::AM)
                piece = applyCase(d.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"), t.textCase);
            else
                piece = applyCase(d.hour < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."), t.textCase);
            break;
        case El::BC:
        case El::BCDot:
            if (names == DateLanguage::Japanese)
                piece = d.year < 0 ? QStringLiteral("紀元前") : QStringLiteral("西暦");
            else if (t.el == El::BC)
                piece = applyCase(d.year < 0 ? QStringLiteral("BC") : QStringLiteral("AD"), t.textCase);
            else
                piece = applyCase(d.year < 0 ? QStringLiteral("B.C.") : QStringLiteral("A.D."), t.textCase);
            break;
        case El::FF: {
            // kDateFraction marks a value that has no fraction at all, for which FF is an error
            // rather than a row of zeros.
            if (fraction == kDateFraction)
                throwOra(1821, language);
            const int digits = t.ffDigits ? t.ffDigits : fractionShown(fraction);
            // Padding to nine digits first keeps the leading zeros: 5000000 nanoseconds is
            // 005000000, and three digits of it are 005. Digits beyond the wanted ones are cut,
            // not rounded.
            piece = QString::number(d.nanosecond).rightJustified(9, u'0').left(digits);
            break;
        }
        case El::J:
            number = d.julianDay();
            width = 7;
            break;
        case El::Q:
            number = (d.month - 1) / 3 + 1;
            width = 1;
            break;
        case El::WW:
            // Week 1 starts on 1 January whatever its weekday, so day 8 opens week 2. W counts the
            // same way from the first of the month.
            number = (d.dayOfYear() - 1) / 7 + 1;
            width = 2;
            break;
        case El::W:
            number = (d.day - 1) / 7 + 1;
            width = 1;
            break;
        case El::X:
            piece = QStringLiteral(".");
            break;
        case El::YEAR:
        case El::SYEAR:
            piece = applyCase(spelledYear(absYear), t.textCase);
            if (t.el == El::SYEAR)
                piece.prepend(d.year < 0 ? QStringLiteral("-") : (t.fm ? QString() : QStringLiteral(" ")));
            break;
        }
        // Comes before the digit branches, since SPTH sets both flags and has to give words, not
        // digits with a suffix.
        if (number >= 0 && t.sp) {
            out += applyCase(t.th ? spelledOrdinal(number) : spelled(number), t.textCase);
            continue;
        }
        if (number >= 0 && !t.th) {
            // Digits straight into the result: most elements of a date are numbers.
            char digits[24];
            const auto r = std::to_chars(digits, digits + sizeof digits, number);
            for (qsizetype k = r.ptr - digits; !t.fm && k < width; ++k)
                out += u'0';
            for (const char *p = digits; p < r.ptr; ++p)
                out += QLatin1Char(*p);
            continue;
        }
        if (number >= 0) {
            piece = padNumber(number, width, t.fm);
            if (t.th)
                piece += ordinalSuffix(number, t.thCase);
        }
        out += piece;
    }
}

// ---------------------------------------------------------------------------------
// TO_DATE

namespace {

// How many digits an element reads at most. The limit is what splits fields written without
// separators: with YYYYMMDD, 20240131 falls apart into 2024, 01 and 31. Under FX it is also the
// exact count required, except for FF. Elements not listed, such as Y, D and Q, read one digit.
int maxDigits(El el)
{
    switch (el) {
    case El::SYYYY:
    case El::YYYY:
    case El::RRRR:
    case El::IYYY:
        return 4;
    case El::YYY:
    case El::IYY:
    case El::DDD:
        return 3;
    case El::YY:
    case El::RR:
    case El::IY:
    case El::CC:
    case El::SCC:
    case El::MM:
    case El::DD:
    case El::HH24:
    case El::HH12:
    case El::HH:
    case El::MI:
    case El::SS:
    case El::WW:
    case El::IW:
        return 2;
    case El::SSSSS:
        return 5;
    case El::J:
        return 7;
    case El::FF:
        return 9;
    default:
        return 1;
    }
}

// The elements that may not be missing when the text ends early. Times are left out because they
// default to zero.
bool isDateField(El el)
{
    switch (el) {
    case El::SYYYY:
    case El::YCommaYYY:
    case El::YYYY:
    case El::YYY:
    case El::YY:
    case El::Y:
    case El::RRRR:
    case El::RR:
    case El::MONTH:
    case El::MON:
    case El::MM:
    case El::RM:
    case El::DDD:
    case El::DD:
    case El::J:
        return true;
    default:
        return false;
    }
}

// Case-insensitive match of one of `names` at `pos`; the longest wins. Returns its index.
int matchName(QStringView text, qsizetype pos, const QStringList &names, qsizetype &length)
{
    int best = -1;
    length = 0;
    for (int k = 0; k < names.size(); ++k) {
        const QString &n = names.at(k);
        if (n.size() > length && text.mid(pos).startsWith(n, Qt::CaseInsensitive)) {
            best = k;
            length = n.size();
        }
    }
    return best;
}

} // namespace

// Reads text by the tokens of format in two stages. The loop fills separate fields and checks most
// of them on their own; after it, defaults are filled in and competing fields are settled, with J
// ahead of DDD and DDD ahead of year, month and day. Failures leave through throwOra. nowOverride
// replaces the clock as the source of the current year and month.
DateTime dateFromChar(QStringView text, QStringView format, DateLanguage names, Language language,
                      const DateTime *nowOverride, bool fraction)
{
    const std::vector<Token> &tokens = tokenize(format, language);
    // The current date fills in what the format leaves out. Reading the clock means reading the
    // local time zone, which costs more than a whole conversion: only when it is needed.
    std::optional<DateTime> nowValue;
    auto current = [&]() -> const DateTime & {
        if (!nowValue)
            nowValue = nowOverride ? *nowOverride : DateTime::now();
        return *nowValue;
    };
    // Declared to return a DateTime so that callers can write return fail(code); it throws instead
    // of producing a value.
    auto fail = [&](int code) -> DateTime { throwOra(code, language); };

    // The day defaults to 1 and the time to midnight, while year and month come from the current
    // date after the loop. A format of only HH24:MI therefore gives that time on the first of the
    // current month.
    int year = 0, month = 0, day = 1, hour = 0, minute = 0, second = 0, nanos = 0;
    int dayOfYear = -1, seconds = -1;
    qint64 julian = -1;
    int hour12 = -1;
    int meridian = -1; // 0 AM, 1 PM
    bool bc = false;
    bool yearSet = false, monthSet = false;
    std::vector<El> seen;

    qsizetype pos = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&]() {
        while (pos < n && text.at(pos).isSpace())
            ++pos;
    };

    // Spelled forms are for output only.
    for (const Token &t : tokens) {
        if (t.sp || t.el == El::YEAR || t.el == El::SYEAR)
            return fail(1820);
        if (t.el == El::FF && !fraction)
            return fail(1821);
    }
    for (size_t ti = 0; ti < tokens.size(); ++ti) {
        const Token &t = tokens[ti];
        if (t.el == El::Literal) {
            // FX demands the literal at this very place, blanks included. Without it, a quoted
            // text may have blanks before it and may be missing at the end of the input.
            if (t.fx) {
                if (!text.mid(pos).startsWith(t.literal, Qt::CaseInsensitive))
                    return fail(1861);
                pos += t.literal.size();
            } else if (t.quoted) {
                skipBlanks();
                const QString lit = t.literal.trimmed();
                if (pos >= n)
                    continue;
                if (!text.mid(pos).startsWith(lit, Qt::CaseInsensitive))
                    return fail(1861);
                pos += lit.size();
            } else {
                // Punctuation matches any run of punctuation or none.
                while (pos < n && !text.at(pos).isLetterOrNumber())
                    ++pos;
            }
            continue;
        }
        // Without FX, blanks before an element are passed over, which also takes in the padding
        // that output adds after names.
        if (!t.fx)
            skipBlanks();
        if (pos >= n) {
            // The text ended: time fields left over default to zero, date fields are missing.
            for (size_t k = ti; k < tokens.size(); ++k) {
                if (isDateField(tokens[k].el))
                    return fail(1840);
            }
            break;
        }
        // The same element twice is refused, since its second value would silently replace the
        // first. Spellings with different values, such as HH24 and HH12, count as different here.
        // X may repeat, as it holds no value.
        if (t.el != El::Literal && t.el != El::X && std::find(seen.begin(), seen.end(), t.el) != seen.end())
            return fail(1810);
        seen.push_back(t.el);

        if (isNumericElement(t.el) && t.el != El::YCommaYYY) {
            bool negative = false;
            if ((t.el == El::SYYYY || t.el == El::SCC) && (text.at(pos) == u'-' || text.at(pos) == u'+')) {
                negative = text.at(pos) == u'-';
                ++pos;
            }
            int limit = maxDigits(t.el);
            // YY and RR take a four-digit year too, unless digits of the next field follow.
            if ((t.el == El::YY || t.el == El::RR) &&
                (ti + 1 == tokens.size() || !isNumericElement(tokens[ti + 1].el)))
                limit = 4;
            qsizetype start = pos;
            qint64 v = 0;
            while (pos < n && pos - start < limit && text.at(pos).unicode() >= '0' &&
                   text.at(pos).unicode() <= '9') {
                v = v * 10 + (text.at(pos).unicode() - '0');
                ++pos;
            }
            const int count = int(pos - start);
            // a fraction of no digits, as FF writes a TIMESTAMP(0)'s, is none
            if (count == 0 && t.el == El::FF) {
                nanos = 0;
                continue;
            }
            if (count == 0) {
                // MM takes a month name too.
                if (t.el == El::MM) {
                    qsizetype len = 0;
                    QStringList all;
                    for (int m = 1; m <= 12; ++m)
                        all << monthName(m, false, names) << monthName(m, true, names);
                    const int k = matchName(text, pos, all, len);
                    if (k < 0)
                        return fail(1843);
                    // The list holds the full and the short name of each month in turn, so two
                    // neighbouring indexes mean one month: FEB is at index 3, and 3 / 2 + 1 = 2.
                    month = k / 2 + 1;
                    monthSet = true;
                    pos += len;
                    continue;
                }
                return fail(1858);
            }
            if (t.fx && count != maxDigits(t.el) && t.el != El::FF)
                return fail(1862);
            switch (t.el) {
            case El::SYYYY:
            case El::YYYY:
            case El::IYYY:
                year = int(v);
                if (negative)
                    bc = true;
                yearSet = true;
                break;
            case El::YYY:
            case El::IYY:
                // the last digits of the year, the others the current year's
                year = int(current().year / 1000 * 1000 + v);
                yearSet = true;
                break;
            case El::YY:
            case El::IY:
                year = count <= 2 ? int(current().year / 100 * 100 + v) : int(v);
                yearSet = true;
                break;
            case El::Y:
            case El::I:
                year = int(current().year / 10 * 10 + v);
                yearSet = true;
                break;
            case El::RR:
            case El::RRRR:
                // RRRR given two digits reads them as RR does; RR given four, as RRRR
                if (count <= 2) {
                    const int cur = current().year % 100, century = current().year / 100 * 100;
                    if (v < 50)
                        year = int(cur < 50 ? century + v : century + 100 + v);
                    else
                        year = int(cur < 50 ? century - 100 + v : century + v);
                } else {
                    year = int(v);
                }
                yearSet = true;
                break;
            case El::CC:
            case El::SCC:
                // A century stands for its first year: 21 gives 2001.
                year = int((v - 1) * 100 + 1);
                yearSet = true;
                break;
            case El::MM:
                if (v < 1 || v > 12)
                    return fail(1843);
                month = int(v);
                monthSet = true;
                break;
            case El::DD:
                if (v < 1 || v > 31)
                    return fail(1847);
                day = int(v);
                break;
            case El::DDD:
                dayOfYear = int(v);
                break;
            case El::D:
                if (v < 1 || v > 7)
                    return fail(1846);
                break;
            case El::HH24:
                if (v > 23)
                    return fail(1850);
                hour = int(v);
                break;
            case El::HH:
            case El::HH12:
                if (v < 1 || v > 12)
                    return fail(1849);
                hour12 = int(v);
                break;
            case El::MI:
                if (v > 59)
                    return fail(1851);
                minute = int(v);
                break;
            case El::SS:
                if (v > 59)
                    return fail(1852);
                second = int(v);
                break;
            case El::SSSSS:
                if (v > 86399)
                    return fail(1853);
                seconds = int(v);
                break;
            case El::FF: {
                qint64 f = v;
                // The digits are the leading ones of the fraction, so they are scaled by how many
                // were read: 25 becomes 250000000.
                for (int k = count; k < 9; ++k)
                    f *= 10;
                nanos = int(f);
                break;
            }
            case El::J:
                // The upper limit is the day number of 31 December 9999, the last day the year
                // range allows.
                if (v < 1 || v > 5373484)
                    return fail(1854);
                julian = v;
                break;
            default: // Q, WW, W, IW: read and ignored, as Oracle does not use them for dates
                break;
            }
            continue;
        }
        switch (t.el) {
        case El::YCommaYYY: {
            qint64 v = 0;
            int count = 0;
            // A comma is skipped once a digit has been read, so both 2,024 and 2024 are accepted.
            // Up to five digits are taken; a year above 9999 is then refused by the range check
            // after the loop.
            while (pos < n && (text.at(pos).isDigit() || (text.at(pos) == u',' && count > 0)) && count < 5) {
                if (text.at(pos) != u',') {
                    v = v * 10 + text.at(pos).digitValue();
                    ++count;
                }
                ++pos;
            }
            if (count == 0)
                return fail(1858);
            year = int(v);
            yearSet = true;
            break;
        }
        case El::MONTH:
        case El::MON:
        case El::RM: {
            QStringList all;
            for (int m = 1; m <= 12; ++m) {
                if (t.el == El::RM)
                    all << QLatin1String(kRoman[m - 1]);
                else
                    all << monthName(m, false, names) << monthName(m, true, names);
            }
            qsizetype len = 0;
            const int k = matchName(text, pos, all, len);
            if (k < 0)
                return fail(1843);
            // Roman numerals have one entry per month, the names two, hence the different step
            // from index to month.
            month = t.el == El::RM ? k + 1 : k / 2 + 1;
            monthSet = true;
            pos += len;
            break;
        }
        case El::DAY:
        case El::DY: {
            QStringList all;
            for (int k = 1; k <= 7; ++k)
                all << dayName(k, false, names) << dayName(k, true, names);
            qsizetype len = 0;
            // The name has to be a known one and is passed over, but it has no influence on the
            // resulting date.
            if (matchName(text, pos, all, len) < 0)
                return fail(1846);
            pos += len;
            break;
        }
        case El::AM:
        case El::AMDot: {
            const QStringList all = {QStringLiteral("A.M."), QStringLiteral("P.M."), QStringLiteral("AM"),
                                     QStringLiteral("PM"),   QStringLiteral("午前"), QStringLiteral("午後")};
            qsizetype len = 0;
            const int k = matchName(text, pos, all, len);
            if (k < 0)
                return fail(1855);
            // The list alternates between morning and afternoon forms, so an odd index means PM.
            // The BC and AD list below depends on the same order, with even meaning BC. Dotted,
            // plain and Japanese forms are accepted whichever one the format names.
            meridian = k % 2;
            pos += len;
            break;
        }
        case El::BC:
        case El::BCDot: {
            const QStringList all = {QStringLiteral("B.C."),   QStringLiteral("A.D."),
                                     QStringLiteral("BC"),     QStringLiteral("AD"),
                                     QStringLiteral("紀元前"), QStringLiteral("西暦")};
            qsizetype len = 0;
            const int k = matchName(text, pos, all, len);
            if (k < 0)
                return fail(1856);
            bc = k % 2 == 0;
            pos += len;
            break;
        }
        case El::X:
            if (text.at(pos) == u'.')
                ++pos;
            break;
        default:
            break;
        }
    }
    if (!yearSet)
        year = current().year;
    if (!monthSet)
        month = current().month;
    while (pos < n && text.at(pos).isSpace())
        ++pos;
    // Apart from blanks, text left over after the last element is an error, so a longer input is
    // not cut short unnoticed.
    if (pos < n)
        return fail(1830);

    // Settled after the loop because AM or PM may stand before or after the hour. The remainder
    // turns 12 into 0, so 12 AM is 0 and 12 PM is 12. Without a marker the hour counts as morning,
    // and a 12-hour value replaces one from HH24.
    if (hour12 >= 0)
        hour = hour12 % 12 + (meridian == 1 ? 12 : 0);
    // Seconds of the day override the hour, minute and second fields: 49530 becomes 13:45:30.
    if (seconds >= 0) {
        hour = seconds / 3600;
        minute = seconds / 60 % 60;
        second = seconds % 60;
    }
    if (year == 0 || year > 9999 || year < -4712)
        return fail(1841);
    // The fields hold the year without its sign, and a minus and a BC mark share one flag, so
    // giving both does not turn the year positive again. This comes before the day checks because
    // BC leap years depend on the sign.
    if (bc)
        year = -year;
    DateTime r;
    if (julian >= 0) {
        r = DateTime::fromJulianDay(julian);
    } else if (dayOfYear >= 0) {
        if (dayOfYear < 1 || dayOfYear > (isLeapYear(year) ? 366 : 365))
            return fail(1848);
        DateTime first;
        first.year = year;
        // Adds to 1 January through day numbers, so day 60 becomes 29 February in 2024 and 1 March
        // in 2023.
        r = DateTime::fromJulianDay(first.julianDay() + dayOfYear - 1);
    } else {
        // Possible only here, when year and month are both final: DD may come first in the format,
        // so inside the loop it is checked only against 31.
        if (day > daysInMonth(year, month))
            return fail(1839);
        r.year = year;
        r.month = month;
        r.day = day;
    }
    Q_UNUSED(yearSet);
    Q_UNUSED(monthSet);
    r.hour = hour;
    r.minute = minute;
    r.second = second;
    r.nanosecond = nanos;
    return r;
}

// ---------------------------------------------------------------------------------
// Date arithmetic

DateTime addMonths(const DateTime &value, int months)
{
    const bool lastOfMonth = value.day == daysInMonth(value.year, value.month);
    qint64 index = qint64(value.year < 0 ? value.year + 1 : value.year) * 12 + (value.month - 1) + months;
    // Rounds down for negative counts, which keeps the month within 1 to 12. December of 1 BC has
    // index 11; one month more is 12, which is January of year 1.
    qint64 y = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const int m = int(index - y * 12) + 1;
    if (y <= 0)
        y -= 1;
    DateTime r = value;
    r.year = int(y);
    r.month = m;
    const int last = daysInMonth(r.year, m);
    r.day = lastOfMonth ? last : std::min(value.day, last);
    return r;
}

// The result is positive when a is the later date. Equal day numbers, or two month ends such as 31
// March and 29 February 2024, give a whole number whatever the times of day.
Number monthsBetween(const DateTime &a, const DateTime &b)
{
    const auto ordinal = [](const DateTime &d) {
        return qint64(d.year < 0 ? d.year + 1 : d.year) * 12 + d.month;
    };
    const qint64 months = ordinal(a) - ordinal(b);
    const bool aLast = a.day == daysInMonth(a.year, a.month);
    const bool bLast = b.day == daysInMonth(b.year, b.month);
    if (a.day == b.day || (aLast && bLast))
        return Number::fromInt64(months);
    // The fraction assumes 31-day months and counts the time of day.
    const qint64 secA = ((a.day * 24 + a.hour) * 60 + a.minute) * 60 + a.second;
    const qint64 secB = ((b.day * 24 + b.hour) * 60 + b.minute) * 60 + b.second;
    // The fraction is negative when a stands earlier in its month than b, and the sum is still
    // right: 1 March less 15 February, both at midnight, is 1 - 14 / 31 = 17 / 31.
    const Number frac = Number::div(Number::fromInt64(secA - secB), Number::fromInt64(31 * 86400));
    return Number::add(Number::fromInt64(months), frac);
}

// Only the day changes; the time of day and the fraction are kept.
DateTime lastDay(const DateTime &value)
{
    DateTime r = value;
    r.day = daysInMonth(value.year, value.month);
    return r;
}

// The days may have a fraction: 0.5 becomes 43200 seconds. The sum is rounded to whole seconds,
// and the nanoseconds of value are not carried into the result.
DateTime addDays(const DateTime &value, const Number &days, Language language)
{
    const Number secs = Number::mul(days, Number::fromInt64(86400), language).rounded(0);
    const auto s = secs.toInt64();
    // Beyond about 30 million years the result is out of range anyway.
    if (!s || *s > qint64(1e15) || *s < -qint64(1e15))
        throwOra(1841, language);
    const qint64 total = value.totalSeconds() + *s;
    DateTime r = DateTime::fromTotalSeconds(total);
    if (r.year > 9999 || r.year < -4712)
        throwOra(1841, language);
    return r;
}

// Rounds half up to the given number of fraction digits; a count below 0 or from 9 up leaves the
// value alone. With three digits the unit is 1000000, so 123456789 becomes 123000000.
DateTime roundFraction(const DateTime &value, int digits)
{
    if (digits < 0 || digits >= 9)
        return value;
    int unit = 1;
    for (int i = digits; i < 9; ++i)
        unit *= 10;
    DateTime r = value;
    int nanos = (value.nanosecond + unit / 2) / unit * unit;
    if (nanos >= 1000000000) {
        // 999600000 at three digits rounds to a full second. Adding it through total seconds
        // carries into minutes, days and years, so 23:59:59.9996 becomes midnight of the next day.
        r = DateTime::fromTotalSeconds(value.totalSeconds() + 1);
        nanos -= 1000000000;
    }
    r.nanosecond = nanos;
    return r;
}

namespace {

// The steps truncDate and roundDate can cut to. Three kinds of seven-day week are kept apart: Week
// counts from 1 January, MonthWeek from the first of the month and IsoWeek from Monday, while
// StartOfWeek follows the weekStart of the session.
enum class Unit
{
    Century,
    Year,
    IsoYear,
    Quarter,
    Month,
    Week,
    IsoWeek,
    MonthWeek,
    Day,
    StartOfWeek,
    Hour,
    Minute
};

// Many spellings lead to one unit, and case and outer blanks do not matter. An empty text means
// the day. A name not listed raises 1898; SS is among these, since minutes are the finest unit.
Unit parseUnit(QStringView unitText, Language language)
{
    const QString u = unitText.toString().trimmed().toUpper();
    if (u.isEmpty() || u == QLatin1String("DD") || u == QLatin1String("DDD") || u == QLatin1String("J"))
        return Unit::Day;
    static const struct
    {
        const char *name;
        Unit unit;
    } units[] = {{"CC", Unit::Century},      {"SCC", Unit::Century},    {"SYYYY", Unit::Year},
                 {"YYYY", Unit::Year},       {"YEAR", Unit::Year},      {"SYEAR", Unit::Year},
                 {"YYY", Unit::Year},        {"YY", Unit::Year},        {"Y", Unit::Year},
                 {"IYYY", Unit::IsoYear},    {"IYY", Unit::IsoYear},    {"IY", Unit::IsoYear},
                 {"I", Unit::IsoYear},       {"Q", Unit::Quarter},      {"MONTH", Unit::Month},
                 {"MON", Unit::Month},       {"MM", Unit::Month},       {"RM", Unit::Month},
                 {"WW", Unit::Week},         {"IW", Unit::IsoWeek},     {"W", Unit::MonthWeek},
                 {"DAY", Unit::StartOfWeek}, {"DY", Unit::StartOfWeek}, {"D", Unit::StartOfWeek},
                 {"HH", Unit::Hour},         {"HH12", Unit::Hour},      {"HH24", Unit::Hour},
                 {"MI", Unit::Minute}};
    for (const auto &e : units) {
        if (u == QLatin1String(e.name))
            return e.unit;
    }
    throwOra(1898, language);
}

// Copies only the date, so the time and the fraction take the defaults of a new DateTime.
DateTime dayStart(const DateTime &d)
{
    DateTime r;
    r.year = d.year;
    r.month = d.month;
    r.day = d.day;
    return r;
}

// Finds the start of the unit that holds d. Each case adjusts r, which begins as midnight of d, or
// replaces it with a date built from a day number; the time fields come back only for Hour and
// Minute.
DateTime truncUnit(const DateTime &d, Unit unit, int weekStart)
{
    DateTime r = dayStart(d);
    switch (unit) {
    case Unit::Century: {
        // 2000 gives 1999 / 100 * 100 + 1 = 1901 and 2001 stays 2001, in line with the CC element.
        const int y = d.year > 0 ? (d.year - 1) / 100 * 100 + 1 : d.year;
        r.year = y;
        r.month = 1;
        r.day = 1;
        break;
    }
    case Unit::Year:
        r.month = 1;
        r.day = 1;
        break;
    case Unit::IsoYear: {
        DateTime jan4;
        int iy = 0, w = 0;
        isoWeek(d, iy, w);
        jan4.year = iy;
        // 4 January lies in ISO week 1 of its year, so the Monday on or before it starts that
        // year. For 2025 it is a Saturday, and five days back is 30 December 2024.
        jan4.day = 4;
        const int wd = (jan4.dayOfWeek() + 5) % 7 + 1;
        r = DateTime::fromJulianDay(jan4.julianDay() - (wd - 1));
        break;
    }
    case Unit::Quarter:
        r.month = (d.month - 1) / 3 * 3 + 1;
        r.day = 1;
        break;
    case Unit::Month:
        r.day = 1;
        break;
    case Unit::Week: {
        // Goes back to the latest day that is a whole number of weeks after 1 January: day 10 of
        // the year goes back (10 - 1) % 7 = 2 days to day 8.
        r = DateTime::fromJulianDay(d.julianDay() - (d.dayOfYear() - 1) % 7);
        break;
    }
    case Unit::IsoWeek: {
        const int wd = (d.dayOfWeek() + 5) % 7 + 1;
        r = DateTime::fromJulianDay(d.julianDay() - (wd - 1));
        break;
    }
    case Unit::MonthWeek:
        r = DateTime::fromJulianDay(d.julianDay() - (d.day - 1) % 7);
        break;
    case Unit::StartOfWeek:
        r = DateTime::fromJulianDay(d.julianDay() - (d.dayOfWeek() - weekStart + 7) % 7);
        break;
    case Unit::Day:
        break;
    case Unit::Hour:
        r.hour = d.hour;
        break;
    case Unit::Minute:
        r.hour = d.hour;
        r.minute = d.minute;
        break;
    }
    return r;
}

} // namespace

DateTime truncDate(const DateTime &value, QStringView unit, Language language, int weekStart)
{
    return truncUnit(value, parseUnit(unit, language), weekStart);
}

// Takes the start of the unit as t and the start of the following one as next, then chooses
// between them. Century, year, quarter and month go by fixed calendar limits, because their
// lengths vary; the units of fixed length compare elapsed seconds.
DateTime roundDate(const DateTime &value, QStringView unitText, Language language, int weekStart)
{
    const Unit unit = parseUnit(unitText, language);
    const DateTime t = truncUnit(value, unit, weekStart);
    DateTime next;
    switch (unit) {
    case Unit::Century:
        next = t;
        next.year = t.year + 100;
        // The second half starts with the year ending in 51: 1950 goes back to 1901 and 1951 goes
        // on to 2001.
        return value.year > 0 && (value.year - 1) % 100 >= 50 ? next : t;
    case Unit::Year:
        return value.month >= 7 ? addMonths(t, 12) : t;
    case Unit::IsoYear:
    case Unit::Quarter:
    case Unit::Month: {
        const int months = unit == Unit::Quarter ? 3 : (unit == Unit::Month ? 1 : 12);
        next = addMonths(t, months);
        if (unit == Unit::IsoYear)
            next = truncUnit(addMonths(t, 12), Unit::IsoYear, weekStart);
        break;
    }
    case Unit::Week:
    case Unit::IsoWeek:
    case Unit::MonthWeek:
    case Unit::StartOfWeek:
        next = DateTime::fromJulianDay(t.julianDay() + 7);
        break;
    case Unit::Day:
        next = DateTime::fromJulianDay(t.julianDay() + 1);
        break;
    case Unit::Hour:
        next = DateTime::fromTotalSeconds(t.totalSeconds() + 3600);
        break;
    case Unit::Minute:
        next = DateTime::fromTotalSeconds(t.totalSeconds() + 60);
        break;
    }
    // The 16th is the limit in every month, February included, whatever the time of day.
    if (unit == Unit::Month)
        return value.day >= 16 ? next : t;
    // The middle of a quarter is the 16th of its second month: 15 May goes back to 1 April and 16
    // May goes on to 1 July.
    if (unit == Unit::Quarter)
        return (value.month - 1) % 3 == 2 || ((value.month - 1) % 3 == 1 && value.day >= 16) ? next : t;
    // Half way or later rounds up.
    const qint64 span = next.totalSeconds() - t.totalSeconds();
    // Doubling the elapsed time avoids halving the span. For a day, noon gives 43200 * 2 = 86400,
    // which equals the span and rounds up. Nanoseconds take no part in the comparison.
    return (value.totalSeconds() - t.totalSeconds()) * 2 >= span ? next : t;
}

} // namespace engine
