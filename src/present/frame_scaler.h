// SPDX-License-Identifier: MIT
// frame_scaler.h - the frame enlarged into the 4:3 picture in one pass.
//
// For displays that only copy a finished picture to the screen (a window's
// surface), this does both of picture_fit.h's steps at once: every frame
// pixel becomes a block of the whole-factor size, and the last fraction is
// blended linearly with the neighbour, as if the sharp enlargement had been
// filtered to the picture's size. Pixel centres map onto pixel centres:
// output column j samples the sharp image at (j + 0.5) * sharp / picture -
// 0.5, the same on rows. A sample that falls between two sharp pixels of
// the same frame pixel is that frame pixel exactly, so blocks stay exact and
// only the seams between them are blended.
//
// prepareScaling builds, for one fit, the table of source columns (each
// frame column's run of output columns, and the seams with their weights)
// and the one of source rows and weights, and which output columns each
// stripe of a row reaches; scaleIntoPicture then writes each output row (or
// the parts of it that changed) from one frame row scaled across (a copy)
// or from two of them blended, each frame row scaled across once per frame.
// scaleChanges does the same for a display whose picture stays as it was
// given (a window's surface): it keeps the frame it last scaled, writes
// only where the next one differs and says which rows it wrote, so that
// only those need to reach the screen. The output is written past the cache
// where the processor can (x86-64): whoever shows the picture reads it
// next. Only prepareScaling allocates; it is called when the picture's size
// changes, never per frame.
#pragma once

#include <cstdint>
#include <span>

#include "present/picture_fit.h"

// Builds the tables for frames of frameWidth x frameHeight (positive) shown
// at fit. Replaces the tables of any earlier call, and forgets the frame
// scaleChanges last scaled: the picture's place is taken to hold nothing.
void prepareScaling(const PictureFit &fit, int frameWidth, int frameHeight);

// A frame row's columns in 32 stripes, stripeWidth columns each from the
// left (the last ones shorter or empty): bit s stands for columns
// s * stripeWidth to (s + 1) * stripeWidth - 1.
using Stripes = std::uint32_t;

// Columns in a stripe of a row frameWidth (positive) wide: frameWidth / 32
// rounded up, so that 32 stripes cover it.
constexpr int stripeWidth(int frameWidth) {
    return (frameWidth + 31) / 32;
}

// The stripes in which row and before (frameWidth words each) differ.
Stripes changedStripes(const std::uint32_t *row, const std::uint32_t *before, int frameWidth);

// Writes the picture of frame (frameWidth x frameHeight words, 0x00RRGGBB,
// as prepared) into to: fit.height rows of fit.width words, pitch words
// apart; to is the picture's top-left word, not the output's. Each channel
// of a blended pixel is (a * (256 - w) + b * w + 128) / 256 rounded down,
// w the weight 0-255 of the next pixel in 1/256: 0-255 for channels 0-255;
// its top byte is a's as it was (so frames of R, G, B, 255 words, as a
// canvas takes them, scale to opaque pixels alike).
// Does nothing before prepareScaling.
void scaleIntoPicture(const std::uint32_t *frame, std::uint32_t *to, int pitch);

// Picture rows first to end - 1.
struct RowSpan {
    int first;
    int end;
};

// The most spans scaleChanges returns for a picture pictureHeight rows tall:
// two spans are at least a row apart, so every other row at most.
constexpr int mostRowSpans(int pictureHeight) {
    return (pictureHeight + 1) / 2;
}

// scaleIntoPicture of frame into to, writing only the output pixels that
// sample a stripe that differs from the frame of the last call (every pixel
// on the first call after prepareScaling). For a to that keeps what it was
// given between calls: the result is then the whole picture of frame. Each
// row is compared whole first, as most rows are the same as the last
// frame's and those that are not differ in a stripe or two (birds,
// ripples). Returns the picture rows written into, top to bottom, each span
// as long as it goes and none where nothing was written (empty when nothing
// changed): what a display needs to send on. Valid until the next call or
// prepareScaling.
std::span<const RowSpan> scaleChanges(const std::uint32_t *frame, std::uint32_t *to, int pitch);
