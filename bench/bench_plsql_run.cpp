// Running PL/SQL against the same work on the engine's SQL path, measured in one run:
//  (a) a 1,000,000-iteration loop of arithmetic with a SELECT INTO every 1,000th time, against
//      SUM over a 1,000,000-row table plus 1,000 executions of the prepared SELECT (promise:
//      at most 2; its absolute time is printed too);
//  (b) a cursor FOR loop inserting 100,000 rows one by one, against INSERT ... SELECT (promise:
//      at most 3);
//  (c) SELECT f(col) over 100,000 rows with a one-line PL/SQL function, against SELECT
//      UPPER(col), the best of three of each (promise: at most 5);
//  (d) BEGIN LOOP NULL; END LOOP; END; run non-blocking through the data-access layer: the
//      time from the cancel until it has stopped (promise: within 100 ms);
//  (e) a block putting 1,000,000 lines into DBMS_OUTPUT, its lines fetched in batches and
//      written out as the command-line client does, against the same block with the output
//      disabled (aim: at most 3);
//  (f) s := s || x with x 1 KB long, N and 10 x N times into a CLOB: ten times the appends take
//      at most twelve times as long, which holds only when each append costs the same however
//      long s has grown (N is 10,000 unless given), the best of three of each;
//  (g) WHILE LENGTH(c) < n LOOP c := c || piece; END LOOP; into a CLOB, n = 262,144 and four
//      times that: four times the text takes at most five times as long, which holds only when
//      LENGTH does not walk the text.
//  (n) 100,000 x := s.NEXTVAL in a loop, s a sequence with CACHE 20 and one with NOCACHE, against
//      one query taking 100,000 values of the same sequence (aim: at most 3); and 100,000 values
//      taken from two sequences in turn (the CACHE 20 and the NOCACHE one) and from four (two of
//      each), against the mean of the two taken alone (aim: at most 1.5).
//  (m) a cursor FOR loop inserting each row it reads into another table, over 1,000,000 and
//      4,000,000 rows: the peak memory (resident set) of the process that runs it, and its time
//      (aim: 4 times the rows take at most 1.3 times the memory, and at most 5 times the time).
//      The table is made by a process of its own, and each loop runs in a fresh process.
// Each line runs in a process of its own, after the setup it needs alone: what one line leaves
// behind (a million-row table, a grown heap) must not change what the next one measures, so a
// line gives the same figure in the whole run as alone.
// Usage: bench_plsql_run            every line   (figures from a Release build)
//        bench_plsql_run L          line L alone (a b c d e f g n)
//        bench_plsql_run a|b|c|n plsql   only the PL/SQL side of one figure (to profile, and for
//                                 bench_plpgsql.sh, which compares it with PL/pgSQL)
//        bench_plsql_run f [N]      only the appends, N of them (10,000 unless given)
//        bench_plsql_run m [N]      only the loop of (m) over N rows and 4 N (1,000,000 unless given)
#include "cli/ServerOutput.h"
#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

