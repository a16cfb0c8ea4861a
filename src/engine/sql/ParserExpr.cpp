// Conditions and expressions: precedence, function calls, analytic windows and CASE.

#include "engine/sql/ParserImpl.h"

#include <QRegularExpression>

namespace engine::parsing {

namespace {

// Tells from the kind and operator text whether a node yields a truth value. Binary serves
// arithmetic and comparison alike, so the text decides: a + b is a value, a <= b a condition. The
// strings must stay the same as those the parsers below store, such as <> for TokenOp::Ne.
bool isConditionNode(const Expr &e)
{
    switch (e.kind) {
    case ExprKind::Binary:
        return e.text == QLatin1String("=") || e.text == QLatin1String("<>") ||
               e.text == QLatin1String("<") || e.text == QLatin1String(">") ||
               e.text == QLatin1String("<=") || e.text == QLatin1String(">=") ||
               e.text == QLatin1String("AND") || e.text == QLatin1String("OR");
    case ExprKind::Unary:
        return e.text == QLatin1String("NOT");
    case ExprKind::IsNull:
    case ExprKind::Like:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InQuery:
    case ExprKind::Quantified:
    case ExprKind::Exists:
        return true;
    default:
        return false;
    }
}

// Calls that may stand as a condition by themselves. A quoted or dotted name does not match, even
// with the same spelling.
bool isConditionFunction(const Expr &e)
{
    if (e.kind != ExprKind::Function || e.parts.size() != 1 || e.parts.front().quoted)
        return false;
    const QString &n = e.parts.front().text;
    return n == QLatin1String("REGEXP_LIKE") || n == QLatin1String("LNNVL") ||
           n == QLatin1String("XMLEXISTS") || n == QLatin1String("IS JSON");
}

} // namespace

// Where Oracle wants a condition (WHERE, ON, HAVING, CHECK, CASE WHEN ...), a bare value is
// ORA-00920; where it wants a value, a condition is ORA-00907. Both are checked after
// parsing because parentheses may hold either.
void Parser::validateCondition(const Expr &root)
{
    // Walked with an explicit stack: AND/OR chains can be thousands of terms long.
    std::vector<const Expr *> pending{&root};
    while (!pending.empty()) {
        const Expr &e = *pending.back();
        pending.pop_back();
        if (e.kind == ExprKind::Binary && (e.text == QLatin1String("AND") || e.text == QLatin1String("OR"))) {
            // The right side is pushed first so that the left one is popped first. In a AND b with
            // two bare values, the error is therefore reported for a.
            pending.push_back(e.args[1].get());
            pending.push_back(e.args[0].get());
            continue;
        }
        if (e.kind == ExprKind::Unary && e.text == QLatin1String("NOT")) {
            pending.push_back(e.args[0].get());
            continue;
        }
        if (isConditionNode(e) || isConditionFunction(e))
            continue;
        // The error goes just after the bare value, where a comparison was expected: in WHERE a
        // ORDER BY b that is at ORDER. A node without an end offset is reported at its start.
        failAt(920, e.endOffset >= 0 ? nextNonSpace(e.endOffset) : e.offset);
    }
}

// Looks only at the top node, since operands are checked where their operator is parsed.
void Parser::validateValue(const Expr &e)
{
    if (!isConditionNode(e))
        return;
    // A comparison is reported at its operator, which follows the end of its left operand: a = b
    // fails at the equals sign. NOT and EXISTS start with their own keyword, so their own offset
    // serves.
    int at = e.offset;
    if (e.kind != ExprKind::Unary && e.kind != ExprKind::Exists && !e.args.empty() && e.args[0] &&
        e.args[0]->endOffset >= 0)
        at = nextNonSpace(e.args[0]->endOffset);
    failAt(907, at);
}

// parseLogical accepts a bare value as well, so callers that need a truth value must come through
// here.
ExprPtr Parser::parseCondition()
{
    ExprPtr e = parseLogical();
    validateCondition(*e);
    return e;
}

// Loosest level of the precedence ladder: OR, then AND, then NOT, then a single predicate, so a OR
// b AND c becomes OR(a, AND(b, c)). Chains are built by a loop and lean left, which means a long
// one deepens the tree but not the parser's recursion. Parentheses and function arguments do come
// back through here, hence the guard.
ExprPtr Parser::parseLogical()
{
    DepthGuard guard(*this);
    ExprPtr left = parseAndCondition();
    while (acceptKw(K_OR))
        left = binary(QStringLiteral("OR"), left, parseAndCondition());
    return left;
}

// A bare value on either side of AND is let through here and found later by validateCondition.
ExprPtr Parser::parseAndCondition()
{
    ExprPtr left = parseNotCondition();
    while (acceptKw(K_AND))
        left = binary(QStringLiteral("AND"), left, parseNotCondition());
    return left;
}

// NOT binds looser than a comparison, so NOT a = b negates the whole of a = b. It calls itself for
// the operand, which lets NOT be repeated.
ExprPtr Parser::parseNotCondition()
{
    if (isKw(K_NOT)) {
        DepthGuard guard(*this);
        const Token t = take();
        ExprPtr inner = parseNotCondition();
        // NOT EXISTS becomes one Exists node with negated set, also when the EXISTS is in
        // parentheses, as those leave no node. An already negated one is not flipped back: NOT NOT
        // EXISTS (...) is a NOT around a negated Exists.
        if (inner->kind == ExprKind::Exists && !inner->negated && inner->offset > t.offset) {
            inner->negated = true;
            inner->offset = t.offset;
            return inner;
        }
        auto e = newExpr(ExprKind::Unary, t.offset);
        e->text = QStringLiteral("NOT");
        e->args.push_back(inner);
        return done(e);
    }
    return parsePredicate();
}

// Reads one operand and at most one comparison, IS, IN, LIKE or BETWEEN after it. With none of
// them the operand is returned unchecked: it may be a value or a parenthesised condition, and the
// caller knows which it wanted.
ExprPtr Parser::parsePredicate()
{
    if (isKw(K_EXISTS)) {
        const Token t = take();
        auto e = newExpr(ExprKind::Exists, t.offset);
        expectOp(TokenOp::LParen, 906);
        if (!isQueryStart() && !isParenthesisedQuery())
            fail(928);
        e->query = parseQuery();
        expectOp(TokenOp::RParen, 907);
        return done(e);
    }
    ExprPtr left = parseAdditive();
    const Token t = peek();
    if (t.type == TokenType::Operator) {
        QString op;
        switch (TokenOp(t.code)) {
        case TokenOp::Eq:
            op = QStringLiteral("=");
            break;
        case TokenOp::Ne:
            op = QStringLiteral("<>");
            break;
        case TokenOp::Lt:
            op = QStringLiteral("<");
            break;
        case TokenOp::Gt:
            op = QStringLiteral(">");
            break;
        case TokenOp::Le:
            op = QStringLiteral("<=");
            break;
        case TokenOp::Ge:
            op = QStringLiteral(">=");
            break;
        // Commas and closing parentheses are operator tokens too; they end the predicate and stay
        // for the caller.
        default:
            return left;
        }
        validateValue(*left);
        take();
        // The operator goes to text and the quantifier word to name. args starts with the left
        // operand, followed by the list items unless a subquery fills query.
        if (isKw(K_ANY) || isKw(K_SOME) || isKw(K_ALL)) {
            const Token q = take();
            auto e = newExpr(ExprKind::Quantified, left->offset);
            e->text = op;
            e->name = m_lexer.identifier(q);
            e->args.push_back(left);
            expectOp(TokenOp::LParen, 906);
            // Double parentheses are ambiguous: ((SELECT ...)) is the subquery itself, while
            // ((SELECT ...) + 1, 2) is a list whose first item begins with one. The second test
            // keeps the latter out of parseQuery.
            if (isQueryStart() || (isParenthesisedQuery() && !isParenthesisedOperand())) {
                e->query = parseQuery();
            } else {
                do {
                    e->args.push_back(parseExpr());
                } while (acceptOp(TokenOp::Comma));
            }
            expectOp(TokenOp::RParen, 907);
            return done(e);
        }
        // parseExpr stops at a comparison, so comparisons do not chain: in a = b = c the second
        // equals sign is left unread.
        return binary(op, left, parseExpr());
    }
    bool negated = false;
    // NOT is taken only when one of these tests follows it; otherwise it stays for the caller.
    if (isKw(K_NOT) && (isKw(K_IN, 1) || isKw(K_LIKE, 1) || isKw(K_BETWEEN, 1) || isWord("LIKEC", 1) ||
                        isWord("LIKE2", 1) || isWord("LIKE4", 1))) {
        take();
        negated = true;
    }
    if (negated || isKw(K_IS) || isKw(K_IN) || isKw(K_LIKE) || isKw(K_BETWEEN) || isWord("LIKEC") ||
        isWord("LIKE2") || isWord("LIKE4"))
        validateValue(*left);
    if (acceptKw(K_IS)) {
        const bool isNot = acceptKw(K_NOT);
        if (acceptKw(K_NULL)) {
            auto e = newExpr(ExprKind::IsNull, left->offset);
            e->negated = isNot;
            e->args.push_back(left);
            return done(e);
        }
        if (isWord("JSON"))
            return done(parseIsJson(left, isNot));
        // Another word after IS is reported by name, for example as IS NOT EMPTY condition.
        const Token w = peek();
        if (w.type == TokenType::Identifier)
            unsupported(QStringLiteral("IS ") + (isNot ? QStringLiteral("NOT ") : QString()) + upperText(w) +
                            QStringLiteral(" condition"),
                        w.offset);
        fail(908);
    }
    if (acceptKw(K_IN)) {
        auto e = newExpr(ExprKind::InList, left->offset);
        e->negated = negated;
        e->args.push_back(left);
        expectOp(TokenOp::LParen, 906);
        if (isQueryStart() || (isParenthesisedQuery() && !isParenthesisedOperand())) {
            // The node starts as a list and changes kind once a subquery is seen; the left operand
            // stays in args[0] either way.
            e->kind = ExprKind::InQuery;
            e->query = parseQuery();
        } else {
            do {
                e->args.push_back(parseExpr());
            } while (acceptOp(TokenOp::Comma));
        }
        expectOp(TokenOp::RParen, 907);
        return done(e);
    }
    if (isKw(K_LIKE) || isWord("LIKEC") || isWord("LIKE2") || isWord("LIKE4")) {
        const Token l = take();
        auto e = newExpr(ExprKind::Like, left->offset);
        // The four LIKE spellings share one node, so the word used is kept in text. args holds the
        // value, the pattern and, only when ESCAPE was written, the escape.
        e->text = upperText(l);
        e->negated = negated;
        e->args.push_back(left);
        e->args.push_back(parseExpr());
        if (acceptKw(K_ESCAPE))
            e->args.push_back(parseExpr());
        return done(e);
    }
    if (acceptKw(K_BETWEEN)) {
        auto e = newExpr(ExprKind::Between, left->offset);
        e->negated = negated;
        e->args.push_back(left);
        e->args.push_back(parseExpr());
        // The bounds are read by parseExpr, which stops at AND, so this one belongs to BETWEEN. In
        // a BETWEEN 1 AND 2 AND b = 3 the second AND is left to parseAndCondition.
        expectKw(K_AND);
        e->args.push_back(parseExpr());
        return done(e);
    }
    if (isWord("MEMBER") || isWord("SUBMULTISET"))
        unsupported(upperText(peek()) + QStringLiteral(" condition"), peek().offset);
    return left;
}

// Entry for a plain value. It starts below the comparison level, so AND, OR and comparisons stay
// unread. The check is still needed because parentheses can bring back a condition, as in (a = 1).
ExprPtr Parser::parseExpr()
{
    ExprPtr e = parseAdditive();
    validateValue(*e);
    return e;
}

// Plus, minus and || share one level and group from the left: a || b + c becomes (a || b) + c.
ExprPtr Parser::parseAdditive()
{
    DepthGuard guard(*this);
    ExprPtr left = parseTerm();
    for (;;) {
        const TokenOp op = peek().op();
        QString text;
        if (op == TokenOp::Plus)
            text = QStringLiteral("+");
        else if (op == TokenOp::Minus)
            text = QStringLiteral("-");
        else if (op == TokenOp::Concat)
            text = QStringLiteral("||");
        else
            return left;
        // The left operand is checked only once an operator follows. A lone one must pass
        // unchecked, because parsePredicate may be reading (a = 1) as a whole condition.
        validateValue(*left);
        take();
        ExprPtr right = parseTerm();
        validateValue(*right);
        left = binary(text, left, right);
    }
}

// The same loop one level tighter, so in a - b * c the product is complete before the minus takes
// it as its right operand.
ExprPtr Parser::parseTerm()
{
    ExprPtr left = parseUnary();
    for (;;) {
        const TokenOp op = peek().op();
        QString text;
        if (op == TokenOp::Star)
            text = QStringLiteral("*");
        else if (op == TokenOp::Slash)
            text = QStringLiteral("/");
        else
            return left;
        validateValue(*left);
        take();
        ExprPtr right = parseUnary();
        validateValue(*right);
        left = binary(text, left, right);
    }
}

// A prefix binds tighter than any infix operator: -a * b is (-a) * b, and PRIOR a = b applies
// PRIOR to a alone. AT TIME ZONE binds tighter still, as it is attached to the primary before the
// prefix is applied.
ExprPtr Parser::parseUnary()
{
    const Token t = peek();
    QString op;
    if (isOp(TokenOp::Minus))
        op = QStringLiteral("-");
    else if (isOp(TokenOp::Plus))
        op = QStringLiteral("+");
    else if (isKw(K_PRIOR))
        op = QStringLiteral("PRIOR");
    else if (isWord("CONNECT_BY_ROOT"))
        op = QStringLiteral("CONNECT_BY_ROOT");
    else
        return parseAtTimeZone(parsePrimary());
    DepthGuard guard(*this);
    take();
    auto e = newExpr(ExprKind::Unary, t.offset);
    e->text = op;
    e->args.push_back(parseUnary());
    validateValue(*e->args.back());
    return done(e);
}

ExprPtr Parser::parsePrimary()
{
    const Token t = peek();
    switch (t.type) {
    case TokenType::Number: {
        take();
        auto e = newExpr(ExprKind::Number, t.offset);
        e->text = m_lexer.numberText(t);
        // Only flagged literals get a type in name; for an ordinary number it stays empty.
        if (t.flags & Token::BinaryFloat)
            e->name = QStringLiteral("BINARY_FLOAT");
        else if (t.flags & Token::BinaryDouble)
            e->name = QStringLiteral("BINARY_DOUBLE");
        return done(e);
    }
    case TokenType::String: {
        take();
        QString value = m_lexer.stringValue(t);
        // Oracle treats an empty string as NULL, so the literal becomes a Null node and its
        // national flag is dropped.
        if (value.isEmpty())
            return done(newExpr(ExprKind::Null, t.offset));
        auto e = newExpr(ExprKind::String, t.offset);
        e->text = std::move(value);
        if (t.flags & Token::National)
            e->name = QStringLiteral("N");
        return done(e);
    }
    case TokenType::Bind: {
        take();
        auto e = newExpr(ExprKind::Bind, t.offset);
        e->text = m_lexer.identifier(t);
        return done(e);
    }
    case TokenType::Operator:
        if (TokenOp(t.code) == TokenOp::LParen)
            return parseParenthesised();
        fail(936);
    case TokenType::QuotedIdentifier:
        return parseNameExpression();
    case TokenType::Identifier:
        break;
    default:
        fail(936);
    }

    switch (t.code) {
    case K_NULL:
        take();
        return done(newExpr(ExprKind::Null, t.offset));
    case K_CASE:
        return parseCase();
    // DATE must be followed by a string. TIMESTAMP and INTERVAL without one go on to the name
    // check below instead of failing here.
    case K_DATE:
        if (peek(1).type == TokenType::String) {
            take();
            const Token s = take();
            auto e = newExpr(ExprKind::DateLit, t.offset);
            e->text = m_lexer.stringValue(s);
            return done(e);
        }
        fail(936);
    case K_TIMESTAMP:
        if (peek(1).type == TokenType::String) {
            take();
            const Token s = take();
            auto e = newExpr(ExprKind::TimestampLit, t.offset);
            e->text = m_lexer.stringValue(s);
            return done(e);
        }
        break;
    case K_INTERVAL:
        if (peek(1).type == TokenType::String)
            return parseIntervalLiteral();
        break;
    // parsePredicate takes a leading EXISTS itself, so this is met where an operand is being read.
    // Parsing it in full gives validateValue a node to report.
    case K_EXISTS:
        return parsePredicate();
    default:
        break;
    }
    // A reserved word cannot begin a name, except for pseudocolumns, which are read as columns.
    if (isReservedKeyword(Keyword(t.code)) && !isPseudoColumn(Keyword(t.code)))
        fail(936);
    if ((isWord("CURSOR") || isWord("MULTISET")) && isOp(TokenOp::LParen, 1))
        unsupported(upperText(t) + QStringLiteral(" expression"), t.offset);
    if (isWord("NEW") && peek(1).type == TokenType::Identifier && isOp(TokenOp::LParen, 2))
        unsupported(QStringLiteral("object constructor"), t.offset);
    return parseNameExpression();
}

// Parentheses hold a subquery, one item or a tuple. One item is returned as itself, without a node
// for the parentheses, while (a, b) becomes a Tuple with two args.
ExprPtr Parser::parseParenthesised()
{
    const Token open = take();
    if (isQueryStart()) {
        auto e = newExpr(ExprKind::SubQuery, open.offset);
        e->query = parseQuery();
        expectOp(TokenOp::RParen, 907);
        return done(e);
    }
    std::vector<ExprPtr> items;
    do {
        items.push_back(parseLogical());
    } while (acceptOp(TokenOp::Comma));
    expectOp(TokenOp::RParen, 907);
    // Tuple members must be values. A single item may be a condition, as in (a = 1 OR b = 2), and
    // is left for the reader of the result to judge.
    if (items.size() > 1)
        for (const ExprPtr &item : items)
            validateValue(*item);
    if (items.size() == 1) {
        ExprPtr e = items.front();
        // the parentheses belong to the written form (headings, error positions)
        e->offset = open.offset;
        e->endOffset = m_prevEnd;
        // The suffixes DAY TO SECOND and YEAR TO MONTH are looked for only here, after a single
        // parenthesised item such as (a - b).
        return parseIntervalExpression(e);
    }
    auto tuple = newExpr(ExprKind::Tuple, open.offset);
    tuple->args = std::move(items);
    return done(tuple);
}

// Reads a dotted name of up to three parts as a Column, then lets the next token decide: a star, a
// call or an outer-join mark changes the node, anything else leaves it a column.
ExprPtr Parser::parseNameExpression()
{
    const Token first = take();
    auto e = newExpr(ExprKind::Column, first.offset);
    e->parts.reserve(isOp(TokenOp::Dot) ? 3 : 1); // one allocation for alias.column as well
    e->parts.push_back(makeName(first));
    while (isOp(TokenOp::Dot)) {
        // Looks past the dot before taking it, to tell t.* from t.a. For t.* the parts keep only
        // t.
        const Token next = peek(1);
        if (next.type == TokenType::Operator && TokenOp(next.code) == TokenOp::Star) {
            take();
            take();
            e->kind = ExprKind::Star;
            return done(e);
        }
        const bool nameOk = next.type == TokenType::QuotedIdentifier ||
                            (next.type == TokenType::Identifier &&
                             (!isReservedKeyword(Keyword(next.code)) || isPseudoColumn(Keyword(next.code))));
        // A fourth part is refused: a.b.c.d fails at d.
        if (!nameOk || e->parts.size() >= 3)
            failAt(1747, next.offset);
        take();
        e->parts.push_back(makeName(take()));
    }
    if (isOp(TokenOp::At))
        unsupported(QStringLiteral("database link reference"), peek().offset);
    if (isOp(TokenOp::LParen))
        return parseFunctionCall(e);
    // This is the marker as a single token; parseFunctionCall recognises it when it arrives as
    // three.
    if (acceptOp(TokenOp::OuterJoin))
        e->outerJoin = true;
    return done(e);
}

// Turns the Column node into a call in place, keeping its name parts. Functions with a grammar of
// their own are picked by an unquoted, undotted name; the others share the general argument loop.
// WITHIN GROUP, the analytic options and OVER may then follow, in that order.
ExprPtr Parser::parseFunctionCall(ExprPtr e)
{
    // "( + )" with spaces after a column is the outer-join marker, not a call
    if (isOp(TokenOp::Plus, 1) && isOp(TokenOp::RParen, 2)) {
        take();
        take();
        take();
        e->outerJoin = true;
        return done(e);
    }
    e->kind = ExprKind::Function;
    take(); // (
    const QString fname = e->parts.size() == 1 ? e->parts.front().text : QString();
    const bool plainName = e->parts.size() == 1 && !e->parts.front().quoted;
    if (plainName && fname == QLatin1String("COUNT") && isOp(TokenOp::Star) && isOp(TokenOp::RParen, 1)) {
        take();
        // COUNT(*) leaves args empty, and this flag tells it from a call without arguments.
        e->star = true;
    } else if (plainName && fname == QLatin1String("CAST")) {
        if (isWord("MULTISET"))
            unsupported(QStringLiteral("CAST MULTISET"), peek().offset);
        e->kind = ExprKind::Cast;
        e->args.push_back(parseExpr());
        expectKw(K_AS);
        e->castType = parseDataType();
    } else if (plainName && fname == QLatin1String("TREAT")) {
        unsupported(QStringLiteral("TREAT"), e->offset);
    } else if (plainName && fname == QLatin1String("TRIM")) {
        // The side goes to name, and a trim character comes before the source: TRIM(LEADING 'x'
        // FROM s) gives 'x' and s, TRIM(LEADING FROM s) only s. The form without a side below
        // keeps the same order, so the number of args tells whether a character was given.
        if (isKw(K_LEADING) || isKw(K_TRAILING) || isKw(K_BOTH)) {
            e->name = m_lexer.identifier(take());
            if (acceptKw(K_FROM)) {
                e->args.push_back(parseExpr());
            } else {
                e->args.push_back(parseExpr());
                expectKw(K_FROM);
                e->args.push_back(parseExpr());
            }
        } else {
            ExprPtr first = parseExpr();
            e->args.push_back(first);
            if (acceptKw(K_FROM))
                e->args.push_back(parseExpr());
        }
    } else if (plainName && fname == QLatin1String("EXTRACT") && peek().type == TokenType::Identifier &&
               isKw(K_FROM, 1)) {
        // Only a single word followed by FROM gets here; other EXTRACT calls are read as ordinary
        // arguments. The field is kept in upper case in name, not in args.
        const Token field = take();
        static const char *const fields[] = {"YEAR",          "MONTH",           "DAY",
                                             "HOUR",          "MINUTE",          "SECOND",
                                             "TIMEZONE_HOUR", "TIMEZONE_MINUTE", "TIMEZONE_REGION",
                                             "TIMEZONE_ABBR"};
        e->name = upperText(field);
        bool known = false;
        for (const char *f : fields)
            known = known || e->name == QLatin1String(f);
        if (!known)
            failAt(907, field.offset);
        take(); // FROM
        e->args.push_back(parseExpr());
    } else if (!isOp(TokenOp::RParen)) {
        // UNIQUE means the same as DISTINCT. ALL is the default, so it is read and leaves no mark.
        if (acceptKw(K_DISTINCT) || acceptKw(K_UNIQUE))
            e->distinct = true;
        else
            acceptKw(K_ALL);
        do {
            // parseLogical is used because LNNVL takes a condition; for other functions
            // validateValue then refuses one.
            ExprPtr arg = parseLogical();
            if (fname == QLatin1String("LNNVL") && plainName)
                validateCondition(*arg);
            else
                validateValue(*arg);
            if (isOp(TokenOp::Arrow)) {
                // named notation: parameter => value
                if (arg->kind != ExprKind::Column || arg->parts.size() != 1)
                    unsupported(QStringLiteral("named argument notation"), arg->offset);
                take();
                // argNames runs parallel to args once a name has been seen. The resize gives
                // earlier positional arguments empty names: f(a, b => 1) yields an empty name and
                // b, while f(a, b) leaves argNames empty.
                e->argNames.resize(e->args.size());
                e->argNames.push_back(arg->parts.front().text);
                arg = parseLogical();
                validateValue(*arg);
            } else if (!e->argNames.empty()) {
                e->argNames.emplace_back();
            }
            // NULLS treatment may stand inside the parentheses, as here, or after them, where
            // parseAnalyticOptions sets the same field.
            if ((isKw(K_IGNORE) || isKw(K_RESPECT)) && isKw(K_NULLS, 1)) {
                e->ignoreNulls = isKw(K_IGNORE);
                take();
                take();
            }
            if (isKw(K_ON) && isWord("OVERFLOW", 1) && fname == QLatin1String("LISTAGG") && plainName) {
                // The argument is stored first so that parseListaggOverflow sees the call with its
                // arguments in place. The break then allows nothing but the closing parenthesis.
                e->args.push_back(arg);
                parseListaggOverflow(*e);
                break;
            }
            if (isKw(K_ON) && isWord("OVERFLOW", 1))
                unsupported(QStringLiteral("ON OVERFLOW clause"), peek().offset);
            if (isKw(K_USING) && plainName && fname == QLatin1String("TRANSLATE") && e->args.empty()) {
                // TRANSLATE(text USING CHAR_CS | NCHAR_CS): the text in the database's or the
                // national character set, both of which hold every character here
                take();
                const Token set = peek();
                if (!isWord("CHAR_CS") && !isWord("NCHAR_CS"))
                    failAt(905, set.offset);
                take();
                // Renaming the call makes it an ordinary one-argument function from here on.
                e->parts.front().text = upperText(set) == QLatin1String("CHAR_CS")
                                            ? QStringLiteral("TO_CHAR")
                                            : QStringLiteral("TO_NCHAR");
                e->args.push_back(arg);
                break;
            }
            if (isKw(K_USING))
                unsupported(upperText(peek()) + QStringLiteral(" in a function call"), peek().offset);
            e->args.push_back(arg);
        } while (acceptOp(TokenOp::Comma));
    }
    expectOp(TokenOp::RParen, 907);
    // Both words are tested, so WITHIN alone after a call stays unread for the caller.
    if (isKw(K_WITHIN) && isKw(K_GROUP, 1)) {
        take();
        take();
        expectOp(TokenOp::LParen, 906);
        expectKw(K_ORDER);
        expectKw(K_BY, 924);
        e->withinGroup = std::make_shared<WindowSpec>();
        e->withinGroup->orderBy = parseOrderItems();
        expectOp(TokenOp::RParen, 907);
    }
    parseAnalyticOptions(*e);
    if (isKw(K_OVER)) {
        take();
        if (!isOp(TokenOp::LParen))
            unsupported(QStringLiteral("named window"), peek().offset);
        e->over = parseWindow();
    }
    return done(e);
}

// What may stand between an analytic function's arguments and OVER: NTH_VALUE's FROM
// FIRST|LAST, RESPECT|IGNORE NULLS, and an aggregate's KEEP (DENSE_RANK FIRST|LAST ORDER BY ...).
void Parser::parseAnalyticOptions(Expr &e)
{
    const bool nth =
        e.parts.size() == 1 && !e.parts.front().quoted && e.parts.front().text == QLatin1String("NTH_VALUE");
    // FROM is taken only where OVER or NULLS must follow, so a table named FIRST still reads.
    if (nth && isKw(K_FROM) && (isKw(K_FIRST, 1) || isKw(K_LAST, 1)) &&
        (isKw(K_OVER, 2) || isKw(K_NULLS, 3))) {
        take();
        // FROM has just been taken, so the current word is FIRST or LAST; only LAST is recorded.
        e.fromLast = isKw(K_LAST);
        take();
    }
    if ((isKw(K_IGNORE) || isKw(K_RESPECT)) && isKw(K_NULLS, 1)) {
        e.ignoreNulls = isKw(K_IGNORE);
        take();
        take();
    }
    // KEEP counts only with a parenthesis after it; otherwise the word is left unread, for example
    // as an alias.
    if (isKw(K_KEEP) && isOp(TokenOp::LParen, 1)) {
        take();
        take();
        if (!acceptWord("DENSE_RANK"))
            fail(905);
        if (acceptKw(K_LAST))
            e.keepLast = true;
        else if (!acceptKw(K_FIRST))
            fail(905);
        expectKw(K_ORDER);
        expectKw(K_BY, 924);
        // A WindowSpec is used just for its orderBy here; partition and frame stay empty.
        e.keep = std::make_shared<WindowSpec>();
        e.keep->orderBy = parseOrderItems();
        expectOp(TokenOp::RParen, 907);
    }
}

// PARTITION BY, ORDER BY and the frame are optional but come in this order, and OVER () gives an
// empty spec. A frame is looked for only after ORDER BY, so PARTITION BY a ROWS ... fails at the
// closing parenthesis.
std::shared_ptr<WindowSpec> Parser::parseWindow()
{
    auto w = std::make_shared<WindowSpec>();
    expectOp(TokenOp::LParen, 906);
    if (acceptKw(K_PARTITION)) {
        expectKw(K_BY, 924);
        do {
            w->partitionBy.push_back(parseExpr());
        } while (acceptOp(TokenOp::Comma));
    }
    if (acceptKw(K_ORDER)) {
        expectKw(K_BY, 924);
        w->orderBy = parseOrderItems();
        if (isKw(K_ROWS) || isKw(K_RANGE)) {
            // Rebuilt from the tokens so that only a well-formed frame reaches the translator.
            QStringList words{m_lexer.identifier(take())};
            // Appends one frame bound to words in a fixed spelling. It runs once for the short
            // form and twice for BETWEEN.
            auto bound = [&]() {
                if (acceptWord("UNBOUNDED")) {
                    words << QStringLiteral("UNBOUNDED");
                    if (acceptWord("PRECEDING"))
                        words << QStringLiteral("PRECEDING");
                    else if (acceptWord("FOLLOWING"))
                        words << QStringLiteral("FOLLOWING");
                    else
                        fail(905);
                } else if (acceptKw(K_CURRENT)) {
                    expectKw(K_ROW);
                    words << QStringLiteral("CURRENT ROW");
                } else if (peek().type == TokenType::Number) {
                    words << m_lexer.numberText(take());
                    if (acceptWord("PRECEDING"))
                        words << QStringLiteral("PRECEDING");
                    else if (acceptWord("FOLLOWING"))
                        words << QStringLiteral("FOLLOWING");
                    else
                        fail(905);
                } else if (isWord("INTERVAL") && peek(1).type == TokenType::String) {
                    // A day-to-second interval offset, kept as its seconds: "INTERVAL 90061"
                    const int at = peek().offset;
                    take();
                    const QString literal = m_lexer.stringValue(take());
                    // intervalSeconds also consumes the field words after the string, which leaves
                    // PRECEDING or FOLLOWING as the next token.
                    words << QStringLiteral("INTERVAL") << intervalSeconds(literal, at);
                    if (acceptWord("PRECEDING"))
                        words << QStringLiteral("PRECEDING");
                    else if (acceptWord("FOLLOWING"))
                        words << QStringLiteral("FOLLOWING");
                    else
                        fail(905);
                } else {
                    unsupported(QStringLiteral("window frame expression"), peek().offset);
                }
            };
            if (acceptKw(K_BETWEEN)) {
                words << QStringLiteral("BETWEEN");
                bound();
                expectKw(K_AND);
                words << QStringLiteral("AND");
                bound();
            } else {
                bound();
            }
            // Joined with single spaces, for example ROWS BETWEEN 1 PRECEDING AND CURRENT ROW.
            // Without a frame the text stays empty.
            w->frameText = words.join(u' ');
        }
    }
    expectOp(TokenOp::RParen, 907);
    return w;
}

ExprPtr Parser::parseCase()
{
    const Token t = take();
    auto e = newExpr(ExprKind::Case, t.offset);
    ExprPtr operand;
    if (!isKw(K_WHEN))
        operand = parseExpr();
    // args[0] is pushed even when there is no operand, so for CASE WHEN ... it is a null pointer
    // and readers must test it.
    e->args.push_back(operand);
    while (acceptKw(K_WHEN)) {
        // With an operand each WHEN holds a value to compare with it, without one a condition:
        // CASE a WHEN 1 against CASE WHEN a = 1.
        ExprPtr when = operand ? parseExpr() : parseCondition();
        expectKw(K_THEN);
        e->whens.emplace_back(when, parseExpr());
    }
    if (e->whens.empty())
        fail(905);
    // Without ELSE the pointer stays null.
    if (acceptKw(K_ELSE))
        e->elseExpr = parseExpr();
    expectKw(K_END);
    return done(e);
}

// The fields of a day-to-second interval literal after its text (DAY, HOUR(2) TO SECOND ...),
// and its length in seconds as decimal text. Year-to-month intervals have no fixed length.
QString Parser::intervalSeconds(const QString &literal, int offset)
{
    static const QStringList fields = {QStringLiteral("DAY"), QStringLiteral("HOUR"),
                                       QStringLiteral("MINUTE"), QStringLiteral("SECOND")};
    static const double seconds[] = {86400, 3600, 60, 1};
    auto field = [&]() {
        if (isWord("YEAR") || isWord("MONTH"))
            unsupported(QStringLiteral("window frame of a year-to-month interval"), offset);
        int i = -1;
        for (int k = 0; k < fields.size() && i < 0; ++k)
            if (isWord(fields.at(k).toLatin1().constData()))
                i = k;
        if (i < 0)
            fail(30089);
        take();
        if (acceptOp(TokenOp::LParen)) {
            // Precisions are read past and dropped, since they do not change the length.
            takeInteger(907);
            if (acceptOp(TokenOp::Comma))
                takeInteger(907);
            expectOp(TokenOp::RParen, 907);
        }
        return i;
    };
    const int first = field();
    int last = first;
    if (acceptKw(K_TO))
        last = field();
    // Fields run from larger to smaller units: DAY TO SECOND gives 0 and 3, while HOUR TO DAY
    // gives 1 and 0 and fails.
    if (last < first)
        fail(30089);
    const QStringList parts = literal.trimmed().split(QRegularExpression(QStringLiteral("[ :]")));
    // The text needs one number for each field in the range. DAY TO SECOND wants 3 - 0 + 1 = 4,
    // which '1 01:01:01' has. Two blanks in a row produce an empty part and so fail too.
    if (parts.size() != last - first + 1)
        failAt(1867, offset);
    double total = 0;
    for (int k = 0; k < parts.size(); ++k) {
        bool ok = false;
        const double v = parts.at(k).toDouble(&ok);
        // Negative parts are refused; the direction comes from PRECEDING or FOLLOWING.
        if (!ok || v < 0)
            failAt(1867, offset);
        // The first part belongs to the first field, hence the shift by first. '1 01:01:01' DAY TO
        // SECOND adds 86400 + 3600 + 60 + 1 = 90061, and '90' MINUTE gives 90 * 60 = 5400.
        total += v * seconds[first + k];
    }
    // Seventeen significant digits are enough to read the same double back, and a whole total such
    // as 90061 prints without a decimal point.
    return QString::number(total, 'g', 17);
}

} // namespace engine::parsing
