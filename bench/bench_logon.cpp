// A refused logon costs the same whether the name exists or not: the median time of a logon
// under an unknown name against that of a known name with a wrong password (and a right one,
// for scale), taken in turns so that both see the same load. The ratio should be near 1.
// Usage: bench_logon [ROUNDS]   (default 25; the hash at its full 100,000 rounds)
#include "engine/Engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds one logon takes, refused or not.
double timeLogon(engine::ConnectParams params, const QString &user, const QString &password)
{
    params.user = user;
    params.password = password;
    QElapsedTimer timer;
    timer.start();
    try {
        engine::connect(params)->close();
    } catch (const engine::OraException &) {
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::clamp(QByteArray(argv[1]).toInt(), 1, 1000) : 25;

    engine::ConnectParams params;
    params.sid = QStringLiteral("BENCH");
    params.databasePath = home.path() + QStringLiteral("/bench.qdb");
    params.user = QStringLiteral("SYSTEM");
    params.password = QStringLiteral("bench");
    params.program = QStringLiteral("bench_logon");
    try {
        auto system = engine::connect(params);
        // No lock in the way: every wrong password is counted and refused alike.
        system->execute(QStringLiteral("CREATE PROFILE bench LIMIT FAILED_LOGIN_ATTEMPTS UNLIMITED"));
        system->execute(QStringLiteral("CREATE USER app IDENTIFIED BY right PROFILE bench"));
        system->execute(QStringLiteral("GRANT CREATE SESSION TO app"));
        system->close();
    } catch (const engine::OraException &e) {
        std::fprintf(stderr, "setting up failed: %s\n", e.what());
        return 1;
    }
    std::vector<double> unknown, wrong, right;
    timeLogon(params, QStringLiteral("APP"), QStringLiteral("right")); // warm the file's pages
    for (int i = 0; i < rounds; ++i) {
        unknown.push_back(timeLogon(params, QStringLiteral("NOBODY"), QStringLiteral("wrong")));
        wrong.push_back(timeLogon(params, QStringLiteral("APP"), QStringLiteral("wrong")));
        right.push_back(timeLogon(params, QStringLiteral("APP"), QStringLiteral("right")));
    }
    const double u = median(unknown), w = median(wrong), r = median(right);
    std::printf("logon, median of %d: unknown name %.2f ms, wrong password %.2f ms, right password %.2f ms\n",
                rounds, u, w, r);
    std::printf("unknown name / wrong password: %.2f\n", u / w);
    return 0;
}
