// The tester's relation of the everyday functions in every shape a user writes them: arguments NULL,
// zero, negative, fractional, at their bounds and past them, of each datatype family the function
// takes (a text argument from a CHAR column, blank-padded), and the call itself used in a query over
// literals, over a table's columns, in WHERE, ORDER BY and GROUP BY, twice in one row, in an UPDATE's
// SET, in a column's DEFAULT, in a virtual column, in a CHECK constraint that must hold and one that
// must refuse, and from PL/SQL over literals and over variables; the forms that count characters,
// bytes or UCS-2 units over texts of several bytes a character. The second answer is the tester's own
// model of the function (exact decimal arithmetic, the calendar, the texts' characters), so a fault
// that makes a function wrong alike in every place it runs breaks it as surely as one that makes one
// place differ. The triggers' shapes: triggers of each timing, level, event, UPDATE OF list and WHEN
// condition, fired by INSERT, UPDATE of each column list, DELETE, from SQL and from a block, against a
// model of which fire, how often, what they see and what a BEFORE row trigger writes into :NEW. The
// sequences' shapes: NEXTVAL in VALUES, in INSERT ... SELECT, in an UPDATE's SET, twice in one row,
// beside CURRVAL written before or after it (in VALUES and in a select list), in PL/SQL, CURRVAL
// after, up to MAXVALUE with and without CYCLE, against a counter. Around them, what a user meets next
// to the functions: the type and bytes of what the conversions give (DUMP, VSIZE, LENGTHB), a
// quantified comparison over a subquery or list holding NULLs, the implicit cursor's attributes
// before any statement and after one, a package recompiled while the session holds it, DROP INDEX of
// a constraint's index, and the queue calls that commit as DDL does.
// The triggers' bodies read INSERTING, UPDATING, UPDATING('A'), DELETING, :NEW and :OLD.
//
// Left out, having no exact model here: the transcendental functions (binary floating point: the value
// identities check them), MONTHS_BETWEEN past four decimals, REMAINDER of a quotient exactly halfway,
// dates past year 9999 (the error's number is checked by the built-in functions relation).
#include "Common.h"
#include "Tester.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>

