#include "effects/water.h"

#include <cmath>

#include "driver/frame.h"

namespace {
constexpr double nearlyTwoPi = 6.283;
constexpr double amplitude = 8.0;
constexpr float firstSpacing = 0.1f;
constexpr double spacingGrowth = 0.005; // added in double, stored as float
constexpr int mirrorRow = 127;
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
        const int source = waterSource(j, spacing, state);
        for (int k = 0; k < screenWidth; ++k) {
            const std::uint32_t word = pixelAt(k, source);
            putPixel(k, waterTop + j, redOf(word), greenOf(word), blueOf(word));
        }
        spacing = static_cast<float>(spacing + spacingGrowth);
    }
}
