// frame_scale.h - a 320x200 frame blown up for video, square pixels to 4:3.
//
// The screen shows 320x200 on a 4:3 display, so each pixel is 1.2 times as
// tall as it is wide. Scale n gives 320n x 240n: every column repeated n
// times, and output row Y showing the frame row under its centre,
// (2Y + 1) * 5 / (12n) rounded down: nearest-neighbour for the 1.2n stretch.
// At n = 1 the middle row of every five is shown twice (5 rows become 6);
// at n = 4 rows come out 5, 5, 4, 5 and 5 lines tall. Rows of unequal height were chosen over
// filtering: every output pixel is exactly one frame pixel, so an encoder sees hard edges to keep
// rather than blurred ones to smear further.
#pragma once

#include <cstdint>

constexpr int minVideoScale = 1;
constexpr int maxVideoScale = 8;

// 320 * scale.
int videoWidth(int scale);
// 240 * scale.
int videoHeight(int scale);

// The frame row shown on output row y: (2y + 1) * 5 / (12 * scale) rounded
// down, 0-199 for y in 0 to videoHeight(scale) - 1.
int sourceRow(int y, int scale);

// Writes the scaled picture of words (320x200) into out, videoWidth(scale) *
// videoHeight(scale) words, top row first.
void scaleFrame(const std::uint32_t *words, int scale, std::uint32_t *out);