namespace tester {

namespace {

constexpr qint64 kScale = 10000; // numbers are kept as integers of 1/10,000

enum class Fam
{
    N,
    S,
    D
};

// A value of the model: NULL, a number (scaled), a text or a date with its seconds.
struct V
{
    Fam fam = Fam::N;
    bool null = true;
    qint64 n = 0;
    QString s;
    QDate d;
    int secs = 0;
    int error = 0;     // an ORA- error instead of a value
    bool skip = false; // the model has no exact answer
};

V num(qint64 scaled)
{
    V v;
    v.fam = Fam::N;
    v.null = false;
    v.n = scaled;
    return v;
}
V text(const QString &s)
{
    V v;
    v.fam = Fam::S;
    v.null = s.isEmpty(); // '' is NULL
    v.s = s;
    return v;
}
V date(QDate d, int secs = 0)
{
    V v;
    v.fam = Fam::D;
    v.null = !d.isValid();
    v.d = d;
    v.secs = secs;
    return v;
}
V nullOf(Fam f)
{
    V v;
    v.fam = f;
    return v;
}
V err(int code)
{
    V v;
    v.error = code;
    return v;
}
V skipped()
{
    V v;
    v.skip = true;
    return v;
}

QString numText(qint64 n)
{
    if (n == 0)
        return QStringLiteral("0");
    const bool neg = n < 0;
    const quint64 a = neg ? quint64(-n) : quint64(n);
    QString whole = a / kScale ? QString::number(a / kScale) : QString();
    QString frac = QStringLiteral("%1").arg(a % kScale, 4, 10, QLatin1Char('0'));
    while (frac.endsWith(u'0'))
        frac.chop(1);
    return (neg ? QStringLiteral("-") : QString()) + whole + (frac.isEmpty() ? QString() : u'.' + frac);
}

QString dateText(const V &v)
{
    return v.d.toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
           QStringLiteral("%1:%2:%3")
               .arg(v.secs / 3600, 2, 10, QLatin1Char('0'))
               .arg(v.secs / 60 % 60, 2, 10, QLatin1Char('0'))
               .arg(v.secs % 60, 2, 10, QLatin1Char('0'));
}

// How the engine shows the value through show().
QString shown(const V &v)
{
    if (v.null)
        return kNull;
    switch (v.fam) {
    case Fam::N:
        return numText(v.n);
    case Fam::S:
        return v.s;
    default:
        return dateText(v);
    }
}

// A value as a literal; a NULL of its type where typed (a date's always, so that TRUNC and ROUND
// of it are the date forms).
QString literal(const V &v, bool typed = false)
{
    if (v.null)
        return v.fam == Fam::D   ? QStringLiteral("CAST(NULL AS DATE)")
               : !typed          ? QStringLiteral("NULL")
               : v.fam == Fam::N ? QStringLiteral("TO_NUMBER(NULL)")
                                 : QStringLiteral("TO_CHAR(NULL)");
    switch (v.fam) {
    case Fam::N:
        return numText(v.n);
    case Fam::S:
        return u'\'' + QString(v.s).replace(u'\'', QStringLiteral("''")) + u'\'';
    default:
        return QStringLiteral("TO_DATE('%1', 'YYYY-MM-DD HH24:MI:SS')").arg(dateText(v));
    }
}

QString show(const QString &e, Fam f)
{
    switch (f) {
    case Fam::N:
        return QStringLiteral("TO_CHAR(%1)").arg(e);
    case Fam::S:
        return e;
    default:
        return QStringLiteral("TO_CHAR(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(e);
    }
}

QString sqlType(Fam f)
{
    return f == Fam::N   ? QStringLiteral("NUMBER")
           : f == Fam::S ? QStringLiteral("VARCHAR2(40)")
                         : QStringLiteral("DATE");
}

int cmp(const V &a, const V &b)
{
    switch (a.fam) {
    case Fam::N:
        return a.n < b.n ? -1 : a.n > b.n;
    case Fam::S: {
        // in code points, as the bytes of UTF-8 sort: a character past U+FFFF after U+FFxx, where
        // UTF-16 units put it before
        const QList<uint> x = a.s.toUcs4(), y = b.s.toUcs4();
        return x < y ? -1 : y < x;
    }
    default:
        return a.d != b.d ? (a.d < b.d ? -1 : 1) : (a.secs < b.secs ? -1 : a.secs > b.secs);
    }
}

// --- the models -------------------------------------------------------------------------------

qint64 truncUnits(qint64 n) // a scaled number truncated to a whole one, unscaled
{
    return n / kScale;
}

qint64 roundAt(qint64 n, qint64 digits, bool round)
{
    if (digits >= 4)
        return n;
    if (digits < -14)
        return 0;
    qint64 unit = 1;
    for (qint64 i = digits; i < 4; ++i)
        unit *= 10;
    const qint64 a = n < 0 ? -n : n;
    qint64 q = a / unit;
    if (round && 2 * (a % unit) >= unit)
        ++q;
    return (n < 0 ? -1 : 1) * q * unit;
}

qint64 floorOf(qint64 n)
{
    return n >= 0 ? n / kScale * kScale : -((-n + kScale - 1) / kScale) * kScale;
}

// What the character forms count a text's positions in: characters (SUBSTR, SUBSTRC, SUBSTR4 and
// the like: code points in AL32UTF8), its bytes in UTF-8 (the B forms) or its UCS-2 code units (the 2
// forms: a character past U+FFFF is two).
enum class Unit
{
    Char,
    Byte,
    Ucs2
};

// A text as the units a form counts: each unit's key (to compare), and whether it begins a character
// (with the character's text) or continues one.
struct Units
{
    std::vector<uint> key;
    std::vector<QString> starts; // empty where the unit continues a character
};

Units unitsOf(const QString &s, Unit unit)
{
    Units u;
    for (const uint c : s.toUcs4()) {
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        if (unit == Unit::Char) {
            u.key.push_back(c);
            u.starts.push_back(ch);
            continue;
        }
        const QByteArray parts = unit == Unit::Byte ? ch.toUtf8() : QByteArray();
        const int n = unit == Unit::Byte ? int(parts.size()) : int(ch.size());
        for (int k = 0; k < n; ++k) {
            u.key.push_back(unit == Unit::Byte ? uint(uchar(parts[k])) : uint(ch[k].unicode()));
            u.starts.push_back(k ? QString() : ch);
        }
    }
    return u;
}

V substr(const V &s, const V &p, const V *l, Unit unit = Unit::Char)
{
    if (s.null || p.null || (l && l->null))
        return nullOf(Fam::S);
    const Units u = unitsOf(s.s, unit);
    const qint64 len = qint64(u.key.size());
    qint64 pos = truncUnits(p.n);
    qint64 start = pos > 0 ? pos - 1 : pos == 0 ? 0 : len + pos;
    if (start < 0 || start >= len)
        return nullOf(Fam::S);
    qint64 take = len - start;
    if (l) {
        const qint64 n = truncUnits(l->n);
        if (n < 1)
            return nullOf(Fam::S);
        take = std::min(take, n);
    }
    // a cut inside a character: what stands for its part is not documented
    if (u.starts[std::size_t(start)].isEmpty() ||
        (start + take < len && u.starts[std::size_t(start + take)].isEmpty()))
        return skipped();
    QString out;
    for (qint64 i = start; i < start + take; ++i)
        out += u.starts[std::size_t(i)];
    return text(out);
}

V instr(const V &s, const V &sub, const V *p, const V *occ, Unit unit = Unit::Char)
{
    if (s.null || sub.null || (p && p->null) || (occ && occ->null))
        return nullOf(Fam::N);
    const qint64 pos = p ? truncUnits(p->n) : 1;
    const qint64 nth = occ ? truncUnits(occ->n) : 1;
    if (nth <= 0)
        return err(1428);
    const Units u = unitsOf(s.s, unit), w = unitsOf(sub.s, unit);
    const qint64 len = qint64(u.key.size());
    if (pos == 0)
        return num(0);
    // a search begun inside a character: not documented
    const qint64 from = pos > 0 ? pos - 1 : len + pos;
    if (from >= 0 && from < len && u.starts[std::size_t(from)].isEmpty())
        return skipped();
    auto at = [&](qint64 i) {
        if (i + qint64(w.key.size()) > len)
            return false;
        return std::equal(w.key.begin(), w.key.end(), u.key.begin() + i);
    };
    qint64 seen = 0;
    if (pos > 0) {
        for (qint64 i = pos - 1; i < len; ++i)
            if (at(i) && ++seen == nth)
                return num((i + 1) * kScale);
    } else {
        for (qint64 i = len + pos; i >= 0; --i)
            if (at(i) && ++seen == nth)
                return num((i + 1) * kScale);
    }
    return num(0);
}

// TO_MULTI_BYTE and TO_SINGLE_BYTE: the printable ASCII characters and their full-width forms
// (U+FF01 to U+FF5E), the blank and the ideographic space; any other character stays.
V width(const V &s, bool wide)
{
    if (s.null)
        return s;
    QString out = s.s;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (wide && u == u' ')
            c = QChar(char16_t(0x3000));
        else if (wide && u > 0x20 && u < 0x7F)
            c = QChar(char16_t(u - 0x21 + 0xFF01));
        else if (!wide && u == 0x3000)
            c = QChar(u' ');
        else if (!wide && u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFF01 + 0x21));
    }
    return text(out);
}

V pad(const V &s, const V &n, const V *with, bool left)
{
    // past 100 characters the answer is long (and past 32,767 an error whose order against a
    // NULL argument the documentation does not give): not drawn
    if (!n.null && truncUnits(n.n) > 100)
        return skipped();
    if (s.null || n.null || (with && with->null))
        return nullOf(Fam::S);
    const qint64 to = truncUnits(n.n);
    if (to < 1)
        return nullOf(Fam::S);
    if (s.s.size() >= to)
        return text(s.s.left(to));
    const QString unit = with ? with->s : QStringLiteral(" ");
    QString fill;
    while (fill.size() < to - s.s.size())
        fill += unit;
    fill.truncate(to - s.s.size());
    return text(left ? fill + s.s : s.s + fill);
}

V trimSet(const V &s, const V *set, bool leading, bool trailing)
{
    if (s.null || (set && set->null))
        return nullOf(Fam::S);
    const QString chars = set ? set->s : QStringLiteral(" ");
    qsizetype b = 0, e = s.s.size();
    while (leading && b < e && chars.contains(s.s[b]))
        ++b;
    while (trailing && e > b && chars.contains(s.s[e - 1]))
        --e;
    return text(s.s.mid(b, e - b));
}

V initcap(const V &s)
{
    if (s.null)
        return s;
    QString out = s.s;
    bool start = true;
    for (QChar &c : out) {
        const bool alnum = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        c = start ? c.toUpper() : c.toLower();
        start = !alnum;
    }
    return text(out);
}

V translate(const V &s, const V &from, const V &to)
{
    if (s.null || from.null || to.null)
        return nullOf(Fam::S);
    QString out;
    for (QChar c : s.s) {
        const qsizetype i = from.s.indexOf(c);
        if (i < 0)
            out += c;
        else if (i < to.s.size())
            out += to.s[i];
    }
    return text(out);
}

int daysIn(int y, int m)
{
    return QDate(y, m, 1).daysInMonth();
}

V addMonths(const V &d, const V &n)
{
    if (d.null || n.null)
        return nullOf(Fam::D);
    const qint64 k = truncUnits(n.n);
    qint64 months = qint64(d.d.year()) * 12 + (d.d.month() - 1) + k;
    const int y = int(months / 12), m = int(months % 12) + 1;
    if (y < 1 || y > 9999)
        return skipped();
    int day = d.d.day();
    if (day == d.d.daysInMonth() || day > daysIn(y, m))
        day = daysIn(y, m);
    return date(QDate(y, m, day), d.secs);
}

V nextDay(const V &d, const V &name)
{
    if (name.null)
        return nullOf(Fam::D);
    static const QStringList names = {QStringLiteral("MONDAY"),    QStringLiteral("TUESDAY"),
                                      QStringLiteral("WEDNESDAY"), QStringLiteral("THURSDAY"),
                                      QStringLiteral("FRIDAY"),    QStringLiteral("SATURDAY"),
                                      QStringLiteral("SUNDAY")};
    const QString want = name.s.toUpper();
    int dow = 0;
    for (int i = 0; i < 7; ++i)
        if (names[i] == want || names[i].left(3) == want)
            dow = i + 1;
    // a NULL date with a name that is no day's: the documentation does not say
    if (d.null)
        return dow ? nullOf(Fam::D) : skipped();
    if (!dow)
        return err(1846);
    int ahead = (dow - d.d.dayOfWeek() + 7) % 7;
    if (!ahead)
        ahead = 7;
    if (d.d.addDays(ahead).year() > 9999)
        return skipped();
    return date(d.d.addDays(ahead), d.secs);
}

// TRUNC and ROUND of a date to a format model's unit.
V dateUnit(const V &d, const V *fmt, bool round)
{
    if (d.null || (fmt && fmt->null))
        return nullOf(Fam::D);
    const QString f = fmt ? fmt->s.toUpper() : QStringLiteral("DD");
    const QDate x = d.d;
    auto at = [](QDate day, int secs = 0) { return day.year() < 1 ? skipped() : date(day, secs); };
    if (f == QLatin1String("YYYY") || f == QLatin1String("YEAR") || f == QLatin1String("Y")) {
        if (round && x.month() >= 7)
            return x.year() == 9999 ? skipped() : at(QDate(x.year() + 1, 1, 1));
        return at(QDate(x.year(), 1, 1));
    }
    if (f == QLatin1String("Q")) {
        const int first = (x.month() - 1) / 3 * 3 + 1;
        if (round && (x.month() > first + 1 || (x.month() == first + 1 && x.day() >= 16)))
            return first == 10 && x.year() == 9999 ? skipped() : at(QDate(x.year(), first, 1).addMonths(3));
        return at(QDate(x.year(), first, 1));
    }
    if (f == QLatin1String("MM") || f == QLatin1String("MONTH") || f == QLatin1String("MON")) {
        if (round && x.day() >= 16)
            return x.year() == 9999 && x.month() == 12 ? skipped()
                                                       : at(QDate(x.year(), x.month(), 1).addMonths(1));
        return at(QDate(x.year(), x.month(), 1));
    }
    if (f == QLatin1String("DD") || f == QLatin1String("DDD") || f == QLatin1String("J")) {
        if (round && d.secs >= 43200)
            return at(x.addDays(1));
        return at(x);
    }
    if (f == QLatin1String("HH") || f == QLatin1String("HH24")) {
        int s = d.secs / 3600 * 3600;
        if (round && d.secs % 3600 >= 1800)
            s += 3600;
        return s == 86400 ? at(x.addDays(1)) : at(x, s);
    }
    if (f == QLatin1String("MI")) {
        int s = d.secs / 60 * 60;
        if (round && d.secs % 60 >= 30)
            s += 60;
        return s == 86400 ? at(x.addDays(1)) : at(x, s);
    }
    if (!round && f == QLatin1String("IW"))
        return at(x.addDays(1 - x.dayOfWeek()));
    if (!round && (f == QLatin1String("D") || f == QLatin1String("DY") || f == QLatin1String("DAY")))
        return at(x.addDays(-(x.dayOfWeek() % 7))); // AMERICA: the week starts on Sunday
    if (!round && f == QLatin1String("WW"))
        return at(QDate(x.year(), 1, 1).addDays((x.dayOfYear() - 1) / 7 * 7));
    return err(1898);
}

// MONTHS_BETWEEN rounded to four decimals, exactly; skipped where the fifth decimal is a tie.
V monthsBetween(const V &a, const V &b)
{
    if (a.null || b.null)
        return nullOf(Fam::N);
    const qint64 months = (qint64(a.d.year()) * 12 + a.d.month()) - (qint64(b.d.year()) * 12 + b.d.month());
    const bool lastA = a.d.day() == a.d.daysInMonth(), lastB = b.d.day() == b.d.daysInMonth();
    if (a.d.day() == b.d.day() || (lastA && lastB))
        return num(months * kScale);
    const qint64 den = 31 * 86400;
    const qint64 numer = months * den + qint64(a.d.day() - b.d.day()) * 86400 + (a.secs - b.secs);
    const qint64 scaled = numer * kScale; // in 1/den of the scaled unit
    const qint64 absScaled = scaled < 0 ? -scaled : scaled;
    qint64 q = absScaled / den;
    const qint64 r = absScaled % den;
    if (2 * r == den)
        return skipped();
    if (2 * r > den)
        ++q;
    return num(scaled < 0 ? -q : q);
}

// --- the entries --------------------------------------------------------------------------------

struct Entry
{
    const char *name; // as forms.tsv names it
    const char *call; // the call's text: %0..%3 the arguments
    const char *fams; // the arguments' families, n s d; an upper-case letter: the argument may be left out
    Fam result;
    bool plsql; // PL/SQL may call it
    std::function<V(const std::vector<V> &)> model;
    // whether the call is allowed in a column's DEFAULT, a virtual column and a CHECK (not with
    // SYSDATE or USER; all of these are deterministic)
    bool ddl = true;
};

// Three-valued logic for the conditions, shown as CASE shows them: y, n or u.
enum class Tv
{
    T,
    F,
    U
};
Tv both(Tv a, Tv b)
{
    return a == Tv::F || b == Tv::F ? Tv::F : a == Tv::U || b == Tv::U ? Tv::U : Tv::T;
}
Tv either(Tv a, Tv b)
{
    return a == Tv::T || b == Tv::T ? Tv::T : a == Tv::U || b == Tv::U ? Tv::U : Tv::F;
}
V truth(Tv t)
{
    return text(t == Tv::T ? QStringLiteral("y") : t == Tv::F ? QStringLiteral("n") : QStringLiteral("u"));
}

// LIKE: % any run, _ one character; with the escape \ the next character stands for itself, and a
// pattern that ends in the escape or escapes another character is ORA-01424.
V likeOf(const V &s, const V &pattern, bool escape)
{
    if (pattern.null)
        return truth(Tv::U);
    // a NULL text against a malformed pattern: the documentation does not say which comes first
    if (s.null)
        return escape && likeOf(text(QStringLiteral("x")), pattern, true).error ? skipped() : truth(Tv::U);
    QString re;
    for (qsizetype i = 0; i < pattern.s.size(); ++i) {
        const QChar c = pattern.s[i];
        if (escape && c == u'\\') {
            if (i + 1 >= pattern.s.size())
                return err(1424);
            const QChar next = pattern.s[++i];
            if (next != u'%' && next != u'_' && next != u'\\')
                return err(1424);
            re += QRegularExpression::escape(QString(next));
        } else if (c == u'%') {
            re += QStringLiteral(".*");
        } else if (c == u'_') {
            re += u'.';
        } else {
            re += QRegularExpression::escape(QString(c));
        }
    }
    const QRegularExpression rx(QRegularExpression::anchoredPattern(re),
                                QRegularExpression::DotMatchesEverythingOption);
    return truth(rx.match(s.s).hasMatch() ? Tv::T : Tv::F);
}

// TO_NUMBER of a text without a format: digits with an optional sign, point and exponent;
// anything else ORA-01722. Past four decimals or past the model's range: not drawn.
V numberOf(const V &t)
{
    if (t.null)
        return nullOf(Fam::N);
    static const QRegularExpression form(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
    const QRegularExpressionMatch m = form.match(t.s);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return err(1722);
    QString digits = m.captured(2) + m.captured(3);
    int scale = int(m.captured(3).size()) - m.captured(4).toInt();
    while (scale < 4) {
        digits += u'0';
        ++scale;
    }
    while (scale > 4 && digits.endsWith(u'0')) {
        digits.chop(1);
        --scale;
    }
    if (scale > 4 || digits.size() > 15)
        return skipped();
    const qint64 n = digits.isEmpty() ? 0 : digits.toLongLong();
    return num(m.captured(1) == QLatin1String("-") ? -n : n);
}

const V *opt(const std::vector<V> &a, std::size_t i)
{
    return i < a.size() ? &a[i] : nullptr;
}

V greatest(const std::vector<V> &a, bool most)
{
    for (const V &x : a)
        if (x.null)
            return nullOf(a[0].fam);
    V best = a[0];
    for (const V &x : a)
        if (most ? cmp(x, best) > 0 : cmp(x, best) < 0)
            best = x;
    return best;
}

// A date moved by a number of days, a fraction of one in whole seconds; past the calendar's ends not
// drawn (the error's number is checked elsewhere).
V plusDays(const V &d, const V &days)
{
    if (d.null || days.null)
        return nullOf(Fam::D);
    if (days.n * 86400 % kScale)
        return skipped();
    const qint64 at = d.d.toJulianDay() * 86400 + d.secs + days.n * 86400 / kScale;
    const QDate moved = QDate::fromJulianDay(at / 86400 - (at % 86400 < 0));
    if (moved < QDate(1, 1, 1) || moved > QDate(9999, 12, 31))
        return skipped();
    return date(moved, int(at - moved.toJulianDay() * 86400));
}

// A date moved by whole months, as an INTERVAL YEAR TO MONTH moves it: the day kept, so that a day
// the month does not have is refused (ORA-01839) rather than moved to the month's end as
// ADD_MONTHS moves it.
V plusMonths(const V &d, const V &months)
{
    if (d.null || months.null)
        return nullOf(Fam::D);
    if (months.n % kScale)
        return skipped();
    const qint64 at = qint64(d.d.year()) * 12 + d.d.month() - 1 + months.n / kScale;
    const qint64 year = at / 12 - (at % 12 < 0), month = at - year * 12 + 1;
    if (year < 1 || year > 9999)
        return skipped();
    if (d.d.day() > QDate(int(year), int(month), 1).daysInMonth())
        return err(1839);
    return date(QDate(int(year), int(month), d.d.day()), d.secs);
}

V negated(const V &n)
{
    return n.null ? n : num(-n.n);
}

// The days from one date to another, where the fraction is exact in four decimals.
V daysBetween(const V &a, const V &b)
{
    if (a.null || b.null)
        return nullOf(Fam::N);
    const qint64 secs = (a.d.toJulianDay() - b.d.toJulianDay()) * 86400 + a.secs - b.secs;
    return secs * kScale % 86400 ? skipped() : num(secs * kScale / 86400);
}

const std::vector<Entry> &entries()
{
    auto subIn = [](Unit u) {
        return [u](const std::vector<V> &a) { return substr(a[0], a[1], opt(a, 2), u); };
    };
    auto insIn = [](Unit u) {
        return [u](const std::vector<V> &a) { return instr(a[0], a[1], opt(a, 2), opt(a, 3), u); };
    };
    auto lenIn = [](Unit u) {
        return [u](const std::vector<V> &a) {
            return a[0].null ? nullOf(Fam::N) : num(qint64(unitsOf(a[0].s, u).key.size()) * kScale);
        };
    };
    const auto sub = subIn(Unit::Char);
    const auto ins = insIn(Unit::Char);
    const auto len = lenIn(Unit::Char);
    auto up = [](const std::vector<V> &a) { return a[0].null ? a[0] : text(a[0].s.toUpper()); };
    auto low = [](const std::vector<V> &a) { return a[0].null ? a[0] : text(a[0].s.toLower()); };
    auto cap = [](const std::vector<V> &a) { return initcap(a[0]); };
    auto trimBoth = [](const std::vector<V> &a, bool l, bool t) {
        if (a[0].null)
            return nullOf(Fam::S);
        if (a[1].null) // a set of several characters over a NULL source: the documentation does not say
            return a[0].s.size() == 1 ? nullOf(Fam::S) : skipped();
        if (a[0].s.size() != 1)
            return err(30001);
        return trimSet(a[1], &a[0], l, t);
    };
    // a comparison shown as CASE shows a truth: a text side meets a number converted (ORA-01722 where
    // it is no number's); two texts compare as they are (a pair apart only in trailing blanks, which
    // literals compare blank-padded and columns not, is not drawn)
    auto compared = [](int (*holds)(int)) {
        return [holds](const std::vector<V> &a) {
            V x = a[0], y = a[1];
            if (x.fam != y.fam) {
                V &t = x.fam == Fam::S ? x : y;
                if (x.null ||
                    y.null) // a NULL beside a text that is no number: which comes first is not documented
                    return t.null || !numberOf(t).error ? truth(Tv::U) : skipped();
                t = numberOf(t);
                if (t.error || t.skip)
                    return t;
            }
            if (x.null || y.null)
                return truth(Tv::U);
            if (x.fam == Fam::S && x.s != y.s) {
                QString l = x.s, r = y.s;
                while (l.endsWith(u' '))
                    l.chop(1);
                while (r.endsWith(u' '))
                    r.chop(1);
                if (l == r)
                    return skipped();
            }
            return truth(holds(cmp(x, y)) ? Tv::T : Tv::F);
        };
    };
    // SOUNDEX as documented: the first letter kept, the others coded (vowels, H, W and Y none), a
    // code repeated next to itself in the text (or across H and W) written once, four characters
    // padded with zeros; a text of other characters than letters is left out, where the variants of
    // the algorithm part
    auto soundex = [](const std::vector<V> &a) {
        if (a[0].null)
            return a[0];
        static const char codes[] = "01230120022455012623010202";
        QString out;
        char last = 0;
        for (QChar ch : a[0].s) {
            const char u = char(ch.toUpper().unicode());
            if (u < 'A' || u > 'Z')
                return skipped();
            const char code = codes[u - 'A'];
            if (out.isEmpty()) {
                out += QLatin1Char(u);
                last = code;
            } else if (u != 'H' && u != 'W') {
                if (code != '0' && code != last && out.size() < 4)
                    out += QLatin1Char(code);
                last = code;
            }
        }
        while (out.size() < 4)
            out += u'0';
        return text(out);
    };
    // ASCIISTR: a character past ASCII, and the backslash, as \ and its UTF-16 unit in four hexadecimal
    // digits
    auto asciistr = [](const std::vector<V> &a) {
        if (a[0].null)
            return a[0];
        QString out;
        for (QChar ch : a[0].s)
            out += ch.unicode() < 0x80 && ch != u'\\'
                       ? QString(ch)
                       : QStringLiteral("\\%1").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        return text(out);
    };
    // NEW_TIME between the North American zones it names, at their standard and daylight offsets;
    // a name that is none of them ORA-01857
    auto newTime = [](const std::vector<V> &a) {
        static const QHash<QString, int> minutes = {
            {QStringLiteral("AST"), -240}, {QStringLiteral("ADT"), -180}, {QStringLiteral("BST"), -660},
            {QStringLiteral("BDT"), -600}, {QStringLiteral("CST"), -360}, {QStringLiteral("CDT"), -300},
            {QStringLiteral("EST"), -300}, {QStringLiteral("EDT"), -240}, {QStringLiteral("GMT"), 0},
            {QStringLiteral("HST"), -600}, {QStringLiteral("HDT"), -540}, {QStringLiteral("MST"), -420},
            {QStringLiteral("MDT"), -360}, {QStringLiteral("NST"), -210}, {QStringLiteral("PST"), -480},
            {QStringLiteral("PDT"), -420}, {QStringLiteral("YST"), -540}, {QStringLiteral("YDT"), -480}};
        const bool known = (a[1].null || minutes.contains(a[1].s.toUpper())) &&
                           (a[2].null || minutes.contains(a[2].s.toUpper()));
        if (a[0].null || a[1].null ||
            a[2].null) // beside a name that is no zone's: not documented which comes first
            return known ? nullOf(Fam::D) : skipped();
        if (!known)
            return err(1857);
        const qint64 secs = QDateTime(a[0].d, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() + a[0].secs +
                            qint64(minutes.value(a[2].s.toUpper()) - minutes.value(a[1].s.toUpper())) * 60;
        const QDateTime moved = QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc());
        if (moved.date() < QDate(1, 1, 1) || moved.date() > QDate(9999, 12, 31))
            return skipped();
        return date(moved.date(), moved.time().msecsSinceStartOfDay() / 1000);
    };
    static const std::vector<Entry> e = {
        {"NEW_TIME", "NEW_TIME(%0, %1, %2)", "dzz", Fam::D, true, newTime},
        {"SOUNDEX", "SOUNDEX(%0)", "l", Fam::S, true, soundex},
        {"ASCIISTR", "ASCIISTR(%0)", "p", Fam::S, true, asciistr},
        {"ASCIISTR", "ASCIISTR(%0)", "w", Fam::S, true, asciistr},
        {"^=", "CASE WHEN %0 ^= %1 THEN 'y' WHEN NOT (%0 ^= %1) THEN 'n' ELSE 'u' END", "nm", Fam::S, true,
         compared([](int c) { return int(c != 0); })},
        {"!=", "CASE WHEN %0 != %1 THEN 'y' WHEN NOT (%0 != %1) THEN 'n' ELSE 'u' END", "ss", Fam::S, true,
         compared([](int c) { return int(c != 0); })},
        {"<>", "CASE WHEN %0 <> %1 THEN 'y' WHEN NOT (%0 <> %1) THEN 'n' ELSE 'u' END", "dd", Fam::S, true,
         compared([](int c) { return int(c != 0); })},
        {"=", "CASE WHEN %0 = %1 THEN 'y' WHEN NOT (%0 = %1) THEN 'n' ELSE 'u' END", "mn", Fam::S, true,
         compared([](int c) { return int(c == 0); })},
        {"<", "CASE WHEN %0 < %1 THEN 'y' WHEN NOT (%0 < %1) THEN 'n' ELSE 'u' END", "nm", Fam::S, true,
         compared([](int c) { return int(c < 0); })},
        {">", "CASE WHEN %0 > %1 THEN 'y' WHEN NOT (%0 > %1) THEN 'n' ELSE 'u' END", "ss", Fam::S, true,
         compared([](int c) { return int(c > 0); })},
        {"<=", "CASE WHEN %0 <= %1 THEN 'y' WHEN NOT (%0 <= %1) THEN 'n' ELSE 'u' END", "dd", Fam::S, true,
         compared([](int c) { return int(c <= 0); })},
        {">=", "CASE WHEN %0 >= %1 THEN 'y' WHEN NOT (%0 >= %1) THEN 'n' ELSE 'u' END", "mn", Fam::S, true,
         compared([](int c) { return int(c >= 0); })},
        {"SUBSTR", "SUBSTR(%0, %1)", "sn", Fam::S, true, sub},
        {"SUBSTR", "SUBSTR(%0, %1, %2)", "snn", Fam::S, true, sub},
        {"SUBSTRB", "SUBSTRB(%0, %1, %2)", "snn", Fam::S, true, subIn(Unit::Byte)},
        {"SUBSTRC", "SUBSTRC(%0, %1, %2)", "snn", Fam::S, true, sub},
        {"SUBSTR2", "SUBSTR2(%0, %1)", "sn", Fam::S, true, subIn(Unit::Ucs2)},
        {"SUBSTR4", "SUBSTR4(%0, %1, %2)", "snn", Fam::S, true, sub},
        {"INSTR", "INSTR(%0, %1)", "ss", Fam::N, true, ins},
        {"INSTR", "INSTR(%0, %1, %2)", "ssn", Fam::N, true, ins},
        {"INSTR", "INSTR(%0, %1, %2, %3)", "ssnn", Fam::N, true, ins},
        {"INSTRB", "INSTRB(%0, %1, %2, %3)", "ssnn", Fam::N, true, insIn(Unit::Byte)},
        {"INSTRC", "INSTRC(%0, %1, %2)", "ssn", Fam::N, true, ins},
        {"INSTR2", "INSTR2(%0, %1, %2, %3)", "ssnn", Fam::N, true, insIn(Unit::Ucs2)},
        {"INSTR4", "INSTR4(%0, %1)", "ss", Fam::N, true, ins},
        {"LENGTH", "LENGTH(%0)", "s", Fam::N, true, len},
        {"LENGTHB", "LENGTHB(%0)", "s", Fam::N, true, lenIn(Unit::Byte)},
        {"LENGTHC", "LENGTHC(%0)", "s", Fam::N, true, len},
        {"LENGTH2", "LENGTH2(%0)", "s", Fam::N, true, lenIn(Unit::Ucs2)},
        {"LENGTH4", "LENGTH4(%0)", "s", Fam::N, true, len},
        {"TO_MULTI_BYTE", "TO_MULTI_BYTE(%0)", "s", Fam::S, true, [](const std::vector<V> &a) { return width(a[0], true); }},
        {"TO_SINGLE_BYTE", "TO_SINGLE_BYTE(%0)", "w", Fam::S, true,
         [](const std::vector<V> &a) { return width(a[0], false); }},
        {"UPPER", "UPPER(%0)", "s", Fam::S, true, up},
        {"LOWER", "LOWER(%0)", "s", Fam::S, true, low},
        {"NLS_UPPER", "NLS_UPPER(%0)", "s", Fam::S, true, up},
        {"NLS_LOWER", "NLS_LOWER(%0)", "s", Fam::S, true, low},
        {"INITCAP", "INITCAP(%0)", "s", Fam::S, true, cap},
        {"NLS_INITCAP", "NLS_INITCAP(%0)", "s", Fam::S, true, cap},
        {"LPAD", "LPAD(%0, %1)", "sn", Fam::S, true, [](const std::vector<V> &a) { return pad(a[0], a[1], nullptr, true); }},
        {"LPAD", "LPAD(%0, %1, %2)", "sns", Fam::S, true,
         [](const std::vector<V> &a) { return pad(a[0], a[1], &a[2], true); }},
        {"RPAD", "RPAD(%0, %1)", "sn", Fam::S, true, [](const std::vector<V> &a) { return pad(a[0], a[1], nullptr, false); }},
        {"RPAD", "RPAD(%0, %1, %2)", "sns", Fam::S, true,
         [](const std::vector<V> &a) { return pad(a[0], a[1], &a[2], false); }},
        {"LTRIM", "LTRIM(%0)", "s", Fam::S, true, [](const std::vector<V> &a) { return trimSet(a[0], nullptr, true, false); }},
        {"LTRIM", "LTRIM(%0, %1)", "ss", Fam::S, true, [](const std::vector<V> &a) { return trimSet(a[0], &a[1], true, false); }},
        {"RTRIM", "RTRIM(%0)", "s", Fam::S, true, [](const std::vector<V> &a) { return trimSet(a[0], nullptr, false, true); }},
        {"RTRIM", "RTRIM(%0, %1)", "ss", Fam::S, true, [](const std::vector<V> &a) { return trimSet(a[0], &a[1], false, true); }},
        {"TRIM", "TRIM(%0)", "s", Fam::S, true, [](const std::vector<V> &a) { return trimSet(a[0], nullptr, true, true); }},
        {"TRIM", "TRIM(%0 FROM %1)", "ss", Fam::S, true, [=](const std::vector<V> &a) { return trimBoth(a, true, true); }},
        {"TRIM", "TRIM(LEADING %0 FROM %1)", "ss", Fam::S, true, [=](const std::vector<V> &a) { return trimBoth(a, true, false); }},
        {"TRIM", "TRIM(TRAILING %0 FROM %1)", "ss", Fam::S, true, [=](const std::vector<V> &a) { return trimBoth(a, false, true); }},
        {"TRIM", "TRIM(BOTH %0 FROM %1)", "ss", Fam::S, true, [=](const std::vector<V> &a) { return trimBoth(a, true, true); }},
        {"REPLACE", "REPLACE(%0, %1)", "ss", Fam::S, true,
         [](const std::vector<V> &a) { return a[0].null ? a[0] : a[1].null ? a[0] : text(QString(a[0].s).remove(a[1].s)); }},
        {"REPLACE", "REPLACE(%0, %1, %2)", "sss", Fam::S, true,
         [](const std::vector<V> &a) {
             return a[0].null ? a[0] : a[1].null ? a[0] : text(QString(a[0].s).replace(a[1].s, a[2].null ? QString() : a[2].s));
         }},
        {"TRANSLATE", "TRANSLATE(%0, %1, %2)", "sss", Fam::S, true,
         [](const std::vector<V> &a) { return translate(a[0], a[1], a[2]); }},
        {"CONCAT", "CONCAT(%0, %1)", "ss", Fam::S, true,
         [](const std::vector<V> &a) { return text((a[0].null ? QString() : a[0].s) + (a[1].null ? QString() : a[1].s)); }},
        {"||", "%0 || %1", "ss", Fam::S, true,
         [](const std::vector<V> &a) { return text((a[0].null ? QString() : a[0].s) + (a[1].null ? QString() : a[1].s)); }},
        {"ASCII", "ASCII(%0)", "s", Fam::N, true,
         [](const std::vector<V> &a) { return a[0].null ? nullOf(Fam::N) : num(qint64(a[0].s[0].unicode()) * kScale); }},
        {"NVL", "NVL(%0, %1)", "ss", Fam::S, true, [](const std::vector<V> &a) { return a[0].null ? a[1] : a[0]; }},
        {"NVL", "NVL(%0, %1)", "nn", Fam::N, true, [](const std::vector<V> &a) { return a[0].null ? a[1] : a[0]; }},
        {"NVL", "NVL(%0, %1)", "dd", Fam::D, true, [](const std::vector<V> &a) { return a[0].null ? a[1] : a[0]; }},
        {"NVL2", "NVL2(%0, %1, %2)", "snn", Fam::N, false, [](const std::vector<V> &a) { return a[0].null ? a[2] : a[1]; }},
        {"COALESCE", "COALESCE(%0, %1, %2)", "nnn", Fam::N, true,
         [](const std::vector<V> &a) { return !a[0].null ? a[0] : !a[1].null ? a[1] : a[2]; }},
        {"COALESCE", "COALESCE(%0, %1)", "ss", Fam::S, true, [](const std::vector<V> &a) { return !a[0].null ? a[0] : a[1]; }},
        // a number beside a text is not converted: the arguments must share a datatype group. A
        // literal NULL takes the other's type, so NULLs are drawn again rather than modelled.
        {"COALESCE", "COALESCE(%0, %1)", "ns", Fam::N, false,
         [](const std::vector<V> &a) { return a[0].null || a[1].null ? skipped() : err(932); }, false},
        {"COALESCE", "COALESCE(%0, %1)", "sn", Fam::S, false,
         [](const std::vector<V> &a) { return a[0].null || a[1].null ? skipped() : err(932); }, false},
        {"NULLIF", "NULLIF(%0, %1)", "nn", Fam::N, true,
         [](const std::vector<V> &a) { return !a[0].null && !a[1].null && a[0].n == a[1].n ? nullOf(Fam::N) : a[0]; }},
        {"DECODE", "DECODE(%0, %1, 'one', %2, 'two', 'other')", "nnn", Fam::S, false,
         [](const std::vector<V> &a) {
             auto same = [](const V &x, const V &y) { return (x.null && y.null) || (!x.null && !y.null && x.n == y.n); };
             return text(same(a[0], a[1]) ? QStringLiteral("one") : same(a[0], a[2]) ? QStringLiteral("two") : QStringLiteral("other"));
         }},
        {"GREATEST", "GREATEST(%0, %1, %2)", "nnn", Fam::N, true, [](const std::vector<V> &a) { return greatest(a, true); }},
        {"GREATEST", "GREATEST(%0, %1)", "ss", Fam::S, true, [](const std::vector<V> &a) { return greatest(a, true); }},
        {"GREATEST", "GREATEST(%0, %1)", "dd", Fam::D, true, [](const std::vector<V> &a) { return greatest(a, true); }},
        {"LEAST", "LEAST(%0, %1, %2)", "nnn", Fam::N, true, [](const std::vector<V> &a) { return greatest(a, false); }},
        {"LEAST", "LEAST(%0, %1)", "ss", Fam::S, true, [](const std::vector<V> &a) { return greatest(a, false); }},
        {"LEAST", "LEAST(%0, %1)", "dd", Fam::D, true, [](const std::vector<V> &a) { return greatest(a, false); }},
        {"ABS", "ABS(%0)", "n", Fam::N, true, [](const std::vector<V> &a) { return a[0].null ? a[0] : num(a[0].n < 0 ? -a[0].n : a[0].n); }},
        {"SIGN", "SIGN(%0)", "n", Fam::N, true,
         [](const std::vector<V> &a) { return a[0].null ? a[0] : num(qint64((a[0].n > 0) - (a[0].n < 0)) * kScale); }},
        {"CEIL", "CEIL(%0)", "n", Fam::N, true, [](const std::vector<V> &a) { return a[0].null ? a[0] : num(-floorOf(-a[0].n)); }},
        {"FLOOR", "FLOOR(%0)", "n", Fam::N, true, [](const std::vector<V> &a) { return a[0].null ? a[0] : num(floorOf(a[0].n)); }},
        {"ROUND", "ROUND(%0)", "n", Fam::N, true, [](const std::vector<V> &a) { return a[0].null ? a[0] : num(roundAt(a[0].n, 0, true)); }},
        {"ROUND", "ROUND(%0, %1)", "nn", Fam::N, true,
         [](const std::vector<V> &a) { return a[0].null || a[1].null ? nullOf(Fam::N) : num(roundAt(a[0].n, truncUnits(a[1].n), true)); }},
        {"TRUNC", "TRUNC(%0)", "n", Fam::N, true, [](const std::vector<V> &a) { return a[0].null ? a[0] : num(roundAt(a[0].n, 0, false)); }},
        {"TRUNC", "TRUNC(%0, %1)", "nn", Fam::N, true,
         [](const std::vector<V> &a) { return a[0].null || a[1].null ? nullOf(Fam::N) : num(roundAt(a[0].n, truncUnits(a[1].n), false)); }},
        {"MOD", "MOD(%0, %1)", "nn", Fam::N, true,
         [](const std::vector<V> &a) { return a[0].null || a[1].null ? nullOf(Fam::N) : a[1].n == 0 ? a[0] : num(a[0].n % a[1].n); }},
        {"REMAINDER", "REMAINDER(%0, %1)", "nn", Fam::N, true,
         [](const std::vector<V> &a) {
             if (a[0].null || a[1].null)
                 return nullOf(Fam::N);
             if (a[1].n == 0)
                 return skipped();
             const qint64 q = a[0].n / a[1].n, r = a[0].n % a[1].n;
             const qint64 twice = 2 * (r < 0 ? -r : r), d = a[1].n < 0 ? -a[1].n : a[1].n;
             if (twice == d)
                 return skipped();
             const qint64 n = twice > d ? q + ((a[0].n < 0) != (a[1].n < 0) ? -1 : 1) : q;
             return num(a[0].n - a[1].n * n);
         }},
        {"POWER", "POWER(%0, %1)", "nn", Fam::N, true,
         [](const std::vector<V> &a) {
             if (a[0].null || a[1].null)
                 return nullOf(Fam::N);
             if (a[0].n % kScale || a[1].n % kScale || a[1].n < 0 || a[1].n > 4 * kScale || a[0].n > 100 * kScale ||
                 a[0].n < -100 * kScale)
                 return skipped();
             qint64 r = 1;
             for (qint64 i = 0; i < a[1].n / kScale; ++i)
                 r *= a[0].n / kScale;
             return num(r * kScale);
         }},
        {"SQRT", "SQRT(%0)", "n", Fam::N, true,
         [](const std::vector<V> &a) {
             if (a[0].null)
                 return a[0];
             if (a[0].n < 0)
                 return err(1428);
             // exact roots only: n scaled by 10^4 is a square of a number scaled by 10^2
             const qint64 r = qint64(std::llround(std::sqrt(double(a[0].n))));
             return r * r == a[0].n ? num(r * 100) : skipped();
         }},
        {"BITAND", "BITAND(%0, %1)", "nn", Fam::N, true,
         [](const std::vector<V> &a) {
             if (a[0].null || a[1].null)
                 return nullOf(Fam::N);
             if (a[0].n % kScale || a[1].n % kScale)
                 return skipped();
             return num((a[0].n / kScale & a[1].n / kScale) * kScale);
         }},
        {"WIDTH_BUCKET", "WIDTH_BUCKET(%0, %1, %2, 4)", "nnn", Fam::N, false,
         [](const std::vector<V> &a) {
             // bounds NULL: the documentation does not say
             if (a[1].null || a[2].null)
                 return skipped();
             if (a[0].null)
                 return nullOf(Fam::N);
             const qint64 x = a[0].n, lo = a[1].n, hi = a[2].n;
             if (lo == hi)
                 return skipped();
             if (lo < hi)
                 return num(x < lo ? 0 : x >= hi ? 5 * kScale : ((x - lo) * 4 / (hi - lo) + 1) * kScale);
             return num(x > lo ? 0 : x <= hi ? 5 * kScale : ((lo - x) * 4 / (lo - hi) + 1) * kScale);
         }},
        {"ADD_MONTHS", "ADD_MONTHS(%0, %1)", "dn", Fam::D, true,
         [](const std::vector<V> &a) { return a[1].n % kScale ? skipped() : addMonths(a[0], a[1]); }},
        {"LAST_DAY", "LAST_DAY(%0)", "d", Fam::D, true,
         [](const std::vector<V> &a) { return a[0].null ? a[0] : date(QDate(a[0].d.year(), a[0].d.month(), a[0].d.daysInMonth()), a[0].secs); }},
        {"NEXT_DAY", "NEXT_DAY(%0, %1)", "dy", Fam::D, true, [](const std::vector<V> &a) { return nextDay(a[0], a[1]); }},
        {"TRUNC", "TRUNC(%0)", "d", Fam::D, true, [](const std::vector<V> &a) { return dateUnit(a[0], nullptr, false); }},
        {"TRUNC", "TRUNC(%0, %1)", "df", Fam::D, true, [](const std::vector<V> &a) { return dateUnit(a[0], &a[1], false); }},
        {"ROUND", "ROUND(%0)", "d", Fam::D, true, [](const std::vector<V> &a) { return dateUnit(a[0], nullptr, true); }},
        {"ROUND", "ROUND(%0, %1)", "dr", Fam::D, true, [](const std::vector<V> &a) { return dateUnit(a[0], &a[1], true); }},
        {"MONTHS_BETWEEN", "ROUND(MONTHS_BETWEEN(%0, %1), 4)", "dd", Fam::N, true,
         [](const std::vector<V> &a) { return monthsBetween(a[0], a[1]); }},
        {"EXTRACT", "EXTRACT(YEAR FROM %0)", "d", Fam::N, true,
         [](const std::vector<V> &a) { return a[0].null ? nullOf(Fam::N) : num(qint64(a[0].d.year()) * kScale); }},
        {"EXTRACT", "EXTRACT(MONTH FROM %0)", "d", Fam::N, true,
         [](const std::vector<V> &a) { return a[0].null ? nullOf(Fam::N) : num(qint64(a[0].d.month()) * kScale); }},
        {"EXTRACT", "EXTRACT(DAY FROM %0)", "d", Fam::N, true,
         [](const std::vector<V> &a) { return a[0].null ? nullOf(Fam::N) : num(qint64(a[0].d.day()) * kScale); }},
        {"TO_NUMBER", "TO_NUMBER(%0)", "m", Fam::N, true, [](const std::vector<V> &a) { return numberOf(a[0]); }},
        {"+", "%0 + 0", "m", Fam::N, true, [](const std::vector<V> &a) { return numberOf(a[0]); }},
        // addition either way round: a number of days and a date give the same date
        {"+", "%0 + %1", "nd", Fam::D, true, [](const std::vector<V> &a) { return plusDays(a[1], a[0]); }},
        {"+", "%0 + %1", "dn", Fam::D, true, [](const std::vector<V> &a) { return plusDays(a[0], a[1]); }},
        {"+", "%0 + %1", "nn", Fam::N, true,
         [](const std::vector<V> &a) { return a[0].null || a[1].null ? nullOf(Fam::N) : num(a[0].n + a[1].n); }},
        // a datetime and an interval either way round, a TIMESTAMP and a number of days (a DATE)
        {"+", "%0 + NUMTODSINTERVAL(%1, 'DAY')", "dn", Fam::D, true,
         [](const std::vector<V> &a) { return plusDays(a[0], a[1]); }},
        {"+", "NUMTODSINTERVAL(%0, 'DAY') + %1", "nd", Fam::D, true,
         [](const std::vector<V> &a) { return plusDays(a[1], a[0]); }},
        {"+", "%0 + NUMTOYMINTERVAL(%1, 'MONTH')", "dn", Fam::D, true,
         [](const std::vector<V> &a) { return plusMonths(a[0], a[1]); }},
        {"+", "NUMTOYMINTERVAL(%0, 'MONTH') + %1", "nd", Fam::D, true,
         [](const std::vector<V> &a) { return plusMonths(a[1], a[0]); }},
        {"+", "CAST(%0 AS TIMESTAMP) + %1", "dn", Fam::D, true,
         [](const std::vector<V> &a) { return plusDays(a[0], a[1]); }},
        {"+", "%0 + CAST(%1 AS TIMESTAMP)", "nd", Fam::D, true,
         [](const std::vector<V> &a) { return plusDays(a[1], a[0]); }},
        {"+", "CAST(%0 AS TIMESTAMP) + NUMTODSINTERVAL(%1, 'DAY')", "dn", Fam::D, true,
         [](const std::vector<V> &a) { return plusDays(a[0], a[1]); }},
        {"+", "NUMTOYMINTERVAL(%0, 'MONTH') + CAST(%1 AS TIMESTAMP)", "nd", Fam::D, true,
         [](const std::vector<V> &a) { return plusMonths(a[1], a[0]); }},
        {"- (binary)", "%0 - %1", "nn", Fam::N, true,
         [](const std::vector<V> &a) { return a[0].null || a[1].null ? nullOf(Fam::N) : num(a[0].n - a[1].n); }},
        {"- (binary)", "%0 - %1", "dn", Fam::D, true,
         [](const std::vector<V> &a) { return plusDays(a[0], negated(a[1])); }},
        {"- (binary)", "%0 - %1", "dd", Fam::N, true, [](const std::vector<V> &a) { return daysBetween(a[0], a[1]); }},
        {"- (binary)", "%0 - NUMTODSINTERVAL(%1, 'DAY')", "dn", Fam::D, true,
         [](const std::vector<V> &a) { return plusDays(a[0], negated(a[1])); }},
        {"- (binary)", "CAST(%0 AS TIMESTAMP) - NUMTODSINTERVAL(%1, 'DAY')", "dn", Fam::D, true,
         [](const std::vector<V> &a) { return plusDays(a[0], negated(a[1])); }},
        {"- (binary)", "CAST(%0 AS TIMESTAMP) - NUMTOYMINTERVAL(%1, 'MONTH')", "dn", Fam::D, true,
         [](const std::vector<V> &a) { return plusMonths(a[0], negated(a[1])); }},
        // a date is not subtracted from a number or an interval; the literal NULL takes no type, so a
        // NULL number is drawn again rather than modelled
        {"- (binary)", "%0 - %1", "nd", Fam::N, false,
         [](const std::vector<V> &a) { return a[0].null ? skipped() : err(932); }, false},
        {"- (binary)", "NUMTODSINTERVAL(%0, 'DAY') - %1", "nd", Fam::D, false,
         [](const std::vector<V> &) { return err(932); }, false},
        // the product either way round, where it is exact in four decimals
        {"*", "%0 * %1", "nn", Fam::N, true,
         [](const std::vector<V> &a) {
             if (a[0].null || a[1].null)
                 return nullOf(Fam::N);
             const qint64 whole = a[0].n / kScale * a[1].n, part = a[0].n % kScale * a[1].n;
             return part % kScale ? skipped() : num(whole + part / kScale);
         }},
        {"||", "%0 || %1", "nn", Fam::S, true,
         [](const std::vector<V> &a) {
             return text((a[0].null ? QString() : numText(a[0].n)) + (a[1].null ? QString() : numText(a[1].n)));
         }},
        {"CASE (searched)", "CASE WHEN %0 > %1 THEN 'gt' WHEN %0 = %1 THEN 'eq' ELSE 'other' END", "nn", Fam::S, true,
         [](const std::vector<V> &a) {
             if (a[0].null || a[1].null)
                 return text(QStringLiteral("other"));
             return text(a[0].n > a[1].n ? QStringLiteral("gt") : a[0].n == a[1].n ? QStringLiteral("eq") : QStringLiteral("other"));
         }},
        {"CASE (simple)", "CASE %0 WHEN %1 THEN 'one' WHEN %2 THEN 'two' ELSE 'other' END", "sss", Fam::S, true,
         [](const std::vector<V> &a) {
             // a NULL matches nothing here, where DECODE matches it
             auto same = [](const V &x, const V &y) { return !x.null && !y.null && x.s == y.s; };
             return text(same(a[0], a[1]) ? QStringLiteral("one") : same(a[0], a[2]) ? QStringLiteral("two") : QStringLiteral("other"));
         }},
        {"CASE (simple)", "CASE %0 WHEN %1 THEN 'one' WHEN %2 THEN 'two' ELSE 'other' END", "nnn", Fam::S, true,
         [](const std::vector<V> &a) {
             auto same = [](const V &x, const V &y) { return !x.null && !y.null && x.n == y.n; };
             return text(same(a[0], a[1]) ? QStringLiteral("one") : same(a[0], a[2]) ? QStringLiteral("two") : QStringLiteral("other"));
         }},
        {"BETWEEN", "CASE WHEN %0 BETWEEN %1 AND %2 THEN 'y' WHEN NOT (%0 BETWEEN %1 AND %2) THEN 'n' ELSE 'u' END", "nnn",
         Fam::S, true,
         [](const std::vector<V> &a) {
             const Tv low = a[0].null || a[1].null ? Tv::U : a[0].n >= a[1].n ? Tv::T : Tv::F;
             const Tv high = a[0].null || a[2].null ? Tv::U : a[0].n <= a[2].n ? Tv::T : Tv::F;
             return truth(both(low, high));
         }},
        {"IN (list)", "CASE WHEN %0 IN (%1, %2) THEN 'y' WHEN %0 NOT IN (%1, %2) THEN 'n' ELSE 'u' END", "nnn", Fam::S, true,
         [](const std::vector<V> &a) {
             auto eq = [&](const V &y) { return a[0].null || y.null ? Tv::U : a[0].n == y.n ? Tv::T : Tv::F; };
             return truth(either(eq(a[1]), eq(a[2])));
         }},
        {"LIKE", "CASE WHEN %0 LIKE %1 THEN 'y' WHEN %0 NOT LIKE %1 THEN 'n' ELSE 'u' END", "sp", Fam::S, true,
         [](const std::vector<V> &a) { return likeOf(a[0], a[1], false); }},
        {"LIKE ESCAPE", "CASE WHEN %0 LIKE %1 ESCAPE '\\' THEN 'y' WHEN %0 NOT LIKE %1 ESCAPE '\\' THEN 'n' ELSE 'u' END", "sp",
         Fam::S, true, [](const std::vector<V> &a) { return likeOf(a[0], a[1], true); }},
    };
    return e;
}

// The values each family's arguments are drawn from: NULL, zero, negative, fractional, the bounds of
// a text's positions and past them.
// One of the texts, or NULL nullPercent times in a hundred.
V textOrNull(Rng &r, const std::vector<QString> &texts, int nullPercent)
{
    return r.chance(nullPercent) ? nullOf(Fam::S) : text(r.pick(texts));
}

V drawValue(Rng &r, char fam)
{
    switch (fam) {
    case 'n': {
        static const std::vector<qint64> n = {
            0,    1,         -1,     2,          3,           -2,           -3,
            5,    20,        21,     100,        -100,        27000,        -15000,
            5000, -5000,     25000,  -25000,     1234567,     -1234567,     1,
            -49,  999999999, 150000, 7 * kScale, -7 * kScale, 144 * kScale, 225 * kScale / 100};
        if (r.chance(12))
            return nullOf(Fam::N);
        const qint64 v = r.pick(n);
        // the small ones as whole numbers most of the time: positions, lengths, digits
        return num(r.chance(60) && std::abs(v) <= 100 ? v * kScale : v);
    }
    case 's': {
        static const std::vector<QString> s = {
            QStringLiteral("a"),           QStringLiteral("abc"),
            QStringLiteral("Hello World"), QStringLiteral("ab cd-ef"),
            QStringLiteral("  x  "),       QStringLiteral("xxaxx"),
            QStringLiteral("aaa"),         QStringLiteral("123"),
            QStringLiteral("it's"),        QStringLiteral("abcdefghijklmnopqrst"),
            QStringLiteral("b"),           QStringLiteral("x"),
            QStringLiteral("ab"),          QStringLiteral(" "),
            QStringLiteral("MONDAY"),      QStringLiteral("fri"),
            QStringLiteral("aB1c_d e"),    QStringLiteral("x~y{|}z!")};
        return textOrNull(r, s, 12);
    }
    case 'w': {
        // texts of full-width forms, mixed with ASCII and with characters that have none
        static const std::vector<QString> w = {QStringLiteral("ａ～ｚ"),  QStringLiteral("ＡＢＣ　１２３"),
                                               QStringLiteral("日本ｘ"),  QStringLiteral("ab～｝"),
                                               QStringLiteral("！？＃"),  QStringLiteral("x~y"),
                                               QStringLiteral("｛｜｝～")};
        return textOrNull(r, w, 10);
    }
    case 'z': {
        static const std::vector<QString> z = {
            QStringLiteral("AST"), QStringLiteral("ADT"), QStringLiteral("BST"), QStringLiteral("BDT"),
            QStringLiteral("CST"), QStringLiteral("CDT"), QStringLiteral("EST"), QStringLiteral("EDT"),
            QStringLiteral("GMT"), QStringLiteral("HST"), QStringLiteral("HDT"), QStringLiteral("MST"),
            QStringLiteral("MDT"), QStringLiteral("NST"), QStringLiteral("PST"), QStringLiteral("PDT"),
            QStringLiteral("YST"), QStringLiteral("YDT"), QStringLiteral("pst"), QStringLiteral("UTC")};
        return textOrNull(r, z, 5);
    }
    case 'y': {
        // names of days, whole and abbreviated, in any case, and a few that are none
        static const std::vector<QString> y = {QStringLiteral("MONDAY"),  QStringLiteral("tuesday"),
                                               QStringLiteral("Wed"),     QStringLiteral("THU"),
                                               QStringLiteral("Friday"),  QStringLiteral("sat"),
                                               QStringLiteral("SUNDAY"),  QStringLiteral("fri"),
                                               QStringLiteral("MONDAYS"), QStringLiteral("xyz")};
        return textOrNull(r, y, 8);
    }
    case 'l': {
        // names of letters alone, whose codes repeat next to each other, across vowels and across H and W
        static const std::vector<QString> l = {
            QStringLiteral("Robert"),  QStringLiteral("Rupert"),    QStringLiteral("Ashcraft"),
            QStringLiteral("Tymczak"), QStringLiteral("Pfister"),   QStringLiteral("Honeyman"),
            QStringLiteral("Lee"),     QStringLiteral("Gutierrez"), QStringLiteral("abcdefghijklmnopqrst"),
            QStringLiteral("Jackson"), QStringLiteral("a"),         QStringLiteral("BBBB")};
        return textOrNull(r, l, 8);
    }
    case 'm': {
        static const std::vector<QString> m = {
            QStringLiteral("12"),    QStringLiteral("-3.5"),    QStringLiteral(".25"), QStringLiteral("0"),
            QStringLiteral("1e3"),   QStringLiteral("+7"),      QStringLiteral("007"), QStringLiteral("abc"),
            QStringLiteral("1,000"), QStringLiteral("2.5E-2"),  QStringLiteral("-0"),  QStringLiteral("5."),
            QStringLiteral("1-2"),   QStringLiteral("99999999")};
        return textOrNull(r, m, 10);
    }
    case 'p': {
        static const std::vector<QString> p = {
            QStringLiteral("a%"),   QStringLiteral("%b%"),   QStringLiteral("_b%"), QStringLiteral("abc"),
            QStringLiteral("%"),    QStringLiteral("_"),     QStringLiteral("a_c"), QStringLiteral("%x%x%"),
            QStringLiteral("%\\%"), QStringLiteral("a\\_c"), QStringLiteral("%s"),  QStringLiteral("it's"),
            QStringLiteral("\\"),   QStringLiteral("__"),    QStringLiteral("%d e")};
        return textOrNull(r, p, 10);
    }
    case 'f':
    case 'r': {
        static const std::vector<QString> trunc = {
            QStringLiteral("YYYY"),  QStringLiteral("YEAR"), QStringLiteral("Q"),   QStringLiteral("MM"),
            QStringLiteral("MONTH"), QStringLiteral("DD"),   QStringLiteral("DDD"), QStringLiteral("J"),
            QStringLiteral("HH"),    QStringLiteral("HH24"), QStringLiteral("MI"),  QStringLiteral("IW"),
            QStringLiteral("D"),     QStringLiteral("DAY"),  QStringLiteral("WW"),  QStringLiteral("mm")};
        static const std::vector<QString> round = {
            QStringLiteral("YYYY"), QStringLiteral("Q"),  QStringLiteral("MM"),  QStringLiteral("DD"),
            QStringLiteral("HH"),   QStringLiteral("MI"), QStringLiteral("yyyy")};
        if (r.chance(8))
            return nullOf(Fam::S);
        return text(r.pick(fam == 'f' ? trunc : round));
    }
    default: {
        static const std::vector<std::pair<QDate, int>> d = {
            {QDate(2024, 2, 29), 0},     {QDate(2023, 1, 31), 0},    {QDate(2024, 12, 31), 86399},
            {QDate(2000, 3, 15), 43200}, {QDate(1999, 7, 1), 0},     {QDate(2024, 7, 16), 43199},
            {QDate(1, 1, 1), 0},         {QDate(9999, 12, 31), 0},   {QDate(2023, 6, 30), 45030},
            {QDate(2024, 1, 1), 0},      {QDate(2023, 2, 28), 3600}, {QDate(2024, 4, 30), 1799},
            {QDate(2023, 11, 16), 1830}, {QDate(1900, 2, 28), 59}};
        if (r.chance(10))
            return nullOf(Fam::D);
        const auto &p = r.pick(d);
        return date(p.first, p.second);
    }
    }
}

// Texts of several bytes a character (two and three in UTF-8), and parts of them to look for.
V multiByte(Rng &r)
{
    static const std::vector<QString> s = {
        QStringLiteral("日本語です"),   QStringLiteral("です"),    QStringLiteral("本"),
        QStringLiteral("aé本b"),        QStringLiteral("é"),       QStringLiteral("ééa"),
        QStringLiteral("日本日本"),     QStringLiteral("x本y本z"), QStringLiteral("Ωmega"),
        QStringLiteral("café au lait"), QStringLiteral("日本"),    QStringLiteral("b"),
        QStringLiteral("a😀b"),          QStringLiteral("😀b"),      QStringLiteral("😀")};
    return textOrNull(r, s, 8);
}

// A text in a CHAR(24) column: blank-padded to 24 bytes (the column's length semantics are bytes).
QString blankPadded(const QString &s)
{
    return s + QString(std::max<qsizetype>(0, 24 - s.toUtf8().size()), u' ');
}

Fam famOf(char c)
{
    switch (c) {
    case 'n':
        return Fam::N;
    case 'd':
        return Fam::D;
    default:
        return Fam::S;
    }
}

QString fill(const QString &call, const QStringList &args)
{
    QString out = call;
    for (int i = int(args.size()) - 1; i >= 0; --i)
        out.replace(QStringLiteral("%") + QString::number(i), args[i]);
    return out;
}

// One step of a check: a statement and what it must answer: its rows (kSep between values, kPart
// between rows), "!nnnnn" the error, "" anything but an internal error.
constexpr QChar kStep = u'\x1d';
constexpr QChar kRowSep = u'\x1e';

QString step(const QString &sql, const QString &want)
{
    return sql + kStep + want;
}

QString want(const V &v)
{
    return v.error ? QStringLiteral("!%1").arg(v.error) : shown(v);
}

// --- the census ---------------------------------------------------------------------------------

// An entry's kind as forms.tsv names it.
QString kindOf(const QString &name)
{
    static const QSet<QString> operators = {QStringLiteral("+"),
                                            QStringLiteral("*"),
                                            QStringLiteral("- (binary)"),
                                            QStringLiteral("||"),
                                            QStringLiteral("="),
                                            QStringLiteral("<>"),
                                            QStringLiteral("!="),
                                            QStringLiteral("^="),
                                            QStringLiteral("<"),
                                            QStringLiteral(">"),
                                            QStringLiteral("<="),
                                            QStringLiteral(">="),
                                            QStringLiteral("CASE (simple)"),
                                            QStringLiteral("CASE (searched)")};
    static const QSet<QString> conditions = {QStringLiteral("LIKE"), QStringLiteral("LIKE ESCAPE"),
                                             QStringLiteral("BETWEEN"), QStringLiteral("IN (list)")};
    return operators.contains(name)    ? QStringLiteral("operator")
           : conditions.contains(name) ? QStringLiteral("condition")
                                       : QStringLiteral("function");
}

// The unit a form's positions and lengths count in, by its name.
Unit unitOfName(const QString &name)
{
    if (!name.startsWith(QLatin1String("SUBSTR")) && !name.startsWith(QLatin1String("INSTR")) &&
        !name.startsWith(QLatin1String("LENGTH")))
        return Unit::Char;
    return name.endsWith(u'B') ? Unit::Byte : name.endsWith(u'2') ? Unit::Ucs2 : Unit::Char;
}

// The shapes of one set of arguments of a form, whose model answered `answer`: NULL, zero, negative,
// fractional; at a bound (a position or length at the text's end, a date on the calendar's first or
// last day, the first argument equal to another: the edge where a comparison turns) and past one
// (a position or length past the text's end, an argument the form refuses with its error); each
// family, and texts of several bytes a character.
void argumentShapes(const QString &name, const QString &fams, const std::vector<V> &a, const V &answer,
                    QSet<QString> &out)
{
    static const QSet<QString> positional = {
        QStringLiteral("SUBSTR"),  QStringLiteral("SUBSTRB"), QStringLiteral("SUBSTRC"),
        QStringLiteral("SUBSTR2"), QStringLiteral("SUBSTR4"), QStringLiteral("INSTR"),
        QStringLiteral("INSTRB"),  QStringLiteral("INSTRC"),  QStringLiteral("INSTR2"),
        QStringLiteral("INSTR4"),  QStringLiteral("LPAD"),    QStringLiteral("RPAD")};
    qint64 length = -1; // the first text's, in the form's unit
    for (std::size_t i = 0; i < a.size(); ++i) {
        const V &x = a[i];
        const char f = char(fams[qsizetype(i)].unicode());
        if (x.null) {
            out << QStringLiteral("null");
            continue;
        }
        std::optional<qint64> n;
        if (x.fam == Fam::N) {
            n = x.n;
            out << QStringLiteral("num");
            if (f == 's' && length < 0) // a number where the form takes a text: its text counts
                length = numText(x.n).size();
        } else if (x.fam == Fam::D) {
            out << QStringLiteral("date");
            if (x.d == QDate(1, 1, 1) || x.d == QDate(9999, 12, 31))
                out << QStringLiteral("bound");
        } else {
            if (f == 'm') {
                out << QStringLiteral("numeric-text");
                const V m = numberOf(x);
                if (!m.error && !m.skip)
                    n = m.n;
            } else {
                out << QStringLiteral("text");
            }
            if (x.s.toUtf8().size() != x.s.size())
                out << QStringLiteral("multibyte");
            // a character past U+FFFF: one character, four bytes, two UTF-16 units
            if (std::any_of(x.s.begin(), x.s.end(), [](QChar c) { return c.isSurrogate(); }))
                out << QStringLiteral("supplementary");
            if (length < 0)
                length = qint64(unitsOf(x.s, unitOfName(name)).key.size());
        }
        if (n) {
            if (*n == 0)
                out << QStringLiteral("zero");
            if (*n < 0)
                out << QStringLiteral("negative");
            if (*n % kScale)
                out << QStringLiteral("fraction");
        }
    }
    if (positional.contains(name) && length > 0)
        for (std::size_t i = 0; i < a.size(); ++i)
            if (const V &x = a[i]; fams[qsizetype(i)] == u'n' && !x.null && x.n % kScale == 0) {
                const qint64 at = std::abs(x.n / kScale);
                if (at == length)
                    out << QStringLiteral("bound");
                else if (at > length)
                    out << QStringLiteral("past-bound");
            }
    if (!positional.contains(name) && !a.front().null)
        for (std::size_t i = 1; i < a.size(); ++i)
            if (!a[i].null && shown(a[i]) == shown(a.front()))
                out << QStringLiteral("bound");
    if (answer.error)
        out << QStringLiteral("past-bound");
    // inconsistent datatypes: a number refused beside a text rather than converted
    if (answer.error == 932) {
        const auto has = [&](Fam fam) {
            return std::any_of(a.begin(), a.end(), [&](const V &x) { return !x.null && x.fam == fam; });
        };
        if (has(Fam::N) && has(Fam::S))
            out << QStringLiteral("num-beside-text-refused");
    }
    // a pattern's wildcards, and the escape character before one or before another character
    if (name.startsWith(QLatin1String("LIKE")) && a.size() > 1 && !a[1].null) {
        const QString &pattern = a[1].s;
        const bool escape = name == QLatin1String("LIKE ESCAPE");
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            if (escape && pattern[i] == u'\\') {
                const bool wild =
                    i + 1 < pattern.size() &&
                    (pattern[i + 1] == u'%' || pattern[i + 1] == u'_' || pattern[i + 1] == u'\\');
                out << (wild ? QStringLiteral("escaped") : QStringLiteral("malformed-escape"));
                ++i;
            } else if (pattern[i] == u'%' || pattern[i] == u'_') {
                out << QStringLiteral("wildcards");
            }
        }
    }
}

// A function check: the steps of the shapes drawn for one entry and its arguments (the entry
// `only` when it is not -1), with the shapes written added to `census` when given.
QStringList functionSteps(Rng &r, int *entryIndex, QStringList *census = nullptr, int only = -1)
{
    const std::vector<Entry> &all = entries();
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int ei = only >= 0 ? only : r.below(int(all.size()));
        const Entry &e = all[std::size_t(ei)];
        const QString fams = QString::fromLatin1(e.fams);
        std::vector<V> a, b;
        for (QChar c : fams) {
            a.push_back(drawValue(r, char(c.unicode())));
            b.push_back(drawValue(r, char(c.unicode())));
        }
        // the comparisons: their sides equal often, where = and <, <= and < part
        static const QSet<QString> comparisons = {
            QStringLiteral("^="), QStringLiteral("!="), QStringLiteral("<>"), QStringLiteral("="),
            QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">=")};
        if (comparisons.contains(QLatin1String(e.name)))
            for (std::vector<V> *args : {&a, &b})
                if (r.chance(40)) {
                    const V &x = (*args)[0];
                    V &y = (*args)[1];
                    if (x.fam == y.fam)
                        y = x;
                    else if (x.fam == Fam::N && !x.null)
                        y = text(numText(x.n));
                    else if (x.fam == Fam::S && !numberOf(x).error && !numberOf(x).skip)
                        y = numberOf(x);
                }
        // a CHAR column holds the first text argument blank-padded
        static const QSet<QString> plainText = {
            QStringLiteral("SUBSTR"),    QStringLiteral("SUBSTRB"),   QStringLiteral("SUBSTRC"),
            QStringLiteral("SUBSTR2"),   QStringLiteral("SUBSTR4"),   QStringLiteral("INSTR"),
            QStringLiteral("INSTRB"),    QStringLiteral("INSTRC"),    QStringLiteral("INSTR2"),
            QStringLiteral("INSTR4"),    QStringLiteral("LENGTH"),    QStringLiteral("LENGTHB"),
            QStringLiteral("LENGTHC"),   QStringLiteral("LENGTH2"),   QStringLiteral("LENGTH4"),
            QStringLiteral("UPPER"),     QStringLiteral("LOWER"),     QStringLiteral("INITCAP"),
            QStringLiteral("LPAD"),      QStringLiteral("RPAD"),      QStringLiteral("LTRIM"),
            QStringLiteral("RTRIM"),     QStringLiteral("REPLACE"),   QStringLiteral("TRANSLATE"),
            QStringLiteral("ASCII"),     QStringLiteral("CONCAT"),    QStringLiteral("||"),
            QStringLiteral("NLS_UPPER"), QStringLiteral("NLS_LOWER"), QStringLiteral("NLS_INITCAP")};
        // the forms that count characters, bytes or UCS-2 units over texts where the three differ
        const QLatin1String name(e.name);
        if ((name.startsWith(QLatin1String("SUBSTR")) || name.startsWith(QLatin1String("INSTR")) ||
             name.startsWith(QLatin1String("LENGTH")) || name == QLatin1String("TO_MULTI_BYTE")) &&
            r.chance(50)) {
            for (qsizetype i = 0; i < fams.size(); ++i)
                if (fams[i] == u's') {
                    a[std::size_t(i)] = multiByte(r);
                    b[std::size_t(i)] = multiByte(r);
                }
        }
        // a text argument given as a number, which the form takes converted to its text
        std::vector<bool> asNumber(a.size(), false);
        if ((plainText.contains(QLatin1String(e.name)) || QLatin1String(e.name) == QLatin1String("TRIM")) &&
            r.chance(25))
            for (qsizetype i = 0; i < fams.size(); ++i)
                if (fams[i] == u's' && r.chance(60)) {
                    // zero, negative and fractional ones most, whose texts differ most from the digits
                    static const std::vector<qint64> numbers = {0,           -15000,  2500,  -7 * kScale,
                                                                12 * kScale, 1234567, -5000, 100 * kScale};
                    auto drawn = [&]() { return r.chance(10) ? nullOf(Fam::N) : num(r.pick(numbers)); };
                    asNumber[std::size_t(i)] = true;
                    a[std::size_t(i)] = drawn();
                    b[std::size_t(i)] = drawn();
                }
        auto converted = [&](std::vector<V> v) {
            for (std::size_t i = 0; i < v.size(); ++i)
                if (asNumber[i])
                    v[i] = v[i].null ? nullOf(Fam::S) : text(numText(v[i].n));
            return v;
        };
        const bool charColumn =
            r.chance(20) && fams.front() == u's' && !asNumber[0] && plainText.contains(QLatin1String(e.name));
        std::vector<V> padded = converted(a);
        if (charColumn && !padded[0].null)
            padded[0].s = blankPadded(padded[0].s);
        const V want1 = e.model(converted(a)), want2 = e.model(converted(b)), wantPadded = e.model(padded);
        if (want1.skip || want2.skip || wantPadded.skip)
            continue;
        *entryIndex = ei;
        if (QLatin1String(e.name) == QLatin1String("NULLIF") && (a[0].null || b[0].null))
            continue; // the literal NULL is refused as NULLIF's first argument
        QStringList lits, lits2, typedLits, cols, vars, decls, colDefs, values, values2;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const char f = char(fams[qsizetype(i)].unicode());
            const Fam fam = asNumber[i] ? Fam::N : famOf(f);
            lits << literal(a[i]);
            lits2 << literal(b[i]);
            typedLits << literal(a[i], true);
            cols << QStringLiteral("A%1").arg(i);
            vars << QStringLiteral("v%1").arg(i);
            const QString type = i == 0 && charColumn ? QStringLiteral("CHAR(24)") : sqlType(fam);
            decls << QStringLiteral("v%1 %2 := %3;").arg(i).arg(sqlType(fam), literal(a[i]));
            colDefs << QStringLiteral("A%1 %2").arg(i).arg(type);
            values << literal(a[i]);
            values2 << literal(b[i]);
        }
        const QString onLits = fill(QString::fromLatin1(e.call), lits);
        const QString onLits2 = fill(QString::fromLatin1(e.call), lits2);
        const QString onCols = fill(QString::fromLatin1(e.call), cols);
        const QString onVars = fill(QString::fromLatin1(e.call), vars);
        const V &colWant = charColumn ? wantPadded : want1;
        const bool error = want1.error || colWant.error || want2.error;
        QStringList steps;
        // where the call stands in what was written, for the census
        QSet<QString> placed = {QStringLiteral("sql"), QStringLiteral("once"), QStringLiteral("select")};
        bool secondArguments = false;
        steps << step(QStringLiteral("SELECT %1 FROM DUAL").arg(show(onLits, e.result)), want(want1));
        const QString table =
            QStringLiteral("CREATE TABLE FZ_SH (K NUMBER, %1, R %2)")
                .arg(colDefs.join(QStringLiteral(", ")),
                     e.result == Fam::S ? QStringLiteral("VARCHAR2(4000)") : sqlType(e.result));
        steps << step(QStringLiteral("DROP TABLE FZ_SH PURGE"), QString());
        steps << step(table, QString());
        steps << step(QStringLiteral("INSERT INTO FZ_SH (K, %1) VALUES (1, %2)")
                          .arg(cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                      QString());
        steps << step(QStringLiteral("SELECT %1 FROM FZ_SH").arg(show(onCols, e.result)), want(colWant));
        // each further shape with a chance of its own, so that a check stays short
        if (r.chance(50)) {
            const QString cond = colWant.null ? QStringLiteral("%1 IS NULL").arg(onCols)
                                              : QStringLiteral("%1 = %2").arg(show(onCols, e.result),
                                                                              literal(text(shown(colWant))));
            steps << step(QStringLiteral("SELECT COUNT(*) FROM FZ_SH WHERE %1").arg(cond),
                          colWant.error ? want(colWant) : QStringLiteral("1"));
            placed << QStringLiteral("where");
        }
        if (r.chance(40) && !error) {
            steps << step(QStringLiteral("SELECT NVL(%1, '~') || '|' || NVL(%2, '~') FROM FZ_SH")
                              .arg(show(onCols, e.result), show(onLits2, e.result)),
                          QStringLiteral("%1|%2").arg(colWant.null ? QStringLiteral("~") : shown(colWant),
                                                      want2.null ? QStringLiteral("~") : shown(want2)));
            placed << QStringLiteral("twice");
            secondArguments = true;
        }
        if (r.chance(40) && !error) {
            steps << step(QStringLiteral("SELECT %1, COUNT(*) FROM FZ_SH GROUP BY %2")
                              .arg(show(onCols, e.result), onCols),
                          shown(colWant) + kSep + QStringLiteral("1"));
            placed << QStringLiteral("group");
        }
        if (r.chance(40) && !error && !charColumn) {
            // a second row; ORDER BY the call, NULLS FIRST, then the key
            const V w2 = charColumn && !b[0].null ? [&] {
                std::vector<V> p2 = b;
                p2[0].s = blankPadded(p2[0].s);
                return e.model(p2);
            }()
                                                  : want2;
            if (!w2.skip && !w2.error) {
                steps << step(QStringLiteral("INSERT INTO FZ_SH (K, %1) VALUES (2, %2)")
                                  .arg(cols.join(QStringLiteral(", ")), values2.join(QStringLiteral(", "))),
                              QString());
                const bool firstIsFirst = colWant.null || (!w2.null && cmp(colWant, w2) <= 0);
                steps << step(QStringLiteral("SELECT K FROM FZ_SH ORDER BY %1 NULLS FIRST, K").arg(onCols),
                              firstIsFirst ? QStringLiteral("1") + kRowSep + QStringLiteral("2")
                                           : QStringLiteral("2") + kRowSep + QStringLiteral("1"));
                steps << step(QStringLiteral("DELETE FROM FZ_SH WHERE K = 2"), QString());
                placed << QStringLiteral("order");
                secondArguments = true;
            }
        }
        if (r.chance(50)) {
            steps << step(QStringLiteral("UPDATE FZ_SH SET R = %1").arg(onCols),
                          colWant.error ? want(colWant) : QString());
            if (!colWant.error)
                steps << step(QStringLiteral("SELECT %1 FROM FZ_SH").arg(show(QStringLiteral("R"), e.result)),
                              want(colWant));
            placed << QStringLiteral("update");
        }
        if (e.plsql && !want1.error && r.chance(60)) {
            if (r.chance(50)) {
                steps << step(QStringLiteral("BEGIN :R := %1; END;")
                                  .arg(show(fill(QString::fromLatin1(e.call), typedLits), e.result)),
                              want(want1));
                placed << QStringLiteral("plsql");
            } else {
                steps << step(QStringLiteral("DECLARE %1 BEGIN :R := %2; END;")
                                  .arg(decls.join(u' '), show(onVars, e.result)),
                              want(want1));
                placed << QStringLiteral("plsql") << QStringLiteral("plsql-variables");
            }
        }
        if (e.plsql && !error && r.chance(25)) {
            // a stored function that makes the call, called from SQL over the columns
            QStringList params;
            for (std::size_t i = 0; i < a.size(); ++i)
                params << QStringLiteral("p%1 %2").arg(i).arg(
                    sqlType(asNumber[i] ? Fam::N : famOf(char(fams[qsizetype(i)].unicode())))
                        .section(u'(', 0, 0));
            QStringList ps;
            for (std::size_t i = 0; i < a.size(); ++i)
                ps << QStringLiteral("p%1").arg(i);
            steps << step(
                QStringLiteral("CREATE OR REPLACE FUNCTION FZ_SF(%1) RETURN %2 IS BEGIN RETURN %3; END;")
                    .arg(params.join(QStringLiteral(", ")), sqlType(e.result).section(u'(', 0, 0),
                         fill(QString::fromLatin1(e.call), ps)),
                QStringLiteral("="));
            steps << step(
                QStringLiteral("SELECT %1 FROM FZ_SH")
                    .arg(show(QStringLiteral("FZ_SF(%1)").arg(cols.join(QStringLiteral(", "))), e.result)),
                want(colWant));
            steps << step(QStringLiteral("DROP FUNCTION FZ_SF"), QString());
            placed << QStringLiteral("stored-function");
        }
        if (e.ddl && !error && r.chance(30)) {
            steps << step(QStringLiteral("DROP TABLE FZ_SD PURGE"), QString());
            steps << step(
                QStringLiteral("CREATE TABLE FZ_SD (K NUMBER, R %1 DEFAULT %2)")
                    .arg(e.result == Fam::S ? QStringLiteral("VARCHAR2(4000)") : sqlType(e.result), onLits),
                QString());
            steps << step(QStringLiteral("INSERT INTO FZ_SD (K) VALUES (1)"), QString());
            steps << step(QStringLiteral("SELECT %1 FROM FZ_SD").arg(show(QStringLiteral("R"), e.result)),
                          want(want1));
            steps << step(QStringLiteral("DROP TABLE FZ_SD PURGE"), QString());
            placed << QStringLiteral("default");
        }
        if (e.ddl && !error && r.chance(30)) {
            steps << step(QStringLiteral("DROP TABLE FZ_SV PURGE"), QString());
            steps << step(QStringLiteral("CREATE TABLE FZ_SV (K NUMBER, %1, V AS (%2))")
                              .arg(colDefs.join(QStringLiteral(", ")), onCols),
                          QString());
            steps << step(QStringLiteral("INSERT INTO FZ_SV (K, %1) VALUES (1, %2)")
                              .arg(cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                          QString());
            steps << step(QStringLiteral("SELECT %1 FROM FZ_SV").arg(show(QStringLiteral("V"), e.result)),
                          want(colWant));
            steps << step(QStringLiteral("DROP TABLE FZ_SV PURGE"), QString());
            placed << QStringLiteral("virtual");
        }
        if (e.ddl && !error && !colWant.null && r.chance(30)) {
            // a CHECK that holds takes the row; its negation refuses it
            const bool holds = r.chance(50);
            steps << step(QStringLiteral("DROP TABLE FZ_SC PURGE"), QString());
            steps << step(
                QStringLiteral("CREATE TABLE FZ_SC (K NUMBER, %1, CONSTRAINT FZ_SC_C CHECK (%2 %3 %4))")
                    .arg(colDefs.join(QStringLiteral(", ")), show(onCols, e.result),
                         holds ? QStringLiteral("=") : QStringLiteral("<>"), literal(text(shown(colWant)))),
                QString());
            steps << step(QStringLiteral("INSERT INTO FZ_SC (K, %1) VALUES (1, %2)")
                              .arg(cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                          holds ? QStringLiteral("=") : QStringLiteral("!2290"));
            steps << step(QStringLiteral("DROP TABLE FZ_SC PURGE"), QString());
            placed << QStringLiteral("check");
        }
        steps << step(QStringLiteral("DROP TABLE FZ_SH PURGE"), QString());
        if (census) {
            const QString name = QString::fromLatin1(e.name), kind = kindOf(name);
            placed << QStringLiteral("args:%1").arg(fams.size());
            if (charColumn) {
                placed << QStringLiteral("char-column");
                *census << censusTag(QStringLiteral("datatype"), QStringLiteral("CHAR(n)"),
                                     QStringLiteral("function-arguments"));
            }
            argumentShapes(name, fams, a, colWant.error ? colWant : want1, placed);
            if (secondArguments)
                argumentShapes(name, fams, b, want2, placed);
            for (const QString &shape : std::as_const(placed))
                *census << censusTag(kind, name, shape);
        }
        return steps;
    }
    return {};
}

// --- triggers -----------------------------------------------------------------------------------

struct Trig
{
    QString name;
    bool before = true;
    bool row = true;
    bool onInsert = false, onUpdate = false, onDelete = false;
    QStringList updateOf; // UPDATE OF these columns, or any UPDATE when empty
    int when = 0;         // row triggers: 0 none, 1 NEW.A > 2, 2 OLD.A IS NULL
    bool setsC = false;   // a BEFORE row trigger that writes :NEW.C
    bool disabled = false;
};

struct TRow
{
    int id;
    std::optional<int> a;
    std::optional<int> c;
};

QString optText(const std::optional<int> &v)
{
    return v ? QString::number(*v) : QStringLiteral("-");
}

// The shapes one DML statement of a trigger check wrote: of each trigger it fired or did not, of
// the WHEN conditions it met and the conditional predicates, :NEW and :OLD the fired ones read.
void triggerCensus(const std::vector<Trig> &trigs, char ev, int kind, const QStringList &setCols,
                   const std::vector<std::pair<std::optional<TRow>, std::optional<TRow>>> &changes,
                   bool inBlock, bool mergeList, const std::function<bool(const Trig &)> &fires,
                   QStringList &census)
{
    const QString trigger = QStringLiteral("trigger"), attribute = QStringLiteral("plsql-attribute");
    auto tag = [&](const QString &kindName, const QString &name, const QString &shape) {
        census << censusTag(kindName, name, shape);
    };
    auto eventName = [](char e, const Trig &t) {
        return e == 'I'               ? QStringLiteral("INSERT")
               : e == 'D'             ? QStringLiteral("DELETE")
               : t.updateOf.isEmpty() ? QStringLiteral("UPDATE")
                                      : QStringLiteral("UPDATE OF");
    };
    auto entryOf = [&](char e, const Trig &t) {
        const QString timing = t.before ? QStringLiteral("BEFORE") : QStringLiteral("AFTER");
        return t.row ? QStringLiteral("%1 %2 row").arg(timing, eventName(e, t))
                     : timing + QStringLiteral(" statement");
    };
    const QString how = inBlock ? QStringLiteral("plsql") : QStringLiteral("sql");
    const QString event = ev == 'I'   ? QStringLiteral("insert")
                          : ev == 'U' ? QStringLiteral("update")
                                      : QStringLiteral("delete");
    for (const Trig &t : trigs) {
        const QString level = t.row ? QStringLiteral("row") : QStringLiteral("statement");
        const bool has = ev == 'I' ? t.onInsert : ev == 'U' ? t.onUpdate : t.onDelete;
        int rowsFired = 0;
        if (t.row && fires(t))
            for (const auto &[oldRow, newRow] : changes) {
                const bool hasNewA = newRow && newRow->a, hasOldA = oldRow && oldRow->a;
                bool passes = true;
                if (t.when == 1) {
                    tag(trigger, QStringLiteral("WHEN condition"), QStringLiteral("new"));
                    passes = hasNewA && *newRow->a > 2;
                    tag(trigger, QStringLiteral("WHEN condition"),
                        !hasNewA ? QStringLiteral("null")
                        : passes ? QStringLiteral("true")
                                 : QStringLiteral("false"));
                } else if (t.when == 2) {
                    tag(trigger, QStringLiteral("WHEN condition"), QStringLiteral("old"));
                    passes = !hasOldA;
                    tag(trigger, QStringLiteral("WHEN condition"),
                        passes ? QStringLiteral("true") : QStringLiteral("false"));
                }
                rowsFired += passes;
            }
        const bool fired = t.row ? rowsFired > 0 : fires(t);
        if (t.disabled) {
            tag(trigger, QStringLiteral("ALTER TRIGGER DISABLE"), QStringLiteral("no-fire"));
            tag(trigger, QStringLiteral("ALTER TRIGGER DISABLE"), level);
            if (has)
                tag(trigger, QStringLiteral("ALTER TRIGGER DISABLE"), event);
        }
        const int events = int(t.onInsert) + int(t.onUpdate) + int(t.onDelete);
        if (events > 1) {
            QStringList combination;
            if (t.onInsert)
                combination << QStringLiteral("insert");
            if (t.onUpdate)
                combination << QStringLiteral("update");
            if (t.onDelete)
                combination << QStringLiteral("delete");
            tag(trigger, QStringLiteral("several events (INSERT OR UPDATE OR DELETE)"),
                combination.join(QStringLiteral("-or-")));
            tag(trigger, QStringLiteral("several events (INSERT OR UPDATE OR DELETE)"), how);
        }
        // the trigger's entries of the other events it has: not fired by this statement
        for (const char e : {'I', 'U', 'D'})
            if (e != ev && (e == 'I' ? t.onInsert : e == 'U' ? t.onUpdate : t.onDelete))
                tag(trigger, entryOf(e, t), QStringLiteral("no-fire"));
        if (!has)
            continue;
        const QString entry = entryOf(ev, t);
        tag(trigger, entry, how);
        tag(trigger, entry, fired ? QStringLiteral("fire") : QStringLiteral("no-fire"));
        if (t.row && t.when)
            tag(trigger, entry, QStringLiteral("when"));
        if (t.setsC)
            tag(trigger, entry, QStringLiteral("sets-new"));
        if (t.row && ev == 'I' && kind == 0)
            tag(trigger, entry, QStringLiteral("insert-values"));
        if (t.row && ev == 'I' && kind == 1)
            tag(trigger, entry, QStringLiteral("insert-select"));
        if (ev == 'U' && !t.updateOf.isEmpty())
            tag(trigger, entry, QStringLiteral("column-lists"));
        else if (ev == 'U' && t.row)
            tag(trigger, entry, QStringLiteral("update-columns"));
        if (!t.row && fired) {
            tag(trigger, entry, event);
            if (changes.empty())
                tag(trigger, entry, QStringLiteral("zero-rows"));
        }
        if (kind == 4) {
            const QString merge = QStringLiteral("trigger fired by MERGE");
            tag(trigger, merge, QStringLiteral("insert-only"));
            tag(trigger, merge, mergeList ? QStringLiteral("column-list") : QStringLiteral("no-column-list"));
            tag(trigger, merge, level);
            tag(trigger, merge, fired ? QStringLiteral("fire") : QStringLiteral("no-fire"));
        }
        if (!fired)
            continue;
        // what the fired trigger's body reads: the conditional predicates in the order of its
        // CASE, UPDATING('A') apart, and the row's :NEW and :OLD
        tag(attribute, QStringLiteral("INSERTING"), level);
        if (ev != 'I')
            tag(attribute, QStringLiteral("UPDATING"), level);
        if (ev == 'D')
            tag(attribute, QStringLiteral("DELETING"), level);
        tag(attribute, QStringLiteral("UPDATING (column)"), level);
        if (ev == 'U')
            tag(attribute, QStringLiteral("UPDATING (column)"),
                setCols.contains(QStringLiteral("A")) ? QStringLiteral("set-list-with")
                                                      : QStringLiteral("set-list-without"));
        if (t.row) {
            tag(attribute, QStringLiteral(":NEW"), QStringLiteral("read"));
            tag(attribute, QStringLiteral(":OLD"), QStringLiteral("read"));
            if (t.setsC)
                tag(attribute, QStringLiteral(":NEW"), QStringLiteral("write"));
            tag(attribute, QStringLiteral(":NEW"), ev == 'D' ? QStringLiteral("delete(null)") : event);
            tag(attribute, QStringLiteral(":OLD"), ev == 'I' ? QStringLiteral("insert(null)") : event);
        }
    }
}

// A trigger check: triggers drawn, DML drawn, the log and the table the model expects; the shapes
// written added to `census` when given.
QStringList triggerSteps(Rng &r, QStringList *census = nullptr)
{
    QStringList steps;
    steps << step(QStringLiteral("DROP TABLE FZ_TT PURGE"), QString());
    steps << step(QStringLiteral("DROP TABLE FZ_TL PURGE"), QString());
    steps << step(
        QStringLiteral("CREATE TABLE FZ_TT (ID NUMBER PRIMARY KEY, A NUMBER, B VARCHAR2(10), C NUMBER)"),
        QString());
    steps << step(QStringLiteral("CREATE TABLE FZ_TL (N NUMBER, WHAT VARCHAR2(200))"), QString());
    std::vector<TRow> rows;
    for (int i = 1; i <= 3; ++i) {
        TRow t{i, r.chance(20) ? std::nullopt : std::optional<int>(r.between(0, 5)), std::nullopt};
        rows.push_back(t);
        steps << step(QStringLiteral("INSERT INTO FZ_TT (ID, A, B) VALUES (%1, %2, 'b')")
                          .arg(i)
                          .arg(t.a ? QString::number(*t.a) : QStringLiteral("NULL")),
                      QString());
    }
    std::vector<Trig> trigs;
    bool cWritten = false;
    const int nt = r.between(1, 4);
    for (int i = 0; i < nt; ++i) {
        Trig t;
        t.name = QStringLiteral("FZ_TR%1").arg(i);
        t.before = r.chance(50);
        t.row = r.chance(70);
        do {
            t.onInsert = r.chance(50);
            t.onUpdate = r.chance(50);
            t.onDelete = r.chance(40);
        } while (!t.onInsert && !t.onUpdate && !t.onDelete);
        if (t.onUpdate && r.chance(50)) {
            for (const char *c : {"A", "B", "C"})
                if (r.chance(50))
                    t.updateOf << QString::fromLatin1(c);
            if (t.updateOf.isEmpty())
                t.updateOf << QStringLiteral("A");
        }
        if (t.row)
            t.when = r.between(0, 2);
        // one writer of :NEW.C at most: the order of two BEFORE row triggers is not defined
        t.setsC = t.row && t.before && !t.onDelete && !cWritten && r.chance(40);
        cWritten = cWritten || t.setsC;
        // the timing with the first event, as the heading reads; the other events after OR bare
        static const char *const heads[2][4] = {
            {"AFTER INSERT", "AFTER UPDATE", "AFTER UPDATE OF", "AFTER DELETE"},
            {"BEFORE INSERT", "BEFORE UPDATE", "BEFORE UPDATE OF", "BEFORE DELETE"}};
        QStringList events;
        auto event = [&](int e) {
            QString head = QString::fromLatin1(heads[t.before][e]);
            if (e == 2)
                head += u' ' + t.updateOf.join(QStringLiteral(", "));
            events << (events.isEmpty() ? head : head.section(u' ', 1));
        };
        if (t.onInsert)
            event(0);
        if (t.onUpdate)
            event(t.updateOf.isEmpty() ? 1 : 2);
        if (t.onDelete)
            event(3);
        const QString what =
            t.row ? QStringLiteral(
                        "'%1 ' || CASE WHEN INSERTING THEN 'I' WHEN UPDATING THEN 'U' WHEN DELETING THEN 'D' "
                        "END || CASE WHEN UPDATING('A') THEN 'a' END || ' ' || NVL(TO_CHAR(:OLD.ID), '-') || "
                        "' ' || "
                        "NVL(TO_CHAR(:NEW.ID), '-') || ' ' || NVL(TO_CHAR(:OLD.A), '-') || ' ' || "
                        "NVL(TO_CHAR(:NEW.A), '-')")
                        .arg(t.name)
                  : QStringLiteral(
                        "'%1 ' || CASE WHEN INSERTING THEN 'I' WHEN UPDATING THEN 'U' WHEN DELETING THEN 'D' "
                        "END || CASE WHEN UPDATING('A') THEN 'a' END")
                        .arg(t.name);
        // the conditional predicates are PL/SQL's: the text is made before the INSERT
        QString body = QStringLiteral("w := %1; INSERT INTO FZ_TL (N, WHAT) VALUES (0, w);").arg(what);
        if (t.setsC)
            body += QStringLiteral(" :NEW.C := NVL(:NEW.A, 0) * 10 + %1;").arg(i);
        static const char *whens[] = {"", " WHEN (NEW.A > 2)", " WHEN (OLD.A IS NULL)"};
        steps << step(
            QStringLiteral(
                "CREATE OR REPLACE TRIGGER %1 %2 ON FZ_TT%3%4 DECLARE w VARCHAR2(200); BEGIN %5 END;")
                .arg(t.name, events.join(QStringLiteral(" OR ")),
                     t.row ? QStringLiteral(" FOR EACH ROW") : QString(), QString::fromLatin1(whens[t.when]),
                     body),
            QString());
        // a disabled trigger must not fire
        t.disabled = r.chance(15);
        if (t.disabled)
            steps << step(QStringLiteral("ALTER TRIGGER %1 DISABLE").arg(t.name), QString());
        trigs.push_back(t);
    }
    QStringList log; // the model's log lines, as a multiset
    const bool inBlock = r.chance(40);
    const int statements = r.between(1, 3);
    int nextId = 10;
    for (int si = 0; si < statements; ++si) {
        // 0 INSERT VALUES, 1 INSERT SELECT, 2 UPDATE, 3 DELETE, 4 a MERGE that only inserts (its
        // column list written or left out): INSERT's triggers, as for an INSERT
        const int kind = r.below(5);
        QString sql;
        QStringList setCols;
        bool mergeList = false;
        // per affected row: old and new
        std::vector<std::pair<std::optional<TRow>, std::optional<TRow>>> changes;
        if (kind == 0) {
            TRow t{nextId++, r.chance(20) ? std::nullopt : std::optional<int>(r.between(0, 5)), std::nullopt};
            sql = QStringLiteral("INSERT INTO FZ_TT (ID, A, B) VALUES (%1, %2, 'n')")
                      .arg(t.id)
                      .arg(t.a ? QString::number(*t.a) : QStringLiteral("NULL"));
            changes.push_back({std::nullopt, t});
        } else if (kind == 4) {
            TRow t{nextId++, r.chance(20) ? std::nullopt : std::optional<int>(r.between(0, 5)), std::nullopt};
            // without the list every column takes a value, C its NULL
            sql = QStringLiteral(
                      "MERGE INTO FZ_TT t USING (SELECT %1 ID, %2 A FROM DUAL) s ON (t.ID = s.ID) WHEN "
                      "NOT MATCHED THEN INSERT %3")
                      .arg(t.id)
                      .arg(t.a ? QString::number(*t.a) : QStringLiteral("NULL"))
                      .arg((mergeList = r.chance(50)) ? QStringLiteral("(ID, A, B) VALUES (s.ID, s.A, 'm')")
                                                      : QStringLiteral("VALUES (s.ID, s.A, 'm', NULL)"));
            changes.push_back({std::nullopt, t});
        } else if (kind == 1) {
            const int lo = r.between(0, 5);
            sql = QStringLiteral("INSERT INTO FZ_TT (ID, A, B) SELECT ID + %1, A, 's' FROM FZ_TT WHERE ID < "
                                 "10 AND A >= %2")
                      .arg(nextId)
                      .arg(lo);
            for (const TRow &t : rows)
                if (t.id < 10 && t.a && *t.a >= lo)
                    changes.push_back({std::nullopt, TRow{t.id + nextId, t.a, std::nullopt}});
            nextId += 20;
        } else if (kind == 2) {
            for (const char *c : {"A", "B", "C"})
                if (r.chance(45))
                    setCols << QString::fromLatin1(c);
            if (setCols.isEmpty())
                setCols << QStringLiteral("B");
            const int lo = r.between(0, 5);
            QStringList sets;
            for (const QString &c : setCols)
                sets << (c == QLatin1String("A")   ? QStringLiteral("A = NVL(A, 0) + 1")
                         : c == QLatin1String("B") ? QStringLiteral("B = 'u'")
                                                   : QStringLiteral("C = 7"));
            sql = QStringLiteral("UPDATE FZ_TT SET %1 WHERE NVL(A, 0) >= %2")
                      .arg(sets.join(QStringLiteral(", ")))
                      .arg(lo);
            for (const TRow &t : rows)
                if (t.a.value_or(0) >= lo) {
                    TRow n = t;
                    if (setCols.contains(QStringLiteral("A")))
                        n.a = t.a.value_or(0) + 1;
                    if (setCols.contains(QStringLiteral("C")))
                        n.c = 7;
                    changes.push_back({t, n});
                }
        } else {
            const int lo = r.between(0, 6);
            sql = QStringLiteral("DELETE FROM FZ_TT WHERE A >= %1").arg(lo);
            for (const TRow &t : rows)
                if (t.a && *t.a >= lo)
                    changes.push_back({t, std::nullopt});
        }
        const char ev = kind <= 1 || kind == 4 ? 'I' : kind == 2 ? 'U' : 'D';
        auto fires = [&](const Trig &t) {
            if (t.disabled)
                return false;
            if (ev == 'I')
                return t.onInsert;
            if (ev == 'D')
                return t.onDelete;
            if (!t.onUpdate)
                return false;
            if (t.updateOf.isEmpty())
                return true;
            for (const QString &c : t.updateOf)
                if (setCols.contains(c))
                    return true;
            return false;
        };
        const QString evText =
            QString(QChar::fromLatin1(ev)) +
            (ev == 'U' && setCols.contains(QStringLiteral("A")) ? QStringLiteral("a") : QString());
        for (const Trig &t : trigs)
            if (!t.row && fires(t))
                log << QStringLiteral("%1 %2").arg(t.name, evText);
        for (auto &[oldRow, newRow] : changes) {
            // the BEFORE row triggers in creation order may write :NEW.C, which later ones and the row see
            for (int pass = 0; pass < 2; ++pass)
                for (std::size_t ti = 0; ti < trigs.size(); ++ti) {
                    const Trig &t = trigs[ti];
                    if (!t.row || t.before != (pass == 0) || !fires(t))
                        continue;
                    // NEW.A and OLD.A as text ("-" for NULL) and as a number (0 for NULL)
                    const bool hasNewA = newRow && newRow->a, hasOldA = oldRow && oldRow->a;
                    const int newValue = hasNewA ? *newRow->a : 0;
                    const QString newA = hasNewA ? QString::number(newValue) : QStringLiteral("-");
                    const QString oldA = hasOldA ? QString::number(*oldRow->a) : QStringLiteral("-");
                    if (t.when == 1 && !(hasNewA && newValue > 2))
                        continue;
                    if (t.when == 2 && hasOldA)
                        continue;
                    log << QStringLiteral("%1 %2 %3 %4 %5 %6")
                               .arg(t.name, evText,
                                    oldRow ? QString::number(oldRow->id) : QStringLiteral("-"),
                                    newRow ? QString::number(newRow->id) : QStringLiteral("-"), oldA, newA);
                    if (t.setsC && newRow)
                        newRow->c = newValue * 10 + int(ti);
                }
        }
        if (census)
            triggerCensus(trigs, ev, kind, setCols, changes, inBlock, mergeList, fires, *census);
        // the rows after the statement
        for (auto &[oldRow, newRow] : changes) {
            if (!oldRow)
                rows.push_back(*newRow);
            else
                for (std::size_t i = 0; i < rows.size(); ++i)
                    if (rows[i].id == oldRow->id) {
                        if (newRow)
                            rows[i] = *newRow;
                        else
                            rows.erase(rows.begin() + qsizetype(i));
                        break;
                    }
        }
        steps << step(inBlock ? QStringLiteral("BEGIN %1; END;").arg(sql) : sql, QStringLiteral("="));
    }
    QStringList tableRows;
    std::sort(rows.begin(), rows.end(), [](const TRow &a, const TRow &b) { return a.id < b.id; });
    for (const TRow &t : rows)
        tableRows << QString::number(t.id) + kSep + optText(t.a) + kSep + optText(t.c);
    steps << step(
        QStringLiteral("SELECT ID, NVL(TO_CHAR(A), '-'), NVL(TO_CHAR(C), '-') FROM FZ_TT ORDER BY ID"),
        tableRows.join(kRowSep));
    log.sort();
    steps << step(QStringLiteral("SELECT WHAT FROM FZ_TL ORDER BY WHAT"),
                  log.isEmpty() ? QStringLiteral("~none") : log.join(kRowSep));
    steps << step(QStringLiteral("DROP TABLE FZ_TT PURGE"), QString());
    steps << step(QStringLiteral("DROP TABLE FZ_TL PURGE"), QString());
    return steps;
}

// --- sequences ----------------------------------------------------------------------------------

// The forms that count a text in characters, bytes or UCS-2 units, all at once over one text of
// several bytes a character: LENGTH, INSTR and SUBSTR in each of their C, B, 2 and 4 forms, over
// literals, over a table's columns, in WHERE, and from PL/SQL over variables, so that a form
// counting in the wrong unit answers apart from the model on the same text.
QStringList unitSteps(Rng &r)
{
    struct Form
    {
        const char *call; // %0 the text, %1 what to look for, %2 %3 INSTR's position and occurrence,
                          // %4 %5 SUBSTR's position and length
        Unit unit;
        int kind; // 0 LENGTH, 1 INSTR, 2 SUBSTR, 3 TO_MULTI_BYTE, 4 TO_SINGLE_BYTE, 5 both, 6 bytes widened
    };
    static const Form forms[] = {
        {"LENGTH(%0)", Unit::Char, 0},
        {"LENGTHB(%0)", Unit::Byte, 0},
        {"LENGTHC(%0)", Unit::Char, 0},
        {"LENGTH2(%0)", Unit::Ucs2, 0},
        {"LENGTH4(%0)", Unit::Char, 0},
        {"INSTR(%0, %1, %2, %3)", Unit::Char, 1},
        {"INSTRB(%0, %1, %2, %3)", Unit::Byte, 1},
        {"INSTRC(%0, %1, %2, %3)", Unit::Char, 1},
        {"INSTR2(%0, %1, %2, %3)", Unit::Ucs2, 1},
        {"INSTR4(%0, %1, %2, %3)", Unit::Char, 1},
        {"INSTR(%0, %1)", Unit::Char, 1},
        {"INSTR2(%0, %1)", Unit::Ucs2, 1},
        {"INSTRB(%0, %1)", Unit::Byte, 1},
        {"SUBSTR(%0, %4, %5)", Unit::Char, 2},
        {"SUBSTRB(%0, %4, %5)", Unit::Byte, 2},
        {"SUBSTRC(%0, %4, %5)", Unit::Char, 2},
        {"SUBSTR2(%0, %4, %5)", Unit::Ucs2, 2},
        {"SUBSTR4(%0, %4, %5)", Unit::Char, 2},
        {"SUBSTR(%0, %4)", Unit::Char, 2},
        {"SUBSTR2(%0, %4)", Unit::Ucs2, 2},
        {"TO_MULTI_BYTE(%0)", Unit::Char, 3},
        {"TO_SINGLE_BYTE(%0)", Unit::Char, 4},
        {"TO_SINGLE_BYTE(TO_MULTI_BYTE(%0))", Unit::Char, 5},
        {"LENGTHB(TO_MULTI_BYTE(%0))", Unit::Byte, 6},
    };
    static const std::vector<QString> texts = {
        QStringLiteral("日本語です"), QStringLiteral("aé本b"),        QStringLiteral("日本日本"),
        QStringLiteral("x本y本z"),    QStringLiteral("café au lait"), QStringLiteral("Ωmega Ω"),
        QStringLiteral("ééa本é"),     QStringLiteral("本"),           QStringLiteral("ab本c本"),
        QStringLiteral("~x本!"),      QStringLiteral("ａ～ｚ a~z"),   QStringLiteral("{|}~ 日本"),
        QStringLiteral("a😀b😀c"),      QStringLiteral("😀本b"),         QStringLiteral("a😀b"),
        QStringLiteral("😀b"),         QStringLiteral("日😀😀c")};
    static const std::vector<QString> parts = {
        QStringLiteral("です"), QStringLiteral("本"), QStringLiteral("é"),
        QStringLiteral("b"),    QStringLiteral("Ω"),  QStringLiteral("c"),
        QStringLiteral("日本"), QStringLiteral("z"),  QStringLiteral("😀")};
    const V t = text(r.pick(texts)), w = text(r.pick(parts));
    static const std::vector<qint64> positions = {1, 2, 3, 4, -1, -2, -3, 5, 7};
    const V pos = num(r.pick(positions) * kScale), occ = num(r.between(1, 2) * kScale);
    const V from = num(r.pick(positions) * kScale), len = num(r.between(1, 6) * kScale);
    QStringList calls, wants, vars, varWants;
    for (const Form &f : forms) {
        const V m =
            f.kind == 3   ? width(t, true)
            : f.kind == 4 ? width(t, false)
            : f.kind == 5 ? width(width(t, true), false)
            : f.kind == 6 ? num(qint64(width(t, true).s.toUtf8().size()) * kScale)
            : f.kind == 0 ? (t.null ? nullOf(Fam::N) : num(qint64(unitsOf(t.s, f.unit).key.size()) * kScale))
            : f.kind == 1 ? (QString::fromLatin1(f.call).contains(QLatin1String("%2"))
                                 ? instr(t, w, &pos, &occ, f.unit)
                                 : instr(t, w, nullptr, nullptr, f.unit))
            : QString::fromLatin1(f.call).contains(QLatin1String("%5")) ? substr(t, from, &len, f.unit)
                                                                        : substr(t, from, nullptr, f.unit);
        if (m.skip || m.error)
            continue;
        const Fam fam = f.kind == 2 || (f.kind >= 3 && f.kind <= 5) ? Fam::S : Fam::N;
        calls << show(
            fill(QString::fromLatin1(f.call), {QStringLiteral("%0"), QStringLiteral("%1"), numText(pos.n),
                                               numText(occ.n), numText(from.n), numText(len.n)}),
            fam);
        wants << shown(m);
        varWants << (m.null ? QString() : shown(m));
    }
    if (calls.isEmpty())
        return {};
    auto over = [&](const QString &a0, const QString &a1) {
        QStringList out;
        for (const QString &c : calls)
            out << QString(c).replace(QLatin1String("%0"), a0).replace(QLatin1String("%1"), a1);
        return out;
    };
    QStringList steps;
    steps << step(
        QStringLiteral("SELECT %1 FROM DUAL").arg(over(literal(t), literal(w)).join(QStringLiteral(", "))),
        wants.join(kSep));
    steps << step(QStringLiteral("DROP TABLE FZ_SU PURGE"), QString());
    steps << step(QStringLiteral("CREATE TABLE FZ_SU (K NUMBER, T VARCHAR2(40), W VARCHAR2(40))"), QString());
    steps << step(QStringLiteral("INSERT INTO FZ_SU VALUES (1, %1, %2)").arg(literal(t), literal(w)),
                  QString());
    steps << step(QStringLiteral("SELECT %1 FROM FZ_SU")
                      .arg(over(QStringLiteral("T"), QStringLiteral("W")).join(QStringLiteral(", "))),
                  wants.join(kSep));
    // one of the calls in WHERE against its model's answer
    const int k = r.below(int(calls.size()));
    const QString one = over(QStringLiteral("T"), QStringLiteral("W"))[k];
    steps << step(QStringLiteral("SELECT COUNT(*) FROM FZ_SU WHERE %1")
                      .arg(wants[k] == kNull ? QString(one + QStringLiteral(" IS NULL"))
                                             : one + QStringLiteral(" = ") + literal(text(wants[k]))),
                  QStringLiteral("1"));
    QStringList joined;
    for (const QString &c : over(QStringLiteral("v"), QStringLiteral("w")))
        joined << c;
    steps << step(QStringLiteral("DECLARE v VARCHAR2(40) := %1; w VARCHAR2(40) := %2; BEGIN :R := %3; END;")
                      .arg(literal(t), literal(w), joined.join(QStringLiteral(" || '|' || "))),
                  varWants.join(u'|'));
    // each form at the edge of the text in its own unit: the search begun at the last unit and at
    // minus the length, the cut from there, for the last character
    const QList<uint> points = t.s.toUcs4();
    const char32_t lastPoint = points.isEmpty() ? 0 : char32_t(points.back());
    const QString last = points.isEmpty() ? QString() : QString::fromUcs4(&lastPoint, 1);
    QStringList edges, edgeWants;
    for (const Unit u : {Unit::Char, Unit::Byte, Unit::Ucs2}) {
        const qint64 n = qint64(unitsOf(t.s, u).key.size());
        const QString suffix = u == Unit::Byte   ? QStringLiteral("B")
                               : u == Unit::Ucs2 ? QStringLiteral("2")
                                                 : QString();
        for (const qint64 at : {n, -n, n - 1, n + 1}) {
            const V p = num(at * kScale), one = num(kScale);
            const V in = instr(t, text(last), &p, &one, u), cut = substr(t, p, nullptr, u);
            if (!in.skip && !in.error) {
                edges << QStringLiteral("TO_CHAR(INSTR%1(%3, %4, %2))")
                             .arg(suffix)
                             .arg(at)
                             .arg(QStringLiteral("%0"), QStringLiteral("%1"));
                edgeWants << shown(in);
            }
            if (!cut.skip && !cut.error) {
                edges << QStringLiteral("SUBSTR%1(%3, %2)").arg(suffix).arg(at).arg(QStringLiteral("%0"));
                edgeWants << shown(cut);
            }
        }
    }
    if (!edges.isEmpty()) {
        auto on = [&](const QString &a0, const QString &a1) {
            QStringList out;
            for (const QString &c : edges)
                out << QString(c).replace(QLatin1String("%0"), a0).replace(QLatin1String("%1"), a1);
            return out;
        };
        steps << step(QStringLiteral("SELECT %1 FROM FZ_SU")
                          .arg(on(QStringLiteral("T"), literal(text(last))).join(QStringLiteral(", "))),
                      edgeWants.join(kSep));
        QStringList varWant;
        for (const QString &w : edgeWants)
            varWant << (w == kNull ? QString() : w);
        steps << step(
            QStringLiteral("DECLARE v VARCHAR2(40) := %1; w VARCHAR2(40) := %2; BEGIN :R := %3; END;")
                .arg(literal(t), literal(text(last)),
                     on(QStringLiteral("v"), QStringLiteral("w")).join(QStringLiteral(" || '|' || "))),
            varWant.join(u'|'));
    }
    steps << step(QStringLiteral("DROP TABLE FZ_SU PURGE"), QString());
    return steps;
}

// A sequence check: NEXTVAL and CURRVAL in the places drawn against a counter; the shapes written
// added to `census` when given.
// firstForm: the first use's form, or -1 for one drawn (the first use is the one every check
// reaches: a sequence near its bound refuses the later ones).
QStringList sequenceSteps(Rng &r, QStringList *census = nullptr, int firstForm = -1)
{
    QStringList steps;
    const int start = r.between(-5, 5), inc = r.pick(std::vector<int>{1, 2, 5, -1, -3});
    const bool cycle = r.chance(30);
    // bounds a few values away, so that some checks reach them
    const int span = r.between(3, 12);
    const int maxv = inc > 0 ? start + span : start, minv = inc > 0 ? start : start - span;
    auto tag = [&](const QString &name, const QString &shape) {
        if (census)
            *census << censusTag(name == QLatin1String("CREATE SEQUENCE") ? QStringLiteral("statement")
                                                                          : QStringLiteral("sequence"),
                                 name, shape);
    };
    const QString direction = inc > 0 ? QStringLiteral("ascending") : QStringLiteral("descending");
    const QString cycling = cycle ? QStringLiteral("cycle") : QStringLiteral("nocycle");
    for (const QString &shape : {direction, cycling, QStringLiteral("bounds"), QStringLiteral("nocache")})
        tag(QStringLiteral("CREATE SEQUENCE"), shape);
    tag(QStringLiteral("INCREMENT BY"), inc > 0 ? QStringLiteral("positive") : QStringLiteral("negative"));
    tag(QStringLiteral("MAXVALUE"), direction);
    tag(QStringLiteral("MAXVALUE"), cycling);
    if (cycle)
        tag(QStringLiteral("CYCLE sequence"), direction);
    // whether the values taken since the last use reached the bound (the last value within it) or
    // went past it (ORA-08004, or the value after the turn of a cycle)
    bool reached = false, past = false, turned = false;
    // each use's own entry, its shapes of the bound and NEXTVAL's
    // (a use without an entry of its own, nor a shape of NEXTVAL's, counts for NEXTVAL alone)
    auto used = [&](const QString &entry, const QString &nextvalShape) {
        if (!nextvalShape.isEmpty())
            tag(QStringLiteral("NEXTVAL"), nextvalShape);
        tag(QStringLiteral("NEXTVAL"), direction);
        if (cycle)
            tag(QStringLiteral("NEXTVAL"), QStringLiteral("cycle"));
        for (const QString &name : {entry, QStringLiteral("NEXTVAL")}) {
            if (name.isEmpty())
                continue;
            if (reached)
                tag(name, QStringLiteral("bound"));
            if (past)
                tag(name, QStringLiteral("past-bound"));
        }
        if (reached)
            tag(QStringLiteral("MAXVALUE"), QStringLiteral("reached"));
        if (past)
            tag(QStringLiteral("MAXVALUE"), QStringLiteral("past"));
        reached = past = false;
    };
    steps << step(QStringLiteral("DROP SEQUENCE FZ_SQ"), QString());
    steps << step(QStringLiteral("DROP TABLE FZ_SQT PURGE"), QString());
    steps << step(
        QStringLiteral(
            "CREATE SEQUENCE FZ_SQ START WITH %1 INCREMENT BY %2 MINVALUE %3 MAXVALUE %4 %5 NOCACHE")
            .arg(start)
            .arg(inc)
            .arg(minv)
            .arg(maxv)
            .arg(cycle ? QStringLiteral("CYCLE") : QStringLiteral("NOCYCLE")),
        QString());
    steps << step(QStringLiteral("CREATE TABLE FZ_SQT (K NUMBER, V NUMBER, W NUMBER)"), QString());
    qint64 next = start;
    bool exhausted = false;
    // the value NEXTVAL hands out next, or an error past the bound without CYCLE
    auto take = [&]() -> std::optional<qint64> {
        if (exhausted) {
            past = true;
            return std::nullopt;
        }
        const qint64 v = next;
        past = past || turned;
        turned = false;
        next += inc;
        if (next > maxv || next < minv) {
            reached = true;
            if (cycle) {
                next = inc > 0 ? minv : maxv;
                turned = true;
            } else {
                exhausted = true;
            }
        }
        return v;
    };
    std::optional<qint64> current;
    QStringList rows; // K|V|W as the table holds them
    int k = 0;
    const int uses = r.between(2, 5);
    for (int u = 0; u < uses; ++u) {
        const int form = u == 0 && firstForm >= 0 ? firstForm : r.below(6);
        if (form == 0) { // VALUES, twice in one row, or beside CURRVAL written before or after it: one value
            static const char *const rowForms[] = {
                "INSERT INTO FZ_SQT (K, V, W) VALUES (%1, FZ_SQ.NEXTVAL, FZ_SQ.NEXTVAL)",
                "INSERT INTO FZ_SQT (K, V, W) VALUES (%1, FZ_SQ.NEXTVAL, FZ_SQ.CURRVAL)",
                "INSERT INTO FZ_SQT (K, W, V) VALUES (%1, FZ_SQ.CURRVAL, FZ_SQ.NEXTVAL)",
                "INSERT INTO FZ_SQT (K, V, W) VALUES (%1, FZ_SQ.CURRVAL, FZ_SQ.NEXTVAL)"};
            const auto v = take();
            const int rowForm = r.below(4);
            steps << step(QString::fromLatin1(rowForms[rowForm]).arg(++k),
                          v ? QString() : QStringLiteral("!8004"));
            if (rowForm == 0) {
                tag(QStringLiteral("NEXTVAL in INSERT VALUES"), QStringLiteral("twice-in-row"));
                tag(QStringLiteral("NEXTVAL twice in one row"), QStringLiteral("values"));
                tag(QStringLiteral("NEXTVAL"), QStringLiteral("twice-in-row"));
            } else {
                tag(QStringLiteral("NEXTVAL in INSERT VALUES"),
                    rowForm == 1 ? QStringLiteral("currval-after") : QStringLiteral("currval-before"));
                tag(QStringLiteral("CURRVAL"), QStringLiteral("sql"));
            }
            used(QStringLiteral("NEXTVAL in INSERT VALUES"), QStringLiteral("values"));
            if (!v)
                return steps << step(QStringLiteral("DROP SEQUENCE FZ_SQ"), QString());
            current = v;
            rows << QStringLiteral("%1|%2|%2").arg(k).arg(*v);
        } else if (form == 1) { // INSERT ... SELECT over rows
            const int n = r.between(1, 3);
            std::vector<qint64> got;
            bool failed = false;
            for (int i = 0; i < n; ++i) {
                const auto v = take();
                if (!v) {
                    failed = true;
                    break;
                }
                got.push_back(*v);
            }
            steps << step(QStringLiteral("INSERT INTO FZ_SQT (K, V) SELECT %1, FZ_SQ.NEXTVAL FROM (SELECT "
                                         "LEVEL L FROM DUAL CONNECT BY LEVEL <= %2)")
                              .arg(k + 1)
                              .arg(n),
                          failed ? QStringLiteral("!8004") : QString());
            if (n > 1)
                tag(QStringLiteral("NEXTVAL in INSERT SELECT"), QStringLiteral("several-rows"));
            used(QStringLiteral("NEXTVAL in INSERT SELECT"), QStringLiteral("insert-select"));
            if (failed)
                return steps << step(QStringLiteral("DROP SEQUENCE FZ_SQ"), QString());
            ++k;
            for (qint64 v : got)
                rows << QStringLiteral("%1|%2|-").arg(k).arg(v);
            current = got.back();
        } else if (form == 2 &&
                   !rows.isEmpty()) { // UPDATE SET W = NEXTVAL on every row, in an order of its own
            std::vector<qint64> got;
            bool failed = false;
            for (int i = 0; i < rows.size(); ++i) {
                const auto v = take();
                if (!v) {
                    failed = true;
                    break;
                }
                got.push_back(*v);
            }
            steps << step(QStringLiteral("UPDATE FZ_SQT SET W = FZ_SQ.NEXTVAL"),
                          failed ? QStringLiteral("!8004") : QString());
            tag(QStringLiteral("NEXTVAL in UPDATE SET"), QStringLiteral("every-row"));
            used(QStringLiteral("NEXTVAL in UPDATE SET"), QStringLiteral("update-set"));
            if (failed)
                return steps << step(QStringLiteral("DROP SEQUENCE FZ_SQ"), QString());
            QStringList ws;
            for (qint64 v : got)
                ws << QString::number(v);
            ws.sort();
            steps << step(QStringLiteral("SELECT TO_CHAR(W) FROM FZ_SQT ORDER BY TO_CHAR(W)"),
                          ws.join(kRowSep));
            current = got.back();
            for (QString &row : rows)
                row = row.section(u'|', 0, 1) + QStringLiteral("|*");
        } else if (form == 3) { // PL/SQL: an assignment, then CURRVAL
            const auto v = take();
            steps << step(QStringLiteral("DECLARE n NUMBER; BEGIN n := FZ_SQ.NEXTVAL; :R := TO_CHAR(n) || "
                                         "'/' || TO_CHAR(FZ_SQ.CURRVAL); END;"),
                          v ? QStringLiteral("%1/%1").arg(*v) : QStringLiteral("!8004"));
            used(QStringLiteral("NEXTVAL in PL/SQL assignment"), QStringLiteral("plsql"));
            if (!v)
                return steps << step(QStringLiteral("DROP SEQUENCE FZ_SQ"), QString());
            tag(QStringLiteral("CURRVAL"), QStringLiteral("plsql"));
            current = v;
        } else if (form == 5) { // CURRVAL before NEXTVAL in one select list: the row's one value
            const auto v = take();
            steps << step(
                QStringLiteral("SELECT TO_CHAR(FZ_SQ.CURRVAL) || '/' || TO_CHAR(FZ_SQ.NEXTVAL) FROM DUAL"),
                v ? QStringLiteral("%1/%1").arg(*v) : QStringLiteral("!8004"));
            tag(QStringLiteral("NEXTVAL in INSERT VALUES"), QStringLiteral("select-list"));
            tag(QStringLiteral("CURRVAL"), QStringLiteral("sql"));
            used(QString(), QString());
            if (!v)
                return steps << step(QStringLiteral("DROP SEQUENCE FZ_SQ"), QString());
            current = v;
        } else if (current) { // CURRVAL in SQL
            steps << step(QStringLiteral("SELECT TO_CHAR(FZ_SQ.CURRVAL) FROM DUAL"),
                          QString::number(*current));
            tag(QStringLiteral("CURRVAL"), QStringLiteral("sql"));
        }
    }
    QStringList shownRows;
    for (const QString &row : rows)
        if (!row.endsWith(QLatin1String("*")))
            shownRows << row;
    if (shownRows.size() == rows.size()) {
        QStringList sortedRows = rows;
        std::sort(sortedRows.begin(), sortedRows.end(), [](const QString &a, const QString &b) {
            const int ka = a.section(u'|', 0, 0).toInt(), kb = b.section(u'|', 0, 0).toInt();
            return ka != kb ? ka < kb
                            : a.section(u'|', 1, 1).toLongLong() < b.section(u'|', 1, 1).toLongLong();
        });
        QStringList want;
        for (const QString &row : sortedRows)
            want << QString(row).replace(u'|', kSep);
        steps << step(QStringLiteral("SELECT K, V, NVL(TO_CHAR(W), '-') FROM FZ_SQT ORDER BY K, V"),
                      want.isEmpty() ? QStringLiteral("~none") : want.join(kRowSep));
    }
    steps << step(QStringLiteral("DROP TABLE FZ_SQT PURGE"), QString());
    steps << step(QStringLiteral("DROP SEQUENCE FZ_SQ"), QString());
    return steps;
}

// --- grouping and analytic functions -------------------------------------------------------------

using Opt = std::optional<qint64>; // a scaled number or NULL

QString optNum(const Opt &v)
{
    return v ? numText(*v) : kNull;
}

struct GRow
{
    int k;
    Opt g;
    Opt x;
};

// ORDER BY x [DESC] with Oracle's default NULLS LAST ascending, NULLS FIRST descending; -1, 0, 1.
int orderCmp(const Opt &a, const Opt &b, bool desc)
{
    if (!a || !b) {
        if (!a && !b)
            return 0;
        // a NULL is greater than every value: last ascending, first descending
        const int nullFirst = !a ? 1 : -1;
        return desc ? -nullFirst : nullFirst;
    }
    const int c = *a < *b ? -1 : *a > *b;
    return desc ? -c : c;
}

// An average rounded to four decimals, exactly; nullopt-with-skip where the fifth is a tie.
bool roundedAverage(qint64 sum, qint64 count, qint64 *out)
{
    const qint64 a = sum < 0 ? -sum : sum;
    qint64 q = a / count;
    const qint64 r = a % count;
    if (2 * r == count && r)
        return false;
    if (2 * r > count)
        ++q;
    *out = sum < 0 ? -q : q;
    return true;
}

// A grouping check: GROUP BY, ROLLUP and HAVING, the aggregates without GROUP BY, or an analytic
// function over partitions, against the model of the rows; the shapes written added to `census`
// when given (the form and the analytic function drawn unless given).
QStringList groupSteps(Rng &r, QStringList *census = nullptr, int onlyForm = -1, int onlyFunction = -1)
{
    QStringList steps;
    std::vector<GRow> rows;
    auto tag = [&](const char *kind, const char *name, const QString &shape) {
        if (census)
            *census << censusTag(QLatin1String(kind), QLatin1String(name), shape);
    };
    // the shapes of the values an aggregate of X meets: NULL among them, a group of NULLs only,
    // negative and fractional ones
    auto valueShapes = [&](const char *name) {
        bool allNull = false;
        for (const Opt &key : std::vector<Opt>{std::nullopt, kScale, 2 * kScale}) {
            bool any = false, value = false;
            for (const GRow &g : rows)
                if (g.g == key) {
                    any = true;
                    value = value || g.x.has_value();
                }
            allNull = allNull || (any && !value);
        }
        // COUNT counts the values, whatever they are
        const bool counts = !std::strcmp(name, "COUNT");
        for (const GRow &g : rows) {
            if (!g.x)
                tag("function", name, QStringLiteral("null"));
            else if (*g.x < 0 && !counts)
                tag("function", name, QStringLiteral("negative"));
            if (g.x && *g.x % kScale && !counts)
                tag("function", name, QStringLiteral("fraction"));
        }
        if (allNull)
            tag("function", name, QStringLiteral("all-null"));
    };
    const int n = r.between(0, 8);
    static const std::vector<qint64> xs = {0,      1 * kScale,   -1 * kScale, 2 * kScale, 5000,
                                           -25000, 123 * kScale, 7,           -3 * kScale};
    for (int i = 1; i <= n; ++i)
        rows.push_back({i, r.chance(15) ? Opt() : Opt(r.between(1, 2) * kScale),
                        r.chance(20) ? Opt() : Opt(r.pick(xs))});
    steps << step(QStringLiteral("DROP TABLE FZ_SG PURGE"), QString());
    steps << step(QStringLiteral("CREATE TABLE FZ_SG (K NUMBER, G NUMBER, X NUMBER)"), QString());
    for (const GRow &g : rows)
        steps << step(QStringLiteral("INSERT INTO FZ_SG VALUES (%1, %2, %3)")
                          .arg(g.k)
                          .arg(g.g ? numText(*g.g) : QStringLiteral("NULL"),
                               g.x ? numText(*g.x) : QStringLiteral("NULL")),
                      QString());
    // the groups by G, NULL first
    std::vector<Opt> keys;
    for (const GRow &g : rows)
        if (std::find(keys.begin(), keys.end(), g.g) == keys.end())
            keys.push_back(g.g);
    std::sort(keys.begin(), keys.end(),
              [](const Opt &a, const Opt &b) { return !a || !b ? !a && b : *a < *b; });
    struct Agg
    {
        qint64 count = 0, countX = 0, sum = 0;
        Opt min, max;
        std::vector<qint64> distinct;
    };
    auto aggregate = [&](const std::function<bool(const GRow &)> &in) {
        Agg a;
        for (const GRow &g : rows) {
            if (!in(g))
                continue;
            ++a.count;
            if (!g.x)
                continue;
            ++a.countX;
            a.sum += *g.x;
            if (!a.min || *g.x < *a.min)
                a.min = g.x;
            if (!a.max || *g.x > *a.max)
                a.max = g.x;
            if (std::find(a.distinct.begin(), a.distinct.end(), *g.x) == a.distinct.end())
                a.distinct.push_back(*g.x);
        }
        return a;
    };
    const int form = onlyForm >= 0 ? onlyForm : r.below(4);
    if (form == 0 || form == 1) {
        // GROUP BY, or ROLLUP with its grand total, with or without HAVING
        // (ROLLUP over no rows: whether the grand total stands is left to the reference relation)
        const bool rollup = form == 1 && !rows.empty();
        const int having = r.between(-1, 2); // HAVING COUNT(X) >= having, or none
        QStringList want;
        bool skip = false;
        auto line = [&](const Opt &key, const Agg &a, bool total) {
            if (having >= 0 && a.countX < having)
                return;
            qint64 avg = 0;
            const bool hasAvg = a.countX > 0;
            if (hasAvg && !roundedAverage(a.sum, a.countX, &avg))
                skip = true;
            qint64 distinctSum = 0;
            for (qint64 v : a.distinct)
                distinctSum += v;
            want << QStringList{total ? kNull : optNum(key),
                                total ? QStringLiteral("1") : QStringLiteral("0"),
                                QString::number(a.count),
                                QString::number(a.countX),
                                a.countX ? numText(a.sum) : kNull,
                                optNum(a.min),
                                optNum(a.max),
                                hasAvg ? numText(avg) : kNull,
                                QString::number(a.distinct.size()),
                                a.countX ? numText(distinctSum) : kNull}
                        .join(kSep);
        };
        for (const Opt &key : keys)
            line(key, aggregate([&](const GRow &g) { return g.g == key; }), false);
        if (rollup)
            line(Opt(), aggregate([](const GRow &) { return true; }), true);
        if (!skip && census) {
            const bool nullKey = std::find(keys.begin(), keys.end(), Opt()) != keys.end();
            const QString grouping = rollup ? QStringLiteral("rollup") : QStringLiteral("group-by");
            for (const char *name : {"COUNT", "SUM", "AVG", "MIN", "MAX"}) {
                valueShapes(name);
                tag("function", name, grouping);
                if (having >= 0)
                    tag("function", name, QStringLiteral("having"));
                if (rows.empty() && std::strcmp(name, "AVG"))
                    tag("function", name, QStringLiteral("no-rows"));
            }
            for (const char *shape : {"star", "column", "distinct"})
                tag("function", "COUNT", QLatin1String(shape));
            tag("function", "SUM", QStringLiteral("distinct"));
            if (nullKey) {
                tag("function", "COUNT", QStringLiteral("null-group"));
                tag("function", "GROUPING", QStringLiteral("null-group"));
                tag("clause", rollup ? "ROLLUP" : "GROUP BY", QStringLiteral("null-key"));
            }
            if (rollup) {
                tag("function", "GROUPING", QStringLiteral("rollup-total"));
                tag("clause", "ROLLUP", QStringLiteral("grand-total"));
            } else if (rows.empty()) {
                tag("clause", "GROUP BY", QStringLiteral("no-rows"));
            }
            if (having >= 0) {
                tag("clause", rollup ? "ROLLUP" : "GROUP BY", QStringLiteral("having"));
                for (const Opt &key : keys) {
                    const Agg a = aggregate([&](const GRow &g) { return g.g == key; });
                    tag("clause", "HAVING",
                        a.countX >= having ? QStringLiteral("true") : QStringLiteral("false"));
                }
            } else {
                tag("clause", "HAVING", QStringLiteral("none"));
            }
        }
        if (!skip)
            steps << step(
                QStringLiteral(
                    "SELECT TO_CHAR(G), GROUPING(G), COUNT(*), COUNT(X), TO_CHAR(SUM(X)), TO_CHAR(MIN(X)), "
                    "TO_CHAR(MAX(X)), TO_CHAR(ROUND(AVG(X), 4)), COUNT(DISTINCT X), TO_CHAR(SUM(DISTINCT X)) "
                    "FROM FZ_SG GROUP BY %1%2 ORDER BY GROUPING(G), G NULLS FIRST")
                    .arg(rollup ? QStringLiteral("ROLLUP(G)") : QStringLiteral("G"),
                         having >= 0 ? QStringLiteral(" HAVING COUNT(X) >= %1").arg(having) : QString()),
                want.isEmpty() ? QStringLiteral("~none") : want.join(kRowSep));
    } else if (form == 2) {
        // no GROUP BY: one row even over no rows
        const Agg a = aggregate([](const GRow &) { return true; });
        for (const char *name : {"COUNT", "SUM", "MIN", "MAX"}) {
            tag("function", name, QStringLiteral("no-group-by"));
            if (rows.empty())
                tag("function", name, QStringLiteral("no-rows"));
            for (const GRow &g : rows)
                if (g.x && std::strcmp(name, "COUNT")) {
                    if (*g.x < 0)
                        tag("function", name, QStringLiteral("negative"));
                    if (*g.x % kScale)
                        tag("function", name, QStringLiteral("fraction"));
                }
        }
        for (const char *shape : {"star", "column"})
            tag("function", "COUNT", QLatin1String(shape));
        if (!rows.empty() && !a.countX)
            for (const char *name : {"SUM", "MIN", "MAX"})
                tag("function", name, QStringLiteral("all-null"));
        for (const GRow &g : rows)
            if (!g.x)
                for (const char *name : {"COUNT", "SUM", "MIN", "MAX"})
                    tag("function", name, QStringLiteral("null"));
        steps << step(
            QStringLiteral(
                "SELECT COUNT(*), COUNT(X), TO_CHAR(SUM(X)), TO_CHAR(MIN(X)), TO_CHAR(MAX(X)) FROM FZ_SG"),
            QStringList{QString::number(a.count), QString::number(a.countX),
                        a.countX ? numText(a.sum) : kNull, optNum(a.min), optNum(a.max)}
                .join(kSep));
    } else {
        // an analytic function over partitions by G, ordered by X or K, each row against the model
        const int fn = onlyFunction >= 0 ? onlyFunction : r.below(9);
        const bool desc = r.chance(40);
        const bool byG = r.chance(70);
        QString over = byG ? QStringLiteral("PARTITION BY G ") : QString();
        auto part = [&](const GRow &row) {
            std::vector<GRow> p;
            for (const GRow &g : rows)
                if (!byG || g.g == row.g)
                    p.push_back(g);
            return p;
        };
        QString expr;
        std::function<QString(const GRow &)> model;
        const QString dir = desc ? QStringLiteral(" DESC") : QString();
        auto rankOf = [&](const GRow &row, bool dense) {
            std::vector<Opt> below;
            for (const GRow &g : part(row))
                if (orderCmp(g.x, row.x, desc) < 0 &&
                    (!dense || std::find(below.begin(), below.end(), g.x) == below.end()))
                    below.push_back(g.x);
            return QString::number(below.size() + 1);
        };
        switch (fn) {
        case 0:
            expr = QStringLiteral("RANK() OVER (%1ORDER BY X%2)").arg(over, dir);
            model = [&](const GRow &row) { return rankOf(row, false); };
            break;
        case 1:
            expr = QStringLiteral("DENSE_RANK() OVER (%1ORDER BY X%2)").arg(over, dir);
            model = [&](const GRow &row) { return rankOf(row, true); };
            break;
        case 2:
            expr = QStringLiteral("ROW_NUMBER() OVER (%1ORDER BY X%2, K)").arg(over, dir);
            model = [&](const GRow &row) {
                int before = 0;
                for (const GRow &g : part(row)) {
                    const int c = orderCmp(g.x, row.x, desc);
                    before += c < 0 || (c == 0 && g.k < row.k);
                }
                return QString::number(before + 1);
            };
            break;
        case 3:
            expr = QStringLiteral("TO_CHAR(SUM(X) OVER (%1ORDER BY K))").arg(over);
            model = [&](const GRow &row) {
                Opt s;
                for (const GRow &g : part(row))
                    if (g.k <= row.k && g.x)
                        s = s.value_or(0) + *g.x;
                return optNum(s);
            };
            break;
        case 4: {
            const int off = r.between(1, 2);
            const bool withDefault = r.chance(50);
            expr = QStringLiteral("TO_CHAR(LAG(X, %1%2) OVER (%3ORDER BY K))")
                       .arg(off)
                       .arg(withDefault ? QStringLiteral(", -1") : QString(), over);
            model = [=, &rows](const GRow &row) {
                std::vector<GRow> p;
                for (const GRow &g : rows)
                    if (!byG || g.g == row.g)
                        p.push_back(g);
                for (std::size_t i = 0; i < p.size(); ++i)
                    if (p[i].k == row.k)
                        return int(i) - off >= 0 ? optNum(p[std::size_t(int(i) - off)].x)
                                                 : (withDefault ? QStringLiteral("-1") : kNull);
                return kNull;
            };
            break;
        }
        case 5: {
            const int off = r.between(1, 2);
            expr = QStringLiteral("TO_CHAR(LEAD(X, %1) OVER (%2ORDER BY K))").arg(off).arg(over);
            model = [=, &rows](const GRow &row) {
                std::vector<GRow> p;
                for (const GRow &g : rows)
                    if (!byG || g.g == row.g)
                        p.push_back(g);
                for (std::size_t i = 0; i < p.size(); ++i)
                    if (p[i].k == row.k)
                        return i + std::size_t(off) < p.size() ? optNum(p[i + std::size_t(off)].x) : kNull;
                return kNull;
            };
            break;
        }
        case 6:
            expr = QStringLiteral("TO_CHAR(FIRST_VALUE(X) OVER (%1ORDER BY K))").arg(over);
            model = [&](const GRow &row) { return optNum(part(row).front().x); };
            break;
        case 7:
            expr =
                QStringLiteral(
                    "TO_CHAR(LAST_VALUE(X) OVER (%1ORDER BY K ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED "
                    "FOLLOWING))")
                    .arg(over);
            model = [&](const GRow &row) { return optNum(part(row).back().x); };
            break;
        default:
            expr =
                QStringLiteral("TO_CHAR(SUM(X) OVER (%1ORDER BY K ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING))")
                    .arg(over);
            model = [&](const GRow &row) {
                const std::vector<GRow> p = part(row);
                Opt s;
                for (std::size_t i = 0; i < p.size(); ++i)
                    if (p[i].k == row.k)
                        for (std::size_t j = i ? i - 1 : 0; j <= i + 1 && j < p.size(); ++j)
                            if (p[j].x)
                                s = s.value_or(0) + *p[j].x;
                return optNum(s);
            };
            break;
        }
        QStringList want;
        for (const GRow &row : rows)
            want << QString::number(row.k) + kSep + model(row);
        if (census && !rows.empty()) {
            static const char *names[] = {"RANK", "DENSE_RANK",  "ROW_NUMBER", "SUM", "LAG",
                                          "LEAD", "FIRST_VALUE", "LAST_VALUE", "SUM"};
            const char *name = names[fn];
            if (fn != 3 && fn != 8)
                tag("function", name, byG ? QStringLiteral("partition") : QStringLiteral("no-partition"));
            else if (byG)
                tag("function", name, QStringLiteral("partition"));
            bool nullX = false, nullG = false, oneRow = false, ties = false, nullFirst = false,
                 nullLast = false;
            for (const GRow &row : rows) {
                const std::vector<GRow> p = part(row);
                nullX = nullX || !row.x;
                nullG = nullG || !row.g;
                oneRow = oneRow || p.size() == 1;
                for (const GRow &g : p)
                    ties = ties || (g.k != row.k && g.x == row.x);
                nullFirst = nullFirst || (!p.front().x);
                nullLast = nullLast || (!p.back().x);
            }
            if (byG && nullG)
                tag("clause", "OVER (PARTITION BY)", QStringLiteral("null-partition"));
            if (byG && oneRow)
                tag("clause", "OVER (PARTITION BY)", QStringLiteral("one-row-partition"));
            if (fn <= 2) {
                tag("function", name, desc ? QStringLiteral("desc") : QStringLiteral("asc"));
                if (ties)
                    tag("function", name, QStringLiteral("ties"));
                if (nullX)
                    tag("function", name,
                        desc ? QStringLiteral("null-first-desc") : QStringLiteral("null-last"));
                if (byG && nullG)
                    tag("function", name, QStringLiteral("null-partition"));
            } else if (fn == 3) {
                tag("function", name, QStringLiteral("running-window"));
            } else if (fn == 8) {
                tag("function", name, QStringLiteral("rows-frame"));
                tag("clause", "ROWS window frame", QStringLiteral("1-preceding-1-following"));
            } else if (fn == 4 || fn == 5) {
                const QString offset = expr.contains(QLatin1String("X, 1")) ? QStringLiteral("offset-1")
                                                                            : QStringLiteral("offset-2");
                tag("function", name, offset);
                tag("function", name, fn == 4 ? QStringLiteral("past-start") : QStringLiteral("past-end"));
                if (nullX)
                    tag("function", name, QStringLiteral("null-values"));
                if (fn == 4)
                    tag("function", name,
                        expr.contains(QLatin1String(", -1")) ? QStringLiteral("default")
                                                             : QStringLiteral("no-default"));
            } else if (fn == 6) {
                if (nullFirst)
                    tag("function", name, QStringLiteral("null-first-row"));
            } else {
                tag("function", name, QStringLiteral("unbounded-frame"));
                tag("clause", "ROWS window frame", QStringLiteral("unbounded"));
                if (nullLast)
                    tag("function", name, QStringLiteral("null-last-row"));
            }
        }
        steps << step(QStringLiteral("SELECT K, %1 FROM FZ_SG ORDER BY K").arg(expr),
                      want.isEmpty() ? QStringLiteral("~none") : want.join(kRowSep));
    }
    steps << step(QStringLiteral("DROP TABLE FZ_SG PURGE"), QString());
    return steps;
}

// --- values stored into columns and variables of a declared size -----------------------------------

// A value into NUMBER(p, s) (rounded half away from zero at s digits; ORA-01438 past p digits, in
// PL/SQL ORA-06502), a text into VARCHAR2(n) or CHAR(n) (blank-padded; ORA-12899 past n, in PL/SQL
// ORA-06502), by INSERT, UPDATE and a PL/SQL assignment.
QStringList storeSteps(Rng &r, QStringList *census = nullptr)
{
    QStringList steps;
    auto tag = [&](const QString &name, const char *shape) {
        if (census)
            *census << censusTag(QStringLiteral("datatype"), name, QLatin1String(shape));
    };
    steps << step(QStringLiteral("DROP TABLE FZ_ST PURGE"), QString());
    if (r.chance(60)) {
        const int precision = r.between(1, 8);
        const int scale = r.between(-3, std::min(precision, 4));
        const V v = drawValue(r, 'n');
        if (v.null)
            return {};
        const qint64 rounded = roundAt(v.n, scale, true);
        qint64 bound = kScale; // 10^(p - s) in scaled units
        for (int i = 0; i < precision - scale; ++i)
            bound *= 10;
        const bool fits = (rounded < 0 ? -rounded : rounded) < bound;
        const QString type = QStringLiteral("NUMBER(%1, %2)").arg(precision).arg(scale);
        steps << step(QStringLiteral("CREATE TABLE FZ_ST (K NUMBER, V %1)").arg(type), QStringLiteral("="));
        const bool update = r.chance(50);
        if (update)
            steps << step(QStringLiteral("INSERT INTO FZ_ST (K) VALUES (1)"), QStringLiteral("="));
        steps << step(update ? QStringLiteral("UPDATE FZ_ST SET V = %1").arg(literal(v))
                             : QStringLiteral("INSERT INTO FZ_ST (K, V) VALUES (1, %1)").arg(literal(v)),
                      fits ? QStringLiteral("=") : QStringLiteral("!1438"));
        if (fits)
            steps << step(QStringLiteral("SELECT TO_CHAR(V) FROM FZ_ST"), numText(rounded));
        steps << step(
            QStringLiteral("DECLARE x %1; BEGIN x := %2; :R := TO_CHAR(x); END;").arg(type, literal(v)),
            fits ? numText(rounded) : QStringLiteral("!6502"));
        const QString number = QStringLiteral("NUMBER(p, s)");
        tag(number, update ? "update" : "insert");
        tag(number, "plsql-variable");
        if (rounded != v.n)
            tag(number, "rounding");
        if (scale < 0)
            tag(number, "negative-scale");
        if (!fits)
            tag(number, "past-precision");
    } else {
        const int size = r.between(1, 12);
        const bool fixed = r.chance(40);
        const V v = drawValue(r, 's');
        if (v.null)
            return {};
        const bool fits = v.s.size() <= size;
        // a CHAR given more than its size in trailing blanks only: the documentation does not say
        if (fixed && !fits && v.s.mid(size).trimmed().isEmpty())
            return {};
        const QString type = QStringLiteral("%1(%2)")
                                 .arg(fixed ? QStringLiteral("CHAR") : QStringLiteral("VARCHAR2"))
                                 .arg(size);
        const QString held = fixed ? v.s.leftJustified(size, u' ') : v.s;
        steps << step(QStringLiteral("CREATE TABLE FZ_ST (K NUMBER, V %1)").arg(type), QStringLiteral("="));
        steps << step(QStringLiteral("INSERT INTO FZ_ST (K, V) VALUES (1, %1)").arg(literal(v)),
                      fits ? QStringLiteral("=") : QStringLiteral("!12899"));
        if (fits) {
            steps << step(QStringLiteral("SELECT V || '|' || LENGTH(V) FROM FZ_ST"),
                          held + u'|' + QString::number(held.size()));
            // a CHAR compares blank-padded with a text literal, a VARCHAR2 exactly
            steps << step(QStringLiteral("SELECT COUNT(*) FROM FZ_ST WHERE V = %1").arg(literal(v)),
                          QStringLiteral("1"));
        }
        // CAST to the type: blank-padded to a CHAR's length as the column is
        if (fits)
            steps << step(QStringLiteral("SELECT CAST(%1 AS %2) || '|' || LENGTH(CAST(%1 AS %2)) FROM DUAL")
                              .arg(literal(v), type),
                          held + u'|' + QString::number(held.size()));
        steps << step(QStringLiteral("DECLARE x %1; BEGIN x := %2; :R := x || '|' || LENGTH(x); END;")
                          .arg(type, literal(v)),
                      fits ? held + u'|' + QString::number(held.size()) : QStringLiteral("!6502"));
        const QString name = fixed ? QStringLiteral("CHAR(n)") : QStringLiteral("VARCHAR2(n)");
        tag(name, "insert");
        tag(name, "plsql-variable");
        if (v.s.size() == size)
            tag(name, "at-size");
        if (!fits)
            tag(name, "past-size");
        if (fixed && fits && v.s.size() < size)
            tag(name, "padding");
        if (fixed && fits)
            tag(name, "blank-padded-comparison");
    }
    steps << step(QStringLiteral("DROP TABLE FZ_ST PURGE"), QString());
    return steps;
}

} // namespace

