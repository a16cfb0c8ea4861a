// INSERT, UPDATE, DELETE and MERGE.

#include "engine/sql/ParserImpl.h"

namespace engine::parsing {

// ---- INSERT / UPDATE / DELETE / MERGE

StatementPtr Parser::parseInsert()
{
    auto st = std::make_shared<InsertStatement>();
    st->offset = take().offset;
    // parseMultitableInsert reads the rest of the statement, its subquery and the end check
    // included, so this path skips the single-table steps below.
    if (isKw(K_ALL) || isWord("FIRST")) {
        parseMultitableInsert(*st);
        return st;
    }
    expectKw(K_INTO, 925);
    st->table = parseDmlTable();
    // A parenthesis after the table opens either a column list or the source query. In INSERT INTO
    // t (SELECT ...) the list is left empty and the query branch below reads the parentheses.
    if (isOp(TokenOp::LParen) && !isParenthesisedQuery())
        st->columns = parseNameList(904, true);
    if (acceptKw(K_VALUES)) {
        expectOp(TokenOp::LParen, 906);
        std::vector<ExprPtr> row;
        do {
            row.push_back(parseValueOrDefault());
        } while (acceptOp(TokenOp::Comma));
        expectOp(TokenOp::RParen, 917);
        // One VALUES list becomes one entry of rows; a second parenthesised list is not read here
        // and runs into expectEnd.
        st->rows.push_back(std::move(row));
    } else if (isQueryStart() || isParenthesisedQuery()) {
        st->query = parseQuery();
    } else {
        fail(926);
    }
    if (isKw(K_RETURNING) || isKw(K_RETURN))
        unsupported(QStringLiteral("RETURNING clause"), peek().offset);
    if (isKw(K_LOG))
        unsupported(QStringLiteral("LOG ERRORS clause"), peek().offset);
    expectEnd();
    return st;
}

// INSERT ALL | FIRST {INTO ...}... | {WHEN c THEN {INTO ...}...}... [ELSE {INTO ...}...] subquery
void Parser::parseMultitableInsert(InsertStatement &st)
{
    st.multitable = upperText(take());
    // Reads the INTO clauses of one branch, at least one of them. The unconditional form, each
    // WHEN and the ELSE share it.
    auto intos = [this](InsertBranch &b) {
        if (!isKw(K_INTO))
            fail(925);
        while (isKw(K_INTO)) {
            InsertInto into;
            into.offset = take().offset;
            into.table = parseDmlTable();
            if (isOp(TokenOp::LParen) && !isParenthesisedQuery())
                into.columns = parseNameList(904, true);
            // VALUES is optional for each target; without it the target's values stay empty.
            if (acceptKw(K_VALUES)) {
                expectOp(TokenOp::LParen, 906);
                do {
                    into.values.push_back(parseValueOrDefault());
                } while (acceptOp(TokenOp::Comma));
                expectOp(TokenOp::RParen, 917);
            }
            b.intos.push_back(std::move(into));
        }
    };
    if (isKw(K_INTO)) {
        // INSERT FIRST needs a WHEN to choose by, so only ALL may go straight to its INTO clauses.
        if (st.multitable != QLatin1String("ALL"))
            fail(905);
        InsertBranch b;
        intos(b);
        st.branches.push_back(std::move(b));
    } else {
        if (!isKw(K_WHEN))
            fail(905);
        while (acceptKw(K_WHEN)) {
            InsertBranch b;
            b.condition = parseCondition();
            expectKw(K_THEN);
            intos(b);
            st.branches.push_back(std::move(b));
        }
        if (acceptKw(K_ELSE)) {
            InsertBranch b;
            // The ELSE branch has no condition of its own and is told apart by this flag. It is
            // read after the WHEN loop, so it is the last branch.
            b.otherwise = true;
            intos(b);
            st.branches.push_back(std::move(b));
        }
    }
    // The subquery is required even when each INTO has its own VALUES list.
    if (!isQueryStart() && !isParenthesisedQuery())
        fail(928);
    st.query = parseQuery();
    if (isKw(K_LOG))
        unsupported(QStringLiteral("LOG ERRORS clause"), peek().offset);
    expectEnd();
}

// DEFAULT ends the value at once, so in DEFAULT + 1 the plus sign is left to the caller. Anything
// else is an ordinary value expression.
ExprPtr Parser::parseValueOrDefault()
{
    if (isKw(K_DEFAULT)) {
        const Token t = take();
        return done(newExpr(ExprKind::Default, t.offset));
    }
    return parseExpr();
}

// Reads the assignments after SET, for UPDATE and for MERGE alike. A clause fills either value,
// for one column, or query, for a parenthesised column list: SET (a, b) = (SELECT ...), c = 1
// gives two clauses.
std::vector<SetClause> Parser::parseSetClauses()
{
    std::vector<SetClause> sets;
    do {
        SetClause clause;
        if (isOp(TokenOp::LParen)) {
            clause.columns = parseNameList(904, true);
            expectOp(TokenOp::Eq, 927);
            // A column list takes only a subquery, so (a, b) = (1, 2) fails here.
            if (!isParenthesisedQuery())
                fail(906);
            take();
            clause.query = parseQuery();
            expectOp(TokenOp::RParen, 907);
        } else {
            // VALUE without a parenthesis after it is still read as a column name, as in SET value
            // = 1.
            if (isWord("VALUE") && isOp(TokenOp::LParen, 1))
                unsupported(QStringLiteral("SET VALUE"), peek().offset);
            if (peek().type == TokenType::Bind) // a bind cannot stand for the column
                fail(1747);
            Name n = takeName(904);
            // Each further part replaces the one before, so SET t.a = 1 stores the column as a.
            while (isOp(TokenOp::Dot)) {
                take();
                n = takeName(904);
            }
            clause.columns.push_back(n);
            expectOp(TokenOp::Eq, 927);
            clause.value = parseValueOrDefault();
        }
        sets.push_back(std::move(clause));
    } while (acceptOp(TokenOp::Comma));
    return sets;
}

StatementPtr Parser::parseUpdate()
{
    auto st = std::make_shared<UpdateStatement>();
    st->offset = take().offset;
    st->table = parseDmlTable();
    expectKw(K_SET, 971);
    st->sets = parseSetClauses();
    // Without WHERE the condition stays unset, and readers of the statement must allow for that.
    if (acceptKw(K_WHERE))
        st->where = parseCondition();
    if (isKw(K_RETURNING) || isKw(K_RETURN))
        unsupported(QStringLiteral("RETURNING clause"), peek().offset);
    if (isKw(K_LOG))
        unsupported(QStringLiteral("LOG ERRORS clause"), peek().offset);
    expectEnd();
    return st;
}

StatementPtr Parser::parseDelete()
{
    auto st = std::make_shared<DeleteStatement>();
    st->offset = take().offset;
    // FROM is optional: DELETE t and DELETE FROM t give the same statement.
    acceptKw(K_FROM);
    st->table = parseDmlTable();
    if (acceptKw(K_WHERE))
        st->where = parseCondition();
    if (isKw(K_RETURNING) || isKw(K_RETURN))
        unsupported(QStringLiteral("RETURNING clause"), peek().offset);
    if (isKw(K_LOG))
        unsupported(QStringLiteral("LOG ERRORS clause"), peek().offset);
    expectEnd();
    return st;
}

StatementPtr Parser::parseMerge()
{
    auto st = std::make_shared<MergeStatement>();
    st->offset = take().offset;
    expectKw(K_INTO, 925);
    st->target = parseDmlTable();
    expectKw(K_USING, 905);
    st->source = parseDmlTable();
    expectKw(K_ON, 969);
    // MERGE requires parentheses around the ON condition, so they are read here and not left to
    // the expression parser.
    expectOp(TokenOp::LParen, 906);
    st->on = parseCondition();
    expectOp(TokenOp::RParen, 907);
    bool any = false;
    while (isKw(K_WHEN)) {
        take();
        any = true;
        if (acceptKw(K_NOT)) {
            expectKw(K_MATCHED);
            expectKw(K_THEN);
            // Each kind of branch may appear once, in either order; the flag set below catches the
            // second.
            if (st->hasInsert)
                unexpected();
            expectKw(K_INSERT);
            st->hasInsert = true;
            if (isOp(TokenOp::LParen))
                st->insertColumns = parseNameList(904, true);
            expectKw(K_VALUES, 926);
            expectOp(TokenOp::LParen, 906);
            do {
                st->insertValues.push_back(parseValueOrDefault());
            } while (acceptOp(TokenOp::Comma));
            expectOp(TokenOp::RParen, 907);
            if (acceptKw(K_WHERE))
                st->insertWhere = parseCondition();
        } else {
            expectKw(K_MATCHED);
            expectKw(K_THEN);
            if (st->hasUpdate)
                unexpected();
            expectKw(K_UPDATE);
            st->hasUpdate = true;
            expectKw(K_SET, 971);
            st->updateSets = parseSetClauses();
            if (acceptKw(K_WHERE))
                st->updateWhere = parseCondition();
            // DELETE belongs to the matched branch only, after its SET and optional WHERE, and
            // must bring a WHERE of its own.
            if (acceptKw(K_DELETE)) {
                expectKw(K_WHERE);
                st->deleteWhere = parseCondition();
            }
        }
    }
    // A lone insert branch or a lone update branch is enough, but not neither.
    if (!any)
        fail(905);
    if (isKw(K_LOG))
        unsupported(QStringLiteral("LOG ERRORS clause"), peek().offset);
    expectEnd();
    return st;
}

} // namespace engine::parsing
