#include "effects/logo.h"

#include <algorithm>
#include <cstring>

#include "driver/assets.h"
#include "driver/clones.h"
#include "driver/frame.h"
#include "driver/rgb_unpack.h"

namespace {
constexpr int fullWeight = 255;
constexpr int groups = logoWidth / unpackPixels;
static_assert(logoWidth == screenWidth && logoWidth % unpackPixels == 0);

using Bytes = std::uint8_t __attribute__((vector_size(32)));
using Lanes = std::uint16_t __attribute__((vector_size(32))); // sixteen 16-bit lanes

// to[k] = (old[k] * (255 - a) + ink[k] * a) / 256 for the 32 bytes k = 0-31,
// a 0-255, integer division. The sum is 0-65025, so sixteen-bit lanes hold
// it exactly, the division is a shift, and it may be formed as
// old * 256 - old + (ink - old) * a in wrap-around 16-bit arithmetic: one
// multiply instead of two, the same sum. AVX2 does sixteen bytes a multiply.
// The bytes are widened by interleaving with zero and narrowed by taking
// every low byte, each within a 16-byte half, so that the builds make them
// single unpack and pack instructions and the bytes come back in order.
// Vectors stay inside: passed or returned, they would change the calling
// convention between the builds.
[[gnu::always_inline]] inline void crossFadeBytes(const std::uint8_t *old, const std::uint8_t *ink,
                                                  std::uint16_t a, std::uint8_t *to) {
    const Bytes zero{};
    const Bytes low{0,  32, 1,  33, 2,  34, 3,  35, 4,  36, 5,  37, 6,  38, 7,  39,
                    16, 48, 17, 49, 18, 50, 19, 51, 20, 52, 21, 53, 22, 54, 23, 55};
    const Bytes high = low + 8;
    const Bytes pack{0,  2,  4,  6,  8,  10, 12, 14, 32, 34, 36, 38, 40, 42, 44, 46,
                     16, 18, 20, 22, 24, 26, 28, 30, 48, 50, 52, 54, 56, 58, 60, 62};
    Bytes o, i;
    std::memcpy(&o, old, sizeof o);
    std::memcpy(&i, ink, sizeof i);
    const Lanes oLow = Lanes(__builtin_shuffle(o, zero, low));
    const Lanes oHigh = Lanes(__builtin_shuffle(o, zero, high));
    const Lanes sumLow = (oLow << 8) - oLow + (Lanes(__builtin_shuffle(i, zero, low)) - oLow) * a;
    const Lanes sumHigh =
        (oHigh << 8) - oHigh + (Lanes(__builtin_shuffle(i, zero, high)) - oHigh) * a;
    const Bytes mixed = __builtin_shuffle(Bytes(sumLow >> 8), Bytes(sumHigh >> 8), pack);
    std::memcpy(to, &mixed, sizeof mixed);
}

// Logo pixels x to x + 7 of logo row r over frame row y, through putPixel:
// (old * (255 - a) + logo * a) / 256 per channel, 0-254 for a 0-255. The
// top byte is 0 in both words and stays 0. Unpacked, blended and stored in
// registers, the eight putPixel calls becoming one vector store.
[[gnu::always_inline]] inline void fadeGroup(const std::uint8_t *from, int skip, int x, int y,
                                             unsigned a) {
    std::uint32_t ink[unpackPixels], old[unpackPixels], mixed[unpackPixels];
    unpackGroup(from, skip, ink);
    std::memcpy(old, pixel + y * screenWidth + x, sizeof old);
    crossFadeBytes(reinterpret_cast<const std::uint8_t *>(old),
                   reinterpret_cast<const std::uint8_t *>(ink), static_cast<std::uint16_t>(a),
                   reinterpret_cast<std::uint8_t *>(mixed));
    for (int i = 0; i < unpackPixels; ++i)
        putPixel(x + i, y, redOf(mixed[i]), greenOf(mixed[i]), blueOf(mixed[i]));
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
        const std::uint8_t *row = logo + std::size_t(r) * logoWidth * 3;
        for (int g = 0; g < groups - 1; ++g)
            fadeGroup(row + g * unpackBytes, 0, g * unpackPixels, logoTop + r, a);
        fadeGroup(row + (groups - 1) * unpackBytes, unpackLastSkip, (groups - 1) * unpackPixels,
                  logoTop + r, a);
    }
}
