// byte_blend.h - cross-fading 32 bytes of pixel words at once.
//
// The logo's fade and the captions' lighten blend are the same sum,
// (a * (255 - w) + b * w) / 256 per byte; this is it, built so that both
// layers' AVX2 and baseline builds get their own lowering (always inline).
#pragma once

#include <cstdint>
#include <cstring>

// to[k] = (a[k] * (255 - w) + b[k] * w) / 256 for the 32 bytes k = 0-31,
// w 0-255, integer division: 0-254 for bytes 0-255. The sum is 0-65025, so
// sixteen-bit lanes hold it exactly, the division is a shift, and it may be
// formed as a * 256 - a + (b - a) * w in wrap-around 16-bit arithmetic: one
// multiply instead of two, the same sum. AVX2 does sixteen bytes a multiply.
// The bytes are widened by interleaving with zero and narrowed by taking
// every low byte, each within a 16-byte half, so that the builds make them
// single unpack and pack instructions and the bytes come back in order.
// Vectors stay inside: passed or returned, they would change the calling
// convention between the builds.
[[gnu::always_inline]] inline void crossFadeBytes(const std::uint8_t *a, const std::uint8_t *b,
                                                  std::uint16_t w, std::uint8_t *to) {
    using Bytes = std::uint8_t __attribute__((vector_size(32)));
    using Lanes = std::uint16_t __attribute__((vector_size(32))); // sixteen 16-bit lanes
    const Bytes zero{};
    const Bytes low{0,  32, 1,  33, 2,  34, 3,  35, 4,  36, 5,  37, 6,  38, 7,  39,
                    16, 48, 17, 49, 18, 50, 19, 51, 20, 52, 21, 53, 22, 54, 23, 55};
    const Bytes high = low + 8;
    const Bytes pack{0,  2,  4,  6,  8,  10, 12, 14, 32, 34, 36, 38, 40, 42, 44, 46,
                     16, 18, 20, 22, 24, 26, 28, 30, 48, 50, 52, 54, 56, 58, 60, 62};
    Bytes x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    const Lanes xLow = Lanes(__builtin_shuffle(x, zero, low));
    const Lanes xHigh = Lanes(__builtin_shuffle(x, zero, high));
    const Lanes sumLow = (xLow << 8) - xLow + (Lanes(__builtin_shuffle(y, zero, low)) - xLow) * w;
    const Lanes sumHigh =
        (xHigh << 8) - xHigh + (Lanes(__builtin_shuffle(y, zero, high)) - xHigh) * w;
    const Bytes mixed = __builtin_shuffle(Bytes(sumLow >> 8), Bytes(sumHigh >> 8), pack);
    std::memcpy(to, &mixed, sizeof mixed);
}
