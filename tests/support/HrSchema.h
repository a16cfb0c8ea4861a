#pragma once

// The sample schema HR of the script corpus, made on an embedded database by its own scripts, as
// the tests that need real stored code and data use it.

#include "oradb/OraDbError.h"
#include "oradb/OraScript.h"
#include "oradb/OraSession.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <memory>

namespace hrschema {

// The HR folder of the script corpus, empty when it is missing.
inline QString folder()
{
    const QString f =
        qEnvironmentVariable("QUARNEL_CORPUS_DIR") + QStringLiteral("/db-sample-schemas/human_resources/");
    return QFileInfo::exists(f + QStringLiteral("hr_create.sql")) ? f : QString();
}

inline std::unique_ptr<OraSession> connect(const QString &sid, const QString &user, const QString &password)
{
    auto s = std::make_unique<OraSession>();
    s->setUsername(user);
    s->setPassword(password);
    s->setServer(QStringLiteral("embedded:1521:") + sid);
    s->setAutoCommit(false);
    s->open();
    return s;
}

// Creates the user HR (SYSTEM/manager makes it) and runs the scripts as HR, committed; the first
// failure, empty when all ran. hr receives HR's session when given.
inline QString load(const QString &sid,
                    const QStringList &scripts = {QStringLiteral("hr_create.sql"),
                                                  QStringLiteral("hr_populate.sql"),
                                                  QStringLiteral("hr_code.sql")},
                    std::unique_ptr<OraSession> *hr = nullptr)
{
    if (folder().isEmpty())
        return QStringLiteral("the script corpus is missing (QUARNEL_CORPUS_DIR)");
    try {
        auto system = connect(sid, QStringLiteral("system"), QStringLiteral("manager"));
        system->executeDirect(QStringLiteral("CREATE USER hr IDENTIFIED BY hr"));
        system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE, CREATE VIEW, CREATE SYNONYM TO hr"));
        system->executeDirect(QStringLiteral("ALTER USER hr QUOTA UNLIMITED ON USERS"));
        system->commit();
    } catch (const OraDbException &e) {
        return e.message();
    }
    auto session = connect(sid, QStringLiteral("hr"), QStringLiteral("hr"));
    for (const QString &name : scripts) {
        QFile file(folder() + name);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read ") + name;
        for (const OraStatement &st : OraScript::split(QString::fromUtf8(file.readAll()))) {
            if (st.kind == OraStatement::Kind::Command)
                continue;
            try {
                session->executeDirect(st.text);
            } catch (const OraDbException &e) {
                return name + QStringLiteral(": ") + e.message() + QStringLiteral(" in ") + st.text.left(80);
            }
        }
    }
    session->commit();
    if (hr)
        *hr = std::move(session);
    return {};
}

} // namespace hrschema
