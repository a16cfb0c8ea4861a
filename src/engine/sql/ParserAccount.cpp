// Accounts and privileges: users, roles, profiles, tablespaces, GRANT and REVOKE.

#include "engine/sql/ParserImpl.h"

#include <cmath>

namespace engine::parsing {

StatementPtr Parser::parseUser(int offset, StatementKind kind)
{
    auto st = std::make_shared<UserStatement>(kind);
    st->offset = offset;
    st->name = takeName(1935);
    if (kind == StatementKind::AlterUser) {
        while (acceptOp(TokenOp::Comma))
            st->clients.push_back(takeName(1935));
        if (!st->clients.empty() && !((isKw(K_GRANT) || isWord("REVOKE")) && isWord("CONNECT", 1)))
            fail(922);
    }
    bool identified = false;
    while (!isEnd()) {
        const Token t = peek();
        if (acceptKw(K_IDENTIFIED)) {
            identified = true;
            if (acceptKw(K_BY)) {
                const Token pw = peek();
                if (pw.type == TokenType::QuotedIdentifier) {
                    st->password = m_lexer.identifier(pw);
                } else if (pw.type == TokenType::Identifier && !isReservedKeyword(Keyword(pw.code))) {
                    // unquoted passwords keep the case they were typed in
                    st->password = m_lexer.view(pw).toString();
                } else {
                    fail(988);
                }
                take();
                st->hasPassword = true;
                if (acceptKw(K_REPLACE)) {
                    const Token old = peek();
                    if (old.type == TokenType::QuotedIdentifier)
                        st->oldPassword = m_lexer.identifier(old);
                    else if (isIdent())
                        st->oldPassword = m_lexer.view(old).toString();
                    else
                        fail(988);
                    take();
                    st->hasOldPassword = true;
                }
            } else if (acceptKw(K_EXTERNALLY) || acceptKw(K_GLOBALLY)) {
                const Token w = m_tokens[m_pos - 1];
                st->identifiedOther = upperText(w);
                if (acceptKw(K_AS)) {
                    if (peek().type != TokenType::String)
                        fail(1780);
                    st->identifiedOther += QStringLiteral(" AS '") + m_lexer.stringValue(take()) + u'\'';
                }
            } else {
                fail(924);
            }
        } else if (isKw(K_DEFAULT) && isKw(K_TABLESPACE, 1)) {
            take();
            take();
            st->defaultTablespace = takeName(2216);
        } else if (kind == StatementKind::AlterUser && isKw(K_DEFAULT) && isKw(K_ROLE, 1)) {
            take();
            take();
            const int start = peek().offset;
            if (acceptKw(K_ALL)) {
                st->defaultRoleKind = 0;
                if (acceptWord("EXCEPT")) {
                    st->defaultRoleKind = 1;
                    do {
                        st->defaultRoles.push_back(takeRoleName(1919));
                    } while (acceptOp(TokenOp::Comma));
                }
            } else if (acceptKw(K_NONE)) {
                st->defaultRoleKind = 2;
            } else {
                st->defaultRoleKind = 3;
                do {
                    st->defaultRoles.push_back(takeRoleName(1919));
                } while (acceptOp(TokenOp::Comma));
            }
            st->defaultRoleText = slice(start, m_prevEnd);
        } else if (isKw(K_TEMPORARY) && isKw(K_TABLESPACE, 1)) {
            take();
            take();
            st->temporaryTablespace = takeName(2216);
        } else if (acceptKw(K_QUOTA)) {
            QString amount;
            if (acceptKw(K_UNLIMITED)) {
                amount = QStringLiteral("UNLIMITED");
            } else {
                const Token n = peek();
                if (n.type != TokenType::Number)
                    fail(2187);
                take();
                amount = m_lexer.numberText(n);
                // 10M is lexed as the number 10 and the word M
                const Token unit = peek();
                if (unit.type == TokenType::Identifier && unit.offset == n.end() && unit.length == 1 &&
                    QStringLiteral("KMGTPE").contains(m_lexer.view(unit).toString().toUpper())) {
                    take();
                    amount += m_lexer.view(unit).toString().toUpper();
                }
            }
            expectKw(K_ON);
            st->quotas.emplace_back(amount, takeName(2216));
        } else if (acceptKw(K_PROFILE)) {
            if (isKw(K_DEFAULT)) {
                st->profile = makeName(take());
                st->profile.text = QStringLiteral("DEFAULT");
            } else {
                st->profile = takeName(2380);
            }
        } else if (acceptKw(K_PASSWORD)) {
            expectKw(K_EXPIRE, 922);
            st->passwordExpire = true;
        } else if (acceptKw(K_ACCOUNT)) {
            if (acceptKw(K_LOCK))
                st->accountLock = 1;
            else if (acceptKw(K_UNLOCK))
                st->accountLock = 0;
            else
                fail(922);
        } else if (isKw(K_ENABLE) && isWord("EDITIONS", 1)) {
            take();
            take();
            st->otherClauses << QStringLiteral("ENABLE EDITIONS");
        } else if (kind == StatementKind::AlterUser && (isKw(K_GRANT) || isWord("REVOKE")) &&
                   isWord("CONNECT", 1) && isWord("THROUGH", 2)) {
            st->proxyGrant = isKw(K_GRANT) ? 1 : 0;
            take();
            take();
            take();
            if (isWord("ENTERPRISE"))
                unsupported(QStringLiteral("CONNECT THROUGH ENTERPRISE USERS"), peek().offset);
            st->proxies.push_back(takeName(1935));
            if (isOp(TokenOp::Comma)) // one proxy per statement
                fail(922);
            if (!isEnd())
                unsupported(QStringLiteral("proxy authentication options"), peek().offset);
        } else if (isKw(K_GRANT) || isWord("REVOKE")) {
            unsupported(QStringLiteral("proxy authentication"), t.offset);
        } else {
            fail(922);
        }
    }
    if (kind == StatementKind::CreateUser && !identified)
        fail(924);
    return st;
}

StatementPtr Parser::parseCreateRole(int offset)
{
    auto st = std::make_shared<UserStatement>(StatementKind::CreateRole);
    st->offset = offset;
    st->name = takeRoleName(1937);
    if (isKw(K_NOT) && isKw(K_IDENTIFIED, 1)) {
        take();
        take();
        st->identifiedOther = QStringLiteral("NOT IDENTIFIED");
    } else if (acceptKw(K_IDENTIFIED)) {
        if (acceptKw(K_BY)) {
            const Token pw = peek();
            if (pw.type == TokenType::QuotedIdentifier)
                st->password = m_lexer.identifier(pw);
            else if (pw.type == TokenType::Identifier && !isReservedKeyword(Keyword(pw.code)))
                st->password = m_lexer.view(pw).toString();
            else
                fail(988);
            take();
            st->hasPassword = true;
        } else if (acceptKw(K_EXTERNALLY)) {
            st->identifiedOther = QStringLiteral("EXTERNALLY");
        } else if (acceptKw(K_GLOBALLY)) {
            st->identifiedOther = QStringLiteral("GLOBALLY");
        } else if (acceptKw(K_USING)) {
            unsupported(QStringLiteral("IDENTIFIED USING"), m_prevEnd);
        } else {
            fail(924);
        }
    }
    expectEnd();
    return st;
}

// ----------------------------------------------------------------------- accounts: profiles, tablespaces

// A size as written, "10M"; bytes gets its value (K, M, G, T of 1024).
QString Parser::takeSize(qint64 *bytes)
{
    const Token n = peek();
    if (n.type != TokenType::Number)
        fail(2377);
    take();
    QString text = m_lexer.numberText(n);
    double value = text.toDouble();
    const Token unit = peek();
    if (unit.type == TokenType::Identifier && unit.offset == n.end() && unit.length == 1) {
        const QString u = m_lexer.view(unit).toString().toUpper();
        const int power = QStringLiteral("KMGT").indexOf(u);
        if (power >= 0) {
            take();
            text += u;
            for (int i = 0; i <= power; ++i)
                value *= 1024;
        }
    }
    if (bytes)
        *bytes = qint64(value);
    return text;
}

StatementPtr Parser::parseProfile(int offset, StatementKind kind)
{
    static const QStringList resources = {QStringLiteral("COMPOSITE_LIMIT"),
                                          QStringLiteral("SESSIONS_PER_USER"),
                                          QStringLiteral("CPU_PER_SESSION"),
                                          QStringLiteral("CPU_PER_CALL"),
                                          QStringLiteral("LOGICAL_READS_PER_SESSION"),
                                          QStringLiteral("LOGICAL_READS_PER_CALL"),
                                          QStringLiteral("IDLE_TIME"),
                                          QStringLiteral("CONNECT_TIME"),
                                          QStringLiteral("PRIVATE_SGA"),
                                          QStringLiteral("FAILED_LOGIN_ATTEMPTS"),
                                          QStringLiteral("PASSWORD_LIFE_TIME"),
                                          QStringLiteral("PASSWORD_REUSE_TIME"),
                                          QStringLiteral("PASSWORD_REUSE_MAX"),
                                          QStringLiteral("PASSWORD_VERIFY_FUNCTION"),
                                          QStringLiteral("PASSWORD_LOCK_TIME"),
                                          QStringLiteral("PASSWORD_GRACE_TIME")};
    auto st = std::make_shared<ProfileStatement>(kind);
    st->offset = offset;
    if (isKw(K_DEFAULT)) {
        st->name = makeName(take());
        st->name.text = QStringLiteral("DEFAULT");
    } else {
        st->name = takeName(922);
    }
    if (!acceptWord("LIMIT"))
        fail(922);
    do {
        const Token r = peek();
        if (r.type != TokenType::Identifier)
            fail(2376);
        ProfileStatement::Limit limit;
        limit.resource = upperText(r);
        limit.offset = r.offset;
        if (!resources.contains(limit.resource))
            fail(2376);
        for (const auto &l : st->limits)
            if (l.resource == limit.resource)
                fail(2376);
        take();
        const bool function = limit.resource == QLatin1String("PASSWORD_VERIFY_FUNCTION");
        const bool days = limit.resource.startsWith(QLatin1String("PASSWORD_")) &&
                          limit.resource.endsWith(QLatin1String("_TIME"));
        if (acceptKw(K_DEFAULT)) {
            limit.value = QStringLiteral("DEFAULT");
        } else if (!function && acceptKw(K_UNLIMITED)) {
            limit.value = QStringLiteral("UNLIMITED");
        } else if (function && acceptKw(K_NULL)) {
            limit.value = QStringLiteral("NULL");
        } else if (function) {
            limit.value = takeName(2377).text;
        } else if (limit.resource == QLatin1String("PRIVATE_SGA")) {
            qint64 bytes = 0;
            takeSize(&bytes);
            limit.value = QString::number(bytes);
        } else {
            const Token n = peek();
            if (n.type != TokenType::Number)
                fail(2377);
            take();
            double value = m_lexer.numberText(n).toDouble();
            if (days && acceptOp(TokenOp::Slash)) {
                const Token d = peek();
                if (d.type != TokenType::Number || m_lexer.numberText(d).toDouble() == 0)
                    fail(2377);
                take();
                value /= m_lexer.numberText(d).toDouble();
            }
            if (value < 0 || (!days && value != qint64(value)))
                failAt(2377, n.offset);
            // Times are kept to the second, as the server keeps them (DBA_PROFILES shows four
            // decimals of a day): a lock of 1/86400 lasts a second, not nothing.
            limit.value = days ? QString::number(std::round(value * 86400) / 86400, 'f', 10)
                               : QString::number(qint64(value));
            if (days) {
                while (limit.value.endsWith(u'0'))
                    limit.value.chop(1);
                if (limit.value.endsWith(u'.'))
                    limit.value.chop(1);
                if (limit.value.startsWith(QLatin1String("0.")))
                    limit.value.remove(0, 1);
            }
        }
        st->limits.push_back(limit);
    } while (!isEnd());
    return st;
}

StatementPtr Parser::parseCreateTablespace(int offset)
{
    auto st = std::make_shared<SpaceStatement>(StatementKind::CreateTablespace);
    st->offset = offset;
    st->contents = QStringLiteral("PERMANENT");
    (void)(acceptWord("BIGFILE") || acceptWord("SMALLFILE"));
    if (acceptKw(K_TEMPORARY))
        st->contents = QStringLiteral("TEMPORARY");
    else if (acceptWord("UNDO"))
        st->contents = QStringLiteral("UNDO");
    expectWord("TABLESPACE");
    st->name = takeName(2216);
    if (acceptWord("DATAFILE") || acceptWord("TEMPFILE")) {
        if (peek().type != TokenType::String)
            fail(1780);
        st->fileName = m_lexer.stringValue(take());
        if (acceptWord("SIZE"))
            takeSize(&st->bytes);
    }
    // Extent, segment, logging and storage attributes are accepted; rows stay in the one file.
    while (!isEnd())
        take();
    return st;
}

StatementPtr Parser::parseGrant(StatementKind kind)
{
    auto st = std::make_shared<GrantStatement>(kind);
    st->offset = take().offset;
    const bool grant = kind == StatementKind::Grant;
    const Keyword toKw = grant ? K_TO : K_FROM;
    do {
        GrantStatement::Privilege p;
        const Token first = peek();
        p.offset = first.offset;
        QStringList words;
        if (isKw(K_ON) && isKw(K_COMMIT, 1)) {
            take();
            take();
            expectWord("REFRESH", 990);
            words << QStringLiteral("ON COMMIT REFRESH");
        }
        for (;;) {
            const Token t = peek();
            if (t.type == TokenType::QuotedIdentifier) {
                words << m_lexer.identifier(take());
                continue;
            }
            if (t.type != TokenType::Identifier || t.code == K_ON || t.code == toKw)
                break;
            words << m_lexer.identifier(take());
        }
        if (words.isEmpty())
            failAt(990, first.offset);
        p.name = words.join(u' ');
        if (isOp(TokenOp::LParen))
            p.columns = parseNameList(904);
        st->privileges.push_back(std::move(p));
    } while (acceptOp(TokenOp::Comma));
    if (acceptKw(K_ON)) {
        if (acceptKw(K_DIRECTORY)) {
            st->onDirectory = true;
            st->object.offset = peek().offset;
            st->object.parts.push_back(takeName(903));
        } else if (isWordIn({"JAVA", "EDITION", "MINING", "SQL"})) {
            unsupported(QStringLiteral("GRANT ON ") + upperText(peek()), peek().offset);
        } else {
            st->object = takeQualifiedName(903, 2, false);
        }
    }
    if (!acceptKw(toKw))
        fail(grant ? 946 : 905);
    do {
        const Token t = peek();
        if (acceptKw(K_PUBLIC)) {
            Name n;
            n.text = QStringLiteral("PUBLIC");
            n.offset = t.offset;
            st->grantees.push_back(n);
        } else {
            st->grantees.push_back(takeRoleName(987));
        }
    } while (acceptOp(TokenOp::Comma));
    if (grant) {
        if (acceptKw(K_WITH)) {
            if (acceptKw(K_ADMIN))
                st->withAdminOption = true;
            else if (acceptKw(K_GRANT))
                st->withGrantOption = true;
            else if (!acceptWord("HIERARCHY"))
                fail(905);
            expectKw(K_OPTION, 994);
        }
        if (isKw(K_IDENTIFIED))
            unsupported(QStringLiteral("GRANT ... IDENTIFIED BY"), peek().offset);
    } else {
        for (;;) {
            if (acceptKw(K_CASCADE)) {
                expectKw(K_CONSTRAINTS);
                st->cascadeConstraints = true;
            } else if (!acceptKw(K_FORCE)) {
                break;
            }
        }
    }
    expectEnd();
    return st;
}

} // namespace engine::parsing
