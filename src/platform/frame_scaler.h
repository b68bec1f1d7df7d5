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
// and the one of source rows and weights; scaleFrame then writes each
// output row from one frame row scaled across (a copy) or from two of them
// blended, each frame row scaled across once per frame. The output rows are
// written past the cache where the processor can (x86-64): whoever shows
// the picture reads it next. Only prepareScaling allocates; it is called
// when the picture's size changes, never per frame.
#pragma once

#include <cstdint>

#include "platform/picture_fit.h"

// Builds the tables for frames of frameWidth x frameHeight (positive) shown
// at fit. Replaces the tables of any earlier call.
void prepareScaling(const PictureFit &fit, int frameWidth, int frameHeight);

// Writes the picture of frame (frameWidth x frameHeight words, 0x00RRGGBB,
// as prepared) into to: fit.height rows of fit.width words, pitch words
// apart; to is the picture's top-left word, not the output's. Each channel
// of a blended pixel is (a * (256 - w) + b * w + 128) / 256 rounded down,
// w the weight 0-255 of the next pixel in 1/256: 0-255 for channels 0-255.
// Does nothing before prepareScaling.
//
// kept, when given, holds a flag for each frame row: nonzero where the row
// equals that of the frame whose picture to holds already. Output rows made
// only of kept rows are then left as they stand, so a quiet scene (a still
// sky over moving water) rewrites only the part of the picture that moved;
// the result is the same as with kept null, which writes every row.
void scaleFrame(const std::uint32_t *frame, std::uint32_t *to, int pitch,
                const std::uint8_t *kept = nullptr);
