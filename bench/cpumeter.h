#pragma once
// CPU time of the timed part of a benchmark, reported per iteration as the counter "cpu_ms" (or a name given).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

// CPU seconds of this process (client and server threads), or of the child processes waited for (the shell): on a
// machine shared with other builders they vary less than the wall time, so a change can be judged by them.
inline double cpuSeconds(int who)
{
    rusage use{};
    getrusage(who, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Sums the CPU time of the timed parts of a benchmark; reported per iteration as "cpu_ms".
class CpuMeter {
public:
    explicit CpuMeter(int who) : m_who(who) {}
    void start() { m_started = cpuSeconds(m_who); }
    void stop() { m_total += cpuSeconds(m_who) - m_started; }
    void report(benchmark::State &state, const char *name = "cpu_ms") const
    {
        state.counters[name] = benchmark::Counter(m_total * 1000, benchmark::Counter::kAvgIterations);
    }

private:
    int m_who;
    double m_started = 0;
    double m_total = 0;
};