template <typename F>
double millis(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

QString firstValue(engine::Session &s, const QString &sql)
{
    auto st = s.prepare(sql);
    st->execute();
    if (!st->next())
        return {};
    return st->displayText(0);
}

// The process's CPU time of f in milliseconds: what the appends cost, without the time other
// programs on a busy machine take from them.
template <typename F>
double cpuMillis(F f)
{
    timespec a{}, b{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
    f();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
    return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) / 1e6;
}

// Appends 1 KB to a CLOB n times in one block; the CLOB's length at the end comes back in len.
double appendMillis(engine::Session &s, qint64 n, qint64 &len)
{
    auto st = s.prepare(QStringLiteral("DECLARE s CLOB; x VARCHAR2(1024) := RPAD('x', 1024, 'y'); BEGIN "
                                       "FOR i IN 1..%1 LOOP s := s || x; END LOOP; "
                                       ":R := LENGTH(s); END;")
                            .arg(n));
    st->bind(0, QVariant());
    const double ms = cpuMillis([&] { st->execute(); });
    len = st->boundValue(0).toLongLong();
    return ms;
}

// (f): prints the figure; false when a length came out wrong. The best of three of each, taken in
// turns: one run of the short side lasts a tenth of a second, which a busy machine can double.
bool appendFigure(engine::Session &s, qint64 n)
{
    qint64 shortLen = 0, longLen = 0;
    double shortMs = 0, longMs = 0;
    for (int run = 0; run < 3; ++run) {
        const double a = appendMillis(s, n, shortLen);
        const double b = appendMillis(s, 10 * n, longLen);
        shortMs = run ? std::min(shortMs, a) : a;
        longMs = run ? std::min(longMs, b) : b;
    }
    std::printf("(f) s := s || x, 1 KB each, into a CLOB: %lld appends %.0f ms, %lld appends %.0f ms, "
                "ratio %.2f (promise <= 12)\n",
                static_cast<long long>(n), shortMs, static_cast<long long>(10 * n), longMs, longMs / shortMs);
    return shortLen == 1024 * n && longLen == 10240 * n;
}

// The tables and the function the lines use, each made only for the lines that use it.
void makeNums(engine::Session &s)
{
    s.execute(QStringLiteral("CREATE TABLE nums (n NUMBER PRIMARY KEY)"));
    s.execute(QStringLiteral("INSERT INTO nums SELECT LEVEL FROM dual CONNECT BY LEVEL <= 1000000"));
    s.commit();
}

void makeLookup(engine::Session &s)
{
    s.execute(QStringLiteral("CREATE TABLE t (id NUMBER PRIMARY KEY, c NUMBER)"));
    s.execute(QStringLiteral("INSERT INTO t SELECT LEVEL, MOD(LEVEL, 7) FROM dual CONNECT BY LEVEL <= 1000"));
    s.commit();
}

void makeWords(engine::Session &s)
{
    s.execute(QStringLiteral("CREATE TABLE words (id NUMBER, w VARCHAR2(20))"));
    s.execute(
        QStringLiteral("INSERT INTO words SELECT LEVEL, 'w' || LEVEL FROM dual CONNECT BY LEVEL <= 100000"));
    s.execute(QStringLiteral("CREATE TABLE copy1 (id NUMBER, w VARCHAR2(20))"));
    s.execute(QStringLiteral("CREATE TABLE copy2 (id NUMBER, w VARCHAR2(20))"));
    s.execute(QStringLiteral("CREATE FUNCTION f(x VARCHAR2) RETURN VARCHAR2 IS BEGIN RETURN UPPER(x); END;"));
    s.commit();
}

void makeSequences(engine::Session &s)
{
    s.execute(QStringLiteral("CREATE SEQUENCE cached_seq CACHE 20"));
    s.execute(QStringLiteral("CREATE SEQUENCE uncached_seq NOCACHE"));
    s.execute(QStringLiteral("CREATE SEQUENCE cached_seq2 CACHE 20"));
    s.execute(QStringLiteral("CREATE SEQUENCE uncached_seq2 NOCACHE"));
}

const QString kLoopA = QStringLiteral(
    "DECLARE s NUMBER := 0; x NUMBER; BEGIN FOR i IN 1..1000000 LOOP s := s + MOD(i*7+3, 11); "
    "IF MOD(i,1000) = 0 THEN SELECT c INTO x FROM t WHERE id = i/1000; s := s + x; END IF; END LOOP; "
    ":R := s; END;");
const QString kLoopB = QStringLiteral(
    "BEGIN FOR r IN (SELECT id, w FROM words) LOOP INSERT INTO copy2 VALUES (r.id, r.w); END LOOP; END;");

QString nextvalLoop(const QString &sequence)
{
    return QStringLiteral(
               "DECLARE x NUMBER; BEGIN FOR i IN 1..100000 LOOP x := %1.NEXTVAL; END LOOP; :R := x; END;")
        .arg(sequence);
}

// 100,000 values in all, taken from the sequences in turn.
QString nextvalTurns(const QStringList &sequences)
{
    QString body;
    for (const QString &sequence : sequences)
        body += QStringLiteral("x := %1.NEXTVAL; ").arg(sequence);
    return QStringLiteral("DECLARE x NUMBER; BEGIN FOR i IN 1..%1 LOOP %2END LOOP; :R := x; END;")
        .arg(100000 / sequences.size())
        .arg(body);
}
const QStringList kTwoInTurn = {QStringLiteral("cached_seq"), QStringLiteral("uncached_seq")};
const QStringList kFourInTurn = {QStringLiteral("cached_seq"), QStringLiteral("uncached_seq"),
                                 QStringLiteral("cached_seq2"), QStringLiteral("uncached_seq2")};

// Runs a block with one OUT bind; its value comes back in out.
double blockMillis(engine::Session &s, const QString &block, QString *out = nullptr)
{
    auto st = s.prepare(block);
    st->bind(0, QVariant());
    const double ms = millis([&] { st->execute(); });
    if (out)
        *out = st->boundValue(0).toString();
    return ms;
}

// Only the PL/SQL side of a line, after the least setup: the figure to profile, and the one
// bench_plpgsql.sh sets beside PL/pgSQL's.
int plsqlSide(engine::Session &s, const QString &line)
{
    double ms = 0;
    if (line == QLatin1String("a")) {
        makeLookup(s);
        ms = blockMillis(s, kLoopA);
    } else if (line == QLatin1String("b")) {
        makeWords(s);
        ms = millis([&] { s.execute(kLoopB); });
    } else if (line == QLatin1String("c")) {
        makeWords(s);
        ms = millis([&] {
            auto st = s.prepare(QStringLiteral("SELECT f(w) FROM words"));
            st->execute();
            while (st->next()) {
            }
        });
    } else if (line == QLatin1String("n")) {
        makeSequences(s);
        const double cached = blockMillis(s, nextvalLoop(QStringLiteral("cached_seq")));
        const double uncached = blockMillis(s, nextvalLoop(QStringLiteral("uncached_seq")));
        const double two = blockMillis(s, nextvalTurns(kTwoInTurn));
        const double four = blockMillis(s, nextvalTurns(kFourInTurn));
        std::printf("(n) PL/SQL CACHE 20 %.1f ms, NOCACHE %.1f ms\n", cached, uncached);
        std::printf("(n) PL/SQL two sequences in turn %.1f ms, four %.1f ms\n", two, four);
        return 0;
    } else {
        std::fprintf(stderr, "no PL/SQL side to run alone: %s\n", qPrintable(line));
        return 2;
    }
    std::printf("(%s) PL/SQL %.1f ms\n", qPrintable(line), ms);
    return 0;
}

int lineA(engine::Session &s)
{
    makeNums(s);
    makeLookup(s);
    QString sqlSum, plsqlSum;
    const double sqlA = millis([&] {
        qint64 total = firstValue(s, QStringLiteral("SELECT SUM(MOD(n*7+3, 11)) FROM nums")).toLongLong();
        auto st = s.prepare(QStringLiteral("SELECT c FROM t WHERE id = :k"));
        for (int k = 1; k <= 1000; ++k) {
            st->bind(0, k);
            st->execute();
            st->next();
            total += st->value(0).toLongLong();
            st->close();
        }
        sqlSum = QString::number(total);
    });
    const double plA = blockMillis(s, kLoopA, &plsqlSum);
    std::printf("(a) loop: PL/SQL %.0f ms, SQL %.0f ms, ratio %.2f (promise <= 2); sums %s / %s\n", plA, sqlA,
                plA / sqlA, qPrintable(plsqlSum), qPrintable(sqlSum));
    return 0;
}

int lineB(engine::Session &s)
{
    makeWords(s);
    const double sqlB =
        millis([&] { s.execute(QStringLiteral("INSERT INTO copy1 SELECT id, w FROM words")); });
    const double plB = millis([&] { s.execute(kLoopB); });
    std::printf(
        "(b) cursor FOR loop insert: PL/SQL %.0f ms, INSERT ... SELECT %.0f ms, ratio %.2f (promise <= 3)\n",
        plB, sqlB, plB / sqlB);
    s.rollback();
    return 0;
}

int lineC(engine::Session &s)
{
    makeWords(s);
    auto drain = [&](const QString &sql) {
        auto st = s.prepare(sql);
        st->execute();
        qint64 n = 0;
        while (st->next())
            ++n;
        return n;
    };
    // the best of three of each, taken in turns: the SQL side lasts a few milliseconds, which one
    // hiccup of a loaded machine would double
    double sqlC = 0, plC = 0;
    for (int round = 0; round < 3; ++round) {
        const double u = millis([&] { drain(QStringLiteral("SELECT UPPER(w) FROM words")); });
        const double f = millis([&] { drain(QStringLiteral("SELECT f(w) FROM words")); });
        sqlC = round ? std::min(sqlC, u) : u;
        plC = round ? std::min(plC, f) : f;
    }
    std::printf("(c) SELECT f(col): PL/SQL %.0f ms, UPPER %.0f ms, ratio %.2f (promise <= 5)\n", plC, sqlC,
                plC / sqlC);
    return 0;
}

// (d) BEGIN LOOP NULL; END LOOP; END; cancelled through the data-access layer.
int lineD()
{
    QTemporaryDir home;
    OraSession::setDefaultDataFolder(home.path());
    engine::PasswordHash::setIterations(1000);
    OraSession session;
    session.setUsername(QStringLiteral("SYSTEM"));
    session.setPassword(QStringLiteral("bench"));
    session.setServer(QStringLiteral("embedded:0:BENCHLOOP"));
    session.setAutoCommit(false);
    double worst = 0, total = 0;
    const int rounds = 10;
    try {
        session.open();
        for (int i = 0; i < rounds; ++i) {
            OraQuery q(&session);
            q.setNonBlocking(true);
            q.setSql(QStringLiteral("BEGIN LOOP NULL; END LOOP; END;"));
            q.execute();
            QThread::msleep(30);
            QElapsedTimer t;
            t.start();
            q.breakExec();
            while (q.executing()) {
                QCoreApplication::processEvents();
                QThread::usleep(100);
            }
            const double ms = double(t.nsecsElapsed()) / 1e6;
            worst = std::max(worst, ms);
            total += ms;
        }
    } catch (const OraDbException &e) {
        std::printf("(d) failed: %s\n", qPrintable(e.error().message));
        return 1;
    }
    std::printf(
        "(d) cancel of an endless block through oradb: mean %.2f ms, worst %.2f ms of %d (promise <= 100 "
        "ms)\n",
        total / rounds, worst, rounds);
    return 0;
}

// (e) the same block printing through DBMS_OUTPUT, with output disabled (PUT_LINE keeps
// nothing) against enabled and every line then fetched and written out as quarnel-sql does
int lineE(engine::Session &s)
{
    const QString printing =
        QStringLiteral("BEGIN FOR i IN 1..1000000 LOOP DBMS_OUTPUT.PUT_LINE('line ' || i); END LOOP; END;");
    s.execute(QStringLiteral("BEGIN DBMS_OUTPUT.DISABLE; END;"));
    const double quiet = millis([&] { s.execute(printing); });
    s.execute(QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(NULL); END;"));
    std::FILE *sink = std::fopen("/dev/null", "w");
    qint64 lines = 0;
    cli::ServerOutput output(s);
    const double printed = millis([&] {
        s.execute(printing);
        output.fetch([&](const QString &line) {
            const QByteArray bytes = (line + u'\n').toUtf8();
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), sink);
            ++lines;
        });
    });
    std::fclose(sink);
    output.reset();
    s.execute(QStringLiteral("BEGIN DBMS_OUTPUT.DISABLE; END;"));
    std::printf(
        "(e) DBMS_OUTPUT: %lld lines printed and fetched %.0f ms, output disabled %.0f ms, ratio %.2f "
        "(aim <= 3)\n",
        static_cast<long long>(lines), printed, quiet, printed / quiet);
    return 0;
}