// --- row comparisons ----------------------------------------------------------------------------

// (a, b) = (c, d), <>, IN and NOT IN over rows, = and IN a subquery's row, whose members pair a
// number with a text, a date with a text, a CHAR column with a literal (blank-padded) and with a
// VARCHAR2 column (not padded), against the model of each pair and against the same pairs compared
// one by one with AND and OR: a pair not brought to one type, or compared in the wrong padding,
// answers apart.
QStringList rowSteps(Rng &r)
{
    enum class Way
    {
        Num,    // both sides as numbers (a text side converted)
        Exact,  // texts compared as they are
        Padded, // texts compared without trailing blanks
        Date
    };
    struct Col
    {
        const char *name;
        Fam fam;
    };
    // the table's columns: C CHAR(6), V VARCHAR2(10), N NUMBER, M VARCHAR2(10) of numbers' texts, D DATE
    static const Col columns[] = {{"C", Fam::S}, {"V", Fam::S}, {"N", Fam::N}, {"M", Fam::S}, {"D", Fam::D}};
    static const std::vector<QString> texts = {QStringLiteral("ab"), QStringLiteral("a"),
                                               QStringLiteral("ab "), QStringLiteral("ab    "),
                                               QStringLiteral("b")};
    static const std::vector<QString> numTexts = {QStringLiteral("1"), QStringLiteral("1.0"),
                                                  QStringLiteral(".5"), QStringLiteral("-1"),
                                                  QStringLiteral("2")};
    static const std::vector<qint64> nums = {kScale, 2 * kScale, -kScale, kScale / 2, 0};
    static const std::vector<QDate> dates = {QDate(2024, 1, 2), QDate(2024, 3, 1), QDate(2000, 2, 29)};
    const int rows = r.between(2, 4);
    std::vector<std::array<V, 5>> table;
    QStringList steps;
    steps << step(QStringLiteral("DROP TABLE FZ_RC PURGE"), QString());
    steps << step(QStringLiteral("CREATE TABLE FZ_RC (K NUMBER, C CHAR(6), V VARCHAR2(10), N NUMBER, "
                                 "M VARCHAR2(10), D DATE)"),
                  QString());
    for (int k = 0; k < rows; ++k) {
        std::array<V, 5> row = {textOrNull(r, texts, 15), textOrNull(r, texts, 15),
                                r.chance(15) ? nullOf(Fam::N) : num(r.pick(nums)),
                                textOrNull(r, numTexts, 15),
                                r.chance(15) ? nullOf(Fam::D) : date(r.pick(dates))};
        if (!row[0].null) // the CHAR column holds its text blank-padded
            row[0].s = row[0].s + QString(std::max<qsizetype>(0, 6 - row[0].s.size()), u' ');
        QStringList vals;
        for (const V &v : row)
            vals << literal(v);
        steps << step(QStringLiteral("INSERT INTO FZ_RC VALUES (%1, %2)")
                          .arg(k + 1)
                          .arg(vals.join(QStringLiteral(", "))),
                      QString());
        table.push_back(row);
    }
    // A member on the right of a column: its text, how the pair compares, and its value (a column's
    // index into the row, or a constant).
    struct Right
    {
        QString sql;
        Way way;
        int column = -1;
        V value;
    };
    auto drawRight = [&](int left) -> Right {
        auto lit = [](const V &v, Way w) { return Right{literal(v), w, -1, v}; };
        if (r.chance(10))
            return {QStringLiteral("NULL"), Way::Exact, -1, nullOf(Fam::S)};
        switch (left) {
        case 0: // C: a literal is CHAR, compared blank-padded; the VARCHAR2 column is not
            return r.chance(70) ? lit(text(r.pick(texts)), Way::Padded)
                                : Right{QStringLiteral("V"), Way::Exact, 1, {}};
        case 1:
            return r.chance(70) ? lit(text(r.pick(texts)), Way::Exact)
                                : Right{QStringLiteral("C"), Way::Exact, 0, {}};
        case 2: // N: a number, a number's text (converted), the column of numbers' texts
            return r.chance(40)   ? lit(num(r.pick(nums)), Way::Num)
                   : r.chance(60) ? lit(text(r.pick(numTexts)), Way::Num)
                                  : Right{QStringLiteral("M"), Way::Num, 3, {}};
        case 3: // M: against a number converted, against a text as it is
            return r.chance(60) ? lit(num(r.pick(nums)), Way::Num) : lit(text(r.pick(numTexts)), Way::Exact);
        default: { // D: a date, or a date's text in the session's format (of a date without a time)
            const V d = date(r.pick(dates));
            if (r.chance(50))
                return lit(d, Way::Date);
            return {QStringLiteral("TO_CHAR(DATE '%1')").arg(d.d.toString(QStringLiteral("yyyy-MM-dd"))),
                    Way::Date, -1, d};
        }
        }
    };
    auto truthOf = [&](const std::array<V, 5> &row, int left, const Right &rt) {
        const V &a = row[std::size_t(left)];
        const V &b = rt.column >= 0 ? row[std::size_t(rt.column)] : rt.value;
        if (a.null || b.null)
            return Tv::U;
        switch (rt.way) {
        case Way::Num: {
            const V x = a.fam == Fam::N ? a : numberOf(a), y = b.fam == Fam::N ? b : numberOf(b);
            return x.n == y.n ? Tv::T : Tv::F;
        }
        case Way::Padded: {
            QString x = a.s, y = b.s;
            while (x.endsWith(u' '))
                x.chop(1);
            while (y.endsWith(u' '))
                y.chop(1);
            return x == y ? Tv::T : Tv::F;
        }
        case Way::Date:
            return a.d == b.d && a.secs == b.secs ? Tv::T : Tv::F;
        default:
            return a.s == b.s ? Tv::T : Tv::F;
        }
    };
    // the left row: two or three distinct columns
    std::vector<int> order = {0, 1, 2, 3, 4};
    for (int i = 4; i > 0; --i)
        std::swap(order[std::size_t(i)], order[std::size_t(r.below(i + 1))]);
    const int width = r.between(2, 3);
    QStringList left;
    for (int i = 0; i < width; ++i)
        left << QString::fromLatin1(columns[order[std::size_t(i)]].name);
    std::vector<std::vector<Right>> tuples(std::size_t(r.between(1, 3)));
    for (auto &t : tuples)
        for (int i = 0; i < width; ++i)
            t.push_back(drawRight(order[std::size_t(i)]));
    auto members = [](const std::vector<Right> &t) {
        QStringList m;
        for (const Right &x : t)
            m << x.sql;
        return m.join(QStringLiteral(", "));
    };
    auto tupleSql = [&](const std::vector<Right> &t) { return QStringLiteral("(%1)").arg(members(t)); };
    auto rowTruth = [&](const std::array<V, 5> &row, const std::vector<Right> &t) {
        Tv all = Tv::T;
        for (int i = 0; i < width; ++i)
            all = both(all, truthOf(row, order[std::size_t(i)], t[std::size_t(i)]));
        return all;
    };
    auto keysWhere = [&](const std::function<bool(const std::array<V, 5> &)> &holds) {
        QStringList keys;
        for (std::size_t k = 0; k < table.size(); ++k)
            if (holds(table[k]))
                keys << QString::number(k + 1);
        return keys.isEmpty() ? QStringLiteral("~none") : keys.join(kRowSep);
    };
    auto query = [](const QString &cond) {
        return QStringLiteral("SELECT K FROM FZ_RC WHERE %1 ORDER BY K").arg(cond);
    };
    auto pairs = [&](const std::vector<Right> &t, const QString &op, const QString &join) {
        QStringList m;
        for (int i = 0; i < width; ++i)
            m << QStringLiteral("%1 %2 %3").arg(left[i], op, t[std::size_t(i)].sql);
        return QStringLiteral("(%1)").arg(m.join(join));
    };
    const QString lhs = QStringLiteral("(%1)").arg(left.join(QStringLiteral(", ")));
    const std::vector<Right> &t0 = tuples.front();
    // = and <>, the row on either side, and the pairs one by one
    const QString eqRows = keysWhere([&](const auto &row) { return rowTruth(row, t0) == Tv::T; });
    const QString neRows = keysWhere([&](const auto &row) { return rowTruth(row, t0) == Tv::F; });
    const QString named = left.join(QStringLiteral(", ")), values = members(t0);
    const bool namedFirst = r.chance(50);
    steps << step(
        query(QStringLiteral("(%1) = (%2)").arg(namedFirst ? named : values, namedFirst ? values : named)),
        eqRows);
    steps << step(query(pairs(t0, QStringLiteral("="), QStringLiteral(" AND "))), eqRows);
    steps << step(query(r.chance(50) ? lhs + QStringLiteral(" <> ") + tupleSql(t0)
                                     : tupleSql(t0) + QStringLiteral(" <> ") + lhs),
                  neRows);
    steps << step(query(pairs(t0, QStringLiteral("<>"), QStringLiteral(" OR "))), neRows);
    // IN and NOT IN a list of rows, and the same as OR of ANDs
    QStringList list, ors;
    for (const auto &t : tuples) {
        list << tupleSql(t);
        ors << pairs(t, QStringLiteral("="), QStringLiteral(" AND "));
    }
    auto anyOf = [&](const std::array<V, 5> &row) {
        Tv any = Tv::F;
        for (const auto &t : tuples)
            any = either(any, rowTruth(row, t));
        return any;
    };
    const QString inRows = keysWhere([&](const auto &row) { return anyOf(row) == Tv::T; });
    const QString notInRows = keysWhere([&](const auto &row) { return anyOf(row) == Tv::F; });
    steps << step(query(lhs + QStringLiteral(" IN (") + list.join(QStringLiteral(", ")) + u')'), inRows);
    steps << step(query(QStringLiteral("(") + ors.join(QStringLiteral(" OR ")) + u')'), inRows);
    steps << step(query(lhs + QStringLiteral(" NOT IN (") + list.join(QStringLiteral(", ")) + u')'),
                  notInRows);
    steps << step(query(QStringLiteral("NOT (") + ors.join(QStringLiteral(" OR ")) + u')'), notInRows);
    // = and IN a subquery's row
    steps << step(query(lhs + QStringLiteral(" = (SELECT ") + members(t0) + QStringLiteral(" FROM DUAL)")),
                  eqRows);
    steps << step(query(lhs + QStringLiteral(" IN (SELECT ") + members(t0) + QStringLiteral(" FROM DUAL)")),
                  eqRows);
    steps << step(QStringLiteral("DROP TABLE FZ_RC PURGE"), QString());
    return steps;
}

