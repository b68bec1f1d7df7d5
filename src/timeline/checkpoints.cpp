// SPDX-License-Identifier: MIT
// checkpoints.cpp - the table of where the run stood; see checkpoints.h.
#include "timeline/checkpoints.h"

#include <algorithm>
#include <iterator>

#include "timeline/loop.h"

CheckpointTable checkpoints;

namespace {

// Keeps kept[0], kept[2], kept[4], ... as kept[0], kept[1], kept[2], ...
void thin(CheckpointTable &table) {
    for (int i = 1; 2 * i < table.count; ++i)
        table.kept[i] = table.kept[2 * i];
    table.count = (table.count + 1) / 2;
    table.spacing *= 2;
}

// The index of table's latest checkpoint at or before frame; count > 0.
std::int64_t latestAtOrBefore(const CheckpointTable &table, std::int64_t frame) {
    return std::clamp<std::int64_t>(frame / table.spacing, 0, table.count - 1);
}

} // namespace

void recordCheckpoint(const SceneState &state, CheckpointTable &table) {
    if (state.frame != table.count * table.spacing) return;
    Checkpoint &kept = table.kept[table.count];
    kept.state = state;
    std::copy(std::begin(birds), std::end(birds), kept.flock);
    kept.random = randomState();
    table.count += 1;
    if (table.count == checkpointCapacity) thin(table);
}

SceneState restoreCheckpoint(std::int64_t frame, const CheckpointTable &table) {
    if (table.count == 0) {
        resetRandom();
        setupBirds();
        return SceneState{};
    }
    const Checkpoint &kept = table.kept[latestAtOrBefore(table, frame)];
    std::copy(std::begin(kept.flock), std::end(kept.flock), birds);
    setRandomState(kept.random);
    return kept.state;
}

void clearCheckpoints(CheckpointTable &table) {
    table.count = 0;
    table.spacing = firstCheckpointSpacing;
}

// Forward too, a checkpoint past where the run stands saves the passes up
// to it: after a jump back to the start, one to the end of what was seen.
void jumpNear(SceneState &state, std::int64_t frame) {
    const bool nearer = checkpoints.count > 0 &&
                        latestAtOrBefore(checkpoints, frame) * checkpoints.spacing > state.frame;
    if (frame < state.frame || nearer) state = restoreCheckpoint(frame);
}

void jumpTo(SceneState &state, std::int64_t frame) {
    jumpNear(state, frame);
    runPassesUntil(state, frame);
}