int lineF(engine::Session &s, qint64 n)
{
    if (!appendFigure(s, n)) {
        std::printf("(f) failed: the CLOB's length is not the sum of the appends\n");
        return 1;
    }
    return 0;
}

// (g) appends a 16-character piece to a CLOB while LENGTH says it is shorter than n, for n and
// four times n.
int lineG(engine::Session &s)
{
    const qint64 n = 262144;
    auto loop = [&](qint64 target, qint64 &len) {
        QString out;
        const double ms =
            blockMillis(s,
                        QStringLiteral("DECLARE c CLOB; BEGIN c := 'x'; WHILE LENGTH(c) < %1 LOOP "
                                       "c := c || 'abcdefghijklmnop'; END LOOP; :R := LENGTH(c); END;")
                            .arg(target),
                        &out);
        len = out.toLongLong();
        return ms;
    };
    qint64 shortLen = 0, longLen = 0;
    const double shortMs = loop(n, shortLen);
    const double longMs = loop(4 * n, longLen);
    std::printf("(g) WHILE LENGTH(c) < n LOOP c := c || piece: %lld characters %.0f ms, %lld characters %.0f "
                "ms, ratio %.2f (promise <= 5)\n",
                static_cast<long long>(n), shortMs, static_cast<long long>(4 * n), longMs, longMs / shortMs);
    if (shortLen < n || shortLen >= n + 16 || longLen < 4 * n || longLen >= 4 * n + 16) {
        std::printf("(g) failed: the CLOB's length is not what the loop stopped at\n");
        return 1;
    }
    return 0;
}

