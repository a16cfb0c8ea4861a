// A join of three tables on NUMBER columns that no index serves, grouped: a fact table of n rows
// joined to one of 1,000 rows and one of 100 by equalities, and its rows counted and summed per
// pair of groups. Over plain NUMBER columns (whose values may be stored as text) against the same
// over NUMBER(10) columns (aim: within 1.2 times), and both against SQLite's own join of the same
// rows through its C API. CPU seconds of the process, the median of interleaved rounds, with
// their spread, the build type and the load average.
// Usage: bench_number_joins [n] [rounds]   (default 200,000 rows, 5 rounds)
#include "BenchQueries.h"

#include "engine/Engine.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

using bench::Rounds;
using bench::timeQuery;
using bench::timeSqlite;

constexpr qint64 kGroups = 70; // the join's groups: 10 of one table's by 7 of the other's

// The three tables, named with `suffix`, their join columns of `type`.
void fill(engine::Session &s, const QString &suffix, const QString &type, qint64 rows)
{
    s.execute(QStringLiteral("CREATE TABLE fact%1 (id NUMBER(10), a %2, b %2, amount NUMBER(10))")
                  .arg(suffix, type));
    s.execute(QStringLiteral("CREATE TABLE da%1 (k %2, grp NUMBER(10))").arg(suffix, type));
    s.execute(QStringLiteral("CREATE TABLE db%1 (k %2, grp NUMBER(10))").arg(suffix, type));
    s.execute(QStringLiteral("INSERT INTO fact%1 SELECT LEVEL, MOD(LEVEL * 7, 1000), MOD(LEVEL, 100), "
                             "MOD(LEVEL, 97) FROM dual CONNECT BY LEVEL <= %2")
                  .arg(suffix)
                  .arg(rows));
    s.execute(
        QStringLiteral("INSERT INTO da%1 SELECT LEVEL - 1, MOD(LEVEL, 10) FROM dual CONNECT BY LEVEL <= 1000")
            .arg(suffix));
    s.execute(
        QStringLiteral("INSERT INTO db%1 SELECT LEVEL - 1, MOD(LEVEL, 7) FROM dual CONNECT BY LEVEL <= 100")
            .arg(suffix));
    s.commit();
}

QString joinSql(const QString &suffix)
{
    return QStringLiteral("SELECT da%1.grp, db%1.grp, COUNT(*), SUM(fact%1.amount) FROM fact%1 JOIN da%1 ON "
                          "da%1.k = fact%1.a JOIN db%1 ON db%1.k = fact%1.b GROUP BY da%1.grp, db%1.grp")
        .arg(suffix);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    const qint64 n =
        argc > 1 ? std::clamp<qint64>(QByteArray(argv[1]).toLongLong(), 1000, 100000000) : 200000;
    const int rounds = argc > 2 ? std::clamp(atoi(argv[2]), 1, 100) : 5;
    bench::printConditions("bench_number_joins");
    std::printf("%d rounds; a fact table of %lld rows joined to 1,000 and 100 rows, 70 groups\n", rounds,
                static_cast<long long>(n));

    engine::ConnectParams params;
    params.sid = QStringLiteral("BENCH");
    params.databasePath = home.path() + QStringLiteral("/bench.qdb");
    params.user = QStringLiteral("SYSTEM");
    params.password = QStringLiteral("bench");
    params.program = QStringLiteral("bench_number_joins");
    try {
        auto s = engine::connect(params);
        fill(*s, QStringLiteral("_plain"), QStringLiteral("NUMBER"), n);
        fill(*s, QStringLiteral("_n10"), QStringLiteral("NUMBER(10)"), n);

        sqlite3 *lite = nullptr;
        if (sqlite3_open(QFile::encodeName(home.path() + QStringLiteral("/lite.db")).constData(), &lite) !=
            SQLITE_OK)
            return 1;
        sqlite3_exec(
            lite,
            QStringLiteral(
                "CREATE TABLE fact (id INTEGER, a INTEGER, b INTEGER, amount INTEGER); CREATE TABLE da "
                "(k INTEGER, grp INTEGER); CREATE TABLE db (k INTEGER, grp INTEGER); INSERT INTO fact "
                "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) SELECT n, "
                "n * 7 % 1000, n % 100, n % 97 FROM c; INSERT INTO da WITH RECURSIVE c(n) AS (SELECT 1 "
                "UNION ALL SELECT n + 1 FROM c WHERE n < 1000) SELECT n - 1, n % 10 FROM c; INSERT INTO "
                "db WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 100) SELECT "
                "n - 1, n % 7 FROM c")
                .arg(n)
                .toUtf8()
                .constData(),
            nullptr, nullptr, nullptr);
        const QByteArray liteJoin = QByteArrayLiteral(
            "SELECT da.grp, db.grp, COUNT(*), SUM(fact.amount) FROM fact JOIN da ON da.k = fact.a JOIN db ON "
            "db.k = fact.b GROUP BY da.grp, db.grp");

        Rounds plain, n10, sqlite;
        for (int round = 0; round < rounds; ++round) {
            plain.add(timeQuery(*s, joinSql(QStringLiteral("_plain")), kGroups));
            n10.add(timeQuery(*s, joinSql(QStringLiteral("_n10")), kGroups));
            sqlite.add(timeSqlite(lite, liteJoin, kGroups));
        }
        sqlite3_close(lite);
        std::printf("%-40s %10s %8s\n", "CPU median", "seconds", "spread");
        std::printf("%-40s %10.3f %8.2f\n", "plain NUMBER columns", plain.median(), plain.spread());
        std::printf("%-40s %10.3f %8.2f\n", "NUMBER(10) columns", n10.median(), n10.spread());
        std::printf("%-40s %10.3f %8.2f\n", "SQLite, INTEGER columns", sqlite.median(), sqlite.spread());
        const double ratio = plain.median() / n10.median();
        std::printf("plain NUMBER against NUMBER(10): %.2fx (aim <= 1.2)%s\n", ratio,
                    ratio <= 1.2 ? "" : "  above the aim");
        std::printf("plain NUMBER against SQLite: %.2fx; NUMBER(10) against SQLite: %.2fx\n",
                    plain.median() / sqlite.median(), n10.median() / sqlite.median());
        s->close();
    } catch (const engine::OraException &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    bench::printConditions("bench_number_joins, at its end");
    return 0;
}
