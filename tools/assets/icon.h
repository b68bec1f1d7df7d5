// SPDX-License-Identifier: MIT
// icon.h - the desktop icon: the lighthouse of the panorama, shining.
//
// A 64x64 tile is cut from the painted panorama around the lantern (columns
// lampColumn-32 to lampColumn+31, rows 56-119: the whole tower with its
// cap, the headland under it and night sky above), and two warm rays are
// added running out level to both sides of the lamp, so that the tower
// reads as a lighthouse even at 48 pixels. Each icon size is sampled from
// that tile by area: a whole multiple (128, 256) keeps the art's square
// pixels sharp, 48 averages each 4/3-pixel cell. The corners are rounded
// and fully transparent; everything else is opaque.
#pragma once

#include <cstdint>

constexpr int iconTile = 64;
constexpr int iconSizes[] = {48, 128, 256};
constexpr int maxIconSize = 256;

// Paints the 64x64 tile, RGB, top row first, from panorama (1024 x 128 x 3
// bytes, as paintPanorama leaves it).
void paintIconTile(const std::uint8_t *panorama, std::uint8_t *tile);

// Samples the tile into rgba (size x size x 4 bytes, straight alpha); size
// 1 to maxIconSize. Each channel is the tile's area-weighted mean over the
// pixel, rounded to nearest; alpha is 255 except in the rounded corners.
void scaleIcon(const std::uint8_t *tile, int size, std::uint8_t *rgba);
