#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Keeps each benchmark's time per iteration so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const double scale = benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                 benchmark::GetTimeUnitMultiplier(run.time_unit);
            nanoseconds_[run.benchmark_name()] = run.GetAdjustedRealTime() * scale;
            cpuNanoseconds_[run.benchmark_name()] = run.GetAdjustedCPUTime() * scale;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Of(const std::string& name) const { return Find(nanoseconds_, name); }
    // The process's own time, which other work on a shared machine inflates far less.
    double CpuOf(const std::string& name) const { return Find(cpuNanoseconds_, name); }

  private:
    static double Find(const std::map<std::string, double>& times, const std::string& name) {
        const auto found = times.find(name);
        return found == times.end() ? 0.0 : found->second;
    }

    std::map<std::string, double> nanoseconds_;
    std::map<std::string, double> cpuNanoseconds_;
};
