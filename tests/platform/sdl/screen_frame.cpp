// SPDX-License-Identifier: MIT
// screen_frame.cpp - see screen_frame.h.
#include "screen_frame.h"

#include <cstddef>

std::vector<std::uint32_t> frameRowsOnScreen(const Screenshot &shot) {
    std::vector<std::uint32_t> rows;
    for (int row = 0; row < shot.height / blockHeight; ++row)
        for (int column = 0; column < frameWidth; ++column)
            rows.push_back(shot.pixels[std::size_t(row * blockHeight) * screenWide +
                                       std::size_t(column * blockWidth)]);
    return rows;
}
