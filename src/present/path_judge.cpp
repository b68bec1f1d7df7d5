// SPDX-License-Identifier: MIT
// path_judge.cpp - spans of shown frames judged against the 60 Hz grid; see
// path_judge.h.
#include "present/path_judge.h"

#include <algorithm>

namespace {

// span.lost is in sixtieths of a nanosecond, so exact.
bool lostTooMany(const JudgedSpan &span) {
    return span.lost * 100 > lostSlotsPercent * span.time * framesPerSecond;
}

bool pathTookMost(const JudgedSpan &span) {
    return span.pathTime * 2 > span.time;
}

} // namespace

void restartJudge(PathJudge &judge) {
    judge.started = false;
    judge.span = JudgedSpan{};
}

bool judgeFrame(PathJudge &judge, std::int64_t shownAt, std::int64_t pathNanos) {
    if (!judge.started) {
        judge.started = true;
        judge.lastShown = shownAt;
        return false;
    }
    const std::int64_t gap = std::max<std::int64_t>(shownAt - judge.lastShown, 0);
    judge.lastShown = shownAt;
    JudgedSpan &span = judge.span;
    span.time += gap;
    // Past one period, at most one more; below none when the pacer
    // catches up after a late frame. In sixtieths of a nanosecond: exact.
    span.lost += std::min(gap * framesPerSecond - nanosPerSecond, nanosPerSecond);
    span.pathTime += std::clamp<std::int64_t>(pathNanos, 0, gap);
    span.frames += 1;
    if (span.time < judgedSpan) return false;
    judge.judged = span;
    span = JudgedSpan{};
    return lostTooMany(judge.judged) && pathTookMost(judge.judged);
}

int shownRateTenths(const JudgedSpan &span) {
    if (span.time <= 0) return 0;
    return static_cast<int>(std::int64_t(span.frames) * nanosPerSecond * 10 / span.time);
}

int pathPercent(const JudgedSpan &span) {
    if (span.time <= 0) return 0;
    return static_cast<int>(span.pathTime * 100 / span.time);
}
