// SPDX-License-Identifier: MIT
// song_track.cpp - the song decoded offline in whole frames; see song_track.h.
#include "song_track.h"

#include "audio/decoder.h"
#include "audio/song_file.h"
#include "progress.h"

namespace {
constexpr signed char loopForever = 1;
// How far before the first frame the song is sought: 10 s, over three
// times the longest tail our song leaves a seek (under 3 s), so that a song
// put in its place whose notes ring longer still settles.
constexpr int settlingFrames = 10 * framesPerSecond;

float frameSound[samplesPerFrame * outputChannels];
} // namespace

bool writeSongTrack(const char *songPath, int first, int count, OutputFile *track,
                    std::string *error) {
    FMUSIC_MODULE *song = FMUSIC_LoadSong(songPath);
    if (!song) {
        const std::string trouble = songFileTrouble(songPath);
        if (trouble != songFileMissing) {
            *error = std::string(songPath) + " is not a playable song: it " + trouble;
            return false;
        }
    }
    FMUSIC_SetLooping(song, loopForever);
    const int from = first > settlingFrames ? first - settlingFrames : 0;
    if (song && from > 0 && !FMUSIC_SetTime(song, double(from) / framesPerSecond)) {
        *error = std::string("cannot seek ") + songPath + " to frame " + std::to_string(from) +
                 ": out of memory";
        FMUSIC_FreeSong(song);
        return false;
    }
    for (int n = from; n < first; ++n)
        mixSong(song, frameSound, samplesPerFrame);
    bool written = true;
    Progress progress;
    startProgress(&progress, count, soundUnit, std::chrono::seconds(1));
    for (int n = 0; n < count && written; ++n) {
        mixSong(song, frameSound, samplesPerFrame);
        written = track->write(frameSound, sizeof frameSound, error);
        showProgress(&progress, n + 1);
    }
    endProgress(&progress);
    FMUSIC_FreeSong(song);
    return written;
}
