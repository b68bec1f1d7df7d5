// SPDX-License-Identifier: MIT
// song_track.cpp - the song decoded offline in whole frames; see song_track.h.
#include "song_track.h"

#include <filesystem>

#include "audio/decoder.h"

namespace {
constexpr signed char loopForever = 1;

float frameSound[samplesPerFrame * outputChannels];
} // namespace

bool writeSongTrack(const char *songPath, int first, int count, OutputFile *track,
                    std::string *error) {
    FMUSIC_MODULE *song = FMUSIC_LoadSong(songPath);
    std::error_code ec;
    if (!song && std::filesystem::exists(songPath, ec)) {
        *error = std::string(songPath) +
                 " is not a playable song: it must be a regular file of "
                 "at most " +
                 std::to_string(maxSongBytes >> 20) + " MB holding a whole XM module";
        return false;
    }
    FMUSIC_SetLooping(song, loopForever);
    // Decoded from the song's start, as the demo plays it from frame 0:
    // skipping by position could land elsewhere in a song that jumps.
    for (int n = 0; n < first; ++n)
        mixSong(song, frameSound, samplesPerFrame);
    bool written = true;
    for (int n = 0; n < count && written; ++n) {
        mixSong(song, frameSound, samplesPerFrame);
        written = track->write(frameSound, sizeof frameSound, error);
    }
    FMUSIC_FreeSong(song);
    return written;
}
