// The data-access layer's speed and memory promises, measured in one run:
//  (a) FetchAll of 1,000,000 rows x 10 columns through OraQuery costs at most 1.5 times the
//      engine's own fetch of the same rows (engine::Statement next() and value());
//  (b) a non-blocking open shows its first page (25 rows) in under 50 ms, whatever the
//      table's size (a 1,000-row and the full table are compared);
//  (c) the fully fetched result holds at most 2 bytes per byte of its values as text
//      (the displayed texts, UTF-8);
//  (d) splitting a script of more than 1 MB into statements costs at most 10 times one
//      plain pass over its characters.
//  (e) cancelling a running non-blocking query ends it within 100 ms.
//  (f) the client's splitter fed line by line, as quarnel-sql reads a script, through one
//      comment and one literal of many lines: the time at 4x the lines against 1x (linear: 4).
//  (g) the same for quarnel-sql's own splitter through one statement of many lines, each joined
//      to the next by a trailing dash (linear: 4).
// Usage: bench_oradb [ROWS]   (default 1000000; figures from a Release build)
#include "BenchRows.h"
#include "LargeScript.h"

#include "cli/SqlPlusScript.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"
#include "oradb/OraQuery.h"
#include "oradb/OraScript.h"
#include "oradb/OraSession.h"
#include "sqltext/ScriptSplitter.h"
#include "sqltext/SqlTokens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using bench::fetchEngine;
using bench::kSelect;

// Time from a non-blocking open until 25 records are visible.
double firstPageMs(OraSession &session, const QString &sql)
{
    OraQuery q(&session);
    q.setNonBlocking(true);
    q.setFetchRows(25);
    q.setSql(sql);
    QElapsedTimer t;
    t.start();
    q.open();
    while (q.recordCount() < 25 && (q.executing() || q.fetching()))
        QThread::usleep(100);
    const double ms = t.nsecsElapsed() / 1e6;
    if (q.recordCount() < 25)
        std::printf("  (only %d records)\n", q.recordCount());
    q.close();
    return ms;
}

// (d): the best of five splits of a large script against a pass that reads each character
// once; returns the ratio.
double splitRatio()
{
    const testscript::LargeScript large = testscript::largeScript();
    const QString &script = large.text;
    const int units = large.units;
    double pass = 0, split = 0;
    // Kept so that the pass is not optimised away.
    volatile qsizetype seen = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        qsizetype words = 0;
        for (const QChar c : std::as_const(script)) {
            if (sqltext::isWordChar(c) || c == u'\n')
                ++words;
        }
        const double passNs = double(t.nsecsElapsed());
        t.restart();
        const qsizetype statements = OraScript::split(script).size();
        const double splitNs = double(t.nsecsElapsed());
        if (round == 0 || passNs < pass)
            pass = passNs;
        if (round == 0 || splitNs < split)
            split = splitNs;
        seen = seen + words + statements;
    }
    std::printf(
        "(d) script split: %lld characters, %d statements, one pass %.1f ms, split %.1f ms: ratio %.2f "
        "(limit 10.00)\n",
        static_cast<long long>(script.size()), units * 3, pass / 1e6, split / 1e6, split / pass);
    return split / pass;
}

// The best of three runs of round, in milliseconds.
double bestOfThreeMs(const std::function<void()> &round)
{
    double best = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        round();
        const double ms = t.nsecsElapsed() / 1e6;
        if (i == 0 || ms < best)
            best = ms;
    }
    return best;
}

// The best of three feeds of a script holding one comment and one literal of `lines` lines
// each, a line at a time, in milliseconds.
double feedLinesMs(int lines)
{
    QStringList script;
    script << QStringLiteral("/* a comment");
    for (int i = 0; i < lines; ++i)
        script << QStringLiteral("   line %1 of a long comment, with a * and a / in it").arg(i);
    script << QStringLiteral("*/ insert into t values ('");
    for (int i = 0; i < lines; ++i)
        script << QStringLiteral("line %1 of a long literal, with a '' doubled quote").arg(i);
    script << QStringLiteral("');");
    volatile qsizetype seen = 0;
    return bestOfThreeMs([&] {
        sqltext::ScriptSplitter splitter(sqltext::Dialect::Client);
        for (const QString &line : std::as_const(script)) {
            splitter.append(QString(line + u'\n'));
            while (splitter.hasItem())
                seen = seen + splitter.takeItem().end;
        }
        splitter.finish();
        while (splitter.hasItem())
            seen = seen + splitter.takeItem().end;
    });
}

// (f): the splitter's time in the lines of one comment or literal, as the ratio at 4x input.
double longTokenRatio()
{
    const int lines = 8000;
    const double one = feedLinesMs(lines);
    const double four = feedLinesMs(4 * lines);
    std::printf("(f) client splitter, one comment and one literal of %d and %d lines fed a line at a time: "
                "%.1f ms, %.1f ms: ratio %.2f (linear: 4.00)\n",
                lines, 4 * lines, one, four, four / one);
    return four / one;
}

// The best of three feeds of one statement of `lines` lines joined by dashes, a line at a time
// through the client's splitter, in milliseconds.
double feedJoinedLinesMs(int lines)
{
    QStringList script;
    script << QStringLiteral("select 0 -");
    for (int i = 0; i < lines; ++i)
        script << QStringLiteral("  - %1 - -").arg(i);
    script << QStringLiteral("from dual;");
    volatile qsizetype seen = 0;
    return bestOfThreeMs([&] {
        engine::SqlPlusScriptSplitter splitter;
        for (const QString &line : std::as_const(script)) {
            splitter.addLine(line);
            while (splitter.hasItem())
                seen = seen + splitter.takeItem().text.size();
        }
        splitter.finish();
        while (splitter.hasItem())
            seen = seen + splitter.takeItem().text.size();
    });
}

