// SPDX-License-Identifier: MIT
// png_file.cpp - one frame as a PNG, written whole and alone; see png_file.h.
#include "png_file.h"

#include "core/frame.h"

bool FramePngWriter::writeFrame(const std::filesystem::path &path, const std::uint32_t *words,
                                std::string *error) {
    return writePicture(path, words, screenWidth, screenHeight, error);
}

bool FramePngWriter::writePicture(const std::filesystem::path &path, const std::uint32_t *words,
                                  int width, int height, std::string *error) {
    const std::size_t pixels = std::size_t(width) * height;
    if (rgb.size() < pixels * 3) rgb.resize(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgb[i * 3] = static_cast<std::uint8_t>(redOf(words[i]));
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(greenOf(words[i]));
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(blueOf(words[i]));
    }
    return png.write(path, rgb.data(), width, height, PngPixels::rgb, error);
}
