// The embedded engine's two speed promises, measured in one run:
//  (a) fetching rows of ten mixed columns through engine::Statement costs at most twice
//      what stepping the same rows of the same file with SQLite's own C API costs;
//  (b) parsing and translating a typical 1 KB query takes under 100 us, and a repeated
//      text skips the work through the session's cache. Translation is timed with a
//      resolver that answers from memory, so catalog lookups and SQLite's own prepare are
//      shown apart from it;
//  (c) locks and cancel: a reader is not slowed by an open write transaction, a blocked
//      writer waits its lock timeout and NOWAIT does not, and a cancel stops a long query
//      soon after it is asked for; each as a ratio to its own baseline;
//  (d) the commit path: a one-row transaction through the session against the same through
//      SQLite's C API, as a ratio.
// Usage: bench_engine [ROWS]   (default 1000000; figures from a Release build)
#include "BenchRows.h"
#include "BenchTranslate.h"

#include "engine/Engine.h"
#include "engine/functions/Functions.h"
#include "engine/sql/Parser.h"
#include "engine/translate/Translator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>
#include <thread>

namespace {

using bench::BenchResolver;
using bench::FetchResult;
using bench::kColumns;
using bench::kSelect;
using bench::storageTable;
using bench::typicalQuery;

void fail(const char *what, const engine::OraException &e)
{
    std::fprintf(stderr, "%s: %s\n", what, e.what());
}

bool fillWithInsertSelect(engine::Session &session, qint64 rows)
{
    try {
        session.execute(bench::fillRowsSql(rows));
        session.commit();
        return true;
    } catch (const engine::OraException &e) {
        fail("INSERT ... SELECT through the engine failed, inserting row by row instead", e);
        try {
            session.rollback();
        } catch (const engine::OraException &) {
        }
        return false;
    }
}

bool fillRowByRow(engine::Session &session, qint64 rows)
{
    try {
        std::unique_ptr<engine::Statement> insert = session.prepare(
            QStringLiteral("INSERT INTO bench_rows VALUES (:1, :2, :3, :4, :5, :6, :7, :8, :9, :10)"));
        const QDateTime base(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
        for (qint64 i = 0; i < rows; ++i) {
            const qint64 a = i / 1000, b = i % 1000;
            insert->bind(0, i);
            insert->bind(1, QString::number(double(i) / 100, 'f', 2));
            insert->bind(2, QStringLiteral("name %1").arg(b));
            insert->bind(3, base.addDays(b));
            insert->bind(4, QStringLiteral("C%1").arg(a % 10));
            insert->bind(5, b % 500);
            insert->bind(6, QString::number(double(b) / 7, 'g', 15));
            insert->bind(7, b % 3 == 0 ? QVariant() : QVariant(QStringLiteral("note for row %1").arg(a)));
            insert->bind(8, base.addDays(500 + a));
            insert->bind(9, a % 2 == 0 ? QStringLiteral("Y") : QStringLiteral("N"));
            insert->execute();
        }
        session.commit();
        return true;
    } catch (const engine::OraException &e) {
        fail("inserting the rows failed", e);
        return false;
    }
}

FetchResult fetchRaw(sqlite3 *db, const QByteArray &sql)
{
    FetchResult r;
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return r;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < kColumns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                r.checksum += sqlite3_column_int64(stmt, c) & 1;
                break;
            case SQLITE_FLOAT:
                r.checksum += sqlite3_column_double(stmt, c) > 0;
                break;
            case SQLITE_TEXT:
                r.checksum += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c)[0] & 1);
                break;
            case SQLITE_BLOB:
                r.checksum += sqlite3_column_bytes(stmt, c);
                break;
            default:
                break;
            }
        }
        ++r.rows;
    }
    sqlite3_finalize(stmt);
    r.ns = t.nsecsElapsed();
    return r;
}

int oraCode(const std::function<void()> &f)
{
    try {
        f();
    } catch (const engine::OraException &e) {
        return e.code();
    }
    return 0;
}

