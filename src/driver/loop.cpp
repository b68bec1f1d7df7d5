#include "driver/loop.h"

#include "driver/sky.h"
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
