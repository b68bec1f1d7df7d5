// SPDX-License-Identifier: MIT
// loop.h - one pass of the frame loop, shared by the demo and every tool.
//
// The demo's start-up, after the sound calls, is loadAssets(), opening the
// display, setupBirds(); then for ever: runPass(state); show(pixel). Tools
// that need no display make the same calls without it, so a captured frame
// is exactly the frame the demo shows.
#pragma once

#include <cstdint>

#include "core/scene.h"

// Draws every layer of the frame for this state, in the order that decides
// what shows: sky, beam, birds, water (which mirrors those three), captions
// 0-3, logo, captions 4-6.
void drawFrame(const SceneState &state);

// drawFrame, then advanceScene, then recordCheckpoint (checkpoints.h).
// `pixel` then holds the frame drawn with the state's old frame number,
// ready to be shown.
void runPass(SceneState &state);

// Passes of the loop until state.frame reaches frame (none if it is there
// already), for opening partway into the timeline: each flies the flock and
// advances the state, as runPass does, but draws nothing else, since every
// drawn frame writes the whole buffer afresh and only the flock carries
// anything (its birds and its place in the random sequence) from one pass to
// the next. The next runPass then draws exactly what it would have after
// passes that drew; `pixel` holds nothing of use until then. Each pass is
// recorded in the run's checkpoints as runPass's is.
void runPassesUntil(SceneState &state, std::int64_t frame);
