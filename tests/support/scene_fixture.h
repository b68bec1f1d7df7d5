// SPDX-License-Identifier: MIT
// scene_fixture.h - helpers the scene's tests share: asset patterns, a
// scratch working folder, running the timeline the way the demo does, the
// capture tool's frames read back, and a command run through the shell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/scene.h"
#include "temp_dir.h"

// Panorama bytes that give every (column, row, channel) its own value, so an
// off-by-one column or row, or a red/blue swap, changes what is read:
// red = column & 255, green = (column >> 8) * 64 + row, blue = 255 - row.
std::uint8_t patternRed(int column, int row);
std::uint8_t patternGreen(int column, int row);
std::uint8_t patternBlue(int column, int row);
std::vector<std::uint8_t> patternPanorama();

// Clears the frame and all three asset buffers.
void clearScene();

// The demo's start-up after the display opens (flock set-up, with its random
// sequence from the start), then passes of the frame loop until `pixel`
// holds frame n. Returns the state for frame n, before its advance.
SceneState runToFrame(int n);

// The words of an 8-bit RGB PNG as 0x00RRGGBB, or empty if it cannot be read;
// width and height are set when it can.
std::vector<std::uint32_t> readPngWords(const std::filesystem::path &path, int *width, int *height);

// The name the capture tool gives frame n's PNG: frame-00042.png.
std::string framePngName(int n);

// Frame n as the capture tool wrote it into folder: its PNG's words, when
// it is 8-bit RGB of screenWidth x screenHeight; empty when it is not there
// or is another picture.
std::vector<std::uint32_t> capturedFrame(const std::filesystem::path &folder, int n);

// Runs a command line through the system's shell (sh, or cmd.exe on
// Windows); returns its exit status (-1 if it did not exit).
int runCommand(const std::string &command);