double bestOfMs(int rounds, const std::function<void()> &f)
{
    double best = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        const double ms = t.nsecsElapsed() / 1e6;
        if (i == 0 || ms < best)
            best = ms;
    }
    return best;
}

// (c): the figures the engine's tests only check the order of.
bool measureLocksAndCancel(const engine::ConnectParams &base)
{
    constexpr int lockTimeoutMs = 300;
    constexpr int cancelAfterMs = 300;
    try {
        auto writer = engine::connect(base);
        writer->execute(QStringLiteral("CREATE TABLE bench_locks (n NUMBER)"));
        writer->execute(QStringLiteral("INSERT INTO bench_locks VALUES (1)"));
        writer->commit();
        engine::ConnectParams p = base;
        p.lockTimeoutMs = lockTimeoutMs;
        auto other = engine::connect(p);
        auto count = [&] {
            auto st = other->prepare(QStringLiteral("SELECT COUNT(*) FROM bench_locks"));
            st->execute();
            st->next();
        };
        const double plainRead = bestOfMs(20, count);
        writer->execute(QStringLiteral("INSERT INTO bench_locks VALUES (2)"));
        const double lockedRead = bestOfMs(20, count);
        const double waited = bestOfMs(1, [&] {
            if (oraCode([&] { other->execute(QStringLiteral("INSERT INTO bench_locks VALUES (3)")); }) != 54)
                throw std::runtime_error("the blocked insert did not fail with ORA-00054");
        });
        const double nowait = bestOfMs(1, [&] {
            if (oraCode([&] {
                    auto st = other->prepare(QStringLiteral("SELECT * FROM bench_locks FOR UPDATE NOWAIT"));
                    st->execute();
                }) != 54)
                throw std::runtime_error("NOWAIT did not fail with ORA-00054");
        });
        writer->commit();
        std::printf("read beside an open write: %.3f ms, alone %.3f ms; ratio %.2f (target <= 2.00)\n",
                    lockedRead, plainRead, lockedRead / plainRead);
        std::printf("blocked insert gave up after %.0f ms of a %d ms lock timeout; ratio %.2f "
                    "(target 0.83 to 1.50)\n",
                    waited, lockTimeoutMs, waited / lockTimeoutMs);
        std::printf("NOWAIT gave up after %.1f ms; ratio to the lock timeout %.2f (target < 0.67)\n", nowait,
                    nowait / lockTimeoutMs);

        auto s = engine::connect(base);
        s->execute(
            QStringLiteral("CREATE TABLE bench_cancel AS SELECT ROWNUM r FROM bench_digits WHERE n < 30"));
        double worst = 0;
        for (int round = 0; round < 3; ++round) {
            auto st = s->prepare(QStringLiteral(
                "SELECT COUNT(*) FROM bench_cancel a, bench_cancel b, bench_cancel c, bench_cancel d, "
                "bench_cancel e, bench_cancel f WHERE a.r + b.r > c.r - d.r + e.r - f.r"));
            QElapsedTimer timer;
            std::atomic<qint64> cancelledAt{0};
            std::thread canceller([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(cancelAfterMs));
                cancelledAt = timer.nsecsElapsed();
                s->cancel();
            });
            timer.start();
            const int code = oraCode([&] {
                st->execute();
                while (st->next()) {
                }
            });
            const qint64 stoppedAt = timer.nsecsElapsed();
            canceller.join();
            if (code != 1013)
                throw std::runtime_error("the query was not cancelled");
            worst = std::max(worst, (stoppedAt - cancelledAt) / 1e6);
        }
        std::printf("cancel stopped a running query within %.1f ms (worst of 3); ratio to the %d ms it "
                    "had run %.2f (target < 0.33)\n",
                    worst, cancelAfterMs, worst / cancelAfterMs);
        s->execute(QStringLiteral("DROP TABLE bench_cancel"));
        s->close();
        other->close();
        writer->execute(QStringLiteral("DROP TABLE bench_locks"));
        writer->close();
    } catch (const engine::OraException &e) {
        fail("measuring locks and cancel failed", e);
        return false;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "measuring locks and cancel failed: %s\n", e.what());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    const qint64 rows = argc > 1 ? std::max<qint64>(1, QByteArray(argv[1]).toLongLong()) : 1000000;
    const qint64 filled = std::clamp<qint64>((rows + 999) / 1000 * 1000, 1000, 1000000);
    if (filled != rows)
        std::printf("rows rounded to %lld\n", static_cast<long long>(filled));

    engine::ConnectParams params;
    params.sid = QStringLiteral("BENCH");
    params.databasePath = home.path() + QStringLiteral("/bench.qdb");
    params.user = QStringLiteral("SYSTEM");
    params.password = QStringLiteral("bench");
    params.program = QStringLiteral("bench_engine");
    std::shared_ptr<engine::Session> session;
    try {
        session = engine::connect(params);
        // 0..999, to build the rows from and to join in the typical query.
        session->execute(QStringLiteral("CREATE TABLE bench_digits (n NUMBER(4))"));
        std::unique_ptr<engine::Statement> insert =
            session->prepare(QStringLiteral("INSERT INTO bench_digits VALUES (:1)"));
        for (int i = 0; i < 1000; ++i) {
            insert->bind(0, i);
            insert->execute();
        }
        session->commit();
        session->execute(bench::createRowsSql());
    } catch (const engine::OraException &e) {
        fail("cannot set up the database", e);
        return 1;
    }

    QElapsedTimer fillTimer;
    fillTimer.start();
    if (!fillWithInsertSelect(*session, filled) && !fillRowByRow(*session, filled))
        return 1;
    std::printf("filled %lld rows in %.1f s\n", static_cast<long long>(filled),
                fillTimer.nsecsElapsed() / 1e9);

    // (a) fetch
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(params.databasePath).constData(), &raw, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open the database file with SQLite\n");
        return 1;
    }
    const QByteArray table = storageTable(raw, "%(\"ID\", \"AMOUNT\"%\"FLAG\")");
    const QByteArray digitsTable = storageTable(raw, "%(\"N\")");
    if (table.isEmpty() || digitsTable.isEmpty()) {
        std::fprintf(stderr, "cannot find the SQLite tables of BENCH_ROWS and BENCH_DIGITS\n");
        return 1;
    }
    const QByteArray rawSql =
        "SELECT \"ID\", \"AMOUNT\", \"NAME\", \"CREATED\", \"CODE\", \"QTY\", \"RATIO\", \"NOTE\", "
        "\"UPDATED\", \"FLAG\" FROM \"" +
        table + "\"";
    FetchResult bestRaw, bestEngine;
    try {
        for (int round = 0; round < 3; ++round) {
            const FetchResult r = fetchRaw(raw, rawSql);
            const FetchResult e = bench::fetchEngine(*session);
            if (round == 0 || r.ns < bestRaw.ns)
                bestRaw = r;
            if (round == 0 || e.ns < bestEngine.ns)
                bestEngine = e;
        }
    } catch (const engine::OraException &e) {
        fail("fetching through the engine failed", e);
        return 1;
    }
    if (bestRaw.rows != filled || bestEngine.rows != filled) {
        std::fprintf(stderr, "row counts differ: sqlite %lld, engine %lld, expected %lld\n",
                     static_cast<long long>(bestRaw.rows), static_cast<long long>(bestEngine.rows),
                     static_cast<long long>(filled));
        return 1;
    }
    std::printf("fetch %lld rows x %d columns: sqlite3 %.1f ms (%.3f us/row), engine %.1f ms (%.3f us/row)\n",
                static_cast<long long>(filled), kColumns, bestRaw.ns / 1e6, bestRaw.ns / 1e3 / filled,
                bestEngine.ns / 1e6, bestEngine.ns / 1e3 / filled);
    std::printf("fetch ratio engine/sqlite3: %.2f (target <= 2.00)\n",
                double(bestEngine.ns) / double(bestRaw.ns));

    // (b) parse and translate
    const QString sample = typicalQuery(0);
    std::printf("typical query: %lld characters\n", static_cast<long long>(sample.size()));
    constexpr int rounds = 2000;
    QElapsedTimer t;
    try {
        t.start();
        for (int i = 0; i < rounds; ++i)
            engine::parseStatement(typicalQuery(i));
        const double parseUs = t.nsecsElapsed() / 1e3 / rounds;

        BenchResolver resolver(table, digitsTable);
        QString translated;
        t.restart();
        for (int i = 0; i < rounds; ++i) {
            const engine::ast::StatementPtr ast = engine::parseStatement(typicalQuery(i));
            translated = engine::translate(*ast, resolver).sql;
        }
        const double translateUs = t.nsecsElapsed() / 1e3 / rounds;

        // SQLite's own share: preparing the translated text on a connection with the
        // engine's functions.
        engine::FunctionContext context;
        engine::registerOracleFunctions(raw, &context);
        const QByteArray translatedUtf8 = translated.toUtf8();
        double sqlitePrepareUs = -1;
        sqlite3_stmt *probe = nullptr;
        if (sqlite3_prepare_v2(raw, translatedUtf8.constData(), -1, &probe, nullptr) == SQLITE_OK) {
            sqlite3_finalize(probe);
            t.restart();
            for (int i = 0; i < rounds; ++i) {
                sqlite3_prepare_v2(raw, translatedUtf8.constData(), -1, &probe, nullptr);
                sqlite3_finalize(probe);
            }
            sqlitePrepareUs = t.nsecsElapsed() / 1e3 / rounds;
        } else {
            std::fprintf(stderr, "SQLite cannot prepare the translation: %s\n", sqlite3_errmsg(raw));
        }

        t.restart();
        for (int i = 0; i < rounds; ++i)
            session->prepare(typicalQuery(i + 1));
        const double distinctUs = t.nsecsElapsed() / 1e3 / rounds;

        constexpr int repeatRounds = 20000;
        const QString repeated = typicalQuery(7);
        session->prepare(repeated);
        t.restart();
        for (int i = 0; i < repeatRounds; ++i)
            session->prepare(repeated);
        const double repeatedUs = t.nsecsElapsed() / 1e3 / repeatRounds;

        std::printf("parse: %.1f us per query\n", parseUs);
        std::printf("parse + translate: %.1f us per query (target < 100 us)\n", translateUs);
        std::printf("SQLite prepare of the translation: %.1f us\n", sqlitePrepareUs);
        // The same bound as a ratio, which holds on any machine and build: the engine's own
        // front end against the work SQLite does on its output anyway.
        if (sqlitePrepareUs > 0)
            std::printf("parse / SQLite prepare: %.2f; parse + translate / SQLite prepare: %.2f\n",
                        parseUs / sqlitePrepareUs, translateUs / sqlitePrepareUs);
        std::printf("Session::prepare, distinct texts (with catalog lookups): %.1f us\n", distinctUs);
        std::printf("Session::prepare, repeated text (cached): %.2f us; distinct/repeated ratio %.0f\n",
                    repeatedUs, distinctUs / repeatedUs);

        // Long operator chains: ten times the operators must cost about ten times the time
        // (a parser that rescans or recurses per operator shows a hundredfold). The parse is
        // bound by memory: the tree takes some 1.8 KB a term (350 MB for 200,000), and pages
        // the process touches for the first time cost more than the parse itself on a virtual
        // machine. A long chain parsed after a short one is the first to touch most of its
        // memory, so the two chains are compared as they come (each on memory it is the
        // first to use) and then again, on what the allocator kept: it is told to keep what
        // is freed rather than hand it back to the system after each tree.
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        auto chainMs = [](int operators) {
            const QString sql = QStringLiteral("SELECT 1 FROM dual WHERE ") +
                                QStringLiteral("a = 1 OR ").repeated(operators) + QStringLiteral("a = 2");
            QElapsedTimer c;
            c.start();
            engine::parseStatement(sql);
            return c.nsecsElapsed() / 1e6;
        };
        const double freshShort = chainMs(20000);
        const double freshLong = chainMs(200000);
        const double shortChain = chainMs(20000);
        const double longChain = chainMs(200000);
        std::printf("parse of 20,000 and 200,000 ORs, first time: %.1f ms, %.1f ms; ratio %.1f "
                    "(linear: 10)\n",
                    freshShort, freshLong, freshLong / freshShort);
        std::printf("parse of 20,000 and 200,000 ORs, again: %.1f ms, %.1f ms; ratio %.1f (linear: 10)\n",
                    shortChain, longChain, longChain / shortChain);

        // Large statements through the session (parse, translate): an expression of 10,000 and of
        // 100,000 terms, and compound queries of 1,000 and 10,000 UNION ALL branches, which
        // SQLite takes only as compounds of compounds.
        auto prepareMs = [&](const QString &sql) {
            QElapsedTimer c;
            c.start();
            session->prepare(sql);
            return c.nsecsElapsed() / 1e6;
        };
        auto terms = [](int n) -> QString {
            return QStringLiteral("SELECT 1") + QStringLiteral("+1").repeated(n - 1) +
                   QStringLiteral(" FROM dual");
        };
        prepareMs(terms(10001));
        const double fewTerms = prepareMs(terms(10000)), manyTerms = prepareMs(terms(100000));
        std::printf("expression of 10,000 and 100,000 terms: %.1f ms, %.1f ms; ratio %.1f (linear: 10)\n",
                    fewTerms, manyTerms, manyTerms / fewTerms);
        auto branches = [](int n) {
            QStringList b;
            for (int i = 0; i < n; ++i)
                b << QStringLiteral("SELECT %1 FROM dual").arg(i);
            return b.join(QStringLiteral(" UNION ALL "));
        };
        prepareMs(branches(1001));
        const double fewBranches = prepareMs(branches(1000)), manyBranches = prepareMs(branches(10000));
        std::printf("UNION ALL of 1,000 and 10,000 branches: %.1f ms, %.1f ms; ratio %.1f (linear: 10)\n",
                    fewBranches, manyBranches, manyBranches / fewBranches);
    } catch (const engine::OraException &e) {
        fail("preparing the typical query failed", e);
        return 1;
    }
    sqlite3_close(raw);

    // (d) the commit path: a one-row transaction committed through the session (its file's
    // checks before and after each commit included), against the same through SQLite's own
    // C API on the same file in the same WAL mode.
    try {
        constexpr int kCommits = 2000;
        std::unique_ptr<engine::Statement> insert =
            session->prepare(QStringLiteral("INSERT INTO bench_digits VALUES (:1)"));
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kCommits; ++i) {
            insert->bind(0, i);
            insert->execute();
            session->commit();
        }
        const double engineUs = t.nsecsElapsed() / 1e3 / kCommits;
        insert.reset();
        session->close();
        sqlite3 *writer = nullptr;
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sql = "INSERT INTO \"" + digitsTable + "\" VALUES (?1)";
        if (sqlite3_open_v2(QFile::encodeName(params.databasePath).constData(), &writer,
                            SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(writer, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(writer, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "cannot write the database file with SQLite\n");
            sqlite3_close(writer);
            return 1;
        }
        t.restart();
        for (int i = 0; i < kCommits; ++i) {
            sqlite3_bind_int(stmt, 1, i);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        const double rawUs = t.nsecsElapsed() / 1e3 / kCommits;
        sqlite3_finalize(stmt);
        sqlite3_close(writer);
        std::printf("commit of a one-row insert: engine %.1f us, sqlite3 %.1f us; ratio %.2f\n", engineUs,
                    rawUs, engineUs / rawUs);
    } catch (const engine::OraException &e) {
        fail("committing through the engine failed", e);
        return 1;
    }

    // (c) locks and cancel
    if (!measureLocksAndCancel(params))
        return 1;
    return 0;
}
