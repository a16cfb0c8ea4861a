// Hierarchical queries through the embedded engine.
//
// Growth: rows per second at 100,000 rows over rows per second at 10,000 (1.0 is linear; well
// under 1 means the work grows faster than the rows; aim >= 0.7), for a recursive WITH with and
// without a CYCLE clause and for CONNECT BY, over parent/child tables (an index on the parent
// column) of four shapes: one chain, two chains (whose rows alternate in the recursive WITH's
// queue, which runs breadth first), a tree of fan-out 10 and a binary tree (each row's parent the
// row of half its id); and CONNECT_BY_ISLEAF and CONNECT_BY_ISCYCLE over the binary tree without
// the index.
//
// Depth: a counting recursion 300,000 rows deep against SQLite's own plain recursive CTE through
// its C API (aim: within 3 times), with and without a CYCLE clause. Breadth: CONNECT BY over the
// binary tree of 100,000 rows against SQLite's recursive CTE over the same rows in a file of its
// own, an index on the parent column (aim: within 2.4 times).
//
// Times are CPU seconds of the process, the median of interleaved rounds, so that other work on
// the machine weighs less; each figure's spread is how far its slowest round lies from its
// fastest, over the median. The build type and the load average are printed before and after:
// the engine's deep recursion reads tens of megabytes where SQLite's stays in the cache, so on a
// busy machine the engine slows more than SQLite and the ratio rises with the load, and a Debug
// engine against the system's optimised SQLite is several times slower on its own. Usage:
// bench_hierarchy [ROUNDS] [nocycle] (3 rounds by default; nocycle leaves out the deep recursion
// with a CYCLE clause, for a build where it is quadratic)
#include "BenchQueries.h"

#include "engine/Engine.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using bench::Rounds;
using bench::timeQuery;
using bench::timeSqlite;

QString scalar(engine::Session &s, const QString &sql)
{
    std::unique_ptr<engine::Statement> st = s.prepare(sql);
    st->execute();
    return st->next() ? st->value(0).toString() : QString();
}

struct Shape
{
    const char *name;
    const char *table;
    const char *parent; // the parent of row LEVEL
};