// --- what a user meets around the values: datatypes, quantifiers, cursors, packages, DDL ---------

// The bytes DUMP shows of a value and its type code: 1 for the character types (VARCHAR2 in UTF-8,
// NVARCHAR2 in UTF-16), 96 CHAR, 23 RAW.
QString dumpOf(int typ, const QByteArray &bytes)
{
    QStringList b;
    for (const char c : bytes)
        b << QString::number(uchar(c));
    return QStringLiteral("Typ=%1 Len=%2: %3").arg(typ).arg(bytes.size()).arg(b.join(u','));
}

QByteArray utf16be(const QString &s)
{
    QByteArray out;
    for (const QChar c : s)
        out.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    return out;
}

// HEXTORAW's bytes: an odd number of digits read with a leading 0; nullopt for a text that is no
// hexadecimal number's (ORA-01465).
std::optional<QByteArray> bytesOfHex(const QString &h)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    if (!hex.match(h).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex((h.size() % 2 ? QStringLiteral("0") + h : h).toLatin1());
}

// The functions that give text, national text or RAW, each over a row's column: the type and bytes
// DUMP shows, VSIZE, and LENGTHB of the character ones, against the model of the datatype each
// returns; a function that gives the wrong one of the three, or its bytes in the wrong character
// set, shows it at once. HEXTORAW over odd numbers of digits and texts that are none.
QStringList typeSteps(Rng &r)
{
    static const std::vector<QString> texts = {QStringLiteral("abc"), QStringLiteral("日本"),
                                               QStringLiteral("é"),   QStringLiteral("a😀b"),
                                               QStringLiteral("x y"), QStringLiteral("12")};
    static const std::vector<QString> hexes = {
        QStringLiteral("ABC"),   QStringLiteral("1"),   QStringLiteral("abcd"), QStringLiteral("0a"),
        QStringLiteral("12345"), QStringLiteral("fFf"), QStringLiteral("00"),   QStringLiteral("7F80"),
        QStringLiteral("G1"),    QStringLiteral("0")};
    static const std::vector<QString> raws = {QStringLiteral("0ABC"), QStringLiteral("FF"),
                                              QStringLiteral("00"), QStringLiteral("7F8001")};
    const QString t = r.chance(10) ? QString() : r.pick(texts);
    const QString h = r.chance(8) ? QString() : r.pick(hexes);
    const QString raw = r.pick(raws);
    const std::optional<QByteArray> hb = bytesOfHex(h);
    struct Form
    {
        QString call;
        int typ; // 0: NULL
        QByteArray bytes;
        bool known;     // the bytes are the model's (a ROWID's text is the engine's own: its length only)
        bool character; // LENGTHB counts its bytes
    };
    auto textForm = [&](const QString &call, bool national) {
        return Form{call, t.isEmpty() ? 0 : 1, national ? utf16be(t) : t.toUtf8(), true, true};
    };
    std::vector<Form> forms = {
        textForm(QStringLiteral("TO_CHAR(T)"), false),
        textForm(QStringLiteral("TO_NCHAR(T)"), true),
        textForm(QStringLiteral("CAST(T AS NVARCHAR2(40))"), true),
        textForm(QStringLiteral("TO_CHAR(TO_NCHAR(T))"), false),
        textForm(QStringLiteral("LOWER(TO_NCHAR(T))"), true),
        Form{QStringLiteral("ROWIDTOCHAR(ROWID)"), 1, QByteArray(18, 'x'), false, true},
        Form{QStringLiteral("ROWIDTONCHAR(ROWID)"), 1, QByteArray(36, 'x'), false, true},
        Form{QStringLiteral("RAWTOHEX(R)"), 1, raw.toLatin1(), true, true},
        Form{QStringLiteral("RAWTONHEX(R)"), 1, utf16be(raw), true, true},
        Form{QStringLiteral("UTL_RAW.CAST_TO_RAW(T)"), t.isEmpty() ? 0 : 23, t.toUtf8(), true, false},
    };
    if (hb)
        forms.insert(forms.begin(),
                     Form{QStringLiteral("HEXTORAW(H)"), hb->isEmpty() ? 0 : 23, *hb, true, false});
    if (!t.isEmpty() && t.toUtf8().size() <= 10)
        forms.push_back(Form{QStringLiteral("CAST(T AS CHAR(10))"), 96,
                             t.toUtf8() + QByteArray(10 - t.toUtf8().size(), ' '), true, true});
    QStringList steps;
    steps << step(QStringLiteral("DROP TABLE FZ_UY PURGE"), QString());
    steps << step(QStringLiteral("CREATE TABLE FZ_UY (K NUMBER, T VARCHAR2(40), H VARCHAR2(40), R RAW(20))"),
                  QString());
    steps << step(QStringLiteral("INSERT INTO FZ_UY VALUES (1, %1, %2, HEXTORAW('%3'))")
                      .arg(literal(text(t)), literal(text(h)), raw),
                  QString());
    for (const Form &f : forms) {
        const QString d = f.known
                              ? QStringLiteral("DUMP(%1)").arg(f.call)
                              : QStringLiteral("SUBSTR(DUMP(%1), 1, INSTR(DUMP(%1), ':') - 1)").arg(f.call);
        const QString dumped = !f.typ    ? QStringLiteral("NULL")
                               : f.known ? dumpOf(f.typ, f.bytes)
                                         : QStringLiteral("Typ=%1 Len=%2").arg(f.typ).arg(f.bytes.size());
        const QString size = f.typ ? QString::number(f.bytes.size()) : kNull;
        QString sql = QStringLiteral("SELECT %1, TO_CHAR(VSIZE(%2))").arg(d, f.call);
        QString wanted = dumped + kSep + size;
        if (f.character) {
            sql += QStringLiteral(", TO_CHAR(LENGTHB(%1))").arg(f.call);
            wanted += kSep + size;
        }
        steps << step(sql + QStringLiteral(" FROM FZ_UY"), wanted);
    }
    if (!hb)
        steps << step(QStringLiteral("SELECT HEXTORAW(H) FROM FZ_UY"), QStringLiteral("!1465"));
    else
        // in PL/SQL as in SQL
        steps << step(
            QStringLiteral("DECLARE h VARCHAR2(40) := %1; BEGIN :R := RAWTOHEX(HEXTORAW(h)) || '/' || "
                           "UTL_RAW.LENGTH(HEXTORAW(h)) || '/' || LENGTHB(TO_NCHAR(%2)); END;")
                .arg(literal(text(h)), literal(text(t))),
            QStringLiteral("%1/%2/%3")
                .arg(QString::fromLatin1(hb->toHex().toUpper()),
                     hb->isEmpty() ? QString() : QString::number(hb->size()),
                     t.isEmpty() ? QString() : QString::number(utf16be(t).size())));
    steps << step(QStringLiteral("DROP TABLE FZ_UY PURGE"), QString());
    return steps;
}

