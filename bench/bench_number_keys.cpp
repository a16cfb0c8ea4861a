// Queries over a primary key declared plain NUMBER, whose values may be stored as text and are
// therefore ordered and compared by a sortable key: MAX, the top ten of ORDER BY ... DESC, a
// BETWEEN of 101 rows and an equality, each at n and at 4n rows. An index serves each, so the
// ratio of the two times should stay near 1 (aim <= 1.3; a full scan gives about 4). Also MAX
// over a column of 30-digit decimals against MAX over a NUMBER(10) column of the same rows,
// both reading every row (aim <= 2). Writes over a plain NUMBER key against the same over a
// NUMBER(10) key: an INSERT of n keys in scattered order and a DELETE ... WHERE id IN (subquery)
// of a tenth of them, median of three interleaved rounds (aim <= 1.3 each).
// Usage: bench_number_keys [n]   (default 1,000,000; figures from an optimised build)
#include "engine/Engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Seconds of the median run of a query read to its end.
double timeQuery(engine::Session &s, const QString &sql, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<engine::Statement> st = s.prepare(sql);
        st->execute();
        while (st->next()) {
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A table of `rows` rows: the key 1..rows, a NUMBER(10) column and a column of 30-digit
// decimals (stored as text). Prints how long the INSERT took: the key's index costs writes.
void fill(engine::Session &s, const QString &table, qint64 rows)
{
    QElapsedTimer timer;
    timer.start();
    s.execute(
        QStringLiteral("CREATE TABLE %1 (id NUMBER PRIMARY KEY, n10 NUMBER(10), d30 NUMBER)").arg(table));
    s.execute(QStringLiteral("INSERT INTO %1 SELECT LEVEL, MOD(LEVEL * 7919, 1000003), "
                             "LEVEL + 0.12345678901234567890123456 FROM dual CONNECT BY LEVEL <= %2")
                  .arg(table)
                  .arg(rows));
    s.execute(QStringLiteral("COMMIT"));
    std::printf("INSERT of %lld rows: %.0f ms\n", static_cast<long long>(rows),
                double(timer.nsecsElapsed()) / 1e6);
}

struct Form
{
    const char *label;
    QString sql; // TABLE the table, ROWS its row count

    QString on(const QString &table, qint64 rows) const
    {
        return QString(sql)
            .replace(QLatin1String("TABLE"), table)
            .replace(QLatin1String("ROWS"), QString::number(rows));
    }
};

// Milliseconds of one statement and its COMMIT.
double timeStatement(engine::Session &s, const QString &sql)
{
    QElapsedTimer timer;
    timer.start();
    s.execute(sql);
    s.execute(QStringLiteral("COMMIT"));
    return double(timer.nsecsElapsed()) / 1e6;
}

struct WriteTimes
{
    std::vector<double> insert;
    std::vector<double> remove;
};

// One round over a table keyed by `keyType`: n keys in scattered order (a multiplicative
// congruential walk, every key distinct and within NUMBER(10)), then the rows of every tenth
// key in that order deleted through a subquery, so both statements reach the key's index at
// scattered places.
void writeRound(engine::Session &s, const QString &keyType, qint64 rows, WriteTimes &times)
{
    s.execute(QStringLiteral("CREATE TABLE scattered (id %1 PRIMARY KEY, seq NUMBER(10))").arg(keyType));
    times.insert.push_back(
        timeStatement(s, QStringLiteral("INSERT INTO scattered SELECT MOD(LEVEL * 48271, 2147483647), LEVEL "
                                        "FROM dual CONNECT BY LEVEL <= %1")
                             .arg(rows)));
    times.remove.push_back(
        timeStatement(s, QStringLiteral("DELETE FROM scattered WHERE id IN "
                                        "(SELECT id FROM scattered WHERE MOD(seq, 10) = 0)")));
    s.execute(QStringLiteral("DROP TABLE scattered PURGE"));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    const qint64 n =
        argc > 1 ? std::clamp<qint64>(QByteArray(argv[1]).toLongLong(), 1000, 100000000) : 1000000;

    engine::ConnectParams params;
    params.sid = QStringLiteral("BENCH");
    params.databasePath = home.path() + QStringLiteral("/bench.qdb");
    params.user = QStringLiteral("SYSTEM");
    params.password = QStringLiteral("bench");
    params.program = QStringLiteral("bench_number_keys");
    try {
        auto s = engine::connect(params);
        fill(*s, QStringLiteral("small"), n);
        fill(*s, QStringLiteral("large"), 4 * n);
        const std::vector<Form> forms = {
            {"MAX(id)", QStringLiteral("SELECT MAX(id) FROM TABLE")},
            {"MIN(id) + 1", QStringLiteral("SELECT MIN(id) + 1 FROM TABLE")},
            {"ORDER BY id DESC, first 10",
             QStringLiteral("SELECT * FROM (SELECT id, n10 FROM TABLE ORDER BY id DESC) WHERE ROWNUM <= 10")},
            {"ORDER BY id, first 10",
             QStringLiteral("SELECT * FROM (SELECT id, n10 FROM TABLE ORDER BY id) WHERE ROWNUM <= 10")},
            {"id BETWEEN (101 rows)",
             QStringLiteral("SELECT id, n10 FROM TABLE WHERE id BETWEEN ROWS / 2 AND ROWS / 2 + 100")},
            {"id > (10 rows)", QStringLiteral("SELECT id, n10 FROM TABLE WHERE id > ROWS - 10")},
            {"id = (1 row)", QStringLiteral("SELECT id, n10 FROM TABLE WHERE id = ROWS / 3")},
        };
        std::printf("indexed plain NUMBER key, median of 7: %lld rows against %lld (aim <= 1.3)\n",
                    static_cast<long long>(n), static_cast<long long>(4 * n));
        for (const Form &f : forms) {
            const double small = timeQuery(*s, f.on(QStringLiteral("small"), n), 7);
            const double large = timeQuery(*s, f.on(QStringLiteral("large"), 4 * n), 7);
            std::printf("  %-30s %9.3f ms  %9.3f ms  growth %5.2f\n", f.label, small * 1e3, large * 1e3,
                        large / small);
        }
        const double decimals = timeQuery(*s, QStringLiteral("SELECT MAX(d30), MIN(d30) FROM large"), 3);
        const double integers = timeQuery(*s, QStringLiteral("SELECT MAX(n10), MIN(n10) FROM large"), 3);
        std::printf("MAX and MIN of 30-digit decimals over %lld rows %.1f ms, of NUMBER(10) %.1f ms, "
                    "ratio %.2f (aim <= 2)\n",
                    static_cast<long long>(4 * n), decimals * 1e3, integers * 1e3, decimals / integers);
        s->execute(QStringLiteral("DROP TABLE large PURGE"));
        WriteTimes plain;
        WriteTimes int10;
        for (int round = 0; round < 3; ++round) {
            writeRound(*s, QStringLiteral("NUMBER"), n, plain);
            writeRound(*s, QStringLiteral("NUMBER(10)"), n, int10);
        }
        std::printf("writes over a key of %lld scattered values, median of 3: NUMBER against NUMBER(10)\n",
                    static_cast<long long>(n));
        const double insertPlain = median(plain.insert);
        const double insertInt = median(int10.insert);
        std::printf("  %-30s %9.1f ms  %9.1f ms  ratio %5.2f (aim <= 1.3)\n", "INSERT", insertPlain,
                    insertInt, insertPlain / insertInt);
        const double removePlain = median(plain.remove);
        const double removeInt = median(int10.remove);
        std::printf("  %-30s %9.1f ms  %9.1f ms  ratio %5.2f (aim <= 1.3)\n", "DELETE WHERE id IN (subquery)",
                    removePlain, removeInt, removePlain / removeInt);
        s->close();
    } catch (const engine::OraException &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
