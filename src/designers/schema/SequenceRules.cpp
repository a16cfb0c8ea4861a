/*
 * Turns the texts of the sequence form into CREATE and ALTER statements, checks them, and does the
 * arithmetic for moving a sequence to a chosen value. The statements are glued together from
 * clause helpers that end in a space, so one clause can follow another without a separator.
 * fillEmptyValues changes the definition in place and belongs before the checks, which only read
 * it and stop at the first refusal. For the dialog, rangeFrom gives the bounds, snap puts a value
 * on their grid, and Advance follows the draws up to the target, in 64-bit integers while the
 * values fit and in OraNumber afterwards.
 */
#include "designers/schema/SequenceRules.h"

#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "oradb/OraNumberMath.h"

namespace SequenceRules {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

OraNumber absolute(const OraNumber &n)
{
    return n.isNegative() ? -n : n;
}

// a - b * trunc(a / b): the sign of a, as Oracle's MOD.
OraNumber remainder(const OraNumber &a, const OraNumber &b)
{
    const std::optional<OraNumber> quotient = decimalQuotient(a, b);
    // For 7 and 5 the quotient 1 leaves 2. Without a quotient, a comes back unchanged.
    return quotient ? a - *quotient * b : a;
}

QString incrementClause(const SequenceDefinition &d)
{
    // The increment text carries no sign, so the direction supplies it: "5" on a descending
    // sequence gives "INCREMENT BY -5 ".
    return (d.descending ? QStringLiteral("INCREMENT BY -") : QStringLiteral("INCREMENT BY ")) + d.increment +
           QLatin1Char(' ');
}

QString cycleClause(bool cycle)
{
    return cycle ? QStringLiteral("CYCLE ") : QStringLiteral("NOCYCLE ");
}

QString orderClause(bool order)
{
    return order ? QStringLiteral("ORDER ") : QStringLiteral("NOORDER ");
}

QString sizeClause(const QString &size)
{
    // The test is on the text: exactly "0", which fillEmptyValues also puts into an empty edit,
    // turns into NOCACHE.
    return size == QLatin1String("0") ? QStringLiteral("NOCACHE ")
                                      : QStringLiteral("CACHE ") + size + QLatin1Char(' ');
}

CheckResult refuse(const char *message, Field field)
{
    return {QString::fromUtf8(message), field};
}

} // namespace

QString valueText(const QString &text)
{
    const std::optional<OraNumber> n = OraNumber::parse(text);
    if (!n)
        return text;
    // The digit count decides the form and later gives the exponent, which is one less:
    // 150000000000000000000 has 21 digits and becomes "1.5E20".
    const int digits = integerDigits(*n);
    if (digits <= 18)
        return n->toString();
    // The database's text of such a number: its digits in full up to 40, else already an
    // exponent form; either way the significant digits are the ones before the exponent.
    QString plain = n->toString();
    const bool negative = plain.startsWith(QLatin1Char('-'));
    if (negative)
        plain.remove(0, 1);
    plain = plain.section(QLatin1Char('E'), 0, 0);
    plain.remove(QLatin1Char('.'));
    // Trailing zeros are carried by the exponent. The size test keeps one digit, so the text
    // cannot run empty.
    while (plain.size() > 1 && plain.endsWith(QLatin1Char('0')))
        plain.chop(1);
    QString out = negative ? QStringLiteral("-") : QString();
    out += plain.left(1);
    if (plain.size() > 1)
        out += QLatin1Char('.') + plain.mid(1);
    out += QLatin1Char('E') + QString::number(digits - 1);
    const QString full = n->toString();
    // The full digits win when they are no longer than the exponent form: 27 nines take 27
    // characters against 31 for "9.99...E26", while 1E28 would take 29 against 4. A text that
    // already has an exponent is replaced by the form built here.
    return !full.contains(QLatin1Char('E')) && full.size() <= out.size() ? full : out;
}

