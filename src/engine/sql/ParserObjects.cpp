// Other schema objects: sequences, views, synonyms, directories and database links.

#include "engine/sql/ParserImpl.h"

namespace engine::parsing {

StatementPtr Parser::parseSequence(int offset, StatementKind kind)
{
    auto st = std::make_shared<SequenceStatement>(kind);
    st->offset = offset;
    st->name = takeQualifiedName(2277, 2, false);
    SequenceOptions &o = st->options;
    while (!isEnd()) {
        const Token t = peek();
        if (isKw(K_START) && isKw(K_WITH, 1)) {
            if (kind == StatementKind::AlterSequence)
                failAt(2283, t.offset);
            take();
            take();
            o.startWith = takeSignedNumber(933);
        } else if (isKw(K_INCREMENT) && isKw(K_BY, 1)) {
            take();
            take();
            o.incrementBy = takeSignedNumber(933);
        } else if (acceptKw(K_MINVALUE)) {
            o.minValue = takeSignedNumber(933);
        } else if (acceptKw(K_MAXVALUE)) {
            o.maxValue = takeSignedNumber(933);
        } else if (acceptKw(K_NOMINVALUE)) {
            o.noMinValue = true;
        } else if (acceptKw(K_NOMAXVALUE)) {
            o.noMaxValue = true;
        } else if (acceptKw(K_CACHE)) {
            o.cache = takeSignedNumber(933);
        } else if (acceptKw(K_NOCACHE)) {
            o.noCache = true;
        } else if (acceptKw(K_CYCLE)) {
            o.cycle = 1;
        } else if (acceptKw(K_NOCYCLE)) {
            o.cycle = 0;
        } else if (acceptKw(K_ORDER)) {
            o.order = 1;
        } else if (acceptKw(K_NOORDER)) {
            o.order = 0;
        } else if (acceptKw(K_KEEP) || acceptWord("NOKEEP")) {
        } else {
            unexpected();
        }
    }
    return st;
}

StatementPtr Parser::parseCreateView(int offset, bool orReplace, bool force)
{
    auto st = std::make_shared<CreateViewStatement>();
    st->offset = offset;
    st->orReplace = orReplace;
    st->force = force;
    st->name = takeQualifiedName(903, 2, false);
    if (acceptKw(K_OF)) {
        // OF type {WITH OBJECT {IDENTIFIER | OID} {DEFAULT | (attribute, ...)} | UNDER superview}
        st->objectType = takeQualifiedName(902, 2, false);
        if (acceptKw(K_WITH)) {
            expectWord("OBJECT");
            if (!acceptWord("IDENTIFIER"))
                expectWord("OID");
            if (!acceptKw(K_DEFAULT)) {
                expectOp(TokenOp::LParen, 906);
                do
                    st->objectIdentifier.push_back(takeName(904));
                while (acceptOp(TokenOp::Comma));
                expectOp(TokenOp::RParen, 907);
            }
        } else if (acceptWord("UNDER")) {
            st->superview = takeQualifiedName(903, 2, false);
        } else {
            fail(905);
        }
        if (isOp(TokenOp::LParen))
            unsupported(QStringLiteral("object view constraint"), peek().offset);
    }
    if (st->objectType.parts.empty() && isOp(TokenOp::LParen)) {
        take();
        do {
            if (isConstraintStart(false))
                unsupported(QStringLiteral("view constraint"), peek().offset);
            st->columns.push_back(takeName(904));
            if (isConstraintStart(true))
                unsupported(QStringLiteral("view constraint"), peek().offset);
        } while (acceptOp(TokenOp::Comma));
        expectOp(TokenOp::RParen, 907);
    }
    expectKw(K_AS);
    const int start = peek().offset;
    if (!isQueryStart() && !isParenthesisedQuery())
        fail(928);
    st->query = parseQuery();
    st->queryText = slice(start, m_prevEnd);
    if (isKw(K_WITH)) {
        const int queryEnd = m_prevEnd;
        take();
        if (acceptKw(K_READ)) {
            expectKw(K_ONLY);
            st->readOnly = true;
        } else if (acceptKw(K_CHECK)) {
            expectKw(K_OPTION);
            st->checkOption = true;
        } else {
            fail(905);
        }
        st->optionText = slice(queryEnd, m_prevEnd);
        if (acceptKw(K_CONSTRAINT))
            st->constraintName = takeName(904);
    }
    expectEnd();
    return st;
}

// CREATE [OR REPLACE] CONTEXT namespace USING [schema.]package
//     [INITIALIZED {EXTERNALLY | GLOBALLY} | ACCESSED GLOBALLY]
StatementPtr Parser::parseCreateContext(int offset, bool orReplace)
{
    auto st = std::make_shared<ObjectDdlStatement>();
    st->offset = offset;
    st->action = QStringLiteral("CREATE CONTEXT");
    st->name.offset = peek().offset;
    st->name.parts.push_back(takeName(931));
    expectKw(K_USING);
    st->tables.push_back(takeQualifiedName(931, 2, false));
    QString type = QStringLiteral("ACCESSED LOCALLY");
    if (acceptWord("INITIALIZED")) {
        if (acceptWord("EXTERNALLY"))
            type = QStringLiteral("INITIALIZED EXTERNALLY");
        else {
            expectWord("GLOBALLY");
            type = QStringLiteral("INITIALIZED GLOBALLY");
        }
    } else if (acceptWord("ACCESSED")) {
        expectWord("GLOBALLY");
        type = QStringLiteral("ACCESSED GLOBALLY");
    }
    st->options << type;
    if (orReplace)
        st->options << QStringLiteral("OR REPLACE");
    expectEnd();
    return st;
}

StatementPtr Parser::parseCreateSynonym(int offset, bool orReplace, bool isPublic)
{
    auto st = std::make_shared<CreateSynonymStatement>();
    st->offset = offset;
    st->orReplace = orReplace;
    st->isPublic = isPublic;
    st->name = takeQualifiedName(931, 2, false);
    expectKw(K_FOR);
    st->target = takeQualifiedName(931, 2, true);
    expectEnd();
    return st;
}

StatementPtr Parser::parseCreateDirectory(int offset, bool orReplace)
{
    auto st = std::make_shared<SpaceStatement>(StatementKind::CreateDirectory);
    st->offset = offset;
    st->orReplace = orReplace;
    st->name = takeName(922);
    expectKw(K_AS);
    if (peek().type != TokenType::String)
        fail(1780);
    st->fileName = m_lexer.stringValue(take());
    expectEnd();
    return st;
}

Name Parser::takeLinkName()
{
    const Token first = peek();
    Name link = takeName(931);
    while (acceptOp(TokenOp::Dot))
        takeName(931);
    if (first.type != TokenType::QuotedIdentifier)
        link.text = slice(first.offset, m_prevEnd).toUpper();
    return link;
}

StatementPtr Parser::parseCreateDatabaseLink(int offset, bool isPublic)
{
    auto st = std::make_shared<ObjectDdlStatement>();
    st->offset = offset;
    st->action = QStringLiteral("CREATE DATABASE LINK");
    st->isPublic = isPublic;
    st->name.offset = peek().offset;
    st->name.parts.push_back(takeLinkName());
    while (!isEnd()) {
        if (isWord("CONNECT") && isKw(K_TO, 1)) {
            take();
            take();
            if (acceptWord("CURRENT_USER")) {
                st->connectUser.text = QStringLiteral("CURRENT_USER");
                continue;
            }
            st->connectUser = takeName(1935);
            expectKw(K_IDENTIFIED, 988);
            expectKw(K_BY, 988);
            const Token pw = peek();
            if (pw.type == TokenType::QuotedIdentifier)
                st->password = m_lexer.identifier(pw);
            else if (pw.type == TokenType::Identifier)
                st->password = m_lexer.view(pw).toString();
            else
                fail(988);
            take();
        } else if (acceptKw(K_USING)) {
            if (peek().type != TokenType::String)
                fail(2019);
            st->usingText = m_lexer.stringValue(take());
        } else if (isWord("AUTHENTICATED")) {
            unsupported(QStringLiteral("AUTHENTICATED BY"), peek().offset);
        } else {
            fail(933);
        }
    }
    return st;
}

StatementPtr Parser::parseAlterView(int offset)
{
    auto st = std::make_shared<ObjectDdlStatement>();
    st->offset = offset;
    st->action = QStringLiteral("ALTER VIEW");
    st->name = takeQualifiedName(903, 2, false);
    if (acceptWord("COMPILE")) {
        st->compile = true;
        expectEnd();
        return st;
    }
    unsupported(QStringLiteral("ALTER VIEW ") + upperText(peek()), peek().offset);
}

// PURGE RECYCLEBIN | DBA_RECYCLEBIN | TABLE name | INDEX name | TABLESPACE name [USER name]
StatementPtr Parser::parsePurge(int offset)
{
    take(); // PURGE
    auto st = std::make_shared<ObjectDdlStatement>();
    st->offset = offset;
    if (acceptWord("RECYCLEBIN")) {
        st->action = QStringLiteral("PURGE RECYCLEBIN");
    } else if (acceptWord("DBA_RECYCLEBIN")) {
        st->action = QStringLiteral("PURGE DBA_RECYCLEBIN");
    } else if (isKw(K_TABLE) || isKw(K_INDEX)) {
        st->action = QStringLiteral("PURGE ") + upperText(take());
        st->name = takeQualifiedName(903, 2, false);
    } else if (acceptKw(K_TABLESPACE)) {
        st->action = QStringLiteral("PURGE TABLESPACE");
        st->tablespace = takeName(959);
        if (acceptWord("USER"))
            st->connectUser = takeName(1918);
    } else {
        fail(38302);
    }
    expectEnd();
    return st;
}

} // namespace engine::parsing
