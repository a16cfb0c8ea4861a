// The parser's entry: names, the statement dispatch (CREATE, ALTER, DROP by the word that
// follows) and the statements of the session and of transactions.

#include "engine/sql/Parser.h"

#include "engine/sql/ParserImpl.h"

namespace engine {

namespace parsing {

Token Parser::lexUpTo(size_t want)
{
    while (m_tokens.size() <= want) {
        if (!m_tokens.empty() && m_tokens.back().type == TokenType::End)
            return m_tokens.back();
        m_tokens.push_back(m_lexer.next());
    }
    return m_tokens[want];
}

QualifiedName Parser::takeQualifiedName(int code, int maxParts, bool allowDblink)
{
    QualifiedName q;
    q.offset = peek().offset;
    q.parts.reserve(size_t(qMax(1, maxParts)));
    q.parts.push_back(takeName(code));
    while (isOp(TokenOp::Dot)) {
        if (int(q.parts.size()) >= maxParts)
            unexpected();
        take();
        q.parts.push_back(takeName(code));
    }
    if (allowDblink && isOp(TokenOp::At)) {
        take();
        const Token first = peek();
        Name link = takeName(code);
        while (isOp(TokenOp::Dot)) {
            take();
            if (!isIdent())
                fail(code);
            take();
        }
        link.text =
            first.type == TokenType::QuotedIdentifier ? link.text : slice(first.offset, m_prevEnd).toUpper();
        q.dblink = link;
    }
    return q;
}

std::vector<Name> Parser::parseNameList(int code, bool lastPartOnly)
{
    std::vector<Name> names;
    expectOp(TokenOp::LParen, 906);
    do {
        // a DML statement's columns: a bind cannot stand for one
        if (lastPartOnly && code == 904 && peek().type == TokenType::Bind)
            fail(1747);
        Name n = takeName(code);
        while (lastPartOnly && isOp(TokenOp::Dot)) {
            take();
            n = takeName(code);
        }
        names.push_back(n);
    } while (acceptOp(TokenOp::Comma));
    expectOp(TokenOp::RParen, 907);
    return names;
}

StatementPtr Parser::parse()
{
    StatementPtr statement;
    const int start = peek().offset;
    try {
        statement = parseStatementBody();
    } catch (const UnsupportedFeature &u) {
        statement = std::make_shared<Statement>(StatementKind::Unsupported);
        statement->feature = u.feature;
        statement->featureOffset = u.offset;
    }
    if (statement->offset < 0)
        statement->offset = start;
    statement->text = m_text;
    if (statement->kind != StatementKind::PlSql)
        statement->binds = m_lexer.binds();
    switch (statement->kind) {
    case StatementKind::CreateTable:
    case StatementKind::AlterTable:
    case StatementKind::CreateIndex:
    case StatementKind::CreateView:
    case StatementKind::CreateSequence:
    case StatementKind::AlterSequence:
        // as Oracle: DDL takes no binds (a DEFAULT or view must not depend on one)
        for (const Token &t : m_tokens)
            if (t.type == TokenType::Bind)
                failAt(1027, t.offset);
        break;
    default:
        break;
    }
    return statement;
}

StatementPtr Parser::parseStatementBody()
{
    const Token first = peek();
    if (first.type == TokenType::Operator) {
        if (first.code == quint16(TokenOp::LParen))
            return parseSelectStatement();
        if (first.code == quint16(TokenOp::Lt) && isOp(TokenOp::Lt, 1))
            return parsePlSql(first.offset, QStringLiteral("BLOCK"), false, false);
        failAt(900, first.offset);
    }
    if (first.type != TokenType::Identifier)
        failAt(900, first.offset);
    switch (first.code) {
    case K_SELECT:
    case K_WITH:
        return parseSelectStatement();
    case K_INSERT:
        return parseInsert();
    case K_UPDATE:
        return parseUpdate();
    case K_DELETE:
        return parseDelete();
    case K_MERGE:
        return parseMerge();
    case K_CREATE:
        return parseCreate();
    case K_ALTER:
        return parseAlter();
    case K_DROP:
        return parseDrop();
    case K_TRUNCATE:
        return parseTruncate();
    case K_RENAME:
        return parseRename();
    case K_COMMENT:
        return parseComment();
    case K_GRANT:
        return parseGrant(StatementKind::Grant);
    case K_REVOKE:
        return parseGrant(StatementKind::Revoke);
    case K_COMMIT:
    case K_ROLLBACK:
    case K_SAVEPOINT:
        return parseTransaction();
    case K_SET:
        return parseSet();
    case K_EXPLAIN:
        return parseExplain();
    case K_BEGIN:
    case K_DECLARE:
        return parsePlSql(first.offset, QStringLiteral("BLOCK"), false, false);
    case K_LOCK:
        return parseLockTable();
    case K_AUDIT:
    case K_NOAUDIT:
        unsupported(upperText(first), first.offset);
    default:
        break;
    }
    if (isWord("ANALYZE"))
        return parseWordStatement(first.offset, StatementKind::Analyze);
    if (isWord("PURGE"))
        return parsePurge(first.offset);
    if (isWord("CALL"))
        return parseCall(first.offset);
    for (const char *w : {"ANALYZE", "FLASHBACK", "ASSOCIATE", "DISASSOCIATE"})
        if (isWord(w))
            unsupported(QString::fromLatin1(w), first.offset);
    failAt(900, first.offset);
}

StatementPtr Parser::parseSelectStatement()
{
    auto st = std::make_shared<SelectStatement>();
    st->offset = peek().offset;
    st->query = parseQuery();
    expectEnd();
    return st;
}

StatementPtr Parser::parseCreate()
{
    const int offset = take().offset;
    bool orReplace = false;
    if (acceptKw(K_OR)) {
        expectKw(K_REPLACE, 922);
        orReplace = true;
    }
    (void)(acceptKw(K_EDITIONABLE) || acceptKw(K_NONEDITIONABLE) || acceptWord("EDITIONING"));
    if (!orReplace) {
        if (isKw(K_GLOBAL) && isKw(K_TEMPORARY, 1)) {
            take();
            take();
            expectKw(K_TABLE, 901);
            return parseCreateTable(offset, true);
        }
        if (acceptKw(K_TABLE))
            return parseCreateTable(offset, false);
        if (acceptKw(K_UNIQUE)) {
            expectKw(K_INDEX, 901);
            return parseCreateIndex(offset, true, false);
        }
        if (acceptKw(K_BITMAP)) {
            expectKw(K_INDEX, 901);
            return parseCreateIndex(offset, false, true);
        }
        if (acceptKw(K_INDEX))
            return parseCreateIndex(offset, false, false);
        if (acceptKw(K_SEQUENCE))
            return parseSequence(offset, StatementKind::CreateSequence);
        if (acceptKw(K_USER))
            return parseUser(offset, StatementKind::CreateUser);
        if (acceptKw(K_ROLE))
            return parseCreateRole(offset);
    }
    bool force = false;
    if (isWord("NO") && isKw(K_FORCE, 1)) {
        take();
        take();
    } else if (acceptKw(K_FORCE)) {
        force = true;
    }
    (void)(acceptKw(K_EDITIONABLE) || acceptKw(K_NONEDITIONABLE) || acceptWord("EDITIONING"));
    if (acceptKw(K_VIEW))
        return parseCreateView(offset, orReplace, force);
    if (isKw(K_PUBLIC) && isKw(K_SYNONYM, 1)) {
        take();
        take();
        return parseCreateSynonym(offset, orReplace, true);
    }
    if (acceptKw(K_SYNONYM))
        return parseCreateSynonym(offset, orReplace, false);
    if (acceptKw(K_PROCEDURE))
        return parsePlSql(offset, QStringLiteral("PROCEDURE"), orReplace, true);
    if (acceptKw(K_FUNCTION))
        return parsePlSql(offset, QStringLiteral("FUNCTION"), orReplace, true);
    if (acceptKw(K_TRIGGER))
        return parsePlSql(offset, QStringLiteral("TRIGGER"), orReplace, true);
    if (acceptKw(K_PACKAGE))
        return parsePlSql(offset,
                          acceptKw(K_BODY) ? QStringLiteral("PACKAGE BODY") : QStringLiteral("PACKAGE"),
                          orReplace, true);
    if (acceptKw(K_TYPE)) {
        if (!isKw(K_BODY))
            return parseCreateType(offset, orReplace);
        return parsePlSql(offset, acceptKw(K_BODY) ? QStringLiteral("TYPE BODY") : QStringLiteral("TYPE"),
                          orReplace, true);
    }
    if (acceptKw(K_CLUSTER))
        return parseCreateCluster(offset);
    if (isWord("DATABASE") && isWord("LINK", 1)) {
        take();
        take();
        return parseCreateDatabaseLink(offset, false);
    }
    if ((isKw(K_PUBLIC) || isWord("SHARED")) && isWord("DATABASE", 1) && isWord("LINK", 2)) {
        const bool isPublic = isKw(K_PUBLIC);
        take();
        take();
        take();
        return parseCreateDatabaseLink(offset, isPublic);
    }
    // accounts: profiles, tablespaces, directories
    if (!orReplace && acceptWord("PROFILE"))
        return parseProfile(offset, StatementKind::CreateProfile);
    if (acceptWord("DIRECTORY"))
        return parseCreateDirectory(offset, orReplace);
    if (acceptWord("CONTEXT"))
        return parseCreateContext(offset, orReplace);
    if (!orReplace) {
        int n = isWordIn({"BIGFILE", "SMALLFILE"}) ? 1 : 0;
        if (isWordIn({"TEMPORARY", "UNDO"}, n))
            ++n;
        if (isWord("TABLESPACE", n))
            return parseCreateTablespace(offset);
    }
    if (!orReplace && isWord("MATERIALIZED") && isKw(K_VIEW, 1) && !isWord("LOG", 2))
        return parseCreateMaterializedView(offset);
    if (!orReplace && isWord("MATERIALIZED") && isKw(K_VIEW, 1) && isWord("LOG", 2))
        return parseCreateMaterializedViewLog(offset);
    if (!orReplace && isWord("DIMENSION"))
        return parseCreateDimension(offset);
    // recognised object kinds that belong to later work
    static const char *const others[][3] = {
        {"DATABASE", "LINK", nullptr},        {"SHARED", nullptr, nullptr},
        {"MATERIALIZED", "VIEW", "LOG"},      {"CLUSTER", nullptr, nullptr},
        {"DIRECTORY", nullptr, nullptr},      {"PROFILE", nullptr, nullptr},
        {"TABLESPACE", nullptr, nullptr},     {"TEMPORARY", "TABLESPACE", nullptr},
        {"UNDO", "TABLESPACE", nullptr},      {"BIGFILE", "TABLESPACE", nullptr},
        {"SMALLFILE", "TABLESPACE", nullptr}, {"LIBRARY", nullptr, nullptr},
        {"JAVA", nullptr, nullptr},           {"DIMENSION", nullptr, nullptr},
        {"OPERATOR", nullptr, nullptr},       {"INDEXTYPE", nullptr, nullptr},
        {"OUTLINE", nullptr, nullptr},        {"SCHEMA", nullptr, nullptr},
        {"DATABASE", nullptr, nullptr},       {"CONTROLFILE", nullptr, nullptr},
        {"SPFILE", nullptr, nullptr},         {"PFILE", nullptr, nullptr},
        {"EDITION", nullptr, nullptr},        {"ROLLBACK", "SEGMENT", nullptr},
        {"RESTORE", "POINT", nullptr},        {"FLASHBACK", "ARCHIVE", nullptr},
        {"PUBLIC", "DATABASE", "LINK"},
    };
    const Token what = peek();
    for (const auto &words : others) {
        int n = 0;
        while (n < 3 && words[n] && isWord(words[n], n))
            ++n;
        if (n > 0 && (n == 3 || !words[n])) {
            QStringList parts{QStringLiteral("CREATE")};
            for (int i = 0; i < n; ++i)
                parts << QString::fromLatin1(words[i]);
            unsupported(parts.join(u' '), what.offset);
        }
    }
    failAt(901, what.offset);
}

StatementPtr Parser::parseAlter()
{
    const int offset = take().offset;
    if (acceptKw(K_TABLE))
        return parseAlterTable(offset);
    if (acceptKw(K_SEQUENCE))
        return parseSequence(offset, StatementKind::AlterSequence);
    if (acceptKw(K_USER))
        return parseUser(offset, StatementKind::AlterUser);
    if (acceptKw(K_SESSION))
        return parseAlterSession(offset);
    if (acceptKw(K_SYSTEM))
        return parseAlterSystem(offset);
    if (isWord("PROCEDURE") || isWord("FUNCTION") || isWord("PACKAGE") || isWord("TRIGGER") || isWord("TYPE"))
        return parseAlterCode(offset);
    if (isKw(K_INDEX))
        return parseWordStatement(offset, StatementKind::AlterIndex);
    if (isKw(K_ROLE)) {
        take();
        auto st = parseCreateRole(offset);
        st->kind = StatementKind::AlterRole;
        return st;
    }
    if (acceptWord("PROFILE"))
        return parseProfile(offset, StatementKind::AlterProfile);
    if (acceptKw(K_CLUSTER))
        return parseAlterCluster(offset);
    if (acceptKw(K_VIEW))
        return parseAlterView(offset);
    static const char *const others[][2] = {
        {"INDEX", nullptr},     {"VIEW", nullptr},        {"PROCEDURE", nullptr},  {"FUNCTION", nullptr},
        {"PACKAGE", nullptr},   {"TRIGGER", nullptr},     {"TYPE", nullptr},       {"ROLE", nullptr},
        {"PROFILE", nullptr},   {"DATABASE", nullptr},    {"TABLESPACE", nullptr}, {"SYNONYM", nullptr},
        {"CLUSTER", nullptr},   {"MATERIALIZED", "VIEW"}, {"RESOURCE", "COST"},    {"ROLLBACK", "SEGMENT"},
        {"DIMENSION", nullptr}, {"OUTLINE", nullptr},     {"LIBRARY", nullptr},    {"JAVA", nullptr},
        {"OPERATOR", nullptr},  {"INDEXTYPE", nullptr},   {"DISKGROUP", nullptr},  {"EDITION", nullptr},
        {"PUBLIC", "SYNONYM"},  {"FLASHBACK", "ARCHIVE"}};
    const Token what = peek();
    for (const auto &words : others) {
        if (isWord(words[0]) && (!words[1] || isWord(words[1], 1))) {
            QString feature = QStringLiteral("ALTER ") + QString::fromLatin1(words[0]);
            if (words[1])
                feature += u' ' + QString::fromLatin1(words[1]);
            unsupported(feature, what.offset);
        }
    }
    failAt(940, what.offset);
}

StatementPtr Parser::parseAlterSession(int offset)
{
    auto st = std::make_shared<AlterSessionStatement>();
    st->offset = offset;
    if (acceptKw(K_SET)) {
        if (isEnd())
            fail(922);
        while (!isEnd()) {
            AlterSessionStatement::Setting s;
            const Token p = peek();
            s.offset = p.offset;
            if (p.type != TokenType::Identifier && p.type != TokenType::QuotedIdentifier)
                fail(922);
            take();
            s.parameter = m_lexer.identifier(p);
            if (!acceptOp(TokenOp::Eq) && peek().type != TokenType::String)
                fail(927);
            const Token v = peek();
            if (v.type == TokenType::String) {
                take();
                s.value = m_lexer.stringValue(v);
                s.quoted = true;
            } else if (v.type == TokenType::QuotedIdentifier) {
                take();
                s.value = m_lexer.identifier(v);
                s.quoted = true;
            } else if (v.type == TokenType::Identifier) {
                take();
                s.value = m_lexer.identifier(v);
                if (s.parameter == QLatin1String("ISOLATION_LEVEL") && v.code == K_READ) {
                    expectWord("COMMITTED", 2248);
                    s.value = QStringLiteral("READ COMMITTED");
                }
            } else if (v.type == TokenType::Number || isOp(TokenOp::Minus) || isOp(TokenOp::Plus)) {
                s.value = takeSignedNumber(2248);
            } else {
                fail(2248);
            }
            st->settings.push_back(std::move(s));
        }
        return st;
    }
    if (!isWordIn({"ENABLE", "DISABLE", "FORCE", "ADVISE", "CLOSE", "SYNC"}))
        fail(2248);
    const int start = peek().offset;
    while (!isEnd())
        take();
    st->otherText = slice(start, m_prevEnd);
    return st;
}

StatementPtr Parser::parseAlterSystem(int offset)
{
    auto st = std::make_shared<AlterSystemStatement>();
    st->offset = offset;
    if (isKw(K_KILL) && isKw(K_SESSION, 1)) {
        take();
        take();
        if (peek().type != TokenType::String)
            fail(26);
        st->killSession = true;
        st->sessionText = m_lexer.stringValue(take());
        if (acceptKw(K_IMMEDIATE))
            st->immediate = true;
        expectEnd();
        return st;
    }
    if (!isWordIn({"SET", "RESET", "FLUSH", "SWITCH", "CHECKPOINT", "ARCHIVE", "DISCONNECT", "ENABLE",
                   "DISABLE", "REGISTER", "SUSPEND", "RESUME", "QUIESCE", "UNQUIESCE", "CHECK", "CANCEL",
                   "START", "STOP"}) &&
        !isKw(K_SET) && !isKw(K_START))
        fail(2065);
    const int start = peek().offset;
    while (!isEnd())
        take();
    st->otherText = slice(start, m_prevEnd);
    return st;
}

StatementPtr Parser::parseDrop()
{
    auto st = std::make_shared<DropStatement>();
    st->offset = take().offset;
    struct Kind
    {
        const char *words[3];
        const char *type;
        int nameError;
        bool qualified;
    };
    static const Kind kinds[] = {
        {{"TABLE", nullptr, nullptr}, "TABLE", 903, true},
        {{"INDEX", nullptr, nullptr}, "INDEX", 953, true},
        {{"SEQUENCE", nullptr, nullptr}, "SEQUENCE", 2277, true},
        {{"VIEW", nullptr, nullptr}, "VIEW", 903, true},
        {{"SYNONYM", nullptr, nullptr}, "SYNONYM", 931, true},
        {{"PUBLIC", "SYNONYM", nullptr}, "SYNONYM", 931, true},
        {{"USER", nullptr, nullptr}, "USER", 1935, false},
        {{"ROLE", nullptr, nullptr}, "ROLE", 1937, false},
        {{"PROCEDURE", nullptr, nullptr}, "PROCEDURE", 931, true},
        {{"FUNCTION", nullptr, nullptr}, "FUNCTION", 931, true},
        {{"PACKAGE", "BODY", nullptr}, "PACKAGE BODY", 931, true},
        {{"PACKAGE", nullptr, nullptr}, "PACKAGE", 931, true},
        {{"TRIGGER", nullptr, nullptr}, "TRIGGER", 931, true},
        {{"TYPE", "BODY", nullptr}, "TYPE BODY", 931, true},
        {{"TYPE", nullptr, nullptr}, "TYPE", 931, true},
        {{"DATABASE", "LINK", nullptr}, "DATABASE LINK", 931, false},
        {{"PUBLIC", "DATABASE", "LINK"}, "DATABASE LINK", 931, false},
        {{"MATERIALIZED", "VIEW", "LOG"}, "MATERIALIZED VIEW LOG", 903, true},
        {{"MATERIALIZED", "VIEW", nullptr}, "MATERIALIZED VIEW", 931, true},
        {{"CLUSTER", nullptr, nullptr}, "CLUSTER", 931, true},
        {{"DIRECTORY", nullptr, nullptr}, "DIRECTORY", 931, false},
        {{"PROFILE", nullptr, nullptr}, "PROFILE", 931, false},
        {{"TABLESPACE", nullptr, nullptr}, "TABLESPACE", 959, false},
        {{"CONTEXT", nullptr, nullptr}, "CONTEXT", 931, false},
        {{"LIBRARY", nullptr, nullptr}, "LIBRARY", 931, true},
        {{"DIMENSION", nullptr, nullptr}, "DIMENSION", 931, true},
        {{"OPERATOR", nullptr, nullptr}, "OPERATOR", 931, true},
        {{"INDEXTYPE", nullptr, nullptr}, "INDEXTYPE", 931, true},
    };
    const Kind *kind = nullptr;
    int n = 0;
    for (const Kind &k : kinds) {
        n = 0;
        while (n < 3 && k.words[n] && isWord(k.words[n], n))
            ++n;
        if (n == 3 || !k.words[n]) {
            kind = &k;
            break;
        }
    }
    if (!kind)
        fail(950);
    st->isPublic = isKw(K_PUBLIC);
    for (int i = 0; i < n; ++i)
        take();
    st->objectType = QString::fromLatin1(kind->type);
    if (st->objectType == QLatin1String("DATABASE LINK")) {
        const Token first = peek();
        st->name.offset = first.offset;
        Name link = takeName(931);
        while (acceptOp(TokenOp::Dot))
            takeName(931);
        if (first.type != TokenType::QuotedIdentifier)
            link.text = slice(first.offset, m_prevEnd).toUpper();
        st->name.parts.push_back(link);
    } else if (kind->qualified) {
        if (st->objectType == QLatin1String("MATERIALIZED VIEW LOG"))
            expectKw(K_ON);
        st->name = takeQualifiedName(kind->nameError, 2, false);
    } else {
        st->name.offset = peek().offset;
        st->name.parts.push_back(st->objectType == QLatin1String("ROLE") ||
                                         st->objectType == QLatin1String("PROFILE")
                                     ? takeRoleName(kind->nameError)
                                     : takeName(kind->nameError));
    }
    while (!isEnd()) {
        if (acceptKw(K_CASCADE)) {
            st->cascade = true;
            acceptKw(K_CONSTRAINTS);
        } else if (acceptKw(K_PURGE)) {
            st->purge = true;
        } else if (acceptKw(K_FORCE)) {
            st->force = true;
        } else if (acceptKw(K_VALIDATE) || acceptKw(K_ONLINE)) {
        } else if (st->objectType == QLatin1String("TABLESPACE") && isWord("INCLUDING")) {
            take();
            expectWord("CONTENTS");
            if (acceptKw(K_AND) || isKw(K_KEEP)) {
                take();
                expectWord("DATAFILES");
            }
        } else if (st->objectType == QLatin1String("CLUSTER") && isWord("INCLUDING")) {
            take();
            expectWord("TABLES");
            st->includingTables = true;
        } else if (st->objectType == QLatin1String("MATERIALIZED VIEW") && isKw(K_PRESERVE)) {
            take();
            expectKw(K_TABLE);
            st->preserveTable = true;
        } else {
            unexpected();
        }
    }
    return st;
}

StatementPtr Parser::parseTransaction()
{
    const Token t = take();
    if (t.code == K_SAVEPOINT) {
        auto st = std::make_shared<TransactionStatement>(StatementKind::Savepoint);
        st->offset = t.offset;
        st->savepoint = takeName(931);
        expectEnd();
        return st;
    }
    const bool commit = t.code == K_COMMIT;
    auto st =
        std::make_shared<TransactionStatement>(commit ? StatementKind::Commit : StatementKind::Rollback);
    st->offset = t.offset;
    acceptKw(K_WORK);
    if (!commit && acceptKw(K_TO)) {
        acceptKw(K_SAVEPOINT);
        st->savepoint = takeName(931);
    } else if (!isEnd()) {
        const int start = peek().offset;
        if (commit && acceptKw(K_COMMENT)) {
            if (peek().type != TokenType::String)
                fail(1780);
            take();
        } else if (commit && acceptWord("WRITE")) {
            while (acceptKw(K_WAIT) || acceptKw(K_NOWAIT) || acceptKw(K_IMMEDIATE) || acceptWord("BATCH")) {
            }
        } else if (acceptKw(K_FORCE)) {
            if (peek().type != TokenType::String)
                fail(1780);
            take();
            if (acceptOp(TokenOp::Comma))
                takeInteger(933);
        }
        st->otherText = slice(start, m_prevEnd);
    }
    expectEnd();
    return st;
}

StatementPtr Parser::parseLockTable()
{
    auto st = std::make_shared<LockTableStatement>();
    st->offset = take().offset;
    expectKw(K_TABLE, 905);
    do
        st->tables.push_back(takeQualifiedName(903));
    while (acceptOp(TokenOp::Comma));
    expectKw(K_IN, 905);
    if (acceptKw(K_ROW)) {
        st->mode = acceptKw(K_SHARE) ? QStringLiteral("ROW SHARE") : QStringLiteral("ROW EXCLUSIVE");
        if (st->mode == QLatin1String("ROW EXCLUSIVE"))
            expectKw(K_EXCLUSIVE, 1737);
    } else if (acceptKw(K_SHARE)) {
        st->mode = QStringLiteral("SHARE");
        if (acceptKw(K_UPDATE)) {
            st->mode = QStringLiteral("SHARE UPDATE");
        } else if (acceptKw(K_ROW)) {
            expectKw(K_EXCLUSIVE, 1737);
            st->mode = QStringLiteral("SHARE ROW EXCLUSIVE");
        }
    } else {
        expectKw(K_EXCLUSIVE, 1737);
        st->mode = QStringLiteral("EXCLUSIVE");
    }
    expectKw(K_MODE, 905);
    if (acceptKw(K_NOWAIT))
        st->noWait = true;
    else if (acceptKw(K_WAIT))
        st->waitSeconds = takeInteger(933);
    expectEnd();
    return st;
}

StatementPtr Parser::parseSet()
{
    const Token t = take();
    if (acceptKw(K_TRANSACTION)) {
        auto st = std::make_shared<TransactionStatement>(StatementKind::SetTransaction);
        st->offset = t.offset;
        const int start = peek().offset;
        if (acceptKw(K_READ)) {
            if (acceptKw(K_ONLY))
                st->readOnly = true;
            else if (!acceptWord("WRITE"))
                fail(905);
        } else if (acceptWord("ISOLATION")) {
            expectKw(K_LEVEL);
            if (acceptKw(K_READ))
                expectWord("COMMITTED");
            else
                expectWord("SERIALIZABLE");
        } else if (acceptWord("USE")) {
            expectKw(K_ROLLBACK);
            expectWord("SEGMENT");
            takeName(931);
        } else if (!isWord("NAME")) {
            fail(922);
        }
        if (acceptWord("NAME")) {
            if (peek().type != TokenType::String)
                fail(1780);
            take();
        }
        st->otherText = slice(start, m_prevEnd);
        expectEnd();
        return st;
    }
    if (acceptKw(K_ROLE)) {
        auto st = std::make_shared<SetRoleStatement>();
        st->offset = t.offset;
        if (acceptKw(K_ALL)) {
            st->form = SetRoleStatement::Form::All;
            if (acceptWord("EXCEPT"))
                do {
                    st->roles.push_back({takeRoleName(1919), {}, false});
                } while (acceptOp(TokenOp::Comma));
        } else if (acceptKw(K_NONE)) {
            st->form = SetRoleStatement::Form::None;
        } else {
            do {
                SetRoleStatement::Role role{takeRoleName(1919), {}, false};
                if (acceptKw(K_IDENTIFIED)) {
                    expectKw(K_BY);
                    const Token pw = peek();
                    if (pw.type == TokenType::QuotedIdentifier)
                        role.password = m_lexer.identifier(pw);
                    else if (pw.type == TokenType::Identifier && !isReservedKeyword(Keyword(pw.code)))
                        role.password = m_lexer.view(pw).toString(); // as typed, as CREATE ROLE keeps it
                    else
                        fail(988);
                    take();
                    role.hasPassword = true;
                }
                st->roles.push_back(std::move(role));
            } while (acceptOp(TokenOp::Comma));
        }
        expectEnd();
        return st;
    }
    if (isKw(K_CONSTRAINT) || isKw(K_CONSTRAINTS))
        unsupported(QStringLiteral("SET CONSTRAINTS"), t.offset);
    fail(922);
}

StatementPtr Parser::parseExplain()
{
    auto st = std::make_shared<ExplainPlanStatement>();
    st->offset = take().offset;
    expectKw(K_PLAN);
    if (acceptKw(K_SET)) {
        expectKw(K_STATEMENT_ID);
        expectOp(TokenOp::Eq, 927);
        if (peek().type != TokenType::String)
            fail(1780);
        st->statementId = m_lexer.stringValue(take());
        st->hasStatementId = true;
    }
    if (acceptKw(K_INTO))
        st->intoTable = takeQualifiedName(903, 2, true);
    expectKw(K_FOR);
    const Token first = peek();
    st->statementOffset = first.offset;
    if (!(isQueryStart() || isOp(TokenOp::LParen) ||
          isAnyKw({K_INSERT, K_UPDATE, K_DELETE, K_MERGE, K_CREATE, K_ALTER})))
        fail(905);
    st->statement = parseStatementBody();
    if (st->statement->offset < 0)
        st->statement->offset = first.offset;
    QString text = m_text.mid(first.offset);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (text.endsWith(u';'))
        text.chop(1);
    st->statement->text = text;
    st->statement->binds = m_lexer.binds();
    return st;
}

} // namespace parsing

ast::StatementPtr parseStatement(const QString &sql, Language language)
{
    parsing::Parser parser(sql, language);
    return parser.parse();
}

} // namespace engine
