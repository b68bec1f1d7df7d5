#include "effects/logo.h"

#include <algorithm>

#include "driver/assets.h"
#include "driver/frame.h"

namespace {
constexpr int fullWeight = 255;

// (old * (255 - a) + logo * a) / 256, integer division; 0-254 for channels
// 0-255 and a 0-255. Unsigned, because the sum is never negative and the
// division then is a plain shift.
unsigned crossFade(unsigned old, unsigned ink, unsigned a) {
    return (old * (fullWeight - a) + ink * a) / 256;
}
} // namespace

// Built for AVX2 beside the baseline for the same reason as the sky band: the
// logo's bytes come in threes, and unpacking them takes byte shuffles. The
// logo is indexed directly, not through a byte pointer that might alias the
// frame.
[[gnu::target_clones("avx2", "default")]] void drawLogo(int frame, int start) {
    if (frame <= start) return;
    // Subtracting in 64 bits keeps a start far below frame from overflowing.
    const unsigned a =
        static_cast<unsigned>(std::min<long long>((long long)frame - start, fullWeight));
    for (int r = 0; r < logoHeight; ++r) {
        const std::size_t row = std::size_t(r) * logoWidth * 3;
        for (int c = 0; c < logoWidth; ++c) {
            const std::size_t o = row + std::size_t(c) * 3;
            const std::uint32_t old = pixelAt(c, logoTop + r);
            putPixel(c, logoTop + r, int(crossFade(redOf(old), logo[o], a)),
                     int(crossFade(greenOf(old), logo[o + 1], a)),
                     int(crossFade(blueOf(old), logo[o + 2], a)));
        }
    }
}
