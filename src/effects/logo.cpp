#include "effects/logo.h"

#include <algorithm>

#include "driver/assets.h"
#include "driver/clones.h"
#include "driver/frame.h"
#include "driver/rgb_unpack.h"

namespace {
constexpr int fullWeight = 255;
constexpr int rowBytes = screenWidth * 4;

// One logo row as pixel words, and that row of the frame after the blend.
std::uint32_t inkLine[logoWidth];
std::uint32_t blendLine[screenWidth];

// blendLine = row y of the frame cross-faded with inkLine, byte by byte:
// (old * (255 - a) + logo * a) / 256, integer division, 0-254 for bytes
// 0-255 and a 0-255. The sum is at most 255 * 255, so it fits 16 bits and
// AVX2 does sixteen bytes a multiply; the top byte is 0 in both words and
// stays 0. Unsigned, because the sum is never negative and the division
// then is a plain shift.
inline void crossFadeRow(int y, unsigned a) {
    const auto *old = reinterpret_cast<const std::uint8_t *>(pixel + y * screenWidth);
    const auto *ink = reinterpret_cast<const std::uint8_t *>(inkLine);
    auto *out = reinterpret_cast<std::uint8_t *>(blendLine);
    const std::uint16_t keep = static_cast<std::uint16_t>(fullWeight - a);
    const std::uint16_t take = static_cast<std::uint16_t>(a);
    for (int i = 0; i < rowBytes; ++i)
        out[i] = static_cast<std::uint8_t>(
            static_cast<std::uint16_t>(old[i] * keep + ink[i] * take) >> 8);
}

// Row y (13-42) of the frame from blendLine, pixel by pixel through
// putPixel; the compiler makes it a plain copy.
inline void putLine(int y) {
    if (y < 0 || y >= screenHeight) return;
    for (int x = 0; x < screenWidth; ++x)
        putPixel(x, y, redOf(blendLine[x]), greenOf(blendLine[x]), blueOf(blendLine[x]));
}
} // namespace

// Built for AVX2 beside the baseline: the logo's bytes come in threes and
// unpack with byte shuffles, as the sky band's do, and the blend wants
// 16-bit multiplies.
ORVANELLE_AVX2_CLONES void drawLogo(int frame, int start) {
    if (frame <= start) return;
    // Subtracting in 64 bits keeps a start far below frame from overflowing.
    const unsigned a =
        static_cast<unsigned>(std::min<long long>((long long)frame - start, fullWeight));
    for (int r = 0; r < logoHeight; ++r) {
        unpackRow(logo + std::size_t(r) * logoWidth * 3, inkLine);
        crossFadeRow(logoTop + r, a);
        putLine(logoTop + r);
    }
}
