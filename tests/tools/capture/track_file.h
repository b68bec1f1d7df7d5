// SPDX-License-Identifier: MIT
// track_file.h - a song track published as a file of its own, for a test
// to read back with readFloats (the video export hands its own to the
// encoder unpublished).
#pragma once

#include <filesystem>
#include <string>

#include "song_track.h"

// The track of frames first to first + count - 1 of song, published at to;
// false with the one-line reason in *error when it could not be.
inline bool writeTrackFile(const std::filesystem::path &song, int first, int count,
                           const std::filesystem::path &to, std::string *error) {
    OutputFile file;
    return file.create(to, error) &&
           writeSongTrack(song.string().c_str(), first, count, &file, error) && file.publish(error);
}
