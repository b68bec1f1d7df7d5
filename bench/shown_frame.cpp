// SPDX-License-Identifier: MIT
// orvanelle-shown-frame - which frame of the timeline an X screen shows now.
//
//   cd <checkout> && build/bin/orvanelle-shown-frame DISPLAY FIRST LAST
//
// Grabs the whole root window of DISPLAY (":N") once, reads the 320x200
// frame off it at the centre of each frame pixel's block where the demo's
// picture lies on a screen of that size (present/picture_fit.h), then draws
// frames FIRST to LAST of the demo's own timeline from the working
// directory's data/ and names the one the screen shows. Prints one line:
//
//   frame N at SECONDS grab MS ms differing PIXELS next NEXT
//
// SECONDS is the steady clock (CLOCK_MONOTONIC, the same in every process
// of the machine) halfway through the grab, MS how long the grab took,
// PIXELS how many of the 64,000 differ from frame N, NEXT how many differ
// from the best other frame. Counting shown frames this way asks nothing of
// the program shown, so any build, on any path, under Wine or not, is
// measured alike: two looks some seconds apart give its frames a second,
// to the grab's own length. Exits 1 when the screen cannot be grabbed or no
// frame of the range is within 1% of it or two are as close, 2 on a bad
// argument.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/frame.h"
#include "present/picture_fit.h"
#include "timeline/run.h"
#include "x_grab.h"

namespace {

using Steady = std::chrono::steady_clock;

// A match may differ in at most this many pixels: the blocks' centres are
// exact on every path seen so far, so this only leaves room for a path
// that blends a little more than the demo's own scaler.
constexpr int closeEnough = screenPixels / 100;

// The frame read off a grab of the whole screen: frame column c's block
// starts at fit.x + c * fit.width / 320, and the screen pixel at its centre
// (rounded down) is one of its own, away from the blended seams.
std::vector<std::uint32_t> frameOnScreen(const Screenshot &shot) {
    const PictureFit fit = fitPicture(shot.width, shot.height, screenWidth, screenHeight);
    std::vector<std::uint32_t> frame(screenPixels);
    for (int row = 0; row < screenHeight; ++row)
        for (int column = 0; column < screenWidth; ++column) {
            const int px = fit.x + (2 * column + 1) * fit.width / (2 * screenWidth);
            const int py = fit.y + (2 * row + 1) * fit.height / (2 * screenHeight);
            frame[std::size_t(row) * screenWidth + std::size_t(column)] =
                shot.pixels[std::size_t(py) * std::size_t(shot.width) + std::size_t(px)];
        }
    return frame;
}

int differing(const std::vector<std::uint32_t> &seen) {
    int count = 0;
    for (int i = 0; i < screenPixels; ++i)
        count += (pixel[i] & 0xffffff) != seen[std::size_t(i)] ? 1 : 0;
    return count;
}

// A whole decimal number of at most lastNamedFrame, or -1.
int frameNumber(const char *text) {
    char *end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > lastNamedFrame) return -1;
    return int(value);
}

} // namespace

int main(int argc, char **argv) {
    const int first = argc == 4 ? frameNumber(argv[2]) : -1;
    const int last = argc == 4 ? frameNumber(argv[3]) : -1;
    if (first < 0 || last < first) {
        std::fprintf(stderr, "usage: orvanelle-shown-frame DISPLAY FIRST LAST\n");
        return 2;
    }
    Steady::time_point before;
    Steady::time_point after;
    const Screenshot shot = grabScreen(argv[1], 0, -1, &before, &after);
    if (shot.width == 0) {
        std::fprintf(stderr, "orvanelle-shown-frame: cannot grab the screen of %s\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint32_t> seen = frameOnScreen(shot);
    const double seconds = std::chrono::duration<double>(before.time_since_epoch()).count() +
                           std::chrono::duration<double>(after - before).count() / 2;
    const double milliseconds = std::chrono::duration<double, std::milli>(after - before).count();
    StartedRun run = startRun();
    int best = -1;
    int bestCount = screenPixels + 1;
    int nextCount = screenPixels + 1;
    runFrames(run.state, FrameList{{{first, last}}}, [&](int n) {
        const int count = differing(seen);
        if (count < bestCount) {
            nextCount = bestCount;
            bestCount = count;
            best = n;
        } else if (count < nextCount) {
            nextCount = count;
        }
        return true;
    });
    std::printf("frame %d at %.6f grab %.1f ms differing %d next %d\n", best, seconds, milliseconds,
                bestCount, nextCount > screenPixels ? -1 : nextCount);
    if (bestCount > closeEnough || nextCount == bestCount) {
        std::fprintf(stderr,
                     "orvanelle-shown-frame: the screen shows none of frames %d-%d alone "
                     "(best %d differs in %d pixels, the next in %d)\n",
                     first, last, best, bestCount, nextCount);
        return 1;
    }
    return 0;
}
