// SPDX-License-Identifier: MIT
// pacing_test.cpp - the frame on screen keeps to the clock from the start.
#include "demo_fixture.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "sanitizers.h"

namespace {

TEST_F(DemoTimelineTest, ShownFrameKeepsToTheClockFromTheStart) {
    constexpr double secondsIn = 9; // frame 540
    ASSERT_EQ(frames.size(), std::size_t(lastTold + 1));
    ASSERT_NE(startOnScreen(), 0u) << demoOutput(run);
    Seen first = lookForAFirstFrame();
    ASSERT_EQ(first.frames.size(), 1u) << "no early frame seen";
    // Each frame shows for a period from its place on the grid: frame 0's
    // place lies between these two moments.
    auto frameTime = [](int n) { return std::chrono::duration<double>(n / 60.0); };
    auto earliest = first.before - frameTime(first.frames[0] + 1);
    auto latest = first.after - frameTime(first.frames[0]);
    // Five looks a tenth of a second apart. None may be ahead of the clock.
    // Behind is judged by the closest look, and loosely: a stall of more
    // than two periods gives its time up by design, and a busy machine (two
    // cores, the sanitizer build beside other tests) has many, 21 frames'
    // worth in 9 s seen; a second behind would be a timeline 11% slow, or
    // one that stopped. How steady the pace is the pacer's own tests tell,
    // on a fake clock.
    constexpr int looks = 5;
    std::vector<Seen> later;
    for (int i = 0; i < looks; ++i) {
        std::this_thread::sleep_until(latest + std::chrono::duration<double>(secondsIn + 0.1 * i));
        later.push_back(look(lastTold));
    }
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    auto framesBetween = [](auto from, auto to) {
        return std::chrono::duration<double>(to - from).count() * 60;
    };
    double closestBehind = 1e9;
    for (const Seen &seen : later) {
        ASSERT_EQ(seen.frames.size(), 1u) << "the screen shows no one frame of 0-" << lastTold;
        int shown = seen.frames[0];
        double low = framesBetween(latest, seen.before) - 1;
        double high = framesBetween(earliest, seen.after);
        // Two frames of slack either way.
        EXPECT_LE(shown, high + 2) << "ahead of the clock";
        closestBehind = std::min(closestBehind, low - shown);
        RecordProperty("frame_" + std::to_string(&seen - later.data()),
                       std::to_string(shown) + " in " + std::to_string(low) + " to " +
                           std::to_string(high));
    }
    // A sanitizer build's demo draws too slowly to keep 60 frames a second on
    // a busy machine: there only "never ahead" is judged.
    if (!addressSanitized) {
        EXPECT_LE(closestBehind, 60) << "behind the clock";
    }
    RecordProperty("first_frame", first.frames[0]);
}

} // namespace
