#include "frame_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "driver/frame.h"
#include "driver/loop.h"
#include "effects/birds.h"

const std::string frameCopyName = "memcpy 256000 bytes";

namespace {
constexpr int quietFrame = 0;
constexpr int captionFrame = 1600;
constexpr int searchLastFrame = 5400; // the script ends at 5111
constexpr int searchTimings = 3;
// Bird set-up seeds nothing: the C library starts rand() as if seeded with 1.
constexpr unsigned firstSeed = 1;

std::uint32_t copySource[screenPixels];
std::uint32_t copyTarget[screenPixels];

// The state the demo draws frame n with, the flock flown up to it.
SceneState stateAt(int n) {
    std::srand(firstSeed);
    setupBirds();
    SceneState state;
    while (state.frame < n)
        runPass(state);
    return state;
}

void copyFrame(benchmark::State &st) {
    for (auto _ : st) {
        std::memcpy(copyTarget, copySource, sizeof copyTarget);
        benchmark::DoNotOptimize(copyTarget);
        benchmark::ClobberMemory();
    }
}

void drawWholeFrame(benchmark::State &st, int frame) {
    SceneState state = stateAt(frame);
    for (auto _ : st) {
        drawFrame(state);
        benchmark::ClobberMemory();
    }
}

void flyFlock(benchmark::State &st) {
    SceneState state = stateAt(captionFrame);
    for (auto _ : st) {
        flyBirds(state);
        benchmark::ClobberMemory();
    }
}
} // namespace

int findHeaviestFrame() {
    using clock = std::chrono::steady_clock;
    SceneState state = stateAt(0);
    int heaviest = 0;
    clock::duration longest{};
    while (state.frame <= searchLastFrame) {
        clock::duration least = clock::duration::max();
        for (int i = 0; i < searchTimings; ++i) {
            const auto start = clock::now();
            drawFrame(state);
            least = std::min(least, clock::now() - start);
        }
        if (least > longest) {
            longest = least;
            heaviest = state.frame;
        }
        advanceScene(state);
    }
    return heaviest;
}

void registerFrameBenchmarks(int heaviest) {
    benchmark::RegisterBenchmark(frameCopyName.c_str(), copyFrame);
    benchmark::RegisterBenchmark("frame 0 (quiet)", drawWholeFrame, quietFrame);
    benchmark::RegisterBenchmark("frame 1600 (caption)", drawWholeFrame, captionFrame);
    const std::string name = "frame " + std::to_string(heaviest) + " (heaviest)";
    benchmark::RegisterBenchmark(name.c_str(), drawWholeFrame, heaviest);
    benchmark::RegisterBenchmark("flock alone", flyFlock);
}
