// SPDX-License-Identifier: MIT
// checkpoints.h - where the run stood every so many passes, so that a jump
// back lands at once instead of running every pass again from frame 0.
//
// Only the flock carries anything from one pass to the next (its birds and
// its place in the random sequence), and the scene state; each drawn frame
// writes the whole buffer afresh. So a checkpoint is those three as they
// stood when state.frame reached a multiple of the table's spacing, and a
// run put back at one and run forward (runPassesUntil) draws every frame
// after it exactly as the run that recorded it did.
//
//   recordCheckpoint(state)    after every pass: runPass and runPassesUntil
//                              call it, so every run fills the table as it goes
//   restoreCheckpoint(n)       back to the latest checkpoint at or before n
//   runPassesUntil(state, n)   then on to n, recording on the way
// or jumpTo(state, n), which does both, forward or back; jumpNear(state, n)
// is its first half, for a caller that runs the passes after it in chunks.
//
// The table is static and of fixed size, and nothing is allocated: it
// keeps a checkpoint every 8,192 passes (about 2 minutes of the timeline)
// for the first 38 hours, 0.8 MB in all. Once full, every other
// checkpoint is dropped and the spacing doubles, so that a run of any
// length is covered, ever more thinly: a jump back costs at most one
// spacing of passes, 8,191 within 38 hours (about a millisecond natively;
// bench/jump_bench.h), twice that up to 77 hours, and so on.
//
// A run begun by startRun or restartRun (timeline/run.h) keeps its frame 0
// there first; after that only the next checkpoint due is kept, in order,
// so that a state made up by hand (a test's far frame) is not taken for
// the run's unless it stands on that very frame. One run at a time, on one
// thread, as the flock itself.
#pragma once

#include <cstdint>

#include "core/random.h"
#include "core/scene.h"
#include "effects/birds.h"

constexpr int checkpointCapacity = 1024;
constexpr std::int64_t firstCheckpointSpacing = 8192;

struct Checkpoint {
    SceneState state;
    Bird flock[birdCount];
    RandomState random;
};

struct CheckpointTable {
    Checkpoint kept[checkpointCapacity]; // kept[i] at frame i * spacing
    int count = 0;                       // checkpoints kept, from frame 0 on
    std::int64_t spacing = firstCheckpointSpacing;
};

// The run's own table, filled by runPass and runPassesUntil.
extern CheckpointTable checkpoints;

// Keeps the run where it stands when state.frame is the next checkpoint
// due on table, and thins the table when that fills it.
void recordCheckpoint(const SceneState &state, CheckpointTable &table = checkpoints);

// Puts the flock and the random sequence back as they stood at table's
// latest checkpoint at or before frame (0 and up) and returns its state;
// with no checkpoint there (an empty table) the run's start: the flock set
// up afresh and SceneState{}.
SceneState restoreCheckpoint(std::int64_t frame, const CheckpointTable &table = checkpoints);

// Empties table, for a run from its start (restartRun does).
void clearCheckpoints(CheckpointTable &table = checkpoints);

// Brings the run to frame (0 and up), as if every pass up to it had run:
// forward from where it stands, or back through the run's table. pixel
// holds nothing of use until the next runPass draws frame.
void jumpTo(SceneState &state, std::int64_t frame);

// Brings the run as near to frame (0 and up) as it comes without a pass:
// to the run's latest checkpoint at or before frame when the run stands
// past frame or that checkpoint is past where it stands, else nowhere.
// runPassesUntil(state, frame) then ends the jump.
void jumpNear(SceneState &state, std::int64_t frame);
