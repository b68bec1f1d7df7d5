// SPDX-License-Identifier: MIT
// sound.cpp - XM songs through the page's libopenmpt player; see sound.h.
//
// The page fetches the song's file itself and keeps its bytes, which go
// from there to the player in an AudioWorklet; this program only decides
// whether they play: a copy is checked here as natively (at most
// maxSongBytes, a whole XM module: song_file.h, xm_check.h) and let go
// again. The page shows its first frame before the song has arrived: while
// it is on its way FMUSIC_LoadSong gives a song still to come, and the page
// calls orvanelle_song_arrived once it is in (or known missing), which
// checks it and plays it if it was started meanwhile; a song that turns out
// missing or damaged is then silence, as it would have been from the start.
// Browsers open sound only after a click or key press, so FMUSIC_PlaySong
// tells the page to play and the page starts it with the timeline
// (orvanelle_begin), at the timeline's point of the loop; the timeline owns
// the song's position, so FMUSIC_SetTime moves only a song already playing.
// The one song there is, is the page's: the path main names is that file's.
//
// Decoding happens in the worklet, outside this program: mixSong is not
// provided on the web. Pausing and muting are the page's own (its keys act
// on the player directly): FMUSIC_SetPaused and FMUSIC_SetMasterVolume
// only check their arguments as natively.
#include "platform/sound.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <emscripten/emscripten.h>

#include "audio/song_file.h"
#include "audio/xm_check.h"
#include "platform/web/page.h"

struct FMUSIC_MODULE {
    bool looping = false;
};

namespace {

// What orvanelle_song_size answers while the file is on its way.
constexpr double songComing = -1;

bool device = false;
// The song the page plays, or will once it has come.
FMUSIC_MODULE *playing = nullptr;
// The one song still on its way to the page; the demo loads one.
FMUSIC_MODULE *coming = nullptr;

// Whether the page's song, in, is one to play: the native loader's cap and
// check on a copy of its bytes, let go once judged.
bool pageSongPlays(double size) {
    if (!(size > 0) || size > double(maxSongBytes)) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    orvanelle_song_copy(bytes.data());
    return xmIsComplete(bytes.data(), bytes.size());
}

} // namespace

signed char FSOUND_Init(int rate, int, unsigned int) {
    if (device || rate <= 0) return device;
    device = orvanelle_sound_available(rate) != 0;
    return device;
}

void FSOUND_Close() {
    if (!device) return;
    if (playing) orvanelle_song_stop();
    playing = nullptr;
    device = false;
}

FMUSIC_MODULE *FMUSIC_LoadSong(const char *path) {
    if (!path) return nullptr;
    const double size = orvanelle_song_size();
    if (size == songComing) {
        coming = new FMUSIC_MODULE;
        return coming;
    }
    if (!pageSongPlays(size)) return nullptr;
    return new FMUSIC_MODULE;
}

// Called by the page once the song's file is in (or known missing).
// Returns 1 when it is a whole XM module, 0 when not (the song stays
// silent), -1 when no song was waiting for it.
extern "C" EMSCRIPTEN_KEEPALIVE int orvanelle_song_arrived() {
    if (!coming) return -1;
    FMUSIC_MODULE *song = coming;
    coming = nullptr;
    if (!pageSongPlays(orvanelle_song_size())) {
        // Silence from now on, as a song that never loaded is.
        if (song == playing) playing = nullptr;
        return 0;
    }
    if (song == playing) orvanelle_song_play(song->looping);
    return 1;
}

signed char FMUSIC_SetLooping(FMUSIC_MODULE *song, signed char looping) {
    if (!song) return 0;
    song->looping = looping != 0;
    if (song == playing && song != coming) orvanelle_song_looping(song->looping);
    return 1;
}

signed char FMUSIC_SetTime(FMUSIC_MODULE *song, double seconds) {
    if (!song || !std::isfinite(seconds) || seconds < 0) return 0;
    if (song == playing && song != coming) orvanelle_song_seek(seconds);
    return 1;
}

signed char FMUSIC_PlaySong(FMUSIC_MODULE *song) {
    if (!song || !device) return 0;
    playing = song;
    if (song != coming) orvanelle_song_play(song->looping);
    return 1;
}

signed char FMUSIC_FreeSong(FMUSIC_MODULE *song) {
    if (!song) return 0;
    if (song == playing) {
        orvanelle_song_stop();
        playing = nullptr;
    }
    if (song == coming) coming = nullptr;
    delete song;
    return 1;
}

// The page's controls, not these, pause and mute what it plays (see above).
signed char FMUSIC_SetPaused(FMUSIC_MODULE *song, signed char) {
    return song ? 1 : 0;
}

signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE *song, int volume) {
    return song && volume >= 0 && volume <= fullVolume ? 1 : 0;
}
