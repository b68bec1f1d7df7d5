// SPDX-License-Identifier: MIT
// sound.cpp - no sound device; see sound.h.
//
// The null platform plays nothing: there is no device to open, so the demo
// runs silent, while the song is still loaded, looped and sought by the
// native decoder (audio/song.h) as it would be for a device.
#include "platform/sound.h"

signed char FSOUND_Init(int, int, unsigned int) {
    return 0;
}

void FSOUND_Close() {}

signed char FMUSIC_PlaySong(FMUSIC_MODULE *) {
    return 0;
}
