// SPDX-License-Identifier: MIT
// The demo's own main on the null platform: with no desktop and no sound
// device it runs, ends when told, and shows exactly the frames the capture
// tool draws of the same files, so nothing of the demo's start-up or frame
// loop hides in a platform.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/frame.h"
#include "emulator.h"
#include "scene_fixture.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The frames the null display wrote, each screenPixels words; empty when the
// file holds no whole number of them.
std::vector<std::vector<std::uint32_t>> framesWritten(const fs::path &path) {
    const std::string bytes = readFile(path);
    const std::size_t frameBytes = screenPixels * sizeof(std::uint32_t);
    if (bytes.size() % frameBytes != 0) return {};
    std::vector<std::vector<std::uint32_t>> frames(bytes.size() / frameBytes,
                                                   std::vector<std::uint32_t>(screenPixels));
    for (std::size_t n = 0; n < frames.size(); ++n)
        std::memcpy(frames[n].data(), bytes.data() + n * frameBytes, frameBytes);
    return frames;
}

// Runs the demo on the null platform in the checkout, with no desktop to
// find, for frames frames from its opening frame; its status.
int runNullDemo(const std::string &arguments, int frames, const fs::path &out,
                const fs::path &said) {
    return runCommand("cd '" ORVANELLE_SOURCE_DIR "' && env -u DISPLAY -u WAYLAND_DISPLAY "
                      "ORVANELLE_NULL_FRAMES=" +
                      std::to_string(frames) + " ORVANELLE_NULL_OUT='" + out.string() + "' " +
                      programWords(NULL_DEMO) + " " + arguments + " >'" + said.string() + "' 2>&1");
}

TEST(NullDemo, ShowsTheFramesTheCaptureToolDraws) {
    struct Case {
        const char *name;
        int first;
        int count;
    };
    const Case cases[] = {
        {"from the start", 0, 8},
        {"a caption fading in", 1590, 20},
        {"beam and birds, after every pass before them", 3600, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path out = dir.path / "frames.raw";
        ASSERT_EQ(
            runNullDemo("--frame " + std::to_string(c.first), c.count, out, dir.path / "said.txt"),
            0)
            << readFile(dir.path / "said.txt");
        EXPECT_EQ(readFile(dir.path / "said.txt"), "");
        const auto frames = framesWritten(out);
        ASSERT_EQ(frames.size(), std::size_t(c.count));

        const std::string last = std::to_string(c.first + c.count - 1);
        ASSERT_EQ(runCommand("cd '" ORVANELLE_SOURCE_DIR "' && " + programWords(CAPTURE) +
                             " --frames " + std::to_string(c.first) + "-" + last + " --out '" +
                             (dir.path / "capture").string() + "' >/dev/null 2>&1"),
                  0);
        for (int n = 0; n < c.count; ++n) {
            const auto captured = capturedFrame(dir.path / "capture", c.first + n);
            ASSERT_EQ(captured.size(), std::size_t(screenPixels)) << "frame " << c.first + n;
            EXPECT_TRUE(frames[std::size_t(n)] == captured) << "frame " << c.first + n;
        }
    }
}

// Told nothing, --verbose says what the null platform lacks as the native
// one would say it, and ends when told with the status Escape gives.
TEST(NullDemo, SaysItIsSilentAndEndsWithZero) {
    TempDir dir;
    ASSERT_EQ(runNullDemo("--verbose", 1, dir.path / "frames.raw", dir.path / "said.txt"), 0);
    EXPECT_EQ(readFile(dir.path / "said.txt"),
              "orvanelle: no sound device could be opened; the demo is silent\n");
}

} // namespace
