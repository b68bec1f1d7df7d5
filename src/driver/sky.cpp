#include "driver/sky.h"

#include "driver/assets.h"
#include "driver/frame.h"

// The compiler turns this loop into byte shuffles, which the x86-64 baseline
// lacks, so an AVX2 copy is built beside the plain one and picked at start-up.
// `picture` is indexed directly, never through a byte pointer: a byte
// pointer may alias `pixel`, which forces a reload of the source per pixel
// and rules out vector code.
[[gnu::target_clones("avx2", "default")]] void drawSky(const SceneState &state) {
    const int left = static_cast<int>(state.scroll);
    for (int y = 0; y < skyRows; ++y) {
        const std::size_t row = (std::size_t(y) * pictureWidth + left) * 3;
        for (int x = 0; x < screenWidth; ++x) {
            const std::size_t o = row + std::size_t(x) * 3;
            putPixel(x, y, picture[o], picture[o + 1], picture[o + 2]);
        }
    }
}
