// Hierarchical queries through the embedded engine: a CONNECT BY and a recursive WITH over a
// parent/child table (each row's parent is the row of half its id, with an index on the
// parent column), and CONNECT_BY_ISLEAF and CONNECT_BY_ISCYCLE over the same table before the
// index is made, at 10,000 and 100,000 rows. All must stay linear in the rows: the figure to
// read is the ratio of rows per second at 100,000 to rows per second at 10,000 (1.0 is linear;
// well under 1 means the work grows faster than the rows; aim >= 0.7).
// Usage: bench_hierarchy
#include "engine/Engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double rowsPerSecond(engine::Session &s, const QString &sql, qint64 expected)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<engine::Statement> st = s.prepare(sql);
    st->execute();
    qint64 rows = 0;
    while (st->next())
        ++rows;
    const double seconds = std::max(1e-6, timer.nsecsElapsed() / 1e9);
    if (rows != expected)
        std::printf("  (expected %lld rows, got %lld)\n", static_cast<long long>(expected),
                    static_cast<long long>(rows));
    return double(rows) / seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    engine::ConnectParams params;
    params.sid = QStringLiteral("BENCH");
    params.databasePath = home.path() + QStringLiteral("/bench.qdb");
    params.user = QStringLiteral("SYSTEM");
    params.password = QStringLiteral("bench");
    params.program = QStringLiteral("bench_hierarchy");
    try {
        auto s = engine::connect(params);
        const QString connectBy = QStringLiteral(
            "SELECT id, LEVEL FROM tree START WITH parent IS NULL CONNECT BY PRIOR id = parent");
        const QString recursive = QStringLiteral(
            "WITH r (id, lvl) AS (SELECT id, 1 FROM tree WHERE parent IS NULL UNION ALL "
            "SELECT t.id, r.lvl + 1 FROM r JOIN tree t ON t.parent = r.id) SELECT id, lvl FROM r");
        const QString leaves =
            QStringLiteral("SELECT id, CONNECT_BY_ISLEAF FROM tree START WITH parent IS NULL "
                           "CONNECT BY PRIOR id = parent");
        const QString cycles =
            QStringLiteral("SELECT id, CONNECT_BY_ISCYCLE FROM tree START WITH parent IS NULL "
                           "CONNECT BY NOCYCLE PRIOR id = parent");
        double first[4] = {0, 0, 0, 0};
        for (const qint64 n : {qint64(10000), qint64(100000)}) {
            s->execute(QStringLiteral("CREATE TABLE tree (id NUMBER, parent NUMBER)"));
            s->execute(
                QStringLiteral("INSERT INTO tree SELECT LEVEL, CASE WHEN LEVEL > 1 THEN TRUNC(LEVEL / 2) END "
                               "FROM dual CONNECT BY LEVEL <= ") +
                QString::number(n));
            s->commit();
            const double c = rowsPerSecond(*s, leaves, n);
            const double d = rowsPerSecond(*s, cycles, n);
            s->execute(QStringLiteral("CREATE INDEX tree_parent ON tree (parent)"));
            const double a = rowsPerSecond(*s, connectBy, n);
            const double b = rowsPerSecond(*s, recursive, n);
            std::printf(
                "%7lld rows: CONNECT BY %10.0f rows/s, recursive WITH %10.0f rows/s, without an index: "
                "CONNECT_BY_ISLEAF %10.0f rows/s, CONNECT_BY_ISCYCLE %10.0f rows/s\n",
                static_cast<long long>(n), a, b, c, d);
            if (n == 10000) {
                first[0] = a;
                first[1] = b;
                first[2] = c;
                first[3] = d;
            } else {
                std::printf(
                    "rows/s at 100,000 over rows/s at 10,000 (aim >= 0.7): CONNECT BY %.2f, recursive "
                    "WITH %.2f, CONNECT_BY_ISLEAF %.2f, CONNECT_BY_ISCYCLE %.2f\n",
                    a / first[0], b / first[1], c / first[2], d / first[3]);
            }
            s->execute(QStringLiteral("DROP TABLE tree PURGE"));
        }
    } catch (const engine::OraException &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
