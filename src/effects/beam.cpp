#include "effects/beam.h"

#include <algorithm>
#include <cstdlib>

#include "driver/frame.h"

namespace {
constexpr double lampColumn = 191.0; // in panorama columns
constexpr int lampRow = 79;
constexpr int lastRow = 127;
constexpr double rowSteps = 49.0; // rows stepped from the lamp to the last row
constexpr double spread = 160.0;  // columns each side of the lamp at the far end
constexpr double brightness = 1.3;

// trunc(1.3 * trunc(half - |trunc(beamPos - half)|)), half = (320 - width) / 2.
int beamBoost(const SceneState &state) {
    const double half = (screenWidth - double(state.beamWidth)) / 2;
    const int d = std::abs(static_cast<int>(state.beamPos - half));
    return static_cast<int>(brightness * static_cast<int>(half - d));
}
} // namespace

bool beamVisible(const SceneState &state) {
    return state.beamPos < screenWidth - double(state.beamWidth);
}

void drawBeam(const SceneState &state) {
    const float lampX = static_cast<float>(lampColumn - state.scroll);
    const float stepLeft = static_cast<float>((spread - state.beamPos) / rowSteps);
    const float stepRight =
        static_cast<float>((spread - state.beamPos - state.beamWidth) / rowSteps);
    const int boost = beamBoost(state);
    float left = lampX;
    float right = lampX;
    for (int row = lampRow; row <= lastRow; ++row) {
        // Only the on-screen part of [trunc(left), right) is visited; the
        // columns skipped would be dropped anyway.
        const int first = std::max(static_cast<int>(left), 0);
        for (int k = first; k < screenWidth && double(k) < double(right); ++k) {
            const std::uint32_t old = pixelAt(k, row);
            putPixel(k, row, std::min(redOf(old) + boost, 255), std::min(greenOf(old) + boost, 255),
                     blueOf(old));
        }
        left = static_cast<float>(left - stepLeft);
        right = static_cast<float>(right - stepRight);
    }
}
