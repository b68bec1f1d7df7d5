// SPDX-License-Identifier: MIT
// Tests of the pacer's clock on the system's real time: the sleep returns
// only once its deadline has passed, and the pacer on it lets no frame
// through before its slot. Run on Linux and, under Wine, on Windows, where
// winpthreads' clock_nanosleep would fail at once for the monotonic clock
// and the pacer would never sleep. Only lower bounds are checked: how late
// a sleep wakes is the machine's, not the code's.
#include "platform/sdl/clock.h"

#include <gtest/gtest.h>

#include <string>

#include "present/pacer.h"

namespace {

constexpr std::int64_t us = 1'000;
constexpr std::int64_t ms = 1'000'000;

TEST(ClockTest, NeverGoesBack) {
    std::int64_t last = monotonicNow();
    for (int i = 0; i < 100'000; ++i) {
        const std::int64_t now = monotonicNow();
        ASSERT_GE(now, last) << "read " << i;
        last = now;
    }
}

TEST(ClockTest, SleepReturnsOnlyOnceItsDeadlineHasPassed) {
    struct Case {
        const char *name;
        std::int64_t ahead; // of the deadline, from now
    };
    // A time past and now return at once; the rest below, at and above a
    // timer's tick, and a whole frame, which the pacer asks for most.
    const Case cases[] = {
        {"a second ago", -1000 * ms},
        {"now", 0},
        {"a microsecond", 1 * us},
        {"100 microseconds", 100 * us},
        {"a millisecond", 1 * ms},
        {"2.5 ms", 2500 * us},
        {"a frame", nanosPerSecond / framesPerSecond},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t deadline = monotonicNow() + c.ahead;
        sleepUntilMonotonic(deadline);
        EXPECT_GE(monotonicNow(), deadline);
    }
}

TEST(ClockTest, PacerOnItLetsNoFrameThroughBeforeItsSlot) {
    constexpr PacerClock clock{monotonicNow, sleepUntilMonotonic};
    Pacer pacer;
    // Half a second of frames: frame n on the grid goes at or after the
    // grid's origin + n / 60 s, so the frames of any span cannot come
    // faster than 60 a second (a minute holds no more than 3,600). A stall
    // of the machine (a loaded sanitizer build) starts a new grid, so each
    // frame is held to its place on the grid it went out on.
    constexpr int frames = 30;
    waitForFrame(pacer, clock);
    const std::int64_t first = monotonicNow();
    for (int n = 1; n < frames; ++n) {
        waitForFrame(pacer, clock);
        const std::int64_t shown = monotonicNow();
        ASSERT_GE(shown, frameDeadline(pacer, pacer.gone)) << "frame " << n;
    }
    EXPECT_GE(monotonicNow() - first, frameDeadline(pacer, frames - 1) - frameDeadline(pacer, 0));
}

} // namespace
