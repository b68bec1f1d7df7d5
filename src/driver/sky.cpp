#include "driver/sky.h"

#include "driver/assets.h"
#include "driver/frame.h"

void drawSky(const SceneState &state) {
    const int left = static_cast<int>(state.scroll);
    for (int y = 0; y < skyRows; ++y) {
        const std::uint8_t *row = picture + (std::size_t(y) * pictureWidth + left) * 3;
        for (int x = 0; x < screenWidth; ++x)
            putPixel(x, y, row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    }
}