// x op ANY, SOME and ALL over a subquery and over a list that hold NULLs, or nothing: in WHERE, under
// NOT, in a CASE of the select list and over a table's rows, against three-valued logic (ALL is
// FALSE at a FALSE, else UNKNOWN at an UNKNOWN, else TRUE, over no row too; ANY the other way).
QStringList quantifiedSteps(Rng &r)
{
    static const char *const quantified[] = {"= ANY",   "<> ANY",  "< ANY",   "> ANY",  "<= ANY", ">= ANY",
                                             "!= ANY",  "= SOME",  "<> SOME", "< SOME", "> SOME", "<= SOME",
                                             ">= SOME", "!= SOME", "= ALL",   "<> ALL", "< ALL",  "> ALL",
                                             "<= ALL",  ">= ALL",  "!= ALL"};
    const QString drawn = QLatin1String(quantified[r.below(21)]);
    const QString o = drawn.section(u' ', 0, 0), q = drawn.section(u' ', 1);
    const bool all = q == QLatin1String("ALL");
    auto holds = [&](int a, int b) {
        return o == QLatin1String("=")    ? a == b
               : o == QLatin1String("<")  ? a < b
               : o == QLatin1String(">")  ? a > b
               : o == QLatin1String("<=") ? a <= b
               : o == QLatin1String(">=") ? a >= b
                                          : a != b;
    };
    // values 1 to 3, NULL as 0
    std::vector<int> vs;
    for (int i = r.below(4); i > 0; --i)
        vs.push_back(r.chance(35) ? 0 : r.between(1, 3));
    if (!vs.empty() && r.chance(50) && std::find(vs.begin(), vs.end(), 0) == vs.end())
        vs[std::size_t(r.below(int(vs.size())))] = 0;
    auto value = [&](int x) {
        Tv acc = all ? Tv::T : Tv::F;
        for (const int v : vs) {
            const Tv one = !x || !v ? Tv::U : holds(x, v) ? Tv::T : Tv::F;
            acc = all ? both(acc, one) : either(acc, one);
        }
        return acc;
    };
    auto lit = [](int v) { return v ? QString::number(v) : QStringLiteral("NULL"); };
    const int x = r.chance(15) ? 0 : r.between(0, 4);
    const QString sub = QStringLiteral("(SELECT V FROM FZ_UQ)");
    QStringList steps;
    steps << step(QStringLiteral("DROP TABLE FZ_UQ PURGE"), QString());
    steps << step(QStringLiteral("CREATE TABLE FZ_UQ (V NUMBER)"), QString());
    for (const int v : vs)
        steps << step(QStringLiteral("INSERT INTO FZ_UQ VALUES (%1)").arg(lit(v)), QString());
    const QString xs = x ? QString::number(x) : QStringLiteral("TO_NUMBER(NULL)");
    const QString cond = QStringLiteral("%1 %2 %3 %4").arg(xs, o, q, sub);
    const Tv tv = value(x);
    steps << step(QStringLiteral("SELECT CASE WHEN %1 THEN 'y' WHEN NOT (%1) THEN 'n' ELSE 'u' END FROM DUAL")
                      .arg(cond),
                  shown(truth(tv)));
    steps << step(QStringLiteral("SELECT COUNT(*) FROM DUAL WHERE %1").arg(cond),
                  tv == Tv::T ? QStringLiteral("1") : QStringLiteral("0"));
    steps << step(QStringLiteral("SELECT COUNT(*) FROM DUAL WHERE NOT (%1)").arg(cond),
                  tv == Tv::F ? QStringLiteral("1") : QStringLiteral("0"));
    if (!vs.empty()) {
        QStringList list;
        for (const int v : vs)
            list << lit(v);
        steps << step(
            QStringLiteral("SELECT CASE WHEN %1 %2 %3 (%4) THEN 'y' WHEN NOT (%1 %2 %3 (%4)) THEN 'n' "
                           "ELSE 'u' END FROM DUAL")
                .arg(xs, o, q, list.join(QStringLiteral(", "))),
            shown(truth(tv)));
    }
    // over a table's rows: 0 to 4 and NULL, each row its own truth
    steps << step(QStringLiteral("DROP TABLE FZ_UQX PURGE"), QString());
    steps << step(QStringLiteral("CREATE TABLE FZ_UQX (X NUMBER)"), QString());
    int yes = 0, no = 0;
    for (int k = 0; k <= 4; ++k) {
        steps << step(QStringLiteral("INSERT INTO FZ_UQX VALUES (%1)").arg(lit(k)), QString());
        yes += value(k) == Tv::T;
        no += value(k) == Tv::F;
    }
    steps << step(QStringLiteral("SELECT COUNT(*) FROM FZ_UQX WHERE X %1 %2 %3").arg(o, q, sub),
                  QString::number(yes));
    steps << step(QStringLiteral("SELECT COUNT(*) FROM FZ_UQX WHERE NOT (X %1 %2 %3)").arg(o, q, sub),
                  QString::number(no));
    steps << step(
        QStringLiteral("SELECT SUM(CASE WHEN X %1 %2 %3 THEN 1 ELSE 0 END) FROM FZ_UQX").arg(o, q, sub),
        QString::number(yes));
    steps << step(QStringLiteral("DROP TABLE FZ_UQX PURGE"), QString());
    steps << step(QStringLiteral("DROP TABLE FZ_UQ PURGE"), QString());
    return steps;
}

