// The objects of a data warehouse: CREATE MATERIALIZED VIEW and CREATE DIMENSION. A
// materialized view's options between its name and AS are recorded as words (build mode,
// refresh, query rewrite, ON PREBUILT TABLE); its physical attributes are read and passed over.
// A dimension keeps its text; of its clauses only the tables its levels name are read.

#include "engine/sql/ParserImpl.h"

namespace engine::parsing {

StatementPtr Parser::parseCreateMaterializedView(int offset)
{
    take(); // MATERIALIZED
    take(); // VIEW
    auto st = std::make_shared<ObjectDdlStatement>();
    st->offset = offset;
    st->action = QStringLiteral("CREATE MATERIALIZED VIEW");
    st->name = takeQualifiedName(903, 2, false);
    if (isKw(K_OF))
        unsupported(QStringLiteral("object materialized view"), peek().offset);
    if (acceptOp(TokenOp::LParen)) {
        do
            st->columnNames.push_back(takeName(904));
        while (acceptOp(TokenOp::Comma));
        expectOp(TokenOp::RParen, 907);
    }
    // options, up to AS; parenthesised attributes (STORAGE (...), PARTITION BY ...) are skipped
    int depth = 0;
    while (!isEnd() && (depth > 0 || !isKw(K_AS))) {
        if (isOp(TokenOp::LParen)) {
            ++depth;
            take();
            continue;
        }
        if (isOp(TokenOp::RParen)) {
            if (depth == 0)
                fail(933);
            --depth;
            take();
            continue;
        }
        if (depth > 0) {
            take();
            continue;
        }
        if (isKw(K_ON) && isWord("PREBUILT", 1)) {
            take();
            take();
            expectKw(K_TABLE);
            st->options << QStringLiteral("PREBUILT");
        } else if (isWord("BUILD")) {
            take();
            const QString mode = upperText(take());
            if (mode != QLatin1String("IMMEDIATE") && mode != QLatin1String("DEFERRED"))
                fail(905);
            st->options << mode;
        } else if (isWord("REFRESH")) {
            take();
            if (isWord("FAST") || isWord("COMPLETE") || isWord("FORCE") || isKw(K_FORCE))
                st->options << QStringLiteral("REFRESH ") + upperText(take());
        } else if (isWord("NEVER") && isWord("REFRESH", 1)) {
            take();
            take();
            st->options << QStringLiteral("NEVER REFRESH");
        } else if (isKw(K_ON) && (isKw(K_COMMIT, 1) || isWord("DEMAND", 1))) {
            take();
            st->options << QStringLiteral("ON ") + upperText(take());
        } else if ((isKw(K_ENABLE) || isKw(K_DISABLE)) && isWord("QUERY", 1)) {
            const bool enable = isKw(K_ENABLE);
            take();
            take();
            expectWord("REWRITE");
            if (enable)
                st->options << QStringLiteral("QUERY REWRITE");
        } else if (isKw(K_FOR) && isKw(K_UPDATE, 1)) {
            take();
            take();
            st->options << QStringLiteral("FOR UPDATE");
        } else {
            take();
        }
    }
    expectKw(K_AS);
    const int start = peek().offset;
    if (!isQueryStart() && !isParenthesisedQuery())
        fail(928);
    st->query = parseQuery();
    st->queryText = slice(start, m_prevEnd);
    expectEnd();
    return st;
}

// LEVEL name IS (table.column, ...) | table.column [SKIP WHEN NULL], HIERARCHY, ATTRIBUTE and
// EXTENDED ATTRIBUTE clauses, in any order.
StatementPtr Parser::parseCreateDimension(int offset)
{
    take(); // DIMENSION
    auto st = std::make_shared<ObjectDdlStatement>();
    st->offset = offset;
    st->action = QStringLiteral("CREATE DIMENSION");
    st->name = takeQualifiedName(903, 2, false);
    if (!isKw(K_LEVEL))
        fail(905);
    auto levelColumn = [&] {
        QualifiedName column = takeQualifiedName(904, 3, false);
        if (column.parts.size() < 2)
            fail(904); // a level's columns are named with their table
        column.parts.pop_back();
        st->tables.push_back(column);
    };
    int levels = 0;
    while (!isEnd()) {
        if (isKw(K_LEVEL) && !isKw(K_IS, 2)) {
            take(); // ATTRIBUTE a LEVEL l DETERMINES ...
            continue;
        }
        if (!acceptKw(K_LEVEL)) {
            take();
            continue;
        }
        takeName(904);
        expectKw(K_IS);
        ++levels;
        if (acceptOp(TokenOp::LParen)) {
            do
                levelColumn();
            while (acceptOp(TokenOp::Comma));
            expectOp(TokenOp::RParen, 907);
        } else {
            levelColumn();
        }
    }
    if (levels == 0)
        fail(905);
    return st;
}

// CREATE MATERIALIZED VIEW LOG ON table [physical attributes] [WITH {OBJECT ID | PRIMARY KEY
// | ROWID | SEQUENCE | (columns)} [, ...]] [{INCLUDING | EXCLUDING} NEW VALUES] [PURGE ...]:
// what the log keeps goes into options, the filter columns into columnNames.
StatementPtr Parser::parseCreateMaterializedViewLog(int offset)
{
    take(); // MATERIALIZED
    take(); // VIEW
    take(); // LOG
    expectKw(K_ON);
    auto st = std::make_shared<ObjectDdlStatement>();
    st->offset = offset;
    st->action = QStringLiteral("CREATE MATERIALIZED VIEW LOG");
    st->name = takeQualifiedName(903, 2, false);
    int depth = 0;
    while (!isEnd()) {
        if (isOp(TokenOp::LParen) || isOp(TokenOp::RParen)) {
            depth += isOp(TokenOp::LParen) ? 1 : -1;
            if (depth < 0)
                fail(933);
            take();
            continue;
        }
        if (depth > 0) {
            take();
            continue;
        }
        if (acceptKw(K_WITH)) {
            do {
                if (acceptOp(TokenOp::LParen)) {
                    do
                        st->columnNames.push_back(takeName(904));
                    while (acceptOp(TokenOp::Comma));
                    expectOp(TokenOp::RParen, 907);
                    continue;
                }
                if (acceptWord("OBJECT")) {
                    expectWord("ID");
                    st->options << QStringLiteral("OBJECT ID");
                } else if (acceptKw(K_PRIMARY)) {
                    expectKw(K_KEY);
                    st->options << QStringLiteral("PRIMARY KEY");
                } else if (acceptKw(K_ROWID)) {
                    st->options << QStringLiteral("ROWID");
                } else if (acceptWord("SEQUENCE") || acceptKw(K_SEQUENCE)) {
                    st->options << QStringLiteral("SEQUENCE");
                } else {
                    fail(905);
                }
                // a column list may follow a word without a comma
                if (acceptOp(TokenOp::LParen)) {
                    do
                        st->columnNames.push_back(takeName(904));
                    while (acceptOp(TokenOp::Comma));
                    expectOp(TokenOp::RParen, 907);
                }
            } while (acceptOp(TokenOp::Comma));
            continue;
        }
        if (isWord("INCLUDING") || isWord("EXCLUDING")) {
            const bool including = isWord("INCLUDING");
            take();
            expectWord("NEW");
            expectWord("VALUES");
            if (including)
                st->options << QStringLiteral("INCLUDING NEW VALUES");
            continue;
        }
        if (isKw(K_PURGE)) {
            // PURGE IMMEDIATE | START WITH ... NEXT ... | REPEAT INTERVAL ...: nothing to purge here
            while (!isEnd())
                take();
            break;
        }
        take(); // physical attributes, TABLESPACE, LOGGING, CACHE, PARALLEL, partitioning
    }
    if (depth != 0)
        fail(907);
    return st;
}

} // namespace engine::parsing
