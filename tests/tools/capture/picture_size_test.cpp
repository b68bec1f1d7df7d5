// SPDX-License-Identifier: MIT
// picture_size_test.cpp - the video's whole-pixel enlargement and its rows,
// and the sizes that are no whole scale, fitted as the demo's display fits.
#include "picture_size.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/frame.h"

namespace {
// Every word names its own column and row, so a stray repeat or skip shows.
std::vector<std::uint32_t> numberedFrame() {
    std::vector<std::uint32_t> words(screenPixels);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            words[y * screenWidth + x] = std::uint32_t(x << 8 | y);
    return words;
}

class WholeScale : public ::testing::TestWithParam<int> {};

TEST_P(WholeScale, EveryOutputPixelIsItsNearestFramePixel) {
    const int n = GetParam();
    ASSERT_EQ(videoWidth(n), 320 * n);
    ASSERT_EQ(videoHeight(n), 240 * n);
    const auto words = numberedFrame();
    std::vector<std::uint32_t> out(std::size_t(videoWidth(n)) * videoHeight(n));
    scaleFrame(words.data(), n, out.data());
    for (int y = 0; y < videoHeight(n); ++y)
        for (int x = 0; x < videoWidth(n); ++x) {
            // The pixel's centre, in frame rows of 1.2n output rows each.
            const int row = int((y + 0.5) / (1.2 * n));
            ASSERT_EQ(out[std::size_t(y) * videoWidth(n) + x], std::uint32_t((x / n) << 8 | row))
                << "scale " << n << " at " << x << "," << y;
        }
}

TEST_P(WholeScale, RowsAreOneOrTwoHeightsWhoseMeanIsTheStretch) {
    const int n = GetParam();
    std::vector<int> height(screenHeight);
    for (int y = 0; y < videoHeight(n); ++y)
        ++height[sourceRow(y, n)];
    // Whole rows can only be the floor or the ceiling of 1.2n lines.
    const int low = 6 * n / 5, high = (6 * n + 4) / 5;
    for (int row = 0; row < screenHeight; ++row) {
        EXPECT_GE(height[row], low) << "row " << row;
        EXPECT_LE(height[row], high) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, WholeScale, ::testing::Values(1, 2, 3, 4, 5, 8),
                         [](const auto &info) {
                             // Appended, not "x" + ...: GCC 12 at -O3 sees a
                             // false overlap in the prepend (-Wrestrict).
                             std::string name = "x";
                             name += std::to_string(info.param);
                             return name;
                         });

TEST(WholeScale, OneRepeatsTheMiddleOfEveryFiveRows) {
    std::vector<int> shown;
    shown.reserve(12);
    for (int y = 0; y < 12; ++y)
        shown.push_back(sourceRow(y, 1));
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 2, 3, 4, 5, 6, 7, 7, 8, 9}));
    EXPECT_EQ(sourceRow(videoHeight(1) - 1, 1), 199);
}

// Where output pixel i of n samples a sharp image of `sharp` pixels, as
// the demo's scaler maps centres onto centres: the two sharp pixels it lies
// between, clamped at the edges.
std::pair<int, int> sharpNeighbours(int i, int n, int sharp) {
    const double at = (i + 0.5) * sharp / n - 0.5;
    const int low = std::clamp(int(std::floor(at)), 0, sharp - 1);
    return {low, std::min(low + 1, sharp - 1)};
}

std::uint8_t channel(std::uint32_t word, int shift) {
    return std::uint8_t(word >> shift);
}

