// SPDX-License-Identifier: MIT
// progress_test.cpp - the progress line's text and its silence off a terminal.
#include "progress.h"

#include <gtest/gtest.h>

namespace {
struct LineCase {
    const char *name;
    long long done, total;
    double seconds;
    const char *line;
    ProgressUnit unit = framesUnit;
};

class ProgressLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProgressLine, ReadsDoneRateAndTimeLeft) {
    const LineCase &c = GetParam();
    EXPECT_EQ(progressLine(c.done, c.total, c.seconds, c.unit), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressLine,
    ::testing::Values(
        LineCase{"NothingYet", 0, 5401, 0.0, "frame 0/5401  - fps  - left"},
        LineCase{"NoTimeYet", 3, 5401, 0.0, "frame 3/5401  - fps  - left"},
        LineCase{"MinutesLeft", 600, 5401, 10.0, "frame 600/5401  60.0 fps  1:20 left"},
        LineCase{"RoundsSecondsDown", 100, 300, 1.0, "frame 100/300  100.0 fps  0:02 left"},
        LineCase{"Finished", 5401, 5401, 90.0, "frame 5401/5401  60.0 fps  0:00 left"},
        // The frame loop run unseen to the last frame a link opens at, and beyond.
        LineCase{"Passes", 1048576, 5184000, 0.125,
                 "pass 1048576/5184000  8388608.0 passes/s  0:00 left", passesUnit},
        LineCase{"PassesToTheLastFrame", 1000000000, 2147483646, 100.0,
                 "pass 1000000000/2147483646  10000000.0 passes/s  1:54 left", passesUnit},
        LineCase{"Sound", 3000, 8800, 2.0, "sound of frame 3000/8800  1500.0 fps  0:03 left",
                 soundUnit}),
    [](const auto &info) { return info.param.name; });
} // namespace