std::optional<OraNumber> valueOf(const QString &text)
{
    return OraNumber::parse(text);
}

QString qualifiedName(const QString &schema, const QString &name)
{
    return objcmd::identifierForm(schema) + QLatin1Char('.') + objcmd::identifierForm(name) +
           QLatin1Char(' ');
}

QString cacheClause(const SequenceDefinition &d)
{
    // cacheMode is a plain int, so any value other than CacheNone and CacheSize gets the default
    // clause.
    switch (d.cacheMode) {
    case CacheNone:
        return QStringLiteral("NOCACHE ");
    case CacheSize:
        return sizeClause(d.cacheSize);
    default:
        return QStringLiteral("CACHE 20 ");
    }
}

QString previewText(const SequenceDefinition &d)
{
    return QStringLiteral("CREATE SEQUENCE ") + qualifiedName(d.schema, d.name) + kCrLf + incrementClause(d) +
           QStringLiteral("MINVALUE ") + d.minValue + QLatin1Char(' ') + QStringLiteral("MAXVALUE ") +
           d.maxValue + QLatin1Char(' ') + kCrLf + QStringLiteral("START WITH ") + d.iniValue +
           QLatin1Char(' ') + cycleClause(d.cycle) + cacheClause(d) + orderClause(d.order);
}

QString createStatement(const SequenceDefinition &d)
{
    return QStringLiteral("CREATE SEQUENCE ") + qualifiedName(d.schema, d.name) + incrementClause(d) +
           QStringLiteral("START WITH ") + d.iniValue + QLatin1Char(' ') + QStringLiteral("MAXVALUE ") +
           d.maxValue + QLatin1Char(' ') + QStringLiteral("MINVALUE ") + d.minValue + QLatin1Char(' ') +
           cycleClause(d.cycle) + cacheClause(d) + orderClause(d.order);
}

QString alterStatement(const SequenceDefinition &d, const SequenceDefinition &loaded)
{
    // Values and options are gathered apart because each goes on its own line. With no difference
    // at all, both stay empty and only the head of the statement remains. The start value is not
    // compared, so a change to it adds nothing.
    QString values;
    // The direction is compared before the digits, since the sign is not part of the increment
    // text: going from 5 to -5 leaves both texts at "5". The branches exclude one another, so the
    // clause appears at most once.
    if (!d.descending && loaded.descending)
        values += incrementClause(d);
    else if (d.descending && !loaded.descending)
        values += incrementClause(d);
    else if (d.increment != loaded.increment)
        values += incrementClause(d);
    // Texts are compared, not numbers: "1E3" against "1000" counts as a change.
    if (d.minValue != loaded.minValue)
        values += QStringLiteral("MINVALUE ") + d.minValue + QLatin1Char(' ');
    if (d.maxValue != loaded.maxValue)
        values += QStringLiteral("MAXVALUE ") + d.maxValue + QLatin1Char(' ');

    QString options;
    if (d.cycle != loaded.cycle)
        options += cycleClause(d.cycle);
    // A different cache size matters only while CacheSize is chosen; leftover text in the edit
    // under the other choices adds no clause.
    if (d.cacheMode == CacheDefault && loaded.cacheMode != CacheDefault)
        options += QStringLiteral("CACHE 20 ");
    else if (d.cacheMode == CacheNone && loaded.cacheMode != CacheNone)
        options += QStringLiteral("NOCACHE ");
    else if (d.cacheMode == CacheSize && (loaded.cacheMode != CacheSize || d.cacheSize != loaded.cacheSize))
        options += sizeClause(d.cacheSize);
    if (d.order != loaded.order)
        options += orderClause(d.order);

    return QStringLiteral("ALTER SEQUENCE ") + qualifiedName(d.schema, d.name) + kCrLf + values + kCrLf +
           options;
}

