#pragma once

// The outcome of a statement as the engine's tables of cases write it: a query's rows (cells
// joined by "|", NULL as empty text, rows by "/"), "" for other statements that succeed, or
// "ORA-nnnnn".

#include "EngineTestSupport.h"

#include <QString>

namespace enginetest {

inline QString outcome(engine::Session &s, const QString &sql)
{
    QString result;
    const int code = errorCode([&] {
        const QString head = sql.trimmed().left(6).toUpper();
        if (head == QLatin1String("SELECT") || head.startsWith(QLatin1String("WITH")))
            result = rows(s, sql).join(u'/');
        else
            s.execute(sql);
    });
    return code ? QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0')) : result;
}

} // namespace enginetest
