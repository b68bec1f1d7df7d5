// SPDX-License-Identifier: MIT
// Tests of the one-pass enlargement: exact blocks, blended seams only, and
// agreement with the two steps it stands for.
#include "present/frame_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "present/picture_fit.h"
#include "system_files.h"

namespace {

constexpr int frameWidth = 320;
constexpr int frameHeight = 200;
constexpr std::uint32_t guard = 0xA5A5A5A5u;

int channel(std::uint32_t p, int shift) {
    return int(p >> shift & 255);
}

// A frame in which every channel says something different: red the column,
// green the row, blue a mix that changes sharply between neighbours. A
// swapped axis, a shifted column or a crossed channel no longer matches.
std::vector<std::uint32_t> lopsidedFrame(int width, int height) {
    std::vector<std::uint32_t> frame(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                std::uint32_t(x * 7 & 255) << 16 | std::uint32_t(y * 5 & 255) << 8 |
                std::uint32_t((x * 37 + y * 101) & 255);
    return frame;
}

// The runs of rows of picture (pitch words a row) in which any word is not
// a guard, as first and one-past-last row.
std::vector<std::pair<int, int>> rowsNotGuards(const std::vector<std::uint32_t> &picture,
                                               int pitch) {
    std::vector<std::pair<int, int>> runs;
    const int height = int(picture.size() / std::size_t(pitch));
    for (int y = 0; y < height; ++y) {
        auto row = picture.begin() + std::ptrdiff_t(y) * pitch;
        if (std::all_of(row, row + pitch, [](std::uint32_t p) { return p == guard; })) continue;
        if (!runs.empty() && runs.back().second == y)
            runs.back().second = y + 1;
        else
            runs.push_back({y, y + 1});
    }
    return runs;
}

std::vector<std::pair<int, int>> asPairs(std::span<const RowSpan> spans) {
    std::vector<std::pair<int, int>> pairs;
    for (const RowSpan &rows : spans)
        pairs.push_back({rows.first, rows.end});
    return pairs;
}

// Scales frame into a buffer wider than the picture by a few guard words
// per row, and checks that the guards are untouched.
std::vector<std::uint32_t> scaled(const std::vector<std::uint32_t> &frame, int width, int height,
                                  const PictureFit &fit) {
    const int pitch = fit.width + 3;
    std::vector<std::uint32_t> out(std::size_t(pitch) * std::size_t(fit.height) + 3, guard);
    prepareScaling(fit, width, height);
    scaleIntoPicture(frame.data(), out.data(), pitch);
    std::vector<std::uint32_t> picture;
    for (int y = 0; y < fit.height; ++y) {
        for (int x = 0; x < pitch; ++x) {
            std::uint32_t p = out[std::size_t(y) * std::size_t(pitch) + std::size_t(x)];
            if (x < fit.width)
                picture.push_back(p);
            else
                EXPECT_EQ(p, guard) << "written past the picture in row " << y;
        }
    }
    for (std::size_t i = std::size_t(pitch) * std::size_t(fit.height); i < out.size(); ++i)
        EXPECT_EQ(out[i], guard) << "written past the last row";
    return picture;
}

TEST(FrameScalerTest, SmallCasesBlendOnlyAcrossTheSeam) {
    // Two frame pixels side by side, two above two below, each channel its
    // own. Blending halfway: (a * 128 + b * 128 + 128) / 256 per channel.
    const std::uint32_t a = 0x10FF00, b = 0x3000FF;
    const std::uint32_t mixed = 0x208080;
    struct Case {
        const char *name;
        std::vector<std::uint32_t> frame;
        int width, height;
        PictureFit fit;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        // Factor 1, 2 -> 3: the middle sample falls halfway.
        {"2 to 3 across", {a, b}, 2, 1, {2, 1, 0, 0, 3, 1}, {a, mixed, b}},
        // Factor 2, 4 -> 5: samples at 0, 0.7, 1.5, 2.3, 3.1 sharp pixels;
        // 0.7 and 2.3 fall between two sharp pixels of one block.
        {"4 to 5 across", {a, b}, 2, 1, {4, 1, 0, 0, 5, 1}, {a, a, mixed, b, b}},
        {"4 to 5 down", {a, b}, 1, 2, {1, 4, 0, 0, 1, 5}, {a, a, mixed, b, b}},
        // Both axes: the centre is the top pair's mix (0x800000) blended
        // with the bottom pair's (0x008080), each rounded down.
        {"4x4 to 5x5, centre",
         {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
         2,
         2,
         {4, 4, 0, 0, 5, 5},
         {0x000000, 0x000000, 0x800000, 0xFF0000, 0xFF0000, 0x000000, 0x000000, 0x800000, 0xFF0000,
          0xFF0000, 0x008000, 0x008000, 0x404040, 0x800080, 0x800080, 0x00FF00, 0x00FF00, 0x008080,
          0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00, 0x008080, 0x0000FF, 0x0000FF}},
        // Whole factors that fill the picture: blocks, no blend at all.
        {"2x1 to 6x2, exact",
         {a, b},
         2,
         1,
         {6, 2, 0, 0, 6, 2},
         {a, a, a, b, b, b, a, a, a, b, b, b}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> picture = scaled(c.frame, c.width, c.height, c.fit);
        ASSERT_EQ(picture.size(), c.expected.size());
        for (std::size_t i = 0; i < picture.size(); ++i)
            EXPECT_EQ(picture[i], c.expected[i]) << std::hex << "pixel " << std::dec << i;
    }
}

// The two steps done literally: the frame enlarged nearest-neighbour to the
// sharp size, then sampled linearly at the picture's pixel centres, in
// doubles. Returns the value and whether all four sharp pixels sampled come
// from one frame pixel (then the result must be that pixel exactly).
struct Reference {
    double red, green, blue;
    bool oneBlock;
};

Reference twoSteps(const std::vector<std::uint32_t> &frame, const PictureFit &fit, int x, int y) {
    const int factorX = fit.sharpWidth / frameWidth;
    const int factorY = fit.sharpHeight / frameHeight;
    auto along = [](int j, int picture, int sharp, int &lower, int &upper) {
        double s = (j + 0.5) * sharp / picture - 0.5;
        s = std::clamp(s, 0.0, double(sharp - 1));
        lower = int(std::floor(s));
        // A sample on a pixel's centre takes that pixel alone.
        upper = s > lower ? std::min(lower + 1, sharp - 1) : lower;
        return s - lower;
    };
    int x0, x1, y0, y1;
    const double fx = along(x, fit.width, fit.sharpWidth, x0, x1);
    const double fy = along(y, fit.height, fit.sharpHeight, y0, y1);
    auto at = [&](int sx, int sy) {
        return frame[std::size_t(sy / factorY) * frameWidth + std::size_t(sx / factorX)];
    };
    const std::uint32_t p00 = at(x0, y0), p10 = at(x1, y0), p01 = at(x0, y1), p11 = at(x1, y1);
    auto mix = [&](int shift) {
        double top = channel(p00, shift) * (1 - fx) + channel(p10, shift) * fx;
        double bottom = channel(p01, shift) * (1 - fx) + channel(p11, shift) * fx;
        return top * (1 - fy) + bottom * fy;
    };
    const bool oneBlock = x0 / factorX == x1 / factorX && y0 / factorY == y1 / factorY;
    return {mix(16), mix(8), mix(0), oneBlock};
}

TEST(FrameScalerTest, MatchesTheTwoStepsOnRealScreens) {
    const std::vector<std::uint32_t> frame = lopsidedFrame(frameWidth, frameHeight);
    struct Case {
        int outputWidth, outputHeight;
    };
    // 1600x1200 all blocks; 1920x1080 seams on both axes; 1366x768 an odd
    // fit; 1280x1024 blocks across, seams down; 200x150 smaller than the
    // frame; 1920x1080 last again, so a table replaced by a smaller one is
    // seen to be rebuilt in full.
    const Case cases[] = {{1600, 1200}, {1920, 1080}, {1366, 768},
                          {1280, 1024}, {200, 150},   {1920, 1080}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.outputWidth) + "x" + std::to_string(c.outputHeight));
        const PictureFit fit = fitPicture(c.outputWidth, c.outputHeight, frameWidth, frameHeight);
        std::vector<std::uint32_t> picture = scaled(frame, frameWidth, frameHeight, fit);
        ASSERT_EQ(picture.size(), std::size_t(fit.width) * std::size_t(fit.height));
        int blocksBroken = 0;
        int seamsOff = 0;
        int blended = 0;
        for (int y = 0; y < fit.height; ++y)
            for (int x = 0; x < fit.width; ++x) {
                const std::uint32_t p = picture[std::size_t(y) * std::size_t(fit.width) + x];
                const Reference r = twoSteps(frame, fit, x, y);
                const double want[] = {r.red, r.green, r.blue};
                const int shifts[] = {16, 8, 0};
                bool exact = true;
                bool near = true;
                for (int k = 0; k < 3; ++k) {
                    exact = exact && channel(p, shifts[k]) == int(want[k]);
                    // Two roundings of the weight and two of the sum.
                    near = near && std::abs(channel(p, shifts[k]) - want[k]) <= 2.0;
                }
                blended += !r.oneBlock;
                if (r.oneBlock && !exact && blocksBroken++ < 3)
                    ADD_FAILURE() << "block pixel (" << x << ", " << y << ") is " << std::hex << p;
                if (!near && seamsOff++ < 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << p
                                  << ", want about " << std::dec << want[0] << " " << want[1] << " "
                                  << want[2];
                EXPECT_EQ(p >> 24, 0u);
            }
        EXPECT_EQ(blocksBroken, 0);
        EXPECT_EQ(seamsOff, 0);
        // Exact whole factors leave nothing to blend; the rest do.
        if (fit.sharpWidth == fit.width && fit.sharpHeight == fit.height)
            EXPECT_EQ(blended, 0);
        else
            EXPECT_GT(blended, 0);
    }
}

// A frame of opaque canvas words (the top byte 255, as the web page hands
// them on) scales to opaque words of the same colours, the blended ones
// too: the page needs no second pass to make the picture opaque.
TEST(FrameScalerTest, AnOpaqueTopByteStaysOpaqueWithTheSameColours) {
    const std::vector<std::uint32_t> frame = lopsidedFrame(frameWidth, frameHeight);
    std::vector<std::uint32_t> opaque = frame;
    for (std::uint32_t &p : opaque)
        p |= 0xFF000000u;
    for (const auto &[outputWidth, outputHeight] : {std::pair{1920, 1080}, std::pair{1366, 768}}) {
        SCOPED_TRACE(std::to_string(outputWidth) + "x" + std::to_string(outputHeight));
        const PictureFit fit = fitPicture(outputWidth, outputHeight, frameWidth, frameHeight);
        const std::vector<std::uint32_t> plain = scaled(frame, frameWidth, frameHeight, fit);
        const std::vector<std::uint32_t> shown = scaled(opaque, frameWidth, frameHeight, fit);
        ASSERT_EQ(shown.size(), plain.size());
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            wrong += shown[i] != (plain[i] | 0xFF000000u);
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(FrameScalerTest, ReadsNothingPastTheFramesLastPixel) {
    // The frame ends where a page that cannot be read begins, so a read
    // past its last pixel (a whole vector loaded at the end of a row)
    // ends the test. The pictures are those of a frame anywhere else.
    const std::vector<std::uint32_t> source = lopsidedFrame(frameWidth, frameHeight);
    const std::size_t bytes = source.size() * sizeof source[0];
    auto *frame = static_cast<std::uint32_t *>(allocateGuarded(bytes));
    ASSERT_NE(frame, nullptr);
    std::copy(source.begin(), source.end(), frame);
    struct Case {
        int outputWidth, outputHeight;
    };
    for (const Case &c : {Case{1600, 1200}, Case{1920, 1080}, Case{1366, 768}, Case{640, 480},
                          Case{400, 300}, Case{200, 150}}) {
        SCOPED_TRACE(std::to_string(c.outputWidth) + "x" + std::to_string(c.outputHeight));
        const PictureFit fit = fitPicture(c.outputWidth, c.outputHeight, frameWidth, frameHeight);
        std::vector<std::uint32_t> picture(std::size_t(fit.width) * std::size_t(fit.height));
        prepareScaling(fit, frameWidth, frameHeight);
        scaleIntoPicture(frame, picture.data(), fit.width);
        EXPECT_TRUE(picture == scaled(source, frameWidth, frameHeight, fit));
    }
    freeGuarded(frame, bytes);
}

TEST(FrameScalerTest, ChangedStripesSayWhereRowsDiffer) {
    struct Case {
        const char *name;
        int width;
        std::vector<int> columns; // changed in the second row
        Stripes want;
    };
    // 320 wide: stripes of 10, all 32 used; 100: of 4, the last 25 columns
    // in stripes 0-24; 33: of 2, stripe 16 one column; 20: one column each.
    const Case cases[] = {
        {"same", 320, {}, 0},
        {"first and last column", 320, {0, 319}, 1u | 1u << 31},
        {"either side of a stripe's edge", 320, {9, 10}, 3u},
        {"one stripe, two columns", 320, {150, 159}, 1u << 15},
        {"narrow row, last column", 100, {99}, 1u << 24},
        {"odd width, lone last column", 33, {32}, 1u << 16},
        {"a column a stripe", 20, {0, 7, 19}, 1u | 1u << 7 | 1u << 19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> row = lopsidedFrame(c.width, 1), before = row;
        for (int x : c.columns)
            before[std::size_t(x)] ^= 0x00010000u;
        EXPECT_EQ(changedStripes(row.data(), before.data(), c.width), c.want);
    }
}

TEST(FrameScalerTest, OnlyChangedStripesAreWrittenAndTheResultIsAFullPicture) {
    // Frame b differs from a in whole rows (the first, one in the middle,
    // the last) and in lone pixels at the edges, beside a stripe's edge and
    // in the middle, so that the seams on every side of each must be
    // written and nothing else.
    const std::vector<std::uint32_t> a = lopsidedFrame(frameWidth, frameHeight);
    std::vector<std::uint32_t> b = a;
    for (int r : {0, 97, frameHeight - 1})
        for (int x = 0; x < frameWidth; ++x)
            b[std::size_t(r) * frameWidth + std::size_t(x)] ^= 0x00FF00FFu;
    struct Pixel {
        int x, y;
    };
    const Pixel lone[] = {{0, 40}, {frameWidth - 1, 41}, {9, 120}, {10, 121}, {155, 150}};
    for (Pixel p : lone)
        b[std::size_t(p.y) * frameWidth + std::size_t(p.x)] ^= 0x00FF00FFu;
    struct Case {
        int outputWidth, outputHeight;
    };
    // Whole blocks (1600x1200), seams both ways (1920x1080, 1366x768), a
    // picture smaller than the frame (200x150).
    for (const Case &c : {Case{1600, 1200}, Case{1920, 1080}, Case{1366, 768}, Case{200, 150}}) {
        SCOPED_TRACE(std::to_string(c.outputWidth) + "x" + std::to_string(c.outputHeight));
        const PictureFit fit = fitPicture(c.outputWidth, c.outputHeight, frameWidth, frameHeight);
        const int pitch = fit.width;
        const std::size_t size = std::size_t(pitch) * std::size_t(fit.height);
        auto unwritten = [](const std::vector<std::uint32_t> &picture) {
            return std::size_t(std::count(picture.begin(), picture.end(), guard));
        };
        // The first frame after the tables are built is written whole, even
        // one as black as a surface that was just cleared.
        prepareScaling(fit, frameWidth, frameHeight);
        const std::vector<std::uint32_t> black(a.size(), 0);
        std::vector<std::uint32_t> picture(size, guard);
        const std::vector<std::pair<int, int>> whole = {{0, fit.height}};
        EXPECT_EQ(asPairs(scaleChanges(black.data(), picture.data(), pitch)), whole);
        EXPECT_EQ(unwritten(picture), 0u);
        prepareScaling(fit, frameWidth, frameHeight);
        std::fill(picture.begin(), picture.end(), guard);
        scaleChanges(a.data(), picture.data(), pitch);
        EXPECT_EQ(unwritten(picture), 0u);
        // The same frame again: nothing is written at all.
        std::vector<std::uint32_t> untouched(size, guard);
        EXPECT_TRUE(scaleChanges(a.data(), untouched.data(), pitch).empty());
        EXPECT_EQ(unwritten(untouched), size);
        // Over a's picture, b's changes make b's full picture.
        scaleChanges(b.data(), picture.data(), pitch);
        std::vector<std::uint32_t> full(size);
        scaleIntoPicture(b.data(), full.data(), pitch);
        int wrong = 0;
        for (std::size_t i = 0; i < size; ++i)
            if (picture[i] != full[i] && wrong++ < 3)
                ADD_FAILURE() << "pixel " << i % std::size_t(pitch) << ", "
                              << i / std::size_t(pitch) << " kept from the frame before";
        EXPECT_EQ(wrong, 0);
        // And back: b was kept, so a's changes from it make a's picture.
        scaleChanges(a.data(), picture.data(), pitch);
        std::vector<std::uint32_t> fullA(size);
        scaleIntoPicture(a.data(), fullA.data(), pitch);
        EXPECT_TRUE(picture == fullA) << "the frame before was not the one kept";
        // Over guards, what b's changes write is the changed rows and little
        // more than the lone pixels' stripes: no more than the three rows
        // and five stripes of each, seams and blended rows on both sides
        // included, would cover. The rows said to be written are exactly
        // those that were, so a display that sends only them on loses
        // nothing and sends no row for nothing.
        prepareScaling(fit, frameWidth, frameHeight);
        std::vector<std::uint32_t> marked(size, guard);
        scaleChanges(a.data(), picture.data(), pitch);
        const std::vector<std::pair<int, int>> said =
            asPairs(scaleChanges(b.data(), marked.data(), pitch));
        EXPECT_EQ(said, rowsNotGuards(marked, pitch));
        EXPECT_GE(said.size(), 5u) << "separate changes merged into one span";
        const std::size_t written = size - unwritten(marked);
        const double rowShare = double(fit.height) / frameHeight + 2;
        const double stripeShare = double(fit.width) * stripeWidth(frameWidth) / frameWidth + 2;
        EXPECT_LE(double(written), 3 * rowShare * fit.width + 5 * rowShare * stripeShare);
        EXPECT_GT(written, 0u);
    }
}

} // namespace
