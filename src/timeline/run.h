// SPDX-License-Identifier: MIT
// run.h - a run of the timeline from its start, the one start-up of the demo
// and of every tool, and the loop over the frames a tool is asked for.
//
// startRun loads the pictures, sets up the flock from the start of its
// random sequence and gives the state of frame 0; restartRun does the same
// over the pictures already in their buffers (tests and benchmarks fill them
// themselves). Either may be called again to begin a fresh run, whose flock
// draws what the first one drew. From there the demo calls runPass for each
// frame it shows, and a tool calls runFrames with its list of frames.
#pragma once

#include "core/assets.h"
#include "core/scene.h"
#include "timeline/frame_list.h"
#include "timeline/loop.h"

struct StartedRun {
    SceneState state;
    AssetsRead read; // what of each picture was read; the rest is black
};

// Loads the pictures from paths (the working directory's by default), then
// sets up the flock afresh.
StartedRun startRun(const AssetPaths &paths = {});

// Sets up the flock afresh over the pictures as they are in their buffers.
SceneState restartRun();

// Draws each frame of frames in order into `pixel`, calling prepare(n) just
// before frame n is drawn and sink(n) once it is; sink returns false to stop
// the run there. The passes before and between the ranges are run without
// drawing by catchUp(state, first), which must leave state at range.first as
// runPassesUntil does (a tool's may show its progress on the way); that
// leaves every drawn frame as it would be after passes that drew. Returns
// false when sink stopped it. state must not be past frames' first frame.
template <typename CatchUp, typename Prepare, typename Sink>
bool runFrames(SceneState &state, const FrameList &frames, CatchUp catchUp, Prepare prepare,
               Sink sink) {
    for (const FrameRange &range : frames.ranges) {
        catchUp(state, range.first);
        while (state.frame <= range.last) {
            const int drawn = static_cast<int>(state.frame); // at most range.last
            prepare(drawn);
            runPass(state);
            if (!sink(drawn)) return false;
        }
    }
    return true;
}

template <typename Prepare, typename Sink>
bool runFrames(SceneState &state, const FrameList &frames, Prepare prepare, Sink sink) {
    return runFrames(state, frames, runPassesUntil, prepare, sink);
}

template <typename Sink> bool runFrames(SceneState &state, const FrameList &frames, Sink sink) {
    return runFrames(
        state, frames, [](int) {}, sink);
}