// (n) NEXTVAL in PL/SQL against the same number of values taken by one query.
int lineN(engine::Session &s)
{
    makeNums(s);
    makeSequences(s);
    auto query = [&](const QString &sequence) {
        return millis([&] {
            auto st =
                s.prepare(QStringLiteral("SELECT %1.NEXTVAL FROM nums WHERE n <= 100000").arg(sequence));
            st->execute();
            while (st->next()) {
            }
        });
    };
    QString cachedLast, uncachedLast;
    const double sqlCached = query(QStringLiteral("cached_seq"));
    const double plCached = blockMillis(s, nextvalLoop(QStringLiteral("cached_seq")), &cachedLast);
    const double sqlUncached = query(QStringLiteral("uncached_seq"));
    const double plUncached = blockMillis(s, nextvalLoop(QStringLiteral("uncached_seq")), &uncachedLast);
    std::printf("(n) x := s.NEXTVAL 100,000 times: CACHE 20 PL/SQL %.0f ms, SQL %.0f ms, ratio %.2f; NOCACHE "
                "PL/SQL %.0f ms, SQL %.0f ms, ratio %.2f (aim <= 3); last values %s / %s\n",
                plCached, sqlCached, plCached / sqlCached, plUncached, sqlUncached, plUncached / sqlUncached,
                qPrintable(cachedLast), qPrintable(uncachedLast));
    // In turn: the loop's last value is the last sequence's 50,000th (25,000th) after the above.
    QString twoLast, fourLast;
    const double two = blockMillis(s, nextvalTurns(kTwoInTurn), &twoLast);
    const double four = blockMillis(s, nextvalTurns(kFourInTurn), &fourLast);
    const double alone = (plCached + plUncached) / 2;
    std::printf("(n) 100,000 x := s.NEXTVAL from sequences in turn: two %.0f ms, ratio %.2f; four %.0f ms, "
                "ratio %.2f, against one alone %.0f ms (aim <= 1.5)\n",
                two, two / alone, four, four / alone, alone);
    return cachedLast == QLatin1String("200000") && uncachedLast == QLatin1String("200000") &&
                   twoLast == QLatin1String("250000") && fourLast == QLatin1String("25000")
               ? 0
               : 1;
}

