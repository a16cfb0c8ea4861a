#pragma once

// For the tests that link the engine's internals: SQL run on a database file itself, beside the
// engine.

#include "engine/functions/Functions.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace enginetest {

// With the engine's functions its indexes read (ora_num_key); the first column of the last row,
// or "error: ...".
inline QString onDatabaseFile(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    QString last;
    engine::FunctionContext context;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK) {
        engine::registerAnalyticFunctions(db, &context);
        // a session of the engine may still be finishing its work on the file
        sqlite3_busy_timeout(db, 60000);
        char *error = nullptr;
        sqlite3_exec(
            db, sql.toUtf8().constData(),
            [](void *out, int, char **values, char **) {
                *static_cast<QString *>(out) = QString::fromUtf8(values[0] ? values[0] : "");
                return 0;
            },
            &last, &error);
        if (error)
            last = QStringLiteral("error: ") + QString::fromUtf8(error);
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return last;
}

} // namespace enginetest
