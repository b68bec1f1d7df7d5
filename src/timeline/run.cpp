// SPDX-License-Identifier: MIT
// run.cpp - the one start-up of a run; see run.h.
#include "timeline/run.h"

#include "core/random.h"
#include "effects/birds.h"
#include "timeline/checkpoints.h"

StartedRun startRun(const AssetPaths &paths) {
    const AssetsRead read = loadAssets(paths);
    return {restartRun(), read};
}

SceneState restartRun() {
    // A no-op in a fresh process; a later run must not go on from where
    // the last one left the sequence.
    resetRandom();
    setupBirds();
    // A table of an earlier run holds the same flight (the flock depends
    // on nothing but its passes), but a fresh run owes nothing to it.
    clearCheckpoints();
    const SceneState start;
    recordCheckpoint(start);
    return start;
}