// 1440x1080 is 4.5 times 320x240: each frame pixel is a 4x5 block of the
// 1280x1000 sharp image, stretched to the picture. A pixel that samples
// inside one block is that frame pixel exactly; one on a seam lies between
// its two neighbours in every channel. A frame of distinct colours shows a
// pixel taken from the wrong place.
TEST(FitFrame, BlocksAreExactAndSeamsLieBetweenTheirNeighbours) {
    std::vector<std::uint32_t> words(screenPixels);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            words[y * screenWidth + x] =
                std::uint32_t((x * 7 % 256) << 16 | (y * 13 % 256) << 8 | ((x + y) * 5 % 256));
    PictureSize size{};
    std::string error;
    ASSERT_TRUE(parsePictureSize("1440x1080", &size, &error)) << error;
    std::vector<std::uint32_t> out(std::size_t(size.width) * size.height);
    prepareFit(size);
    fitFrame(words.data(), out.data());
    int exact = 0, blended = 0;
    for (int y = 0; y < size.height; ++y) {
        const auto [top, bottom] = sharpNeighbours(y, 1080, 1000);
        for (int x = 0; x < size.width; ++x) {
            const auto [left, right] = sharpNeighbours(x, 1440, 1280);
            const std::uint32_t got = out[std::size_t(y) * size.width + x];
            if (left / 4 == right / 4 && top / 5 == bottom / 5) {
                ASSERT_EQ(got, words[top / 5 * screenWidth + left / 4]) << x << "," << y;
                ++exact;
                continue;
            }
            ++blended;
            for (int shift : {0, 8, 16}) {
                int low = 255, high = 0;
                for (int row : {top / 5, bottom / 5})
                    for (int column : {left / 4, right / 4}) {
                        low = std::min<int>(low, channel(words[row * screenWidth + column], shift));
                        high =
                            std::max<int>(high, channel(words[row * screenWidth + column], shift));
                    }
                ASSERT_GE(channel(got, shift), low) << x << "," << y;
                ASSERT_LE(channel(got, shift), high) << x << "," << y;
            }
        }
    }
    // A sample lands past a block's last sharp pixel in about a quarter of
    // the columns and a fifth of the rows; the rest, some 60%, are exact.
    EXPECT_GT(exact, size.width * size.height / 2);
    EXPECT_GT(blended, 0);
}

// 1920x1080 holds the same 1440x1080 picture between two black bars of 240
// columns each.
TEST(FitFrame, AWiderSizeHasThePictureBetweenBlackBars) {
    const auto words = numberedFrame();
    std::vector<std::uint32_t> narrow(std::size_t(1440) * 1080), wide(std::size_t(1920) * 1080);
    prepareFit({1440, 1080});
    fitFrame(words.data(), narrow.data());
    prepareFit({1920, 1080});
    fitFrame(words.data(), wide.data());
    for (int y = 0; y < 1080; ++y) {
        const std::uint32_t *row = wide.data() + std::size_t(y) * 1920;
        ASSERT_TRUE(std::all_of(row, row + 240, [](std::uint32_t w) { return w == 0; })) << y;
        ASSERT_TRUE(std::all_of(row + 1680, row + 1920, [](std::uint32_t w) { return w == 0; }))
            << y;
        ASSERT_TRUE(std::equal(row + 240, row + 1680, narrow.data() + std::size_t(y) * 1440)) << y;
    }
}

TEST(PictureSize, ReadsWidthByHeightWithinBoundsAndEven) {
    const struct {
        const char *text;
        bool ok;
        const char *reason;
    } cases[] = {
        {"1440x1080", true, ""},
        {"320x240", true, ""},
        {"4096x4096", true, ""},
        {"1920x1080", true, ""},
        {"1440", false, "WIDTHxHEIGHT"},
        {"1440x", false, "WIDTHxHEIGHT"},
        {"x1080", false, "WIDTHxHEIGHT"},
        {"1440x1080x2", false, "WIDTHxHEIGHT"},
        {"1440X1080", false, "WIDTHxHEIGHT"},
        {"-1440x1080", false, "out of bounds"},
        {"1440x1080 ", false, "WIDTHxHEIGHT"},
        {"318x240", false, "out of bounds"},
        {"320x238", false, "out of bounds"},
        {"4098x1080", false, "out of bounds"},
        {"99999999999x1080", false, "WIDTHxHEIGHT"},
        {"1441x1080", false, "odd"},
        {"1440x1081", false, "odd"},
    };
    for (const auto &c : cases) {
        PictureSize size{7, 7};
        std::string error;
        EXPECT_EQ(parsePictureSize(c.text, &size, &error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::to_string(size.width) + "x" + std::to_string(size.height), c.text);
        } else {
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
            EXPECT_EQ(size.width, 7) << "a rejected size is not stored";
        }
    }
}
} // namespace
