// The object source of an INDEX folder of 1,000 indexes: its name list, then each
// index's block read with readSourceBlock and joined with appendSourceBlock, against
// the same dictionary reads alone (the name list and the two statements of each index,
// opened, fetched and closed on one query with nothing built). Prints the run's time
// and the ratio (the aim: at most 1.5).
// Usage: bench_objectsource [INDEXES]   (default 1000; figures from a Release build)
#include "BenchDictionary.h"

#include "dictionary/ObjectSourceStatements.h"
#include "engine/security/PasswordHash.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "tools/ObjectSourceBlocks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const QString kSid = QStringLiteral("SRCBENCH");
const QString kOwner = QStringLiteral("BENCHU");

QString nameList()
{
    return QStringLiteral("SELECT INDEX_NAME FROM DBA_INDEXES WHERE OWNER = 'BENCHU' ORDER BY INDEX_NAME ");
}

QStringList indexNames(OraQuery &query)
{
    query.close();
    query.setSql(nameList());
    query.open();
    query.fetchRemaining();
    QStringList names;
    for (int row = 0; row < query.recordCount(); ++row)
        names << query.displayText(row, 0);
    query.close();
    return names;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    OraSession::setDefaultDataFolder(home.path());
    const int indexes = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    engine::PasswordHash::setIterations(1000);

    {
        auto system = bench::openSession(kSid, QStringLiteral("system"), QStringLiteral("manager"));
        system->executeDirect(QStringLiteral("CREATE USER benchu IDENTIFIED BY benchu"));
        system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE, SELECT ANY DICTIONARY TO benchu"));
    }
    auto session = bench::openSession(kSid, QStringLiteral("benchu"), QStringLiteral("benchu"));
    std::printf("creating %d indexes...\n", indexes);
    std::fflush(stdout);
    // Ten indexes of two columns on each table of ten columns.
    for (int i = 0; i < indexes; ++i) {
        const int table = i / 10;
        if (i % 10 == 0) {
            QString columns;
            for (int c = 1; c <= 10; ++c)
                columns +=
                    QStringLiteral("%1C%2 NUMBER").arg(c > 1 ? QStringLiteral(", ") : QString()).arg(c);
            session->executeDirect(
                QStringLiteral("CREATE TABLE T%1 (%2)").arg(table, 4, 10, QLatin1Char('0')).arg(columns));
        }
        session->executeDirect(QStringLiteral("CREATE INDEX IX%1 ON T%2 (C%3, C%4)")
                                   .arg(i, 5, 10, QLatin1Char('0'))
                                   .arg(table, 4, 10, QLatin1Char('0'))
                                   .arg(i % 10 + 1)
                                   .arg((i + 1) % 10 + 1));
    }

    OraQuery query(session.get());
    const int rounds = 4;
    qint64 readsBest = -1;
    qint64 runBest = -1;
    qsizetype scriptSize = 0;
    auto timeReads = [&] {
        QElapsedTimer timer;
        timer.start();
        for (const QString &name : indexNames(query)) {
            bench::dictRoundTrip(query, dict::sourceIndexColumns(kOwner, name));
            bench::dictRoundTrip(query, dict::sourceIndex(kOwner, name));
        }
        return timer.nsecsElapsed();
    };
    auto timeRun = [&] {
        QElapsedTimer timer;
        timer.start();
        QString script;
        for (const QString &name : indexNames(query))
            objsrc::appendSourceBlock(script,
                                      objsrc::readSourceBlock(QStringLiteral("INDEX"), &query, kOwner, name));
        const qint64 run = timer.nsecsElapsed();
        scriptSize = script.size();
        return run;
    };
    // The two alternate in their order, so that neither gains from going second.
    for (int round = 0; round < rounds; ++round) {
        qint64 reads = 0;
        qint64 run = 0;
        if (round % 2 == 0) {
            reads = timeReads();
            run = timeRun();
        } else {
            run = timeRun();
            reads = timeReads();
        }
        readsBest = readsBest < 0 ? reads : std::min(readsBest, reads);
        runBest = runBest < 0 ? run : std::min(runBest, run);
    }
    if (scriptSize == 0) {
        std::fprintf(stderr, "the script is empty\n");
        return 1;
    }
    std::printf("dictionary reads alone: %8.1f ms\n", readsBest / 1e6);
    std::printf("object source run:      %8.1f ms (%lld characters)\n", runBest / 1e6,
                static_cast<long long>(scriptSize));
    std::printf("ratio: %.2f (aim: at most 1.5)\n", double(runBest) / double(readsBest));
    return 0;
}
