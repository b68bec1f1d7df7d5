// SPDX-License-Identifier: MIT
// frame.cpp - the frame buffer's storage and its RGBA form; the writer is
// inline in frame.h.
#include "core/frame.h"

#include <bit>
#include <cstring>

std::uint32_t pixel[screenPixels];

// A word at a time where the bytes of a word lie low first, as on every
// target the demo is built for: red and blue swap places and the top byte
// is set, which compilers make a few shifts and masks over whole vectors
// (four bytes stored one by one cost WebAssembly 2 ns a pixel, several
// times the frame's own pass).
void toRgba(const std::uint32_t *from, std::size_t count, std::uint8_t *to) {
    if constexpr (std::endian::native == std::endian::little) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t p = from[i];
            const std::uint32_t word =
                0xFF000000u | (p & 0xFF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
            std::memcpy(to + 4 * i, &word, sizeof word);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            to[4 * i] = static_cast<std::uint8_t>(redOf(from[i]));
            to[4 * i + 1] = static_cast<std::uint8_t>(greenOf(from[i]));
            to[4 * i + 2] = static_cast<std::uint8_t>(blueOf(from[i]));
            to[4 * i + 3] = 255;
        }
    }
}
