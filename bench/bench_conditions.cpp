// What rebuilding a display-conditions statement costs after a cell edit: ten
// comparison rows, each with its data-type look-up on the dictionary query, against
// ten plain round trips of one dictionary statement on the same query. Prints the
// ratio and the absolute time per build.
#include "BenchDictionary.h"
#include "saved/ConditionSql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    OraSession::setDefaultDataFolder(home.path());
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 50;

    auto session = bench::salesWithItems(QStringLiteral("BENCHCOND"));

    Conditions::TabContent tab;
    for (int i = 1; i <= 10; ++i) {
        Conditions::ConditionRow row;
        row.connector = i == 1 ? Conditions::kWhere : Conditions::kAnd;
        row.field = QStringLiteral("C%1").arg(i);
        row.op = QString::number(i % 7);
        row.value = QString::number(i);
        tab.where.append(row);
    }

    OraQuery dictQuery(session.get());
    const auto lookup =
        ConditionSql::dictionaryLookup(&dictQuery, QStringLiteral("SALES"), QStringLiteral("ITEMS"));
    const dict::DictStatement one =
        dict::columnDataType(QStringLiteral("SALES"), QStringLiteral("ITEMS"), QStringLiteral("C1"));
    // Warm both paths once: the first statements prepare the engine's caches.
    ConditionSql::BuildConditionSQL(QStringLiteral("SALES"), QStringLiteral("ITEMS"), tab, lookup);
    bench::dictRoundTrip(dictQuery, one);

    // Alternating the two spreads the machine's other load over both.
    qint64 buildNs = 0;
    qint64 baselineNs = 0;
    QElapsedTimer t;
    for (int r = 0; r < rounds; ++r) {
        t.start();
        ConditionSql::BuildConditionSQL(QStringLiteral("SALES"), QStringLiteral("ITEMS"), tab, lookup);
        buildNs += t.nsecsElapsed();
        t.start();
        for (int i = 0; i < 10; ++i)
            bench::dictRoundTrip(dictQuery, one);
        baselineNs += t.nsecsElapsed();
    }

    std::printf("per build of ten comparison rows: %.2f ms; ten dictionary round trips: %.2f ms\n",
                buildNs / 1e6 / rounds, baselineNs / 1e6 / rounds);
    std::printf("ratio build / (round trip x 10): %.2f\n", double(buildNs) / double(baselineNs));
    return 0;
}
