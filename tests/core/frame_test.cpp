// SPDX-License-Identifier: MIT
// frame_test.cpp - putPixel's bounds, the channels' round trip and the RGBA form.
#include "core/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr std::uint32_t untouched = 0x00ABCDEF;

struct PutCase {
    const char *name;
    int x, y, r, g, b;
    int index; // -1: nothing may be written
    std::uint32_t word;
};

class PutPixel : public ::testing::TestWithParam<PutCase> {};

TEST_P(PutPixel, WritesOnlyInsideTheFrame) {
    const PutCase &c = GetParam();
    std::fill(std::begin(pixel), std::end(pixel), untouched);
    putPixel(c.x, c.y, c.r, c.g, c.b);
    for (int i = 0; i < screenPixels; ++i)
        ASSERT_EQ(pixel[i], i == c.index ? c.word : untouched) << "index " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PutPixel,
    ::testing::Values(PutCase{"TopLeftRed", 0, 0, 255, 0, 0, 0, 0x00FF0000},
                      PutCase{"BottomRight", 319, 199, 1, 2, 3, 63999, 0x00010203},
                      PutCase{"RowMajor", 5, 1, 9, 8, 7, 325, 0x00090807},
                      PutCase{"ColumnPastRight", 320, 0, 1, 1, 1, -1, 0},
                      PutCase{"RowPastBottom", 0, 200, 1, 1, 1, -1, 0},
                      PutCase{"NegativeColumn", -1, 5, 1, 1, 1, -1, 0},
                      PutCase{"NegativeRow", 5, -1, 1, 1, 1, -1, 0},
                      PutCase{"FarNegative", -2147483647, -2147483647, 1, 1, 1, -1, 0}),
    [](const auto &info) { return info.param.name; });

TEST(PixelWord, ChannelsReadBackAsWritten) {
    const int channels[][3] = {{0, 0, 0}, {255, 255, 255}, {1, 2, 3}, {254, 0, 128}, {0, 255, 0}};
    for (const auto &ch : channels) {
        putPixel(17, 33, ch[0], ch[1], ch[2]);
        const std::uint32_t w = pixelAt(17, 33);
        EXPECT_EQ(redOf(w), ch[0]);
        EXPECT_EQ(greenOf(w), ch[1]);
        EXPECT_EQ(blueOf(w), ch[2]);
        EXPECT_EQ(w >> 24, 0u);
    }
}

// Each word becomes its red, green, blue and an opaque alpha byte, in that
// order, whatever its top byte held; nothing is written past count words.
TEST(PixelWord, ToRgbaGivesRedGreenBlueAndOpaqueAlpha) {
    const std::uint32_t words[] = {0x00000000u, 0x00FFFFFFu, 0x00010203u, 0x00FE0080u,
                                   0xFF00FF00u, 0x12345678u, 0x00ABCDEFu};
    std::uint8_t bytes[sizeof words + 4];
    std::memset(bytes, 0x5A, sizeof bytes);
    toRgba(words, std::size(words), bytes);
    for (std::size_t i = 0; i < std::size(words); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bytes[4 * i], words[i] >> 16 & 255);
        EXPECT_EQ(bytes[4 * i + 1], words[i] >> 8 & 255);
        EXPECT_EQ(bytes[4 * i + 2], words[i] & 255);
        EXPECT_EQ(bytes[4 * i + 3], 255);
    }
    for (std::size_t i = sizeof words; i < sizeof bytes; ++i)
        EXPECT_EQ(bytes[i], 0x5A);
}
} // namespace
