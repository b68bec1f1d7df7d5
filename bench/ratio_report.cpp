#include "ratio_report.h"

#include <algorithm>
#include <cstdio>

void RatioReport::ReportRuns(const std::vector<Run> &runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs)
        if (!run.error_occurred && run.iterations > 0)
            seconds.emplace_back(run.benchmark_name(),
                                 run.real_accumulated_time / double(run.iterations));
}

void printRatios(const RatioReport &report, const std::string &baseline,
                 const std::vector<std::string> &leaveOut) {
    double base = 0;
    for (const auto &[name, s] : report.seconds)
        if (name == baseline) base = s;
    if (base <= 0) {
        std::printf("\nno %s run: no ratios\n", baseline.c_str());
        return;
    }
    std::printf("\nAs a multiple of %s (%.2f us):\n", baseline.c_str(), base * 1e6);
    for (const auto &[name, s] : report.seconds)
        if (std::find(leaveOut.begin(), leaveOut.end(), name) == leaveOut.end())
            std::printf("  %-28s %10.2f us  %6.2fx\n", name.c_str(), s * 1e6, s / base);
}
