// SPDX-License-Identifier: MIT
// loop.cpp - one pass of the frame loop, its layers in their order; see loop.h.
#include "timeline/loop.h"

#include "effects/beam.h"
#include "effects/birds.h"
#include "effects/captions.h"
#include "effects/logo.h"
#include "effects/sky.h"
#include "effects/water.h"
#include "timeline/checkpoints.h"

namespace {
bool flockFlies(const SceneState &state) {
    return state.frame >= birdsFirstFrame;
}
} // namespace

void drawFrame(const SceneState &state) {
    drawSky(state);
    if (beamVisible(state)) drawBeam(state);
    if (flockFlies(state)) flyBirds(state);
    drawWater(state);
    drawCaptions(0, captionsBeforeLogo, state.frame);
    drawLogo(state.frame, logoStart);
    drawCaptions(captionsBeforeLogo, captionCount, state.frame);
}

void runPass(SceneState &state) {
    drawFrame(state);
    advanceScene(state);
    recordCheckpoint(state);
}

void runPassesUntil(SceneState &state, std::int64_t frame) {
    while (state.frame < frame) {
        if (flockFlies(state)) flyBirds(state);
        advanceScene(state);
        recordCheckpoint(state);
    }
}
