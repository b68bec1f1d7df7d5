// water.cpp - the rippling reflection of the sky band; see water.h.
#include "effects/water.h"

#include <cmath>

#include "scene/frame.h"
#include "simd/compiler.h"

namespace {
constexpr double nearlyTwoPi = 6.283;
constexpr double amplitude = 8.0;
constexpr float firstSpacing = 0.1f;
constexpr double spacingGrowth = 0.005; // added in double, stored as float
constexpr int mirrorRow = 127;

// Rewrites row `to` with the words of `from`, channel by channel. The
// restrict promise (the caller never passes a row of the water itself) lets
// the compiler see that the writes cannot change what it still has to read,
// so the loop becomes a plain vector copy.
// Kept out of line: inlined, the compiler looks at the row loop as part of
// the outer one and gives up on both. Built for AVX2 as well, to copy 32
// bytes a step.
ORVANELLE_AVX2_CLONES_OUT_OF_LINE void copyRow(const std::uint32_t *__restrict from, int to) {
    // Known to be on screen, putPixel's row test folds away.
    if (to < waterTop || to >= screenHeight) return;
    for (int k = 0; k < screenWidth; ++k)
        putPixel(k, to, redOf(from[k]), greenOf(from[k]), blueOf(from[k]));
}
} // namespace

// trunc((127 - j) + 8 sin(6.283 ((j / spacing + phase) / period))), at most 127.
int waterSource(int j, double spacing, const SceneState &state) {
    const double ripple =
        std::sin(nearlyTwoPi * ((j / spacing + state.wavePhase) / state.wavePeriod));
    const int source = static_cast<int>((mirrorRow - j) + amplitude * ripple);
    // No lower clamp: the lowest row reachable is 48, well inside the sky.
    return source >= waterTop ? mirrorRow : source;
}

void drawWater(const SceneState &state) {
    float spacing = firstSpacing;
    // Top down: every source row lies above the water, so none is read
    // after it has been overwritten.
    for (int j = 0; j < waterRows; ++j) {
        copyRow(&pixel[waterSource(j, spacing, state) * screenWidth], waterTop + j);
        spacing = static_cast<float>(spacing + spacingGrowth);
    }
}
