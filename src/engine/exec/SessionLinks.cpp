// The database links a session has open: a session of the linked database per link, made at
// the first query through it and closed with the session or by ALTER SESSION CLOSE
// DATABASE LINK.

#include "engine/exec/Session.h"
#include "engine/security/LinkPasswordSeal.h"
#include "engine/sql/Lexer.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace engine {

namespace {

// The SID a link's USING text names: a plain SID, or the service at the end of an
// easy-connect string (//host:port/SID).
QString sidOfConnectString(const QString &text)
{
    QString s = text.trimmed();
    if (s.contains(u'/'))
        s = s.section(u'/', -1);
    s = s.section(u':', 0, 0).section(u'.', 0, 0);
    return s.toUpper();
}

} // namespace

void SessionImpl::keepLoginForLinks(const QString &user, const QString &password)
{
    m_loginUser = user;
    m_loginKey = QByteArray(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(m_loginKey.data()),
                                         reinterpret_cast<quint32 *>(m_loginKey.data() + m_loginKey.size()));
    m_loginSealed = linkseal::seal(m_loginKey, password);
}

void SessionImpl::closeDatabaseLink(const QString &name, int offset)
{
    if (!m_links.contains(name))
        fail(2081, {}, offset);
    if (m_links.value(name)->inTransaction())
        fail(2080, {}, offset);
    m_links.take(name)->close();
}

std::shared_ptr<Session> SessionImpl::linkSession(const QString &name, int offset)
{
    if (auto open = m_links.value(name))
        return open;
    SqlQuery q(m_db,
               QStringLiteral("SELECT username, password, host FROM \"q$db_links\" WHERE name = ?1 AND owner "
                              "IN (?2, 'PUBLIC') ORDER BY CASE owner WHEN 'PUBLIC' THEN 1 ELSE 0 END"));
    q.bind(1, name).bind(2, m_user);
    if (!q.next())
        fail(2019, {}, offset);
    // A link without CONNECT TO, or CONNECT TO CURRENT_USER, connects as the session's own
    // user with the session's own password.
    const bool ownUser = q.isNull(0) || q.text(0) == QLatin1String("CURRENT_USER");
    const QString user = ownUser ? m_loginUser : q.text(0);
    const QByteArray key = ownUser ? m_loginKey : linkseal::databaseKey(m_db);
    const QByteArray sealed = ownUser ? m_loginSealed : q.value(1).toByteArray();
    const QString sid = sidOfConnectString(q.text(2).isEmpty() ? m_database->globalName() : q.text(2));
    q.reset();
    if (!isDatabaseName(sid) || !QFileInfo::exists(databaseFileForSid(m_dataFolder, sid)))
        fail(12154, {}, offset);
    ConnectParams params;
    params.sid = sid;
    params.dataFolder = m_dataFolder;
    params.user = u'"' + user + u'"';
    if (!sealed.isEmpty()) {
        const auto password = linkseal::open(key, sealed);
        if (!password)
            fail(1017, {}, offset);
        params.password = *password;
    }
    params.program = m_info.program;
    params.osUser = m_info.osUser;
    params.machine = m_info.machine;
    auto session = engine::connect(params);
    m_links.insert(name, session);
    return session;
}

// A query that names objects through one database link runs on a session of the linked
// database, with the link's credentials; the names lose their @link there.
std::unique_ptr<Statement> SessionImpl::prepareThroughLink(const QString &sql)
{
    std::vector<sql::Token> tokens;
    try {
        tokens = sql::Lexer::tokenize(sql);
    } catch (const OraException &) {
        return nullptr;
    }
    if (tokens.empty() ||
        !(tokens.front().keyword() == sql::K_SELECT || tokens.front().keyword() == sql::K_WITH))
        return nullptr;
    QString link;
    int linkOffset = -1;
    QList<QPair<int, int>> cuts;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].op() != sql::TokenOp::At)
            continue;
        size_t j = i + 1;
        if (tokens[j].type != sql::TokenType::Identifier &&
            tokens[j].type != sql::TokenType::QuotedIdentifier)
            return nullptr;
        const bool quoted = tokens[j].type == sql::TokenType::QuotedIdentifier;
        int end = tokens[j].end();
        while (j + 2 < tokens.size() && tokens[j + 1].op() == sql::TokenOp::Dot &&
               tokens[j + 2].type == sql::TokenType::Identifier) {
            j += 2;
            end = tokens[j].end();
        }
        const QString name = quoted ? sql.mid(tokens[i + 1].offset + 1, tokens[i + 1].length - 2)
                                    : sql.mid(tokens[i + 1].offset, end - tokens[i + 1].offset).toUpper();
        if (!link.isEmpty() && link != name)
            fail(3001, {QStringLiteral("query over several database links")}, tokens[i].offset);
        link = name;
        if (linkOffset < 0)
            linkOffset = tokens[i + 1].offset;
        cuts.append({tokens[i].offset, end});
        i = j;
    }
    if (link.isEmpty())
        return nullptr;
    QString remote = sql;
    for (auto it = cuts.crbegin(); it != cuts.crend(); ++it)
        remote.remove(it->first, it->second - it->first);
    auto session = linkSession(link, linkOffset);
    return session->prepare(remote);
}

} // namespace engine
