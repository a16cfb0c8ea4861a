// engine_tester: finds wrong answers of the embedded engine by itself. It makes random
// schemas, rows and queries and checks relations every correct engine keeps (a query's rows
// split by a condition, a count with and without WHERE, an index, a view, SQL against
// PL/SQL). Findings are printed, reduced and written out as scripts quarnel-sql runs.
//
// Usage: engine_tester [--seed N] [--queries N] [--seconds N] [--out DIR] [--reduce N]
//                      [--checks-per-database N] [--hang-seconds N] [--only RELATION] [--verbose]
//                      [--plant] [--census FILE [--census-draws N]]
// Exit status: 0 no finding, 1 findings, 2 usage.
#include "Tester.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(
        stderr,
        "usage: engine_tester [--seed N] [--queries N] [--seconds N] [--out DIR] [--reduce N]\n"
        "                     [--checks-per-database N] [--hang-seconds N] [--only RELATION] [--verbose]\n"
        "                     [--plant] [--census FILE [--census-draws N]]\n"
        "  --only runs one relation, named as the summary names it (\"grants and names\")\n"
        "  --plant spoils the PL/SQL forms' expected answers: the self-check of the findings' scripts\n"
        "  --census writes the shapes the checks that agreed wrote of each entry of forms.tsv (TSV)\n"
        "  --census-draws runs the generators alone, N checks drawn for each entry, no statement run\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tester::Options o;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        auto number = [&](qint64 lo, qint64 hi, qint64 &into) {
            bool ok = false;
            const qint64 v = i + 1 < args.size() ? args[++i].toLongLong(&ok) : 0;
            if (!ok || v < lo || v > hi)
                return false;
            into = v;
            return true;
        };
        qint64 v = 0;
        if (a == QLatin1String("--seed")) {
            if (!number(0, std::numeric_limits<qint64>::max(), v))
                return usage();
            o.seed = quint64(v);
        } else if (a == QLatin1String("--queries")) {
            if (!number(1, std::numeric_limits<qint64>::max(), o.queries))
                return usage();
        } else if (a == QLatin1String("--seconds")) {
            if (!number(1, 366LL * 24 * 3600, o.seconds))
                return usage();
            if (!args.contains(QLatin1String("--queries")))
                o.queries = std::numeric_limits<qint64>::max();
        } else if (a == QLatin1String("--reduce")) {
            if (!number(0, 10000, v))
                return usage();
            o.reduceLimit = int(v);
        } else if (a == QLatin1String("--checks-per-database")) {
            if (!number(1, 1000000, v))
                return usage();
            o.checksPerDatabase = int(v);
        } else if (a == QLatin1String("--hang-seconds")) {
            if (!number(1, 3600, v))
                return usage();
            o.hangSeconds = int(v);
        } else if (a == QLatin1String("--only") && i + 1 < args.size()) {
            const QString name = args[++i];
            for (int k = 0; k < tester::kOracles; ++k)
                if (tester::oracleName(tester::Oracle(k)) == name)
                    o.only = k;
            if (o.only < 0)
                return usage();
        } else if (a == QLatin1String("--out") && i + 1 < args.size()) {
            o.outDir = args[++i];
        } else if (a == QLatin1String("--census") && i + 1 < args.size()) {
            o.censusFile = args[++i];
        } else if (a == QLatin1String("--census-draws")) {
            if (!number(1, 1000000, v))
                return usage();
            o.censusDraws = int(v);
        } else if (a == QLatin1String("--plant")) {
            o.plant = true;
        } else if (a == QLatin1String("--verbose")) {
            o.verbose = true;
        } else {
            return usage();
        }
    }

    if (o.censusDraws && o.censusFile.isEmpty())
        return usage();
    tester::Tester t(o);
    if (o.censusDraws) {
        const tester::Totals totals = t.census();
        if (!tester::writeCensus(o.censusFile, totals.census)) {
            std::fprintf(stderr, "engine_tester: cannot write %s\n", qPrintable(o.censusFile));
            return 2;
        }
        std::printf("engine_tester: census of seed %llu: %lld checks drawn, %zu tags\n",
                    static_cast<unsigned long long>(o.seed), totals.checks, totals.census.size());
        return 0;
    }
    const tester::Totals totals = t.run();
    std::printf("engine_tester: seed %llu: %lld queries, %lld checks on %lld databases, %lld findings\n",
                static_cast<unsigned long long>(o.seed), totals.queries, totals.checks, totals.databases,
                totals.findings);
    for (int k = 0; k < tester::kOracles; ++k) {
        auto at = [&](const std::map<int, qint64> &m) {
            const auto it = m.find(k);
            return it == m.end() ? 0LL : it->second;
        };
        std::printf("  %-28s %8lld checks %8lld refused %6lld findings\n",
                    qPrintable(tester::oracleName(tester::Oracle(k))), at(totals.checksBy),
                    at(totals.refusedBy), at(totals.findingsBy));
    }
    if (o.verbose)
        for (const auto &[code, seen] : totals.refusals)
            std::printf("  refused ORA-%05d x%lld, first: %s\n", code, seen.first, qPrintable(seen.second));
    for (const QString &path : totals.written)
        std::printf("  written: %s\n", qPrintable(path));
    if (!o.censusFile.isEmpty() && !tester::writeCensus(o.censusFile, totals.census)) {
        std::fprintf(stderr, "engine_tester: cannot write %s\n", qPrintable(o.censusFile));
        return 2;
    }
    return totals.findings ? 1 : 0;
}