void fillEmptyValues(SequenceDefinition &d)
{
    // The list holds pointers so that the assignment reaches the definition itself and not copies
    // of its texts.
    for (QString *value : {&d.minValue, &d.maxValue, &d.increment, &d.iniValue, &d.cacheSize})
        if (value->isEmpty())
            *value = QStringLiteral("0");
}

CheckResult checkCacheSize(const SequenceDefinition &d)
{
    if (d.cacheMode != CacheSize)
        return {};
    const std::optional<OraNumber> size = valueOf(d.cacheSize);
    if (!size)
        return refuse("数値を入力してください。", Field::CacheSize);
    // 2 is the smallest size accepted; 0 and 1 are refused here, even though sizeClause can write
    // a "0".
    if (*size < OraNumber(2))
        return refuse("キャッシュには1より大きい値を指定する必要があります。", Field::CacheSize);
    return {};
}

CheckResult checkCreate(const SequenceDefinition &d)
{
    const QString name = objcmd::bareName(d.name);
    if (name.trimmed().isEmpty())
        return {objmsg::kNameEmpty, Field::Name};
    if (const QString problem = objcmd::byteLimitProblem(name, objcmd::kNameBytes, objmsg::kNameTooLong);
        !problem.isEmpty())
        return {problem, Field::Name};

    // Text the value edits let through but that is no number ("-", "1E") is refused where
    // it stands rather than sent to the server.
    const std::optional<OraNumber> increment = valueOf(d.increment);
    // All four values must parse before the comparisons below, which dereference them without
    // asking again.
    if (!increment)
        return refuse("数値を入力してください。", Field::Increment);
    const std::optional<OraNumber> minimum = valueOf(d.minValue);
    if (!minimum)
        return refuse("数値を入力してください。", Field::MinValue);
    const std::optional<OraNumber> maximum = valueOf(d.maxValue);
    if (!maximum)
        return refuse("数値を入力してください。", Field::MaxValue);
    const std::optional<OraNumber> initial = valueOf(d.iniValue);
    if (!initial)
        return refuse("数値を入力してください。", Field::IniValue);

    if (increment->isZero())
        return refuse("間隔値0は無効です。", Field::Increment);
    // Equal bounds are refused too, so the span used further down is always positive.
    if (*maximum <= *minimum)
        return refuse("最大値は最小値より大きい値を指定してください。", Field::MaxValue);
    if (*initial < *minimum)
        return refuse("初期値に最小値より小さい値を指定することはできません。", Field::IniValue);
    if (*initial > *maximum)
        return refuse("初期値に最大値より大きい値を指定することはできません。", Field::IniValue);
    if (const CheckResult cache = checkCacheSize(d); !cache.ok())
        return cache;
    if (d.descending && d.maxValue == QLatin1String("1E28") && d.iniValue == QLatin1String("1E28"))
        return refuse("初期値に最大値より大きい値を指定することはできません。", Field::IniValue);
    if (*increment > *maximum - *minimum)
        return refuse("間隔値は（最大値 - 最小値）より小さい値を指定してください。", Field::Increment);
    return {};
}

ValueRange rangeFrom(const OraNumber &next, const OraNumber &increment, const OraNumber &minValue,
                     const OraNumber &maxValue)
{
    // The next value is the near bound: with next 50, increment -5 and bounds 1 to 100, the range
    // is 1 to 50.
    if (increment.isNegative())
        return {minValue, next, increment};
    return {next, maxValue, increment};
}

OraNumber snap(const OraNumber &value, const ValueRange &range)
{
    const OraNumber step = absolute(range.step);
    if (!range.step.isNegative()) {
        // Clamping comes first, so the difference passed to remainder is never negative.
        if (value < range.minimum)
            return range.minimum;
        if (value > range.maximum)
            return range.maximum;
        if (step.isZero())
            return value;
        // From minimum 11 with step 5, the value 13 leaves 2 and moves up by 3 to 16.
        const OraNumber rest = remainder(value - range.minimum, step);
        return rest.isZero() ? value : value + (step - rest);
    }
    if (value > range.maximum)
        return range.maximum;
    if (value < range.minimum)
        return range.minimum;
    // Counting runs down from the maximum: with 50 and step 5, the value 43 leaves 2 and moves
    // down by 3 to 40. A zero step cannot get here, as it is not negative.
    const OraNumber rest = remainder(range.maximum - value, step);
    return rest.isZero() ? value : value - (step - rest);
}

