// SPDX-License-Identifier: MIT
// jump_bench.cpp - jumps back at 24 hours, with and without the checkpoints;
// see jump_bench.h.
#include "jump_bench.h"

#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/timeline.h"
#include "timeline/checkpoints.h"
#include "timeline/run.h"

const std::string jumpFromStartName = "jump back 10 s at 24 h, from frame 0";
const std::string jumpBackName = "jump back 10 s at 24 h";
const std::string jumpWorstName = "jump back at 24 h, worst landing";

namespace {

constexpr std::int64_t tenSeconds = 10 * framesPerSecond;
constexpr std::int64_t tenBack = lastOpenFrame - tenSeconds;
// The frame before the last checkpoint within the 24 hours: the landing
// with the most passes to run from its checkpoint.
constexpr std::int64_t worstLanding =
    lastOpenFrame / firstCheckpointSpacing * firstCheckpointSpacing - 1;
static_assert(worstLanding < lastOpenFrame && worstLanding > tenBack - firstCheckpointSpacing);

// Without checkpoints every pass up to the landing is run again.
void jumpFromStart(benchmark::State &st) {
    for (auto _ : st) {
        SceneState state = restartRun();
        runPassesUntil(state, tenBack);
        benchmark::DoNotOptimize(state);
    }
}

// Each jump from the run at 24 h; the run goes back there untimed.
void jumpThroughCheckpoints(benchmark::State &st, std::int64_t landing) {
    SceneState state = restartRun();
    runPassesUntil(state, lastOpenFrame);
    for (auto _ : st) {
        jumpTo(state, landing);
        benchmark::DoNotOptimize(state);
        st.PauseTiming();
        jumpTo(state, lastOpenFrame);
        st.ResumeTiming();
    }
}

} // namespace

void registerJumpBenchmarks() {
    benchmark::RegisterBenchmark(jumpFromStartName.c_str(), jumpFromStart)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(jumpBackName.c_str(), jumpThroughCheckpoints, tenBack)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(jumpWorstName.c_str(), jumpThroughCheckpoints, worstLanding)
        ->Unit(benchmark::kMillisecond);
}

std::vector<std::string> jumpBenchmarkNames() {
    return {jumpFromStartName, jumpBackName, jumpWorstName};
}
