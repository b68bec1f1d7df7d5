// SPDX-License-Identifier: MIT
// encoder_test.cpp - what of ffmpeg's messages is kept to show when it
// fails: its last lines, bounded however much it prints.
#include "encoder.h"

#include <gtest/gtest.h>

namespace {
TEST(LogTail, KeepsTheLastLinesWithinItsBounds) {
    const struct {
        const char *name;
        std::string printed;
        std::string shown;
    } cases[] = {
        {"nothing", "", "\n  (ffmpeg printed nothing)"},
        {"empty lines only", "\n\r\n\n", "\n  (ffmpeg printed nothing)"},
        {"two lines", "first\nConversion failed!\n", "\n  first\n  Conversion failed!"},
        {"a line without its end", "Error writing trailer", "\n  Error writing trailer"},
        {"a status line redrawn", "frame= 1\rframe= 2\rdone\n", "\n  frame= 1\n  frame= 2\n  done"},
        {"ten lines: the last eight", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
         "\n  3\n  4\n  5\n  6\n  7\n  8\n  9\n  10"},
        {"eight lines and a line without its end", "1\n2\n3\n4\n5\n6\n7\n8\nlast",
         "\n  2\n  3\n  4\n  5\n  6\n  7\n  8\n  last"},
        {"a line past 300 bytes", std::string(1000, 'x') + "\n", "\n  " + std::string(300, 'x')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogTail tail;
        // In pieces of 3 bytes, as a pipe may hand them over.
        for (std::size_t at = 0; at < c.printed.size(); at += 3)
            tail.add(c.printed.data() + at, std::min<std::size_t>(3, c.printed.size() - at));
        EXPECT_EQ(tail.text(), c.shown);
    }
}

// Whatever it printed, a hundred thousand lines of it, it keeps at most eight.
TEST(LogTail, StaysSmallHoweverMuchIsPrinted) {
    LogTail tail;
    const std::string line = std::string(400, 'y') + "\n";
    for (int i = 0; i < 100000; ++i)
        tail.add(line.data(), line.size());
    EXPECT_EQ(tail.text().size(), 8 * (3 + 300u));
}

// The files ffmpeg was handed are named as the user knows them.
TEST(LogTail, NamesTheFilesAsTheUserKnowsThem) {
    LogTail tail;
    const std::string printed =
        "Error writing trailer of /proc/self/fd/4: No space left on device\n"
        "/proc/self/fd/3: Invalid data\n";
    tail.add(printed.data(), printed.size());
    EXPECT_EQ(
        tail.text({{"/proc/self/fd/4", "out/clip.mp4"}, {"/proc/self/fd/3", "the song track"}}),
        "\n  Error writing trailer of out/clip.mp4: No space left on device"
        "\n  the song track: Invalid data");
}
} // namespace
