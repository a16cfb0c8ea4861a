#pragma once

// The table both benchmarks fill and read: ten mixed columns built from BENCH_DIGITS (0..999),
// and the engine's own fetch of it that the other figures are measured against.

#include "engine/Engine.h"

#include <QElapsedTimer>
#include <QString>

namespace bench {

constexpr int kColumns = 10;
inline const char kSelect[] =
    "SELECT id, amount, name, created, code, qty, ratio, note, updated, flag FROM bench_rows";

inline QString createRowsSql()
{
    return QStringLiteral(
        "CREATE TABLE bench_rows (id NUMBER(10), amount NUMBER(12,2), name VARCHAR2(40), created DATE, "
        "code CHAR(4), qty NUMBER(6), ratio NUMBER, note VARCHAR2(100), updated DATE, flag CHAR(1))");
}

// The rows as a cross join of BENCH_DIGITS with itself (rows is a multiple of 1000).
inline QString fillRowsSql(qint64 rows)
{
    return QStringLiteral("INSERT INTO bench_rows "
                          "SELECT a.n * 1000 + b.n, (a.n * 1000 + b.n) / 100, 'name ' || b.n, "
                          "DATE '2020-01-01' + b.n, 'C' || MOD(a.n, 10), MOD(b.n, 500), b.n / 7, "
                          "DECODE(MOD(b.n, 3), 0, NULL, 'note for row ' || a.n), DATE '2021-06-01' + a.n, "
                          "DECODE(MOD(a.n, 2), 0, 'Y', 'N') "
                          "FROM bench_digits a, bench_digits b WHERE a.n < %1")
        .arg(rows / 1000);
}

struct FetchResult
{
    qint64 ns = 0;
    qint64 rows = 0;
    qint64 checksum = 0;  // keeps the values' reads from being optimised away
    qint64 textBytes = 0; // with measureText: the displayed texts' size in UTF-8
};

// Every row of kSelect through engine::Statement next() and value().
inline FetchResult fetchEngine(engine::Session &session, bool measureText = false)
{
    FetchResult r;
    QElapsedTimer t;
    t.start();
    std::unique_ptr<engine::Statement> stmt = session.prepare(QString::fromLatin1(kSelect));
    stmt->execute();
    while (stmt->next()) {
        for (int c = 0; c < kColumns; ++c) {
            const QVariant v = stmt->value(c);
            r.checksum += v.isNull() ? 0 : v.typeId();
            if (measureText)
                r.textBytes += stmt->displayText(c).toUtf8().size();
        }
        ++r.rows;
    }
    stmt->close();
    r.ns = t.nsecsElapsed();
    return r;
}

} // namespace bench
