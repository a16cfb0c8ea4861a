// Stored code: PL/SQL units, ALTER of compiled code and object types.

#include "engine/sql/ParserImpl.h"

namespace engine::parsing {

StatementPtr Parser::parsePlSql(int offset, const QString &unitType, bool orReplace, bool named)
{
    auto st = std::make_shared<PlSqlStatement>();
    st->offset = offset;
    st->unitType = unitType;
    st->orReplace = orReplace;
    if (named) {
        st->name = takeQualifiedName(931, 2, false);
        return st; // the body is kept, not parsed, and has no binds of its own
    }
    // An anonymous block: its binds are the client's. Lexed leniently: the block's own
    // syntax errors belong to the PL/SQL compiler.
    m_lexer.setLenient(true);
    m_lexer.setPosition(m_pos < m_tokens.size() ? m_tokens[m_pos].offset : m_lexer.position());
    for (;;) {
        const Token t = m_lexer.next();
        if (t.type == TokenType::End)
            break;
    }
    st->binds = m_lexer.binds();
    return st;
}

// Stored code: ALTER PROCEDURE/FUNCTION/PACKAGE/TRIGGER/TYPE.
StatementPtr Parser::parseAlterCode(int offset)
{
    auto st = std::make_shared<AlterCodeStatement>();
    st->offset = offset;
    st->objectType = upperText(take());
    st->name = takeQualifiedName(931, 2, false);
    const Token action = peek();
    if (st->objectType == QLatin1String("TRIGGER") && (acceptWord("ENABLE") || acceptWord("DISABLE"))) {
        st->action = upperText(action);
    } else if (acceptWord("COMPILE")) {
        st->action = QStringLiteral("COMPILE");
        st->debug = acceptWord("DEBUG");
        if (st->objectType == QLatin1String("PACKAGE") || st->objectType == QLatin1String("TYPE")) {
            if (acceptKw(K_BODY))
                st->part = QStringLiteral("BODY");
            else if (acceptWord("SPECIFICATION"))
                st->part = QStringLiteral("SPECIFICATION");
            else if (st->objectType == QLatin1String("PACKAGE"))
                acceptWord("PACKAGE");
        }
        // compiler parameters, and REUSE SETTINGS
        while (!isEnd()) {
            if (acceptWord("REUSE")) {
                expectWord("SETTINGS");
                st->reuseSettings = true;
                continue;
            }
            if (!isIdent())
                unexpected();
            AlterCodeStatement::Setting setting;
            setting.name = upperText(take());
            expectOp(TokenOp::Eq, 905);
            const Token value = take();
            setting.offset = value.offset;
            setting.value =
                value.type == TokenType::String ? m_lexer.stringValue(value) : m_lexer.view(value).toString();
            st->settings.push_back(setting);
        }
    } else if (st->objectType == QLatin1String("TYPE") && isWord("MODIFY") && isWord("LIMIT", 1)) {
        // ALTER TYPE ... MODIFY LIMIT n [INVALIDATE | CASCADE ...]: options "MODIFY LIMIT", n and
        // what becomes of the dependent types and tables, when said
        take();
        take();
        auto modify = std::make_shared<ObjectDdlStatement>();
        modify->offset = offset;
        modify->action = QStringLiteral("ALTER TYPE");
        modify->name = st->name;
        modify->options = {QStringLiteral("MODIFY LIMIT"), QString::number(takeInteger(2017))};
        if (acceptWord("INVALIDATE")) {
            modify->options.append(QStringLiteral("INVALIDATE"));
        } else if (acceptWord("CASCADE")) {
            modify->options.append(QStringLiteral("CASCADE"));
            // whether the dependent tables' data is converted: there is nothing to convert
            if (acceptKw(K_NOT))
                expectWord("INCLUDING");
            else
                acceptWord("INCLUDING");
            if (acceptWord("TABLE"))
                expectWord("DATA");
            acceptWord("FORCE");
        }
        if (!isEnd())
            unexpected();
        return modify;
    } else if (isEnd()) {
        failAt(905, action.offset);
    } else {
        unsupported(QStringLiteral("ALTER ") + st->objectType + u' ' + upperText(action), action.offset);
    }
    if (!isEnd())
        unexpected();
    return st;
}

TypeReference Parser::parseTypeReference()
{
    TypeReference r;
    if (isWord("REF")) {
        take();
        r.modifier = QStringLiteral("REF");
    }
    // Built-in type names are reserved words; any identifier is taken here.
    auto takeTypeWord = [&]() {
        const Token t = peek();
        if (t.type != TokenType::Identifier && t.type != TokenType::QuotedIdentifier)
            fail(902);
        take();
        return m_lexer.identifier(t);
    };
    const Token first = peek();
    r.name = takeTypeWord();
    if (acceptOp(TokenOp::Dot)) {
        r.owner = r.name;
        r.name = takeTypeWord();
    }
    // INTERVAL YEAR [(p)] TO MONTH, INTERVAL DAY [(p)] TO SECOND [(s)]: named as the dictionary
    // names them, with the precisions filled in.
    if (first.type == TokenType::Identifier && r.owner.isEmpty() && r.name == QLatin1String("INTERVAL") &&
        (isWord("YEAR") || isWord("DAY"))) {
        const bool year = acceptWord("YEAR");
        if (!year)
            take();
        int leading = 2, fraction = 6;
        if (acceptOp(TokenOp::LParen)) {
            leading = takeInteger(907);
            expectOp(TokenOp::RParen, 907);
        }
        expectKw(K_TO);
        if (year) {
            expectWord("MONTH");
            r.name = QStringLiteral("INTERVAL YEAR(%1) TO MONTH").arg(leading);
            r.scale = 0;
        } else {
            expectWord("SECOND");
            if (acceptOp(TokenOp::LParen)) {
                fraction = takeInteger(907);
                expectOp(TokenOp::RParen, 907);
            }
            r.name = QStringLiteral("INTERVAL DAY(%1) TO SECOND(%2)").arg(leading).arg(fraction);
            r.scale = fraction;
        }
        r.precision = leading;
        return r;
    }
    if (first.type == TokenType::Identifier && r.owner.isEmpty() && r.modifier.isEmpty()) {
        const QString w = r.name;
        if (w == QLatin1String("DOUBLE") && acceptWord("PRECISION")) {
            r.name = QStringLiteral("FLOAT");
            r.precision = 126;
        } else if (w == QLatin1String("LONG") && acceptWord("RAW")) {
            r.name = QStringLiteral("LONG RAW");
        } else if (w == QLatin1String("VARCHAR")) {
            r.name = QStringLiteral("VARCHAR2");
        }
    }
    if (acceptOp(TokenOp::LParen)) {
        const bool numeric = r.name == QLatin1String("NUMBER") || r.name == QLatin1String("FLOAT") ||
                             r.name == QLatin1String("DECIMAL") || r.name == QLatin1String("NUMERIC");
        int first = -1;
        if (!acceptOp(TokenOp::Star))
            first = takeInteger(907);
        int second = -1;
        const bool scaleGiven = acceptOp(TokenOp::Comma);
        if (scaleGiven) {
            const QString t = takeSignedNumber(907);
            second = t.toInt();
        }
        (void)(acceptKw(K_CHAR) || acceptWord("BYTE"));
        expectOp(TokenOp::RParen, 907);
        if (numeric) {
            r.precision = first;
            r.scale = second;
            r.scaleGiven = scaleGiven;
        } else if (r.name == QLatin1String("TIMESTAMP")) {
            r.scale = first;
        } else {
            r.length = first;
        }
    }
    if (r.name == QLatin1String("TIMESTAMP") && isKw(K_WITH)) {
        take();
        const bool local = acceptWord("LOCAL");
        expectWord("TIME");
        expectWord("ZONE");
        r.name = local ? QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE")
                       : QStringLiteral("TIMESTAMP WITH TIME ZONE");
    }
    if (r.name == QLatin1String("INT") || r.name == QLatin1String("SMALLINT"))
        r.name = QStringLiteral("INTEGER");
    if (r.name == QLatin1String("TIMESTAMP") && r.scale < 0)
        r.scale = 6;
    return r;
}

void Parser::parseTypeMember(TypeSpecStatement &st)
{
    if (isWord("PRAGMA")) {
        take();
        takeName(931);
        if (isOp(TokenOp::LParen))
            skipBalanced();
        return;
    }
    TypeMethod m;
    m.methodType = QStringLiteral("PUBLIC");
    bool method = false;
    for (;;) {
        if (isKw(K_NOT) && (isWord("FINAL", 1) || isWord("INSTANTIABLE", 1) || isWord("OVERRIDING", 1))) {
            take();
            take();
            method = true;
        } else if (isWordIn({"FINAL", "INSTANTIABLE", "OVERRIDING"}) &&
                   !(isOp(TokenOp::Comma, 1) || isOp(TokenOp::RParen, 1))) {
            take();
            method = true;
        } else if (isWord("MAP") && (isWord("MEMBER", 1))) {
            take();
            m.methodType = QStringLiteral("MAP");
        } else if (isKw(K_ORDER) && isWord("MEMBER", 1)) {
            take();
            m.methodType = QStringLiteral("ORDER");
        } else {
            break;
        }
    }
    if (acceptWord("MEMBER")) {
        method = true;
    } else if (acceptWord("STATIC")) {
        method = true;
        m.isStatic = true;
    } else if (acceptWord("CONSTRUCTOR")) {
        method = true;
        m.constructor = true;
    }
    if (!method) {
        TypeAttribute a;
        a.name = takeName(904).text;
        a.type = parseTypeReference();
        st.attributes.push_back(std::move(a));
        return;
    }
    if (acceptKw(K_FUNCTION))
        m.isFunction = true;
    else
        expectKw(K_PROCEDURE);
    m.name = takeName(931).text;
    if (acceptOp(TokenOp::LParen)) {
        do {
            TypeMethod::Param p;
            p.name = takeName(904).text;
            p.mode = QStringLiteral("IN");
            if (acceptKw(K_IN)) {
                if (acceptWord("OUT"))
                    p.mode = QStringLiteral("IN OUT");
            } else if (acceptWord("OUT")) {
                p.mode = QStringLiteral("OUT");
            }
            acceptWord("NOCOPY");
            p.type = parseTypeReference();
            if (acceptKw(K_DEFAULT) || acceptOp(TokenOp::Assign))
                parseExpr();
            if (p.name == QLatin1String("SELF"))
                continue; // declared explicitly; the dictionary lists it like the implicit one
            m.params.push_back(std::move(p));
        } while (acceptOp(TokenOp::Comma));
        expectOp(TokenOp::RParen, 907);
    }
    if (m.isFunction) {
        expectKw(K_RETURN);
        if (m.constructor && isWord("SELF")) {
            take();
            expectKw(K_AS);
            expectWord("RESULT");
            m.result.name = st.name.last().text;
        } else {
            m.result = parseTypeReference();
        }
    }
    while (isWordIn({"DETERMINISTIC", "PARALLEL_ENABLE", "PIPELINED"}))
        take();
    st.methods.push_back(std::move(m));
}

StatementPtr Parser::parseCreateType(int offset, bool orReplace)
{
    auto st = std::make_shared<TypeSpecStatement>();
    st->offset = offset;
    st->unitType = QStringLiteral("TYPE");
    st->orReplace = orReplace;
    st->name = takeQualifiedName(931, 2, false);
    if (isEnd()) {
        st->typeKind = QStringLiteral("INCOMPLETE");
        return st;
    }
    if (acceptKw(K_FORCE))
        st->force = true;
    if (acceptWord("OID")) {
        if (peek().type != TokenType::String)
            fail(922);
        take();
        // a forward declaration that fixes the type's OID
        if (isEnd()) {
            st->typeKind = QStringLiteral("INCOMPLETE");
            return st;
        }
    }
    if (isWord("AUTHID")) {
        take();
        take();
    }
    if (acceptWord("UNDER")) {
        st->supertype = parseTypeReference();
        st->typeKind = QStringLiteral("OBJECT");
    } else {
        if (!acceptKw(K_AS))
            expectKw(K_IS);
        if (acceptWord("OBJECT")) {
            st->typeKind = QStringLiteral("OBJECT");
        } else if (acceptWord("VARRAY") || (acceptWord("VARYING") && (expectWord("ARRAY"), true))) {
            st->typeKind = QStringLiteral("VARRAY");
            expectOp(TokenOp::LParen, 906);
            st->upperBound = takeSignedNumber(907);
            expectOp(TokenOp::RParen, 907);
            expectKw(K_OF);
            st->element = parseTypeReference();
        } else if (acceptKw(K_TABLE)) {
            st->typeKind = QStringLiteral("TABLE");
            expectKw(K_OF);
            st->element = parseTypeReference();
        } else {
            unsupported(QStringLiteral("CREATE TYPE ") + upperText(peek()), peek().offset);
        }
    }
    if (st->typeKind == QLatin1String("OBJECT")) {
        if (!isOp(TokenOp::LParen))
            fail(906);
        take();
        do {
            parseTypeMember(*st);
        } while (acceptOp(TokenOp::Comma));
        expectOp(TokenOp::RParen, 907);
    } else if (isKw(K_NOT) && isKw(K_NULL, 1)) {
        take();
        take();
    }
    while (!isEnd()) {
        if (isKw(K_NOT) && isWord("FINAL", 1)) {
            take();
            take();
            st->final = false;
        } else if (isKw(K_NOT) && isWord("INSTANTIABLE", 1)) {
            take();
            take();
            st->instantiable = false;
        } else if (acceptWord("FINAL") || acceptWord("INSTANTIABLE") || acceptWord("PERSISTABLE")) {
        } else if (isOp(TokenOp::Semicolon) || isOp(TokenOp::Slash)) {
            take();
        } else {
            fail(922);
        }
    }
    return st;
}

// CALL routine(args) [INTO :bind [[INDICATOR] :indicator]]: kept as text for the executor,
// which runs it as PL/SQL. A routine named without its parentheses is no routine to SQL.
StatementPtr Parser::parseCall(int offset)
{
    auto st = std::make_shared<PlSqlStatement>();
    st->offset = offset;
    st->unitType = QStringLiteral("CALL");
    take();
    const int from = peek().offset;
    st->callOffset = from;
    for (;;) {
        if (peek().type != TokenType::Identifier && peek().type != TokenType::QuotedIdentifier)
            fail(6576);
        take();
        if (!acceptOp(TokenOp::Dot))
            break;
    }
    if (!isOp(TokenOp::LParen))
        fail(6576);
    int depth = 0;
    do {
        if (isEnd())
            fail(907);
        const Token t = take();
        if (t.type == TokenType::Operator && t.code == quint16(TokenOp::LParen))
            ++depth;
        else if (t.type == TokenType::Operator && t.code == quint16(TokenOp::RParen))
            --depth;
    } while (depth > 0);
    st->callText = slice(from, m_prevEnd);
    if (acceptKw(K_INTO)) {
        if (peek().type != TokenType::Bind)
            fail(1008);
        st->callInto = m_lexer.view(take()).toString();
        if (isWord("INDICATOR"))
            take();
        if (peek().type == TokenType::Bind)
            take();
    }
    expectEnd();
    st->binds = m_lexer.binds();
    return st;
}

} // namespace engine::parsing
