// SPDX-License-Identifier: MIT
// song_track.cpp - the song decoded offline in whole frames; see song_track.h.
#include "song_track.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "audio/decoder.h"
#include "core/utf8_path.h"
#include "platform/system_text.h"

namespace {
constexpr signed char loopForever = 1;

float frameSound[samplesPerFrame * outputChannels];
} // namespace

bool writeSongTrack(const char *songPath, int first, int count, const std::filesystem::path &path,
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
    std::FILE *file = openFile(path, "wb");
    if (!file) {
        *error = "cannot write " + utf8Name(path) + ": " + std::strerror(errno);
        FMUSIC_FreeSong(song);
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
        written = std::fwrite(frameSound, sizeof frameSound, 1, file) == 1;
    }
    FMUSIC_FreeSong(song);
    // A full disk often shows only when the buffered tail is flushed.
    written = written && std::fflush(file) == 0;
    const int writeErrno = errno;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        *error = "cannot write " + utf8Name(path) + ": " +
                 std::strerror(writeErrno ? writeErrno : errno);
        std::filesystem::remove(path, ec);
    }
    return written;
}
