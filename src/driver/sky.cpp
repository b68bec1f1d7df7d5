#include "driver/sky.h"

#include <cstring>

#include "driver/assets.h"
#include "driver/frame.h"

namespace {
constexpr int groupPixels = 4; // pixels unpacked per 16-byte load
constexpr int groupBytes = groupPixels * 3;

using Bytes = std::uint8_t __attribute__((vector_size(16)));
using Words = std::uint32_t __attribute__((vector_size(16)));

// One panorama row as pixel words, the sky band's staging line.
std::uint32_t skyLine[screenWidth];

// Unpacks the 320 pixels of panorama bytes from `first` on into skyLine:
// red, green, blue become (red << 16) | (green << 8) | blue. Each group of
// four pixels is one byte shuffle of a 16-byte load, reversing every three
// bytes and zeroing the fourth; the last group loads the 16 bytes that end
// where it ends, so that no load reaches past the panorama. Built for the
// processors that have the shuffle; the baseline's copy is slow but right.
inline void unpackRow(std::size_t first) {
    const Bytes zero{};
    // Indices 16 and up pick from `zero`.
    const Bytes reverse{2, 1, 0, 16, 5, 4, 3, 16, 8, 7, 6, 16, 11, 10, 9, 16};
    const Bytes reverseLast{6, 5, 4, 16, 9, 8, 7, 16, 12, 11, 10, 16, 15, 14, 13, 16};
    constexpr int groups = screenWidth / groupPixels;
    for (int g = 0; g < groups - 1; ++g) {
        Bytes in;
        std::memcpy(&in, picture + first + std::size_t(g) * groupBytes, sizeof in);
        const Words out = Words(__builtin_shuffle(in, zero, reverse));
        std::memcpy(skyLine + g * groupPixels, &out, sizeof out);
    }
    Bytes in;
    std::memcpy(&in, picture + first + std::size_t(groups) * groupBytes - sizeof in, sizeof in);
    const Words out = Words(__builtin_shuffle(in, zero, reverseLast));
    std::memcpy(skyLine + (groups - 1) * groupPixels, &out, sizeof out);
}

// Row y (0-127) of the frame from skyLine, pixel by pixel through putPixel;
// the compiler makes it a plain copy.
inline void putLine(int y) {
    if (y < 0 || y >= skyRows) return;
    for (int x = 0; x < screenWidth; ++x)
        putPixel(x, y, redOf(skyLine[x]), greenOf(skyLine[x]), blueOf(skyLine[x]));
}
} // namespace

[[gnu::target_clones("avx2", "ssse3", "default")]] void drawSky(const SceneState &state) {
    const int left = static_cast<int>(state.scroll);
    for (int y = 0; y < skyRows; ++y) {
        unpackRow((std::size_t(y) * pictureWidth + left) * 3);
        putLine(y);
    }
}
