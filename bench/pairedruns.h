#pragma once
// Measures that set one of our benchmarks against a yardstick (the sqlite3 shell on a copy of the same file): the
// two run in turns, A B A B …, in the same process, so that a shared, noisy machine weighs on both alike. Each
// round gives a ratio; the median of the rounds is printed as one line per measure,
//     ratio <name> <ours>/<yardstick> = <x.xx> (goal <= <g>)
// which scripts/bench.sh collects. Benchmarks outside the measures run once, as Google Benchmark runs them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

struct PairedMeasure {
    std::string name;
    std::string ours;      // benchmark names as registered, with their arguments ("concurrentClients/16")
    std::string yardstick;
    double goal;
    // Time per item processed rather than per iteration, for two benchmarks that do different amounts of work.
    bool perItem = false;
};

class PairedRuns : public benchmark::ConsoleReporter {
public:
    explicit PairedRuns(std::vector<PairedMeasure> measures) : m_measures(std::move(measures)) {}

    // Rounds: LUMO_BENCH_ROUNDS, 5 unless set. LUMO_BENCH_MEASURES (names separated by commas) runs only those
    // measures. With a --benchmark_filter of its own the command line's selection runs once, and a measure gets
    // the one ratio it then has.
    void run()
    {
        const std::string filter = benchmark::GetBenchmarkFilter();
        const char *only = std::getenv("LUMO_BENCH_MEASURES");
        if (only) {
            const std::string chosen = std::string(",") + only + ",";
            m_measures.erase(std::remove_if(m_measures.begin(), m_measures.end(),
                                            [&](const PairedMeasure &m) { return chosen.find("," + m.name + ",") == std::string::npos; }),
                             m_measures.end());
        }
        if (!filter.empty() && filter != "." && filter != "all") {
            benchmark::RunSpecifiedBenchmarks(this);
        } else {
            std::string paired;
            for (const PairedMeasure &m : m_measures)
                paired += (paired.empty() ? "" : "|") + m.ours + "|" + m.yardstick;
            if (!only)
                benchmark::RunSpecifiedBenchmarks(this, "-^(" + paired + ")(/|$)");
            const char *env = std::getenv("LUMO_BENCH_ROUNDS");
            const int rounds = std::max(1, env ? std::atoi(env) : 5);
            for (int round = 0; round < rounds; ++round) {
                for (const PairedMeasure &m : m_measures) {
                    benchmark::RunSpecifiedBenchmarks(this, "^" + m.ours + "(/|$)");
                    benchmark::RunSpecifiedBenchmarks(this, "^" + m.yardstick + "(/|$)");
                }
            }
        }
        std::fflush(stdout);
        for (const PairedMeasure &m : m_measures)
            printRatio(m);
        std::fflush(stdout);
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            double seconds = run.real_accumulated_time / double(run.iterations);
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end() && items->second.value > 0)
                m_perItem[name].push_back(1.0 / items->second.value);
            m_seconds[name].push_back(seconds);
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    static double median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

    void printRatio(const PairedMeasure &m) const
    {
        const auto &times = m.perItem ? m_perItem : m_seconds;
        const auto a = times.find(m.ours);
        const auto b = times.find(m.yardstick);
        if (a == times.end() || b == times.end())
            return;
        // the rounds pair up in the order they ran
        std::vector<double> ratios;
        for (size_t i = 0; i < std::min(a->second.size(), b->second.size()); ++i) {
            if (b->second[i] > 0)
                ratios.push_back(a->second[i] / b->second[i]);
        }
        if (ratios.empty())
            return;
        std::printf("ratio %s %s/%s = %.2f (goal <= %g)\n", m.name.c_str(), m.ours.c_str(), m.yardstick.c_str(),
                    median(ratios), m.goal);
        std::string each;
        for (double r : ratios)
            each += " " + std::to_string(r).substr(0, 4);
        std::printf("  %s: %zu rounds:%s; median %.3f ms against %.3f ms%s\n", m.name.c_str(), ratios.size(),
                    each.c_str(), median(a->second) * 1000, median(b->second) * 1000, m.perItem ? " per item" : "");
    }

    std::vector<PairedMeasure> m_measures;
    std::map<std::string, std::vector<double>> m_seconds;
    std::map<std::string, std::vector<double>> m_perItem;
};