// (m): the table of n rows in the database at path, made in a process of its own.
int makeBig(const QString &path, qint64 n)
{
    engine::ConnectParams p;
    p.databasePath = path;
    p.user = QStringLiteral("system");
    p.password = QStringLiteral("manager");
    auto s = engine::connect(p);
    s->execute(QStringLiteral("CREATE TABLE k (n NUMBER)"));
    s->execute(QStringLiteral("INSERT INTO k SELECT LEVEL FROM dual CONNECT BY LEVEL <= 2000"));
    s->execute(QStringLiteral("CREATE TABLE big (id NUMBER PRIMARY KEY, n NUMBER, s VARCHAR2(30))"));
    s->execute(
        QStringLiteral("INSERT INTO big SELECT (a.n - 1) * 2000 + b.n, MOD(a.n * 7 + b.n, 1000), "
                       "'row ' || ((a.n - 1) * 2000 + b.n) FROM k a, k b WHERE (a.n - 1) * 2000 + b.n <= %1")
            .arg(n));
    s->execute(QStringLiteral("CREATE TABLE log (id NUMBER, n NUMBER, s VARCHAR2(30))"));
    s->commit();
    return 0;
}

// (m): the loop over the table at path, in a fresh process: prints its milliseconds, the rows it
// logged and the process's peak resident set in KiB.
int runBig(const QString &path)
{
    engine::ConnectParams p;
    p.databasePath = path;
    p.user = QStringLiteral("system");
    p.password = QStringLiteral("manager");
    auto s = engine::connect(p);
    const double ms = millis([&] {
        s->execute(QStringLiteral("BEGIN FOR r IN (SELECT id, n, s FROM big ORDER BY id) LOOP "
                                  "INSERT INTO log VALUES (r.id, r.n, r.s); END LOOP; END;"));
    });
    const QString rows = firstValue(*s, QStringLiteral("SELECT COUNT(*) FROM log"));
    s->rollback();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.0f %s %ld\n", ms, qPrintable(rows), usage.ru_maxrss);
    return 0;
}

