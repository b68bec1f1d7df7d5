// SPDX-License-Identifier: MIT
// png_file_test.cpp - frames written as PNGs read back word for word, and failed writes.
#include "png_file.h"

#include <gtest/gtest.h>

#include "core/frame.h"
#include "scene_fixture.h"

namespace {
TEST(FramePng, DecodesBackToTheExactWords) {
    // Every channel differs from the others and varies along both axes, so a
    // red/blue swap, a flip or a row stride error shows.
    std::vector<std::uint32_t> words(screenPixels);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            words[y * screenWidth + x] =
                std::uint32_t((x & 255) << 16 | (y & 255) << 8 | ((x * 7 + y * 3 + 1) & 255));
    TempDir dir;
    std::string error;
    ASSERT_TRUE(FramePngWriter().writeFrame(dir.path / "f.png", words.data(), &error)) << error;
    int w = 0, h = 0;
    EXPECT_EQ(readPngWords(dir.path / "f.png", &w, &h), words);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    // Nothing but the finished file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(FramePng, FailureLeavesNoFileAndSaysWhy) {
    TempDir dir;
    const std::vector<std::uint32_t> words(screenPixels);
    std::string error;
    EXPECT_FALSE(FramePngWriter().writeFrame(dir.path / "missing" / "f.png", words.data(), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "missing"));
}
} // namespace
