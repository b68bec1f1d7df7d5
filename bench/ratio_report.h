// ratio_report.h - Google Benchmark's console table, then each benchmark's
// time as a multiple of one chosen baseline benchmark.
//
// Ratios are of real time per iteration; a ratio below 1 is faster than the
// baseline. Runs reported as errors or skipped are left out of the ratios.
// With --benchmark_repetitions the ratios are of the medians, the baseline's
// median included; the other aggregates are left out.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

struct RatioReport : benchmark::ConsoleReporter {
    // name, real seconds per iteration; of the aggregates only "NAME_median"
    std::vector<std::pair<std::string, double>> seconds;

    void ReportRuns(const std::vector<Run> &runs) override;
};

// Prints "name  time  ratio" for every run but those named in leaveOut,
// against the run named baseline; says so and prints nothing else when that
// run is missing.
void printRatios(const RatioReport &report, const std::string &baseline,
                 const std::vector<std::string> &leaveOut);
