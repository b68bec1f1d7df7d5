// SPDX-License-Identifier: MIT
// png_file.cpp - one frame as a PNG, written whole and alone; see png_file.h.
#include "png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "core/frame.h"
#include "core/utf8_path.h"
#include "output/output_file.h"

bool writeFramePng(const std::filesystem::path &path, const std::uint32_t *words,
                   std::string *error) {
    return writePicturePng(path, words, screenWidth, screenHeight, error);
}

bool writePicturePng(const std::filesystem::path &path, const std::uint32_t *words, int width,
                     int height, std::string *error) {
    const std::size_t pixels = std::size_t(width) * height;
    std::vector<std::uint8_t> rgb(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgb[i * 3] = static_cast<std::uint8_t>(redOf(words[i]));
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(greenOf(words[i]));
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(blueOf(words[i]));
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // Asked for its size first, then made into a buffer of that size.
    png_alloc_size_t size = 0;
    std::vector<std::uint8_t> encoded;
    bool made =
        png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), width * 3, nullptr) != 0;
    if (made) {
        encoded.resize(size);
        made = png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), width * 3,
                                         nullptr) != 0;
    }
    if (!made) {
        *error = "cannot write " + utf8Name(path) + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return writeOutputFile(path, encoded.data(), size, error);
}
