#pragma once

// What the benchmarks of a statement rebuilt with dictionary look-ups share: the
// user SALES with a ten-column table ITEMS on an embedded database, and one plain
// round trip of a dictionary statement, the yardstick the rebuild is measured by.

#include "dictionary/DictStatements.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"

#include <memory>

namespace bench {

inline std::unique_ptr<OraSession> openSession(const QString &sid, const QString &user,
                                               const QString &password)
{
    auto s = std::make_unique<OraSession>();
    s->setUsername(user);
    s->setPassword(password);
    s->setServer(QStringLiteral("embedded:1521:") + sid);
    s->open();
    return s;
}

// SALES (with SELECT ANY DICTIONARY) holding ITEMS(C1 NUMBER, C2 VARCHAR2(20), ...
// C10 VARCHAR2(20)); returns SALES's session.
inline std::unique_ptr<OraSession> salesWithItems(const QString &sid)
{
    {
        auto system = openSession(sid, QStringLiteral("system"), QStringLiteral("manager"));
        system->executeDirect(QStringLiteral("CREATE USER sales IDENTIFIED BY sales"));
        system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE, SELECT ANY DICTIONARY TO sales"));
    }
    auto session = openSession(sid, QStringLiteral("sales"), QStringLiteral("sales"));
    QString columns;
    for (int i = 1; i <= 10; ++i)
        columns += QStringLiteral("%1C%2 %3")
                       .arg(i > 1 ? QStringLiteral(", ") : QString())
                       .arg(i)
                       .arg(i % 2 ? QStringLiteral("NUMBER") : QStringLiteral("VARCHAR2(20)"));
    session->executeDirect(QStringLiteral("CREATE TABLE ITEMS (%1)").arg(columns));
    return session;
}

// One look-up as the worksheet's dictionary query makes it.
inline void dictRoundTrip(OraQuery &query, const dict::DictStatement &statement)
{
    query.close();
    query.setSql(statement.dba);
    query.open();
    (void)query.recordCount();
    query.close();
}

} // namespace bench
