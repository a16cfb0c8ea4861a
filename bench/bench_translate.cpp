// The engine's front end alone: parsing and translating bench_engine's typical 1 KB query
// against SQLite's prepare of the translation, the ratio bench_engine prints, without the
// million rows around it. Small enough to run under callgrind, where the two loops are the
// functions translateRounds and prepareRounds:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*translateRounds*'
//            --toggle-collect='*prepareRounds*' bench_translate 500
// and each loop's instructions are the inclusive cost of its function.
// Usage: bench_translate [ROUNDS]   (default 2000; figures from a Release build)
#include "BenchRows.h"
#include "BenchTranslate.h"

#include "engine/Engine.h"
#include "engine/functions/Functions.h"
#include "engine/sql/Parser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// The same loop as bench_engine's: each round a text of its own, parsed and translated.
[[gnu::noinline]] QString translateRounds(engine::Resolver &resolver, int rounds)
{
    QString translated;
    for (int i = 0; i < rounds; ++i) {
        const engine::ast::StatementPtr ast = engine::parseStatement(bench::typicalQuery(i));
        translated = engine::translate(*ast, resolver).sql;
    }
    return translated;
}

[[gnu::noinline]] bool prepareRounds(sqlite3 *db, const QByteArray &sql, int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        sqlite3_finalize(stmt);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 2000;

    engine::ConnectParams params;
    params.sid = QStringLiteral("BENCH");
    params.databasePath = home.path() + QStringLiteral("/bench.qdb");
    params.user = QStringLiteral("SYSTEM");
    params.password = QStringLiteral("bench");
    params.program = QStringLiteral("bench_translate");
    try {
        auto session = engine::connect(params);
        session->execute(QStringLiteral("CREATE TABLE bench_digits (n NUMBER(4))"));
        session->execute(bench::createRowsSql());
        session->commit();
        session->close();
    } catch (const engine::OraException &e) {
        std::fprintf(stderr, "cannot set up the database: %s\n", e.what());
        return 1;
    }
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(params.databasePath).constData(), &raw, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open the database file with SQLite\n");
        return 1;
    }
    const QByteArray table = bench::storageTable(raw, "%(\"ID\", \"AMOUNT\"%\"FLAG\")");
    const QByteArray digitsTable = bench::storageTable(raw, "%(\"N\")");
    if (table.isEmpty() || digitsTable.isEmpty()) {
        std::fprintf(stderr, "cannot find the SQLite tables of BENCH_ROWS and BENCH_DIGITS\n");
        return 1;
    }
    engine::FunctionContext context;
    engine::registerOracleFunctions(raw, &context);
    bench::BenchResolver resolver(table, digitsTable);

    // Medians of five, each side timed alternately so that a change of load hits both.
    constexpr int samples = 5;
    std::array<double, samples> translateUs{}, prepareUs{};
    try {
        const QByteArray sql = translateRounds(resolver, 1).toUtf8();
        for (int s = 0; s < samples; ++s) {
            QElapsedTimer t;
            t.start();
            translateRounds(resolver, rounds);
            translateUs[s] = t.nsecsElapsed() / 1e3 / rounds;
            t.restart();
            if (!prepareRounds(raw, sql, rounds)) {
                std::fprintf(stderr, "SQLite cannot prepare the translation: %s\n", sqlite3_errmsg(raw));
                return 1;
            }
            prepareUs[s] = t.nsecsElapsed() / 1e3 / rounds;
        }
    } catch (const engine::OraException &e) {
        std::fprintf(stderr, "translating the typical query failed: %s\n", e.what());
        return 1;
    }
    sqlite3_close(raw);
    std::sort(translateUs.begin(), translateUs.end());
    std::sort(prepareUs.begin(), prepareUs.end());
    const double translate = translateUs[samples / 2], prepare = prepareUs[samples / 2];
    std::printf("parse + translate: %.1f us; SQLite prepare: %.1f us (medians of %d x %d)\n", translate,
                prepare, samples, rounds);
    std::printf("parse + translate / SQLite prepare: %.2f (target <= 1.60)\n", translate / prepare);
    return 0;
}
