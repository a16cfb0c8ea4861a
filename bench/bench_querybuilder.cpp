// What the query builder's rebuild costs after a cell edit: one table with ten WHERE
// rows, each needing its data-type look-up on the worksheet's dictionary query,
// against ten plain round trips of one such look-up on the same query. Prints the
// ratio and the absolute time per rebuild.
#include "BenchDictionary.h"
#include "querybuilder/QueryModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    OraSession::setDefaultDataFolder(home.path());
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 50;

    auto session = bench::salesWithItems(QStringLiteral("BENCHQB"));

    OraQuery dictQuery(session.get());
    qb::DictQueryAccess worksheet(&dictQuery, QStringLiteral("SALES"));
    qb::QueryModel model;
    model.setWorksheetProvider([&worksheet]() -> qb::WorksheetAccess * { return &worksheet; });

    // The grids as the user fills them: the table, then ten conditions.
    qb::Query query;
    query.from = {qb::FromRow{QStringLiteral("SALES"), QStringLiteral("ITEMS"), QStringLiteral("A")}};
    for (int i = 1; i <= 10; ++i) {
        qb::WhereRow row;
        row.connector = i == 1 ? Conditions::kWhere : Conditions::kAnd;
        row.qualifier = QStringLiteral("A");
        row.schema = QStringLiteral("SALES");
        row.table = QStringLiteral("ITEMS");
        row.field = QStringLiteral("C%1").arg(i);
        row.op = QString::number(i % 7);
        row.value = QString::number(i);
        query.where.append(row);
    }
    model.setQuery(query);

    const dict::DictStatement one =
        dict::columnDataType(QStringLiteral("SALES"), QStringLiteral("ITEMS"), QStringLiteral("C1"));
    // Warm both paths once: the first statements prepare the engine's caches.
    model.focusWhere({0});
    model.rebuild();
    bench::dictRoundTrip(dictQuery, one);

    // Alternating the two spreads the machine's other load over both. Each rebuild
    // follows an edit of the focused row's value, as in the window.
    qint64 buildNs = 0;
    qint64 baselineNs = 0;
    QElapsedTimer t;
    for (int r = 0; r < rounds; ++r) {
        t.start();
        model.editWhere({0}, qb::WhereColumn::Value, QString::number(r));
        buildNs += t.nsecsElapsed();
        t.start();
        for (int i = 0; i < 10; ++i)
            bench::dictRoundTrip(dictQuery, one);
        baselineNs += t.nsecsElapsed();
    }

    std::printf("per rebuild after an edit (ten WHERE look-ups): %.2f ms; ten dictionary look-ups: %.2f ms\n",
                buildNs / 1e6 / rounds, baselineNs / 1e6 / rounds);
    std::printf("ratio rebuild / (look-up x 10): %.2f\n", double(buildNs) / double(baselineNs));
    return 0;
}
