// SPDX-License-Identifier: MIT
// The table of where the run stood: a run put back at a checkpoint and run
// forward is the run that never jumped, frame for frame and bird for bird.
#include "timeline/checkpoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/frame.h"
#include "scene_fixture.h"
#include "timeline/run.h"

namespace {

using Frame = std::vector<std::uint32_t>;
constexpr int framesAfter = 3; // frames compared after each landing

// What a run holds at a frame, before drawing it, and the frames it then
// draws.
struct Snapshot {
    SceneState state;
    Bird flock[birdCount];
    RandomState random;
    Frame drawn[framesAfter];
};

Snapshot snapshot(SceneState &state) {
    Snapshot s;
    s.state = state;
    std::copy(std::begin(birds), std::end(birds), s.flock);
    s.random = randomState();
    for (Frame &frame : s.drawn) {
        runPass(state);
        frame.assign(pixel, pixel + screenPixels);
    }
    return s;
}

void expectSameRun(const Snapshot &got, const Snapshot &want) {
    EXPECT_EQ(got.state.frame, want.state.frame);
    EXPECT_EQ(got.state.scroll, want.state.scroll);
    EXPECT_EQ(got.state.beamPos, want.state.beamPos);
    EXPECT_EQ(got.state.wavePhase, want.state.wavePhase);
    EXPECT_EQ(std::memcmp(got.flock, want.flock, sizeof got.flock), 0) << "the flock differs";
    EXPECT_EQ(std::memcmp(&got.random, &want.random, sizeof got.random), 0)
        << "the random sequence stands elsewhere";
    for (int i = 0; i < framesAfter; ++i)
        EXPECT_TRUE(got.drawn[i] == want.drawn[i]) << "frame " << want.state.frame + i;
}

// A panorama, captions and a logo with something in every layer, so that a
// state put back wrong shows in the frames.
void loadPattern() {
    clearScene();
    const auto pano = patternPanorama();
    std::copy(pano.begin(), pano.end(), picture);
    for (int i = 0; i < textWidth * textHeight; i += 37)
        text[i] = std::uint8_t(i % 251);
    for (std::size_t i = 0; i < logoBytes; ++i)
        logo[i] = std::uint8_t(i * 7);
}

// A run from the start to frame n that never jumped, taken at n.
Snapshot freshAt(std::int64_t n) {
    SceneState state = restartRun();
    runPassesUntil(state, n);
    return snapshot(state);
}

constexpr std::int64_t spacing = firstCheckpointSpacing;

TEST(Checkpoints, JumpsLandOnTheFreshRunsFramesAndFlock) {
    loadPattern();
    // The start, the flock's first frames, each side of a checkpoint, a
    // caption between two, the closing captions over the logo past the
    // fourth, and a frame past where the run had been. Jumped to from the
    // run's furthest frame, in an order that goes back, forward past
    // checkpoints already kept, and forward past the furthest.
    const std::int64_t jumps[] = {
        spacing + 1, 0,           3 * spacing + 4601, 6, spacing - 1, 1600, spacing,
        5,           3 * spacing, 6 * spacing + 77};
    std::vector<Snapshot> want;
    for (const std::int64_t n : jumps)
        want.push_back(freshAt(n));
    SceneState state = restartRun();
    runPassesUntil(state, 4 * spacing);
    for (std::size_t i = 0; i < std::size(jumps); ++i) {
        SCOPED_TRACE("jump to frame " + std::to_string(jumps[i]));
        jumpTo(state, jumps[i]);
        expectSameRun(snapshot(state), want[i]);
    }
}

TEST(Checkpoints, AFullTableThinsAndStillLandsWithinOneSpacing) {
    // A table of its own, two passes apart at first: it fills at frame
    // 2046, 4092 and 8184 and keeps every other checkpoint each time.
    static CheckpointTable small;
    small.spacing = 2;
    constexpr std::int64_t last = 10000;
    const std::int64_t frames[] = {0, 1, 2045, 2047, 4093, 8184, 8191, 9999, last};
    std::vector<Snapshot> want;
    for (const std::int64_t n : frames)
        want.push_back(freshAt(n));

    SceneState state = restartRun();
    recordCheckpoint(state, small);
    while (state.frame < last) {
        runPass(state);
        recordCheckpoint(state, small);
    }
    EXPECT_EQ(small.spacing, 16);
    EXPECT_EQ(small.count, last / 16 + 1);
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE("frame " + std::to_string(frames[i]));
        SceneState landed = restoreCheckpoint(frames[i], small);
        EXPECT_EQ(landed.frame, frames[i] / 16 * 16);
        runPassesUntil(landed, frames[i]);
        expectSameRun(snapshot(landed), want[i]);
    }
}

TEST(Checkpoints, OnlyTheNextCheckpointDueIsKept) {
    const Snapshot start = freshAt(0);
    restartRun();
    // A state made up by hand at a later checkpoint's frame is not the run's.
    SceneState madeUp;
    madeUp.frame = 2 * spacing;
    recordCheckpoint(madeUp);
    EXPECT_EQ(checkpoints.count, 1);
    SceneState landed = restoreCheckpoint(2 * spacing + 5);
    expectSameRun(snapshot(landed), start);
}

TEST(Checkpoints, AnEmptyTableLandsAtTheStart) {
    const Snapshot start = freshAt(0);
    SceneState state = restartRun();
    runPassesUntil(state, 500);
    static CheckpointTable empty;
    SceneState landed = restoreCheckpoint(300, empty);
    expectSameRun(snapshot(landed), start);
}

} // namespace
