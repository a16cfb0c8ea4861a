// Functions with a form or a package of their own: UTL_RAW's casts, LISTAGG ... WITHIN GROUP
// with ON OVERFLOW, GROUPING and GROUPING_ID, IS JSON; JSON_TABLE as a row source; and the
// variables of a PL/SQL block seen from its SQL statements.

#include "engine/translate/TranslatorImpl.h"

#include <QRegularExpression>

namespace engine {

using namespace tr;
using ast::Expr;
using ast::ExprKind;

namespace tr {

namespace {

// Rewrites several Oracle constructs as SQL text for SQLite, using SQLite's own JSON functions and
// the helpers ora_listagg and ora_json_num. specialFunction either recognises a call, fills out
// and answers true, or answers false with out untouched. jsonTableSource builds a Source whose
// column descriptions and column expressions are parallel lists over one json_each row source.
// Both translate their operands through expr with the scope they are given; LISTAGG also changes
// the member inAggregate while it does so, and has to put it back.
TExpr integerExpr(qint64 v)
{
    TExpr t = typedExpr(QString::number(v), numberInfo());
    t.intDigits = int(QString::number(v).size());
    return t;
}

// A JSON path of the simple form the engine follows: $, .name, ["name"], [n].
bool simplePath(const QString &p)
{
    // Accepts $, $.a.b and $.a[0], but not $.a[*], since only digits may stand in brackets. A
    // quoted member name cannot itself contain a double quote.
    static const QRegularExpression shape(
        QStringLiteral("^\\$((\\.[A-Za-z_][A-Za-z0-9_]*)|(\\.\"[^\"]*\")|(\\[\\d+\\]))*$"));
    return shape.match(p).hasMatch();
}

} // namespace

bool Translator::specialFunction(const Expr &e, Scope &scope, TExpr &out)
{
    const QString name = functionName(e);
    const int argc = int(e.args.size());
    // Both bounds are inclusive. Run it before arg, which indexes e.args without a check of its
    // own.
    auto arity = [&](int lo, int hi) {
        if (argc < lo || argc > hi)
            fail(909, {}, e.offset);
    };
    auto arg = [&](int i) { return expr(e.args[size_t(i)].get(), scope); };
    auto argOffset = [&](int i) { return e.args[size_t(i)] ? e.args[size_t(i)]->offset : e.offset; };

    // This test comes first because the next one turns away every name that is not a single
    // unquoted part. A quoted "UTL_RAW" is therefore not taken for the package.
    if (e.parts.size() == 2 && !e.parts[0].quoted && e.parts[0].text == QLatin1String("UTL_RAW")) {
        if (e.over || e.star || e.distinct)
            fail(936, {}, e.offset);
        if (name == QLatin1String("CAST_TO_RAW")) {
            arity(1, 1);
            const TExpr a = toText(arg(0), argOffset(0));
            // SQLite's cast from text to BLOB keeps the bytes and changes only the type, so in a
            // UTF-8 database 'AB' becomes x'4142'. CAST_TO_VARCHAR2 below is the same step
            // backwards.
            out = typedExpr(QStringLiteral("CAST(") + a.sql + QStringLiteral(" AS BLOB)"), rawInfo(2000));
            return true;
        }
        if (name == QLatin1String("CAST_TO_VARCHAR2")) {
            arity(1, 1);
            const TExpr a = toRaw(arg(0), argOffset(0));
            out = typedExpr(QStringLiteral("CAST(") + a.sql + QStringLiteral(" AS TEXT)"), textInfo(2000));
            return true;
        }
        return false;
    }
    if (e.parts.size() != 1 || e.parts[0].quoted)
        return false;

    // The condition comes in as a call whose name contains a space, and e.negated carries the NOT.
    if (name == QLatin1String("IS JSON")) {
        arity(1, 1);
        const TExpr a = arg(0);
        // The operand's SQL appears twice in the CASE built from it, once for the NULL test and
        // once for json_valid.
        const QString text = catOf(a) == Cat::Raw || a.info.type == OraType::Blob
                                 ? QStringLiteral("CAST(") + a.sql + QStringLiteral(" AS TEXT)")
                                 : toText(a, argOffset(0)).sql;
        // NULL is neither JSON nor not JSON.
        out = typedExpr(QStringLiteral("(CASE WHEN ") + text + QStringLiteral(" IS NOT NULL THEN ") +
                            (e.negated ? QStringLiteral("NOT ") : QString()) + QStringLiteral("json_valid(") +
                            text + QStringLiteral(") END)"),
                        numberInfo());
        return true;
    }

    if (name == QLatin1String("GROUPING") || name == QLatin1String("GROUPING_ID")) {
        if (e.over)
            unsupported(QStringLiteral("analytic function ") + name, e.offset);
        if (tableExpr || !scope.aggregatesAllowed)
            fail(934, {}, e.offset);
        // GROUPING_ID stops at 62 arguments, which keeps a value of one bit per argument inside a
        // signed 64-bit integer.
        if (name == QLatin1String("GROUPING"))
            arity(1, 1);
        else
            arity(1, 62);
        qint64 v = 0;
        // The first argument ends up as the highest bit: bits 1, 0, 1 give 1, then 2, then 5.
        for (int i = 0; i < argc; ++i)
            v = v * 2 + groupingBit(*e.args[size_t(i)], scope);
        // The number is worked out during translation and enters the SQL as a literal, so nothing
        // is computed per row.
        out = integerExpr(v);
        return true;
    }

    if (name == QLatin1String("LISTAGG")) {
        if (tableExpr)
            fail(934, {}, e.offset);
        // As an analytic function its window is the partition only.
        if (e.over && (!e.over->orderBy.empty() || !e.over->frameText.isEmpty()))
            fail(30487, {}, e.offset);
        if (!e.over && !scope.aggregatesAllowed)
            fail(934, {}, e.offset);
        if (!e.over && inAggregate)
            fail(935, {}, e.offset);
        if (e.distinct)
            unsupported(QStringLiteral("LISTAGG (DISTINCT ...)"), e.offset);
        arity(1, 2);
        // Only the aggregate form marks the query as aggregated; with OVER the rows are not
        // collapsed.
        if (!e.over)
            scope.hasAggregate = true;
        // While the operands of the aggregate form are translated the flag is true, so a LISTAGG
        // inside a LISTAGG meets error 935 above. The analytic form clears it, because an
        // aggregate may be the operand of a window function.
        const bool outerAgg = inAggregate;
        inAggregate = !e.over;
        // ora_listagg takes its arguments by position: value, separator, truncate flag, indicator,
        // count flag, then a sort key and a flag number for each ORDER BY item. The first five are
        // always written, with NULL for an absent separator, or the sort keys would shift.
        QStringList args;
        // Translating an operand can throw, and inAggregate outlives this call, so the old value
        // is restored on both ways out.
        try {
            args << toText(arg(0), argOffset(0)).sql;
            if (argc > 1) {
                args << toText(arg(1), argOffset(1)).sql;
            } else {
                args << QStringLiteral("NULL");
            }
            // The inner quotes belong to the value: this is a piece of SQL, not the bare indicator
            // text.
            QString indicator = QStringLiteral("'...'");
            if (e.overflowIndicator) {
                const TExpr i = expr(e.overflowIndicator.get(), scope);
                indicator = i.kind == TExpr::Kind::Null ? QStringLiteral("NULL") : toText(i, e.offset).sql;
            }
            const bool truncate = e.overflow == QLatin1String("TRUNCATE");
            args << (truncate ? QStringLiteral("1") : QStringLiteral("0")) << indicator
                 << (e.overflowCount ? QStringLiteral("1") : QStringLiteral("0"));
            if (e.withinGroup) {
                for (const auto &o : e.withinGroup->orderBy) {
                    const TExpr k = expr(o.expr.get(), scope);
                    // Without an explicit NULLS clause, NULL sorts as the largest value, so it
                    // comes first only when descending.
                    const bool nullsFirst = o.nulls == 1 || (o.nulls == 0 && o.descending);
                    // The flag number adds 1 for descending and 2 for NULLs first: plain ASC gives
                    // 0, DESC gives 3, DESC NULLS LAST gives 1.
                    args << sortKey(k.sql, k.info, exactNumber(k) || k.kind != TExpr::Kind::Typed)
                         << QString::number((o.descending ? 1 : 0) + (nullsFirst ? 2 : 0));
                }
            }
        } catch (...) {
            inAggregate = outerAgg;
            throw;
        }
        inAggregate = outerAgg;
        const QString call =
            QStringLiteral("ora_listagg(") + args.join(QStringLiteral(", ")) + QLatin1Char(')');
        out = e.over ? windowFunction(e, scope, call, textInfo(4000)) : typedExpr(call, textInfo(4000));
        out.info.nullable = true;
        return true;
    }
    return false;
}

// JSON_TABLE: one SQLite json_each over the rows, each column a json_extract at its path.
// A NESTED PATH joins its rows to the parent as an outer join (a parent without nested rows
// gives one row with NULLs), as the server does.
Source Translator::jsonTableSource(const ast::TableSource &ts, Scope &scope)
{
    const ast::JsonTable &j = *ts.jsonTable;
    const TExpr d = expr(j.document.get(), scope);
    const QString raw = catOf(d) == Cat::Raw || d.info.type == OraType::Blob
                            ? QStringLiteral("CAST(") + d.sql + QStringLiteral(" AS TEXT)")
                            : toText(d, ts.offset).sql;
    // Text that is not JSON gives no rows (NULL ON ERROR).
    const QString doc = QStringLiteral("(CASE WHEN json_valid(") + raw + QStringLiteral(") THEN ") + raw +
                        QStringLiteral(" END)");

    // Strips the final [*] and returns the path of the array itself: $.items[*] gives $.items. A
    // path without that ending, or with another [*] further in, is refused.
    auto arrayBase = [&](const QString &path, int offset) {
        if (!path.endsWith(QLatin1String("[*]")) || !simplePath(path.left(path.size() - 3)))
            unsupported(QStringLiteral("JSON_TABLE path ") + path, offset);
        return path.left(path.size() - 3);
    };

    Source s;
    s.name = ts.alias.text;
    s.aliased = !ts.alias.isEmpty();
    s.sqlAlias = nextAlias();
    const QString row = quoteIdent(s.sqlAlias);

    // The nested clause is looked for before any SQL is built, because the FROM text depends on
    // whether there is one.
    const ast::JsonTableColumn *nested = nullptr;
    for (const auto &c : j.columns) {
        if (!c.nested)
            continue;
        if (nested)
            unsupported(QStringLiteral("JSON_TABLE with sibling NESTED PATH clauses"), c.offset);
        for (const auto &n : c.columns)
            if (n.nested)
                unsupported(QStringLiteral("JSON_TABLE NESTED PATH within NESTED PATH"), n.offset);
        nested = &c;
    }
    const bool wholeDocument = j.rowPath.trimmed() == QLatin1String("$");
    QString parentValue; // the SQL of the parent row's JSON
    QString nestedValue; // the SQL of the nested row's JSON
    if (wholeDocument) {
        parentValue = doc;
        if (nested) {
            // For {"a":[1,2]} and base $.a this walks two elements with keys 0 and 1. An empty
            // array, a missing member or a value that is no array fails the length test and takes
            // the second branch. A NULL document matches neither branch, and json_each of NULL
            // gives no rows.
            const QString base = quoteLiteral(arrayBase(nested->path, nested->offset));
            // A parent without nested rows walks a one-member object, whose key is no array
            // index: its ordinality stays NULL where a JSON null in the array is numbered.
            s.fromSql = QStringLiteral("json_each(CASE WHEN json_array_length(") + doc +
                        QStringLiteral(", ") + base + QStringLiteral(") > 0 THEN json_extract(") + doc +
                        QStringLiteral(", ") + base + QStringLiteral(") WHEN ") + doc +
                        QStringLiteral(" IS NOT NULL THEN '{\"\":null}' END) AS ") + row;
            nestedValue = row + QStringLiteral(".value");
        } else {
            // The one-element array serves only to produce a single row; the parent columns read
            // the document directly, not this row's value.
            s.fromSql = QStringLiteral("json_each(CASE WHEN ") + doc +
                        QStringLiteral(" IS NOT NULL THEN '[null]' END) AS ") + row;
        }
    } else {
        if (nested)
            unsupported(QStringLiteral("JSON_TABLE NESTED PATH under a row path other than $"),
                        nested->offset);
        const QString base = quoteLiteral(arrayBase(j.rowPath, ts.offset));
        s.fromSql =
            QStringLiteral("json_each(") + doc + QStringLiteral(", ") + base + QStringLiteral(") AS ") + row;
        parentValue = row + QStringLiteral(".value");
    }

    // value is the SQL of the JSON that the column's path starts from: the document or row for a
    // parent column, the array element for a nested one. ordinalityNull is set for nested columns,
    // whose row may be the placeholder.
    auto addColumn = [&](const ast::JsonTableColumn &c, const QString &value, bool ordinalityNull) {
        ColumnInfo info;
        QString sql;
        if (c.ordinality) {
            info = numberInfo();
            // Array keys count from 0 and ordinality from 1. The placeholder's key is text, so the
            // typeof test leaves its ordinality NULL. A parent row over the whole document is the
            // only one, hence the constant 1.
            sql = ordinalityNull
                      ? QStringLiteral("(CASE WHEN typeof(") + row +
                            QStringLiteral(".key) = 'integer' THEN ") + row + QStringLiteral(".key + 1 END)")
                      : (wholeDocument && value == parentValue ? QStringLiteral("1")
                                                               : row + QStringLiteral(".key + 1"));
        } else {
            if (!simplePath(c.path))
                unsupported(QStringLiteral("JSON_TABLE path ") + c.path, c.offset);
            const QString p = quoteLiteral(c.path);
            // The JSON type is needed beside the value because json_extract returns true and false
            // as 1 and 0, which could not be told from numbers.
            const QString type =
                QStringLiteral("json_type(") + value + QStringLiteral(", ") + p + QLatin1Char(')');
            const QString val =
                QStringLiteral("json_extract(") + value + QStringLiteral(", ") + p + QLatin1Char(')');
            const QString tn = c.type.name.toUpper();
            const bool number =
                tn == QLatin1String("NUMBER") || tn == QLatin1String("INTEGER") || tn == QLatin1String("INT");
            // the errors a text column meets (a value too long, an object) are not raised
            if (c.errorOnError && !number)
                unsupported(QStringLiteral("JSON_TABLE column error clause"), c.offset);
            if (tn.isEmpty() || tn == QLatin1String("VARCHAR2") || tn == QLatin1String("VARCHAR") ||
                tn == QLatin1String("CLOB")) {
                info = textInfo(c.type.length > 0 ? c.type.length : 4000);
                if (tn == QLatin1String("CLOB")) {
                    info.type = OraType::Clob;
                    info.typeName = QStringLiteral("CLOB");
                }
                // Booleans become their words, objects and arrays become NULL, and an empty string
                // becomes NULL as it is in Oracle.
                sql = QStringLiteral("(CASE ") + type +
                      QStringLiteral(
                          " WHEN 'true' THEN 'true' WHEN 'false' THEN 'false' WHEN 'object' THEN NULL "
                          "WHEN 'array' THEN NULL ELSE NULLIF(CAST(") +
                      val + QStringLiteral(" AS TEXT), '') END)");
                // The cast to BLOB makes length count bytes, not characters. A value over the
                // limit becomes NULL and is not cut: with a limit of 3, 'abcd' gives NULL.
                if (info.type != OraType::Clob)
                    sql = QStringLiteral("(CASE WHEN length(CAST(") + sql + QStringLiteral(" AS BLOB)) <= ") +
                          QString::number(info.dataLength) + QStringLiteral(" THEN ") + sql +
                          QStringLiteral(" END)");
            } else if (number) {
                // the values a table column of the type holds: INTEGER and NUMBER(*,s) with 38
                // digits, NUMBER(p) with scale 0; a value that does not fit is an error
                const bool integer = tn != QLatin1String("NUMBER");
                // A scale of -1 also stands for no scale, so a declared scale of -1 is recognised
                // only by the scaleGiven flag.
                const bool scaleGiven = integer || c.type.scaleGiven || c.type.scale != -1;
                if (!integer && c.type.precision != -1 && (c.type.precision < 1 || c.type.precision > 38))
                    fail(1727, {}, c.offset);
                if (!integer && scaleGiven && (c.type.scale < -84 || c.type.scale > 127))
                    fail(1728, {}, c.offset);
                // INTEGER gives precision 38 and scale 0, NUMBER(5) gives 5 and 0, NUMBER(*,2)
                // gives 38 and 2, and plain NUMBER leaves both at -1.
                const int precision = integer || (c.type.precision < 0 && scaleGiven) ? 38 : c.type.precision;
                const int scale = integer ? 0 : scaleGiven ? c.type.scale : precision > 0 ? 0 : -1;
                info = numberInfo();
                if (!integer && c.type.precision > 0)
                    info.precision = precision;
                info.scale = scale;
                // Set only when the declared scale really is -1, the one case the scale field
                // cannot express by itself.
                info.scaleGiven = scale == -1 && scaleGiven;
                // Plain NUMBER passes precision -1 and a NULL scale. The last argument is 1 when
                // the column asks for ERROR ON ERROR.
                sql = QStringLiteral("ora_json_num(") + val + QStringLiteral(", ") + type +
                      QStringLiteral(", ") + QString::number(precision) + QStringLiteral(", ") +
                      (scaleGiven || precision > 0 ? QString::number(scale) : QStringLiteral("NULL")) +
                      QStringLiteral(", ") + QString::number(c.errorOnError ? 1 : 0) + u')';
            } else {
                unsupported(QStringLiteral("JSON_TABLE column of type ") + tn, c.offset);
            }
        }
        info.name = c.name.text;
        info.nullable = true;
        // Both lists must grow together, since a column and its expression are matched by
        // position.
        s.columns << info;
        s.columnExprs << sql;
    };
    // Nested columns take the place of their clause in the declared order: a, NESTED (b, c), d
    // gives a, b, c, d.
    for (const auto &c : j.columns) {
        if (c.nested) {
            for (const auto &n : c.columns)
                addColumn(n, nestedValue, true);
        } else {
            addColumn(c, parentValue, false);
        }
    }
    // A name used more than once maps to -1 instead of a position, and a third use leaves it at
    // -1, so a lookup must check for that before using the index.
    for (int i = 0; i < s.columns.size(); ++i) {
        const QString &n = s.columns[i].name;
        if (s.index.contains(n))
            s.index[n] = -1;
        else
            s.index.insert(n, i);
    }
    return s;
}

} // namespace tr

} // namespace engine
