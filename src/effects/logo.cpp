#include "effects/logo.h"

#include <algorithm>

#include "driver/assets.h"
#include "driver/frame.h"

namespace {
constexpr int fullWeight = 255;

// (old * (255 - a) + logo * a) / 256, integer division.
int crossFade(int old, int ink, int a) {
    return (old * (fullWeight - a) + ink * a) / 256;
}
} // namespace

void drawLogo(int frame, int start) {
    if (frame <= start) return;
    // Subtracting in 64 bits keeps a start far below frame from overflowing.
    const int a = static_cast<int>(std::min<long long>((long long)frame - start, fullWeight));
    for (int r = 0; r < logoHeight; ++r) {
        const std::uint8_t *ink = logo + std::size_t(r) * logoWidth * 3;
        for (int c = 0; c < logoWidth; ++c) {
            const std::uint32_t old = pixelAt(c, logoTop + r);
            putPixel(c, logoTop + r, crossFade(redOf(old), ink[c * 3], a),
                     crossFade(greenOf(old), ink[c * 3 + 1], a),
                     crossFade(blueOf(old), ink[c * 3 + 2], a));
        }
    }
}
