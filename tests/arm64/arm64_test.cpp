// SPDX-License-Identifier: MIT
// The arm64 build (build-arm64/, cross-built with Clang) against this one:
// its programs, run under qemu-user in the checkout, must draw what this
// build draws. The scene's single-float arithmetic is kept from fusing
// multiplies and adds (-ffp-contract=off), which arm64 would otherwise do
// freely, so equal frames are a guarantee to keep, not luck; the frame
// digests from the first frame through the timeline's script to the last
// frame --start can open, and the capture tool's pictures at sizes whose
// last fraction the display's scaler blends, which arm64 does on its plain
// path and this build with SSE2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/timeline.h"
#include "scene_fixture.h"
#include "shell_word.h"

namespace {

namespace fs = std::filesystem;

// Frames 0-5400 are the script and its every caption, beam sweep and logo
// fade; 100000 is half an hour on, and lastOpenFrame the furthest --start
// opens.
const std::string digestFrames = "0-5400,100000," + std::to_string(lastOpenFrame);
constexpr std::size_t digestCount = 5401 + 2;

// The shell words that run a program of either build.
std::string native(const char *program) {
    return quoted(program);
}
std::string arm64(const char *program) {
    return quoted(ARM64_EMULATOR) + " " + quoted(program);
}

// Runs program (shell words) in the checkout with arguments; its standard
// output into out. True when it ended with 0.
bool runInCheckout(const std::string &program, const std::string &arguments, const fs::path &out) {
    return runCommand("cd " + quoted(ORVANELLE_SOURCE_DIR) + " && " + program + " " + arguments +
                      " >" + quoted(out.string())) == 0;
}

// "N DIGEST" lines by frame; a line of another form is kept under -1.
std::map<long long, std::string> readDigests(const fs::path &path) {
    std::map<long long, std::string> digests;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long long frame = -1;
        std::string digest;
        if (!(fields >> frame >> digest) || digest.size() != 16) frame = -1;
        digests[frame] = digest;
    }
    return digests;
}

TEST(Arm64, FrameDigestsAreTheNativeBuildsFromTheFirstFrameToTheLastOpenOne) {
    TempDir dir;
    ASSERT_TRUE(runInCheckout(native(NATIVE_FRAMES), "--digest --frames " + digestFrames,
                              dir.path / "native.txt"));
    ASSERT_TRUE(runInCheckout(arm64(ARM64_FRAMES), "--digest --frames " + digestFrames,
                              dir.path / "arm64.txt"));
    const auto mine = readDigests(dir.path / "native.txt");
    const auto theirs = readDigests(dir.path / "arm64.txt");
    ASSERT_EQ(mine.size(), digestCount);
    ASSERT_EQ(theirs.size(), digestCount);
    ASSERT_EQ(mine.count(-1), 0u);
    ASSERT_EQ(theirs.count(-1), 0u);
    EXPECT_EQ(theirs.rbegin()->first, lastOpenFrame);
    std::vector<long long> differing;
    for (const auto &[frame, digest] : mine) {
        const auto found = theirs.find(frame);
        if (found == theirs.end() || found->second != digest) differing.push_back(frame);
    }
    std::ostringstream first;
    for (std::size_t i = 0; i < differing.size() && i < 10; ++i)
        first << " " << differing[i];
    EXPECT_TRUE(differing.empty())
        << differing.size() << " frames differ, the first:" << first.str();
}

// Sizes that are no whole multiple of 320x240, so that the scaler blends
// the seams of its blocks, each with its black bars: 4.5 times (the
// release's video), a wide laptop screen, a square one, and one just over
// the smallest whole factor.
constexpr const char *sizes[] = {"1440x1080", "1366x768", "1000x1000", "642x482"};
// A caption over the panning panorama; the logo and the closing stanza.
constexpr int pictureFrames[] = {1628, 4480};

// pictureFrames as --frames takes them.
std::string pictureFrameList() {
    std::string list;
    for (const int n : pictureFrames)
        list += (list.empty() ? "" : ",") + std::to_string(n);
    return list;
}

TEST(Arm64, CapturedPicturesAtBlendedSizesAreTheNativeBuilds) {
    const std::pair<const char *, std::string> builds[] = {{"native", native(NATIVE_CAPTURE)},
                                                           {"arm64", arm64(ARM64_CAPTURE)}};
    for (const std::string size : sizes) {
        SCOPED_TRACE(size);
        TempDir dir;
        for (const auto &[name, program] : builds)
            ASSERT_TRUE(runInCheckout(program,
                                      "--frames " + pictureFrameList() + " --size " + size +
                                          " --out " + quoted((dir.path / name).string()),
                                      dir.path / "shown.txt"))
                << name;
        for (const int n : pictureFrames) {
            const std::string picture = framePngName(n);
            int width = 0, height = 0, armWidth = 0, armHeight = 0;
            const auto mine = readPngWords(dir.path / "native" / picture, &width, &height);
            const auto theirs = readPngWords(dir.path / "arm64" / picture, &armWidth, &armHeight);
            ASSERT_FALSE(mine.empty()) << picture;
            EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height), size);
            ASSERT_EQ(std::to_string(armWidth) + "x" + std::to_string(armHeight), size);
            std::size_t differing = 0;
            for (std::size_t i = 0; i < mine.size(); ++i)
                differing += mine[i] != theirs[i];
            EXPECT_EQ(differing, 0u) << picture << ": pixels that differ";
        }
    }
}

} // namespace
