// Time zones and intervals in expressions: TIMESTAMP WITH [LOCAL] TIME ZONE, INTERVAL YEAR TO
// MONTH and INTERVAL DAY TO SECOND values, their literals, the session's clock and zone, the
// datetime/interval arithmetic of Oracle's table of combinations, and their conversions.

#include "engine/translate/TranslatorImpl.h"
#include "engine/values/DateTimeZones.h"

#include <QRegularExpression>

namespace engine::tr {

using ast::Expr;
using ast::ExprKind;

namespace {

QString call(const char *fn, const QStringList &args)
{
    return QLatin1String(fn) + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

ColumnInfo tzInfo(int fraction = 6)
{
    ColumnInfo c;
    c.type = OraType::TimestampTz;
    c.typeName = QStringLiteral("TIMESTAMP(%1) WITH TIME ZONE").arg(fraction);
    c.dataLength = 13;
    c.scale = fraction;
    return c;
}

ColumnInfo ymInfo(int precision)
{
    ColumnInfo c;
    c.type = OraType::IntervalYM;
    c.typeName = QStringLiteral("INTERVAL YEAR(%1) TO MONTH").arg(precision);
    c.dataLength = 5;
    c.precision = precision;
    c.scale = 0;
    return c;
}

ColumnInfo dsInfo(int precision, int fraction)
{
    ColumnInfo c;
    c.type = OraType::IntervalDS;
    c.typeName = QStringLiteral("INTERVAL DAY(%1) TO SECOND(%2)").arg(precision).arg(fraction);
    c.dataLength = 11;
    c.precision = precision;
    c.scale = fraction;
    return c;
}

bool isInterval(Cat c)
{
    return c == Cat::Ym || c == Cat::Ds;
}

bool isDatetime(Cat c)
{
    return c == Cat::Date || c == Cat::Ts || c == Cat::Tz;
}

int digitsOf(qint64 v)
{
    int n = 1;
    for (v = v < 0 ? -v : v; v >= 10; v /= 10)
        ++n;
    return n;
}

} // namespace

TExpr Translator::toTz(TExpr e, int offset)
{
    switch (e.kind) {
    case TExpr::Kind::Null:
        e.info = tzInfo();
        return e;
    case TExpr::Kind::Bind:
        return typedExpr(call("ora_to_timestamp_tz", {e.sql}), tzInfo());
    default:
        break;
    }
    switch (catOf(e)) {
    case Cat::Tz:
        return e;
    case Cat::Ts:
    case Cat::Date:
        return typedExpr(call("ora_tz_from", {e.sql}), tzInfo());
    case Cat::Text:
        return typedExpr(call("ora_to_timestamp_tz", {e.sql}), tzInfo());
    default:
        fail(932, {typeWord(Cat::Tz), typeWord(catOf(e))}, offset);
    }
}

bool Translator::datetimeConvert(const TExpr &e, Cat to, int offset, TExpr &out)
{
    const Cat from = catOf(e);
    if (to == Cat::Text) {
        switch (from) {
        case Cat::Tz: {
            const QString digits = QString::number(fractionShown(e.info.scale));
            out = e.info.type == OraType::TimestampLtz
                      ? typedExpr(call("ora_timestamp_text", {call("ora_tz_local", {e.sql}), digits}),
                                  textInfo(75))
                      : typedExpr(call("ora_tz_char", {e.sql, digits}), textInfo(75));
        }
            return true;
        case Cat::Ym:
            out = typedExpr(call("ora_ym_text", {e.sql, QString::number(std::max(e.info.precision, 0))}),
                            textInfo(20));
            return true;
        case Cat::Ds:
            out = typedExpr(call("ora_ds_text", {e.sql, QString::number(std::max(e.info.precision, 0)),
                                                 QString::number(std::max(e.info.scale, 0))}),
                            textInfo(30));
            return true;
        default:
            return false;
        }
    }
    if (!isInterval(to))
        return false;
    const ColumnInfo info = to == Cat::Ym ? ymInfo(9) : dsInfo(9, 9);
    if (e.kind == TExpr::Kind::Null) {
        out = e;
        out.info = info;
        return true;
    }
    if (from == to) {
        out = e;
        return true;
    }
    if (e.kind == TExpr::Kind::Bind || from == Cat::Text) {
        out = typedExpr(call(to == Cat::Ym ? "ora_to_yminterval" : "ora_to_dsinterval", {e.sql}), info);
        return true;
    }
    fail(932, {typeWord(to), typeWord(from)}, offset);
}

bool Translator::datetimeLiteral(const Expr &e, TExpr &out)
{
    if (e.name == QLatin1String("INTERVAL")) {
        const ast::DataType &t = e.castType;
        const QStringList fields = t.text.split(QLatin1Char(' '));
        const QString first = fields.value(0), last = fields.value(1, first);
        const int precision = t.precision < 0 ? 2 : t.precision;
        try {
            if (t.name == QLatin1String("INTERVAL YEAR TO MONTH")) {
                const qint64 months = tz::parseYearMonth(e.text, first, last, precision, lang);
                out = typedExpr(QString::number(months),
                                ymInfo(first == QLatin1String("YEAR") ? precision : 2));
                return true;
            }
            // Only a literal that reaches SECOND shows a fraction: 6 digits unless given.
            const int fraction = last != QLatin1String("SECOND") ? 0 : t.fraction < 0 ? 6 : t.fraction;
            const qint64 ns = tz::parseDaySecond(e.text, first, last, precision, fraction, lang);
            const int days = digitsOf(ns / tz::kNanosPerDay);
            out = typedExpr(QStringLiteral("(") + QString::number(ns) + QLatin1Char(')'),
                            dsInfo(first == QLatin1String("DAY") ? precision : std::max(2, days), fraction));
        } catch (OraException &x) {
            x.setOffset(e.offset);
            throw;
        }
        return true;
    }
    // TIMESTAMP '... +09:00' and TIMESTAMP '... US/Pacific'
    static const QRegularExpression zoned(QStringLiteral(
        "^(\\d{4}-\\d{1,2}-\\d{1,2}(?:\\s+\\d{1,2}:\\d{1,2}(?::\\d{1,2}(?:\\.\\d{1,9})?)?)?)\\s*"
        "([+-]\\s*\\d{1,2}:\\d{2}|[A-Za-z][A-Za-z0-9_/+-]*)$"));
    const auto m = zoned.match(e.text.trimmed());
    if (!m.hasMatch())
        return false;
    ast::Expr plain = e;
    plain.text = m.captured(1);
    const TExpr local = literal(plain);
    const auto value = DateTime::fromStorage(local.sql.mid(1, local.sql.size() - 2).toStdString());
    if (!value)
        fail(1861, {}, e.offset);
    try {
        const tz::Zone zone = tz::parseZone(QString(m.captured(2)).remove(QLatin1Char(' ')), lang);
        const tz::ZonedTime z = tz::zonedFromLocal(*value, zone);
        out = typedExpr(quoteLiteral(QString::fromStdString(tz::zonedToStorage(z))), tzInfo(9));
    } catch (OraException &x) {
        x.setOffset(e.offset);
        throw;
    }
    return true;
}

bool Translator::datetimePseudo(const QString &w, TExpr &out)
{
    if (w == QLatin1String("SYSTIMESTAMP"))
        out = typedExpr(QStringLiteral("ora_systimestamp_tz()"), tzInfo());
    else if (w == QLatin1String("CURRENT_TIMESTAMP"))
        out = typedExpr(QStringLiteral("ora_current_timestamp()"), tzInfo());
    else if (w == QLatin1String("LOCALTIMESTAMP"))
        out = typedExpr(QStringLiteral("ora_localtimestamp()"), timestampInfo());
    else if (w == QLatin1String("CURRENT_DATE"))
        out = typedExpr(QStringLiteral("ora_current_date()"), dateInfo());
    else if (w == QLatin1String("SESSIONTIMEZONE"))
        out = typedExpr(QStringLiteral("ora_sessiontimezone()"), textInfo(75));
    else if (w == QLatin1String("DBTIMEZONE"))
        out = typedExpr(QStringLiteral("ora_dbtimezone()"), textInfo(6));
    else
        return false;
    return true;
}

bool Translator::datetimeFunction(const Expr &e, Scope &scope, TExpr &out)
{
    if (e.parts.size() != 1 || e.over || e.star)
        return false;
    const QString name = functionName(e);
    const int argc = int(e.args.size());
    auto arity = [&](int lo, int hi) {
        if (argc < lo || argc > hi)
            fail(909, {}, e.offset);
    };
    auto arg = [&](int i) { return expr(e.args[size_t(i)].get(), scope); };
    auto argOffset = [&](int i) { return e.args[size_t(i)] ? e.args[size_t(i)]->offset : e.offset; };

    if (name == QLatin1String("AT TIME ZONE")) {
        const TExpr x = toTz(arg(0), argOffset(0));
        QStringList args{x.sql};
        if (argc > 1)
            args << toText(arg(1), argOffset(1)).sql;
        out = typedExpr(call("ora_tz_at", args), tzInfo(std::max(x.info.scale, 0)));
        return true;
    }
    if (name == QLatin1String("SYSTIMESTAMP") || name == QLatin1String("CURRENT_TIMESTAMP") ||
        name == QLatin1String("LOCALTIMESTAMP")) {
        arity(0, 1);
        if (argc == 1)
            toNum(arg(0), argOffset(0));
        datetimePseudo(name, out);
        sawSysValue = true;
        return true;
    }
    if (name == QLatin1String("FROM_TZ")) {
        arity(2, 2);
        const TExpr t = arg(0);
        if (catOf(t) != Cat::Ts && t.kind == TExpr::Kind::Typed)
            fail(932, {typeWord(Cat::Ts), typeWord(catOf(t))}, argOffset(0));
        out = typedExpr(call("ora_tz_from", {toTs(t, argOffset(0)).sql, toText(arg(1), argOffset(1)).sql}),
                        tzInfo(e.args[0]->kind == ExprKind::TimestampLit ? 9
                               : t.info.scale < 0                        ? 6
                                                                         : t.info.scale));
        return true;
    }
    if (name == QLatin1String("NUMTODSINTERVAL") || name == QLatin1String("NUMTOYMINTERVAL")) {
        arity(2, 2);
        const bool ds = name == QLatin1String("NUMTODSINTERVAL");
        out = typedExpr(call(ds ? "ora_numtods" : "ora_numtoym",
                             {toNum(arg(0), argOffset(0)).sql, toText(arg(1), argOffset(1)).sql}),
                        ds ? dsInfo(9, 9) : ymInfo(9));
        return true;
    }
    if (name == QLatin1String("TO_DSINTERVAL") || name == QLatin1String("TO_YMINTERVAL")) {
        arity(1, 1);
        const bool ds = name == QLatin1String("TO_DSINTERVAL");
        const TExpr x = arg(0);
        if (isInterval(catOf(x))) {
            out = x;
            return true;
        }
        out = typedExpr(call(ds ? "ora_to_dsinterval" : "ora_to_yminterval", {toText(x, argOffset(0)).sql}),
                        ds ? dsInfo(9, 9) : ymInfo(9));
        return true;
    }
    if (name == QLatin1String("TO_TIMESTAMP_TZ")) {
        arity(1, 3);
        QStringList args{toText(arg(0), argOffset(0)).sql};
        for (int i = 1; i < argc; ++i)
            args << toText(arg(i), argOffset(i)).sql;
        out = typedExpr(call("ora_to_timestamp_tz", args), tzInfo(9));
        return true;
    }
    if (name == QLatin1String("SYS_EXTRACT_UTC")) {
        arity(1, 1);
        const TExpr x = arg(0);
        if (catOf(x) != Cat::Tz && x.kind == TExpr::Kind::Typed && catOf(x) != Cat::Text)
            fail(932, {typeWord(Cat::Tz), typeWord(catOf(x))}, argOffset(0));
        out = typedExpr(call("ora_tz_utc", {toTz(x, argOffset(0)).sql}), timestampInfo());
        return true;
    }
    if (name == QLatin1String("TZ_OFFSET")) {
        arity(1, 1);
        out = typedExpr(call("ora_tz_offset", {toText(arg(0), argOffset(0)).sql}), textInfo(6));
        return true;
    }
    if ((name == QLatin1String("SESSIONTIMEZONE") || name == QLatin1String("DBTIMEZONE")) && argc == 0) {
        datetimePseudo(name, out);
        return true;
    }
    if (name == QLatin1String("EXTRACT") && !e.name.isEmpty() && argc == 1) {
        const TExpr x = arg(0);
        const Cat c = catOf(x);
        const QString field = quoteLiteral(e.name);
        const bool zoneField = e.name.startsWith(QLatin1String("TIMEZONE_"));
        if (c == Cat::Tz) {
            const bool text =
                e.name == QLatin1String("TIMEZONE_REGION") || e.name == QLatin1String("TIMEZONE_ABBR");
            out = typedExpr(call("ora_tz_extract", {field, x.sql}), text ? textInfo(64) : numberInfo());
            return true;
        }
        if (isInterval(c)) {
            out = typedExpr(call("ora_iv_extract",
                                 {field, x.sql, c == Cat::Ym ? QStringLiteral("1") : QStringLiteral("0")}),
                            numberInfo());
            return true;
        }
        if (zoneField && (c == Cat::Ts || c == Cat::Date))
            fail(30076, {}, e.offset);
        return false;
    }
    if (name == QLatin1String("TO_CHAR") && argc >= 1 && argc <= 3) {
        const TExpr x = arg(0);
        const Cat c = catOf(x);
        if (c == Cat::Tz) {
            // FF without a digit count shows the value's type's fractional digits
            QStringList args{x.sql, QString::number(fractionShown(x.info.scale))};
            if (argc > 1)
                args << toText(arg(1), argOffset(1)).sql;
            out = typedExpr(argc > 1 || x.info.type != OraType::TimestampLtz ? call("ora_tz_char", args)
                                                                             : toText(x, e.offset).sql,
                            textInfo(75));
            return true;
        }
        if (isInterval(c)) {
            out = toText(x, e.offset);
            return true;
        }
        return false;
    }
    return false;
}

bool Translator::datetimeArithmetic(const QString &op, const TExpr &a, const TExpr &b, int offset, TExpr &out)
{
    const Cat ca = catOf(a), cb = catOf(b);
    const bool special = ca == Cat::Tz || cb == Cat::Tz || isInterval(ca) || isInterval(cb);
    const bool timestampDiff =
        op == QLatin1String("-") && isDatetime(ca) && isDatetime(cb) && !(ca == Cat::Date && cb == Cat::Date);
    if (!special && !timestampDiff)
        return false;
    const bool plus = op == QLatin1String("+"), minus = op == QLatin1String("-");
    if (timestampDiff) {
        out = typedExpr(call("ora_ts_diff", {a.sql, b.sql}), dsInfo(9, 9));
        return true;
    }
    // datetime ± interval, interval + datetime
    if ((plus || minus) &&
        ((isDatetime(ca) && isInterval(cb)) || (plus && isInterval(ca) && isDatetime(cb)))) {
        const TExpr &d = isDatetime(ca) ? a : b;
        const TExpr &v = isDatetime(ca) ? b : a;
        QString amount = v.sql;
        if (minus)
            amount = QStringLiteral("(-") + amount + QLatin1Char(')');
        const bool ym = catOf(v) == Cat::Ym;
        const QString months = ym ? amount : QStringLiteral("0");
        const QString nanos = ym ? QStringLiteral("0") : amount;
        switch (catOf(d)) {
        case Cat::Date:
            out = typedExpr(call("ora_date_add_iv", {d.sql, months, nanos}), dateInfo());
            break;
        case Cat::Ts:
            out = typedExpr(call("ora_ts_add", {d.sql, months, nanos}), timestampInfo());
            break;
        default: {
            // TIMESTAMP WITH LOCAL TIME ZONE stays one: the sum is shown in the session's zone
            ColumnInfo info = tzInfo();
            if (d.info.type == OraType::TimestampLtz) {
                info.type = OraType::TimestampLtz;
                info.typeName.replace(QLatin1String("WITH TIME"), QLatin1String("WITH LOCAL TIME"));
                info.dataLength = 11;
            }
            out = typedExpr(call("ora_tz_add", {d.sql, months, nanos}), info);
            break;
        }
        }
        return true;
    }
    // interval ± interval of one kind
    if ((plus || minus) && isInterval(ca) && ca == cb) {
        out = typedExpr(QStringLiteral("(") + a.sql + (plus ? QStringLiteral(" + ") : QStringLiteral(" - ")) +
                            b.sql + QLatin1Char(')'),
                        ca == Cat::Ym ? ymInfo(9) : dsInfo(9, 9));
        return true;
    }
    // interval * number, number * interval, interval / number
    const bool times = op == QLatin1String("*"), divide = op == QLatin1String("/");
    if ((times && isInterval(ca) != isInterval(cb)) || (divide && isInterval(ca) && !isInterval(cb))) {
        const TExpr &v = isInterval(ca) ? a : b;
        const TExpr n = toNum(isInterval(ca) ? b : a, offset);
        const bool ym = catOf(v) == Cat::Ym;
        out = typedExpr(call(times ? "ora_iv_mul" : "ora_iv_div",
                             {v.sql, n.sql, ym ? QStringLiteral("1") : QStringLiteral("0")}),
                        ym ? ymInfo(9) : dsInfo(9, 9));
        return true;
    }
    // a zoned timestamp ± days: a DATE, as for TIMESTAMP
    if ((plus || minus) && ((ca == Cat::Tz && (cb == Cat::Num || cb == Cat::Text)) ||
                            (plus && cb == Cat::Tz && (ca == Cat::Num || ca == Cat::Text)))) {
        const TExpr d = toDate(ca == Cat::Tz ? a : b, offset);
        TExpr n = toNum(ca == Cat::Tz ? b : a, offset);
        const QString days = minus ? call("ora_neg", {n.sql}) : n.sql;
        out = typedExpr(call("ora_date_add", {d.sql, days}), dateInfo());
        return true;
    }
    if (a.kind == TExpr::Kind::Null || b.kind == TExpr::Kind::Null) {
        out = typedExpr(QStringLiteral("NULL"), isInterval(ca) ? a.info : isInterval(cb) ? b.info : tzInfo());
        return true;
    }
    fail(932,
         {typeWord(special && (isInterval(ca) || ca == Cat::Tz) ? cb : ca),
          typeWord(special && (isInterval(ca) || ca == Cat::Tz) ? ca : cb)},
         offset);
}

// (a - b) DAY TO SECOND, (a - b) YEAR TO MONTH: the difference of two datetimes as an interval
// of the type written (whole months to the nearest, as MONTHS_BETWEEN counts them), or an
// interval expression's value in that type's precision.
TExpr Translator::intervalExpression(const Expr &e, Scope &scope)
{
    const ast::DataType &t = e.castType;
    const bool ym = t.name == QLatin1String("INTERVAL YEAR TO MONTH");
    const QString p = QString::number(t.precision < 0 ? 2 : t.precision);
    const int f = t.fraction < 0 ? 6 : t.fraction;
    const Expr &inner = *e.args[0];
    TExpr v;
    if (inner.kind == ExprKind::Binary && inner.text == QLatin1String("-") && inner.args.size() == 2 &&
        inner.args[0] && inner.args[1]) {
        const TExpr a = expr(inner.args[0].get(), scope), b = expr(inner.args[1].get(), scope);
        if (isDatetime(catOf(a)) && isDatetime(catOf(b))) {
            if (ym)
                v = typedExpr(call("ora_round", {call("ora_months_between", {toDate(a, inner.offset).sql,
                                                                             toDate(b, inner.offset).sql})}),
                              ymInfo(9));
            else
                v = typedExpr(call("ora_ts_diff", {a.sql, b.sql}), dsInfo(9, 9));
        } else {
            v = arithmetic(inner.text, a, b, inner.offset);
        }
    } else {
        v = expr(&inner, scope);
    }
    if (catOf(v) != (ym ? Cat::Ym : Cat::Ds) && v.kind != TExpr::Kind::Null)
        fail(932, {typeWord(ym ? Cat::Ym : Cat::Ds), typeWord(catOf(v))}, inner.offset);
    return ym ? typedExpr(call("ora_ym_store", {v.sql, p}), ymInfo(t.precision < 0 ? 2 : t.precision))
              : typedExpr(call("ora_ds_store", {v.sql, p, QString::number(f)}),
                          dsInfo(t.precision < 0 ? 2 : t.precision, f));
}

// A zoned value kept to a column's or a CAST's fractional digits, rounded as a plain
// TIMESTAMP(n) is, carrying into the seconds and on.
static QString zonedDigits(const QString &sql, int digits)
{
    if (digits < 0 || digits >= 9)
        return sql;
    return QStringLiteral("ora_tz_round(") + sql + QStringLiteral(", ") + QString::number(digits) + u')';
}

bool Translator::datetimeCast(const TExpr &x, const ast::DataType &t, int offset, TExpr &out)
{
    const QString &n = t.name;
    if (n == QLatin1String("TIMESTAMP WITH TIME ZONE")) {
        // 6 fractional digits when none are given, as a column of the type keeps
        const int f = t.fraction < 0 ? 6 : t.fraction;
        out = toTz(x, offset);
        if (out.kind != TExpr::Kind::Null)
            out.sql = zonedDigits(out.sql, f);
        out.info = tzInfo(f);
        return true;
    }
    if (n == QLatin1String("TIMESTAMP WITH LOCAL TIME ZONE")) {
        const int f = t.fraction < 0 ? 6 : t.fraction;
        out = typedExpr(zonedDigits(call("ora_tz_at", {toTz(x, offset).sql}), f), tzInfo(f));
        out.info.type = OraType::TimestampLtz;
        out.info.typeName.replace(QLatin1String("WITH TIME"), QLatin1String("WITH LOCAL TIME"));
        out.info.dataLength = 11;
        return true;
    }
    const bool ym = n == QLatin1String("INTERVAL YEAR TO MONTH");
    if (!ym && n != QLatin1String("INTERVAL DAY TO SECOND"))
        return false;
    const int p = t.precision < 0 ? 2 : t.precision, f = t.fraction < 0 ? 6 : t.fraction;
    TExpr v;
    datetimeConvert(x, ym ? Cat::Ym : Cat::Ds, offset, v);
    out = ym ? typedExpr(call("ora_ym_store", {v.sql, QString::number(p)}), ymInfo(p))
             : typedExpr(call("ora_ds_store", {v.sql, QString::number(p), QString::number(f)}), dsInfo(p, f));
    return true;
}

QString Translator::datetimeStore(const TExpr &value, const ColumnInfo &c, int offset)
{
    switch (c.type) {
    case OraType::TimestampTz:
        return zonedDigits(toTz(value, offset).sql, c.scale);
    case OraType::TimestampLtz:
        return zonedDigits(call("ora_tz_at", {toTz(value, offset).sql, QStringLiteral("'+00:00'")}), c.scale);
    case OraType::IntervalYM: {
        TExpr v;
        datetimeConvert(value, Cat::Ym, offset, v);
        return call("ora_ym_store", {v.sql, QString::number(c.precision < 0 ? 2 : c.precision)});
    }
    default: {
        TExpr v;
        datetimeConvert(value, Cat::Ds, offset, v);
        return call("ora_ds_store", {v.sql, QString::number(c.precision < 0 ? 2 : c.precision),
                                     QString::number(c.scale < 0 ? 6 : c.scale)});
    }
    }
}

} // namespace engine::tr
