// SPDX-License-Identifier: MIT
// picture_size.cpp - a frame at the size a capture writes; see picture_size.h.
#include "picture_size.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/frame.h"
#include "present/frame_scaler.h"
#include "present/picture_fit.h"

namespace {
// 200 rows on a 4:3 screen 320 wide take the height of 240 square ones.
constexpr int stretchedHeight = 240;
constexpr int stretchNum = 5, stretchDen = 6; // 200 / 240

// Where fitFrame puts the picture in its output: the fit's top-left word.
PictureFit fitted{};
int fittedPitch = 0;

// A whole number from the front of text; false unless one is there.
bool readSide(std::string_view &text, int *side) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *side);
    if (ec != std::errc() || end == text.data()) return false;
    text.remove_prefix(std::size_t(end - text.data()));
    return true;
}
} // namespace

int videoWidth(int scale) {
    return screenWidth * scale;
}

int videoHeight(int scale) {
    return stretchedHeight * scale;
}

int sourceRow(int y, int scale) {
    // Twice the centre, 2y + 1, over twice the row height, 2 * 1.2 * scale.
    return (2 * y + 1) * stretchNum / (2 * stretchDen * scale);
}

void scaleFrame(const std::uint32_t *words, int scale, std::uint32_t *out) {
    const int width = videoWidth(scale);
    int last = -1;
    for (int y = 0; y < videoHeight(scale); ++y) {
        std::uint32_t *line = out + std::size_t(y) * width;
        const int row = sourceRow(y, scale);
        if (row == last) {
            std::memcpy(line, line - width, std::size_t(width) * sizeof *line);
            continue;
        }
        const std::uint32_t *from = words + std::size_t(row) * screenWidth;
        for (int x = 0; x < screenWidth; ++x)
            std::fill_n(line + x * scale, scale, from[x]);
        last = row;
    }
}

bool parsePictureSize(const std::string &text, PictureSize *size, std::string *error) {
    std::string_view rest = text;
    PictureSize read{};
    const bool formed = readSide(rest, &read.width) && !rest.empty() && rest.front() == 'x' &&
                        (rest.remove_prefix(1), readSide(rest, &read.height)) && rest.empty();
    if (!formed) {
        *error = "--size takes WIDTHxHEIGHT, e.g. 1440x1080, not \"" + text + "\"";
        return false;
    }
    if (read.width < minPictureWidth || read.height < minPictureHeight ||
        read.width > maxPictureSide || read.height > maxPictureSide) {
        *error = "--size " + text + " is out of bounds: at least 320x240, at most " +
                 std::to_string(maxPictureSide) + " a side";
        return false;
    }
    if (read.width % 2 != 0 || read.height % 2 != 0) {
        *error = "--size " + text + " has an odd side; H.264's colour needs even ones";
        return false;
    }
    *size = read;
    return true;
}

void prepareFit(PictureSize size) {
    fitted = fitPicture(size.width, size.height, screenWidth, screenHeight);
    fittedPitch = size.width;
    prepareScaling(fitted, screenWidth, screenHeight);
}

void fitFrame(const std::uint32_t *words, std::uint32_t *out) {
    scaleIntoPicture(words, out + std::size_t(fitted.y) * fittedPitch + fitted.x, fittedPitch);
}
