// frame_bench.cpp - whole frames timed against one frame's copy, and the search for the heaviest.
#include "frame_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "effects/birds.h"
#include "scene/frame.h"
#include "scene/loop.h"

const std::string frameCopyName = "memcpy 256000 bytes";

namespace {
constexpr int quietFrame = 0;
constexpr int captionFrame = 1600;
constexpr int searchLastFrame = 5400; // the script ends at 5111
constexpr int searchTimings = 5;      // per frame of the timeline
constexpr int finalists = 48;         // the slowest frames, timed again
constexpr int finalTimings = 200;     // per finalist
// Bird set-up seeds nothing: the C library starts rand() as if seeded with 1.
constexpr unsigned firstSeed = 1;

// The state the demo draws frame n with, the flock flown up to it.
SceneState stateAt(int n) {
    std::srand(firstSeed);
    setupBirds();
    SceneState state;
    runPassesUntil(state, n);
    return state;
}

using clock = std::chrono::steady_clock;

// The least of `timings` timings of drawFrame for this state.
clock::duration leastDrawTime(const SceneState &state, int timings) {
    clock::duration least = clock::duration::max();
    for (int i = 0; i < timings; ++i) {
        const auto start = clock::now();
        drawFrame(state);
        least = std::min(least, clock::now() - start);
    }
    return least;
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

void copyWords(benchmark::State &st, std::size_t words) {
    // Real bytes from a source the compiler cannot see into: left all zero
    // it would copy from the one zero page the kernel maps for untouched
    // memory, always in cache, or (Clang) turn the copy into a memset.
    std::vector<std::uint32_t> source(words, 0x00c08040u);
    std::vector<std::uint32_t> target(words);
    benchmark::DoNotOptimize(source.data());
    for (auto _ : st) {
        std::memcpy(target.data(), source.data(), words * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

int findHeaviestFrame() {
    // Each frame by the least of a few timings, then the slowest few again
    // by the least of many: on a shared machine one disturbed frame can
    // otherwise pass for the heaviest.
    std::vector<std::pair<clock::duration, int>> least;
    SceneState state = stateAt(0);
    while (state.frame <= searchLastFrame) {
        least.emplace_back(leastDrawTime(state, searchTimings), state.frame);
        advanceScene(state);
    }
    const auto slowestFirst = [](const auto &a, const auto &b) { return a.first > b.first; };
    std::partial_sort(least.begin(), least.begin() + finalists, least.end(), slowestFirst);
    std::vector<int> candidates;
    for (int i = 0; i < finalists; ++i)
        candidates.push_back(least[std::size_t(i)].second);
    std::sort(candidates.begin(), candidates.end());
    int heaviest = candidates.front();
    clock::duration longest{};
    state = stateAt(0);
    for (const int frame : candidates) {
        while (state.frame < frame)
            advanceScene(state);
        const clock::duration time = leastDrawTime(state, finalTimings);
        if (time > longest) {
            longest = time;
            heaviest = frame;
        }
    }
    return heaviest;
}

void registerFrameBenchmarks(int heaviest) {
    benchmark::RegisterBenchmark(frameCopyName.c_str(), copyWords, std::size_t(screenPixels));
    benchmark::RegisterBenchmark("frame 0 (quiet)", drawWholeFrame, quietFrame);
    benchmark::RegisterBenchmark("frame 1600 (caption)", drawWholeFrame, captionFrame);
    const std::string name = "frame " + std::to_string(heaviest) + " (heaviest)";
    benchmark::RegisterBenchmark(name.c_str(), drawWholeFrame, heaviest);
    benchmark::RegisterBenchmark("flock alone", flyFlock);
}