int lineM(const QString &program, qint64 n)
{
    struct Figure
    {
        double ms = 0;
        qint64 rows = 0;
        qint64 peakKiB = 0;
    };
    auto measure = [&](qint64 rows, Figure &f) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.qdb"));
        QProcess make;
        make.start(program, {QStringLiteral("m-make"), path, QString::number(rows)});
        if (!make.waitForFinished(-1) || make.exitCode() != 0)
            return false;
        QProcess loop;
        loop.start(program, {QStringLiteral("m-run"), path});
        if (!loop.waitForFinished(-1) || loop.exitCode() != 0)
            return false;
        const QList<QByteArray> out = loop.readAllStandardOutput().trimmed().split(' ');
        if (out.size() != 3)
            return false;
        f = Figure{out[0].toDouble(), out[1].toLongLong(), out[2].toLongLong()};
        return f.rows == rows;
    };
    Figure one, four;
    if (!measure(n, one) || !measure(4 * n, four)) {
        std::printf("(m) failed: a loop did not log every row\n");
        return 1;
    }
    std::printf(
        "(m) cursor FOR loop inserting what it reads: %lld rows %.0f ms, peak %.0f MB; %lld rows %.0f ms, "
        "peak %.0f MB; memory ratio %.2f (aim <= 1.3), time ratio %.2f (aim <= 5)\n",
        static_cast<long long>(n), one.ms, double(one.peakKiB) / 1024, static_cast<long long>(4 * n), four.ms,
        double(four.peakKiB) / 1024, double(four.peakKiB) / double(one.peakKiB), four.ms / one.ms);
    return 0;
}

// Every line, each in a process of its own; the exit status is the first failing line's.
int everyLine(const QString &program)
{
    int status = 0;
    for (const char *line : {"a", "b", "c", "e", "f", "g", "d", "n", "m"}) {
        std::fflush(stdout);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(program, {QString::fromLatin1(line)});
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) {
            std::printf("(%s) did not finish\n", line);
            status = status ? status : 1;
        } else if (p.exitCode() != 0) {
            status = status ? status : p.exitCode();
        }
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString line = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (line.isEmpty())
        return everyLine(QCoreApplication::applicationFilePath());
    if (line == QLatin1String("d"))
        return lineD();
    if (line == QLatin1String("m"))
        return lineM(QCoreApplication::applicationFilePath(),
                     argc > 2 ? QString::fromLocal8Bit(argv[2]).toLongLong() : 1000000);
    if (line == QLatin1String("m-make") && argc > 3)
        return makeBig(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toLongLong());
    if (line == QLatin1String("m-run") && argc > 2)
        return runBig(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir dir;
    engine::ConnectParams p;
    p.databasePath = dir.filePath(QStringLiteral("bench.qdb"));
    p.user = QStringLiteral("system");
    p.password = QStringLiteral("manager");
    auto s = engine::connect(p);
    const QString option = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (option == QLatin1String("plsql"))
        return plsqlSide(*s, line);
    if (line == QLatin1String("a"))
        return lineA(*s);
    if (line == QLatin1String("b"))
        return lineB(*s);
    if (line == QLatin1String("c"))
        return lineC(*s);
    if (line == QLatin1String("e"))
        return lineE(*s);
    if (line == QLatin1String("f"))
        return lineF(*s, option.isEmpty() ? 10000 : option.toLongLong());
    if (line == QLatin1String("g"))
        return lineG(*s);
    if (line == QLatin1String("n"))
        return lineN(*s);
    std::fprintf(stderr, "usage: bench_plsql_run [a|b|c|d|e|f|g|m|n] [plsql | N]\n");
    return 2;
}
