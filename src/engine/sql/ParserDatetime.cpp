// Interval literals and the AT TIME ZONE operator.

#include "engine/sql/ParserImpl.h"

namespace engine::parsing {

// INTERVAL 'text' YEAR[(p)] [TO MONTH] | MONTH[(p)] | DAY[(p)] [TO HOUR|MINUTE|SECOND[(f)]] |
// HOUR[(p)] [TO MINUTE|SECOND[(f)]] | MINUTE[(p)] [TO SECOND[(f)]] | SECOND[(p[, f])].
// Kept as a TIMESTAMP-kind literal named INTERVAL: castType holds the type, its text the
// first and last field.
ExprPtr Parser::parseIntervalLiteral()
{
    const Token start = take(); // INTERVAL
    const Token s = take();
    auto e = newExpr(ExprKind::TimestampLit, start.offset);
    e->name = QStringLiteral("INTERVAL");
    e->text = m_lexer.stringValue(s);
    static const char *const fields[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
    auto field = [&]() -> int {
        for (int i = 0; i < 6; ++i)
            if (acceptWord(fields[i]))
                return i;
        fail(1867);
    };
    const int first = field();
    int last = first;
    if (acceptOp(TokenOp::LParen)) {
        e->castType.precision = takeInteger(30088);
        if (first == 5 && acceptOp(TokenOp::Comma))
            e->castType.fraction = takeInteger(30088);
        expectOp(TokenOp::RParen, 907);
    }
    if (acceptKw(K_TO)) {
        last = field();
        if (last <= first || (first < 2) != (last < 2))
            failAt(1867, start.offset);
        if (last == 5 && acceptOp(TokenOp::LParen)) {
            e->castType.fraction = takeInteger(30088);
            expectOp(TokenOp::RParen, 907);
        }
    }
    if (e->castType.precision > 9 || e->castType.fraction > 9)
        failAt(30088, start.offset);
    e->castType.name =
        first < 2 ? QStringLiteral("INTERVAL YEAR TO MONTH") : QStringLiteral("INTERVAL DAY TO SECOND");
    e->castType.text = QLatin1String(fields[first]) + QLatin1Char(' ') + QLatin1String(fields[last]);
    e->castType.offset = start.offset;
    return done(e);
}

// (expr) DAY[(p)] TO SECOND[(f)] | (expr) YEAR[(p)] TO MONTH: a cast named INTERVAL of expr,
// which the translator takes as a difference of datetimes. DAY or YEAR followed by anything
// else is the column's alias.
ExprPtr Parser::parseIntervalExpression(ExprPtr e)
{
    const bool day = isWord("DAY");
    if (!day && !isWord("YEAR"))
        return e;
    const bool precision = isOp(TokenOp::LParen, 1);
    if (!(precision ? isKw(K_TO, 4) : isKw(K_TO, 1)))
        return e;
    const Token start = take();
    auto cast = newExpr(ExprKind::Cast, e->offset);
    cast->name = QStringLiteral("INTERVAL");
    cast->castType.name =
        day ? QStringLiteral("INTERVAL DAY TO SECOND") : QStringLiteral("INTERVAL YEAR TO MONTH");
    cast->castType.offset = start.offset;
    if (acceptOp(TokenOp::LParen)) {
        cast->castType.precision = takeInteger(30088);
        expectOp(TokenOp::RParen, 907);
    }
    take(); // TO
    if (!acceptWord(day ? "SECOND" : "MONTH"))
        fail(day ? 30089 : 30087);
    if (day && acceptOp(TokenOp::LParen)) {
        cast->castType.fraction = takeInteger(30088);
        expectOp(TokenOp::RParen, 907);
    }
    if (cast->castType.precision > 9 || cast->castType.fraction > 9)
        failAt(30088, start.offset);
    cast->castType.text = day ? QStringLiteral("DAY SECOND") : QStringLiteral("YEAR MONTH");
    cast->args.push_back(std::move(e));
    return done(cast);
}

// expr AT TIME ZONE zone | expr AT LOCAL: a function "AT TIME ZONE" of (expr[, zone]), a name
// no one can call.
ExprPtr Parser::parseAtTimeZone(ExprPtr e)
{
    while (isWord("AT") && ((isWord("TIME", 1) && isWord("ZONE", 2)) || isWord("LOCAL", 1))) {
        const Token at = take();
        auto f = newExpr(ExprKind::Function, e->offset);
        ast::Name n;
        n.text = QStringLiteral("AT TIME ZONE");
        n.offset = at.offset;
        f->parts.push_back(n);
        f->args.push_back(e);
        if (acceptWord("LOCAL")) {
            e = done(f);
            continue;
        }
        take(); // TIME
        take(); // ZONE
        f->args.push_back(parsePrimary());
        e = done(f);
    }
    return e;
}

} // namespace engine::parsing