struct Form
{
    const char *name;
    const char *sql; // %1: the table
};

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const bool deepCycle = !(argc > 2 && QByteArray(argv[2]) == "nocycle");
    engine::ConnectParams params;
    params.sid = QStringLiteral("BENCH");
    params.databasePath = home.path() + QStringLiteral("/bench.qdb");
    params.user = QStringLiteral("SYSTEM");
    params.password = QStringLiteral("bench");
    params.program = QStringLiteral("bench_hierarchy");
    const Shape shapes[] = {
        {"one chain", "chain", "CASE WHEN LEVEL > 1 THEN LEVEL - 1 END"},
        {"two chains", "chains", "CASE WHEN LEVEL > 2 THEN LEVEL - 2 END"},
        {"fan-out 10", "fan", "CASE WHEN LEVEL > 1 THEN TRUNC((LEVEL - 2) / 10) + 1 END"},
        {"binary tree", "tree", "CASE WHEN LEVEL > 1 THEN TRUNC(LEVEL / 2) END"},
    };
    const Form forms[] = {
        {"recursive WITH",
         "WITH r (id, lvl) AS (SELECT id, 1 FROM %1 WHERE parent IS NULL UNION ALL "
         "SELECT t.id, r.lvl + 1 FROM r JOIN %1 t ON t.parent = r.id) SELECT id, lvl FROM r"},
        {"recursive WITH CYCLE",
         "WITH r (id, lvl) AS (SELECT id, 1 FROM %1 WHERE parent IS NULL UNION ALL "
         "SELECT t.id, r.lvl + 1 FROM r JOIN %1 t ON t.parent = r.id) CYCLE id SET c TO 1 DEFAULT 0 "
         "SELECT id, lvl, c FROM r"},
        {"CONNECT BY", "SELECT id, LEVEL FROM %1 START WITH parent IS NULL CONNECT BY PRIOR id = parent"},
    };
    const Form bare[] = {
        {"CONNECT_BY_ISLEAF, no index",
         "SELECT id, CONNECT_BY_ISLEAF FROM %1 START WITH parent IS NULL CONNECT BY PRIOR id = parent"},
        {"CONNECT_BY_ISCYCLE, no index", "SELECT id, CONNECT_BY_ISCYCLE FROM %1 START WITH parent IS NULL "
                                         "CONNECT BY NOCYCLE PRIOR id = parent"},
    };
    const qint64 sizes[] = {10000, 100000};
    constexpr int depth = 300000;
    bench::printConditions("bench_hierarchy");
    std::printf("%d rounds; tables of %lld and %lld rows; a counting recursion %d deep\n", rounds,
                static_cast<long long>(sizes[0]), static_cast<long long>(sizes[1]), depth);
    try {
        auto s = engine::connect(params);
        for (const qint64 n : sizes) {
            for (const Shape &shape : shapes) {
                const QString table = QString::fromLatin1(shape.table) + QString::number(n);
                s->execute(QStringLiteral("CREATE TABLE %1 (id NUMBER, parent NUMBER)").arg(table));
                s->execute(QStringLiteral("INSERT INTO %1 SELECT LEVEL, %2 FROM dual CONNECT BY LEVEL <= %3")
                               .arg(table, QLatin1String(shape.parent), QString::number(n)));
                s->execute(QStringLiteral("CREATE INDEX %1_parent ON %1 (parent)").arg(table));
            }
            s->execute(QStringLiteral("CREATE TABLE bare%1 AS SELECT * FROM tree%1").arg(n));
            s->commit();
        }

        sqlite3 *sqlite = nullptr;
        if (sqlite3_open(":memory:", &sqlite) != SQLITE_OK)
            return 1;
        sqlite3 *liteFile = nullptr;
        if (sqlite3_open(QFile::encodeName(home.path() + QStringLiteral("/lite.db")).constData(),
                         &liteFile) != SQLITE_OK)
            return 1;
        const qint64 treeRows = sizes[1];
        sqlite3_exec(
            liteFile,
            QStringLiteral("CREATE TABLE tree (id INTEGER, parent INTEGER); INSERT INTO tree WITH "
                           "RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) "
                           "SELECT n, CASE WHEN n > 1 THEN n / 2 END FROM c; CREATE INDEX tree_parent "
                           "ON tree (parent)")
                .arg(treeRows)
                .toUtf8()
                .constData(),
            nullptr, nullptr, nullptr);
        const QByteArray liteTreeSql = QByteArrayLiteral(
            "WITH RECURSIVE r(id, lvl) AS (SELECT id, 1 FROM tree WHERE parent IS NULL UNION "
            "ALL SELECT t.id, r.lvl + 1 FROM r JOIN tree t ON t.parent = r.id) SELECT id, lvl "
            "FROM r");
        const QByteArray liteCount = QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                                                    "FROM r WHERE n < %1) SELECT count(*) FROM r")
                                         .arg(depth)
                                         .toUtf8();
        const QString count =
            QStringLiteral("WITH r (n) AS (SELECT 1 FROM dual UNION ALL SELECT n + 1 FROM r "
                           "WHERE n < %1) SELECT COUNT(*) FROM r")
                .arg(depth);
        const QString countCycle = QStringLiteral("WITH r (n) AS (SELECT 1 FROM dual UNION ALL SELECT n + 1 "
                                                  "FROM r WHERE n < %1) CYCLE n SET c TO 1 DEFAULT 0 "
                                                  "SELECT COUNT(*) FROM r")
                                       .arg(depth);
        if (scalar(*s, count) != QString::number(depth))
            std::printf("  (the counting recursion does not count %d)\n", depth);

        // (label, size) -> seconds of each round
        std::map<std::pair<QString, qint64>, Rounds> times;
        Rounds liteTimes, countTimes, countCycleTimes, liteTreeTimes;
        long liteFaults = 0, countFaults = 0; // of the last round
        for (int round = 0; round < rounds; ++round) {
            for (const qint64 n : sizes) {
                for (const Shape &shape : shapes)
                    for (const Form &form : forms) {
                        const QString table = QString::fromLatin1(shape.table) + QString::number(n);
                        times[{QString::fromLatin1(shape.name) + QStringLiteral(": ") +
                                   QString::fromLatin1(form.name),
                               n}]
                            .add(timeQuery(*s, QString::fromLatin1(form.sql).arg(table), n));
                    }
                for (const Form &form : bare)
                    times[{QStringLiteral("binary tree: ") + QString::fromLatin1(form.name), n}].add(
                        timeQuery(*s, QString::fromLatin1(form.sql).arg(QStringLiteral("bare%1").arg(n)), n));
            }
            liteTreeTimes.add(timeSqlite(liteFile, liteTreeSql, treeRows));
            long faults = bench::minorFaults();
            liteTimes.add(timeSqlite(sqlite, liteCount, 1));
            liteFaults = bench::minorFaults() - faults;
            faults = bench::minorFaults();
            countTimes.add(timeQuery(*s, count, 1));
            countFaults = bench::minorFaults() - faults;
            if (deepCycle)
                countCycleTimes.add(timeQuery(*s, countCycle, 1));
        }
        sqlite3_close(sqlite);
        sqlite3_close(liteFile);

        std::printf(
            "CPU medians of %d rounds; growth = rows/s at 100,000 over rows/s at 10,000 (aim >= 0.7); "
            "spread = (slowest - fastest) / median of each size's rounds\n",
            rounds);
        std::printf("%-50s %14s %14s %8s %10s %15s\n", "", "rows/s 10,000", "rows/s 100,000", "growth",
                    "of aim", "spread");
        std::vector<QString> ordered;
        for (const Shape &shape : shapes)
            for (const Form &form : forms)
                ordered.push_back(QString::fromLatin1(shape.name) + QStringLiteral(": ") +
                                  QString::fromLatin1(form.name));
        for (const Form &form : bare)
            ordered.push_back(QStringLiteral("binary tree: ") + QString::fromLatin1(form.name));
        for (const QString &label : ordered) {
            const Rounds &smallRounds = times[{label, sizes[0]}], &largeRounds = times[{label, sizes[1]}];
            const double small = double(sizes[0]) / smallRounds.median();
            const double large = double(sizes[1]) / largeRounds.median();
            const double growth = large / small;
            std::printf("%-50s %14.0f %14.0f %8.2f %9.2f   %5.2f / %5.2f%s\n", qPrintable(label), small,
                        large, growth, growth / 0.7, smallRounds.spread(), largeRounds.spread(),
                        growth >= 0.7 ? "" : "  below the aim");
        }
        const double lite = liteTimes.median(), ours = countTimes.median(),
                     ourCycle = countCycleTimes.median();
        std::printf("counting recursion %d deep: SQLite %.3f s (spread %.2f), engine %.3f s (spread %.2f), "
                    "%.2fx SQLite (aim <= 3: %.2f of aim)%s\n",
                    depth, lite, liteTimes.spread(), ours, countTimes.spread(), ours / lite, ours / lite / 3,
                    ours / lite <= 3 ? "" : "  above the aim");
        std::printf("  pages first touched by the counting recursion: SQLite %ld, engine %ld (4 KiB each)\n",
                    liteFaults, countFaults);
        if (deepCycle)
            std::printf("the same with CYCLE n: engine %.3f s (spread %.2f), %.2fx SQLite (aim <= 3)%s\n",
                        ourCycle, countCycleTimes.spread(), ourCycle / lite,
                        ourCycle / lite <= 3 ? "" : "  above the aim");
        const Rounds &treeRounds = times[{QStringLiteral("binary tree: CONNECT BY"), treeRows}];
        const double liteTree = liteTreeTimes.median(), ourTree = treeRounds.median();
        std::printf(
            "CONNECT BY over the binary tree of %lld rows: SQLite's recursive CTE %.3f s (spread %.2f), "
            "engine %.3f s (spread %.2f), %.2fx SQLite (aim <= 2.4)%s\n",
            static_cast<long long>(treeRows), liteTree, liteTreeTimes.spread(), ourTree, treeRounds.spread(),
            ourTree / liteTree, ourTree / liteTree <= 2.4 ? "" : "  above the aim");
        bench::printConditions("bench_hierarchy, at its end");
    } catch (const engine::OraException &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
