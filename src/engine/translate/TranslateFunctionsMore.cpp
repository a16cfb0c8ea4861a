// Functions beyond the first set that need code of their own: NULLIF, CONCAT, LNNVL, EXTRACT,
// DUMP, VSIZE, the empty LOBs and binary numbers, and the analytic and statistical functions (LAG, LEAD,
// FIRST_VALUE, LAST_VALUE, NTH_VALUE, NTILE, CUME_DIST, PERCENT_RANK, RATIO_TO_REPORT, PERCENTILE_CONT/DISC,
// MEDIAN, VARIANCE and STDDEV, and KEEP (DENSE_RANK FIRST|LAST ...)).

#include "engine/translate/ExprChildren.h"
#include "engine/translate/TranslatorImpl.h"

namespace engine {

using namespace tr;
using ast::Expr;
using ast::ExprKind;

namespace tr {

namespace {

// Takes the column description by value, so the argument's own stays as it was. The name goes
// because a computed value is not the column it came from, and nullable is set because a result
// such as LAG on the first row can be NULL even over a NOT NULL column.
ColumnInfo unnamedInfo(ColumnInfo c)
{
    c.name.clear();
    c.nullable = true;
    return c;
}

bool isStatistic(const QString &name)
{
    return name == QLatin1String("VARIANCE") || name == QLatin1String("VAR_SAMP") ||
           name == QLatin1String("VAR_POP") || name == QLatin1String("STDDEV") ||
           name == QLatin1String("STDDEV_SAMP") || name == QLatin1String("STDDEV_POP");
}

// Gives the code that ora_variance takes as its second argument: 0 to 2 for the variance names, 3
// to 5 for the deviation names. VAR_SAMP has root 0 and ends in _SAMP, so 1; STDDEV_POP has root 3
// and ends in _POP, so 5. The name must already have passed isStatistic, since anything else would
// come out as 0.
int statisticKind(const QString &name)
{
    const int root = name.startsWith(QLatin1String("STDDEV")) ? 3 : 0;
    if (name.endsWith(QLatin1String("_SAMP")))
        return root + 1;
    if (name.endsWith(QLatin1String("_POP")))
        return root + 2;
    return root;
}

} // namespace

bool isStatisticalAggregateName(const QString &name)
{
    return isStatistic(name) || name == QLatin1String("MEDIAN") || name == QLatin1String("PERCENTILE_CONT") ||
           name == QLatin1String("PERCENTILE_DISC");
}

// Tries the call against each group of names in turn. True means out holds the translated call;
// false leaves out unset, so that the caller can go on looking. The code counts on fail not
// returning: several checks are followed at once by a dereference of what they have just tested.
// The KEEP branch has to stand before the branch for VARIANCE and STDDEV, which would otherwise
// take those names and drop the KEEP clause.
bool Translator::moreFunction(const Expr &e, Scope &scope, TExpr &out)
{
    // A quoted name or one with a qualifier, such as pkg.median, is not taken for a built-in.
    if (e.parts.size() != 1 || e.parts[0].quoted || e.kind != ExprKind::Function)
        return false;
    const QString name = functionName(e);
    const int argc = int(e.args.size());
    auto arity = [&](int lo, int hi) {
        if (argc < lo || argc > hi)
            fail(909, {}, e.offset);
    };
    auto arg = [&](int i) { return expr(e.args[size_t(i)].get(), scope); };
    // An argument pointer can be null, in which case an error points at the call itself.
    auto argOffset = [&](int i) { return e.args[size_t(i)] ? e.args[size_t(i)]->offset : e.offset; };
    auto result = [&](const QString &sql, const ColumnInfo &info) {
        out = typedExpr(sql, info);
        return true;
    };
    // Arguments of a group function are read as inside one (no nested group functions).
    struct InAggregate
    {
        // The flag is only ever raised here, so a guard made with on == false inside another group
        // call does not clear it. The destructor puts the old value back, also when an error
        // leaves the block early. Callers pass !e.over, which lets an analytic call have group
        // functions in its arguments, as in RATIO_TO_REPORT(SUM(x)) OVER ().
        bool &flag;
        bool saved;
        InAggregate(bool &f, bool on) : flag(f), saved(f) { flag = flag || on; }
        ~InAggregate() { flag = saved; }
    };
    // Must be called before the InAggregate guard of the same call is made; after it, inAggregate
    // would already be true and each plain call would be refused as nested. An analytic call
    // passes without marking the scope, since it does not turn the query into a grouped one.
    auto groupFunction = [&]() {
        if (tableExpr)
            fail(934, {}, e.offset);
        if (!e.over) {
            if (!scope.aggregatesAllowed)
                fail(934, {}, e.offset);
            if (inAggregate)
                fail(935, {}, e.offset);
            scope.hasAggregate = true;
        }
    };
    // The call with the window of e, or a window made from it: its partition only, or its
    // partition and order with another frame.
    auto over = [&](const QString &call, const ColumnInfo &info, bool withOrder = true,
                    const QString &frame = QString()) {
        // Needs e.over to be set. The copy gets a new window object and the old one is not written
        // to, because the copy shares that one with e, and a change there would alter the parsed
        // tree. Without withOrder the frame is left out along with the order, so the call sees the
        // whole partition.
        Expr copy = e;
        auto w = std::make_shared<ast::WindowSpec>();
        w->partitionBy = e.over->partitionBy;
        if (withOrder) {
            w->orderBy = e.over->orderBy;
            w->frameText = frame.isEmpty() ? e.over->frameText : frame;
        }
        copy.over = w;
        return windowFunction(copy, scope, call, info);
    };
    // For functions that mean nothing without an order: no window at all and a window without
    // ORDER BY are separate errors.
    auto needOrder = [&]() {
        if (!e.over)
            fail(30484, {}, e.offset);
        if (e.over->orderBy.empty())
            fail(30485, {}, e.offset);
    };
    // Passes when there is no window, so the plain group form of MEDIAN gets through. Branches
    // that call over() without the order use this check first, so that an ORDER BY the user wrote
    // is refused and not silently dropped.
    auto noOrder = [&]() {
        if (e.over && (!e.over->orderBy.empty() || !e.over->frameText.isEmpty()))
            fail(30487, {}, e.over->orderBy.empty() ? e.offset : e.over->orderBy.front().expr->offset);
    };
    auto noDistinct = [&]() {
        if (e.distinct)
            fail(30482, {}, e.offset);
    };

    // An empty LOB is a LOB of no characters (bytes), not NULL: '' (x'') stands for it in a
    // LOB column, where nothing else is empty.
    if (name == QLatin1String("EMPTY_CLOB") || name == QLatin1String("EMPTY_BLOB")) {
        arity(0, 0);
        if (name == QLatin1String("EMPTY_CLOB"))
            return result(QStringLiteral("''"), textInfo(0, OraType::Clob));
        ColumnInfo info = rawInfo(0);
        info.type = OraType::Blob;
        info.typeName = QStringLiteral("BLOB");
        info.dataLength = 4000;
        return result(QStringLiteral("x''"), info);
    }
    if (name == QLatin1String("TO_BINARY_DOUBLE") || name == QLatin1String("TO_BINARY_FLOAT")) {
        arity(1, 3);
        const bool single = name == QLatin1String("TO_BINARY_FLOAT");
        TExpr a = arg(0);
        QString value;
        // A lone numeric argument is used as it is. With a format even a number goes through text,
        // because the format describes characters.
        if (argc == 1 && catOf(a) == Cat::Num) {
            value = a.sql;
        } else {
            // text, read as TO_NUMBER reads it with the same format and settings
            QStringList parts{toText(a, argOffset(0)).sql};
            for (int i = 1; i < argc; ++i)
                parts << toText(arg(i), argOffset(i)).sql;
            value = QStringLiteral("ora_to_number(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        return result(binaryNumber(value, single), binaryNumberInfo(single));
    }

    // KEEP (DENSE_RANK FIRST | LAST ORDER BY ...)
    if (e.keep) {
        // Only these names work with KEEP; another one, VAR_POP for example, ends in unsupported.
        static const char *const keepable[] = {"MIN",      "MAX",    "SUM",      "AVG",        "COUNT",
                                               "VARIANCE", "STDDEV", "VAR_SAMP", "STDDEV_SAMP"};
        bool known = false;
        for (const char *k : keepable)
            known = known || name == QLatin1String(k);
        if (!known)
            unsupported(name + QStringLiteral(" ... KEEP"), e.offset);
        if (e.distinct)
            fail(30482, {}, e.offset);
        groupFunction();
        if (e.over && (!e.over->orderBy.empty() || !e.over->frameText.isEmpty()))
            fail(30487, {}, e.offset);
        QStringList parts;
        ColumnInfo info = numberInfo();
        bool numeric = true;
        {
            InAggregate guard(inAggregate, !e.over);
            TExpr value;
            if (e.star) {
                if (name != QLatin1String("COUNT"))
                    fail(936, {}, e.offset);
                // COUNT(*) has no argument, so a constant that is never NULL stands in and each
                // row of the chosen rank counts.
                value = typedExpr(QStringLiteral("1"), numberInfo());
            } else {
                arity(1, 1);
                value = arg(0);
            }
            const QString fnName = name;
            // MIN and MAX return one of their input values, so the result takes the argument's
            // type. COUNT takes its value unconverted, and the remaining functions need a number;
            // for all of these the result stays a number.
            if (fnName == QLatin1String("MIN") || fnName == QLatin1String("MAX")) {
                refuseLob(value.info, argOffset(0));
                numeric = catOf(value) == Cat::Num;
                info = unnamedInfo(value.info);
            } else if (fnName != QLatin1String("COUNT")) {
                value = toNum(value, argOffset(0));
            }
            // The order of arguments ora_keep is given: function name, 1 for LAST or 0 for FIRST,
            // 1 for a numeric value, the value, then a pair of sort key and flags for each ORDER
            // BY item. MAX(sal) KEEP (DENSE_RANK LAST ORDER BY hired DESC) with a numeric sal
            // gives 'MAX', 1, 1, sal, the key of hired, 3.
            parts << quoteLiteral(fnName) << (e.keepLast ? QStringLiteral("1") : QStringLiteral("0"))
                  << (numeric ? QStringLiteral("1") : QStringLiteral("0")) << value.sql;
            for (const auto &o : e.keep->orderBy) {
                TExpr k = expr(o.expr.get(), scope);
                refuseLob(k.info, o.expr ? o.expr->offset : e.offset);
                // one instant given in two zones is one rank
                if (catOf(k) == Cat::Tz)
                    k.sql = QStringLiteral("ora_tz_utc(") + k.sql + QLatin1Char(')');
                // When the query does not place the NULLs, they count as larger than any value:
                // last when ascending, first when descending. The flags add 1 for descending and 2
                // for NULLs first, so plain DESC gives 3, plain ASC gives 0 and ASC NULLS FIRST
                // gives 2.
                const bool nullsFirst = o.nulls == 1 || (o.nulls == 0 && o.descending);
                parts << sortKey(k.sql, k.info, exactNumber(k) || k.kind != TExpr::Kind::Typed)
                      << QString::number((o.descending ? 1 : 0) + (nullsFirst ? 2 : 0));
            }
        }
        const QString call =
            QStringLiteral("ora_keep(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
        // The ranking order travels inside the call's arguments, so the window needs the partition
        // alone.
        out = e.over ? over(call, info, false) : typedExpr(call, info);
        return true;
    }

    // Analytic functions
    if (name == QLatin1String("LAG") || name == QLatin1String("LEAD")) {
        arity(1, 3);
        needOrder();
        noDistinct();
        const TExpr value = arg(0);
        const QString offset = argc > 1 ? QStringLiteral("ora_positive(") + toNum(arg(1), argOffset(1)).sql +
                                              QStringLiteral(", 0)")
                                        : QStringLiteral("1");
        QString fallback = QStringLiteral("NULL");
        // The default is converted to the type of the value, so the column has one type whether or
        // not the offset row exists.
        if (argc > 2)
            fallback = convertLike(arg(2), value, argOffset(2)).sql;
        const ColumnInfo info = unnamedInfo(value.info);
        const bool lag = name == QLatin1String("LAG");
        if (!e.ignoreNulls) {
            out = over(name.toLower() + QLatin1Char('(') + value.sql + QStringLiteral(", ") + offset +
                           QStringLiteral(", ") + fallback + QLatin1Char(')'),
                       info);
            return true;
        }
        // The n-th value that is not NULL before (after) the row.
        out = over(QStringLiteral("ora_nth_value(") + value.sql + QStringLiteral(", ") + offset +
                       (lag ? QStringLiteral(", 1, 1, ") : QStringLiteral(", 0, 1, ")) + fallback +
                       QLatin1Char(')'),
                   info, true,
                   lag ? QStringLiteral("ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING")
                       : QStringLiteral("ROWS BETWEEN 1 FOLLOWING AND UNBOUNDED FOLLOWING"));
        return true;
    }
    if (name == QLatin1String("FIRST_VALUE") || name == QLatin1String("LAST_VALUE") ||
        name == QLatin1String("NTH_VALUE")) {
        const bool nth = name == QLatin1String("NTH_VALUE");
        arity(nth ? 2 : 1, nth ? 2 : 1);
        // A window is required, but unlike LAG and LEAD these accept one without ORDER BY.
        if (!e.over)
            fail(30484, {}, e.offset);
        noDistinct();
        const TExpr value = arg(0);
        const ColumnInfo info = unnamedInfo(value.info);
        const QString n = nth ? toNum(arg(1), argOffset(1)).sql : QStringLiteral("1");
        const bool fromLast = name == QLatin1String("LAST_VALUE") || (nth && e.fromLast);
        // FIRST_VALUE and LAST_VALUE that respect NULLs map to SQLite's own functions. Everything
        // else goes to ora_nth_value as value, position, from-last flag, ignore-nulls flag and
        // default: LAST_VALUE(x IGNORE NULLS) becomes (x, 1, 1, 1, NULL), and NTH_VALUE(x, 2) FROM
        // LAST becomes (x, 2, 1, 0, NULL).
        if (!e.ignoreNulls && !fromLast && !nth) {
            out = over(QStringLiteral("first_value(") + value.sql + QLatin1Char(')'), info);
            return true;
        }
        if (!e.ignoreNulls && name == QLatin1String("LAST_VALUE")) {
            out = over(QStringLiteral("last_value(") + value.sql + QLatin1Char(')'), info);
            return true;
        }
        out = over(QStringLiteral("ora_nth_value(") + value.sql + QStringLiteral(", ") + n +
                       QStringLiteral(", ") + (fromLast ? QStringLiteral("1") : QStringLiteral("0")) +
                       QStringLiteral(", ") + (e.ignoreNulls ? QStringLiteral("1") : QStringLiteral("0")) +
                       QStringLiteral(", NULL)"),
                   info);
        return true;
    }
    if (name == QLatin1String("NTILE")) {
        arity(1, 1);
        needOrder();
        const TExpr n = toNum(arg(0), argOffset(0));
        // NTILE's argument must be a positive integer: Oracle's error, not SQLite's.
        out = over(QStringLiteral("ntile(ora_positive(") + n.sql + QStringLiteral("))"), numberInfo());
        return true;
    }
    if (name == QLatin1String("CUME_DIST") || name == QLatin1String("PERCENT_RANK")) {
        if (!e.over) // the aggregate form, CUME_DIST(x) WITHIN GROUP (...)
            unsupported(QStringLiteral("function ") + name, e.offset);
        arity(0, 0);
        needOrder();
        // In exact decimals, as Oracle shows them (1/3 to 40 digits).
        const TExpr rows = over(QStringLiteral("count(*)"), numberInfo(), false);
        if (name == QLatin1String("CUME_DIST")) {
            // With an order and no frame, the count runs through the current row and its peers,
            // which is what the numerator has to be. For 1, 2, 2, 3 both rows with 2 count 3 rows
            // out of 4, giving 0.75.
            const TExpr upTo = over(QStringLiteral("count(*)"), numberInfo(), true, QString());
            return result(QStringLiteral("ora_div(") + upTo.sql + QStringLiteral(", ") + rows.sql +
                              QLatin1Char(')'),
                          numberInfo());
        }
        const TExpr rank = over(QStringLiteral("rank()"), numberInfo());
        // The result is (rank - 1) / (rows - 1). For 1, 2, 2, 3 the rows with 2 have rank 2,
        // giving 1/3. A partition of one row would divide by zero, so it is answered with 0 before
        // the division.
        return result(QStringLiteral("(CASE WHEN ") + rows.sql + QStringLiteral(" = 1 THEN 0 ELSE ora_div(") +
                          rank.sql + QStringLiteral(" - 1, ") + rows.sql + QStringLiteral(" - 1) END)"),
                      numberInfo());
    }
    if (name == QLatin1String("RATIO_TO_REPORT")) {
        arity(1, 1);
        if (!e.over)
            fail(30484, {}, e.offset);
        noOrder();
        noDistinct();
        const TExpr x = toNum(arg(0), argOffset(0));
        // The total covers the whole partition: for values 10 and 30 it is 40 on both rows, and
        // the ratios are 0.25 and 0.75.
        const TExpr total = over(QStringLiteral("ora_sum(") + x.sql + QLatin1Char(')'), numberInfo(), false);
        return result(QStringLiteral("ora_ratio(") + x.sql + QStringLiteral(", ") + total.sql +
                          QLatin1Char(')'),
                      numberInfo());
    }
    if (name == QLatin1String("PERCENTILE_CONT") || name == QLatin1String("PERCENTILE_DISC") ||
        name == QLatin1String("MEDIAN")) {
        const bool median = name == QLatin1String("MEDIAN");
        const bool continuous = name != QLatin1String("PERCENTILE_DISC");
        arity(1, 1);
        noDistinct();
        noOrder();
        // The percentile functions need exactly one ordering expression, because it supplies the
        // values. This has to come before the code below, which reads withinGroup without testing
        // it. MEDIAN has no such clause and is let through.
        if (!median && (!e.withinGroup || e.withinGroup->orderBy.size() != 1))
            fail(e.withinGroup ? 909 : 30491, {}, e.offset);
        groupFunction();
        QString p, value;
        bool desc = false, numeric = true;
        ColumnInfo info = numberInfo();
        {
            InAggregate guard(inAggregate, !e.over);
            // MEDIAN's argument is the value itself, while the argument of the PERCENTILE
            // functions is the fraction and their values come from WITHIN GROUP.
            const ast::Expr *valueExpr = median ? e.args[0].get() : e.withinGroup->orderBy.front().expr.get();
            TExpr v = expr(valueExpr, scope);
            if (continuous && (catOf(v) == Cat::Date || catOf(v) == Cat::Ts))
                unsupported(name + QStringLiteral(" of dates"), valueExpr->offset);
            // The continuous form may have to interpolate between two values, so it must have
            // numbers. The discrete form picks a value that exists, so text or dates keep their
            // type. A value of unknown category is read as a number in either case.
            if (continuous || catOf(v) == Cat::Num || catOf(v) == Cat::Unknown) {
                v = toNum(v, valueExpr->offset);
            } else {
                numeric = false;
                info = unnamedInfo(v.info);
            }
            value = v.sql;
            p = median ? QStringLiteral("0.5") : toNum(arg(0), argOffset(0)).sql;
            desc = !median && e.withinGroup->orderBy.front().descending;
        }
        // ora_percentile gets the fraction, the value and three flags: descending, continuous,
        // numeric. MEDIAN(x) is thus the ascending continuous percentile at one half,
        // ora_percentile(0.5, x, 0, 1, 1).
        const QString call = QStringLiteral("ora_percentile(") + p + QStringLiteral(", ") + value +
                             (desc ? QStringLiteral(", 1, ") : QStringLiteral(", 0, ")) +
                             (continuous ? QStringLiteral("1, ") : QStringLiteral("0, ")) +
                             (numeric ? QStringLiteral("1)") : QStringLiteral("0)"));
        out = e.over ? over(call, info, false) : typedExpr(call, info);
        return true;
    }
    if (isStatistic(name)) {
        arity(1, 1);
        if (e.distinct)
            unsupported(name + QStringLiteral(" (DISTINCT ...)"), e.offset);
        groupFunction();
        QString x;
        {
            InAggregate guard(inAggregate, !e.over);
            x = toNum(arg(0), argOffset(0)).sql;
        }
        const QString call = QStringLiteral("ora_variance(") + x + QStringLiteral(", ") +
                             QString::number(statisticKind(name)) + ')';
        // In contrast to the percentiles, the window's ORDER BY and frame are kept here, so
        // STDDEV(x) OVER (ORDER BY d) gives a running result.
        out = e.over ? over(call, numberInfo()) : typedExpr(call, numberInfo());
        return true;
    }
    // The functions below work on a single row and have no analytic form, so a call with a window
    // must not reach them.
    if (e.over || e.keep)
        return false;

    // Single-row functions
    if (name == QLatin1String("NULLIF")) {
        arity(2, 2);
        const TExpr a = arg(0), b = arg(1);
        // A bare NULL as the first argument has no type to give to the result. Mixed categories
        // are refused only when both are known and the second argument is typed; other pairs are
        // left to compare.
        if (a.kind == TExpr::Kind::Null)
            fail(932, {QStringLiteral("-"), QStringLiteral("CHAR")}, argOffset(0));
        if (catOf(a) != Cat::Unknown && catOf(b) != Cat::Unknown && catOf(a) != catOf(b) &&
            b.kind == TExpr::Kind::Typed)
            fail(932, {typeWord(catOf(a)), typeWord(catOf(b))}, argOffset(1));
        // If the second argument is NULL, the comparison is unknown and the ELSE branch returns
        // the first argument, as NULLIF requires.
        return result(QStringLiteral("(CASE WHEN ") + compare(QStringLiteral("="), a, b, e.offset) +
                          QStringLiteral(" THEN NULL ELSE ") + a.sql + QStringLiteral(" END)"),
                      unnamedInfo(a.kind == TExpr::Kind::Typed ? a.info : textInfo(0)));
    }
    if (name == QLatin1String("CONCAT")) {
        arity(2, 2);
        out = concat(arg(0), arg(1), e.offset);
        return true;
    }
    if (name == QLatin1String("LNNVL")) {
        arity(1, 1);
        // An unknown condition falls to ELSE just as a false one does, so LNNVL gives 1 for both
        // and 0 only for true.
        return result(QStringLiteral("(CASE WHEN ") + condition(e.args[0].get(), scope) +
                          QStringLiteral(" THEN 0 ELSE 1 END)"),
                      numberInfo());
    }
    if (name == QLatin1String("EXTRACT") && !e.name.isEmpty()) {
        arity(1, 1);
        TExpr x = arg(0);
        const QString &field = e.name;
        const bool dateField = field == QLatin1String("YEAR") || field == QLatin1String("MONTH") ||
                               field == QLatin1String("DAY");
        const bool timeField = field == QLatin1String("HOUR") || field == QLatin1String("MINUTE") ||
                               field == QLatin1String("SECOND");
        Cat c = catOf(x);
        // Text and untyped values are read as dates and then treated as plain dates. HOUR, MINUTE
        // and SECOND are therefore refused for them, as these fields are accepted only from a
        // timestamp.
        if (x.kind != TExpr::Kind::Typed || c == Cat::Text || c == Cat::Unknown) {
            x = toDate(x, argOffset(0));
            c = Cat::Date;
        }
        if ((c != Cat::Date && c != Cat::Ts) || (!dateField && !(timeField && c == Cat::Ts)))
            fail(30076, {}, e.offset);
        // The field can be put between quotes unescaped, because the check above lets only the six
        // known words get this far.
        return result(QStringLiteral("ora_extract('") + field + QStringLiteral("', ") + x.sql +
                          QLatin1Char(')'),
                      numberInfo());
    }
    if (name == QLatin1String("EXTRACT")) // the XML form, EXTRACT(document, path)
        unsupported(QStringLiteral("function EXTRACT"), e.offset);
    if (name == QLatin1String("VSIZE") || name == QLatin1String("DUMP")) {
        const bool dump = name == QLatin1String("DUMP");
        arity(1, dump ? 4 : 1);
        const TExpr x = arg(0);
        QString kind;
        // The letter tells the SQL function which Oracle type the value has, since its stored form
        // alone does not. CHAR and NCHAR give 'c', other text 's'; national types then turn to
        // upper case, so NCHAR ends as 'C'.
        switch (catOf(x)) {
        case Cat::Num:
            kind = QStringLiteral("'n'");
            break;
        case Cat::Date:
            kind = QStringLiteral("'d'");
            break;
        case Cat::Ts:
            kind = QStringLiteral("'t'");
            break;
        case Cat::Raw:
            kind = QStringLiteral("'r'");
            break;
        default:
            // upper case: national text, in the national character set's bytes
            kind = x.info.type == OraType::Char || x.info.type == OraType::NChar ? QStringLiteral("'c'")
                                                                                 : QStringLiteral("'s'");
            if (x.kind == TExpr::Kind::Typed && nationalText(x.info.type))
                kind = kind.toUpper();
        }
        QStringList parts{
            x.kind == TExpr::Kind::Typed && catOf(x) == Cat::Unknown ? toText(x, e.offset).sql : x.sql, kind};
        for (int i = 1; i < argc; ++i)
            parts << toNum(arg(i), argOffset(i)).sql;
        return result((dump ? QStringLiteral("ora_dump(") : QStringLiteral("ora_vsize(")) +
                          parts.join(QStringLiteral(", ")) + QLatin1Char(')'),
                      dump ? textInfo(4000) : numberInfo());
    }
    if (name == QLatin1String("SYS_GUID")) {
        arity(0, 0);
        return result(QStringLiteral("ora_sys_guid()"), rawInfo(16));
    }
    if (name == QLatin1String("BIN_TO_NUM")) {
        // There is no upper limit on the number of bits, so arity does not fit and only the empty
        // call is refused.
        if (argc < 1)
            fail(938, {}, e.offset);
        QStringList parts;
        for (int i = 0; i < argc; ++i)
            parts << toNum(arg(i), argOffset(i)).sql;
        return result(QStringLiteral("ora_bin_to_num(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')'),
                      numberInfo());
    }
    return false;
}

namespace {

// A group function call (not an analytic one).
bool isGroupCall(const Expr &e)
{
    // Applies the same name test as moreFunction. A call with KEEP counts as a group call whatever
    // isAggregateName says, and one with a window does not, because analytic functions are
    // computed after grouping.
    if (e.kind != ExprKind::Function || e.over || e.parts.size() != 1 || e.parts[0].quoted)
        return false;
    const QString name = functionName(e);
    return isAggregateName(name) || e.keep;
}

// Walks the tree with a stack of its own: a chain of 100,000 operators is one deep tree, and
// recursion over it would overflow the thread's stack.
template <class Visit>
bool anyBelow(const Expr &root, Visit &&visit)
{
    // Visits the nodes under root but not root itself, so callers test root on their own. The
    // visitor can clear descend to skip the children of the node it was given. The stack holds
    // plain pointers, so the tree must not change during the walk.
    std::vector<const Expr *> pending;
    forEachChild(root, [&](const Expr &c) { pending.push_back(&c); });
    while (!pending.empty()) {
        const Expr *e = pending.back();
        pending.pop_back();
        bool descend = true;
        if (visit(*e, descend))
            return true;
        if (descend)
            forEachChild(*e, [&](const Expr &c) { pending.push_back(&c); });
    }
    return false;
}

bool containsGroupCall(const Expr &e)
{
    return isGroupCall(e) || anyBelow(e, [](const Expr &c, bool &) { return isGroupCall(c); });
}

// A group call with another in its arguments.
bool containsNested(const Expr &e)
{
    const auto nestedAt = [](const Expr &c, bool &descend) {
        if (!isGroupCall(c))
            return false;
        // The search started here covers everything under this call, so the outer walk need not
        // enter it again. MAX(COUNT(*)) answers true; MAX(x) + COUNT(*) answers false, as neither
        // call lies inside the other.
        descend = false;
        return anyBelow(c, [](const Expr &inner, bool &) { return isGroupCall(inner); });
    };
    bool descend = true;
    return nestedAt(e, descend) || (descend && anyBelow(e, nestedAt));
}

// Splits a select item into an outer and an inner part. outerPart goes down to the outer group
// calls and hands their arguments to innerPart, which swaps each inner call for a column and
// collects the call in inner. MAX(COUNT(*)) becomes MAX("N$1"), with COUNT(*) AS "N$1" in inner.
// The instance must serve all items of one block, because the numbering follows the size of inner.
struct NestedRewrite
{
    std::vector<ast::SelectItem> inner; // the inner group calls, one column each
    Translator &tr;

    ast::ExprPtr column(const ast::ExprPtr &call)
    {
        ast::SelectItem item;
        item.expr = call;
        // Numbered before the item is added, so the first is N$1. The reference below uses the
        // same alias object, which keeps the two names equal, and takes the call's offsets so that
        // errors still point at the original text.
        item.alias.text = QStringLiteral("N$") + QString::number(inner.size() + 1);
        item.alias.quoted = true;
        item.offset = call->offset;
        inner.push_back(item);
        auto c = std::make_shared<Expr>();
        c->kind = ExprKind::Column;
        c->offset = call->offset;
        c->endOffset = call->endOffset;
        c->parts.push_back(item.alias);
        return c;
    }

    // Inside an outer group call: each inner call becomes a column of the inner query.
    ast::ExprPtr innerPart(const ast::ExprPtr &e)
    {
        if (!e)
            return e;
        if (isGroupCall(*e)) {
            // Two levels are the limit. In MAX(SUM(COUNT(*))) the outer part stops at MAX, SUM is
            // the inner call, and the COUNT under it raises the error.
            bool deeper = false;
            forEachChild(*e, [&](const Expr &c) { deeper = deeper || containsGroupCall(c); });
            if (deeper)
                tr.fail(935, {}, e->offset);
            return column(e);
        }
        return ast::copyWithChildren(e, [this](const ast::ExprPtr &c) { return innerPart(c); });
    }

    // Outside any group call: only outer calls and constants may stand.
    ast::ExprPtr outerPart(const ast::ExprPtr &e)
    {
        if (!e)
            return e;
        if (isGroupCall(*e))
            return ast::copyWithChildren(e, [this](const ast::ExprPtr &c) { return innerPart(c); });
        // The outer query returns one row for all groups, so a bare column has no single value
        // there, not even a GROUP BY column as in SELECT deptno, MAX(COUNT(*)).
        if (e->kind == ExprKind::Column || e->kind == ExprKind::Star)
            tr.fail(937, {}, e->offset);
        return ast::copyWithChildren(e, [this](const ast::ExprPtr &c) { return outerPart(c); });
    }
};

} // namespace

// SELECT MAX(COUNT(*)) ... GROUP BY ...: the inner group functions are computed per group in
// an inline view, the outer ones over its rows (one row in all).
bool Translator::nestedAggregateBlock(const ast::QueryBlock &b, const std::vector<ast::OrderItem> &orderBy,
                                      Scope *outer, QueryResult &result)
{
    bool nested = false;
    for (const auto &item : b.items)
        nested = nested || (item.expr && containsNested(*item.expr));
    if (!nested)
        return false;
    // Without GROUP BY there is one group only, and nesting is an error.
    if (b.groupBy.empty())
        fail(978, {}, b.offset);
    NestedRewrite rw{{}, *this};
    ast::QueryBlock top;
    top.offset = b.offset;
    // This loop has to finish before the inner block is built, since outerPart is what fills
    // rw.inner.
    for (const auto &item : b.items) {
        ast::SelectItem copy = item;
        copy.expr = rw.outerPart(item.expr);
        top.items.push_back(copy);
    }
    // The copy keeps the rest of b, its GROUP BY included; only the select list and DISTINCT are
    // replaced.
    auto innerBlock = std::make_shared<ast::QueryBlock>(b);
    innerBlock->items = rw.inner;
    // DISTINCT belongs to the final result. Applied inside, it would merge groups with equal
    // values: with counts 2, 2 and 3, SUM(COUNT(*)) must be 7, not 5.
    innerBlock->distinct = false;
    auto innerQuery = std::make_shared<ast::Query>();
    innerQuery->block = innerBlock;
    innerQuery->offset = b.offset;
    auto source = std::make_shared<ast::TableSource>();
    source->kind = ast::TableSource::Kind::SubQuery;
    source->query = innerQuery;
    source->offset = b.offset;
    top.from.push_back(source);
    top.distinct = b.distinct;
    // The ORDER BY goes with the outer block, as sorting the groups inside the view would not
    // order the result.
    result = block(top, orderBy, outer);
    return true;
}

} // namespace tr

} // namespace engine
