// SPDX-License-Identifier: MIT
// screen_frame.h - the demo's 320x200 frame on the end-to-end tests' screen
// of 1600x1200, where the full-screen picture enlarges each frame pixel to
// an exact block of 5x6, and the frame read back from a screenshot of it,
// for the demo's tests and the Windows programs' alike to compare with the
// capture tool's frames.
#pragma once

#include <cstdint>
#include <vector>

#include "x_session.h"

inline constexpr int screenWide = 1600;
inline constexpr int screenTall = 1200;
inline constexpr int blockWidth = 5;
inline constexpr int blockHeight = 6;
inline constexpr int frameWidth = 320;
inline constexpr int frameHeight = 200;

// The frame's rows that a grab of the screen from a block's top row shows
// (shot.height / blockHeight of them, from the grab's first): the top-left
// pixel of each block. A grab of the whole screen gives the whole frame.
std::vector<std::uint32_t> frameRowsOnScreen(const Screenshot &shot);
