// The console report of Google Benchmark, keeping each benchmark's time per iteration so
// that a program can print its ratios to peers measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // CPU time (kernel time included) per iteration: the median where a benchmark runs
    // repeated, else its one run. Keyed by "Name/args", as benchmarks are named.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || run.run_type == Run::RT_Iteration)
                Times[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)]
                    = run.GetAdjustedCPUTime();
        }
    }

    // The time of name over the time of peer; none when either didn't run.
    std::optional<double> Ratio(const std::string& name, const std::string& peer) const
    {
        auto time = Times.find(name);
        auto peerTime = Times.find(peer);
        if (time == Times.end() || peerTime == Times.end() || peerTime->second <= 0)
            return std::nullopt;
        return time->second / peerTime->second;
    }

    // The time of name in the benchmarks' unit; none when it didn't run.
    std::optional<double> Time(const std::string& name) const
    {
        auto time = Times.find(name);
        return time == Times.end() ? std::nullopt : std::optional<double>(time->second);
    }

private:
    std::map<std::string, double> Times;
};
