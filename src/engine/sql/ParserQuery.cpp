// Queries: set operations, query blocks, FROM clauses and the query forms of the sample
// schemas (LISTAGG overflow, IS JSON, JSON_TABLE).

#include "engine/sql/ParserImpl.h"

namespace engine::parsing {

QueryPtr Parser::parseQuery()
{
    DepthGuard guard(*this);
    const int offset = peek().offset;
    std::vector<std::pair<Name, QueryPtr>> with;
    std::vector<std::shared_ptr<WithDetail>> details;
    if (isKw(K_WITH)) {
        take();
        if (isKw(K_FUNCTION) || isKw(K_PROCEDURE))
            unsupported(QStringLiteral("WITH FUNCTION"), peek().offset);
        do {
            Name name = takeName(904);
            std::shared_ptr<WithDetail> detail;
            if (isOp(TokenOp::LParen)) {
                detail = std::make_shared<WithDetail>();
                detail->offset = peek().offset;
                detail->columns = parseNameList(904);
            }
            expectKw(K_AS);
            expectOp(TokenOp::LParen, 906);
            QueryPtr q = parseQuery();
            expectOp(TokenOp::RParen, 907);
            if (isWord("SEARCH") || isKw(K_CYCLE)) {
                if (!detail) {
                    detail = std::make_shared<WithDetail>();
                    detail->offset = peek().offset;
                }
                parseWithSearchCycle(*detail);
            }
            with.emplace_back(std::move(name), std::move(q));
            details.push_back(std::move(detail));
        } while (acceptOp(TokenOp::Comma));
        if (!isQueryStart() && !isOp(TokenOp::LParen))
            fail(928);
    }
    QueryPtr query = parseSetExpression();
    if (!with.empty()) {
        // WITH a AS (..) (WITH b AS (..) SELECT ..): one scope holds both
        for (size_t i = 0; i < query->with.size(); ++i) {
            with.push_back(std::move(query->with[i]));
            details.push_back(i < query->withDetails.size() ? query->withDetails[i] : nullptr);
        }
        query->with = std::move(with);
        query->withDetails = std::move(details);
        query->offset = offset;
    }
    if (isKw(K_ORDER)) {
        const Token order = take();
        if (!query->orderBy.empty() || query->forUpdate)
            failAt(933, order.offset);
        if (acceptWord("SIBLINGS"))
            query->orderSiblings = true;
        expectKw(K_BY, 924);
        query->orderBy = parseOrderItems();
    }
    if (isKw(K_FOR) && isKw(K_UPDATE, 1)) {
        // rows of a set operator's result belong to no one table to lock
        if (query->left && query->right)
            failAt(1786, peek().offset);
        query->forUpdateOffset = take().offset;
        take();
        query->forUpdate = true;
        if (acceptKw(K_OF)) {
            do {
                const Token t = peek();
                if (!isIdent())
                    fail(904);
                ExprPtr e = parseNameExpression();
                if (e->kind != ExprKind::Column)
                    failAt(904, t.offset);
                query->forUpdateOf.push_back(e);
            } while (acceptOp(TokenOp::Comma));
        }
        if (acceptKw(K_NOWAIT)) {
            query->noWait = true;
        } else if (acceptKw(K_WAIT)) {
            query->waitSeconds = takeInteger(933);
        } else if (isWord("SKIP")) {
            unsupported(QStringLiteral("SKIP LOCKED"), peek().offset);
        }
    }
    if (isKw(K_FETCH) || isKw(K_OFFSET))
        unsupported(QStringLiteral("row limiting clause"), peek().offset);
    return query;
}

// SEARCH {DEPTH | BREADTH} FIRST BY items SET column  and/or
// CYCLE columns SET column TO value DEFAULT value
void Parser::parseWithSearchCycle(WithDetail &d)
{
    if (acceptWord("SEARCH")) {
        if (acceptWord("BREADTH"))
            d.breadthFirst = true;
        else
            expectWord("DEPTH");
        d.searchGiven = true;
        expectKw(K_FIRST);
        expectKw(K_BY, 924);
        d.searchBy = parseOrderItems();
        expectKw(K_SET);
        d.searchSet = takeName(904);
    }
    if (acceptKw(K_CYCLE)) {
        do {
            d.cycleColumns.push_back(takeName(904));
        } while (acceptOp(TokenOp::Comma));
        expectKw(K_SET);
        d.cycleSet = takeName(904);
        expectKw(K_TO);
        d.cycleValue = parsePrimary();
        expectKw(K_DEFAULT);
        d.cycleDefault = parsePrimary();
    }
}

QueryPtr Parser::parseSetExpression()
{
    QueryPtr left = parseQueryTerm();
    // A chain is a left-deep tree as long as itself, which is released by recursion: bounded
    // well below what the stack holds (and SQLite takes 65,535 table references at most).
    constexpr int kMaxMembers = 32767;
    for (int members = 1;; ++members) {
        QString op;
        const Token t = peek();
        if (isKw(K_UNION)) {
            take();
            op = acceptKw(K_ALL) ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
        } else if (isKw(K_INTERSECT)) {
            take();
            op = QStringLiteral("INTERSECT");
        } else if (isKw(K_MINUS)) {
            take();
            op = QStringLiteral("MINUS");
        } else {
            return left;
        }
        if (!left->orderBy.empty() || left->forUpdate)
            failAt(933, t.offset);
        if (members >= kMaxMembers)
            unsupported(QStringLiteral("compound query of more than %1 queries").arg(kMaxMembers), t.offset);
        auto q = std::make_shared<Query>();
        q->setOp = op;
        q->offset = left->offset;
        q->left = left;
        q->right = parseQueryTerm();
        left = q;
    }
}

QueryPtr Parser::parseQueryTerm()
{
    if (isOp(TokenOp::LParen)) {
        const Token open = take();
        QueryPtr inner = parseQuery();
        expectOp(TokenOp::RParen, 907);
        if (inner->offset < 0)
            inner->offset = open.offset;
        return inner;
    }
    if (!isKw(K_SELECT))
        fail(928);
    auto q = std::make_shared<Query>();
    q->block = parseQueryBlock();
    q->offset = q->block->offset;
    return q;
}

std::shared_ptr<QueryBlock> Parser::parseQueryBlock()
{
    auto b = std::make_shared<QueryBlock>();
    b->offset = take().offset; // SELECT
    if (acceptKw(K_DISTINCT) || acceptKw(K_UNIQUE))
        b->distinct = true;
    else
        acceptKw(K_ALL);
    for (;;) {
        SelectItem item;
        const Token first = peek();
        item.offset = first.offset;
        if (isOp(TokenOp::Star)) {
            take();
            item.expr = done(newExpr(ExprKind::Star, first.offset));
            item.source = QStringLiteral("*");
            b->items.push_back(std::move(item));
            if (isOp(TokenOp::Comma))
                fail(923);
            break;
        }
        item.expr = parseExpr();
        item.expr->endOffset = m_prevEnd;
        item.source = slice(first.offset, m_prevEnd);
        if (acceptKw(K_AS)) {
            item.alias = takeName(923);
        } else if (isIdent()) {
            item.alias = makeName(take());
        }
        b->items.push_back(std::move(item));
        if (!acceptOp(TokenOp::Comma))
            break;
    }
    if (isKw(K_INTO))
        fail(905);
    expectKw(K_FROM, 923);
    do {
        b->from.push_back(parseTableReference());
    } while (acceptOp(TokenOp::Comma));
    if (acceptKw(K_WHERE))
        b->where = parseCondition();
    for (;;) {
        if (isKw(K_START) && !b->startWith) {
            take();
            expectKw(K_WITH);
            b->startWith = parseCondition();
        } else if (isKw(K_CONNECT) && !b->connectBy) {
            take();
            expectKw(K_BY, 924);
            if (isKw(K_NOCYCLE)) {
                take();
                b->noCycle = true;
            }
            b->connectBy = parseCondition();
        } else if (isKw(K_GROUP) && b->groupBy.empty()) {
            take();
            expectKw(K_BY, 924);
            do {
                b->groupBy.push_back(parseGroupByItem());
            } while (acceptOp(TokenOp::Comma));
        } else if (isKw(K_HAVING) && !b->having) {
            take();
            b->having = parseCondition();
        } else {
            break;
        }
    }
    if (b->startWith && !b->connectBy)
        fail(905);
    if (isKw(K_MODEL))
        unsupported(QStringLiteral("MODEL clause"), peek().offset);
    return b;
}

ExprPtr Parser::parseGroupByItem()
{
    DepthGuard guard(*this);
    const Token t = peek();
    if (isKw(K_GROUPING) && isKw(K_SETS, 1)) {
        take();
        take();
        auto e = newExpr(ExprKind::Function, t.offset);
        Name n;
        n.text = QStringLiteral("GROUPING SETS");
        n.offset = t.offset;
        e->parts.push_back(n);
        expectOp(TokenOp::LParen, 906);
        do {
            if (isOp(TokenOp::LParen) && isOp(TokenOp::RParen, 1)) {
                const Token open = take();
                take();
                e->args.push_back(done(newExpr(ExprKind::Tuple, open.offset)));
            } else {
                e->args.push_back(parseGroupByItem());
            }
        } while (acceptOp(TokenOp::Comma));
        expectOp(TokenOp::RParen, 907);
        return done(e);
    }
    if (isOp(TokenOp::LParen) && isOp(TokenOp::RParen, 1)) {
        take();
        take();
        return done(newExpr(ExprKind::Tuple, t.offset));
    }
    return parseExpr();
}

std::vector<OrderItem> Parser::parseOrderItems()
{
    std::vector<OrderItem> items;
    do {
        OrderItem item;
        item.expr = parseExpr();
        if (acceptKw(K_DESC))
            item.descending = true;
        else
            acceptKw(K_ASC);
        if (acceptKw(K_NULLS)) {
            if (acceptKw(K_FIRST))
                item.nulls = 1;
            else if (acceptKw(K_LAST))
                item.nulls = 2;
            else
                fail(905);
        }
        items.push_back(std::move(item));
    } while (acceptOp(TokenOp::Comma));
    return items;
}

bool Parser::isAliasCandidate()
{
    if (!isIdent())
        return false;
    const Token t = peek();
    if (t.type == TokenType::QuotedIdentifier)
        return true;
    switch (t.code) {
    case K_JOIN:
    case K_INNER:
    case K_LEFT:
    case K_RIGHT:
    case K_FULL:
    case K_CROSS:
    case K_NATURAL:
    case K_USING:
    case K_PARTITION:
    case K_SAMPLE:
    case K_PIVOT:
    case K_UNPIVOT:
    case K_LOG:
    case K_RETURN:
    case K_RETURNING:
    case K_MODEL:
    case K_FETCH:
    case K_OFFSET:
    case K_OUTER:
    case K_VERSIONS:
        return false;
    default:
        return true;
    }
}

TableSourcePtr Parser::parseTablePrimary(bool dml)
{
    const Token t = peek();
    auto source = std::make_shared<TableSource>();
    source->offset = t.offset;
    if (isOp(TokenOp::LParen)) {
        if (isParenthesisedQuery()) {
            take();
            source->kind = TableSource::Kind::SubQuery;
            source->query = parseQuery();
            if (dml && acceptKw(K_WITH)) {
                if (acceptKw(K_READ)) {
                    expectKw(K_ONLY);
                    source->readOnly = true;
                } else {
                    expectKw(K_CHECK);
                    expectKw(K_OPTION);
                    source->checkOption = true;
                    if (acceptKw(K_CONSTRAINT))
                        takeName(904);
                }
            }
            expectOp(TokenOp::RParen, 907);
        } else {
            if (dml)
                fail(903);
            take();
            TableSourcePtr inner = parseTableReference();
            expectOp(TokenOp::RParen, 907);
            return inner;
        }
    } else {
        if (isWord("JSON_TABLE") && isOp(TokenOp::LParen, 1)) {
            source->kind = TableSource::Kind::Table;
            source->jsonTable = parseJsonTable();
            if (isAliasCandidate())
                source->alias = makeName(take());
            return source;
        }
        if ((isKw(K_TABLE) || isKw(K_LATERAL) || isKw(K_ONLY) || isWord("THE")) && isOp(TokenOp::LParen, 1))
            unsupported(upperText(t) + QStringLiteral(" table expression"), t.offset);
        source->kind = TableSource::Kind::Table;
        source->table = takeQualifiedName(903);
        if (isOp(TokenOp::LParen) && !dml)
            unsupported(QStringLiteral("table function ") + source->table.last().text, t.offset);
        if (isKw(K_PARTITION) && isKw(K_BY, 1))
            unsupported(QStringLiteral("partitioned outer join"), peek().offset);
        if (isKw(K_PARTITION) || isWord("SUBPARTITION"))
            unsupported(QStringLiteral("partition extension clause"), peek().offset);
        if (isKw(K_SAMPLE))
            unsupported(QStringLiteral("SAMPLE clause"), peek().offset);
        if (isKw(K_VERSIONS) || (isKw(K_AS) && isKw(K_OF, 1)))
            unsupported(QStringLiteral("flashback query"), peek().offset);
    }
    if ((isKw(K_PIVOT) || isKw(K_UNPIVOT)) && !dml)
        source->pivot = parsePivot();
    if (isAliasCandidate())
        source->alias = makeName(take());
    if ((isKw(K_PIVOT) || isKw(K_UNPIVOT)) && !dml && !source->pivot)
        source->pivot = parsePivot();
    if (isKw(K_PIVOT) || isKw(K_UNPIVOT))
        unsupported(upperText(peek()), peek().offset);
    if (source->pivot && source->alias.isEmpty() && isAliasCandidate())
        source->alias = makeName(take());
    return source;
}

std::shared_ptr<PivotClause> Parser::parsePivot()
{
    auto p = std::make_shared<PivotClause>();
    const Token word = take();
    p->offset = word.offset;
    p->unpivot = word.code == K_UNPIVOT;
    if (isWord("XML"))
        unsupported(QStringLiteral("PIVOT XML"), peek().offset);
    if (p->unpivot && (isWord("INCLUDE") || isWord("EXCLUDE"))) {
        p->includeNulls = upperText(take()) == QLatin1String("INCLUDE");
        expectKw(K_NULLS);
    }
    expectOp(TokenOp::LParen, 906);
    auto names = [this]() {
        if (isOp(TokenOp::LParen))
            return parseNameList(904);
        return std::vector<Name>{takeName(904)};
    };
    if (p->unpivot) {
        p->valueColumns = names();
    } else {
        do {
            PivotClause::Aggregate a;
            a.call = parseExpr();
            if (a.call->kind != ExprKind::Function)
                failAt(56902, a.call->offset);
            if (acceptKw(K_AS))
                a.alias = takeName(923);
            else if (isIdent() && !isKw(K_FOR))
                a.alias = makeName(take());
            p->aggregates.push_back(std::move(a));
        } while (acceptOp(TokenOp::Comma));
    }
    expectKw(K_FOR);
    p->forColumns = names();
    expectKw(K_IN);
    expectOp(TokenOp::LParen, 906);
    do {
        PivotClause::Entry e;
        const Token first = peek();
        e.offset = first.offset;
        if (p->unpivot) {
            e.columns = names();
            if (acceptKw(K_AS)) {
                if (acceptOp(TokenOp::LParen)) {
                    do {
                        e.values.push_back(parseExpr());
                    } while (acceptOp(TokenOp::Comma));
                    expectOp(TokenOp::RParen, 907);
                } else {
                    e.values.push_back(parseExpr());
                }
            }
        } else {
            if (isKw(K_ANY) || isKw(K_SELECT))
                unsupported(QStringLiteral("PIVOT XML"), first.offset);
            if (p->forColumns.size() > 1 && isOp(TokenOp::LParen)) {
                take();
                do {
                    e.values.push_back(parseExpr());
                } while (acceptOp(TokenOp::Comma));
                expectOp(TokenOp::RParen, 907);
            } else {
                e.values.push_back(parseExpr());
            }
            e.text = slice(first.offset, m_prevEnd);
            if (acceptKw(K_AS))
                e.alias = takeName(923);
            else if (isIdent())
                e.alias = makeName(take());
        }
        p->entries.push_back(std::move(e));
    } while (acceptOp(TokenOp::Comma));
    expectOp(TokenOp::RParen, 907);
    expectOp(TokenOp::RParen, 907);
    return p;
}

TableSourcePtr Parser::parseTableReference()
{
    DepthGuard guard(*this);
    TableSourcePtr left = parseTablePrimary(false);
    for (;;) {
        const Token t = peek();
        // t1 PARTITION BY (...) RIGHT [OUTER] JOIN t2: the left side's partitions
        if (isKw(K_PARTITION) && isKw(K_BY, 1))
            unsupported(QStringLiteral("partitioned outer join"), t.offset);
        bool natural = false;
        QString type;
        if (acceptKw(K_NATURAL))
            natural = true;
        if (acceptKw(K_INNER)) {
            type = QStringLiteral("INNER");
        } else if (acceptKw(K_LEFT)) {
            type = QStringLiteral("LEFT");
            acceptKw(K_OUTER);
        } else if (acceptKw(K_RIGHT)) {
            type = QStringLiteral("RIGHT");
            acceptKw(K_OUTER);
        } else if (acceptKw(K_FULL)) {
            type = QStringLiteral("FULL");
            acceptKw(K_OUTER);
        } else if (!natural && isKw(K_CROSS)) {
            if (isKw(K_APPLY, 1))
                unsupported(QStringLiteral("CROSS APPLY"), t.offset);
            take();
            type = QStringLiteral("CROSS");
        } else if (isKw(K_OUTER) && isKw(K_APPLY, 1)) {
            unsupported(QStringLiteral("OUTER APPLY"), t.offset);
        } else if (isKw(K_JOIN)) {
            type = QStringLiteral("INNER");
        } else if (natural) {
            fail(905);
        } else {
            return left;
        }
        if (isKw(K_PARTITION))
            unsupported(QStringLiteral("partitioned outer join"), peek().offset);
        expectKw(K_JOIN, 905);
        auto join = std::make_shared<TableSource>();
        join->kind = TableSource::Kind::Join;
        join->offset = left->offset;
        join->left = left;
        join->joinType = type;
        join->natural = natural;
        join->right = parseTablePrimary(false);
        if (isKw(K_PARTITION))
            unsupported(QStringLiteral("partitioned outer join"), peek().offset);
        if (type != QLatin1String("CROSS") && !natural) {
            if (acceptKw(K_ON)) {
                join->on = parseCondition();
            } else if (acceptKw(K_USING)) {
                join->usingColumns = parseNameList(904);
            } else {
                fail(905);
            }
        }
        left = join;
    }
}

// ---- query forms of the sample schemas: LISTAGG overflow, IS JSON, JSON_TABLE

// ON OVERFLOW ERROR | TRUNCATE ['indicator'] [WITH | WITHOUT COUNT]
void Parser::parseListaggOverflow(Expr &e)
{
    take(); // ON
    take(); // OVERFLOW
    if (acceptWord("ERROR")) {
        e.overflow = QStringLiteral("ERROR");
        return;
    }
    if (!acceptKw(K_TRUNCATE))
        fail(905);
    e.overflow = QStringLiteral("TRUNCATE");
    if (peek().type == TokenType::String)
        e.overflowIndicator = parsePrimary();
    if (acceptKw(K_WITH)) {
        expectWord("COUNT");
        e.overflowCount = true;
    } else if (acceptWord("WITHOUT")) {
        expectWord("COUNT");
        e.overflowCount = false;
    }
}

// expr IS [NOT] JSON [STRICT | LAX]: a condition function named "IS JSON".
ExprPtr Parser::parseIsJson(const ExprPtr &left, bool negated)
{
    const Token w = take(); // JSON
    auto e = newExpr(ExprKind::Function, left->offset);
    Name n;
    n.text = QStringLiteral("IS JSON");
    n.offset = w.offset;
    e->parts.push_back(n);
    e->negated = negated;
    e->args.push_back(left);
    if (!acceptWord("LAX") && isWord("STRICT"))
        e->name = upperText(take());
    if (isKw(K_WITH) || isWord("WITHOUT"))
        unsupported(QStringLiteral("IS JSON ... UNIQUE KEYS"), peek().offset);
    return e;
}

QString Parser::takeJsonPath()
{
    const Token t = peek();
    if (t.type != TokenType::String)
        failAt(40597, t.offset);
    take();
    return m_lexer.stringValue(t);
}

// JSON_TABLE(expr [FORMAT JSON], 'path' COLUMNS (...))
std::shared_ptr<JsonTable> Parser::parseJsonTable()
{
    take(); // JSON_TABLE
    take(); // (
    auto j = std::make_shared<JsonTable>();
    j->document = parseExpr();
    if (acceptWord("FORMAT"))
        expectWord("JSON");
    if (acceptOp(TokenOp::Comma))
        j->rowPath = takeJsonPath();
    else
        j->rowPath = QStringLiteral("$");
    if (isWord("ERROR") || isKw(K_NULL) || isWord("EMPTY") || isKw(K_DEFAULT))
        unsupported(QStringLiteral("JSON_TABLE error clause"), peek().offset);
    expectWord("COLUMNS");
    j->columns = parseJsonColumns();
    expectOp(TokenOp::RParen, 907);
    return j;
}

std::vector<JsonTableColumn> Parser::parseJsonColumns()
{
    DepthGuard guard(*this);
    std::vector<JsonTableColumn> out;
    expectOp(TokenOp::LParen, 906);
    do {
        JsonTableColumn c;
        c.offset = peek().offset;
        if (isWord("NESTED")) {
            take();
            acceptWord("PATH");
            c.nested = true;
            c.path = takeJsonPath();
            expectWord("COLUMNS");
            c.columns = parseJsonColumns();
            out.push_back(std::move(c));
            continue;
        }
        if (!isIdent())
            unexpected();
        c.name = makeName(take());
        if (acceptKw(K_FOR)) {
            expectWord("ORDINALITY");
            c.ordinality = true;
            out.push_back(std::move(c));
            continue;
        }
        if (!isWord("PATH") && !isWord("EXISTS") && !isWord("FORMAT"))
            c.type = parseDataType();
        if (isWord("EXISTS") || isWord("FORMAT"))
            unsupported(QStringLiteral("JSON_TABLE ") + upperText(peek()) + QStringLiteral(" column"),
                        peek().offset);
        if (acceptWord("PATH"))
            c.path = takeJsonPath();
        else
            c.path = QStringLiteral("$.") + c.name.text.toLower();
        if ((isKw(K_NULL) || isWord("ERROR")) && isKw(K_ON, 1) && isWord("ERROR", 2)) {
            c.errorOnError = isWord("ERROR");
            take();
            take();
            take();
        }
        if (isKw(K_NULL) || isWord("ERROR") || isKw(K_DEFAULT) || isWord("EMPTY"))
            unsupported(QStringLiteral("JSON_TABLE column error clause"), peek().offset);
        out.push_back(std::move(c));
    } while (acceptOp(TokenOp::Comma));
    expectOp(TokenOp::RParen, 907);
    return out;
}

} // namespace engine::parsing