// (g): the client's time in one statement of dash-joined lines, as the ratio at 4x input.
double joinedLinesRatio()
{
    const int lines = 8000;
    const double one = feedJoinedLinesMs(lines);
    const double four = feedJoinedLinesMs(4 * lines);
    std::printf("(g) quarnel-sql's splitter, one statement of %d and %d dash-joined lines: %.1f ms, %.1f ms: "
                "ratio %.2f (linear: 4.00)\n",
                lines, 4 * lines, one, four, four / one);
    return four / one;
}

// Time from BreakExec on a long cross join until the query has stopped.
double cancelMs(OraSession &session)
{
    OraQuery q(&session);
    q.setNonBlocking(true);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM small_rows a, small_rows b, small_rows c"));
    q.open();
    QThread::msleep(50);
    QElapsedTimer t;
    t.start();
    q.breakExec();
    while (q.executing() || q.fetching()) {
        QCoreApplication::processEvents();
        QThread::usleep(100);
    }
    return t.nsecsElapsed() / 1e6;
}

qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toLongLong() * 4096;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    OraSession::setDefaultDataFolder(home.path());
    QCoreApplication app(argc, argv);
    engine::PasswordHash::setIterations(1000);
    const qint64 rows = argc > 1 ? std::max<qint64>(1, QByteArray(argv[1]).toLongLong()) : 1000000;
    const qint64 filled = std::clamp<qint64>((rows + 999) / 1000 * 1000, 1000, 1000000);

    OraSession session;
    session.setUsername(QStringLiteral("SYSTEM"));
    session.setPassword(QStringLiteral("bench"));
    session.setServer(QStringLiteral("embedded:0:BENCH"));
    session.setAutoCommit(false);
    QElapsedTimer fillTimer;
    fillTimer.start();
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
        session.executeDirect(
            QStringLiteral("CREATE TABLE small_rows AS SELECT * FROM bench_rows WHERE id < 1000"));
        session.commit();
    } catch (const OraDbException &e) {
        std::fprintf(stderr, "cannot set up the database: %s\n", e.what());
        return 1;
    }
    std::printf("filled %lld rows in %.1f s\n", static_cast<long long>(filled),
                fillTimer.nsecsElapsed() / 1e9);

    engine::ConnectParams params;
    params.sid = QStringLiteral("BENCH");
    params.dataFolder = home.path();
    params.user = QStringLiteral("SYSTEM");
    params.password = QStringLiteral("bench");
    params.program = QStringLiteral("bench_oradb");
    std::shared_ptr<engine::Session> direct = engine::connect(params);

    // (a) FetchAll against the engine's own fetch, best of three each.
    bench::FetchResult bestEngine;
    double bestQuery = 0;
    qint64 queryRows = 0;
    for (int round = 0; round < 3; ++round) {
        const bench::FetchResult e = fetchEngine(*direct, false);
        if (round == 0 || e.ns < bestEngine.ns)
            bestEngine = e;
        OraQuery q(&session);
        q.setFetchAll(true);
        q.setSql(QString::fromLatin1(kSelect));
        QElapsedTimer t;
        t.start();
        q.open();
        const double ns = double(t.nsecsElapsed());
        queryRows = q.recordCount();
        if (round == 0 || ns < bestQuery)
            bestQuery = ns;
    }
    std::printf("(a) FetchAll: engine %.0f ms, OraQuery %.0f ms for %lld rows: ratio %.2f (limit 1.50)\n",
                bestEngine.ns / 1e6, bestQuery / 1e6, static_cast<long long>(queryRows),
                bestQuery / double(bestEngine.ns));

    // (b) the first page of a non-blocking open, small and full table.
    double small = 1e9, large = 1e9;
    for (int round = 0; round < 5; ++round) {
        small = std::min(small, firstPageMs(session, QStringLiteral("SELECT * FROM small_rows")));
        large = std::min(large, firstPageMs(session, QStringLiteral("SELECT * FROM bench_rows")));
    }
    std::printf(
        "(b) first 25 rows, non-blocking: %.2f ms on 1,000 rows, %.2f ms on %lld rows (limit 50 ms)\n", small,
        large, static_cast<long long>(filled));

    // (e) the cancel of a running query, worst of five.
    double cancel = 0;
    for (int round = 0; round < 5; ++round)
        cancel = std::max(cancel, cancelMs(session));
    std::printf("(e) cancel of a running query: %.1f ms (limit 100 ms)\n", cancel);

    // (c) memory of the fully fetched result against its text.
    const bench::FetchResult text = fetchEngine(*direct, true);
    const qint64 rssBefore = residentBytes();
    OraQuery q(&session);
    q.setFetchAll(true);
    q.setSql(QString::fromLatin1(kSelect));
    q.open();
    const qint64 rssAfter = residentBytes();
    std::printf("(c) memory: values as text %.1f MB, fetched rows %.1f MB (ratio %.2f, limit 2.00); "
                "resident growth %.1f MB (ratio %.2f)\n",
                text.textBytes / 1e6, q.memoryUsed() / 1e6, double(q.memoryUsed()) / double(text.textBytes),
                (rssAfter - rssBefore) / 1e6, double(rssAfter - rssBefore) / double(text.textBytes));

    splitRatio();
    longTokenRatio();
    joinedLinesRatio();
    return 0;
}
