// SPDX-License-Identifier: MIT
// png_output_test.cpp - pictures written as PNGs decode back byte for byte,
// whatever size came before through the same writer, and a failed write
// leaves nothing and says why.
#include "output/png_output.h"

#include <gtest/gtest.h>
#include <png.h>

#include <random>

#include "temp_dir.h"

namespace {
namespace fs = std::filesystem;

struct Decoded {
    int width = 0, height = 0;
    bool alpha = false;
    std::vector<std::uint8_t> pixels; // as the file holds them, 8-bit
};

Decoded decodePng(const fs::path &path) {
    const std::string bytes = readFile(path);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    Decoded decoded{int(image.width), int(image.height), image.format == PNG_FORMAT_RGBA, {}};
    // Anything but the two layouts the writer makes decodes as nothing.
    if (image.format != PNG_FORMAT_RGB && image.format != PNG_FORMAT_RGBA) {
        png_image_free(&image);
        return {};
    }
    decoded.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) return {};
    return decoded;
}

// Each case's bytes differ from their neighbours' in every channel, or are
// noise that deflate cannot shrink (its PNG is bigger than its pixels).
std::vector<std::uint8_t> picture(int width, int height, PngPixels layout, bool noise) {
    std::vector<std::uint8_t> bytes(std::size_t(width) * height * std::size_t(layout));
    std::mt19937 random(std::uint32_t(width * 7919 + height));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = noise ? std::uint8_t(random()) : std::uint8_t(i * 13 + i / 97);
    return bytes;
}

struct Case {
    const char *name;
    int width, height;
    PngPixels layout;
    bool noise;
};

// One writer for every case, in this order: a picture smaller than the
// one before must not take the old one's length, nor a bigger one overrun
// the buffer it was given.
TEST(PngWriter, EveryPictureDecodesBackByteForByteThroughOneWriter) {
    const Case cases[] = {
        {"a frame", 320, 200, PngPixels::rgb, false},
        {"one pixel", 1, 1, PngPixels::rgb, false},
        {"an icon with alpha", 48, 48, PngPixels::rgba, false},
        {"a picture bigger than any before", 1440, 1080, PngPixels::rgb, false},
        {"a small noise icon", 13, 5, PngPixels::rgba, true},
        {"noise bigger than it was as pixels", 256, 256, PngPixels::rgba, true},
        {"a frame after it", 320, 200, PngPixels::rgb, false},
    };
    TempDir dir;
    PngWriter writer;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.path / (std::string(c.name) + ".png");
        const auto pixels = picture(c.width, c.height, c.layout, c.noise);
        std::string error;
        ASSERT_TRUE(writer.write(path, pixels.data(), c.width, c.height, c.layout, &error))
            << error;
        const Decoded decoded = decodePng(path);
        EXPECT_EQ(decoded.width, c.width);
        EXPECT_EQ(decoded.height, c.height);
        EXPECT_EQ(decoded.alpha, c.layout == PngPixels::rgba);
        EXPECT_TRUE(decoded.pixels == pixels);
        if (c.noise) {
            EXPECT_GT(fs::file_size(path), pixels.size());
        }
    }
    // Each file alone, and nothing beside them.
    EXPECT_EQ(filesIn(dir.path).size(), std::size(cases));
}

TEST(PngWriter, AFailedWriteLeavesNoFileSaysWhyAndTheWriterStillWrites) {
    TempDir dir;
    PngWriter writer;
    const auto pixels = picture(8, 8, PngPixels::rgb, false);
    std::string error;
    EXPECT_FALSE(
        writer.write(dir.path / "missing" / "f.png", pixels.data(), 8, 8, PngPixels::rgb, &error));
    EXPECT_EQ(error.rfind("cannot write ", 0), 0u) << error;
    EXPECT_NE(error.find("f.png: "), std::string::npos) << error;
    EXPECT_TRUE(filesIn(dir.path).empty());
    ASSERT_TRUE(writer.write(dir.path / "f.png", pixels.data(), 8, 8, PngPixels::rgb, &error))
        << error;
    EXPECT_TRUE(decodePng(dir.path / "f.png").pixels == pixels);
}
} // namespace