// The implicit cursor's attributes before any statement of the block (%FOUND, %NOTFOUND and
// %ROWCOUNT NULL, %ISOPEN FALSE) and after a statement that touched some rows or none, in the
// block and in a block nested in it.
QStringList cursorSteps(Rng &r)
{
    const QString attrs = QStringLiteral(
        "CASE WHEN SQL%FOUND THEN 'T' WHEN NOT SQL%FOUND THEN 'F' ELSE 'N' END || CASE WHEN SQL%NOTFOUND "
        "THEN 'T' WHEN NOT SQL%NOTFOUND THEN 'F' ELSE 'N' END || NVL(TO_CHAR(SQL%ROWCOUNT), 'N') || CASE "
        "WHEN SQL%ISOPEN THEN 'T' WHEN NOT SQL%ISOPEN THEN 'F' ELSE 'N' END");
    const int rows = r.between(0, 3);
    QStringList steps;
    steps << step(QStringLiteral("DROP TABLE FZ_UA PURGE"), QString());
    steps << step(QStringLiteral("CREATE TABLE FZ_UA (X NUMBER)"), QString());
    for (int i = 1; i <= rows; ++i)
        steps << step(QStringLiteral("INSERT INTO FZ_UA VALUES (%1)").arg(i), QString());
    const bool nested = r.chance(40);
    const QString before = nested ? QStringLiteral("BEGIN BEGIN :R := %1; END; END;").arg(attrs)
                                  : QStringLiteral("BEGIN :R := %1; END;").arg(attrs);
    steps << step(before, QStringLiteral("NNNF"));
    const int cut = r.between(0, 4); // the rows with X >= cut
    const int touched = cut == 0 ? rows : std::max(0, rows - cut + 1);
    const int kind = r.below(3);
    const QString dml = kind == 0 ? QStringLiteral("UPDATE FZ_UA SET X = X WHERE X >= %1").arg(cut)
                        : kind == 1
                            ? QStringLiteral("DELETE FROM FZ_UA WHERE X >= %1").arg(cut)
                            : QStringLiteral("INSERT INTO FZ_UA SELECT X FROM FZ_UA WHERE X >= %1").arg(cut);
    const QString after = touched ? QStringLiteral("TF%1F").arg(touched) : QStringLiteral("FT0F");
    steps << step((nested ? QStringLiteral("BEGIN %1; BEGIN :R := %2; END; END;")
                          : QStringLiteral("BEGIN %1; :R := %2; END;"))
                      .arg(dml, attrs),
                  after);
    steps << step(QStringLiteral("ROLLBACK"), QString());
    steps << step(QStringLiteral("DROP TABLE FZ_UA PURGE"), QString());
    return steps;
}

