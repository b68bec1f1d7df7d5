// SPDX-License-Identifier: MIT
// scene_fixture.cpp - fixture assets and frame helpers shared by the tests; see scene_fixture.h.
#include "scene_fixture.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/assets.h"
#include "core/frame.h"
#include "timeline/run.h"

std::uint8_t patternRed(int column, int) {
    return static_cast<std::uint8_t>(column & 255);
}
std::uint8_t patternGreen(int column, int row) {
    return static_cast<std::uint8_t>((column >> 8) * 64 + row);
}
std::uint8_t patternBlue(int, int row) {
    return static_cast<std::uint8_t>(255 - row);
}

std::vector<std::uint8_t> patternPanorama() {
    std::vector<std::uint8_t> bytes(pictureBytes);
    for (int r = 0; r < pictureHeight; ++r)
        for (int c = 0; c < pictureWidth; ++c) {
            std::uint8_t *p = &bytes[(std::size_t(r) * pictureWidth + c) * 3];
            p[0] = patternRed(c, r);
            p[1] = patternGreen(c, r);
            p[2] = patternBlue(c, r);
        }
    return bytes;
}

void clearScene() {
    std::memset(pixel, 0, sizeof pixel);
    std::memset(picture, 0, sizeof picture);
    std::memset(logo, 0, sizeof logo);
    std::memset(text, 0, sizeof text);
}

SceneState runToFrame(int n) {
    SceneState state = restartRun();
    runPassesUntil(state, n);
    drawFrame(state);
    return state;
}

std::vector<std::uint32_t> readPngWords(const std::filesystem::path &path, int *width,
                                        int *height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str())) return {};
    // Only true 8-bit RGB files pass: a grey or 16-bit PNG is not what was asked.
    const bool rgb8 = image.format == PNG_FORMAT_RGB;
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) || !rgb8) return {};
    *width = int(image.width);
    *height = int(image.height);
    std::vector<std::uint32_t> words(std::size_t(image.width) * image.height);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = (std::uint32_t(bytes[i * 3]) << 16) | (std::uint32_t(bytes[i * 3 + 1]) << 8) |
                   bytes[i * 3 + 2];
    return words;
}

std::string framePngName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", n);
    return name;
}

std::vector<std::uint32_t> capturedFrame(const std::filesystem::path &folder, int n) {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> words = readPngWords(folder / framePngName(n), &width, &height);
    if (width != screenWidth || height != screenHeight) return {};
    return words;
}
