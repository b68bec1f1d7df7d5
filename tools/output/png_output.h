// SPDX-License-Identifier: MIT
// png_output.h - a picture as an 8-bit PNG output file, compressed once.
//
// The PNG is made in memory, in one pass of the compressor, into a buffer
// as big as libpng says any PNG of that picture can grow
// (PNG_IMAGE_PNG_SIZE_MAX), and then written as one output file
// (output_file.h): whole or not at all, and alone. The writer keeps that
// buffer, so a tool writing picture after picture of one size allocates
// for the first only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Bytes per pixel and their order: 8-bit red, green, blue, and for rgba a
// straight (not premultiplied) alpha.
enum class PngPixels { rgb = 3, rgba = 4 };

class PngWriter {
  public:
    // Writes width x height pixels (both positive; rows packed, top row
    // first) to path. False with "cannot write PATH: WHY" in *error, and
    // then no file.
    bool write(const std::filesystem::path &path, const std::uint8_t *pixels, int width, int height,
               PngPixels layout, std::string *error);

  private:
    std::vector<std::uint8_t> encoded;
};
