// The result grid's selection copy against the data-access layer's FetchAll:
//  copying everything of a fully fetched result of 1,000,000 rows x 10 columns as
//  tab-separated text (the walk CopySelection runs, reporting and processing events
//  every 20 ms) costs at most 2 times the FetchAll of the same rows through OraQuery.
//  It also times the title filter list of the first column, whose values are all
//  distinct: collecting and ordering them, and opening the list with every one of them,
//  each against the same FetchAll (reported, not bounded).
// Usage: bench_results [ROWS]   (default 1000000; figures from a Release build)
#include "BenchRows.h"

#include "engine/security/PasswordHash.h"
#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"
#include "oradb/OraSession.h"
#include "results/ResultCopy.h"
#include "results/ResultFilter.h"
#include "results/ResultGrid.h"
#include "results/ResultSelectionCopy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    OraSession::setDefaultDataFolder(home.path());
    QApplication app(argc, argv);
    engine::PasswordHash::setIterations(1000);
    const qint64 rows = argc > 1 ? std::max<qint64>(1, QByteArray(argv[1]).toLongLong()) : 1000000;
    const qint64 filled = std::clamp<qint64>((rows + 999) / 1000 * 1000, 1000, 1000000);

    OraSession session;
    session.setUsername(QStringLiteral("SYSTEM"));
    session.setPassword(QStringLiteral("bench"));
    session.setServer(QStringLiteral("embedded:0:BENCH"));
    session.setAutoCommit(false);
    try {
        session.open();
        session.executeDirect(QStringLiteral("CREATE TABLE bench_digits (n NUMBER(4))"));
        OraQuery insert(&session);
        insert.setSql(QStringLiteral("INSERT INTO bench_digits VALUES (:n)"));
        for (int i = 0; i < 1000; ++i) {
            insert.setParamValue(QStringLiteral("N"), i);
            insert.execute();
        }
        session.executeDirect(bench::createRowsSql());
        session.executeDirect(bench::fillRowsSql(filled));
        session.commit();
    } catch (const OraDbException &e) {
        std::fprintf(stderr, "cannot set up the database: %s\n", e.what());
        return 1;
    }

    // FetchAll through the layer: the baseline.
    OraQuery query(&session);
    query.setFetchAll(true);
    query.setSql(QString::fromLatin1(bench::kSelect));
    QElapsedTimer fetchTimer;
    fetchTimer.start();
    query.open();
    query.fetchRemaining();
    const qint64 fetchNs = fetchTimer.nsecsElapsed();

    OraResultModel model(&query);
    ResultGrid grid;
    grid.setResultModel(&model);
    grid.selectAll();
    const QList<int> shown = ResultSelectionCopy::shownColumns(&grid);
    const ResultCopy::GridSelection selection = ResultCopy::classify(
        grid.selectionModel()->selection(), model.rowCount(), shown.first(), shown.last());
    if (selection.kind != ResultCopy::SelectionKind::All) {
        std::fprintf(stderr, "select-all did not give the everything selection\n");
        return 1;
    }
    int reports = 0;
    ResultSelectionCopy::Progress progress;
    progress.cancelled = [] { return false; };
    progress.report = [&reports](int) {
        ++reports;
        QCoreApplication::processEvents();
    };
    QElapsedTimer copyTimer;
    copyTimer.start();
    const QString text = ResultSelectionCopy::text(&grid, &query, selection, progress);
    const qint64 copyNs = copyTimer.nsecsElapsed();

    const double ratio = double(copyNs) / double(std::max<qint64>(fetchNs, 1));
    std::printf("rows %d, FetchAll %.2f s, copy of everything %.2f s (%lld characters, %d event passes)\n",
                query.recordCount(), fetchNs / 1e9, copyNs / 1e9, static_cast<long long>(text.size()),
                reports);
    std::printf("copy / FetchAll = %.2f (at most 2.00) %s\n", ratio, ratio <= 2.0 ? "ok" : "TOO SLOW");

    // The title filter list of the first column (all values distinct).
    QElapsedTimer listTimer;
    listTimer.start();
    const QStringList values = ResultFilter::listValues(query, 0, true);
    const qint64 collectNs = listTimer.nsecsElapsed();
    listTimer.restart();
    grid.openFilterList(0, values);
    QCoreApplication::processEvents();
    const qint64 openNs = listTimer.nsecsElapsed();
    const qsizetype entries = grid.filterList() ? grid.filterList()->actions().size() : 0;
    if (grid.filterList())
        grid.filterList()->hide();
    std::printf(
        "filter list of %lld values: collect %.2f s (%.2f x FetchAll), open %.2f s (%.2f x FetchAll), "
        "%lld entries\n",
        static_cast<long long>(values.size()), collectNs / 1e9,
        double(collectNs) / double(std::max<qint64>(fetchNs, 1)), openNs / 1e9,
        double(openNs) / double(std::max<qint64>(fetchNs, 1)), static_cast<long long>(entries));
    return ratio <= 2.0 ? 0 : 2;
}
