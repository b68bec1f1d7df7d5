// SPDX-License-Identifier: MIT
// png_file.h - one 320x200 frame, or a picture of any size, as an 8-bit RGB
// PNG, written whole and alone.
//
// The PNG is made in memory and written as one output file
// (output/png_output.h): nothing shows under its name until it is
// complete, a failed write (a full disk, a vanished folder) leaves
// whatever stood there before, and captures running side by side into one
// folder never meet each other's files. One writer keeps its buffers from
// frame to frame, so a capture allocates for its first frame only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "output/png_output.h"

class FramePngWriter {
  public:
    // Writes words (320x200, 0x00RRGGBB, top row first) to path. On failure
    // returns false with a one-line reason in *error and leaves no file
    // behind.
    bool writeFrame(const std::filesystem::path &path, const std::uint32_t *words,
                    std::string *error);

    // The same for a picture of width x height words (both positive).
    bool writePicture(const std::filesystem::path &path, const std::uint32_t *words, int width,
                      int height, std::string *error);

  private:
    std::vector<std::uint8_t> rgb;
    PngWriter png;
};
