// Expressions: names, literals, operators, conversions and Oracle's functions.

#include "engine/functions/BuiltinFunctions.h"
#include "engine/functions/Functions.h"
#include "engine/translate/TranslatorImpl.h"
#include "engine/values/DateTime.h"

#include <algorithm>
#include <array>
#include <span>

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace engine::tr {

using ast::Expr;
using ast::ExprKind;

// ---------------------------------------------------------------- helpers

QString quoteIdent(const QString &s)
{
    // Names hardly ever hold a quote: one copy, no character-by-character append.
    if (!s.contains(QLatin1Char('"')))
        return QLatin1Char('"') + s + QLatin1Char('"');
    // A quote inside the name is doubled, so a"b becomes "a""b". The reserve covers the two outer
    // quotes; a name with quotes in it may still grow the string.
    QString r;
    r.reserve(s.size() + 2);
    r += QLatin1Char('"');
    for (QChar c : s) {
        if (c == QLatin1Char('"'))
            r += QLatin1Char('"');
        r += c;
    }
    r += QLatin1Char('"');
    return r;
}

// The result is an SQL expression and not necessarily one literal: text with a NUL between a and b
// gives ('a' || char(0) || 'b'), in parentheses so that it stays one operand. The recursion ends
// at once because the pieces hold no NUL. Single quotes are doubled, so it's becomes 'it''s'.
QString quoteLiteral(const QString &s)
{
    // SQLite stops reading a statement at a NUL, so it goes in as char(0).
    if (s.contains(QChar(0))) {
        const QStringList pieces = s.split(QChar(0));
        QStringList parts;
        for (const QString &p : pieces)
            parts << quoteLiteral(p);
        return QStringLiteral("(") + parts.join(QStringLiteral(" || char(0) || ")) + QStringLiteral(")");
    }
    if (!s.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    QString r;
    r.reserve(s.size() + 2);
    r += QLatin1Char('\'');
    for (QChar c : s) {
        if (c == QLatin1Char('\''))
            r += QLatin1Char('\'');
        r += c;
    }
    r += QLatin1Char('\'');
    return r;
}

// Conversions, comparisons and arithmetic decide by these categories and not by the single type.
// Whatever is not listed, CLOB, LONG and ROWID included, is handled as text, so a new type without
// a case here would silently become text too.
Cat catOfType(OraType t)
{
    switch (t) {
    case OraType::Number:
    case OraType::Float:
        return Cat::Num;
    case OraType::Date:
        return Cat::Date;
    case OraType::Timestamp:
        return Cat::Ts;
    case OraType::TimestampTz:
    case OraType::TimestampLtz:
        return Cat::Tz;
    case OraType::IntervalYM:
        return Cat::Ym;
    case OraType::IntervalDS:
        return Cat::Ds;
    case OraType::Raw:
    case OraType::LongRaw:
    case OraType::Blob:
        return Cat::Raw;
    default:
        return Cat::Text;
    }
}

// A NULL literal and an untyped bind are Unknown whatever their info says, although that info
// often reads VARCHAR2. CAST(NULL AS DATE) on the other hand is Typed and has a category, which is
// how it can set the type of a CASE or an NVL.
Cat catOf(const TExpr &e)
{
    if (e.kind != TExpr::Kind::Typed)
        return Cat::Unknown;
    return catOfType(e.info.type);
}

// LONG counts as a LOB here along with CLOB and NCLOB, while BLOB does not and has to be tested
// for by its type. TO_CHAR sets LONG apart again with a test of its own.
bool isLob(const TExpr &e)
{
    return e.kind == TExpr::Kind::Typed &&
           (e.info.type == OraType::Clob || e.info.type == OraType::NClob || e.info.type == OraType::Long);
}

// These are the words put into the ORA-00932 message. RAW and BLOB are both called BINARY, and a
// category without a case, Unknown included, is called CHAR.
QString typeWord(Cat c)
{
    switch (c) {
    case Cat::Num:
        return QStringLiteral("NUMBER");
    case Cat::Date:
        return QStringLiteral("DATE");
    case Cat::Ts:
        return QStringLiteral("TIMESTAMP");
    case Cat::Raw:
        return QStringLiteral("BINARY");
    case Cat::Tz:
        return QStringLiteral("TIMESTAMP WITH TIME ZONE");
    case Cat::Ym:
        return QStringLiteral("INTERVAL YEAR TO MONTH");
    case Cat::Ds:
        return QStringLiteral("INTERVAL DAY TO SECOND");
    default:
        return QStringLiteral("CHAR");
    }
}

ColumnInfo numberInfo()
{
    ColumnInfo c;
    c.type = OraType::Number;
    c.typeName = QStringLiteral("NUMBER");
    c.dataLength = 22;
    return c;
}

// The type stays Number, so category tests, arithmetic and comparisons accept the value as they do
// any number. Just the name and the length differ, and storeValue reads the name.
ColumnInfo binaryNumberInfo(bool single)
{
    ColumnInfo c = numberInfo();
    c.typeName = single ? QStringLiteral("BINARY_FLOAT") : QStringLiteral("BINARY_DOUBLE");
    c.dataLength = single ? 4 : 8;
    return c;
}

QString binaryNumber(const QString &numberSql, bool single)
{
    return QStringLiteral("ora_to_binary(") + numberSql +
           (single ? QStringLiteral(", 32)") : QStringLiteral(", 64)"));
}

// A length of zero or less stands for the full 4,000. CLOB is given 4,000 whatever is asked, and a
// type that has no case here comes out as VARCHAR2 and does not keep its own name. Both lengths
// are set alike; nationalInfo corrects the byte length for national text afterwards.
ColumnInfo textInfo(int length, OraType type)
{
    ColumnInfo c;
    c.type = type;
    if (length <= 0)
        length = 4000;
    switch (type) {
    case OraType::Char:
        c.typeName = QStringLiteral("CHAR");
        break;
    case OraType::NChar:
        c.typeName = QStringLiteral("NCHAR");
        break;
    case OraType::NVarchar2:
        c.typeName = QStringLiteral("NVARCHAR2");
        break;
    case OraType::Clob:
        c.typeName = QStringLiteral("CLOB");
        length = 4000;
        break;
    default:
        c.type = OraType::Varchar2;
        c.typeName = QStringLiteral("VARCHAR2");
    }
    c.dataLength = length;
    c.charLength = length;
    return c;
}

ColumnInfo dateInfo()
{
    ColumnInfo c;
    c.type = OraType::Date;
    c.typeName = QStringLiteral("DATE");
    c.dataLength = 7;
    return c;
}

// The number of fractional digits is kept twice, in the scale, which later code computes with, and
// in the type name, which is shown. widenFraction changes both together, and so should any new
// code.
ColumnInfo timestampInfo(int digits)
{
    ColumnInfo c;
    c.type = OraType::Timestamp;
    c.typeName = QStringLiteral("TIMESTAMP(%1)").arg(digits);
    c.dataLength = 11;
    c.scale = digits;
    return c;
}

// Widens info when the other timestamp shows more digits, and leaves it alone when either type is
// no timestamp. Just the front of the name is replaced, so TIMESTAMP(6) WITH TIME ZONE widened to
// nine digits becomes TIMESTAMP(9) WITH TIME ZONE and keeps its ending.
void widenFraction(ColumnInfo &info, const ColumnInfo &other)
{
    const auto stamp = [](OraType t) {
        return t == OraType::Timestamp || t == OraType::TimestampTz || t == OraType::TimestampLtz;
    };
    if (!stamp(info.type) || !stamp(other.type))
        return;
    const int digits = fractionShown(other.scale);
    if (digits <= fractionShown(info.scale))
        return;
    info.scale = digits;
    static const QRegularExpression named(QStringLiteral("^TIMESTAMP(\\(\\d\\))?"));
    info.typeName.replace(named, QStringLiteral("TIMESTAMP(%1)").arg(digits));
}

// NULLs and untyped binds are passed over: they have no fraction of their own and take on whatever
// type the result gets.
static void widenFractions(ColumnInfo &info, const std::vector<TExpr> &results)
{
    for (const TExpr &r : results)
        if (r.kind == TExpr::Kind::Typed)
            widenFraction(info, r.info);
}

ColumnInfo rawInfo(int length)
{
    ColumnInfo c;
    c.type = OraType::Raw;
    c.typeName = QStringLiteral("RAW");
    c.dataLength = length > 0 ? length : 2000;
    return c;
}

ColumnInfo rowidInfo()
{
    ColumnInfo c;
    c.type = OraType::RowId;
    c.typeName = QStringLiteral("ROWID");
    c.dataLength = 18;
    return c;
}

// Oracle's heading of an unaliased expression: the text as written, upper case and
// without blanks outside quotes.
QString heading(const ast::SelectItem &item)
{
    if (!item.alias.isEmpty())
        return item.alias.text;
    // A plain column is headed by its last name part, so t.name is headed by the column and not by
    // the table.
    if (item.expr && item.expr->kind == ExprKind::Column && !item.expr->parts.empty())
        return item.expr->parts.back().text;
    // Quoted stretches are copied as they stand and the rest loses its blanks and is put in upper
    // case: sum( a ) || 'x y' gives SUM(A)||'x y'. A doubled quote inside a string closes and
    // reopens it at once, which copies it correctly.
    QString r;
    r.reserve(item.source.size());
    QChar quote;
    for (QChar c : item.source) {
        if (!quote.isNull()) {
            r += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            r += c;
        } else if (!c.isSpace()) {
            r += c.toUpper();
        }
    }
    if (r.isEmpty() && item.expr)
        r = QStringLiteral("EXPR");
    return r;
}

// The comparison is exact and sees just the bare name. Callers test separately that the call has a
// single name part, since a qualified name is a stored function.
bool isAggregateName(const QString &name)
{
    return name == QLatin1String("COUNT") || name == QLatin1String("SUM") || name == QLatin1String("AVG") ||
           name == QLatin1String("MIN") || name == QLatin1String("MAX") || name == QLatin1String("LISTAGG") ||
           isStatisticalAggregateName(name);
}

// Gives the last part of a qualified name, so HR.SUM also yields SUM. Code that looks for a
// built-in function has to check the number of parts as well.
QString functionName(const Expr &e)
{
    return e.parts.empty() ? QString() : e.parts.back().text;
}

// Without recursion: operator chains (a OR b OR ...) are trees as deep as they are long.
static bool anyOf(const Expr *root, const std::function<bool(const Expr &)> &pred)
{
    // The tree is walked with a stack on the heap, the root included, and the walk stops at the
    // first node the predicate accepts. Null children are skipped, so an incomplete tree does no
    // harm here.
    std::vector<const Expr *> stack;
    stack.reserve(kWalkReserve);
    stack.push_back(root);
    while (!stack.empty()) {
        const Expr *e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        if (pred(*e))
            return true;
        ast::pushChildren(*e, stack);
    }
    return false;
}

// An analytic call such as SUM(x) OVER (...) does not group the block and is passed over, though a
// group function in its arguments may still be found. A qualified name is passed over because it
// names a stored function.
bool containsAggregate(const Expr *e)
{
    return anyOf(e, [](const Expr &x) {
        return x.kind == ExprKind::Function && !x.over && x.parts.size() == 1 &&
               isAggregateName(functionName(x));
    });
}

// Quoting matters: ROWNUM is the pseudo-column, but "ROWNUM" in quotes or t.ROWNUM is an ordinary
// name, looked up as a column.
bool isPseudo(const Expr &e, const char *word)
{
    return e.kind == ExprKind::Column && e.parts.size() == 1 && !e.parts[0].quoted &&
           e.parts[0].text == QLatin1String(word);
}

bool containsRownum(const Expr *e)
{
    return anyOf(e, [](const Expr &x) { return isPseudo(x, "ROWNUM"); });
}

bool containsSubquery(const Expr *e)
{
    return anyOf(e, [](const Expr &x) { return x.query != nullptr; });
}

// Breaks a condition into its ANDed terms in the order written. The right side is pushed first so
// that the left side is popped first: a AND b AND c comes out as a, b, c. Null operands are
// dropped.
void splitAnd(const ast::ExprPtr &root, std::vector<const Expr *> &out)
{
    std::vector<const Expr *> stack{root.get()};
    while (!stack.empty()) {
        const Expr *e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        // a term bound in another context (a view's WHERE) stays whole, to be bound there
        if (e->kind == ExprKind::Binary && e->text == QLatin1String("AND") && e->args.size() == 2 &&
            e->boundIn < 0) {
            stack.push_back(e->args[1].get());
            stack.push_back(e->args[0].get());
        } else {
            out.push_back(e);
        }
    }
}

QString logicalChain(const QStringList &parts, const QString &op)
{
    // SQLite reads a OR b OR c ... as a tree as deep as the chain is long and refuses one
    // deeper than a thousand, where Oracle takes any number of terms: a long chain is
    // written as balanced groups of flat runs, as deep as the logarithm of its length.
    constexpr qsizetype flatRun = 64;
    const QString separator = QLatin1Char(' ') + op + QLatin1Char(' ');
    // Up to 64 terms are simply joined. The callers' terms already carry their own parentheses,
    // and the caller puts a pair around the whole.
    if (parts.size() <= flatRun)
        return parts.join(separator);
    QString out;
    // SQLite also takes a WHERE or HAVING of ANDs apart into its terms, and where it pushes
    // them into a subquery (a view, DUAL) or moves HAVING into WHERE it joins them again one
    // upon another, as deep as they are many. So only the first run stays terms of its own
    // (for the indexes) and the rest goes in as one term behind a unary plus, which SQLite
    // does not take apart and which keeps its value, NULL included.
    qsizetype rest = 0;
    // With 100 ANDed terms the first 64 are written flat and the other 36 follow as one group
    // behind the plus. An OR chain skips this step and goes into groups from its first term.
    if (op == QLatin1String("AND")) {
        for (; rest < flatRun; ++rest)
            out += parts[rest] + separator;
        out += QLatin1Char('+');
    }
    // Halves the range until a run fits. An OR of 100 terms becomes ((first 50) OR (last 50)), two
    // levels of parentheses where a flat chain would be read 100 deep.
    std::function<void(qsizetype, qsizetype)> group = [&](qsizetype from, qsizetype to) {
        out += QLatin1Char('(');
        if (to - from <= flatRun) {
            for (qsizetype i = from; i < to; ++i) {
                if (i > from)
                    out += separator;
                out += parts[i];
            }
        } else {
            const qsizetype mid = from + (to - from) / 2;
            group(from, mid);
            out += separator;
            group(mid, to);
        }
        out += QLatin1Char(')');
    };
    group(rest, parts.size());
    return out;
}

// Everything besides the SQL and the type stays at its default. Wrapping a column in a call
// through here therefore drops its marks as a column, an exact number or a rowid, which is right,
// since the result can no longer use the column's index.
static TExpr typed(const QString &sql, const ColumnInfo &info)
{
    TExpr t;
    t.sql = sql;
    t.info = info;
    return t;
}

// SQLite's truth values are the numbers 1 and 0, with NULL for unknown, so a condition travels as
// a NUMBER expression and needs no kind of its own.
static TExpr condExpr(const QString &sql)
{
    return typed(sql, numberInfo());
}

static QString call(const char *fn, const QString &a)
{
    return QLatin1String(fn) + QLatin1Char('(') + a + QLatin1Char(')');
}

static QString call(const char *fn, const QString &a, const QString &b)
{
    return QLatin1String(fn) + QLatin1Char('(') + a + QStringLiteral(", ") + b + QLatin1Char(')');
}

// A computed value takes over the type of an operand but not its identity: it has no column name,
// and it may be NULL even if the column it came from may not.
static ColumnInfo unnamed(ColumnInfo c)
{
    c.name.clear();
    c.nullable = true;
    return c;
}

// ---------------------------------------------------------------- conversions

TExpr Translator::toNum(TExpr e, int offset)
{
    // The conversions to number, text, date, timestamp and RAW share one pattern. A NULL literal
    // stays a NULL and just changes its type; a bind is converted at run time, as its type is not
    // known yet; a value already in the category comes back untouched, so a bare column keeps its
    // index. Where Oracle has no conversion, ORA-00932 names the wanted type first and the given
    // one second.
    switch (e.kind) {
    case TExpr::Kind::Null:
        e.info = numberInfo();
        return e;
    case TExpr::Kind::Bind:
        return typed(call("ora_num", e.sql), numberInfo());
    default:
        break;
    }
    switch (catOf(e)) {
    case Cat::Num:
        return e;
    case Cat::Text: {
        TExpr r = typed(call("ora_text_num", e.sql), numberInfo());
        return r;
    }
    default:
        fail(932, {typeWord(Cat::Num), typeWord(catOf(e))}, offset);
    }
}

TExpr Translator::toText(TExpr e, int offset)
{
    switch (e.kind) {
    case TExpr::Kind::Null:
        e.info = textInfo(0);
        return e;
    case TExpr::Kind::Bind:
        return typed(call("ora_text", e.sql), textInfo(4000));
    default:
        break;
    }
    switch (catOf(e)) {
    case Cat::Text:
        return e;
    case Cat::Num:
        // An integer literal's text is its own text; any other integer (LEVEL, a sum) is
        // converted when it is read.
        if (e.intDigits >= 0 && !e.isColumn && !e.sql.isEmpty() &&
            std::all_of(e.sql.cbegin(), e.sql.cend(), [](QChar c) { return c.isDigit(); }))
            return typed(quoteLiteral(e.sql), textInfo(e.sql.size()));
        // A negated literal such as (-5) carries a digit count as well, but its SQL is not made of
        // digits alone, so it is converted by this call.
        return typed(call("ora_num_text", e.sql), textInfo(40));
    case Cat::Date:
        return typed(call("ora_to_char_date", e.sql), textInfo(75));
    case Cat::Ts:
        // The number of digits the type shows is passed along, since the stored text has nine of
        // them whatever the type's precision.
        return typed(call("ora_timestamp_text", e.sql, QString::number(fractionShown(e.info.scale))),
                     textInfo(75));
    case Cat::Tz:
    case Cat::Ym:
    case Cat::Ds: {
        TExpr t;
        datetimeConvert(e, Cat::Text, offset, t);
        return t;
    }
    case Cat::Raw:
        // Each byte becomes two hexadecimal digits, so the text may be twice as long as the RAW:
        // 16 bytes give 32 characters.
        return typed(call("ora_rawtohex", e.sql), textInfo(e.info.dataLength * 2));
    default:
        Q_UNUSED(offset);
        return e;
    }
}

TExpr Translator::toDate(TExpr e, int offset)
{
    switch (e.kind) {
    case TExpr::Kind::Null:
        e.info = dateInfo();
        return e;
    case TExpr::Kind::Bind:
        return typed(call("ora_to_date", e.sql), dateInfo());
    default:
        break;
    }
    switch (catOf(e)) {
    case Cat::Date:
        return e;
    case Cat::Ts:
        return typed(call("ora_date_of_ts", e.sql), dateInfo());
    case Cat::Tz:
        // A zoned value is first turned into a plain timestamp by ora_tz_local and then cut to a
        // date. The inner call has to come first, since the outer one reads the form without a
        // zone.
        return typed(call("ora_date_of_ts", call("ora_tz_local", e.sql)), dateInfo());
    case Cat::Text:
        return typed(call("ora_to_date", e.sql), dateInfo());
    default:
        fail(932, {typeWord(Cat::Date), typeWord(catOf(e))}, offset);
    }
}

TExpr Translator::toTs(TExpr e, int offset)
{
    switch (e.kind) {
    case TExpr::Kind::Null:
        e.info = timestampInfo();
        return e;
    case TExpr::Kind::Bind:
        return typed(call("ora_to_timestamp", e.sql), timestampInfo());
    default:
        break;
    }
    switch (catOf(e)) {
    case Cat::Ts:
        return e;
    case Cat::Date:
        // A stored date has no fraction, so nine zeros bring it to the stored form of a timestamp:
        // '2024-01-02 00:00:00' becomes '2024-01-02 00:00:00.000000000'. SQLite's || leaves a NULL
        // date NULL.
        return typed(QStringLiteral("(") + e.sql + QStringLiteral(" || '.000000000')"), timestampInfo());
    case Cat::Tz:
        return typed(call("ora_tz_local", e.sql), timestampInfo());
    case Cat::Text:
        return typed(call("ora_to_timestamp", e.sql), timestampInfo());
    default:
        fail(932, {typeWord(Cat::Ts), typeWord(catOf(e))}, offset);
    }
}

TExpr Translator::toRaw(TExpr e, int offset)
{
    switch (e.kind) {
    case TExpr::Kind::Null:
        e.info = rawInfo(0);
        return e;
    case TExpr::Kind::Bind:
        // Bytes stay as they are; text is hexadecimal digits, as Oracle reads it for RAW.
        return typed(call("ora_hextoraw", e.sql), rawInfo(0));
    default:
        break;
    }
    switch (catOf(e)) {
    case Cat::Raw:
        return e;
    case Cat::Text:
        // Two hexadecimal digits make one byte, so the RAW is half as long as the text it comes
        // from.
        return typed(call("ora_hextoraw", e.sql), rawInfo(e.info.dataLength / 2));
    default:
        fail(932, {typeWord(Cat::Raw), typeWord(catOf(e))}, offset);
    }
}

TExpr Translator::toCat(TExpr e, Cat c, int offset)
{
    switch (c) {
    case Cat::Num:
        return toNum(std::move(e), offset);
    case Cat::Text:
        return toText(std::move(e), offset);
    case Cat::Date:
        return toDate(std::move(e), offset);
    case Cat::Ts:
        return toTs(std::move(e), offset);
    case Cat::Raw:
        return toRaw(std::move(e), offset);
    case Cat::Tz:
        return toTz(std::move(e), offset);
    case Cat::Ym:
    case Cat::Ds: {
        TExpr t;
        // For intervals the conversion may decline. The value is then handed back as it was,
        // without an error from this place.
        if (datetimeConvert(e, c, offset, t))
            return t;
        return e;
    }
    default:
        return e;
    }
}

// Converts e to the type of model (NVL, DECODE results, CASE branches).
TExpr Translator::convertLike(TExpr e, const TExpr &model, int offset)
{
    // A model without a type, a NULL or an untyped bind, asks for nothing, and the value stays as
    // it is. The other way round, an untyped bind next to a typed model is converted to the
    // model's category.
    const Cat c = catOf(model);
    if (c == Cat::Unknown || catOf(e) == c)
        return e;
    return toCat(std::move(e), c, offset);
}

// Oracle's implicit conversions between the two sides of a comparison.
void Translator::unify(TExpr &a, TExpr &b, int offset)
{
    // Changes one of the two sides in place so that both end in the same category, or fails with
    // ORA-00932. dominant() names the winner for the same pairs where IN lists need one type for
    // many values; a pair added here belongs there too.
    refuseLob(a.info, offset);
    refuseLob(b.info, offset);
    const Cat ca = catOf(a), cb = catOf(b);
    if (ca == cb)
        return;
    // A NULL literal needs no conversion, because comparing with it is unknown in any type. A bind
    // takes the other side's category, except that next to text it is left alone.
    if (ca == Cat::Unknown) {
        if (a.kind == TExpr::Kind::Bind && cb != Cat::Text)
            a = toCat(a, cb, offset);
        return;
    }
    if (cb == Cat::Unknown) {
        if (b.kind == TExpr::Kind::Bind && ca != Cat::Text)
            b = toCat(b, ca, offset);
        return;
    }
    // The pairs are tested in both directions, so each rule below is written once. Text gives way
    // to the other type in every rule that has it, and a DATE gives way to a TIMESTAMP, which
    // loses nothing.
    auto pair = [&](Cat x, Cat y) { return (ca == x && cb == y) || (ca == y && cb == x); };
    if (pair(Cat::Num, Cat::Text)) {
        (ca == Cat::Text ? a : b) = toNum(ca == Cat::Text ? a : b, offset);
    } else if (pair(Cat::Date, Cat::Text)) {
        (ca == Cat::Text ? a : b) = toDate(ca == Cat::Text ? a : b, offset);
    } else if (pair(Cat::Ts, Cat::Text) || pair(Cat::Ts, Cat::Date)) {
        (ca == Cat::Ts ? b : a) = toTs(ca == Cat::Ts ? b : a, offset);
    } else if (pair(Cat::Raw, Cat::Text)) {
        (ca == Cat::Text ? a : b) = toRaw(ca == Cat::Text ? a : b, offset);
    } else if (pair(Cat::Tz, Cat::Text) || pair(Cat::Tz, Cat::Ts) || pair(Cat::Tz, Cat::Date)) {
        (ca == Cat::Tz ? b : a) = toTz(ca == Cat::Tz ? b : a, offset);
    } else if (pair(Cat::Ym, Cat::Text) || pair(Cat::Ds, Cat::Text)) {
        (ca == Cat::Text ? a : b) = toCat(ca == Cat::Text ? a : b, ca == Cat::Text ? cb : ca, offset);
    } else {
        fail(932, {typeWord(ca), typeWord(cb)}, offset);
    }
}

bool nationalText(OraType t)
{
    return t == OraType::NChar || t == OraType::NVarchar2;
}

// The NVARCHAR2 (or NCHAR) of `chars` characters, counted as such columns are: two bytes a
// character in AL16UTF16, at most 2,000 characters (1,000 for NCHAR).
static ColumnInfo nationalInfo(int chars, OraType type = OraType::NVarchar2)
{
    // A request for 3,000 characters is cut to 2,000 and described as 4,000 bytes; zero or less
    // asks for the most the type can hold.
    const int most = type == OraType::NChar ? 1000 : 2000;
    chars = chars <= 0 ? most : std::min(chars, most);
    ColumnInfo c = textInfo(chars, type);
    c.dataLength = chars * 2;
    return c;
}

// The characters of a national text's type, or the bytes of any other text's.
static int textChars(const TExpr &e)
{
    // Values with no type of their own count as one character, and so does an empty text. The sums
    // made by concat() therefore do not reach zero, which textInfo and nationalInfo would read as
    // a request for the maximum.
    if (e.kind != TExpr::Kind::Typed)
        return 1;
    return std::max(1, nationalText(e.info.type) && e.info.charLength > 0 ? e.info.charLength
                                                                          : e.info.dataLength);
}

static bool nationalTyped(const TExpr &e)
{
    return e.kind == TExpr::Kind::Typed && nationalText(e.info.type);
}

// The variable-length text of a result whose values are of several kinds or lengths (CASE,
// COALESCE, GREATEST, LEAST): CHAR's is VARCHAR2 and NCHAR's NVARCHAR2, compared without blank-padding.
static OraType varyingText(OraType t)
{
    return t == OraType::Char ? OraType::Varchar2 : t == OraType::NChar ? OraType::NVarchar2 : t;
}

// Such a result's type, long enough for each of its values (characters for national text, bytes
// for other text).
static ColumnInfo varyingInfo(OraType t, const std::vector<TExpr> &values)
{
    // The base type comes from the value that decides the result and the length from the longest
    // value: branches of two and four bytes give a VARCHAR2 of 4. Call it after the values have
    // been converted, since it reads their final lengths.
    const OraType type = varyingText(t);
    int len = 0;
    for (const TExpr &v : values)
        len = std::max(len, nationalText(type) ? textChars(v) : v.info.dataLength);
    return nationalText(type) ? nationalInfo(len) : textInfo(len, type);
}

static bool blankPadded(const TExpr &e)
{
    return e.kind == TExpr::Kind::Typed && (e.info.type == OraType::Char || e.info.type == OraType::NChar);
}

// NUMBER results of several sizes (CASE, NVL, COALESCE, ...) are any NUMBER: taken for the
// first one's size, an integer column's, they would be left to SQLite to order while another
// result may be a long decimal it keeps as text.
static void widenNumbers(ColumnInfo &info, const std::vector<TExpr> &results)
{
    if (info.type != OraType::Number && info.type != OraType::Float)
        return;
    // One typed result that differs in precision or scale is enough to give up the size: NUMBER(5)
    // next to NUMBER(10) becomes a NUMBER without bounds. NULLs and untyped binds have no size and
    // do not count.
    for (const TExpr &r : results)
        if (r.kind == TExpr::Kind::Typed &&
            (r.info.precision != info.precision || r.info.scale != info.scale ||
             r.info.scaleGiven != info.scaleGiven)) {
            info.precision = -1;
            info.scale = -1;
            info.scaleGiven = false;
            return;
        }
}

// Removes blanks alone, as blank-padded comparison does. QString's own trimming would also take
// tabs and line ends, and would cut at the front.
static QString rtrimmed(const QString &s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// A literal compared with a CHAR column: padded to the column so the index still serves.
static bool padLiteralTo(TExpr &lit, const TExpr &column)
{
    // False leaves the literal unchanged, and the caller then trims both sides instead. Padding is
    // the better way where it works: the column stays bare in the SQL, and an index on it can be
    // used.
    if (!lit.stringLiteral || !column.isColumn || column.info.charLength <= 0)
        return false;
    const QString v = rtrimmed(lit.literal);
    // padded as the column's values are stored: to its length in characters, or in bytes
    int width = column.info.charLength;
    // With a byte length the number of blanks depends on the bytes the text takes. A two-byte é
    // against a CHAR of 5 bytes gives a width of 1 + 5 - 2 = 4 characters, which is 5 bytes as
    // stored.
    if (!charSemantics(column.info)) {
        const int bytes = int(v.toUtf8().size());
        if (column.info.dataLength <= 0 || bytes > column.info.dataLength)
            return false;
        width = int(v.size()) + column.info.dataLength - bytes;
    }
    // Text longer than the column, trailing blanks aside, cannot be padded to the column's width,
    // so the caller has to compare it in another way.
    if (v.size() > width)
        return false;
    lit.sql = quoteLiteral(v.leftJustified(width, QLatin1Char(' ')));
    return true;
}

// Values SQLite orders correctly: integers and doubles. A NUMBER of more digits may be
// stored as TEXT, which SQLite would sort after every number.
bool exactNumber(const TExpr &e)
{
    // Knowing an expression to be exact lets it be ordered and compared by SQLite's own operators.
    // Without that knowledge a numeric value goes through a key or a comparison function, which is
    // slower but right for any NUMBER.
    if (e.intDigits >= 0 || e.exactDouble)
        return true;
    return e.isColumn && exactColumn(e.info);
}

// Up to 15 decimal digits survive in a double, and whole numbers of up to 18 digits fit a 64-bit
// integer. So NUMBER(15,2) and NUMBER(18) are exact, while NUMBER(16,2) and a NUMBER without a
// precision are not.
bool exactColumn(const ColumnInfo &c)
{
    return c.precision > 0 && (c.precision <= 15 || (c.scale == 0 && c.precision <= 18));
}

// Columns whose values SQLite cannot be trusted to order, and whose indexes are therefore made
// over ora_num_key(column). numberKeyedColumn at the end applies the same rule to a table's
// definition, and the two have to agree for such an index to be found.
bool keyedColumn(const TExpr &e)
{
    return e.isColumn && e.kind == TExpr::Kind::Typed && catOf(e) == Cat::Num && !exactNumber(e);
}

bool keyIndexable(const TExpr &e)
{
    return keyedColumn(e) && !e.unindexed;
}

// Gives the table's object number when the source's columns are read straight from a stored table,
// and 0 for a source that is positional, bare, redirected or built from expressions.
// keyEqualityServes takes 0 to mean that the table behind the column is not known.
qint64 storedTableOf(const Source &src)
{
    return src.hasRowid && !src.positional && !src.bare && src.columnExprs.isEmpty() && !src.redirect
               ? src.objectId
               : 0;
}

bool Translator::keyEqualityServes(const TExpr &e)
{
    if (!keyIndexable(e))
        return false;
    // A column of a view or a subquery may be a table's that SQLite reaches through the key's
    // index once it flattens them; and a view's query is kept, while indexes come and go.
    if (!e.tableObject || !resolver.viewOwner().isEmpty())
        return true;
    // The answer is cached per table, because one statement may compare columns of the same table
    // many times. An answer without a list of columns counts as served, so the key is added unless
    // the list is known and lacks this column.
    auto known = m_numberKeyIndexed.constFind(e.tableObject);
    if (known == m_numberKeyIndexed.constEnd())
        known = m_numberKeyIndexed.insert(e.tableObject, resolver.numberKeyIndexed(e.tableObject));
    return !known->has_value() || (*known)->contains(e.info.name);
}

// An ORDER BY key that sorts NUMBER values by value whatever their storage: bytes in the
// number's order, exact past the 15 to 17 digits a double holds.
QString sortKey(const QString &sql, const ColumnInfo &info, bool exact, bool indexed)
{
    // Text, dates and exact numbers sort correctly as they are stored and come back unchanged. For
    // the rest, indexed selects the function that the column's index is built with; the other key
    // serves where no index can help.
    if (catOfType(info.type) != Cat::Num || exact)
        return sql;
    return (indexed ? QStringLiteral("ora_num_key(") : QStringLiteral("ora_num_sortkey(")) + sql +
           QLatin1Char(')');
}

// Equal numbers have equal keys, so the equality of a column of NUMBERs that may be stored as
// text with a number may add that of their keys, and its index, made over the key
// (keepNumberKeys), finds the rows. Empty where the other side holds a query, which would then
// run twice a row. Added only where such an index exists (keyEqualityServes): elsewhere the
// keys are two calls a row that decide nothing.
static QString keyEquality(const TExpr &a, const TExpr &b)
{
    // An empty string means no key may be added, and the callers test for it. The search for
    // SELECT is textual, so a literal containing that word is caught too; the comparison then just
    // goes without its key.
    if (a.sql.contains(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
        b.sql.contains(QLatin1String("SELECT"), Qt::CaseInsensitive))
        return {};
    return QStringLiteral("ora_num_key(") + a.sql + QStringLiteral(") = ora_num_key(") + b.sql + u')';
}

// One pair of a row comparison, after unify: zoned values by their instant, and two blank-padded
// sides without their trailing blanks, as a comparison of the pair alone meets them.
static void rowPair(TExpr &a, TExpr &b)
{
    if (catOf(a) == Cat::Tz || catOf(b) == Cat::Tz) {
        a.sql = call("ora_tz_utc", a.sql);
        b.sql = call("ora_tz_utc", b.sql);
    }
    if (blankPadded(a) && blankPadded(b)) {
        a.sql = QStringLiteral("rtrim(") + a.sql + QStringLiteral(", ' ')");
        b.sql = QStringLiteral("rtrim(") + b.sql + QStringLiteral(", ' ')");
    }
}

// The order of the steps matters. Rowids are dealt with first, while both sides are still as
// written; then unify brings the sides to one category, and the special cases for zoned values,
// numbers and blank-padded text follow, each relying on that category. What is left compares with
// SQLite's own operator.
QString Translator::compare(const QString &op, TExpr a, TExpr b, int offset)
{
    if (a.kind == TExpr::Kind::Typed && b.kind == TExpr::Kind::Typed &&
        (op == QLatin1String("=") || op == QLatin1String("<>"))) {
        // two rows of one table: their rowids, so that SQLite looks the row up
        if (!a.rowidBase.isEmpty() && !b.rowidBase.isEmpty() && a.rowidObject == b.rowidObject)
            return QStringLiteral("(") + a.rowidBase + QLatin1Char(' ') + op + QLatin1Char(' ') +
                   b.rowidBase + QLatin1Char(')');
        // The other side is text or something convertible to it. ora_rowid_num turns it into the
        // plain row number for this table's object, so the stored rowid stands alone on its side
        // and SQLite can look the row up.
        if (!a.rowidBase.isEmpty() && b.rowidBase.isEmpty())
            return QStringLiteral("(") + a.rowidBase + QLatin1Char(' ') + op +
                   QStringLiteral(" ora_rowid_num(") + QString::number(a.rowidObject) + QStringLiteral(", ") +
                   toText(b, offset).sql + QStringLiteral("))");
        // Swapping the sides is allowed because this block handles just = and <>, which mean the
        // same both ways round. The repeated call then finds the rowid on the left.
        if (!b.rowidBase.isEmpty() && a.rowidBase.isEmpty())
            return compare(op, b, a, offset);
    }
    // A bind holding a rowid goes to ora_rowid_num without toText, since it has no type to convert
    // from. With other operators a rowid falls through and is compared as its text.
    if (!a.rowidBase.isEmpty() && b.kind == TExpr::Kind::Bind &&
        (op == QLatin1String("=") || op == QLatin1String("<>")))
        return QStringLiteral("(") + a.rowidBase + QLatin1Char(' ') + op + QStringLiteral(" ora_rowid_num(") +
               QString::number(a.rowidObject) + QStringLiteral(", ") + b.sql + QStringLiteral("))");
    if (!b.rowidBase.isEmpty() && a.kind == TExpr::Kind::Bind)
        return compare(op, b, a, offset);
    unify(a, b, offset);
    // Zoned values are compared by instant, so 12:00 +02:00 equals 10:00 +00:00. After unify both
    // sides are zoned, or one of them is a NULL or a bind that passes through the same call.
    if (catOf(a) == Cat::Tz || catOf(b) == Cat::Tz) {
        a.sql = call("ora_tz_utc", a.sql);
        b.sql = call("ora_tz_utc", b.sql);
    }
    if (op == QLatin1String("=") && catOf(a) == Cat::Num && catOf(b) == Cat::Num && m_fullJoinDepth == 0 &&
        (keyEqualityServes(a) || keyEqualityServes(b))) {
        // The result is (a = b AND ora_num_key(a) = ora_num_key(b)). The first half decides and
        // the second just opens the way to the index. Inside a full join, where m_fullJoinDepth is
        // not 0, the plain equality is used.
        if (const QString keys = keyEquality(a, b); !keys.isEmpty())
            return QStringLiteral("(") + a.sql + QStringLiteral(" = ") + b.sql + QStringLiteral(" AND ") +
                   keys + QLatin1Char(')');
    }
    if (catOf(a) == Cat::Num && catOf(b) == Cat::Num && op != QLatin1String("=") &&
        op != QLatin1String("<>") && !(exactNumber(a) && exactNumber(b))) {
        // A column's key is what the column's index holds (see keyedColumn); where none can
        // be, one call compares the numbers.
        if (keyIndexable(a) || keyIndexable(b))
            return QStringLiteral("(ora_num_key(") + a.sql + QStringLiteral(") ") + op +
                   QStringLiteral(" ora_num_key(") + b.sql + QStringLiteral("))");
        // The call gives the order of the two numbers as a sign, so a < b is written as
        // (ora_num_cmp(a, b) < 0). Handing the numbers to SQLite would order one that is stored as
        // text after all the others.
        return QStringLiteral("(ora_num_cmp(") + a.sql + QStringLiteral(", ") + b.sql + QStringLiteral(") ") +
               op + QStringLiteral(" 0)");
    }
    // Two CHAR columns of one width hold values padded to the same length and can be compared as
    // they are, which leaves their indexes usable.
    const bool sameWidth = a.isColumn && b.isColumn && a.info.charLength == b.info.charLength;
    if (blankPadded(a) && blankPadded(b) && !sameWidth) {
        // Padding a literal to the column is tried in both directions, and the first that succeeds
        // settles the matter. If neither side is a suitable literal, both are trimmed, which gives
        // the same answer but hides a column from its index.
        if (!padLiteralTo(b, a) && !padLiteralTo(a, b)) {
            a.sql = QStringLiteral("rtrim(") + a.sql + QStringLiteral(", ' ')");
            b.sql = QStringLiteral("rtrim(") + b.sql + QStringLiteral(", ' ')");
        }
    }
    return QStringLiteral("(") + a.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + b.sql + QLatin1Char(')');
}

// ---------------------------------------------------------------- expressions

QString Translator::condition(const Expr *e, Scope &scope)
{
    return expr(e, scope).sql;
}

QString Translator::filter(const Expr *e, Scope &scope)
{
    // Reached through AND and OR alone, an ANY or ALL that is UNKNOWN keeps a row out exactly as
    // FALSE would, so it may stop at the first deciding row instead of looking for NULLs.
    std::vector<const Expr *> marked, todo{e};
    // The walk goes down through AND and OR and no further. An ANY or ALL below a NOT or a CASE is
    // not marked, because there the difference between FALSE and UNKNOWN shows in the result.
    while (!todo.empty()) {
        const Expr *x = todo.back();
        todo.pop_back();
        if (!x)
            continue;
        if (x->kind == ExprKind::Binary &&
            (x->text == QLatin1String("AND") || x->text == QLatin1String("OR"))) {
            for (const ast::ExprPtr &a : x->args)
                todo.push_back(a.get());
        } else if (x->kind == ExprKind::Quantified && !m_truthOnly.contains(x)) {
            m_truthOnly.insert(x);
            marked.push_back(x);
        }
    }
    // The marks go away when the function is left, also when an error is thrown on the way. Just
    // the nodes marked by this call are listed, so a nested filter() does not remove the marks of
    // the one around it.
    struct Unmark
    {
        QSet<const Expr *> &set;
        const std::vector<const Expr *> &marked;
        ~Unmark()
        {
            for (const Expr *x : marked)
                set.remove(x);
        }
    } unmark{m_truthOnly, marked};
    return condition(e, scope);
}

TExpr Translator::literal(const Expr &e)
{
    switch (e.kind) {
    // The size test spares most literals the conversion to UTF-8: 1,000 UTF-16 units make at most
    // 3,000 bytes, which is below the limit. A literal is CHAR, so it compares blank-padded with
    // CHAR columns, and its text is kept beside the SQL for padLiteralTo.
    case ExprKind::String: {
        // Oracle's limit is in bytes of the database character set (AL32UTF8 here).
        if (e.text.size() > 1000 && e.text.toUtf8().size() > 4000)
            fail(1704, {}, e.offset);
        TExpr t = typed(quoteLiteral(e.text),
                        textInfo(std::max<int>(1, e.text.size()),
                                 e.name == QLatin1String("N") ? OraType::NChar : OraType::Char));
        t.stringLiteral = true;
        t.literal = e.text;
        return t;
    }
    case ExprKind::Number: {
        // A trailing f or d marks a binary float or double literal and is no part of the number,
        // so 1.5f is read as 1.5.
        QString s = e.text.trimmed();
        if (s.endsWith(QLatin1Char('f'), Qt::CaseInsensitive) ||
            s.endsWith(QLatin1Char('d'), Qt::CaseInsensitive))
            s.chop(1);
        bool digits = !s.isEmpty();
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                digits = false;
        // Leading zeros are dropped, but the last digit stays: 007 becomes 7 and 000 becomes 0. Up
        // to 18 digits the number is written plainly with its digit count, which later lets
        // arithmetic and comparisons use SQLite's own integers; a longer one goes on to ora_num
        // below.
        if (digits) {
            int i = 0;
            while (i < s.size() - 1 && s.at(i) == QLatin1Char('0'))
                ++i;
            s = s.mid(i);
            if (s.size() <= 18) {
                TExpr t = typed(s, numberInfo());
                t.intDigits = s.size();
                return t;
            }
        }
        static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        if (!number.match(s).hasMatch())
            fail(1722, {}, e.offset);
        // The digits are passed as text. Written bare, a number with a fraction or with too many
        // digits would be read by SQLite as a double and lose precision before ora_num saw it.
        TExpr t = typed(call("ora_num", quoteLiteral(s)), numberInfo());
        int digitCount = 0;
        for (QChar c : s)
            digitCount += c.isDigit() ? 1 : 0;
        // Leading and trailing zeros are counted as well, so the test errs on the careful side:
        // 0.10 has three digits and passes, while 16 digits of any kind or an exponent do not.
        t.exactDouble = digitCount <= 15 && !s.contains(QLatin1Char('e'), Qt::CaseInsensitive);
        return t;
    }
    case ExprKind::DateLit: {
        // The literal has to have exactly the shape YYYY-MM-DD, where TO_DATE would be more
        // lenient. Midnight is added because stored dates carry a time, and comparisons are made
        // on that full text.
        static const QRegularExpression date(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
        const auto m = date.match(e.text.trimmed());
        if (!m.hasMatch())
            fail(1861, {}, e.offset);
        // a day the month does not have answers as TO_DATE's does
        if (const int code =
                dateFieldsError(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()))
            fail(code, {}, e.offset);
        return typed(quoteLiteral(m.captured(0) + QStringLiteral(" 00:00:00")), dateInfo());
    }
    case ExprKind::TimestampLit: {
        // datetimeLiteral gets the first look at the literal; what it does not take is read below
        // as a plain timestamp.
        if (TExpr t; datetimeLiteral(e, t))
            return t;
        // Everything after the day is optional, and a missing part reads as zero: TIMESTAMP
        // '2024-1-5 7:03' is stored as '2024-01-05 07:03:00.000000000'. Fields of one digit are
        // padded again below, since stored values are compared as text and need one width.
        static const QRegularExpression ts(QStringLiteral(
            "^(\\d{4}-\\d{1,2}-\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,9}))?)?)?$"));
        const auto m = ts.match(e.text.trimmed());
        if (!m.hasMatch())
            fail(1861, {}, e.offset);
        const QStringList ymd = m.captured(1).split(u'-');
        const int h = m.captured(2).toInt(), mi = m.captured(3).toInt(), sec = m.captured(4).toInt();
        if (const int code = dateFieldsError(ymd[0].toInt(), ymd[1].toInt(), ymd[2].toInt(), h, mi, sec))
            fail(code, {}, e.offset);
        const QDate d(ymd[0].toInt(), ymd[1].toInt(), ymd[2].toInt());
        // The fraction is filled up on the right, because .5 means half a second: it becomes
        // 500000000, not 000000005.
        const QString frac = m.captured(5).leftJustified(9, QLatin1Char('0'));
        const QString text = d.toString(QStringLiteral("yyyy-MM-dd")) +
                             QStringLiteral(" %1:%2:%3.")
                                 .arg(h, 2, 10, QLatin1Char('0'))
                                 .arg(mi, 2, 10, QLatin1Char('0'))
                                 .arg(sec, 2, 10, QLatin1Char('0')) +
                             frac;
        // digits past the sixth are kept, so the type shows them
        return typed(quoteLiteral(text), timestampInfo(std::max(6, int(m.captured(5).size()))));
    }
    default:
        fail(936, {}, e.offset);
    }
}

TExpr Translator::concat(const TExpr &left, const TExpr &right, int offset)
{
    // Concatenation goes through a function because SQLite's own || gives NULL as soon as one side
    // is NULL, while Oracle treats that side as an empty string.
    const TExpr a = toText(left, offset);
    const TExpr b = toText(right, offset);
    // A LOB operand makes the result a LOB, without VARCHAR2's 4,000 bytes; any other result
    // is checked against them row by row (ORA-01489).
    if (isLob(a) || isLob(b))
        return typed(call("ora_concat", a.sql, b.sql), textInfo(0, OraType::Clob));
    // a national operand makes the result national, whichever side it is on
    if (nationalTyped(a) || nationalTyped(b))
        return typed(call("ora_concat_varchar2", a.sql, b.sql), nationalInfo(textChars(a) + textChars(b)));
    // The result may be as long as both operands together, up to VARCHAR2's limit: 10 and 20 bytes
    // give 30, while 3,000 and 2,000 give 4,000. This is the declared length; the values
    // themselves are checked at run time.
    return typed(call("ora_concat_varchar2", a.sql, b.sql),
                 textInfo(std::min(4000, std::max(1, a.info.dataLength) + std::max(1, b.info.dataLength))));
}

TExpr Translator::expr(const Expr *e, Scope &scope)
{
    // Without a watch there is nothing to record, which is the usual case, and the node is
    // translated directly.
    if (!activeWatch || !e)
        return exprNode(e, scope);
    // A snapshot of one watch before the node is translated. Comparing it with the watch
    // afterwards shows what this expression alone contributed: which columns it read and whether
    // it met anything that disqualifies it.
    struct Mark
    {
        GroupWatch *w;
        size_t first;
        int others, nodes;
    };
    std::array<Mark, kWatchDepth> marks;
    int n = 0;
    // Watches are chained from the innermost outwards, and up to kWatchDepth of them are tracked.
    // The node is counted after its old count is noted, so a leaf later comes out as one node.
    for (GroupWatch *w = activeWatch; w && n < kWatchDepth; w = w->outer)
        marks[size_t(n++)] = {w, w->reads.size(), w->others, w->nodes++};
    TExpr t = exprNode(e, scope);
    const bool groupCall =
        e->kind == ExprKind::Function &&
        (e->over || e->keep || (e->parts.size() == 1 && isAggregateName(functionName(*e))));
    // If nothing disqualifying turned up and at least one column of the watched block was read,
    // the expression is recorded as a whole, with the range of its reads and its number of nodes.
    // A group function, an analytic call or a subquery counts as disqualifying, for itself and for
    // the expressions around it.
    for (int i = 0; i < n; ++i) {
        GroupWatch &w = *marks[size_t(i)].w;
        if (groupCall || e->query)
            ++w.others; // nothing around it is a key
        else if (w.others == marks[size_t(i)].others && w.reads.size() > marks[size_t(i)].first)
            w.wholes.push_back({e, marks[size_t(i)].first, w.reads.size(), w.nodes - marks[size_t(i)].nodes});
    }
    return t;
}

// A name counts as a read when it was found in the watched block but written in a scope below it,
// that is, in a subquery reaching outwards. Any other name goes to others, so expr() does not
// record an expression that contains it.
void Translator::noteColumn(const Expr &e, const Scope *from, const Scope *found)
{
    int n = 0;
    for (GroupWatch *w = activeWatch; w && n < kWatchDepth; w = w->outer, ++n) {
        if (found == w->block && from != found)
            w->reads.push_back(&e);
        else
            ++w->others;
    }
}

// Several handlers look at a node before the switch, and their order matters. A foreign context is
// entered first, so that the rest sees the right names; then come the ready-made results, the
// handling of deep expressions, grouping and hierarchical queries. The first handler that accepts
// the node decides its translation.
TExpr Translator::exprNode(const Expr *e, Scope &scope)
{
    if (!e)
        fail(936, {}, -1);
    // Nesting is bounded by the parser; this keeps any other deep tree off the stack's end.
    struct Depth
    {
        int &d;
        explicit Depth(int &x) : d(x) { ++d; }
        ~Depth() { --d; }
    } depth(m_exprDepth);
    if (m_exprDepth > 600)
        unsupported(QStringLiteral("expressions nested deeper than 600 levels"), e->offset);
    // The term belongs to another context, such as a view's WHERE inside a statement, and its
    // names mean something else here. It is translated again inside that context, where boundIn
    // equals m_context, so the second pass goes straight on.
    if (e->boundIn >= 0 && e->boundIn != m_context) {
        TExpr bound;
        inContext(e->boundIn, &scope, [&] { bound = expr(e, scope); });
        return bound;
    }
    if (!m_presets.empty())
        if (const auto it = m_presets.find(e); it != m_presets.end())
            return it->second;
    if (TExpr deep; deepExpression(*e, scope, deep))
        return deep;
    if (grouping) {
        TExpr left;
        if (groupingNull(*e, scope, left))
            return left;
    }
    {
        TExpr h;
        if (hierarchyExpr(*e, scope, h))
            return h;
    }
    switch (e->kind) {
    // The kind, not the type, marks a NULL literal. It carries VARCHAR2 info for want of better,
    // but catOf calls it Unknown, so it fits in beside any type.
    case ExprKind::Null: {
        TExpr t;
        t.kind = TExpr::Kind::Null;
        t.sql = QStringLiteral("NULL");
        t.info = textInfo(0);
        return t;
    }
    case ExprKind::String:
    case ExprKind::Number:
    case ExprKind::DateLit:
    case ExprKind::TimestampLit:
        return literal(*e);
    case ExprKind::Column:
        return column(*e, scope);
    case ExprKind::Bind: {
        // A table's definition has no bind values to read, so a bind there is ORA-01027.
        if (tableExpr)
            fail(1027, {}, e->offset);
        TExpr t;
        t.kind = TExpr::Kind::Bind;
        // Parameters are numbered from 1 in SQL and from 0 in bindIndex. A name that is used twice
        // gets the same number and thus the same value.
        t.sql = QStringLiteral("?") + QString::number(bindIndex(e->text) + 1);
        t.info = textInfo(4000);
        // When the resolver knows the bind's type, the bind counts as typed and is converted by
        // the rules for that type. Otherwise its kind leaves the decision to the run-time
        // functions.
        if (const ColumnInfo *typed = resolver.bindType(e->text)) {
            t.info = *typed;
            t.kind = TExpr::Kind::Typed;
        }
        return t;
    }
    case ExprKind::Star:
        fail(936, {}, e->offset);
    case ExprKind::Unary: {
        if (e->args.empty())
            fail(936, {}, e->offset);
        if (e->text == QLatin1String("NOT"))
            return condExpr(QStringLiteral("(NOT ") + condition(e->args[0].get(), scope) + QLatin1Char(')'));
        if (e->text == QLatin1String("PRIOR") || e->text == QLatin1String("CONNECT_BY_ROOT"))
            unsupported(QStringLiteral("CONNECT BY"), e->offset);
        if (e->text != QLatin1String("-") && e->text != QLatin1String("+"))
            fail(936, {}, e->offset);
        TExpr a = expr(e->args[0].get(), scope);
        if (catOf(a) == Cat::Ym || catOf(a) == Cat::Ds) {
            if (e->text == QLatin1String("-"))
                a.sql = QStringLiteral("(-") + a.sql + QLatin1Char(')');
            // A sign makes it a computed value, so it must no longer pass for a column that an
            // index could serve.
            a.isColumn = false;
            return a;
        }
        if (catOf(a) == Cat::Date || catOf(a) == Cat::Ts || catOf(a) == Cat::Tz)
            fail(932, {typeWord(Cat::Num), typeWord(catOf(a))}, e->offset);
        a = toNum(a, e->offset);
        if (e->text == QLatin1String("+") || a.kind == TExpr::Kind::Null)
            return a;
        // The sign adds no digit, so the negated number keeps its digit count and stays within
        // plain integer arithmetic. The parentheses keep a second minus in front from forming
        // SQLite's comment mark --.
        if (a.intDigits >= 0) {
            TExpr t = typed(QStringLiteral("(-") + a.sql + QLatin1Char(')'), numberInfo());
            t.intDigits = a.intDigits;
            return t;
        }
        TExpr n = typed(call("ora_neg", a.sql), numberInfo());
        n.exactDouble = a.exactDouble;
        return n;
    }
    case ExprKind::Binary:
        return binary(*e, scope);
    case ExprKind::IsNull: {
        if (e->args.empty())
            fail(936, {}, e->offset);
        const TExpr a = expr(e->args[0].get(), scope);
        // A row's rowid is tested in its stored form, which avoids building the ROWID text just to
        // see whether it is NULL.
        return condExpr(QStringLiteral("(") + (a.rowidBase.isEmpty() ? a.sql : a.rowidBase) +
                        (e->negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)")));
    }
    case ExprKind::Like:
        return like(*e, scope);
    case ExprKind::Between: {
        if (e->args.size() < 3)
            fail(936, {}, e->offset);
        // The value is translated once and its SQL is used in both comparisons, but each bound is
        // unified with it separately, so the two may meet it in different types. NOT goes around
        // the whole, which keeps UNKNOWN unknown.
        const TExpr x = expr(e->args[0].get(), scope);
        const QString s =
            QStringLiteral("(") + compare(QStringLiteral(">="), x, expr(e->args[1].get(), scope), e->offset) +
            QStringLiteral(" AND ") +
            compare(QStringLiteral("<="), x, expr(e->args[2].get(), scope), e->offset) + QLatin1Char(')');
        return condExpr(e->negated ? QStringLiteral("(NOT ") + s + QLatin1Char(')') : s);
    }
    case ExprKind::InList:
        return inList(*e, scope);
    case ExprKind::InQuery:
        return inQuery(*e, scope);
    case ExprKind::Quantified:
        return quantified(*e, scope);
    case ExprKind::Exists: {
        if (!e->query)
            fail(936, {}, e->offset);
        const QueryResult r = subquery(*e->query, scope, e->offset);
        return condExpr((e->negated ? QStringLiteral("(NOT EXISTS (") : QStringLiteral("(EXISTS (")) + r.sql +
                        QStringLiteral("))"));
    }
    case ExprKind::Function:
        return function(*e, scope);
    case ExprKind::Case:
        return caseExpr(*e, scope);
    case ExprKind::Cast: {
        // CAST(NULL AS t) is a NULL of type t (NVL and set operators convert to it)
        TExpr r = cast(*e, scope);
        if (r.kind == TExpr::Kind::Null)
            r.kind = TExpr::Kind::Typed;
        return r;
    }
    case ExprKind::SubQuery: {
        if (!e->query)
            fail(936, {}, e->offset);
        const QueryResult r = subquery(*e->query, scope, e->offset);
        // A scalar subquery has one column; more is ORA-00913. singleRow deals with the number of
        // rows, and the column's type is kept without its name.
        if (r.columns.size() != 1)
            fail(913, {}, e->offset);
        return typed(QStringLiteral("(") + singleRow(r) + QLatin1Char(')'), unnamed(r.columns.front()));
    }
    case ExprKind::Tuple:
        // A list of one expression is just a pair of parentheses. Longer lists have a meaning in
        // comparisons and IN, which handle them before they would get here.
        if (e->args.size() == 1)
            return expr(e->args[0].get(), scope);
        fail(907, {}, e->offset);
    case ExprKind::Default:
        fail(936, {}, e->offset);
    }
    fail(936, {}, e->offset);
}

// SQLite's LIKE ignores case; Oracle's does not. A literal pattern becomes the same
// match in GLOB, which is case-sensitive (and still serves an index for a prefix).
TExpr Translator::like(const Expr &e, Scope &scope)
{
    if (e.args.size() < 2 || !e.args[0] || !e.args[1])
        fail(936, {}, e.offset);
    const TExpr x = toText(expr(e.args[0].get(), scope), e.offset);
    const Expr &pattern = *e.args[1];
    const Expr *escape = e.args.size() > 2 ? e.args[2].get() : nullptr;
    // Pattern and escape are both known, so the pattern can be rewritten now. The pattern A*_%
    // becomes A[*]?*: the star is a plain character to LIKE and is bracketed, the underscore
    // becomes a question mark and the percent sign a star.
    if (pattern.kind == ExprKind::String && (!escape || escape->kind == ExprKind::String)) {
        if (escape && escape->text.size() != 1)
            fail(1425, {}, escape->offset);
        const QChar esc = escape ? escape->text.at(0) : QChar();
        QString glob;
        glob.reserve(pattern.text.size() + 4);
        const QString &p = pattern.text;
        for (int i = 0; i < p.size(); ++i) {
            QChar c = p.at(i);
            if (!esc.isNull() && c == esc) {
                // An escape character may stand just before %, _ or itself; anything else, the end
                // of the pattern included, is ORA-01424. The character after it then skips the
                // wildcard tests and is handled as ordinary text.
                if (i + 1 >= p.size() || (p.at(i + 1) != QLatin1Char('%') &&
                                          p.at(i + 1) != QLatin1Char('_') && p.at(i + 1) != esc))
                    fail(1424, {}, pattern.offset);
                c = p.at(++i);
            } else if (c == QLatin1Char('%')) {
                glob += QLatin1Char('*');
                continue;
            } else if (c == QLatin1Char('_')) {
                glob += QLatin1Char('?');
                continue;
            }
            // These three characters are special to GLOB but not to LIKE. In brackets they match
            // themselves.
            if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
                glob += QLatin1Char('[') + QString(c) + QLatin1Char(']');
            else
                glob += c;
        }
        return condExpr(QStringLiteral("(") + x.sql +
                        (e.negated ? QStringLiteral(" NOT GLOB ") : QStringLiteral(" GLOB ")) +
                        quoteLiteral(glob) + QLatin1Char(')'));
    }
    // Without an escape SQLite's LIKE (case-sensitive on every connection) gives Oracle's answer,
    // and faster, but under case_sensitive_like it is not deterministic: a virtual column, an index
    // key or a constraint reads the row with ora_like, as does any pattern with an escape, whose
    // rules SQLite does not have.
    const QString p = toText(expr(&pattern, scope), e.offset).sql;
    if (!escape && !tableExpr)
        return condExpr(QStringLiteral("(") + x.sql +
                        (e.negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) + p +
                        QLatin1Char(')'));
    QString s = (e.negated ? QStringLiteral("(NOT ora_like(") : QStringLiteral("(ora_like(")) + x.sql +
                QStringLiteral(", ") + p;
    // The escape is an expression here, so its value is known just at run time, and ora_like has
    // to check it there.
    if (escape)
        s += QStringLiteral(", ") + toText(expr(escape, scope), e.offset).sql;
    return condExpr(s + QStringLiteral("))"));
}

QueryResult Translator::subquery(const ast::Query &q, Scope &scope, int offset)
{
    if (tableExpr)
        fail(2251, {}, offset);
    // a subquery's own group functions are not nested in the one around it: MAX((SELECT COUNT(*) ...))
    struct Restore
    {
        bool &flag;
        bool was;
        ~Restore() { flag = was; }
    } restore{inAggregate, inAggregate};
    // a group function's arguments are read before grouping: their subqueries may read any of the
    // block's columns
    struct Watch
    {
        GroupWatch *&active;
        GroupWatch *was;
        ~Watch() { active = was; }
    } watch{activeWatch, activeWatch};
    // Puts the block's own watch in front of the chain for as long as the subquery is translated.
    // The comparison with activeWatch prevents a watch from being linked to itself, which would
    // make the loops over outer run in circles.
    if (scope.groupWatch && scope.groupWatch->armed && !inAggregate && scope.groupWatch != activeWatch) {
        scope.groupWatch->outer = activeWatch;
        activeWatch = scope.groupWatch;
    }
    // Cleared just before the query is translated, after the test above has used it. The
    // destructor of restore brings the old value back.
    inAggregate = false;
    return query(q, &scope);
}

// ---------------------------------------------------------------- names

QString Translator::redirected(Redirect &r, const QString &inner)
{
    // Hands out one name per distinct inner expression. The first request for "T"."A" adds "T"."A"
    // AS "x1" to the inner select list and returns the outer reference to x1; a later request for
    // the same text returns that reference again and adds nothing.
    auto it = r.map.constFind(inner);
    if (it != r.map.constEnd())
        return quoteIdent(r.alias) + QLatin1Char('.') + quoteIdent(it.value());
    const QString name = QStringLiteral("x") + QString::number(r.map.size() + 1);
    r.map.insert(inner, name);
    r.inner << inner + QStringLiteral(" AS ") + quoteIdent(name);
    return quoteIdent(r.alias) + QLatin1Char('.') + quoteIdent(name);
}

QString Translator::columnSql(Source &src, int column)
{
    // Ready expressions win over names, as in a view whose columns are computed. Otherwise the
    // column goes by position or by name: position 0 is c1, matching the names query() gives its
    // results. A redirect applies in both cases, while a bare source is named without its alias.
    if (!src.columnExprs.isEmpty())
        return src.redirect ? redirected(*src.redirect, src.columnExprs[column]) : src.columnExprs[column];
    const QString name =
        src.positional ? QStringLiteral("c") + QString::number(column + 1) : src.columns[column].name;
    if (src.bare)
        return quoteIdent(name);
    // "alias"."name" in one piece where neither holds a quote, as nearly always
    QString inner;
    if (src.sqlAlias.contains(QLatin1Char('"')) || name.contains(QLatin1Char('"')))
        inner = quoteIdent(src.sqlAlias) + QLatin1Char('.') + quoteIdent(name);
    else
        inner = QLatin1Char('"') + src.sqlAlias + QLatin1StringView("\".\"") + name + QLatin1Char('"');
    return src.redirect ? redirected(*src.redirect, inner) : inner;
}

QString Translator::qualifiedRowid(const Source &src) const
{
    // A table made before such names were refused may have columns taking all three.
    if (src.rowidName.isEmpty())
        unsupported(QStringLiteral("ROWID of a table with columns named ROWID, _ROWID_ and OID"), -1);
    return quoteIdent(src.sqlAlias) + QLatin1Char('.') + src.rowidName;
}

QString Translator::rowidSql(Source &src)
{
    // A bare source is read inside its own table's definition or a similar place without an alias,
    // so the rowid's name stands alone there and no redirect applies.
    if (src.bare) {
        if (src.rowidName.isEmpty())
            unsupported(QStringLiteral("ROWID of a table with columns named ROWID, _ROWID_ and OID"), -1);
        return src.rowidName;
    }
    const QString inner = qualifiedRowid(src);
    return src.redirect ? redirected(*src.redirect, inner) : inner;
}

static QString quotedPath(const std::vector<ast::Name> &parts)
{
    QStringList p;
    for (const auto &n : parts)
        p << quoteIdent(n.text);
    return p.join(QLatin1Char('.'));
}

// A qualifier owner.table matches just a source without an alias: after FROM HR.EMP E the name
// HR.EMP.ENAME finds nothing, as in Oracle. An unnamed subquery has an empty name and is not
// matched by a qualifier.
static bool sourceMatches(const Source &s, std::span<const ast::Name> qualifier)
{
    if (qualifier.size() == 1)
        return !s.name.isEmpty() && s.name == qualifier[0].text;
    if (qualifier.size() == 2)
        return !s.aliased && s.owner == qualifier[0].text && s.name == qualifier[1].text;
    return false;
}

TExpr Translator::resolveRowid(Scope &scope, const Expr &e, int parts)
{
    // parts is the number of names in front of ROWID. With none, each visible source matches, so a
    // bare ROWID over two tables is ORA-00918. Scopes are searched from the innermost outwards,
    // and the first one with a match ends the search.
    const std::span<const ast::Name> q(e.parts.data(), size_t(parts));
    bool past = m_contextScope == nullptr; // see sees()
    for (Scope *s = &scope; s; s = s->parent) {
        int found = -1;
        int count = 0;
        for (int i = 0; i < int(s->sources.size()); ++i) {
            if ((parts == 0 || sourceMatches(s->sources[i], q)) && sees(s, s->sources[i], past)) {
                found = i;
                ++count;
            }
        }
        if (count > 1)
            fail(918, {}, e.offset);
        if (count == 1) {
            Source &src = s->sources[found];
            if (!src.hasRowid && !src.dualRow)
                unsupported(QStringLiteral("ROWID of a view or subquery"), e.offset);
            TExpr t;
            // The expression carries the row's number beside the ROWID text built from it.
            // Comparisons, COUNT and IS NULL use the number, which SQLite can look up directly,
            // and the text is there for showing. DUAL's single row is given the number 1.
            t.rowidBase = src.dualRow ? QStringLiteral("1") : rowidSql(src);
            t.rowidObject = src.objectId;
            t.sql = QStringLiteral("ora_rowid(") + QString::number(src.objectId) + QStringLiteral(", ") +
                    t.rowidBase + QLatin1Char(')');
            t.info = rowidInfo();
            t.info.name = QStringLiteral("ROWID");
            return t;
        }
    }
    if (parts == 0)
        fail(904, {quoteIdent(QStringLiteral("ROWID"))}, e.offset);
    fail(904, {quotedPath(e.parts)}, e.offset);
}

TExpr Translator::sequence(const QString &schema, const QString &name, const QString &which, int offset,
                           Scope &scope)
{
    // When the current row already has a value for this sequence, that value is returned, for
    // NEXTVAL and CURRVAL alike. The sequence is resolved before the lookup, so that a synonym or
    // a missing schema leads to the same owner and name key.
    if (!rowSequences.isEmpty() && !tableExpr) {
        const SequenceRef ref = resolver.resolveSequence(schema, name, offset);
        if (const auto it = rowSequences.constFind(ref.owner + u'.' + ref.name);
            it != rowSequences.constEnd())
            return typed(*it, numberInfo());
    }
    // Sequences are legal in few places, and the scope says whether this is one of them. A table's
    // definition is refused here, whatever the scope says.
    if (tableExpr || !scope.sequencesAllowed)
        fail(2287, {}, offset);
    const SequenceRef ref = resolver.resolveSequence(schema, name, offset);
    return typed((which == QLatin1String("NEXTVAL") ? QStringLiteral("ora_nextval(")
                                                    : QStringLiteral("ora_currval(")) +
                     quoteLiteral(ref.owner) + QStringLiteral(", ") + quoteLiteral(ref.name) +
                     QLatin1Char(')'),
                 numberInfo());
}

static TExpr columnExpr(Translator &t, Source &src, int idx)
{
    TExpr r;
    r.sql = t.columnSql(src, idx);
    r.info = src.columns[idx];
    r.isColumn = true;
    // The table's number lets a comparison ask later which of its columns have a key index. It is
    // 0 when the source is not read straight from a stored table.
    r.tableObject = storedTableOf(src);
    r.unindexed = src.queued;
    // A LOCAL TIME ZONE column keeps the instant; expressions see it in the session's zone.
    if (r.info.type == OraType::TimestampLtz && src.hasRowid && !src.positional && !src.bare &&
        src.columnExprs.isEmpty()) {
        r.sql = QStringLiteral("ora_tz_at(") + r.sql + QLatin1Char(')');
        r.isColumn = false;
    }
    // A column of whole numbers with at most 18 digits fits SQLite's integers, so it gets a digit
    // count like a literal. NUMBER(9) counts as nine digits, and sums and products of such columns
    // can then skip the decimal functions.
    if (r.info.type == OraType::Number && r.info.scale == 0 && r.info.precision > 0 && r.info.precision <= 18)
        r.intDigits = r.info.precision;
    return r;
}

// A name is tried as a pseudo-column first, if unquoted, then as a column from the innermost scope
// outwards, and last as a stored function called without parentheses. A column therefore hides a
// function of the same name, but not a pseudo-column such as SYSDATE.
TExpr Translator::column(const Expr &e, Scope &scope)
{
    const auto &p = e.parts;
    if (p.empty() || p.size() > 3)
        fail(904, {quotedPath(p)}, e.offset);
    if (p.size() == 1 && !p[0].quoted) {
        const QString &w = p[0].text;
        if (w == QLatin1String("ROWNUM")) {
            if (!scope.rownumAllowed || tableExpr)
                unsupported(QStringLiteral("ROWNUM in this place"), e.offset);
            return typed(QStringLiteral("row_number() OVER ()"), numberInfo());
        }
        if (w == QLatin1String("ROWID")) {
            if (tableExpr)
                fail(904, {quoteIdent(w)}, e.offset);
            return resolveRowid(scope, e, 0);
        }
        if (w == QLatin1String("SYSDATE")) {
            // Notes that the expression depends on the session or the clock, for callers that have
            // to know. The other values of this kind set the same flag.
            sawSysValue = true;
            return typed(QStringLiteral("ora_sysdate()"), dateInfo());
        }
        if (TExpr t; datetimePseudo(w, t)) {
            sawSysValue = true;
            return t;
        }
        if (w == QLatin1String("USER")) {
            sawSysValue = true;
            return typed(QStringLiteral("ora_user()"), textInfo(30));
        }
        if (w == QLatin1String("UID")) {
            sawSysValue = true;
            return typed(QStringLiteral("ora_uid()"), numberInfo());
        }
        if (w == QLatin1String("LEVEL"))
            unsupported(QStringLiteral("CONNECT BY"), e.offset);
    }
    const ast::Name &last = p.back();
    bool past = m_contextScope == nullptr; // see sees()
    if (p.size() == 1) {
        for (Scope *s = &scope; s; s = s->parent) {
            for (const auto &u : s->usingColumns)
                if (u.first == last.text) {
                    // A column merged by USING or NATURAL has one ready expression for both
                    // tables. It is looked up before the sources, where the name is hidden, since
                    // it would otherwise be missing or ambiguous.
                    noteColumn(e, &scope, s);
                    if (groupCallScopes.empty())
                        return u.second;
                    TExpr t = u.second;
                    keepInGroupCallBlocks(t, &scope, s);
                    return t;
                }
            int found = -1, foundIdx = -1, count = 0;
            for (int i = 0; i < int(s->sources.size()); ++i) {
                const Source &src = s->sources[i];
                auto it = src.index.constFind(last.text);
                if (it == src.index.constEnd() || src.hidden.contains(last.text) || !sees(s, src, past))
                    continue;
                // A negative position marks a name that occurs more than once within this one
                // source, which makes it ambiguous by itself. Two sources that both have the name
                // are caught by the count below.
                if (it.value() < 0)
                    fail(918, {}, e.offset);
                found = i;
                foundIdx = it.value();
                ++count;
            }
            if (count > 1)
                fail(918, {}, e.offset);
            if (count == 1) {
                // The column exists, but a DEFAULT may not read columns, so the error is ORA-00984
                // and not ORA-00904 for an unknown name.
                if (columnDefault)
                    fail(984, {}, e.offset);
                if (tableExpr)
                    sawColumn = true;
                noteColumn(e, &scope, s);
                TExpr t = columnExpr(*this, s->sources[found], foundIdx);
                if (!groupCallScopes.empty())
                    keepInGroupCallBlocks(t, &scope, s);
                return t;
            }
        }
        if (!tableExpr || storedCallsAllowed)
            if (auto call = storedCall(p, {}, scope))
                return *call;
        // a name in a DEFAULT is a column to Oracle, whichever it names
        fail(columnDefault ? 984 : 904, {quoteIdent(last.text)}, e.offset);
    }
    // qualified: alias.column, table.column, owner.table.column, [owner.]sequence.NEXTVAL
    const std::span<const ast::Name> qualifier(p.data(), p.size() - 1);
    // Unlike a bare name, a matching qualifier ends the search: if that source lacks the column,
    // the error comes at once, and no outer source of the same name is tried.
    for (Scope *s = &scope; s; s = s->parent) {
        int found = -1, count = 0;
        for (int i = 0; i < int(s->sources.size()); ++i) {
            if (sourceMatches(s->sources[i], qualifier) && sees(s, s->sources[i], past)) {
                found = i;
                ++count;
            }
        }
        if (count > 1)
            fail(918, {}, e.offset);
        if (count == 1) {
            Source &src = s->sources[found];
            if (!last.quoted && last.text == QLatin1String("ROWID"))
                return resolveRowid(scope, e, int(qualifier.size()));
            auto it = src.index.constFind(last.text);
            if (it == src.index.constEnd())
                fail(904, {quotedPath(p)}, e.offset);
            if (it.value() < 0)
                fail(918, {}, e.offset);
            // A column a USING or NATURAL join merged has no table of its own.
            if (src.hidden.contains(last.text))
                fail(src.hiddenByNatural ? 25155 : 25154, {}, e.offset);
            if (columnDefault)
                fail(984, {}, e.offset);
            if (tableExpr)
                sawColumn = true;
            noteColumn(e, &scope, s);
            TExpr t = columnExpr(*this, src, it.value());
            if (!groupCallScopes.empty())
                keepInGroupCallBlocks(t, &scope, s);
            return t;
        }
    }
    // Reached just when no source has this name, so a table alias takes precedence over a
    // sequence. Three parts mean schema.sequence.NEXTVAL; with two the schema is left empty for
    // the resolver.
    if (!last.quoted && (last.text == QLatin1String("NEXTVAL") || last.text == QLatin1String("CURRVAL")))
        return sequence(p.size() == 3 ? p[0].text : QString(), p[p.size() - 2].text, last.text, e.offset,
                        scope);
    if (!tableExpr || storedCallsAllowed)
        if (auto call = storedCall(p, {}, scope))
            return *call;
    fail(columnDefault ? 984 : 904, {quotedPath(p)}, e.offset);
}

// Finds something short that belongs to the block's own rows: a rowid if there is one, else the
// first column. An empty result means no source of the block can be named, and the caller leaves
// its expression unchanged.
QString Translator::ownRowReference(Scope &block)
{
    for (Source &src : block.sources) {
        if (!src.columnExprs.isEmpty() || src.bare)
            continue; // a view's terms may read no column at all
        if (src.hasRowid && !src.rowidName.isEmpty())
            return rowidSql(src);
        if (!src.columns.isEmpty())
            return columnSql(src, 0);
    }
    return {};
}

void Translator::keepInGroupCallBlocks(TExpr &t, const Scope *from, const Scope *found)
{
    // SQLite assigns a group function to an outer query when its arguments read that query's
    // columns alone. Naming a column of the block keeps SUM(outer.x) in the subquery where it was
    // written. Each group call now being translated is checked, as they may be nested through
    // several blocks.
    for (Scope *block : groupCallScopes) {
        // found lies outside block when the walk from the name's scope up to it passes block
        bool outside = false;
        for (const Scope *p = from; p && p != found; p = p->parent)
            if (p == block) {
                outside = true;
                break;
            }
        if (!outside)
            continue;
        // Without a reference to offer, the value goes in as it is.
        const QString own = ownRowReference(*block);
        if (own.isEmpty())
            continue;
        // CASE x WHEN NULL never matches: the value as it is, with a reference to the block
        t.sql = QStringLiteral("(CASE ") + own + QStringLiteral(" WHEN NULL THEN NULL ELSE ") + t.sql +
                QStringLiteral(" END)");
        t.isColumn = false;
    }
}

int Translator::bindIndex(const QString &name)
{
    // Positions follow the first appearance of each name: :a, :b, :a give 0, 1, 0.
    // out.parameterNames has the names in that same order, which is what ties the values to the
    // numbered parameters.
    auto it = m_binds.constFind(name);
    if (it != m_binds.constEnd())
        return it.value();
    const int k = out.parameterNames.size();
    out.parameterNames << name;
    m_binds.insert(name, k);
    return k;
}

// ---------------------------------------------------------------- operators

TExpr Translator::arithmetic(const QString &op, TExpr a, TExpr b, int offset)
{
    // datetimeArithmetic has the first say, on what involves intervals and zones. The code below
    // covers what it declines: dates with numbers, and numbers with numbers.
    if (TExpr r; datetimeArithmetic(op, a, b, offset, r))
        return r;
    const Cat ca = catOf(a), cb = catOf(b);
    const bool da = ca == Cat::Date || ca == Cat::Ts, db = cb == Cat::Date || cb == Cat::Ts;
    if (da || db) {
        if (op == QLatin1String("+")) {
            if (da && db)
                fail(975, {}, offset);
            // A date may stand on either side of the plus sign. The number counts days, and a
            // TIMESTAMP operand is brought to a DATE first, so the result is a DATE and carries no
            // fraction.
            TExpr d = da ? a : b, n = da ? b : a;
            d = toDate(d, offset);
            return typed(call("ora_date_add", d.sql, toNum(n, offset).sql), dateInfo());
        }
        if (op == QLatin1String("-") && da) {
            if (db) {
                if (ca == Cat::Ts || cb == Cat::Ts)
                    unsupported(QStringLiteral("INTERVAL arithmetic"), offset);
                return typed(call("ora_date_diff", a.sql, b.sql), numberInfo());
            }
            // Subtracting days is adding the negated number. A plain integer is negated directly
            // in SQL, any other number through ora_neg.
            const TExpr n = toNum(b, offset);
            const QString neg =
                n.intDigits >= 0 ? QStringLiteral("(-") + n.sql + QLatin1Char(')') : call("ora_neg", n.sql);
            return typed(call("ora_date_add", toDate(a, offset).sql, neg), dateInfo());
        }
        fail(932, {typeWord(Cat::Num), typeWord(da ? ca : cb)}, offset);
    }
    a = toNum(a, offset);
    b = toNum(b, offset);
    // Arithmetic with a NULL literal is NULL whatever the other side holds, so no call is written.
    if (a.kind == TExpr::Kind::Null || b.kind == TExpr::Kind::Null)
        return typed(QStringLiteral("NULL"), numberInfo());
    const QChar o = op.at(0);
    if (a.intDigits >= 0 && b.intDigits >= 0) {
        // Plain integer arithmetic where no overflow is possible.
        if ((o == QLatin1Char('+') || o == QLatin1Char('-')) && std::max(a.intDigits, b.intDigits) <= 17) {
            TExpr t = typed(QStringLiteral("(") + a.sql + QLatin1Char(' ') + o + QLatin1Char(' ') + b.sql +
                                QLatin1Char(')'),
                            numberInfo());
            t.intDigits = std::max(a.intDigits, b.intDigits) + 1;
            return t;
        }
        // A product has at most as many digits as its factors together, so nine by nine digits is
        // still plain. Division has no such shortcut, because SQLite divides integers without a
        // remainder and 1 / 2 would be 0.
        if (o == QLatin1Char('*') && a.intDigits + b.intDigits <= 18) {
            TExpr t = typed(QStringLiteral("(") + a.sql + QStringLiteral(" * ") + b.sql + QLatin1Char(')'),
                            numberInfo());
            t.intDigits = a.intDigits + b.intDigits;
            return t;
        }
    }
    const char *fn = o == QLatin1Char('+')   ? "ora_add"
                     : o == QLatin1Char('-') ? "ora_sub"
                     : o == QLatin1Char('*') ? "ora_mul"
                                             : "ora_div";
    return typed(call(fn, a.sql, b.sql), numberInfo());
}

// The most operands one ora_add call adds (SQLite allows a function 127 arguments).
constexpr qsizetype kSumArguments = 100;

// An OR chain longer than this has its runs of equalities on one column read as IN lists.
constexpr size_t kLongOrChain = 64;

// How many operands from `from` on compare one column (not ROWNUM) with a text or number
// literal of one kind, as `c = 'v'`: at most an IN list's thousand; 0 when the first does not.
static size_t equalityRun(const std::vector<const Expr *> &operands, size_t from)
{
    // National literals are told by a name on the node and are left out, as an IN list of them
    // could compare in another type.
    const auto literal = [](const Expr &e) {
        return (e.kind == ExprKind::String || e.kind == ExprKind::Number) && e.name.isEmpty();
    };
    const auto equality = [&](const Expr &e) {
        return e.kind == ExprKind::Binary && e.text == QLatin1String("=") && e.args.size() == 2 &&
               e.args[0] && e.args[1] && e.args[0]->kind == ExprKind::Column && !e.args[0]->outerJoin &&
               !e.args[0]->parts.empty() && !isPseudo(*e.args[0], "ROWNUM") && literal(*e.args[1]);
    };
    const auto sameColumn = [](const Expr &a, const Expr &b) {
        if (a.parts.size() != b.parts.size())
            return false;
        for (size_t i = 0; i < a.parts.size(); ++i)
            if (a.parts[i].text != b.parts[i].text || a.parts[i].quoted != b.parts[i].quoted)
                return false;
        return true;
    };
    // The run ends where the column, its quoting or the literal's kind changes. Mixing texts and
    // numbers in one list would compare them all as numbers, which the separate equalities do not
    // do.
    const Expr &first = *operands[from];
    if (!equality(first))
        return 0;
    size_t run = 1;
    while (from + run < operands.size() && run < 1000) {
        const Expr &next = *operands[from + run];
        if (!equality(next) || !sameColumn(*next.args[0], *first.args[0]) ||
            next.args[1]->kind != first.args[1]->kind)
            break;
        ++run;
    }
    return run;
}

static bool chainOperator(const QString &op)
{
    return op == QLatin1String("AND") || op == QLatin1String("OR") || op == QLatin1String("||") ||
           op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*") ||
           op == QLatin1String("/");
}

TExpr Translator::binary(const Expr &e, Scope &scope)
{
    // Conditions and operators with two operands all come through here. Chains that lean to the
    // left are handled by a loop, since the recursive way would go as deep as the chain is long;
    // single operators take the short path further down.
    if (e.args.size() != 2 || !e.args[0] || !e.args[1])
        fail(936, {}, e.offset);
    const QString &op = e.text;
    if (chainOperator(op) && e.args[0]->kind == ExprKind::Binary && chainOperator(e.args[0]->text)) {
        // a left-deep chain: evaluated from its innermost operand outwards, without recursion
        std::vector<const Expr *> spine;
        const Expr *n = &e;
        // A chain of ORs stops at its first operand that is an AND (and the other way round).
        const bool logical = op == QLatin1String("AND") || op == QLatin1String("OR");
        // An operand bound in another context (a view's WHERE under the statement's) is not
        // taken apart: expr() binds it, its names in its own context.
        while (n->kind == ExprKind::Binary && (logical ? n->text == op : chainOperator(n->text)) &&
               n->args.size() == 2 && n->args[0] && n->args[1] && (n == &e || n->boundIn < 0)) {
            spine.push_back(n);
            n = n->args[0].get();
        }
        bool sameLogical = op == QLatin1String("AND") || op == QLatin1String("OR");
        for (const Expr *x : spine)
            sameLogical = sameLogical && x->text == op;
        if (sameLogical) {
            std::vector<const Expr *> operands;
            operands.reserve(spine.size() + 1);
            operands.push_back(n);
            for (auto it = spine.rbegin(); it != spine.rend(); ++it)
                operands.push_back((*it)->args[1].get());
            const bool grouped = op == QLatin1String("OR") && operands.size() > kLongOrChain;
            QStringList parts;
            parts.reserve(qsizetype(operands.size()));
            // A condition that begins no run of equalities is translated by itself. In a long OR
            // chain, c = 1 OR c = 2 OR d = 5 gives one IN list for c and one ordinary term for d.
            for (size_t i = 0; i < operands.size();) {
                const size_t run = grouped ? equalityRun(operands, i) : 1;
                if (run < 2) {
                    parts << condition(operands[i], scope);
                    ++i;
                    continue;
                }
                // SQLite looks each distinct constant of a statement up among those it has
                // seen, which makes thousands of `c = 'v'` terms quadratic; an IN list's
                // values are not looked up. A run of them on one column is the IN it means.
                auto in = std::make_shared<Expr>();
                // The new node points to the operands of the old ones and copies none of them. Its
                // first argument is the column, taken from the first equality, and the literals
                // follow in order, as inList expects.
                in->kind = ExprKind::InList;
                in->offset = operands[i]->offset;
                in->endOffset = operands[i + run - 1]->endOffset;
                in->args.push_back(operands[i]->args[0]);
                for (size_t k = i; k < i + run; ++k)
                    in->args.push_back(operands[k]->args[1]);
                parts << condition(in.get(), scope);
                i += run;
            }
            return condExpr(QLatin1Char('(') + logicalChain(parts, op) + QLatin1Char(')'));
        }
        // Runs of || and of + become balanced trees of calls: SQLite's parser refuses
        // calls nested about a hundred deep, and a || b || ... of many columns is common.
        TExpr acc = expr(n, scope);
        std::vector<TExpr> run;
        bool runDated = false; // kept as the run grows: a scan per operand made long chains quadratic
        QString runOp;
        int runOffset = -1;
        // Halving the run keeps the calls shallow: 100 operands nest about seven deep, where one
        // by one they would nest 99 deep.
        std::function<TExpr(size_t, size_t)> balanced = [&](size_t from, size_t to) -> TExpr {
            if (to - from == 1)
                return run[from];
            const size_t mid = from + (to - from) / 2;
            const TExpr l = balanced(from, mid), r = balanced(mid, to);
            return runOp == QLatin1String("||") ? concat(l, r, runOffset)
                                                : arithmetic(runOp, l, r, runOffset);
        };
        // || runs left to right: the operands before the first LOB make a VARCHAR2 (ORA-01489
        // past 4,000 bytes), and from that LOB on every result is a LOB. So only the two
        // stretches are balanced, each in its own type.
        std::function<TExpr(size_t, size_t)> balancedLob = [&](size_t from, size_t to) -> TExpr {
            if (to - from == 1)
                return run[from];
            const size_t mid = from + (to - from) / 2;
            const TExpr l = balancedLob(from, mid), r = balancedLob(mid, to);
            return typed(call("ora_concat", toText(l, runOffset).sql, toText(r, runOffset).sql),
                         textInfo(0, OraType::Clob));
        };
        // Integers of up to 36 digits add exactly in any grouping; other sums round at each
        // step as Oracle adds them, left to right, so a regrouped run would round apart. One
        // call adds a whole stretch of them, left to right, and stays as shallow as the tree.
        auto exactIntegers = [&] {
            for (const TExpr &x : run)
                if (x.intDigits < 0 || x.intDigits > 36)
                    return false;
            return true;
        };
        // SQLite limits the number of arguments, so the sum so far becomes the first argument of
        // the next call. With 250 operands the calls take 100, then the sum and 99 more, then the
        // sum and the last 51.
        auto leftToRightSum = [&]() -> TExpr {
            QStringList args;
            for (const TExpr &x : run) {
                const TExpr n = toNum(x, runOffset);
                if (n.kind == TExpr::Kind::Null)
                    return typed(QStringLiteral("NULL"), numberInfo());
                args << n.sql;
            }
            QString sum;
            for (qsizetype i = 0; i < args.size();) {
                QStringList part;
                if (!sum.isEmpty())
                    part << sum;
                while (part.size() < kSumArguments && i < args.size())
                    part << args[i++];
                sum = QStringLiteral("ora_add(") + part.join(QStringLiteral(", ")) + QLatin1Char(')');
            }
            return typed(sum, numberInfo());
        };
        auto flush = [&] {
            if (run.size() > 1 && runOp == QLatin1String("||")) {
                // Finds the first LOB in the run. With none the run is plain text, and with a LOB
                // in front the whole is a LOB; otherwise the text before it is joined within
                // VARCHAR2's limit, and the LOB part is attached to that.
                size_t lob = 0;
                while (lob < run.size() && !isLob(run[lob]))
                    ++lob;
                if (lob == run.size())
                    acc = balanced(0, run.size());
                else if (lob == 0)
                    acc = balancedLob(0, run.size());
                else
                    acc = concat(balanced(0, lob), balancedLob(lob, run.size()), runOffset);
            } else if (run.size() > 2 && runOp == QLatin1String("+") && !exactIntegers()) {
                acc = leftToRightSum();
            } else if (run.size() > 1) {
                acc = balanced(0, run.size());
            }
            // The run is emptied whatever branch was taken, and acc now holds its value. An empty
            // run, after an operator that belongs to none, passes through here without changing
            // acc.
            run.clear();
            runDated = false;
            runOp.clear();
        };
        auto dated = [](const TExpr &x) {
            const Cat c = catOf(x);
            return c == Cat::Date || c == Cat::Ts || c == Cat::Tz || c == Cat::Ym || c == Cat::Ds;
        };
        for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
            const Expr &node = **it;
            const TExpr right = expr(node.args[1].get(), scope);
            const QString &o = node.text;
            // Adding is free to regroup just among numbers. With a date or an interval in the run
            // the meaning depends on which operand meets which, so those steps are taken one at a
            // time.
            const bool associative = o == QLatin1String("||") ||
                                     (o == QLatin1String("+") && !dated(acc) && !dated(right) && !runDated);
            if (associative) {
                // A new run starts with everything gathered so far as its first operand. In a || b
                // || c the run opens with a and b and then takes c.
                if (runOp != o) {
                    flush();
                    run.push_back(acc);
                    runDated = dated(acc);
                    runOp = o;
                    runOffset = node.offset;
                }
                run.push_back(right);
                runDated = runDated || dated(right);
                continue;
            }
            // An operator that cannot be regrouped closes the run first, because it applies to the
            // run's whole value: in a + b + c - d the sum is finished before d is subtracted.
            flush();
            if (o == QLatin1String("AND") || o == QLatin1String("OR"))
                acc = condExpr(QStringLiteral("(") + acc.sql + QLatin1Char(' ') + o + QLatin1Char(' ') +
                               right.sql + QLatin1Char(')'));
            else if (o == QLatin1String("||"))
                acc = concat(acc, right, node.offset);
            else
                acc = arithmetic(o, acc, right, node.offset);
        }
        flush();
        return acc;
    }
    if (op == QLatin1String("AND") || op == QLatin1String("OR"))
        return condExpr(QStringLiteral("(") + condition(e.args[0].get(), scope) + QLatin1Char(' ') + op +
                        QLatin1Char(' ') + condition(e.args[1].get(), scope) + QLatin1Char(')'));
    if (op == QLatin1String("||"))
        return concat(expr(e.args[0].get(), scope), expr(e.args[1].get(), scope), e.offset);
    if (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*") ||
        op == QLatin1String("/"))
        return arithmetic(op, expr(e.args[0].get(), scope), expr(e.args[1].get(), scope), e.offset);
    // Oracle's other spellings of not equal are reduced to <>, so that compare() and the tests
    // below have one form to know.
    QString cmp = op;
    if (cmp == QLatin1String("!=") || cmp == QLatin1String("^=") || cmp == QLatin1String("~="))
        cmp = QStringLiteral("<>");
    if (cmp != QLatin1String("=") && cmp != QLatin1String("<>") && cmp != QLatin1String("<") &&
        cmp != QLatin1String(">") && cmp != QLatin1String("<=") && cmp != QLatin1String(">="))
        fail(920, {}, e.offset);
    const Expr &l = *e.args[0], &r = *e.args[1];
    // Lists of expressions can be equal or different but have no order, so the other operators are
    // ORA-00920.
    if (l.kind == ExprKind::Tuple && l.args.size() > 1) {
        if (cmp != QLatin1String("=") && cmp != QLatin1String("<>"))
            fail(920, {}, e.offset);
        QStringList ls, rs;
        if (r.kind == ExprKind::Tuple) {
            if (r.args.size() != l.args.size())
                fail(r.args.size() < l.args.size() ? 947 : 913, {}, r.offset);
            for (size_t i = 0; i < l.args.size(); ++i) {
                // Each position is unified on its own, so (a, b) = (1, 'x') may compare numbers in
                // the first place and text in the second. The converted sides are then written as
                // two SQL row values.
                TExpr a = expr(l.args[i].get(), scope), b = expr(r.args[i].get(), scope);
                unify(a, b, e.offset);
                rowPair(a, b);
                ls << a.sql;
                rs << b.sql;
            }
            return condExpr(QStringLiteral("((") + ls.join(QStringLiteral(", ")) + QStringLiteral(") ") +
                            cmp + QStringLiteral(" (") + rs.join(QStringLiteral(", ")) +
                            QStringLiteral("))"));
        }
        if (r.kind == ExprKind::SubQuery && r.query) {
            const QueryResult q = subquery(*r.query, scope, r.offset);
            if (q.columns.size() != qsizetype(l.args.size()))
                fail(int(q.columns.size()) < int(l.args.size()) ? 947 : 913, {}, r.offset);
            // each pair meets in its dominant type, as the members of IN (subquery) do
            const QString alias = nextAlias();
            for (size_t i = 0; i < l.args.size(); ++i) {
                TExpr a = expr(l.args[i].get(), scope);
                TExpr b = typedExpr(quoteIdent(alias) + QStringLiteral(".c") + QString::number(i + 1),
                                    q.columns[qsizetype(i)]);
                unify(a, b, e.offset);
                rowPair(a, b);
                ls << a.sql;
                rs << b.sql;
            }
            return condExpr(QStringLiteral("((") + ls.join(QStringLiteral(", ")) + QStringLiteral(") ") +
                            cmp + QStringLiteral(" (SELECT ") + rs.join(QStringLiteral(", ")) +
                            QStringLiteral(" FROM (") + singleRow(q) + QStringLiteral(") AS ") +
                            quoteIdent(alias) + QStringLiteral("))"));
        }
        fail(920, {}, e.offset);
    }
    return condExpr(compare(cmp, expr(&l, scope), expr(&r, scope), e.offset));
}

// The type two sides of a comparison meet in.
Cat Translator::dominant(Cat a, Cat b, int offset) const
{
    // An untyped value gives way to any other, and two of them stay Unknown. Used over a whole IN
    // list, the result grows from pair to pair, and the pairs have to match the rules in unify().
    if (a == Cat::Unknown || a == b)
        return b == Cat::Unknown ? a : b;
    if (b == Cat::Unknown)
        return a;
    auto pair = [&](Cat x, Cat y) { return (a == x && b == y) || (a == y && b == x); };
    if (pair(Cat::Num, Cat::Text))
        return Cat::Num;
    if (pair(Cat::Date, Cat::Text))
        return Cat::Date;
    if (pair(Cat::Ts, Cat::Text) || pair(Cat::Ts, Cat::Date))
        return Cat::Ts;
    if (pair(Cat::Raw, Cat::Text))
        return Cat::Raw;
    if (pair(Cat::Tz, Cat::Text) || pair(Cat::Tz, Cat::Ts) || pair(Cat::Tz, Cat::Date))
        return Cat::Tz;
    if (pair(Cat::Ym, Cat::Text))
        return Cat::Ym;
    if (pair(Cat::Ds, Cat::Text))
        return Cat::Ds;
    fail(932, {typeWord(a), typeWord(b)}, offset);
}

TExpr Translator::inList(const Expr &e, Scope &scope)
{
    if (e.args.size() < 2 || !e.args[0])
        fail(936, {}, e.offset);
    const Expr &left = *e.args[0];
    // The left side is the first argument, so 1,001 entries are a list of the full 1,000 values.
    // args[1001] is the first value too many, and the error points at it.
    if (e.args.size() > 1001)
        fail(1795, {}, e.args[1001] ? e.args[1001]->offset : e.offset);
    const QString notWord = e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (");
    if (left.kind == ExprKind::Tuple && left.args.size() > 1) {
        const size_t n = left.args.size();
        std::vector<TExpr> ls;
        for (const auto &a : left.args)
            ls.push_back(expr(a.get(), scope));
        QStringList rows, lefts;
        for (size_t k = 1; k < e.args.size(); ++k) {
            const Expr &item = *e.args[k];
            if (item.kind != ExprKind::Tuple || item.args.size() != n)
                fail(item.kind != ExprKind::Tuple || item.args.size() < n ? 947 : 913, {}, item.offset);
            QStringList lsql, vals;
            for (size_t i = 0; i < n; ++i) {
                // The left side is copied for each row, because unify and rowPair may rewrite it
                // differently depending on the values it meets.
                TExpr a = ls[i], b = expr(item.args[i].get(), scope);
                unify(a, b, item.offset);
                rowPair(a, b);
                lsql << a.sql;
                vals << b.sql;
            }
            lefts << QStringLiteral("(") + lsql.join(QStringLiteral(", ")) + QLatin1Char(')');
            rows << QStringLiteral("(") + vals.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        // When the left side came out the same for every row, one IN over VALUES serves them all.
        // The whole SQL text is compared, so any difference in conversion or trimming leads to the
        // separate equalities.
        if (lefts.count(lefts.first()) == lefts.size())
            return condExpr(QStringLiteral("(") + lefts.first() + notWord + QStringLiteral("VALUES ") +
                            rows.join(QStringLiteral(", ")) + QStringLiteral("))"));
        // the rows meet the left side in different types or paddings: each compared on its own
        QStringList eqs;
        for (qsizetype k = 0; k < rows.size(); ++k)
            eqs << QStringLiteral("(") + lefts[k] + QStringLiteral(" = ") + rows[k] + QLatin1Char(')');
        return condExpr((e.negated ? QStringLiteral("(NOT (") : QStringLiteral("((")) +
                        eqs.join(QStringLiteral(" OR ")) + QStringLiteral("))"));
    }
    TExpr x = expr(&left, scope);
    refuseLob(x.info, left.offset);
    std::vector<TExpr> items;
    for (size_t k = 1; k < e.args.size(); ++k) {
        items.push_back(expr(e.args[k].get(), scope));
        refuseLob(items.back().info, e.args[k] ? e.args[k]->offset : e.offset);
    }
    QStringList parts;
    // The left side is a ROWID, so the items are turned into row numbers of its table, and SQLite
    // can look the rows up directly.
    if (!x.rowidBase.isEmpty()) {
        for (auto &it : items)
            parts << QStringLiteral("ora_rowid_num(") + QString::number(x.rowidObject) +
                         QStringLiteral(", ") + toText(it, e.offset).sql + QLatin1Char(')');
        return condExpr(QStringLiteral("(") + x.rowidBase + notWord + parts.join(QStringLiteral(", ")) +
                        QStringLiteral("))"));
    }
    // One comparison type for all: numbers, dates and RAW win over text, as in Oracle.
    Cat c = catOf(x);
    for (const auto &it : items)
        c = dominant(c, catOf(it), e.offset);
    auto convert = [&](TExpr v) {
        if (c == Cat::Unknown || catOf(v) == c || (c == Cat::Text && v.kind != TExpr::Kind::Typed))
            return v;
        return toCat(v, c, e.offset);
    };
    x = convert(x);
    // values with a time zone are equal when their instants are, whatever the zone
    const bool instants = c == Cat::Tz;
    if (instants)
        x.sql = call("ora_tz_utc", x.sql);
    // Stays true as long as each CHAR item met so far could be padded to the column's width. One
    // that could not be makes the trimmed form below necessary for the whole list.
    bool padded = blankPadded(x);
    for (auto &it : items) {
        it = convert(it);
        if (instants)
            it.sql = call("ora_tz_utc", it.sql);
        if (padded && blankPadded(it) && !padLiteralTo(it, x))
            padded = false;
        parts << it.sql;
    }
    if (blankPadded(x) && !padded) {
        // blank-padded comparison without an index, with the CHAR items only: the others
        // compare with the value as it stands
        QStringList trimmed, plain;
        for (auto &it : items)
            (blankPadded(it) ? trimmed : plain)
                << (blankPadded(it) ? QStringLiteral("rtrim(") + it.sql + QStringLiteral(", ' ')") : it.sql);
        QStringList tests;
        if (!trimmed.isEmpty())
            tests << QStringLiteral("rtrim(") + x.sql + QStringLiteral(", ' ') IN (") +
                         trimmed.join(QStringLiteral(", ")) + u')';
        if (!plain.isEmpty())
            tests << x.sql + QStringLiteral(" IN (") + plain.join(QStringLiteral(", ")) + u')';
        const QString any = QStringLiteral("(") + tests.join(QStringLiteral(" OR ")) + u')';
        return condExpr(e.negated ? QStringLiteral("(NOT ") + any + u')' : any);
    }
    const QString in = x.sql + notWord + parts.join(QStringLiteral(", ")) + u')';
    // The list is tested by value and by key, and the key is what lets the column's index find the
    // rows. NOT IN goes without it, as an index does not help to find what is absent from a list.
    if (!e.negated && c == Cat::Num && keyedColumn(x) && m_fullJoinDepth == 0) {
        // as an equality (keyEquality): the keys too, which the column's index holds
        QStringList keys;
        for (const TExpr &it : items) {
            // One item without a usable key, a NULL or one containing a query, drops the keys
            // altogether. A shorter key list would wrongly exclude rows that match that item.
            if (keyEquality(x, it).isEmpty() || catOf(it) != Cat::Num) {
                keys.clear();
                break;
            }
            keys << QStringLiteral("ora_num_key(") + it.sql + u')';
        }
        if (!keys.isEmpty())
            return condExpr(QStringLiteral("(") + in + QStringLiteral(" AND ora_num_key(") + x.sql +
                            QStringLiteral(") IN (") + keys.join(QStringLiteral(", ")) +
                            QStringLiteral("))"));
    }
    return condExpr(u'(' + in + u')');
}

TExpr Translator::inQuery(const Expr &e, Scope &scope)
{
    if (e.args.empty() || !e.args[0] || !e.query)
        fail(936, {}, e.offset);
    const Expr &left = *e.args[0];
    std::vector<TExpr> ls;
    if (left.kind == ExprKind::Tuple)
        for (const auto &a : left.args)
            ls.push_back(expr(a.get(), scope));
    else
        ls.push_back(expr(&left, scope));
    // The left side is translated before the subquery and in the outer scope. The column counts
    // have to agree, because the loop below pairs them by position.
    const QueryResult r = subquery(*e.query, scope, e.offset);
    if (r.columns.size() != int(ls.size()))
        fail(r.columns.size() < int(ls.size()) ? 947 : 913, {}, e.offset);
    const QString q = nextAlias();
    QStringList lsql, rsql;
    bool wrap = false;
    for (size_t i = 0; i < ls.size(); ++i) {
        TExpr col = typed(quoteIdent(q) + QStringLiteral(".c") + QString::number(i + 1), r.columns[int(i)]);
        const QString before = col.sql;
        TExpr a = ls[i];
        // The left side is compared by its row number, and the subquery's ROWID text is turned
        // into the number for the same table, which allows a lookup by rowid.
        if (!a.rowidBase.isEmpty()) {
            a.sql = a.rowidBase;
            col.sql = QStringLiteral("ora_rowid_num(") + QString::number(a.rowidObject) +
                      QStringLiteral(", ") + col.sql + QLatin1Char(')');
        } else {
            unify(a, col, e.offset);
            if (catOf(a) == Cat::Tz || catOf(col) == Cat::Tz) {
                a.sql = call("ora_tz_utc", a.sql);
                col.sql = call("ora_tz_utc", col.sql);
            }
            // CHAR with CHAR compares blank-padded: without the blanks, unless a column meets
            // values of its own width (both stored padded, and its index still serves)
            if (blankPadded(a) && blankPadded(col) &&
                !(a.isColumn && a.info.charLength > 0 && a.info.charLength == col.info.charLength)) {
                a.sql = QStringLiteral("rtrim(") + a.sql + QStringLiteral(", ' ')");
                col.sql = QStringLiteral("rtrim(") + col.sql + QStringLiteral(", ' ')");
            }
        }
        // The key replaces the value on both sides here, where compare() adds it beside the value.
        // This holds for a single column without NOT, and not where the left side is itself a
        // query, which the key call would have to contain.
        if (ls.size() == 1 && !e.negated && keyedColumn(a) && catOf(a) == Cat::Num && m_fullJoinDepth == 0 &&
            catOf(col) == Cat::Num && !a.sql.contains(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
            // Equal numbers have equal keys (keyEquality): the keys alone answer as the values
            // do, NULLs as well, and the column's index, made over its key, finds the rows.
            a.sql = QStringLiteral("ora_num_key(") + a.sql + u')';
            col.sql = QStringLiteral("ora_num_key(") + col.sql + u')';
        }
        // Remembers whether any column of the subquery had to be converted. If none was, the
        // subquery goes in as it stands; otherwise an outer SELECT applies the conversions to its
        // columns.
        wrap = wrap || col.sql != before;
        lsql << a.sql;
        rsql << col.sql;
    }
    const QString sub = wrap ? QStringLiteral("SELECT ") + rsql.join(QStringLiteral(", ")) +
                                   QStringLiteral(" FROM (") + r.sql + QStringLiteral(") AS ") + quoteIdent(q)
                             : r.sql;
    const QString lhs = ls.size() == 1
                            ? lsql.front()
                            : QStringLiteral("(") + lsql.join(QStringLiteral(", ")) + QLatin1Char(')');
    return condExpr(QStringLiteral("(") + lhs +
                    (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + sub +
                    QStringLiteral("))"));
}

TExpr Translator::quantified(const Expr &e, Scope &scope)
{
    if (e.args.empty() || !e.args[0])
        fail(936, {}, e.offset);
    QString op = e.text;
    if (op == QLatin1String("!=") || op == QLatin1String("^="))
        op = QStringLiteral("<>");
    const bool all = e.name == QLatin1String("ALL");
    // Over a written list the comparisons are simply joined: x > ANY (1, 2) becomes x > 1 OR x >
    // 2, and ALL joins with AND. The operators' own handling of NULL then gives the right
    // three-valued answer.
    if (!e.query) {
        const TExpr x = expr(e.args[0].get(), scope);
        QStringList parts;
        for (size_t k = 1; k < e.args.size(); ++k)
            parts << compare(op, x, expr(e.args[k].get(), scope), e.offset);
        if (parts.isEmpty())
            fail(936, {}, e.offset);
        return condExpr(QStringLiteral("(") +
                        parts.join(all ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
                        QLatin1Char(')'));
    }
    if (e.args[0]->kind == ExprKind::Tuple && e.args[0]->args.size() > 1)
        unsupported(QStringLiteral("ANY / ALL with a list of expressions"), e.offset);
    // = ANY means IN and <> ALL means NOT IN, so both go through inQuery and profit from its index
    // handling. The node built here lives on the stack and shares the operand and the query with
    // the original.
    if ((op == QLatin1String("=") && !all) || (op == QLatin1String("<>") && all)) {
        Expr in;
        in.kind = ExprKind::InQuery;
        in.offset = e.offset;
        in.args = {e.args[0]};
        in.query = e.query;
        in.negated = all;
        return inQuery(in, scope);
    }
    const TExpr x = expr(e.args[0].get(), scope);
    const QueryResult r = subquery(*e.query, scope, e.offset);
    if (r.columns.size() != 1)
        fail(913, {}, e.offset);
    const QString q = nextAlias();
    const TExpr col = typed(quoteIdent(q) + QStringLiteral(".c1"), r.columns.front());
    const QString cmp = compare(op, x, col, e.offset);
    const QString from = QStringLiteral("SELECT 1 FROM (") + r.sql + QStringLiteral(") AS ") + quoteIdent(q) +
                         QStringLiteral(" WHERE ");
    // Three-valued, as NOT and CASE see it: ANY is TRUE for a TRUE comparison, else UNKNOWN for
    // an unknown one (a NULL on either side), else FALSE; ALL is FALSE for a FALSE one, else
    // UNKNOWN for an unknown one, else TRUE. The unknown ones are looked for only when the
    // first search did not decide.
    if (m_truthOnly.contains(&e)) {
        // IS NOT TRUE also catches the unknown comparisons, so ALL fails on the first row that is
        // either false or unknown. For ANY an unknown row is simply not found by the WHERE.
        if (all)
            return condExpr(QStringLiteral("(NOT EXISTS (") + from + cmp + QStringLiteral(" IS NOT TRUE))"));
        return condExpr(QStringLiteral("(EXISTS (") + from + cmp + QStringLiteral("))"));
    }
    // Second branch of the CASE below, reached when no row has decided. It looks for a row where
    // the comparison itself gives NULL.
    const QString unknown =
        QStringLiteral(" WHEN EXISTS (") + from + u'(' + cmp + QStringLiteral(") IS NULL) THEN NULL");
    if (all)
        return condExpr(QStringLiteral("(CASE WHEN EXISTS (") + from + QStringLiteral("NOT (") + cmp +
                        QStringLiteral(")) THEN 0") + unknown + QStringLiteral(" ELSE 1 END)"));
    return condExpr(QStringLiteral("(CASE WHEN EXISTS (") + from + cmp + QStringLiteral(") THEN 1") +
                    unknown + QStringLiteral(" ELSE 0 END)"));
}

TExpr Translator::caseExpr(const Expr &e, Scope &scope)
{
    if (e.whens.empty())
        fail(936, {}, e.offset);
    // With an operand the conditions are comparisons with it, and without one they are conditions
    // in their own right. The operand is translated once, and its SQL is repeated in each WHEN.
    const bool simple = !e.args.empty() && e.args[0];
    TExpr operand;
    if (simple)
        operand = expr(e.args[0].get(), scope);
    QStringList conds;
    std::vector<TExpr> results;
    // A simple CASE compares without converting: its operand and every comparison value are of
    // one datatype family (CASE 1 WHEN '1' is ORA-00932).
    auto family = [](Cat c) { return c == Cat::Date || c == Cat::Ts || c == Cat::Tz ? Cat::Date : c; };
    for (const auto &w : e.whens) {
        if (!w.first || !w.second)
            fail(936, {}, e.offset);
        if (simple) {
            const TExpr value = expr(w.first.get(), scope);
            const Cat co = catOf(operand), cv = catOf(value);
            if (co != Cat::Unknown && cv != Cat::Unknown && family(co) != family(cv))
                fail(932, {typeWord(co), typeWord(cv)}, w.first->offset);
            conds << compare(QStringLiteral("="), operand, value, w.first->offset);
        } else {
            conds << condition(w.first.get(), scope);
        }
        results.push_back(expr(w.second.get(), scope));
    }
    if (e.elseExpr)
        results.push_back(expr(e.elseExpr.get(), scope));
    // The first result that has a type decides the type of the CASE. NULLs and untyped binds
    // before it do not, and they are converted to it afterwards; if no result has a type, the CASE
    // is text.
    TExpr model;
    model.kind = TExpr::Kind::Null;
    for (const auto &r : results)
        if (r.kind == TExpr::Kind::Typed) {
            model = r;
            break;
        }
    const Cat mc = catOf(model);
    // Size and fraction are collected from the results as they were written, starting from the
    // model's. They are kept apart from the model, because convertLike still needs the model as it
    // is.
    ColumnInfo numberSize = model.info;
    widenNumbers(numberSize, results);
    ColumnInfo fractions = model.info;
    widenFractions(fractions, results);
    for (auto &r : results) {
        const Cat c = catOf(r);
        // The branches must share one category; Oracle does not convert between them here, so a
        // number beside a text is ORA-00932 rather than a silent conversion.
        if (c != Cat::Unknown && c != mc)
            fail(932, {typeWord(mc), typeWord(c)}, e.offset);
        r = convertLike(r, model, e.offset);
    }
    QString s = QStringLiteral("(CASE");
    for (int i = 0; i < conds.size(); ++i)
        s += QStringLiteral(" WHEN ") + conds[i] + QStringLiteral(" THEN ") + results[size_t(i)].sql;
    if (e.elseExpr)
        s += QStringLiteral(" ELSE ") + results.back().sql;
    s += QStringLiteral(" END)");
    // The model gives the type, and the lines after it widen that type to hold every branch: text
    // gets the longest length, numbers of mixed size lose their bounds, and timestamps take the
    // most digits.
    ColumnInfo info = mc == Cat::Unknown ? textInfo(0) : unnamed(model.info);
    if (mc == Cat::Text)
        info = varyingInfo(info.type, results);
    info.precision = mc == Cat::Num ? numberSize.precision : info.precision;
    info.scale = mc == Cat::Num ? numberSize.scale : info.scale;
    info.scaleGiven = mc == Cat::Num ? numberSize.scaleGiven : info.scaleGiven;
    widenFraction(info, fractions);
    return typed(s, info);
}

TExpr Translator::cast(const Expr &e, Scope &scope)
{
    if (e.args.empty())
        fail(936, {}, e.offset);
    if (e.name == QLatin1String("INTERVAL"))
        return intervalExpression(e, scope);
    const TExpr x = expr(e.args[0].get(), scope);
    const ast::DataType &t = e.castType;
    const QString &n = t.name;
    // Datetime types with zones and intervals are offered to datetimeCast first. What it declines
    // goes through the comparisons of type names below, and a name matching none of them is
    // reported as unsupported.
    if (TExpr r; datetimeCast(x, t, e.offset, r))
        return r;
    if (n == QLatin1String("NUMBER") || n == QLatin1String("INTEGER") || n == QLatin1String("INT") ||
        n == QLatin1String("SMALLINT") || n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC") ||
        n == QLatin1String("FLOAT")) {
        const TExpr v = toNum(x, e.offset);
        int p = t.precision, s = t.scale;
        if (n == QLatin1String("INTEGER") || n == QLatin1String("INT") || n == QLatin1String("SMALLINT")) {
            p = 38;
            s = 0;
        }
        if (n == QLatin1String("FLOAT"))
            p = s = -1;
        // DECIMAL and NUMERIC without a precision are NUMBER(*,0), as their columns are
        if ((n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC")) && p < 0 && !t.scaleGiven &&
            s < 0)
            s = 0;
        const bool scaleGiven = n != QLatin1String("FLOAT") && (t.scaleGiven || s >= 0);
        // NUMBER without any size, and FLOAT, accept the number unchanged. With a precision but no
        // scale the scale is 0, so NUMBER(5) rounds to whole numbers.
        if (p < 0 && !scaleGiven)
            return v;
        if (p >= 0 && !scaleGiven)
            s = 0;
        ColumnInfo info = numberInfo();
        info.precision = p;
        info.scale = s;
        // A scale of -1 is also the mark for no scale at all. The flag is set just for that value
        // and says it was really written, as in NUMBER(5,-1), which rounds to tens.
        info.scaleGiven = s == -1;
        // NUMBER(*,s) holds 38 digits: without the bound given, the store function would take
        // any number of digits (and a negative scale for none)
        return typed(QStringLiteral("ora_store_num(") + v.sql + QStringLiteral(", ") +
                         QString::number(p < 0 ? 38 : p) + QStringLiteral(", ") + QString::number(s) +
                         QStringLiteral(", NULL)"),
                     info);
    }
    if (n == QLatin1String("VARCHAR2") || n == QLatin1String("VARCHAR") || n == QLatin1String("CHAR") ||
        n == QLatin1String("NCHAR") || n == QLatin1String("NVARCHAR2")) {
        const TExpr v = toText(x, e.offset);
        const bool pad = n == QLatin1String("CHAR") || n == QLatin1String("NCHAR");
        const bool national = n.startsWith(QLatin1Char('N'));
        // CHAR without a length is one character long. VARCHAR2 without one is marked -1 and
        // passes the text on without a length check.
        const int len = t.length > 0 ? t.length : (pad ? 1 : -1);
        const OraType type = pad ? (national ? OraType::NChar : OraType::Char)
                                 : (national ? OraType::NVarchar2 : OraType::Varchar2);
        if (len < 0)
            return typed(v.sql, national ? nationalInfo(0, type) : textInfo(4000, type));
        // Uses the function that stores column values, so a cast is bound by the same length rules
        // and padding. The last argument is NULL because there is no column to name in an error.
        return typed(QStringLiteral("ora_store_text(") + v.sql + QStringLiteral(", ") + QString::number(len) +
                         QStringLiteral(", ") + QString::number(t.charSemantics || national ? 1 : 0) +
                         QStringLiteral(", ") + QString::number(pad ? 1 : 0) + QStringLiteral(", NULL)"),
                     national ? nationalInfo(len, type) : textInfo(len, type));
    }
    if (n == QLatin1String("DATE"))
        return toDate(x, e.offset);
    if (n == QLatin1String("TIMESTAMP")) {
        // TIMESTAMP(f) keeps f fractional digits, rounded, as a column of that type does; 6
        // when f is left out
        TExpr v = toTs(x, e.offset);
        const int f = t.fraction < 0 ? 6 : t.fraction;
        if (f < 9 && v.kind != TExpr::Kind::Null)
            v.sql = QStringLiteral("ora_round_ts(") + v.sql + QStringLiteral(", ") + QString::number(f) +
                    QLatin1Char(')');
        // The type is adjusted even when no rounding was written, as for nine digits or a NULL,
        // since the digits shown by TO_CHAR and by derived columns come from here.
        v.info.scale = f;
        v.info.typeName = QStringLiteral("TIMESTAMP(%1)").arg(f);
        return v;
    }
    if (n == QLatin1String("RAW"))
        return toRaw(x, e.offset);
    if (n == QLatin1String("CLOB") || n == QLatin1String("NCLOB")) {
        TExpr v = toText(x, e.offset);
        v.info = textInfo(4000, OraType::Clob);
        return v;
    }
    if (n == QLatin1String("BINARY_FLOAT") || n == QLatin1String("BINARY_DOUBLE")) {
        const bool single = n == QLatin1String("BINARY_FLOAT");
        const TExpr v = toNum(x, e.offset);
        // A NULL literal is not wrapped in a call, but it still takes on the binary type.
        return typed(v.kind == TExpr::Kind::Null ? v.sql : binaryNumber(v.sql, single),
                     binaryNumberInfo(single));
    }
    unsupported(QStringLiteral("CAST AS ") + (t.text.isEmpty() ? n : t.text), e.offset);
}

// ---------------------------------------------------------------- functions

static QString argList(const QStringList &a)
{
    return a.join(QStringLiteral(", "));
}

TExpr Translator::windowFunction(const Expr &e, Scope &scope, const QString &callSql, const ColumnInfo &info)
{
    // where windows are allowed at all is checked as the call begins (function())
    if (tableExpr)
        fail(30483, {}, e.offset);
    const ast::WindowSpec &w = *e.over;
    const bool agg = scope.aggregatesAllowed;
    QStringList parts;
    QStringList pb;
    // a window's keys are compared and sorted: no LOB, as in GROUP BY and ORDER BY
    for (const auto &p : w.partitionBy) {
        const TExpr k = expr(p.get(), scope);
        refuseLob(k.info, p ? p->offset : e.offset);
        pb << k.sql;
    }
    if (!pb.isEmpty())
        parts << QStringLiteral("PARTITION BY ") + argList(pb);
    QStringList ob;
    // RANGE with an offset over a DATE or TIMESTAMP key: the key becomes its seconds and the
    // offset (days, or a day-to-second interval) too, so SQLite's numeric frames measure time.
    QString frame = w.frameText.simplified().toUpper();
    const bool rangeOffset =
        frame.startsWith(QLatin1String("RANGE")) &&
        (frame.contains(QLatin1String("INTERVAL")) ||
         frame.contains(QRegularExpression(QStringLiteral("[0-9] (PRECEDING|FOLLOWING)"))));
    // Oracle's shapes of a frame (ORA-30486): it does not begin at UNBOUNDED FOLLOWING nor end at
    // UNBOUNDED PRECEDING nor end before it begins, and a RANGE offset measures one ORDER BY key.
    if (!frame.isEmpty()) {
        // Numbers the places a bound can take from the start of the partition to its end: 0 is the
        // start, 1 before the row, 2 the row, 3 after it, 4 the end. A frame whose end has a lower
        // number than its start is refused.
        auto rank = [](const QString &bound) {
            if (bound == QLatin1String("UNBOUNDED PRECEDING"))
                return 0;
            if (bound == QLatin1String("CURRENT ROW"))
                return 2;
            if (bound == QLatin1String("UNBOUNDED FOLLOWING"))
                return 4;
            return bound.endsWith(QLatin1String("PRECEDING")) ? 1 : 3;
        };
        // A frame without BETWEEN gives its start and ends at the current row, which is why to
        // begins as 2. ROWS BETWEEN 1 FOLLOWING AND CURRENT ROW gives 3 and 2 and fails with
        // ORA-30486.
        const QString bounds = frame.section(u' ', 1);
        int from = 0, to = 2;
        if (bounds.startsWith(QLatin1String("BETWEEN "))) {
            from = rank(bounds.mid(8).section(QStringLiteral(" AND "), 0, 0));
            to = rank(bounds.section(QStringLiteral(" AND "), 1));
        } else {
            from = rank(bounds);
        }
        if (from == 4 || to == 0 || to < from || (rangeOffset && w.orderBy.size() != 1))
            fail(30486, {}, e.offset);
        // ROWS counts whole rows: a fractional offset is cut to its whole part
        if (frame.startsWith(QLatin1String("ROWS"))) {
            static const QRegularExpression offset(QStringLiteral("[0-9.Ee+-]+(?= (PRECEDING|FOLLOWING))"));
            // The frame is rebuilt around the changed numbers, so ROWS 2.7 PRECEDING becomes ROWS
            // 2 PRECEDING. The cap at 1e15 keeps the conversion to a 64-bit integer within its
            // range.
            QString whole;
            qsizetype at = 0;
            for (auto m = offset.globalMatch(frame); m.hasNext();) {
                const QRegularExpressionMatch x = m.next();
                whole += frame.mid(at, x.capturedStart() - at) +
                         QString::number(qint64(std::min(x.captured().toDouble(), 1e15)));
                at = x.capturedEnd();
            }
            frame = whole + frame.mid(at);
        }
    }
    for (const auto &o : w.orderBy) {
        TExpr t = expr(o.expr.get(), scope);
        refuseLob(t.info, o.expr ? o.expr->offset : e.offset);
        const OraType type = t.info.type;
        const bool timeKey = type == OraType::Date || type == OraType::Timestamp ||
                             type == OraType::TimestampTz || type == OraType::TimestampLtz;
        if (rangeOffset && w.orderBy.size() == 1 && timeKey && t.kind == TExpr::Kind::Typed) {
            // A date becomes whole seconds. For a timestamp the first 19 characters give the
            // seconds and the rest the fraction: the text '.500000000' with a 0 in front reads as
            // 0.5 and is added.
            const QString seconds = type == OraType::Date
                                        ? QString(QStringLiteral("CAST(strftime('%s', ") + t.sql +
                                                  QStringLiteral(") AS INTEGER)"))
                                        : QString(QStringLiteral("(strftime('%s', substr(") + t.sql +
                                                  QStringLiteral(", 1, 19)) + CAST('0' || substr(") + t.sql +
                                                  QStringLiteral(", 20) AS REAL))"));
            t = typed(seconds, numberInfo());
            static const QRegularExpression offset(
                QStringLiteral("(INTERVAL )?([0-9.Ee+-]+) (PRECEDING|FOLLOWING)"));
            QString changed;
            qsizetype from = 0;
            for (auto m = offset.globalMatch(frame); m.hasNext();) {
                const QRegularExpressionMatch x = m.next();
                // A plain number counts days, so RANGE 7 PRECEDING becomes 604800 PRECEDING, on
                // the scale of the key above. A number behind INTERVAL is taken as seconds
                // already, and the word is dropped, since SQLite's frames do not know it.
                const double seconds = x.captured(2).toDouble() * (x.capturedLength(1) ? 1 : 86400);
                changed += frame.mid(from, x.capturedStart() - from) + QString::number(seconds, 'g', 17) +
                           u' ' + x.captured(3);
                from = x.capturedEnd();
            }
            frame = changed + frame.mid(from);
        } else if (frame.contains(QLatin1String("INTERVAL"))) {
            // an interval measures only a DATE or TIMESTAMP key
            fail(902, {}, e.offset);
        }
        // SQLite measures a RANGE offset on the key's value: a number, the double nearest to it
        const bool exactKey = exactNumber(t) || t.kind != TExpr::Kind::Typed;
        // Binds and NULLs are sorted as they are. Other inexact numbers get a sort key, except
        // under a RANGE offset, where SQLite has to add and subtract and needs a number, not a
        // key.
        QString s = rangeOffset && catOfType(t.info.type) == Cat::Num && !exactKey
                        ? QStringLiteral("CAST(") + t.sql + QStringLiteral(" AS REAL)")
                        : sortKey(t.sql, t.info, exactKey);
        // Oracle puts NULLs last when ascending and first when descending, and SQLite does the
        // opposite. The place is therefore written out in every case; 0 in nulls means the
        // statement did not say.
        const bool first = o.nulls == 1 || (o.nulls == 0 && o.descending);
        s += (o.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
             (first ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
        ob << s;
    }
    if (!ob.isEmpty())
        parts << QStringLiteral("ORDER BY ") + argList(ob);
    if (!frame.isEmpty()) {
        // The frame is copied into the SQL as text, so it is limited to words, numbers and signs.
        // Anything more, such as an expression in parentheses, is reported as unsupported.
        static const QRegularExpression words(QStringLiteral("^[A-Za-z0-9_.+\\s]+$"));
        if (!words.match(frame).hasMatch())
            unsupported(QStringLiteral("window frame ") + w.frameText.simplified(), e.offset);
        parts << frame;
    }
    scope.aggregatesAllowed = agg;
    return typed(callSql + QStringLiteral(" OVER (") + parts.join(QLatin1Char(' ')) + QLatin1Char(')'), info);
}

// Decides what a call means by trying one reading after another: stored functions with named
// arguments, the special forms, group and ranking functions, those whose result type depends on
// their arguments, then the table of built-in functions. Stored functions come last, so a built-in
// name is not hidden by one of the user's.
TExpr Translator::function(const Expr &e, Scope &scope)
{
    // See groupCallScopes: a group function of a subquery (not an analytic one).
    struct GroupCall
    {
        // Notes the scope while a subquery's group function is translated, so that column() can
        // tell when its arguments read an outer block (see keepInGroupCallBlocks). The destructor
        // takes the entry off again on each way out, errors included.
        std::vector<Scope *> &scopes;
        bool entered;
        ~GroupCall()
        {
            if (entered)
                scopes.pop_back();
        }
    } groupCall{groupCallScopes, !e.over && scope.parent && !scope.hierarchy && !tableExpr &&
                                     e.parts.size() == 1 && !e.parts[0].quoted &&
                                     (e.keep || isAggregateName(functionName(e)))};
    if (groupCall.entered)
        groupCallScopes.push_back(&scope);

    // A window function's arguments, partition and order keys hold no window function.
    struct Windows
    {
        bool &allowed;
        const bool saved;
        Windows(bool &a, bool inside) : allowed(a), saved(a) { allowed = allowed && !inside; }
        ~Windows() { allowed = saved; }
    };
    // Tested before windows below withdraws the permission. In the other order each analytic call
    // would refuse itself.
    if (e.over && !scope.windowsAllowed)
        fail(30483, {}, e.offset);
    const Windows windows(scope.windowsAllowed, e.over != nullptr);
    if (!e.argNames.empty()) {
        // named notation: stored functions only
        if (!tableExpr || storedCallsAllowed)
            if (auto call = storedCall(e.parts, e.args, scope, e.argNames))
                return *call;
        unsupported(QStringLiteral("named argument notation"), e.offset);
    }
    {
        // The special handlers see the call before any name is tested here. They answer false for
        // forms they do not take, and these continue below.
        TExpr special;
        if (datetimeFunction(e, scope, special) || moreFunction(e, scope, special) ||
            specialFunction(e, scope, special))
            return special;
    }
    const QString name = functionName(e);
    const int argc = int(e.args.size());
    // A name with an owner or a package in front is not a built-in function, so a stored function
    // is the one reading left.
    if (e.parts.size() != 1) {
        if (!tableExpr || storedCallsAllowed)
            if (auto call = storedCall(e.parts, e.args, scope))
                return *call;
        fail(904, {quotedPath(e.parts)}, e.offset);
    }
    auto arity = [&](int lo, int hi) {
        if (argc < lo || argc > hi)
            fail(909, {}, e.offset);
    };
    // Each use translates the argument anew and records its columns and binds again, so the code
    // below asks once per argument and keeps the result.
    auto arg = [&](int i) { return expr(e.args[size_t(i)].get(), scope); };
    auto argOffset = [&](int i) { return e.args[size_t(i)] ? e.args[size_t(i)]->offset : e.offset; };

    // Group and analytic functions
    if (isAggregateName(name)) {
        if (tableExpr)
            fail(934, {}, e.offset);
        if (!e.over) {
            if (!scope.aggregatesAllowed)
                fail(934, {}, e.offset);
            // Refused for a group function written directly inside another. A subquery in between
            // clears the flag, and an analytic call does not set it, so SUM(SUM(x)) OVER ()
            // passes.
            if (inAggregate)
                unsupported(QStringLiteral("nested group functions"), e.offset);
            scope.hasAggregate = true;
        }
        if (e.star) {
            if (name != QLatin1String("COUNT"))
                fail(936, {}, e.offset);
            const QString c = QStringLiteral("count(*)");
            return e.over ? windowFunction(e, scope, c, numberInfo()) : typed(c, numberInfo());
        }
        arity(1, 1);
        // The old value is kept and put back, since this call may itself stand in the argument of
        // another.
        const bool outerAgg = inAggregate;
        inAggregate = !e.over;
        TExpr a = arg(0);
        inAggregate = outerAgg;
        // MIN and MAX compare their values and DISTINCT sorts them, which a LOB refuses; COUNT of
        // a LOB only counts
        if (e.distinct || name == QLatin1String("MIN") || name == QLatin1String("MAX"))
            refuseLob(a.info, argOffset(0));
        if (e.over && e.distinct) {
            // DISTINCT in an analytic aggregate: over whole partitions only
            if (!e.over->orderBy.empty() || !e.over->frameText.isEmpty())
                fail(30487, {}, e.over->orderBy.empty() ? e.offset : e.over->orderBy.front().expr->offset);
            const bool count = name == QLatin1String("COUNT");
            // SQLite has no DISTINCT in window functions, so one function covers three: its first
            // argument is 0 for COUNT, 1 for SUM and 2 for AVG, and the second says whether the
            // values are numbers. MIN and MAX go on below, where DISTINCT changes nothing.
            if (count || name == QLatin1String("SUM") || name == QLatin1String("AVG")) {
                const TExpr x = count ? a : toNum(a, argOffset(0));
                const QString kind = count                          ? QStringLiteral("0")
                                     : name == QLatin1String("SUM") ? QStringLiteral("1")
                                                                    : QStringLiteral("2");
                return windowFunction(e, scope,
                                      QStringLiteral("ora_distinct(") + kind + QStringLiteral(", ") +
                                          (catOf(x) == Cat::Num ? QStringLiteral("1") : QStringLiteral("0")) +
                                          QStringLiteral(", ") +
                                          (x.rowidBase.isEmpty() ? x.sql : x.rowidBase) + QLatin1Char(')'),
                                      numberInfo());
            }
        }
        const QString d = e.distinct ? QStringLiteral("DISTINCT ") : QString();
        QString c;
        ColumnInfo info = numberInfo();
        if (name == QLatin1String("COUNT")) {
            c = QStringLiteral("count(") + d + (a.rowidBase.isEmpty() ? a.sql : a.rowidBase) +
                QLatin1Char(')');
        } else if (name == QLatin1String("SUM") || name == QLatin1String("AVG")) {
            a = toNum(a, argOffset(0));
            c = (name == QLatin1String("SUM") ? QStringLiteral("ora_sum(") : QStringLiteral("ora_avg(")) + d +
                a.sql + QLatin1Char(')');
        } else {
            // SQLite's own MAX and MIN rank a NUMBER stored as TEXT above every other number
            QString fn = name.toLower();
            // Keys sort as their numbers do, so the extreme key belongs to the extreme number, and
            // ora_num_of_key turns it back. SQLite can read that key from one end of the column's
            // index and need not visit every row.
            if (keyedColumn(a) && !e.over) {
                // the greatest key, which the column's index holds
                c = QStringLiteral("ora_num_of_key(") + fn + QLatin1Char('(') + d +
                    QStringLiteral("ora_num_key(") + a.sql + QStringLiteral(")))");
            } else {
                // A computed number that may be stored as text needs an aggregate that compares by
                // value. The form with OVER is a function of its own.
                if (catOf(a) == Cat::Num && a.kind == TExpr::Kind::Typed && !exactNumber(a))
                    fn = QStringLiteral("ora_num_") + fn + (e.over ? QStringLiteral("_over") : QString());
                c = fn + QLatin1Char('(') + a.sql + QLatin1Char(')');
            }
            // The result is one of the values, so it keeps the argument's type, without the
            // column's name and with NULL possible, as over no rows.
            info = unnamed(a.info);
        }
        return e.over ? windowFunction(e, scope, c, info) : typed(c, info);
    }
    if (name == QLatin1String("RANK") || name == QLatin1String("DENSE_RANK") ||
        name == QLatin1String("ROW_NUMBER")) {
        if (!e.over) {
            if (argc > 0 && name != QLatin1String("ROW_NUMBER"))
                unsupported(name + QStringLiteral(" WITHIN GROUP"), e.offset);
            fail(30484, {}, e.offset);
        }
        arity(0, 0);
        // SQLite would accept a ranking without an order and give an arbitrary answer; Oracle
        // refuses it with ORA-30485.
        if (e.over->orderBy.empty())
            fail(30485, {}, e.offset);
        return windowFunction(e, scope, name.toLower() + QStringLiteral("()"), numberInfo());
    }
    // Every analytic function this code knows has returned by now, so an OVER clause that is still
    // here belongs to something else.
    if (e.over)
        unsupported(QStringLiteral("analytic function ") + name, e.offset);
    if (e.star)
        fail(936, {}, e.offset);

    if (name == QLatin1String("NVL")) {
        arity(2, 2);
        TExpr a = arg(0), b = arg(1);
        // The first argument decides the type unless it is a NULL or an untyped bind; then the
        // second does. The size of the result is widened over both, since either may be the one
        // returned.
        const TExpr &model = a.kind == TExpr::Kind::Typed ? a : b;
        ColumnInfo info = unnamed(model.kind == TExpr::Kind::Typed ? model.info : textInfo(0));
        // of a NULL, a CHAR second is VARCHAR2 (compared without blank-padding), as in PL/SQL
        if (a.kind != TExpr::Kind::Typed && blankPadded(b))
            info = varyingInfo(b.info.type, {b});
        widenNumbers(info, {a, b});
        widenFractions(info, {a, b});
        a = convertLike(a, model, e.offset);
        b = convertLike(b, model, e.offset);
        return typed(call("ifnull", a.sql, b.sql), info);
    }
    if (name == QLatin1String("NVL2")) {
        arity(3, 3);
        const TExpr a = arg(0);
        TExpr b = arg(1), c = arg(2);
        // The second and third arguments are the possible results, so the type comes from them and
        // not from the first, which is just tested for NULL.
        const TExpr &model = b.kind == TExpr::Kind::Typed ? b : c;
        ColumnInfo info = unnamed(model.kind == TExpr::Kind::Typed ? model.info : textInfo(0));
        widenNumbers(info, {b, c});
        widenFractions(info, {b, c});
        b = convertLike(b, model, e.offset);
        c = convertLike(c, model, e.offset);
        return typed(QStringLiteral("(CASE WHEN ") + (a.rowidBase.isEmpty() ? a.sql : a.rowidBase) +
                         QStringLiteral(" IS NOT NULL THEN ") + b.sql + QStringLiteral(" ELSE ") + c.sql +
                         QStringLiteral(" END)"),
                     info);
    }
    if (name == QLatin1String("DECODE")) {
        if (argc < 3)
            fail(938, {}, e.offset);
        if (argc > 255)
            fail(939, {}, e.offset);
        const TExpr x = arg(0);
        refuseLob(x.info, argOffset(0));
        std::vector<TExpr> results;
        QStringList conds;
        // The expression and every search value are compared in the type of the first search
        // value: DECODE(1, '01', ...) compares the texts '1' and '01'.
        const TExpr firstSearch = arg(1);
        const Cat compareAs = catOf(firstSearch);
        // Search values and results alternate from position 1, and a last argument without a
        // partner is the default. The first search value was translated above and is used again,
        // not translated twice.
        for (int i = 1; i + 1 < argc; i += 2) {
            TExpr a = x, s = i == 1 ? firstSearch : arg(i);
            // A NULL or a bind as first search value gives no type to compare in, so each pair is
            // unified by itself.
            if (compareAs == Cat::Unknown) {
                unify(a, s, argOffset(i));
            } else {
                a = toCat(a, compareAs, argOffset(0));
                s = toCat(s, compareAs, argOffset(i));
            }
            // IS in place of = makes two NULLs equal, which is DECODE's rule: DECODE(x, NULL,
            // 'none', x) finds the NULL.
            conds << QStringLiteral("(") + a.sql + QStringLiteral(" IS ") + s.sql + QLatin1Char(')');
            results.push_back(arg(i + 1));
        }
        // An even number of arguments means a default: DECODE(x, 1, 'a', 'b') has four. Without
        // one the CASE has no ELSE and gives NULL.
        const bool hasDefault = argc % 2 == 0;
        if (hasDefault)
            results.push_back(arg(argc - 1));
        // The first result decides the type; a NULL or CHAR first result makes it VARCHAR2, a
        // national one NVARCHAR2.
        TExpr model = results.front();
        if (catOf(model) == Cat::Unknown || catOf(model) == Cat::Text)
            model =
                typed(QString(), textInfo(0, model.kind == TExpr::Kind::Typed && nationalText(model.info.type)
                                                 ? OraType::NVarchar2
                                                 : OraType::Varchar2));
        ColumnInfo fractions = model.info;
        widenFractions(fractions, results);
        // Unlike CASE, DECODE converts later results to the type of the first, so a number after a
        // text becomes text.
        for (auto &r : results)
            r = toCat(r, catOf(model), e.offset);
        QString s = QStringLiteral("(CASE");
        for (int i = 0; i < conds.size(); ++i)
            s += QStringLiteral(" WHEN ") + conds[i] + QStringLiteral(" THEN ") + results[size_t(i)].sql;
        if (hasDefault)
            s += QStringLiteral(" ELSE ") + results.back().sql;
        s += QStringLiteral(" END)");
        const Cat resultCat = catOf(model);
        ColumnInfo other = unnamed(model.info);
        widenFraction(other, fractions);
        // Text gets the length of its longest result. A number comes out as a NUMBER without size,
        // whatever the first result's column was.
        return typed(s, resultCat == Cat::Text  ? varyingInfo(model.info.type, results)
                        : resultCat == Cat::Num ? numberInfo()
                                                : other);
    }
    if (name == QLatin1String("COALESCE") || name == QLatin1String("GREATEST") ||
        name == QLatin1String("LEAST")) {
        if (argc < 1)
            fail(938, {}, e.offset);
        std::vector<TExpr> a;
        for (int i = 0; i < argc; ++i)
            a.push_back(arg(i));
        TExpr model;
        model.kind = TExpr::Kind::Null;
        for (const auto &x : a)
            if (x.kind == TExpr::Kind::Typed) {
                model = x;
                break;
            }
        // GREATEST and LEAST convert to their first argument's type, while COALESCE demands the
        // same category throughout. If the first argument has no type, the first one that does is
        // used for all three.
        if (name != QLatin1String("COALESCE"))
            model = a.front().kind == TExpr::Kind::Typed ? a.front() : model;
        ColumnInfo numberSize = model.info;
        widenNumbers(numberSize, a);
        ColumnInfo fractions = model.info;
        widenFractions(fractions, a);
        QStringList parts;
        for (auto &x : a) {
            if (name == QLatin1String("COALESCE") && catOf(x) != Cat::Unknown && catOf(model) != catOf(x))
                fail(932, {typeWord(catOf(model)), typeWord(catOf(x))}, e.offset);
            x = convertLike(x, model, e.offset);
            parts << x.sql;
        }
        ColumnInfo info = catOf(model) == Cat::Unknown ? textInfo(0) : unnamed(model.info);
        if (catOf(model) == Cat::Text)
            info = varyingInfo(info.type, a);
        widenFraction(info, fractions);
        if (catOf(model) == Cat::Num) {
            info.precision = numberSize.precision;
            info.scale = numberSize.scale;
            info.scaleGiven = numberSize.scaleGiven;
        }
        // A single argument is returned directly: SQLite's coalesce needs two, and max or min with
        // one argument would be its group function.
        if (argc == 1)
            return typed(parts.front(), info);
        if (name != QLatin1String("COALESCE") && catOf(model) == Cat::Num &&
            !std::all_of(a.begin(), a.end(),
                         [](const TExpr &x) { return exactNumber(x) || x.kind != TExpr::Kind::Typed; })) {
            // numbers that may be stored as TEXT: compared by value, NULL if any is NULL
            if (parts.size() > 8)
                unsupported(name + QStringLiteral(" of more than 8 computed numbers"), e.offset);
            const QString op =
                name == QLatin1String("GREATEST") ? QStringLiteral(" >= 0") : QStringLiteral(" <= 0");
            QString acc = parts.front();
            for (int i = 1; i < parts.size(); ++i)
                acc = QStringLiteral("(CASE WHEN ora_num_cmp(") + acc + QStringLiteral(", ") + parts[i] +
                      QLatin1Char(')') + op + QStringLiteral(" THEN ") + acc + QStringLiteral(" ELSE ") +
                      parts[i] + QStringLiteral(" END)");
            return typed(QStringLiteral("(CASE WHEN ") + parts.join(QStringLiteral(" IS NULL OR ")) +
                             QStringLiteral(" IS NULL THEN NULL ELSE ") + acc + QStringLiteral(" END)"),
                         info);
        }
        // SQLite's max and min with several arguments give NULL when one of them is NULL, as
        // GREATEST and LEAST do, so exact numbers, text and dates can use them directly.
        const char *fn = name == QLatin1String("COALESCE")   ? "coalesce"
                         : name == QLatin1String("GREATEST") ? "max"
                                                             : "min";
        return typed(QLatin1String(fn) + QLatin1Char('(') + argList(parts) + QLatin1Char(')'), info);
    }
    if (name == QLatin1String("TRIM")) {
        arity(1, 2);
        // The text is the last argument, and the characters to remove, if given, come first.
        // Without them a blank is removed, and without LEADING or TRAILING it is removed at both
        // ends.
        const TExpr src = toText(arg(argc - 1), e.offset);
        const QString set = argc == 2 ? toText(arg(0), e.offset).sql : QStringLiteral("' '");
        const QString form = e.name == QLatin1String("LEADING")    ? QStringLiteral("'L'")
                             : e.name == QLatin1String("TRAILING") ? QStringLiteral("'T'")
                                                                   : QStringLiteral("'B'");
        return typed(QStringLiteral("ora_trim(") + src.sql + QStringLiteral(", ") + form +
                         QStringLiteral(", ") + set + QLatin1Char(')'),
                     nationalTyped(src) ? nationalInfo(textChars(src)) : textInfo(src.info.dataLength));
    }
    if (name == QLatin1String("TO_CHAR")) {
        arity(1, 3);
        TExpr a = arg(0);
        QStringList rest;
        for (int i = 1; i < argc; ++i)
            rest << toText(arg(i), argOffset(i)).sql;
        // Reaching the end of the switch means the value is to be formatted as a number: a number
        // itself, or a text or bind given with a format, which toNum converts first.
        switch (catOf(a)) {
        case Cat::Ts:
            // FF without a digit count shows the value's type's fractional digits
            if (rest.isEmpty())
                return toText(a, e.offset);
            return typed(
                QStringLiteral("ora_to_char_ts(") +
                    argList(QStringList{a.sql, QString::number(fractionShown(a.info.scale))} + rest) +
                    QLatin1Char(')'),
                textInfo(75));
        case Cat::Date:
            return typed(QStringLiteral("ora_to_char_date(") + argList(QStringList{a.sql} + rest) +
                             QLatin1Char(')'),
                         textInfo(75));
        case Cat::Text:
            if (rest.isEmpty() && isLob(a) && a.info.type != OraType::Long)
                return typed(call("ora_lob_to_char", a.sql), textInfo(4000));
            // national text comes out in the database character set: its bytes are UTF-8's
            // (of as many characters, which TO_NCHAR, its alias, keeps)
            if (rest.isEmpty() && nationalTyped(a)) {
                // A character takes at most four bytes in UTF-8, so ten characters are described
                // as 40 bytes, capped at 4,000. The count of characters is kept beside it.
                ColumnInfo info = textInfo(std::min(4000, textChars(a) * 4));
                info.charLength = textChars(a);
                return typed(a.sql, info);
            }
            if (rest.isEmpty())
                return toText(a, e.offset);
            break;
        case Cat::Raw:
            return toText(a, e.offset);
        case Cat::Unknown:
            // TO_CHAR(NULL) is a VARCHAR2 NULL, unlike the literal: NULLIF takes it as text,
            // which is what it is written for
            if (rest.isEmpty())
                return a.kind == TExpr::Kind::Null ? typed(a.sql, textInfo(0)) : toText(a, e.offset);
            break;
        default:
            break;
        }
        a = toNum(a, e.offset);
        return typed(QStringLiteral("ora_to_char_num(") + argList(QStringList{a.sql} + rest) +
                         QLatin1Char(')'),
                     textInfo(64));
    }
    if (name == QLatin1String("TO_NUMBER")) {
        arity(1, 3);
        TExpr a = arg(0);
        // A number without a format is already the answer. In the other cases the value is turned
        // into text first, because a format describes how text is to be read.
        if (argc == 1 && catOf(a) == Cat::Num)
            return typed(a.sql, numberInfo());
        QStringList parts{toText(a, e.offset).sql};
        for (int i = 1; i < argc; ++i)
            parts << toText(arg(i), argOffset(i)).sql;
        return typed(QStringLiteral("ora_to_number(") + argList(parts) + QLatin1Char(')'), numberInfo());
    }
    if (name == QLatin1String("ROUND") || name == QLatin1String("TRUNC")) {
        arity(1, 2);
        TExpr a = arg(0);
        const bool round = name == QLatin1String("ROUND");
        // The type of the first argument picks the function: a date is rounded to a unit named by
        // text, a number to a count of digits. A TIMESTAMP is brought to a DATE first.
        if (catOf(a) == Cat::Date || catOf(a) == Cat::Ts) {
            a = toDate(a, e.offset);
            QStringList parts{a.sql};
            if (argc > 1)
                parts << toText(arg(1), argOffset(1)).sql;
            return typed((round ? QStringLiteral("ora_round_date(") : QStringLiteral("ora_trunc_date(")) +
                             argList(parts) + QLatin1Char(')'),
                         dateInfo());
        }
        QStringList parts{toNum(a, e.offset).sql};
        if (argc > 1)
            parts << toNum(arg(1), argOffset(1)).sql;
        return typed((round ? QStringLiteral("ora_round(") : QStringLiteral("ora_trunc(")) + argList(parts) +
                         QLatin1Char(')'),
                     numberInfo());
    }
    // The functions of the one list whose code did not take the call above.
    const fn::BuiltinFunction *f = fn::findBuiltinFunction(name);
    // An alias is translated as the function it stands for, by replacing the last name part in a
    // copy of the node and starting over. Afterwards just the result's type is adjusted where the
    // two names differ in it.
    if (f && f->form == fn::FunctionForm::Alias) {
        Expr copy = e;
        copy.parts.back().text = QLatin1String(f->sql);
        TExpr out = expr(&copy, scope);
        out.info = unnamed(out.info);
        if (name == QLatin1String("TO_CLOB") || name == QLatin1String("TO_NCLOB"))
            out.info = textInfo(4000, OraType::Clob);
        else if ((name == QLatin1String("TO_NCHAR") || name == QLatin1String("RAWTONHEX")) &&
                 catOf(out) == Cat::Text && !isLob(out))
            out.info = nationalInfo(out.info.charLength > 0 ? out.info.charLength : out.info.dataLength);
        return out;
    }
    if (f && f->form == fn::FunctionForm::Unsupported)
        unsupported(QStringLiteral("function ") + name, e.offset);
    if (f && f->form == fn::FunctionForm::Call) {
        arity(f->minArgs, f->maxArgs);
        if (e.distinct)
            fail(30482, {}, e.offset);
        QStringList parts;
        int firstLength = 0, firstChars = 0;
        bool lobFirst = false, nationalFirst = false;
        // The kinds string has one letter per argument, saying what to convert it to: n for
        // number, d for date, r for RAW and anything else for text. Arguments past its end are not
        // passed on.
        const int kinds = int(qstrlen(f->kinds));
        for (int i = 0; i < argc && i < kinds; ++i) {
            TExpr a = arg(i);
            if (i == 0) {
                lobFirst = isLob(a);
                nationalFirst = a.kind == TExpr::Kind::Typed && nationalText(a.info.type);
            }
            // A BLOB's length is its bytes; a RAW is read as its hexadecimal text like any other
            // text argument.
            if (i == 0 && a.kind == TExpr::Kind::Typed && a.info.type == OraType::Blob &&
                (name == QLatin1String("LENGTH") || name == QLatin1String("LENGTHB")))
                return typed(call("length", a.sql), numberInfo());
            // an empty CLOB ('') is not NULL: its length is 0
            if (i == 0 && lobFirst && name == QLatin1String("LENGTH"))
                return typed(QStringLiteral("ifnull(") + call("ora_length", a.sql) + QStringLiteral(", ") +
                                 call("length", a.sql) + QLatin1Char(')'),
                             numberInfo());
            switch (f->kinds[i]) {
            case 'n':
                a = toNum(a, argOffset(i));
                break;
            case 'd':
                a = toDate(a, argOffset(i));
                break;
            case 'r':
                a = toRaw(a, argOffset(i));
                break;
            default:
                a = toText(a, argOffset(i));
            }
            // Many text functions give back no more than they are given, so the first argument's
            // length, read after its conversion, is kept to size the result.
            if (i == 0) {
                firstLength = a.info.dataLength;
                firstChars = textChars(a);
            }
            parts << a.sql;
        }
        ColumnInfo info;
        switch (f->result) {
        case fn::FunctionResult::Number:
            info = numberInfo();
            break;
        case fn::FunctionResult::Date:
            info = dateInfo();
            break;
        case fn::FunctionResult::Timestamp:
            // TO_TIMESTAMP keeps the nine digits it reads: its value is a TIMESTAMP(9), which a
            // bare FF, a CREATE TABLE AS SELECT column and a view's column show
            info = timestampInfo(9);
            break;
        case fn::FunctionResult::Raw:
            info = rawInfo(firstLength / 2);
            break;
        default:
            // A negative length in the table means as long as the first argument; any other is the
            // fixed length of the result.
            info = textInfo(f->length < 0 ? firstLength : f->length);
            // each single-byte character becomes a full-width one of three bytes: a column
            // derived from it (virtual, CREATE TABLE AS SELECT) must hold what it can give
            if (name == QLatin1String("TO_MULTI_BYTE") && firstLength > 0)
                info = textInfo(int(std::min<qint64>(engine::kSqlVarcharLimit, 3 * qint64(firstLength))));
        }
        // The function's name may still grow a suffix: _n for counting the bytes of national text,
        // _lob for the form that is free of VARCHAR2's limit. Both go on before the call is put
        // together.
        QString sql = QLatin1String(f->sql);
        // national text's bytes are its character set's, two a UTF-16 unit
        if (nationalFirst && (name == QLatin1String("LENGTHB") || name == QLatin1String("SUBSTRB") ||
                              name == QLatin1String("INSTRB")))
            sql += QLatin1String("_n");
        // of national text, national text
        if (nationalFirst && f->result == fn::FunctionResult::Text && fn::keepsCharacterSet(name))
            info = nationalInfo(f->length < 0 ? firstChars : f->length / 2);
        // and national text whatever they are given
        if (fn::givesNationalText(name))
            info = nationalInfo(f->length < 0 ? firstChars : f->length);
        // Checked after the national cases, so for a LOB argument this type is the one that stays.
        if (lobFirst && f->result == fn::FunctionResult::Text) {
            // of a LOB, a LOB: the functions that can lengthen a text have a form of their own
            // bounded by SQLite's length, not VARCHAR2's bytes
            info = textInfo(0, OraType::Clob);
            if (f->lobForm)
                sql += QLatin1String("_lob");
        }
        if (name == QLatin1String("USERENV") || name == QLatin1String("SYS_CONTEXT")) {
            sawSysValue = true;
            // The parameter's name is the last argument. For USERENV these two parameters are
            // numbers, which can be told just when the name is written as a literal.
            const Expr *key = e.args.back().get();
            if (name == QLatin1String("USERENV") && key && key->kind == ExprKind::String &&
                (key->text.compare(QLatin1String("SESSIONID"), Qt::CaseInsensitive) == 0 ||
                 key->text.compare(QLatin1String("ENTRYID"), Qt::CaseInsensitive) == 0))
                info = numberInfo();
            if (name == QLatin1String("SYS_CONTEXT"))
                info = textInfo(256);
        }
        return typed(sql + QLatin1Char('(') + argList(parts) + QLatin1Char(')'), info);
    }
    // A special function in a form its code does not take is no built-in one.
    if (!tableExpr || storedCallsAllowed)
        if (auto call = storedCall(e.parts, e.args, scope))
            return *call;
    fail(904, {quoteIdent(name)}, e.offset);
}

} // namespace engine::tr

// Tells from the definition whether a column's index has to be made over its number key. It
// mirrors keyedColumn, which asks the same of an expression, and leaves out virtual columns. If
// the two came to differ, queries would compare keys that no index holds.
bool engine::numberKeyedColumn(const ColumnInfo &column)
{
    return tr::catOfType(column.type) == tr::Cat::Num && !tr::exactColumn(column) && !column.isVirtual;
}
