#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Prints as the console reporter does and keeps the fastest repetition of each benchmark, in
// processor time and in wall time: on a machine shared with other work the slower repetitions
// measure the other work too, and wall time also counts the waits for a processor.
class FastestReporter : public benchmark::ConsoleReporter {
public:
    FastestReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            keepFastest(cpu, run.run_name.function_name, run.GetAdjustedCPUTime());
            keepFastest(wall, run.run_name.function_name, run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The fastest time of `measured` over that of `baseline`; nothing when either did not run.
    static std::optional<double> ratio(const std::map<std::string, double>& times,
                                       const std::string& measured, const std::string& baseline) {
        const auto m = times.find(measured);
        const auto b = times.find(baseline);
        if (m == times.end() || b == times.end())
            return std::nullopt;
        return m->second / b->second;
    }

    std::map<std::string, double> cpu;
    std::map<std::string, double> wall;

private:
    static void keepFastest(std::map<std::string, double>& times, const std::string& name,
                            double time) {
        auto [it, inserted] = times.emplace(name, time);
        if (!inserted)
            it->second = std::min(it->second, time);
    }
};
