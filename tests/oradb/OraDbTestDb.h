#pragma once

// Databases for the data-access layer's tests: a fresh embedded database per case with
// SYSTEM/manager and SCOTT/tiger (CONNECT, RESOURCE), reached through OraSession.

#include "engine/security/PasswordHash.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"

#include <QString>

#include <functional>
#include <memory>

namespace oradbtest {

inline void cheapPasswords()
{
    engine::PasswordHash::setIterations(1000);
}

inline QString newSid()
{
    static int counter = 0;
    return QStringLiteral("ODB%1").arg(++counter);
}

inline std::unique_ptr<OraSession> session(const QString &sid, const QString &user, const QString &password,
                                           OraSession::ConnectMode mode = OraSession::ConnectMode::Normal)
{
    auto s = std::make_unique<OraSession>();
    s->setUsername(user);
    s->setPassword(password);
    s->setServer(QStringLiteral("embedded:1521:") + sid);
    s->setConnectMode(mode);
    s->setAutoCommit(false);
    s->open();
    return s;
}

// A new database; returns its SID.
inline QString newDatabase()
{
    const QString sid = newSid();
    auto system = session(sid, QStringLiteral("system"), QStringLiteral("manager"));
    system->executeDirect(QStringLiteral("CREATE USER scott IDENTIFIED BY tiger"));
    system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE TO scott"));
    return sid;
}

// The error code a call raises, 0 when none.
inline int errorCode(const std::function<void()> &f, QString *message = nullptr)
{
    try {
        f();
    } catch (const OraDbException &e) {
        if (message)
            *message = e.message();
        return e.code();
    }
    return 0;
}

// One value of a one-row query, as displayed.
inline QString scalar(OraSession &s, const QString &sql)
{
    OraQuery q(&s);
    q.setSql(sql);
    q.open();
    return q.recordCount() == 0 ? QStringLiteral("<none>") : q.displayText(0, 0);
}

} // namespace oradbtest
