// SPDX-License-Identifier: MIT
// picture_size.h - a frame at the size a capture writes: blown up for
// video by a whole scale, square pixels to 4:3, or shown as a screen of
// any size shows it.
//
// Two ways: a whole scale n (below), or any picture size as the demo's own
// display shows the frame at that size (fitFrame, further down).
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
#include <string>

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

// A video of a size that is no whole scale (1440x1080 is 4.5 times 320x240)
// shows the frame as the demo shows it on a screen of that size, through
// its own fit and scaler (present/picture_fit.h says how: 4x5 blocks at
// 1440x1080). Sides are even (H.264's 4:2:0 colour halves them) and within
// these bounds.
constexpr int minPictureWidth = 320, minPictureHeight = 240;
constexpr int maxPictureSide = 4096;

struct PictureSize {
    int width;
    int height;
};

// Reads "WxH". False with a reason in *error for another form, an odd side
// or one out of bounds.
bool parsePictureSize(const std::string &text, PictureSize *size, std::string *error);

// Prepares fitFrame for pictures of size (as parsePictureSize takes).
// Allocates; called once per video.
void prepareFit(PictureSize size);

// Writes words (320x200) into out, size.width * size.height words top row
// first, as prepared; the bars' words are left as they are (black in a
// buffer made zero).
void fitFrame(const std::uint32_t *words, std::uint32_t *out);
