// Views over views after a change of their table: a chain of N views, each reading the one
// under it, the table under the first. ALTER TABLE leaves every view of the chain INVALID; the
// next use compiles them all again. Measured for a chain of N and of 10 x N views in one run:
//  (a) ALTER VIEW on the top view COMPILE after ALTER TABLE: the engine's own revalidation of the
//      chain (aim: ten times the chain takes at most fifteen times as long, which holds only when
//      each view compiles once and its compile does not grow with the views under it);
//  (b) the first SELECT through the top view after ALTER TABLE, the revalidation and SQLite's
//      first reading of the nested views together (printed with SQLite's share: the same SELECT
//      once more, after SQLite has read the schema, and a fresh connection's first SELECT).
// Usage: bench_view_chain [N]   (default 300; figures from a Release build)
#include "engine/Engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

struct Chain
{
    double compileMs = 0;     // (a)
    double compileCpuMs = 0;  // (a) in processor time, which other work on the machine does not stretch
    double firstSelectMs = 0; // (b)
    double freshSelectMs = 0; // a new connection's first SELECT, nothing to compile
    bool answered = true;
};

Chain measure(const QString &folder, int views)
{
    engine::ConnectParams p;
    p.databasePath = folder + QStringLiteral("/chain%1.qdb").arg(views);
    p.user = QStringLiteral("system");
    p.password = QStringLiteral("manager");
    auto s = engine::connect(p);
    s->execute(QStringLiteral("CREATE TABLE base_t (x NUMBER)"));
    s->execute(QStringLiteral("INSERT INTO base_t VALUES (1)"));
    s->commit();
    s->execute(QStringLiteral("CREATE VIEW chain_v1 AS SELECT x FROM base_t"));
    for (int i = 2; i <= views; ++i)
        s->execute(QStringLiteral("CREATE VIEW chain_v%1 AS SELECT x FROM chain_v%2").arg(i).arg(i - 1));
    const QString top = QStringLiteral("chain_v%1").arg(views);
    auto select = [&](engine::Session &session) {
        auto st = session.prepare(QStringLiteral("SELECT x FROM ") + top);
        st->execute();
        return st->next() && st->displayText(0) == QLatin1String("1");
    };
    Chain c;
    QElapsedTimer t;
    auto lap = [&t] { return double(t.nsecsElapsed()) / 1e6; };
    s->execute(QStringLiteral("ALTER TABLE base_t ADD (y1 NUMBER)"));
    t.start();
    const std::clock_t cpu = std::clock();
    s->execute(QStringLiteral("ALTER VIEW ") + top + QStringLiteral(" COMPILE"));
    c.compileCpuMs = double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;
    c.compileMs = lap();
    s->execute(QStringLiteral("ALTER TABLE base_t ADD (y2 NUMBER)"));
    t.start();
    c.answered = select(*s);
    c.firstSelectMs = lap();
    auto fresh = engine::connect(p);
    t.start();
    c.answered = select(*fresh) && c.answered;
    c.freshSelectMs = lap();
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    const Chain small = measure(dir.path(), n);
    const Chain large = measure(dir.path(), 10 * n);
    std::printf("(a) ALTER VIEW top COMPILE after ALTER TABLE: %d views %.0f ms, %d views %.0f ms, "
                "ratio %.2f (aim <= 15)\n",
                n, small.compileMs, 10 * n, large.compileMs, large.compileMs / small.compileMs);
    std::printf("(a) the same in processor time: %.0f ms, %.0f ms, ratio %.2f (aim <= 15)\n",
                small.compileCpuMs, large.compileCpuMs, large.compileCpuMs / small.compileCpuMs);
    std::printf("(b) first SELECT after ALTER TABLE: %d views %.0f ms, %d views %.0f ms, ratio %.2f; "
                "a new connection's first SELECT (SQLite reading the nested views alone): %.0f ms, "
                "%.0f ms, ratio %.2f\n",
                n, small.firstSelectMs, 10 * n, large.firstSelectMs,
                large.firstSelectMs / small.firstSelectMs, small.freshSelectMs, large.freshSelectMs,
                large.freshSelectMs / small.freshSelectMs);
    if (!small.answered || !large.answered) {
        std::printf("a SELECT through the chain did not answer its row\n");
        return 1;
    }
    return 0;
}
