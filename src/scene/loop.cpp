// loop.cpp - one pass of the frame loop, its layers in their order; see loop.h.
#include "scene/loop.h"

#include "effects/sky.h"
#include "effects/beam.h"
#include "effects/birds.h"
#include "effects/captions.h"
#include "effects/logo.h"
#include "effects/water.h"

void drawFrame(const SceneState &state) {
    drawSky(state);
    if (beamVisible(state)) drawBeam(state);
    if (state.frame >= birdsFirstFrame) flyBirds(state);
    drawWater(state);
    drawCaptions(0, captionsBeforeLogo, state.frame);
    drawLogo(state.frame, logoStart);
    drawCaptions(captionsBeforeLogo, captionCount, state.frame);
}

void runPass(SceneState &state) {
    drawFrame(state);
    advanceScene(state);
}
