#pragma once

// What a bench prints beside its figures so that a later run can be set against it: the build
// it was compiled in (a Debug engine against the system's optimised SQLite is several times
// slower on its own), the machine's load when it ran (work that reads much memory slows more
// on a busy machine than work that stays in the cache, so a ratio of the two moves with the
// load) and the spread of its rounds.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#ifndef QUARNEL_BUILD_TYPE
#define QUARNEL_BUILD_TYPE ""
#endif

namespace bench {

inline const char *buildType()
{
    return QUARNEL_BUILD_TYPE[0] ? QUARNEL_BUILD_TYPE : "unknown";
}

// The one-minute load average, -1 where the system does not tell.
inline double loadAverage()
{
    double load[1] = {-1};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// "what: build RelWithDebInfo, load 3.52 on 8 cores", the line a bench prints first and again
// when it ends (the load moves while it runs).
inline void printConditions(const char *what)
{
    std::printf("%s: build %s, load %.2f on %ld cores\n", what, buildType(), loadAverage(),
                sysconf(_SC_NPROCESSORS_ONLN));
}

// CPU seconds of the whole process (each of its threads).
inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Pages the process has touched for the first time so far (minor page faults): what work that
// grows its memory pays the kernel beside its own instructions.
inline long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The times of a figure's rounds: their median, and how far the slowest lies from the fastest.
struct Rounds
{
    std::vector<double> times;

    void add(double seconds) { times.push_back(seconds); }
    bool empty() const { return times.empty(); }
    double median() const
    {
        if (times.empty())
            return 0;
        std::vector<double> v = times;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double min() const { return times.empty() ? 0 : *std::min_element(times.begin(), times.end()); }
    double max() const { return times.empty() ? 0 : *std::max_element(times.begin(), times.end()); }
    // (slowest - fastest) / median, as a share: 0.10 means the rounds lay within 10 % of it
    double spread() const
    {
        const double m = median();
        return m > 0 ? (max() - min()) / m : 0;
    }
};

} // namespace bench
