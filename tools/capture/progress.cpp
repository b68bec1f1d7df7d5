// SPDX-License-Identifier: MIT
// progress.cpp - the progress line on a terminal; see progress.h.
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace {
constexpr auto redrawEvery = std::chrono::milliseconds(200);
constexpr long long secondsPerMinute = 60;
} // namespace

std::string progressLine(long long done, long long total, double seconds, ProgressUnit unit) {
    char line[128];
    if (seconds <= 0 || done <= 0) {
        std::snprintf(line, sizeof line, "%s %lld/%lld  - %s  - left", unit.counted, done, total,
                      unit.rate);
        return line;
    }
    const double rate = double(done) / seconds;
    const auto left = static_cast<long long>(double(total - done) / rate);
    std::snprintf(line, sizeof line, "%s %lld/%lld  %.1f %s  %lld:%02lld left", unit.counted, done,
                  total, rate, unit.rate, left / secondsPerMinute, left % secondsPerMinute);
    return line;
}

void startProgress(Progress *progress, long long total, ProgressUnit unit,
                   std::chrono::steady_clock::duration quiet) {
    progress->terminal = isatty(STDERR_FILENO) != 0;
    progress->shown = false;
    progress->unit = unit;
    progress->total = total;
    progress->quiet = quiet;
    progress->start = progress->lastDrawn = std::chrono::steady_clock::now();
}

void showProgress(Progress *progress, long long done) {
    if (!progress->terminal) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - progress->start < progress->quiet) return;
    if (progress->shown && done < progress->total && now - progress->lastDrawn < redrawEvery)
        return;
    progress->shown = true;
    progress->lastDrawn = now;
    const double seconds = std::chrono::duration<double>(now - progress->start).count();
    // Trailing spaces wipe what a longer previous line left.
    std::fprintf(stderr, "\r%s    ",
                 progressLine(done, progress->total, seconds, progress->unit).c_str());
    std::fflush(stderr);
}

void endProgress(Progress *progress) {
    if (progress->shown) std::fputc('\n', stderr);
    progress->shown = false;
    progress->terminal = false;
}
