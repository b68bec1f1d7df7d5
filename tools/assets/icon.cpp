// SPDX-License-Identifier: MIT
// icon.cpp - the lighthouse icon cut from the panorama; see icon.h.
#include "icon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/assets.h"
#include "effects/beam.h"
#include "paint.h"

namespace {
constexpr int tileLeft = lampColumn - iconTile / 2;
constexpr int tileTop = 56;
constexpr int lampX = lampColumn - tileLeft;
constexpr int lampY = lampRow - tileTop;
constexpr float rayReach = 30.0f;  // columns from the lamp where a ray has faded out
constexpr float raySpread = 0.16f; // rows of half-height gained per column
constexpr float rayStrength = 0.7f;
constexpr Colour rayColour = {1.0f, 0.74f, 0.36f}; // the lamp's own warm light

// Light a ray adds at tile pixel (x, y): full along the lamp's row, fading
// quadratically out to rayReach and softened over half a row at its edges.
// The lantern's own five columns get none, so its glass keeps its mullions.
float rayLight(int x, int y) {
    const float dx = std::abs(float(x - lampX));
    const float dy = std::abs(float(y - lampY));
    if (dx < 3.0f || dx >= rayReach) return 0.0f;
    const float cover = std::clamp(0.5f + raySpread * dx + 0.5f - dy, 0.0f, 1.0f);
    const float fade = 1.0f - dx / rayReach;
    return rayStrength * cover * fade * fade;
}

// Coverage 0-1 of the rounded square at the centre of pixel (x, y) of an
// icon `size` wide: 1 inside, ramping to 0 over one pixel at the corners'
// arcs (radius one eighth of the side).
float cornerCover(int x, int y, int size) {
    const float radius = float(size) / 8.0f;
    const float cx = std::clamp(float(x) + 0.5f, radius, float(size) - radius);
    const float cy = std::clamp(float(y) + 0.5f, radius, float(size) - radius);
    const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
    return std::clamp(radius + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
}
} // namespace

void paintIconTile(const std::uint8_t *panorama, std::uint8_t *tile) {
    for (int y = 0; y < iconTile; ++y)
        for (int x = 0; x < iconTile; ++x) {
            const std::uint8_t *in =
                panorama + (std::size_t(tileTop + y) * pictureWidth + tileLeft + x) * 3;
            std::uint8_t *out = tile + (std::size_t(y) * iconTile + x) * 3;
            const float light = rayLight(x, y);
            if (light == 0.0f) {
                std::memcpy(out, in, 3);
                continue;
            }
            const Colour lit =
                addColour({float(in[0]) / 255.0f, float(in[1]) / 255.0f, float(in[2]) / 255.0f},
                          scaleColour(rayColour, light));
            out[0] = ditherByte(lit.r, x, y);
            out[1] = ditherByte(lit.g, x, y);
            out[2] = ditherByte(lit.b, x, y);
        }
}

void scaleIcon(const std::uint8_t *tile, int size, std::uint8_t *rgba) {
    // In units of 1/size of a tile pixel, tile pixel j spans [j*size,
    // (j+1)*size) and icon pixel i spans [i*64, (i+1)*64): every overlap is
    // a whole number, so the mean is exact before its one rounding.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            long sum[3] = {0, 0, 0};
            for (int ty = y * iconTile / size; ty * size < (y + 1) * iconTile; ++ty) {
                const long wy = std::min((ty + 1) * size, (y + 1) * iconTile) -
                                std::max(ty * size, y * iconTile);
                for (int tx = x * iconTile / size; tx * size < (x + 1) * iconTile; ++tx) {
                    const long wx = std::min((tx + 1) * size, (x + 1) * iconTile) -
                                    std::max(tx * size, x * iconTile);
                    const std::uint8_t *in = tile + (std::size_t(ty) * iconTile + tx) * 3;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += wx * wy * in[c];
                }
            }
            constexpr long whole = long(iconTile) * iconTile;
            std::uint8_t *out = rgba + (std::size_t(y) * size + x) * 4;
            for (int c = 0; c < 3; ++c)
                out[c] = std::uint8_t((sum[c] + whole / 2) / whole);
            out[3] = std::uint8_t(std::lround(255.0f * cornerCover(x, y, size)));
        }
}