namespace {

std::optional<qint64> asInt64(const OraNumber &n)
{
    bool ok = false;
    const qint64 v = n.toString().toLongLong(&ok);
    // Converting back and comparing makes sure the 64-bit value is exactly the number and not
    // merely a text that parsed.
    if (!ok || OraNumber(v) != n)
        return std::nullopt;
    return v;
}

} // namespace

Advance::Advance(const OraNumber &start, const OraNumber &target, const OraNumber &increment)
    : m_target(target), m_increment(increment), m_previous(start), m_expected(start)
{
    // A zero increment would never come nearer to the target, so there is nothing to draw.
    m_finished = increment.isZero() || reached(start);
    const std::optional<qint64> s = asInt64(start);
    const std::optional<qint64> t = asInt64(target);
    const std::optional<qint64> i = asInt64(increment);
    if (s && t && i)
        m_small = Small{*t, *i, *s, *s, 0, false};
}

bool Advance::reached(const OraNumber &value) const
{
    return m_increment.isNegative() ? value <= m_target : value >= m_target;
}

void Advance::widen()
{
    if (!m_small)
        return;
    // While the 64-bit form is in use only its own copies advance, so these two must be brought
    // over before the decimal members are read. Target and increment never change and need no
    // copying.
    m_previous = OraNumber(m_small->previous);
    m_expected = OraNumber(m_small->expected);
    m_small.reset();
}

void Advance::drawn(const OraNumber &current)
{
    widen();
    // The expected value counts the draws: from 100 to 110 by 3 it runs 103, 106, 109, 112, which
    // ends the loop after four draws whatever the current value says.
    m_expected = m_expected + m_increment;
    const bool backwards = m_increment.isNegative() ? current > m_previous : current < m_previous;
    if (reached(current) || reached(m_expected) || backwards)
        m_finished = true;
    m_previous = current;
}

void Advance::drawnText(const QString &drawnValue, const OraNumber &offset)
{
    if (m_small) {
        Small &s = *m_small;
        // The offset is converted once, on the first draw, and reused, so it must stay the same
        // for the whole loop.
        if (!s.offsetKnown) {
            const std::optional<qint64> o = asInt64(offset);
            s.offset = o.value_or(0);
            s.offsetKnown = true;
            if (!o)
                widen();
        }
    }
    if (m_small) {
        Small &s = *m_small;
        bool ok = false;
        const qint64 value = drawnValue.toLongLong(&ok);
        qint64 current = 0;
        qint64 expected = 0;
        // Nothing is stored until both additions have succeeded. On an overflow, widen therefore
        // copies the state from before this draw, and drawn counts the draw once.
        if (ok && !__builtin_add_overflow(value, s.offset, &current) &&
            !__builtin_add_overflow(s.expected, s.increment, &expected)) {
            s.expected = expected;
            const bool down = s.increment < 0;
            const bool backwards = down ? current > s.previous : current < s.previous;
            const auto reachedSmall = [&](qint64 v) { return down ? v <= s.target : v >= s.target; };
            if (reachedSmall(current) || reachedSmall(expected) || backwards)
                m_finished = true;
            s.previous = current;
            return;
        }
        widen();
    }
    const std::optional<OraNumber> value = OraNumber::parse(drawnValue);
    // A text that is no number counts as a draw without movement: the expected value still
    // advances, so the loop cannot run on forever.
    drawn(value ? *value + offset : m_previous);
}

} // namespace SequenceRules
