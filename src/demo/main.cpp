// main.cpp - the demo: start-up in its fixed order, then the frame loop.
//
// Sound first, so that the song is loaded before anything shows; the
// display last before the flock, because a display that will not open ends
// the run with status 1 before the flock is set up or the song started.
// The loop has no way out of its own: ptc_update ends the process with
// status 0 on Escape or a close request. Its result is not tested, so a
// frame that fails to show costs that frame only. The song is therefore
// never released by the demo: the process's end releases it.
#include "scene/assets.h"
#include "scene/frame.h"
#include "scene/loop.h"
#include "scene/scene.h"
#include "effects/birds.h"
#include "platform/display.h"
#include "platform/sound.h"

namespace {

constexpr int softwareChannels = 32;
constexpr unsigned int soundFlags = 0;
constexpr signed char loopForever = 1;

FMUSIC_MODULE *handle = nullptr;

} // namespace

int main() {
    FSOUND_Init(mixRate, softwareChannels, soundFlags);
    handle = FMUSIC_LoadSong("music/music.xm");
    FMUSIC_SetLooping(handle, loopForever);
    loadAssets();
    if (!ptc_open("Orvanelle", screenWidth, screenHeight)) return 1;
    setupBirds();
    FMUSIC_PlaySong(handle);
    SceneState state;
    for (;;) {
        runPass(state);
        ptc_update(pixel);
    }
}