// A package recompiled while the session holds an instance of it: CREATE OR REPLACE of its body (or
// of both), between calls from SQL and from a block; the next call runs the new code, and of a
// package with state, the first call after it fails with ORA-04068 and the state starts again.
QStringList packageSteps(Rng &r)
{
    static int serial = 0;
    const QString name = QStringLiteral("FZ_UPK%1").arg(++serial);
    const bool state = r.chance(60);
    int version = 0, n = 0, init = 0;
    bool instance = false, discarded = false;
    auto spec = [&](int from) {
        return state ? QStringLiteral("CREATE OR REPLACE PACKAGE %1 AS n NUMBER := %2; FUNCTION f RETURN "
                                      "VARCHAR2; END;")
                           .arg(name)
                           .arg(from)
                     : QStringLiteral("CREATE OR REPLACE PACKAGE %1 AS FUNCTION f RETURN VARCHAR2; END;")
                           .arg(name);
    };
    auto body = [&](int v) {
        return state ? QStringLiteral("CREATE OR REPLACE PACKAGE BODY %1 AS FUNCTION f RETURN VARCHAR2 IS "
                                      "BEGIN n := n + 1; RETURN 'v%2.' || n; END; END;")
                           .arg(name)
                           .arg(v)
                     : QStringLiteral("CREATE OR REPLACE PACKAGE BODY %1 AS FUNCTION f RETURN VARCHAR2 IS "
                                      "BEGIN RETURN 'v%2'; END; END;")
                           .arg(name)
                           .arg(v);
    };
    QStringList steps;
    steps << step(spec(init), QString());
    steps << step(body(version), QString());
    for (int i = r.between(4, 8); i > 0; --i) {
        const int what = r.below(5);
        if (what < 3) {
            QString want;
            if (state && discarded) {
                want = QStringLiteral("!4068");
                discarded = false;
            } else {
                if (!instance)
                    n = init;
                instance = true;
                ++n;
                want =
                    state ? QStringLiteral("v%1.%2").arg(version).arg(n) : QStringLiteral("v%1").arg(version);
            }
            steps << step((what == 0 ? QStringLiteral("BEGIN :R := %1.f; END;")
                                     : QStringLiteral("SELECT %1.f FROM DUAL"))
                              .arg(name),
                          want);
            continue;
        }
        if (what == 4) {
            init = r.between(0, 9) * 10;
            steps << step(spec(init), QString());
        }
        steps << step(body(++version), QString());
        if (instance)
            discarded = true;
        instance = false;
    }
    steps << step(QStringLiteral("DROP PACKAGE %1").arg(name), QString());
    return steps;
}

