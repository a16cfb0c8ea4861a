#pragma once

// A query read to its end through the engine and one stepped through by SQLite's C API, in CPU
// seconds of the process (BenchRun.h), for benches that set the one against the other.

#include "BenchRun.h"

#include "engine/Engine.h"

#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace bench {

// Seconds to read the query to its end; a row count other than `expected` (when >= 0) is printed.
inline double timeQuery(engine::Session &s, const QString &sql, qint64 expected)
{
    const double start = cpuSeconds();
    std::unique_ptr<engine::Statement> st = s.prepare(sql);
    st->execute();
    qint64 rows = 0;
    while (st->next())
        ++rows;
    const double seconds = std::max(1e-6, cpuSeconds() - start);
    if (expected >= 0 && rows != expected)
        std::printf("  (expected %lld rows, got %lld: %s)\n", static_cast<long long>(expected),
                    static_cast<long long>(rows), qPrintable(sql.left(60)));
    return seconds;
}

// The same for SQLite's own query; -1 and a line when SQLite refuses it.
inline double timeSqlite(sqlite3 *db, const QByteArray &sql, qint64 expected)
{
    const double start = cpuSeconds();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::printf("  (SQLite refuses %s: %s)\n", sql.left(60).constData(), sqlite3_errmsg(db));
        return -1;
    }
    qint64 rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(st);
    const double seconds = std::max(1e-6, cpuSeconds() - start);
    if (expected >= 0 && rows != expected)
        std::printf("  (SQLite: expected %lld rows, got %lld: %s)\n", static_cast<long long>(expected),
                    static_cast<long long>(rows), sql.left(60).constData());
    return seconds;
}

} // namespace bench
