// Work of the embedded engine that must grow no faster than its input: each line runs one form
// at a size n and at 4n and prints the ratio of the two (time, or the peak memory the process
// gained). 4.0 is linear; 16 would be quadratic. A hierarchy n rows deep, a loop found over n
// rows, a condition of n OR terms, a statement and a PL/SQL block of n bytes, and an associative
// array of n string keys.
// Usage: bench_scaling [scale [word]]   (scale multiplies every n, default 1; with a word, only
// the lines whose text holds it)
#include "engine/Engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include <malloc.h>

namespace {

// The process's peak resident memory in KiB since the last reset.
qint64 peakKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

qint64 residentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Resets the peak to what is resident now (Linux 4.0 and later).
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Cost
{
    double seconds = 0;
    double peakGainKib = 0;
};

Cost measure(const std::function<void()> &work)
{
    // what earlier lines freed goes back to the system, so that this one's gain shows
    malloc_trim(0);
    resetPeak();
    const qint64 before = residentKib();
    QElapsedTimer timer;
    timer.start();
    work();
    Cost c;
    c.seconds = std::max(1e-6, timer.nsecsElapsed() / 1e9);
    c.peakGainKib = double(std::max<qint64>(1, peakKib() - before));
    return c;
}

void run(engine::Session &s, const QString &sql)
{
    std::unique_ptr<engine::Statement> st = s.prepare(sql);
    st->execute();
    while (st->next()) {
    }
}

// The error a statement answers, or an empty text.
QString failure(engine::Session &s, const QString &sql)
{
    try {
        run(s, sql);
    } catch (const engine::OraException &e) {
        return QString::fromUtf8(e.what()).section(u'\n', 0, 0);
    }
    return {};
}

QByteArray g_only;

void line(const char *what, qint64 n, const std::function<Cost(qint64)> &form, bool memory = false)
{
    if (!QByteArray(what).contains(g_only))
        return;
    const Cost a = form(n);
    const Cost b = form(4 * n);
    if (memory)
        std::printf("%-52s n=%-8lld %9.0f KiB %9.0f KiB  4n/n %5.2f\n", what, static_cast<long long>(n),
                    a.peakGainKib, b.peakGainKib, b.peakGainKib / a.peakGainKib);
    else
        std::printf("%-52s n=%-8lld %9.3f s   %9.3f s    4n/n %5.2f\n", what, static_cast<long long>(n),
                    a.seconds, b.seconds, b.seconds / a.seconds);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    g_only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const qint64 scale = argc > 1 ? std::max(1LL, QByteArray(argv[1]).toLongLong()) : 1;
    engine::ConnectParams params;
    params.sid = QStringLiteral("BENCH");
    params.databasePath = home.path() + QStringLiteral("/bench.qdb");
    params.user = QStringLiteral("SYSTEM");
    params.password = QStringLiteral("bench");
    params.program = QStringLiteral("bench_scaling");
    try {
        auto s = engine::connect(params);
        s->execute(QStringLiteral("CREATE TABLE chain (id NUMBER, parent NUMBER)"));
        s->execute(QStringLiteral("CREATE INDEX chain_parent ON chain (parent)"));
        // rows 1..n, each the child of the one before; with `loop`, row 1 the child of row n
        const auto fill = [&](qint64 n, bool loop) {
            s->execute(QStringLiteral("DELETE FROM chain"));
            s->execute(QStringLiteral("INSERT INTO chain SELECT LEVEL, NULLIF(LEVEL - 1, 0) FROM dual "
                                      "CONNECT BY LEVEL <= %1")
                           .arg(n));
            if (loop)
                s->execute(QStringLiteral("UPDATE chain SET parent = %1 WHERE id = 1").arg(n));
            s->commit();
        };

        line("CONNECT BY, a chain n rows deep", 5000 * scale, [&](qint64 n) {
            fill(n, false);
            return measure([&] {
                run(*s, QStringLiteral("SELECT COUNT(*), MAX(LEVEL) FROM chain START WITH parent IS NULL "
                                       "CONNECT BY PRIOR id = parent"));
            });
        });
        line("CONNECT BY, ORA-01436 at the end of n rows", 5000 * scale, [&](qint64 n) {
            fill(n, true);
            return measure([&] {
                const QString error = failure(
                    *s, QStringLiteral(
                            "SELECT COUNT(*) FROM chain START WITH id = 1 CONNECT BY PRIOR id = parent"));
                if (!error.startsWith(QLatin1String("ORA-01436")))
                    std::printf("  (expected ORA-01436, got %s)\n", qPrintable(error));
            });
        });
        line("CONNECT BY NOCYCLE with CONNECT_BY_ISCYCLE over n rows", 5000 * scale, [&](qint64 n) {
            fill(n, true);
            return measure([&] {
                run(*s, QStringLiteral("SELECT SUM(CONNECT_BY_ISCYCLE) FROM chain START WITH id = 1 "
                                       "CONNECT BY NOCYCLE PRIOR id = parent"));
            });
        });

        const auto orTerms = [](qint64 n) {
            QString sql = QStringLiteral("SELECT COUNT(*) FROM dual WHERE dummy = 'a0'");
            for (qint64 i = 1; i < n; ++i)
                sql += QStringLiteral(" OR dummy = 'a%1'").arg(i);
            return sql;
        };
        line("a condition of n OR terms", 2500 * scale, [&](qint64 n) {
            const QString sql = orTerms(n);
            return measure([&] { run(*s, sql); });
        });

        // a query of n bytes: its select list of additions
        const auto longSelect = [](qint64 bytes) -> QString {
            QString sql = QStringLiteral("SELECT 0");
            for (qint64 i = 0; sql.size() < bytes; ++i)
                sql += QStringLiteral(" + %1").arg(i % 1000);
            return sql + QStringLiteral(" FROM dual");
        };
        line(
            "memory of a statement of n bytes", 250000 * scale,
            [&](qint64 n) {
                const QString sql = longSelect(n);
                return measure([&] { run(*s, sql); });
            },
            true);
        line("time of a statement of n bytes", 250000 * scale, [&](qint64 n) {
            const QString sql = longSelect(n) + QStringLiteral(" -- again");
            return measure([&] { run(*s, sql); });
        });

        // a PL/SQL block of n bytes: assignments
        const auto longBlock = [](qint64 bytes) -> QString {
            QString sql = QStringLiteral("DECLARE x NUMBER := 0; BEGIN\n");
            for (qint64 i = 0; sql.size() < bytes; ++i)
                sql += QStringLiteral("  x := x + %1;\n").arg(i % 1000);
            return sql + QStringLiteral("END;");
        };
        line(
            "memory of a PL/SQL block of n bytes", 250000 * scale,
            [&](qint64 n) {
                const QString sql = longBlock(n);
                return measure([&] { s->execute(sql); });
            },
            true);
        line("time of a PL/SQL block of n bytes", 250000 * scale, [&](qint64 n) {
            const QString sql = longBlock(n);
            return measure([&] { s->execute(sql); });
        });

        line("an associative array of n string keys", 50000 * scale, [&](qint64 n) {
            return measure([&] {
                s->execute(
                    QStringLiteral("DECLARE TYPE t IS TABLE OF VARCHAR2(20) INDEX BY VARCHAR2(20); a t; "
                                   "BEGIN FOR i IN 1 .. %1 LOOP a('k' || i) := 'v'; END LOOP; END;")
                        .arg(n));
            });
        });
    } catch (const engine::OraException &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