// DROP INDEX of the index a PRIMARY KEY or a UNIQUE constraint uses, named and named by the system,
// written inline and out of line, one column or two: ORA-02429, and the index stays; an index of
// none drops; the constraint dropped takes its index with it.
QStringList dropIndexSteps(Rng &r)
{
    struct Con
    {
        QString type; // P or U
        QString name; // empty: the system's
        QString cols;
        bool inlined;
    };
    std::vector<Con> cons;
    if (r.chance(70))
        cons.push_back({QStringLiteral("P"), r.chance(50) ? QStringLiteral("FZ_UX_P") : QString(),
                        QStringLiteral("A"), r.chance(50)});
    if (r.chance(80) || cons.empty())
        cons.push_back({QStringLiteral("U"), r.chance(50) ? QStringLiteral("FZ_UX_U") : QString(),
                        r.chance(30) ? QStringLiteral("B, C") : QStringLiteral("B"), r.chance(50)});
    if (cons.back().cols.contains(u',') || cons.back().type == u'P')
        cons.back().inlined = false;
    auto kind = [](const Con &c) {
        return c.type == u'P' ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE");
    };
    auto named = [](const Con &c) {
        return c.name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT %1 ").arg(c.name);
    };
    QStringList cols = {QStringLiteral("A NUMBER"), QStringLiteral("B NUMBER"), QStringLiteral("C NUMBER")},
                outOfLine;
    for (const Con &c : cons) {
        if (c.inlined)
            cols[c.cols == QLatin1String("A") ? 0 : 1] += u' ' + named(c) + kind(c);
        else
            outOfLine << QStringLiteral("%1%2 (%3)").arg(named(c), kind(c), c.cols);
    }
    QStringList steps;
    steps << step(QStringLiteral("DROP TABLE FZ_UX PURGE"), QString());
    steps << step(
        QStringLiteral("CREATE TABLE FZ_UX (%1)").arg((cols + outOfLine).join(QStringLiteral(", "))),
        QString());
    steps << step(QStringLiteral("CREATE INDEX FZ_UX_I ON FZ_UX (C)"), QString());
    int indexes = int(cons.size()) + 1;
    for (const Con &c : cons) {
        if (!c.name.isEmpty() && r.chance(50))
            steps << step(QStringLiteral("DROP INDEX %1").arg(c.name), QStringLiteral("!2429"));
        else
            steps << step(
                QStringLiteral("DECLARE i VARCHAR2(128); BEGIN SELECT INDEX_NAME INTO i FROM "
                               "USER_CONSTRAINTS WHERE TABLE_NAME = 'FZ_UX' AND CONSTRAINT_TYPE = '%1'; "
                               "EXECUTE IMMEDIATE 'DROP INDEX \"' || i || '\"'; :R := 'dropped'; "
                               "EXCEPTION WHEN OTHERS THEN :R := SQLCODE; END;")
                    .arg(c.type),
                QStringLiteral("-2429"));
    }
    if (r.chance(50)) {
        steps << step(QStringLiteral("DROP INDEX FZ_UX_I"), QStringLiteral("="));
        --indexes;
    }
    steps << step(QStringLiteral("SELECT COUNT(*) FROM USER_INDEXES WHERE TABLE_NAME = 'FZ_UX'"),
                  QString::number(indexes));
    steps << step(QStringLiteral("INSERT INTO FZ_UX VALUES (1, 1, 1)"), QStringLiteral("="));
    steps << step(QStringLiteral("INSERT INTO FZ_UX VALUES (1, 1, 1)"), QStringLiteral("!1"));
    const Con &gone = cons[std::size_t(r.below(int(cons.size())))];
    steps << step(gone.type == u'P' ? QStringLiteral("ALTER TABLE FZ_UX DROP PRIMARY KEY")
                                    : QStringLiteral("ALTER TABLE FZ_UX DROP UNIQUE (%1)").arg(gone.cols),
                  QStringLiteral("="));
    steps << step(QStringLiteral("SELECT COUNT(*) FROM USER_INDEXES WHERE TABLE_NAME = 'FZ_UX'"),
                  QString::number(indexes - 1));
    steps << step(QStringLiteral("ROLLBACK"), QString());
    steps << step(QStringLiteral("DROP TABLE FZ_UX PURGE"), QString());
    return steps;
}

// The queue administration calls that commit as DDL does, with AUTO_COMMIT left out (TRUE) or
// given: a row inserted before the call stays after ROLLBACK, and so does the queue table; with
// AUTO_COMMIT FALSE both go with the caller's transaction.
QStringList queueSteps(Rng &r, QStringList *census)
{
    QStringList steps;
    steps << step(QStringLiteral("BEGIN DBMS_AQADM.DROP_QUEUE_TABLE(queue_table => 'FZ_UQT', force => TRUE); "
                                 "EXCEPTION WHEN OTHERS THEN NULL; END;"),
                  QString());
    steps << step(QStringLiteral("DROP TABLE FZ_UQC PURGE"), QString());
    steps << step(QStringLiteral("CREATE TABLE FZ_UQC (X NUMBER)"), QString());
    bool exists = false;
    int rows = 0;
    for (int round = 0; round < 2; ++round) {
        const int commit = r.below(3); // left out, TRUE, FALSE
        const QString ac = commit == 0   ? QString()
                           : commit == 1 ? QStringLiteral(", auto_commit => TRUE")
                                         : QStringLiteral(", auto_commit => FALSE");
        steps << step(QStringLiteral("INSERT INTO FZ_UQC VALUES (%1)").arg(round), QString());
        const bool creating = !exists;
        const QString sub =
            creating ? QStringLiteral("CREATE_QUEUE_TABLE") : QStringLiteral("DROP_QUEUE_TABLE");
        steps << step(
            QStringLiteral("BEGIN DBMS_AQADM.%1(queue_table => 'FZ_UQT'%2%3); END;")
                .arg(sub, creating ? QStringLiteral(", queue_payload_type => 'RAW'") : QString(), ac),
            QStringLiteral("="));
        steps << step(QStringLiteral("ROLLBACK"), QString());
        if (commit != 2) {
            ++rows;
            exists = !exists;
        }
        steps << step(QStringLiteral("SELECT COUNT(*) FROM FZ_UQC"), QString::number(rows));
        steps << step(
            QStringLiteral("SELECT COUNT(*) FROM DBA_QUEUE_TABLES WHERE OWNER = USER AND QUEUE_TABLE = "
                           "'FZ_UQT'"),
            exists ? QStringLiteral("1") : QStringLiteral("0"));
        if (census)
            *census << censusTag(QStringLiteral("package-call"), QStringLiteral("DBMS_AQADM.") + sub,
                                 QStringLiteral("transaction"));
    }
    steps << step(QStringLiteral("BEGIN DBMS_AQADM.DROP_QUEUE_TABLE(queue_table => 'FZ_UQT', force => TRUE); "
                                 "EXCEPTION WHEN OTHERS THEN NULL; END;"),
                  QString());
    steps << step(QStringLiteral("DROP TABLE FZ_UQC PURGE"), QString());
    return steps;
}

// One of the forms above, drawn.
QStringList userSteps(Rng &r, QStringList *census = nullptr)
{
    switch (r.below(6)) {
    case 0:
        return typeSteps(r);
    case 1:
        return quantifiedSteps(r);
    case 2:
        return cursorSteps(r);
    case 3:
        return packageSteps(r);
    case 4:
        return dropIndexSteps(r);
    default:
        return queueSteps(r, census);
    }
}

void Tester::makeShapes(Generator &, const Schema &, Check &c)
{
    // the functions most, as users write them most; the functions' entries and the grouping's
    // forms in turn from a point drawn once, so that in a run of any length each is written
    // about as often as the others rather than as often as a lot falls on it
    QStringList *census = m_censusRunning ? &c.census : nullptr;
    const int kind = m_rng.below(47);
    int entry = -1;
    if (kind < 24) {
        const int n = int(entries().size());
        if (m_functionTurn < 0)
            m_functionTurn = m_rng.below(n);
        // a turn whose values the model cannot answer for draws again rather than passing
        const int only = m_functionTurn++ % n;
        for (int tries = 0; tries < 5 && c.drawn.isEmpty(); ++tries)
            c.drawn = functionSteps(m_rng, &entry, census, only);
    } else if (kind < 27) {
        c.drawn = triggerSteps(m_rng, census);
    } else if (kind < 31) {
        // the three forms of grouping, then the analytic form of each of its nine functions
        if (m_groupTurn < 0)
            m_groupTurn = m_rng.below(12);
        const int turn = m_groupTurn++ % 12;
        c.drawn = turn < 3 ? groupSteps(m_rng, census, turn) : groupSteps(m_rng, census, 3, turn - 3);
    } else if (kind < 35) {
        // the first use in turn: VALUES, INSERT ... SELECT, a PL/SQL assignment, a select list
        static const int firstForms[] = {0, 1, 3, 5};
        if (m_sequenceTurn < 0)
            m_sequenceTurn = m_rng.below(4);
        c.drawn = sequenceSteps(m_rng, census, firstForms[m_sequenceTurn++ % 4]);
    } else if (kind < 37) {
        c.drawn = storeSteps(m_rng, census);
    } else if (kind < 39) {
        c.drawn = unitSteps(m_rng);
    } else if (kind < 40) {
        c.drawn = rowSteps(m_rng);
    } else {
        c.drawn = userSteps(m_rng, census);
    }
    c.form = kind;
}

void shapesCensus(Rng &r, int draws, QStringList &tags)
{
    int entry = -1;
    for (int ei = 0; ei < int(entries().size()); ++ei)
        for (int i = 0; i < draws; ++i) {
            functionSteps(r, &entry, &tags, ei);
            tags << QString();
        }
    // the other checks write several entries each
    for (int i = 0; i < draws; ++i) {
        triggerSteps(r, &tags);
        tags << QString();
        sequenceSteps(r, &tags);
        tags << QString();
        for (int form = 0; form < 3; ++form) {
            groupSteps(r, &tags, form);
            tags << QString();
        }
        for (int fn = 0; fn < 9; ++fn) {
            groupSteps(r, &tags, 3, fn);
            tags << QString();
        }
        storeSteps(r, &tags);
        tags << QString();
        queueSteps(r, &tags);
        tags << QString();
    }
}

Verdict Tester::evaluateShapes(engine::Session &s, const Check &c)
{
    Verdict v;
    for (const QString &st : c.drawn) {
        const QString sql = st.section(kStep, 0, 0), wanted = st.section(kStep, 1);
        // "!" and digits: an error; a text that merely begins with "!" is a value
        static const QRegularExpression errorWanted(QStringLiteral("^![0-9]+$"));
        const bool wantsError = errorWanted.match(wanted).hasMatch();
        // the steps' errors are judged here, not as ask() judges a refusal
        Verdict scratch;
        v.statements << sql;
        const Answer a = sql.contains(QLatin1String(":R")) ? runBound(s, sql) : ask(s, sql, scratch);
        if (wanted.isEmpty()) {
            // setup and teardown: only an internal error counts
            if (!a.ok && judgeInternal(a, sql, v))
                return v;
            continue;
        }
        if (!a.ok) {
            if (judgeInternal(a, sql, v))
                return v;
            if (wanted == QStringLiteral("!%1").arg(a.code))
                continue;
            // a form the engine declares it does not offer is no finding, nor a block that does not
            // compile (an overload PL/SQL cannot choose)
            if (a.code == 3001 || a.code == 6550) {
                judge(a, sql, v, Verdict::Refused);
                return v;
            }
            v.wrong(a.error,
                    wantsError ? QStringLiteral("ORA-%1").arg(wanted.mid(1).toInt(), 5, 10, QLatin1Char('0'))
                               : wanted,
                    QStringLiteral("the tester's model of the form in this shape"));
            return v;
        }
        if (wanted == QLatin1String("="))
            continue;
        if (wantsError) {
            v.wrong(a.rows.join(u'/'),
                    QStringLiteral("ORA-%1").arg(wanted.mid(1).toInt(), 5, 10, QLatin1Char('0')),
                    QStringLiteral("the tester's model of the form in this shape"));
            return v;
        }
        const QString got = a.rows.isEmpty() ? QStringLiteral("~none") : a.rows.join(kRowSep);
        if (got != wanted) {
            QString shownGot = got, shownWanted = wanted;
            shownGot.replace(kRowSep, u'/').replace(kSep, u'|');
            shownWanted.replace(kRowSep, u'/').replace(kSep, u'|');
            v.wrong(shownGot, shownWanted, QStringLiteral("the tester's model of the form in this shape"),
                    QStringLiteral("%1 answered %2, the model %3").arg(sql.left(200), shownGot, shownWanted));
            return v;
        }
    }
    return v;
}

} // namespace tester
